// Another program's top-level window on the X desktop, found by its process or its window
// class and moved: the Tools menu opens the calculator in the middle of the desktop area.
// Under Wayland, and where the window manager refuses, another program's window cannot be
// moved; the answer says which.
#pragma once

#include "platform/rtl/Types.h"

enum TCentreOutcome {
  coCentred,    // moved, and found where it was sent
  coNoDesktop,  // no X display to look on (Wayland, no desktop at all)
  coNotFound,   // no such window showed within the time given
  coRefused     // found, but the window manager left it where it was
};

// Looks, for up to PatienceMs, for a shown top-level window of the process Pid (the
// process's own word, _NET_WM_PID), else one whose window class (WM_CLASS, either half)
// is ClassName without regard to case, and moves it, its size unchanged, so that its outer
// frame's left edge is (right edge of the desktop's work area − frame width) / 2 and its
// top (bottom edge of the work area − frame height) / 2, fractions cut off. The work area
// is the window manager's (_NET_WORKAREA), else the whole screen.
TCentreOutcome CentreProgramWindow(int Pid, const String& ClassName, int PatienceMs);
