// The layout grid of the table-like exports (RTF, spreadsheet). The views of all exported
// pages are stacked into one tall sheet, the sheet is cut at every edge of every object,
// each grid cell points at the object that covers it, partly covered objects are cut into
// visible fragments, and the cell styles are kept once each.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/rtl/Types.h"
#include "platform/sys/Printers.h"
#include "report/model/frxClass.h"
#include "report/model/frxViews.h"

class TBitmap;
class TFont;
class TStringList;
class TfrxProgress;

// A cell style: what decides how a cell looks.
class TfrxIEMStyle {
public:
  TfrxIEMStyle();
  ~TfrxIEMStyle();
  // Copies every field (the font too).
  void Assign(const TfrxIEMStyle& Source);
  // Equal in everything the de-duplication compares (the font's character set is not).
  bool SameAs(const TfrxIEMStyle& Other) const;

  std::unique_ptr<TFont> Font;
  double LineSpacing = 0;
  TfrxVAlign VAlign = vaTop;
  TfrxHAlign HAlign = haLeft;
  TfrxFrameTypes FrameTyp;
  float FrameWidth = 1;
  TColor FrameColor = 0;
  TfrxFrameStyle FrameStyle = fsSolid;
  TColor Color = clNone;
  int Rotation = 0;
  double GapX = 0;
  double GapY = 0;
};

// One exported rectangle: text lines or a picture, with its style.
class TfrxIEMObject {
public:
  TfrxIEMObject();
  ~TfrxIEMObject();

  std::unique_ptr<TStringList> Memo;
  String URL;
  int StyleIndex = -1;
  TfrxIEMStyle* Style = nullptr;  // not owned
  bool IsText = true;
  bool IsRichText = false;
  double Left = 0, Top = 0, Width = 0, Height = 0;
  std::unique_ptr<TBitmap> Image;
  // The object this fragment was cut from.
  TfrxIEMObject* Parent = nullptr;
  // Free for the exporters to mark objects as handled.
  int Counter = 0;
  // A memo's display format, for exporters that keep numbers as numbers.
  TfrxFormatKind FormatKind = fkText;
  String FormatStr, DecimalSeparator;
  // When the memo's text needs more height than its box, the lines the program lays it out
  // in (and then shows cut at the box's edges); empty when the text fits. The program steps
  // them ClippedLineHeight pixels apart from ClippedLineTop below the box's top (above it
  // when negative).
  std::vector<String> ClippedLines;
  double ClippedLineTop = 0, ClippedLineHeight = 0;
  // The number of lines the program lays the memo's text out in; 0 for an empty text and
  // for anything but a memo.
  int LineCount = 0;
};

// Where an object lies on the grid: its top-left cell and its spans.
struct TfrxIEMObjectList {
  std::unique_ptr<TfrxIEMObject> Obj;
  int X = 0, Y = 0, DX = 1, DY = 1;
  // The placement is final: the object is visible as one whole rectangle.
  bool Exist = false;
};

// One finished page: where it ends on the sheet, its size (pixels) and margins (mm).
struct TfrxIEMPage {
  double Value = 0;
  TPrinterOrientation Orientation = poPortrait;
  double Width = 0, Height = 0;
  double LeftMargin = 0, TopMargin = 0, BottomMargin = 0, RightMargin = 0;
};

struct TfrxIEMPos {
  double Value = 0;
};

class TfrxIEMatrix {
public:
  TfrxIEMatrix();
  ~TfrxIEMatrix();
  TfrxIEMatrix(const TfrxIEMatrix&) = delete;
  TfrxIEMatrix& operator=(const TfrxIEMatrix&) = delete;

  // Frees every object, style, position and page; the extents and minimums stay.
  void Clear();
  // One view of the page being collected.
  void AddObject(TfrxView* View);
  // Closes the page being collected: the next page's objects go below everything so far.
  void AddPage(TPrinterOrientation Orientation, double Width, double Height, double LeftMargin, double TopMargin,
               double RightMargin, double BottomMargin);
  // Builds the grid; once, after the last page.
  void Prepare();
  // Whether the view goes out as a picture of itself (not as text, line or frame).
  bool IsPicture(TfrxView* View) const { return View != nullptr && KindOf(View) == TKind::Picture; }

  // -1 outside the grid or for an empty cell.
  int GetCell(int X, int Y) const;
  TfrxIEMObject* GetCellObject(int X, int Y) const;
  TfrxIEMObject* GetObject(int Index) const;
  // False for an index out of range.
  bool GetObjectPos(int Index, int& X, int& Y, int& DX, int& DY) const;
  TfrxIEMStyle* GetStyle(int Index) const;
  int StylesCount() const { return static_cast<int>(Styles.size()); }
  double GetXPosById(int I) const;
  double GetYPosById(int I) const;
  double GetCellYPos(int I) const { return GetYPosById(I); }
  int PagesCount() const { return static_cast<int>(Pages.size()); }
  int ObjectsCount() const { return static_cast<int>(Objects.size()); }
  // The Y at which page I ends; 0 out of range.
  double GetPageBreak(int I) const;
  double GetPageWidth(int I) const;
  double GetPageHeight(int I) const;
  double GetPageLeftMargin(int I) const;
  double GetPageTopMargin(int I) const;
  double GetPageRightMargin(int I) const;
  double GetPageBottomMargin(int I) const;
  TPrinterOrientation GetPageOrientation(int I) const;

  std::vector<TfrxIEMObjectList> Objects;
  std::vector<std::unique_ptr<TfrxIEMStyle>> Styles;
  std::vector<TfrxIEMPos> XPositions, YPositions;
  std::vector<TfrxIEMPage> Pages;
  // After Prepare: the number of X and Y positions.
  int Width = 0, Height = 0;
  double MaxWidth = 0, MaxHeight = 0;
  double MinLeft = 99999.0, MinTop = 99999.0;
  std::vector<int> Cells;
  double DeltaY = 0;

  bool ShowProgress = true;
  // 0: no limit; a larger gap between neighbouring positions is cut into more rows (columns).
  double MaxCellHeight = 0, MaxCellWidth = 0;
  // Positions closer than this are merged.
  double Inaccuracy = 0;
  bool RotatedAsImage = false;
  bool RichText = false;
  bool CropBackground = false;
  bool FillBackground = false;
  bool FramesOptimization = false;
  bool StripHTMLTags = false;
  // Pictures lie over the grid instead of in it, as a sheet's pictures float over its cells:
  // they take no cells, so that the texts under or beside them keep theirs (a text cut
  // around a picture would be centred on what is left of it), and their image is exactly
  // the view's size. Their tops, bottoms and left edges still cut the grid, so that pages
  // end below them and each has a cell to be anchored at.
  bool FloatingPictures = false;
  // A view added after a floating picture of its page and lying over it is drawn on the
  // picture's image too, as the program draws it over the picture: a sheet draws its
  // pictures over every cell, so the texts and lines under a picture would be lost.
  bool DrawOverPictures = false;
  // Pixels of a floating picture's image per report pixel: twice as many when texts are
  // drawn on it, so that they print nearly as sharp as the cells' own texts.
  double PictureScale() const { return FloatingPictures && DrawOverPictures ? 2 : 1; }

  // The progress window while Prepare runs (null otherwise).
  TfrxProgress* Progress = nullptr;

private:
  enum class TKind { Memo, Line, Rectangle, Picture };
  TKind KindOf(TfrxView* View) const;
  int AddStyle(TfrxView* View, TKind Kind);
  // The index of a style equal to Style (which is then freed), or of Style appended.
  int AddInternalStyle(std::unique_ptr<TfrxIEMStyle> Style);
  // A de-duplicated copy of the style at Index changed by Change.
  template <class F>
  int ChangedStyle(int Index, F Change);
  void AddPosition(std::vector<TfrxIEMPos>& List, double Value);
  void AddRectangle(TfrxShapeView* View);
  void OrderPositions(std::vector<TfrxIEMPos>& List, bool IsY);
  void CalcPositions();
  void PlaceObjects();
  void CutObjects();
  void FindRect(int X, int Y, int& DX, int& DY) const;
  void CutObject(int Index, int X, int Y, int DX, int DY);
  void OptimizeFrames();
  void Step();
  void SetObjectStyle(TfrxIEMObject* Obj, int Index);
  // Draws the view on the images of the floating pictures of its page that it overlaps.
  void DrawOnPictures(TfrxView* View);

  // The first object of the page being collected.
  size_t FPageStart = 0;
  // A rectangle's replacement lines or memo are being added: the rectangle itself has
  // been drawn on the pictures already.
  bool FReplacing = false;
};
