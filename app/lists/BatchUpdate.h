// The batch-update prompt: one modifiable column of the grid and the value to write into
// it for every selected record.
#pragma once

#include <vector>

#include "app/shell/BaseForms.h"

class TComboBox;
class TStrings;
class TEdit;
class TButton;
class TGroupBox;
class TField;

class TBatchUpdateFrm : public TaFrm {
  TRAVEL_CLASS(TBatchUpdateFrm, TaFrm)
public:
  explicit TBatchUpdateFrm(TComponent* AOwner = nullptr);

  TGroupBox* GroupBox1;
  TComboBox* ComboBox1;
  TEdit* Edit1;
  TButton *Button1, *Button2;

  // An item: its text and the field name it stands for; the field, when given, tells which
  // values it can take.
  void AddItem(const String& Text, const String& FieldName, const TField* Field = nullptr);
  // The combo box's items (read-only).
  TStrings* Items() const;
  int ItemIndex() const;
  String ItemFieldName() const;
  String Value() const;
  void SetValue(const String& Text);
  // OK without a chosen item keeps the dialog open; so does a value the chosen field cannot
  // take ("abc" for a number), with a notice naming the field, the focus back in the value.
  bool CloseQuery() override;

private:
  std::vector<String> FFieldNames;
  std::vector<const TField*> FFields;
};
