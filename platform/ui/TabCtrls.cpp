/*
 * Draws and drives a strip of tabs on one of the four sides of a control, and swaps the pages that
 * belong to them. The base class works out the whole geometry afresh in Layout from the tab count,
 * the captions and the scroll offset FFirstTab; painting, hit testing and the client area all read
 * that result, so they agree with each other. Derived classes supply the tabs: one from its child
 * sheets, the other from a string list. Mouse and keyboard selection asks OnChanging, switches,
 * then raises OnChange, while selection from code raises neither. The notebook at the end has no
 * tabs and keeps its child pages in step with a list of names.
 */
#include "platform/ui/TabCtrls.h"

#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TCustomTabControl, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TTabSheet, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TPageControl, TCustomTabControl)
TRAVEL_IMPLEMENT_CLASS(TTabControl, TCustomTabControl)
TRAVEL_IMPLEMENT_CLASS(TPage, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TNotebook, TCustomControl)

namespace {
constexpr int kTabMargin = 2;      // between the control's edge and the first tab
constexpr int kFrame = 4;       // the frame and the gap inside it around the pages
constexpr int kArrowSize = 16;  // the scroll arrows of a row that does not fit
}  // namespace

// TCustomTabControl

TCustomTabControl::TCustomTabControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FColor = clBtnFace;
  ControlStyle().Include(csAcceptsControls);
  ControlStyle().Exclude(csSetCaption);
  SetTabStop(true);
  SetBounds(0, 0, 289, 193);
}

void TCustomTabControl::SetTabPosition(TTabPosition Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  TabsChanged();
}

void TCustomTabControl::SetMultiLine(bool Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  // The scroll offset has no meaning for wrapped rows, so it starts again from the first tab;
  // TabsChanged then scrolls a single row on if the selected tab needs it.
  FFirstTab = 0;
  TabsChanged();
}

void TCustomTabControl::SetTabHeight(int Value) {
  // Zero stands for a height measured in TabExtent, and negative values fall back to it.
  FTabHeight = std::max(0, Value);
  TabsChanged();
}

void TCustomTabControl::SetTabWidth(int Value) {
  FTabWidth = std::max(0, Value);
  TabsChanged();
}

// Anything that alters the number, size or place of the tabs ends here. The offset is clamped
// first because tabs may have gone: offset 4 with 3 tabs left becomes 2, and with none it becomes
// 0. Scrolling comes before Realign and the repaint so that both work with the final offset.
void TCustomTabControl::TabsChanged() {
  FFirstTab = std::clamp(FFirstTab, 0, std::max(0, TabCount() - 1));
  MakeSelectedVisible();
  Realign();
  Invalidate();
}

// The size of a tab from top to bottom, for tabs on the sides as well. Without a fixed height it
// is the taller of a text line and the picture, plus 6: text of 13 and a picture of 16 give 22.
int TCustomTabControl::TabExtent() const {
  if (FTabHeight > 0) return FTabHeight;
  int text = CalcTextRect(Font(), "M", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
  return std::max(text, FImages ? FImages->Height() : 0) + 6;
}

void TCustomTabControl::SetImages(TImageList* Value) {
  if (FImages == Value) return;
  // The notification request moves along with the pointer, so that Notification hears of the list
  // now in use being destroyed and no longer of the former one.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  TabsChanged();
}

void TCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    // The pointer must be cleared before TabsChanged, which measures the tabs through FImages.
    FImages = nullptr;
    TabsChanged();
  }
}

// Nothing is cached: each call measures the captions again, so a loop should hold on to the
// result. Tabs has one entry for each tab, and an entry left empty means the tab is scrolled out
// of view.
TCustomTabControl::TLayout TCustomTabControl::Layout() const {
  TLayout L;
  int n = TabCount();
  L.Tabs.assign(static_cast<std::size_t>(n), TRect{});
  int h = TabExtent();
  std::vector<int> widths;
  // A measured width is the caption plus 12, and with pictures the picture plus a gap of 3: a
  // caption of 40 beside a picture of 16 gives 71. The picture's room is kept even for a tab that
  // shows none.
  for (int i = 0; i < n; ++i)
    widths.push_back(FTabWidth > 0 ? FTabWidth
                                   : CalcTextRect(Font(), TabCaption(i), Rect(0, 0, 0, 0), DT_SINGLELINE).Width() + 12 +
                                         (FImages ? FImages->Width() + 3 : 0));
  int W = Width(), H = Height();
  if (FTabPosition == tpLeft || FTabPosition == tpRight) {
    // Tabs on the sides form one column in which all are as wide as the widest. This branch
    // neither wraps nor scrolls, so it returns before the code for rows and arrows.
    int tw = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    int x = FTabPosition == tpLeft ? kTabMargin : W - kTabMargin - tw;
    for (int i = 0; i < n; ++i) L.Tabs[static_cast<std::size_t>(i)] = Rect(x, kTabMargin + i * h, x + tw, kTabMargin + (i + 1) * h);
    L.Strip = kTabMargin + tw;
    return L;
  }
  int avail = W - 2 * kTabMargin;
  std::vector<std::vector<int>> rows(1);
  if (FMultiLine) {
    int x = 0;
    for (int i = 0; i < n; ++i) {
      // The test for x > 0 lets a tab wider than the row stand alone instead of leaving an empty
      // row before it. With 100 available, widths 60, 50 and 120 give three rows of one tab each.
      if (x > 0 && x + widths[static_cast<std::size_t>(i)] > avail) {
        rows.emplace_back();
        x = 0;
      }
      rows.back().push_back(i);
      x += widths[static_cast<std::size_t>(i)];
    }
    // The row of the selected tab stands next to the page.
    int sel = SelectedTab();
    auto it = std::find_if(rows.begin(), rows.end(), [&](const std::vector<int>& r) { return std::find(r.begin(), r.end(), sel) != r.end(); });
    // The selected row moves to the end and the later ones close up: rows A, B, C with the
    // selection in B become A, C, B. The last row is the one placed next to the page below.
    if (it != rows.end()) std::rotate(it, it + 1, rows.end());
  } else {
    for (int i = 0; i < n; ++i) rows[0].push_back(i);
  }
  L.Rows = static_cast<int>(rows.size());
  L.Strip = kTabMargin + L.Rows * h;
  for (int r = 0; r < L.Rows; ++r) {
    // For tabs at the bottom the rows are stacked upwards, so the last row again touches the page.
    // With H 200, two rows and h 20 the strip is 42: row 1 starts at 158 and row 0 at 178, which
    // leaves the margin of 2 below.
    int top = FTabPosition == tpTop ? kTabMargin + r * h : H - L.Strip + (L.Rows - 1 - r) * h;
    int x = kTabMargin;
    for (int i : rows[static_cast<std::size_t>(r)]) {
      // A skipped tab keeps its empty rectangle, which Paint and IndexOfTabAt take as not shown.
      if (!FMultiLine && i < FFirstTab) continue;
      int w = widths[static_cast<std::size_t>(i)];
      L.Tabs[static_cast<std::size_t>(i)] = Rect(x, top, x + w, top + h);
      x += w;
    }
  }
  if (!FMultiLine) {
    int total = 0;
    for (int w : widths) total += w;
    // The total counts the scrolled-off tabs too. A row that has been scrolled keeps its arrows
    // even if all tabs would now fit, as otherwise the user could not get back to the first ones.
    L.Arrows = total > avail || FFirstTab > 0;
    if (L.Arrows) {
      int y = FTabPosition == tpTop ? kTabMargin : H - kTabMargin - kArrowSize;
      L.Right = Rect(W - kTabMargin - kArrowSize, y, W - kTabMargin, y + kArrowSize);
      L.Left = Rect(L.Right.Left - kArrowSize, y, L.Right.Left, y + kArrowSize);
    }
  }
  return L;
}

int TCustomTabControl::RowCount() const { return Layout().Rows; }

TRect TCustomTabControl::TabRect(int Index) const {
  TLayout L = Layout();
  if (Index < 0 || Index >= static_cast<int>(L.Tabs.size())) return TRect{};
  return L.Tabs[static_cast<std::size_t>(Index)];
}

// The area left beside the strip. A strip larger than the control yields an empty area rather than
// an inverted one. With 289 by 193 and a strip of 22 on top the result is (0, 22, 289, 193).
TRect TCustomTabControl::DisplayRect() const {
  int s = Layout().Strip;
  int W = Width(), H = Height();
  switch (FTabPosition) {
    case tpTop: return Rect(0, s, W, std::max(s, H));
    case tpBottom: return Rect(0, 0, W, std::max(0, H - s));
    case tpLeft: return Rect(s, 0, std::max(s, W), H);
    case tpRight: return Rect(0, 0, std::max(0, W - s), H);
  }
  return ClientRect();
}

// The rectangle passed in is overwritten, not narrowed. The area (0, 22, 289, 193) becomes (4, 26,
// 285, 189); when the frame takes more than there is, the right and bottom edges are held at the
// left and top.
void TCustomTabControl::AdjustClientRect(TRect& R) const {
  R = DisplayRect();
  InflateRect(R, -kFrame, -kFrame);
  R.Right = std::max(R.Right, R.Left);
  R.Bottom = std::max(R.Bottom, R.Top);
}

int TCustomTabControl::IndexOfTabAt(int X, int Y) const {
  TLayout L = Layout();
  TPoint p{X, Y};
  // Tabs running under the arrows are clipped when painted, so nothing from the left arrow's edge
  // onwards counts as a tab.
  if (L.Arrows && X >= L.Left.Left) return -1;
  // The selected tab stands out over its neighbours.
  int sel = SelectedTab();
  if (sel >= 0 && sel < static_cast<int>(L.Tabs.size())) {
    // The growth by 2 matches the one in Paint, and this tab is tried first because it covers the
    // edges of its neighbours. Emptiness is tested on the original rectangle: a scrolled-off tab,
    // once inflated, would be a 4 by 4 square at the corner that catches clicks.
    TRect r = L.Tabs[static_cast<std::size_t>(sel)];
    InflateRect(r, 2, 2);
    if (!IsRectEmpty(L.Tabs[static_cast<std::size_t>(sel)]) && PtInRect(r, p)) return sel;
  }
  for (std::size_t i = 0; i < L.Tabs.size(); ++i)
    if (PtInRect(L.Tabs[i], p)) return static_cast<int>(i);
  return -1;
}

// Changes FFirstTab alone, and does no repaint; the callers see to that. A column or wrapped rows
// show all tabs, so there is nothing to scroll.
void TCustomTabControl::MakeSelectedVisible() {
  if (FMultiLine || FTabPosition == tpLeft || FTabPosition == tpRight) return;
  int sel = SelectedTab();
  if (sel < 0) return;
  if (sel < FFirstTab) {
    FFirstTab = sel;
    return;
  }
  // Scroll on until the selected tab ends left of the arrows.
  for (;;) {
    // The layout is taken again after each step because the offset moves the tabs. With five tabs
    // of 60 in a width of 200 the arrows start at 166; tab 3 ends at 242, 182, then 122, so the
    // offset stops at 2. A tab too wide to fit ends the loop once it is the first one shown.
    TLayout L = Layout();
    TRect r = L.Tabs[static_cast<std::size_t>(sel)];
    int limit = L.Arrows ? L.Left.Left : Width() - kTabMargin;
    if (r.Right <= limit || FFirstTab >= sel) return;
    ++FFirstTab;
  }
}

bool TCustomTabControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

// The path for selection by the user. Choosing the present tab or an index out of range raises no
// event. The handler of OnChanging may refuse or even free the control, so both are checked before
// any member is touched again.
bool TCustomTabControl::UserSelectTab(int Index) {
  if (Index < 0 || Index >= TabCount() || Index == SelectedTab()) return false;
  TObjectRef self = this;
  if (!CanChange() || !self.Alive()) return false;
  SetSelectedTab(Index);
  Change();
  return true;
}

void TCustomTabControl::Paint() {
  HDC dc = Canvas()->Handle();
  TLayout L = Layout();
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  dc->FillRect(ClientRect(), SolidBrush(ColorToRGB(Color())));
  TRect display = DisplayRect();
  TRect frame = display;
  dc->DrawEdge(frame, EDGE_RAISED, BF_RECT);
  // The edge facing the page is left out, so that a tab is open towards it.
  UINT sides = FTabPosition == tpTop      ? BF_LEFT | BF_TOP | BF_RIGHT
               : FTabPosition == tpBottom ? BF_LEFT | BF_BOTTOM | BF_RIGHT
               : FTabPosition == tpLeft   ? BF_LEFT | BF_TOP | BF_BOTTOM
                                          : BF_TOP | BF_RIGHT | BF_BOTTOM;
  int sel = SelectedTab();
  int limit = L.Arrows ? L.Left.Left : Width();
  int saved = dc->SaveDC();
  // Keeps tabs from running under the arrows. The arrows themselves are drawn after RestoreDC has
  // lifted this clip.
  dc->IntersectClipRect(0, 0, limit, Height());
  dc->SetBkMode(TRANSPARENT);
  dc->SelectFont(Font()->LogFont());
  auto drawTab = [&](int i, bool Selected) {
    TRect r = L.Tabs[static_cast<std::size_t>(i)];
    if (IsRectEmpty(r)) return;
    if (Selected) {
      // The selected tab is larger and joins the page: no frame line between them.
      InflateRect(r, 2, 2);
      // The strip that wipes out the frame line under the tab. For a top tab (2, 2, 62, 22) the
      // inflated tab is (0, 0, 64, 24), its bottom goes to 23, and the join ends up as (2, 22, 62,
      // 25), over the frame that starts at 22. The narrowing by 2 spares the tab's own side edges.
      TRect join = r;
      switch (FTabPosition) {
        case tpTop: r.Bottom -= 1; join.Top = r.Bottom - 1; join.Bottom = r.Bottom + 2; break;
        case tpBottom: r.Top += 1; join.Bottom = r.Top + 1; join.Top = r.Top - 2; break;
        case tpLeft: r.Right -= 1; join.Left = r.Right - 1; join.Right = r.Right + 2; break;
        case tpRight: r.Left += 1; join.Right = r.Left + 1; join.Left = r.Left - 2; break;
      }
      dc->FillRect(r, SolidBrush(face));
      InflateRect(join, FTabPosition == tpTop || FTabPosition == tpBottom ? -2 : 0,
                  FTabPosition == tpLeft || FTabPosition == tpRight ? -2 : 0);
      dc->FillRect(join, SolidBrush(face));
    }
    TRect e = r;
    dc->DrawEdge(e, EDGE_RAISED, sides);
    TRect t = r;
    if (Selected && FTabPosition == tpTop) OffsetRect(t, 0, -1);
    dc->SetTextColor(GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    TRect text = t;
    int image = FImages ? const_cast<TCustomTabControl*>(this)->GetImageIndex(i) : -1;
    // An index outside the list, such as -1, means no picture, and the caption is centred alone.
    if (image >= 0 && image < FImages->Count()) {
      // The picture, then the caption beside it, the pair centred in the tab.
      int captionWidth = CalcTextRect(Font(), TabCaption(i), Rect(0, 0, 0, 0), DT_SINGLELINE).Width();
      // In a tab from 2 to 73 with a picture of 16 and a caption of 40, x is 8 and the caption
      // runs from 27 to 67, leaving 6 on either side.
      int x = (t.Left + t.Right - FImages->Width() - 3 - captionWidth) / 2;
      FImages->Draw(Canvas(), x, (t.Top + t.Bottom - FImages->Height()) / 2, image, Enabled());
      text.Left = x + FImages->Width() + 3;
      dc->DrawText(TabCaption(i), text, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
    } else {
      dc->DrawText(TabCaption(i), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    if (Selected && Focused()) {
      TRect f = t;
      InflateRect(f, -3, -3);
      dc->DrawFocusRect(f);
    }
  };
  // The selected tab comes last because its enlarged rectangle must cover the edges of its
  // neighbours.
  for (int i = 0; i < static_cast<int>(L.Tabs.size()); ++i)
    if (i != sel) drawTab(i, false);
  if (sel >= 0 && sel < static_cast<int>(L.Tabs.size())) drawTab(sel, true);
  dc->RestoreDC(saved);
  if (L.Arrows) {
    TRect l = L.Left, r = L.Right;
    dc->DrawFrameControl(l, DFC_SCROLL, DFCS_SCROLLLEFT | (FFirstTab == 0 ? UINT(DFCS_INACTIVE) : 0u));
    dc->DrawFrameControl(r, DFC_SCROLL, DFCS_SCROLLRIGHT);
  }
}

void TCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef self = this;
  if (Button == mbLeft) {
    TLayout L = Layout();
    TPoint p{X, Y};
    if (L.Arrows && (PtInRect(L.Left, p) || PtInRect(L.Right, p))) {
      int last = TabCount() - 1;
      // The arrows scroll without selecting. TabsChanged is not used here since it would bring the
      // selected tab back into view and so undo the scrolling.
      FFirstTab = std::clamp(FFirstTab + (PtInRect(L.Left, p) ? -1 : 1), 0, std::max(0, last));
      Invalidate();
    } else {
      int index = IndexOfTabAt(X, Y);
      if (index >= 0) {
        // The control takes the focus before it tells of the change, so that a handler
        // that gives the focus to what the new tab shows keeps it there.
        if (CanFocus() && !Focused()) SetFocus();
        if (self.Alive()) UserSelectTab(index);
      }
    }
  }
  // Focus changes and selection run handlers that may free the control, so the inherited part is
  // reached only while it lives.
  if (self.Alive()) TCustomControl::MouseDown(Button, Shift, X, Y);
}

// The key is read after the inherited call, so a key set to zero there moves nothing. The arrows
// stop at either end instead of going round, and the key is used up even then.
void TCustomTabControl::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  int sel = SelectedTab();
  if (Key == VK_LEFT || Key == VK_UP) {
    if (sel > 0) UserSelectTab(sel - 1);
    Key = 0;
  } else if (Key == VK_RIGHT || Key == VK_DOWN) {
    if (sel + 1 < TabCount()) UserSelectTab(sel + 1);
    Key = 0;
  }
}

void TCustomTabControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Asks the dialog keyboard handling to leave the arrow keys to this control; otherwise they
    // would move the focus and not reach KeyDown.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case CM_DIALOGKEY: {
      // Ctrl+Tab and Ctrl+Shift+Tab go round the tabs while the focus is on the control
      // or on one of its controls.
      HWND focus = GetFocus();
      bool mine = HandleAllocated() && focus != 0 && (focus == Handle() || IsChild(Handle(), focus));
      if (Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && mine && TabCount() > 1) {
        int n = TabCount();
        int step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
        int sel = SelectedTab();
        // Adding n keeps the step back from the first tab positive: with 4 tabs, (0 - 1 + 4) % 4
        // is 3. With no tab selected it starts at the first. The key counts as handled even if
        // OnChanging refuses.
        UserSelectTab(sel < 0 ? 0 : (sel + step + n) % n);
        Message.Result = 1;
        return;
      }
      break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    case CM_FONTCHANGED:
      // Measured tab widths and heights come from the font, so the strip and the page area change
      // with it.
      TabsChanged();
      break;
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      // A narrower control may push the selected tab under the arrows, so the row is scrolled
      // again after the base class has dealt with the new size.
      MakeSelectedVisible();
      Invalidate();
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  FColor = clBtnFace;
  // A sheet stays hidden until ChangeActivePage shows it.
  FVisible = false;
  ControlStyle().Include(csAcceptsControls);
}

// The owner is found through the parent instead of a stored pointer, so the two cannot disagree.
// It is null for a sheet without a parent or inside some other kind of control.
TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

void TTabSheet::SetPageControl(TPageControl* Value) { SetParent(Value); }

int TTabSheet::PageIndex() const {
  TPageControl* pc = PageControl();
  if (pc == nullptr) return -1;
  auto it = std::find(pc->FPages.begin(), pc->FPages.end(), this);
  return it == pc->FPages.end() ? -1 : static_cast<int>(it - pc->FPages.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (TPageControl* pc = PageControl()) pc->MovePage(this, Value);
}

// The position among visible tabs, unlike PageIndex, which counts all pages. For pages A, B, C
// with the tab of B hidden, C has page index 2 and tab index 1, and B has tab index -1.
int TTabSheet::TabIndex() const {
  TPageControl* pc = PageControl();
  if (pc == nullptr || !FTabVisible) return -1;
  auto tabs = pc->ShownTabs();
  auto it = std::find(tabs.begin(), tabs.end(), this);
  return it == tabs.end() ? -1 : static_cast<int>(it - tabs.begin());
}

void TTabSheet::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (TPageControl* pc = PageControl()) pc->TabsChanged();
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  // The flag changes before the search below, so FindNextPage passes over this page. It looks
  // forward and goes round: hiding the last of A, B, C shows A. If no visible tab is left, no page
  // is shown. Making a tab visible again does not select its page.
  FTabVisible = Value;
  TPageControl* pc = PageControl();
  if (pc == nullptr) return;
  // A page whose tab goes cannot stay the one shown.
  if (!Value && pc->ActivePage() == this) {
    TTabSheet* next = pc->FindNextPage(this, true, true);
    pc->ChangeActivePage(next != this ? next : nullptr);
  }
  pc->TabsChanged();
}

void TTabSheet::Paint() { Canvas()->Handle()->FillRect(ClientRect(), SolidBrush(ColorToRGB(Color()))); }

void TTabSheet::Dispatch(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // The caption sets the width of the tab, so the strip is laid out again once the base class has
  // handled the new text.
  if (Message.Msg == CM_TEXTCHANGED)
    if (TPageControl* pc = PageControl()) pc->TabsChanged();
}

// TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}

TTabSheet* TPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount()) TList::Error(Index);
  return FPages[static_cast<std::size_t>(Index)];
}

// Translates between tab indices and pages: a tab index is a position in this list, not in FPages.
// It is built anew on each call, so it follows changes to the order or visibility at once.
std::vector<TTabSheet*> TPageControl::ShownTabs() const {
  std::vector<TTabSheet*> r;
  for (TTabSheet* p : FPages)
    if (p->TabVisible()) r.push_back(p);
  return r;
}

int TPageControl::TabCount() const { return static_cast<int>(ShownTabs().size()); }

int TPageControl::GetImageIndex(int TabIndex) {
  std::vector<TTabSheet*> shown = ShownTabs();
  return TabIndex >= 0 && TabIndex < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(TabIndex)]->ImageIndex() : -1;
}

String TPageControl::TabCaption(int Index) const {
  auto tabs = ShownTabs();
  return Index >= 0 && Index < static_cast<int>(tabs.size()) ? tabs[static_cast<std::size_t>(Index)]->Caption() : String();
}

int TPageControl::SelectedTab() const { return FActivePage != nullptr ? FActivePage->TabIndex() : -1; }

void TPageControl::SetSelectedTab(int Index) {
  auto tabs = ShownTabs();
  if (Index >= 0 && Index < static_cast<int>(tabs.size())) ChangeActivePage(tabs[static_cast<std::size_t>(Index)]);
}

// A sheet of another page control is ignored, and null shows no page. A page whose tab is hidden
// is accepted; SelectedTab is then -1 and no tab stands out.
void TPageControl::SetActivePage(TTabSheet* Page) {
  if (Page != nullptr && Page->PageControl() != this) return;
  ChangeActivePage(Page);
}

int TPageControl::ActivePageIndex() const { return FActivePage != nullptr ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[static_cast<std::size_t>(Value)] : nullptr);
}

void TPageControl::ChangeActivePage(TTabSheet* Page) {
  if (FActivePage == Page) return;
  TTabSheet* old = FActivePage;
  // The focus leaves a page that is going away: onto the page control.
  TCustomForm* form = GetParentForm(this);
  // Asked before anything changes, while the old page is still shown and its controls can still
  // hold the focus.
  bool hadFocus = old != nullptr && form != nullptr && form->ActiveControl() != nullptr &&
                  old->ContainsControl(form->ActiveControl());
  FActivePage = Page;
  if (Page != nullptr) {
    TRect r = ClientRect();
    AdjustClientRect(r);
    // The new page gets its size and comes to the front before it is shown, and the old one is
    // hidden last, so the area between them is not laid bare. The focus has moved off the old page
    // by then.
    Page->SetBoundsRect(r);
    Page->BringToFront();
    Page->SetVisible(true);
  }
  if (hadFocus && CanFocus()) SetFocus();
  if (old != nullptr) old->SetVisible(false);
  TabsChanged();
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurrentPage, bool GoForward, bool CheckTabVisible) const {
  int n = PageCount();
  if (n == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurrentPage);
  // For a page not in the list the start is chosen so that the first step lands on an end: with 3
  // pages, going forward starts at 2 and reaches 0, going back starts at 0 and reaches 2.
  int start = it == FPages.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - FPages.begin());
  int i = start;
  // After n steps the search is back at the start, so the current page itself can be the result
  // when no other one qualifies. Callers compare for that.
  for (int k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TTabSheet* p = FPages[static_cast<std::size_t>(i)];
    if (!CheckTabVisible || p->TabVisible()) return p;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* next = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  if (next == nullptr || next == FActivePage) return;
  TObjectRef self = this;
  if (!CanChange() || !self.Alive()) return;
  ChangeActivePage(next);
  Change();
}

void TPageControl::MovePage(TTabSheet* Page, int Index) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  FPages.erase(it);
  // The index applies to the list without the page. Moving A in A, B, C to 2 gives B, C, A, and 5
  // is held at 2 as well. The active page is kept by pointer, so it stays shown wherever it moves.
  Index = std::clamp(Index, 0, PageCount());
  FPages.insert(FPages.begin() + Index, Page);
  TabsChanged();
}

void TPageControl::AlignControls(TControl* AControl) {
  TRect r = ClientRect();
  AdjustClientRect(r);
  // Hidden pages are sized along with the shown one, so their own controls are already in place
  // when they appear.
  for (TTabSheet* p : FPages) p->SetBoundsRect(r);
  TCustomTabControl::AlignControls(AControl);
}

void TPageControl::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_CONTROLLISTCHANGE) {
    auto* c = reinterpret_cast<TControl*>(Message.WParam);
    if (Message.LParam != 0) {
      if (auto* page = dynamic_cast<TTabSheet*>(c)) {
        FPages.push_back(page);
        // The first sheet with a visible tab becomes active by itself; later ones just add a tab.
        if (FActivePage == nullptr && page->TabVisible()) ChangeActivePage(page);
        else TabsChanged();
      }
    } else {
      // A page leaving may be half destroyed already: it is found by its address.
      auto it = std::find_if(FPages.begin(), FPages.end(), [c](TTabSheet* p) { return static_cast<TControl*>(p) == c; });
      if (it != FPages.end()) {
        bool active = *it == FActivePage;
        const std::size_t index = static_cast<std::size_t>(it - FPages.begin());
        FPages.erase(it);
        // The next page with a visible tab after the leaving one, looked for among the pages
        // that stay: the leaving one is no whole sheet any more.
        TTabSheet* next = nullptr;
        // After the erase, index points at the page that followed. If B leaves A, B, C, index 1
        // finds C, then A; if C leaves, 2 % 2 finds A. With no pages left the loop does not run,
        // which also avoids dividing by zero.
        for (std::size_t k = 0; active && next == nullptr && k < FPages.size(); ++k)
          if (TTabSheet* p = FPages[(index + k) % FPages.size()]; p->TabVisible()) next = p;
        if (active) {
          // Cleared before ChangeActivePage so that it sees no old page; otherwise it would query
          // and hide the sheet that is leaving.
          FActivePage = nullptr;
          if (next != nullptr && static_cast<TControl*>(next) != c) ChangeActivePage(next);
        }
        TabsChanged();
      }
    }
  }
  TCustomTabControl::Dispatch(Message);
}

// TTabControl

TTabControl::TTabControl(TComponent* AOwner) : TCustomTabControl(AOwner), FTabs(std::make_unique<TStringList>()) {
  FTabs->SetOnChange([this](TObject*) {
    int n = FTabs->Count();
    // Keeps the index within the list: with the last of 3 tabs selected, removing one gives 1, and
    // emptying the list gives -1. A list that has names again selects its first. No OnChange event
    // is raised for this.
    if (FTabIndex >= n) FTabIndex = n - 1;
    if (FTabIndex < 0 && n > 0) FTabIndex = 0;
    TabsChanged();
  });
}

// The callback holds this, so it is detached before the members it uses are destroyed.
TTabControl::~TTabControl() { FTabs->SetOnChange(nullptr); }

int TTabControl::TabCount() const { return FTabs->Count(); }

String TTabControl::TabCaption(int Index) const { return FTabs->Strings(Index); }

int TTabControl::GetImageIndex(int TabIndex) {
  // By default each tab uses the picture with its own index; a handler may put another in its
  // place.
  int image = TabIndex;
  if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, image);
  return image;
}

// The value -1 is allowed and leaves no tab selected; anything else out of range is ignored.
void TTabControl::SetTabIndex(int Value) {
  if (Value < -1 || Value >= FTabs->Count() || Value == FTabIndex) return;
  FTabIndex = Value;
  TabsChanged();
}

// TPage / TNotebook

TPage::TPage(TComponent* AOwner) : TCustomControl(AOwner) {
  FVisible = false;
  ControlStyle().Include(csAcceptsControls);
  SetAlign(alClient);
}

TNotebook::TNotebook(TComponent* AOwner) : TCustomControl(AOwner), FPages(std::make_unique<TStringList>()) {
  FColor = clBtnFace;
  ControlStyle().Include(csAcceptsControls);
  SetBounds(0, 0, 150, 150);
  FPages->SetOnChange([this](TObject*) { PagesChanged(); });
}

// Detached so that the list cannot start PagesChanged while the notebook is being destroyed.
TNotebook::~TNotebook() { FPages->SetOnChange(nullptr); }

// Each name carries its page as the list's object: a new name gets a page, a page whose
// name went is freed with its controls.
void TNotebook::PagesChanged() {
  // Storing a page with SetObjects can report a change of the list and lead back here, so nested
  // calls return at once.
  if (FSyncing) return;
  FSyncing = true;
  // The shown page is remembered by pointer because its index may shift while names are added,
  // removed or moved.
  TPage* active = FPageIndex >= 0 && FPageIndex < static_cast<int>(FPageList.size()) ? FPageList[static_cast<std::size_t>(FPageIndex)] : nullptr;
  std::vector<TPage*> pages;
  for (int i = 0; i < FPages->Count(); ++i) {
    auto* page = dynamic_cast<TPage*>(FPages->Objects(i));
    // An object that is not one of this notebook's present pages is not adopted; a fresh page
    // takes its place in the list.
    if (page == nullptr || std::find(FPageList.begin(), FPageList.end(), page) == FPageList.end()) {
      page = new TPage(this);
      page->SetParent(this);
      FPages->SetObjects(i, page);
    }
    page->SetCaption(FPages->Strings(i));
    pages.push_back(page);
  }
  for (TPage* old : FPageList)
    if (std::find(pages.begin(), pages.end(), old) == pages.end()) delete old;
  FPageList = pages;
  FSyncing = false;
  // The shown page keeps showing where it moved to; when it went, the first one shows.
  auto it = std::find(FPageList.begin(), FPageList.end(), active);
  if (it != FPageList.end()) {
    // Only the index follows the page, without OnPageChanged: when C is shown in A, B, C and A is
    // removed, the index goes from 2 to 1.
    FPageIndex = static_cast<int>(it - FPageList.begin());
    return;
  }
  // The reset makes SetPageIndex see a change even when the lost page was at 0 and the new one is
  // too. With no pages left, -1 equals the present value and no event follows.
  FPageIndex = -1;
  SetPageIndex(FPageList.empty() ? -1 : 0);
}

TPage* TNotebook::Page(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FPageList.size())) TList::Error(Index);
  return FPageList[static_cast<std::size_t>(Index)];
}

// A value of -1 hides all pages. The index and the visibility are settled before OnPageChanged
// runs, so the handler sees the new state.
void TNotebook::SetPageIndex(int Value) {
  if (Value < -1 || Value >= static_cast<int>(FPageList.size()) || Value == FPageIndex) return;
  FPageIndex = Value;
  for (std::size_t i = 0; i < FPageList.size(); ++i) FPageList[i]->SetVisible(static_cast<int>(i) == Value);
  if (OnPageChanged) OnPageChanged(this);
}

String TNotebook::ActivePage() const {
  return FPageIndex >= 0 ? FPages->Strings(FPageIndex) : String();
}

// A name that is not in the list leaves the shown page as it is.
void TNotebook::SetActivePage(const String& Value) {
  int i = FPages->IndexOf(Value);
  if (i >= 0) SetPageIndex(i);
}
