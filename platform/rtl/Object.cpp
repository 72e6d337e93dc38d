/*
 * Implements class descriptors, creation through them, the registry that finds a class by name,
 * and the fallback of object assignment. A descriptor is a static object linked to its parent's,
 * so ancestry tests walk the links and compare addresses. The registry is one map shared by the
 * whole program, and its functions take the same mutex around each access. Assignment goes from
 * the target to the source's AssignTo and ends in an error if no override handles it.
 */
#include "platform/rtl/Object.h"

#include <algorithm>
#include <map>
#include <mutex>

bool TClassInfo::InheritsFrom(TClass other) const {
  for (TClass c = this; c != nullptr; c = c->Parent)
    if (c == other) return true;
  return false;
}

TObject* TClassInfo::Create(TObject* arg) const {
  // The factory only constructs; AfterConstruction runs here, so an object made by calling the
  // factory directly has not had its second phase.
  TObject* obj = Factory ? Factory(arg) : nullptr;
  if (obj == nullptr)
    throw EInvalidOperation(String("Cannot create an instance of abstract class ") + Name);
  try {
    obj->AfterConstruction();
  } catch (...) {
    // The object is not yet in the caller's hands, so it is freed here before the exception goes
    // on.
    delete obj;
    throw;
  }
  return obj;
}

TObject::~TObject() {
  // The token is shared with the TObjectRefs, so it outlives the object and they read null from
  // it.
  if (FAlive) FAlive->Object = nullptr;
}

TClass TObject::StaticClass() {
  static const TClassInfo info{"TObject", nullptr, &travel::detail::ClassFactory<TObject>};
  return &info;
}

namespace {
// Case-insensitive on ASCII, as class names are identifiers.
struct NameLess {
  bool operator()(const String& a, const String& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      auto lx = (x >= 'A' && x <= 'Z') ? char(x - 'A' + 'a') : x;
      auto ly = (y >= 'A' && y <= 'Z') ? char(y - 'A' + 'a') : y;
      return lx < ly;
    });
  }
};
std::map<String, TClass, NameLess>& Registry() {
  // Created on first call, so classes can register during static initialisation in whatever order
  // the source files start.
  static std::map<String, TClass, NameLess> registry;
  return registry;
}
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

void RegisterClass(TClass cls) {
  std::lock_guard lock(RegistryMutex());
  // Registering a name again, in whatever case, replaces the descriptor.
  Registry()[cls->Name] = cls;
}

void RegisterClasses(const std::vector<TClass>& classes) {
  for (TClass c : classes) RegisterClass(c);
}

void UnRegisterClass(TClass cls) {
  std::lock_guard lock(RegistryMutex());
  auto it = Registry().find(cls->Name);
  // Removes the entry only if it still belongs to cls, so a class that took over the name stays
  // registered.
  if (it != Registry().end() && it->second == cls) Registry().erase(it);
}

TClass GetClass(const String& name) {
  std::lock_guard lock(RegistryMutex());
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

TClass FindClass(const String& name) {
  TClass c = GetClass(name);
  if (c == nullptr) throw EClassNotFound("Class " + name + " not found");
  return c;
}

TRAVEL_IMPLEMENT_CLASS(TPersistent, TObject)

void TPersistent::Assign(TPersistent* Source) {
  if (Source != nullptr)
    Source->AssignTo(this);
  else
    AssignError(nullptr);
}

// Called on the source, so the roles swap back here: the error is raised on Dest and names both
// classes.
void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  String sourceName = Source != nullptr ? Source->ClassName() : String("nil");
  throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

String TPersistent::GetNamePath() { return ClassName(); }
