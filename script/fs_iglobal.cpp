// The global script and the global list of event adapters.
#include <memory>

#include "script/fs_ievents.h"
#include "script/fs_iinterpreter.h"
#include "script/fs_isysrtti.h"

namespace {
// Holds the two process-wide objects. ShutDown outlives both, so that the accessors below can tell
// "not made yet" from "already gone".
struct TGlobals {
  // The adapters go before the script whose procedures they call.
  std::unique_ptr<TfsScript> Script;
  std::unique_ptr<TfsEventList> Events;
  bool ShutDown = false;
  // The flag is raised before anything is freed: code that runs while the adapters or the script
  // are destroyed and asks for them gets nullptr, where otherwise a new one would be made in the
  // middle of the teardown.
  ~TGlobals() {
    ShutDown = true;
    Events.reset();
    Script.reset();
    ShutDown = true;
  }
};

// A function-local static is built on first use, so other static initialisers can call this safely
// in any order, and it is destroyed at program exit.
TGlobals& Globals() {
  static TGlobals g;
  return g;
}

void DeclareBase(TfsScript* S) {
  for (const char* n : {"Byte", "Word", "Integer", "Longint", "Cardinal", "TColor"}) S->DeclareType(n, fvtInt);
  S->DeclareType("Boolean", fvtBool);
  for (const char* n : {"Real", "Single", "Double", "Extended", "Currency", "TDate", "TTime", "TDateTime"})
    S->DeclareType(n, fvtFloat);
  S->DeclareType("Char", fvtChar);
  S->DeclareType("String", fvtString);
  S->DeclareType("Variant", fvtVariant);
  S->DeclareType("Pointer", fvtVariant);
  S->DeclareType("Array", fvtArray);
  S->DeclareType("Constructor", fvtConstructor);
  S->DeclareConst("True", "Boolean", true);
  S->DeclareConst("False", "Boolean", false);
  // nil is the integer 0 and differs from the Null constant on the next line.
  S->DeclareConst("nil", "Variant", 0);
  S->DeclareConst("Null", "Variant", Null());
}
}  // namespace

TfsScript* GlobalScriptUnit() {
  TGlobals& g = Globals();
  if (g.ShutDown) return nullptr;
  if (!g.Script) {
    // The script is made and filled on the first request; later calls return the same object.
    g.Script = std::make_unique<TfsScript>();
    TfsScript* s = g.Script.get();
    DeclareBase(s);
    fsRegisterSysFunctions(s);
    fsRegisterClasses(s);
    fsRegisterGraphics(s);
    fsRegisterForms(s);
    fsRegisterDialogs(s);
  }
  return g.Script.get();
}

// The null test matters: before the script exists the stored pointer is null too, and a null S
// would otherwise count as the global unit.
bool fsIsGlobalUnit(const TfsScript* S) { return S != nullptr && S == Globals().Script.get(); }

TfsEventList* GlobalScriptEventList() {
  TGlobals& g = Globals();
  if (g.ShutDown) return nullptr;
  if (!g.Events) g.Events = std::make_unique<TfsEventList>();
  return g.Events.get();
}
