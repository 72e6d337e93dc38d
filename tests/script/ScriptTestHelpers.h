// Running scripts in tests: a script over the global script, with what it shows collected.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/StringList.h"
#include "script/fs_iinterpreter.h"

class TCollectingDialogs : public TConsoleDialogService {
public:
  TCollectingDialogs() : FPrevious(SetDialogService(this)) {}
  ~TCollectingDialogs() override { SetDialogService(FPrevious); }
  void ShowMessage(const String& Msg) override { Shown.push_back(Msg); }
  std::vector<String> Shown;

private:
  TDialogService* FPrevious;
};

// Compiles and runs; returns the messages shown, or "error L:C message" as the only entry.
inline std::vector<String> RunScript(const String& Language, const String& Text, TfsScript* Script = nullptr) {
  TCollectingDialogs dialogs;
  std::unique_ptr<TfsScript> own;
  if (Script == nullptr) {
    own = std::make_unique<TfsScript>();
    Script = own.get();
    Script->Parent = GlobalScriptUnit();
  }
  Script->SyntaxType = Language;
  Script->Lines()->SetText(Text);
  if (!Script->Compile()) return {"error " + Script->ErrorPos + " " + Script->ErrorMsg};
  try {
    Script->Execute();
  } catch (const Exception& e) {
    dialogs.Shown.push_back("raised " + e.Message());
  }
  return dialogs.Shown;
}

inline Variant Eval(const String& Text) {
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  return s.Evaluate(Text);
}
