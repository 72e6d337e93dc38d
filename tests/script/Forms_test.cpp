// Scripts build forms, bind their events and use the message and input boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "script/fs_itools.h"
#include "script/fs_xml.h"
#include "ScriptTestHelpers.h"

// crSize and crSizeAll are two names for the same cursor, -22. Message box buttons are bits: mbYes
// + mbNo is 1 + 2, hence 3.
TEST(FormsForScripts, ConstantsKeepTheirValues) {
  const std::pair<const char*, int> cases[] = {
      {"VK_F1", 112}, {"VK_F2", 113}, {"crSize", -22}, {"crSizeAll", -22}, {"mrYesToAll", 10},
      {"mbYes + mbNo", 3}, {"mtConfirmation", 3}, {"caFree", 2}, {"VK_NUMPAD9", 105}};
  for (const auto& [text, value] : cases) EXPECT_EQ(Eval(text), Variant(value)) << text;
}

// The members each class declares of its own, in the order scripts and the designer's
// script tree list them (the published properties are left out: they come from the
// control itself).
TEST(FormsForScripts, ClassesDeclareTheirMembersInOrder) {
  // Each row gives the names to look for and the order they must have. A new member belongs in its
  // row at the place where it is registered.
  const struct {
    const char* Class;
    std::vector<String> Members;
  } cases[] = {
      {"TControl",
       {"Parent", "Hide", "Show", "SetBounds", "OnCanResize", "OnClick", "OnDblClick", "OnMouseDown", "OnMouseMove",
        "OnMouseUp", "OnResize"}},
      {"TWinControl", {"SetFocus", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp"}},
      {"TCustomComboBox", {"DroppedDown", "ItemIndex", "OnChange", "OnDropDown", "OnCloseUp"}},
      {"TCustomListBox", {"ItemIndex", "SelCount", "Selected"}},
      {"TCustomForm",
       {"Close", "Hide", "Show", "ShowModal", "OnActivate", "OnClose", "OnCloseQuery", "OnCreate", "OnDestroy",
        "OnDeactivate", "OnHide", "OnPaint", "OnShow", "Canvas", "ModalResult"}},
      {"TApplication", {"Minimize", "ProcessMessages", "Restore", "ExeName"}},
      {"TCommonDialog", {"Execute"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Class);
    TfsClassVariable* cls = GlobalScriptUnit()->FindClass(c.Class);
    ASSERT_NE(cls, nullptr);
    std::vector<String> shown;
    for (int i = 0; i < cls->MemberCount(); ++i) {
      const String& name = cls->MemberAt(i)->Name;
      // Names that the row does not mention are skipped, so an extra member passes unnoticed while
      // a missing or moved one changes the result.
      if (std::find(c.Members.begin(), c.Members.end(), name) != c.Members.end()) shown.push_back(name);
    }
    EXPECT_EQ(shown, c.Members);
  }
}

namespace {
// The texts of every entry below Node, depth first.
void CollectTreeTexts(TfsXMLItem* Node, std::vector<String>& Texts) {
  for (int i = 0; i < Node->Count(); ++i) {
    Texts.push_back(Node->Items(i)->Prop("text"));
    // An entry's own text is added before those of its children, so a category comes ahead of its
    // contents.
    CollectTreeTexts(Node->Items(i), Texts);
  }
}
}  // namespace

// The application object is a variable of the global script holding the program's
// application: the script tree lists it among the variables and not among the functions,
// and a script may assign it like any variable.
TEST(FormsForScripts, ApplicationIsAnAssignableObjectVariable) {
  TfsScript* global = GlobalScriptUnit();
  TfsCustomVariable* app = global->Find("Application");
  ASSERT_NE(app, nullptr);
  // The variable is shared by every script of the process: put the object back for the
  // tests that follow, whatever this one does.
  auto restore = ScopeExit([app] { app->Value = Variant(static_cast<TObject*>(Application)); });
  EXPECT_EQ(app->TypeName, "TApplication");
  // The variable holds the program's application object itself, so what a script does to it
  // reaches the host.
  EXPECT_EQ(VarToObject(app->Value), Application);

  TfsXMLItem all;
  GenerateScriptTree(global, &all, false);
  std::vector<String> variables, functions;
  CollectTreeTexts(all.FindItem("Variables"), variables);
  CollectTreeTexts(all.FindItem("Functions"), functions);
  // The variable's entry is its name, the word Class and the class name, as for other object
  // variables.
  EXPECT_NE(std::find(variables.begin(), variables.end(), "Application: Class TApplication"), variables.end());
  for (const String& f : functions) EXPECT_EQ(f.find("Application"), String::npos) << f;
  // The designer's function tree neither.
  TfsXMLItem onlyFunctions;
  GenerateScriptTree(global, &onlyFunctions, true);
  // The vector is used again; without clearing it, the texts of the full tree would be checked a
  // second time.
  functions.clear();
  CollectTreeTexts(onlyFunctions.FindItem("Functions"), functions);
  for (const String& f : functions) EXPECT_EQ(f.find("Application"), String::npos) << f;

  // The script keeps the object in a variable of its own, sets the shared variable to nil and puts
  // it back. The first True shows that nil was really stored, the second that the restored object
  // works again.
  EXPECT_EQ(RunScript("PascalScript",
                      "var saved: TApplication;\r\n"
                      "begin\r\n"
                      "  saved := Application;\r\n"
                      "  Application := nil;\r\n"
                      "  ShowMessage(Application = nil);\r\n"
                      "  Application := saved;\r\n"
                      "  ShowMessage(Application.ExeName <> '');\r\n"
                      "end."),
            (std::vector<String>{"True", "True"}));
  // Checked before the scope guard acts, so it is the script's own assignment that put the object
  // back.
  EXPECT_EQ(VarToObject(app->Value), Application);
}

TEST(FormsForScripts, ControlColoursUseTheScriptsSystemColourValues) {
  // Declared first and so destroyed last, after the edit and the scripts that refer to it.
  THarness harness;
  TEdit edit(nullptr);
  edit.SetColor(clWindow);
  TfsScript script;
  script.Parent = GlobalScriptUnit();
  // Makes the host's edit reachable under the name Edit. The script refers to it and the test
  // keeps the ownership.
  script.DeclareObject("Edit", &edit);
  // Checks both directions: the platform's clWindow compares equal to the script's constant, and
  // the script's clBtnFace arrives in the control as the platform's value, which the next check
  // reads back.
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

// Follows an event from the mouse to the script: the handler is bound by its name as text, and it
// runs after Execute has returned, so the script object has to stay alive until the click has been
// handled.
TEST(FormsForScripts, ScriptBuildsAFormAndHandlesItsClick) {
  THarness harness;
  TfsScript script;
  script.Parent = GlobalScriptUnit();
  // Collects the ShowMessage texts of the main program and of the handler in one list.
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
  // Lets the form appear before it is clicked.
  harness.RunUntilIdle();
  // The middle of the form in screen coordinates: it starts at 100, 100 and measures 300 by 200,
  // so 100 + 150 and 100 + 100.
  harness.Click({250, 200});
  harness.RunUntilIdle();
  // ModalResult is 0 as long as nothing sets it, hence "300 0" from the main program. The second
  // text is the handler's.
  EXPECT_EQ(dialogs.Shown, (std::vector<String>{"300 0", "clicked Script form"}));
}

TEST(FormsForScripts, MessageAndInputBoxes) {
  TScriptedDialogService dialogs;
  // The answers are queued in the order the script asks: No for the message box, a typed text for
  // the first InputQuery, a cancel for the second and a cancel for InputBox.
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
  // mrNo is 7. A cancelled InputQuery returns False and leaves s as it was, "kept"; a cancelled
  // InputBox returns its default text.
  EXPECT_EQ(shown, (std::vector<String>{"7", "typed", "kept", "默认"}));
  ASSERT_GE(dialogs.Calls().size(), 1u);
  // The script passed the number 3; the service has to receive it as the set of the two buttons.
  EXPECT_EQ(dialogs.Calls()[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
}

namespace {

// A script over the global script whose Note(...) calls are collected, with its variables
// reachable so that the harness can click the controls it made.
class ScriptedControls : public ::testing::Test {
protected:
  void SetUp() override { DeclareNote(Script); }
  // Separate from SetUp because a test may make further scripts that need the same Note. The
  // callback captures the fixture, so the notes of such scripts land in the same list.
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
    // A failed ASSERT leaves Run only, and the test goes on.
    ASSERT_TRUE(Script.Compile()) << Script.ErrorPos << " " << Script.ErrorMsg;
    Script.Execute();
    // Handles what the script has left waiting, such as showing its form, so that the controls can
    // be clicked afterwards.
    Harness.RunUntilIdle();
  }
  template <class T>
  T* Control(const char* Name) {
    // Finds the control through the script variable that holds it. The result is null when there
    // is no such variable or its object is not a T, so callers check it before use.
    TfsCustomVariable* v = Script.Find(Name);
    return v == nullptr ? nullptr : dynamic_cast<T*>(VarToObject(v->Value));
  }
  void ClickOn(TControl* C) {
    // Control returns null for a wrong name or class; this turns that into a test failure.
    ASSERT_NE(C, nullptr);
    // Clicks the middle of the control. Width and height are halved in the control's own
    // coordinates and then converted to the screen.
    Harness.Click(C->ClientToScreen({C->Width() / 2, C->Height() / 2}));
    Harness.RunUntilIdle();
  }

  // Destroyed last of the members, after the script and the dialogs that were used with it.
  THarness Harness;
  TCollectingDialogs Dialogs;
  TfsScript Script;
  std::vector<String> Notes;
};

}  // namespace

TEST_F(ScriptedControls, PascalFormWithControlsAndTheirEvents) {
  // The main program sets sizes with OnCanResize already bound, so the handler decides on them,
  // and the second note reads the control properties back. The other handlers wait for the input
  // below. They use f, e and c, which are global variables of the script and keep their values
  // after the main program ends.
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
  // Leaves only what the handlers write from here on.
  Notes.clear();

  // The click gives the edit the focus, so that the typed characters go there.
  ClickOn(Control<TEdit>("e"));
  Harness.Type("ab");
  // Home is refused by the handler, so the caret stays behind "ab".
  Harness.Key(VK_HOME);
  // Had Home moved the caret, the text would now become "cab"; the handler set Key to 0, so it
  // becomes "abc".
  Harness.Type("c");
  Harness.RunUntilIdle();
  // With AllowGrayed the box has three states. Two clicks take State from 0 to 2, the number at
  // the end of the button's note.
  ClickOn(Control<TCheckBox>("c"));
  ClickOn(Control<TCheckBox>("c"));
  ClickOn(Control<TButton>("b"));
  EXPECT_EQ(Notes, (std::vector<String>{"change a", "change ab", "home refused", "change abc", "click OK abc 2"}));
  TForm* form = Control<TForm>("f");
  ASSERT_NE(form, nullptr);
  // Assigned by the button's handler; the form is not shown modally here, so the value simply
  // stays.
  EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(ScriptedControls, JScriptListsCombosAndRadioButtons) {
  // Items are counted from 0: selecting 0 and 2 gives SelCount 2, with Selected[1] False and
  // Selected[2] True. ItemIndex 1 is the second entry of the combo box, and its text becomes Text.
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
  // The handler runs after the buttons have changed: r2 is already checked and r1 is not.
  EXPECT_EQ(Notes, (std::vector<String>{"radio False True"}));
}

TEST(FormsForScripts, WrongUseOfControlsIsAScriptError) {
  THarness harness;
  // Each program frees its control in a finally part, and the error still gets out to be reported.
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
    // A new script for each case, so no program or variable of the previous one remains.
    TfsScript script;
    script.Parent = GlobalScriptUnit();
    // One of the programs calls Note, which has to be declared for it to compile. Its output does
    // not matter here.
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
  // Each program writes the same six values, so one expected list serves the four languages.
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
  // The form owns the controls created below. The plain pointers to them are valid as long as this
  // unique_ptr holds the form.
  auto form = std::make_unique<TForm>(nullptr);
  // Gives the form a frame, so its outer width has to be larger than its client width.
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
  // The panel is 400 high in a box of about 100, which gives the vertical bar its Range of 400 and
  // room for Position 50.
  inner->SetBounds(0, 0, 100, 400);
  inner->SetParent(box);
  form->Show();
  Harness.RunUntilIdle();
  for (const TLanguageCase& c : cases) {
    SCOPED_TRACE(c.Language);
    // Undoes what the previous language changed, so that each program has to make the changes
    // itself.
    form->SetWidth(400);
    button->SetHelpKeyword(String());
    // Set after the keyword, since assigning a keyword can change the help type, as the scripts
    // show. HelpContext is not reset: from the second language on it already is 12, and assigning
    // 12 again still has to turn the type to 1.
    button->SetHelpType(htContext);
    edit->SetColor(clWindow);
    box->VertScrollBar()->SetPosition(0);
    // A script of its own for each language, as a compiled program stays in its script.
    TfsScript script;
    DeclareNote(script);
    // The names under which the programs reach the controls; they must match the texts above.
    script.DeclareObject("Form1", form.get());
    script.DeclareObject("Button1", button);
    script.DeclareObject("Edit1", edit);
    script.DeclareObject("ScrollBox1", box);
    script.SyntaxType = c.Language;
    script.Lines()->SetText(c.Text);
    ASSERT_TRUE(script.Compile()) << script.ErrorPos << " " << script.ErrorMsg;
    Notes.clear();
    script.Execute();
    // HelpType is 0 after the keyword is assigned and 1 after the context number. The last two
    // values are the scroll position and the panel's height as the range.
    EXPECT_EQ(Notes, (std::vector<String>{"300", "0", "1", "True", "50", "400"}));
    EXPECT_EQ(form->ClientWidth(), 300);
    // The script set the inner width to 300; the frame comes on top of it.
    EXPECT_GT(form->Width(), 300);
    EXPECT_EQ(button->HelpKeyword(), "booking");
    EXPECT_EQ(edit->Color(), clInfoBk);
    // Scrolling by 50 moves the panel up by 50 inside the box.
    EXPECT_EQ(inner->Top(), -50);
  }
}

namespace {

// One form with an edit, made by a script whose Handler text is bound by its Bind line.
struct TEventCase {
  // Shown with a failure to tell which row it belongs to.
  const char* Name;
  // A complete procedure, placed between the variables and the main program; it may use f, e and
  // Note.
  const char* Handler;
  // One assignment without its semicolon, which the test adds.
  const char* Bind;
  // Fires the host's event as the window system or host code would; returns what the
  // handler wrote back into the host's arguments or did to the form.
  std::function<String(TForm* Form, TEdit* Edit, THarness& Harness)> Fire;
  // What the handler must note while Fire runs, in order.
  std::vector<String> Notes;
  // The text Fire must return.
  String Result;
};

// Tells a closed form from an open one by its visibility. It needs a form that still exists, which
// holds for closing by hiding.
String FormState(TForm* Form) { return Form->Visible() ? "open" : "closed"; }

}  // namespace

// Each row builds the same form and edit, binds one handler and fires one event. Notes shows what
// reached the script, and Result shows what came back to the host.
TEST(FormsForScripts, EventAdaptersPassArgumentsAndWriteBack) {
  const TEventCase cases[] = {
      {"key press changes the key",
       "procedure Press(Sender: TObject; var Key: String);\r\n"
       "begin Note('press ' + Key); if Key = 'a' then Key := '旅' else if Key = 'x' then Key := ''; end;",
       "e.OnKeyPress := 'Press'",
       [](TForm*, TEdit* Edit, THarness& H) {
         String written;
         for (char32_t key : {U'a', U'x', U'b'}) {
           // The event takes the key by reference, so the handler's change arrives in this copy.
           char32_t k = key;
           Edit->OnKeyPress(Edit, k);
           // A key code of 0 means refused and is written as the digit 0. The keys a, x and b thus
           // give "旅", "0" and an unchanged "b".
           if (k == 0) written += "0";
           else AppendUtf8(written, k);
         }
         // Typed keys too: a refused key (code 0) leaves no character in the edit.
         Edit->SetFocus();
         H.Type("axb");
         H.RunUntilIdle();
         return written + " " + Edit->Text();
       },
       {"press a", "press x", "press b", "press a", "press x", "press b"},
       "旅0b 旅b"},
      {"key press emptied in a Char parameter refuses the key",
       "procedure Press(Sender: TObject; var Key: Char);\r\n"
       "begin Note('press ' + Key); Key := ''; end;",
       "e.OnKeyPress := 'Press'",
       [](TForm*, TEdit* Edit, THarness& H) {
         // As above with a Char parameter: emptying it also has to come back as code 0, and the
         // key typed afterwards leaves the edit empty.
         char32_t k = U'q';
         Edit->OnKeyPress(Edit, k);
         Edit->SetFocus();
         H.Type("r");
         H.RunUntilIdle();
         return IntToStr(static_cast<int>(k)) + " [" + Edit->Text() + "]";
       },
       {"press q", "press r"},
       "0 []"},
      {"key down emptied in a Char parameter",
       "procedure Down(Sender: TObject; var Key: Char; Shift: Integer);\r\n"
       "begin Note(Key); Key := ''; end;",
       "e.OnKeyDown := 'Down'",
       [](TForm*, TEdit* Edit, THarness&) {
         // OnKeyDown passes a key code, not a character. The Char parameter shows it as the text
         // "36", the value of VK_HOME, and emptying it writes 0 back.
         Word k = VK_HOME;
         Edit->OnKeyDown(Edit, k, TShiftState{});
         return IntToStr(static_cast<int>(k));
       },
       {"36"},
       "0"},
      {"close query refused keeps the form open",
       "procedure Query(Sender: TObject; var CanClose: Boolean);\r\n"
       "begin Note(CanClose); CanClose := False; end;",
       "f.OnCloseQuery := 'Query'",
       [](TForm* Form, TEdit*, THarness& H) {
         // Close asks OnCloseQuery first. CanClose comes in as True, and the False written back
         // stops the closing.
         Form->Close();
         H.RunUntilIdle();
         return FormState(Form);
       },
       {"True"},
       "open"},
      {"close query left alone lets the form close",
       "procedure Query(Sender: TObject; var CanClose: Boolean);\r\n"
       "begin Note(CanClose); end;",
       "f.OnCloseQuery := 'Query'",
       [](TForm* Form, TEdit*, THarness& H) {
         // The handler changes nothing, so the True it was given still stands and the form closes.
         Form->Close();
         H.RunUntilIdle();
         return FormState(Form);
       },
       {"True"},
       "closed"},
      {"close action none keeps the form open",
       "procedure Closing(Sender: TObject; var Action: Integer);\r\n"
       "begin Note(Action); Action := caNone; end;",
       "f.OnClose := 'Closing'",
       [](TForm* Form, TEdit*, THarness& H) {
         // The action comes in as 1, which hides the form. Writing caNone back cancels that, so
         // the form stays visible.
         Form->Close();
         H.RunUntilIdle();
         return FormState(Form);
       },
       {"1"},
       "open"},
      {"close action left alone hides the form",
       "procedure Closing(Sender: TObject; var Action: Integer);\r\n"
       "begin Note(Sender = f); end;",
       "f.OnClose := 'Closing'",
       [](TForm* Form, TEdit*, THarness& H) {
         // With the action left alone the form is hidden but not destroyed, so it can still be
         // asked for its state.
         Form->Close();
         H.RunUntilIdle();
         return FormState(Form);
       },
       {"True"},
       "closed"},
      {"mouse button",
       "procedure Down(Sender: TObject; Button, Shift, X, Y: Integer);\r\n"
       "begin Note(IntToStr(Button) + ' ' + IntToStr(Shift) + ' ' + IntToStr(X) + ' ' + IntToStr(Y)); "
       "Note(Sender = f); end;",
       "f.OnMouseDown := 'Down'",
       [](TForm* Form, TEdit*, THarness&) {
         // Sets arrive in scripts as a number: ssShift is bit 0 and ssRight bit 4, so 1 + 16 gives
         // 17. mbRight is 1.
         Form->OnMouseDown(Form, mbRight, TShiftState{ssShift, ssRight}, 10, 20);
         return FormState(Form);
       },
       {"1 17 10 20", "True"},
       "open"},
      {"mouse move",
       "procedure Move(Sender: TObject; Shift, X, Y: Integer);\r\n"
       "begin Note(IntToStr(Shift) + ' ' + IntToStr(X) + ' ' + IntToStr(Y)); Note(Sender = e); end;",
       "e.OnMouseMove := 'Move'",
       [](TForm* Form, TEdit* Edit, THarness&) {
         // ssCtrl is bit 2, hence 4. The event is bound to the edit, so Sender is the edit and not
         // the form.
         Edit->OnMouseMove(Edit, TShiftState{ssCtrl}, 30, 40);
         return FormState(Form);
       },
       {"4 30 40", "True"},
       "open"},
  };
  for (const TEventCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Harness, dialogs, notes and script are new for each row. The script is declared last and so
    // destroyed first, while the notes its callback refers to still exist.
    THarness harness;
    TCollectingDialogs dialogs;
    std::vector<String> notes;
    TfsScript script;
    script.Parent = GlobalScriptUnit();
    script.DeclareMethod("procedure Note(S: Variant)", [&](TObject*, TClass, const String&, std::vector<Variant>& P) {
      notes.push_back(VarToStr(P[0]));
      return Variant(0);
    });
    // Joins the variables, the row's handler and a main program that creates both controls. The
    // binding comes before f.Show.
    script.Lines()->SetText(String("var f: TForm; e: TEdit;\r\n") + c.Handler +
                            "\r\nbegin\r\n"
                            "  f := TForm.Create(Application); f.SetBounds(100, 100, 300, 200);\r\n"
                            "  e := TEdit.Create(f); e.Parent := f; e.SetBounds(10, 10, 150, 24);\r\n  " +
                            c.Bind + ";\r\n  f.Show;\r\nend.");
    ASSERT_TRUE(script.Compile()) << script.ErrorPos << " " << script.ErrorMsg;
    script.Execute();
    harness.RunUntilIdle();
    // The script's variables hold the objects. The casts give null if the main program did not get
    // as far as creating them.
    auto* form = dynamic_cast<TForm*>(VarToObject(script.Find("f")->Value));
    auto* edit = dynamic_cast<TEdit*>(VarToObject(script.Find("e")->Value));
    ASSERT_NE(form, nullptr);
    ASSERT_NE(edit, nullptr);
    // Fire comes before the notes are compared, because it is what makes the handler run.
    EXPECT_EQ(c.Fire(form, edit, harness), c.Result);
    EXPECT_EQ(notes, c.Notes);
  }
}

// A handler that lets queued input through (ProcessMessages) while it runs: the click
// that arrives meanwhile does not run the handler a second time inside the first.
TEST_F(ScriptedControls, EventFiredWhileItsHandlerRunsIsSkipped) {
  Run("PascalScript",
      "var f: TForm;\r\n"
      "procedure Clicked(Sender: TObject);\r\n"
      "begin Note('start'); Application.ProcessMessages; Note('end'); end;\r\n"
      "begin\r\n"
      "  f := TForm.Create(Application); f.SetBounds(100, 100, 300, 200);\r\n"
      "  f.OnClick := 'Clicked';\r\n"
      "  f.Show;\r\n"
      "end.");
  TForm* form = Control<TForm>("f");
  ASSERT_NE(form, nullptr);
  // The middle of the form, a spot without controls, so the form itself gets the clicks.
  TPoint at = form->ClientToScreen({150, 100});
  Harness.Click(at);
  Harness.Advance(2000);  // two clicks, not a double click
  Harness.Click(at);
  // The first click starts the handler, whose ProcessMessages delivers the second one in the
  // middle of it. One pair of notes means the second was skipped, not run later.
  Harness.RunUntilIdle();
  EXPECT_EQ(Notes, (std::vector<String>{"start", "end"}));
  // Once the handler has ended, the next click runs it again.
  Notes.clear();
  // Keeps this click from forming a double click with the previous one.
  Harness.Advance(2000);
  ClickOn(form);
  EXPECT_EQ(Notes, (std::vector<String>{"start", "end"}));
}

// A script's modal form: each click on its button runs the script's handler while
// ShowModal waits, and the handler's ModalResult := mrOk ends ShowModal with 1.
TEST_F(ScriptedControls, ModalResultSetInAClickEndsShowModal) {
  // The steps are queued before Run because ShowModal does not return to the test until the form
  // is closed; they are carried out while it waits.
  Harness.Then([this] { ClickOn(Control<TButton>("b")); });
  // The handler sets ModalResult only when clicks reaches 2, so the first click must leave the
  // form open for this one.
  Harness.Then([this] { ClickOn(Control<TButton>("b")); });
  // Should the modal loop not end, close the form so that the test fails instead of waiting.
  Harness.Then([this] {
    if (TForm* f = Control<TForm>("f")) f->Close();
  });
  Run("PascalScript",
      "var f: TForm; b: TButton; clicks: Integer;\r\n"
      "procedure Clicked(Sender: TObject);\r\n"
      "begin\r\n"
      "  clicks := clicks + 1; Note('click ' + IntToStr(clicks));\r\n"
      "  if clicks = 2 then f.ModalResult := mrOk;\r\n"
      "end;\r\n"
      "begin\r\n"
      "  clicks := 0;\r\n"
      "  f := TForm.Create(Application); f.SetBounds(100, 100, 300, 200);\r\n"
      "  b := TButton.Create(f); b.Parent := f; b.SetBounds(10, 10, 80, 25); b.OnClick := 'Clicked';\r\n"
      "  Note('modal ' + IntToStr(f.ShowModal));\r\n"
      "  Note(f.Visible);\r\n"
      "end.");
  // mrOk is 1, the number ShowModal returns. The form is hidden once the modal loop has ended, so
  // Visible is False.
  EXPECT_EQ(Notes, (std::vector<String>{"click 1", "click 2", "modal 1", "False"}));
}
