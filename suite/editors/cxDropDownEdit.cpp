/*
 * Implements the editors that open a popup: the popup window with its layout and painting, the
 * general drop-down editor, the combo box, and the editor that shows a given control in its popup.
 * DropDown prepares, sizes and places the window, then posts the message that shows it; CloseUp
 * takes the list's choice when accepted and closes the window, whose events return to the editor
 * to save the size and post the value. SizeGripCorner decides where the system panel lies, which
 * edges can be dragged and how the shadow is cut. Event handlers may destroy the editor, so
 * several methods check a TObjectRef.
 */
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxEditPublished.h"

#include "platform/gfx/Bitmap.h"

#include <algorithm>

#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/foundation/cxLookAndFeelPainters.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomEditPopupWindowViewInfo, TcxContainerViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxCustomEditPopupWindow, TcxCustomPopupWindow)
TRAVEL_IMPLEMENT_CLASS(TcxCustomDropDownEditProperties, TcxCustomMaskEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomDropDownEditViewData, TcxCustomTextEditViewData)
TRAVEL_IMPLEMENT_CLASS(TcxCustomDropDownEditData, TcxCustomEditData)
TRAVEL_IMPLEMENT_CLASS(TcxCustomDropDownInnerEdit, TcxCustomInnerTextEdit)
TRAVEL_IMPLEMENT_CLASS(TcxCustomDropDownEdit, TcxCustomMaskEdit)
TRAVEL_IMPLEMENT_CLASS(TcxEditPopupControlLookAndFeel, TcxLookAndFeel)
TRAVEL_IMPLEMENT_CLASS(TcxComboBoxListBox, TcxCustomEditListBox)
TRAVEL_IMPLEMENT_CLASS(TcxComboBoxLookupData, TcxCustomTextEditLookupData)
TRAVEL_IMPLEMENT_CLASS(TcxCustomComboBoxProperties, TcxCustomDropDownEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxComboBoxProperties, TcxCustomComboBoxProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomComboBoxViewData, TcxCustomDropDownEditViewData)
TRAVEL_IMPLEMENT_CLASS(TcxComboBoxPopupWindow, TcxCustomEditPopupWindow)
TRAVEL_IMPLEMENT_CLASS(TcxCustomComboBoxInnerEdit, TcxCustomDropDownInnerEdit)
TRAVEL_IMPLEMENT_CLASS(TcxCustomComboBox, TcxCustomDropDownEdit)
TRAVEL_IMPLEMENT_CLASS(TcxComboBox, TcxCustomComboBox)

inline constexpr TResStringRec scxSEditRepositoryComboBoxItem{64809, "ComboBox|Represents the combo box editor"};

namespace {
// The initializer runs while static objects are set up and registers the combo box; the variable
// merely gives the lambda a place to run.
const bool GDropDownEditRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxComboBoxProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryComboBoxItem));
  return true;
}();

// Runs F with change events locked, unlocking (and firing what was deferred) also on failure.
template <class F>
void WithChangeEventsLocked(TcxCustomEdit* E, F&& Fn) {
  // The lock is released through E, so E must still exist when Fn returns or throws.
  E->LockChangeEvents(true);
  try {
    Fn();
  } catch (...) {
    E->LockChangeEvents(false);
    throw;
  }
  E->LockChangeEvents(false);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Popup window view info

// Border and client edge widths by border style: epbsDefault 0 and 0, epbsSingle 1 and 2,
// epbsFrame3D 4 and 2, epbsFlat 2 and 1; the native look 1 and 2.
int TcxCustomEditPopupWindowViewInfo::GetClientEdgeWidth() {
  if (NativeStyle) return 2;
  switch (BorderStyle) {
    case epbsSingle: case epbsFrame3D: return 2;
    case epbsFlat: return 1;
    default: return 0;
  }
}

// The client edge counts only when asked for and switched on: epbsFrame3D gives 4 without it and 4
// + 2 = 6 with it.
int TcxCustomEditPopupWindowViewInfo::GetBorderWidth(bool AWithClientEdge) {
  int W = 0;
  if (NativeStyle) W = 1;
  else switch (BorderStyle) {
      case epbsSingle: W = 1; break;
      case epbsFrame3D: W = 4; break;
      case epbsFlat: W = 2; break;
      default: W = 0; break;
    }
  if (AWithClientEdge && ClientEdge) W += GetClientEdgeWidth();
  return W;
}

bool TcxCustomEditPopupWindowViewInfo::IsCloseButtonThemed() const {
  return NativeStyle && OpenTheme(totWindow) != 0;
}

bool TcxCustomEditPopupWindowViewInfo::IsSizeGripThemed() const {
  return NativeStyle && OpenTheme(totScrollBar) != 0;
}

// The largest of the scroll bar height, the caption button height and, where themed, the heights
// of the theme's close button and grip, so that either fits into the panel.
int TcxCustomEditPopupWindowViewInfo::PanelButtonSize() {
  int S = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  TSize T;
  if (IsCloseButtonThemed() && GetThemePartSize(OpenTheme(totWindow), nullptr, 18, 1, nullptr, TS_TRUE, T))
    S = std::max(S, int(T.cy));
  if (IsSizeGripThemed() && GetThemePartSize(OpenTheme(totScrollBar), nullptr, 10, 1, nullptr, TS_TRUE, T))
    S = std::max(S, int(T.cy));
  return S;
}

int TcxCustomEditPopupWindowViewInfo::GetSysPanelHeight() {
  if (!SysPanelStyle) return 0;
  return std::max(PanelButtonSize(), MinSysPanelHeight);
}

// The one-pixel line between panel and client area. GetBorderExtent adds it to the panel height,
// so Paint has a row for the line without covering the client area.
int TcxCustomEditPopupWindowViewInfo::SysPanelSeparatorWidth() const {
  return NativeStyle || BorderStyle == epbsSingle ? 1 : 0;
}

// Space between the window's bounds and its client area. With epbsSingle, a client edge, a shadow
// and a 20-pixel panel at the bottom, the base is 1 + 2 = 3, so left and top are 3, right is 3 + 3
// = 6 and bottom is 3 + 3 + 20 + 1 = 27.
TRect TcxCustomEditPopupWindowViewInfo::GetBorderExtent() {
  const int W = GetBorderWidth(true);
  TRect R{W, W, W, W};
  if (Shadow) {
    R.Right += 3;
    R.Bottom += 3;
  }
  if (SysPanelStyle) {
    const int H = GetSysPanelHeight() + SysPanelSeparatorWidth();
    if (SizeGripCorner <= 1) R.Top += H;
    else R.Bottom += H;
  }
  // A side effect IsSizingPlace depends on: the length along a border, measured from a corner,
  // that still counts as that corner.
  SizingOffset = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  return R;
}

// The area within the border, without the shadow's 3 pixels. The client edge is left out because
// it surrounds the client area alone, not the system panel.
TRect TcxCustomEditPopupWindowViewInfo::FrameInside() {
  TRect R = Bounds;
  if (Shadow) {
    R.Right -= 3;
    R.Bottom -= 3;
  }
  const int W = GetBorderWidth(false);
  InflateRect(R, -W, -W);
  return R;
}

TRect TcxCustomEditPopupWindowViewInfo::SysPanelRect() {
  if (!SysPanelStyle) return {};
  TRect R = FrameInside();
  const int H = GetSysPanelHeight();
  if (SizeGripCorner <= 1) R.Bottom = R.Top + H;
  else R.Top = R.Bottom - H;
  return R;
}

// Derives the rectangles that painting and hit testing share. Bounds, the style fields and
// SizeGripCorner must be set before the call, since all later rectangles follow from them.
void TcxCustomEditPopupWindowViewInfo::Calculate() {
  OuterRect = Bounds;
  SizingRegion = Bounds;
  // With a system panel the client edge does not belong to the sizing border, because the panel
  // touches the border directly and its grip must start there.
  const int W = GetBorderWidth(!SysPanelStyle);
  InflateRect(SizingRegion, -W, -W);
  if (Shadow) {
    SizingRegion.Right -= 3;
    SizingRegion.Bottom -= 3;
  }
  ClientRect = Bounds;
  DeflateRectByBorders(ClientRect, GetClientExtent());
  ContentRect = ClientRect;
  // Cleared first, so that a popup without a panel, grip or close button keeps no old rectangle
  // that a mouse press could still hit.
  SizeGripRect = SizeGripSizingRect = CloseButtonRect = TRect{};
  static const int CloseThemeStates[4] = {4, 1, 2, 3};  // disabled, normal, hot, pressed
  // Translates the button state 0..3 into the theme's state. The result 0 means the button is not
  // themed, which Paint and DrawCloseButton test.
  CloseButtonThemeState =
      SysPanelStyle && IsCloseButtonThemed() ? CloseThemeStates[std::clamp(CloseButtonState, 0, 3)] : 0;
  if (!SysPanelStyle) return;
  const TRect Panel = SysPanelRect();
  // The corner is a number from 0 to 3: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
  // The panel lies at the top for 0 and 1 and at the bottom for 2 and 3.
  const bool GripRight = SizeGripCorner == 1 || SizeGripCorner == 3;
  const bool GripBottom = SizeGripCorner >= 2;
  if (Sizeable) {
    int S = PanelButtonSize() - 2;
    TSize T;
    if (IsSizeGripThemed() && GetThemePartSize(OpenTheme(totScrollBar), nullptr, 10, 1, nullptr, TS_TRUE, T))
      S = std::max(S, int(T.cy) + 2);
    TRect G;
    G.Left = GripRight ? SizingRegion.Right - S : SizingRegion.Left;
    G.Right = G.Left + S;
    G.Top = GripBottom ? SizingRegion.Bottom - S : SizingRegion.Top;
    G.Bottom = G.Top + S;
    // The whole square reacts to the mouse, while the drawn grip stays 2 pixels off the outer
    // sides. At corner 3, with a side of 18 and a sizing region ending at 200 and 150, the square
    // is 182..200 by 132..150 and the grip 182..198 by 132..148.
    SizeGripSizingRect = G;
    SizeGripRect = G;
    if (GripRight) SizeGripRect.Right -= 2;
    else SizeGripRect.Left += 2;
    if (GripBottom) SizeGripRect.Bottom -= 2;
    else SizeGripRect.Top += 2;
  }
  if (CloseButton) {
    // On the side away from the grip; themed the theme's size, centred in the panel.
    TSize T;
    const bool Themed = IsCloseButtonThemed() &&
                        GetThemePartSize(OpenTheme(totWindow), nullptr, 18, 1, nullptr, TS_TRUE, T);
    const int SX = Themed ? int(T.cx) : PanelButtonSize() - 4;
    const int SY = Themed ? int(T.cy) : SX;
    TRect C;
    C.Left = GripRight ? Panel.Left + 2 : Panel.Right - 2 - SX;
    // Without a theme the button moves one pixel nearer to the panel's end, so it keeps 1 pixel of
    // distance there instead of 2.
    if (!Themed) C.Left += GripRight ? -1 : 1;
    C.Right = C.Left + SX;
    if (Themed) C.Top = Panel.Top + (Panel.Bottom - Panel.Top - SY) / 2;
    else C.Top = GripBottom ? Panel.Bottom - 2 - SY : Panel.Top + 2;
    C.Bottom = C.Top + SY;
    CloseButtonRect = C;
  }
}

// Tells whether a point starts a sizing and which edges it moves: -1 the left or top edge, 1 the
// right or bottom one, 0 none. The answer can be true with both at 0, on a border away from the
// grip, so a caller that needs a movable edge has to test the directions as well.
bool TcxCustomEditPopupWindowViewInfo::IsSizingPlace(int X, int Y, int& ADX, int& ADY) {
  ADX = ADY = 0;
  const TPoint P{X, Y};
  if (!Sizeable || !PtInRect(Bounds, P)) return false;
  const bool GripLeft = SizeGripCorner == 0 || SizeGripCorner == 2;
  const bool GripTop = SizeGripCorner == 0 || SizeGripCorner == 1;
  // Tested before the sizing region, because the grip's square lies inside that region and would
  // otherwise be refused as plain content.
  if (PtInRect(SizeGripSizingRect, P)) {
    ADX = GripLeft ? -1 : 1;
    ADY = GripTop ? -1 : 1;
    return true;
  }
  if (PtInRect(SizingRegion, P)) return false;
  // Near a corner a border moves both edges. For a window 200 wide with an offset of 18 and the
  // grip at the bottom right, the bottom border at X = 190 gives 1 and 1, but at X = 100 it gives
  // 0 and 1.
  if (X < SizingOffset && GripLeft) ADX = -1;
  else if (X >= Bounds.Right - SizingOffset && !GripLeft) ADX = 1;
  if (Y < SizingOffset && GripTop) ADY = -1;
  else if (Y >= Bounds.Bottom - SizingOffset && !GripTop) ADY = 1;
  return true;
}

// Each ring of the border takes one pixel off R.
void TcxCustomEditPopupWindowViewInfo::DrawBorder(TcxCanvas* ACanvas, TRect& R) {
  // The pixels taken off R must agree with GetBorderWidth(false): 1 for the native look and
  // epbsSingle, 4 for epbsFrame3D, 2 for epbsFlat. Paint places the client edge in what remains,
  // and epbsDefault leaves R as it is.
  if (NativeStyle || BorderStyle == epbsSingle) {
    ACanvas->FrameRect(R, clBtnText);
    InflateRect(R, -1, -1);
  } else if (BorderStyle == epbsFrame3D || BorderStyle == epbsFlat) {
    ACanvas->DrawEdge(R, false, true);
    InflateRect(R, -1, -1);
    ACanvas->DrawEdge(R, false, false);
    InflateRect(R, -1, -1);
    if (BorderStyle == epbsFrame3D) {
      ACanvas->FrameRect(R, ClientEdge ? clInactiveBorder : clBtnFace);
      InflateRect(R, -1, -1);
      if (ClientEdge) ACanvas->FrameRect(R, clBtnFace);
      else ACanvas->DrawEdge(R, true, true);
      InflateRect(R, -1, -1);
    }
  }
}

// Paints from the outside inwards: shadow, border, separator line, client edge, then panel and
// client area. It uses the rectangles of the last Calculate, so the window recalculates before it
// calls this.
void TcxCustomEditPopupWindowViewInfo::Paint(TcxCanvas* ACanvas) {
  TRect R = Bounds;
  if (Shadow) {
    R.Right -= 3;
    R.Bottom -= 3;
    DrawContainerShadow(ACanvas, R);
  }
  DrawBorder(ACanvas, R);
  const bool Bottom = SizeGripCorner >= 2;
  const int CE = ClientEdge ? GetClientEdgeWidth() : 0;
  if (SysPanelStyle && (BorderStyle == epbsSingle || CloseButtonThemeState != 0)) {
    // One line between the panel and the client area with its edge.
    const int Y = Bottom ? ClientRect.Bottom + CE : ClientRect.Top - CE - 1;
    cxFillRect(ACanvas, TRect{ClientRect.Left - CE, Y, ClientRect.Right + CE, Y + 1}, clBtnText);
  }
  if (ClientEdge) {
    // The client part of R, without the panel: a sunken edge, doubled unless flat.
    TRect E = R;
    // The panel and its line are cut off on the side where they lie, so the sunken edge runs
    // around the client area alone.
    if (SysPanelStyle) {
      const int H = GetSysPanelHeight() + SysPanelSeparatorWidth();
      if (Bottom) E.Bottom -= H;
      else E.Top += H;
    }
    ACanvas->DrawEdge(E, true, true);
    InflateRect(E, -1, -1);
    if (NativeStyle || BorderStyle != epbsFlat) ACanvas->DrawEdge(E, true, false);
  }
  // The grip and the close button are drawn first and then taken out of the clip region, so that
  // filling the panel does not paint over them. Restoring the saved state brings the full clip
  // region back.
  const int Saved = ACanvas->Handle()->SaveDC();
  if (SysPanelStyle) {
    if (!IsRectEmpty(SizeGripRect)) {
      DrawSizeGrip(ACanvas, SizeGripRect, SizeGripCorner, false, NativeStyle);
      ACanvas->ExcludeClipRect(SizeGripRect);
    }
    if (!IsRectEmpty(CloseButtonRect)) {
      DrawCloseButton(ACanvas);
      ACanvas->ExcludeClipRect(CloseButtonRect);
    }
    cxFillRect(ACanvas, SysPanelRect(), clBtnFace);
  }
  cxFillRect(ACanvas, ClientRect, clBtnFace);
  cxRestoreCanvasState(ACanvas, Saved);
}

void TcxCustomEditPopupWindowViewInfo::DrawCloseButton(TcxCanvas* ACanvas) {
  if (CloseButtonThemeState != 0) {
    const HTHEME Theme = OpenTheme(totWindow);
    // A partly transparent theme picture would show old pixels through its gaps, so the button's
    // face is filled beforehand.
    if (IsThemeBackgroundPartiallyTransparent(Theme, 18, CloseButtonThemeState))
      cxFillRect(ACanvas, CloseButtonRect, clBtnFace);
    DrawThemeBackground(Theme, ACanvas->Handle(), 18, CloseButtonThemeState, CloseButtonRect, nullptr);
    return;
  }
  static const TcxButtonState States[4] = {cxbsDisabled, cxbsNormal, cxbsHot, cxbsPressed};
  const TcxCustomLookAndFeelPainterClass Painter = GetLookAndFeelPainterClass(NativeStyle, LookAndFeelKind);
  Painter->DrawCloseButton(ACanvas, CloseButtonRect, States[std::clamp(CloseButtonState, 0, 3)]);
}

// ---------------------------------------------------------------------------------------------
// Popup window

TcxCustomDropDownEdit* TcxCustomEditPopupWindow::Edit() const {
  // Null when the owner is not a drop-down editor; the callers test for that before they use the
  // result.
  return dynamic_cast<TcxCustomDropDownEdit*>(OwnerControl());
}

// Copies the window's settings into the view info and lays it out, with the bounds starting at 0,
// 0 so that mouse positions can be compared directly. SizeGripCorner is not among the copied
// values: CalculateSize and CalculatePosition write it straight into the view info.
void TcxCustomEditPopupWindow::CalculateViewInfo() {
  TcxCustomEditPopupWindowViewInfo* V = PopupViewInfo();
  V->BorderStyle = BorderStyle;
  V->ClientEdge = ClientEdge;
  V->CloseButton = CloseButton;
  V->NativeStyle = NativeStyle;
  V->Shadow = Shadow;
  V->Sizeable = Sizeable;
  V->SysPanelStyle = SysPanelStyle;
  V->Bounds = TRect{0, 0, Width(), Height()};
  V->Calculate();
  // Needed by the close button's painter alone and not by the layout, so it may follow Calculate.
  if (TcxCustomDropDownEdit* E = Edit()) V->LookAndFeelKind = E->PopupLookAndFeel()->Kind();
}

void TcxCustomEditPopupWindow::AdjustClientRect(TRect& R) const {
  TcxCustomEditPopupWindowViewInfo* V = PopupViewInfo();
  R = TRect{0, 0, Width(), Height()};
  if (V != nullptr) DeflateRectByBorders(R, V->GetClientExtent());
}

void TcxCustomEditPopupWindow::Paint() {
  CalculateViewInfo();
  PopupViewInfo()->Paint(WindowCanvas());
}

// The least outer size: the borders and, for a sizeable popup with a panel, room for both panel
// buttons. A close button and a grip of 16 pixels each add 16 + 16 + 10 = 42 to the width.
TSize TcxCustomEditPopupWindow::GetMinSize() {
  CalculateViewInfo();
  TcxCustomEditPopupWindowViewInfo* V = PopupViewInfo();
  const TRect E = V->GetClientExtent();
  TSize R{E.Left + E.Right, E.Top + E.Bottom};
  // The system panel keeps its close button and its grip apart.
  if (Sizeable && SysPanelStyle)
    R.cx += (V->CloseButtonRect.Right - V->CloseButtonRect.Left) + (V->SizeGripRect.Right - V->SizeGripRect.Left) + 10;
  return R;
}

void TcxCustomEditPopupWindow::CalculateSize() {
  TcxCustomDropDownEdit* E = Edit();
  if (E == nullptr) return;
  // The real corner is known only after the positioning, which in turn needs the size. Assuming 3
  // does no harm to the total, since the panel adds the same height at the top or at the bottom.
  PopupViewInfo()->SizeGripCorner = 3;
  const TRect Anchor = E->GetPopupOwnerBounds();
  CalculateViewInfo();
  const TRect X = PopupViewInfo()->GetClientExtent();
  const TSize M = GetMinSize();
  const TSize P = E->GetPopupClientPreferredSize();
  int W, H;
  // Content size plus borders when the popup fits itself to its content; otherwise the set width,
  // with 0 meaning the editor's width. An editor 120 wide with PopupWidth 0 and a least width of
  // 100 gives 120.
  if (AutoSizeContent) W = X.Left + X.Right + P.cx;
  else W = PopupWidth != 0 ? PopupWidth : Anchor.Right - Anchor.Left;
  if (Sizeable && MinWidth > 0) W = std::max(W, MinWidth);
  if (AutoSizeContent) H = X.Top + X.Bottom + P.cy;
  else H = PopupHeight > 0 ? PopupHeight : std::max(MinHeight, int(M.cy));
  if (Sizeable && MinHeight > 0) H = std::max(H, MinHeight);
  // The borders and panel buttons set the last lower limit, also for a popup that is not sizeable
  // and so ignores MinWidth and MinHeight.
  SetBounds(Left(), Top(), std::max(W, int(M.cx)), std::max(H, int(M.cy)));
}

// Lets the base class find the place and then derives the grip corner from it, so the size must be
// final before this call. The owner rectangle is in the coordinates of the editor's parent, P in
// screen coordinates.
void TcxCustomEditPopupWindow::CalculatePosition(TPoint& P) {
  TcxCustomDropDownEdit* E = Edit();
  if (E != nullptr) {
    SetOwnerRect(E->GetPopupOwnerBounds());
    SetOwnerRectControl(E->Parent());
  }
  SetOpenDirection(podVertical);
  SetVertAnchor(pvaBottom);
  TcxCustomPopupWindow::CalculatePosition(P);
  // Where the grip goes: the side on which the popup may grow.
  TRect A = OwnerRect();
  // Brought to screen coordinates, because P and the monitor's work area, with which it is
  // compared below, are screen values.
  if (OwnerRectControl() != nullptr) {
    const TPoint TL = OwnerRectControl()->ClientToScreen({A.Left, A.Top});
    A = TRect{TL.X, TL.Y, TL.X + (A.Right - A.Left), TL.Y + (A.Bottom - A.Top)};
  }
  const TRect Work = GetMonitorWorkArea(A);
  const bool Below = P.Y > A.Top;
  bool Right;
  // The grip goes to the right when the popup is free to grow there. For a left anchor that means
  // it kept the editor's left edge; if the base class moved it, the grip changes sides. An editor
  // at the left end of the work area gets a right grip in all cases.
  switch (HorzAnchor()) {
    case phaLeft: Right = P.X == A.Left || A.Left <= Work.Left; break;
    case phaRight: Right = P.X + Width() != A.Right || A.Left <= Work.Left; break;
    // Centred, the side with more room wins: an editor at 100..300 in a work area of 0..1000 has
    // 100 pixels on the left and 700 on the right, so the grip goes right.
    default: Right = (A.Left - Work.Left) <= (Work.Right - A.Right) || A.Left <= Work.Left; break;
  }
  PopupViewInfo()->SizeGripCorner = Below ? (Right ? 3 : 2) : (Right ? 1 : 0);
  // Above the editor, the lowest 3 pixels of the window are shadow. Moving it down by them lets
  // the visible frame meet the editor's top; SetPopupWindowShadowRegion cuts away the part that
  // would cover the editor.
  if (Shadow && !Below) P.Y += 3;
}

// Gives the window the outline of a body with a shadow behind it, or its full rectangle when it is
// native or has no shadow. SizeGripCorner and the window's position must be settled first, since
// the cut below uses both.
void SetPopupWindowShadowRegion(TcxCustomEditPopupWindow* AWindow) {
  AWindow->HandleNeeded();
  if (AWindow->NativeStyle || !AWindow->Shadow) {
    SetWindowRgn(AWindow->Handle(), nullptr, true);
    return;
  }
  const int W = AWindow->Width(), H = AWindow->Height();
  // Body and shadow are two rectangles shifted by 3 pixels. For a window of 100 by 80 they are
  // 0..97 by 0..77 and 3..100 by 3..80, which leaves the top right and bottom left 3 by 3 corners
  // outside the window.
  TRegion Shape = TRegion::CreateRectRgn(0, 0, W - 3, H - 3);
  Shape.Combine(Shape, TRegion::CreateRectRgn(3, 3, W, H), RGN_OR);
  const int Corner = AWindow->PopupViewInfo()->SizeGripCorner;
  if (Corner == 0 || Corner == 1) {
    // Above its editor: the band that would fall on the editor's top edge goes.
    TRect A = AWindow->OwnerRect();
    if (AWindow->OwnerRectControl() != nullptr) {
      const TPoint TL = AWindow->OwnerRectControl()->ClientToScreen({A.Left, A.Top});
      A = TRect{TL.X, TL.Y, TL.X + (A.Right - A.Left), TL.Y + (A.Bottom - A.Top)};
    }
    // The popup is a top-level window: its bounds are screen coordinates.
    const int Left = A.Left - AWindow->Left(), Right = A.Right - 3 - AWindow->Left();
    // For an editor at 200..350 and a popup starting at 200 the band removed is 0..147 in the
    // lowest 3 rows; the rest of the shadow beside the editor stays.
    if (Right > Left) Shape.Combine(Shape, TRegion::CreateRectRgn(Left, H - 3, Right, H), RGN_DIFF);
  }
  SetWindowRgn(AWindow->Handle(), &Shape, true);
}

void TcxCustomEditPopupWindow::Resize() {
  TcxCustomPopupWindow::Resize();
  // Without a handle there is no region to renew yet, and the function would create the handle
  // just for that.
  if (HandleAllocated()) SetPopupWindowShadowRegion(this);
}

// Call it after a change of size: it lays the window out again and passes the new client rectangle
// to the editor, which places the popup's content there.
void TcxCustomEditPopupWindow::UpdateLayout() {
  TcxCustomDropDownEdit* E = Edit();
  if (E != nullptr) SetOwnerRect(E->GetPopupOwnerBounds());
  CalculateViewInfo();
  if (E != nullptr) E->SetPopupContentBounds(PopupViewInfo()->ClientRect);
  Invalidate();
}

// Adjusts the wanted size in place instead of refusing it; the answer is true on every path. The
// size is first raised to the minimums, and a popup with a lookup list may then change it to fit
// its rows. A refusal by the list puts the present size back.
bool TcxCustomEditPopupWindow::CanResize(int& ANewWidth, int& ANewHeight) {
  if (!Sizeable || (ANewWidth == Width() && ANewHeight == Height())) return true;
  const TSize M = GetMinSize();
  const int MinW = std::max(int(M.cx), MinWidth > 0 ? MinWidth : 0);
  const int MinH = std::max(int(M.cy), MinHeight > 0 ? MinHeight : 0);
  ANewWidth = std::max(ANewWidth, MinW);
  ANewHeight = std::max(ANewHeight, MinH);
  TcxCustomDropDownEdit* E = Edit();
  if ((ANewWidth != Width() || ANewHeight != Height()) && E != nullptr && E->DropDownProperties()->UseLookupData() &&
      E->DropDownProperties()->PopupShowsLookupList() && E->LookupData() != nullptr) {
    // The list decides about its own area, so the borders are taken off before it is asked and
    // added again afterwards.
    const TRect X = PopupViewInfo()->GetClientExtent();
    TSize Client{ANewWidth - X.Left - X.Right, ANewHeight - X.Top - X.Bottom};
    if (E->LookupData()->CanResizeVisualArea(Client)) {
      ANewWidth = std::max(int(Client.cx + X.Left + X.Right), int(M.cx));
      ANewHeight = std::max(int(Client.cy + X.Top + X.Bottom), int(M.cy));
    } else {
      ANewWidth = Width();
      ANewHeight = Height();
    }
  }
  return true;
}

namespace {
// Equal signs mean the top left or bottom right corner and give the falling diagonal; opposite
// signs give the rising one.
TCursor SizingCursor(int DX, int DY) {
  if (DX == 0 && DY == 0) return crDefault;
  if (DY == 0) return crSizeWE;
  if (DX == 0) return crSizeNS;
  return DX == DY ? crSizeNWSE : crSizeNESW;
}

void ShowCursor(TCursor ACursor) {
  if (Screen != nullptr) ::SetCursor(Screen->Cursors(ACursor));
}
}  // namespace

void TcxCustomEditPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomPopupWindow::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  CalculateViewInfo();
  TcxCustomEditPopupWindowViewInfo* V = PopupViewInfo();
  // A press on the close button just marks it as pressed. The popup closes on release, and only if
  // the pointer is still on the button then.
  if (PtInRect(V->CloseButtonRect, TPoint{X, Y})) {
    if (V->CloseButtonState != 3) {
      V->CloseButtonState = 3;
      InvalidateControlRect(this, V->CloseButtonRect, false);
    }
    return;
  }
  int DX, DY;
  // Also a border edge away from the grip starts a sizing (that moves nothing): its outline
  // shows the user the window takes no size from there.
  if (!HandleAllocated() || GetCapture() != Handle() || !V->IsSizingPlace(X, Y, DX, DY)) return;
  // The grab distances are measured from the edge that moves, so they stay valid while the window
  // grows. In a window 200 wide, a press at X = 195 on the right edge stores 5.
  FSizingDX = DX;
  FSizingDY = DY;
  FGrabX = DX == -1 ? X : Width() - X;
  FGrabY = DY == -1 ? Y : Height() - Y;
  // Set before the outline is drawn, because DrawSizingFrame draws nothing while no sizing is
  // under way.
  FSizing = true;
  ShowCursor(SizingCursor(DX, DY));
  FSizingCursorShown = true;
  // In outline mode the window keeps its size until the button is released; the first outline
  // shows its present bounds.
  if (!LiveSizing) DrawSizingFrame(BoundsRect());
}

void TcxCustomEditPopupWindow::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  TcxCustomEditPopupWindowViewInfo* V = PopupViewInfo();
  if (!FSizing) {
    // Without a sizing the move serves the close button's look and the cursor. Leaving a pressed
    // button returns it to normal, so a release elsewhere closes nothing, and it becomes hot only
    // while no mouse button is down.
    const bool Over = PtInRect(V->CloseButtonRect, TPoint{X, Y});
    const int State = V->CloseButtonState;
    if (State != 1 && !Over) V->CloseButtonState = 1;
    else if (State == 1 && Over && !Shift.Contains(ssLeft) && !Shift.Contains(ssRight) && !Shift.Contains(ssMiddle))
      V->CloseButtonState = 2;
    if (V->CloseButtonState != State) InvalidateControlRect(this, V->CloseButtonRect, false);
    int DX, DY;
    if (V->IsSizingPlace(X, Y, DX, DY) && (DX != 0 || DY != 0)) {
      ShowCursor(SizingCursor(DX, DY));
      FSizingCursorShown = true;
    } else if (FSizingCursorShown) {
      // The flag keeps the default cursor from being set on each move; it is set back once, when
      // the pointer leaves the sizing border.
      ShowCursor(crDefault);
      FSizingCursorShown = false;
    }
    return;
  }
  // The grab point's place now, and how far the pointer is from it.
  const int GrabX = FSizingDX == -1 ? FGrabX : Width() - FGrabX;
  const int GrabY = FSizingDY == -1 ? FGrabY : Height() - FGrabY;
  // How far the edge has to follow the pointer. With width 200 and a stored distance of 5 the grab
  // point is 195, so a pointer at X = 225 widens the window by 30.
  int CX = FSizingDX == 0 ? 0 : X - GrabX;
  int CY = FSizingDY == 0 ? 0 : Y - GrabY;
  const bool GripLeft = V->SizeGripCorner == 0 || V->SizeGripCorner == 2;
  const bool GripTop = V->SizeGripCorner <= 1;
  // Inside the window, growth to the right and downward comes only from the grip (the grip
  // lies at that corner; a press on the border band beside it must not pull the window).
  if (!IsRectEmpty(V->SizeGripRect) && !PtInRect(V->SizeGripRect, TPoint{X, Y})) {
    if (FSizingDX == 1 && CX > 0 && X <= Width()) CX = 0;
    if (FSizingDY == 1 && CY > 0 && Y <= Height()) CY = 0;
  }
  // Only the edges on the grip's sides move.
  if ((GripLeft && FSizingDX == 1) || (!GripLeft && FSizingDX == -1)) CX = 0;
  // Works with the line before it on the grip's sides, so a drag begun on an opposite border moves
  // nothing although FSizing is set.
  if ((GripTop && FSizingDY == 1) || (!GripTop && FSizingDY == -1)) CY = 0;
  const TRect Old = BoundsRect();
  TRect R = Old;
  if (FSizingDX == -1) R.Left += CX;
  else if (FSizingDX == 1) R.Right += CX;
  if (FSizingDY == -1) R.Top += CY;
  else if (FSizingDY == 1) R.Bottom += CY;
  int W = R.Right - R.Left, H = R.Bottom - R.Top;
  // W and H may come back changed, raised to the minimums or fitted to the list's rows, so the
  // rectangle is rebuilt from them below.
  if (!CanResize(W, H)) return;
  // Moving live, the window's size is the one shown; otherwise the outline's (below).
  if (LiveSizing && W == Width() && H == Height()) return;
  // The edges away from the grip stay.
  R.Left = GripLeft ? Old.Right - W : Old.Left;
  R.Right = R.Left + W;
  R.Top = GripTop ? Old.Bottom - H : Old.Top;
  R.Bottom = R.Top + H;
  // The popup keeps touching its editor and stays on the monitor under the pointer.
  const TRect A = AnchorScreenRect();
  // The popup must keep at least one pixel column in common with the editor, so its left edge
  // cannot pass the editor's right edge, nor its right edge the editor's left.
  R.Left = std::min(R.Left, A.Right - 1);
  R.Right = std::max(R.Right, A.Left + 1);
  const TPoint P = ClientToScreen({X, Y});
  const TRect Work = GetMonitorWorkArea(TRect{P.X, P.Y, P.X + 1, P.Y + 1});
  IntersectRect(R, R, Work);
  // Live, the comparison is with the window itself; in outline mode with the last outline. Equal
  // rectangles end here, which keeps the outline from being drawn again for no change.
  const TRect Current = LiveSizing ? Old : (IsRectEmpty(FSizingRect) ? Old : FSizingRect);
  if (R == Current) return;
  // Tells the editor that the user chose this size, so that PopupWindowClosed stores it.
  if (TcxCustomDropDownEdit* E = Edit()) E->SetPopupSizeChanged(true);
  if (LiveSizing) {
    SetBoundsRect(R);
    UpdateLayout();
  } else {
    DrawSizingFrame(R);
  }
}

void TcxCustomEditPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (FSizing) {
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    FSizing = false;
    // Copied because the fields are cleared before the window takes the size. The outline goes
    // first, while the pixels under it are still the ones it was drawn on.
    const TRect R = FSizingRect;
    DrawSizingFrame(TRect{});
    FSizingRect = TRect{};
    // Live sizing has already set the bounds step by step; only the outline mode still has to
    // apply its last rectangle.
    if (!LiveSizing && !IsRectEmpty(R) && R != BoundsRect()) SetBoundsRect(R);
    UpdateLayout();
    int DX = 0, DY = 0;
    // The cursor is chosen anew for the place of the release; with both directions at 0 it becomes
    // the default one.
    PopupViewInfo()->IsSizingPlace(X, Y, DX, DY);
    ShowCursor(SizingCursor(DX, DY));
    FSizingCursorShown = DX != 0 || DY != 0;
    return;
  }
  TcxCustomEditPopupWindowViewInfo* V = PopupViewInfo();
  if (V->CloseButtonState != 3) return;
  if (PtInRect(V->CloseButtonRect, TPoint{X, Y})) {
    TcxCustomDropDownEdit* E = Edit();
    // The close query comes before CloseUp, so a refusal leaves the popup open and falls through
    // to the repaint below.
    if (E != nullptr && CloseQuery()) {
      // Reset before the closing, so that the button does not show its pressed look at the next
      // opening.
      V->CloseButtonState = 1;
      E->CloseUp(false);
      return;
    }
  }
  // Reached when the release was off the button or the closing was refused: the button becomes hot
  // under the pointer and normal elsewhere.
  V->CloseButtonState = PtInRect(V->CloseButtonRect, TPoint{X, Y}) ? 2 : 1;
  InvalidateControlRect(this, V->CloseButtonRect, false);
}

void TcxCustomEditPopupWindow::MouseLeave(TControl* AControl) {
  TcxCustomPopupWindow::MouseLeave(AControl);
  TcxCustomEditPopupWindowViewInfo* V = PopupViewInfo();
  if (V->CloseButtonState != 1) {
    V->CloseButtonState = 1;
    InvalidateControlRect(this, V->CloseButtonRect, false);
  }
  ShowCursor(crDefault);
}

// The editor's present bounds in screen coordinates, or the stored owner rectangle when there is
// no editor. MouseMove uses it to keep the popup attached to its editor.
TRect TcxCustomEditPopupWindow::AnchorScreenRect() {
  TRect A = OwnerRect();
  if (TcxCustomDropDownEdit* E = Edit()) A = E->GetPopupOwnerBounds();
  TControl* Parent = Edit() != nullptr ? static_cast<TControl*>(Edit()->Parent()) : OwnerRectControl();
  if (Parent != nullptr) {
    const TPoint TL = Parent->ClientToScreen({A.Left, A.Top});
    A = TRect{TL.X, TL.Y, TL.X + (A.Right - A.Left), TL.Y + (A.Bottom - A.Top)};
  }
  return A;
}

// The outline of the size the popup will take, drawn on the screen over every window as
// nested focus rectangles (their own inverse: drawing one again takes it away).
void TcxCustomEditPopupWindow::DrawSizingFrame(const TRect& R) {
  const int Thickness = std::max(2, PopupViewInfo()->GetBorderWidth(false));
  // The old outline is erased and the new one drawn within one device context. An empty R erases
  // without drawing, which is how MouseUp and DoClosing remove the outline.
  const bool Erase = !IsRectEmpty(FSizingFrame), Draw = FSizing && !IsRectEmpty(R);
  if (Erase || Draw) {
    // The screen's device context, with DCX_LOCKWINDOWUPDATE so that drawing works even while
    // window updating is locked.
    HDC DC = GetDCEx(0, DCX_WINDOW | DCX_LOCKWINDOWUPDATE);
    if (DC != nullptr) {
      auto Frame = [&](TRect F) {
        // The shadow is not part of the visible frame, so the outline leaves its 3 pixels out.
        if (Shadow) {
          F.Right -= 3;
          F.Bottom -= 3;
        }
        for (int I = 0; I < Thickness && !IsRectEmpty(F); ++I) {
          DC->DrawFocusRect(F);
          InflateRect(F, -1, -1);
        }
      };
      if (Erase) Frame(FSizingFrame);
      if (Draw) Frame(R);
      ReleaseDC(0, DC);
    }
  }
  // FSizingFrame is what now stands on the screen and has to be erased later; FSizingRect is the
  // last size asked for, and an empty R leaves it alone.
  FSizingFrame = Draw ? R : TRect{};
  if (!IsRectEmpty(R)) FSizingRect = R;
}

void TcxCustomEditPopupWindow::SendCharToFocus(char32_t AChar) {
  const HWND F = GetFocus();
  if (F != 0) SendMessage(F, WM_CHAR, WPARAM(AChar), 0);
}

// The outline is removed before the window goes, for it is drawn over the screen and would
// otherwise stay there after a popup closed in the middle of a sizing.
void TcxCustomEditPopupWindow::DoClosing() {
  DrawSizingFrame(TRect{});
  TcxCustomPopupWindow::DoClosing();
}

// A popup can close while the mouse button is still down, so the sizing state is cleared here too;
// otherwise the next opening would start in the middle of a sizing.
void TcxCustomEditPopupWindow::DoClosed() {
  FSizing = false;
  FSizingCursorShown = false;
  FSizingRect = TRect{};
  TcxCustomPopupWindow::DoClosed();
}

void TcxCustomEditPopupWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == DM_SENDCHARTOPOPUP) {
    // The whole character: the program's text is not limited to one byte per character.
    if (IsVisible()) SendCharToFocus(char32_t(Message.WParam));
    return;
  }
  TcxCustomPopupWindow::Dispatch(Message);
}

void TcxPopupEditPopupWindow::Dispatch(TMessage& Message) {
  TcxCustomEditPopupWindow::Dispatch(Message);
  // The popup holds the focus, so the editor never hears this Esc: the content had it first and
  // did not want it (a cancel button of its own would have taken it).
  if (Message.Msg == CM_DIALOGKEY && Message.Result == 0 && Message.WParam == VK_ESCAPE && IsVisible() &&
      KeyDataToShiftState(static_cast<std::int32_t>(Message.LParam)).Empty())
    if (TcxCustomDropDownEdit* E = Edit()) {
      // A nonzero result marks the key as handled, so it does not go on to a dialog's cancel
      // button. The popup closes without accepting.
      Message.Result = 1;
      E->CloseUp(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Drop-down properties

void TcxCustomDropDownEditProperties::AfterConstruction() {
  TcxCustomMaskEditProperties::AfterConstruction();
  FImmediateDropDown = true;
  Buttons()->Add()->SetKind(bkDown);
  // Remembers which button carries the picture, so that MoveDropDownGlyph can later take the
  // picture to another one.
  FGlyphButtonIndex = GetDropDownButtonIndex();
  FPopupAlignment = taLeftJustify;
  FPopupAutoSize = true;
}

TBitmap* TcxCustomDropDownEditProperties::ButtonGlyph() {
  return FGlyphButtonIndex >= 0 && FGlyphButtonIndex < Buttons()->Count() ? Buttons()->GetItem(FGlyphButtonIndex)->Glyph()
                                                                           : nullptr;
}

bool TcxCustomDropDownEditProperties::HasButtonGlyph() {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return false;
  TcxEditButton* B = Buttons()->GetItem(FGlyphButtonIndex);
  return B->HasGlyph() && !B->Glyph()->Empty();
}

namespace {
// A button with a picture shows it; one whose picture went shows the arrow again.
void ApplyGlyphKind(TcxEditButton* AButton) {
  const bool HasPicture = AButton->HasGlyph() && !AButton->Glyph()->Empty();
  if (HasPicture) AButton->SetKind(bkGlyph);
  else if (AButton->Kind() == bkGlyph) AButton->SetKind(bkDown);
}
}  // namespace

// An empty picture brings the arrow back through ApplyGlyphKind. When the drop-down button does
// not exist, the call does nothing.
void TcxCustomDropDownEditProperties::SetButtonGlyph(TBitmap* Value) {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return;
  TcxEditButton* B = Buttons()->GetItem(FGlyphButtonIndex);
  B->Glyph()->Assign(Value);
  ApplyGlyphKind(B);
}

// The picture moves along with the role of the drop-down button and is removed from the old one.
// If either index is out of range, only the remembered index changes.
void TcxCustomDropDownEditProperties::MoveDropDownGlyph(int ANewIndex) {
  if (ANewIndex == FGlyphButtonIndex) return;
  const int Count = Buttons()->Count();
  if (FGlyphButtonIndex >= 0 && FGlyphButtonIndex < Count && ANewIndex >= 0 && ANewIndex < Count) {
    TcxEditButton* Old = Buttons()->GetItem(FGlyphButtonIndex);
    TcxEditButton* New = Buttons()->GetItem(ANewIndex);
    if (Old->HasGlyph() && !Old->Glyph()->Empty()) {
      New->Glyph()->Assign(Old->Glyph());
      New->SetKind(bkGlyph);
      Old->Glyph()->Assign(nullptr);
    }
  }
  FGlyphButtonIndex = ANewIndex;
}

TClass TcxCustomDropDownEditProperties::GetViewDataClass() { return TcxCustomDropDownEditViewData::StaticClass(); }
TClass TcxCustomDropDownEditProperties::GetEditClass() { return TcxCustomDropDownEdit::StaticClass(); }

void TcxCustomDropDownEditProperties::Changed() {
  // Setting the button's kind below can report a change and lead back here; the flag ends that
  // recursion, and it is cleared on failure too so that later changes are still reported.
  if (FChanging) return;
  FChanging = true;
  try {
    // Changed may come before the buttons exist (a descendant's constructor).
    if (Buttons() != nullptr && FGlyphButtonIndex >= 0 && FGlyphButtonIndex < Buttons()->Count())
      ApplyGlyphKind(Buttons()->GetItem(FGlyphButtonIndex));
    TcxCustomMaskEditProperties::Changed();
  } catch (...) {
    FChanging = false;
    throw;
  }
  FChanging = false;
}

// An equal value returns without a notice. Changed makes an editor with an open popup set it up
// again, so needless calls would be costly; the three setters that follow work alike.
void TcxCustomDropDownEditProperties::SetPopupAlignment(TAlignment Value) {
  if (FPopupAlignment == Value) return;
  FPopupAlignment = Value;
  Changed();
}

void TcxCustomDropDownEditProperties::SetPopupClientEdge(bool Value) {
  if (FPopupClientEdge == Value) return;
  FPopupClientEdge = Value;
  Changed();
}

void TcxCustomDropDownEditProperties::SetPopupSizeable(bool Value) {
  if (FPopupSizeable == Value) return;
  FPopupSizeable = Value;
  Changed();
}

void TcxCustomDropDownEditProperties::SetPopupSysPanelStyle(bool Value) {
  if (FPopupSysPanelStyle == Value) return;
  FPopupSysPanelStyle = Value;
  Changed();
}

// The height is kept as given and read no lower than the least height: a stored form (and a copy)
// gives the height before the least height, and a height below the default least height clamped
// at that moment would be lost for good.
int TcxCustomDropDownEditProperties::PopupHeight() const { return std::max(FPopupHeight, FPopupMinHeight); }

// The size setters do not call Changed. SetupPopupWindow reads the sizes the next time it prepares
// the window.
void TcxCustomDropDownEditProperties::SetPopupHeight(int Value) { FPopupHeight = std::max(Value, 0); }

// 0 is kept, because it stands for the editor's own width; other widths are raised to the least
// width. With a least width of 100, 60 becomes 100 and 0 stays 0.
void TcxCustomDropDownEditProperties::SetPopupWidth(int Value) {
  if (Value < 0) Value = 0;
  FPopupWidth = Value > 0 ? std::max(Value, FPopupMinWidth) : 0;
}

void TcxCustomDropDownEditProperties::SetPopupMinHeight(int Value) {
  FPopupMinHeight = std::max(0, Value);
}

// Raising the least width also lifts the width, even one of 0: with width 0 a least width of 100
// makes it 100. Who wants 0 with a least width must set the width last.
void TcxCustomDropDownEditProperties::SetPopupMinWidth(int Value) {
  FPopupMinWidth = std::max(0, Value);
  if (FPopupWidth > 0 && FPopupWidth < FPopupMinWidth) FPopupWidth = FPopupMinWidth;
  else if (FPopupWidth == 0 && FPopupMinWidth > 0) FPopupWidth = FPopupMinWidth;
}

void TcxCustomDropDownEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomDropDownEditProperties*>(Source);
  if (S == nullptr) {
    TcxCustomMaskEditProperties::Assign(Source);
    return;
  }
  // Holds the notices of the many setters back until the copy is complete; EndUpdate has to follow
  // on both paths.
  BeginUpdate();
  try {
    TcxCustomMaskEditProperties::Assign(Source);
    // A source without a picture leaves the target's own picture in place.
    if (S->HasButtonGlyph()) SetButtonGlyph(S->ButtonGlyph());
    SetImmediateDropDown(S->FImmediateDropDown);
    SetImmediatePopup(S->FImmediatePopup);
    SetPopupAlignment(S->FPopupAlignment);
    SetPopupAutoSize(S->FPopupAutoSize);
    SetPopupClientEdge(S->FPopupClientEdge);
    SetPopupHeight(S->FPopupHeight);
    SetPopupMinHeight(S->FPopupMinHeight);
    // Set before the width on purpose: SetPopupMinWidth may turn a width of 0 into the least
    // width, and copying the source's width afterwards restores the 0.
    SetPopupMinWidth(S->FPopupMinWidth);
    SetPopupSizeable(S->FPopupSizeable);
    SetPopupSysPanelStyle(S->FPopupSysPanelStyle);
    SetPopupWidth(S->FPopupWidth);
    OnCloseQuery = S->OnCloseQuery;
    OnCloseUp = S->OnCloseUp;
    OnInitPopup = S->OnInitPopup;
    OnPopup = S->OnPopup;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// View data, inner edit

bool TcxCustomDropDownEditViewData::CanPressButton(TcxCustomEditViewInfo* AViewInfo, int AButtonIndex) {
  // While the press that belongs to the open popup is held, the drop-down button is not drawn
  // pressed; other buttons are not affected.
  auto* P = static_cast<TcxCustomDropDownEditProperties*>(Properties());
  return !(DropDownButtonHeld && AViewInfo->Button(AButtonIndex)->ButtonIndex == P->GetDropDownButtonIndex());
}

void TcxCustomDropDownEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button,
                                              TShiftState Shift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomTextEditViewData::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  auto* V = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  // A fixed list has no caret, so its whole text is shown selected while it has the focus, unless
  // part of it is selected or the popup is open. The lines after this take the highlight away from
  // an in-place cell without an editor and from text with a find selection.
  V->DrawSelected = V->EditingStyle == tesFixedList && V->Focused && V->SelLength == 0 && !PopupShown;
  auto* E = dynamic_cast<TcxCustomTextEdit*>(Edit);
  if (Edit == nullptr && IsInplace()) V->DrawSelected = false;
  if (V->EditingStyle == tesFixedList && TextProperties()->FindSelectionKept() && E != nullptr && E->FindSelection())
    V->DrawSelected = false;
}

void TcxCustomDropDownInnerEdit::Dispatch(TMessage& Message) {
  TcxCustomTextEdit* E = Container();
  if (Message.Msg == CM_HINTSHOW && E != nullptr && E->HasPopupWindow()) {
    // A result of 1 suppresses the hint, which would lie over the open popup.
    Message.Result = 1;
    return;
  }
  TcxCustomInnerTextEdit::Dispatch(Message);
}

void TcxCustomDropDownInnerEdit::KeyUp(Word& Key, TShiftState Shift) {
  // The base class takes Key by reference and may change it, so the test below uses the key as it
  // came in.
  const Word Original = Key;
  TcxCustomInnerTextEdit::KeyUp(Key, Shift);
  // Alt let go on its own: the characters its combination left waiting are not the text's and
  // are dropped. With Shift, Ctrl or the other Alt still held they stay: Ctrl with Alt is the
  // AltGr of many keyboards, whose characters are typed text.
  const bool ShiftKeyHeld = Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt);
  if (Original == VK_MENU && !ShiftKeyHeld && HandleAllocated()) {
    MSG M;
    while (PeekMessage(M, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE)) {
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The drop-down editor

TcxCustomDropDownEdit* TcxEditPopupControlLookAndFeel::Edit() const {
  return dynamic_cast<TcxCustomDropDownEdit*>(const_cast<TcxEditPopupControlLookAndFeel*>(this)->GetOwner());
}

// An assigned kind wins. Otherwise an in-place editor follows its style, and a free one follows
// the look of its first button, so that the popup matches the editor; without buttons the standard
// look applies.
TcxLookAndFeelKind TcxEditPopupControlLookAndFeel::InternalGetKind() const {
  TcxCustomDropDownEdit* E = Edit();
  if (E == nullptr || E->ViewInfo() == nullptr || AssignedValues().Contains(lfvKind))
    return TcxLookAndFeel::InternalGetKind();
  if (E->IsInplace()) return E->Style()->LookAndFeel()->Kind();
  if (E->ViewInfo()->ButtonCount() == 0) return lfStandard;
  switch (E->ViewInfo()->Button(0)->Style) {
    case btsFlat:
    case btsSimple:
    case btsHotFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    default: return lfStandard;
  }
}

bool TcxEditPopupControlLookAndFeel::InternalGetNativeStyle() const {
  TcxCustomDropDownEdit* E = Edit();
  if (E == nullptr || E->ViewInfo() == nullptr || AssignedValues().Contains(lfvNativeStyle))
    return TcxLookAndFeel::InternalGetNativeStyle();
  return E->ViewInfo()->NativeStyle;
}

// The kind and the native style are computed from the editor, not stored, so someone has to notice
// when they change. StyleChanged and RefreshContainer call this, and it reports a change only if
// the computed values differ from those in effect.
void TcxEditPopupControlLookAndFeel::Refresh() {
  if (InternalGetKind() == Kind() && InternalGetNativeStyle() == NativeStyle()) return;
  TcxLookAndFeelValues V{lfvKind};
  Changed(V - AssignedValues());
}

void TcxCustomDropDownEdit::StyleChanged(TObject* Sender) {
  TcxCustomMaskEdit::StyleChanged(Sender);
  if (FPopupLookAndFeel) FPopupLookAndFeel->Refresh();
}

void TcxCustomDropDownEdit::AfterConstruction() {
  TcxCustomMaskEdit::AfterConstruction();
  // At design time there is no popup window, so FPopupWindow may be null and the methods that use
  // it test for that.
  if (!IsDesigning()) CreatePopupWindow();
  FPopupSizeChanged = true;
  FPopupLookAndFeel = std::make_unique<TcxEditPopupControlLookAndFeel>(this);
  FPopupLookAndFeel->AfterConstruction();
  FPopupLookAndFeel->Refresh();
}

void TcxCustomDropDownEdit::BeforeDestruction() {
  // Done here and not in the destructor, while the object is still complete and its virtual
  // methods reach the derived class.
  if (LookupData() != nullptr) LookupData()->Deinitialize();
  TcxCustomMaskEdit::BeforeDestruction();
}

TcxCustomDropDownEdit::~TcxCustomDropDownEdit() {
  // The list may outlive the look-and-feel object owned by this editor, so the link to it is cut
  // before the members are destroyed.
  if (LookupData() != nullptr && LookupData()->GetList() != nullptr)
    LookupData()->GetList()->LookAndFeel()->SetMasterLookAndFeel(nullptr);
  if (LookupData() != nullptr) LookupData()->ForgetList();
  if (FPopupWindow) {
    // These handlers capture this editor. They are removed before the popup is closed, so that the
    // closing does not call back into an editor that is already partly destroyed.
    FPopupWindow->OnCloseQuery = nullptr;
    FPopupWindow->OnClosed = nullptr;
    FPopupWindow->OnClosing = nullptr;
    FPopupWindow->OnShowed = nullptr;
    FPopupWindow->ClosePopup(false);
  }
  FPopupWindow.reset();
}

void TcxCustomDropDownEdit::CreatePopupWindow() {
  // The properties choose the window class, which is how the combo box and the popup editor get
  // their own. The editor owns the window through FPopupWindow.
  FPopupWindow.reset(CreateAs<TcxCustomEditPopupWindow>(DropDownProperties()->GetPopupWindowClass(), this));
  FPopupWindow->SetCaptureFocus(DropDownProperties()->PopupWindowCapturesFocus());
  FPopupWindow->SetTopMost(!IsInplace());
  FPopupWindow->SetBiDiMode(BiDiMode());
  // Every closing of the popup, its modal result included, asks the editor first.
  FPopupWindow->OnCloseQuery = [this](TObject* Sender, bool& CanClose) { PopupWindowCloseQuery(Sender, CanClose); };
  FPopupWindow->OnClosed = [this](TObject* Sender) { PopupWindowClosed(Sender); };
  FPopupWindow->OnClosing = [this](TObject* Sender) { PopupWindowClosing(Sender); };
  FPopupWindow->OnShowed = [this](TObject* Sender) { PopupWindowShowed(Sender); };
  FPopupWindow->OnShowing = [this](TObject* Sender) { PopupWindowShowing(Sender); };
}

// First half of a pair with PopupWindowShowed: the selection is saved and automatic selection
// switched off while the popup appears, so that the change of focus does not select the text anew.
void TcxCustomDropDownEdit::PopupWindowShowing(TObject* Sender) {
  (void)Sender;
  if (IcxInnerTextEdit* I = InnerTextEdit()) {
    FSavedSelStart = I->GetSelStart();
    FSavedSelLength = I->GetSelLength();
    FSavedAutoSelect = I->GetAutoSelect();
    I->SetAutoSelect(false);
  }
}

void TcxCustomDropDownEdit::DoInitPopup() {
  if (DropDownProperties()->OnInitPopup) DropDownProperties()->OnInitPopup(this);
}

void TcxCustomDropDownEdit::DoPopup() {
  if (DropDownProperties()->OnPopup) DropDownProperties()->OnPopup(this);
}

bool TcxCustomDropDownEdit::HasPopupWindow() { return FPopupWindow && FPopupWindow->IsVisible(); }

// The focus may lie inside the popup while it is open, and the editor still has to count as
// focused then.
bool TcxCustomDropDownEdit::Focused() const {
  return TcxCustomMaskEdit::Focused() || (FPopupWindow && FPopupWindow->IsVisible());
}

// Hands the popup's state to the view data, since painting and hit testing work with it alone.
// Both held flags mean the same there: do not draw the drop-down button pressed.
std::unique_ptr<TcxCustomEditViewData> TcxCustomDropDownEdit::CreateViewData() {
  auto VD = TcxCustomMaskEdit::CreateViewData();
  if (auto* D = dynamic_cast<TcxCustomDropDownEditViewData*>(VD.get())) {
    D->PopupShown = HasPopupWindow();
    D->DropDownButtonHeld = FDropDownButtonHeld || FHeldByClosingPress;
  }
  return VD;
}

// Closing this way accepts nothing. Opening is not immediate, so a second request before the popup
// shows passes the comparison again.
void TcxCustomDropDownEdit::SetPopupVisible(bool Value) {
  if (Value == HasPopupWindow()) return;
  if (Value) DropDown();
  else CloseUp(false);
}

// The inner frame moved by the editor's position, thus in the parent's coordinates. Callers
// convert it through the parent before comparing it with screen values.
TRect TcxCustomDropDownEdit::GetPopupOwnerBounds() {
  TRect R = GetEditInnerFrameRect(ViewInfo());
  OffsetRect(R, Left(), Top());
  return R;
}

// The list when the popup takes the focus, otherwise the editor's inner window. DropDown passes
// the result along with the message that shows the popup; null means there is nothing to focus.
TWinControl* TcxCustomDropDownEdit::GetPopupFocusedControl() {
  TcxCustomDropDownEditProperties* P = DropDownProperties();
  if (P->UseLookupData() && P->PopupShowsLookupList() && P->PopupWindowCapturesFocus() && LookupData() != nullptr)
    if (TWinControl* List = LookupData()->GetListControl()) return List;
  return InnerTextEdit() != nullptr ? InnerTextEdit()->InnerWindow() : nullptr;
}

void TcxCustomDropDownEdit::InitializeLookupList() {
  TcxCustomDropDownEditProperties* P = DropDownProperties();
  if (P->UseLookupData() && LookupData() != nullptr && !IsDesigning() && P->PopupShowsLookupList() && FPopupWindow)
    LookupData()->Initialize(FPopupWindow.get());
}

// Copies the settings into the window before each sizing, so changes of the properties since the
// last opening take effect. A derived editor calls this first and then overrides single fields.
void TcxCustomDropDownEdit::SetupPopupWindow() {
  TcxCustomDropDownEditProperties* P = DropDownProperties();
  TcxCustomEditPopupWindow& W = *FPopupWindow;
  W.SetOwnerRectControl(Parent());
  switch (P->PopupAlignment()) {
    case taLeftJustify: W.SetHorzAnchor(phaLeft); break;
    case taRightJustify: W.SetHorzAnchor(phaRight); break;
    case taCenter: W.SetHorzAnchor(phaCenter); break;
  }
  W.ClientEdge = P->PopupClientEdge();
  W.MinHeight = P->PopupMinHeight();
  W.MinWidth = P->PopupMinWidth();
  W.AutoSizeContent = P->PopupAutoSize();
  W.Sizeable = P->PopupSizeable();
  W.SysPanelStyle = P->PopupSysPanelStyle();
  auto* Data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  // An in-place editor keeps its size in the edit data, where InitializeEditData and
  // PopupWindowClosed write it, so that resizing in one place does not change the shared
  // properties.
  if (IsInplace() && P->PopupSizeable() && Data != nullptr) {
    W.PopupWidth = Data->PopupWidth;
    W.PopupHeight = Data->PopupHeight;
  } else {
    W.PopupWidth = P->PopupWidth();
    W.PopupHeight = P->PopupHeight();
  }
  W.CloseButton = Style()->PopupCloseButton();
  W.BorderStyle = ViewInfo()->PopupBorderStyle;
  W.NativeStyle = ViewInfo()->NativeStyle;
  W.Shadow = ViewInfo()->ShadowOn;
}

void TcxCustomDropDownEdit::SetPopupContentBounds(const TRect& AClientRect) {
  if (LookupData() != nullptr && DropDownProperties()->UseLookupData()) LookupData()->PositionVisualArea(AClientRect);
}

// The order matters: the list must exist before the size is taken from its content, the position
// depends on the size, and the layout and shadow region depend on the position, which decides the
// grip corner. PropertiesChanged runs it again on an open popup.
void TcxCustomDropDownEdit::InitializePopupWindow() {
  if (!FPopupWindow) return;
  FPopupWindow->SetCaptureFocus(DropDownProperties()->PopupWindowCapturesFocus());
  InitializeLookupList();
  SetupPopupWindow();
  FPopupWindow->CalculateSize();
  TPoint P;
  FPopupWindow->CalculatePosition(P);
  FPopupWindow->SetBounds(P.X, P.Y, FPopupWindow->Width(), FPopupWindow->Height());
  FPopupWindow->UpdateLayout();
  SetPopupContentBounds(FPopupWindow->PopupViewInfo()->ClientRect);
  SetPopupWindowShadowRegion(FPopupWindow.get());
  // The popup is seen through as the form it opens from is.
  if (TCustomForm* Form = GetParentForm(this)) {
    FPopupWindow->SetAlphaBlend(Form->AlphaBlend());
    FPopupWindow->SetAlphaBlendValue(Form->AlphaBlendValue());
    FPopupWindow->SetTransparentColor(Form->TransparentColor());
    FPopupWindow->SetTransparentColorValue(Form->TransparentColorValue());
  }
}

void TcxCustomDropDownEdit::DropDown() {
  TObjectRef Alive(this);
  // The handler may fill the list or set the popup control, so CanDropDown is asked after it. It
  // may also free the editor, which Alive detects.
  DoInitPopup();
  if (!Alive || !CanDropDown() || !FPopupWindow) return;
  if (DropDownProperties()->UseLookupData() && LookupData() != nullptr) LookupData()->DropDown();
  InitializePopupWindow();
  FPopupWindow->HandleNeeded();
  // The popup is shown when this message is handled, not here. HasPopupWindow can therefore still
  // be false after DropDown returns, and Deactivate can take a waiting message back.
  PostMessage(FPopupWindow->Handle(), WM_CX_SHOWPOPUP, WPARAM(GetPopupFocusedControl()), 0);
}

void TcxCustomDropDownEdit::PopupWindowShowed(TObject* Sender) {
  (void)Sender;
  if (IcxInnerTextEdit* I = InnerTextEdit()) {
    // Second half of the pair with PopupWindowShowing. The start goes before the length, which is
    // counted from it.
    I->SetAutoSelect(FSavedAutoSelect);
    I->SetSelStart(FSavedSelStart);
    I->SetSelLength(FSavedSelLength);
  }
  CheckHotTrack();
  FPopupWindow->CalculateViewInfo();
  SetPopupContentBounds(FPopupWindow->PopupViewInfo()->ClientRect);
  DoPopup();
  RefreshTextViewInfo();
  TcxCustomDropDownEditProperties* P = DropDownProperties();
  // With a find selection the text up to its start is what the user typed. If "ab" was completed
  // to "abcd", the selection starts at 2 and the list is given "ab".
  if (P->UseLookupData() && LookupData() != nullptr && FindSelection() && P->ImmediateDropDown() &&
      P->PopupWindowCapturesFocus())
    LookupData()->DroppedDown(Utf8Copy(GetDisplayText(), 1, GetSelStart()));
}

// Closes the popup, and when accepted first takes the chosen item. The choice and its posting
// happen before the window closes and with change events held back, so that handlers see the
// finished value once.
void TcxCustomDropDownEdit::CloseUp(bool AAccepted) {
  if (!HasPopupWindow()) return;
  TcxCustomDropDownEditProperties* P = DropDownProperties();
  TObjectRef Alive(this);
  WithChangeEventsLocked(this, [&] {
    if (!AAccepted) return;
    if (P->UseLookupData() && LookupData() != nullptr) {
      // The key from before is compared afterwards, with clicks locked in between, so that one
      // choice causes one click and choosing the same item again causes none.
      const int OldKey = LookupData()->CurrentItemKey();
      LockClick(true);
      try {
        LookupData()->SelectItem();
      } catch (...) {
        LockClick(false);
        throw;
      }
      LockClick(false);
      if (EditModified() && LookupData()->CurrentItemKey() != OldKey) SetModifiedAndClick();
    }
    // Posted now unless the properties ask for posting after the closing; PopupWindowClosed does
    // it in that case.
    if (!P->PostValueAfterCloseUp() && P->ImmediatePost() && CanPostEditValue()) InternalPostEditValue(true);
  });
  // Posting the value can run handlers that free the editor, so both the editor and its window are
  // tested again.
  if (Alive && FPopupWindow) FPopupWindow->ClosePopup(false);
}

void TcxCustomDropDownEdit::PopupWindowClosed(TObject* Sender) {
  (void)Sender;
  TcxCustomDropDownEditProperties* P = DropDownProperties();
  // Finds out whether the press that closed the popup was on the drop-down button. DoButtonDown
  // reads the flag, because the same press arrives there afterwards and would open the popup
  // again.
  FClosedByButtonPress = false;
  if (FPopupWindow->JustClosed() && HandleAllocated()) {
    const TPoint M = ScreenToClient(GetMouseCursorPos());
    for (auto& B : ViewInfo()->Buttons)
      if (B->ButtonIndex == P->GetDropDownButtonIndex() && PtInRect(B->Bounds, M)) FClosedByButtonPress = true;
    // The press that closed the list reaches the editor only once the list is gone: until its
    // release it holds the button as a press on the button of an open list does, so the button
    // is not drawn pressed.
    FHeldByClosingPress = FClosedByButtonPress;
  }
  // Stores a size the user chose: in the edit data for an in-place editor, in the properties
  // otherwise. SetupPopupWindow reads it from the same place at the next opening.
  if (P->PopupSizeable() && FPopupSizeChanged) {
    auto* Data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
    if (IsInplace() && Data != nullptr) {
      Data->SizeChanged = true;
      Data->PopupWidth = FPopupWindow->Width();
      Data->PopupHeight = FPopupWindow->Height();
    } else {
      P->SetPopupWidth(FPopupWindow->Width());
      P->SetPopupHeight(FPopupWindow->Height());
    }
  }
  if (P->UseLookupData() && LookupData() != nullptr) LookupData()->CloseUp();
  if (P->GetEditingStyle() == tesFixedList) CheckHotTrack();
  TObjectRef Alive(this);
  if (P->OnCloseUp) P->OnCloseUp(this);
  if (!Alive) return;
  WithChangeEventsLocked(this, [&] {
    // Deferred posting: the value is validated first and then posted, now that the popup has gone
    // and OnCloseUp has run.
    if (P->PostValueAfterCloseUp() && P->ImmediatePost() && CanPostEditValue() && ValidateEdit(true))
      InternalPostEditValue(false);
  });
}

void TcxCustomDropDownEdit::PopupWindowCloseQuery(TObject* Sender, bool& CanClose) {
  (void)Sender;
  if (DropDownProperties()->OnCloseQuery) DropDownProperties()->OnCloseQuery(this, CanClose);
}

// Starts the in-place data with the properties' size and with no user size, so SetupPopupWindow
// has usable values before the popup was ever resized.
void TcxCustomDropDownEdit::InitializeEditData() {
  auto* Data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  if (Data == nullptr) return;
  Data->SizeChanged = false;
  Data->PopupWidth = DropDownProperties()->PopupWidth();
  Data->PopupHeight = DropDownProperties()->PopupHeight();
}

// The base class handles the press first. A press that has just closed the popup is swallowed
// once, so the drop-down button works as a toggle.
void TcxCustomDropDownEdit::DoButtonDown(int AIndex) {
  TcxCustomMaskEdit::DoButtonDown(AIndex);
  if (FClosedByButtonPress) {
    FClosedByButtonPress = false;
    return;
  }
  if (AIndex >= 0 && AIndex < ViewInfo()->ButtonCount() &&
      ViewInfo()->Button(AIndex)->ButtonIndex == DropDownProperties()->GetDropDownButtonIndex())
    SetPopupVisible(true);
}

void TcxCustomDropDownEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const bool Alt = Shift.Contains(ssAlt);
  // Alt with Up or Down, or F4 without Alt, toggles the popup. Closing it this way accepts the
  // current item, and the key is consumed in either case.
  if (((Key == VK_UP || Key == VK_DOWN) && Alt) || (Key == VK_F4 && !Alt)) {
    if (HasPopupWindow()) CloseUp(true);
    else DropDown();
    Key = 0;
    return;
  }
  // Enter accepts if editing is allowed, Esc closes without accepting. The old value of the
  // user-changing state is put back even when closing fails, provided the editor still exists.
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && !Alt && HasPopupWindow()) {
    SetKeyClosedPopup(true);
    const bool Saved = UserChanging();
    SetUserChanging(true);
    TObjectRef Alive(this);
    try {
      CloseUp(Key == VK_RETURN && DoEditing());
    } catch (...) {
      if (Alive) SetUserChanging(Saved);
      throw;
    }
    if (!Alive) return;
    SetUserChanging(Saved);
    // A close query may have kept the popup open; then the key goes on to the base class.
    if (!HasPopupWindow()) {
      if (Key == VK_ESCAPE && GetCapture() != 0) ReleaseCapture();
      // A text that matches no item goes on with its key: Enter validates it, Esc gives the
      // value back as it was before the typing.
      const bool Lookup = DropDownProperties()->UseLookupData() && LookupData() != nullptr;
      if (!Lookup || LookupData()->ContainsText(GetDisplayText())) {
        Key = 0;
        return;
      }
    }
  }
  TcxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomDropDownEdit::DoEditKeyPress(char32_t& Key) {
  TcxCustomDropDownEditProperties* P = DropDownProperties();
  if (Key >= 32 && !HasPopupWindow() && P->ImmediateDropDown() && HandleAllocated()) {
    // Sent, not posted, so DropDown has finished and its show message is queued when the next
    // lines run.
    SendMessage(Handle(), DM_DROPDOWN, 0, 0);
    if (P->PopupWindowCapturesFocus() && Key != U'\r' && CanDropDown() && GetPopupFocusedControl() != nullptr &&
        FPopupWindow) {
      // Posted to the same window after the show message, so the popup is visible when the
      // character arrives; the popup drops characters that come while it is hidden. The key is
      // cleared here so that it is not typed into the editor as well.
      PostMessage(FPopupWindow->Handle(), DM_SENDCHARTOPOPUP, WPARAM(Key), 0);
      Key = 0;
      return;
    }
  }
  TcxCustomMaskEdit::DoEditKeyPress(Key);
}

// False means the character belongs to the popup, which takes the focus, and ActivateByKey then
// sends it there.
bool TcxCustomDropDownEdit::PassesActivationKey(char32_t Key) {
  TcxCustomDropDownEditProperties* P = DropDownProperties();
  if (!P->ImmediateDropDown()) return true;
  if (P->PopupWindowCapturesFocus() && Key != U'\r') return false;
  return true;
}

bool TcxCustomDropDownEdit::IsButtonClickKey(Word Key, TShiftState Shift) {
  if (TcxCustomMaskEdit::IsButtonClickKey(Key, Shift)) return true;
  if (IsInplace() && HasPopupWindow())
    return Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || Key < 32 || Key >= 256;
  return false;
}

void TcxCustomDropDownEdit::PropertiesChanged(TObject* Sender) {
  // A size kept from sizing means nothing once sizing is switched off. An open popup is set up
  // again at once, so the change is visible without reopening it.
  if (!DropDownProperties()->PopupSizeable()) FPopupSizeChanged = false;
  if (HasPopupWindow()) InitializePopupWindow();
  TcxCustomMaskEdit::PropertiesChanged(Sender);
}

void TcxCustomDropDownEdit::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::Activate(AEditData);
  auto* Data = dynamic_cast<TcxCustomDropDownEditData*>(AEditData);
  // The size counts as the user's own only if the edit data of this activation says so and the
  // popup can still be sized.
  FPopupSizeChanged = Data != nullptr && Data->SizeChanged && DropDownProperties()->PopupSizeable();
  if (DropDownProperties()->ImmediatePopup()) SetPopupVisible(true);
}

void TcxCustomDropDownEdit::ActivateByKey(char32_t Key, TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::ActivateByKey(Key, AEditData);
  TcxCustomDropDownEditProperties* P = DropDownProperties();
  const bool Passes = PassesActivationKey(Key);
  // Every printable character opens the popup: a character is whole here, where a one-byte text
  // had each byte of a Chinese character within 32-255 (a character above 255 would otherwise go
  // to a popup that never shows, and be lost).
  if (Key >= 32 && P->ImmediateDropDown() && !P->ImmediatePopup() && !Passes) SetPopupVisible(true);
  // Same path as in DoEditKeyPress: the character follows the queued show message to the popup
  // window.
  if (!Passes && CanDropDown() && GetPopupFocusedControl() != nullptr && FPopupWindow)
    PostMessage(FPopupWindow->Handle(), DM_SENDCHARTOPOPUP, WPARAM(Key), 0);
}

void TcxCustomDropDownEdit::ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& AEditData) {
  // MouseDown reads the flag: the click that activates the editor must not open the popup through
  // DropDownOnClick too. It is cleared on failure as well.
  FActivatingByMouse = true;
  try {
    TcxCustomMaskEdit::ActivateByMouse(Shift, X, Y, AEditData);
  } catch (...) {
    FActivatingByMouse = false;
    throw;
  }
  FActivatingByMouse = false;
}

bool TcxCustomDropDownEdit::Deactivate() {
  if (HasPopupWindow()) CloseUp(false);
  // Carried into the edit data so that the next activation with the same data finds it again.
  if (auto* Data = dynamic_cast<TcxCustomDropDownEditData*>(EditData())) Data->SizeChanged = FPopupSizeChanged;
  const bool Result = TcxCustomMaskEdit::Deactivate();
  if (FPopupWindow && FPopupWindow->HandleAllocated()) {
    // A show message still in the queue would open the popup of an editor that is no longer
    // active, so such messages are removed.
    MSG M;
    while (PeekMessage(M, FPopupWindow->Handle(), WM_CX_SHOWPOPUP, WM_CX_SHOWPOPUP, PM_REMOVE)) {
    }
  }
  return Result;
}

// An in-place editor with a closed popup leaves the keys alone, so they can move between cells;
// the wheel is let through because DoMouseWheel tests for an open popup itself.
bool TcxCustomDropDownEdit::CanHandlePopupKey(bool AFromWheel) {
  if (IsInnerEditMissing()) return false;
  if (IsInplace() && !HasPopupWindow() && !AFromWheel) return false;
  return true;
}

// The list becomes a child of the popup window as soon as the editor has its handle, and
// InitializePopupWindow repeats the step at each opening.
void TcxCustomDropDownEdit::CreateHandle() {
  TcxCustomMaskEdit::CreateHandle();
  InitializeLookupList();
}

void TcxCustomDropDownEdit::DoExit() {
  CloseUp(false);
  TcxCustomMaskEdit::DoExit();
}

bool TcxCustomDropDownEdit::RefreshContainer(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) {
  TObjectRef Alive(this);
  const bool Result = TcxCustomMaskEdit::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  if (!Alive) return Result;
  // A press that hit none of the editor's buttons closes the popup without accepting.
  if (HasPopupWindow() && ViewInfo()->ButtonPressed && ViewInfo()->PressedButton < 0) CloseUp(false);
  if (!Alive) return Result;
  // The drop-down button counts as held while the popup is open and a press lasts. Moves with the
  // right button down leave the flag as it was.
  if (AIsMouseEvent && !(AButton == 2 && AShift.Contains(ssRight)))
    FDropDownButtonHeld = HasPopupWindow() && ViewInfo()->ButtonPressed;
  // The release of the left button ends the press that closed the popup, and with it the reason to
  // suppress the pressed look.
  if (AIsMouseEvent && AButton == 1 && !AShift.Contains(ssLeft)) FHeldByClosingPress = false;
  if (!AShift.Contains(ssLeft)) FDropDownButtonHeld = FDropDownButtonHeld && HasPopupWindow();
  if (FPopupLookAndFeel) FPopupLookAndFeel->Refresh();
  return Result;
}

void TcxCustomDropDownEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TcxCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  if (!Alive) return;
  // The base call has delivered the press to DoButtonDown already; whatever remains of the flag
  // must not swallow a later press.
  FClosedByButtonPress = false;
  if (FActivatingByMouse) return;
  if (DropDownProperties()->DropDownOnClick() && Button == mbLeft && PtInRect(ViewInfo()->ContentRect, TPoint{X, Y}) &&
      !HasPopupWindow() && !FDropDownButtonHeld && Focused())
    DropDown();
}

// The wheel goes to the base class first. If it is not wanted there and the popup shows a filled
// list, the message is passed on to the list's window, and the answer true keeps it from being
// handled twice.
bool TcxCustomDropDownEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TcxCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!CanHandlePopupKey(true) || !HasPopupWindow() || !DropDownProperties()->UseLookupData() ||
      LookupData() == nullptr || LookupData()->IsEmpty())
    return false;
  // The window that shows the items, whatever kind it is: a list box, or a lookup editor's grid.
  TWinControl* List = LookupData()->GetListControl();
  if (List == nullptr) return false;
  List->Perform(WM_MOUSEWHEEL, MAKEWPARAM(unsigned(ShiftStateToMouseKeys(Shift)), unsigned(WheelDelta)),
                PointToLParam(MousePos));
  return true;
}

void TcxCustomDropDownEdit::PasteFromClipboard() {
  if (!UserChanging()) {
    TcxCustomMaskEdit::PasteFromClipboard();
    return;
  }
  // The text is compared before and after, because a paste that changes nothing should not open
  // the popup.
  const auto InnerText = [this] { return InnerTextEdit() != nullptr ? InnerTextEdit()->InnerWindow()->Text() : String(); };
  const String Before = InnerText();
  TObjectRef Alive(this);
  TcxCustomMaskEdit::PasteFromClipboard();
  if (!Alive || InnerText() == Before) return;
  TcxCustomDropDownEditProperties* P = DropDownProperties();
  if (!P->ImmediateDropDown() || HasPopupWindow()) return;
  Perform(DM_DROPDOWN);
  // Posted so that it is handled after the show message that DropDown has queued;
  // SynchronizeLookupWithText does nothing while the popup is hidden.
  if (Alive && P->UseLookupData() && HandleAllocated()) PostMessage(Handle(), DM_SYNCHRONIZELOOKUP, 0, 0);
}

void TcxCustomDropDownEdit::DoStartDock(TDragObject*& DragObject) {
  CloseUp(false);
  TcxCustomMaskEdit::DoStartDock(DragObject);
}

// Brings the list's current item in line with the text. Clicks are locked during the search and at
// most one is raised afterwards, if the item has changed.
void TcxCustomDropDownEdit::SynchronizeLookupWithText() {
  if (!HasPopupWindow() || LookupData() == nullptr) return;
  const int Old = LookupData()->CurrentItemKey();
  LockClick(true);
  try {
    LookupData()->TextChanged();
  } catch (...) {
    LockClick(false);
    throw;
  }
  LockClick(false);
  if (LookupData()->CurrentItemKey() != Old) SetModifiedAndClick();
  // For a plain text the find selection is kept only with the caret at the end of a text that is
  // an item; a fixed list always has it.
  const TcxTextEditingStyle S = DropDownProperties()->GetEditingStyle();
  if (S == tesEdit)
    SetFindSelection(GetSelStart() == Utf8Length(GetDisplayText()) && LookupData()->ContainsText(GetDisplayText()));
  else if (S == tesFixedList)
    SetFindSelection(true);
}

void TcxCustomDropDownEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case DM_DROPDOWN: DropDown(); return;
    case DM_SYNCHRONIZELOOKUP: SynchronizeLookupWithText(); return;
    case CM_BIDIMODECHANGED:
      TcxCustomMaskEdit::Dispatch(Message);
      if (FPopupWindow) FPopupWindow->SetBiDiMode(BiDiMode());
      return;
    case CM_HINTSHOW:
      // No hint while the popup is open: it would lie over the list.
      TcxCustomMaskEdit::Dispatch(Message);
      if (HasPopupWindow()) Message.Result = 1;
      return;
    default: break;
  }
  TcxCustomMaskEdit::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Combo box

TcxTextEditingStyle TcxCustomComboBoxProperties::GetEditingStyle() {
  // The names do not pair up: lsEditFixedList gives tesEditList, while lsEditList falls to the
  // default and gives tesEdit, which is free text.
  switch (FDropDownListStyle) {
    case lsEditFixedList: return tesEditList;
    case lsFixedList: return tesFixedList;
    default: return tesEdit;
  }
}

TClass TcxCustomComboBoxProperties::GetEditClass() { return TcxComboBox::StaticClass(); }
TClass TcxCustomComboBoxProperties::GetViewDataClass() { return TcxCustomComboBoxViewData::StaticClass(); }
TClass TcxCustomComboBoxProperties::GetPopupWindowClass() { return TcxComboBoxPopupWindow::StaticClass(); }

void TcxCustomComboBoxProperties::SetDropDownListStyle(TcxEditDropDownListStyle Value) {
  if (FDropDownListStyle == Value) return;
  FDropDownListStyle = Value;
  Changed();
}

void TcxCustomComboBoxProperties::SetDropDownRows(int Value) {
  // A count of 0 or less is ignored and the old one stays, so the popup has room for at least one
  // row.
  if (Value <= 0 || FDropDownRows == Value) return;
  FDropDownRows = Value;
  Changed();
}

void TcxCustomComboBoxProperties::SetItemHeight(int Value) {
  if (FItemHeight == Value) return;
  FItemHeight = Value;
  Changed();
}

void TcxCustomComboBoxProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomComboBoxProperties*>(Source);
  if (S == nullptr) {
    TcxCustomDropDownEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TcxCustomDropDownEditProperties::Assign(Source);
    SetDropDownListStyle(S->FDropDownListStyle);
    SetDropDownRows(S->FDropDownRows);
    SetItemHeight(S->FItemHeight);
    FRevertable = S->FRevertable;
    OnDrawItem = S->OnDrawItem;
    OnMeasureItem = S->OnMeasureItem;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TcxCustomComboBox* TcxComboBoxListBox::ComboBox() const { return dynamic_cast<TcxCustomComboBox*>(Edit); }

// True tells the list box that the handler has painted the row; false leaves the default drawing
// to it.
bool TcxComboBoxListBox::DoDrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) {
  TcxCustomComboBox* C = ComboBox();
  if (C == nullptr || !C->ComboProperties()->OnDrawItem) return false;
  C->ComboProperties()->OnDrawItem(C, cxCanvas(), AIndex, ARect, AState);
  return true;
}

// Added row by row, because OnMeasureItem can give rows different heights: 16, 20 and 16 give 52
// for three rows.
int TcxComboBoxListBox::GetHeight(int ARowCount) {
  int H = 0;
  for (int I = 0; I < ARowCount; ++I) H += GetItemHeight(I);
  return H;
}

String TcxComboBoxListBox::GetItem(int AIndex) {
  TcxCustomComboBox* C = ComboBox();
  return C != nullptr && C->LookupData() != nullptr ? C->LookupData()->GetDisplayText(AIndex)
                                                    : TcxCustomEditListBox::GetItem(AIndex);
}

// A set item height wins over the font's default, and the handler may then change it through H.
// The index -1 asks for the common height and skips the handler, which CheckItemHeights relies on.
int TcxComboBoxListBox::GetItemHeight(int AIndex) {
  TcxCustomComboBox* C = ComboBox();
  int H = C != nullptr && C->ComboProperties()->ItemHeight() >= 1 ? C->ComboProperties()->ItemHeight()
                                                                   : GetDefaultItemHeight();
  if (C != nullptr && AIndex >= 0 && C->ComboProperties()->OnMeasureItem) {
    // The callback measures its row in the list's font, whatever the shared canvas held.
    TcxCanvas* Measure = cxEditMeasureCanvas();
    Measure->SetFont(Font());
    C->ComboProperties()->OnMeasureItem(C, AIndex, Measure, H);
  }
  return H;
}

// Decides whether the rows must be measured again. With a handler that is done on every call,
// since its answers cannot be predicted; without one, only when the handler was removed or the
// common height has changed, and not on the first call.
void TcxComboBoxListBox::CheckItemHeights() {
  TcxCustomComboBox* C = ComboBox();
  const bool MeasureAssigned = C != nullptr && bool(C->ComboProperties()->OnMeasureItem);
  const int DefaultHeight = GetItemHeight(-1);
  bool Remeasure;
  if (FFirstUpdate) Remeasure = MeasureAssigned;
  else
    Remeasure = MeasureAssigned || MeasureAssigned != FLastMeasureAssigned ||
                (!MeasureAssigned && DefaultHeight != FLastItemHeight);
  if (Remeasure) MeasureItems();
  FFirstUpdate = false;
  FLastMeasureAssigned = MeasureAssigned;
  if (!MeasureAssigned) FLastItemHeight = DefaultHeight;
}

void TcxComboBoxListBox::SetListItemIndex(int AIndex) {
  // Changing the item can scroll the list under a resting mouse, and the mouse move that follows
  // would choose the row under the pointer instead. The flag makes MouseMove ignore one such move.
  if (TcxCustomComboBox* C = ComboBox()) C->PopupMouseMoveLocked = true;
  TcxCustomEditListBox::SetListItemIndex(AIndex);
}

void TcxComboBoxListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomComboBox* C = ComboBox();
  if (C != nullptr && C->PopupMouseMoveLocked) {
    // One move is swallowed and the flag cleared, so the next real movement tracks the rows again.
    C->PopupMouseMoveLocked = false;
    return;
  }
  TcxCustomEditListBox::MouseMove(Shift, X, Y);
}

// A left release on a row accepts it. A release outside the rows keeps the popup open.
void TcxComboBoxListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TcxCustomEditListBox::MouseUp(Button, Shift, X, Y);
  if (!Alive || Button != mbLeft) return;
  const int Row = ItemAtPos({X, Y}, true);
  TcxCustomComboBox* C = ComboBox();
  if (Row < 0 || C == nullptr) return;
  // The capture is given up before CloseUp hides the list, so that the mouse is not left bound to
  // a hidden window.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  SetListItemIndex(Row);
  C->CloseUp(true);
}

void TcxComboBoxLookupData::Initialize(TWinControl* AParent) {
  TcxCustomTextEditLookupData::Initialize(AParent);
  auto* C = dynamic_cast<TcxCustomDropDownEdit*>(Edit());
  // The list follows the popup's look; the editor's destructor undoes this link.
  if (GetList() != nullptr && C != nullptr && C->PopupLookAndFeel() != nullptr)
    GetList()->LookAndFeel()->SetMasterLookAndFeel(C->PopupLookAndFeel());
}

// With 20 items of 16 pixels, 8 visible rows give a height of 128. A widest text of 90 gives 94,
// and a vertical bar of 17 makes it 111. If the hint AWidth is 100, that is too narrow and the
// height of a horizontal bar is added. A hint of 0 means the width is free.
TSize TcxComboBoxLookupData::GetVisualAreaPreferredSize(int AMaxHeight, int AWidth) {
  (void)AMaxHeight;
  auto* C = dynamic_cast<TcxCustomComboBox*>(Edit());
  TcxCustomEditListBox* L = GetList();
  if (C == nullptr || L == nullptr) return {0, 0};
  const int N = GetItemCount();
  const int Rows = std::min(N, C->ComboProperties()->DropDownRows());
  TSize S{0, L->GetHeight(Rows)};
  TcxCanvas* Measure = cxEditMeasureCanvas();
  Measure->SetFont(L->Font());
  int W = 0;
  for (int I = 0; I < N; ++I) W = std::max(W, Measure->TextWidth(GetItem(I)));
  W += 4;
  L->SetScrollWidth(0);
  L->SetScrollWidth(W);
  S.cx = W;
  if (N > C->ComboProperties()->DropDownRows()) S.cx += GetSystemMetrics(SM_CXVSCROLL);
  if (AWidth > 0 && AWidth < S.cx) S.cy += GetSystemMetrics(SM_CYHSCROLL);
  return S;
}

// Fits the wanted height to whole rows. With 16-pixel rows and no horizontal bar, a wish of 60
// becomes 64 when the list was 80 high, and 48 when it was 48 high, so a partial row is rounded in
// favour of the present size.
bool TcxComboBoxLookupData::CanResizeVisualArea(TSize& ASize) {
  TcxCustomEditListBox* L = GetList();
  if (L == nullptr) return true;
  if (ASize.cx == L->Width() && ASize.cy == L->Height()) return true;
  const int N = GetItemCount();
  const int SBW = GetSystemMetrics(SM_CXVSCROLL), SBH = GetSystemMetrics(SM_CYHSCROLL);
  const int W = int(ASize.cx), H = int(ASize.cy);
  int S = 0, T = 0;
  bool VBar = false;
  // Sets T to the height of the rows up to I, with a horizontal bar if the widest text does not
  // fit beside the vertical bar. The vertical bar is needed while rows remain below I.
  auto Total = [&](int I) {
    T = S;
    VBar = I + 1 < N;
    const int Available = VBar ? W - SBW : W;
    if (L->ScrollWidth() > Available) T += SBH;
  };
  bool Stopped = false;
  for (int I = 0; I < N && !Stopped; ++I) {
    S += L->GetItemHeight(I);
    Total(I);
    if (H == T) {
      Stopped = true;
    } else if (H < T) {
      // Growing or keeping the height: the row that does not fit is taken off again. When
      // shrinking, it is kept whole instead.
      if (H >= L->Height()) {
        S -= L->GetItemHeight(I);
        Total(I - 1);
        VBar = I < N;
      }
      Stopped = true;
    }
  }
  // A wish beyond the last row ends with the sum of all rows, so the list does not grow past its
  // items.
  ASize.cy = T;
  // The width must at least hold the scroll bars that the chosen height brings with it.
  int MinW = VBar ? SBW : 0;
  if (T > S) MinW += SBW;
  ASize.cx = std::max(W, MinW);
  return true;
}

// Differs from the base class in keeping a size the user dragged, in not getting narrower than the
// editor when sized by its content, and in taking the height from the rows unless one is set.
void TcxComboBoxPopupWindow::CalculateSize() {
  auto* C = dynamic_cast<TcxCustomComboBox*>(Edit());
  if (C == nullptr) return;
  PopupViewInfo()->SizeGripCorner = 3;
  const TRect Anchor = C->GetPopupOwnerBounds();
  CalculateViewInfo();
  const TRect X = PopupViewInfo()->GetClientExtent();
  const TSize M = GetMinSize();
  const TSize P = C->GetPopupClientPreferredSize();
  // The popup keeps its present size if the user has sized it and sizing is still allowed. Client
  // was computed from the window's bounds, so adding the borders gives the same size again.
  const bool SizeKept = C->ComboProperties()->DropDownSizeable() && C->PopupSizeChanged();
  const TRect Client = PopupViewInfo()->ClientRect;
  int W, H;
  if (SizeKept) W = Client.Right - Client.Left + X.Left + X.Right;
  else if (AutoSizeContent) W = std::max(int(P.cx + X.Left + X.Right), int(Anchor.Right - Anchor.Left));
  else W = PopupWidth > 0 ? PopupWidth : Anchor.Right - Anchor.Left;
  if (C->ComboProperties()->DropDownSizeable() && MinWidth > 0) W = std::max(W, MinWidth);
  if (SizeKept) H = Client.Bottom - Client.Top + X.Top + X.Bottom;
  else if (PopupHeight != 0 && (C->ComboProperties()->DropDownSizeable() || !AutoSizeContent)) H = PopupHeight;
  else H = P.cy + X.Top + X.Bottom;
  if (C->ComboProperties()->DropDownSizeable() && MinHeight > 0) H = std::max(H, MinHeight);
  SetBounds(Left(), Top(), std::max(W, int(M.cx)), std::max(H, int(M.cy)));
}

void TcxCustomComboBoxInnerEdit::Dispatch(TMessage& Message) {
  // Clearing the clicked state before the message is handled keeps the inner edit from raising a
  // Click on release.
  if (Message.Msg == WM_LBUTTONUP) ControlState().Exclude(csClicked);
  TcxCustomDropDownInnerEdit::Dispatch(Message);
}

void TcxCustomComboBox::AfterConstruction() {
  TcxCustomDropDownEdit::AfterConstruction();
  // Click is raised by the combo box itself when the item changes, as in SetItemIndex and
  // InnerEditChanged.
  ControlStyle().Exclude(csClickEvents);
}

void TcxCustomComboBox::Dispatch(TMessage& Message) {
  // The combo box fires Click when its item changes, not on every release.
  if (Message.Msg == WM_LBUTTONUP) ControlState().Exclude(csClicked);
  TcxCustomDropDownEdit::Dispatch(Message);
}

void TcxCustomComboBox::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomDropDownEdit::Activate(AEditData);
  SynchronizeWithText();
}

// An empty list does not open. Without lookup data there is nothing to judge by, and opening is
// allowed.
bool TcxCustomComboBox::CanDropDown() { return LookupData() == nullptr || !LookupData()->IsEmpty(); }

// Keeps the list's item in step with typing while the popup is open or the style is bound to the
// list. Clicks are locked meanwhile, and a change of the item then raises one.
void TcxCustomComboBox::InnerEditChanged(TObject* Sender) {
  const int Old = LookupData() != nullptr ? LookupData()->CurrentItemKey() : -1;
  LockClick(true);
  try {
    TcxCustomDropDownEdit::InnerEditChanged(Sender);
    const TcxTextEditingStyle S = ComboProperties()->GetEditingStyle();
    if (LookupData() != nullptr && !LookupTextSyncLocked() &&
        (HasPopupWindow() || S == tesEditList || S == tesFixedList))
      LookupData()->TextChanged();
  } catch (...) {
    LockClick(false);
    throw;
  }
  LockClick(false);
  if (LookupData() != nullptr && LookupData()->CurrentItemKey() != Old) SetModifiedAndClick();
}

TSize TcxCustomComboBox::GetPopupClientPreferredSize() {
  if (LookupData() == nullptr || PopupWindow() == nullptr) return {0, 0};
  PopupWindow()->CalculateViewInfo();
  const TRect E = PopupWindow()->PopupViewInfo()->GetClientExtent();
  TRect A = GetPopupOwnerBounds();
  if (Parent() != nullptr) {
    const TPoint TL = Parent()->ClientToScreen({A.Left, A.Top});
    A = TRect{TL.X, TL.Y, TL.X + (A.Right - A.Left), TL.Y + (A.Bottom - A.Top)};
  }
  // The editor's top and bottom may lie on different monitors, so the room above and below is
  // measured with the work area at each corner.
  const TRect WorkTop = GetMonitorWorkArea(TRect{A.Left, A.Top, A.Left, A.Top});
  const TRect WorkBottom = GetMonitorWorkArea(TRect{A.Left, A.Bottom, A.Left, A.Bottom});
  // With the editor at 400..420, a work area of 0..768 and borders of 3 and 3, there are 394
  // pixels above and 342 below, and the larger number is the limit.
  int Above = A.Top - WorkTop.Top - E.Top - E.Bottom;
  if (PopupWindow()->Shadow) Above += 3;
  const int Below = WorkBottom.Bottom - A.Bottom - E.Top - E.Bottom;
  const int MaxHeight = std::max(Above, Below);
  TcxCustomComboBoxProperties* P = ComboProperties();
  int Hint;
  // The width hint for the list: 0 leaves the width free, and otherwise the width inside the
  // borders tells the list whether it needs a horizontal bar.
  if (P->DropDownSizeable() || P->DropDownAutoWidth()) Hint = 0;
  else if (P->DropDownWidth() > 0) Hint = P->DropDownWidth() - E.Left - E.Right;
  else Hint = (A.Right - A.Left) - E.Left - E.Right;
  return LookupData()->GetVisualAreaPreferredSize(MaxHeight, Hint);
}

void TcxCustomComboBox::SetupPopupWindow() {
  TcxCustomDropDownEdit::SetupPopupWindow();
  // Replaces the value the base class has set: a combo box shows the system panel exactly when its
  // list can be sized.
  PopupWindow()->SysPanelStyle = ComboProperties()->DropDownSizeable();
}

void TcxCustomComboBox::PopupWindowShowed(TObject* Sender) {
  TcxCustomDropDownEdit::PopupWindowShowed(Sender);
  // If the popup opens under the resting mouse, the first move is ignored, so the current item is
  // not replaced by the row that happens to lie there.
  if (LookupData() != nullptr && LookupData()->GetList() != nullptr &&
      LookupData()->IsMouseOverList(GetMouseCursorPos()))
    PopupMouseMoveLocked = true;
}

int TcxCustomComboBox::ItemIndex() { return LookupData() != nullptr ? LookupData()->CurrentItemKey() : -1; }

// Choosing by program: clicks are locked during the change and one is raised if the item is
// another one afterwards. The modified mark is cleared because this is no input of the user.
void TcxCustomComboBox::SetItemIndex(int Value) {
  if (LookupData() == nullptr) return;
  const int Old = ItemIndex();
  LockClick(true);
  try {
    LookupData()->SetCurrentItemKey(Variant(Value));
  } catch (...) {
    LockClick(false);
    throw;
  }
  LockClick(false);
  if (ItemIndex() != Old) {
    SetModifiedAfterEnter(false);
    Click();
  }
}

// A height of 0 lets CalculateSize use the height of the rows again. Read through the properties
// it is still raised to the least height.
void TcxCustomComboBox::ResetPopupHeight() {
  auto* Data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  if (ComboProperties()->DropDownSizeable() && IsInplace() && Data != nullptr) Data->PopupHeight = 0;
  else ComboProperties()->SetPopupHeight(0);
}

void TcxCustomComboBox::SynchronizeWithText() {
  if (ComboProperties()->UseLookupData() && LookupData() != nullptr) LookupData()->TextChanged();
}

void TcxCustomComboBox::DblClick() {
  TObjectRef Alive(this);
  TcxCustomDropDownEdit::DblClick();
  if (!Alive) return;
  // With the popup closed and Revertable set, a double click steps to the next item. It is posted
  // at once only if the item changed and the value passes validation.
  WithChangeEventsLocked(this, [&] {
    if (HasPopupWindow() || !ComboProperties()->Revertable() || LookupData() == nullptr) return;
    const int Old = LookupData()->CurrentItemKey();
    LookupData()->Go(lgdNext, true);
    if (LookupData()->CurrentItemKey() != Old && CanPostEditValue() && ComboProperties()->ImmediatePost() &&
        ValidateEdit(true))
      PostLookupChoice(false);  // posted as a step through the list
  });
}

// Supports opening the list and choosing in one drag: the press on the button holds the capture,
// and when the pointer reaches the list the capture is released and the list is sent a press of
// its own.
void TcxCustomComboBox::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomDropDownEdit::MouseMove(Shift, X, Y);
  if (!HasPopupWindow() || !HandleAllocated() || GetCapture() != Handle() || LookupData() == nullptr) return;
  const TPoint Screen = ClientToScreen({X, Y});
  // The list control of the kind: the list box of a combo box, the grid of a lookup editor.
  TWinControl* L = LookupData()->GetListControl();
  if (L != nullptr && L->HandleAllocated() && LookupData()->IsMouseOverList(Screen)) {
    const TPoint P = L->ScreenToClient(Screen);
    ReleaseCapture();
    // The position is packed as the message expects it, X in the low and Y in the high 16 bits: 10
    // and 5 give 0x0005000A.
    SendMessage(L->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, LPARAM((P.X & 0xFFFF) | ((P.Y & 0xFFFF) << 16)));
  }
}


// ---------------------------------------------------------------------------------------------
// Popup editor

TRAVEL_IMPLEMENT_CLASS(TcxCustomPopupEditProperties, TcxCustomDropDownEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxPopupEditProperties, TcxCustomPopupEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxPopupEditPopupWindowViewInfo, TcxCustomEditPopupWindowViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxPopupEditPopupWindow, TcxCustomEditPopupWindow)
TRAVEL_IMPLEMENT_CLASS(TcxCustomPopupEdit, TcxCustomDropDownEdit)
TRAVEL_IMPLEMENT_CLASS(TcxPopupEdit, TcxCustomPopupEdit)


namespace {
// Registers the popup editor in the same way as the combo box above, during static initialization.
const bool GPopupRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxPopupEditProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryPopupItem));
  return true;
}();
}  // namespace

// The least width is set before the width, because SetPopupMinWidth would first lift a width of 0
// to 100; the later call then makes it 250.
void TcxCustomPopupEditProperties::AfterConstruction() {
  TcxCustomDropDownEditProperties::AfterConstruction();
  FWatch = std::make_unique<TcxFreeNotificator>();
  // The popup control belongs to someone else and can be freed at any time; this notice lets the
  // properties forget it.
  FWatch->OnComponentFreed = [this](TObject* Sender) { FreeNotification(static_cast<TComponent*>(Sender)); };
  SetPopupAutoSize(true);
  SetPopupMinHeight(100);
  SetPopupMinWidth(100);
  SetPopupHeight(200);
  SetPopupWidth(250);
  SetPopupSizeable(true);
}

TcxCustomPopupEditProperties::~TcxCustomPopupEditProperties() {
  // The watcher is told to let go of a control that outlives these properties.
  if (FPopupControl != nullptr && FWatch) FWatch->RemoveSender(FPopupControl);
}

void TcxPopupEditProperties::AfterConstruction() {
  TcxCustomPopupEditProperties::AfterConstruction();
  SetImmediateDropDown(true);
  SetImmediatePopup(true);
}

TClass TcxCustomPopupEditProperties::GetEditClass() { return TcxPopupEdit::StaticClass(); }
TClass TcxCustomPopupEditProperties::GetPopupWindowClass() { return TcxPopupEditPopupWindow::StaticClass(); }

void TcxCustomPopupEditProperties::FreeNotification(TComponent* AComponent) {
  if (AComponent == FPopupControl) FPopupControl = nullptr;
}

// Stores a reference without taking ownership. The watch moves from the old control to the new
// one, so that the freeing of the current control is always noticed.
void TcxCustomPopupEditProperties::SetPopupControl(TControl* Value) {
  if (FPopupControl == Value) return;
  if (FPopupControl != nullptr) FWatch->RemoveSender(FPopupControl);
  FPopupControl = Value;
  if (FPopupControl != nullptr) FWatch->AddSender(FPopupControl);
}

void TcxCustomPopupEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomPopupEditProperties*>(Source);
  if (S == nullptr) {
    TcxCustomDropDownEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TcxCustomDropDownEditProperties::Assign(Source);
    // Both properties then refer to the same control, each with its own watch on it.
    SetPopupControl(S->FPopupControl);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxPopupEditPopupWindowViewInfo::DrawBorder(TcxCanvas* ACanvas, TRect& R) {
  // Draws the same 4 pixels as the base class for this style, but with flat inner rings whether or
  // not there is a client edge, so the width from GetBorderWidth still holds.
  if (BorderStyle == epbsFrame3D && !NativeStyle) {
    ACanvas->DrawEdge(R, false, true);
    InflateRect(R, -1, -1);
    ACanvas->DrawEdge(R, false, false);
    InflateRect(R, -1, -1);
    ACanvas->FrameRect(R, clInactiveBorder);
    InflateRect(R, -1, -1);
    ACanvas->FrameRect(R, clBtnFace);
    InflateRect(R, -1, -1);
    return;
  }
  TcxCustomEditPopupWindowViewInfo::DrawBorder(ACanvas, R);
}

// Runs before the base destructor closes and frees the popup window, so the control is back with
// its own parent and is not destroyed as the window's child.
TcxCustomPopupEdit::~TcxCustomPopupEdit() {
  if (FBorrowed.Get() != nullptr) RestorePopupControl();
}

bool TcxCustomPopupEdit::CanDropDown() { return PopupProperties()->PopupControl() != nullptr; }

void TcxCustomPopupEdit::DoInitPopup() {
  TControl* C = PopupProperties()->PopupControl();
  if (C != nullptr) {
    // A control that is the popup, the editor or one of the editor's parents cannot move into the
    // popup, since it would end up inside itself. The check comes before the user's handler and
    // before anything has moved.
    bool Circular = C == PopupWindow() || C == this;
    for (TWinControl* P = Parent(); P != nullptr && !Circular; P = P->Parent()) Circular = P == C;
    if (Circular) throw Exception(cxLoadResourceString(&cxSEditPopupCircularReferencingError));
  }
  TcxCustomDropDownEdit::DoInitPopup();
}

TWinControl* TcxCustomPopupEdit::GetPopupFocusedControl() {
  return dynamic_cast<TWinControl*>(PopupProperties()->PopupControl());
}

// The control's present size, which makes the popup fit it. That is why InitializePopupWindow
// aligns the control only after the window has been sized.
TSize TcxCustomPopupEdit::GetPopupClientPreferredSize() {
  TControl* C = PopupProperties()->PopupControl();
  return C != nullptr ? TSize{C->Width(), C->Height()} : TSize{0, 0};
}

void TcxCustomPopupEdit::SetPopupContentBounds(const TRect& AClientRect) {
  if (TControl* C = PopupProperties()->PopupControl()) C->SetBoundsRect(AClientRect);
}

// Remembers how the control stood before the popup took it. Call it just once per borrowing, for a
// second call would save the state inside the popup.
void TcxCustomPopupEdit::StorePopupControl() {
  TControl* C = PopupProperties()->PopupControl();
  if (C == nullptr) return;
  FSaved.Align = C->Align();
  FSaved.IsForm = false;
  if (auto* F = dynamic_cast<TCustomForm*>(C)) {
    FSaved.IsForm = true;
    FSaved.BorderStyle = F->BorderStyle();
    // The border is removed before the bounds are read, and RestorePopupControl sets the bounds
    // before it gives the border back, so both refer to the form without a border.
    F->SetBorderStyle(bsNone);
  }
  FSaved.Bounds = C->BoundsRect();
  FSaved.Parent = C->Parent();
  FSaved.Visible = C->Visible();
  FBorrowed = C;
}

// Gives the control back as it was. The reference is cleared first, so a second call does nothing,
// and a control freed meanwhile is passed over. It stays hidden while it changes its parent, and
// its visibility is restored last.
void TcxCustomPopupEdit::RestorePopupControl() {
  auto* C = dynamic_cast<TControl*>(FBorrowed.Get());
  FBorrowed = TObjectRef();
  if (C == nullptr) return;
  C->SetVisible(false);
  C->SetAlign(FSaved.Align);
  C->SetParent(dynamic_cast<TWinControl*>(FSaved.Parent.Get()));
  C->SetBoundsRect(FSaved.Bounds);
  if (FSaved.IsForm) static_cast<TCustomForm*>(C)->SetBorderStyle(FSaved.BorderStyle);
  C->SetVisible(FSaved.Visible);
}

void TcxCustomPopupEdit::InitializePopupWindow() {
  TControl* C = PopupProperties()->PopupControl();
  if (C == nullptr || PopupWindow() == nullptr) return;
  // The property may name another control than at the last opening; the earlier one goes back
  // before the new one is taken.
  if (FBorrowed.Get() != nullptr && FBorrowed.Get() != C) RestorePopupControl();
  // An open popup is set up again when properties change. Storing only when nothing is borrowed
  // keeps the original state from being overwritten.
  if (FBorrowed.Get() == nullptr) StorePopupControl();
  C->SetParent(PopupWindow());
  C->SetVisible(true);
  TcxCustomDropDownEdit::InitializePopupWindow();
  // After the base call, which has measured the control and placed it; from now on it fills the
  // client area when the popup is resized.
  C->SetAlign(alClient);
}

bool TcxCustomPopupEdit::Deactivate() {
  const bool Result = TcxCustomDropDownEdit::Deactivate();
  // A popup that refused to close still shows the control, so it is left there.
  if (!HasPopupWindow()) RestorePopupControl();
  return Result;
}

void TcxCustomPopupEdit::PopupWindowClosed(TObject* Sender) {
  // Before the base call, which runs OnCloseUp and may post the value: handlers then find the
  // control back in its own place.
  RestorePopupControl();
  TcxCustomDropDownEdit::PopupWindowClosed(Sender);
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/ui/ControlTypeInfo.h"

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxEditDropDownListStyle, "lsEditFixedList", "lsEditList", "lsFixedList")

static PTypeInfo TypeInfoTcxEditDrawItemEvent() {
  static const TTypeInfo info = NamedTypeInfo(tkMethod, "TcxEditDrawItemEvent");
  return &info;
}
static PTypeInfo TypeInfoTMeasureItemEvent() {
  static const TTypeInfo info = NamedTypeInfo(tkMethod, "TMeasureItemEvent");
  return &info;
}

TRAVEL_PUBLISHED(TcxComboBoxProperties) {
  using C = TcxComboBoxProperties;
  PublishComboBoxSettings(P);
  P.Property("OnDrawItem", &C::OnDrawItem, &C::OnDrawItem).Type(TypeInfoTcxEditDrawItemEvent());
  P.Property("OnMeasureItem", &C::OnMeasureItem, &C::OnMeasureItem).Type(TypeInfoTMeasureItemEvent());
  P.Property("OnNewLookupDisplayText", &C::OnNewLookupDisplayText);
}

TRAVEL_PUBLISHED(TcxComboBox) {
  using E = TcxComboBox;
  P.Property("Properties", &E::Properties, [](E& O, TcxComboBoxProperties* V) { O.SetProperties(V); });
  P.Property("Text", [](E& O) { return O.Text(); }, [](E& O, const String& V) { O.SetText(V); });
  PublishTextEditorControlMembers(P);
}

TRAVEL_PUBLISHED(TcxPopupEditProperties) {
  using C = TcxPopupEditProperties;
  // In the order the kind's list gives them.
  PublishAlignment(P);
  P.Property("AutoSelect", &C::AutoSelect, &C::SetAutoSelect).Default(true);
  P.Property("BeepOnError", &C::BeepOnError, &C::SetBeepOnError).Default(false);
  PublishButtonGlyph(P);
  P.Property("CaseInsensitive", &C::CaseInsensitive, &C::SetCaseInsensitive).Default(true);
  P.Property("CharCase", &C::CharCase, [](C& O, TEditCharCase V) { O.SetCharCase(V); }).Default(ecNormal);
  P.Property("EchoMode", &C::EchoMode, &C::SetEchoMode).Default(eemNormal);
  P.Property("HideSelection", &C::HideSelection, &C::SetHideSelection).Default(true);
  P.Property("IgnoreMaskBlank", &C::IgnoreMaskBlank, &C::SetIgnoreMaskBlank).Default(false);
  P.Property("ImmediateDropDown", &C::ImmediateDropDown, &C::SetImmediateDropDown).Default(true);
  P.Property("ImmediatePopup", &C::ImmediatePopup, &C::SetImmediatePopup).Default(true);
  P.Property("LookupItems", [](C& O) { return static_cast<TStrings*>(O.LookupItems()); }, &C::SetLookupItems);
  P.Property("LookupItemsSorted", &C::LookupItemsSorted, &C::SetLookupItemsSorted).Default(false);
  // Has no fixed default and is stored only when a length was assigned, so an inherited length is
  // not frozen into a form.
  P.Property("MaxLength", [](C& O) { return O.GetMaxLength(); }, [](C& O, int V) { O.SetMaxLength(V); })
      .NoDefault()
      .Stored([](const C& O) { return O.GetAssignedValues()->MaxLength; });
  // The kind comes before the mask, so that a stream gives the mask to the kind it belongs to.
  P.Property("MaskKind", &C::MaskKind, &C::SetMaskKind).Default(emkStandard);
  P.Property("EditMask", [](C& O) { return O.StoredEditMask(); }, &C::SetEditMask);
  P.Property("OEMConvert", &C::OEMConvert, &C::SetOEMConvert).Default(false);
  P.Property("PopupAlignment", &C::PopupAlignment, &C::SetPopupAlignment).Default(taLeftJustify);
  P.Property("PopupAutoSize", &C::PopupAutoSize, &C::SetPopupAutoSize).Default(true);
  P.Property("PopupClientEdge", &C::PopupClientEdge, &C::SetPopupClientEdge).Default(false);
  P.Property("PopupControl", &C::PopupControl, &C::SetPopupControl);
  // The defaults of the popup sizes must match what AfterConstruction sets. A value equal to its
  // default is not written to a form, so loading relies on the constructor to supply it.
  P.Property("PopupHeight", &C::PopupHeight, &C::SetPopupHeight).Default(200);
  P.Property("PopupMinHeight", &C::PopupMinHeight, &C::SetPopupMinHeight).Default(100);
  P.Property("PopupMinWidth", &C::PopupMinWidth, &C::SetPopupMinWidth).Default(100);
  P.Property("PopupSizeable", &C::PopupSizeable, &C::SetPopupSizeable).Default(true);
  P.Property("PopupSysPanelStyle", &C::PopupSysPanelStyle, &C::SetPopupSysPanelStyle).Default(false);
  P.Property("PopupWidth", &C::PopupWidth, &C::SetPopupWidth).Default(250);
  PublishReadOnly(P);
  PublishUseLeftAlignmentOnEditing(P);
  P.Property("ValidateOnEnter", &C::ValidateOnEnter, &C::SetValidateOnEnter).Default(true);
  P.Property("OnChange", &C::OnChange);
  P.Property("OnCloseQuery", &C::OnCloseQuery);
  P.Property("OnCloseUp", &C::OnCloseUp);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged);
  P.Property("OnInitPopup", &C::OnInitPopup);
  P.Property("OnPopup", &C::OnPopup);
  P.Property("OnValidate", &C::OnValidate);
}

TRAVEL_PUBLISHED(TcxPopupEdit) {
  using E = TcxPopupEdit;
  P.Property("Properties", &E::Properties, [](E& O, TcxPopupEditProperties* V) { O.SetProperties(V); });
  P.Property("Text", [](E& O) { return O.Text(); }, [](E& O, const String& V) { O.SetText(V); });
  PublishTextEditorControlMembers(P);
}
