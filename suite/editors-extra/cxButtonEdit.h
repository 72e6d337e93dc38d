// The button editor: a text editor with embedded buttons whose clicks the application handles,
// one ellipsis button by default.
#pragma once

#include "suite/editors/cxTextEdit.h"

inline constexpr TResStringRec scxSEditRepositoryButtonItem{65013,
                                                            "ButtonEdit|Represents an edit control with embedded buttons"};

class TcxCustomButtonEditProperties : public TcxCustomTextEditProperties {
  TRAVEL_CLASS(TcxCustomButtonEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomButtonEditProperties(TPersistent* AOwner = nullptr) : TcxCustomTextEditProperties(AOwner) {}
  void AfterConstruction() override;
  TClass GetEditClass() override;
};

class TcxButtonEditProperties : public TcxCustomButtonEditProperties {
  TRAVEL_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)
public:
  using TcxCustomButtonEditProperties::TcxCustomButtonEditProperties;
};

class TcxCustomButtonEdit : public TcxCustomTextEdit {
  TRAVEL_CLASS(TcxCustomButtonEdit, TcxCustomTextEdit)
public:
  explicit TcxCustomButtonEdit(TComponent* AOwner = nullptr) : TcxCustomTextEdit(AOwner) {}
  TClass GetPropertiesClass() override { return TcxButtonEditProperties::StaticClass(); }
  TcxButtonEditProperties* Properties() const {
    return static_cast<TcxButtonEditProperties*>(TcxCustomEdit::Properties());
  }
  // The buttons as a stream reads them: the first read drops the default button once, so a
  // stored list replaces it instead of adding to it.
  TcxEditButtons* ButtonsForReading();

private:
  bool FButtonsCleared = false;
};

class TcxButtonEdit : public TcxCustomButtonEdit {
  TRAVEL_CLASS(TcxButtonEdit, TcxCustomButtonEdit)
public:
  using TcxCustomButtonEdit::TcxCustomButtonEdit;
};
