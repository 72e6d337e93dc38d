/*
 * Builds the four timetable panels from the same pattern: each call adds one control with its
 * name, caption, place and the record field it edits, and the first edit is kept as FirstControl.
 * Departure and arrival times use time pickers in all four, while the other controls differ with
 * the kind of transport.
 */
#include "app/lists/TimetablePanels.h"

THuoChePanel* MakeHuoChePanel(TComponent* Owner, TWinControl* Parent) {
  auto* p = new THuoChePanel(Owner, Parent);
  p->FirstControl = p->AddEdit("Edit1", "车次", 1, 1, &RHuoChe::CheChi);
  p->AddEdit("Edit2", "始发站", 1, 2, &RHuoChe::ShiFaZhan);
  p->AddEdit("Edit3", "抵达站", 1, 3, &RHuoChe::DiDaZhan);
  p->AddEdit("Edit4", "距离", 2, 1, &RHuoChe::JuLi);
  // The nights count is the one field here with an integer edit; the distance above is a plain
  // edit.
  p->AddIntegerEdit("Edit5", "过夜数", 3, 1, &RHuoChe::GuoYeShu);
  p->AddTimePicker("DateTimePicker1", "始发时间", 2, 2, &RHuoChe::ShiFaShiJian);
  p->AddTimePicker("DateTimePicker2", "抵达时间", 2, 3, &RHuoChe::DiDaShiJian);
  p->AddComboBox("ComboBox1", "空调", 3, 2, &RHuoChe::KongTiao);
  p->AddEdit("Edit6", "说明", 3, 3, &RHuoChe::ShuoMing);
  return p;
}

TQiChePanel* MakeQiChePanel(TComponent* Owner, TWinControl* Parent) {
  auto* p = new TQiChePanel(Owner, Parent);
  // Coaches have no service number, so the departure station comes first and the control names
  // start at Edit2.
  p->FirstControl = p->AddEdit("Edit2", "始发站", 1, 1, &RQiChe::ShiFaZhan);
  p->AddEdit("Edit3", "抵达站", 1, 2, &RQiChe::DiDaZhan);
  p->AddEdit("Edit4", "距离", 1, 3, &RQiChe::JuLi);
  p->AddTimePicker("DateTimePicker1", "始发时间", 2, 1, &RQiChe::ShiFaShiJian);
  p->AddTimePicker("DateTimePicker2", "抵达时间", 2, 2, &RQiChe::DiDaShiJian);
  p->AddComboBox("ComboBox1", "空调", 2, 3, &RQiChe::KongTiao);
  p->AddEdit("Edit6", "说明", 3, 1, &RQiChe::ShuoMing);
  return p;
}

TLunChuanPanel* MakeLunChuanPanel(TComponent* Owner, TWinControl* Parent) {
  auto* p = new TLunChuanPanel(Owner, Parent);
  p->FirstControl = p->AddEdit("Edit1", "船次", 1, 1, &RLunChuan::ChuanChi);
  p->AddEdit("Edit2", "始发站", 1, 2, &RLunChuan::ShiFaZhan);
  p->AddEdit("Edit3", "抵达站", 1, 3, &RLunChuan::DiDaZhan);
  p->AddTimePicker("DateTimePicker1", "始发时间", 2, 2, &RLunChuan::ShiFaShiJian);
  p->AddTimePicker("DateTimePicker2", "抵达时间", 2, 3, &RLunChuan::DiDaShiJian);
  // Control names count within one panel only: ComboBox1 is the class here but the air
  // conditioning for trains and coaches.
  p->AddComboBox("ComboBox1", "等级", 2, 1, &RLunChuan::DenJi);
  p->AddEdit("Edit6", "说明", 3, 1, &RLunChuan::ShuoMing);
  return p;
}

TFeiJiPanel* MakeFeiJiPanel(TComponent* Owner, TWinControl* Parent) {
  auto* p = new TFeiJiPanel(Owner, Parent);
  p->FirstControl = p->AddEdit("Edit1", "航班号", 1, 1, &RFeiJi::HangBanHao);
  p->AddEdit("Edit2", "始发站", 1, 2, &RFeiJi::ShiFaZhan);
  p->AddEdit("Edit3", "抵达站", 1, 3, &RFeiJi::DiDaZhan);
  p->AddTimePicker("DateTimePicker1", "始发时间", 2, 2, &RFeiJi::ShiFaShiJian);
  p->AddTimePicker("DateTimePicker2", "抵达时间", 2, 3, &RFeiJi::DiDaShiJian);
  // The combo box numbers do not follow the places, so go by the bound field, not by the name,
  // when changing one.
  p->AddComboBox("ComboBox2", "机型", 2, 1, &RFeiJi::JiXing);
  p->AddComboBox("ComboBox3", "舫空公司", 3, 1, &RFeiJi::HangKongGongSi);
  p->AddComboBox("ComboBox1", "班期", 3, 2, &RFeiJi::BanQi);
  p->AddEdit("Edit6", "说明", 3, 3, &RFeiJi::ShuoMing);
  return p;
}
