/*
 * Holds the current system colours, tells listeners when they change, and converts colours to RGB
 * values and to and from text. The live table starts as a copy of the classic one and can be put
 * back to it. Changes are written to the table first and announced afterwards, so a listener that
 * reads a colour sees the new value.
 */
#include "platform/gfx/Colors.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "platform/gfx/SysColorChange.h"
#include "platform/rtl/Exceptions.h"

#include <utility>
#include <vector>

namespace {

// Indexed by the COLOR_ constants, so the order must follow them, unused slot 25 included.
// COLOR_ENDCOLORS is itself a valid index, hence the one extra entry.
constexpr std::array<COLORREF, COLOR_ENDCOLORS + 1> ClassicColors = {
    RGB(212, 208, 200),  // scroll bar
    RGB(58, 110, 165),   // desktop
    RGB(10, 36, 106),    // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(212, 208, 200),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(10, 36, 106),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(212, 208, 200),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(212, 208, 200),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(64, 64, 64),     // 3-D dark shadow
    RGB(212, 208, 200),  // 3-D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
    RGB(181, 181, 181),  // (unused index 25)
    RGB(0, 0, 128),      // hot-tracked item
    RGB(166, 202, 240),  // gradient active caption
    RGB(192, 192, 192),  // gradient inactive caption
    RGB(10, 36, 106),    // menu highlight
    RGB(212, 208, 200),  // menu bar
};

std::array<COLORREF, COLOR_ENDCOLORS + 1> SysColors = ClassicColors;

struct TColorName {
  TColor Color;
  const char* Name;
};

// Searched from the top in both directions. Each value appears once: clLtGray and clDkGray equal
// clSilver and clGray and are left out, so those values come back under the listed names.
constexpr TColorName ColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"}, {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"}, {clMenuBar, "clMenuBar"}, {clNone, "clNone"},
    {clDefault, "clDefault"},
};

}  // namespace

COLORREF GetSysColor(int Index) {
  if (Index < 0 || Index > COLOR_ENDCOLORS) return 0;
  return SysColors[Index];
}

namespace {
// Kept for the whole process: listeners of static objects may go after this unit.
std::vector<std::pair<int, std::function<void()>>>& SysColorListeners() {
  static auto* L = new std::vector<std::pair<int, std::function<void()>>>;
  return *L;
}
int GNextSysColorToken = 1;

void SysColorsChanged() {
  // Works on a copy, because a listener may add or remove listeners while it runs. One added
  // during the round first hears of the next change.
  auto Copy = SysColorListeners();
  for (auto& [Token, Listener] : Copy) {
    const auto& L = SysColorListeners();
    // One removed by an earlier listener is not called any more.
    if (std::any_of(L.begin(), L.end(), [T = Token](const auto& P) { return P.first == T; })) Listener();
  }
}
}  // namespace

int AddSysColorChangeListener(std::function<void()> Listener) {
  // Stored with the token that is then returned; the counter moves on afterwards, so the two
  // agree.
  SysColorListeners().emplace_back(GNextSysColorToken, std::move(Listener));
  return GNextSysColorToken++;
}

void RemoveSysColorChangeListener(int Token) {
  auto& L = SysColorListeners();
  L.erase(std::remove_if(L.begin(), L.end(), [&](const auto& P) { return P.first == Token; }), L.end());
}

// Indices outside the table are skipped and the high byte of a value is dropped. Listeners are
// told once, after the whole batch.
void SetSysColors(int Count, const int* Indices, const COLORREF* Values) {
  for (int i = 0; i < Count; ++i)
    if (Indices[i] >= 0 && Indices[i] <= COLOR_ENDCOLORS) SysColors[Indices[i]] = Values[i] & 0xFFFFFF;
  SysColorsChanged();
}

void ResetSysColors() {
  SysColors = ClassicColors;
  SysColorsChanged();
}

COLORREF ColorToRGB(TColor Color) {
  // clDefault and clNone are positive numbers, so they must be caught before the plain-colour
  // case, where the mask would turn them into 0 and 0xFFFFFF.
  if (Color == clDefault) return GetSysColor(COLOR_WINDOW);
  if (Color == clNone) return 0;
  // System colours have the top bit set and so are negative; the low byte is the index: clBtnFace,
  // 0x8000000F, looks up entry 15.
  if (Color < 0) return GetSysColor(Color & 0xFF);
  return COLORREF(Color) & 0xFFFFFF;
}

// Ident is left as it was when the colour has no name.
bool ColorToIdent(TColor Color, String& Ident) {
  for (const auto& n : ColorNames)
    if (n.Color == Color) {
      Ident = n.Name;
      return true;
    }
  return false;
}

bool IdentToColor(const String& Ident, TColor& Color) {
  for (const auto& n : ColorNames)
    if (strcasecmp(n.Name, Ident.c_str()) == 0) {
      Color = n.Color;
      return true;
    }
  return false;
}

String ColorToString(TColor Color) {
  String s;
  if (ColorToIdent(Color, s)) return s;
  char buf[16];
  // Eight hexadecimal digits of the 32-bit pattern, a form StringToColor reads back: 0x00336699
  // gives "$00336699".
  std::snprintf(buf, sizeof buf, "$%.8X", static_cast<unsigned>(Color));
  return buf;
}

TColor StringToColor(const String& S) {
  TColor c;
  if (IdentToColor(S, c)) return c;
  if (!S.empty()) {
    const char* p = S.c_str();
    int base = 10;
    if (*p == '$') {
      ++p;
      base = 16;
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
      p += 2;
      base = 16;
    }
    char* end = nullptr;
    long long v = std::strtoll(p, &end, base);
    // Needs at least one digit and nothing after the number, so "$" and "12x" fail. Values up to
    // 0xFFFFFFFF are taken as bit patterns, which lets "$8000000F" become the negative clBtnFace;
    // "255" is clRed.
    if (end != p && *end == 0 && v >= INT32_MIN && v <= 0xFFFFFFFFLL)
      return static_cast<TColor>(static_cast<std::uint32_t>(v));
  }
  throw EConvertError("'" + S + "' is not a valid colour value");
}
