/*
 * Keeps ordered lines of text, each with an optional object pointer, and converts them to and from
 * line text, delimited text, encoded files and component streams. The abstract base builds these
 * conversions on a few virtual primitives, so a descendant need only supply storage; the
 * vector-backed list does so and replaces the slower generic steps. Bulk changes are bracketed by
 * BeginUpdate and EndUpdate, whose shared counter silences the change events until the outermost
 * pair closes. While the list is sorted, lookups and additions use binary search, which relies on
 * the entries staying in CompareStrings order; inserting at a chosen index or replacing a text is
 * therefore refused.
 */
#include "platform/rtl/StringList.h"

#include <algorithm>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

TRAVEL_IMPLEMENT_CLASS(TStrings, TPersistent)

void TStrings::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineProperty(
      "Strings",
      [this](TReader* Reader) {
        Reader->ReadListBegin();
        BeginUpdate();
        // Closes the update block however the lambda is left, including when the reader raises
        // partway through the list.
        struct TEnd {
          TStrings* S;
          ~TEnd() { S->EndUpdate(); }
        } end{this};
        Clear();
        while (!Reader->EndOfList()) Add(Reader->ReadString());
        Reader->ReadListEnd();
      },
      [this](TWriter* Writer) {
        Writer->WriteListBegin();
        for (int i = 0; i < Count(); ++i) Writer->WriteString(Strings(i));
        Writer->WriteListEnd();
      },
      Count() > 0);
}
TRAVEL_IMPLEMENT_CLASS(TStringList, TStrings)

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// A string shorter than three bytes compares unequal here, so short or empty input needs no length
// check.
bool HasUtf8Bom(const String& s) { return s.compare(0, 3, kUtf8Bom) == 0; }

const char* const kSortedListError = "Operation not allowed on sorted list";

}  // namespace

// ---- encodings -------------------------------------------------------------------------

String DecodeText(const String& Bytes, TTextEncoding Encoding) {
  // A byte-order mark declares UTF-8; bytes after it that form no character become U+FFFD,
  // so that what is read is always text that can be written back as UTF-8.
  if (HasUtf8Bom(Bytes)) {
    String text = Bytes.substr(3);
    return IsValidUtf8(text) ? text : Utf32ToUtf8(Utf8ToUtf32(text));
  }
  // Reached only without a mark. The GBK bytes C4 E3, for example, are not valid UTF-8 because E3
  // cannot continue a sequence, so teAutoDetect converts them; plain ASCII is valid UTF-8 and
  // passes unchanged.
  switch (Encoding) {
    case teGBK: return GbkToUtf8(Bytes);
    case teAutoDetect: return IsValidUtf8(Bytes) ? Bytes : GbkToUtf8(Bytes);
    case teUTF8: break;
  }
  return Bytes;
}

String EncodeText(const String& Text, TTextEncoding Encoding) {
  return Encoding == teGBK ? Utf8ToGbk(Text) : Text;
}

// ---- TStrings --------------------------------------------------------------------------

void TStrings::IndexError(int Index) {
  throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// The count before the insertion is the new line's index. A descendant that places lines elsewhere
// must return the real index, because AddObject attaches the object there.
int TStrings::Add(const String& S) {
  int result = GetCount();
  Insert(result, S);
  return result;
}

int TStrings::AddObject(const String& S, TObject* AObject) {
  int result = Add(S);
  PutObject(result, AObject);
  return result;
}

void TStrings::AddStrings(TStrings* Strings) {
  BeginUpdate();
  try {
    // The count is taken once before the loop, so a list added to itself does not chase its own
    // growing end. Only object pointers are passed on; the objects are not cloned.
    for (int i = 0, n = Strings->Count(); i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TStrings*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Without this check, Clear would empty the source before it could be copied.
  if (source == this) return;
  BeginUpdate();
  try {
    Clear();
    FDelimiter = source->FDelimiter;
    FQuoteChar = source->FQuoteChar;
    FNameValueSeparator = source->FNameValueSeparator;
    AddStrings(source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::BeginUpdate() {
  // The state change is announced before the counter rises, because TStringList::Changing fires
  // only while the counter is 0. EndUpdate mirrors this by lowering the counter first, so that
  // Changed can fire.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, so the counter cannot go negative.
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

bool TStrings::Equals(TStrings* Strings) {
  int n = GetCount();
  if (n != Strings->GetCount()) return false;
  // Texts are compared exactly with the String operator, not through CompareStrings as in IndexOf;
  // attached objects are not compared.
  for (int i = 0; i < n; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

void TStrings::Exchange(int Index1, int Index2) {
  BeginUpdate();
  try {
    String s = Get(Index1);
    TObject* o = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s);
    PutObject(Index2, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  // Checked before the line is deleted, since a failing insertion afterwards would lose it.
  // NewIndex is the final position: moving 0 to 2 in a, b, c leaves b, c, then inserts at 2 to
  // give b, c, a.
  if (NewIndex < 0 || NewIndex >= GetCount()) IndexError(NewIndex);
  BeginUpdate();
  try {
    String s = Get(CurIndex);
    TObject* o = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int TStrings::IndexOf(const String& S) {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

String TStrings::ExtractName(const String& S) const {
  auto p = S.find(FNameValueSeparator);
  return p == String::npos ? String() : S.substr(0, p);
}

int TStrings::IndexOfName(const String& Name) {
  for (int i = 0, n = GetCount(); i < n; ++i) {
    String s = Get(i);
    // Only the first separator counts, so "a=b=c" has the name "a" and the value "b=c". A line
    // without a separator matches no name, not even an empty one.
    auto p = s.find(FNameValueSeparator);
    if (p != String::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::LoadFromFile(const String& FileName, TTextEncoding Encoding) {
  // The file is opened before any line is touched, so a failed open leaves the list as it was.
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream, Encoding);
}

void TStrings::LoadFromStream(TStream* Stream, TTextEncoding Encoding) {
  // Reading starts at the stream's current position, so a caller wanting the whole stream must
  // rewind it first.
  String bytes = Stream->ReadToEnd();
  SetText(DecodeText(bytes, Encoding));
}

void TStrings::SaveToFile(const String& FileName, TTextEncoding Encoding) {
  WriteFileAtomic(FileName, EncodeText(Text(), Encoding));
}

void TStrings::SaveToStream(TStream* Stream, TTextEncoding Encoding) {
  Stream->WriteString(EncodeText(Text(), Encoding));
}

String TStrings::Names(int Index) { return ExtractName(Get(Index)); }

String TStrings::Values(const String& Name) {
  int i = IndexOfName(Name);
  return i < 0 ? String() : ValueFromIndex(i);
}

// An existing line keeps its place but takes the spelling of Name: "Key=1" set with "KEY" and "2"
// becomes "KEY=2". On a sorted TStringList this replacement raises, because Put is refused there,
// while a new name can still be added.
void TStrings::SetValues(const String& Name, const String& Value) {
  int i = IndexOfName(Name);
  if (!Value.empty()) {
    String line = Name + FNameValueSeparator + Value;
    if (i < 0) Add(line);
    else Put(i, line);
  } else if (i >= 0) {
    Delete(i);
  }
}

String TStrings::ValueFromIndex(int Index) {
  String s = Get(Index);
  auto p = s.find(FNameValueSeparator);
  return p == String::npos ? String() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int Index, const String& Value) {
  if (!Value.empty()) {
    // A negative index adds a line with an empty name, such as "=x".
    if (Index < 0) Add(FNameValueSeparator + Value);
    else Put(Index, Names(Index) + FNameValueSeparator + Value);
  } else if (Index >= 0) {
    Delete(Index);
  }
}

String TStrings::Text() {
  String result;
  for (int i = 0, n = GetCount(); i < n; ++i) {
    result += Get(i);
    result += "\r\n";
  }
  return result;
}

void TStrings::SetText(const String& Value) {
  BeginUpdate();
  try {
    Clear();
    std::size_t i = 0, n = Value.size();
    // Each pass consumes one line and its break, so a final break adds no extra line:
    // "a\r\n\r\nb\r\n" gives "a", "" and "b".
    while (i < n) {
      std::size_t start = i;
      while (i < n && Value[i] != '\r' && Value[i] != '\n') ++i;
      Add(Value.substr(start, i - start));
      // CR is tested before LF so that the pair counts as one break; "\n\r" counts as two.
      if (i < n && Value[i] == '\r') ++i;
      if (i < n && Value[i] == '\n') ++i;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Borrows the delimiter and quote fields for the call, since DelimitedText reads them, then puts
// the list's own characters back.
String TStrings::CommaText() {
  char delimiter = FDelimiter, quote = FQuoteChar;
  FDelimiter = ',';
  FQuoteChar = '"';
  String result = DelimitedText();
  FDelimiter = delimiter;
  FQuoteChar = quote;
  return result;
}

void TStrings::SetCommaText(const String& Value) {
  char delimiter = FDelimiter, quote = FQuoteChar;
  FDelimiter = ',';
  FQuoteChar = '"';
  try {
    SetDelimitedText(Value);
  } catch (...) {
    FDelimiter = delimiter;
    FQuoteChar = quote;
    throw;
  }
  FDelimiter = delimiter;
  FQuoteChar = quote;
}

String TStrings::DelimitedText() {
  int n = GetCount();
  // A single empty line is written as a pair of quotes, because an empty result already stands for
  // a list with no lines.
  if (n == 1 && Get(0).empty()) return String(2, FQuoteChar);
  String result;
  for (int i = 0; i < n; ++i) {
    String s = Get(i);
    bool quote = std::any_of(s.begin(), s.end(), [this](char c) {
      // The unsigned cast keeps UTF-8 bytes from 0x80 up from comparing as negative, which would
      // quote non-ASCII text needlessly.
      return static_cast<unsigned char>(c) <= ' ' || c == FQuoteChar || c == FDelimiter;
    });
    if (i > 0) result += FDelimiter;
    if (quote) result += AnsiQuotedStr(s, FQuoteChar);
    else result += s;
  }
  return result;
}

void TStrings::SetDelimitedText(const String& Value) {
  // The text ends at an embedded NUL, as the original's character scan did.
  const std::size_t n = std::min(Value.size(), Value.find('\0'));
  auto isBlank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
  BeginUpdate();
  try {
    Clear();
    std::size_t p = 0;
    while (p < n && isBlank(Value[p])) ++p;
    // Each pass reads one item. With the default characters, the text a, "b ""c""", gives three
    // items: a, then b "c", then an empty one for the trailing delimiter. Blanks alone also
    // separate items, so a b gives two.
    while (p < n) {
      String s;
      if (Value[p] == FQuoteChar) {
        // A quoted item: doubled quotes stand for one; an item without its closing
        // quote runs to the end of the text.
        ++p;
        while (p < n) {
          if (Value[p] == FQuoteChar) {
            if (p + 1 < n && Value[p + 1] == FQuoteChar) {
              s += FQuoteChar;
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          s += Value[p++];
        }
      } else {
        std::size_t start = p;
        while (p < n && static_cast<unsigned char>(Value[p]) > ' ' && Value[p] != FDelimiter) ++p;
        s = Value.substr(start, p - start);
      }
      Add(s);
      while (p < n && isBlank(Value[p])) ++p;
      if (p < n && Value[p] == FDelimiter) {
        // A delimiter as the very last character has an empty item after it, which the outer loop
        // would never reach.
        if (p + 1 >= n) Add(String());
        // Steps over the one delimiter, then any blanks. A second delimiter stops the skipping and
        // yields an empty item on the next pass, so a,,b keeps its middle item.
        do ++p;
        while (p < n && isBlank(Value[p]));
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::vector<String> TStrings::ToVector() {
  std::vector<String> result;
  int n = GetCount();
  result.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) result.push_back(Get(i));
  return result;
}

TObject* TStrings::GetObject(int) { return nullptr; }

void TStrings::Put(int Index, const String& S) {
  // The object is fetched first because Delete drops it along with the line.
  TObject* o = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, o);
}

void TStrings::PutObject(int, TObject*) {}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const String& S1, const String& S2) { return AnsiCompareText(S1, S2); }

// ---- TStringList -----------------------------------------------------------------------

TStringList::~TStringList() {
  // The handlers are dropped first, so nothing that runs during destruction can call them.
  FOnChange = nullptr;
  FOnChanging = nullptr;
  if (FOwnsObjects)
    for (auto& item : FList) delete item.FObject;
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FList.size())) IndexError(Index);
}

int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const String& S, TObject* AObject) {
  int index = static_cast<int>(FList.size());
  // An unsorted list skips Find and appends at the end. On a sorted one, Find sets index to the
  // insertion place even when it returns false.
  if (FSorted && Find(S, index)) {
    switch (FDuplicates) {
      // AObject is not stored in this case, so it remains the caller's to free.
      case dupIgnore: return index;
      case dupError: throw EStringListError("String list does not allow duplicates");
      case dupAccept: break;
    }
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  std::vector<TStringItem> old;
  // The entries are moved out first, so the list is already empty while the destructors of owned
  // objects run.
  old.swap(FList);
  if (FOwnsObjects)
    for (auto& item : old) delete item.FObject;
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  TObject* obj = FList[static_cast<std::size_t>(Index)].FObject;
  FList.erase(FList.begin() + Index);
  if (FOwnsObjects) delete obj;
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FList[static_cast<std::size_t>(Index1)], FList[static_cast<std::size_t>(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  // Checked before anything moves, so a refused move loses nothing.
  if (FSorted) throw EStringListError(kSortedListError);
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Changing();
  // The entry moves with its object, so an owned object survives; the inherited version goes
  // through Delete, which would free it.
  TStringItem item = std::move(FList[static_cast<std::size_t>(CurIndex)]);
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, std::move(item));
  Changed();
}

// Needs the entries in CompareStrings order. On a miss, l ends at the first entry greater than S,
// or at the count when there is none.
bool TStringList::Find(const String& S, int& Index) {
  bool result = false;
  int l = 0, h = static_cast<int>(FList.size()) - 1;
  while (l <= h) {
    int i = l + (h - l) / 2;
    int c = CompareStrings(FList[static_cast<std::size_t>(i)].FString, S);
    if (c < 0) {
      l = i + 1;
    } else {
      h = i - 1;
      if (c == 0) {
        result = true;
        // Setting l past h ends the search at this match. With dupAccept the search goes on to the
        // left instead: looking for b in a, b, b, b, c gives index 1, whereas the other settings
        // stop at the first probe, index 2.
        if (FDuplicates != dupAccept) l = i;
      }
    }
  }
  Index = l;
  return result;
}

int TStringList::IndexOf(const String& S) {
  if (!FSorted) return TStrings::IndexOf(S);
  int index = -1;
  return Find(S, index) ? index : -1;
}

void TStringList::Insert(int Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const String& S, TObject* AObject) {
  if (FSorted) throw EStringListError(kSortedListError);
  if (Index < 0 || Index > static_cast<int>(FList.size())) IndexError(Index);
  InsertItem(Index, S, AObject);
}

// Checks neither the index nor the sorted flag; callers do. AddObject relies on this to insert
// into a sorted list at the place Find gave.
void TStringList::InsertItem(int Index, const String& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  Changed();
}

void TStringList::Sort() {
  if (FList.size() < 2) return;
  Changing();
  // std::sort is not stable, so equal texts may change their relative order, each keeping its own
  // object.
  std::sort(FList.begin(), FList.end(),
            [this](const TStringItem& a, const TStringItem& b) { return CompareStrings(a.FString, b.FString) < 0; });
  Changed();
}

// Compare works on live indexes, so it must not alter the list. The sorted flag is left as it is,
// and Find still expects CompareStrings order.
void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (FList.size() < 2) return;
  Changing();
  QuickSort(0, static_cast<int>(FList.size()) - 1, Compare);
  Changed();
}

// The original's quick sort, which hands the compare function indexes into the list
// while it sorts; the scans are bounded so that an inconsistent compare function cannot
// run past the range.
void TStringList::QuickSort(int L, int R, const TStringListSortCompare& Compare) {
  int i = L;
  do {
    i = L;
    int j = R;
    int p = L + (R - L) / 2;
    do {
      while (i < R && Compare(this, i, p) < 0) ++i;
      while (j > L && Compare(this, j, p) > 0) --j;
      if (i <= j) {
        std::swap(FList[static_cast<std::size_t>(i)], FList[static_cast<std::size_t>(j)]);
        // The pivot is known only by its index, so p follows it when a swap moves it. Sorting 3,
        // 1, 2 starts with p at 1; swapping entries 0 and 1 moves the pivot to 0, and p becomes 0.
        if (p == i) p = j;
        else if (p == j) p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (L < j) QuickSort(L, j, Compare);
    // The left part is handled by recursion and the right part by another turn of this loop.
    L = i;
  } while (i < R);
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sorting comes before the flag is set, so the flag never announces an order that does not hold
  // yet. Equal texts already present are kept, whatever FDuplicates says.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // The flag changes what CompareStrings returns, so the old order may no longer suit the binary
  // search.
  if (FSorted) Sort();
}

void TStringList::SetCapacity(int NewCapacity) {
  if (NewCapacity < static_cast<int>(FList.size())) IndexError(NewCapacity);
  // reserve never shrinks the storage, so a value below the current capacity has no effect.
  FList.reserve(static_cast<std::size_t>(NewCapacity));
}

String TStringList::Get(int Index) {
  CheckIndex(Index);
  return FList[static_cast<std::size_t>(Index)].FString;
}

TObject* TStringList::GetObject(int Index) {
  CheckIndex(Index);
  return FList[static_cast<std::size_t>(Index)].FObject;
}

void TStringList::Put(int Index, const String& S) {
  if (FSorted) throw EStringListError(kSortedListError);
  CheckIndex(Index);
  Changing();
  FList[static_cast<std::size_t>(Index)].FString = S;
  Changed();
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  TObject*& slot = FList[static_cast<std::size_t>(Index)].FObject;
  TObject* old = slot;
  slot = AObject;
  // The new pointer is already in place when the old object is freed, and storing the same pointer
  // again frees nothing. This is allowed on a sorted list because objects play no part in the
  // order.
  if (FOwnsObjects && old != AObject) delete old;
  Changed();
}

void TStringList::SetUpdateState(bool Updating) {
  // Gives a whole update block one OnChanging at its start and one OnChange at its end, even if
  // nothing was altered in between.
  if (Updating) Changing();
  else Changed();
}

int TStringList::CompareStrings(const String& S1, const String& S2) {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && FOnChange) FOnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && FOnChanging) FOnChanging(this);
}
