/*
 * Saves a component tree as a tagged binary stream and rebuilds it from one. The writer emits a
 * component's published properties, then those it defines itself, then its children, closing both
 * lists with the null code; the reader consumes the same sequence. Both keep the root, against
 * which the names of components and handlers are resolved. Stored references and handler names are
 * queued while reading and bound once the whole tree exists, after which Loaded is called. Values
 * carry a leading type byte, so the reader can peek at it before choosing how to read.
 */
#include "platform/rtl/Filer.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

TRAVEL_IMPLEMENT_CLASS(TFiler, TObject)
TRAVEL_IMPLEMENT_CLASS(TWriter, TFiler)
TRAVEL_IMPLEMENT_CLASS(TReader, TFiler)

namespace {

constexpr char kSignature[4] = {'T', 'P', 'F', '0'};
// Deeper nesting (sub-lists, collections, children) than any real form has: a damaged
// stream must not exhaust the stack.
constexpr int kMaxNesting = 200;

// These helpers are marked noreturn because readers such as ReadInteger and ReadText end a switch
// with one of them in the default branch and have no return statement after it.
[[noreturn]] void InvalidStream() { throw EReadError("Invalid stream format"); }
[[noreturn]] void ReadError() { throw EReadError("Stream read error"); }
[[noreturn]] void WriteError() { throw EWriteError("Stream write error"); }
[[noreturn]] void InvalidPropertyValue() { throw EReadError("Invalid property value"); }

// Decides between the one-byte text codes and UTF-8 when writing, and whether bytes need
// conversion from GBK when reading. An empty text counts as ASCII.
bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}


}  // namespace

// Sign and 15-bit exponent, then a 64-bit mantissa with an explicit integer bit.
void DoubleToExtended(double Value, Byte Out[10]) {
  // Widens without loss, since 52 fraction bits fit easily into a 64-bit mantissa. For 1.0 the
  // exponent field is 1023 and the fraction 0, giving a mantissa of 1 << 63 and a biased exponent
  // of 16383, so the bytes are seven zeros, 80, FF, 3F.
  const auto bits = std::bit_cast<std::uint64_t>(Value);
  const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 63) << 15);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // Zero matches none of the branches below and keeps these two values; its sign is still added at
  // the end, so negative zero survives.
  std::uint64_t mantissa = 0;
  int biased = 0;
  // Infinity and NaN: the largest exponent maps to the largest exponent, and the fraction moves up
  // by 11 bits, the difference between 63 and 52 fraction bits.
  if (exponent == 0x7FF) {
    biased = 0x7FFF;
    mantissa = (std::uint64_t{1} << 63) | (fraction << 11);
  } else if (exponent != 0) {
    // Exchanges the bias of double (1023) for that of extended (16383). The integer bit, implied
    // in a double, has to be set explicitly in the mantissa.
    biased = exponent - 1023 + 16383;
    mantissa = (std::uint64_t{1} << 63) | (fraction << 11);
  } else if (fraction != 0) {  // a subnormal double is a normal extended
    // A subnormal is fraction * 2^-1074, so its highest set bit gives the true exponent. For the
    // smallest one, fraction is 1 and top is 0: the mantissa becomes 1 << 63 and the biased
    // exponent 0 - 1074 + 16383 = 15309.
    const int top = 63 - std::countl_zero(fraction);
    mantissa = fraction << (63 - top);
    biased = top - 1074 + 16383;
  }
  // Bytes are placed lowest first by shifting, so the layout does not depend on the byte order of
  // the machine.
  for (int i = 0; i < 8; ++i) Out[i] = static_cast<Byte>(mantissa >> (8 * i));
  const std::uint16_t high = static_cast<std::uint16_t>(sign | biased);
  Out[8] = static_cast<Byte>(high & 0xFF);
  Out[9] = static_cast<Byte>(high >> 8);
}

// The inverse of DoubleToExtended. Values it produced come back unchanged; an extended with more
// than 53 significant bits is rounded, and one beyond the range of double becomes infinity or zero
// through ldexp.
double ExtendedToDouble(const Byte In[10]) {
  std::uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa |= std::uint64_t{In[i]} << (8 * i);
  const std::uint16_t high = static_cast<std::uint16_t>(In[8] | (In[9] << 8));
  const bool negative = (high & 0x8000) != 0;
  const int biased = high & 0x7FFF;
  double result;
  if (biased == 0x7FFF) {
    // Infinity or NaN: the fraction bits that fit are kept, so a NaN keeps its payload.
    std::uint64_t fraction = (mantissa << 1) >> 12;
    // A NaN whose payload lies wholly in the bits that are cut off would otherwise turn into
    // infinity, so one fraction bit is set to keep it a NaN. The shift left drops the explicit
    // integer bit, which says nothing about the payload.
    if ((mantissa << 1) != 0 && fraction == 0) fraction = std::uint64_t{1} << 51;
    return std::bit_cast<double>((negative ? std::uint64_t{1} << 63 : 0) | (std::uint64_t{0x7FF} << 52) | fraction);
  } else if (mantissa == 0) {
    result = 0.0;
  } else {
    // The mantissa is taken as an integer, which makes it 2^63 times too large; the extra -63
    // corrects that. For 1.0 this is ldexp(2^63, 16383 - 16383 - 63) = 1.
    result = std::ldexp(static_cast<double>(mantissa), biased - 16383 - 63);
  }
  // Negating the result rather than the mantissa also yields -0.0 for a negative zero.
  return negative ? -result : result;
}

// Joins surrogate pairs into code points before encoding. The units D83D DE00 give 0x10000 + (0x3D
// << 10) + 0x200 = 0x1F600. A surrogate without its partner, including a high one at the very end,
// becomes the replacement character, so damaged text does not stop the reading.
String Utf16ToUtf8(std::u16string_view Units) {
  std::u32string code;
  code.reserve(Units.size());
  for (std::size_t i = 0; i < Units.size(); ++i) {
    char32_t c = Units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Units.size() && Units[i + 1] >= 0xDC00 && Units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (Units[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate
    }
    code.push_back(c);
  }
  return Utf32ToUtf8(code);
}

std::u16string Utf8ToUtf16(const String& Text) {
  std::u16string units;
  for (char32_t c : Utf8ToUtf32(Text)) {
    // Code points above the 16-bit range need two units: 0x1F600 less 0x10000 is 0xF600, whose
    // upper bits give D83D and whose lower ten bits give DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
  }
  return units;
}

// ---------------------------------------------------------------- TStream

void TStream::WriteComponent(TComponent* Instance) {
  TWriter writer(this);
  writer.WriteRootComponent(Instance);
}

// With a null Instance the root is created from the class name in the stream and the caller
// receives the new object; otherwise the given component is filled in place.
TComponent* TStream::ReadComponent(TComponent* Instance) {
  TReader reader(this);
  return reader.ReadRootComponent(Instance);
}

// ---------------------------------------------------------------- TWriter

void TWriter::WriteBytes(const void* Data, Int64 Count) { FStream->WriteBuffer(Data, Count); }

void TWriter::WriteValue(TValueType Value) {
  const Byte b = Value;
  WriteBytes(&b, 1);
}

// Length byte plus raw bytes without a type code, used for class, component and property names and
// for set elements. The length has to fit one byte, so anything above 255 bytes is an error rather
// than being cut.
void TWriter::WriteStr(const String& Value) {
  if (Value.size() > 255) WriteError();
  const Byte length = static_cast<Byte>(Value.size());
  WriteBytes(&length, 1);
  WriteBytes(Value.data(), static_cast<Int64>(Value.size()));
}

// Picks the narrowest code that holds the value: 100 takes one byte, 200 takes two because the
// 8-bit form is signed, 40000 takes four. The reading side must therefore accept any of these
// widths whatever the property's own type is.
void TWriter::WriteInteger(Int64 Value) {
  if (Value >= -128 && Value <= 127) {
    WriteValue(vaInt8);
    const auto v = static_cast<std::int8_t>(Value);
    WriteBytes(&v, 1);
  } else if (Value >= -32768 && Value <= 32767) {
    WriteValue(vaInt16);
    const auto v = static_cast<std::int16_t>(Value);
    WriteBytes(&v, 2);
  } else if (Value >= std::numeric_limits<std::int32_t>::min() && Value <= std::numeric_limits<std::int32_t>::max()) {
    WriteValue(vaInt32);
    const auto v = static_cast<std::int32_t>(Value);
    WriteBytes(&v, 4);
  } else {
    WriteValue(vaInt64);
    WriteBytes(&Value, 8);
  }
}

// Stored as a text of length one, which is the form ReadChar demands; there is no separate
// character code.
void TWriter::WriteChar(char Value) {
  WriteValue(vaString);
  const Byte length = 1;
  WriteBytes(&length, 1);
  WriteBytes(&Value, 1);
}

void TWriter::WriteFloat(double Value) {
  WriteValue(vaExtended);
  Byte bytes[10];
  DoubleToExtended(Value, bytes);
  WriteBytes(bytes, 10);
}

void TWriter::WriteSingle(float Value) {
  WriteValue(vaSingle);
  WriteBytes(&Value, 4);
}

void TWriter::WriteDouble(double Value) {
  WriteValue(vaDouble);
  WriteBytes(&Value, 8);
}

void TWriter::WriteCurrency(Currency Value) {
  WriteValue(vaCurrency);
  WriteBytes(&Value.Value, 8);
}

void TWriter::WriteDate(TDateTime Value) {
  WriteValue(vaDate);
  WriteBytes(&Value, 8);
}

// Non-ASCII text goes out as UTF-8 with a four-byte length even when it is short, because ReadText
// takes non-ASCII bytes under the other two codes to be GBK. ASCII text uses a one-byte length up
// to 255 bytes and the four-byte form beyond.
void TWriter::WriteString(const String& Value) {
  if (!IsAscii(Value)) {
    WriteValue(vaUTF8String);
  } else if (Value.size() <= 255) {
    WriteValue(vaString);
    WriteStr(Value);
    return;
  } else {
    WriteValue(vaLString);
  }
  const auto length = static_cast<std::int32_t>(Value.size());
  WriteBytes(&length, 4);
  WriteBytes(Value.data(), length);
}

void TWriter::WriteWideString(const String& Value) {
  const std::u16string units = Utf8ToUtf16(Value);
  WriteValue(vaWString);
  // The count is in 16-bit units, not bytes or characters: a single character above U+FFFF counts
  // as 2 and takes four bytes.
  const auto count = static_cast<std::int32_t>(units.size());
  WriteBytes(&count, 4);
  WriteBytes(units.data(), Int64{count} * 2);
}

// Four names have codes of their own and are stored without text, compared without regard to case.
// ReadIdent turns the codes back into names, so callers need not treat these words specially.
void TWriter::WriteIdent(const String& Value) {
  if (SameText(Value, "False")) {
    WriteValue(vaFalse);
  } else if (SameText(Value, "True")) {
    WriteValue(vaTrue);
  } else if (SameText(Value, "Null")) {
    WriteValue(vaNull);
  } else if (SameText(Value, "Nil")) {
    WriteValue(vaNil);
  } else {
    WriteValue(vaIdent);
    WriteStr(Value);
  }
}

void TWriter::WriteVariant(const Variant& Value) {
  if (VarIsArray(Value)) {
    if (VarArrayDimCount(Value) != 1) WriteError();
    // Null's code is also the list's end marker: a Null element would end the list early
    // on reading and the elements after it would be read as property records.
    const int low = VarArrayLowBound(Value, 1);
    const int high = VarArrayHighBound(Value, 1);
    // The whole array is checked before the list is opened, so a Null at this level raises the
    // error before any part of this list reaches the stream. Nested arrays make their own check
    // when their turn comes.
    for (int i = low; i <= high; ++i)
      if (VarIsNull(VarArrayGet(Value, {i}))) throw EWriteError("A list cannot hold a Null value");
    WriteListBegin();
    for (int i = low; i <= high; ++i) WriteVariant(VarArrayGet(Value, {i}));
    WriteListEnd();
    return;
  }
  // Integers are stored by magnitude, not by variant type, so the original width is lost: a 32-bit
  // variant holding 5 is read back from an 8-bit value. Doubles go out in the extended form, which
  // holds them exactly. A type not listed here is an error.
  switch (VarType(Value)) {
    case varEmpty: WriteValue(vaNil); break;
    case varNull: WriteValue(vaNull); break;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64: WriteInteger(Value.AsInt64()); break;
    case varSingle: WriteSingle(static_cast<float>(Value.AsDouble())); break;
    case varDouble: WriteFloat(Value.AsDouble()); break;
    case varCurrency: WriteCurrency(Value.AsCurrency()); break;
    case varDate: WriteDate(Value.AsDateTime()); break;
    case varBoolean: WriteBoolean(Value.AsBoolean()); break;
    case varString: WriteString(Value.AsString()); break;
    case varOleStr: WriteWideString(Value.AsString()); break;
    default: WriteError();
  }
}

void TWriter::WriteSignature() { WriteBytes(kSignature, 4); }

void TWriter::WriteRootComponent(TComponent* Root) {
  // Set before anything is written, because CanReferTo, WriteMethodProperty and GetChildren all
  // depend on the root; without one, no reference or handler is stored.
  FRoot = Root;
  WriteSignature();
  WriteComponent(Root);
}

// Layout: class name, component name, properties, end mark, child components in this same layout,
// end mark. ReadComponent and ReadData follow exactly this order, so a change here needs the same
// change there.
void TWriter::WriteComponent(TComponent* Component) {
  Component->IncludeState(csWriting);
  // Takes the component out of its writing state even when a property getter or the stream raises
  // an exception.
  struct TClearWriting {
    TComponent* C;
    ~TClearWriting() { C->ExcludeState(csWriting); }
  } clear{Component};
  WriteStr(Component->ClassName());
  WriteStr(Component->Name());
  WriteProperties(Component);
  WriteListEnd();
  Component->GetChildren([this](TComponent* Child) { WriteComponent(Child); }, FRoot);
  WriteListEnd();
}

// Also used for sub-objects and collection items, so DefineProperties is called for those as well,
// with FPropPath still describing where the instance sits.
void TWriter::WriteProperties(TPersistent* Instance) {
  for (PPropInfo info : GetPropInfos(Instance->ClassType())) {
    // A property kept out of files is not even read (reading some creates what they reach).
    if (!IsStoredProp(Instance, info)) continue;
    if (info->Kind() == tkMethod) {
      WriteMethodProperty(Instance, info);
      continue;
    }
    // What the reader could not set back is not written (sub-objects are set in place).
    if (!info->Writable() && info->Kind() != tkClass) continue;
    WriteProperty(Instance, info);
  }
  Instance->DefineProperties(this);
}

// The owner test mirrors the reader, which makes the root the owner of the components it creates
// and looks names up through the root's FindComponent. A component owned by anything else, or
// without a name, could not be found again.
bool TFiler::CanReferTo(const TComponent* Component) const {
  return Component != nullptr && FRoot != nullptr && Component->Owner() == FRoot && !Component->Name().empty();
}

// The prefix turns a sub-object's property into a path from its component or collection item, such
// as "Font." + "Size", which ReadProperty splits at the dots.
void TWriter::WritePropName(const String& Name) { WriteStr(FPropPath + Name); }

void TWriter::WriteMethodProperty(TPersistent* Instance, const TPropInfo* Info) {
  // Only a handler that is a published method can be stored: by its name when it is the
  // root's, by "Component.Method" when it is a named component's of the root. Any other
  // handler has no name a reader could find again.
  const std::any handler = GetMethodProp(Instance, Info);
  TObject* self = nullptr;
  PMethodInfo method = MethodOfHandler(handler, &self);
  if (method == nullptr || FRoot == nullptr) return;
  String name;
  if (self == FRoot) {
    name = method->Name;
  } else {
    auto* component = dynamic_cast<TComponent*>(self);
    if (component == nullptr || component->Owner() != FRoot || component->Name().empty()) return;
    name = component->Name() + "." + method->Name;
  }
  WritePropName(Info->Name);
  WriteIdent(name);
}

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* Info) {
  // A property at its default leaves no trace in the stream; when reading, it simply keeps the
  // value the object already has.
  if (IsDefaultPropValue(Instance, Info)) return;
  const TTypeKind kind = Info->Kind();
  switch (kind) {
    case tkInteger:
    case tkInt64:
      WritePropName(Info->Name);
      WriteInteger(GetOrdProp(Instance, Info));
      break;
    case tkChar:
    case tkWChar:
      WritePropName(Info->Name);
      WriteChar(static_cast<char>(GetOrdProp(Instance, Info)));
      break;
    case tkEnumeration:
      WritePropName(Info->Name);
      if (Info->PropType == TypeInfo<bool>()) WriteBoolean(GetOrdProp(Instance, Info) != 0);
      else WriteIdent(GetEnumProp(Instance, Info));
      break;
    case tkSet: {
      WritePropName(Info->Name);
      WriteValue(vaSet);
      const Int64 mask = GetOrdProp(Instance, Info);
      PTypeInfo comp = Info->PropType->CompType;
      // Bit i of the mask stands for the element with ordinal i, not counted from MinValue, so 63
      // is the highest element that can be stored. A mask of 5 writes the elements 0 and 2, then
      // the empty string that ends the set.
      for (Int64 i = comp->MinValue; i <= comp->MaxValue && i < 64; ++i)
        // Integer elements go as their numbers: an element without a name would end the list.
        if ((mask & (Int64{1} << i)) != 0) WriteStr(comp->Kind == tkInteger ? IntToStr(i) : comp->EnumName(i));
      WriteStr(String());
      break;
    }
    case tkFloat:
      WritePropName(Info->Name);
      if (Info->PropType == TypeInfoTDateTime()) WriteDate(GetFloatProp(Instance, Info));
      else WriteFloat(GetFloatProp(Instance, Info));
      break;
    case tkString:
    case tkLString:
      WritePropName(Info->Name);
      WriteString(GetStrProp(Instance, Info));
      break;
    case tkWString:
      WritePropName(Info->Name);
      WriteWideString(GetStrProp(Instance, Info));
      break;
    case tkVariant:
      WritePropName(Info->Name);
      WriteVariant(GetVariantProp(Instance, Info));
      break;
    // Three forms: another component by name, a collection as a list of items, and any other
    // persistent object, sub-components included, as dotted properties without a value of its own.
    // A null object fails all three casts and writes nothing.
    case tkClass: {
      TObject* value = GetObjectProp(Instance, Info);
      auto* component = dynamic_cast<TComponent*>(value);
      if (component != nullptr && !component->ComponentStyle().Contains(csSubComponent)) {
        // A reference: by name, for components the reader can find again in the root.
        if (Info->Writable() && CanReferTo(component)) {
          WritePropName(Info->Name);
          WriteIdent(component->Name());
        }
      } else if (auto* collection = dynamic_cast<TCollection*>(value)) {
        WritePropName(Info->Name);
        WriteCollection(collection);
      } else if (auto* persistent = dynamic_cast<TPersistent*>(value)) {
        // The path is restored on both exits, since a prefix left behind would be put before the
        // names of all later properties.
        const String saved = FPropPath;
        FPropPath += Info->Name + ".";
        try {
          WriteProperties(persistent);
        } catch (...) {
          FPropPath = saved;
          throw;
        }
        FPropPath = saved;
      }
      break;
    }
    default: break;  // events and kinds without a stream form
  }
}

void TWriter::WriteCollection(TCollection* Value) {
  WriteValue(vaCollection);
  const String saved = FPropPath;
  // Item properties are named relative to the item, because the reader passes each item to
  // ReadProperty as the starting object. The outer path must therefore not appear inside the list.
  FPropPath.clear();
  try {
    for (int i = 0; i < Value->Count(); ++i) {
      WriteListBegin();
      WriteProperties(Value->Items(i));
      WriteListEnd();
    }
  } catch (...) {
    FPropPath = saved;
    throw;
  }
  FPropPath = saved;
  WriteListEnd();
}

void TWriter::DefineProperty(const String& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(this);
}

void TWriter::DefineBinaryProperty(const String& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  // The data is collected in memory first because its length is stored ahead of it and is not
  // known until the callback has finished.
  TMemoryStream data;
  WriteData(&data);
  if (data.Size() > std::numeric_limits<std::int32_t>::max()) WriteError();
  WriteValue(vaBinary);
  const auto size = static_cast<std::int32_t>(data.Size());
  WriteBytes(&size, 4);
  WriteBytes(data.Memory(), size);
}

// ---------------------------------------------------------------- TReader

TReader::TReader(TStream* Stream) : TFiler(Stream) { FEnd = Stream->Size(); }

// A short read is an error, so callers can rely on a completely filled buffer. A count of zero
// does not touch the stream.
void TReader::ReadBytes(void* Buffer, Int64 Count) {
  if (Count > 0 && FStream->Read(Buffer, Count) != Count) ReadError();
}

// Checks a stored length before memory is allocated or the position moved for it, so a damaged
// length cannot ask for gigabytes. Dividing the remaining bytes by UnitSize instead of multiplying
// Length avoids overflow: with 10 bytes left and units of 2, at most 5 are accepted.
Int64 TReader::CheckLength(Int64 Length, Int64 UnitSize) {
  if (Length < 0) InvalidStream();
  if (Length > (FEnd - FStream->Position()) / UnitSize) ReadError();
  return Length;
}

// Bounds the recursion through lists, collections and child components. A refused level is taken
// off again before the error is raised, so the count still matches the levels actually entered.
void TReader::EnterNesting() {
  if (++FNesting > kMaxNesting) {
    --FNesting;
    InvalidStream();
  }
}

std::int32_t TReader::ReadInt32Raw() {
  std::int32_t v;
  ReadBytes(&v, 4);
  return v;
}

TValueType TReader::ReadValue() {
  Byte b;
  ReadBytes(&b, 1);
  // vaDouble is the highest code accepted; a larger byte means the position is not at a value.
  if (b > vaDouble) InvalidStream();
  return static_cast<TValueType>(b);
}

TValueType TReader::NextValue() {
  // Not checked here: a component may start with a flags byte; ReadValue checks.
  Byte b;
  ReadBytes(&b, 1);
  FStream->Seek(-1, soCurrent);
  return static_cast<TValueType>(b);
}

void TReader::CheckValue(TValueType Value) {
  if (ReadValue() != Value) InvalidPropertyValue();
}

void TReader::ReadListBegin() { CheckValue(vaList); }

void TReader::ReadListEnd() { CheckValue(vaNull); }

String TReader::ReadStr() {
  Byte length;
  ReadBytes(&length, 1);
  String result(CheckLength(length), '\0');
  ReadBytes(result.data(), length);
  return result;
}

// Takes the three widths up to 32 bits and refuses vaInt64 instead of cutting it; callers that can
// hold more use ReadInt64, which falls back to this method for the narrower codes.
std::int32_t TReader::ReadInteger() {
  switch (ReadValue()) {
    case vaInt8: {
      std::int8_t v;
      ReadBytes(&v, 1);
      return v;
    }
    case vaInt16: {
      std::int16_t v;
      ReadBytes(&v, 2);
      return v;
    }
    case vaInt32: return ReadInt32Raw();
    default: InvalidPropertyValue();
  }
}

Int64 TReader::ReadInt64() {
  if (NextValue() == vaInt64) {
    ReadValue();
    Int64 v;
    ReadBytes(&v, 8);
    return v;
  }
  return ReadInteger();
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case vaFalse: return false;
    case vaTrue: return true;
    default: InvalidPropertyValue();
  }
}

char TReader::ReadChar() {
  // A one-byte text as the writer makes it; longer texts are not a character.
  const TValueType type = ReadValue();
  if (type == vaString) {
    Byte length;
    ReadBytes(&length, 1);
    if (length == 1) {
      char c;
      ReadBytes(&c, 1);
      return c;
    }
  }
  InvalidPropertyValue();
}

// Accepts every numeric form, so a property that was stored as an integer, currency or date still
// loads after becoming a floating point one. The type is only peeked at, since the methods called
// here read the type byte themselves.
double TReader::ReadFloat() {
  switch (NextValue()) {
    case vaExtended: {
      ReadValue();
      Byte bytes[10];
      ReadBytes(bytes, 10);
      return ExtendedToDouble(bytes);
    }
    case vaDouble:
    case vaDate: {
      ReadValue();
      double v;
      ReadBytes(&v, 8);
      return v;
    }
    case vaSingle: return ReadSingle();
    case vaCurrency: return ReadCurrency().ToDouble();
    default: return static_cast<double>(ReadInt64());
  }
}

float TReader::ReadSingle() {
  if (NextValue() != vaSingle) return static_cast<float>(ReadInt64());
  ReadValue();
  float v;
  ReadBytes(&v, 4);
  return v;
}

Currency TReader::ReadCurrency() {
  // An integer in the stream means whole units, while Currency counts ten-thousandths: 12 becomes
  // the scaled value 120000.
  if (NextValue() != vaCurrency) return Currency::FromScaled(ReadInt64() * 10000);
  ReadValue();
  Int64 v;
  ReadBytes(&v, 8);
  return Currency::FromScaled(v);
}

TDateTime TReader::ReadDate() {
  if (NextValue() != vaDate) return static_cast<double>(ReadInt64());
  ReadValue();
  double v;
  ReadBytes(&v, 8);
  return v;
}

// Expects the type byte to have been consumed already. Bytes under vaString and vaLString that are
// not ASCII are taken as GBK, whereas vaUTF8String is passed through unchanged, so the result is
// UTF-8 in all cases.
String TReader::ReadText(TValueType Type) {
  switch (Type) {
    case vaString: {
      String bytes = ReadStr();
      return IsAscii(bytes) ? bytes : GbkToUtf8(bytes);
    }
    case vaLString:
    case vaUTF8String: {
      const Int64 length = CheckLength(ReadInt32Raw());
      String bytes(static_cast<std::size_t>(length), '\0');
      ReadBytes(bytes.data(), length);
      if (Type == vaLString && !IsAscii(bytes)) return GbkToUtf8(bytes);
      return bytes;
    }
    case vaWString: {
      const Int64 count = CheckLength(ReadInt32Raw(), 2);
      std::u16string units(static_cast<std::size_t>(count), u'\0');
      ReadBytes(units.data(), count * 2);
      return Utf16ToUtf8(units);
    }
    default: InvalidPropertyValue();
  }
}

String TReader::ReadString() { return ReadText(ReadValue()); }

String TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default: InvalidPropertyValue();
  }
}

// The variant's type follows from the stored code. The type byte is left in place for the typed
// readers; the branches for nil, null and lists, which have none, consume it themselves.
Variant TReader::ReadVariant() {
  switch (NextValue()) {
    case vaNil:
      ReadValue();
      return Variant();
    case vaNull:
      ReadValue();
      return Null();
    case vaInt8: return Variant(static_cast<std::int8_t>(ReadInteger()));
    case vaInt16: return Variant(static_cast<std::int16_t>(ReadInteger()));
    case vaInt32: return Variant(ReadInteger());
    case vaInt64: return Variant(ReadInt64());
    case vaExtended:
    case vaDouble: return Variant(ReadFloat());
    case vaSingle: return Variant(ReadSingle());
    case vaCurrency: return Variant(ReadCurrency());
    case vaDate: return VarFromDateTime(ReadDate());
    case vaString:
    case vaLString:
    case vaUTF8String: return Variant(ReadString());
    case vaWString: return Variant::FromOleStr(ReadString());
    case vaFalse:
    case vaTrue: return Variant(ReadBoolean());
    case vaList: {
      ReadValue();
      EnterNesting();
      std::vector<Variant> items;
      while (!EndOfList()) items.push_back(ReadVariant());
      ReadListEnd();
      LeaveNesting();
      return VarArrayOf(items);
    }
    default:
      ReadValue();  // an unknown type code is a damaged stream
      InvalidPropertyValue();
  }
}

// Moves past one value of any type without interpreting it, recursing into lists and collections.
// Lengths are checked before seeking because a seek, unlike a read, need not fail when it passes
// the end of the stream.
void TReader::SkipValue() {
  const TValueType type = ReadValue();
  switch (type) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: break;
    case vaList:
      EnterNesting();
      while (!EndOfList()) SkipValue();
      ReadValue();
      LeaveNesting();
      break;
    case vaInt8: FStream->Seek(CheckLength(1), soCurrent); break;
    case vaInt16: FStream->Seek(CheckLength(2), soCurrent); break;
    case vaInt32:
    case vaSingle: FStream->Seek(CheckLength(4), soCurrent); break;
    case vaInt64:
    case vaDouble:
    case vaDate:
    case vaCurrency: FStream->Seek(CheckLength(8), soCurrent); break;
    case vaExtended: FStream->Seek(CheckLength(10), soCurrent); break;
    case vaString:
    case vaIdent: ReadStr(); break;
    case vaLString:
    case vaUTF8String:
    case vaBinary: FStream->Seek(CheckLength(ReadInt32Raw()), soCurrent); break;
    case vaWString: FStream->Seek(CheckLength(ReadInt32Raw(), 2) * 2, soCurrent); break;
    case vaSet:
      while (!ReadStr().empty()) {
      }
      break;
    case vaCollection:
      EnterNesting();
      while (!EndOfList()) {
        const TValueType next = NextValue();
        // An item may be preceded by an integer giving its order, which is dropped here just as in
        // ReadCollection.
        if (next == vaInt8 || next == vaInt16 || next == vaInt32) ReadInteger();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      LeaveNesting();
      break;
  }
}

void TReader::ReadSignature() {
  char signature[4];
  // Reads the stream directly instead of through ReadBytes, so that a stream shorter than four
  // bytes is reported as a wrong format and not as a read error.
  if (FStream->Read(signature, 4) != 4 || std::memcmp(signature, kSignature, 4) != 0) InvalidStream();
}

void TReader::PropertyError(const String& Name) {
  throw EReadError(Format("Property %s does not exist", {Name}));
}

void TReader::ReadProperty(TPersistent* Instance) {
  const String name = ReadStr();
  TPersistent* target = Instance;
  // A view into name, which has to stay unchanged while the path is taken apart. For "Font.Size"
  // the loop runs once: target becomes the object behind Font and rest becomes "Size".
  std::string_view rest = name;
  // Every part before the last names a published sub-object of the one before.
  for (auto dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
    PPropInfo info = GetPropInfo(target, rest.substr(0, dot));
    if (info == nullptr || info->Kind() != tkClass) PropertyError(name);
    target = dynamic_cast<TPersistent*>(GetObjectProp(target, info));
    if (target == nullptr) PropertyError(name);
    rest.remove_prefix(dot + 1);
  }
  PPropInfo info = GetPropInfo(target, rest);
  // A reference that a class publishes but never writes (an object that is no component)
  // is written by the class itself under the same name, in its own form; so is one whose
  // value is no reference (a class may write it so where a name would not be found again,
  // or may have written it so before).
  bool writtenByClass = info != nullptr && info->Kind() == tkClass && !info->StoredConst && !info->StoredFunc;
  if (info != nullptr && info->Kind() == tkClass && !writtenByClass) {
    const TValueType next = NextValue();
    writtenByClass = next != vaNil && next != vaIdent && next != vaCollection;
  }
  if (info != nullptr && !writtenByClass) {
    ReadPropValue(target, info);
    return;
  }
  // Not published: perhaps a property the class defines itself.
  FPropName = String(rest);
  FPropFound = false;
  target->DefineProperties(this);
  FPropName.clear();
  if (FPropFound) return;
  // Nobody claimed the value, so DefineProperty has not consumed it and it is still at the current
  // position. The published property gets its turn after all, which raises the usual error if the
  // form does not suit it.
  if (info != nullptr) {
    ReadPropValue(target, info);
    return;
  }
  PropertyError(name);
}

void TReader::DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
  if (FPropFound || FPropName.empty() || !ReadData || !SameText(Name, FPropName)) return;
  FPropFound = true;
  ReadData(this);
}

void TReader::DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc&, bool) {
  if (FPropFound || FPropName.empty() || !ReadData || !SameText(Name, FPropName)) return;
  FPropFound = true;
  CheckValue(vaBinary);
  const Int64 size = CheckLength(ReadInt32Raw());
  // The block is copied into a stream of its own, so the callback sees exactly its own bytes from
  // position 0 and cannot upset the reader's position, however much or little it reads.
  TMemoryStream data;
  data.SetSize(size);
  ReadBytes(data.Memory(), size);
  data.SetPosition(0);
  ReadData(&data);
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* Info) {
  const TTypeKind kind = Info->Kind();
  if (!Info->Writable() && kind != tkClass) throw EReadError("Property is read-only");
  try {
    switch (kind) {
      case tkInteger:
      case tkInt64: SetOrdProp(Instance, Info, ReadInt64()); break;
      case tkChar:
      // The cast to unsigned keeps characters from 0x80 up at 128 to 255 instead of letting them
      // become negative ordinals.
      case tkWChar: SetOrdProp(Instance, Info, static_cast<unsigned char>(ReadChar())); break;
      case tkEnumeration: {
        const TValueType next = NextValue();
        if (next == vaFalse || next == vaTrue) {
          SetOrdProp(Instance, Info, ReadBoolean() ? 1 : 0);
        } else {
          const int value = GetEnumValue(Info->PropType, ReadIdent());
          if (value < 0) InvalidPropertyValue();
          SetOrdProp(Instance, Info, value);
        }
        break;
      }
      case tkSet: {
        CheckValue(vaSet);
        PTypeInfo comp = Info->PropType->CompType;
        Int64 mask = 0;
        // Elements follow one another until an empty string. The elements 0 and 3 give the mask 1
        // | 8 = 9; an unknown name, a number outside the element type or an ordinal above 63 is
        // refused.
        for (String element = ReadStr(); !element.empty(); element = ReadStr()) {
          Int64 value = -1;
          if (comp->Kind == tkInteger) {
            if (!TryStrToInt64(element, value) || value < comp->MinValue || value > comp->MaxValue) value = -1;
          } else {
            value = comp->EnumValue(element);
          }
          if (value < 0 || value >= 64) InvalidPropertyValue();
          mask |= Int64{1} << value;
        }
        SetOrdProp(Instance, Info, mask);
        break;
      }
      case tkFloat: SetFloatProp(Instance, Info, ReadFloat()); break;
      case tkString:
      case tkLString:
      case tkWString: SetStrProp(Instance, Info, ReadString()); break;
      case tkVariant: SetVariantProp(Instance, Info, ReadVariant()); break;
      case tkClass:
        switch (NextValue()) {
          case vaNil:
            ReadValue();
            SetObjectProp(Instance, Info, nullptr);
            break;
          case vaIdent:
            if (!Info->Writable()) throw EReadError("Property is read-only");
            // The named component may come later in the stream, so only the name is noted here.
            // Info and the instance are kept with it for ResolveFixups.
            FFixups.push_back({TObjectRef(Instance), Info, ReadIdent()});
            break;
          case vaCollection: {
            auto* collection = dynamic_cast<TCollection*>(GetObjectProp(Instance, Info));
            if (collection == nullptr) InvalidPropertyValue();
            ReadValue();
            ReadCollection(collection);
            break;
          }
          default: InvalidPropertyValue();
        }
        break;
      case tkMethod:
        // A handler is stored as the name of a published method of the root, or of one of
        // its components ("Grid.ExportClick"); it is bound once every component is read.
        if (NextValue() == vaNil) {
          ReadValue();
          SetMethodProp(Instance, Info, std::any());
        } else {
          FFixups.push_back({TObjectRef(Instance), Info, ReadIdent(), true});
        }
        break;
      default: InvalidPropertyValue();
    }
  } catch (const EPropertyError& e) {
    // A value the property refuses (out of range, read-only ...) is a read error.
    throw EReadError(e.Message());
  }
}

void TReader::ReadCollection(TCollection* Collection) {
  EnterNesting();
  Collection->BeginUpdate();
  // Ends the update even when an item fails to load, so the collection is not left in its updating
  // state.
  struct TEnd {
    TCollection* C;
    ~TEnd() { C->EndUpdate(); }
  } end{Collection};
  // Stored items replace those already present instead of being added to them. When the stored
  // list is empty, the present items stay.
  if (!EndOfList()) Collection->Clear();
  while (!EndOfList()) {
    const TValueType next = NextValue();
    if (next == vaInt8 || next == vaInt16 || next == vaInt32) ReadInteger();  // the item's order
    TCollectionItem* item = Collection->Add();
    ReadListBegin();
    while (!EndOfList()) ReadProperty(item);
    ReadListEnd();
  }
  ReadListEnd();
  LeaveNesting();
}

void TReader::ReadData(TComponent* Instance) {
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
  // FParent names the component whose children are being read. It is saved and restored because
  // the call recurses through ReadComponent, and siblings must see the same parent again after a
  // child has been read.
  TComponent* savedParent = FParent;
  FParent = Instance;
  try {
    while (!EndOfList()) ReadComponent(nullptr);
  } catch (...) {
    FParent = savedParent;
    throw;
  }
  FParent = savedParent;
  ReadListEnd();
}

TFilerFlags TReader::ReadPrefix() {
  Byte prefix;
  ReadBytes(&prefix, 1);
  // The first byte is either flags, marked by four high bits set, or the length of the class name.
  // 0x05 is a length and is put back; 0xF1 carries the flags value 1. The two can be told apart as
  // long as class names are shorter than 240 bytes, which holds for the writer's output too.
  if ((prefix & 0xF0) != 0xF0) {  // no flags: that was the class name's length
    FStream->Seek(-1, soCurrent);
    return TFilerFlags();
  }
  const TFilerFlags flags = TFilerFlags::FromInt(prefix & 0x0F);
  if (flags.Contains(ffChildPos)) ReadInteger();  // the child's position: order is kept as read
  return flags;
}

TComponent* TReader::ReadComponent(TComponent* Component) {
  EnterNesting();
  const TFilerFlags flags = ReadPrefix();
  const String className = ReadStr();
  const String name = ReadStr();
  bool created = false;
  if (Component == nullptr) {
    // An inherited or inline component must already exist in the owner, for instance created by
    // the root's constructor, and is looked up by name. It is filled in place, keeping its name
    // and parent.
    if (flags.Contains(ffInherited) || flags.Contains(ffInline)) {
      Component = FOwner != nullptr ? FOwner->FindComponent(name) : nullptr;
      if (Component == nullptr) throw EReadError(Format("Ancestor for '%s' not found", {name}));
    } else {
      TClass cls = FindClass(className);
      if (!cls->InheritsFrom(TComponent::StaticClass())) throw EClassNotFound(Format("Class %s not found", {className}));
      Component = CreateAs<TComponent>(cls, FOwner);
      if (Component == nullptr) throw EClassNotFound(Format("Class %s not found", {className}));
      created = true;
    }
  }
  bool updating = false;
  try {
    Component->IncludeState(csLoading);
    Component->IncludeState(csReading);
    // Recorded before its properties are read, so the cleanup in ReadRootComponent can also reset
    // the state of a component whose reading fails halfway.
    FLoaded.emplace_back(Component);
    if (created) {
      Component->SetParentComponent(FParent);
      Component->SetName(name);
    } else {
      Component->Updating();
      updating = true;
    }
    ReadData(Component);
    if (updating) {
      // Cleared before the call: should Updated itself raise, the handler below does not call it a
      // second time.
      updating = false;
      Component->Updated();
    }
  } catch (...) {
    // A component made here is destroyed with the failure; one that existed before stays with its
    // owner and just leaves the updating state.
    if (created) delete Component;
    if (updating) EndUpdating(Component);
    throw;
  }
  LeaveNesting();
  return Component;
}

void TReader::EndUpdating(TComponent* Component) {
  // Reading has already failed: the component leaves its updating state, and the first
  // error is the one passed on.
  try {
    Component->Updated();
  } catch (...) {
  }
}

TComponent* TReader::ReadRootComponent(TComponent* Root) {
  ReadSignature();
  const bool created = Root == nullptr;
  TComponent* result = Root;
  bool updating = false;
  try {
    if (created) {
      // Peek at the class name to make the root.
      const Int64 start = FStream->Position();
      ReadPrefix();
      TClass cls = FindClass(ReadStr());
      if (!cls->InheritsFrom(TComponent::StaticClass())) InvalidStream();
      result = CreateAs<TComponent>(cls, nullptr);
      FStream->SetPosition(start);
    }
    // The root acts as owner and first parent, so components created while reading belong to it
    // and can be found through its FindComponent when names are resolved.
    FRoot = result;
    FOwner = result;
    FParent = result;
    // The root's class name is the stream's business; its name is taken as read.
    ReadPrefix();
    ReadStr();
    const String name = ReadStr();
    result->IncludeState(csLoading);
    result->IncludeState(csReading);
    FLoaded.emplace_back(result);
    result->SetName(name);
    if (!created) {
      result->Updating();
      updating = true;
    }
    EnterNesting();
    ReadData(result);
    LeaveNesting();
    if (updating) {
      updating = false;
      result->Updated();
    }
    // Runs while the components are still marked as loading and reading, before any Loaded call,
    // so that Loaded finds references and handlers already bound.
    ResolveFixups();
  } catch (...) {
    if (updating) EndUpdating(result);
    for (const TObjectRef& ref : FLoaded) {
      // A recorded component may have been destroyed on the way, for example by the handler in
      // ReadComponent, so the reference is tested before use.
      if (auto* c = ref.As<TComponent>()) {
        c->ExcludeState(csReading);
        c->ExcludeState(csLoading);
      }
    }
    FLoaded.clear();
    if (created) delete result;
    throw;
  }
  // Two passes: csReading is cleared on all components before the first Loaded, which may reach
  // other components of the tree. The list is moved out first, so FLoaded is already empty when
  // these callbacks run.
  std::vector<TObjectRef> loaded;
  loaded.swap(FLoaded);
  for (const TObjectRef& ref : loaded)
    if (auto* c = ref.As<TComponent>()) c->ExcludeState(csReading);
  for (const TObjectRef& ref : loaded)
    if (auto* c = ref.As<TComponent>()) c->Loaded();
  return result;
}

void TReader::BindMethod(TObject* Instance, const TPropInfo* Info, const String& Name) {
  TObject* owner = FRoot;
  String method = Name;
  // "Grid.ExportClick" is looked up as the method ExportClick of the component Grid; a name
  // without a dot belongs to the root itself.
  if (auto dot = Name.find('.'); dot != String::npos && FRoot != nullptr) {
    owner = FRoot->FindComponent(Name.substr(0, dot));
    method = Name.substr(dot + 1);
  }
  std::any handler = MethodHandler(owner, method);
  // A name that no published method answers to means a damaged stream.
  if (!handler.has_value()) InvalidPropertyValue();
  try {
    SetMethodProp(Instance, Info, handler);
  } catch (const EPropertyError& e) {
    // An event of another shape than a click handler cannot take it.
    throw EReadError(e.Message());
  }
}

void TReader::ResolveFixups() {
  for (const TFixup& fixup : FFixups) {
    TObject* instance = fixup.Instance.Get();
    // The object that was to receive the value no longer exists, so there is nothing to bind.
    if (instance == nullptr) continue;
    if (fixup.Method) {
      BindMethod(instance, fixup.Info, fixup.Name);
      continue;
    }
    TComponent* target = nullptr;
    // The root is compared by its own name first; other names are looked up among its components.
    if (FRoot != nullptr) target = SameText(fixup.Name, FRoot->Name()) ? FRoot : FRoot->FindComponent(fixup.Name);
    // A reference that names no component of the root stays unset, as before reading.
    if (target == nullptr) continue;
    try {
      SetObjectProp(instance, fixup.Info, target);
    } catch (const EPropertyError& e) {
      throw EReadError(e.Message());
    }
  }
  FFixups.clear();
}
