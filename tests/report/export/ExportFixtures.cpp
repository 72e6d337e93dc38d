#include "tests/report/export/ExportFixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Shell.h"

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
  // With an error code a failed removal is ignored; a destructor must not throw.
  std::error_code ec;
  std::filesystem::remove_all(Path, ec);
}

String ToolOutput(const String& Command) {
  // If popen fails the pointer is null, pclose is not called and the result is empty.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(Command.c_str(), "r"), pclose);
  String out;
  char buf[256];
  while (pipe && fgets(buf, sizeof buf, pipe.get())) out += buf;
  return out;
}

TOpenerProbe::TOpenerProbe() {
  const std::filesystem::path opener = Dir.Path / "opener.sh", opened = Dir.Path / "opened.txt";
  {
    std::ofstream script(opener);
    // The name is written aside and then renamed, so Opened() cannot read a half-written file.
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string() << ".part' && mv '" << opened.string()
           << ".part' '" << opened.string() << "'\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  SetDesktopOpener(opener.string());
}

// Runs before Dir is destroyed, so the opener is reset while its script still exists.
TOpenerProbe::~TOpenerProbe() { SetDesktopOpener(String()); }

String TOpenerProbe::Opened() {
  const std::filesystem::path opened = Dir.Path / "opened.txt";
  // Polls for about five seconds at most: 100 waits of 50 ms.
  for (int i = 0; i < 100 && !std::filesystem::exists(opened); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return std::filesystem::exists(opened) ? ReadFileBytes(opened.string()) : String();
}

String DecodeReferences(const String& Html) {
  String out;
  for (size_t i = 0; i < Html.size();) {
    const size_t end = Html.compare(i, 2, "&#") == 0 ? Html.find(';', i) : String::npos;
    if (end == String::npos || end - i > 8) {
      out += Html[i++];
      continue;
    }
    const char16_t unit = static_cast<char16_t>(std::stoi(Html.substr(i + 2, end - i - 2)));
    out += Utf16ToUtf8(std::u16string_view(&unit, 1));
    i = end + 1;
  }
  return out;
}
