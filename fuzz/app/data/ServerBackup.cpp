// The reader of server backup files: any bytes give tables or a clean refusal.
#include <cstddef>
#include <cstdint>

#include "app/data/DatabaseCopy.h"
#include "platform/rtl/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  try {
    auto tables = ReadServerBackup(String(reinterpret_cast<const char*>(Data), Size));
    for (const auto& t : tables)
      if (t.Table.empty() || t.Columns.empty()) __builtin_trap();
  } catch (const Exception&) {
  }
  return 0;
}
