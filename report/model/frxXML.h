// The report library's own XML tree: report files, prepared reports, variables and style
// files are kept as elements whose attributes stay one raw text. Subtrees of a document
// can be swapped out to a temporary file and read back on demand.
//
// Text inside is UTF-8 and files are written in UTF-8. Older files were written in GBK
// although their header said UTF-8: a tag whose bytes are not valid UTF-8 is read as GBK.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"

class TStream;

// Line feed, carriage return, double quote, ampersand, less-than and greater-than become
// "&#<code>;"; everything else stays.
String EscapeXMLText(std::string_view S);
// EscapeXMLText of S appended to Out.
void AppendXMLText(String& Out, std::string_view S);
// "&#<digits>;" back to the character (low 8 bits of the code); named entities stay.
// A reference with a number that is not an integer raises EConvertError.
String UnescapeXMLText(std::string_view S);
// A value as attribute text: integers as decimal (Int64 included), floats in the locale's
// shortest form, dates with their time of day when they have one, Booleans "1"/"0",
// strings escaped; Empty, Null and arrays as empty text.
String VariantToXMLText(const Variant& Value);

class TfrxXMLItem : public TObject {
public:
  TfrxXMLItem() = default;
  ~TfrxXMLItem() override;

  const String& Name() const { return FName; }
  void SetName(String Value) { FName = std::move(Value); }
  // The raw attribute text: name="value" pairs separated by blanks, values escaped.
  const String& Text() const { return FText; }
  void SetText(String Value) { FText = std::move(Value); }
  TfrxXMLItem* Parent() const { return FParent; }

  // Frees all children; an unloadable item becomes not loaded.
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  TfrxXMLItem* Items(int Index) const { return FItems[static_cast<size_t>(Index)]; }
  TfrxXMLItem* Add();
  void AddItem(TfrxXMLItem* Item);
  void InsertItem(int Index, TfrxXMLItem* Item);
  // First child of that name (case ignored); -1 when none.
  int Find(std::string_view AName) const;
  // The child found by Find, or a new child of that name appended.
  TfrxXMLItem* FindItem(const String& AName);
  int IndexOf(const TfrxXMLItem* Item) const;
  // The unescaped value of an attribute (name case ignored); empty when absent.
  String Prop(std::string_view AName) const;
  // Replaces the attribute in place or appends it.
  void SetProp(std::string_view AName, std::string_view Value);

  std::uint64_t SwapOffset() const { return FOffset; }
  void SetSwapOffset(std::uint64_t Value) { FOffset = Value; }
  bool Unloadable() const { return FUnloadable; }
  void SetUnloadable(bool Value) { FUnloadable = Value; }
  bool Loaded() const { return FLoaded; }
  void SetLoaded(bool Value) { FLoaded = Value; }

private:
  void Detach();
  String FName;
  String FText;
  TfrxXMLItem* FParent = nullptr;
  std::vector<TfrxXMLItem*> FItems;  // owned
  std::uint64_t FOffset = 0;
  bool FUnloadable = false;
  bool FLoaded = true;
};

class TfrxXMLDocument : public TObject {
public:
  TfrxXMLDocument();
  ~TfrxXMLDocument() override;

  TfrxXMLItem* Root() const { return FRoot.get(); }
  bool AutoIndent() const { return FAutoIndent; }
  void SetAutoIndent(bool Value) { FAutoIndent = Value; }
  const String& TempDir() const { return FTempDir; }
  void SetTempDir(const String& Value) { FTempDir = Value; }

  // Clears the root's children and deletes the swap file.
  void Clear();
  // With Partial, unloadable subtrees stay in the stream, which the document then owns.
  void LoadFromStream(TStream* Stream, bool Partial = false);
  void SaveToStream(TStream* Stream);
  void LoadFromFile(const String& FileName);
  // Written to a temporary name and renamed into place.
  void SaveToFile(const String& FileName);
  void LoadItem(TfrxXMLItem* Item);
  void UnloadItem(TfrxXMLItem* Item);
  void CreateSwapFile();
  void DeleteSwapFile();

private:
  std::unique_ptr<TfrxXMLItem> FRoot;
  bool FAutoIndent = false;
  String FTempDir;
  String FTempFile;
  std::unique_ptr<TStream> FTempStream;
  bool FTempFileCreated = false;
};

class TfrxXMLReader {
public:
  explicit TfrxXMLReader(TStream* Stream);
  // Leaves the stream just after the last character consumed.
  ~TfrxXMLReader();
  TfrxXMLReader(const TfrxXMLReader&) = delete;
  TfrxXMLReader& operator=(const TfrxXMLReader&) = delete;

  Int64 Position() const { return FPosition; }
  void SetPosition(Int64 Value);
  // The first tag must be "?xml..."; "Invalid file format" otherwise.
  void ReadHeader();
  // The next tag; an empty name at the end of the data.
  void ReadTag(String& Name, String& Attributes);
  void ReadRootItem(TfrxXMLItem* Item, bool ReadAll = true);

private:
  bool ReadChar(char& C);
  void ReadItem(TfrxXMLItem* Item, bool ReadAll, String& LastName);
  TStream* FStream;
  Int64 FSize;
  Int64 FPosition;
  std::vector<char> FBuffer;
  size_t FBufPos = 0;
  size_t FBufEnd = 0;
  String FTag;  // reused between tags
};

class TfrxXMLWriter {
public:
  explicit TfrxXMLWriter(TStream* Stream);
  TfrxXMLWriter(const TfrxXMLWriter&) = delete;
  TfrxXMLWriter& operator=(const TfrxXMLWriter&) = delete;

  bool AutoIndent() const { return FAutoIndent; }
  void SetAutoIndent(bool Value) { FAutoIndent = Value; }
  // Unloaded items are copied from here while writing.
  void SetTempStream(TStream* Value) { FTempStream = Value; }

  void WriteLn(std::string_view S);
  void Flush();
  void WriteHeader();
  void WriteItem(TfrxXMLItem* Item, int Indent);
  void WriteRootItem(TfrxXMLItem* Item);

private:
  void WriteTree(TfrxXMLItem* Item, int Indent);
  TStream* FStream;
  TStream* FTempStream = nullptr;
  bool FAutoIndent = false;
  String FBuffer;
};

