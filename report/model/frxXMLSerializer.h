// Report objects to and from XML: one element per object named by its class, stored
// published properties as attributes (dotted paths for sub-objects, ".Text" for string
// lists, "PropData" for defined properties), children as child elements.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Properties.h"

class TStream;
class TStringList;
class TComponent;
class TCollection;
class TCollectionItem;
class TfrxComponent;
class TfrxReport;
class TfrxXMLItem;
class TPicture;

// The binary property format of PropData: a length-prefixed name, then a tagged value of
// the component stream (TValueType).
class TfrxPropDataWriter {
public:
  void WritePropName(const String& Name);
  void WriteListBegin() { FData += static_cast<char>(vaList); }
  void WriteListEnd() { FData += static_cast<char>(vaNull); }
  // The smallest of the three integer tags that holds the value.
  void WriteInteger(int Value);
  // Tag 6 up to 255 bytes, tag 12 beyond.
  void WriteString(const String& Value);
  void WriteLString(const String& Value);
  void WriteBinary(const String& Bytes);
  // Raw bytes, for the values of the class library's collection layout.
  void WriteByte(Byte Value) { FData += static_cast<char>(Value); }
  void WriteBytes(std::string_view Bytes) { FData.append(Bytes); }
  const String& Data() const { return FData; }

private:
  String FData;
};

// Raises EReadError on data that ends early or holds another tag than expected.
class TfrxPropDataReader {
public:
  explicit TfrxPropDataReader(String Data) : FData(std::move(Data)) {}
  bool AtEnd() const { return FPos >= FData.size(); }
  String ReadPropName();
  Byte NextValue() const;
  void ReadListBegin();
  bool EndOfList() const { return NextValue() == vaNull; }
  void ReadListEnd();
  int ReadInteger();
  String ReadString();
  String ReadBinary();
  void SkipValue();
  Byte ReadByte();
  String ReadBytes(size_t Count);

private:
  String FData;
  size_t FPos = 0;
};

class TfrxXMLSerializer {
public:
  explicit TfrxXMLSerializer(TStream* Stream);
  ~TfrxXMLSerializer();
  TfrxXMLSerializer(const TfrxXMLSerializer&) = delete;
  TfrxXMLSerializer& operator=(const TfrxXMLSerializer&) = delete;

  // Problems of a read: each text once, sorted.
  TStringList* Errors() const { return FErrors.get(); }
  // The object against which references are resolved (the report); the first root
  // object handed to a read or write when not set.
  TfrxComponent* Owner() const { return FOwner; }
  void SetOwner(TfrxComponent* Value) { FOwner = Value; }
  bool StoreDefaults() const { return FStoreDefaults; }
  void SetStoreDefaults(bool Value) { FStoreDefaults = Value; }

  // The object (and its children with SaveChildren) into Item, or, without one, as an
  // indented document with its header into the stream.
  void WriteRootComponent(TfrxComponent* Root, bool SaveChildren = true, TfrxXMLItem* Item = nullptr);
  // An XML tree (the stream's document when Item is none) into an existing root object.
  void ReadRootComponent(TfrxComponent* Root, TfrxXMLItem* Item = nullptr);
  // The stored properties of Obj as attributes, each beginning with a blank.
  String PropsToXML(TObject* Obj, const String& Prefix = String());
  // Sets properties from an attribute text; failures go to Errors.
  void XMLToProps(const String& Text, TObject* Obj);
  // Class name and attributes of one object, without its name.
  String WriteObjectItem(TfrxComponent* Obj);
  // "<" + WriteObjectItem + "/>" into the stream.
  void WriteComponent(TfrxComponent* Obj);
  // The next element of the stream as a new object of Owner.
  TfrxComponent* ReadComponent(TfrxComponent* AOwner);
  // A new object of Owner from "ClassName attributes"; none for an empty text.
  TfrxComponent* ReadObjectItem(TfrxComponent* AOwner, const String& Text);
  // Attributes of a collection item, references resolved against Owner at once.
  void ReadCollectionItem(TfrxComponent* AOwner, TCollectionItem* Item, const String& Text);
  void FixupReferences();
  // A reference by name, set on Obj's property at the next FixupReferences.
  void AddFixup(TObject* Obj, PPropInfo Prop, const String& Value) { FFixups.push_back(TFixupItem{Obj, Prop, Value}); }

private:
  struct TFixupItem {
    TObject* Obj;
    PPropInfo Prop;
    String Value;
  };
  void WriteTree(TfrxComponent* Obj, TfrxXMLItem* Item, bool SaveChildren);
  void WriteElement(TfrxComponent* Obj, int Indent, bool SaveChildren, String& Out);
  void AppendProps(TObject* Obj, const String& Prefix, String& Out);
  void ReadTree(TfrxComponent* Obj, TfrxXMLItem* Item, std::vector<TfrxComponent*>& Read, bool IsRoot);
  void SetProp(TObject* Obj, std::string_view Name, std::string_view Value);
  void ReadPropData(TObject* Obj, std::string_view Hex);
  void AddError(const String& Text);

  TStream* FStream;
  TfrxComponent* FOwner = nullptr;
  bool FStoreDefaults = false;
  std::unique_ptr<TStringList> FErrors;
  std::vector<TFixupItem> FFixups;
};

// The report's collections in PropData: while the report is written as XML each item as
// its attribute text; otherwise (and in older files) in the class library's own collection
// layout (tag 14), whose strings may hold characters above 127 as byte 1 + (c - 128).
void frxWriteCollection(TCollection* Collection, TfrxPropDataWriter& Writer, TfrxReport* Report);
void frxReadCollection(TCollection* Collection, TfrxPropDataReader& Reader, TfrxReport* Report);

// A picture's stored data: the graphic's class name (one length byte, then the name), then
// the graphic's own file bytes; empty for an empty picture.
String frxPictureData(TPicture* Picture);
// Sets the picture from such data; a class nobody registered leaves it unchanged.
void frxSetPictureData(TPicture* Picture, const String& Data);
