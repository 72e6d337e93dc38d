/*
 * Adds a check box to each row of a list box, keeping the box's state and enabled flag in the
 * list's own items. A press on the box and the Space key both end in ToggleClickCheck, which steps
 * the state and then fires OnClickCheck; SetState called from the program repaints without firing
 * it. DrawItem paints the box and leaves the rest of the row to the base class.
 */
#include "platform/ui/CheckLst.h"

#include <string>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Exceptions.h"

TRAVEL_IMPLEMENT_CLASS(TCheckListBox, TCustomListBox)

namespace {
constexpr int kBoxSize = 13;
}  // namespace

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

void TCheckListBox::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// 13 pixels of box with 2 on either side make 17. Drawing and hit testing both use this width, so
// they stay in step.
int TCheckListBox::CheckWidth() const { return kBoxSize + 4; }

TCheckBoxState TCheckListBox::State(int Index) const {
  CheckIndex(Index);
  return static_cast<TCheckBoxState>(Item(Index).State);
}

void TCheckListBox::SetState(int Index, TCheckBoxState Value) {
  CheckIndex(Index);
  if (Item(Index).State == Value) return;
  Item(Index).State = Value;
  Invalidate();
}

bool TCheckListBox::ItemEnabled(int Index) const {
  CheckIndex(Index);
  return Item(Index).Enabled;
}

void TCheckListBox::SetItemEnabled(int Index, bool Value) {
  CheckIndex(Index);
  Item(Index).Enabled = Value;
  Invalidate();
}

void TCheckListBox::SetFlat(bool Value) {
  FFlat = Value;
  Invalidate();
}

void TCheckListBox::ClickCheck() {
  if (OnClickCheck) OnClickCheck(this);
}

void TCheckListBox::ToggleClickCheck(int Index) {
  // Space passes ItemIndex unchecked, so an index outside the list is ignored here instead of
  // raising the error that State would.
  if (Index < 0 || Index >= Count() || !Item(Index).Enabled) return;
  TCheckBoxState s = State(Index);
  switch (s) {
    case cbUnchecked: s = FAllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: s = cbUnchecked; break;
    case cbGrayed: s = cbChecked; break;
  }
  SetState(Index, s);
  ClickCheck();
}

void TCheckListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  // The box sits left of the item on the list's own colour; the item's text follows it.
  TRect box = Rect;
  box.Right = box.Left + CheckWidth();
  TCanvas* c = Canvas();
  TColor brush = c->Brush()->Color();
  c->Brush()->SetColor(Color());
  c->FillRect(box);
  // The brush colour is put back because the inherited DrawItem uses the same canvas for the rest
  // of the row.
  c->Brush()->SetColor(brush);
  if (Index >= 0 && Index < Count()) {
    TRect r = Bounds(box.Left + 2, box.Top + (box.Height() - kBoxSize) / 2, kBoxSize, kBoxSize);
    UINT st = DFCS_BUTTONCHECK;
    TCheckBoxState cs = static_cast<TCheckBoxState>(Item(Index).State);
    if (cs == cbChecked) st |= DFCS_CHECKED;
    // Replaces the style instead of adding to it: greyed is the three-state box drawn checked. The
    // flat and inactive flags are added afterwards and so apply to each state.
    if (cs == cbGrayed) st = DFCS_BUTTON3STATE | DFCS_CHECKED;
    if (FFlat) st |= DFCS_FLAT;
    if (!Item(Index).Enabled || !Enabled()) st |= DFCS_INACTIVE;
    c->Handle()->DrawFrameControl(r, DFC_BUTTON, st);
  }
  Rect.Left = box.Right;
  if (Index >= 0 && Index < Count() && !Item(Index).Enabled) c->Font()->SetColor(clGrayText);
  TCustomListBox::DrawItem(Index, Rect, State);
}

void TCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The inherited call may run a handler that frees the list, so the reference is tested before
  // any member is used again.
  TObjectRef alive(this);
  TCustomListBox::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  // A press on the box toggles it.
  int i = ItemAtPos({X, Y}, true);
  if (i >= 0 && X - ItemRect(i).Left < CheckWidth()) ToggleClickCheck(i);
}

void TCheckListBox::KeyPress(char32_t& Key) {
  if (Key == U' ') {
    ToggleClickCheck(ItemIndex());
    // Zeroing the key marks Space as used up.
    Key = 0;
    return;
  }
  TCustomListBox::KeyPress(Key);
}
