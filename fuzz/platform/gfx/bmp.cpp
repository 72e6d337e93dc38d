// The BMP reader must turn any bytes into a bitmap or EInvalidGraphic, never a crash.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBitmap b;
  try {
    b.LoadFromBytes(data, size);
    if (b.Width() > 0) b.SaveToBytes();
  } catch (const EInvalidGraphic&) {
  } catch (const EInvalidGraphicOperation&) {
  }
  return 0;
}
