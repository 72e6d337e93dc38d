// The button editor: a masked text editor with embedded buttons whose clicks the application
// handles, one ellipsis button by default.
#pragma once

#include "suite/editors/cxMaskEdit.h"

inline constexpr TResStringRec scxSEditRepositoryButtonItem{65013,
                                                            "ButtonEdit|Represents an edit control with embedded buttons"};

class TcxCustomButtonEditProperties : public TcxCustomMaskEditProperties {
  TRAVEL_CLASS(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
public:
  explicit TcxCustomButtonEditProperties(TPersistent* AOwner = nullptr) : TcxCustomMaskEditProperties(AOwner) {}
  void AfterConstruction() override;
  TClass GetEditClass() override;
};

class TcxButtonEditProperties : public TcxCustomButtonEditProperties {
  TRAVEL_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)
public:
  using TcxCustomButtonEditProperties::TcxCustomButtonEditProperties;
};

class TcxCustomButtonEdit : public TcxCustomMaskEdit {
  TRAVEL_CLASS(TcxCustomButtonEdit, TcxCustomMaskEdit)
public:
  explicit TcxCustomButtonEdit(TComponent* AOwner = nullptr) : TcxCustomMaskEdit(AOwner) {}
  TClass GetPropertiesClass() override { return TcxButtonEditProperties::StaticClass(); }
  // The button style and its transparency are the button editor's own settings and are
  // stored with its style; only the popup border is not.
  TcxContainerStyleValues GetNotStoredStyleValues() const override { return {svPopupBorderStyle}; }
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
