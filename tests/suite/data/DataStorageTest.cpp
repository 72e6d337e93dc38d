/*
 * Checks a record store that keeps typed values in raw per-record buffers, along with its value
 * types and a sorted lookup list. The storage tests build their own store, add definitions to
 * ValueDefs, create records, then write and read cells through a definition. Buffers appear on the
 * first write and are laid out anew when definitions change, so many checks read old values back
 * after such a change. Ordinary records count up from 0 and internal ones down from -1, with
 * linked twin definitions of their own. Ownership is followed with counters that must return to
 * zero once the store is gone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/Streams.h"
#include "suite/data/cxDataStorage.h"
#include "suite/data/cxVariants.h"

namespace {

// Counts its live instances, to see that the store frees the objects it holds.
class TCounted : public TObject {
public:
  // Shared by the tests that store objects, so each of them sets it to 0 before creating its
  // store; a leftover count would otherwise shift its checks.
  static int Alive;
  TCounted() { ++Alive; }
  // The destructor overrides the one of TObject, so an object deleted through a base pointer is
  // still counted out.
  ~TCounted() override { --Alive; }
};
int TCounted::Alive = 0;

TEST(TcxDataStorage, NewRecordsReadNullUntilWritten) {
  TcxDataStorage s;
  TcxValueDef* name = s.ValueDefs()->Add(TcxStringValueType, true, false, nullptr);
  TcxValueDef* age = s.ValueDefs()->Add(TcxIntegerValueType, true, false, nullptr);
  // Each definition takes a status byte plus its data area, and the record has one byte besides. A
  // string's area is the size of a pointer, so with 8-byte pointers the sum is 1 + 9 + 5 = 15.
  EXPECT_EQ(s.ValueDefs()->RecordSize(), 1 + (1 + int(sizeof(void*))) + (1 + 4));
  int r = s.AppendRecord();
  EXPECT_EQ(r, 0);
  // Appending alone gives the record no buffer, and the reads that follow must cope with that: the
  // value is Null and the display text empty.
  EXPECT_EQ(s.GetRecordBuffer(r), nullptr);
  EXPECT_TRUE(s.GetRecordValue(r, name).IsNull());
  EXPECT_EQ(s.GetDisplayText(r, name), "");
  s.SetRecordValue(r, age, 42);
  // The first write makes the buffer for the whole record, so the name cell now exists too and
  // must still read Null although only age was set.
  ASSERT_NE(s.GetRecordBuffer(r), nullptr);
  EXPECT_TRUE(s.GetRecordValue(r, name).IsNull());
  EXPECT_EQ(s.GetRecordValue(r, age).AsInteger(), 42);
  EXPECT_EQ(s.GetDisplayText(r, age), "42");
  s.SetRecordValue(r, name, "张三");
  EXPECT_EQ(VarToStr(s.GetRecordValue(r, name)), "张三");
  // A string cell goes from text to Null and back, so emptying it must leave the cell fit for
  // another write.
  s.SetRecordValue(r, name, Null());
  EXPECT_TRUE(s.GetRecordValue(r, name).IsNull());
  s.SetRecordValue(r, name, "李四");
  EXPECT_EQ(VarToStr(s.GetRecordValue(r, name)), "李四");
}

TEST(TcxDataStorage, EveryValueTypeKeepsItsValue) {
  // Each row gives what goes in, the variant type that must come out and the display text. The
  // outgoing type belongs to the value type and not to the input: the BCD 12.5 comes back as a
  // double. Currency is scaled by 10000, so 12500 shows as 1.25, and 1 shifted left by 40 needs
  // more than 32 bits.
  struct {
    TcxValueTypeClass type;
    Variant in;
    TVarType outType;
    const char* text;
  } cases[] = {
      {TcxStringValueType, "abc", varString, "abc"},
      {TcxWideStringValueType, "宽字符", varOleStr, "宽字符"},
      {TcxSmallintValueType, -7, varSmallint, "-7"},
      {TcxIntegerValueType, 2147483647, varInteger, "2147483647"},
      {TcxWordValueType, 65535, varWord, "65535"},
      {TcxBooleanValueType, true, varBoolean, "True"},
      {TcxFloatValueType, 2.5, varDouble, "2.5"},
      {TcxCurrencyValueType, Currency::FromScaled(12500), varCurrency, "1.25"},
      {TcxLargeIntValueType, Int64(1) << 40, varInt64, "1099511627776"},
      {TcxFMTBcdValueType, VarFMTBcdCreate(StrToBcd("12.5")), varDouble, "12.5"},
      {TcxVariantValueType, "v", varString, "v"},
  };
  for (const auto& c : cases) {
    // A new store for each row keeps the definition alone in its record, so one type's layout
    // can't influence the next.
    TcxDataStorage s;
    TcxValueDef* d = s.ValueDefs()->Add(c.type, true, false, nullptr);
    s.SetRecordCount(1);
    s.SetRecordValue(0, d, c.in);
    Variant out = s.GetRecordValue(0, d);
    EXPECT_EQ(VarType(out), c.outType) << c.type->ClassName();
    EXPECT_EQ(s.GetDisplayText(0, d), c.text) << c.type->ClassName();
  }
}

TEST(TcxDataStorage, DateAndTimeStampValues) {
  TcxDataStorage s;
  TcxValueDef* d = s.ValueDefs()->Add(TcxDateTimeValueType, true, false, nullptr);
  TcxValueDef* ts = s.ValueDefs()->Add(TcxSQLTimeStampValueType, true, false, nullptr);
  s.SetRecordCount(1);
  // The same moment goes into both types, and both must give it back as a date variant. The
  // fraction .5 is noon and has an exact binary form, which is why plain equality is enough here.
  s.SetRecordValue(0, d, Variant::FromDateTime(45000.5));
  s.SetRecordValue(0, ts, Variant::FromDateTime(45000.5));
  EXPECT_EQ(VarType(s.GetRecordValue(0, d)), varDate);
  EXPECT_EQ(s.GetRecordValue(0, d).AsDouble(), 45000.5);
  EXPECT_EQ(VarType(s.GetRecordValue(0, ts)), varDate);
  EXPECT_EQ(s.GetRecordValue(0, ts).AsDouble(), 45000.5);
}

// A value the type cannot take raises, and the cell keeps what it held: an empty cell stays
// empty rather than reading 0, a filled one keeps its value.
TEST(TcxDataStorage, WrongValueRaisesConversionErrorAndKeepsTheValue) {
  TcxDataStorage s;
  TcxValueDef* d = s.ValueDefs()->Add(TcxIntegerValueType, true, false, nullptr);
  TcxValueDef* when = s.ValueDefs()->Add(TcxDateTimeValueType, true, false, nullptr);
  s.SetRecordCount(3);
  s.SetRecordValue(1, d, 5);
  s.SetRecordValue(1, d, Null());  // emptied after holding a value
  s.SetRecordValue(2, d, 7);
  // The three records cover the states a cell can be in before the failed write: 0 was never
  // written, 1 was filled and emptied again, 2 holds 7.
  for (int record : {0, 1, 2}) {
    SCOPED_TRACE(record);
    EXPECT_THROW(s.SetRecordValue(record, d, "not a number"), EVariantError);
  }
  EXPECT_TRUE(s.GetRecordValue(0, d).IsNull());
  EXPECT_TRUE(s.GetRecordValue(1, d).IsNull());
  // The display text is checked as well, since the data area of this cell held 5 before it was
  // emptied and must not show through.
  EXPECT_EQ(s.GetDisplayText(1, d), "");
  EXPECT_EQ(s.GetRecordValue(2, d).AsInteger(), 7);
  // The same for a type whose data area holds a double.
  EXPECT_THROW(s.SetRecordValue(0, when, "no date"), EVariantError);
  EXPECT_TRUE(s.GetRecordValue(0, when).IsNull());
  // A later good value is written as usual.
  s.SetRecordValue(1, d, 9);
  EXPECT_EQ(s.GetRecordValue(1, d).AsInteger(), 9);
}

TEST(TcxDataStorage, TypeNamesAndRegistry) {
  EXPECT_EQ(TcxStringValueType->TypeName(), "String");
  EXPECT_EQ(TcxWideStringValueType->TypeName(), "WideString");
  EXPECT_EQ(TcxFMTBcdValueType->TypeName(), "FMTBcd");
  EXPECT_EQ(TcxSQLTimeStampValueType->TypeName(), "SQLTimeStamp");
  // An assertion rather than an expectation, because the access to item 13 below needs all 14
  // entries to be there.
  ASSERT_EQ(cxValueTypeClassList()->Count(), 14);
  EXPECT_EQ(cxValueTypeClassList()->Items(0), TcxStringValueType);
  EXPECT_EQ(cxValueTypeClassList()->Items(13), TcxObjectValueType);
  EXPECT_TRUE(TcxStringValueType->IsText());
  EXPECT_FALSE(TcxIntegerValueType->IsText());
}

// Shifting a record buffer by a definition's offset reaches its status byte, one more byte
// its data area; a negative count steps back.
TEST(TcxDataStorage, ShiftedPointersReachAValuesPlaceInTheRecord) {
  TcxDataStorage store;
  TcxValueDef* name = store.ValueDefs()->Add(TcxStringValueType, true, false, nullptr);
  TcxValueDef* age = store.ValueDefs()->Add(TcxIntegerValueType, true, false, nullptr);
  // Only age is written, so the buffer holds one filled and one Null cell, and both states of the
  // status byte can be seen below.
  int r = store.AppendRecord();
  store.SetRecordValue(r, age, 42);
  char* buffer = store.GetRecordBuffer(r);
  ASSERT_NE(buffer, nullptr);
  auto* status = static_cast<const char*>(cxShiftPointer(static_cast<const void*>(buffer), age->Offset()));
  // A status byte of 1 marks a cell that holds a value, and 0 in the name cell marks Null.
  EXPECT_EQ(*status, 1);
  EXPECT_EQ(*static_cast<const char*>(cxShiftPointer(static_cast<const void*>(buffer), name->Offset())), 0);
  int32_t value;
  // The data area begins one byte after the status byte and need not be aligned for an int32_t, so
  // the bytes are copied out instead of being read through a cast pointer.
  std::memcpy(&value, cxShiftPointer(static_cast<void*>(buffer), age->Offset() + 1), sizeof value);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(cxShiftPointer(cxShiftPointer(static_cast<void*>(buffer), age->Offset()), -age->Offset()),
            static_cast<void*>(buffer));
}

TEST(TcxDataStorage, CompareRecordsOrdersMissingBuffersAndNullsFirst) {
  TcxDataStorage s;
  TcxValueDef* d = s.ValueDefs()->Add(TcxIntegerValueType, true, false, nullptr);
  TcxValueDef* other = s.ValueDefs()->Add(TcxIntegerValueType, true, false, nullptr);
  // Writing to the second definition is what gives records 1 and 4 a buffer while their cell for
  // the compared definition stays Null.
  s.SetRecordCount(5);
  // 0: no buffer; 1: buffer with Null; 2: -1; 3: 2147483647; 4: Null
  s.SetRecordValue(1, other, 1);
  s.SetRecordValue(2, d, -1);
  s.SetRecordValue(3, d, 2147483647);
  s.SetRecordValue(4, other, 1);
  struct {
    // The expected order is missing buffer, then Null, then values. The pair 3 and 2 also rules
    // out comparing by a plain int difference: 2147483647 - (-1) doesn't fit and would come out
    // with the wrong sign.
    int a, b, expected;
  } cases[] = {{0, 0, 0}, {0, 1, -1}, {1, 0, 1}, {1, 4, 0}, {1, 2, -1},
               {2, 1, 1}, {2, 3, -1}, {3, 2, 1}, {3, 3, 0}};
  for (const auto& c : cases) {
    int r = s.CompareRecords(c.a, c.b, d);
    // Only the sign of the result counts, so it is reduced to -1, 0 or 1 before it is compared.
    EXPECT_EQ((r > 0) - (r < 0), c.expected) << c.a << " vs " << c.b;
  }
}

// The pairs are chosen so that a shortened comparison goes wrong. The first two Int64 values
// differ by exactly 2 to the 40th, whose low 32 bits are zero, so a difference cut to an int would
// call them equal. The BCD values 0.1 and 0.2 would be equal as whole numbers. "B" comes before
// "a" by character code (66 and 97), but not when case is ignored.
TEST(TcxDataStorage, FixedTypesCompareByFullValue) {
  struct {
    TcxValueTypeClass type;
    Variant small, large;
  } cases[] = {
      {TcxLargeIntValueType, Int64(1) << 33, (Int64(1) << 33) + (Int64(1) << 40)},
      {TcxLargeIntValueType, Int64(-5), Int64(1) << 32},
      {TcxIntegerValueType, -1, 2147483647},
      {TcxSmallintValueType, -32768, 32767},
      {TcxWordValueType, 0, 65535},
      {TcxFloatValueType, -0.5, 1e300},
      {TcxCurrencyValueType, Currency::FromScaled(-1), Currency::FromScaled(1)},
      {TcxBooleanValueType, false, true},
      {TcxStringValueType, "B", "a"},
      {TcxFMTBcdValueType, VarFMTBcdCreate(StrToBcd("0.1")), VarFMTBcdCreate(StrToBcd("0.2"))},
      {TcxVariantValueType, 1, 2},
  };
  for (const auto& c : cases) {
    TcxDataStorage s;
    TcxValueDef* d = s.ValueDefs()->Add(c.type, true, false, nullptr);
    s.SetRecordCount(2);
    s.SetRecordValue(0, d, c.small);
    s.SetRecordValue(1, d, c.large);
    EXPECT_LT(s.CompareRecords(0, 1, d), 0) << c.type->ClassName();
    EXPECT_GT(s.CompareRecords(1, 0, d), 0) << c.type->ClassName();
    EXPECT_EQ(s.CompareRecords(1, 1, d), 0) << c.type->ClassName();
    const void* p0 = nullptr;
    const void* p1 = nullptr;
    // GetValuePointer returns false for a cell that holds a value and hands out the address of its
    // data, which CompareValuePointers takes below.
    ASSERT_FALSE(s.GetValuePointer(0, d, p0));
    ASSERT_FALSE(s.GetValuePointer(1, d, p1));
    EXPECT_LT(d->CompareValuePointers(false, false, p0, p1), 0) << c.type->ClassName();
    // The Null flags outrank the pointers: both pointers still lead to different values here, yet
    // two Nulls are equal and a single Null comes first.
    EXPECT_EQ(d->CompareValuePointers(true, true, p0, p1), 0);
    EXPECT_EQ(d->CompareValuePointers(true, false, p0, p1), -1);
    EXPECT_EQ(d->CompareValuePointers(false, true, p0, p1), 1);
  }
}

TEST(TcxDataStorage, InternalRecordsReuseFreedSlots) {
  TcxDataStorage s;
  TcxValueDef* d = s.ValueDefs()->Add(TcxIntegerValueType, true, false, nullptr);
  // Internal records are numbered downwards from -1, so an index alone tells them from ordinary
  // records, which start at 0.
  EXPECT_EQ(s.AllocateInternalRecord(), -1);
  EXPECT_EQ(s.AllocateInternalRecord(), -2);
  EXPECT_EQ(s.AllocateInternalRecord(), -3);
  s.SetRecordValue(-3, d, 33);
  s.FreeInternalRecord(-2);
  // The freed slot -2 is handed out again before the list grows; with no slot free, the next call
  // goes on to -4.
  EXPECT_EQ(s.AllocateInternalRecord(), -2);
  EXPECT_EQ(s.AllocateInternalRecord(), -4);
  // Internal records use the twin of the main definition.
  EXPECT_EQ(s.GetRecordValue(-3, d).AsInteger(), 33);
  EXPECT_TRUE(s.GetRecordValue(-2, d).IsNull());
  EXPECT_EQ(s.InternalValueDefs()->FindByLinkedDef(d)->RawLink(), d);
  s.DeleteRecord(-3);
  // Deleting an internal record empties it but keeps its index usable: the read gives Null instead
  // of raising.
  EXPECT_TRUE(s.GetRecordValue(-3, d).IsNull());
  int cleared = 0;
  s.OnClearInternalRecords = [&](TcxDataStorage*) { ++cleared; };
  s.ClearInternalRecords();
  // The handler runs once for the whole clearing, not once for each of the slots in use.
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(s.InternalRecordSlotCount(), 0);
  s.OnClearInternalRecords = nullptr;  // the storage outlives the counter
}

// The two records are laid out by different definition lists, so each side of the comparison must
// find its value through its own definition. Both argument orders are tried, because the internal
// record may stand on either side.
TEST(TcxDataStorage, InternalAndOrdinaryRecordsCompare) {
  TcxDataStorage s;
  TcxValueDef* d = s.ValueDefs()->Add(TcxStringValueType, true, false, nullptr);
  s.SetRecordCount(1);
  s.SetRecordValue(0, d, "b");
  int i = s.AllocateInternalRecord();
  s.SetRecordValue(i, d, "a");
  EXPECT_LT(s.CompareRecords(i, 0, d), 0);
  EXPECT_GT(s.CompareRecords(0, i, d), 0);
}

TEST(TcxDataStorage, AddingAndRemovingDefinitionsKeepsValues) {
  TcxDataStorage s;
  TcxValueDef* a = s.ValueDefs()->Add(TcxIntegerValueType, true, false, nullptr);
  TcxValueDef* b = s.ValueDefs()->Add(TcxStringValueType, true, false, nullptr);
  s.SetRecordCount(3);
  for (int r = 0; r < 2; ++r) {  // record 2 keeps no buffer
    s.SetRecordValue(r, a, r + 10);
    s.SetRecordValue(r, b, "s" + std::to_string(r));
  }
  int internal = s.AllocateInternalRecord();
  s.SetRecordValue(internal, b, "edited");
  // This definition arrives when buffers already exist. They have to grow, and the new cell must
  // read Null in ordinary records with and without a buffer and in the internal one.
  TcxValueDef* c = s.ValueDefs()->Add(TcxFloatValueType, true, false, nullptr);
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(s.GetRecordValue(r, c).IsNull());
  EXPECT_TRUE(s.GetRecordValue(internal, c).IsNull());
  s.SetRecordValue(0, c, 1.5);
  s.SetRecordValue(internal, c, 2.5);
  // Removing one of several shifts the later values down unchanged.
  s.ValueDefs()->Remove(a);
  EXPECT_EQ(s.ValueDefs()->GetCount(), 2);
  // Removing a definition takes its internal twin away too, so both lists fall from three to two.
  EXPECT_EQ(s.InternalValueDefs()->GetCount(), 2);
  EXPECT_EQ(VarToStr(s.GetRecordValue(0, b)), "s0");
  EXPECT_EQ(VarToStr(s.GetRecordValue(1, b)), "s1");
  EXPECT_EQ(s.GetRecordValue(0, c).AsDouble(), 1.5);
  EXPECT_EQ(VarToStr(s.GetRecordValue(internal, b)), "edited");
  EXPECT_EQ(s.GetRecordValue(internal, c).AsDouble(), 2.5);
  // What remains is a string and a double: with 8-byte pointers 1 + 9 + 9 = 19 bytes.
  EXPECT_EQ(s.ValueDefs()->RecordSize(), 1 + (1 + int(sizeof(void*))) + (1 + 8));
  // Removing the last definition with room frees every buffer.
  s.ValueDefs()->Remove(c);
  s.ValueDefs()->Remove(b);
  EXPECT_EQ(s.GetRecordBuffer(0), nullptr);
  // Losing the buffers doesn't remove the records; they stay as empty ones.
  EXPECT_EQ(s.GetRecordCount(), 3);
}

TEST(TcxDataStorage, StoredValuesOnlyGivesNoRoomToUnstoredDefinitions) {
  TcxDataStorage s;
  TcxValueDef* kept = s.ValueDefs()->Add(TcxIntegerValueType, true, false, nullptr);
  TcxValueDef* dropped = s.ValueDefs()->Add(TcxIntegerValueType, false, false, nullptr);
  s.SetRecordCount(2);
  s.SetRecordValue(0, kept, 1);
  s.SetRecordValue(0, dropped, 2);
  // Being unstored has no effect yet: until the store is told to keep stored values only, such a
  // definition has room like the others.
  EXPECT_EQ(s.GetRecordValue(0, dropped).AsInteger(), 2);
  s.SetStoredValuesOnly(true);
  EXPECT_EQ(s.GetRecordCount(), 2);
  // The switch throws away the existing buffers, including the value of the stored definition,
  // while the record count stays. Whoever flips it must fill the records again.
  EXPECT_EQ(s.GetRecordBuffer(0), nullptr);
  EXPECT_EQ(dropped->BufferSize(), 0);
  s.SetRecordValue(0, kept, 3);
  // A write to a definition without room is accepted and dropped without an error, so the later
  // read gives Null.
  s.SetRecordValue(0, dropped, 4);
  EXPECT_EQ(s.GetRecordValue(0, kept).AsInteger(), 3);
  EXPECT_TRUE(s.GetRecordValue(0, dropped).IsNull());
  // Only the stored integer takes part in the size: 1 + (1 + 4) = 6.
  EXPECT_EQ(s.ValueDefs()->RecordSize(), 1 + 5);
  // Internal records keep room for every definition.
  int i = s.AllocateInternalRecord();
  s.SetRecordValue(i, dropped, 5);
  EXPECT_EQ(s.GetRecordValue(i, dropped).AsInteger(), 5);
}

TEST(TcxDataStorage, DisplayTextsAreKeptOnlyWhenAsked) {
  TcxDataStorage s;
  TcxValueDef* plain = s.ValueDefs()->Add(TcxIntegerValueType, true, false, nullptr);
  TcxValueDef* texted = s.ValueDefs()->Add(TcxIntegerValueType, true, true, nullptr);
  s.SetRecordCount(1);
  s.SetRecordValue(0, plain, 5);
  s.SetRecordValue(0, texted, 5);
  // This definition keeps no texts, so the call leaves nothing behind and the display text still
  // comes from the value 5.
  s.SetDisplayText(0, plain, "five");
  s.SetDisplayText(0, texted, "五");
  EXPECT_EQ(s.GetDisplayText(0, plain), "5");
  EXPECT_EQ(s.GetDisplayText(0, texted), "五");
  s.SetRecordValue(0, texted, Null());
  EXPECT_EQ(s.GetDisplayText(0, texted), "五");  // the stored text stays with a Null value
}

// A definition that starts or stops keeping texts, or gains or loses its room, while records
// hold values: the records are laid out anew. Every other value stays where it reads, the
// changed definition's text or value is released when it loses its room and starts empty
// when it gains it, and a text stored afterwards does not run into the next definition.
TEST(TcxDataStorage, ChangingWhatADefinitionKeepsRelaysTheRecords) {
  TCounted::Alive = 0;
  {
    TcxDataStorage s;
    TcxValueDef* name = s.ValueDefs()->Add(TcxStringValueType, true, false, nullptr);
    // This definition and the next are unstored but keep their values for now; they lose their
    // room only when the store is switched to stored values below.
    TcxValueDef* age = s.ValueDefs()->Add(TcxIntegerValueType, false, false, nullptr);
    TcxValueDef* guide = s.ValueDefs()->Add(TcxObjectValueType, false, false, nullptr);
    TcxValueDef* fee = s.ValueDefs()->Add(TcxFloatValueType, true, false, nullptr);
    s.SetRecordCount(3);  // record 2 keeps no buffer
    for (int r = 0; r < 2; ++r) {
      s.SetRecordValue(r, name, "客" + std::to_string(r));
      s.SetRecordValue(r, age, 30 + r);
      // The store takes over the new object, so nothing here deletes it; the counter shows when
      // the store does.
      s.SetRecordValue(r, guide, new TCounted);
      s.SetRecordValue(r, fee, 100.5 + r);
    }
    const int edited = s.AllocateInternalRecord();
    s.SetRecordValue(edited, name, "改");
    s.SetRecordValue(edited, age, 77);
    // Run after each layout change to check what must survive it: the names and fees of both
    // filled records, the missing buffer of record 2 and the internal record. Age is checked only
    // in the internal record, because the ordinary records lose theirs on the way.
    auto ExpectValues = [&](const char* AStep) {
      for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(VarToStr(s.GetRecordValue(r, name)), "客" + std::to_string(r)) << AStep;
        EXPECT_EQ(s.GetRecordValue(r, fee).AsDouble(), 100.5 + r) << AStep;
      }
      EXPECT_EQ(s.GetRecordBuffer(2), nullptr) << AStep;
      EXPECT_EQ(VarToStr(s.GetRecordValue(edited, name)), "改") << AStep;
      EXPECT_EQ(s.GetRecordValue(edited, age).AsInteger(), 77) << AStep;
    };

    // Texts kept from now on: none is there yet; one stored is read back beside its value.
    name->SetTextStored(true);
    // The name cell grows by a second pointer for its text, which pushes the later definitions
    // further back in the record.
    EXPECT_EQ(s.ValueDefs()->RecordSize(),
              1 + (1 + 2 * int(sizeof(void*))) + (1 + 4) + (1 + guide->DataSize()) + (1 + 8));
    ExpectValues("text kept");
    // Once texts are kept, an absent one reads as empty; it doesn't fall back to the value, which
    // would give the customer's name.
    EXPECT_EQ(s.GetDisplayText(0, name), "");
    for (int r = 0; r < 2; ++r) s.SetDisplayText(r, name, "顾客" + std::to_string(r));
    EXPECT_EQ(s.GetDisplayText(1, name), "顾客1");
    EXPECT_EQ(s.GetRecordValue(0, age).AsInteger(), 30);
    EXPECT_EQ(s.GetRecordValue(1, age).AsInteger(), 31);
    // Moving the cells to the new layout must neither free the held objects nor duplicate them.
    EXPECT_EQ(TCounted::Alive, 2);
    // The record being edited keeps its texts too.
    ASSERT_NE(s.InternalValueDefs()->FindByLinkedDef(name), nullptr);
    EXPECT_TRUE(s.InternalValueDefs()->FindByLinkedDef(name)->TextStored());
    s.SetDisplayText(edited, name, "改过");
    EXPECT_EQ(s.GetDisplayText(edited, name), "改过");
    ExpectValues("text stored");

    // The store keeps only stored values: the unstored lose their room and their values, the
    // held objects are freed with them.
    s.SetStoredValuesOnly(true);
    // The switch emptied the ordinary records, so they are filled again. Guide has no room at this
    // point, and writing Null to it must do no harm.
    for (int r = 0; r < 2; ++r) {
      s.SetRecordValue(r, name, "客" + std::to_string(r));
      s.SetRecordValue(r, fee, 100.5 + r);
      s.SetRecordValue(r, guide, Null());
      s.SetDisplayText(r, name, "顾客" + std::to_string(r));
    }
    guide->SetStored(true);  // gains room: empty
    EXPECT_TRUE(s.GetRecordValue(0, guide).IsNull());
    s.SetRecordValue(0, guide, new TCounted);
    s.SetRecordValue(1, guide, new TCounted);
    // The first two objects went with the switch to stored values, so these two are the new ones
    // alone.
    EXPECT_EQ(TCounted::Alive, 2);
    ExpectValues("room gained");
    EXPECT_EQ(s.GetDisplayText(1, name), "顾客1");
    guide->SetStored(false);  // loses room: the objects go
    EXPECT_EQ(TCounted::Alive, 0);
    EXPECT_TRUE(s.GetRecordValue(0, guide).IsNull());
    ExpectValues("room lost");

    // Texts no longer kept: they are released, the values read as before.
    name->SetTextStored(false);
    // Without a text of its own the cell shows its value again, here the name and no longer the
    // stored customer text.
    EXPECT_EQ(s.GetDisplayText(0, name), "客0");
    EXPECT_FALSE(s.InternalValueDefs()->FindByLinkedDef(name)->TextStored());
    ExpectValues("text dropped");
    EXPECT_EQ(s.ValueDefs()->RecordSize(), 1 + (1 + int(sizeof(void*))) + (1 + 8));

    // Copying another definition's settings lays the records out the same way.
    TcxValueDef* other = s.ValueDefs()->Add(TcxStringValueType, true, true, nullptr);
    // The other definition keeps texts, so fee starts to keep them as well and its cell grows. The
    // fees themselves must still read as before, which the last check of the values confirms.
    fee->Assign(other);
    s.SetDisplayText(0, fee, "一百");
    EXPECT_EQ(s.GetDisplayText(0, fee), "一百");
    ExpectValues("assigned");
  }
  EXPECT_EQ(TCounted::Alive, 0);
}

TEST(TcxDataStorage, RecordsInsertDeleteAndCount) {
  TcxDataStorage s;
  TcxValueDef* d = s.ValueDefs()->Add(TcxIntegerValueType, true, false, nullptr);
  s.SetRecordCount(3);
  for (int r = 0; r < 3; ++r) s.SetRecordValue(r, d, r);
  // The records 0, 1, 2 become 0, Null, 1, 2. Deleting the first then leaves Null, 1, 2, which is
  // why index 1 reads 1 both before the insertion and after the deletion.
  s.InsertRecord(1);
  EXPECT_EQ(s.GetRecordCount(), 4);
  EXPECT_TRUE(s.GetRecordValue(1, d).IsNull());
  EXPECT_EQ(s.GetRecordValue(2, d).AsInteger(), 1);
  s.DeleteRecord(0);
  EXPECT_EQ(s.GetRecordValue(1, d).AsInteger(), 1);
  // A negative count is taken as zero.
  s.SetRecordCount(-5);
  EXPECT_EQ(s.GetRecordCount(), 0);
  // With no records at all, both kinds of index are out of range: 0 for ordinary records, and -1
  // because no internal record was allocated.
  EXPECT_THROW(s.GetRecordValue(0, d), EListError);
  EXPECT_THROW(s.GetRecordValue(-1, d), EListError);
}

TEST(TcxDataStorage, HeldObjectsAreFreedWithTheirRecords) {
  TCounted::Alive = 0;
  {
    TcxDataStorage s;
    TcxValueDef* d = s.ValueDefs()->Add(TcxObjectValueType, true, false, nullptr);
    s.SetRecordCount(3);
    auto* first = new TCounted;
    s.SetRecordValue(0, d, first);
    s.SetRecordValue(1, d, new TCounted);
    // Reading gives back the very pointer that was stored; the object isn't copied and stays with
    // the store.
    EXPECT_EQ(VarToObject(s.GetRecordValue(0, d)), first);
    EXPECT_EQ(TCounted::Alive, 2);
    // Writing Null over a held object frees it at once, so the count drops from 2 to 1 without the
    // record being deleted.
    s.SetRecordValue(0, d, Null());
    EXPECT_EQ(TCounted::Alive, 1);
    s.SetRecordValue(2, d, new TCounted);
    s.DeleteRecord(2);
    EXPECT_EQ(TCounted::Alive, 1);
  }
  // The object in record 1 was never released by hand; it goes when the store leaves the block
  // above.
  EXPECT_EQ(TCounted::Alive, 0);
}

TEST(TcxDataStorage, LoadRecordFromReader) {
  class TReader : public TcxValueDefReader {
  public:
    TcxValueDef* keep = nullptr;
    // The kept definition is offered 0 and the other 7, while the cell holds 1 beforehand. The
    // three numbers make it plain whether a value was kept, loaded or mixed up.
    Variant ValueFor(TcxValueDef* ADef) override { return ADef == keep ? Variant(0) : Variant(7); }
    String GetDisplayText(TcxValueDef*) override { return "seven"; }
    bool KeepsValue(TcxValueDef* ADef) override { return ADef == keep; }
  } reader;
  TcxDataStorage s;
  TcxValueDef* a = s.ValueDefs()->Add(TcxIntegerValueType, true, true, nullptr);
  TcxValueDef* b = s.ValueDefs()->Add(TcxIntegerValueType, true, false, nullptr);
  s.SetRecordCount(1);
  s.SetRecordValue(0, b, 1);
  reader.keep = b;
  // With true as the last argument the reader's KeepsValue is respected, so b stays at 1 although
  // the reader would supply 0. The second load passes false and overwrites it.
  s.LoadRecord(0, &reader, true);
  EXPECT_EQ(s.GetRecordValue(0, a).AsInteger(), 7);
  EXPECT_EQ(s.GetDisplayText(0, a), "seven");
  EXPECT_EQ(s.GetRecordValue(0, b).AsInteger(), 1);
  s.LoadRecord(0, &reader, false);
  EXPECT_EQ(s.GetRecordValue(0, b).AsInteger(), 0);
  int seen = 0;
  s.EnumValueDefs(0, [&](TcxValueDef*) { ++seen; });
  EXPECT_EQ(seen, 2);
}

// Texts a load writes straight into the records live on through everything else a
// record goes through: reading, ordering, editing in place, Null, a new load over them,
// definitions added and removed around them, records deleted and the store cleared.
TEST(TcxDataStorage, LoadedTextsLiveThroughEditsAndReloads) {
  class TTextReader : public TcxValueDefReader {
  public:
    std::vector<String> Texts;  // one per definition; empty: Null
    bool ReadInto(TcxValueDef* ADef, char* Buffer) override {
      // Texts are looked up by the definition's current position, so the list must be rearranged
      // when definitions are added or removed. A list that is too short raises through at().
      const String& t = Texts.at(std::size_t(ADef->ValueDefs()->IndexOf(ADef)));
      if (t.empty()) {
        // An empty text is this reader's sign for Null. It has to be written into the buffer,
        // since the record may still hold the text of an earlier load.
        ADef->WriteBufferNull(Buffer);
        return true;
      }
      return ADef->WriteBufferText(Buffer, t);
    }
  } reader;
  const String longText(100, 'x');
  const String chinese = "第一天 出发 第二天 游览";
  TcxDataStorage s;
  TcxValueDef* a = s.ValueDefs()->Add(TcxStringValueType, true, false, nullptr);
  TcxValueDef* w = s.ValueDefs()->Add(TcxWideStringValueType, true, false, nullptr);
  s.SetRecordCount(3);
  reader.Texts = {"b", longText};
  s.LoadRecord(0, &reader, false);
  reader.Texts = {chinese, ""};
  s.LoadRecord(1, &reader, false);
  reader.Texts = {"a", "短"};
  s.LoadRecord(2, &reader, false);
  EXPECT_EQ(VarToStr(s.GetRecordValue(0, a)), "b");
  EXPECT_EQ(VarToStr(s.GetRecordValue(0, w)), longText);
  EXPECT_EQ(VarToStr(s.GetRecordValue(1, a)), chinese);
  EXPECT_TRUE(s.GetRecordValue(1, w).IsNull());
  EXPECT_EQ(s.GetDisplayText(2, w), "短");
  EXPECT_GT(s.CompareRecords(0, 2, a), 0);
  EXPECT_LT(s.CompareRecords(1, 0, w), 0);  // Null first
  const void* p = nullptr;
  // For a text type the pointer leads to a String, and the wide type is no exception, so the
  // loaded text can be read in place.
  ASSERT_FALSE(s.GetValuePointer(0, w, p));
  EXPECT_EQ(*static_cast<const String*>(p), longText);

  // Edited in place, made Null and written again.
  s.SetRecordValue(0, a, chinese + "改");
  EXPECT_EQ(VarToStr(s.GetRecordValue(0, a)), chinese + "改");
  s.SetRecordValue(0, w, Null());
  EXPECT_TRUE(s.GetRecordValue(0, w).IsNull());
  s.SetRecordValue(0, w, "again");
  EXPECT_EQ(VarToStr(s.GetRecordValue(0, w)), "again");
  // The internal record gets its text by an ordinary write while record 2 got "a" from a load; the
  // comparison below must treat the two alike.
  int internal = s.AllocateInternalRecord();
  s.SetRecordValue(internal, a, "internal");
  EXPECT_LT(s.CompareRecords(2, internal, a), 0);

  // A second load over the same records, with texts of other lengths.
  for (int r = 0; r < 3; ++r) {
    // The first definition gets 101 characters over texts of other lengths, and the second gets
    // "w0", Null and "w2", so cells of both kinds are written over.
    reader.Texts = {longText + std::to_string(r), r == 1 ? String() : "w" + std::to_string(r)};
    s.LoadRecord(r, &reader, false);
  }
  for (int r = 0; r < 3; ++r) EXPECT_EQ(VarToStr(s.GetRecordValue(r, a)), longText + std::to_string(r));
  EXPECT_TRUE(s.GetRecordValue(1, w).IsNull());

  // Definitions added before and removed from around the loaded texts keep them whole.
  TcxValueDef* n = s.ValueDefs()->Add(TcxIntegerValueType, true, false, nullptr);
  s.SetRecordValue(1, n, 42);
  // The removed definition stood first, so w and n both move down in each buffer, and the removed
  // texts must go without touching theirs.
  s.ValueDefs()->Remove(a);
  EXPECT_EQ(VarToStr(s.GetRecordValue(2, w)), "w2");
  EXPECT_EQ(s.GetRecordValue(1, n).AsInteger(), 42);
  s.DeleteRecord(0);
  // Record 2 became record 1 when the first record was deleted, and its text came along.
  EXPECT_EQ(VarToStr(s.GetRecordValue(1, w)), "w2");
  // The reader's list follows the definitions: w is now the first.
  reader.Texts = {"after", ""};
  s.LoadRecord(0, &reader, false);
  EXPECT_EQ(VarToStr(s.GetRecordValue(0, w)), "after");
  // The records go but the definitions stay, so w can be loaded again straight away.
  s.Clear(false);
  EXPECT_EQ(s.GetRecordCount(), 0);
  s.SetRecordCount(1);
  s.LoadRecord(0, &reader, false);
  EXPECT_EQ(VarToStr(s.GetRecordValue(0, w)), "after");
}

// Display texts a load keeps beside the values: read after every value of the record, held
// by the store (edited, reloaded, freed with their records and definitions), and a type of
// the store's user keeps its texts its own way.
TEST(TcxDataStorage, LoadedDisplayTextsLiveThroughEditsAndReloads) {
  // Keeps its texts in its own holders and counts them.
  class TOwnTextType : public TcxValueType {
  public:
    // Counts the holders in existence. It is mutable because the methods that create and free them
    // are const.
    mutable int Held = 0;
    String TypeName() const override { return "OwnText"; }
    const char* ClassName() const override { return "TOwnTextValueType"; }
    // Relies on a text area that starts out as zero bytes, which read as a null pointer and mean
    // that there is no holder yet. A second text for the same cell reuses its holder, so the count
    // rises only once. The pointer is copied by memcpy because the area need not be aligned.
    void SetStoredText(void* TextArea, const String& Text) const override {
      String* h;
      std::memcpy(&h, TextArea, sizeof h);
      if (!h) {
        h = new String;
        ++Held;
        std::memcpy(TextArea, &h, sizeof h);
      }
      *h = "own:" + Text;
    }
    String GetStoredText(const void* TextArea) const override {
      String* h;
      std::memcpy(&h, TextArea, sizeof h);
      return h ? *h : String();
    }
    // Clears the pointer in the text area after freeing the holder, so a repeated call finds null
    // and changes neither memory nor the count.
    void FreeText(void* TextArea) const override {
      String* h;
      std::memcpy(&h, TextArea, sizeof h);
      delete h;
      if (h) --Held;
      h = nullptr;
      std::memcpy(TextArea, &h, sizeof h);
    }
  } own;
  class TReader : public TcxValueDefReader {
  public:
    int Record = 0;
    std::vector<String> Asked;  // what was asked, in order
    Variant ValueFor(TcxValueDef* ADef) override {
      Asked.push_back("value " + std::to_string(ADef->ValueDefs()->IndexOf(ADef)));
      return Record;
    }
    String GetDisplayText(TcxValueDef* ADef) override {
      Asked.push_back("text " + std::to_string(ADef->ValueDefs()->IndexOf(ADef)));
      // Odd records get 40 stars and even ones 3, so long and short texts lie next to each other
      // in the store.
      return "第" + std::to_string(Record) + "条 " + String(Record % 2 ? 40 : 3, '*');
    }
  } reader;
  {
    TcxDataStorage s;
    TcxValueDef* texted = s.ValueDefs()->Add(TcxIntegerValueType, true, true, nullptr);
    TcxValueDef* plain = s.ValueDefs()->Add(TcxIntegerValueType, true, false, nullptr);
    // The store uses the type object itself, so it is declared outside the block and outlives the
    // store, which still frees texts through it at the end.
    TcxValueDef* ownText = s.ValueDefs()->Add(&own, true, true, nullptr);
    s.SetRecordCount(4);
    for (int r = 0; r < 4; ++r) {
      reader.Record = r;
      s.LoadRecord(r, &reader, false);
    }
    // The full order for a record is value 0, value 1, value 2, text 0, text 2. The definition at
    // position 1 keeps no texts and isn't asked for one.
    EXPECT_EQ(reader.Asked[0], "value 0");
    EXPECT_EQ(reader.Asked[3], "text 0");  // the texts after every value
    EXPECT_EQ(reader.Asked[4], "text 2");
    for (int r = 0; r < 4; ++r) {
      String text = "第" + std::to_string(r) + "条 " + String(r % 2 ? 40 : 3, '*');
      EXPECT_EQ(s.GetDisplayText(r, texted), text);
      EXPECT_EQ(s.GetDisplayText(r, plain), std::to_string(r));
      EXPECT_EQ(s.GetDisplayText(r, ownText), "own:" + text);
    }
    EXPECT_EQ(own.Held, 4);
    // Edited, deleted and loaded again: the freed texts are reused.
    s.SetDisplayText(1, texted, "改");
    EXPECT_EQ(s.GetDisplayText(1, texted), "改");
    // The remaining records move down by one: the edited text of record 1 is now in record 0, and
    // the texts of record 3 are in record 2.
    s.DeleteRecord(0);
    EXPECT_EQ(own.Held, 3);
    s.SetRecordCount(5);
    reader.Record = 9;
    // Record 4 is new and needs a holder, which brings the count back to 4. The load over record 1
    // reuses the holder already there, so the count stays at 4.
    s.LoadRecord(4, &reader, false);
    s.LoadRecord(1, &reader, false);
    EXPECT_EQ(s.GetDisplayText(4, texted), "第9条 " + String(40, '*'));
    EXPECT_EQ(s.GetDisplayText(1, texted), "第9条 " + String(40, '*'));
    EXPECT_EQ(s.GetDisplayText(0, texted), "改");
    EXPECT_EQ(s.GetDisplayText(4, ownText), "own:第9条 " + String(40, '*'));
    // The held texts go with their definition.
    s.ValueDefs()->Remove(texted);
    EXPECT_EQ(s.GetDisplayText(2, ownText), "own:第3条 " + String(40, '*'));
    EXPECT_EQ(own.Held, 4);
  }
  // Checked after the store is gone: the four holders left must have been freed through FreeText.
  EXPECT_EQ(own.Held, 0);
}

TEST(TcxValueType, ValuesStreamInTheirOwnForm) {
  struct {
    TcxValueTypeClass type;
    Variant value;
    // Size of the streamed form. The text types put 4 bytes ahead of the characters: the two
    // Chinese characters then take 6 bytes in UTF-8, but only 4 in the wide form with two bytes
    // each.
    Int64 bytes;
  } cases[] = {
      {TcxFloatValueType, 0.1, 8},
      {TcxIntegerValueType, -3, 4},
      {TcxSmallintValueType, 300, 2},
      {TcxStringValueType, "旅游", 4 + 6},
      {TcxWideStringValueType, "旅游", 4 + 4},
      {TcxCurrencyValueType, Currency::FromScaled(99), 8},
      {TcxVariantValueType, 5, 2},
  };
  for (const auto& c : cases) {
    TcxDataStorage s;
    TcxValueDef* d = s.ValueDefs()->Add(c.type, true, false, nullptr);
    s.SetRecordCount(2);
    s.SetRecordValue(0, d, c.value);
    char* b0 = s.GetRecordBuffer(0);
    // Record 1 was never written, so its buffer has to be asked for before a value can be loaded
    // straight into it.
    char* b1 = s.RequireRecordBuffer(1);
    TMemoryStream stream;
    c.type->SaveValue(b0 + d->Offset() + 1, &stream);
    EXPECT_EQ(stream.Size(), c.bytes) << c.type->ClassName();
    stream.SetPosition(0);
    // LoadValue is given only the data area, so the status byte in front of it is set here by
    // hand; without it the loaded cell would still read as Null.
    b1[d->Offset()] = 1;
    c.type->LoadValue(b1 + d->Offset() + 1, &stream);
    EXPECT_EQ(s.CompareRecords(0, 1, d), 0) << c.type->ClassName();
    EXPECT_EQ(VarToStr(s.GetRecordValue(1, d)), VarToStr(c.value)) << c.type->ClassName();
  }
}

// Find returns whether the key is there and always sets the index in these cases: to the item when
// found, otherwise to the place where it belongs. With the keys 1, 3 and 5, the missing 4 gives 2,
// the same index at which 5 is found. The items are inserted in ascending order of key, which the
// search depends on.
TEST(TcxLookupList, FindGivesTheInsertionPoint) {
  TcxLookupList list;
  int index = -1;
  EXPECT_FALSE(list.Find(1, index));
  EXPECT_EQ(index, 0);
  list.Insert(0, 1, "one");
  list.Insert(1, 3, "three");
  list.Insert(2, 5, "five");
  EXPECT_FALSE(list.Find(4, index));
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(list.Find(5, index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.GetItem(index).DisplayText, "five");
  // Null sorts before the numbers, so its place is at the front.
  EXPECT_FALSE(list.Find(Null(), index));
  EXPECT_EQ(index, 0);
}

}  // namespace
