// A stand-in for the desktop's calculator: one top-level X window where the window system
// puts it (0, 0 without a window manager), named as a desktop program names its window:
// its window class is the name it was started by (argv[0] without its folder), and it
// gives its process id (_NET_WM_PID) unless started with --no-pid. --size WxH sets the
// window's size (default 213 x 317: odd, so that halving cuts a fraction off). It runs
// until it is killed, its X server ends, or a minute has passed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  bool givePid = true;
  unsigned width = 213, height = 317;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-pid") == 0) givePid = false;
    else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) std::sscanf(argv[++i], "%ux%u", &width, &height);
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) return 1;
  ::alarm(60);
  Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, width, height, 0, 0, WhitePixel(dpy, 0));
  std::string name = argv[0];
  name = name.substr(name.rfind('/') + 1);
  std::string className = name;
  if (!className.empty()) className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
  XClassHint hint{name.data(), className.data()};
  XSetClassHint(dpy, w, &hint);
  XStoreName(dpy, w, "calculator");
  if (givePid) {
    long pid = ::getpid();
    XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
  }
  XMapWindow(dpy, w);
  XFlush(dpy);
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
  }
}
