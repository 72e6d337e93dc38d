// What the spreadsheet export states for its rows and cells, read back by a real reader
// (openpyxl): every row's height, whatever its value, and dates as the spreadsheet's own
// dates in the report's format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "report/export/frxExportXLS.h"
#include "report/model/frxPages.h"
#include "report/model/frxViews.h"
#include "tests/report/export/ExportFixtures.h"

namespace fs = std::filesystem;

namespace {

// Row heights as stated in the file (None where a row states none) and cell values with
// their number formats.
const char* const kHeightsAndValuesReader = R"(import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for r in range(1, ws.max_row + 1):
    print('height', r, ws.row_dimensions[r].height)
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            print('value', c.coordinate, repr(c.value), c.number_format)
)";

struct TSheetRun : TFilterRun<TfrxXLSExport> {
  TSheetRun() : TFilterRun("values.xlsx") {}
  // Exports and gives the reader's lines by their first two words.
  std::map<String, String> Run() {
    EXPECT_TRUE(Export([](TfrxReportPage&, size_t) {}));
    const String script = (out.Path / "read.py").string();
    std::ofstream(script) << kHeightsAndValuesReader;
    const String text = ToolOutput("/usr/bin/python3 '" + script + "' '" + filter.FileName() + "' 2>&1");
    std::map<String, String> lines;
    std::istringstream in(text);
    for (String line; std::getline(in, line);) {
      const size_t first = line.find(' '), second = line.find(' ', first + 1);
      if (first == String::npos || second == String::npos) {
        ADD_FAILURE() << text;
        continue;
      }
      lines[line.substr(0, second)] = line.substr(second + 1);
    }
    return lines;
  }
};

TEST(XLSSheetValuesTest, EveryRowStatesItsHeight) {
  // 20 pixels are 15 points, the writing library's own default height, which it would
  // leave out; a reader would then give the row the sheet's default 12.75 points.
  const double heights[] = {20, 24, 13, 40, 20};
  TSheetRun r;
  double top = 0;
  for (double h : heights) {
    r.Memo(0, top, 100, h, "x");
    top += h;
  }
  std::map<String, String> sheet = r.Run();
  for (size_t i = 0; i < std::size(heights); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    const String stated = sheet["height " + std::to_string(i + 1)];
    ASSERT_NE(stated, "None");
    EXPECT_NEAR(std::stod(stated), heights[i] * 0.75, 0.001);
  }
}

TEST(XLSSheetValuesTest, DatesAreSheetDatesInTheReportsFormat) {
  const TDateTime day = EncodeDate(2026, 12, 13), time = EncodeTime(14, 5, 9, 0);
  const struct {
    const char* Format;
    TDateTime Value;
    const char* Read;         // what the reader gives for the cell
    const char* SheetFormat;  // its number format
  } cases[] = {
      {"yyyy-mm-dd", day, "datetime.datetime(2026, 12, 13, 0, 0)", "yyyy-mm-dd"},
      {"yyyy年m月d日", day, "datetime.datetime(2026, 12, 13, 0, 0)", "yyyy\"年\"m\"月\"d\"日\""},
      {"dd.mm.yyyy hh:nn:ss", day + time, "datetime.datetime(2026, 12, 13, 14, 5, 9)", "dd\".\"mm\".\"yyyy hh:mm:ss"},
      {"hh:nn", EncodeTime(14, 5, 0, 0), "datetime.time(14, 5)", "hh:mm"},
      {"\"出发\" yyyy-mm-dd", day, "datetime.datetime(2026, 12, 13, 0, 0)", "\"出发 \"yyyy-mm-dd"},
      // Two-digit years lose the century and names read differently: texts stay texts.
      {"yy-mm-dd", day, nullptr, "General"},
      {"mmmm d, yyyy", day, nullptr, "General"},
  };
  TSheetRun r;
  for (size_t i = 0; i < std::size(cases); ++i) {
    TfrxMemoView* m = r.Memo(0, 20.0 * static_cast<double>(i), 200, 20, FormatDateTime(cases[i].Format, cases[i].Value));
    m->DisplayFormat()->SetKind(fkDateTime);
    m->DisplayFormat()->SetFormatStr(cases[i].Format);
  }
  // A date memo whose text is not its formatted value (a caption around it) stays text,
  // and so does a day the spreadsheet counts differently from the program.
  const double below = 20.0 * static_cast<double>(std::size(cases));
  TfrxMemoView* caption = r.Memo(0, below, 200, 20, "出发日期：2026-12-13");
  caption->DisplayFormat()->SetKind(fkDateTime);
  caption->DisplayFormat()->SetFormatStr("yyyy-mm-dd");
  TfrxMemoView* early = r.Memo(0, below + 20, 200, 20, "1900-01-05");
  early->DisplayFormat()->SetKind(fkDateTime);
  early->DisplayFormat()->SetFormatStr("yyyy-mm-dd");
  std::map<String, String> sheet = r.Run();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Format);
    const String text = FormatDateTime(cases[i].Format, cases[i].Value);
    const String read = cases[i].Read != nullptr ? String(cases[i].Read) : "'" + text + "'";
    EXPECT_EQ(sheet["value A" + std::to_string(i + 1)], read + " " + cases[i].SheetFormat) << text;
  }
  EXPECT_EQ(sheet["value A" + std::to_string(std::size(cases) + 1)], "'出发日期：2026-12-13' General");
  EXPECT_EQ(sheet["value A" + std::to_string(std::size(cases) + 2)], "'1900-01-05' General");
}

}  // namespace
