#include "suite/editors-extra/cxGroupBox.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "suite/foundation/cxGraphics.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomGroupBoxProperties, TcxCustomEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGroupBox, TcxCustomEdit)
TRAVEL_IMPLEMENT_CLASS(TcxButtonGroupItem, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TcxButtonGroupItems, TOwnedCollection)
TRAVEL_IMPLEMENT_CLASS(TcxCustomButtonGroupProperties, TcxCustomGroupBoxProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomButtonGroup, TcxCustomGroupBox)

namespace {
// Text measured in a font on a private canvas (the font may go away afterwards).
TSize MeasureText(TFont* AFont, const String& AText) {
  TBitmap B;
  B.SetSize(1, 1);
  B.Canvas()->Font()->Assign(AFont);
  return B.Canvas()->TextExtent(AText);
}
}  // namespace

TClass TcxCustomGroupBoxProperties::GetEditClass() { return TcxCustomGroupBox::StaticClass(); }

// The group box ------------------------------------------------------------------------------------

TcxCustomGroupBox::~TcxCustomGroupBox() = default;

void TcxCustomGroupBox::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  ControlStyle().Include(csAcceptsControls);
  ControlStyle().Include(csCaptureMouse);
  ControlStyle().Include(csClickEvents);
  SetParentColor(true);
  SetBounds(Left(), Top(), 105, 185);
  SetAutoSize(false);
  SetTabStop(false);
  FCaptionFont = std::make_unique<TFont>();
  UpdateCaptionFont();
  UpdateVisibleCaption();
}

void TcxCustomGroupBox::SetCaptionAlignment(TcxCaptionAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  UpdateCaptionFont();
  UpdateVisibleCaption();
  CheckHotTrack();
  Realign();
  Invalidate();
}

void TcxCustomGroupBox::UpdateCaptionFont() {
  if (IsInplace() || !FCaptionFont) return;
  FCaptionFont->Assign(Style()->Font());
  if (IsVerticalCaption()) FCaptionFont->SetOrientation(FAlignment <= alLeftBottom ? 900 : 2700);
  else FCaptionFont->SetOrientation(0);
}

void TcxCustomGroupBox::UpdateVisibleCaption() {
  FVisibleCaption = IsVerticalCaption() ? StripHotkey(Caption()) : Caption();
}

int TcxCustomGroupBox::CaptionHeight() {
  return MeasureText(Style()->Font(), "Qq").cy;
}

TRect TcxCustomGroupBox::GetClientExtent() {
  TRect E{2, 2, 2, 2};  // the etched frame
  if (IsInplace() || FAlignment == alCenterCenter) return E;
  const int h = CaptionHeight() + 3;
  if (FAlignment <= alTopRight) E.Top = h;
  else if (FAlignment <= alBottomRight) E.Bottom = h;
  else if (FAlignment <= alLeftBottom) E.Left = h;
  else E.Right = h;
  return E;
}

void TcxCustomGroupBox::AdjustClientRect(TRect& R) const {
  const TRect E = const_cast<TcxCustomGroupBox*>(this)->GetClientExtent();
  R = Rect(E.Left, E.Top, Width() - E.Right, Height() - E.Bottom);
}

TRect TcxCustomGroupBox::CaptionRect() {
  if (FVisibleCaption.empty()) return {};
  const int h = MeasureText(Style()->Font(), "Qq").cy;
  const int w = MeasureText(Style()->Font(), FVisibleCaption).cx;
  const int W = Width(), H = Height();
  switch (FAlignment) {
    case alTopLeft: return Rect(8, 0, 8 + w, h);
    case alTopCenter: return ::Bounds((W - w) / 2, 0, w, h);
    case alTopRight: return ::Bounds(W - 8 - w, 0, w, h);
    case alBottomLeft: return Rect(8, H - h - 2, 8 + w, H - 2);
    case alBottomCenter: return ::Bounds((W - w) / 2, H - h - 2, w, h);
    case alBottomRight: return ::Bounds(W - 8 - w, H - h - 2, w, h);
    case alLeftTop: return Rect(-1, 8, h - 1, 8 + w);
    case alLeftCenter: {
      const int bottom = H - (H - w) / 2;
      return Rect(-1, bottom - w, h - 1, bottom);
    }
    case alLeftBottom: return Rect(-1, H - 8 - w, h - 1, H - 8);
    case alRightTop: return Rect(W - h + 1, 8, W + 1, 8 + w);
    case alRightCenter: return ::Bounds(W - h + 1, (H - w) / 2, h, w);
    case alRightBottom: return Rect(W - h + 1, H - 8 - w, W + 1, H - 8);
    case alCenterCenter: return ::Bounds((W - w) / 2, (H - h) / 2, w, h);
  }
  return {};
}

void TcxCustomGroupBox::Paint() {
  TcxCanvas* C = Canvas();
  const TColor Back = Style()->Color();
  C->SetBrushColor(Back);
  if (IsInplace()) {
    C->FillRect(ClientRect());
    return;
  }
  C->SetFont(Style()->Font());
  const int h = C->TextHeight("Qq");
  // The frame line runs through the middle of the caption.
  TRect F = ClientRect();
  if (FAlignment != alCenterCenter) {
    if (FAlignment <= alTopRight) F.Top = h / 2;
    else if (FAlignment <= alBottomRight) F.Bottom -= h / 2 + 2;
    else if (FAlignment <= alLeftBottom) F.Left = h / 2;
    else F.Right -= h / 2;
  }
  C->FillRect(ClientRect());
  // The etched frame: a light frame one pixel right and down, the shadow frame over it.
  C->FrameRect(Rect(F.Left + 1, F.Top + 1, F.Right, F.Bottom), clBtnHighlight);
  C->FrameRect(Rect(F.Left, F.Top, F.Right - 1, F.Bottom - 1), clBtnShadow);
  if (FVisibleCaption.empty()) return;
  const TRect R = CaptionRect();
  C->SetBrushColor(Back);
  C->FillRect(R);
  TFont* Font = FCaptionFont.get();
  Font->SetColor(Enabled() ? Style()->Font()->Color() : clBtnShadow);
  C->SetFont(Font);
  if (IsVerticalCaption()) {
    C->Brush()->SetStyle(bsClear);
    if (FAlignment <= alLeftBottom) C->Canvas()->TextOut(R.Left, R.Bottom - 1, FVisibleCaption);
    else C->Canvas()->TextOut(R.Right, R.Top + 1, FVisibleCaption);
    C->Brush()->SetStyle(bsSolid);
  } else {
    C->DrawText(FVisibleCaption, R, cxtfLeft | cxtfVCenter | cxtfSingleLine | cxtfShowPrefix, Enabled());
  }
}

void TcxCustomGroupBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      TcxCustomEdit::Dispatch(Message);
      UpdateVisibleCaption();
      CheckHotTrack();
      Invalidate();
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(char32_t(Message.WParam), Caption()) && CanFocus()) {
        // The accelerator moves into the box: its first child takes the focus.
        FAccelHandling = true;
        SelectFirstChild();
        FAccelHandling = false;
        Message.Result = 1;
        return;
      }
      break;
    case WM_ERASEBKGND: Message.Result = 1; return;
    default: break;
  }
  TcxCustomEdit::Dispatch(Message);
}

void TcxCustomGroupBox::SelectFirstChild() {
  TWinControl* First = nullptr;
  for (int I = 0; I < ControlCount(); ++I) {
    auto* C = dynamic_cast<TWinControl*>(Controls(I));
    if (C == nullptr || !C->CanFocus() || !C->TabStop()) continue;
    if (First == nullptr || C->TabOrder() < First->TabOrder()) First = C;
  }
  if (First != nullptr) First->SetFocus();
}

// Button group items --------------------------------------------------------------------------------

void TcxButtonGroupItem::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxButtonGroupItem*>(Source)) {
    SetCaption(S->FCaption);
    SetEnabled(S->FEnabled);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TcxButtonGroupItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

void TcxButtonGroupItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed(false);
}

void TcxButtonGroupItems::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TOwnedCollection::Notify(Item, Action);
  if (Action == cnExtracting) return;  // a delete reports once, before it frees the item
  FNotifying = true;
  FNotifyIndex = Item->Index();
  FNotifyAction = Action == cnAdded ? 0 : 1;
  if (auto* P = dynamic_cast<TcxCustomEditProperties*>(GetOwner())) P->Changed();
  FNotifying = false;
}

void TcxButtonGroupItems::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  if (auto* P = dynamic_cast<TcxCustomEditProperties*>(GetOwner())) P->Changed();
}

// Button group properties ----------------------------------------------------------------------------

TcxCustomButtonGroupProperties::~TcxCustomButtonGroupProperties() = default;

void TcxCustomButtonGroupProperties::AfterConstruction() {
  TcxCustomGroupBoxProperties::AfterConstruction();
  FItems = CreateItems();
}

std::unique_ptr<TcxButtonGroupItems> TcxCustomButtonGroupProperties::CreateItems() {
  return std::make_unique<TcxButtonGroupItems>(this, TcxButtonGroupItem::StaticClass());
}

TClass TcxCustomButtonGroupProperties::GetEditClass() { return TcxCustomButtonGroup::StaticClass(); }

void TcxCustomButtonGroupProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomButtonGroupProperties*>(Source);
  if (S == nullptr) {
    TcxCustomGroupBoxProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TcxCustomGroupBoxProperties::Assign(Source);
    SetColumns(S->FColumns);
    FItems->Assign(S->FItems.get());
    SetWordWrap(S->FWordWrap);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int TcxCustomButtonGroupProperties::GetColumnCount() {
  const int Count = FItems ? FItems->Count() : 0;
  if (Count == 0) return 0;
  const int C = std::max(1, std::min(FColumns, Count));
  const int Rows = (Count + C - 1) / C;
  return (Count + Rows - 1) / Rows;
}

void TcxCustomButtonGroupProperties::SetColumns(int Value) {
  Value = std::max(1, Value);
  if (FColumns == Value) return;
  FColumns = Value;
  Changed();
}

void TcxCustomButtonGroupProperties::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Changed();
}

// The button group ----------------------------------------------------------------------------------

TcxCustomButtonGroup::~TcxCustomButtonGroup() = default;

void TcxCustomButtonGroup::AfterConstruction() {
  TcxCustomGroupBox::AfterConstruction();
  SetTabStop(true);
  FCreating = false;
  UpdateButtons();
}

void TcxCustomButtonGroup::BeforeDestruction() {
  SyncButtonCount(0);
  TcxCustomGroupBox::BeforeDestruction();
}

void TcxCustomButtonGroup::InitButton(TWinControl* AButton) {
  AButton->SetParentShowHint(false);
  AButton->SetVisible(Visible());
  AButton->SetParentColor(true);
  AButton->SetParent(this);
  AButton->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { DoEditKeyDown(Key, Shift); };
}

void TcxCustomButtonGroup::SyncButtonCount(int ACount) {
  TcxButtonGroupItems* Items = ButtonGroupProperties()->Items();
  if (Items != nullptr && Items->Notifying() && ACount > 0) {
    const int I = Items->NotifyIndex();
    if (Items->NotifyAction() == 0 && int(FButtons.size()) < ACount) {
      TWinControl* B = CreateButton();
      FButtons.insert(FButtons.begin() + std::clamp(I, 0, int(FButtons.size())), B);
      InitButton(B);
      return;
    }
    if (Items->NotifyAction() == 1 && I >= 0 && I < int(FButtons.size())) {
      TWinControl* B = FButtons[size_t(I)];
      FButtons.erase(FButtons.begin() + I);
      delete B;
      return;
    }
  }
  while (int(FButtons.size()) < ACount) {
    TWinControl* B = CreateButton();
    FButtons.push_back(B);
    InitButton(B);
  }
  while (int(FButtons.size()) > ACount) {
    TWinControl* B = FButtons.back();
    FButtons.pop_back();
    delete B;
  }
}

void TcxCustomButtonGroup::UpdateButtons() {
  TcxCustomButtonGroupProperties* P = ButtonGroupProperties();
  const int Count = P->Items()->Count();
  // A delete is reported while the item still counts.
  const bool Deleting = P->Items()->Notifying() && P->Items()->NotifyAction() == 1;
  SyncButtonCount(Deleting ? Count - 1 : Count);
  CheckHotTrack();
  for (int I = 0; I < ButtonCount(); ++I) {
    const int Item = Deleting && I >= P->Items()->NotifyIndex() ? I + 1 : I;
    FButtons[size_t(I)]->SetEnabled(Enabled() && Item < Count && P->Items()->Items(Item)->Enabled());
  }
  ArrangeButtons();
}

void TcxCustomButtonGroup::PropertiesChanged(TObject* Sender) {
  TcxCustomGroupBox::PropertiesChanged(Sender);
  if (!FCreating && !ComponentState().Contains(csReading)) UpdateButtons();
}

void TcxCustomButtonGroup::Resize() {
  TcxCustomGroupBox::Resize();
  if (!FCreating) ArrangeButtons();
}

int TcxCustomButtonGroup::GetRowCount() {
  const int Columns = std::max(1, ButtonGroupProperties()->GetColumnCount());
  return std::max(1, (ButtonCount() + Columns - 1) / Columns);
}

TRect TcxCustomButtonGroup::ButtonBounds(int Index) {
  const TRect E = GetClientExtent();
  const int Columns = std::max(1, ButtonGroupProperties()->GetColumnCount());
  const int Rows = GetRowCount();
  const int LeftIndent = IsInplace() ? 1 : 6;
  const int ColWidth = (Width() - 6 - E.Left - E.Right) / Columns;
  const int RowHeight = (Height() - E.Top - E.Bottom) / Rows;
  int Top = E.Top;
  if (!IsInplace() && !VisibleCaption().empty()) Top = ((Height() - E.Top - E.Bottom) % Rows) / 2 + E.Top - 2;
  const int Col = Index / Rows, Row = Index % Rows;
  return ::Bounds(ColWidth * Col + E.Left + LeftIndent, RowHeight * Row + Top, ColWidth, RowHeight);
}

void TcxCustomButtonGroup::ArrangeButtons() {
  for (int I = 0; I < ButtonCount(); ++I) {
    FButtons[size_t(I)]->SetBoundsRect(ButtonBounds(I));
    FButtons[size_t(I)]->SetCursor(Cursor());
    FButtons[size_t(I)]->SetVisible(true);
  }
}

int TcxCustomButtonGroup::IndexOfButton(TWinControl* AButton) const {
  const auto It = std::find(FButtons.begin(), FButtons.end(), AButton);
  return It == FButtons.end() ? -1 : int(It - FButtons.begin());
}

int TcxCustomButtonGroup::GetButtonIndexAt(TPoint P) {
  for (int I = 0; I < ButtonCount(); ++I)
    if (PtInRect(ButtonBounds(I), P)) return I;
  return -1;
}

int TcxCustomButtonGroup::GetFocusedButtonIndex() const {
  for (int I = 0; I < int(FButtons.size()); ++I)
    if (FButtons[size_t(I)]->Focused()) return I;
  return -1;
}

bool TcxCustomButtonGroup::Focused() const { return TcxCustomGroupBox::Focused() || GetFocusedButtonIndex() >= 0; }

void TcxCustomButtonGroup::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const int I = GetFocusedButtonIndex();
  if (I < 0) return;
  const int Rows = GetRowCount();
  const int Col = I / Rows, Row = I % Rows;
  const int InColumn = std::min(Rows, ButtonCount() - Col * Rows);
  int Next = -1;
  switch (Key) {
    case VK_LEFT: if (Col > 0) Next = I - Rows; break;
    case VK_RIGHT: if (I + Rows < ButtonCount()) Next = I + Rows; break;
    case VK_UP: if (Row > 0) Next = I - 1; break;
    case VK_DOWN: if (Row < InColumn - 1) Next = I + 1; break;
    default: break;
  }
  if (Next >= 0 && FButtons[size_t(Next)]->CanFocus()) {
    FButtons[size_t(Next)]->SetFocus();
    Key = 0;
  }
  TcxCustomGroupBox::DoEditKeyDown(Key, Shift);
}

#include "platform/ui/ControlTypeInfo.h"

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxCaptionAlignment, "alTopLeft", "alTopCenter", "alTopRight", "alBottomLeft",
                               "alBottomCenter", "alBottomRight", "alLeftTop", "alLeftCenter", "alLeftBottom",
                               "alRightTop", "alRightCenter", "alRightBottom", "alCenterCenter")
