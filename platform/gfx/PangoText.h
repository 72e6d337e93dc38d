// Internal to platform/gfx (included by its .cpp files only): the pango objects behind the
// real font metrics and the pixel context's text output.
#pragma once

#include <pango/pangocairo.h>

#include "platform/gfx/GdiTypes.h"

namespace travel::gfx {

// The process's pango context (grey antialiasing, whole-pixel metrics).
PangoContext* SharedPangoContext();
// The description of a font (cached; owned by the cache).
const PangoFontDescription* FontDescription(const TLogFont& Font);
// A layout set up for Font and Text (single paragraph, underline and strike-out attributes);
// reused, valid until the next call.
PangoLayout* PrepareLayout(PangoLayout* Layout, const TLogFont& Font, const char* Text, int Length);

}  // namespace travel::gfx
