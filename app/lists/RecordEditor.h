// The record editor of one table: the record shown (FRecord), the bindings of its fields
// to the data controls, and the four calls that reach the table, which the window that
// opens the editor wires (a list window to its table object, a quick-add window to the
// database itself).
#pragma once

#include <functional>
#include <memory>

#include "app/data/TableSet.h"
#include "app/lists/EditorFrame.h"
#include "app/lists/FieldBindings.h"
#include "app/shell/zrCtrls.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"

template <class R, class TSet>
class TRecordEditFrm : public TEditorFrm, public TBoundFields {
public:
  using TRecordEvent = std::function<bool(R& Rec)>;
  explicit TRecordEditFrm(TComponent* AOwner) : TEditorFrm(AOwner) {}

  TRecordEvent OnSaveRecord;
  TRecordEvent OnPriorRecord;
  TRecordEvent OnNextRecord;
  TRecordEvent OnDeleteRecord;

  const R& Record() const { return FRecord; }
  TWinControl* ColumnControl(const String& Column) const override { return FFields.ColumnControl(Column); }

  // Shows a record as read from the table; it is also the record as loaded, which a save
  // compares with the stored row so as not to overwrite another operator's change.
  void ShowRecord(const R& Rec) {
    FLoaded = Rec;
    BeginLoading();
    try {
      RecordToControls(Rec);
      SetEditing(false);
      LockControls(false);
    } catch (...) {
      EndLoading();
      throw;
    }
    EndLoading();
  }

  virtual void RecordToControls(const R& Rec) {
    FRecord = Rec;
    FFields.ToControls(FRecord);
    UpdateCaption(FRecord.*FCaptionField);
  }

  // A copy of FRecord with every bound field taken from its control.
  // A value its field cannot take raises EFieldValue naming the field.
  virtual void ControlsToRecord(R& Rec) {
    R out = FRecord;
    FFields.FromControls(out);
    Rec = out;
  }

  // The new-record defaults; the table's dates come on top.
  virtual void ClearRecord(R& Rec) {
    Rec = R{};
    Rec.Id = 0;
  }

  // The four calls to the list's table object.
  void WireTo(TSet* Set) {
    FListSet = Set;
    OnSaveRecord = [this, Set](R& Rec) { return Set->SaveRecord(Rec, LoadedFor(Rec)); };
    OnPriorRecord = [Set](R& Rec) { return Set->Prior(Rec); };
    OnNextRecord = [Set](R& Rec) { return Set->Next(Rec); };
    OnDeleteRecord = [Set](R& Rec) { return Set->DeleteById(Rec.Id); };
  }

  // The four calls straight to the database, for a window that no list owns: a save
  // through a private table object holding no rows (a stored record is updated by its
  // Id), previous and next by Id, delete by Id.
  void WireToDatabase(const String& Table) {
    OnSaveRecord = [this, Table](R& Rec) {
      TSet set;
      set.Open(set.QueryStatement(" and " + Table + ".Id=:Id"), {DBParam("Id", -1)});
      return set.SaveRecord(Rec, LoadedFor(Rec));
    };
    OnPriorRecord = [](R& Rec) { return TSet::Navigate(Rec.Id, 2, Rec); };
    OnNextRecord = [](R& Rec) { return TSet::Navigate(Rec.Id, 1, Rec); };
    OnDeleteRecord = [Table](R& Rec) { return TSet::DeleteFromTableIn(Table, Rec.Id); };
  }

protected:
  struct TRequired {
    String R::*Field;
    TWinControl* Control;
    String Text;
  };

  // The data controls bound to the record's fields (FieldBindings.h).
  void Bind(TCustomEdit* Edit, String R::*Field) { FFields.Text(Edit, Field); }
  void Bind(TzrComboBox* Box, String R::*Field) { FFields.Text(Box, Field); }
  void BindInteger(TzrEdit* Edit, int R::*Field) {
    Edit->SetEditType(etInteger);
    FFields.Integer(Edit, Field);
  }
  // Any text may be typed; one that is no number stops the save with a notice on the field.
  void BindNumber(TzrEdit* Edit, double R::*Field) { FFields.Number(Edit, Field); }
  void BindDate(TzrDateTimePicker* Picker, Variant R::*Field) { FFields.Date(Picker, Field); }
  void BindDate(TzrEdit* Edit, Variant R::*Field) { FFields.Date(Edit, Field); }
  // The required texts in the order they are checked; the first names the caption.
  void Require(String R::*Field, TWinControl* Control, const String& Text) {
    if (FRequired.empty()) FCaptionField = Field;
    FRequired.push_back({Field, Control, Text});
  }
  static Variant Today() { return VarFromDateTime(Date()); }

  int RecordId() const override { return FRecord.Id; }
  void ShowCurrent() override { ShowRecord(FRecord); }
  void ShowEmptyRecord() override {
    R fresh{};
    ClearRecord(fresh);
    RecordToControls(fresh);
    LockControls(true);
    SetEditing(false);
  }
  void NewRecordToControls() override {
    R fresh{};
    ClearRecord(fresh);
    RecordToControls(fresh);
  }
  void TakeControls() override {
    R rec{};
    ControlsToRecord(rec);
    FRecord = rec;
  }
  bool CheckRequired() override {
    for (const auto& q : FRequired)
      if ((FRecord.*(q.Field)).empty()) {
        ShowEditorNotice(q.Text, mtInformation, q.Control);
        return false;
      }
    return true;
  }
  bool CallSave() override { return OnSaveRecord && OnSaveRecord(FRecord); }
  bool ListBehind() const override { return FListSet != nullptr && FListSet->Behind(); }
  bool CallPrior() override { return OnPriorRecord && OnPriorRecord(FRecord); }
  bool CallNext() override { return OnNextRecord && OnNextRecord(FRecord); }
  bool CallDelete() override { return OnDeleteRecord && OnDeleteRecord(FRecord); }
  bool CheckDeletable() override {
    TSet probe;
    return CheckNotReferenced(probe.Desc().TableName, FRecord.Id, SubjectText());
  }
  String SubjectText() const override { return FCaptionField != nullptr ? Trim(FRecord.*FCaptionField) : String(); }
  bool ReloadRecord() override {
    R fresh{};
    if (FRecord.Id <= 0 || !TSet::Navigate(FRecord.Id, 0, fresh)) return false;
    FRecord = fresh;
    return true;
  }
  // The record as loaded when Rec is a stored record shown by this editor.
  const R* LoadedFor(const R& Rec) const { return Rec.Id > 0 && FLoaded.Id == Rec.Id ? &FLoaded : nullptr; }
  void PrintRecord() override { TSet::Print(FRecord); }
  String SaveName() const override { return FRequired.empty() ? String() : FRequired.front().Control->Text(); }

  R FRecord{};
  R FLoaded{};

private:
  TSet* FListSet = nullptr;  // the list's table object the editor saves through
  TFieldBindings<R, TSet> FFields;
  std::vector<TRequired> FRequired;
  String R::*FCaptionField = nullptr;
};
