#include "platform/rtl/PublishedMethods.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/rtl/Strings.h"

namespace {

struct TMethodTable {
  std::vector<TMethodInfo> Own;
  std::vector<PMethodInfo> List;
};

struct TMethodTables {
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

// What MethodAddress hands out: the object (safely, it may go away) and the method, so
// that the handler can be named again.
struct TPublishedHandler {
  TObjectRef Instance;
  PMethodInfo Method;
  void operator()(TObject* Sender) const {
    if (TObject* self = Instance.Get()) Method->Call(self, Sender);
  }
};

}  // namespace

void TMethodListBuilder::Add(const char* Name, std::function<void(TObject*, TObject*)> Call) {
  FOut.push_back({Name, FClass, std::move(Call)});
}

bool RegisterPublishedMethods(TClass Class, TPublishMethodsProc Proc) {
  TMethodTables& t = MethodTables();
  std::lock_guard lock(t.Mutex);
  t.Procs[Class] = Proc;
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

TNotifyEvent MethodAddress(TObject* Instance, std::string_view Name) {
  if (Instance == nullptr) return TNotifyEvent();
  PMethodInfo method = FindPublishedMethod(Instance->ClassType(), Name);
  if (method == nullptr) return TNotifyEvent();
  return TPublishedHandler{TObjectRef(Instance), method};
}

PMethodInfo MethodOfHandler(const TNotifyEvent& Handler, TObject** Instance) {
  const auto* bound = Handler.target<TPublishedHandler>();
  TObject* self = bound != nullptr ? bound->Instance.Get() : nullptr;
  if (Instance != nullptr) *Instance = self;
  return self != nullptr ? bound->Method : nullptr;
}
