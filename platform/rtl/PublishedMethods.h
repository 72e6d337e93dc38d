// Published methods: the handlers a class offers by name, each a procedure of the sender
// (the shape of a click handler). A stored form binds an event to one by its name, the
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

#include <functional>
#include <string_view>
#include <vector>

#include "platform/rtl/Object.h"

struct TMethodInfo {
  String Name;
  TClass DeclaringClass = nullptr;
  // Runs the method on Instance (an object of DeclaringClass or a descendant).
  std::function<void(TObject* Instance, TObject* Sender)> Call;
};
using PMethodInfo = const TMethodInfo*;

class TMethodListBuilder {
public:
  TMethodListBuilder(TClass Class, std::vector<TMethodInfo>& Out) : FClass(Class), FOut(Out) {}
  void Add(const char* Name, std::function<void(TObject*, TObject*)> Call);

private:
  TClass FClass;
  std::vector<TMethodInfo>& FOut;
};

template <class C>
class TMethodPublisher {
public:
  explicit TMethodPublisher(TMethodListBuilder& Builder) : FBuilder(Builder) {}
  void Method(const char* Name, void (C::*Fn)(TObject* Sender)) {
    FBuilder.Add(Name, [Fn](TObject* Instance, TObject* Sender) {
      if (auto* self = dynamic_cast<C*>(Instance)) (self->*Fn)(Sender);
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
// lives); an empty handler when the class publishes no such method.
TNotifyEvent MethodAddress(TObject* Instance, std::string_view Name);
// The published method a handler made by MethodAddress runs, and its object; null for any
// other handler (or one whose object is gone).
PMethodInfo MethodOfHandler(const TNotifyEvent& Handler, TObject** Instance = nullptr);
