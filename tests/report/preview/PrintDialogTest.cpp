// The print dialog as a user works it, and the print run it starts.
#include <gtest/gtest.h>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Harness.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxPreviewPages.h"
#include "tests/report/model/RecordingPrinter.h"
#include "tests/report/preview/PrintRunSupport.h"

using namespace travel::test;

namespace {

using TLines = std::vector<String>;

class PrintDialogTest : public ::testing::Test {
protected:
  THarness H;
  TTestPrinters Printers{{"Office", "Front Desk"}};
  TfrxReport Report;

  void SetUp() override {
    // Four pages, one row each, showing "P<n>".
    AddRowsPage(Report, 4, 200, "P[Line#]");
    ASSERT_TRUE(Report.PrepareReport());
    ASSERT_EQ(Report.PreviewPages()->Count(), 4);
  }

  static TfrxPrintDialog* Dialog() { return ShownPrintDialog(); }

  void ClickOn(TControl* Control) { ClickMiddle(H, Control); }

  // Runs the dialog over Values, lets Work act on the shown dialog, then clicks Button
  // ("OkB" or "CancelB").
  bool Run(TfrxPrintDialogValues& Values, std::function<void(TfrxPrintDialog*)> Work, bool Ok = true) {
    H.Then([this, Work, Ok] {
      TfrxPrintDialog* d = Dialog();
      ASSERT_NE(d, nullptr);
      if (Work) Work(d);
      ClickOn(Ok ? static_cast<TControl*>(d->OkB) : d->CancelB);
    });
    return frxExecutePrintDialog(&Report, Values);
  }
};

}  // namespace

TEST_F(PrintDialogTest, ShowsTheLocalizedTextsThePrintersAndTheStartValues) {
  TfrxPrintDialogValues v;
  v.Copies = 3;
  v.Collate = false;
  v.PageNumbers = "2-3";
  v.PrintPages = ppEven;
  PrinterList()->SetPrinterIndex(1);
  bool looked = false;
  EXPECT_TRUE(Run(v, [&](TfrxPrintDialog* d) {
    looked = true;
    EXPECT_EQ(d->Caption(), "打印");
    EXPECT_EQ(d->ClientWidth(), 477);
    EXPECT_EQ(d->ClientHeight(), 263);
    EXPECT_EQ(d->OkB->Caption(), "确定");
    EXPECT_EQ(d->CancelB->Caption(), "取消");
    EXPECT_EQ(d->PropButton->Caption(), "属性(&P)");
    EXPECT_EQ(d->ReverseCB->Caption(), "逆页序打印(&V)");
    EXPECT_EQ(d->CollateL->Caption(), "逐份打印(&T)");
    // Group captions are padded with three blanks, so the frame line starts clear of them.
    EXPECT_EQ(d->Label12->Caption(), "打印机   ");
    EXPECT_EQ(d->Label1->Caption(), "页面   ");
    EXPECT_EQ(d->Label2->Caption(), "份数(&C)   ");
    EXPECT_EQ(d->PageNumbersRB->Caption(), "页数(&G):");
    EXPECT_EQ(d->PrintPagesCB->Items()->CommaText(), "全部页面,奇数页,偶数页");
    // The print-to-file dialog is the operator's too: its title and file type are localized.
    EXPECT_EQ(d->FileDlg->Title(), "打印到文件");
    EXPECT_EQ(d->FileDlg->Filter(), "打印机文件 (*.prn)|*.prn");
    EXPECT_EQ(d->PrintersCB->Items()->CommaText(), "Office,\"Front Desk\"");
    EXPECT_EQ(d->PrintersCB->ItemIndex(), 1);
    EXPECT_EQ(d->TypeL1->Caption(), "Front Desk");
    EXPECT_EQ(d->WhereL1->Caption(), "usb:Front Desk");
    EXPECT_EQ(d->CopiesE->Text(), "3");
    EXPECT_FALSE(d->CollateCB->Checked());
    EXPECT_EQ(d->PageNumbersE->Text(), "2-3");
    // The dialog starts at all pages, whatever mode the print options chose.
    EXPECT_EQ(d->PrintPagesCB->ItemIndex(), 0);
    EXPECT_TRUE(d->AllRB->Checked());
    EXPECT_EQ(d->PrintPagesCB->Left(), d->PrintL->Left() + d->PrintL->Width() + 11);
  }));
  EXPECT_TRUE(looked);
  // "All" gives an empty page list.
  EXPECT_EQ(v.PageNumbers, "");
  EXPECT_EQ(v.Copies, 3);
  EXPECT_FALSE(v.Collate);
  EXPECT_EQ(v.PrintPages, ppAll);
  EXPECT_FALSE(v.Reverse);
}

// The dialog's parts come in their listed order; the Tab key still starts in the printer
// list and runs through the three groups before the print mode and the buttons.
TEST_F(PrintDialogTest, ThePartsComeInTheirOrderAndTabStartsAtThePrinters) {
  TfrxPrintDialog d(nullptr);
  std::vector<String> names;
  for (int i = 0; i < d.ComponentCount(); ++i) names.push_back(d.Components(i)->Name());
  EXPECT_EQ(names, (TLines{"OkB", "CancelB", "PrintPagesCB", "PrinterImg", "PrintL", "FileDlg", "Label12", "TypeL",
                           "WhereL", "TypeL1", "WhereL1", "PrintersCB", "PropButton", "FileCB", "ReverseCB", "Label1",
                           "DescrL", "AllRB", "CurPageRB", "PageNumbersRB", "PageNumbersE", "Label2", "CopiesL",
                           "CollateImg", "NonCollateImg", "CollateL", "CopiesPB", "CopiesE", "CollateCB",
                           "UpDown1"}));
  const struct {
    TWinControl* Control;
    int TabOrder;
  } tabs[] = {{d.Label12, 0}, {d.Label1, 1},   {d.Label2, 2},   {d.PrintPagesCB, 3}, {d.OkB, 4},
              {d.CancelB, 5}, {d.PrintersCB, 0}, {d.CopiesE, 0}, {d.CollateCB, 2}};
  for (const auto& t : tabs) EXPECT_EQ(t.Control->TabOrder(), t.TabOrder) << t.Control->Name();
  String focused;
  TfrxPrintDialogValues v;
  Run(v, [&](TfrxPrintDialog* s) { focused = s->ActiveControl() != nullptr ? s->ActiveControl()->Name() : ""; });
  EXPECT_EQ(focused, "PrintersCB");
}

TEST_F(PrintDialogTest, PageChoicesCopiesCollateAndReverse) {
  Report.PreviewPages()->SetCurPreviewPage(3);
  struct TCase {
    const char* Choice;
    String Typed;
    String Expect;
  };
  const TCase cases[] = {{"AllRB", "1,2", ""}, {"CurPageRB", "1,2", "3"}, {"PageNumbersE", "1, 4", "1, 4"}};
  for (const TCase& c : cases) {
    TfrxPrintDialogValues v;
    EXPECT_TRUE(Run(v, [&](TfrxPrintDialog* d) {
      d->PageNumbersE->SetText(c.Typed);
      const String choice = c.Choice;
      // Clicking into the page numbers checks their choice.
      ClickOn(choice == "AllRB" ? static_cast<TControl*>(d->AllRB)
                                : choice == "CurPageRB" ? static_cast<TControl*>(d->CurPageRB) : d->PageNumbersE);
      ClickOn(d->CollateL);
      ClickOn(d->ReverseCB);
      d->CopiesE->SetText("2");
    })) << c.Choice;
    EXPECT_EQ(v.PageNumbers, c.Expect) << c.Choice;
    EXPECT_EQ(v.Copies, 2);
    EXPECT_FALSE(v.Collate);
    EXPECT_TRUE(v.Reverse);
  }
}

TEST_F(PrintDialogTest, CancelDropsThePrinterChosenInTheDialog) {
  TfrxPrintDialogValues v;
  EXPECT_FALSE(Run(
      v,
      [&](TfrxPrintDialog* d) {
        d->PrintersCB->SetItemIndex(1);
        d->PrintersCBClick(d->PrintersCB);
        EXPECT_EQ(PrinterList()->ActiveIndex(), 1);
        EXPECT_EQ(d->TypeL1->Caption(), "Front Desk");
      },
      false));
  EXPECT_EQ(PrinterList()->ActiveIndex(), 0);
  // After OK the chosen printer stays current.
  EXPECT_TRUE(Run(v, [&](TfrxPrintDialog* d) {
    d->PrintersCB->SetItemIndex(1);
    d->PrintersCBClick(d->PrintersCB);
  }));
  EXPECT_EQ(PrinterList()->ActiveIndex(), 1);
}

TEST_F(PrintDialogTest, PrintToFileTakesThePrnExtensionAndItsCancelCancelsThePrint) {
  TScriptedDialogService dialogs;
  TRecordingPrinter* p = Printers[0];
  p->SetOutputFileName("/tmp/earlier.prn");
  TfrxPrintDialogValues v;
  dialogs.AnswerFile(true, {"/tmp/tours.pdf"});
  EXPECT_TRUE(Run(v, [&](TfrxPrintDialog* d) { ClickOn(d->FileCB); }));
  EXPECT_EQ(p->OutputFileName(), "/tmp/tours.prn");
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].File.Title, "打印到文件");
  EXPECT_EQ(dialogs.Calls()[0].File.Filter, "打印机文件 (*.prn)|*.prn");
  // Without the check box the file is forgotten.
  EXPECT_TRUE(Run(v, nullptr));
  EXPECT_EQ(p->OutputFileName(), "");
  dialogs.AnswerFile(false);
  EXPECT_FALSE(Run(v, [&](TfrxPrintDialog* d) { ClickOn(d->FileCB); }));
  EXPECT_EQ(dialogs.Pending(), 0u);
}

// OK with copies or a page list that are no numbers keeps the dialog open: a notice names the
// box, which takes the focus with its text selected; corrected, the dialog closes with them.
TEST_F(PrintDialogTest, PropertiesButtonAndTypedValuesThatAreNoNumbers) {
  struct TCase {
    const char* Copies;
    const char* Pages;
    const char* Notice;
  };
  const TCase cases[] = {{"two", "", "份数必须是整数。"},
                         {"2", "1,x", "页数必须是页码或页码范围，例如 1,3,5-12。"},
                         {"2", "3-a", "页数必须是页码或页码范围，例如 1,3,5-12。"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Copies + String(" / ") + c.Pages);
    TScriptedDialogService dialogs;
    dialogs.Answer(IDOK);
    TfrxPrintDialogValues v;
    bool stayed = false, focused = false;
    String selected;
    H.Then([&] {
      TfrxPrintDialog* d = Dialog();
      ASSERT_NE(d, nullptr);
      ClickOn(d->PropButton);
      d->CopiesE->SetText(c.Copies);
      if (*c.Pages != 0) {
        ClickOn(d->PageNumbersE);
        d->PageNumbersE->SetText(c.Pages);
      }
      ClickOn(d->OkB);
    });
    // Corrected, OK closes it.
    EXPECT_TRUE(Run(v, [&](TfrxPrintDialog* d) {
      stayed = d->Visible() && d->ModalResult() == 0;
      TEdit* box = *c.Pages != 0 ? d->PageNumbersE : d->CopiesE;
      focused = box->Focused();
      selected = box->SelText();
      d->CopiesE->SetText("2");
      d->PageNumbersE->SetText("2-3");
    }));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Text, c.Notice);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(focused);
    EXPECT_EQ(selected, *c.Pages != 0 ? String(c.Pages) : String(c.Copies));
    EXPECT_EQ(v.Copies, 2);
    EXPECT_EQ(v.PageNumbers, *c.Pages != 0 ? "2-3" : "");
  }
  EXPECT_EQ(Printers[0]->PropertiesShown, 3);
}

TEST_F(PrintDialogTest, PrintRunsThroughTheDialog) {
  ASSERT_TRUE(Report.PrintOptions()->ShowDialog);
  H.Then([this] {
    TfrxPrintDialog* d = Dialog();
    ASSERT_NE(d, nullptr);
    ClickOn(d->PageNumbersE);
    d->PageNumbersE->SetText("2-4");
    d->PrintPagesCB->SetItemIndex(2);
    ClickOn(d->ReverseCB);
    ClickOn(d->OkB);
  });
  EXPECT_TRUE(Report.PreviewPages()->Print());
  EXPECT_EQ(Printers[0]->Pages, (TLines{"P4", "P2"}));
  // Cancelled, nothing prints.
  Printers[0]->Log.clear();
  H.Then([this] { ClickOn(Dialog()->CancelB); });
  EXPECT_FALSE(Report.PreviewPages()->Print());
  EXPECT_TRUE(Printers[0]->Log.empty());
}
