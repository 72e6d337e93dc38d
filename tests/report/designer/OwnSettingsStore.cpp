// Every test of the designer starts from an empty settings store of its own. The report's
// windows keep their placement and their options there (by default under the user's own
// settings, which every process on the machine shares): a memo editor left small or off
// the screen by another test, by another run at the same time or by the user must not
// decide where a dialog of this test opens and what a click in it hits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/rtl/Registry.h"

namespace {

class TOwnSettingsStore : public ::testing::EmptyTestEventListener {
public:
  void OnTestStart(const ::testing::TestInfo&) override {
    FFolder = std::filesystem::temp_directory_path() /
              ("designer-settings-" + std::to_string(::getpid()) + "-" + std::to_string(++FCount));
    std::error_code ec;
    std::filesystem::remove_all(FFolder, ec);
    std::filesystem::create_directories(FFolder);
    SetRegistryFolder(FFolder.string());
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    SetRegistryFolder("");
    std::error_code ec;
    std::filesystem::remove_all(FFolder, ec);
  }

private:
  std::filesystem::path FFolder;
  int FCount = 0;
};

const bool kOwnSettingsStore = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TOwnSettingsStore);
  return true;
}();

}  // namespace
