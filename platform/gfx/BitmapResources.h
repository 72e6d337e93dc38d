// The program's bitmap resources. The original carried its pictures inside its modules and
// loaded them by name; here the code that owns a picture registers it by name under its
// module together with the routine that paints it, and every load paints a fresh copy.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

class TBitmap;

// A module holding resources: the program or one of its libraries.
using HINSTANCE = std::uintptr_t;
// The program's own module.
inline constexpr HINSTANCE HInstance = 0x400000;

// Raised when a module has no resource of the name asked for.
TRAVEL_DECLARE_EXCEPTION(EResNotFound, Exception);

// Paints the picture into the bitmap given (sized by the routine).
using TBitmapResourceMaker = std::function<void(TBitmap& Bitmap)>;

// Names are matched without regard to case, as resource names are. Registering a name again
// replaces its routine.
void RegisterBitmapResource(HINSTANCE Module, const String& Name, TBitmapResourceMaker Make);
void UnregisterBitmapResource(HINSTANCE Module, const String& Name);
bool FindBitmapResource(HINSTANCE Module, const String& Name);
// The named picture into Bitmap; EResNotFound ("Resource %s not found") when the module has
// none of that name.
void LoadBitmapResource(TBitmap& Bitmap, HINSTANCE Module, const String& Name);
// A new bitmap with the named picture, owned by the caller (the bitmap handle of the
// original); null when the module has none of that name.
std::unique_ptr<TBitmap> LoadBitmap(HINSTANCE Module, const String& Name);

// The system's own bitmaps, by number.
enum : int {
  // Every check-box and radio glyph of the system in one sheet of 4 x 3 cells, each
  // CheckGlyphSize square: columns unchecked, checked, unchecked disabled, checked disabled;
  // rows check box, radio button, three-state check box.
  OBM_CHECKBOXES = 32759
};
// A new bitmap with the system picture of that number; null for a number the system has none of.
std::unique_ptr<TBitmap> LoadSystemBitmap(int Id);
