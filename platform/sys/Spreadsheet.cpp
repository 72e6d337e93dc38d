/*
 * Builds spreadsheet workbooks in memory and writes them as xlsx files with libxlsxwriter. An
 * application owns workbooks, and a workbook owns its sheets and named styles. The setters on a
 * sheet check their arguments and record cells, sizes, merges, pictures and page settings without
 * touching a file. SaveAs then walks these records, turns each distinct cell look into one library
 * format, and writes everything in one pass. Columns, rows and indexes count from 1 throughout and
 * become the library's 0-based ones only in SaveAs.
 */
#include "platform/sys/Spreadsheet.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>

#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

// ---------------- addresses ----------------

double SheetColumnWidthForPixels(double Pixels) {
  // A column is its characters' digits plus 5 pixels of padding; below one character the
  // padding shrinks with it.
  constexpr double kDigit = 7, kPadding = 5;
  // The two formulas meet at 12 pixels, where both give 1 character. 6 pixels give 6 / 12 = 0.5,
  // and 64 pixels give 59 / 7 = 8.43, the width ColumnWidth reports for an unset column.
  if (Pixels <= 0) return 0;
  return Pixels < kDigit + kPadding ? Pixels / (kDigit + kPadding) : (Pixels - kPadding) / kDigit;
}

String SheetColumnLetters(int Col) {
  String s;
  // Letters have no zero digit, so 1 is taken off before each division. 28 gives 'B' (27 % 26 =
  // 1), then n = 1 gives 'A' in front: "AB". 26 gives 'Z' and stops, as 25 / 26 is 0. Zero or less
  // gives an empty string.
  for (int n = Col; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
  return s;
}

// Takes letters in either case followed by digits, with nothing before, between or after them;
// "$A$1" is refused.
void ParseCellName(const String& Name, int& Col, int& Row) {
  size_t i = 0;
  long col = 0, row = 0;
  // The bound in the condition ends the loop once the column is too large, so a long run of
  // letters cannot overflow the number. "XFD" gives 16384, the last column; "XFE" gives 16385 and
  // is refused below.
  while (i < Name.size() && std::isalpha(static_cast<unsigned char>(Name[i])) && col <= 16384)
    col = col * 26 + (std::toupper(static_cast<unsigned char>(Name[i++])) - 'A' + 1);
  const size_t digits = i;
  while (i < Name.size() && std::isdigit(static_cast<unsigned char>(Name[i])) && row <= 1048576)
    row = row * 10 + (Name[i++] - '0');
  // In order: no letters, no digits, something left over (also when a loop stopped early at its
  // bound), then the sheet's limits.
  if (digits == 0 || i == digits || i != Name.size() || col > 16384 || row < 1 || row > 1048576)
    throw ESpreadsheetError("Invalid cell reference \"" + Name + "\"");
  // Assigned only after all the checks, so a refused name leaves the caller's variables as they
  // were.
  Col = static_cast<int>(col);
  Row = static_cast<int>(row);
}

namespace {

// The limits are those of the xlsx format: 16384 columns (XFD) by 1048576 rows.
void CheckCell(int Col, int Row) {
  if (Col < 1 || Col > 16384 || Row < 1 || Row > 1048576)
    throw ESpreadsheetError("Cell outside the sheet: column " + std::to_string(Col) + ", row " + std::to_string(Row));
}

// Tests the two corners but not their order. Callers are to pass the top-left corner first, as
// Range() returns it; the loops over a reversed block would visit no cell.
void CheckRange(const TSheetRange& R) {
  CheckCell(R.Col, R.Row);
  CheckCell(R.Col2, R.Row2);
}

// Both corners belong to a block, hence <=. A1:B2 and B2:C3 share B2 and overlap; A1:B2 and C1:D2
// only touch, since column 3 is past column 2.
bool Overlap(const TSheetRange& A, const TSheetRange& B) {
  return A.Col <= B.Col2 && B.Col <= A.Col2 && A.Row <= B.Row2 && B.Row <= A.Row2;
}

// 0xRRGGBB of a colour value stored as 0x00BBGGRR.
lxw_color_t Rgb(TColor Color) {
  // The mask drops the top byte, so only the three colour bytes count. Pure red, 0x0000FF here,
  // comes out as 0xFF0000.
  const auto c = static_cast<std::uint32_t>(Color) & 0xFFFFFF;
  const lxw_color_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  // The library reads 0 as "no colour"; black has a value of its own.
  return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

}  // namespace

// ---------------- TSpreadsheetWorksheet ----------------

TSpreadsheetWorksheet::TSpreadsheetWorksheet(TSpreadsheetWorkbook* Workbook, const String& Name)
    : FWorkbook(Workbook), FName(Name) {}

TSheetRange TSpreadsheetWorksheet::Range(const String& From, const String& To) const {
  TSheetRange r;
  ParseCellName(From, r.Col, r.Row);
  ParseCellName(To, r.Col2, r.Row2);
  // Columns and rows are swapped independently, so any two opposite corners will do: "A9" and "D1"
  // give A1:D9.
  if (r.Col2 < r.Col) std::swap(r.Col, r.Col2);
  if (r.Row2 < r.Row) std::swap(r.Row, r.Row2);
  return r;
}

void TSpreadsheetWorksheet::SetColumnWidth(int Col, double Width) {
  CheckCell(Col, 1);
  // Widths are in characters. One outside 0 to 255 is brought to the nearest limit rather than
  // refused, unlike a bad column number.
  FColumnWidths[Col] = std::clamp(Width, 0.0, 255.0);
}

double TSpreadsheetWorksheet::ColumnWidth(int Col) const {
  auto it = FColumnWidths.find(Col);
  return it == FColumnWidths.end() ? 8.43 : it->second;
}

void TSpreadsheetWorksheet::SetRowHeight(int Row, double Height) {
  CheckCell(1, Row);
  // Heights are in points and are limited in the same way, to 0 to 409.
  FRowHeights[Row] = std::clamp(Height, 0.0, 409.0);
}

double TSpreadsheetWorksheet::RowHeight(int Row) const {
  auto it = FRowHeights.find(Row);
  return it == FRowHeights.end() ? 15 : it->second;
}

// Row is the first row of the new page. A row given twice is kept once.
void TSpreadsheetWorksheet::AddPageBreak(int Row) {
  CheckCell(1, Row);
  if (std::find(FPageBreaks.begin(), FPageBreaks.end(), Row) == FPageBreaks.end()) FPageBreaks.push_back(Row);
}

// Creates the cell when it is missing and checks nothing, so callers check the position first. The
// key is row, then column, the reverse of the parameters.
TSheetCell& TSpreadsheetWorksheet::At(int Col, int Row) { return FCells[{Row, Col}]; }

// Unlike At, looking up a cell here never creates it; the answer is null when nothing was recorded
// there.
const TSheetCell* TSpreadsheetWorksheet::Cell(int Col, int Row) const {
  auto it = FCells.find({Row, Col});
  return it == FCells.end() ? nullptr : &it->second;
}

void TSpreadsheetWorksheet::SetValue(int Col, int Row, const String& Value) {
  CheckCell(Col, Row);
  At(Col, Row).Value = Value;
}

void TSpreadsheetWorksheet::SetNumber(int Col, int Row, double Value, const String& NumberFormat) {
  CheckCell(Col, Row);
  TSheetCell& cell = At(Col, Row);
  cell.IsNumber = true;
  // SaveAs writes this number itself; the text stored in Value below serves callers that read the
  // cell back.
  cell.Number = Value;
  // A format given here takes precedence over the style's; an empty one leaves the style's in
  // force.
  cell.NumberFormat = NumberFormat;
  cell.Value = FloatToStr(Value);
}

// The block and the values need not match in size. For B2:C2 and a row of three values the third
// is dropped; cells of the block without a value keep what they had.
void TSpreadsheetWorksheet::SetValues(const TSheetRange& Range, const std::vector<std::vector<String>>& Values) {
  CheckRange(Range);
  for (size_t r = 0; r < Values.size() && Range.Row + static_cast<int>(r) <= Range.Row2; ++r)
    for (size_t c = 0; c < Values[r].size() && Range.Col + static_cast<int>(c) <= Range.Col2; ++c) {
      const int col = Range.Col + static_cast<int>(c), row = Range.Row + static_cast<int>(r);
      if (Values[r][c].empty()) {
        // An empty value clears a cell that exists but creates none. The cell's style, borders and
        // alignment stay, so SaveAs still writes it as a formatted blank.
        if (auto it = FCells.find({row, col}); it != FCells.end()) {
          it->second.Value.clear();
          it->second.IsNumber = false;
        }
      } else {
        At(col, row).Value = Values[r][c];
        // Without this a cell that held a number would still be written as that number, because
        // SaveAs looks at IsNumber first.
        At(col, row).IsNumber = false;
      }
    }
}

String TSpreadsheetWorksheet::Value(int Col, int Row) const {
  const TSheetCell* cell = Cell(Col, Row);
  return cell == nullptr ? String() : cell->Value;
}

void TSpreadsheetWorksheet::ApplyStyle(const TSheetRange& Range, const String& StyleName) {
  CheckRange(Range);
  TSpreadsheetStyle* style = FWorkbook->FindStyle(StyleName);
  if (style == nullptr) throw ESpreadsheetError("No style named \"" + StyleName + "\"");
  // Cells keep the style's name, not a copy, so changes made to the style before SaveAs still
  // show. The name is stored as registered, whatever case the caller used, so that equal looks
  // share one format. Empty cells are created too, to carry the style.
  for (int r = Range.Row; r <= Range.Row2; ++r)
    for (int c = Range.Col; c <= Range.Col2; ++c) At(c, r).Style = style->Name;
}

void TSpreadsheetWorksheet::SetBorder(const TSheetRange& Range, TSheetEdge Edge) {
  CheckRange(Range);
  for (int r = Range.Row; r <= Range.Row2; ++r)
    for (int c = Range.Col; c <= Range.Col2; ++c) {
      // Draws one side of the block as a whole, not of each cell: seBottom on A1:C2 marks A2, B2
      // and C2. A box takes four calls, and borders set earlier stay.
      const bool onEdge = (Edge == seLeft && c == Range.Col) || (Edge == seRight && c == Range.Col2) ||
                          (Edge == seTop && r == Range.Row) || (Edge == seBottom && r == Range.Row2);
      if (onEdge) At(c, r).Borders[Edge] = true;
    }
}

void TSpreadsheetWorksheet::SetVerticalAlignment(const TSheetRange& Range, TSheetVAlign Align) {
  CheckRange(Range);
  // Set on each cell, where it overrides the vertical alignment of the cell's style.
  for (int r = Range.Row; r <= Range.Row2; ++r)
    for (int c = Range.Col; c <= Range.Col2; ++c) At(c, r).VerticalAlignment = Align;
}

void TSpreadsheetWorksheet::Merge(const TSheetRange& Range) {
  CheckRange(Range);
  // One cell has nothing to merge with, and the library does not accept such a range.
  if (Range.Col == Range.Col2 && Range.Row == Range.Row2) return;
  for (const TSheetRange& m : FMerges) {
    // Must come before the overlap test, since a block overlaps itself; this makes merging the
    // same block twice harmless. The recorded blocks therefore never share a cell.
    if (m == Range) return;
    if (Overlap(m, Range))
      throw ESpreadsheetError("Cannot merge " + SheetColumnLetters(Range.Col) + std::to_string(Range.Row) + ":" +
                              SheetColumnLetters(Range.Col2) + std::to_string(Range.Row2) +
                              ": it overlaps another merged range");
  }
  FMerges.push_back(Range);
}

int TSpreadsheetWorksheet::PastePicture(const TSheetRange& At, const std::vector<std::uint8_t>& Data, int PixelWidth,
                                        int PixelHeight) {
  CheckRange(At);
  TSheetPicture p;
  // Only the top-left corner of the block places the picture; the block's size does not stretch
  // it.
  p.Col = At.Col;
  p.Row = At.Row;
  p.Data = Data;
  p.PixelWidth = PixelWidth;
  p.PixelHeight = PixelHeight;
  // Pasted at its natural size: 96 pixels to the inch.
  p.Width = PixelWidth * 0.75;
  // Pixels become points, 72 to the inch: 96 pixels * 0.75 = 72 points.
  p.Height = PixelHeight * 0.75;
  FPictures.push_back(std::move(p));
  // The new count is also the picture's index for Picture(), which counts from 1.
  return static_cast<int>(FPictures.size());
}

TSheetPicture& TSpreadsheetWorksheet::Picture(int Index) {
  if (Index < 1 || Index > static_cast<int>(FPictures.size()))
    throw ESpreadsheetError("No picture " + std::to_string(Index));
  // Changes made through this reference, such as another Width, take effect at the next SaveAs.
  return FPictures[static_cast<size_t>(Index - 1)];
}

// ---------------- TSpreadsheetWorkbook ----------------

TSpreadsheetWorkbook::TSpreadsheetWorkbook() {
  // A new workbook starts with one sheet, so Worksheets(1) works at once. The sheet keeps a
  // pointer back to the workbook, where it looks up styles.
  FSheets.push_back(std::make_unique<TSpreadsheetWorksheet>(this, "Sheet1"));
}

TSpreadsheetWorkbook::~TSpreadsheetWorkbook() = default;

// The workbook keeps ownership; the pointer must not outlive it.
TSpreadsheetWorksheet* TSpreadsheetWorkbook::Worksheets(int Index) const {
  if (Index < 1 || Index > static_cast<int>(FSheets.size()))
    throw ESpreadsheetError("No worksheet " + std::to_string(Index));
  return FSheets[static_cast<size_t>(Index - 1)].get();
}

TSpreadsheetStyle* TSpreadsheetWorkbook::AddStyle(const String& Name) {
  // FindStyle ignores case, so "Total" is refused once "total" exists.
  if (Name.empty() || FindStyle(Name) != nullptr) throw ESpreadsheetError("Style name \"" + Name + "\" is taken");
  // Each style has its own allocation, so pointers handed out earlier stay valid when the list
  // grows.
  FStyles.push_back(std::make_unique<TSpreadsheetStyle>());
  FStyles.back()->Name = Name;
  return FStyles.back().get();
}

// A cell without a style has an empty style name, which AddStyle never registers, so the lookup
// gives null and MakeFormat leaves the style out.
TSpreadsheetStyle* TSpreadsheetWorkbook::FindStyle(const String& Name) const {
  for (const auto& s : FStyles)
    if (SameText(s->Name, Name)) return s.get();
  return nullptr;
}

namespace {

// One cell's look as the file stores it: its style, its borders and the wrap flag.
using TFormatKey = std::tuple<String, bool, bool, bool, bool, bool, String, int>;

// Applies the style first and the cell's own settings after it, so that the cell's win. Either may
// be null. The format belongs to the library's workbook, which frees it.
lxw_format* MakeFormat(lxw_workbook* Book, const TSpreadsheetStyle* Style, const TSheetCell* Cell, bool Wrap) {
  lxw_format* f = workbook_add_format(Book);
  if (Style != nullptr) {
    format_set_font_name(f, Style->Font.Name.c_str());
    format_set_font_size(f, Style->Font.Size);
    if (Style->Font.Bold) format_set_bold(f);
    if (Style->Font.Italic) format_set_italic(f);
    if (Style->Font.Underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
    format_set_font_color(f, Rgb(Style->Font.Color));
    if (Style->InteriorColor != clNone) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, Rgb(Style->InteriorColor));
    }
    switch (Style->HorizontalAlignment) {
      case shLeft: format_set_align(f, LXW_ALIGN_LEFT); break;
      case shRight: format_set_align(f, LXW_ALIGN_RIGHT); break;
      case shCenter: format_set_align(f, LXW_ALIGN_CENTER); break;
      case shJustify: format_set_align(f, LXW_ALIGN_JUSTIFY); break;
      // Left to the reader, which puts text on the left and numbers on the right.
      case shGeneral: break;
    }
    if (!Style->NumberFormat.empty()) format_set_num_format(f, Style->NumberFormat.c_str());
  }
  // The cell's own alignment comes first, then the style's; with neither, the library's default
  // stands.
  const std::optional<TSheetVAlign> valign = Cell != nullptr && Cell->VerticalAlignment ? Cell->VerticalAlignment
                                             : Style != nullptr ? std::optional<TSheetVAlign>(Style->VerticalAlignment)
                                                                : std::nullopt;
  if (valign) switch (*valign) {
      case svTop: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
      case svCenter: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
      case svBottom: format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM); break;
    }
  if (Cell != nullptr) {
    if (!Cell->NumberFormat.empty()) format_set_num_format(f, Cell->NumberFormat.c_str());
    if (Cell->Borders[seLeft]) format_set_left(f, LXW_BORDER_THIN);
    if (Cell->Borders[seRight]) format_set_right(f, LXW_BORDER_THIN);
    if (Cell->Borders[seTop]) format_set_top(f, LXW_BORDER_THIN);
    if (Cell->Borders[seBottom]) format_set_bottom(f, LXW_BORDER_THIN);
  }
  if (Wrap) format_set_text_wrap(f);
  return f;
}

}  // namespace

// "A1:D9" (or one cell) as a block; ESpreadsheetError for anything else.
static TSheetRange PrintAreaRange(const String& Area) {
  const size_t colon = Area.find(':');
  TSheetRange r;
  // Without a colon the length is npos and substr takes the whole text, which is then a single
  // cell.
  ParseCellName(Area.substr(0, colon), r.Col, r.Row);
  if (colon == String::npos) {
    r.Col2 = r.Col;
    r.Row2 = r.Row;
  } else {
    ParseCellName(Area.substr(colon + 1), r.Col2, r.Row2);
  }
  return r;
}

void TSpreadsheetWorkbook::SaveAs(const String& FileName) {
  // Settings the file cannot hold are refused before anything is written.
  for (const auto& sheet : FSheets)
    if (!sheet->PageSetup.PrintArea.empty()) PrintAreaRange(sheet->PageSetup.PrintArea);
  // The library gathers the content and writes the file only in workbook_close, so a path that
  // cannot be written shows up there.
  lxw_workbook* book = workbook_new(FileName.c_str());
  if (book == nullptr) throw ESpreadsheetError("Cannot create the workbook \"" + FileName + "\"");
  // The workbook's first format is its default one: its font is the standard font that
  // the readers measure the columns with.
  if (lxw_format* standard = STAILQ_FIRST(book->formats)) {
    format_set_font_name(standard, StandardFont.c_str());
    format_set_font_size(standard, StandardFontSize);
  }
  // Cells that look alike share one format instead of adding one each. The key must hold
  // everything MakeFormat reads from the cell; a new cell setting left out of it would give cells
  // the look of others.
  std::map<TFormatKey, lxw_format*> formats;
  auto formatOf = [&](const TSheetCell* cell, bool wrap) -> lxw_format* {
    const TSheetCell none;
    // A merged block whose top-left cell was never set has no cell; an empty one stands in to form
    // the key.
    const TSheetCell& c = cell != nullptr ? *cell : none;
    const TFormatKey key{c.Style,         c.Borders[0], c.Borders[1], c.Borders[2], c.Borders[3], wrap,
                         c.NumberFormat, c.VerticalAlignment ? static_cast<int>(*c.VerticalAlignment) : -1};
    auto it = formats.find(key);
    if (it != formats.end()) return it->second;
    return formats[key] = MakeFormat(book, FindStyle(c.Style), cell, wrap);
  };
  for (const auto& sheet : FSheets) {
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet->Name().c_str());
    // Wrapping is set for a whole sheet but formats are shared across the workbook, which is why
    // it is part of the key.
    const bool wrap = sheet->WrapText();
    // Stated, not left to each reader to work out from the standard font it finds.
    worksheet_set_default_row(ws, sheet->StandardHeight, LXW_FALSE);
    for (const auto& [col, width] : sheet->FColumnWidths)
      worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1), width, nullptr);
    // Every given height is written: the library leaves out a height equal to its own
    // default (15 points) and readers then use the sheet's default row height instead; the
    // nearest value above it is written as the same number.
    for (const auto& [row, height] : sheet->FRowHeights)
      worksheet_set_row(ws, static_cast<lxw_row_t>(row - 1),
                        height == LXW_DEF_ROW_HEIGHT ? std::nextafter(height, 2 * height) : height, nullptr);
    // Merged blocks first; their cells are then written one by one over them, so that each
    // keeps its own borders and the top-left one its text.
    for (const TSheetRange& m : sheet->FMerges)
      worksheet_merge_range(ws, static_cast<lxw_row_t>(m.Row - 1), static_cast<lxw_col_t>(m.Col - 1),
                            static_cast<lxw_row_t>(m.Row2 - 1), static_cast<lxw_col_t>(m.Col2 - 1), "",
                            formatOf(sheet->Cell(m.Col, m.Row), wrap));
    for (const auto& [at, cell] : sheet->FCells) {
      const auto row = static_cast<lxw_row_t>(at.first - 1);
      const auto col = static_cast<lxw_col_t>(at.second - 1);
      lxw_format* f = formatOf(&cell, wrap);
      // The number test comes first because SetNumber fills Value as well. Blank cells are written
      // too, or their fill and borders would be lost.
      if (cell.IsNumber) worksheet_write_number(ws, row, col, cell.Number, f);
      else if (cell.Value.empty()) worksheet_write_blank(ws, row, col, f);
      else worksheet_write_string(ws, row, col, cell.Value.c_str(), f);
    }
    for (const TSheetPicture& p : sheet->FPictures) {
      // Skips pictures without data or size, which also keeps the divisions below from dividing by
      // zero.
      if (p.Data.empty() || p.PixelWidth <= 0 || p.PixelHeight <= 0) continue;
      lxw_image_options options{};
      // The wanted size over the natural size, both in points: a picture 200 pixels wide is
      // naturally 150 points, so a Width of 75 gives a scale of 0.5.
      options.x_scale = p.Width / (p.PixelWidth * 0.75);
      options.y_scale = p.Height / (p.PixelHeight * 0.75);
      options.x_offset = p.OffsetX;
      options.y_offset = p.OffsetY;
      worksheet_insert_image_buffer_opt(ws, static_cast<lxw_row_t>(p.Row - 1), static_cast<lxw_col_t>(p.Col - 1),
                                        p.Data.data(), p.Data.size(), &options);
    }
    std::vector<lxw_row_t> breaks;
    // The library puts a break after the row number it is given, so a page starting at row 21 is
    // passed as 20. Row 1 is left out: it would become 0, which ends the list.
    for (int row : sheet->FPageBreaks)
      if (row > 1) breaks.push_back(static_cast<lxw_row_t>(row - 1));
    // AddPageBreak keeps the breaks in the order of its calls.
    std::sort(breaks.begin(), breaks.end());
    if (!breaks.empty()) {
      // The library takes no count and reads up to this closing 0, so it has to be added after
      // sorting.
      breaks.push_back(0);
      worksheet_set_h_pagebreaks(ws, breaks.data());
    }
    const TSheetPageSetup& ps = sheet->PageSetup;
    // Zero or less leaves the paper unset in the file.
    if (ps.PaperSize > 0) worksheet_set_paper(ws, static_cast<std::uint8_t>(ps.PaperSize));
    if (ps.Orientation == 2) worksheet_set_landscape(ws);
    else worksheet_set_portrait(ws);
    // Margins are held in points and the library takes inches: 144 becomes 2.
    worksheet_set_margins(ws, ps.LeftMargin / 72, ps.RightMargin / 72, ps.TopMargin / 72, ps.BottomMargin / 72);
    // The last 0 leaves the height free: the width is fitted and the sheet runs over as many pages
    // down as it needs.
    if (ps.FitToPagesWide > 0) worksheet_fit_to_pages(ws, static_cast<std::uint16_t>(ps.FitToPagesWide), 0);
    if (!ps.PrintArea.empty()) {
      const TSheetRange a = PrintAreaRange(ps.PrintArea);
      worksheet_print_area(ws, static_cast<lxw_row_t>(a.Row - 1), static_cast<lxw_col_t>(a.Col - 1),
                           static_cast<lxw_row_t>(a.Row2 - 1), static_cast<lxw_col_t>(a.Col2 - 1));
    }
    const TSheetRange& s = sheet->FSelection;
    worksheet_set_selection(ws, static_cast<lxw_row_t>(s.Row - 1), static_cast<lxw_col_t>(s.Col - 1),
                            static_cast<lxw_row_t>(s.Row2 - 1), static_cast<lxw_col_t>(s.Col2 - 1));
  }
  // Writes the file and frees the library's workbook with all its formats, even when it fails, so
  // nothing is left to release before raising. The recorded sheets are unchanged and can be saved
  // again.
  const lxw_error error = workbook_close(book);
  if (error != LXW_NO_ERROR)
    throw ESpreadsheetError("Cannot save the workbook \"" + FileName + "\": " + lxw_strerror(error));
}

// ---------------- TSpreadsheetApplication ----------------

TSpreadsheetApplication::TSpreadsheetApplication() = default;

TSpreadsheetApplication::~TSpreadsheetApplication() = default;

TSpreadsheetWorkbook* TSpreadsheetApplication::AddWorkbook() {
  // The application owns the workbook; the returned pointer is valid until Quit or the
  // application's end.
  FWorkbooks.push_back(std::make_unique<TSpreadsheetWorkbook>());
  return FWorkbooks.back().get();
}

void TSpreadsheetApplication::Quit() {
  // Destroys the workbooks with their sheets and styles. Nothing is saved here, so SaveAs has to
  // come first, and pointers to them must not be used afterwards.
  FWorkbooks.clear();
  Visible = false;
}
