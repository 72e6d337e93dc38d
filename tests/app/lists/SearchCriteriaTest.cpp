// Every list window's search panel edits its criteria object: what the operator types into
// the panel is what the criteria published by name read, criterion by criterion.
#include "app/lists/BusinessLists.h"
#include "app/lists/DirectoryLists.h"
#include "app/lists/XianluList.h"
#include "app/lists/zrDBCtrls.h"
#include "app/shell/ListWindows.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Properties.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

class SearchCriteriaTest : public ListsUnitTest {};

template <class F>
TCustomWhere* CriteriaOf(TListFrm* Form) {
  auto* f = dynamic_cast<F*>(Form);
  return f != nullptr ? f->Where() : nullptr;
}

// What the operator types into a criterion's control, by the criterion's kind (the date
// edit puts in its own separators).
String Typed(TField* Field) {
  if (Field->ClassType() == TIntegerField::StaticClass()) return "7";
  if (Field->ClassType() == TDateTimeField::StaticClass()) return "20130119";
  return "北京";
}
// What the criterion then reads.
String Expected(TField* Field) {
  return Field->ClassType() == TDateTimeField::StaticClass() ? String("2013-01-19") : Typed(Field);
}

// The search panel's control that edits the criterion's field, if the panel shows it.
TWinControl* PanelControl(TListFrm* Form, TField* Field) {
  auto edits = [&](auto* Control) {
    return Control != nullptr && Control->DataSource() != nullptr &&
           Control->DataSource()->DataSet() == Field->DataSet() && SameText(Control->DataField(), Field->FieldName());
  };
  for (int i = 0; i < Form->FindPanel1->ControlCount(); ++i) {
    TControl* c = Form->FindPanel1->Controls(i);
    if (edits(dynamic_cast<zrDBCtrls::TDBEdit*>(c)) || edits(dynamic_cast<zrDBCtrls::TDBComboBox*>(c)) ||
        edits(dynamic_cast<zrDBCtrls::TDBDateTimeEditEh*>(c)))
      return static_cast<TWinControl*>(c);
  }
  return nullptr;
}

TEST_F(SearchCriteriaTest, WhatThePanelHoldsIsWhatThePublishedCriteriaRead) {
  const struct {
    const char* Window;
    const char* Criteria;
    TCustomWhere* (*Of)(TListFrm*);
  } cases[] = {
      {"TXianluListFrm", "TXianLuWhere", CriteriaOf<TXianluListFrm>},
      {"TTuanduiListFrm", "TTuanDuiWhere", CriteriaOf<TTuanduiListFrm>},
      {"TDanWeiKeHuListFrm", "TDanWeiKeHuWhere", CriteriaOf<TDanWeiKeHuListFrm>},
      {"TGerenKeHuListFrm", "TGeRenKeHuWhere", CriteriaOf<TGerenKeHuListFrm>},
      {"TLvXingSheListFrm", "TLvXingSheWhere", CriteriaOf<TLvXingSheListFrm>},
      {"TJiaMengListFrm", "TJiaMengWhere", CriteriaOf<TJiaMengListFrm>},
      {"TYuangongListFrm", "TYuangongWhere", CriteriaOf<TYuangongListFrm>},
      {"TYoukeZixunListFrm", "TYouKeZiXunWhere", CriteriaOf<TYoukeZixunListFrm>},
      {"TBaomingListFrm", "TBaomingWhere", CriteriaOf<TBaomingListFrm>},
      {"TTousuListFrm", "TTouSuWhere", CriteriaOf<TTousuListFrm>},
      {"THuoCheListFrm", "THuoCheWhere", CriteriaOf<THuoCheListFrm>},
      {"TQiCheListFrm", "TQiCheWhere", CriteriaOf<TQiCheListFrm>},
      {"TLunChuanListFrm", "TLunChuanWhere", CriteriaOf<TLunChuanListFrm>},
      {"TFeijiListFrm", "TFeiJiWhere", CriteriaOf<TFeijiListFrm>},
      {"TJingdianListFrm", "TJingDianWhere", CriteriaOf<TJingdianListFrm>},
      {"TJiudianListFrm", "TJiuDianWhere", CriteriaOf<TJiudianListFrm>},
      {"TCanyinListFrm", "TCanYinWhere", CriteriaOf<TCanyinListFrm>},
      {"TGuowuListFrm", "TGuoWuWhere", CriteriaOf<TGuowuListFrm>},
      {"TDingpiaoListFrm", "TDingPiaoWhere", CriteriaOf<TDingpiaoListFrm>},
      {"TQianzhengListFrm", "TQianZhengWhere", CriteriaOf<TQianzhengListFrm>},
      {"TDaoyouListFrm", "TDaoYouWhere", CriteriaOf<TDaoyouListFrm>},
      {"TCheduiListFrm", "TCheDuiWhere", CriteriaOf<TCheduiListFrm>},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Window);
    auto* form = dynamic_cast<TListFrm*>(OpenListWindow(c.Window, "查询", false));
    ASSERT_NE(form, nullptr);
    H.RunUntilIdle();
    TCustomWhere* where = c.Of(form);
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(where->ClassName(), c.Criteria);
    // The panel's control of each criterion, typed into as the operator does.
    std::vector<std::pair<PPropInfo, String>> typed;
    for (PPropInfo p : GetPropInfos(where->ClassType())) {
      if (p->DeclaringClass != where->ClassType()) continue;
      auto* field = dynamic_cast<TField*>(GetObjectProp(where, p));
      ASSERT_NE(field, nullptr) << p->Name;
      TWinControl* control = PanelControl(form, field);
      if (control == nullptr) continue;  // a criterion the panel does not show (IdFld)
      TypeInto(control, Typed(field));
      typed.emplace_back(p, Expected(field));
    }
    EXPECT_FALSE(typed.empty());
    where->PostEdits();  // what the search reads before it runs
    for (const auto& [p, text] : typed) {
      auto* field = dynamic_cast<TField*>(GetObjectProp(where, p));
      String shown = field->AsString();
      if (field->ClassType() == TDateTimeField::StaticClass()) shown = FormatDateTime("yyyy-mm-dd", field->AsDateTime());
      EXPECT_EQ(shown, text) << p->Name;
    }
    form->Close();
    H.RunUntilIdle();
  }
}

}  // namespace
