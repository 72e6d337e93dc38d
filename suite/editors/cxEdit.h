// The editor architecture every editor kind of the suite shares: the properties object that
// describes a kind (and is its class factory), the edit buttons and edit styles, the view data
// that lays an editor out for a rectangle and the view info that holds and paints the result,
// the editor control with its value model, the repository of shared properties, the data
// binding and the list of in-place editors a host such as the grid reuses per column.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Alignment.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Variant.h"
#include "suite/data/cxVariants.h"
#include "suite/foundation/cxContainer.h"

class TBitmap;
class TTimer;
class TcxCustomEdit;
class TcxCustomEditProperties;
class TcxCustomEditStyle;
class TcxCustomEditViewData;
class TcxCustomEditViewInfo;
class TcxEditRepositoryItem;

enum TcxEditBorderStyle { ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat };
enum TcxEditButtonKind { bkEllipsis, bkDown, bkGlyph };
enum TcxEditButtonStyle { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat };
enum TcxEditButtonTransparency { ebtNone, ebtInactive, ebtAlways, ebtHideInactive, ebtHideUnselected };
enum TcxEditPopupBorderStyle { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };
enum TcxEditVertAlignment { taTopJustify, taBottomJustify, taVCenter };

// Style values an edit style adds to the container's eight.
enum : TcxContainerStyleValue { svButtonStyle = 8, svButtonTransparency = 9, svPopupBorderStyle = 10 };

// The suite's editor texts (identifiers 64800 .. 64899).
inline constexpr TResStringRec cxSEditInvalidRepositoryItem{64800, "The repository item is not acceptable"};
inline constexpr TResStringRec cxSEditValidateErrorText{64801, "Invalid input value. Use escape key to abandon changes"};
inline constexpr TResStringRec cxSEditValueOutOfBounds{64802, "Value out of bounds"};
inline constexpr TResStringRec cxSEditNumericValueConvertError{64803, "Could not convert to numeric value"};
inline constexpr TResStringRec cxSEditCheckBoxChecked{64804, "True"};
inline constexpr TResStringRec cxSEditCheckBoxGrayed{64805, ""};
inline constexpr TResStringRec cxSEditCheckBoxUnchecked{64806, "False"};
inline constexpr TResStringRec scxSEditRepositoryTextItem{64807, "TextEdit|Represents a single line text editor"};
inline constexpr TResStringRec scxSEditRepositoryCheckBoxItem{
    64808, "CheckBox|Represents a check box control that allows selecting an option"};
inline constexpr TResStringRec scxSEditRepositoryMaskItem{64812, "MaskEdit|Represents a generic masked edit control."};
inline constexpr TResStringRec scxSEditInvalidValue{64813, "The edit value is invalid"};
inline constexpr TResStringRec scxSEditRepositoryPopupItem{64814, "PopupEdit|Represents an edit control with a dropdown list"};
inline constexpr TResStringRec scxSEditRepositoryMemoItem{64819, "Memo|Represents an edit control that allows editing memo data"};
inline constexpr TResStringRec cxSEditPopupCircularReferencingError{64820, "Circular referencing is not allowed"};
inline constexpr TResStringRec scxSEditRepositoryCurrencyItem{64821,
                                                              "CurrencyEdit|Represents an editor enabling editing currency data"};

using TcxEditButtonClickEvent = std::function<void(TObject* Sender, int AButtonIndex)>;
using TcxEditValidateEvent =
    std::function<void(TObject* Sender, Variant& DisplayValue, String& ErrorText, bool& Error)>;
using TcxEditEditingEvent = std::function<void(TObject* Sender, bool& CanEdit)>;
using TcxEditKeyDownEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;

// The horizontal and vertical alignment of a kind's value; Horz counts as set only once it
// was assigned, otherwise the bound data's default applies.
class TcxEditAlignment : public TPersistent {
  TRAVEL_CLASS(TcxEditAlignment, TPersistent)
public:
  explicit TcxEditAlignment(TcxCustomEditProperties* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  TAlignment Horz() const { return FHorz; }
  void SetHorz(TAlignment Value);
  TcxEditVertAlignment Vert() const { return FVert; }
  void SetVert(TcxEditVertAlignment Value);
  bool IsHorzAssigned() const { return FIsHorzAssigned; }
  void Reset();
  // Horz or Vert differ from what an untouched alignment has.
  bool HasAssigned() const { return FIsHorzAssigned || FVert != taTopJustify; }
  TNotifyEvent OnChanged;

private:
  friend class TcxCustomEditProperties;
  void DoChanged() {
    if (OnChanged) OnChanged(this);
  }
  TAlignment FHorz = taLeftJustify;
  bool FIsHorzAssigned = false;
  TcxCustomEditProperties* FOwner;
  TcxEditVertAlignment FVert = taTopJustify;
};

// Which values of a kind are set on the properties rather than taken from the bound data.
class TcxCustomEditPropertiesValues : public TPersistent {
  TRAVEL_CLASS(TcxCustomEditPropertiesValues, TPersistent)
public:
  using TCreateArg = TPersistent*;
  explicit TcxCustomEditPropertiesValues(TPersistent* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FOwner; }
  virtual void RestoreDefaults() { ReadOnly = false; }
  bool ReadOnly = false;

private:
  TPersistent* FOwner;
};

// The source of defaults taken from the bound data (a dataset field, a grid column).
class IcxEditDefaultValuesProvider {
public:
  virtual ~IcxEditDefaultValuesProvider() = default;
  virtual void Changed() = 0;
  virtual void ClearUsages() = 0;
  virtual TAlignment DefaultAlignment() = 0;
  virtual int DefaultBlobKind() = 0;
  virtual bool DefaultCanModify() = 0;
  virtual String DefaultDisplayFormat() = 0;
  virtual String DefaultEditFormat() = 0;
  virtual String DefaultEditMask() = 0;
  virtual bool DefaultIsFloatValue() = 0;
  virtual int DefaultMaxLength() = 0;
  virtual double DefaultMaxValue() = 0;
  virtual double DefaultMinValue() = 0;
  virtual int DefaultPrecision() = 0;
  virtual bool DefaultReadOnly() = 0;
  virtual bool DefaultRequired() = 0;
  virtual TObject* GetInstance() = 0;
  virtual TNotifyEvent GetOnChanged() = 0;
  virtual bool IsDataStorage() = 0;
  virtual bool IsBlob() = 0;
  virtual bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) = 0;
  virtual bool IsOnGetTextAssigned() = 0;
  virtual bool IsValidChar(char32_t AChar) = 0;
  virtual void SetOnChanged(TNotifyEvent Value) = 0;
  // Whether the answers come from the bound data: false while that data is not there (a
  // closed data set), when a choice made from them would not last.
  virtual bool IsDataAvailable() { return true; }
};

class TcxCustomEditDefaultValuesProvider : public TcxInterfacedPersistent, public IcxEditDefaultValuesProvider {
  TRAVEL_CLASS(TcxCustomEditDefaultValuesProvider, TcxInterfacedPersistent)
public:
  explicit TcxCustomEditDefaultValuesProvider(TPersistent* AOwner = nullptr) : TcxInterfacedPersistent(AOwner) {}
  ~TcxCustomEditDefaultValuesProvider() override;
  void Changed() override {
    if (FOnChanged) FOnChanged(this);
  }
  void ClearUsages() override;
  TAlignment DefaultAlignment() override { return taLeftJustify; }
  int DefaultBlobKind() override { return 3; }
  bool DefaultCanModify() override { return true; }
  String DefaultDisplayFormat() override { return {}; }
  String DefaultEditFormat() override { return {}; }
  String DefaultEditMask() override { return {}; }
  bool DefaultIsFloatValue() override { return false; }
  int DefaultMaxLength() override { return 0; }
  double DefaultMaxValue() override { return 0; }
  double DefaultMinValue() override { return 0; }
  int DefaultPrecision() override { return 15; }
  bool DefaultReadOnly() override { return false; }
  bool DefaultRequired() override { return false; }
  TObject* GetInstance() override { return this; }
  TNotifyEvent GetOnChanged() override { return FOnChanged; }
  bool IsDataStorage() override { return false; }
  bool IsBlob() override { return false; }
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override {
    (void)AIsCurrencyValueAccepted;
    return false;
  }
  bool IsOnGetTextAssigned() override { return false; }
  bool IsValidChar(char32_t AChar) override {
    (void)AChar;
    return true;
  }
  void SetOnChanged(TNotifyEvent Value) override { FOnChanged = std::move(Value); }

private:
  TNotifyEvent FOnChanged;
};

// One button inside an editor's frame.
class TcxEditButton : public TCollectionItem {
  TRAVEL_CLASS(TcxEditButton, TCollectionItem)
public:
  explicit TcxEditButton(TCollection* Collection);
  ~TcxEditButton() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;

  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  // Created empty on first read.
  TBitmap* Glyph();
  bool HasGlyph() const { return FGlyph != nullptr; }
  void SetGlyph(TBitmap* Value);
  TcxEditButtonKind Kind() const { return FKind; }
  void SetKind(TcxEditButtonKind Value);
  bool LeftAlignment() const { return FLeftAlignment; }
  void SetLeftAlignment(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);

private:
  friend class TcxEditButtons;
  void GlyphChanged(TObject* Sender);
  bool FDefault = false;
  std::unique_ptr<TBitmap> FGlyph;
  TcxEditButtonKind FKind = bkDown;
  bool FLeftAlignment = false;
  bool FVisible = true;
  int FWidth = 0;
};

class TcxEditButtons : public TCollection {
  TRAVEL_CLASS(TcxEditButtons, TCollection)
public:
  explicit TcxEditButtons(TPersistent* AOwner = nullptr);
  TPersistent* GetOwner() override { return FOwner; }
  TcxEditButton* GetItem(int Index) const { return static_cast<TcxEditButton*>(Items(Index)); }
  TcxEditButton* Add() { return static_cast<TcxEditButton*>(TCollection::Add()); }
  int VisibleCount() const;
  TNotifyEvent OnChange;

protected:
  void Update(TCollectionItem* Item) override;

private:
  TPersistent* FOwner;
};

// The registered editor kinds, each with its Name|Description text.
TcxRegisteredClasses* GetRegisteredEditProperties();

// What an editor kind is: its settings, the classes that make it up, and the conversions
// between the stored edit value and what is shown.
class TcxCustomEditProperties : public TcxInterfacedPersistent {
  TRAVEL_CLASS(TcxCustomEditProperties, TcxInterfacedPersistent)
public:
  explicit TcxCustomEditProperties(TPersistent* AOwner);
  ~TcxCustomEditProperties() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  // Properties of the given class, made and initialised.
  static std::unique_ptr<TcxCustomEditProperties> Create(TClass AClass, TPersistent* AOwner);
  // Every live properties object of the process.
  static const std::vector<TcxCustomEditProperties*>& Instances();

  virtual void AlignmentChanged(TObject* Sender);
  virtual void SetAlignment(TcxEditAlignment* Value);
  virtual void ButtonsChanged(TObject* Sender);
  virtual bool CanValidate() { return false; }
  virtual void Changed();
  virtual bool CanCompareEditValue() { return false; }
  virtual bool DefaultUseLeftAlignmentOnEditing() { return true; }
  virtual void FreeNotification(TComponent* AComponent) { (void)AComponent; }
  virtual TClass GetAssignedValuesClass() { return TcxCustomEditPropertiesValues::StaticClass(); }
  virtual TAlignment GetDefaultHorzAlignment();
  // Bit 0: display formats of the bound data may apply; bit 1: currency formatting does not count.
  virtual int GetDisplayFormatOptions() { return 0; }
  virtual void GetValidateErrorText(int AErrorKind, String& AText);
  virtual bool IsDefaultDisplayFormatDefined(bool AEditFocused);
  virtual TClass GetViewDataClass();
  virtual bool HasOwnChangeEvent() { return false; }
  virtual bool WantsTab() { return false; }
  virtual TClass GetEditClass();
  virtual TClass GetStyleClass();
  virtual TClass GetViewInfoClass();
  virtual bool CompareDisplayValues(const Variant& AEditValue1, TcxCustomEditProperties* AProperties2,
                                    const Variant& AEditValue2) {
    (void)AEditValue1, (void)AProperties2, (void)AEditValue2;
    return false;
  }
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace);
  virtual String GetDisplayText(const Variant& AEditValue, bool AFullText = false) {
    (void)AEditValue, (void)AFullText;
    return {};
  }
  virtual int GetSupportedOperations();
  virtual bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
    (void)AEditValue, (void)AEditFocused;
    return true;
  }
  virtual bool SupportsRevert() { return false; }
  virtual void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) {
    (void)AEditFocused;
    ADisplayValue = AEditValue;
  }
  virtual void RestoreDefaults();
  virtual void CopyRuntimeDataTo(TcxCustomEditProperties* AProperties) { (void)AProperties; }
  virtual void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit);
  // 0 the value itself, 1 the bound item's text, 2 lookup keys.
  virtual int UsesDisplayFormatting(bool AEditFocused) {
    (void)AEditFocused;
    return 0;
  }

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate(bool AInvokeChanged = true);
  int UpdateCount() const { return FUpdateCount; }
  bool IsChangedLocked() const { return FChangedLocked || FUpdateCount > 0; }
  void SetChangedLocked(bool Value) { FChangedLocked = Value; }
  void GetEditSize(TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace, const Variant& AEditValue,
                   struct TcxEditSizeProperties& AEditSizeProperties, TSize& ASize);
  bool GetReadOnly();
  void SetReadOnly(bool Value);
  bool IsReadOnlyAssigned() const { return FAssignedValues->ReadOnly; }
  bool CanModify();
  bool HasDefaultDisplayFormat();
  void DefaultValuesProviderChanged(TObject* Sender);
  bool DoValidate(Variant& ADisplayValue, String& AErrorText, TcxCustomEdit* AEdit, bool& AError);

  // The active alignment: the stored one with the bound data's default where Horz is unset.
  TcxEditAlignment* Alignment();
  TcxEditAlignment* StoredAlignment() const { return FAlignment.get(); }
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value);
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  TcxEditButtons* Buttons() const { return FButtons.get(); }
  void SetButtons(TcxEditButtons* Value) { FButtons->Assign(Value); }
  TShortCut ClearKey() const { return FClearKey; }
  void SetClearKey(TShortCut Value) { FClearKey = Value; }
  TShortCut ClickKey() const { return FClickKey; }
  void SetClickKey(TShortCut Value) { FClickKey = Value; }
  bool ImmediatePost() const { return FImmediatePost; }
  void SetImmediatePost(bool Value) { FImmediatePost = Value; }
  bool UseLeftAlignmentOnEditing() const { return FUseLeftAlignmentOnEditing; }
  void SetUseLeftAlignmentOnEditing(bool Value);
  bool UseMouseWheel() const { return FUseMouseWheel; }
  void SetUseMouseWheel(bool Value) { FUseMouseWheel = Value; }
  bool ValidateOnEnter() const { return FValidateOnEnter; }
  void SetValidateOnEnter(bool Value) { FValidateOnEnter = Value; }
  TcxCustomEditPropertiesValues* AssignedValues() const { return FAssignedValues.get(); }
  IcxEditDefaultValuesProvider* GetDefaultValuesProvider() const { return FDefaultValuesProvider; }
  void SetDefaultValuesProvider(IcxEditDefaultValuesProvider* Value);
  TPersistent* Owner() const { return FOwner; }

  TcxEditButtonClickEvent OnButtonClick;
  TNotifyEvent OnChange;
  TNotifyEvent OnEditValueChanged;
  TcxEditValidateEvent OnValidate;
  TNotifyEvent OnPropertiesChanged;

private:
  friend class TcxCustomEditDefaultValuesProvider;
  std::unique_ptr<TcxEditAlignment> FAlignment;       // stored
  std::unique_ptr<TcxEditAlignment> FWorkAlignment;   // what the getter answers
  std::unique_ptr<TcxCustomEditPropertiesValues> FAssignedValues;
  bool FAutoSelect = true;
  bool FBeepOnError = false;
  std::unique_ptr<TcxEditButtons> FButtons;
  TShortCut FClearKey = 0;
  TShortCut FClickKey = 16397;
  std::unique_ptr<TcxFreeNotificator> FFreeNotificator;
  bool FImmediatePost = false;
  bool FReadOnly = false;
  int FUpdateCount = 0;
  bool FUseLeftAlignmentOnEditing = true;
  bool FUseMouseWheel = true;
  bool FValidateOnEnter = false;
  bool FChangedLocked = false;
  IcxEditDefaultValuesProvider* FDefaultValuesProvider = nullptr;
  TPersistent* FOwner;
};

// One laid-out edit button.
class TcxEditButtonViewInfo : public TPersistent {
  TRAVEL_CLASS(TcxEditButtonViewInfo, TPersistent)
public:
  TcxEditButtonViewInfo() = default;
  void Assign(TPersistent* Source) override;
  virtual std::unique_ptr<TcxRegion> GetUpdateRegion(TcxEditButtonViewInfo* AOld);
  virtual bool Repaint(TWinControl* AControl, TcxEditButtonViewInfo* AOld);

  TRect Bounds;
  TColor BackgroundColor = clWindow;
  bool Default = false;
  bool IsInplace = false;
  TcxEditButtonKind Kind = bkDown;
  bool LeftAlignment = false;
  bool LeftEnd = false;
  bool Native = false;
  bool RightEnd = false;
  int State = 1;  // 0 disabled, 1 normal, 2 pressed, 3 hot
  TcxEditButtonStyle Style = btsDefault;
  bool Transparent = false;
  bool ThemePartiallyTransparent = false;
  bool DropDownAlone = false;
  int ThemePart = 0;
  int ThemeState = 0;
  TBitmap* Glyph = nullptr;
  bool ErasesBackground = false;
  int ButtonIndex = -1;
  TRect VisibleBounds;
  int Width = 0;
};

// A container style with the editors' button style, button transparency and popup border.
class TcxCustomEditStyle : public TcxContainerStyle {
  TRAVEL_CLASS(TcxCustomEditStyle, TcxContainerStyle)
public:
  explicit TcxCustomEditStyle(TcxContainerStyleCreateArg* Arg) : TcxContainerStyle(Arg) {}
  TcxCustomEditStyle(TPersistent* AOwner, bool ADirectAccessMode) : TcxContainerStyle(AOwner, ADirectAccessMode) {}
  void Assign(TPersistent* Source) override;
  TColor GetEffectiveColor() const override;
  bool IsValueAssigned(TcxContainerStyleValue AValue) const override;
  int GetStyleValueCount() const override { return 11; }
  bool GetStyleValueName(TcxContainerStyleValue AStyleValue, String& StyleValueName) const override;

  virtual TcxEditButtonStyle DefaultButtonStyle() const { return btsDefault; }
  virtual TcxEditButtonTransparency DefaultButtonTransparency() const { return ebtNone; }
  virtual TcxEditPopupBorderStyle DefaultPopupBorderStyle() const { return epbsDefault; }

  TcxEditBorderStyle EditBorderStyle() const { return TcxEditBorderStyle(BorderStyle()); }
  void SetEditBorderStyle(TcxEditBorderStyle Value) { SetBorderStyle(TcxContainerBorderStyle(Value)); }
  TcxEditButtonStyle ButtonStyle() const;
  void SetButtonStyle(TcxEditButtonStyle Value);
  TcxEditButtonTransparency ButtonTransparency() const;
  void SetButtonTransparency(TcxEditButtonTransparency Value);
  TcxEditPopupBorderStyle PopupBorderStyle() const;
  void SetPopupBorderStyle(TcxEditPopupBorderStyle Value);
  bool PopupCloseButton() const { return FPopupCloseButton; }
  void SetPopupCloseButton(bool Value) { FPopupCloseButton = Value; }

  bool GetAssignedButtonStyle(TcxEditButtonStyle& AValue) const;
  bool GetAssignedButtonTransparency(TcxEditButtonTransparency& AValue) const;
  bool GetAssignedPopupBorderStyle(TcxEditPopupBorderStyle& AValue) const;
  TcxCustomEdit* GetEdit() const;

private:
  TcxCustomEditStyle* ControllerEditStyle() const;
  // Assigned in this style (a direct-access style keeps its own record of the three values).
  bool IsOwnValueAssigned(TcxContainerStyleValue AValue) const {
    return DirectAccessMode() ? FDirectAssigned.Contains(AValue) : AssignedValues().Contains(AValue);
  }
  void SetOwnValueChanged(TcxContainerStyleValue AValue);
  TcxContainerStyleValues FDirectAssigned;
  TcxEditButtonStyle FButtonStyle = btsDefault;
  TcxEditButtonTransparency FButtonTransparency = ebtNone;
  TcxEditPopupBorderStyle FPopupBorderStyle = epbsDefault;
  bool FPopupCloseButton = true;
};

class TcxEditStyle : public TcxCustomEditStyle {
  TRAVEL_CLASS(TcxEditStyle, TcxCustomEditStyle)
public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
};

class TcxEditStyleController : public TcxStyleController {
  TRAVEL_CLASS(TcxEditStyleController, TcxStyleController)
public:
  explicit TcxEditStyleController(TComponent* AOwner = nullptr) : TcxStyleController(AOwner) {}
  TClass GetStyleClass() const override { return TcxEditStyle::StaticClass(); }
  TcxEditStyle* EditStyle() const { return static_cast<TcxEditStyle*>(Style()); }
  void SetStyle(TcxEditStyle* Value) { Style()->Assign(Value); }
};

struct TcxEditSizeProperties {
  int MaxLineCount = 1;
  int Width = -1;  // negative: unlimited
};

// What a view data is made with through its class reference.
class TcxEditViewDataCreateArg : public TObject {
public:
  TcxEditViewDataCreateArg(TcxCustomEditProperties* P, TcxCustomEditStyle* S, bool I)
      : Properties(P), Style(S), IsInplace(I) {}
  TcxCustomEditProperties* Properties;
  TcxCustomEditStyle* Style;
  bool IsInplace;
};

// Editor state flags of view data and view info.
enum : int { evsFocused = 1, evsDisabled = 2, evsHot = 4, evsNormal = 8 };

// The result of laying an editor out: rectangles, colours, border, buttons and states.
// The container's fields hold bounds (OuterRect), the client rectangle (ContentRect) and
// the inner border rectangle (InnerRect).
class TcxCustomEditViewInfo : public TcxContainerViewInfo {
  TRAVEL_CLASS(TcxCustomEditViewInfo, TcxContainerViewInfo)
public:
  TcxCustomEditViewInfo() = default;
  ~TcxCustomEditViewInfo() override;
  void Paint(TcxCanvas* ACanvas) override;
  void Assign(TObject* Source) override;
  void ShiftBy(int DX, int DY) override;
  virtual std::unique_ptr<TcxRegion> GetUpdateRegion(TcxContainerViewInfo* AOldViewInfo);

  virtual TClass GetButtonViewInfoClass() { return TcxEditButtonViewInfo::StaticClass(); }
  virtual void DrawButton(TcxCanvas* ACanvas, int AButtonIndex);
  virtual void DrawButtonBorder(TcxCanvas* ACanvas, int AButtonIndex, const TRect& ABounds, TcxEditButtonStyle AStyle);
  virtual void DrawButtonContent(TcxCanvas* ACanvas, int AButtonIndex, TColor AFaceColor, TColor AContentColor,
                                 const TRect& ARect);
  virtual bool HasHotButton();
  virtual bool IsPointOnButton(TPoint P);
  virtual bool NeedsHint(TcxCanvas* ACanvas, TPoint P, String& AText);
  // Whether the value at P needs a hint because it does not show whole within AVisibleRect
  // (the part of the view info its host shows; empty: all of it), with the hint's text, its
  // kind and the bounds of the text.
  virtual bool GetHintTextAndBounds(TcxCanvas* ACanvas, TPoint P, const TRect& AVisibleRect, String& AText,
                                    bool& AIsMultiLine, TRect& ABounds) {
    (void)ACanvas, (void)P, (void)AVisibleRect, (void)ABounds;
    AText.clear();
    AIsMultiLine = false;
    return false;
  }
  virtual void AdjustTextFont(TFont* AFont) { (void)AFont; }
  virtual bool RepaintChanges(TWinControl* AControl, TcxCustomEditViewInfo* AOldViewInfo, const TRect& AInnerEditRect);

  void SetButtonCount(int ACount);
  int ButtonCount() const { return int(Buttons.size()); }
  TcxEditButtonViewInfo* Button(int I) const { return Buttons[size_t(I)].get(); }
  TRect Bounds() const { return OuterRect; }
  TRect ClientRect() const { return ContentRect; }

  TRect BorderExtent;
  TcxEditBorderStyle BorderStyle = ebsNone;
  std::vector<std::unique_ptr<TcxEditButtonViewInfo>> Buttons;
  int NativeState = 0;
  TcxCustomEditProperties* Properties = nullptr;
  int StateFlags = 0;
  bool Enabled = true;
  bool Focused = false;
  TFont* Font = nullptr;
  bool ErasesBackground = false;
  bool InnerEditVisible = false;
  int HotTrackState = 0;
  TRect InnerEditRect;
  bool ButtonPressed = false;
  bool IsInnerControl = false;
  bool IsDesigning = false;
  bool IsInplace = false;
  bool Selected = false;
  bool NativeStyle = false;
  int HostPaintOptions = 0;
  TcxEditPopupBorderStyle PopupBorderStyle = epbsDefault;
  int PressedButton = -1;
  bool HasContentOffsets = false;
  int HotButton = -1;
  TRect EditRect;
  TColor TextColor = clWindowText;
  HWND WindowHandle = 0;
  bool Transparent = false;
  bool FixedBorderExtent = false;
  // Offsets by which a host moved the view info (added before invalidating).
  int OffsetX = 0, OffsetY = 0;
};

// Lays an editor out for a rectangle, with or without a control.
class TcxCustomEditViewData : public TPersistent {
  TRAVEL_CLASS(TcxCustomEditViewData, TPersistent)
public:
  using TCreateArg = TcxEditViewDataCreateArg*;
  explicit TcxCustomEditViewData(TcxEditViewDataCreateArg* Arg);
  void AfterConstruction() override;

  virtual bool CanPressButton(TcxCustomEditViewInfo* AViewInfo, int AButtonIndex) {
    (void)AViewInfo, (void)AButtonIndex;
    return true;
  }
  virtual TcxEditBorderStyle GetEditBorderStyle(int AHotState);
  virtual void InitializeData();
  virtual void CacheSettings();
  virtual void CalculateEditConstantPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties& AEditSizeProperties,
                                             TSize& ASize, TcxCustomEditViewInfo* AViewInfo, TSize& AMinContentSize);
  virtual void GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                  const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) {
    (void)ACanvas, (void)AEditValue, (void)AEditSizeProperties;
    ASize = {0, 0};
  }
  virtual bool IsButtonHeldByKey(TcxCustomEditViewInfo* AViewInfo, int AButtonIndex) {
    (void)AViewInfo, (void)AButtonIndex;
    return false;
  }
  virtual void CalculateButtonThemeState(TcxEditButtonViewInfo* AButtonViewInfo);
  // Button: 0 none, 1 left, 2 right, 3 middle.
  virtual void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                         TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent);
  virtual void CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& ARect,
                                     int AButtonIndex);
  virtual void CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button,
                                        TShiftState Shift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent);
  virtual void CalculateButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& ARect,
                                       int AButtonIndex);
  virtual void CalculateValueDependentInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                           TcxCustomEditViewInfo* AViewInfo) {
    (void)ACanvas, (void)AEditValue, (void)AViewInfo;
  }
  virtual void GetBorderExtent(TRect& AExtent);
  virtual void GetEditButtonsExtent(TcxCanvas* ACanvas, TRect& AExtent);
  virtual void GetClientExtent(TcxCustomEditViewInfo* AViewInfo, TRect& AExtent);
  virtual void GetEditConstantPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties& AEditSizeProperties,
                                       TSize& ASize, TcxCustomEditViewInfo* AViewInfo, TSize& AMinContentSize);
  virtual void CalculateEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                        const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) {
    GetEditContentSize(ACanvas, AEditValue, AEditSizeProperties, ASize);
  }
  virtual bool HasShadow();

  void GetEditSize(TcxCanvas* ACanvas, const Variant& AEditValue, const TcxEditSizeProperties& AEditSizeProperties,
                   TSize& ASize);
  TcxCustomEditProperties* Properties() const { return FProperties; }
  TcxCustomEditStyle* Style() const { return FStyle; }
  bool IsInplace() const { return FIsInplace; }
  int CapturedButton() const;
  bool IsEditFocused() const;
  TcxEditBorderStyle BorderStyle() const { return FBorderStyle; }
  int VisibleButtonCount() const { return FVisibleButtonCount; }
  TAlignment HorzAlignment() const { return FHorzAlignment; }
  // A host that aligns the value itself (a grid column with its field's alignment).
  void SetHorzAlignment(TAlignment Value) { FHorzAlignment = Value; }
  TcxEditVertAlignment VertAlignment() const { return FVertAlignment; }
  bool NativeStyle() const { return FNativeStyle; }

  TRect ContentOffset;
  TcxCustomEdit* Edit = nullptr;
  int StateFlags = 0;
  bool Enabled = true;
  bool Focused = false;
  TControl* HScrollBar = nullptr;
  TControl* VScrollBar = nullptr;
  bool IsDesigning = false;
  bool Selected = false;
  int HostInteger = 0;
  // Set by an in-place host for text kinds: 1 the host measures a height (an empty text
  // needs none), 2 the text may wrap, 4 an end ellipsis.
  int HostPaintOptions = 0;
  bool Active = false;
  int HighlightedTextStart = 0, HighlightedTextLength = 0;
  TColor HighlightedTextColor = clDefault, HighlightedBackgroundColor = clDefault;
  HWND WindowHandle = 0;
  int LeftButtonFirst = -1, LeftButtonLast = -1, RightButtonLast = -1, RightButtonFirst = -1;

protected:
  TRect FBounds;

private:
  bool FIsInplace;
  TcxCustomEditProperties* FProperties;
  TcxCustomEditStyle* FStyle;
  TcxEditBorderStyle FBorderStyle = ebsNone;
  int FVisibleButtonCount = 0;
  TAlignment FHorzAlignment = taLeftJustify;
  TcxEditVertAlignment FVertAlignment = taTopJustify;
  bool FNativeStyle = false;
};

// Scratch data a host keeps between in-place activations of the same editor.
class TcxCustomEditData : public TObject {
  TRAVEL_CLASS(TcxCustomEditData, TObject)
public:
  using TCreateArg = TcxCustomEdit*;
  explicit TcxCustomEditData(TcxCustomEdit* AEdit);
  ~TcxCustomEditData() override;
  void Initialize();
  TcxCustomEdit* Edit() const { return FEdit; }
  bool NeedsInitialization = true;

private:
  TcxCustomEdit* FEdit;
  std::unique_ptr<TcxFreeNotificator> FNotificator;
};

// What the editor needs of the control it types into.
class IcxCustomInnerEdit : public IcxContainerInnerControl {
public:
  virtual Variant GetEditValue() = 0;
  virtual void SetEditValue(const Variant& AValue) = 0;
  virtual bool GetReadOnly() = 0;
  virtual void SetReadOnly(bool AValue) = 0;
  virtual void LockBounds(bool ALock) = 0;
  virtual void SetFocusWithoutSelect() = 0;
  virtual TNotifyEvent GetOnChange() = 0;
  virtual void SetOnChange(TNotifyEvent AHandler) = 0;
};

// The editor's link to the place its value is kept; the base keeps nothing beyond the editor.
class TcxEditDataBinding : public TPersistent {
  TRAVEL_CLASS(TcxEditDataBinding, TPersistent)
public:
  using TCreateArg = TcxCustomEdit*;
  explicit TcxEditDataBinding(TcxCustomEdit* AEdit);
  ~TcxEditDataBinding() override;
  void AfterConstruction() override;
  TPersistent* GetOwner() override;

  virtual bool CanCheckEditValue();
  virtual bool CanModifyData() { return true; }
  virtual void DefaultValuesChanged();
  virtual bool ExecuteAction(TBasicAction* AAction) {
    (void)AAction;
    return false;
  }
  virtual Variant GetDisplayValue();
  virtual bool IsModified();
  virtual Variant GetStoredValue();
  virtual void Reset();
  virtual void SetDisplayText(const Variant& AValue);
  virtual bool SetEditMode() { return true; }
  virtual void SetStoredValue(const Variant& AValue) { (void)AValue; }
  virtual bool UpdateAction(TBasicAction* AAction) {
    (void)AAction;
    return false;
  }
  virtual void UpdateDisplayValue();
  virtual TClass GetDefaultValuesProviderClass() { return TcxCustomEditDefaultValuesProvider::StaticClass(); }
  virtual void RefreshAfterLoad() {}

  IcxEditDefaultValuesProvider* GetDefaultValuesProvider() const;
  TcxCustomEdit* Edit() const { return FEdit; }

private:
  TcxCustomEdit* FEdit;
  std::unique_ptr<TcxCustomEditDefaultValuesProvider> FDefaultValuesProvider;
};

// The data binding of the list box: the neutral binding of the data library as it stands.
class TcxDataBinding : public TcxCustomDataBinding {
  TRAVEL_CLASS(TcxDataBinding, TcxCustomDataBinding)
public:
  using TCreateArg = TPersistent*;
  // The control it belongs to is also its data component.
  explicit TcxDataBinding(TPersistent* AOwner) : TcxCustomDataBinding(AOwner, AOwner) {}
};

class IcxEditRepositoryItemListener {
public:
  virtual ~IcxEditRepositoryItemListener() = default;
  virtual void ItemRemoved(TcxEditRepositoryItem* AItem) = 0;
  virtual void PropertiesChanged(TcxEditRepositoryItem* AItem) = 0;
};

// The editor control every editor kind derives from.
class TcxCustomEdit : public TcxContainer, public IcxEditRepositoryItemListener {
  TRAVEL_CLASS(TcxCustomEdit, TcxContainer)
public:
  explicit TcxCustomEdit(TComponent* AOwner = nullptr);
  ~TcxCustomEdit() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;
  // An editor of the given class made for a host (in place) or stand-alone.
  static TcxCustomEdit* CreateInplace(TClass AClass, TComponent* AOwner, bool AIsInplace);
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

  // IcxEditRepositoryItemListener
  void ItemRemoved(TcxEditRepositoryItem* AItem) override;
  void PropertiesChanged(TcxEditRepositoryItem* AItem) override;

  virtual void AdjustInnerEditPosition(int AHeight);
  virtual void EndPostEditValue() { FPosting = false; }
  virtual void BeginPostEditValue() { FPosting = true; }
  virtual bool CanAutoSize() { return true; }
  virtual bool CanAutoWidth() { return false; }
  virtual bool KeyDownChangesValue(Word Key, TShiftState Shift) {
    (void)Key, (void)Shift;
    return false;
  }
  virtual bool KeyPressChangesValue(char32_t Key) {
    (void)Key;
    return false;
  }
  virtual bool CanModifyValue();
  virtual void InnerEditChanged(TObject* Sender);
  virtual IcxCustomInnerEdit* CreateInnerEdit();
  virtual std::unique_ptr<TcxCustomEditViewData> CreateViewData();
  virtual void ClickDefaultButton();
  virtual void DoButtonClick(int AIndex);
  virtual void DoButtonDown(int AIndex) { (void)AIndex; }
  virtual void DoButtonUp(int AIndex) { (void)AIndex; }
  virtual void DoEditKeyDown(Word& Key, TShiftState Shift);
  virtual void DoEditKeyPress(char32_t& Key);
  virtual void DoEditKeyUp(Word& Key, TShiftState Shift) { (void)Key, (void)Shift; }
  virtual void GetEditSizeProperties(TcxEditSizeProperties& AProperties);
  virtual TClass GetDataBindingClass() { return TcxEditDataBinding::StaticClass(); }
  virtual String GetDisplayText() { return {}; }
  virtual TClass GetEditDataClass() { return nullptr; }
  virtual Variant GetEditValue() { return FEditValue; }
  virtual TClass GetInnerEditClass() { return nullptr; }
  virtual void HandleValidationError(const String& AText);
  virtual void InitializeEditData() {}
  virtual void InitializeInnerEdit();
  virtual void InitializeViewData(TcxCustomEditViewData* AViewData);
  virtual bool CanEditText() { return true; }
  virtual void ApplyDisplayValue(const Variant& AValue) { (void)AValue; }
  virtual void InternalSetEditValue(const Variant& AValue, bool AFlag);
  virtual void SetDisplayValue(const Variant& AValue);
  virtual bool IsActiveControl();
  virtual bool UpdatesWhileLoading() { return false; }
  virtual bool IsInnerEditShown() { return false; }
  virtual bool IsButtonClickKey(Word Key, TShiftState Shift);
  virtual bool IsEditValueStored() { return !FEditValue.IsNull(); }
  virtual bool IsRepositoryItemAcceptable(TcxEditRepositoryItem* AItem);
  virtual bool IsValidChar(char32_t AChar);
  virtual void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused);
  virtual void ProcessButtonStateChange(TcxCustomEditViewInfo* AOldViewInfo, bool AIsMouseEvent);
  virtual void PropertiesChanged(TObject* Sender);
  virtual void RepositoryItemChanged() {}
  virtual void RepositoryItemChanging() {}
  virtual void ResetEditValue();
  virtual bool PassesActivationKey(char32_t Key) {
    (void)Key;
    return true;
  }
  virtual bool ApplyText(const String& AText) {
    (void)AText;
    return false;
  }
  virtual void SetEditValue(const Variant& AValue);
  virtual void AssignEditValue(const Variant& AValue);
  virtual void SetInnerEditValue(const Variant& AValue) { (void)AValue; }
  virtual void UpdateTextFromEditValue() {}
  virtual void UpdateEditValueFromText() {}
  virtual bool RefreshesOnFocusChange() { return true; }
  virtual void RefreshTextViewInfo() {}
  virtual bool CanKeyDownProceed(Word Key, TShiftState Shift);
  virtual bool CanKeyPressProceed(char32_t& Key);
  virtual bool InnerEditHandlesKeys() { return false; }
  // While an activation by key is under way the inner edit's messages pass through here
  // (to the window procedure it had before), so that a kind can hold some back.
  virtual void InnerEditWindowProc(TMessage& Message);
  virtual void HookInnerEditWindowProc();
  virtual void UnhookInnerEditWindowProc();
  bool IsInnerEditHooked() const { return FInnerEditHooked; }
  virtual void Activate(TcxCustomEditData*& AEditData);
  virtual void ActivateByKey(char32_t Key, TcxCustomEditData*& AEditData);
  virtual void ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& AEditData);
  virtual bool Deactivate();
  virtual void Clear() { SetEditValue(Null()); }
  virtual void CopyToClipboard() {}
  virtual void CutToClipboard() {}
  virtual TClass GetPropertiesClass() { return TcxCustomEditProperties::StaticClass(); }
  virtual bool HasPopupWindow() { return false; }
  virtual bool IsEditFocused() { return Focused(); }
  virtual void PasteFromClipboard() {}
  virtual void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) {
    (void)ADisplayValue, (void)AEditValue;
  }
  virtual void SelectAll() {}

  // Container overrides.
  TClass GetStyleClass() const override;
  TClass GetViewInfoClass() const override;
  bool GetClientAreaRect(TRect& R) override;
  bool RefreshContainer(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) override;
  void CalculateViewInfo(TPoint P, bool AHotAllowed) override;
  void SetInnerControlBounds() override;
  // An auto-sized editor takes the height its content needs whatever height it is given
  // (also before it has a window); loading keeps the stored height until it is read.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  bool HandlesTabKey() override { return true; }
  void FocusInnerControl() override;
  TcxContainerStyleValues GetNotStoredStyleValues() const override;
  TcxContainerStyleValues GetNotPublishedStyleValues() const { return GetNotStoredStyleValues(); }
  void DoFocusChanged() override;
  // A command the editor does not serve itself goes to its data binding.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  void MouseTrackingLeave() override;

  bool CanProcessMouseWheel(TShiftState Shift);
  bool HasInnerEdit() const { return FInnerEdit != nullptr; }
  IcxCustomInnerEdit* InnerEdit() const { return FInnerEdit; }
  bool IsInnerEditMissing();
  bool IsInplace() const { return FIsInplace; }
  TcxCustomEditProperties* GetActiveProperties();
  TcxCustomEditProperties* Properties() const { return FProperties.get(); }
  void SetProperties(TcxCustomEditProperties* Value) { FProperties->Assign(Value); }
  TcxCustomEditStyle* Style() const { return static_cast<TcxCustomEditStyle*>(TcxContainer::Style()); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxContainer::SetStyle(Value); }
  TcxCustomEditViewInfo* ViewInfo() const { return static_cast<TcxCustomEditViewInfo*>(TcxContainer::ViewInfo()); }
  TcxEditDataBinding* DataBinding() const { return FDataBinding.get(); }
  bool ValidateEdit(bool ARaiseException);
  void InternalPostEditValue(bool AValidateEdit = false);
  bool CanPostEditValue();
  void LockChangeEvents(bool ALock, bool AInvokeChanges = true);
  void LockClick(bool ALock);
  void LockEditValueChanging(bool ALock);
  bool IsClickLocked() const { return FClickLockCount > 0; }
  bool AreChangeEventsLocked() const { return FChangeEventsLockCount > 0; }
  void DoChange();
  void DoEditValueChanged();
  bool DoEditing();
  void SetModifiedAndClick();
  void SaveModified();
  void RestoreModified();
  void SetEditModified(bool Value);
  void SetModifiedAfterEnter(bool Value);
  void CheckHotTrack();
  void RecalculateViewInfo();
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* AValue);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  Variant EditValue() { return GetEditValue(); }
  bool EditModified() const { return FEditModified; }
  bool ModifiedAfterEnter() const { return FModifiedAfterEnter; }
  bool IsEditValidated() const { return FIsEditValidated; }
  void SetIsEditValidated(bool Value) { FIsEditValidated = Value; }
  bool IsPosting() const { return FPosting; }
  bool UserChanging() const { return FUserChanging; }
  void SetUserChanging(bool Value) { FUserChanging = Value; }
  bool IsEscapeHandled() const { return FEscapeHandled; }
  int CapturedButton() const { return FCapturedButton; }
  TcxCustomEditData* EditData() const { return FEditData; }
  void DoInplaceKeyDown(Word& Key, TShiftState Shift) {
    if (OnInplaceKeyDown) OnInplaceKeyDown(this, Key, Shift);
  }
  bool IsDoubleClickTimerRunning() const;
  bool IsFocusingForError() const { return FFocusingForError; }
  void ClearCapturedButton() { FCapturedButton = -1; }

  TcxEditEditingEvent OnEditing;
  // Kept for stored forms that name a handler here; nothing fires it.
  TNotifyEvent PropertiesEvents;
  TcxEditKeyDownEvent OnInplaceKeyDown;
  TNotifyEvent OnInplacePost;

protected:
  Variant FEditValue;
  Variant FPrevEditValue;
  int FTextSettingCount = 0;

  void Paint() override;
  void Click() override;
  void DblClick() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoMouseEnter(TControl* AControl) override;
  void DoMouseLeave(TControl* AControl) override;

private:
  friend class TcxEditDataBinding;
  friend class TcxCustomInnerTextEdit;
  friend class TcxCustomInnerMemo;
  void RestoreInnerEditWindowProc();
  // The height the content needs for the current value, as auto size applies it.
  int GetAutoSizeHeight() { return ContentSize().cy; }
  // The size the editor's content asks for (its view data's edit size).
  TSize ContentSize();
  void StartDoubleClickTimer();
  void StopDoubleClickTimer();

  bool FAutoSize = true;
  int FCapturedButton = -1;
  int FChangeEventsLockCount = 0;
  bool FChangeEventsDeferredOnChange = false;
  bool FChangeEventsDeferredOnEditValueChanged = false;
  int FClickLockCount = 0;
  TTimer* FDblClickTimer = nullptr;
  TcxCustomEditData* FEditData = nullptr;
  int FEditValueChangingLockCount = 0;
  bool FFocusedAndActive = false;
  IcxCustomInnerEdit* FInnerEdit = nullptr;
  bool FIsEditValidated = false;
  bool FEscapeHandled = false;
  bool FIsInplace = false;
  bool FPosting = false;
  bool FUserChanging = false;
  bool FModifiedAfterEnter = false;
  bool FEditModified = false;
  std::vector<std::pair<bool, bool>> FModifiedStack;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  bool FFocusingForError = false;
  bool FRegionSetting = false;
  bool FLeftButtonHeld = false;
  bool FIsCreated = false;
  bool FInnerEditHooked = false;
  TWndMethod FInnerEditPrevWindowProc;
  std::unique_ptr<TcxEditDataBinding> FDataBinding;
  std::unique_ptr<TcxCustomEditProperties> FProperties;
};

// A properties object that several editors and grid columns share.
class TcxEditRepository;
class TcxEditRepositoryItem : public TComponent {
  TRAVEL_CLASS(TcxEditRepositoryItem, TComponent)
public:
  explicit TcxEditRepositoryItem(TComponent* AOwner = nullptr);
  ~TcxEditRepositoryItem() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  virtual void PropertiesChanged(TObject* Sender);
  virtual void AddListener(IcxEditRepositoryItemListener* AListener);
  virtual TClass GetEditPropertiesClass() { return TcxCustomEditProperties::StaticClass(); }
  virtual void RemoveListener(IcxEditRepositoryItemListener* AListener);

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FRepository != nullptr; }
  void SetParentComponent(TComponent* AParent) override;
  void SetRepository(TcxEditRepository* ARepository);
  TcxEditRepository* Repository() const { return FRepository; }
  TcxCustomEditProperties* Properties() const { return FProperties.get(); }
  void SetProperties(TcxCustomEditProperties* Value) { FProperties->Assign(Value); }
  int ListenerCount() const { return int(FListeners.size()); }
  // From the moment it tells its listeners that it goes: it takes no listener any more, and
  // whoever looks it up then must not keep it.
  bool IsBeingRemoved() const { return FRemoving; }

  // Kept for stored forms that name a handler here; nothing fires it.
  TNotifyEvent PropertiesEvents;

private:
  // Tells every listener once that the item goes; a listener that adds itself again while
  // it is told is refused.
  void RemoveListeners();
  std::vector<IcxEditRepositoryItemListener*> FListeners;
  bool FRemoving = false;
  std::unique_ptr<TcxCustomEditProperties> FProperties;
  TcxEditRepository* FRepository = nullptr;
};

class TcxEditRepository : public TComponent {
  TRAVEL_CLASS(TcxEditRepository, TComponent)
public:
  explicit TcxEditRepository(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TcxEditRepository() override;
  virtual TcxEditRepositoryItem* CreateItem(TClass AItemClass) { return CreateItemEx(AItemClass, this); }
  virtual TcxEditRepositoryItem* CreateItemEx(TClass AItemClass, TComponent* AOwner);
  void RemoveItem(TcxEditRepositoryItem* AItem);
  void AddItem(TcxEditRepositoryItem* AItem);
  // Items stream as children of their repository.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  int Count() const { return int(FItems.size()); }
  TcxEditRepositoryItem* Items(int Index) const { return FItems.at(size_t(Index)); }
  void Clear();

private:
  std::vector<TcxEditRepositoryItem*> FItems;
};

TcxEditRepository* cxDefaultEditRepository();

// The in-place editors a host reuses: one per properties object it asks with.
class TcxInplaceEditList : public TObject {
  TRAVEL_CLASS(TcxInplaceEditList, TObject)
public:
  TcxInplaceEditList() = default;
  ~TcxInplaceEditList() override;
  virtual TcxCustomEdit* CreateEdit(TcxCustomEditProperties* AProperties);
  TcxCustomEdit* GetEdit(TcxCustomEditProperties* AProperties);
  TcxCustomEdit* GetEditByPropertiesClass(TClass APropertiesClass);
  void DisposeEdit(TcxCustomEditProperties* AProperties);
  int Count() const { return int(FItems.size()); }

  // One cached editor and the host's properties object it was taken for (the key).
  struct TEntry {
    TcxCustomEdit* Edit;
    TcxCustomEditProperties* Properties;
  };
  // The entry keyed by AProperties (by identity), or null.
  TEntry* FindItem(TcxCustomEditProperties* AProperties) const;
  // Takes the entry out of the list and frees its editor with it.
  void RemoveItem(TEntry* AEntry);

private:
  // Each entry on its own, so that an entry a host holds stays where it is while others come.
  std::vector<std::unique_ptr<TEntry>> FItems;
};

// Free routines the editor kinds share.
bool cxVarEqualsExact(const Variant& A, const Variant& B);
TComponent* GetOwnerComponent(TPersistent* APersistent);
void LargerSize(TSize& ASize, const TSize& AOther);
TShiftState MouseButtonToShift(TMouseButton AButton);
TShiftState ButtonIndexToShift(int AIndex);
WPARAM ShiftStateToMouseKeys(TShiftState AShift);
void SendKeyDown(TWinControl* AControl, Word AKey);
void SendChar(TWinControl* AControl, char32_t AChar);
// Whether the region's bounding box is empty.
bool IsRegionEmpty(const TRegion& ARegion);
// ARegion := ARegion united with AOther.
void CombineRegionOr(TRegion& ARegion, const TRegion& AOther);

// Type descriptors for the published properties of the editors.
#include "platform/rtl/Properties.h"
TRAVEL_DECLARE_TYPEINFO(TcxEditBorderStyle);
TRAVEL_DECLARE_TYPEINFO(TcxEditButtonKind);
TRAVEL_DECLARE_TYPEINFO(TcxEditButtonStyle);
TRAVEL_DECLARE_TYPEINFO(TcxEditButtonTransparency);
TRAVEL_DECLARE_TYPEINFO(TcxEditPopupBorderStyle);
TRAVEL_DECLARE_TYPEINFO(TcxEditVertAlignment);
