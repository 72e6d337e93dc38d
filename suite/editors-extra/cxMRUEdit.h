// The most-recently-used editor: an editable combo box whose list remembers the texts the user
// entered, most recent first, with an ellipsis button for an application action.
#pragma once

#include "suite/editors/cxDropDownEdit.h"

inline constexpr TResStringRec scxSEditRepositoryMRUItem{
    65011, "MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) within a dropdown window"};

class TcxCustomMRUEditProperties : public TcxCustomComboBoxProperties {
  TRAVEL_CLASS(TcxCustomMRUEditProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomMRUEditProperties(TPersistent* AOwner = nullptr) : TcxCustomComboBoxProperties(AOwner) {}
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  // The remembered texts go with the properties, not with the streamed value.
  void CopyRuntimeDataTo(TcxCustomEditProperties* AProperties) override;
  TClass GetEditClass() override;
  // The glyph decorates the ellipsis button while it shows, else the drop-down button.
  void Changed() override;

  int MaxItemCount() const { return FMaxItemCount; }
  void SetMaxItemCount(int Value);
  bool ShowEllipsis() const { return FShowEllipsis; }
  void SetShowEllipsis(bool Value);
  // Puts the text first (moving an entry equal to it, ignoring case unless the list says so).
  void AddItem(const String& AText);
  TNotifyEvent OnButtonClick;

private:
  void TrimItems();
  int FMaxItemCount = 0;
  bool FShowEllipsis = true;
};

class TcxMRUEditProperties : public TcxCustomMRUEditProperties {
  TRAVEL_CLASS(TcxMRUEditProperties, TcxCustomMRUEditProperties)
public:
  using TcxCustomMRUEditProperties::TcxCustomMRUEditProperties;
};

class TcxCustomMRUEdit : public TcxCustomComboBox {
  TRAVEL_CLASS(TcxCustomMRUEdit, TcxCustomComboBox)
public:
  explicit TcxCustomMRUEdit(TComponent* AOwner = nullptr) : TcxCustomComboBox(AOwner) {}
  TClass GetPropertiesClass() override { return TcxMRUEditProperties::StaticClass(); }
  TcxCustomMRUEditProperties* Properties() const {
    return static_cast<TcxCustomMRUEditProperties*>(TcxCustomEdit::Properties());
  }
  virtual void AddItem(const String& AText);
  bool Deactivate() override;
  void BeginPostEditValue() override;
  void DoButtonClick(int AIndex) override;

protected:
  void DoEnter() override;
  void DoExit() override;

private:
  void RememberChangedText();
  String FTextOnEnter;
};
