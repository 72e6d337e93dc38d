/*
 * Draws a group box with a caption on any of four sides or in the centre, and builds on it a group
 * of buttons laid out in columns. The view data works out how much room border and caption take,
 * and that extent places the child controls and the buttons. The button group keeps one child
 * control per item: a change in the items reaches the properties, then the control, which adds or
 * deletes buttons and arranges them again. Much of the code relies on the caption alignments being
 * ordered in threes by side.
 */
#include "suite/editors-extra/cxGroupBox.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "platform/gfx/Themes.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/foundation/cxContainer.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/dxThemeManager.h"

TRAVEL_IMPLEMENT_CLASS(TcxGroupBoxStyle, TcxCustomEditStyle)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGroupBoxProperties, TcxCustomEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGroupBox, TcxCustomEdit)
TRAVEL_IMPLEMENT_CLASS(TcxButtonGroupItem, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TcxButtonGroupItems, TOwnedCollection)
TRAVEL_IMPLEMENT_CLASS(TcxCustomButtonGroupProperties, TcxCustomGroupBoxProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomButtonGroup, TcxCustomGroupBox)
TRAVEL_IMPLEMENT_CLASS(TcxGroupBoxViewInfo, TcxCustomTextEditViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGroupBoxViewData, TcxCustomEditViewData)
TRAVEL_IMPLEMENT_CLASS(TcxButtonGroupViewInfo, TcxGroupBoxViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxButtonGroupViewData, TcxGroupBoxViewData)

namespace {
// Text measured in a font on a private canvas (the font may go away afterwards).
TSize MeasureText(TFont* AFont, const String& AText) {
  // Measuring needs a canvas with a bitmap behind it; one pixel is enough because nothing is
  // drawn.
  TBitmap B;
  B.SetSize(1, 1);
  B.Canvas()->Font()->Assign(AFont);
  return B.Canvas()->TextExtent(AText);
}
}  // namespace

TClass TcxCustomGroupBoxProperties::GetEditClass() { return TcxCustomGroupBox::StaticClass(); }
TClass TcxCustomGroupBoxProperties::GetViewDataClass() { return TcxGroupBoxViewData::StaticClass(); }
TClass TcxCustomGroupBoxProperties::GetViewInfoClass() { return TcxGroupBoxViewInfo::StaticClass(); }

// The style's ordinal is the column, so it has to lie within 0 to 5. Hot state 2 picks the second
// row and any other state the first: column 1 gives ebsSingle normally and ebsThick while hot.
TcxEditBorderStyle cxGroupBoxBorderStyle(TcxEditBorderStyle AStyle, int AHotState) {
  static const TcxEditBorderStyle Table[2][6] = {
      {ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsSingle},   // no hot tracking, or not hot
      {ebsFlat, ebsThick, ebsThick, ebsFlat, ebs3D, ebsSingle}};  // hot
  return Table[AHotState == 2 ? 1 : 0][AStyle];
}

// In a cell the buttons follow the look and feel, since the box has no border there. Elsewhere
// they follow the border as it looks in the current hot state, so they can change along with the
// frame.
TcxEditButtonStyle cxButtonGroupButtonStyle(TcxCustomEditStyle* AStyle, bool AInplace, int AHotState) {
  if (AInplace) {
    switch (AStyle->LookAndFeel()->Kind()) {
      case lfFlat: return btsFlat;
      case lfUltraFlat: return btsUltraFlat;
      default: return bts3D;
    }
  }
  const TcxEditBorderStyle Own = AStyle->EditBorderStyle();
  // Tested on the style itself, because the border table turns this style into ebsSingle and the
  // buttons would then come out as btsFlat.
  if (Own == ebsUltraFlat) return btsUltraFlat;
  switch (cxGroupBoxBorderStyle(Own, AHotState)) {
    case ebsSingle:
    case ebsThick:
    case ebsFlat: return btsFlat;
    case ebsUltraFlat: return btsUltraFlat;
    default: return bts3D;
  }
}

// The view data and view info ---------------------------------------------------------------------

void TcxGroupBoxViewInfo::Paint(TcxCanvas* ACanvas) {
  // In a cell the box is its background; a control draws its frame and caption itself.
  ACanvas->SetBrushColor(BackColor);
  ACanvas->FillRect(Bounds());
}

// Gives the box whose caption takes room at an edge. The answer is null in a cell, for another
// kind of editor and for a centred caption, and the extent methods then keep the plain border.
TcxCustomGroupBox* TcxGroupBoxViewData::CaptionedBox() const {
  if (IsInplace()) return nullptr;
  auto* Box = dynamic_cast<TcxCustomGroupBox*>(Edit);
  return Box != nullptr && Box->CaptionAlignment() != alCenterCenter ? Box : nullptr;
}

TcxEditBorderStyle TcxGroupBoxViewData::GetEditBorderStyle(int AHotState) {
  if (IsInplace()) return ebsNone;
  return cxGroupBoxBorderStyle(BorderStyle(), AHotState);
}

void TcxGroupBoxViewData::GetBorderExtent(TRect& AExtent) {
  TcxCustomEditViewData::GetBorderExtent(AExtent);
  TcxCustomGroupBox* Box = CaptionedBox();
  if (Box == nullptr) return;
  const int h = Box->CaptionHeight();
  // Three alignments share a side, so dividing by 3 gives it: alLeftCenter is 7, and 7 / 3 = 2,
  // the left. The frame line runs through the middle of the caption, so half its height replaces
  // the border's extent on that side; a height of 13 gives 7 at the top and 6 at the left.
  switch (Box->CaptionAlignment() / 3) {
    case 0: AExtent.Top = h / 2 + 1; break;
    case 1: AExtent.Bottom = h / 2 + 1; break;
    case 2: AExtent.Left = h / 2; break;
    default: AExtent.Right = h / 2; break;
  }
}

void TcxGroupBoxViewData::GetClientExtent(TcxCustomEditViewInfo* AViewInfo, TRect& AExtent) {
  (void)AViewInfo;
  // The border alone: a group box has neither scroll bars nor edit buttons.
  TcxCustomEditViewData::GetBorderExtent(AExtent);
  TcxCustomGroupBox* Box = CaptionedBox();
  if (Box == nullptr) return;
  // Children have to clear the whole caption and not just the frame line, so the full height plus
  // 3 pixels is kept: a height of 13 gives 16.
  const int h = Box->CaptionHeight() + 3;
  switch (Box->CaptionAlignment() / 3) {
    case 0: AExtent.Top = h; break;
    case 1: AExtent.Bottom = h; break;
    case 2: AExtent.Left = h; break;
    default: AExtent.Right = h; break;
  }
}

bool TcxGroupBoxViewData::HasShadow() {
  // The shadow falls right and below: a caption there would sit on it.
  if (auto* Box = dynamic_cast<TcxCustomGroupBox*>(Edit)) {
    const TcxCaptionAlignment A = Box->CaptionAlignment();
    if ((A >= alBottomLeft && A <= alBottomRight) || (A >= alRightTop && A <= alRightBottom)) return false;
  }
  return TcxCustomEditViewData::HasShadow();
}

// The group box ------------------------------------------------------------------------------------

void TcxGroupBoxStyle::RestoreDefaults() {
  TcxCustomEditStyle::RestoreDefaults();
  TcxContainer* C = GetContainer();
  if (C == nullptr) return;
  TcxStyleController* Controller = StyleController();
  // The box takes its parent's colour by default, unless a style controller assigns a colour,
  // which would be lost if the parent's were used.
  if (Controller == nullptr || !Controller->Style()->IsValueAssigned(csvColor)) C->SetParentColor(true);
}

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
  // The font has to exist before UpdateCaptionFont, which returns at once without it. That test
  // also covers style changes that arrive while the base class is still constructing.
  FCaptionFont = std::make_unique<TFont>();
  UpdateCaptionFont();
  UpdateVisibleCaption();
}

void TcxCustomGroupBox::StyleChanged(TObject* Sender) {
  UpdateCaptionFont();
  TcxCustomEdit::StyleChanged(Sender);
}

// The font and the visible text depend on the side, so both are renewed before the box is measured
// and painted again. Realign is needed because the caption's room moves to another edge and the
// children have to follow.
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
  // The caption has a font of its own so that turning it leaves the style's font level.
  // Orientation counts tenths of a degree: 900 makes a left caption read upwards, 2700 makes a
  // right one read downwards.
  FCaptionFont->Assign(Style()->Font());
  if (IsVerticalCaption()) FCaptionFont->SetOrientation(FAlignment <= alLeftBottom ? 900 : 2700);
  else FCaptionFont->SetOrientation(0);
}

void TcxCustomGroupBox::UpdateVisibleCaption() {
  // A vertical caption is drawn with TextOut, which would show the accelerator mark as a
  // character, so the mark is removed. A level caption keeps it for DrawText to turn into an
  // underline.
  FVisibleCaption = IsVerticalCaption() ? StripHotkey(Caption()) : Caption();
}

int TcxCustomGroupBox::CaptionHeight() {
  // Measured in the style's level font, so the result is the thickness of the caption on whichever
  // side it stands.
  return MeasureText(Style()->Font(), "Qq").cy;
}

TRect TcxCustomGroupBox::GetClientExtent() {
  auto VD = CreateViewData();
  InitializeViewData(VD.get());
  TRect E;
  VD->GetClientExtent(ViewInfo(), E);
  return E;
}

void TcxCustomGroupBox::AdjustClientRect(TRect& R) const {
  const TRect E = const_cast<TcxCustomGroupBox*>(this)->GetClientExtent();
  // The incoming rectangle is replaced, not reduced. A box of 185 by 105 with extents of 16 at the
  // top and 2 elsewhere leaves its children (2, 16, 183, 103).
  R = Rect(E.Left, E.Top, Width() - E.Right, Height() - E.Bottom);
}

// An empty caption gives an empty rectangle. Along the left and right sides the text's length w
// runs down the box and its height h across it, so the two change places.
TRect TcxCustomGroupBox::CaptionRect() {
  if (FVisibleCaption.empty()) return {};
  const int h = MeasureText(Style()->Font(), "Qq").cy;
  // As drawn: a level caption shows its accelerator as an underline, not as a character.
  const int w = MeasureText(Style()->Font(), IsVerticalCaption() ? FVisibleCaption : StripHotkey(FVisibleCaption)).cx;
  const int W = Width(), H = Height();
  // The shadow takes 3 pixels on the right and at the bottom.
  const int s = ViewInfo()->ShadowOn ? 3 : 0;
  // With W 185, w 40 and no shadow, a top centre caption starts at (185 - 40) / 2 = 72; with the
  // shadow's 3 pixels taken off it starts at 71. A left centre caption in a height of 105 ends at
  // 105 - 32 = 73 and starts at 33.
  switch (FAlignment) {
    case alTopLeft: return Rect(8, 0, 8 + w, h);
    case alTopCenter: return ::Bounds((W - s - w) / 2, 0, w, h);
    case alTopRight: return ::Bounds(W - 8 - w - s, 0, w, h);
    case alBottomLeft: return Rect(8, H - h - 2, 8 + w, H - 2);
    case alBottomCenter: return ::Bounds((W - s - w) / 2, H - h - 2, w, h);
    case alBottomRight: return ::Bounds(W - 8 - w - s, H - h - 2, w, h);
    case alLeftTop: return Rect(-1, 8, h - 1, 8 + w);
    case alLeftCenter: {
      const int bottom = H - s - (H - s - w) / 2;
      return Rect(-1, bottom - w, h - 1, bottom);
    }
    case alLeftBottom: return Rect(-1, H - s - 8 - w, h - 1, H - s - 8);
    case alRightTop: return Rect(W - h + 1, 8, W + 1, 8 + w);
    case alRightCenter: return ::Bounds(W - h + 1, (H - w) / 2, h, w);
    case alRightBottom: return Rect(W - h + 1, H - 8 - w, W + 1, H - 8);
    case alCenterCenter: return ::Bounds((W - s - w) / 2, (H - s - h) / 2, w, h);
  }
  return {};
}

bool TcxCustomGroupBox::IsNativePainted() {
  return Style()->LookAndFeel()->NativeStyle() && AreVisualStylesAvailable(dxThemeClassBit(totButton));
}

// Fills the whole client area as well as drawing the frame, so Paint has to call it before it
// draws the caption.
void TcxCustomGroupBox::DrawFrame(TcxCanvas* C, const TRect& ACaptionRect, int h) {
  const int W = Width(), H = Height();
  const int Side = FAlignment / 3;  // 0 top, 1 bottom, 2 left, 3 right, 4 centre
  const TColor Back = Style()->Color();
  if (IsNativePainted()) {
    // The theme's group box, with the caption's gap cut out of it.
    TRect r = Rect(0, 0, W, H);
    // The frame's edge on the caption side moves in by half the caption's height, so that the line
    // meets the middle of the text.
    switch (Side) {
      case 0: r.Top += h / 2; break;
      case 1: r.Bottom -= h / 2; break;
      case 2: r.Left += h / 2; break;
      case 3: r.Right -= h / 2; break;
      default: break;
    }
    // The clip region is saved because the caption's rectangle is cut out of it below. Without the
    // restore after drawing, the caption painted next would be clipped away.
    std::unique_ptr<TcxRegion> Saved = C->GetClipRegion();
    const HTHEME Theme = OpenTheme(totButton);
    const int State = Enabled() ? 1 : 2;
    // The theme's box is see-through around its frame: there the parent shows, unless the
    // box keeps to its own colour.
    const TRect Client = ClientRect();
    if (!(ParentBackground() && IsThemeBackgroundPartiallyTransparent(Theme, 4, State) && HandleAllocated() &&
          DrawThemeParentBackground(Handle(), C->Handle(), &Client))) {
      C->SetBrushColor(Back);
      C->FillRect(Client);
    }
    // A centred caption crosses no frame line, so it needs no gap.
    if (Side != 4 && !IsRectEmpty(ACaptionRect)) C->ExcludeClipRect(ACaptionRect);
    DrawThemeBackground(Theme, C->Handle(), 4, State, r);
    C->SetClipRegion(*Saved, rcmCopy);
    return;
  }
  TcxCustomEditViewInfo* V = ViewInfo();
  const TcxEditBorderStyle BS = V->BorderStyle;
  const int BW = GetBorderStyleWidth(BS);
  // The frame rectangle: the client rectangle with the caption side mirroring the opposite one,
  // grown by the border's width.
  const TRect E = V->BorderExtent;
  // With h 13, border width 2 and extents of 7 at the top and 2 elsewhere, a box of 185 by 105
  // starts as (2, 7, 183, 103). The top is then set to the left's 2, and growing by 2 gives (0, 0,
  // 185, 105), the full box.
  TRect r = Rect(E.Left, E.Top, W - E.Right, H - E.Bottom);
  switch (Side) {
    case 0: r.Top = r.Left; break;
    case 1: r.Bottom = H - (W - r.Right); break;
    case 2: r.Left = r.Top; break;
    case 3: r.Right = W - (H - r.Bottom); break;
    default: break;
  }
  InflateRect(r, BW, BW);
  // What lies outside the frame: the parent under a shadow, else the box's background.
  C->SetBrushColor(V->ShadowOn && Parent() != nullptr ? Parent()->Color() : Back);
  C->FillRect(ClientRect());
  C->SetBrushColor(Back);
  C->FillRect(r);
  // The frame line's distance from the caption side.
  const int d = Side == 4 ? BW : h / 2 - BW + 1;
  if (V->ShadowOn) {
    TRect S = r;
    C->SetBrushColor(Parent() != nullptr ? Parent()->Color() : Back);
    if (BS != ebsNone) {
      // With the caption at the top or left the frame begins at distance d, so the shadow has to
      // begin there too. The strip beside the caption, where no shadow falls, gets the parent's
      // colour first.
      if (Side == 0) {
        C->FillRect(Rect(S.Right, S.Top, S.Right + 3, d + 3));
        S.Top = d;
      } else if (Side == 2) {
        C->FillRect(Rect(S.Left, S.Bottom, d + 2, S.Bottom + 3));
        S.Left = d - 1;
      }
    }
    DrawContainerShadow(C, S);
  }
  C->SetBrushColor(Back);
  // The band between the outer edge and the frame line is filled with the box's colour, then r
  // shrinks to the line itself. In the example above rows 0 to 4 are filled and r.Top becomes 5.
  switch (Side) {
    case 0: C->FillRect(Rect(r.Left, r.Top, r.Right, d)); r.Top = d; break;
    case 1: C->FillRect(Rect(r.Left, H - d, r.Right, r.Bottom)); r.Bottom = H - d; break;
    case 2: C->FillRect(Rect(r.Left, r.Top, d - 1, r.Bottom)); r.Left = d - 1; break;
    case 3: C->FillRect(Rect(W - d + 1, r.Top, r.Right, r.Bottom)); r.Right = W - d + 1; break;
    default: break;
  }
  const TcxBorders Edges = Style()->Edges();
  // Kept because the cases below shrink r by the thickness they draw, while clearing a missing top
  // edge needs the frame's outer position.
  const TRect Outer = r;
  switch (BS) {
    case ebsSingle: C->FrameRect(r, Style()->BorderColor(), 1, Edges); InflateRect(r, -1, -1); break;
    case ebsThick: C->FrameRect(r, Style()->BorderColor(), 2, Edges); InflateRect(r, -2, -2); break;
    case ebsFlat:
      C->FrameRect(r, clBtnShadow, 1, Edges);
      InflateRect(r, -1, -1);
      C->FrameRect(r, clBtnHighlight, 1, Edges);
      InflateRect(r, -1, -1);
      break;
    case ebs3D:
      if (!Ctl3D()) {
        // A flat control keeps one plain line.
        C->FrameRect(r, clWindowFrame, 1, Edges);
        InflateRect(r, -1, -1);
        break;
      }
      // Etched: a light frame one pixel right and down under the shadow frame.
      C->FrameRect(Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom), clBtnHighlight, 1, Edges);
      C->FrameRect(Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1), clBtnShadow, 1, Edges);
      C->SetBrushColor(Back);
      // Two corner pixels belong to neither of the shifted frames, the bottom left and the top
      // right, so they are given the background colour.
      C->FillRect(Rect(r.Left, r.Bottom - 1, r.Left + 1, r.Bottom));
      C->FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Top + 1));
      InflateRect(r, -2, -2);
      break;
    default: break;
  }
  C->SetBrushColor(Back);
  if (!Edges.Contains(bTop) && BS != ebsNone && BS != ebsUltraFlat)
    C->FillRect(Rect(Outer.Left, Outer.Top, Outer.Right, Outer.Top + (BS == ebsSingle ? 1 : 2)));
  C->FillRect(r);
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
  const bool Native = IsNativePainted();
  // A disabled box greys its caption. Under a native theme the theme's own text colour for that
  // state replaces this choice, if the theme supplies one.
  TColor TextColor = Enabled() ? Style()->Font()->Color() : TColor(clBtnShadow);
  if (Native) {
    COLORREF Themed;
    if (GetThemeColor(OpenTheme(totButton), 4, Enabled() ? 1 : 2, TMT_TEXTCOLOR, Themed)) TextColor = TColor(Themed);
  }
  if (FVisibleCaption.empty()) {
    DrawFrame(C, TRect{}, h);
    return;
  }
  const TRect R = CaptionRect();
  DrawFrame(C, R, h);
  TFont* Font = FCaptionFont.get();
  // Set on each paint, because UpdateCaptionFont copies the style's font over this one, colour
  // included, and the enabled state can change in between.
  Font->SetColor(TextColor);
  C->SetFont(Font);
  C->SetBrushColor(Back);
  if (IsVerticalCaption()) {
    if (Native) C->Brush()->SetStyle(bsClear);
    else C->FillRect(R);
    C->Brush()->SetStyle(bsClear);
    // Turned text runs from its reference point, so upward text starts at the bottom left of the
    // rectangle and downward text at the top right.
    if (FAlignment <= alLeftBottom) C->Canvas()->TextOut(R.Left, R.Bottom - 1, FVisibleCaption);
    else C->Canvas()->TextOut(R.Right, R.Top + 1, FVisibleCaption);
  } else {
    // Over the background brush, which hides the frame line behind the caption.
    if (Native) C->Brush()->SetStyle(bsClear);
    else C->FillRect(R);
    C->Brush()->SetStyle(bsClear);
    C->DrawText(FVisibleCaption, R, cxtfLeft | cxtfVCenter | cxtfSingleLine | cxtfShowPrefix, true);
  }
  // The caption was drawn with a clear brush; leaving it so would affect whatever is filled next
  // on this canvas.
  C->Brush()->SetStyle(bsSolid);
}

void TcxCustomGroupBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      // The base class handles the new text first; the stored visible caption is then rebuilt from
      // it, since Paint and CaptionRect read that copy and not the caption itself.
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
    // Reports the background as erased without erasing it. Paint fills the area itself, and a
    // separate erase would show as flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    default: break;
  }
  TcxCustomEdit::Dispatch(Message);
}

// Picks the child with the lowest tab order among those that can take the focus and are tab stops;
// on a tie the earlier child wins. With no such child the focus stays where it is.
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
  // The index and the kind of change can be read only during the Changed call below. It leads to
  // the control's UpdateButtons, which uses them to insert or delete the one button concerned; 0
  // means added and 1 a removal.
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
  // The changes are bracketed so that they are handled as one update. The catch block closes the
  // bracket before passing the exception on, or the properties would stay locked for updates.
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

// Items fill the columns from top to bottom, so fewer columns may be used than were asked for.
// Four items in 3 columns need (4 + 2) / 3 = 2 rows, and two rows hold four items in (4 + 1) / 2 =
// 2 columns. No items give 0, which callers raise to 1 before dividing.
int TcxCustomButtonGroupProperties::GetColumnCount() {
  const int Count = FItems ? FItems->Count() : 0;
  if (Count == 0) return 0;
  const int C = std::max(1, std::min(FColumns, Count));
  const int Rows = (Count + C - 1) / C;
  return (Count + Rows - 1) / Rows;
}

int TcxCustomButtonGroupProperties::GetRowCount() {
  const int Count = FItems ? FItems->Count() : 0;
  const int Columns = std::max(1, GetColumnCount());
  // At least 1 even without items, because the layout code divides by it.
  return std::max(1, (Count + Columns - 1) / Columns);
}

// The button group's view data --------------------------------------------------------------------

void TcxButtonGroupViewInfo::ShiftBy(int DX, int DY) {
  TcxGroupBoxViewInfo::ShiftBy(DX, DY);
  // The button rectangles are absolute, so they have to move with the rest of the view info.
  for (TcxGroupBoxButtonInfo& B : Items) OffsetRect(B.Bounds, DX, DY);
}

int TcxButtonGroupViewData::GetDrawTextFlags(bool AMultiLine) {
  auto* P = static_cast<TcxCustomButtonGroupProperties*>(Properties());
  return AMultiLine && P->WordWrap() ? 1697 : 609;
}

void TcxButtonGroupViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button,
                                       TShiftState Shift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxGroupBoxViewData::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  auto* V = static_cast<TcxButtonGroupViewInfo*>(AViewInfo);
  // The rectangles have to be ready before the loop below tests the mouse position against them,
  // and the inherited calculation has to come first because the button style reads the hot state.
  CalculateButtons(ABounds, V);
  V->CaptionFlags = GetDrawTextFlags(MultiLine);
  V->ButtonsStyle = cxButtonGroupButtonStyle(Style(), IsInplace(), V->HotTrackState);
  for (TcxGroupBoxButtonInfo& B : V->Items) {
    // Disabled wins over everything, and at design time buttons do not react to the mouse. Under
    // the mouse, an empty shift state means hot and the left button pressed; anything else, such
    // as the right button alone, leaves the button normal.
    if (!Enabled) B.State = cxbsDisabled;
    else if (IsDesigning || !PtInRect(B.Bounds, P)) B.State = cxbsNormal;
    else if (Shift.Empty()) B.State = cxbsHot;
    else B.State = Shift.Contains(ssLeft) ? cxbsPressed : cxbsNormal;
  }
}

void TcxButtonGroupViewData::CalculateButtons(const TRect& ABounds, TcxButtonGroupViewInfo* AViewInfo) {
  auto* Props = static_cast<TcxCustomButtonGroupProperties*>(Properties());
  AViewInfo->Items.clear();
  const int Rows = Props->GetRowCount();
  for (int I = 0; I < Props->Items()->Count(); ++I)
    AViewInfo->Items.push_back({Props->Items()->Items(I)->Caption(), I / Rows, I % Rows, TRect{}});
  GetButtonMetrics(AViewInfo->Metrics);
  CalculateButtonsBounds(ABounds, AViewInfo);
}

void TcxButtonGroupViewData::CalculateButtonsBounds(const TRect& ABounds, TcxButtonGroupViewInfo* AViewInfo) {
  auto* Props = static_cast<TcxCustomButtonGroupProperties*>(Properties());
  if (AViewInfo->Items.empty()) return;
  TRect E;
  GetClientExtent(AViewInfo, E);
  const TcxButtonGroupMetrics& M = AViewInfo->Metrics;
  const int Columns = std::max(1, Props->GetColumnCount());
  const int Rows = Props->GetRowCount();
  // The spacing between columns is taken off before dividing. A width of 185 with extents of 2 on
  // each side, 2 columns, a spacing of 5 and no correction gives (185 - 4 - 5) / 2 = 88.
  const int ColumnWidth =
      (ABounds.Width() + M.LayoutWidthCorrection - E.Left - E.Right - (Columns - 1) * M.ColumnSpacing) / Columns;
  const int RowHeight = (ABounds.Height() - E.Top - E.Bottom) / Rows;
  int Top = ABounds.Top + E.Top;
  if (auto* Box = dynamic_cast<TcxCustomGroupBox*>(Edit); Box != nullptr && !IsInplace() && !Box->Caption().empty())
    Top = ((ABounds.Height() - E.Top - E.Bottom) % Rows) / 2 + ABounds.Top + E.Top - 2;
  for (TcxGroupBoxButtonInfo& B : AViewInfo->Items)
    B.Bounds = ::Bounds((ColumnWidth + M.ColumnSpacing) * B.Column + ABounds.Left + E.Left + M.LeftIndent,
                        RowHeight * B.Row + Top, ColumnWidth, RowHeight);
}

void TcxButtonGroupViewData::GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) {
  (void)AEditValue;
  auto* Props = static_cast<TcxCustomButtonGroupProperties*>(Properties());
  ACanvas->SetFont(Style()->Font());
  TcxButtonGroupMetrics M;
  GetButtonMetrics(M);
  const int Line = ACanvas->TextHeight("Zg") + GetTextContentMargins(this).Top;
  TcxButtonGroupItems* Items = Props->Items();
  if (Items->Count() == 0) {
    ASize = {0, Line};
    return;
  }
  const int Columns = std::max(1, Props->GetColumnCount());
  const int Rows = Props->GetRowCount();
  // A negative width asks for the natural size: the columns are equally wide, so the widest
  // caption counts once for each. Accelerator marks are stripped because they take no room on
  // screen.
  if (AEditSizeProperties.Width < 0) {
    int Widest = 0;
    for (int I = 0; I < Items->Count(); ++I)
      Widest = std::max(Widest, int(ACanvas->TextWidth(StripHotkey(Items->Items(I)->Caption()))));
    ASize.cx = (Widest + M.GlyphGap + M.GlyphWidth) * Columns + (Columns - 1) * M.ColumnSpacing + M.RightMargin;
    ASize.cy = std::max(M.GlyphHeight, Line) * Rows;
    return;
  }
  // A given width: the captions share it out and may wrap.
  TRect E;
  TcxCustomEditViewData::GetBorderExtent(E);
  const int CaptionWidth = std::max(1, (AEditSizeProperties.Width + M.WidthCorrection - E.Left - E.Right -
                                        (Columns - 1) * M.ColumnSpacing) / Columns - M.GlyphWidth - M.CaptionIndent);
  // Stays set on this view data, so a later Calculate picks its caption flags for several lines as
  // well.
  MultiLine = true;
  const int Flags = GetDrawTextFlags(true) & ~cxtfVCenter;
  int Tallest = 0;
  for (int I = 0; I < Items->Count(); ++I) {
    TRect R = Rect(0, 0, CaptionWidth, 0);
    ACanvas->CalcTextRect(Items->Items(I)->Caption(), R, Flags);
    Tallest = std::max(Tallest, int(R.Height()));
  }
  // The layout gives all rows the same height, so the tallest wrapped caption sets the height of
  // each.
  ASize.cx = AEditSizeProperties.Width;
  ASize.cy = std::max(Line, Tallest + GetTextContentMargins(this).Top) * Rows;
}

void TcxCustomButtonGroupProperties::SetColumns(int Value) {
  // Raised to 1 before the comparison, so setting 0 while the value is 1 counts as no change, and
  // the column count stays positive.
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
  // Until this point the overrides below leave the buttons alone, because the base class can call
  // them before the group is complete. The first full build follows at once.
  FCreating = false;
  UpdateButtons();
}

void TcxCustomButtonGroup::BeforeDestruction() {
  // The buttons go while the group is still whole, since their handlers hold a pointer to it.
  SyncButtonCount(0);
  TcxCustomGroupBox::BeforeDestruction();
}

void TcxCustomButtonGroup::InitButton(TWinControl* AButton) {
  AButton->SetParentShowHint(false);
  AButton->SetVisible(Visible());
  AButton->SetParentColor(true);
  AButton->SetParent(this);
  // Keys and the mouse on a button are the group's: its handlers (and whoever listens to its
  // events, a grid editing a cell with it) hear them, the mouse in the group's coordinates.
  AButton->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { KeyDown(Key, Shift); };
  AButton->OnKeyPress = [this](TObject*, char32_t& Key) { KeyPress(Key); };
  AButton->OnKeyUp = [this](TObject*, Word& Key, TShiftState Shift) { KeyUp(Key, Shift); };
  AButton->OnMouseDown = [this, AButton](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    SetInnerControlMouseDown(true);
    // A mouse handler may free the group itself. The reference tells whether it still exists, and
    // the flag is reset only then, on the normal path and after an exception alike.
    TObjectRef Alive(this);
    try {
      // The button reports positions relative to itself: (3, 4) on a button at (10, 20) becomes
      // (13, 24) in the group.
      MouseDown(Button, Shift, X + AButton->Left(), Y + AButton->Top());
    } catch (...) {
      if (Alive) SetInnerControlMouseDown(false);
      throw;
    }
    if (Alive) SetInnerControlMouseDown(false);
  };
  AButton->OnMouseMove = [this, AButton](TObject*, TShiftState Shift, int X, int Y) {
    MouseMove(Shift, X + AButton->Left(), Y + AButton->Top());
  };
  AButton->OnMouseUp = [this, AButton](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    MouseUp(Button, Shift, X + AButton->Left(), Y + AButton->Top());
  };
  // A drag over a button is the group's to accept or take, at the point in the group.
  AButton->OnDragOver = [this, AButton](TObject*, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    DragOver(Source, X + AButton->Left(), Y + AButton->Top(), State, Accept);
  };
  AButton->OnDragDrop = [this, AButton](TObject*, TObject* Source, int X, int Y) {
    DragDrop(Source, X + AButton->Left(), Y + AButton->Top());
  };
}

void TcxCustomButtonGroup::SyncButtonCount(int ACount) {
  TcxButtonGroupItems* Items = ButtonGroupProperties()->Items();
  // During an item notification the button is added or removed at the item's own index, so the
  // other buttons keep belonging to their items. A count of 0 skips this, as all buttons have to
  // go.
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
      // Taken out of the list before it is deleted, so nothing called during the deletion can find
      // it there.
      FButtons.erase(FButtons.begin() + I);
      delete B;
      return;
    }
  }
  // Without an index to go by, buttons are added or removed at the end until the count fits.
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
    // While item 1 of 4 is being deleted, three buttons remain but the collection still holds four
    // items. Button 0 matches item 0, and buttons 1 and 2 match items 2 and 3, hence the shift by
    // one from the deleted index on.
    const int Item = Deleting && I >= P->Items()->NotifyIndex() ? I + 1 : I;
    FButtons[size_t(I)]->SetEnabled(Enabled() && Item < Count && P->Items()->Items(Item)->Enabled());
  }
  ArrangeButtons();
}

void TcxCustomButtonGroup::StyleChanged(TObject* Sender) {
  TcxCustomGroupBox::StyleChanged(Sender);
  if (!FCreating) UpdateButtons();
}

void TcxCustomButtonGroup::Dispatch(TMessage& Message) {
  TcxCustomGroupBox::Dispatch(Message);
  if (Message.Msg == CM_ENABLEDCHANGED && !FCreating) UpdateButtons();
}

void TcxCustomButtonGroup::PropertiesChanged(TObject* Sender) {
  TcxCustomGroupBox::PropertiesChanged(Sender);
  // Skipped while the component is being read from a form, when properties and items arrive one
  // after another.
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

// Runs the same calculation that the view data uses for painting, on a fresh view info with its
// origin at the group's corner, so the child controls and the drawn layout agree.
std::vector<TRect> TcxCustomButtonGroup::LayOutButtons() {
  auto VD = CreateViewData();
  InitializeViewData(VD.get());
  TcxButtonGroupViewInfo V;
  static_cast<TcxButtonGroupViewData*>(VD.get())->CalculateButtons(Rect(0, 0, Width(), Height()), &V);
  std::vector<TRect> Result;
  for (const TcxGroupBoxButtonInfo& B : V.Items) Result.push_back(B.Bounds);
  return Result;
}

TRect TcxCustomButtonGroup::ButtonBounds(int Index) {
  const std::vector<TRect> Layout = LayOutButtons();
  return Index >= 0 && Index < int(Layout.size()) ? Layout[size_t(Index)] : TRect{};
}

void TcxCustomButtonGroup::ArrangeButtons() {
  const std::vector<TRect> Layout = LayOutButtons();
  for (int I = 0; I < ButtonCount(); ++I) {
    // A button the items do not count yet (while they change) waits for the next layout.
    FButtons[size_t(I)]->SetBoundsRect(I < int(Layout.size()) ? Layout[size_t(I)] : TRect{});
    FButtons[size_t(I)]->SetCursor(Cursor());
    FButtons[size_t(I)]->SetVisible(true);
  }
}

int TcxCustomButtonGroup::IndexOfButton(TWinControl* AButton) const {
  const auto It = std::find(FButtons.begin(), FButtons.end(), AButton);
  return It == FButtons.end() ? -1 : int(It - FButtons.begin());
}

int TcxCustomButtonGroup::GetButtonIndexAt(TPoint P) {
  const std::vector<TRect> Layout = LayOutButtons();
  // Bounded by both counts, because buttons and items can differ for a moment while the items
  // change.
  for (int I = 0; I < ButtonCount() && I < int(Layout.size()); ++I)
    if (PtInRect(Layout[size_t(I)], P)) return I;
  return -1;
}

int TcxCustomButtonGroup::GetFocusedButtonIndex() const {
  for (int I = 0; I < int(FButtons.size()); ++I)
    if (FButtons[size_t(I)]->Focused()) return I;
  return -1;
}

void TcxCustomButtonGroup::ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& AEditData) {
  Activate(AEditData);
  if (!HandleAllocated()) return;
  // X and Y are in the parent's coordinates, so the group's own position is taken off before the
  // hit test.
  const int I = GetButtonIndexAt(TPoint{X - Left(), Y - Top()});
  if (I < 0) return;
  TWinControl* B = Buttons(I);
  // The message is aimed at the button's centre, with x in the low word and y in the high word: a
  // button of 60 by 20 gives 30 and 10. Sending it passes on the click that activated the group,
  // so the user need not click twice.
  const LPARAM Pos = LPARAM(((B->Width() / 2) & 0xFFFF) | (((B->Height() / 2) & 0xFFFF) << 16));
  SendMessage(B->Handle(), Shift.Contains(ssLeft) ? WM_LBUTTONDOWN : WM_LBUTTONUP, ShiftStateToMouseKeys(Shift), Pos);
}

// The focus normally sits on a child button, and the group has to count as focused then too.
bool TcxCustomButtonGroup::Focused() const { return TcxCustomGroupBox::Focused() || GetFocusedButtonIndex() >= 0; }

void TcxCustomButtonGroup::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const int I = GetFocusedButtonIndex();
  if (I < 0) return;
  const int Rows = GetRowCount();
  const int Col = I / Rows, Row = I % Rows;
  // The last column may be short. Five buttons in 3 rows put button 4 in column 1, row 1, and that
  // column holds min(3, 5 - 3) = 2, so Down stops there. Right from button 2 would reach 5, which
  // does not exist.
  const int InColumn = std::min(Rows, ButtonCount() - Col * Rows);
  int Next = -1;
  switch (Key) {
    case VK_LEFT: if (Col > 0) Next = I - Rows; break;
    case VK_RIGHT: if (I + Rows < ButtonCount()) Next = I + Rows; break;
    case VK_UP: if (Row > 0) Next = I - 1; break;
    case VK_DOWN: if (Row < InColumn - 1) Next = I + 1; break;
    default: break;
  }
  // A button that cannot take the focus leaves both focus and key unchanged. After a move the key
  // is cleared, so the inherited handler does not act on it again.
  if (Next >= 0 && FButtons[size_t(Next)]->CanFocus()) {
    FButtons[size_t(Next)]->SetFocus();
    Key = 0;
  }
  TcxCustomGroupBox::DoEditKeyDown(Key, Shift);
}

#include "platform/ui/ControlTypeInfo.h"

// The names have to stand in the order of the enumerators, since each is matched to a value by
// position.
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxCaptionAlignment, "alTopLeft", "alTopCenter", "alTopRight", "alBottomLeft",
                               "alBottomCenter", "alBottomRight", "alLeftTop", "alLeftCenter", "alLeftBottom",
                               "alRightTop", "alRightCenter", "alRightBottom", "alCenterCenter")
