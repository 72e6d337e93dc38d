// TStrings and TStringList: lists of texts with attached objects, the original's
// Text/CommaText/DelimitedText forms, name=value pairs, sorting and change events.
//
// TStrings is the abstract interface that list boxes, memos and combo boxes implement
// for their lines; TStringList is the stand-alone list.
//
// Text forms follow the original: Text ends every line with CR LF (so a list of two
// lines gives "a\r\nb\r\n"); setting Text splits on CR LF, LF or CR. DelimitedText
// quotes an item that contains a character up to space, the quote character or the
// delimiter, doubling embedded quotes; reading it back, items end at the delimiter or
// at a space outside quotes.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/Object.h"

class TStream;

// The byte encoding of a text file or stream.
enum TTextEncoding {
  teUTF8,        // UTF-8 (a leading byte-order mark is skipped when reading)
  teGBK,         // code page 936, as the original's files were written
  teAutoDetect,  // reading only: UTF-8 when it has a mark or is valid UTF-8, else GBK
};

// Bytes in Encoding -> UTF-8 text (a UTF-8 byte-order mark always wins and is dropped).
String DecodeText(const String& Bytes, TTextEncoding Encoding);
// UTF-8 text -> bytes in Encoding (teAutoDetect writes UTF-8); no byte-order mark.
String EncodeText(const String& Text, TTextEncoding Encoding);


class TStrings : public TPersistent {
  TRAVEL_CLASS(TStrings, TPersistent)
public:
  TStrings() = default;

  virtual int Add(const String& S);
  virtual int AddObject(const String& S, TObject* AObject);
  void Append(const String& S) { Add(S); }
  virtual void AddStrings(TStrings* Strings);
  void Assign(TPersistent* Source) override;
  void BeginUpdate();
  void EndUpdate();
  virtual void Clear() = 0;
  virtual void Delete(int Index) = 0;
  // Same count and the same texts in the same order (case-sensitive).
  bool Equals(TStrings* Strings);
  virtual void Exchange(int Index1, int Index2);
  virtual void Move(int CurIndex, int NewIndex);
  virtual int IndexOf(const String& S);
  virtual int IndexOfName(const String& Name);
  int IndexOfObject(TObject* AObject);
  virtual void Insert(int Index, const String& S) = 0;
  virtual void InsertObject(int Index, const String& S, TObject* AObject);

  // Encoding of the bytes; files are written to a temporary name and renamed into place.
  virtual void LoadFromFile(const String& FileName, TTextEncoding Encoding = teUTF8);
  virtual void LoadFromStream(TStream* Stream, TTextEncoding Encoding = teUTF8);
  virtual void SaveToFile(const String& FileName, TTextEncoding Encoding = teUTF8);
  virtual void SaveToStream(TStream* Stream, TTextEncoding Encoding = teUTF8);

  int Count() { return GetCount(); }
  String Strings(int Index) { return Get(Index); }
  void SetStrings(int Index, const String& S) { Put(Index, S); }
  TObject* Objects(int Index) { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }
  // The part before the first NameValueSeparator; empty when the line has none.
  String Names(int Index);
  // The value of the first line whose name is Name (empty when there is none).
  String Values(const String& Name);
  // Sets the value, adding a line when the name is new; an empty Value deletes the line.
  void SetValues(const String& Name, const String& Value);
  String ValueFromIndex(int Index);
  void SetValueFromIndex(int Index, const String& Value);

  virtual String Text();
  virtual void SetText(const String& Value);
  String CommaText();
  void SetCommaText(const String& Value);
  String DelimitedText();
  void SetDelimitedText(const String& Value);
  char Delimiter() const { return FDelimiter; }
  void SetDelimiter(char Value) { FDelimiter = Value; }
  char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char Value) { FQuoteChar = Value; }
  char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(char Value) { FNameValueSeparator = Value; }

  // The texts as a vector, for callers that want plain C++.
  std::vector<String> ToVector();

protected:
  // A component stream keeps the lines as the list property "Strings".
  void DefineProperties(TFiler* Filer) override;
  virtual String Get(int Index) = 0;
  virtual int GetCount() = 0;
  virtual TObject* GetObject(int Index);
  virtual void Put(int Index, const String& S);
  virtual void PutObject(int Index, TObject* AObject);
  // Called when the first BeginUpdate starts (true) and the last EndUpdate ends (false).
  virtual void SetUpdateState(bool Updating);
  // Without case (in the office's locale order); TStringList honours CaseSensitive.
  virtual int CompareStrings(const String& S1, const String& S2);
  int UpdateCount() const { return FUpdateCount; }
  // Raises EStringListError "List index out of bounds (%d)".
  [[noreturn]] static void IndexError(int Index);

private:
  String ExtractName(const String& S) const;

  int FUpdateCount = 0;
  char FDelimiter = ',';
  char FQuoteChar = '"';
  char FNameValueSeparator = '=';
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Compares the items at Index1 and Index2: < 0, 0 or > 0.
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

class TStringList : public TStrings {
  TRAVEL_CLASS(TStringList, TStrings)
public:
  TStringList() = default;
  explicit TStringList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
  ~TStringList() override;

  // On a sorted list the text goes to its sorted place; Duplicates decides about an
  // equal text (dupError raises EStringListError "String list does not allow duplicates").
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  void Clear() override;
  void Delete(int Index) override;
  void Exchange(int Index1, int Index2) override;
  // Raises EStringListError "Operation not allowed on sorted list" on a sorted list.
  void Move(int CurIndex, int NewIndex) override;
  // Binary search on a sorted list: true when found; Index is the match (the first of
  // equal texts unless duplicates are accepted) or the place where S would be inserted.
  virtual bool Find(const String& S, int& Index);
  int IndexOf(const String& S) override;
  // Raises EStringListError "Operation not allowed on sorted list" on a sorted list.
  void Insert(int Index, const String& S) override;
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& Compare);

  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  // When set, Delete, Clear, replacing an object and destroying the list free the objects.
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
  int Capacity() const { return static_cast<int>(FList.capacity()); }
  void SetCapacity(int NewCapacity);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TNotifyEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = std::move(Value); }

protected:
  String Get(int Index) override;
  int GetCount() override { return static_cast<int>(FList.size()); }
  TObject* GetObject(int Index) override;
  // Raises EStringListError "Operation not allowed on sorted list" on a sorted list.
  void Put(int Index, const String& S) override;
  void PutObject(int Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const String& S1, const String& S2) override;
  virtual void Changed();
  virtual void Changing();
  void InsertItem(int Index, const String& S, TObject* AObject);

private:
  struct TStringItem {
    String FString;
    TObject* FObject;
  };
  void CheckIndex(int Index) const;
  void QuickSort(int L, int R, const TStringListSortCompare& Compare);

  std::vector<TStringItem> FList;
  TDuplicates FDuplicates = dupIgnore;
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
};
