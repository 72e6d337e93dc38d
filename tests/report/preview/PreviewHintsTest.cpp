// The preview's toolbar explains its buttons: resting the mouse on one shows its hint; a
// button's hint gives way to the menu the button opens.
#include <gtest/gtest.h>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Menus.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxBands.h"
#include "report/model/frxPages.h"
#include "report/model/frxViews.h"
#include "report/preview/frxPreviewForm.h"
#include "tests/report/model/RecordingPrinter.h"

namespace {

// An export the menu lists; the test never runs it.
class THintMenuFilter : public TfrxCustomExportFilter {
public:
  String GetDescription() override { return "PDF 文件"; }
  void ExportObject(TfrxComponent*) override {}
};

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
  TfrxPreviewForm* ShownPreview() {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TfrxPreviewForm*>(Screen->Forms(i)); f != nullptr && f->Visible()) return f;
    return nullptr;
  }
};

TEST_F(PreviewHintsTest, EveryToolbarButtonShowsItsHint) {
  Report.ShowPages();
  H.RunUntilIdle();
  TfrxPreviewForm* form = ShownPreview();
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

// "导出报表" opens its menu under the pointer: the button's hint, shown already or still
// waiting for its pause, is not drawn over the menu, however long the pointer rests there.
TEST_F(PreviewHintsTest, TheExportHintGivesWayToTheExportMenu) {
  THintMenuFilter filter;
  Report.ShowPages();
  H.RunUntilIdle();
  TfrxPreviewForm* form = ShownPreview();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->ExportB->Hint(), "导出报表");
  const TPoint onButton = form->ExportB->ClientToScreen({form->ExportB->Width() / 2, form->ExportB->Height() / 2});
  const COLORREF hintColour = ColorToRGB(clInfoBk);
  struct TCase {
    const char* Label;
    Int64 Rest;  // how long the pointer rests on the button before the press
  } cases[] = {{"hint shown", Application->HintPause() + 50}, {"hint still waiting", Application->HintPause() / 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    H.MoveTo(form->ClientToScreen({form->ClientWidth() / 2, form->ClientHeight() / 2}));
    H.Advance(3000);
    H.RunUntilIdle();
    H.MoveTo(onButton);
    H.RunUntilIdle();
    H.Advance(c.Rest);
    H.RunUntilIdle();
    bool menuOpen = false, hintShown = true;
    int hintPixels = -1;
    H.Then([&] { H.Advance(Application->HintPause() + Application->HintShortPause() + 50); });
    H.Then([&] {
      menuOpen = MenuIsOpen();
      THintWindow* hint = Application->HintWindow();
      hintShown = hint != nullptr && hint->IsHintShown();
      // The menu as it shows on the screen: none of it in the hint's colour.
      TRect menu;
      if (GetMenuItemRect(form->ExportPopup->Items()->Items(0), menu)) {
        hintPixels = 0;
        for (int y = menu.Top; y < menu.Bottom; ++y)
          for (int x = menu.Left; x < menu.Right; ++x)
            if (H.Pixel({x, y}) == (hintColour & 0xFFFFFF)) ++hintPixels;
      }
      H.SaveScreen("PreviewExportMenu.png");
      H.Key(VK_ESCAPE);
    });
    H.Click(onButton);
    H.RunUntilIdle();
    EXPECT_TRUE(menuOpen);
    EXPECT_FALSE(hintShown);
    EXPECT_EQ(hintPixels, 0);
  }
  form->Close();
  H.RunUntilIdle();
}

}  // namespace
