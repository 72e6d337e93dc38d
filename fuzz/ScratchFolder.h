// A folder of the fuzzing process's own for the files that a target writes (a program
// folder with its cfg.ini, a settings store, a database): made empty when first asked for and
// removed with everything in it when the process ends, so that runs leave nothing behind.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzscratch {

class TScratchFolder {
public:
  explicit TScratchFolder(const std::filesystem::path& Path) : FPath(Path) {
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return FPath; }

private:
  std::filesystem::path FPath;
};

// "<Name>-<process id>" under Base (the system's temporary folder unless given). Only the
// first call makes the folder; later calls answer the same one.
inline const std::filesystem::path& ScratchFolder(const std::string& Name, const std::filesystem::path& Base = {}) {
  static const TScratchFolder folder((Base.empty() ? std::filesystem::temp_directory_path() : Base) /
                                     (Name + "-" + std::to_string(::getpid())));
  return folder.Path();
}

}  // namespace fuzzscratch
