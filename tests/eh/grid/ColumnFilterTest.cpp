#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"

namespace {

using gridtest::TGridFixture;

class ColumnFilterTest : public ::testing::Test, public TGridFixture {
protected:
  void SetUp() override {
    gridtest::Exec(*Db, "create table cities (Code integer, City varchar(20))");
    gridtest::Exec(*Db, "insert into cities values (10, '北京'), (20, '上海'), (30, '西安')");
    Cities = gridtest::OpenQuery(*Db, "select * from cities order by Code");
    CitySource.SetDataSet(Cities.get());
  }
  void TearDown() override { CitySource.SetDataSet(nullptr); }
  TSTColumnFilterEh* Filter(int col) { return Grid->Columns()->ColumnAt(col)->STFilter(); }

  std::unique_ptr<TADOQuery> Cities;
  TDataSource CitySource;
};

TEST_F(ColumnFilterTest, TypedTextIsParsedByTheFieldsKindAndReadsBack) {
  struct Case {
    int Column;
    const char* Typed;
    TFilterOpCodeEh First;
    const char* ReadBack;
  } cases[] = {
      {2, "> 10 AND < 20", focGreater, "> 10 AND < 20"},
      {1, "abc", focLike, "~ 'abc'"},
      {0, "IN (1,2)", focIn, "In (1,2)"},
      {3, "1,2", focIn, "In (1,2)"},
      {4, "= NULL", focIsNull, "=Null"},
      {1, "<> null", focIsNotNull, "<>Null"},
      {1, "NOT IN (a,b) OR c", focNotIn, "!In ('a','b') OR ~ 'c'"},
      {1, "", focNone, ""},
  };
  for (const Case& c : cases) {
    TSTColumnFilterEh* f = Filter(c.Column);
    f->SetExpressionStr(c.Typed);
    EXPECT_EQ(f->ExpressionStr(), c.Typed);
    EXPECT_EQ(f->Expression().FirstOperator, c.First) << c.Typed;
    EXPECT_EQ(f->ExpressionText(), c.ReadBack) << c.Typed;
  }
  EXPECT_EQ(Filter(2)->Expression().ValueKind, fvkNumber);
  EXPECT_DOUBLE_EQ(Filter(2)->SecondOperandValue().AsDouble(), 20);
  EXPECT_EQ(Filter(1)->FilterFieldName(), "Name");
  // A syntax error reaches the caller; the typed text is kept from before.
  EXPECT_THROW(Filter(2)->SetExpressionStr("> 1 < 2"), Exception);
  EXPECT_EQ(Filter(2)->ExpressionStr(), "> 10 AND < 20");
}

TEST_F(ColumnFilterTest, KeyListFilterLooksTheTextUpInItsList) {
  TSTColumnFilterEh* f = Filter(3);  // Seats stands in for a city code here
  f->SetKeyField("Code");
  f->SetListField("City");
  f->SetListSource(&CitySource);
  EXPECT_TRUE(f->HasDropDownButton());
  EXPECT_EQ(f->List()->Count(), 3);
  EXPECT_EQ(f->List()->Strings(1), "上海");
  EXPECT_EQ(f->Keys()->Strings(1), "20");
  f->SetExpressionStr("上海");
  EXPECT_EQ(f->FirstOperandValue().AsInteger(), 20);
  EXPECT_EQ(f->Expression().FirstOperator, focIn);
  EXPECT_EQ(f->ExpressionText(), "上海");
  // A text that is not in the list becomes an is-null condition; empty clears it.
  f->SetExpressionStr("广州");
  EXPECT_TRUE(VarIsNull(f->KeyValues()));
  EXPECT_EQ(f->Expression().FirstOperator, focIsNull);
  f->SetExpressionStr("");
  EXPECT_EQ(f->Expression().FirstOperator, focNone);
  f->SetExpressionStr("西安");
  f->Clear();
  EXPECT_TRUE(VarIsNull(f->KeyValues()));
  EXPECT_EQ(f->ExpressionStr(), "");
  // Reopening the list reads it again, without doubling it.
  Cities->Close();
  Cities->Open();
  EXPECT_EQ(f->List()->Count(), 3);
}

TEST_F(ColumnFilterTest, KeyListWithoutAnyListDataSetFindsNothing) {
  TSTColumnFilterEh* f = Filter(1);
  f->SetKeyField("Code");
  f->SetListField("City");
  f->SetExpressionStr("上海");  // no list data set: nothing is looked up
  EXPECT_EQ(f->Expression().FirstOperator, focIsNull);
  EXPECT_EQ(f->ExpressionText(), "=Null");
  EXPECT_FALSE(f->HasDropDownButton());
}

// A filter drops a list down when it has a list source of its own, or when the grid works
// through its data set's memory-table interface, which keeps the lists of values itself.
TEST_F(ColumnFilterTest, TheDropDownButtonComesWithAListSourceOrAMemoryTable) {
  EXPECT_FALSE(Filter(1)->HasDropDownButton());
  Filter(1)->SetListSource(&CitySource);
  EXPECT_TRUE(Filter(1)->HasDropDownButton());
  Filter(1)->SetListSource(nullptr);
  gridtest::TMemQuery mem;
  mem.SetConnection(Db.get());
  mem.SQL()->SetText("select * from tours order by Id");
  mem.Open();
  Source.SetDataSet(&mem);
  Grid->SetUseMemTable(true);
  ASSERT_NE(Grid->MemTable(), nullptr);
  EXPECT_TRUE(Filter(1)->HasDropDownButton());
  Grid->SetUseMemTable(false);
  EXPECT_FALSE(Filter(1)->HasDropDownButton());
  Source.SetDataSet(Tours.get());
}

TEST_F(ColumnFilterTest, FilterRowVisibilityAddsAHeaderRow) {
  EXPECT_EQ(Grid->HeaderRows(), 1);
  Grid->STFilter()->SetVisible(true);
  EXPECT_EQ(Grid->HeaderRows(), 2);
  EXPECT_EQ(Grid->FixedRows(), 2);
  TSTDBGridEhFilter copy(nullptr);
  copy.Assign(Grid->STFilter());
  EXPECT_TRUE(copy.Visible());
  Grid->STFilter()->SetVisible(false);
  EXPECT_EQ(Grid->HeaderRows(), 1);
  // A column filter copies its list settings.
  Filter(0)->SetKeyField("Code");
  Filter(0)->SetVisible(false);
  Filter(1)->Assign(Filter(0));
  EXPECT_EQ(Filter(1)->KeyField(), "Code");
  EXPECT_FALSE(Filter(1)->Visible());
}

class CountingFeatures : public TDatasetFeaturesEh {
public:
  explicit CountingFeatures(int* filters, int* sorts) : TDatasetFeaturesEh(TCustomADODataSet::StaticClass()), F(filters), S(sorts) {}
  void ApplyFilter(TCustomDBGridEh* grid, TDataSet* dataSet, bool isReopen) override {
    // Filters the tours by the Name column's filter, as a data set class's helper would.
    ++*F;
    EXPECT_TRUE(isReopen);
    const TSTFilterExpressionEh& e = grid->Columns()->ColumnAt(1)->STFilter()->Expression();
    dataSet->SetFilter(e.FirstOperator == focNone ? String() : "Name = '" + VarToStr(e.FirstOperand) + "'");
    dataSet->SetFiltered(e.FirstOperator != focNone);
  }
  void ApplySorting(TCustomDBGridEh*, TDataSet*, bool) override { ++*S; }
  int* F;
  int* S;
};

TEST_F(ColumnFilterTest, DataServiceHandsFilteringToTheDataSetsFeatures) {
  int filters = 0, sorts = 0;
  Grid->ApplyFilter();  // nothing registered: nothing happens
  EXPECT_EQ(filters, 0);
  RegisterDatasetFeaturesEh(std::make_unique<CountingFeatures>(&filters, &sorts));
  Grid->SumList()->SetActive(true);
  Grid->Columns()->ColumnAt(0)->Footer()->SetValueType(fvtCount);
  Grid->Columns()->ColumnAt(1)->STFilter()->SetExpressionStr("Guilin");
  Grid->ApplyFilter();
  EXPECT_EQ(filters, 1);
  EXPECT_EQ(Tours->RecordCount(), 1);
  EXPECT_EQ(Grid->FooterCellText(0, 0), "1");  // the footers follow the filter
  Grid->ApplySorting();
  EXPECT_EQ(sorts, 1);
  // The program-wide handler, and the grid's own, replace the default.
  int service = 0, own = 0;
  DBGridEhDataService()->OnApplyFilter = [&](TCustomDBGridEh*) { ++service; };
  Grid->ApplyFilter();
  Grid->OnApplyFilter = [&](TObject*) { ++own; };
  Grid->ApplyFilter();
  EXPECT_EQ(service, 1);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(filters, 1);
  DBGridEhDataService()->OnApplyFilter = nullptr;
  ClearDatasetFeatures();
}

}  // namespace
