// The spreadsheet export: the program calls it makes and whole exports read back by a real
// reader (openpyxl).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "report/export/frxExportMatrix.h"
#include "report/export/frxExportXLS.h"
#include "report/model/frxPages.h"
#include "report/model/frxProgress.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxViews.h"
#include "tests/report/export/ExportFixtures.h"

namespace fs = std::filesystem;

namespace {

// What openpyxl reads from a workbook: one "key value" line per fact.
const char* const kReader = R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print('dims', ws.max_column, ws.max_row)
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            print('value', c.coordinate, repr(c.value))
        if c.has_style and (c.border.left.style or c.border.top.style or c.border.right.style or c.border.bottom.style):
            print('border', c.coordinate, c.border.left.style, c.border.right.style, c.border.top.style, c.border.bottom.style)
        if c.has_style and c.fill.fill_type == 'solid':
            print('fill', c.coordinate, c.fill.fgColor.rgb)
        if c.has_style and c.value is not None:
            print('font', c.coordinate, c.font.name, c.font.sz, c.font.b, c.font.i, c.font.color.rgb if c.font.color else None)
            print('align', c.coordinate, c.alignment.horizontal, c.alignment.vertical, c.alignment.wrap_text)
for k, d in sorted(ws.row_dimensions.items()):
    if d.height is not None:
        print('height', k, round(d.height, 2))
    if d.hidden:
        print('hidden', k)
for k, d in sorted(ws.column_dimensions.items()):
    if d.width:
        print('width', k, round(d.width, 2))
print('merged', sorted(str(r) for r in ws.merged_cells.ranges))
print('breaks', [b.id for b in ws.row_breaks.brk])
m = ws.page_margins
print('page', ws.page_setup.orientation, round(m.left, 4), round(m.right, 4), round(m.top, 4), round(m.bottom, 4))
print('fit', ws.sheet_properties.pageSetUpPr.fitToPage if ws.sheet_properties.pageSetUpPr else None, ws.page_setup.fitToWidth or 1, ws.page_setup.fitToHeight)
print('area', ws.print_area)
print('standard', wb._fonts[0].name, wb._fonts[0].sz, ws.sheet_format.defaultRowHeight, ws.sheet_format.customHeight)
import zipfile
print('images', len([n for n in zipfile.ZipFile(sys.argv[1]).namelist() if n.startswith('xl/media/')]))
)";

String ReadBack(const fs::path& Dir, const String& File) {
  const String script = (Dir / "read.py").string();
  std::ofstream(script) << kReader;
  return ToolOutput("/usr/bin/python3 '" + script + "' '" + File + "' 2>&1");
}

// The value after "Key " on the line that starts so; empty when there is none.
String Field(const String& Out, const String& Key) {
  const String text = "\n" + Out;
  const size_t at = text.find("\n" + Key + " ");
  if (at == String::npos) return String();
  const size_t start = at + Key.size() + 2;
  return text.substr(start, text.find('\n', start) - start);
}

std::vector<String> Lines(const String& Out, const String& Key) {
  std::vector<String> r;
  const String text = "\n" + Out;
  for (size_t at = 0; (at = text.find("\n" + Key + " ", at)) != String::npos; ++at) {
    const size_t start = at + Key.size() + 2;
    r.push_back(text.substr(start, text.find('\n', start) - start));
  }
  return r;
}

// The spreadsheet filter over views made in the test.
struct TXlsRun : TFilterRun<TfrxXLSExport> {
  TfrxXLSExport& xls = filter;

  TXlsRun() : TFilterRun("out.xlsx") {}
  // Exports and reads the workbook back.
  String Run(TPrinterOrientation Orientation = poPortrait) {
    EXPECT_TRUE(Export([&](TfrxReportPage& page, size_t i) {
      page.SetOrientation(Orientation);
      page.SetLeftMargin(10 + static_cast<double>(i));
      page.SetRightMargin(10);
      page.SetTopMargin(5);
      page.SetBottomMargin(10);
    }));
    return ReadBack(out.Path, xls.FileName());
  }
};

TEST(XLSExportTest, TheProgramCallsOfTheExport) {
  const struct {
    int Col;
    const char* Name;
  } names[] = {{1, "A1"}, {26, "Z1"}, {27, "AA1"}, {52, "AZ1"}, {53, "BA1"}};
  for (const auto& n : names) EXPECT_EQ(TfrxExcel::CellName(n.Col, 1), n.Name);
  TfrxExcel x;
  // Before the program runs its calls fail, except the page setup, which is optional.
  EXPECT_THROW(x.SetColumnWidth(1, 10), ESpreadsheetError);
  EXPECT_NO_THROW(x.SetPageSetup(poLandscape, 10, 10, 10, 10));
  x.SetVisible(true);  // nothing to show
  x.OpenExcel();
  ASSERT_TRUE(x.IsOpened);
  EXPECT_FALSE(x.Excel->Visible);
  EXPECT_FALSE(x.Excel->ScreenUpdating || x.Excel->Interactive || x.Excel->DisplayAlerts || x.Excel->EnableEvents ||
               x.Excel->EnableAutoComplete || x.Excel->EnableAnimations);
  x.SetRange(2, 3, 2, 4);
  EXPECT_EQ(x.Range, (TSheetRange{2, 3, 3, 6}));
  x.SetRange(5, 5, 0, 3);  // an empty block leaves the range
  EXPECT_EQ(x.Range, (TSheetRange{2, 3, 3, 6}));
  x.MergeCells();
  x.SetFrame(TfrxFrameTypes{ftLeft, ftBottom});
  auto border = [&](int col, int row, TSheetEdge edge) {
    const TSheetCell* cell = x.WorkSheet->Cell(col, row);
    return cell != nullptr && cell->Borders[edge];
  };
  EXPECT_TRUE(border(2, 4, seLeft));
  EXPECT_FALSE(border(3, 4, seLeft));
  EXPECT_TRUE(border(3, 6, seBottom));
  EXPECT_FALSE(border(3, 5, seBottom));
  EXPECT_EQ(x.WorkSheet->Merges().size(), 1u);
  x.SetRowHeight(1, 500);
  EXPECT_EQ(x.WorkSheet->RowHeight(1), 409);
  x.SetPageSetup(poLandscape, 25.4, 12.7, 0, 50.8);
  EXPECT_EQ(x.WorkSheet->PageSetup.Orientation, 2);
  EXPECT_DOUBLE_EQ(x.WorkSheet->PageSetup.LeftMargin, 72);
  EXPECT_DOUBLE_EQ(x.WorkSheet->PageSetup.RightMargin, 36);
  EXPECT_DOUBLE_EQ(x.WorkSheet->PageSetup.BottomMargin, 144);
  x.SetVisible(true);
  EXPECT_TRUE(x.Excel->Visible && x.Excel->ScreenUpdating && x.Excel->Interactive && x.Excel->DisplayAlerts);
}

TEST(XLSExportTest, MatrixRowsAndColumnsBecomeSheetRowsAndColumns) {
  TXlsRun r;
  TfrxMemoView* a = r.Memo(0, 0, 100, 24, "A\r\n\x01two");
  a->Font()->SetName("Arial");
  a->Font()->SetSize(12);
  a->Font()->SetStyle(TFontStyles{fsBold});
  a->Font()->SetColor(clRed);
  a->SetColor(clYellow);
  a->SetHAlign(haRight);
  a->SetVAlign(vaCenter);
  a->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftTop});
  r.Memo(100, 24, 60, 30, "B")->SetVAlign(vaCenter);
  const String out = r.Run();
  // 3 x 3 positions: a 2 x 2 block at A1:B2.
  EXPECT_EQ(Field(out, "value A1"), "'A\\ntwo'") << out;
  EXPECT_EQ(Field(out, "value B2"), "'B'") << out;
  EXPECT_EQ(Lines(out, "value").size(), 2u) << out;
  EXPECT_EQ(Field(out, "font A1"), "Arial 12.0 True False FFFF0000") << out;
  EXPECT_EQ(Field(out, "fill A1"), "FFFFFF00") << out;
  // Two lines of 12 points do not fit 24 pixels: the program centres them on the box and
  // shows both cut at its edges, and so does a reader that keeps the centring (from the top
  // it would show the first line alone).
  EXPECT_EQ(Field(out, "align A1"), "right center True") << out;
  EXPECT_EQ(Field(out, "align B2"), "left center True") << out;
  EXPECT_EQ(Field(out, "border A1"), "thin None thin None") << out;
  // A pixel is three quarters of a point, as on the report's page.
  EXPECT_NEAR(std::stod(Field(out, "height 1")), 24 * 0.75, 0.01) << out;
  EXPECT_NEAR(std::stod(Field(out, "height 2")), 30 * 0.75, 0.01) << out;
  EXPECT_EQ(Field(out, "height 3"), "") << out;
  // The sheet's standard font is a monospaced face whose digits are 7 pixels wide, with its
  // row height stated, and the columns are as many of its characters as make the report's
  // pixels: any monospaced face a reader has draws them as wide as on the report's page.
  EXPECT_EQ(Field(out, "standard"), "Courier New 8.75 12.75 True") << out;
  auto pixels = [](double Width) { return static_cast<int>((256 * Width + 128 / 7) / 256 * 7); };
  EXPECT_EQ(pixels(std::stod(Field(out, "width A"))), 100) << out;
  EXPECT_EQ(pixels(std::stod(Field(out, "width B"))), 60) << out;
  EXPECT_EQ(Field(out, "merged"), "[]");
  // The first page's margins (left, right, top, bottom) and orientation, in the reader's
  // inches, as the report page has them; scaled to one page across, over the block the
  // report fills.
  EXPECT_EQ(Field(out, "page"), "portrait 0.3937 0.3937 0.1969 0.3937") << out;
  EXPECT_EQ(Field(out, "fit"), "True 1 0") << out;
  EXPECT_EQ(Field(out, "area"), "['$A$1:$B$2']") << out;
}

TEST(XLSExportTest, SpansMergeAndStylesCanBeLeftOut) {
  const struct {
    bool Merge, Styles;
    const char* Merged;
    const char* Border;
  } cases[] = {{true, true, "['A1:B3']", "thin thin thin thin"},
               {false, true, "[]", "thin None thin None"},
               {true, false, "['A1:B3']", ""}};
  for (const auto& c : cases) {
    TXlsRun r;
    r.xls.SetMergeCells(c.Merge);
    r.xls.SetExportStyles(c.Styles);
    TfrxMemoView* big = r.Memo(0, 0, 100, 60, "big");
    big->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    big->Font()->SetName("Arial");
    for (int i = 0; i < 3; ++i) r.Memo(100, i * 20.0, 20, 20, "");  // three rows
    r.Memo(0, 60, 50, 10, "x");
    r.Memo(50, 60, 50, 10, "y");  // two columns
    const String out = r.Run();
    EXPECT_EQ(Field(out, "merged"), c.Merged) << out;
    EXPECT_EQ(Field(out, "value A1"), "'big'") << out;
    EXPECT_EQ(Field(out, "border A1"), c.Border) << out;
    EXPECT_EQ(Field(out, "font A1").substr(0, 5), c.Styles ? "Arial" : "Calib") << out;
    if (c.Merge && c.Styles) {
      EXPECT_EQ(Field(out, "border B3"), "None thin None thin") << out;
    }
  }
}

TEST(XLSExportTest, TallGapsStayBelowTheRowLimitAndPagesBreak) {
  TXlsRun r;
  r.Memo(0, 0, 100, 600, "tall");
  r.pages.emplace_back();
  r.Memo(0, 0, 100, 24, "second");
  const String out = r.Run(poLandscape);
  const std::vector<String> heights = Lines(out, "height");
  ASSERT_EQ(heights.size(), 3u) << out;  // 535.79, 64.21 and the second page's row
  for (const String& h : heights) EXPECT_LE(std::stod(h.substr(h.find(' ') + 1)), 409) << h;
  EXPECT_EQ(Field(out, "height 1"), "401.84") << out;
  EXPECT_EQ(Field(out, "value A1"), "'tall'");
  EXPECT_EQ(Field(out, "value A3"), "'second'") << out;
  EXPECT_EQ(Field(out, "merged"), "['A1:A2']") << out;
  // The first page ends at the top of sheet row 3: the break goes right there, and none
  // after the last page.
  EXPECT_EQ(Field(out, "breaks"), "[2]") << out;
  EXPECT_EQ(Field(out, "page").substr(0, 9), "landscape");
}

TEST(XLSExportTest, NoRowIsLowerThanAReaderShows) {
  // Readers show a row lower than a pixel (0.75 points) at their standard height. Bands
  // 0.9 pixels apart leave such a sliver; a thin box at the page's end leaves two more.
  // Each is written a pixel high and the rows after it on the same page give the
  // difference back; the next page starts afresh.
  TXlsRun r;
  r.Memo(0, 0, 100, 20, "a");
  r.Memo(0, 20.9, 100, 20, "b");
  r.Memo(0, 41.5, 100, 0.6, "");
  r.pages.emplace_back();
  r.Memo(0, 0, 100, 20, "c");
  const String out = r.Run();
  const double expected[] = {15, 0.75, 15 - 0.075, 0.75, 0.75, 15};
  for (int row = 1; row <= 6; ++row) {
    const String h = Field(out, "height " + std::to_string(row));
    ASSERT_FALSE(h.empty()) << row << "\n" << out;
    EXPECT_NEAR(std::stod(h), expected[row - 1], 0.006) << "row " << row << "\n" << out;
  }
  EXPECT_EQ(Field(out, "value A3"), "'b'") << out;
  EXPECT_EQ(Field(out, "value A6"), "'c'") << out;
}

TEST(XLSExportTest, PicturesArePlacedOverTheirCells) {
  for (bool pictures : {true, false}) {
    TXlsRun r;
    r.xls.SetExportPictures(pictures);
    r.Memo(0, 0, 50, 20, "left");
    auto* e = r.Add<TfrxShapeView>(50, 0, 40, 20);
    e->SetShape(skEllipse);
    e->SetColor(clBlue);
    const String out = r.Run();
    EXPECT_EQ(Field(out, "images"), pictures ? "1" : "0") << out;
    EXPECT_EQ(Field(out, "value A1"), "'left'");
  }
}

TEST(XLSExportTest, ATwoPageReportReadsBack) {
  TTwoPages r;
  static_cast<TfrxReportPage*>(r.report.GetPage(0))->SetColor(clAqua);
  ASSERT_TRUE(r.report.PrepareReport());
  TOutDir out;
  TfrxXLSExport xls;
  xls.SetShowDialog(false);
  xls.SetShowProgress(false);
  const String file = (out.Path / "report.xlsx").string();
  xls.SetFileName(file);
  EXPECT_TRUE(r.report.PreviewPages()->Export(&xls));
  EXPECT_EQ(xls.Matrix(), nullptr);
  EXPECT_EQ(xls.Excel(), nullptr);
  const String text = ReadBack(out.Path, file);
  std::vector<String> values = Lines(text, "value");
  ASSERT_EQ(values.size(), 2u) << text;
  EXPECT_NE(values[0].find("'第一页 HEADING'"), String::npos) << text;
  EXPECT_NE(values[1].find("'第二页 HEADING'"), String::npos) << text;
  // The headings are white, the box red; the page's own colour stays out.
  EXPECT_EQ(Lines(text, "fill"), (std::vector<String>{"A1 FFFFFFFF", "C1 FFFF0000", "A3 FFFFFFFF"})) << text;
  EXPECT_EQ(Field(text, "font A1"), "Arial 20.0 False False FF000000") << text;
  // The break is right under the first page's row; the next page's top margin is hidden.
  EXPECT_EQ(Field(text, "breaks"), "[1]") << text;
  EXPECT_EQ(Lines(text, "hidden"), std::vector<String>{"2"}) << text;
}

TEST(XLSExportTest, FailuresLeaveNothingRunning) {
  TTwoPages r;
  TfrxXLSExport xls;
  xls.SetShowDialog(false);
  xls.SetShowProgress(false);
  EXPECT_TRUE(r.report.PreviewPages()->Export(&xls));  // no file name: Start refuses
  EXPECT_EQ(xls.Excel(), nullptr);
  xls.SetFileName("/nonexistent-folder/report.xlsx");
  EXPECT_THROW(r.report.PreviewPages()->Export(&xls), ESpreadsheetError);
  EXPECT_FALSE(fs::exists("/nonexistent-folder/report.xlsx"));
  EXPECT_EQ(xls.Excel(), nullptr);
  EXPECT_EQ(xls.Matrix(), nullptr);
}

TEST(XLSExportTest, AnExistingFileIsReplaced) {
  TXlsRun r;
  {
    std::ofstream old(r.xls.FileName());
    old << "not a workbook";
  }
  r.Memo(0, 0, 50, 20, "new");
  const String out = r.Run();
  EXPECT_EQ(Field(out, "value A1"), "'new'") << out;
}

TEST(XLSExportTest, DefaultsDescriptionAndPublishedOptions) {
  TfrxXLSExport xls;
  EXPECT_EQ(xls.GetDescription(), "Excel 表格 (OLE)");
  EXPECT_TRUE(xls.ExportStyles() && xls.ExportPictures() && xls.MergeCells() && xls.ShowProgress() && xls.Wysiwyg());
  EXPECT_FALSE(xls.OpenExcelAfterExport());
  // The filter's own published options, in the order a stored form and the inspector list them.
  std::vector<String> own;
  for (PPropInfo info : GetPropInfos(TfrxXLSExport::StaticClass()))
    if (info->DeclaringClass == TfrxXLSExport::StaticClass()) own.push_back(info->Name);
  EXPECT_EQ(own, (std::vector<String>{"ExportStyles", "ExportPictures", "FileName", "MergeCells",
                                      "OpenExcelAfterExport", "ShowProgress", "Wysiwyg"}));
  xls.SetFileName("/tmp/x.xlsx");
  for (bool wysiwyg : {true, false}) {
    xls.SetWysiwyg(wysiwyg);
    ASSERT_TRUE(xls.Start());
    const TfrxIEMatrix* m = xls.Matrix();
    EXPECT_EQ(m->Inaccuracy, wysiwyg ? 0.5 : 10);
    EXPECT_EQ(m->MaxCellHeight, 535.79);
    EXPECT_TRUE(m->RotatedAsImage && m->StripHTMLTags);
    EXPECT_FALSE(m->FillBackground || m->RichText);
    EXPECT_TRUE(xls.Excel()->IsOpened);
  }
}

TEST(XLSExportTest, TheDialogTakesTheOptionsAndTheFileName) {
  THarness H;
  TScriptedDialogService dialogs;
  TfrxXLSExport xls;
  dialogs.AnswerFile(true, {"/tmp/out/report.xlsx"});
  String caption, mergeCaption;
  H.Then([&] {
    auto* d = dynamic_cast<TfrxXLSExportDialog*>(Screen->ActiveCustomForm());
    ASSERT_NE(d, nullptr);
    caption = d->Caption();
    mergeCaption = d->MergeCB->Caption();
    d->StylesCB->SetChecked(false);
    d->MergeCB->SetChecked(false);
    d->OpenExcelCB->SetChecked(true);
    d->CurPageRB->SetChecked(true);
    d->OkB->Click();
  });
  EXPECT_EQ(xls.ShowModal(), mrOk);
  EXPECT_EQ(caption, "导出到 Excel");
  EXPECT_EQ(mergeCaption, "合并单元格");
  EXPECT_FALSE(xls.ExportStyles());
  EXPECT_FALSE(xls.MergeCells());
  EXPECT_TRUE(xls.ExportPictures());
  EXPECT_TRUE(xls.OpenExcelAfterExport());
  EXPECT_TRUE(xls.CurPage);
  EXPECT_EQ(xls.FileName(), "/tmp/out/report.xlsx");
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].File.Filter, "Excel 文件 (*.xlsx)|*.xlsx");
  EXPECT_EQ(dialogs.Calls()[0].File.DefaultExt, "xlsx");
}

TEST(XLSExportTest, WithProgressTheSheetIsComplete) {
  THarness H;
  TXlsRun r;
  r.xls.SetShowProgress(true);
  for (int i = 0; i < 4; ++i) r.Memo(0, i * 20.0, 100, 20, "row" + std::to_string(i));
  const String out = r.Run();
  EXPECT_EQ(Lines(out, "value").size(), 4u) << out;
}

}  // namespace

namespace {

TEST(XLSExportTest, CancellingTheProgressSkipsTheRestButStillSaves) {
  THarness H;
  TXlsRun r;
  r.xls.SetShowProgress(true);
  for (int i = 0; i < 3; ++i) r.Memo(0, i * 20.0, 100, 20, "row" + std::to_string(i));
  TPoint cancel;
  {
    TfrxProgress probe;
    probe.Execute(1, "", true, true);
    cancel = probe.CancelB()->ClientToScreen(TPoint{10, 10});
  }
  H.RunUntilIdle();
  ASSERT_TRUE(r.xls.Start());
  r.xls.Matrix()->ShowProgress = false;  // only the sheet's own window shows
  TfrxReportPage page(nullptr);
  r.xls.StartPage(&page, 0);
  for (TfrxView* v : r.pages[0]) r.xls.ExportObject(v);
  r.xls.FinishPage(&page, 0);
  H.Click(cancel);
  r.xls.Finish();
  const String out = ReadBack(r.out.Path, r.xls.FileName());
  EXPECT_TRUE(Lines(out, "value").empty()) << out;
  EXPECT_TRUE(Lines(out, "height").empty()) << out;
  EXPECT_EQ(Field(out, "dims"), "1 1") << out;
}

}  // namespace

namespace {

TEST(XLSExportTest, OpenExcelAfterExportShowsTheSavedWorkbook) {
  TOpenerProbe opener;
  TXlsRun r;
  r.xls.SetOpenExcelAfterExport(true);
  r.Memo(0, 0, 50, 20, "shown");
  const String out = r.Run();
  EXPECT_EQ(opener.Opened(), r.xls.FileName());
  EXPECT_EQ(Field(out, "value A1"), "'shown'") << out;
}

}  // namespace

namespace {

TEST(XLSExportTest, APageWithoutObjectsGivesAnEmptyWorkbook) {
  TXlsRun r;
  const String out = r.Run();
  EXPECT_EQ(Field(out, "dims"), "1 1") << out;
  EXPECT_TRUE(Lines(out, "value").empty()) << out;
}

}  // namespace
