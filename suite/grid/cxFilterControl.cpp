/*
 * Edits a filter as a tree of rows: groups with a boolean operator, and conditions with an item,
 * an operator and values. RebuildRows turns criteria from a link or a stream into rows, and
 * BuildCriteria writes the rows back before a text, a stream or the link needs them. FRows is the
 * same tree flattened in display order and has to be rebuilt whenever rows are added or deleted.
 * Focus, hot part, scroll offsets and drop-down state are shared by layout, painting, keyboard and
 * mouse. LayoutChanged recalculates and repaints, but does nothing while a list is open.
 */
#include "suite/grid/cxFilterControl.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "suite/data/cxDataStorage.h"
#include "suite/data/cxVariants.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PublishedControls.h"
#include "platform/rtl/StringList.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/grid/cxFilterConsts.h"
#include "suite/grid/cxFilterControlUtils.h"

TRAVEL_IMPLEMENT_CLASS(TcxFilterControlCriteria, TcxFilterCriteria)
TRAVEL_IMPLEMENT_CLASS(TcxCustomFilterControl, TcxControl)
TRAVEL_IMPLEMENT_CLASS(TcxFilterControl, TcxCustomFilterControl)
TRAVEL_IMPLEMENT_CLASS(TcxFilterControlViewInfo, TObject)

// The builder's drop-down list of items and operators: it remembers whether it closed by
// a choice (Enter, Space, a click on an entry) or was left (Esc, a click elsewhere), which
// must change nothing.
class TcxFilterControlDropDownList : public TcxComboBox {
  TRAVEL_CLASS(TcxFilterControlDropDownList, TcxComboBox)
public:
  using TcxComboBox::TcxComboBox;
  // The answer is stored before the inherited call, because closing can run the builder's
  // ListCloseUp, which reads it.
  void CloseUp(bool AAccepted) override {
    Accepted = AAccepted;
    TcxComboBox::CloseUp(AAccepted);
  }
  // ShowList sets this back to false before each opening, so an earlier choice does not count
  // again.
  bool Accepted = false;
};

TRAVEL_IMPLEMENT_CLASS(TcxFilterControlDropDownList, TcxComboBox)

namespace {
// Form files name the builder by its class.
[[maybe_unused]] const bool FilterControlRegistered = [] {
  // Runs while the program's static objects are initialized; the constant exists only to have
  // something to initialize with the call.
  RegisterClass(TcxFilterControl::StaticClass());
  return true;
}();
}  // namespace

// The defaults given here must agree with what a new control starts with. Color names clBtnFace,
// which the constructor sets. A property equal to its default is left out of the form file, so a
// different starting value would appear after loading.
TRAVEL_PUBLISHED(TcxFilterControl) {
  using F = TcxFilterControl;
  namespace pub = travel::ui::published;
  pub::Align(P);
  pub::Anchors(P);
  pub::Color(P, clBtnFace);
  pub::DragAndEnabled(P);
  pub::Font(P);
  // A part font is stored when it is more than the control's font in its own colour and style.
  P.Property("FontBoolOperator", &F::FontBoolOperator, &F::SetFontBoolOperator)
      .Stored([](F& O) { return O.IsPartFontStored(0); });
  P.Property("FontItem", &F::FontItem, &F::SetFontItem).Stored([](F& O) { return O.IsPartFontStored(1); });
  P.Property("FontCondition", &F::FontCondition, &F::SetFontCondition)
      .Stored([](F& O) { return O.IsPartFontStored(2); });
  P.Property("FontValue", &F::FontValue, &F::SetFontValue).Stored([](F& O) { return O.IsPartFontStored(3); });
  P.Property("HotTrackOnUnfocused", &F::HotTrackOnUnfocused, &F::SetHotTrackOnUnfocused).Default(true);
  P.Property("LinkComponent", &F::LinkComponent, &F::SetLinkComponent);
  P.Property("LookAndFeel", &F::LookAndFeel, &F::SetLookAndFeel);
  // Compared with the text as it is loaded now, not with a fixed word. A form saved with the
  // untouched default therefore takes the translated text of the language it later runs in.
  P.Property("NullString", &F::NullString, &F::SetNullString).Stored([](F& O) {
    return O.NullString() != cxLoadResourceString(&cxSFilterNullString);
  });
  pub::Parents(P, true, false);
  pub::ShowHint(P);
  P.Property("ShowLevelLines", &F::ShowLevelLines, &F::SetShowLevelLines).Default(true);
  pub::TabOrder(P);
  pub::TabStop(P, false);
  pub::Visible(P);
  P.Property("WantTabs", &F::WantTabs, &F::SetWantTabs).Default(false);
  P.Property("OnApplyFilter", &F::OnApplyFilter, &F::OnApplyFilter);
  pub::OnClick(P);
  pub::OnContextPopup(P);
  pub::OnDragDropOver(P);
  pub::OnEndDockDrag(P);
  pub::OnEnterExit(P);
  pub::OnKeys(P);
  pub::OnMouse(P);
  P.Property("OnStartDock", &F::OnStartDock, &F::OnStartDock);
  pub::OnStartDrag(P);
}

namespace {

String BlankText() { return cxLoadResourceString(&cxSFilterBlankCaption); }

// An unknown value type, given as null, counts as not being text.
bool IsStringType(TcxValueTypeClass AType) { return AType != nullptr && AType->IsText(); }

// The properties class an editor class works with (asked once per editor class).
TClass EditorPropertiesClass(TClass AEditClass) {
  static std::map<TClass, TClass> Cache;
  auto It = Cache.find(AEditClass);
  if (It != Cache.end()) return It->second;
  // The editor is made without a parent just to be asked for its class, and it is destroyed on
  // return. The map remembers the answer for the rest of the program's run, so this cost arises
  // once for each editor class.
  std::unique_ptr<TcxCustomEdit> Probe(TcxCustomEdit::CreateInplace(AEditClass, nullptr, false));
  TClass Result = Probe->GetPropertiesClass();
  Cache.emplace(AEditClass, Result);
  return Result;
}

// Operator codes start at 1 and are tried upwards: a set with the codes 3 and 7 gives 3. An empty
// set gives fcoNone.
int LowestCode(TcxFilterControlOperators ASet) {
  for (int C = 1; C <= cxFilterControlOperatorLast; ++C)
    if (cxFilterOperatorIn(C, ASet)) return C;
  return fcoNone;
}

// Drawn values do not follow the mouse: the hot look is the builder's own.
constexpr TPoint NoMouse{2147483647, 2147483647};

// The part fonts' own colours and styles: group operators, items, condition operators, values.
const TColor PartFontColors[4] = {clRed, clGreen, clMaroon, clBlue};
// The first three part fonts are underlined, since those words open a list when clicked; the value
// font, index 3, is plain.
TFontStyles PartFontStyles(int AIndex) { return AIndex < 3 ? TFontStyles{fsUnderline} : TFontStyles{}; }

bool IsRangeOperator(int ACode) { return ACode == fcoBetween || ACode == fcoNotBetween; }
bool IsListOperator(int ACode) { return ACode == fcoInList || ACode == fcoNotInList; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TcxFilterControlCriteria

int TcxFilterControlCriteria::GetIDByItemLink(TObject* AItemLink) {
  return int(reinterpret_cast<std::intptr_t>(AItemLink));
}

TObject* TcxFilterControlCriteria::GetItemLinkByID(int AID) {
  return reinterpret_cast<TObject*>(std::intptr_t(AID));
}

// Makes the nodes of the builder's own item class. That is how the criteria's texts come to use
// the captions of the builder's link.
TcxFilterCriteriaItem* TcxFilterControlCriteria::CreateItem(TcxFilterCriteriaItemList* AParent,
                                                            TObject* AItemLink,
                                                            TcxFilterOperatorKind AOperatorKind,
                                                            const Variant& AValue,
                                                            const String& ADisplayValue) {
  return new TcxFilterControlCriteriaItem(AParent, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

// The item is found by its link's identity, as the rows find theirs, so the captions of the
// builder's texts always name the item the row shows.
int TcxFilterControlCriteriaItem::LinkIndex() {
  // Gives -1 when the criteria belong to no builder as well as when the link does not offer the
  // item. The two getters below treat both cases alike.
  auto* Criteria = dynamic_cast<TcxFilterControlCriteria*>(GetCriteria());
  if (Criteria == nullptr || Criteria->Control() == nullptr) return -1;
  return Criteria->Control()->OfferedIndexOf(ItemLink());
}

String TcxFilterControlCriteriaItem::GetFieldCaption() {
  const int I = LinkIndex();
  TcxCustomFilterControl* Control = static_cast<TcxFilterControlCriteria*>(GetCriteria())->Control();
  // An index of 0 or more proves that both control and link exist, so the last line needs no
  // further test. An item the link does not offer falls back to the caption remembered when the
  // link's criteria were taken.
  if (I < 0) return Control != nullptr ? Control->UnofferedItemCaption(ItemLink()) : String();
  return Control->Link()->ItemCaption(I);
}

String TcxFilterControlCriteriaItem::GetFieldName() {
  const int I = LinkIndex();
  // Items that are not offered have no field name here, though they may have a caption.
  if (I < 0) return {};
  return static_cast<TcxFilterControlCriteria*>(GetCriteria())->Control()->Link()->ItemFieldName(I);
}

// ---------------------------------------------------------------------------------------------
// Rows

TcxCustomRowViewInfo::TcxCustomRowViewInfo(TcxCustomFilterControl* AControl,
                                           TcxCustomFilterCriteriaItem* ACriteriaItem,
                                           TcxGroupViewInfo* AParent)
    : FButtonText(AParent == nullptr ? cxLoadResourceString(&cxSFilterRootButtonCaption) : String("...")),
      FControl(AControl),
      FCriteriaItem(ACriteriaItem),
      FParent(AParent) {
  // The row enters itself at the end of its parent's list, and from then on the parent owns it.
  // The parent's list must therefore not be added to by the code that creates a row.
  if (AParent != nullptr) {
    FLevel = AParent->Level() + 1;
    AParent->FRows.push_back(this);
  }
}

// A deleted row takes itself out of its parent's list, so rows can be deleted directly without
// leaving a pointer behind. The builder's flat list is not updated here; BuildFlatList has to
// follow.
TcxCustomRowViewInfo::~TcxCustomRowViewInfo() {
  if (FParent != nullptr) {
    auto& Rows = FParent->FRows;
    Rows.erase(std::remove(Rows.begin(), Rows.end(), this), Rows.end());
  }
}

// Without a parent this is the root, with a caption of its own. A group the user adds has no
// criteria list yet and starts with the and operator.
TcxGroupViewInfo::TcxGroupViewInfo(TcxCustomFilterControl* AControl, TcxFilterCriteriaItemList* ACriteriaList,
                                   TcxGroupViewInfo* AParent)
    : TcxCustomRowViewInfo(AControl, ACriteriaList, AParent),
      FBoolOperator(ACriteriaList != nullptr ? ACriteriaList->BoolOperatorKind() : fbkAnd),
      FCaption(cxLoadResourceString(AParent == nullptr ? &cxSFilterRootGroupCaption : &cxSFilterGroupCaption)) {}

// Deletes the children from the last to the first. Each child removes itself from FRows in its
// destructor, and that is what brings the loop to its end.
TcxGroupViewInfo::~TcxGroupViewInfo() {
  while (!FRows.empty()) delete FRows.back();
}

// The operator kind is the index, so the table must keep the order of the enumeration. There is no
// range check here; SelectBoolOperator turns away kinds above fbkNotOr.
String TcxGroupViewInfo::BoolOperatorText() const {
  static const TResStringRec* const Texts[] = {&cxSFilterBoolOperatorAnd, &cxSFilterBoolOperatorOr,
                                               &cxSFilterBoolOperatorNotAnd, &cxSFilterBoolOperatorNotOr};
  return cxLoadResourceString(Texts[FBoolOperator]);
}

TcxConditionViewInfo::TcxConditionViewInfo(TcxCustomFilterControl* AControl, TcxFilterCriteriaItem* ACriteriaItem,
                                           TcxGroupViewInfo* AParent)
    : TcxCustomRowViewInfo(AControl, ACriteriaItem, AParent) {}

TcxConditionViewInfo::~TcxConditionViewInfo() = default;

// The blank tests take no values, and neither do the codes from fcoYesterday on. This relies on
// the numbering: an operator that needs a value must have a code below fcoYesterday.
bool TcxConditionViewInfo::HasValues() const {
  return FOperator != fcoBlanks && FOperator != fcoNonBlanks && FOperator < fcoYesterday;
}

// Used for measuring as well as for drawing, so the gap reserved in CalculateValues fits the text
// painted by DrawRow.
String TcxConditionViewInfo::ValuesSeparator() const {
  if (IsListOperator(FOperator)) return ", ";
  if (IsRangeOperator(FOperator)) return cxLoadResourceString(&cxSFilterAndCaption);
  return {};
}

void TcxConditionViewInfo::SetValue(int AIndex, const Variant& AValue, const String& ADisplayText) {
  // The index is checked by at(), which throws when there is no such value.
  TcxValueInfo& V = FValues.at(size_t(AIndex));
  V.Value = AValue;
  V.DisplayText = ADisplayText;
}

// A condition whose item is not offered, or whose item has no properties, gets the builder's
// default properties. Callers can therefore use the result without a null test.
TcxCustomEditProperties* TcxConditionViewInfo::ItemProperties() const {
  IcxFilterControl* Link = FControl->Link();
  const bool InRange = FControl->HasItems() && FItemIndex >= 0 && FItemIndex < Link->ItemCount();
  TcxCustomEditProperties* Column = InRange ? Link->ItemProperties(FItemIndex) : nullptr;
  return Column != nullptr ? Column : FControl->DefaultProperties();
}

// Rebuilds what depends on the item: the filter helper, the condition's own editor properties, the
// operators offered and the value type. It reads FItemIndex, so that must be set before.
void TcxConditionViewInfo::UpdateEditorProperties() {
  FEditorProperties.reset();
  IcxFilterControl* Link = FControl->Link();
  const bool InRange = FControl->HasItems() && FItemIndex >= 0 && FItemIndex < Link->ItemCount();
  TcxCustomEditProperties* Column = ItemProperties();
  FFilterHelper = FilterEditsController()->FindHelper(Column->ClassType());
  if (FFilterHelper == nullptr) FFilterHelper = TcxFilterTextEditHelper::Class();
  TClass EditClass = FFilterHelper->FilterEditorClass();
  // A helper without a special filter editor leaves the item's own properties class in use.
  // Otherwise the properties must fit the helper's editor, which may be of another class than the
  // item's.
  TClass PropertiesClass = EditClass != nullptr ? EditorPropertiesClass(EditClass) : Column->ClassType();
  // A separate object for this condition, adjusted after the item's properties on the next line,
  // so the row can be given filter settings of its own.
  FEditorProperties = TcxCustomEditProperties::Create(PropertiesClass, nullptr);
  FFilterHelper->AdjustEditorProperties(FEditorProperties.get(), Column, true);
  FSupportedOperators = FFilterHelper->OfferedOperators(Column, true);
  // Null when the item is not offered. The operators then stay as the helper gave them, because
  // the type test below needs a known type to remove the pattern operators.
  FValueType = InRange ? FControl->AdjustValueType(Link->ItemValueType(FItemIndex)) : nullptr;
  FControl->NarrowOperators(this, FSupportedOperators);
  if (FValueType != nullptr && !FValueType->IsText())
    FSupportedOperators &= ~(cxFilterOperatorBit(fcoLike) | cxFilterOperatorBit(fcoNotLike));
}

// Starts over with one empty value, or two for a range. A list begins with one, and AddValue
// appends the others.
void TcxConditionViewInfo::ResetValues() {
  FValues.clear();
  FValues.emplace_back();
  if (IsRangeOperator(FOperator)) FValues.emplace_back();
}

void TcxConditionViewInfo::InitFromCriteriaItem(TcxFilterCriteriaItem* AItem) {
  FItemLink = AItem->ItemLink();
  FItemIndex = FControl->HasItems() ? FControl->OfferedIndexOf(FItemLink) : -1;
  // A condition the link's own filter holds on an item it does not offer is kept as it is;
  // any other item the link does not know leaves nothing to show.
  FItemCaption = FItemIndex >= 0 ? FControl->Link()->ItemCaption(FItemIndex) : FControl->UnofferedItemCaption(FItemLink);
  // An item that is neither offered nor remembered by caption cannot be shown, so the whole
  // rebuilding fails with an error instead of dropping the condition silently.
  if (FItemCaption.empty() && FItemIndex < 0)
    RaiseFilterControlError(cxLoadResourceString(&cxSFilterErrorBuilding));
  // The null test is passed along because the operator shown depends on it as well as on the
  // stored kind.
  FOperator = FilterOperatorFromKind(AItem->OperatorKind(), AItem->IsNullValue(AItem->Value()));
  FValues.clear();
  const Variant& Value = AItem->Value();
  if (Value.IsArray()) {
    // A row holds single values: a range or a list one per element, any other operator one.
    // An array elsewhere (a file written by hand, a condition over several fields) or inside
    // the array is nothing a row can show, edit or write out again.
    const int Low = VarArrayLowBound(Value, 1), High = VarArrayHighBound(Value, 1);
    // A range needs exactly two elements and a list at least one; an array under another operator
    // does not fit. Bounds 0 and 1 suit a range, 0 and 2 do not.
    const bool Fits = IsRangeOperator(FOperator) ? High - Low == 1 : IsListOperator(FOperator) && High >= Low;
    if (!Fits) RaiseFilterControlError(cxLoadResourceString(&cxSFilterErrorBuilding));
    // The display text holds the texts of all elements in one string. When there are fewer texts
    // than values, the remaining values get an empty one: three values with two texts leave the
    // third without.
    const std::vector<String> Texts = cxParseListText(AItem->DisplayValue());
    for (int I = Low; I <= High; ++I) {
      if (Value[I].IsArray()) RaiseFilterControlError(cxLoadResourceString(&cxSFilterErrorBuilding));
      const size_t Piece = size_t(I - Low);
      FValues.push_back({Value[I], Piece < Texts.size() ? Texts[Piece] : String(), TRect{}, nullptr});
    }
  }
  // Reached with an empty list for a single value, since an accepted array has filled at least one
  // element above.
  if (FValues.empty()) FValues.push_back({Value, AItem->DisplayValue(), TRect{}, nullptr});
  // Comes last, as it needs the item index found at the start.
  UpdateEditorProperties();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomFilterControl

TcxCustomFilterControl::TcxCustomFilterControl(TComponent* AOwner) : TcxControl(AOwner) {
  // The criteria come before the root row, which is built from their root list.
  FCriteria = std::make_unique<TcxFilterControlCriteria>(this);
  FDefaultProperties = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), this);
  FRoot = std::make_unique<TcxGroupViewInfo>(this, FCriteria->Root(), nullptr);
  // The root is the first entry of the flat list for the whole life of the control. It is never
  // removed, so code that takes FRows.back() or falls back to FRoot finds a row.
  FRows.push_back(FRoot.get());
  FFocusedRow = FRoot.get();
  FFocus.HitTest = fhtBoolOperator;
  // The change handler goes in after name, colour and style are set, so that preparing the fonts
  // does not ask for a layout.
  for (int I = 0; I < 4; ++I) {
    FFonts[I] = std::make_unique<TFont>();
    FFonts[I]->Assign(Font());
    FFonts[I]->SetColor(PartFontColors[I]);
    FFonts[I]->SetStyle(PartFontStyles(I));
    FFonts[I]->SetOnChange([this](TObject*) { LayoutChanged(); });
  }
  // Values are drawn and edited in one style: the value font, the control's look and feel,
  // and buttons only on the value under the mouse or in focus.
  FValueStyle.reset(static_cast<TcxCustomEditStyle*>(
      TcxContainerStyle::Create(TcxEditStyle::StaticClass(), nullptr, true).release()));
  FValueStyle->SetFont(FFonts[3].get());
  FValueStyle->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
  FValueStyle->SetButtonTransparency(ebtHideUnselected);
  FEditList = std::make_unique<TcxInplaceEditList>();
  FNullString = cxLoadResourceString(&cxSFilterNullString);
  // Arrow keys and characters are taken from the form's navigation. Tab is not among them until
  // SetWantTabs adds it.
  SetWantedKeys(TcxDialogKeyKinds{dkkArrows, dkkChars});
  // The destructor has to remove this listener again, or the format controller would call a
  // destroyed control.
  cxFormatController()->AddListener(this);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetBounds(Left(), Top(), 300, 200);
}

// The view info's class comes from ViewInfoClass, and a C++ constructor would not reach a derived
// class's answer. Until this has run FViewInfo is null, which is why many methods test for it.
void TcxCustomFilterControl::AfterConstruction() {
  TcxControl::AfterConstruction();
  FViewInfo.reset(CreateAs<TcxFilterControlViewInfo>(ViewInfoClass(), this));
}

TClass TcxCustomFilterControl::ViewInfoClass() { return TcxFilterControlViewInfo::StaticClass(); }

TcxCustomFilterControl::~TcxCustomFilterControl() {
  if (TcxFormatController* Formats = cxExistingFormatController()) Formats->RemoveListener(this);
  EndMouseTracking(this);
  if (FListBox != nullptr) {
    // An open list must not call back into a builder that is going away.
    FListBox->Properties()->OnCloseUp = nullptr;
    FListBox->Properties()->OnPopup = nullptr;
    delete FListBox;
    FListBox = nullptr;
  }
  // The editor is taken off the control before the edit list goes, and the list goes before the
  // value style its editors were given.
  if (FValueEditor != nullptr) FValueEditor->SetParent(nullptr);
  FValueEditor = nullptr;
  FEditList.reset();
  // The value editors kept what they remember between edits (a drop-down's size) here; they
  // are gone, and it goes with them.
  delete FEditData;
  FEditData = nullptr;
  FValueStyle.reset();
  // The flat list holds borrowed pointers. The rows themselves are destroyed with the root, which
  // deletes its children.
  FRows.clear();
  FRoot.reset();
  FViewInfo.reset();
  // The fonts outlive this body by a moment, and their handler would call LayoutChanged on a
  // control that is half gone.
  for (auto& F : FFonts) F->SetOnChange(nullptr);
}

// The gate for editing: without a link, or with a link that has no items, most user actions return
// at once.
bool TcxCustomFilterControl::HasItems() { return FLink != nullptr && FLink->ItemCount() > 0; }

// Searches by the identity of the link object, so two items with the same caption are still told
// apart. The result is the link's item index or -1.
int TcxCustomFilterControl::OfferedIndexOf(TObject* AItemLink) {
  if (FLink == nullptr) return -1;
  for (int I = 0; I < FLink->ItemCount(); ++I)
    if (FLink->ItemLinkOf(I) == AItemLink) return I;
  return -1;
}

// An empty result means the item is not known at all, which InitFromCriteriaItem treats as an
// error.
String TcxCustomFilterControl::UnofferedItemCaption(TObject* AItemLink) const {
  const auto It = FUnofferedItems.find(AItemLink);
  return It != FUnofferedItems.end() ? It->second : String();
}

void TcxCustomFilterControl::CollectUnofferedItems(TcxFilterCriteriaItemList* AOwn, TcxFilterCriteriaItemList* ALinks) {
  // The builder's criteria were read from the link's, node for node.
  const int Count = std::min(AOwn->GetCount(), ALinks->GetCount());
  // Walks both trees in step. Where a group meets a condition the pair is skipped, so that a
  // caption is not taken from the wrong node.
  for (int I = 0; I < Count; ++I) {
    TcxCustomFilterCriteriaItem* Own = AOwn->GetItem(I);
    TcxCustomFilterCriteriaItem* Theirs = ALinks->GetItem(I);
    if (Own->IsItemList() != Theirs->IsItemList()) continue;
    if (Own->IsItemList()) {
      CollectUnofferedItems(static_cast<TcxFilterCriteriaItemList*>(Own), static_cast<TcxFilterCriteriaItemList*>(Theirs));
      continue;
    }
    TObject* Link = static_cast<TcxFilterCriteriaItem*>(Own)->ItemLink();
    if (OfferedIndexOf(Link) >= 0) continue;
    // The caption is taken from the link's node, because the builder's own node would look it up
    // in the very map that is being filled. Empty captions are not stored.
    const String Caption = static_cast<TcxFilterCriteriaItem*>(Theirs)->GetFieldCaption();
    if (!Caption.empty()) FUnofferedItems[Link] = Caption;
  }
}

void TcxCustomFilterControl::TakeLinkCriteria(TcxFilterCriteria* ALinkCriteria) {
  // Captions of an earlier link must go first; they are looked up by object address.
  FUnofferedItems.clear();
  // A link may hand out the builder's own criteria. There is then nothing to copy, and nothing to
  // compare them with.
  if (ALinkCriteria == FCriteria.get()) return;
  FCriteria->Assign(ALinkCriteria);
  CollectUnofferedItems(FCriteria->Root(), ALinkCriteria->Root());
}

void TcxCustomFilterControl::NarrowOperators(TcxConditionViewInfo* ACondition, TcxFilterControlOperators& AOperators) {
  (void)ACondition;
  // Criteria that cannot express patterns take both pattern operators from the set, whatever the
  // item's type.
  if (!FCriteria->SupportedLike())
    AOperators &= ~(cxFilterOperatorBit(fcoLike) | cxFilterOperatorBit(fcoNotLike));
}

// For a condition this is the group it stands in; a group is its own answer. New rows are placed
// with the help of this.
TcxGroupViewInfo* TcxCustomFilterControl::GroupOf(TcxCustomRowViewInfo* ARow) {
  if (auto* G = dynamic_cast<TcxGroupViewInfo*>(ARow)) return G;
  return ARow->Parent();
}

void TcxCustomFilterControl::RemoveRows() {
  // An open editor belongs to a condition that is about to be deleted, so it is closed first and
  // its text is dropped.
  if (FValueEditor != nullptr) EndValueEditing(false);
  while (FRoot->RowCount() > 0) delete FRoot->Rows(FRoot->RowCount() - 1);
  // Focus, hot part and flat list may all point to rows just deleted. They go back to the root
  // before a layout or a hit test can use them.
  FRows.assign(1, FRoot.get());
  FFocusedRow = FRoot.get();
  FFocusedValue = 0;
  FFocus.HitTest = fhtBoolOperator;
  FHot = TcxFilterControlHitTestInfo();
  FTopRow = 0;
  FLeftOffset = 0;
}

// Lists a group before its children, to any depth: a root holding A, a group with B, and C becomes
// root, A, group, B, C. Drawing, scrolling and the up and down moves all use this order.
void TcxCustomFilterControl::AddGroupToFlatList(TcxGroupViewInfo* AGroup) {
  FRows.push_back(AGroup);
  for (int I = 0; I < AGroup->RowCount(); ++I) {
    TcxCustomRowViewInfo* Row = AGroup->Rows(I);
    if (auto* G = dynamic_cast<TcxGroupViewInfo*>(Row)) AddGroupToFlatList(G);
    else FRows.push_back(Row);
  }
}

void TcxCustomFilterControl::BuildFlatList() {
  FRows.clear();
  AddGroupToFlatList(FRoot.get());
}

void TcxCustomFilterControl::Clear() {
  RemoveRows();
  FRoot->SetBoolOperator(fbkAnd);
  LayoutChanged();
  // The criteria are cleared inside an update bracket, and the bracket is closed on failure too;
  // otherwise they would stay in the updating state.
  FCriteria->BeginUpdate();
  try {
    FCriteria->Clear();
  } catch (...) {
    FCriteria->EndUpdate();
    throw;
  }
  FCriteria->EndUpdate();
}

void TcxCustomFilterControl::BuildGroupRows(TcxGroupViewInfo* AGroup, TcxFilterCriteriaItemList* AList) {
  for (int I = 0; I < AList->GetCount(); ++I) {
    TcxCustomFilterCriteriaItem* Node = AList->GetItem(I);
    if (Node->IsItemList()) {
      auto* List = static_cast<TcxFilterCriteriaItemList*>(Node);
      // The new group hangs itself under AGroup in its constructor, and the recursion then fills
      // it.
      BuildGroupRows(new TcxGroupViewInfo(this, List, AGroup), List);
    } else {
      auto* Condition = new TcxConditionViewInfo(this, static_cast<TcxFilterCriteriaItem*>(Node), AGroup);
      try {
        Condition->InitFromCriteriaItem(static_cast<TcxFilterCriteriaItem*>(Node));
      } catch (...) {
        // The row has already joined its group. Deleting it removes it there, so the tree keeps
        // only rows that were read completely.
        delete Condition;
        throw;
      }
    }
  }
}

void TcxCustomFilterControl::RebuildRows() {
  RemoveRows();
  FRoot->SetBoolOperator(FCriteria->Root()->BoolOperatorKind());
  try {
    BuildGroupRows(FRoot.get(), FCriteria->Root());
  } catch (...) {
    // Some rows may exist when the error comes. The flat list is made to match them before the
    // error goes on, so the control stays consistent for a caller that handles it.
    BuildFlatList();
    throw;
  }
  BuildFlatList();
  LayoutChanged();
}

// One incomplete condition is enough to stop BuildCriteria from replacing the criteria.
bool TcxCustomFilterControl::AllRowsComplete() {
  return std::all_of(FRows.begin(), FRows.end(), [](TcxCustomRowViewInfo* R) { return R->IsComplete(); });
}

void TcxCustomFilterControl::AddCriteriaItem(TcxFilterCriteriaItemList* AList, TcxConditionViewInfo* C) {
  // A null value is written with the text for blanks, not with whatever text the row still holds.
  auto TextOf = [](const TcxValueInfo& V) { return V.Value.IsNull() ? BlankText() : V.DisplayText; };
  const int Op = C->Operator();
  Variant Value = C->Values(0).Value;
  String Text;
  if (Op == fcoBlanks || Op == fcoNonBlanks) {
    Text = BlankText();
  } else if (IsRangeOperator(Op)) {
    const TcxValueInfo* A = &C->Values(0);
    // If the second bound is missing, the first one serves for both.
    const TcxValueInfo* B = C->ValueCount() > 1 ? &C->Values(1) : A;
    // The bounds are put in ascending order, whichever way the user typed them: 9 and 3 are
    // written as 3 and 9. Just the pointers are exchanged, so the row still shows the values as
    // entered.
    if (cxVarCompare(A->Value, B->Value) > 0) std::swap(A, B);
    Value = VarArrayCreate({0, 1}, varVariant);
    Value.PutElement(0, A->Value);
    Value.PutElement(1, B->Value);
    Text = TextOf(*A) + ";" + TextOf(*B);
  } else if (IsListOperator(Op)) {
    // The values go into an array with the bounds 0 to count - 1, and their texts are joined by
    // semicolons in the same order. Three values give the bounds 0 and 2.
    Value = VarArrayCreate({0, C->ValueCount() - 1}, varVariant);
    for (int I = 0; I < C->ValueCount(); ++I) {
      Value.PutElement(I, C->Values(I).Value);
      if (I > 0) Text += ";";
      Text += TextOf(C->Values(I));
    }
  } else if (Op == fcoEqual || Op == fcoNotEqual) {
    Text = TextOf(C->Values(0));
  } else {
    // For the remaining operators an empty string counts as blank as well. With equal and not
    // equal above, only a null does, so an empty string keeps its own display text there.
    const bool Blank = Value.IsNull() || (VarIsStr(Value) && Value.AsString().empty());
    Text = Blank ? BlankText() : C->Values(0).DisplayText;
  }
  FCriteria->AddItem(AList, C->ItemLink(), FilterOperatorToKind(Op), Value, Text);
}

// A new sublist is created with the and operator as a mere start value; the first line of the
// recursive call replaces it with the group's own.
void TcxCustomFilterControl::FillCriteriaList(TcxFilterCriteriaItemList* AList, TcxGroupViewInfo* AGroup) {
  AList->SetBoolOperatorKind(AGroup->BoolOperator());
  for (int I = 0; I < AGroup->RowCount(); ++I) {
    TcxCustomRowViewInfo* Row = AGroup->Rows(I);
    if (auto* G = dynamic_cast<TcxGroupViewInfo*>(Row)) FillCriteriaList(AList->AddItemList(fbkAnd), G);
    else AddCriteriaItem(AList, static_cast<TcxConditionViewInfo*>(Row));
  }
}

void TcxCustomFilterControl::BuildCriteria() {
  // A value still being typed belongs to the filter. If it is rejected, the exception leaves
  // before the criteria have been touched.
  if (FValueEditor != nullptr) EndValueEditing(true);
  // With an incomplete row the criteria keep what they held before. Callers get no signal of this
  // and go on with the former filter.
  if (!AllRowsComplete()) return;
  FCriteria->BeginUpdate();
  try {
    FCriteria->Clear();
    FillCriteriaList(FCriteria->Root(), FRoot.get());
  } catch (...) {
    FCriteria->EndUpdate();
    throw;
  }
  FCriteria->EndUpdate();
}

// Reads the criteria and then the rows, in that order, since the rows take the captions of items
// not offered from TakeLinkCriteria.
void TcxCustomFilterControl::RebuildFromLinkCriteria() {
  TakeLinkCriteria(FLink->FilterCriteria());
  RebuildRows();
}

void TcxCustomFilterControl::ApplyFilter() {
  if (FLink == nullptr) return;
  TcxFilterCriteria* LinkCriteria = FLink->FilterCriteria();
  if (LinkCriteria == nullptr) return;
  BuildCriteria();
  // When the link uses the builder's own criteria, BuildCriteria has already done the transfer and
  // nothing is copied or read back.
  const bool Other = LinkCriteria != FCriteria.get();
  try {
    if (Other) {
      // Only the tree goes over; the link's options and events stay its own.
      TMemoryStream Tree;
      FCriteria->WriteData(&Tree);
      // The stream stands at its end after writing and has to go back to the start before it is
      // read.
      Tree.SetPosition(0);
      LinkCriteria->ReadData(&Tree);
    }
    if (OnApplyFilter) OnApplyFilter(this);
  } catch (...) {
    // If the transfer or the handler fails, the rows are read from the link again, so the builder
    // shows what the link really holds. The same happens after success, which picks up changes
    // made by the handler.
    if (Other) RebuildFromLinkCriteria();
    throw;
  }
  if (Other) RebuildFromLinkCriteria();
}

void TcxCustomFilterControl::AddCondition(TcxCustomRowViewInfo* ARow) {
  if (!HasItems()) return;
  // Without a given row the condition joins the group of the last row shown. A group given here
  // receives the condition itself, and for a condition its parent does.
  TcxGroupViewInfo* Target = GroupOf(ARow != nullptr ? ARow : FRows.back());
  auto* Condition = new TcxConditionViewInfo(this, nullptr, Target);
  // The index -1 makes SelectItem take the first item and set operator and values to match it.
  SelectItem(Condition, -1);
  // Has to come before the focus moves, which look the new row up in FRows.
  BuildFlatList();
  // The rows scroll until the add-condition button shows, then the new row's item takes
  // the focus.
  SetFocusedPart(Condition, fhtAddCondition);
  SetFocusedPart(Condition, fhtItem);
}

// A group gets its first condition at once, so an empty group does not appear. AddCondition also
// rebuilds the flat list for both new rows.
void TcxCustomFilterControl::AddGroup() {
  if (!HasItems()) return;
  auto* Group = new TcxGroupViewInfo(this, nullptr, GroupOf(FFocusedRow));
  AddCondition(Group);
}

void TcxCustomFilterControl::RemoveRow() {
  if (!HasItems() || FFocusedRow == nullptr || FFocusedRow == FRoot.get()) return;
  // Starts at the focused row and climbs while the parent would be left empty. With root, G1, G2
  // and a single condition nested in each other, removing the condition removes G1 and all below
  // it.
  TcxCustomRowViewInfo* Row = FFocusedRow;
  while (Row->Parent() != FRoot.get() && Row->Parent()->RowCount() == 1) Row = Row->Parent();
  const auto It = std::find(FRows.begin(), FRows.end(), Row);
  // Found before the deletion. A removed group's children stand after it in the flat list, so the
  // row before it survives and can take the focus.
  TcxCustomRowViewInfo* Previous = It != FRows.begin() && It != FRows.end() ? *(It - 1) : FRoot.get();
  delete Row;
  // The hot row may be among those deleted; it must be forgotten before the next layout compares
  // pointers.
  FHot = TcxFilterControlHitTestInfo();
  BuildFlatList();
  SetFocusedPart(Previous, dynamic_cast<TcxGroupViewInfo*>(Previous) ? fhtBoolOperator : fhtItem);
}

void TcxCustomFilterControl::AddValue() {
  auto* C = dynamic_cast<TcxConditionViewInfo*>(FFocusedRow);
  if (!HasItems() || C == nullptr || !C->CanEditValues() || !IsListOperator(C->Operator())) return;
  C->FValues.emplace_back();
  // Focusing the new value recalculates the row, so the width used below already includes it. With
  // the widest row at 420 and a client width of 300 the offset becomes 122.
  SetFocusedPart(C, fhtValue, C->ValueCount() - 1);
  // The rows' own area: the border and a shown vertical scroll bar are not room for the
  // row's end, which would otherwise hide the "+" button beneath them.
  FLeftOffset = std::max(0, (FViewInfo ? FViewInfo->MaxRowWidth() : 0) - GetClientBounds().Width() + 2);
  LayoutChanged();
}

void TcxCustomFilterControl::RemoveValue() {
  auto* C = dynamic_cast<TcxConditionViewInfo*>(FFocusedRow);
  // The last value of a list cannot be removed: a list condition needs at least one.
  if (!HasItems() || C == nullptr || !C->CanEditValues() || !IsListOperator(C->Operator()) || C->ValueCount() < 2)
    return;
  if (FFocusedValue < 0 || FFocusedValue >= C->ValueCount()) return;
  C->FValues.erase(C->FValues.begin() + FFocusedValue);
  // The focus goes to the value before the removed one: removing index 2 focuses 1, and removing
  // index 0 stays at 0.
  SetFocusedPart(C, fhtValue, std::max(0, FFocusedValue - 1));
}

void TcxCustomFilterControl::SelectItem(TcxConditionViewInfo* ACondition, int AIndex) {
  if (!HasItems() || ACondition == nullptr) return;
  // Choosing the same item again keeps operator and values as they are.
  if (AIndex >= 0 && AIndex == ACondition->FItemIndex) return;
  // The values are reset below and the editor properties replaced, so an open value editor
  // has nothing left to write back; its cached editor goes too, so that the next editing
  // starts with one prepared for the new item.
  if (TcxCustomEdit* Edit = FValueEditor) {
    // Asked before the editor is hidden, because it cannot hold the focus afterwards.
    const bool HadFocus = Edit->IsEditFocused();
    EndValueEditing(false);
    FEditList->DisposeEdit(Edit->Properties());
    if (HadFocus && CanFocus()) SetFocus();
  }
  // A new condition takes the first item.
  if (AIndex < 0 || AIndex >= FLink->ItemCount()) AIndex = 0;
  ACondition->FItemIndex = AIndex;
  ACondition->FItemLink = FLink->ItemLinkOf(AIndex);
  ACondition->FItemCaption = FLink->ItemCaption(AIndex);
  ACondition->UpdateEditorProperties();
  const TcxFilterControlOperators Ops = ACondition->SupportedOperators();
  // Text items start with the pattern operator where it is supported. Other items take the
  // supported operator with the lowest code.
  ACondition->FOperator = cxFilterOperatorIn(fcoLike, Ops) && IsStringType(ACondition->ValueType())
                              ? int(fcoLike)
                              : LowestCode(Ops);
  // Needs the operator chosen above, as it decides between one and two values.
  ACondition->ResetValues();
  LayoutChanged();
}

// Keeps as many values as the new operator can use. Going from a list of four to a range leaves
// the first two, and going on to a single-value operator leaves the first.
void TcxCustomFilterControl::SelectOperator(TcxConditionViewInfo* ACondition, int ACode) {
  if (!HasItems() || ACondition == nullptr || !ACondition->CanEditValues()) return;
  ACondition->FOperator = ACode;
  auto& Values = ACondition->FValues;
  if (!ACondition->HasValues()) {
    // A row without values still holds one empty entry, because AddCriteriaItem reads the value at
    // index 0 for each operator.
    Values.assign(1, TcxValueInfo());
  } else if (IsRangeOperator(ACode)) {
    if (Values.size() > 2) Values.resize(2);
    if (Values.size() < 2) Values.emplace_back();
  } else if (!IsListOperator(ACode)) {
    if (Values.size() > 1) Values.resize(1);
    if (Values.empty()) Values.emplace_back();
  }
  if (ACondition->HasValues()) SetFocusedPart(ACondition, fhtValue, 0);
  else LayoutChanged();
}

void TcxCustomFilterControl::SelectBoolOperator(TcxGroupViewInfo* AGroup, TcxFilterBoolOperatorKind AKind) {
  // The upper bound matters: the kind is later used as an index into the table of operator texts.
  if (!HasItems() || AGroup == nullptr || AKind > fbkNotOr) return;
  AGroup->SetBoolOperator(AKind);
  LayoutChanged();
}

String TcxCustomFilterControl::FilterDisplayText() {
  BuildCriteria();
  // Without conditions the result is an empty string, and the criteria are not asked for a text.
  return FCriteria->Root()->GetCount() == 0 ? String() : FCriteria->FilterCaption();
}

String TcxCustomFilterControl::FilterExpressionText() {
  BuildCriteria();
  return FCriteria->Root()->GetCount() == 0 ? String() : FCriteria->FilterText();
}

void TcxCustomFilterControl::SaveToStream(TStream* AStream) {
  // Takes an open value editor and the current rows into the criteria, which are what is written.
  BuildCriteria();
  FCriteria->WriteData(AStream);
}

void TcxCustomFilterControl::SaveToFile(const String& AFileName) {
  // The filter is made in memory first, so a filter that cannot be built leaves an existing
  // file as it was.
  TMemoryStream Data;
  // Creating the file empties it, so everything that can fail in building the filter has to happen
  // before that line.
  SaveToStream(&Data);
  TFileStream File(AFileName, fmCreate);
  Data.SetPosition(0);
  File.CopyFrom(&Data, Data.Size());
}

void TcxCustomFilterControl::LoadFromStream(TStream* AStream) {
  if (!HasItems()) RaiseFilterControlError(cxLoadResourceString(&cxSFilterErrorBuilding));
  // A damaged or foreign stream leaves the builder with the filter it had; the error says
  // what went wrong (a read error of the stream, or a filter the builder cannot show).
  TMemoryStream Backup;
  // The criteria are saved, not the rows, so the way back runs through RebuildRows as well.
  FCriteria->WriteData(&Backup);
  try {
    Clear();
    FCriteria->ReadData(AStream);
    RebuildRows();
  } catch (...) {
    Backup.SetPosition(0);
    try {
      FCriteria->ReadData(&Backup);
      RebuildRows();
    } catch (...) {
      // If even the former filter cannot be shown again, the builder is left empty rather than
      // half filled.
      Clear();
    }
    // Passes on the error of the load itself; an error inside the inner block has been dealt with
    // by then and does not replace it.
    throw;
  }
}

void TcxCustomFilterControl::LoadFromFile(const String& AFileName) {
  TFileStream File(AFileName, fmOpenRead);
  LoadFromStream(&File);
}

// ---------------------------------------------------------------------------------------------
// TcxFilterControl

TcxFilterControl::~TcxFilterControl() {
  // The link component may live longer than the builder and must not notify it any more.
  if (FLinkComponent != nullptr) FLinkComponent->RemoveFreeNotification(this);
}

void TcxFilterControl::SetLinkComponent(TComponent* Value) {
  if (Value == nullptr) {
    if (FLinkComponent != nullptr) FLinkComponent->RemoveFreeNotification(this);
    FLinkComponent = nullptr;
    // The link goes before Clear, so nothing that runs while the rows are emptied can still ask it
    // for items.
    SetLink(nullptr);
    Clear();
    return;
  }
  auto* Link = dynamic_cast<IcxFilterControl*>(Value);
  // A component that is not a filter link is ignored, and the former link stays in place.
  if (Link == nullptr) return;
  // The old component is released before the new one is entered. Setting the same component again
  // thus ends with one notification, and the criteria are read anew.
  if (FLinkComponent != nullptr) FLinkComponent->RemoveFreeNotification(this);
  FLinkComponent = Value;
  FLinkComponent->FreeNotification(this);
  SetLink(Link);
  TcxFilterCriteria* LinkCriteria = Link->FilterCriteria();
  if (LinkCriteria == nullptr) {
    Clear();
    return;
  }
  TakeLinkCriteria(LinkCriteria);
  RebuildRows();
}

void TcxFilterControl::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomFilterControl::Notification(AComponent, Operation);
  // The component is being destroyed: the pointer is dropped at once and nothing more is asked of
  // it. The builder goes on without a link and empty.
  if (Operation == opRemove && AComponent == FLinkComponent) {
    FLinkComponent = nullptr;
    SetLink(nullptr);
    Clear();
  }
}

// ---------------------------------------------------------------------------------------------
// Layout of the rows

namespace {

TcxButtonState PartButtonState(TcxCustomFilterControl* C, TcxCustomRowViewInfo* ARow, Byte APart) {
  // The tests go by precedence: disabled, then focused, then hot, then normal. A focused button
  // under the mouse therefore keeps its focused look.
  if (!C->ViewInfo()->Enabled()) return cxbsDisabled;
  if (C->FocusedRow() == ARow && C->FocusInfo().HitTest == APart) return cxbsDefault;
  if (C->HotTrackAllowed() && C->HotInfo().Row == ARow && C->HotInfo().HitTest == APart) return cxbsHot;
  return cxbsNormal;
}

// A text's rectangle: left at X, centred vertically in the row, one pixel around.
TRect WordRect(TcxCanvas* ACanvas, TFont* AFont, const String& AText, int X, const TRect& ARow) {
  ACanvas->Font()->Assign(AFont);
  // An empty text is measured as one space, so the word still has a place that can be clicked.
  const TSize Size = ACanvas->TextExtent(AText.empty() ? String(" ") : AText);
  // The two pixels are the margin around the text. In a row that starts at 100 and is 30 high, a
  // text of 14 gets its top at 100 + (30 - 14 - 2) / 2 = 107 and its bottom at 107 + 16 = 123.
  const int Top = ARow.Top + (ARow.Height() - Size.cy - 2) / 2;
  return TRect{X, Top, X + Size.cx + 2, Top + Size.cy + 2};
}

}  // namespace

int TcxCustomRowViewInfo::RowWidth() { return FButtonRect.Width() + FIndent + 5 + 16; }

// Lays out the part common to all rows: position, indent and button. The derived versions call it
// first, because their words start at the right edge of this button.
void TcxCustomRowViewInfo::Calculate(const TRect& ARowRect) {
  TcxCustomFilterControl* C = FControl;
  TcxCanvas* Canvas = C->ViewInfo()->Canvas();
  FRowRect = ARowRect;
  const int H = C->RowHeight();
  FIndent = FLevel * H;
  Canvas->Font()->Assign(C->Font());
  // The root's caption gets the width of two digits as extra room. The other buttons count one
  // digit width for each character of their text, so three dots take three.
  const int Width = FParent == nullptr ? Canvas->TextWidth(FButtonText + "00")
                                       : Canvas->TextWidth("0") * int(FButtonText.size());
  const int Top = ARowRect.Top + 2;
  // Each level is indented by one row height. With rows 30 high, level 2 in a row at 0, 90 puts
  // the button's left edge at 60 + 4 = 64 and its top at 92.
  FButtonRect = TRect{ARowRect.Left + FIndent + 4, Top, ARowRect.Left + FIndent + 4 + Width, Top + H - 4};
  FButtonState = PartButtonState(C, this, fhtButton);
}

void TcxCustomRowViewInfo::HitTest(TPoint P, TcxFilterControlHitTestInfo& AInfo) {
  if (PtInRect(FButtonRect, P)) AInfo.HitTest = fhtButton;
}

// The words follow each other from left to right with gaps of 8 pixels, so the order of these
// lines is the order on the screen.
void TcxGroupViewInfo::Calculate(const TRect& ARowRect) {
  TcxCustomRowViewInfo::Calculate(ARowRect);
  TcxCanvas* Canvas = FControl->ViewInfo()->Canvas();
  FBoolOperatorRect = WordRect(Canvas, FControl->PartFont(0), BoolOperatorText(), FButtonRect.Right + 8, ARowRect);
  FCaptionRect = WordRect(Canvas, FControl->Font(), FCaption, FBoolOperatorRect.Right + 8, ARowRect);
}

int TcxGroupViewInfo::RowWidth() {
  return FButtonRect.Width() + FIndent + 5 + FBoolOperatorRect.Width() + FCaptionRect.Width() + 16;
}

// The button is tested first by the common part, and the operator counts only when nothing was hit
// there. The caption cannot be hit.
void TcxGroupViewInfo::HitTest(TPoint P, TcxFilterControlHitTestInfo& AInfo) {
  TcxCustomRowViewInfo::HitTest(P, AInfo);
  if (AInfo.HitTest == fhtNone && PtInRect(FBoolOperatorRect, P)) AInfo.HitTest = fhtBoolOperator;
}

// What is drawn can differ from what is stored: a null shows the control's null text, and some
// helpers show the display text instead of the value.
Variant TcxConditionViewInfo::ShownValue(int AIndex) const {
  const TcxValueInfo& V = Values(AIndex);
  if (V.Value.IsNull()) return Variant(FControl->NullString());
  if (FFilterHelper != nullptr && FFilterHelper->ShowsDisplayText()) return Variant(V.DisplayText);
  return V.Value;
}

// Goes together with ShownValue: the null text is a plain string, so it is drawn with the default
// properties and not with those of, say, a date editor.
TcxCustomEditProperties* TcxConditionViewInfo::ShownProperties(int AIndex) const {
  if (Values(AIndex).Value.IsNull() || FEditorProperties == nullptr) return FControl->DefaultProperties();
  return FEditorProperties.get();
}

void TcxConditionViewInfo::Calculate(const TRect& ARowRect) {
  TcxCustomRowViewInfo::Calculate(ARowRect);
  TcxCanvas* Canvas = FControl->ViewInfo()->Canvas();
  FItemRect = WordRect(Canvas, FControl->PartFont(1), FItemCaption, FButtonRect.Right + 8, ARowRect);
  FOperatorRect = WordRect(Canvas, FControl->PartFont(2), OperatorText(), FItemRect.Right + 8, ARowRect);
  // Comes last, since the first value starts at the right edge of the operator.
  CalculateValues();
}

void TcxConditionViewInfo::CalculateValues() {
  FAddValueRect = TRect{};
  if (!HasValues()) {
    // Old rectangles and view infos are cleared, so a row that lost its values through a new
    // operator leaves nothing to draw or to hit.
    for (TcxValueInfo& V : FValues) {
      V.Rect = TRect{};
      V.ViewInfo.reset();
    }
    return;
  }
  TcxCustomFilterControl* C = FControl;
  TcxFilterControlViewInfo* Info = C->ViewInfo();
  TcxCanvas* Canvas = Info->Canvas();
  TFont* Font = C->PartFont(3);
  TcxCustomEditStyle* Style = C->ValueStyle();
  const bool Range = IsRangeOperator(FOperator), List = IsListOperator(FOperator);
  Canvas->Font()->Assign(Font);
  int X = FOperatorRect.Right + 8;
  // Leaves room for the opening bracket that DrawRow paints between operator and first value.
  if (List) X += Canvas->TextWidth("(");
  const int SeparatorWidth = Canvas->TextWidth(ValuesSeparator());
  const TcxFilterControlHitTestInfo& Focus = C->FocusInfo();
  const TcxFilterControlHitTestInfo& Hot = C->HotInfo();
  for (int I = 0; I < ValueCount(); ++I) {
    TcxValueInfo& V = FValues[size_t(I)];
    // A value is active under the mouse, as long as no drop-down is open, or when it has the focus
    // inside the control. An active value gets the window colour, a minimum width and perhaps
    // buttons, so the values after it can move.
    const bool Active = C->HotTrackAllowed() &&
                        ((Hot.Row == this && Hot.HitTest == fhtValue && Hot.ValueIndex == I &&
                          C->DropDownState() == fddNone) ||
                         (C->IsFocusedInside() && C->FocusedRow() == this && Focus.HitTest == fhtValue &&
                          C->FocusedValue() == I));
    TcxCustomEditProperties* P = ShownProperties(I);
    const Variant Shown = ShownValue(I);
    // The properties are borrowed for drawing: they tell nobody, and no bound field's
    // defaults reach the value.
    IcxEditDefaultValuesProvider* Provider = P->GetDefaultValuesProvider();
    // The same properties object may serve other values and other controls. The lock and the
    // removed provider are undone below on success and on failure alike; missing that would leave
    // the object mute.
    P->SetChangedLocked(true);
    P->SetDefaultValuesProvider(nullptr);
    try {
      auto ViewData = P->CreateViewData(Style, true);
      // The view info is reused between layouts and made anew only when the properties ask for
      // another class, as after a change between null and a real value.
      if (!V.ViewInfo || V.ViewInfo->ClassType() != P->GetViewInfoClass())
        V.ViewInfo.reset(CreateAs<TcxCustomEditViewInfo>(P->GetViewInfoClass()));
      Style->SetTextColor(Font->Color());
      // Buttons show on the active value, and only for editors that keep them when filtering.
      const bool Buttons = Active && TcxCustomFilterEditHelper::Class()->KeepsEditButtons(P);
      Style->SetButtonTransparency(Buttons ? ebtNone : ebtHideInactive);
      TcxEditSizeProperties SizeProperties;
      SizeProperties.MaxLineCount = 1;
      SizeProperties.Width = -1;
      TSize Size{0, 0};
      ViewData->GetEditSize(Canvas, Shown, SizeProperties, Size);
      // An active value gets at least the width that StartValueEditing gives its editor, so the
      // row does not jump when editing begins.
      if (Active) Size.cx = std::max<int>(Size.cx, Info->MinValueWidth());
      const int Top = FRowRect.Top + (FRowRect.Height() - int(Size.cy)) / 2;
      V.Rect = TRect{X, Top, X + int(Size.cx), Top + int(Size.cy)};
      Style->SetColor(Active ? clWindow : C->Color());
      ViewData->Calculate(Canvas, V.Rect, NoMouse, 0, {}, V.ViewInfo.get(), false);
      ViewData->CalculateValueDependentInfo(Canvas, Shown, V.ViewInfo.get());
    } catch (...) {
      P->SetDefaultValuesProvider(Provider);
      P->SetChangedLocked(false);
      throw;
    }
    P->SetDefaultValuesProvider(Provider);
    P->SetChangedLocked(false);
    // The next value starts behind the separator: with a value ending at 200 and a separator 12
    // wide, at 200 + 12 + 8 = 220.
    X = V.Rect.Right + ((Range || List) ? SeparatorWidth + 8 : 4);
  }
  if (List) {
    const TRect& Last = FValues.back().Rect;
    // Room for the closing bracket and one digit of space before the button that adds a value.
    const int Left = Last.Right + Canvas->TextWidth(")0");
    const int Top = FRowRect.Top + 2;
    FAddValueRect = TRect{Left, Top, Left + Canvas->TextWidth("000"), Top + C->RowHeight() - 4};
    FAddValueState = PartButtonState(C, this, fhtAddValue);
  }
}

// Sums the parts of the row for the horizontal scroll range. For a list the add button is the
// right end, otherwise the last value.
int TcxConditionViewInfo::RowWidth() {
  int Values = 0;
  if (IsListOperator(FOperator)) Values = FAddValueRect.Right - FOperatorRect.Right;
  else if (HasValues() && !FValues.empty()) Values = FValues.back().Rect.Right - FOperatorRect.Right;
  return FButtonRect.Width() + FIndent + 5 + FItemRect.Width() + FOperatorRect.Width() + Values + 16;
}

// The first part that contains the point wins. Rows without a list have an empty add button
// rectangle, so that test fails for them by itself.
void TcxConditionViewInfo::HitTest(TPoint P, TcxFilterControlHitTestInfo& AInfo) {
  TcxCustomRowViewInfo::HitTest(P, AInfo);
  if (AInfo.HitTest != fhtNone) return;
  if (PtInRect(FItemRect, P)) AInfo.HitTest = fhtItem;
  else if (PtInRect(FOperatorRect, P)) AInfo.HitTest = fhtOperator;
  else if (PtInRect(FAddValueRect, P)) AInfo.HitTest = fhtAddValue;
  else if (HasValues())
    for (int I = 0; I < ValueCount(); ++I)
      if (PtInRect(FValues[size_t(I)].Rect, P)) {
        AInfo.HitTest = fhtValue;
        AInfo.ValueIndex = I;
        break;
      }
}

// ---------------------------------------------------------------------------------------------
// TcxFilterControlViewInfo

TcxFilterControlViewInfo::TcxFilterControlViewInfo(TcxCustomFilterControl* AControl)
    : FControl(AControl),
      FAddConditionCaption(cxLoadResourceString(&cxSFilterAddConditionCaption)),
      FPainter(std::make_unique<TcxFilterControlPainter>(AControl)) {}

TcxFilterControlViewInfo::~TcxFilterControlViewInfo() = default;

// Measuring and painting both happen on a bitmap in memory, so text can be measured before the
// window is painted. The bitmap follows the control's size and is at least 1 by 1, as a size of
// zero could not be drawn on.
TcxCanvas* TcxFilterControlViewInfo::Canvas() {
  if (!FBitmap) {
    FBitmap = std::make_unique<TBitmap>();
    FCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
  }
  const int W = std::max(1, FControl->Width()), H = std::max(1, FControl->Height());
  if (FBitmap->Width() != W || FBitmap->Height() != H) FBitmap->SetSize(W, H);
  return FCanvas.get();
}

void TcxFilterControlViewInfo::Calculate() {
  TcxCustomFilterControl* C = FControl;
  TcxCanvas* Canvas = this->Canvas();
  // Recorded for the whole layout: a builder without items is drawn as disabled even though the
  // control itself is enabled.
  FEnabled = C->HasItems() && C->Enabled();
  Canvas->Font()->Assign(C->Font());
  int H = Canvas->TextHeight("Qq");
  // Rows share one height, taken from the tallest of the control font, the three word fonts and a
  // value editor.
  for (int I = 0; I < 3; ++I) {
    Canvas->Font()->Assign(C->PartFont(I));
    H = std::max(H, Canvas->TextHeight("Qq"));
  }
  // A value editor of the default properties must fit.
  TcxEditSizeProperties SizeProperties;
  SizeProperties.MaxLineCount = 1;
  SizeProperties.Width = -1;
  TSize EditorSize{0, 0};
  C->DefaultProperties()->GetEditSize(Canvas, C->ValueStyle(), true, Variant(String("Yy")), SizeProperties,
                                      EditorSize);
  H = std::max(H, int(EditorSize.cy));
  // Half as much again gives air around the words: a tallest part of 20 gives rows of 30.
  FRowHeight = MulDiv(H, 3, 2);
  Canvas->Font()->Assign(C->Font());
  FMinValueWidth = 12 * Canvas->TextWidth("0");
  const TRect Client = C->GetClientBounds();
  // The layout starts above the client area when rows are scrolled off. With three rows scrolled,
  // a row height of 30 and a client top of 1 the first row starts at 1 - 90 = -89, so each row has
  // a true rectangle whether visible or not.
  TRect R{Client.Left - C->LeftOffset(), Client.Top - C->TopRow() * FRowHeight, Client.Right, 0};
  R.Bottom = R.Top + FRowHeight;
  FMaxRowWidth = 0;
  for (int I = 0; I < C->RowCount(); ++I) {
    TcxCustomRowViewInfo* Row = C->Rows(I);
    Row->Calculate(R);
    FMaxRowWidth = std::max(FMaxRowWidth, Row->RowWidth());
    OffsetRect(R, 0, FRowHeight);
  }
  // The root makes sure there is a last row. R has already moved one row beyond it, which is where
  // the add-condition button stands, indented like that row.
  TcxCustomRowViewInfo* Last = C->Rows(C->RowCount() - 1);
  Canvas->Font()->Assign(C->Font());
  const int Width = Canvas->TextWidth(FAddConditionCaption + "00");
  const int Left = R.Left + Last->Indent() + 4;
  FAddConditionRect = TRect{Left, R.Top + 2, Left + Width, R.Top + FRowHeight - 2};
  FMaxRowWidth = std::max(FMaxRowWidth, Width + Last->Indent() + 4);
  // Both follow the rows: the button has its rectangle by now, and the focus rectangle is copied
  // from a part of the focused row.
  CalculateAddConditionState();
  CalculateFocusRect();
}

// Reports whether the state changed, so that MouseMove repaints the button only when it looks
// different.
bool TcxFilterControlViewInfo::CalculateAddConditionState() {
  const TcxButtonState Old = FAddConditionState;
  if (!FEnabled) FAddConditionState = cxbsDisabled;
  else if (FControl->FocusInfo().HitTest == fhtAddCondition) FAddConditionState = cxbsDefault;
  else if (FControl->HotTrackAllowed() && FControl->HotInfo().HitTest == fhtAddCondition) FAddConditionState = cxbsHot;
  else FAddConditionState = cxbsNormal;
  return FAddConditionState != Old;
}

void TcxFilterControlViewInfo::CalculateFocusRect() {
  TcxCustomFilterControl* C = FControl;
  FFocusRect = TRect{};
  // Without items there is no part to focus, so the frame runs around the whole client area.
  if (!C->HasItems()) {
    FFocusRect = C->GetClientBounds();
    InflateRect(FFocusRect, -2, -2);
    return;
  }
  const int Part = C->FocusInfo().HitTest;
  if (auto* G = dynamic_cast<TcxGroupViewInfo*>(C->FocusedRow())) {
    if (Part == fhtBoolOperator) FFocusRect = G->BoolOperatorRect();
  } else if (auto* Cond = dynamic_cast<TcxConditionViewInfo*>(C->FocusedRow())) {
    const int V = C->FocusedValue();
    if (Part == fhtItem) FFocusRect = Cond->ItemRect();
    else if (Part == fhtOperator) FFocusRect = Cond->OperatorRect();
    else if (Part == fhtValue && V >= 0 && V < Cond->ValueCount()) FFocusRect = Cond->Values(V).Rect;
  }
  // Buttons have no focus rectangle here; they show the focus by their state. Their rectangle
  // stays empty, which is tested because widening an empty one would give a small visible frame.
  if (!IsRectEmpty(FFocusRect)) InflateRect(FFocusRect, 1, 1);
}

void TcxFilterControlViewInfo::HitTest(TShiftState AShift, TPoint P, TcxFilterControlHitTestInfo& AInfo) {
  TcxCustomFilterControl* C = FControl;
  AInfo = TcxFilterControlHitTestInfo();
  AInfo.Mouse = P;
  AInfo.Shift = AShift;
  // The row is filled in even when no part is hit, with the focused row or the root. Callers tell
  // a miss by HitTest, not by the row.
  AInfo.Row = C->FocusedRow() != nullptr ? C->FocusedRow() : C->Root();
  if (!PtInRect(C->GetClientBounds(), P)) return;
  // Tested before the rows, and the rows above the first visible one are not tested at all.
  if (PtInRect(FAddConditionRect, P)) {
    AInfo.HitTest = fhtAddCondition;
    return;
  }
  for (int I = std::max(0, C->TopRow()); I < C->RowCount(); ++I)
    if (PtInRect(C->Rows(I)->RowRect(), P)) {
      AInfo.Row = C->Rows(I);
      C->Rows(I)->HitTest(P, AInfo);
      break;
    }
}

void TcxFilterControlViewInfo::Paint() {
  TcxCustomFilterControl* C = FControl;
  TcxCanvas* Canvas = this->Canvas();
  const TRect Client = C->GetClientBounds();
  Canvas->SetBrushColor(C->Color());
  Canvas->FillRect(Client);
  // Starts at the first visible row and stops after the first one that begins below the client
  // area.
  for (int I = std::max(0, C->TopRow()); I < C->RowCount(); ++I) {
    FPainter->DrawRow(C->Rows(I));
    if (C->Rows(I)->RowRect().Top > Client.Bottom) break;
  }
  Canvas->Font()->Assign(C->Font());
  C->GetPainterClass()->DrawButton(Canvas, FAddConditionRect, FAddConditionCaption, FAddConditionState);
  if (!IsRectEmpty(FFocusRect) && C->IsFocusedInside()) Canvas->DrawFocusRect(FFocusRect);
  // The border goes over the rows, because their rectangles can reach beneath it when the control
  // is scrolled.
  C->GetPainterClass()->DrawControlBorder(Canvas, C->GetBounds());
  const TRect All{0, 0, C->Width(), C->Height()};
  // The finished picture is copied in one step, so the window does not show the rows being cleared
  // and redrawn.
  C->Canvas()->CopyRect(All, FBitmap->Canvas(), All);
}

// ---------------------------------------------------------------------------------------------
// TcxFilterControlPainter

void TcxFilterControlPainter::DrawText(const String& AText, int X, int Y, TFont* AFont, bool AOpaque) {
  TCanvas* C = FControl->ViewInfo()->Canvas()->Canvas();
  C->Font()->Assign(AFont);
  C->Brush()->SetStyle(AOpaque ? bsSolid : bsClear);
  if (AOpaque) C->Brush()->SetColor(FControl->Color());
  // A disabled text looks engraved: a light copy one pixel lower and to the right, then the dark
  // one over it. The brush is cleared in between, or the second text's background would wipe out
  // the first.
  if (!FControl->ViewInfo()->Enabled()) {
    C->Font()->SetColor(clBtnHighlight);
    C->TextOut(X + 1, Y + 1, AText);
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetColor(clBtnShadow);
  }
  C->TextOut(X, Y, AText);
  // The canvas is shared with the other drawing, which expects a solid brush.
  C->Brush()->SetStyle(bsSolid);
}

void TcxFilterControlPainter::DrawLevelLines(TcxCustomRowViewInfo* ARow) {
  TcxGroupViewInfo* Parent = ARow->Parent();
  // The root hangs on nothing, so it gets no lines.
  if (Parent == nullptr) return;
  TcxCanvas* Canvas = FControl->ViewInfo()->Canvas();
  const TRect& R = ARow->RowRect();
  const int Half = ARow->ButtonRect().Width() / 2;
  const int H = FControl->RowHeight() / 2;
  // One pixel wide, dotted by a checker pattern laid from the picture's origin: its pixels
  // where x and y are both even or both odd take the control's colour, the others the dark
  // shadow colour.
  auto Dotted = [&](int X1, int Y1, int X2, int Y2) {
    for (int X = X1; X <= X2; ++X)
      for (int Y = Y1; Y <= Y2; ++Y)
        if (((X + Y) & 1) != 0) Canvas->SetPixel(X, Y, cl3DDkShadow);
  };
  auto IsLast = [](TcxCustomRowViewInfo* ARowInfo) {
    // Decides whether a vertical line must go on below a row: it does as long as the parent has
    // another child after it.
    TcxGroupViewInfo* P = ARowInfo->Parent();
    return P == nullptr || P->Rows(P->RowCount() - 1) == ARowInfo;
  };
  // The line hangs under the parent's button. Half is taken from the row's own button and not from
  // the parent's, since the root's button is wider; the line thus keeps the same distance from the
  // left edge at each level.
  const int X = Parent->ButtonRect().Left + Half;
  // The upper half is always drawn and links the row to what stands above it. The lower half
  // follows only when a sibling comes later, and the horizontal piece ends three pixels before the
  // button.
  Dotted(X, R.Top, X, R.Top + H - 1);
  if (!IsLast(ARow)) Dotted(X, R.Top + H, X, R.Top + 2 * H);
  Dotted(X, R.Top + H, ARow->ButtonRect().Left - 3, R.Top + H);
  // Goes through the ancestors: each one with a later sibling needs its line to pass through this
  // row, full height, to reach that sibling.
  for (TcxCustomRowViewInfo* A = Parent; A->Parent() != nullptr; A = A->Parent())
    if (!IsLast(A)) {
      const int AX = A->Parent()->ButtonRect().Left + Half;
      Dotted(AX, R.Top, AX, R.Bottom - 1);
    }
}

void TcxFilterControlPainter::DrawRow(TcxCustomRowViewInfo* ARow) {
  TcxCustomFilterControl* Control = FControl;
  TcxCanvas* C = Control->ViewInfo()->Canvas();
  C->SetBrushColor(Control->Color());
  C->FillRect(ARow->RowRect());
  if (Control->ShowLevelLines() && ARow->Level() > 0) DrawLevelLines(ARow);
  C->Font()->Assign(Control->Font());
  Control->GetPainterClass()->DrawButton(C, ARow->ButtonRect(), ARow->ButtonText(), ARow->ButtonState());
  if (auto* G = dynamic_cast<TcxGroupViewInfo*>(ARow)) {
    DrawText(G->Caption(), G->CaptionRect().Left, G->CaptionRect().Top + 1, Control->Font(), false);
    DrawText(G->BoolOperatorText(), G->BoolOperatorRect().Left + 1, G->BoolOperatorRect().Top + 1,
             Control->PartFont(0), false);
    return;
  }
  // A row that is not a group is a condition; there is no third kind, so the cast needs no test.
  auto* Cond = static_cast<TcxConditionViewInfo*>(ARow);
  DrawText(Cond->ItemCaption(), Cond->ItemRect().Left + 1, Cond->ItemRect().Top + 1, Control->PartFont(1), false);
  DrawText(Cond->OperatorText(), Cond->OperatorRect().Left + 1, Cond->OperatorRect().Top + 1, Control->PartFont(2),
           false);
  if (!Cond->HasValues()) return;
  const bool Range = IsRangeOperator(Cond->Operator()), List = IsListOperator(Cond->Operator());
  for (int I = 0; I < Cond->ValueCount(); ++I) {
    const TcxValueInfo& V = Cond->Values(I);
    if (V.ViewInfo) V.ViewInfo->Paint(C);
    const bool Last = I == Cond->ValueCount() - 1;
    // The separators go into the gap that CalculateValues left after each value but the last. The
    // range word uses the operator's font and the list comma the value font.
    if (Range && !Last)
      DrawText(Cond->ValuesSeparator(), V.Rect.Right + 4, V.Rect.Top + 1, Control->PartFont(2), true);
    if (List && !Last) DrawText(Cond->ValuesSeparator(), V.Rect.Right + 2, V.Rect.Top + 1, Control->PartFont(3), true);
  }
  if (List) {
    DrawText("(", Cond->OperatorRect().Right + 4, Cond->OperatorRect().Top, Control->PartFont(3), true);
    const TRect& Last = Cond->Values(Cond->ValueCount() - 1).Rect;
    DrawText(")", Last.Right + 3, Last.Top + 1, Control->PartFont(3), true);
    C->Font()->Assign(Control->Font());
    Control->GetPainterClass()->DrawButton(C, Cond->AddValueRect(), "+", Cond->AddValueState());
  }
}

// ---------------------------------------------------------------------------------------------
// Layout, scrolling and painting of the control

bool TcxCustomFilterControl::HotTrackAllowed() {
  // Hot looks need an enabled builder with items. Whether they also show without the focus is the
  // user's setting.
  return Enabled() && HasItems() && (FHotTrackOnUnfocused || IsFocusedInside());
}

// The value editor and the drop-down list are windows of their own. Counting them in keeps the
// builder's focused look while the user works in one of them.
bool TcxCustomFilterControl::IsFocusedInside() {
  return Focused() || (FValueEditor != nullptr && FValueEditor->IsEditFocused()) ||
         (FListBox != nullptr && FListBox->Focused());
}

TcxConditionViewInfo* TcxCustomFilterControl::FocusedCondition() const {
  return dynamic_cast<TcxConditionViewInfo*>(FFocusedRow);
}

// Zero stands for not laid out yet. Paint and the scroll methods test for it, the latter because
// they divide by it.
int TcxCustomFilterControl::RowHeight() const { return FViewInfo ? FViewInfo->RowHeight() : 0; }

const TRect& TcxCustomFilterControl::AddConditionRect() const {
  // A lasting empty rectangle, so that the reference returned stays valid when there is no view
  // info.
  static const TRect None{};
  return FViewInfo ? FViewInfo->AddConditionRect() : None;
}

void TcxCustomFilterControl::Calculate() {
  if (FViewInfo) FViewInfo->Calculate();
}

void TcxCustomFilterControl::LayoutChanged() {
  // Asks for nothing while a layout is running or a list is open. An open list lies over a word of
  // its row, and a layout could move that word away from under it.
  if (!FViewInfo || FCalculating || !HandleAllocated() || FDropDownState == fddItemList ||
      FDropDownState == fddOperatorList || FDropDownState == fddBoolOperatorList)
    return;
  FCalculating = true;
  try {
    Calculate();
    const TRect Client = GetClientBounds();
    const int H = FViewInfo->RowHeight();
    // Rows scrolled off the top come back while a row and two pixels fit below the end.
    while (FTopRow > 0 && Client.Bottom - FViewInfo->AddConditionRect().Bottom >= H + 2) {
      // Each step changes the position of all rows, so the layout is repeated before the condition
      // is tested again.
      --FTopRow;
      Calculate();
    }
    // Gives back horizontal scrolling that is no longer needed. With a client width of 300, a
    // widest row of 350 and an offset of 100, 50 pixels are free; the offset drops by 48 to 52 and
    // the row ends 2 pixels before the edge.
    if (FLeftOffset > 0 && Client.Width() - (FViewInfo->MaxRowWidth() - FLeftOffset) > 2) {
      FLeftOffset = std::max(0, FLeftOffset - (Client.Width() - (FViewInfo->MaxRowWidth() - FLeftOffset) - 2));
      Calculate();
    }
  } catch (...) {
    // If the flag stayed set, the control would never be laid out again.
    FCalculating = false;
    throw;
  }
  FCalculating = false;
  UpdateScrollBars();
  Invalidate();
}

void TcxCustomFilterControl::CalcScrollBarsParameters() {
  if (!FViewInfo || FViewInfo->RowHeight() == 0) return;
  const TRect Client = GetClientBounds();
  const int H = FViewInfo->RowHeight();
  // The vertical bar counts rows and the horizontal one pixels. A client height of 200 with rows
  // of 30 shows six rows and gives a page of five, in step with the paging in Scroll.
  SetScrollBarInfo(sbVertical, 0, RowCount() - 1, 1, std::max(1, Client.Height() / H - 1), FTopRow, true, true);
  SetScrollBarInfo(sbHorizontal, 0, FViewInfo->MaxRowWidth(), 8, Client.Width(), FLeftOffset, true, true);
}

void TcxCustomFilterControl::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
  if (!FViewInfo || FViewInfo->RowHeight() == 0) return;
  const TRect Client = GetClientBounds();
  if (AScrollBarKind == sbVertical) {
    const int Visible = Client.Height() / FViewInfo->RowHeight();
    // Paging keeps one row of the old page in view, but always moves by at least a row.
    const int Page = std::max(1, Visible - 1);
    int Top = FTopRow;
    switch (AScrollCode) {
      case scLineUp: --Top; break;
      case scLineDown: ++Top; break;
      case scPageUp: Top -= Page; break;
      case scPageDown: Top += Page; break;
      case scTrack: Top = AScrollPos; break;
      default: break;
    }
    // The upper limit leaves one line for the add-condition button: with 10 rows and 6 visible
    // lines the last top row is 5, which shows the rows 5 to 9 and the button.
    ScrollTo(std::clamp(Top, 0, std::max(0, RowCount() - std::max(1, Visible) + 1)), FLeftOffset);
    // Hands the position really reached back to the scroll bar, which may have asked for more than
    // the limits allow.
    AScrollPos = FTopRow;
  } else {
    int Left = FLeftOffset;
    switch (AScrollCode) {
      case scLineUp: Left -= 8; break;
      case scLineDown: Left += 8; break;
      case scPageUp: Left -= Client.Width(); break;
      case scPageDown: Left += Client.Width(); break;
      case scTrack: Left = AScrollPos; break;
      default: break;
    }
    // The offset stays within 0 and one pixel more than the hidden width, so a widest row of 420
    // in a client of 300 scrolls to 121 at the most.
    ScrollTo(FTopRow, std::clamp(Left, 0, std::max(0, FViewInfo->MaxRowWidth() - Client.Width() + 1)));
    AScrollPos = FLeftOffset;
  }
}

void TcxCustomFilterControl::ScrollTo(int ATopRow, int ALeftOffset) {
  if (ATopRow == FTopRow && ALeftOffset == FLeftOffset) return;
  FTopRow = ATopRow;
  FLeftOffset = ALeftOffset;
  // What was under the mouse has moved.
  FHot = TcxFilterControlHitTestInfo();
  LayoutChanged();
}

TcxFilterControlHitTestInfo TcxCustomFilterControl::HitTestAt(TPoint P, TShiftState AShift) {
  TcxFilterControlHitTestInfo Info;
  // Before the view info exists the answer is an untouched record, in which no part is hit.
  if (FViewInfo) FViewInfo->HitTest(AShift, P, Info);
  return Info;
}

void TcxCustomFilterControl::BoundsChanged() {
  TcxControl::BoundsChanged();
  LayoutChanged();
}

void TcxCustomFilterControl::SetInternalControlsParent() {
  TcxControl::SetInternalControlsParent();
  // Rows read from the link before the window existed were never laid out: without this
  // a long filter opened in the builder dialog shows no scroll bar until something moves.
  LayoutChanged();
}

int TcxCustomFilterControl::GetBorderSize() { return GetPainterClass()->BorderWidth(); }

void TcxCustomFilterControl::LookAndFeelChanged(TcxLookAndFeel* Sender, const TcxLookAndFeelValues& AChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  LayoutChanged();
}

void TcxCustomFilterControl::FontChanged() {
  TcxControl::FontChanged();
  // The part fonts keep their colours and styles; one layout follows the copying.
  const bool Was = FCalculating;
  // Each assignment below fires the font's change handler. The layout flag is borrowed to silence
  // them, and one layout follows at the end.
  FCalculating = true;
  for (auto& F : FFonts) {
    // The control's font can change before the constructor has made the part fonts.
    if (!F) continue;
    F->SetName(Font()->Name());
    F->SetHeight(Font()->Height());
    F->SetCharset(Font()->Charset());
  }
  // Put back to its former value and not simply to false, since a layout may be running around
  // this call.
  FCalculating = Was;
  LayoutChanged();
}

// The font is copied, so the caller keeps its own object; the change handler set in the
// constructor asks for the new layout.
void TcxCustomFilterControl::SetPartFont(int AIndex, TFont* Value) { FFonts[AIndex]->Assign(Value); }

bool TcxCustomFilterControl::IsPartFontStored(int AIndex) const {
  const TFont* F = FFonts[AIndex].get();
  const TFont* Base = Font();
  // Name, height and character set are compared with the control's font, colour and style with the
  // part's own defaults. A part font that merely follows the control's font is not stored.
  return !SameText(F->Name(), Base->Name()) || F->Height() != Base->Height() || F->Charset() != Base->Charset() ||
         F->Color() != PartFontColors[AIndex] || F->Style() != PartFontStyles(AIndex);
}

void TcxCustomFilterControl::SetNullString(const String& Value) {
  if (FNullString == Value) return;
  FNullString = Value;
  LayoutChanged();
}

void TcxCustomFilterControl::SetShowLevelLines(bool Value) {
  if (FShowLevelLines == Value) return;
  FShowLevelLines = Value;
  Invalidate();
}

void TcxCustomFilterControl::SetWantTabs(bool Value) {
  FWantTabs = Value;
  TcxDialogKeyKinds Keys{dkkArrows, dkkChars};
  if (Value) Keys.Include(dkkTab);
  SetWantedKeys(Keys);
}

void TcxCustomFilterControl::Paint() {
  if (!FViewInfo) return;
  // A row height of zero means no layout has taken place. Otherwise the rows are taken as they are
  // and only the focus rectangle is renewed.
  if (FViewInfo->RowHeight() == 0) Calculate();
  else FViewInfo->CalculateFocusRect();
  FViewInfo->Paint();
}

// ---------------------------------------------------------------------------------------------
// Focus moves

void TcxCustomFilterControl::SetFocusedPart(TcxCustomRowViewInfo* ARow, Byte APart, int AValueIndex) {
  // Each focus move goes through here, so row, part and value are set together and then scrolled
  // into view. A null row means the root.
  FFocusedRow = ARow != nullptr ? ARow : FRoot.get();
  FFocus.HitTest = APart;
  FFocus.Row = FFocusedRow;
  FFocusedValue = std::max(0, AValueIndex);
  // The two value numbers differ: FFocusedValue is never negative, while the one in FFocus is -1
  // for parts that are not values.
  FFocus.ValueIndex = APart == fhtValue ? FFocusedValue : -1;
  MakeFocusedVisible();
}

void TcxCustomFilterControl::MakeFocusedVisible() {
  if (!HandleAllocated() || !FViewInfo) return;
  // A first layout is needed even before scrolling, as the rows may just have been added and have
  // no rectangles yet.
  Calculate();
  const TRect Client = GetClientBounds();
  const auto It = std::find(FRows.begin(), FRows.end(), FFocusedRow);
  const int Index = It == FRows.end() ? 0 : int(It - FRows.begin());
  if (Index < FTopRow) {
    FTopRow = Index;
    Calculate();
  } else {
    auto Bottom = [&] {
      return FFocus.HitTest == fhtAddCondition ? FViewInfo->AddConditionRect().Bottom : FFocusedRow->RowRect().Bottom;
    };
    // A builder lower than the focused row shows it at the top rather than scrolling past it.
    const int Last = FFocus.HitTest == fhtAddCondition ? int(FRows.size()) : Index;
    // Scrolls down one row at a time until the focused part's bottom fits. The test for a positive
    // row height guards against a layout that failed to produce one.
    while (FViewInfo->RowHeight() > 0 && Bottom() > Client.Bottom && FTopRow < Last) {
      ++FTopRow;
      Calculate();
    }
  }
  TRect R = FViewInfo->FocusRect();
  if (FFocus.HitTest == fhtButton) {
    R = FFocusedRow->ButtonRect();
    // The root's button starts four pixels from the edge; including them lets the view go back to
    // offset zero.
    if (FFocusedRow == FRoot.get()) R.Left -= 4;
  } else if (FFocus.HitTest == fhtAddCondition) {
    R = FViewInfo->AddConditionRect();
  } else if (FFocus.HitTest == fhtAddValue && FocusedCondition() != nullptr) {
    R = FocusedCondition()->AddValueRect();
  }
  if (!IsRectEmpty(R) && HasItems()) {
    int Shift = 0;
    // First the right edge is brought in, then the left edge has the last word. In a client from 0
    // to 300 a part from 280 to 340 moves by 42 to 238 to 298; a part wider than the client ends
    // up with its left edge at the client's.
    if (R.Right > Client.Right - 2) Shift = R.Right - (Client.Right - 2);
    if (R.Left - Shift < Client.Left) Shift = R.Left - Client.Left;
    FLeftOffset = std::max(0, FLeftOffset + Shift);
  }
  LayoutChanged();
}

// Steps through the parts in their order on screen: button, item or boolean operator, operator,
// values, and for a list the add button. Leaving the row at its end happens only with AWrap, which
// the Tab key sets and the arrow key does not.
void TcxCustomFilterControl::MoveRight(bool AWrap) {
  auto* Cond = FocusedCondition();
  switch (FFocus.HitTest) {
    case fhtButton: SetFocusedPart(FFocusedRow, Cond != nullptr ? fhtItem : fhtBoolOperator); break;
    case fhtItem: SetFocusedPart(FFocusedRow, fhtOperator); break;
    case fhtOperator:
      if (Cond != nullptr && Cond->HasValues()) SetFocusedPart(Cond, fhtValue, 0);
      else if (AWrap) MoveDown(true);
      break;
    case fhtValue:
      if (Cond != nullptr && FFocusedValue < Cond->ValueCount() - 1) SetFocusedPart(Cond, fhtValue, FFocusedValue + 1);
      else if (Cond != nullptr && IsListOperator(Cond->Operator())) SetFocusedPart(Cond, fhtAddValue);
      else if (AWrap) MoveDown(true);
      break;
    case fhtBoolOperator:
    case fhtAddValue:
      if (AWrap) MoveDown(true);
      break;
    case fhtAddCondition:
      // The right arrow on the add-condition button goes back to the last row; Tab stays where it
      // is.
      if (!AWrap) {
        TcxCustomRowViewInfo* Last = FRows.back();
        SetFocusedPart(Last, dynamic_cast<TcxGroupViewInfo*>(Last) ? fhtBoolOperator : fhtItem);
      }
      break;
    default: break;
  }
}

// The reverse of MoveRight. At a row's button the left arrow stops, while Shift+Tab goes on to the
// end of the row above.
void TcxCustomFilterControl::MoveLeft(bool AWrap) {
  auto* Cond = FocusedCondition();
  switch (FFocus.HitTest) {
    case fhtBoolOperator:
    case fhtItem: SetFocusedPart(FFocusedRow, fhtButton); break;
    case fhtOperator: SetFocusedPart(FFocusedRow, fhtItem); break;
    case fhtValue:
      if (FFocusedValue > 0) SetFocusedPart(FFocusedRow, fhtValue, FFocusedValue - 1);
      else SetFocusedPart(FFocusedRow, fhtOperator);
      break;
    case fhtAddValue:
      if (Cond != nullptr) SetFocusedPart(Cond, fhtValue, Cond->ValueCount() - 1);
      break;
    case fhtButton:
      if (AWrap) MoveUp(true);
      break;
    case fhtAddCondition: MoveUp(AWrap); break;
    default: break;
  }
}

void TcxCustomFilterControl::MoveDown(bool AWrap) {
  if (FFocus.HitTest == fhtAddCondition) return;
  const auto It = std::find(FRows.begin(), FRows.end(), FFocusedRow);
  // After the last row comes the add-condition button. The row keeps its place as the focused one,
  // only the part changes.
  if (It == FRows.end() || It + 1 == FRows.end()) {
    SetFocusedPart(FFocusedRow, fhtAddCondition);
    return;
  }
  TcxCustomRowViewInfo* Next = *(It + 1);
  // With Tab the next row is entered at its button, so no part is left out. The down arrow goes to
  // the row's main word instead.
  SetFocusedPart(Next, AWrap ? fhtButton : (dynamic_cast<TcxGroupViewInfo*>(Next) ? fhtBoolOperator : fhtItem));
}

void TcxCustomFilterControl::MoveUp(bool AWrap) {
  TcxCustomRowViewInfo* Previous;
  if (FFocus.HitTest == fhtAddCondition) {
    Previous = FRows.back();
  } else {
    const auto It = std::find(FRows.begin(), FRows.end(), FFocusedRow);
    if (It == FRows.end() || It == FRows.begin()) return;
    Previous = *(It - 1);
  }
  auto* Cond = dynamic_cast<TcxConditionViewInfo*>(Previous);
  // The arrow key aims at the item of a condition. With wrapping the last part of the row is
  // focused, whichever that is for its operator, so Shift+Tab retraces the way of Tab.
  if (Cond == nullptr) SetFocusedPart(Previous, fhtBoolOperator);
  else if (!AWrap) SetFocusedPart(Previous, fhtItem);
  else if (!Cond->HasValues()) SetFocusedPart(Previous, fhtOperator);
  else if (IsListOperator(Cond->Operator())) SetFocusedPart(Previous, fhtAddValue);
  else SetFocusedPart(Previous, fhtValue, Cond->ValueCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// Keyboard and mouse

void TcxCustomFilterControl::KeyDown(Word& Key, TShiftState Shift) {
  // Only the character of the key going down now can be the open list's.
  FSwallowChar = false;
  // The inherited call comes first and may run the form's key handler. If that clears the key,
  // none of the cases below applies.
  TcxControl::KeyDown(Key, Shift);
  if (!HasItems()) return;
  if (FDropDownState == fddItemList || FDropDownState == fddOperatorList || FDropDownState == fddBoolOperatorList) {
    // The open list stays with the builder's focus: it takes the keys that choose in it.
    const int Count = FListBox->Properties()->Items()->Count();
    switch (Key) {
      case VK_UP: FListBox->SetItemIndex(std::max(0, FListBox->ItemIndex() - 1)); break;
      case VK_DOWN: FListBox->SetItemIndex(std::min(Count - 1, FListBox->ItemIndex() + 1)); break;
      case VK_RETURN:
      case VK_SPACE: FListBox->CloseUp(true); break;
      case VK_ESCAPE:
        // Marks the closing as a cancel for ListCloseUp, which reads the flag and resets it.
        FListCancelled = true;
        FListBox->CloseUp(false);
        break;
      // Other keys do nothing in the list and are left as they are. They do not reach the row
      // commands below either, so an open list cannot lose its row to a deletion.
      default: return;
    }
    // Enter, Space and Esc type a character after the key: it is the list's too.
    FSwallowChar = Key == VK_RETURN || Key == VK_SPACE || Key == VK_ESCAPE;
    // Zero tells the code after this that the key has been used.
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_TAB:
      // The Tab character that follows the key is the key's too: on a value it would open
      // the value's editor with a Tab typed into it.
      FSwallowChar = true;
      // Ctrl+Tab leaves the builder for the next control of its parent (Shift: the previous).
      if (Shift.Contains(ssCtrl)) {
        if (Parent() != nullptr) Parent()->SelectNext(this, !Shift.Contains(ssShift), true);
      } else if (Shift.Contains(ssShift)) {
        MoveLeft(true);
      } else {
        MoveRight(true);
      }
      Key = 0;
      break;
    case VK_LEFT: MoveLeft(); break;
    case VK_RIGHT: MoveRight(); break;
    case VK_UP: MoveUp(); break;
    case VK_DOWN: MoveDown(); break;
    case VK_INSERT:
      // Insert works without Shift, Ctrl or Alt only; combinations such as Shift+Insert are left
      // alone.
      if (Shift.Empty()) AddCondition(FFocusedRow);
      break;
    case VK_DELETE:
      // Ctrl+Delete removes the focused value of a list with more than one value, and in all other
      // cases the focused row. Plain Delete does nothing here, so a row is not lost to a single
      // key.
      if (Shift.Contains(ssCtrl)) {
        auto* Cond = FocusedCondition();
        if (Cond != nullptr && Cond->CanEditValues() && FFocus.HitTest == fhtValue &&
            IsListOperator(Cond->Operator()) && Cond->ValueCount() > 1)
          RemoveValue();
        else
          RemoveRow();
      }
      break;
    default: break;
  }
}

void TcxCustomFilterControl::KeyPress(char32_t& Key) {
  // The character of a key an open list took (Enter, Space, Esc) is the list's: it reaches
  // no OnKeyPress, so the builder dialog's Esc does not close the dialog with the list.
  if (FSwallowChar) {
    FSwallowChar = false;
    Key = 0;
    return;
  }
  TcxControl::KeyPress(Key);
  // A handler run by the inherited call may have set the key to zero, and the character is then
  // finished with.
  if (!HasItems() || Key == 0) return;
  if (Key == U'\r' || Key == U' ') {
    // Enter and Space do for the focused part what a click does, so this switch and the one in
    // MouseDown should name the same actions.
    switch (FFocus.HitTest) {
      case fhtButton: ShowRowMenu(); break;
      case fhtBoolOperator: ShowBoolOperatorList(); break;
      case fhtItem: ShowItemList(); break;
      case fhtOperator: ShowOperatorList(); break;
      case fhtValue: StartValueEditing(); break;
      case fhtAddCondition: AddCondition(nullptr); break;
      case fhtAddValue: AddValue(); break;
      default: break;
    }
    Key = 0;
  } else if (Key != 27 && FFocus.HitTest == fhtValue) {
    // A character typed on a value opens the editor and is passed on as its first input. Esc is
    // left out, so that it reaches the form.
    StartValueEditing(fcaKey, Key);
    Key = 0;
  }
}

void TcxCustomFilterControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (!HasItems()) return;
  // The part is found anew and not taken from the last mouse move, since a click can come without
  // one.
  FHot = HitTestAt({X, Y}, Shift);
  // A press outside the parts, with another button or while a drop-down is open changes nothing
  // but the hot part.
  if (FHot.HitTest == fhtNone || FDropDownState != fddNone || Button != mbLeft) return;
  // Works on a copy, for the actions below can reset FHot: removing a row from the menu does.
  const TcxFilterControlHitTestInfo Pressed = FHot;
  SetFocusedPart(Pressed.Row, Pressed.HitTest, Pressed.ValueIndex);
  // The position and shift state are kept for StartValueEditing, which passes the same click on to
  // the editor.
  FFocus.Mouse = Pressed.Mouse;
  FFocus.Shift = Pressed.Shift;
  switch (Pressed.HitTest) {
    case fhtButton: ShowRowMenu(); break;
    case fhtBoolOperator: ShowBoolOperatorList(); break;
    case fhtItem: ShowItemList(); break;
    case fhtOperator: ShowOperatorList(); break;
    case fhtValue: StartValueEditing(fcaMouse); break;
    case fhtAddCondition: AddCondition(nullptr); break;
    case fhtAddValue: AddValue(); break;
    default: break;
  }
}

bool TcxCustomFilterControl::IsRowListed(TcxCustomRowViewInfo* ARow) const {
  // Compares addresses only and does not look into the row, so it can be asked about a row that
  // has been deleted meanwhile.
  return ARow != nullptr && std::find(FRows.begin(), FRows.end(), ARow) != FRows.end();
}

void TcxCustomFilterControl::RowChanged(TcxCustomRowViewInfo* ARow) {
  if (!IsRowListed(ARow)) return;
  // Lays the row out in the place it has and repaints it alone, which is much less work than a
  // full layout during mouse moves.
  ARow->Calculate(ARow->RowRect());
  InvalidateRect(ARow->RowRect(), false);
}

void TcxCustomFilterControl::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  if (!FViewInfo) return;
  // Tracking makes sure the leaving of the control is noticed, so that DoMouseLeave can take the
  // hot look away.
  BeginMouseTracking(this, GetBounds(), this);
  const TcxFilterControlHitTestInfo Old = FHot;
  FHot = HitTestAt({X, Y}, Shift);
  SetCursor(HotTrackAllowed() && FHot.HitTest != fhtNone ? crHandPoint : crDefault);
  // Only the buttons, the values and the add-value button look different when hot: only
  // their rows are laid out again and repainted.
  auto ButtonLike = [](Byte APart) {
    return APart == fhtButton || APart == fhtValue || APart == fhtAddCondition || APart == fhtAddValue;
  };
  auto RefreshAddCondition = [this] {
    if (FViewInfo->CalculateAddConditionState()) InvalidateRect(FViewInfo->AddConditionRect(), false);
  };
  // Words look the same under the mouse, so moving between them needs no repainting.
  if (!ButtonLike(Old.HitTest) && !ButtonLike(FHot.HitTest)) return;
  // On a change of row the old row is repainted to lose its hot look. The new row needs it only if
  // a button or value is under the mouse there.
  if (Old.Row != FHot.Row) {
    if (ButtonLike(Old.HitTest)) RowChanged(Old.Row);
    if (!ButtonLike(FHot.HitTest)) {
      RefreshAddCondition();
      return;
    }
  } else if (Old.HitTest == FHot.HitTest && Old.ValueIndex == FHot.ValueIndex) {
    // Still on the same part, and for values on the same one: nothing looks different.
    return;
  }
  RowChanged(FHot.Row);
  RefreshAddCondition();
}

void TcxCustomFilterControl::DoMouseEnter(TControl* AControl) {
  TcxControl::DoMouseEnter(AControl);
  if (HandleAllocated()) BeginMouseTracking(this, GetBounds(), this);
}

void TcxCustomFilterControl::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  EndMouseTracking(this);
  MouseLeave();
}

void TcxCustomFilterControl::Dispatch(TMessage& Message) {
  // While a list is open Enter and Esc choose in it: the form's default and cancel buttons
  // do not take them (Esc would close the whole builder dialog with the list).
  if (Message.Msg == CM_WANTSPECIALKEY && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) &&
      (FDropDownState == fddItemList || FDropDownState == fddOperatorList || FDropDownState == fddBoolOperatorList)) {
    Message.Result = 1;
    return;
  }
  TcxControl::Dispatch(Message);
  // Enabling changes the look of each button and text, so everything is laid out again once the
  // control knows its new state.
  if (Message.Msg == CM_ENABLEDCHANGED) LayoutChanged();
}

void TcxCustomFilterControl::DoFocusChanged() {
  TcxControl::DoFocusChanged();
  if (!FViewInfo || !HandleAllocated()) return;
  // The part under the mouse is found again: hot tracking may have become allowed or not.
  TPoint P;
  GetCursorPos(P);
  // The cursor position comes in screen coordinates and has to be converted before the hit test.
  FHot = HitTestAt(ScreenToClient(P));
  LayoutChanged();
}

void TcxCustomFilterControl::MouseLeave() {
  // Leaving twice, or without a hot part, causes no layout.
  if (FHot.HitTest == fhtNone && FHot.Row == nullptr) return;
  FHot = TcxFilterControlHitTestInfo();
  LayoutChanged();
}

// ---------------------------------------------------------------------------------------------
// Row menu and drop-down lists

void TcxCustomFilterControl::ShowRowMenu() {
  if (!HasItems()) return;
  if (FRowMenu == nullptr) {
    // The menu is made once, on first use, and belongs to the control, which frees it as its
    // owner. The captions keep the language of that moment, apart from the last one, which is set
    // at each opening.
    FRowMenu = new TPopupMenu(this);
    static const TResStringRec* const Captions[] = {&cxSFilterAddCondition, &cxSFilterAddGroup, nullptr,
                                                    &cxSFilterRemoveRow};
    for (int I = 0; I < 4; ++I) {
      auto* Item = new TMenuItem(FRowMenu);
      // A caption of a single dash makes a separator line; it stands for the null entry in the
      // table.
      Item->SetCaption(Captions[I] != nullptr ? cxLoadResourceString(Captions[I]) : String("-"));
      Item->SetTag(I);
      Item->OnClick = [this, I](TObject*) { RowMenuClick(I); };
      FRowMenu->Items()->Add(Item);
    }
  }
  const bool IsRoot = FFocusedRow == FRoot.get();
  // An empty root has nothing to remove, so the entry and the separator above it are hidden
  // together.
  const bool ShowRemove = !IsRoot || FRoot->RowCount() > 0;
  FRowMenu->Items()->Items(2)->SetVisible(ShowRemove);
  FRowMenu->Items()->Items(3)->SetVisible(ShowRemove);
  FRowMenu->Items()->Items(3)->SetCaption(cxLoadResourceString(IsRoot ? &cxSFilterClearAll : &cxSFilterRemoveRow));
  const TPoint P = ClientToScreen({FFocusedRow->ButtonRect().Left, FFocusedRow->ButtonRect().Bottom});
  // While the menu is open the state keeps MouseDown from starting another action and switches the
  // hot look of the values off. It is cleared again even if the menu fails to open.
  FDropDownState = fddRowMenu;
  try {
    FRowMenu->Popup(P.X, P.Y);
  } catch (...) {
    FDropDownState = fddNone;
    throw;
  }
  FDropDownState = fddNone;
}

void TcxCustomFilterControl::RowMenuClick(int ATag) {
  // The command starts from a clean state, as it may itself open something or lay the rows out.
  // Tag 2 is the separator and does nothing.
  FDropDownState = fddNone;
  switch (ATag) {
    case 0: AddCondition(FFocusedRow); break;
    case 1: AddGroup(); break;
    case 3:
      if (FFocusedRow == FRoot.get()) Clear();
      else RemoveRow();
      break;
    default: break;
  }
}

// One combo box serves items, operators and boolean operators in turn. It is placed over the word,
// filled, and dropped down at once; the choice comes back through ListCloseUp, which tells the
// three uses apart by FDropDownState.
void TcxCustomFilterControl::ShowList(TcxFilterControlDropDown AState, TFont* AFont,
                                      const std::vector<std::pair<String, int>>& AItems, const String& AText,
                                      const TRect& ABounds) {
  if (FListBox == nullptr) {
    FListBox = static_cast<TcxComboBox*>(
        TcxCustomEdit::CreateInplace(TcxFilterControlDropDownList::StaticClass(), nullptr, false));
    InsertComponent(FListBox);
    FListBox->SetParentColor(true);
    // The list is part of the builder: it is drawn in the builder's look and feel, and
    // follows it when that changes later.
    FListBox->Style()->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
    // The user can pick entries but not type a text, and without buttons the box looks like the
    // word beneath it.
    FListBox->Properties()->SetDropDownListStyle(lsFixedList);
    FListBox->Properties()->Buttons()->Clear();
    FListBox->Properties()->OnCloseUp = [this](TObject*) { ListCloseUp(); };
    // The builder keeps the keyboard while its list is open and passes the choosing keys on.
    FListBox->Properties()->OnPopup = [this](TObject*) {
      if (CanFocus()) SetFocus();
    };
    FListBox->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      // Esc pressed in the box itself after the list has closed: the box is hidden and the focus
      // returns to the builder.
      if (Key == VK_ESCAPE && !FListBox->DroppedDown()) {
        FListBox->SetVisible(false);
        FDropDownState = fddNone;
        SetFocus();
      }
    };
  }
  FListBox->SetParent(this);
  FListBox->Style()->Font()->Assign(AFont);
  // The entries use the part's font and colour but not its underline.
  FListBox->Style()->Font()->SetStyle(TFontStyles{});
  TStringList* Items = FListBox->Properties()->Items();
  Items->Clear();
  // The number of each choice travels in the entry's object slot as a pointer-sized integer. It is
  // never followed as a pointer.
  for (const auto& [Text, Tag] : AItems) Items->AddObject(Text, reinterpret_cast<TObject*>(std::intptr_t(Tag)));
  // Up to twelve rows are shown at once; longer lists scroll.
  FListBox->Properties()->SetDropDownRows(std::min(12, int(AItems.size())));
  // The box lies over the word itself; its drop-down sizes itself to the longest entry (a
  // combo box's drop-down does so from the start).
  FListBox->SetBounds(ABounds.Left, ABounds.Top, ABounds.Width(), ABounds.Height());
  // The state is set before the list drops down, because key handling and LayoutChanged go by it
  // from that moment on.
  FDropDownState = AState;
  FListBox->SetVisible(true);
  // The current text is preselected. A text that is not in the list, such as an item no longer
  // offered, selects nothing.
  FListBox->SetItemIndex(Items->IndexOf(AText));
  static_cast<TcxFilterControlDropDownList*>(FListBox)->Accepted = false;
  FListBox->DropDown();
}

void TcxCustomFilterControl::ShowItemList() {
  auto* Cond = FocusedCondition();
  if (!HasItems() || Cond == nullptr) return;
  std::vector<std::pair<String, int>> Items;
  // The number attached to an entry is the item's index in the link and not its line in the list,
  // since items can be left out here.
  for (int I = 0; I < FLink->ItemCount(); ++I) {
    TcxCustomEditProperties* P = FLink->ItemProperties(I);
    if (P == nullptr) P = FDefaultProperties.get();
    // Items whose properties lack this operation bit cannot be filtered on and do not appear.
    if ((P->GetSupportedOperations() & 4) != 0) Items.emplace_back(FLink->ItemCaption(I), I);
  }
  ShowList(fddItemList, FFonts[1].get(), Items, Cond->ItemCaption(), Cond->ItemRect());
}

void TcxCustomFilterControl::ShowOperatorList() {
  auto* Cond = FocusedCondition();
  if (!HasItems() || Cond == nullptr || !Cond->CanEditValues()) return;
  std::vector<std::pair<String, int>> Items;
  // Goes through the operator codes in ascending order, so that is the order in the list.
  for (int C = 1; C <= cxFilterControlOperatorLast; ++C)
    if (cxFilterOperatorIn(C, Cond->SupportedOperators())) Items.emplace_back(GetFilterOperatorDisplayText(C), C);
  ShowList(fddOperatorList, FFonts[2].get(), Items, Cond->OperatorText(), Cond->OperatorRect());
}

void TcxCustomFilterControl::ShowBoolOperatorList() {
  auto* Group = dynamic_cast<TcxGroupViewInfo*>(FFocusedRow);
  if (!HasItems() || Group == nullptr) return;
  std::vector<std::pair<String, int>> Items;
  // The group is asked for each operator's text by setting it for a moment. The real operator is
  // put back before the list opens, since its text decides the preselected entry.
  const TcxFilterBoolOperatorKind Saved = Group->BoolOperator();
  for (int K = fbkAnd; K <= fbkNotOr; ++K) {
    Group->SetBoolOperator(TcxFilterBoolOperatorKind(K));
    Items.emplace_back(Group->BoolOperatorText(), K);
  }
  Group->SetBoolOperator(Saved);
  ShowList(fddBoolOperatorList, FFonts[0].get(), Items, Group->BoolOperatorText(), Group->BoolOperatorRect());
}

void TcxCustomFilterControl::ListCloseUp() {
  // State, entry and objects are read first, as the lines below reset the state and may change the
  // list's owner row.
  const Byte State = FDropDownState;
  const int Index = FListBox->ItemIndex();
  TStringList* Items = FListBox->Properties()->Items();
  // A list left without a choice, or closed with no entry chosen, leaves the row as it was.
  const bool Chosen = static_cast<TcxFilterControlDropDownList*>(FListBox)->Accepted && !FListCancelled && Index >= 0 &&
                      Index < Items->Count();
  // Reset as soon as it has been used, so a cancel does not spoil the next list.
  FListCancelled = false;
  const int Tag = Chosen ? int(reinterpret_cast<std::intptr_t>(Items->Objects(Index))) : -1;
  // Must happen before a choice is carried out: LayoutChanged does nothing while a list state is
  // set, and the new item or operator would not be laid out.
  FDropDownState = fddNone;
  auto* Cond = FocusedCondition();
  if (Chosen) {
    if (State == fddItemList && Cond != nullptr) {
      SelectItem(Cond, Tag);
      // Sets the pattern operator for text items also when the same item was chosen again, a case
      // in which SelectItem returns early.
      if (cxFilterOperatorIn(fcoLike, Cond->SupportedOperators()) && IsStringType(Cond->ValueType()))
        SelectOperator(Cond, fcoLike);
      // SelectOperator may have moved the focus on to the value. After choosing an item the
      // operator is the next thing to decide, so the focus goes there.
      FFocus.HitTest = fhtOperator;
    } else if (State == fddBoolOperatorList) {
      if (auto* G = dynamic_cast<TcxGroupViewInfo*>(FFocusedRow)) SelectBoolOperator(G, TcxFilterBoolOperatorKind(Tag));
    } else if (State == fddOperatorList && Cond != nullptr) {
      SelectOperator(Cond, Tag);
      // After an operator the first value is next, or the operator keeps the focus when it takes
      // no values.
      FFocus.HitTest = Cond->HasValues() ? Byte(fhtValue) : Byte(fhtOperator);
      FFocusedValue = 0;
    }
  }
  // The box is hidden before the focus is set, and the builder takes the keyboard back afterwards.
  FListBox->SetVisible(false);
  MakeFocusedVisible();
  if (CanFocus()) SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Value editing

void TcxCustomFilterControl::StartValueEditing(TcxFilterControlActivation AHow, char32_t AKey) {
  // A second call while an editor is open is refused, so one value is edited at a time.
  auto* Cond = FocusedCondition();
  if (!HasItems() || Cond == nullptr || !Cond->CanEditValues() || !Cond->HasValues() || FValueEditor != nullptr)
    return;
  if (FFocusedValue < 0 || FFocusedValue >= Cond->ValueCount()) return;
  FFocus.HitTest = fhtValue;
  // The editor is placed on the value's rectangle below, so the value has to be scrolled into view
  // and laid out first.
  MakeFocusedVisible();
  TcxCustomEdit* Edit = CreateFilterEditor(Cond->FilterHelper(), Cond->ItemProperties(), FEditList.get());
  if (Edit == nullptr) return;
  // The stored value goes in before the wildcard rule is applied, which depends on the operator
  // and on the criteria's two wildcard characters.
  Cond->FilterHelper()->WriteFilterValue(Edit, Cond->ItemProperties(), Cond->Values(FFocusedValue).Value);
  ApplyFilterWildcardRule(Edit, Cond->Operator(), FCriteria->PercentWildcard(), FCriteria->UnderscoreWildcard());
  // Set before the editor is shown, because layout, focus tests and the exit handler all look at
  // this pointer.
  FValueEditor = Edit;
  FDropDownState = fddValueEditing;
  Edit->SetParent(this);
  Edit->SetStyle(FValueStyle.get());
  Edit->Style()->SetColor(clWindow);
  Edit->Style()->SetButtonTransparency(ebtHideUnselected);
  TRect R = Cond->Values(FFocusedValue).Rect;
  // A short value gets an editor of the minimum width, so there is room to type.
  R.Right = std::max(R.Right, R.Left + FViewInfo->MinValueWidth());
  Edit->SetBoundsRect(R);
  Edit->SendToBack();
  Edit->SetVisible(true);
  // The handlers are set for this one editing and removed by EndValueEditing, as the editor itself
  // is kept for later use.
  Edit->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { EditorKeyDown(Key, Shift); };
  Edit->OnExit = [this](TObject*) {
    // Leaving the editor accepts the value. The test stops a second ending when the editor is
    // closed by a key, which clears the pointer first.
    if (FValueEditor != nullptr) EndValueEditing(true);
  };
  switch (AHow) {
    // A typed character or a click is passed on to the editor, so the character appears in it and
    // the click sets its caret. FEditData carries what the editors remember from one editing to
    // the next.
    case fcaKey: Edit->ActivateByKey(AKey, FEditData); break;
    case fcaMouse: Edit->ActivateByMouse(FFocus.Shift, FFocus.Mouse.X, FFocus.Mouse.Y, FEditData); break;
    default: Edit->Activate(FEditData); break;
  }
  Invalidate();
}

void TcxCustomFilterControl::EditorKeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_RETURN:
    case VK_UP:
    case VK_DOWN: {
      // The key is remembered and cleared before the editing ends. EndValueEditing can throw on a
      // bad value, and the key must not work on elsewhere in that case.
      const Word K = Key;
      Key = 0;
      EndValueEditing(true);
      // The builder takes the keyboard back before the focus moves to another row.
      SetFocus();
      if (K == VK_UP) MoveUp();
      else if (K == VK_DOWN) MoveDown();
      break;
    }
    case VK_ESCAPE:
      Key = 0;
      EndValueEditing(false);
      SetFocus();
      break;
    case VK_TAB:
      // Without WantTabs the key is left alone and moves on to the next control, as in an ordinary
      // editor.
      if (!FWantTabs) break;
      Key = 0;
      EndValueEditing(true);
      SetFocus();
      if (Shift.Contains(ssShift)) MoveLeft(true);
      else MoveRight(true);
      break;
    case VK_DELETE:
      if (!Shift.Contains(ssCtrl)) break;
      Key = 0;
      EndValueEditing(false);
      SetFocus();
      {
        // Ctrl+Delete drops the text being typed and is then handled by the builder, which removes
        // the value or the row. A fresh variable is needed because Key has been set to zero.
        Word Del = VK_DELETE;
        KeyDown(Del, Shift);
      }
      break;
    default: break;
  }
}

void TcxCustomFilterControl::EndValueEditing(bool AAccept) {
  TcxCustomEdit* Edit = FValueEditor;
  if (Edit == nullptr) return;
  auto* Cond = FocusedCondition();
  FDropDownState = fddNone;
  if (AAccept && Cond != nullptr && FFocusedValue < Cond->ValueCount()) {
    // A text the editor rejects keeps the editor open. EAbort is the class library's silent
    // exception: it stops the caller, such as BuildCriteria or a move to another row, without a
    // message of its own.
    if (!Edit->ValidateEdit(false)) {
      // The state was cleared above and is set again, because the editing goes on.
      FDropDownState = fddValueEditing;
      throw EAbort("");
    }
    Variant Value;
    String Text;
    Cond->FilterHelper()->ReadFilterValue(Edit, Cond->ItemProperties(), Value, Text);
    try {
      ValidateFilterValue(Edit, Value, Cond->Operator(), Cond->FilterHelper(), Cond->ValueType());
    } catch (...) {
      // The rejected value is stored all the same, so the row shows what was typed; the editor
      // stays open and the error goes on to the user.
      Cond->SetValue(FFocusedValue, Value, Text);
      FDropDownState = fddValueEditing;
      throw;
    }
    Cond->SetValue(FFocusedValue, Value, Text);
  }
  // The pointer and handlers are cleared before the editor is hidden. Hiding it takes its focus
  // away, and the exit handler would otherwise end the editing a second time.
  FValueEditor = nullptr;
  Edit->OnExit = nullptr;
  Edit->OnKeyDown = nullptr;
  Edit->SetVisible(false);
  // The editor is detached but not deleted; the edit list keeps it for the next value of the same
  // kind.
  Edit->SetParent(nullptr);
  // The accepted value can be wider or narrower than before, so the row is laid out again and the
  // focused part kept in view.
  MakeFocusedVisible();
}
