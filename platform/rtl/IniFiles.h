// Settings files: TCustomIniFile (the interface every settings store offers), TIniFile
// (every write goes to the file at once), TMemIniFile (in memory until UpdateFile).
//
// File format: sections "[name]" and lines "key=value"; blanks around names and values
// are ignored; lines starting with ';' are comments. Section and key names are compared
// without case. Booleans are "1"/"0"; a missing file reads as empty. A value with blanks
// at either end, or that begins and ends with a double quote, is written inside double
// quotes, and reading takes one pair of matching quotes off: every value reads back as it
// was written.
//
// Encoding: a file is read as UTF-8 when it has a UTF-8 mark or is valid UTF-8, and as
// GBK otherwise (cfg.ini files written by the original program are GBK). Files are
// written as UTF-8 with CR LF line ends, to a temporary name that is then renamed into
// place. TIniFile keeps comments and the order of the file's lines; TMemIniFile keeps
// sections and keys only, as the original did.
//
// Line breaks cannot be stored: writing a section, key or value that contains one raises
// EIniFileException, as does a key that contains "=" or starts with "[" or ";".
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/StringList.h"

class TStream;

TRAVEL_DECLARE_EXCEPTION(EIniFileException, Exception);

class TCustomIniFile : public TObject {
  TRAVEL_CLASS(TCustomIniFile, TObject)
public:
  explicit TCustomIniFile(const String& FileName) : FFileName(FileName) {}

  const String& FileName() const { return FFileName; }

  virtual String ReadString(const String& Section, const String& Ident, const String& Default) = 0;
  virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
  // Decimal, or hexadecimal as "0x1F" or "$1F"; Default when absent or not a number.
  virtual int ReadInteger(const String& Section, const String& Ident, int Default);
  virtual void WriteInteger(const String& Section, const String& Ident, int Value);
  // Any number other than 0 is true.
  virtual bool ReadBool(const String& Section, const String& Ident, bool Default);
  virtual void WriteBool(const String& Section, const String& Ident, bool Value);
  // Numbers, dates and times in the current regional format; Default when absent or
  // unreadable.
  virtual double ReadFloat(const String& Section, const String& Ident, double Default);
  virtual void WriteFloat(const String& Section, const String& Ident, double Value);
  virtual TDateTime ReadDate(const String& Section, const String& Ident, TDateTime Default);
  virtual void WriteDate(const String& Section, const String& Ident, TDateTime Value);
  virtual TDateTime ReadDateTime(const String& Section, const String& Ident, TDateTime Default);
  virtual void WriteDateTime(const String& Section, const String& Ident, TDateTime Value);
  virtual TDateTime ReadTime(const String& Section, const String& Ident, TDateTime Default);
  virtual void WriteTime(const String& Section, const String& Ident, TDateTime Value);
  // Bytes as hexadecimal text (two digits per byte); reading writes them to Value at its
  // position and returns their count (0 when absent or not hexadecimal).
  virtual int ReadBinaryStream(const String& Section, const String& Name, TStream* Value);
  virtual void WriteBinaryStream(const String& Section, const String& Name, TStream* Value);

  // The keys of Section, in file order.
  virtual void ReadSection(const String& Section, TStrings* Strings) = 0;
  virtual void ReadSections(TStrings* Strings) = 0;
  // The "key=value" lines of Section.
  virtual void ReadSectionValues(const String& Section, TStrings* Strings) = 0;
  virtual void EraseSection(const String& Section) = 0;
  virtual void DeleteKey(const String& Section, const String& Ident) = 0;
  virtual void UpdateFile() = 0;
  virtual bool SectionExists(const String& Section);
  virtual bool ValueExists(const String& Section, const String& Ident);
  // Raises EIniFileException for names and values that the file format cannot hold.
  static void CheckWritable(const String& Section, const String& Ident, const String& Value);

protected:

  String FFileName;
};

// An ini file read and written through at every call, so that other instances and
// programs see each change at once.
class TIniFile : public TCustomIniFile {
  TRAVEL_CLASS(TIniFile, TCustomIniFile)
public:
  explicit TIniFile(const String& FileName) : TCustomIniFile(FileName) {}

  String ReadString(const String& Section, const String& Ident, const String& Default) override;
  // Raises EIniFileException "Unable to write to <file>" when the file cannot be written.
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const String& Section, TStrings* Strings) override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  // Nothing to do: every change is in the file already.
  void UpdateFile() override {}

private:
  std::vector<String> LoadLines();
  void SaveLines(const std::vector<String>& Lines);
};

// An ini file held in memory; UpdateFile writes it.
class TMemIniFile : public TCustomIniFile {
  TRAVEL_CLASS(TMemIniFile, TCustomIniFile)
public:
  // Reads FileName when it exists (Encoding as described above; teUTF8 or teGBK force one).
  explicit TMemIniFile(const String& FileName, TTextEncoding Encoding = teAutoDetect);
  ~TMemIniFile() override;

  String ReadString(const String& Section, const String& Ident, const String& Default) override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const String& Section, TStrings* Strings) override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  // Writes the sections to the file; EIniFileException when it cannot be written.
  void UpdateFile() override;

  void Clear();
  // The file's lines: "[section]" headers followed by their "key=value" lines.
  void GetStrings(TStrings* List);
  // Replaces the contents by the ini text in List.
  void SetStrings(TStrings* List);
  // Reads the ini text of Stream from its position (encoding as for files).
  void LoadFromStream(TStream* Stream);
  // Takes another file name; with Reload, reads that file.
  void Rename(const String& FileName, bool Reload);

private:
  struct TSection;
  TSection* FindSection(const String& Name);
  TSection* AddSection(const String& Name);
  void LoadValues();
  void LoadText(const String& Text);

  TTextEncoding FEncoding;
  std::vector<std::unique_ptr<TSection>> FSections;
};
