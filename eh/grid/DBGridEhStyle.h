// Painting services of the grid that belong to no one grid: the style that decides the
// colours of selected cells (one default shared by every grid), and the routines that draw
// and measure a cell's text.
#pragma once

#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Object.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Grids.h"

class TCustomDBGridEh;
class TImageList;
class TBitmap;

// Where a fixed cell lies, for its highlight.
enum TFixedCellKindEh { fckIndicator, fckTitle, fckSubTitle, fckFooter, fckFiller };

class TDBGridEhStyle : public TPersistent {
  TRAVEL_CLASS(TDBGridEhStyle, TPersistent)
public:
  TDBGridEhStyle();
  ~TDBGridEhStyle() override;
  void AddGrid(TCustomDBGridEh* Grid);
  bool HasGrid(TCustomDBGridEh* Grid) const;
  void RemoveGrid(TCustomDBGridEh* Grid);

  bool BlendSelection() const { return FBlendSelection; }
  void SetBlendSelection(bool Value) { FBlendSelection = Value; }
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value) { FShowFocusRect = Value; }
  bool FilterApplyOnCloseUp() const { return FFilterApplyOnCloseUp; }
  void SetFilterApplyOnCloseUp(bool Value) { FFilterApplyOnCloseUp = Value; }
  // The device's colour count; -1 on displays of more than 256 colours.
  int ScreenColors() const { return FScreenColors; }

  // Whether a data cell is drawn selected; may change its colour and font colour.
  virtual bool HighlightDataCell(TCustomDBGridEh* Grid, int RawCol, int RawRow, int DataCol, int DataRow,
                                 TGridDrawState& State, TFont* AFont, TColor& Color);
  // Colours of a selected fixed cell; false (and no change) when it is not selected.
  virtual bool HighlightFixedCell(TCustomDBGridEh* Grid, TFixedCellKindEh Kind, bool Selected, TFont* AFont,
                                  TColor& Color);
  virtual void ReadScreenColors();

private:
  std::vector<TCustomDBGridEh*> FGrids;
  // The registration that tells the style of a change of the system colours.
  int FSysColorListener = 0;
  bool FBlendSelection = true;
  bool FShowFocusRect = true;
  bool FFilterApplyOnCloseUp = false;
  int FScreenColors = -1;
};

// The window that shows a cell's full text laid over the cell, in the cell's font (the
// hint's data is that TFont).
class TToolTipsWindow : public THintWindow {
  TRAVEL_CLASS(TToolTipsWindow, THintWindow)
public:
  explicit TToolTipsWindow(TComponent* AOwner = nullptr) : THintWindow(AOwner) {}
  TRect CalcHintRect(int MaxWidth, const String& AHint, void* AData) override;
};

// The style every grid uses unless given another.
TDBGridEhStyle* DefaultGridStyle();

// A colour seen through a glass colour, lightened, and with contrast pushed away from grey.
TColor BlendColor(TColor Color, TColor Glass, bool Contrast);

// A cell's text on one line or word-wrapped, aligned and laid out vertically in the
// rectangle with the margins DX and DY, with end ellipsis and right-to-left reading.
void DrawCellText(TCanvas* Canvas, const TRect& R, bool Fill, int DX, int DY, const String& Text,
                  TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, int LeftMargin,
                  int RightMargin, bool RightToLeft);
// The text turned 90 degrees, reading upward; returns its extent along the text.
int DrawCellTextVertical(TCanvas* Canvas, const TRect& R, bool Fill, int DX, int DY, const String& Text,
                         TAlignment Alignment, TTextLayout Layout, bool ExtentOnly);
// Image Index of the list (or the bitmap), aligned in the rectangle and moved by XOffset,
// vertically centred; clipped to the rectangle when it sticks out.
void DrawClippedImage(TImageList* Images, TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, int ImageIndex,
                      int XOffset, TAlignment Alignment);
// The font turned 90 degrees ("Default" becomes the platform's default face).
void CreateRotatedFont(const TFont* Font, TFont& Rotated);
// The text cut to the width, ending in "...".
String ShortenToWidth(const String& Text, TCanvas* Canvas, int Width);
// Whether the text needs more room than the cell gives; its measured size.
bool MeasureCellText(TCanvas* Canvas, int HorzMargin, int VertMargin, int& Height, int& Width, bool WordWrap,
                     const TRect& R, const String& Text);
int TextExtentWidth(TCanvas* Canvas, const String& Text);
// Keeps the top-left corner and exchanges width and height.
void RotateRect(TRect& R);
void InvalidateGridRow(TCustomGrid* Grid, int RawRow);
[[noreturn]] void RaiseGridOperationError(const String& Message);
TGridRect MakeGridRect(int Left, int Top, int Right, int Bottom);
bool InGridRect(int Col, int Row, const TGridRect& R);
