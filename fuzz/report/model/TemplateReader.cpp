// Arbitrary bytes as a report template: loading must never crash nor raise anything but
// the system's own errors, and a loaded report must save and load again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/SilentDialogs.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TSilentDialogs dialogs;
  SetDialogService(&dialogs);
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  try {
    TStringStream in(String(reinterpret_cast<const char*>(data), size));
    report.LoadFromStream(&in);
  } catch (const Exception&) {
    return 0;
  }
  TStringStream out;
  report.SaveToStream(&out);
  TfrxReport again;
  again.EngineOptions()->SilentMode = true;
  out.SetPosition(0);
  try {
    again.LoadFromStream(&out);
  } catch (const EfrxPasswordError&) {
    // A saved password asks again; nobody answers here.
  }
  for (TfrxComponent* c : report.AllObjects()) report.FindObject(c->Name());
  return 0;
}
