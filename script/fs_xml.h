// The script engine's own small XML tree: grammars, intermediate programs and the
// designer's item tree are kept in it. Elements keep their tag name and their attributes
// as one raw text; text between tags is not kept.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/Types.h"

class TStream;

// Line feed, carriage return, '"', '&', '<' and '>' become "&#N;".
String EscapeScriptXMLText(std::string_view s);
// "&#N;" becomes the character N; a reference that is not a number raises EConvertError.
String UnescapeScriptXMLText(std::string_view s);

class TfsXMLItem : public TObject {
  TRAVEL_CLASS(TfsXMLItem, TObject)
public:
  TfsXMLItem() = default;
  ~TfsXMLItem() override;

  void Clear();
  TfsXMLItem* Items(int Index) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TfsXMLItem* Add();
  // Appends an existing item, taking it from its former parent.
  void AddItem(TfsXMLItem* Item);
  void InsertItem(int Index, TfsXMLItem* Item);
  // First child of that name (case ignored); -1 when none.
  int Find(std::string_view AName) const;
  // The child found by Find, or a new child of that name.
  TfsXMLItem* FindItem(std::string_view AName);
  TfsXMLItem* Root();
  // The unescaped value of an attribute; empty when absent.
  String Prop(std::string_view AName) const;
  void Assign(const TfsXMLItem* Source);
  TfsXMLItem* Parent() const { return FParent; }

  String Name;
  String Text;
  Int64 Data = 0;

private:
  void Detach(TfsXMLItem* Child);
  TfsXMLItem* FParent = nullptr;
  std::vector<TfsXMLItem*> FItems;  // owned
};

class TfsXMLDocument : public TObject {
  TRAVEL_CLASS(TfsXMLDocument, TObject)
public:
  TfsXMLDocument();
  ~TfsXMLDocument() override;
  TfsXMLItem* Root() const { return FRoot.get(); }
  bool AutoIndent = false;

  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);
  // The same over text in memory.
  void LoadFromString(std::string_view Text);
  String SaveToString();

private:
  std::unique_ptr<TfsXMLItem> FRoot;
};
