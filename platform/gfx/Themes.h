// Visual styles: a theme layer of our own in place of the desktop's visual-styles library.
// A theme class is opened by name ("Button", "ScrollBar", ...), and its parts are drawn in
// a state with the part and state numbers of the original library, in a light, flat look
// with soft gradients. Styles are off by default, as on a classic desktop; switching them
// on or off tells every registered listener, as a theme change does.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/gfx/DeviceContext.h"

// 0: no theme.
using HTHEME = std::intptr_t;

enum THEMESIZE { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };
// Colour properties.
enum : int { TMT_FILLCOLOR = 3802, TMT_TEXTCOLOR = 3803, TMT_BORDERCOLOR = 3801, TMT_FILLCOLORHINT = 204 };

bool IsThemeActive();
// Switches visual styles on or off; a change is reported to the theme-change listeners.
void SetThemeActive(bool Value);
// Listeners of theme changes, called in registration order; the token removes one again.
int AddThemeChangeListener(std::function<void()> Listener);
void RemoveThemeChangeListener(int Token);
// How often OpenThemeData opened a theme (for tests of handle caching).
int ThemeOpenCount();

// The handle of a theme class (case-insensitive name; the first known name of a
// semicolon-separated list), or 0 when styles are off or the class is unknown.
HTHEME OpenThemeData(const String& ClassList);
int CloseThemeData(HTHEME Theme);
bool DrawThemeBackground(HTHEME Theme, TDeviceContext* DC, int Part, int State, const TRect& R,
                         const TRect* Clip = nullptr);
bool DrawThemeText(HTHEME Theme, TDeviceContext* DC, int Part, int State, const String& Text, UINT Flags,
                   const TRect& R);
bool DrawThemeEdge(HTHEME Theme, TDeviceContext* DC, int Part, int State, const TRect& R, UINT Edge,
                   UINT Flags);
bool GetThemeBackgroundContentRect(HTHEME Theme, TDeviceContext* DC, int Part, int State, const TRect& Bounds,
                                   TRect& Content);
bool GetThemePartSize(HTHEME Theme, TDeviceContext* DC, int Part, int State, const TRect* R, THEMESIZE Size,
                      TSize& Result);
bool GetThemeBackgroundRegion(HTHEME Theme, TDeviceContext* DC, int Part, int State, const TRect& R,
                              TRegion& Region);
bool IsThemeBackgroundPartiallyTransparent(HTHEME Theme, int Part, int State);
bool GetThemeColor(HTHEME Theme, int Part, int State, int Prop, COLORREF& Color);
