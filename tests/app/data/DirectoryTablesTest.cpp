/*
 * Runs the directory row sets against a database file made new for each test. The fixture connects
 * the shared AppDatabase and creates the tables before a test body runs. A where object holds the
 * search criteria, Query(where) loads the matching rows, and reading or deleting then works on the
 * row where the cursor stands, so Locate has to come first.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/data/DirectoryTables.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DialogService.h"

namespace {

class DirectoryTablesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    Dir = std::filesystem::path(::testing::TempDir()) / ("travel-dirs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    auto file = Dir / "travel.mdb";
    // A leftover file would bring old rows with it and break the tests that expect an empty
    // timetable or a first Id of 1.
    std::filesystem::remove(file);
    InitializeDatabaseUnit();
    ASSERT_TRUE(AppDatabase->Connect("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string()));
    CreateDirectoryTables(*AppDatabase);
  }
  void TearDown() override {
    FinalizeDatabaseUnit();
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
  }
  std::filesystem::path Dir;
  TScriptedDialogService Dialogs;
};

TEST_F(DirectoryTablesTest, TimetableSearchAndEmptyTimes) {
  THuoCheSet set;
  THuoCheWhere where;
  EXPECT_EQ(set.Query(where), 0);
  for (const char* train : {"K21", "T8", "Z1"}) {
    RHuoChe r;
    r.CheChi = train;
    // Only T8 gets a departure time; K21 and Z1 keep the unset value that must come back as Null.
    if (String(train) == "T8") r.ShiFaShiJian = VarFromDateTime(EncodeTime(8, 30, 0, 0));
    ASSERT_TRUE(set.SaveRecord(r));
  }
  where.Fld("CheChi")->SetAsString("1");
  // The criterion matches anywhere in the text: K21 and Z1 contain "1", T8 does not.
  EXPECT_EQ(set.Query(where), 2) << "every train whose number contains 1";
  where.Clear();
  EXPECT_EQ(set.Query(where), 3);
  ASSERT_TRUE(set.Query()->Locate("CheChi", Variant("K21"), {}));
  RHuoChe r;
  set.ReadRecord(r);
  EXPECT_TRUE(VarIsNull(r.ShiFaShiJian)) << "a Null departure reads back as Null";
  ASSERT_TRUE(set.Query()->Locate("CheChi", Variant("T8"), {}));
  set.ReadRecord(r);
  // A time is a fraction of a day, so 8:30 is 510/1440, about 0.354167, and is compared with a
  // tolerance.
  EXPECT_NEAR(VarToDateTime(r.ShiFaShiJian), EncodeTime(8, 30, 0, 0), 1e-9);
  // The cursor still stands on T8, so that row goes and the open list drops from three to two
  // without a new query.
  EXPECT_TRUE(set.DeleteCurrent());
  EXPECT_EQ(set.Query()->RecordCount(), 2);
}

TEST_F(DirectoryTablesTest, FirstHotelGetsIdOne) {
  TJiuDianSet set;
  TJiuDianWhere where;
  set.Query(where);
  RJiuDian r;
  r.JiuDianMingChen = "国际饭店";
  ASSERT_TRUE(set.SaveRecord(r));
  // SaveRecord writes the new Id back into the record passed to it.
  EXPECT_EQ(r.Id, 1);
  TLunChuanWhere ships;
  EXPECT_EQ(ships.Fld("ShiFaZhan"), ships.Fld("ShiFazhan")) << "names match without regard to case";
}

// The four contact directories share their columns; the ticket offices name their name
// column and its search field "场所名称", the visa agencies the column "单位名称"; the others
// keep "名称".
TEST_F(DirectoryTablesTest, ContactDirectoriesNameTheirNameColumn) {
  TDingPiaoSet tickets;
  TQianZhengSet visas;
  TDaoYouSet guides;
  TCheDuiSet coaches;
  struct TCase {
    const char* Table;
    TDataSet* Query;
    TField* Criterion;
    const char* Caption;
    const char* SearchCaption;
  };
  TDingPiaoWhere ticketsWhere;
  TQianZhengWhere visasWhere;
  TDaoYouWhere guidesWhere;
  TCheDuiWhere coachesWhere;
  for (const TCase& c : {TCase{"dingpiao", tickets.Query(), ticketsWhere.Fld("MingChen"), "场所名称", "场所名称"},
                         TCase{"qianzheng", visas.Query(), visasWhere.Fld("MingChen"), "单位名称", "名称"},
                         TCase{"daoyou", guides.Query(), guidesWhere.Fld("MingChen"), "名称", "名称"},
                         TCase{"chedui", coaches.Query(), coachesWhere.Fld("MingChen"), "名称", "名称"}}) {
    EXPECT_EQ(c.Query->FieldByName("MingChen")->DisplayLabel(), c.Caption) << c.Table;
    EXPECT_EQ(c.Criterion->DisplayLabel(), c.SearchCaption) << c.Table;
  }
}

}  // namespace
