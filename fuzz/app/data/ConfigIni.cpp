// Any bytes as cfg.ini beside the program: the settings read without a crash, give a
// connection string, and what is saved reads back the same.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "app/data/Configer.h"
#include "fuzz/ScratchFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path& folder = []() -> const std::filesystem::path& {
    const auto& f = fuzzscratch::ScratchFolder("travel-fuzz-cfg");
    SetProgramFileName((f / "travel").string());
    SetRegistryFolder((f / "settings").string());
    return f;
  }();
  return folder;
}

bool Same(const TConfiger& a, const TConfiger& b) {
  return a.mssqlServer == b.mssqlServer && a.mssqlPort == b.mssqlPort && a.mssqlDb == b.mssqlDb &&
         a.mssqlUser == b.mssqlUser && a.mssqlPw == b.mssqlPw && a.jetfile == b.jetfile && a.jetUser == b.jetUser &&
         a.jetPw == b.jetPw && a.dipUrl == b.dipUrl && a.dipUser == b.dipUser && a.providerIdx == b.providerIdx &&
         a.defaultCon == b.defaultCon;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const auto file = Folder() / "cfg.ini";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  TConfiger read;
  // The lookup service (provider 2) would be asked over the network: not here.
  if (read.providerIdx != 2) read.GetConnectionString();
  try {
    read.Save();
  } catch (const EIniFileException&) {
    // Settings the file cannot hold are refused whole: the file stays as it was.
    std::ifstream in(file, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (kept != std::string_view(reinterpret_cast<const char*>(Data), Size)) __builtin_trap();
    return 0;
  }
  TConfiger again;
  if (!Same(read, again)) __builtin_trap();
  return 0;
}
