/*
 * Tests the producer that keeps sums, averages and counts over a data set. Attaching a data set
 * and activating the producer hooks the data set's events and runs a full pass; later posts and
 * deletes adjust the totals, while a changed filter or a moved master brings a new pass. The
 * fixture prepares four aggregates over the tours table but leaves activation to each test, so
 * that handlers, cursor or field names can be set first. The last two tests cover record numbering
 * for data sets that have none, directly and through a grid's scroll bar.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBSumLst.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "platform/rtl/Properties.h"

namespace {

// A data set that cannot number its records, so that its users number them by bookmarks.
class TUnsequencedDataSet : public TADODataSet {
  TRAVEL_CLASS(TUnsequencedDataSet, TADODataSet)
public:
  using TADODataSet::TADODataSet;
  bool IsSequenced() const override { return false; }
};
TRAVEL_IMPLEMENT_CLASS(TUnsequencedDataSet, TADODataSet)

// A query that publishes a master source, as detail data sets do.
class TDetailQuery : public TADOQuery {
  TRAVEL_CLASS(TDetailQuery, TADOQuery)
public:
  using TADOQuery::TADOQuery;
  TDataSource* MasterSource() const { return FMasterSource; }
  void SetMasterSource(TDataSource* v) { FMasterSource = v; }

private:
  // Not owned: the class never deletes it, so the source has to outlive its use here.
  TDataSource* FMasterSource = nullptr;
};
TRAVEL_IMPLEMENT_CLASS(TDetailQuery, TADOQuery)
TRAVEL_PUBLISHED(TDetailQuery) { P.Property("MasterSource", &TDetailQuery::MasterSource, &TDetailQuery::SetMasterSource); }

// Converts the currency value for comparison. Tests that care about the exact stored digits read
// AggregateValue.Value instead, which counts ten-thousandths: 41667 is 4.1667.
double Value(TDBSum* s) { return s->AggregateValue.ToDouble(); }

class SumListTest : public ::testing::Test {
protected:
  void SetUp() override {
    Db = gridtest::OpenFreshDatabase();
    gridtest::CreateTours(*Db);
    Tours = gridtest::OpenQuery(*Db, "select * from tours order by Id");
    // No operation is set here, so this aggregate relies on the default, which sums. CountAll
    // below has no field and counts records, while CountSeats counts records whose Seats is not
    // null.
    Sum = Producer.Aggregates()->Add();
    Sum->SetFieldName("Price");
    Avg = Producer.Aggregates()->Add();
    Avg->SetGroupOperation(goAvg);
    Avg->SetFieldName("Rating");
    CountAll = Producer.Aggregates()->Add();
    CountAll->SetGroupOperation(goCount);
    CountSeats = Producer.Aggregates()->Add();
    CountSeats->SetGroupOperation(goCount);
    CountSeats->SetFieldName("Seats");
    Producer.SumListChanged = [this](TObject*) { ++Changes; };
  }

  void Activate() {
    Producer.AttachDataSet(Tours.get());
    Producer.SetActive(true);
  }

  // A failed ASSERT leaves only this helper. The calling test goes on, with the cursor wherever
  // the failed search left it.
  void Goto(int id) { ASSERT_TRUE(Tours->Locate("Id", Variant(id), {})); }

  // Members are destroyed in reverse order, so the producer goes before the query it is attached
  // to, and the query before its connection.
  std::unique_ptr<TADOConnection> Db;
  std::unique_ptr<TADOQuery> Tours;
  TDBSumListProducer Producer{nullptr};
  TDBSum *Sum = nullptr, *Avg = nullptr, *CountAll = nullptr, *CountSeats = nullptr;
  int Changes = 0;
};

TEST_F(SumListTest, FullPassComputesEveryAggregateAndLeavesTheFirstRecord) {
  // Starts away from the first record, so that ending on Id 1 shows the pass itself moved the
  // cursor.
  Goto(3);
  Activate();
  EXPECT_TRUE(Producer.EventsHooked());
  EXPECT_DOUBLE_EQ(Value(Sum), 2450.75);
  EXPECT_EQ(Avg->AggregateValue.Value, 41667);  // 12.5 / 3, four decimals
  EXPECT_EQ(Avg->NotNullCount, 3);
  EXPECT_DOUBLE_EQ(Value(CountAll), 4);
  EXPECT_DOUBLE_EQ(Value(CountSeats), 3);
  EXPECT_EQ(Tours->FieldByName("Id")->AsInteger(), 1);
  EXPECT_GT(Changes, 0);
  // The field name matches without regard to case, but operation and field must both match, so a
  // sum over Rating is not found.
  EXPECT_EQ(Producer.FindAggregate(goAvg, "rating"), Avg);
  EXPECT_EQ(Producer.FindAggregate(goSum, "Rating"), nullptr);
}

// One edit of one record and the totals expected after it. AvgCount is the number of non-null
// ratings, the divisor of the average. The count of records is not listed because an edit cannot
// change it.
struct EditCase {
  const char* Name;
  int Id;
  const char* Field;
  Variant NewValue;
  bool Post;
  double Sum, Avg, CountSeats;
  int AvgCount;
};

class SumListEditTest : public SumListTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(SumListEditTest, PostReplacesTheRecordsContribution) {
  const EditCase& c = GetParam();
  Activate();
  Goto(c.Id);
  Tours->Edit();
  Tours->FieldByName(c.Field)->SetAsVariant(c.NewValue);
  if (c.Post) Tours->Post();
  else Tours->Cancel();
  EXPECT_DOUBLE_EQ(Value(Sum), c.Sum);
  // The average is held to four decimals, 4.1667 for 12.5 / 3, so the tolerance is half a unit of
  // the last decimal.
  EXPECT_NEAR(Value(Avg), c.Avg, 0.00005);
  EXPECT_EQ(Avg->NotNullCount, c.AvgCount);
  EXPECT_DOUBLE_EQ(Value(CountSeats), c.CountSeats);
  EXPECT_DOUBLE_EQ(Value(CountAll), 4);
}

// The rows cover value to value, value to null and null to value, where the divisor changes too.
// Clearing the price of record 1 takes off 1200.5, leaving 1250.25. Clearing the rating of record
// 4 takes off 5 and one from the count, giving 7.5 / 2 = 3.75.
INSTANTIATE_TEST_SUITE_P(
    Cases, SumListEditTest,
    ::testing::Values(
        EditCase{"PriceUpByFive", 2, "Price", Variant(805.0), true, 2455.75, 12.5 / 3, 3, 3},
        EditCase{"CancelChangesNothing", 2, "Price", Variant(805.0), false, 2450.75, 12.5 / 3, 3, 3},
        EditCase{"PriceToNull", 1, "Price", Null(), true, 1250.25, 12.5 / 3, 3, 3},
        EditCase{"NullPriceFilled", 3, "Price", Variant(99.5), true, 2550.25, 12.5 / 3, 3, 3},
        EditCase{"RatingToNull", 4, "Rating", Null(), true, 2450.75, 3.75, 3, 2},
        EditCase{"NullRatingFilled", 2, "Rating", Variant(1.0), true, 2450.75, 13.5 / 4, 3, 4},
        EditCase{"SeatsFilled", 4, "Seats", Variant(12), true, 2450.75, 12.5 / 3, 4, 3},
        EditCase{"SeatsCleared", 1, "Seats", Null(), true, 2450.75, 12.5 / 3, 2, 3}),
    [](const ::testing::TestParamInfo<EditCase>& i) { return i.param.Name; });

TEST_F(SumListTest, InsertPostAndDeleteAdjustTheTotals) {
  Activate();
  Tours->Append();
  Tours->FieldByName("Id")->SetAsInteger(5);
  Tours->FieldByName("Price")->SetAsFloat(100);
  Tours->Post();
  EXPECT_DOUBLE_EQ(Value(Sum), 2550.75);
  EXPECT_DOUBLE_EQ(Value(CountAll), 5);
  EXPECT_DOUBLE_EQ(Value(CountSeats), 3);  // the new record has no seats
  Goto(4);
  // Record 4 takes its price of 450.25 and its rating of 5 with it: 2550.75 - 450.25 = 2100.5. It
  // has no seats, so that count stays at 3.
  Tours->Delete();
  EXPECT_DOUBLE_EQ(Value(Sum), 2100.5);
  EXPECT_DOUBLE_EQ(Value(Avg), 3.75);
  EXPECT_EQ(Avg->NotNullCount, 2);
  EXPECT_DOUBLE_EQ(Value(CountAll), 4);
  EXPECT_DOUBLE_EQ(Value(CountSeats), 3);
}

TEST_F(SumListTest, AverageIsHeldWithFourDecimalsAndZeroWithoutValues) {
  auto set = std::make_unique<TADODataSet>();
  set->FieldDefs().Add("V", ftFloat);
  set->CreateDataSet();
  for (double v : {1.0, 2.0, 2.0}) set->AppendRecord({TDbValue::Float(v)});
  TDBSumListProducer p(nullptr);
  TDBSum* a = p.Aggregates()->Add();
  a->SetGroupOperation(goAvg);
  a->SetFieldName("V");
  p.AttachDataSet(set.get());
  p.SetActive(true);
  // 5 / 3 rounded to four decimals is 1.6667, held as 16667.
  EXPECT_EQ(a->AggregateValue.Value, 16667);
  // Clearing every value leaves no base for the average.
  for (set->First(); !set->Eof(); set->Next()) {
    set->Edit();
    set->FieldByName("V")->Clear();
    set->Post();
  }
  EXPECT_EQ(a->NotNullCount, 0);
  EXPECT_EQ(a->AggregateValue.Value, 0);
}

TEST_F(SumListTest, ChainsTheDataSetsOwnHandlersAndPutsThemBack) {
  std::vector<std::string> log;
  // Both handlers are set before activation, because the producer saves the ones it finds when it
  // hooks the events and calls them from its own.
  Tours->AfterPost = [&](TDataSet*) { log.push_back("post sees sum " + std::to_string(Value(Sum))); };
  Tours->BeforeDelete = [&](TDataSet*) { log.push_back("delete sees sum " + std::to_string(Value(Sum))); };
  Activate();
  Goto(2);
  Tours->Edit();
  Tours->FieldByName("Price")->SetAsFloat(810);
  Tours->Post();
  Tours->Delete();
  // The saved AfterPost runs after the producer's work, the saved BeforeDelete before it.
  EXPECT_EQ(log, (std::vector<std::string>{"post sees sum 2460.750000", "delete sees sum 2460.750000"}));
  // The delete takes off the edited price, not the original one: 2460.75 - 810 = 1650.75.
  EXPECT_DOUBLE_EQ(Value(Sum), 1650.75);
  Producer.SetActive(false);
  EXPECT_FALSE(Producer.EventsHooked());
  EXPECT_DOUBLE_EQ(Value(Sum), 0);
  // An edit without changes still posts, which is enough to fire AfterPost and add the third log
  // entry.
  Tours->Edit();
  Tours->Post();
  EXPECT_EQ(log.size(), 3u);  // the own handler is back in place
}

TEST_F(SumListTest, ExternalRecalcLeavesTheValuesToTheHost) {
  int after = 0;
  Producer.OnAfterRecalcAll = [&](TObject*) { ++after; };
  Activate();
  EXPECT_EQ(after, 1);
  // Switching to external mode clears the totals at once. From then on OnRecalcAll supplies them,
  // and OnAfterRecalcAll is not raised, so its count stays at 1.
  Producer.SetExternalRecalc(true);
  EXPECT_DOUBLE_EQ(Value(Sum), 0);
  Producer.OnRecalcAll = [&](TObject* p) {
    static_cast<TDBSumListProducer*>(p)->Aggregates()->Items(0)->AggregateValue = Currency::FromInt(7);
  };
  Producer.RecomputeAll();
  EXPECT_DOUBLE_EQ(Value(Sum), 7);
  EXPECT_EQ(after, 1);
}

TEST_F(SumListTest, FilterChangeIsNoticedAtTheNextScroll) {
  Activate();
  Tours->SetFilter("Price > 500");
  Tours->SetFiltered(true);  // filtering scrolls to the first visible record
  Tours->Next();
  // Records 1 and 2 pass the filter: 1200.5 + 800 = 2000.5. The record with a null price is
  // filtered out as well.
  EXPECT_DOUBLE_EQ(Value(Sum), 2000.5);
  EXPECT_DOUBLE_EQ(Value(CountAll), 2);
}

TEST_F(SumListTest, AggregateOverAMissingFieldRaisesButTheStateIsRestored) {
  Sum->SetFieldName("NoSuchField");  // no data set yet: nothing computed
  Producer.AttachDataSet(Tours.get());
  // Drops earlier notifications, so the check below counts those of the failing activation alone.
  Changes = 0;
  EXPECT_THROW(Producer.SetActive(true), EDatabaseError);
  EXPECT_FALSE(Producer.InRecompute());
  EXPECT_GT(Changes, 0);
  // Controls left disabled after the exception would keep bound controls from following the data
  // set.
  EXPECT_FALSE(Tours->ControlsDisabled());
}

TEST_F(SumListTest, MovingTheMasterRecomputesTheDetail) {
  gridtest::Exec(*Db, "create table legs (TourId integer, Km float)");
  gridtest::Exec(*Db, "insert into legs values (1, 10), (1, 20), (2, 5)");
  TDataSource master;
  master.SetDataSet(Tours.get());
  TDetailQuery legs;
  legs.SetConnection(Db.get());
  legs.SQL()->SetText("select * from legs");
  legs.SetMasterSource(&master);
  legs.Open();
  TDBSumListProducer p(nullptr);
  TDBSum* km = p.Aggregates()->Add();
  km->SetFieldName("Km");
  p.AttachDataSet(&legs);
  p.SetActive(true);
  EXPECT_EQ(p.MasterDataSet(), Tours.get());
  // The query has no condition on the master, so the sum covers the legs of both tours: 10 + 20 +
  // 5.
  EXPECT_DOUBLE_EQ(Value(km), 35);
  int passes = 0;
  // Set after activation, so the first full pass is not counted and each move of the master adds
  // one.
  p.OnRecalcAll = [&](TObject*) { ++passes; };
  Tours->Next();
  Tours->Next();
  EXPECT_EQ(passes, 2);
  // The detail's own scrolling does not recompute while its filter stays.
  legs.Next();
  EXPECT_EQ(passes, 2);
  p.SetActive(false);
  // The master had no AfterScroll handler of its own, so an empty one shows that the producer's
  // hook is gone.
  EXPECT_FALSE(static_cast<bool>(Tours->AfterScroll));
}

TEST(SumListNumbering, UnsequencedDataSetIsNumberedByBookmarks) {
  TUnsequencedDataSet set;
  set.FieldDefs().Add("N", ftInteger);
  set.CreateDataSet();
  for (int n : {10, 20, 30}) set.AppendRecord({TDbValue::Integer(n)});
  TDBSumListProducer p(nullptr);
  p.AttachDataSet(&set);
  EXPECT_FALSE(p.IsRecordNumbered());
  p.SetActive(true);
  // Numbering by bookmarks starts with this switch; being active is not enough. Numbers run from
  // 1, so record 3 is the one holding 30.
  p.SetVirtualRecords(true);
  EXPECT_TRUE(p.IsRecordNumbered());
  EXPECT_EQ(p.RecordTotal(), 3);
  p.GoToRecordNumber(3);
  EXPECT_EQ(set.FieldByName("N")->AsInteger(), 30);
  EXPECT_EQ(p.CurrentRecordNumber(), 3);
  set.First();
  set.Next();
  // The data set was moved directly, not through the producer, and the number still follows the
  // cursor.
  EXPECT_EQ(p.CurrentRecordNumber(), 2);
  // An inserted record is placed where the data set puts it.
  set.Insert();
  set.FieldByName("N")->SetAsInteger(15);
  set.Post();
  EXPECT_EQ(p.RecordTotal(), 4);
  std::vector<int> order;
  for (int i = 1; i <= p.RecordTotal(); ++i) {
    p.GoToRecordNumber(i);
    order.push_back(set.FieldByName("N")->AsInteger());
  }
  std::vector<int> walk;
  for (set.First(); !set.Eof(); set.Next()) walk.push_back(set.FieldByName("N")->AsInteger());
  // Compares numbering with a plain walk instead of a fixed list, so the test does not depend on
  // where the insert lands.
  EXPECT_EQ(order, walk);
  p.GoToRecordNumber(1);
  set.Delete();
  EXPECT_EQ(p.RecordTotal(), 3);
  set.Close();
  EXPECT_EQ(p.RecordTotal(), 0);
}


// A grid over a data set that cannot number its records takes the numbers from its sum list
// once that keeps them: the vertical bar runs over every record and its thumb goes to one.
TEST(SumListNumbering, TheGridsScrollBarNumbersRecordsByTheSumList) {
  THarness H;
  TUnsequencedDataSet set;
  set.FieldDefs().Add("N", ftInteger);
  set.CreateDataSet();
  for (int n = 1; n <= 60; ++n) set.AppendRecord({TDbValue::Integer(n)});
  set.First();
  TDataSource source;
  source.SetDataSet(&set);
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetPosition(poDesigned);
  form->SetBoundsRect(TRect{0, 0, 400, 300});
  // The form owns the grid and deletes it, so there is no delete here.
  auto* grid = new TDBGridEh(form.get());
  grid->SetParent(form.get());
  grid->SetBounds(0, 0, 380, 280);
  grid->SetDataSource(&source);
  form->Show();
  H.RunUntilIdle();
  // Reads the bar afresh on each call, as its range and position change during the test.
  auto info = [&] {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    GetScrollInfo(grid->Handle(), SB_VERT, si);
    return si;
  };
  // Without numbers: the three-position bar.
  EXPECT_EQ(info().nMax, 4);
  grid->SumList()->SetActive(true);
  grid->SumList()->SetVirtualRecords(true);
  set.First();
  H.RunUntilIdle();
  const int page = grid->VisibleDataRowCount();
  SCROLLINFO si = info();
  EXPECT_EQ(si.nMin, 1);
  // A scroll bar's highest reachable position is nMax - nPage + 1. Adding page - 1 to the range
  // makes that exactly 60, the last record; with a page of 10, nMax is 69.
  EXPECT_EQ(si.nMax, 60 + page - 1);
  EXPECT_EQ(static_cast<int>(si.nPage), page);
  EXPECT_EQ(si.nPos, 1);
  set.Last();
  H.RunUntilIdle();
  EXPECT_EQ(info().nPos, 60);
  // The thumb dropped at 25 goes to the 25th record.
  SendMessage(grid->Handle(), WM_VSCROLL, MAKEWPARAM(static_cast<Word>(SB_THUMBPOSITION), 25), 0);
  H.RunUntilIdle();
  EXPECT_EQ(set.FieldByName("N")->AsInteger(), 25);
  EXPECT_EQ(info().nPos, 25);
  // The grid goes first, while the source and data set it is bound to still exist. The source is
  // then detached from the data set.
  form.reset();
  source.SetDataSet(nullptr);
}

}  // namespace
