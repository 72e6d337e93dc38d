#include "suite/editors-extra/cxRadioGroup.h"

#include <algorithm>

#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/cxRadioImages.h"
#include "suite/foundation/dxThemeManager.h"

TRAVEL_IMPLEMENT_CLASS(TcxRadioButton, TRadioButton)

TcxRadioButton::TcxRadioButton(TComponent* AOwner)
    : TRadioButton(AOwner), FLookAndFeel(std::make_unique<TcxLookAndFeel>(this)) {
  FLookAndFeel->AfterConstruction();
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, const TcxLookAndFeelValues&) { Invalidate(); };
}

TcxRadioButton::~TcxRadioButton() { EndMouseTracking(this); }

void TcxRadioButton::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Invalidate();
}

TRect TcxRadioButton::AdjustCaptionRect(bool ANative) {
  if (IsInplace()) return Rect(5, 0, 1, 0);
  const bool left = Alignment() == taLeftJustify;  // the caption left of the glyph
  if (!ANative) {
    if (FWordWrap) return left ? Rect(2, -1, 6, 0) : Rect(5, -1, 2, 0);
    return left ? Rect(2, -1, 1, 0) : Rect(5, -1, 0, 0);
  }
  if (FWordWrap) return left ? Rect(0, -1, 3, 0) : Rect(3, -1, 0, 0);
  return left ? Rect(0, -1, 1, 0) : Rect(3, -1, 0, 0);
}

void TcxRadioButton::SetButtonState(TcxRadioButtonState Value) {
  if (FButtonState == Value) return;
  FButtonState = Value;
  if (HandleAllocated()) {
    TRect r = FGlyphRect;
    InflateRect(r, 1, 1);
    ::InvalidateRect(Handle(), &r, false);
  }
}

void TcxRadioButton::UpdateButtonState(int AButton, TShiftState AShift, TPoint P) {
  TcxRadioButtonState s;
  const bool inside = PtInRect(ClientRect(), P);
  if (!Enabled()) s = rbsDisabled;
  else if (ComponentState().Contains(csDesigning)) s = rbsNormal;
  else if (HandleAllocated() && GetCapture() == Handle()) s = inside ? rbsPressed : rbsHot;
  else s = inside && AButton == 0 && AShift.Empty() ? rbsHot : rbsNormal;
  SetButtonState(s);
}

void TcxRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRadioButton::MouseDown(Button, Shift, X, Y);
  UpdateButtonState(int(Button) + 1, Shift, {X, Y});
}

void TcxRadioButton::MouseMove(TShiftState Shift, int X, int Y) {
  TRadioButton::MouseMove(Shift, X, Y);
  UpdateButtonState(0, TShiftState{}, {X, Y});
  const TPoint o = ClientToScreen({0, 0});
  BeginMouseTracking(this, Bounds(o.X, o.Y, Width(), Height()), this);
}

void TcxRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRadioButton::MouseUp(Button, Shift, X, Y);
  UpdateButtonState(int(Button) + 1, Shift, {X, Y});
}

void TcxRadioButton::MouseLeave() { Perform(CM_MOUSELEAVE); }

void TcxRadioButton::Dispatch(TMessage& Message) {
  const bool wasChecked = Checked();
  TRadioButton::Dispatch(Message);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
      // The platform takes or releases the capture after the mouse handlers ran.
      UpdateButtonState(Message.Msg == WM_LBUTTONUP ? 0 : 1, TShiftState{}, Message.Pos());
      break;
    case CM_MOUSELEAVE:
      UpdateButtonState(0, TShiftState{}, {-1, -1});
      EndMouseTracking(this);
      break;
    case CM_ENABLEDCHANGED: {
      TPoint p;
      GetCursorPos(p);
      UpdateButtonState(0, TShiftState{}, ScreenToClient(p));
      Invalidate();
      break;
    }
    case WM_SETFOCUS:
      // Getting the focus checks the button.
      if (!wasChecked && !Checked() && !ComponentState().Contains(csLoading)) SetChecked(true);
      break;
    default: break;
  }
}

void TcxRadioButton::Paint() {
  TcxCanvas c(Canvas());
  TcxCustomLookAndFeelPainterClass painter = FLookAndFeel->GetPainterClass();
  TcxRadioButtonImageList* images = GetRadioButtonImages();
  const int gw = images->GlyphWidth(), gh = images->GlyphHeight();
  const bool captionRight = Alignment() == taRightJustify;
  const int x = captionRight ? (IsInplace() ? 0 : 1) : Width() - gw;
  FGlyphRect = ::Bounds(x, (Height() - gh) / 2, gw, gh);
  static const TcxButtonState states[4] = {cxbsDisabled, cxbsHot, cxbsNormal, cxbsPressed};
  painter->DrawRadioButton(&c, FGlyphRect.Left, FGlyphRect.Top, states[FButtonState], Checked(), Focused(), Color(),
                           ComponentState().Contains(csDesigning));
  {
    std::unique_ptr<TcxRegion> clip = c.GetClipRegion();
    c.ExcludeClipRect(FGlyphRect);
    c.Brush()->SetColor(Color());
    c.FillRect(ClientRect());
    c.SetClipRegion(*clip, rcmCopy);
  }
  TRect r = ClientRect();
  if (captionRight) r.Left = FGlyphRect.Right;
  else r.Right = FGlyphRect.Left;
  const bool native = FLookAndFeel->NativeStyle() && AreVisualStylesAvailable(dxThemeClassBit(totButton));
  const TRect a = AdjustCaptionRect(native);
  r = Rect(r.Left + a.Left, r.Top + a.Top, r.Right - a.Right, r.Bottom - a.Bottom);
  c.SetFont(Font());
  c.Font()->SetColor(Enabled() ? Font()->Color() : TColor(clBtnShadow));
  c.Brush()->SetStyle(bsClear);
  // Left, vertically centred, with the accelerator underlined; wrapped or on one line.
  const int flags = FWordWrap ? 1697 : 609;
  TRect textBounds = r;
  c.CalcTextRect(Caption(), textBounds, flags & ~(cxtfVCenter | cxtfNoClip));
  OffsetRect(textBounds, 0, (r.Height() - textBounds.Height()) / 2);
  c.DrawText(Caption(), r, flags, Enabled());
  c.Brush()->SetStyle(bsSolid);
  if (Focused() && !Caption().empty()) {
    TRect f = textBounds;
    InflateRect(f, 1, 1);
    f.Bottom += 1;
    f.Top = std::max(f.Top, 0);
    f.Bottom = std::min(f.Bottom, Height());
    if (!captionRight) f.Right = std::min(f.Right, FGlyphRect.Left);
    c.Brush()->SetColor(Color());
    c.DrawFocusRect(f);
  }
}
