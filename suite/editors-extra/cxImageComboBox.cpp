/*
 * Implements a combo box whose items pair a stored value with a description and an image. A change
 * in an item travels through its collection to the properties, which announce it to the editors.
 * For painting, the view data turns an edit value into an item, lays out the image and text
 * rectangles and leaves the results in the view info, which draws them. The drop-down side works
 * with item indexes as keys: the lookup data measures the list and follows the editor's value, the
 * list box draws the rows, and the editor turns the chosen key back into a value. Image lists are
 * borrowed, so the properties watch them and drop them when they are freed.
 */
#include "suite/editors-extra/cxImageComboBox.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WinApi.h"
#include "suite/data/cxVariants.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/foundation/cxContainer.h"
#include "suite/foundation/cxGraphics.h"

TRAVEL_IMPLEMENT_CLASS(TcxImageComboBoxItem, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TcxImageComboBoxItems, TOwnedCollection)
TRAVEL_IMPLEMENT_CLASS(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)
TRAVEL_IMPLEMENT_CLASS(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
TRAVEL_IMPLEMENT_CLASS(TcxImageComboBoxViewInfo, TcxCustomTextEditViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxImageComboBoxViewData, TcxCustomComboBoxViewData)
TRAVEL_IMPLEMENT_CLASS(TcxImageComboBoxListBox, TcxComboBoxListBox)
TRAVEL_IMPLEMENT_CLASS(TcxImageComboBoxLookupData, TcxComboBoxLookupData)
TRAVEL_IMPLEMENT_CLASS(TcxCustomImageComboBox, TcxCustomComboBox)
TRAVEL_IMPLEMENT_CLASS(TcxImageComboBox, TcxCustomImageComboBox)

namespace {
// The constant exists to run this lambda during static initialization, which puts the properties
// class in the registry without a call from elsewhere.
const bool GImageComboBoxRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxImageComboBoxProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryImageComboBoxItem));
  return true;
}();

// Gives null both for no collection and for a collection owned by something other than these
// properties, so callers need a single null test.
TcxCustomImageComboBoxProperties* OwnerProperties(TCollection* C) {
  return C != nullptr ? dynamic_cast<TcxCustomImageComboBoxProperties*>(C->GetOwner()) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Items

TcxImageComboBoxItem::TcxImageComboBoxItem(TCollection* Collection) : TCollectionItem(Collection) {}

void TcxImageComboBoxItem::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxImageComboBoxItem*>(Source);
  if (S == nullptr) {
    // A source of another class goes to the base, which decides what to do with a foreign type.
    TCollectionItem::Assign(Source);
    return;
  }
  // The setters are used rather than the fields, so the owner is told only about what really
  // differs.
  SetDescription(S->FDescription);
  SetImageIndex(S->FImageIndex);
  SetValue(S->FValue);
}

void TcxImageComboBoxItem::SetDescription(const String& Value) {
  if (FDescription == Value) return;
  FDescription = Value;
  // False means that just this item changed, not the whole collection. The call reaches
  // TcxImageComboBoxItems::Update, which passes it on to the owning properties.
  Changed(false);
}

void TcxImageComboBoxItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetValue(const Variant& Value) {
  // The test here is the exact comparison, not the cxVarEquals that FindItemByValue uses. A value
  // that merely matches the old one in a lookup can therefore still replace it.
  if (cxVarEqualsExact(FValue, Value)) return;
  FValue = Value;
  Changed(false);
}

TcxImageComboBoxItems::TcxImageComboBoxItems(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TcxImageComboBoxItem::StaticClass()) {}

// The link between items and editors: without the call to the properties' Changed, an edited
// description or image index would not reach them. An owner of another type is passed over.
void TcxImageComboBoxItems::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  if (auto* P = dynamic_cast<TcxCustomImageComboBoxProperties*>(GetOwner())) P->Changed();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomImageComboBoxProperties

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner), FItems(std::make_unique<TcxImageComboBoxItems>(this)) {
  // The callbacks capture this. Both links are members, so they do not outlive the object they
  // call.
  FImagesLink.OnChange = [this](TObject*) { Changed(); };
  FLargeImagesLink.OnChange = [this](TObject*) { Changed(); };
}

TcxCustomImageComboBoxProperties::~TcxCustomImageComboBoxProperties() {
  if (FWatch) {
    FWatch->RemoveSender(FImages);
    FWatch->RemoveSender(FLargeImages);
  }
}

void TcxCustomImageComboBoxProperties::AfterConstruction() {
  TcxCustomComboBoxProperties::AfterConstruction();
  // FWatch is null until this point, which is why the image setters and the destructor test it
  // before use.
  FWatch = std::make_unique<TcxFreeNotificator>();
  FWatch->OnComponentFreed = [this](TObject* Sender) { FreeNotification(static_cast<TComponent*>(Sender)); };
  SetDropDownListStyle(lsFixedList);
}

// The two tests are independent because one list may serve as both the normal and the large
// images; freeing it must clear both pointers.
void TcxCustomImageComboBoxProperties::FreeNotification(TComponent* AComponent) {
  TcxCustomComboBoxProperties::FreeNotification(AComponent);
  // A freed list is forgotten instead of being drawn from later.
  if (AComponent == FImages) {
    FImages = nullptr;
    Changed();
  }
  if (AComponent == FLargeImages) {
    FLargeImages = nullptr;
    Changed();
  }
}

void TcxCustomImageComboBoxProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomImageComboBoxProperties*>(Source);
  if (S == nullptr) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  // The update bracket spans the base assignment and the setters, so the many Changed calls fall
  // inside one update. The catch block keeps the bracket balanced: an exception that skipped
  // EndUpdate would leave the properties locked.
  BeginUpdate();
  try {
    TcxCustomComboBoxProperties::Assign(Source);
    SetDefaultDescription(S->FDefaultDescription);
    SetDefaultImageIndex(S->FDefaultImageIndex);
    SetImageAlign(S->FImageAlign);
    SetImages(S->FImages);
    // Copies the contents into this object's own collection; the two properties never share items.
    SetItems(S->FItems.get());
    SetLargeImages(S->FLargeImages);
    SetMultiLineText(S->FMultiLineText);
    SetShowDescriptions(S->FShowDescriptions);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// These four getters tie the parts together: through them the base code learns which editor, view
// data, view info and lookup classes to use. The view info and view data must stay a pair, since
// the calculation fills image fields only in a TcxImageComboBoxViewInfo.
TClass TcxCustomImageComboBoxProperties::GetEditClass() { return TcxCustomImageComboBox::StaticClass(); }
TClass TcxCustomImageComboBoxProperties::GetViewDataClass() { return TcxImageComboBoxViewData::StaticClass(); }
TClass TcxCustomImageComboBoxProperties::GetViewInfoClass() { return TcxImageComboBoxViewInfo::StaticClass(); }
TClass TcxCustomImageComboBoxProperties::GetLookupDataClass() { return TcxImageComboBoxLookupData::StaticClass(); }

int TcxCustomImageComboBoxProperties::GetSupportedOperations() {
  int Result = 4 | 8 | 128 | 256;
  // Two bits depend on the current settings, so the result must not be cached across property
  // changes. With no buttons and hidden descriptions it is 396; with both present it is 444.
  if (Buttons()->Count() > 0) Result |= 16;
  if (FShowDescriptions) Result |= 32;
  return Result;
}

bool TcxCustomImageComboBoxProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  (void)AEditValue, (void)AEditFocused;
  // A value that matches no item is accepted as well; it is shown with the default description and
  // default image.
  return true;
}

void TcxCustomImageComboBoxProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                               bool AEditFocused) {
  (void)AEditFocused;
  // ShowDescriptions is not consulted here, so the text of a value stays available even when the
  // editor shows images only. Null is looked up like other values and gets the default description
  // unless an item holds null.
  TcxImageComboBoxItem* Item = FindItemByValue(AEditValue);
  ADisplayValue = Variant(Item != nullptr ? Item->Description() : FDefaultDescription);
}

String TcxCustomImageComboBoxProperties::GetDisplayText(const Variant& AEditValue, bool AFullText) {
  (void)AFullText;
  Variant V;
  EditValueToDisplayValue(AEditValue, V, false);
  return V.AsString();
}

int TcxCustomImageComboBoxProperties::UsesDisplayFormatting(bool AEditFocused) {
  (void)AEditFocused;
  IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
  // The answer comes from the default values provider alone; without a provider there is no
  // display formatting.
  return P != nullptr && P->IsDisplayFormatDefined(false) ? 1 : 0;
}

TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByValue(const Variant& AValue) const {
  // A linear search in item order, so the first of several items with equal values wins. Code that
  // must tell such duplicates apart has to use the lookup's current key instead.
  for (int I = 0; I < FItems->Count(); ++I)
    if (cxVarEquals(FItems->GetItem(I)->Value(), AValue)) return FItems->GetItem(I);
  return nullptr;
}

TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByText(const String& AText) const {
  // With descriptions hidden no text can match, which also makes FindLookupText refuse all texts.
  if (!FShowDescriptions) return nullptr;
  for (int I = 0; I < FItems->Count(); ++I)
    if (AnsiCompareText(FItems->GetItem(I)->Description(), AText) == 0) return FItems->GetItem(I);
  return nullptr;
}

void TcxCustomImageComboBoxProperties::SetItems(TcxImageComboBoxItems* Value) {
  // Assigns into the existing collection, so pointers obtained from Items() remain valid, while
  // pointers to single items should not be kept across this call.
  FItems->Assign(Value);
  Changed();
}

void TcxCustomImageComboBoxProperties::SetImages(TImageList* Value) {
  if (FImages == Value) return;
  // The old list stays watched if it is also the large list; otherwise its later destruction would
  // leave FLargeImages dangling.
  if (FWatch && FImages != nullptr && FImages != FLargeImages) FWatch->RemoveSender(FImages);
  FImages = Value;
  if (FWatch && FImages != nullptr) FWatch->AddSender(FImages);
  // FImages is already overwritten here, so in the null case the old list is reached through the
  // link's Sender.
  if (FImages != nullptr) FImages->RegisterChanges(&FImagesLink);
  else if (FImagesLink.Sender() != nullptr) FImagesLink.Sender()->UnRegisterChanges(&FImagesLink);
  Changed();
}

// Mirrors SetImages with the roles swapped: a list still used as FImages stays watched. The large
// list affects only the drop-down rows, through ListImages; the editor itself goes on drawing
// Images.
void TcxCustomImageComboBoxProperties::SetLargeImages(TImageList* Value) {
  if (FLargeImages == Value) return;
  if (FWatch && FLargeImages != nullptr && FLargeImages != FImages) FWatch->RemoveSender(FLargeImages);
  FLargeImages = Value;
  if (FWatch && FLargeImages != nullptr) FWatch->AddSender(FLargeImages);
  if (FLargeImages != nullptr) FLargeImages->RegisterChanges(&FLargeImagesLink);
  else if (FLargeImagesLink.Sender() != nullptr) FLargeImagesLink.Sender()->UnRegisterChanges(&FLargeImagesLink);
  Changed();
}

void TcxCustomImageComboBoxProperties::SetImageAlign(TcxImageAlign Value) {
  if (FImageAlign == Value) return;
  FImageAlign = Value;
  Changed();
}

void TcxCustomImageComboBoxProperties::SetShowDescriptions(bool Value) {
  if (FShowDescriptions == Value) return;
  FShowDescriptions = Value;
  Changed();
}

void TcxCustomImageComboBoxProperties::SetDefaultDescription(const String& Value) {
  if (FDefaultDescription == Value) return;
  FDefaultDescription = Value;
  Changed();
}

void TcxCustomImageComboBoxProperties::SetDefaultImageIndex(int Value) {
  if (FDefaultImageIndex == Value) return;
  FDefaultImageIndex = Value;
  Changed();
}

void TcxCustomImageComboBoxProperties::SetMultiLineText(bool Value) {
  if (FMultiLineText == Value) return;
  FMultiLineText = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// View info and view data

void TcxImageComboBoxViewInfo::Paint(TcxCanvas* ACanvas) {
  // The text editor's painting fills the whole background; the image goes on top of it,
  // beside the text rectangle.
  TcxCustomTextEditViewInfo::Paint(ACanvas);
  // Covers the default index of -1 and an index past the end of the list. The space laid out for
  // the image stays blank in these cases.
  if (Images == nullptr || ImageIndex < 0 || ImageIndex >= Images->Count()) return;
  // A transparent editor lets what is behind it show through, so the image is drawn straight onto
  // the canvas.
  if (Transparent) {
    Images->Draw(ACanvas->Canvas(), ImageRect.Left, ImageRect.Top, ImageIndex, Enabled);
    return;
  }
  // The image is composed on a bitmap filled with BackColor and then copied in one step, so its
  // see-through pixels show the editor's colour. The bitmap has the size that Calculate gave
  // ImageRect.
  TBitmap Glyph(Images->Width(), Images->Height());
  Glyph.Canvas()->Brush()->SetColor(BackColor);
  Glyph.Canvas()->FillRect(TRect{0, 0, Images->Width(), Images->Height()});
  Images->Draw(Glyph.Canvas(), 0, 0, ImageIndex, Enabled);
  ACanvas->Draw(ImageRect.Left, ImageRect.Top, &Glyph);
}

bool TcxImageComboBoxViewInfo::RepaintChanges(TWinControl* AControl, TcxCustomEditViewInfo* AOldViewInfo,
                                              const TRect& AInnerEditRect) {
  const bool Result = TcxCustomTextEditViewInfo::RepaintChanges(AControl, AOldViewInfo, AInnerEditRect);
  // The image area may lie where the inner edit stood before this layout; it is the
  // editor's own to paint, so it is always refreshed.
  if (AControl != nullptr && AControl->HandleAllocated() && !IsRectEmpty(ImageRect)) {
    // The offset is applied to a copy, because ImageRect itself must keep the coordinates that
    // Paint draws with.
    TRect R = ImageRect;
    OffsetRect(R, OffsetX, OffsetY);
    InvalidateRect(AControl->Handle(), &R, false);
  }
  return Result;
}

void TcxImageComboBoxViewInfo::ShiftBy(int DX, int DY) {
  TcxCustomTextEditViewInfo::ShiftBy(DX, DY);
  // Paint uses ImageRect as it stands, so without this shift the text would move and the image
  // would stay behind.
  OffsetRect(ImageRect, DX, DY);
}

void TcxImageComboBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button,
                                         TShiftState Shift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The base layout has to run first: the client rectangle read below comes from it.
  TcxCustomComboBoxViewData::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  auto* V = dynamic_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  if (V == nullptr) return;
  auto* Props = static_cast<TcxCustomImageComboBoxProperties*>(Properties());
  V->Images = Props->Images();
  V->ImageAlign = Props->ImageAlign();
  V->ShowDescriptions = Props->ShowDescriptions();
  TRect R = V->ClientRect();
  // Reset first so that a reused view info does not keep an old rectangle. An empty ImageRect is
  // also how the repaint methods know that there is no image area.
  V->ImageRect = TRect{};
  if (TImageList* L = Props->Images()) {
    // Take a client area of 100 by 20 and images of 16 by 16. On the left, the image spans 2 to 18
    // and R starts at 20. On the right, it spans 82 to 98 and R ends at 80. With descriptions
    // hidden it is centred at 42 and R is not narrowed. The top is 2 in all three cases.
    const int W = L->Width(), H = L->Height();
    int Left;
    if (!Props->ShowDescriptions()) {
      Left = R.Left + (R.Width() - W) / 2;
    } else if (Props->ImageAlign() == iaRight) {
      Left = R.Right - W - 2;
      R.Right = Left - 2;
    } else {
      Left = R.Left + 2;
      R.Left = R.Left + W + 4;
    }
    const int Top = R.Top + (R.Height() - H) / 2;
    V->ImageRect = TRect{Left, Top, Left + W, Top + H};
  }
  // ContentRect is narrowed only outside a container cell. TextRect is set in both cases, inset
  // from R by 2 pixels at the sides and 1 at top and bottom: 22 to 98 in the left-aligned example.
  if (!IsInplace()) V->ContentRect = R;
  V->TextRect = TRect{R.Left + 2, R.Top + 1, R.Right - 2, R.Bottom - 1};
  // A control draws its current item, which the value-dependent step of a cell computes.
  if (Edit != nullptr) CalculateValueDependentInfo(ACanvas, Edit->GetEditValue(), V);
  // Needed when there is no Edit: the value-dependent step has not run then, so text left by the
  // base layout would still be there.
  if (!Props->ShowDescriptions()) V->Text.clear();
}

void TcxImageComboBoxViewData::SetViewInfoText(const Variant& AValue, TcxCustomTextEditViewInfo* AViewInfo) {
  auto* Props = static_cast<TcxCustomImageComboBoxProperties*>(Properties());
  // A blank value goes to the base when descriptions are hidden, so no text is prepared next to
  // the centred image.
  TcxCustomComboBoxViewData::SetViewInfoText(Props->ShowDescriptions() ? AValue : Variant(String()), AViewInfo);
}

void TcxImageComboBoxViewData::CalculateValueDependentInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                           TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomComboBoxViewData::CalculateValueDependentInfo(ACanvas, AEditValue, AViewInfo);
  auto* V = dynamic_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  if (V == nullptr) return;
  auto* Props = static_cast<TcxCustomImageComboBoxProperties*>(Properties());
  TcxImageComboBoxItem* Item = nullptr;
  // A control's lookup knows the chosen row even where several items share its value.
  auto* Combo = dynamic_cast<TcxCustomImageComboBox*>(Edit);
  // The key is -1 for a cell, which has no combo box behind it, and for an editor without lookup
  // data; the search by value takes over.
  const int Key = Combo != nullptr && Combo->LookupData() != nullptr ? Combo->LookupData()->CurrentItemKey() : -1;
  // If items 0 and 1 both hold the value 5 and the user picks the second, key 1 gives its own
  // image, whereas the search by value would give item 0. The upper bound guards against a key
  // that outlived a shortened collection.
  if (Key >= 0 && Key < Props->Items()->Count())
    Item = Props->Items()->GetItem(Key);
  else
    Item = Props->FindItemByValue(AEditValue);
  // Image and text are taken from the same item, or both from the defaults, so they cannot
  // disagree. This replaces the text set by the base call above.
  V->ImageIndex = Item != nullptr ? Item->ImageIndex() : Props->DefaultImageIndex();
  V->Text = Props->ShowDescriptions() ? (Item != nullptr ? Item->Description() : Props->DefaultDescription()) : String();
}

void TcxImageComboBoxViewData::CalculateEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                        const TcxEditSizeProperties& AEditSizeProperties,
                                                        TSize& ASize) {
  auto* Props = static_cast<TcxCustomImageComboBoxProperties*>(Properties());
  String Text;
  if (Props->ShowDescriptions()) {
    TcxImageComboBoxItem* Item = Props->FindItemByValue(AEditValue);
    Text = Item != nullptr ? Item->Description() : Props->DefaultDescription();
  }
  // The editor is sized for a single line even with MultiLineText, which wraps only the rows of
  // the list. The caller's size properties are const, hence the copy.
  TcxEditSizeProperties OneLine = AEditSizeProperties;
  OneLine.MaxLineCount = 1;
  CalculateTextContentSize(ACanvas, this, Text, ASize, false, OneLine, cxtfSingleLine);
  // Adds the room for the image beside the text: 21 pixels for images 16 wide, 1 pixel without a
  // list. It is added even when descriptions are hidden and the text is empty.
  ASize.cx += Props->Images() != nullptr ? Props->Images()->Width() + 5 : 1;
}

// ---------------------------------------------------------------------------------------------
// The drop-down list

namespace {
// Null when the list has no combo box or the combo has other properties. The callers then fall
// back to the base behaviour or draw nothing.
TcxCustomImageComboBoxProperties* ListProperties(TcxComboBoxListBox* AList) {
  TcxCustomComboBox* C = AList->ComboBox();
  return C != nullptr ? dynamic_cast<TcxCustomImageComboBoxProperties*>(C->ComboProperties()) : nullptr;
}
}  // namespace

int TcxImageComboBoxListBox::GetItemHeight(int AIndex) {
  TcxCustomImageComboBoxProperties* P = ListProperties(this);
  if (P == nullptr) return TcxComboBoxListBox::GetItemHeight(AIndex);
  TImageList* L = P->ListImages();
  const int ImageHeight = L != nullptr ? L->Height() + 2 : 0;
  // The measuring canvas is obtained from a shared helper, so the list's font must be set before
  // measuring; another font would give wrong row heights.
  TcxCanvas* C = cxEditMeasureCanvas();
  C->SetFont(Font());
  // Matches the columns that DoDrawItem lays out: 2 pixels of margin and the image width plus 4. A
  // text width of 120 with images 16 wide leaves 98 for wrapping. If the two methods drift apart,
  // wrapped text gets cut off.
  const int Width = FTextWidth - 2 - (L != nullptr ? L->Width() + 4 : 0);
  if (P->MultiLineText() && Width > 0 && AIndex >= 0 && AIndex < P->Items()->Count()) {
    TRect R{0, 0, Width, 0};
    C->CalcTextRect(P->Items()->GetItem(AIndex)->Description(), R, cxtfWordBreak | cxtfExpandTabs);
    // The taller part decides: images 16 high need 18, a description wrapped to 30 needs 32, so
    // the row is 32 high.
    return std::max(ImageHeight, R.Height() + 2);
  }
  // Also serves an index outside the items, such as the default -1, and a width too small to wrap
  // in.
  return std::max(C->TextHeight("Wg") + 2, ImageHeight);
}

void TcxImageComboBoxListBox::SetTextWidth(int Value) {
  FTextWidth = Value;
  // Measures even when the width is unchanged, because row heights also depend on the font, the
  // images and the descriptions.
  MeasureItems();
}

bool TcxImageComboBoxListBox::DoDrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) {
  // True from the base means that the row is already drawn, so nothing may be painted over it.
  if (TcxComboBoxListBox::DoDrawItem(AIndex, ARect, AState)) return true;
  TcxCustomImageComboBoxProperties* P = ListProperties(this);
  if (P == nullptr || AIndex < 0 || AIndex >= P->Items()->Count()) return false;
  TcxImageComboBoxItem* Item = P->Items()->GetItem(AIndex);
  Canvas()->FillRect(ARect);
  // The row keeps two pixels from its leading side: the right one in right-to-left reading.
  TRect R = ARect;
  if (UseRightToLeftReading()) R.Right -= 2;
  else R.Left += 2;
  // In a row from 0 to 200 read left to right, with images 16 wide, a left image column runs from
  // 2 to 22, the image starts at 3 and the text at 22. With iaRight the column runs from 180 to
  // 200 and the text from 2 to 180.
  if (TImageList* L = P->ListImages()) {
    TRect Column = R;
    if (P->ImageAlign() == iaRight) {
      Column.Left = R.Right - L->Width() - 4;
      R.Right = Column.Left;
    } else {
      Column.Right = R.Left + L->Width() + 4;
      R.Left = Column.Right;
    }
    // The column was taken off the text before this test, so rows without a usable image keep
    // their descriptions in line with the others.
    if (Item->ImageIndex() >= 0 && Item->ImageIndex() < L->Count())
      L->Draw(Canvas(), Column.Left + 1, Column.Top + (Column.Height() - L->Height()) / 2, Item->ImageIndex(),
              Enabled());
  }
  // A clear brush keeps the text from painting its own background over the row. The solid style is
  // restored below, since the canvas is reused and FillRect needs it.
  Canvas()->Brush()->SetStyle(bsClear);
  TcxCanvas C(Canvas());
  const int Side = UseRightToLeftAlignment() ? cxtfRight : cxtfLeft;
  C.DrawText(Item->Description(), R,
             P->MultiLineText() ? cxtfWordBreak | cxtfExpandTabs | Side : cxtfSingleLine | cxtfVCenter | Side);
  Canvas()->Brush()->SetStyle(bsSolid);
  return true;
}

String TcxImageComboBoxLookupData::GetItem(int AIndex) {
  auto* E = dynamic_cast<TcxCustomImageComboBox*>(Edit());
  if (E == nullptr) return {};
  TcxImageComboBoxItems* Items = E->ImageProperties()->Items();
  // An index out of range gives an empty text rather than an error, so callers may pass -1 for no
  // item.
  return AIndex >= 0 && AIndex < Items->Count() ? Items->GetItem(AIndex)->Description() : String();
}

int TcxImageComboBoxLookupData::GetMaxItemWidth() {
  auto* E = dynamic_cast<TcxCustomImageComboBox*>(Edit());
  if (E == nullptr || GetList() == nullptr) return 0;
  TcxCustomImageComboBoxProperties* P = E->ImageProperties();
  TImageList* L = P->ListImages();
  TcxCanvas* C = cxEditMeasureCanvas();
  C->SetFont(GetList()->Font());
  int W = 0;
  // With images 16 wide and descriptions of 40 and 100 pixels, the rows need 64 and 124, so the
  // result is 124. An empty collection gives 0.
  for (int I = 0; I < P->Items()->Count(); ++I)
    W = std::max(W, (L != nullptr ? L->Width() + 8 : 4) + C->TextWidth(P->Items()->GetItem(I)->Description()));
  if (P->Items()->Count() > P->DropDownRows()) W += GetSystemMetrics(SM_CXVSCROLL);
  return W;
}

TSize TcxImageComboBoxLookupData::GetVisualAreaPreferredSize(int AMaxHeight, int AWidth) {
  auto* E = dynamic_cast<TcxCustomImageComboBox*>(Edit());
  auto* List = dynamic_cast<TcxImageComboBoxListBox*>(GetList());
  if (E == nullptr || List == nullptr) return TcxComboBoxLookupData::GetVisualAreaPreferredSize(AMaxHeight, AWidth);
  TcxCustomImageComboBoxProperties* P = E->ImageProperties();
  const int N = GetItemCount();
  // Limits the visible rows to the items that exist: 3 items with 8 rows allowed give 3, while 12
  // items give 8 and need scrolling.
  const int Rows = std::min(N, P->DropDownRows());
  // Wrapped descriptions take the width the popup has: the editor's (or the one asked for)
  // less the popup's borders.
  int TextWidth = 0;
  if (P->MultiLineText()) {
    if (AWidth > 0) {
      TextWidth = AWidth;
    } else if (E->PopupWindow() != nullptr) {
      const TRect X = E->PopupWindow()->PopupViewInfo()->GetClientExtent();
      const TRect A = E->GetPopupOwnerBounds();
      // An owner 150 wide with borders of 1 on both sides leaves 148 for the rows.
      TextWidth = (A.Right - A.Left) - X.Left - X.Right;
    }
  }
  // Starts from the state without a scroll bar, since the previous popup may have left the flag
  // set. The width must be set before GetHeight, as wrapped heights depend on it.
  List->SetScrollBarNeeded(false);
  List->SetTextWidth(TextWidth);
  int Height = List->GetHeight(Rows);
  if (Height > AMaxHeight || N > Rows) {
    // The list will scroll: its bar takes its width off the text, and the rows grow again.
    List->SetScrollBarNeeded(true);
    // Narrower text may wrap into more lines, so the height is read again after this. Without
    // MultiLineText the width becomes negative, which does not matter because GetItemHeight then
    // ignores it.
    List->SetTextWidth(TextWidth - GetSystemMetrics(SM_CXVSCROLL));
    Height = List->GetHeight(Rows);
  }
  List->SetScrollWidth(0);
  // Wrapped rows need no horizontal scrolling, so the scroll width stays 0; the width of 0 leaves
  // the choice to the editor's width.
  if (P->MultiLineText()) return {0, Height};
  const int Widest = GetMaxItemWidth();
  const int Scroll = N > P->DropDownRows() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  // GetMaxItemWidth includes the vertical bar under the same condition, so it is taken off again
  // here: the scroll width covers the row contents only.
  List->SetScrollWidth(Widest - Scroll);
  TSize S{Widest, Height};
  // When the width asked for is less than the widest row, a horizontal bar appears; its height is
  // added so that it does not cover the last row.
  if (AWidth > 0 && AWidth < S.cx) S.cy += GetSystemMetrics(SM_CYHSCROLL);
  return S;
}

int TcxImageComboBoxLookupData::GetItemCount() {
  auto* E = dynamic_cast<TcxCustomImageComboBox*>(Edit());
  return E != nullptr ? E->ImageProperties()->Items()->Count() : 0;
}

bool TcxImageComboBoxLookupData::Locate(String& AText, String& ATail, bool ANext) {
  auto* E = dynamic_cast<TcxCustomImageComboBox*>(Edit());
  if (E != nullptr && !E->ImageProperties()->ShowDescriptions()) {
    // As a search of a text no item starts with.
    String None;
    return TcxComboBoxLookupData::Locate(None, ATail, ANext);
  }
  return TcxComboBoxLookupData::Locate(AText, ATail, ANext);
}

void TcxImageComboBoxLookupData::TextChanged() {
  auto* E = dynamic_cast<TcxCustomImageComboBox*>(Edit());
  if (E == nullptr) return;
  // The search is by value, so among items with equal values the key moves to the first one. A
  // value without an item gives -1, after which painting falls back to the defaults.
  TcxImageComboBoxItem* Item = E->ImageProperties()->FindItemByValue(E->GetEditValue());
  SetCurrentItemKeyIndex(Item != nullptr ? Item->Index() : -1);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomImageComboBox

Variant TcxCustomImageComboBox::LookupItemToEditValue(int AKey) {
  // A key is simply the item's index in the collection, so it loses its meaning once items are
  // inserted, removed or moved.
  TcxImageComboBoxItems* Items = ImageProperties()->Items();
  return AKey >= 0 && AKey < Items->Count() ? Items->GetItem(AKey)->Value() : Null();
}

void TcxCustomImageComboBox::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) {
  (void)ADisplayValue;
  // The text is ignored because descriptions may repeat or be hidden; the selected row decides.
  // Without lookup data, or with no current row, the result is Null.
  AEditValue = LookupItemToEditValue(LookupData() != nullptr ? LookupData()->CurrentItemKey() : -1);
}

void TcxImageComboBoxItem::AfterConstruction() {
  TCollectionItem::AfterConstruction();
  // With enough images, a new item shows the image of its own position.
  TcxCustomImageComboBoxProperties* P = OwnerProperties(Collection());
  TImageList* L = P != nullptr ? P->Images() : nullptr;
  // The count already includes the new item. With 5 images the third item gets index 2, while a
  // sixth gets -1 because 5 is less than 6. The field is written directly, so this sends no change
  // notice of its own.
  FImageIndex = L != nullptr && L->Count() >= Collection()->Count() ? Collection()->Count() - 1 : -1;
}

void TcxCustomImageComboBox::RefreshTextViewInfo() {
  // The base refresh comes first, so that the rectangle read afterwards belongs to the current
  // view info.
  TcxCustomComboBox::RefreshTextViewInfo();
  // The image belongs to the value too: its rectangle is repainted with the text.
  auto* V = dynamic_cast<TcxImageComboBoxViewInfo*>(ViewInfo());
  // The handle is tested first because asking a control for Handle can create its window.
  if (V != nullptr && HandleAllocated() && !IsRectEmpty(V->ImageRect))
    ::InvalidateRect(Handle(), &V->ImageRect, false);
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/ui/ControlTypeInfo.h"
#include "suite/editors/cxEditPublished.h"
#include "suite/editors-extra/cxEditorControlPublished.h"

// The names must follow the order of the enum, since they are matched to its values by position.
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxImageAlign, "iaLeft", "iaRight")

TRAVEL_PUBLISHED(TcxImageComboBoxItem) {
  using I = TcxImageComboBoxItem;
  P.Property("Description", [](I& O) { return O.Description(); }, [](I& O, const String& V) { O.SetDescription(V); });
  P.Property("ImageIndex", &I::ImageIndex, &I::SetImageIndex).Default(-1);
  P.Property("Tag", [](I& O) { return O.Tag; }, [](I& O, int V) { O.Tag = V; }).Default(0);
  // Null and empty values are not stored. A new item starts with Null, so leaving a Null out loses
  // nothing on loading.
  P.Property("Value", [](I& O) { return O.Value(); }, [](I& O, const Variant& V) { O.SetValue(V); })
      .Stored([](const I& O) { return !O.Value().IsNull() && !O.Value().IsEmpty(); });
}

TRAVEL_PUBLISHED(TcxImageComboBoxProperties) {
  using C = TcxImageComboBoxProperties;
  // The setter copies the given items, so the caller keeps ownership of the collection it passes.
  P.Property("Items", [](C& O) { return O.Items(); }, [](C& O, TcxImageComboBoxItems* V) { O.SetItems(V); });
  P.Property("Images", &C::Images, &C::SetImages);
  P.Property("LargeImages", &C::LargeImages, &C::SetLargeImages);
  // The defaults of the image and text options repeat the initial values of their fields. Change
  // both together: a value equal to the default is left out when saving and comes back as the
  // field's initial value.
  P.Property("ImageAlign", &C::ImageAlign, &C::SetImageAlign).Default(iaLeft);
  P.Property("ShowDescriptions", &C::ShowDescriptions, &C::SetShowDescriptions).Default(true);
  P.Property("DefaultDescription", [](C& O) { return O.DefaultDescription(); },
             [](C& O, const String& V) { O.SetDefaultDescription(V); });
  P.Property("DefaultImageIndex", &C::DefaultImageIndex, &C::SetDefaultImageIndex).Default(-1);
  P.Property("MultiLineText", &C::MultiLineText, &C::SetMultiLineText).Default(false);
  P.Property("DropDownRows", &C::DropDownRows, &C::SetDropDownRows).Default(8);
  P.Property("ImmediateDropDown", &C::ImmediateDropDown, &C::SetImmediateDropDown).Default(true);
  P.Property("ImmediateUpdateText", &C::ImmediateUpdateText, &C::SetImmediateUpdateText).Default(false);
  P.Property("Revertable", &C::Revertable, &C::SetRevertable).Default(false);
  P.Property("ValidateOnEnter", &C::ValidateOnEnter, &C::SetValidateOnEnter).Default(true);
  P.Property("ImmediatePost", &C::ImmediatePost, &C::SetImmediatePost).Default(false);
  PublishReadOnly(P);
  PublishAlignment(P);
  PublishButtonGlyph(P);
  P.Property("OnButtonClick", &C::OnButtonClick);
  P.Property("OnChange", &C::OnChange);
  P.Property("OnCloseQuery", &C::OnCloseQuery);
  P.Property("OnCloseUp", &C::OnCloseUp);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged);
  P.Property("OnInitPopup", &C::OnInitPopup);
  P.Property("OnPopup", &C::OnPopup);
  P.Property("OnValidate", &C::OnValidate);
}

TRAVEL_PUBLISHED(TcxImageComboBox) {
  using E = TcxImageComboBox;
  namespace pub = travel::ui::published;
  namespace epub = travel::editors::published;
  pub::Anchors(P);
  P.Property("AutoSize", &E::AutoSize, &E::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &E::BeepOnEnter, &E::SetBeepOnEnter).Default(true);
  pub::Constraints(P);
  pub::DragCursor(P);
  pub::DragKind(P);
  pub::DragMode(P);
  epub::EditValue(P);
  pub::Enabled(P);
  pub::Ime(P);
  pub::ParentColor(P, false);
  pub::ParentFont(P);
  pub::ParentShowHint(P);
  pub::PopupMenu(P);
  // The downcast relies on GetPropertiesClass, which makes the editor create its properties as
  // TcxImageComboBoxProperties. A descendant that returns another class there must publish its own
  // version of this property.
  P.Property("Properties", [](E& O) { return static_cast<TcxImageComboBoxProperties*>(O.Properties()); },
             [](E& O, TcxImageComboBoxProperties* V) { O.SetProperties(V); });
  pub::ShowHint(P);
  epub::Style(P);
  pub::TabOrder(P);
  pub::TabStop(P, true);
  pub::Visible(P);
  pub::OnClick(P);
  epub::OnEditing(P);
  pub::OnEnterExit(P);
  pub::OnKeys(P);
  pub::OnMouse(P);
}
