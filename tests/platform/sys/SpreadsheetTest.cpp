// The spreadsheet program's stand-in: addressing, what a sheet keeps, and the saved
// workbook as a real reader (openpyxl) sees it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/sys/Spreadsheet.h"

namespace fs = std::filesystem;

namespace {

// Runs Command through the shell and returns what it prints. Standard error is included only if
// the command redirects it, and the exit status is dropped. If the pipe cannot be opened the
// result is empty.
String CommandOutput(const String& Command) {
  // The deleter closes the pipe on every way out and is not called for a null pointer.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(Command.c_str(), "r"), pclose);
  String out;
  char buf[256];
  while (pipe && fgets(buf, sizeof buf, pipe.get())) out += buf;
  return out;
}

// A folder of the test's own, removed at the end.
struct TTempDir {
  // The process number and the test's name keep folders apart. The name comes from the running
  // test, so this type can be used only inside one.
  fs::path Path = fs::temp_directory_path() / ("sheet-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TTempDir() { fs::create_directories(Path); }
  ~TTempDir() {
    // The overload with an error code does not throw when a removal fails, which matters in a
    // destructor.
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
};

// The cases sit on both sides of each change in length or first letter. The letters have no zero
// digit: 702 is 26 * 26 + 26, so ZZ, and 703 starts again at AAA.
TEST(SpreadsheetTest, ColumnLettersAndCellNames) {
  const struct {
    int Col;
    const char* Letters;
  } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
  for (const auto& c : cases) {
    EXPECT_EQ(SheetColumnLetters(c.Col), c.Letters);
    int col = 0, row = 0;
    ParseCellName(String(c.Letters) + "12", col, row);
    EXPECT_EQ(col, c.Col);
    EXPECT_EQ(row, 12);
  }
  // Besides malformed names, the last two lie just past the sheet's limits: XFE is column 16385 of
  // 16384, and row 1048577 follows the last one.
  for (const char* bad : {"", "A", "12", "A0", "1A", "A1B", "A-1", "XFE1", "A1048577"}) {
    int col = 0, row = 0;
    EXPECT_THROW(ParseCellName(bad, col, row), ESpreadsheetError) << bad;
  }
  TSpreadsheetWorkbook book;
  // The corners may come in any order and in either case. A range reads first column, first row,
  // last column, last row, so C7 and a1 give {1, 1, 3, 7}.
  EXPECT_EQ(book.Worksheets(1)->Range("C7", "a1"), (TSheetRange{1, 1, 3, 7}));
  // Sheets count from 1, and a new workbook has just one.
  EXPECT_THROW(book.Worksheets(2), ESpreadsheetError);
}

TEST(SpreadsheetTest, SheetsRefuseWhatTheProgramRefuses) {
  TSpreadsheetWorkbook book;
  TSpreadsheetWorksheet* ws = book.Worksheets(1);
  // A style has to be added to the workbook before a sheet can use it.
  EXPECT_THROW(ws->ApplyStyle({1, 1, 1, 1}, "S0"), ESpreadsheetError);
  book.AddStyle("S0");
  EXPECT_THROW(book.AddStyle("s0"), ESpreadsheetError);
  EXPECT_NO_THROW(ws->ApplyStyle({1, 1, 2, 2}, "s0"));
  // Style names ignore case, but the cell keeps the spelling the style was added with, not the one
  // used to apply it.
  EXPECT_EQ(ws->Cell(2, 2)->Style, "S0");
  ws->Merge({1, 1, 2, 2});
  ws->Merge({1, 1, 2, 2});  // the same block again changes nothing
  // This block shares only B2 with the merged A1:B2, and one common cell is enough to refuse it.
  EXPECT_THROW(ws->Merge({2, 2, 3, 3}), ESpreadsheetError);
  EXPECT_EQ(ws->Merges().size(), 1u);
  ws->SetRowHeight(3, 600);
  // A height above the limit is cut to 409 instead of being refused; a row that was never set
  // reports 15.
  EXPECT_EQ(ws->RowHeight(3), 409);
  EXPECT_EQ(ws->RowHeight(4), 15);
  EXPECT_THROW(ws->SetValue(0, 1, "x"), ESpreadsheetError);
  EXPECT_THROW(ws->Picture(1), ESpreadsheetError);
  // A block of values stops at the block's edge.
  ws->SetValues({2, 5, 3, 5}, {{"a", "b", "c"}, {"d"}});
  // The range is B5:C5. "c" would fall on D5 and "d" on B6, so both are dropped.
  EXPECT_EQ(ws->Value(2, 5), "a");
  EXPECT_EQ(ws->Value(3, 5), "b");
  EXPECT_EQ(ws->Value(4, 5), "");
  EXPECT_EQ(ws->Value(2, 6), "");
}

TEST(SpreadsheetTest, ASavedWorkbookReadsBackInARealReader) {
  TTempDir dir;
  TSpreadsheetApplication app;
  TSpreadsheetWorkbook* book = app.AddWorkbook();
  TSpreadsheetWorksheet* ws = book->Worksheets(1);
  TSpreadsheetStyle* s = book->AddStyle("S0");
  s->Font = TSheetFont{"Arial", 14, true, true, false, clRed};
  s->InteriorColor = clYellow;
  s->HorizontalAlignment = shCenter;
  s->VerticalAlignment = svTop;
  TSpreadsheetStyle* n = book->AddStyle("S1");
  n->NumberFormat = "0.00";
  ws->SetColumnWidth(1, 20);
  ws->SetColumnWidth(2, 5.5);
  ws->SetRowHeight(1, 30);
  ws->SetRowHeight(2, 409);
  ws->ApplyStyle({1, 1, 2, 2}, "S0");
  ws->Merge({1, 1, 2, 2});
  // An edge belongs to the block, not to each cell: only column A gets the left line, so B2 is
  // expected back without one.
  ws->SetBorder({1, 1, 2, 2}, seLeft);
  ws->SetBorder({1, 1, 2, 2}, seBottom);
  ws->ApplyStyle({3, 1, 3, 1}, "S1");
  // The range covers A1:C3, one inner list per row. The "12" in C1 must come back as text despite
  // its number format, and the markup characters in C3 test the escaping in the file.
  ws->SetValues({1, 1, 3, 3}, {{"团队\n第二行", "", "12"}, {"", "", ""}, {"", "", "x&<y>"}});
  // The break goes before row 3; the file names the row it follows, so the reader reports 2.
  ws->AddPageBreak(3);
  TBitmap picture;
  picture.SetSize(40, 20);
  // The range is the single cell B3. The drawing counts from zero, hence column 1 and row 2 in the
  // XML expected below.
  const int index = ws->PastePicture({2, 3, 2, 3}, picture.SaveToBytes(), 40, 20);
  ws->Picture(index).Width = 60;
  // Applies to cells that already have a style, so A1 must report wrapping along with the
  // alignment from S0.
  ws->SetWrapText(true);
  ws->PageSetup.Orientation = 2;
  // Margins are set in points and stored in inches: 36 / 72 = 0.5 and 18 / 72 = 0.25.
  ws->PageSetup.LeftMargin = 36;
  ws->PageSetup.TopMargin = 18;
  ws->Select({1, 1, 1, 1});
  const String file = (dir.Path / "book.xlsx").string();
  book->SaveAs(file);

  const String script = (dir.Path / "read.py").string();
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before Python reads it.
  std::ofstream(script) << R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
a1, c1, b2 = ws['A1'], ws['C1'], ws['B2']
print('value', repr(a1.value), repr(c1.value), repr(ws['C3'].value))
print('merged', sorted(str(r) for r in ws.merged_cells.ranges))
print('font', a1.font.name, a1.font.sz, a1.font.b, a1.font.i, a1.font.color.rgb)
print('fill', a1.fill.fgColor.rgb)
print('align', a1.alignment.horizontal, a1.alignment.vertical, a1.alignment.wrap_text)
print('border', a1.border.left.style, a1.border.bottom.style, b2.border.bottom.style, b2.border.left.style)
print('format', c1.number_format)
print('width', ws.column_dimensions['A'].width, ws.column_dimensions['B'].width)
print('height', ws.row_dimensions[1].height, ws.row_dimensions[2].height)
print('breaks', [b.id for b in ws.row_breaks.brk])
print('page', ws.page_setup.orientation, ws.page_margins.left, ws.page_margins.top)
import zipfile
z = zipfile.ZipFile(sys.argv[1])
print('media', [n for n in z.namelist() if n.startswith('xl/media/')])
print(z.read('xl/drawings/drawing1.xml').decode())
)";
  // Standard error is merged in, so a Python traceback appears in the failure message.
  const String out = CommandOutput("/usr/bin/python3 '" + script + "' '" + file + "' 2>&1");
  const String expected =
      "value '团队\\n第二行' '12' 'x&<y>'\n"
      "merged ['A1:B2']\n"
      "font Arial 14.0 True True FFFF0000\n"
      "fill FFFFFF00\n"
      "align center top True\n"
      "border thin thin thin None\n"
      "format 0.00\n";
  // The first lines must match exactly, so the print order in the script and this text have to
  // change together. The later lines are only searched for.
  EXPECT_EQ(out.substr(0, expected.size()), expected) << out;
  // Widths come back with the program's padding added to the characters.
  EXPECT_NE(out.find("width 20.7"), String::npos) << out;
  EXPECT_NE(out.find("height 30.0 409.0\n"), String::npos) << out;
  EXPECT_NE(out.find("breaks [2]\n"), String::npos) << out;
  EXPECT_NE(out.find("page landscape 0.5 0.25\n"), String::npos) << out;
  // The picture is in the package, anchored at B3.
  EXPECT_NE(out.find("media ['xl/media/image1.bmp']"), String::npos) << out;
  EXPECT_NE(out.find("<xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row>"), String::npos)
      << out;
}

TEST(SpreadsheetTest, ColumnWidthsForPixelsAsReadersDrawThem) {
  // A reader draws a column of stored width W (characters plus padding, in 256ths) as
  // trunc((256 W + trunc(128 / 7)) / 256 * 7) pixels, with a 7-pixel digit.
  TTempDir dir;
  // One entry for each of the columns A to G that the script below prints; a longer list needs
  // more letters there.
  const int pixels[] = {3, 11, 12, 13, 64, 100, 401};
  TSpreadsheetWorkbook book;
  TSpreadsheetWorksheet* ws = book.Worksheets(1);
  book.StandardFont = "Arial";
  book.StandardFontSize = 10;
  // The width set here is in characters, and saving adds the padding. To be drawn 64 pixels wide,
  // the stored width has to lie between about 9.08 and 9.21.
  for (int i = 0; i < static_cast<int>(std::size(pixels)); ++i) ws->SetColumnWidth(i + 1, SheetColumnWidthForPixels(pixels[i]));
  const String file = (dir.Path / "widths.xlsx").string();
  book.SaveAs(file);
  const String out = CommandOutput("/usr/bin/python3 -c \"import sys, openpyxl\n"
                                   "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                   "for c in 'ABCDEFG': print(int((256 * ws.column_dimensions[c].width + 18) / 256 * 7))\" '" +
                                   file + "' 2>&1");
  String expected;
  for (int p : pixels) expected += std::to_string(p) + "\n";
  EXPECT_EQ(out, expected);
}

TEST(SpreadsheetTest, APrintAreaTheFileCannotHoldIsRefusedBeforeAnythingIsWritten) {
  TTempDir dir;
  TSpreadsheetWorkbook book;
  book.Worksheets(1)->SetValue(1, 1, "x");
  // Assigning the text raises nothing; SaveAs is what checks it.
  book.Worksheets(1)->PageSetup.PrintArea = "A1:nowhere";
  const fs::path file = dir.Path / "area.xlsx";
  EXPECT_THROW(book.SaveAs(file.string()), ESpreadsheetError);
  // The refusal must come before the file is created, or a broken workbook would remain.
  EXPECT_FALSE(fs::exists(file));
  book.Worksheets(1)->PageSetup.PrintArea = "A1:C3";
  // The failed save leaves the workbook usable: with the area corrected, the same object can be
  // saved.
  EXPECT_NO_THROW(book.SaveAs(file.string()));
  EXPECT_TRUE(fs::exists(file));
}

TEST(SpreadsheetTest, SavingWhereNoFileCanBeMadeFailsAloud) {
  TSpreadsheetWorkbook book;
  book.Worksheets(1)->SetValue(1, 1, "x");
  EXPECT_THROW(book.SaveAs("/nonexistent-folder/book.xlsx"), ESpreadsheetError);
  try {
    // Repeated to read the message, since EXPECT_THROW checks only the type. The text has to name
    // the path so that the user can tell which file failed.
    book.SaveAs("/nonexistent-folder/book.xlsx");
  } catch (const ESpreadsheetError& e) {
    EXPECT_NE(String(e.what()).find("/nonexistent-folder/book.xlsx"), String::npos) << e.what();
  }
}

}  // namespace
