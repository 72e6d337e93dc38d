// The travel agency office system: starts the database and project units, opens the
// program's window and runs the shell's entry routine.
#include <cstdio>

#include "app/lists/ListsUnit.h"
#include "app/shell/Program.h"
#include "app/shell/zrProj.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/SdlBackend.h"

int main() {
  std::unique_ptr<TBackend> backend;
  try {
    backend = CreateProgramBackend(ProductTitle);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: %s\n", ProductTitle, e.Message().c_str());
    return 1;
  }
  InstallBackend(std::move(backend));
  InitializeProgramUnits();
  int code = 0;
  {
    TWindowedDialogService dialogs;
    try {
      code = RunProgram();
    } catch (const Exception& e) {
      ShowException(e);
      code = 1;
    }
  }
  FinalizeProgramUnits();
  InstallBackend(nullptr);
  return code;
}
