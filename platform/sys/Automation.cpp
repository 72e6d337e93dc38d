/*
 * Keeps a process-wide table of factories keyed by upper-cased program name, through which servers
 * are registered, removed and asked for new objects.
 */
#include "platform/sys/Automation.h"

#include <map>

#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

TRAVEL_IMPLEMENT_CLASS(TAutomationObject, TObject)

namespace {
// Built on first use, so a registration made from another file's static initialiser finds it
// ready.
std::map<String, TAutomationFactory>& Servers() {
  static std::map<String, TAutomationFactory> servers;
  return servers;
}
}  // namespace

void RaiseOleError(std::uint32_t Code, const String& Name) {
  throw EOleError("OLE error " + IntToHex(static_cast<Int64>(Code), 8) + ": " + Name);
}

void RegisterAutomationServer(const String& ProgID, TAutomationFactory Factory) {
  Servers()[AnsiUpperCase(ProgID)] = std::move(Factory);
}

void UnregisterAutomationServer(const String& ProgID) { Servers().erase(AnsiUpperCase(ProgID)); }

TAutomationObject* CreateOleObject(const String& ProgID) {
  auto it = Servers().find(AnsiUpperCase(ProgID));
  // An empty factory, or one that returns nil, fails like an unknown name, so callers never
  // receive nil.
  if (it == Servers().end() || !it->second) RaiseOleError(CO_E_CLASSSTRING, ProgID);
  TAutomationObject* obj = it->second();
  if (obj == nullptr) RaiseOleError(CO_E_CLASSSTRING, ProgID);
  return obj;
}
