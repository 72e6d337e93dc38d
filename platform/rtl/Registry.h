// A settings store in place of the Windows registry: TRegistry (keys as paths under a
// root key, typed values) and TRegistryIniFile (the ini-file interface over a key).
//
// Every root key (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE ...) is kept in one file of the
// user's own, so that a program run by an ordinary user can write all of them:
//   $TRAVEL_SETTINGS_DIR/registry.ini when that variable is set, else
//   $XDG_CONFIG_HOME/travel/registry.ini, else ~/.config/travel/registry.ini.
// SetRegistryFolder overrides the folder (tests use a temporary one). Every change is
// written at once (to a temporary name, renamed into place) under a lock, so that
// several instances and processes see one another's values.
//
// Key and value names are compared without case; key paths use "\" between names; a
// path starting with "\" starts at the root key, any other is relative to the open key.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/rtl/IniFiles.h"

class TStrings;

using HKEY = std::uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

TRAVEL_DECLARE_EXCEPTION(ERegistryException, Exception);

// The folder of the settings file; empty restores the default described above.
void SetRegistryFolder(const String& Folder);
String RegistryFileName();

class TRegistry : public TObject {
  TRAVEL_CLASS(TRegistry, TObject)
public:
  TRegistry();
  ~TRegistry() override;

  HKEY RootKey() const { return FRootKey; }
  // Closes the open key.
  void SetRootKey(HKEY Value);
  // The open key's path below the root (without a leading "\"), empty when none is open.
  const String& CurrentPath() const { return FCurrentPath; }
  bool HasCurrentKey() const { return FKeyOpen; }

  // Opens Key (creating it and the keys above it when CanCreate); false when it does not
  // exist or cannot be created.
  bool OpenKey(const String& Key, bool CanCreate);
  bool OpenKeyReadOnly(const String& Key);
  bool CreateKey(const String& Key);
  void CloseKey();
  bool KeyExists(const String& Key);
  // Deletes Key with every key below it; false when it does not exist.
  bool DeleteKey(const String& Key);
  bool HasSubKeys();
  // The names of the keys directly below the open key / of its values.
  void GetKeyNames(TStrings* Strings);
  void GetValueNames(TStrings* Strings);

  bool ValueExists(const String& Name);
  bool DeleteValue(const String& Name);
  void RenameValue(const String& OldName, const String& NewName);
  // rdUnknown when the value does not exist.
  TRegDataType GetDataType(const String& Name);
  // Bytes of the value's data (strings with their terminating zero, as the original
  // counted); -1 when the value does not exist.
  int GetDataSize(const String& Name);

  // Reading a value of another type raises ERegistryException "Invalid data type for
  // '<name>'"; reading a missing value raises "Failed to get data for '<name>'", except
  // ReadString, which answers "". Writing without an open key or when the file cannot
  // be written raises "Failed to set data for '<name>'".
  String ReadString(const String& Name);
  void WriteString(const String& Name, const String& Value);
  void WriteExpandString(const String& Name, const String& Value);
  int ReadInteger(const String& Name);
  void WriteInteger(const String& Name, int Value);
  bool ReadBool(const String& Name);
  void WriteBool(const String& Name, bool Value);
  double ReadFloat(const String& Name);
  void WriteFloat(const String& Name, double Value);
  TDateTime ReadDateTime(const String& Name);
  void WriteDateTime(const String& Name, TDateTime Value);
  TDateTime ReadDate(const String& Name) { return ReadDateTime(Name); }
  void WriteDate(const String& Name, TDateTime Value) { WriteDateTime(Name, Value); }
  TDateTime ReadTime(const String& Name) { return ReadDateTime(Name); }
  void WriteTime(const String& Name, TDateTime Value) { WriteDateTime(Name, Value); }
  // Copies up to BufSize bytes of a binary value; returns the number copied.
  int ReadBinaryData(const String& Name, void* Buffer, int BufSize);
  void WriteBinaryData(const String& Name, const void* Buffer, int BufSize);

private:
  struct TValue;
  // The full path "<root>\<key path>" that Key names, or empty when Key is invalid.
  String ResolvePath(const String& Key) const;
  String CurrentFullPath() const;
  bool ReadValue(const String& Name, TValue& Value);
  void WriteValue(const String& Name, const TValue& Value);

  HKEY FRootKey = HKEY_CURRENT_USER;
  String FCurrentPath;
  bool FKeyOpen = false;
};

// The ini-file interface over a registry key: sections are keys below it, idents their
// values. Created with the key's path (for example "\Software\Vezo Zazozaz") under
// HKEY_CURRENT_USER, or under the root key given.
class TRegistryIniFile : public TCustomIniFile {
  TRAVEL_CLASS(TRegistryIniFile, TCustomIniFile)
public:
  explicit TRegistryIniFile(const String& FileName, HKEY RootKey = HKEY_CURRENT_USER);
  ~TRegistryIniFile() override;

  TRegistry* RegIniFile() { return FRegistry.get(); }

  String ReadString(const String& Section, const String& Ident, const String& Default) override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  // Integer values are stored as integers, except where a text value exists already.
  int ReadInteger(const String& Section, const String& Ident, int Default) override;
  void WriteInteger(const String& Section, const String& Ident, int Value) override;
  void ReadSection(const String& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const String& Section, TStrings* Strings) override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  void UpdateFile() override {}

private:
  // Opens the section's key below the base key; false when it does not exist.
  bool OpenSection(const String& Section, bool CanCreate);

  std::unique_ptr<TRegistry> FRegistry;
  String FBase;
};
