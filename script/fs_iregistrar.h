// Helpers of the registration units: typed member callbacks and value conversions.
#pragma once

#include <type_traits>
#include <vector>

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

// Methods of one class, answered by lambdas on the typed instance.
template <class T>
class TRegistrar {
public:
  TRegistrar(TfsScript* S, const String& Ancestor) : FClass(S->DeclareClass(T::StaticClass(), Ancestor)) {}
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

}  // namespace fsreg
