/*
 * Keeps one list of the live TApplicationEvents and passes application events along it.
 * Constructors append to the list, destructors remove from it, and Activate moves a component to
 * the front. DispatchApplicationEvents walks a snapshot of the list and stops once a handler has
 * raised the shared flag through CancelDispatch.
 */
#include "platform/ui/AppEvnts.h"

#include <algorithm>
#include <vector>

TRAVEL_IMPLEMENT_CLASS(TApplicationEvents, TComponent)

namespace {
std::vector<TApplicationEvents*>& List() {
  static std::vector<TApplicationEvents*> list;  // first hears first
  return list;
}
bool GCancelled = false;
}  // namespace

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner) {
  List().push_back(this);
  Application->HookExceptions();
}

TApplicationEvents::~TApplicationEvents() {
  auto& l = List();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void TApplicationEvents::Activate() {
  auto& l = List();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  l.insert(l.begin(), this);
}

void TApplicationEvents::CancelDispatch() { GCancelled = true; }

namespace travel::ui {

bool DispatchApplicationEvents(const std::function<bool(TApplicationEvents&)>& HasHandler,
                               const std::function<void(TApplicationEvents&)>& Fn) {
  if (List().empty()) return false;
  bool any = false;
  // A handler may itself start a dispatch. Saving the flag here and restoring it at the end
  // confines an inner cancel to the inner walk.
  bool saved = GCancelled;
  GCancelled = false;
  // A handler may free a component: walk over safe references.
  std::vector<TObjectRef> refs(List().begin(), List().end());
  for (auto& r : refs) {
    auto* e = r.As<TApplicationEvents>();
    if (e == nullptr || !HasHandler(*e)) continue;
    any = true;
    Fn(*e);
    if (GCancelled) break;
  }
  GCancelled = saved;
  return any;
}

}  // namespace travel::ui
