/*
 * Keeps items with sub-items and columns and shows them as a report, as large or small icons, or
 * as a list in columns. Layout works out cell sizes and items per line anew on each call; ItemRect
 * turns them and the scroll position into rectangles, which painting, hit tests and the rename
 * edit share. Items and columns report changes back to the view, and added, removed or recaptioned
 * items also have ScrollTo clamp the position again. Selecting goes through
 * TListItem::SetSelected, which raises OnSelectItem on a change. A rename runs from StartEdit to
 * FinishEdit, with FEditItem marking it as open.
 */
#include "platform/ui/ListView.h"

#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/LabelEdit.h"

namespace {

// Identifies the timer that delays a rename by click: MouseUp starts it, a new press or a double
// click kills it, and WM_TIMER opens the edit.
constexpr std::uintptr_t kListEditTimer = 1;
// Pixels a click on a horizontal scroll arrow moves the report's columns.
constexpr int kHorzLine = 16;

// DT_NOPREFIX makes an ampersand count as a plain character, as it does when Paint draws the
// caption.
int ListTextWidth(const TFont* Font, const String& S) {
  return CalcTextRect(Font, S, Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX).Width();
}

[[noreturn]] void IndexError(int Index) { throw EListError(Format("List index out of bounds (%d)", {Index})); }

}  // namespace

// TListColumn / TListColumns

void TListColumn::SetCaption(const String& Value) {
  FCaption = Value;
  FOwner->Owner()->Invalidate();
}

void TListColumn::SetWidth(int Value) {
  FWidth = std::max(0, Value);
  // The sideways scroll range follows the columns' widths.
  FOwner->Owner()->ScrollSideways(FOwner->Owner()->FHorzPos);
  FOwner->Owner()->Invalidate();
}

void TListColumn::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  FOwner->Owner()->Invalidate();
}

// Found by searching for the pointer, so it stays right when columns before this one are deleted;
// -1 when the column is not in the list.
int TListColumn::Index() const {
  for (int i = 0; i < FOwner->Count(); ++i)
    if (FOwner->Items(i) == this) return i;
  return -1;
}

TListColumn* TListColumns::Add() {
  FItems.push_back(std::make_unique<TListColumn>(this));
  FOwner->Invalidate();
  return FItems.back().get();
}

TListColumn* TListColumns::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[Index].get();
}

void TListColumns::Delete(int Index) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  FItems.erase(FItems.begin() + Index);
  FOwner->Invalidate();
}

void TListColumns::Clear() {
  FItems.clear();
  FOwner->Invalidate();
}

// TListItem

TListItem::TListItem(TListItems* AOwner) : FOwner(AOwner), FSubItems(std::make_unique<TStringList>()) {
  // The callback holds the view and not the item, so editing a sub-item repaints without going
  // through the item.
  TCustomListView* view = AOwner->Owner();
  FSubItems->SetOnChange([view](TObject*) { view->Invalidate(); });
}

TListItem::~TListItem() = default;

TCustomListView* TListItem::ListView() const { return FOwner->Owner(); }
TStrings* TListItem::SubItems() const { return FSubItems.get(); }

void TListItem::SetCaption(const String& Value) {
  FCaption = Value;
  // More than a repaint: in the small icon and list styles the widest caption sets the cell width,
  // and with it the number of lines and the scroll range.
  ListView()->ItemChanged();
}

void TListItem::SetImageIndex(int Value) {
  FImageIndex = Value;
  ListView()->Invalidate();
}

void TListItem::SetSelected(bool Value) {
  if (FSelected == Value) return;
  TCustomListView* view = ListView();
  // In single selection the others are cleared first, so their deselect events come before this
  // item's select event. The nested calls pass false and therefore skip this loop, which ends the
  // recursion.
  if (Value && !view->MultiSelect())
    for (auto& other : FOwner->FItems)
      if (other.get() != this && other->FSelected) other->SetSelected(false);
  FSelected = Value;
  view->Invalidate();
  view->DoSelectItem(this, Value);
}

bool TListItem::Focused() const { return ListView()->ItemFocused() == this; }

void TListItem::SetFocused(bool Value) {
  if (Value) ListView()->SetItemFocused(this);
  else if (Focused()) ListView()->SetItemFocused(nullptr);
}

int TListItem::Index() const { return FOwner->IndexOf(this); }
void TListItem::Delete() { FOwner->Delete(Index()); }
void TListItem::MakeVisible(bool) { ListView()->MakeItemVisible(Index()); }
bool TListItem::EditCaption() { return ListView()->StartEdit(this); }
TRect TListItem::DisplayRect(TDisplayCode Code) const { return ListView()->ItemRect(Index(), Code); }

// TListItems

TListItems::~TListItems() = default;

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int Index) {
  // Index may equal Count(), which appends; Add relies on that.
  if (Index < 0 || Index > Count()) IndexError(Index);
  FItems.insert(FItems.begin() + Index, std::make_unique<TListItem>(this));
  FOwner->ItemChanged();
  return FItems[Index].get();
}

TListItem* TListItems::Item(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[Index].get();
}

int TListItems::IndexOf(const TListItem* Value) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[i].get() == Value) return i;
  return -1;
}

void TListItems::Delete(int Index) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  // The view drops its references and raises its events while the item still exists and still has
  // its index. Only after the erase does ItemChanged run, so that it clamps the scroll position to
  // the new count.
  FOwner->ItemRemoving(FItems[Index].get());
  FItems.erase(FItems.begin() + Index);
  FOwner->ItemChanged();
}

void TListItems::Clear() {
  // Going from the back means no remaining item shifts, and each one still gets its removal
  // events. The update count holds back the repaint until the end.
  BeginUpdate();
  while (Count() > 0) Delete(Count() - 1);
  EndUpdate();
}

void TListItems::EndUpdate() {
  // Only the outermost EndUpdate refreshes the view; a surplus call finds the count at 0 and does
  // nothing.
  if (FUpdateCount > 0 && --FUpdateCount == 0) FOwner->ItemChanged();
}

// TCustomListView

TCustomListView::TCustomListView(TComponent* AOwner)
    : TCustomControl(AOwner), FColumns(std::make_unique<TListColumns>(this)), FItems(std::make_unique<TListItems>(this)) {
  SetBounds(0, 0, 250, 150);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // The edit reports Enter, Esc and loss of focus through this callback, so FinishEdit is the one
  // place where a rename ends.
  FEditing = new TLabelEdit(this, [this](bool Cancel) { FinishEdit(Cancel); });
}

TCustomListView::~TCustomListView() {
  FItems->FUpdateCount = 1;  // no repainting while the items go
  // Without this, ItemRemoving would try to finish an open rename during destruction. Deleting the
  // items one by one, instead of leaving them to the member's destructor, still raises OnDeletion
  // for each.
  FEditItem = nullptr;
  while (FItems->Count() > 0) FItems->Delete(FItems->Count() - 1);
}

TCustomEdit* TCustomListView::EditControl() const { return FEditItem != nullptr ? FEditing : nullptr; }

void TCustomListView::SetViewStyle(TViewStyle Value) {
  // The edit lies over a label placed by the old style, so the rename is completed before the
  // style changes.
  FinishEdit(false);
  FViewStyle = Value;
  // FScroll counts lines, and a line is a row in the report, a row of cells for icons and a column
  // in the list. A value from the old style would point elsewhere in the new one.
  FScroll = 0;
  UpdateScrollBars();
  Invalidate();
}

void TCustomListView::SetSmallImages(TImageList* Value) {
  if (FSmallImages != nullptr) FSmallImages->RemoveFreeNotification(this);
  FSmallImages = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  Invalidate();
}

void TCustomListView::SetLargeImages(TImageList* Value) {
  if (FLargeImages != nullptr) FLargeImages->RemoveFreeNotification(this);
  FLargeImages = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  Invalidate();
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Two separate tests, because one image list may serve as both the small and the large one.
  if (AComponent == FSmallImages) FSmallImages = nullptr;
  if (AComponent == FLargeImages) FLargeImages = nullptr;
}

void TCustomListView::SetRowSelect(bool Value) {
  FRowSelect = Value;
  Invalidate();
}

void TCustomListView::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  // Leaving several selected items behind would break the single-selection rule.
  if (!Value) {
    // The focused item is kept if it is selected, otherwise the first selected one. When neither
    // exists nothing is selected, and the loop changes nothing.
    TListItem* keep = FFocused != nullptr && FFocused->Selected() ? FFocused : Selected();
    for (auto& item : FItems->FItems)
      if (item.get() != keep) item->SetSelected(false);
  }
}

void TCustomListView::SetHideSelection(bool Value) {
  FHideSelection = Value;
  Invalidate();
}

void TCustomListView::SetShowColumnHeaders(bool Value) {
  FShowColumnHeaders = Value;
  Invalidate();
}

TListItem* TCustomListView::Selected() const {
  for (auto& item : FItems->FItems)
    if (item->Selected()) return item.get();
  return nullptr;
}

void TCustomListView::SetSelected(TListItem* Value) {
  // The others go first, so handlers see the deselections before the selection. With null this
  // clears everything and leaves the focus where it was.
  for (auto& item : FItems->FItems)
    if (item.get() != Value) item->SetSelected(false);
  if (Value != nullptr) {
    Value->SetSelected(true);
    SetItemFocused(Value);
  }
}

int TCustomListView::SelCount() const {
  return static_cast<int>(std::count_if(FItems->FItems.begin(), FItems->FItems.end(), [](auto& i) { return i->Selected(); }));
}

void TCustomListView::SetItemFocused(TListItem* Value) {
  FFocused = Value;
  // The anchor is the fixed end of a Shift selection. Code that must keep it sets FFocused
  // directly instead of calling this; clearing the focus leaves the anchor alone.
  if (Value != nullptr) FAnchor = Value->Index();
  Invalidate();
}

void TCustomListView::ClearSelection() {
  for (auto& item : FItems->FItems) item->SetSelected(false);
}

void TCustomListView::SelectAll() {
  if (!FMultiSelect) return;
  for (auto& item : FItems->FItems) item->SetSelected(true);
}

void TCustomListView::DoSelectItem(TListItem* Item, bool Selected) {
  if (OnSelectItem) OnSelectItem(this, Item, Selected);
}

void TCustomListView::ColClick(TListColumn* Column) {
  if (OnColumnClick) OnColumnClick(this, Column);
}

bool TCustomListView::CanEdit(TListItem* Item) {
  bool allow = !FReadOnly;
  // A read-only view refuses without asking the handler.
  if (allow && OnEditing) OnEditing(this, Item, allow);
  return allow;
}

void TCustomListView::Edit(TListItem* Item, const String& S) {
  String text = S;
  // The handler runs before the caption changes, so Item still carries the old text at this point.
  if (OnEdited) OnEdited(this, Item, text);
  Item->SetCaption(text);
}

void TCustomListView::Delete(TListItem* Item) {
  if (OnDeletion) OnDeletion(this, Item);
}

void TCustomListView::ItemChanged() {
  // Between BeginUpdate and EndUpdate nothing is clamped or repainted; EndUpdate calls here again
  // once the count is back to 0.
  if (FItems->FUpdateCount > 0) return;
  ScrollTo(FScroll);
  Invalidate();
}

void TCustomListView::ItemRemoving(TListItem* Item) {
  // Cancelled rather than kept, since the caption is about to go with its item. The view must hold
  // no pointer to the item after this method, hence the resets that follow.
  if (FEditItem == Item) FinishEdit(true);
  if (FClickedItem == Item) FClickedItem = nullptr;
  if (Item->Selected() && !ComponentState().Contains(csDestroying)) {
    Item->FSelected = false;
    DoSelectItem(Item, false);
  }
  if (FFocused == Item) FFocused = nullptr;
  // The anchor is an index, and removing an item shifts those behind it, so it is dropped
  // whichever item goes.
  FAnchor = -1;
  Delete(Item);
}

TImageList* TCustomListView::CurrentImages() const { return FViewStyle == vsIcon ? FLargeImages : FSmallImages; }

// CellW and CellH are the size of one item's cell, and PerLine is the number of items in one
// scroll line. Nothing is cached, so changes of font, images, columns or client size need no
// bookkeeping.
TCustomListView::TLayout TCustomListView::Layout() {
  TLayout l{};
  int textH = CalcTextRect(Font(), "0", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
  TImageList* images = CurrentImages();
  int iconW = images != nullptr ? images->Width() : 0, iconH = images != nullptr ? images->Height() : 0;
  switch (FViewStyle) {
    case vsReport: {
      l.HeaderHeight = FShowColumnHeaders ? textH + 6 : 0;
      l.CellH = std::max(textH + 4, iconH + 1);
      l.CellW = 0;
      // A report row is as wide as all its columns together; without columns it has no width.
      for (int i = 0; i < FColumns->Count(); ++i) l.CellW += FColumns->Items(i)->Width();
      l.PerLine = 1;
      break;
    }
    case vsIcon:
      // With 32 pixel icons the width is max(75, 40) = 75, so a client width of 250 holds 3 items
      // per line. PerLine is kept at 1 or more because other methods divide by it.
      l.CellW = std::max(75, iconW + 8);
      l.CellH = std::max(iconH, 32) + 2 * textH + 10;
      l.PerLine = std::max(1, ClientWidth() / l.CellW);
      break;
    case vsSmallIcon:
    case vsList: {
      int widest = 0;
      for (auto& item : FItems->FItems) widest = std::max(widest, ListTextWidth(Font(), item->Caption()));
      // With a widest caption of 50 and 16 pixel icons this gives 50 + 20 + 12 = 82; 60 is the
      // least.
      l.CellW = std::max(widest + (iconW > 0 ? iconW + 4 : 0) + 12, 60);
      l.CellH = std::max(textH + 4, iconH + 1);
      l.PerLine = FViewStyle == vsSmallIcon ? std::max(1, ClientWidth() / l.CellW)
                                             : std::max(1, ClientHeight() / l.CellH);
      break;
    }
  }
  return l;
}

TRect TCustomListView::ItemRect(int Index, TDisplayCode Code) {
  // A bad index gives an empty rectangle here, whereas Item raises. A valid item that is scrolled
  // away gets a rectangle outside the client area.
  if (Index < 0 || Index >= FItems->Count()) return TRect();
  TLayout l = Layout();
  TListItem* item = FItems->Item(Index);
  TImageList* images = CurrentImages();
  int iconW = images != nullptr ? images->Width() : 0, iconH = images != nullptr ? images->Height() : 0;
  int textW = ListTextWidth(Font(), item->Caption()) + 4;
  TRect cell;
  switch (FViewStyle) {
    // With a header of 20, rows of 17 and FScroll 10, item 12 starts at 20 + 2 * 17 = 54.
    case vsReport: cell = Bounds(-FHorzPos, l.HeaderHeight + (Index - FScroll) * l.CellH, l.CellW, l.CellH); break;
    case vsIcon:
    case vsSmallIcon:
      cell = Bounds((Index % l.PerLine) * l.CellW, (Index / l.PerLine - FScroll) * l.CellH, l.CellW, l.CellH);
      break;
    case vsList:
      // The list fills a column before going right: with 5 per line, item 7 is in column 1, row 2.
      cell = Bounds((Index / l.PerLine - FScroll) * l.CellW, (Index % l.PerLine) * l.CellH, l.CellW, l.CellH);
      break;
  }
  if (Code == drBounds) return cell;
  TRect icon, label;
  if (FViewStyle == vsIcon) {
    // At least 32 high even without images, matching the minimum in Layout, so captions start at
    // the same height.
    int h = std::max(iconH, 32);
    icon = Bounds(cell.Left + (cell.Width() - iconW) / 2, cell.Top + 2, iconW, h);
    int w = std::min(textW, cell.Width() - 2);
    TRect text = CalcTextRect(Font(), item->Caption(), Rect(0, 0, w, 0), DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    // A caption that wraps over more lines than the cell has room for is cut at the cell's bottom.
    label = Bounds(cell.Left + (cell.Width() - w) / 2, icon.Bottom + 2, w, std::min(text.Height(), cell.Bottom - icon.Bottom - 4) + 2);
  } else {
    icon = Bounds(cell.Left + 2, cell.Top + (cell.Height() - iconH) / 2, iconW, iconH);
    int x = icon.Right + (iconW > 0 ? 2 : 0);
    int right = FViewStyle == vsReport && FColumns->Count() > 0 ? cell.Left + FColumns->Items(0)->Width() : cell.Right;
    // In a report the label ends with the first column. The inner max covers a column narrower
    // than the icon: the label then has no width instead of a negative one.
    label = Rect(x, cell.Top, std::min(x + textW, std::max(x, right)), cell.Bottom);
  }
  switch (Code) {
    case drIcon: return icon;
    case drLabel: return label;
    case drSelectBounds:
      // With row select the highlight starts behind the icon and runs across all columns.
      if (FViewStyle == vsReport && FRowSelect) return Rect(label.Left, cell.Top, cell.Right, cell.Bottom);
      return Rect(std::min(icon.Left, label.Left), std::min(icon.Top, label.Top), std::max(icon.Right, label.Right),
                  std::max(icon.Bottom, label.Bottom));
    default: return cell;
  }
}

TRect TCustomListView::HeaderRect(int Column) {
  TLayout l = Layout();
  int x = -FHorzPos;
  for (int i = 0; i < Column; ++i) x += FColumns->Items(i)->Width();
  return Bounds(x, 0, FColumns->Items(Column)->Width(), l.HeaderHeight);
}

int TCustomListView::HeaderAt(int X, int Y) {
  // Gives -1 for the other styles, a hidden header, and a point beyond the strip; the empty part
  // after the last column also ends in -1.
  if (FViewStyle != vsReport || !FShowColumnHeaders || Y < 0 || Y >= Layout().HeaderHeight) return -1;
  for (int i = 0; i < FColumns->Count(); ++i)
    if (PtInRect(HeaderRect(i), {X, Y})) return i;
  return -1;
}

TListItem* TCustomListView::GetItemAt(int X, int Y) {
  // HeaderAt alone is not enough, as the strip goes on past the last column and a click there must
  // not hit an item.
  if (HeaderAt(X, Y) >= 0 || (FViewStyle == vsReport && Y < Layout().HeaderHeight)) return nullptr;
  for (int i = 0; i < FItems->Count(); ++i)
    if (PtInRect(ItemRect(i, drSelectBounds), {X, Y})) return FItems->Item(i);
  return nullptr;
}

TListItem* TCustomListView::TopItem() {
  if (FItems->Count() == 0) return nullptr;
  TLayout l = Layout();
  // The first item of the top line: with 3 per line and FScroll 2, item 6.
  int i = FViewStyle == vsReport ? FScroll : FScroll * l.PerLine;
  return i < FItems->Count() ? FItems->Item(i) : nullptr;
}

void TCustomListView::ScrollTo(int Offset) {
  TLayout l = Layout();
  // Rounded up so a partly filled last line counts: 10 items at 3 per line make 4 lines.
  int lines = (FItems->Count() + l.PerLine - 1) / l.PerLine;
  int shown = FViewStyle == vsList ? ClientWidth() / std::max(1, l.CellW)
                                   : (ClientHeight() - l.HeaderHeight) / std::max(1, l.CellH);
  // With 4 lines and room for 3 the last position is 1. Partly visible lines are not in shown, so
  // the last line can come fully into view, and counting at least one keeps a tiny window
  // scrollable.
  int maxScroll = std::max(0, lines - std::max(1, shown));
  Offset = std::clamp(Offset, 0, maxScroll);
  // The report's columns scroll sideways as far as they reach past the right edge.
  int horz = FViewStyle == vsReport ? std::clamp(FHorzPos, 0, std::max(0, l.CellW - ClientWidth())) : 0;
  if (Offset != FScroll || horz != FHorzPos) {
    FScroll = Offset;
    FHorzPos = horz;
    Invalidate();
  }
  // Done even when the position stays, because the number of lines or the page size may have
  // changed.
  UpdateScrollBars();
}

void TCustomListView::ScrollSideways(int Pos) {
  FHorzPos = Pos;
  ScrollTo(FScroll);
}

void TCustomListView::UpdateScrollBars() {
  // Positions can be set before there is a window; CreateWnd calls ScrollTo and so brings the bars
  // up to date.
  if (!HandleAllocated()) return;
  TLayout l = Layout();
  int lines = (FItems->Count() + l.PerLine - 1) / l.PerLine;
  int shown = FViewStyle == vsList ? ClientWidth() / std::max(1, l.CellW)
                                   : (ClientHeight() - l.HeaderHeight) / std::max(1, l.CellH);
  // The list scrolls sideways through its columns, the other styles down their lines.
  int bar = FViewStyle == vsList ? SB_HORZ : SB_VERT;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // A scroll bar's last position is nMax - nPage + 1. With 4 lines and 3 shown that is 3 - 3 + 1 =
  // 1, the same limit as in ScrollTo, and the two must stay in step.
  si.nMax = std::max(0, lines - 1);
  si.nPage = static_cast<UINT>(std::max(1, shown));
  si.nPos = FScroll;
  SetScrollInfo(Handle(), bar, si, true);
  if (FViewStyle == vsReport && l.CellW > ClientWidth()) {
    // The same rule in pixels: columns of 300 in a client width of 250 give 299 - 250 + 1 = 50 as
    // the last position.
    si.nMax = l.CellW - 1;
    si.nPage = static_cast<UINT>(std::max(1, ClientWidth()));
    si.nPos = FHorzPos;
    SetScrollInfo(Handle(), SB_HORZ, si, true);
    ShowScrollBar(Handle(), SB_HORZ, true);
  } else {
    // The window has both bars in its style, so the one this view style does not use has to be
    // hidden.
    ShowScrollBar(Handle(), bar == SB_HORZ ? SB_VERT : SB_HORZ, false);
  }
}

void TCustomListView::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Both are requested at creation because the view style, which decides the bar in use, can
  // change later.
  Params.Style |= WS_VSCROLL | WS_HSCROLL;
}

void TCustomListView::CreateWnd() {
  TCustomControl::CreateWnd();
  ScrollTo(FScroll);
}

void TCustomListView::Resize() {
  TCustomControl::Resize();
  // A new size changes the items per line and the lines shown, so the old position may lie past
  // the end.
  ScrollTo(FScroll);
}

void TCustomListView::MakeItemVisible(int Index) {
  // An item that is no longer in the list has index -1.
  if (Index < 0) return;
  TLayout l = Layout();
  int line = Index / l.PerLine;
  int shown = std::max(1, FViewStyle == vsList ? ClientWidth() / std::max(1, l.CellW)
                                                : (ClientHeight() - l.HeaderHeight) / std::max(1, l.CellH));
  if (line < FScroll) ScrollTo(line);
  else if (line >= FScroll + shown) ScrollTo(line - shown + 1);
}

bool TCustomListView::StartEdit(TListItem* Item) {
  if (Item == nullptr || !HandleAllocated()) return false;
  // A rename still open on another item is kept first, as there is only one edit.
  FinishEdit(false);
  if (!CanEdit(Item)) return false;
  // Must come before ItemRect, whose result depends on the scroll position.
  MakeItemVisible(Item->Index());
  FEditItem = Item;
  TRect r = ItemRect(Item->Index(), drLabel);
  // Leaves room to type: a label 30 wide gets an edit of 80, one of 100 gets 120. Icon captions
  // keep their width.
  if (FViewStyle != vsIcon) r.Right = std::max(r.Right + 20, r.Left + 80);
  FEditing->Start(r, Item->Caption());
  return true;
}

void TCustomListView::FinishEdit(bool Cancel) {
  TListItem* item = FEditItem;
  if (item == nullptr) return;
  // Cleared before Stop and the handlers run, so that a nested call, such as one from the edit
  // losing focus, returns at the test above and the caption is not set twice.
  FEditItem = nullptr;
  String text = FEditing->Text();
  FEditing->Stop();
  if (!Cancel) Edit(item, text);
  Invalidate();
}

void TCustomListView::SelectRange(int From, int To) {
  int lo = std::min(From, To), hi = std::max(From, To);
  // Sets the state of every item, so what lay outside the range before is deselected; the ends may
  // come in either order.
  for (int i = 0; i < FItems->Count(); ++i) FItems->Item(i)->SetSelected(i >= lo && i <= hi);
}

void TCustomListView::MoveFocus(int Index, TShiftState Shift) {
  if (FItems->Count() == 0) return;
  // Callers may step past either end: in a list of 10, index 14 becomes 9 and -3 becomes 0.
  Index = std::clamp(Index, 0, FItems->Count() - 1);
  TListItem* item = FItems->Item(Index);
  int anchor = FAnchor;
  if (FMultiSelect && Shift.Contains(ssShift) && anchor >= 0) {
    SelectRange(anchor, Index);
    // Set directly so that the anchor stays put: from anchor 2, Shift to 5 selects 2 to 5, and
    // Shift back to 4 then leaves 2 to 4.
    FFocused = item;
  } else if (FMultiSelect && Shift.Contains(ssCtrl)) {
    FFocused = item;  // Ctrl moves the focus only; Ctrl+Space selects
  } else {
    SetSelected(item);
  }
  MakeItemVisible(Index);
  Invalidate();
}

void TCustomListView::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // The inherited method sets Key to 0 when it has dealt with the key.
  if (Key == 0 || FItems->Count() == 0) return;
  TLayout l = Layout();
  int i = FFocused != nullptr ? FFocused->Index() : -1;
  // A report page is one row less than fits, so one row stays in sight as a reference; in the
  // other styles a page is one line of items.
  int page = std::max(1, FViewStyle == vsReport ? (ClientHeight() - l.HeaderHeight) / std::max(1, l.CellH) - 1 : l.PerLine);
  // Up and down go along the lines of icons; in the list they walk the columns.
  int vertical = FViewStyle == vsIcon || FViewStyle == vsSmallIcon ? l.PerLine : 1;
  int horizontal = FViewStyle == vsList ? l.PerLine : FViewStyle == vsReport ? 0 : 1;
  switch (Key) {
    case VK_UP: MoveFocus(i < 0 ? 0 : i - vertical, Shift); break;
    case VK_DOWN: MoveFocus(i + vertical, Shift); break;
    case VK_LEFT:
      // A report has no sideways neighbours. Returning with Key unchanged leaves the key marked as
      // not handled, as the other early returns below do.
      if (horizontal == 0) return;
      MoveFocus(i < 0 ? 0 : i - horizontal, Shift);
      break;
    case VK_RIGHT:
      if (horizontal == 0) return;
      MoveFocus(i + horizontal, Shift);
      break;
    case VK_HOME: MoveFocus(0, Shift); break;
    case VK_END: MoveFocus(FItems->Count() - 1, Shift); break;
    case VK_PRIOR: MoveFocus(i - page, Shift); break;
    case VK_NEXT: MoveFocus(i + page, Shift); break;
    case VK_SPACE:
      if (FFocused == nullptr) return;
      if (Shift.Contains(ssCtrl) && FMultiSelect) FFocused->SetSelected(!FFocused->Selected());
      else FFocused->SetSelected(true);
      break;
    case VK_F2:
      if (FFocused != nullptr) StartEdit(FFocused);
      break;
    case 'A':
      if (!Shift.Contains(ssCtrl)) return;
      SelectAll();
      break;
    default: return;
  }
  Key = 0;
}

void TCustomListView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Read before SetFocus, so a click that only brings the focus here cannot start a rename.
  bool wasFocused = Focused();
  if (CanFocus() && !Focused()) SetFocus();
  // A new press cancels a rename that is still waiting for its timer.
  if (HandleAllocated()) KillTimer(Handle(), kListEditTimer);
  FClickedItem = nullptr;
  int header = HeaderAt(X, Y);
  if (header >= 0 && Button == mbLeft) {
    // Pressing only sinks the header; ColClick follows in MouseUp when the button is released over
    // the same one.
    FPressedHeader = header;
    Invalidate();
  } else if (Button == mbLeft || Button == mbRight) {
    TListItem* item = GetItemAt(X, Y);
    if (item == nullptr) {
      if (!Shift.Contains(ssCtrl) && !Shift.Contains(ssShift)) ClearSelection();
    } else if (Button == mbLeft && FMultiSelect && Shift.Contains(ssCtrl)) {
      item->SetSelected(!item->Selected());
      FFocused = item;
      FAnchor = item->Index();
    } else if (Button == mbLeft && FMultiSelect && Shift.Contains(ssShift) && FAnchor >= 0) {
      SelectRange(FAnchor, item->Index());
      FFocused = item;
    } else if (Button == mbRight && item->Selected()) {
      // A right click on a selected item leaves a multiple selection as it is.
      FFocused = item;
    } else {
      // A second click on the only selected caption renames it (once the double click
      // has passed).
      bool onLabel = PtInRect(ItemRect(item->Index(), drLabel), {X, Y});
      // Tested before SetSelected, which would make any clicked item the only selected one.
      if (Button == mbLeft && !Shift.Contains(ssDouble) && wasFocused && onLabel && item->Selected() && SelCount() == 1)
        FClickedItem = item;
      SetSelected(item);
    }
    Invalidate();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FPressedHeader >= 0) {
    int pressed = FPressedHeader;
    // Reset before ColClick, so its handler finds no header pressed.
    FPressedHeader = -1;
    Invalidate();
    if (HeaderAt(X, Y) == pressed) ColClick(FColumns->Items(pressed));
  }
  if (FClickedItem != nullptr && GetItemAt(X, Y) == FClickedItem && HandleAllocated())
    SetTimer(Handle(), kListEditTimer, GetDoubleClickTime());
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomListView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // A turn of less than one notch still counts as one in its direction: 240 gives 2, -60 gives -1.
  // Positive turns scroll towards the start, hence the subtraction below.
  int notches = WheelDelta / WHEEL_DELTA != 0 ? WheelDelta / WHEEL_DELTA : (WheelDelta > 0 ? 1 : -1);
  ScrollTo(FScroll - notches * (FViewStyle == vsIcon ? 1 : 3));
  return true;
}

void TCustomListView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Claims the arrows and characters, which a dialog would otherwise use to move between its
    // controls.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_LBUTTONDBLCLK:
      if (HandleAllocated()) KillTimer(Handle(), kListEditTimer);
      FClickedItem = nullptr;
      break;
    case WM_TIMER:
      if (Message.WParam == kListEditTimer) {
        // Timers repeat until killed, and this one is to fire once.
        KillTimer(Handle(), kListEditTimer);
        TListItem* item = FClickedItem;
        FClickedItem = nullptr;
        // The selection may have changed while the timer ran.
        if (item != nullptr && item->Selected()) StartEdit(item);
        return;
      }
      break;
    case WM_HSCROLL:
      if (FViewStyle == vsReport) {
        int page = std::max(1, ClientWidth());
        switch (static_cast<int>(LOWORD(Message.WParam))) {
          case SB_LINELEFT: ScrollSideways(FHorzPos - kHorzLine); break;
          case SB_LINERIGHT: ScrollSideways(FHorzPos + kHorzLine); break;
          case SB_PAGELEFT: ScrollSideways(FHorzPos - page); break;
          case SB_PAGERIGHT: ScrollSideways(FHorzPos + page); break;
          case SB_LEFT: ScrollSideways(0); break;
          // The full width lies past the last position; ScrollTo clamps it.
          case SB_RIGHT: ScrollSideways(Layout().CellW); break;
          case SB_THUMBPOSITION:
          case SB_THUMBTRACK: ScrollSideways(static_cast<std::int16_t>(HIWORD(Message.WParam))); break;
          default: break;
        }
        return;
      }
      // The list's horizontal bar moves by lines like the vertical one, and the left and right
      // codes have the same values as up and down.
      [[fallthrough]];
    case WM_VSCROLL:
      switch (static_cast<int>(LOWORD(Message.WParam))) {
        case SB_LINEUP: ScrollTo(FScroll - 1); break;
        case SB_LINEDOWN: ScrollTo(FScroll + 1); break;
        case SB_PAGEUP: ScrollTo(FScroll - 5); break;
        case SB_PAGEDOWN: ScrollTo(FScroll + 5); break;
        case SB_TOP: ScrollTo(0); break;
        case SB_BOTTOM: ScrollTo(FItems->Count()); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: ScrollTo(static_cast<std::int16_t>(HIWORD(Message.WParam))); break;
        default: break;
      }
      return;
    // The highlight colours depend on the focus, so both changes repaint.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_FONTCHANGED: Invalidate(); break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TCustomListView::Paint() {
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  TRect client = ClientRect();
  dc->FillRect(client, SolidBrush(ColorToRGB(Color())));
  TLayout l = Layout();
  // The view still counts as focused while its rename edit has the focus, so the highlight does
  // not fade during a rename.
  bool focused = Focused() || (FEditItem != nullptr && FEditing->Focused());
  dc->SelectFont(Font()->LogFont());
  dc->SetBkMode(TRANSPARENT);
  TImageList* images = CurrentImages();
  // Indexed by a column's alignment, so the order must match the values of TAlignment.
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  for (int i = 0; i < FItems->Count(); ++i) {
    TRect cell = ItemRect(i, drBounds);
    // Skips what cannot be seen. With a header of 20, rows of 17 and FScroll 3, row 2 ends at
    // exactly 20 and is left out. Outside the report HeaderHeight is 0.
    if (cell.Bottom <= l.HeaderHeight || cell.Top >= client.Bottom || cell.Right <= 0 || cell.Left >= client.Right) continue;
    TListItem* item = FItems->Item(i);
    // FHideSelection affects only the drawing; the item stays selected.
    bool selected = item->Selected() && (focused || !FHideSelection);
    COLORREF selBack = GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    COLORREF selText = focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ColorToRGB(Font()->Color());
    COLORREF text = Enabled() ? ColorToRGB(Font()->Color()) : GetSysColor(COLOR_GRAYTEXT);
    TRect icon = ItemRect(i, drIcon), label = ItemRect(i, drLabel), sel = ItemRect(i, drSelectBounds);
    // An image index outside the list, such as -1, leaves the icon's place empty.
    if (images != nullptr && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count())
      images->Draw(canvas, icon.Left, icon.Top + (icon.Height() - images->Height()) / 2, item->ImageIndex());
    bool rowSelect = FViewStyle == vsReport && FRowSelect;
    TRect back = rowSelect ? sel : label;
    if (selected) dc->FillRect(back, SolidBrush(selBack));
    // The edit lies over this label, and drawing the old caption would show around it.
    if (item != FEditItem) {
      dc->SetTextColor(selected ? selText : text);
      TRect t = label;
      if (FViewStyle == vsIcon) dc->DrawText(item->Caption(), t, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      else {
        t.Left += 2;
        dc->DrawText(item->Caption(), t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      }
    }
    if (FViewStyle == vsReport) {
      int x = FColumns->Count() > 0 ? cell.Left + FColumns->Items(0)->Width() : cell.Right;
      for (int c = 1; c < FColumns->Count(); ++c) {
        TListColumn* col = FColumns->Items(c);
        // Column 0 holds the caption, so column c shows sub-item c - 1; an item with too few
        // sub-items leaves the cell blank.
        String s = c - 1 < item->SubItems()->Count() ? item->SubItems()->Strings(c - 1) : String();
        TRect t = Rect(x + 6, cell.Top, x + col->Width() - 6, cell.Bottom);
        // Without row select the highlight covers only the label, so the other cells keep the
        // normal text colour.
        dc->SetTextColor(selected && rowSelect ? selText : text);
        dc->DrawText(s, t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | kAlign[col->Alignment()]);
        x += col->Width();
      }
    }
    // Drawn for an unselected item too, which is how a focus moved with Ctrl can be seen.
    if (focused && item == FFocused) dc->DrawFocusRect(back);
  }
  if (FViewStyle == vsReport && FShowColumnHeaders) {
    // Shifted by the same amount as the rows, which keeps the headers over their columns.
    int x = -FHorzPos;
    for (int c = 0; c < FColumns->Count(); ++c) {
      TListColumn* col = FColumns->Items(c);
      TRect r = Bounds(x, 0, col->Width(), l.HeaderHeight);
      dc->FillRect(r, SolidBrush(GetSysColor(COLOR_BTNFACE)));
      TRect e = r;
      dc->DrawEdge(e, c == FPressedHeader ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
      TRect t = Rect(r.Left + 6, r.Top, r.Right - 6, r.Bottom);
      // Moves the caption with the sunken edge, so the header looks pushed in.
      if (c == FPressedHeader) OffsetRect(t, 1, 1);
      dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
      dc->DrawText(col->Caption(), t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | kAlign[col->Alignment()]);
      x += col->Width();
    }
    // The header goes on as an empty button to the right edge.
    if (x < client.Right) {
      TRect r = Rect(x, 0, client.Right, l.HeaderHeight);
      dc->FillRect(r, SolidBrush(GetSysColor(COLOR_BTNFACE)));
      dc->DrawEdge(r, EDGE_RAISED, BF_RECT);
    }
  }
}

TRAVEL_IMPLEMENT_CLASS(TCustomListView, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TListView, TCustomListView)
