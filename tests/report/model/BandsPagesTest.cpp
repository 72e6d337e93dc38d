/*
 * Checks the rules that bands and report pages keep: numbering and naming, column placement, paper
 * and margin geometry, and what survives saving and loading. A test builds either a single object
 * with a null owner, when only its setters matter, or a small report tree, when names, links or
 * files are involved. Objects made with new on a report or page belong to that tree and are freed
 * with it. Several setters change other properties too, so the order of the calls is part of what
 * the tests check.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxDialogForm.h"
#include "report/model/frxPages.h"
#include "report/model/frxUtils.h"

namespace {

TEST(BandTest, NumbersAndKindNamesFollowTheBandTable) {
  TfrxReport report;
  auto* page = new TfrxReportPage(&report);
  const auto& classes = frxBandClasses();
  // A band's number is its index in this table, so inserting a class anywhere but at the end
  // renumbers the ones after it.
  ASSERT_EQ(classes.size(), 18u);
  for (size_t i = 0; i < classes.size(); ++i) {
    auto* band = CreateAs<TfrxBand>(classes[i], page);
    EXPECT_EQ(band->BandNumber(), static_cast<int>(i)) << band->ClassName();
  }
  // The kind name is the class name with "Tfrx" and "Band" taken out, even from the middle:
  // TfrxDataBand4 gives "Data4".
  const struct {
    TClass Class;
    const char* Kind;
  } kinds[] = {{TfrxMasterData::StaticClass(), "MasterData"},
               {TfrxPageHeader::StaticClass(), "PageHeader"},
               {TfrxDataBand4::StaticClass(), "Data4"},
               {TfrxNullBand::StaticClass(), "Null"}};
  for (const auto& k : kinds) EXPECT_EQ(CreateAs<TfrxBand>(k.Class, page)->BandKindName(), k.Kind);
  EXPECT_EQ((new TfrxNullBand(page))->BandNumber(), 0);
}

TEST(BandTest, CurrentColumnWrapsAndPlacesTheBand) {
  TfrxMasterData band(nullptr);
  band.SetColumns(2);
  band.SetColumnWidth(100);
  band.SetColumnGap(10);
  // Columns count from 1, so column 2 starts at (2 - 1) * (100 + 10) = 110.
  band.SetCurColumn(2);
  EXPECT_DOUBLE_EQ(band.Left(), 110);
  // A non-zero value here lets the wrap show its reset: column 3 of 2 becomes column 1, at left 0
  // and with FMaxY back at 0.
  band.FMaxY = 50;
  band.SetCurColumn(3);
  EXPECT_EQ(band.CurColumn(), 1);
  EXPECT_DOUBLE_EQ(band.Left(), 0);
  EXPECT_DOUBLE_EQ(band.FMaxY, 0);
}

TEST(BandTest, RowCountBoundsTheBuiltInRecords) {
  TfrxMasterData band(nullptr);
  band.SetRowCount(5);
  TfrxUserDataSet* rows = band.VirtualDataSet();
  EXPECT_EQ(rows->RangeEnd(), reCount);
  int n = 0;
  // The limit of 100 ends the loop with a failed count, instead of a hang, if the row count does
  // not bound the records.
  for (rows->First(); !rows->Eof() && n < 100; rows->Next()) ++n;
  EXPECT_EQ(n, 5);
}

TEST(BandTest, ChildLinkIsClearedWhenTheChildIsFreed) {
  TfrxReport report;
  auto* page = new TfrxReportPage(&report);
  auto* band = new TfrxReportTitle(page);
  auto* child = new TfrxChild(page);
  child->SetName("Child1");
  band->SetChild(child);
  // The band holds a plain pointer to its child, which would dangle if freeing the child did not
  // clear it.
  delete child;
  EXPECT_EQ(band->Child(), nullptr);
}

TEST(BandTest, BandsRoundTripThroughTheReportFile) {
  TfrxReport report;
  auto* page = new TfrxReportPage(&report);
  page->SetName("Page1");
  auto* header = new TfrxGroupHeader(page);
  header->SetName("GroupHeader1");
  // The quotes inside the condition also check escaping, since the file keeps properties as quoted
  // attributes.
  header->SetCondition("d0.\"Zu\"");
  header->SetKeepTogether(true);
  auto* child = new TfrxChild(page);
  child->SetName("Child1");
  header->SetChild(child);
  auto* master = new TfrxMasterData(page);
  master->SetName("MasterData1");
  master->SetColumns(3);
  master->SetRowCount(7);
  master->SetAllowSplit(true);
  TStringStream stream;
  report.SaveToStream(&stream);
  TfrxReport loaded;
  // Writing leaves the stream at its end, so it is rewound before the second report reads it.
  stream.SetPosition(0);
  loaded.LoadFromStream(&stream);
  auto* h = dynamic_cast<TfrxGroupHeader*>(loaded.FindObject("GroupHeader1"));
  auto* m = dynamic_cast<TfrxMasterData*>(loaded.FindObject("MasterData1"));
  ASSERT_NE(h, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(h->Condition(), "d0.\"Zu\"");
  EXPECT_TRUE(h->KeepTogether());
  EXPECT_EQ(h->Child(), loaded.FindObject("Child1"));
  EXPECT_EQ(m->Columns(), 3);
  EXPECT_EQ(m->RowCount(), 7);
  EXPECT_TRUE(m->AllowSplit());
}

TEST(PageTest, ReportPagesAreItsPageChildrenOnly) {
  // A data set owned by the report sits among its objects but is no page: counting and
  // indexing pass over it.
  TfrxReport report;
  auto* first = new TfrxReportPage(&report);
  auto* data = new TfrxUserDataSet(&report);
  auto* dialog = new TfrxDialogPage(&report);
  auto* last = new TfrxReportPage(&report);
  ASSERT_EQ(report.Objects().size(), 4u);
  EXPECT_EQ(data->Parent(), &report);
  ASSERT_EQ(report.PagesCount(), 3);
  EXPECT_EQ(report.GetPage(0), first);
  // The dialog is object 2 of the report but page 1, because the data set before it is not
  // counted.
  EXPECT_EQ(report.GetPage(1), dialog);
  EXPECT_EQ(report.GetPage(2), last);
  EXPECT_THROW(report.GetPage(3), std::out_of_range);
  EXPECT_THROW(report.GetPage(-1), std::out_of_range);

  TfrxReport onlyData;
  new TfrxUserDataSet(&onlyData);
  EXPECT_EQ(onlyData.PagesCount(), 0);
  EXPECT_THROW(onlyData.GetPage(0), std::out_of_range);
}

TEST(PageTest, OrientationTurnsPaperAndMargins) {
  TfrxReportPage page(nullptr);
  page.SetLeftMargin(10);
  page.SetRightMargin(20);
  page.SetTopMargin(30);
  page.SetBottomMargin(40);
  page.SetOrientation(poLandscape);
  EXPECT_DOUBLE_EQ(page.PaperWidth(), 297);
  EXPECT_DOUBLE_EQ(page.PaperHeight(), 210);
  // Turning to landscape moves each margin with its paper edge: left takes the old top (30), right
  // the bottom (40), top the right (20) and bottom the left (10).
  EXPECT_EQ((std::vector<double>{page.LeftMargin(), page.RightMargin(), page.TopMargin(), page.BottomMargin()}),
            (std::vector<double>{30, 40, 20, 10}));
  // Width is in pixels at 96 per inch: 297 / 25.4 * 96 = 1122.5, rounded to 1123.
  EXPECT_DOUBLE_EQ(page.Width(), 1123);
  // Turning back needs the inverse move, left from bottom and top from left. Repeating the first
  // one would give 20, 10, 40, 30.
  page.SetOrientation(poPortrait);
  EXPECT_EQ((std::vector<double>{page.LeftMargin(), page.RightMargin(), page.TopMargin(), page.BottomMargin()}),
            (std::vector<double>{10, 20, 30, 40}));
  EXPECT_DOUBLE_EQ(page.PaperWidth(), 210);
}

TEST(PageTest, PaperSizesAndColumns) {
  TfrxReportPage page(nullptr);
  EXPECT_EQ(page.PaperSize(), 9);
  page.SetOrientation(poLandscape);
  // A width set by hand replaces the paper number with 256 but leaves the orientation alone.
  page.SetPaperWidth(250);
  EXPECT_EQ(page.PaperSize(), 256);
  EXPECT_EQ(page.Orientation(), poLandscape);
  page.SetPaperSize(11);  // A5, turned for landscape
  EXPECT_DOUBLE_EQ(page.PaperWidth(), 210);
  EXPECT_DOUBLE_EQ(page.PaperHeight(), 148);
  page.SetOrientation(poPortrait);
  page.SetPaperSize(9);
  page.SetLeftMargin(10);
  page.SetRightMargin(10);
  page.SetColumns(3);
  // The width between the margins is shared out: (210 - 10 - 10) / 3 = 63.33, so the third column
  // starts at 126.67. Positions are kept as text, hence the conversion.
  EXPECT_NEAR(page.ColumnWidth(), 63.3333, 0.001);
  ASSERT_EQ(page.ColumnPositions()->Count(), 3);
  EXPECT_NEAR(frxStrToFloat(page.ColumnPositions()->Strings(0)), 0, 1e-9);
  EXPECT_NEAR(frxStrToFloat(page.ColumnPositions()->Strings(2)), 126.6667, 0.001);
  // Zero columns empties the position list but leaves the last column width standing.
  page.SetColumns(0);
  EXPECT_EQ(page.ColumnPositions()->Count(), 0);
  EXPECT_NEAR(page.ColumnWidth(), 63.3333, 0.001);
}

// Automatic names of pages: every printable page, the dot-matrix one included, is a
// "Page"; other objects keep their class-derived stem.
TEST(PageTest, NewPagesAreNamedPageAndANumber) {
  TfrxReport report;
  auto* first = new TfrxReportPage(&report);
  first->CreateUniqueName();
  auto* dmp = new TfrxDMPPage(&report);
  // The dot-matrix page shares the stem "Page" with the first page, so it gets number 2, while the
  // dialog starts its own count at 1.
  dmp->CreateUniqueName();
  auto* dialog = new TfrxDialogPage(&report);
  dialog->CreateUniqueName();
  auto* memo = new TfrxMemoView(first);
  memo->CreateUniqueName();
  EXPECT_EQ(first->Name(), "Page1");
  EXPECT_EQ(dmp->Name(), "Page2");
  EXPECT_EQ(dialog->Name(), "DialogPage1");
  EXPECT_EQ(memo->Name(), "Memo1");
}

// A paper number the paper table does not know (a printer's own paper) keeps the size the
// page has, turned or not: the page read back from a file is the page that was saved.
TEST(PageTest, AnUnknownPaperNumberKeepsTheSizeAsItIs) {
  for (TPrinterOrientation orientation : {poPortrait, poLandscape}) {
    SCOPED_TRACE(orientation == poLandscape ? "landscape" : "portrait");
    TfrxReport saved;
    auto* page = new TfrxReportPage(&saved);
    page->SetName("Page1");
    // Orientation comes first because changing it swaps width and height. The paper number comes
    // last because setting a width by hand would overwrite it with 256.
    page->SetOrientation(orientation);
    page->SetPaperWidth(300);
    page->SetPaperHeight(200);
    page->SetPaperSize(200);
    EXPECT_EQ(page->PaperSize(), 200);
    EXPECT_DOUBLE_EQ(page->PaperWidth(), 300);
    EXPECT_DOUBLE_EQ(page->PaperHeight(), 200);

    TStringStream s;
    saved.SaveToStream(&s);
    TfrxReport loaded;
    TStringStream in(s.DataString());
    loaded.LoadFromStream(&in);
    auto* back = dynamic_cast<TfrxReportPage*>(loaded.FindObject("Page1"));
    ASSERT_NE(back, nullptr);
    // Loading must restore the orientation without turning the stored 300 x 200 once more.
    EXPECT_EQ(back->Orientation(), orientation);
    EXPECT_EQ(back->PaperSize(), 200);
    EXPECT_DOUBLE_EQ(back->PaperWidth(), 300);
    EXPECT_DOUBLE_EQ(back->PaperHeight(), 200);
  }
}

}  // namespace
