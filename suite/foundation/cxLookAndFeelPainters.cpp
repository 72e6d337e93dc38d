/*
 * Paints the parts of controls, such as buttons, arrows, headers, check boxes, tabs and scroll
 * bars, in a standard, a flat and an ultra-flat look. The base painter builds a whole part from
 * smaller steps: border, face colour, content, then mark or glyph; the looks redefine single steps
 * or whole parts. Free functions near the top compute and draw the marks that the looks share.
 * Painters are shared const objects, so what passes from step to step is the canvas with its
 * current brush, pen, font and clip region. Background goes down before the text or mark on it.
 */
#include "suite/foundation/cxLookAndFeelPainters.h"

#include <cstdlib>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Format.h"
#include "suite/foundation/cxRadioImages.h"

namespace {

// A positive D shrinks the rectangle despite the name: Inflated of 0 to 10 by 1 gives 1 to 9.
TRect Inflated(TRect R, int D) {
  InflateRect(R, -D, -D);
  return R;
}

// A filled triangle (or polygon) whose pen and brush share the colour.
void FillPolygon(TcxCanvas* C, const std::vector<TPoint>& P, TColor Color) {
  // Polygon outlines with the pen and fills with the brush, so a leftover pen colour would ring
  // the shape. Both colours stay set afterwards.
  C->Brush()->SetColor(Color);
  C->Pen()->SetColor(Color);
  C->Polygon(P);
}


}  // namespace

// Exactly one horizontal, one vertical and one line-mode flag is set. The choice also decides how
// TcxCanvas::DrawText works: single-line text without the ellipsis flag is positioned by the
// canvas itself, the rest by the system.
int cxAlignmentsToTextFlags(TAlignment AHorz, TcxAlignmentVert AVert, bool AMultiLine, bool AShowEndEllipsis) {
  int F = AHorz == taRightJustify ? cxtfRight : AHorz == taCenter ? cxtfHCenter : cxtfLeft;
  F |= AVert == vaBottom ? cxtfBottom : AVert == vaCenter ? cxtfVCenter : cxtfTop;
  F |= AMultiLine ? cxtfWordBreak : cxtfSingleLine;
  if (AShowEndEllipsis) F |= cxtfEndEllipsis;
  return F;
}

// Computes the corners of a triangle whose base is about half of R's side across the arrow and
// whose depth is half the base plus one. For adrDown in a 16 by 16 box at the origin the base is 7
// and the depth 4, so the corners are 4,6 and 10,6 with the tip at 7,9.
void CalcArrowPoints(const TRect& AR, TPoint (&P)[3], TcxArrowDirection D, bool AProportional) {
  TRect R = AR;
  // Trims the longer side to match the shorter one around the same centre, so 30 by 10 becomes 10
  // by 10. Without this the arrow's size follows the side across its direction, and a wide, low
  // box can get an arrow deeper than the box.
  if (AProportional) {
    int d = R.Width() - R.Height();
    if (d < 0)
      InflateRect(R, 0, -(std::abs(d) / 2));
    else if (d > 0)
      InflateRect(R, -(d / 2), 0);
  }
  int X, Y;
  // An odd base has a middle pixel for the tip to sit on; an even 6 becomes 7.
  auto Odd = [](int V) { return V % 2 == 0 ? V + 1 : V; };
  if (D == adrUp || D == adrDown) {
    X = Odd((R.Width() - 1) / 2);
    Y = X / 2 + 1;
  } else {
    Y = Odd((R.Height() - 1) / 2);
    X = Y / 2 + 1;
  }
  // MulDiv rounds a half up where plain division drops it, so an odd remainder moves the arrow one
  // row down: 13 gives 7, not 6.
  const int Top0 = MulDiv(R.Top + R.Bottom - Y, 1, 2), Left0 = (R.Left + R.Right - X) / 2;
  switch (D) {
    case adrUp:
      P[0] = {(R.Left + R.Right - 1) / 2, Top0};
      P[1] = {Left0, Top0 + Y - 1};
      P[2] = {Left0 + X - 1, Top0 + Y - 1};
      break;
    case adrDown:
      P[0] = {Left0, Top0};
      P[1] = {Left0 + X - 1, Top0};
      P[2] = {(R.Left + R.Right - 1) / 2, Top0 + Y - 1};
      break;
    case adrLeft:
      P[0] = {Left0, (R.Top + R.Bottom) / 2};
      P[1] = {Left0 + X - 1, Top0};
      P[2] = {Left0 + X - 1, Top0 + Y - 1};
      break;
    case adrRight:
      P[0] = {Left0, Top0};
      P[1] = {Left0 + X - 1, (R.Top + R.Bottom) / 2};
      P[2] = {Left0, Top0 + Y - 1};
      break;
  }
}

// The horizontal bar is always drawn and the vertical one only when collapsed, which turns minus
// into plus. Both arms take their length from the width of R, so R should be square. With R from 0
// to 9 the centre is 4 and the arm 2, so the bar covers pixels 2 to 6.
void DrawPlusMinusMark(TcxCanvas* C, const TRect& R, bool AExpanded, TColor AColor) {
  C->Brush()->SetColor(AColor);
  const int CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2, H = (R.Width() - 4) / 2;
  C->FillRect(Rect(CX - H, CY, CX + H + 1, CY + 1));
  if (!AExpanded) C->FillRect(Rect(CX, CY - H, CX + 1, CY + H + 1));
}

void DrawChevronMark(TcxCanvas* C, TcxCustomLookAndFeelPainterClass APainter, const TRect& R, bool AExpanded,
                     TcxButtonState AState) {
  C->Pen()->SetColor(APainter->ButtonGlyphColor(AState));
  // The mark is 7 pixels wide and 8 high, two chevrons of two lines each. S mirrors it: the tips
  // point up when expanded and down when collapsed.
  const int X0 = (R.Left + R.Right - 7) / 2, Y0 = (R.Top + R.Bottom - 8) / 2;
  const int S = AExpanded ? 1 : -1;
  const int Rows[] = {Y0, Y0 + 1, Y0 + 4, Y0 + 5};
  for (int I = 0; I < 4; ++I) {
    // An expanded line has its tip three rows above Y, so the shift brings the topmost tip back to
    // Y0.
    int Y = Rows[I] + (AExpanded ? 3 : 0);
    // The first row of each chevron is the outer one when expanded, the inner one when collapsed.
    bool Outer = (I % 2 == 0) == AExpanded;
    // Polyline leaves out its last pixel, so the end points lie one step beyond the shape: a line
    // ending at X0 + 7 stops at X0 + 6, level with its start.
    if (Outer)
      C->Polyline({{X0, Y}, {X0 + 3, Y - 3 * S}, {X0 + 7, Y + S}});
    else
      C->Polyline({{X0 + 1, Y - S}, {X0 + 3, Y - 3 * S}, {X0 + 6, Y}});
  }
}

// Draws both diagonals twice, one pixel apart, so that each stroke is two pixels wide. The side is
// half the close button's width, lowered to an odd number: widths of 14 and 16 both give 7. A
// pressed button moves the cross one pixel right and down.
void DrawCrossMark(TcxCanvas* C, TcxCustomLookAndFeelPainterClass APainter, const TRect& R, TColor AColor,
                   TcxButtonState AState) {
  C->Pen()->SetColor(AColor);
  int S = APainter->CloseButtonSize().cx / 2;
  if (S % 2 == 0) --S;
  for (int I = 0; I < 2; ++I) {
    TPoint P{(R.Left + R.Right - S) / 2 + I, (R.Top + R.Bottom - S) / 2};
    if (AState == cxbsPressed) {
      ++P.X;
      ++P.Y;
    }
    C->MoveTo(P.X, P.Y);
    // LineTo does not paint its end point, so aiming one step past the corner makes the last
    // painted pixel the corner itself.
    C->LineTo(P.X + S, P.Y + S);
    C->MoveTo(P.X, P.Y + S - 1);
    C->LineTo(P.X + S, P.Y - 1);
  }
}

// Draws the triangle as an outline lit from the top left: the right slope is light and the left
// slope dark. S is the row direction from the tip to the base, 1 when the tip is on top and -1
// when it is at the bottom.
void DrawOutlineSortArrow(TcxCanvas* C, TcxCustomLookAndFeelPainterClass APainter, const TRect& R,
                          TColor ADarkColor, TColor ALightColor, bool AAscending) {
  const TSize Sz = APainter->SortArrowSize();
  const int W = Sz.cx, H = Sz.cy, S = AAscending ? 1 : -1;
  int X = (R.Left + R.Right) / 2;
  if (W % 2 == 0) --X;
  // Y is the tip's row. With R from 0 to 20 and a height of 7, ascending starts at 6 and
  // descending at 12, so both arrows fill rows 6 to 12.
  const int Y = AAscending ? (R.Top + R.Bottom - H) / 2 : (R.Top + R.Bottom + H) / 2 - 1;
  // An even width has a two-pixel tip: for 8, A is 4 and B is 3, and the base runs from X - 3 to X
  // + 4. For 7 both are 3 and the tip is the single pixel X.
  const int A = W / 2, B = W % 2 == 0 ? A - 1 : A;
  C->Pen()->SetColor(ALightColor);
  C->MoveTo(X + A, Y + (H - 2) * S);
  C->LineTo(X + A - B, Y);
  C->LineTo(X + A, Y + (H - 1) * S);
  // The base is the next line drawn. It lies on top of a descending arrow and so takes the dark
  // colour, while an ascending arrow has its base at the bottom and switches to dark only after
  // it.
  if (!AAscending) C->Pen()->SetColor(ADarkColor);
  C->LineTo(X - B, Y + (H - 1) * S);
  if (AAscending) C->Pen()->SetColor(ADarkColor);
  C->LineTo(X, Y);
  C->LineTo(X - B, Y + (H - (W & 1)) * S);
}

// Draws solid arrows near the sides of R, each pointing outward. In the helper S is 1 for the left
// side and -1 for the right; the upright base stands ASize - 1 pixels in from the side and the tip
// goes back towards it.
void DrawSideArrows(TcxCanvas* C, TcxCustomLookAndFeelPainterClass APainter, const TRect& AR, TcxArrowSide ASides,
                    int ASize, TColor AColor) {
  TRect R = AR;
  R.Top += APainter->BorderWidth();
  InflateRect(R, 0, -1);
  auto Arrow = [&](int S, int SideX) {
    int H = R.Height() / 2;
    // An odd H puts the tip level with the middle of the base: with 9 the base spans ten rows down
    // from Y0 and the tip is at Y0 + 5.
    if (H % 2 == 0) ++H;
    const int X0 = SideX + (ASize - 1) * S, Y0 = (R.Top + R.Bottom - H) / 2 - 1;
    FillPolygon(C, {{X0, Y0}, {X0, Y0 + H + 1}, {X0 - (H / 2 + 1) * S, Y0 + H / 2 + 1}}, AColor);
  };
  if (ASides == asLeft || ASides == asBoth) Arrow(1, R.Left);
  if (ASides == asRight || ASides == asBoth) Arrow(-1, R.Right);
}

// iiNone draws nothing and takes no place in the image list, so the image index is the kind's
// value less one.
void DrawIndicatorGlyph(TcxCanvas* C, const TRect& R, TcxIndicatorImage AKind) {
  if (AKind == iiNone) return;
  TImageList* L = IndicatorImages();
  L->Draw(C->Canvas(), (R.Left + R.Right - L->Width()) / 2, (R.Top + R.Bottom - L->Height()) / 2, int(AKind) - 1);
}

// ---- base painter ----

TcxCustomLookAndFeelPainterClass TcxCustomLookAndFeelPainter::Class() {
  // One instance is built on the first call and shared by all callers, who must not delete it. The
  // methods are const, so a painter keeps nothing between draws.
  static const TcxCustomLookAndFeelPainter P;
  return &P;
}

// Draws a downward arrow sized by the width alone: a box 14 wide gives a base of 7 and a height of
// 4. The height of R only centres it.
void TcxCustomLookAndFeelPainter::DrawFilterArrow(TcxCanvas* C, const TRect& R, TColor AColor) const {
  int X = R.Width() / 2;
  if (X % 2 == 0) ++X;
  const int Y = X / 2 + 1;
  TPoint P0{(R.Left + R.Right - X) / 2, MulDiv(R.Top + R.Bottom - Y, 1, 2)};
  FillPolygon(C, {P0, {P0.X + X - 1, P0.Y}, {(R.Left + R.Right) / 2, P0.Y + Y - 1}}, AColor);
}

// Common last step of headers and footer cells: background first, then text. ABounds is what gets
// filled, while ATextAreaBounds only places the text. A null AFont keeps the canvas's current
// font.
void TcxCustomLookAndFeelPainter::DrawContent(TcxCanvas* C, const TRect& ABounds, const TRect& ATextAreaBounds,
                                              TAlignment AHorz, TcxAlignmentVert AVert, bool AMultiLine,
                                              bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                              TColor ATextColor, TColor ABkColor,
                                              const TcxDrawBackgroundEvent& AOnDrawBackground, bool) const {
  // A handler that returns true has painted the background itself, so the fill is skipped; the
  // text is drawn in either case.
  if (!AOnDrawBackground || !AOnDrawBackground(C, ABounds)) {
    C->SetBrushColor(ABkColor);
    C->FillRect(ABounds);
  }
  if (AText.empty()) return;
  // The canvas takes its text background mode from the brush style, so a solid brush would paint a
  // box behind the text over a handler's background. The style goes back to solid for the fills
  // that follow.
  C->Brush()->SetStyle(bsClear);
  if (AFont != nullptr) C->SetFont(AFont);
  C->Font()->SetColor(ATextColor);
  C->DrawText(AText, ATextAreaBounds, cxAlignmentsToTextFlags(AHorz, AVert, AMultiLine, AShowEndEllipsis));
  C->Brush()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::FooterCellContentBounds(const TRect& ABounds, TRect& AResult) const {
  AResult = Inflated(ABounds, FooterCellBorderWidth());
}

// Builds on FooterCellContentBounds, so a wider border moves the text as well. With a border of 1,
// a cell from 0 to 20 has content from 1 to 19 and text from 3 to 17.
void TcxCustomLookAndFeelPainter::FooterCellTextBounds(const TRect& ABounds, TRect& AResult) const {
  FooterCellContentBounds(ABounds, AResult);
  InflateRect(AResult, -2, -2);
}

void TcxCustomLookAndFeelPainter::DrawArrow(TcxCanvas* C, const TRect& R, TcxArrowDirection D, TColor AColor) const {
  TPoint P[3];
  CalcArrowPoints(R, P, D, true);
  FillPolygon(C, {P[0], P[1], P[2]}, AColor);
}

// The arrow is sized from the whole of R without trimming to a square, so it grows with the
// button's long side, unlike in DrawButtonArrow. The face must be painted before the polygon or it
// would cover it.
void TcxCustomLookAndFeelPainter::DrawArrowButton(TcxCanvas* C, const TRect& R, TcxButtonState AState,
                                                  TcxArrowDirection D, bool ADrawBorder) const {
  TPoint P[3];
  CalcArrowPoints(R, P, D, false);
  if (ADrawBorder)
    DrawEmptyButton(C, R, AState);
  else {
    C->Brush()->SetColor(ButtonFaceColor(AState));
    C->FillRect(R);
  }
  FillPolygon(C, {P[0], P[1], P[2]}, ButtonGlyphColor(AState));
}

// The face fills all of R and the border is laid over its rim, so the order matters. DrawButton
// does the reverse and fills only inside the border.
void TcxCustomLookAndFeelPainter::DrawEmptyButton(TcxCanvas* C, const TRect& R, TcxButtonState AState) const {
  C->Brush()->SetColor(ButtonFaceColor(AState));
  C->FillRect(R);
  DrawButtonBorder(C, R, AState);
}

void TcxCustomLookAndFeelPainter::DrawButtonArrow(TcxCanvas* C, const TRect& AR, TcxButtonState AState,
                                                  TcxArrowDirection D) const {
  TRect R = AR;
  if (AState == cxbsPressed) OffsetRect(R, ButtonPressedShift(), ButtonPressedShift());
  TPoint P[3];
  CalcArrowPoints(R, P, D, true);
  // A disabled arrow is embossed like disabled text: a highlight copy one pixel right and down,
  // then the shadow arrow over it. In the opposite order the highlight would cover part of the
  // arrow.
  if (AState == cxbsDisabled) {
    std::vector<TPoint> Shifted{P[0], P[1], P[2]};
    for (auto& Pt : Shifted) ++Pt.X, ++Pt.Y;
    FillPolygon(C, Shifted, clBtnHighlight);
    FillPolygon(C, {P[0], P[1], P[2]}, clBtnShadow);
  } else
    FillPolygon(C, {P[0], P[1], P[2]}, ButtonGlyphColor(AState));
}

// Insets the focus rectangle by 4. A button of 8 pixels or less on one side would leave nothing,
// so it gets its full bounds instead.
void TcxCustomLookAndFeelPainter::ButtonFocusBounds(TcxCanvas*, const TRect& R, TRect& AResult) const {
  AResult = Inflated(R, 4);
  if (AResult.Width() <= 0 || AResult.Height() <= 0) AResult = R;
}

// AMargins holds four widths rather than a rectangle's corners. Here the button's count and index
// make no difference.
void TcxCustomLookAndFeelPainter::ButtonGroupMargins(int, int, TRect& AMargins) const {
  const int W = ButtonBorderWidth(cxbsNormal);
  AMargins = Rect(W, W, W, W);
}

TColor TcxCustomLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState) const {
  return AState == cxbsDisabled ? clBtnShadow : clBtnText;
}

// Draws border, face and caption in that order, each inside the one before. clDefault for a colour
// means the look's own colour for AState. An empty caption leaves a bare button, which the
// grouped, chevron and scroll bar buttons draw on or use as it is.
void TcxCustomLookAndFeelPainter::DrawButton(TcxCanvas* C, const TRect& AR, const String& ACaption,
                                             TcxButtonState AState, bool ADrawBorder, TColor AColor,
                                             TColor ATextColor) const {
  TRect R = AR;
  if (ADrawBorder) {
    DrawButtonBorder(C, R, AState);
    InflateRect(R, -ButtonBorderWidth(AState), -ButtonBorderWidth(AState));
  }
  C->Brush()->SetColor(AColor == clDefault ? ButtonFaceColor(AState) : AColor);
  C->FillRect(R);
  C->Font()->SetColor(ATextColor == clDefault ? ButtonGlyphColor(AState) : ATextColor);
  C->Brush()->SetStyle(bsClear);
  // These steps move only the caption, since the face is already filled. An inner height of 17 is
  // cut to 16, and being under 18 it then gains a row at the top.
  if (R.Height() % 2 != 0) --R.Bottom;
  if (R.Height() < 18) --R.Top;
  if (AState == cxbsPressed) OffsetRect(R, ButtonPressedShift(), ButtonPressedShift());
  // cxtfShowPrefix turns an ampersand into an underlined access key. With the enabled argument
  // false the canvas uses its emboss colours, so ATextColor has no effect on a disabled caption.
  if (!ACaption.empty())
    C->DrawText(ACaption, R, cxtfHCenter | cxtfVCenter | cxtfSingleLine | cxtfShowPrefix, AState != cxbsDisabled);
  C->Brush()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::DrawGroupedButton(TcxCanvas* C, const TRect& R, TcxButtonState AState, int, int,
                                                    TColor) const {
  DrawButton(C, R, "", AState);
}

void TcxCustomLookAndFeelPainter::DrawChevronButton(TcxCanvas* C, const TRect& R, bool AExpanded,
                                                    TcxButtonState AState) const {
  DrawButton(C, R, "", AState);
  DrawChevronMark(C, this, R, AExpanded, AState);
}

void TcxCustomLookAndFeelPainter::DrawSmallExpandBox(TcxCanvas* C, const TRect& R, bool AExpanded,
                                                     TColor AFrameColor, TColor AColor) const {
  C->FrameRect(R, AFrameColor);
  TRect In = Inflated(R, 1);
  // clDefault skips the fill and leaves whatever is already painted inside the frame.
  if (AColor != clDefault) {
    C->Brush()->SetColor(AColor);
    C->FillRect(In);
  }
  DrawPlusMinusMark(C, In, AExpanded, clBtnText);
}

TColor TcxCustomLookAndFeelPainter::CheckBackgroundColor(TcxButtonState AState) const {
  return (AState == cxbsPressed || AState == cxbsDisabled) ? clBtnFace : clWindow;
}

// The background is painted even when unchecked, which removes an earlier tick. The tick is three
// identical lines, each one row lower. In a 9 by 9 box at the origin the first goes from 1,3 to
// 3,5 and up towards 8,0, and that last pixel is left out by LineTo.
void TcxCustomLookAndFeelPainter::DrawCheckMark(TcxCanvas* C, const TRect& R, TcxButtonState AState, bool AChecked,
                                                TColor AColor) const {
  C->Brush()->SetColor(CheckBackgroundColor(AState));
  C->FillRect(R);
  if (!AChecked) return;
  C->Pen()->SetColor(AColor);
  const int W = R.Width() - 2, H = R.Height() - 4, CX = (R.Left + R.Right) / 2 - 1;
  for (int I = 0; I < 3; ++I) {
    const int CY = (R.Top + R.Bottom + H) / 2 - 2 + I;
    C->MoveTo(CX - (W / 2 - 1), CY - H / 2);
    C->LineTo(CX, CY);
    C->LineTo(CX + W / 2 + 2, CY - H);
  }
}

// The mark's box starts where the frame ends, so CheckFrameWidth has to agree with what
// DrawCheckFrame paints. The other way round the mark's background would cover the frame.
void TcxCustomLookAndFeelPainter::DrawCheckButton(TcxCanvas* C, const TRect& R, TcxButtonState AState,
                                                  bool AChecked) const {
  DrawCheckFrame(C, R, AState);
  DrawCheckMark(C, Inflated(R, CheckFrameWidth()), AState, AChecked,
                AState == cxbsDisabled ? clGrayText : clBtnText);
}

void TcxCustomLookAndFeelPainter::DrawRadioButton(TcxCanvas* C, int X, int Y, TcxButtonState AState, bool AChecked,
                                                  bool AFocused, TColor ABrushColor, bool AIsDesigning) const {
  TcxRadioButtonImageList* L = GetRadioButtonImages();
  L->BuildRadioImages();
  // cxbsDefault shares slot 0 of the four state slots.
  const int S = AState == cxbsDefault ? 0 : int(AState) - 1;
  // The index packs state, checked, painter kind, design mode and focus, with steps of 1, 4, 8, 24
  // and 48. Focused, not designing, kind 1, checked and S 2 give 48 + 8 + 4 + 2 = 62. The steps
  // leave room for three kinds, 0 to 2; a higher one would run into the design-mode images.
  L->DrawRadioImage(C, AFocused * 48 + AIsDesigning * 24 + PainterKind() * 8 + AChecked * 4 + S, X, Y, ABrushColor);
}

// The look draws the edges, then DrawContent fills only what HeaderContentBounds leaves, so the
// background does not cover them. The button state is not used here.
void TcxCustomLookAndFeelPainter::DrawHeader(TcxCanvas* C, const TRect& ABounds, const TRect& ATextAreaBounds,
                                             const TcxHeaderNeighbors& ANeighbors, const TcxBorders& ABorders,
                                             TcxButtonState, TAlignment AHorz, TcxAlignmentVert AVert,
                                             bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                             TFont* AFont, TColor ATextColor, TColor ABkColor,
                                             const TcxDrawBackgroundEvent& AOnDrawBackground) const {
  DrawHeaderEdges(C, ABounds, ANeighbors, ABorders);
  TRect Content;
  HeaderContentBounds(ABounds, ABorders, Content);
  DrawContent(C, Content, ATextAreaBounds, AHorz, AVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor,
              ABkColor, AOnDrawBackground, false);
}

void TcxCustomLookAndFeelPainter::DrawInnerHeader(TcxCanvas* C, const TRect& ABounds, const TRect& ATextAreaBounds,
                                                  const TcxHeaderNeighbors& ANeighbors, const TcxBorders& ABorders,
                                                  TcxButtonState AState, TAlignment AHorz, TcxAlignmentVert AVert,
                                                  bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                  TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                  const TcxDrawBackgroundEvent& AOnDrawBackground) const {
  DrawHeader(C, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState, AHorz, AVert, AMultiLine, AShowEndEllipsis,
             AText, AFont, ATextColor, ABkColor, AOnDrawBackground);
}

// Grows the header on each side where a border is asked for but HeaderEdgeSet leaves it out
// because of a neighbour. In the ultra-flat look a left neighbour removes the left edge, so the
// bounds move left by one edge width and overlap the neighbour's right line.
void TcxCustomLookAndFeelPainter::ExpandHeaderBounds(const TRect& ABounds, const TcxHeaderNeighbors& ANeighbors,
                                                     const TcxBorders& ABorders, TRect& AResult) const {
  const TcxBorders Edges = HeaderEdgeSet(ANeighbors);
  const int W = HeaderEdgeWidth();
  AResult = ABounds;
  auto Grows = [&](TcxBorder B) { return ABorders.Contains(B) && !Edges.Contains(B); };
  if (Grows(bLeft)) AResult.Left -= W;
  if (Grows(bTop)) AResult.Top -= W;
  if (Grows(bRight)) AResult.Right += W;
  if (Grows(bBottom)) AResult.Bottom += W;
}

void TcxCustomLookAndFeelPainter::HeaderContentBounds(const TRect& ABounds, const TcxBorders& ABorders,
                                                      TRect& AResult) const {
  const int W = HeaderEdgeWidth();
  AResult = ABounds;
  if (ABorders.Contains(bLeft)) AResult.Left += W;
  if (ABorders.Contains(bTop)) AResult.Top += W;
  if (ABorders.Contains(bRight)) AResult.Right -= W;
  if (ABorders.Contains(bBottom)) AResult.Bottom -= W;
}

// Adds 4 pixels of padding and one edge width for each side border to the text width: text of 50
// with both side borders and an edge of 1 needs 56. AFont, if given, stays set on the canvas.
int TcxCustomLookAndFeelPainter::HeaderWidthForText(TcxCanvas* C, const TcxBorders& ABorders, const String& AText,
                                                    TFont* AFont) const {
  if (AFont != nullptr) C->SetFont(AFont);
  int W = C->TextWidth(AText) + 4;
  if (ABorders.Contains(bLeft)) W += HeaderEdgeWidth();
  if (ABorders.Contains(bRight)) W += HeaderEdgeWidth();
  return W;
}

void TcxCustomLookAndFeelPainter::DrawFooterCell(TcxCanvas* C, const TRect& ABounds, TAlignment AHorz,
                                                 TcxAlignmentVert AVert, bool AMultiLine, const String& AText,
                                                 TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                 const TcxDrawBackgroundEvent& AOnDrawBackground) const {
  DrawFooterCellBorder(C, ABounds);
  TRect Content, Text;
  FooterCellContentBounds(ABounds, Content);
  FooterCellTextBounds(ABounds, Text);
  DrawContent(C, Content, Text, AHorz, AVert, AMultiLine, false, AText, AFont, ATextColor, ABkColor,
              AOnDrawBackground, true);
}

void TcxCustomLookAndFeelPainter::DrawFooterSeparator(TcxCanvas* C, const TRect& R) const {
  C->Brush()->SetColor(FooterSeparatorColor());
  C->FillRect(R);
}

void TcxCustomLookAndFeelPainter::DrawCloseButton(TcxCanvas* C, const TRect& R, TcxButtonState AState) const {
  DrawButtonBorder(C, R, AState);
  // The inset uses the normal border width whatever AState is, so face and cross keep their size
  // when the state changes.
  TRect In = Inflated(R, ButtonBorderWidth(cxbsNormal));
  C->Brush()->SetColor(ButtonFaceColor(AState));
  C->FillRect(In);
  DrawCrossMark(C, this, In, ButtonGlyphColor(AState), ButtonGlyphState(AState));
}

void TcxCustomLookAndFeelPainter::DrawPlusButton(TcxCanvas* C, const TRect& R, TcxButtonState AState) const {
  DrawButtonBorder(C, R, AState);
  TRect In = Inflated(R, ButtonBorderWidth(cxbsNormal));
  C->Brush()->SetColor(ButtonFaceColor(AState));
  C->FillRect(In);
  DrawPlusMark(C, In, AState);
}

// Draws the cross twice, first one pixel right and down in Light, then in place in Dark. Enabled,
// both have one colour and join into strokes two pixels wide; disabled, they differ and give an
// embossed mark.
void TcxCustomLookAndFeelPainter::DrawPlusMark(TcxCanvas* C, const TRect& R, TcxButtonState AState) const {
  TRect W = Inflated(R, 1);
  OffsetRect(W, 1, 1);
  const TColor Light = AState == cxbsDisabled ? clBtnHighlight : PlusMarkColor();
  const TColor Dark = AState == cxbsDisabled ? clBtnShadow : PlusMarkColor();
  auto Lines = [&](TColor Color) {
    const int Y = W.Top + W.Height() / 2 - 1, X = W.Left + W.Width() / 2 - 1;
    C->Brush()->SetColor(Color);
    C->FillRect(Rect(W.Left, Y, W.Right - 1, Y + 1));
    C->FillRect(Rect(X, W.Top, X + 1, W.Bottom - 1));
    return TPoint{X, Y};
  };
  TPoint P = Lines(Light);
  // Each pass is one pixel short of the other at the ends, and these single pixels square them
  // off. With R from 0 to 10 the bars lie on rows 4 and 5: the first covers 2 to 8 and gains pixel
  // 1, the second covers 1 to 7 and gains pixel 8.
  C->SetPixel(W.Left - 1, P.Y, Light);
  C->SetPixel(P.X, W.Top - 1, Light);
  OffsetRect(W, -1, -1);
  P = Lines(Dark);
  C->SetPixel(W.Right - 1, P.Y, Light);
  C->SetPixel(P.X, W.Bottom - 1, Light);
}

void TcxCustomLookAndFeelPainter::DrawPinButton(TcxCanvas* C, const TRect& R, TcxButtonState AState, int APinImage,
                                                TColor) const {
  DrawButtonBorder(C, R, AState);
  TRect In = Inflated(R, ButtonBorderWidth(cxbsNormal));
  C->Brush()->SetColor(ButtonFaceColor(AState));
  C->FillRect(In);
  TBitmap* B = PinBitmap(APinImage);
  // Centres the bitmap in the face, and a pressed button then moves it by one fixed pixel rather
  // than by ButtonPressedShift.
  int X = (In.Left + In.Right - B->Width()) / 2, Y = (In.Top + In.Bottom - B->Height()) / 2;
  if (AState == cxbsPressed) ++X, ++Y;
  C->DrawGlyph(X, Y, B);
}

// Reuses the header drawing with an empty text, so the null font and clNone text colour are not
// read. The borders are those of a header with neighbours above and below, and looks that share
// lines can drop one. The glyph goes on after the background.
void TcxCustomLookAndFeelPainter::DrawIndicatorItem(TcxCanvas* C, const TRect& R, TcxIndicatorImage AKind,
                                                    TColor AColor,
                                                    const TcxDrawBackgroundEvent& AOnDrawBackground) const {
  DrawHeader(C, R, R, {}, HeaderEdgeSet(TcxHeaderNeighbors{hnTop, hnBottom}), cxbsNormal, taLeftJustify, vaTop,
             false, false, "", nullptr, clNone, AColor, AOnDrawBackground);
  DrawIndicatorGlyph(C, R, AKind);
}

void TcxCustomLookAndFeelPainter::DrawIndicatorHeader(TcxCanvas* C, const TRect& R, TcxIndicatorImage AKind,
                                                      TColor AColor,
                                                      const TcxDrawBackgroundEvent& AOnDrawBackground) const {
  DrawInnerHeader(C, R, R, {}, cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false, "", nullptr, clNone,
                  AColor, AOnDrawBackground);
  DrawIndicatorGlyph(C, R, AKind);
}

// The header itself is borrowed from the flat painter, while the arrows use this painter's border
// width. They lie over the header near its sides, so they must be drawn last.
void TcxCustomLookAndFeelPainter::DrawHeaderWithArrows(TcxCanvas* C, const TRect& R, const String& AText,
                                                       const TcxHeaderNeighbors& ANeighbors,
                                                       const TcxViewParams& AViewParams, TcxArrowSide AArrows,
                                                       int ASideWidth,
                                                       const TcxDrawBackgroundEvent& AOnDrawBackground) const {
  TcxFlatLookAndFeelPainter::Class()->DrawHeader(C, R, R, ANeighbors, cxBordersAll, cxbsNormal, taCenter, vaCenter,
                                                 false, false, AText, AViewParams.Font, AViewParams.TextColor,
                                                 AViewParams.Color, AOnDrawBackground);
  DrawSideArrows(C, this, R, AArrows, ASideWidth, clWindowText);
}

// ---- standard look ----

TcxCustomLookAndFeelPainterClass TcxStandardLookAndFeelPainter::Class() {
  static const TcxStandardLookAndFeelPainter P;
  return &P;
}

void TcxStandardLookAndFeelPainter::DrawControlBorder(TcxCanvas* C, const TRect& R) const {
  C->DrawComplexFrame(R, clBtnShadow, clBtnHighlight);
  C->DrawComplexFrame(Inflated(R, 1), cl3DDkShadow, cl3DLight);
}

// Adds up rings from the outside in. Pressed is a black ring and an even shadow ring, two pixels
// in all; the default button has a black ring around the raised pair and so takes three; the other
// states take two.
void TcxStandardLookAndFeelPainter::DrawButtonBorder(TcxCanvas* C, const TRect& AR, TcxButtonState AState) const {
  TRect R = AR;
  if (AState == cxbsPressed) {
    C->FrameRect(R, clBlack);
    C->DrawComplexFrame(Inflated(R, 1), clBtnShadow, clBtnShadow);
    return;
  }
  if (AState == cxbsDefault) {
    C->FrameRect(R, clBlack);
    InflateRect(R, -1, -1);
  }
  C->DrawComplexFrame(R, clBtnHighlight, cl3DDkShadow);
  C->DrawComplexFrame(Inflated(R, 1), cl3DLight, clBtnShadow);
}

// The edge is one pixel on the left and top and two on the right and bottom, where an inner shadow
// line is added.
void TcxStandardLookAndFeelPainter::DrawExpandBox(TcxCanvas* C, const TRect& R, bool AExpanded, TColor AColor) const {
  TRect W = R;
  C->DrawEdge(W, false, false, TcxBorders{bLeft, bTop});
  C->DrawEdge(W, false, true, TcxBorders{bRight, bBottom});
  InflateRect(W, -1, -1);
  C->DrawEdge(W, false, false, TcxBorders{bRight, bBottom});
  // Takes the inner shadow line out of the fill: a box from 0 to 12 is filled from 1 to 10, and
  // the mark is centred in that part.
  --W.Right;
  --W.Bottom;
  C->Brush()->SetColor(AColor == clDefault ? clBtnFace : AColor);
  C->FillRect(W);
  DrawPlusMinusMark(C, W, AExpanded, clBtnText);
  // Keeps later fills of the surrounding cell from painting over the box. The clip region stays
  // reduced after the return, so the caller must restore it when that area is to be drawn again.
  C->ExcludeClipRect(R);
}

void TcxStandardLookAndFeelPainter::DrawChevronButton(TcxCanvas* C, const TRect& R, bool AExpanded,
                                                      TcxButtonState AState) const {
  // Runs the base method on the flat painter's object, so border, face and glyph colours are the
  // flat look's. The qualified name selects the base body directly.
  TcxFlatLookAndFeelPainter::Class()->TcxCustomLookAndFeelPainter::DrawChevronButton(C, R, AExpanded, AState);
}

void TcxStandardLookAndFeelPainter::DrawCheckFrame(TcxCanvas* C, const TRect& R, TcxButtonState) const {
  C->DrawEdge(R, true, false);
  C->DrawEdge(Inflated(R, 1), true, true);
}

// Draws the full raised ring whatever borders are passed, then repaints single pixels where a
// neighbour touches, so that the dividing line breaks near its ends and the headers read as one
// strip.
void TcxStandardLookAndFeelPainter::DrawHeaderEdges(TcxCanvas* C, const TRect& R, const TcxHeaderNeighbors& N,
                                                    const TcxBorders&) const {
  C->DrawEdge(R, false, false);
  if (N.Contains(hnLeft)) {
    C->SetPixel(R.Left, R.Top + 1, clBtnFace);
    C->SetPixel(R.Left, R.Bottom - 2, clBtnFace);
  }
  if (N.Contains(hnRight)) {
    // The ring leaves this corner in the shadow colour, because the right border is painted after
    // the top one. The highlight pixel carries the top line on into the next header.
    C->SetPixel(R.Right - 1, R.Top, clBtnHighlight);
    C->SetPixel(R.Right - 1, R.Top + 1, clBtnFace);
    C->SetPixel(R.Right - 1, R.Bottom - 2, clBtnFace);
  }
}

void TcxStandardLookAndFeelPainter::DrawSortArrow(TcxCanvas* C, const TRect& R, bool AAscending) const {
  DrawOutlineSortArrow(C, this, R, clBtnShadow, clBtnHighlight, AAscending);
}

static void DrawFilterDropDown(const TcxCustomLookAndFeelPainter* P, TcxCanvas* C, const TRect& R,
                               TcxButtonState AState, bool AActive) {
  // Passing the pressed test for both arguments selects one pair of colours in either order:
  // highlight and shadow when up, shadow and highlight when pressed.
  C->DrawEdge(R, AState == cxbsPressed, AState == cxbsPressed);
  TRect In = Inflated(R, 1);
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(In);
  // Goes through the painter passed in, so the standard and flat looks can share this function.
  // Blue marks an active filter.
  P->DrawFilterArrow(C, In, AActive ? clBlue : clBtnText);
}

void TcxStandardLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* C, const TRect& R, TcxButtonState AState,
                                                             bool AActive) const {
  DrawFilterDropDown(this, C, R, AState, AActive);
}

static TRect PlusMarkRect(const TRect& R, TcxButtonState AState) {
  // Gives up the last column and row before the base method draws the mark, and moves a pressed
  // mark one pixel right and down.
  TRect W = R;
  --W.Right;
  --W.Bottom;
  if (AState == cxbsPressed) OffsetRect(W, 1, 1);
  return W;
}

void TcxStandardLookAndFeelPainter::DrawPlusMark(TcxCanvas* C, const TRect& R, TcxButtonState AState) const {
  TcxCustomLookAndFeelPainter::DrawPlusMark(C, PlusMarkRect(R, AState), AState);
}

// One side band of a tab in the classic colours.
static void DrawClassicTabFrame(TcxCanvas* C, const TRect& AR, int ASide, const TcxBorders& ABorders, bool AVertical,
                                TColor ALight, TColor ADark) {
  TRect R = AR;
  if (!AVertical) {
    // For horizontal tabs, sides 0 and 2 are shortened at the ends that have a border, to leave
    // room for the corner. Side 1 loses one pixel at each end and sets one pixel a row lower
    // there, which rounds the corners. Side 2 is the dark one.
    if (ASide == 0 || ASide == 2) {
      if (ABorders.Contains(bTop)) R.Top += 2;
      if (ABorders.Contains(bBottom)) R.Bottom -= 1;
    } else if (ASide == 1) {
      ++R.Left;
      --R.Right;
      C->SetPixel(R.Left - 1, R.Top + 1, ALight);
      C->SetPixel(R.Right, R.Top + 1, ALight);
    }
    C->Brush()->SetColor(ASide == 2 ? ADark : ALight);
  } else {
    // For vertical tabs side 0 is the rounded one: it is cut at both ends, and a pixel one column
    // in follows each cut. Sides 1 and 3 give up their first column when there is a left border,
    // and side 3 is dark.
    if (ASide == 0) {
      R.Top += ABorders.Contains(bTop) ? 2 : 1;
      R.Bottom -= ABorders.Contains(bBottom) ? 2 : 1;
      C->SetPixel(R.Left + 1, R.Top - 1, ALight);
      C->SetPixel(R.Left + 1, R.Bottom, ALight);
    } else if ((ASide == 1 || ASide == 3) && ABorders.Contains(bLeft))
      ++R.Left;
    C->Brush()->SetColor(ASide == 3 ? ADark : ALight);
  }
  C->FillRect(R);
}

void TcxStandardLookAndFeelPainter::DrawTabFrame(TcxCanvas* C, const TRect& R, int ASide, const TcxBorders& ABorders,
                                                 bool AVertical) const {
  DrawClassicTabFrame(C, R, ASide, ABorders, AVertical, clBtnHighlight, clBtnShadow);
}

static void DrawPatternArea(TcxCanvas* C, const TRect& R, TcxButtonState AState) {
  // The canvas tiles bitmaps from its origin, so the pattern runs on evenly between the areas
  // before and after the thumb.
  C->FillRect(R, ScrollBarPatternBitmap(AState == cxbsPressed ? 1 : 0));
}

// Draws one part of the bar. An empty rectangle or the thumb of a disabled bar is left unpainted,
// and hot looks the same as normal. Page areas get the pattern, the thumb a raised box, and the
// line buttons the system's arrow under the look's own border.
void TcxStandardLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* C, bool AHorizontal, const TRect& AR,
                                                      TcxScrollBarArea APart, TcxButtonState AState) const {
  TRect R = AR;
  if (R.Width() <= 0 || R.Height() <= 0 || (APart == sbaThumb && AState == cxbsDisabled)) return;
  if (AState == cxbsHot) AState = cxbsNormal;
  auto Border = [&](const TRect& B, bool PressedArrow) {
    // A and Bc colour the outer ring, D and Cc the inner one. A pressed line button has an even
    // shadow ring outside and an even face ring inside, so it looks flat rather than raised.
    TColor A = clBtnFace, Bc = cl3DDkShadow, Cc = clBtnShadow, D = clBtnHighlight;
    if (PressedArrow) A = Bc = clBtnShadow, Cc = D = clBtnFace;
    C->DrawComplexFrame(B, A, Bc);
    C->DrawComplexFrame(Inflated(B, 1), D, Cc);
  };
  switch (APart) {
    case sbaPageUp:
    case sbaPageDown: DrawPatternArea(C, R, AState); break;
    case sbaThumb:
      Border(R, false);
      InflateRect(R, -ButtonBorderWidth(cxbsNormal), -ButtonBorderWidth(cxbsNormal));
      C->Brush()->SetColor(clBtnFace);
      C->FillRect(R);
      break;
    case sbaLineUp:
    case sbaLineDown: {
      const bool Pressed = AState == cxbsPressed;
      // Only the system-drawn arrow moves when pressed. The offset is undone before Border runs,
      // so the border stays in place and covers the rim of the system's button.
      if (Pressed) OffsetRect(R, 1, 1);
      UINT Kind = AHorizontal ? (APart == sbaLineUp ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT)
                              : (APart == sbaLineUp ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
      if (AState == cxbsDisabled) Kind |= DFCS_INACTIVE;
      if (Pressed) Kind |= DFCS_FLAT;
      TRect F = R;
      C->Handle()->DrawFrameControl(F, DFC_SCROLL, Kind);
      if (Pressed) OffsetRect(R, -1, -1);
      Border(R, Pressed);
      break;
    }
    default: break;
  }
}

void TcxStandardLookAndFeelPainter::DrawHeaderWithArrows(TcxCanvas* C, const TRect& R, const String& AText,
                                                         const TcxHeaderNeighbors& N, const TcxViewParams& AViewParams,
                                                         TcxArrowSide AArrows, int ASideWidth,
                                                         const TcxDrawBackgroundEvent& AOnDrawBackground) const {
  // The black frame leaves out the sides that touch a neighbour. HeaderContentBounds gets the same
  // set, so the header reaches the very edge of R there and is inset elsewhere. The arrows are
  // placed from the full R, not from the inset header.
  TcxBorders B = cxBordersAll;
  if (N.Contains(hnRight)) B.Exclude(bRight);
  if (N.Contains(hnLeft)) B.Exclude(bLeft);
  C->FrameRect(R, clBlack, 1, B);
  TRect Content;
  HeaderContentBounds(R, B, Content);
  DrawHeader(C, Content, Content, N, cxBordersAll, cxbsNormal, taCenter, vaCenter, false, false, AText,
             AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground);
  DrawSideArrows(C, this, R, AArrows, ASideWidth, clWindowText);
}

// ---- flat look ----

TcxCustomLookAndFeelPainterClass TcxFlatLookAndFeelPainter::Class() {
  static const TcxFlatLookAndFeelPainter P;
  return &P;
}

// Pressed swaps the two colours of the normal one-pixel ring, and the default button adds a black
// ring outside it.
void TcxFlatLookAndFeelPainter::DrawButtonBorder(TcxCanvas* C, const TRect& R, TcxButtonState AState) const {
  if (AState == cxbsPressed) {
    C->DrawComplexFrame(R, clBtnShadow, clBtnHighlight);
  } else if (AState == cxbsDefault) {
    C->FrameRect(R, clBlack);
    C->DrawComplexFrame(Inflated(R, 1), clBtnHighlight, clBtnShadow);
  } else
    C->DrawComplexFrame(R, clBtnHighlight, clBtnShadow);
}

void TcxFlatLookAndFeelPainter::DrawExpandBox(TcxCanvas* C, const TRect& R, bool AExpanded, TColor AColor) const {
  // DrawButton resolves a clDefault AColor to the normal face colour, so this method needs no test
  // of its own.
  DrawButton(C, R, "", cxbsNormal, true, AColor);
  DrawPlusMinusMark(C, Inflated(R, 1), AExpanded, clBtnText);
  C->ExcludeClipRect(R);
}

void TcxFlatLookAndFeelPainter::DrawCheckFrame(TcxCanvas* C, const TRect& R, TcxButtonState AState) const {
  C->DrawEdge(R, true, true);
  // The inner ring has the colour that DrawCheckMark fills with, so the sunken edge looks one
  // pixel wide although the frame takes up two.
  C->FrameRect(Inflated(R, 1), CheckBackgroundColor(AState));
}

void TcxFlatLookAndFeelPainter::DrawHeaderEdges(TcxCanvas* C, const TRect& R, const TcxHeaderNeighbors& N,
                                                const TcxBorders& B) const {
  TcxStandardLookAndFeelPainter::Class()->DrawHeaderEdges(C, R, N, B);
}

void TcxFlatLookAndFeelPainter::DrawSortArrow(TcxCanvas* C, const TRect& R, bool AAscending) const {
  DrawOutlineSortArrow(C, this, R, clBtnShadow, clBtnHighlight, AAscending);
}

void TcxFlatLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* C, const TRect& R, TcxButtonState AState,
                                                         bool AActive) const {
  DrawFilterDropDown(this, C, R, AState, AActive);
}

void TcxFlatLookAndFeelPainter::DrawPlusMark(TcxCanvas* C, const TRect& R, TcxButtonState AState) const {
  TcxCustomLookAndFeelPainter::DrawPlusMark(C, PlusMarkRect(R, AState), AState);
}

void TcxFlatLookAndFeelPainter::DrawTabFrame(TcxCanvas* C, const TRect& R, int ASide, const TcxBorders& ABorders,
                                             bool AVertical) const {
  DrawClassicTabFrame(C, R, ASide, ABorders, AVertical, clBtnHighlight, clBtnShadow);
}

void TcxFlatLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* C, bool AHorizontal, const TRect& AR,
                                                  TcxScrollBarArea APart, TcxButtonState AState) const {
  TRect R = AR;
  if (R.Width() <= 0 || R.Height() <= 0 || (APart == sbaThumb && AState == cxbsDisabled)) return;
  if (AState == cxbsHot) AState = cxbsNormal;
  if (APart == sbaPageUp || APart == sbaPageDown) {
    DrawPatternArea(C, R, AState);
    return;
  }
  // Thumb and line buttons are both plain buttons in this look. The thumb ends here; a line button
  // then gets a polygon arrow, centred inside the border, instead of the system's arrow.
  DrawButton(C, R, "", AState);
  InflateRect(R, -ButtonBorderWidth(cxbsNormal), -ButtonBorderWidth(cxbsNormal));
  if (APart == sbaLineUp || APart == sbaLineDown)
    DrawButtonArrow(C, R, AState,
                    AHorizontal ? (APart == sbaLineUp ? adrLeft : adrRight) : (APart == sbaLineUp ? adrUp : adrDown));
}

// ---- ultra-flat look ----

TcxCustomLookAndFeelPainterClass TcxUltraFlatLookAndFeelPainter::Class() {
  static const TcxUltraFlatLookAndFeelPainter P;
  return &P;
}

// Hot and pressed faces are blends with the highlight colour, worked out at each call, so they
// follow a change of the system colours. The other states use the plain button face.
TColor TcxUltraFlatLookAndFeelPainter::ButtonFaceColor(TcxButtonState AState) const {
  if (AState == cxbsHot) return GetLightHotColor();
  if (AState == cxbsPressed) return GetLightPressedColor();
  return clBtnFace;
}

void TcxUltraFlatLookAndFeelPainter::ButtonFocusBounds(TcxCanvas*, const TRect& R, TRect& AResult) const {
  AResult = Inflated(R, 3);
  if (AResult.Width() <= 0 || AResult.Height() <= 0) AResult = R;
}

// Buttons in a group get a side margin of 1 where they meet and 2 at the group's ends. For three
// buttons the left and right margins are 2 and 1, then 1 and 1, then 1 and 2; top and bottom are 2
// throughout.
void TcxUltraFlatLookAndFeelPainter::ButtonGroupMargins(int AButtonCount, int AButtonIndex, TRect& AMargins) const {
  AMargins = Rect(1, 2, 1, 2);
  if (AButtonIndex == 0)
    AMargins.Left = 2;
  else if (AButtonIndex == AButtonCount - 1)
    AMargins.Right = 2;
}

TColor TcxUltraFlatLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState) const {
  return AState == cxbsPressed ? clHighlightText : TcxCustomLookAndFeelPainter::ButtonGlyphColor(AState);
}

// Keeps one pixel free around the group: above and below each button, left of the first and right
// of the last. Idle buttons get a full frame in AFrameColor, the others only upright lines on the
// sides that face another button.
void TcxUltraFlatLookAndFeelPainter::DrawGroupedButton(TcxCanvas* C, const TRect& R, TcxButtonState AState,
                                                       int AButtonCount, int AButtonIndex, TColor AFrameColor) const {
  TRect W = R;
  ++W.Top;
  --W.Bottom;
  const bool First = AButtonIndex == 0, Last = AButtonIndex == AButtonCount - 1;
  if (First) ++W.Left;
  if (Last) --W.Right;
  if (AState == cxbsNormal || AState == cxbsDisabled) {
    C->FrameRect(W, AFrameColor);
    InflateRect(W, -1, -1);
  } else {
    C->Brush()->SetColor(UltraFlatHotBorderColor());
    // Each line drawn is taken off W so the face does not cover it: a middle button from 20 to 40
    // has lines in columns 20 and 39 and a face from 21 to 39.
    if (!First) {
      C->FillRect(Rect(W.Left, W.Top, W.Left + 1, W.Bottom));
      ++W.Left;
    }
    if (!Last) {
      C->FillRect(Rect(W.Right - 1, W.Top, W.Right, W.Bottom));
      --W.Right;
    }
  }
  C->Brush()->SetColor(ButtonFaceColor(AState));
  C->FillRect(W);
}

// State shows in the ring's colour instead of in relief. The default button has two rings, so its
// border is twice as wide as the others, and states without a case of their own share the
// highlight colour.
void TcxUltraFlatLookAndFeelPainter::DrawButtonBorder(TcxCanvas* C, const TRect& R, TcxButtonState AState) const {
  switch (AState) {
    case cxbsDefault:
      C->FrameRect(R, clWindowFrame);
      C->FrameRect(Inflated(R, 1), clWindowFrame);
      break;
    case cxbsNormal: C->FrameRect(R, clBtnText); break;
    default: C->FrameRect(R, clHighlight); break;
  }
}

void TcxUltraFlatLookAndFeelPainter::DrawNavigatorButtonBorder(TcxCanvas* C, const TRect& R, bool AEmphasized,
                                                               bool AHot) const {
  // Emphasis wins over hot when both are set.
  C->FrameRect(R, AEmphasized ? clBtnText : AHot ? UltraFlatHotBorderColor() : clBtnShadow);
}

void TcxUltraFlatLookAndFeelPainter::DrawExpandBox(TcxCanvas* C, const TRect& R, bool AExpanded, TColor AColor) const {
  C->FrameRect(R, clBtnShadow);
  // The ring is equally wide on all sides, so fill and mark use the same rectangle. A box of 9
  // leaves 7 inside, and the mark's arm is then 1 pixel.
  TRect In = Inflated(R, 1);
  C->Brush()->SetColor(AColor == clDefault ? clBtnFace : AColor);
  C->FillRect(In);
  DrawPlusMinusMark(C, In, AExpanded, clBtnText);
  C->ExcludeClipRect(R);
}

void TcxUltraFlatLookAndFeelPainter::DrawCheckFrame(TcxCanvas* C, const TRect& R, TcxButtonState AState) const {
  C->FrameRect(R, clBtnText);
  C->FrameRect(Inflated(R, 1), CheckBackgroundColor(AState));
}

// Works in the opposite order to the base method: the background fills all of ABounds, then the
// edges go on top, one pixel in. A margin of background therefore shows around the edges, and the
// text area is inset to match.
void TcxUltraFlatLookAndFeelPainter::DrawInnerHeader(TcxCanvas* C, const TRect& ABounds, const TRect& ATextAreaBounds,
                                                     const TcxHeaderNeighbors& N, const TcxBorders& B, TcxButtonState,
                                                     TAlignment AHorz, TcxAlignmentVert AVert, bool AMultiLine,
                                                     bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                     TColor ATextColor, TColor ABkColor,
                                                     const TcxDrawBackgroundEvent& AOnDrawBackground) const {
  DrawContent(C, ABounds, Inflated(ATextAreaBounds, 1), AHorz, AVert, AMultiLine, AShowEndEllipsis, AText, AFont,
              ATextColor, ABkColor, AOnDrawBackground, false);
  DrawHeaderEdges(C, Inflated(ABounds, 1), N, B);
}

// Right and bottom lines are always drawn; left and top only when B has them. Where two headers
// meet, the line of the one before serves both.
void TcxUltraFlatLookAndFeelPainter::DrawHeaderEdges(TcxCanvas* C, const TRect& R, const TcxHeaderNeighbors&,
                                                     const TcxBorders& B) const {
  C->Brush()->SetColor(clBtnText);
  if (B.Contains(bLeft)) C->FillRect(Rect(R.Left, R.Top, R.Left + 1, R.Bottom));
  if (B.Contains(bTop)) C->FillRect(Rect(R.Left, R.Top, R.Right, R.Top + 1));
  C->FillRect(Rect(R.Right - 1, R.Top, R.Right, R.Bottom));
  C->FillRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
}

void TcxUltraFlatLookAndFeelPainter::DrawSortArrow(TcxCanvas* C, const TRect& R, bool AAscending) const {
  DrawOutlineSortArrow(C, this, R, clBtnShadow, clBtnShadow, AAscending);
}

// Leaves out the edges that a neighbour to the left or above already draws as its own right or
// bottom line. ExpandHeaderBounds reads this set to decide which sides to grow.
TcxBorders TcxUltraFlatLookAndFeelPainter::HeaderEdgeSet(const TcxHeaderNeighbors& N) const {
  TcxBorders B = cxBordersAll;
  if (N.Contains(hnLeft)) B.Exclude(bLeft);
  if (N.Contains(hnTop)) B.Exclude(bTop);
  return B;
}

void TcxUltraFlatLookAndFeelPainter::DrawFooterPanelBorder(TcxCanvas* C, const TRect& R) const {
  C->Brush()->SetColor(FooterSeparatorColor());
  C->FillRect(Rect(R.Right - 1, R.Top, R.Right, R.Bottom));
  C->FillRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
}

void TcxUltraFlatLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* C, const TRect& R, TcxButtonState AState,
                                                              bool AActive) const {
  C->FrameRect(R, UltraFlatFrameColor(AState));
  TRect In = Inflated(R, 1);
  C->Brush()->SetColor(ButtonFaceColor(AState));
  C->FillRect(In);
  DrawFilterArrow(C, In, AActive ? clBlue : ButtonGlyphColor(AState));
}

// Bands are single-coloured with no corner pixels. Side 2 of horizontal tabs and side 3 of
// vertical ones are dark, and the horizontal one stops one frame width above the bottom.
void TcxUltraFlatLookAndFeelPainter::DrawTabFrame(TcxCanvas* C, const TRect& AR, int ASide, const TcxBorders&,
                                                  bool AVertical) const {
  TRect R = AR;
  const bool Dark = AVertical ? ASide == 3 : ASide == 2;
  if (!AVertical && ASide == 2) R.Bottom -= TabFrameWidth(AVertical);
  C->Brush()->SetColor(Dark ? UltraFlatTabDarkEdgeColor() : UltraFlatTabEdgeColor());
  C->FillRect(R);
}

void TcxUltraFlatLookAndFeelPainter::DrawTabsArea(TcxCanvas* C, const TRect& R, const TcxBorders& ABorders,
                                                  bool AVertical) const {
  C->DrawComplexFrame(R, UltraFlatTabEdgeColor(), UltraFlatTabEdgeColor(), ABorders, TabFrameWidth(AVertical));
}

// Unlike the other two looks this one passes hot on, because ButtonFaceColor has a colour of its
// own for it. The line button's arrow is sized from the full rectangle, without taking off the
// border first.
void TcxUltraFlatLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* C, bool AHorizontal, const TRect& R,
                                                       TcxScrollBarArea APart, TcxButtonState AState) const {
  if (R.Width() <= 0 || R.Height() <= 0 || (APart == sbaThumb && AState == cxbsDisabled)) return;
  if (APart == sbaPageUp || APart == sbaPageDown) {
    DrawPatternArea(C, R, AState);
    return;
  }
  DrawButton(C, R, "", AState);
  if (APart == sbaLineUp || APart == sbaLineDown)
    DrawButtonArrow(C, R, AState,
                    AHorizontal ? (APart == sbaLineUp ? adrLeft : adrRight) : (APart == sbaLineUp ? adrUp : adrDown));
}
