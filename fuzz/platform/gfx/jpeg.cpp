// The JPEG reader must turn any bytes into a picture or EJPEG, never a crash or an exit.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TJPEGImage j;
  try {
    j.LoadFromBytes(data, size);
  } catch (const EJPEG&) {
  }
  return 0;
}
