// The preview window as a user works it: pages shown, zoomed, scrolled, searched, printed
// and exported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/rtl/DialogService.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeView.h"
#include "report/model/frxBands.h"
#include "report/model/frxEngine.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxViews.h"
#include "report/preview/frxCtrls.h"
#include "report/preview/frxDock.h"
#include "report/preview/frxPreview.h"
#include "report/preview/frxPageSettings.h"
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
  int PageTop(int PageNo) { return W->PageList()->GetPageBounds(PageNo - 1, W->ClientWidth(), P->Zoom()).Top; }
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
  // The edit-page button's right-click menu speaks the operator's language too.
  EXPECT_EQ(F->Showtemplate1->Caption(), "显示模板");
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

// A text that is no number in the page box or the zoom box changes nothing: a notice names
// the box, the focus goes back into it with the text selected, and the window stays.
TEST_F(PreviewWindowTest, ANonNumberInThePageOrZoomBoxIsReportedAndTheBoxKeepsTheFocus) {
  Open();
  ClickOn(F->NextB);
  struct TCase {
    const char* Typed;
    bool ZoomBox;
    const char* Notice;
  };
  const TCase cases[] = {{"x", false, "页数必须是整数。"},
                         {"2.5", false, "页数必须是整数。"},
                         {"abc", true, "缩放必须是数字。"},
                         {"1e999", true, "缩放必须是数字。"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    TScriptedDialogService dialogs;
    dialogs.Answer(IDOK);
    TCustomEdit* box = c.ZoomBox ? F->ZoomCB->EditControl() : static_cast<TCustomEdit*>(F->PageE);
    ClickOn(box);
    box->SelectAll();
    H.Type(c.Typed);
    H.Key(VK_RETURN);
    H.RunUntilIdle();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Text, c.Notice);
    EXPECT_EQ(P->PageNo(), 2);
    EXPECT_DOUBLE_EQ(P->Zoom(), 1);
    EXPECT_TRUE(box->Focused());
    EXPECT_EQ(box->SelText(), c.Typed);
    EXPECT_TRUE(F->Visible());
  }
  // Typed again as a number, the box does its work.
  ClickOn(F->PageE);
  F->PageE->SelectAll();
  H.Type(" 3 ");
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(P->PageNo(), 3);
  EXPECT_TRUE(P->Focused());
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
  H.SaveScreen("/tmp/preview-two-pages.png");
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
  const TCase cases[] = {{"150 %", 1.5, "150%"}, {"150", 1.5, "150%"}, {"10", 0.25, "25%"}, {"62,5", 0.625, "62%"},
                        // A zoom too large for the scroll positions of a long report.
                        {"99999999999", 20, "2000%"}};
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
  // The text part of the flat box leaves room for its narrow button.
  EXPECT_EQ(F->ZoomCB->EditControl()->BoundsRect(), Rect(3, 3, 49 - 11 - 4, F->ZoomCB->Height() - 3));
  // The list drops down 100 pixels wide, all eight zooms in view.
  H.Click(F->ZoomCB->ClientToScreen({F->ZoomCB->Width() - 4, 8}));
  H.RunUntilIdle();
  ASSERT_TRUE(F->ZoomCB->DroppedDown());
  EXPECT_EQ(F->ZoomCB->ListBox()->Width(), 100);
  EXPECT_EQ(F->ZoomCB->ListBox()->Height(), F->ZoomCB->ItemHeight() * 8 + 4);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(F->ZoomCB->DroppedDown());
  EXPECT_TRUE(F->Visible());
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
      if (Text.empty()) H.Key(VK_DELETE);
      else H.Type(Text);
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
  TRect page = W->PageList()->GetPageBounds(1, W->ClientWidth(), P->Zoom());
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

  // An empty text occurs in every text: from the top it finds the first one drawn, and F3
  // the next.
  find("", false, true);
  ASSERT_EQ(s.Text, "");
  ASSERT_TRUE(s.Found);
  EXPECT_EQ(W->FindPage(), 0);
  const int first = s.LastFoundRecord;
  H.Key(VK_F3);
  H.RunUntilIdle();
  ASSERT_TRUE(s.Found);
  EXPECT_EQ(W->FindPage(), 0);
  EXPECT_GT(s.LastFoundRecord, first);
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

namespace {

// An export filter that notes the pages it is given.
class TNotingFilter : public TfrxCustomExportFilter {
public:
  explicit TNotingFilter(const String& Description) : FDescription(Description) { SetShowDialog(false); }
  String GetDescription() override { return FDescription; }
  void StartPage(TfrxReportPage*, int Index) override { Pages.push_back(Index); }
  void ExportObject(TfrxComponent* Obj) override {
    if (auto* m = dynamic_cast<TfrxMemoView*>(Obj)) Texts.push_back(m->Memo()->Text());
  }
  std::vector<int> Pages;
  std::vector<String> Texts;

private:
  String FDescription;
};

}  // namespace

TEST_F(PreviewWindowTest, PrintButtonPrintsThePagesOrSaysThereIsNoPrinter) {
  Open();
  ClickOn(F->NextB);
  ClickOn(F->PrintB);
  TRecordingPrinter* printer = Printers[0];
  ASSERT_EQ(printer->Pages.size(), 3u);
  EXPECT_NE(printer->Pages[1].find("Row 4"), String::npos);
  EXPECT_EQ(Report.PreviewPages()->CurPreviewPage(), 2);
  // The preview is unlocked again and shows the page it showed.
  EXPECT_FALSE(P->Locked());
  // Ctrl+P does the same.
  P->SetFocus();
  H.Key('P', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(printer->Pages.size(), 6u);

  TTestPrinters none{{}};
  TScriptedDialogService dialogs;
  dialogs.Answer(IDOK);
  ClickOn(F->PrintB);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].Text, "在你的系统没有安装打印机");
  EXPECT_EQ(dialogs.Calls()[0].Caption, "错误");
}

TEST_F(PreviewWindowTest, ExportMenuListsTheRegisteredFiltersAndRunsTheChosenOne) {
  TNotingFilter pdf("PDF file"), picture("JPEG picture");
  Open();
  TMenuItem* items = F->ExportPopup->Items();
  ASSERT_GE(items->Count(), 2);
  int index = -1;
  for (int i = 0; i < items->Count(); ++i)
    if (items->Items(i)->Caption() == "JPEG picture...") index = i;
  ASSERT_GE(index, 0);
  EXPECT_EQ(RegisteredExportFilters()->Items(items->Items(index)->Tag())->Filter, &picture);
  // The menu drops down from the button; the user picks the picture export.
  H.Then([&] {
    for (int i = 0; i <= index; ++i) H.Key(VK_DOWN);
    H.Key(VK_RETURN);
  });
  ClickOn(F->ExportB);
  EXPECT_TRUE(pdf.Pages.empty());
  EXPECT_EQ(picture.Pages, (std::vector<int>{0, 1, 2}));
  EXPECT_NE(std::find_if(picture.Texts.begin(), picture.Texts.end(),
                         [](const String& T) { return T.find("Row 8") != String::npos; }),
            picture.Texts.end());
  EXPECT_FALSE(P->Locked());
  // Only the shown page when the filter asks for the current page.
  picture.Pages.clear();
  picture.CurPage = true;
  P->SetPageNo(3);
  P->Export(&picture);
  EXPECT_EQ(picture.Pages, (std::vector<int>{2}));
}

TEST_F(PreviewWindowTest, EscapeCancelsThePreparationThenClosesTheWindow) {
  Report.PreviewPages()->Clear();
  Report.PreviewOptions()->Modal = false;
  TObjectRef form;
  bool runningSeen = false, closeRefused = false;
  String cancelCaption;
  Report.OnProgress = [&](TfrxReport*, TfrxProgressType Type, int Progress) {
    if (Type != ptRunning || Progress != 2) return;
    auto* f = dynamic_cast<TfrxPreviewForm*>(Report.Preview()->Owner());
    form = TObjectRef(f);
    runningSeen = f->Preview()->Running();
    cancelCaption = f->CancelB->Caption();
    EXPECT_FALSE(f->PrintB->Enabled());
    f->Close();
    closeRefused = f->Visible();
    H.Key(VK_ESCAPE);
  };
  Report.ShowReport(false);
  H.Advance(60);
  H.RunUntilIdle();
  EXPECT_TRUE(runningSeen);
  EXPECT_TRUE(closeRefused);
  EXPECT_EQ(cancelCaption, "取消");
  auto* f = form.As<TfrxPreviewForm>();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_FALSE(f->Preview()->Running());
  EXPECT_TRUE(Report.Terminated());
  EXPECT_EQ(f->CancelB->Caption(), "关闭(&X)");
  EXPECT_TRUE(f->PrintB->Enabled());
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_EQ(form.Get(), nullptr);
}

// A print or an export lets the window's messages through between pages. Until it ends the
// window does not close and no second command on the pages starts; the close button (and
// Escape) stops the run instead. (With the report's progress window the preview is
// disabled meanwhile; without it the operator reaches the preview's buttons.)
TEST_F(PreviewWindowTest, WhileAPrintOrAnExportRunsTheWindowStaysAndTakesNoOtherCommand) {
  TNotingFilter picture("JPEG picture");
  Report.SetShowProgress(false);
  Open();
  TObjectRef form(F);
  TRecordingPrinter* printer = Printers[0];
  struct TSeen {
    bool Busy = false, CloseRefused = false, PrintEnabled = true;
    String CancelCaption;
    int PageCount = -1;
  };
  // What the operator tries while the first page is out.
  auto tryEverything = [&](TSeen& Seen) {
    Seen.Busy = P->Busy();
    Seen.PrintEnabled = F->PrintB->Enabled();
    Seen.CancelCaption = F->CancelB->Caption();
    F->Close();
    Seen.CloseRefused = F->Visible();
    P->SetFocus();
    H.Key('P', false, true);
    P->Export(&picture);
    P->DeletePage();
    P->EditPage();
    Seen.PageCount = P->PageCount();
  };
  for (TfrxProgressType kind : {ptPrinting, ptExporting}) {
    SCOPED_TRACE(kind == ptPrinting ? "print" : "export");
    printer->Pages.clear();
    picture.Pages.clear();
    TSeen seen;
    Report.OnProgress = [&](TfrxReport*, TfrxProgressType Type, int Progress) {
      if (Type == kind && Progress == 1) tryEverything(seen);
    };
    if (kind == ptPrinting) ClickOn(F->PrintB);
    else P->Export(&picture);
    H.RunUntilIdle();
    Report.OnProgress = nullptr;
    EXPECT_TRUE(seen.Busy);
    EXPECT_TRUE(seen.CloseRefused);
    EXPECT_FALSE(seen.PrintEnabled);
    EXPECT_EQ(seen.CancelCaption, "取消");
    EXPECT_EQ(seen.PageCount, 3);
    // The one run, whole.
    EXPECT_EQ(printer->Pages.size(), kind == ptPrinting ? 3u : 0u);
    EXPECT_EQ(picture.Pages, kind == ptExporting ? (std::vector<int>{0, 1, 2}) : std::vector<int>{});
    ASSERT_NE(form.Get(), nullptr);
    EXPECT_TRUE(F->Visible());
    EXPECT_FALSE(P->Busy());
    EXPECT_FALSE(P->Locked());
    EXPECT_TRUE(F->PrintB->Enabled());
    EXPECT_EQ(F->CancelB->Caption(), "关闭(&X)");
  }
  // Escape during a print stops it after the page that is out; the window stays open.
  printer->Pages.clear();
  Report.OnProgress = [&](TfrxReport*, TfrxProgressType Type, int Progress) {
    if (Type == ptPrinting && Progress == 1) H.Key(VK_ESCAPE);
  };
  ClickOn(F->PrintB);
  Report.OnProgress = nullptr;
  EXPECT_EQ(printer->Pages.size(), 1u);
  EXPECT_EQ(printer->Log.back(), "Abort");
  EXPECT_TRUE(F->Visible());
  // Afterwards the button closes the window again.
  ClickOn(F->CancelB);
  EXPECT_EQ(form.Get(), nullptr);
  F = nullptr;
}

TEST_F(PreviewWindowTest, TheButtonsSetDecidesWhatTheToolbarShows) {
  TfrxPreviewButtons b{pbPrint, pbLoad, pbSave, pbExport, pbFind, pbTools, pbEdit, pbNavigator};
  Report.PreviewOptions()->Buttons = b;
  Report.PreviewOptions()->AllowEdit = false;
  Report.PreviewOptions()->ShowCaptions = true;
  Report.ReportOptions()->Name = "Tour bookings";
  Open();
  EXPECT_EQ(F->Caption(), "Tour bookings");
  for (TControl* c : {static_cast<TControl*>(F->ZoomWholePageB), static_cast<TControl*>(F->ZoomPageWidthB),
                      static_cast<TControl*>(F->Zoom100B), static_cast<TControl*>(F->Zoom50B),
                      static_cast<TControl*>(F->Sep3), static_cast<TControl*>(F->PageSettingsB),
                      static_cast<TControl*>(F->OutlineB)})
    EXPECT_FALSE(c->Visible()) << c->Name();
  EXPECT_FALSE(F->ZoomCB->IsShowing());
  // The separators of the missing groups are gone for good.
  EXPECT_EQ(F->Sep1, nullptr);
  EXPECT_EQ(F->Sep2, nullptr);
  EXPECT_EQ(F->FindComponent("Sep1"), nullptr);
  EXPECT_NE(F->Sep5, nullptr);
  EXPECT_TRUE(F->PrintB->Visible());
  EXPECT_TRUE(F->FirstB->Visible());
  EXPECT_FALSE(F->NewPageB->Enabled());
  EXPECT_FALSE(F->DesignerB->Enabled());
  EXPECT_TRUE(F->ToolBar->ShowCaptions());
  EXPECT_EQ(F->PrintB->Caption(), "打印");
  EXPECT_EQ(F->HandToolB->Hint(), "拖放工具");
  // F3 finds nothing before a search was started.
  P->SetFocus();
  H.Key(VK_F3);
  H.RunUntilIdle();
  EXPECT_FALSE(P->FindStarted());
  H.SaveScreen("/tmp/preview-captions.png");
}

TEST_F(PreviewWindowTest, TheToolbarKeepsABorderOfTwoPixelsAroundItsButtons) {
  Open();
  EXPECT_EQ(F->ToolBar->BorderWidth(), 2);
  // The first button stands two pixels inside the toolbar's left edge; the toolbar grows by
  // the border above and below its buttons.
  TPoint bar = F->ClientToScreen({F->ToolBar->Left(), F->ToolBar->Top()});
  TPoint first = F->PrintB->ClientToScreen({0, 0});
  EXPECT_EQ(first.X - bar.X, 2);
  EXPECT_GE(F->ToolBar->Height(), F->PrintB->Height() + 4);
}

TEST_F(PreviewWindowTest, PagesAreAddedAndDeleted) {
  Open();
  ClickOn(F->LastB);
  ClickOn(F->DelPageB);
  EXPECT_EQ(P->PageCount(), 2);
  EXPECT_EQ(P->PageNo(), 2);
  EXPECT_EQ(W->PageList()->Count(), 2);
  EXPECT_EQ(Status(0), "第 2 页 共 2 页");
  // The next-to-last page deleted: the page number moves one back as well.
  ClickOn(F->NewPageB);
  ClickOn(F->LastB);
  ClickOn(F->PriorB);
  ASSERT_EQ(P->PageNo(), 2);
  ClickOn(F->DelPageB);
  EXPECT_EQ(P->PageCount(), 2);
  EXPECT_EQ(P->PageNo(), 1);
  ClickOn(F->FirstB);
  ClickOn(F->NewPageB);
  EXPECT_EQ(P->PageCount(), 3);
  EXPECT_EQ(P->PageNo(), 1);
  EXPECT_EQ(W->PageList()->Count(), 3);
  // The new empty page took the first place.
  EXPECT_EQ(Report.PreviewPages()->GetPage(0)->AllObjects().size(), 0u);
  // Deleting down to one page, then the last one stays.
  ClickOn(F->DelPageB);
  ClickOn(F->DelPageB);
  ClickOn(F->DelPageB);
  EXPECT_EQ(P->PageCount(), 1);
  EXPECT_EQ(P->PageNo(), 1);
}

TEST_F(PreviewWindowTest, SavedPagesLoadBack) {
  Open();
  TScriptedDialogService dialogs;
  String name = testing::TempDir() + std::to_string(getpid()) + "-preview-saved.pages";
  dialogs.AnswerFile(true, {name});
  P->SetFocus();
  H.Key('S', false, true);
  H.RunUntilIdle();
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].File.Filter, "报表文件 (*.fp3)|*.fp3");
  String saved = testing::TempDir() + std::to_string(getpid()) + "-preview-saved.fp3";
  ASSERT_TRUE(std::filesystem::exists(saved));
  P->Clear();
  EXPECT_EQ(P->PageCount(), 0);
  EXPECT_EQ(P->PageNo(), 0);
  EXPECT_EQ(W->VScrollMax(), 0);
  dialogs.AnswerFile(true, {saved});
  ClickOn(F->OpenB);
  EXPECT_EQ(P->PageCount(), 3);
  EXPECT_EQ(P->PageNo(), 1);
  EXPECT_EQ(W->PageList()->Count(), 3);
  EXPECT_EQ(P->OutlineTree()->Items()->Count(), 8);
  EXPECT_FALSE(P->Locked());
  EXPECT_FALSE(P->MessagePanel()->Visible());
  // A file that is not there leaves an empty preview, unlocked.
  P->LoadFromFile(testing::TempDir() + "missing.fp3");
  EXPECT_FALSE(P->Locked());
  std::remove(saved.c_str());
}

TEST_F(PreviewWindowTest, ALinkToAPageIsFollowedFromAClick) {
  auto* memo = dynamic_cast<TfrxMemoView*>(Report.FindObject("Memo1"));
  ASSERT_NE(memo, nullptr);
  memo->SetURL("@3");
  ASSERT_TRUE(Report.PrepareReport());
  Open();
  TRect page = W->PageList()->GetPageBounds(0, W->ClientWidth(), P->Zoom());
  TPoint onLink = InWorkspace(page.Left + 60, page.Top + 108 + int(10 * 3.77953) - W->VScrollPos());
  H.MoveTo(onLink);
  H.RunUntilIdle();
  EXPECT_EQ(W->Cursor(), crHandPoint);
  EXPECT_EQ(Status(1), "@3");
  H.Click(onLink);
  H.RunUntilIdle();
  EXPECT_EQ(P->PageNo(), 3);
}

TEST_F(PreviewWindowTest, PageSettingsChangeTheShownPageOrTheWholeReport) {
  Open();
  auto settings = [&](const String& Width, bool ToAll) {
    H.Then([&, Width, ToAll] {
      TfrxPageSettingsForm* d = nullptr;
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* s = dynamic_cast<TfrxPageSettingsForm*>(Screen->Forms(i)); s != nullptr && s->Visible()) d = s;
      ASSERT_NE(d, nullptr);
      ClickOn(d->WidthE);
      d->WidthE->SelectAll();
      H.Type(Width);
      if (ToAll) ClickOn(d->ApplyToAllRB);
      ClickOn(d->OKB);
    });
    ClickOn(F->PageSettingsB);
  };
  ClickOn(F->NextB);
  settings("15", false);
  int w = 0, h = 0;
  Report.PreviewPages()->GetPageSize(1, w, h);
  EXPECT_EQ(w, int(std::round(150 * 3.77953)));
  EXPECT_EQ(W->PageList()->Items(1).Width, w);
  Report.PreviewPages()->GetPageSize(0, w, h);
  EXPECT_EQ(w, int(std::round(210 * 3.77953)));
  EXPECT_FALSE(P->Locked());
  // Every template page takes the settings and the report runs again.
  settings("18", true);
  auto* templ = dynamic_cast<TfrxReportPage*>(Report.GetPage(0));
  ASSERT_NE(templ, nullptr);
  EXPECT_DOUBLE_EQ(templ->PaperWidth(), 180);
  ASSERT_EQ(Report.PreviewPages()->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    Report.PreviewPages()->GetPageSize(i, w, h);
    EXPECT_EQ(w, int(std::round(180 * 3.77953))) << i;
  }
  EXPECT_EQ(W->PageList()->Count(), 3);
}

namespace {

// A report with rows of 300 pixels, three to a page.
std::unique_ptr<TfrxReport> MakeReport(int Rows) {
  auto report = std::make_unique<TfrxReport>();
  auto* page = new TfrxReportPage(report.get());
  page->SetName("Page1");
  auto* band = new TfrxMasterData(page);
  band->SetName("MasterData1");
  band->SetBounds(0, 0, 700, 300);
  band->SetRowCount(Rows);
  auto* memo = new TfrxMemoView(band);
  memo->SetName("Memo1");
  memo->SetBounds(20, 100, 200, 20);
  memo->Memo()->SetText("Row [Line#]");
  report->EngineOptions()->SilentMode = true;
  return report;
}

}  // namespace

TEST(PreviewControlTest, OnAFormItShowsTheRunAsItGoesAndForgetsAReportThatIsGone) {
  THarness h;
  TTestPrinters printers{{"Office"}};
  TForm form;
  form.SetBounds(0, 0, 600, 500);
  auto* preview = new TfrxPreview(&form);
  preview->SetParent(&form);
  preview->SetAlign(alClient);
  form.Show();
  h.RunUntilIdle();
  std::vector<int> changes;
  preview->OnPageChanged = [&](TfrxPreview*, int PageNo) { changes.push_back(PageNo); };

  // Nothing attached: no pages, a grey page area, nothing to scroll.
  EXPECT_EQ(preview->PageCount(), 0);
  TfrxPreviewWorkspace* w = preview->Workspace();
  EXPECT_EQ(h.Pixel(w->ClientToScreen({100, 100})), 0x808080u);

  auto report = MakeReport(60);
  std::vector<int> pagesSeen;
  report->OnProgress = [&](TfrxReport*, TfrxProgressType, int) {
    pagesSeen.push_back(w->PageList()->Count());
    EXPECT_TRUE(preview->Running());
  };
  report->SetPreview(preview);
  EXPECT_EQ(preview->Report(), report.get());
  report->ShowReport();
  h.Advance(60);
  h.RunUntilIdle();
  EXPECT_FALSE(preview->Running());
  EXPECT_EQ(preview->PageCount(), 20);
  EXPECT_EQ(w->PageList()->Count(), 20);
  // The page list grows page by page while the report runs.
  ASSERT_FALSE(pagesSeen.empty());
  EXPECT_LT(pagesSeen.front(), pagesSeen.back());
  // The first page was quick: the display is refreshed every 50 pages.
  EXPECT_EQ(preview->RefreshStep(), 50u);
  EXPECT_EQ(preview->PageNo(), 1);
  EXPECT_FALSE(changes.empty());
  EXPECT_GT(w->VScrollMax(), 20 * 1000);

  // The report goes first: the preview empties itself and forgets it.
  report.reset();
  EXPECT_EQ(preview->Report(), nullptr);
  EXPECT_EQ(preview->PreviewPages(), nullptr);
  EXPECT_EQ(preview->PageCount(), 0);
  EXPECT_EQ(preview->PageNo(), 0);
  preview->Next();
  preview->Print();
  EXPECT_EQ(preview->PageNo(), 0);

  // A preview freed first leaves its report without a preview.
  auto second = MakeReport(3);
  auto* other = new TfrxPreview(&form);
  other->SetParent(&form);
  second->SetPreview(other);
  delete other;
  EXPECT_EQ(second->Preview(), nullptr);
}

// The report reaches the control only through the abstract preview's six operations; of
// the progress it reports, only preparing a report runs the control.
TEST(PreviewControlTest, TheReportDrivesItThroughTheAbstractPreview) {
  THarness h;
  TForm form;
  form.SetBounds(0, 0, 400, 300);
  auto* preview = new TfrxPreview(&form);
  preview->SetParent(&form);
  form.Show();
  h.RunUntilIdle();
  TfrxCustomPreview* base = preview;

  base->Lock();
  EXPECT_TRUE(preview->Locked());
  base->Unlock();
  EXPECT_FALSE(preview->Locked());

  for (TfrxProgressType other : {ptExporting, ptPrinting}) {
    base->InternalOnProgressStart(nullptr, other, 0);
    EXPECT_FALSE(preview->Running()) << other;
  }
  base->InternalOnProgressStart(nullptr, ptRunning, 0);
  EXPECT_TRUE(preview->Running());
  base->InternalOnProgress(nullptr, ptRunning, 0);
  EXPECT_EQ(preview->PageNo(), 0);  // no pages yet
  base->InternalOnProgressStop(nullptr, ptPrinting, 0);
  EXPECT_TRUE(preview->Running());
  base->InternalOnProgressStop(nullptr, ptRunning, 0);
  EXPECT_FALSE(preview->Running());
}

namespace {

// A designer that does its work as soon as it shows, then closes.
class TQuickDesigner : public TfrxCustomDesigner {
public:
  static constexpr UINT kWork = WM_USER + 77;
  std::function<bool(TfrxReport*)> Work;  // true: the report was changed
  TQuickDesigner(TfrxReport* R, bool PreviewDesigner, std::function<bool(TfrxReport*)> AWork)
      : TfrxCustomDesigner(nullptr, R, PreviewDesigner), Work(std::move(AWork)) {
    OnShow = [this](TObject*) { PostMessage(Handle(), kWork); };
  }
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == kWork) {
      if (Work && Work(Report())) MarkModified(true);
      SetClosed(true);
      return;
    }
    TfrxCustomDesigner::Dispatch(Message);
  }
  TStrings* ScriptLines() override { return nullptr; }
  bool EditExpression(String&) override { return false; }
  void LockViews() override {}
  void RebuildPageTabs(int) override {}
  void ReloadReportView() override {}
  void RefreshDataTree() override {}
  void RefreshPage() override {}
};

struct TDesignerScope {
  explicit TDesignerScope(std::function<bool(TfrxReport*)> Work) {
    frxSetDesignerMaker([Work](TfrxReport* R, bool PreviewDesigner) -> TfrxCustomDesigner* {
      return new TQuickDesigner(R, PreviewDesigner, Work);
    });
  }
  ~TDesignerScope() { frxSetDesignerMaker(nullptr); }
};

}  // namespace

TEST_F(PreviewWindowTest, EditingAPageInTheDesignerReplacesIt) {
  Open();
  ClickOn(F->NextB);
  std::vector<String> seen;
  std::vector<int> tops;
  TDesignerScope designer([&](TfrxReport* R) {
    auto* page = dynamic_cast<TfrxReportPage*>(R->GetPage(0));
    if (page == nullptr) return false;
    // The page holds its objects without bands, at their places on the page.
    for (TfrxComponent* c : page->AllObjects()) {
      if (auto* m = dynamic_cast<TfrxMemoView*>(c)) {
        seen.push_back(m->Memo()->Text());
        EXPECT_EQ(m->Parent(), page);
        tops.push_back(int(m->Top()));
      }
      EXPECT_EQ(dynamic_cast<TfrxBand*>(c), nullptr);
    }
    auto* added = new TfrxMemoView(page);
    added->SetName("Added");
    added->SetBounds(10, 10, 200, 20);
    added->Memo()->SetText("Checked by the agent");
    return true;
  });
  ClickOn(F->DesignerB);
  EXPECT_EQ(seen.size(), 3u);
  std::sort(tops.begin(), tops.end());
  EXPECT_EQ(tops, (std::vector<int>{100, 400, 700}));
  TfrxReportPage* edited = Report.PreviewPages()->GetPage(1);
  bool found = false;
  for (TfrxComponent* c : edited->AllObjects())
    if (auto* m = dynamic_cast<TfrxMemoView*>(c)) found = found || m->Memo()->Text().find("Checked by") != String::npos;
  EXPECT_TRUE(found);
  EXPECT_EQ(P->PageCount(), 3);
  EXPECT_FALSE(P->Locked());
  // Unchanged by the designer: the page stays as it was.
  TDesignerScope idle([](TfrxReport*) { return false; });
  ClickOn(F->FirstB);
  size_t before = Report.PreviewPages()->GetPage(0)->AllObjects().size();
  ClickOn(F->DesignerB);
  EXPECT_EQ(Report.PreviewPages()->GetPage(0)->AllObjects().size(), before);
}

TEST_F(PreviewWindowTest, TheTemplateIsShownInTheDesignerAndStaysWithThePages) {
  Open();
  int pagesSeen = -1;
  TfrxReportPage* source = Report.PreviewPages()->SourcePage(0);
  const size_t sourceObjects = source->AllObjects().size();
  TfrxReportPage* shown = nullptr;
  String shownName;
  size_t shownObjects = 0;
  // The designer shows a copy of the template: what it does to its report's pages (here it
  // frees them, as Undo or a new report would) leaves the store's pages alone.
  TDesignerScope designer([&](TfrxReport* R) {
    pagesSeen = R->PagesCount();
    shown = dynamic_cast<TfrxReportPage*>(R->GetPage(0));
    if (shown != nullptr) {
      shownName = shown->Name();
      shownObjects = shown->AllObjects().size();
    }
    R->Clear();
    return false;
  });
  H.Then([&] {
    H.Key(VK_DOWN);
    H.Key(VK_RETURN);
  });
  H.Release(F->DesignerB->ClientToScreen({5, 5}), mbRight);
  H.Press(F->DesignerB->ClientToScreen({5, 5}), mbRight);
  H.Release(F->DesignerB->ClientToScreen({5, 5}), mbRight);
  H.RunUntilIdle();
  EXPECT_EQ(pagesSeen, 1);
  EXPECT_NE(shown, source);
  EXPECT_EQ(shownName, source->Name());
  EXPECT_EQ(shownObjects, sourceObjects);
  // The source page is still the store's, whole, and the pages still draw.
  EXPECT_EQ(Report.PreviewPages()->SourcePage(0), source);
  EXPECT_EQ(source->AllObjects().size(), sourceObjects);
  ClickOn(F->LastB);
  EXPECT_EQ(P->PageNo(), 3);
}

TEST_F(PreviewWindowTest, AModalPreviewShowsUntilClosedAndIsFreed) {
  Report.PreviewOptions()->Modal = true;
  Report.PreviewOptions()->Maximized = true;
  Report.PreviewOptions()->OutlineVisible = true;
  Report.PreviewOptions()->ZoomMode = zmPageWidth;
  TObjectRef shown;
  H.Then([&] {
    auto* f = dynamic_cast<TfrxPreviewForm*>(Screen->ActiveCustomForm());
    ASSERT_NE(f, nullptr);
    shown = TObjectRef(f);
    EXPECT_EQ(f->WindowState(), wsMaximized);
    EXPECT_GE(f->Width(), 1024);
    EXPECT_TRUE(f->Preview()->OutlineVisible());
    EXPECT_TRUE(f->OutlineB->Down());
    EXPECT_EQ(f->Preview()->ZoomMode(), zmPageWidth);
    EXPECT_EQ(f->Preview()->PageCount(), 3);
    H.SaveScreen("/tmp/preview-modal.png");
    // The page fills the width of the page area less 10 pixels on either side.
    auto* ws = f->Preview()->Workspace();
    TRect b = ws->PageList()->GetPageBounds(0, ws->ClientWidth(), f->Preview()->Zoom());
    EXPECT_EQ(b.Left, 10);
    EXPECT_NEAR(b.Right, ws->ClientWidth() - 10, 1);
    H.Key(VK_ESCAPE);
  });
  Report.ShowPages();
  EXPECT_EQ(shown.Get(), nullptr);
  EXPECT_EQ(Report.Preview(), nullptr);
}

TEST_F(PreviewWindowTest, ADamagedPagesFileIsReportedAndThePreviewStaysUsable) {
  Open();
  String name = testing::TempDir() + std::to_string(getpid()) + "-preview-damaged.fp3";
  {
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("<?xml version=\"1.0\"?><preparedreport><previewpages><page0 <<<", f);
    std::fclose(f);
  }
  TScriptedDialogService dialogs;
  dialogs.AnswerFile(true, {name});
  dialogs.Answer(mrOk);
  ClickOn(F->OpenB);
  ASSERT_EQ(dialogs.Calls().size(), 2u);
  EXPECT_EQ(dialogs.Calls()[1].Kind, TDialogCallKind::MessageBox);
  EXPECT_EQ(dialogs.Calls()[1].Text, "Invalid file format.");
  EXPECT_FALSE(P->Locked());
  EXPECT_FALSE(P->MessagePanel()->Visible());
  EXPECT_EQ(P->PageCount(), W->PageList()->Count());
  ClickOn(F->LastB);
  EXPECT_EQ(P->PageNo(), P->PageCount());
  std::remove(name.c_str());
}

TEST_F(PreviewWindowTest, TheStatusCountsPagesOfTheFirstPassThenShowsThePageNumber) {
  Report.PreviewPages()->Clear();
  Report.EngineOptions()->DoublePass = true;
  std::vector<String> firstPass;
  TfrxPreviewForm* f = nullptr;
  Report.OnProgress = [&](TfrxReport*, TfrxProgressType Type, int) {
    if (Type != ptRunning || Report.Engine()->FinalPass) return;
    f = dynamic_cast<TfrxPreviewForm*>(Report.Preview()->Owner());
    f->OnPageChanged(f->Preview(), 1);
    firstPass.push_back(f->StatusBar->Panels()->Items(0)->Text());
  };
  Report.ShowReport(false);
  H.Advance(60);
  H.RunUntilIdle();
  ASSERT_FALSE(firstPass.empty());
  EXPECT_EQ(firstPass.front().rfind("第一次处理过程: 页 ", 0), 0u);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->StatusBar->Panels()->Items(0)->Text(), "第 1 页 共 3 页");
  F = f;
}
