#include "tests/report/export/ExportFixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/rtl/StringList.h"

TTwoPages::TTwoPages() {
  report.EngineOptions()->SilentMode = true;
  EXPECT_TRUE(report.LoadFromFile(String(TRAVEL_FIXTURES) + "/report/export/two-pages.fr3", true));
  EXPECT_TRUE(report.PrepareReport()) << report.Errors()->Text();
}

TOutDir::TOutDir() {
  static int serial = 0;
  // Named by the process too: several builds may run these tests at once on one machine.
  Path = std::filesystem::temp_directory_path() /
         ("frx-export-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
  std::filesystem::create_directories(Path);
}

TOutDir::~TOutDir() {
  std::error_code ec;
  std::filesystem::remove_all(Path, ec);
}

String ToolOutput(const String& Command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(Command.c_str(), "r"), pclose);
  String out;
  char buf[256];
  while (pipe && fgets(buf, sizeof buf, pipe.get())) out += buf;
  return out;
}
