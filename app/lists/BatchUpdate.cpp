/*
 * Asks for one column and one new value in a small dialog and hands both back, writing nothing to
 * the records itself. AddItem fills the combo box and two vectors in step, before the dialog is
 * shown. The three share one index, so the chosen position leads to the field name for the caller
 * and to the field that CloseQuery checks the typed text against.
 */
#include "app/lists/BatchUpdate.h"

#include "app/shell/zrCtrls.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TBatchUpdateFrm, TaFrm)

TRAVEL_PUBLISHED(TBatchUpdateFrm) {
  using B = TBatchUpdateFrm;
  P.Property("Items", &B::Items);
  P.Property("ItemIndex", &B::ItemIndex);
  P.Property("Value", &B::Value, &B::SetValue);
}

TStrings* TBatchUpdateFrm::Items() const { return ComboBox1->Items(); }

TBatchUpdateFrm::TBatchUpdateFrm(TComponent* AOwner) : TaFrm(AOwner) {
  SetDesignedName("BatchUpdateFrm");
  SetCaption("修改");
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(300);
  SetClientHeight(150);
  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetParent(this);
  GroupBox1->SetCaption("批量更新");
  GroupBox1->SetBounds(8, 8, 284, 96);
  AddLabel(GroupBox1, "项目", 12, 28);
  ComboBox1 = new TComboBox(this);
  ComboBox1->SetName("ComboBox1");
  ComboBox1->SetParent(GroupBox1);
  // The user can pick but not type here, so ItemIndex is either an added item or -1.
  ComboBox1->SetStyle(csDropDownList);
  ComboBox1->SetBounds(56, 24, 210, 21);
  AddLabel(GroupBox1, "值为", 12, 62);
  Edit1 = new TEdit(this);
  Edit1->SetName("Edit1");
  Edit1->SetParent(GroupBox1);
  Edit1->SetBounds(56, 58, 210, 21);
  Edit1->SetText("");
  Button1 = new TButton(this);
  Button1->SetName("Button1");
  Button1->SetParent(this);
  Button1->SetCaption("确定");
  Button1->SetBounds(136, 116, 75, 25);
  Button1->SetModalResult(mrOk);
  // Return in 值为 confirms, as the last field of a one-value prompt should.
  Button1->SetDefault(true);
  Button2 = new TButton(this);
  Button2->SetName("Button2");
  Button2->SetParent(this);
  Button2->SetCaption("取消");
  Button2->SetBounds(217, 116, 75, 25);
  Button2->SetCancel(true);
  // Cancelling skips both checks in CloseQuery, so it works with no item chosen or a bad value
  // typed.
  Button2->SetModalResult(mrCancel);
}

void TBatchUpdateFrm::AddItem(const String& Text, const String& FieldName, const TField* Field) {
  ComboBox1->Items()->Add(Text);
  FFieldNames.push_back(FieldName);
  // A null Field is stored too, to keep the positions aligned. The pointer is not owned and must
  // stay valid until the dialog has closed.
  FFields.push_back(Field);
}

int TBatchUpdateFrm::ItemIndex() const { return ComboBox1->ItemIndex(); }

String TBatchUpdateFrm::ItemFieldName() const {
  int i = ItemIndex();
  return i >= 0 && i < int(FFieldNames.size()) ? FFieldNames[size_t(i)] : String();
}

String TBatchUpdateFrm::Value() const { return Edit1->Text(); }
void TBatchUpdateFrm::SetValue(const String& Text) { Edit1->SetText(Text); }

bool TBatchUpdateFrm::CloseQuery() {
  // This check comes first because the next block uses the index on FFields, where -1 would be out
  // of range.
  if (ModalResult() == mrOk && ItemIndex() < 0) {
    SetModalResult(mrNone);
    return false;
  }
  if (ModalResult() == mrOk) {
    const String refusal = TypedTextRefusal(FFields[size_t(ItemIndex())], Value());
    if (!refusal.empty()) {
      SetModalResult(mrNone);
      ShowFieldValueNotice(EFieldValue(Edit1, ComboBox1->Text() + ": " + refusal));
      return false;
    }
  }
  return TaFrm::CloseQuery();
}
