// The icon reader (bitmap and PNG entries) must never crash on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TIcon i;
  try {
    i.LoadFromBytes(data, size);
  } catch (const EInvalidGraphic&) {
  }
  return 0;
}
