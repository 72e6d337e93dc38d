/*
 * Keeps records as raw byte buffers and reads, writes, compares and streams typed values. Byte 0
 * of a buffer holds flags; after it each stored definition has a status byte, a data area and, if
 * it keeps texts, a pointer to one. Type objects know how to handle a data area, a TcxValueDef
 * knows where its area lies, TcxValueDefs lays the areas out, and TcxDataStorage owns the buffers.
 * Records with negative indexes are internal and use twin definitions. Adding, removing or
 * changing a definition rebuilds the existing buffers, so such changes have to go through the
 * definition lists.
 */
#include "suite/data/cxDataStorage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/rtl/Currency.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/SQLTimSt.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Streams.h"
#include "suite/data/cxVariants.h"

namespace {

// Areas follow a one-byte status, so they need not be aligned: an integer first in the buffer lies
// at offset 2, and the next area starts at 7. Copying bytes avoids the undefined access a cast
// pointer would make.
template <class T>
T Load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

template <class T>
void Store(void* p, const T& v) {
  std::memcpy(p, &v, sizeof(T));
}

// Comparing instead of subtracting keeps the sign right where a difference would overflow, as with
// the lowest int32 and 1.
template <class T>
int Sign(T a, T b) {
  return a == b ? 0 : (a < b ? -1 : 1);
}

// Holders of the pointer-held types live outside the buffer; the data area keeps the pointer.
// A string made in the store's slabs is marked by the lowest bit of its pointer.
constexpr std::uintptr_t kSlabMark = 1;
static_assert(kSlabMark == 1, "TcxValueDef::HeldText clears the same bit");

// Clears the slab mark before the pointer is used, so the value types read heap and slab strings
// alike. An empty area gives a null holder.
template <class H>
H* Holder(const void* data) {
  return reinterpret_cast<H*>(Load<std::uintptr_t>(data) & ~kSlabMark);
}

// The mark decides who frees the string: a marked one goes back to its slabs, an unmarked one is
// deleted.
bool InSlab(const void* data) { return (Load<std::uintptr_t>(data) & kSlabMark) != 0; }

bool IsStringType(TcxValueTypeClass Type) { return Type == TcxStringValueType || Type == TcxWideStringValueType; }

// ---- the base class's behaviour lives in TcxValueType; the concrete types follow ----

template <class T, int VT>
class TFixedValueType : public TcxValueType {
public:
  int DataSize() const override { return sizeof(T); }
  int VariantType() const override { return VT; }
  // Writes the bytes as they lie in memory; LoadValue reads the same number back, so both have to
  // change together.
  void SaveValue(const void* Data, TStream* Stream) const override {
    T v = Load<T>(Data);
    Stream->WriteBuffer(&v, sizeof(T));
  }
  void LoadValue(void* Data, TStream* Stream) const override {
    T v;
    Stream->ReadBuffer(&v, sizeof(T));
    Store(Data, v);
  }
};

class TSmallintType final : public TFixedValueType<int16_t, varSmallint> {
public:
  int CompareValuePointers(const void* P1, const void* P2) const override {
    // Both operands widen to int, so the extreme case, -32768 - 32767 = -65535, still fits.
    return Load<int16_t>(P1) - Load<int16_t>(P2);
  }
  Variant GetValue(const void* Data) const override { return Variant(Load<int16_t>(Data)); }
  void SetValue(void* Data, const Variant& Value) const override {
    Store(Data, static_cast<int16_t>(Value.AsInteger()));
  }
  String TypeName() const override { return "Smallint"; }
  const char* ClassName() const override { return "TcxSmallintValueType"; }
};

class TIntegerType : public TFixedValueType<int32_t, varInteger> {
public:
  int CompareValuePointers(const void* P1, const void* P2) const override {
    return Sign(Load<int32_t>(P1), Load<int32_t>(P2));
  }
  Variant GetValue(const void* Data) const override { return Variant(Load<int32_t>(Data)); }
  void SetValue(void* Data, const Variant& Value) const override {
    Store(Data, static_cast<int32_t>(Value.AsInteger()));
  }
  String TypeName() const override { return "Integer"; }
  const char* ClassName() const override { return "TcxIntegerValueType"; }
};

class TWordType final : public TFixedValueType<uint16_t, varWord> {
public:
  int CompareValuePointers(const void* P1, const void* P2) const override {
    return int(Load<uint16_t>(P1)) - int(Load<uint16_t>(P2));
  }
  Variant GetValue(const void* Data) const override {
    return Variant(Load<uint16_t>(Data));
  }
  void SetValue(void* Data, const Variant& Value) const override {
    Store(Data, static_cast<uint16_t>(Value.AsInteger()));
  }
  String TypeName() const override { return "Word"; }
  const char* ClassName() const override { return "TcxWordValueType"; }
};

class TBooleanType final : public TFixedValueType<uint8_t, varBoolean> {
public:
  int CompareValuePointers(const void* P1, const void* P2) const override {
    return int(Load<uint8_t>(P1)) - int(Load<uint8_t>(P2));
  }
  Variant GetValue(const void* Data) const override { return Variant(Load<uint8_t>(Data) != 0); }
  void SetValue(void* Data, const Variant& Value) const override {
    Store(Data, static_cast<uint8_t>(Value.AsBoolean() ? 1 : 0));
  }
  String TypeName() const override { return "Boolean"; }
  const char* ClassName() const override { return "TcxBooleanValueType"; }
};

class TFloatType final : public TFixedValueType<double, varDouble> {
public:
  int CompareValuePointers(const void* P1, const void* P2) const override {
    double a = Load<double>(P1), b = Load<double>(P2);
    return a == b ? 0 : (a > b ? 1 : -1);
  }
  Variant GetValue(const void* Data) const override { return Variant(Load<double>(Data)); }
  void SetValue(void* Data, const Variant& Value) const override {
    Store(Data, Value.AsDouble());
  }
  String TypeName() const override { return "Float"; }
  const char* ClassName() const override { return "TcxFloatValueType"; }
};

class TCurrencyType final : public TFixedValueType<int64_t, varCurrency> {
public:
  int CompareValuePointers(const void* P1, const void* P2) const override {
    return Sign(Load<int64_t>(P1), Load<int64_t>(P2));
  }
  Variant GetValue(const void* Data) const override {
    return Variant(Currency::FromScaled(Load<int64_t>(Data)));
  }
  void SetValue(void* Data, const Variant& Value) const override {
    Store(Data, Value.AsCurrency().Value);
  }
  String TypeName() const override { return "Currency"; }
  const char* ClassName() const override { return "TcxCurrencyValueType"; }
};

class TDateTimeType final : public TFixedValueType<double, varDate> {
public:
  int CompareValuePointers(const void* P1, const void* P2) const override {
    double a = Load<double>(P1), b = Load<double>(P2);
    return a == b ? 0 : (a > b ? 1 : -1);
  }
  Variant GetValue(const void* Data) const override {
    return Variant::FromDateTime(Load<double>(Data));
  }
  void SetValue(void* Data, const Variant& Value) const override {
    Store(Data, Value.AsDateTime());
  }
  String TypeName() const override { return "DateTime"; }
  const char* ClassName() const override { return "TcxDateTimeValueType"; }
};

class TLargeIntType final : public TFixedValueType<int64_t, varInt64> {
public:
  int CompareValuePointers(const void* P1, const void* P2) const override {
    return Sign(Load<int64_t>(P1), Load<int64_t>(P2));
  }
  Variant GetValue(const void* Data) const override { return Variant(Load<int64_t>(Data)); }
  void SetValue(void* Data, const Variant& Value) const override {
    Store(Data, Value.AsInt64());
  }
  String TypeName() const override { return "LargeInt"; }
  const char* ClassName() const override { return "TcxLargeIntValueType"; }
};


// Text held by pointer: a value without holder reads as Null and sorts first.
class TStringType : public TcxValueType {
public:
  int DataSize() const override { return sizeof(void*); }
  int VariantType() const override { return varString; }
  bool IsText() const override { return true; }
  // Takes data areas, whereas CompareValuePointers takes the holders themselves; passing an area
  // there would read the pointer as a String.
  int CompareData(const void* Data1, const void* Data2) const override {
    return CompareValuePointers(Holder<String>(Data1), Holder<String>(Data2));
  }
  int CompareValuePointers(const void* P1, const void* P2) const override {
    auto* a = static_cast<const String*>(P1);
    auto* b = static_cast<const String*>(P2);
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    int c = a->compare(*b);
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
  }
  // Value is on the left and P is a holder as ToValuePointer returns it. A Null value equals a
  // missing holder and sorts before a present one.
  int CompareWithValue(const Variant& Value, const void* P) const override {
    if (Value.IsNull()) return P ? -1 : 0;
    String s = VarToStr(Value);
    return CompareValuePointers(&s, P);
  }
  const void* ToValuePointer(const void* P) const override { return Holder<String>(P); }
  // Meant for heap holders; slab strings are sorted out earlier, in TcxValueDef::FreeValue. The
  // area is cleared so that a later SetValue makes a new holder.
  void FreeData(void* Data) const override {
    delete Holder<String>(Data);
    Store<String*>(Data, nullptr);
  }
  Variant GetValue(const void* Data) const override {
    String* h = Holder<String>(Data);
    return h ? MakeValue(*h) : Null();
  }
  // An existing holder is assigned in place, so a slab string stays in its slot and keeps its
  // mark. A holder made here comes from the heap and is unmarked.
  void SetValue(void* Data, const Variant& Value) const override {
    String* h = Holder<String>(Data);
    String text = VarToStr(Value);
    if (h)
      *h = std::move(text);
    else
      Store(Data, new String(std::move(text)));
  }
  void SaveValue(const void* Data, TStream* Stream) const override {
    // A missing holder is written as an empty text, which keeps the stream in step with LoadValue,
    // as that reads one string.
    String* h = Holder<String>(Data);
    cxStreamWriteString(Stream, h ? *h : String());
  }
  void LoadValue(void* Data, TStream* Stream) const override {
    SetValue(Data, MakeValue(cxStreamReadString(Stream)));
  }
  String TypeName() const override { return "String"; }
  const char* ClassName() const override { return "TcxStringValueType"; }

protected:
  // The wide type overrides this to hand out OLE strings; the holder is the same String in both.
  virtual Variant MakeValue(const String& s) const { return Variant(s); }
};

class TWideStringType final : public TStringType {
public:
  int VariantType() const override { return varOleStr; }
  void SaveValue(const void* Data, TStream* Stream) const override {
    String* h = Holder<String>(Data);
    cxStreamWriteWideString(Stream, h ? *h : String());
  }
  void LoadValue(void* Data, TStream* Stream) const override {
    SetValue(Data, MakeValue(cxStreamReadWideString(Stream)));
  }
  String TypeName() const override { return "WideString"; }
  const char* ClassName() const override { return "TcxWideStringValueType"; }

protected:
  Variant MakeValue(const String& s) const override { return Variant::FromOleStr(s); }
};

// An exact decimal, held by pointer like the texts; handed out as a double.
class TFMTBcdType final : public TcxValueType {
public:
  int DataSize() const override { return sizeof(void*); }
  int VariantType() const override { return varFMTBcd; }
  int CompareData(const void* Data1, const void* Data2) const override {
    return CompareValuePointers(Holder<TBcd>(Data1), Holder<TBcd>(Data2));
  }
  int CompareValuePointers(const void* P1, const void* P2) const override {
    auto* a = static_cast<const TBcd*>(P1);
    auto* b = static_cast<const TBcd*>(P2);
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    return BcdCompare(*a, *b);
  }
  int CompareWithValue(const Variant& Value, const void* P) const override {
    if (Value.IsNull()) return P ? -1 : 0;
    TBcd v = VarToBcd(Value);
    return CompareValuePointers(&v, P);
  }
  const void* ToValuePointer(const void* P) const override { return Holder<TBcd>(P); }
  void FreeData(void* Data) const override {
    delete Holder<TBcd>(Data);
    Store<TBcd*>(Data, nullptr);
  }
  Variant GetValue(const void* Data) const override {
    TBcd* h = Holder<TBcd>(Data);
    return h ? Variant(BcdToDouble(*h)) : Null();
  }
  // Goes to the decimal itself rather than through GetValue, so digits a double cannot hold still
  // show in the text.
  String GetText(const void* Data) const override {
    TBcd* h = Holder<TBcd>(Data);
    return h ? BcdToStr(*h) : String();
  }
  void SetValue(void* Data, const Variant& Value) const override {
    // The conversion comes first: if it throws, the holder still has its former value.
    TBcd v = VarToBcd(Value);
    if (TBcd* h = Holder<TBcd>(Data))
      *h = std::move(v);
    else
      Store(Data, new TBcd(std::move(v)));
  }
  String TypeName() const override { return "FMTBcd"; }
  const char* ClassName() const override { return "TcxFMTBcdValueType"; }
};

class TSQLTimeStampType final : public TcxValueType {
public:
  int DataSize() const override { return sizeof(TSQLTimeStamp); }
  int VariantType() const override { return varSQLTimeStamp; }
  int CompareValuePointers(const void* P1, const void* P2) const override {
    auto a = Load<TSQLTimeStamp>(P1), b = Load<TSQLTimeStamp>(P2);
    if (a.Year != b.Year) return a.Year - b.Year;
    if (a.Month != b.Month) return int(a.Month) - int(b.Month);
    if (a.Day != b.Day) return int(a.Day) - int(b.Day);
    if (a.Hour != b.Hour) return int(a.Hour) - int(b.Hour);
    if (a.Minute != b.Minute) return int(a.Minute) - int(b.Minute);
    if (a.Second != b.Second) return int(a.Second) - int(b.Second);
    return a.Fractions == b.Fractions ? 0 : (a.Fractions < b.Fractions ? -1 : 1);
  }
  Variant GetValue(const void* Data) const override {
    return Variant::FromDateTime(SQLTimeStampToDateTime(Load<TSQLTimeStamp>(Data)));
  }
  void SetValue(void* Data, const Variant& Value) const override {
    Store(Data, VarToSQLTimeStamp(Value));
  }
  String TypeName() const override { return "SQLTimeStamp"; }
  const char* ClassName() const override { return "TcxSQLTimeStampValueType"; }
};

class TVariantType final : public TcxValueType {
public:
  int DataSize() const override { return sizeof(void*); }
  int CompareData(const void* Data1, const void* Data2) const override {
    return CompareValuePointers(Holder<Variant>(Data1), Holder<Variant>(Data2));
  }
  int CompareValuePointers(const void* P1, const void* P2) const override {
    auto* a = static_cast<const Variant*>(P1);
    auto* b = static_cast<const Variant*>(P2);
    // A missing holder sorts before a held variant, even a held Null one.
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    return cxVarCompare(*a, *b);
  }
  int CompareWithValue(const Variant& Value, const void* P) const override {
    return CompareValuePointers(&Value, P);
  }
  const void* ToValuePointer(const void* P) const override { return Holder<Variant>(P); }
  void FreeData(void* Data) const override {
    delete Holder<Variant>(Data);
    Store<Variant*>(Data, nullptr);
  }
  Variant GetValue(const void* Data) const override {
    Variant* h = Holder<Variant>(Data);
    return h ? *h : Null();
  }
  void SetValue(void* Data, const Variant& Value) const override {
    if (Variant* h = Holder<Variant>(Data))
      *h = Value;
    else
      Store(Data, new Variant(Value));
  }
  String TypeName() const override { return "Variant"; }
  const char* ClassName() const override { return "TcxVariantValueType"; }
};

// An object owned by the store: freed with its value. Its value is a safe object reference.
class TObjectType final : public TIntegerType {
public:
  int DataSize() const override { return sizeof(TObject*); }
  // Objects are ordered by address: enough to tell equal from different, with no meaning in the
  // order itself.
  int CompareValuePointers(const void* P1, const void* P2) const override {
    return Sign(Load<TObject*>(P1), Load<TObject*>(P2));
  }
  void FreeData(void* Data) const override {
    delete Load<TObject*>(Data);
    Store<TObject*>(Data, nullptr);
  }
  Variant GetValue(const void* Data) const override {
    return Variant(Load<TObject*>(Data));
  }
  void SetValue(void* Data, const Variant& Value) const override {
    TObject* obj = Value.AsObject();
    TObject* old = Load<TObject*>(Data);
    // The store owns the object, so replacing it deletes the former one. Setting the same object
    // again must not, or the area would keep a dangling pointer.
    if (old != obj) delete old;
    Store(Data, obj);
  }
  // Objects are not streamed. Both directions do nothing, so the stream stays aligned for the
  // values around them.
  void SaveValue(const void*, TStream*) const override {}
  void LoadValue(void*, TStream*) const override {}
  String TypeName() const override { return "Object"; }
  const char* ClassName() const override { return "TcxObjectValueType"; }
};

// One stateless instance serves for a whole type, and its address is the type's identity: code
// below tells types apart by comparing these pointers.
const TStringType GStringType;
const TWideStringType GWideStringType;
const TSmallintType GSmallintType;
const TIntegerType GIntegerType;
const TWordType GWordType;
const TBooleanType GBooleanType;
const TFloatType GFloatType;
const TCurrencyType GCurrencyType;
const TDateTimeType GDateTimeType;
const TLargeIntType GLargeIntType;
const TFMTBcdType GFMTBcdType;
const TSQLTimeStampType GSQLTimeStampType;
const TVariantType GVariantType;
const TObjectType GObjectType;

}  // namespace

const TcxValueTypeClass TcxStringValueType = &GStringType;
const TcxValueTypeClass TcxWideStringValueType = &GWideStringType;
const TcxValueTypeClass TcxSmallintValueType = &GSmallintType;
const TcxValueTypeClass TcxIntegerValueType = &GIntegerType;
const TcxValueTypeClass TcxWordValueType = &GWordType;
const TcxValueTypeClass TcxBooleanValueType = &GBooleanType;
const TcxValueTypeClass TcxFloatValueType = &GFloatType;
const TcxValueTypeClass TcxCurrencyValueType = &GCurrencyType;
const TcxValueTypeClass TcxDateTimeValueType = &GDateTimeType;
const TcxValueTypeClass TcxLargeIntValueType = &GLargeIntType;
const TcxValueTypeClass TcxFMTBcdValueType = &GFMTBcdType;
const TcxValueTypeClass TcxSQLTimeStampValueType = &GSQLTimeStampType;
const TcxValueTypeClass TcxVariantValueType = &GVariantType;
const TcxValueTypeClass TcxObjectValueType = &GObjectType;

namespace {
// The fourteen types in registration order. They hold their display texts as TcxValueType
// does, so a held text of theirs may come from a store's slabs.
const TcxValueTypeClass* const kBuiltinTypes[] = {
    &TcxStringValueType, &TcxWideStringValueType, &TcxSmallintValueType, &TcxIntegerValueType,
    &TcxWordValueType, &TcxBooleanValueType, &TcxFloatValueType, &TcxCurrencyValueType,
    &TcxDateTimeValueType, &TcxLargeIntValueType, &TcxFMTBcdValueType,
    &TcxSQLTimeStampValueType, &TcxVariantValueType, &TcxObjectValueType};

// A type registered from elsewhere may hold its texts in another way, so StoreDisplayText asks
// this before putting a slab string into a text area.
bool IsBuiltinType(TcxValueTypeClass Type) {
  for (const TcxValueTypeClass* t : kBuiltinTypes)
    if (Type == *t) return true;
  return false;
}
}  // namespace

TcxValueTypeClassList* cxValueTypeClassList() {
  // Built at the first call, in the order of kBuiltinTypes; later registrations change this same
  // list for the whole process.
  static TcxValueTypeClassList list = [] {
    TcxValueTypeClassList l;
    for (const TcxValueTypeClass* c : kBuiltinTypes) l.Register(*c);
    return l;
  }();
  return &list;
}

// ---------------------------------------------------------------- TcxValueType (base)

int TcxValueType::CompareData(const void* Data1, const void* Data2) const {
  return CompareValuePointers(ToValuePointer(Data1), ToValuePointer(Data2));
}

// Fixed-size types own nothing outside the buffer; the pointer-held ones and objects override
// this.
void TcxValueType::FreeData(void*) const {}

void TcxValueType::FreeText(void* TextArea) const {
  delete Holder<String>(TextArea);
  Store<String*>(TextArea, nullptr);
}

Variant TcxValueType::GetValue(const void*) const { return Null(); }

String TcxValueType::GetText(const void* Data) const {
  try {
    return VarToStr(GetValue(Data));
  } catch (const EVariantError&) {
    return String();
  }
}

String TcxValueType::GetStoredText(const void* TextArea) const {
  String* h = Holder<String>(TextArea);
  return h ? *h : String();
}

// Goes through a variant and mirrors SaveValue; a type that overrides one has to override the
// other to keep the formats equal.
void TcxValueType::LoadValue(void* Data, TStream* Stream) const {
  SetValue(Data, cxStreamReadVariant(Stream));
}

void TcxValueType::LoadText(void* TextArea, TStream* Stream) const {
  SetStoredText(TextArea, cxStreamReadString(Stream));
}

void TcxValueType::SetValue(void*, const Variant&) const {}

void TcxValueType::SetStoredText(void* TextArea, const String& Text) const {
  if (String* h = Holder<String>(TextArea))
    *h = Text;
  else
    Store(TextArea, new String(Text));
}

void TcxValueType::SaveValue(const void* Data, TStream* Stream) const {
  cxStreamWriteVariant(Stream, GetValue(Data));
}

void TcxValueType::SaveText(const void* TextArea, TStream* Stream) const {
  cxStreamWriteString(Stream, GetStoredText(TextArea));
}

int TcxValueType::CompareValuePointers(const void* P1, const void* P2) const {
  // The pointers here are data areas of this type (fixed-size types are not pointer-held).
  return cxVarCompare(GetValue(P1), GetValue(P2));
}

int TcxValueType::CompareWithValue(const Variant& Value, const void* P) const {
  return cxVarCompare(Value, GetValue(P));
}

bool TcxValueType::CastValue(Variant& Value) const {
  // Null and the variant type need no conversion. A failed conversion returns false and leaves
  // Value as it was, since VarAsType throws before the assignment.
  if (Value.IsNull() || VariantType() == varVariant) return true;
  try {
    Value = VarAsType(Value, VariantType());
    return true;
  } catch (const EVariantError&) {
    return false;
  }
}

// ---------------------------------------------------------------- TcxValueDef

TcxValueDef::TcxValueDef(TcxValueDefs* AValueDefs, TcxValueTypeClass AValueTypeClass)
    : FValueDefs(AValueDefs), FValueTypeClass(AValueTypeClass) {
  // Classifies the type once, so that SortKeyKind need not compare types again. Currency and
  // LargeInt share a kind because both areas are int64, as do Float and DateTime with their
  // doubles. Decimals, timestamps, variants and objects match no branch and keep the member's
  // initial value.
  const TcxValueTypeClass t = AValueTypeClass;
  if (t == TcxSmallintValueType) FKeyLoad = klInt16;
  else if (t == TcxIntegerValueType) FKeyLoad = klInt32;
  else if (t == TcxWordValueType) FKeyLoad = klUInt16;
  else if (t == TcxBooleanValueType) FKeyLoad = klUInt8;
  else if (t == TcxCurrencyValueType || t == TcxLargeIntValueType) FKeyLoad = klInt64;
  else if (t == TcxFloatValueType || t == TcxDateTimeValueType) FKeyLoad = klDouble;
  else if (IsStringType(t)) FKeyLoad = klText;
}

bool TcxValueDef::IsStored() const {
  // While the storage keeps all values, the flag is ignored and every definition has room in the
  // buffers; it counts only once StoredValuesOnly is on.
  return FStored || !FValueDefs->DataStorage()->StoredValuesOnly();
}

void* TcxInternalValueDef::GetLink() const {
  // A twin's raw link is the definition it mirrors, so the answer is that definition's own link,
  // or null when the twin has none.
  auto* linked = static_cast<TcxValueDef*>(RawLink());
  return linked ? linked->GetLink() : nullptr;
}

void TcxValueDef::Assign(const TcxValueDef* Source) {
  SetStored(Source->IsStored());
  SetTextStored(Source->HasStoredText());
}

// A change the records cannot follow (no memory for their new layout) is not made.
void TcxValueDef::SetStored(bool Value) {
  if (FStored == Value) return;
  // The flag flips before Changed because ValueDefChanged works out the new room from it, while
  // offset and buffer size still describe the old layout.
  FStored = Value;
  try {
    FValueDefs->Changed(this, false);
  } catch (...) {
    FStored = !Value;
    throw;
  }
}

void TcxValueDef::SetTextStored(bool Value) {
  if (FTextStored == Value) return;
  FTextStored = Value;
  try {
    FValueDefs->Changed(this, true);
  } catch (...) {
    FTextStored = !Value;
    throw;
  }
}

// Takes the cell's first byte and returns the place after it. An integer with held text at offset
// 1 needs 1 + 4 + 8 bytes with 8-byte pointers, so the next cell starts at 14. A definition that
// is not stored takes no room, and the next one gets the same offset.
int TcxValueDef::PlaceAt(int o) {
  FDataSize = FValueTypeClass->DataSize();
  FOffset = o;
  if (IsStored()) {
    o += 1 + FDataSize + (HasStoredText() ? int(sizeof(void*)) : 0);
    FBufferSize = o - FOffset;
  } else {
    FBufferSize = 0;
  }
  return o;
}

TcxSortKeyKind TcxValueDef::SortKeyKind() const {
  switch (FKeyLoad) {
    case klNone: return TcxSortKeyKind::None;
    case klDouble: return TcxSortKeyKind::Float;
    case klText: return TcxSortKeyKind::String;
    default: return TcxSortKeyKind::Integer;
  }
}

void TcxValueDef::FreeValue(char* Data) const {
  // A slab string must not reach FreeData, which would delete memory that is part of a slab.
  if (IsStringType(FValueTypeClass) && InSlab(Data)) {
    FValueDefs->DataStorage()->StringSlabs()->Release(Holder<String>(Data));
    Store<String*>(Data, nullptr);
  } else {
    FValueTypeClass->FreeData(Data);
  }
}

// Status 0 means Null. On the way to Null the value is freed and its area zeroed, so no old holder
// pointer survives for a later write to follow. Going the other way changes the status alone and
// leaves the area to the caller.
void TcxValueDef::MarkNull(char* Status, bool Null) const {
  if (Null) {
    if (*Status != 0) {
      FreeValue(Status + 1);
      std::memset(Status + 1, 0, FDataSize);
    }
    *Status = 0;
  } else {
    *Status = 1;
  }
}

Variant TcxValueDef::ReadBufferValue(const char* Buffer) const {
  const char* status = Buffer + FOffset;
  if (IsNullAt(status)) return Null();
  return FValueTypeClass->GetValue(status + 1);
}

void TcxValueDef::WriteBufferValue(char* Buffer, const Variant& Value) const {
  char* status = Buffer + FOffset;
  if (Value.IsNull()) {
    MarkNull(status, true);
    return;
  }
  // A value the type cannot take raises out of SetValue before anything is written; an empty
  // cell must then stay empty instead of showing the zeroed data area as a value.
  const bool WasNull = IsNullAt(status);
  MarkNull(status, false);
  try {
    FValueTypeClass->SetValue(status + 1, Value);
  } catch (...) {
    // A cell that had a value keeps its status; only one that was empty goes back to Null.
    if (WasNull) MarkNull(status, true);
    throw;
  }
}

// Direct path for string and variant cells: an existing holder is reused, and a new string comes
// from the slabs. False means the type does not take text this way and nothing was written.
bool TcxValueDef::WriteBufferText(char* Buffer, std::string_view Text) const {
  char* status = Buffer + FOffset;
  if (FValueTypeClass == TcxStringValueType || FValueTypeClass == TcxWideStringValueType) {
    MarkNull(status, false);
    if (String* h = Holder<String>(status + 1))
      h->assign(Text);
    else
      Store(status + 1, reinterpret_cast<std::uintptr_t>(FValueDefs->DataStorage()->StringSlabs()->Make(Text)) | kSlabMark);
    return true;
  }
  if (FValueTypeClass == TcxVariantValueType) {
    MarkNull(status, false);
    if (Variant* h = Holder<Variant>(status + 1))
      *h = Variant(String(Text));
    else
      Store(status + 1, new Variant(String(Text)));
    return true;
  }
  return false;
}

bool TcxValueDef::WriteBufferInteger(char* Buffer, std::int64_t Value) const {
  char* status = Buffer + FOffset;
  // A value out of range falls through to false with the cell untouched: 3000000000 is refused by
  // an Integer definition and accepted by a LargeInt one.
  if (FValueTypeClass == TcxIntegerValueType && Value >= INT32_MIN && Value <= INT32_MAX)
    Store(status + 1, static_cast<int32_t>(Value));
  else if (FValueTypeClass == TcxLargeIntValueType)
    Store(status + 1, Value);
  else
    return false;
  MarkNull(status, false);
  return true;
}

bool TcxValueDef::WriteBufferDouble(char* Buffer, double Value, bool ADate) const {
  // Float and DateTime areas have the same bytes but are not interchangeable here: ADate has to
  // agree with the type, or nothing is written.
  if (FValueTypeClass != (ADate ? TcxDateTimeValueType : TcxFloatValueType)) return false;
  char* status = Buffer + FOffset;
  Store(status + 1, Value);
  MarkNull(status, false);
  return true;
}

String TcxValueDef::GetDisplayText(const char* Buffer) const {
  const char* status = Buffer + FOffset;
  // A held text is returned even when the value is Null, since the text is kept independently of
  // the status byte.
  if (HasStoredText()) return FValueTypeClass->GetStoredText(status + 1 + FDataSize);
  if (IsNullAt(status)) return String();
  return FValueTypeClass->GetText(status + 1);
}

void TcxValueDef::StoreDisplayText(char* Buffer, const String& Text) const {
  // Without room for a held text nothing may be written: the bytes after the data area then belong
  // to the next definition or lie past the buffer.
  if (!HasStoredText()) return;
  char* area = Buffer + FOffset + 1 + FDataSize;
  // A first text of a type that holds its texts as this base class does comes from the
  // slabs, as text values do.
  if (!Holder<String>(area) && IsBuiltinType(FValueTypeClass))
    Store(area, reinterpret_cast<std::uintptr_t>(FValueDefs->DataStorage()->StringSlabs()->Make(Text)) | kSlabMark);
  else
    FValueTypeClass->SetStoredText(area, Text);
}

// Both buffers must have this definition's own layout; an ordinary and an internal record are
// compared in TcxDataStorage::CompareRecords. Null equals Null and sorts before a value.
int TcxValueDef::Compare(const char* Buffer1, const char* Buffer2) const {
  const char* s1 = Buffer1 + FOffset;
  const char* s2 = Buffer2 + FOffset;
  if (IsNullAt(s1)) return IsNullAt(s2) ? 0 : -1;
  if (IsNullAt(s2)) return 1;
  return FValueTypeClass->CompareData(s1 + 1, s2 + 1);
}

int TcxValueDef::CompareValuePointers(bool Null1, bool Null2, const void* P1,
                                      const void* P2) const {
  if (Null1) return Null2 ? 0 : -1;
  if (Null2) return 1;
  return FValueTypeClass->CompareValuePointers(P1, P2);
}

void TcxValueDef::FreeText(char* TextArea) const {
  if (InSlab(TextArea)) {
    FValueDefs->DataStorage()->StringSlabs()->Release(Holder<String>(TextArea));
    Store<String*>(TextArea, nullptr);
  } else {
    FValueTypeClass->FreeText(TextArea);
  }
}

// Frees what the cell owns outside the buffer but leaves the status byte set, so the buffer has to
// be freed or this cell overwritten straight after.
void TcxValueDef::ReleaseBuffer(char* Buffer) const {
  if (!IsStored()) return;
  char* status = Buffer + FOffset;
  if (!IsNullAt(status)) FreeValue(status + 1);
  if (HasStoredText()) FreeText(status + 1 + FDataSize);
}

// ---------------------------------------------------------------- TcxValueDefs

TcxValueDefs::TcxValueDefs(TcxDataStorage* ADataStorage) : FDataStorage(ADataStorage) {}

TcxValueDefs::~TcxValueDefs() = default;

std::unique_ptr<TcxValueDef> TcxValueDefs::CreateValueDef(TcxValueTypeClass AValueTypeClass) {
  return std::make_unique<TcxValueDef>(this, AValueTypeClass);
}

TcxValueDef* TcxValueDefs::Add(TcxValueTypeClass AValueTypeClass, bool AStored, bool ATextStored,
                               void* ALink) {
  auto def = CreateValueDef(AValueTypeClass);
  def->SetLink(ALink);
  // Set directly: the setters would make the storage rebuild buffers for a definition it does not
  // have yet.
  def->FStored = AStored;
  def->FTextStored = ATextStored;
  // Offset 0 is provisional. The call is needed for BufferSize, which InsertValueDef reads;
  // LayoutDefs gives the final place.
  def->PlaceAt(0);
  TcxValueDef* result = def.get();
  // The buffers grow while the list still has its old count and record size, because
  // InsertValueDef derives the insertion place from them.
  FDataStorage->InsertValueDef(GetCount(), result);
  FItems.push_back(std::move(def));
  FDataStorage->LayoutDefs(this);
  return result;
}

void TcxValueDefs::Remove(TcxValueDef* ADef) {
  int i = IndexOf(ADef);
  if (i < 0) return;
  // The cell is cut from the buffers while ADef still has its offset; the list and the layout
  // follow.
  FDataStorage->RemoveValueDef(ADef);
  i = IndexOf(ADef);  // the removal of an internal twin does not touch this list
  FItems.erase(FItems.begin() + i);
  FDataStorage->LayoutDefs(this);
}

// Going from the back, no later cell has to be moved down over a removed one.
void TcxValueDefs::Clear() {
  while (GetCount() > 0) Remove(FItems.back().get());
}

int TcxValueDefs::IndexOf(const TcxValueDef* ADef) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[i].get() == ADef) return i;
  return -1;
}

int TcxValueDefs::StoredCount() const {
  int n = 0;
  for (const auto& d : FItems)
    if (d->IsStored()) ++n;
  return n;
}

void TcxValueDefs::Changed(TcxValueDef* ADef, bool AText) {
  FDataStorage->ValueDefChanged(ADef, AText);
}

void TcxValueDefs::Layout(int Start) {
  // FRecordSize is an end offset and so includes the bytes before Start. With Start 1, an integer
  // takes 1 to 5 and a string with an 8-byte pointer takes 6 to 14, which gives a record size of
  // 15.
  FRecordOffset = Start;
  int o = Start;
  for (auto& d : FItems) o = d->PlaceAt(o);
  FRecordSize = o;
}

TcxInternalValueDefs::TcxInternalValueDefs(TcxDataStorage* ADataStorage)
    : TcxValueDefs(ADataStorage) {
  FInternal = true;
}

std::unique_ptr<TcxValueDef> TcxInternalValueDefs::CreateValueDef(
    TcxValueTypeClass AValueTypeClass) {
  return std::make_unique<TcxInternalValueDef>(this, AValueTypeClass);
}

TcxValueDef* TcxInternalValueDefs::FindByLinkedDef(const TcxValueDef* ALinkedDef) const {
  for (int i = GetCount() - 1; i >= 0; --i)
    if (GetItem(i)->RawLink() == ALinkedDef) return GetItem(i);
  return nullptr;
}

void TcxInternalValueDefs::RemoveByLinkedDef(const TcxValueDef* ALinkedDef) {
  if (TcxValueDef* twin = FindByLinkedDef(ALinkedDef)) Remove(twin);
}

Variant TcxValueDefReader::ValueFor(TcxValueDef* ADef) {
  (void)ADef;
  return Null();
}

// ---------------------------------------------------------------- TcxStringSlabs

String* TcxStringSlabs::Make(std::string_view Text) {
  // Takes a released slot first, then the unused tail of the last slab, then a new slab. Slabs are
  // held by pointer, so growing FSlabs does not move strings whose addresses already lie in record
  // buffers.
  TSlot* slot = FFree;
  if (slot) {
    FFree = slot->Next;
  } else {
    if (FUnused == 0) {
      FSlabs.push_back(std::make_unique_for_overwrite<TSlot[]>(kSlabSlots));
      FUnused = kSlabSlots;
    }
    // Counts up through the slab: with FUnused equal to kSlabSlots this is slot 0, and the next
    // slot taken here is 1.
    slot = &FSlabs.back()[kSlabSlots - FUnused--];
  }
  try {
    return new (slot->Bytes) String(Text);
  } catch (...) {
    // The slot was taken already; if the string cannot be built, it joins the free list instead of
    // being lost.
    slot->Next = FFree;
    FFree = slot;
    throw;
  }
}

void TcxStringSlabs::Release(String* S) {
  // S has to come from Make, with the mark removed. Once the string is destroyed, its bytes hold
  // the link of the free list; the slab itself is kept for reuse.
  S->~String();
  auto* slot = reinterpret_cast<TSlot*>(S);
  slot->Next = FFree;
  FFree = slot;
}

// ---------------------------------------------------------------- TcxDataStorage

TcxDataStorage::TcxDataStorage() {
  // The internal definitions come first, as adding an ordinary one creates its twin among them.
  // Laying out an empty list still gives a record size of 1, enough for the flag byte.
  FInternalValueDefs = std::make_unique<TcxInternalValueDefs>(this);
  LayoutDefs(FInternalValueDefs.get());
  FValueDefs = std::make_unique<TcxValueDefs>(this);
  LayoutDefs(FValueDefs.get());
}

TcxDataStorage::~TcxDataStorage() {
  FDestroying = true;
  // Records go before definitions because FreeRecordBuffer asks the definitions what each cell
  // owns.
  Clear(false);
  // Definitions go without touching buffers: every record is freed already.
  FValueDefs->FItems.clear();
  FInternalValueDefs->FItems.clear();
}

void TcxDataStorage::LayoutDefs(TcxValueDefs* ADefs) { ADefs->Layout(1); }

// Rebuilds the buffers after ADef's flags changed. Allocation comes first, then the layout, then a
// copy per record in which ownership of strings and objects moves with the pointer bytes; the old
// buffer is freed without releasing what was moved.
void TcxDataStorage::ValueDefChanged(TcxValueDef* ADef, bool AText) {
  TcxValueDefs* defs = ADef->ValueDefs();
  // The places every definition has in the buffers now; the flags of ADef are new already.
  const int dataSize = ADef->DataSize();
  const int oldOffset = ADef->Offset();
  const int oldRoom = ADef->BufferSize();
  // Read from the old room, as the flags are new: with 8-byte pointers an Integer with text had 13
  // bytes, more than 1 + 4.
  const bool hadText = oldRoom > 1 + dataSize;
  const int newRoom = ADef->IsStored() ? 1 + dataSize + (ADef->HasStoredText() ? int(sizeof(void*)) : 0) : 0;
  std::vector<char*>& records = RecordsOf(defs);
  if (newRoom != oldRoom) {
    // Every new buffer first, so that nothing is changed when one cannot be had.
    const int newSize = defs->RecordSize() - oldRoom + newRoom;
    std::vector<char*> fresh;
    fresh.reserve(records.size());
    for (char* b : records) {
      char* nb = b ? static_cast<char*>(std::calloc(1, size_t(newSize))) : nullptr;
      if (b && !nb) {
        for (char* f : fresh) std::free(f);
        throw EOutOfMemory("Out of memory");
      }
      fresh.push_back(nb);
    }
    const int oldEnd = oldOffset + oldRoom;
    const int oldSize = defs->RecordSize();
    // The offsets move only now, so an allocation failure above leaves layout and buffers in
    // agreement.
    LayoutDefs(defs);
    const int newOffset = ADef->Offset();
    for (size_t i = 0; i < records.size(); ++i) {
      char* b = records[i];
      if (!b) continue;
      char* nb = fresh[i];
      // The flag byte and the definitions before ADef stay where they were; those after it
      // move by the change of its room.
      std::memcpy(nb, b, size_t(oldOffset));
      // Say an Integer at offset 1 gains a text in a record of 20 bytes: its room goes from 5 to
      // 13, and the 14 bytes from offset 6 move to 14.
      std::memcpy(nb + newOffset + newRoom, b + oldEnd, size_t(oldSize - oldEnd));
      char* status = b + oldOffset;
      // A cell present in both layouts is copied whole, pointer included. One losing its room has
      // its value freed here; one gaining room stays Null through the zeroed buffer.
      if (oldRoom > 0 && newRoom > 0) {
        std::memcpy(nb + newOffset, status, size_t(1 + dataSize));
      } else if (oldRoom > 0 && !TcxValueDef::IsNullAt(status)) {
        ADef->FreeValue(status + 1);
      }
      if (hadText) {
        char* text = status + 1 + dataSize;
        if (newRoom > 1 + dataSize)
          std::memcpy(nb + newOffset + 1 + dataSize, text, sizeof(void*));
        else
          ADef->FreeText(text);
      }
      std::free(b);
      records[i] = nb;
    }
  }
  // Twins are added as stored, so a twin can have room for texts even when ADef has none; it is
  // told of the change even if the rooms above were equal.
  if (AText && !defs->IsInternal())
    if (TcxValueDef* twin = FInternalValueDefs->FindByLinkedDef(ADef)) twin->SetTextStored(ADef->TextStored());
}

TcxValueDefs* TcxDataStorage::GetValueDefs(int Index) const {
  return Index < 0 ? static_cast<TcxValueDefs*>(FInternalValueDefs.get()) : FValueDefs.get();
}

std::vector<char*>& TcxDataStorage::RecordsOf(TcxValueDefs* ADefs) {
  return ADefs->IsInternal() ? FInternalRecords : FRecords;
}

char*& TcxDataStorage::Slot(int Index) {
  if (Index < 0) {
    // Internal index -1 is slot 0, -2 is slot 1 and so on.
    size_t k = size_t(-(Index + 1));
    if (k >= FInternalRecords.size()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FInternalRecords[k];
  }
  if (size_t(Index) >= FRecords.size()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FRecords[size_t(Index)];
}

char* const& TcxDataStorage::Slot(int Index) const {
  return const_cast<TcxDataStorage*>(this)->Slot(Index);
}

void TcxDataStorage::FreeRecordBuffer(char*& Buffer, TcxValueDefs* ADefs) {
  if (!Buffer) return;
  // Cells first: after the free there is no way to reach the strings and objects they own. The
  // slot then becomes null, which reads as a record of Nulls.
  for (int i = 0; i < ADefs->GetCount(); ++i) ADefs->GetItem(i)->ReleaseBuffer(Buffer);
  std::free(Buffer);
  Buffer = nullptr;
}

char* TcxDataStorage::GetRecordBuffer(int Index) const { return Slot(Index); }

// Replaces the pointer only. The former buffer is not freed here, so the caller has to keep track
// of it.
void TcxDataStorage::SetRecordBuffer(int Index, char* Buffer) { Slot(Index) = Buffer; }

char* TcxDataStorage::RequireRecordBuffer(int Index) {
  char*& b = Slot(Index);
  // Buffers are made when first needed for writing. Zeroed memory is a valid record: no flags,
  // each status Null and no holders.
  if (!b) {
    size_t size = size_t(GetValueDefs(Index)->RecordSize());
    b = static_cast<char*>(std::calloc(1, size));
    if (!b) throw EOutOfMemory("Out of memory");
  }
  return b;
}

void TcxDataStorage::SetRecordFlag(char* Buffer, Byte Bits, bool On) {
  if (!Buffer) return;
  if (On)
    Buffer[0] = char(Byte(Buffer[0]) | Bits);
  else
    Buffer[0] = char(Byte(Buffer[0]) & ~Bits);
}

bool TcxDataStorage::HasRecordFlag(const char* Buffer, Byte Bits) {
  return Buffer && (Byte(Buffer[0]) & Bits) == Bits;
}

int TcxDataStorage::AppendRecord() {
  FRecords.push_back(nullptr);
  return GetRecordCount() - 1;
}

void TcxDataStorage::InsertRecord(int Index) {
  if (Index < 0 || Index > GetRecordCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  FRecords.insert(FRecords.begin() + Index, nullptr);
}

void TcxDataStorage::DeleteRecord(int Index) {
  // An internal slot stays in the list when its record goes, because removing it would renumber
  // the internal records after it; an ordinary record is erased and those after it move down by
  // one.
  if (Index < 0) {
    FreeInternalRecord(Index);
    return;
  }
  FreeRecordBuffer(Slot(Index), FValueDefs.get());
  FRecords.erase(FRecords.begin() + Index);
}

void TcxDataStorage::SetRecordCount(int Value) {
  if (Value < 0) Value = 0;
  while (GetRecordCount() > Value) DeleteRecord(GetRecordCount() - 1);
  if (GetRecordCount() < Value) FRecords.resize(size_t(Value), nullptr);
}

int TcxDataStorage::AllocateInternalRecord() {
  // Takes the first slot without a buffer or without flag bit 1, which marks it as in use. With
  // slots 0 and 2 in use, slot 1 is taken and the index is -2.
  size_t k = 0;
  while (k < FInternalRecords.size() && FInternalRecords[k] && HasRecordFlag(FInternalRecords[k], 1))
    ++k;
  if (k == FInternalRecords.size()) FInternalRecords.push_back(nullptr);
  int index = -int(k) - 1;
  SetRecordFlag(RequireRecordBuffer(index), 1, true);
  return index;
}

void TcxDataStorage::FreeInternalRecord(int Index) {
  FreeRecordBuffer(Slot(Index), FInternalValueDefs.get());
}

TcxValueDef* TcxDataStorage::ResolveValueDef(int Index, TcxValueDef* ADef) const {
  // Callers may pass an ordinary definition with an internal index; the twin is then used, because
  // internal buffers have their own layout. A definition without a twin gives null.
  if (Index < 0 && ADef && !ADef->ValueDefs()->IsInternal())
    return FInternalValueDefs->FindByLinkedDef(ADef);
  return ADef;
}

Variant TcxDataStorage::GetRecordValue(int Index, TcxValueDef* ADef) const {
  const char* b = Slot(Index);
  TcxValueDef* def = ResolveValueDef(Index, ADef);
  if (!b || !def || !def->IsStored()) return Null();
  return def->ReadBufferValue(b);
}

void TcxDataStorage::SetRecordValue(int Index, TcxValueDef* ADef, const Variant& Value) {
  TcxValueDef* def = ResolveValueDef(Index, ADef);
  if (!def) return;
  // The buffer is made even when the definition is not stored or Value is Null, so after this call
  // the record has one.
  char* b = RequireRecordBuffer(Index);
  if (def->IsStored()) def->WriteBufferValue(b, Value);
}

String TcxDataStorage::GetDisplayText(int Index, TcxValueDef* ADef) const {
  const char* b = Slot(Index);
  TcxValueDef* def = ResolveValueDef(Index, ADef);
  if (!b || !def || !def->IsStored()) return String();
  return def->GetDisplayText(b);
}

void TcxDataStorage::SetDisplayText(int Index, TcxValueDef* ADef, const String& Text) {
  TcxValueDef* def = ResolveValueDef(Index, ADef);
  if (!def) return;
  char* b = RequireRecordBuffer(Index);
  def->StoreDisplayText(b, Text);
}

// Returns true for Null and then leaves P alone. ADef is not resolved to its twin here, so it must
// belong to the kind of record Index names. P points into the buffer or at the holder and lasts
// until the cell is changed.
bool TcxDataStorage::GetValuePointer(int Index, TcxValueDef* ADef, const void*& P) const {
  const char* b = Slot(Index);
  if (!b || !ADef->IsStored()) return true;  // a record without values reads as Null
  const char* status = b + ADef->Offset();
  if (TcxValueDef::IsNullAt(status)) return true;
  P = ADef->ValueTypeClass()->ToValuePointer(status + 1);
  return false;
}

int TcxDataStorage::CompareRecords(int Index1, int Index2, TcxValueDef* ADef) const {
  const char* b1 = Slot(Index1);
  const char* b2 = Slot(Index2);
  // A record without buffer sorts before one that has a buffer, even if that one holds just Nulls.
  if (!b1) return b2 ? -1 : 0;
  if (!b2) return 1;
  TcxValueDef* d1 = ResolveValueDef(Index1, ADef);
  TcxValueDef* d2 = ResolveValueDef(Index2, ADef);
  // Where a definition has no cell to compare, the records count as equal.
  if (!d1 || !d2 || !d1->IsStored() || !d2->IsStored()) return 0;
  if (d1 == d2) return d1->Compare(b1, b2);
  // One ordinary and one internal record: compare through value pointers.
  const char* s1 = b1 + d1->Offset();
  const char* s2 = b2 + d2->Offset();
  bool n1 = TcxValueDef::IsNullAt(s1), n2 = TcxValueDef::IsNullAt(s2);
  if (n1 || n2) return d1->CompareValuePointers(n1, n2, nullptr, nullptr);
  return d1->ValueTypeClass()->CompareData(s1 + 1, s2 + 1);
}

void TcxDataStorage::LoadRecord(int Index, TcxValueDefReader* AReader, bool AKeep) {
  char* b = RequireRecordBuffer(Index);
  TcxValueDefs* defs = GetValueDefs(Index);
  AReader->BeginRecord();
  for (int i = 0; i < defs->GetCount(); ++i) {
    TcxValueDef* def = defs->GetItem(i);
    // With AKeep the reader can leave cells as they are, which is how the values of internal
    // fields survive a reload.
    if (AKeep && AReader->KeepsValue(def)) continue;
    if (!def->IsStored()) continue;
    // ReadInto may write the cell itself; when it returns false, the value goes the longer way
    // through a variant.
    if (!AReader->ReadInto(def, b)) def->WriteBufferValue(b, AReader->ValueFor(def));
  }
  // The held texts after every value: a display text may run the field's own code, so the
  // reader cannot keep the record's cells across it, and the values are read first.
  for (int i = 0; i < defs->GetCount(); ++i) {
    TcxValueDef* def = defs->GetItem(i);
    if (!def->TextStored() || (AKeep && AReader->KeepsValue(def)) || !def->HasStoredText()) continue;
    def->StoreDisplayText(b, AReader->GetDisplayText(def));
  }
}

void TcxDataStorage::EnumValueDefs(int Index,
                                   const std::function<void(TcxValueDef*)>& ARoutine) const {
  TcxValueDefs* defs = GetValueDefs(Index);
  for (int i = 0; i < defs->GetCount(); ++i) ARoutine(defs->GetItem(i));
}

void TcxDataStorage::Clear(bool AKeepInternal) {
  if (!AKeepInternal) ClearInternalRecords();
  ClearRecords(true);
}

void TcxDataStorage::ClearInternalRecords() {
  for (char*& b : FInternalRecords) FreeRecordBuffer(b, FInternalValueDefs.get());
  // The slots go too, so negative indexes held elsewhere are void; the event comes after that and
  // lets their owners react.
  FInternalRecords.clear();
  if (OnClearInternalRecords) OnClearInternalRecords(this);
}

void TcxDataStorage::ClearRecords(bool ADropSlots) {
  for (char*& b : FRecords) FreeRecordBuffer(b, FValueDefs.get());
  // When the slots are kept, the record count stays and the values read as Null.
  if (ADropSlots) FRecords.clear();
}

void TcxDataStorage::SetStoredValuesOnly(bool Value) {
  if (FStoredValuesOnly == Value) return;
  // IsStored depends on the flag, so the old buffers have to be released under the old setting.
  // Internal records are left out, as their twins are added as stored.
  ClearRecords(false);
  FStoredValuesOnly = Value;
  LayoutDefs(FValueDefs.get());
}

void TcxDataStorage::InsertValueDef(int APos, TcxValueDef* ADef) {
  TcxValueDefs* defs = ADef->ValueDefs();
  // Adding the twin comes back here with the internal list, where this branch is skipped, so the
  // recursion is one level deep.
  if (!defs->IsInternal())
    FInternalValueDefs->Add(ADef->ValueTypeClass(), true, ADef->TextStored(), ADef);
  int size = ADef->BufferSize();
  if (size == 0) return;
  int oldSize = defs->RecordSize();
  int at = APos < defs->GetCount() ? defs->GetItem(APos)->Offset() : oldSize;
  for (char*& b : RecordsOf(defs)) {
    if (!b) continue;
    char* nb = static_cast<char*>(std::realloc(b, size_t(oldSize + size)));
    if (!nb) throw EOutOfMemory("Out of memory");
    // realloc may have moved the block, so the slot is updated before anything else. The zeroed
    // gap makes the new cell Null.
    b = nb;
    std::memmove(b + at + size, b + at, size_t(oldSize - at));
    std::memset(b + at, 0, size_t(size));
  }
}

void TcxDataStorage::RemoveValueDef(TcxValueDef* ADef) {
  TcxValueDefs* defs = ADef->ValueDefs();
  if (!defs->IsInternal()) FInternalValueDefs->RemoveByLinkedDef(ADef);
  if (!ADef->IsStored()) return;
  std::vector<char*>& records = RecordsOf(defs);
  // ADef is still counted, so fewer than 2 means it is the last stored one: no values remain, and
  // the buffers go while the slots stay.
  if (defs->StoredCount() < 2) {
    for (char*& b : records) FreeRecordBuffer(b, defs);
    return;
  }
  int size = ADef->BufferSize();
  int oldSize = defs->RecordSize();
  int at = ADef->Offset();
  for (char*& b : records) {
    if (!b) continue;
    // The cell's holders are freed before the move overwrites the pointers to them. With 5 bytes
    // at offset 1 in a record of 15, the 9 bytes from offset 6 move to 1.
    ADef->ReleaseBuffer(b);
    std::memmove(b + at, b + at + size, size_t(oldSize - at - size));
    // If shrinking fails, realloc leaves the block as it was; it is merely larger than needed and
    // stays in use.
    if (char* nb = static_cast<char*>(std::realloc(b, size_t(oldSize - size)))) b = nb;
  }
}

// ---------------------------------------------------------------- TcxLookupList

bool TcxLookupList::Find(const Variant& Value, int& Index) const {
  // Bisects, so the items must be kept in cxVarCompare order. On a miss Index is where Value
  // belongs: among 10, 20, 30 the search for 25 tries 20, then 30, and ends with Index 2.
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = cxVarCompare(FItems[size_t(mid)].Value, Value);
    if (c == 0) {
      Index = mid;
      return true;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  Index = lo;
  return false;
}

void TcxLookupList::Insert(int Index, const Variant& Value, const String& DisplayText) {
  // The order is not checked here; Index should be the one Find gave for the same value, or later
  // searches can miss items. An Index equal to the count appends.
  if (Index < 0 || Index > Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  FItems.insert(FItems.begin() + Index, TcxLookupListItem{Value, DisplayText});
}

// ---------------------------------------------------------------- registry

void TcxValueTypeClassList::Register(TcxValueTypeClass AClass) {
  // A type registered twice is listed once, at its first place.
  if (std::find(FItems.begin(), FItems.end(), AClass) == FItems.end()) FItems.push_back(AClass);
}

void TcxValueTypeClassList::Unregister(TcxValueTypeClass AClass) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), AClass), FItems.end());
}
