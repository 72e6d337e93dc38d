// Runs a compiled fuzz script for a bounded number of statements, with dialogs that answer
// at once and in a scratch folder of its own, so that what a script does to files stays
// there.
#pragma once

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "fuzz/SilentDialogs.h"
#include "platform/rtl/Exceptions.h"
#include "script/fs_iinterpreter.h"

namespace fuzzscript {

inline void Prepare() {
  static bool done = [] {
    static TSilentDialogs dialogs;
    SetDialogService(&dialogs);
    static char folder[] = "/tmp/fuzz-script-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) std::abort();
    std::atexit([] { (void)rmdir(folder); });
    return true;
  }();
  (void)done;
}

// Runs the script; stops it after MaxSteps statements. Run-time errors are the script's
// own and are expected.
inline void RunBounded(TfsScript& Script, int MaxSteps = 2000) {
  int steps = 0;
  Script.OnRunLine = [&steps, &Script, MaxSteps](TfsScript*, const String&, const String&) {
    if (++steps == MaxSteps) Script.Terminate();
  };
  try {
    Script.Execute();
  } catch (const Exception&) {
  }
  Script.OnRunLine = nullptr;
}

}  // namespace fuzzscript
