/*
 * Gives the editor controls their common behaviour: settings, style values, layout, value
 * handling, validation and focus. A properties object, the editor's own or one shared through a
 * repository item, makes a short-lived view data object for a calculation; that fills the view
 * info from style, settings and mouse, and the control repaints and raises button events from the
 * difference to the previous view info. Values set from code go through InternalSetEditValue into
 * the text, while typed text comes back through ValidateEdit and InternalPostEditValue. Setting
 * changes meet in TcxCustomEditProperties::Changed, which reports them to the owner unless an
 * update is open. Event handlers may free the editor, so code after a call to one first checks a
 * TObjectRef, and lock counters hold back events, clicks and value changes during nested work.
 */
#include "suite/editors/cxEdit.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "suite/data/cxFilter.h"
#include "suite/data/cxVariants.h"
#include "suite/editors/cxEditPaintUtils.h"

TRAVEL_IMPLEMENT_CLASS(TcxEditAlignment, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxCustomEditPropertiesValues, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxCustomEditDefaultValuesProvider, TcxInterfacedPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxEditButton, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TcxEditButtons, TCollection)
TRAVEL_IMPLEMENT_CLASS(TcxCustomEditProperties, TcxInterfacedPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxEditButtonViewInfo, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxCustomEditStyle, TcxContainerStyle)
TRAVEL_IMPLEMENT_CLASS(TcxEditStyle, TcxCustomEditStyle)
TRAVEL_IMPLEMENT_CLASS(TcxEditStyleController, TcxStyleController)
TRAVEL_IMPLEMENT_CLASS(TcxCustomEditViewInfo, TcxContainerViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxCustomEditViewData, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxCustomEditData, TObject)
TRAVEL_IMPLEMENT_CLASS(TcxEditDataBinding, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxCustomEdit, TcxContainer)
TRAVEL_IMPLEMENT_CLASS(TcxDataBinding, TcxCustomDataBinding)
TRAVEL_IMPLEMENT_CLASS(TcxEditRepositoryItem, TComponent)
TRAVEL_IMPLEMENT_CLASS(TcxEditRepository, TComponent)
TRAVEL_IMPLEMENT_CLASS(TcxInplaceEditList, TObject)

namespace {

// The data library's own texts (filter captions, data errors) go through the suite's loader
// too, so one localizer translates them with the editors' texts.
const bool GDataTextsLocalized = [] {
  // The hook is set as a side effect of initialising GDataTextsLocalized. The constant's value is
  // not read in these routines, so removing it as unused would also remove the hook.
  cxFilterGetResourceStringProc = &cxLoadResourceString;
  return true;
}();

// The constructor of TcxCustomEditProperties adds the object here and the destructor takes it out.
// ClearUsages walks the list to find the properties that still point to a provider that is going
// away.
std::vector<TcxCustomEditProperties*>& PropertiesList() {
  // Never freed: properties kept in statics (the grids' default editors) leave at the end of
  // the run in any order, and each one takes itself out of this list as it goes.
  static auto* List = new std::vector<TcxCustomEditProperties*>;
  return *List;
}

// While the owning component is written to a stream, Alignment() has to hand out the raw stored
// values instead of the defaults it would otherwise fill in.
bool IsBeingWritten(TPersistent* APersistent) {
  TComponent* C = GetOwnerComponent(APersistent);
  return C != nullptr && C->ComponentState().Contains(csWriting);
}

// A component that is still loading does not count as being designed, so a button read from a
// stream does not make itself the default one: its stored setting decides.
bool IsComponentBeingDesigned(TPersistent* APersistent) {
  TComponent* C = GetOwnerComponent(APersistent);
  return C != nullptr && C->ComponentState().Contains(csDesigning) && !C->ComponentState().Contains(csLoading);
}

// Set by CreateInplace for the constructor that runs inside it.
bool GCreatingInplace = false;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Free routines

bool cxVarEqualsExact(const Variant& A, const Variant& B) { return A.VType() == B.VType() && cxVarEquals(A, B); }

// Climbs the owner chain and returns the first component on it, which may be the object itself. A
// chain that ends without a component gives null, as with properties created without an owner.
TComponent* GetOwnerComponent(TPersistent* APersistent) {
  TPersistent* P = APersistent;
  while (P != nullptr) {
    if (auto* C = dynamic_cast<TComponent*>(P)) return C;
    P = P->GetOwner();
  }
  return nullptr;
}

// Width and height grow independently of each other: {10, 4} enlarged by {6, 9} becomes {10, 9}.
void LargerSize(TSize& ASize, const TSize& AOther) {
  ASize.cx = std::max(ASize.cx, AOther.cx);
  ASize.cy = std::max(ASize.cy, AOther.cy);
}

TShiftState MouseButtonToShift(TMouseButton AButton) {
  switch (AButton) {
    case mbLeft: return {ssLeft};
    case mbRight: return {ssRight};
    case mbMiddle: return {ssMiddle};
  }
  return {};
}

// The index form of a mouse button as the layout code takes it: 1 left, 2 right, 3 middle. Zero
// and other values give the empty set, which stands for no button.
TShiftState ButtonIndexToShift(int AIndex) {
  switch (AIndex) {
    case 1: return {ssLeft};
    case 2: return {ssRight};
    case 3: return {ssMiddle};
    default: return {};
  }
}

// Builds the wParam of a mouse message, for messages the editor sends to itself in
// ActivateByMouse. Alt has no MK_ flag, so ssAlt is lost on the way.
WPARAM ShiftStateToMouseKeys(TShiftState AShift) {
  WPARAM R = 0;
  if (AShift.Contains(ssShift)) R |= MK_SHIFT;
  if (AShift.Contains(ssLeft)) R |= MK_LBUTTON;
  if (AShift.Contains(ssRight)) R |= MK_RBUTTON;
  if (AShift.Contains(ssCtrl)) R |= MK_CONTROL;
  if (AShift.Contains(ssMiddle)) R |= MK_MBUTTON;
  return R;
}

bool IsRegionEmpty(const TRegion& ARegion) { return IsRectEmpty(ARegion.GetRgnBox()); }

void CombineRegionOr(TRegion& ARegion, const TRegion& AOther) { ARegion.Combine(ARegion, AOther, RGN_OR); }

void SendKeyDown(TWinControl* AControl, Word AKey) { SendMessage(AControl->Handle(), WM_KEYDOWN, AKey, 0); }
void SendChar(TWinControl* AControl, char32_t AChar) { SendMessage(AControl->Handle(), WM_CHAR, WPARAM(AChar), 0); }

// The registry is built on the first call, so code that registers classes while other statics are
// still being set up finds it ready.
TcxRegisteredClasses* GetRegisteredEditProperties() {
  static TcxRegisteredClasses Registry(false);
  return &Registry;
}

// ---------------------------------------------------------------------------------------------
// TcxEditAlignment

TPersistent* TcxEditAlignment::GetOwner() { return FOwner; }

// All three fields are copied before DoChanged, so the owner hears of one change and sees a
// consistent alignment. The assigned flag travels too: a source that follows the default makes
// this one follow it as well.
void TcxEditAlignment::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxEditAlignment*>(Source)) {
    FVert = S->FVert;
    FHorz = S->FHorz;
    FIsHorzAssigned = S->FIsHorzAssigned;
    DoChanged();
    return;
  }
  TPersistent::Assign(Source);
}

// Setting the value already held still counts when it was not assigned before. With FHorz at left
// and the flag off, SetHorz(taLeftJustify) turns the flag on, and from then on the provider's
// default alignment no longer applies.
void TcxEditAlignment::SetHorz(TAlignment Value) {
  if (FIsHorzAssigned && FHorz == Value) return;
  FIsHorzAssigned = true;
  FHorz = Value;
  DoChanged();
}

void TcxEditAlignment::SetVert(TcxEditVertAlignment Value) {
  if (FVert == Value) return;
  FVert = Value;
  DoChanged();
}

// Drops only the mark, not FHorz itself; the horizontal value is replaced by the default when
// Alignment() next fills its working copy. The vertical alignment has no such mark and stays as it
// is.
void TcxEditAlignment::Reset() {
  FIsHorzAssigned = false;
  DoChanged();
}

void TcxCustomEditPropertiesValues::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxCustomEditPropertiesValues*>(Source)) {
    ReadOnly = S->ReadOnly;
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomEditDefaultValuesProvider

TcxCustomEditDefaultValuesProvider::~TcxCustomEditDefaultValuesProvider() { ClearUsages(); }

// Properties hold their provider as a plain pointer. The destructor calls this so that no
// registered properties object goes on asking a provider that is gone.
void TcxCustomEditDefaultValuesProvider::ClearUsages() {
  for (TcxCustomEditProperties* P : PropertiesList())
    if (P->FDefaultValuesProvider == this) P->FDefaultValuesProvider = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TcxEditButton(s)

TcxEditButton::TcxEditButton(TCollection* Collection) : TCollectionItem(Collection) {}

TcxEditButton::~TcxEditButton() = default;

void TcxEditButton::AfterConstruction() {
  TCollectionItem::AfterConstruction();
  // The first button made while designing becomes the default one.
  if (Collection() != nullptr && Collection()->Count() == 1 && IsComponentBeingDesigned(Collection()))
    FDefault = true;
}

// The setters each report a change, so the collection's update lock joins them into one. The catch
// branch has to release the lock as well, or the collection would stay silent for good.
void TcxEditButton::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxEditButton*>(Source);
  if (S == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  if (Collection() != nullptr) Collection()->BeginUpdate();
  try {
    SetDefault(S->FDefault);
    SetGlyph(S->FGlyph.get());
    SetKind(S->FKind);
    SetLeftAlignment(S->FLeftAlignment);
    SetVisible(S->FVisible);
    SetWidth(S->FWidth);
  } catch (...) {
    if (Collection() != nullptr) Collection()->EndUpdate();
    throw;
  }
  if (Collection() != nullptr) Collection()->EndUpdate();
}

// Keeps at most one default button in the collection. The others lose the mark by a direct write
// to the field, without a report for each, and Changed(true) then reports the collection as a
// whole. Setting false leaves the collection without a default button.
void TcxEditButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  if (Value && Collection() != nullptr)
    for (int I = 0; I < Collection()->Count(); ++I)
      static_cast<TcxEditButton*>(Collection()->Items(I))->FDefault = false;
  FDefault = Value;
  Changed(true);
}

// Creates the bitmap on the first request, so merely asking for it gives the button an empty one.
// Code that wants to know whether there is a glyph asks HasGlyph first, as CalculateButtonViewInfo
// does. The change handler makes drawing into the returned bitmap repaint the editor.
TBitmap* TcxEditButton::Glyph() {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->SetOnChange([this](TObject* Sender) { GlyphChanged(Sender); });
  }
  return FGlyph.get();
}

void TcxEditButton::GlyphChanged(TObject* Sender) {
  (void)Sender;
  Changed(false);
}

// Copies the picture into the button's own bitmap, so the caller keeps its object. Null frees the
// bitmap, and HasGlyph can then tell a button without a picture from one with an empty picture.
void TcxEditButton::SetGlyph(TBitmap* Value) {
  if (Value == nullptr) {
    FGlyph.reset();
  } else {
    Glyph()->Assign(Value);
  }
  Changed(false);
}

void TcxEditButton::SetKind(TcxEditButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed(false);
}

void TcxEditButton::SetLeftAlignment(bool Value) {
  if (FLeftAlignment == Value) return;
  FLeftAlignment = Value;
  Changed(false);
}

void TcxEditButton::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

void TcxEditButton::SetWidth(int Value) {
  if (FWidth == Value || FWidth < 0) return;
  FWidth = Value;
  Changed(false);
}

TcxEditButtons::TcxEditButtons(TPersistent* AOwner) : TCollection(TcxEditButton::StaticClass()), FOwner(AOwner) {}

// This count, not Count(), is the number of entries in the view info. Indices into the view info
// therefore differ from indices into the collection as soon as a button is hidden;
// TcxEditButtonViewInfo::ButtonIndex leads back.
int TcxEditButtons::VisibleCount() const {
  int N = 0;
  for (int I = 0; I < Count(); ++I)
    if (GetItem(I)->Visible()) ++N;
  return N;
}

void TcxEditButtons::Update(TCollectionItem* Item) {
  (void)Item;
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomEditProperties

TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* AOwner)
    : TcxInterfacedPersistent(AOwner), FOwner(AOwner) {
  PropertiesList().push_back(this);
}

// The parts are made here and not in the constructor because virtual calls choose some of them,
// and during construction those calls would not reach a descendant. Of the two alignments,
// FAlignment stores the values and FWorkAlignment is the object handed to callers, so only the
// latter has a change handler.
void TcxCustomEditProperties::AfterConstruction() {
  TcxInterfacedPersistent::AfterConstruction();
  FFreeNotificator = std::make_unique<TcxFreeNotificator>();
  FFreeNotificator->OnComponentFreed = [this](TObject* Sender) { FreeNotification(static_cast<TComponent*>(Sender)); };
  FWorkAlignment = std::make_unique<TcxEditAlignment>(this);
  FWorkAlignment->OnChanged = [this](TObject* Sender) { AlignmentChanged(Sender); };
  FAssignedValues.reset(CreateAs<TcxCustomEditPropertiesValues>(GetAssignedValuesClass(), this));
  FAutoSelect = true;
  FButtons = std::make_unique<TcxEditButtons>(this);
  FButtons->OnChange = [this](TObject* Sender) { ButtonsChanged(Sender); };
  FClickKey = 16397;
  FUseLeftAlignmentOnEditing = DefaultUseLeftAlignmentOnEditing();
  FUseMouseWheel = true;
  FAlignment = std::make_unique<TcxEditAlignment>(this);
  FUpdateCount = 0;
}

// The default values provider is merely referenced, so its pointer is cleared and not deleted. The
// object leaves the instance list last; ClearUsages can find it until then.
TcxCustomEditProperties::~TcxCustomEditProperties() {
  FDefaultValuesProvider = nullptr;
  FButtons.reset();
  FAlignment.reset();
  FAssignedValues.reset();
  FWorkAlignment.reset();
  FFreeNotificator.reset();
  auto& L = PropertiesList();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
}

std::unique_ptr<TcxCustomEditProperties> TcxCustomEditProperties::Create(TClass AClass, TPersistent* AOwner) {
  return std::unique_ptr<TcxCustomEditProperties>(
      CreateAs<TcxCustomEditProperties>(AClass, static_cast<TObject*>(AOwner)));
}

const std::vector<TcxCustomEditProperties*>& TcxCustomEditProperties::Instances() { return PropertiesList(); }

// The update lock turns the many setters into a single Changed at the end. It is released with a
// report on the error path too, because part of the settings may have been taken over by then and
// the owner has to show them.
void TcxCustomEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomEditProperties*>(Source);
  if (S == nullptr) {
    TcxInterfacedPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    SetAutoSelect(S->AutoSelect());
    FButtons->Assign(S->Buttons());
    FBeepOnError = S->FBeepOnError;
    FClearKey = S->FClearKey;
    FClickKey = S->FClickKey;
    FUseLeftAlignmentOnEditing = S->FUseLeftAlignmentOnEditing;
    FDefaultValuesProvider = S->FDefaultValuesProvider;
    SetAlignment(S->Alignment());
    // The mark is cleared before the source is asked, since SetReadOnly sets it again. If the
    // source has no value of its own, the mark stays off and this object follows its provider,
    // instead of keeping an old explicit value.
    FAssignedValues->ReadOnly = false;
    if (S->IsReadOnlyAssigned()) SetReadOnly(S->GetReadOnly());
    FImmediatePost = S->FImmediatePost;
    FUseMouseWheel = S->FUseMouseWheel;
    FValidateOnEnter = S->FValidateOnEnter;
    OnButtonClick = S->OnButtonClick;
    OnChange = S->OnChange;
    OnEditValueChanged = S->OnEditValueChanged;
    OnValidate = S->OnValidate;
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

// Runs when a caller changes the object that Alignment() returned: the working values are written
// back to the stored ones before the change is reported.
void TcxCustomEditProperties::AlignmentChanged(TObject* Sender) {
  (void)Sender;
  FAlignment->FHorz = FWorkAlignment->FHorz;
  FAlignment->FVert = FWorkAlignment->FVert;
  FAlignment->FIsHorzAssigned = FWorkAlignment->FIsHorzAssigned;
  Changed();
}

void TcxCustomEditProperties::SetAlignment(TcxEditAlignment* Value) {
  FAlignment->FHorz = Value->FHorz;
  FAlignment->FVert = Value->FVert;
  FAlignment->FIsHorzAssigned = Value->FIsHorzAssigned;
  Changed();
}

// Returns one shared working object that is filled again on each call, so a caller should copy the
// values and not keep the pointer for later. If the horizontal value is unassigned, the default
// replaces it in the copy alone: stored left with a provider default of right reads as right,
// still unassigned. While the owner is being written and something is assigned, the stored values
// are shown unchanged. The handler is detached during the filling so that reading reports no
// change.
TcxEditAlignment* TcxCustomEditProperties::Alignment() {
  TcxEditAlignment& W = *FWorkAlignment;
  TNotifyEvent Saved = std::move(W.OnChanged);
  W.OnChanged = nullptr;
  W.FHorz = FAlignment->FHorz;
  W.FVert = FAlignment->FVert;
  W.FIsHorzAssigned = FAlignment->FIsHorzAssigned;
  if (!(FAlignment->HasAssigned() && IsBeingWritten(this)) && !W.FIsHorzAssigned) W.FHorz = GetDefaultHorzAlignment();
  W.OnChanged = [this](TObject* Sender) { AlignmentChanged(Sender); };
  (void)Saved;
  return &W;
}

void TcxCustomEditProperties::ButtonsChanged(TObject* Sender) {
  (void)Sender;
  Changed();
}

// The one gate for reports to the owner. It stays closed inside BeginUpdate and EndUpdate, and
// while the owner is being destroyed, when an editor or repository item could no longer handle the
// news.
void TcxCustomEditProperties::Changed() {
  if (IsChangedLocked()) return;
  if (auto* C = dynamic_cast<TComponent*>(FOwner); C != nullptr && C->ComponentState().Contains(csDestroying)) return;
  if (auto* E = dynamic_cast<TcxCustomEdit*>(FOwner); E != nullptr && E->IsDestroying()) return;
  if (OnPropertiesChanged) OnPropertiesChanged(this);
}

// Without a provider this returns the working copy's own value, which Alignment() has just filled
// from the stored one. The call there then leaves the value as it is.
TAlignment TcxCustomEditProperties::GetDefaultHorzAlignment() {
  if (FDefaultValuesProvider != nullptr) return FDefaultValuesProvider->DefaultAlignment();
  return FWorkAlignment->FHorz;
}

void TcxCustomEditProperties::GetValidateErrorText(int AErrorKind, String& AText) {
  (void)AErrorKind;
  AText = cxLoadResourceString(&cxSEditValidateErrorText);
}

bool TcxCustomEditProperties::IsDefaultDisplayFormatDefined(bool AEditFocused) {
  const int Options = GetDisplayFormatOptions();
  if (AEditFocused || (Options & 1) == 0 || FDefaultValuesProvider == nullptr) return false;
  return FDefaultValuesProvider->IsDisplayFormatDefined((Options & 2) == 0);
}

TClass TcxCustomEditProperties::GetViewDataClass() { return TcxCustomEditViewData::StaticClass(); }
TClass TcxCustomEditProperties::GetEditClass() { return TcxCustomEdit::StaticClass(); }
TClass TcxCustomEditProperties::GetStyleClass() { return TcxCustomEditStyle::StaticClass(); }
TClass TcxCustomEditProperties::GetViewInfoClass() { return TcxCustomEditViewInfo::StaticClass(); }

// The view data class comes from a virtual method, so a descendant of the properties picks its own
// layout code. The argument object lives only for this call; the view data constructor copies its
// three fields.
std::unique_ptr<TcxCustomEditViewData> TcxCustomEditProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                              bool AIsInplace) {
  TcxEditViewDataCreateArg Arg(this, AStyle, AIsInplace);
  return std::unique_ptr<TcxCustomEditViewData>(CreateAs<TcxCustomEditViewData>(GetViewDataClass(), &Arg));
}

int TcxCustomEditProperties::GetSupportedOperations() { return FButtons->Count() > 0 ? 16 : 0; }

// Resetting FAlignment reports nothing by itself, because only the working copy has a handler, so
// the explicit Changed is needed.
void TcxCustomEditProperties::RestoreDefaults() {
  FAlignment->Reset();
  FAssignedValues->RestoreDefaults();
  Changed();
}

// A standard text is put in only when the caller brought none, and before the handler runs, so
// OnValidate can keep it, extend it or replace it.
void TcxCustomEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                   TcxCustomEdit* AEdit) {
  if (!CanValidate()) return;
  if (AErrorText.empty()) GetValidateErrorText(0, AErrorText);
  DoValidate(ADisplayValue, AErrorText, AEdit, AError);
}

// The result says whether the handler reported an error and also supplied another text. A handler
// that changes the value without an error gives false, yet the new value still goes back through
// ADisplayValue: "abc" turned into "ABC" is what ValidateEdit then stores. On an error with an
// unchanged text the value is set to the editor's display text.
bool TcxCustomEditProperties::DoValidate(Variant& ADisplayValue, String& AErrorText, TcxCustomEdit* AEdit,
                                         bool& AError) {
  bool DisplayValueChanged = false;
  if (!OnValidate) return false;
  const Variant Previous = ADisplayValue;
  OnValidate(AEdit, ADisplayValue, AErrorText, AError);
  if (AError) {
    if (VarToStr(ADisplayValue) != VarToStr(Previous)) DisplayValueChanged = true;
    else if (AEdit != nullptr) ADisplayValue = Variant(AEdit->GetDisplayText());
  }
  return DisplayValueChanged;
}

// Only the outermost call reports, and a call without a matching BeginUpdate is ignored. With
// AInvokeChanged false the changes made under the lock go unreported.
void TcxCustomEditProperties::EndUpdate(bool AInvokeChanged) {
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0 && AInvokeChanged) Changed();
}

void TcxCustomEditProperties::GetEditSize(TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace,
                                          const Variant& AEditValue, TcxEditSizeProperties& AEditSizeProperties,
                                          TSize& ASize) {
  auto VD = CreateViewData(AStyle, AIsInplace);
  VD->GetEditSize(ACanvas, AEditValue, AEditSizeProperties, ASize);
}

// An explicit value wins, then the provider's default, and without either the editor can be
// edited.
bool TcxCustomEditProperties::GetReadOnly() {
  if (FAssignedValues->ReadOnly) return FReadOnly;
  if (FDefaultValuesProvider != nullptr) return FDefaultValuesProvider->DefaultReadOnly();
  return false;
}

// The first explicit false is a change even though FReadOnly is already false: it detaches the
// setting from the provider. Under a provider that says read-only, this is what makes the editor
// editable.
void TcxCustomEditProperties::SetReadOnly(bool Value) {
  if (FAssignedValues->ReadOnly && FReadOnly == Value) return;
  FAssignedValues->ReadOnly = true;
  FReadOnly = Value;
  Changed();
}

// An explicit ReadOnly of false settles the question without asking the provider. When the value
// comes from the provider instead, both its read-only default and its DefaultCanModify must allow
// the change.
bool TcxCustomEditProperties::CanModify() {
  if (FAssignedValues->ReadOnly && !FReadOnly) return true;
  if (!GetReadOnly() && FDefaultValuesProvider != nullptr) return FDefaultValuesProvider->DefaultCanModify();
  return !GetReadOnly();
}

bool TcxCustomEditProperties::HasDefaultDisplayFormat() {
  const int Options = GetDisplayFormatOptions();
  return (Options & 1) != 0 && UsesDisplayFormatting(true) == 0 && UsesDisplayFormatting(false) == 1 &&
         FDefaultValuesProvider != nullptr && FDefaultValuesProvider->IsDisplayFormatDefined((Options & 2) == 0);
}

void TcxCustomEditProperties::SetAutoSelect(bool Value) {
  if (FAutoSelect == Value) return;
  FAutoSelect = Value;
  Changed();
}

void TcxCustomEditProperties::SetUseLeftAlignmentOnEditing(bool Value) {
  if (FUseLeftAlignmentOnEditing == Value) return;
  FUseLeftAlignmentOnEditing = Value;
  Changed();
}

// Stores the reference for any owner but listens to the provider only when an editor owns the
// properties. Those of a repository item keep the pointer and neither subscribe nor report here.
void TcxCustomEditProperties::SetDefaultValuesProvider(IcxEditDefaultValuesProvider* Value) {
  FDefaultValuesProvider = Value;
  if (dynamic_cast<TcxCustomEdit*>(FOwner) == nullptr) return;
  if (Value != nullptr) Value->SetOnChanged([this](TObject* Sender) { DefaultValuesProviderChanged(Sender); });
  Changed();
}

void TcxCustomEditProperties::DefaultValuesProviderChanged(TObject* Sender) {
  (void)Sender;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TcxEditButtonViewInfo

void TcxEditButtonViewInfo::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxEditButtonViewInfo*>(Source)) {
    ThemeState = S->ThemeState;
    BackgroundColor = S->BackgroundColor;
    Bounds = S->Bounds;
    Style = S->Style;
    State = S->State;
    return;
  }
  TPersistent::Assign(Source);
}

// Compares what changes a button's looks, not its place. Buttons that look the same give an empty
// region, so the caller can unite the results of all buttons without testing them.
std::unique_ptr<TcxRegion> TcxEditButtonViewInfo::GetUpdateRegion(TcxEditButtonViewInfo* AOld) {
  if (AOld->State == State && AOld->Style == Style && AOld->BackgroundColor == BackgroundColor &&
      AOld->ThemeState == ThemeState)
    return TcxRegion::CreateEmpty();
  return TcxRegion::Create(Bounds);
}

// The answer means that the button looks different, not that something was invalidated: it is true
// even without a window handle. RepaintChanges uses it to decide whether the refresh has to go on.
bool TcxEditButtonViewInfo::Repaint(TWinControl* AControl, TcxEditButtonViewInfo* AOld) {
  if (AOld->State == State && AOld->Style == Style && AOld->BackgroundColor == BackgroundColor &&
      AOld->ThemeState == ThemeState)
    return false;
  if (AControl != nullptr && AControl->HandleAllocated()) InvalidateControlRect(AControl, Bounds, ErasesBackground);
  return true;
}

// ---------------------------------------------------------------------------------------------
// TcxCustomEditStyle

TcxCustomEdit* TcxCustomEditStyle::GetEdit() const { return dynamic_cast<TcxCustomEdit*>(const_cast<TcxCustomEditStyle*>(this)->GetOwner()); }

// Null both without a controller and when the controller's style is not an editor style, so
// callers need only one test.
TcxCustomEditStyle* TcxCustomEditStyle::ControllerEditStyle() const {
  TcxStyleController* C = StyleController();
  return C != nullptr ? dynamic_cast<TcxCustomEditStyle*>(C->Style()) : nullptr;
}

// Looks the value up in this style first, then in the controller's style, which may again ask a
// controller of its own. AValue is written only when the result is true; the public getter uses
// the default otherwise. A style in direct access mode answers from its own values alone. The two
// lookups below follow the same steps.
bool TcxCustomEditStyle::GetAssignedButtonStyle(TcxEditButtonStyle& AValue) const {
  if (IsOwnValueAssigned(svButtonStyle)) {
    AValue = FButtonStyle;
    return true;
  }
  if (DirectAccessMode()) return false;
  TcxCustomEditStyle* C = ControllerEditStyle();
  return C != nullptr && C->GetAssignedButtonStyle(AValue);
}

bool TcxCustomEditStyle::GetAssignedButtonTransparency(TcxEditButtonTransparency& AValue) const {
  if (IsOwnValueAssigned(svButtonTransparency)) {
    AValue = FButtonTransparency;
    return true;
  }
  if (DirectAccessMode()) return false;
  TcxCustomEditStyle* C = ControllerEditStyle();
  return C != nullptr && C->GetAssignedButtonTransparency(AValue);
}

bool TcxCustomEditStyle::GetAssignedPopupBorderStyle(TcxEditPopupBorderStyle& AValue) const {
  if (IsOwnValueAssigned(svPopupBorderStyle)) {
    AValue = FPopupBorderStyle;
    return true;
  }
  if (DirectAccessMode()) return false;
  TcxCustomEditStyle* C = ControllerEditStyle();
  return C != nullptr && C->GetAssignedPopupBorderStyle(AValue);
}

// Expects the field to be written already. When the value was assigned before, the set of assigned
// values stays equal and would signal nothing, so Changed is called directly. In direct access
// mode the value is merely marked, without a report.
void TcxCustomEditStyle::SetOwnValueChanged(TcxContainerStyleValue AValue) {
  if (DirectAccessMode()) {
    FDirectAssigned.Include(AValue);
    return;
  }
  TcxContainerStyleValues V = AssignedValues();
  V.Include(AValue);
  if (V == AssignedValues()) Changed();
  else SetAssignedValues(V);  // reports the change
}

TcxEditButtonStyle TcxCustomEditStyle::ButtonStyle() const {
  TcxEditButtonStyle V;
  return GetAssignedButtonStyle(V) ? V : DefaultButtonStyle();
}

void TcxCustomEditStyle::SetButtonStyle(TcxEditButtonStyle Value) {
  if (IsOwnValueAssigned(svButtonStyle) && FButtonStyle == Value) return;
  FButtonStyle = Value;
  SetOwnValueChanged(svButtonStyle);
}

TcxEditButtonTransparency TcxCustomEditStyle::ButtonTransparency() const {
  TcxEditButtonTransparency V;
  return GetAssignedButtonTransparency(V) ? V : DefaultButtonTransparency();
}

void TcxCustomEditStyle::SetButtonTransparency(TcxEditButtonTransparency Value) {
  if (IsOwnValueAssigned(svButtonTransparency) && FButtonTransparency == Value) return;
  FButtonTransparency = Value;
  SetOwnValueChanged(svButtonTransparency);
}

TcxEditPopupBorderStyle TcxCustomEditStyle::PopupBorderStyle() const {
  TcxEditPopupBorderStyle V;
  return GetAssignedPopupBorderStyle(V) ? V : DefaultPopupBorderStyle();
}

void TcxCustomEditStyle::SetPopupBorderStyle(TcxEditPopupBorderStyle Value) {
  if (IsOwnValueAssigned(svPopupBorderStyle) && FPopupBorderStyle == Value) return;
  FPopupBorderStyle = Value;
  SetOwnValueChanged(svPopupBorderStyle);
}

// The fields are copied before the inherited Assign handles the rest, all under one update lock. A
// source in direct access mode keeps its marks in FDirectAssigned, another one in AssignedValues,
// so the set is taken from where that source holds it.
void TcxCustomEditStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomEditStyle*>(Source);
  if (S == nullptr) {
    TcxContainerStyle::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    FButtonStyle = S->FButtonStyle;
    FButtonTransparency = S->FButtonTransparency;
    FPopupBorderStyle = S->FPopupBorderStyle;
    FPopupCloseButton = S->FPopupCloseButton;
    FDirectAssigned = S->DirectAccessMode() ? S->FDirectAssigned : S->AssignedValues();
    TcxContainerStyle::Assign(Source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// An assigned colour comes first. A stand-alone editor with ParentColor then takes its parent's
// colour, while an in-place one goes straight to the default and does not pick up the colour of
// the control that hosts it.
TColor TcxCustomEditStyle::GetEffectiveColor() const {
  if (DirectAccessMode()) return TcxContainerStyle::GetEffectiveColor();
  TColor C;
  if (GetAssignedColor(C)) return C;
  TcxCustomEdit* E = GetEdit();
  if (E != nullptr && !E->IsInplace() && E->ParentColor() && E->Parent() != nullptr) return E->Parent()->Color();
  return GetDefaultColor();
}

// For the three editor values a value found in the controller's style counts as assigned too,
// since the lookup that the getters use gives the answer. The local variable just receives the
// value and is dropped.
bool TcxCustomEditStyle::IsValueAssigned(TcxContainerStyleValue AValue) const {
  switch (AValue) {
    case svButtonStyle: {
      TcxEditButtonStyle V;
      return GetAssignedButtonStyle(V);
    }
    case svButtonTransparency: {
      TcxEditButtonTransparency V;
      return GetAssignedButtonTransparency(V);
    }
    case svPopupBorderStyle: {
      TcxEditPopupBorderStyle V;
      return GetAssignedPopupBorderStyle(V);
    }
    default: return TcxContainerStyle::IsValueAssigned(AValue);
  }
}

bool TcxCustomEditStyle::GetStyleValueName(TcxContainerStyleValue AStyleValue, String& StyleValueName) const {
  switch (AStyleValue) {
    case svButtonStyle: StyleValueName = "ButtonStyle"; return true;
    case svButtonTransparency: StyleValueName = "ButtonTransparency"; return true;
    case svPopupBorderStyle: StyleValueName = "PopupBorderStyle"; return true;
    default: return TcxContainerStyle::GetStyleValueName(AStyleValue, StyleValueName);
  }
}

// ---------------------------------------------------------------------------------------------
// TcxCustomEditViewInfo

TcxCustomEditViewInfo::~TcxCustomEditViewInfo() = default;

void TcxCustomEditViewInfo::Paint(TcxCanvas* ACanvas) { DrawEditBackgroundAndButtons(ACanvas, this, true, 0); }

// Copies the state that RepaintChanges and ProcessButtonStateChange compare later;
// RefreshContainer takes its snapshot of the old state this way. The button count is matched first
// so that each button has a counterpart to copy into.
void TcxCustomEditViewInfo::Assign(TObject* Source) {
  if (auto* S = dynamic_cast<TcxCustomEditViewInfo*>(Source)) {
    BorderLineColor = S->BorderLineColor;
    BorderStyle = S->BorderStyle;
    NativeState = S->NativeState;
    SetButtonCount(S->ButtonCount());
    for (int I = 0; I < ButtonCount(); ++I) Button(I)->Assign(S->Button(I));
    PressedButton = S->PressedButton;
    HotButton = S->HotButton;
  }
  TcxContainerViewInfo::Assign(Source);
}

// The buttons carry two rectangles, the full and the visible one, and both must move with the
// rest, or hit testing and painting would disagree.
void TcxCustomEditViewInfo::ShiftBy(int DX, int DY) {
  TcxContainerViewInfo::ShiftBy(DX, DY);
  OffsetRect(InnerEditRect, DX, DY);
  OffsetRect(EditRect, DX, DY);
  for (auto& B : Buttons) {
    OffsetRect(B->Bounds, DX, DY);
    OffsetRect(B->VisibleBounds, DX, DY);
  }
}

// With the same frame and the same number of buttons, just the buttons that look different are
// united. A difference in border, native state or button count makes the whole outer rectangle
// dirty. The line colour does not matter when no border is drawn.
std::unique_ptr<TcxRegion> TcxCustomEditViewInfo::GetUpdateRegion(TcxContainerViewInfo* AOldViewInfo) {
  auto R = TcxRegion::CreateEmpty();
  auto* Old = dynamic_cast<TcxCustomEditViewInfo*>(AOldViewInfo);
  if (Old != nullptr && Old->BorderStyle == BorderStyle &&
      (Old->BorderLineColor == BorderLineColor || BorderStyle == ebsNone) && Old->ButtonCount() == ButtonCount() &&
      Old->NativeState == NativeState) {
    for (int I = 0; I < ButtonCount(); ++I) R->Combine(*Button(I)->GetUpdateRegion(Old->Button(I)), rcmUnion);
  } else if (!IsRectEmpty(OuterRect)) {
    R = TcxRegion::Create(OuterRect);
  }
  return R;
}

// Existing entries stay when the count grows or remains equal. That matters because
// CalculateButtonsViewInfo reads their previous State to see whether a press is still going on.
void TcxCustomEditViewInfo::SetButtonCount(int ACount) {
  if (ACount < 0) ACount = 0;
  while (ButtonCount() > ACount) Buttons.pop_back();
  while (ButtonCount() < ACount)
    Buttons.emplace_back(CreateAs<TcxEditButtonViewInfo>(GetButtonViewInfoClass()));
}

void TcxCustomEditViewInfo::DrawButton(TcxCanvas* ACanvas, int AButtonIndex) {
  DrawEditButtonFrame(ACanvas, this, AButtonIndex);
}

void TcxCustomEditViewInfo::DrawButtonBorder(TcxCanvas* ACanvas, int AButtonIndex, const TRect& ABounds,
                                             TcxEditButtonStyle AStyle) {
  DrawEditButtonBorder(ACanvas, this, AButtonIndex, ABounds, AStyle);
}

void TcxCustomEditViewInfo::DrawButtonContent(TcxCanvas* ACanvas, int AButtonIndex, TColor AFaceColor,
                                              TColor AContentColor, const TRect& ARect) {
  DrawEditButtonContent(ACanvas, this, AButtonIndex, AFaceColor, AContentColor, ARect);
}

// Button states are plain numbers: 0 disabled, 1 normal, 2 pressed, 3 hot, as
// CalculateButtonsViewInfo sets them.
bool TcxCustomEditViewInfo::HasHotButton() {
  for (auto& B : Buttons)
    if (B->State == 3) return true;
  return false;
}

bool TcxCustomEditViewInfo::IsPointOnButton(TPoint P) {
  for (auto& B : Buttons)
    if (PtInRect(B->Bounds, P)) return true;
  return false;
}

bool TcxCustomEditViewInfo::NeedsHint(TcxCanvas* ACanvas, TPoint P, String& AText) {
  AText.clear();
  TRect Bounds;
  bool MultiLine = false;
  return GetHintTextAndBounds(ACanvas, P, TRect(), AText, MultiLine, Bounds);
}

// Invalidates what differs from the old view info and tells whether anything did. Without an old
// one the whole editor except the inner edit is invalidated and the result is false;
// RefreshContainer therefore checks that a snapshot exists before it takes false as a reason to
// stop.
bool TcxCustomEditViewInfo::RepaintChanges(TWinControl* AControl, TcxCustomEditViewInfo* AOldViewInfo,
                                           const TRect& AInnerEditRect) {
  TRect B = OuterRect;
  OffsetRect(B, OffsetX, OffsetY);
  TRect Keep;
  if (!IsRectEmpty(AInnerEditRect)) IntersectRect(Keep, AInnerEditRect, ContentRect);
  const HWND Wnd = AControl != nullptr && AControl->HandleAllocated() ? AControl->Handle() : 0;
  if (AOldViewInfo == nullptr) {
    if (Wnd != 0) InvalidateRectOutside(Wnd, B, Keep, false);
    return false;
  }
  bool BorderChanged = false;
  if (AOldViewInfo->NativeState == NativeState && AOldViewInfo->ButtonCount() == ButtonCount()) {
    BorderChanged = AOldViewInfo->BorderStyle != BorderStyle ||
                    (AOldViewInfo->BorderLineColor != BorderLineColor && BorderStyle != ebsNone);
    // If just the border changed, everything inside it can stay on the screen. A new native state
    // or button count instead keeps no more than the part of the inner edit within the content.
    if (BorderChanged) Keep = InnerRect;
  } else {
    BorderChanged = true;
  }
  if (BorderChanged && Wnd != 0) InvalidateRectOutside(Wnd, B, Keep, AOldViewInfo->ErasesBackground);
  bool ButtonRepainted = false;
  if (AOldViewInfo->ButtonCount() == ButtonCount())
    for (int I = 0; I < ButtonCount(); ++I)
      if (Button(I)->Repaint(AControl, AOldViewInfo->Button(I))) ButtonRepainted = true;
  return BorderChanged || ButtonRepainted;
}

// ---------------------------------------------------------------------------------------------
// TcxCustomEditViewData

TcxCustomEditViewData::TcxCustomEditViewData(TcxEditViewDataCreateArg* Arg)
    : FIsInplace(Arg->IsInplace), FProperties(Arg->Properties), FStyle(Arg->Style) {}

void TcxCustomEditViewData::AfterConstruction() {
  TPersistent::AfterConstruction();
  InitializeData();
  HighlightedTextColor = clDefault;
  HighlightedBackgroundColor = clDefault;
  CacheSettings();
}

void TcxCustomEditViewData::InitializeData() {
  ContentOffset = TRect{0, 0, 0, 0};
  Enabled = true;
}

// Read once when the view data is made. Later changes to the style or properties are not seen, so
// a new object is made for a new calculation. The alignment is copied at once because Alignment()
// returns a shared working object.
void TcxCustomEditViewData::CacheSettings() {
  FBorderStyle = FStyle->EditBorderStyle();
  FVisibleButtonCount = FProperties->Buttons()->VisibleCount();
  TcxEditAlignment* A = FProperties->Alignment();
  FHorzAlignment = A->Horz();
  FVertAlignment = A->Vert();
  FNativeStyle = IsNativeThemeUsed(FStyle->LookAndFeel()->NativeStyle(), totEdit);
}

namespace {
// The first index is 1 for an active hot-tracked editor, else 0; the second is the border style in
// the order of its enumeration. A single border thus becomes thick when active, no border becomes
// flat, and the ultra-flat one is drawn single either way.
const TcxEditBorderStyle EffectiveBorder[2][6] = {
    {ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsSingle},
    {ebsFlat, ebsThick, ebsThick, ebs3D, ebs3D, ebsSingle}};
}

// An in-place editor has no border of its own. For others a hot state of 2 selects the active row
// of the table; 0 and 1 share the normal one.
TcxEditBorderStyle TcxCustomEditViewData::GetEditBorderStyle(int AHotState) {
  if (FIsInplace) return ebsNone;
  return EffectiveBorder[AHotState == 2 ? 1 : 0][FBorderStyle];
}

int TcxCustomEditViewData::CapturedButton() const { return Edit != nullptr ? Edit->CapturedButton() : -1; }

// View data can work without an editor, for instance when properties only measure a size. The
// Focused field set by the caller then stands in for the editor's own answer.
bool TcxCustomEditViewData::IsEditFocused() const { return Edit != nullptr ? Edit->IsEditFocused() : Focused; }

bool TcxCustomEditViewData::HasShadow() { return HasEditShadow(this); }

void TcxCustomEditViewData::CalculateButtonThemeState(TcxEditButtonViewInfo* AButtonViewInfo) {
  SetEditButtonThemeState(AButtonViewInfo);
}

void TcxCustomEditViewData::GetBorderExtent(TRect& AExtent) { AExtent = GetEditBorderExtent(this); }

void TcxCustomEditViewData::GetEditButtonsExtent(TcxCanvas* ACanvas, TRect& AExtent) {
  AExtent = GetEditContentExtent(ACanvas, this);
}

// Gives the distances from each side of the outer rectangle to the client area, so the buttons
// must have been laid out before. With an outer rectangle from 0 to 100 and a right button from 80
// to 98, the right extent becomes the larger of the border and 100 - 80 = 20.
void TcxCustomEditViewData::GetClientExtent(TcxCustomEditViewInfo* AViewInfo, TRect& AExtent) {
  GetBorderExtent(AExtent);
  if (HScrollBar != nullptr) AExtent.Bottom += HScrollBar->Height();
  if (VScrollBar != nullptr) AExtent.Right += VScrollBar->Width();
  // The buttons' full bounds: a hot-flat button grown toward the text keeps that pixel.
  const TRect B = AViewInfo->OuterRect;
  for (auto& Btn : AViewInfo->Buttons) {
    if (Btn->LeftAlignment) AExtent.Left = std::max(AExtent.Left, Btn->Bounds.Right - B.Left);
    else AExtent.Right = std::max(AExtent.Right, B.Right - Btn->Bounds.Left);
  }
}

// The steps build on each other: the state flags give the hot tracking, that gives the border, the
// frame comes next, then the buttons, and what they leave is the content rectangle. Moving a step
// up would make it read values left from the previous calculation.
void TcxCustomEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button,
                                      TShiftState Shift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewInfo& V = *AViewInfo;
  V.Properties = FProperties;
  FBounds = ABounds;
  V.OuterRect = ABounds;
  V.BorderEdges = FStyle->Edges();
  V.Enabled = Enabled;
  V.Focused = Focused;
  V.Font = FStyle->Font();
  V.ErasesBackground = Edit != nullptr && Edit->HasBackground();
  V.InnerEditVisible = Edit != nullptr && Edit->InnerEdit() != nullptr &&
                       Edit->InnerEdit()->InnerWindow()->Visible();
  V.IsInnerControl = false;
  V.IsDesigning = IsDesigning;
  V.IsInplace = FIsInplace;
  V.Selected = Selected;
  V.HostPaintOptions = HostPaintOptions;
  V.ShadowOn = !FIsInplace && HasShadow();
  V.ShadowOn = V.ShadowOn;
  V.WindowHandle = WindowHandle;
  GetBorderExtent(V.BorderExtent);

  // State.
  int Flags;
  if (!Enabled) Flags = evsDisabled;
  else if (IsDesigning) Flags = evsNormal;
  else Flags = Focused ? evsFocused : evsNormal;
  if (Enabled && !IsDesigning) {
    // The editor gets hot only when no button or modifier key is down, or when it holds the mouse
    // capture itself. A drag that began elsewhere and passes over the editor does not light it up.
    TRect Hot = ABounds;
    GetEditHotTrackRect(AViewInfo, Hot);
    if (PtInRect(Hot, P)) {
      const bool Captured = Edit != nullptr && Edit->HandleAllocated() && GetCapture() == Edit->Handle();
      if (Shift.Empty() || Captured) Flags |= evsHot;
    }
  }
  StateFlags = Flags;
  V.StateFlags = Flags;
  V.State.Clear();
  if (Flags & evsDisabled) V.State.Include(csfDisabled);
  if (Flags & evsFocused) V.State.Include(csfFocused);
  if (Flags & evsHot) V.State.Include(csfHot);
  if (Flags & evsNormal) V.State.Include(csfNormal);
  Active = (Flags & (evsFocused | evsHot)) != 0;

  // 0 means that hot tracking does not apply, 1 that it applies but the editor is inactive, 2 that
  // the editor is focused or under the mouse. The border table and the default button style react
  // to 2 alone.
  V.HotTrackState = (IsDesigning || !FStyle->HotTrack() || FIsInplace) ? 0 : Active ? 2 : 1;
  V.HotLevel = V.HotTrackState;
  V.BorderStyle = GetEditBorderStyle(V.HotTrackState);
  V.PaintedBorderStyle = TcxContainerBorderStyle(V.BorderStyle);
  V.BorderLineWidth = GetBorderStyleWidth(V.BorderStyle);
  CalculateEditViewInfoFrame(this, AViewInfo);
  CalculateButtonsViewInfo(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  TRect E;
  GetClientExtent(AViewInfo, E);
  V.ContentRect = ABounds;
  DeflateRectByBorders(V.ContentRect, E);
  // A button clipped by the room left reaches past the edge: the client is then empty, not
  // turned inside out.
  if (V.ContentRect.Right < V.ContentRect.Left) V.ContentRect.Right = V.ContentRect.Left;
  if (V.ContentRect.Bottom < V.ContentRect.Top) V.ContentRect.Bottom = V.ContentRect.Top;
  // When there is an inner edit, its real position is recorded, which can still differ from the
  // content rectangle until AdjustInnerEditPosition has moved it.
  if (Edit != nullptr && Edit->InnerEdit() != nullptr) V.InnerEditRect = Edit->InnerEdit()->InnerWindow()->BoundsRect();
  else V.InnerEditRect = V.ContentRect;

  // An explicit popup border wins. Otherwise an in-place editor, which has no border of its own,
  // goes by the look and feel, and a stand-alone one by the border just computed: index 0 (none)
  // and 3 (flat) give a flat popup border, the other four a single one.
  const TcxEditPopupBorderStyle PB = FStyle->PopupBorderStyle();
  if (PB != epbsDefault) V.PopupBorderStyle = PB;
  else if (FIsInplace) {
    switch (FStyle->LookAndFeel()->Kind()) {
      case lfFlat: V.PopupBorderStyle = epbsFlat; break;
      case lfStandard: V.PopupBorderStyle = epbsFrame3D; break;
      case lfUltraFlat: V.PopupBorderStyle = epbsSingle; break;
    }
  } else {
    static const TcxEditPopupBorderStyle ByBorder[6] = {epbsFlat, epbsSingle, epbsSingle, epbsFlat, epbsSingle,
                                                        epbsSingle};
    V.PopupBorderStyle = ByBorder[V.BorderStyle];
  }
}

// Places the visible buttons first and then decides their states, because a state depends on
// whether the mouse is within the bounds just computed. StateFlags, Active and HotTrackState must
// already be set by Calculate.
void TcxCustomEditViewData::CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button,
                                                     TShiftState Shift, TcxCustomEditViewInfo* AViewInfo,
                                                     bool AIsMouseEvent) {
  TcxCustomEditViewInfo& V = *AViewInfo;
  const TcxEditButtonTransparency T = FStyle->ButtonTransparency();
  const bool IsFocused = (StateFlags & evsFocused) != 0;
  const bool IsHot = (StateFlags & evsHot) != 0;
  // ebtHideInactive shows buttons only in a focused editor, ebtHideUnselected also in one under
  // the mouse. Hidden buttons are removed from the view info altogether, so they take no room and
  // cannot be hit.
  if (FVisibleButtonCount == 0 || (!IsFocused && T == ebtHideInactive) ||
      (!IsFocused && !IsHot && T == ebtHideUnselected)) {
    V.SetButtonCount(0);
    V.PressedButton = V.HotButton = -1;
    return;
  }
  // The previous states decide whether a held button stays pressed.
  std::vector<int> PrevStates;
  // Old states can be matched by index only while the number of visible buttons is the same. After
  // a change each button starts from 1, the normal state, and a held press is not carried over to
  // a different button.
  if (V.ButtonCount() == FVisibleButtonCount)
    for (auto& B : V.Buttons) PrevStates.push_back(B->State);
  V.SetButtonCount(FVisibleButtonCount);
  V.ButtonPressed = false;
  const int PrevPressed = AIsMouseEvent ? V.PressedButton : -1;
  V.PressedButton = V.HotButton = -1;
  LeftButtonFirst = LeftButtonLast = RightButtonLast = RightButtonFirst = -1;

  TcxEditButtonStyle BS = FStyle->ButtonStyle();
  // The default button style follows the border as it is drawn now. A single border gives hot-flat
  // buttons while inactive; once active it is drawn thick and the buttons turn 3D. The ultra-flat
  // border is drawn single too, so the configured style is checked to tell them apart.
  if (BS == btsDefault) {
    const TcxEditBorderStyle Own = FBorderStyle;
    switch (EffectiveBorder[V.HotTrackState == 2 ? 1 : 0][Own]) {
      case ebsNone: BS = Own == ebsUltraFlat ? btsUltraFlat : btsSimple; break;
      case ebsSingle: BS = Own == ebsUltraFlat ? btsUltraFlat : btsHotFlat; break;
      case ebsThick: BS = bts3D; break;
      case ebsFlat: BS = btsFlat; break;
      default: BS = bts3D; break;
    }
  }

  TRect R = ABounds;
  TRect Ext;
  GetEditButtonsExtent(ACanvas, Ext);
  DeflateRectByBorders(R, Ext);
  int Next = FVisibleButtonCount - 1;
  TcxEditButtons* Btns = FProperties->Buttons();
  for (int I = Btns->Count() - 1; I >= 0; --I) {
    if (!Btns->GetItem(I)->Visible()) continue;
    TcxEditButtonViewInfo* B = V.Button(Next);
    B->ButtonIndex = I;
    B->Style = BS;
    CalculateButtonViewInfo(ACanvas, AViewInfo, R, Next);
    --Next;
  }

  const TShiftState LeftOnly{ssLeft}, LeftDouble{ssLeft, ssDouble};
  for (int I = 0; I < V.ButtonCount(); ++I) {
    TcxEditButtonViewInfo* B = V.Button(I);
    const int Prev = I < int(PrevStates.size()) ? PrevStates[size_t(I)] : 1;
    // H marks a button held by the keyboard, which counts as pressed wherever the mouse is. L is
    // the mouse coming back, still held, to the button it was pressed on; D is the press itself; K
    // is a pressed button that stays so while the left button is down.
    const bool H = IsButtonHeldByKey(AViewInfo, I);
    if (!Enabled) {
      B->State = 0;
    } else if (H || (!IsDesigning && PtInRect(B->VisibleBounds, P))) {
      const bool L = Button == 0 && Shift.Contains(ssLeft) && Prev == 1 && I == CapturedButton();
      const bool D = Button == 1 && (Shift == LeftOnly || Shift == LeftDouble);
      const bool K = Prev == 2 && Shift.Contains(ssLeft);
      if (H || D || K || L) V.ButtonPressed = true;
      if (!H && Shift.Empty() && !L) {
        B->State = 3;
        V.HotButton = I;
      } else if (H) {
        B->State = 2;
        // A new press and a return to the captured button both ask CanPressButton, which a
        // descendant can refuse; a press already going on is kept without asking. A button reached
        // with the mouse held down from elsewhere meets none of the conditions and stays normal.
        V.PressedButton = I;
      } else if ((L && CanPressButton(AViewInfo, I)) ||
                 ((Shift == LeftOnly || Shift == LeftDouble) &&
                  ((Button == 1 && CanPressButton(AViewInfo, I)) || I == PrevPressed)) ||
                 K) {
        B->State = 2;
        V.PressedButton = I;
      } else {
        B->State = 1;
      }
    } else {
      B->State = 1;
    }
    CalculateButtonThemeState(B);
  }

  // Marks the outer ends of the two button groups. In placing order the first left button is the
  // outermost and the last lies beside the text; on the right side it is mirrored, so there the
  // last placed button gets the left end.
  if (LeftButtonFirst >= 0) V.Button(LeftButtonFirst)->LeftEnd = true;
  if (LeftButtonLast >= 0) V.Button(LeftButtonLast)->RightEnd = true;
  if (RightButtonLast >= 0) V.Button(RightButtonLast)->LeftEnd = true;
  if (RightButtonFirst >= 0) V.Button(RightButtonFirst)->RightEnd = true;
  // A hot-flat button beside the text grows by a pixel toward it.
  if (LeftButtonLast >= 0) {
    TcxEditButtonViewInfo* B = V.Button(LeftButtonLast);
    if (B->Style == btsHotFlat && B->ThemePart == 0) {
      B->Bounds.Right += 1;
      if (RightButtonFirst < 0 && B->VisibleBounds.Right + 1 <= R.Right) B->VisibleBounds.Right += 1;
    }
  }
  if (RightButtonLast >= 0) {
    TcxEditButtonViewInfo* B = V.Button(RightButtonLast);
    if (B->Style == btsHotFlat && B->ThemePart == 0) {
      // The full bounds grow without a condition, and the visible ones only if there are no
      // buttons on the other side and a pixel of room remains. A button from 83 to 100 with R left
      // at 0 to 83 then starts at 82 in both rectangles.
      B->Bounds.Left -= 1;
      if (LeftButtonFirst < 0 && B->VisibleBounds.Left - 1 >= R.Left) B->VisibleBounds.Left -= 1;
    }
  }
}

// Needs ButtonIndex set before the call, since that leads to the button in the collection. The
// glyph is a borrowed pointer to the button's bitmap, taken only if there is one, so that laying
// out does not create empty bitmaps. ARect shrinks by the room the button takes.
void TcxCustomEditViewData::CalculateButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& ARect,
                                                    int AButtonIndex) {
  TcxEditButtonViewInfo* B = AViewInfo->Button(AButtonIndex);
  TcxEditButton* Src = FProperties->Buttons()->GetItem(B->ButtonIndex);
  B->DropDownAlone = FVisibleButtonCount == 1 && Src->Kind() == bkDown;
  B->Kind = Src->Kind();
  B->Default = Src->Default();
  B->Glyph = Src->HasGlyph() ? Src->Glyph() : nullptr;
  B->LeftAlignment = Src->LeftAlignment();
  B->Width = Src->Width();
  B->IsInplace = FIsInplace;
  B->Native = AViewInfo->NativeStyle;
  B->LeftEnd = B->RightEnd = false;
  B->ErasesBackground = AViewInfo->ErasesBackground;
  const TcxEditButtonTransparency T = FStyle->ButtonTransparency();
  // ebtInactive makes a button transparent only as long as the editor is neither focused nor hot,
  // which is why Active has to be known before the buttons are laid out.
  B->Transparent = T == ebtAlways || (T == ebtInactive && !Active);
  B->BackgroundColor = AViewInfo->BackColor;
  CalculateButtonBounds(ACanvas, AViewInfo, ARect, AButtonIndex);
}

// Bounds has the full width even where there is no room for it, VisibleBounds is cut to the room.
// A right-aligned button 17 wide in a strip from 0 to 10 gets the bounds -7 to 10 and is visible
// from 0 to 10. The strip is then empty, and the next button gets an empty rectangle at its edge.
void TcxCustomEditViewData::CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& R,
                                                  int AButtonIndex) {
  TcxEditButtonViewInfo* B = AViewInfo->Button(AButtonIndex);
  if (IsRectEmpty(R)) {
    B->Bounds = B->VisibleBounds = TRect{R.Left, R.Top, R.Left, R.Top};
    return;
  }
  const int W = GetEditButtonWidth(ACanvas, B);
  const int V = std::min(W, int(R.Right - R.Left));
  if (B->LeftAlignment) {
    B->Bounds = TRect{R.Left, R.Top, R.Left + W, R.Bottom};
    B->VisibleBounds = TRect{R.Left, R.Top, R.Left + V, R.Bottom};
    R.Left += V;
    if (LeftButtonFirst < 0) LeftButtonFirst = AButtonIndex;
    LeftButtonLast = AButtonIndex;
  } else {
    B->Bounds = TRect{R.Right - W, R.Top, R.Right, R.Bottom};
    B->VisibleBounds = TRect{R.Right - V, R.Top, R.Right, R.Bottom};
    R.Right -= V;
    if (RightButtonFirst < 0) RightButtonFirst = AButtonIndex;
    RightButtonLast = AButtonIndex;
  }
}

// The constant part is what the frame and buttons take, whatever the value: an outer width of 100
// with a content width of 78 gives 22. The minimum content size beside it makes room for the
// tallest button glyph.
void TcxCustomEditViewData::CalculateEditConstantPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties&,
                                                          TSize& ASize, TcxCustomEditViewInfo* AViewInfo,
                                                          TSize& AMinContentSize) {
  AMinContentSize = {0, 0};
  ASize = {AViewInfo->OuterRect.Right - AViewInfo->OuterRect.Left - (AViewInfo->ContentRect.Right - AViewInfo->ContentRect.Left),
           AViewInfo->OuterRect.Bottom - AViewInfo->OuterRect.Top - (AViewInfo->ContentRect.Bottom - AViewInfo->ContentRect.Top)};
  // The glyph affects the height only if the editor may choose its height, that is in place or
  // with AutoSize. A stand-alone editor of fixed height keeps no minimum.
  if (!FIsInplace && !(Edit != nullptr && Edit->AutoSize())) return;
  int G = 0;
  TcxEditButtons* Btns = FProperties->Buttons();
  for (int I = 0; I < Btns->Count(); ++I) {
    TcxEditButton* B = Btns->GetItem(I);
    if (B->Kind() == bkGlyph && B->HasGlyph() && IsGlyphAssigned(B->Glyph())) G = std::max(G, B->Glyph()->Height());
  }
  if (G > 0) {
    TRect Ext;
    GetEditButtonsExtent(ACanvas, Ext);
    // Turns the glyph's height into a height for the content. A glyph of 16 with 4 for the frame
    // and 2 around the button needs 22 in all; with a constant part of 4, the content must then be
    // at least 18 high.
    G += Ext.Top + Ext.Bottom + GetEditButtonVertExtent(ACanvas, AViewInfo);
    AMinContentSize.cy = std::max(0, G - ASize.cy);
  }
}

void TcxCustomEditViewData::GetEditConstantPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties& AEditSizeProperties,
                                                    TSize& ASize, TcxCustomEditViewInfo* AViewInfo,
                                                    TSize& AMinContentSize) {
  std::unique_ptr<TcxCustomEditViewInfo> Temp;
  if (AViewInfo == nullptr) {
    Temp.reset(CreateAs<TcxCustomEditViewInfo>(FProperties->GetViewInfoClass()));
    // Without a view info a temporary layout is made in the largest rectangle that int allows, so
    // no button is clipped. Its origin has to be 0, since a negative one would overflow when the
    // width is taken. The mouse at -1, -1 lies outside, so nothing is hot.
    Calculate(ACanvas, TRect{0, 0, 2147483647, 2147483647}, TPoint{-1, -1}, 0, {}, Temp.get(), false);
    AViewInfo = Temp.get();
  }
  CalculateEditConstantPartSize(ACanvas, AEditSizeProperties, ASize, AViewInfo, AMinContentSize);
}

// A width of 0 or more is a given total width, and the content is measured in what the constant
// part leaves; a negative width leaves the content free. With 100 given and a constant part of 24,
// the content gets 76.
void TcxCustomEditViewData::GetEditSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                        const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) {
  TSize M;
  GetEditConstantPartSize(ACanvas, AEditSizeProperties, ASize, nullptr, M);
  const int W = AEditSizeProperties.Width;
  TcxEditSizeProperties P = AEditSizeProperties;
  bool Clamped = false;
  if (W >= 0) {
    P.Width = W - ASize.cx;
    // If the frame and buttons alone are wider than the given width, the content is measured at 0
    // and the result keeps the given width: 20 given with a constant part of 30 gives 20 and not
    // 30.
    if (P.Width < 0) {
      P.Width = 0;
      Clamped = true;
    }
  }
  TSize C{0, 0};
  CalculateEditContentSize(ACanvas, AEditValue, P, C);
  LargerSize(C, M);
  ASize.cx = Clamped ? W : ASize.cx + C.cx;
  ASize.cy += C.cy;
}

// ---------------------------------------------------------------------------------------------
// TcxCustomEditData

TcxCustomEditData::TcxCustomEditData(TcxCustomEdit* AEdit) : FEdit(AEdit) {
  // The data can outlive its editor, as the host keeps it between activations. The notificator
  // clears FEdit when the editor is freed, so the destructor knows whether there is still a sender
  // to sign off from.
  FNotificator = std::make_unique<TcxFreeNotificator>();
  FNotificator->OnComponentFreed = [this](TObject* Sender) {
    if (Sender == FEdit) FEdit = nullptr;
  };
  FNotificator->AddSender(AEdit);
  Initialize();
}

TcxCustomEditData::~TcxCustomEditData() {
  if (FEdit != nullptr) FNotificator->RemoveSender(FEdit);
}

// Data that Activate is just creating is not yet the editor's current EditData, so
// NeedsInitialization stays true and Activate runs the initialisation once it has stored the
// object. Data that is already current is initialised right here.
void TcxCustomEditData::Initialize() {
  NeedsInitialization = true;
  if (FEdit != nullptr && FEdit->EditData() == this) {
    FEdit->InitializeEditData();
    NeedsInitialization = false;
  }
}

// ---------------------------------------------------------------------------------------------
// TcxEditDataBinding

TcxEditDataBinding::TcxEditDataBinding(TcxCustomEdit* AEdit) : FEdit(AEdit) {}

TcxEditDataBinding::~TcxEditDataBinding() = default;

void TcxEditDataBinding::AfterConstruction() {
  TPersistent::AfterConstruction();
  FDefaultValuesProvider.reset(
      CreateAs<TcxCustomEditDefaultValuesProvider>(GetDefaultValuesProviderClass(), nullptr));
}

TPersistent* TcxEditDataBinding::GetOwner() { return FEdit; }
bool TcxEditDataBinding::CanCheckEditValue() { return FEdit->IsDesigning(); }
void TcxEditDataBinding::DefaultValuesChanged() { FDefaultValuesProvider->Changed(); }
Variant TcxEditDataBinding::GetDisplayValue() { return Variant(FEdit->GetDisplayText()); }
bool TcxEditDataBinding::IsModified() { return FEdit->EditModified(); }
Variant TcxEditDataBinding::GetStoredValue() { return FEdit->EditValue(); }
void TcxEditDataBinding::Reset() { FEdit->ResetEditValue(); }
void TcxEditDataBinding::SetDisplayText(const Variant& AValue) { FEdit->SetInnerEditValue(AValue); }
void TcxEditDataBinding::UpdateDisplayValue() { FEdit->UpdateTextFromEditValue(); }
IcxEditDefaultValuesProvider* TcxEditDataBinding::GetDefaultValuesProvider() const {
  return FDefaultValuesProvider.get();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomEdit

TcxCustomEdit::TcxCustomEdit(TComponent* AOwner) : TcxContainer(AOwner), FIsInplace(GCreatingInplace) {}

// The class factory passes only the owner to the constructor, so the in-place choice travels
// through the global flag, which the constructor reads in its initialiser list. Both paths clear
// it, or the next editor made in the ordinary way would be in-place too.
TcxCustomEdit* TcxCustomEdit::CreateInplace(TClass AClass, TComponent* AOwner, bool AIsInplace) {
  GCreatingInplace = AIsInplace;
  try {
    auto* E = CreateAs<TcxCustomEdit>(AClass, AOwner);
    GCreatingInplace = false;
    return E;
  } catch (...) {
    GCreatingInplace = false;
    throw;
  }
}

void TcxCustomEdit::AfterConstruction() {
  // Cleared here already, before other objects are made, so that an editor created while this one
  // sets itself up does not inherit the in-place flag.
  GCreatingInplace = false;
  // Made before the inherited call because the style and view info classes are asked of the
  // properties; without them the getters fall back to the general classes.
  FProperties = TcxCustomEditProperties::Create(GetPropertiesClass(), this);
  TcxContainer::AfterConstruction();
  ControlStyle().Include(csCaptureMouse);
  ControlStyle().Include(csSetCaption);
  SetTabStop(true);
  if (IcxCustomInnerEdit* Inner = CreateInnerEdit()) {
    // The pointer is stored before InitializeInnerEdit, which works on FInnerEdit, and before the
    // window is handed over as the inner control.
    FInnerEdit = Inner;
    InitializeInnerEdit();
    SetInnerControl(Inner->InnerWindow());
  }
  FDataBinding.reset(CreateAs<TcxEditDataBinding>(GetDataBindingClass(), static_cast<TObject*>(this)));
  FAutoSize = !FIsInplace;
  FCapturedButton = -1;
  FEditValue = Null();
  FTextSettingCount = 0;
  // Listening starts once the inner edit and the data binding exist, because PropertiesChanged may
  // use them. The effects of the settings made so far are caught up by the explicit call at the
  // end.
  FProperties->OnPropertiesChanged = [this](TObject* Sender) { PropertiesChanged(Sender); };
  // An in-place editor asks for keys that would otherwise go to its host. Tab is included only
  // when there is no inner edit.
  if (FIsInplace) {
    TcxDialogKeyKinds K{dkkAll, dkkArrows};
    if (GetInnerEditClass() == nullptr) K.Include(dkkTab);
    SetWantedKeys(K);
  }
  // Runs for one double-click interval after a mouse activation. The first click went to the host
  // and the second comes to the editor, so the system cannot see a double click there; MouseDown
  // looks at this timer instead.
  FDblClickTimer = new TTimer(this);
  FDblClickTimer->SetEnabled(false);
  FDblClickTimer->SetInterval(unsigned(GetDoubleClickInterval()));
  FDblClickTimer->SetOnTimer([this](TObject*) { StopDoubleClickTimer(); });
  // From here on layout, refresh and property changes are let through; before it they return early
  // or use the inherited version. The steps below rely on it.
  FIsCreated = true;
  if (!FIsInplace) {
    FProperties->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider());
    FDataBinding->RefreshAfterLoad();
  }
  PropertiesChanged(GetActiveProperties());
  FDataBinding->UpdateDisplayValue();
}

// The inner edit's window procedure is put back while the inner window still exists. Clearing
// FIsCreated stops refreshes that the teardown itself would cause.
void TcxCustomEdit::BeforeDestruction() {
  RestoreInnerEditWindowProc();
  FIsCreated = false;
  TcxContainer::BeforeDestruction();
}

// The order avoids calls into a half-destroyed editor. The repository item forgets it first, then
// the properties lose their handler, so taking away the provider, which reports a change, reaches
// nobody. The data binding goes after that, because it owns the provider.
TcxCustomEdit::~TcxCustomEdit() {
  FIsCreated = false;
  if (FRepositoryItem != nullptr) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = nullptr;
  if (FProperties) {
    FProperties->OnPropertiesChanged = nullptr;
    if (!FIsInplace) FProperties->SetDefaultValuesProvider(nullptr);
  }
  FDataBinding.reset();
}

// Catches up on what was held back during loading. An editor with a repository item does not
// listen to its own properties again, since the item reports the changes that count.
void TcxCustomEdit::Loaded() {
  TcxContainer::Loaded();
  if (!FIsInplace) FDataBinding->RefreshAfterLoad();
  SetInnerControlBounds();
  if (FRepositoryItem == nullptr)
    FProperties->OnPropertiesChanged = [this](TObject* Sender) { PropertiesChanged(Sender); };
  PropertiesChanged(GetActiveProperties());
  StyleChanged(Style());
}

TClass TcxCustomEdit::GetStyleClass() const {
  return FProperties ? FProperties->GetStyleClass() : TcxEditStyle::StaticClass();
}

TClass TcxCustomEdit::GetViewInfoClass() const {
  return FProperties ? FProperties->GetViewInfoClass() : TcxCustomEditViewInfo::StaticClass();
}

TcxContainerStyleValues TcxCustomEdit::GetNotStoredStyleValues() const {
  return {svButtonStyle, svButtonTransparency, svPopupBorderStyle};
}

// The repository item's properties take precedence over the editor's own, except while the editor
// is streamed: then its own ones are read and written, and the shared settings are not copied into
// each editor.
TcxCustomEditProperties* TcxCustomEdit::GetActiveProperties() {
  if (FRepositoryItem != nullptr && !ComponentState().Contains(csWriting) && !ComponentState().Contains(csReading))
    return FRepositoryItem->Properties();
  return FProperties.get();
}

// True while the editor should have an inner edit but does not yet, and during destruction.
// CreateViewData then leaves the view data without an editor, so the layout does not reach into a
// part that is missing.
bool TcxCustomEdit::IsInnerEditMissing() {
  return IsDestroying() || (GetInnerEditClass() != nullptr && FInnerEdit == nullptr);
}

bool TcxCustomEdit::CanProcessMouseWheel(TShiftState Shift) {
  return !FIsInplace || GetActiveProperties()->UseMouseWheel() || Shift.Contains(ssCtrl);
}

// Listener ------------------------------------------------------------------------------------

void TcxCustomEdit::ItemRemoved(TcxEditRepositoryItem* AItem) {
  // The item has already dropped this editor from its list when it calls, so there is nothing to
  // sign off from. The editor falls back to its own properties and has to listen to them again.
  if (AItem != FRepositoryItem) return;
  FRepositoryItem = nullptr;
  if (!IsDestroying()) FProperties->OnPropertiesChanged = [this](TObject* Sender) { PropertiesChanged(Sender); };
}

void TcxCustomEdit::PropertiesChanged(TcxEditRepositoryItem* AItem) {
  if (ComponentState().Contains(csLoading) || IsDestroying()) return;
  PropertiesChanged(static_cast<TObject*>(AItem->Properties()));
}

void TcxCustomEdit::SetRepositoryItem(TcxEditRepositoryItem* AValue) {
  // An item that is going is none: it would not tell the editor when it is gone.
  if (AValue != nullptr && AValue->IsBeingRemoved()) AValue = nullptr;
  if (AValue == FRepositoryItem) return;
  // Checked before anything is touched, so a refused item leaves the editor with the one it had.
  if (!IsRepositoryItemAcceptable(AValue)) throw Exception(cxLoadResourceString(&cxSEditInvalidRepositoryItem));
  RepositoryItemChanging();
  if (FRepositoryItem != nullptr) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = AValue;
  // The editor listens to one source at a time: with an item, the handler on its own properties is
  // removed, and without one it is put back and the own settings are applied. A stand-alone editor
  // also gives its properties the provider of its data binding again.
  if (FRepositoryItem != nullptr) {
    FRepositoryItem->AddListener(this);
    PropertiesChanged(FRepositoryItem);
    FProperties->OnPropertiesChanged = nullptr;
  } else {
    if (!ComponentState().Contains(csLoading) && !IsDestroying()) {
      FProperties->OnPropertiesChanged = [this](TObject* Sender) { PropertiesChanged(Sender); };
      PropertiesChanged(static_cast<TObject*>(FProperties.get()));
    }
    if (!FIsInplace) FProperties->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider());
  }
  RepositoryItemChanged();
}

// The item's properties must be of the editor's own properties class or a descendant, because the
// concrete editors cast the active properties to that class without a check.
bool TcxCustomEdit::IsRepositoryItemAcceptable(TcxEditRepositoryItem* AItem) {
  return AItem == nullptr || AItem->Properties()->ClassType()->InheritsFrom(GetPropertiesClass());
}

// Value model ---------------------------------------------------------------------------------

bool TcxCustomEdit::CanModifyValue() {
  // In place the properties decide alone. For a stand-alone editor an explicit ReadOnly settles it
  // either way, and without one both the default values provider and the data binding have to
  // allow the change.
  TcxCustomEditProperties* P = GetActiveProperties();
  if (FIsInplace) return P->CanModify();
  if (P->IsReadOnlyAssigned() && !P->GetReadOnly()) return true;
  if (!(P->IsReadOnlyAssigned() && P->GetReadOnly()))
    return FDataBinding->GetDefaultValuesProvider()->DefaultCanModify() && FDataBinding->CanModifyData();
  return false;
}

void TcxCustomEdit::InnerEditChanged(TObject* Sender) {
  (void)Sender;
  // Only a change in a focused editor counts as the user's. Text that code puts in while the focus
  // is elsewhere raises the events but leaves the modified mark alone.
  if (Focused()) SetEditModified(true);
  DoChange();
}

IcxCustomInnerEdit* TcxCustomEdit::CreateInnerEdit() {
  TClass C = GetInnerEditClass();
  if (C == nullptr) return nullptr;
  TObject* O = C->Create(this);
  return dynamic_cast<IcxCustomInnerEdit*>(O);
}

void TcxCustomEdit::InitializeInnerEdit() {
  FInnerEdit->SetOnChange([this](TObject* Sender) { InnerEditChanged(Sender); });
  FInnerEdit->InnerWindow()->SetParentShowHint(false);
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomEdit::CreateViewData() {
  auto VD = GetActiveProperties()->CreateViewData(Style(), FIsInplace);
  VD->Edit = IsInnerEditMissing() ? nullptr : this;
  if (HandleAllocated()) VD->WindowHandle = Handle();
  return VD;
}

void TcxCustomEdit::InitializeViewData(TcxCustomEditViewData* AViewData) {
  AViewData->Enabled = Enabled();
  AViewData->Focused = Focused();
  AViewData->IsDesigning = IsDesigning();
  AViewData->HScrollBar = nullptr;
  AViewData->VScrollBar = nullptr;
}

// Looks through the visible buttons, so a default button that is hidden is not clicked. The
// position in the view info goes to DoButtonClick, which does the translation.
void TcxCustomEdit::ClickDefaultButton() {
  TcxCustomEditViewInfo* V = ViewInfo();
  for (int I = 0; I < V->ButtonCount(); ++I)
    if (GetActiveProperties()->Buttons()->GetItem(V->Button(I)->ButtonIndex)->Default()) {
      DoButtonClick(I);
      return;
    }
}

// AIndex counts visible buttons, but the event gets the index in the collection. With button 0
// hidden and button 1 shown, AIndex 0 arrives at the handler as 1. An index out of range raises no
// event.
void TcxCustomEdit::DoButtonClick(int AIndex) {
  TcxCustomEditProperties* P = GetActiveProperties();
  if (P->OnButtonClick && AIndex >= 0 && AIndex < ViewInfo()->ButtonCount())
    P->OnButtonClick(this, ViewInfo()->Button(AIndex)->ButtonIndex);
}

void TcxCustomEdit::GetEditSizeProperties(TcxEditSizeProperties& AProperties) {
  AProperties.MaxLineCount = 1;
  AProperties.Width = Width();
}

// Brings the user back to the rejected text: focus, selection, beep, then the exception.
// FFocusingForError makes DoEnter, DoExit and DoFocusChanged skip their usual work, which would
// otherwise take a new revert value or validate again. With an empty text nothing is thrown, and a
// caller that already has an exception can raise its own.
void TcxCustomEdit::HandleValidationError(const String& AText) {
  if (!Focused() && Visible() && CanFocus()) {
    FFocusingForError = true;
    try {
      if (FInnerEdit != nullptr && FInnerEdit->InnerWindow()->CanFocus()) FInnerEdit->InnerWindow()->SetFocus();
      else SetFocus();
    } catch (...) {
      FFocusingForError = false;
      throw;
    }
    FFocusingForError = false;
  }
  if (Visible()) SelectAll();
  if (GetActiveProperties()->BeepOnError()) MessageBeep(0);
  if (!AText.empty()) throw Exception(AText);
}

// Applying the value changes the modified marks along the way. They are put back on both paths, so
// the caller decides what the new value means for them.
void TcxCustomEdit::SetDisplayValue(const Variant& AValue) {
  SaveModified();
  try {
    ApplyDisplayValue(AValue);
  } catch (...) {
    RestoreModified();
    throw;
  }
  RestoreModified();
}

bool TcxCustomEdit::IsActiveControl() {
  if (Focused()) return true;
  TCustomForm* F = GetParentForm(this);
  if (F == nullptr) return false;
  TWinControl* A = F->ActiveControl();
  return A == this || (FInnerEdit != nullptr && A == FInnerEdit->InnerWindow());
}

bool TcxCustomEdit::IsButtonClickKey(Word Key, TShiftState Shift) {
  return ViewInfo()->ButtonCount() > 0 && ShortCut(Key, Shift) == GetActiveProperties()->ClickKey();
}

bool TcxCustomEdit::IsValidChar(char32_t AChar) {
  IcxEditDefaultValuesProvider* P = GetActiveProperties()->GetDefaultValuesProvider();
  return P == nullptr || P->IsValidChar(AChar);
}

void TcxCustomEdit::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) {
  GetActiveProperties()->EditValueToDisplayValue(AEditValue, ADisplayValue, AEditFocused);
}

void TcxCustomEdit::PropertiesChanged(TObject* Sender) {
  (void)Sender;
  if (!FIsCreated) return;
  // New settings may bring other validation rules, so a text accepted earlier has to be validated
  // again.
  FIsEditValidated = false;
  if (FInnerEdit != nullptr) FInnerEdit->SetReadOnly(GetActiveProperties()->GetReadOnly());
  CheckHotTrack();
}

// Goes back to the value that DoEnter recorded. FEditModified is cleared before the value is
// assigned, yet the editor still counts as modified since it was entered, because an earlier value
// may already have been posted. Events are held until the old value and its text are in place.
void TcxCustomEdit::ResetEditValue() {
  if (!FEditModified || !GetActiveProperties()->SupportsRevert()) return;
  LockChangeEvents(true);
  try {
    FEditModified = false;
    AssignEditValue(FPrevEditValue);
    SetModifiedAfterEnter(true);
    SelectAll();
    if (GetActiveProperties()->ImmediatePost() && CanPostEditValue()) InternalPostEditValue(false);
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

// Ignored while the lock count is above zero, which covers the time in which DoEditing asks its
// handlers: they cannot change the value they are asked about. The click lock keeps an assignment
// from code from looking like a click. If the change comes from the user, DoEditing must agree
// first.
void TcxCustomEdit::SetEditValue(const Variant& AValue) {
  if (FEditValueChangingLockCount > 0) return;
  LockClick(true);
  try {
    if (!FUserChanging || DoEditing()) InternalSetEditValue(AValue, true);
  } catch (...) {
    LockClick(false);
    throw;
  }
  LockClick(false);
}

void TcxCustomEdit::AssignEditValue(const Variant& AValue) {
  if (FEditValueChangingLockCount == 0 && (!FUserChanging || DoEditing())) InternalSetEditValue(AValue, true);
}

// Stores the value, refreshes the text, sets the marks and then raises the events, so handlers see
// the editor in its final state. A user's change marks the editor as modified, while a value from
// code clears both marks.
void TcxCustomEdit::InternalSetEditValue(const Variant& AValue, bool AFlag) {
  (void)AFlag;
  if (FUserChanging && !DoEditing()) return;
  TcxCustomEditProperties* P = GetActiveProperties();
  bool Changed = false;
  // A different variant type counts as a change even if the contents compare equal, so the number
  // 1 replacing the text "1" raises the events. Values that cannot be compared report their change
  // from DoChange.
  if (P->CanCompareEditValue()) Changed = AValue.VType() != FEditValue.VType() || !cxVarEquals(AValue, FEditValue);
  FEditValue = AValue;
  UpdateTextFromEditValue();
  if (FUserChanging) SetEditModified(true);
  else SetModifiedAfterEnter(false);
  if (Changed) {
    DoEditValueChanged();
    if (!P->HasOwnChangeEvent()) DoChange();
  }
}

// Asks whether the user may start to change the value: the settings first, then OnEditing, and for
// a stand-alone editor the data binding's edit mode last, so a veto leaves the data untouched.
// Once the binding is modified, the question is not asked again for each key.
bool TcxCustomEdit::DoEditing() {
  if (!CanEditText()) return false;
  if (FDataBinding->IsModified()) return true;
  bool Result;
  LockEditValueChanging(true);
  try {
    Result = CanModifyValue();
    if (Result && OnEditing) OnEditing(this, Result);
    if (Result && !FIsInplace) Result = FDataBinding->SetEditMode();
  } catch (...) {
    LockEditValueChanging(false);
    throw;
  }
  LockEditValueChanging(false);
  return Result;
}

void TcxCustomEdit::DoChange() {
  if (ComponentState().Contains(csLoading) || IsDestroying()) return;
  TcxCustomEditProperties* P = GetActiveProperties();
  if (P->OnChange) {
    // Under a lock the change is only noted, and LockChangeEvents raises one event for all of them
    // at the end.
    if (FChangeEventsLockCount > 0) {
      FChangeEventsDeferredOnChange = true;
    } else if (FIsInplace) {
      // During the handler an in-place editor shows itself as modified, whatever the marks were,
      // and gets them back afterwards. The handler may free the editor, so the marks are restored
      // only if it is still there.
      SaveModified();
      FModifiedAfterEnter = true;
      FEditModified = true;
      TObjectRef Alive(this);
      try {
        P->OnChange(this);
      } catch (...) {
        if (Alive) RestoreModified();
        throw;
      }
      if (Alive) RestoreModified();
      if (!Alive) return;
    } else {
      TObjectRef Alive(this);
      P->OnChange(this);
      if (!Alive) return;
    }
  }
  // For values that cannot be compared, InternalSetEditValue cannot tell whether they changed, so
  // the value event follows each change event from here.
  if (!P->HasOwnChangeEvent() && !P->CanCompareEditValue()) DoEditValueChanged();
}

// Follows the same rules as DoChange: silent while loading or being destroyed, noted under a lock,
// and with the marks set during the handler in place.
void TcxCustomEdit::DoEditValueChanged() {
  if (ComponentState().Contains(csLoading) || IsDestroying()) return;
  TcxCustomEditProperties* P = GetActiveProperties();
  if (!P->OnEditValueChanged) return;
  if (FChangeEventsLockCount > 0) {
    FChangeEventsDeferredOnEditValueChanged = true;
  } else if (FIsInplace) {
    SaveModified();
    FModifiedAfterEnter = true;
    FEditModified = true;
    TObjectRef Alive(this);
    try {
      P->OnEditValueChanged(this);
    } catch (...) {
      if (Alive) RestoreModified();
      throw;
    }
    if (Alive) RestoreModified();
  } else {
    P->OnEditValueChanged(this);
  }
}

// Locks nest, and the outermost one clears the notes. Three changes under a lock end as at most
// one OnChange and then one OnEditValueChanged. With AInvokeChanges false the notes are not
// raised, as when an editor is merely being prepared. The first handler may free the editor, hence
// the check before the second.
void TcxCustomEdit::LockChangeEvents(bool ALock, bool AInvokeChanges) {
  if (ALock) {
    if (FChangeEventsLockCount == 0) FChangeEventsDeferredOnChange = FChangeEventsDeferredOnEditValueChanged = false;
    ++FChangeEventsLockCount;
    return;
  }
  if (FChangeEventsLockCount == 0) return;
  if (--FChangeEventsLockCount > 0 || !AInvokeChanges) return;
  if (ComponentState().Contains(csLoading) || IsDestroying()) return;
  TcxCustomEditProperties* P = GetActiveProperties();
  TObjectRef Alive(this);
  if (FChangeEventsDeferredOnChange && P->OnChange) {
    FChangeEventsDeferredOnChange = false;
    P->OnChange(this);
    if (!Alive) return;
  }
  if (FChangeEventsDeferredOnEditValueChanged && P->OnEditValueChanged) {
    FChangeEventsDeferredOnEditValueChanged = false;
    P->OnEditValueChanged(this);
  }
}

void TcxCustomEdit::LockClick(bool ALock) {
  if (ALock) ++FClickLockCount;
  else if (FClickLockCount > 0) --FClickLockCount;
}

void TcxCustomEdit::LockEditValueChanging(bool ALock) {
  if (ALock) ++FEditValueChangingLockCount;
  else if (FEditValueChangingLockCount > 0) --FEditValueChangingLockCount;
}

void TcxCustomEdit::SetModifiedAndClick() {
  SetEditModified(true);
  if (FClickLockCount == 0) Click();
}

// A stack and not a single pair, because the saving callers nest: DoExit saves the marks,
// validates, and SetDisplayValue saves them again within that. Each save needs its restore on
// every path out.
void TcxCustomEdit::SaveModified() { FModifiedStack.emplace_back(FModifiedAfterEnter, FEditModified); }

void TcxCustomEdit::RestoreModified() {
  if (FModifiedStack.empty()) return;
  FModifiedAfterEnter = FModifiedStack.back().first;
  FEditModified = FModifiedStack.back().second;
  FModifiedStack.pop_back();
}

// The two marks are kept in step: a modified text is also modified since entering, and clearing
// the wider mark in SetModifiedAfterEnter clears this one too. A new modification also makes an
// earlier validation worthless.
void TcxCustomEdit::SetEditModified(bool Value) {
  FEditModified = Value;
  if (Value) {
    FModifiedAfterEnter = true;
    FIsEditValidated = false;
  }
}

void TcxCustomEdit::SetModifiedAfterEnter(bool Value) {
  FModifiedAfterEnter = Value;
  if (!Value) FEditModified = false;
}

bool TcxCustomEdit::ValidateEdit(bool ARaiseException) {
  // There is nothing to check if the text was not modified, was already accepted, or is just being
  // set by the editor itself. All three count as success.
  if (!FEditModified || FIsEditValidated || FTextSettingCount > 0) return true;
  Variant D = Variant(GetDisplayText());
  String ErrorText;
  bool Error = false;
  TcxCustomEditProperties* P = GetActiveProperties();
  if (P->CanValidate()) P->ValidateDisplayValue(D, ErrorText, Error, this);
  if (Error) {
    // Shows the text that the validation proposed in place of the wrong one. It runs after the
    // error handling also when that throws, so the user sees the corrected text behind the
    // message, and the exception then goes on.
    auto ShowCorrected = [&] {
      if (VarToStr(D) != GetDisplayText()) {
        SetInnerEditValue(D);
        if (Visible()) SelectAll();
        if (!IsInnerEditShown()) RefreshTextViewInfo();
      }
    };
    if (ARaiseException) {
      try {
        HandleValidationError(ErrorText);
      } catch (...) {
        ShowCorrected();
        throw;
      }
      // Reached only if the error text was empty, since HandleValidationError throws otherwise.
      if (Application != nullptr) Application->ProcessMessages();
    }
    ShowCorrected();
    return false;
  }
  if (!FUserChanging || DoEditing()) {
    // An accepted text becomes the edit value here. The validated mark comes last, because a
    // change made while the value is applied would clear it again.
    SetDisplayValue(D);
    if (!FIsInplace && !Focused()) SetEditModified(false);
    FIsEditValidated = true;
  }
  return true;
}

bool TcxCustomEdit::CanPostEditValue() { return FDataBinding->IsModified() && !IsDesigning(); }

// Validates if asked to, then hands the value on: in place through OnInplacePost, otherwise to the
// data binding. An invalid text stops it before anything is posted.
void TcxCustomEdit::InternalPostEditValue(bool AValidateEdit) {
  if (AValidateEdit) {
    const bool Saved = FUserChanging;
    // Validation takes over the typed text as a change made by the editor, so ValidateEdit does
    // not go back to DoEditing for permission. The previous setting returns on each way out.
    FUserChanging = false;
    bool Ok;
    try {
      Ok = ValidateEdit(true);
    } catch (...) {
      FUserChanging = Saved;
      throw;
    }
    FUserChanging = Saved;
    if (!Ok) return;
  }
  BeginPostEditValue();
  try {
    if (FIsInplace) {
      if (OnInplacePost) OnInplacePost(this);
      SetModifiedAfterEnter(false);
    } else {
      FDataBinding->SetStoredValue(FEditValue);
    }
  } catch (...) {
    EndPostEditValue();
    if (!FIsInplace) {
      // The empty text makes the call focus and select without throwing, so that the exception
      // from the data binding itself is the one that goes on.
      HandleValidationError(String());
      throw;
    }
    return;
  }
  EndPostEditValue();
}

// A refresh that is not a mouse event: RefreshContainer takes no snapshot, lays everything out and
// raises no button events.
void TcxCustomEdit::CheckHotTrack() {
  if (!HandleAllocated() || IsDestroying() || !FIsCreated) return;
  TShiftState Shift = GetShiftState();
  // A left press on the editor goes on until its release, also where the window system has
  // not yet recorded the button as down (the focus moves inside the press).
  if (FLeftButtonHeld) Shift.Include(ssLeft);
  RefreshContainer(ScreenToClient(GetMouseCursorPos()), 0, Shift, false);
}

void TcxCustomEdit::RecalculateViewInfo() {
  if (!FIsCreated) return;
  auto VD = CreateViewData();
  InitializeViewData(VD.get());
  const TPoint P = HandleAllocated() ? ScreenToClient(GetMouseCursorPos()) : TPoint{-1, -1};
  VD->Calculate(cxEditMeasureCanvas(), TRect{0, 0, Width(), Height()}, P, 0, {}, ViewInfo(), false);
}

// If hot tracking is not wanted, the mouse is placed far outside the editor, which keeps the
// editor and its buttons from becoming hot without a separate switch in the layout.
void TcxCustomEdit::CalculateViewInfo(TPoint P, bool AHotAllowed) {
  if (!FIsCreated) {
    TcxContainer::CalculateViewInfo(P, AHotAllowed);
    return;
  }
  auto VD = CreateViewData();
  InitializeViewData(VD.get());
  VD->Calculate(cxEditMeasureCanvas(), TRect{0, 0, Width(), Height()}, AHotAllowed ? P : TPoint{-10000, -10000}, 0, {}, ViewInfo(),
                false);
}

bool TcxCustomEdit::GetClientAreaRect(TRect& R) {
  R = TRect{0, 0, Width(), Height()};
  if (!FIsCreated) return TcxContainer::GetClientAreaRect(R);
  GetEditHotTrackRect(ViewInfo(), R);
  return true;
}

// The central refresh: lay out again, invalidate what changed, fit the inner edit and the window
// region, and raise button events. A mouse event compares with a snapshot and stops early if
// nothing looks different; other calls carry through all steps but the events.
bool TcxCustomEdit::RefreshContainer(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) {
  if (!HandleAllocated() || IsDestroying() || !FIsCreated) return false;
  // A button can be captured only as long as the window holds the mouse. If the capture was taken
  // away, the button is forgotten, or a later move across it would press it again.
  if (FCapturedButton >= 0 && GetCapture() != Handle()) FCapturedButton = -1;
  std::unique_ptr<TcxCustomEditViewInfo> Old;
  if (AIsMouseEvent) {
    Old.reset(CreateAs<TcxCustomEditViewInfo>(GetViewInfoClass()));
    Old->Assign(ViewInfo());
  }
  {
    auto VD = CreateViewData();
    InitializeViewData(VD.get());
    VD->Calculate(cxEditMeasureCanvas(), TRect{0, 0, Width(), Height()}, P, AButton, AShift, ViewInfo(), AIsMouseEvent);
  }
  TRect InnerRect;
  if (FInnerEdit != nullptr && IsInnerEditShown()) InnerRect = FInnerEdit->InnerWindow()->BoundsRect();
  const bool Changed = ViewInfo()->RepaintChanges(this, Old.get(), InnerRect);
  if (Old && !Changed) return false;
  SetInnerControlBounds();
  // Setting the region makes the window system ask for the frame again. With the flag on, WndProc
  // answers that itself and SetInnerControlBounds returns at once, so the refresh does not start
  // over from within.
  FRegionSetting = true;
  try {
    SetEditWindowRegion(ViewInfo(), this);
  } catch (...) {
    FRegionSetting = false;
    throw;
  }
  FRegionSetting = false;
  // Comes last because the handlers may free the editor; after it nothing of the object is
  // touched.
  if (Old) ProcessButtonStateChange(Old.get(), AButton != 0);
  return true;
}

// Raises button up, click and button down from the difference of two layouts. A click needs the
// released button to be hot now, so a press dragged off the button and released elsewhere gives an
// up without a click. Each handler may free the editor, and the current view info is read again
// after each.
void TcxCustomEdit::ProcessButtonStateChange(TcxCustomEditViewInfo* AOld, bool AIsMouseEvent) {
  (void)AIsMouseEvent;
  TcxCustomEditViewInfo* V = ViewInfo();
  if (AOld->PressedButton == V->PressedButton && AOld->HotButton == V->HotButton) return;
  TObjectRef Alive(this);
  if (AOld->PressedButton >= 0) {
    const int B = AOld->PressedButton;
    DoButtonUp(B);
    if (!Alive) return;
    if (ViewInfo()->HotButton == B) DoButtonClick(B);
    if (!Alive) return;
  }
  if (ViewInfo()->PressedButton >= 0 && AOld->PressedButton < 0) DoButtonDown(ViewInfo()->PressedButton);
}

void TcxCustomEdit::SetInnerControlBounds() {
  if (!HandleAllocated() || !FIsCreated || FRegionSetting) return;
  // SetBounds below leads to another refresh and so back here. The counter ends that recursion,
  // and since it belongs to the thread, it also holds back other editors that are refreshed
  // meanwhile.
  static thread_local int Depth = 0;
  if (Depth > 0) return;
  ++Depth;
  try {
    const TSize Size = ContentSize();
    if (FAutoSize && CanAutoSize()) {
      const int W = CanAutoWidth() ? Size.cx : Width();
      // The editor takes the size its content asks for, and the layout is computed again at once,
      // because the inner edit is placed by it right below.
      if (W != Width() || Size.cy != Height()) {
        SetBounds(Left(), Top(), W, Size.cy);
        CalculateViewInfo(ScreenToClient(GetMouseCursorPos()), true);
      }
    }
    if (FInnerEdit != nullptr) {
      auto VD = CreateViewData();
      InitializeViewData(VD.get());
      TRect E;
      VD->GetClientExtent(ViewInfo(), E);
      AdjustInnerEditPosition(Size.cy - E.Top - E.Bottom);
    }
  } catch (...) {
    --Depth;
    throw;
  }
  --Depth;
}

TSize TcxCustomEdit::ContentSize() {
  TcxEditSizeProperties SP;
  GetEditSizeProperties(SP);
  TSize Size{0, 0};
  auto VD = CreateViewData();
  InitializeViewData(VD.get());
  VD->GetEditSize(cxEditMeasureCanvas(), GetEditValue(), SP, Size);
  return Size;
}

void TcxCustomEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // An auto-sized editor ignores the height it is given and takes the one of its content. While
  // loading, the height from the stream is kept as it is.
  if (FIsCreated && FAutoSize && CanAutoSize() && !ComponentState().Contains(csLoading) && !IsDestroying())
    AHeight = GetAutoSizeHeight();
  TcxContainer::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TcxCustomEdit::AdjustInnerEditPosition(int AHeight) {
  (void)AHeight;
  if (FInnerEdit == nullptr) return;
  TWinControl* W = FInnerEdit->InnerWindow();
  if (W->BoundsRect() != ViewInfo()->ContentRect) W->SetBoundsRect(ViewInfo()->ContentRect);
}

void TcxCustomEdit::SetAutoSize(bool Value) {
  if (FIsInplace || FAutoSize == Value) return;
  FAutoSize = Value;
  if (Value) {
    SetInnerControlBounds();
    CheckHotTrack();
  }
}

void TcxCustomEdit::FocusInnerControl() {
  if (FInnerEdit != nullptr && FInnerEdit->InnerWindow()->CanFocus()) FInnerEdit->InnerWindow()->SetFocus();
}

void TcxCustomEdit::Paint() {
  // The size may have changed since the last layout. Painting with the old one would leave the
  // border and buttons in the wrong place.
  if (FIsCreated && ViewInfo()->OuterRect != TRect{0, 0, Width(), Height()}) RecalculateViewInfo();
  ViewInfo()->Paint(Canvas());
}

// Keys ----------------------------------------------------------------------------------------

bool TcxCustomEdit::CanKeyDownProceed(Word Key, TShiftState Shift) {
  // Permission to edit is asked only for a key that would change the value, and only as long as
  // the data is not yet modified. Moving through the text must not start an edit.
  return FDataBinding->IsModified() || !KeyDownChangesValue(Key, Shift) || DoEditing();
}

// Refuses a character by setting it to 0, which tells the callers to stop. Characters below 32
// skip the provider's check for valid characters but still need permission if they change the
// value.
bool TcxCustomEdit::CanKeyPressProceed(char32_t& Key) {
  if (Key >= 32 && !IsValidChar(Key)) Key = 0;
  else if (!FDataBinding->IsModified() && KeyPressChangesValue(Key) && !DoEditing()) Key = 0;
  return Key != 0;
}

void TcxCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  FEscapeHandled = false;
  TObjectRef Alive(this);
  // The button's click key is not shown to OnKeyDown, so a handler cannot take it away. After the
  // handler, a key set to 0 counts as dealt with.
  if (!IsButtonClickKey(Key, Shift)) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
  }
  if (Alive && Key != 0) DoEditKeyDown(Key, Shift);
}

void TcxCustomEdit::KeyPress(char32_t& Key) {
  // The Esc that reverted the value also sends its character. It is swallowed here, so one key
  // press does not act a second time in OnKeyPress or in the editor.
  if (Key == 27 && FEscapeHandled) {
    FEscapeHandled = false;
    Key = 0;
    return;
  }
  TObjectRef Alive(this);
  if (OnKeyPress) OnKeyPress(this, Key);
  if (Alive && Key != 0) DoEditKeyPress(Key);
}

void TcxCustomEdit::KeyUp(Word& Key, TShiftState Shift) {
  TObjectRef Alive(this);
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
  if (Alive && Key != 0) DoEditKeyUp(Key, Shift);
}

void TcxCustomEdit::DoEditKeyPress(char32_t& Key) { CanKeyPressProceed(Key); }

// The order is the priority: clear key, button click key, then keys that may proceed, among them
// Tab, Enter with validation and Esc with a change to revert, and lastly a key refused by
// DoEditing, which goes to the host. Setting Key to 0 tells the caller that the key is used up.
void TcxCustomEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEditProperties* P = GetActiveProperties();
  const TShortCut S = ShortCut(Key, Shift);
  TObjectRef Alive(this);
  if (P->ClearKey() != 0 && S == P->ClearKey()) {
    const bool Saved = FUserChanging;
    // Clearing by key is a change by the user, so it needs the permission of DoEditing. The null
    // value is marked as validated, or leaving the editor would run the empty text through
    // validation.
    FUserChanging = true;
    try {
      AssignEditValue(Null());
    } catch (...) {
      if (Alive) FUserChanging = Saved;
      throw;
    }
    if (!Alive) return;
    FUserChanging = Saved;
    FIsEditValidated = true;
    Key = 0;
    return;
  }
  if (ViewInfo()->ButtonCount() > 0 && S == P->ClickKey()) {
    MSG Msg;
    if (HandleAllocated()) {
      const HWND Target = FInnerEdit != nullptr && FInnerEdit->InnerWindow()->HandleAllocated()
                              ? FInnerEdit->InnerWindow()->Handle()
                              : Handle();
      // The key press also queued a character, which is removed so that it does not end up in the
      // text. PeekMessage returns WM_QUIT whatever the filter, so a quit message taken out by
      // accident is posted again and the program can still end.
      if (PeekMessage(Msg, Target, WM_CHAR, WM_CHAR, PM_REMOVE) && Msg.message == WM_QUIT) PostQuitMessage(int(Msg.wParam));
    }
    ClickDefaultButton();
    Key = 0;
    return;
  }
  if (CanKeyDownProceed(Key, Shift)) {
    if (Key == VK_TAB && Focused() && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && !P->WantsTab()) {
      // The host hears of Tab first and may use the key or free the editor. Only then does the
      // focus move on in the form, and not at all for a stand-alone editor with its popup open.
      DoInplaceKeyDown(Key, Shift);
      if (!Alive || Key == 0) return;
      Key = 0;
      if (FIsInplace || !HasPopupWindow()) {
        if (TCustomForm* F = GetParentForm(this)) {
          // While the inner edit holds the focus, the form's tab order lists it in the
          // editor's place (unless the editor lists its children after itself): the next
          // control is found from there, not from the start.
          TWinControl* From =
              InnerControl() != nullptr && F->ActiveControl() == InnerControl() && !HasChildTabOrder() ? InnerControl()
                                                                                                       : this;
          F->SelectNext(From, !Shift.Contains(ssShift), true);
          // If the tab order led back to this editor, its own window has the focus, and the text
          // would get no input until the inner edit takes it over.
          if (Alive && HandleAllocated() && GetFocus() == Handle()) FocusInnerControl();
        }
      }
      return;
    }
    if (Key == VK_RETURN && P->ValidateOnEnter()) {
      // The key counts as used whether or not validation succeeds, and it is cleared first because
      // validation can throw. Posting follows only an accepted text, and the events come after
      // both.
      Key = 0;
      LockChangeEvents(true);
      try {
        if (ValidateEdit(true) && CanPostEditValue()) InternalPostEditValue(false);
      } catch (...) {
        if (Alive) LockChangeEvents(false);
        throw;
      }
      if (Alive) LockChangeEvents(false);
      return;
    }
    // Esc is taken only if there is something to revert. Otherwise it goes on, so a second Esc can
    // reach whatever surrounds the editor.
    if (Key == VK_ESCAPE && FEditModified) {
      ResetEditValue();
      FEscapeHandled = true;
      Key = 0;
      return;
    }
    // An inner edit that handles keys itself gets the remaining ones. Without one, the keys of the
    // range below go to the host and are used up here.
    if (InnerEditHandlesKeys()) return;
    if (Key >= 33 && Key <= 40) {
      DoInplaceKeyDown(Key, Shift);
      Key = 0;
    }
    return;
  }
  DoInplaceKeyDown(Key, Shift);
  Key = 0;
}

// Mouse ---------------------------------------------------------------------------------------

bool TcxCustomEdit::IsDoubleClickTimerRunning() const { return FDblClickTimer != nullptr && FDblClickTimer->Enabled(); }

void TcxCustomEdit::StartDoubleClickTimer() {
  if (FDblClickTimer != nullptr) FDblClickTimer->SetEnabled(true);
}

void TcxCustomEdit::StopDoubleClickTimer() {
  if (FDblClickTimer != nullptr) FDblClickTimer->SetEnabled(false);
}

void TcxCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) FLeftButtonHeld = false;
  TcxContainer::MouseUp(Button, Shift, X, Y);
}

void TcxCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  if (Button == mbLeft) FLeftButtonHeld = true;
  // The second click shortly after a mouse activation arrives as an ordinary press and is turned
  // into a double click here. On a button it stays a press, so quick clicks there work the button
  // each time.
  if (Button == mbLeft && IsDoubleClickTimerRunning()) {
    StopDoubleClickTimer();
    if (!ViewInfo()->IsPointOnButton({X, Y})) {
      DblClick();
      if (!Alive) return;
    }
  }
  TcxContainer::MouseDown(Button, Shift, X, Y);
  if (!Alive) return;
  // The inherited call has refreshed the layout, so the button under the mouse is pressed by now.
  // It is remembered while the window holds the capture, which lets CalculateButtonsViewInfo press
  // it again when the mouse leaves it and comes back.
  if (Button == mbLeft && HandleAllocated() && GetCapture() == Handle()) {
    TcxCustomEditViewInfo* V = ViewInfo();
    for (int I = 0; I < V->ButtonCount(); ++I)
      if (V->Button(I)->State == 2 && PtInRect(V->Button(I)->Bounds, TPoint{X, Y})) FCapturedButton = I;
  }
}

void TcxCustomEdit::Click() {
  if (IsDestroying() || FClickLockCount > 0) return;
  if (ComponentState().Contains(csLoading) && !UpdatesWhileLoading()) return;
  TcxContainer::Click();
}

void TcxCustomEdit::DblClick() {
  const TPoint P = HandleAllocated() ? ScreenToClient(GetMouseCursorPos()) : TPoint{-1, -1};
  // A double click on a button is treated as one more press and click, so a user clicking fast
  // does not lose every second one.
  if (ViewInfo()->IsPointOnButton(P)) {
    TObjectRef Alive(this);
    MouseDown(mbLeft, GetShiftState() + TShiftState{ssLeft}, P.X, P.Y);
    if (Alive) Click();
    return;
  }
  TcxContainer::DblClick();
}

void TcxCustomEdit::DoMouseEnter(TControl* AControl) {
  TcxControl::DoMouseEnter(AControl);
  if (!HandleAllocated() || IsDestroying()) return;
  TShiftState Shift = GetShiftState();
  if (FLeftButtonHeld) Shift.Include(ssLeft);
  // Passed as a mouse event so that the layout is compared with a snapshot and a button that
  // becomes hot is repainted. The tracking started afterwards reports when the mouse leaves the
  // area, which ends in MouseTrackingLeave.
  RefreshContainer(ScreenToClient(GetMouseCursorPos()), 0, Shift, true);
  TRect Area;
  GetClientAreaRect(Area);
  BeginMouseTracking(this, Area, MouseTrackingCaller());
}

void TcxCustomEdit::DoMouseLeave(TControl* AControl) {
  TcxContainer::DoMouseLeave(AControl);
  MouseTrackingLeave();
}

// Hot buttons go back to normal by hand, without a new layout. Buttons in other states stay as
// they are, so a press survives the mouse leaving the editor.
void TcxCustomEdit::MouseTrackingLeave() {
  TcxContainer::MouseTrackingLeave();
  if (!FIsCreated) return;
  for (auto& B : ViewInfo()->Buttons)
    if (B->State == 3) {
      B->State = 1;
      if (HandleAllocated()) InvalidateControlRect(this, B->Bounds, false);
    }
  ViewInfo()->HotButton = -1;
}

// Focus ---------------------------------------------------------------------------------------

void TcxCustomEdit::DoEnter() {
  if (IsDestroying()) return;
  // Returning to a rejected text is not a new entry: the marks and the value to revert to must
  // stay as they were.
  if (!FFocusingForError) {
    SaveModified();
    try {
      TcxContainer::DoEnter();
      if (RefreshesOnFocusChange()) FDataBinding->UpdateDisplayValue();
      // The value that Esc goes back to. It is taken after the display value has been updated from
      // the data, so it is the current one.
      if (GetActiveProperties()->SupportsRevert()) FPrevEditValue = FEditValue;
      if (RefreshesOnFocusChange()) UpdateTextFromEditValue();
    } catch (...) {
      RestoreModified();
      throw;
    }
    RestoreModified();
    FEditModified = false;
  }
  CheckHotTrack();
}

// Leaving first validates and posts, then refreshes, then calls the inherited handler. If
// validation fails without an exception, it returns before the inherited call, with marks and
// locks restored. The inherited call may run a handler that frees the editor, so the fields are
// touched afterwards only if it still exists.
void TcxCustomEdit::DoExit() {
  if (IsDestroying() || FFocusingForError) return;
  const bool SavedUser = FUserChanging;
  FUserChanging = false;
  TObjectRef Alive(this);
  SaveModified();
  try {
    if (FEditModified) {
      LockChangeEvents(true);
      try {
        if (!ValidateEdit(true)) {
          LockChangeEvents(false);
          RestoreModified();
          FUserChanging = SavedUser;
          return;
        }
        if (!FIsInplace && CanPostEditValue()) InternalPostEditValue(false);
      } catch (...) {
        if (Alive) LockChangeEvents(false);
        throw;
      }
      LockChangeEvents(false);
    }
    if (RefreshesOnFocusChange()) FDataBinding->UpdateDisplayValue();
    RefreshTextViewInfo();
    CheckHotTrack();
  } catch (...) {
    if (Alive) {
      RestoreModified();
      FUserChanging = SavedUser;
    }
    throw;
  }
  RestoreModified();
  TcxContainer::DoExit();
  if (!Alive) return;
  FEditModified = false;
  FUserChanging = SavedUser;
}

bool TcxCustomEdit::ExecuteAction(TBasicAction* Action) {
  return TcxContainer::ExecuteAction(Action) || (FDataBinding && FDataBinding->ExecuteAction(Action));
}

bool TcxCustomEdit::UpdateAction(TBasicAction* Action) {
  return TcxContainer::UpdateAction(Action) || (FDataBinding && FDataBinding->UpdateAction(Action));
}

void TcxCustomEdit::DoFocusChanged() {
  if (IsDestroying() || FFocusingForError) return;
  const bool Now = Focused();
  // Several messages can report the same focus state; only a real change goes on to the event and
  // the refresh.
  if (Now == FFocusedAndActive) return;
  FFocusedAndActive = Now;
  TcxControl::DoFocusChanged();  // OnFocusChanged; the refresh below keeps a held button
  RefreshTextViewInfo();
  // A modal form closing with a result other than cancel takes the text as it stands.
  if (TCustomForm* F = GetParentForm(this); F != nullptr && !F->Visible() &&
                                             F->FormState().Contains(fsModal) && F->ModalResult() != mrNone &&
                                             F->ModalResult() != mrCancel)
    ValidateEdit(false);
  CheckHotTrack();
}

// In-place activation -------------------------------------------------------------------------

void TcxCustomEdit::Activate(TcxCustomEditData*& AEditData) {
  // Data is created on the first activation and handed back through the reference, so the host can
  // pass the same object the next time and find its state again. It is stored in FEditData before
  // the initialisation, which works on the current data.
  if (AEditData == nullptr && GetEditDataClass() != nullptr)
    AEditData = CreateAs<TcxCustomEditData>(GetEditDataClass(), this);
  FEditData = AEditData;
  if (FEditData != nullptr && FEditData->NeedsInitialization) {
    InitializeEditData();
    FEditData->NeedsInitialization = false;
  }
  SetVisible(true);
  if (HandleAllocated() && CanFocus()) {
    SetFocus();
    if (GetActiveProperties()->AutoSelect()) SelectAll();
  }
  // The text is refreshed after the focus has arrived, as it may read differently in a focused
  // editor. Clearing the marks comes last, so that nothing done during activation counts as a
  // change by the user.
  UpdateTextFromEditValue();
  SetModifiedAfterEnter(false);
}

void TcxCustomEdit::InnerEditWindowProc(TMessage& Message) {
  if (FInnerEditPrevWindowProc) FInnerEditPrevWindowProc(Message);
}

void TcxCustomEdit::HookInnerEditWindowProc() {
  // A second hook would save the editor's own handler as the previous one, and each message would
  // then call itself without end. The flag prevents that, and an editor without an inner edit has
  // nothing to hook.
  if (FInnerEdit == nullptr || FInnerEditHooked) return;
  TWinControl* W = FInnerEdit->InnerWindow();
  FInnerEditPrevWindowProc = W->WindowProc;
  W->WindowProc = [this](TMessage& Message) { InnerEditWindowProc(Message); };
  FInnerEditHooked = true;
}

void TcxCustomEdit::UnhookInnerEditWindowProc() { RestoreInnerEditWindowProc(); }

void TcxCustomEdit::RestoreInnerEditWindowProc() {
  if (!FInnerEditHooked) return;
  FInnerEditHooked = false;
  if (FInnerEdit != nullptr) FInnerEdit->InnerWindow()->WindowProc = FInnerEditPrevWindowProc;
  FInnerEditPrevWindowProc = nullptr;
}

// Activates the editor and then delivers the character that caused it, so the first typed letter
// is not lost. SendMessage returns only after the character was handled, so the hook on the inner
// edit covers the whole activation and is removed right afterwards.
void TcxCustomEdit::ActivateByKey(char32_t Key, TcxCustomEditData*& AEditData) {
  TObjectRef Alive(this);
  HookInnerEditWindowProc();
  try {
    Activate(AEditData);
    if (Alive && PassesActivationKey(Key) && HandleAllocated()) {
      TWinControl* Target = FInnerEdit != nullptr ? FInnerEdit->InnerWindow() : this;
      SendChar(Target, Key);
    }
  } catch (...) {
    if (Alive) UnhookInnerEditWindowProc();
    throw;
  }
  if (Alive) UnhookInnerEditWindowProc();
}

void TcxCustomEdit::ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& AEditData) {
  Activate(AEditData);
  if (!HandleAllocated()) return;
  // X and Y come in the parent's coordinates. With the editor at a left of 100, an X of 110
  // becomes 10; the two values are then packed as the low and high 16 bits of the message
  // parameter.
  const TPoint P{X - Left(), Y - Top()};
  const LPARAM Pos = LPARAM((P.X & 0xFFFF) | ((P.Y & 0xFFFF) << 16));
  if (Shift.Contains(ssLeft)) {
    SendMessage(Handle(), WM_LBUTTONDOWN, ShiftStateToMouseKeys(Shift), Pos);
    // The real button may already be up when the press is replayed. Its release then went
    // elsewhere and the editor would hold the mouse for good, so the capture is given back.
    if (HandleAllocated() && GetCapture() == Handle() && !GetShiftState().Contains(ssLeft)) ReleaseCapture();
  } else {
    SendMessage(Handle(), WM_LBUTTONUP, ShiftStateToMouseKeys(Shift), Pos);
  }
  StartDoubleClickTimer();
}

// A rejected text normally leaves by the exception from ValidateEdit; a false result keeps the
// text as typed. On success the text is written again from the value, so it shows the accepted
// form.
bool TcxCustomEdit::Deactivate() {
  const bool Result = ValidateEdit(true);
  if (Result) {
    UpdateTextFromEditValue();
    FIsEditValidated = true;
  }
  return Result;
}

// Messages ------------------------------------------------------------------------------------

void TcxCustomEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      // The window region is being set and the frame has not changed. The answer is given here,
      // without the inherited handling that would start another refresh.
      if (FRegionSetting) {
        Message.Result = 0;
        return;
      }
      break;
    case WM_COPY: CopyToClipboard(); return;
    // Cutting from a read-only editor still copies the selection. Otherwise cut and paste run with
    // FUserChanging on, so they ask DoEditing and mark the editor as modified as typing does.
    case WM_CUT:
      if (GetActiveProperties()->GetReadOnly()) CopyToClipboard();
      else {
        const bool Saved = FUserChanging;
        FUserChanging = true;
        try {
          CutToClipboard();
        } catch (...) {
          FUserChanging = Saved;
          throw;
        }
        FUserChanging = Saved;
      }
      return;
    case WM_PASTE:
      if (!GetActiveProperties()->GetReadOnly()) {
        const bool Saved = FUserChanging;
        FUserChanging = true;
        try {
          PasteFromClipboard();
        } catch (...) {
          FUserChanging = Saved;
          throw;
        }
        FUserChanging = Saved;
      }
      return;
    default: break;
  }
  TcxContainer::WndProc(Message);
}

void TcxCustomEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_APP + 0x69) {
    // A heap block: a 32-bit length, then the characters of the text to raise.
    auto* Block = reinterpret_cast<std::int32_t*>(Message.LParam);
    if (Block == nullptr) return;
    const std::int32_t Len = std::max<std::int32_t>(0, *Block);
    String Text(reinterpret_cast<const char*>(Block + 1), size_t(Len));
    // The characters are copied into Text before the block is freed, since the exception leaves
    // straight after. The receiver owns the block, which must come from new char[] to match this
    // delete.
    delete[] reinterpret_cast<char*>(Block);
    throw Exception(Text);
  }
  if (Message.Msg == WM_CX_NCSIZECHANGED && FLeftButtonHeld) {
    // An editor shown under a press (a grid cell's check box opened by the click) hears of
    // its new frame only after the press: the press goes on, or its release would not be
    // a click.
    TcxControl::Dispatch(Message);
    CheckHotTrack();
    return;
  }
  TcxContainer::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Repository

TcxEditRepositoryItem::TcxEditRepositoryItem(TComponent* AOwner) : TComponent(AOwner) {}

void TcxEditRepositoryItem::AfterConstruction() {
  TComponent::AfterConstruction();
  FProperties = TcxCustomEditProperties::Create(GetEditPropertiesClass(), this);
  FProperties->OnPropertiesChanged = [this](TObject* Sender) { PropertiesChanged(Sender); };
}

void TcxEditRepositoryItem::RemoveListeners() {
  FRemoving = true;
  // Each listener leaves the list before it is told, the last first: one that another
  // removes meanwhile is not told, one that adds itself again is not taken.
  while (!FListeners.empty()) {
    IcxEditRepositoryItemListener* Listener = FListeners.back();
    FListeners.pop_back();
    Listener->ItemRemoved(this);
  }
}

// The listeners are told while the item's properties still exist, because an editor falling back
// to its own settings may yet look at them. Leaving the repository comes next, so it no longer
// lists an item being destroyed.
void TcxEditRepositoryItem::BeforeDestruction() {
  RemoveListeners();
  SetRepository(nullptr);
  TComponent::BeforeDestruction();
}

TcxEditRepositoryItem::~TcxEditRepositoryItem() {
  // Finds nothing to do if BeforeDestruction ran; it covers an item destroyed without that step.
  RemoveListeners();
  if (FRepository != nullptr) FRepository->RemoveItem(this);
  FProperties.reset();
}

void TcxEditRepositoryItem::PropertiesChanged(TObject* Sender) {
  (void)Sender;
  // Goes backwards and checks the index again, because a listener may remove itself or others
  // while being told. The list can then have become shorter than the index.
  for (int I = int(FListeners.size()) - 1; I >= 0; --I)
    if (I < int(FListeners.size())) FListeners[size_t(I)]->PropertiesChanged(this);
}

void TcxEditRepositoryItem::AddListener(IcxEditRepositoryItemListener* AListener) {
  if (FRemoving) return;
  if (std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end()) FListeners.push_back(AListener);
}

void TcxEditRepositoryItem::RemoveListener(IcxEditRepositoryItemListener* AListener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AListener), FListeners.end());
}

TComponent* TcxEditRepositoryItem::GetParentComponent() const { return FRepository; }

void TcxEditRepositoryItem::SetParentComponent(TComponent* AParent) {
  // While a stream is read the reader names the parent here: the item joins that repository.
  if (ComponentState().Contains(csLoading) && !ComponentState().Contains(csReading)) return;
  SetRepository(dynamic_cast<TcxEditRepository*>(AParent));
}

void TcxEditRepositoryItem::SetRepository(TcxEditRepository* ARepository) {
  if (ARepository == FRepository) return;
  TcxEditRepository* Old = FRepository;
  // The reference is cleared before the old repository is told and set before the new one is, so
  // item and list do not contradict each other in between. AddItem ignores an item it already has.
  FRepository = nullptr;
  if (Old != nullptr) Old->RemoveItem(this);
  FRepository = ARepository;
  if (FRepository != nullptr) FRepository->AddItem(this);
}

TcxEditRepository::~TcxEditRepository() {
  // Each item leaves the list as it is let go, so walk a copy: walking the list itself
  // skipped every second item, which then called back into this half-destroyed repository.
  std::vector<TcxEditRepositoryItem*> items = FItems;
  for (TcxEditRepositoryItem* I : items) I->SetRepository(nullptr);
}

// Owner and repository are separate: the owner frees the item and decides with which root it is
// stored, as GetChildren shows, while the repository lists it.
TcxEditRepositoryItem* TcxEditRepository::CreateItemEx(TClass AItemClass, TComponent* AOwner) {
  auto* Item = CreateAs<TcxEditRepositoryItem>(AItemClass, AOwner);
  Item->SetRepository(this);
  return Item;
}

void TcxEditRepository::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TcxEditRepositoryItem* I : std::vector<TcxEditRepositoryItem*>(FItems))
    if (I->Owner() == Root) Proc(I);
}

void TcxEditRepository::AddItem(TcxEditRepositoryItem* AItem) {
  if (std::find(FItems.begin(), FItems.end(), AItem) == FItems.end()) FItems.push_back(AItem);
}

void TcxEditRepository::RemoveItem(TcxEditRepositoryItem* AItem) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), AItem), FItems.end());
}

// Deleting an item takes it out of the list through SetRepository, so the loop reads the end of
// the list anew each time and stops when it is empty.
void TcxEditRepository::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

TcxEditRepository* cxDefaultEditRepository() {
  static std::unique_ptr<TcxEditRepository> Repository = std::make_unique<TcxEditRepository>(nullptr);
  return Repository.get();
}

// ---------------------------------------------------------------------------------------------
// TcxInplaceEditList

TcxInplaceEditList::~TcxInplaceEditList() {
  while (!FItems.empty()) RemoveItem(FItems.back().get());
}

// The editor is made without an owner, because this list deletes it, and stays hidden until
// Activate shows it.
TcxCustomEdit* TcxInplaceEditList::CreateEdit(TcxCustomEditProperties* AProperties) {
  TcxCustomEdit* E = TcxCustomEdit::CreateInplace(AProperties->GetEditClass(), nullptr, true);
  E->SetVisible(false);
  return E;
}

TcxInplaceEditList::TEntry* TcxInplaceEditList::FindItem(TcxCustomEditProperties* AProperties) const {
  if (AProperties == nullptr) return nullptr;
  for (const auto& E : FItems)
    if (E->Properties == AProperties) return E.get();
  return nullptr;
}

// The editor's pointer is taken first, since erasing the entry frees AEntry. The editor is deleted
// after its entry has left the list, so a call back into the list during its destruction does not
// find it.
void TcxInplaceEditList::RemoveItem(TEntry* AEntry) {
  auto It = std::find_if(FItems.begin(), FItems.end(), [AEntry](const auto& E) { return E.get() == AEntry; });
  if (It == FItems.end()) return;
  TcxCustomEdit* E = (*It)->Edit;
  FItems.erase(It);
  delete E;
}

// Keeps one editor for each properties object, compared by address, and copies the settings again
// on each call so the editor follows later changes. An editor with a repository item keeps that
// item's settings. The locked change events are dropped, because preparing an editor is no change
// of its value.
TcxCustomEdit* TcxInplaceEditList::GetEdit(TcxCustomEditProperties* AProperties) {
  TEntry* Entry = FindItem(AProperties);
  if (Entry == nullptr) {
    FItems.push_back(std::make_unique<TEntry>(TEntry{CreateEdit(AProperties), AProperties}));
    Entry = FItems.back().get();
  }
  TcxCustomEdit* E = Entry->Edit;
  E->LockChangeEvents(true);
  try {
    if (E->RepositoryItem() == nullptr) E->Properties()->Assign(AProperties);
  } catch (...) {
    E->LockChangeEvents(false, false);
    throw;
  }
  E->LockChangeEvents(false, false);
  return E;
}

// Matches the exact class, not descendants. If no editor fits, a temporary properties object is
// made only to ask which editor class belongs to it; the new entry is filed under the editor's own
// properties.
TcxCustomEdit* TcxInplaceEditList::GetEditByPropertiesClass(TClass APropertiesClass) {
  for (const auto& E : FItems)
    if (E->Edit->GetActiveProperties()->ClassType() == APropertiesClass) return E->Edit;
  auto Probe = TcxCustomEditProperties::Create(APropertiesClass, nullptr);
  TcxCustomEdit* E = TcxCustomEdit::CreateInplace(Probe->GetEditClass(), nullptr, true);
  FItems.push_back(std::make_unique<TEntry>(TEntry{E, E->Properties()}));
  return E;
}

void TcxInplaceEditList::DisposeEdit(TcxCustomEditProperties* AProperties) {
  if (TEntry* Entry = FindItem(AProperties)) RemoveItem(Entry);
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/ui/ControlTypeInfo.h"
#include "suite/foundation/cxTypeInfo.h"

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxEditBorderStyle, "ebsNone", "ebsSingle", "ebsThick", "ebsFlat", "ebs3D",
                               "ebsUltraFlat")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxEditButtonKind, "bkEllipsis", "bkDown", "bkGlyph")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxEditButtonStyle, "btsDefault", "bts3D", "btsFlat", "btsSimple", "btsHotFlat",
                               "btsUltraFlat")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxEditButtonTransparency, "ebtNone", "ebtInactive", "ebtAlways", "ebtHideInactive",
                               "ebtHideUnselected")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxEditPopupBorderStyle, "epbsDefault", "epbsSingle", "epbsFrame3D", "epbsFlat")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxEditVertAlignment, "taTopJustify", "taBottomJustify", "taVCenter")

TRAVEL_PUBLISHED(TcxEditAlignment) {
  using A = TcxEditAlignment;
  // Written whenever it was assigned, even if the value equals the usual one, since the mark
  // itself has meaning: an explicit left must not turn into the provider's default after loading.
  P.Property("Horz", &A::Horz, &A::SetHorz).NoDefault().Stored(&A::IsHorzAssigned);
  P.Property("Vert", &A::Vert, &A::SetVert).Default(taTopJustify);
}

TRAVEL_PUBLISHED(TcxEditButton) {
  using B = TcxEditButton;
  P.Property("Default", &B::Default, &B::SetDefault).Default(false);
  // Reading the property creates a missing bitmap, so HasGlyph decides first whether there is a
  // picture to store.
  P.Property("Glyph", [](B& O) { return O.Glyph(); }, &B::SetGlyph).Stored(&B::HasGlyph);
  P.Property("Kind", &B::Kind, &B::SetKind).Default(bkDown);
  P.Property("LeftAlignment", &B::LeftAlignment, &B::SetLeftAlignment).Default(false);
  P.Property("Visible", &B::Visible, &B::SetVisible).Default(true);
  P.Property("Width", &B::Width, &B::SetWidth).Default(0);
}

TRAVEL_PUBLISHED(TcxCustomEditStyle) {
  using S = TcxCustomEditStyle;
  // Which values are set shows in the values written; the set itself is never written.
  P.Inherited("AssignedValues").Stored(false);
  // The style values have no fixed default, because an unassigned one is derived from the
  // controller or the look. Whether to write one therefore depends on IsValueStored and not on a
  // comparison of values.
  P.Property("BorderStyle", &S::EditBorderStyle, &S::SetEditBorderStyle)
      .NoDefault()
      .Stored([](const S& O) { return O.IsValueStored(csvBorderStyle); });
  P.Property("ButtonStyle", &S::ButtonStyle, &S::SetButtonStyle)
      .NoDefault()
      .Stored([](const S& O) { return O.IsValueStored(svButtonStyle); });
  P.Property("ButtonTransparency", &S::ButtonTransparency, &S::SetButtonTransparency)
      .NoDefault()
      .Stored([](const S& O) { return O.IsValueStored(svButtonTransparency); });
  P.Property("PopupBorderStyle", &S::PopupBorderStyle, &S::SetPopupBorderStyle)
      .NoDefault()
      .Stored([](const S& O) { return O.IsValueStored(svPopupBorderStyle); });
}

TRAVEL_PUBLISHED(TcxEditStyleController) {
  using C = TcxEditStyleController;
  P.Property("Style", &C::EditStyle, &C::SetStyle);
  P.Property("OnStyleChanged", &C::OnStyleChanged);
}

TRAVEL_PUBLISHED(TcxEditRepositoryItem) {
  using I = TcxEditRepositoryItem;
  P.Property("Properties", &I::Properties, &I::SetProperties);
  P.Property("PropertiesEvents", &I::PropertiesEvents, &I::PropertiesEvents);
}

PTypeInfo TypeInfoTcxEditEditingEvent() {
  // The record is static because callers get its address and may keep it; it is built on the first
  // call.
  static const TTypeInfo info = NamedTypeInfo(tkMethod, "TcxEditEditingEvent");
  return &info;
}

// What every editor kind stores: its repository item, its style (copied on writing) and
// the focus event.
TRAVEL_PUBLISHED(TcxCustomEdit) {
  using E = TcxCustomEdit;
  P.Property("RepositoryItem", &E::RepositoryItem, &E::SetRepositoryItem);
  P.Property("PropertiesEvents", &E::PropertiesEvents, &E::PropertiesEvents);
  P.Property("Style", [](E& O) { return O.Style(); }, [](E& O, TcxCustomEditStyle* V) { O.SetStyle(V); });
  P.Property("OnFocusChanged", &E::OnFocusChanged, &E::OnFocusChanged);
}
