// The image combo box: a fixed-list combo box whose items pair a stored value with an image
// and a description; the editor shows the item of its value, the list every item.
#pragma once

#include "platform/gfx/ImageList.h"
#include "platform/rtl/Collection.h"
#include "suite/editors/cxDropDownEdit.h"

class TImageList;
class TcxFreeNotificator;

inline constexpr TResStringRec scxSEditRepositoryImageComboBoxItem{
    65012, "ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown window"};

enum TcxImageAlign { iaLeft, iaRight };
TRAVEL_DECLARE_TYPEINFO(TcxImageAlign);

class TcxImageComboBoxItem : public TCollectionItem {
  TRAVEL_CLASS(TcxImageComboBoxItem, TCollectionItem)
public:
  explicit TcxImageComboBoxItem(TCollection* Collection);
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;

  const String& Description() const { return FDescription; }
  void SetDescription(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int Tag = 0;
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value);

private:
  String FDescription;
  int FImageIndex = -1;
  Variant FValue = Null();
};

class TcxImageComboBoxItems : public TOwnedCollection {
  TRAVEL_CLASS(TcxImageComboBoxItems, TOwnedCollection)
public:
  explicit TcxImageComboBoxItems(TPersistent* AOwner);
  TcxImageComboBoxItem* GetItem(int Index) const { return static_cast<TcxImageComboBoxItem*>(Items(Index)); }
  TcxImageComboBoxItem* Add() { return static_cast<TcxImageComboBoxItem*>(TCollection::Add()); }

protected:
  void Update(TCollectionItem* Item) override;
};

class TcxCustomImageComboBoxProperties : public TcxCustomComboBoxProperties {
  TRAVEL_CLASS(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomImageComboBoxProperties(TPersistent* AOwner = nullptr);
  ~TcxCustomImageComboBoxProperties() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;

  TClass GetEditClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  TClass GetLookupDataClass() override;
  int GetDisplayFormatOptions() override { return 0; }
  int GetSupportedOperations() override;
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false) override;
  int UsesDisplayFormatting(bool AEditFocused) override;
  // A text is the list's when an item has it as its description (ignoring case).
  bool FindLookupText(const String& AText) override { return FindItemByText(AText) != nullptr; }

  // The first item whose value equals AValue (null only equals null); none when no item has it.
  TcxImageComboBoxItem* FindItemByValue(const Variant& AValue) const;
  // The first item whose description equals AText ignoring case; none without descriptions.
  TcxImageComboBoxItem* FindItemByText(const String& AText) const;

  TcxImageComboBoxItems* Items() const { return FItems.get(); }
  void SetItems(TcxImageComboBoxItems* Value);
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);
  TImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TImageList* Value);
  // The list's images: the large ones when assigned.
  TImageList* ListImages() const { return FLargeImages != nullptr ? FLargeImages : FImages; }
  TcxImageAlign ImageAlign() const { return FImageAlign; }
  void SetImageAlign(TcxImageAlign Value);
  bool ShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(bool Value);
  const String& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const String& Value);
  int DefaultImageIndex() const { return FDefaultImageIndex; }
  void SetDefaultImageIndex(int Value);
  bool MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool Value);

  void FreeNotification(TComponent* AComponent) override;

private:
  std::unique_ptr<TcxImageComboBoxItems> FItems;
  std::unique_ptr<TcxFreeNotificator> FWatch;
  TImageList* FImages = nullptr;
  TImageList* FLargeImages = nullptr;
  // A change of either list (images added, replaced, resized) changes what editors show.
  TChangeLink FImagesLink;
  TChangeLink FLargeImagesLink;
  TcxImageAlign FImageAlign = iaLeft;
  bool FShowDescriptions = true;
  String FDefaultDescription;
  int FDefaultImageIndex = -1;
  bool FMultiLineText = false;
};

class TcxImageComboBoxProperties : public TcxCustomImageComboBoxProperties {
  TRAVEL_CLASS(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
public:
  using TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties;
};

class TcxImageComboBoxViewInfo : public TcxCustomTextEditViewInfo {
  TRAVEL_CLASS(TcxImageComboBoxViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxImageComboBoxViewInfo() = default;
  void Paint(TcxCanvas* ACanvas) override;
  void ShiftBy(int DX, int DY) override;
  bool RepaintChanges(TWinControl* AControl, TcxCustomEditViewInfo* AOldViewInfo, const TRect& AInnerEditRect) override;
  TRect ImageRect;
  int ImageIndex = -1;
  TImageList* Images = nullptr;
  TcxImageAlign ImageAlign = iaLeft;
  bool ShowDescriptions = true;
};

class TcxImageComboBoxViewData : public TcxCustomComboBoxViewData {
  TRAVEL_CLASS(TcxImageComboBoxViewData, TcxCustomComboBoxViewData)
public:
  using TcxCustomComboBoxViewData::TcxCustomComboBoxViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                 TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void CalculateValueDependentInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                   TcxCustomEditViewInfo* AViewInfo) override;
  void CalculateEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) override;
  void SetViewInfoText(const Variant& AValue, TcxCustomTextEditViewInfo* AViewInfo) override;
};

class TcxImageComboBoxListBox : public TcxComboBoxListBox {
  TRAVEL_CLASS(TcxImageComboBoxListBox, TcxComboBoxListBox)
public:
  using TcxComboBoxListBox::TcxComboBoxListBox;
  bool DoDrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) override;
  // A row is as high as its image and its description: wrapped to the text width with
  // MultiLineText (when that width is positive), else one line of "Wg", 2 pixels more each.
  int GetItemHeight(int AIndex = -1) override;
  // The width the popup leaves to the rows' text (0 without MultiLineText); the rows are
  // measured again at each change.
  int TextWidth() const { return FTextWidth; }
  void SetTextWidth(int Value);
  // Whether the rows asked for need the vertical scroll bar.
  bool ScrollBarNeeded() const { return FScrollBarNeeded; }
  void SetScrollBarNeeded(bool Value) { FScrollBarNeeded = Value; }

private:
  int FTextWidth = 0;
  bool FScrollBarNeeded = false;
};

class TcxImageComboBoxLookupData : public TcxComboBoxLookupData {
  TRAVEL_CLASS(TcxImageComboBoxLookupData, TcxComboBoxLookupData)
public:
  using TcxComboBoxLookupData::TcxComboBoxLookupData;
  TClass GetListBoxClass() override { return TcxImageComboBoxListBox::StaticClass(); }
  // The rows of DropDownRows by their measured heights; wide enough for the widest image and
  // description, or with MultiLineText the editor's width (0) with the descriptions wrapped.
  TSize GetVisualAreaPreferredSize(int AMaxHeight, int AWidth) override;
  // The widest row: the image column (L + 8, 4 without images) and the description, plus the
  // scroll bar when there are more items than DropDownRows.
  int GetMaxItemWidth();
  String GetItem(int AIndex) override;
  int GetItemCount() override;
  // The current key follows the editor's value: the index of its item, or -1.
  void TextChanged() override;
  // Typing searches the descriptions only while the editor shows them; without, nothing is found.
  bool Locate(String& AText, String& ATail, bool ANext) override;
};

class TcxCustomImageComboBox : public TcxCustomComboBox {
  TRAVEL_CLASS(TcxCustomImageComboBox, TcxCustomComboBox)
public:
  explicit TcxCustomImageComboBox(TComponent* AOwner = nullptr) : TcxCustomComboBox(AOwner) {}
  TClass GetPropertiesClass() override { return TcxImageComboBoxProperties::StaticClass(); }
  TcxCustomImageComboBoxProperties* Properties() const {
    return static_cast<TcxCustomImageComboBoxProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomImageComboBoxProperties* ImageProperties() {
    return static_cast<TcxCustomImageComboBoxProperties*>(GetActiveProperties());
  }
  Variant LookupItemToEditValue(int AKey) override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) override;
  bool IsValidChar(char32_t AChar) override { return AChar >= 32; }
  void RefreshTextViewInfo() override;
};

class TcxImageComboBox : public TcxCustomImageComboBox {
  TRAVEL_CLASS(TcxImageComboBox, TcxCustomImageComboBox)
public:
  using TcxCustomImageComboBox::TcxCustomImageComboBox;
};
