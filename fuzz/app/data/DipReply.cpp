// Any bytes as the connection-data lookup service's reply: five lines give a connection
// string naming the server, anything else an empty one; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "app/data/Configer.h"
#include "fuzz/ScratchFolder.h"
#include "platform/rtl/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const bool isolated = [] {
    const auto& f = fuzzscratch::ScratchFolder("travel-fuzz-dip");
    SetProgramFileName((f / "travel").string());
    SetRegistryFolder((f / "settings").string());
    return true;
  }();
  (void)isolated;
  const String reply(reinterpret_cast<const char*>(Data), Size);
  TConfiger configer;
  const String conn = configer.DipConnectionStringFromReply(reply);
  String server = reply.substr(0, reply.find('\n'));
  if (!server.empty() && server.back() == '\r') server.pop_back();
  if (!conn.empty() && conn.find("Data Source=" + server + ";") == String::npos) __builtin_trap();
  return 0;
}
