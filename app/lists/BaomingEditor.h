// The sign-up editor: a sign-up belongs to a tour group, chosen in the tour-group picker
// when it is started and with "..." later; and the quick-add window that takes down a
// sign-up without a list.
#pragma once

#include "app/data/FrontDeskTables.h"
#include "app/data/MasterTables.h"
#include "app/lists/RecordEditor.h"

class TBaomingEditFrm : public TRecordEditFrm<RBaoming, TBaomingSet> {
  TRAVEL_CLASS(TBaomingEditFrm, TEditorFrm)
public:
  explicit TBaomingEditFrm(TComponent* AOwner = nullptr);

  TzrDateTimePicker *DateTimePicker1, *DateTimePicker2;
  TzrEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10;
  TButton* Button1;
  TzrComboBox *ComboBox1, *ComboBox3, *ComboBox4, *ComboBox5;
  TzrMemo* Memo1;

  // Takes the group: its Id, number, route name and departure date. Answers mrOk.
  int SetGroup(RTuanDui& Group);
  // A new sign-up for the group, in edit state.
  int StartSignup(RTuanDui& Group);
  // 新建: a new sign-up for a group chosen in the picker.
  void NewAction1Execute(TObject* Sender) override;
  // "...": another group for the sign-up shown.
  void Button1Click(TObject* Sender);
  int GroupId() const { return FGroupId; }

  void RecordToControls(const RBaoming& Rec) override;
  void ControlsToRecord(RBaoming& Rec) override;
  void ClearRecord(RBaoming& Rec) override;

protected:
  String ListClassName() const override { return "TBaomingListFrm"; }
  String ListCaption() const override { return "游客报名"; }

private:
  int FGroupId = 0;
};

class TBaomingAddFrm : public TBaomingEditFrm {
  TRAVEL_CLASS(TBaomingAddFrm, TBaomingEditFrm)
public:
  explicit TBaomingAddFrm(TComponent* AOwner = nullptr);
};
