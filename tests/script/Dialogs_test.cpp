// Scripts use the common dialogs, data modules and the application's minimize and restore.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/DialogService.h"
#include "platform/sys/Printers.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "ScriptTestHelpers.h"

namespace {

// A script over the global script whose Note(...) calls are collected; file dialogs are
// answered from the scripted dialog service.
class ScriptedDialogs : public ::testing::Test {
protected:
  // Each run compiles into a fresh script.
  void Run(const String& Language, const String& Text) {
    // Keeps the notes of an earlier Run in the same test out of the comparison.
    Notes.clear();
    // Replaces the script of the previous Run, and its variables go with it. A test that needs a
    // variable's value must fetch it before it calls Run again.
    Script = std::make_unique<TfsScript>();
    Script->Parent = GlobalScriptUnit();
    // The callback captures the fixture, whose members it fills. Note is a procedure, so the 0 it
    // returns is of no use to the script.
    Script->DeclareMethod("procedure Note(S: Variant)", [this](TObject*, TClass, const String&, std::vector<Variant>& P) {
      Notes.push_back(VarToStr(P[0]));
      return Variant(0);
    });
    Script->SyntaxType = Language;
    Script->Lines()->SetText(Text);
    // A failed ASSERT leaves Run only. The test that called it goes on, with Notes empty.
    ASSERT_TRUE(Script->Compile()) << Script->ErrorPos << " " << Script->ErrorMsg;
    try {
      // An exception raised by the script becomes one more note, so a test compares errors in the
      // same list as ordinary output.
      Script->Execute();
    } catch (const Exception& e) {
      Notes.push_back("raised " + e.Message());
    }
  }

  // Members are destroyed in reverse order: the script goes first, then the dialog service, and
  // the harness last.
  THarness Harness;
  TScriptedDialogService Dialogs;
  std::unique_ptr<TfsScript> Script;
  std::vector<String> Notes;
  String Note;  // what the harness saw of the dialogs
};

// One script language by the name SyntaxType expects, with a program written in it.
struct TLanguageCase {
  const char* Language;
  const char* Text;
};

}  // namespace

// The same program in four languages has to produce the same notes and the same request to the
// dialog service. Execute is written without parentheses in each of them and still runs the
// dialog.
TEST_F(ScriptedDialogs, EachLanguageRunsAnOpenDialogWithItsOptions) {
  const TLanguageCase cases[] = {
      {"PascalScript",
       "var d: TOpenDialog;\r\n"
       "begin\r\n"
       "  d := TOpenDialog.Create(nil);\r\n"
       "  d.Title := '选择行程'; d.Filter := '行程|*.fr3|全部|*.*'; d.FilterIndex := 2;\r\n"
       "  d.InitialDir := '/data'; d.DefaultExt := 'fr3';\r\n"
       "  d.Options := ofFileMustExist + ofAllowMultiSelect;\r\n"
       "  if d.Execute then Note(d.FileName + ' ' + IntToStr(d.Files.Count) + ' ' + d.Files[1]);\r\n"
       "  if not d.Execute then Note('cancelled ' + d.FileName);\r\n"
       "  Note(d.Options);\r\n"
       "  d.Free;\r\n"
       "end."},
      {"D++Edadiv",
       "TOpenDialog d;\r\n"
       "{\r\n"
       "  d = new TOpenDialog(nil);\r\n"
       "  d.Title = \"选择行程\"; d.Filter = \"行程|*.fr3|全部|*.*\"; d.FilterIndex = 2;\r\n"
       "  d.InitialDir = \"/data\"; d.DefaultExt = \"fr3\";\r\n"
       "  d.Options = ofFileMustExist + ofAllowMultiSelect;\r\n"
       "  if (d.Execute) Note(d.FileName + \" \" + IntToStr(d.Files.Count) + \" \" + d.Files[1]);\r\n"
       "  if (!d.Execute) Note(\"cancelled \" + d.FileName);\r\n"
       "  Note(d.Options);\r\n"
       "  delete d;\r\n"
       "}"},
      {"DivazAzozev",
       "Dim d\r\n"
       "d = TOpenDialog.Create(nil)\r\n"
       "d.Title = \"选择行程\" : d.Filter = \"行程|*.fr3|全部|*.*\" : d.FilterIndex = 2\r\n"
       "d.InitialDir = \"/data\" : d.DefaultExt = \"fr3\"\r\n"
       "d.Options = ofFileMustExist + ofAllowMultiSelect\r\n"
       "If d.Execute Then Note(d.FileName & \" \" & IntToStr(d.Files.Count) & \" \" & d.Files[1])\r\n"
       "If Not d.Execute Then Note(\"cancelled \" & d.FileName)\r\n"
       "Note(d.Options)\r\n"
       "d.Free\r\n"},
      {"JScript",
       "var d = TOpenDialog.Create(nil);\r\n"
       "d.Title = \"选择行程\"; d.Filter = \"行程|*.fr3|全部|*.*\"; d.FilterIndex = 2;\r\n"
       "d.InitialDir = \"/data\"; d.DefaultExt = \"fr3\";\r\n"
       "d.Options = ofFileMustExist + ofAllowMultiSelect;\r\n"
       "if (d.Execute) Note(d.FileName + \" \" + IntToStr(d.Files.Count) + \" \" + d.Files[1]);\r\n"
       "if (!d.Execute) Note(\"cancelled \" + d.FileName);\r\n"
       "Note(d.Options);\r\n"
       "d.Free();\r\n"},
  };
  for (const TLanguageCase& c : cases) {
    SCOPED_TRACE(c.Language);
    // Calls keeps growing over the languages, so this round's requests start at this index.
    std::size_t before = Dialogs.Calls().size();
    // Answers are used in the order they are queued: the first Execute is accepted with two files,
    // the second is cancelled. After the cancel FileName still holds the first file of the
    // accepted answer.
    Dialogs.AnswerFile(true, {"/data/北京.fr3", "/data/上海.fr3"});
    Dialogs.AnswerFile(false);
    Run(c.Language, c.Text);
    // ofFileMustExist is bit 9, ofAllowMultiSelect bit 6; the defaults are replaced.
    EXPECT_EQ(Notes, (std::vector<String>{"/data/北京.fr3 2 /data/上海.fr3", "cancelled /data/北京.fr3",
                                          std::to_string((1 << 9) | (1 << 6))}));
    ASSERT_EQ(Dialogs.Calls().size(), before + 2);
    // The first of this round's two requests, the accepted one.
    const TFileDialogParams& asked = Dialogs.Calls()[before].File;
    EXPECT_FALSE(asked.Save);
    EXPECT_EQ(asked.Title, "选择行程");
    EXPECT_EQ(asked.Filter, "行程|*.fr3|全部|*.*");
    EXPECT_EQ(asked.FilterIndex, 2);
    EXPECT_EQ(asked.InitialDir, "/data");
    EXPECT_EQ(asked.DefaultExt, "fr3");
    // The Options bits arrive as separate flags. Only the two that the script added together are
    // set, so OverwritePrompt has to stay false.
    EXPECT_TRUE(asked.FileMustExist);
    EXPECT_TRUE(asked.AllowMultiSelect);
    EXPECT_FALSE(asked.OverwritePrompt);
  }
  EXPECT_TRUE(Dialogs.Failures().empty());
}

TEST_F(ScriptedDialogs, SaveDialogAndTheDialogClassTree) {
  Dialogs.AnswerFile(true, {"/data/团队.xlsx"});
  // c and d refer to one TSaveDialog. The is tests look at the object's class, not at the
  // variable's type, so both are True, and c.Execute through the base class still opens a save
  // dialog.
  Run("PascalScript",
      "var d: TSaveDialog; c: TCommonDialog;\r\n"
      "begin\r\n"
      "  d := TSaveDialog.Create(nil);\r\n"
      "  d.FileName := '团队'; d.Options := d.Options + ofOverwritePrompt;\r\n"
      "  c := d;\r\n"
      "  Note(c is TCommonDialog);\r\n"
      "  Note(c is TOpenDialog);\r\n"
      "  if c.Execute then Note(d.FileName);\r\n"
      "  d.Free;\r\n"
      "end.");
  EXPECT_EQ(Notes, (std::vector<String>{"True", "True", "/data/团队.xlsx"}));
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  const TFileDialogParams& asked = Dialogs.Calls()[0].File;
  EXPECT_TRUE(asked.Save);
  // The name set before Execute is what the dialog starts from; d.FileName then takes the answered
  // path.
  EXPECT_EQ(asked.FileName, "团队");
  EXPECT_TRUE(asked.OverwritePrompt);
}

TEST_F(ScriptedDialogs, FontAndColorDialogsReturnTheUsersChoice) {
  // The dialogs are windows of our own: the harness answers them with the keys.
  Harness.Then([&] {
    Harness.Key(VK_TAB);  // to the styles
    Harness.Key(VK_DOWN);
    Harness.Key(VK_DOWN);  // 粗体
    Harness.Key(VK_RETURN);
  });
  Harness.Then([&] {
    Harness.Key(VK_RIGHT);  // from red to yellow
    Harness.Key(VK_RETURN);
  });
  // The third step answers the second colour dialog. The steps have to be queued before Run,
  // because each Execute waits inside the script until its dialog is closed.
  Harness.Then([&] { Harness.Key(VK_ESCAPE); });
  Run("PascalScript",
      "var fd: TFontDialog; cd: TColorDialog;\r\n"
      "begin\r\n"
      "  fd := TFontDialog.Create(nil);\r\n"
      "  fd.Font.Name := '宋体'; fd.Font.Size := 9;\r\n"
      "  if fd.Execute then Note(fd.Font.Name + ' ' + IntToStr(fd.Font.Size) + ' ' + IntToStr(fd.Font.Style));\r\n"
      "  cd := TColorDialog.Create(nil);\r\n"
      "  cd.Color := $0000FF;\r\n"
      "  if cd.Execute then Note(cd.Color = $00FFFF);\r\n"
      "  cd.Color := clBlack;\r\n"
      "  if not cd.Execute then Note('kept ' + IntToStr(cd.Color));\r\n"
      "  fd.Free; cd.Free;\r\n"
      "end.");
  // Style 1 is bold, picked with the keys, while name and size stay as the script set them. Yellow
  // is $00FFFF because red is the low byte. Escape leaves Color at clBlack, which is 0.
  EXPECT_EQ(Notes, (std::vector<String>{"宋体 9 1", "True", "kept 0"}));
}

TEST_F(ScriptedDialogs, PrintDialogsReachTheRealDialogs) {
  // A printer that writes to a file, so the test does not depend on the printers of the machine.
  TSystemPrinters::Instance().AddFilePrinter("脚本打印机", ::testing::TempDir() + "script-printer");
  // SetPrinter returns the printer object it replaces, and the caller has to delete it. The new
  // TPrinter is made after the file printer was added.
  delete SetPrinter(new TPrinter());
  Printer()->SetPrinterIndex(Printer()->Printers()->IndexOf("脚本打印机"));
  Harness.Then([&] {
    // The step runs while the print dialog is open, so the active form is that dialog.
    TCustomForm* d = Screen->ActiveCustomForm();
    Note = d->Caption();
    Harness.Key(VK_RETURN);
  });
  Harness.Then([&] {
    // Appends the second caption, so Note ends up with both in the order the dialogs opened.
    Note += " " + Screen->ActiveCustomForm()->Caption();
    Harness.Key(VK_ESCAPE);
  });
  Run("PascalScript",
      "var p: TPrintDialog; s: TPrinterSetupDialog;\r\n"
      "begin\r\n"
      "  p := TPrintDialog.Create(nil);\r\n"
      "  p.Options := poPageNums;\r\n"
      "  p.MinPage := 1; p.MaxPage := 9; p.FromPage := 2; p.ToPage := 4;\r\n"
      "  p.PrintRange := prPageNums; p.Copies := 2; p.Collate := True;\r\n"
      "  Note(p is TCommonDialog);\r\n"
      "  if p.Execute then Note(IntToStr(p.FromPage) + '-' + IntToStr(p.ToPage) + ' x' + IntToStr(p.Copies));\r\n"
      "  Note(p.PrintRange = prPageNums);\r\n"
      "  s := TPrinterSetupDialog.Create(nil);\r\n"
      "  if not s.Execute then Note('setup cancelled');\r\n"
      "  p.Free; s.Free;\r\n"
      "end.");
  // Takes the test's printer object out and deletes it before the file printer it had selected is
  // removed.
  delete SetPrinter(nullptr);
  TSystemPrinters::Instance().RemoveFilePrinter("脚本打印机");
  // Return accepts the print dialog unchanged, so pages 2 to 4, two copies and the page range come
  // back as the script set them.
  EXPECT_EQ(Notes, (std::vector<String>{"True", "2-4 x2", "True", "setup cancelled"}));
  EXPECT_EQ(Note, "打印 打印设置");
}

TEST_F(ScriptedDialogs, DialogDeclarationsAndWrongUse) {
  // Options are bits, such as ofEnableSizing at 1 << 19, so that scripts can add them; values such
  // as prPageNums and mtCustom are plain positions in their enumeration.
  const std::pair<const char*, int> consts[] = {
      {"ofReadOnly", 1},          {"ofEnableSizing", 1 << 19}, {"cdAnyColor", 16}, {"fdApplyButton", 1 << 15},
      {"fdNoVectorFonts", 1 << 10}, {"poDisablePrintToFile", 32}, {"mbHelp", 1 << 10}, {"fsComboBox", 1},
      {"fdBoth", 2},              {"prPageNums", 2},         {"mtCustom", 4}};
  for (const auto& [text, value] : consts) EXPECT_EQ(Eval(text), Variant(value)) << text;
  Run("PascalScript",
      "var d: TFontDialog;\r\n"
      "begin\r\n"
      "  d := TFontDialog.Create(nil);\r\n"
      "  try d.Font := nil; finally d.Free; end;\r\n"
      "end.");
  EXPECT_EQ(Notes, (std::vector<String>{"raised Invalid property value"}));
  // d is declared but not assigned, so it is nil. The call is refused with a message naming the
  // member, and the dialog service is not asked.
  Run("PascalScript", "var d: TOpenDialog; begin d.Execute; end.");
  EXPECT_EQ(Notes, (std::vector<String>{"raised Cannot reach 'Execute' of a nil object"}));
}

TEST_F(ScriptedDialogs, DataModuleHoldsComponentsAndTheApplicationMinimizesAndRestores) {
  // A local object: the application may refer to it only until the end of this test, hence the
  // SetMainForm(nullptr) at the end.
  TForm main(nullptr);
  main.SetBorderStyle(bsSizeable);
  // Keeps the bounds given below, which the test compares again after the restore.
  main.SetPosition(poDesigned);
  main.SetBoundsRect(Rect(40, 40, 440, 340));
  Application->SetMainForm(&main);
  main.Show();
  // The application owns the module and the module owns the dialog. The script frees neither, so
  // both are still there when it ends.
  Run("PascalScript",
      "var dm: TDataModule; d: TOpenDialog;\r\n"
      "begin\r\n"
      "  dm := TDataModule.Create(Application);\r\n"
      "  dm.Name := 'Data';\r\n"
      "  d := TOpenDialog.Create(dm);\r\n"
      "  d.Name := 'OpenTour';\r\n"
      "  Note(d.Owner.Name + ' ' + d.Name);\r\n"
      "  Application.Minimize;\r\n"
      "end.");
  EXPECT_EQ(Notes, (std::vector<String>{"Data OpenTour"}));
  EXPECT_TRUE(IsIconic(main.Handle()));
  EXPECT_EQ(main.WindowState(), wsMinimized);
  // Looked up now because the next Run replaces Script and its variables.
  TfsCustomVariable* d = Script->Find("d");
  TfsCustomVariable* dm = Script->Find("dm");
  ASSERT_TRUE(d != nullptr && dm != nullptr);
  // A TObjectRef can tell whether its object still exists, which a plain pointer could not after
  // the delete below.
  TObjectRef dialog = VarToObject(d->Value);
  TObjectRef module = VarToObject(dm->Value);
  ASSERT_TRUE(module.Alive());
  EXPECT_EQ(module.Get()->ClassName(), "TDataModule");
  Run("PascalScript", "begin Application.Restore; end.");
  EXPECT_FALSE(IsIconic(main.Handle()));
  // Restoring brings back the bounds from before the minimize.
  EXPECT_EQ(main.BoundsRect(), Rect(40, 40, 440, 340));
  // The module belongs to the application; freeing it frees what it holds.
  delete module.Get();
  EXPECT_FALSE(dialog.Alive());
  // The main form is about to be destroyed with this scope, so the application must let go of it
  // first.
  Application->SetMainForm(nullptr);
}
