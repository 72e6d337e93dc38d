// Published properties: the run-time description of the properties that the report file
// format, the object inspector and the scripts read and write by name.
//
// Each class declares its published properties once, in its source file, beside
// TRAVEL_IMPLEMENT_CLASS:
//
//   TRAVEL_PUBLISHED(TFont) {
//     P.Property("Charset", &TFont::Charset, &TFont::SetCharset).Default(1);
//     P.Property("Color", &TFont::Color, &TFont::SetColor).Type(TypeInfoTColor());
//     P.Property("Name", &TFont::Name, &TFont::SetName);
//     P.Property("Style", &TFont::Style, &TFont::SetStyle).Default(TFontStyles{});
//   }
//
// A property is a getter (a const member function, a data member, or a callable taking the
// object) and an optional setter (a member function, a data member, or a callable taking
// the object and the value); no setter makes it read-only. Its kind and type come from the
// getter's C++ type: integers, Int64, bool (the enumeration "Boolean"), char, double,
// String, Variant, enumerations and TSet<E> with a declared type (TRAVEL_DECLARE_TYPEINFO),
// pointers to TObject classes, and std::function events. .Type()
// gives a named alias (TColor for an int, TfrxNotifyEvent for a String, TDateTime for a
// double) of the same kind.
//
// A class's list holds the properties of its base classes first, then its own, in
// declaration order; a property declared again under an inherited name replaces the
// inherited one in place. P.Inherited(name) redeclares an inherited property with another
// default or stored rule.
//
// Defaults and stored rules follow the original: an ordinal property (integer, char,
// enumeration, Boolean, set) is written by a file writer only when it differs from its
// declared default, and always when it declares none; a string when it is not empty; a
// float, a Variant and a sub-object always; an event never. Stored(false) or a stored
// test keeps a property out of files altogether.
#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Variant.h"

// A value that does not fit the property ("Invalid property value", "Invalid property
// element: %s").
TRAVEL_DECLARE_EXCEPTION(EPropertyConvertError, EPropertyError);
// A write to a property without a setter ("Property is read-only").
TRAVEL_DECLARE_EXCEPTION(EPropReadOnly, EPropertyError);

enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray
};
using TTypeKinds = TSet<TTypeKind, 32>;
inline const TTypeKinds tkAny{tkUnknown, tkInteger, tkChar,   tkEnumeration, tkFloat,     tkString,
                              tkSet,     tkClass,   tkMethod, tkWChar,       tkLString,   tkWString,
                              tkVariant, tkArray,   tkRecord, tkInterface,   tkInt64,     tkDynArray};
inline const TTypeKinds tkMethods{tkMethod};
inline const TTypeKinds tkProperties = tkAny - tkMethods - TTypeKinds{tkUnknown};
inline const TTypeKinds tkOrdinals{tkInteger, tkChar, tkEnumeration, tkSet, tkWChar, tkInt64};
inline const TTypeKinds tkStrings{tkString, tkLString, tkWString};

// The description of a property's type. Types are compared by identity (the same
// descriptor), as the property-editor registry does, never by name.
struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  String Name;
  Int64 MinValue = 0;  // ordinal range (an enumeration's is 0 .. names - 1)
  Int64 MaxValue = 0;
  std::vector<String> EnumNames;        // tkEnumeration: the names by ordinal
  const TTypeInfo* CompType = nullptr;  // tkSet: the element type
  TClass ClassType = nullptr;           // tkClass

  // The ordinal of a name, compared without case; -1 when the type has no such name.
  int EnumValue(std::string_view AName) const;
  // The name of an ordinal; empty outside the range.
  String EnumName(Int64 Value) const;
};
using PTypeInfo = const TTypeInfo*;

TTypeInfo EnumTypeInfo(String Name, std::initializer_list<const char*> Names);
// A set of an enumeration (written with the names of its elements) or of an integer range
// within 0 .. 63 (written with their numbers: "[0,2,7]").
TTypeInfo SetTypeInfo(String Name, PTypeInfo CompType);
TTypeInfo OrdinalTypeInfo(TTypeKind Kind, String Name, Int64 MinValue, Int64 MaxValue);
// Floats, strings, Variants and events: a kind and a name.
TTypeInfo NamedTypeInfo(TTypeKind Kind, String Name);
// The descriptor of a class type (one per class, made on first use).
PTypeInfo ClassTypeInfo(TClass Class);

// The type descriptor of a C++ type. Built-in types are provided; enumerations, sets and
// event types declare theirs with the macros below.
template <class T>
struct TTypeInfoOf;
template <class T>
PTypeInfo TypeInfo() {
  return TTypeInfoOf<T>::Get();
}
template <class T>
  requires std::is_base_of_v<TObject, T>
struct TTypeInfoOf<T*> {
  static PTypeInfo Get() { return ClassTypeInfo(T::StaticClass()); }
};
// An event type without a declared descriptor of its own is a "TMethod"; several event
// types share one signature, so a property names its type with .Type() where it matters
// (the scripts choose their handler adapters by that name).
template <class F>
struct TTypeInfoOf<std::function<F>> {
  static PTypeInfo Get() {
    static const TTypeInfo info = NamedTypeInfo(tkMethod, "TMethod");
    return &info;
  }
};

// In a header, beside the type:  TRAVEL_DECLARE_TYPEINFO(TFontStyle)
#define TRAVEL_DECLARE_TYPEINFO(T) \
  template <>                      \
  struct TTypeInfoOf<T> {          \
    static PTypeInfo Get();        \
  }
// In a source file:  TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TFontStyle, "fsBold", "fsItalic", ...)
#define TRAVEL_IMPLEMENT_ENUM_TYPEINFO(E, ...)                        \
  PTypeInfo TTypeInfoOf<E>::Get() {                                   \
    static const TTypeInfo info = EnumTypeInfo(#E, {__VA_ARGS__});    \
    return &info;                                                     \
  }
// TRAVEL_IMPLEMENT_SET_TYPEINFO(TFontStyles, TFontStyle)
#define TRAVEL_IMPLEMENT_SET_TYPEINFO(S, E)                           \
  PTypeInfo TTypeInfoOf<S>::Get() {                                   \
    static const TTypeInfo info = SetTypeInfo(#S, TypeInfo<E>());     \
    return &info;                                                     \
  }
// TRAVEL_IMPLEMENT_METHOD_TYPEINFO(TKeyEvent) for a std::function event type.
#define TRAVEL_IMPLEMENT_METHOD_TYPEINFO(M)                           \
  PTypeInfo TTypeInfoOf<M>::Get() {                                   \
    static const TTypeInfo info = NamedTypeInfo(tkMethod, #M);        \
    return &info;                                                     \
  }

class TComponent;
TRAVEL_DECLARE_TYPEINFO(int);
TRAVEL_DECLARE_TYPEINFO(unsigned);
TRAVEL_DECLARE_TYPEINFO(short);
TRAVEL_DECLARE_TYPEINFO(unsigned short);
TRAVEL_DECLARE_TYPEINFO(signed char);
TRAVEL_DECLARE_TYPEINFO(unsigned char);
TRAVEL_DECLARE_TYPEINFO(long);
TRAVEL_DECLARE_TYPEINFO(long long);
TRAVEL_DECLARE_TYPEINFO(bool);
TRAVEL_DECLARE_TYPEINFO(char);
TRAVEL_DECLARE_TYPEINFO(float);
TRAVEL_DECLARE_TYPEINFO(double);
TRAVEL_DECLARE_TYPEINFO(String);
TRAVEL_DECLARE_TYPEINFO(Variant);
TRAVEL_DECLARE_TYPEINFO(std::function<void(TObject*)>);  // TNotifyEvent
// Named aliases of built-in types.
PTypeInfo TypeInfoTComponentName();  // a String: the Name of components
PTypeInfo TypeInfoTDateTime();       // a double

// How a property is read and written; made by TPublisher from member pointers. Each
// operation serves the kinds its name says and raises EPropertyError for the others.
class TPropAccessor {
public:
  virtual ~TPropAccessor() = default;
  virtual bool Writable() const = 0;
  virtual Int64 GetOrd(TObject* Instance) const = 0;
  virtual void SetOrd(TObject* Instance, Int64 Value) const = 0;
  virtual double GetFloat(TObject* Instance) const = 0;
  virtual void SetFloat(TObject* Instance, double Value) const = 0;
  virtual String GetStr(TObject* Instance) const = 0;
  virtual void SetStr(TObject* Instance, const String& Value) const = 0;
  virtual Variant GetVariant(TObject* Instance) const = 0;
  virtual void SetVariant(TObject* Instance, const Variant& Value) const = 0;
  virtual TObject* GetObject(TObject* Instance) const = 0;
  virtual void SetObject(TObject* Instance, TObject* Value) const = 0;
  virtual std::any GetMethod(TObject* Instance) const = 0;
  virtual void SetMethod(TObject* Instance, const std::any& Value) const = 0;
};

struct TPropInfo {
  String Name;
  PTypeInfo PropType = nullptr;
  TClass DeclaringClass = nullptr;
  int NameIndex = 0;  // position in declaration order, base-class properties first
  bool HasDefault = false;
  Int64 Default = 0;  // ordinal kinds; a set as its bit mask
  bool StoredConst = true;
  std::function<bool(TObject*)> StoredFunc;  // when set, decides instead of StoredConst
  std::shared_ptr<const TPropAccessor> Access;

  TTypeKind Kind() const { return PropType->Kind; }
  bool Writable() const { return Access->Writable(); }
};
using PPropInfo = const TPropInfo*;

// --- declaring ---

class TPropListBuilder {
public:
  explicit TPropListBuilder(TClass Class, std::vector<std::unique_ptr<TPropInfo>>& Out, TClass Parent)
      : FClass(Class), FParent(Parent), FOut(Out) {}
  TPropInfo& Add(const char* Name, PTypeInfo Type, std::shared_ptr<const TPropAccessor> Access);
  // A copy of the inherited property of that name; raises when there is none.
  TPropInfo& Redeclare(const char* Name);
  TClass Class() const { return FClass; }

private:
  TClass FClass;
  TClass FParent;
  std::vector<std::unique_ptr<TPropInfo>>& FOut;
};

[[noreturn]] void RaisePropertyKindError(const TPropInfo& Info, const char* Operation);
[[noreturn]] void RaiseInstanceMismatch();
[[noreturn]] void RaiseReadOnly();
[[noreturn]] void RaiseInvalidPropertyValue();

namespace travel::detail {
// The object as a C, or null when it is none. Every stored property of every object read
// or written goes through here: where C declares its own class descriptor, a walk up the
// descriptors answers as dynamic_cast would, at a fraction of its cost.
template <class C>
concept HasOwnClassInfo = requires(TObject* Object) {
  static_cast<C*>(Object);
  C::StaticClass();
} && std::is_same_v<decltype(&C::ClassType), TClass (C::*)() const>;

template <class C>
C* AsClass(TObject* Instance) {
  if constexpr (HasOwnClassInfo<C>) {
    return Instance != nullptr && Instance->InheritsFrom(C::StaticClass()) ? static_cast<C*>(Instance) : nullptr;
  } else {
    return dynamic_cast<C*>(Instance);
  }
}

template <class T>
struct IsTSet : std::false_type {};
template <class E, std::size_t N>
struct IsTSet<TSet<E, N>> : std::true_type {};
template <class T>
struct IsFunction : std::false_type {};
template <class F>
struct IsFunction<std::function<F>> : std::true_type {};

template <class T>
constexpr bool IsOrdinal =
    std::is_integral_v<T> || std::is_enum_v<T> || IsTSet<T>::value;

template <class C, class G, class S>
class TMemberAccessor final : public TPropAccessor {
public:
  using T = std::remove_cvref_t<std::invoke_result_t<const G&, C&>>;
  TMemberAccessor(G Getter, S Setter) : FGet(Getter), FSet(Setter) {}

  bool Writable() const override { return !std::is_same_v<S, std::nullptr_t>; }

  Int64 GetOrd([[maybe_unused]] TObject* Instance) const override {
    if constexpr (IsOrdinal<T>) return ToOrd(Read(Instance));
    else RaiseWrongKind();
  }
  void SetOrd([[maybe_unused]] TObject* Instance, [[maybe_unused]] Int64 Value) const override {
    if constexpr (IsOrdinal<T>) Write(Instance, FromOrd(Value));
    else RaiseWrongKind();
  }
  double GetFloat([[maybe_unused]] TObject* Instance) const override {
    if constexpr (std::is_floating_point_v<T>) return static_cast<double>(Read(Instance));
    else RaiseWrongKind();
  }
  void SetFloat([[maybe_unused]] TObject* Instance, [[maybe_unused]] double Value) const override {
    if constexpr (std::is_floating_point_v<T>) Write(Instance, static_cast<T>(Value));
    else RaiseWrongKind();
  }
  String GetStr([[maybe_unused]] TObject* Instance) const override {
    if constexpr (std::is_same_v<T, String>) return Read(Instance);
    else RaiseWrongKind();
  }
  void SetStr([[maybe_unused]] TObject* Instance, [[maybe_unused]] const String& Value) const override {
    if constexpr (std::is_same_v<T, String>) Write(Instance, Value);
    else RaiseWrongKind();
  }
  Variant GetVariant([[maybe_unused]] TObject* Instance) const override {
    if constexpr (std::is_same_v<T, Variant>) return Read(Instance);
    else RaiseWrongKind();
  }
  void SetVariant([[maybe_unused]] TObject* Instance, [[maybe_unused]] const Variant& Value) const override {
    if constexpr (std::is_same_v<T, Variant>) Write(Instance, Value);
    else RaiseWrongKind();
  }
  TObject* GetObject([[maybe_unused]] TObject* Instance) const override {
    if constexpr (std::is_pointer_v<T>) return Read(Instance);
    else RaiseWrongKind();
  }
  void SetObject([[maybe_unused]] TObject* Instance, [[maybe_unused]] TObject* Value) const override {
    if constexpr (std::is_pointer_v<T>) {
      using U = std::remove_pointer_t<T>;
      U* typed = nullptr;
      if (Value != nullptr) {
        typed = AsClass<U>(Value);
        if (typed == nullptr) RaiseInvalidPropertyValue();
      }
      Write(Instance, typed);
    } else {
      RaiseWrongKind();
    }
  }
  std::any GetMethod([[maybe_unused]] TObject* Instance) const override {
    if constexpr (IsFunction<T>::value) return std::any(Read(Instance));
    else RaiseWrongKind();
  }
  void SetMethod([[maybe_unused]] TObject* Instance, [[maybe_unused]] const std::any& Value) const override {
    if constexpr (IsFunction<T>::value) {
      if (!Value.has_value()) {
        Write(Instance, T());
        return;
      }
      const T* f = std::any_cast<T>(&Value);
      if (f == nullptr) RaiseInvalidPropertyValue();
      Write(Instance, *f);
    } else {
      RaiseWrongKind();
    }
  }

private:
  [[noreturn]] static void RaiseWrongKind() {
    throw EPropertyError("Invalid property type");
  }
  static C& Self(TObject* Instance) {
    C* c = AsClass<C>(Instance);
    if (c == nullptr) RaiseInstanceMismatch();
    return *c;
  }
  T Read(TObject* Instance) const { return std::invoke(FGet, Self(Instance)); }
  void Write(TObject* Instance, const T& Value) const {
    if constexpr (std::is_same_v<S, std::nullptr_t>) {
      (void)Instance;
      (void)Value;
      RaiseReadOnly();
    } else if constexpr (std::is_member_object_pointer_v<S>) {
      Self(Instance).*FSet = Value;
    } else {
      std::invoke(FSet, Self(Instance), Value);
    }
  }
  static Int64 ToOrd(const T& v) {
    if constexpr (IsTSet<T>::value) return static_cast<Int64>(v.ToInt());
    else if constexpr (std::is_same_v<T, char>) return static_cast<unsigned char>(v);
    else return static_cast<Int64>(v);
  }
  static T FromOrd(Int64 v) {
    if constexpr (IsTSet<T>::value) return T::FromInt(static_cast<std::uint64_t>(v));
    else if constexpr (std::is_same_v<T, bool>) return v != 0;
    else return static_cast<T>(v);
  }

  G FGet;
  S FSet;
};
}  // namespace travel::detail

// Gives a property a named type of the same kind; raises EPropertyError otherwise.
void SetPropType(TPropInfo& Info, PTypeInfo Value);
// Raises EPropertyError for a default on a kind without defaults or out of the type's range.
void CheckPropDefault(const TPropInfo& Info);

// One declared property, for setting its default, stored rule and type.
template <class C>
class TPropDecl {
public:
  explicit TPropDecl(TPropInfo& Info) : FInfo(Info) {}
  // An ordinal default: an integer, a bool, an enumeration value or a set.
  template <class V>
  TPropDecl& Default(const V& Value) {
    if constexpr (travel::detail::IsTSet<V>::value) FInfo.Default = static_cast<Int64>(Value.ToInt());
    else FInfo.Default = static_cast<Int64>(Value);
    FInfo.HasDefault = true;
    CheckDefault();
    return *this;
  }
  TPropDecl& NoDefault() {
    FInfo.HasDefault = false;
    return *this;
  }
  TPropDecl& Stored(bool Value) {
    FInfo.StoredConst = Value;
    FInfo.StoredFunc = nullptr;
    return *this;
  }
  // A stored test: a const member function returning bool, or a callable taking C&.
  template <class F>
    requires(!std::is_same_v<F, bool>)
  TPropDecl& Stored(F Test) {
    FInfo.StoredFunc = [Test](TObject* Instance) {
      C* c = travel::detail::AsClass<C>(Instance);
      if (c == nullptr) RaiseInstanceMismatch();
      return static_cast<bool>(std::invoke(Test, *c));
    };
    return *this;
  }
  // A named type of the same kind (TColor for an int, TfrxNotifyEvent for a String).
  TPropDecl& Type(PTypeInfo Value) {
    SetPropType(FInfo, Value);
    return *this;
  }

private:
  void CheckDefault();
  TPropInfo& FInfo;
};

template <class C>
void TPropDecl<C>::CheckDefault() {
  CheckPropDefault(FInfo);
}

template <class C>
class TPublisher {
public:
  explicit TPublisher(TPropListBuilder& Builder) : FBuilder(Builder) {}

  template <class G, class S = std::nullptr_t>
  TPropDecl<C> Property(const char* Name, G Getter, S Setter = nullptr) {
    using A = travel::detail::TMemberAccessor<C, G, S>;
    using T = typename A::T;
    return TPropDecl<C>(FBuilder.Add(Name, TypeInfo<T>(), std::make_shared<A>(Getter, Setter)));
  }
  TPropDecl<C> Inherited(const char* Name) { return TPropDecl<C>(FBuilder.Redeclare(Name)); }

private:
  TPropListBuilder& FBuilder;
};

using TPublishProc = void (*)(TPropListBuilder& Builder);
// Registers the declaration of a class's own published properties (TRAVEL_PUBLISHED
// does it).
bool RegisterPublished(TClass Class, TPublishProc Proc);

#define TRAVEL_PUBLISHED(Class)                                                                  \
  static void TravelPublish_##Class(TPublisher<Class>& P);                                       \
  [[maybe_unused]] static const bool TravelPublished_##Class =                                   \
      RegisterPublished(Class::StaticClass(), [](TPropListBuilder& B) {                          \
        TPublisher<Class> P(B);                                                                  \
        TravelPublish_##Class(P);                                                                \
      });                                                                                        \
  static void TravelPublish_##Class([[maybe_unused]] TPublisher<Class>& P)

// --- reading the tables ---

// Every published property of the class: base classes first, then declaration order.
const std::vector<PPropInfo>& GetPropInfos(TClass Class);
// The same, sorted by name (without case).
const std::vector<PPropInfo>& GetSortedPropInfos(TClass Class);
// The properties of the given kinds, sorted by name or in declaration order.
std::vector<PPropInfo> GetPropList(TClass Class, TTypeKinds Kinds = tkAny, bool Sorted = true);
// The property of that name (compared without case), or null. Does not allocate.
PPropInfo GetPropInfo(TClass Class, std::string_view Name);
PPropInfo GetPropInfo(const TObject* Instance, std::string_view Name);
bool IsPublishedProp(const TObject* Instance, std::string_view Name);
// Follows a dotted path ("Font.Name") through class properties: on success Instance is the
// object that holds the last property. Null when a part names no property, a part before
// the last is not a class property, or it holds no object.
PPropInfo FindPropPath(TObject*& Instance, std::string_view Path);

// --- values through a property descriptor ---
// Instance must be of the class that declared the property (EInvalidCast otherwise).

Int64 GetOrdProp(TObject* Instance, PPropInfo Info);
// Raises EPropertyConvertError "Invalid property value" outside the type's range (an
// enumeration's ordinals, a set's elements, the integer type's bounds).
void SetOrdProp(TObject* Instance, PPropInfo Info, Int64 Value);
String GetEnumProp(TObject* Instance, PPropInfo Info);
// A name of the enumeration, or an ordinal as text; "Invalid property element: %s".
void SetEnumProp(TObject* Instance, PPropInfo Info, std::string_view Value);
// "[fsBold,fsItalic]" (without the brackets when Brackets is false).
String GetSetProp(TObject* Instance, PPropInfo Info, bool Brackets = true);
// Element names separated by commas, brackets and blanks optional.
void SetSetProp(TObject* Instance, PPropInfo Info, std::string_view Value);
double GetFloatProp(TObject* Instance, PPropInfo Info);
void SetFloatProp(TObject* Instance, PPropInfo Info, double Value);
String GetStrProp(TObject* Instance, PPropInfo Info);
void SetStrProp(TObject* Instance, PPropInfo Info, const String& Value);
Variant GetVariantProp(TObject* Instance, PPropInfo Info);
void SetVariantProp(TObject* Instance, PPropInfo Info, const Variant& Value);
TObject* GetObjectProp(TObject* Instance, PPropInfo Info);
// Raises "Invalid property value" for an object of a class the property does not take.
void SetObjectProp(TObject* Instance, PPropInfo Info, TObject* Value);
// An event's handler, as the std::function of its type in a std::any (empty = none).
std::any GetMethodProp(TObject* Instance, PPropInfo Info);
void SetMethodProp(TObject* Instance, PPropInfo Info, const std::any& Value);

// Any kind as a Variant: integers, floats, strings, Booleans and Variants as themselves,
// objects as object references, events as Empty; enumerations as their name and sets as
// "[a,b]" text with PreferStrings, else as ordinals.
Variant GetPropValue(TObject* Instance, PPropInfo Info, bool PreferStrings = true);
// Converts the Variant to the property's kind: enumerations take a name or an ordinal,
// sets "[a,b]" text or a bit mask, chars a one-character text or a code, objects an object
// reference (Null, Empty or 0 for none), events only Null or Empty (clearing the handler).
void SetPropValue(TObject* Instance, PPropInfo Info, const Variant& Value);

// By name or dotted path; raise EPropertyError "Property %s does not exist".
Variant GetPropValue(TObject* Instance, std::string_view Name, bool PreferStrings = true);
void SetPropValue(TObject* Instance, std::string_view Name, const Variant& Value);
Int64 GetOrdProp(TObject* Instance, std::string_view Name);
void SetOrdProp(TObject* Instance, std::string_view Name, Int64 Value);
String GetEnumProp(TObject* Instance, std::string_view Name);
void SetEnumProp(TObject* Instance, std::string_view Name, std::string_view Value);
String GetSetProp(TObject* Instance, std::string_view Name, bool Brackets = true);
void SetSetProp(TObject* Instance, std::string_view Name, std::string_view Value);
String GetStrProp(TObject* Instance, std::string_view Name);
void SetStrProp(TObject* Instance, std::string_view Name, const String& Value);
double GetFloatProp(TObject* Instance, std::string_view Name);
void SetFloatProp(TObject* Instance, std::string_view Name, double Value);
TObject* GetObjectProp(TObject* Instance, std::string_view Name);
void SetObjectProp(TObject* Instance, std::string_view Name, TObject* Value);

// Whether a writer stores the property (its stored rule).
bool IsStoredProp(TObject* Instance, PPropInfo Info);
// Whether the value is what a writer leaves out as the default (see the top of this file).
bool IsDefaultPropValue(TObject* Instance, PPropInfo Info);

// --- enumerations and sets ---

String GetEnumName(PTypeInfo Type, Int64 Value);
int GetEnumValue(PTypeInfo Type, std::string_view Name);
// The names of the elements in the mask, in ordinal order: "[fsBold,fsItalic]".
String SetToString(PTypeInfo SetType, Int64 Value, bool Brackets = true);
// Raises EPropertyConvertError "Invalid property element: %s" for an unknown name.
Int64 StringToSet(PTypeInfo SetType, std::string_view Value);
