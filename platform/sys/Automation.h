// Late-bound automation objects: objects that scripts create by program name (such as
// "Excel.Application") and whose members they call by name at run time. Servers register
// a factory under their program name; CreateOleObject makes an object of that name.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"

// Failure codes of automation calls, as the original's dispatch interface reported them.
constexpr std::uint32_t DISP_E_UNKNOWNNAME = 0x80020006u;
constexpr std::uint32_t DISP_E_TYPEMISMATCH = 0x80020005u;
constexpr std::uint32_t DISP_E_BADPARAMCOUNT = 0x8002000Eu;
constexpr std::uint32_t DISP_E_EXCEPTION = 0x80020009u;
constexpr std::uint32_t CO_E_CLASSSTRING = 0x800401F3u;

// "OLE error 80020006: Name"
TRAVEL_DECLARE_EXCEPTION(EOleError, Exception);
[[noreturn]] void RaiseOleError(std::uint32_t Code, const String& Name);

enum TDispatchKind { dkMethod = 1, dkPropertyGet = 2, dkPropertyPut = 4 };

class TAutomationObject : public TObject {
  TRAVEL_CLASS(TAutomationObject, TObject)
public:
  // Calls a member by name; Kind is a combination of TDispatchKind (method or property
  // get is 3). Args are in call order; a property write has the value last. Returns 0 on
  // success with the result in Result, else a failure code.
  virtual std::uint32_t Invoke(const String& Name, int Kind, std::vector<Variant>& Args, Variant& Result) = 0;
};

using TAutomationFactory = std::function<TAutomationObject*()>;
// A later registration under the same name (case ignored) replaces the earlier one.
void RegisterAutomationServer(const String& ProgID, TAutomationFactory Factory);
void UnregisterAutomationServer(const String& ProgID);
// A new object of the program name; "OLE error 800401F3: ProgID" for an unknown name.
// The caller owns it.
TAutomationObject* CreateOleObject(const String& ProgID);
