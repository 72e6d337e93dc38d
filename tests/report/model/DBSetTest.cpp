#include <gtest/gtest.h>

#include "platform/db/ADODB.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxDBSet.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

// Four customers in an in-memory data set, adapted for a report as "Customers".
class DBSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto& d = Set.FieldDefs();
    d.Add("Id", ftInteger);
    d.Add("Name", ftString, 20);
    d.Add("Vip", ftBoolean);
    d.Add("Photo", ftBlob);
    Set.CreateDataSet();
    const char* names[] = {"张三", "李四", "王五", "赵六"};
    for (int i = 0; i < 4; ++i)
      Set.AppendRecord({TDbValue::Integer(i + 1), TDbValue::Text(names[i]), TDbValue::Boolean(i % 2 == 0),
                        TDbValue::Blob(String("img") + char('0' + i))});
    Set.First();
    ds = new TfrxDBDataset(&report);
    ds->SetName("Customers");
    ds->SetDataSet(&Set);
    report.DataSets()->Add(ds);
  }
  std::vector<String> Walk(const char* Field = "Name") {
    std::vector<String> out;
    for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(ds->GetValue(Field).AsString());
    return out;
  }

  TADODataSet Set;
  TfrxReport report;
  TfrxDBDataset* ds = nullptr;
};

TEST_F(DBSetTest, WalksAndReadsFields) {
  report.DataSets()->BeginUseAll();
  EXPECT_EQ(Walk(), (std::vector<String>{"张三", "李四", "王五", "赵六"}));
  EXPECT_EQ(ds->RecNo(), 4);
  ds->First();
  EXPECT_EQ(ds->GetValue("Id").AsInteger(), 1);
  EXPECT_EQ(ds->GetFieldType("Name"), fftString);
  EXPECT_EQ(ds->GetFieldType("Vip"), fftBoolean);
  EXPECT_EQ(ds->GetFieldType("Id"), fftNumeric);
  EXPECT_EQ(ds->GetDisplayWidth("Name"), 20);
  EXPECT_EQ(ds->FieldsCount(), 4);
  EXPECT_TRUE(ds->HasField("photo"));
  EXPECT_TRUE(ds->IsBlobField("Photo"));
  EXPECT_FALSE(ds->IsBlobField("Name"));
  TMemoryStream blob;
  ds->AssignBlobTo("Photo", &blob);
  EXPECT_EQ(blob.Position(), 0);
  EXPECT_EQ(blob.ReadToEnd(), "img0");
  // Through the report's value lookup.
  EXPECT_EQ(report.Calc("Customers.\"Name\"").AsString(), "张三");
  report.DataSets()->EndUseAll();
}

TEST_F(DBSetTest, UnknownFieldsAreReportedOnce) {
  report.DataSets()->BeginUseAll();
  report.SetCurObject("Memo1");
  ds->First();
  EXPECT_TRUE(ds->GetValue("Nope").IsNull());
  EXPECT_TRUE(ds->GetValue("Nope").IsNull());
  EXPECT_EQ(ds->GetDisplayText("Nope"), "字段不存在: Customers.\"Nope\"");
  ASSERT_EQ(report.Errors()->Count(), 1);
  EXPECT_EQ(report.Errors()->Strings(0), "Memo1: 字段不存在: Customers.\"Nope\"");
}

TEST_F(DBSetTest, AliasesRenameAndHideFields) {
  ds->FieldAliases()->SetText("Name=CustomerName\r\n-Vip=Pay");
  report.DataSets()->BeginUseAll();
  TStringList list;
  ds->GetFieldList(&list);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(ds->FieldsCount(), 1);
  EXPECT_FALSE(ds->HasField("Pay"));
  ds->First();
  EXPECT_EQ(ds->GetValue("CustomerName").AsString(), "张三");
}

TEST_F(DBSetTest, RangesFromTheCurrentRecord) {
  Set.First();
  Set.Next();  // 李四 is current
  ds->SetRangeBegin(rbCurrent);
  ds->SetRangeEnd(reCurrent);
  report.DataSets()->BeginUseAll();
  EXPECT_EQ(Walk(), (std::vector<String>{"李四"}));
  Set.Last();
  report.DataSets()->EndUseAll();
  EXPECT_EQ(Set.FieldByName("Name")->AsString(), "李四");
  EXPECT_TRUE(Set.Active());  // the owner's data set stays open

  ds->SetRangeBegin(rbFirst);
  ds->SetRangeEnd(reCount);
  ds->SetRangeEndCount(3);
  report.DataSets()->BeginUseAll();
  EXPECT_EQ(Walk(), (std::vector<String>{"张三", "李四", "王五"}));
  report.DataSets()->EndUseAll();
}

TEST_F(DBSetTest, ClosedByItsOwnerAndUnconnected) {
  report.DataSets()->BeginUseAll();
  ds->First();
  Set.Close();
  EXPECT_EQ(ds->GetDisplayText("Name"), "Customers.\"Name\"");
  EXPECT_EQ(report.Errors()->Count(), 0);
  report.DataSets()->EndUseAll();

  TfrxDBDataset loose(nullptr);
  loose.SetName("Loose");
  EXPECT_THROW(loose.BeginUse(), Exception);
  try {
    loose.BeginUse();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "数据集 Loose 未连接至数据库");
  }
}

// A run that cannot start because a later data set of the list is not connected still
// ends the use of those that began: the owner's data set gets its own AfterOpen back.
TEST_F(DBSetTest, ARunStoppedByAnUnconnectedDataSetEndsTheUseOfTheOthers) {
  auto* orders = new TfrxDBDataset(&report);
  orders->SetName("Orders");
  report.DataSets()->Add(orders);
  report.EngineOptions()->SilentMode = true;
  int hostOpens = 0;
  Set.AfterOpen = [&hostOpens](TDataSet*) { ++hostOpens; };

  EXPECT_FALSE(report.PrepareReport());
  EXPECT_GE(report.Errors()->IndexOf("数据集 Orders 未连接至数据库"), 0);
  // Only the owner's handler is left: the adapter's handler would also rebuild its
  // field table on every reopening of the owner's data set.
  ds->FieldAliases()->SetText("Missing=Gone");
  ASSERT_TRUE(static_cast<bool>(Set.AfterOpen));
  EXPECT_NO_THROW(Set.AfterOpen(&Set));
  EXPECT_EQ(hostOpens, 1);
}

TEST_F(DBSetTest, LinkIsNotStoredInsideAReport) {
  TStringStream s;
  report.SaveToStream(&s);
  EXPECT_NE(s.DataString().find("<TfrxDBDataset Name=\"Customers\""), String::npos);
  EXPECT_EQ(s.DataString().find("DataSource"), String::npos);
  // A data set freed before the adapter leaves no dangling link.
  auto* other = new TADODataSet();
  ds->SetDataSet(other);
  delete other;
  EXPECT_EQ(ds->DataSet(), nullptr);
}

// A query that was never opened still knows its columns' widths: the adapter reads the
// field definitions of the result, and the query stays closed.
TEST(DBSetWidthTest, WidthsOfAQueryNeverOpened) {
  TTravelDb db(3, 1);
  TfrxReport report;
  TfrxDBDataset* ds = db.Bind(report, "Tuan", "select Id, XianLu from tuan");
  EXPECT_EQ(ds->GetDisplayWidth("XianLu"), 40);
  EXPECT_FALSE(ds->DataSet()->Active());
  // A name the result does not have, and a statement that fails, give the default width.
  EXPECT_EQ(ds->GetDisplayWidth("Nothing"), 10);
  TfrxDBDataset* broken = db.Bind(report, "Broken", "select * from no_such_table");
  EXPECT_EQ(broken->GetDisplayWidth("XianLu"), 10);
  EXPECT_FALSE(broken->DataSet()->Active());
}

}  // namespace
