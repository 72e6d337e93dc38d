/*
 * Settings are kept as ini text, and the typed readers and writers of the base class convert to
 * and from strings, passing through ReadString and WriteString of the concrete store. ParseLine
 * alone decides what a line means, and both stores rely on it. TIniFile loads the file, works on
 * its lines and saves them within a single call; TMemIniFile parses the text once into a list of
 * sections and writes it back on UpdateFile. Section and key names are trimmed before they are
 * stored or looked up. Methods that fill a caller's list pair BeginUpdate with EndUpdate even when
 * an exception passes through.
 */
#include "platform/rtl/IniFiles.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

TRAVEL_IMPLEMENT_CLASS(TCustomIniFile, TObject)
TRAVEL_IMPLEMENT_CLASS(TIniFile, TCustomIniFile)
TRAVEL_IMPLEMENT_CLASS(TMemIniFile, TCustomIniFile)

namespace {

// One line of an ini file as the readers see it.
struct TIniLine {
  // Blank lines, comments and text without "=" are lkOther, which is also what ParseLine returns
  // when nothing else fits.
  enum TKind { lkOther, lkSection, lkKey } Kind = lkOther;
  String Name;   // section or key name, trimmed
  String Value;  // key value, trimmed and without the quotes it was written in
};

// The length test keeps a lone double quote from counting as both its own opening and closing
// mark; UnquotedValue relies on it, since it cuts two characters.
bool IsQuoted(const String& s) { return s.size() >= 2 && s.front() == '"' && s.back() == '"'; }

// The lines are trimmed when read, so a value with blanks at either end is written inside
// double quotes, and so is one that begins and ends with a quote itself; one pair of
// matching quotes is taken off on reading.
String QuotedValue(const String& Value) { return Trim(Value) != Value || IsQuoted(Value) ? '"' + Value + '"' : Value; }
// Only the outer pair goes: the value "x" with its own quotes is written as ""x"" and comes back
// as "x", quotes included.
String UnquotedValue(const String& Text) { return IsQuoted(Text) ? Text.substr(1, Text.size() - 2) : Text; }

TIniLine ParseLine(const String& Line) {
  TIniLine result;
  String s = Trim(Line);
  if (s.empty() || s[0] == ';') return result;
  // The closing bracket must be the last character, so "[a] ; note" is no header; without "=" it
  // falls through to lkOther.
  if (s[0] == '[' && s.back() == ']' && s.size() >= 2) {
    result.Kind = TIniLine::lkSection;
    result.Name = Trim(std::string_view(s).substr(1, s.size() - 2));
    return result;
  }
  // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c". A ";" further along the
  // line stays part of the value.
  auto eq = s.find('=');
  if (eq == String::npos) return result;
  result.Kind = TIniLine::lkKey;
  result.Name = Trim(std::string_view(s).substr(0, eq));
  result.Value = UnquotedValue(Trim(std::string_view(s).substr(eq + 1)));
  return result;
}

bool HasLineBreak(const String& s) { return s.find_first_of("\r\n") != String::npos; }

}  // namespace

// ---- TCustomIniFile --------------------------------------------------------------------

void TCustomIniFile::CheckWritable(const String& Section, const String& Ident, const String& Value) {
  // A line break would split the entry, and its second half would be parsed as a line of its own,
  // possibly as a header or another key.
  if (HasLineBreak(Section) || HasLineBreak(Ident) || HasLineBreak(Value))
    throw EIniFileException("Line breaks cannot be stored in an ini file");
  // One value that is no UTF-8 would make the whole file read as the legacy code page.
  if (!IsValidUtf8(Section) || !IsValidUtf8(Ident) || !IsValidUtf8(Value))
    throw EIniFileException("Text that is no UTF-8 cannot be stored in an ini file");
  // The test runs on the trimmed key because that is the form written: " ;a" would become ";a" and
  // read back as a comment, and key "a=b" with value 1 would read back as key "a" with value
  // "b=1".
  String key = Trim(Ident);
  if (key.find('=') != String::npos || (!key.empty() && (key[0] == '[' || key[0] == ';')))
    throw EIniFileException("Invalid key name for an ini file: " + Ident);
}

int TCustomIniFile::ReadInteger(const String& Section, const String& Ident, int Default) {
  // An absent key yields empty text, which is no number, so it takes the same path to Default as
  // unreadable text.
  return StrToIntDef(ReadString(Section, Ident, String()), Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, int Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
  // Default travels through ReadInteger as 1 or 0, so text that is no number, such as "true",
  // gives Default and not true.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

namespace {
// A value kept as text: Default when the key is missing or its text does not convert.
template <class T, class TryParse>
T ReadParsed(TCustomIniFile& Ini, const String& Section, const String& Ident, T Default, TryParse Parse) {
  T v = Default;
  // The outcome of Parse picks the result, so whatever a failed conversion may have left in v is
  // not returned.
  return Parse(Ini.ReadString(Section, Ident, String()), v) ? v : Default;
}
}  // namespace

double TCustomIniFile::ReadFloat(const String& Section, const String& Ident, double Default) {
  return ReadParsed(*this, Section, Ident, Default, [](const String& t, double& v) { return TryStrToFloat(t, v); });
}

void TCustomIniFile::WriteFloat(const String& Section, const String& Ident, double Value) {
  // The text follows the process-wide FormatSettings, as do the date and time writers below. If
  // those settings change between writing and reading, the stored text may no longer convert and
  // the reader then returns its Default.
  WriteString(Section, Ident, FloatToStr(Value));
}

TDateTime TCustomIniFile::ReadDate(const String& Section, const String& Ident, TDateTime Default) {
  return ReadParsed(*this, Section, Ident, Default, [](const String& t, TDateTime& v) { return TryStrToDate(t, v); });
}

void TCustomIniFile::WriteDate(const String& Section, const String& Ident, TDateTime Value) {
  WriteString(Section, Ident, DateToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(const String& Section, const String& Ident, TDateTime Default) {
  return ReadParsed(*this, Section, Ident, Default, [](const String& t, TDateTime& v) { return TryStrToDateTime(t, v); });
}

void TCustomIniFile::WriteDateTime(const String& Section, const String& Ident, TDateTime Value) {
  WriteString(Section, Ident, DateTimeToStr(Value));
}

TDateTime TCustomIniFile::ReadTime(const String& Section, const String& Ident, TDateTime Default) {
  return ReadParsed(*this, Section, Ident, Default, [](const String& t, TDateTime& v) { return TryStrToTime(t, v); });
}

void TCustomIniFile::WriteTime(const String& Section, const String& Ident, TDateTime Value) {
  WriteString(Section, Ident, TimeToStr(Value));
}

int TCustomIniFile::ReadBinaryStream(const String& Section, const String& Name, TStream* Value) {
  String bytes;
  HexToBin(ReadString(Section, Name, String()), bytes);
  // The bytes go in at the current position and the stream is not rewound, so a caller that wants
  // to read them must seek back first.
  Value->WriteString(bytes);
  return static_cast<int>(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const String& Section, const String& Name, TStream* Value) {
  // Reading starts at the stream's current position; a stream that was just filled has to be
  // rewound first, or an empty value is stored.
  WriteString(Section, Name, BinToHex(Value->ReadToEnd()));
}

// A section counts as existing only when it holds at least one key; a bare header gives false.
bool TCustomIniFile::SectionExists(const String& Section) {
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) {
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.IndexOf(Ident) >= 0;
}

// ---- TIniFile --------------------------------------------------------------------------

std::vector<String> TIniFile::LoadLines() {
  String bytes;
  try {
    bytes = ReadFileBytes(FFileName);
  } catch (const EFOpenError&) {
    // A missing file reads as empty; one that exists but cannot be read must not be
    // overwritten by a write that never saw its contents.
    struct stat st {};
    // errno is looked at only after stat has failed, and only ENOENT means the file is absent.
    // Other failures raise, which stops the writing methods before they reach SaveLines.
    if (::stat(FFileName.c_str(), &st) != 0 && errno == ENOENT) return {};
    throw EIniFileException("Unable to read " + FFileName);
  }
  TStringList lines;
  lines.SetText(DecodeText(bytes, teAutoDetect));
  return lines.ToVector();
}

void TIniFile::SaveLines(const std::vector<String>& Lines) {
  String text;
  for (const String& line : Lines) {
    // The last line gets its line end too, so text added later by another program starts on a line
    // of its own.
    text += line;
    text += "\r\n";
  }
  // Stream errors are turned into EIniFileException so that callers of the write methods have one
  // type to catch for a file that cannot be read or written.
  try {
    WriteFileAtomic(FFileName, text);
  } catch (const EStreamError&) {
    throw EIniFileException("Unable to write to " + FFileName);
  }
}

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  const String section = Trim(Section);
  std::vector<String> lines;
  try {
    lines = LoadLines();
  } catch (const EIniFileException&) {
    // Reading is lenient where writing is not: an unreadable file gives Default here, while
    // WriteString, EraseSection and DeleteKey let the exception out.
    return Default;
  }
  String key = Trim(Ident);
  bool inSection = false;
  for (const String& line : lines) {
    TIniLine l = ParseLine(line);
    // Each header switches inSection on or off, so a section that appears twice is searched in
    // both places and the first matching key wins. A key with nothing after "=" returns empty
    // text, not Default.
    if (l.Kind == TIniLine::lkSection) inSection = AnsiSameText(l.Name, section);
    else if (inSection && l.Kind == TIniLine::lkKey && AnsiSameText(l.Name, key)) return l.Value;
  }
  return Default;
}

// Changes one line and leaves the others as they were: the key is replaced where it stands, else
// added to the first matching section, else placed in a new section at the end.
void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  CheckWritable(Section, Ident, Value);
  const String section = Trim(Section);
  std::vector<String> lines = LoadLines();
  String key = Trim(Ident);
  String newLine = key + "=" + QuotedValue(Value);
  bool inSection = false, inFirst = false;
  // Where a new key goes: after the last key of the first matching section (comments
  // and blank lines before the next section stay where they are).
  std::ptrdiff_t insertAt = -1;
  // The scan runs through the whole file before adding anything, because a later section of the
  // same name may already hold the key. For "[A]", "x=1", ";c", "[B]", writing key y to A moves
  // insertAt from 1 to 2, so the new line lands between "x=1" and ";c".
  for (std::size_t i = 0; i < lines.size(); ++i) {
    TIniLine l = ParseLine(lines[i]);
    if (l.Kind == TIniLine::lkSection) {
      inSection = AnsiSameText(l.Name, section);
      // insertAt is still negative only at the first matching header, so a repeated section cannot
      // move the insertion point.
      inFirst = inSection && insertAt < 0;
      if (inFirst) insertAt = static_cast<std::ptrdiff_t>(i) + 1;
      continue;
    }
    if (!inSection) continue;
    if (l.Kind == TIniLine::lkKey && AnsiSameText(l.Name, key)) {
      // The whole line is replaced, so the key takes the caller's spelling and any blanks around
      // "=" are gone.
      lines[i] = newLine;
      SaveLines(lines);
      return;
    }
    if (inFirst && l.Kind == TIniLine::lkKey) insertAt = static_cast<std::ptrdiff_t>(i) + 1;
  }
  if (insertAt >= 0) {
    lines.insert(lines.begin() + insertAt, newLine);
  } else {
    // A blank line sets the new section apart, unless the file is empty or already ends with one.
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back(String());
    lines.push_back("[" + section + "]");
    lines.push_back(newLine);
  }
  SaveLines(lines);
}

void TIniFile::ReadSection(const String& Section, TStrings* Strings) {
  const String section = Trim(Section);
  Strings->BeginUpdate();
  try {
    // The list is cleared before the file is loaded, so it is left empty if loading raises.
    Strings->Clear();
    bool inSection = false;
    for (const String& line : LoadLines()) {
      TIniLine l = ParseLine(line);
      if (l.Kind == TIniLine::lkSection) inSection = AnsiSameText(l.Name, section);
      else if (inSection && l.Kind == TIniLine::lkKey) Strings->Add(l.Name);
    }
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TIniFile::ReadSections(TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    // The sorted helper list serves only to spot repeated names; Strings itself is given the names
    // in the order of the file.
    TStringList seen;
    seen.SetSorted(true);
    for (const String& line : LoadLines()) {
      TIniLine l = ParseLine(line);
      if (l.Kind != TIniLine::lkSection || seen.IndexOf(l.Name) >= 0) continue;
      seen.Add(l.Name);
      Strings->Add(l.Name);
    }
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  const String section = Trim(Section);
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    bool inSection = false;
    for (const String& line : LoadLines()) {
      TIniLine l = ParseLine(line);
      // Values are listed without their enclosing quotes, so blanks at either end show up bare and
      // this text is not always fit to be parsed as ini lines again.
      if (l.Kind == TIniLine::lkSection) inSection = AnsiSameText(l.Name, section);
      else if (inSection && l.Kind == TIniLine::lkKey) Strings->Add(l.Name + "=" + l.Value);
    }
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TIniFile::EraseSection(const String& Section) {
  const String section = Trim(Section);
  std::vector<String> lines = LoadLines();
  std::vector<String> kept;
  bool inSection = false, changed = false;
  for (String& line : lines) {
    TIniLine l = ParseLine(line);
    // inSection is updated before the line is judged, so the header goes with its section.
    // Comments and blank lines up to the next header go too, and so do repeated sections of the
    // same name.
    if (l.Kind == TIniLine::lkSection) inSection = AnsiSameText(l.Name, section);
    if (inSection) changed = true;
    else kept.push_back(std::move(line));
  }
  // Without a match the file is not rewritten, so erasing an absent section neither creates nor
  // touches it.
  if (changed) SaveLines(kept);
}

void TIniFile::DeleteKey(const String& Section, const String& Ident) {
  const String section = Trim(Section);
  std::vector<String> lines = LoadLines();
  std::vector<String> kept;
  String key = Trim(Ident);
  bool inSection = false, changed = false;
  for (String& line : lines) {
    TIniLine l = ParseLine(line);
    if (l.Kind == TIniLine::lkSection) inSection = AnsiSameText(l.Name, section);
    // All matching lines are dropped, including duplicates; if only the first went, ReadString
    // would start returning the next one.
    if (inSection && l.Kind == TIniLine::lkKey && AnsiSameText(l.Name, key)) changed = true;
    else kept.push_back(std::move(line));
  }
  if (changed) SaveLines(kept);
}

// ---- TMemIniFile -----------------------------------------------------------------------

struct TMemIniFile::TSection {
  String Name;
  // "key=value" lines (and lines without "=", kept so that they are written back).
  TStringList Lines;
};

TMemIniFile::TMemIniFile(const String& FileName, TTextEncoding Encoding)
    : TCustomIniFile(FileName), FEncoding(Encoding) {
  // Runs last, since it needs both FFileName and FEncoding to be set.
  LoadValues();
}

// Defined here and not in the header because destroying the unique_ptr elements needs the complete
// TSection type.
TMemIniFile::~TMemIniFile() = default;

// The pointer returned is owned by FSections. It survives the adding of other sections, because
// the vector holds pointers, but not Clear or the erasing of that section.
TMemIniFile::TSection* TMemIniFile::FindSection(const String& Name) {
  const String name = Trim(Name);
  for (auto& s : FSections)
    if (AnsiSameText(s->Name, name)) return s.get();
  return nullptr;
}

TMemIniFile::TSection* TMemIniFile::AddSection(const String& Name) {
  // A section that appears twice in a file is one section.
  if (TSection* s = FindSection(Name)) return s;
  FSections.push_back(std::make_unique<TSection>());
  FSections.back()->Name = Trim(Name);
  return FSections.back().get();
}

void TMemIniFile::LoadValues() {
  // Clearing comes first, so an empty or missing file name leaves an empty store and not the
  // previous contents.
  Clear();
  if (FFileName.empty()) return;
  struct stat st {};
  if (::stat(FFileName.c_str(), &st) != 0) return;  // a missing file reads as empty
  LoadText(ReadFileBytes(FFileName));
}

void TMemIniFile::LoadText(const String& Bytes) {
  TStringList list;
  list.SetText(DecodeText(Bytes, FEncoding));
  SetStrings(&list);
}

void TMemIniFile::LoadFromStream(TStream* Stream) { LoadText(Stream->ReadToEnd()); }

void TMemIniFile::Clear() { FSections.clear(); }

// Normalizes while loading: comments, blank lines and anything before the first header are
// dropped, and "a = b" becomes "a=b". The other methods count on this form when they look names up
// in Lines.
void TMemIniFile::SetStrings(TStrings* List) {
  Clear();
  TSection* section = nullptr;
  for (int i = 0, n = List->Count(); i < n; ++i) {
    String line = List->Strings(i);
    TIniLine l = ParseLine(line);
    switch (l.Kind) {
      case TIniLine::lkSection: section = AddSection(l.Name); break;
      case TIniLine::lkKey:
        // Kept as the file has it: quoted where the value needs it.
        if (section != nullptr) section->Lines.Add(l.Name + "=" + QuotedValue(l.Value));
        break;
      case TIniLine::lkOther: {
        String s = Trim(line);
        if (section != nullptr && !s.empty() && s[0] != ';') section->Lines.Add(s);
        break;
      }
    }
  }
}

void TMemIniFile::GetStrings(TStrings* List) {
  List->BeginUpdate();
  try {
    List->Clear();
    for (auto& s : FSections) {
      List->Add("[" + s->Name + "]");
      for (int i = 0; i < s->Lines.Count(); ++i) List->Add(s->Lines.Strings(i));
      // The blank line only separates sections in the written file; SetStrings skips it when the
      // text is read again.
      List->Add(String());
    }
  } catch (...) {
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
}

void TMemIniFile::Rename(const String& FileName, bool Reload) {
  FFileName = FileName;
  // Without Reload the contents stay and the next UpdateFile writes them under the new name; with
  // it, changes not yet written are lost.
  if (Reload) LoadValues();
}

String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  TSection* s = FindSection(Section);
  if (s == nullptr) return Default;
  int i = s->Lines.IndexOfName(Trim(Ident));
  // Lines holds the written form, so the quotes come off here, just as ParseLine does for
  // TIniFile.
  return i < 0 ? Default : UnquotedValue(s->Lines.ValueFromIndex(i));
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  // Checking comes before AddSection, so a refused write leaves no empty section behind.
  CheckWritable(Section, Ident, Value);
  String key = Trim(Ident);
  TSection* s = AddSection(Section);
  String line = key + "=" + QuotedValue(Value);
  int i = s->Lines.IndexOfName(key);
  // IndexOfName gives the line ReadString would also use, so the new value is the one read back.
  // SetStrings here replaces one line of the list and is not the method of this class.
  if (i >= 0) s->Lines.SetStrings(i, line);
  else s->Lines.Add(line);
}

void TMemIniFile::ReadSection(const String& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    if (TSection* s = FindSection(Section))
      for (int i = 0; i < s->Lines.Count(); ++i)
        if (s->Lines.Strings(i).find('=') != String::npos) Strings->Add(s->Lines.Names(i));
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TMemIniFile::ReadSections(TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    // No check for repeats is needed, as AddSection has already merged sections of the same name.
    for (auto& s : FSections) Strings->Add(s->Name);
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    if (TSection* s = FindSection(Section))
      for (int i = 0; i < s->Lines.Count(); ++i)
        if (s->Lines.Strings(i).find('=') != String::npos)
          Strings->Add(s->Lines.Names(i) + "=" + UnquotedValue(s->Lines.ValueFromIndex(i)));
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TMemIniFile::EraseSection(const String& Section) {
  const String section = Trim(Section);
  for (auto it = FSections.begin(); it != FSections.end(); ++it) {
    if (AnsiSameText((*it)->Name, section)) {
      // Erasing invalidates the iterator, so the loop must end here; names are unique in
      // FSections, so nothing is missed.
      FSections.erase(it);
      return;
    }
  }
}

void TMemIniFile::DeleteKey(const String& Section, const String& Ident) {
  TSection* s = FindSection(Section);
  if (s == nullptr) return;
  // The index is looked up afresh after each deletion, because the lines behind it move up, until
  // no duplicate of the key is left. The section stays, even when empty.
  for (int i; (i = s->Lines.IndexOfName(Trim(Ident))) >= 0;) s->Lines.Delete(i);
}

// Writes the whole store over the file, so comments that were in it and changes others made since
// it was loaded do not survive.
void TMemIniFile::UpdateFile() {
  TStringList list;
  GetStrings(&list);
  try {
    list.SaveToFile(FFileName);
  } catch (const EStreamError&) {
    throw EIniFileException("Unable to write to " + FFileName);
  }
}
