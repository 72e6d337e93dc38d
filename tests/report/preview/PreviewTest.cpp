// The preview window as a user works it: pages shown, zoomed, scrolled, searched, printed
// and exported.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/DialogService.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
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
#include "report/preview/frxSearchDialog.h"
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

  TfrxPreviewForm* F = nullptr;
  TfrxPreview* P = nullptr;
  TfrxPreviewWorkspace* W = nullptr;

  void Open() {
    F = Show();
    ASSERT_NE(F, nullptr);
    P = F->Preview();
    W = P->Workspace();
  }

  void TearDown() override {
    if (TObjectRef(F).Get() != nullptr && F->Visible()) {
      F->Close();
      H.RunUntilIdle();
    }
  }

  // The top of a page in the workspace (before scrolling), at the current zoom.
  int PageTop(int PageNo) { return W->PageList()->GetPageBounds(PageNo - 1, W->Width(), P->Zoom()).Top; }
  TPoint InWorkspace(int X, int Y) { return W->ClientToScreen({X, Y}); }
  String Status(int Panel) { return F->StatusBar->Panels()->Items(Panel)->Text(); }

  void ClickOn(TControl* Control, TMouseButton Button = mbLeft) {
    H.Click(Control->ClientToScreen({Control->Width() / 2, Control->Height() / 2}), Button);
    H.RunUntilIdle();
  }
};

}  // namespace

TEST_F(PreviewWindowTest, NavigatesPageByPageWithButtonsKeysAndThePageBox) {
  Open();
  EXPECT_EQ(F->Caption(), "预览");
  EXPECT_EQ(P->PageCount(), 3);
  EXPECT_EQ(P->PageNo(), 1);
  EXPECT_EQ(Status(0), "第 1 页 共 3 页");
  ClickOn(F->NextB);
  EXPECT_EQ(P->PageNo(), 2);
  EXPECT_EQ(W->VScrollPos(), PageTop(2) - 10);
  EXPECT_EQ(Status(0), "第 2 页 共 3 页");
  EXPECT_EQ(F->PageE->Text(), "2");
  ClickOn(F->LastB);
  EXPECT_EQ(P->PageNo(), 3);
  ClickOn(F->NextB);  // clamped
  EXPECT_EQ(P->PageNo(), 3);
  ClickOn(F->FirstB);
  EXPECT_EQ(P->PageNo(), 1);
  EXPECT_EQ(W->VScrollPos(), 0);
  ClickOn(F->PriorB);
  EXPECT_EQ(P->PageNo(), 1);

  // The page box: a number beyond the pages is clamped, never refused.
  for (auto [typed, expect] : {std::pair<const char*, int>{"2", 2}, {"9", 3}, {"0", 1}}) {
    ClickOn(F->PageE);
    F->PageE->SelectAll();
    H.Type(typed);
    H.Key(VK_RETURN);
    H.RunUntilIdle();
    EXPECT_EQ(P->PageNo(), expect) << typed;
    EXPECT_TRUE(P->Focused());
  }

  // Keys on the preview: End, Home, and page and line steps.
  P->SetFocus();
  H.Key(VK_END);
  H.RunUntilIdle();
  EXPECT_EQ(P->PageNo(), 3);
  H.Key(VK_HOME);
  H.RunUntilIdle();
  EXPECT_EQ(P->PageNo(), 1);
  H.Key(VK_NEXT);
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(W->VScrollPos(), 308);
  H.Key(VK_RIGHT);
  H.RunUntilIdle();
  EXPECT_EQ(W->HScrollPos(), std::min(8, W->HScrollMax() - W->HScrollPage()));
}

TEST_F(PreviewWindowTest, ANonNumberInThePageBoxIsReportedAndTheWindowStays) {
  Open();
  TScriptedDialogService dialogs;
  dialogs.Answer(mrOk);
  ClickOn(F->PageE);
  F->PageE->SelectAll();
  H.Type("x");
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_NE(dialogs.Calls()[0].Text.find("x"), String::npos);
  EXPECT_EQ(P->PageNo(), 1);
  EXPECT_TRUE(F->Visible());
}

TEST_F(PreviewWindowTest, ZoomButtonsAndTheZoomBox) {
  Open();
  int pw = 0, ph = 0;
  Report.PreviewPages()->GetPageSize(0, pw, ph);
  // The zoom is taken from the page area as it is at the click (the horizontal bar may
  // leave afterwards).
  int height = W->ClientHeight();
  ClickOn(F->ZoomWholePageB);
  EXPECT_EQ(P->ZoomMode(), zmWholePage);
  EXPECT_DOUBLE_EQ(P->Zoom(), (height - 20) / double(ph));
  EXPECT_EQ(F->ZoomCB->Text(), IntToStr(int(std::nearbyint(P->Zoom() * 100))) + "%");
  int width = W->ClientWidth();
  ClickOn(F->ZoomPageWidthB);
  EXPECT_DOUBLE_EQ(P->Zoom(), (width - 20) / double(pw));
  // Two pages side by side.
  width = W->ClientWidth();
  ClickOn(F->Zoom50B);
  EXPECT_EQ(W->PageList()->Columns(), 2);
  EXPECT_DOUBLE_EQ(P->Zoom(), (width - 32) / (2.0 * pw));
  EXPECT_EQ(W->PageList()->Items(1).Top, W->PageList()->Items(0).Top);
  ClickOn(F->Zoom100B);
  EXPECT_DOUBLE_EQ(P->Zoom(), 1);
  EXPECT_EQ(W->PageList()->Columns(), 1);
  EXPECT_EQ(F->ZoomCB->Text(), "100%");

  // Typed zooms: with or without the percent sign; too small a zoom gives 25 %.
  struct TCase {
    const char* Typed;
    double Zoom;
    const char* Shown;
  };
  const TCase cases[] = {{"150 %", 1.5, "150%"}, {"150", 1.5, "150%"}, {"10", 0.25, "25%"}, {"62,5", 0.625, "62%"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    ClickOn(F->ZoomCB->EditControl());
    F->ZoomCB->EditControl()->SelectAll();
    H.Type(c.Typed);
    H.Key(VK_RETURN);
    H.RunUntilIdle();
    EXPECT_DOUBLE_EQ(P->Zoom(), c.Zoom);
    EXPECT_EQ(F->ZoomCB->Text(), c.Shown);
    EXPECT_TRUE(P->Focused());
  }
  // Picking "页宽" from the list.
  F->ZoomCB->SetItemIndex(6);
  F->ZoomCBClick(F->ZoomCB);
  H.RunUntilIdle();
  EXPECT_EQ(P->ZoomMode(), zmPageWidth);
  EXPECT_EQ(F->ZoomCB->Items()->Strings(6), "页宽");
  EXPECT_EQ(F->ZoomCB->Items()->Strings(7), "整页");
}

TEST_F(PreviewWindowTest, TheZoomToolZoomsInAndOutNeverBelowAQuarter) {
  Open();
  ClickOn(F->ZoomToolB);
  EXPECT_EQ(P->Tool(), ptZoom);
  EXPECT_EQ(W->Cursor(), 51);
  TPoint spot = InWorkspace(200, 200);
  H.Click(spot);
  H.RunUntilIdle();
  EXPECT_DOUBLE_EQ(P->Zoom(), 1.25);
  for (int i = 0; i < 6; ++i) H.Click(spot, mbRight);
  H.RunUntilIdle();
  EXPECT_DOUBLE_EQ(P->Zoom(), 0.25);
  ClickOn(F->HandToolB);
  EXPECT_EQ(P->Tool(), ptHand);
  EXPECT_EQ(W->Cursor(), 50);
  P->SetZoom(0.1);
  EXPECT_DOUBLE_EQ(P->Zoom(), 0.25);
}

TEST_F(PreviewWindowTest, DraggingAndTheWheelScrollAndThePageNumberFollows) {
  Open();
  TPoint from = InWorkspace(300, 400);
  H.Drag(from, {from.X - 30, from.Y - 250});
  H.RunUntilIdle();
  EXPECT_EQ(W->VScrollPos(), 250);
  EXPECT_EQ(W->HScrollPos(), std::min(30, W->HScrollMax() - W->HScrollPage()));
  H.MoveTo(InWorkspace(300, 300));
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(W->VScrollPos(), 270);
  H.Wheel(120);
  H.Wheel(120);
  H.RunUntilIdle();
  EXPECT_EQ(W->VScrollPos(), 230);

  // Page 2 becomes the current page once its top is less than a fifth of its height
  // below the window's top; the view stays where it was scrolled to.
  int ph = W->PageList()->Items(1).Height;
  int threshold = PageTop(2) - int(std::nearbyint(ph / 5.0));
  W->SetVScrollPos(threshold - 1);
  EXPECT_EQ(P->PageNo(), 1);
  W->SetVScrollPos(threshold);
  EXPECT_EQ(P->PageNo(), 2);
  EXPECT_EQ(W->VScrollPos(), threshold);
  EXPECT_EQ(Status(0), "第 2 页 共 3 页");
}

TEST_F(PreviewWindowTest, FindsTextPageAfterPageAndHighlightsIt) {
  Open();
  auto find = [&](const String& Text, bool MatchCase, bool FromTop) {
    H.Then([&, Text, MatchCase, FromTop] {
      TfrxSearchDialog* d = nullptr;
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* s = dynamic_cast<TfrxSearchDialog*>(Screen->Forms(i)); s != nullptr && s->Visible()) d = s;
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->Caption(), "查找文本");
      d->TextE->SelectAll();
      H.Type(Text);
      d->CaseCB->SetChecked(MatchCase);
      d->TopCB->SetChecked(FromTop);
      ClickOn(d->OkB);
    });
    P->SetFocus();
    H.Key('F', false, true);
    H.RunUntilIdle();
  };
  find("row 5", false, false);
  const TfrxSearchState& s = frxSearchState();
  ASSERT_TRUE(s.Found);
  EXPECT_EQ(W->FindPage(), 1);
  // The found text lies below the window: it is scrolled so its bottom is 20 pixels in.
  TRect page = W->PageList()->GetPageBounds(1, W->Width(), P->Zoom());
  EXPECT_EQ(W->VScrollPos(), page.Top + s.FoundRect.Bottom - W->ClientHeight() + 20);
  // The text is inverted on the screen: dark where the page is white.
  TPoint inside = InWorkspace(page.Left + (s.FoundRect.Left + s.FoundRect.Right) / 2 - W->HScrollPos(),
                              page.Top + s.FoundRect.Bottom - 1 - W->VScrollPos());
  EXPECT_LT(H.Pixel(inside) & 0xFF, 0x80u);
  H.SaveScreen("/tmp/preview-found.png");

  // Case matters when asked: "row" is not on any page.
  find("row", true, true);
  EXPECT_FALSE(s.Found);

  // From the top, F3 walks through every "Row" in drawing order and never wraps.
  find("ROW", false, true);
  std::vector<int> pages;
  while (s.Found) {
    pages.push_back(W->FindPage());
    H.Key(VK_F3);
    H.RunUntilIdle();
  }
  EXPECT_EQ(pages, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2}));
  H.Key(VK_F3);
  H.RunUntilIdle();
  EXPECT_FALSE(s.Found);
}

TEST_F(PreviewWindowTest, TheOutlineJumpsToItsItem) {
  Open();
  ClickOn(F->OutlineB);
  EXPECT_TRUE(P->OutlineVisible());
  TTreeView* tree = P->OutlineTree();
  ASSERT_EQ(tree->Items()->Count(), 8);
  TTreeNode* fifth = tree->Items()->Item(4);
  EXPECT_EQ(fifth->Text(), "Row 5");
  String text;
  int pageIndex = 0, top = 0;
  TfrxOutline* outline = Report.PreviewPages()->Outline();
  outline->LevelRoot();
  outline->GetItem(4, text, pageIndex, top);
  ASSERT_EQ(pageIndex, 1);
  H.Click(tree->ClientToScreen({fifth->DisplayRect(true).Left + 5, fifth->DisplayRect(true).Top + 5}));
  H.RunUntilIdle();
  TfrxReportPage* page = Report.PreviewPages()->GetPage(1);
  int expect = PageTop(2) + int(std::nearbyint((top / 2 * 2 + page->TopMargin() * 3.77953) * P->Zoom())) - 10;
  EXPECT_EQ(W->VScrollPos(), std::min(expect, W->VScrollMax() - W->VScrollPage()));
  EXPECT_EQ(P->PageNo(), 2);
  ClickOn(F->OutlineB);
  EXPECT_FALSE(P->OutlineVisible());
  EXPECT_FALSE(P->Splitter()->Visible());
}
