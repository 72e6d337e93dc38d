// The class library's printer object and the print and printer setup dialogs, worked through
// the harness over two file printers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/PrintDialogs.h"
#include "platform/sys/Printers.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"

namespace {

namespace fs = std::filesystem;

// Gives each test two file printers, 甲 and 乙, writing below a folder named by the process id, and
// a fresh global printer object that the dialogs read and change. A test of a dialog queues its
// steps with H.Then before it calls Execute; the steps run while the dialog is open, find its
// controls through Find and Named, and end it with a key or a click. Message boxes and file
// dialogs are answered by Answers, whose replies must be queued beforehand and whose recorded
// calls are checked afterwards.
class PrintDialogsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("travel-print-dialogs-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    TSystemPrinters::Instance().AddFilePrinter("甲", (Dir / "a").string());
    TSystemPrinters::Instance().AddFilePrinter("乙", (Dir / "b").string());
    // SetPrinter hands back the printer object it replaces, and the caller has to delete it.
    // TearDown does the same with a null pointer, so no printer object passes from one test to the
    // next.
    delete SetPrinter(new TPrinter());
  }
  void TearDown() override {
    delete SetPrinter(nullptr);
    TSystemPrinters::Instance().RemoveFilePrinter("甲");
    TSystemPrinters::Instance().RemoveFilePrinter("乙");
    fs::remove_all(Dir);
  }
  int IndexOf(const String& Name) { return Printer()->Printers()->IndexOf(Name); }

  TCustomForm* Dialog() { return Screen->ActiveCustomForm(); }
  // The control of class T whose caption is Caption, or the Index-th of class T.
  template <class T>
  T* Find(int Index = 0) {
    TWinControl* d = Dialog();
    // Index counts down only when the cast succeeds, so controls of other classes are passed over:
    // Find<TEdit>(2) passes two edits and answers the third.
    for (int i = 0; i < d->ControlCount(); ++i)
      if (auto* t = dynamic_cast<T*>(d->Controls(i)); t && Index-- == 0) return t;
    return nullptr;
  }
  template <class T>
  T* Named(const String& Caption) {
    TWinControl* d = Dialog();
    for (int i = 0; i < d->ControlCount(); ++i)
      if (auto* t = dynamic_cast<T*>(d->Controls(i)); t && t->Caption() == Caption) return t;
    // ADD_FAILURE, because the ASSERT macros return without a value and so cannot be used in a
    // function that returns a pointer.
    ADD_FAILURE() << "no control " << Caption;
    return nullptr;
  }
  void Choose(TComboBox* Combo, const String& Item) {
    Combo->SetItemIndex(Combo->Items()->IndexOf(Item));
    // The handler is called by hand, so that the dialog reacts as it would to an operator's
    // choice.
    if (Combo->OnChange) Combo->OnChange(Combo);
  }

  THarness H;
  TScriptedDialogService Answers;
  fs::path Dir;
};

TEST_F(PrintDialogsTest, PrinterObjectPrintsOnTheChosenPrinter) {
  TPrinter* p = Printer();
  EXPECT_GE(IndexOf("甲"), 0);
  p->SetPrinterIndex(IndexOf("乙"));
  EXPECT_EQ(p->Device()->Name(), "乙");
  // Indexes start at 0, so Count() is the first one past the end.
  EXPECT_THROW(p->SetPrinterIndex(p->Printers()->Count()), EPrinter);
  EXPECT_THROW(p->EndDoc(), EPrinter);
  p->SetOrientation(poLandscape);
  p->SetCopies(2);
  // Landscape puts the long side across: 297 mm / 25.4 * 600 = 7015.7, rounded to 7016; the 210 mm
  // side gives 4961.
  EXPECT_EQ(p->PageWidth(), 7016);  // A4 across at 600 dpi
  EXPECT_EQ(p->PageHeight(), 4961);
  // Between documents the canvas measures at the printer's resolution.
  p->Canvas()->Font()->SetSize(12);
  // 12 points are 100 pixels at 600 dpi but only 16 at a screen's 96, so a height above 80 shows
  // which resolution is used.
  EXPECT_GT(p->Canvas()->TextHeight("旅"), 80);

  p->SetTitle("清单");
  p->BeginDoc();
  EXPECT_TRUE(p->Printing());
  EXPECT_THROW(p->BeginDoc(), EPrinter);
  // Index 0 is a valid printer; it is refused only because a document is open.
  EXPECT_THROW(p->SetPrinterIndex(0), EPrinter);
  p->Canvas()->TextOut(100, 100, "第一页");
  p->NewPage();
  EXPECT_EQ(p->PageNumber(), 2);
  p->Canvas()->TextOut(100, 100, "第二页");
  p->EndDoc();
  EXPECT_FALSE(p->Printing());
  EXPECT_TRUE(fs::exists(Dir / "b" / "清单.pdf"));

  // An aborted document leaves nothing and says so.
  p->BeginDoc();
  p->Abort();
  EXPECT_TRUE(p->Aborted());
  EXPECT_FALSE(p->Printing());
  // The one file is 清单.pdf from the document before; the aborted one added none.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "b"), fs::directory_iterator()), 1);

  // The output file wins over the printer.
  p->SetFileName((Dir / "chosen.pdf").string());
  p->BeginDoc();
  p->EndDoc();
  EXPECT_TRUE(fs::exists(Dir / "chosen.pdf"));
}

TEST_F(PrintDialogsTest, PrintDialogShowsAndReturnsItsFields) {
  TPrintDialog dlg;
  dlg.SetOptions({poPageNums, poPrintToFile});
  dlg.SetMinPage(1);
  dlg.SetMaxPage(10);
  dlg.SetFromPage(2);
  dlg.SetToPage(5);
  dlg.SetPrintRange(prPageNums);
  dlg.SetCopies(3);
  dlg.SetCollate(true);
  H.Then([&] {
    EXPECT_EQ(Dialog()->Caption(), "打印");
    EXPECT_TRUE(Named<TRadioButton>("页码范围(&G)")->Checked());
    // poSelection is not among the options, so its button is shown but cannot be chosen.
    EXPECT_FALSE(Named<TRadioButton>("选定范围(&S)")->Enabled());
    // The edits have no captions and are told apart by their order: first page, last page, copies.
    EXPECT_EQ(Find<TEdit>(0)->Text(), "2");
    EXPECT_EQ(Find<TEdit>(1)->Text(), "5");
    EXPECT_EQ(Find<TEdit>(2)->Text(), "3");
    EXPECT_TRUE(Named<TCheckBox>("逐份打印(&O)")->Checked());
    EXPECT_TRUE(Named<TCheckBox>("打印到文件(&L)")->Visible());
    Choose(Find<TComboBox>(), "乙");
    Find<TEdit>(1)->SetText("7");
    Find<TEdit>(2)->SetText("2");
    Named<TCheckBox>("逐份打印(&O)")->SetChecked(false);
    H.Key(VK_RETURN);
  });
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.PrintRange(), prPageNums);
  EXPECT_EQ(dlg.FromPage(), 2);
  EXPECT_EQ(dlg.ToPage(), 7);
  EXPECT_EQ(dlg.Copies(), 2);
  EXPECT_FALSE(dlg.Collate());
  EXPECT_FALSE(dlg.PrintToFile());
  // Accepting the dialog also changes the global printer object: its device, copies and collation
  // follow what was chosen.
  EXPECT_EQ(Printer()->Device()->Name(), "乙");
  EXPECT_EQ(Printer()->Copies(), 2);
  EXPECT_FALSE(Printer()->DeviceMode().Collate);
  EXPECT_TRUE(Printer()->FileName().empty());
}

TEST_F(PrintDialogsTest, CancelLeavesEverythingAsItWas) {
  Printer()->SetPrinterIndex(IndexOf("甲"));
  TPrintDialog dlg;
  dlg.SetCopies(4);
  H.Then([&] {
    // Page numbers are not offered: the range stays "all".
    EXPECT_FALSE(Named<TRadioButton>("页码范围(&G)")->Enabled());
    EXPECT_TRUE(Named<TRadioButton>("全部(&A)")->Checked());
    EXPECT_FALSE(Named<TCheckBox>("打印到文件(&L)")->Visible());
    Choose(Find<TComboBox>(), "乙");
    Find<TEdit>(2)->SetText("9");
    H.Key(VK_ESCAPE);
  });
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(dlg.Copies(), 4);
  EXPECT_EQ(Printer()->Device()->Name(), "甲");
  // Neither the 4 set on the dialog object nor the 9 typed into it reaches the printer, which
  // keeps its initial single copy.
  EXPECT_EQ(Printer()->Copies(), 1);
}

TEST_F(PrintDialogsTest, BadPagesOrCopiesKeepTheDialogOpen) {
  TPrintDialog dlg;
  dlg.SetOptions({poPageNums});
  dlg.SetMinPage(1);
  dlg.SetMaxPage(10);
  dlg.SetPrintRange(prPageNums);
  dlg.SetFromPage(1);
  dlg.SetToPage(11);
  // One answer for each of the three refused clicks below, as each shows a message.
  Answers.Answer(mrOk);
  Answers.Answer(mrOk);
  Answers.Answer(mrOk);
  H.Then([&] {
    TButton* ok = Named<TButton>("确定");
    ok->Click();  // 11 is past the last page
    // A modal result of 0 means the dialog has not been closed.
    EXPECT_EQ(Dialog()->ModalResult(), 0);
    Find<TEdit>(0)->SetText("6");
    Find<TEdit>(1)->SetText("3");
    ok->Click();  // from after to
    EXPECT_EQ(Dialog()->ModalResult(), 0);
    Find<TEdit>(1)->SetText("8");
    Find<TEdit>(2)->SetText("0");
    ok->Click();  // no copies
    EXPECT_EQ(Dialog()->ModalResult(), 0);
    Find<TEdit>(2)->SetText("1");
    // Pages 6 to 8 and one copy are within the limits, so this click closes the dialog.
    ok->Click();
  });
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.FromPage(), 6);
  EXPECT_EQ(dlg.ToPage(), 8);
  ASSERT_EQ(Answers.Calls().size(), 3u);
  EXPECT_EQ(Answers.Calls()[0].Text, "页码必须在 1 到 10 之间, 且起始页不大于结束页.");
  EXPECT_EQ(Answers.Calls()[2].Text, "份数必须在 1 到 9999 之间.");
}

TEST_F(PrintDialogsTest, PrintToFileAsksForTheFile) {
  TPrintDialog dlg;
  dlg.SetOptions({poPrintToFile});
  String target = (Dir / "out.pdf").string();
  // The scripted file dialog is accepted with this path, which must end up as the printer's output
  // file.
  Answers.AnswerFile(true, {target});
  H.Then([&] {
    Named<TCheckBox>("打印到文件(&L)")->SetChecked(true);
    H.Key(VK_RETURN);
  });
  ASSERT_TRUE(dlg.Execute());
  EXPECT_TRUE(dlg.PrintToFile());
  EXPECT_EQ(Printer()->FileName(), target);
  ASSERT_EQ(Answers.Calls().size(), 1u);
  EXPECT_TRUE(Answers.Calls()[0].File.Save);
}

TEST_F(PrintDialogsTest, SetupDialogChoosesPrinterPaperAndOrientation) {
  Printer()->SetPrinterIndex(IndexOf("甲"));
  TPrinterSetupDialog dlg;
  H.Then([&] {
    EXPECT_EQ(Dialog()->Caption(), "打印设置");
    // The second combo box holds the papers, the first the printers. The pointer stays in use
    // after the printer changes below.
    TComboBox* papers = Find<TComboBox>(1);
    EXPECT_EQ(papers->Items()->Strings(papers->ItemIndex()), "A4");
    Choose(Find<TComboBox>(0), "乙");
    EXPECT_EQ(papers->Items()->Strings(papers->ItemIndex()), "A4");  // kept across printers
    Choose(papers, "A5");
    Named<TRadioButton>("横向(&A)")->SetChecked(true);
    H.Key(VK_RETURN);
  });
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(Printer()->Device()->Name(), "乙");
  EXPECT_EQ(Printer()->DeviceMode().PaperSize, DMPAPER_A5);
  EXPECT_EQ(Printer()->Orientation(), poLandscape);
  EXPECT_EQ(Printer()->PageWidth(), 4961);  // A5 across: 210 mm

  // A second run, cancelled, must keep the A5 that the first one set.
  H.Then([&] { H.Key(VK_ESCAPE); });
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(Printer()->DeviceMode().PaperSize, DMPAPER_A5);
}

TEST_F(PrintDialogsTest, WithoutPrintersTheDialogsSaySoAndCancel) {
  TSystemPrinters::Instance().RemoveFilePrinter("甲");
  TSystemPrinters::Instance().RemoveFilePrinter("乙");
  delete SetPrinter(new TPrinter());
  // Only the two file printers can be taken away; printers installed on the machine would still be
  // listed.
  if (Printer()->Printers()->Count() > 0) GTEST_SKIP() << "this machine has printers";
  Answers.Answer(mrOk);
  Answers.Answer(mrOk);
  TPrintDialog print;
  EXPECT_FALSE(print.Execute());
  TPrinterSetupDialog setup;
  EXPECT_FALSE(setup.Execute());
  ASSERT_EQ(Answers.Calls().size(), 2u);
  EXPECT_EQ(Answers.Calls()[0].Text, SNoPrinters);
  EXPECT_EQ(Answers.Calls()[0].DlgType, mtError);
  EXPECT_THROW(Printer()->BeginDoc(), EPrinter);
  // With an empty list no printer is chosen, which the index tells as -1.
  EXPECT_EQ(Printer()->PrinterIndex(), -1);
}

TEST_F(PrintDialogsTest, PublishedPropertiesAndRegistration) {
  EXPECT_EQ(FindClass("TPrintDialog"), TPrintDialog::StaticClass());
  EXPECT_EQ(FindClass("TPrinterSetupDialog"), TPrinterSetupDialog::StaticClass());
  TPrintDialog dlg;
  // The properties are set by name and as text, then read back through the typed getters, so a
  // wrong published name or enumeration text fails here.
  SetOrdProp(&dlg, "Copies", 5);
  SetEnumProp(&dlg, "PrintRange", "prSelection");
  SetSetProp(&dlg, "Options", "[poPageNums,poSelection]");
  EXPECT_EQ(dlg.Copies(), 5);
  EXPECT_EQ(dlg.PrintRange(), prSelection);
  EXPECT_EQ(dlg.Options(), (TPrintDialogOptions{poPageNums, poSelection}));
  EXPECT_EQ(GetSetProp(&dlg, "Options", true), "[poPageNums,poSelection]");
}

}  // namespace
