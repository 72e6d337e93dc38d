// Scripts build forms, bind their events and use the message and input boxes.
#include <gtest/gtest.h>

#include "platform/rtl/DialogService.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "ScriptTestHelpers.h"

TEST(FormsForScripts, ConstantsKeepTheirValues) {
  const std::pair<const char*, int> cases[] = {
      {"VK_F1", 112}, {"VK_F2", 113}, {"crSize", -22}, {"crSizeAll", -22}, {"mrYesToAll", 10},
      {"mbYes + mbNo", 3}, {"mtConfirmation", 3}, {"caFree", 2}, {"VK_NUMPAD9", 105}};
  for (const auto& [text, value] : cases) EXPECT_EQ(Eval(text), Variant(value)) << text;
}

TEST(FormsForScripts, ScriptBuildsAFormAndHandlesItsClick) {
  THarness harness;
  TfsScript script;
  script.Parent = fsGlobalUnit();
  TCollectingDialogs dialogs;
  script.Lines()->SetText(
      "var f: TForm;\r\n"
      "procedure Clicked(Sender: TObject);\r\n"
      "begin ShowMessage('clicked ' + TForm(Sender).Caption); end;\r\n"
      "begin\r\n"
      "  f := TForm.Create(Application);\r\n"
      "  f.Caption := 'Script form';\r\n"
      "  f.SetBounds(100, 100, 300, 200);\r\n"
      "  f.OnClick := 'Clicked';\r\n"
      "  f.Show;\r\n"
      "  ShowMessage(IntToStr(f.Width) + ' ' + IntToStr(f.ModalResult));\r\n"
      "end.");
  ASSERT_TRUE(script.Compile()) << script.ErrorPos << " " << script.ErrorMsg;
  script.Execute();
  harness.RunUntilIdle();
  harness.Click({250, 200});
  harness.RunUntilIdle();
  EXPECT_EQ(dialogs.Shown, (std::vector<String>{"300 0", "clicked Script form"}));
}

TEST(FormsForScripts, MessageAndInputBoxes) {
  TScriptedDialogService dialogs;
  dialogs.Answer(mrNo);
  dialogs.AnswerInput(true, "typed");
  dialogs.AnswerInput(false);
  std::vector<String> shown;
  TfsScript script;
  script.Parent = fsGlobalUnit();
  script.DeclareMethod("procedure Note(S: Variant)", [&](TObject*, TClass, const String&, std::vector<Variant>& P) {
    shown.push_back(VarToStr(P[0]));
    return Variant(0);
  });
  script.Lines()->SetText(
      "var s: String;\r\n"
      "begin\r\n"
      "  Note(MessageDlg('Save?', mtConfirmation, mbYes + mbNo, 0));\r\n"
      "  s := 'old';\r\n"
      "  if InputQuery('Title', 'Prompt', s) then Note(s);\r\n"
      "  s := 'kept';\r\n"
      "  if not InputQuery('Title', 'Prompt', s) then Note(s);\r\n"
      "end.");
  ASSERT_TRUE(script.Compile()) << script.ErrorPos << " " << script.ErrorMsg;
  script.Execute();
  EXPECT_EQ(shown, (std::vector<String>{"7", "typed", "kept"}));
  ASSERT_GE(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
}
