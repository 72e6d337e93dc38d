// The check box editor: a value shown as one of three check states with an optional
// caption, its settings, the control toggled by mouse, Space and accelerator, and the view
// data and view info that lay out and state the check for a control or a grid cell.
#pragma once

#include <memory>

#include "platform/ui/ActnList.h"
#include "suite/editors/cxTextEdit.h"

enum TcxCheckBoxState { cbsUnchecked, cbsChecked, cbsGrayed };
enum TcxCheckBoxNullValueShowingStyle { nssUnchecked, nssInactive, nssGrayedChecked };

// Adds one flag to the inherited record of which properties were set explicitly, so that a caption
// someone gave can be told from one that merely shows the control's name.
class TcxCheckEditPropertiesValues : public TcxCustomEditPropertiesValues {
  TRAVEL_CLASS(TcxCheckEditPropertiesValues, TcxCustomEditPropertiesValues)
public:
  using TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  // Starts false. SetCaptionField leaves it alone, so text written that way is displayed without
  // counting as a caption of the box's own.
  bool Caption = false;
};

class TcxCustomCheckBoxProperties : public TcxCustomEditProperties {
  TRAVEL_CLASS(TcxCustomCheckBoxProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomCheckBoxProperties(TPersistent* AOwner);
  ~TcxCustomCheckBoxProperties() override;
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

  // Answers false unless a descendant overrides it, so a caption beside the check in a cell is
  // something a descendant has to ask for.
  virtual bool InplaceShowsCaption() { return false; }
  virtual TBitmap* GetGlyph();

  bool CanCompareEditValue() override { return true; }
  // Names the values class that carries the Caption flag. A descendant that returns another class
  // here should derive it from this one, or the flag is lost.
  TClass GetAssignedValuesClass() override { return TcxCheckEditPropertiesValues::StaticClass(); }
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  TClass GetEditClass() override;
  TClass GetStyleClass() override;
  bool HasOwnChangeEvent() override { return true; }
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false) override;
  int GetSupportedOperations() override { return 149; }
  // The value comes by non-const reference, so an override is free to replace it; a caller that
  // still needs the original must keep a copy.
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  void RestoreDefaults() override;

  TcxCheckBoxState StateOf(const Variant& AEditValue);
  bool AllowGrayed() const { return FAllowGrayed; }
  // A plain assignment: it sends no change notice and does not touch an edit value that is
  // currently grayed.
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool IsCaptionAssigned() const;
  // The caption field without marking it assigned (the control's name shows there).
  void SetCaptionField(const String& Value) { FCaption = Value; }
  const String& DisplayChecked() const { return FDisplayChecked; }
  // The three display text setters only store the string. Unlike a setter that calls Changed, they
  // do not prompt an editor already on screen to refresh its text.
  void SetDisplayChecked(const String& Value) { FDisplayChecked = Value; }
  const String& DisplayGrayed() const { return FDisplayGrayed; }
  void SetDisplayGrayed(const String& Value) { FDisplayGrayed = Value; }
  const String& DisplayUnchecked() const { return FDisplayUnchecked; }
  void SetDisplayUnchecked(const String& Value) { FDisplayUnchecked = Value; }
  bool IsDisplayCheckedStored() const;
  bool IsDisplayGrayedStored() const;
  bool IsDisplayUncheckedStored() const;
  bool FullFocusRect() const { return FFullFocusRect; }
  void SetFullFocusRect(bool Value);
  // Looks at the owned pointer instead of calling the virtual GetGlyph, so asking creates nothing
  // and an override of GetGlyph does not alter the answer.
  bool HasGlyph() const { return FGlyph != nullptr; }
  void SetGlyph(TBitmap* Value);
  int GlyphCount() const { return FGlyphCount; }
  void SetGlyphCount(int Value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  TcxCheckBoxNullValueShowingStyle NullStyle() const { return FNullStyle; }
  void SetNullStyle(TcxCheckBoxNullValueShowingStyle Value);
  const Variant& ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const Variant& Value);
  const Variant& ValueGrayed() const { return FValueGrayed; }
  void SetValueGrayed(const Variant& Value);
  const Variant& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const Variant& Value);
  // Only departures from the plain Boolean pair are worth storing: a ValueChecked of true is left
  // out of the form, while one of "Y" is written. The unchecked test below does the same with
  // false.
  bool IsValueCheckedStored() const { return !cxVarEqualsExact(FValueChecked, Variant(true)); }
  bool IsValueUncheckedStored() const { return !cxVarEqualsExact(FValueUnchecked, Variant(false)); }
  // Null is the value that needs no storing here, so a ValueGrayed of "?" is written and a null
  // one is not.
  bool IsValueGrayedStored() const { return !FValueGrayed.IsNull(); }

private:
  bool IsOneOfValues(const Variant& AValue) const;
  bool FAllowGrayed = false;
  String FCaption;
  String FDisplayChecked, FDisplayGrayed, FDisplayUnchecked;
  bool FFullFocusRect = false;
  // Owned by the properties and freed with them. The view info keeps only a raw bitmap pointer, so
  // replacing or freeing this one must not leave a view info painting from the old address.
  std::unique_ptr<TBitmap> FGlyph;
  int FGlyphCount = 6;
  bool FMultiLine = false;
  TcxCheckBoxNullValueShowingStyle FNullStyle = nssGrayedChecked;
  // The edit values that stand for the three states. They are variants, so a data field may hold
  // strings or numbers instead of Booleans; keep the three distinct, or a value no longer
  // identifies one state.
  Variant FValueChecked, FValueGrayed, FValueUnchecked;
};

// Adds no behaviour of its own. It is the class TcxCustomCheckBox::GetPropertiesClass hands out,
// so even a control derived straight from the custom box gets these properties unless it overrides
// that method.
class TcxCheckBoxProperties : public TcxCustomCheckBoxProperties {
  TRAVEL_CLASS(TcxCheckBoxProperties, TcxCustomCheckBoxProperties)
public:
  using TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties;
};

class TcxCheckBoxStyle : public TcxCustomEditStyle {
  TRAVEL_CLASS(TcxCheckBoxStyle, TcxCustomEditStyle)
public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
  // The button face colour lets the box blend into a form or panel instead of standing out like a
  // text field.
  TColor GetDefaultColor() const override { return clBtnFace; }
  void RestoreDefaults() override;
};

// The result of a layout pass: rectangles, glyph and states that painting reads. It builds on the
// text editor's view info because the caption is text. The view data's Calculate methods receive
// it as the object to fill.
class TcxCustomCheckBoxViewInfo : public TcxCustomTextEditViewInfo {
  TRAVEL_CLASS(TcxCustomCheckBoxViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxCustomCheckBoxViewInfo() = default;
  void Paint(TcxCanvas* ACanvas) override;
  void DrawText(TcxCanvas* ACanvas) override;
  void Assign(TObject* Source) override;
  // The region is returned through a unique_ptr, so the caller owns it and has nothing to release
  // by hand.
  std::unique_ptr<TcxRegion> GetUpdateRegion(TcxContainerViewInfo* AOldViewInfo) override;
  // CheckRect and FocusRect are kept here in addition to the inherited geometry, so moving a
  // calculated view must carry them along or the check is painted at its former place.
  void ShiftBy(int DX, int DY) override;
  bool HasHotButton() override { return true; }
  // The point is ignored on purpose: caption and empty space count as the button just as the
  // square does, so the whole editor reacts to the mouse. A descendant that returns false from
  // HasHotButton switches this off too.
  bool IsPointOnButton(TPoint P) override {
    (void)P;
    return HasHotButton();
  }
  // No hint is offered at any point. The text is emptied as well, so a caller that reuses its
  // string does not keep an earlier hint.
  bool NeedsHint(TcxCanvas* ACanvas, TPoint P, String& AText) override {
    (void)ACanvas, (void)P;
    AText.clear();
    return false;
  }
  bool RepaintChanges(TWinControl* AControl, TcxCustomEditViewInfo* AOldViewInfo, const TRect& AInnerEditRect) override;

  TAlignment Alignment = taLeftJustify;
  TcxEditBorderStyle CheckBorderStyle = ebsNone;
  // Borrowed: the class declares no destructor to free it, so the bitmap has to outlive every
  // paint made from this view info.
  TBitmap* Glyph = nullptr;
  int GlyphCount = 0;
  TRect CheckRect;
  int CheckMouseState = 0;  // 0 normal, 1 hot, 2 pressed, 3 disabled
  TRect FocusRect;
  bool FullFocusRect = false;
  bool HasGlyph = false;
  // Starts with the same style as the properties' FNullStyle; change both together if the default
  // ever changes.
  TcxCheckBoxNullValueShowingStyle NullStyle = nssGrayedChecked;
  TcxCheckBoxState State = cbsUnchecked;
  int CheckThemeState = 0;
  bool PaintsOnParentBackground = false;
};

class TcxCustomCheckBoxViewData : public TcxCustomEditViewData {
  TRAVEL_CLASS(TcxCustomCheckBoxViewData, TcxCustomEditViewData)
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  virtual int GetDrawTextFlags();
  // The editor as a whole has no border, whatever the hot state. The frame belongs to the check
  // square and is kept separately in the view info's CheckBorderStyle.
  TcxEditBorderStyle GetEditBorderStyle(int AHotState) override {
    (void)AHotState;
    return ebsNone;
  }
  void CalculateEditConstantPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize,
                                     TcxCustomEditViewInfo* AViewInfo, TSize& AMinContentSize) override;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                 TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  // Takes the edit value but neither bounds nor mouse data, while Calculate takes those and no
  // value. Keep that split: anything that depends on the value belongs here.
  void CalculateValueDependentInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                   TcxCustomEditViewInfo* AViewInfo) override;
  bool IsSpacePressed() const;
  // The cast is unchecked, so this view data may only be created for check box properties.
  // GetViewDataClass of those properties is what keeps the pair together.
  TcxCustomCheckBoxProperties* CheckProperties() const {
    return static_cast<TcxCustomCheckBoxProperties*>(Properties());
  }
};

class TcxCustomCheckBox : public TcxCustomEdit {
  TRAVEL_CLASS(TcxCustomCheckBox, TcxCustomEdit)
public:
  explicit TcxCustomCheckBox(TComponent* AOwner = nullptr) : TcxCustomEdit(AOwner) {}
  ~TcxCustomCheckBox() override;
  void AfterConstruction() override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;

  virtual String GetCaption(bool AUseAction);
  virtual void Toggle();

  TcxContainerStyleValues GetNotStoredStyleValues() const override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char32_t& Key) override;
  void DoEditKeyUp(Word& Key, TShiftState Shift) override;
  void GetEditSizeProperties(TcxEditSizeProperties& AProperties) override;
  void InternalSetEditValue(const Variant& AValue, bool AFlag) override;
  bool UpdatesWhileLoading() override;
  void ProcessButtonStateChange(TcxCustomEditViewInfo* AOldViewInfo, bool AIsMouseEvent) override;
  void PropertiesChanged(TObject* Sender) override;
  // Clearing means unchecked, not null or grayed: the call runs through SetChecked(false) to
  // SetState(cbsUnchecked).
  void Clear() override { SetChecked(false); }
  TClass GetPropertiesClass() override { return TcxCheckBoxProperties::StaticClass(); }
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) override;
  void SetName(const String& Value) override;

  void UpdateCaption();
  void InvalidateCheck();
  TcxCheckBoxState State();
  void SetState(TcxCheckBoxState Value);
  // Grayed also answers false, so a false result does not prove the box is unchecked. Use State
  // where the difference matters.
  bool Checked() { return State() == cbsChecked; }
  // Can only reach two of the three states. Calling SetChecked(Checked()) on a grayed box
  // therefore does not preserve it but asks for cbsUnchecked.
  void SetChecked(bool Value) { SetState(Value ? cbsChecked : cbsUnchecked); }
  // Whether a stored form keeps State: without an action when it is not unchecked; never
  // with an action other than a custom one (which cannot carry it); with a custom action
  // when grayed or apart from the action's Checked.
  bool IsStateStored();
  bool SpacePressed() const { return FSpacePressed; }
  // Relies on the active properties being check box properties; the cast does not verify it.
  TcxCustomCheckBoxProperties* ActiveProperties() {
    return static_cast<TcxCustomCheckBoxProperties*>(GetActiveProperties());
  }
  TcxCustomCheckBoxViewInfo* CheckViewInfo() const { return static_cast<TcxCustomCheckBoxViewInfo*>(ViewInfo()); }

protected:
  void DoExit() override;
  void Paint() override;
  // The box takes an action's Checked silently, and its caption when it has none of its own.
  void ActionChange(TBasicAction* Sender) override;
  TClass GetActionLinkClass() override;

private:
  // Opens the private members, TakeCheckedSilently among them, to the action link without making
  // them part of the public interface.
  friend class TcxCheckBoxActionLink;
  // Checked set with neither Click nor change events.
  void TakeCheckedSilently(bool Value);
  bool FUpdatingCaption = false;
  bool FSpacePressed = false;
  bool FLoading = false;
  // Needed beside FLoadedState because that field starts at cbsUnchecked, a real state, and so
  // cannot show by itself whether a state was recorded.
  bool FLoadedStateSet = false;
  TcxCheckBoxState FLoadedState = cbsUnchecked;
};

// A check box's tie to its action: the box follows the action's Checked while it shows the
// same state (never while grayed) and its caption while it has none of its own; when the
// tie goes, the box shows its own caption again.
class TcxCheckBoxActionLink : public TWinControlActionLink {
  TRAVEL_CLASS(TcxCheckBoxActionLink, TWinControlActionLink)
public:
  using TWinControlActionLink::TWinControlActionLink;
  ~TcxCheckBoxActionLink() override;
  bool IsCaptionLinked() override;
  bool IsCheckedLinked() override;
  void SetChecked(bool Value) override;
  TcxCustomCheckBox* CheckBox() const { return FCheckBox; }
  // The box is being destroyed: nothing is done for it any more.
  void ReleaseClient() { FCheckBox = nullptr; }

protected:
  void AssignClient(TControl* AClient) override;

private:
  // Not owned. It is null at first and again after ReleaseClient, so code that goes through
  // CheckBox() must allow for null.
  TcxCustomCheckBox* FCheckBox = nullptr;
};

class TcxCheckBox : public TcxCustomCheckBox {
  TRAVEL_CLASS(TcxCheckBox, TcxCustomCheckBox)
public:
  using TcxCustomCheckBox::TcxCustomCheckBox;
  // Hides the base accessor to return the narrower type. The cast fits because GetPropertiesClass
  // names TcxCheckBoxProperties; a descendant that changes that class must derive it from this
  // one.
  TcxCheckBoxProperties* Properties() const { return static_cast<TcxCheckBoxProperties*>(TcxCustomEdit::Properties()); }
};

TRAVEL_DECLARE_TYPEINFO(TcxCheckBoxState);
TRAVEL_DECLARE_TYPEINFO(TcxCheckBoxNullValueShowingStyle);
