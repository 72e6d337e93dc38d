// Connection strings come from cfg.ini, which users edit by hand: any text must yield a value
// (possibly empty) for every key the providers read, never longer than the text, and that
// value set back as the key's item (quoted as it must be) reads back unchanged.
#include <cstdint>
#include <cstdlib>

#include "platform/db/ADODB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text(reinterpret_cast<const char*>(data), size);
  for (const char* key : {"Provider", "Data Source", "Initial Catalog", "User ID", "Password",
                          "Persist Security Info", ""}) {
    const String value = ConnectionStringValue(text, key);
    if (value.size() > text.size()) std::abort();
    if (*key && ConnectionStringValue(WithConnectionValue(text, key, value), key) != value) std::abort();
  }
  return 0;
}
