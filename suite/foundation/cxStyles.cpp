/*
 * Styles describe a look, collections map slot numbers to styles, and a sheet shares one
 * collection among many others. A change travels up these links: a style tells the collections
 * listening to it, a collection reports the slot through Changed, and one that belongs to a sheet
 * has the sheet pass the slot on to its users. Lookups run the other way, from a collection's own
 * item down the chain of sheets. The links are plain pointers, so the destructors unhook an object
 * from its partners while its own members still exist.
 */
#include "suite/foundation/cxStyles.h"

#include <algorithm>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Strings.h"
#include "suite/foundation/cxTypeInfo.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomStyle, TComponent)
TRAVEL_IMPLEMENT_CLASS(TcxStyle, TcxCustomStyle)
TRAVEL_IMPLEMENT_CLASS(TcxStyleRepository, TComponent)
TRAVEL_IMPLEMENT_CLASS(TcxCustomStyles, TcxInterfacedPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxStyles, TcxCustomStyles)
TRAVEL_IMPLEMENT_CLASS(TcxCustomStyleSheet, TcxComponent)

// Form files name their styles by class, so a form holding styles can be read back.
[[maybe_unused]] static const bool StyleClassRegistered = [] {
  RegisterClasses({TcxStyle::StaticClass()});
  return true;
}();

// A style writes only the values it assigns.
TRAVEL_PUBLISHED(TcxStyle) {
  // Builds the test for one value: a style with just svColor assigned writes Color and leaves out
  // Bitmap, Font and TextColor.
  auto storedIf = [](TcxStyleValue AValue) {
    return [AValue](const TcxStyle& AStyle) { return AStyle.AssignedValues().Contains(AValue); };
  };
  P.Property("AssignedValues", &TcxStyle::AssignedValues, &TcxStyle::SetAssignedValues).Default(TcxStyleValues{});
  P.Property("Color", &TcxStyle::Color, &TcxStyle::SetColor).Type(TypeInfoTColor()).Stored(storedIf(svColor));
  P.Property("Bitmap", &TcxStyle::Bitmap, &TcxStyle::SetBitmap).Stored(storedIf(svBitmap));
  P.Property("Font", &TcxStyle::Font, &TcxStyle::SetFont).Stored(storedIf(svFont));
  P.Property("TextColor", &TcxStyle::TextColor, &TcxStyle::SetTextColor).Type(TypeInfoTColor()).Stored(storedIf(svTextColor));
}

// The caption is written only when it is not the component's name.
TRAVEL_PUBLISHED(TcxCustomStyleSheet) {
  P.Property("Caption", &TcxCustomStyleSheet::Caption, &TcxCustomStyleSheet::SetCaption)
      .Stored(&TcxCustomStyleSheet::IsCaptionStored);
}

void TcxCustomStyleSheet::DefineProperties(TFiler* Filer) {
  TcxComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      "BuiltIn", [this](TReader* Reader) { FBuiltIn = Reader->ReadBoolean(); },
      [this](TWriter* Writer) { Writer->WriteBoolean(FBuiltIn); }, true);
}

namespace {
template <class T>
void RemoveFrom(std::vector<T*>& List, T* Item) {
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}
template <class T>
void AddOnce(std::vector<T*>& List, T* Item) {
  if (std::find(List.begin(), List.end(), Item) == List.end()) List.push_back(Item);
}

// Moves a style or style sheet from its repository's list to another's.
template <class T>
void SetRepository(T* Item, TcxStyleRepository*& Field, TcxStyleRepository* Value) {
  if (Value == Field) return;
  // The old list is reached through Field, so the item must leave it before Field is overwritten.
  if (Field) RemoveFrom(Field->ListOf(Item), Item);
  Field = Value;
  if (Value) AddOnce(Value->ListOf(Item), Item);
}

// Frees the listed items, last first; those the repository owns go with its components.
template <class T>
void FreeListed(TcxStyleRepository* Repository, std::vector<T*>& List) {
  while (!List.empty()) {
    T* Item = List.back();
    // This takes the item off List, which is what lets the loop end, and keeps the item's
    // destructor from coming back to this repository.
    Item->SetStyleRepository(nullptr);
    if (Item->Owner() != Repository) delete Item;
  }
}
}  // namespace

// ---- styles ----

TcxCustomStyle::~TcxCustomStyle() {
  // StyleRemoved makes a listener drop its items and unregister, so the list shrinks during the
  // loop. Going backwards with a fresh bounds check keeps the index valid.
  for (int I = int(FListeners.size()) - 1; I >= 0; --I)
    if (I < int(FListeners.size())) FListeners[size_t(I)]->StyleRemoved(this);
  SetStyleRepository(nullptr);
}

void TcxCustomStyle::Changed() {
  for (int I = int(FListeners.size()) - 1; I >= 0; --I)
    if (I < int(FListeners.size())) FListeners[size_t(I)]->StyleChanged(this);
}

void TcxCustomStyle::AddListener(TcxCustomStyles* AListener) { AddOnce(FListeners, AListener); }
void TcxCustomStyle::RemoveListener(TcxCustomStyles* AListener) { RemoveFrom(FListeners, AListener); }

void TcxCustomStyle::SetStyleRepository(TcxStyleRepository* Value) { SetRepository(this, FStyleRepository, Value); }

TComponent* TcxCustomStyle::GetParentComponent() const { return FStyleRepository; }

// The reader names the component it reads the style inside of; only a repository keeps styles.
void TcxCustomStyle::SetParentComponent(TComponent* Value) {
  if (auto* R = dynamic_cast<TcxStyleRepository*>(Value)) SetStyleRepository(R);
}

TcxStyle::TcxStyle(TComponent* AOwner)
    : TcxCustomStyle(AOwner), FBitmap(std::make_unique<TBitmap>()), FFont(std::make_unique<TFont>()) {
  // Editing the bitmap in place counts as assigning it, and emptying it withdraws the value.
  // SetBitmap relies on this handler to update the flag.
  FBitmap->SetOnChange([this](TObject*) {
    if (FBitmap->Empty())
      FAssignedValues.Exclude(svBitmap);
    else
      FAssignedValues.Include(svBitmap);
    Changed();
  });
  // A font has no empty state to test, so a change to it marks svFont; only SetAssignedValues or
  // RestoreDefaults clears the flag.
  FFont->SetOnChange([this](TObject*) {
    FAssignedValues.Include(svFont);
    Changed();
  });
}

void TcxStyle::SetColorValue(TColor& Field, TColor Value, TcxStyleValue Kind) {
  if (Field == Value) return;
  Field = Value;
  // clDefault stands for "no colour of its own", so setting it clears the flag and lets
  // GetViewParams look further.
  if (Value == clDefault)
    FAssignedValues.Exclude(Kind);
  else
    FAssignedValues.Include(Kind);
  Changed();
}

void TcxStyle::SetColor(TColor Value) { SetColorValue(FColor, Value, svColor); }
void TcxStyle::SetTextColor(TColor Value) { SetColorValue(FTextColor, Value, svTextColor); }

// Changes the flags only. A value whose flag is cleared stays stored and takes effect again when
// the flag returns.
void TcxStyle::SetAssignedValues(const TcxStyleValues& Value) {
  if (Value == FAssignedValues) return;
  FAssignedValues = Value;
  Changed();
}

void TcxStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxStyle*>(Source);
  if (S == nullptr) {
    TcxCustomStyle::Assign(Source);
    return;
  }
  SetBitmap(S->Bitmap());
  SetColor(S->Color());
  SetFont(S->Font());
  SetTextColor(S->TextColor());
  // Must come last: the setters above turn flags on as a side effect. If the source assigns only
  // svColor, copying its font can still set svFont here, and this line brings the set back to
  // svColor alone.
  SetAssignedValues(S->AssignedValues());
}

// The font object keeps its contents; with svFont cleared, GetViewParams passes over it.
void TcxStyle::RestoreDefaults() {
  FAssignedValues = {};
  FBitmap->SetSize(0, 0);
  FColor = clDefault;
  FTextColor = clDefault;
  Changed();
}

// ---- repository ----

TcxStyleRepository::~TcxStyleRepository() {
  // Items owned by the repository are freed later by the base destructor, when both lists are
  // already gone, so they have to be unlinked here first.
  FreeListed(this, FStyles);
  FreeListed(this, FStyleSheets);
}

// The owner decides who frees the style and the repository only lists it, so the two may differ.
TcxCustomStyle* TcxStyleRepository::CreateStyleFor(TClass AStyleClass, TComponent* AOwner) {
  auto* S = CreateAs<TcxCustomStyle>(AStyleClass, AOwner);
  S->SetStyleRepository(this);
  return S;
}

TcxCustomStyleSheet* TcxStyleRepository::CreateStyleSheetFor(TClass ASheetClass, TComponent* AOwner) {
  auto* S = CreateAs<TcxCustomStyleSheet>(ASheetClass, AOwner);
  S->SetStyleRepository(this);
  return S;
}

// Passes on only the items Root owns; listed items with another owner are skipped.
void TcxStyleRepository::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TcxCustomStyle* S : FStyles)
    if (S->Owner() == Root) Proc(S);
  for (TcxCustomStyleSheet* S : FStyleSheets)
    if (S->Owner() == Root) Proc(S);
}

// ---- styles collections ----

TcxCustomStyles::~TcxCustomStyles() {
  // Set first so that clearing the items and the sheet below notifies nobody; the derived part
  // that overrides Changed is already destroyed.
  FDestroying = true;
  ClearItems();
  SetStyleSheet(nullptr);
}

// Takes over the sheet link only and leaves this collection's own items alone; a source of another
// class is ignored.
void TcxCustomStyles::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxCustomStyles*>(Source)) SetStyleSheet(S->StyleSheet());
}

// Binary search over the sorted items. On a miss APosition is where Index would be inserted: with
// slots 2, 5 and 9, looking for 6 tries 5, then 9, and ends with position 2.
bool TcxCustomStyles::FindItem(int Index, int& APosition) const {
  int Low = 0, High = Count() - 1;
  while (Low <= High) {
    const int Mid = (Low + High) / 2;
    const int Key = FItems[size_t(Mid)].first;
    if (Key == Index) {
      APosition = Mid;
      return true;
    }
    if (Key < Index)
      Low = Mid + 1;
    else
      High = Mid - 1;
  }
  APosition = Low;
  return false;
}

static bool IsBeingWritten(TPersistent* AOwner) {
  auto* C = dynamic_cast<TComponent*>(AOwner);
  return C != nullptr && C->ComponentState().Contains(csWriting);
}

TcxCustomStyle* TcxCustomStyles::GetStyleByIndex(int Index) const {
  int P;
  if (FindItem(Index, P)) return FItems[size_t(P)].second;
  // While the owner is being written, a slot reports only its own item, so a style borrowed from
  // the sheet is not taken for the owner's.
  if (FStyleSheet != nullptr && !IsBeingWritten(const_cast<TcxCustomStyles*>(this)->GetOwner()))
    return FStyleSheet->Styles()->GetStyleByIndex(Index);
  return nullptr;
}

void TcxCustomStyles::SetStyleByIndex(int Index, TcxCustomStyle* Value) {
  // Compares with what the slot shows, sheet included, so assigning the style the sheet already
  // supplies adds no item.
  if (Value == GetStyleByIndex(Index)) return;
  int P;
  if (FindItem(Index, P)) {
    FItems[size_t(P)].second->RemoveListener(this);
    if (Value != nullptr) {
      FItems[size_t(P)].second = Value;
      Value->AddListener(this);
    } else
      FItems.erase(FItems.begin() + P);
    NotifyChanged(Index);
    return;
  }
  // Clearing a slot that only shows the style sheet's style leaves it to the sheet.
  if (Value == nullptr) return;
  // P is the insertion point from the failed search; inserting there keeps the order FindItem
  // depends on.
  FItems.insert(FItems.begin() + P, {Index, Value});
  Value->AddListener(this);
  NotifyChanged(Index);
}

bool TcxCustomStyles::CanAssignStyleSheet(TcxCustomStyleSheet* Value) const {
  if (Value == nullptr) return true;
  // The sheet's collection class must match exactly; a descendant class is refused too.
  if (Value == FOwnerStyleSheet || Value->StylesClassType() != ClassType()) return false;
  // If sheet A already uses sheet B, giving B's collection sheet A finds B on A's chain and is
  // refused; otherwise GetStyleByIndex could recurse without end.
  if (FOwnerStyleSheet != nullptr)
    for (TcxCustomStyleSheet* S = Value; S != nullptr; S = S->Styles()->StyleSheet())
      if (S->Styles()->StyleSheet() == FOwnerStyleSheet) return false;
  return true;
}

// Gathers each slot once across the chain: a sheet with slots 1 and 3 based on one with 3 and 7
// gives 1, 3, 7.
void TcxCustomStyles::CollectIndexes(TcxCustomStyleSheet* ASheet, std::vector<int>& AList) const {
  // Bounded by the chain: a chain never cycles, as CanAssignStyleSheet refuses cycles.
  for (int Guard = 0; ASheet != nullptr && Guard < 1000; ASheet = ASheet->Styles()->StyleSheet(), ++Guard)
    for (auto& Item : ASheet->Styles()->FItems)
      if (std::find(AList.begin(), AList.end(), Item.first) == AList.end()) AList.push_back(Item.first);
}

void TcxCustomStyles::SetStyleSheet(TcxCustomStyleSheet* Value) {
  if (Value == FStyleSheet || !CanAssignStyleSheet(Value)) return;
  std::vector<int> Changed;
  if (FStyleSheet != nullptr) {
    FStyleSheet->DetachStyles(this);
    if (!FDestroying) CollectIndexes(FStyleSheet, Changed);
  }
  FStyleSheet = Value;
  if (Value != nullptr) {
    Value->AttachStyles(this);
    CollectIndexes(Value, Changed);
  }
  // Slots of both the old and the new chain are reported, and only after the link has changed, so
  // that handlers looking up a style get the new one.
  for (int I : Changed) NotifyChanged(I);
}

// For a sheet's collection this climbs through NotifyStyleChanged to the users, and from there to
// users of their sheets.
void TcxCustomStyles::NotifyChanged(int Index) {
  if (FDestroying) return;
  Changed(Index);
  if (FOwnerStyleSheet != nullptr) FOwnerStyleSheet->NotifyStyleChanged(Index);
}

// One style may fill several slots, and each of them is reported.
void TcxCustomStyles::StyleChanged(TcxCustomStyle* AStyle) {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].second == AStyle) NotifyChanged(FItems[I].first);
}

void TcxCustomStyles::StyleRemoved(TcxCustomStyle* AStyle) {
  for (int I = Count() - 1; I >= 0; --I)
    if (I < Count() && FItems[size_t(I)].second == AStyle) DeleteItem(I);
}

void TcxCustomStyles::DeleteItem(int APosition) {
  // Copied because the slot number is still needed after the erase; the notice goes out last, when
  // the slot already shows the sheet's style or none.
  auto Item = FItems[size_t(APosition)];
  Item.second->RemoveListener(this);
  FItems.erase(FItems.begin() + APosition);
  NotifyChanged(Item.first);
}

void TcxCustomStyles::ClearItems() {
  while (!FItems.empty()) DeleteItem(Count() - 1);
}

// Also records the highest slot asked for, which bounds the scan in FontChanged. An override that
// does not call this leaves the mark where it was.
void TcxStyles::GetDefaultViewParams(int Index, const void*, TcxViewParams& AParams) {
  AParams.Bitmap = nullptr;
  if (Index > FMaxDefaultViewParamsIndex) FMaxDefaultViewParamsIndex = Index;
}

bool TcxStyles::UsesDefaultFont(int Index) const {
  auto* S = dynamic_cast<TcxStyle*>(GetStyle(Index));
  return S == nullptr || !S->AssignedValues().Contains(svFont);
}

TBitmap* TcxStyles::GetSlotBitmap(int Index) const {
  auto* S = dynamic_cast<TcxStyle*>(GetStyle(Index));
  if (S != nullptr && S->AssignedValues().Contains(svBitmap) && !S->Bitmap()->Empty()) return S->Bitmap();
  return nullptr;
}

// Fonts are compared by pointer, not by look. Defaults are requested with null data here, so
// overrides must cope with that.
void TcxStyles::FontChanged(TObject*, TFont* AFont) {
  for (int I = 0; I <= FMaxDefaultViewParamsIndex; ++I) {
    if (!UsesDefaultFont(I)) continue;
    TcxViewParams P;
    GetDefaultViewParams(I, nullptr, P);
    if (P.Font == AFont) NotifyChanged(I);
  }
}

// Each value is resolved separately. If AStyle assigns only a colour and the slot's style a colour
// and a font, the colour comes from AStyle, the font from the slot and the text colour from the
// defaults.
void TcxStyles::GetViewParams(int Index, const void* AData, TcxCustomStyle* AStyle, TcxViewParams& V) {
  auto* S = dynamic_cast<TcxStyle*>(GetStyle(Index));
  auto* X = dynamic_cast<TcxStyle*>(AStyle);
  auto Has = [](TcxStyle* St, TcxStyleValue Value) { return St != nullptr && St->AssignedValues().Contains(Value); };
  V = TcxViewParams{};
  if (FUseStyleBitmaps) V.Bitmap = Has(X, svBitmap) ? X->Bitmap() : Has(S, svBitmap) ? S->Bitmap() : nullptr;
  V.Color = Has(X, svColor) ? X->Color() : Has(S, svColor) ? S->Color() : clDefault;
  V.Font = Has(X, svFont) ? X->Font() : Has(S, svFont) ? S->Font() : nullptr;
  V.TextColor = Has(X, svTextColor) ? X->TextColor() : Has(S, svTextColor) ? S->TextColor() : clDefault;
  // An assigned colour equal to clDefault still counts as missing. The virtual defaults call is
  // skipped when nothing is open.
  const bool Missing = (FUseStyleBitmaps && V.Bitmap == nullptr) || V.Color == clDefault || V.Font == nullptr ||
                       V.TextColor == clDefault;
  if (!Missing) return;
  TcxViewParams D;
  GetDefaultViewParams(Index, AData, D);
  if (V.Bitmap == nullptr) V.Bitmap = D.Bitmap;
  if (V.Color == clDefault) V.Color = D.Color;
  if (V.Font == nullptr) V.Font = D.Font;
  if (V.TextColor == clDefault) V.TextColor = D.TextColor;
}

// ---- style sheets ----

TcxCustomStyleSheet::TcxCustomStyleSheet(TComponent* AOwner) : TcxComponent(AOwner) {
  // Only the starting value; reading the sheet from a stream replaces it.
  FBuiltIn = ComponentState().Contains(csDesigning);
}

// StylesClassType is virtual and would not reach a descendant's override from the constructor, so
// the collection is created here.
void TcxCustomStyleSheet::AfterConstruction() {
  TcxComponent::AfterConstruction();
  if (!FStyles) {
    FStyles.reset(CreateAs<TcxCustomStyles>(StylesClassType(), this));
    FStyles->FOwnerStyleSheet = this;
  }
}

TcxCustomStyleSheet::~TcxCustomStyleSheet() {
  // Each SetStyleSheet(nullptr) detaches one user, which ends the loop below. It also reads this
  // sheet's items to report the affected slots, so FStyles is released last.
  Destroying();
  while (!FUsers.empty()) FUsers.back()->SetStyleSheet(nullptr);
  SetStyleRepository(nullptr);
  FStyles.reset();
}

void TcxCustomStyleSheet::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomStyleSheet*>(Source);
  if (S == nullptr) {
    TcxComponent::Assign(Source);
    return;
  }
  SetCaption(S->Caption());
  SetStyles(S->Styles());
}

void TcxCustomStyleSheet::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  // A caption matching the name, ignoring case, is stored as empty, so Caption then follows later
  // renames.
  FCaption = AnsiUpperCase(Value) == AnsiUpperCase(Name()) ? String() : Value;
}

void TcxCustomStyleSheet::SetStyleRepository(TcxStyleRepository* Value) {
  SetRepository(this, FStyleRepository, Value);
}

TComponent* TcxCustomStyleSheet::GetParentComponent() const { return FStyleRepository; }

void TcxCustomStyleSheet::SetParentComponent(TComponent* Value) {
  if (auto* R = dynamic_cast<TcxStyleRepository*>(Value)) SetStyleRepository(R);
}

void TcxCustomStyleSheet::AttachStyles(TcxCustomStyles* AStyles) { AddOnce(FUsers, AStyles); }
void TcxCustomStyleSheet::DetachStyles(TcxCustomStyles* AStyles) { RemoveFrom(FUsers, AStyles); }

void TcxCustomStyleSheet::NotifyStyleChanged(int Index) {
  // Works on a copy, since a user's handler may attach or detach collections and change FUsers
  // during the loop.
  auto Users = FUsers;
  for (TcxCustomStyles* U : Users) U->NotifyChanged(Index);
  UpdateFakeLinks();
}

// Collects the owners of styles that live outside this sheet's own owner, each listed once however
// many slots use them.
void TcxCustomStyleSheet::GetFakeComponentLinks(std::vector<TComponent*>& AList) {
  if (Owner() == nullptr || !FStyles) return;
  for (int I = 0; I < FStyles->Count(); ++I) {
    TcxCustomStyle* S = FStyles->GetStyleByIndex(FStyles->ItemIndex(I));
    if (S != nullptr && S->Owner() != Owner() && std::find(AList.begin(), AList.end(), S->Owner()) == AList.end())
      AList.push_back(S->Owner());
  }
}
