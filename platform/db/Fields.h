// TField and its typed subclasses, TFieldDef/TFieldDefs and TFields.
// A field reads and writes the current row of its data set; the typed subclasses convert
// between the stored value and the accessors (AsString, AsInteger ...).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/DB.h"
#include "platform/db/DbValue.h"
#include "platform/db/RowStore.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/SQLTimSt.h"
#include "platform/rtl/Variant.h"

class TDataSet;
class TField;
class TStream;

using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, String& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const String& Text)>;

class TField : public TComponent {
  TRAVEL_CLASS(TField, TComponent)
public:
  explicit TField(TComponent* AOwner = nullptr);
  ~TField() override;

  TDataSet* DataSet() const { return FDataSet; }
  // Attaches the field to a data set, or detaches it (null). A field without an owner
  // then belongs to the data set; a detached one to the caller.
  void SetDataSet(TDataSet* value);

  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& v);
  TFieldType DataType() const { return FDataType; }
  TFieldKind FieldKind() const { return FFieldKind; }
  // An aggregate field lives in its data set's AggFields, every other kind in Fields: a
  // change between the two moves an attached field (its data set must be closed).
  void SetFieldKind(TFieldKind v);
  int Size() const { return FSize; }
  virtual void SetSize(int v) { FSize = v; }
  // Position among the data set's fields, 0-based; setting it moves the field.
  int Index() const;
  void SetIndex(int v);
  // 1-based column of the result; 0 while unbound.
  int FieldNo() const { return FFieldNo; }

  String DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const String& v);
  String DisplayName() const { return DisplayLabel(); }
  int DisplayWidth() const;
  void SetDisplayWidth(int v);
  bool Visible() const { return FVisible; }
  void SetVisible(bool v);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v) { FReadOnly = v; }
  bool Required() const { return FRequired; }
  void SetRequired(bool v) { FRequired = v; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v);
  const String& Origin() const { return FOrigin; }
  void SetOrigin(const String& v) { FOrigin = v; }
  // The picture that editors bound to the field type its text through.
  const String& EditMask() const { return FEditMask; }
  void SetEditMask(const String& v) { FEditMask = v; }
  bool IsBlob() const;
  bool IsIndexField() const { return false; }
  bool CanModify() const;

  // Lookup fields (fkLookup): the value of ResultField in LookupDataSet at the row where
  // LookupKeyFields equal this data set's KeyFields.
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* v) { FLookupDataSet = v; }
  const String& KeyFields() const { return FKeyFields; }
  void SetKeyFields(const String& v) { FKeyFields = v; }
  const String& LookupKeyFields() const { return FLookupKeyFields; }
  void SetLookupKeyFields(const String& v) { FLookupKeyFields = v; }
  const String& LookupResultField() const { return FLookupResultField; }
  void SetLookupResultField(const String& v) { FLookupResultField = v; }

  // The value of the current row.
  bool IsNull() const;
  void Clear();
  TDbValue DbValue() const;
  // The value read in place, its text not copied (valid until the data set changes): false
  // where it is not a cell of a cached row (an edited row, a lookup, a value under
  // validation), and DbValue must be asked.
  bool CellView(TDbCellView& out) const;
  // The same out of the current row's cells read by TDataSet::RowCellViews of this
  // field's data set.
  bool CellViewIn(const std::vector<TDbCellView>& row, TDbCellView& out) const;
  // The cell in place where CellView answers (not copied, valid as CellView's), else null.
  const TDbCellView* CellInPlace() const;
  // Read's answer for the value as a view: the cell in place where there is one, else the
  // value read (which holds its text while Read runs).
  template <class F>
  auto ReadValue(F Read) const {
    if (const TDbCellView* cell = CellInPlace()) return Read(*cell);
    TDbValue value = DbValue();
    return Read(TDbCellView::Of(value));
  }
  void SetDbValue(const TDbValue& v);
  // The value as a Variant: Null when empty, else of the field's kind (Integer, Int64,
  // Double, Currency, Boolean, Date, String).
  Variant Value() const { return AsVariant(); }
  void SetValue(const Variant& v) { SetAsVariant(v); }
  virtual Variant AsVariant() const;
  // A text is this field's value as it stands (texts, memos, GUIDs); other types read a
  // stored text through their conversion.
  bool IsTextType() const;
  virtual void SetAsVariant(const Variant& v);
  // Value before the edit of the current row began (the stored value).
  TDbValue OldDbValue() const;

  virtual String AsString() const;
  virtual void SetAsString(const String& v);
  virtual std::int32_t AsInteger() const;
  virtual void SetAsInteger(std::int32_t v);
  virtual std::int64_t AsLargeInt() const;
  virtual void SetAsLargeInt(std::int64_t v);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double v);
  virtual Currency AsCurrency() const;
  virtual void SetAsCurrency(Currency v);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool v);
  virtual TDateTime AsDateTime() const;
  virtual void SetAsDateTime(TDateTime v);

  // The text for display (DisplayText) and for editing (Text); OnGetText may replace
  // both, OnSetText replaces the conversion of typed text.
  String DisplayText() const { return TextFor(true); }
  String Text() const { return TextFor(false); }
  void SetText(const String& v);

  void FocusControl();
  // Checks a value about to be written (OnValidate sees it as the field's value).
  void Validate(const TDbValue& v);

  TFieldNotifyEvent OnChange;
  TFieldNotifyEvent OnValidate;
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

  void Assign(TPersistent* Source) override;

protected:
  friend class TDataSet;
  friend class TFields;
  void SetDataType(TFieldType t) { FDataType = t; }
  virtual String GetText(bool display) const;
  String TextFor(bool display) const;
  // Converts a stored value to text for AsString (EditFormat/DisplayFormat aside).
  virtual String ValueToString(const TDbValue& v) const;
  [[noreturn]] void AccessError(const char* typeName) const;
  [[noreturn]] void RangeError(double value, double min, double max) const;
  String ErrorName() const { return DisplayName(); }
  int DefaultWidth() const;
  // Whether the value is a cell of the data set's row (CellView may answer).
  bool ReadsCell() const;

  TDataSet* FDataSet = nullptr;
  String FFieldName;
  TFieldType FDataType = ftUnknown;
  TFieldKind FFieldKind = fkData;
  int FSize = 0;
  int FFieldNo = 0;
  String FDisplayLabel;
  int FDisplayWidth = 0;
  bool FVisible = true;
  bool FReadOnly = false;
  bool FRequired = false;
  TAlignment FAlignment = taLeftJustify;
  String FOrigin;
  String FEditMask;
  TDataSet* FLookupDataSet = nullptr;
  String FKeyFields, FLookupKeyFields, FLookupResultField;
  const TDbValue* FValidating = nullptr;  // the value OnValidate is looking at
  bool FDefaultField = false;             // made by the data set at open, freed at close
};

class TStringField : public TField {
  TRAVEL_CLASS(TStringField, TField)
public:
  explicit TStringField(TComponent* AOwner = nullptr);
  bool FixedChar() const { return FDataType == ftFixedChar; }
  String AsString() const override;
  std::int32_t AsInteger() const override;
  std::int64_t AsLargeInt() const override;
  double AsFloat() const override;
  Currency AsCurrency() const override;
  bool AsBoolean() const override;
  TDateTime AsDateTime() const override;
  void SetAsString(const String& v) override;
  void SetAsInteger(std::int32_t v) override;
  void SetAsLargeInt(std::int64_t v) override;
  void SetAsFloat(double v) override;
  void SetAsBoolean(bool v) override;
  void SetAsDateTime(TDateTime v) override;

protected:
  // The display text wears the edit mask's literals; the edit text is the value as it
  // stands, which a masked edit lays into the mask itself.
  String GetText(bool display) const override;
};

class TWideStringField : public TStringField {
  TRAVEL_CLASS(TWideStringField, TStringField)
public:
  explicit TWideStringField(TComponent* AOwner = nullptr);
};

class TGuidField : public TStringField {
  TRAVEL_CLASS(TGuidField, TStringField)
public:
  explicit TGuidField(TComponent* AOwner = nullptr);
};

class TNumericField : public TField {
  TRAVEL_CLASS(TNumericField, TField)
public:
  explicit TNumericField(TComponent* AOwner = nullptr);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& v);
  const String& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const String& v);

protected:
  String GetText(bool display) const override;
  virtual String FormatNumber(const String& format, const TDbValue& v) const;
  // The text without a format: the value as it is (IntToStr for integers).
  virtual String DefaultText(const TDbValue& v, bool display) const { (void)display; return ValueToString(v); }
  String FDisplayFormat, FEditFormat;
};

class TIntegerField : public TNumericField {
  TRAVEL_CLASS(TIntegerField, TNumericField)
public:
  explicit TIntegerField(TComponent* AOwner = nullptr);
  std::int32_t MinValue() const { return FMinValue; }
  void SetMinValue(std::int32_t v) { FMinValue = v; }
  std::int32_t MaxValue() const { return FMaxValue; }
  void SetMaxValue(std::int32_t v) { FMaxValue = v; }
  std::int32_t AsInteger() const override;
  std::int64_t AsLargeInt() const override;
  double AsFloat() const override;
  Currency AsCurrency() const override;
  bool AsBoolean() const override;
  void SetAsString(const String& v) override;
  void SetAsInteger(std::int32_t v) override;
  void SetAsLargeInt(std::int64_t v) override;
  void SetAsFloat(double v) override;
  void SetAsBoolean(bool v) override;

protected:
  String ValueToString(const TDbValue& v) const override;
  std::int64_t FMinRange = INT32_MIN, FMaxRange = INT32_MAX;
  std::int32_t FMinValue = 0, FMaxValue = 0;
  void CheckRange(std::int64_t v) const;
};

class TSmallintField : public TIntegerField {
  TRAVEL_CLASS(TSmallintField, TIntegerField)
public:
  explicit TSmallintField(TComponent* AOwner = nullptr);
};

class TWordField : public TIntegerField {
  TRAVEL_CLASS(TWordField, TIntegerField)
public:
  explicit TWordField(TComponent* AOwner = nullptr);
};

class TAutoIncField : public TIntegerField {
  TRAVEL_CLASS(TAutoIncField, TIntegerField)
public:
  explicit TAutoIncField(TComponent* AOwner = nullptr);
};

class TLargeintField : public TIntegerField {
  TRAVEL_CLASS(TLargeintField, TIntegerField)
public:
  explicit TLargeintField(TComponent* AOwner = nullptr);
};

class TFloatField : public TNumericField {
  TRAVEL_CLASS(TFloatField, TNumericField)
public:
  explicit TFloatField(TComponent* AOwner = nullptr);
  bool GetCurrency() const { return FCurrency; }
  void SetCurrency(bool v);
  int Precision() const { return FPrecision; }
  void SetPrecision(int v) { FPrecision = v; }
  double MinValue() const { return FMinValue; }
  void SetMinValue(double v) { FMinValue = v; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double v) { FMaxValue = v; }
  std::int32_t AsInteger() const override;
  std::int64_t AsLargeInt() const override;
  double AsFloat() const override;
  Currency AsCurrency() const override;
  void SetAsString(const String& v) override;
  void SetAsInteger(std::int32_t v) override;
  void SetAsLargeInt(std::int64_t v) override;
  void SetAsFloat(double v) override;
  void SetAsCurrency(Currency v) override;

protected:
  String ValueToString(const TDbValue& v) const override;
  String DefaultText(const TDbValue& v, bool display) const override;
  bool FCurrency = false;
  int FPrecision = 15;
  double FMinValue = 0, FMaxValue = 0;
};

class TCurrencyField : public TFloatField {
  TRAVEL_CLASS(TCurrencyField, TFloatField)
public:
  explicit TCurrencyField(TComponent* AOwner = nullptr);
};

// Fixed-point numbers kept as Currency (four decimals).
class TBCDField : public TNumericField {
  TRAVEL_CLASS(TBCDField, TNumericField)
public:
  explicit TBCDField(TComponent* AOwner = nullptr);
  bool GetCurrency() const { return FCurrency; }
  void SetCurrency(bool v) { FCurrency = v; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int v) { FPrecision = v; }
  // Bounds of the values written; both 0 means none. A value outside them is refused.
  Currency MinValue() const { return FMinValue; }
  void SetMinValue(Currency v) { FMinValue = v; }
  Currency MaxValue() const { return FMaxValue; }
  void SetMaxValue(Currency v) { FMaxValue = v; }
  std::int32_t AsInteger() const override;
  std::int64_t AsLargeInt() const override;
  double AsFloat() const override;
  Currency AsCurrency() const override;
  void SetAsString(const String& v) override;
  void SetAsInteger(std::int32_t v) override;
  void SetAsLargeInt(std::int64_t v) override;
  void SetAsFloat(double v) override;
  void SetAsCurrency(Currency v) override;

protected:
  String ValueToString(const TDbValue& v) const override;
  String DefaultText(const TDbValue& v, bool display) const override;
  String FormatNumber(const String& format, const TDbValue& v) const override;
  bool FCurrency = false;
  int FPrecision = 18;
  Currency FMinValue, FMaxValue;
};

class TFMTBCDField : public TBCDField {
  TRAVEL_CLASS(TFMTBCDField, TBCDField)
public:
  explicit TFMTBCDField(TComponent* AOwner = nullptr);
};

class TBooleanField : public TField {
  TRAVEL_CLASS(TBooleanField, TField)
public:
  explicit TBooleanField(TComponent* AOwner = nullptr);
  // "True;False" by default: the texts for true and for false.
  const String& DisplayValues() const { return FDisplayValues; }
  void SetDisplayValues(const String& v);
  bool AsBoolean() const override;
  void SetAsBoolean(bool v) override;
  std::int32_t AsInteger() const override;
  void SetAsInteger(std::int32_t v) override;
  void SetAsString(const String& v) override;

protected:
  String ValueToString(const TDbValue& v) const override;
  String FDisplayValues = "True;False";
  String FTrueText = "True", FFalseText = "False";
};

class TDateTimeField : public TField {
  TRAVEL_CLASS(TDateTimeField, TField)
public:
  explicit TDateTimeField(TComponent* AOwner = nullptr);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& v);
  TDateTime AsDateTime() const override;
  void SetAsDateTime(TDateTime v) override;
  double AsFloat() const override;
  void SetAsFloat(double v) override;
  void SetAsString(const String& v) override;

protected:
  String GetText(bool display) const override;
  String ValueToString(const TDbValue& v) const override;
  String FDisplayFormat;
};

class TDateField : public TDateTimeField {
  TRAVEL_CLASS(TDateField, TDateTimeField)
public:
  explicit TDateField(TComponent* AOwner = nullptr);
};

class TTimeField : public TDateTimeField {
  TRAVEL_CLASS(TTimeField, TDateTimeField)
public:
  explicit TTimeField(TComponent* AOwner = nullptr);
};

// A date and time handed over as an SQL time stamp (a Variant of type varSQLTimeStamp):
// broken into its parts, milliseconds kept. Its text always carries the time, midnight
// too, unless DisplayFormat says otherwise.
class TSQLTimeStampField : public TField {
  TRAVEL_CLASS(TSQLTimeStampField, TField)
public:
  explicit TSQLTimeStampField(TComponent* AOwner = nullptr);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& v);
  // The zero time stamp when the value is empty.
  TSQLTimeStamp AsSQLTimeStamp() const;
  void SetAsSQLTimeStamp(const TSQLTimeStamp& v);
  Variant AsVariant() const override;
  void SetAsVariant(const Variant& v) override;
  TDateTime AsDateTime() const override;
  void SetAsDateTime(TDateTime v) override;
  // Read by the short date and long time formats; an empty text empties the field.
  void SetAsString(const String& v) override;

protected:
  String GetText(bool display) const override;
  String ValueToString(const TDbValue& v) const override;
  String FDisplayFormat;
};

class TBlobField : public TField {
  TRAVEL_CLASS(TBlobField, TField)
public:
  explicit TBlobField(TComponent* AOwner = nullptr);
  // The stored bytes.
  String AsBytes() const;
  void SetAsBytes(const String& v);
  int BlobSize() const { return static_cast<int>(AsBytes().size()); }
  bool Modified() const { return FModified; }
  void SetModified(bool v) { FModified = v; }
  void LoadFromFile(const String& fileName);
  // Written to a temporary name and renamed into place.
  void SaveToFile(const String& fileName) const;
  // The whole stream from its start; saving writes at the stream's position.
  void LoadFromStream(TStream* stream);
  void SaveToStream(TStream* stream) const;
  void SetAsString(const String& v) override;

protected:
  String GetText(bool display) const override;
  String ValueToString(const TDbValue& v) const override;
  bool FModified = false;
};

class TMemoField : public TBlobField {
  TRAVEL_CLASS(TMemoField, TBlobField)
public:
  explicit TMemoField(TComponent* AOwner = nullptr);

protected:
  String GetText(bool display) const override;
};

class TGraphicField : public TBlobField {
  TRAVEL_CLASS(TGraphicField, TBlobField)
public:
  explicit TGraphicField(TComponent* AOwner = nullptr);
};

// A value worked out over the data set's visible rows (Expression: SUM, AVG, MIN, MAX or
// COUNT of a column, COUNT(*) of the rows), shown beside the fields: the data set keeps it
// in AggFields, not among its Fields, and it is never written. An inactive aggregate, or
// one over no rows (COUNT aside), is empty.
class TAggregateField : public TField {
  TRAVEL_CLASS(TAggregateField, TField)
public:
  explicit TAggregateField(TComponent* AOwner = nullptr);
  bool Active() const { return FActive; }
  // On an open data set the expression is checked at once (EDatabaseError when it does
  // not read); a closed one checks it as it opens.
  void SetActive(bool v);
  const String& Expression() const { return FExpression; }
  void SetExpression(const String& v);
  bool GetCurrency() const { return FCurrency; }
  void SetCurrency(bool v);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& v);
  int Precision() const { return FPrecision; }
  void SetPrecision(int v);
  // The type of the value (ftUnknown until the expression was read on an open data set).
  TFieldType ResultType() const { return FResultType; }
  Variant AsVariant() const override;
  std::int32_t AsInteger() const override;
  std::int64_t AsLargeInt() const override;
  double AsFloat() const override;
  Currency AsCurrency() const override;
  TDateTime AsDateTime() const override;

  // What the expression asks for, once read against the data set's columns.
  enum class TAggregate { Sum, Avg, Min, Max, Count };

protected:
  friend class TField;
  friend class TDataSet;
  String GetText(bool display) const override;
  // Reads the expression against the data set's columns (raises EDatabaseError when it
  // does not read) and notes the result's type.
  void Prepare();
  void Reprepare(const std::function<void()>& Undo);
  void Changed();

  bool FActive = false;
  String FExpression;
  bool FCurrency = false;
  String FDisplayFormat;
  int FPrecision = 15;
  TFieldType FResultType = ftUnknown;
  TAggregate FAggregate = TAggregate::Count;
  int FColumn = -1;  // -1: COUNT(*)
  bool FPrepared = false;
  // The value worked out for the data set's rows as they stood at FCachedVersion.
  mutable TDbValue FCachedValue;
  mutable std::uint64_t FCachedVersion = 0;
};

// The field class the data set makes for a column type when no persistent field is given.
TClass DefaultFieldClass(TFieldType t);

class TFieldDef {
public:
  String Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  bool Required = false;
  int FieldNo = 0;
  int Precision = 0;
  TClass FieldClass() const { return DefaultFieldClass(DataType); }
};

class TFieldDefs {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  const TFieldDef& Items(int i) const { return FItems.at(static_cast<std::size_t>(i)); }
  TFieldDef& Add(const String& name, TFieldType type, int size = 0, bool required = false);
  void Clear() { FItems.clear(); }
  int IndexOf(const String& name) const;  // case-insensitive
  const TFieldDef* Find(const String& name) const;
  bool Updated = false;

private:
  std::vector<TFieldDef> FItems;
};

// The fields of a data set in their display order. A field without an owner belongs to
// the data set, which frees it; a field with an owner (a form, the data set as a
// component) is freed by that owner and leaves the list when it goes.
class TFields {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TField* Fields(int i) const;
  TField* operator[](int i) const { return Fields(i); }
  TField* FindField(const String& name) const;  // case-insensitive; null when absent
  TField* FieldByName(const String& name) const;
  TField* FieldByNumber(int fieldNo) const;
  int IndexOf(const TField* f) const;
  void GetFieldNames(std::vector<String>& out) const;

private:
  friend class TDataSet;
  friend class TField;
  void Add(TField* f) { FItems.push_back(f); }
  void Remove(TField* f);
  // Detaches the fields (with defaultOnly, those the data set made itself) and frees
  // those without an owner.
  void Clear(bool defaultOnly = false);
  void Move(int from, int to);
  std::vector<TField*> FItems;
  TDataSet* FDataSet = nullptr;
};
