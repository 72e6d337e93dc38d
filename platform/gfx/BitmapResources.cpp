/*
 * Keeps a process-wide table that leads from a module and an upper-cased name to the routine that
 * paints a picture, and runs that routine anew on each load. Registering, removing and finding all
 * build their key in one helper, so case never matters. The system's sheet of check-box and radio
 * glyphs is drawn on request instead of being looked up.
 */
#include "platform/gfx/BitmapResources.h"

#include <map>
#include <utility>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Strings.h"

namespace {

using TKey = std::pair<HINSTANCE, String>;

// Built on first use, so a registration made by another unit's static initialiser finds the table
// ready whatever the order of initialisation.
std::map<TKey, TBitmapResourceMaker>& Registry() {
  static std::map<TKey, TBitmapResourceMaker> registry;
  return registry;
}

TKey KeyOf(HINSTANCE Module, const String& Name) { return {Module, UpperCase(Name)}; }

// An entry registered with an empty routine counts as missing. The pointer leads into the table,
// so it holds only until that entry is erased.
const TBitmapResourceMaker* Find(HINSTANCE Module, const String& Name) {
  auto it = Registry().find(KeyOf(Module, Name));
  return it == Registry().end() || !it->second ? nullptr : &it->second;
}

}  // namespace

void RegisterBitmapResource(HINSTANCE Module, const String& Name, TBitmapResourceMaker Make) {
  Registry()[KeyOf(Module, Name)] = std::move(Make);
}

void UnregisterBitmapResource(HINSTANCE Module, const String& Name) { Registry().erase(KeyOf(Module, Name)); }

bool FindBitmapResource(HINSTANCE Module, const String& Name) { return Find(Module, Name) != nullptr; }

void LoadBitmapResource(TBitmap& Bitmap, HINSTANCE Module, const String& Name) {
  const TBitmapResourceMaker* make = Find(Module, Name);
  if (make == nullptr) throw EResNotFound("Resource " + Name + " not found");
  // Painted apart first, so that a routine that fails leaves the bitmap as it was.
  TBitmap fresh;
  (*make)(fresh);
  Bitmap.Assign(&fresh);
}

std::unique_ptr<TBitmap> LoadBitmap(HINSTANCE Module, const String& Name) {
  if (!FindBitmapResource(Module, Name)) return nullptr;
  auto bitmap = std::make_unique<TBitmap>();
  LoadBitmapResource(*bitmap, Module, Name);
  return bitmap;
}

std::unique_ptr<TBitmap> LoadSystemBitmap(int Id) {
  if (Id != OBM_CHECKBOXES) return nullptr;
  // Drawn by the very routine that draws the buttons, so the sheet shows the glyphs as they are.
  auto bitmap = std::make_unique<TBitmap>(4 * CheckGlyphSize, 3 * CheckGlyphSize);
  static const UINT rows[3] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
  static const UINT columns[4] = {0, DFCS_CHECKED, DFCS_INACTIVE, DFCS_INACTIVE | DFCS_CHECKED};
  bitmap->Handle()->FillRect(Rect(0, 0, 4 * CheckGlyphSize, 3 * CheckGlyphSize), SolidBrush(GetSysColor(COLOR_BTNFACE)));
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) {
      // Row 1, column 2 starts at (2 * CheckGlyphSize, CheckGlyphSize) and gets an inactive,
      // unchecked radio button.
      TRect cell = Bounds(column * CheckGlyphSize, row * CheckGlyphSize, CheckGlyphSize, CheckGlyphSize);
      bitmap->Handle()->DrawFrameControl(cell, DFC_BUTTON, rows[row] | columns[column]);
    }
  return bitmap;
}
