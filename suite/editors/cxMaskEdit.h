// The masked editor: the single-line text editor with an edit mask. The properties hold the
// mask and its kind; the editor owns one input mode that decides every typed character,
// deleting and caret key, paste and caret move, and converts between the edit value and
// the text shown. A blank mask switches all of this off: the editor is then the text editor.
#pragma once

#include <memory>

#include "suite/editors/cxMaskEditInputModes.h"
#include "suite/editors/cxTextEdit.h"

using TcxEditMask = String;

class TcxCustomMaskEditProperties : public TcxCustomTextEditProperties, public IcxMaskEditModeProperties {
  TRAVEL_CLASS(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomMaskEditProperties(TPersistent* AOwner);
  ~TcxCustomMaskEditProperties() override;
  void Assign(TPersistent* Source) override;

  // IcxMaskEditModeProperties
  bool BeepOnError() const override { return TcxCustomTextEditProperties::BeepOnError(); }
  bool IgnoreMaskBlank() const override { return FIgnoreMaskBlank; }
  bool CaseInsensitive() const override { return FCaseInsensitive; }
  bool IsCharCaseNormal() const override { return CharCase() == ecNormal; }

  static bool IsBlankMaskChar(char32_t AChar);
  static bool IsMaskEmpty(const String& AMask);

  // The mask in force: a blank stored standard mask takes the bound field's edit mask.
  String GetActiveEditMask();
  String EditMask() { return GetActiveEditMask(); }
  const String& StoredEditMask() const { return FEditMask; }
  void SetEditMask(const String& Value);
  bool IsMasked() { return !IsMaskEmpty(GetActiveEditMask()); }
  TcxEditMaskKind MaskKind() const { return FMaskKind; }
  void SetMaskKind(TcxEditMaskKind Value);
  void SetCaseInsensitive(bool Value);
  void SetIgnoreMaskBlank(bool Value) { FIgnoreMaskBlank = Value; }
  bool AlwaysShowBlanksAndLiterals() const { return FAlwaysShowBlanksAndLiterals; }
  void SetAlwaysShowBlanksAndLiterals(bool Value);
  // A change of kind between picture and expression masks drops the stored mask; an
  // assignment that changed both puts the new one back.
  void ClearStoredEditMask() { FEditMask.clear(); }
  void RestoreStoredEditMask(const String& Value) { FEditMask = Value; }
  const String& GetEmptyMaskText() const { return FEmptyMaskText; }
  void SetEmptyMaskText(const String& Value) { FEmptyMaskText = Value; }

  // A mode of the kind without editor, given the active mask; none for a blank mask.
  std::unique_ptr<TcxMaskEditCustomMode> CreateModeForMask();

  void SetCharCase(TEditCharCase Value) override;
  void SetMaxLength(int Value) override;
  bool UseLookupData() override;
  int GetDisplayFormatOptions() override;
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  TClass GetEditClass() override;
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;

  // The value text shown for the focus state, by the given mode.
  String ConvertByMode(TcxMaskEditCustomMode* AMode, const String& AText, bool AEditFocused);

private:
  bool FAlwaysShowBlanksAndLiterals = false;
  bool FCaseInsensitive = true;
  String FEditMask;
  String FEmptyMaskText;
  bool FIgnoreMaskBlank = false;
  TcxEditMaskKind FMaskKind = emkStandard;
  std::unique_ptr<TcxMaskEditCustomMode> FCachedMode;
};

class TcxMaskEditProperties : public TcxCustomMaskEditProperties {
  TRAVEL_CLASS(TcxMaskEditProperties, TcxCustomMaskEditProperties)
public:
  using TcxCustomMaskEditProperties::TcxCustomMaskEditProperties;
};

class TcxCustomMaskEdit : public TcxCustomTextEdit, public IcxMaskEditModeHost {
  TRAVEL_CLASS(TcxCustomMaskEdit, TcxCustomTextEdit)
public:
  explicit TcxCustomMaskEdit(TComponent* AOwner = nullptr);
  ~TcxCustomMaskEdit() override;
  void AfterConstruction() override;
  void Loaded() override;

  // IcxMaskEditModeHost
  bool HasLiveEdit() const override;
  bool IsMasked() const override;
  String InnerEditText() const override;
  String DisplayText() const override;
  int SelStart() const override;
  int SelLength() const override;
  int CaretIndex() const override;
  void SetSelStart(int AValue) override;
  void SetSelLength(int AValue) override;
  void SetInnerSelStart(int AValue) override;
  void SetInnerSelLength(int AValue) override;
  void SetInnerEditValue(const String& AText) override;
  void SetDisplayValue(const String& AText) override;
  void AssignEditValue(const String& AValue) override;
  bool ModifiedAfterEnter() const override { return TcxCustomEdit::ModifiedAfterEnter(); }
  String EditValueToDisplayText() const override;
  bool ShiftFlag() const override { return FShiftFlag; }
  void SetShiftFlag(bool AValue) override { FShiftFlag = AValue; }
  void SendInternalKeyDown(Word AKey) override;
  void SendInternalChar(char32_t AChar) override;
  void Beep() override;

  using TcxCustomTextEdit::AssignEditValue;
  using TcxCustomTextEdit::SetDisplayValue;
  using TcxCustomTextEdit::SetInnerEditValue;
  using TcxCustomTextEdit::PropertiesChanged;

  TClass GetPropertiesClass() override { return TcxMaskEditProperties::StaticClass(); }
  void SetSelText(const String& AText) override;
  void PasteFromClipboard() override;
  void CutToClipboard() override;
  void ApplyDisplayValue(const Variant& AValue) override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) override;
  void InnerEditChanged(TObject* Sender) override;
  void UpdateTextFromEditValue() override;
  String GetEditingText() override { return FValueText; }
  bool SetEditingText(const String& AText) override;
  void RepositoryItemChanged() override;
  void PropertiesChanged(TObject* Sender) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char32_t& Key) override;

  TcxCustomMaskEditProperties* ActiveProperties() {
    return static_cast<TcxCustomMaskEditProperties*>(GetActiveProperties());
  }
  TcxMaskEditCustomMode* Mode() const { return FMode.get(); }
  String GetModeEmptyValue();
  // The current text in edit-value form.
  const String& ValueText() const { return FValueText; }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void DoEnter() override;

private:
  TcxCustomMaskEditProperties* MaskProperties() const;
  TCustomEdit* NativeEdit() const;
  void NotifyModeText();
  String ConvertForFocus(const String& AText);

  std::unique_ptr<TcxMaskEditCustomMode> FMode;
  bool FLoadingProperties = false;
  bool FInternalKeystroke = false;
  bool FShiftFlag = false;
  String FValueText;
  TcxEditEchoMode FEchoModeSnapshot = eemNormal;
  TEditCharCase FCharCaseSnapshot = ecNormal;
};

class TcxMaskEdit : public TcxCustomMaskEdit {
  TRAVEL_CLASS(TcxMaskEdit, TcxCustomMaskEdit)
public:
  using TcxCustomMaskEdit::TcxCustomMaskEdit;
  TcxMaskEditProperties* Properties() const {
    return static_cast<TcxMaskEditProperties*>(TcxCustomEdit::Properties());
  }
};

TRAVEL_DECLARE_TYPEINFO(TcxEditMaskKind);
