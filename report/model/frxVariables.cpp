/*
 * Keeps the report's variables as one flat, ordered collection and moves them to and from XML. A
 * category has no object of its own: it reaches from its heading to the next heading, so the
 * category methods find the heading by its name with the leading blank and then walk on from
 * there. Lookup, update and deletion by name go through IndexOf. The file methods wrap the stream
 * methods, which in turn wrap the XML methods, so the stored form is defined in LoadFromXML and
 * SaveToXML.
 */
#include "report/model/frxVariables.h"

#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "report/model/frxXML.h"
#include "report/model/frxXMLSerializer.h"

TRAVEL_IMPLEMENT_CLASS(TfrxVariable, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TfrxVariables, TCollection)

TRAVEL_PUBLISHED(TfrxVariable) {
  P.Property("Name", &TfrxVariable::Name, &TfrxVariable::SetName);
  P.Property("Value", &TfrxVariable::Value, &TfrxVariable::SetValue);
}

TfrxVariable::TfrxVariable(TCollection* ACollection) : TCollectionItem(ACollection), FValue(Variant::NullValue()) {}

void TfrxVariable::Assign(TPersistent* Source) {
  if (auto* v = dynamic_cast<TfrxVariable*>(Source)) {
    FName = v->FName;
    FValue = v->FValue;
  }
}

TfrxVariables::TfrxVariables() : TCollection(TfrxVariable::StaticClass()) {}

// Headings are items as well and are found here when Name carries their leading blank. The search
// is linear, and of two items with the same name the later one is out of reach by name.
int TfrxVariables::IndexOf(const String& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), Name)) return i;
  return -1;
}

Variant TfrxVariables::GetVariable(const String& Name) const {
  int i = IndexOf(Name);
  return i >= 0 ? Items(i)->Value() : Variant::NullValue();
}

void TfrxVariables::SetVariable(const String& Name, const Variant& Value) {
  int i = IndexOf(Name);
  TfrxVariable* v = i >= 0 ? Items(i) : Add();
  if (i < 0) v->SetName(Name);
  v->SetValue(Value);
}

void TfrxVariables::DeleteVariable(const String& Name) {
  int i = IndexOf(Name);
  if (i >= 0) Delete(i);
}

namespace {
bool IsHeading(const String& Name) { return !Name.empty() && Name[0] == ' '; }
}  // namespace

void TfrxVariables::GetCategoriesList(TStrings* List, bool ClearList) const {
  if (ClearList) List->Clear();
  for (int i = 0; i < Count(); ++i)
    if (IsHeading(Items(i)->Name())) List->Add(Utf8Copy(Items(i)->Name(), 2, 255));
}

void TfrxVariables::GetVariablesList(const String& Category, TStrings* List) const {
  List->Clear();
  // An empty Category starts at item 0 and so lists the variables that stand before the first
  // heading.
  int start = 0;
  if (!Category.empty()) {
    start = IndexOf(" " + Category);
    if (start < 0) return;
    ++start;
  }
  for (int i = start; i < Count(); ++i) {
    const String& name = Items(i)->Name();
    if (name.empty() || IsHeading(name)) break;
    List->Add(name);
  }
}

void TfrxVariables::RemoveCategory(const String& Category) {
  int i = IndexOf(" " + Category);
  if (i < 0) return;
  // Delete moves the following items down, so the index stays put while the heading's variables
  // disappear one after another.
  Delete(i);
  while (i < Count() && !IsHeading(Items(i)->Name())) Delete(i);
}

void TfrxVariables::AddToCategory(const String& Category, const String& Name, const Variant& Value) {
  int i = IndexOf(" " + Category);
  if (i < 0) return;
  // Finds the end of the category. With " A", "x", " B", "y" and category A the index goes from 1
  // to 2, where " B" stops it, and the new item is inserted at 2. Names are not checked for
  // duplicates.
  ++i;
  while (i < Count() && !IsHeading(Items(i)->Name())) ++i;
  TfrxVariable* v = i < Count() ? Insert(i) : Add();
  v->SetName(Name);
  v->SetValue(Value);
}

void TfrxVariables::LoadFromXML(TfrxXMLItem* Item) {
  Clear();
  TfrxXMLSerializer serializer(nullptr);
  for (int i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* child = Item->Items(i);
    if (!SameText(child->Name(), "item")) continue;
    serializer.XMLToProps(child->Text(), Add());
  }
}

void TfrxVariables::SaveToXML(TfrxXMLItem* Item) {
  Item->SetName("variables");
  TfrxXMLSerializer serializer(nullptr);
  for (int i = 0; i < Count(); ++i) {
    TfrxXMLItem* child = Item->Add();
    child->SetName("item");
    child->SetText(Trim(serializer.PropsToXML(Items(i))));
  }
}

void TfrxVariables::LoadFromStream(TStream* Stream) {
  // Clearing comes first, so a document with another root element, or one that fails to load,
  // leaves the collection empty.
  Clear();
  TfrxXMLDocument doc;
  doc.LoadFromStream(Stream);
  if (SameText(doc.Root()->Name(), "variables")) LoadFromXML(doc.Root());
}

void TfrxVariables::SaveToStream(TStream* Stream) {
  TfrxXMLDocument doc;
  doc.SetAutoIndent(true);
  SaveToXML(doc.Root());
  doc.SaveToStream(Stream);
}

void TfrxVariables::LoadFromFile(const String& FileName) {
  TStringStream stream(ReadFileBytes(FileName));
  LoadFromStream(&stream);
}

void TfrxVariables::SaveToFile(const String& FileName) {
  TStringStream stream;
  // The whole document is built in memory before the file is touched, so an error while building
  // it leaves an existing file as it was.
  SaveToStream(&stream);
  WriteFileAtomic(FileName, stream.DataString());
}
