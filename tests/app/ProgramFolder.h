// A program folder as tools/run lays it out, for tests that start the program as main does:
// the drawn pictures, the documents, the help pages and cfg.ini of the release folder (the
// test target's TRAVEL_DIST), without a program, database or settings; the program takes
// it for its own, with its settings in the folder's "settings".
#pragma once

#include <filesystem>

#include "app/data/Configer.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Types.h"

inline void LayOutProgramFolder(const std::filesystem::path& Folder) {
  namespace fs = std::filesystem;
  fs::create_directories(Folder / "settings");
  for (const auto& entry : fs::directory_iterator(fs::path(TRAVEL_DIST))) {
    const String name = entry.path().filename().string();
    if (name == "travel" || name == "cfg.ini" || name == "settings" || entry.path().extension() == ".mdb") continue;
    fs::copy(entry.path(), Folder / name, fs::copy_options::recursive);
  }
  fs::copy_file(fs::path(TRAVEL_SOURCE_DIR) / "app/resources/cfg.ini", Folder / "cfg.ini");
  SetProgramFileName((Folder / "travel").string());
  SetRegistryFolder((Folder / "settings").string());
}
