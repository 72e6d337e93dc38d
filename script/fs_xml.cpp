/*
 * Parses and writes a small XML dialect as a tree of items, each owning its children. Loading
 * empties the root, then a reader made for that one load takes the header tag and fills the root
 * by recursion; saving walks the tree into one string, and the stream and file forms wrap these
 * two paths. The attributes of an element stay one raw string, so Prop searches and unescapes it
 * on each call, and writing copies it out unchanged. A value put into Text by hand therefore has
 * to go through EscapeScriptXMLText first.
 */
#include "script/fs_xml.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "script/fs_istack.h"

TRAVEL_IMPLEMENT_CLASS(TfsXMLItem, TObject)
TRAVEL_IMPLEMENT_CLASS(TfsXMLDocument, TObject)

namespace {
const char* const kInvalidFormat = "Invalid file format";
}

// Escaping '&' as well keeps the round trip exact: the literal text "&#60;" is written as
// "&#38;#60;" and reads back as it was.
String EscapeScriptXMLText(std::string_view s) {
  String r;
  r.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\n': case '\r': case '"': case '&': case '<': case '>':
        r += "&#";
        r += std::to_string(static_cast<unsigned char>(c));
        r += ';';
        break;
      default:
        r += c;
    }
  }
  return r;
}

String UnescapeScriptXMLText(std::string_view s) {
  String r;
  r.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    // Just "&#" followed later by a semicolon counts as a reference; "&amp;" or an unfinished
    // "&#12" is copied as it stands.
    if (s[i] == '&' && i + 1 < s.size() && s[i + 1] == '#') {
      std::size_t semi = s.find(';', i + 2);
      if (semi != std::string_view::npos) {
        std::string_view digits = s.substr(i + 2, semi - i - 2);
        // Any decimal number an integer holds, leading zeros included; the character is its
        // low byte.
        std::int64_t code = 0;
        bool decimal = !digits.empty();
        for (char c : digits) {
          if (c < '0' || c > '9') {
            decimal = false;
            break;
          }
          code = code * 10 + (c - '0');
          // Tested after each digit, so the 64-bit sum stays far from overflow however long the
          // run of digits is.
          if (code > std::numeric_limits<std::int32_t>::max()) {
            decimal = false;
            break;
          }
        }
        if (!decimal) throw EConvertError(Format("'%s' is not a valid integer value", {String(digits)}));
        // 321 is 0x141, so "&#321;" gives the byte 0x41, the letter A.
        r += static_cast<char>(code & 0xFF);
        i = semi + 1;
        continue;
      }
    }
    r += s[i++];
  }
  return r;
}

// ---- TfsXMLItem ----

TfsXMLItem::~TfsXMLItem() {
  // The children go first, then the parent forgets this item; otherwise its list would keep a
  // dangling pointer and delete it again.
  Clear();
  if (FParent != nullptr) FParent->Detach(this);
}

// Unlinks without deleting: whoever calls this takes over the child.
void TfsXMLItem::Detach(TfsXMLItem* Child) {
  auto it = std::find(FItems.begin(), FItems.end(), Child);
  if (it != FItems.end()) FItems.erase(it);
  Child->FParent = nullptr;
}

void TfsXMLItem::Clear() {
  std::vector<TfsXMLItem*> items;
  // The list is emptied and each parent link cut before the delete, so a child's destructor does
  // not call Detach on a list that is being walked. Name, Text and Data stay.
  items.swap(FItems);
  for (TfsXMLItem* item : items) {
    item->FParent = nullptr;
    delete item;
  }
}

TfsXMLItem* TfsXMLItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FItems[static_cast<std::size_t>(Index)];
}

TfsXMLItem* TfsXMLItem::Add() {
  auto* item = new TfsXMLItem();
  AddItem(item);
  return item;
}

void TfsXMLItem::AddItem(TfsXMLItem* Item) {
  // One item has one owner. Adding a child that is already here moves it to the end.
  if (Item->FParent != nullptr) Item->FParent->Detach(Item);
  Item->FParent = this;
  FItems.push_back(Item);
}

void TfsXMLItem::InsertItem(int Index, TfsXMLItem* Item) {
  AddItem(Item);
  // Count already includes the new item: with three children before and Index 9, the clamp gives
  // 3, the last place.
  Index = std::clamp(Index, 0, Count() - 1);
  FItems.pop_back();
  FItems.insert(FItems.begin() + Index, Item);
}

int TfsXMLItem::Find(std::string_view AName) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (AnsiSameText(FItems[i]->Name, AName)) return static_cast<int>(i);
  return -1;
}

TfsXMLItem* TfsXMLItem::FindItem(std::string_view AName) {
  int i = Find(AName);
  if (i >= 0) return FItems[static_cast<std::size_t>(i)];
  TfsXMLItem* item = Add();
  item->Name = String(AName);
  return item;
}

TfsXMLItem* TfsXMLItem::Root() {
  TfsXMLItem* r = this;
  while (r->FParent != nullptr) r = r->FParent;
  return r;
}

String TfsXMLItem::Prop(std::string_view AName) const {
  // The text is upper-cased one character at a time, keeping where each character stood
  // in Text: a value before the attribute may hold letters whose upper case is longer or
  // shorter in bytes, and the value is cut from Text itself.
  String text = " ";
  // from[k] is where the character behind text[k] begins in Text. The blank put in front lets the
  // first attribute match the same key as the later ones.
  std::vector<std::size_t> from{0};
  text.reserve(Text.size() + 1);
  from.reserve(Text.size() + 1);
  for (std::size_t i = 0; i < Text.size();) {
    std::size_t start = i;
    char c = Text[i++];
    if (static_cast<unsigned char>(c) < 0x80) {
      text += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
      from.push_back(start);
      continue;
    }
    while (i < Text.size() && (static_cast<unsigned char>(Text[i]) & 0xC0) == 0x80) ++i;
    String up = AnsiUpperCase(std::string_view(Text).substr(start, i - start));
    text += up;
    from.insert(from.end(), up.size(), start);
  }
  // For Text id="7" the key stands at 0 and is five bytes long; from[4] is 3, the opening quote,
  // so the value starts at 4 and ends before the quote at 5.
  String key = " " + AnsiUpperCase(AName) + "=\"";
  std::size_t p = text.find(key);
  if (p == String::npos) return String();
  // The key ends with the opening quote, a character of its own in Text.
  std::size_t start = from[p + key.size() - 1] + 1;
  std::size_t end = Text.find('"', start);
  // A value without a closing quote runs to the end of the text.
  if (end == String::npos) end = Text.size();
  return UnescapeScriptXMLText(std::string_view(Text).substr(start, end - start));
}

void TfsXMLItem::Assign(const TfsXMLItem* Source) {
  // Source must lie outside this item's own subtree, which is deleted before anything is copied. A
  // null source leaves the item childless with its other fields unchanged.
  Clear();
  if (Source == nullptr) return;
  Name = Source->Name;
  Text = Source->Text;
  Data = Source->Data;
  for (const TfsXMLItem* child : Source->FItems) Add()->Assign(child);
}

// ---- reading and writing ----

namespace {

// Neither the stream nor the text is owned or copied, so both must outlive the reader. A null
// FStream selects the text.
class TfsXMLReader {
public:
  // Reads from a stream, 4096 bytes at a time.
  explicit TfsXMLReader(TStream* Stream) : FStream(Stream) {}
  explicit TfsXMLReader(std::string_view Text) : FText(Text) {}
  // Buffering reads ahead, so the stream is set back to just after the last byte used: from
  // position 10 with 50 bytes taken, to 60. A failed seek is swallowed because a destructor must
  // not throw.
  ~TfsXMLReader() {
    if (FStream != nullptr) {
      try {
        FStream->Seek(FStart + FConsumed, soBeginning);
      } catch (...) {
      }
    }
  }

  void Start() {
    if (FStream != nullptr) FStart = FStream->Position();
  }

  void ReadHeader() {
    String name, text;
    ReadTag(name, text);
    // Empty input arrives here as an empty name and fails as well.
    if (name.compare(0, 4, "?xml") != 0) throw EConvertError(kInvalidFormat);
  }

  void ReadItem(TfsXMLItem* Item) {
    ReadTag(Item->Name, Item->Text);
    if (Item->Name.empty()) return;
    ReadChildren(Item);
  }

private:
  void ReadChildren(TfsXMLItem* Item) {
    // The slash of an empty element ends the name in <a/> and the text in <a x="1"/>.
    if (!Item->Name.empty() && Item->Name.back() == '/') {
      Item->Name.pop_back();
      return;
    }
    if (!Item->Text.empty() && Item->Text.back() == '/') {
      Item->Text.pop_back();
      return;
    }
    // Iterative descent would complicate little; nesting depth is bounded by the input
    // and each level costs one frame.
    for (;;) {
      String name, text;
      ReadTag(name, text);
      if (name.empty()) return;  // end of input closes every element
      if (name[0] == '/') {
        // The name read still has its slash, hence the prefix. Case is ignored, so </ITEM> closes
        // <item>.
        if (!AnsiSameText(name, "/" + Item->Name)) throw EConvertError(kInvalidFormat);
        return;
      }
      // The child joins the tree before its content is read, so it is still owned if the read
      // raises.
      TfsXMLItem* child = Item->Add();
      child->Name = std::move(name);
      child->Text = std::move(text);
      // Turns very deep nesting into an error before the recursion can exhaust the stack.
      if (++FDepth > 10000 || fsStackLow()) throw EConvertError(kInvalidFormat);
      ReadChildren(child);
      --FDepth;
    }
  }

  int Next() {
    if (FStream != nullptr) {
      if (FIndex >= FCount) {
        FCount = static_cast<std::size_t>(FStream->Read(FBuffer, sizeof(FBuffer)));
        FIndex = 0;
        if (FCount == 0) return -1;
      }
      ++FConsumed;
      return static_cast<unsigned char>(FBuffer[FIndex++]);
    }
    if (FPos >= FText.size()) return -1;
    ++FConsumed;
    return static_cast<unsigned char>(FText[FPos++]);
  }

  // Both strings come back empty at the end of input between tags; input that ends inside a tag
  // raises.
  void ReadTag(String& Name, String& Text) {
    Name.clear();
    Text.clear();
    String tag;
    int c;
    for (;;) {
      // Skip text up to "<".
      do {
        c = Next();
        if (c < 0) return;
      } while (c != '<');
      tag.clear();
      bool comment = false;
      int dashes = 0;
      for (;;) {
        c = Next();
        if (c < 0) throw EConvertError(kInvalidFormat);
        if (comment) {
          // Once two dashes in a row have come, the comment ends at the next ">", whatever
          // stands between; before that a byte other than a dash starts the count again.
          if (c == '>' && dashes >= 2) break;
          if (c == '-') ++dashes;
          else if (dashes < 2) dashes = 0;
          continue;
        }
        // Quotes are not looked at, so a '>' inside a value has to be written as "&#62;".
        if (c == '>') break;
        if (c == '<') throw EConvertError(kInvalidFormat);
        tag += static_cast<char>(c);
        // From here on tag no longer grows. The two opening dashes do not count toward the closing
        // pair.
        if (tag.size() == 3 && tag == "!--") comment = true;
      }
      if (!comment) break;
    }
    if (!tag.empty() && tag.back() == ' ') tag.pop_back();
    std::size_t blank = tag.find(' ');
    if (blank == String::npos) {
      Name = std::move(tag);
    } else {
      Name = tag.substr(0, blank);
      Text = tag.substr(blank + 1);
    }
  }

  TStream* FStream = nullptr;
  std::string_view FText;
  std::size_t FPos = 0;
  char FBuffer[4096];
  std::size_t FIndex = 0, FCount = 0;
  Int64 FStart = 0, FConsumed = 0;
  int FDepth = 0;
};

void WriteItem(String& Out, const TfsXMLItem* Item, int Level, bool AutoIndent) {
  if (AutoIndent) Out.append(static_cast<std::size_t>(Level) * 2, ' ');
  Out += '<';
  Out += Item->Name;
  if (!Item->Text.empty()) {
    // Text read from a tag has lost the blank before it, so one is put back unless Text brings its
    // own.
    if (Item->Text[0] != ' ') Out += ' ';
    Out += Item->Text;
  }
  if (Item->Count() == 0) {
    Out += "/>";
    if (AutoIndent) Out += "\r\n";
    return;
  }
  Out += '>';
  if (AutoIndent) Out += "\r\n";
  for (int i = 0; i < Item->Count(); ++i) WriteItem(Out, Item->Items(i), Level + 1, AutoIndent);
  if (AutoIndent) Out.append(static_cast<std::size_t>(Level) * 2, ' ');
  Out += "</" + Item->Name + ">";
  if (AutoIndent) Out += "\r\n";
}

}  // namespace

TfsXMLDocument::TfsXMLDocument() : FRoot(std::make_unique<TfsXMLItem>()) {}
TfsXMLDocument::~TfsXMLDocument() = default;

void TfsXMLDocument::LoadFromStream(TStream* Stream) {
  // The old tree goes before the read, so a load that fails leaves whatever was read up to then.
  FRoot->Clear();
  TfsXMLReader reader(Stream);
  reader.Start();
  reader.ReadHeader();
  reader.ReadItem(FRoot.get());
}

void TfsXMLDocument::LoadFromString(std::string_view Text) {
  FRoot->Clear();
  TfsXMLReader reader(Text);
  reader.ReadHeader();
  reader.ReadItem(FRoot.get());
}

String TfsXMLDocument::SaveToString() {
  String out = "<?xml version=\"1.0\"?>";
  if (AutoIndent) out += "\r\n";
  WriteItem(out, FRoot.get(), 0, AutoIndent);
  return out;
}

void TfsXMLDocument::SaveToStream(TStream* Stream) { Stream->WriteString(SaveToString()); }

void TfsXMLDocument::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TfsXMLDocument::SaveToFile(const String& FileName) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream);
}
