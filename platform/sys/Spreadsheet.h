// The spreadsheet program as the exports drive it: an application holding workbooks,
// each with worksheets and named cell styles; sheets take cell texts, merges, fonts,
// fills, borders, column widths, row heights, page breaks, pictures and page setup, and a
// workbook saves itself as an .xlsx file (written by libxlsxwriter).
//
// Rows and columns count from 1 as in the program's own interface; lengths are its units:
// column widths in characters, row heights and picture sizes in points, margins in points.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

// Bad addresses, unknown styles and failed saves.
TRAVEL_DECLARE_EXCEPTION(ESpreadsheetError, Exception);

// A block of cells, corners included.
struct TSheetRange {
  int Col = 1, Row = 1, Col2 = 1, Row2 = 1;
  bool operator==(const TSheetRange&) const = default;
};

// "A".."Z", "AA".. for a column from 1; the letters back to the column (0 for bad text).
String SheetColumnLetters(int Col);
// "B12" -> column 2, row 12; raises ESpreadsheetError for anything else.
void ParseCellName(const String& Name, int& Col, int& Row);

enum TSheetHAlign { shGeneral, shLeft, shRight, shCenter, shJustify };
enum TSheetVAlign { svBottom, svTop, svCenter };
enum TSheetEdge { seLeft, seRight, seTop, seBottom };

struct TSheetFont {
  String Name = "Calibri";
  double Size = 11;
  bool Bold = false, Italic = false, Underline = false;
  TColor Color = clBlack;
  bool operator==(const TSheetFont&) const = default;
};

// A named cell style of a workbook.
struct TSpreadsheetStyle {
  String Name;
  TSheetFont Font;
  TColor InteriorColor = clNone;  // none: no fill
  TSheetHAlign HorizontalAlignment = shGeneral;
  TSheetVAlign VerticalAlignment = svBottom;
  String NumberFormat;  // empty: general
};

// A picture pasted onto a sheet: its top-left cell and its size in points.
struct TSheetPicture {
  int Col = 1, Row = 1;
  std::vector<std::uint8_t> Data;  // BMP, PNG or JPEG file bytes
  int PixelWidth = 0, PixelHeight = 0;
  double Width = 0, Height = 0;
  // Pixels from the top-left corner of its cell (at 96 dpi).
  int OffsetX = 0, OffsetY = 0;
};

struct TSheetPageSetup {
  int Orientation = 1;  // 1 portrait, 2 landscape
  int PaperSize = 0;    // the program's paper code (9 A4, 1 Letter ...); 0: the printer's
  double LeftMargin = 54, RightMargin = 54, TopMargin = 72, BottomMargin = 72;
  // 0: printed at its own size; N: scaled down to N pages across, as many pages down as
  // the rows and the page breaks make.
  int FitToPagesWide = 0;
  // The block that prints ("A1:D91"); empty: everything used.
  String PrintArea;
};

// Column width, in characters of a standard font of the common size (a digit 7 pixels
// wide, as Calibri 11 and Arial 10 have at 96 dpi), for a width in pixels at 96 dpi.
double SheetColumnWidthForPixels(double Pixels);

// What one cell holds.
struct TSheetCell {
  String Value;
  // A number rather than a text (Value then holds it as the program shows it in general
  // format), with its number format in the program's format codes; empty: general.
  bool IsNumber = false;
  double Number = 0;
  String NumberFormat;
  String Style;  // the applied style's name, empty for none
  bool Borders[4] = {false, false, false, false};  // by TSheetEdge
  // The cell's own vertical alignment over its style's; none: the style's.
  std::optional<TSheetVAlign> VerticalAlignment;
};

class TSpreadsheetWorkbook;

class TSpreadsheetWorksheet {
public:
  explicit TSpreadsheetWorksheet(TSpreadsheetWorkbook* Workbook, const String& Name);

  const String& Name() const { return FName; }
  TSpreadsheetWorkbook* Workbook() const { return FWorkbook; }
  // The block between two cell names ("A1", "C7"), in either order.
  TSheetRange Range(const String& From, const String& To) const;

  // Width in characters of the standard font.
  void SetColumnWidth(int Col, double Width);
  double ColumnWidth(int Col) const;
  // Points; 409 at most, as the program allows.
  void SetRowHeight(int Row, double Height);
  double RowHeight(int Row) const;
  // A manual page break above the row.
  void AddPageBreak(int Row);
  const std::vector<int>& PageBreaks() const { return FPageBreaks; }

  void SetValue(int Col, int Row, const String& Value);
  // A number in the cell, shown in the given number format (empty: general).
  void SetNumber(int Col, int Row, double Value, const String& NumberFormat = String());
  // Values[r][c] into the block from its top-left corner; what lies outside the block is
  // left out.
  void SetValues(const TSheetRange& Range, const std::vector<std::vector<String>>& Values);
  String Value(int Col, int Row) const;
  // The style of the workbook named so on every cell of the block.
  void ApplyStyle(const TSheetRange& Range, const String& StyleName);
  // A thin line along one edge of the block.
  void SetBorder(const TSheetRange& Range, TSheetEdge Edge);
  // The vertical alignment of every cell of the block, over its style's.
  void SetVerticalAlignment(const TSheetRange& Range, TSheetVAlign Align);
  // Overlapping merges are refused as the program refuses them.
  void Merge(const TSheetRange& Range);
  const std::vector<TSheetRange>& Merges() const { return FMerges; }
  void SetWrapText(bool Value) { FWrapText = Value; }
  bool WrapText() const { return FWrapText; }
  // Pastes a picture at the block's top-left cell; the picture's index counts from 1.
  int PastePicture(const TSheetRange& At, const std::vector<std::uint8_t>& Data, int PixelWidth, int PixelHeight);
  TSheetPicture& Picture(int Index);
  int PictureCount() const { return static_cast<int>(FPictures.size()); }
  void Select(const TSheetRange& Range) { FSelection = Range; }
  const TSheetRange& Selection() const { return FSelection; }
  const TSheetCell* Cell(int Col, int Row) const;

  TSheetPageSetup PageSetup;
  // Points: the height of the rows that are given none.
  double StandardHeight = 15;

private:
  friend class TSpreadsheetWorkbook;
  TSheetCell& At(int Col, int Row);

  TSpreadsheetWorkbook* FWorkbook;
  String FName;
  std::map<std::pair<int, int>, TSheetCell> FCells;  // by (row, column)
  std::map<int, double> FColumnWidths, FRowHeights;
  std::vector<int> FPageBreaks;
  std::vector<TSheetRange> FMerges;
  std::vector<TSheetPicture> FPictures;
  bool FWrapText = false;
  TSheetRange FSelection;
};

class TSpreadsheetWorkbook {
public:
  TSpreadsheetWorkbook();
  ~TSpreadsheetWorkbook();
  // From 1; ESpreadsheetError out of range.
  TSpreadsheetWorksheet* Worksheets(int Index) const;
  int WorksheetCount() const { return static_cast<int>(FSheets.size()); }
  // A new style; ESpreadsheetError when the name is taken (case ignored).
  TSpreadsheetStyle* AddStyle(const String& Name);
  TSpreadsheetStyle* FindStyle(const String& Name) const;
  int StyleCount() const { return static_cast<int>(FStyles.size()); }
  // Writes the workbook; ESpreadsheetError with the reason when it cannot.
  void SaveAs(const String& FileName);

  // The font of the cells that have no style of their own, which also measures the
  // columns' widths.
  String StandardFont = "Calibri";
  double StandardFontSize = 11;

private:
  std::vector<std::unique_ptr<TSpreadsheetWorksheet>> FSheets;
  std::vector<std::unique_ptr<TSpreadsheetStyle>> FStyles;
};

// The program itself: hidden or shown, with its workbooks.
class TSpreadsheetApplication {
public:
  TSpreadsheetApplication();
  ~TSpreadsheetApplication();
  TSpreadsheetWorkbook* AddWorkbook();
  TSpreadsheetWorkbook* ActiveWorkbook() const { return FWorkbooks.empty() ? nullptr : FWorkbooks.back().get(); }
  // Closes every workbook without saving.
  void Quit();

  bool Visible = false;
  bool ScreenUpdating = true;
  bool Interactive = true;
  bool DisplayAlerts = true;
  bool EnableEvents = true;
  // Completing a typed entry from the column's earlier ones, and animating what changes.
  bool EnableAutoComplete = true;
  bool EnableAnimations = true;

private:
  std::vector<std::unique_ptr<TSpreadsheetWorkbook>> FWorkbooks;
};
