// Arbitrary bytes as a report template: loading must never crash nor raise anything but
// the system's own errors, and a loaded report must save and load again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxClass.h"

namespace {

// Nobody answers: password prompts are cancelled, boxes dismissed.
class TSilentDialogs : public TDialogService {
public:
  void ShowMessage(const String&) override {}
  TModalResult MessageDlg(const String&, TMsgDlgType, TMsgDlgButtons, int) override { return mrCancel; }
  int MessageBox(const String&, const String&, int) override { return IDCANCEL; }
  bool InputQuery(const String&, const String&, String&) override { return false; }
  bool FileDialog(TFileDialogParams&) override { return false; }
};

}  // namespace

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
