// The image editor: shows a picture held as a value (the graphic's file bytes in a string),
// stretched, centred or at its own size, and its caption when there is none.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Streams.h"
#include "suite/editors/cxEdit.h"

class TBitmap;
class TImageList;
class TOpenDialog;
class TPicture;
class TPopupMenu;

inline constexpr TResStringRec scxSEditRepositoryImageItem{65014, "Image|Represents an image editor"};

enum TcxImageTransparency { gtDefault, gtOpaque, gtTransparent };
enum TcxPopupMenuItem { pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom };
using TcxPopupMenuItems = TSet<TcxPopupMenuItem, 8>;

inline constexpr TResStringRec cxSMenuItemCaptionCut{65015, "Cu&t"};
inline constexpr TResStringRec cxSMenuItemCaptionCopy{65016, "&Copy"};
inline constexpr TResStringRec cxSMenuItemCaptionPaste{65017, "&Paste"};
inline constexpr TResStringRec cxSMenuItemCaptionDelete{65018, "&Delete"};
inline constexpr TResStringRec cxSMenuItemCaptionLoad{65019, "&Load..."};
inline constexpr TResStringRec cxSMenuItemCaptionSave{65020, "Save &As..."};

// Fired when a picture edited by the user is about to become the value.
using TcxImageAssignPictureEvent = std::function<void(TObject* Sender, TPicture* Picture)>;

// Which commands the image editor's own context menu offers.
class TcxPopupMenuLayout : public TPersistent {
  TRAVEL_CLASS(TcxPopupMenuLayout, TPersistent)
public:
  TcxPopupMenuLayout();
  ~TcxPopupMenuLayout() override;
  void Assign(TPersistent* Source) override;
  TcxPopupMenuItems MenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
  TcxPopupMenuItems GetMenuItems() const { return MenuItems; }
  void SetMenuItems(TcxPopupMenuItems Value) { MenuItems = Value; }
  String CustomMenuItemCaption;
  // The custom item's picture: made empty on first read; none frees it, a bitmap is copied.
  TBitmap* CustomMenuItemGlyph();
  void SetCustomMenuItemGlyph(TBitmap* Value);
  bool HasCustomMenuItemGlyph() const;

private:
  std::unique_ptr<TBitmap> FCustomMenuItemGlyph;
};
TRAVEL_DECLARE_TYPEINFO(TcxImageTransparency);
TRAVEL_DECLARE_TYPEINFO(TcxPopupMenuItem);
TRAVEL_DECLARE_TYPEINFO(TcxPopupMenuItems);

// The 16 x 16 pictures of the context menu's commands, Cut to Save As in menu order.
TImageList* cxImageMenuImages();

// The graphic classes a picture value may hold, first the bitmap.
const std::vector<TClass>& GetRegisteredGraphicClasses();
// The registered class of that name (any case), or none.
TClass GetGraphicClassByName(const String& AName);

// Loads a picture from a value: a string of at least 8 bytes, optionally led by the 8-byte
// header (1, 256, length of the rest). Anything else, or bytes that are no picture, clears it.
// A stream that reads a memory block in place, such as the bytes of a picture value; writing
// to it stores nothing.
class TMemoryStreamReadOnly : public TCustomMemoryStream {
  TRAVEL_CLASS(TMemoryStreamReadOnly, TCustomMemoryStream)
public:
  TMemoryStreamReadOnly(const void* AData, Int64 ASize) { SetPointer(const_cast<void*>(AData), ASize); }
  Int64 Write(const void* Buffer, Int64 Count) override {
    (void)Buffer, (void)Count;
    return 0;
  }
};

void LoadPictureFromValue(TPicture* APicture, TClass AGraphicClass, const Variant& AValue);
// The graphic's file bytes; empty for no or an empty graphic.
String SavePictureToString(TPicture* APicture);

class TcxCustomImageProperties : public TcxCustomEditProperties {
  TRAVEL_CLASS(TcxCustomImageProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomImageProperties(TPersistent* AOwner = nullptr) : TcxCustomEditProperties(AOwner) {}
  void Assign(TPersistent* Source) override;
  bool CanValidate() override { return true; }
  TClass GetViewDataClass() override;
  TClass GetEditClass() override;
  TClass GetViewInfoClass() override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false) override;
  int GetSupportedOperations() override { return TcxCustomEditProperties::GetSupportedOperations() | 2; }
  bool SupportsRevert() override { return true; }
  int UsesDisplayFormatting(bool AEditFocused) override {
    (void)AEditFocused;
    return 0;
  }
  // Before a picture the user changed is posted: OnAssignPicture sees it, then the editor asks
  // once more whether it may change its value.
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;

  virtual TClass GetDefaultGraphicClass();
  // GraphicClass, or the bitmap when none is set and ABitmapWhenNone asks for it.
  virtual TClass GetRealGraphicClass(bool ABitmapWhenNone);

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value);
  TClass GraphicClass() const { return FGraphicClass; }
  void SetGraphicClass(TClass Value);
  String GraphicClassName() const;
  // A name no registered class has changes nothing; an empty one sets none.
  void SetGraphicClassName(const String& Value);
  TcxImageTransparency GraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TcxImageTransparency Value);
  const String& CustomFilter() const { return FCustomFilter; }
  void SetCustomFilter(const String& Value) { FCustomFilter = Value; }
  TcxPopupMenuLayout* PopupMenuLayout() { return &FPopupMenuLayout; }
  void SetPopupMenuLayout(TcxPopupMenuLayout* Value) { FPopupMenuLayout.Assign(Value); }
  TNotifyEvent OnCustomClick;
  TcxImageAssignPictureEvent OnAssignPicture;

private:
  String FCaption;
  bool FCenter = true;
  bool FStretch = false;
  bool FShowFocusRect = true;
  TClass FGraphicClass = GetRegisteredGraphicClasses().front();
  TcxImageTransparency FGraphicTransparency = gtDefault;
  String FCustomFilter;
  TcxPopupMenuLayout FPopupMenuLayout;
};

class TcxImageProperties : public TcxCustomImageProperties {
  TRAVEL_CLASS(TcxImageProperties, TcxCustomImageProperties)
public:
  using TcxCustomImageProperties::TcxCustomImageProperties;
};

class TcxImageViewInfo : public TcxCustomEditViewInfo {
  TRAVEL_CLASS(TcxImageViewInfo, TcxCustomEditViewInfo)
public:
  TcxImageViewInfo();
  ~TcxImageViewInfo() override;
  void Paint(TcxCanvas* ACanvas) override;
  // Where the picture goes in the client rectangle R.
  TRect PictureRect(const TRect& R) const;
  // The control's picture, or one of the view info's own for a value painted without a control.
  TPicture* Picture = nullptr;
  TPicture* OwnPicture();
  String Caption;
  bool Center = true;
  bool Stretch = false;
  bool ShowFocusRect = false;
  int ScrollX = 0, ScrollY = 0;

private:
  std::unique_ptr<TPicture> FOwnPicture;
};

class TcxImageViewData : public TcxCustomEditViewData {
  TRAVEL_CLASS(TcxImageViewData, TcxCustomEditViewData)
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                 TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void CalculateValueDependentInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                   TcxCustomEditViewInfo* AViewInfo) override;
  // The picture's size: the control's picture for a control of its own, else the value's
  // picture (fitted to the width asked for when stretched) or the caption for a cell.
  void GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                          const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) override;
};

class TcxCustomImage : public TcxCustomEdit {
  TRAVEL_CLASS(TcxCustomImage, TcxCustomEdit)
public:
  explicit TcxCustomImage(TComponent* AOwner = nullptr);
  ~TcxCustomImage() override;
  void AfterConstruction() override;
  TClass GetPropertiesClass() override { return TcxImageProperties::StaticClass(); }
  TcxCustomImageProperties* Properties() const {
    return static_cast<TcxCustomImageProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomImageProperties* ImageProperties() {
    return static_cast<TcxCustomImageProperties*>(GetActiveProperties());
  }
  virtual TClass GetGraphicClass(bool ABitmapWhenNone);
  // Null for an empty picture, else the graphic's bytes.
  Variant GetEditValue() override;
  void InternalSetEditValue(const Variant& AValue, bool AFlag) override;
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);

  virtual bool CanPasteFromClipboard();
  // The Delete command: the picture goes when editing is allowed.
  void Clear() override;
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  virtual void CustomClick();
  // How far a picture larger than the editor is scrolled (0 when its scroll bar is hidden).
  int ScrollX() { return IsHScrollBarVisible() ? FScrollX : 0; }
  int ScrollY() { return IsVScrollBarVisible() ? FScrollY : 0; }
  // The built-in menu, made on its first use (for tests and hosts that show it themselves).
  TPopupMenu* ContextMenu();
  // Asks for a picture file and loads it; saves the picture to a file the user names.
  void LoadFromFileDialog();
  void SaveToFileDialog();
  // While one of those dialogs is up, the editor still counts as focused.
  bool Focused() const override;

protected:
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  bool HasScrollBars() override { return true; }
  // A bar shown or hidden changes the picture's area, under which the bars are laid.
  void BoundsChanged() override;
  void CalcScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) override;
  void InitializeViewData(TcxCustomEditViewData* AViewData) override;
  bool CanAutoSize() override;
  bool CanAutoWidth() override { return true; }
  void PropertiesChanged(TObject* Sender) override;

private:
  void PictureChanged(TObject* Sender);
  // Shows a file dialog with the editor counted as focused meanwhile; AAlive tells whether
  // the editor outlived it.
  bool ExecuteFileDialog(TOpenDialog& ADialog, bool& AAlive);
  // Runs a command of the user: the change it makes marks the editor modified.
  template <class F>
  void UserAction(F&& AAction);
  void UpdateContextMenu();
  // The picture moved back to its origin and the editor laid out again for it.
  void PictureLayoutChanged();
  // Makes the picture's graphic transparent or opaque as GraphicTransparency asks (nothing
  // for gtDefault), without the picture reporting that as a change of its own.
  void ApplyGraphicTransparency();
  // The size of the picture's area inside the border and the shown scroll bars.
  TSize ScrollClientSize();
  bool UsesScrollBars();
  int FScrollX = 0, FScrollY = 0;
  std::unique_ptr<TPicture> FPicture;
  TPopupMenu* FContextMenu = nullptr;  // owned by the control
  TImageList* FMenuImages = nullptr;   // owned by the control
  bool FSettingValue = false;
  bool FUserAction = false;
  bool FDialogShown = false;
};

class TcxImage : public TcxCustomImage {
  TRAVEL_CLASS(TcxImage, TcxCustomImage)
public:
  using TcxCustomImage::TcxCustomImage;
};
