// The report's variables: named values, a text value being an expression evaluated when
// used. Categories are headings in the order itself: an item whose name begins with a
// blank heads the variables that follow it.
#pragma once

#include "platform/rtl/Collection.h"
#include "platform/rtl/Variant.h"

class TStrings;
class TStream;
class TfrxXMLItem;

class TfrxVariable : public TCollectionItem {
  TRAVEL_CLASS(TfrxVariable, TCollectionItem)
public:
  explicit TfrxVariable(TCollection* ACollection);
  void Assign(TPersistent* Source) override;
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value) { FValue = Value; }

private:
  String FName;
  Variant FValue;
};

class TfrxVariables : public TCollection {
  TRAVEL_CLASS(TfrxVariables, TCollection)
public:
  TfrxVariables();
  TfrxVariable* Add() { return static_cast<TfrxVariable*>(TCollection::Add()); }
  TfrxVariable* Insert(int Index) { return static_cast<TfrxVariable*>(TCollection::Insert(Index)); }
  TfrxVariable* Items(int Index) const { return static_cast<TfrxVariable*>(TCollection::Items(Index)); }
  // The first item of that name (case ignored); -1 when none.
  int IndexOf(const String& Name) const;
  // Null when absent.
  Variant GetVariable(const String& Name) const;
  // Updates the first item of that name or appends one.
  void SetVariable(const String& Name, const Variant& Value);
  void DeleteVariable(const String& Name);
  void GetCategoriesList(TStrings* List, bool ClearList = true) const;
  void GetVariablesList(const String& Category, TStrings* List) const;
  void RemoveCategory(const String& Category);
  void AddToCategory(const String& Category, const String& Name, const Variant& Value);

  void LoadFromFile(const String& FileName);
  void LoadFromStream(TStream* Stream);
  void SaveToFile(const String& FileName);
  void SaveToStream(TStream* Stream);
  void LoadFromXML(TfrxXMLItem* Item);
  void SaveToXML(TfrxXMLItem* Item);
};
