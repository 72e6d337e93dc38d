#include "report/model/frxXMLSerializer.h"

#include <charconv>
#include <cmath>
#include <cstring>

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
  String n = Name.substr(0, 255);
  FData += static_cast<char>(n.size());
  FData += n;
}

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
void AppendLength32(String& Data, size_t Length) {
  auto v = static_cast<std::uint32_t>(Length);
  for (int i = 0; i < 4; ++i) Data += static_cast<char>((v >> (8 * i)) & 0xFF);
}
}  // namespace

void TfrxPropDataWriter::WriteString(const String& Value) {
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
  if (Count > FData.size() - FPos) throw EReadError("Stream read error");
  String s = FData.substr(FPos, Count);
  FPos += Count;
  return s;
}

Byte TfrxPropDataReader::NextValue() const {
  if (FPos >= FData.size()) throw EReadError("Stream read error");
  return static_cast<Byte>(FData[FPos]);
}

String TfrxPropDataReader::ReadPropName() { return ReadBytes(ReadByte()); }

void TfrxPropDataReader::ReadListBegin() {
  if (ReadByte() != vaList) throw EReadError("Invalid property value");
}

void TfrxPropDataReader::ReadListEnd() {
  if (ReadByte() != vaNull) throw EReadError("Invalid property value");
}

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
  FErrors->SetSorted(true);
  FErrors->SetDuplicates(dupIgnore);
}

TfrxXMLSerializer::~TfrxXMLSerializer() = default;

void TfrxXMLSerializer::AddError(const String& Text) { FErrors->Add(Text); }


String TfrxXMLSerializer::PropsToXML(TObject* Obj, const String& Prefix) {
  String out;
  AppendProps(Obj, Prefix, out);
  return out;
}

void TfrxXMLSerializer::AppendProps(TObject* Obj, const String& Prefix, String& out) {
  auto open = [&](std::string_view Name) {
    out += ' ';
    out += Prefix;
    out += Name;
    out += "=\"";
  };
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
        if (FStoreDefaults || !IsDefaultPropValue(Obj, info)) integer(info->Name, GetOrdProp(Obj, info));
        break;
      case tkEnumeration:
        if (FStoreDefaults || !IsDefaultPropValue(Obj, info))
          attr(info->Name, GetEnumName(info->PropType, GetOrdProp(Obj, info)));
        break;
      case tkFloat: {
        const double v = GetFloatProp(Obj, info);
        if (v == std::trunc(v) && std::fabs(v) < 1e15 && !(v == 0 && std::signbit(v))) integer(info->Name, static_cast<Int64>(v));
        else attr(info->Name, FloatToStr(v));
        break;
      }
      case tkString:
      case tkLString:
      case tkWString: {
        String s = GetStrProp(Obj, info);
        if (!s.empty() || FStoreDefaults) escaped(info->Name, s);
        break;
      }
      case tkVariant:
        attr(info->Name, VariantToXMLText(GetVariantProp(Obj, info)));
        break;
      case tkClass: {
        TObject* o = GetObjectProp(Obj, info);
        if (o == nullptr) break;
        if (auto* c = dynamic_cast<TComponent*>(o)) {
          escaped(info->Name, frxComponentRefName(FOwner, c));
        } else if (auto* list = dynamic_cast<TStrings*>(o)) {
          String text = list->Text();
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
  if (auto* c = dynamic_cast<TfrxComponent*>(Obj)) {
    TfrxPropDataWriter writer;
    c->WriteDefinedProperties(writer);
    if (!writer.Data().empty()) attr("PropData", BinToHex(writer.Data()));
  }
}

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
    if (q2 == String::npos) q2 = n;
    std::string_view value(Text.data() + q + 1, q2 - q - 1);
    try {
      SetProp(Obj, rawName, value);
    } catch (const Exception& e) {
      AddError(e.Message());
    }
    pos = q2 + 2;
  }
}

void TfrxXMLSerializer::SetProp(TObject* Obj, std::string_view Name, std::string_view Value) {
  if (Name.size() == 1) {
    auto* c = dynamic_cast<TfrxComponent*>(Obj);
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
        PPropInfo memo = GetPropInfo(Obj, "Memo");
        if (memo != nullptr && memo->Kind() == tkClass)
          if (auto* list = dynamic_cast<TStrings*>(GetObjectProp(Obj, memo))) list->SetText(UnescapeXMLText(Value));
        return;
      }
      default:
        break;
    }
  }
  TObject* cur = Obj;
  std::string_view last = Name;
  for (size_t dot = last.find('.'); dot != std::string_view::npos; dot = last.find('.')) {
    PPropInfo info = GetPropInfo(cur, last.substr(0, dot));
    if (info == nullptr || info->Kind() != tkClass) return;
    cur = GetObjectProp(cur, info);
    if (cur == nullptr) return;
    last.remove_prefix(dot + 1);
  }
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
      FFixups.push_back(TFixupItem{cur, info, UnescapeXMLText(Value)});
      break;
    case tkVariant:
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

void TfrxXMLSerializer::ReadPropData(TObject* Obj, std::string_view Hex) {
  auto* c = dynamic_cast<TfrxComponent*>(Obj);
  if (c == nullptr) return;
  String bytes;
  HexToBin(Hex, bytes);
  TfrxPropDataReader reader(std::move(bytes));
  // The first failure ends the decoding; what was read so far stays.
  try {
    while (!reader.AtEnd()) {
      String name = reader.ReadPropName();
      if (!c->ReadDefinedProperty(name, reader)) break;
    }
  } catch (const Exception&) {
  }
}

void TfrxXMLSerializer::FixupReferences() {
  std::vector<TFixupItem> fixups;
  fixups.swap(FFixups);
  for (const TFixupItem& f : fixups) {
    TComponent* found = FOwner != nullptr ? FOwner->FindObject(f.Value) : nullptr;
    if (found == nullptr) {
      try {
        found = frxFindComponent(FOwner, f.Value);
      } catch (const Exception&) {
        found = nullptr;
      }
    }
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
  const bool wasWriting = Obj->IsWriting();
  Obj->IncludeState(csWriting);
  String text = "Name=\"" + EscapeXMLText(Obj->Name()) + "\"";
  try {
    text += PropsToXML(Obj);
  } catch (...) {
    if (!wasWriting) Obj->ExcludeState(csWriting);
    throw;
  }
  if (!wasWriting) Obj->ExcludeState(csWriting);
  Item->SetText(std::move(text));
  if (SaveChildren)
    for (TfrxComponent* child : Obj->Objects()) WriteTree(child, Item->Add(), true);
}

void TfrxXMLSerializer::WriteRootComponent(TfrxComponent* Root, bool SaveChildren, TfrxXMLItem* Item) {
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
  FStream->WriteBuffer(buffer.data(), static_cast<Int64>(buffer.size()));
}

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
  Obj->IncludeState(csLoading);
  Read.push_back(Obj);
  XMLToProps(Item->Text(), Obj);
  for (int i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* childItem = Item->Items(i);
    TClass cls = GetClass(childItem->Name());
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
  std::unique_ptr<TfrxXMLDocument> doc;
  if (Item == nullptr) {
    doc = std::make_unique<TfrxXMLDocument>();
    doc->LoadFromStream(FStream);
    Item = doc->Root();
  }
  std::vector<TfrxComponent*> read;
  try {
    ReadTree(Root, Item, read, true);
    FixupReferences();
  } catch (...) {
    for (TfrxComponent* c : read) c->ExcludeState(csLoading);
    throw;
  }
  for (TfrxComponent* c : read) {
    c->ExcludeState(csLoading);
    if (dynamic_cast<TfrxReport*>(c) == nullptr) c->Loaded();
  }
}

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
    TfrxXMLReader reader(FStream);
    reader.ReadRootItem(&item, true);
  }
  return ReadObjectItem(AOwner, item.Name() + " " + item.Text());
}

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
  FOwner = AOwner;
  obj->IncludeState(csLoading);
  XMLToProps(attrs, obj);
  FixupReferences();
  obj->ExcludeState(csLoading);
  if (dynamic_cast<TfrxReport*>(obj) == nullptr) obj->Loaded();
  return obj;
}

void TfrxXMLSerializer::ReadCollectionItem(TfrxComponent* AOwner, TCollectionItem* Item, const String& Text) {
  TfrxComponent* saved = FOwner;
  FOwner = AOwner;
  XMLToProps(Text, Item);
  FixupReferences();
  FOwner = saved;
}

void frxWriteCollection(TCollection* Collection, TfrxPropDataWriter& Writer, TfrxReport* Report) {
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
  if (Reader.NextValue() == vaCollection)
    throw EReadError("Unsupported collection layout");  // the class library's own layout is not read
  Collection->Clear();
  Reader.ReadListBegin();
  while (!Reader.EndOfList()) {
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) {
      String text = Reader.ReadString();
      TCollectionItem* item = Collection->Add();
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
