// The editors' frame metrics and painting routines: border extents and colours, the frame
// and shadow, edit buttons of every button style with their contents, the text of text
// editors, the check box, and the one cache of solid brushes the painting shares.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/GdiTypes.h"
#include "suite/editors/cxEdit.h"
#include "suite/foundation/cxLookAndFeelPainters.h"
#include "suite/foundation/cxLookAndFeels.h"

class TImageList;
class TcxCustomTextEditViewInfo;
class TcxCustomCheckBoxViewInfo;
class TcxCustomEditViewData;

// Brushes of one colour asked for many times per paint: kept sorted by colour, the least
// used entry gives way when the cache is full. System colours are answered from a table
// of their own and never enter the cache. A change of the system palette empties the
// cache: the brushes are made again as they are asked for.
class TcxSolidBrushCache {
public:
  explicit TcxSolidBrushCache(int AMaxDepth);
  virtual ~TcxSolidBrushCache() = default;
  TcxSolidBrushCache(const TcxSolidBrushCache&) = delete;
  TcxSolidBrushCache& operator=(const TcxSolidBrushCache&) = delete;
  const TLogBrush& GetBrush(TColor AColor);
  void Clear() { FEntries.clear(); }
  virtual void SystemPaletteChanged() { Clear(); }
  int Depth() const { return int(FEntries.size()); }
  int MaxDepth() const { return FMaxDepth; }
  // The colour of an entry (sorted ascending as unsigned numbers) and its hit count.
  TColor ColorAt(int Index) const { return TColor(FEntries.at(size_t(Index)).Color); }
  unsigned UseCountAt(int Index) const { return FEntries.at(size_t(Index)).UseCount; }

private:
  struct TEntry {
    std::uint32_t Color;
    TLogBrush Brush;
    unsigned UseCount;
  };
  std::vector<TEntry> FEntries;
  int FMaxDepth;
  std::unique_ptr<TcxSystemPaletteChangedNotifier> FNotifier;
};
TcxSolidBrushCache& cxSolidBrushCache();
// A canvas to measure text on while no paint runs: a memory bitmap's, so that it does not
// depend on the window system that happens to exist.
TcxCanvas* cxEditMeasureCanvas();
const TLogBrush& cxGetSolidBrush(TColor AColor);
// The same brush for painting code that holds a canvas (the canvas plays no part).
const TLogBrush& cxGetSolidBrush(TcxCanvas* ACanvas, TColor AColor);
const TLogBrush& cxGetSolidBrush(TCanvas* ACanvas, TColor AColor);
const TLogBrush& cxGetSolidBrushForColor(TColor AColor);
// Gives the canvas's handle back the drawing state saved under the level given. The canvas
// then selects its pen, brush and font again: the restored state holds the objects of the
// saved one, which a border drawn in between may have replaced with the very colour the
// canvas asks for next.
void cxRestoreCanvasState(TcxCanvas* ACanvas, int ASaved);
// Fills with the cached brush of the colour.
void cxFillRect(TcxCanvas* ACanvas, const TRect& R, TColor AColor);
void FillRectByBrush(TDeviceContext* DC, const TRect& R, const TLogBrush& ABrush);
// The first ASegmentCount segments of a polyline in the colour, with its last point set.
// By rectangles every (horizontal or vertical) segment is filled one pixel thick, both ends
// included, so the pixels do not depend on how a pen ends its lines.
void PolylineByRects(TcxCanvas* ACanvas, const TPoint* APoints, int ASegmentCount, bool AByRects, TColor AColor);
// A glyph at (X, Y) with its transparent colour left out, on the background colour (clNone:
// over what is there), greyed when not enabled; drawn first into ATarget when one is given.
void DrawGlyph(TcxCanvas* ACanvas, int X, int Y, TBitmap* ATarget, TColor ABackgroundColor, bool AEnabled,
               TBitmap* AGlyph);
// One image of a list at R's top-left, drawn into ABitmap when given, else into a bitmap of
// the list's size filled with the background colour.
void DrawImageListGlyph(TcxCanvas* ACanvas, TImageList* AImages, int AImageIndex, TBitmap* ABitmap, bool AEnabled,
                        TColor ABackgroundColor, const TRect& R);
// The painter of a look: the themed one when asked for and visual styles are on, else by kind.
TcxCustomLookAndFeelPainterClass GetLookAndFeelPainterClass(bool ANative, TcxLookAndFeelKind AKind);
// The colour of hot-tracked links.
TColor GetHotLightColor();

bool IsNativeThemeUsed(bool ANativeStyle, TdxThemeClass AThemeClass);
int GetBorderStyleWidth(TcxEditBorderStyle ABorderStyle);
int GetEditNativeState(TcxCustomEditViewData* AViewData);
TColor GetEditBorderColor(TcxCustomEditViewData* AViewData);
void GetEditColors(TcxCustomEditViewData* AViewData, TcxCustomEditViewInfo* AViewInfo);
TRect GetEditBorderExtent(TcxCustomEditViewData* AViewData);
TRect GetEditContentExtent(TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData);
bool HasEditShadow(TcxCustomEditViewData* AViewData);
void CalculateEditViewInfoFrame(TcxCustomEditViewData* AViewData, TcxCustomEditViewInfo* AViewInfo);
int GetEditHotTrackRect(TcxCustomEditViewInfo* AViewInfo, TRect& R);
TRect GetEditInnerFrameRect(TcxCustomEditViewInfo* AViewInfo);
void SetEditWindowRegion(TcxCustomEditViewInfo* AViewInfo, TWinControl* AControl);

// Content mode: 0 the theme's content rectangle, 1 up to the inner edit, 2 the inner edit.
void DrawEditFrame(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool AFillClient, int AContentMode);
void DrawEditBackgroundAndButtons(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool AFillClient,
                                  int AContentMode);
void DrawEditButtonFrame(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, int AButtonIndex);
void DrawEditButtonBorder(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, int AButtonIndex,
                          const TRect& ABounds, TcxEditButtonStyle AStyle);
void DrawEditButtonContent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, int AButtonIndex,
                           TColor AFaceColor, TColor AContentColor, const TRect& AContentRect);
int GetEditButtonWidth(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton);
int GetEditButtonVertExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo);
// Sum of the left and right (or top and bottom) frame widths of a button style.
int GetEditButtonHorzExtent(TcxEditButtonStyle AStyle);
int GetEditButtonVertExtentOfStyle(TcxEditButtonStyle AStyle);
void SetEditButtonThemeState(TcxEditButtonViewInfo* AButton);
TPoint GetCenteredOrigin(const TRect& R, TSize ASize, bool APressed);
bool IsGlyphAssigned(TBitmap* AGlyph);
void FillRectExcept(TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, TColor AColor);
TSize CalcArrowSize(TSize AButtonSize, TcxArrowDirection ADirection);
TColor GetUltraFlatButtonColor(bool APressed);
// A size grip in a corner of R (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right).
// Over the background the grip's lines leave what is under them between the lines; otherwise
// R is filled with the button face first.
void DrawSizeGrip(TcxCanvas* ACanvas, const TRect& R, int ACorner, bool AOverBackground, bool ANative);
String RemoveAccelChars(const String& AText);

// Text editors.
TRect GetTextEditTextMargins(TcxCustomEditViewData* AViewData);
TRect CalculateTextRectFromEditRect(TcxCustomEditViewData* AViewData, const TRect& AEditRect);
TRect GetTextContentMargins(TcxCustomEditViewData* AViewData);
void CalculateTextContentSize(TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData, const String& AText,
                              TSize& ASize, bool AAddMargins, const TcxEditSizeProperties& AEditSizeProperties,
                              int ATextFlags);
void DrawTextEditViewInfo(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
// A one-line text in a cell that may take several lines: it wraps when it needs more than
// one row, and starts at the top when its rows are taller than the text area (a centred or
// bottom-aligned text would otherwise lose its first rows above the cell).
void AdjustTextEditDrawFlags(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
// The canvas text flags (cxtf...) as the text layout's flags, and back.
int CanvasFlagsToTextLayoutFlags(int AFlags);
int TextLayoutFlagsToCanvasFlags(int AFlags);
// Memo text margins (left, top, right, bottom) by its horizontal alignment.
TRect GetMemoTextMargins(TcxCustomEditViewData* AViewData);
void DrawTextEditViewInfoText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
// The same for a memo: its text keeps the view info's colour also in a selected cell.
void DrawMemoViewInfoText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);

// Check boxes.
TSize GetCheckGlyphSize(TcxCanvas* ACanvas, bool ANative, TBitmap* AGlyph, int AGlyphCount);
void CalculateCheckBoxViewInfo(TcxCustomEditViewData* AViewData, TcxCustomCheckBoxViewInfo* AViewInfo);
void DrawCheckBoxGlyph(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo);
void DrawCheckBoxViewInfo(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo);
// The frame index of a user glyph for a state (0 unchecked, 1 checked, 2 grayed, +3 pressed).
int GetCheckGlyphFrameIndex(int AState, bool APressed, int AGlyphCount, int ANullStyle);
