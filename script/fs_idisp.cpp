/*
 * Calls, reads and writes members of automation objects by name. GetValue and SetValue collect the
 * helper's parameters in order and hand them to the shared Invoke, which checks them, calls the
 * object and turns a nonzero result code into an error.
 */
#include "script/fs_idisp.h"

#include "platform/sys/Automation.h"
#include "script/fs_iinterpreter.h"

namespace {
// Automation servers take at most 64 arguments in one call; more are refused here rather
// than handed on.
constexpr std::size_t kMaxAutomationArgs = 64;

Variant Invoke(TfsOLEHelper& Helper, int Kind, std::vector<Variant>& Args) {
  if (Args.size() > kMaxAutomationArgs) RaiseOleError(DISP_E_BADPARAMCOUNT, Helper.Name);
  auto* obj = dynamic_cast<TAutomationObject*>(Helper.Instance());
  if (obj == nullptr) throw EfsScriptError("Variant does not reference an automation object: " + Helper.Name);
  // GetValue passes dkMethod for reads and calls alike, so when a result is wanted the object is
  // asked for either.
  if (Kind == dkMethod && Helper.NeedResult) Kind = dkMethod | dkPropertyGet;
  Variant result;
  std::uint32_t code = obj->Invoke(Helper.Name, Kind, Args, result);
  if (code != 0) RaiseOleError(code, Helper.Name);
  return Kind == dkPropertyPut || !Helper.NeedResult ? Variant() : result;
}
}  // namespace

bool fsIsAutomationObject(TObject* Object) { return dynamic_cast<TAutomationObject*>(Object) != nullptr; }

TfsOLEHelper::TfsOLEHelper(const String& AName) : TfsCustomHelper(AName, fvtVariant, String()) {}

Variant TfsOLEHelper::GetValue() {
  std::vector<Variant> args;
  for (const auto& p : FParams) args.push_back(p->Value);
  return Invoke(*this, dkMethod, args);
}

void TfsOLEHelper::SetValue(const Variant& AValue) {
  std::vector<Variant> args;
  for (const auto& p : FParams) args.push_back(p->Value);
  // The assigned value goes last and counts toward the limit: 63 parameters plus the value make
  // 64.
  args.push_back(AValue);
  Invoke(*this, dkPropertyPut, args);
}
