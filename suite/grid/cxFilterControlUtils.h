// What the filter builder and the custom filter dialog need to edit the value of one
// condition in an editor of the column's kind: the operator codes the dialogs speak of and
// their texts, one stateless helper per editor kind (which editor to make, how to set it up
// from the column's properties, which operators to offer, how values go in and out), the
// registry that finds a column's helper, and the check every typed value passes.
#pragma once

#include <cstdint>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "suite/data/cxFilter.h"
#include "suite/foundation/cxClasses.h"

class TcxCustomEdit;
class TcxCustomEditProperties;
class TcxInplaceEditList;
class TcxValueType;
using TcxValueTypeClass = const TcxValueType*;

// What a link component offers the filter builder (a grid view is one): the items it may
// filter by, and the filter it keeps.
class IcxFilterControl {
public:
  virtual ~IcxFilterControl() = default;
  virtual String ItemCaption(int AIndex) = 0;
  virtual int ItemCount() = 0;
  virtual TcxFilterCriteria* FilterCriteria() = 0;
  // Identifies the item inside criteria items; compared by identity. The builder's filter
  // files hold it as an int32, so a link returns a value that survives that (a grid view
  // returns its item's ID carried in the pointer).
  virtual TObject* ItemLinkOf(int AIndex) = 0;
  virtual String ItemFieldName(int AIndex) = 0;
  virtual TcxCustomEditProperties* ItemProperties(int AIndex) = 0;
  virtual TcxValueTypeClass ItemValueType(int AIndex) = 0;
};

// The operators of the filter dialogs; 0 means none.
enum TcxFilterControlOperator : int {
  fcoNone, fcoEqual, fcoNotEqual, fcoLess, fcoLessEqual, fcoGreater, fcoGreaterEqual, fcoLike,
  fcoNotLike, fcoBlanks, fcoNonBlanks, fcoBetween, fcoNotBetween, fcoInList, fcoNotInList,
  fcoYesterday, fcoToday, fcoTomorrow, fcoLastWeek, fcoLastMonth, fcoLastYear, fcoThisWeek,
  fcoThisMonth, fcoThisYear, fcoNextWeek, fcoNextMonth, fcoNextYear
};
constexpr int cxFilterControlOperatorLast = fcoNextYear;

// A set of operator codes: bit n stands for code n.
using TcxFilterControlOperators = std::uint32_t;

constexpr TcxFilterControlOperators cxFilterOperatorBit(int ACode) {
  return ACode > 0 && ACode <= cxFilterControlOperatorLast ? TcxFilterControlOperators(1) << ACode
                                                           : 0;
}
// The codes AFrom .. ATo.
constexpr TcxFilterControlOperators cxFilterOperatorRange(int AFrom, int ATo) {
  TcxFilterControlOperators R = 0;
  for (int I = AFrom; I <= ATo; ++I) R |= cxFilterOperatorBit(I);
  return R;
}
constexpr bool cxFilterOperatorIn(int ACode, TcxFilterControlOperators ASet) {
  return (ASet & cxFilterOperatorBit(ACode)) != 0;
}

// The operator's text ("equals" ...); empty outside 1 .. 26.
String GetFilterOperatorDisplayText(int ACode);
// The criteria kind a code is stored as (the blank tests are "equals"/"does not equal" Null).
TcxFilterOperatorKind FilterOperatorToKind(int ACode);
// The code a stored condition is shown with.
int FilterOperatorFromKind(TcxFilterOperatorKind AKind, bool AValueIsNull);

// The error of the filter controls.
class EcxFilterControlError : public Exception {
public:
  using Exception::Exception;
};
[[noreturn]] void RaiseFilterControlError(const String& AMessage);

// The helpers keep no state: each class has one shared instance, and a "helper class" is a
// pointer to it.
class TcxCustomFilterEditHelper;
using TcxCustomFilterEditHelperClass = const TcxCustomFilterEditHelper*;

class TcxCustomFilterEditHelper {
public:
  virtual ~TcxCustomFilterEditHelper() = default;
  static TcxCustomFilterEditHelperClass Class();

  virtual void ResetEditorEvents(TcxCustomEditProperties* AProperties) const;
  virtual void PrepareFilterEditor(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties) const;
  virtual bool KeepsEditButtons(TcxCustomEditProperties* AProperties) const;
  // The editor's class, or null when the helper makes none.
  virtual TClass FilterEditorClass() const { return nullptr; }
  virtual void ReadFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                               Variant& AValue, String& ADisplayText) const;
  virtual TcxFilterControlOperators OfferedOperators(TcxCustomEditProperties* AProperties,
                                                     bool AExtended) const;
  virtual void AdjustEditorProperties(TcxCustomEditProperties* ADest,
                                      TcxCustomEditProperties* ASource, bool AKeepButtons) const;
  virtual bool AcceptsValue(TcxValueTypeClass AValueTypeClass, Variant& AValue) const;
  virtual void WriteFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                const Variant& AValue) const;
  virtual bool ShowsDisplayText() const { return false; }
};

class TcxFilterTextEditHelper : public TcxCustomFilterEditHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  TClass FilterEditorClass() const override;
  void AdjustEditorProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                              bool AKeepButtons) const override;
  void WriteFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                        const Variant& AValue) const override;
};

class TcxFilterMemoHelper : public TcxFilterTextEditHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  TcxFilterControlOperators OfferedOperators(TcxCustomEditProperties* AProperties,
                                             bool AExtended) const override;
};

// The masked-editor helper: a masked editor (its mask holds more than blanks) is offered the
// comparisons and blanks only, as a numeric one is.
class TcxFilterMaskEditHelper : public TcxFilterTextEditHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  TClass FilterEditorClass() const override;
  void AdjustEditorProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                              bool AKeepButtons) const override;
  TcxFilterControlOperators OfferedOperators(TcxCustomEditProperties* AProperties,
                                             bool AExtended) const override;
  virtual bool IsMasked(TcxCustomEditProperties* AProperties) const;
};

class TcxFilterComboBoxHelper : public TcxFilterMaskEditHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  TClass FilterEditorClass() const override;
  void AdjustEditorProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                              bool AKeepButtons) const override;
};

class TcxFilterSpinEditHelper : public TcxFilterMaskEditHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  TClass FilterEditorClass() const override;
  void AdjustEditorProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                              bool AKeepButtons) const override;
  TcxFilterControlOperators OfferedOperators(TcxCustomEditProperties* AProperties,
                                             bool AExtended) const override;
};

// A check box column is filtered through a fixed list of its two values, checked first.
class TcxFilterCheckBoxHelper : public TcxCustomFilterEditHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  TClass FilterEditorClass() const override;
  void AdjustEditorProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                              bool AKeepButtons) const override;
  void ReadFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, Variant& AValue,
                       String& ADisplayText) const override;
  void WriteFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                        const Variant& AValue) const override;
  TcxFilterControlOperators OfferedOperators(TcxCustomEditProperties* AProperties,
                                             bool AExtended) const override;
  bool ShowsDisplayText() const override { return true; }
};

class TcxFilterCalcEditHelper : public TcxFilterMaskEditHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  TClass FilterEditorClass() const override;
  void AdjustEditorProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                              bool AKeepButtons) const override;
  TcxFilterControlOperators OfferedOperators(TcxCustomEditProperties* AProperties,
                                             bool AExtended) const override;
};

// Dates also offer the relative-date operators (yesterday ... next year) in the builder.
class TcxFilterDateEditHelper : public TcxFilterMaskEditHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  TClass FilterEditorClass() const override;
  void AdjustEditorProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                              bool AKeepButtons) const override;
  TcxFilterControlOperators OfferedOperators(TcxCustomEditProperties* AProperties,
                                             bool AExtended) const override;
};

// A time filter editor starts at midnight rather than at the value it was made with.
class TcxFilterTimeEditHelper : public TcxFilterSpinEditHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  TClass FilterEditorClass() const override;
  void PrepareFilterEditor(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties) const override;
};

class TcxFilterCurrencyEditHelper : public TcxFilterTextEditHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  TClass FilterEditorClass() const override;
  void AdjustEditorProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                              bool AKeepButtons) const override;
  TcxFilterControlOperators OfferedOperators(TcxCustomEditProperties* AProperties,
                                             bool AExtended) const override;
};

class TcxFilterImageComboBoxHelper : public TcxFilterComboBoxHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  TClass FilterEditorClass() const override;
  void AdjustEditorProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                              bool AKeepButtons) const override;
  TcxFilterControlOperators OfferedOperators(TcxCustomEditProperties* AProperties,
                                             bool AExtended) const override;
};

// The MRU button has no use while filtering: it is always removed.
class TcxFilterMRUEditHelper : public TcxFilterTextEditHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  bool KeepsEditButtons(TcxCustomEditProperties* AProperties) const override;
};

class TcxFilterHyperLinkEditHelper : public TcxFilterTextEditHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  TClass FilterEditorClass() const override;
};

// A lookup column is filtered by its keys in a fixed list of the lookup's rows; a value shows
// the lookup's text for its key, and any key is accepted.
class TcxFilterLookupComboBoxHelper : public TcxFilterComboBoxHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  TClass FilterEditorClass() const override;
  void AdjustEditorProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                              bool AKeepButtons) const override;
  void ReadFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, Variant& AValue,
                       String& ADisplayText) const override;
  TcxFilterControlOperators OfferedOperators(TcxCustomEditProperties* AProperties,
                                             bool AExtended) const override;
  bool AcceptsValue(TcxValueTypeClass AValueTypeClass, Variant& AValue) const override;
};

// A radio group column is filtered through a fixed list of its item captions.
class TcxFilterRadioGroupHelper : public TcxCustomFilterEditHelper {
public:
  static TcxCustomFilterEditHelperClass Class();
  TClass FilterEditorClass() const override;
  void AdjustEditorProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                              bool AKeepButtons) const override;
  void ReadFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, Variant& AValue,
                       String& ADisplayText) const override;
  void WriteFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                        const Variant& AValue) const override;
  TcxFilterControlOperators OfferedOperators(TcxCustomEditProperties* AProperties,
                                             bool AExtended) const override;
  bool ShowsDisplayText() const override { return true; }
};

// Maps edit properties classes to helpers. Every entry is keyed by the parent class of the
// properties class it is given, so a properties class finds the helper of the nearest
// registered ancestor of its parent.
class TcxFilterEditsController : public TcxRegisteredClassList {
  TRAVEL_CLASS(TcxFilterEditsController, TcxRegisteredClassList)
public:
  void Register(TClass APropertiesClass, const void* AHelper) override;
  void Unregister(TClass APropertiesClass, const void* AHelper) override;
  TcxCustomFilterEditHelperClass FindHelper(TClass APropertiesClass);
};

// The program's one registry, with the editor kinds of the suite registered.
TcxFilterEditsController* FilterEditsController();

// A prepared editor for the helper: a new standalone one (the caller owns it) without a
// list, the list's shared in-place editor (the list owns it) with one.
TcxCustomEdit* CreateFilterEditor(TcxCustomFilterEditHelperClass AHelper,
                                  TcxCustomEditProperties* AProperties,
                                  TcxInplaceEditList* AEditList = nullptr);

// The wildcards in a text value editor: with "like" or "not like" the editor also accepts the
// two wildcard characters; with any other operator it does not, and they leave its text.
void ApplyFilterWildcardRule(TcxCustomEdit* AEdit, int AOperator, char APercentWildcard,
                             char AUnderscoreWildcard);

// Checks a value taken from a value editor before it is stored in a condition: an empty text
// for a non-text type becomes Null; any other value the type cannot hold raises "Invalid
// value" with the editor focused. Patterns of "like"/"not like" are not checked.
void ValidateFilterValue(TcxCustomEdit* AEdit, Variant& AValue, int AOperator,
                         TcxCustomFilterEditHelperClass AHelper, TcxValueTypeClass AValueTypeClass);
