// The business model reached by name, as stored forms and the object inspector reach it:
// the search criteria classes found by their names, each publishing its criteria
// fields read-only in the order of its criteria, and the data-set wrappers' published data
// set and statement.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/data/DirectoryTables.h"
#include "app/data/FrontDeskTables.h"
#include "app/data/MasterTables.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"

namespace {

std::vector<String> Names(const std::vector<PPropInfo>& Infos) {
  std::vector<String> names;
  for (PPropInfo p : Infos) names.push_back(p->Name);
  return names;
}

// The properties a class declares itself, in its order.
std::vector<PPropInfo> Own(TClass Class) {
  std::vector<PPropInfo> own;
  for (PPropInfo p : GetPropInfos(Class))
    if (p->DeclaringClass == Class) own.push_back(p);
  return own;
}

struct TPublishedCase {
  const char* Class;
  std::vector<String> Own;  // in the order the class promises
};

// Every criteria class by its name, with its criteria in the order they are applied.
const std::vector<TPublishedCase>& CriteriaClasses() {
  static const std::vector<TPublishedCase> cases = {
      {"TXianLuWhere",
       {"IdFld", "QuyvFld", "ShiFaDiFld", "MuDiDiFld", "MingChengFld", "JiaoTongFld", "TianShu1Fld", "TianShu2Fld",
        "ShiShuFld", "DenJiFld", "LieXinFld", "ChengRenJia1Fld", "ChengRenJia2Fld", "ErTongJia1Fld", "ErTongJia2Fld",
        "RiChengFld", "ShuoMingFld"}},
      {"TTuanDuiWhere",
       {"IdFld", "XianluMingChengFld", "XianluQvyvFld", "TuanDuiBianHaoFld", "TuanDuiDenJiFld", "ShiShuBiaoZhunFld",
        "ChuTuanShiJian1Fld", "ChuTuanShiJian2Fld", "HuiTuanShiJian1Fld", "HuiTuanShiJian2Fld", "DaoYouRenShu1Fld",
        "DaoYouRenShu2Fld", "DaoYouDenJiFld", "ZhuiDaRenShu1Fld", "ZhuiDaRenShu2Fld", "YeWuYuanFld",
        "TuanDuiShuoMingFld"}},
      {"TDanWeiKeHuWhere",
       {"IdFld", "MingChengFld", "ChenShiFld", "DiZhiFld", "LianXiRenFld", "LianXiFangShiFld", "QiYeGuiMoFld",
        "ChuanZhenFld", "KaiHuHangFld", "ZhangHaoFld", "EmailFld", "HangYeFld", "BeiZhuFld"}},
      {"TGeRenKeHuWhere",
       {"IdFld", "XinMingFld", "ChenShiFld", "DiZhiFld", "XinBeiFld", "ZhenJianFld", "DanWeiFld", "ShengRi1Fld",
        "ShengRi2Fld", "ShengRiMonthFld", "ShengRiDayFld", "DianHuaFld", "ShouJiFld", "XueLiFld", "LaiYuanFld",
        "AiHaoFld", "ZhiYeFld", "YueShouLuFld", "BeiZhuFld"}},
      {"TLvXingSheWhere",
       {"IdFld", "MingChenFld", "ChenShiFld", "DiZhiFld", "FuZheRenFld", "LianXiFangShiFld", "ChuanZhenFld",
        "KaiHuHangFld", "ZhangHaoFld", "EmailFld", "BeiZhuFld"}},
      {"TJiaMengWhere", {"IdFld", "MingChenFld", "ChenShiFld"}},
      {"TYuangongWhere",
       {"IdFld", "GongHaoFld", "XinMingFld", "XinBeiFld", "XueLiFld", "ShengRiYueFld", "ShengRiRiFld", "JiGuanFld",
        "ZhiWuFld", "ZhenJianFld", "ZhenJianHaoFld", "DianHuaFld"}},
      {"TYouKeZiXunWhere", {"IdFld", "RiQi1Fld", "RiQi2Fld", "ChenHuFld", "LianXiFld", "KeywordFld"}},
      {"TBaomingWhere",
       {"IdFld", "TuanduiIdFld", "TuanduiHaoFld", "TuanduiXianluFld", "BaomingRiqi1Fld", "BaomingRiqi2Fld",
        "YoukeXinmingFld", "YoukeXinbeiFld", "ZhenjianHaoFld", "YoukeLiexinFld", "ChushengYueFld", "ChushengRiFld",
        "YewuYuanFld", "YoukeLaiyuanFld"}},
      {"TTouSuWhere", {"IdFld", "XinMingFld", "RiQi1Fld", "RiQi2Fld", "XianLuFld", "LeiRongFld"}},
      {"THuoCheWhere", {"IdFld", "CheChiFld", "ShiFaZhanFld", "DiDaZhanFld"}},
      {"TQiCheWhere", {"IdFld", "ShiFaZhanFld", "DiDaZhanFld"}},
      {"TLunChuanWhere", {"IdFld", "ChuanChiFld", "ShiFaZhanFld", "DiDaZhanFld"}},
      {"TFeiJiWhere", {"IdFld", "HangBanHaoFld", "ShiFaZhanFld", "DiDaZhanFld"}},
      {"TJingDianWhere", {"IdFld", "JingDianMingChenFld", "ChengShiFld"}},
      {"TJiuDianWhere", {"IdFld", "JiuDianMingChenFld", "ChengShiFld"}},
      {"TCanYinWhere", {"IdFld", "MingChenFld", "ChengShiFld"}},
      {"TGuoWuWhere", {"IdFld", "MingChenFld", "ChengShiFld"}},
      {"TDingPiaoWhere", {"IdFld", "MingChenFld", "ChengShiFld"}},
      {"TQianZhengWhere", {"IdFld", "MingChenFld", "ChengShiFld"}},
      {"TDaoYouWhere", {"IdFld", "MingChenFld", "ChengShiFld"}},
      {"TCheDuiWhere", {"IdFld", "MingChenFld", "ChengShiFld"}},
  };
  return cases;
}

TEST(PublishedModel, EachClassPublishesItsListInOrder) {
  // The wrappers publish their data set (and the record set its statement), after the
  // component's own.
  const std::vector<String> component = Names(GetPropInfos(TComponent::StaticClass()));
  EXPECT_EQ(Names(Own(TRecordSet::StaticClass())), (std::vector<String>{"DataSet", "SqlText"}));
  EXPECT_EQ(Names(Own(TZrClientDataSet::StaticClass())), (std::vector<String>{"DataSet"}));
  EXPECT_TRUE(Own(TCustomWhere::StaticClass()).empty());
  for (TClass c : {TRecordSet::StaticClass(), TZrClientDataSet::StaticClass()}) {
    SCOPED_TRACE(c->Name);
    std::vector<String> all = Names(GetPropInfos(c));
    EXPECT_EQ(std::vector<String>(all.begin(), all.begin() + component.size()), component);
    for (PPropInfo p : Own(c)) {
      EXPECT_FALSE(p->Writable()) << p->Name;
    }
  }
  EXPECT_EQ(GetPropInfo(TRecordSet::StaticClass(), "DataSet")->PropType->ClassType, TADODataSet::StaticClass());
  EXPECT_EQ(GetPropInfo(TRecordSet::StaticClass(), "SqlText")->PropType, TypeInfo<String>());

  // Each criteria class is found by its name, derives from TCustomWhere, and publishes its
  // criteria after what every criteria object publishes.
  const std::vector<String> base = Names(GetPropInfos(TCustomWhere::StaticClass()));
  EXPECT_EQ(base, (std::vector<String>{"Name", "Tag", "DataSet"}));
  for (const TPublishedCase& c : CriteriaClasses()) {
    SCOPED_TRACE(c.Class);
    TClass cls = GetClass(c.Class);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(String(cls->Name), c.Class);
    EXPECT_EQ(cls->Parent, TCustomWhere::StaticClass());
    EXPECT_EQ(Names(Own(cls)), c.Own);
    std::vector<String> all = Names(GetPropInfos(cls));
    ASSERT_EQ(all.size(), base.size() + c.Own.size());
    EXPECT_EQ(std::vector<String>(all.begin(), all.begin() + base.size()), base);
    for (PPropInfo p : Own(cls)) {
      EXPECT_EQ(p->Kind(), tkClass) << p->Name;
      EXPECT_FALSE(p->Writable()) << p->Name;
    }
  }
}

// The class a criterion's kind makes: whole numbers, texts and dates.
TClass FieldClassOf(TFieldType Type) {
  switch (Type) {
    case ftInteger: return TIntegerField::StaticClass();
    case ftWideString: return TWideStringField::StaticClass();
    case ftDateTime: return TDateTimeField::StaticClass();
    default: return nullptr;
  }
}

// The criteria field behind a published criterion: its name less "Fld", but for the two
// fields spelt unlike their properties.
String FieldOf(const String& Class, const String& Property) {
  if (Class == "TBaomingWhere" && Property == "ZhenjianHaoFld") return "ZhejianHao";
  if (Class == "TLunChuanWhere" && Property == "ShiFaZhanFld") return "ShiFazhan";
  return Property.substr(0, Property.size() - 3);
}

TEST(PublishedModel, CriteriaMadeByNameAreTheFieldsOfTheirOneRow) {
  for (const TPublishedCase& c : CriteriaClasses()) {
    SCOPED_TRACE(c.Class);
    std::unique_ptr<TCustomWhere> where(CreateAs<TCustomWhere>(FindClass(c.Class)));
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(where->ClassName(), c.Class);
    TADODataSet* row = where->DataSet();
    EXPECT_EQ(GetObjectProp(where.get(), "DataSet"), row);
    EXPECT_EQ(row->State(), dsInsert) << "the row the search panel edits";
    ASSERT_EQ(row->FieldCount(), int(c.Own.size()));
    for (std::size_t i = 0; i < c.Own.size(); ++i) {
      PPropInfo p = GetPropInfo(where.get(), c.Own[i]);
      ASSERT_NE(p, nullptr) << c.Own[i];
      auto* field = dynamic_cast<TField*>(GetObjectProp(where.get(), p));
      ASSERT_NE(field, nullptr) << c.Own[i];
      // The criterion's own field, in its place, typed by its kind.
      EXPECT_EQ(field, row->Fields()[int(i)]) << c.Own[i];
      EXPECT_EQ(field->FieldName(), FieldOf(c.Class, c.Own[i]));
      EXPECT_EQ(field->DataSet(), row);
      EXPECT_EQ(field->ClassType(), FieldClassOf(field->DataType())) << c.Own[i];
      EXPECT_EQ(p->PropType->ClassType, field->ClassType()) << c.Own[i];
      // Read-only: a script cannot put another field in its place.
      EXPECT_THROW(SetObjectProp(where.get(), p, nullptr), EPropReadOnly);
    }
  }
}

class PublishedModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = std::filesystem::path(::testing::TempDir()) / ("travel-published-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    auto file = Dir / "travel.mdb";
    std::filesystem::remove(file);
    InitializeDatabaseUnit();
    ASSERT_TRUE(AppDatabase->Connect("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string() + ";"));
    CreateMasterTables(*AppDatabase);
    const struct {
      const char* Name;
      const char* From;
      int Days;
    } routes[] = {{"长城一日游", "北京", 1}, {"三峡五日游", "重庆", 5}, {"桂林山水", "北京", 4}};
    int id = 0;
    for (const auto& r : routes)
      AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, ShiFaDi, TianShu) values (:Id, :M, :F, :T)",
                           {DBParam("Id", ++id), DBParam("M", r.Name), DBParam("F", r.From), DBParam("T", r.Days)});
  }
  void TearDown() override {
    FinalizeDatabaseUnit();
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
  }
  std::filesystem::path Dir;
  TScriptedDialogService Dialogs;
};

TEST_F(PublishedModelTest, TheSearchReadsWhatIsSetThroughThePublishedCriteria) {
  // A caller that knows the criteria only by their names sets them through the published
  // fields, and the table's search applies them.
  std::unique_ptr<TCustomWhere> where(CreateAs<TCustomWhere>(FindClass("TXianLuWhere")));
  auto field = [&](const char* Name) { return dynamic_cast<TField*>(GetObjectProp(where.get(), Name)); };
  field("ShiFaDiFld")->SetAsString("北");
  field("TianShu1Fld")->SetAsInteger(2);
  TXianLuSet set;
  ASSERT_EQ(set.Query(*static_cast<TXianLuWhere*>(where.get())), 1);
  EXPECT_EQ(set.Field("MingCheng")->AsString(), "桂林山水");
  // What the search panel holds is what the published criteria read.
  auto& typed = *static_cast<TXianLuWhere*>(where.get());
  EXPECT_EQ(typed.Fld("ShiFaDi"), field("ShiFaDiFld"));
  EXPECT_EQ(field("TianShu1Fld")->AsInteger(), 2);
  where->Clear();
  EXPECT_TRUE(field("ShiFaDiFld")->IsNull());
  EXPECT_EQ(set.Query(typed), 3);
}

TEST_F(PublishedModelTest, RecordSetShowsItsDataSetAndStatementByNameAndStoresNeither) {
  TRecordSet set;
  set.Open("select MingCheng from xianlu order by Id");
  EXPECT_EQ(GetStrProp(&set, "SqlText"), "select MingCheng from xianlu order by Id");
  EXPECT_EQ(GetObjectProp(&set, "DataSet"), set.DataSet());
  EXPECT_THROW(SetStrProp(&set, "SqlText", "delete from xianlu"), EPropReadOnly);
  EXPECT_THROW(SetObjectProp(&set, "DataSet", nullptr), EPropReadOnly);
  EXPECT_EQ(set.DataSet()->RecordCount(), 3);
  set.SetName("Routes");
  TStringStream out;
  out.WriteComponent(&set);
  const String bytes = out.DataString();
  EXPECT_NE(bytes.find("Routes"), String::npos);
  for (const char* name : {"SqlText", "DataSet", "select"}) EXPECT_EQ(bytes.find(name), String::npos) << name;
}

}  // namespace
