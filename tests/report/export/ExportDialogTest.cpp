// What every export dialog shows: its page-range hint whole, inside its group.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/rtl/DialogService.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "report/export/frxExportImage.h"
#include "report/export/frxExportPDF.h"
#include "report/export/frxExportRTF.h"
#include "report/export/frxExportXLS.h"

namespace {

// The hint ("请输入页码和/或以逗号分开的页码范围。 例如： 1,3,5-12") wraps in its label; every
// line of it, the example last, has room in the label, and the label in its group; the
// option controls below the group keep clear of it.
TEST(ExportDialogTest, ThePageRangeHintShowsWhole) {
  THarness H;
  struct Case {
    const char* Name;
    std::function<std::unique_ptr<TfrxExportDialog>()> Make;
  };
  const Case cases[] = {
      {"PDF", [] { return std::unique_ptr<TfrxExportDialog>(new TfrxPDFExportDialog); }},
      {"RTF", [] { return std::unique_ptr<TfrxExportDialog>(new TfrxRTFExportDialog); }},
      {"picture", [] { return std::unique_ptr<TfrxExportDialog>(new TfrxIMGExportDialog); }},
      {"spreadsheet", [] { return std::unique_ptr<TfrxExportDialog>(new TfrxXLSExportDialog); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TfrxExportDialog> d = c.Make();
    d->Show();
    H.RunUntilIdle();
    if (std::getenv("TRAVEL_SHOW") != nullptr) H.SaveScreen(String("export-dialog-") + c.Name + ".png");
    TLabel* hint = d->DescrL;
    EXPECT_NE(hint->Caption().find("1,3,5-12"), String::npos);
    const TRect needed =
        CalcTextRect(hint->Font(), hint->Caption(), Rect(0, 0, hint->Width(), 0), DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_LE(needed.Height(), hint->Height()) << hint->Caption();
    EXPECT_LE(needed.Width(), hint->Width());
    TGroupBox* group = d->GroupPageRange;
    EXPECT_LE(hint->Top() + hint->Height(), group->ClientHeight());
    EXPECT_LE(hint->Left() + hint->Width(), group->ClientWidth());
    // Whatever stands below the group starts below it.
    for (int i = 0; i < d->ControlCount(); ++i) {
      TControl* below = d->Controls(i);
      if (below == group || below->Top() < group->Top()) continue;
      EXPECT_GE(below->Top(), group->Top() + group->Height()) << below->Name();
    }
    d->Hide();
  }
}

// OK with a page list that is no page numbers keeps every export dialog open: a notice names
// the box, which takes the focus with its text selected; corrected, the dialog goes on to the
// save dialog and the filter takes the list.
TEST(ExportDialogTest, APageListThatIsNoPageNumbersKeepsTheDialogOpen) {
  THarness H;
  TfrxPDFExport pdf;
  TfrxRTFExport rtf;
  TfrxJPEGExport jpeg;
  struct Case {
    const char* Name;
    TfrxCustomExportFilter* Filter;
  };
  const Case cases[] = {{"PDF", &pdf}, {"RTF", &rtf}, {"picture", &jpeg}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedDialogService dialogs;
    dialogs.Answer(IDOK);
    dialogs.AnswerFile(true, {"/tmp/out/report.out"});
    bool stayed = false, focused = false;
    String selected;
    auto click = [&](TButton* B) {
      H.Click(B->ClientToScreen({B->Width() / 2, B->Height() / 2}));
      H.RunUntilIdle();
    };
    H.Then([&] {
      auto* d = dynamic_cast<TfrxExportDialog*>(Screen->ActiveCustomForm());
      ASSERT_NE(d, nullptr);
      d->PageNumbersRB->SetChecked(true);
      d->PageNumbersE->SetText("2,x-3");
      click(d->OkB);
    });
    H.Then([&] {
      auto* d = dynamic_cast<TfrxExportDialog*>(Screen->ActiveCustomForm());
      ASSERT_NE(d, nullptr);
      stayed = d->Visible() && d->ModalResult() == 0;
      focused = d->PageNumbersE->Focused();
      selected = d->PageNumbersE->SelText();
      d->PageNumbersE->SetText("2,4-");
      click(d->OkB);
    });
    EXPECT_EQ(c.Filter->ShowModal(), mrOk);
    ASSERT_GE(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Text, "页数必须是页码或页码范围，例如 1,3,5-12。");
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(focused);
    EXPECT_EQ(selected, "2,x-3");
    EXPECT_EQ(c.Filter->PageNumbers, "2,4-");
  }
}

}  // namespace
