// TObject, class references and the class registry, and TPersistent.
//
// Every class that a stored file format, the object inspector or the scripts reach by
// name has a class descriptor (TClassInfo): its original name, its parent's descriptor and
// a factory. A class declares it with TRAVEL_CLASS(Name, Parent) inside its body and
// defines it with TRAVEL_IMPLEMENT_CLASS(Name, Parent) in its source file.
//
// Objects are made in two phases: the factory constructs, then calls AfterConstruction(),
// so that creation steps that dispatch to overrides run on the finished object.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

class TObject;
struct TClassInfo;
using TClass = const TClassInfo*;

// Creates an instance; `arg` is the owner (TComponent), collection (TCollectionItem) or
// nothing, as the class's TCreateArg says. Null for abstract classes.
using TObjectFactory = TObject* (*)(TObject* arg);

struct TClassInfo {
  const char* Name;
  TClass Parent;
  TObjectFactory Factory;

  bool InheritsFrom(TClass other) const;
  // Constructs and runs AfterConstruction; raises EInvalidOperation for an abstract class.
  TObject* Create(TObject* arg = nullptr) const;
};

class TObjectRef;
class TFiler;

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }
  String ClassName() const { return ClassType()->Name; }
  TClass ClassParent() const { return ClassType()->Parent; }
  bool InheritsFrom(TClass c) const { return ClassType()->InheritsFrom(c); }

  // Second phase of construction, called by factories after the constructor.
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction() {}

private:
  friend class TObjectRef;
  struct TAliveToken {
    TObject* Object;
  };
  // Made on first use by a TObjectRef; cleared when the object is destroyed.
  mutable std::shared_ptr<TAliveToken> FAlive;
};

// A safe reference to an object: it reads null once the object has been destroyed.
// Variants hold objects through it, and callers that call out to event handlers which may
// free the caller keep one as an alive-token.
class TObjectRef {
public:
  TObjectRef() = default;
  TObjectRef(const TObject* obj) {  // NOLINT: implicit on purpose, like a pointer
    if (obj != nullptr) {
      if (!obj->FAlive) obj->FAlive = std::make_shared<TObject::TAliveToken>(TObject::TAliveToken{const_cast<TObject*>(obj)});
      FToken = obj->FAlive;
    }
  }
  TObject* Get() const { return FToken ? FToken->Object : nullptr; }
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(Get());
  }
  explicit operator bool() const { return Get() != nullptr; }
  // True while the object it was made from is alive.
  bool Alive() const { return Get() != nullptr; }
  friend bool operator==(const TObjectRef& a, const TObjectRef& b) { return a.Get() == b.Get(); }

private:
  std::shared_ptr<TObject::TAliveToken> FToken;
};

// The event that only names its sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Typed creation through a class reference: `auto* c = CreateAs<TComponent>(cls, owner);`
template <class T>
T* CreateAs(TClass cls, TObject* arg = nullptr) {
  return static_cast<T*>(cls->Create(arg));
}

namespace travel::detail {
template <class T>
TObject* ClassFactory(TObject* arg) {
  if constexpr (std::is_abstract_v<T>) {
    (void)arg;
    return nullptr;
  } else if constexpr (requires { typename T::TCreateArg; }) {
    using A = typename T::TCreateArg;
    if constexpr (std::is_constructible_v<T, A>) {
      return new T(dynamic_cast<A>(arg));
    } else if constexpr (std::is_default_constructible_v<T>) {
      return new T();
    } else {
      return nullptr;
    }
  } else if constexpr (std::is_default_constructible_v<T>) {
    (void)arg;
    return new T();
  } else {
    (void)arg;
    return nullptr;
  }
}
}  // namespace travel::detail

// Inside the class body (leaves the access at public).
#define TRAVEL_CLASS(Name, Parent)                          \
public:                                                     \
  static TClass StaticClass();                              \
  TClass ClassType() const override { return StaticClass(); }

// In the source file.
#define TRAVEL_IMPLEMENT_CLASS(Name, Parent)                                            \
  TClass Name::StaticClass() {                                                          \
    static const TClassInfo info{#Name, Parent::StaticClass(),                          \
                                 &travel::detail::ClassFactory<Name>};                  \
    return &info;                                                                       \
  }

// The class registry used by readers that create objects by name.
void RegisterClass(TClass cls);
void RegisterClasses(const std::vector<TClass>& classes);
void UnRegisterClass(TClass cls);
// Null when the name is not registered.
TClass GetClass(const String& name);
// Raises EClassNotFound "Class <name> not found" when the name is not registered.
TClass FindClass(const String& name);

// Objects that can copy themselves from another of a compatible class.
class TPersistent : public TObject {
  TRAVEL_CLASS(TPersistent, TObject)
public:
  // Copies from Source; the default hands over to Source->AssignTo(this), and raises
  // EConvertError "Cannot assign a <Source> to a <this>" if nobody knows how.
  virtual void Assign(TPersistent* Source);
  // The owner in the sense of the name path (a collection's owner, a component's owner).
  virtual TPersistent* GetOwner() { return nullptr; }
  virtual String GetNamePath();

protected:
  virtual void AssignTo(TPersistent* Dest);
  // Declares the properties the class stores itself in component streams, beside its
  // published ones (Filer->DefineProperty / DefineBinaryProperty); none here.
  virtual void DefineProperties(TFiler* Filer) { (void)Filer; }

private:
  friend class TReader;
  friend class TWriter;
  void AssignError(TPersistent* Source);
};
