// The native look over the visual-styles layer.
#include "platform/gfx/Bitmap.h"
#include "suite/foundation/cxLookAndFeelPainters.h"
#include "suite/foundation/cxRadioImages.h"
#include "suite/foundation/dxThemeManager.h"

namespace {

using TBase = TcxStandardLookAndFeelPainter;

// The table is indexed by the ordinal of TcxButtonState, so its order must follow that
// enumeration. Entry 0 gives theme state 5, and entries 1 to 4 give the state of the same number.
// The disabled entry still has a look of its own here, unlike in HeaderState.
int PushButtonState(TcxButtonState S) {
  static const int Map[] = {5, 1, 2, 3, 4};
  return Map[S];
}
// Unchecked boxes take theme states 1 to 4 and checked ones the same look four higher. The button
// state with ordinal 2 gives 2 unchecked and 2 + 4 = 6 checked. The first two button states share
// one look.
int CheckState(TcxButtonState S, bool AChecked) {
  static const int Map[] = {1, 1, 2, 3, 4};
  return Map[S] + (AChecked ? 4 : 0);
}
// Three looks serve five button states: the last entry falls back to 1, so a disabled header,
// chevron or pin button is drawn like a normal one.
int HeaderState(TcxButtonState S) {
  static const int Map[] = {1, 1, 2, 3, 1};
  return Map[S];
}
// Shared by the close button, the filter drop-down button and the tabs, which all draw from these
// four states. A change for one of them changes the others too.
int CloseState(TcxButtonState S) {
  static const int Map[] = {1, 1, 2, 3, 4};
  return Map[S];
}
// Each arrow direction owns a block of four consecutive theme states. Base finds the block and Add
// the place in it: direction 2 with button state 3 gives 9 + 2 = 11. Both tables rely on the
// ordinals of their enumerations.
int ScrollArrowState(TcxArrowDirection D, TcxButtonState S) {
  static const int Base[] = {1, 5, 9, 13};
  static const int Add[] = {0, 0, 1, 2, 3};
  return Base[D] + Add[S];
}
// Serves the thumb and the page areas on both sides of it. The default state has no look here and
// falls to 1 together with the normal one.
int ThumbState(TcxButtonState S) {
  return S == cxbsHot ? 2 : S == cxbsPressed ? 3 : S == cxbsDisabled ? 4 : 1;
}

TDeviceContext* DC(TcxCanvas* C) { return C->Handle(); }

// Measures a part's margins by laying its content into a probe of 100 by 100. Callers read Left
// and Top directly as margins and take Right and Bottom from 100, so a content right edge of 97
// means a right margin of 3.
TRect ContentOf100(HTHEME T, int Part, int State) {
  // Preset to the whole probe because the result of the call is not looked at: if the rectangle is
  // left untouched, the margins come out as zero.
  TRect C = Rect(0, 0, 100, 100);
  GetThemeBackgroundContentRect(T, nullptr, Part, State, Rect(0, 0, 100, 100), C);
  return C;
}

// The size starts at zero and the call's result is not checked, so a size that is not filled in
// reads as 0 by 0.
TSize PartSize(HTHEME T, int Part, int State) {
  TSize S{0, 0};
  GetThemePartSize(T, nullptr, Part, State, nullptr, TS_TRUE, S);
  return S;
}

}  // namespace

// The painter class is represented by one shared instance, made on the first call. Its address
// stays valid until the program ends and must not be deleted by a caller.
TcxCustomLookAndFeelPainterClass TcxWinXPLookAndFeelPainter::Class() {
  static const TcxWinXPLookAndFeelPainter P;
  return &P;
}

// Follows the pattern of most drawing methods here: the theme handle is asked for on each call,
// and a handle of 0 sends the whole job to the standard painter. A user switching themes is
// therefore picked up at the next painting. ADrawBorder matters to the standard look only.
void TcxWinXPLookAndFeelPainter::DrawArrowButton(TcxCanvas* C, const TRect& R, TcxButtonState AState,
                                                 TcxArrowDirection D, bool ADrawBorder) const {
  if (HTHEME T = OpenTheme(totScrollBar))
    DrawThemeBackground(T, DC(C), 1, ScrollArrowState(D, AState), R);
  else
    TBase::DrawArrowButton(C, R, AState, D, ADrawBorder);
}

void TcxWinXPLookAndFeelPainter::DrawEmptyButton(TcxCanvas* C, const TRect& R, TcxButtonState AState) const {
  if (HTHEME T = OpenTheme(totButton))
    DrawThemeBackground(T, DC(C), 1, PushButtonState(AState), R);
  else
    TBase::DrawEmptyButton(C, R, AState);
}

// The 1 agrees with DrawControlBorder, which leaves a ring of one pixel on the themed path. If one
// changes, the other must follow, or the client area and the drawn frame no longer meet.
int TcxWinXPLookAndFeelPainter::BorderWidth() const { return OpenTheme(totListView) ? 1 : 2; }

// The theme part covers the full rectangle, so the inside is cut out of the clip first and just a
// one-pixel frame reaches the canvas. For R of 0, 0, 100, 50 the excluded area is 1, 1, 99, 49.
void TcxWinXPLookAndFeelPainter::DrawControlBorder(TcxCanvas* C, const TRect& R) const {
  HTHEME T = OpenTheme(totListView);
  if (!T) {
    TBase::DrawControlBorder(C, R);
    return;
  }
  // The clip change must not outlive the border, or nothing drawn afterwards would show inside the
  // control. RestoreDC undoes it.
  int Saved = DC(C)->SaveDC();
  TRect In = R;
  InflateRect(In, -1, -1);
  C->ExcludeClipRect(In);
  DrawThemeBackground(T, DC(C), 5, 0, R);
  DC(C)->RestoreDC(Saved);
}

// The left content margin stands for the border on all sides; the other three are not measured.
int TcxWinXPLookAndFeelPainter::ButtonBorderWidth(TcxButtonState AState) const {
  if (HTHEME T = OpenTheme(totButton)) return ContentOf100(T, 1, PushButtonState(AState)).Left;
  return 2;
}

// The theme's hint colour for the state, if there is one. The standard colour is reached in two
// ways: without a theme, and with a theme that supplies no such colour.
TColor TcxWinXPLookAndFeelPainter::ButtonFaceColor(TcxButtonState AState) const {
  // Left without a value on purpose of the call below: it is read only after GetThemeColor has
  // reported success.
  COLORREF Color;
  if (HTHEME T = OpenTheme(totButton))
    if (GetThemeColor(T, 1, PushButtonState(AState), TMT_FILLCOLORHINT, Color)) return TColor(Color);
  return TBase::ButtonFaceColor(AState);
}

// The content rectangle of the button in state 1 serves for all states, so the focus frame does
// not move when the button is pressed. The test stops at a missing theme before a handle of 0
// could reach the theme call.
void TcxWinXPLookAndFeelPainter::ButtonFocusBounds(TcxCanvas* C, const TRect& R, TRect& AResult) const {
  HTHEME T = OpenTheme(totButton);
  if (!T || !GetThemeBackgroundContentRect(T, DC(C), 1, 1, R, AResult)) TBase::ButtonFocusBounds(C, R, AResult);
}

void TcxWinXPLookAndFeelPainter::ButtonGroupMargins(int AButtonCount, int AButtonIndex, TRect& AMargins) const {
  // Without the theme the standard margins serve.
  HTHEME T = OpenTheme(totButton);
  if (!T) {
    TBase::ButtonGroupMargins(AButtonCount, AButtonIndex, AMargins);
    return;
  }
  // Turns the content rectangle of the probe into four margins: content from 3, 3 to 97, 97 gives
  // 3, 3, 100 - 97 = 3 and 3.
  const TRect Cn = ContentOf100(T, 1, 1);
  AMargins = Rect(Cn.Left, Cn.Top, 100 - Cn.Right, 100 - Cn.Bottom);
  // A part with transparent places has its content moved one pixel up and left: margins of 3, 3,
  // 3, 3 become 2, 2, 4, 4. Their sums stay the same, so the content keeps its size.
  if (IsThemeBackgroundPartiallyTransparent(T, 1, 1)) {
    --AMargins.Left;
    --AMargins.Top;
    ++AMargins.Right;
    ++AMargins.Bottom;
  }
}

// Works like ButtonFaceColor, but with the theme's text colour. DrawButton uses it for the caption
// too, so glyph and caption agree in each state.
TColor TcxWinXPLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState) const {
  COLORREF Color;
  if (HTHEME T = OpenTheme(totButton))
    if (GetThemeColor(T, 1, PushButtonState(AState), TMT_TEXTCOLOR, Color)) return TColor(Color);
  return TBase::ButtonGlyphColor(AState);
}

// With a theme, the border flag and both colours passed in are ignored: face, border and caption
// colour come from the theme. They take effect only in the standard painter's version.
void TcxWinXPLookAndFeelPainter::DrawButton(TcxCanvas* C, const TRect& R, const String& ACaption,
                                            TcxButtonState AState, bool ADrawBorder, TColor AColor,
                                            TColor ATextColor) const {
  HTHEME T = OpenTheme(totButton);
  if (!T) {
    TBase::DrawButton(C, R, ACaption, AState, ADrawBorder, AColor, ATextColor);
    return;
  }
  // The background comes first, as it would cover a caption drawn earlier.
  DrawThemeBackground(T, DC(C), 1, PushButtonState(AState), R);
  if (!ACaption.empty()) {
    // The theme's text colour for the state, as a themed push button shows it: the canvas's
    // font gives the face and size only (its colour is whatever the caller last wrote in).
    DC(C)->SelectFont(C->Font()->LogFont());
    DC(C)->SetTextColor(ColorToRGB(ButtonGlyphColor(AState)));
    // The caption is drawn with the same part and state as the background. Vertical centring needs
    // the single-line flag beside it.
    DrawThemeText(T, DC(C), 1, PushButtonState(AState), ACaption, DT_CENTER | DT_VCENTER | DT_SINGLELINE, R);
  }
}

void TcxWinXPLookAndFeelPainter::DrawExpandBox(TcxCanvas* C, const TRect& R, bool AExpanded, TColor AColor) const {
  HTHEME T = OpenTheme(totTreeView);
  if (!T) {
    TBase::DrawExpandBox(C, R, AExpanded, AColor);
    return;
  }
  // Part 2 shows the box: state 2 when expanded, 1 when collapsed. AColor has no effect on this
  // path.
  DrawThemeBackground(T, DC(C), 2, AExpanded ? 2 : 1, R);
  // Takes the finished box out of the clip, so that what the caller paints next, such as a row
  // background, does not cover it. The exclusion remains after the call; a caller who must paint
  // there again has to save and restore the clip itself.
  C->ExcludeClipRect(R);
}

// The direction is chosen by the part, 6 for expanded and 7 for collapsed, and the mouse state by
// HeaderState, so a disabled chevron looks normal.
void TcxWinXPLookAndFeelPainter::DrawChevronButton(TcxCanvas* C, const TRect& R, bool AExpanded,
                                                   TcxButtonState AState) const {
  if (HTHEME T = OpenTheme(totExplorerBar))
    DrawThemeBackground(T, DC(C), AExpanded ? 6 : 7, HeaderState(AState), R);
  else
    TBase::DrawChevronButton(C, R, AExpanded, AState);
}

// With a theme the small box is the ordinary one, and clDefault is a mere filler since the themed
// drawing ignores the colour. Without a theme the call names TcxCustomLookAndFeelPainter
// explicitly and so steps past the standard painter's own version.
void TcxWinXPLookAndFeelPainter::DrawSmallExpandBox(TcxCanvas* C, const TRect& R, bool AExpanded, TColor AFrameColor,
                                                    TColor AColor) const {
  if (OpenTheme(totTreeView))
    DrawExpandBox(C, R, AExpanded, clDefault);
  else
    TcxCustomLookAndFeelPainter::DrawSmallExpandBox(C, R, AExpanded, AFrameColor, AColor);
}

// One number is returned, the width of the expanded box. The height of the part is not reported,
// so a theme with an oblong box is measured by its width.
int TcxWinXPLookAndFeelPainter::ExpandBoxSize() const {
  if (HTHEME T = OpenTheme(totTreeView)) return PartSize(T, 2, 2).cx;
  return TBase::ExpandBoxSize();
}

// Measured on part 7 in state 1, the collapsed chevron, the same part that ChevronButtonHitTest
// uses. Without a theme the button is 15 pixels wide.
int TcxWinXPLookAndFeelPainter::ChevronButtonSize() const {
  if (HTHEME T = OpenTheme(totExplorerBar)) return PartSize(T, 7, 1).cx;
  return 15;
}

// Tests the shape the theme really draws, not its rectangle, so a click in a transparent corner
// misses. R and P must be in the same coordinates. If the theme or its region is not to be had,
// the standard test decides.
bool TcxWinXPLookAndFeelPainter::ChevronButtonHitTest(const TRect& R, const TPoint& P) const {
  HTHEME T = OpenTheme(totExplorerBar);
  TRegion Rgn;
  if (!T || !GetThemeBackgroundRegion(T, nullptr, 7, 1, R, Rgn)) return TBase::ChevronButtonHitTest(R, P);
  return Rgn.PtInRegion(P.X, P.Y);
}

// Has to match DrawSmallExpandBox, which draws the full-sized box whenever the tree view theme
// opens.
int TcxWinXPLookAndFeelPainter::SmallExpandBoxSize() const { return OpenTheme(totTreeView) ? ExpandBoxSize() : 9; }

// The themed check mark brings its own frame, so no room is kept for one. DrawCheckFrame draws
// nothing in that case, and the three methods must change together.
int TcxWinXPLookAndFeelPainter::CheckFrameWidth() const { return OpenTheme(totButton) ? 0 : 2; }

void TcxWinXPLookAndFeelPainter::DrawCheckMark(TcxCanvas* C, const TRect& R, TcxButtonState AState, bool AChecked,
                                               TColor AColor) const {
  if (HTHEME T = OpenTheme(totButton))
    DrawThemeBackground(T, DC(C), 3, CheckState(AState, AChecked), R);
  else
    TBase::DrawCheckMark(C, R, AState, AChecked, AColor);
}

void TcxWinXPLookAndFeelPainter::DrawCheckFrame(TcxCanvas* C, const TRect& R, TcxButtonState AState) const {
  if (!OpenTheme(totButton)) TBase::DrawCheckFrame(C, R, AState);
}

void TcxWinXPLookAndFeelPainter::DrawRadioButton(TcxCanvas* C, int X, int Y, TcxButtonState AState, bool AChecked,
                                                 bool AFocused, TColor ABrushColor, bool AIsDesigning) const {
  HTHEME T = OpenTheme(totButton);
  if (!T) {
    // Without the theme: the standard look's radio image.
    TcxRadioButtonImageList* L = GetRadioButtonImages();
    // The images have to exist before one is drawn, so building is requested on each call.
    L->BuildRadioImages();
    // The default and the normal state share image 0; the later states follow as 1, 2 and 3.
    const int S = AState == cxbsDefault ? 0 : int(AState) - 1;
    // The image number is put together from blocks: 48 for focus, 24 for design time, 8 for the
    // standard look, 4 for checked, then the state. A focused, checked button with S = 1 outside
    // the designer gives 48 + 0 + 8 + 4 + 1 = 61.
    L->DrawRadioImage(C, AFocused * 48 + AIsDesigning * 24 + 1 * 8 + AChecked * 4 + S, X, Y, ABrushColor);
    return;
  }
  // The button is drawn at the size the theme gives for this state, with X and Y as its top left
  // corner, so it is not stretched to a caller's rectangle.
  const TSize S = PartSize(T, 2, CheckState(AState, AChecked));
  DrawThemeBackground(T, DC(C), 2, CheckState(AState, AChecked), Bounds(X, Y, S.cx, S.cy));
}

void TcxWinXPLookAndFeelPainter::DrawThemedContent(TcxCanvas* C, HTHEME ATheme, int APartId, int AStateId,
                                                   const TRect&, const TRect& ATextAreaBounds, TAlignment AHorz,
                                                   TcxAlignmentVert AVert, bool AMultiLine, bool AShowEndEllipsis,
                                                   const String& AText, TFont* AFont, TColor ATextColor,
                                                   TColor) const {
  // Leaves before the canvas font is touched, so an empty text changes nothing on the canvas.
  if (AText.empty()) return;
  // Without a font of its own the text is drawn in whatever font the canvas already has.
  if (AFont != nullptr) C->SetFont(AFont);
  // The colour is written to the canvas font as well as to the device context, and stays there
  // after the call. Code that draws on the same canvas later must set its own colour.
  C->Font()->SetColor(ATextColor);
  DC(C)->SelectFont(C->Font()->LogFont());
  DC(C)->SetTextColor(ColorToRGB(ATextColor));
  // Ampersands are drawn as they are, since header and cell texts are data and carry no access
  // keys. Long text wraps between words only when several lines are allowed.
  UINT F = DT_NOPREFIX | DT_EDITCONTROL | (AMultiLine ? DT_WORDBREAK : DT_SINGLELINE);
  if (AShowEndEllipsis) F |= DT_END_ELLIPSIS;
  // Top and left need no flag, as they are what text drawing does by default; hence the zeros in
  // this line and the next.
  F |= AVert == vaBottom ? UINT(DT_BOTTOM) : AVert == vaCenter ? UINT(DT_VCENTER) : 0u;
  F |= AHorz == taRightJustify ? UINT(DT_RIGHT) : AHorz == taCenter ? UINT(DT_CENTER) : 0u;
  DrawThemeText(ATheme, DC(C), APartId, AStateId, AText, F, ATextAreaBounds);
}

// Neighbours, borders and the background event serve the standard painter only. The themed header
// draws its background over the full bounds and lets the text follow separately.
void TcxWinXPLookAndFeelPainter::DrawHeader(TcxCanvas* C, const TRect& ABounds, const TRect& ATextAreaBounds,
                                            const TcxHeaderNeighbors& N, const TcxBorders& B, TcxButtonState AState,
                                            TAlignment AHorz, TcxAlignmentVert AVert, bool AMultiLine,
                                            bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                            TColor ATextColor, TColor ABkColor,
                                            const TcxDrawBackgroundEvent& AOnDrawBackground) const {
  HTHEME T = OpenTheme(totHeader);
  if (!T) {
    TBase::DrawHeader(C, ABounds, ATextAreaBounds, N, B, AState, AHorz, AVert, AMultiLine, AShowEndEllipsis, AText,
                      AFont, ATextColor, ABkColor, AOnDrawBackground);
    return;
  }
  DrawThemeBackground(T, DC(C), 1, HeaderState(AState), ABounds);
  TRect Text = ATextAreaBounds;
  // A pressed header moves its text one pixel right and down to look pushed in. The copy is moved,
  // so the background stays where it is.
  if (AState == cxbsPressed) OffsetRect(Text, 1, 1);
  DrawThemedContent(C, T, 1, HeaderState(AState), ABounds, Text, AHorz, AVert, AMultiLine, AShowEndEllipsis, AText,
                    AFont, ATextColor, ABkColor);
}

// Draws the same arrow with or without a theme. Both edges get one colour, which makes the outline
// flat.
void TcxWinXPLookAndFeelPainter::DrawSortArrow(TcxCanvas* C, const TRect& R, bool AAscending) const {
  DrawOutlineSortArrow(C, this, R, clBtnShadow, clBtnShadow, AAscending);
}

// The mean of the left and top content margins, rounded down: margins of 3 and 2 give 5 / 2 = 2.
int TcxWinXPLookAndFeelPainter::HeaderEdgeWidth() const {
  if (HTHEME T = OpenTheme(totHeader)) {
    const TRect Cn = ContentOf100(T, 1, 1);
    return (Cn.Left + Cn.Top) / 2;
  }
  return 1;
}

void TcxWinXPLookAndFeelPainter::DrawFooterCell(TcxCanvas* C, const TRect& ABounds, TAlignment AHorz,
                                                TcxAlignmentVert AVert, bool AMultiLine, const String& AText,
                                                TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                const TcxDrawBackgroundEvent& AOnDrawBackground) const {
  HTHEME T = OpenTheme(totTrackBar);
  if (!T) {
    TBase::DrawFooterCell(C, ABounds, AHorz, AVert, AMultiLine, AText, AFont, ATextColor, ABkColor,
                          AOnDrawBackground);
    return;
  }
  // A footer cell borrows part 1 of the track bar class. FooterCellBorderWidth measures the same
  // part and state, so the two must name the same one.
  DrawThemeBackground(T, DC(C), 1, 1, ABounds);
  TRect Text;
  FooterCellTextBounds(ABounds, Text);
  DrawThemedContent(C, T, 1, 1, ABounds, Text, AHorz, AVert, AMultiLine, false, AText, AFont, ATextColor, ABkColor);
}

int TcxWinXPLookAndFeelPainter::FooterCellBorderWidth() const {
  if (HTHEME T = OpenTheme(totTrackBar)) return ContentOf100(T, 1, 1).Left;
  return 1;
}

void TcxWinXPLookAndFeelPainter::DrawFooterPanelBorder(TcxCanvas* C, const TRect& R) const {
  if (HTHEME T = OpenTheme(totEdit))
    DrawThemeEdge(T, DC(C), 0, 0, R, BDR_RAISEDINNER, BF_RECT);
  else
    TBase::DrawFooterPanelBorder(C, R);
}

void TcxWinXPLookAndFeelPainter::DrawCloseButton(TcxCanvas* C, const TRect& R, TcxButtonState AState) const {
  if (HTHEME T = OpenTheme(totWindow))
    DrawThemeBackground(T, DC(C), 19, CloseState(AState), R);
  else
    TBase::DrawCloseButton(C, R, AState);
}

void TcxWinXPLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* C, const TRect& R, TcxButtonState AState,
                                                          bool AActive) const {
  if (HTHEME T = OpenTheme(totComboBox))
    DrawThemeBackground(T, DC(C), 1, CloseState(AState), R);
  else
    TBase::DrawFilterDropDownButton(C, R, AState, AActive);
}

// Measured on the checked box: state 5 is what CheckState gives for a normal button that is
// checked.
TSize TcxWinXPLookAndFeelPainter::CheckButtonSize() const {
  if (HTHEME T = OpenTheme(totButton)) return PartSize(T, 3, 5);
  return {13, 13};
}

TSize TcxWinXPLookAndFeelPainter::CloseButtonSize() const {
  if (HTHEME T = OpenTheme(totWindow)) {
    // Two pixels are added on each side of the theme's own size: a part of 13 by 13 gives a button
    // of 17 by 17.
    TSize S = PartSize(T, 19, 1);
    return {S.cx + 4, S.cy + 4};
  }
  return {16, 14};
}

TSize TcxWinXPLookAndFeelPainter::PinButtonSize() const {
  if (HTHEME T = OpenTheme(totExplorerBar)) return PartSize(T, 3, 1);
  return {16, 14};
}

void TcxWinXPLookAndFeelPainter::DrawPlusButton(TcxCanvas* C, const TRect& R, TcxButtonState AState) const {
  HTHEME T = OpenTheme(totButton);
  if (!T) {
    TBase::DrawPlusButton(C, R, AState);
    return;
  }
  DrawThemeBackground(T, DC(C), 1, PushButtonState(AState), R);
  TRect In = R;
  // The plus mark keeps two pixels away from the button's edge, and on a disabled button it is
  // moved one pixel right and down.
  InflateRect(In, -2, -2);
  if (AState == cxbsDisabled) OffsetRect(In, 1, 1);
  DrawPlusMark(C, In, AState);
}

// The button is prepared in a bitmap because one of its forms has to be turned. The background
// colour is filled in first, so it shows wherever the theme part is transparent.
void TcxWinXPLookAndFeelPainter::DrawPinButton(TcxCanvas* C, const TRect& R, TcxButtonState AState, int APinImage,
                                               TColor ABackgroundColor) const {
  HTHEME T = OpenTheme(totExplorerBar);
  if (!T) {
    TBase::DrawPinButton(C, R, AState, APinImage, ABackgroundColor);
    return;
  }
  const int W = R.Width(), H = R.Height();
  TBitmap B(W, H);
  B.Canvas()->Brush()->SetColor(ABackgroundColor);
  B.Canvas()->FillRect(Rect(0, 0, W, H));
  DrawThemeBackground(T, B.Canvas()->Handle(), 3, HeaderState(AState), Rect(0, 0, W, H));
  if (APinImage == 0) {
    // Turned by 90 degrees: the lying pin.
    TBitmap Turned(H, W);
    // A quarter turn to the left: the pixel at X, Y goes to Y, W - 1 - X. With W = 4 the top right
    // pixel 3, 0 lands at 0, 0 and the top left one at 0, 3. The target bitmap therefore has width
    // and height exchanged.
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) Turned.Canvas()->SetPixels(Y, W - 1 - X, B.Canvas()->Pixels(X, Y));
    C->Draw(R.Left, R.Top, &Turned);
  } else
    C->Draw(R.Left, R.Top, &B);
}

void TcxWinXPLookAndFeelPainter::DrawTab(TcxCanvas* C, const TRect& R, const TcxBorders& ANeighbors,
                                         const String& AText, TcxButtonState AState, bool AVertical, TFont* AFont,
                                         TColor ATextColor, TColor ABkColor) const {
  HTHEME T = OpenTheme(totTab);
  // Draws nothing at all without the tab theme. DrawsWholeTabs answers for the same theme, so a
  // caller can learn beforehand whether the tab will be painted here.
  if (!T) return;
  // Tabs stand on the pane along the bottom (horizontal) or the right (vertical) side.
  const bool Selected = AState == cxbsPressed;
  // The tab is drawn larger than R and cut back to it. On a side not named in ANeighbors it
  // reaches two pixels out, so its edge there falls outside the visible part. With R from 10 to 60
  // and only bRight given, the tab runs from 8 to 60.
  TRect Tab = R;
  if (!AVertical) {
    if (!ANeighbors.Contains(bLeft)) Tab.Left -= 2;
    if (!ANeighbors.Contains(bRight)) Tab.Right += 2;
    // A selected tab reaches one pixel over the pane's side and joins it, while the others stop
    // one pixel short.
    Tab.Bottom += Selected ? 1 : -1;
  } else {
    if (!ANeighbors.Contains(bTop)) Tab.Top -= 2;
    if (!ANeighbors.Contains(bBottom)) Tab.Bottom += 2;
    Tab.Right += Selected ? 1 : -1;
  }
  const int State = CloseState(AState);
  if (!AVertical)
    DrawThemeBackground(T, DC(C), 1, State, Tab, &R);
  else {
    // Drawn upright into a bitmap with width and height swapped, then turned.
    const int W = Tab.Height(), H = Tab.Width();
    TBitmap B(W, H);
    B.Canvas()->Brush()->SetColor(clBtnFace);
    B.Canvas()->FillRect(Rect(0, 0, W, H));
    DrawThemeBackground(T, B.Canvas()->Handle(), 1, State, Rect(0, 0, W, H));
    TBitmap Turned(H, W);
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) Turned.Canvas()->SetPixels(Y, W - 1 - X, B.Canvas()->Pixels(X, Y));
    // The turned bitmap covers the enlarged tab, so it has to be clipped to R here. The horizontal
    // case gets the same effect from the clip rectangle passed to the theme call.
    int Saved = DC(C)->SaveDC();
    C->IntersectClipRect(R);
    C->Draw(Tab.Left, Tab.Top, &Turned);
    DC(C)->RestoreDC(Saved);
  }
  TRect Text = R;
  // The text of a selected tab moves two pixels towards the pane: down for horizontal tabs, right
  // for vertical ones.
  if (Selected) OffsetRect(Text, AVertical ? 2 : 0, AVertical ? 0 : 2);
  DrawThemedContent(C, T, 1, State, R, Text, taCenter, vaCenter, false, false, AText, AFont, ATextColor, ABkColor);
}

// With the theme there is nothing left to do, as DrawTab has painted the tab together with its
// edges.
void TcxWinXPLookAndFeelPainter::DrawTabFrame(TcxCanvas* C, const TRect& R, int ASide, const TcxBorders& ABorders,
                                              bool AVertical) const {
  if (!OpenTheme(totTab)) TBase::DrawTabFrame(C, R, ASide, ABorders, AVertical);
}

void TcxWinXPLookAndFeelPainter::DrawTabsArea(TcxCanvas* C, const TRect& R, const TcxBorders& ABorders,
                                              bool AVertical) const {
  HTHEME T = OpenTheme(totTab);
  if (!T) {
    TBase::DrawTabsArea(C, R, ABorders, AVertical);
    return;
  }
  // The tabs stand above (or, vertical, left of) the area. The pane reaches past the area on
  // the far side, beyond its own margins there, so that only its edge under the tabs shows
  // and the pane runs on into the page.
  TRect Pane = R, Content;
  // Stays zero when the content rectangle cannot be had. With R ending at 200 and the content at
  // 197 the margin is 3, so the pane is drawn down to 213 and clipped at 200.
  int Margin = 0;
  if (GetThemeBackgroundContentRect(T, DC(C), 9, 0, R, Content))
    Margin = AVertical ? R.Right - Content.Right : R.Bottom - Content.Bottom;
  if (AVertical)
    Pane.Right += 10 + Margin;
  else
    Pane.Bottom += 10 + Margin;
  DrawThemeBackground(T, DC(C), 9, 0, Pane, &R);
}

// Tells the caller that DrawTab paints complete tabs. It and HotTracksTabs depend on the same
// theme handle as DrawTab and change with it when the theme is switched.
bool TcxWinXPLookAndFeelPainter::DrawsWholeTabs(bool AVertical) const {
  return OpenTheme(totTab) ? true : TBase::DrawsWholeTabs(AVertical);
}

bool TcxWinXPLookAndFeelPainter::HotTracksTabs(bool AVertical) const {
  return OpenTheme(totTab) ? true : TBase::HotTracksTabs(AVertical);
}

// Called on the flat painter's instance, so virtual calls made inside reach the flat look; the
// class named in front of the method fixes which version runs. The indicator is thus the same with
// and without a theme.
void TcxWinXPLookAndFeelPainter::DrawIndicatorItem(TcxCanvas* C, const TRect& R, TcxIndicatorImage AKind,
                                                   TColor AColor,
                                                   const TcxDrawBackgroundEvent& AOnDrawBackground) const {
  TcxFlatLookAndFeelPainter::Class()->TcxCustomLookAndFeelPainter::DrawIndicatorItem(C, R, AKind, AColor,
                                                                                     AOnDrawBackground);
}

void TcxWinXPLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* C, bool AHorizontal, const TRect& R,
                                                   TcxScrollBarArea APart, TcxButtonState AState) const {
  // An empty part, such as a page area with the thumb at its end, is dropped before a theme is
  // even asked for.
  if (R.Width() <= 0 || R.Height() <= 0) return;
  HTHEME T = OpenTheme(totScrollBar);
  if (!T) {
    TBase::DrawScrollBarPart(C, AHorizontal, R, APart, AState);
    return;
  }
  switch (APart) {
    case sbaLineUp:
    case sbaLineDown:
      // LineUp means left on a horizontal bar and up on a vertical one. The work goes to
      // DrawArrowButton, which picks the state block for that direction.
      DrawArrowButton(C, R, AState,
                      AHorizontal ? (APart == sbaLineUp ? adrLeft : adrRight) : (APart == sbaLineUp ? adrUp : adrDown));
      break;
    case sbaThumb:
      // The thumb is drawn in two layers, the body first and a second part over it; the other
      // order would hide the second. The second layer has no states of its own and takes 0.
      DrawThemeBackground(T, DC(C), AHorizontal ? 2 : 3, ThumbState(AState), R);
      DrawThemeBackground(T, DC(C), AHorizontal ? 8 : 9, 0, R);
      break;
    case sbaPageUp:
    case sbaPageDown: {
      // Four separate parts cover the page areas: 4 and 5 for a horizontal bar, 6 and 7 for a
      // vertical one, with the lower number before the thumb.
      const int Part = AHorizontal ? (APart == sbaPageUp ? 4 : 5) : (APart == sbaPageUp ? 6 : 7);
      DrawThemeBackground(T, DC(C), Part, ThumbState(AState), R);
      break;
    }
    default: break;
  }
}
