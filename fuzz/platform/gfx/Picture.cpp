// Any bytes as a picture file (a picture field, a report picture, a file with any name): the
// kind comes from the content, else from the extension (any kind may be named); loading
// gives a picture or EInvalidGraphic, and a loaded picture draws and saves.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TClass kinds[] = {TBitmap::StaticClass(), TJPEGImage::StaticClass(), TPngImage::StaticClass(),
                                 TIcon::StaticClass(), TMetafile::StaticClass()};
  TClass cls = TPicture::SniffGraphicClass(data, size);
  if (cls == nullptr) cls = kinds[size % 5];
  std::unique_ptr<TGraphic> g(CreateAs<TGraphic>(cls));
  try {
    g->LoadFromBytes(data, size);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  TBitmap target;
  target.SetWidth(16);
  target.SetHeight(16);
  target.Canvas()->StretchDraw(TRect{0, 0, 16, 16}, g.get());
  if (g->Width() > 0 && g->Height() > 0) {
    try {
      g->SaveToBytes();
    } catch (const EInvalidGraphicOperation&) {
    }
  }
  return 0;
}
