// The preview window as a user works it: pages shown, zoomed, scrolled, searched, printed
// and exported.
#include <gtest/gtest.h>

#include "platform/rtl/DialogService.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeView.h"
#include "report/model/frxBands.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxViews.h"
#include "report/preview/frxCtrls.h"
#include "report/preview/frxPreview.h"
#include "report/preview/frxPreviewForm.h"
#include "tests/report/model/RecordingPrinter.h"

namespace {

class PreviewWindowTest : public ::testing::Test {
protected:
  THarness H;
  TTestPrinters Printers{{"Office"}};
  TfrxReport Report;

  void SetUp() override {
    // Rows of 300 pixels, three to a page: "Row 1" .. "Row 8" on three pages.
    auto* page = new TfrxReportPage(&Report);
    page->SetName("Page1");
    page->SetLeftMargin(10);
    page->SetTopMargin(10);
    page->SetRightMargin(10);
    page->SetBottomMargin(10);
    auto* band = new TfrxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 0, 700, 300);
    band->SetRowCount(8);
    band->SetOutlineText("'Row ' + IntToStr(<Line#>)");
    auto* memo = new TfrxMemoView(band);
    memo->SetName("Memo1");
    memo->SetBounds(20, 100, 200, 20);
    memo->Memo()->SetText("Row [Line#]");
    Report.EngineOptions()->SilentMode = true;
    Report.PreviewOptions()->Modal = false;
    Report.PreviewOptions()->Maximized = false;
    Report.PrintOptions()->ShowDialog = false;
    ASSERT_TRUE(Report.PrepareReport());
  }

  TfrxPreviewForm* Show() {
    Report.ShowPages();
    H.RunUntilIdle();
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TfrxPreviewForm*>(Screen->Forms(i)); f != nullptr && f->Visible()) return f;
    return nullptr;
  }

  void ClickOn(TControl* Control, TMouseButton Button = mbLeft) {
    H.Click(Control->ClientToScreen({Control->Width() / 2, Control->Height() / 2}), Button);
    H.RunUntilIdle();
  }
};

}  // namespace

TEST_F(PreviewWindowTest, ShowsThePreparedPages) {
  TfrxPreviewForm* f = Show();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Report.PreviewPages()->Count(), 3);
  EXPECT_EQ(f->Preview()->PageNo(), 1);
  H.SaveScreen("/tmp/preview-window.png");
  f->Close();
  H.RunUntilIdle();
}
