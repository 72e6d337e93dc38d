/*
 * Checks the enquiry and sign-up tables on a database file made new for each test, with the master
 * tables beside them because sign-ups take number, route and departure from a tour group. Rows are
 * saved through a set that has been queried, then read back through criteria, through Navigate by
 * Id, or removed by the static delete.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/data/FrontDeskTables.h"
#include "app/data/MasterTables.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DialogService.h"

namespace {

class FrontDeskTablesTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = std::filesystem::path(::testing::TempDir()) / ("travel-front-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    auto file = Dir / "travel.mdb";
    std::filesystem::remove(file);
    InitializeDatabaseUnit();
    ASSERT_TRUE(AppDatabase->Connect("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string()));
    CreateMasterTables(*AppDatabase);
    CreateFrontDeskTables(*AppDatabase);
  }
  void TearDown() override {
    FinalizeDatabaseUnit();
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
  }
  std::filesystem::path Dir;

  // Saves a group departing on 1 May 2013 and returns the Id that SaveRecord put into the record.
  // The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a
  // value.
  int AddGroup(const char* number, const char* route) {
    RTuanDui g;
    g.TuanDuiBianHao = number;
    g.XianluMingCheng = route;
    g.ChuTuanShiJian = VarFromDateTime(EncodeDate(2013, 5, 1));
    TTuanDuiSet set;
    TTuanDuiWhere where;
    set.Query(where);
    EXPECT_TRUE(set.SaveRecord(g));
    return g.Id;
  }

  TScriptedDialogService Dialogs;
};

TEST_F(FrontDeskTablesTest, KeywordSearchesThreeColumns) {
  TYouKeZiXunSet set;
  TYouKeZiXunWhere where;
  set.Query(where);
  // The first three rows hold the keyword in a different column each and the fourth in none, so
  // the search must find exactly three.
  struct {
    const char* ZiXun;
    const char* YiXiang;
    const char* BeiZhu;
  } rows[] = {{"问桂林", "", ""}, {"", "想去桂林", ""}, {"", "", "桂林回访"}, {"九寨沟", "海南", "无"}};
  for (auto& r : rows) {
    RYouKeZiXun rec;
    rec.ZiXun = r.ZiXun;
    rec.YiXiang = r.YiXiang;
    rec.BeiZhu = r.BeiZhu;
    ASSERT_TRUE(set.SaveRecord(rec));
  }
  where.Fld("Keyword")->SetAsString("桂林");
  EXPECT_EQ(set.Query(where), 3);
  // The quick-add editors delete without a list.
  EXPECT_TRUE(TYouKeZiXunSet::DeleteFromTable(4));
  // The row went with the first call, so the second finds nothing to delete and answers false.
  EXPECT_FALSE(TYouKeZiXunSet::DeleteFromTable(4));
  where.Clear();
  where.IdFld()->SetAsInteger(-1);
  // An Id criterion of -1 sets no limit: the three remaining rows are found.
  EXPECT_EQ(set.Query(where), 3);
}

TEST_F(FrontDeskTablesTest, SignUpsAreReadWithTheirTourGroup) {
  int g1 = AddGroup("T001", "桂林山水");
  int g2 = AddGroup("T002", "九寨沟");
  TBaomingSet set;
  TBaomingWhere where;
  EXPECT_EQ(set.Query(where), 0);
  EXPECT_FALSE(set.IdField->DataSet() == nullptr);
  EXPECT_FALSE(set.Field("TuanduiId")->Visible());
  RBaoming a;
  a.TuanduiId = g1;
  a.YoukeXinming = "张三";
  a.TuanduiHao = "T001";  // what the editor took from the chosen group
  a.TuanduiXianlu = "桂林山水";
  a.YingJiaoKuan = 1999.5;
  ASSERT_TRUE(set.SaveRecord(a));
  EXPECT_EQ(set.Field("TuanduiHao")->AsString(), "T001") << "shown without a new query";
  // The group's number is left unset here, so the "T002" read further down can only come from the
  // group row itself.
  RBaoming b;
  b.TuanduiId = g2;
  b.YoukeXinming = "李四";
  ASSERT_TRUE(set.SaveRecord(b));
  RBaoming orphan;
  orphan.TuanduiId = 99;  // no such group
  orphan.YoukeXinming = "王五";
  ASSERT_TRUE(set.SaveRecord(orphan));

  where.Fld("TuanduiId")->SetAsInteger(g1);
  EXPECT_EQ(set.Query(where), 1);
  // The match is on exact text, including the two spaces before "and" and the parameter name W1,
  // so a change in how the SQL is put together shows up here.
  EXPECT_NE(set.Query()->SQL()->Text().find("where 1=1  and TuanduiId=:W1"), String::npos)
      << set.Query()->SQL()->Text();
  RBaoming read;
  set.ReadRecord(read);
  EXPECT_EQ(read.TuanduiXianlu, "桂林山水");
  EXPECT_DOUBLE_EQ(read.YingJiaoKuan, 1999.5);
  // The record saved above never set this departure; it is read from the group that TuanduiId
  // points to.
  EXPECT_DOUBLE_EQ(VarToDateTime(read.TuanduiChufa), EncodeDate(2013, 5, 1));
  where.Clear();
  EXPECT_EQ(set.Query(where), 3) << "the sign-up of a missing group still shows";
  where.Fld("TuanduiHao")->SetAsString("002");
  // The search works on the group's number too: "002" is part of T002 but not of T001, and the
  // sign-up without a group has no number to match.
  EXPECT_EQ(set.Query(where), 1);
  EXPECT_EQ(set.Field("YoukeXinming")->AsString(), "李四");

  RBaoming nav;
  // Navigate ignores the "002" criterion still set on the list: steps of 1 lead from a to b to
  // orphan, then answer false past the last row.
  ASSERT_TRUE(TBaomingSet::Navigate(a.Id, 1, nav));
  EXPECT_EQ(nav.YoukeXinming, "李四");
  EXPECT_EQ(nav.TuanduiHao, "T002");
  ASSERT_TRUE(TBaomingSet::Navigate(b.Id, 1, nav)) << "the sign-up without a group is reached too";
  EXPECT_EQ(nav.YoukeXinming, "王五");
  // The same record held "T002" a step earlier, so the empty text shows that Navigate overwrites
  // group values when there is no group.
  EXPECT_EQ(nav.TuanduiHao, "");
  EXPECT_FALSE(TBaomingSet::Navigate(orphan.Id, 1, nav));
  EXPECT_TRUE(TBaomingSet::DeleteFromTable(orphan.Id));
}

}  // namespace
