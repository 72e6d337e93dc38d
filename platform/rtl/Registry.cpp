/*
 * Keeps a tree of keys with typed values, in the manner of the Windows registry, in a text file in
 * the user's settings folder. TRegistry itself remembers little more than a root and an open path:
 * each access resolves the full path, takes a TStoreLock, loads the file into a fresh TStore and,
 * for a change, saves it before the lock goes. Reads therefore see what other instances and
 * processes have written. Values can be reached only after OpenKey has succeeded. TRegistryIniFile
 * offers the same data as ini sections, each a key below its base path, which it reopens through
 * its own TRegistry.
 */
#include "platform/rtl/Registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

TRAVEL_IMPLEMENT_CLASS(TRegistry, TObject)
TRAVEL_IMPLEMENT_CLASS(TRegistryIniFile, TCustomIniFile)

struct TRegistry::TValue {
  // Selects the field that counts: Int for rdInteger, Data for the other types.
  TRegDataType Type = rdUnknown;
  String Data;  // text for rdString/rdExpandString, bytes for rdBinary
  int Int = 0;  // rdInteger
};

namespace {

// ---- where the store lives -------------------------------------------------------------

std::mutex& FolderMutex() {
  static std::mutex m;
  return m;
}
// Callers must hold FolderMutex while they use the returned reference.
String& FolderOverride() {
  static String folder;
  return folder;
}

// The first variable that is set and not empty wins. With XDG_CONFIG_HOME=/x the store is in
// /x/travel; with only HOME=/home/u it is in /home/u/.config/travel. The password entry is asked
// only when HOME gives nothing.
String DefaultFolder() {
  if (const char* dir = std::getenv("TRAVEL_SETTINGS_DIR"); dir != nullptr && *dir != '\0') return dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
    return String(xdg) + "/travel";
  String home;
  if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') home = h;
  else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
  else home = "/tmp";
  return home + "/.config/travel";
}

// Returns a copy, so the caller can go on using the folder after the mutex is released, whatever
// SetRegistryFolder does meanwhile.
String StoreFolder() {
  std::lock_guard lock(FolderMutex());
  return FolderOverride().empty() ? DefaultFolder() : FolderOverride();
}

// mkdir -p, private to the user.
void MakeFolders(const String& Folder) {
  // Starts at 1 so that a leading slash does not produce an empty part. "/a/b" makes "/a" at p = 2
  // and "/a/b" at p = 4. A folder that already exists is fine; any other error ends the loop
  // without a report, and the caller notices when it opens or writes a file there.
  for (std::size_t p = 1; p <= Folder.size(); ++p) {
    if (p == Folder.size() || Folder[p] == '/') {
      String part = Folder.substr(0, p);
      if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
  }
}

// Serialises the read-modify-write of the store between instances and processes.
class TStoreLock {
public:
  // Blocks until the lock is granted. The lock belongs to this one open of the file, so two
  // instances in the same process exclude each other too. For the same reason, a method that holds
  // an exclusive lock must not call another that takes one: the second would wait for the first
  // forever.
  TStoreLock(const String& Folder, bool Exclusive) {
    if (Exclusive) MakeFolders(Folder);
    String name = Folder + "/registry.lock";
    // Only a writer creates the lock file. A reader that finds none keeps FHandle at -1 and goes
    // on without a lock.
    FHandle = ::open(name.c_str(), Exclusive ? (O_RDWR | O_CREAT | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC), 0600);
    if (FHandle >= 0) {
      // A signal can interrupt the wait, so EINTR means try again.
      while (::flock(FHandle, Exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
      }
    }
  }
  ~TStoreLock() {
    // Closing the descriptor also releases the lock.
    if (FHandle >= 0) ::close(FHandle);
  }
  // A copy would close the same descriptor a second time.
  TStoreLock(const TStoreLock&) = delete;
  TStoreLock& operator=(const TStoreLock&) = delete;

private:
  int FHandle = -1;
};

// ---- the store -------------------------------------------------------------------------

struct TStoredKey {
  String Path;  // "<ROOT>\a\b"
  // Data is kept as a string for every type: an integer as its decimal text, binary data as raw
  // bytes. The order is that of the file.
  std::vector<std::pair<String, std::pair<TRegDataType, String>>> Values;  // name -> (type, data)
};

// Names and data are written with %XX for the bytes that would break a line apart.
String Escape(const String& s, bool KeepBackslash) {
  static const char digits[] = "0123456789ABCDEF";
  String out;
  for (unsigned char c : s) {
    // '%' is escaped as well, so that Unescape can reverse the result: "a b=1" becomes
    // "a%20b%3D1". Escaped spaces survive the Trim in Load, and an escaped ';' cannot start a
    // comment line. Key paths keep their backslashes, which separate the names; in value names and
    // data they become %5C. The unsigned char keeps bytes from 0x80 up out of the control range,
    // and they pass unchanged.
    bool escape = c <= ' ' || c == '%' || c == '=' || c == '[' || c == ']' || c == ';' || c == 0x7F ||
                  (c == '\\' && !KeepBackslash);
    if (escape) {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

String Unescape(std::string_view s) {
  String out;
  String byte;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A '%' that does not lead to exactly one decoded byte is taken literally. After a hit, i
    // moves over the two digits here and over the '%' in the loop header.
    if (s[i] == '%' && HexToBin(s.substr(i + 1, 2), byte) == 1) {
      out += byte;
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

class TStore {
public:
  std::vector<TStoredKey> Keys;

  static String FileName(const String& Folder) { return Folder + "/registry.ini"; }

  // Replaces Keys with the content of the file. Lines that do not parse are skipped rather than
  // reported, so one bad line does not cost the rest of the store.
  void Load(const String& Folder) {
    Keys.clear();
    String bytes;
    try {
      bytes = ReadFileBytes(FileName(Folder));
    } catch (const EFOpenError&) {
      return;  // no store yet
    }
    TStringList lines;
    lines.SetText(DecodeText(bytes, teUTF8));
    // Points into Keys, which may move its elements when it grows. That is fine here because key
    // is set anew at each AddKey, the only call in the loop that adds one.
    TStoredKey* key = nullptr;
    for (int i = 0; i < lines.Count(); ++i) {
      String line = Trim(lines.Strings(i));
      if (line.empty() || line[0] == ';') continue;
      if (line[0] == '[' && line.back() == ']' && line.size() >= 2) {
        // A path that occurs twice, even in different case, continues the key already loaded, and
        // a repeated value name then overwrites the earlier value.
        key = &AddKey(Unescape(std::string_view(line).substr(1, line.size() - 2)));
        continue;
      }
      auto eq = line.find('=');
      // The colon is searched from the '=' on because Escape leaves ':' alone in names. In
      // "a:b=sz:x", eq is 3 and colon is 6, which gives the name "a:b", the type "sz" and the data
      // "x".
      auto colon = line.find(':', eq == String::npos ? 0 : eq);
      // Drops values that come before the first key header as well as lines without both
      // separators.
      if (key == nullptr || eq == String::npos || colon == String::npos) continue;
      String name = Unescape(std::string_view(line).substr(0, eq));
      String type = line.substr(eq + 1, colon - eq - 1);
      std::string_view data = std::string_view(line).substr(colon + 1);
      TRegDataType t = rdUnknown;
      String value;
      if (type == "sz") {
        t = rdString;
        value = Unescape(data);
      } else if (type == "esz") {
        t = rdExpandString;
        value = Unescape(data);
      } else if (type == "dword") {
        int n = 0;
        if (!TryStrToInt(data, n)) continue;
        t = rdInteger;
        value = IntToStr(n);
      } else if (type == "hex") {
        // Two digits make a byte, so "0A1F" must yield 2. An odd length or a shorter result means
        // that some digits were not hex, and the value is left out.
        if (data.size() % 2 != 0 || HexToBin(data, value) * 2 != static_cast<int>(data.size())) continue;
        t = rdBinary;
      } else {
        continue;  // a type this program does not know is left out
      }
      SetValue(*key, name, t, value);
    }
  }

  // Raises EFCreateError when the file cannot be written.
  void Save(const String& Folder) const {
    // The file is rewritten from Keys alone, so comment lines and entries that Load skipped do not
    // survive a save. Callers hold the exclusive lock from Load to here; otherwise a change made
    // in between by another process would be overwritten.
    MakeFolders(Folder);
    String text;
    for (const auto& key : Keys) {
      // Appended piece by piece: GCC 12 misreads "[" + s + "]" as an overlapping copy.
      text += '[';
      text += Escape(key.Path, true);
      text += "]\r\n";
      for (const auto& [name, tv] : key.Values) {
        text += Escape(name, false) + "=";
        switch (tv.first) {
          case rdString: text += "sz:" + Escape(tv.second, false); break;
          case rdExpandString: text += "esz:" + Escape(tv.second, false); break;
          case rdInteger: text += "dword:" + tv.second; break;
          default: text += "hex:" + BinToHex(tv.second); break;
        }
        text += "\r\n";
      }
      text += "\r\n";
    }
    WriteFileAtomic(FileName(Folder), text);
  }

  // The pointer is good only until Keys grows or shrinks. Null when there is no such key; case
  // does not matter.
  TStoredKey* FindKey(const String& Path) {
    for (auto& k : Keys)
      if (AnsiSameText(k.Path, Path)) return &k;
    return nullptr;
  }

  // Adds just this one key, not the ones above it; OpenKey sees to those.
  TStoredKey& AddKey(const String& Path) {
    if (TStoredKey* k = FindKey(Path)) return *k;
    Keys.push_back(TStoredKey{Path, {}});
    return Keys.back();
  }

  // An existing value keeps its place and the spelling of its name; only type and data change.
  static void SetValue(TStoredKey& Key, const String& Name, TRegDataType Type, const String& Data) {
    for (auto& v : Key.Values) {
      if (AnsiSameText(v.first, Name)) {
        v.second = {Type, Data};
        return;
      }
    }
    Key.Values.push_back({Name, {Type, Data}});
  }

  static std::pair<TRegDataType, String>* FindValue(TStoredKey& Key, const String& Name) {
    for (auto& v : Key.Values)
      if (AnsiSameText(v.first, Name)) return &v.second;
    return nullptr;
  }

  // True for Path itself and for every key below it.
  static bool IsAtOrBelow(const String& KeyPath, const String& Path) {
    // The backslash test keeps a mere common prefix out: "HKEY_USERS\ab" is not below
    // "HKEY_USERS\a", since the character after the prefix is 'b'.
    if (AnsiSameText(KeyPath, Path)) return true;
    return KeyPath.size() > Path.size() && KeyPath[Path.size()] == '\\' &&
           AnsiSameText(std::string_view(KeyPath).substr(0, Path.size()), Path);
  }
};

// Null for an unknown root, which ResolvePath turns into an empty path and OpenKey into false.
const char* RootName(HKEY Root) {
  switch (Root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
    default: return nullptr;
  }
}

// Splits a key path into its names, dropping empty ones ("a\\b\" -> a, b).
std::vector<String> SplitPath(const String& Path) {
  std::vector<String> parts;
  std::size_t start = 0;
  // Runs up to and including start == size; setting end to the size makes the next start size + 1,
  // which ends the loop even after a trailing backslash.
  while (start <= Path.size()) {
    auto end = Path.find('\\', start);
    if (end == String::npos) end = Path.size();
    if (end > start) parts.push_back(Path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

String JoinPath(const std::vector<String>& Parts) {
  String out;
  for (const auto& p : Parts) {
    if (!out.empty()) out += '\\';
    out += p;
  }
  return out;
}

String GetDataError(const String& Name) { return "Failed to get data for '" + Name + "'"; }
String SetDataError(const String& Name) { return "Failed to set data for '" + Name + "'"; }
String TypeError(const String& Name) { return "Invalid data type for '" + Name + "'"; }

}  // namespace

void SetRegistryFolder(const String& Folder) {
  std::lock_guard lock(FolderMutex());
  // An empty Folder brings back the default one. Registries already in use follow at their next
  // access, because they ask StoreFolder each time.
  FolderOverride() = Folder;
}

String RegistryFileName() { return TStore::FileName(StoreFolder()); }

// ---- TRegistry -------------------------------------------------------------------------

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY Value) {
  // The open path is relative to the old root, so it must not carry over to the new one.
  CloseKey();
  FRootKey = Value;
}

// A leading backslash makes Key start at the root; otherwise it continues the open key. Under
// HKEY_CURRENT_USER with "Software\A" open, "B" gives "HKEY_CURRENT_USER\Software\A\B" and "\B"
// gives "HKEY_CURRENT_USER\B". Going through SplitPath and JoinPath also removes doubled
// backslashes, which FindKey would not match.
String TRegistry::ResolvePath(const String& Key) const {
  const char* root = RootName(FRootKey);
  if (root == nullptr) return String();
  bool absolute = !Key.empty() && Key[0] == '\\';
  std::vector<String> parts;
  if (!absolute && FKeyOpen) parts = SplitPath(FCurrentPath);
  for (auto& p : SplitPath(Key)) parts.push_back(p);
  parts.insert(parts.begin(), root);
  return JoinPath(parts);
}

String TRegistry::CurrentFullPath() const {
  String root = RootName(FRootKey) ? RootName(FRootKey) : "";
  return FCurrentPath.empty() ? root : root + "\\" + FCurrentPath;
}

// On failure the key that was open before stays open, since the fields are set only at the end.
bool TRegistry::OpenKey(const String& Key, bool CanCreate) {
  String path = ResolvePath(Key);
  if (path.empty()) return false;
  String folder = StoreFolder();
  // A bare root has no entry in the store and counts as existing, so it opens without touching the
  // file.
  bool isRoot = path.find('\\') == String::npos;
  if (!isRoot) {
    if (CanCreate) {
      TStoreLock lock(folder, true);
      TStore store;
      store.Load(folder);
      // The file is rewritten only if the key is really new.
      if (store.FindKey(path) == nullptr) {
        // The key and every key above it.
        std::vector<String> parts = SplitPath(path);
        // Begins at 2 because one part alone is the root. For "HKEY_USERS\a\b" it adds
        // "HKEY_USERS\a" and then "HKEY_USERS\a\b". Without the upper one, opening "a" later would
        // fail, as FindKey looks for an exact entry.
        for (std::size_t n = 2; n <= parts.size(); ++n)
          store.AddKey(JoinPath(std::vector<String>(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(n))));
        try {
          store.Save(folder);
        } catch (const EStreamError&) {
          return false;
        }
      }
    } else {
      TStoreLock lock(folder, false);
      TStore store;
      store.Load(folder);
      if (store.FindKey(path) == nullptr) return false;
    }
  }
  auto sep = path.find('\\');
  // FCurrentPath is kept without the root name, which CurrentFullPath puts back in front.
  FCurrentPath = sep == String::npos ? String() : path.substr(sep + 1);
  FKeyOpen = true;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const String& Key) { return OpenKey(Key, false); }

bool TRegistry::CreateKey(const String& Key) {
  // Creating must not change the open key.
  String savedPath = FCurrentPath;
  bool savedOpen = FKeyOpen;
  // Also true when the key exists already.
  bool ok = OpenKey(Key, true);
  FCurrentPath = savedPath;
  FKeyOpen = savedOpen;
  return ok;
}

void TRegistry::CloseKey() {
  FCurrentPath.clear();
  FKeyOpen = false;
}

bool TRegistry::KeyExists(const String& Key) {
  String path = ResolvePath(Key);
  if (path.empty()) return false;
  if (path.find('\\') == String::npos) return true;
  String folder = StoreFolder();
  TStoreLock lock(folder, false);
  TStore store;
  store.Load(folder);
  return store.FindKey(path) != nullptr;
}

bool TRegistry::DeleteKey(const String& Key) {
  String path = ResolvePath(Key);
  // A root itself cannot be deleted, which would otherwise take every key below it along.
  if (path.empty() || path.find('\\') == String::npos) return false;
  String folder = StoreFolder();
  TStoreLock lock(folder, true);
  TStore store;
  store.Load(folder);
  auto before = store.Keys.size();
  std::erase_if(store.Keys, [&](const TStoredKey& k) { return TStore::IsAtOrBelow(k.Path, path); });
  // Nothing matched, so the file is left alone and the caller learns that there was no such key.
  if (store.Keys.size() == before) return false;
  try {
    store.Save(folder);
  } catch (const EStreamError&) {
    return false;
  }
  return true;
}

void TRegistry::GetKeyNames(TStrings* Strings) {
  Strings->Clear();
  // With no key open, the names directly below the root are listed.
  String base = FKeyOpen ? CurrentFullPath() : String(RootName(FRootKey) ? RootName(FRootKey) : "");
  if (base.empty()) return;
  String folder = StoreFolder();
  TStoreLock lock(folder, false);
  TStore store;
  store.Load(folder);
  TStringList seen;
  seen.SetSorted(true);
  for (const auto& k : store.Keys) {
    // Skips the base key itself and guarantees at least one character after the backslash for the
    // substr below.
    if (k.Path.size() <= base.size() + 1 || !TStore::IsAtOrBelow(k.Path, base)) continue;
    String rest = k.Path.substr(base.size() + 1);
    // Only the next level counts: with base "HKEY_USERS\a", the key "HKEY_USERS\a\b\c" contributes
    // "b". Keys below "b" yield the same name again, hence the check against seen, which is sorted
    // for lookup while Strings keeps the order of the store.
    String name = rest.substr(0, rest.find('\\'));
    if (seen.IndexOf(name) >= 0) continue;
    seen.Add(name);
    Strings->Add(name);
  }
}

bool TRegistry::HasSubKeys() {
  TStringList names;
  GetKeyNames(&names);
  return names.Count() > 0;
}

void TRegistry::GetValueNames(TStrings* Strings) {
  Strings->Clear();
  if (!FKeyOpen) return;
  String folder = StoreFolder();
  TStoreLock lock(folder, false);
  TStore store;
  store.Load(folder);
  if (TStoredKey* k = store.FindKey(CurrentFullPath()))
    for (const auto& v : k->Values) Strings->Add(v.first);
}

// The basis of the typed readers. False means no open key, a key that has since been deleted, or
// no such value; Value is then unchanged.
bool TRegistry::ReadValue(const String& Name, TValue& Value) {
  if (!FKeyOpen) return false;
  String folder = StoreFolder();
  TStoreLock lock(folder, false);
  TStore store;
  store.Load(folder);
  TStoredKey* k = store.FindKey(CurrentFullPath());
  if (k == nullptr) return false;
  auto* v = TStore::FindValue(*k, Name);
  if (v == nullptr) return false;
  Value.Type = v->first;
  Value.Data = v->second;
  if (Value.Type == rdInteger) Value.Int = StrToIntDef(Value.Data, 0);
  return true;
}

void TRegistry::WriteValue(const String& Name, const TValue& Value) {
  if (!FKeyOpen) throw ERegistryException(SetDataError(Name));
  String folder = StoreFolder();
  TStoreLock lock(folder, true);
  TStore store;
  store.Load(folder);
  // AddKey rather than FindKey: if another instance deleted the open key in the meantime, the
  // write creates it again.
  TStoredKey& k = store.AddKey(CurrentFullPath());
  TStore::SetValue(k, Name, Value.Type, Value.Type == rdInteger ? IntToStr(Value.Int) : Value.Data);
  try {
    store.Save(folder);
  } catch (const EStreamError&) {
    // Callers of the Write methods see a failed save as an ERegistryException that names the
    // value, not as a stream error.
    throw ERegistryException(SetDataError(Name));
  }
}

bool TRegistry::ValueExists(const String& Name) {
  TValue v;
  return ReadValue(Name, v);
}

bool TRegistry::DeleteValue(const String& Name) {
  if (!FKeyOpen) return false;
  String folder = StoreFolder();
  TStoreLock lock(folder, true);
  TStore store;
  store.Load(folder);
  TStoredKey* k = store.FindKey(CurrentFullPath());
  if (k == nullptr) return false;
  auto before = k->Values.size();
  std::erase_if(k->Values, [&](const auto& v) { return AnsiSameText(v.first, Name); });
  if (k->Values.size() == before) return false;
  try {
    store.Save(folder);
  } catch (const EStreamError&) {
    return false;
  }
  return true;
}

// Does nothing if the old name is missing or the new one is taken; a new name that differs only in
// case counts as taken. The new value is written before the old one is removed, so a failed write
// throws and leaves the old value in place. Each step takes and releases the lock by itself.
void TRegistry::RenameValue(const String& OldName, const String& NewName) {
  TValue v;
  if (!ReadValue(OldName, v) || ValueExists(NewName)) return;
  WriteValue(NewName, v);
  DeleteValue(OldName);
}

TRegDataType TRegistry::GetDataType(const String& Name) {
  TValue v;
  return ReadValue(Name, v) ? v.Type : rdUnknown;
}

// Text counts one more for a terminating zero, so "abc" gives 4. A missing value gives -1, which
// tells it from empty binary data with 0.
int TRegistry::GetDataSize(const String& Name) {
  TValue v;
  if (!ReadValue(Name, v)) return -1;
  switch (v.Type) {
    case rdString:
    case rdExpandString: return static_cast<int>(v.Data.size()) + 1;
    case rdInteger: return 4;
    default: return static_cast<int>(v.Data.size());
  }
}

String TRegistry::ReadString(const String& Name) {
  TValue v;
  // A missing value reads as empty text, while ReadInteger and ReadFloat throw for one. A value of
  // the wrong type throws in all three.
  if (!ReadValue(Name, v)) return String();
  if (v.Type != rdString && v.Type != rdExpandString) throw ERegistryException(TypeError(Name));
  return v.Data;
}

void TRegistry::WriteString(const String& Name, const String& Value) { WriteValue(Name, TValue{rdString, Value, 0}); }

void TRegistry::WriteExpandString(const String& Name, const String& Value) {
  WriteValue(Name, TValue{rdExpandString, Value, 0});
}

int TRegistry::ReadInteger(const String& Name) {
  TValue v;
  if (!ReadValue(Name, v)) throw ERegistryException(GetDataError(Name));
  if (v.Type != rdInteger) throw ERegistryException(TypeError(Name));
  return v.Int;
}

void TRegistry::WriteInteger(const String& Name, int Value) { WriteValue(Name, TValue{rdInteger, String(), Value}); }

bool TRegistry::ReadBool(const String& Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

double TRegistry::ReadFloat(const String& Name) {
  TValue v;
  if (!ReadValue(Name, v)) throw ERegistryException(GetDataError(Name));
  // A double is stored as its raw bytes, so the length must match exactly before they are copied
  // back.
  if (v.Type != rdBinary || v.Data.size() != sizeof(double)) throw ERegistryException(TypeError(Name));
  double d;
  std::memcpy(&d, v.Data.data(), sizeof d);
  return d;
}

void TRegistry::WriteFloat(const String& Name, double Value) {
  WriteBinaryData(Name, &Value, sizeof Value);
}

TDateTime TRegistry::ReadDateTime(const String& Name) { return ReadFloat(Name); }

void TRegistry::WriteDateTime(const String& Name, TDateTime Value) { WriteFloat(Name, Value); }

// Returns the number of bytes copied. Data larger than BufSize throws instead of being cut, and
// for a missing value the result is 0 and Buffer is untouched.
int TRegistry::ReadBinaryData(const String& Name, void* Buffer, int BufSize) {
  TValue v;
  if (!ReadValue(Name, v)) return 0;
  if (v.Type != rdBinary || static_cast<int>(v.Data.size()) > BufSize) throw ERegistryException(TypeError(Name));
  std::memcpy(Buffer, v.Data.data(), v.Data.size());
  return static_cast<int>(v.Data.size());
}

void TRegistry::WriteBinaryData(const String& Name, const void* Buffer, int BufSize) {
  // Cast to std::size_t, a negative size would become a huge length.
  if (BufSize < 0) throw ERegistryException(SetDataError(Name));
  WriteValue(Name, TValue{rdBinary, String(static_cast<const char*>(Buffer), static_cast<std::size_t>(BufSize)), 0});
}

// ---- TRegistryIniFile ------------------------------------------------------------------

TRegistryIniFile::TRegistryIniFile(const String& FileName, HKEY RootKey)
    : TCustomIniFile(FileName), FRegistry(std::make_unique<TRegistry>()), FBase(JoinPath(SplitPath(FileName))) {
  FRegistry->SetRootKey(RootKey);
}

TRegistryIniFile::~TRegistryIniFile() = default;

// The leading backslash makes the path absolute. With base "Software\A", the section "Main" opens
// "\Software\A\Main"; without the backslash, the next call would look below the section opened
// last.
bool TRegistryIniFile::OpenSection(const String& Section, bool CanCreate) {
  std::vector<String> parts = SplitPath(FBase);
  for (auto& p : SplitPath(Section)) parts.push_back(p);
  return FRegistry->OpenKey("\\" + JoinPath(parts), CanCreate);
}

String TRegistryIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  if (!OpenSection(Section, false)) return Default;
  // Asking for the type first avoids the exceptions of the typed readers: a missing value
  // (rdUnknown) and binary data both end in Default, and an integer is returned as text.
  switch (FRegistry->GetDataType(Ident)) {
    case rdString:
    case rdExpandString: return FRegistry->ReadString(Ident);
    case rdInteger: return IntToStr(FRegistry->ReadInteger(Ident));
    default: return Default;
  }
}

void TRegistryIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  if (!OpenSection(Section, true)) throw ERegistryException(SetDataError(Ident));
  FRegistry->WriteString(Ident, Value);
}

int TRegistryIniFile::ReadInteger(const String& Section, const String& Ident, int Default) {
  if (!OpenSection(Section, false)) return Default;
  switch (FRegistry->GetDataType(Ident)) {
    case rdString:
    // Text that is not a number gives Default too.
    case rdExpandString: return StrToIntDef(FRegistry->ReadString(Ident), Default);
    case rdInteger: return FRegistry->ReadInteger(Ident);
    default: return Default;
  }
}

void TRegistryIniFile::WriteInteger(const String& Section, const String& Ident, int Value) {
  if (!OpenSection(Section, true)) throw ERegistryException(SetDataError(Ident));
  // A value that already exists as text stays text, so its type does not change under other
  // readers; a new one is stored as an integer.
  TRegDataType t = FRegistry->GetDataType(Ident);
  if (t == rdString || t == rdExpandString) FRegistry->WriteString(Ident, IntToStr(Value));
  else FRegistry->WriteInteger(Ident, Value);
}

void TRegistryIniFile::ReadSection(const String& Section, TStrings* Strings) {
  if (OpenSection(Section, false)) FRegistry->GetValueNames(Strings);
  else Strings->Clear();
}

void TRegistryIniFile::ReadSections(TStrings* Strings) {
  // An empty section opens the base key itself, whose direct subkeys are the sections.
  if (OpenSection(String(), false)) FRegistry->GetKeyNames(Strings);
  else Strings->Clear();
}

void TRegistryIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  TStringList names;
  ReadSection(Section, &names);
  // Each BeginUpdate needs its EndUpdate, so the handler below calls it before passing the
  // exception on. A binary value appears as "name=" because ReadString falls back to the empty
  // default.
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    for (int i = 0; i < names.Count(); ++i)
      Strings->Add(names.Strings(i) + "=" + ReadString(Section, names.Strings(i), String()));
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TRegistryIniFile::EraseSection(const String& Section) {
  std::vector<String> parts = SplitPath(FBase);
  for (auto& p : SplitPath(Section)) parts.push_back(p);
  // Removes the section's key with everything below it. A section that does not exist is no error,
  // as the result is ignored.
  FRegistry->DeleteKey("\\" + JoinPath(parts));
}

void TRegistryIniFile::DeleteKey(const String& Section, const String& Ident) {
  // Opened without creating, so deleting from a missing section leaves no empty key behind.
  if (OpenSection(Section, false)) FRegistry->DeleteValue(Ident);
}
