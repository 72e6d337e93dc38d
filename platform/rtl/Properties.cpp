/*
 * Gives run-time access to the published properties of objects, by descriptor or by dotted name.
 * Classes register a publishing procedure, and the first lookup of a class runs it and merges the
 * result with the parent's table. The typed getters and setters check the object, the kind, and
 * where it applies write access and range, before they call the descriptor's accessor. The Variant
 * functions choose by kind among these, and the name overloads first resolve the path to an object
 * and a descriptor. The tables are shared under one mutex, with a generation counter that lets a
 * thread reuse its last table without locking.
 */
#include "platform/rtl/Properties.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

namespace {

// Own holds the descriptors that the class itself declares. List and Sorted only point to
// descriptors, the inherited ones being owned by an ancestor's table, so a table must not outlive
// those of its ancestors.
struct TPropTable {
  std::vector<std::unique_ptr<TPropInfo>> Own;
  std::vector<PPropInfo> List;
  std::vector<PPropInfo> Sorted;
};

// The mutex is recursive because building a table builds the parent's under the same lock, and a
// publishing procedure that calls Redeclare looks up properties while the lock is held.
struct TTables {
  std::recursive_mutex Mutex;
  std::unordered_map<TClass, TPublishProc> Procs;
  std::unordered_map<TClass, std::unique_ptr<TPropTable>> Tables;
  // Tables replaced after a late registration stay alive: callers may hold their entries.
  std::vector<std::unique_ptr<TPropTable>> Retired;
};
TTables& Tables() {
  static TTables tables;
  return tables;
}

const TPropTable& EmptyTable() {
  static const TPropTable empty;
  return empty;
}

// Builds on first use: the parent's list, then this class's own declarations, each
// replacing an inherited property of the same name in place.
// Bumped by every registration; a thread's remembered table is used only while it holds.
std::atomic<unsigned> GGeneration{0};

const TPropTable& GetTable(TClass Class) {
  if (Class == nullptr) return EmptyTable();
  // Readers walk many objects of one class in a row: remember the last table per thread.
  // A table stays alive after a registration replaces it, so the pointer never dangles.
  thread_local TClass lastClass = nullptr;
  thread_local const TPropTable* lastTable = nullptr;
  thread_local unsigned lastGeneration = 0;
  // Read before the lock is taken. If a registration slips in between, the remembered number is
  // too old and the next call merely looks again, rather than trusting an outdated table.
  const unsigned generation = GGeneration.load(std::memory_order_acquire);
  // Class is not null here, so the initial null lastClass cannot match and lastTable is set
  // whenever it is used.
  if (Class == lastClass && generation == lastGeneration) return *lastTable;

  TTables& t = Tables();
  std::lock_guard lock(t.Mutex);
  auto found = t.Tables.find(Class);
  if (found != t.Tables.end()) {
    lastClass = Class;
    lastTable = found->second.get();
    lastGeneration = generation;
    return *found->second;
  }

  auto table = std::make_unique<TPropTable>();
  // Copies the pointers, not the descriptors, so replacing an entry below leaves the parent's own
  // list as it was. The recursion ends at the class without a parent.
  if (Class->Parent != nullptr) table->List = GetTable(Class->Parent).List;
  auto proc = t.Procs.find(Class);
  if (proc != t.Procs.end()) {
    TPropListBuilder builder(Class, table->Own, Class->Parent);
    // The procedure fills table->Own through the builder; the loop below then places those entries
    // in the list.
    proc->second(builder);
    std::size_t inherited = table->List.size();
    for (const auto& own : table->Own) {
      auto same = [&](PPropInfo p) { return CompareText(p->Name, own->Name) == 0; };
      // Computed anew for each property, because push_back may move the vector's storage and
      // invalidate iterators.
      auto ownEnd = table->List.begin() + static_cast<std::ptrdiff_t>(inherited);
      // Searches only what this class has appended after the inherited part. The exception leaves
      // before the table is stored, so the next lookup builds it again.
      if (std::find_if(ownEnd, table->List.end(), same) != table->List.end())
        throw EPropertyError("Property " + own->Name + " is declared twice in " + Class->Name);
      auto it = std::find_if(table->List.begin(), ownEnd, same);
      if (it != ownEnd) {
        // A replaced property keeps its ancestor's position: one that redeclares entry 3 gets
        // NameIndex 3, while a new one after ten entries gets 10.
        own->NameIndex = static_cast<int>(it - table->List.begin());
        *it = own.get();
      } else {
        own->NameIndex = static_cast<int>(table->List.size());
        table->List.push_back(own.get());
      }
    }
  }
  table->Sorted = table->List;
  // GetPropInfo searches this copy by halving, so the order here must use the same
  // case-insensitive comparison as the search there.
  std::stable_sort(table->Sorted.begin(), table->Sorted.end(),
                   [](PPropInfo a, PPropInfo b) { return CompareText(a->Name, b->Name) < 0; });
  const TPropTable& result = *table;
  // Moving the unique_ptr does not move the table, so the reference taken above stays valid. The
  // thread's memory is not set here; the next call finds the table in the map and remembers it.
  t.Tables.emplace(Class, std::move(table));
  return result;
}

[[noreturn]] void RaiseUnknownProperty(std::string_view Name) {
  throw EPropertyError("Property " + String(Name) + " does not exist");
}

[[noreturn]] void RaiseInvalidElement(std::string_view Name) {
  throw EPropertyConvertError("Invalid property element: " + String(Name));
}

struct TResolved {
  TObject* Instance;
  PPropInfo Info;
};
// Returns the object that holds the last part of the path, which may differ from the one passed
// in. A null object or a null link on the way is reported as an unknown property under the full
// path.
TResolved Resolve(TObject* Instance, std::string_view Name) {
  TObject* target = Instance;
  PPropInfo info = FindPropPath(target, Name);
  if (info == nullptr) RaiseUnknownProperty(Name);
  return {target, info};
}

void CheckArgs(TObject* Instance, PPropInfo Info) {
  // The descriptor is checked first, since the second message needs its name.
  if (Info == nullptr) throw EPropertyError("Property does not exist");
  if (Instance == nullptr) throw EPropertyError("Property " + Info->Name + " read or written without an object");
}

// The range of values a set of this type can hold, as a bit mask.
Int64 SetMask(PTypeInfo SetType) {
  // A set whose highest element is 2 has three elements, which gives the mask 7.
  Int64 count = SetType->CompType->MaxValue + 1;
  // Shifting a 64-bit value by 64 is undefined, so a full set gets all its bits from -1.
  return count >= 64 ? -1 : (Int64{1} << count) - 1;
}

// Compares addresses, so another enumeration with the names False and True is not taken for a
// Boolean.
bool IsBoolean(PTypeInfo Type) { return Type == TypeInfo<bool>(); }

// Runs a Variant conversion and reports its failure as an invalid property value. Callers put only
// the conversion in f, so exceptions raised by a property's setter pass through unchanged.
template <class F>
auto Converting(F f) {
  try {
    return f();
  } catch (const EVariantError&) {
    RaiseInvalidPropertyValue();
  }
}

}  // namespace

// --- type descriptors ---

int TTypeInfo::EnumValue(std::string_view AName) const {
  // The index of the name is its ordinal, and case does not matter. With Boolean, "true" gives 1.
  for (std::size_t i = 0; i < EnumNames.size(); ++i)
    if (CompareText(EnumNames[i], AName) == 0) return static_cast<int>(i);
  return -1;
}

String TTypeInfo::EnumName(Int64 Value) const {
  // An ordinal without a name gives an empty string instead of an error, so damaged values can
  // still be displayed.
  if (Value < 0 || Value >= static_cast<Int64>(EnumNames.size())) return String();
  return EnumNames[static_cast<std::size_t>(Value)];
}

TTypeInfo EnumTypeInfo(String Name, std::initializer_list<const char*> Names) {
  TTypeInfo info;
  info.Kind = tkEnumeration;
  info.Name = std::move(Name);
  for (const char* n : Names) info.EnumNames.emplace_back(n);
  info.MinValue = 0;
  // Three names give the range 0 to 2, which SetOrdProp later enforces.
  info.MaxValue = static_cast<Int64>(info.EnumNames.size()) - 1;
  return info;
}

TTypeInfo SetTypeInfo(String Name, PTypeInfo CompType) {
  // The elements are an enumeration's names or the numbers of an integer range 0 .. 63.
  if (CompType == nullptr || (CompType->Kind != tkEnumeration && CompType->Kind != tkInteger) ||
      CompType->MinValue < 0 || CompType->MaxValue >= 64)
    throw EPropertyError("Set type " + Name + " needs an enumeration of at most 64 names");
  TTypeInfo info;
  info.Kind = tkSet;
  info.Name = std::move(Name);
  // Only the pointer is kept, so the element type must live as long as the set type.
  info.CompType = CompType;
  return info;
}

TTypeInfo OrdinalTypeInfo(TTypeKind Kind, String Name, Int64 MinValue, Int64 MaxValue) {
  TTypeInfo info;
  info.Kind = Kind;
  info.Name = std::move(Name);
  info.MinValue = MinValue;
  info.MaxValue = MaxValue;
  return info;
}

// Sets no limits, so it suits kinds whose setters make no range check, such as floats and strings.
TTypeInfo NamedTypeInfo(TTypeKind Kind, String Name) {
  TTypeInfo info;
  info.Kind = Kind;
  info.Name = std::move(Name);
  return info;
}

PTypeInfo ClassTypeInfo(TClass Class) {
  static std::mutex mutex;
  // The map holds pointers so that a descriptor keeps its address when the map grows; callers keep
  // that address after the lock is released.
  static std::unordered_map<TClass, std::unique_ptr<TTypeInfo>> infos;
  std::lock_guard lock(mutex);
  auto& slot = infos[Class];
  if (!slot) {
    slot = std::make_unique<TTypeInfo>(NamedTypeInfo(tkClass, Class->Name));
    slot->ClassType = Class;
  }
  return slot.get();
}

// A static inside the function gives each type one descriptor with a fixed address, created on
// first use. Comparisons by address, as in IsBoolean, depend on that.
#define TRAVEL_BUILTIN_TYPEINFO(T, Make) \
  PTypeInfo TTypeInfoOf<T>::Get() {      \
    static const TTypeInfo info = Make;  \
    return &info;                        \
  }
// The limits are those SetOrdProp checks before the accessor sees a value: for a Byte property 255
// passes and 256 raises an error.
TRAVEL_BUILTIN_TYPEINFO(int, OrdinalTypeInfo(tkInteger, "Integer", INT32_MIN, INT32_MAX))
TRAVEL_BUILTIN_TYPEINFO(unsigned, OrdinalTypeInfo(tkInteger, "Cardinal", 0, UINT32_MAX))
TRAVEL_BUILTIN_TYPEINFO(short, OrdinalTypeInfo(tkInteger, "Smallint", SHRT_MIN, SHRT_MAX))
TRAVEL_BUILTIN_TYPEINFO(unsigned short, OrdinalTypeInfo(tkInteger, "Word", 0, USHRT_MAX))
TRAVEL_BUILTIN_TYPEINFO(signed char, OrdinalTypeInfo(tkInteger, "ShortInt", SCHAR_MIN, SCHAR_MAX))
TRAVEL_BUILTIN_TYPEINFO(unsigned char, OrdinalTypeInfo(tkInteger, "Byte", 0, UCHAR_MAX))
TRAVEL_BUILTIN_TYPEINFO(long, OrdinalTypeInfo(tkInt64, "Int64", INT64_MIN, INT64_MAX))
TRAVEL_BUILTIN_TYPEINFO(long long, OrdinalTypeInfo(tkInt64, "Int64", INT64_MIN, INT64_MAX))
TRAVEL_BUILTIN_TYPEINFO(bool, EnumTypeInfo("Boolean", {"False", "True"}))
TRAVEL_BUILTIN_TYPEINFO(char, OrdinalTypeInfo(tkChar, "Char", 0, 255))
TRAVEL_BUILTIN_TYPEINFO(float, NamedTypeInfo(tkFloat, "Single"))
TRAVEL_BUILTIN_TYPEINFO(double, NamedTypeInfo(tkFloat, "Double"))
TRAVEL_BUILTIN_TYPEINFO(String, NamedTypeInfo(tkLString, "String"))
TRAVEL_BUILTIN_TYPEINFO(Variant, NamedTypeInfo(tkVariant, "Variant"))
TRAVEL_BUILTIN_TYPEINFO(std::function<void(TObject*)>, NamedTypeInfo(tkMethod, "TNotifyEvent"))
#undef TRAVEL_BUILTIN_TYPEINFO

PTypeInfo TypeInfoTComponentName() {
  // Has the kind of an ordinary string, so the string functions accept it, but its own address
  // tells it apart from String.
  static const TTypeInfo info = NamedTypeInfo(tkLString, "TComponentName");
  return &info;
}

PTypeInfo TypeInfoTDateTime() {
  // GetPropValue recognises this address and returns a date instead of a plain number; in all else
  // the property counts as a float.
  static const TTypeInfo info = NamedTypeInfo(tkFloat, "TDateTime");
  return &info;
}

// --- declaring ---

void RaisePropertyKindError(const TPropInfo& Info, const char* Operation) {
  // Operation begins the sentence, so callers pass a phrase such as "A string", giving "A string
  // does not fit property Width of type Integer".
  throw EPropertyError(String(Operation) + " does not fit property " + Info.Name + " of type " + Info.PropType->Name);
}
void RaiseInstanceMismatch() { throw EInvalidCast("Invalid class typecast"); }
void RaiseReadOnly() { throw EPropReadOnly("Property is read-only"); }
void RaiseInvalidPropertyValue() { throw EPropertyConvertError("Invalid property value"); }

TPropInfo& TPropListBuilder::Add(const char* Name, PTypeInfo Type, std::shared_ptr<const TPropAccessor> Access) {
  auto info = std::make_unique<TPropInfo>();
  info->Name = Name;
  info->PropType = Type;
  info->DeclaringClass = FClass;
  info->Access = std::move(Access);
  FOut.push_back(std::move(info));
  // The descriptor is on the heap, so the reference stays good while FOut grows and the caller can
  // go on setting its fields.
  return *FOut.back();
}

TPropInfo& TPropListBuilder::Redeclare(const char* Name) {
  PPropInfo inherited = GetPropInfo(FParent, Name);
  if (inherited == nullptr) throw EPropertyError(String("Property ") + Name + " does not exist");
  // Starts from a full copy of the inherited descriptor, accessor and DeclaringClass included, so
  // the caller changes only what differs. The ancestor's descriptor stays untouched, and GetTable
  // puts the copy in its place.
  auto info = std::make_unique<TPropInfo>(*inherited);
  FOut.push_back(std::move(info));
  return *FOut.back();
}

void SetPropType(TPropInfo& Info, PTypeInfo Value) {
  // The new type must have the same kind, with two relaxations: string kinds may replace one
  // another, and a property of kind tkInteger also takes other ordinal types except sets and
  // enumerations.
  bool fits = Value != nullptr && (Value->Kind == Info.Kind() ||
                                   (tkStrings.Contains(Value->Kind) && tkStrings.Contains(Info.Kind())) ||
                                   (tkOrdinals.Contains(Value->Kind) && Info.Kind() == tkInteger &&
                                    Value->Kind != tkSet && Value->Kind != tkEnumeration));
  // The temporary string lives until the whole call expression ends, so its c_str() is valid while
  // the message is built.
  if (!fits) RaisePropertyKindError(Info, Value != nullptr ? ("Type " + Value->Name).c_str() : "No type");
  Info.PropType = Value;
}

void CheckPropDefault(const TPropInfo& Info) {
  if (!tkOrdinals.Contains(Info.Kind())) RaisePropertyKindError(Info, "A default value");
  // A set's default is a bit mask: with three elements the mask is 7, so 5 fits and 8 is refused.
  // Other ordinals are compared with the type's limits.
  bool inRange = Info.Kind() == tkSet ? (Info.Default & ~SetMask(Info.PropType)) == 0
                                      : Info.Default >= Info.PropType->MinValue && Info.Default <= Info.PropType->MaxValue;
  if (!inRange) RaisePropertyKindError(Info, "The default value");
}

bool RegisterPublished(TClass Class, TPublishProc Proc) {
  TTables& t = Tables();
  std::lock_guard lock(t.Mutex);
  // A second registration of the same class replaces the first procedure.
  t.Procs[Class] = Proc;
  // A registration after tables were built (a class whose unit starts late) rebuilds them
  // on next use.
  for (auto& entry : t.Tables) t.Retired.push_back(std::move(entry.second));
  // All tables go, not just this class's, because descendants have copied its entries into their
  // lists. The map must be emptied as its pointers have been moved out.
  t.Tables.clear();
  // Raised after the tables are gone, so a thread that sees the new number drops its remembered
  // table and waits for the lock.
  GGeneration.fetch_add(1, std::memory_order_release);
  return true;
}

// --- reading the tables ---

const std::vector<PPropInfo>& GetPropInfos(TClass Class) { return GetTable(Class).List; }

const std::vector<PPropInfo>& GetSortedPropInfos(TClass Class) { return GetTable(Class).Sorted; }

std::vector<PPropInfo> GetPropList(TClass Class, TTypeKinds Kinds, bool Sorted) {
  const TPropTable& table = GetTable(Class);
  std::vector<PPropInfo> result;
  // The conditional picks one of two vectors without copying it; declaration order puts inherited
  // properties first.
  for (PPropInfo p : Sorted ? table.Sorted : table.List)
    if (Kinds.Contains(p->Kind())) result.push_back(p);
  return result;
}

PPropInfo GetPropInfo(TClass Class, std::string_view Name) {
  const auto& sorted = GetTable(Class).Sorted;
  auto it = std::lower_bound(sorted.begin(), sorted.end(), Name,
                             [](PPropInfo p, std::string_view n) { return CompareText(p->Name, n) < 0; });
  // lower_bound yields the first name not below the one sought, which may be a different name or
  // the end, so equality is tested as well.
  return it != sorted.end() && CompareText((*it)->Name, Name) == 0 ? *it : nullptr;
}

PPropInfo GetPropInfo(const TObject* Instance, std::string_view Name) {
  return Instance != nullptr ? GetPropInfo(Instance->ClassType(), Name) : nullptr;
}

bool IsPublishedProp(const TObject* Instance, std::string_view Name) { return GetPropInfo(Instance, Name) != nullptr; }

// Walks a path such as "Font.Color": it reads the object in Font, then looks up Color in that
// object's class. Each part before a dot must be a property of kind tkClass.
PPropInfo FindPropPath(TObject*& Instance, std::string_view Path) {
  TObject* current = Instance;
  for (;;) {
    if (current == nullptr) return nullptr;
    auto dot = Path.find('.');
    if (dot == std::string_view::npos) {
      PPropInfo info = GetPropInfo(current, Path);
      // Instance changes only on success, so after a null result the caller still has the object
      // it started with.
      if (info != nullptr) Instance = current;
      return info;
    }
    PPropInfo part = GetPropInfo(current, Path.substr(0, dot));
    if (part == nullptr || part->Kind() != tkClass) return nullptr;
    // May give null for an unset object property; the check at the top of the loop then ends the
    // search.
    current = part->Access->GetObject(current);
    Path.remove_prefix(dot + 1);
  }
}

// --- values through a descriptor ---

Int64 GetOrdProp(TObject* Instance, PPropInfo Info) {
  CheckArgs(Instance, Info);
  if (!tkOrdinals.Contains(Info->Kind())) RaisePropertyKindError(*Info, "An ordinal value");
  return Info->Access->GetOrd(Instance);
}

// Sets and enumerations pass through here as well, so this is where their range is enforced. A
// read-only property is reported before an unfit value, and after either error the accessor has
// not been called.
void SetOrdProp(TObject* Instance, PPropInfo Info, Int64 Value) {
  CheckArgs(Instance, Info);
  if (!tkOrdinals.Contains(Info->Kind())) RaisePropertyKindError(*Info, "An ordinal value");
  if (!Info->Writable()) RaiseReadOnly();
  PTypeInfo type = Info->PropType;
  bool inRange = type->Kind == tkSet ? (Value & ~SetMask(type)) == 0 : Value >= type->MinValue && Value <= type->MaxValue;
  if (!inRange) RaiseInvalidPropertyValue();
  Info->Access->SetOrd(Instance, Value);
}

String GetEnumProp(TObject* Instance, PPropInfo Info) {
  CheckArgs(Instance, Info);
  if (Info->Kind() != tkEnumeration) RaisePropertyKindError(*Info, "An enumeration name");
  // An ordinal outside the enumeration comes back as an empty string.
  return Info->PropType->EnumName(Info->Access->GetOrd(Instance));
}

void SetEnumProp(TObject* Instance, PPropInfo Info, std::string_view Value) {
  CheckArgs(Instance, Info);
  if (Info->Kind() != tkEnumeration) RaisePropertyKindError(*Info, "An enumeration name");
  Int64 ordinal = Info->PropType->EnumValue(Trim(Value));
  // Text that is no name may still be a number: "2" selects ordinal 2. "-1" also parses and is
  // then refused by the range check in SetOrdProp, while other text raises the element error here.
  if (ordinal < 0 && !TryStrToInt64(Trim(Value), ordinal)) RaiseInvalidElement(Value);
  SetOrdProp(Instance, Info, ordinal);
}

String GetSetProp(TObject* Instance, PPropInfo Info, bool Brackets) {
  CheckArgs(Instance, Info);
  if (Info->Kind() != tkSet) RaisePropertyKindError(*Info, "A set");
  return SetToString(Info->PropType, Info->Access->GetOrd(Instance), Brackets);
}

void SetSetProp(TObject* Instance, PPropInfo Info, std::string_view Value) {
  CheckArgs(Instance, Info);
  if (Info->Kind() != tkSet) RaisePropertyKindError(*Info, "A set");
  // The text gives the complete new set; elements it does not mention are removed.
  SetOrdProp(Instance, Info, StringToSet(Info->PropType, Value));
}

double GetFloatProp(TObject* Instance, PPropInfo Info) {
  CheckArgs(Instance, Info);
  if (Info->Kind() != tkFloat) RaisePropertyKindError(*Info, "A float value");
  return Info->Access->GetFloat(Instance);
}

void SetFloatProp(TObject* Instance, PPropInfo Info, double Value) {
  CheckArgs(Instance, Info);
  if (Info->Kind() != tkFloat) RaisePropertyKindError(*Info, "A float value");
  if (!Info->Writable()) RaiseReadOnly();
  // Floats have no limits in their type, so the value goes to the accessor unchecked.
  Info->Access->SetFloat(Instance, Value);
}

String GetStrProp(TObject* Instance, PPropInfo Info) {
  CheckArgs(Instance, Info);
  if (!tkStrings.Contains(Info->Kind())) RaisePropertyKindError(*Info, "A string");
  return Info->Access->GetStr(Instance);
}

void SetStrProp(TObject* Instance, PPropInfo Info, const String& Value) {
  CheckArgs(Instance, Info);
  // The test covers the whole group of string kinds, so one function serves them all.
  if (!tkStrings.Contains(Info->Kind())) RaisePropertyKindError(*Info, "A string");
  if (!Info->Writable()) RaiseReadOnly();
  Info->Access->SetStr(Instance, Value);
}

Variant GetVariantProp(TObject* Instance, PPropInfo Info) {
  CheckArgs(Instance, Info);
  if (Info->Kind() != tkVariant) RaisePropertyKindError(*Info, "A Variant");
  return Info->Access->GetVariant(Instance);
}

void SetVariantProp(TObject* Instance, PPropInfo Info, const Variant& Value) {
  CheckArgs(Instance, Info);
  if (Info->Kind() != tkVariant) RaisePropertyKindError(*Info, "A Variant");
  if (!Info->Writable()) RaiseReadOnly();
  Info->Access->SetVariant(Instance, Value);
}

TObject* GetObjectProp(TObject* Instance, PPropInfo Info) {
  CheckArgs(Instance, Info);
  if (Info->Kind() != tkClass) RaisePropertyKindError(*Info, "An object");
  return Info->Access->GetObject(Instance);
}

void SetObjectProp(TObject* Instance, PPropInfo Info, TObject* Value) {
  CheckArgs(Instance, Info);
  if (Info->Kind() != tkClass) RaisePropertyKindError(*Info, "An object");
  if (!Info->Writable()) RaiseReadOnly();
  // Null is passed on like any other value, and the class of Value is not compared with the
  // property's type here.
  Info->Access->SetObject(Instance, Value);
}

std::any GetMethodProp(TObject* Instance, PPropInfo Info) {
  CheckArgs(Instance, Info);
  if (Info->Kind() != tkMethod) RaisePropertyKindError(*Info, "An event handler");
  return Info->Access->GetMethod(Instance);
}

void SetMethodProp(TObject* Instance, PPropInfo Info, const std::any& Value) {
  CheckArgs(Instance, Info);
  if (Info->Kind() != tkMethod) RaisePropertyKindError(*Info, "An event handler");
  if (!Info->Writable()) RaiseReadOnly();
  // An empty std::any stands for no handler; SetPropValue passes one to clear an event.
  Info->Access->SetMethod(Instance, Value);
}

Variant GetPropValue(TObject* Instance, PPropInfo Info, bool PreferStrings) {
  CheckArgs(Instance, Info);
  PTypeInfo type = Info->PropType;
  switch (type->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar: {
      Int64 v = Info->Access->GetOrd(Instance);
      // The result is 32 bits wide where the value fits: a Cardinal of 5 does, while 4000000000
      // stays 64 bits wide. Properties of kind tkInt64 below keep 64 bits whatever their value.
      if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<std::int32_t>(v));
      return Variant(v);
    }
    case tkInt64:
      return Variant(Info->Access->GetOrd(Instance));
    case tkEnumeration: {
      Int64 v = Info->Access->GetOrd(Instance);
      // Tested before PreferStrings, so a Boolean comes back as a Boolean and not as the name
      // "True".
      if (IsBoolean(type)) return Variant(v != 0);
      if (PreferStrings) return Variant(type->EnumName(v));
      return Variant(static_cast<std::int32_t>(v));
    }
    case tkSet: {
      Int64 v = Info->Access->GetOrd(Instance);
      if (PreferStrings) return Variant(SetToString(type, v));
      if (v <= INT32_MAX) return Variant(static_cast<std::int32_t>(v));
      return Variant(v);
    }
    case tkFloat: {
      double v = Info->Access->GetFloat(Instance);
      return type == TypeInfoTDateTime() ? Variant::FromDateTime(v) : Variant(v);
    }
    case tkString:
    case tkLString:
    case tkWString:
      return Variant(Info->Access->GetStr(Instance));
    case tkVariant:
      return Info->Access->GetVariant(Instance);
    case tkClass:
      // Wrapped in a TObjectRef, which reads null once the object is destroyed, instead of a bare
      // pointer.
      return Variant(TObjectRef(Info->Access->GetObject(Instance)));
    // Events and other kinds without a Variant form give an empty Variant and no error.
    default:
      return Variant();
  }
}

// Converts Value to suit the property's kind and hands it to the typed setter, which makes the
// checks for write access and range. A conversion that fails has therefore not touched the object.
void SetPropValue(TObject* Instance, PPropInfo Info, const Variant& Value) {
  CheckArgs(Instance, Info);
  PTypeInfo type = Info->PropType;
  switch (type->Kind) {
    case tkEnumeration:
      if (VarIsStr(Value)) return SetEnumProp(Instance, Info, Value.AsString());
      // Passes exactly 1 or 0, so the result does not depend on how a Variant turns True into a
      // number.
      if (IsBoolean(type) && VarType(Value) == varBoolean) return SetOrdProp(Instance, Info, Value.AsBoolean() ? 1 : 0);
      return SetOrdProp(Instance, Info, Converting([&] { return Value.AsInt64(); }));
    case tkSet:
      if (VarIsStr(Value)) return SetSetProp(Instance, Info, Value.AsString());
      return SetOrdProp(Instance, Info, Converting([&] { return Value.AsInt64(); }));
    case tkChar:
    case tkWChar:
      if (VarIsStr(Value)) {
        String s = Value.AsString();
        // A character property holds one byte, so a character that takes several bytes in UTF-8 is
        // refused.
        if (s.size() > 1) RaiseInvalidPropertyValue();
        // The cast keeps bytes above 127 positive, as the range 0 to 255 demands; without it they
        // could turn negative. An empty string stores 0.
        return SetOrdProp(Instance, Info, s.empty() ? 0 : static_cast<unsigned char>(s[0]));
      }
      return SetOrdProp(Instance, Info, Converting([&] { return Value.AsInt64(); }));
    case tkInteger:
    case tkInt64:
      return SetOrdProp(Instance, Info, Converting([&] { return Value.AsInt64(); }));
    case tkFloat:
      return SetFloatProp(Instance, Info, Converting([&] { return Value.AsDouble(); }));
    case tkString:
    case tkLString:
    case tkWString:
      return SetStrProp(Instance, Info, Converting([&] { return VarToStr(Value); }));
    case tkVariant:
      return SetVariantProp(Instance, Info, Value);
    case tkClass:
      if (Value.IsEmpty() || Value.IsNull()) return SetObjectProp(Instance, Info, nullptr);
      if (VarIsObject(Value)) return SetObjectProp(Instance, Info, Value.AsObject());
      // The number 0 is accepted as a null object; other numbers fall to the error below.
      if (VarIsOrdinal(Value) && Value.AsInt64() == 0) return SetObjectProp(Instance, Info, nullptr);
      // This call throws, so control does not run on into the next case.
      RaiseInvalidPropertyValue();
    case tkMethod:
      // An event can only be cleared through a Variant; a handler has to be set with
      // SetMethodProp.
      if (Value.IsEmpty() || Value.IsNull()) return SetMethodProp(Instance, Info, std::any());
      RaiseInvalidPropertyValue();
    default:
      RaisePropertyKindError(*Info, "A value");
  }
}

Variant GetPropValue(TObject* Instance, std::string_view Name, bool PreferStrings) {
  // The overloads by name must pass on r.Instance: for "Font.Size" the descriptor belongs to the
  // Font object, not to the one the caller gave.
  auto r = Resolve(Instance, Name);
  return GetPropValue(r.Instance, r.Info, PreferStrings);
}
void SetPropValue(TObject* Instance, std::string_view Name, const Variant& Value) {
  auto r = Resolve(Instance, Name);
  SetPropValue(r.Instance, r.Info, Value);
}
Int64 GetOrdProp(TObject* Instance, std::string_view Name) {
  auto r = Resolve(Instance, Name);
  return GetOrdProp(r.Instance, r.Info);
}
void SetOrdProp(TObject* Instance, std::string_view Name, Int64 Value) {
  auto r = Resolve(Instance, Name);
  SetOrdProp(r.Instance, r.Info, Value);
}
String GetEnumProp(TObject* Instance, std::string_view Name) {
  auto r = Resolve(Instance, Name);
  return GetEnumProp(r.Instance, r.Info);
}
void SetEnumProp(TObject* Instance, std::string_view Name, std::string_view Value) {
  // The path is resolved before Value is parsed, so a wrong name is reported ahead of a wrong
  // value.
  auto r = Resolve(Instance, Name);
  SetEnumProp(r.Instance, r.Info, Value);
}
String GetSetProp(TObject* Instance, std::string_view Name, bool Brackets) {
  auto r = Resolve(Instance, Name);
  return GetSetProp(r.Instance, r.Info, Brackets);
}
void SetSetProp(TObject* Instance, std::string_view Name, std::string_view Value) {
  auto r = Resolve(Instance, Name);
  SetSetProp(r.Instance, r.Info, Value);
}
String GetStrProp(TObject* Instance, std::string_view Name) {
  auto r = Resolve(Instance, Name);
  return GetStrProp(r.Instance, r.Info);
}
void SetStrProp(TObject* Instance, std::string_view Name, const String& Value) {
  auto r = Resolve(Instance, Name);
  SetStrProp(r.Instance, r.Info, Value);
}
double GetFloatProp(TObject* Instance, std::string_view Name) {
  auto r = Resolve(Instance, Name);
  return GetFloatProp(r.Instance, r.Info);
}
void SetFloatProp(TObject* Instance, std::string_view Name, double Value) {
  auto r = Resolve(Instance, Name);
  SetFloatProp(r.Instance, r.Info, Value);
}
TObject* GetObjectProp(TObject* Instance, std::string_view Name) {
  auto r = Resolve(Instance, Name);
  return GetObjectProp(r.Instance, r.Info);
}
void SetObjectProp(TObject* Instance, std::string_view Name, TObject* Value) {
  auto r = Resolve(Instance, Name);
  SetObjectProp(r.Instance, r.Info, Value);
}

bool IsStoredProp(TObject* Instance, PPropInfo Info) {
  CheckArgs(Instance, Info);
  // A function, if given, decides for each object and overrides the constant.
  return Info->StoredFunc ? Info->StoredFunc(Instance) : Info->StoredConst;
}

bool IsDefaultPropValue(TObject* Instance, PPropInfo Info) {
  CheckArgs(Instance, Info);
  TTypeKind kind = Info->Kind();
  // An ordinal without a declared default does not count as default even when it is 0.
  if (tkOrdinals.Contains(kind)) return Info->HasDefault && Info->Access->GetOrd(Instance) == Info->Default;
  if (tkStrings.Contains(kind)) return Info->Access->GetStr(Instance).empty();
  if (kind == tkClass) return Info->Access->GetObject(Instance) == nullptr;
  if (kind == tkMethod) return true;  // events are never written
  return false;                       // floats and Variants are always written
}

// --- enumerations and sets ---

String GetEnumName(PTypeInfo Type, Int64 Value) { return Type != nullptr ? Type->EnumName(Value) : String(); }

int GetEnumValue(PTypeInfo Type, std::string_view Name) { return Type != nullptr ? Type->EnumValue(Name) : -1; }

// Lists the elements in ascending order of their bits: with the names a, b and c, the value 5
// gives "a,c". Bits beyond the highest element are left out.
String SetToString(PTypeInfo SetType, Int64 Value, bool Brackets) {
  String result;
  PTypeInfo comp = SetType->CompType;
  // The limit of 64 keeps the shift within the width of Int64.
  for (Int64 i = 0; i <= comp->MaxValue && i < 64; ++i) {
    if ((Value & (Int64{1} << i)) == 0) continue;
    if (!result.empty()) result += ',';
    result += comp->Kind == tkInteger ? IntToStr(i) : comp->EnumName(i);
  }
  return Brackets ? "[" + result + "]" : result;
}

Int64 StringToSet(PTypeInfo SetType, std::string_view Value) {
  // This copy must stay alive for the whole function, because text is a view into it.
  String trimmed = Trim(Value);
  std::string_view text = trimmed;
  if (!text.empty() && text.front() == '[') {
    text.remove_prefix(1);
    // Brackets are optional, but an opening one must be closed: "[a" is an error.
    if (text.empty() || text.back() != ']') RaiseInvalidElement(Value);
    text.remove_suffix(1);
  }
  Int64 result = 0;
  while (!text.empty()) {
    auto comma = text.find(',');
    // Without a comma, find returns npos and substr takes all that is left, making it the last
    // element.
    String name = Trim(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    // Empty pieces are skipped, so "a,,c" reads like "a,c"; "[]" does not reach the loop and gives
    // the empty set.
    if (name.empty()) continue;
    PTypeInfo comp = SetType->CompType;
    Int64 element = -1;
    if (comp->Kind == tkInteger) {
      // A number that cannot be read or lies outside the element type becomes -1 and meets the
      // same error as an unknown name.
      if (!TryStrToInt64(name, element) || element < comp->MinValue || element > comp->MaxValue) element = -1;
    } else {
      element = comp->EnumValue(name);
    }
    if (element < 0) RaiseInvalidElement(name);
    // The element's ordinal is its bit number: "[a, c]" sets bits 0 and 2, giving 5. Naming an
    // element twice changes nothing.
    result |= Int64{1} << element;
  }
  return result;
}
