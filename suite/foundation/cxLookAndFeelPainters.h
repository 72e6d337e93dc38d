// The look-and-feel painters: every control of the suite draws its standard elements
// (borders, buttons, arrows, headers, footers, check boxes, radio buttons, expand buttons,
// scroll-bar parts, tabs, indicators, filter buttons) through one of these. A painter has
// no state; each look is one shared instance reached through its class pointer, and its
// operations are virtual so that a look overrides only what differs.
#pragma once

#include <functional>

#include "platform/db/DB.h"
#include "platform/gfx/Themes.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxGraphics.h"

// Declares a base set of drawing, measuring and colour operations and the four looks built on it:
// three derive directly from the base, the native one from the standard one. The measuring methods
// go with the Draw methods, so a control lays itself out with the widths and bounds of the same
// painter, state and neighbours that it later draws with. Many base operations are empty or return
// zero, and a look gives them substance. The free functions at the end hold drawing shared between
// looks. The scroll-bar patterns are shared bitmaps with painted colours, so a change of system
// colours calls for RefreshScrollBarPatterns.
class TImageList;

// cxbsDefault is a state of its own and not a synonym for cxbsNormal: the standard, flat and
// ultra-flat looks give it a border one pixel wider. It is also the value zero, so a
// zero-initialised state selects that wider border.
enum TcxButtonState { cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled };
enum TcxArrowDirection { adrUp, adrDown, adrLeft, adrRight };
// The names run along one axis only. DrawScrollBarPart receives the orientation separately as
// AHorizontal, so on a horizontal bar the Up and Down values have to stand for its two ends.
enum TcxScrollBarArea { sbaNone, sbaLineUp, sbaLineDown, sbaThumb, sbaPageUp, sbaPageDown };
// The TcxNeighbors alias below is not a set of these values. It is the same type as TcxBorders, so
// it holds border values such as bRight, and nRight does not belong in it.
enum TcxNeighbor { nLeft, nTop, nRight, nBottom };
// The values run from 0 to 3 and the set type below is declared with size 4. A further direction
// would need that size raised along with it.
enum TcxHeaderNeighbor { hnLeft, hnTop, hnRight, hnBottom };
using TcxHeaderNeighbors = TSet<TcxHeaderNeighbor, 4>;
using TcxNeighbors = TcxBorders;
// iiNone comes first, so a zero-initialised kind means that there is no indicator image.
enum TcxIndicatorImage { iiNone, iiArrow, iiEdit, iiInsert, iiMultiDot, iiMultiArrow };
enum TcxPopupFrameStyle { pfsNone, pfsSingle, pfs3D, pfsDouble3D };
// The order gives asLeft 1, asRight 2 and asBoth 3, so asBoth equals asLeft | asRight. A plain
// comparison with asLeft misses asBoth, so code that asks whether there is a left arrow has to
// accept both values.
enum TcxArrowSide { asNone, asLeft, asRight, asBoth };

// A control's own background painting: true when it painted the cell background itself.
using TcxDrawBackgroundEvent = std::function<bool(TcxCanvas* ACanvas, const TRect& ABounds)>;

// Declared ahead so that the class pointer alias below can name it. That alias points to a const
// painter, which is why the operations are const: a non-const method added to a look could not be
// called through it.
class TcxCustomLookAndFeelPainter;
using TcxCustomLookAndFeelPainterClass = const TcxCustomLookAndFeelPainter*;

// The grid and the editors know several of these operations by other names; the names
// here are the ones to call:
//   FilterBoxColor, FilterBoxTextColor, FooterColor, FooterTextColor, GroupColor,
//   GroupTextColor, GroupByBoxColor, GroupByBoxTextColor, PreviewTextColor
//                                     -> Default<same name> (DefaultFilterBoxColor ...)
//   DefaultFixedSeparatorColor        -> DefaultFixedBandSeparatorColor
//   DrawHeaderPressed                 -> InvertHeader
//   DrawSortingMark, GetSortingMarkSize -> DrawSortArrow, SortArrowSize
//   HeaderBorderWidth, GetHeaderBorders -> HeaderEdgeWidth, HeaderEdgeSet
//   IsHeaderHotTrack                  -> HotTracksHeaders
//   HeaderDrawCellsFirst, FooterDrawCellsFirst, IndicatorDrawItemsFirst
//                                     -> HeaderItemsPaintedFirst, FooterItemsPaintedFirst,
//                                        IndicatorItemsPaintedFirst
//   DrawFooterBorder, GetFooterBorders, GetFooterBorderWidth
//                                     -> DrawFooterPanelBorder, FooterEdgeSet, FooterPanelBorderWidth
//   GetFooterCellBorderWidth, GetFooterCellOffset -> FooterCellBorderWidth, FooterCellOffset
//   GetButtonBorderWidth, GetButtonColor, GetButtonTextColor, GetButtonTextOffset
//                                     -> ButtonBorderWidth, ButtonFaceColor, ButtonGlyphColor,
//                                        ButtonTextMargin
//   DrawFilterCloseButton, PaintCloseButton, GetFilterCloseButtonSize
//                                     -> DrawCloseButton, CloseButtonSize
//   GetFilterDropDownButtonSize, GetFilterDropDownBorderStyle
//                                     -> FilterButtonSize, FilterPopupFrameStyle
//   GetExpandButtonSize, PaintExpandButtonGlyph -> ExpandBoxSize, DrawExpandBox
//   GetButtonTextShift                -> ButtonGlyphState (the state whose look moves the
//                                        text; cxbsPressed: one pixel right and down)
//   DrawFilterActivateButton, GetFilterActivateButtonSize
//                                     -> DrawCheckButton, CheckButtonSize (the filter box's
//                                        check box; "marked" is the checked state)
//   PaintTab, PaintTabBorder, PaintTabsRoot, PaintsWholeTab, IsTabHotTrack, GetTabBorderSize
//                                     -> DrawTab, DrawTabFrame, DrawTabsArea, DrawsWholeTabs,
//                                        HotTracksTabs, TabFrameWidth
//   DrawSolidArrow (canvas, rect, colour, direction) -> DrawArrow (canvas, rect, direction, colour)
//   PaintRadioGlyph                   -> DrawRadioButton (its own argument order)
class TcxCustomLookAndFeelPainter {
public:
  // Virtual because looks are handled through base pointers. The pointers handed out by Class()
  // refer to shared instances, so a caller never deletes one.
  virtual ~TcxCustomLookAndFeelPainter() = default;
  // The shared instance that stands for the class.
  static TcxCustomLookAndFeelPainterClass Class();

  virtual void DrawFilterArrow(TcxCanvas* ACanvas, const TRect& R, TColor AColor) const;
  // ABounds is the whole cell and ATextAreaBounds the part meant for the text, so the two may
  // differ. The background event has no default value here; pass nullptr for none. An empty
  // std::function must be tested before it is called, because calling it throws
  // std::bad_function_call. A fill with ABkColor belongs only to the case where the event is empty
  // or returns false.
  virtual void DrawContent(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                           TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                           bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                           TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground,
                           bool AIsFooter = false) const;
  // The result comes back through AResult, as in the other bounds methods. If a caller passes one
  // variable as both ABounds and AResult, the input changes as soon as the result is written, so
  // an implementation must not read ABounds after that unless it keeps a copy.
  virtual void FooterCellContentBounds(const TRect& ABounds, TRect& AResult) const;
  virtual void FooterCellTextBounds(const TRect& ABounds, TRect& AResult) const;
  // A number for the look: flat 0, standard 1, ultra-flat 2, native 3. The base also answers 1, so
  // the number does not tell it from the standard look, and a new look that forgets to override
  // this passes for its parent.
  virtual int PainterKind() const { return 1; }
  // In this group, names such as clWindow and clBtnFace are symbolic system colours and follow the
  // user's colour scheme. clCream, clLime, clRed and clBlue are fixed colours and stay the same
  // under every scheme, so a look meant for dark schemes has to override those as well.
  virtual TColor DefaultColor05() const { return clCream; }
  virtual TColor DefaultColor06() const { return clWindowText; }
  virtual TColor DefaultColor07() const { return clCream; }
  virtual TColor DefaultColor08() const { return clWindowText; }
  virtual TColor DefaultColor09() const { return clBtnShadow; }
  virtual TColor DefaultColor10() const { return clWindowText; }
  virtual TColor PlusMarkColor() const { return clWindowText; }
  virtual TColor DefaultColor12() const { return clWindowText; }
  virtual TColor DefaultColor13() const { return clLime; }
  virtual TColor DefaultColor14() const { return clWindow; }
  virtual TColor DefaultColor15() const { return clLime; }
  virtual TColor DefaultColor16() const { return clWindowText; }
  virtual TColor DefaultContentColor() const { return clWindow; }
  virtual TColor DefaultContentTextColor() const { return clWindowText; }
  virtual TColor DefaultColor19() const { return clBtnFace; }
  virtual TColor DefaultColor20() const { return clBtnFace; }
  virtual TColor DefaultColor21() const { return clHighlight; }
  virtual TColor DefaultColor22() const { return clHighlightText; }
  virtual TColor DefaultFilterBoxColor() const { return clBtnShadow; }
  virtual TColor DefaultFilterBoxTextColor() const { return clBtnHighlight; }
  virtual TColor DefaultFixedBandSeparatorColor() const { return clBtnText; }
  virtual TColor DefaultFooterColor() const { return clBtnFace; }
  virtual TColor DefaultFooterTextColor() const { return clBtnText; }
  virtual TColor DefaultGridLineColor() const { return clBtnShadow; }
  virtual TColor DefaultGroupColor() const { return clBtnFace; }
  virtual TColor DefaultGroupTextColor() const { return clBtnText; }
  virtual TColor DefaultGroupByBoxColor() const { return clBtnShadow; }
  virtual TColor DefaultGroupByBoxTextColor() const { return clBtnFace; }
  virtual TColor DefaultHeaderColor() const { return clBtnFace; }
  virtual TColor DefaultHeaderTextColor() const { return clBtnText; }
  virtual TColor DefaultBandBackgroundColor() const { return clBtnShadow; }
  virtual TColor DefaultBandBackgroundTextColor() const { return clBtnFace; }
  virtual TColor DefaultInactiveColor() const { return clBtnFace; }
  virtual TColor DefaultInactiveTextColor() const { return clBtnText; }
  virtual TColor DefaultColor39() const { return clBtnFace; }
  virtual TColor DefaultColor40() const { return clRed; }
  virtual TColor DefaultPreviewTextColor() const { return clBlue; }
  // Goes through the virtual grid-line colour, so a look that overrides only DefaultGridLineColor
  // changes the row separators with it. Override this one too when the two should differ.
  virtual TColor DefaultRowSeparatorColor() const { return DefaultGridLineColor(); }
  virtual TColor DefaultSelectionColor() const { return clHighlight; }
  virtual TColor DefaultSelectionTextColor() const { return clHighlightText; }
  virtual TColor DefaultColor45() const { return clBtnFace; }
  virtual TColor DefaultTabColor() const { return clBtnFace; }
  virtual TColor DefaultTabTextColor() const { return clBtnText; }
  virtual TColor DefaultTabsBackgroundColor() const { return clBtnFace; }
  virtual TColor DefaultDetailFrameColor() const { return clBtnText; }
  // The direction comes before the colour, the reverse of the DrawSolidArrow order in the list
  // above. TColor is easily mixed up with other integer values, so check the order when moving a
  // call from one name to the other.
  virtual void DrawArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection AArrowDirection, TColor AColor) const;
  // Default arguments of a virtual method are taken from the static type of the pointer, not from
  // the look that runs. An override therefore has to repeat ADrawBorder = true exactly, or the
  // same call would mean different things through different pointer types. The same holds for the
  // clDefault and nullptr defaults further down.
  virtual void DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                               TcxArrowDirection AArrowDirection, bool ADrawBorder = true) const;
  virtual void DrawEmptyButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
  virtual void DrawButtonArrow(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                               TcxArrowDirection AArrowDirection) const;
  // Goes with DrawControlBorder: the width reserved here has to match what that method paints. In
  // the base both are neutral, 0 and an empty body, so a look that overrides one normally needs
  // the other. Too small a width lets content cover the border, too large a width leaves a gap.
  virtual int BorderWidth() const { return 0; }
  virtual void DrawControlBorder(TcxCanvas*, const TRect&) const {}
  // Depends on the state, so a content rectangle worked out for one state may not fit another. Ask
  // again when the state changes.
  virtual int ButtonBorderWidth(TcxButtonState) const { return 0; }
  virtual TColor ButtonFaceColor(TcxButtonState) const { return clBtnFace; }
  virtual void ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R, TRect& AResult) const;
  // The margins come back in a TRect used as four distances, not as a rectangle on the canvas.
  // Count and index are both passed because a button at the end of a group may need other margins
  // than one in the middle.
  virtual void ButtonGroupMargins(int AButtonCount, int AButtonIndex, TRect& AMargins) const;
  virtual int ButtonTextMargin() const { return 0; }
  virtual int ButtonPressedShift() const { return 0; }
  virtual TColor ButtonGlyphColor(TcxButtonState AState) const;
  // Lets a look substitute another state before the text or glyph is placed. The base passes the
  // state through, so a pressed button moves its text. A look that returns cxbsNormal for every
  // state keeps the text still.
  virtual TcxButtonState ButtonGlyphState(TcxButtonState AState) const { return AState; }
  // clDefault for either colour means that the caller has no colour of its own and leaves the
  // choice to the look. An override has to resolve it before painting and not treat it as a real
  // colour.
  virtual void DrawButton(TcxCanvas* ACanvas, const TRect& R, const String& ACaption, TcxButtonState AState,
                          bool ADrawBorder = true, TColor AColor = clDefault, TColor ATextColor = clDefault) const;
  virtual void DrawGroupedButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, int AButtonCount,
                                 int AButtonIndex, TColor AFrameColor) const;
  virtual void DrawButtonBorder(TcxCanvas*, const TRect&, TcxButtonState) const {}
  // Empty except in the ultra-flat look, so under the other looks a navigator gets no border from
  // this call.
  virtual void DrawNavigatorButtonBorder(TcxCanvas*, const TRect&, bool /*AEmphasized*/, bool /*AHot*/) const {}
  virtual void DrawExpandBox(TcxCanvas*, const TRect&, bool /*AExpanded*/, TColor = clDefault) const {}
  virtual bool ExpandButtonOption() const { return true; }
  virtual void DrawChevronButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState) const;
  virtual void DrawSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AFrameColor,
                                  TColor AColor = clDefault) const;
  virtual int ExpandBoxSize() const { return 0; }
  virtual int ChevronButtonSize() const { return 15; }
  virtual bool HotTracksButtons() const { return false; }
  // PtInRect counts the left and top edges as inside and the right and bottom edges as outside.
  // For a 15 pixel button at (0, 0) the point (14, 14) hits and (15, 14) misses. Controls should
  // ask this method and not test the rectangle themselves, because a look may define another hit
  // area.
  virtual bool ChevronButtonHitTest(const TRect& R, const TPoint& P) const { return PtInRect(R, P); }
  virtual int SmallExpandBoxSize() const { return 9; }
  // Width of the check box frame on each side. With the base values a 13 by 13 box keeps 13 - 2 *
  // 2 = 9 pixels each way for the background and the mark. A look that changes the frame drawing
  // has to keep this number in step.
  virtual int CheckFrameWidth() const { return 2; }
  virtual TColor CheckBackgroundColor(TcxButtonState AState) const;
  virtual void DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked,
                             TColor AColor) const;
  virtual void DrawCheckFrame(TcxCanvas*, const TRect&, TcxButtonState) const {}
  virtual void DrawCheckButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked) const;
  // Takes a corner position and no rectangle, so the caller does not control the size of the
  // button.
  virtual void DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState AButtonState, bool AChecked,
                               bool AFocused, TColor ABrushColor, bool AIsDesigning = false) const;
  // The neighbours say which sides touch another header, the borders which edges this header
  // should have. Both have to agree with the values used for the bounds, or the text area and the
  // edges no longer meet. The standard, flat and ultra-flat looks do not override this method;
  // they vary headers through smaller operations such as DrawHeaderEdges. The native look replaces
  // it as a whole.
  virtual void DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                          const TcxHeaderNeighbors& ANeighbors, const TcxBorders& ABorders, TcxButtonState AState,
                          TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                          bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                          TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground = nullptr) const;
  // Takes the same arguments as DrawHeader. Only the ultra-flat look overrides it, so a change to
  // the base version reaches the standard, flat and native looks but not that one.
  virtual void DrawInnerHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                               const TcxHeaderNeighbors& ANeighbors, const TcxBorders& ABorders,
                               TcxButtonState AState, TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                               bool AMultiLine, bool AShowEndEllipsis, const String& AText, TFont* AFont,
                               TColor ATextColor, TColor ABkColor,
                               const TcxDrawBackgroundEvent& AOnDrawBackground = nullptr) const;
  virtual void DrawHeaderEdges(TcxCanvas*, const TRect&, const TcxHeaderNeighbors&, const TcxBorders&) const {}
  // Works on the pixels already on the canvas, so the header must be drawn first. Inverting the
  // same area a second time undoes the effect, so call it once for each time the header is
  // painted.
  virtual void InvertHeader(TcxCanvas* ACanvas, const TRect& ABounds) const { ACanvas->InvertRect(ABounds); }
  virtual void DrawSortArrow(TcxCanvas*, const TRect&, bool /*AAscendingSorting*/) const {}
  // The base ignores the neighbours and answers all four borders. A look may drop edges that a
  // neighbour already shows, so ask for each header with its own neighbours and do not reuse one
  // answer for a whole row.
  virtual TcxBorders HeaderEdgeSet(const TcxHeaderNeighbors&) const { return cxBordersAll; }
  virtual int HeaderEdgeWidth() const { return 0; }
  virtual void ExpandHeaderBounds(const TRect& ABounds, const TcxHeaderNeighbors& ANeighbors,
                                  const TcxBorders& ABorders, TRect& AResult) const;
  // Narrows the bounds to what lies within the edges. It takes the border set because an edge that
  // is not drawn need not take space from the content.
  virtual void HeaderContentBounds(const TRect& ABounds, const TcxBorders& ABorders, TRect& AResult) const;
  // True means that the caller paints the items of the header area before the area itself, false
  // the opposite order. The answer has to suit the way the look fills its background: a look that
  // covers the whole area would wipe out items painted earlier.
  virtual bool HeaderItemsPaintedFirst() const { return true; }
  // Adds both edges and 4 further pixels. With an edge width of 1, a content width of 50 gives 50
  // + 2 + 4 = 56; with the base width of 0 it gives 54. It has no border argument, so both edges
  // are counted even for a header that shows only one.
  virtual int HeaderWidthForContent(int AContentWidth) const { return AContentWidth + 2 * HeaderEdgeWidth() + 4; }
  virtual int HeaderWidthForText(TcxCanvas* ACanvas, const TcxBorders& ABorders, const String& AText,
                                 TFont* AFont) const;
  virtual bool HotTracksHeaders() const { return false; }
  // The width is fixed at 16 and only the height follows the arrow through the virtual call. An
  // arrow of 8 by 7 gives an area of 16 by 7. A look whose arrow is wider than 16 pixels has to
  // override this as well.
  virtual TSize SortAreaSize() const { return {16, SortArrowSize().cy}; }
  virtual TSize SortArrowSize() const { return {0, 0}; }
  virtual void DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                              TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText, TFont* AFont,
                              TColor ATextColor, TColor ABkColor,
                              const TcxDrawBackgroundEvent& AOnDrawBackground = nullptr) const;
  // Says which edges a footer panel has. Code that insets the panel by FooterPanelBorderWidth
  // should do so only on the sides in this set.
  virtual TcxBorders FooterEdgeSet() const { return cxBordersAll; }
  virtual int FooterPanelBorderWidth() const { return 0; }
  virtual int FooterCellBorderWidth() const { return 0; }
  virtual int FooterCellOffset() const { return 0; }
  virtual bool FooterItemsPaintedFirst() const { return true; }
  // Serves the ultra-flat look as the frame colour of its footer cells too, so overriding it there
  // changes both the separators and the cell frames.
  virtual TColor FooterSeparatorColor() const { return clBtnShadow; }
  virtual int FooterSeparatorWidth() const { return 1; }
  virtual void DrawFooterPanelBorder(TcxCanvas*, const TRect&) const {}
  virtual void DrawFooterCellBorder(TcxCanvas*, const TRect&) const {}
  virtual void DrawFooterSeparator(TcxCanvas* ACanvas, const TRect& R) const;
  // Forwards through the virtual call, so a look that overrides DrawCheckButton changes item
  // checks with it. Override this one only when the two should look different.
  virtual void DrawItemCheck(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked) const {
    DrawCheckButton(ACanvas, R, AState, AChecked);
  }
  virtual void DrawCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
  virtual void DrawFilterDropDownButton(TcxCanvas*, const TRect&, TcxButtonState, bool /*AIsFilterActive*/) const {}
  virtual TSize CheckButtonSize() const { return {13, 13}; }
  virtual TSize CloseButtonSize() const { return {16, 14}; }
  // Only the width is given; the height is 0. A rectangle built from this size alone is empty, so
  // the caller has to take the height from the area that it fills.
  virtual TSize FilterButtonSize() const { return {15, 0}; }
  virtual TcxPopupFrameStyle FilterPopupFrameStyle() const { return pfsSingle; }
  virtual TSize ButtonSizeA() const { return {16, 14}; }
  virtual TSize ButtonSizeB() const { return {16, 14}; }
  virtual TSize ButtonSizeC() const { return {13, 13}; }
  virtual TSize PinButtonSize() const { return {16, 14}; }
  virtual TSize ButtonSizeD() const { return {16, 14}; }
  virtual void DrawPlusButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
  virtual void DrawPlusMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
  virtual void DrawPinButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, int APinImage,
                             TColor ABackgroundColor) const;
  // Empty in the base, and of the looks here only the native one overrides it. Under the others
  // this call paints nothing, so the control has to compose the tab itself with DrawTabFrame,
  // DrawTabsArea and its own text.
  virtual void DrawTab(TcxCanvas*, const TRect&, const TcxBorders& /*ANeighbors*/, const String&, TcxButtonState,
                       bool /*AVertical*/, TFont*, TColor /*ATextColor*/, TColor /*ABkColor*/) const {}
  virtual void DrawTabFrame(TcxCanvas*, const TRect&, int /*ASide*/, const TcxBorders&, bool /*AVertical*/) const {}
  virtual void DrawTabsArea(TcxCanvas*, const TRect&, const TcxBorders&, bool /*AVertical*/) const {}
  // Ask this before choosing between DrawTab and composing the tab from parts. The argument is the
  // orientation, and the answer may differ between horizontal and vertical tabs, so pass the real
  // one.
  virtual bool DrawsWholeTabs(bool) const { return false; }
  virtual bool HotTracksTabs(bool) const { return false; }
  virtual int TabFrameWidth(bool) const { return 0; }
  virtual void DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorImage AKind, TColor AColor,
                                 const TcxDrawBackgroundEvent& AOnDrawBackground = nullptr) const;
  virtual void DrawIndicatorHeader(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorImage AKind, TColor AColor,
                                   const TcxDrawBackgroundEvent& AOnDrawBackground = nullptr) const;
  virtual bool IndicatorItemsPaintedFirst() const { return true; }
  // One call paints one part, so a whole bar takes a call for each area, each with its own state.
  // The base paints nothing.
  virtual void DrawScrollBarPart(TcxCanvas*, bool /*AHorizontal*/, const TRect&, TcxScrollBarArea,
                                 TcxButtonState) const {}
  // ASideWidth is the room set aside for an arrow at a side, so the text has less space when
  // AArrows is asBoth than when it names a single side.
  virtual void DrawHeaderWithArrows(TcxCanvas* ACanvas, const TRect& R, const String& AText,
                                    const TcxHeaderNeighbors& ANeighbors, const TcxViewParams& AViewParams,
                                    TcxArrowSide AArrows, int ASideWidth,
                                    const TcxDrawBackgroundEvent& AOnDrawBackground = nullptr) const;
  // Not virtual itself but calls the virtual DrawControlBorder, so it still paints the border of
  // the actual look. A look changes it by overriding DrawControlBorder.
  void DrawControlBorderCopy(TcxCanvas* ACanvas, const TRect& R) const { DrawControlBorder(ACanvas, R); }
};

// The look with two-pixel control borders and text that shifts when a button is pressed. The
// native look derives from it, so a change here also reaches that look wherever it has no override
// of its own and wherever it falls back.
class TcxStandardLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
public:
  // Static and therefore not virtual: it hides the base version, and the class named in the call
  // decides which one runs. A new look that leaves out its own Class() would compile and quietly
  // hand out its parent's instance.
  static TcxCustomLookAndFeelPainterClass Class();
  int PainterKind() const override { return 1; }
  int BorderWidth() const override { return 2; }
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  // The default button gets one pixel more on each side. A button 75 pixels wide keeps 75 - 2 * 3
  // = 69 for its content in the default state and 75 - 2 * 2 = 71 in the others, and
  // DrawButtonBorder has to paint the same widths.
  int ButtonBorderWidth(TcxButtonState AState) const override { return AState == cxbsDefault ? 3 : 2; }
  int ButtonTextMargin() const override { return 1; }
  int ButtonPressedShift() const override { return 1; }
  void DrawButtonBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor = clDefault) const override;
  void DrawChevronButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState) const override;
  int ExpandBoxSize() const override { return 12; }
  bool HotTracksButtons() const override { return false; }
  void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawHeaderEdges(TcxCanvas* ACanvas, const TRect& R, const TcxHeaderNeighbors& ANeighbors,
                       const TcxBorders& ABorders) const override;
  void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const override;
  int HeaderEdgeWidth() const override { return 1; }
  TSize SortArrowSize() const override { return {8, 7}; }
  int FooterPanelBorderWidth() const override { return 1; }
  int FooterCellBorderWidth() const override { return 1; }
  int FooterCellOffset() const override { return 1; }
  // The panel and the cells pass opposite flags to DrawEdge, so the cells stand out against the
  // panel around them. Swapping one without the other would lose that contrast.
  void DrawFooterPanelBorder(TcxCanvas* ACanvas, const TRect& R) const override { ACanvas->DrawEdge(R, false, false); }
  void DrawFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) const override { ACanvas->DrawEdge(R, true, true); }
  void DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                bool AIsFilterActive) const override;
  void DrawPlusMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, int ASide, const TcxBorders& ABorders,
                    bool AVertical) const override;
  // Draws only the sides in ABorders and ignores the orientation. The caller therefore has to
  // choose the sides that suit horizontal or vertical tabs.
  void DrawTabsArea(TcxCanvas* ACanvas, const TRect& R, const TcxBorders& ABorders, bool) const override {
    ACanvas->DrawEdge(R, false, false, ABorders);
  }
  int TabFrameWidth(bool) const override { return 1; }
  void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarArea APart,
                         TcxButtonState AState) const override;
  void DrawHeaderWithArrows(TcxCanvas* ACanvas, const TRect& R, const String& AText,
                            const TcxHeaderNeighbors& ANeighbors, const TcxViewParams& AViewParams,
                            TcxArrowSide AArrows, int ASideWidth,
                            const TcxDrawBackgroundEvent& AOnDrawBackground = nullptr) const override;
};

// Derives straight from the base and not from the standard look, though several bodies are the
// same, such as the footer borders and the tabs area. A change to one of these in the standard
// look does not arrive here and has to be made twice. Operations that only the standard look
// overrides, such as DrawChevronButton and DrawHeaderWithArrows, run in their base version here.
class TcxFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
public:
  static TcxCustomLookAndFeelPainterClass Class();
  int PainterKind() const override { return 0; }
  int BorderWidth() const override { return 1; }
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override { ACanvas->DrawEdge(R, true, true); }
  // One pixel less than the standard look in each state. The default button is still one pixel
  // thicker than the rest, so the space left for content depends on the state here as well.
  int ButtonBorderWidth(TcxButtonState AState) const override { return AState == cxbsDefault ? 2 : 1; }
  int ButtonTextMargin() const override { return 1; }
  int ButtonPressedShift() const override { return 1; }
  void DrawButtonBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor = clDefault) const override;
  int ExpandBoxSize() const override { return 11; }
  bool HotTracksButtons() const override { return false; }
  void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawHeaderEdges(TcxCanvas* ACanvas, const TRect& R, const TcxHeaderNeighbors& ANeighbors,
                       const TcxBorders& ABorders) const override;
  void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const override;
  int HeaderEdgeWidth() const override { return 1; }
  TSize SortArrowSize() const override { return {8, 7}; }
  int FooterPanelBorderWidth() const override { return 1; }
  int FooterCellBorderWidth() const override { return 1; }
  int FooterCellOffset() const override { return 1; }
  void DrawFooterPanelBorder(TcxCanvas* ACanvas, const TRect& R) const override { ACanvas->DrawEdge(R, false, false); }
  void DrawFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) const override { ACanvas->DrawEdge(R, true, true); }
  void DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                bool AIsFilterActive) const override;
  void DrawPlusMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, int ASide, const TcxBorders& ABorders,
                    bool AVertical) const override;
  void DrawTabsArea(TcxCanvas* ACanvas, const TRect& R, const TcxBorders& ABorders, bool) const override {
    ACanvas->DrawEdge(R, false, false, ABorders);
  }
  int TabFrameWidth(bool) const override { return 1; }
  void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarArea APart,
                         TcxButtonState AState) const override;
};

// Draws one-pixel frames in plain colours, where the standard and flat looks draw edges, and shows
// the state of a button by colour and not by movement. It therefore reports that buttons are
// hot-tracked, and its pressed shift is 0.
class TcxUltraFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
public:
  static TcxCustomLookAndFeelPainterClass Class();
  int PainterKind() const override { return 2; }
  // clNavy is a fixed colour, while the base colour clWindowText follows the system scheme. On a
  // dark scheme this mark does not adapt by itself.
  TColor PlusMarkColor() const override { return clNavy; }
  int BorderWidth() const override { return 1; }
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override { ACanvas->FrameRect(R, clBtnShadow); }
  int ButtonBorderWidth(TcxButtonState AState) const override { return AState == cxbsDefault ? 2 : 1; }
  TColor ButtonFaceColor(TcxButtonState AState) const override;
  void ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R, TRect& AResult) const override;
  // Has to agree with DrawGroupedButton below: both receive the same count and index, and the
  // margins tell the caller how much room the drawn frame takes for that button.
  void ButtonGroupMargins(int AButtonCount, int AButtonIndex, TRect& AMargins) const override;
  int ButtonTextMargin() const override { return 2; }
  int ButtonPressedShift() const override { return 0; }
  TColor ButtonGlyphColor(TcxButtonState AState) const override;
  // Ignores its argument, so a pressed button never moves its text. This fits ButtonPressedShift
  // returning 0; to bring the movement back, both have to change.
  TcxButtonState ButtonGlyphState(TcxButtonState) const override { return cxbsNormal; }
  void DrawGroupedButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, int AButtonCount,
                         int AButtonIndex, TColor AFrameColor) const override;
  void DrawButtonBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawNavigatorButtonBorder(TcxCanvas* ACanvas, const TRect& R, bool AEmphasized, bool AHot) const override;
  void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor = clDefault) const override;
  int ExpandBoxSize() const override { return 11; }
  // Tells the control to repaint a button when the mouse enters or leaves it. Without this the
  // frame colour for cxbsHot would not be seen in time.
  bool HotTracksButtons() const override { return true; }
  void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawInnerHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                       const TcxHeaderNeighbors& ANeighbors, const TcxBorders& ABorders, TcxButtonState AState,
                       TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                       bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                       TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground = nullptr) const override;
  void DrawHeaderEdges(TcxCanvas* ACanvas, const TRect& R, const TcxHeaderNeighbors& ANeighbors,
                       const TcxBorders& ABorders) const override;
  void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const override;
  // Makes the edges depend on the neighbours, unlike the base. When a header is added, removed or
  // moved, the ones beside it may need other edges and have to be repainted too.
  TcxBorders HeaderEdgeSet(const TcxHeaderNeighbors& ANeighbors) const override;
  int HeaderEdgeWidth() const override { return 1; }
  TSize SortArrowSize() const override { return {7, 8}; }
  // Only the right and bottom edges belong to the panel, so FooterPanelBorderWidth takes space on
  // these two sides alone. DrawFooterPanelBorder has to draw the same sides.
  TcxBorders FooterEdgeSet() const override { return TcxBorders{bRight, bBottom}; }
  int FooterPanelBorderWidth() const override { return 1; }
  int FooterCellBorderWidth() const override { return 1; }
  int FooterCellOffset() const override { return 2; }
  void DrawFooterPanelBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  // Uses the separator colour through its virtual method, so the cell frames and the separators
  // stay the same colour when a derived look overrides it.
  void DrawFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) const override {
    ACanvas->FrameRect(R, FooterSeparatorColor());
  }
  void DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                bool AIsFilterActive) const override;
  TSize CloseButtonSize() const override { return {16, 15}; }
  TSize ButtonSizeC() const override { return {12, 12}; }
  void DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, int ASide, const TcxBorders& ABorders,
                    bool AVertical) const override;
  void DrawTabsArea(TcxCanvas* ACanvas, const TRect& R, const TcxBorders& ABorders, bool AVertical) const override;
  int TabFrameWidth(bool) const override { return 1; }
  void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarArea APart,
                         TcxButtonState AState) const override;
  // Added by this look.
  virtual TColor UltraFlatFrameColor(TcxButtonState AState) const {
    // cxbsNormal gives the shadow colour and every other state the highlight colour. A caller that
    // wants the quiet frame therefore has to pass cxbsNormal explicitly; cxbsDefault is already
    // drawn highlighted.
    return AState == cxbsNormal ? clBtnShadow : clHighlight;
  }
  // This method and the other UltraFlat ones are declared here and not in the base, so they cannot
  // be called through the general class pointer. They are virtual so that a derived look can
  // recolour the frames and tabs without redrawing them.
  virtual TColor UltraFlatTabEdgeColor() const { return clBtnShadow; }
  virtual TColor UltraFlatTabDarkEdgeColor() const { return clBtnText; }
  virtual TColor UltraFlatHotBorderColor() const { return clHighlight; }
};

// The native look: draws through the visual-styles layer and falls back to the standard
// look (or the base) wherever a theme class does not open.
class TcxWinXPLookAndFeelPainter : public TcxStandardLookAndFeelPainter {
public:
  // What this look does not override is inherited from the standard one, for example
  // DrawButtonBorder, DrawHeaderEdges, DrawFooterCellBorder and DrawHeaderWithArrows. Falling back
  // to a standard method does not turn the painter into the standard look: virtual calls made
  // inside that method still arrive at the overrides below, such as ButtonPressedShift returning
  // 0.
  static TcxCustomLookAndFeelPainterClass Class();
  int PainterKind() const override { return 3; }
  TColor PlusMarkColor() const override { return clNavy; }
  void DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, TcxArrowDirection AArrowDirection,
                       bool ADrawBorder = true) const override;
  void DrawEmptyButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  // Has no fixed value here, since the answer can depend on whether a theme is available. A
  // control should ask again after a theme change and not keep the old number; the same goes for
  // the other sizes below that have no inline value.
  int BorderWidth() const override;
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  // Has to follow the same choice between theme and fallback as the drawing. A themed width with a
  // standard border, or the reverse, would leave the text off its place.
  int ButtonBorderWidth(TcxButtonState AState) const override;
  TColor ButtonFaceColor(TcxButtonState AState) const override;
  void ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R, TRect& AResult) const override;
  void ButtonGroupMargins(int AButtonCount, int AButtonIndex, TRect& AMargins) const override;
  int ButtonTextMargin() const override { return 2; }
  // Sets the standard look's shift of one pixel back to 0. It has to be overridden because this
  // look derives from the standard one and would otherwise inherit the 1.
  int ButtonPressedShift() const override { return 0; }
  TColor ButtonGlyphColor(TcxButtonState AState) const override;
  void DrawButton(TcxCanvas* ACanvas, const TRect& R, const String& ACaption, TcxButtonState AState,
                  bool ADrawBorder = true, TColor AColor = clDefault, TColor ATextColor = clDefault) const override;
  void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor = clDefault) const override;
  // The only look that answers false; the others keep the base value true.
  bool ExpandButtonOption() const override { return false; }
  void DrawChevronButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState) const override;
  void DrawSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AFrameColor,
                          TColor AColor = clDefault) const override;
  int ExpandBoxSize() const override;
  int ChevronButtonSize() const override;
  // The standard parent answers false, so this override is what makes controls repaint buttons
  // under the mouse. The themed hot state depends on that repaint.
  bool HotTracksButtons() const override { return true; }
  // Replaces the plain rectangle test of the base, so the area that reacts can differ from the
  // rectangle passed to DrawChevronButton. Code that handles clicks should call this with the same
  // rectangle that it drew.
  bool ChevronButtonHitTest(const TRect& R, const TPoint& P) const override;
  int SmallExpandBoxSize() const override;
  int CheckFrameWidth() const override;
  void DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked,
                     TColor AColor) const override;
  void DrawCheckFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState AButtonState, bool AChecked, bool AFocused,
                       TColor ABrushColor, bool AIsDesigning = false) const override;
  void DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                  const TcxHeaderNeighbors& ANeighbors, const TcxBorders& ABorders, TcxButtonState AState,
                  TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                  const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                  const TcxDrawBackgroundEvent& AOnDrawBackground = nullptr) const override;
  // Left empty on purpose of the override: the base would invert the pixels of the themed header.
  // The pressed look has to come from the state passed to DrawHeader, so a control must repaint
  // the header with cxbsPressed and not count on this call.
  void InvertHeader(TcxCanvas*, const TRect&) const override {}
  void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const override;
  int HeaderEdgeWidth() const override;
  // Reverses the base order: the header is painted first and its items after it, so that the
  // themed background does not cover them. A control that ignores this answer would lose the sort
  // arrow or other items.
  bool HeaderItemsPaintedFirst() const override { return false; }
  bool HotTracksHeaders() const override { return true; }
  // Narrower and taller than the standard arrow of 8 by 7. SortAreaSize picks up the height
  // through its virtual call and becomes 16 by 8.
  TSize SortArrowSize() const override { return {7, 8}; }
  void DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                      TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText, TFont* AFont,
                      TColor ATextColor, TColor ABkColor,
                      const TcxDrawBackgroundEvent& AOnDrawBackground = nullptr) const override;
  int FooterPanelBorderWidth() const override { return 1; }
  int FooterCellBorderWidth() const override;
  int FooterCellOffset() const override { return 1; }
  // The same reversed order as for headers, because DrawFooterCell is overridden here too: paint
  // the footer first and the items on top.
  bool FooterItemsPaintedFirst() const override { return false; }
  void DrawFooterPanelBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                bool AIsFilterActive) const override;
  TSize CheckButtonSize() const override;
  TSize CloseButtonSize() const override;
  // A fixed size although the close and pin buttons beside it are measured at run time. The base
  // uses 13 by 13 and the ultra-flat look 12 by 12, so a layout should ask the painter and not
  // assume one size.
  TSize ButtonSizeC() const override { return {15, 15}; }
  TSize PinButtonSize() const override;
  void DrawPlusButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
  void DrawPinButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, int APinImage,
                     TColor ABackgroundColor) const override;
  // The only override of DrawTab among these looks. DrawsWholeTabs tells, for each orientation,
  // whether a control may rely on it.
  void DrawTab(TcxCanvas* ACanvas, const TRect& R, const TcxBorders& ANeighbors, const String& AText,
               TcxButtonState AState, bool AVertical, TFont* AFont, TColor ATextColor, TColor ABkColor) const override;
  void DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, int ASide, const TcxBorders& ABorders,
                    bool AVertical) const override;
  void DrawTabsArea(TcxCanvas* ACanvas, const TRect& R, const TcxBorders& ABorders, bool AVertical) const override;
  // Can answer differently for vertical and horizontal tabs and can change with the theme, so it
  // should be asked at each painting. When it answers false, the tab is composed from frame, area
  // and text as in the other looks.
  bool DrawsWholeTabs(bool AVertical) const override;
  bool HotTracksTabs(bool AVertical) const override;
  int TabFrameWidth(bool) const override { return 1; }
  // Only the indicator item is overridden; DrawIndicatorHeader keeps its base version in this
  // look.
  void DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorImage AKind, TColor AColor,
                         const TcxDrawBackgroundEvent& AOnDrawBackground = nullptr) const override;
  void DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarArea APart,
                         TcxButtonState AState) const override;
  // Added by this look: text of a themed part.
  virtual void DrawThemedContent(TcxCanvas* ACanvas, HTHEME ATheme, int APartId, int AStateId, const TRect& ABounds,
                                 const TRect& ATextAreaBounds, TAlignment AAlignmentHorz,
                                 TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                                 const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor) const;
};

// Shared drawing routines of every look.
void CalcArrowPoints(const TRect& R, TPoint (&P)[3], TcxArrowDirection AArrowDirection, bool AProportional);
void DrawPlusMinusMark(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor);
// Takes the painter as an argument because a free function has no look of its own and can ask for
// look-dependent values only through it. Pass the painter that is drawing, not its parent, or
// overridden values are missed. The same goes for the functions below that take a painter.
void DrawChevronMark(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainterClass APainter, const TRect& R, bool AExpanded,
                     TcxButtonState AState);
void DrawCrossMark(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainterClass APainter, const TRect& R, TColor AColor,
                   TcxButtonState AState);
// The dark and light colours are separate arguments so that each look can give the outline its own
// relief. They are both TColor, so swapping them compiles and turns the lighting round.
void DrawOutlineSortArrow(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainterClass APainter, const TRect& R,
                          TColor ADarkColor, TColor ALightColor, bool AAscendingSorting);
void DrawSideArrows(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainterClass APainter, const TRect& R,
                    TcxArrowSide ASides, int ASize, TColor AColor);
// Takes neither a painter nor a colour, so the glyph does not vary with the look; a look can
// differ only in what it paints around it.
void DrawIndicatorGlyph(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorImage AKind);
// Text flags of an alignment.
int cxAlignmentsToTextFlags(TAlignment AHorz, TcxAlignmentVert AVert, bool AMultiLine, bool AShowEndEllipsis);

// The painter images.
TImageList* IndicatorImages();
TBitmap* PinBitmap(int Index);
// 0 normal, 1 pressed: 8 x 8 one-pixel checkerboards of the scroll-bar page areas.
TBitmap* ScrollBarPatternBitmap(int Index);
// Repaints the scroll-bar patterns from the current system colours.
void RefreshScrollBarPatterns();
