// The filter model: operators that test a value, and criteria trees of AND/OR groups (which
// may be negated) whose leaves are conditions field - operator - value. A criteria evaluates
// itself for a record, renders a caption for people and an expression for a data set filter,
// streams itself in the node form of the filter builder's .flt files, and reports every
// change once per update batch.
//
// The base criteria knows nothing of records or fields: a condition refers to its field
// through an opaque item link, and record values, field captions and names and the mapping
// of links to stream integers are supplied by derived criteria (the data controller's, the
// database criteria, the filter builder's).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

class TStream;
class TcxFilterCriteria;
class TcxFilterCriteriaItem;
class TcxFilterCriteriaItemList;

enum TcxFilterOperatorKind : Byte {
  fokEqual, fokNotEqual, fokLess, fokLessEqual, fokGreater, fokGreaterEqual, fokLike, fokNotLike,
  fokBetween, fokNotBetween, fokInList, fokNotInList, fokYesterday, fokToday, fokTomorrow,
  fokLastWeek, fokLastMonth, fokLastYear, fokThisWeek, fokThisMonth, fokThisYear, fokNextWeek,
  fokNextMonth, fokNextYear, fokNull, fokNotNull
};
constexpr int cxFilterOperatorKindCount = 26;

enum TcxFilterBoolOperatorKind : Byte { fbkAnd, fbkOr, fbkNotAnd, fbkNotOr };

enum TcxFilterCriteriaOption : Byte {
  fcoCaseInsensitive, fcoShowOperatorDescription, fcoSoftNull, fcoSoftCompare
};
using TcxFilterCriteriaOptions = TSet<TcxFilterCriteriaOption, 8>;

// ---------------------------------------------------------------- texts

// The filter texts, as resource strings: a localizer may replace any of them.
inline constexpr TResStringRec cxSFilterOperatorDoesNotBeginWith{64928, "does not begin with"};
inline constexpr TResStringRec cxSFilterOperatorEndsWith{64929, "ends with"};
inline constexpr TResStringRec cxSFilterOperatorDoesNotEndWith{64930, "does not end with"};
inline constexpr TResStringRec cxSFilterOperatorContains{64931, "contains"};
inline constexpr TResStringRec cxSFilterOperatorDoesNotContain{64932, "does not contain"};
inline constexpr TResStringRec cxSFilterBoxAllCaption{64933, "(All)"};
inline constexpr TResStringRec cxSFilterBoxCustomCaption{64934, "(Custom...)"};
inline constexpr TResStringRec cxSFilterBoxBlanksCaption{64935, "(Blanks)"};
inline constexpr TResStringRec cxSFilterBoxNonBlanksCaption{64936, "(NonBlanks)"};
inline constexpr TResStringRec cxSFilterOperatorLastWeek{64944, "is last week"};
inline constexpr TResStringRec cxSFilterOperatorLastMonth{64945, "is last month"};
inline constexpr TResStringRec cxSFilterOperatorLastYear{64946, "is last year"};
inline constexpr TResStringRec cxSFilterOperatorThisWeek{64947, "is this week"};
inline constexpr TResStringRec cxSFilterOperatorThisMonth{64948, "is this month"};
inline constexpr TResStringRec cxSFilterOperatorThisYear{64949, "is this year"};
inline constexpr TResStringRec cxSFilterOperatorNextWeek{64950, "is next week"};
inline constexpr TResStringRec cxSFilterOperatorNextMonth{64951, "is next month"};
inline constexpr TResStringRec cxSFilterOperatorNextYear{64952, "is next year"};
inline constexpr TResStringRec cxSFilterAndCaption{64953, "and"};
inline constexpr TResStringRec cxSFilterOrCaption{64954, "or"};
inline constexpr TResStringRec cxSFilterNotCaption{64955, "not"};
inline constexpr TResStringRec cxSFilterBlankCaption{64956, "blank"};
inline constexpr TResStringRec cxSFilterOperatorIsNull{64957, "is blank"};
inline constexpr TResStringRec cxSFilterOperatorIsNotNull{64958, "is not blank"};
inline constexpr TResStringRec cxSFilterOperatorBeginsWith{64959, "begins with"};
inline constexpr TResStringRec cxSFilterOperatorEqual{64961, "equals"};
inline constexpr TResStringRec cxSFilterOperatorNotEqual{64962, "does not equal"};
inline constexpr TResStringRec cxSFilterOperatorLess{64963, "is less than"};
inline constexpr TResStringRec cxSFilterOperatorLessEqual{64964, "is less than or equal to"};
inline constexpr TResStringRec cxSFilterOperatorGreater{64965, "is greater than"};
inline constexpr TResStringRec cxSFilterOperatorGreaterEqual{64966, "is greater than or equal to"};
inline constexpr TResStringRec cxSFilterOperatorLike{64967, "like"};
inline constexpr TResStringRec cxSFilterOperatorNotLike{64968, "not like"};
inline constexpr TResStringRec cxSFilterOperatorBetween{64969, "between"};
inline constexpr TResStringRec cxSFilterOperatorNotBetween{64970, "not between"};
inline constexpr TResStringRec cxSFilterOperatorInList{64971, "in"};
inline constexpr TResStringRec cxSFilterOperatorNotInList{64972, "not in"};
inline constexpr TResStringRec cxSFilterOperatorYesterday{64973, "is yesterday"};
inline constexpr TResStringRec cxSFilterOperatorToday{64974, "is today"};
inline constexpr TResStringRec cxSFilterOperatorTomorrow{64975, "is tomorrow"};

// The data library's text loader: the editors set it to the suite's localizable loader;
// when unset the program's string table serves (LoadResString).
extern String (*cxFilterGetResourceStringProc)(PResStringRec AResString);
String cxGetFilterResourceString(const TResStringRec& AResString);

// "blank" for Null, otherwise the value's text.
String cxFilterValueToText(const Variant& AValue);
// "a;b" -> the two trimmed parts (the second empty when missing).
void cxParseRangeText(const String& AText, String& AFirst, String& ASecond);
// "a; b;c" -> the trimmed parts.
std::vector<String> cxParseListText(const String& AText);
// The caption form of a range: "<first> and <second>", each value through cxFilterValueToText.
String cxRangeDisplayText(const Variant& AFirst, const Variant& ASecond);
// The caption form of a list: "(a, b, c)", each value through cxFilterValueToText.
String cxListDisplayText(const std::vector<String>& AItems);

// ---------------------------------------------------------------- operators

class TcxFilterOperator : public TObject {
  TRAVEL_CLASS(TcxFilterOperator, TObject)
public:
  using TCreateArg = TcxFilterCriteriaItem*;
  explicit TcxFilterOperator(TcxFilterCriteriaItem* ACriteriaItem) : FCriteriaItem(ACriteriaItem) {}

  TcxFilterCriteriaItem* CriteriaItem() const { return FCriteriaItem; }
  TcxFilterCriteria* Criteria() const;

  virtual String GetExpression(const Variant& AValue);
  virtual String FormatValue(const Variant& AValue);
  virtual void AdjustDisplayValue(String& AText) { (void)AText; }
  virtual void Prepare() {}
  virtual bool FormatArrayValue(const Variant& AValue, String& AText);
  // Whether a record value passes; both values are prepared by the criteria already.
  virtual bool Test(const Variant& ARecordValue, const Variant& AValue) = 0;
  virtual String GetDisplayText() { return GetOperatorText(); }
  virtual String GetOperatorText() = 0;
  virtual bool AlwaysShowsDescription() { return false; }
  virtual bool HasOwnExpression() { return false; }

protected:
  String FieldName() const;

private:
  TcxFilterCriteriaItem* FCriteriaItem;
};

#define TCX_FILTER_OPERATOR(Name, Parent)                      \
  class Name : public Parent {                                 \
    TRAVEL_CLASS(Name, Parent)                                 \
  public:                                                      \
    using TCreateArg = TcxFilterCriteriaItem*;                 \
    using Parent::Parent;

TCX_FILTER_OPERATOR(TcxFilterEqualOperator, TcxFilterOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetDisplayText() override;
  String GetOperatorText() override { return "="; }
  String GetExpression(const Variant& AValue) override;
  bool HasOwnExpression() override;
};
TCX_FILTER_OPERATOR(TcxFilterNotEqualOperator, TcxFilterEqualOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetDisplayText() override;
  String GetOperatorText() override { return "<>"; }
  String GetExpression(const Variant& AValue) override;
};
TCX_FILTER_OPERATOR(TcxFilterNullOperator, TcxFilterEqualOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetDisplayText() override;
  void AdjustDisplayValue(String& AText) override;
};
TCX_FILTER_OPERATOR(TcxFilterNotNullOperator, TcxFilterNullOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetDisplayText() override;
  String GetOperatorText() override { return "<>"; }
};
TCX_FILTER_OPERATOR(TcxFilterLessOperator, TcxFilterOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetDisplayText() override;
  String GetOperatorText() override { return "<"; }
};
TCX_FILTER_OPERATOR(TcxFilterLessEqualOperator, TcxFilterOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetDisplayText() override;
  String GetOperatorText() override { return "<="; }
};
TCX_FILTER_OPERATOR(TcxFilterGreaterOperator, TcxFilterOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetDisplayText() override;
  String GetOperatorText() override { return ">"; }
};
TCX_FILTER_OPERATOR(TcxFilterGreaterEqualOperator, TcxFilterOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetDisplayText() override;
  String GetOperatorText() override { return ">="; }
};
TCX_FILTER_OPERATOR(TcxFilterLikeOperator, TcxFilterOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetDisplayText() override;
  String GetOperatorText() override { return "LIKE"; }
  void AdjustDisplayValue(String& AText) override;
};
TCX_FILTER_OPERATOR(TcxFilterNotLikeOperator, TcxFilterLikeOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetDisplayText() override;
  String GetOperatorText() override { return "NOT LIKE"; }
};
TCX_FILTER_OPERATOR(TcxFilterBetweenOperator, TcxFilterOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetDisplayText() override;
  String GetOperatorText() override { return "BETWEEN"; }
  void AdjustDisplayValue(String& AText) override;
  bool FormatArrayValue(const Variant& AValue, String& AText) override;
  String GetExpression(const Variant& AValue) override;
  bool AlwaysShowsDescription() override { return true; }
  bool HasOwnExpression() override;
};
TCX_FILTER_OPERATOR(TcxFilterNotBetweenOperator, TcxFilterBetweenOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetDisplayText() override;
  String GetOperatorText() override { return "NOT BETWEEN"; }
  String GetExpression(const Variant& AValue) override;
};
TCX_FILTER_OPERATOR(TcxFilterInListOperator, TcxFilterOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetDisplayText() override;
  String GetOperatorText() override { return "IN"; }
  void AdjustDisplayValue(String& AText) override;
  bool FormatArrayValue(const Variant& AValue, String& AText) override;
  String GetExpression(const Variant& AValue) override;
  bool AlwaysShowsDescription() override { return true; }
  bool HasOwnExpression() override;
};
TCX_FILTER_OPERATOR(TcxFilterNotInListOperator, TcxFilterInListOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetDisplayText() override;
  String GetOperatorText() override { return "NOT IN"; }
  String GetExpression(const Variant& AValue) override;
};

// The relative-date operators test the range [FirstDate, EndDate) that Prepare computes
// from today's date; the range is kept until the criteria reports its next change.
TCX_FILTER_OPERATOR(TcxFilterDateOperator, TcxFilterOperator)
  bool Test(const Variant& ARecordValue, const Variant& AValue) override;
  String GetOperatorText() override { return GetDisplayText(); }
  void AdjustDisplayValue(String& AText) override { AText.clear(); }
  String GetExpression(const Variant& AValue) override;
  bool HasOwnExpression() override { return true; }
  void Prepare() override;
  TDateTime FirstDate() const { return FFirstDate; }
  TDateTime EndDate() const { return FEndDate; }
  // Computes the range for the given day (time part ignored).
  virtual void PrepareFor(TDateTime AToday) = 0;

protected:
  // The day, week, month or year that lies AOffset such periods from today's.
  void SetDayRange(TDateTime AToday, int AOffset);
  void SetWeekRange(TDateTime AToday, int AOffset);
  void SetMonthRange(TDateTime AToday, int AOffset);
  void SetYearRange(TDateTime AToday, int AOffset);
  TDateTime FFirstDate = 0;
  TDateTime FEndDate = 0;
};

#define TCX_FILTER_DATE_OPERATOR(Name)                       \
  TCX_FILTER_OPERATOR(Name, TcxFilterDateOperator)           \
    String GetDisplayText() override;                        \
    void PrepareFor(TDateTime AToday) override;              \
  };

TCX_FILTER_DATE_OPERATOR(TcxFilterYesterdayOperator)
TCX_FILTER_DATE_OPERATOR(TcxFilterTodayOperator)
TCX_FILTER_DATE_OPERATOR(TcxFilterTomorrowOperator)
TCX_FILTER_DATE_OPERATOR(TcxFilterLastWeekOperator)
TCX_FILTER_DATE_OPERATOR(TcxFilterLastMonthOperator)
TCX_FILTER_DATE_OPERATOR(TcxFilterLastYearOperator)
TCX_FILTER_DATE_OPERATOR(TcxFilterThisWeekOperator)
TCX_FILTER_DATE_OPERATOR(TcxFilterThisMonthOperator)
TCX_FILTER_DATE_OPERATOR(TcxFilterThisYearOperator)
TCX_FILTER_DATE_OPERATOR(TcxFilterNextWeekOperator)
TCX_FILTER_DATE_OPERATOR(TcxFilterNextMonthOperator)
TCX_FILTER_DATE_OPERATOR(TcxFilterNextYearOperator)

#undef TCX_FILTER_DATE_OPERATOR
#undef TCX_FILTER_OPERATOR

// The operator class of each kind, in kind order.
TClass cxFilterOperatorClass(TcxFilterOperatorKind AKind);

// ---------------------------------------------------------------- tree nodes

class TcxCustomFilterCriteriaItem : public TObject {
public:
  explicit TcxCustomFilterCriteriaItem(TcxFilterCriteriaItemList* AParent) : FParent(AParent) {}
  // Leaves the parent list.
  ~TcxCustomFilterCriteriaItem() override;

  TcxFilterCriteriaItemList* Parent() const { return FParent; }
  virtual void Changed();
  virtual TcxFilterCriteria* GetCriteria() const;
  virtual bool IsItemList() const = 0;
  // Called after the node was read from a stream.
  virtual void ReadData(TStream* AStream) { (void)AStream; }
  virtual void WriteData(TStream* AStream);

private:
  friend class TcxFilterCriteriaItemList;
  friend class TcxFilterCriteria;
  TcxFilterCriteriaItemList* FParent;
};

class TcxFilterCriteriaItemList : public TcxCustomFilterCriteriaItem {
public:
  TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* AParent,
                            TcxFilterBoolOperatorKind ABoolOperatorKind);
  ~TcxFilterCriteriaItemList() override;

  TcxFilterCriteria* GetCriteria() const override;
  bool IsItemList() const override { return true; }
  void WriteData(TStream* AStream) override;
  // Takes the child out of the list (it is not freed); reports a change when it was listed.
  virtual void RemoveItem(TcxCustomFilterCriteriaItem* AItem);

  TcxFilterCriteriaItem* AddItem(TObject* AItemLink, TcxFilterOperatorKind AOperatorKind,
                                 const Variant& AValue, const String& ADisplayValue);
  TcxFilterCriteriaItemList* AddItemList(TcxFilterBoolOperatorKind ABoolOperatorKind);
  void Clear();
  int GetCount() const { return static_cast<int>(FItems.size()); }
  // Null outside 0 .. count - 1.
  TcxCustomFilterCriteriaItem* GetItem(int Index) const;
  TcxFilterBoolOperatorKind BoolOperatorKind() const { return FBoolOperatorKind; }
  void SetBoolOperatorKind(TcxFilterBoolOperatorKind Value);

private:
  friend class TcxFilterCriteria;
  friend class TcxCustomFilterCriteriaItem;
  TcxFilterBoolOperatorKind FBoolOperatorKind;
  TcxFilterCriteria* FCriteria = nullptr;
  std::vector<TcxCustomFilterCriteriaItem*> FItems;  // owned
};

// A condition: field (by its item link) - operator - value.
class TcxFilterCriteriaItem : public TcxCustomFilterCriteriaItem {
public:
  TcxFilterCriteriaItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                        TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                        const String& ADisplayValue);
  ~TcxFilterCriteriaItem() override;

  bool IsItemList() const override { return false; }
  void WriteData(TStream* AStream) override;

  virtual Variant GetRecordValue(int ARecordIndex) = 0;
  // The display value as captions show it (through the operator's adjustment).
  virtual String GetDisplayValue();
  virtual String GetValueText(bool ACaption);
  virtual String GetFieldCaption() = 0;
  virtual String GetFieldName() = 0;
  virtual TClass GetOperatorClass();
  virtual TObject* GetItemLink() const { return FItemLink; }
  void RecreateOperator();
  bool IsNullValue(const Variant& AValue) const;

  const String& DisplayValue() const { return FDisplayValue; }
  void SetDisplayValue(const String& Value) { FDisplayValue = Value; }
  TObject* ItemLink() const { return FItemLink; }
  TcxFilterOperator* Operator() const { return FOperator; }
  TcxFilterOperatorKind OperatorKind() const { return FOperatorKind; }
  const Variant& Value() const { return FValue; }

  // Completes creation: makes the operator and, for the blank operators, the display value.
  void Init();

protected:
  String FDisplayValue;
  TObject* FItemLink;
  TcxFilterOperator* FOperator = nullptr;  // owned
  TcxFilterOperatorKind FOperatorKind;
  Variant FValue;
};

// ---------------------------------------------------------------- value lists

enum TcxFilterValueKind : Byte {
  fvkAll, fvkCustom, fvkBlanks, fvkNonBlanks, fvkUser, fvkValue, fvkTop, fvkTopDivider
};

// One entry of a value list. An object, so that the strings a filter menu shows carry their
// entries as the strings' objects; it lives as long as the list is not loaded again.
class TcxFilterValueItem : public TObject {
  TRAVEL_CLASS(TcxFilterValueItem, TObject)
public:
  TcxFilterValueItem(TcxFilterValueKind AKind, const Variant& AValue, const String& ADisplayText)
      : Kind(AKind), Value(AValue), DisplayText(ADisplayText) {}
  TcxFilterValueKind Kind;
  Variant Value;
  String DisplayText;
};

// The entries a drop-down filter menu shows for one column: head entries and their divider,
// then the other special entries, then the column's values in ascending order.
class TcxFilterValueList : public TObject {
public:
  explicit TcxFilterValueList(TcxFilterCriteria* ACriteria) : FCriteria(ACriteria) {}

  virtual int Compare(int AIndex, const Variant& AValue, const String& AText);
  virtual void Add(TcxFilterValueKind AKind, const Variant& AValue, const String& ADisplayText,
                   bool AAppend);
  virtual void Clear() { FItems.clear(); }
  // Finds the first equal entry; AIndex is its position, or where it would go.
  virtual bool Find(const Variant& AValue, const String& ADisplayText, int& AIndex);
  virtual int GetIndexByCriteriaItem(TcxFilterCriteriaItem* AItem);

  int Count() const { return static_cast<int>(FItems.size()); }
  const TcxFilterValueItem& Items(int Index) const { return *FItems.at(size_t(Index)); }
  TcxFilterCriteria* Criteria() const { return FCriteria; }
  bool SortByDisplayText() const { return FSortByDisplayText; }
  void SetSortByDisplayText(bool Value) { FSortByDisplayText = Value; }
  int IndexOfKind(TcxFilterValueKind AKind) const;

private:
  int FirstValueIndex() const;
  TcxFilterCriteria* FCriteria;
  std::vector<std::unique_ptr<TcxFilterValueItem>> FItems;
  bool FSortByDisplayText = false;
};

// ---------------------------------------------------------------- criteria

// Carries a criteria through the component stream: its one published property Filter is the
// criteria itself (setting it only points the wrapper at another criteria; nothing is
// copied or owned).
class TFilterWrapper : public TComponent {
  TRAVEL_CLASS(TFilterWrapper, TComponent)
public:
  explicit TFilterWrapper(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  TcxFilterCriteria* Filter() const { return FFilter; }
  void SetFilter(TcxFilterCriteria* Value) { FFilter = Value; }

private:
  TcxFilterCriteria* FFilter = nullptr;
};

class TcxFilterCriteria : public TPersistent {
  TRAVEL_CLASS(TcxFilterCriteria, TPersistent)
public:
  TcxFilterCriteria();
  ~TcxFilterCriteria() override;

  void Assign(TPersistent* Source) override;

  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  void CancelUpdate() { --FLockCount; }
  void Clear();
  void RemoveItemByItemLink(TObject* AItemLink);
  bool EvaluateRecord(int ARecordIndex);
  bool HasCriteria() const;
  bool IsEmpty() const { return FRoot->GetCount() == 0; }

  virtual TcxFilterCriteriaItem* AddItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                         TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                         const String& ADisplayValue);
  // The first condition, depth first, whose item link is the object; null when none.
  virtual TcxFilterCriteriaItem* FindItemByItemLink(TObject* AItemLink) const;

  String FilterCaption() { return GetFilterCaption(); }
  String FilterText() { return GetFilterText(); }

  // The node form (.flt files and the data controller's stored criteria).
  virtual void ReadData(TStream* AStream);
  virtual void WriteData(TStream* AStream);
  // The component stream form: a TFilterWrapper whose Filter is this criteria, so the
  // stream holds the published settings and the properties the criteria defines itself,
  // each under "Filter.". The base class defines none: its form carries no tree.
  virtual void SaveToStream(TStream* AStream);
  // Reads that form in one batch. A damaged stream raises EReadError (or EClassNotFound)
  // and leaves the criteria, settings and tree, as it was, with no change reported.
  virtual void LoadFromStream(TStream* AStream);

  virtual void RestoreDefaults();
  virtual bool IsNullValue(const Variant& AValue) const;
  virtual Variant PrepareValue(const Variant& AValue) const;
  virtual String GetBooleanText(const Variant& AValue);
  virtual String GetDateText(const Variant& AValue);
  virtual void AdjustValueText(TcxFilterCriteriaItem* AItem, const Variant& AValue,
                               String& AText) {
    (void)AItem; (void)AValue; (void)AText;
  }
  virtual TcxFilterValueList* CreateValueList();

  TcxFilterCriteriaItemList* Root() const { return FRoot; }
  int LockCount() const { return FLockCount; }
  bool ChangePending() const { return FChangePending; }
  const String& DateTimeFormat() const { return FDateTimeFormat; }
  void SetDateTimeFormat(const String& Value);
  int MaxValueListCount() const { return FMaxValueListCount; }
  void SetMaxValueListCount(int Value) { FMaxValueListCount = Value; }
  TcxFilterCriteriaOptions Options() const { return FOptions; }
  void SetOptions(TcxFilterCriteriaOptions Value);
  char PercentWildcard() const { return FPercentWildcard; }
  void SetPercentWildcard(char Value);
  char UnderscoreWildcard() const { return FUnderscoreWildcard; }
  void SetUnderscoreWildcard(char Value);
  bool SupportedLike() const { return FSupportedLike; }
  void SetSupportedLike(bool Value) { FSupportedLike = Value; }
  bool TranslateBetween() const { return FTranslateBetween; }
  void SetTranslateBetween(bool Value) { FTranslateBetween = Value; }
  bool TranslateIn() const { return FTranslateIn; }
  void SetTranslateIn(bool Value) { FTranslateIn = Value; }

  std::function<void(TObject* Sender)> OnChanged;

  // Reports a change (once per outermost batch).
  virtual void Changed();

protected:
  virtual void CheckChanges();
  virtual String GetFilterCaption() { return BuildText(true); }
  virtual String BuildText(bool ACaption);
  virtual String GetFilterText() { return BuildText(false); }
  virtual int GetIDByItemLink(TObject* AItemLink) = 0;
  virtual TObject* GetItemLinkByID(int AID) = 0;
  // Creates a condition of this criteria's condition class (not yet in its list).
  virtual TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* AParent,
                                            TObject* AItemLink,
                                            TcxFilterOperatorKind AOperatorKind,
                                            const Variant& AValue,
                                            const String& ADisplayValue) = 0;
  virtual String GetItemText(TcxFilterCriteriaItem* AItem, bool ACaption);
  virtual String GetItemFieldText(TcxFilterCriteriaItem* AItem, bool ACaption);
  virtual String GetItemOperatorText(TcxFilterCriteriaItem* AItem, bool ACaption);
  virtual String GetItemValueText(TcxFilterCriteriaItem* AItem, bool ACaption);
  virtual void PrepareOperators();
  virtual void DoChanged();
  virtual void CopyEvents(TcxFilterCriteria* ASource);
  virtual void AssignItems(TcxFilterCriteria* ASource);

private:
  friend class TcxFilterCriteriaItem;
  friend class TcxFilterOperator;
  String BuildListText(TcxFilterCriteriaItemList* AList, bool ACaption);
  bool EvaluateList(TcxFilterCriteriaItemList* AList, int ARecordIndex);
  bool EvaluateItem(TcxFilterCriteriaItem* AItem, int ARecordIndex);
  void ReadNodes(TStream* AStream, TcxFilterCriteriaItemList* AList, int ACount, int ADepth);
  void PrepareListOperators(TcxFilterCriteriaItemList* AList);

  bool FChangePending = false;
  String FDateTimeFormat;
  int FLockCount = 0;
  int FMaxValueListCount = 0;
  TcxFilterCriteriaOptions FOptions;
  char FPercentWildcard = '%';
  TcxFilterCriteriaItemList* FRoot;  // owned
  bool FSupportedLike = true;
  bool FTranslateBetween = false;
  bool FTranslateIn = false;
  char FUnderscoreWildcard = '_';
};
