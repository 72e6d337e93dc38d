// Any bytes as a report template stored in the report table: loading it for printing or
// designing gives a report or the system's own errors, never a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "app/data/Configer.h"
#include "app/data/Database.h"
#include "app/lists/zrRep.h"
#include "app/shell/Program.h"
#include "app/shell/zrProj.h"
#include "fuzz/ScratchFolder.h"
#include "fuzz/SilentDialogs.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Harness.h"

namespace {

bool Setup() {
  static THarness harness;
  static TSilentDialogs dialogs;
  SetDialogService(&dialogs);
  // The database file is written on every input: memory, where there is a memory folder.
  const auto base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                               : std::filesystem::temp_directory_path();
  const auto& folder = fuzzscratch::ScratchFolder("travel-fuzz-report", base);
  std::filesystem::create_directories(folder / "settings");
  SetProgramFileName((folder / "travel").string());
  SetRegistryFolder((folder / "settings").string());
  std::ofstream(folder / "cfg.ini") << "[db]\nproviderIdx=1\ndefaultCon=1\n";
  InitializeDatabaseUnit();
  InitializeProjectUnit();
  if (!AppDatabase->Connect(TConfiger().GetConnectionString())) __builtin_trap();
  PrepareDatabase();
  AppDatabase->Execute("insert into report (Id,Title,GrpId) values (1,'fuzz',0)");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const bool ready = Setup();
  (void)ready;
  TStringStream blob(String(reinterpret_cast<const char*>(Data), Size));
  AppDatabase->Execute("update report set Fr3File=:Fr3File where Id=1", {}, {TxDBParameter{"Fr3File", &blob}});
  TRep rep;
  try {
    rep.LoadTemplate(1);
  } catch (const Exception&) {
  }
  return 0;
}
