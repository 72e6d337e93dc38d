/*
 * Draws a measuring ruler, hands a scroll box's keys on to its child windows, and runs two
 * drop-down pickers, one for colours and one for line styles. The ruler's setters store a value
 * and invalidate, and Paint works out the whole scale from those fields. For a picker, the base
 * constructor places the pop-up under the button, then the derived constructor sets the size and
 * calls ShowPopup. Mouse presses and moves go through DrawHighlight to Frame, which keeps a
 * rectangle for the next Paint; MouseUp turns the position into a value, fires the change event
 * and calls Finish last. Colour pickers share one static colour table.
 */
#include "report/designer/frxDesgnCtrls.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxInsp.h"

TRAVEL_IMPLEMENT_CLASS(TfrxRuler, TPanel)
TRAVEL_IMPLEMENT_CLASS(TfrxScrollBox, TScrollBox)
TRAVEL_IMPLEMENT_CLASS(TfrxCustomSelector, TPanel)
TRAVEL_IMPLEMENT_CLASS(TfrxColorSelector, TfrxCustomSelector)
TRAVEL_IMPLEMENT_CLASS(TfrxLineSelector, TfrxCustomSelector)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxRulerUnits, "ruCM", "ruInches", "ruPixels", "ruChars")

// The panel's own, then the ruler's.
TRAVEL_PUBLISHED(TfrxRuler) {
  using R = TfrxRuler;
  P.Property("Offset", &R::Offset, &R::SetOffset);
  P.Property("Scale", &R::Scale, &R::SetScale);
  P.Property("Start", &R::Start, &R::SetStart);
  P.Property("Units", &R::Units, &R::SetUnits);
  P.Property("Position", &R::Position, &R::SetPosition);
}

namespace {

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int CtrlsRoundEven(double V) { return static_cast<int>(std::nearbyint(V)); }

}  // namespace

// --- ruler ---

TfrxRuler::TfrxRuler(TComponent* AOwner) : TPanel(AOwner) {
  SetCaption("");
  SetBevelOuter(bvNone);
  SetDragMode(dmAutomatic);
}

// Like the setters below, this stores the value and asks for a repaint; nothing is computed until
// Paint runs, so they can be called in any order.
void TfrxRuler::SetOffset(int Value) {
  FOffset = Value;
  Invalidate();
}
void TfrxRuler::SetScale(double Value) {
  FScale = Value;
  Invalidate();
}
void TfrxRuler::SetStart(int Value) {
  FStart = Value;
  Invalidate();
}
void TfrxRuler::SetUnits(TfrxRulerUnits Value) {
  FUnits = Value;
  Invalidate();
}
void TfrxRuler::SetPosition(double Value) {
  FPosition = Value;
  Invalidate();
}

// Sets up brush, font and pen itself, then draws the scale, and the position marker last so that
// it lies over the marks.
void TfrxRuler::Paint() {
  TCanvas* c = Canvas();
  bool vertical = Align() == alLeft;
  int w = Width(), h = Height();
  c->Brush()->SetColor(clBtnFace);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(Rect(0, 0, w, h));
  c->Brush()->SetColor(clWindow);
  c->Font()->SetName("Arial");
  c->Font()->SetSize(7);
  c->Font()->SetColor(clBlack);
  c->Font()->SetOrientation(0);
  if (vertical) {
    c->FillRect(Rect(3, FOffset, w - 5, h));
    // Orientation counts tenths of a degree, so 900 turns the labels to read upwards. That is why
    // a vertical label starts half its width below its mark.
    c->Font()->SetOrientation(900);
  } else {
    c->FillRect(Rect(FOffset, 3, w, h - 5));
  }
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(1);
  c->Brush()->SetStyle(bsClear);

  // d is the length in pixels of one small step: a millimetre, a tenth of an inch, a tenth of a
  // character cell or one pixel. The steps n are counted in this unit, so major = 10 means a whole
  // centimetre, inch or character.
  double d = 0;
  int major = 10, middle = 5;
  switch (FUnits) {
    case ruCM: d = FScale * 3.77953; break;
    case ruInches: d = FScale * 9.6; break;
    case ruChars: d = FScale * (vertical ? 17 : 9.6) / 10; break;
    case ruPixels:
      d = FScale;
      major = 100;
      middle = 50;
      break;
  }
  // With d at zero the loop below would not advance s towards length and would not end.
  if (d <= 0) return;
  bool pixels = FUnits == ruPixels;
  int length = (vertical ? h : w) + FStart;
  int widest = pixels ? c->TextWidth(IntToStr(CtrlsRoundEven(length / d) + FStart))
                      : c->TextWidth(IntToStr((CtrlsRoundEven(length / d) + FStart) / 10));
  // r is where the scale's zero falls on the control. With FOffset 20 and FStart 50 it is -30, so
  // the mark at s = 50 lands on 20, the first place that is drawn.
  int r = FOffset - FStart;
  // Moves the marks by half a character cell, so that they point at the middle of a character and
  // not at its edge.
  if (FUnits == ruChars) r += CtrlsRoundEven(FScale * (vertical ? 17 : 9.6) * 0.5);
  double span = major * d;
  // Labels are thinned out when the widest would crowd its neighbours. In centimetres at scale 1
  // the span is about 37.8 pixels: a label wider than 26.5 goes on each second major mark, one
  // wider than 56.7 on each fourth.
  int k = widest > span * 1.5 ? 4 * major : (widest > span * 0.7 ? 2 * major : major);
  double s = 0;
  for (int n = 0; s < length; ++n, s += d) {
    int e = 0;
    if (n == 0) e = 0;
    else if (n % major == 0) e = 6;
    else if (n % middle == 0) e = 4;
    else e = pixels ? 0 : 2;
    // Small ticks go first as the scale shrinks: at 37.8 pixels per centimetre the millimetre
    // ticks are already dropped, while the half-centimetre ones stay until the span is below 21.
    if (e == 2 && span < 41) e = 0;
    if (e == 4 && span < 21) e = 0;
    // Marks before the page's zero stay off, judged by the exact place, not the rounded one.
    if (r + s < FOffset) continue;
    int at = CtrlsRoundEven(s) + r;
    // A major mark whose label was thinned out falls through to the branch below and gets a
    // 6-pixel tick instead.
    if (e == 6 && n % k == 0) {
      String label = IntToStr(pixels ? n : n / 10);
      int tw = c->TextWidth(label);
      if (vertical) c->TextOut(w - c->TextHeight(label) - 6, at + tw / 2 + 1, label);
      else c->TextOut(at - tw / 2 + 1, 4, label);
    } else if (e > 0) {
      // Centres ticks of different lengths on one line: e = 6 runs from 6 to 12, e = 4 from 7 to
      // 11, e = 2 from 8 to 10.
      int from = (13 - e) / 2 + 3;
      if (vertical) {
        c->MoveTo(from, at);
        c->LineTo(from + e, at);
      } else {
        c->MoveTo(at, from);
        c->LineTo(at, from + e);
      }
    }
  }
  // FPosition is in whole units while d is a tenth of one, hence the 10. At 2.5 cm and scale 1 the
  // marker lies 94 pixels from the scale's zero.
  double g = FPosition * d * (pixels ? 1 : 10);
  if (r + g >= FOffset) {
    int at = CtrlsRoundEven(g) + r;
    if (vertical) {
      c->MoveTo(3, at);
      c->LineTo(16, at);
    } else {
      c->MoveTo(at, 3);
      c->LineTo(at, 16);
    }
  }
  c->Font()->SetOrientation(0);
}

// --- scroll box ---

void TfrxScrollBox::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Without this answer, dialog navigation would take the arrows and Tab to move the focus, and
    // KeyDown would not see them.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
    return;
  }
  TScrollBox::Dispatch(Message);
}

namespace {

// A key passed on keeps the Alt state it came with (the other modifiers are read from the
// keyboard): Alt+arrow places an object against its neighbour, a plain arrow selects it.
LPARAM KeyData(TShiftState Shift) { return Shift.Contains(ssAlt) ? KF_ALTDOWN_LPARAM : 0; }

}  // namespace

// The base class goes first and takes Key by reference, so the children get the key as it left it.
// Direct children that are window controls each receive it as a message.
void TfrxScrollBox::KeyDown(Word& Key, TShiftState Shift) {
  TScrollBox::KeyDown(Key, Shift);
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Controls(i))) w->Perform(WM_KEYDOWN, Key, KeyData(Shift));
}

void TfrxScrollBox::KeyUp(Word& Key, TShiftState Shift) {
  TScrollBox::KeyUp(Key, Shift);
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Controls(i))) w->Perform(WM_KEYUP, Key, KeyData(Shift));
}

void TfrxScrollBox::KeyPress(char32_t& Key) {
  TScrollBox::KeyPress(Key);
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Controls(i))) w->Perform(WM_CHAR, Key, 0);
}

// --- selectors ---

TfrxCustomSelector::TfrxCustomSelector(TControl* Button) : TPanel(nullptr), FPopup(new TfrxPopupForm(nullptr)) {
  // The pop-up owns the selector, so that freeing it frees both; it is freed once it
  // closes, after a pick or when the user clicks elsewhere.
  FPopup->InsertComponent(this);
  FPopup->SetFreeOnClose(true);
  SetCaption("");
  SetBevelOuter(bvNone);
  SetParent(FPopup);
  // Change events pass the selector as sender, so a handler can read the button's tag from it.
  SetTag(Button->Tag());
  TPoint p = Button->ClientToScreen({0, Button->Height() + 2});
  FPopup->SetBounds(p.X, p.Y, 20, 20);
  FPopup->SetCaption(" ");
}

// Must come after SetBounds in a derived constructor, because the size is read here.
void TfrxCustomSelector::ShowPopup() {
  // The pop-up takes the picker's size.
  FPopup->SetClientWidth(Width());
  FPopup->SetClientHeight(Height());
  FPopup->Show();
}

// Draws the background and a raised edge. The derived Paint methods call this first and
// PaintHighlight last, otherwise the fill would cover the cells or the frame.
void TfrxCustomSelector::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, Width(), Height()));
  c->Pen()->SetColor(clBtnHighlight);
  c->MoveTo(0, Height() - 1);
  c->LineTo(0, 0);
  c->LineTo(Width() - 1, 0);
  c->Pen()->SetColor(clBtnShadow);
  c->LineTo(Width() - 1, Height() - 1);
  c->LineTo(0, Height() - 1);
}

void TfrxCustomSelector::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseDown(Button, Shift, X, Y);
  DrawHighlight(X, Y, true);
}

// A move passes false even while a button is held, so dragging turns a sunken frame back into a
// raised one.
void TfrxCustomSelector::MouseMove(TShiftState Shift, int X, int Y) {
  TPanel::MouseMove(Shift, X, Y);
  DrawHighlight(X, Y, false);
}

void TfrxCustomSelector::Frame(const TRect& R, bool Pressed) {
  FHighlight = R;
  FPressed = Pressed;
  FHighlighted = true;
  Invalidate();
}

void TfrxCustomSelector::PaintHighlight() {
  if (!FHighlighted) return;
  const TRect& R = FHighlight;
  bool Pressed = FPressed;
  TCanvas* c = Canvas();
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(Pressed ? clBtnShadow : clBtnHighlight);
  c->MoveTo(R.Left, R.Bottom - 1);
  c->LineTo(R.Left, R.Top);
  c->LineTo(R.Right - 1, R.Top);
  c->Pen()->SetColor(Pressed ? clBtnHighlight : clBtnShadow);
  c->LineTo(R.Right - 1, R.Bottom - 1);
  c->LineTo(R.Left, R.Bottom - 1);
}

// The pop-up owns this selector and is freed on closing, so callers must not touch the selector
// afterwards.
void TfrxCustomSelector::Finish() { FPopup->ClosePopup(); }

// Returned by reference, so a change shows in the next picker painted. The first entry, clNone,
// means no colour; clBtnFace in the last row marks a free slot.
std::array<TColor, 40>& frxColors() {
  static std::array<TColor, 40> colors = {
      clNone,   0xFFFFFF, 0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
      0x808080, 0xC0C0C0, 0x808000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
      0xCCCCCC, 0xE4E4E4, 0xFFFF00, 0x00CCFF, 0x00CC98, 0x98FFFF, 0xFFCC00, 0xFF98CC,
      0xD8D8D8, 0xF0F0F0, 0xFFFFDC, 0xCAE4FF, 0xCCFFCC, 0xCCFFFF, 0xFFF4CC, 0xCC98FF,
      clBtnFace, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clBtnFace};
  return colors;
}

// A colour already in the table is not added again. Otherwise it takes the first free slot, and
// when none is left entries 32 to 39 move down by one to make room at the end.
void frxRememberColor(TColor Color) {
  auto& colors = frxColors();
  if (std::find(colors.begin(), colors.end(), Color) != colors.end()) return;
  for (int i = 31; i < 40; ++i)
    if (colors[i] == clBtnFace) {
      colors[i] = Color;
      return;
    }
  for (int i = 31; i < 39; ++i) colors[i] = colors[i + 1];
  colors[39] = Color;
}

TfrxColorSelector::TfrxColorSelector(TControl* Button) : TfrxCustomSelector(Button) {
  SetBounds(0, 0, 155, 125);
  ShowPopup();
}

void TfrxColorSelector::Paint() {
  TfrxCustomSelector::Paint();
  TCanvas* c = Canvas();
  const auto& colors = frxColors();
  c->Pen()->SetColor(static_cast<TColor>(0x808080));
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 8; ++j) {
      // Swatches are 12 pixels wide on an 18-pixel grid. Entry 17 (i = 2, j = 1) has its corner at
      // 26, 44, three pixels inside the cell that DrawHighlight frames.
      TRect r = Rect(8 + 18 * j, 8 + 18 * i, 20 + 18 * j, 20 + 18 * i);
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(i == 0 && j == 0 ? clWhite : colors[8 * i + j]);
      c->Rectangle(r);
      if (i == 0 && j == 0) {
        c->MoveTo(10, 10);
        c->LineTo(18, 18);
        c->MoveTo(17, 10);
        c->LineTo(9, 18);
      }
    }
  c->Brush()->SetColor(clBtnFace);
  c->Rectangle(Rect(8, 98, Width() - 9, Height() - 9));
  // The button that opens the colour dialog, in the operator's words.
  String other = "其他...";
  c->Brush()->SetStyle(bsClear);
  c->TextOut((Width() - c->TextWidth(other)) / 2, 100, other);
  PaintHighlight();
}

void TfrxColorSelector::DrawHighlight(int X, int Y, bool Pressed) {
  int row = (Y - 5) / 18;
  TRect r;
  if (row > 4) {
    r = Rect(5, 95, Width() - 6, Height() - 6);
  } else {
    // The strip right of the last column counts as that column: X = 152 gives 8, cut to 7.
    int col = std::min((X - 5) / 18, 7);
    r = Rect(18 * col + 5, 18 * row + 5, 18 * col + 23, 18 * row + 23);
  }
  Frame(r, Pressed);
}

void TfrxColorSelector::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TfrxCustomSelector::MouseUp(Button, Shift, X, Y);
  int row = (Y - 5) / 18;
  // A release well above the picker picks nothing and leaves the pop-up open.
  if (row < 0) return;
  if (row <= 4) {
    FColor = frxColors()[8 * row + std::clamp((X - 5) / 18, 0, 7)];
  } else {
    // Collapses the pop-up out of sight without closing it, as this object is still needed after
    // the dialog.
    PopupForm()->SetHeight(0);
    TColorDialog dialog(nullptr);
    dialog.SetColor(FColor);
    // The dialog takes the activation from the pop-up, which must not go with this picker
    // while the dialog is open.
    PopupForm()->SetFreeOnClose(false);
    const bool confirmed = dialog.Execute();
    PopupForm()->SetFreeOnClose(true);
    if (!confirmed) {
      // Cancelling keeps FColor and fires no event, but still closes the picker.
      Finish();
      return;
    }
    FColor = dialog.Color();
    frxRememberColor(FColor);
  }
  Invalidate();
  // The event comes before Finish, while the selector surely still exists and Color() can be read.
  if (OnColorChanged) OnColorChanged(this);
  Finish();
}

TfrxLineSelector::TfrxLineSelector(TControl* Button) : TfrxCustomSelector(Button) {
  SetBounds(0, 0, 98, 106);
  ShowPopup();
}

void TfrxLineSelector::Paint() {
  TfrxCustomSelector::Paint();
  TCanvas* c = Canvas();
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetStyle(bsClear);
  static const TPenStyle kStyles[5] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};
  for (int i = 0; i < 6; ++i) {
    int y = 16 * i + 12;
    auto line = [&](int Y, TPenStyle Style) {
      c->Pen()->SetStyle(Style);
      // Two one-pixel lines make a stroke two pixels thick; a classic Windows pen wider than one
      // pixel would lose its dashes.
      for (int k = 0; k < 2; ++k) {
        c->MoveTo(7, Y + k);
        c->LineTo(Width() - 8, Y + k);
      }
    };
    if (i < 5) {
      line(y, kStyles[i]);
    } else {
      line(y - 2, psSolid);
      line(y + 2, psSolid);
    }
  }
  c->Pen()->SetStyle(psSolid);
  PaintHighlight();
}

void TfrxLineSelector::DrawHighlight(int X, int Y, bool Pressed) {
  (void)X;
  int row = std::clamp((Y - 5) / 16, 0, 5);
  Frame(Rect(5, 16 * row + 5, Width() - 5, 16 * row + 21), Pressed);
}

void TfrxLineSelector::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TfrxCustomSelector::MouseUp(Button, Shift, X, Y);
  // The style is the row number in the order of kStyles, with 5 for the double line: Y = 60 gives
  // 55 / 16 = 3, psDashDot. DrawHighlight uses the same formula, and the two must agree or the
  // framed row is not the one picked.
  FStyle = static_cast<Byte>(std::clamp((Y - 5) / 16, 0, 5));
  Invalidate();
  if (OnStyleChanged) OnStyleChanged(this);
  Finish();
}
