// Typed record storage of the data model: records are flat byte buffers laid out by an
// ordered list of value definitions, one per data field, each with a status byte (Null or
// present), the value's data area and optionally a held display text. Beside the ordinary
// records (0, 1, 2 ...) the store keeps internal records (-1, -2 ...) for the record being
// edited and the new-item row. Also the sorted value-to-text lookup list and the registry of
// value types.
//
// Value types have no per-record state: each is one constant object whose virtual operations
// work on pointers into a record buffer (the original's class-level operations). A
// TcxValueTypeClass is a pointer to that object. Buffers are packed, so every multi-byte value
// is moved with memcpy.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

class TStream;
class TcxValueType;
class TcxValueDefs;
class TcxDataStorage;

using TcxValueTypeClass = const TcxValueType*;

// One record's value of one definition taken out of its buffer for a sort, so that the sort
// compares keys side by side instead of reaching into the records for every comparison.
// Rank orders what has no value first: a record without a buffer, then a Null value. Whole
// numbers, floating-point numbers and texts have keys; the other types (None) are compared in
// their records.
enum class TcxSortKeyKind : Byte { None, Integer, Float, String };
struct TcxSortKey {
  union {
    std::int64_t Integer;
    double Float;
    const String* Text;  // nil for a text value without holder
  };
  int Record;        // the record the key was taken from, for its user
  std::int8_t Rank;  // 0 no buffer, 1 Null, 2 a value
};

// The order TcxValueDef::Compare gives the two records that keys of kind K were taken from.
template <TcxSortKeyKind K>
inline int cxCompareSortKeys(const TcxSortKey& A, const TcxSortKey& B) {
  if (A.Rank != B.Rank) return A.Rank < B.Rank ? -1 : 1;
  if (A.Rank < 2) return 0;
  if constexpr (K == TcxSortKeyKind::Integer) {
    return A.Integer == B.Integer ? 0 : (A.Integer < B.Integer ? -1 : 1);
  } else if constexpr (K == TcxSortKeyKind::Float) {
    return A.Float == B.Float ? 0 : (A.Float > B.Float ? 1 : -1);
  } else {
    static_assert(K == TcxSortKeyKind::String);
    if (!A.Text) return B.Text ? -1 : 0;
    if (!B.Text) return 1;
    const int c = A.Text->compare(*B.Text);
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
  }
}

// A text key with its first sixteen bytes beside it, in the order of their values: most
// texts differ there, and compare without reaching the text itself.
struct TcxTextSortKey {
  std::uint64_t Prefix[2];
  const String* Text;
  int Record;
  std::int8_t Rank;
  std::uint8_t Length;  // the text's length, 17 for any longer

  static TcxTextSortKey Of(const TcxSortKey& K) {
    TcxTextSortKey T{{0, 0}, K.Text, K.Record, K.Rank, 0};
    if (K.Rank == 2 && K.Text) {
      const std::size_t n = K.Text->size() < 16 ? K.Text->size() : 16;
      for (std::size_t i = 0; i < n; ++i)
        T.Prefix[i / 8] |= std::uint64_t(std::uint8_t((*K.Text)[i])) << (56 - 8 * (i % 8));
      T.Length = std::uint8_t(K.Text->size() < 17 ? K.Text->size() : 17);
    }
    return T;
  }
};

// The order cxCompareSortKeys<String> gives the keys the text keys were made of.
inline int cxCompareTextSortKeys(const TcxTextSortKey& A, const TcxTextSortKey& B) {
  if (A.Rank != B.Rank) return A.Rank < B.Rank ? -1 : 1;
  if (A.Rank < 2) return 0;
  if (!A.Text) return B.Text ? -1 : 0;
  if (!B.Text) return 1;
  if (A.Prefix[0] != B.Prefix[0]) return A.Prefix[0] < B.Prefix[0] ? -1 : 1;
  if (A.Prefix[1] != B.Prefix[1]) return A.Prefix[1] < B.Prefix[1] ? -1 : 1;
  // The same first bytes: a text that ends within them comes before a longer one.
  if (A.Length != B.Length) return A.Length < B.Length ? -1 : 1;
  if (A.Length < 17) return 0;
  const int c = A.Text->compare(16, String::npos, *B.Text, 16, String::npos);
  return c == 0 ? 0 : (c < 0 ? -1 : 1);
}

class TcxValueType {
public:
  virtual ~TcxValueType() = default;
  // Comparison of two present values in place; pointer-held types read their holders first.
  virtual int CompareData(const void* Data1, const void* Data2) const;
  virtual void FreeData(void* Data) const;
  virtual void FreeText(void* TextArea) const;
  virtual int DataSize() const { return 0; }
  virtual Variant GetValue(const void* Data) const;
  // The value's text; empty when the conversion fails.
  virtual String GetText(const void* Data) const;
  virtual String GetStoredText(const void* TextArea) const;
  virtual void LoadValue(void* Data, TStream* Stream) const;
  virtual void LoadText(void* TextArea, TStream* Stream) const;
  virtual void SetValue(void* Data, const Variant& Value) const;
  virtual void SetStoredText(void* TextArea, const String& Text) const;
  virtual void SaveValue(const void* Data, TStream* Stream) const;
  virtual void SaveText(const void* TextArea, TStream* Stream) const;
  // The class name without "Tcx" and "ValueType" (String, WideString, FMTBcd ...).
  virtual String TypeName() const = 0;
  virtual int CompareValuePointers(const void* P1, const void* P2) const;
  // Compares a value given directly against a value pointer of a stored value.
  virtual int CompareWithValue(const Variant& Value, const void* P) const;
  virtual int VariantType() const { return varVariant; }
  // Converts Value in place to this type; False when the conversion is impossible.
  virtual bool CastValue(Variant& Value) const;
  virtual bool IsText() const { return false; }
  // Pointer-held types turn a pointer to the data area into the holder itself.
  virtual const void* ToValuePointer(const void* P) const { return P; }
  // The original class name ("TcxStringValueType" ...).
  virtual const char* ClassName() const = 0;
};

// The fourteen value types, in registration order.
extern const TcxValueTypeClass TcxStringValueType;
extern const TcxValueTypeClass TcxWideStringValueType;
extern const TcxValueTypeClass TcxSmallintValueType;
extern const TcxValueTypeClass TcxIntegerValueType;
extern const TcxValueTypeClass TcxWordValueType;
extern const TcxValueTypeClass TcxBooleanValueType;
extern const TcxValueTypeClass TcxFloatValueType;
extern const TcxValueTypeClass TcxCurrencyValueType;
extern const TcxValueTypeClass TcxDateTimeValueType;
extern const TcxValueTypeClass TcxLargeIntValueType;
extern const TcxValueTypeClass TcxFMTBcdValueType;
extern const TcxValueTypeClass TcxSQLTimeStampValueType;
extern const TcxValueTypeClass TcxVariantValueType;
extern const TcxValueTypeClass TcxObjectValueType;

// One field's place in the records of one definition list.
class TcxValueDef {
public:
  TcxValueDef(TcxValueDefs* AValueDefs, TcxValueTypeClass AValueTypeClass);
  virtual ~TcxValueDef() = default;
  TcxValueDef(const TcxValueDef&) = delete;
  TcxValueDef& operator=(const TcxValueDef&) = delete;

  virtual void* GetLink() const { return FLink; }
  virtual bool IsStored() const;
  virtual void SetLink(void* Value) { FLink = Value; }
  void Assign(const TcxValueDef* Source);

  void* RawLink() const { return FLink; }
  int BufferSize() const { return FBufferSize; }
  int DataSize() const { return FDataSize; }
  int Offset() const { return FOffset; }
  bool Stored() const { return FStored; }
  bool TextStored() const { return FTextStored; }
  bool HasStoredText() const { return FTextStored && IsStored(); }
  bool IsText() const { return FValueTypeClass->IsText(); }
  TcxValueDefs* ValueDefs() const { return FValueDefs; }
  TcxValueTypeClass ValueTypeClass() const { return FValueTypeClass; }
  void SetStored(bool Value);
  void SetTextStored(bool Value);

  Variant ReadBufferValue(const char* Buffer) const;
  void WriteBufferValue(char* Buffer, const Variant& Value) const;
  // Stores what WriteBufferValue stores for the same value given as a Variant, without
  // making one: Null, a text into a text or Variant type, an integer into an Integer
  // (within its range) or LargeInt, a double into a Float or, as a date, into a DateTime.
  // False, with nothing written, when this definition's type would convert the value:
  // then WriteBufferValue.
  void WriteBufferNull(char* Buffer) const { MarkNull(Buffer + FOffset, true); }
  bool WriteBufferText(char* Buffer, std::string_view Text) const;
  bool WriteBufferInteger(char* Buffer, std::int64_t Value) const;
  bool WriteBufferDouble(char* Buffer, double Value, bool ADate) const;
  String GetDisplayText(const char* Buffer) const;
  void StoreDisplayText(char* Buffer, const String& Text) const;
  int Compare(const char* Buffer1, const char* Buffer2) const;
  int CompareValuePointers(bool Null1, bool Null2, const void* P1, const void* P2) const;
  void MarkNull(char* Status, bool Null) const;
  static bool IsNullAt(const char* Status) { return *Status == 0; }
  // Releases the value and the held text of this definition in Buffer.
  void ReleaseBuffer(char* Buffer) const;
  // Lays the definition out at offset o; returns the offset after it.
  int PlaceAt(int o);

  // How the values of this definition are kept in sort keys.
  TcxSortKeyKind SortKeyKind() const;
  // The key of the value in Buffer (a record without a buffer gives none); the definition
  // must have room and a kind of key.
  void GetSortKey(const char* Buffer, TcxSortKey& AKey) const {
    AKey.Integer = 0;
    if (!Buffer) {
      AKey.Rank = 0;
      return;
    }
    const char* status = Buffer + FOffset;
    if (IsNullAt(status)) {
      AKey.Rank = 1;
      return;
    }
    AKey.Rank = 2;
    const char* data = status + 1;
    switch (FKeyLoad) {
      case klInt16: AKey.Integer = LoadKey<std::int16_t>(data); break;
      case klInt32: AKey.Integer = LoadKey<std::int32_t>(data); break;
      case klUInt16: AKey.Integer = LoadKey<std::uint16_t>(data); break;
      case klUInt8: AKey.Integer = LoadKey<std::uint8_t>(data); break;
      case klInt64: AKey.Integer = LoadKey<std::int64_t>(data); break;
      case klDouble: AKey.Float = LoadKey<double>(data); break;
      case klText: AKey.Text = HeldText(data); break;
      default: break;
    }
  }

private:
  friend class TcxValueDefs;
  friend class TcxDataStorage;
  // Frees the value in the data area of a present value (a slab string goes back to its
  // store).
  void FreeValue(char* Data) const;
  // Frees the text held at TextArea, when there is one, and clears the reference.
  void FreeText(char* TextArea) const;
  // How GetSortKey reads a value of this definition's type.
  enum TKeyLoad : Byte { klNone, klInt16, klInt32, klUInt16, klUInt8, klInt64, klDouble, klText };
  template <class T>
  static T LoadKey(const char* P) {
    T v;
    std::memcpy(&v, P, sizeof(T));
    return v;
  }
  // The text a text value's data area holds (the store marks its own in the lowest bit).
  static const String* HeldText(const char* Data) {
    return reinterpret_cast<const String*>(LoadKey<std::uintptr_t>(Data) & ~std::uintptr_t(1));
  }
  TKeyLoad FKeyLoad = klNone;
  int FBufferSize = 0;
  int FDataSize = 0;
  bool FStored = true;
  void* FLink = nullptr;
  int FOffset = 0;
  bool FTextStored = false;
  TcxValueDefs* FValueDefs;
  TcxValueTypeClass FValueTypeClass;
};

// The twin of a main definition in the internal records' layout: always has room.
class TcxInternalValueDef : public TcxValueDef {
public:
  using TcxValueDef::TcxValueDef;
  void* GetLink() const override;
  bool IsStored() const override { return true; }
};

class TcxValueDefs {
public:
  explicit TcxValueDefs(TcxDataStorage* ADataStorage);
  virtual ~TcxValueDefs();
  TcxValueDefs(const TcxValueDefs&) = delete;
  TcxValueDefs& operator=(const TcxValueDefs&) = delete;

  TcxValueDef* Add(TcxValueTypeClass AValueTypeClass, bool AStored, bool ATextStored, void* ALink);
  // Removes and frees the definition (values of the records go with it).
  void Remove(TcxValueDef* ADef);
  void Clear();
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TcxValueDef* GetItem(int Index) const { return FItems.at(Index).get(); }
  int IndexOf(const TcxValueDef* ADef) const;
  int StoredCount() const;
  int RecordOffset() const { return FRecordOffset; }
  int RecordSize() const { return FRecordSize; }
  TcxDataStorage* DataStorage() const { return FDataStorage; }
  bool IsInternal() const { return FInternal; }

  virtual void Changed(TcxValueDef* ADef, bool AText);
  virtual void Layout(int Start);

protected:
  virtual std::unique_ptr<TcxValueDef> CreateValueDef(TcxValueTypeClass AValueTypeClass);
  bool FInternal = false;

private:
  friend class TcxDataStorage;
  TcxDataStorage* FDataStorage;
  std::vector<std::unique_ptr<TcxValueDef>> FItems;
  int FRecordOffset = 0;
  int FRecordSize = 0;
};

class TcxInternalValueDefs : public TcxValueDefs {
public:
  explicit TcxInternalValueDefs(TcxDataStorage* ADataStorage);
  // The internal twin of a main definition, searching from the end; null when none.
  TcxValueDef* FindByLinkedDef(const TcxValueDef* ALinkedDef) const;
  void RemoveByLinkedDef(const TcxValueDef* ALinkedDef);

protected:
  std::unique_ptr<TcxValueDef> CreateValueDef(TcxValueTypeClass AValueTypeClass) override;
};

// The source of values when a whole record is loaded.
class TcxValueDefReader {
public:
  virtual ~TcxValueDefReader() = default;
  virtual String GetDisplayText(TcxValueDef* ADef) { (void)ADef; return String(); }
  virtual Variant ValueFor(TcxValueDef* ADef);
  // Writes the value of ADef straight into Buffer where the source holds it in a form the
  // definition takes as it is (see TcxValueDef::WriteBufferText); false when ValueFor must
  // be asked.
  virtual bool ReadInto(TcxValueDef* ADef, char* Buffer) { (void)ADef; (void)Buffer; return false; }
  virtual bool KeepsValue(TcxValueDef* ADef) { (void)ADef; return false; }
  // A record's load begins: what the reader knows of the previous one is stale.
  virtual void BeginRecord() {}
};

// The string objects of text values loaded into a store. A load writes one per text
// cell, so they come from slabs the store keeps instead of one heap block each; a
// released one is reused by the next text. Values stored otherwise stay on the heap.
class TcxStringSlabs {
public:
  TcxStringSlabs() = default;
  TcxStringSlabs(const TcxStringSlabs&) = delete;
  TcxStringSlabs& operator=(const TcxStringSlabs&) = delete;
  // A string holding Text, owned by the slabs until Release.
  String* Make(std::string_view Text);
  void Release(String* S);

private:
  union TSlot {
    TSlot* Next;
    alignas(String) unsigned char Bytes[sizeof(String)];
  };
  static constexpr std::size_t kSlabSlots = 256;
  std::vector<std::unique_ptr<TSlot[]>> FSlabs;
  std::size_t FUnused = 0;  // slots of the last slab never handed out
  TSlot* FFree = nullptr;
};

class TcxDataStorage {
public:
  TcxDataStorage();
  virtual ~TcxDataStorage();
  TcxDataStorage(const TcxDataStorage&) = delete;
  TcxDataStorage& operator=(const TcxDataStorage&) = delete;

  TcxValueDefs* ValueDefs() const { return FValueDefs.get(); }
  TcxInternalValueDefs* InternalValueDefs() const { return FInternalValueDefs.get(); }
  bool Destroying() const { return FDestroying; }

  int AppendRecord();
  void InsertRecord(int Index);
  void DeleteRecord(int Index);
  void SetRecordCount(int Value);
  int GetRecordCount() const { return static_cast<int>(FRecords.size()); }
  int AllocateInternalRecord();
  void FreeInternalRecord(int Index);
  int InternalRecordSlotCount() const { return static_cast<int>(FInternalRecords.size()); }

  Variant GetRecordValue(int Index, TcxValueDef* ADef) const;
  void SetRecordValue(int Index, TcxValueDef* ADef, const Variant& Value);
  String GetDisplayText(int Index, TcxValueDef* ADef) const;
  void SetDisplayText(int Index, TcxValueDef* ADef, const String& Text);
  // True when the value is Null; otherwise P receives the value pointer for
  // TcxValueType::CompareValuePointers. The record must have a buffer.
  bool GetValuePointer(int Index, TcxValueDef* ADef, const void*& P) const;
  int CompareRecords(int Index1, int Index2, TcxValueDef* ADef) const;
  void LoadRecord(int Index, TcxValueDefReader* AReader, bool AKeep);
  void EnumValueDefs(int Index, const std::function<void(TcxValueDef*)>& ARoutine) const;

  void Clear(bool AKeepInternal);
  void ClearInternalRecords();
  void ClearRecords(bool ADropSlots);
  bool StoredValuesOnly() const { return FStoredValuesOnly; }
  void SetStoredValuesOnly(bool Value);
  void BeginLoad() {}
  void EndLoad() {}

  char* GetRecordBuffer(int Index) const;
  void SetRecordBuffer(int Index, char* Buffer);
  char* RequireRecordBuffer(int Index);
  static void SetRecordFlag(char* Buffer, Byte Bits, bool On);
  static bool HasRecordFlag(const char* Buffer, Byte Bits);

  std::function<void(TcxDataStorage*)> OnClearInternalRecords;

  virtual void LayoutDefs(TcxValueDefs* ADefs);
  // A definition's room or text changed: the records of its list are laid out anew, every
  // other value kept; a value or a text that loses its room is released, one that gains it
  // starts Null and without text. The internal twin keeps texts as its definition does.
  virtual void ValueDefChanged(TcxValueDef* ADef, bool AText);
  TcxValueDefs* GetValueDefs(int Index) const;
  TcxStringSlabs* StringSlabs() { return &FStringSlabs; }

private:
  friend class TcxValueDefs;
  // Widens the buffers of the definition's list for a definition being appended at APos.
  void InsertValueDef(int APos, TcxValueDef* ADef);
  void RemoveValueDef(TcxValueDef* ADef);
  TcxValueDef* ResolveValueDef(int Index, TcxValueDef* ADef) const;
  void FreeRecordBuffer(char*& Buffer, TcxValueDefs* ADefs);
  std::vector<char*>& RecordsOf(TcxValueDefs* ADefs);
  char*& Slot(int Index);
  char* const& Slot(int Index) const;

  bool FDestroying = false;
  TcxStringSlabs FStringSlabs;
  std::vector<char*> FInternalRecords;
  std::unique_ptr<TcxInternalValueDefs> FInternalValueDefs;
  bool FStoredValuesOnly = false;
  std::vector<char*> FRecords;
  std::unique_ptr<TcxValueDefs> FValueDefs;
};

struct TcxLookupListItem {
  Variant Value;
  String DisplayText;
};

// Value-to-text pairs kept in ascending value order by their user.
class TcxLookupList {
public:
  // Bisection search; the insertion point when not found.
  bool Find(const Variant& Value, int& Index) const;
  void Insert(int Index, const Variant& Value, const String& DisplayText);
  const TcxLookupListItem& GetItem(int Index) const { return FItems.at(Index); }
  int Count() const { return static_cast<int>(FItems.size()); }
  void Clear() { FItems.clear(); }

private:
  std::vector<TcxLookupListItem> FItems;
};

// The registry through which value types are offered (the fourteen are registered first).
class TcxValueTypeClassList {
public:
  void Register(TcxValueTypeClass AClass);
  void Unregister(TcxValueTypeClass AClass);
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxValueTypeClass Items(int Index) const { return FItems.at(Index); }

private:
  std::vector<TcxValueTypeClass> FItems;
};

TcxValueTypeClassList* cxValueTypeClassList();

// The pointer Count bytes after P (before it for a negative Count): the step from a record
// buffer to a definition's status byte or data area.
inline void* cxShiftPointer(void* P, int Count) { return static_cast<char*>(P) + Count; }
inline const void* cxShiftPointer(const void* P, int Count) { return static_cast<const char*>(P) + Count; }
