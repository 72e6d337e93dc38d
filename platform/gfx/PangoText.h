// Internal to platform/gfx (included by its .cpp files only): the pango objects behind the
// real font metrics and the pixel context's text output.
#pragma once

#include <pango/pangocairo.h>

#include <optional>
#include <string_view>

#include "platform/gfx/GdiTypes.h"

namespace travel::gfx {

// The process's pango context (grey antialiasing, whole-pixel metrics).
PangoContext* SharedPangoContext();
// The description of a font (cached; owned by the cache).
const PangoFontDescription* FontDescription(const TLogFont& Font);
// The em height in pixels that the font's height stands for (a positive height is the cell).
int EmPixels(const TLogFont& Font);
// Sets up a layout for Font and Text (single paragraph, underline and strike-out
// attributes). LastFont, when given, remembers the layout's font so that an unchanged font
// is not set again.
PangoLayout* PrepareLayout(PangoLayout* Layout, const TLogFont& Font, const char* Text, int Length,
                           std::optional<TLogFont>* LastFont = nullptr);

// Text pango accepts: Text itself when it is valid UTF-8, else a copy in Buffer with each bad
// byte replaced (the code points stay one for one).
std::string_view ValidUtf8(std::string_view Text, String& Buffer);

}  // namespace travel::gfx
