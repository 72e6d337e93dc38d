#include "report/model/frxXML.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "report/model/frxUtils.h"

namespace {

const char* const kInvalidFormat = "Invalid file format";

[[noreturn]] void InvalidFormat() { throw Exception(kInvalidFormat); }

inline char UpChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Position of the attribute `Name="` in Text (a blank or the start of the text before the
// name, case ignored): the start of the name, and in ValueStart the first value byte.
size_t FindAttr(std::string_view Text, std::string_view Name, size_t& ValueStart) {
  const size_t n = Name.size();
  if (n == 0 || Text.size() < n + 2) return String::npos;
  for (size_t i = 0; i + n + 2 <= Text.size(); ++i) {
    if (i > 0 && Text[i - 1] != ' ') continue;
    if (Text[i + n] != '=' || Text[i + n + 1] != '"') continue;
    bool same = true;
    for (size_t k = 0; k < n; ++k)
      if (UpChar(Text[i + k]) != UpChar(Name[k])) {
        same = false;
        break;
      }
    if (same) {
      ValueStart = i + n + 2;
      return i;
    }
  }
  return String::npos;
}

// Where the `ld="0"` marker of unloadable items stands in an attribute text, case
// ignored: as an attribute of its own (at the start, after a blank, or glued to the
// closing quote of the attribute before it), never as the tail of a longer name such as
// `Field="0"`.
size_t FindUnloadMarker(std::string_view Text) {
  static const char kMarker[] = "LD=\"0\"";
  if (Text.size() < 6) return String::npos;
  for (size_t i = 0; i + 6 <= Text.size(); ++i) {
    if (i > 0 && Text[i - 1] != ' ' && Text[i - 1] != '"') continue;
    size_t k = 0;
    while (k < 6 && UpChar(Text[i + k]) == kMarker[k]) ++k;
    if (k == 6) return i;
  }
  return String::npos;
}

}  // namespace

void AppendXMLText(String& Out, std::string_view S) {
  size_t run = 0;  // start of the bytes not yet copied
  for (size_t i = 0; i < S.size(); ++i) {
    const char* ref;
    switch (S[i]) {
      case '\n': ref = "&#10;"; break;
      case '\r': ref = "&#13;"; break;
      case '"': ref = "&#34;"; break;
      case '&': ref = "&#38;"; break;
      case '<': ref = "&#60;"; break;
      case '>': ref = "&#62;"; break;
      default: continue;
    }
    Out.append(S.data() + run, i - run);
    Out += ref;
    run = i + 1;
  }
  Out.append(S.data() + run, S.size() - run);
}

String EscapeXMLText(std::string_view S) {
  String result;
  result.reserve(S.size() + 8);
  AppendXMLText(result, S);
  return result;
}

String UnescapeXMLText(std::string_view S) {
  size_t amp = S.find("&#");
  if (amp == std::string_view::npos) return String(S);
  String result;
  result.reserve(S.size());
  size_t i = 0;
  while (amp != std::string_view::npos) {
    size_t semi = S.find(';', amp + 2);
    if (semi == std::string_view::npos) break;
    result.append(S.substr(i, amp - i));
    std::string_view digits = S.substr(amp + 2, semi - amp - 2);
    int code = StrToInt(digits);  // EConvertError for a bad number, as the callers expect
    code &= 0xFF;
    if (code < 0x80) result += static_cast<char>(code);
    else AppendUtf8(result, static_cast<char32_t>(code));
    i = semi + 1;
    amp = S.find("&#", i);
  }
  result.append(S.substr(i));
  return result;
}

String VariantToXMLText(const Variant& Value) {
  switch (Value.VType()) {
    case varSmallint:
    case varInteger:
    case varByte:
    case varShortInt:
    case varWord:
    case varLongWord:
    case varInt64:
      return IntToStr(Value.AsInt64());
    case varSingle:
    case varDouble:
    case varCurrency:
      return FloatToStr(Value.AsDouble());
    case varDate: {
      // The time of day is kept: a date-only value prints as the date alone.
      TDateTime d = Value.AsDateTime();
      return EscapeXMLText(DateTimeToStr(d));
    }
    case varOleStr:
    case varString:
    case varVariant:
      return EscapeXMLText(Value.AsString());
    case varBoolean:
      return Value.AsBoolean() ? "1" : "0";
    default:
      return String();
  }
}

// --- TfrxXMLItem ---

TfrxXMLItem::~TfrxXMLItem() {
  Detach();
  for (TfrxXMLItem* child : FItems) {
    child->FParent = nullptr;
    delete child;
  }
}

void TfrxXMLItem::Detach() {
  if (FParent != nullptr) {
    auto& list = FParent->FItems;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
    FParent = nullptr;
  }
}

void TfrxXMLItem::Clear() {
  std::vector<TfrxXMLItem*> items;
  items.swap(FItems);
  for (TfrxXMLItem* child : items) {
    child->FParent = nullptr;
    delete child;
  }
  if (FUnloadable) FLoaded = false;
}

TfrxXMLItem* TfrxXMLItem::Add() {
  auto* item = new TfrxXMLItem();
  item->FParent = this;
  FItems.push_back(item);
  return item;
}

void TfrxXMLItem::AddItem(TfrxXMLItem* Item) {
  Item->Detach();
  Item->FParent = this;
  FItems.push_back(Item);
}

void TfrxXMLItem::InsertItem(int Index, TfrxXMLItem* Item) {
  AddItem(Item);
  FItems.pop_back();
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
}

int TfrxXMLItem::Find(std::string_view AName) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (AnsiSameText(FItems[i]->FName, AName)) return static_cast<int>(i);
  return -1;
}

TfrxXMLItem* TfrxXMLItem::FindItem(const String& AName) {
  int i = Find(AName);
  if (i >= 0) return FItems[static_cast<size_t>(i)];
  TfrxXMLItem* item = Add();
  item->FName = AName;
  return item;
}

int TfrxXMLItem::IndexOf(const TfrxXMLItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

String TfrxXMLItem::Prop(std::string_view AName) const {
  size_t valueStart = 0;
  if (FindAttr(FText, AName, valueStart) == String::npos) return String();
  size_t end = FText.find('"', valueStart);
  if (end == String::npos) end = FText.size();
  return UnescapeXMLText(std::string_view(FText).substr(valueStart, end - valueStart));
}

void TfrxXMLItem::SetProp(std::string_view AName, std::string_view Value) {
  size_t valueStart = 0;
  size_t at = FindAttr(FText, AName, valueStart);
  if (at != String::npos) {
    size_t end = FText.find('"', valueStart);
    end = (end == String::npos) ? FText.size() : end + 1;
    FText.erase(at, end - at);
  } else {
    at = FText.size();
  }
  String attr;
  if (at > 0 && FText[at - 1] != ' ') attr += ' ';
  attr.append(AName);
  attr += "=\"";
  attr += EscapeXMLText(Value);
  attr += '"';
  FText.insert(at, attr);
}

// --- TfrxXMLReader ---

TfrxXMLReader::TfrxXMLReader(TStream* Stream) : FStream(Stream), FBuffer(4096) {
  FSize = Stream->Size();
  FPosition = Stream->Position();
}

TfrxXMLReader::~TfrxXMLReader() {
  try {
    FStream->SetPosition(FPosition);
  } catch (...) {
  }
}

void TfrxXMLReader::SetPosition(Int64 Value) {
  FPosition = Value;
  FStream->SetPosition(Value);
  FBufPos = FBufEnd = 0;
}

bool TfrxXMLReader::ReadChar(char& C) {
  if (FBufPos >= FBufEnd) {
    if (FPosition >= FSize) return false;
    Int64 n = FStream->Read(FBuffer.data(), static_cast<Int64>(FBuffer.size()));
    if (n <= 0) return false;
    FBufPos = 0;
    FBufEnd = static_cast<size_t>(n);
  }
  C = FBuffer[FBufPos++];
  ++FPosition;
  return true;
}

void TfrxXMLReader::ReadHeader() {
  String name, attrs;
  ReadTag(name, attrs);
  if (name.compare(0, 4, "?xml") != 0) InvalidFormat();
}

void TfrxXMLReader::ReadTag(String& Name, String& Attributes) {
  enum { Outside, InTag, InComment } state = Outside;
  FTag.clear();
  int dashes = 0;
  char c;
  for (;;) {
    // Skip quickly to the next "<" while outside a tag.
    if (state == Outside && FBufPos < FBufEnd) {
      const char* p = static_cast<const char*>(std::memchr(FBuffer.data() + FBufPos, '<', FBufEnd - FBufPos));
      if (p == nullptr) {
        FPosition += static_cast<Int64>(FBufEnd - FBufPos);
        FBufPos = FBufEnd;
        continue;
      }
      size_t skip = static_cast<size_t>(p - (FBuffer.data() + FBufPos));
      FPosition += static_cast<Int64>(skip);
      FBufPos += skip;
    }
    if (state == InTag && FBufPos < FBufEnd) {
      // Collect up to the end of the tag in one step where the buffer allows.
      const char* start = FBuffer.data() + FBufPos;
      size_t avail = FBufEnd - FBufPos;
      const char* gt = static_cast<const char*>(std::memchr(start, '>', avail));
      size_t len = gt ? static_cast<size_t>(gt - start) : avail;
      if (FTag.size() >= 3 || FTag.size() + len < 3) {
        if (std::memchr(start, '<', len) != nullptr) InvalidFormat();
        FTag.append(start, len);
        FBufPos += len;
        FPosition += static_cast<Int64>(len);
        if (gt) {
          ++FBufPos;
          ++FPosition;
          break;
        }
        continue;
      }
    }
    if (!ReadChar(c)) {
      // Only a tag cut off raises: a comment left open at the end is dropped like the text
      // around it, as an element left open there is accepted.
      if (state == InTag) InvalidFormat();
      Name.clear();
      Attributes.clear();
      return;
    }
    if (state == Outside) {
      if (c == '<') state = InTag;
    } else if (state == InTag) {
      if (c == '>') break;
      if (c == '<') InvalidFormat();
      FTag += c;
      if (FTag.size() == 3 && FTag == "!--") {
        FTag.clear();
        state = InComment;
        dashes = 0;
      }
    } else {
      if (dashes < 2) {
        dashes = (c == '-') ? dashes + 1 : 0;
      } else if (c == '>') {
        state = Outside;
      }
    }
  }
  // Blanks before the tag's end belong to no attribute: a blank left behind would be
  // written back as attribute text of its own.
  while (!FTag.empty() && FTag.back() == ' ') FTag.pop_back();
  // A tag without a name ("<>", "< a>") would read as the end of the data and silently
  // drop what follows.
  if (FTag.empty() || FTag[0] == ' ') InvalidFormat();
  // Templates written by the original hold GBK bytes under a UTF-8 header.
  bool ascii = true;
  for (char ch : FTag)
    if (static_cast<unsigned char>(ch) >= 0x80) {
      ascii = false;
      break;
    }
  if (!ascii && !IsValidUtf8(FTag)) FTag = GbkToUtf8(FTag);
  size_t blank = FTag.find(' ');
  if (blank == String::npos) {
    Name = FTag;
    Attributes.clear();
  } else {
    Name.assign(FTag, 0, blank);
    // Nor do the blanks after the name: the writer puts one back, and a second one kept
    // here would be lost on each reading.
    Attributes.assign(FTag, FTag.find_first_not_of(' ', blank), String::npos);
  }
}

void TfrxXMLReader::ReadRootItem(TfrxXMLItem* Item, bool ReadAll) {
  String lastName;
  ReadItem(Item, ReadAll, lastName);
}

void TfrxXMLReader::ReadItem(TfrxXMLItem* Item, bool ReadAll, String& LastName) {
  const Int64 start = FPosition;
  String name, text;
  ReadTag(name, text);
  LastName = name;
  if (name.empty() || name[0] == '/') {
    Item->SetName(std::move(name));
    Item->SetText(std::move(text));
    return;
  }
  bool hasChildren = true;
  if (name.back() == '/' && text.empty()) {
    name.pop_back();
    hasChildren = false;
  }
  // No element name holds a slash ("<b// x>", "<b/ x>"): written back, the slash would end
  // the element there and the name would change.
  if (name.find('/') != String::npos) InvalidFormat();
  if (!text.empty() && text.back() == '/') {
    text.pop_back();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    hasChildren = false;
  }
  Item->SetName(std::move(name));
  Item->SetText(std::move(text));
  if (!hasChildren) return;

  for (;;) {
    auto child = std::make_unique<TfrxXMLItem>();
    ReadItem(child.get(), ReadAll, LastName);
    const String& childName = child->Name();
    if (childName.empty() || childName[0] == '/') break;
    Item->AddItem(child.release());
  }
  if (!LastName.empty()) {
    if (LastName.size() != Item->Name().size() + 1 || !SameText(std::string_view(LastName).substr(1), Item->Name()))
      InvalidFormat();
  }
  size_t marker = FindUnloadMarker(Item->Text());
  if (marker != String::npos) {
    // Every marker goes: one left behind would be read as a marker again next time.
    String t = Item->Text();
    for (; marker != String::npos; marker = FindUnloadMarker(t)) t.erase(marker, 6);
    // Blanks it leaves at either end of the text go too: the next reading would drop them.
    while (!t.empty() && t.back() == ' ') t.pop_back();
    t.erase(0, std::min(t.find_first_not_of(' '), t.size()));
    // A text ending in a slash ("<c a/ ld="0">") would be written back as an empty element.
    if (!t.empty() && t.back() == '/') InvalidFormat();
    Item->SetText(std::move(t));
    if (!ReadAll) {
      Item->Clear();
      Item->SetSwapOffset(static_cast<std::uint64_t>(start));
      Item->SetUnloadable(true);
      Item->SetLoaded(false);
    }
  }
}

// --- TfrxXMLWriter ---

TfrxXMLWriter::TfrxXMLWriter(TStream* Stream) : FStream(Stream) { FBuffer.reserve(8192); }

void TfrxXMLWriter::WriteLn(std::string_view S) {
  FBuffer.append(S);
  if (FAutoIndent) FBuffer += "\r\n";
  if (FBuffer.size() > 4096) Flush();
}

void TfrxXMLWriter::Flush() {
  if (!FBuffer.empty()) FStream->WriteBuffer(FBuffer.data(), static_cast<Int64>(FBuffer.size()));
  FBuffer.clear();
}

void TfrxXMLWriter::WriteHeader() { WriteLn("<?xml version=\"1.0\" encoding=\"utf-8\"?>"); }

void TfrxXMLWriter::WriteItem(TfrxXMLItem* Item, int Indent) {
  if (FAutoIndent) FBuffer.append(static_cast<size_t>(Indent), ' ');
  FBuffer += '<';
  FBuffer += Item->Name();
  const String& text = Item->Text();
  if (!text.empty() || Item->Unloadable()) {
    if (text.empty() || text[0] != ' ') FBuffer += ' ';
    FBuffer += text;
    if (Item->Unloadable()) FBuffer += "ld=\"0\"";
  }
  WriteLn(Item->Count() > 0 ? ">" : "/>");
}

void TfrxXMLWriter::WriteTree(TfrxXMLItem* Item, int Indent) {
  // A document without a root element (only its header was read) writes no element.
  if (Item->Name().empty() && Item->Text().empty() && Item->Count() == 0 && !Item->Unloadable()) return;
  bool readBack = false;
  if (FTempStream != nullptr && Item->Unloadable() && !Item->Loaded()) {
    String text = Item->Text();
    TfrxXMLReader reader(FTempStream);
    reader.SetPosition(static_cast<Int64>(Item->SwapOffset()));
    reader.ReadRootItem(Item, true);
    Item->SetText(std::move(text));
    readBack = true;
  }
  WriteItem(Item, Indent);
  const int step = FAutoIndent ? 2 : 0;
  for (int i = 0; i < Item->Count(); ++i) WriteTree(Item->Items(i), Indent + step);
  if (Item->Count() > 0) {
    if (FAutoIndent) FBuffer.append(static_cast<size_t>(Indent), ' ');
    FBuffer += "</";
    FBuffer += Item->Name();
    WriteLn(">");
  }
  if (readBack) Item->Clear();
}

void TfrxXMLWriter::WriteRootItem(TfrxXMLItem* Item) {
  WriteTree(Item, 0);
  Flush();
}

// --- TfrxXMLDocument ---

TfrxXMLDocument::TfrxXMLDocument() : FRoot(std::make_unique<TfrxXMLItem>()) {}

TfrxXMLDocument::~TfrxXMLDocument() { DeleteSwapFile(); }

void TfrxXMLDocument::Clear() {
  FRoot->Clear();
  DeleteSwapFile();
}

void TfrxXMLDocument::LoadFromStream(TStream* Stream, bool Partial) {
  DeleteSwapFile();
  FRoot->Clear();
  FRoot->SetSwapOffset(0);
  if (Partial) FTempStream.reset(Stream);  // owned from here on, even if reading fails
  TfrxXMLReader reader(Stream);
  reader.ReadHeader();
  reader.ReadRootItem(FRoot.get(), !Partial);
  // A closing tag where the root element should begin is no document; it would be
  // written back as an element of another name.
  if (!FRoot->Name().empty() && FRoot->Name()[0] == '/') {
    FRoot->SetName(String());
    FRoot->SetText(String());
    InvalidFormat();
  }
}

void TfrxXMLDocument::SaveToStream(TStream* Stream) {
  TfrxXMLWriter writer(Stream);
  writer.SetTempStream(FTempStream.get());
  writer.SetAutoIndent(FAutoIndent);
  writer.WriteHeader();
  writer.WriteRootItem(FRoot.get());
}

void TfrxXMLDocument::LoadFromFile(const String& FileName) {
  TStringStream stream(ReadFileBytes(FileName));
  LoadFromStream(&stream, false);
}

void TfrxXMLDocument::SaveToFile(const String& FileName) {
  TStringStream stream;
  SaveToStream(&stream);
  WriteFileAtomic(FileName, stream.DataString());
}

void TfrxXMLDocument::CreateSwapFile() {
  if (FTempFileCreated) return;
  String name = frxNewTempFile(FTempDir.substr(0, 64));
  FTempStream = std::make_unique<TFileStream>(name, fmOpenReadWrite);
  FTempFile = name;
  FTempFileCreated = true;
}

void TfrxXMLDocument::DeleteSwapFile() {
  FTempStream.reset();
  if (FTempFileCreated) {
    unlink(FTempFile.c_str());
    FTempFileCreated = false;
    FTempFile.clear();
  }
}

void TfrxXMLDocument::UnloadItem(TfrxXMLItem* Item) {
  if (!Item->Loaded() || !Item->Unloadable()) return;
  // A swap stream handed over by a partial load is read-only as far as we know; new
  // subtrees always go to our own file.
  if (!FTempFileCreated) {
    std::unique_ptr<TStream> handed = std::move(FTempStream);
    if (handed) {
      // Keep the items still unloaded in the handed stream readable: copy it whole, so
      // their offsets stay valid in the new file.
      CreateSwapFile();
      handed->SetPosition(0);
      FTempStream->CopyFrom(handed.get(), 0);
    } else {
      CreateSwapFile();
    }
  }
  FTempStream->Seek(0, soEnd);
  Item->SetSwapOffset(static_cast<std::uint64_t>(FTempStream->Size()));
  TfrxXMLWriter writer(FTempStream.get());
  writer.WriteRootItem(Item);
  Item->Clear();
}

void TfrxXMLDocument::LoadItem(TfrxXMLItem* Item) {
  if (!FTempStream || !Item->Unloadable() || Item->Loaded()) return;
  String text = Item->Text();
  {
    TfrxXMLReader reader(FTempStream.get());
    reader.SetPosition(static_cast<Int64>(Item->SwapOffset()));
    reader.ReadRootItem(Item, true);
  }
  Item->SetText(std::move(text));
  Item->SetLoaded(true);
}
