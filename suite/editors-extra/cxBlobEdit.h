// The BLOB editor's settings and the short text that stands for a large field value (a memo
// text, a picture, an OLE object or raw bytes) in a cell.
#pragma once

#include "suite/editors-extra/cxImage.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxMemo.h"

class TcxButton;
class TcxCustomBlobEdit;

enum TcxBlobEditKind { bekAuto, bekMemo, bekPict, bekOle, bekBlob };
enum TcxBlobPaintStyle { bpsDefault, bpsIcon, bpsText };

class TcxCustomBlobEditProperties : public TcxCustomPopupEditProperties {
  TRAVEL_CLASS(TcxCustomBlobEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxCustomBlobEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {}
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;

  bool AlwaysSaveData() const { return FAlwaysSaveData; }
  void SetAlwaysSaveData(bool Value) { FAlwaysSaveData = Value; }
  TcxBlobEditKind BlobEditKind() const { return FBlobEditKind; }
  void SetBlobEditKind(TcxBlobEditKind Value);
  TcxBlobPaintStyle BlobPaintStyle() const { return FBlobPaintStyle; }
  void SetBlobPaintStyle(TcxBlobPaintStyle Value);
  bool MemoAutoReplace() const { return FMemoAutoReplace; }
  void SetMemoAutoReplace(bool Value) { FMemoAutoReplace = Value; }
  TEditCharCase MemoCharCase() const { return FMemoCharCase; }
  void SetMemoCharCase(TEditCharCase Value) { FMemoCharCase = Value; }
  int MemoMaxLength() const { return FMemoMaxLength; }
  void SetMemoMaxLength(int Value) { FMemoMaxLength = Value; }
  bool MemoOEMConvert() const { return FMemoOEMConvert; }
  void SetMemoOEMConvert(bool Value) { FMemoOEMConvert = Value; }
  TScrollStyle MemoScrollBars() const { return FMemoScrollBars; }
  void SetMemoScrollBars(TScrollStyle Value) { FMemoScrollBars = Value; }
  bool MemoWantReturns() const { return FMemoWantReturns; }
  void SetMemoWantReturns(bool Value) { FMemoWantReturns = Value; }
  bool MemoWantTabs() const { return FMemoWantTabs; }
  void SetMemoWantTabs(bool Value) { FMemoWantTabs = Value; }
  bool MemoWordWrap() const { return FMemoWordWrap; }
  void SetMemoWordWrap(bool Value) { FMemoWordWrap = Value; }
  // The picture popup's settings, handed to its image editor.
  bool PictureAutoSize() const { return FPictureAutoSize; }
  void SetPictureAutoSize(bool Value) { FPictureAutoSize = Value; }
  const String& PictureFilter() const { return FPictureFilter; }
  void SetPictureFilter(const String& Value) { FPictureFilter = Value; }
  TClass PictureGraphicClass() const { return FPictureGraphicClass; }
  void SetPictureGraphicClass(TClass Value);
  String PictureGraphicClassName() const { return FPictureGraphicClass ? String(FPictureGraphicClass->Name) : String(); }
  // A name no registered class has changes nothing; an empty one sets none.
  void SetPictureGraphicClassName(const String& Value);
  TcxImageTransparency PictureTransparency() const { return FPictureTransparency; }
  void SetPictureTransparency(TcxImageTransparency Value) { FPictureTransparency = Value; }
  // The picture popup has its context menu; ShowExPopupItems adds Load and Save As to it.
  bool ShowPicturePopup() const { return FShowPicturePopup; }
  void SetShowPicturePopup(bool Value) { FShowPicturePopup = Value; }
  bool ShowExPopupItems() const { return FShowExPopupItems; }
  void SetShowExPopupItems(bool Value) { FShowExPopupItems = Value; }
  virtual TClass GetDefaultGraphicClass();
  TcxImageAssignPictureEvent OnAssignPicture;

  // Replaces bekAuto, once and for good, by the kind the bound data suggests. While that
  // data is not there (a closed data set) the kind stays automatic.
  void ResolveBlobEditKind();
  // The kind to use now: the resolved one, or raw bytes while it cannot be resolved yet.
  TcxBlobEditKind ActualBlobEditKind();

  int GetDisplayFormatOptions() override { return 0; }
  bool HasOwnChangeEvent() override { return false; }
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false) override;
  int GetSupportedOperations() override { return Buttons()->Count() > 0 ? 16 : 0; }
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  int UsesDisplayFormatting(bool AEditFocused) override;
  bool DropDownOnClick() override { return true; }
  TClass GetPopupWindowClass() override;
  TClass GetEditClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;

private:
  bool FAlwaysSaveData = true;
  TcxBlobEditKind FBlobEditKind = bekAuto;
  TcxBlobPaintStyle FBlobPaintStyle = bpsIcon;
  bool FMemoAutoReplace = false;
  TEditCharCase FMemoCharCase = ecNormal;
  int FMemoMaxLength = 0;
  bool FMemoOEMConvert = false;
  TScrollStyle FMemoScrollBars = ssNone;
  bool FMemoWantReturns = true;
  bool FMemoWantTabs = true;
  bool FMemoWordWrap = true;
  bool FPictureAutoSize = true;
  String FPictureFilter;
  TClass FPictureGraphicClass = GetRegisteredGraphicClasses().front();
  TcxImageTransparency FPictureTransparency = gtDefault;
  bool FShowPicturePopup = true;
  bool FShowExPopupItems = true;
};

// A BLOB cell as an icon (bpsIcon) or a short text: the icon's place and which icon it is.
class TcxBlobEditViewInfo : public TcxCustomTextEditViewInfo {
  TRAVEL_CLASS(TcxBlobEditViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxBlobEditViewInfo() = default;
  void Paint(TcxCanvas* ACanvas) override;
  void ShiftBy(int DX, int DY) override;
  bool GetHintTextAndBounds(TcxCanvas*, TPoint, const TRect&, String& AText, bool& AIsMultiLine, TRect&) override {
    AText.clear();
    AIsMultiLine = false;
    return false;
  }
  TRect IconRect;
  // 0 raw bytes, 2 memo, 4 picture, 6 OLE object, plus 1 when there is a value; -1 text mode.
  int IconIndex = -1;
  // A focused stand-alone editor whose popup is closed: it has no caret to show its focus.
  bool ShowFocusRect = false;
};

class TcxBlobEditViewData : public TcxCustomDropDownEditViewData {
  TRAVEL_CLASS(TcxBlobEditViewData, TcxCustomDropDownEditViewData)
public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                 TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void CalculateValueDependentInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                   TcxCustomEditViewInfo* AViewInfo) override;
  void GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                          const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) override;
  // The icon style shows no text at all.
  void SetViewInfoText(const Variant& AValue, TcxCustomTextEditViewInfo* AViewInfo) override;
  // The short text is one line, left-aligned and vertically centred, cut with an end
  // ellipsis, whatever alignment the editor was given.
  int GetDrawTextFlags() override { return cxtfSingleLine | cxtfLeft | cxtfVCenter | cxtfEndEllipsis; }
};

// The icons' size: every BLOB icon is this large.
inline constexpr int cxBlobIconWidth = 18, cxBlobIconHeight = 16;
// Draws the BLOB icon of that index (see TcxBlobEditViewInfo::IconIndex) at a point.
void DrawBlobIcon(TcxCanvas* ACanvas, int X, int Y, int AIndex, bool AEnabled);

class TcxBlobEditProperties : public TcxCustomBlobEditProperties {
  TRAVEL_CLASS(TcxBlobEditProperties, TcxCustomBlobEditProperties)
public:
  using TcxCustomBlobEditProperties::TcxCustomBlobEditProperties;
};

// The memo shown in the popup: its keys choose how the popup closes.
class TcxPopupMemo : public TcxMemo {
  TRAVEL_CLASS(TcxPopupMemo, TcxMemo)
public:
  explicit TcxPopupMemo(TComponent* AOwner = nullptr) : TcxMemo(AOwner) {}
  TcxCustomBlobEdit* BlobEdit = nullptr;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
};

// The picture shown in the popup: Enter saves, the other keys as in the memo.
class TcxPopupImage : public TcxImage {
  TRAVEL_CLASS(TcxPopupImage, TcxImage)
public:
  explicit TcxPopupImage(TComponent* AOwner = nullptr) : TcxImage(AOwner) {}
  TcxCustomBlobEdit* BlobEdit = nullptr;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
};

// The popup of a BLOB editor: with MemoAutoReplace a character handed on from the closed editor
// replaces the memo's text rather than being typed into it.
class TcxBlobEditPopupWindow : public TcxPopupEditPopupWindow {
  TRAVEL_CLASS(TcxBlobEditPopupWindow, TcxPopupEditPopupWindow)
public:
  using TcxPopupEditPopupWindow::TcxPopupEditPopupWindow;
  void SendCharToFocus(char32_t AChar) override;
};

class TcxCustomBlobEdit : public TcxCustomPopupEdit {
  TRAVEL_CLASS(TcxCustomBlobEdit, TcxCustomPopupEdit)
public:
  explicit TcxCustomBlobEdit(TComponent* AOwner = nullptr) : TcxCustomPopupEdit(AOwner) {}
  ~TcxCustomBlobEdit() override;

  TClass GetPropertiesClass() override { return TcxBlobEditProperties::StaticClass(); }
  // The value is shown as an icon or a short text and edited only in the popup.
  bool IsInnerEditShown() override { return false; }
  // The text is the memo of a memo kind (the popup memo's while it is shown); the other
  // kinds have none.
  String GetEditingText() override;
  bool SetEditingText(const String& AText) override;
  void SetTextAsUserInput(const String& AText) override;
  // A shown popup image takes the graphic class now set.
  void PropertiesChanged(TObject* Sender) override;
  TcxCustomBlobEditProperties* BlobProperties() {
    return static_cast<TcxCustomBlobEditProperties*>(GetActiveProperties());
  }
  virtual void CreatePopupControls();
  virtual void DestroyPopupControls();

  void DoInitPopup() override;
  void SetPopupContentBounds(const TRect& AClientRect) override;
  // With the OK and Cancel buttons the popup has a system panel that holds them beside the
  // size grip, and no close button of its own.
  void SetupPopupWindow() override;
  void InitializePopupWindow() override;
  TSize GetPopupClientPreferredSize() override;
  void PopupWindowClosed(TObject* Sender) override;
  // The editor's font and colour reach the popup's memo and buttons while they exist.
  void StyleChanged(TObject* Sender) override;

  // Closes the popup with the given result (mrOk saves, mrCancel discards).
  void ClosePopupWith(int AModalResult);
  TcxPopupMemo* PopupMemo() const { return FPopupMemo; }
  TcxPopupImage* PopupImage() const { return FPopupImage; }
  // The memo or the image while the popup exists.
  TcxCustomEdit* PopupEditor() const;
  // The popup control's OnEditing: may the editor change its value?
  virtual void PopupControlEditing(TObject* Sender, bool& CanEdit);
  // Closes the popup when a key of the popup control asks for it; true when it did.
  bool PopupKeyDown(Word& Key, TShiftState Shift, bool AWantsReturns);
  TcxButton* OkButton() const { return FOkButton; }
  TcxButton* CancelButton() const { return FCancelButton; }
  // The common width of the popup's buttons, from their captions.
  int ButtonWidth() const { return FButtonWidth; }

private:
  void CreatePopupButtons(bool AReadOnly);
  void ApplyStyleToPopupControls();
  TcxPopupMemo* FPopupMemo = nullptr;
  TcxPopupImage* FPopupImage = nullptr;
  TcxButton* FOkButton = nullptr;
  TcxButton* FCancelButton = nullptr;
  String FOpenedText;
  String FOpenedPicture;
  int FModalResult = 0;
  int FButtonWidth = 0;
  int FButtonHeight = 0;
};

class TcxBlobEdit : public TcxCustomBlobEdit {
  TRAVEL_CLASS(TcxBlobEdit, TcxCustomBlobEdit)
public:
  using TcxCustomBlobEdit::TcxCustomBlobEdit;
  TcxBlobEditProperties* Properties() const { return static_cast<TcxBlobEditProperties*>(TcxCustomEdit::Properties()); }
};

// The short text of a BLOB value: the memo itself when AFull asks for it, else by paint style.
String GetBlobText(const Variant& AValue, TcxCustomBlobEditProperties* AProperties, bool AFull);

TRAVEL_DECLARE_TYPEINFO(TcxBlobEditKind);
TRAVEL_DECLARE_TYPEINFO(TcxBlobPaintStyle);
