// Colours in the class library's encoding: 0x00BBGGRR for plain colours, 0x80000000 | index
// for system colours, clNone (transparent) and clDefault (not set).
#pragma once

#include <cstdint>

#include "platform/rtl/Types.h"

using TColor = std::int32_t;
// A plain RGB value 0x00BBGGRR as the drawing calls take it.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
  return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

// System colour indices.
enum : int {
  COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20, COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24, COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27,
  COLOR_GRADIENTINACTIVECAPTION = 28, COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30,
  COLOR_ENDCOLORS = 30
};

constexpr TColor TColorOf(std::uint32_t v) { return static_cast<TColor>(v); }

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clLtGray = 0xC0C0C0,
                 clDkGray = 0x808080, clWhite = 0xFFFFFF, clMoneyGreen = 0xC0DCC0,
                 clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clScrollBar = TColorOf(0x80000000u | COLOR_SCROLLBAR);
constexpr TColor clBackground = TColorOf(0x80000000u | COLOR_BACKGROUND);
constexpr TColor clActiveCaption = TColorOf(0x80000000u | COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = TColorOf(0x80000000u | COLOR_INACTIVECAPTION);
constexpr TColor clMenu = TColorOf(0x80000000u | COLOR_MENU);
constexpr TColor clWindow = TColorOf(0x80000000u | COLOR_WINDOW);
constexpr TColor clWindowFrame = TColorOf(0x80000000u | COLOR_WINDOWFRAME);
constexpr TColor clMenuText = TColorOf(0x80000000u | COLOR_MENUTEXT);
constexpr TColor clWindowText = TColorOf(0x80000000u | COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = TColorOf(0x80000000u | COLOR_CAPTIONTEXT);
constexpr TColor clActiveBorder = TColorOf(0x80000000u | COLOR_ACTIVEBORDER);
constexpr TColor clInactiveBorder = TColorOf(0x80000000u | COLOR_INACTIVEBORDER);
constexpr TColor clAppWorkSpace = TColorOf(0x80000000u | COLOR_APPWORKSPACE);
constexpr TColor clHighlight = TColorOf(0x80000000u | COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = TColorOf(0x80000000u | COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = TColorOf(0x80000000u | COLOR_BTNFACE);
constexpr TColor clBtnShadow = TColorOf(0x80000000u | COLOR_BTNSHADOW);
constexpr TColor clGrayText = TColorOf(0x80000000u | COLOR_GRAYTEXT);
constexpr TColor clBtnText = TColorOf(0x80000000u | COLOR_BTNTEXT);
constexpr TColor clInactiveCaptionText = TColorOf(0x80000000u | COLOR_INACTIVECAPTIONTEXT);
constexpr TColor clBtnHighlight = TColorOf(0x80000000u | COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = TColorOf(0x80000000u | COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = TColorOf(0x80000000u | COLOR_3DLIGHT);
constexpr TColor clInfoText = TColorOf(0x80000000u | COLOR_INFOTEXT);
constexpr TColor clInfoBk = TColorOf(0x80000000u | COLOR_INFOBK);
constexpr TColor clHotLight = TColorOf(0x80000000u | COLOR_HOTLIGHT);
constexpr TColor clGradientActiveCaption = TColorOf(0x80000000u | COLOR_GRADIENTACTIVECAPTION);
constexpr TColor clGradientInactiveCaption = TColorOf(0x80000000u | COLOR_GRADIENTINACTIVECAPTION);
constexpr TColor clMenuHighlight = TColorOf(0x80000000u | COLOR_MENUHILIGHT);
constexpr TColor clMenuBar = TColorOf(0x80000000u | COLOR_MENUBAR);

// The current value of a system colour (classic desktop look unless changed).
COLORREF GetSysColor(int Index);
// Changes system colours, as the desktop's colour settings would; for tests and themes.
void SetSysColors(int Count, const int* Indices, const COLORREF* Values);
// Back to the classic values.
void ResetSysColors();

// The RGB value of a colour: system colours are looked up, plain colours lose their high
// byte. clNone and clDefault have no RGB value of their own and yield black and the window
// colour respectively, as the class library does.
COLORREF ColorToRGB(TColor Color);

// Pixels as the pixel buffer stores them (0x00RRGGBB) to and from RGB values.
constexpr std::uint32_t RGBToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF PixelToRGB(std::uint32_t p) { return RGBToPixel(p & 0xFFFFFF); }

bool ColorToIdent(TColor Color, String& Ident);
bool IdentToColor(const String& Ident, TColor& Color);
// "clBtnFace", or "$00BBGGRR" for a colour without a name.
String ColorToString(TColor Color);
// Accepts a colour name or a number ("$00FF0000", "255"); raises EConvertError otherwise.
TColor StringToColor(const String& S);
