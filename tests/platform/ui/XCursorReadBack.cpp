/*
 * Each call opens its own connection to the default display, copies the current cursor's size, hot
 * spot and pixels into the caller's struct and disconnects; on a false return the struct is left
 * as it was.
 */
#include "XCursorReadBack.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

bool ReadXCursorImage(TXCursorImage& Image) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  int event = 0, error = 0;
  bool read = false;
  if (XFixesQueryExtension(display, &event, &error)) {
    if (XFixesCursorImage* cursor = XFixesGetCursorImage(display)) {
      Image.Width = cursor->width;
      Image.Height = cursor->height;
      Image.HotX = cursor->xhot;
      Image.HotY = cursor->yhot;
      Image.Argb.resize(size_t(cursor->width) * cursor->height);
      // Each pixel comes in an unsigned long, whatever its width on this machine.
      for (size_t i = 0; i < Image.Argb.size(); ++i) Image.Argb[i] = std::uint32_t(cursor->pixels[i]);
      // Freed only after the pixels are copied out.
      XFree(cursor);
      read = true;
    }
  }
  XCloseDisplay(display);
  return read;
}
