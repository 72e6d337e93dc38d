/*
 * Keeps at most one open theme handle per theme class in a single manager that is made on first
 * use. OpenTheme fills a slot, and CloseTheme or CloseAllThemes empties it. On a theme change the
 * manager closes its handles first and then calls the notificators, so a handler that asks for a
 * theme gets a fresh handle.
 */
#include "suite/foundation/dxThemeManager.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"

namespace {

// Indexed by the totXxx constants, so both lists must keep the same order and length.
const char* const DefaultClassNames[] = {
    "Button", "Clock", "ComboBox", "Edit", "ExplorerBar", "Header", "ListView", "Menu",
    "Page", "Progress", "Rebar", "ScrollBar", "Spin", "StartPanel", "Status", "Tab",
    "TaskBand", "TaskBar", "ToolBar", "ToolTip", "TrackBar", "TrayNotify", "TreeView", "Window"};
constexpr int ThemeClassCount = 24;

struct TdxThemeData {
  HTHEME Handle = 0;
  String ClassName;
};

struct TManager {
  TdxThemeData Cache[ThemeClassCount];
  std::vector<TdxThemeChangedNotificator*> Notificators;
  int ListenerToken = 0;
  TManager() {
    ListenerToken = AddThemeChangeListener([this] { ThemeChanged(); });
  }
  ~TManager() { RemoveThemeChangeListener(ListenerToken); }
  void ThemeChanged() {
    CloseAllThemes();
    // The change comes from the theme layer, not from the code that failed: a handler's
    // error is reported to the operator and goes no further.
    try {
      // Handlers may create or destroy notificators. The loop runs over a copy, and each entry is
      // looked up in the live list before it is used.
      auto Copy = Notificators;
      for (TdxThemeChangedNotificator* N : Copy)
        if (std::find(Notificators.begin(), Notificators.end(), N) != Notificators.end() && N->OnThemeChanged)
          N->OnThemeChanged(nullptr);
    } catch (...) {
      if (Application != nullptr) Application->HandleException(nullptr);
    }
  }
};

TManager& Manager() {
  static TManager M;
  return M;
}

}  // namespace

// The theme layer is part of this program, so it is always there.
bool UxThemeLoaded() { return true; }
bool ThemesActive() { return IsThemeActive(); }

bool AreVisualStylesAvailable(TdxThemeClasses AThemeClasses) {
  if (!ThemesActive() || !UxThemeLoaded()) return false;
  // OpenTheme calls back with an empty class set, which skips this loop and ends the recursion.
  for (int C = 0; C < ThemeClassCount; ++C)
    if ((AThemeClasses & dxThemeClassBit(C)) && OpenTheme(C) == 0) return false;
  return true;
}

HTHEME OpenTheme(TdxThemeClass C, const String& AClassName) {
  if (C < 0 || C >= ThemeClassCount || !AreVisualStylesAvailable()) return 0;
  TdxThemeData& D = Manager().Cache[C];
  if (D.Handle != 0) {
    if (AClassName.empty() || SameThemeClassName(AClassName, D.ClassName)) return D.Handle;
    // Another class name was asked for, so the old handle is closed before the slot is reused.
    CloseTheme(C);
  }
  String Name = AClassName;
  if (Name.empty()) Name = D.ClassName.empty() ? String(DefaultClassNames[C]) : D.ClassName;
  D.Handle = OpenThemeData(Name);
  if (D.Handle != 0)
    D.ClassName = Name;
  else
    D.ClassName.clear();
  return D.Handle;
}

int CloseTheme(TdxThemeClass C) {
  if (!AreVisualStylesAvailable()) return 1;
  if (C < 0 || C >= ThemeClassCount) return 0;
  TdxThemeData& D = Manager().Cache[C];
  if (D.Handle == 0) return 0;
  int R = CloseThemeData(D.Handle);
  D.Handle = 0;
  D.ClassName.clear();
  return R;
}

// Unlike CloseTheme this keeps the class names, so the next OpenTheme without a name reopens the
// same class.
void CloseAllThemes() {
  for (TdxThemeData& D : Manager().Cache)
    if (D.Handle != 0) {
      CloseThemeData(D.Handle);
      D.Handle = 0;
    }
}

bool SameThemeClassName(const String& A, const String& B) { return AnsiUpperCase(A) == AnsiUpperCase(B); }

TdxThemeChangedNotificator::TdxThemeChangedNotificator() { Manager().Notificators.push_back(this); }

TdxThemeChangedNotificator::~TdxThemeChangedNotificator() {
  auto& L = Manager().Notificators;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
}
