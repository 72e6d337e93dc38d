// Empty fields in printed expressions while the report converts Nulls (the default): a
// number reads 0 and a text reads empty, so sums and joins go on; a date or a time stays
// empty, since day 0 would print as 1899-12-30.
#include <gtest/gtest.h>

#include "platform/db/ADODB.h"
#include "platform/rtl/DateTime.h"
#include "report/model/frxDBSet.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

struct TNullFieldCase {
  String Memo;
  String Text;
  String Empty;   // printed for the record whose fields are all Null
  String Filled;  // printed for the record with values
};

// A report over d0 whose data band prints each case's text in a memo of its own, and the
// sum of RenShu in the summary.
void BuildNullFieldsReport(TfrxReport& Report, const std::vector<TNullFieldCase>& Cases) {
  Report.EngineOptions()->SilentMode = true;
  TfrxReportPage* page = AddPage(Report);
  auto* band = AddBand<TfrxMasterData>(page, "MasterData1", 40, 20);
  band->SetDataSetName("d0");
  for (const TNullFieldCase& c : Cases) AddMemo(band, c.Memo, c.Text);
  auto* summary = AddBand<TfrxReportSummary>(page, "ReportSummary1", 100, 20);
  AddMemo(summary, "Total", "[SUM(<d0.\"RenShu\">)]");
}

void ExpectNullFieldTexts(TfrxReport& Report, const std::vector<TNullFieldCase>& Cases) {
  ASSERT_TRUE(Report.PrepareReport()) << Report.Errors()->Text();
  const auto printed = PrintedMemos(Report);
  for (const TNullFieldCase& c : Cases)
    EXPECT_EQ(TextsOf(printed, c.Memo), (std::vector<String>{c.Empty, c.Filled})) << c.Text;
  // The empty number counts as 0 in the sum.
  EXPECT_EQ(TextsOf(printed, "Total"), std::vector<String>{"12"});
}

TEST(NullFieldsTest, AnEmptyDateOrTimePrintsEmptyAndAnEmptyNumberReadsZero) {
  TADODataSet set;
  auto& d = set.FieldDefs();
  d.Add("ChuFa", ftDate);
  d.Add("ChuTuan", ftDateTime);
  d.Add("JiHe", ftTime);
  d.Add("RenShu", ftInteger);
  d.Add("JinE", ftFloat);
  d.Add("XianLu", ftString, 20);
  d.Add("ShuoMing", ftMemo);
  d.Add("Vip", ftBoolean);
  set.CreateDataSet();
  set.AppendRecord({TDbValue(), TDbValue(), TDbValue(), TDbValue(), TDbValue(), TDbValue(), TDbValue(), TDbValue()});
  const TDateTime day = EncodeDate(2024, 5, 1);
  set.AppendRecord({TDbValue::DateTime(day), TDbValue::DateTime(day + EncodeTime(8, 30, 0, 0)),
                    TDbValue::DateTime(EncodeTime(7, 30, 0, 0)), TDbValue::Integer(12), TDbValue::Float(2.5),
                    TDbValue::Text("黄山"), TDbValue::Text("三日游"), TDbValue::Boolean(true)});
  TfrxReport report;
  auto* ds = new TfrxDBDataset(&report);
  ds->SetName("d0");
  ds->SetDataSet(&set);
  report.DataSets()->Add(ds);
  const std::vector<TNullFieldCase> cases = {
      {"DateShown", "[d0.\"ChuFa\" #dyyyy年m月d日]", "", "2024年5月1日"},
      {"DatePlain", "[d0.\"ChuFa\"]", "", DateToStr(day)},
      {"DateTime", "[d0.\"ChuTuan\" #dyyyy-mm-dd hh:nn]", "", "2024-05-01 08:30"},
      {"Time", "[d0.\"JiHe\" #dhh:nn]", "", "07:30"},
      {"Number", "[d0.\"RenShu\"]", "0", "12"},
      {"NumberInASum", "[<d0.\"JinE\"> + 1]", "1", "3.5"},
      {"Text", "[d0.\"XianLu\"]", "", "黄山"},
      {"Memo", "[d0.\"ShuoMing\"]", "", "三日游"},
      {"Boolean", "[IIF(<d0.\"Vip\">, '是', '否')]", "否", "是"},
  };
  BuildNullFieldsReport(report, cases);
  ExpectNullFieldTexts(report, cases);
  // Read on their own, the empty record's date is Null and its number 0.
  report.DataSets()->BeginUseAll();
  ds->First();
  EXPECT_TRUE(report.Calc("d0.\"ChuFa\"").IsNull());
  EXPECT_TRUE(report.Calc("d0.\"JiHe\"").IsNull());
  EXPECT_EQ(report.Calc("d0.\"RenShu\""), Variant(0));
  EXPECT_EQ(report.Calc("d0.\"ShuoMing\""), Variant(""));
  report.DataSets()->EndUseAll();
}

// The desktop database keeps dates and times as texts; its columns are declared as dates,
// so their empty values print empty too.
TEST(NullFieldsTest, EmptyDatesOfTheDesktopDatabasePrintEmpty) {
  TTravelDb db(1, 1);
  TADOCommand sql;
  sql.SetConnection(db.Connection());
  sql.SetCommandText("create table tour (Id integer, ChuFa datetime, HuiTuan date, JiHe time, RenShu integer, "
                     "ShuoMing text)");
  sql.Execute();
  sql.SetCommandText("insert into tour (Id) values (1)");
  sql.Execute();
  sql.SetCommandText("insert into tour values (2, '2024-05-01 08:30:00', '2024-05-03', '07:30:00', 12, '三日游')");
  sql.Execute();
  TfrxReport report;
  db.Bind(report, "d0", "select * from tour order by Id");
  const std::vector<TNullFieldCase> cases = {
      {"DateTime", "[d0.\"ChuFa\" #dyyyy年m月d日 hh:nn]", "", "2024年5月1日 08:30"},
      {"Date", "[d0.\"HuiTuan\" #dyyyy年m月d日]", "", "2024年5月3日"},
      {"DatePlain", "[d0.\"HuiTuan\"]", "", DateToStr(EncodeDate(2024, 5, 3))},
      {"Time", "[d0.\"JiHe\" #dhh:nn]", "", "07:30"},
      {"Number", "[d0.\"RenShu\"]", "0", "12"},
      {"Memo", "[d0.\"ShuoMing\"]", "", "三日游"},
  };
  BuildNullFieldsReport(report, cases);
  ExpectNullFieldTexts(report, cases);
}

}  // namespace
