// The tour-group editor: its route-name box offers every route, and choosing one copies
// the route's region into the group.
#pragma once

#include <memory>
#include <vector>

#include "app/data/MasterTables.h"
#include "app/lists/RecordEditor.h"

// A route kept with its item in the route-name box.
class TRouteItem : public TObject {
public:
  explicit TRouteItem(const RXianLu& ARoute) : Route(ARoute) {}
  RXianLu Route;
};

class TTuanduiEditFrm : public TRecordEditFrm<RTuanDui, TTuanDuiSet> {
  TRAVEL_CLASS(TTuanduiEditFrm, TEditorFrm)
public:
  explicit TTuanduiEditFrm(TComponent* AOwner = nullptr);
  ~TTuanduiEditFrm() override;

  TzrComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5, *ComboBox6;
  TzrEdit *Edit2, *Edit3, *Edit4;
  TzrDateTimePicker *DateTimePicker1, *DateTimePicker2;
  TzrMemo* Memo1;

  // Every route, in the order the database gives them, as the items of ComboBox4.
  void LoadRoutes();
  void ComboBox4Select(TObject* Sender);

  // A new group leaves today with no return date.
  void ClearRecord(RTuanDui& Rec) override {
    TRecordEditFrm::ClearRecord(Rec);
    Rec.ChuTuanShiJian = Today();
    Rec.HuiTuanShiJian = Null();
  }

protected:
  // Besides the group number: a group cannot come back before it leaves. A return date
  // before the departure is told on 回团时间, and nothing is stored.
  bool CheckRequired() override;
  // The save messages name the group's route.
  String SaveName() const override { return FRecord.XianluMingCheng; }
  String ListClassName() const override { return "TTuanduiListFrm"; }
  String ListCaption() const override { return "团队查询"; }

private:
  std::vector<std::unique_ptr<TRouteItem>> FRoutes;
};
