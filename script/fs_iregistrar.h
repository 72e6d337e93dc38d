// Helpers of the registration units: typed member callbacks and value conversions.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/rtl/Format.h"
#include "script/fs_iinterpreter.h"

namespace fsreg {

using P = std::vector<Variant>;

template <class T>
T* As(TObject* Instance) {
  T* t = dynamic_cast<T*>(Instance);
  if (t == nullptr) throw EfsScriptError(Format("Object is not a %s", {String(T::StaticClass()->Name)}));
  return t;
}

inline TObject* Obj(const Variant& V) { return VarToObject(V); }
inline String Str(const Variant& V) { return VarToStr(V); }
inline int Int(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V) ? 0 : V.AsInteger(); }
inline Variant ObjResult(TObject* O) { return O != nullptr ? Variant(O) : Variant(0); }

// Scripts write system colours as $FF000000 + index (the values stored templates carry);
// the platform keeps them as $80000000 + index.
constexpr std::uint32_t kScriptSystemColor = 0xFF000000u;
constexpr std::uint32_t kPlatformSystemColor = 0x80000000u;

inline TColor ColorFromScript(const Variant& V) {
  auto c = static_cast<std::uint32_t>(V.AsInt64());
  if ((c & 0xFF000000u) == kScriptSystemColor) c = kPlatformSystemColor | (c & 0xFFu);
  return TColorOf(c);
}

inline Variant ColorToScript(TColor C) {
  auto c = static_cast<std::uint32_t>(C);
  if ((c & 0xFF000000u) == kPlatformSystemColor) c = kScriptSystemColor | (c & 0xFFu);
  return Variant(static_cast<std::int32_t>(c));
}

// Methods of one class, answered by lambdas on the typed instance.
template <class T>
class TRegistrar {
public:
  TRegistrar(TfsScript* S, const String& Ancestor) : FClass(S->DeclareClass(T::StaticClass(), Ancestor)) {}
  // Under a script name of its own: an abstract base that scripts know by name while the
  // host has one class for both.
  TRegistrar(TfsScript* S, const String& Name, const String& Ancestor)
      : FClass(S->DeclareClass(T::StaticClass(), Name, Ancestor)) {}
  explicit operator bool() const { return FClass != nullptr; }
  TfsClassVariable* Class() const { return FClass; }

  template <class F>
  void Method(const char* Decl, F Fn) {
    if (FClass == nullptr) return;
    FClass->DeclareMethod(Decl, [Fn](TObject* Instance, TClass, const String&, P& Params) -> Variant {
      return Fn(As<T>(Instance), Params);
    });
  }
  template <class F>
  void Constructor(const char* Decl, F Fn) {
    if (FClass == nullptr) return;
    FClass->DeclareConstructor(Decl, [Fn](TObject* Instance, TClass, const String&, P& Params) -> Variant {
      return Fn(Instance, Params);
    });
  }
  template <class G, class S = std::nullptr_t>
  void Property(const char* Name, const char* Type, G Get, S Set = nullptr) {
    if (FClass == nullptr) return;
    TfsSetValue setter;
    if constexpr (!std::is_same_v<S, std::nullptr_t>)
      setter = [Set](TObject* Instance, TClass, const String&, const Variant& V) { Set(As<T>(Instance), V); };
    FClass->DeclareProperty(Name, Type, [Get](TObject* Instance, TClass, const String&) -> Variant {
      return Get(As<T>(Instance));
    }, setter);
  }
  // Index properties: Fn(instance, params, isSet) where params hold the indices, then the
  // value on a write.
  template <class F>
  void IndexProperty(const char* Name, const char* Types, const char* Type, F Fn, bool ReadOnly, bool Default) {
    if (FClass == nullptr) return;
    TfsCallMethod cb = [Fn](TObject* Instance, TClass, const String& N, P& Params) -> Variant {
      bool isSet = N.size() > 4 && N.compare(N.size() - 4, 4, ".SET") == 0;
      return Fn(As<T>(Instance), Params, isSet);
    };
    if (Default) FClass->DeclareDefaultProperty(Name, Types, Type, cb, ReadOnly);
    else FClass->DeclareIndexProperty(Name, Types, Type, cb, ReadOnly);
  }

private:
  TfsClassVariable* FClass;
};

// A host property's value as scripts see it: an integer, Boolean, text, enumeration, set
// or object.
template <class V>
Variant ToScript(const V& Value) {
  if constexpr (std::is_enum_v<V>) return Variant(static_cast<int>(Value));
  else if constexpr (std::is_pointer_v<V>) return ObjResult(Value);
  else if constexpr (requires { Value.ToInt(); }) return Variant(static_cast<int>(Value.ToInt()));
  else return Variant(Value);
}

// A script's value for a host property. An enumeration is checked against EnumLast(V), the
// last value scripts may write, declared in the enumeration's namespace beside the
// registration that uses it, so that a number out of range is refused rather than stored.
template <class V>
V FromScript(const Variant& Value) {
  if constexpr (std::is_same_v<V, bool>) return !VarIsNull(Value) && !VarIsEmpty(Value) && Value.AsBoolean();
  else if constexpr (std::is_same_v<V, String>) return Str(Value);
  else if constexpr (std::is_enum_v<V>) {
    int i = Int(Value);
    if (i < 0 || i > EnumLast(V{})) throw EfsScriptError("Invalid property value");
    return static_cast<V>(i);
  } else if constexpr (std::is_pointer_v<V>) {
    // Object properties copy the object given (a font, a list of lines): there must be one.
    TObject* o = Obj(Value);
    if (o == nullptr) throw EfsScriptError("Invalid property value");
    return As<std::remove_pointer_t<V>>(o);
  } else if constexpr (requires { V::FromInt(0); }) return V::FromInt(static_cast<std::uint64_t>(Int(Value)));
  else return static_cast<V>(Int(Value));
}

// A host property read and written through the instance's getter and setter; V is the
// property's value type.
template <class V, class T, class G, class S = std::nullptr_t>
void Prop(TRegistrar<T>& R, const char* Name, const char* Type, G Get, S Set = nullptr) {
  auto get = [Get](T* I) { return ToScript<V>(std::invoke(Get, *I)); };
  if constexpr (std::is_same_v<S, std::nullptr_t>) R.Property(Name, Type, get);
  else R.Property(Name, Type, get, [Set](T* I, const Variant& v) { std::invoke(Set, *I, FromScript<V>(v)); });
}

// The host's events are plain members: the binder stores the adapter's handler into one
// (an empty handler unbinds).
template <class C, class E>
TfsEventBinder Binder(E C::*Member) {
  return [Member](TObject* Instance, const std::any& Handler) {
    C* c = As<C>(Instance);
    if (!Handler.has_value()) {
      c->*Member = E();
      return;
    }
    const E* e = std::any_cast<E>(&Handler);
    if (e == nullptr) throw EfsScriptError("Invalid property value");
    c->*Member = *e;
  };
}

}  // namespace fsreg
