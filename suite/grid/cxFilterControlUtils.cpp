/*
 * Turns the edit properties of a data field into an editor for a filter value, and reads that
 * editor back as a value with its display text. FilterEditsController maps a properties class to a
 * helper, a shared const object that picks the editor class, adjusts its settings, lists the
 * operators on offer and moves values in and out. CreateFilterEditor gets the editor and has the
 * helper prepare it. Later reads and writes need the same helper and source properties, because
 * some helpers use a combo box whose item index has meaning just through them.
 * ApplyFilterWildcardRule and ValidateFilterValue then fit the input to operator and value type.
 */
#include "suite/grid/cxFilterControlUtils.h"

#include <memory>

#include "suite/data/cxDataStorage.h"
#include "suite/editors-extra/cxCalc.h"
#include "suite/editors-extra/cxDateEdit.h"
#include "suite/editors-extra/cxDBLookupComboBox.h"
#include "suite/editors-extra/cxHyperLinkEdit.h"
#include "suite/editors-extra/cxImageComboBox.h"
#include "suite/editors-extra/cxMRUEdit.h"
#include "suite/editors-extra/cxRadioGroup.h"
#include "suite/editors-extra/cxTimeEdit.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxMaskEdit.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxEdit.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/grid/cxFilterConsts.h"

TRAVEL_IMPLEMENT_CLASS(TcxFilterEditsController, TcxRegisteredClassList)

namespace {

// The text for code N stands at index N - 1, so a new operator code needs its text at the matching
// place. The array takes its size from cxFilterControlOperatorLast; with too few entries the rest
// would be null pointers, and the compiler would not object.
const TResStringRec* const OperatorTexts[cxFilterControlOperatorLast] = {
    &cxSFilterOperatorEqual,     &cxSFilterOperatorNotEqual,     &cxSFilterOperatorLess,
    &cxSFilterOperatorLessEqual, &cxSFilterOperatorGreater,      &cxSFilterOperatorGreaterEqual,
    &cxSFilterOperatorLike,      &cxSFilterOperatorNotLike,      &cxSFilterOperatorIsNull,
    &cxSFilterOperatorIsNotNull, &cxSFilterOperatorBetween,      &cxSFilterOperatorNotBetween,
    &cxSFilterOperatorInList,    &cxSFilterOperatorNotInList,    &cxSFilterOperatorYesterday,
    &cxSFilterOperatorToday,     &cxSFilterOperatorTomorrow,     &cxSFilterOperatorLastWeek,
    &cxSFilterOperatorLastMonth, &cxSFilterOperatorLastYear,     &cxSFilterOperatorThisWeek,
    &cxSFilterOperatorThisMonth, &cxSFilterOperatorThisYear,     &cxSFilterOperatorNextWeek,
    &cxSFilterOperatorNextMonth, &cxSFilterOperatorNextYear};

constexpr TcxFilterControlOperators BlankOperators =
    cxFilterOperatorBit(fcoBlanks) | cxFilterOperatorBit(fcoNonBlanks);
// Ranges follow the numeric order of the codes, so a code inserted between two bounds joins the
// set. Going by the order of the text table, this one covers codes 11 to 14: the two Between and
// the two InList tests.
constexpr TcxFilterControlOperators RangeAndListOperators = cxFilterOperatorRange(fcoBetween, fcoNotInList);
// Codes 1 to 6 plus the blank tests 9 and 10. The gap is Like and NotLike, 7 and 8, which compare
// text patterns.
constexpr TcxFilterControlOperators NumericBasic = cxFilterOperatorRange(fcoEqual, fcoGreaterEqual) | BlankOperators;
// For editors that offer a choice among fixed values: codes 1, 2, 9 and 10, with no ordering and
// no pattern tests.
constexpr TcxFilterControlOperators EqualityAndBlanks =
    cxFilterOperatorBit(fcoEqual) | cxFilterOperatorBit(fcoNotEqual) | BlankOperators;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Operator codes

String GetFilterOperatorDisplayText(int ACode) {
  // Codes outside the table, 0 included, give an empty text rather than an index before the start
  // or past the end.
  if (ACode < 1 || ACode > cxFilterControlOperatorLast) return {};
  return cxLoadResourceString(OperatorTexts[ACode - 1]);
}

// Criteria kinds count from 0 and have no counterpart here for the two blank codes, so these
// become plain equality tests. The caller must pair them with a null value, or the blank meaning
// is lost. Codes out of range fall back to fokEqual.
TcxFilterOperatorKind FilterOperatorToKind(int ACode) {
  if (ACode <= fcoNone || ACode > cxFilterControlOperatorLast) return fokEqual;
  if (ACode == fcoBlanks) return fokEqual;
  if (ACode == fcoNonBlanks) return fokNotEqual;
  // Up to NotLike the two numberings differ just by their start: Like is code 7 and kind 6.
  if (ACode <= fcoNotLike) return TcxFilterOperatorKind(ACode - 1);
  // Past the blank tests the gap grows by the two codes that were skipped: Between is code 11 and
  // kind 8, and 11 - 3 = 8.
  return TcxFilterOperatorKind(ACode - 3);
}

// The inverse of FilterOperatorToKind, with AValueIsNull giving back what that conversion drops.
// Blanks goes out as fokEqual with a null value, and fokEqual with AValueIsNull true comes back as
// Blanks.
int FilterOperatorFromKind(TcxFilterOperatorKind AKind, bool AValueIsNull) {
  int Code;
  // The same two offsets in reverse: kind 6 gives code 7, kind 8 gives code 11. Beyond
  // fokNextYear, fokNull means Blanks and whatever else remains is taken as NonBlanks.
  if (AKind <= fokNotLike) Code = int(AKind) + 1;
  else if (AKind <= fokNextYear) Code = int(AKind) + 3;
  // The criteria's own blank kinds read as the builder's blank tests.
  else Code = AKind == fokNull ? fcoBlanks : fcoNonBlanks;
  // Just Equal and NotEqual change for a null value; an ordering or Like test keeps its code even
  // then.
  if (AValueIsNull) {
    if (Code == fcoEqual) Code = fcoBlanks;
    else if (Code == fcoNotEqual) Code = fcoNonBlanks;
  }
  return Code;
}

void RaiseFilterControlError(const String& AMessage) { throw EcxFilterControlError(AMessage); }

// ---------------------------------------------------------------------------------------------
// TcxCustomFilterEditHelper

TcxCustomFilterEditHelperClass TcxCustomFilterEditHelper::Class() {
  // One shared const instance per helper class, made on first use, and the same pattern serves the
  // other Class methods. The controller stores this address, so it has to stay valid as long as
  // the controller does. Returning the base class pointer matters too: FindHelper casts the stored
  // void pointer back to exactly that type.
  static const TcxCustomFilterEditHelper Instance;
  return &Instance;
}

// Drops handlers that the editor's properties may carry, so that code written for the original
// editor does not run while a filter value is being typed. The check box and radio group helpers
// call this directly, as they do not go through the base AdjustEditorProperties.
void TcxCustomFilterEditHelper::ResetEditorEvents(TcxCustomEditProperties* AProperties) const {
  AProperties->OnButtonClick = nullptr;
  AProperties->OnChange = nullptr;
  AProperties->OnEditValueChanged = nullptr;
  AProperties->OnValidate = nullptr;
}

// Whether buttons stay is asked of the editor's own properties, not of the source, because the
// editor may be of another class than the one the source belongs to. The answer must be taken
// before the adjustment, which uses it to decide on clearing the button list.
void TcxCustomFilterEditHelper::PrepareFilterEditor(TcxCustomEdit* AEdit,
                                                    TcxCustomEditProperties* AProperties) const {
  const bool Keep = KeepsEditButtons(AEdit->Properties());
  AdjustEditorProperties(AEdit->Properties(), AProperties, Keep);
}

// Drop-down and spin editors need their buttons to work at all; on other editors the buttons
// belong to the source's own actions and are removed.
bool TcxCustomFilterEditHelper::KeepsEditButtons(TcxCustomEditProperties* AProperties) const {
  return AProperties->InheritsFrom(TcxCustomDropDownEditProperties::StaticClass()) ||
         AProperties->InheritsFrom(TcxCustomSpinEditProperties::StaticClass());
}

// The display text comes from the source properties passed in, not from the adjusted ones inside
// the editor, so the filter shows a value in the source's format.
void TcxCustomFilterEditHelper::ReadFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                                Variant& AValue, String& ADisplayText) const {
  AValue = AEdit->EditValue();
  ADisplayText = AProperties->GetDisplayText(AValue);
}

// The default for free text: codes 1 to 10, so Like and the blank tests are included, and up to 14
// in extended mode. Helpers narrow or widen this to what their values can be compared by.
TcxFilterControlOperators TcxCustomFilterEditHelper::OfferedOperators(TcxCustomEditProperties* AProperties,
                                                                      bool AExtended) const {
  (void)AProperties;
  return AExtended ? cxFilterOperatorRange(fcoEqual, fcoNotInList) : cxFilterOperatorRange(fcoEqual, fcoNonBlanks);
}

void TcxCustomFilterEditHelper::AdjustEditorProperties(TcxCustomEditProperties* ADest,
                                                       TcxCustomEditProperties* ASource,
                                                       bool AKeepButtons) const {
  // Assign must come first: the lines below replace what it copies. A read-only source, for
  // instance, would otherwise give a filter editor that nobody can type in. Overrides in derived
  // helpers follow the same order, calling the inherited method before setting their own values.
  ADest->Assign(ASource);
  ADest->StoredAlignment()->SetHorz(taLeftJustify);
  ADest->StoredAlignment()->SetVert(taTopJustify);
  ADest->SetBeepOnError(false);
  if (!AKeepButtons) ADest->Buttons()->Clear();
  ADest->SetReadOnly(false);
  ADest->SetValidateOnEnter(true);
  ADest->SetDefaultValuesProvider(nullptr);
  ResetEditorEvents(ADest);
}

bool TcxCustomFilterEditHelper::AcceptsValue(TcxValueTypeClass AValueTypeClass, Variant& AValue) const {
  // Null counts as a valid filter value, so it is accepted without asking the value type to cast
  // it.
  if (AValue.IsNull()) return true;
  return AValueTypeClass->CastValue(AValue);
}

// Does nothing unless overridden. A helper whose editor has to show an existing filter value must
// supply its own version.
void TcxCustomFilterEditHelper::WriteFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                                 const Variant& AValue) const {
  (void)AEdit, (void)AProperties, (void)AValue;
}

// ---------------------------------------------------------------------------------------------
// Text, memo and masked editors

TcxCustomFilterEditHelperClass TcxFilterTextEditHelper::Class() {
  static const TcxFilterTextEditHelper Instance;
  return &Instance;
}

TClass TcxFilterTextEditHelper::FilterEditorClass() const { return TcxTextEdit::StaticClass(); }

// Builds on the base adjustment. The destination is cast before the text settings are made, so an
// editor whose properties are not text properties still gets the general ones.
void TcxFilterTextEditHelper::AdjustEditorProperties(TcxCustomEditProperties* ADest,
                                                     TcxCustomEditProperties* ASource,
                                                     bool AKeepButtons) const {
  TcxCustomFilterEditHelper::AdjustEditorProperties(ADest, ASource, AKeepButtons);
  ADest->SetAutoSelect(true);
  if (auto* P = dynamic_cast<TcxCustomTextEditProperties*>(ADest)) {
    P->SetHideCursor(false);
    P->SetHideSelection(true);
  }
}

void TcxFilterTextEditHelper::WriteFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                               const Variant& AValue) const {
  (void)AProperties;
  AEdit->SetEditValue(AValue);
}

TcxCustomFilterEditHelperClass TcxFilterMemoHelper::Class() {
  static const TcxFilterMemoHelper Instance;
  return &Instance;
}

// Starts at Like, so equality and ordering tests are left out: codes 7 to 10. Extended mode adds
// nothing.
TcxFilterControlOperators TcxFilterMemoHelper::OfferedOperators(TcxCustomEditProperties* AProperties,
                                                                bool AExtended) const {
  (void)AProperties, (void)AExtended;
  return cxFilterOperatorRange(fcoLike, fcoNonBlanks);
}

TcxCustomFilterEditHelperClass TcxFilterMaskEditHelper::Class() {
  static const TcxFilterMaskEditHelper Instance;
  return &Instance;
}

TClass TcxFilterMaskEditHelper::FilterEditorClass() const { return TcxMaskEdit::StaticClass(); }

void TcxFilterMaskEditHelper::AdjustEditorProperties(TcxCustomEditProperties* ADest,
                                                     TcxCustomEditProperties* ASource,
                                                     bool AKeepButtons) const {
  TcxFilterTextEditHelper::AdjustEditorProperties(ADest, ASource, AKeepButtons);
  // A typed pattern must be able to stop part way: the extended regular expression allows it.
  auto* Source = dynamic_cast<TcxCustomMaskEditProperties*>(ASource);
  if (auto* P = dynamic_cast<TcxCustomMaskEditProperties*>(ADest); P != nullptr && Source != nullptr &&
                                                                   Source->MaskKind() == emkRegExpr)
    P->SetMaskKind(emkRegExprEx);
  // Replaces the true set by the text helper. The source is asked, not the destination, whose mask
  // kind may have just been changed.
  ADest->SetAutoSelect(!IsMasked(ASource));
}

// Properties that are not mask properties count as unmasked, and so does null, since dynamic_cast
// of a null pointer gives null.
bool TcxFilterMaskEditHelper::IsMasked(TcxCustomEditProperties* AProperties) const {
  auto* P = dynamic_cast<TcxCustomMaskEditProperties*>(AProperties);
  return P != nullptr && P->IsMasked();
}

// A mask takes away Like and NotLike: unmasked sources offer codes 1 to 10, masked ones 1 to 6
// with 9 and 10. Extended mode adds 11 to 14 in both cases.
TcxFilterControlOperators TcxFilterMaskEditHelper::OfferedOperators(TcxCustomEditProperties* AProperties,
                                                                    bool AExtended) const {
  const TcxFilterControlOperators Basic =
      IsMasked(AProperties) ? NumericBasic : cxFilterOperatorRange(fcoEqual, fcoNonBlanks);
  return AExtended ? Basic | RangeAndListOperators : Basic;
}

// ---------------------------------------------------------------------------------------------
// Combo box and spin editors

TcxCustomFilterEditHelperClass TcxFilterComboBoxHelper::Class() {
  static const TcxFilterComboBoxHelper Instance;
  return &Instance;
}

TClass TcxFilterComboBoxHelper::FilterEditorClass() const { return TcxComboBox::StaticClass(); }

void TcxFilterComboBoxHelper::AdjustEditorProperties(TcxCustomEditProperties* ADest,
                                                     TcxCustomEditProperties* ASource,
                                                     bool AKeepButtons) const {
  TcxFilterMaskEditHelper::AdjustEditorProperties(ADest, ASource, AKeepButtons);
  ADest->SetAutoSelect(!IsMasked(ASource));
  // These replace what was copied from the source. The edit list style matters most: a source
  // limited to its list would not let the user type a Like pattern or a value that is not listed.
  // Helpers for fixed choices set the style back after calling this method.
  if (auto* P = dynamic_cast<TcxCustomComboBoxProperties*>(ADest)) {
    P->SetButtonGlyph(nullptr);
    P->SetDropDownRows(7);
    P->SetDropDownListStyle(lsEditList);
    P->SetImmediateDropDown(false);
    P->SetPopupAlignment(taLeftJustify);
    P->SetRevertable(false);
  }
}

TcxCustomFilterEditHelperClass TcxFilterSpinEditHelper::Class() {
  static const TcxFilterSpinEditHelper Instance;
  return &Instance;
}

TClass TcxFilterSpinEditHelper::FilterEditorClass() const { return TcxSpinEdit::StaticClass(); }

void TcxFilterSpinEditHelper::AdjustEditorProperties(TcxCustomEditProperties* ADest,
                                                     TcxCustomEditProperties* ASource,
                                                     bool AKeepButtons) const {
  TcxFilterMaskEditHelper::AdjustEditorProperties(ADest, ASource, AKeepButtons);
  ADest->SetAutoSelect(!IsMasked(ASource));
  // The source may allow changes through the spin buttons alone; a filter value must also be
  // typed.
  if (auto* P = dynamic_cast<TcxCustomSpinEditProperties*>(ADest)) P->SetCanEdit(true);
}

// Leaves out Like and NotLike whether or not there is a mask, unlike the inherited version, which
// looks at the mask.
TcxFilterControlOperators TcxFilterSpinEditHelper::OfferedOperators(TcxCustomEditProperties* AProperties,
                                                                    bool AExtended) const {
  (void)AProperties;
  return AExtended ? NumericBasic | RangeAndListOperators : NumericBasic;
}

// ---------------------------------------------------------------------------------------------
// Check box

TcxCustomFilterEditHelperClass TcxFilterCheckBoxHelper::Class() {
  static const TcxFilterCheckBoxHelper Instance;
  return &Instance;
}

TClass TcxFilterCheckBoxHelper::FilterEditorClass() const { return TcxComboBox::StaticClass(); }

// The editor is a combo box while the source is a check box, so the inherited Assign is not used.
// Instead the two states become list items in a fixed order: index 0 is checked, index 1
// unchecked. ReadFilterValue and WriteFilterValue rely on that order, so the three methods must
// change together.
void TcxFilterCheckBoxHelper::AdjustEditorProperties(TcxCustomEditProperties* ADest,
                                                     TcxCustomEditProperties* ASource,
                                                     bool AKeepButtons) const {
  (void)AKeepButtons;
  auto* Combo = dynamic_cast<TcxCustomComboBoxProperties*>(ADest);
  auto* Check = dynamic_cast<TcxCustomCheckBoxProperties*>(ASource);
  if (Combo != nullptr && Check != nullptr) {
    // Without this, preparing the same editor a second time would leave four items, and the
    // indexes would no longer stand for the two states.
    Combo->Items()->Clear();
    Combo->Items()->Add(Check->GetDisplayText(Check->ValueChecked()));
    Combo->Items()->Add(Check->GetDisplayText(Check->ValueUnchecked()));
    Combo->SetDropDownListStyle(lsFixedList);
  }
  ADest->SetDefaultValuesProvider(nullptr);
  ResetEditorEvents(ADest);
}

void TcxFilterCheckBoxHelper::ReadFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                              Variant& AValue, String& ADisplayText) const {
  auto* Combo = dynamic_cast<TcxCustomComboBox*>(AEdit);
  auto* Check = dynamic_cast<TcxCustomCheckBoxProperties*>(AProperties);
  const int Index = Combo != nullptr ? Combo->ItemIndex() : -1;
  // No selection gives -1, which is read as null with no display text, as is an editor or source
  // of an unexpected class.
  if (Index < 0 || Index > 1 || Check == nullptr) {
    AValue = Variant::NullValue();
    ADisplayText.clear();
    return;
  }
  AValue = Index == 0 ? Check->ValueChecked() : Check->ValueUnchecked();
  ADisplayText = AProperties->GetDisplayText(AValue);
}

void TcxFilterCheckBoxHelper::WriteFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                               const Variant& AValue) const {
  auto* Combo = dynamic_cast<TcxCustomComboBox*>(AEdit);
  auto* Check = dynamic_cast<TcxCustomCheckBoxProperties*>(AProperties);
  if (Combo == nullptr || Check == nullptr) return;
  // The reverse of ReadFilterValue. A state other than checked or unchecked clears the selection,
  // so it would be read back as null.
  switch (Check->StateOf(AValue)) {
    case cbsUnchecked: Combo->SetItemIndex(1); break;
    case cbsChecked: Combo->SetItemIndex(0); break;
    default: Combo->SetItemIndex(-1); break;
  }
}

TcxFilterControlOperators TcxFilterCheckBoxHelper::OfferedOperators(TcxCustomEditProperties* AProperties,
                                                                    bool AExtended) const {
  (void)AProperties, (void)AExtended;
  return EqualityAndBlanks;
}

// ---------------------------------------------------------------------------------------------
// Calculator, date, currency, image combo box, MRU, hyperlink, lookup and radio group editors

TcxCustomFilterEditHelperClass TcxFilterCalcEditHelper::Class() {
  static const TcxFilterCalcEditHelper Instance;
  return &Instance;
}

TClass TcxFilterCalcEditHelper::FilterEditorClass() const { return TcxCalcEdit::StaticClass(); }

void TcxFilterCalcEditHelper::AdjustEditorProperties(TcxCustomEditProperties* ADest,
                                                     TcxCustomEditProperties* ASource,
                                                     bool AKeepButtons) const {
  TcxFilterMaskEditHelper::AdjustEditorProperties(ADest, ASource, AKeepButtons);
  if (auto* P = dynamic_cast<TcxCustomCalcEditProperties*>(ADest)) P->SetQuickClose(true);
}

// Calculator values are numbers, so the pattern tests are left out without looking at the mask.
TcxFilterControlOperators TcxFilterCalcEditHelper::OfferedOperators(TcxCustomEditProperties* AProperties,
                                                                    bool AExtended) const {
  (void)AProperties;
  return AExtended ? NumericBasic | RangeAndListOperators : NumericBasic;
}

TcxCustomFilterEditHelperClass TcxFilterDateEditHelper::Class() {
  static const TcxFilterDateEditHelper Instance;
  return &Instance;
}

TClass TcxFilterDateEditHelper::FilterEditorClass() const { return TcxDateEdit::StaticClass(); }

void TcxFilterDateEditHelper::AdjustEditorProperties(TcxCustomEditProperties* ADest,
                                                     TcxCustomEditProperties* ASource,
                                                     bool AKeepButtons) const {
  TcxFilterMaskEditHelper::AdjustEditorProperties(ADest, ASource, AKeepButtons);
  // Set after the inherited adjustment so that they win over the source's settings. Saving the
  // time keeps a filter value precise even if the source edits dates alone.
  if (auto* P = dynamic_cast<TcxCustomDateEditProperties*>(ADest)) {
    P->SetDateButtons(TDateButtons{btnClear, btnToday});
    P->SetDateOnError(deNull);
    P->SetInputKind(ikRegExpr);
    P->SetSaveTime(true);
  }
}

// In extended mode the range runs on past the list tests to NextYear, codes 11 to 26. The relative
// periods from Yesterday onward are offered by no other helper here.
TcxFilterControlOperators TcxFilterDateEditHelper::OfferedOperators(TcxCustomEditProperties* AProperties,
                                                                    bool AExtended) const {
  (void)AProperties;
  return AExtended ? NumericBasic | cxFilterOperatorRange(fcoBetween, fcoNextYear) : NumericBasic;
}

TcxCustomFilterEditHelperClass TcxFilterTimeEditHelper::Class() {
  static const TcxFilterTimeEditHelper Instance;
  return &Instance;
}

TClass TcxFilterTimeEditHelper::FilterEditorClass() const { return TcxTimeEdit::StaticClass(); }

void TcxFilterTimeEditHelper::PrepareFilterEditor(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties) const {
  TcxFilterSpinEditHelper::PrepareFilterEditor(AEdit, AProperties);
  // Must follow the inherited preparation, which adjusts the properties the edit works with. The
  // editor then starts from time zero rather than from a leftover value.
  if (auto* Edit = dynamic_cast<TcxCustomTimeEdit*>(AEdit)) Edit->SetTime(0);
}

TcxCustomFilterEditHelperClass TcxFilterCurrencyEditHelper::Class() {
  static const TcxFilterCurrencyEditHelper Instance;
  return &Instance;
}

TClass TcxFilterCurrencyEditHelper::FilterEditorClass() const { return TcxCurrencyEdit::StaticClass(); }

// Goes through the text helper and not the mask helper. Lifting the source's limits lets a filter
// compare with values the field itself would refuse: with a field limited to 1 to 100, a test for
// less than 150 can still be entered.
void TcxFilterCurrencyEditHelper::AdjustEditorProperties(TcxCustomEditProperties* ADest,
                                                         TcxCustomEditProperties* ASource,
                                                         bool AKeepButtons) const {
  TcxFilterTextEditHelper::AdjustEditorProperties(ADest, ASource, AKeepButtons);
  if (auto* P = dynamic_cast<TcxCustomCurrencyEditProperties*>(ADest)) {
    P->SetMinValue(0);  // 0 and 0: no limits
    P->SetMaxValue(0);
    P->SetNullable(true);
    P->SetNullString(String());
  }
}

TcxFilterControlOperators TcxFilterCurrencyEditHelper::OfferedOperators(TcxCustomEditProperties* AProperties,
                                                                        bool AExtended) const {
  (void)AProperties;
  return AExtended ? NumericBasic | RangeAndListOperators : NumericBasic;
}

TcxCustomFilterEditHelperClass TcxFilterImageComboBoxHelper::Class() {
  static const TcxFilterImageComboBoxHelper Instance;
  return &Instance;
}

TClass TcxFilterImageComboBoxHelper::FilterEditorClass() const { return TcxImageComboBox::StaticClass(); }

void TcxFilterImageComboBoxHelper::AdjustEditorProperties(TcxCustomEditProperties* ADest,
                                                          TcxCustomEditProperties* ASource,
                                                          bool AKeepButtons) const {
  TcxFilterComboBoxHelper::AdjustEditorProperties(ADest, ASource, AKeepButtons);
  // Undoes two choices of the combo box helper, the editable list and the delayed drop-down, so
  // this block has to stay after the inherited call. Values come from the images' items and cannot
  // be typed.
  if (auto* P = dynamic_cast<TcxCustomImageComboBoxProperties*>(ADest)) {
    P->SetDropDownListStyle(lsFixedList);
    P->SetImmediateDropDown(true);
    P->SetShowDescriptions(true);
  }
}

// Items have no useful order, so Between stays out even in extended mode, which adds just the list
// tests: codes 1, 2, 9, 10, 13 and 14.
TcxFilterControlOperators TcxFilterImageComboBoxHelper::OfferedOperators(TcxCustomEditProperties* AProperties,
                                                                         bool AExtended) const {
  (void)AProperties;
  return AExtended ? EqualityAndBlanks | cxFilterOperatorRange(fcoInList, fcoNotInList) : EqualityAndBlanks;
}

TcxCustomFilterEditHelperClass TcxFilterMRUEditHelper::Class() {
  static const TcxFilterMRUEditHelper Instance;
  return &Instance;
}

// Answers false for drop-down properties too, so PrepareFilterEditor passes AKeepButtons as false
// where the base rule would have kept the buttons.
bool TcxFilterMRUEditHelper::KeepsEditButtons(TcxCustomEditProperties* AProperties) const {
  (void)AProperties;
  return false;
}

TcxCustomFilterEditHelperClass TcxFilterHyperLinkEditHelper::Class() {
  static const TcxFilterHyperLinkEditHelper Instance;
  return &Instance;
}

TClass TcxFilterHyperLinkEditHelper::FilterEditorClass() const { return TcxHyperLinkEdit::StaticClass(); }

TcxCustomFilterEditHelperClass TcxFilterLookupComboBoxHelper::Class() {
  static const TcxFilterLookupComboBoxHelper Instance;
  return &Instance;
}

TClass TcxFilterLookupComboBoxHelper::FilterEditorClass() const { return TcxLookupComboBox::StaticClass(); }

void TcxFilterLookupComboBoxHelper::AdjustEditorProperties(TcxCustomEditProperties* ADest,
                                                           TcxCustomEditProperties* ASource,
                                                           bool AKeepButtons) const {
  TcxFilterComboBoxHelper::AdjustEditorProperties(ADest, ASource, AKeepButtons);
  // The fixed list replaces the editable one set by the combo box helper: a filter on a lookup
  // needs a key, and typed text that matches no row has none.
  if (auto* P = dynamic_cast<TcxCustomLookupEditProperties*>(ADest)) {
    P->SetDropDownAutoSize(true);
    P->SetDropDownListStyle(lsFixedList);
    P->SetDropDownSizeable(true);
    P->SetIncrementalFiltering(true);
  }
}

// The editor's value is the key, while the user knows the row by its text, so the text is looked
// up through the source properties. It is cleared first and stays empty if the source is not a
// lookup.
void TcxFilterLookupComboBoxHelper::ReadFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                                    Variant& AValue, String& ADisplayText) const {
  AValue = AEdit->EditValue();
  ADisplayText.clear();
  if (auto* P = dynamic_cast<TcxCustomLookupEditProperties*>(AProperties)) P->GetKeyDisplayText(AValue, ADisplayText);
}

// Extended mode is ignored: keys are tested for equality and blanks, without the list tests that
// image combo boxes and radio groups gain.
TcxFilterControlOperators TcxFilterLookupComboBoxHelper::OfferedOperators(TcxCustomEditProperties* AProperties,
                                                                          bool AExtended) const {
  (void)AProperties, (void)AExtended;
  return EqualityAndBlanks;
}

// Takes the key as it is, without a cast to the value type, so ValidateFilterValue does not reject
// a lookup value.
bool TcxFilterLookupComboBoxHelper::AcceptsValue(TcxValueTypeClass AValueTypeClass, Variant& AValue) const {
  (void)AValueTypeClass, (void)AValue;
  return true;
}

TcxCustomFilterEditHelperClass TcxFilterRadioGroupHelper::Class() {
  static const TcxFilterRadioGroupHelper Instance;
  return &Instance;
}

TClass TcxFilterRadioGroupHelper::FilterEditorClass() const { return TcxComboBox::StaticClass(); }

// As with the check box, a combo box stands in for the group and the inherited Assign is not used.
// Captions are added in the order of the radio items, so a combo index is also the index of the
// radio item; reading and writing depend on this.
void TcxFilterRadioGroupHelper::AdjustEditorProperties(TcxCustomEditProperties* ADest,
                                                       TcxCustomEditProperties* ASource,
                                                       bool AKeepButtons) const {
  (void)AKeepButtons;
  auto* Combo = dynamic_cast<TcxCustomComboBoxProperties*>(ADest);
  auto* Radio = dynamic_cast<TcxCustomRadioGroupProperties*>(ASource);
  if (Combo != nullptr && Radio != nullptr) {
    Combo->Items()->Clear();
    for (int I = 0; I < Radio->RadioItems()->Count(); ++I) Combo->Items()->Add(Radio->RadioItems()->Items(I)->Caption());
    Combo->SetDropDownListStyle(lsFixedList);
  }
  ADest->SetDefaultValuesProvider(nullptr);
  ResetEditorEvents(ADest);
}

void TcxFilterRadioGroupHelper::ReadFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                                Variant& AValue, String& ADisplayText) const {
  auto* Combo = dynamic_cast<TcxCustomComboBox*>(AEdit);
  auto* Radio = dynamic_cast<TcxCustomRadioGroupProperties*>(AProperties);
  // A source of the wrong class gives null. This has to come before the index test, which asks
  // Radio for its item count and its defaults.
  if (Radio == nullptr) {
    AValue = Variant::NullValue();
    ADisplayText.clear();
    return;
  }
  const int Index = Combo != nullptr ? Combo->ItemIndex() : -1;
  // Unlike the check box helper, no selection does not mean null here: the group's default value
  // and caption are returned.
  if (Index < 0 || Index >= Radio->RadioItems()->Count()) {
    AValue = Radio->DefaultValue();
    ADisplayText = Radio->DefaultCaption();
    return;
  }
  AValue = Radio->RadioItems()->Items(Index)->Value();
  ADisplayText = Radio->RadioItems()->Items(Index)->Caption();
}

void TcxFilterRadioGroupHelper::WriteFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                                 const Variant& AValue) const {
  auto* Combo = dynamic_cast<TcxCustomComboBox*>(AEdit);
  if (Combo == nullptr || AProperties == nullptr) return;
  Variant Index;
  // For a radio group the display value is the index of the matching item. Null means that no item
  // matches, and -1 then clears the combo box selection.
  AProperties->EditValueToDisplayValue(AValue, Index, false);
  Combo->SetItemIndex(Index.IsNull() ? -1 : Index.AsInteger());
}

TcxFilterControlOperators TcxFilterRadioGroupHelper::OfferedOperators(TcxCustomEditProperties* AProperties,
                                                                      bool AExtended) const {
  (void)AProperties;
  return AExtended ? EqualityAndBlanks | cxFilterOperatorRange(fcoInList, fcoNotInList) : EqualityAndBlanks;
}

// ---------------------------------------------------------------------------------------------
// TcxFilterEditsController

void TcxFilterEditsController::Register(TClass APropertiesClass, const void* AHelper) {
  // The helper is filed under the direct parent of the given class, so that other classes derived
  // from the same parent find it as well. Two classes with a common parent therefore share one
  // key. Null and a root class have no parent and are ignored. Unregister and FindHelper must use
  // the same key.
  if (APropertiesClass != nullptr && APropertiesClass->Parent != nullptr)
    TcxRegisteredClassList::Register(APropertiesClass->Parent, AHelper);
}

void TcxFilterEditsController::Unregister(TClass APropertiesClass, const void* AHelper) {
  if (APropertiesClass != nullptr && APropertiesClass->Parent != nullptr)
    TcxRegisteredClassList::Unregister(APropertiesClass->Parent, AHelper);
}

// Gives null when the class has no parent to look up, so callers have to check the result before
// using it as a helper.
TcxCustomFilterEditHelperClass TcxFilterEditsController::FindHelper(TClass APropertiesClass) {
  if (APropertiesClass == nullptr || APropertiesClass->Parent == nullptr) return nullptr;
  return static_cast<TcxCustomFilterEditHelperClass>(FindValue(APropertiesClass->Parent));
}

TcxFilterEditsController* FilterEditsController() {
  // Built and filled once, on the first call. The helper instances are created inside the lambda,
  // before the controller itself is complete, and statics are destroyed in reverse order, so the
  // controller goes before the helpers it points to.
  static const std::unique_ptr<TcxFilterEditsController> Controller = [] {
    auto C = std::make_unique<TcxFilterEditsController>();
    C->Register(TcxCalcEditProperties::StaticClass(), TcxFilterCalcEditHelper::Class());
    C->Register(TcxCheckBoxProperties::StaticClass(), TcxFilterCheckBoxHelper::Class());
    C->Register(TcxComboBoxProperties::StaticClass(), TcxFilterComboBoxHelper::Class());
    C->Register(TcxCurrencyEditProperties::StaticClass(), TcxFilterCurrencyEditHelper::Class());
    C->Register(TcxDateEditProperties::StaticClass(), TcxFilterDateEditHelper::Class());
    C->Register(TcxHyperLinkEditProperties::StaticClass(), TcxFilterHyperLinkEditHelper::Class());
    C->Register(TcxImageComboBoxProperties::StaticClass(), TcxFilterImageComboBoxHelper::Class());
    C->Register(TcxLookupComboBoxProperties::StaticClass(), TcxFilterLookupComboBoxHelper::Class());
    C->Register(TcxMaskEditProperties::StaticClass(), TcxFilterMaskEditHelper::Class());
    C->Register(TcxMemoProperties::StaticClass(), TcxFilterMemoHelper::Class());
    C->Register(TcxMRUEditProperties::StaticClass(), TcxFilterMRUEditHelper::Class());
    C->Register(TcxRadioGroupProperties::StaticClass(), TcxFilterRadioGroupHelper::Class());
    C->Register(TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::Class());
    C->Register(TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::Class());
    C->Register(TcxTimeEditProperties::StaticClass(), TcxFilterTimeEditHelper::Class());
    return C;
  }();
  return Controller.get();
}

// ---------------------------------------------------------------------------------------------
// Editors and values

TcxCustomEdit* CreateFilterEditor(TcxCustomFilterEditHelperClass AHelper, TcxCustomEditProperties* AProperties,
                                  TcxInplaceEditList* AEditList) {
  // Null is a valid answer and means that the helper has no editor; the caller gets null back and
  // must handle it.
  TClass EditClass = AHelper->FilterEditorClass();
  if (EditClass == nullptr) return nullptr;
  TcxCustomEdit* Edit;
  if (AEditList == nullptr) {
    // Made without an owner, so it is up to the caller to free it.
    Edit = TcxCustomEdit::CreateInplace(EditClass, nullptr, false);
  } else {
    // The list is searched by properties class, but the helper knows just the editor class. A
    // temporary editor supplies the link and is deleted at the end of this block; the one returned
    // comes from the list.
    std::unique_ptr<TcxCustomEdit> Probe(TcxCustomEdit::CreateInplace(EditClass, nullptr, false));
    Edit = AEditList->GetEditByPropertiesClass(Probe->GetPropertiesClass());
  }
  // Runs for editors from the list as well, so that settings left from an earlier use are replaced
  // by those for AProperties.
  AHelper->PrepareFilterEditor(Edit, AProperties);
  return Edit;
}

// Must run again whenever the operator changes, because it both sets which characters can be typed
// and corrects text already there. Editors without text properties are left alone.
void ApplyFilterWildcardRule(TcxCustomEdit* AEdit, int AOperator, char APercentWildcard,
                             char AUnderscoreWildcard) {
  auto* Text = dynamic_cast<TcxCustomTextEdit*>(AEdit);
  auto* Properties = Text != nullptr ? dynamic_cast<TcxCustomTextEditProperties*>(Text->Properties()) : nullptr;
  if (Properties == nullptr) return;
  const bool Like = AOperator == fcoLike || AOperator == fcoNotLike;
  std::vector<bool>& Allowed = Properties->AllowedChars();
  // The cast to unsigned char comes before the widening: where char is signed, a byte such as 0xE9
  // is -23 and would turn into a huge index instead of 233.
  for (char Wildcard : {APercentWildcard, AUnderscoreWildcard}) Allowed[size_t(static_cast<unsigned char>(Wildcard))] = Like;
  if (Like) return;
  // Both wildcards are single-byte characters, so they are cut out byte by byte.
  const String Before = Text->Text();
  // With % and _ as wildcards, a%b_c becomes abc when the operator changes from Like to Equal.
  String After;
  for (char Ch : Before)
    if (Ch != APercentWildcard && Ch != AUnderscoreWildcard) After += Ch;
  // Unchanged text is not written back, which spares the editor a needless value change.
  if (After != Before) Text->SetEditValue(Variant(After));
}

// Without a value type there is nothing to check against and the value passes unchanged. Otherwise
// it returns normally with an acceptable value, possibly changed to null, or raises the filter
// control error.
void ValidateFilterValue(TcxCustomEdit* AEdit, Variant& AValue, int AOperator,
                         TcxCustomFilterEditHelperClass AHelper, TcxValueTypeClass AValueTypeClass) {
  if (AValueTypeClass == nullptr) return;
  // An emptied editor can hand over an empty string. For a number or a date that means no value,
  // so it becomes null; for text types an empty string is a value of its own and is kept.
  if (VarIsStr(AValue) && AValue.AsString().empty() && !AValueTypeClass->IsText())
    AValue = Variant::NullValue();
  // A Like pattern need not be a valid value of the type: 12% is a fine pattern but not a number.
  // Null needs no check either.
  if (AValue.IsNull() || AOperator == fcoLike || AOperator == fcoNotLike) return;
  bool Accepted;
  // A cast may fail by returning false or by throwing. Both end in the same message, so the user
  // does not see the cast's own error.
  try {
    Accepted = AHelper->AcceptsValue(AValueTypeClass, AValue);
  } catch (...) {
    Accepted = false;
  }
  if (!Accepted) {
    // The focus moves before the error is raised, since nothing after the throw would run. AEdit
    // may be null when a value is checked without an editor.
    if (AEdit != nullptr && AEdit->CanFocus()) AEdit->SetFocus();
    RaiseFilterControlError(cxLoadResourceString(&cxSFilterControlInvalidValue));
  }
}
