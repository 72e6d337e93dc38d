// Published methods: the handlers a class offers by name, each a procedure of the sender
// and, for events of other shapes, their further parameters (a click handler has none, a
// form's close handler the close action). A stored form binds an event to one by its name, the
// scripts call them as methods of the object, and a handler made from one still knows its
// name, so that a writer can store it again.
//
// A class declares them once, in its source file, beside its published properties:
//
//   TRAVEL_PUBLISHED_METHODS(TzrGridcx) {
//     M.Method("BatchUpdateClick", &TzrGridcx::BatchUpdateClick);
//     M.Method("ExportClick", &TzrGridcx::ExportClick);
//   }
//
// A class's list holds its base classes' methods first, then its own in declaration order;
// a name declared again replaces the inherited one in place.
#pragma once

#include <any>
#include <functional>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <vector>

#include "platform/rtl/Object.h"

struct TMethodInfo;
using PMethodInfo = const TMethodInfo*;

struct TMethodInfo {
  String Name;
  TClass DeclaringClass = nullptr;
  // Runs the method on Instance (an object of DeclaringClass or a descendant); a method with
  // more parameters than the sender gets their default values (what a script call passes).
  std::function<void(TObject* Instance, TObject* Sender)> Call;
  // The event handler that runs the method on Instance: a std::function of the method's own
  // shape (a TNotifyEvent for a click handler), held in a std::any. Self is this entry.
  std::function<std::any(TObject* Instance, PMethodInfo Self)> MakeHandler;
};

namespace travel::detail {
// What a handler made from a published method holds: the object (safely, it may go away)
// and the method, so that the handler can be named again.
template <class Fn, class... Args>
struct TPublishedHandler {
  TObjectRef Instance;
  PMethodInfo Method;
  Fn Run;
  void operator()(TObject* Sender, Args... A) const {
    if (TObject* self = Instance.Get()) Run(self, Sender, std::forward<Args>(A)...);
  }
};
// Finds the published method behind a handler of one event shape; null for any other.
using TRecogniseHandler = PMethodInfo (*)(const std::any& Handler, TObject** Instance);
void RegisterHandlerShape(std::type_index EventType, TRecogniseHandler Recognise);
}  // namespace travel::detail

class TMethodListBuilder {
public:
  TMethodListBuilder(TClass Class, std::vector<TMethodInfo>& Out) : FClass(Class), FOut(Out) {}
  void Add(const char* Name, std::function<void(TObject*, TObject*)> Call,
           std::function<std::any(TObject*, PMethodInfo)> MakeHandler);

private:
  TClass FClass;
  std::vector<TMethodInfo>& FOut;
};

template <class C>
class TMethodPublisher {
public:
  explicit TMethodPublisher(TMethodListBuilder& Builder) : FBuilder(Builder) {}
  // A handler of the event shape void(TObject* Sender, Args...): a click handler, or for
  // instance a form's close handler (Sender, TCloseAction&).
  template <class... Args>
  void Method(const char* Name, void (C::*Fn)(TObject* Sender, Args...)) {
    using TEvent = std::function<void(TObject*, Args...)>;
    // One handler type per event shape, whatever the class, so that one recogniser serves it.
    using TRun = std::function<void(TObject*, TObject*, Args...)>;
    TRun Run = [Fn](TObject* Instance, TObject* Sender, Args... A) {
      if (auto* self = dynamic_cast<C*>(Instance)) (self->*Fn)(Sender, std::forward<Args>(A)...);
    };
    using THandler = travel::detail::TPublishedHandler<TRun, Args...>;
    travel::detail::RegisterHandlerShape(typeid(TEvent), [](const std::any& Handler, TObject** Instance) -> PMethodInfo {
      const auto* event = std::any_cast<TEvent>(&Handler);
      const auto* bound = event != nullptr ? event->template target<THandler>() : nullptr;
      TObject* self = bound != nullptr ? bound->Instance.Get() : nullptr;
      if (Instance != nullptr) *Instance = self;
      return self != nullptr ? bound->Method : nullptr;
    });
    FBuilder.Add(
        Name,
        [Run](TObject* Instance, TObject* Sender) {
          std::tuple<std::decay_t<Args>...> Defaults{};
          std::apply([&](auto&... A) { Run(Instance, Sender, A...); }, Defaults);
        },
        [Run](TObject* Instance, PMethodInfo Self) -> std::any {
          return TEvent(THandler{TObjectRef(Instance), Self, Run});
        });
  }

private:
  TMethodListBuilder& FBuilder;
};

using TPublishMethodsProc = void (*)(TMethodListBuilder& Builder);
bool RegisterPublishedMethods(TClass Class, TPublishMethodsProc Proc);

#define TRAVEL_PUBLISHED_METHODS(Class)                                                      \
  static void TravelPublishMethods_##Class(TMethodPublisher<Class>& M);                      \
  [[maybe_unused]] static const bool TravelPublishedMethods_##Class =                        \
      RegisterPublishedMethods(Class::StaticClass(), [](TMethodListBuilder& B) {             \
        TMethodPublisher<Class> M(B);                                                        \
        TravelPublishMethods_##Class(M);                                                     \
      });                                                                                    \
  static void TravelPublishMethods_##Class([[maybe_unused]] TMethodPublisher<Class>& M)

// Every published method of the class: base classes first, then declaration order.
const std::vector<PMethodInfo>& GetMethodInfos(TClass Class);
// The method of that name (compared without case), or null.
PMethodInfo FindPublishedMethod(TClass Class, std::string_view Name);
// A handler that runs Instance's published method of that name (as long as Instance
// lives); an empty handler when the class publishes no such method or the method is not
// a click handler.
TNotifyEvent MethodAddress(TObject* Instance, std::string_view Name);
// The same for a method of any shape: the handler as its own event type in a std::any, an
// empty std::any when the class publishes no such method.
std::any MethodHandler(TObject* Instance, std::string_view Name);
// The published method a handler made by MethodAddress or MethodHandler runs, and its
// object; null for any other handler (or one whose object is gone).
PMethodInfo MethodOfHandler(const TNotifyEvent& Handler, TObject** Instance = nullptr);
PMethodInfo MethodOfHandler(const std::any& Handler, TObject** Instance = nullptr);
