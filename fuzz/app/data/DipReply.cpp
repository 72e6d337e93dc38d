// Any bytes as the connection-data lookup service's reply: five lines give a connection
// string whose items hold exactly the reply's server, user, password and catalog, whatever
// characters they hold; anything else an empty one; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/data/Configer.h"
#include "fuzz/ScratchFolder.h"
#include "platform/db/ADODB.h"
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
  if (conn.empty()) return 0;
  // The reply's lines, as the lookup reads them: each value reaches its item exactly.
  std::vector<String> lines;
  for (std::size_t b = 0; b < reply.size();) {
    auto e = reply.find('\n', b);
    String line = reply.substr(b, e == String::npos ? String::npos : e - b);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (e == String::npos) break;
    b = e + 1;
  }
  if (lines.size() != 5) __builtin_trap();
  const std::pair<const char*, const String&> items[] = {
      {"Data Source", lines[0]}, {"User ID", lines[2]}, {"Password", lines[3]}, {"Initial Catalog", lines[4]}};
  for (const auto& [key, value] : items)
    if (ConnectionStringValue(conn, key) != value) __builtin_trap();
  return 0;
}
