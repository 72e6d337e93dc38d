/*
 * Turns components and option objects into XML attribute text and back by walking their run-time
 * property information, and packs what plain attributes cannot carry into tagged binary data held
 * as hex in a PropData attribute. Writing runs from WriteRootComponent through WriteTree or
 * WriteElement to AppendProps; reading runs from ReadRootComponent through ReadTree and XMLToProps
 * to SetProp. References to components are stored as names, collected in FFixups while reading and
 * resolved by FixupReferences, so that has to run after the objects exist and before Loaded is
 * called. Collections travel inside the binary data in one of two forms, which the reader tells
 * apart by the first tag.
 */
#include "report/model/frxXMLSerializer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "platform/gfx/Picture.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "report/model/frxClass.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/model/frxXML.h"

// --- binary property data ---

void TfrxPropDataWriter::WritePropName(const String& Name) {
  // The length goes into a single byte, so a name is cut at 255 bytes.
  String n = Name.substr(0, 255);
  FData += static_cast<char>(n.size());
  FData += n;
}

// Picks the narrowest tag that holds the value and stores the bytes low first: 300 is 0x012C and
// becomes vaInt16, 2C, 01.
void TfrxPropDataWriter::WriteInteger(int Value) {
  if (Value >= -128 && Value <= 127) {
    FData += static_cast<char>(vaInt8);
    FData += static_cast<char>(static_cast<std::int8_t>(Value));
  } else if (Value >= -32768 && Value <= 32767) {
    FData += static_cast<char>(vaInt16);
    auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(Value));
    FData += static_cast<char>(v & 0xFF);
    FData += static_cast<char>(v >> 8);
  } else {
    FData += static_cast<char>(vaInt32);
    auto v = static_cast<std::uint32_t>(Value);
    for (int i = 0; i < 4; ++i) FData += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
}

namespace {
// Four length bytes, low first, as Length32 reads them back: 300 gives 2C 01 00 00.
void AppendLength32(String& Data, size_t Length) {
  auto v = static_cast<std::uint32_t>(Length);
  for (int i = 0; i < 4; ++i) Data += static_cast<char>((v >> (8 * i)) & 0xFF);
}
}  // namespace

void TfrxPropDataWriter::WriteString(const String& Value) {
  // The vaString form has one length byte, so 255 bytes is its limit; longer text takes the
  // four-byte form. ReadString accepts both.
  if (Value.size() > 255) {
    WriteLString(Value);
    return;
  }
  FData += static_cast<char>(vaString);
  FData += static_cast<char>(Value.size());
  FData += Value;
}

void TfrxPropDataWriter::WriteLString(const String& Value) {
  FData += static_cast<char>(vaLString);
  AppendLength32(FData, Value.size());
  FData += Value;
}

// The length takes four bytes however short the data is, because the tag has just this one form.
// ReadBinary accepts no other tag.
void TfrxPropDataWriter::WriteBinary(const String& Bytes) {
  FData += static_cast<char>(vaBinary);
  AppendLength32(FData, Bytes.size());
  FData += Bytes;
}

Byte TfrxPropDataReader::ReadByte() {
  if (FPos >= FData.size()) throw EReadError("Stream read error");
  return static_cast<Byte>(FData[FPos++]);
}

String TfrxPropDataReader::ReadBytes(size_t Count) {
  // Count is compared with the bytes left instead of adding it to FPos, so a huge length read from
  // damaged data cannot wrap around. A refused read leaves FPos where it was.
  if (Count > FData.size() - FPos) throw EReadError("Stream read error");
  String s = FData.substr(FPos, Count);
  FPos += Count;
  return s;
}

// Looks at the tag without consuming it, so a caller can choose the read method that then consumes
// and checks the same byte.
Byte TfrxPropDataReader::NextValue() const {
  if (FPos >= FData.size()) throw EReadError("Stream read error");
  return static_cast<Byte>(FData[FPos]);
}

String TfrxPropDataReader::ReadPropName() { return ReadBytes(ReadByte()); }

void TfrxPropDataReader::ReadListBegin() {
  if (ReadByte() != vaList) throw EReadError("Invalid property value");
}

// A list is closed by a vaNull byte, which must be consumed here before the next value can be
// read.
void TfrxPropDataReader::ReadListEnd() {
  if (ReadByte() != vaNull) throw EReadError("Invalid property value");
}

// The narrow forms are sign-extended: vaInt16 followed by FE FF is 0xFFFE and gives -2. 64-bit
// values are not accepted here; ReadLibraryValue handles those.
int TfrxPropDataReader::ReadInteger() {
  Byte tag = ReadByte();
  String b;
  switch (tag) {
    case vaInt8:
      return static_cast<std::int8_t>(ReadByte());
    case vaInt16:
      b = ReadBytes(2);
      return static_cast<std::int16_t>(static_cast<Byte>(b[0]) | (static_cast<Byte>(b[1]) << 8));
    case vaInt32: {
      b = ReadBytes(4);
      std::uint32_t v = 0;
      for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<Byte>(b[static_cast<size_t>(i)]);
      return static_cast<std::int32_t>(v);
    }
    default:
      throw EReadError("Invalid property value");
  }
}

namespace {
// Needs at least four bytes in b. The callers pass the result of ReadBytes(4), which raises when
// fewer are left.
std::uint32_t Length32(const String& b) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<Byte>(b[static_cast<size_t>(i)]);
  return v;
}
}  // namespace

String TfrxPropDataReader::ReadString() {
  Byte tag = ReadByte();
  if (tag == vaString) return ReadBytes(ReadByte());
  if (tag == vaLString) return ReadBytes(Length32(ReadBytes(4)));
  throw EReadError("Invalid property value");
}

String TfrxPropDataReader::ReadBinary() {
  if (ReadByte() != vaBinary) throw EReadError("Invalid property value");
  return ReadBytes(Length32(ReadBytes(4)));
}

// Steps over one value of any shape, going into lists recursively. The length of a value follows
// from its tag, so an unknown tag cannot be passed over and raises.
void TfrxPropDataReader::SkipValue() {
  switch (NextValue()) {
    case vaList:
      ReadListBegin();
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    case vaInt8:
    case vaInt16:
    case vaInt32:
      ReadInteger();
      break;
    case vaString:
    case vaLString:
      ReadString();
      break;
    case vaBinary:
      ReadBinary();
      break;
    default:
      throw EReadError("Invalid property value");
  }
}

// --- serializer ---

TfrxXMLSerializer::TfrxXMLSerializer(TStream* Stream) : FStream(Stream), FErrors(std::make_unique<TStringList>()) {
  // A string list drops duplicates only while it is sorted, so both settings are needed for a
  // repeated message to be kept once. The messages therefore stand in sorted order, not in the
  // order they occurred.
  FErrors->SetSorted(true);
  FErrors->SetDuplicates(dupIgnore);
}

TfrxXMLSerializer::~TfrxXMLSerializer() = default;

void TfrxXMLSerializer::AddError(const String& Text) { FErrors->Add(Text); }


// The result starts with a blank when there is at least one attribute, so callers append it
// directly to a class name or to a preceding attribute.
String TfrxXMLSerializer::PropsToXML(TObject* Obj, const String& Prefix) {
  String out;
  AppendProps(Obj, Prefix, out);
  return out;
}

// Appends one attribute for each stored property of Obj to out. Option objects are flattened by
// recursion with a longer Prefix, so a Name inside Font becomes "Font.Name". The PropData
// attribute, if there is one, comes last at each level.
void TfrxXMLSerializer::AppendProps(TObject* Obj, const String& Prefix, String& out) {
  auto open = [&](std::string_view Name) {
    out += ' ';
    out += Prefix;
    out += Name;
    out += "=\"";
  };
  // Value is copied as it is, so it must already be free of quotes and markup characters: numbers,
  // enumeration names, hex, or text escaped beforehand. Anything else has to go through escaped.
  auto attr = [&](std::string_view Name, std::string_view Value) {
    open(Name);
    out += Value;
    out += '"';
  };
  auto escaped = [&](std::string_view Name, std::string_view Value) {
    open(Name);
    AppendXMLText(out, Value);
    out += '"';
  };
  auto integer = [&](std::string_view Name, Int64 Value) {
    // The longest Int64, -9223372036854775808, takes 20 characters, so the conversion always fits.
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, Value);
    attr(Name, std::string_view(digits, static_cast<size_t>(r.ptr - digits)));
  };
  for (PPropInfo info : GetPropInfos(Obj->ClassType())) {
    if (!IsStoredProp(Obj, info)) continue;
    switch (info->Kind()) {
      case tkInteger:
      case tkChar:
      case tkWChar:
      case tkSet:
      case tkInt64:
        // A set is written as the decimal value of its bit mask, which SetProp reads back as a
        // number.
        if (FStoreDefaults || !IsDefaultPropValue(Obj, info)) integer(info->Name, GetOrdProp(Obj, info));
        break;
      case tkEnumeration:
        if (FStoreDefaults || !IsDefaultPropValue(Obj, info))
          attr(info->Name, GetEnumName(info->PropType, GetOrdProp(Obj, info)));
        break;
      case tkFloat: {
        const double v = GetFloatProp(Obj, info);
        // Whole numbers take the integer route: 12.0 is written as "12", while 0.5 goes through
        // FloatToStr. The 1e15 limit keeps the cast in range and also turns away infinities; NaN
        // fails the first comparison. Negative zero is excluded because an integer would lose its
        // sign. Floats are written without a test against the default.
        if (v == std::trunc(v) && std::fabs(v) < 1e15 && !(v == 0 && std::signbit(v))) integer(info->Name, static_cast<Int64>(v));
        else attr(info->Name, FloatToStr(v));
        break;
      }
      case tkString:
      case tkLString:
      case tkWString: {
        String s = GetStrProp(Obj, info);
        // An empty string counts as the default and is left out unless defaults are stored too.
        if (!s.empty() || FStoreDefaults) escaped(info->Name, s);
        break;
      }
      case tkVariant:
        // VariantToXMLText escapes strings itself; escaping the result again would damage the
        // references it contains.
        attr(info->Name, VariantToXMLText(GetVariantProp(Obj, info)));
        break;
      case tkClass: {
        TObject* o = GetObjectProp(Obj, info);
        if (o == nullptr) break;
        // A component is written as a reference by name, never by content. This test must come
        // before the nested-object branch, which would otherwise write out the whole component and
        // follow its own references.
        if (auto* c = dynamic_cast<TComponent*>(o)) {
          escaped(info->Name, frxComponentRefName(FOwner, c));
        } else if (auto* list = dynamic_cast<TStrings*>(o)) {
          String text = list->Text();
          // The text of a list ends its last line with a line break as well; that one is cut, so
          // the lines a and b are stored as "a&#13;&#10;b". SetProp puts the text back through the
          // "Text" name.
          if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
          escaped(info->Name + ".Text", text);
        } else {
          AppendProps(o, Prefix + info->Name + ".", out);
        }
        break;
      }
      default:
        break;
    }
  }
  // Data without a published property follows as named binary values in one hex attribute. Its
  // name gets Prefix too, so SetProp can follow the path to the object that owns the data.
  if (auto* c = dynamic_cast<TfrxComponent*>(Obj)) {
    TfrxPropDataWriter writer;
    c->WriteDefinedProperties(writer);
    if (!writer.Data().empty()) attr("PropData", BinToHex(writer.Data()));
  } else if (auto* picture = dynamic_cast<TPicture*>(Obj)) {
    // A picture nested in an option object keeps its data in its own PropData.
    const String data = frxPictureData(picture);
    if (!data.empty()) {
      TfrxPropDataWriter writer;
      // ReadPropData accepts just this name for a picture and stops at another one.
      writer.WritePropName("Data");
      writer.WriteBinary(data);
      attr("PropData", BinToHex(writer.Data()));
    }
  }
}

// Expects name="value" pairs with one character between them. In ` Left="10" Top="5"` the first
// quote is at 6, so the name is taken from 0 to 4 without the equals sign, the value is 10, and
// the scan goes on at 11, the T of Top. Names and values are views into Text, so SetProp has to
// copy whatever outlives the call.
void TfrxXMLSerializer::XMLToProps(const String& Text, TObject* Obj) {
  size_t pos = 0;
  const size_t n = Text.size();
  while (pos < n) {
    size_t q = Text.find('"', pos);
    if (q == String::npos || q == pos) break;
    std::string_view rawName(Text.data() + pos, q - pos - 1);
    // Trim and lower-case the name in place of a copy of the text.
    while (!rawName.empty() && static_cast<unsigned char>(rawName.front()) <= ' ') rawName.remove_prefix(1);
    while (!rawName.empty() && static_cast<unsigned char>(rawName.back()) <= ' ') rawName.remove_suffix(1);
    if (rawName.empty()) break;
    size_t q2 = Text.find('"', q + 1);
    // A value without its closing quote runs to the end of the text; pos then passes n and the
    // loop ends.
    if (q2 == String::npos) q2 = n;
    std::string_view value(Text.data() + q + 1, q2 - q - 1);
    // The exception is caught for each attribute, so a bad value costs that one property and the
    // rest of the object is still read.
    try {
      SetProp(Obj, rawName, value);
    } catch (const Exception& e) {
      AddError(e.Message());
    }
    // Skips the closing quote and the one separator after it. Further blanks are trimmed from the
    // next name.
    pos = q2 + 2;
  }
}

// The object that holds the last property of a dotted path ("Font.Name": the font), with
// Path cut to that property's name; null when a step is no object property or empty.
static TObject* frxPropPathOwner(TObject* Obj, std::string_view& Path) {
  // Each round takes one step of the path, and the search starts again on what is left. When null
  // is returned Path may already be partly cut, so callers must not use it then.
  for (size_t dot = Path.find('.'); dot != std::string_view::npos; dot = Path.find('.')) {
    PPropInfo info = GetPropInfo(Obj, Path.substr(0, dot));
    if (info == nullptr || info->Kind() != tkClass) return nullptr;
    Obj = GetObjectProp(Obj, info);
    if (Obj == nullptr) return nullptr;
    Path.remove_prefix(dot + 1);
  }
  return Obj;
}

// The order of the tests matters: one-letter names, then the dotted path, then the special names
// "text" and "propdata", and published properties last. Unknown names are ignored without an
// error, so text with attributes this program does not know still loads.
void TfrxXMLSerializer::SetProp(TObject* Obj, std::string_view Name, std::string_view Value) {
  if (Name.size() == 1) {
    auto* c = dynamic_cast<TfrxComponent*>(Obj);
    // Setting bit 0x20 lower-cases an ASCII letter: L is 0x4C and becomes 0x6C, l. AppendProps
    // writes the full names; these short ones are only understood on reading. For an object that
    // is no TfrxComponent the four position letters are consumed without effect.
    switch (Name[0] | 0x20) {
      case 'l':
        if (c) c->SetLeft(frxStrToFloat(String(Value)));
        return;
      case 't':
        if (c) c->SetTop(frxStrToFloat(String(Value)));
        return;
      case 'w':
        if (c) c->SetWidth(frxStrToFloat(String(Value)));
        return;
      case 'h':
        if (c) c->SetHeight(frxStrToFloat(String(Value)));
        return;
      case 'x': {
        // Sets the lines of a Memo property when the object has one that is a string list;
        // otherwise the attribute is dropped.
        PPropInfo memo = GetPropInfo(Obj, "Memo");
        if (memo != nullptr && memo->Kind() == tkClass)
          if (auto* list = dynamic_cast<TStrings*>(GetObjectProp(Obj, memo))) list->SetText(UnescapeXMLText(Value));
        return;
      }
      default:
        break;
    }
  }
  std::string_view last = Name;
  TObject* cur = frxPropPathOwner(Obj, last);
  if (cur == nullptr) return;
  // For "Memo.Text" the path walk ends at the list itself with "Text" left over. Only string lists
  // are caught here; an object with an ordinary Text property goes on to the general case below.
  if (SameText(last, "text")) {
    if (auto* list = dynamic_cast<TStrings*>(cur)) {
      list->SetText(UnescapeXMLText(Value));
      return;
    }
  }
  if (SameText(last, "propdata")) {
    ReadPropData(cur, Value);
    return;
  }
  PPropInfo info = GetPropInfo(cur, last);
  if (info == nullptr || !info->Writable()) return;
  switch (info->Kind()) {
    case tkEnumeration: {
      int ord = 0;
      // A number is taken as the ordinal, anything else as a name. An unknown name leaves the
      // property as it was and reports nothing.
      if (TryStrToInt(Value, ord)) {
        SetOrdProp(cur, info, ord);
      } else {
        int v = GetEnumValue(info->PropType, Value);
        if (v >= 0) SetOrdProp(cur, info, v);
      }
      break;
    }
    case tkFloat:
      SetFloatProp(cur, info, frxStrToFloat(String(Value)));
      break;
    case tkString:
    case tkLString:
    case tkWString:
      SetStrProp(cur, info, UnescapeXMLText(Value));
      break;
    case tkClass:
      // The component named here may come later in the tree, so the name is kept until
      // FixupReferences runs. The object in cur must stay alive until then.
      FFixups.push_back(TFixupItem{cur, info, UnescapeXMLText(Value)});
      break;
    case tkVariant:
      // The attribute carries no type, so the variant comes back as a string: an integer 5 is
      // written as "5" and read as that text.
      SetVariantProp(cur, info, Variant(UnescapeXMLText(Value)));
      break;
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkSet:
    case tkInt64:
      SetOrdProp(cur, info, StrToInt64(Value));
      break;
    default:
      break;
  }
}

// The decoded bytes are a run of names, each followed by its tagged value. An object that is
// neither a component nor a picture has no such data, and the attribute is ignored.
void TfrxXMLSerializer::ReadPropData(TObject* Obj, std::string_view Hex) {
  auto* c = dynamic_cast<TfrxComponent*>(Obj);
  auto* picture = dynamic_cast<TPicture*>(Obj);
  if (c == nullptr && picture == nullptr) return;
  String bytes;
  HexToBin(Hex, bytes);
  TfrxPropDataReader reader(std::move(bytes));
  // The first failure ends the decoding; what was read so far stays.
  try {
    while (!reader.AtEnd()) {
      String name = reader.ReadPropName();
      if (c != nullptr) {
        // A refused name ends the loop instead of being skipped, so the values after it are not
        // read either.
        if (!c->ReadDefinedProperty(name, reader)) break;
      } else {
        if (name != "Data") break;
        frxSetPictureData(picture, reader.ReadBinary());
      }
    }
  } catch (const Exception&) {
  }
}

void TfrxXMLSerializer::FixupReferences() {
  std::vector<TFixupItem> fixups;
  // The list is taken over first, so FFixups is already empty if something below raises, and
  // entries added meanwhile wait for the next call instead of disturbing this loop.
  fixups.swap(FFixups);
  for (const TFixupItem& f : fixups) {
    // The owner's own objects are tried first; the wider search follows and may raise, which
    // counts as not found.
    TComponent* found = FOwner != nullptr ? FOwner->FindObject(f.Value) : nullptr;
    if (found == nullptr) {
      try {
        found = frxFindComponent(FOwner, f.Value);
      } catch (const Exception&) {
        found = nullptr;
      }
    }
    // An unresolved name leaves the property unchanged and adds no error.
    if (found == nullptr) continue;
    try {
      SetObjectProp(f.Obj, f.Prop, found);
    } catch (const Exception& e) {
      AddError(e.Message());
    }
  }
}

void TfrxXMLSerializer::WriteTree(TfrxComponent* Obj, TfrxXMLItem* Item, bool SaveChildren) {
  Item->SetName(Obj->ClassName());
  // The flag is remembered so that an object already being written by a caller keeps it
  // afterwards.
  const bool wasWriting = Obj->IsWriting();
  Obj->IncludeState(csWriting);
  String text = "Name=\"" + EscapeXMLText(Obj->Name()) + "\"";
  try {
    text += PropsToXML(Obj);
  } catch (...) {
    if (!wasWriting) Obj->ExcludeState(csWriting);
    throw;
  }
  // The flag covers the object's own properties and is gone before the children are written,
  // unless a caller had set it. frxWriteCollection asks the report for this state when it chooses
  // its form, so moving this line would change the data written for children.
  if (!wasWriting) Obj->ExcludeState(csWriting);
  Item->SetText(std::move(text));
  if (SaveChildren)
    for (TfrxComponent* child : Obj->Objects()) WriteTree(child, Item->Add(), true);
}

void TfrxXMLSerializer::WriteRootComponent(TfrxComponent* Root, bool SaveChildren, TfrxXMLItem* Item) {
  // References are named relative to the owner, so it has to be set before the first property is
  // written.
  if (FOwner == nullptr) FOwner = Root;
  if (Item != nullptr) {
    WriteTree(Root, Item, SaveChildren);
    return;
  }
  // Straight into the stream, as an indented document would write the same tree.
  String buffer;
  buffer.reserve(1 << 16);
  buffer += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
  WriteElement(Root, 0, SaveChildren, buffer);
  // WriteElement may have sent parts of the buffer already; this writes the remainder, which holds
  // at least the root's last line.
  FStream->WriteBuffer(buffer.data(), static_cast<Int64>(buffer.size()));
}

// The streaming counterpart of WriteTree: the same class name, Name attribute and properties, but
// appended as finished text. Out is shared by all levels of the recursion.
void TfrxXMLSerializer::WriteElement(TfrxComponent* Obj, int Indent, bool SaveChildren, String& Out) {
  Out.append(static_cast<size_t>(Indent), ' ');
  Out += '<';
  Out += Obj->ClassName();
  Out += " Name=\"";
  Out += EscapeXMLText(Obj->Name());
  Out += '"';
  const bool wasWriting = Obj->IsWriting();
  Obj->IncludeState(csWriting);
  try {
    AppendProps(Obj, String(), Out);
  } catch (...) {
    if (!wasWriting) Obj->ExcludeState(csWriting);
    throw;
  }
  if (!wasWriting) Obj->ExcludeState(csWriting);
  const bool children = SaveChildren && !Obj->Objects().empty();
  Out += children ? ">\r\n" : "/>\r\n";
  if (!children) return;
  for (TfrxComponent* child : Obj->Objects()) WriteElement(child, Indent + 2, true, Out);
  // Once past 65536 bytes the text goes to the stream and the buffer is emptied. That can happen
  // at any level because callers further up only append to Out and keep no positions in it. The
  // test runs after an element's children, so the buffer can grow beyond the limit in between.
  if (Out.size() > (1 << 16)) {
    FStream->WriteBuffer(Out.data(), static_cast<Int64>(Out.size()));
    Out.clear();
  }
  Out.append(static_cast<size_t>(Indent), ' ');
  Out += "</";
  Out += Obj->ClassName();
  Out += ">\r\n";
}

void TfrxXMLSerializer::ReadTree(TfrxComponent* Obj, TfrxXMLItem* Item, std::vector<TfrxComponent*>& Read,
                                 bool IsRoot) {
  (void)IsRoot;
  // The flag is set and the object recorded before its attributes are read, so ReadRootComponent
  // can clear the flag again even when something below raises. Parents stand before their children
  // in Read.
  Obj->IncludeState(csLoading);
  Read.push_back(Obj);
  XMLToProps(Item->Text(), Obj);
  for (int i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* childItem = Item->Items(i);
    TClass cls = GetClass(childItem->Name());
    // A class that is unknown, is no report component or cannot be created is recorded as an error
    // and skipped together with its whole subtree; its siblings are still read.
    if (cls == nullptr || !cls->InheritsFrom(TfrxComponent::StaticClass()) || cls->Factory == nullptr) {
      AddError(frxResString("xrCantFindClass") + " " + childItem->Name());
      continue;
    }
    auto* child = CreateAs<TfrxComponent>(cls, Obj);
    if (child == nullptr) {
      AddError(frxResString("xrCantFindClass") + " " + childItem->Name());
      continue;
    }
    ReadTree(child, childItem, Read, false);
  }
}

void TfrxXMLSerializer::ReadRootComponent(TfrxComponent* Root, TfrxXMLItem* Item) {
  if (FOwner == nullptr) FOwner = Root;
  // Declared outside the block because Item points into the document and must stay valid until
  // ReadTree is done.
  std::unique_ptr<TfrxXMLDocument> doc;
  if (Item == nullptr) {
    doc = std::make_unique<TfrxXMLDocument>();
    doc->LoadFromStream(FStream);
    Item = doc->Root();
  }
  std::vector<TfrxComponent*> read;
  try {
    ReadTree(Root, Item, read, true);
    // Runs once the whole tree exists, so references to objects further down can be resolved, and
    // before the Loaded calls below, which can then rely on them.
    FixupReferences();
  } catch (...) {
    for (TfrxComponent* c : read) c->ExcludeState(csLoading);
    throw;
  }
  // Each object loses its loading flag just before its own Loaded call, parents first, so objects
  // later in the list still count as loading at that moment. Loaded is not called for a report.
  for (TfrxComponent* c : read) {
    c->ExcludeState(csLoading);
    if (dynamic_cast<TfrxReport*>(c) == nullptr) c->Loaded();
  }
}

// The class name followed by the attributes, without brackets, the Name attribute or children.
// ReadObjectItem takes the same form.
String TfrxXMLSerializer::WriteObjectItem(TfrxComponent* Obj) {
  if (FOwner == nullptr) FOwner = Obj;
  return Obj->ClassName() + PropsToXML(Obj);
}

void TfrxXMLSerializer::WriteComponent(TfrxComponent* Obj) {
  FStream->WriteString("<" + WriteObjectItem(Obj) + "/>");
}

TfrxComponent* TfrxXMLSerializer::ReadComponent(TfrxComponent* AOwner) {
  TfrxXMLItem item;
  {
    // The reader buffers ahead and puts the stream back just after the last consumed character
    // when it is destroyed. The inner block makes that happen at once, so another component can
    // follow in the same stream.
    TfrxXMLReader reader(FStream);
    reader.ReadRootItem(&item, true);
  }
  return ReadObjectItem(AOwner, item.Name() + " " + item.Text());
}

// Blank text gives null, while a class that is no report component raises. This differs from
// ReadTree, which records the problem and goes on.
TfrxComponent* TfrxXMLSerializer::ReadObjectItem(TfrxComponent* AOwner, const String& Text) {
  String t = Trim(Text);
  if (t.empty()) return nullptr;
  size_t blank = t.find(' ');
  String className = t.substr(0, blank);
  String attrs = blank == String::npos ? String() : t.substr(blank + 1);
  TClass cls = FindClass(className);
  if (!cls->InheritsFrom(TfrxComponent::StaticClass())) throw EClassNotFound("Class " + className + " not found");
  auto* obj = CreateAs<TfrxComponent>(cls, AOwner);
  if (obj == nullptr) throw EClassNotFound("Class " + className + " not found");
  // References are looked up from AOwner. The serializer keeps this owner after the call, unlike
  // in ReadCollectionItem.
  FOwner = AOwner;
  obj->IncludeState(csLoading);
  XMLToProps(attrs, obj);
  FixupReferences();
  obj->ExcludeState(csLoading);
  if (dynamic_cast<TfrxReport*>(obj) == nullptr) obj->Loaded();
  return obj;
}

void TfrxXMLSerializer::ReadCollectionItem(TfrxComponent* AOwner, TCollectionItem* Item, const String& Text) {
  // The owner is switched just for this item. Its references are resolved at once, so the
  // components they name must exist already; fix-ups still waiting from earlier reads are resolved
  // against AOwner in the same pass.
  TfrxComponent* saved = FOwner;
  FOwner = AOwner;
  XMLToProps(Text, Item);
  FixupReferences();
  FOwner = saved;
}

namespace {

// 80-bit extended floats of the class library's streams.
String ExtendedBytes(double Value) {
  String out(10, '\0');
  // Ten zero bytes stand for zero; infinities and NaNs are stored as zero as well.
  if (Value == 0 || !std::isfinite(Value)) return out;
  const bool negative = Value < 0;
  int e = 0;
  const double m = std::frexp(std::fabs(Value), &e);  // m in [0.5, 1)
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));
  // The format counts from a mantissa in [1, 2) while frexp gives [0.5, 1), hence e - 1, plus the
  // bias of 16383. For 1.0, m is 0.5 and e is 1: the mantissa is 2^63 with its leading bit stored,
  // the exponent 0x3FFF, and the bytes are seven 00, then 80 FF 3F.
  const int exponent = e - 1 + 16383;
  for (int i = 0; i < 8; ++i) out[static_cast<size_t>(i)] = static_cast<char>((mantissa >> (8 * i)) & 0xFF);
  const unsigned top = static_cast<unsigned>(exponent) | (negative ? 0x8000u : 0u);
  out[8] = static_cast<char>(top & 0xFF);
  out[9] = static_cast<char>(top >> 8);
  return out;
}

// Starts at the last byte, the highest one: 2C 01 gives 300. Empty input gives 0. Eight bytes are
// the most that fit.
std::uint64_t LittleEndian(const String& Bytes) {
  std::uint64_t v = 0;
  for (size_t i = Bytes.size(); i-- > 0;) v = (v << 8) | static_cast<Byte>(Bytes[i]);
  return v;
}

double ExtendedValue(const String& Bytes) {
  const std::uint64_t mantissa = LittleEndian(Bytes.substr(0, 8));
  const unsigned top = static_cast<unsigned>(LittleEndian(Bytes.substr(8, 2)));
  const int exponent = static_cast<int>(top & 0x7FFF);
  if (exponent == 0x7FFF) return 0;  // infinities and NaNs are no stored values
  // The mantissa is a whole number whose unit bit is bit 63, hence the extra -63: 2^63 with
  // exponent 16383 gives 1.0 again. An exponent field of 0 marks denormal numbers, which scale as
  // if it were 1.
  const double v = std::ldexp(static_cast<double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
  return (top & 0x8000) != 0 ? -v : v;
}

// A string of the class library's streams: the older storage of characters above 127
// (byte 1, then the character - 128) undone, then read as GBK unless it is UTF-8.
String LibraryText(const String& Bytes) {
  // The pair 01 64 becomes the single byte E4, as 100 + 128 is 228. A lone 01 at the end stays.
  // The UTF-8 test has to come after this, when the high bytes are back in place.
  String out;
  out.reserve(Bytes.size());
  for (size_t i = 0; i < Bytes.size(); ++i) {
    if (Bytes[i] == '\x01' && i + 1 < Bytes.size()) {
      out += static_cast<char>(static_cast<Byte>(Bytes[i + 1]) + 128);
      ++i;
    } else {
      out += Bytes[i];
    }
  }
  return IsValidUtf8(out) ? out : GbkToUtf8(out);
}

// Tag tells which field counts: Int for integers, Float for floats, currency and dates, Names for
// a set, and Text for strings, identifiers and binary data. Lists and collections leave nothing
// but the tag.
struct TLibraryValue {
  Byte Tag = vaNull;
  Int64 Int = 0;
  double Float = 0;
  String Text;
  std::vector<String> Names;  // of a set
};

// Reads one whole value, including forms that TfrxPropDataReader itself does not know. Values
// nobody needs must be read to their end as well, since the next name starts right after them.
TLibraryValue ReadLibraryValue(TfrxPropDataReader& R) {
  TLibraryValue v;
  // The tag is only looked at here because ReadInteger and ReadString consume it themselves. For
  // the other tags the ReadByte after this switch does so.
  v.Tag = R.NextValue();
  auto length32 = [&R] { return static_cast<size_t>(LittleEndian(R.ReadBytes(4))); };
  switch (v.Tag) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
      v.Int = R.ReadInteger();
      return v;
    case vaString:
    case vaLString:
      v.Text = LibraryText(R.ReadString());
      return v;
    default:
      break;
  }
  R.ReadByte();
  switch (v.Tag) {
    case vaNull:
    case vaNil:
    case vaFalse:
    case vaTrue:
      break;
    case vaExtended:
      v.Float = ExtendedValue(R.ReadBytes(10));
      break;
    case vaSingle: {
      const auto bits = static_cast<std::uint32_t>(LittleEndian(R.ReadBytes(4)));
      float f;
      std::memcpy(&f, &bits, 4);
      v.Float = f;
      break;
    }
    case vaCurrency:
    case vaDate:
    case vaInt64: {
      const std::uint64_t bits = LittleEndian(R.ReadBytes(8));
      v.Int = static_cast<Int64>(bits);
      // Currency is a 64-bit integer in ten-thousandths: 123400 is 12.34.
      if (v.Tag == vaCurrency) v.Float = static_cast<double>(v.Int) / 10000.0;
      // A date is stored as the bit pattern of a double, so the bits are copied rather than
      // converted.
      if (v.Tag == vaDate) std::memcpy(&v.Float, &bits, 8);
      break;
    }
    case vaIdent:
      v.Text = R.ReadBytes(R.ReadByte());
      break;
    case vaSet:
      // The names of a set follow each other, each with a length byte, until an empty one ends
      // them.
      for (String name = R.ReadBytes(R.ReadByte()); !name.empty(); name = R.ReadBytes(R.ReadByte()))
        v.Names.push_back(name);
      break;
    case vaWString: {
      // The length counts 16-bit units, not bytes, hence the factor of 2.
      const String units = R.ReadBytes(length32() * 2);
      std::u32string text;
      for (size_t i = 0; i + 1 < units.size(); i += 2) {
        char32_t c = static_cast<Byte>(units[i]) | (static_cast<Byte>(units[i + 1]) << 8);
        // Joins a surrogate pair into one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200,
        // which is 0x1F600. A unit without its partner is passed on unchanged.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < units.size()) {
          const char32_t low = static_cast<Byte>(units[i + 2]) | (static_cast<Byte>(units[i + 3]) << 8);
          if (low >= 0xDC00 && low < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
          }
        }
        text += c;
      }
      v.Text = Utf32ToUtf8(text);
      break;
    }
    case vaUTF8String:
      v.Text = R.ReadBytes(length32());
      break;
    case vaBinary:
      v.Text = R.ReadBytes(length32());
      break;
    case vaList:
      while (!R.EndOfList()) ReadLibraryValue(R);
      R.ReadListEnd();
      break;
    case vaCollection:
      while (!R.EndOfList()) {
        // An item may have an order number before its list. The contents of a nested collection
        // are read just to get past them and are not kept.
        if (R.NextValue() != vaList) R.ReadInteger();
        R.ReadListBegin();
        while (!R.EndOfList()) {
          R.ReadPropName();
          ReadLibraryValue(R);
        }
        R.ReadListEnd();
      }
      R.ReadListEnd();
      break;
    default:
      throw EReadError("Invalid property value");
  }
  return v;
}

bool IsIntegerTag(Byte Tag) { return Tag == vaInt8 || Tag == vaInt16 || Tag == vaInt32 || Tag == vaInt64; }

// vaNil is an Empty variant and vaNull a Null one; WriteLibraryProps keeps the same distinction.
// Tags without a case of their own yield Text, which is empty for sets and lists.
Variant LibraryVariant(const TLibraryValue& V) {
  switch (V.Tag) {
    case vaNil: return Variant();
    case vaNull: return Variant::NullValue();
    case vaFalse: return Variant(false);
    case vaTrue: return Variant(true);
    case vaInt8:
    case vaInt16:
    case vaInt32: return Variant(static_cast<int>(V.Int));
    case vaInt64: return Variant(V.Int);
    case vaDate: return VarFromDateTime(V.Float);
    case vaExtended:
    case vaSingle:
    case vaCurrency: return Variant(V.Float);
    default: return Variant(V.Text);
  }
}

// One property of a collection item as the class library streamed it; names of other
// properties (a newer or older item class) are passed over.
void SetLibraryProp(TObject* Obj, const String& Name, const TLibraryValue& V, TfrxReport* Report) {
  // A value whose tag does not suit the kind of property is ignored in the cases below, so the
  // property keeps what it had and the rest of the item can still be read.
  std::string_view last = Name;
  TObject* cur = frxPropPathOwner(Obj, last);
  if (cur == nullptr) return;
  PPropInfo info = GetPropInfo(cur, last);
  if (info == nullptr || !info->Writable()) return;
  switch (info->Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkInt64:
      if (IsIntegerTag(V.Tag)) SetOrdProp(cur, info, V.Int);
      break;
    case tkEnumeration:
      // Booleans are enumerations in the property information but have tags of their own in the
      // stream. Other enumerations come as a number or a name, and an unknown name changes
      // nothing.
      if (V.Tag == vaFalse || V.Tag == vaTrue) SetOrdProp(cur, info, V.Tag == vaTrue ? 1 : 0);
      else if (IsIntegerTag(V.Tag)) SetOrdProp(cur, info, V.Int);
      else if (V.Tag == vaIdent && GetEnumValue(info->PropType, V.Text) >= 0)
        SetOrdProp(cur, info, GetEnumValue(info->PropType, V.Text));
      break;
    case tkSet:
      if (V.Tag == vaSet && info->PropType->CompType != nullptr) {
        Int64 bits = 0;
        for (const String& n : V.Names) {
          const int e = info->PropType->CompType->EnumValue(n);
          // Bits count from the element type's lowest value: with a MinValue of 0, the elements 0
          // and 2 give the mask 5. Unknown names are left out of the mask.
          if (e >= 0) bits |= Int64{1} << (e - info->PropType->CompType->MinValue);
        }
        SetOrdProp(cur, info, bits);
      }
      break;
    case tkFloat:
      // A float property may have been stored as an integer, so integer tags are accepted too.
      if (IsIntegerTag(V.Tag)) SetFloatProp(cur, info, static_cast<double>(V.Int));
      else if (V.Tag == vaExtended || V.Tag == vaSingle || V.Tag == vaCurrency || V.Tag == vaDate)
        SetFloatProp(cur, info, V.Float);
      break;
    case tkString:
    case tkLString:
    case tkWString:
      if (V.Tag == vaString || V.Tag == vaLString || V.Tag == vaWString || V.Tag == vaUTF8String)
        SetStrProp(cur, info, V.Text);
      break;
    case tkVariant:
      SetVariantProp(cur, info, LibraryVariant(V));
      break;
    case tkClass:
      if (V.Tag == vaNil) {
        SetObjectProp(cur, info, nullptr);
      } else if (V.Tag == vaIdent) {
        // Objects of the report may not be read yet: the load's own fix-ups resolve them.
        if (Report != nullptr && Report->XMLSerializer() != nullptr) {
          Report->XMLSerializer()->AddFixup(cur, info, V.Text);
        } else {
          // No load is under way, so nothing would resolve a fix-up later; the component is looked
          // up now, and a missing one leaves the property unchanged.
          TComponent* found = Report != nullptr ? Report->FindObject(V.Text) : nullptr;
          if (found == nullptr) found = frxFindComponent(Report, V.Text);
          if (found != nullptr) SetObjectProp(cur, info, found);
        }
      }
      break;
    default:
      break;
  }
}

void WriteLittleEndian64(TfrxPropDataWriter& W, std::uint64_t Bits) {
  for (int i = 0; i < 8; ++i) W.WriteByte(static_cast<Byte>((Bits >> (8 * i)) & 0xFF));
}

// An integer in the smallest tag that holds it, 64 bits beyond 32.
void WriteLibraryInteger(TfrxPropDataWriter& W, Int64 Value) {
  // 2147483647 still goes through WriteInteger; 2147483648 takes vaInt64 and eight bytes. Such a
  // value must be read with ReadLibraryValue, as ReadInteger refuses the tag.
  if (Value >= INT32_MIN && Value <= INT32_MAX) {
    W.WriteInteger(static_cast<int>(Value));
  } else {
    W.WriteByte(vaInt64);
    WriteLittleEndian64(W, static_cast<std::uint64_t>(Value));
  }
}

// A length byte and at most 255 bytes of the text (names of enumerations, sets, objects).
void WriteShortText(TfrxPropDataWriter& W, std::string_view Text) {
  Text = Text.substr(0, 255);
  W.WriteByte(static_cast<Byte>(Text.size()));
  W.WriteBytes(Text);
}

// Writes name and value pairs that SetLibraryProp can apply. Option objects are flattened into
// dotted names, components become identifiers, and null references and string lists are passed
// over.
void WriteLibraryProps(TfrxPropDataWriter& W, TObject* Obj, const String& Prefix, TfrxReport* Report) {
  for (PPropInfo info : GetPropInfos(Obj->ClassType())) {
    if (!IsStoredProp(Obj, info)) continue;
    const String name = Prefix + info->Name;
    if (info->Kind() == tkClass) {
      TObject* o = GetObjectProp(Obj, info);
      if (auto* c = dynamic_cast<TComponent*>(o)) {
        W.WritePropName(name);
        W.WriteByte(vaIdent);
        WriteShortText(W, frxComponentRefName(Report, c));
      } else if (o != nullptr && dynamic_cast<TStrings*>(o) == nullptr) {
        WriteLibraryProps(W, o, name + ".", Report);
      }
      continue;
    }
    // Values left out here come back only as the defaults of a newly added item. Variants are
    // written even when they equal the default.
    if (info->Kind() != tkVariant && IsDefaultPropValue(Obj, info)) continue;
    switch (info->Kind()) {
      case tkInteger:
      case tkChar:
      case tkWChar:
        W.WritePropName(name);
        W.WriteInteger(static_cast<int>(GetOrdProp(Obj, info)));
        break;
      case tkInt64:
        W.WritePropName(name);
        WriteLibraryInteger(W, GetOrdProp(Obj, info));
        break;
      case tkEnumeration: {
        const Int64 v = GetOrdProp(Obj, info);
        W.WritePropName(name);
        if (SameText(info->PropType->Name, "Boolean")) {
          W.WriteByte(v != 0 ? vaTrue : vaFalse);
        } else {
          W.WriteByte(vaIdent);
          WriteShortText(W, GetEnumName(info->PropType, static_cast<int>(v)));
        }
        break;
      }
      case tkSet: {
        const Int64 v = GetOrdProp(Obj, info);
        const PTypeInfo element = info->PropType->CompType;
        // Must be decided before the name is written; a name without a value would shift
        // everything after it.
        if (element == nullptr) break;
        W.WritePropName(name);
        W.WriteByte(vaSet);
        // The mask has 64 bits, so the loop stops there even if the element type has a wider
        // range.
        for (Int64 e = element->MinValue; e <= element->MaxValue && e - element->MinValue < 64; ++e) {
          if ((v & (Int64{1} << (e - element->MinValue))) != 0) WriteShortText(W, element->EnumName(e));
        }
        // An empty name ends the set, as ReadLibraryValue expects.
        W.WriteByte(0);
        break;
      }
      case tkFloat:
        W.WritePropName(name);
        W.WriteByte(vaExtended);
        W.WriteBytes(ExtendedBytes(GetFloatProp(Obj, info)));
        break;
      case tkString:
      case tkLString:
      case tkWString:
        W.WritePropName(name);
        W.WriteString(GetStrProp(Obj, info));
        break;
      case tkVariant: {
        const Variant v = GetVariantProp(Obj, info);
        W.WritePropName(name);
        // The mirror of LibraryVariant, though narrower types are not kept apart: the small
        // integer types come back as a plain integer, and single and currency values as a double.
        switch (v.VType()) {
          case varEmpty: W.WriteByte(vaNil); break;
          case varNull: W.WriteByte(vaNull); break;
          case varBoolean: W.WriteByte(v.AsBoolean() ? vaTrue : vaFalse); break;
          case varSmallint:
          case varInteger:
          case varShortInt:
          case varByte:
          case varWord: W.WriteInteger(v.AsInteger()); break;
          case varInt64: WriteLibraryInteger(W, v.AsInt64()); break;
          case varDate: {
            const double d = v.AsDouble();
            std::uint64_t bits;
            std::memcpy(&bits, &d, 8);
            W.WriteByte(vaDate);
            WriteLittleEndian64(W, bits);
            break;
          }
          case varSingle:
          case varDouble:
          case varCurrency:
            W.WriteByte(vaExtended);
            W.WriteBytes(ExtendedBytes(v.AsDouble()));
            break;
          default: W.WriteString(v.AsString()); break;
        }
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace

void frxWriteCollection(TCollection* Collection, TfrxPropDataWriter& Writer, TfrxReport* Report) {
  // With a report that is not being written, items are stored property by property under
  // vaCollection. Without a report, or while it is being written, each item becomes a list holding
  // its attribute text. frxReadCollection recognises either by the first tag.
  if (Report != nullptr && !Report->IsWriting()) {
    Writer.WriteByte(vaCollection);
    for (int i = 0; i < Collection->Count(); ++i) {
      Writer.WriteListBegin();
      WriteLibraryProps(Writer, Collection->Items(i), String(), Report);
      Writer.WriteListEnd();
    }
    // A collection is closed by the same mark as a list.
    Writer.WriteListEnd();
    return;
  }
  // Needs no stream, as PropsToXML only builds text. The owner is set so that references are named
  // relative to the report.
  TfrxXMLSerializer serializer(nullptr);
  serializer.SetOwner(Report);
  Writer.WriteListBegin();
  for (int i = 0; i < Collection->Count(); ++i) {
    Writer.WriteListBegin();
    Writer.WriteLString(serializer.PropsToXML(Collection->Items(i)));
    Writer.WriteListEnd();
  }
  Writer.WriteListEnd();
}

void frxReadCollection(TCollection* Collection, TfrxPropDataReader& Reader, TfrxReport* Report) {
  // The old items are gone before the first byte is checked, so damaged data leaves the collection
  // with just the items read until then.
  Collection->Clear();
  if (Reader.NextValue() == vaCollection) {
    Reader.ReadByte();
    while (!Reader.EndOfList()) {
      if (Reader.NextValue() != vaList) Reader.ReadInteger();  // an item's order number, not needed
      TCollectionItem* item = Collection->Add();
      Reader.ReadListBegin();
      while (!Reader.EndOfList()) {
        const String name = Reader.ReadPropName();
        // ReadLibraryValue consumes the whole value even when the property turns out to be
        // unknown, which keeps the reader at the next name.
        SetLibraryProp(item, name, ReadLibraryValue(Reader), Report);
      }
      Reader.ReadListEnd();
    }
    Reader.ReadListEnd();
    return;
  }
  Reader.ReadListBegin();
  while (!Reader.EndOfList()) {
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) {
      String text = Reader.ReadString();
      TCollectionItem* item = Collection->Add();
      // While the report is loading, the item's references join the fix-ups of that load and are
      // resolved once the tree is complete. Otherwise a temporary serializer resolves them at
      // once, and no stream is needed for that.
      if (Report != nullptr && Report->XMLSerializer() != nullptr) {
        Report->XMLSerializer()->XMLToProps(text, item);
      } else {
        TfrxXMLSerializer serializer(nullptr);
        serializer.ReadCollectionItem(Report, item, text);
      }
    }
    Reader.ReadListEnd();
  }
  Reader.ReadListEnd();
}

// The layout is one length byte, the graphic's class name, then the image bytes: with a name of 7
// letters the image starts at offset 8. A missing or empty graphic gives an empty string, and
// AppendProps then writes no data for it.
String frxPictureData(TPicture* Picture) {
  TGraphic* g = Picture != nullptr ? Picture->Graphic() : nullptr;
  if (g == nullptr || g->Empty()) return String();
  const TBytes bytes = g->SaveToBytes();
  const String name = g->ClassName();
  String data(1, static_cast<char>(name.size()));
  data += name;
  data.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return data;
}

void frxSetPictureData(TPicture* Picture, const String& Data) {
  const size_t len = Data.empty() ? 0 : static_cast<unsigned char>(Data[0]);
  // Data that is empty or too short for the announced class name leaves the picture unchanged.
  if (Data.size() < 1 + len) return;
  TClass kind = FindClass(Data.substr(1, len));
  if (kind == nullptr) return;
  std::unique_ptr<TGraphic> g(CreateAs<TGraphic>(kind));
  if (g == nullptr) return;
  g->LoadFromBytes(reinterpret_cast<const std::uint8_t*>(Data.data()) + 1 + len, Data.size() - 1 - len);
  // The local pointer still owns the graphic and frees it on return, so the picture must not hold
  // on to the pointer it is given.
  Picture->SetGraphic(g.get());
}
