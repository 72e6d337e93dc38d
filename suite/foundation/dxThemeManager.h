// The theme manager: one cached theme handle per theme class of the visual-styles layer,
// whether visual styles can be used (at all, or for given classes), and the notificators
// told when the user switches themes so that controls drop cached metrics and repaint.
#pragma once

#include <cstdint>

#include "platform/gfx/Themes.h"
#include "platform/rtl/Component.h"

enum : int {
  totButton, totClock, totComboBox, totEdit, totExplorerBar, totHeader, totListView, totMenu, totPage,
  totProgress, totRebar, totScrollBar, totSpin, totStartPanel, totStatus, totTab, totTaskBand, totTaskBar,
  totToolBar, totToolTip, totTrackBar, totTrayNotify, totTreeView, totWindow
};
using TdxThemeClass = int;
// Bit i for theme class i.
using TdxThemeClasses = std::uint32_t;
constexpr TdxThemeClasses dxThemeClassBit(TdxThemeClass C) { return TdxThemeClasses(1) << C; }

bool UxThemeLoaded();
bool ThemesActive();
bool AreVisualStylesAvailable(TdxThemeClasses AThemeClasses = 0);
// The handle of the class, opened on first use and cached; 0 when styles are unavailable.
HTHEME OpenTheme(TdxThemeClass AThemeClass, const String& AClassName = "");
int CloseTheme(TdxThemeClass AThemeClass);
void CloseAllThemes();
bool SameThemeClassName(const String& A, const String& B);

// Told (in creation order) after every theme change.
class TdxThemeChangedNotificator {
public:
  TdxThemeChangedNotificator();
  ~TdxThemeChangedNotificator();
  TdxThemeChangedNotificator(const TdxThemeChangedNotificator&) = delete;
  TdxThemeChangedNotificator& operator=(const TdxThemeChangedNotificator&) = delete;
  TNotifyEvent OnThemeChanged;
};
