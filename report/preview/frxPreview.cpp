/*
 * Shows the prepared pages of a report in a scrolling window and runs the commands on them, such
 * as printing, saving, searching and editing. TfrxPageList places the pages at zoom 1, and the
 * workspace scales these places by the preview's zoom to paint, scroll, hit-test and search.
 * TfrxPreview holds the page number, the zoom and the lock. After the pages change, UpdatePages
 * has to rebuild the list before UpdateZoom fits the zoom and the scroll bars to it. Page number
 * and scroll position drive each other, with a flag in the workspace to break the circle.
 */
#include "report/preview/frxPreview.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PublishedControls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WinApi.h"
#include "report/model/frxBands.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxEngine.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/model/frxViews.h"
#include "report/preview/frxPageSettings.h"
#include "report/preview/frxPreviewForm.h"
#include "report/preview/frxSearchDialog.h"

TRAVEL_IMPLEMENT_CLASS(TfrxPreviewWorkspace, TfrxScrollWin)
TRAVEL_IMPLEMENT_CLASS(TfrxPreview, TfrxCustomPreview)

TRAVEL_PUBLISHED(TfrxPreview) {
  namespace pub = travel::ui::published;
  static const TTypeInfo pageChanged = NamedTypeInfo(tkMethod, "TfrxPageChangedEvent");
  pub::Align(P);
  // The tree is shown after creation.
  P.Property("OutlineVisible", &TfrxPreview::OutlineVisible, &TfrxPreview::SetOutlineVisible).Default(true);
  pub::OnClick(P);
  P.Property("OnPageChanged", &TfrxPreview::OnPageChanged, &TfrxPreview::OnPageChanged).Type(&pageChanged);
}

namespace {

// To the nearest integer, halves to the even neighbour; kept within the range of int.
int Nint(double V) {
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested before the
  // cast, because converting a double that does not fit an int is undefined; the negated test also
  // sends NaN to INT32_MIN.
  double r = std::nearbyint(V);
  if (!(r > INT32_MIN)) return INT32_MIN;
  if (r > INT32_MAX) return INT32_MAX;
  return static_cast<int>(r);
}

// The largest zoom: beyond it the positions of a long report no longer fit the scroll bars.
constexpr double kMaxZoom = 20;

// The size in page units that GetPageBounds gives to a page index outside the list.
constexpr int kDefaultPageWidth = 794;
constexpr int kDefaultPageHeight = 1123;
constexpr std::int16_t kHandCursor = 50;
constexpr std::int16_t kZoomCursor = 51;

}  // namespace

TfrxSearchState& frxSearchState() {
  // One state for the whole process, made at the first call: the text searched for and the last
  // hit are shared by every preview.
  static TfrxSearchState state;
  return state;
}

std::int64_t frxOutlineNodeData(int PageIndex, int Top) {
  // Packs both numbers into one value: the page number, from 1, in the low 20 bits and half of Top
  // above them. Page index 2 with Top 301 gives 3 + 150 * 1048576 = 157286403, which OutlineClick
  // takes apart as page 3 and Top 300, so an odd pixel is lost. Page numbers have to stay below
  // 1048576.
  return static_cast<std::int64_t>(PageIndex + 1) + static_cast<std::int64_t>(Top / 2) * (1 << 20);
}

// ---------------------------------------------------------------------------------------
// Page layout

void TfrxPageList::SetColumns(int Value) {
  FColumns = Value;
  // The places of the pages depend on the number of columns, so they are dropped here. The columns
  // are therefore set first and the pages added afterwards.
  Clear();
}

void TfrxPageList::Clear() {
  FItems.clear();
  FMaxRowWidth = 0;
}

// Places a page from those added before it, so pages come in document order. In one column, pages
// 1123 high get the tops 10, 1143 and 2276, each 10 below the page before. With two columns, pages
// 0 and 1 share the top 10 and page 2 opens a new row.
void TfrxPageList::AddPage(int Width, int Height) {
  TfrxPageItem item;
  // Sizes beyond 16 bits are held at the largest, not wrapped to a small page.
  item.Width = static_cast<std::uint16_t>(std::clamp(Width, 0, 65535));
  item.Height = static_cast<std::uint16_t>(std::clamp(Height, 0, 65535));
  if (FItems.empty()) {
    item.Column = 0;
    item.Top = 10;
  } else {
    const TfrxPageItem& last = FItems.back();
    if (last.Column < FColumns - 1) {
      item.Column = static_cast<std::uint16_t>(last.Column + 1);
      item.Top = last.Top;
    } else {
      // A new row below the tallest page of the last row.
      int tallest = 0;
      // Walking back to column 0 covers just the last row, whose tallest page decides where the
      // next row starts.
      for (size_t i = FItems.size(); i-- > 0;) {
        tallest = std::max(tallest, static_cast<int>(FItems[i].Height));
        if (FItems[i].Column == 0) break;
      }
      item.Column = 0;
      item.Top = last.Top + tallest + 10;
    }
  }
  FItems.push_back(item);
  // The row's width counts a gap of 10 for each page, so one page of 794 gives 804 and two give
  // 1608. It is taken again after every page, as the row may still be growing; the widest sets the
  // horizontal scroll range.
  int rowWidth = 0;
  for (size_t i = FItems.size(); i-- > 0;) {
    rowWidth += FItems[i].Width + 10;
    if (FItems[i].Column == 0) break;
  }
  FMaxRowWidth = std::max(FMaxRowWidth, rowWidth);
}

// A binary search for the last page whose scaled top is at or above Offset, or -1 when there is
// none. It relies on AddPage giving tops that do not decrease. Among pages of equal height that
// share a top, the later one is found.
int TfrxPageList::FindPage(int Offset, bool Exact, double Zoom) const {
  int low = 0, high = Count() - 1, result = -1;
  while (low <= high) {
    int mid = (low + high) / 2;
    const TfrxPageItem& item = FItems[static_cast<size_t>(mid)];
    // Without Exact a page counts as reached a fifth of its height early. At zoom 1 a page 1123
    // high has a slack of 225, so the second page, with its top at 1143, is current from offset
    // 918 on.
    int slack = Exact ? 0 : Nint(Zoom * item.Height / 5);
    if (Offset + slack >= Zoom * item.Top) {
      result = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return result;
}

// The bounds are scaled but not scrolled; callers that draw or hit-test subtract the scroll
// offsets themselves. An index outside the list, such as the -1 of FindPage, gives a sheet of the
// default size at the top, so callers get a usable rectangle.
TRect TfrxPageList::GetPageBounds(int Index, int ClientWidth, double Zoom) const {
  TRect r;
  if (Index < 0 || Index >= Count()) {
    r.Left = ClientWidth >= Zoom * kDefaultPageWidth ? Nint((ClientWidth - Zoom * kDefaultPageWidth) / 2) : 10;
    r.Top = Nint(Zoom * 10);
    r.Right = r.Left + Nint(Zoom * kDefaultPageWidth);
    r.Bottom = r.Top + Nint(Zoom * kDefaultPageHeight);
    return r;
  }
  const TfrxPageItem& item = FItems[static_cast<size_t>(Index)];
  int rowWidth = item.Width, before = 0;
  if (FColumns >= 2) {
    // A column number is also the distance to the first page of the row.
    int first = Index - item.Column;
    for (int i = first; i < Index; ++i) before += FItems[static_cast<size_t>(i)].Width + 10;
    rowWidth = FItems[static_cast<size_t>(first)].Width;
    for (int i = first + 1; i < Count() && FItems[static_cast<size_t>(i)].Column != 0; ++i)
      rowWidth += FItems[static_cast<size_t>(i)].Width + 10;
  }
  // The row is centred as a whole and the page then shifted within it. With a client width of
  // 1000, zoom 0.5 and two pages of 794, the row is 1598 wide, 799 when scaled, and starts at 100;
  // the second page starts 402 further, at 502. A row wider than the window starts at 10.
  int left = ClientWidth >= Zoom * rowWidth ? Nint((ClientWidth - Zoom * rowWidth) / 2) : 10;
  r.Left = left + Nint(Zoom * before);
  r.Top = Nint(Zoom * item.Top);
  r.Right = r.Left + Nint(Zoom * item.Width);
  r.Bottom = r.Top + Nint(Zoom * item.Height);
  return r;
}

TPoint TfrxPageList::GetMaxBounds(int ClientWidth, double Zoom) const {
  if (FItems.empty()) return {0, 0};
  TRect last = GetPageBounds(Count() - 1, ClientWidth, Zoom);
  return {Nint(Zoom * FMaxRowWidth), last.Bottom};
}

// ---------------------------------------------------------------------------------------
// Workspace

TfrxPreviewWorkspace::TfrxPreviewWorkspace(TComponent* AOwner)
    : TfrxScrollWin(AOwner), FPageList(std::make_unique<TfrxPageList>()) {
  SetColor(TColor(RGB(128, 128, 128)));
  SetLargeChange(300);
  SetSmallChange(8);
}

TfrxPreviewWorkspace::~TfrxPreviewWorkspace() = default;

// The tool's cursor is kept apart from the one shown, because hit tests start from it and may show
// another over an object.
void TfrxPreviewWorkspace::SetToolCursor(std::int16_t Value) {
  FToolCursor = Value;
  SetCursor(Value);
}

// A true result lets the callers use FPreview and its pages without testing them again.
bool TfrxPreviewWorkspace::HasPages() const {
  return FPreview != nullptr && FPreview->PreviewPages() != nullptr && FPageList->Count() > 0;
}

void TfrxPreviewWorkspace::ClearCachedPage() {
  // Makes the next search record its page anew, which is needed once the pages have changed.
  FCachedPage.reset();
  FCachedPageIndex = -1;
}

void TfrxPreviewWorkspace::ScrollToPage(int PageNo) {
  // Set while VScrolled reports a new page number: scrolling to that page's top now would pull the
  // view away from where the operator has just put it.
  if (FScrollingFromPageNo) return;
  // Stops 10 pixels above the page, so the gap over it stays in view; at zoom 1 the first page
  // gives position 0.
  SetVScrollPos(FPageList->GetPageBounds(PageNo - 1, ClientWidth(), FPreview->Zoom()).Top - 10);
}

void TfrxPreviewWorkspace::UpdateScrollBars() {
  // Without a preview the layout is measured at zoom 1. The 10 added to each range leaves a gap
  // after the last page and the widest row.
  TPoint max = FPageList->GetMaxBounds(ClientWidth(), FPreview != nullptr ? FPreview->Zoom() : 1);
  SetHScrollMax(max.X + 10);
  SetVScrollMax(max.Y + 10);
}

void TfrxPreviewWorkspace::Resize() {
  TfrxScrollWin::Resize();
  SetHScrollPage(ClientWidth());
  SetVScrollPage(ClientHeight());
}

void TfrxPreviewWorkspace::Paint() {
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  TRect client = ClientRect();
  // While the preview is locked the pages may be changing, so just the background is painted.
  if (FPreview == nullptr || FPreview->Locked() || !HasPages()) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(client);
    return;
  }
  double zoom = FPreview->Zoom();
  // Pages are centred in the area inside the frame and the scroll bars, the width the
  // page-width zoom is taken from, so that it leaves 10 pixels on either side.
  int p = FPageList->FindPage(FOffsetY, false, zoom);
  // Looks at no more than 20 pages on either side of the current one, so a long report does not
  // slow painting. With p = -1 the range begins at page 0. Pages outside the window or the area to
  // be painted are dropped.
  std::vector<std::pair<int, TRect>> visible;
  for (int i = std::max(p - 20, 0); i <= p + 20 && i < FPageList->Count(); ++i) {
    TRect r = FPageList->GetPageBounds(i, ClientWidth(), zoom);
    OffsetRect(r, -FOffsetX, -FOffsetY);
    if (r.Top > client.Height() || r.Bottom < 0) continue;
    TRect meet;
    if (!IntersectRect(meet, r, FPaintRect)) continue;
    visible.emplace_back(i, r);
  }
  // The background around the pages, their insides cut out so they do not flicker.
  int saved = dc->SaveDC();
  for (const auto& [index, r] : visible) dc->ExcludeClipRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(client);
  dc->RestoreDC(saved);

  TfrxPreviewPages* pages = FPreview->PreviewPages();
  const TfrxSearchState& search = frxSearchState();
  for (const auto& [index, r] : visible) {
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetMode(pmCopy);
    canvas->Brush()->SetColor(clWhite);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Rectangle(r.Left, r.Top, r.Right, r.Bottom - 1);
    // A second line beside the right and bottom edges makes them two pixels thick, like a shadow.
    canvas->Polyline({{r.Left + 1, r.Bottom - 1}, {r.Right, r.Bottom - 1}, {r.Right, r.Top + 1}});
    pages->DrawPage(index, canvas, zoom, zoom, r.Left, r.Top);
    // FoundRect is measured at zoom 1, as the search records the page at that size, and is scaled
    // here.
    if (search.Found && index == FFindPage) {
      // The found text is inverted, one line per pixel row.
      canvas->Pen()->SetMode(pmXor);
      canvas->Pen()->SetColor(clWhite);
      canvas->Pen()->SetWidth(1);
      canvas->Pen()->SetStyle(psSolid);
      int left = Nint(search.FoundRect.Left * zoom) - 1, right = Nint(search.FoundRect.Right * zoom) + 1;
      for (int y = Nint(search.FoundRect.Top * zoom); y <= Nint(search.FoundRect.Bottom * zoom); ++y) {
        canvas->MoveTo(r.Left + left, r.Top + y);
        canvas->LineTo(r.Left + right, r.Top + y);
      }
      canvas->Pen()->SetMode(pmCopy);
    }
  }
}

void TfrxPreviewWorkspace::HScrolled(int NewPos) {
  // The pixels already on the screen are moved and the uncovered strip is marked for painting. The
  // distance needs the old offset, so FOffsetX changes after the call.
  if (HandleAllocated()) ScrollWindowEx(Handle(), FOffsetX - NewPos, 0, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  FOffsetX = NewPos;
}

void TfrxPreviewWorkspace::VScrolled(int NewPos) {
  if (HandleAllocated()) ScrollWindowEx(Handle(), 0, FOffsetY - NewPos, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  FOffsetY = NewPos;
  if (FPreview == nullptr) return;
  // The page number follows the scroll bar without scrolling back to the page's top.
  int page = FPageList->FindPage(FOffsetY, false, FPreview->Zoom()) + 1;
  // SetPageNo calls ScrollToPage, which sees the flag and does nothing. The reset object lowers it
  // also when a page-changed handler throws.
  FScrollingFromPageNo = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FScrollingFromPageNo};
  FPreview->SetPageNo(page);
}

// The steps of 300 and 8 match the large and small changes set in the constructor. Home and End go
// through the page number instead, so that the page-changed event is fired too.
void TfrxPreviewWorkspace::HandleKey(Word Key) {
  switch (Key) {
    case VK_PRIOR: SetVScrollPos(VScrollPos() - 300); break;
    case VK_NEXT: SetVScrollPos(VScrollPos() + 300); break;
    case VK_END:
      if (FPreview != nullptr) FPreview->SetPageNo(FPreview->PageCount());
      break;
    case VK_HOME:
      if (FPreview != nullptr) FPreview->SetPageNo(1);
      break;
    case VK_LEFT: SetHScrollPos(HScrollPos() - 8); break;
    case VK_RIGHT: SetHScrollPos(HScrollPos() + 8); break;
    case VK_UP: SetVScrollPos(VScrollPos() - 8); break;
    case VK_DOWN: SetVScrollPos(VScrollPos() + 8); break;
    default: break;
  }
}

void TfrxPreviewWorkspace::KeyDown(Word& Key, TShiftState Shift) {
  // The keys of the page area are the preview's.
  if (FPreview != nullptr) FPreview->HandleKeyDown(Key, Shift);
  else TfrxScrollWin::KeyDown(Key, Shift);
}

void TfrxPreviewWorkspace::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TfrxScrollWin::MouseDown(Button, Shift, X, Y);
  if (!HasPages()) return;
  if (Button == mbLeft) {
    FDragging = true;
    FLastX = X;
    FLastY = Y;
  }
}

void TfrxPreviewWorkspace::MouseMove(TShiftState Shift, int X, int Y) {
  TfrxScrollWin::MouseMove(Shift, X, Y);
  if (!HasPages()) return;
  if (FDragging) {
    if (FPreview->Tool() == ptHand) {
      // The content follows the hand: a move of 10 pixels to the right lowers the scroll position
      // by 10. The last point is updated each time, so every move adds just its own distance.
      SetHScrollPos(HScrollPos() + (FLastX - X));
      SetVScrollPos(VScrollPos() + (FLastY - Y));
      FLastX = X;
      FLastY = Y;
    }
    // With the button held no hit test is made, whichever tool is chosen.
    return;
  }
  double zoom = FPreview->Zoom();
  int page = FPageList->FindPage(Y + FOffsetY, true, zoom);
  TRect r = FPageList->GetPageBounds(page, ClientWidth(), zoom);
  // The hit test may replace the cursor through the pointer; if it does not, the tool's own cursor
  // comes back.
  std::int16_t cursor = FToolCursor;
  FPreview->PreviewPages()->HitTestObject(page, X, Y, false, zoom, r.Left - FOffsetX, r.Top - FOffsetY, 0, 0,
                                          &cursor);
  SetCursor(cursor);
}

void TfrxPreviewWorkspace::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The handlers run from here may destroy this control, so the reference is tested after them and
  // before members are used again.
  TObjectRef alive(this);
  TfrxScrollWin::MouseUp(Button, Shift, X, Y);
  if (!alive || FPreview == nullptr) return;
  if (FPreview->OnClick) FPreview->OnClick(FPreview);
  if (!alive) return;
  // Ended before the test for pages, so a drag does not go on when the pages vanish while the
  // button is down.
  FDragging = false;
  if (!HasPages()) return;
  if (FPreview->Tool() == ptZoom) {
    // The left button enlarges and the right one reduces by a quarter; SetZoom keeps the result
    // within its limits.
    if (Button == mbLeft) FPreview->SetZoom(FPreview->Zoom() + 0.25);
    else if (Button == mbRight) FPreview->SetZoom(FPreview->Zoom() - 0.25);
    return;
  }
  double zoom = FPreview->Zoom();
  int page = FPageList->FindPage(Y + FOffsetY, true, zoom);
  TRect r = FPageList->GetPageBounds(page, ClientWidth(), zoom);
  std::int16_t cursor = FToolCursor;
  FPreview->PreviewPages()->HitTestObject(page, X, Y, true, zoom, r.Left - FOffsetX, r.Top - FOffsetY,
                                          static_cast<int>(Button), static_cast<int>(Shift.ToInt()), &cursor);
  if (alive) SetCursor(cursor);
}

// Goes on from FFindPage and LastFoundRecord, so repeated calls step from hit to hit. A page is
// drawn into a metafile at zoom 1, and the text operations of that recording are searched instead
// of the report objects.
void TfrxPreviewWorkspace::FindNextMatch() {
  TfrxSearchState& search = frxSearchState();
  search.Found = false;
  if (FPreview == nullptr || FPreview->PreviewPages() == nullptr) return;
  TfrxPreviewPages* pages = FPreview->PreviewPages();
  String needle = search.MatchCase ? search.Text : AnsiUpperCase(search.Text);
  while (FFindPage < pages->Count()) {
    // The recording of the current page is kept, so further hits on it need no new drawing.
    // UpdatePages throws it away when the pages change.
    if (FCachedPageIndex != FFindPage || !FCachedPage) {
      FCachedPage = std::make_unique<TMetafile>();
      {
        // The inner block ends the canvas before the recording is read, since a metafile canvas
        // completes its metafile when destroyed.
        TMetafileCanvas canvas(FCachedPage.get());
        pages->DrawPage(FFindPage, &canvas, 1, 1, 0, 0);
      }
      FCachedPageIndex = FFindPage;
    }
    // RecordNo counts operations of all kinds, not just texts. With hits at records 4 and 9, the
    // first call stops at 4, the second skips it and stops at 9, and the third finds nothing more
    // and moves to the next page. A text holding the word twice is one hit.
    search.RecordNo = 0;
    for (const TRecordedOp& op : FCachedPage->Recording()->Operations()) {
      if (op.Kind == TRecordedOp::okText) {
        String text = search.MatchCase ? op.Text : AnsiUpperCase(op.Text);
        if (text.find(needle) != String::npos && search.RecordNo > search.LastFoundRecord) {
          search.Found = true;
          search.FoundRect = op.Bounds;
          search.LastFoundRecord = search.RecordNo;
          break;
        }
      }
      ++search.RecordNo;
    }
    if (search.Found) break;
    // The next page is searched from its first record, which has number 0 and so needs a mark of
    // -1.
    search.LastFoundRecord = -1;
    ++FFindPage;
  }
  if (!search.Found) {
    // Nothing more: the search stays past the last page (it never wraps) and says nothing.
    Invalidate();
    return;
  }
  double zoom = FPreview->Zoom();
  TRect page = FPageList->GetPageBounds(FFindPage, ClientWidth(), zoom);
  int top = page.Top + Nint(search.FoundRect.Top * zoom), bottom = page.Top + Nint(search.FoundRect.Bottom * zoom);
  int left = page.Left + Nint(search.FoundRect.Left * zoom), right = page.Left + Nint(search.FoundRect.Right * zoom);
  // Scrolls just when the hit is not wholly in view, and then puts its lower edge 20 pixels above
  // the bottom of the window.
  if (top < FOffsetY || bottom > FOffsetY + ClientHeight())
    SetVScrollPos(page.Top + Nint(search.FoundRect.Bottom * zoom) - ClientHeight() + 20);
  if (left < FOffsetX || right > FOffsetX + ClientWidth())
    SetHScrollPos(page.Left + Nint(search.FoundRect.Right * zoom) - ClientWidth() + 20);
  Invalidate();
}

void TfrxPreviewWorkspace::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_MOUSEWHEEL || Message.Msg == CM_MOUSEWHEEL) {
    if (FPreview != nullptr) {
      // The upper half of WParam is a signed distance; without the cast a turn towards the user,
      // such as -120, would arrive as a large positive number.
      FPreview->MouseWheelScroll(static_cast<std::int16_t>(HIWORD(Message.WParam)));
      Message.Result = 1;
      return;
    }
  }
  TfrxScrollWin::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------
// Preview control

TfrxPreview::TfrxPreview(TComponent* AOwner) : TfrxCustomPreview(AOwner) {
  SetBounds(Left(), Top(), 100, 100);
  FTree = new TTreeView(this);
  FTree->SetParent(this);
  FTree->SetAlign(alLeft);
  FTree->SetWidth(120);
  FTree->SetReadOnly(true);
  FTree->OnClick = [this](TObject* Sender) { OutlineClick(Sender); };

  FSplitter = new TSplitter(this);
  FSplitter->SetParent(this);
  FSplitter->SetAlign(alLeft);
  FSplitter->SetMinSize(1);
  // The tree and the splitter are both aligned left. The large Left puts the splitter to the right
  // of the tree, where it can resize it.
  FSplitter->SetBounds(1000, 0, 2, Height());

  FWorkspace = new TfrxPreviewWorkspace(this);
  FWorkspace->SetPreview(this);
  FWorkspace->SetParent(this);
  FWorkspace->SetAlign(alClient);

  FMessagePanel = new TPanel(this);
  FMessagePanel->SetParent(this);
  FMessagePanel->SetVisible(false);
  FMessagePanel->SetBounds(0, 0, 260, 75);
  FMessageLabel = new TLabel(this);
  FMessageLabel->SetParent(FMessagePanel);
  FMessageLabel->SetAlignment(taCenter);
  FMessageLabel->SetAutoSize(false);
  FMessageLabel->SetBounds(4, 20, 255, 20);

  // Comes after the workspace is made, because SetTool hands the cursor to it.
  SetTool(ptHand);
}

TfrxPreview::~TfrxPreview() {
  // Destroyed before its report: the report forgets it.
  if (TfrxReport* report = Report(); report != nullptr && report->Preview() == this) report->SetPreview(nullptr);
  // The report lives on and must not notify a control that no longer exists.
  if (FAttachedReport != nullptr) FAttachedReport->RemoveFreeNotification(this);
}

// Null when the preview is owned by something other than the preview form; callers test for it.
TfrxPreviewForm* TfrxPreview::Form() const { return dynamic_cast<TfrxPreviewForm*>(Owner()); }

void TfrxPreview::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxCustomPreview::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && AComponent == FAttachedReport) {
    // The report is gone (with its pages): nothing is left to show.
    FAttachedReport = nullptr;
    FRunning = false;
    SetReport(nullptr);
    SetPreviewPages(nullptr);
    Clear();
  }
}

void TfrxPreview::Init() {
  // A report that is freed only cuts its links to the control; a free notification lets
  // the control empty itself then.
  if (FAttachedReport != Report()) {
    if (FAttachedReport != nullptr) FAttachedReport->RemoveFreeNotification(this);
    FAttachedReport = Report();
    if (FAttachedReport != nullptr) FAttachedReport->FreeNotification(this);
  }
  TfrxSearchState& search = frxSearchState();
  // Hits of the previous document are forgotten, while the text and the case setting stay for the
  // next search.
  search.Found = false;
  search.LastFoundRecord = -1;
  FWorkspace->SetFindPage(0);
  FFindStarted = false;
  if (Report() != nullptr) FWorkspace->SetDoubleBuffered(Report()->PreviewOptions()->DoubleBuffered);
  if (PreviewPages() != nullptr) {
    // A link to a page ("@3") or an anchor on a page, followed from a click on a page.
    TObjectRef alive(this);
    // The callback holds a reference that can be tested, not this, as the pages may call it after
    // the control is gone. A Top of 0 means the page itself and goes through the page number; any
    // other value is a place on the page.
    PreviewPages()->OnGoToPage = [alive](int PageNo, int Top) {
      auto* self = alive.As<TfrxPreview>();
      if (self == nullptr) return;
      if (Top == 0) self->SetPageNo(PageNo);
      else self->SetPosition(PageNo, Top);
    };
  }
  // The order matters: the zoom and scroll bars are computed from the page list, and First scrolls
  // by both.
  UpdatePages();
  UpdateZoom();
  UpdateOutline();
  First();
}

// A flag and not a counter: after two calls the first Unlock already releases the preview.
void TfrxPreview::Lock() { FLocked = true; }

void TfrxPreview::Unlock() {
  // The flag falls before UpdateZoom runs, which would return without doing anything on a locked
  // preview.
  HideProgress();
  FLocked = false;
  // Back to the first page, without scrolling there or telling anyone.
  FPageNo = 1;
  UpdateZoom();
  FWorkspace->Repaint();
}

int TfrxPreview::PageCount() const { return PreviewPages() != nullptr ? PreviewPages()->Count() : 0; }

void TfrxPreview::FirePageChanged() {
  if (OnPageChanged) OnPageChanged(this, FPageNo);
}

void TfrxPreview::SetPageNo(int Value) {
  // The lower limit is applied first, so an empty preview ends with page number 0. The commands
  // that need a current page test for a number below 1. The event fires even when the number stays
  // the same.
  if (Value < 1) Value = 1;
  if (Value > PageCount()) Value = PageCount();
  FPageNo = Value;
  FWorkspace->ScrollToPage(FPageNo);
  FirePageChanged();
}

void TfrxPreview::First() { SetPageNo(1); }
void TfrxPreview::Next() { SetPageNo(FPageNo + 1); }
void TfrxPreview::Prior() { SetPageNo(FPageNo - 1); }
void TfrxPreview::Last() { SetPageNo(PageCount()); }

void TfrxPreview::SetZoom(double Value) {
  // Keeps the zoom between 0.25 and 20; NaN fails the comparison and gives 0.25.
  FZoom = Value >= 0.25 ? std::min(Value, kMaxZoom) : 0.25;
  // Leaving the two-column view needs the page list rebuilt in one column, which SetZoomMode does.
  // From the other modes the layout stays and just the scale changes.
  if (FZoomMode == zmManyPages) SetZoomMode(zmDefault);
  FZoomMode = zmDefault;
  UpdateZoom();
}

void TfrxPreview::SetZoomMode(TfrxZoomMode Value) {
  FZoomMode = Value;
  // The number of columns depends on the mode, so the list is rebuilt before the zoom is fitted.
  UpdatePages();
  UpdateZoom();
}

void TfrxPreview::SetTool(int Value) {
  FTool = Value;
  FWorkspace->SetToolCursor(Value == ptHand ? kHandCursor : Value == ptZoom ? kZoomCursor : std::int16_t(crDefault));
}

bool TfrxPreview::OutlineVisible() const { return FTree->Visible(); }

void TfrxPreview::SetOutlineVisible(bool Value) {
  FTree->SetVisible(Value);
  FSplitter->SetVisible(Value);
  // Puts the splitter back to the right of the tree when both are shown again.
  FSplitter->SetLeft(1000);
}

// Rebuilds the layout after any change to the pages. The recorded search page is dropped with it,
// and FindNext does nothing until Find has been opened again, because the old position may point
// at other content.
void TfrxPreview::UpdatePages() {
  FFindStarted = false;
  FWorkspace->ClearCachedPage();
  TfrxPageList* list = FWorkspace->PageList();
  list->Clear();
  if (PreviewPages() == nullptr) return;
  list->SetColumns(FZoomMode == zmManyPages ? 2 : 1);
  for (int i = 0; i < PreviewPages()->Count(); ++i) {
    int w = 0, h = 0;
    PreviewPages()->GetPageSize(i, w, h);
    list->AddPage(w, h);
  }
}

void TfrxPreview::UpdateZoom() {
  // A locked preview skips this; Unlock calls it again.
  if (FLocked || PageCount() == 0) return;
  int w = 0, h = 0;
  PreviewPages()->GetPageSize(std::max(FPageNo - 1, 0), w, h);
  if (w > 0 && h > 0) {
    // The fitted modes follow the current page's size and leave 10 pixels on either side: a client
    // width of 814 and a page 794 wide give zoom 1. Two pages side by side share the width less 32
    // pixels. The default mode keeps the zoom that was set.
    switch (FZoomMode) {
      case zmWholePage: FZoom = (FWorkspace->ClientHeight() - 20) / static_cast<double>(h); break;
      case zmPageWidth: FZoom = (FWorkspace->ClientWidth() - 20) / static_cast<double>(w); break;
      case zmManyPages: FZoom = (FWorkspace->ClientWidth() - 32) / (2.0 * w); break;
      case zmDefault: break;
    }
  }
  FWorkspace->UpdateScrollBars();
  FWorkspace->Invalidate();
  if (TfrxPreviewForm* form = Form()) form->UpdateZoom();
}

void TfrxPreview::Resize() {
  TfrxCustomPreview::Resize();
  // The fitted modes depend on the window's size, so the zoom is worked out again.
  if (PreviewPages() != nullptr) UpdateZoom();
}

void TfrxPreview::UpdateOutline() {
  TTreeNodes* nodes = FTree->Items();
  nodes->BeginUpdate();
  nodes->Clear();
  if (PreviewPages() != nullptr) {
    TfrxOutline* outline = PreviewPages()->Outline();
    // The outline has a current level that Count and GetItem refer to. LevelDown enters an item
    // and LevelUp has to follow it, or the rest of the loop would read the wrong level. The walk
    // therefore starts at the root.
    std::function<void(TTreeNode*)> addItems = [&](TTreeNode* Parent) {
      int count = outline->Count();
      for (int i = 0; i < count; ++i) {
        String text;
        int page = 0, top = 0;
        outline->GetItem(i, text, page, top);
        // The number itself is stored in the node's pointer field, so there is no memory to free
        // with the node.
        auto data = static_cast<std::intptr_t>(frxOutlineNodeData(page, top));
        TTreeNode* node = nodes->AddChildObject(Parent, text, reinterpret_cast<void*>(data));
        outline->LevelDown(i);
        addItems(node);
        outline->LevelUp();
      }
    };
    outline->LevelRoot();
    addItems(nullptr);
  }
  nodes->EndUpdate();
  FTree->FullExpand();
  // Expanding can leave the tree scrolled down; this brings the first entry back into view.
  if (TTreeNode* first = nodes->GetFirstNode()) FTree->SetTopItem(first);
}

void TfrxPreview::OutlineClick(TObject*) {
  TTreeNode* node = FTree->Selected();
  if (node == nullptr) return;
  auto data = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(node->Data()));
  // Takes apart the value built by frxOutlineNodeData.
  SetPosition(static_cast<int>(data % (1 << 20)), static_cast<int>(data / (1 << 20) * 2));
}

void TfrxPreview::SetPosition(int PageNo, int Top) {
  if (PageNo > PageCount()) PageNo = PageCount();
  int index = PageNo > 0 ? PageNo - 1 : 0;
  int offset = 0;
  // Top counts from below the page's top margin, so the margin, in millimetres, is converted and
  // added. With Top 100, a margin of 10 and zoom 2 the offset is (100 + 37.7953) * 2, rounded to
  // 276. A Top of 0 means the start of the sheet and leaves the margin out.
  if (Top != 0) {
    double margin = 0;
    if (PreviewPages() != nullptr)
      if (TfrxReportPage* page = PreviewPages()->GetPage(index)) margin = page->TopMargin();
    offset = Nint((Top + margin * 3.77953) * FZoom);
  }
  FWorkspace->SetVScrollPos(FWorkspace->PageList()->GetPageBounds(index, FWorkspace->ClientWidth(), FZoom).Top + offset - 10);
}

void TfrxPreview::ShowProgress(const String& Text) {
  FMessagePanel->SetBounds((Width() - 260) / 2, (Height() - 75) / 3, 260, 75);
  FMessageLabel->SetCaption(Text);
  FMessagePanel->Show();
  FMessagePanel->BringToFront();
  // Painted at once, because the work that follows may not return to the message loop for some
  // time.
  FMessagePanel->Repaint();
}

void TfrxPreview::HideProgress() { FMessagePanel->Hide(); }

void TfrxPreview::MouseWheelScroll(int Delta) {
  // Just the direction counts: each wheel message moves the view by 20 pixels, however large its
  // distance.
  int sign = Delta > 0 ? 1 : Delta < 0 ? -1 : 0;
  FWorkspace->SetVScrollPos(FWorkspace->VScrollPos() - sign * 20);
}

bool TfrxPreview::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TfrxCustomPreview::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  MouseWheelScroll(WheelDelta);
  return true;
}

void TfrxPreview::HandleKeyDown(Word& Key, TShiftState Shift) {
  // Scrolling by key can fire the page-changed event, whose handler may destroy the preview.
  TObjectRef alive(this);
  FWorkspace->HandleKey(Key);
  if (!alive || Report() == nullptr) return;
  const TfrxPreviewButtons& buttons = Report()->PreviewOptions()->Buttons;
  bool ctrl = Shift.Contains(ssCtrl);
  // A shortcut works just when its button is among the report's preview options, so a command
  // hidden there cannot be reached by key either.
  if (Key == VK_F3 && buttons.Contains(pbFind)) FindNext();
  else if (ctrl && Key == 'P' && buttons.Contains(pbPrint)) Print();
  else if (ctrl && Key == 'S' && buttons.Contains(pbSave)) Save();
  else if (ctrl && Key == 'F' && buttons.Contains(pbFind)) Find();
}

void TfrxPreview::KeyDown(Word& Key, TShiftState Shift) {
  TObjectRef alive(this);
  TfrxCustomPreview::KeyDown(Key, Shift);
  if (alive) HandleKeyDown(Key, Shift);
}

void TfrxPreview::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // In a dialog the arrow keys would otherwise move the focus between controls and not scroll
    // the pages.
    Message.Result = DLGC_WANTARROWS;
    return;
  }
  TfrxCustomPreview::Dispatch(Message);
}

// --- commands ---

namespace {

// Unlocks the preview when a command ends, also when it fails.
struct TUnlockOnExit {
  TfrxPreview* Preview;
  ~TUnlockOnExit() { Preview->Unlock(); }
};

// The name with its extension (after the last full stop of the file part) replaced.
String ChangeFileExt(const String& FileName, const String& Ext) {
  size_t slash = FileName.find_last_of('/');
  size_t dot = FileName.find_last_of('.');
  // A full stop in a folder name is no extension: "/a.b/c" becomes "/a.b/c.fp3", while "/a/r.txt"
  // becomes "/a/r.fp3".
  if (dot == String::npos || (slash != String::npos && dot < slash)) return FileName + Ext;
  return FileName.substr(0, dot) + Ext;
}

String PreparedFilesFilter() { return frxResString("clFP3files") + " (*.fp3)|*.fp3"; }

// A new empty page of the kind of Source (dot-matrix or not) on Report.
TfrxReportPage* NewPageLike(TfrxReportPage* Source, TfrxReport* Report) {
  if (dynamic_cast<TfrxDMPPage*>(Source) != nullptr) return new TfrxDMPPage(Report);
  return new TfrxReportPage(Report);
}

}  // namespace

// Runs a command with FBusy set and the form's controls updated to match. The guards undo this in
// reverse order, first the unlocking and then the flag, also when the command throws.
template <class F>
void TfrxPreview::RunBusy(F Command) {
  // The window may be asked to close while the command lets messages through; the flag is
  // only put back on a preview that still exists.
  struct TBusy {
    TfrxPreview* Self;
    TObjectRef Alive;
    explicit TBusy(TfrxPreview* ASelf) : Self(ASelf), Alive(ASelf) { Set(true); }
    ~TBusy() {
      if (Alive) Set(false);
    }
    void Set(bool Value) {
      Self->FBusy = Value;
      if (TfrxPreviewForm* form = Self->Form()) form->UpdateControlsState();
    }
  } busy(this);
  TUnlockOnExit unlock{this};
  // The current page is handed over before the command starts, since Unlock puts FPageNo back to 1
  // at the end.
  PreviewPages()->SetCurPreviewPage(FPageNo);
  Command();
}

void TfrxPreview::Print() {
  if (PagesInUse() || PreviewPages() == nullptr) return;
  RunBusy([this] { PreviewPages()->Print(); });
}

void TfrxPreview::Save() {
  if (PagesInUse() || PreviewPages() == nullptr) return;
  TSaveDialog dialog(Application);
  dialog.SetFilter(PreparedFilesFilter());
  if (!dialog.Execute()) return;
  // Clears what the closed dialog left on the window before the saving begins.
  FWorkspace->Repaint();
  SaveToFile(ChangeFileExt(dialog.FileName(), ".fp3"));
}

void TfrxPreview::SaveToFile(const String& FileName) {
  if (PagesInUse() || PreviewPages() == nullptr) return;
  Lock();
  TUnlockOnExit unlock{this};
  ShowProgress(frxResString("clSaving"));
  PreviewPages()->SaveToFile(FileName);
}

void TfrxPreview::Load() {
  if (PagesInUse() || PreviewPages() == nullptr) return;
  TOpenDialog dialog(Application);
  dialog.SetFilter(PreparedFilesFilter());
  TOpenOptions options = dialog.Options();
  options.Include(ofHideReadOnly);
  dialog.SetOptions(options);
  if (!dialog.Execute()) return;
  FWorkspace->Repaint();
  LoadFromFile(dialog.FileName());
}

void TfrxPreview::LoadFromFile(const String& FileName) {
  if (PagesInUse() || PreviewPages() == nullptr) return;
  Lock();
  struct TAfter {
    TfrxPreview* Self;
    // Runs also when loading fails, so the view matches whatever pages are there. The list is
    // rebuilt before Unlock, which fits the zoom to it, and the page number is set last, once
    // scrolling has the new layout.
    ~TAfter() {
      Self->UpdateOutline();
      Self->UpdatePages();
      Self->Unlock();
      Self->SetPageNo(1);
    }
  } after{this};
  ShowProgress(frxResString("clLoading"));
  PreviewPages()->LoadFromFile(FileName, false);
  if (Report() != nullptr) SetOutlineVisible(Report()->PreviewOptions()->OutlineVisible);
}

void TfrxPreview::Export(TfrxCustomExportFilter* Filter) {
  if (PagesInUse() || PreviewPages() == nullptr || Filter == nullptr) return;
  RunBusy([this, Filter] { PreviewPages()->Export(Filter); });
}

void TfrxPreview::PageSetup() {
  if (PagesInUse() || PreviewPages() == nullptr || FPageNo < 1) return;
  TfrxReportPage* page = PreviewPages()->GetPage(FPageNo - 1);
  if (page == nullptr) return;
  TfrxPageSettingsForm dialog(Application);
  dialog.SetPage(page);
  if (dialog.ShowModal() != mrOk) return;
  // The dialog has edited the prepared page in place. For all pages its values are copied to the
  // pages of the report, which is then prepared again; pages of other kinds are skipped.
  if (dialog.ApplyToAll() && Report() != nullptr) {
    for (int i = 0; i < Report()->PagesCount(); ++i) {
      auto* target = dynamic_cast<TfrxReportPage*>(Report()->GetPage(i));
      if (target == nullptr) continue;
      target->SetOrientation(page->Orientation());
      target->SetPaperWidth(page->PaperWidth());
      target->SetPaperHeight(page->PaperHeight());
      target->SetPaperSize(page->PaperSize());
      target->SetLeftMargin(page->LeftMargin());
      target->SetRightMargin(page->RightMargin());
      target->SetTopMargin(page->TopMargin());
      target->SetBottomMargin(page->BottomMargin());
    }
    Report()->PrepareReport(true);
    return;
  }
  Lock();
  TUnlockOnExit unlock{this};
  // Without a new preparation just this prepared page takes the change. FPageNo still holds its
  // number, as the guard resets it after this.
  PreviewPages()->ReplacePage(FPageNo - 1, page);
  UpdatePages();
}

void TfrxPreview::Find() {
  TfrxSearchDialog dialog(Application);
  int result = dialog.ShowModal();
  FFindStarted = true;
  if (result != mrOk) return;
  TfrxSearchState& search = frxSearchState();
  search.Text = dialog.TextE->Text();
  search.MatchCase = dialog.CaseCB->Checked();
  // The search begins at the first page or at the current one, and the mark of -1 lets the very
  // first record of that page count as a hit.
  FWorkspace->SetFindPage(dialog.TopCB->Checked() ? 0 : std::max(FPageNo - 1, 0));
  search.LastFoundRecord = -1;
  FWorkspace->FindNextMatch();
}

void TfrxPreview::FindNext() {
  if (FFindStarted) FWorkspace->FindNextMatch();
}

void TfrxPreview::EditPage() {
  if (FBusy || PreviewPages() == nullptr || Report() == nullptr || FPageNo < 1) return;
  TfrxReportPage* source = PreviewPages()->GetPage(FPageNo - 1);
  if (source == nullptr) return;
  // The copy belongs to this temporary report, which lasts until the method returns, so the edited
  // page is handed to ReplacePage before that.
  TfrxReport temp;
  temp.EngineOptions()->SilentMode = true;
  TfrxReportPage* copy = NewPageLike(source, &temp);
  copy->Assign(source);
  // The objects come over without their bands, at their places on the page, and no longer
  // tied to data.
  for (TfrxComponent* obj : source->AllObjects()) {
    if (dynamic_cast<TfrxBand*>(obj) != nullptr) continue;
    auto* view = dynamic_cast<TfrxReportComponent*>(obj);
    if (view == nullptr) continue;
    // Made outside the report and renamed on the page: the prepared copies of one object
    // share its name.
    std::unique_ptr<TfrxComponent> dup(static_cast<TfrxComponent*>(view->ClassType()->Create(nullptr)));
    dup->Assign(view);
    dup->SetName(String());
    // Positions were relative to the band. With the bands gone the absolute ones are needed: an
    // object 10 below the top of a band at 200 goes to 210.
    dup->SetLeft(view->AbsLeft());
    dup->SetTop(view->AbsTop());
    // An object that took its font from a band would now take the page's, so it is cut loose from
    // the parent's font.
    if (obj->Parent() != source) dup->SetParentFont(false);
    if (auto* v = dynamic_cast<TfrxView*>(dup.get())) {
      v->SetDataField(String());
      v->SetDataSet(nullptr);
    }
    // The page takes the object before the unique pointer lets go of it, and the name is made once
    // there are neighbours to differ from.
    dup->SetParent(copy);
    dup.release()->CreateUniqueName();
  }
  if (!temp.DesignPreviewPage()) return;
  // Fetched again from the report, not taken from copy, because the designer may have replaced the
  // page.
  auto* edited = dynamic_cast<TfrxReportPage*>(temp.GetPage(0));
  if (edited == nullptr) return;
  Lock();
  TUnlockOnExit unlock{this};
  PreviewPages()->ReplacePage(FPageNo - 1, edited);
  UpdatePages();
}

void TfrxPreview::EditTemplate() {
  if (FBusy || PreviewPages() == nullptr || Report() == nullptr || !frxHasDesigner()) return;
  // The designer is given copies of the pages the prepared pages were made from, not the
  // store's own: it frees and replaces its report's pages (Undo reloads the whole report, a
  // page can be deleted or a new report begun), while the prepared pages are kept as
  // differences from the store's pages and their objects linked to them.
  TfrxReport temp;
  for (int i = 0; i < PreviewPages()->SourcePagesCount(); ++i) {
    TfrxReportPage* page = PreviewPages()->SourcePage(i);
    TfrxReportPage* copy = NewPageLike(page, &temp);
    copy->CopyTreeFrom(page);
    copy->SetName(page->Name());
  }
  temp.DesignReport();
}

void TfrxPreview::AddPage() {
  if (PagesInUse() || PreviewPages() == nullptr) return;
  PreviewPages()->InsertEmptyPage(FPageNo - 1);
  // The list has to hold the new page before the zoom and the page number are set from it.
  UpdatePages();
  UpdateZoom();
  SetPageNo(FPageNo);
}

void TfrxPreview::DeletePage() {
  if (PagesInUse() || PreviewPages() == nullptr) return;
  PreviewPages()->DeletePage(FPageNo - 1);
  if (FPageNo >= PageCount()) SetPageNo(FPageNo - 1);
  UpdatePages();
  FirePageChanged();
  UpdateZoom();
}

void TfrxPreview::Clear() {
  if (PagesInUse()) return;
  Lock();
  {
    // The block ends before the page number is set, because Unlock puts it to 1; SetPageNo then
    // turns it into 0 for an empty preview.
    TUnlockOnExit unlock{this};
    if (PreviewPages() != nullptr) PreviewPages()->Clear();
    UpdatePages();
  }
  UpdateOutline();
  SetPageNo(0);
  // UpdateZoom returns early when there are no pages, so the scroll ranges are reset by hand.
  FWorkspace->SetHScrollMax(0);
  FWorkspace->SetVScrollMax(0);
}

void TfrxPreview::Cancel() {
  if (Report() != nullptr) Report()->SetTerminated(true);
}

// --- preparation progress ---

void TfrxPreview::InternalOnProgressStart(TfrxReport*, TfrxProgressType ProgressType, int) {
  if (ProgressType != ptRunning) return;
  // Comes before FRunning is raised, as Clear returns without doing anything while the pages are
  // in use.
  Clear();
  FRunning = true;
  if (TfrxPreviewForm* form = Form()) form->UpdateControlsState();
}

void TfrxPreview::InternalOnProgress(TfrxReport* Sender, TfrxProgressType ProgressType, int Progress) {
  if (ProgressType != ptRunning) return;
  TfrxReport* report = Sender != nullptr ? Sender : Report();
  // Pages are added to the layout in the final pass alone; those of an earlier pass would
  // otherwise be listed as well. The list grows page by page, without a rebuild.
  if (report != nullptr && report->Engine() != nullptr && report->Engine()->FinalPass && PreviewPages() != nullptr) {
    int w = 0, h = 0;
    PreviewPages()->GetPageSize(Progress, w, h);
    FWorkspace->PageList()->AddPage(w, h);
  }
  if (Progress == 0) {
    FTree->Items()->Clear();
    SetPageNo(1);
    UpdateZoom();
    if (TfrxPreviewForm* form = Form()) form->CancelB->SetCaption(frxResString("clCancel"));
    // FRefreshStep holds the clock for the moment, until the next page shows how long one takes.
    FRefreshStep = GetTickCount();
  } else if (Progress == 1) {
    // The unsigned difference stays right when the tick counter wraps round. From here on
    // FRefreshStep is a number of pages: 7 milliseconds give 20, so pages 20, 40 and so on refresh
    // the display. Fast reports refresh less often, which keeps the display from slowing them
    // down.
    std::uint32_t took = GetTickCount() - FRefreshStep;
    FRefreshStep = took < 5 ? 50 : took < 10 ? 20 : 5;
    SetPageNo(1);
    UpdateZoom();
  } else if (FRefreshStep != 0 && Progress % static_cast<int>(FRefreshStep) == 0) {
    FirePageChanged();
    FWorkspace->UpdateScrollBars();
  }
  // Lets the window handle input between pages, so that the operator can still cancel.
  frxProcessMessages();
}

void TfrxPreview::InternalOnProgressStop(TfrxReport*, TfrxProgressType ProgressType, int) {
  if (ProgressType != ptRunning) return;
  // Lowered before the form updates its controls, so that they are set for a finished report.
  FRunning = false;
  FirePageChanged();
  FWorkspace->UpdateScrollBars();
  UpdateZoom();
  UpdateOutline();
  if (TfrxPreviewForm* form = Form()) {
    form->CancelB->SetCaption(frxResString("clClose"));
    form->SetStatusText(String());
    form->UpdateControlsState();
  }
}
