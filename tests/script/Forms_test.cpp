// Scripts build forms, bind their events and use the message and input boxes.
#include <gtest/gtest.h>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "ScriptTestHelpers.h"

TEST(FormsForScripts, ConstantsKeepTheirValues) {
  const std::pair<const char*, int> cases[] = {
      {"VK_F1", 112}, {"VK_F2", 113}, {"crSize", -22}, {"crSizeAll", -22}, {"mrYesToAll", 10},
      {"mbYes + mbNo", 3}, {"mtConfirmation", 3}, {"caFree", 2}, {"VK_NUMPAD9", 105}};
  for (const auto& [text, value] : cases) EXPECT_EQ(Eval(text), Variant(value)) << text;
}

TEST(FormsForScripts, ControlColoursUseTheScriptsSystemColourValues) {
  THarness harness;
  TEdit edit(nullptr);
  edit.SetColor(clWindow);
  TfsScript script;
  script.Parent = GlobalScriptUnit();
  script.DeclareObject("Edit", &edit);
  EXPECT_EQ(RunScript("PascalScript",
                      "begin ShowMessage(Edit.Color = clWindow); Edit.Color := clBtnFace; end.", &script),
            std::vector<String>{"True"});
  EXPECT_EQ(edit.Color(), clBtnFace);
  // The font's colour too, though fonts publish it as a plain number: the registration's
  // own declaration takes the published one's place.
  TfsScript fontScript;
  fontScript.Parent = GlobalScriptUnit();
  fontScript.DeclareObject("Edit", &edit);
  EXPECT_EQ(RunScript("PascalScript",
                      "begin Edit.Font.Color := clBtnFace; ShowMessage(Edit.Font.Color = clBtnFace); end.",
                      &fontScript),
            std::vector<String>{"True"});
  EXPECT_EQ(edit.Font()->Color(), clBtnFace);
}

TEST(FormsForScripts, ScriptBuildsAFormAndHandlesItsClick) {
  THarness harness;
  TfsScript script;
  script.Parent = GlobalScriptUnit();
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
  dialogs.AnswerInput(false);
  std::vector<String> shown;
  TfsScript script;
  script.Parent = GlobalScriptUnit();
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
      "  Note(InputBox('Title', 'Prompt', '默认'));\r\n"
      "end.");
  ASSERT_TRUE(script.Compile()) << script.ErrorPos << " " << script.ErrorMsg;
  script.Execute();
  EXPECT_EQ(shown, (std::vector<String>{"7", "typed", "kept", "默认"}));
  ASSERT_GE(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
}

namespace {

// A script over the global script whose Note(...) calls are collected, with its variables
// reachable so that the harness can click the controls it made.
class ScriptedControls : public ::testing::Test {
protected:
  void SetUp() override { DeclareNote(Script); }
  void DeclareNote(TfsScript& S) {
    S.Parent = GlobalScriptUnit();
    S.DeclareMethod("procedure Note(S: Variant)", [this](TObject*, TClass, const String&, std::vector<Variant>& P) {
      Notes.push_back(VarToStr(P[0]));
      return Variant(0);
    });
  }
  void Run(const String& Language, const String& Text) {
    Script.SyntaxType = Language;
    Script.Lines()->SetText(Text);
    ASSERT_TRUE(Script.Compile()) << Script.ErrorPos << " " << Script.ErrorMsg;
    Script.Execute();
    Harness.RunUntilIdle();
  }
  template <class T>
  T* Control(const char* Name) {
    TfsCustomVariable* v = Script.Find(Name);
    return v == nullptr ? nullptr : dynamic_cast<T*>(VarToObject(v->Value));
  }
  void ClickOn(TControl* C) {
    ASSERT_NE(C, nullptr);
    Harness.Click(C->ClientToScreen({C->Width() / 2, C->Height() / 2}));
    Harness.RunUntilIdle();
  }

  THarness Harness;
  TCollectingDialogs Dialogs;
  TfsScript Script;
  std::vector<String> Notes;
};

}  // namespace

TEST_F(ScriptedControls, PascalFormWithControlsAndTheirEvents) {
  Run("PascalScript",
      "var f: TForm; e: TEdit; c: TCheckBox; b: TButton; m: TMemo; lb: TLabel;\r\n"
      "procedure ButtonClick(Sender: TObject);\r\n"
      "begin\r\n"
      "  Note('click ' + TButton(Sender).Caption + ' ' + e.Text + ' ' + IntToStr(c.State));\r\n"
      "  f.ModalResult := mrOk;\r\n"
      "end;\r\n"
      "procedure EditChange(Sender: TObject);\r\n"
      "begin Note('change ' + e.Text); end;\r\n"
      "procedure EditKeyDown(Sender: TObject; var Key: Integer; Shift: Integer);\r\n"
      "begin\r\n"
      "  if Key = VK_HOME then begin Note('home refused'); Key := 0; end;\r\n"
      "end;\r\n"
      "procedure FormCanResize(Sender: TObject; var NewWidth, NewHeight: Integer; var Resize: Boolean);\r\n"
      "begin\r\n"
      "  if NewWidth > 500 then NewWidth := 500;\r\n"
      "  Resize := NewHeight >= 100;\r\n"
      "end;\r\n"
      "begin\r\n"
      "  f := TForm.Create(Application);\r\n"
      "  f.Caption := '行程单';\r\n"
      "  f.SetBounds(50, 50, 400, 300);\r\n"
      "  f.OnCanResize := 'FormCanResize';\r\n"
      "  f.Width := 800;\r\n"
      "  f.Height := 50;\r\n"
      "  Note(IntToStr(f.Width) + 'x' + IntToStr(f.Height));\r\n"
      "  lb := TLabel.Create(f); lb.Parent := f; lb.Caption := '旅客'; lb.Alignment := taCenter;\r\n"
      "  lb.SetBounds(10, 10, 60, 20);\r\n"
      "  e := TEdit.Create(f); e.Parent := f; e.SetBounds(80, 10, 200, 24);\r\n"
      "  e.MaxLength := 10; e.OnChange := 'EditChange'; e.OnKeyDown := 'EditKeyDown';\r\n"
      "  c := TCheckBox.Create(f); c.Parent := f; c.Caption := '已付款'; c.SetBounds(10, 50, 120, 20);\r\n"
      "  c.AllowGrayed := True;\r\n"
      "  m := TMemo.Create(f); m.Parent := f; m.SetBounds(10, 80, 200, 60);\r\n"
      "  m.Lines.Add('第一行'); m.Lines.Add('second');\r\n"
      "  m.WordWrap := False; m.ScrollBars := ssVertical;\r\n"
      "  b := TButton.Create(f); b.Parent := f; b.Caption := 'OK'; b.SetBounds(10, 150, 80, 25);\r\n"
      "  b.OnClick := 'ButtonClick';\r\n"
      "  Note(lb.Caption + ' ' + IntToStr(lb.Alignment) + ' ' + IntToStr(e.MaxLength) + ' ' + IntToStr(m.Lines.Count)\r\n"
      "    + ' ' + IntToStr(m.ScrollBars) + ' ' + IntToStr(c.State));\r\n"
      "  f.Show;\r\n"
      "end.");
  // The width is cut to 500 by the handler; the height of 50 is refused.
  ASSERT_EQ(Notes, (std::vector<String>{"500x300", "旅客 2 10 2 2 0"}));
  Notes.clear();

  ClickOn(Control<TEdit>("e"));
  Harness.Type("ab");
  // Home is refused by the handler, so the caret stays behind "ab".
  Harness.Key(VK_HOME);
  Harness.Type("c");
  Harness.RunUntilIdle();
  ClickOn(Control<TCheckBox>("c"));
  ClickOn(Control<TCheckBox>("c"));
  ClickOn(Control<TButton>("b"));
  EXPECT_EQ(Notes, (std::vector<String>{"change a", "change ab", "home refused", "change abc", "click OK abc 2"}));
  TForm* form = Control<TForm>("f");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(ScriptedControls, JScriptListsCombosAndRadioButtons) {
  Run("JScript",
      "var f = TForm.Create(Application);\n"
      "f.SetBounds(60, 60, 400, 300);\n"
      "var r1 = TRadioButton.Create(f); r1.Parent = f; r1.Caption = \"单程\"; r1.SetBounds(10, 10, 100, 20);\n"
      "var r2 = TRadioButton.Create(f); r2.Parent = f; r2.Caption = \"往返\"; r2.SetBounds(10, 40, 100, 20);\n"
      "var l = TListBox.Create(f); l.Parent = f; l.SetBounds(150, 10, 150, 100);\n"
      "l.MultiSelect = true; l.Items.Add(\"北京\"); l.Items.Add(\"上海\"); l.Items.Add(\"广州\");\n"
      "l.Selected[0] = true; l.Selected[2] = true;\n"
      "Note(IntToStr(l.SelCount) + \" \" + VarToStr(l.Selected[1]) + \" \" + VarToStr(l.Selected[2]));\n"
      "var cb = TComboBox.Create(f); cb.Parent = f; cb.SetBounds(10, 120, 120, 24);\n"
      "cb.Style = csDropDownList; cb.Items.Add(\"经济舱\"); cb.Items.Add(\"商务舱\");\n"
      "cb.ItemIndex = 1;\n"
      "Note(cb.Text + \" \" + IntToStr(cb.Style));\n"
      "function RadioClick(Sender) { Note(\"radio \" + VarToStr(r1.Checked) + \" \" + VarToStr(r2.Checked)); }\n"
      "r2.OnClick = \"RadioClick\";\n"
      "f.Show();\n");
  ASSERT_EQ(Notes, (std::vector<String>{"2 False True", "商务舱 2"}));
  Notes.clear();
  ClickOn(Control<TRadioButton>("r2"));
  EXPECT_EQ(Notes, (std::vector<String>{"radio False True"}));
}

TEST(FormsForScripts, WrongUseOfControlsIsAScriptError) {
  THarness harness;
  const std::pair<const char*, const char*> cases[] = {
      // A label is not a window: the windowed members refuse it.
      {"var l: TLabel; begin l := TLabel.Create(nil); try l.SetFocus; finally l.Free; end; end.",
       "raised Object is not a TWinControl"},
      {"var l: TListBox; begin l := TListBox.Create(nil); try l.Items.Add('a'); Note(l.Selected[3]); finally l.Free; end; end.",
       "raised List index out of bounds (3)"},
      // The font is copied into the control's own: there must be one to copy.
      {"var e: TEdit; begin e := TEdit.Create(nil); try e.Font := nil; finally e.Free; end; end.",
       "raised Cannot assign a nil to a TFont"},
      {"var e: TEdit; begin e := TEdit.Create(nil); try e.CharCase := 7; finally e.Free; end; end.",
       "raised Invalid property value"},
  };
  for (const auto& [text, expected] : cases) {
    TfsScript script;
    script.Parent = GlobalScriptUnit();
    script.DeclareMethod("procedure Note(S: Variant)", [](TObject*, TClass, const String&, std::vector<Variant>&) {
      return Variant(0);
    });
    EXPECT_EQ(RunScript("PascalScript", text, &script), (std::vector<String>{expected})) << text;
  }
}

// The platform classes' published properties reach scripts in every language: the client
// size, the help topic, colours and the scroll-bar objects.
TEST_F(ScriptedControls, PublishedPropertiesInEveryLanguage) {
  struct TLanguageCase {
    const char* Language;
    const char* Text;
  };
  const TLanguageCase cases[] = {
      {"PascalScript",
       "begin\r\n"
       "  Form1.ClientWidth := 300; Note(Form1.ClientWidth);\r\n"
       "  Button1.HelpKeyword := 'booking'; Note(Button1.HelpType);\r\n"
       "  Button1.HelpContext := 12; Note(Button1.HelpType);\r\n"
       "  Edit1.Color := clInfoBk; Note(Edit1.Color = clInfoBk);\r\n"
       "  ScrollBox1.VertScrollBar.Position := 50; Note(ScrollBox1.VertScrollBar.Position);\r\n"
       "  Note(ScrollBox1.VertScrollBar.Range);\r\n"
       "end."},
      {"D++Edadiv",
       "{\r\n"
       "  Form1.ClientWidth = 300; Note(Form1.ClientWidth);\r\n"
       "  Button1.HelpKeyword = \"booking\"; Note(Button1.HelpType);\r\n"
       "  Button1.HelpContext = 12; Note(Button1.HelpType);\r\n"
       "  Edit1.Color = clInfoBk; Note(Edit1.Color == clInfoBk);\r\n"
       "  ScrollBox1.VertScrollBar.Position = 50; Note(ScrollBox1.VertScrollBar.Position);\r\n"
       "  Note(ScrollBox1.VertScrollBar.Range);\r\n"
       "}"},
      {"DivazAzozev",
       "Form1.ClientWidth = 300 : Note(Form1.ClientWidth)\r\n"
       "Button1.HelpKeyword = \"booking\" : Note(Button1.HelpType)\r\n"
       "Button1.HelpContext = 12 : Note(Button1.HelpType)\r\n"
       "Edit1.Color = clInfoBk : Note(Edit1.Color = clInfoBk)\r\n"
       "ScrollBox1.VertScrollBar.Position = 50 : Note(ScrollBox1.VertScrollBar.Position)\r\n"
       "Note(ScrollBox1.VertScrollBar.Range)\r\n"},
      {"JScript",
       "Form1.ClientWidth = 300; Note(Form1.ClientWidth);\r\n"
       "Button1.HelpKeyword = \"booking\"; Note(Button1.HelpType);\r\n"
       "Button1.HelpContext = 12; Note(Button1.HelpType);\r\n"
       "Edit1.Color = clInfoBk; Note(Edit1.Color == clInfoBk);\r\n"
       "ScrollBox1.VertScrollBar.Position = 50; Note(ScrollBox1.VertScrollBar.Position);\r\n"
       "Note(ScrollBox1.VertScrollBar.Range);\r\n"},
  };
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBorderStyle(bsSingle);
  form->SetBounds(20, 20, 400, 300);
  auto* button = new TButton(form.get());
  button->SetParent(form.get());
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  auto* box = new TScrollBox(form.get());
  box->SetBounds(10, 40, 204, 104);
  box->SetParent(form.get());
  auto* inner = new TPanel(form.get());
  inner->SetBounds(0, 0, 100, 400);
  inner->SetParent(box);
  form->Show();
  Harness.RunUntilIdle();
  for (const TLanguageCase& c : cases) {
    SCOPED_TRACE(c.Language);
    form->SetWidth(400);
    button->SetHelpKeyword(String());
    button->SetHelpType(htContext);
    edit->SetColor(clWindow);
    box->VertScrollBar()->SetPosition(0);
    // A script of its own for each language, as a compiled program stays in its script.
    TfsScript script;
    DeclareNote(script);
    script.DeclareObject("Form1", form.get());
    script.DeclareObject("Button1", button);
    script.DeclareObject("Edit1", edit);
    script.DeclareObject("ScrollBox1", box);
    script.SyntaxType = c.Language;
    script.Lines()->SetText(c.Text);
    ASSERT_TRUE(script.Compile()) << script.ErrorPos << " " << script.ErrorMsg;
    Notes.clear();
    script.Execute();
    EXPECT_EQ(Notes, (std::vector<String>{"300", "0", "1", "True", "50", "400"}));
    EXPECT_EQ(form->ClientWidth(), 300);
    EXPECT_GT(form->Width(), 300);
    EXPECT_EQ(button->HelpKeyword(), "booking");
    EXPECT_EQ(edit->Color(), clInfoBk);
    EXPECT_EQ(inner->Top(), -50);
  }
}
