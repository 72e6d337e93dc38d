/*
 * Builds and caches, per class, the list of methods the class offers by name, and turns a name
 * into an event handler or a handler back into its method. RegisterPublishedMethods stores a
 * class's procedure; GetMethodTable runs it on first lookup and merges the result with the
 * parent's list. Handing out raw PMethodInfo pointers is what shapes the storage: a table is never
 * freed, only retired. Recognisers for the way back are kept apart, under their own mutex, keyed
 * by event type.
 */
#include "platform/rtl/PublishedMethods.h"

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/rtl/Strings.h"

namespace {

struct TMethodTable {
  std::vector<TMethodInfo> Own;
  std::vector<PMethodInfo> List;
};

struct TMethodTables {
  // Recursive because GetMethodTable calls itself for the parent class while it holds the lock.
  std::recursive_mutex Mutex;
  std::unordered_map<TClass, TPublishMethodsProc> Procs;
  std::unordered_map<TClass, std::unique_ptr<TMethodTable>> Tables;
  // Replaced tables stay alive: callers may hold their entries.
  std::vector<std::unique_ptr<TMethodTable>> Retired;
};

TMethodTables& MethodTables() {
  static TMethodTables tables;
  return tables;
}

const TMethodTable& GetMethodTable(TClass Class) {
  // Also ends the recursion: a class without a parent starts from this empty list.
  static const TMethodTable empty;
  if (Class == nullptr) return empty;
  TMethodTables& t = MethodTables();
  std::lock_guard lock(t.Mutex);
  if (auto found = t.Tables.find(Class); found != t.Tables.end()) return *found->second;
  auto table = std::make_unique<TMethodTable>();
  table->List = GetMethodTable(Class->Parent).List;
  if (auto proc = t.Procs.find(Class); proc != t.Procs.end()) {
    TMethodListBuilder builder(Class, table->Own);
    proc->second(builder);
  }
  // List points into Own, so Own must be complete before this loop; a later push_back could move
  // its entries. Names compare without case: if the parent gives A, B and Own holds b, C, the list
  // becomes A, b, C.
  for (const TMethodInfo& m : table->Own) {
    bool replaced = false;
    for (PMethodInfo& inherited : table->List)
      if (SameText(inherited->Name, m.Name)) {
        inherited = &m;
        replaced = true;
      }
    if (!replaced) table->List.push_back(&m);
  }
  const TMethodTable& result = *table;
  t.Tables[Class] = std::move(table);
  return result;
}

struct TShapes {
  std::mutex Mutex;
  std::unordered_map<std::type_index, travel::detail::TRecogniseHandler> Recognisers;
};

TShapes& Shapes() {
  static TShapes shapes;
  return shapes;
}

}  // namespace

void travel::detail::RegisterHandlerShape(std::type_index EventType, TRecogniseHandler Recognise) {
  TShapes& shapes = Shapes();
  std::lock_guard lock(shapes.Mutex);
  // The first recogniser for an event type stays; classes with the same event shape share one
  // handler type, so later ones would do the same work.
  shapes.Recognisers.emplace(EventType, Recognise);
}

void TMethodListBuilder::Add(const char* Name, std::function<void(TObject*, TObject*)> Call,
                             std::function<std::any(TObject*, PMethodInfo)> MakeHandler) {
  FOut.push_back({Name, FClass, std::move(Call), std::move(MakeHandler)});
}

bool RegisterPublishedMethods(TClass Class, TPublishMethodsProc Proc) {
  TMethodTables& t = MethodTables();
  std::lock_guard lock(t.Mutex);
  t.Procs[Class] = Proc;
  // Descendants' lists contain this class's entries, so every cached table is dropped, not just
  // the one for Class.
  for (auto& entry : t.Tables) t.Retired.push_back(std::move(entry.second));
  t.Tables.clear();
  return true;
}

const std::vector<PMethodInfo>& GetMethodInfos(TClass Class) { return GetMethodTable(Class).List; }

PMethodInfo FindPublishedMethod(TClass Class, std::string_view Name) {
  for (PMethodInfo m : GetMethodInfos(Class))
    if (SameText(m->Name, Name)) return m;
  return nullptr;
}

std::any MethodHandler(TObject* Instance, std::string_view Name) {
  if (Instance == nullptr) return {};
  PMethodInfo method = FindPublishedMethod(Instance->ClassType(), Name);
  if (method == nullptr) return {};
  return method->MakeHandler(Instance, method);
}

TNotifyEvent MethodAddress(TObject* Instance, std::string_view Name) {
  const std::any handler = MethodHandler(Instance, Name);
  // The pointer form of any_cast yields null for an empty std::any or another event shape instead
  // of throwing.
  const auto* notify = std::any_cast<TNotifyEvent>(&handler);
  return notify != nullptr ? *notify : TNotifyEvent();
}

PMethodInfo MethodOfHandler(const std::any& Handler, TObject** Instance) {
  if (Instance != nullptr) *Instance = nullptr;
  if (!Handler.has_value()) return nullptr;
  travel::detail::TRecogniseHandler recognise = nullptr;
  {
    TShapes& shapes = Shapes();
    std::lock_guard lock(shapes.Mutex);
    if (auto found = shapes.Recognisers.find(Handler.type()); found != shapes.Recognisers.end())
      recognise = found->second;
  }
  // Runs after the lock is released, on a copied function pointer.
  return recognise != nullptr ? recognise(Handler, Instance) : nullptr;
}

PMethodInfo MethodOfHandler(const TNotifyEvent& Handler, TObject** Instance) {
  return MethodOfHandler(std::any(Handler), Instance);
}
