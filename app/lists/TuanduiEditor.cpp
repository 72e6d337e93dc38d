/*
 * Builds the tour-group form and keeps a copy of every route behind its route-name box. The
 * constructor creates the controls, fills the drop-down lists, attaches the select handler and
 * binds the fields. Choosing a route later copies its region into ComboBox1, and CheckRequired
 * adds a date comparison to the inherited checks.
 */
#include "app/lists/TuanduiEditor.h"

#include "app/lists/EditorLayout.h"
#include "app/shell/zrCtrls.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/PublishedMethods.h"

TRAVEL_IMPLEMENT_CLASS(TTuanduiEditFrm, TEditorFrm)

// The route box's select handler, by name, as a stored form and a script reach it.
TRAVEL_PUBLISHED_METHODS(TTuanduiEditFrm) { M.Method("ComboBox4Select", &TTuanduiEditFrm::ComboBox4Select); }

TTuanduiEditFrm::TTuanduiEditFrm(TComponent* AOwner) : TRecordEditFrm(AOwner) {
  SetDesignedName("TuanduiEditFrm");
  SetCaption("团队");
  CaptionPrefix = "团队:";
  SaveRight = 4;
  DeleteRight = 3;
  ComboBox4 = AddComboBox("ComboBox4", "线路名称", ColLeft, Row(0), FieldWidth);
  ComboBox1 = AddComboBox("ComboBox1", "线路区域", ColRight, Row(0), FieldWidth);
  Edit2 = AddEdit("Edit2", "团队编号", ColLeft, Row(1), FieldWidth);
  ComboBox3 = AddComboBox("ComboBox3", "团队等级", ColRight, Row(1), FieldWidth);
  ComboBox2 = AddComboBox("ComboBox2", "食宿标准", ColLeft, Row(2), FieldWidth);
  DateTimePicker1 = AddDatePicker("DateTimePicker1", "出团时间", ColRight, Row(2), false);
  DateTimePicker2 = AddDatePicker("DateTimePicker2", "回团时间", ColLeft, Row(3), true);
  ComboBox6 = AddComboBox("ComboBox6", "导游等级", ColRight, Row(3), FieldWidth);
  Edit3 = AddEdit("Edit3", "导游人数", ColLeft, Row(4), FieldWidth);
  Edit4 = AddEdit("Edit4", "最大报名数", ColRight, Row(4), FieldWidth);
  ComboBox5 = AddComboBox("ComboBox5", "业务员", ColLeft, Row(5), FieldWidth);
  Memo1 = AddMemo("Memo1", "团队说明", ColLeft, Row(6), WideWidth, 150);

  LoadRoutes();
  ComboBox1->Items()->SetText(TTuanDuiSet::DistinctXianluQvyv());
  ComboBox3->Items()->SetText(TTuanDuiSet::DistinctTuanDuiDenJi());
  ComboBox2->Items()->SetText(TTuanDuiSet::DistinctShiShuBiaoZhun());
  ComboBox6->Items()->SetText(TTuanDuiSet::DistinctDaoYouDenJi());
  ComboBox4->OnSelect = MethodAddress(this, "ComboBox4Select");

  Bind(ComboBox4, &RTuanDui::XianluMingCheng);
  Bind(ComboBox1, &RTuanDui::XianluQvyv);
  Bind(Edit2, &RTuanDui::TuanDuiBianHao);
  Bind(ComboBox3, &RTuanDui::TuanDuiDenJi);
  Bind(ComboBox2, &RTuanDui::ShiShuBiaoZhun);
  BindDate(DateTimePicker1, &RTuanDui::ChuTuanShiJian);
  BindDate(DateTimePicker2, &RTuanDui::HuiTuanShiJian);
  Bind(ComboBox6, &RTuanDui::DaoYouDenJi);
  BindInteger(Edit3, &RTuanDui::DaoYouRenShu);
  BindInteger(Edit4, &RTuanDui::ZhuiDaRenShu);
  Bind(ComboBox5, &RTuanDui::YeWuYuan);
  Bind(Memo1, &RTuanDui::TuanDuiShuoMing);
  Require(&RTuanDui::TuanDuiBianHao, Edit2, "团队编号必须填写");
}

// This body runs before FRoutes is destroyed, and the base class parts are torn down only after
// that, so the box never outlives the routes while still pointing at them.
TTuanduiEditFrm::~TTuanduiEditFrm() {
  // The box's items point at the routes: empty it before they go.
  if (ComboBox4 != nullptr) ComboBox4->Items()->Clear();
}

void TTuanduiEditFrm::LoadRoutes() {
  // The box is emptied before the routes it points at are freed; clearing both also lets a
  // repeated call replace the list instead of adding to it.
  ComboBox4->Items()->Clear();
  FRoutes.clear();
  TXianLuWhere where;
  TXianLuSet routes;
  routes.Query(where);
  TDataSet* rows = routes.Query();
  for (rows->First(); !rows->Eof(); rows->Next()) {
    RXianLu route;
    // ReadRecord takes the row the query stands on, so the loop's Next() is what moves it to
    // another route.
    routes.ReadRecord(route);
    // Each route sits in its own allocation: when the vector grows it moves only the owning
    // pointers, and the addresses already given to the box stay valid.
    FRoutes.push_back(std::make_unique<TRouteItem>(route));
    ComboBox4->Items()->AddObject(route.MingCheng, FRoutes.back().get());
  }
}

void TTuanduiEditFrm::ComboBox4Select(TObject*) {
  int index = ComboBox4->ItemIndex();
  // The index is negative when no item of the list is chosen; the region then keeps its text.
  if (index < 0) return;
  if (auto* item = dynamic_cast<TRouteItem*>(ComboBox4->Items()->Objects(index))) {
    RXianLu route = item->Route;
    ComboBox1->SetText(route.Quyv);
  }
}

bool TTuanduiEditFrm::CheckRequired() {
  if (!TRecordEditFrm::CheckRequired()) return false;
  // The dates are read from FRecord, not from the pickers, so the record must already hold the
  // operator's input.
  const Variant& out = FRecord.ChuTuanShiJian;
  const Variant& back = FRecord.HuiTuanShiJian;
  // The Null tests come first, so a missing date passes and is never converted. Equal dates pass
  // too: out on 5 May and back on 5 May is accepted, back on 4 May is not.
  if (VarIsNull(out) || VarIsNull(back) || VarToDateTime(back) >= VarToDateTime(out)) return true;
  ShowEditorNotice(FieldCaption(DateTimePicker2) + ": 不能早于出团时间 " + DateToStr(VarToDateTime(out)) + ".",
                   mtInformation, DateTimePicker2);
  return false;
}
