// The edit panel of a directory window: one entry of the directory in plain controls, with
// 保存 and 放弃. The panel itself holds the entry (its Id in an invisible label): every
// command reads it into a fresh record. The directory window shows it in place of its
// search panel while an entry is edited, and hosts it over its grid.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "app/data/TableSet.h"
#include "app/lists/EditorFrame.h"
#include "app/lists/FieldBindings.h"
#include "app/shell/BaseForms.h"
#include "app/shell/zrCtrls.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

template <class R, class TSet>
class TDirectoryEditPanel : public TPanel, public TBoundFields {
public:
  TDirectoryEditPanel(TComponent* AOwner, TWinControl* AParent) : TPanel(AOwner) {
    SetName("EditPanel1");
    SetCaption("");
    SetParent(AParent);
    SetAlign(alTop);
    SetHeight(109);
    SetVisible(false);
    lblId1 = new TLabel(AOwner);
    lblId1->SetName("lblId1");
    lblId1->SetParent(this);
    lblId1->SetCaption("0");
    lblId1->SetVisible(false);
    Button3 = MakeButton("Button3", "保存", [this](TObject* S) { Button3Click(S); });
    Button4 = MakeButton("Button4", "放弃", [this](TObject* S) { Button4Click(S); });
  }

  TLabel* lblId1;
  TButton* Button3;
  TButton* Button4;
  // The directory's table object (its query is the window's grid data set) and the
  // search panel that the edit panel stands in for.
  TSet* FSet = nullptr;
  TWinControl* FindPanel1 = nullptr;
  // The control that gets the focus after 新建: the entry's name or number.
  TWinControl* FirstControl = nullptr;

  // Three rows of up to three caption and control pairs; the buttons end the third row.
  // The tab order follows the rows, left to right.
  TzrEdit* AddEdit(const String& Name, const String& Caption, int Row, int Col, String R::*Field) {
    auto* edit = Place<TzrEdit>(Name, Caption, Row, Col);
    FFields.Text(edit, Field);
    return edit;
  }
  TzrComboBox* AddComboBox(const String& Name, const String& Caption, int Row, int Col, String R::*Field) {
    auto* box = Place<TzrComboBox>(Name, Caption, Row, Col);
    FFields.Text(box, Field);
    return box;
  }
  // Read as a whole number: empty is 0 and 0 shows empty; other text stops the save.
  TzrEdit* AddIntegerEdit(const String& Name, const String& Caption, int Row, int Col, int R::*Field) {
    auto* edit = Place<TzrEdit>(Name, Caption, Row, Col);
    FFields.Integer(edit, Field);
    return edit;
  }
  // A time of day with a check box: cleared is Null.
  TzrDateTimePicker* AddTimePicker(const String& Name, const String& Caption, int Row, int Col,
                                   Variant R::*Field) {
    auto* picker = Place<TzrDateTimePicker>(Name, Caption, Row, Col);
    picker->SetKind(dtkTime);
    picker->SetShowCheckbox(true);
    FTimes.push_back(Field);
    FFields.Time(picker, Field);
    return picker;
  }

  void RecordToPanel(const R& Rec) {
    lblId1->SetCaption(IntToStr(Rec.Id));
    FFields.ToControls(Rec);
  }
  // A value its field cannot take raises EFieldValue naming the field.
  void PanelToRecord(R& Rec) {
    R out{};
    out.Id = StrToInt(lblId1->Caption());
    FFields.FromControls(out);
    Rec = out;
  }
  TWinControl* ColumnControl(const String& Column) const override { return FFields.ColumnControl(Column); }

  // 新建: an empty entry (no times), the panel in place of the search panel.
  void NewEntry() {
    R fresh{};
    for (Variant R::*t : FTimes) fresh.*t = Null();
    RecordToPanel(fresh);
    ShowPanel(true);
    if (FirstControl != nullptr && FirstControl->CanFocus()) FirstControl->SetFocus();
  }
  // 修改: the grid's current row (an empty entry on an empty result).
  void EditEntry() {
    ShowPanel(true);
    R rec{};
    for (Variant R::*t : FTimes) rec.*t = Null();
    if (!FSet->Query()->IsEmpty()) FSet->ReadRecord(rec);
    RecordToPanel(rec);
  }
  // 保存: stores the panel's entry as it stands (no field is required); the panel stays open
  // with the input when that fails. A value its field cannot take is told with the focus
  // back in the field.
  // An entry another operator changed since the panel took it is not overwritten: the
  // panel keeps the input, or shows the stored entry when the operator asks for it.
  void Button3Click(TObject*) {
    R rec{};
    try {
      PanelToRecord(rec);
    } catch (const EFieldValue& E) {
      ShowFieldValueNotice(E);
      return;
    }
    try {
      if (FSet->SaveRecord(rec)) {
        SetVisible(false);
        // Stored, but the grid cannot show it yet: said, lest it be entered again.
        if (FSet->Behind()) ShowInfo("保存成功.\r\n" + String(ListBehindText));
      } else MessageDlg("\r\n保存失败,没有返回成功提示.", mtInformation, TMsgDlgButtons{mbOK});
    } catch (const ERecordChanged& e) {
      if (OfferReload(e.Message())) ShowStoredEntry(rec.Id);
    }
    if (FindPanel1 != nullptr) FindPanel1->SetVisible(!Visible());
  }
  // The entry as stored now, in the grid and the panel; one deleted meanwhile is told and
  // the panel closed.
  void ShowStoredEntry(int Id) {
    FSet->Refresh(FSet->IdField);
    if (FSet->Query()->IsEmpty() || FSet->IdField->AsInteger() != Id) {
      MessageDlg(String("\r") + RecordDeletedText + "\t", mtInformation, TMsgDlgButtons{mbOK});
      ShowPanel(false);
      return;
    }
    R rec{};
    FSet->ReadRecord(rec);
    RecordToPanel(rec);
  }
  // 放弃: nothing is written, nothing asked.
  void Button4Click(TObject*) { ShowPanel(false); }
  // 查询 hides the panel; the search panel is left as it is.
  void HideForSearch() { SetVisible(false); }

private:
  static constexpr int ColWidth = 200;

  template <class T>
  T* Place(const String& Name, const String& Caption, int Row, int Col) {
    auto* control = new T(Owner());
    control->SetName(Name);
    control->SetParent(this);
    control->SetBounds(8 + (Col - 1) * ColWidth + 72, 8 + (Row - 1) * 32, 121, 21);
    control->SetTabStop(true);
    AddLabel(this, Caption, 8 + (Col - 1) * ColWidth, 11 + (Row - 1) * 32)->SetFocusControl(control);
    // Enter goes through the panel as it reads, to 保存 after the last field.
    OrderTabsAsShown(this);
    return control;
  }
  TButton* MakeButton(const String& Name, const String& Caption, TNotifyEvent OnClick) {
    auto* b = new TButton(Owner());
    b->SetName(Name);
    b->SetCaption(Caption);
    b->SetParent(this);
    b->SetBounds(8 + 3 * ColWidth + (Name == "Button3" ? 0 : 83), 8 + 2 * 32 - 2, 75, 25);
    b->OnClick = std::move(OnClick);
    return b;
  }
  void ShowPanel(bool Editing) {
    SetVisible(Editing);
    if (FindPanel1 != nullptr) FindPanel1->SetVisible(!Editing);
  }

  TFieldBindings<R, TSet> FFields;
  std::vector<Variant R::*> FTimes;
};
