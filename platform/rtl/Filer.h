// The component stream: components, their published properties, the properties they
// define themselves and their children, in the class library's binary form.
//
// A stream starts with the signature "TPF0". A component is its class name and its name
// (short strings: a length byte and the bytes), its properties, an end marker (0), its
// children (each a component) and another end marker. A property is its name and a value;
// a value is a type byte (TValueType) and the bytes that type says:
//
//   vaNull, vaFalse, vaTrue, vaNil   nothing
//   vaInt8 / vaInt16 / vaInt32 / vaInt64   a little-endian integer of that width
//   vaExtended   an 80-bit float;  vaSingle / vaDouble   4 / 8 bytes;  vaDate   8 bytes
//   vaCurrency   the 64-bit integer scaled by 10,000
//   vaString, vaIdent   a length byte and bytes;  vaLString, vaUTF8String   a 32-bit length
//                and bytes;  vaWString   a 32-bit count of UTF-16 units and the units
//   vaBinary     a 32-bit length and bytes
//   vaSet        element names (short strings) up to an empty name
//   vaList       values up to an end marker
//   vaCollection items, each optionally an integer, then vaList and the item's properties
//                up to an end marker; an end marker closes the collection
//
// Writing follows the published-property tables (Properties.h): a property is written
// only when stored and not at its default; a sub-object's properties appear under
// "Property.SubProperty"; a collection as vaCollection; a component held by another
// component's property as the referenced component's name (vaIdent); an event bound to a
// published method (PublishedMethods.h) as the method's name, "Component.Method" for one of
// a component of the root (vaIdent; other handlers are not stored); the properties a
// class defines itself through DefineProperties under the same prefix. Texts are written
// as vaString (ASCII up to 255 bytes), vaLString (longer ASCII) or vaUTF8String (other
// text); vaString and vaLString read with bytes above 127 come from the double-byte code
// page (GBK) and are converted.
//
// A published reference read with a value of another form (an integer, say, that a class
// wrote in its place before) is handed to the class's defined property of the same name,
// when it has one.
//
// Reading never trusts the stream: every length is checked against the bytes left and
// nesting is bounded, so a damaged stream ends in EReadError ("Stream read error",
// "Invalid stream format", "Property %s does not exist", "Invalid property value") rather
// than a crash or a huge allocation.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Variant.h"

class TStream;
class TComponent;
class TCollection;
struct TPropInfo;

enum TValueType : Byte {
  vaNull,
  vaList,
  vaInt8,
  vaInt16,
  vaInt32,
  vaExtended,
  vaString,
  vaIdent,
  vaFalse,
  vaTrue,
  vaBinary,
  vaSet,
  vaLString,
  vaNil,
  vaCollection,
  vaSingle,
  vaCurrency,
  vaDate,
  vaWString,
  vaInt64,
  vaUTF8String,
  vaDouble
};

// Flags that may precede a component's class name (as a byte 0xF0 | flags).
enum TFilerFlag { ffInherited, ffChildPos, ffInline };
using TFilerFlags = TSet<TFilerFlag, 8>;

// The 80-bit float of the original's compiler (10 bytes, little-endian): from a double
// exactly, and back rounded to the nearest double (a NaN keeps its payload).
void DoubleToExtended(double Value, Byte Out[10]);
double ExtendedToDouble(const Byte In[10]);
// Text as UTF-16 units, the stored form of wide strings, and back (a lone surrogate reads
// as U+FFFD).
std::u16string Utf8ToUtf16(const String& Text);
String Utf16ToUtf8(std::u16string_view Units);

class TReader;
class TWriter;
using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

class TFiler : public TObject {
  TRAVEL_CLASS(TFiler, TObject)
public:
  explicit TFiler(TStream* Stream) : FStream(Stream) {}

  // A property the class stores itself: ReadData reads its value (one value of any type
  // through the reader), WriteData writes it; HasData says whether there is anything to
  // write.
  virtual void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                              bool HasData) = 0;
  // The same for raw bytes (vaBinary): the procedures read or write a stream holding
  // just the property's bytes.
  virtual void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData,
                                    const TStreamProc& WriteData, bool HasData) = 0;

  TStream* Stream() const { return FStream; }
  TComponent* Root() const { return FRoot; }
  // Whether a published property that refers to the component is written as its name: a
  // named component of the root, which a reader finds again there.
  bool CanReferTo(const TComponent* Component) const;
  void SetRoot(TComponent* Value) { FRoot = Value; }

protected:
  TStream* FStream;
  TComponent* FRoot = nullptr;
};

class TWriter : public TFiler {
  TRAVEL_CLASS(TWriter, TFiler)
public:
  explicit TWriter(TStream* Stream) : TFiler(Stream) {}

  void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;

  // The signature and Root with its properties and children.
  void WriteRootComponent(TComponent* Root);
  void WriteSignature();
  void WriteComponent(TComponent* Component);
  // The stored published properties, then the defined ones.
  void WriteProperties(TPersistent* Instance);
  void WriteCollection(TCollection* Value);

  void WriteValue(TValueType Value);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  // The smallest of vaInt8, vaInt16, vaInt32 and vaInt64 that holds the value.
  void WriteInteger(Int64 Value);
  void WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }
  // A one-character vaString holding the byte.
  void WriteChar(char Value);
  void WriteFloat(double Value);  // vaExtended
  void WriteSingle(float Value);
  void WriteDouble(double Value);
  void WriteCurrency(Currency Value);
  void WriteDate(TDateTime Value);
  void WriteString(const String& Value);
  // vaWString: the text as UTF-16.
  void WriteWideString(const String& Value);
  void WriteIdent(const String& Value);
  // Empty as vaNil, Null as vaNull, one-dimensional arrays as lists; objects, BCD values,
  // time stamps, arrays of several dimensions and arrays holding Null (whose code would end
  // the list) raise EWriteError.
  void WriteVariant(const Variant& Value);
  // A short string: a length byte and the bytes (EWriteError past 255 bytes).
  void WriteStr(const String& Value);

private:
  void WriteProperty(TPersistent* Instance, const TPropInfo* Info);
  // An event bound to a published method, by the method's name.
  void WriteMethodProperty(TPersistent* Instance, const TPropInfo* Info);
  void WritePropName(const String& Name);
  void WriteBytes(const void* Data, Int64 Count);

  String FPropPath;
};

class TReader : public TFiler {
  TRAVEL_CLASS(TReader, TFiler)
public:
  explicit TReader(TStream* Stream);

  void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;

  // Reads the signature and a component into Root, or into a new component of the
  // stream's class (registered with RegisterClass) when Root is null. Children are made
  // owned by the root; every component read is in csLoading/csReading until all are
  // read, then gets Loaded(). References between components are resolved at the end.
  // A child that fails to read is freed; the error passes on.
  TComponent* ReadRootComponent(TComponent* Root);
  void ReadSignature();
  // One child component (under the current parent). A component the stream marks as
  // inherited or inline is looked up by name among the owner's; it exists already, so it is
  // told Updating before its part is read and Updated after it (the root passed to
  // ReadRootComponent too).
  TComponent* ReadComponent(TComponent* Component);
  // One property record of Instance: its name (maybe dotted) and value.
  void ReadProperty(TPersistent* Instance);
  void ReadCollection(TCollection* Collection);

  TValueType NextValue();
  TValueType ReadValue();
  bool EndOfList() { return NextValue() == vaNull; }
  void ReadListBegin();
  void ReadListEnd();
  void CheckValue(TValueType Value);
  // vaInt8, vaInt16 or vaInt32.
  std::int32_t ReadInteger();
  // Any integer type.
  Int64 ReadInt64();
  bool ReadBoolean();
  char ReadChar();
  // vaExtended, vaDouble, vaSingle, vaCurrency, vaDate or an integer.
  double ReadFloat();
  float ReadSingle();
  Currency ReadCurrency();
  TDateTime ReadDate();
  // Any text type.
  String ReadString();
  // vaIdent, or the words Nil, False, True, Null for those types.
  String ReadIdent();
  Variant ReadVariant();
  String ReadStr();
  // Skips one value of any type.
  void SkipValue();

  TComponent* Owner() const { return FOwner; }
  TComponent* Parent() const { return FParent; }

private:
  struct TFixup {
    TObjectRef Instance;
    const TPropInfo* Info;
    String Name;
    bool Method = false;  // an event bound by the name of a published method
  };
  void BindMethod(TObject* Instance, const TPropInfo* Info, const String& Name);
  void ReadPropValue(TPersistent* Instance, const TPropInfo* Info);
  // The optional flags byte before a component's class name.
  TFilerFlags ReadPrefix();
  void ReadData(TComponent* Instance);
  void EndUpdating(TComponent* Component);
  void ReadBytes(void* Buffer, Int64 Count);
  // A length read from the stream, checked against the bytes left (times UnitSize).
  Int64 CheckLength(Int64 Length, Int64 UnitSize = 1);
  String ReadText(TValueType Type);
  std::int32_t ReadInt32Raw();
  void EnterNesting();
  void LeaveNesting() { --FNesting; }
  void ResolveFixups();
  [[noreturn]] void PropertyError(const String& Name);

  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  Int64 FEnd = 0;
  int FNesting = 0;
  String FPropName;  // the defined property being looked for
  bool FPropFound = false;
  std::vector<TObjectRef> FLoaded;
  std::vector<TFixup> FFixups;
};
