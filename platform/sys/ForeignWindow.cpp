#include "platform/sys/ForeignWindow.h"

#include <dlfcn.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>
// Last: the X headers' macros (None, Bool, Status …) would rename what the others declare.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Xlib is opened when a window is first looked for, not linked: the program and every tool
// built from these libraries start where no X library is installed (a Wayland desktop), and
// there the answer is that no desktop can be looked on.
struct TXlib {
#define TRAVEL_XLIB_FUNCTIONS(F)                                                                          \
  F(XCloseDisplay) F(XFlush) F(XFree) F(XGetClassHint) F(XGetWindowAttributes) F(XGetWindowProperty) \
  F(XInternAtom) F(XListProperties) F(XMoveWindow) F(XOpenDisplay) F(XQueryTree) F(XSendEvent)       \
  F(XSetErrorHandler) F(XSync) F(XTranslateCoordinates)
#define TRAVEL_XLIB_MEMBER(Name) decltype(&::Name) Name = nullptr;
  TRAVEL_XLIB_FUNCTIONS(TRAVEL_XLIB_MEMBER)
#undef TRAVEL_XLIB_MEMBER
  bool Loaded = false;
};

const TXlib& Xlib() {
  static const TXlib lib = [] {
    TXlib l;
    void* handle = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return l;
    bool all = true;
#define TRAVEL_XLIB_LOAD(Name) \
  all = (l.Name = reinterpret_cast<decltype(&::Name)>(::dlsym(handle, #Name))) != nullptr && all;
    TRAVEL_XLIB_FUNCTIONS(TRAVEL_XLIB_LOAD)
#undef TRAVEL_XLIB_LOAD
    l.Loaded = all;
    return l;
  }();
  return lib;
}
#undef TRAVEL_XLIB_FUNCTIONS

using TClock = std::chrono::steady_clock;

// Windows come and go while they are looked at: their errors are no fault here.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The X connection for one look, with the error handler of the process put back after it.
class TXSession {
public:
  TXSession() : FDisplay(Xlib().Loaded ? Xlib().XOpenDisplay(nullptr) : nullptr) {
    if (FDisplay != nullptr) FOldHandler = Xlib().XSetErrorHandler(IgnoreXError);
  }
  ~TXSession() {
    if (FDisplay == nullptr) return;
    Xlib().XSync(FDisplay, False);
    Xlib().XSetErrorHandler(FOldHandler);
    Xlib().XCloseDisplay(FDisplay);
  }
  TXSession(const TXSession&) = delete;
  TXSession& operator=(const TXSession&) = delete;

  Display* Dpy() const { return FDisplay; }
  Window Root() const { return DefaultRootWindow(FDisplay); }
  Atom Named(const char* Name) const { return Xlib().XInternAtom(FDisplay, Name, False); }

  // The 32-bit items of a property (an empty list when it is not there).
  std::vector<long> Cardinals(Window W, const char* Name, Atom Type) const {
    std::vector<long> items;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (Xlib().XGetWindowProperty(FDisplay, W, Named(Name), 0, 4096, False, Type, &actual, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 32) {
      const long* values = reinterpret_cast<const long*>(data);
      items.assign(values, values + count);
    }
    if (data != nullptr) Xlib().XFree(data);
    return items;
  }

private:
  Display* FDisplay;
  XErrorHandler FOldHandler = nullptr;
};

bool HasProperty(const TXSession& X, Window W, Atom Property) {
  int count = 0;
  Atom* atoms = Xlib().XListProperties(X.Dpy(), W, &count);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) found = atoms[i] == Property;
  if (atoms != nullptr) Xlib().XFree(atoms);
  return found;
}

std::vector<Window> Children(const TXSession& X, Window W) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> out;
  if (Xlib().XQueryTree(X.Dpy(), W, &root, &parent, &children, &count) != 0 && children != nullptr)
    out.assign(children, children + count);
  if (children != nullptr) Xlib().XFree(children);
  return out;
}

// The programs' top-level windows: the window manager's list of the windows it manages,
// else the windows that carry a window class at the top of the tree or one level below
// (inside a frame of a window manager that keeps no list).
std::vector<Window> ClientWindows(const TXSession& X) {
  const std::vector<long> listed = X.Cardinals(X.Root(), "_NET_CLIENT_LIST", XA_WINDOW);
  if (!listed.empty()) return std::vector<Window>(listed.begin(), listed.end());
  std::vector<Window> out;
  for (Window top : Children(X, X.Root())) {
    if (HasProperty(X, top, XA_WM_CLASS)) {
      out.push_back(top);
      continue;
    }
    for (Window inner : Children(X, top))
      if (HasProperty(X, inner, XA_WM_CLASS)) out.push_back(inner);
  }
  return out;
}

bool Shown(const TXSession& X, Window W) {
  XWindowAttributes a{};
  return Xlib().XGetWindowAttributes(X.Dpy(), W, &a) != 0 && a.map_state == IsViewable;
}

bool OfClass(const TXSession& X, Window W, const String& ClassName) {
  XClassHint hint{};
  if (Xlib().XGetClassHint(X.Dpy(), W, &hint) == 0) return false;
  const bool same = (hint.res_name != nullptr && strcasecmp(hint.res_name, ClassName.c_str()) == 0) ||
                    (hint.res_class != nullptr && strcasecmp(hint.res_class, ClassName.c_str()) == 0);
  if (hint.res_name != nullptr) Xlib().XFree(hint.res_name);
  if (hint.res_class != nullptr) Xlib().XFree(hint.res_class);
  return same;
}

// The program's window once it shows: the one the process names as its own. Another of the
// class counts when it names no process (a program that does not say its process), or once
// the process has ended (a program that handed its work to a copy already running); the
// window of a copy that runs beside it is not the one started.
Window FindShownWindow(const TXSession& X, int Pid, const String& ClassName) {
  const bool ended = ::kill(Pid, 0) != 0 && errno == ESRCH;
  Window ofClass = 0;
  for (Window w : ClientWindows(X)) {
    const std::vector<long> pid = X.Cardinals(w, "_NET_WM_PID", XA_CARDINAL);
    if (!pid.empty() && pid[0] == Pid) {
      if (Shown(X, w)) return w;
    } else if (ofClass == 0 && !ClassName.empty() && (pid.empty() || ended) && OfClass(X, w, ClassName) &&
               Shown(X, w)) {
      ofClass = w;
    }
  }
  return ofClass;
}

struct TFrame {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The window's outer frame on the screen: the window with its border and the decorations
// the window manager says it drew around it.
bool OuterFrame(const TXSession& X, Window W, TFrame& Frame) {
  XWindowAttributes a{};
  if (Xlib().XGetWindowAttributes(X.Dpy(), W, &a) == 0) return false;
  int x = 0, y = 0;
  Window child = 0;
  if (!Xlib().XTranslateCoordinates(X.Dpy(), W, X.Root(), 0, 0, &x, &y, &child)) return false;
  std::vector<long> extents = X.Cardinals(W, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  extents.resize(4, 0);  // left, right, top, bottom
  Frame.Left = x - a.border_width - static_cast<int>(extents[0]);
  Frame.Top = y - a.border_width - static_cast<int>(extents[2]);
  Frame.Width = a.width + 2 * a.border_width + static_cast<int>(extents[0] + extents[1]);
  Frame.Height = a.height + 2 * a.border_width + static_cast<int>(extents[2] + extents[3]);
  return true;
}

// The right and bottom edges of the desktop's work area (the screen less the panels).
void WorkAreaEdges(const TXSession& X, int& Right, int& Bottom) {
  const std::vector<long> area = X.Cardinals(X.Root(), "_NET_WORKAREA", XA_CARDINAL);
  const std::vector<long> current = X.Cardinals(X.Root(), "_NET_CURRENT_DESKTOP", XA_CARDINAL);
  const std::size_t desk = current.empty() ? 0 : static_cast<std::size_t>(current[0]);
  if (area.size() >= 4 * (desk + 1)) {
    Right = static_cast<int>(area[4 * desk] + area[4 * desk + 2]);
    Bottom = static_cast<int>(area[4 * desk + 1] + area[4 * desk + 3]);
    return;
  }
  Screen* s = DefaultScreenOfDisplay(X.Dpy());
  Right = WidthOfScreen(s);
  Bottom = HeightOfScreen(s);
}

bool Supports(const TXSession& X, const char* Name) {
  const Atom wanted = X.Named(Name);
  for (long a : X.Cardinals(X.Root(), "_NET_SUPPORTED", XA_ATOM))
    if (static_cast<Atom>(a) == wanted) return true;
  return false;
}

// Asks for the frame at (Left, Top): through the window manager where it offers the
// request, else directly on the top-level window (the frame, under a manager that reparents).
void MoveFrame(const TXSession& X, Window W, int Left, int Top) {
  if (Supports(X, "_NET_MOVERESIZE_WINDOW")) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = W;
    e.xclient.message_type = X.Named("_NET_MOVERESIZE_WINDOW");
    e.xclient.format = 32;
    // North-west gravity (the frame's top-left corner), x and y given, sent as a tool that
    // arranges windows for the user.
    e.xclient.data.l[0] = NorthWestGravity | (1L << 8) | (1L << 9) | (2L << 12);
    e.xclient.data.l[1] = Left;
    e.xclient.data.l[2] = Top;
    Xlib().XSendEvent(X.Dpy(), X.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  } else {
    Window top = W;
    for (;;) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      if (Xlib().XQueryTree(X.Dpy(), top, &root, &parent, &children, &count) == 0) break;
      if (children != nullptr) Xlib().XFree(children);
      if (parent == root || parent == 0) break;
      top = parent;
    }
    Xlib().XMoveWindow(X.Dpy(), top, Left, Top);
  }
  Xlib().XFlush(X.Dpy());
}

}  // namespace

TCentreOutcome CentreProgramWindow(int Pid, const String& ClassName, int PatienceMs) {
  TXSession x;
  if (x.Dpy() == nullptr) return coNoDesktop;
  constexpr int kStepMs = 50;
  const auto deadline = TClock::now() + std::chrono::milliseconds(PatienceMs);
  Window w = 0;
  for (;;) {
    Xlib().XSync(x.Dpy(), False);
    w = FindShownWindow(x, Pid, ClassName);
    if (w != 0 || TClock::now() >= deadline) break;
    ::usleep(kStepMs * 1000);
  }
  if (w == 0) return coNotFound;
  TFrame frame;
  if (!OuterFrame(x, w, frame)) return coNotFound;
  int right = 0, bottom = 0;
  WorkAreaEdges(x, right, bottom);
  const int left = (right - frame.Width) / 2, top = (bottom - frame.Height) / 2;
  MoveFrame(x, w, left, top);
  // A window manager takes a moment to carry the request out, or never does.
  constexpr int kSettleMs = 1000;
  for (int waited = 0;; waited += kStepMs) {
    Xlib().XSync(x.Dpy(), False);
    if (OuterFrame(x, w, frame) && frame.Left == left && frame.Top == top) return coCentred;
    if (waited >= kSettleMs) return coRefused;
    ::usleep(kStepMs * 1000);
  }
}
