// The company profile, the numbered settings and the pick lists on both engines.
#include <gtest/gtest.h>

#include "ShellDbTestSupport.h"
#include "app/shell/Settings.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"

namespace {

class SettingsTest : public ShellDbTest {};
SHELL_DB_TEST_ENGINES(SettingsTest);

TEST_P(SettingsTest, CompanyProfileSavesIntoItsRowAndLoadsBack) {
  AppCompany->Load();
  EXPECT_EQ(AppCompany->Id, 0);
  EXPECT_EQ(AppCompany->CompanyName, "");
  AppCompany->CompanyName = "岫禾旅行社";
  AppCompany->Manager = "李";
  AppCompany->Tel = "010-1234'5";
  AppCompany->Profile = String(3000, 'p');
  AppCompany->Save();
  EXPECT_EQ(Count("Company"), 1);
  TCompany c;
  c.Load();
  EXPECT_EQ(c.CompanyName, "岫禾旅行社");
  EXPECT_EQ(c.Manager, "李");
  EXPECT_EQ(c.Tel, "010-1234'5");
  EXPECT_EQ(c.Profile, String(3000, 'p'));
  EXPECT_FALSE(c.Updated);
}

TEST_P(SettingsTest, CompanyProfileOnAnEmptyTableIsInserted) {
  AppDatabase->Execute("delete from Company");
  AppCompany->Load();
  EXPECT_EQ(AppCompany->Id, 0);
  EXPECT_EQ(AppCompany->Address, "");
  EXPECT_FALSE(AppCompany->Exists());
  AppCompany->Address = "北京";
  AppCompany->Updated = true;
  AppCompany->Save();
  TCompany c;
  c.Load();
  EXPECT_EQ(c.Address, "北京");
  EXPECT_TRUE(c.Updated);
  EXPECT_TRUE(c.Exists());
}

TEST_P(SettingsTest, FlagsMakeTheirRowOnFirstUse) {
  EXPECT_FALSE(AppKeyValues->DailyTipPrompt());
  EXPECT_EQ(Count("keyvalue"), 1);
  EXPECT_EQ(Value("select KeyId from keyvalue"), "1");
  AppDatabase->Execute("update keyvalue set Vstr='text', Vint=5 where KeyId=1");
  AppKeyValues->SetDailyTipPrompt(true);
  EXPECT_TRUE(AppKeyValues->DailyTipPrompt());
  // Setting a flag empties the key's other values.
  EXPECT_EQ(Value("select Vstr from keyvalue where KeyId=1"), "");
  EXPECT_EQ(Value("select Vint from keyvalue where KeyId=1"), "0");
  TKeyValue2 other;
  EXPECT_TRUE(other.DailyTipPrompt());
  EXPECT_FALSE(other.FeedbackPrompt());
  other.SetGetStartPrompt(true);
  EXPECT_TRUE(other.GetStartPrompt());
  EXPECT_TRUE(other.DailyTipPrompt());
  EXPECT_EQ(Count("keyvalue"), 3);
  // A key whose row is missing from the table is inserted by the write.
  EXPECT_TRUE(other.SetValues(9, "nine", true, 1.5, 9));
  EXPECT_EQ(Value("select Vstr from keyvalue where KeyId=9"), "nine");
  EXPECT_TRUE(other.GetFlag(9));
  // Writing one key leaves the others' cached values alone.
  EXPECT_TRUE(other.SetValues(1, "", false, 0, 0));
  EXPECT_FALSE(other.DailyTipPrompt());
  EXPECT_TRUE(other.GetStartPrompt());
  EXPECT_TRUE(other.GetFlag(9));
}

TEST_P(SettingsTest, PickListCountOnlyGrows) {
  EXPECT_EQ(AppPickLists->Count(), 0);
  AppDatabase->Execute("insert into options([Key], List) values (5, 'a')");
  AppDatabase->Execute("insert into options([Key], List) values (9, 'b')");
  AppPickLists->Refresh(true);
  EXPECT_EQ(AppPickLists->Count(), 2);
  AppPickLists->SetCount(3);
  EXPECT_EQ(AppPickLists->Count(), 3);
  EXPECT_EQ(Value("select max([Key]) from options"), "10");
  AppPickLists->SetCount(1);
  EXPECT_EQ(Count("options"), 3);
  TPickListSet fresh;
  EXPECT_EQ(fresh.Count(), 3);
}

// The settings read and set by name: each read and write goes through the table as the
// typed calls do, and a stream of the object carries none of them.
TEST_P(SettingsTest, SettingsAreReadAndSetByNameThroughTheirTables) {
  EXPECT_EQ(GetPropValue(AppKeyValues, "FeedbackPrompt").AsBoolean(), false);
  EXPECT_EQ(Value("select KeyId from keyvalue"), "0") << "the first read makes the key's row";
  SetPropValue(AppKeyValues, "DailyTipPrompt", Variant(true));
  SetPropValue(AppKeyValues, "GetStartPrompt", Variant(true));
  SetPropValue(AppKeyValues, "GetStartPrompt", Variant(false));
  TKeyValue2 other;
  EXPECT_TRUE(other.DailyTipPrompt());
  EXPECT_FALSE(GetPropValue(&other, "GetStartPrompt").AsBoolean());
  EXPECT_EQ(Count("keyvalue"), 3);

  AppDatabase->Execute("insert into options([Key], List) values (5, 'a')");
  AppDatabase->Execute("insert into options([Key], List) values (9, 'b')");
  EXPECT_EQ(GetOrdProp(AppPickLists, "Count"), 2);
  SetOrdProp(AppPickLists, "Count", 3);
  EXPECT_EQ(Value("select max([Key]) from options"), "10");
  SetOrdProp(AppPickLists, "Count", 1);
  EXPECT_EQ(Count("options"), 3);

  for (TComponent* settings : std::initializer_list<TComponent*>{AppKeyValues, AppPickLists}) {
    settings->SetName("Settings");
    TStringStream out;
    out.WriteComponent(settings);
    const String bytes = out.DataString();
    EXPECT_NE(bytes.find("Settings"), String::npos);
    for (const char* name : {"FeedbackPrompt", "DailyTipPrompt", "GetStartPrompt", "Count"})
      EXPECT_EQ(bytes.find(name), String::npos) << name;
  }
}

// A key whose inserted row the database removes again (here a rule of its own) is said in
// the operator's words, naming the setting, instead of being tried for ever.
TEST_P(SettingsTest, AKeyThatCannotBeReadBackIsToldInChinese) {
  if (GetParam() == dbtest::TEngine::SQLite) {
    AppDatabase->Execute("create trigger Vanish after insert on keyvalue begin delete from keyvalue where KeyId = new.KeyId; end");
  } else {
    AppDatabase->Execute("create function vanish() returns trigger language plpgsql as $$ begin "
                         "delete from keyvalue where KeyId = new.KeyId; return null; end $$");
    AppDatabase->Execute("create trigger Vanish after insert on keyvalue for each row execute function vanish()");
  }
  try {
    AppKeyValues->EnsureKey(7);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "系统设置的第 7 项写入数据表 keyvalue 后无法读回, 请检查数据库.");
  }
  EXPECT_EQ(Count("keyvalue"), 0);
}

}  // namespace
