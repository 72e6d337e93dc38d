// Script access to the base classes: objects, lists, string lists, streams, components,
// collections and the script engine's XML tree.
#include <memory>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "script/fs_ievents.h"
#include "script/fs_iinterpreter.h"
#include "script/fs_isysrtti.h"
#include "script/fs_itools.h"
#include "script/fs_iregistrar.h"
#include "script/fs_xml.h"

namespace {

using namespace fsreg;

// Makes the host's base classes usable from scripts: each class gets a registrar, and each member
// a small function that unpacks the script's parameters, calls the host object and packs the
// result. Parents are registered before the classes that name them. Two helpers carry the shared
// rules. CheckIndex accepts 0 to Count - 1 and raises a list error otherwise, so a bad index stops
// before the host list sees it; PutIntoList runs after an object has been stored and settles
// whether the script or the host owns it from then on.
void CheckIndex(int Index, int Count) {
  if (Index < 0 || Index >= Count) throw EListError(Format("List index out of bounds (%d)", {Index}));
}

// An object the script made, put into a list: when the list is the host's (the script did
// not make it) or frees its objects, the object is the host's from then on, and so are
// the objects that it holds as a list in turn. In a list of the script's own that does
// not free them, the objects stay the script's.
void PutIntoList(TObject* List, TObject* Item) {
  if (!fsMadeByScript(Item)) return;
  auto* objects = dynamic_cast<TObjectList*>(List);
  auto* strings = dynamic_cast<TStringList*>(List);
  // Only these two classes are asked whether they free their objects; another kind of list counts
  // as not owning and is judged by who made it.
  bool owns = (objects != nullptr && objects->OwnsObjects()) || (strings != nullptr && strings->OwnsObjects());
  // A plain list made by the script stops here and its items stay the script's. A list of the host
  // goes on even if it frees nothing, because it may outlive the script that made the item.
  if (!owns && fsMadeByScript(List)) return;
  // A work list takes the place of recursion, so lists nested in lists are followed to any depth
  // without using up the call stack.
  std::vector<TObject*> pending{Item};
  while (!pending.empty()) {
    TObject* o = pending.back();
    pending.pop_back();
    // The object is handed over before its entries are looked at. For a list that contains itself
    // the walk ends only because fsMadeByScript no longer answers true for an object already
    // handed over.
    fsHandOverObject(o);
    // Entries of a list are only compared with what scripts made until one is known to be
    // such an object (a host's list may hold anything).
    auto take = [&pending](const void* p) {
      if (auto* e = static_cast<TObject*>(const_cast<void*>(p)); fsMadeByScript(e)) pending.push_back(e);
    };
    // A list is followed through its entries and a string list through the objects beside its
    // strings; any other object has nothing further to follow.
    if (auto* list = dynamic_cast<TList*>(o)) {
      for (void* p : list->List()) take(p);
    } else if (auto* lines = dynamic_cast<TStrings*>(o)) {
      for (int i = 0; i < lines->Count(); ++i) take(lines->Objects(i));
    }
  }
}

}  // namespace

void fsRegisterClasses(TfsScript* S) {
  // The open and share values occupy different bits and can be added: fmOpenReadWrite +
  // fmShareDenyWrite is 2 + 32 = 34. The 65535 of fmCreate is a script value that the TFileStream
  // constructor below translates. The three seek origins are the range that Seek accepts.
  const std::pair<const char*, int> consts[] = {
      {"fmCreate", 65535},        {"fmOpenRead", 0},       {"fmOpenWrite", 1},       {"fmOpenReadWrite", 2},
      {"fmShareExclusive", 16},   {"fmShareDenyWrite", 32}, {"fmShareDenyNone", 64}, {"soFromBeginning", 0},
      {"soFromCurrent", 1},       {"soFromEnd", 2}};
  for (const auto& [name, value] : consts) S->DeclareConst(name, "Integer", value);
  // The order matters: the Duplicates property casts the number 0, 1 or 2 straight to the host's
  // enumeration.
  S->DeclareEnum("TDuplicates", "dupIgnore, dupAccept, dupError");

  TRegistrar<TObject> obj(S, String());
  // A constructor function is given an instance that already exists, so where there is nothing to
  // set up it simply returns it.
  obj.Constructor("constructor Create", [](TObject* I, P&) { return ObjResult(I); });
  // Free of nil does nothing, as in host code.
  if (TfsClassVariable* c = obj.Class()) {
    // Declared on the class itself and not through the registrar's Method, because the returned
    // helper is needed to set AcceptsNil below.
    TfsMethodHelper* free = c->DeclareMethod("procedure Free", [](TObject* I, TClass, const String&, P&) {
      if (I == nullptr) return Variant(0);
      // The event list must forget the object while its pointer is still valid, so this comes
      // before the delete.
      if (TfsEventList* events = GlobalScriptEventList()) events->RemoveEventsOf(I);
      delete I;
      return Variant(0);
    });
    // Lets a call on nil reach the function above, where the null test turns it into a call
    // without effect.
    free->AcceptsNil = true;
  }
  obj.Method("function ClassName: String", [](TObject* I, P&) { return Variant(I->ClassName()); });

  TRegistrar<TPersistent> pers(S, "TObject");
  pers.Method("procedure Assign(Source: TPersistent)", [](TPersistent* I, P& p) {
    // A source that is not a TPersistent arrives at Assign as null, just as nil does.
    I->Assign(dynamic_cast<TPersistent*>(Obj(p[0])));
    return Variant(0);
  });

  TRegistrar<TCollectionItem> ci(S, "TPersistent");
  TRegistrar<TCollection> coll(S, "TPersistent");
  coll.Method("procedure Clear", [](TCollection* I, P&) {
    I->Clear();
    return Variant(0);
  });
  coll.Property("Count", "Integer", [](TCollection* I) { return Variant(I->Count()); });
  // The function ignores its set flag because the property is read-only: the first of the two
  // closing flags is true here, and false for the index properties in this function that do handle
  // isSet.
  coll.IndexProperty("Items", "Integer", "TCollectionItem", [](TCollection* I, P& p, bool) {
    CheckIndex(Int(p[0]), I->Count());
    return ObjResult(I->Items(Int(p[0])));
  }, true, true);

  TRegistrar<TList> list(S, "TObject");
  list.Method("function Add(Item: TObject): Integer", [](TList* I, P& p) {
    TObject* item = Obj(p[0]);
    // The item is stored first and handed over afterwards. If Add raises an error, the object has
    // not changed owner and the script still has it.
    int index = I->Add(item);
    PutIntoList(I, item);
    return Variant(index);
  });
  list.Method("procedure Clear", [](TList* I, P&) {
    I->Clear();
    return Variant(0);
  });
  list.Method("procedure Delete(Index: Integer)", [](TList* I, P& p) {
    CheckIndex(Int(p[0]), I->Count());
    I->Delete(Int(p[0]));
    return Variant(0);
  });
  list.Method("function IndexOf(Item: TObject): Integer", [](TList* I, P& p) { return Variant(I->IndexOf(Obj(p[0]))); });
  list.Method("procedure Insert(Index: Integer; Item: TObject)", [](TList* I, P& p) {
    // Inserting may also append, so the limit is one higher than for Delete: a list of 3 entries
    // takes the indexes 0 to 3.
    CheckIndex(Int(p[0]), I->Count() + 1);
    I->Insert(Int(p[0]), Obj(p[1]));
    PutIntoList(I, Obj(p[1]));
    return Variant(0);
  });
  list.Method("function Remove(Item: TObject): Integer", [](TList* I, P& p) { return Variant(I->Remove(Obj(p[0]))); });
  list.Property("Count", "Integer", [](TList* I) { return Variant(I->Count()); });
  // One function serves reading and writing. The index is p[0] in both cases; the new value in
  // p[1] is there only when isSet is true.
  list.IndexProperty("Items", "Integer", "TObject", [](TList* I, P& p, bool isSet) {
    CheckIndex(Int(p[0]), I->Count());
    if (isSet) {
      I->SetItems(Int(p[0]), Obj(p[1]));
      // Assigning to an entry stores an object just as Add does, so the same ownership rule has to
      // be applied.
      PutIntoList(I, Obj(p[1]));
    }
    // The list keeps untyped pointers, so this cast holds only for entries that were stored as
    // TObject pointers. Only the chosen branch is evaluated, so a write does not read the entry
    // back.
    return isSet ? Variant(0) : ObjResult(static_cast<TObject*>(I->Items(Int(p[0]))));
  }, false, true);

  TRegistrar<TStrings> strs(S, "TPersistent");
  strs.Method("function Add(const S: string): Integer", [](TStrings* I, P& p) { return Variant(I->Add(Str(p[0]))); });
  strs.Method("function AddObject(const S: string; AObject: TObject): Integer",
              [](TStrings* I, P& p) {
                // As with TList.Add, the ownership step waits until the string list has accepted
                // the entry; a call that fails leaves the object where it was.
                int index = I->AddObject(Str(p[0]), Obj(p[1]));
                PutIntoList(I, Obj(p[1]));
                return Variant(index);
              });
  strs.Method("procedure Clear", [](TStrings* I, P&) {
    I->Clear();
    return Variant(0);
  });
  strs.Method("procedure Delete(Index: Integer)", [](TStrings* I, P& p) {
    CheckIndex(Int(p[0]), I->Count());
    I->Delete(Int(p[0]));
    return Variant(0);
  });
  strs.Method("function IndexOf(const S: string): Integer", [](TStrings* I, P& p) { return Variant(I->IndexOf(Str(p[0]))); });
  strs.Method("function IndexOfName(const Name: string): Integer",
              [](TStrings* I, P& p) { return Variant(I->IndexOfName(Str(p[0]))); });
  strs.Method("function IndexOfObject(AObject: TObject): Integer",
              [](TStrings* I, P& p) { return Variant(I->IndexOfObject(Obj(p[0]))); });
  strs.Method("procedure Insert(Index: Integer; const S: string)", [](TStrings* I, P& p) {
    CheckIndex(Int(p[0]), I->Count() + 1);
    I->Insert(Int(p[0]), Str(p[1]));
    return Variant(0);
  });
  strs.Method("procedure InsertObject(Index: Integer; const S: string; AObject: TObject)", [](TStrings* I, P& p) {
    // The index may equal Count here too, which puts the string and its object at the end.
    CheckIndex(Int(p[0]), I->Count() + 1);
    I->InsertObject(Int(p[0]), Str(p[1]), Obj(p[2]));
    PutIntoList(I, Obj(p[2]));
    return Variant(0);
  });
  strs.Method("procedure LoadFromFile(const FileName: string)", [](TStrings* I, P& p) {
    I->LoadFromFile(Str(p[0]));
    return Variant(0);
  });
  strs.Method("procedure LoadFromStream(Stream: TStream)", [](TStrings* I, P& p) {
    I->LoadFromStream(As<TStream>(Obj(p[0])));
    return Variant(0);
  });
  strs.Method("procedure SaveToFile(const FileName: string)", [](TStrings* I, P& p) {
    I->SaveToFile(Str(p[0]));
    return Variant(0);
  });
  strs.Method("procedure SaveToStream(Stream: TStream)", [](TStrings* I, P& p) {
    I->SaveToStream(As<TStream>(Obj(p[0])));
    return Variant(0);
  });
  strs.Property("CommaText", "string", [](TStrings* I) { return Variant(I->CommaText()); },
                [](TStrings* I, const Variant& v) { I->SetCommaText(Str(v)); });
  strs.Property("Count", "Integer", [](TStrings* I) { return Variant(I->Count()); });
  strs.IndexProperty("Names", "Integer", "string", [](TStrings* I, P& p, bool) {
    CheckIndex(Int(p[0]), I->Count());
    return Variant(I->Names(Int(p[0])));
  }, true, false);
  strs.IndexProperty("Objects", "Integer", "TObject", [](TStrings* I, P& p, bool isSet) {
    CheckIndex(Int(p[0]), I->Count());
    if (isSet) {
      // Replaces only the object beside the string; the string at that index stays as it is.
      I->SetObjects(Int(p[0]), Obj(p[1]));
      PutIntoList(I, Obj(p[1]));
    }
    return isSet ? Variant(0) : ObjResult(I->Objects(Int(p[0])));
  }, false, false);
  // The index is a name and not a position, so there is no range to check, unlike Names, Objects
  // and Strings.
  strs.IndexProperty("Values", "String", "string", [](TStrings* I, P& p, bool isSet) {
    if (isSet) I->SetValues(Str(p[0]), Str(p[1]));
    return isSet ? Variant(0) : Variant(I->Values(Str(p[0])));
  }, false, false);
  strs.IndexProperty("Strings", "Integer", "string", [](TStrings* I, P& p, bool isSet) {
    CheckIndex(Int(p[0]), I->Count());
    if (isSet) I->SetStrings(Int(p[0]), Str(p[1]));
    return isSet ? Variant(0) : Variant(I->Strings(Int(p[0])));
  }, false, true);
  strs.Property("Text", "string", [](TStrings* I) { return Variant(I->Text()); },
                [](TStrings* I, const Variant& v) { I->SetText(Str(v)); });

  TRegistrar<TStringList> sl(S, "TStrings");
  sl.Method("function Find(s: String; var Index: Integer): Boolean", [](TStringList* I, P& p) {
    // The script's Index is output only: its old value is not read, and it is overwritten whether
    // or not the string was found.
    int index = 0;
    bool found = I->Find(Str(p[0]), index);
    p[1] = index;
    return Variant(found);
  });
  sl.Method("procedure Sort", [](TStringList* I, P&) {
    I->Sort();
    return Variant(0);
  });
  sl.Property("Duplicates", "TDuplicates", [](TStringList* I) { return Variant(static_cast<int>(I->Duplicates())); },
              [](TStringList* I, const Variant& v) {
                int d = Int(v);
                // Checked before the cast, as a script can assign any integer: 3 or -1 raises an
                // error and the list keeps its setting.
                if (d < 0 || d > 2) throw EfsScriptError("Invalid property value");
                I->SetDuplicates(static_cast<TDuplicates>(d));
              });
  sl.Property("Sorted", "Boolean", [](TStringList* I) { return Variant(I->Sorted()); },
              [](TStringList* I, const Variant& v) { I->SetSorted(v.AsBoolean()); });

  TRegistrar<TStream> stream(S, "TObject");
  stream.Method("function Read(var Buffer: string; Count: Longint): Longint", [](TStream* I, P& p) {
    // A negative Count is treated as 0.
    Int64 count = std::max(0, Int(p[1]));
    // The count is cut to what is left in the stream before the buffer is allocated, so a huge
    // Count costs no memory. With Size 100 and Position 90, a Count of 50 becomes 10; with a
    // position past the end the difference is negative and becomes 0.
    count = std::min(count, std::max<Int64>(0, I->Size() - I->Position()));
    String buffer(static_cast<std::size_t>(count), '\0');
    Int64 n = count > 0 ? I->Read(buffer.data(), count) : 0;
    // The stream may deliver less than was asked for; the string is shortened so that its length
    // equals the returned number and no zero padding reaches the script.
    buffer.resize(static_cast<std::size_t>(n));
    p[0] = buffer;
    return fsIntResult(n);
  });
  stream.Method("function Write(Buffer: string; Count: Longint): Longint", [](TStream* I, P& p) {
    String buffer = Str(p[0]);
    // Count is limited to the length of the string, so nothing past its end is read: a string of 3
    // bytes with a Count of 10 writes 3. A negative Count writes nothing.
    Int64 count = std::min<Int64>(std::max(0, Int(p[1])), static_cast<Int64>(buffer.size()));
    return fsIntResult(I->Write(buffer.data(), count));
  });
  stream.Method("function Seek(Offset: Longint; Origin: Word): Longint", [](TStream* I, P& p) {
    int origin = Int(p[1]);
    // The origin is cast to the host's enumeration on the next line, so only 0, 1 and 2
    // (soFromBeginning, soFromCurrent, soFromEnd) may pass.
    if (origin < 0 || origin > 2) throw EStreamError("Invalid seek origin");
    return fsIntResult(I->Seek(p[0].AsInt64(), static_cast<TSeekOrigin>(origin)));
  });
  // Count goes on as a 64-bit number without the limits that Read and Write apply; what a
  // particular value means is up to the host's CopyFrom.
  stream.Method("function CopyFrom(Source: TStream; Count: Longint): Longint",
                [](TStream* I, P& p) { return fsIntResult(I->CopyFrom(As<TStream>(Obj(p[0])), p[1].AsInt64())); });
  stream.Property("Position", "Longint", [](TStream* I) { return fsIntResult(I->Position()); },
                  [](TStream* I, const Variant& v) { I->SetPosition(v.AsInt64()); });
  stream.Property("Size", "Longint", [](TStream* I) { return fsIntResult(I->Size()); });

  TRegistrar<TFileStream> fs(S, "TStream");
  // A file stream needs its name and mode when it is built, so the ready-made instance is deleted
  // and a new one returned. The caller must go on with the returned object, not the one it passed
  // in.
  fs.Constructor("constructor Create(Filename: String; Mode: Word)", [](TObject* I, P& p) {
    delete I;
    int mode = Int(p[1]);
    // Only the exact value 65535 means create; any other mode is passed on as its low 16 bits, so
    // 34 opens for reading and writing with writes by others denied.
    Word m = mode == 65535 ? fmCreate : static_cast<Word>(mode);
    return Variant(static_cast<TObject*>(new TFileStream(Str(p[0]), m)));
  });

  TRegistrar<TMemoryStream> ms(S, "TStream");
  ms.Method("procedure Clear", [](TMemoryStream* I, P&) {
    I->Clear();
    return Variant(0);
  });
  ms.Method("procedure LoadFromStream(Stream: TStream)", [](TMemoryStream* I, P& p) {
    I->LoadFromStream(As<TStream>(Obj(p[0])));
    return Variant(0);
  });
  ms.Method("procedure LoadFromFile(Filename: String)", [](TMemoryStream* I, P& p) {
    I->LoadFromFile(Str(p[0]));
    return Variant(0);
  });
  ms.Method("procedure SaveToStream(Stream: TStream)", [](TMemoryStream* I, P& p) {
    I->SaveToStream(As<TStream>(Obj(p[0])));
    return Variant(0);
  });
  ms.Method("procedure SaveToFile(Filename: String)", [](TMemoryStream* I, P& p) {
    I->SaveToFile(Str(p[0]));
    return Variant(0);
  });

  TRegistrar<TComponent> comp(S, "TPersistent");
  // The component arrives without an owner and is inserted into one afterwards. With nil, or an
  // object that is not a component, it simply stays without an owner.
  comp.Constructor("constructor Create(AOwner: TComponent)", [](TObject* I, P& p) {
    auto* c = dynamic_cast<TComponent*>(I);
    if (c == nullptr) throw EfsScriptError("Cannot create this component");
    if (auto* owner = dynamic_cast<TComponent*>(Obj(p[0]))) owner->InsertComponent(c);
    return ObjResult(c);
  });
  comp.Property("Owner", "TComponent", [](TComponent* I) { return ObjResult(I->Owner()); });

  TRegistrar<TfsXMLItem> xi(S, "TObject");
  xi.Constructor("constructor Create", [](TObject* I, P&) { return ObjResult(I); });
  xi.Method("procedure AddItem(Item: TfsXMLItem)", [](TfsXMLItem* I, P& p) {
    auto* item = As<TfsXMLItem>(Obj(p[0]));
    // Climbs from this item to the root and refuses an item met on the way. With root > a > b,
    // b.AddItem(a) visits b, then a, and raises the error. A loop in the tree would leave this
    // climb, and others like it, without an end.
    for (TfsXMLItem* a = I; a != nullptr; a = a->Parent())
      if (a == item) throw EfsScriptError("An item cannot be added below itself");
    I->AddItem(item);
    return Variant(0);
  });
  xi.Method("procedure Clear", [](TfsXMLItem* I, P&) {
    I->Clear();
    return Variant(0);
  });
  xi.Method("procedure InsertItem(Index: Integer; Item: TfsXMLItem)", [](TfsXMLItem* I, P& p) {
    auto* item = As<TfsXMLItem>(Obj(p[1]));
    // The same climb as in AddItem, needed here because inserting can close a loop in the tree
    // just as well.
    for (TfsXMLItem* a = I; a != nullptr; a = a->Parent())
      if (a == item) throw EfsScriptError("An item cannot be added below itself");
    I->InsertItem(Int(p[0]), item);
    return Variant(0);
  });
  xi.Method("function Add: TfsXMLItem", [](TfsXMLItem* I, P&) { return ObjResult(I->Add()); });
  xi.Method("function Find(const Name: String): Integer", [](TfsXMLItem* I, P& p) { return Variant(I->Find(Str(p[0]))); });
  xi.Method("function FindItem(const Name: String): TfsXMLItem",
            [](TfsXMLItem* I, P& p) { return ObjResult(I->FindItem(Str(p[0]))); });
  xi.Method("function Prop(const Name: String): String", [](TfsXMLItem* I, P& p) { return Variant(I->Prop(Str(p[0]))); });
  xi.Method("function Root: TfsXMLItem", [](TfsXMLItem* I, P&) { return ObjResult(I->Root()); });
  // Data, Name and Text are bound to fields of the item, so a script's assignment changes the item
  // directly with no further step.
  xi.Property("Data", "Integer", [](TfsXMLItem* I) { return fsIntResult(I->Data); },
              [](TfsXMLItem* I, const Variant& v) { I->Data = v.AsInt64(); });
  xi.Property("Count", "Integer", [](TfsXMLItem* I) { return Variant(I->Count()); });
  // Read-only: the children change through Add, AddItem, InsertItem and Clear, so the loop test
  // cannot be bypassed by assigning to an index.
  xi.IndexProperty("Items", "Integer", "TfsXMLItem", [](TfsXMLItem* I, P& p, bool) {
    CheckIndex(Int(p[0]), I->Count());
    return ObjResult(I->Items(Int(p[0])));
  }, true, true);
  xi.Property("Name", "String", [](TfsXMLItem* I) { return Variant(I->Name); },
              [](TfsXMLItem* I, const Variant& v) { I->Name = Str(v); });
  xi.Property("Parent", "TfsXMLItem", [](TfsXMLItem* I) { return ObjResult(I->Parent()); });
  xi.Property("Text", "String", [](TfsXMLItem* I) { return Variant(I->Text); },
              [](TfsXMLItem* I, const Variant& v) { I->Text = Str(v); });

  TRegistrar<TfsXMLDocument> xd(S, "TObject");
  xd.Constructor("constructor Create", [](TObject* I, P&) { return ObjResult(I); });
  xd.Method("procedure SaveToStream(Stream: TStream)", [](TfsXMLDocument* I, P& p) {
    I->SaveToStream(As<TStream>(Obj(p[0])));
    return Variant(0);
  });
  xd.Method("procedure LoadFromStream(Stream: TStream)", [](TfsXMLDocument* I, P& p) {
    I->LoadFromStream(As<TStream>(Obj(p[0])));
    return Variant(0);
  });
  xd.Method("procedure SaveToFile(const FileName: String)", [](TfsXMLDocument* I, P& p) {
    I->SaveToFile(Str(p[0]));
    return Variant(0);
  });
  xd.Method("procedure LoadFromFile(const FileName: String)", [](TfsXMLDocument* I, P& p) {
    I->LoadFromFile(Str(p[0]));
    return Variant(0);
  });
  // The root can be reached but not replaced; a script changes the tree through the item's own
  // methods or by loading a document.
  xd.Property("Root", "TfsXMLItem", [](TfsXMLDocument* I) { return ObjResult(I->Root()); });
}
