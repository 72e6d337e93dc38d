// The preview's toolbar explains its buttons: resting the mouse on one shows its hint.
#include <gtest/gtest.h>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "report/model/frxBands.h"
#include "report/model/frxPages.h"
#include "report/model/frxViews.h"
#include "report/preview/frxPreviewForm.h"
#include "tests/report/model/RecordingPrinter.h"

namespace {

class PreviewHintsTest : public ::testing::Test {
protected:
  THarness H;
  TTestPrinters Printers{{"Office"}};
  TfrxReport Report;

  void SetUp() override {
    auto* page = new TfrxReportPage(&Report);
    page->SetName("Page1");
    auto* band = new TfrxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 0, 700, 300);
    band->SetRowCount(4);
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
};

TEST_F(PreviewHintsTest, EveryToolbarButtonShowsItsHint) {
  Report.ShowPages();
  H.RunUntilIdle();
  TfrxPreviewForm* form = nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<TfrxPreviewForm*>(Screen->Forms(i)); f != nullptr && f->Visible()) form = f;
  ASSERT_NE(form, nullptr);
  int checked = 0;
  for (int i = 0; i < form->ToolBar->ControlCount(); ++i) {
    auto* button = dynamic_cast<TToolButton*>(form->ToolBar->Controls(i));
    if (button == nullptr || !button->Visible() || button->Style() == tbsSeparator || button->Style() == tbsDivider)
      continue;
    ASSERT_FALSE(button->Hint().empty()) << button->Name();
    // Away from the toolbar first, so that each button's hint starts anew.
    H.MoveTo(form->ClientToScreen({form->ClientWidth() / 2, form->ClientHeight() / 2}));
    H.Advance(3000);
    H.RunUntilIdle();
    H.MoveTo(button->ClientToScreen({button->Width() / 2, button->Height() / 2}));
    H.RunUntilIdle();
    H.Advance(Application->HintPause() + 50);
    H.RunUntilIdle();
    THintWindow* hint = Application->HintWindow();
    ASSERT_NE(hint, nullptr) << button->Name();
    EXPECT_TRUE(hint->IsHintShown()) << button->Name();
    EXPECT_EQ(hint->Caption(), GetShortHint(button->Hint())) << button->Name();
    if (checked == 0) H.SaveScreen("PreviewButtonHint.png");
    ++checked;
  }
  EXPECT_GT(checked, 10);
  form->Close();
  H.RunUntilIdle();
}

}  // namespace
