// The business model reached by name, as stored forms and the object inspector reach it:
// the search criteria classes found by their names, each publishing its criteria
// fields read-only in the order of its criteria, and the data-set wrappers' published data
// set and statement.
#include <gtest/gtest.h>

#include <memory>

#include "app/data/DirectoryTables.h"
#include "app/data/FrontDeskTables.h"
#include "app/data/MasterTables.h"
#include "platform/rtl/Properties.h"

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

}  // namespace
