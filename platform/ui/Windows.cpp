// Windows: the tree, styles, geometry, visibility, non-client areas, the default window
// procedure, invalidation and painting, the caret, cursors and the system metrics.
#include <algorithm>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/WindowState.h"

namespace travel::ui {

// Keeps the one shared state object, built on the first call, that the window, painting, caret and
// cursor code works on. Windows live in a map from handle to TWnd and refer to each other by
// handle, so a link is followed with Find and may lead nowhere. Geometry, order and visibility
// changes run through SetWindowPos, which tells the window by messages and marks screen areas for
// paint; BeginPaint later takes those marks away. A window procedure may destroy windows while it
// handles a message, so code that goes on after SendMessage looks its window up again.
TState& State() {
  static TState state;
  return state;
}

// Returns nullptr for a handle that is not in the map. The pointer is owned by the map and dies
// when NcDestroyTree erases the entry, so don't keep it across a call that can send messages.
TWnd* Find(HWND Wnd) {
  auto& s = State();
  auto it = s.Windows.find(Wnd);
  return it == s.Windows.end() ? nullptr : it->second.get();
}

// Decided by the parent link, not by WS_CHILD. The desktop itself is excluded.
bool IsTopLevel(const TWnd& W) { return W.Parent == State().Desktop && W.Handle != State().Desktop; }

// WS_EX_LAYERED counts only on a top-level window, so a change of parent can switch layering on or
// off as well as a change of style. SetParent and SetWindowLong therefore compare this before and
// after.
bool IsLayered(const TWnd& W) { return (W.ExStyle & WS_EX_LAYERED) != 0 && IsTopLevel(W); }

// Client is stored relative to the window's own top-left corner. A window at 100, 50 on the screen
// whose client area starts at 4, 23 has its client origin at 104, 73.
TPoint ClientOrigin(const TWnd& W) {
  TRect r = ScreenRect(W);
  return {r.Left + W.Client.Left, r.Top + W.Client.Top};
}

// Rect is relative to the parent's client area. This function and ClientOrigin call each other up
// the tree until a parent is not found, which ends the recursion.
TRect ScreenRect(const TWnd& W) {
  TRect r = W.Rect;
  if (TWnd* p = Find(W.Parent)) {
    TPoint o = ClientOrigin(*p);
    OffsetRect(r, o.X, o.Y);
  }
  return r;
}

// Climbs parents up to the first top-level window, which may be Wnd itself. Gives 0 if the chain
// ends without meeting one.
HWND RootOf(HWND Wnd) {
  TWnd* w = Find(Wnd);
  while (w != nullptr && !IsTopLevel(*w)) w = Find(w->Parent);
  return w != nullptr ? w->Handle : 0;
}

// WS_VISIBLE must be set on the window and on each ancestor, the desktop included. A child keeps
// its own bit while its parent is hidden, so testing the bit alone is not enough.
bool IsShown(const TWnd& W) {
  const TWnd* w = &W;
  while (w != nullptr) {
    if ((w->Style & WS_VISIBLE) == 0) return false;
    w = Find(w->Parent);
  }
  return true;
}

// Follows Parent links and not Owner links: a dialog owned by a form is not its descendant. A
// handle of 0 on either side gives false.
bool IsSelfOrDescendant(HWND Ancestor, HWND Wnd) {
  if (Ancestor == 0) return false;
  TWnd* w = Find(Wnd);
  while (w != nullptr) {
    if (w->Handle == Ancestor) return true;
    w = Find(w->Parent);
  }
  return false;
}

namespace {

// The first matching style wins, from thick to thin: 4, 3 or 1 pixels. The same width is used on
// all four sides.
int FrameWidth(const TWnd& W) {
  if (W.Style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((W.Style & WS_DLGFRAME) || (W.ExStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (W.Style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

// WS_CAPTION is made of more than one bit, so the whole mask is compared; a window with only a
// border has no caption. The height is 19, or 16 for a tool window.
int CaptionHeight(const TWnd& W) {
  if ((W.Style & WS_CAPTION) != WS_CAPTION) return 0;
  return GetSystemMetrics((W.ExStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

// The inner edge comes on top of the frame: 2 pixels for a client edge, which wins over the 1
// pixel of a static edge.
int EdgeWidth(const TWnd& W) {
  if (W.ExStyle & WS_EX_CLIENTEDGE) return GetSystemMetrics(SM_CXEDGE);
  if (W.ExStyle & WS_EX_STATICEDGE) return 1;
  return 0;
}

// The client rectangle for a window rectangle (both in the same coordinates).
TRect DefaultClientRect(const TWnd& W, TRect R) {
  // A 200 x 100 window at 0, 0 with a thick frame, a caption and a vertical bar on the right: f is
  // 4, so the left is 4, the top 4 + 19 = 23, the right 196 - 16 = 180 and the bottom 96.
  int f = FrameWidth(W) + EdgeWidth(W);
  R.Left += f;
  R.Right -= f;
  R.Top += f + CaptionHeight(W);
  R.Bottom -= f;
  if (W.Style & WS_VSCROLL) {
    if (W.ExStyle & WS_EX_LEFTSCROLLBAR) R.Left += GetSystemMetrics(SM_CXVSCROLL);
    else R.Right -= GetSystemMetrics(SM_CXVSCROLL);
  }
  if (W.Style & WS_HSCROLL) R.Bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its own frame gets an empty client area instead of one with a negative
  // size.
  R.Right = std::max(R.Right, R.Left);
  R.Bottom = std::max(R.Bottom, R.Top);
  return R;
}

// Asks the window procedure for the client rectangle: rgrc[0] goes out as the window rectangle in
// the parent's coordinates and comes back as the client rectangle. Pos is null when no
// SetWindowPos is under way.
void RecalcClient(TWnd& W, WINDOWPOS* Pos) {
  NCCALCSIZE_PARAMS p;
  p.rgrc[0] = W.Rect;
  p.lppos = Pos;
  // The handle is copied first, because the message may destroy the window and W with it.
  HWND h = W.Handle;
  SendMessage(h, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&p));
  if (TWnd* w = Find(h)) {
    TRect c = p.rgrc[0];
    // Back from the parent's coordinates to the window's own corner, the form in which Client is
    // kept.
    OffsetRect(c, -w->Rect.Left, -w->Rect.Top);
    w->Client = c;
  }
}

// Marks everything in a subtree that meets ScreenArea. A hidden window, or one with redrawing off,
// ends the walk for its children too, and so does one that lies outside the area.
void InvalidateTree(TWnd& W, const TRect& ScreenArea, bool Erase) {
  if (!IsShown(W) || W.NoRedraw) return;
  TRect sr = ScreenRect(W);
  TRect hit;
  if (!IntersectRect(hit, sr, ScreenArea)) return;
  W.NcPaint = true;
  TPoint o = ClientOrigin(W);
  TRect cr = W.Client;
  OffsetRect(cr, sr.Left, sr.Top);
  TRect inClient;
  if (IntersectRect(inClient, cr, ScreenArea)) {
    // Update is kept in client coordinates, so the screen part is shifted back before it is added.
    OffsetRect(inClient, -o.X, -o.Y);
    W.Update.Combine(W.Update, TRegion(inClient), RGN_OR);
    W.HasUpdate = true;
    W.Erase = W.Erase || Erase;
  }
  std::vector<HWND> kids = W.Children;
  for (HWND c : kids)
    if (TWnd* k = Find(c)) InvalidateTree(*k, ScreenArea, Erase);
}

// Children in front of `Wnd`'s position in its parent come before it in the list.
void Reorder(TWnd& W, HWND InsertAfter) {
  TWnd* p = Find(W.Parent);
  if (p == nullptr) return;
  auto& list = p->Children;
  // Taken out before any position is worked out, so the handle can't appear twice and the
  // iterators below belong to the shortened list.
  list.erase(std::remove(list.begin(), list.end(), W.Handle), list.end());
  // Finds the end of the run of topmost windows at the front of the list, which is the highest
  // place for a window that is not topmost.
  auto topmostEnd = [&] {
    auto it = list.begin();
    while (it != list.end()) {
      TWnd* s = Find(*it);
      if (s == nullptr || !(s->ExStyle & WS_EX_TOPMOST)) break;
      ++it;
    }
    return it;
  };
  bool topLevel = IsTopLevel(W);
  // Only a top-level window gets the topmost style. A child given HWND_TOPMOST just moves to the
  // front of its siblings.
  if (InsertAfter == HWND_TOPMOST) {
    if (topLevel) W.ExStyle |= WS_EX_TOPMOST;
    list.insert(list.begin(), W.Handle);
  } else if (InsertAfter == HWND_NOTOPMOST) {
    W.ExStyle &= ~WS_EX_TOPMOST;
    list.insert(topmostEnd(), W.Handle);
  } else if (InsertAfter == HWND_TOP) {
    // An ordinary top-level window stays behind the topmost ones: with topmost T1 and T2 in front
    // of A, raising B gives T1, T2, B, A.
    if (topLevel && !(W.ExStyle & WS_EX_TOPMOST))
      list.insert(topmostEnd(), W.Handle);
    else
      list.insert(list.begin(), W.Handle);
  } else if (InsertAfter == HWND_BOTTOM) {
    list.push_back(W.Handle);
  } else {
    // The window goes directly behind InsertAfter. A handle that is no sibling puts it at the
    // front.
    auto it = std::find(list.begin(), list.end(), InsertAfter);
    if (it == list.end())
      list.insert(list.begin(), W.Handle);
    else
      list.insert(it + 1, W.Handle);
  }
}

// The result is in the coordinates Rect uses: the monitor's work area for a top-level window, the
// parent's client area starting at 0, 0 for a child.
TRect MaximizedRect(const TWnd& W) {
  TRect r;
  if (IsTopLevel(W)) {
    r = GetMonitorWorkArea(ScreenRect(W).TopLeft());
  } else {
    TWnd* p = Find(W.Parent);
    r = p != nullptr ? Rect(0, 0, p->Client.Width(), p->Client.Height()) : TRect{};
  }
  // The frame and caption lie outside, so that the client area fills the space.
  TRect probe = DefaultClientRect(W, Rect(0, 0, 1000, 1000));
  // The probe measures the border on each side. With a thick frame and a caption it is 4, 23, 996,
  // 996, so a work area of 0, 0, 800, 600 gives a window of -4, -23, 804, 604 whose client area is
  // exactly 800 x 600.
  r.Left -= probe.Left;
  r.Top -= probe.Top;
  r.Right += 1000 - probe.Right;
  r.Bottom += 1000 - probe.Bottom;
  return r;
}

// A strip 160 wide at the bottom left of the area, 19 + 2 * 4 = 27 high. In an 800 x 600 area that
// is 0, 573, 160, 600.
TRect MinimizedRect(const TWnd& W) {
  TRect area;
  if (IsTopLevel(W)) {
    area = GetMonitorWorkArea(ScreenRect(W).TopLeft());
  } else if (TWnd* p = Find(W.Parent)) {
    area = Rect(0, 0, p->Client.Width(), p->Client.Height());
  }
  int h = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CXFRAME);
  return Rect(area.Left, area.Bottom - h, area.Left + 160, area.Bottom);
}

// First pass of destruction: WM_DESTROY reaches a parent before its children, while the whole tree
// can still be looked up. Nothing is freed until NcDestroyTree runs.
void DestroyTree(HWND Wnd) {
  SendMessage(Wnd, WM_DESTROY);
  TWnd* w = Find(Wnd);
  if (w == nullptr) return;
  // A copy, because a handler may destroy or move children while the loop runs.
  std::vector<HWND> kids = w->Children;
  for (HWND c : kids) {
    if (TWnd* k = Find(c)) {
      // Set before the child hears WM_DESTROY, so that a DestroyWindow call from a handler is
      // turned down and the child isn't taken apart twice.
      k->Destroying = true;
      DestroyTree(c);
    }
  }
}

// Second pass, children before parents: each window gets WM_NCDESTROY, is unlinked from its parent
// and is then erased from the map, which frees its TWnd.
void NcDestroyTree(HWND Wnd) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return;
  std::vector<HWND> kids = w->Children;
  for (HWND c : kids) NcDestroyTree(c);
  SendMessage(Wnd, WM_NCDESTROY);
  ForgetWindow(Wnd);
  w = Find(Wnd);
  if (w == nullptr) return;
  if (TWnd* p = Find(w->Parent)) {
    auto& l = p->Children;
    l.erase(std::remove(l.begin(), l.end(), Wnd), l.end());
  }
  State().Windows.erase(Wnd);
}

}  // namespace

// Prefers the owner of the window that leaves, so closing a dialog goes back to its form.
// Otherwise the front-most top-level window that is shown, enabled and not being destroyed is
// taken. If there is none, activation is set to 0.
void ActivateNextWindow(HWND Leaving) {
  auto& s = State();
  TWnd* leaving = Find(Leaving);
  HWND next = 0;
  if (leaving != nullptr) {
    TWnd* owner = Find(leaving->Owner);
    if (owner != nullptr && IsShown(*owner) && !(owner->Style & WS_DISABLED) && !owner->Destroying)
      next = owner->Handle;
  }
  if (next == 0) {
    if (TWnd* d = Find(s.Desktop)) {
      for (HWND c : d->Children) {
        TWnd* w = Find(c);
        if (c == Leaving || w == nullptr || w->Destroying || !IsShown(*w) || (w->Style & WS_DISABLED)) continue;
        // Tool windows are passed over in this search, though one can still be chosen above as an
        // owner.
        if (w->ExStyle & WS_EX_TOOLWINDOW) continue;
        next = c;
        break;
      }
    }
  }
  SetActiveWindow(next);
}

// Ignores children and unknown handles. The recursion also lifts windows owned by the owned
// windows.
void BringToFront(HWND Wnd) {
  TWnd* w = Find(Wnd);
  if (w == nullptr || !IsTopLevel(*w)) return;
  Reorder(*w, HWND_TOP);
  // Owned windows stay above their owner.
  TWnd* d = Find(State().Desktop);
  // Gathered before anything is raised, since each Reorder changes the list being read.
  std::vector<HWND> owned;
  for (HWND c : d->Children)
    if (TWnd* o = Find(c); o != nullptr && o->Owner == Wnd) owned.push_back(c);
  // Raised from the back forward, because the last one raised ends in front. With A in front of B,
  // B goes up first and then A, and their order is kept.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) BringToFront(*it);
}

// Goes down from the desktop, so each shown window that meets the area is marked, with its
// background to be erased.
void InvalidateScreenArea(const TRect& Screen) {
  if (TWnd* d = Find(State().Desktop)) InvalidateTree(*d, Screen, true);
}

// Call this after the style or the parent has changed: IsLayered must already give the new answer.
void LayeringChanged(TWnd& W) {
  // The window now draws on the other surface, and the windows beneath it paint what it
  // covered (or no longer covers) there.
  W.Layer.reset();
  // A window that is no longer layered returns to the defaults, so a later layer doesn't start
  // with an old key or alpha.
  if (!IsLayered(W)) {
    W.LayerAttributesSet = false;
    W.LayerKey = 0;
    W.LayerAlpha = 255;
    W.LayerFlags = 0;
  }
  if (IsShown(W)) InvalidateScreenArea(ScreenRect(W));
}

}  // namespace travel::ui

using namespace travel::ui;

// Puts the window in the tree first and then sends WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE,
// followed by its size, position and showing. Returns 0 if a handler refuses or destroys the
// window on the way. Throws if there is no desktop yet, or if a child has no valid parent.
HWND CreateWindowEx(DWORD ExStyle, const String& ClassName, const String& WindowName, DWORD Style,
                    int X, int Y, int Width, int Height, HWND Parent, WNDPROC Proc,
                    UINT ClassStyle, LPARAM Param) {
  auto& s = State();
  if (s.Desktop == 0) throw EInvalidOperation("The window system has no backend");
  bool child = (Style & WS_CHILD) != 0;
  if (child && Find(Parent) == nullptr) throw EInvalidOperation("A child window needs a parent window");
  auto w = std::make_unique<TWnd>();
  HWND h = s.NextHandle++;
  w->Handle = h;
  w->Parent = child ? Parent : s.Desktop;
  // The owner is the top-level window around Parent: a popup created with a button as its Parent
  // is owned by the form that holds the button.
  w->Owner = child ? 0 : (Find(Parent) != nullptr ? RootOf(Parent) : 0);
  // Created hidden even if WS_VISIBLE was asked for. ShowWindow at the end sets the bit, so that
  // the show messages, the painting and the activation take place.
  w->Style = Style & ~WS_VISIBLE;
  w->ExStyle = ExStyle;
  w->ClassStyle = ClassStyle;
  w->ClassName = ClassName;
  w->Text = WindowName;
  w->Rect = Bounds(X, Y, std::max(Width, 0), std::max(Height, 0));
  w->Proc = std::move(Proc);
  // Stays good after the move on the next line: the pointer changes hands, but the TWnd stays
  // where it is.
  TWnd& ref = *w;
  // Has to be in the map before the first message, since handlers and the functions they call find
  // the window by its handle.
  s.Windows.emplace(h, std::move(w));
  Reorder(ref, child ? HWND_TOP : ((ExStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP));
  CREATESTRUCT cs;
  cs.lpCreateParams = Param;
  cs.hwndParent = Parent;
  cs.style = Style;
  cs.dwExStyle = ExStyle;
  cs.x = X;
  cs.y = Y;
  cs.cx = Width;
  cs.cy = Height;
  cs.lpszName = WindowName;
  cs.lpszClass = ClassName;
  // An answer of 0 refuses the creation. The window is destroyed here only if the handler has not
  // already done it.
  if (SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0 && Find(h) != nullptr) {
    DestroyWindow(h);
    return 0;
  }
  // Comes before WM_CREATE, so its handler can already read a valid client size.
  if (TWnd* w2 = Find(h)) RecalcClient(*w2, nullptr);
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return 0;
  }
  if (Find(h) == nullptr) return 0;
  if (Style & WS_MAXIMIZE) {
    // ShowWindow saves the restore rectangle and works out the maximized one only if the bit is
    // clear, so it is taken off here and set again there.
    Find(h)->Style &= ~WS_MAXIMIZE;
    if (Style & WS_VISIBLE) return ShowWindow(h, SW_SHOWMAXIMIZED), h;
    // Maximized but hidden: take the maximized placement now.
    TWnd* w3 = Find(h);
    // The requested bounds are kept, so that a later restore returns to them.
    w3->RestoreRect = w3->Rect;
    w3->Style |= WS_MAXIMIZE;
    TRect m = MaximizedRect(*w3);
    SetWindowPos(h, 0, m.Left, m.Top, m.Width(), m.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  } else {
    TWnd* w3 = Find(h);
    // A new window always hears its first size and position here, although SetWindowPos has not
    // run. WM_MOVE carries the client origin and not the window's corner.
    SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w3->Client.Width(), w3->Client.Height()));
    if (Find(h) != nullptr)
      SendMessage(h, WM_MOVE, 0, MAKELPARAM(w3->Rect.Left + w3->Client.Left, w3->Rect.Top + w3->Client.Top));
  }
  // A child is shown without activation.
  if (Find(h) != nullptr && (Style & WS_VISIBLE)) ShowWindow(h, child ? SW_SHOWNA : SW_SHOW);
  return Find(h) != nullptr ? h : 0;
}

// Owned windows go first, then the window is hidden, and then the two passes over its tree run.
// Returns false for the desktop, for an unknown handle and for a window already being destroyed.
bool DestroyWindow(HWND Wnd) {
  auto& s = State();
  TWnd* w = Find(Wnd);
  if (w == nullptr || w->Destroying || Wnd == s.Desktop) return false;
  // Owned windows go first.
  if (IsTopLevel(*w)) {
    // Collected first, because every DestroyWindow erases entries from the map this loop walks.
    std::vector<HWND> owned;
    for (auto& [h, o] : s.Windows)
      if (o->Owner == Wnd && !o->Destroying) owned.push_back(h);
    // Handles are given out in rising order, so the owned windows go in the order of their
    // creation, whatever order the map has.
    std::sort(owned.begin(), owned.end());
    for (HWND o : owned) DestroyWindow(o);
  }
  // Handlers of the owned windows may have destroyed this one too, so it is looked up and tested
  // again.
  w = Find(Wnd);
  if (w == nullptr || w->Destroying) return false;
  // Hiding first, while the window still has a place on the screen, gets the area it covered
  // repainted.
  if (w->Style & WS_VISIBLE)
    SetWindowPos(Wnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  w = Find(Wnd);
  if (w == nullptr) return false;
  // From here on a nested DestroyWindow for this window returns false at once.
  w->Destroying = true;
  bool wasActive = s.Active == Wnd;
  // Focus and capture are dropped while the tree still exists: the descendant test needs the
  // parent links.
  if (IsSelfOrDescendant(Wnd, s.Focus)) s.Focus = 0;
  if (IsSelfOrDescendant(Wnd, s.Capture)) ReleaseCapture();
  DestroyTree(Wnd);
  NcDestroyTree(Wnd);
  // Hiding an active window passes activation on inside SetWindowPos. This covers a window that is
  // still the active one after that.
  if (wasActive && s.Active == Wnd) {
    s.Active = 0;
    ActivateNextWindow(Wnd);
  }
  if (s.LastActive == Wnd) s.LastActive = 0;
  return true;
}

bool IsWindow(HWND Wnd) { return Find(Wnd) != nullptr; }

HWND GetDesktopWindow() { return State().Desktop; }

// Depends on WS_CHILD: a child gives its parent, any other window its owner, or 0 if it has none.
HWND GetParent(HWND Wnd) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return 0;
  if (w->Style & WS_CHILD) return w->Parent;
  return w->Owner;
}

// NewParent 0 stands for the desktop. Returns the old parent, or 0 if nothing was done. Rect keeps
// its numbers, which from now on count from the new parent's client area, so the window can jump
// on the screen.
HWND SetParent(HWND Wnd, HWND NewParent) {
  auto& s = State();
  TWnd* w = Find(Wnd);
  if (w == nullptr || Wnd == s.Desktop) return 0;
  if (NewParent == 0) NewParent = s.Desktop;
  TWnd* np = Find(NewParent);
  // A window can't move into itself or its own subtree: the parent links would form a ring and the
  // walks up the tree would not end.
  if (np == nullptr || IsSelfOrDescendant(Wnd, NewParent)) return 0;
  HWND old = w->Parent;
  bool shown = IsShown(*w);
  // The old area is marked before the link changes, because ScreenRect depends on the parent.
  if (shown) InvalidateScreenArea(ScreenRect(*w));
  if (TWnd* op = Find(old)) {
    auto& l = op->Children;
    l.erase(std::remove(l.begin(), l.end(), Wnd), l.end());
  }
  const bool wasLayered = IsLayered(*w);
  w->Parent = NewParent;
  // WS_CHILD is cleared on the way to the desktop but not added on the way into another parent;
  // there only the owner is dropped.
  if (NewParent == s.Desktop) {
    w->Style &= ~WS_CHILD;
  } else {
    w->Owner = 0;
  }
  Reorder(*w, HWND_TOP);
  if (wasLayered != IsLayered(*w)) LayeringChanged(*w);
  if (IsShown(*w)) InvalidateScreenArea(ScreenRect(*w));
  return old;
}

// Siblings run from front to back, so GW_HWNDFIRST is the front-most, GW_HWNDNEXT the one behind
// and GW_HWNDPREV the one in front. At either end the answer is 0.
HWND GetWindow(HWND Wnd, UINT Cmd) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return 0;
  if (Cmd == GW_CHILD) return w->Children.empty() ? 0 : w->Children.front();
  if (Cmd == GW_OWNER) return w->Owner;
  TWnd* p = Find(w->Parent);
  if (p == nullptr) return 0;
  auto& l = p->Children;
  auto it = std::find(l.begin(), l.end(), Wnd);
  switch (Cmd) {
    case GW_HWNDFIRST: return l.front();
    case GW_HWNDLAST: return l.back();
    case GW_HWNDNEXT: return (it == l.end() || it + 1 == l.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == l.begin() || it == l.end()) ? 0 : *(it - 1);
    default: return 0;
  }
}

HWND GetAncestor(HWND Wnd, UINT Flags) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return 0;
  switch (Flags) {
    case GA_PARENT: return w->Parent;
    case GA_ROOT: return RootOf(Wnd);
    case GA_ROOTOWNER: {
      HWND r = RootOf(Wnd);
      // CreateWindowEx stores a top-level window as Owner, so each step lands on a root again. The
      // loop stops at the first window without an owner.
      while (TWnd* x = Find(r)) {
        if (x->Owner == 0) break;
        r = x->Owner;
      }
      return r;
    }
    default: return 0;
  }
}

HWND GetTopWindow(HWND Wnd) { return GetWindow(Wnd == 0 ? State().Desktop : Wnd, GW_CHILD); }

// A window is not its own child, and WS_CHILD is required besides a place in the subtree.
bool IsChild(HWND Parent, HWND Wnd) { return Parent != Wnd && IsSelfOrDescendant(Parent, Wnd) && Find(Wnd) != nullptr && (Find(Wnd)->Style & WS_CHILD); }

// Gives 0 for an unknown window or index, which can't be told from a field that holds 0.
std::intptr_t GetWindowLong(HWND Wnd, int Index) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return 0;
  switch (Index) {
    case GWL_STYLE: return w->Style;
    case GWL_EXSTYLE: return w->ExStyle;
    case GWL_ID: return w->Id;
    case GWL_USERDATA: return w->UserData;
    default: return 0;
  }
}

// Returns the old value. The client rectangle is not worked out again here: after a change of
// frame or scroll bar styles, SetWindowPos with SWP_FRAMECHANGED does that.
std::intptr_t SetWindowLong(HWND Wnd, int Index, std::intptr_t Value) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return 0;
  std::intptr_t old = GetWindowLong(Wnd, Index);
  switch (Index) {
    case GWL_STYLE: {
      // The visible bit is carried over from the old style. Showing and hiding belong to
      // SetWindowPos, which also repaints and moves activation.
      DWORD keep = w->Style & WS_VISIBLE;
      w->Style = (static_cast<DWORD>(Value) & ~WS_VISIBLE) | keep;
      SendMessage(Wnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), 0);
      break;
    }
    case GWL_EXSTYLE: {
      const bool wasLayered = IsLayered(*w);
      w->ExStyle = static_cast<DWORD>(Value);
      if (wasLayered != IsLayered(*w)) LayeringChanged(*w);
      SendMessage(Wnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_EXSTYLE), 0);
      break;
    }
    case GWL_ID: w->Id = Value; break;
    case GWL_USERDATA: w->UserData = Value; break;
    default: break;
  }
  return old;
}

UINT GetClassLong(HWND Wnd, int Index) {
  TWnd* w = Find(Wnd);
  return (w != nullptr && Index == GCL_STYLE) ? w->ClassStyle : 0;
}

String GetClassName(HWND Wnd) {
  TWnd* w = Find(Wnd);
  return w != nullptr ? w->ClassName : String();
}

WNDPROC GetWindowProc(HWND Wnd) {
  TWnd* w = Find(Wnd);
  return w != nullptr ? w->Proc : WNDPROC();
}

// The swap hands back the old procedure. The caller keeps it and passes messages on through
// CallWindowProc.
WNDPROC SetWindowProc(HWND Wnd, WNDPROC Proc) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return {};
  std::swap(w->Proc, Proc);
  return Proc;
}

// An empty procedure falls through to DefWindowProc, so a chain of replaced procedures can end in
// an empty one.
LRESULT CallWindowProc(const WNDPROC& Proc, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Proc) return Proc(Wnd, Msg, WParam, LParam);
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

bool SetWindowText(HWND Wnd, const String& Text) {
  return SendMessage(Wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str())) != 0;
}

// Here WM_GETTEXT carries a pointer to a String and not a character buffer with a length; a
// handler has to assign to it.
String GetWindowText(HWND Wnd) {
  String text;
  SendMessage(Wnd, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&text));
  return text;
}

bool GetWindowRect(HWND Wnd, TRect& R) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  R = ScreenRect(*w);
  return true;
}

// The origin is always 0, 0, so the right and bottom are the width and height.
bool GetClientRect(HWND Wnd, TRect& R) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  R = Rect(0, 0, w->Client.Width(), w->Client.Height());
  return true;
}

// Undoes DefaultClientRect for frame, edge and caption: a client area of 0, 0, 200, 100 with a
// thick frame and a caption becomes -4, -23, 204, 104. Scroll bars and the menu add nothing, so
// room for them is up to the caller.
bool AdjustWindowRectEx(TRect& R, DWORD Style, bool /*Menu*/, DWORD ExStyle) {
  TWnd probe;
  probe.Style = Style;
  probe.ExStyle = ExStyle;
  const int f = FrameWidth(probe) + EdgeWidth(probe);
  R.Left -= f;
  R.Right += f;
  R.Top -= f + CaptionHeight(probe);
  R.Bottom += f;
  return true;
}

// Adds the client origin, which ScreenToClient takes off again. P is left alone if the window
// isn't found.
bool ClientToScreen(HWND Wnd, TPoint& P) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  TPoint o = ClientOrigin(*w);
  P.X += o.X;
  P.Y += o.Y;
  return true;
}

bool ScreenToClient(HWND Wnd, TPoint& P) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  TPoint o = ClientOrigin(*w);
  P.X -= o.X;
  P.Y -= o.Y;
  return true;
}

// The points are changed in place. From a client origin of 104, 73 to one of 4, 23, each moves by
// 100, 50, and that shift is also returned, packed into one value.
int MapWindowPoints(HWND From, HWND To, TPoint* Points, unsigned Count) {
  TPoint a, b;
  if (TWnd* f = Find(From)) a = ClientOrigin(*f);
  if (TWnd* t = Find(To)) b = ClientOrigin(*t);
  int dx = a.X - b.X, dy = a.Y - b.Y;
  for (unsigned i = 0; i < Count; ++i) {
    Points[i].X += dx;
    Points[i].Y += dy;
  }
  return MAKELPARAM(dx, dy);
}

bool MoveWindow(HWND Wnd, int X, int Y, int Width, int Height, bool Repaint) {
  return SetWindowPos(Wnd, 0, X, Y, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0u : UINT(SWP_NOREDRAW)));
}

// Applies position, size, order and visibility in one go. The window may first edit the request in
// WM_WINDOWPOSCHANGING, and WM_WINDOWPOSCHANGED then reports the outcome. Returns false for the
// desktop, or if the window vanishes before the change is complete.
bool SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int CX, int CY, UINT Flags) {
  auto& s = State();
  TWnd* w = Find(Wnd);
  if (w == nullptr || Wnd == s.Desktop) return false;
  WINDOWPOS wp{Wnd, InsertAfter, X, Y, std::max(CX, 0), std::max(CY, 0), Flags};
  if (!(Flags & SWP_NOSENDCHANGING)) {
    SendMessage(Wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    w = Find(Wnd);
    if (w == nullptr) return false;
  }
  // The handler may have changed the flags as well as the numbers, so from here on wp counts and
  // not the arguments.
  Flags = wp.flags;
  // Taken before anything changes: these decide later what to repaint and which messages to send.
  bool wasShown = IsShown(*w);
  TRect oldScreen = ScreenRect(*w);
  TRect oldRect = w->Rect;
  TSize oldClient{w->Client.Width(), w->Client.Height()};
  TRect r = w->Rect;
  if (!(Flags & SWP_NOMOVE)) {
    r = Bounds(wp.x, wp.y, r.Width(), r.Height());
  }
  // The size is laid off from the corner set just above, so a move and a resize in one call don't
  // disturb each other.
  if (!(Flags & SWP_NOSIZE)) r.Right = r.Left + wp.cx, r.Bottom = r.Top + wp.cy;
  bool moved = r.Left != oldRect.Left || r.Top != oldRect.Top;
  bool sized = r.Width() != oldRect.Width() || r.Height() != oldRect.Height();
  w->Rect = r;
  // A plain move skips this, since Client is relative to the window and stays right.
  if (sized || (Flags & SWP_FRAMECHANGED)) {
    RecalcClient(*w, &wp);
    w = Find(Wnd);
    if (w == nullptr) return false;
  }
  bool zChanged = false;
  if (!(Flags & SWP_NOZORDER)) {
    // The sibling lists before and after are compared, so a reorder that changes nothing causes no
    // repaint.
    std::vector<HWND> before = Find(w->Parent)->Children;
    Reorder(*w, wp.hwndInsertAfter);
    zChanged = before != Find(w->Parent)->Children;
    // Reorder moved this window alone; BringToFront also lifts the windows it owns.
    if (IsTopLevel(*w) && (wp.hwndInsertAfter == HWND_TOP || wp.hwndInsertAfter == HWND_TOPMOST)) BringToFront(Wnd);
  }
  // If both flags are given, hiding wins because it is applied last.
  if (Flags & SWP_SHOWWINDOW) w->Style |= WS_VISIBLE;
  if (Flags & SWP_HIDEWINDOW) w->Style &= ~WS_VISIBLE;
  bool nowShown = IsShown(*w);
  // The old area is marked so that what lay beneath shows again, the new one so that the window
  // paints there. If either state is hidden, its area is left out.
  if (!(Flags & SWP_NOREDRAW) && (wasShown || nowShown) &&
      (moved || sized || zChanged || wasShown != nowShown || (Flags & SWP_FRAMECHANGED))) {
    if (wasShown) InvalidateScreenArea(oldScreen);
    if (nowShown) InvalidateScreenArea(ScreenRect(*w));
  }
  // A window that can't be seen must not go on holding the mouse, nor may any of its descendants.
  if (!nowShown) {
    if (IsSelfOrDescendant(Wnd, s.Capture)) ReleaseCapture();
    if (IsSelfOrDescendant(Wnd, s.TrackLeave)) s.TrackLeave = 0;
  }
  // From here wp describes what really happened. DefWindowProc reads the two flags to decide
  // whether WM_MOVE and WM_SIZE are due.
  wp.x = r.Left;
  wp.y = r.Top;
  wp.cx = r.Width();
  wp.cy = r.Height();
  if (!moved) wp.flags |= SWP_NOMOVE;
  // A frame change (a scroll bar shown or hidden) that resizes the client area counts as a
  // size change: the window hears WM_SIZE.
  bool clientSized = w->Client.Width() != oldClient.cx || w->Client.Height() != oldClient.cy;
  if (!sized && !clientSized) wp.flags |= SWP_NOSIZE;
  else wp.flags &= ~SWP_NOSIZE;
  SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  w = Find(Wnd);
  // Still true: the change was made, even though a handler then destroyed the window.
  if (w == nullptr) return true;
  // A maximized child keeps filling its parent's client area when that changes size: the
  // children of the MDI client area follow the main window.
  if (clientSized)
    for (HWND c : std::vector<HWND>(w->Children))
      if (TWnd* k = Find(c); k != nullptr && (k->Style & WS_MAXIMIZE) && !IsTopLevel(*k)) {
        TRect m = MaximizedRect(*k);
        SetWindowPos(c, 0, m.Left, m.Top, m.Width(), m.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      }
  w = Find(Wnd);
  if (w == nullptr) return true;
  if (IsTopLevel(*w)) {
    // This doesn't look at SWP_NOACTIVATE: a hidden window can't stay active, so activation moves
    // on in any case.
    if (wasShown && !nowShown && s.Active == Wnd) ActivateNextWindow(Wnd);
    // Activation on showing happens only on the step from hidden to shown, and not for a disabled
    // window.
    if (!wasShown && nowShown && !(Flags & SWP_NOACTIVATE) && !(w->Style & WS_DISABLED)) SetActiveWindow(Wnd);
  }
  return true;
}

bool BringWindowToTop(HWND Wnd) { return SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace {

// The window at a screen point below W (W contains it), following hit tests.
HWND HitWindow(HWND Wnd, TPoint P, int& HitCode) {
  // Returns 0 if no child takes the point; the caller then treats Wnd itself as the hit.
  TWnd* w = Find(Wnd);
  if (w == nullptr) return 0;
  // Front to back, so the front-most child wins. It is a copy because WM_NCHITTEST runs handlers
  // that may change the list.
  for (HWND c : std::vector<HWND>(w->Children)) {
    TWnd* k = Find(c);
    if (k == nullptr || !(k->Style & WS_VISIBLE) || !PtInRect(ScreenRect(*k), P)) continue;
    // The region counts from the window's top-left corner. A point in the rectangle but outside
    // the region falls through to the siblings behind.
    if (k->Region) {
      TRect sr = ScreenRect(*k);
      if (!k->Region->PtInRegion(P.X - sr.Left, P.Y - sr.Top)) continue;
    }
    if (k->Style & WS_DISABLED) {
      // A disabled child is part of its parent for the mouse; a disabled top-level window
      // (the owner of a modal form) takes nothing.
      if (IsTopLevel(*k)) {
        HitCode = HTERROR;
        return c;
      }
      // Ends the search instead of going on, so siblings behind a disabled child don't get the
      // point either.
      break;
    }
    int ht = static_cast<int>(SendMessage(c, WM_NCHITTEST, 0, PointToLParam(P)));
    // HTTRANSPARENT lets the next sibling behind have a try. The second test covers a window that
    // went away during the hit test.
    if (ht == HTTRANSPARENT || Find(c) == nullptr) continue;
    // Only a hit in the client area goes deeper. One on a frame, caption or scroll bar belongs to
    // this window.
    if (ht == HTCLIENT) {
      int sub = HTCLIENT;
      HWND deeper = HitWindow(c, P, sub);
      if (deeper != 0) {
        HitCode = sub;
        return deeper;
      }
    }
    HitCode = ht;
    return c;
  }
  return 0;
}

}  // namespace

namespace travel::ui {
// Always names a window: a point that no window takes falls to the desktop, as a client hit.
HWND HitTestScreen(TPoint P, int& HitCode) {
  HitCode = HTNOWHERE;
  HWND h = HitWindow(State().Desktop, P, HitCode);
  if (h == 0) {
    HitCode = HTCLIENT;
    return State().Desktop;
  }
  return h;
}
}  // namespace travel::ui

// HTERROR marks a disabled top-level window, which is reported here as no window at all.
HWND WindowFromPoint(TPoint P) {
  int ht;
  HWND h = HitTestScreen(P, ht);
  return ht == HTERROR ? 0 : h;
}

// P is in Parent's client coordinates. Looks one level deep and by rectangle alone, without hit
// tests, so hidden and disabled children count too. Outside the client area the result is 0.
HWND ChildWindowFromPoint(HWND Parent, TPoint P) {
  TWnd* w = Find(Parent);
  if (w == nullptr) return 0;
  TPoint sp = P;
  ClientToScreen(Parent, sp);
  for (HWND c : w->Children) {
    TWnd* k = Find(c);
    if (k != nullptr && PtInRect(ScreenRect(*k), sp)) return c;
  }
  return PtInRect(Rect(0, 0, w->Client.Width(), w->Client.Height()), P) ? Parent : 0;
}

// Returns whether the window's own visible bit was set before the call. It first sets the style
// and picks a target rectangle, then lets SetWindowPos carry out the change.
bool ShowWindow(HWND Wnd, int Cmd) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  bool wasVisible = (w->Style & WS_VISIBLE) != 0;
  bool child = !IsTopLevel(*w);
  if (Cmd == SW_HIDE) {
    if (!wasVisible) return false;
    SendMessage(Wnd, WM_SHOWWINDOW, 0, 0);
    SetWindowPos(Wnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return wasVisible;
  }
  // Children are never activated here, nor are windows shown with one of the commands listed.
  bool activate = !child && Cmd != SW_SHOWNA && Cmd != SW_SHOWNOACTIVATE && Cmd != SW_SHOWMINNOACTIVE && Cmd != SW_MINIMIZE;
  UINT flags = SWP_NOZORDER | SWP_FRAMECHANGED | (activate ? 0u : UINT(SWP_NOACTIVATE));
  TRect target = w->Rect;
  // Stays -1 if the command changes no minimized or maximized state; the extra WM_SIZE below is
  // then left out.
  int sizeType = -1;
  switch (Cmd) {
    case SW_SHOWMAXIMIZED:
      if (!(w->Style & WS_MAXIMIZE)) {
        // The restore rectangle is taken only from the normal placement. Going from minimized to
        // maximized keeps the one saved earlier.
        if (!(w->Style & WS_MINIMIZE)) w->RestoreRect = w->Rect;
        w->Style = (w->Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        target = MaximizedRect(*w);
        sizeType = SIZE_MAXIMIZED;
      }
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      if (!(w->Style & WS_MINIMIZE)) {
        // Remembers what to go back to: SW_RESTORE makes a window that was maximized before it was
        // minimized maximized again.
        w->RestoreMaximized = (w->Style & WS_MAXIMIZE) != 0;
        if (!(w->Style & WS_MAXIMIZE)) w->RestoreRect = w->Rect;
        w->Style = (w->Style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        target = MinimizedRect(*w);
        sizeType = SIZE_MINIMIZED;
      }
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      if (Cmd == SW_RESTORE && (w->Style & WS_MINIMIZE) && w->RestoreMaximized) {
        w->Style = (w->Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        w->RestoreMaximized = false;
        target = MaximizedRect(*w);
        sizeType = SIZE_MAXIMIZED;
        break;
      }
      // SW_SHOWNORMAL always comes here and skips the maximized step. A window already in its
      // normal state keeps its rectangle.
      if (w->Style & (WS_MAXIMIZE | WS_MINIMIZE)) {
        w->Style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        target = w->RestoreRect;
        sizeType = SIZE_RESTORED;
      }
      break;
    default: break;
  }
  if (!wasVisible) {
    SendMessage(Wnd, WM_SHOWWINDOW, 1, 0);
    if (Find(Wnd) == nullptr) return false;
  }
  // The Z order is left alone by these flags; coming to the front is the separate step after
  // activation.
  SetWindowPos(Wnd, 0, target.Left, target.Top, target.Width(), target.Height(), flags | SWP_SHOWWINDOW);
  w = Find(Wnd);
  if (w == nullptr) return wasVisible;
  if (sizeType >= 0)
    SendMessage(Wnd, WM_SIZE, static_cast<WPARAM>(sizeType), MAKELPARAM(w->Client.Width(), w->Client.Height()));
  if (activate && Find(Wnd) != nullptr) {
    SetActiveWindow(Wnd);
    BringToFront(Wnd);
  }
  return wasVisible;
}

bool IsWindowVisible(HWND Wnd) {
  TWnd* w = Find(Wnd);
  return w != nullptr && IsShown(*w);
}

bool IsIconic(HWND Wnd) {
  TWnd* w = Find(Wnd);
  return w != nullptr && (w->Style & WS_MINIMIZE);
}

bool IsZoomed(HWND Wnd) {
  TWnd* w = Find(Wnd);
  return w != nullptr && (w->Style & WS_MAXIMIZE);
}

// Returns whether the window was disabled before, not whether the call worked. If nothing changes,
// no message is sent.
bool EnableWindow(HWND Wnd, bool Enable) {
  auto& s = State();
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  bool wasDisabled = (w->Style & WS_DISABLED) != 0;
  if (wasDisabled == !Enable) return wasDisabled;
  if (!Enable) {
    // Sent while the window is still enabled, so it can end a drag or other mouse mode before it
    // is shut off.
    SendMessage(Wnd, WM_CANCELMODE);
    w = Find(Wnd);
    if (w == nullptr) return wasDisabled;
    w->Style |= WS_DISABLED;
    // A child that is disabled loses the focus, also when one of its descendants holds it. A
    // top-level window keeps it.
    if (IsSelfOrDescendant(Wnd, s.Focus) && !IsTopLevel(*w)) SetFocus(0);
    if (IsSelfOrDescendant(Wnd, s.Capture)) ReleaseCapture();
  } else {
    w->Style &= ~WS_DISABLED;
  }
  SendMessage(Wnd, WM_ENABLE, Enable ? 1 : 0, 0);
  if (TWnd* w2 = Find(Wnd); w2 != nullptr && IsShown(*w2)) InvalidateScreenArea(ScreenRect(*w2));
  return wasDisabled;
}

bool IsWindowEnabled(HWND Wnd) {
  TWnd* w = Find(Wnd);
  return w != nullptr && !(w->Style & WS_DISABLED);
}

// Painting.

bool InvalidateRect(HWND Wnd, const TRect* R, bool Erase) {
  // R is in client coordinates and null means the whole client area; handle 0 stands for the
  // desktop. A hidden window, or one with redrawing off, records nothing and the result is still
  // true. Once Erase has been asked for, it stays set until the window is painted or validated.
  TWnd* w = Find(Wnd == 0 ? State().Desktop : Wnd);
  if (w == nullptr) return false;
  if (!IsShown(*w) || w->NoRedraw) return true;
  TPoint o = ClientOrigin(*w);
  TRect area = R != nullptr ? *R : Rect(0, 0, w->Client.Width(), w->Client.Height());
  TRect clip;
  if (!IntersectRect(clip, area, Rect(0, 0, w->Client.Width(), w->Client.Height()))) return true;
  w->Update.Combine(w->Update, TRegion(clip), RGN_OR);
  w->HasUpdate = true;
  w->Erase = w->Erase || Erase;
  // Without WS_CLIPCHILDREN the parent paints over its children, so they paint again.
  if (!(w->Style & WS_CLIPCHILDREN)) {
    OffsetRect(clip, o.X, o.Y);
    for (HWND c : std::vector<HWND>(w->Children))
      if (TWnd* k = Find(c)) InvalidateTree(*k, clip, Erase);
  }
  return true;
}

bool ValidateRect(HWND Wnd, const TRect* R) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  if (R != nullptr) {
    // As long as part of the update region is left, the update and erase flags have to stay.
    w->Update.Combine(w->Update, TRegion(*R), RGN_DIFF);
    if (!w->Update.IsEmpty()) return true;
  }
  w->HasUpdate = false;
  w->Update = TRegion();
  w->Erase = false;
  // Only validating the whole window also cancels a pending repaint of the frame.
  if (R == nullptr) w->NcPaint = false;
  return true;
}

// Like InvalidateRect, but keeps the exact shape for the window itself. A null region means the
// whole client area.
bool InvalidateRgn(HWND Wnd, const TRegion* Rgn, bool Erase) {
  if (Rgn == nullptr) return InvalidateRect(Wnd, nullptr, Erase);
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  if (!IsShown(*w) || w->NoRedraw) return true;
  TRegion inside;
  inside.Combine(*Rgn, TRegion(Rect(0, 0, w->Client.Width(), w->Client.Height())), RGN_AND);
  if (inside.IsEmpty()) return true;
  w->Update.Combine(w->Update, inside, RGN_OR);
  w->HasUpdate = true;
  w->Erase = w->Erase || Erase;
  if (!(w->Style & WS_CLIPCHILDREN)) {
    // The children get the bounding box, which can cover more than the region: a few may repaint
    // without need, but none is missed.
    TRect box = inside.GetRgnBox();
    TPoint o = ClientOrigin(*w);
    OffsetRect(box, o.X, o.Y);
    for (HWND c : std::vector<HWND>(w->Children))
      if (TWnd* k = Find(c)) InvalidateTree(*k, box, Erase);
  }
  return true;
}

bool ValidateRgn(HWND Wnd, const TRegion* Rgn) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  if (Rgn == nullptr) return ValidateRect(Wnd, nullptr);
  w->Update.Combine(w->Update, *Rgn, RGN_DIFF);
  if (w->Update.IsEmpty()) {
    w->HasUpdate = false;
    w->Erase = false;
  }
  return true;
}

// GetUpdateRect is called for its erasing, and the box it fills is not used. That runs a handler,
// so the window and its region are read afresh afterwards.
int GetUpdateRgn(HWND Wnd, TRegion& Rgn, bool Erase) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return RGN_ERROR;
  TRect box;
  GetUpdateRect(Wnd, &box, Erase);
  w = Find(Wnd);
  Rgn = (w != nullptr && w->HasUpdate) ? w->Update : TRegion();
  return Rgn.Kind();
}

// Reports the box around the pending region without validating it. With Erase set, the background
// is erased now, and a nonzero answer to WM_ERASEBKGND clears the flag so that BeginPaint doesn't
// do it again.
bool GetUpdateRect(HWND Wnd, TRect* R, bool Erase) {
  TWnd* w = Find(Wnd);
  if (w == nullptr || !w->HasUpdate) {
    if (R != nullptr) *R = {};
    return false;
  }
  if (R != nullptr) *R = w->Update.GetRgnBox();
  if (Erase && w->Erase) {
    HDC dc = GetDC(Wnd);
    w->Erase = !SendMessage(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc));
    ReleaseDC(Wnd, dc);
  }
  return true;
}

// Sends WM_PAINT directly, parents before children, so that children end up on top of what the
// parent painted. Children are visited even if the parent has nothing to paint.
bool UpdateWindow(HWND Wnd) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  if (w->HasUpdate && IsShown(*w)) SendMessage(Wnd, WM_PAINT);
  if (TWnd* w2 = Find(Wnd)) {
    for (HWND c : std::vector<HWND>(w2->Children)) UpdateWindow(c);
  }
  return true;
}

bool RedrawWindow(HWND Wnd, const TRect* R, UINT Flags) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  if (Flags & RDW_INVALIDATE) {
    // InvalidateTree reaches the children even if the window has WS_CLIPCHILDREN, where
    // InvalidateRect would stop. It works in screen coordinates, hence the offset.
    if (Flags & RDW_ALLCHILDREN) {
      TRect area = R != nullptr ? *R : Rect(0, 0, w->Client.Width(), w->Client.Height());
      TPoint o = ClientOrigin(*w);
      OffsetRect(area, o.X, o.Y);
      InvalidateTree(*w, area, (Flags & RDW_ERASE) != 0);
    } else {
      InvalidateRect(Wnd, R, (Flags & RDW_ERASE) != 0);
    }
    if (Flags & RDW_FRAME) w->NcPaint = true;
  }
  if (Flags & RDW_VALIDATE) ValidateRect(Wnd, R);
  // Last, so that it paints what the flags above left pending. RDW_ERASENOW does a full update
  // here too.
  if (Flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(Wnd);
  return true;
}

// Paints a due frame, then hands out a device context limited to the update region and counts that
// region as painted. The overlays and the caret stay off the screen until EndPaint.
HDC BeginPaint(HWND Wnd, PAINTSTRUCT& PS) {
  PS = PAINTSTRUCT{};
  TWnd* w = Find(Wnd);
  if (w == nullptr) return nullptr;
  // Overlays come off before the caret, and EndPaint brings them back in the reverse order. The
  // early return below must undo both as well.
  SuspendScreenOverlays();
  SuspendCaret();
  if (w->NcPaint) {
    // Cleared before the message, so that a frame repaint asked for by the handler is kept for the
    // next time.
    w->NcPaint = false;
    SendMessage(Wnd, WM_NCPAINT, 1);
    w = Find(Wnd);
    if (w == nullptr) {
      ResumeCaret();
      ResumeScreenOverlays();
      return nullptr;
    }
  }
  // With nothing pending the limit is empty, so painting has no effect on the screen.
  TRegion limit = w->HasUpdate ? w->Update : TRegion();
  PS.rcPaint = limit.GetRgnBox();
  bool erase = w->Erase;
  // Cleared before any drawing: whatever is invalidated while the window paints starts a new
  // region and isn't lost.
  w->HasUpdate = false;
  w->Update = TRegion();
  w->Erase = false;
  TPoint o = ClientOrigin(*w);
  // The region is in client coordinates, and AcquireDC gets it in screen coordinates.
  limit.Offset(o.X, o.Y);
  PS.hdc = AcquireDC(Wnd, true, &limit);
  // An answer of 0 means the background was not erased. fErase then tells the painting code to do
  // it itself.
  PS.fErase = erase && SendMessage(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(PS.hdc)) == 0;
  return PS.hdc;
}

// Belongs to a BeginPaint that went before: without it the caret and the overlays would stay
// suspended.
bool EndPaint(HWND Wnd, const PAINTSTRUCT& PS) {
  if (PS.hdc != nullptr) ReleaseDC(Wnd, PS.hdc);
  ResumeCaret();
  ResumeScreenOverlays();
  return Find(Wnd) != nullptr;
}

namespace {
// Moves the pixels of Wnd's surface inside Dest (screen coordinates) from DX, DY back.
void MovePixels(const TWnd& Wnd, TRegion Dest, int DX, int DY) {
  TPoint origin;
  TPixelDC* surface = DrawingSurface(Wnd, origin);
  if (surface == nullptr) return;
  Dest.Offset(-origin.X, -origin.Y);
  // Only pixels of the surface move, to and from places on it.
  TRect inside = Rect(0, 0, surface->DeviceWidth(), surface->DeviceHeight());
  // Clipped twice: to the surface, and to the surface shifted by the scroll, so that the source
  // also lies on it. On a surface 100 wide with DX 10, targets run from 10 to 100 and are read
  // from 0 to 90.
  Dest.Combine(Dest, TRegion(inside), RGN_AND);
  OffsetRect(inside, DX, DY);
  Dest.Combine(Dest, TRegion(inside), RGN_AND);
  std::vector<std::uint32_t> row;
  for (const TRect& r : Dest.Rects()) {
    int w = r.Width();
    row.resize(static_cast<size_t>(w));
    // Rows are copied in the order that never reads a row already written.
    for (int i = 0; i < r.Height(); ++i) {
      int y = DY > 0 ? r.Bottom - 1 - i : r.Top + i;
      const std::uint32_t* src = surface->ScanLine(y - DY) + (r.Left - DX);
      // Goes through a buffer because source and target overlap in the same row when the scroll is
      // sideways.
      std::copy(src, src + w, row.begin());
      std::copy(row.begin(), row.end(), surface->ScanLine(y) + r.Left);
    }
  }
}
}  // namespace

int ScrollWindowEx(HWND Wnd, int DX, int DY, const TRect* Scroll, const TRect* Clip, TRect* Update, UINT Flags) {
  return ScrollWindowEx(Wnd, DX, DY, Scroll, Clip, nullptr, Update, Flags);
}

// With SW_SCROLLCHILDREN the child windows move and the whole area is repainted; otherwise the
// pixels are shifted and only what they uncover is left to paint. Returns the kind of the invalid
// region, which UpdateRgn and Update receive in client coordinates.
int ScrollWindowEx(HWND Wnd, int DX, int DY, const TRect* Scroll, const TRect* Clip, TRegion* UpdateRgn, TRect* Update,
                   UINT Flags) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return RGN_ERROR;
  TRect client = Rect(0, 0, w->Client.Width(), w->Client.Height());
  // The bits of the scroll rectangle move; only the clip rectangle changes. The moved bits
  // may land outside the scroll rectangle.
  TRect source = Scroll != nullptr ? *Scroll : client;
  IntersectRect(source, source, client);
  TRect clip = client;
  if (Clip != nullptr) IntersectRect(clip, clip, *Clip);
  TRect area;
  IntersectRect(area, source, clip);
  bool erase = (Flags & SW_ERASE) != 0;
  TRegion invalid;
  if (Flags & SW_SCROLLCHILDREN) {
    for (HWND c : std::vector<HWND>(w->Children)) {
      TWnd* k = Find(c);
      if (k == nullptr) continue;
      // Without a scroll rectangle all children move; with one, those whose top-left corner lies
      // in it. Redrawing is held back here because the area is marked as a whole afterwards.
      if (Scroll == nullptr || PtInRect(*Scroll, k->Rect.TopLeft()))
        SetWindowPos(c, 0, k->Rect.Left + DX, k->Rect.Top + DY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    // Children moved: the whole area paints again, children included.
    w = Find(Wnd);
    if (w == nullptr) return RGN_ERROR;
    invalid = TRegion(area);
    if (Flags & SW_INVALIDATE) {
      TRect all = area;
      TPoint o = ClientOrigin(*w);
      OffsetRect(all, o.X, o.Y);
      for (HWND c : std::vector<HWND>(w->Children))
        if (TWnd* k = Find(c)) InvalidateTree(*k, all, erase);
    }
  } else if (IsShown(*w) && !IsRectEmpty(area)) {
    // What the scroll touches: where the bits come from and where they go, within the clip.
    TRegion affected(source);
    TRect dest = source;
    OffsetRect(dest, DX, DY);
    affected.Combine(affected, TRegion(dest), RGN_OR);
    affected.Combine(affected, TRegion(clip), RGN_AND);
    // The pixels that stay visible move; what they uncover needs paint.
    TPoint o = ClientOrigin(*w);
    TRegion vis = VisibleRegion(*w, true, (w->Style & WS_CLIPCHILDREN) != 0);
    TRect clipScreen = clip;
    OffsetRect(clipScreen, o.X, o.Y);
    vis.Combine(vis, TRegion(clipScreen), RGN_AND);
    TRect areaScreen = area;
    OffsetRect(areaScreen, o.X, o.Y);
    // A pixel may move only if it is visible both where it is and where it lands. That is why vis
    // is applied once before the shift and once after it.
    TRegion moved;
    moved.Combine(vis, TRegion(areaScreen), RGN_AND);
    moved.Offset(DX, DY);
    moved.Combine(moved, vis, RGN_AND);
    // Overlays and the caret come off first, or their pixels would be carried along with the
    // scroll.
    SuspendScreenOverlays();
    SuspendCaret();
    MovePixels(*w, moved, DX, DY);
    ResumeCaret();
    ResumeScreenOverlays();
    moved.Offset(-o.X, -o.Y);
    invalid.Combine(affected, moved, RGN_DIFF);
    // What was waiting for paint where the bits came from moves with them.
    if (w->HasUpdate) {
      TRegion pending;
      // The pending part is cut out and shifted: a row waiting for paint at 50 waits at 40 after
      // DY -10. Leaving it at 50 would keep the unpainted pixels, which have moved, on the screen.
      pending.Combine(w->Update, TRegion(area), RGN_AND);
      w->Update.Combine(w->Update, affected, RGN_DIFF);
      if (!pending.IsEmpty()) {
        pending.Offset(DX, DY);
        pending.Combine(pending, TRegion(clip), RGN_AND);
        w->Update.Combine(w->Update, pending, RGN_OR);
      }
      w->HasUpdate = !w->Update.IsEmpty();
    }
  }
  if (UpdateRgn != nullptr) UpdateRgn->Combine(invalid, invalid, RGN_COPY);
  if (Update != nullptr) *Update = invalid.GetRgnBox();
  // Without SW_INVALIDATE nothing is marked, and the caller has to paint the returned area.
  if ((Flags & SW_INVALIDATE) && !invalid.IsEmpty()) InvalidateRgn(Wnd, &invalid, erase);
  return invalid.Kind();
}

// Default window procedure.

namespace {

// Tests the client area first, then the scroll bars, the caption with its buttons and at last the
// frame. P is in screen coordinates.
int NcHitTest(const TWnd& W, TPoint P) {
  TRect wr = ScreenRect(W);
  if (!PtInRect(wr, P)) return HTNOWHERE;
  TRect cr = W.Client;
  OffsetRect(cr, wr.Left, wr.Top);
  if (PtInRect(cr, P)) return HTCLIENT;
  // The bar lies just outside the client area, on the left or the right side.
  const int barLeft = (W.ExStyle & WS_EX_LEFTSCROLLBAR) ? cr.Left - GetSystemMetrics(SM_CXVSCROLL) : cr.Right;
  if ((W.Style & WS_VSCROLL) && P.X >= barLeft && P.X < barLeft + GetSystemMetrics(SM_CXVSCROLL) && P.Y >= cr.Top &&
      P.Y < cr.Bottom)
    return HTVSCROLL;
  if ((W.Style & WS_HSCROLL) && P.Y >= cr.Bottom && P.Y < cr.Bottom + GetSystemMetrics(SM_CYHSCROLL) && P.X >= cr.Left && P.X < cr.Right)
    return HTHSCROLL;
  int f = FrameWidth(W);
  int cap = CaptionHeight(W);
  if (cap > 0 && P.Y >= wr.Top + f && P.Y < wr.Top + f + cap && P.X >= wr.Left + f && P.X < wr.Right - f) {
    int btn = GetSystemMetrics((W.ExStyle & WS_EX_TOOLWINDOW) ? SM_CXSMSIZE : SM_CXSIZE);
    // For a thick frame with its right edge at 500 and buttons 18 wide, right is 494: close starts
    // at 476, maximize at 456 and minimize at 438. What lies further left is caption.
    int right = wr.Right - f - 2;
    if (W.Style & WS_SYSMENU) {
      if (P.X >= right - btn) return HTCLOSE;
      right -= btn + 2;
      // One of the two styles is enough to reserve both places, so both buttons can be hit.
      if (W.Style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
        if (P.X >= right - btn) return HTMAXBUTTON;
        right -= btn;
        if (P.X >= right - btn) return HTMINBUTTON;
      }
    }
    return HTCAPTION;
  }
  if ((W.Style & WS_THICKFRAME) && !(W.Style & WS_MAXIMIZE)) {
    bool l = P.X < wr.Left + f, r = P.X >= wr.Right - f, t = P.Y < wr.Top + f, b = P.Y >= wr.Bottom - f;
    // Corners before sides, because a point in a corner meets two of the conditions.
    if (t && l) return HTTOPLEFT;
    if (t && r) return HTTOPRIGHT;
    if (b && l) return HTBOTTOMLEFT;
    if (b && r) return HTBOTTOMRIGHT;
    if (l) return HTLEFT;
    if (r) return HTRIGHT;
    if (t) return HTTOP;
    if (b) return HTBOTTOM;
  }
  return HTBORDER;
}

HCURSOR CursorForHit(int Hit) {
  switch (Hit) {
    case HTLEFT:
    case HTRIGHT: return LoadCursor(IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM: return LoadCursor(IDC_SIZENS);
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return LoadCursor(IDC_SIZENWSE);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return LoadCursor(IDC_SIZENESW);
    default: return LoadCursor(IDC_ARROW);
  }
}

// Moving by the caption and sizing by the frame: a loop of its own that follows the mouse
// until the button is released (Esc puts the window back).
void TrackMoveSize(HWND Wnd, int Hit, TPoint Start) {
  TWnd* w = Find(Wnd);
  if (w == nullptr || (w->Style & WS_MAXIMIZE)) return;
  if (Hit != HTCAPTION && !(w->Style & WS_THICKFRAME)) return;
  if (IsTopLevel(*w)) SetActiveWindow(Wnd);
  // Each step is worked out from this rectangle and the whole distance from Start, so rounding at
  // the limits can't add up, and Esc has something to return to.
  TRect start = w->Rect;
  // With the capture the mouse is followed outside the window too. Losing it, for whatever reason,
  // ends the loop.
  SetCapture(Wnd);
  SendMessage(Wnd, WM_ENTERSIZEMOVE);
  int minW = GetSystemMetrics(SM_CXMINTRACK), minH = GetSystemMetrics(SM_CYMINTRACK);
  for (;;) {
    if (GetCapture() != Wnd || Find(Wnd) == nullptr) break;
    MSG m;
    if (!GetMessage(m, 0, 0, 0)) {
      // The quit message was taken by this inner loop, so it is posted again for the outer one.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.message == WM_MOUSEMOVE) {
      int dx = m.pt.X - Start.X, dy = m.pt.Y - Start.Y;
      TRect r = start;
      if (Hit == HTCAPTION) {
        OffsetRect(r, dx, dy);
      } else {
        // The opposite edge stays put and the size never falls below the minimum. With edges at
        // 100 and 300 and a minimum width of 112, dragging the left edge by 150 stops at 188.
        if (Hit == HTLEFT || Hit == HTTOPLEFT || Hit == HTBOTTOMLEFT) r.Left = std::min(r.Left + dx, r.Right - minW);
        if (Hit == HTRIGHT || Hit == HTTOPRIGHT || Hit == HTBOTTOMRIGHT) r.Right = std::max(r.Right + dx, r.Left + minW);
        if (Hit == HTTOP || Hit == HTTOPLEFT || Hit == HTTOPRIGHT) r.Top = std::min(r.Top + dy, r.Bottom - minH);
        if (Hit == HTBOTTOM || Hit == HTBOTTOMLEFT || Hit == HTBOTTOMRIGHT) r.Bottom = std::max(r.Bottom + dy, r.Top + minH);
      }
      SetWindowPos(Wnd, 0, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    if (m.message == WM_LBUTTONUP) break;
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      SetWindowPos(Wnd, 0, start.Left, start.Top, start.Width(), start.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    // Swallowed, so that other buttons and released keys trigger nothing during the drag.
    if (m.message == WM_RBUTTONDOWN || m.message == WM_RBUTTONUP || m.message == WM_KEYUP) continue;
    TranslateMessage(m);
    DispatchMessage(m);
  }
  if (GetCapture() == Wnd) ReleaseCapture();
  // Sent on each way out of the loop as long as the window exists, to match WM_ENTERSIZEMOVE.
  if (Find(Wnd) != nullptr) SendMessage(Wnd, WM_EXITSIZEMOVE);
}

}  // namespace

LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return 0;
  LRESULT result = 0;
  // Scroll bar controls get the message first; if they handle it, their result stands.
  if (ScrollBarControlProc(Wnd, Msg, WParam, LParam, result)) return result;
  bool child = !IsTopLevel(*w) && Wnd != State().Desktop;
  switch (Msg) {
    case WM_NCCREATE: return 1;
    case WM_NCCALCSIZE: {
      auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(LParam);
      if (p != nullptr) p->rgrc[0] = DefaultClientRect(*w, p->rgrc[0]);
      return 0;
    }
    case WM_NCHITTEST: return NcHitTest(*w, LParamToPoint(LParam));
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(LParam);
      if (wp == nullptr) return 0;
      // WM_SIZE and WM_MOVE for a SetWindowPos call come from here. A procedure that handles
      // WM_WINDOWPOSCHANGED without passing it on gets neither by this way.
      if (!(wp->flags & SWP_NOSIZE)) {
        int type = (w->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (w->Style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendMessage(Wnd, WM_SIZE, static_cast<WPARAM>(type), MAKELPARAM(w->Client.Width(), w->Client.Height()));
      }
      if (!(wp->flags & SWP_NOMOVE) && (w = Find(Wnd)) != nullptr)
        SendMessage(Wnd, WM_MOVE, 0, MAKELPARAM(w->Rect.Left + w->Client.Left, w->Rect.Top + w->Client.Top));
      return 0;
    }
    // Destroys without asking. A window that wants to confirm or just hide handles WM_CLOSE
    // itself.
    case WM_CLOSE: DestroyWindow(Wnd); return 0;
    case WM_SYSCOMMAND:
      // The low four bits are not part of the command and are masked off before comparing.
      switch (WParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(Wnd, WM_CLOSE); break;
        case SC_MAXIMIZE: ShowWindow(Wnd, SW_SHOWMAXIMIZED); break;
        case SC_MINIMIZE: ShowWindow(Wnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(Wnd, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_NCLBUTTONDOWN:
      switch (static_cast<int>(WParam)) {
        case HTCAPTION:
        case HTLEFT: case HTRIGHT: case HTTOP: case HTBOTTOM:
        case HTTOPLEFT: case HTTOPRIGHT: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
          TrackMoveSize(Wnd, static_cast<int>(WParam), LParamToPoint(LParam));
          break;
        // Posted and not sent, so the handling of the mouse press is finished before the window
        // closes or changes its size.
        case HTCLOSE: PostMessage(Wnd, WM_SYSCOMMAND, SC_CLOSE, LParam); break;
        case HTMAXBUTTON: PostMessage(Wnd, WM_SYSCOMMAND, IsZoomed(Wnd) ? SC_RESTORE : SC_MAXIMIZE, LParam); break;
        case HTMINBUTTON: PostMessage(Wnd, WM_SYSCOMMAND, SC_MINIMIZE, LParam); break;
        case HTVSCROLL: TrackScrollBar(Wnd, SB_VERT, LParamToPoint(LParam)); break;
        case HTHSCROLL: TrackScrollBar(Wnd, SB_HORZ, LParamToPoint(LParam)); break;
        default: break;
      }
      return 0;
    case WM_NCLBUTTONDBLCLK:
      // A quick second press on a bar is one more press.
      if (WParam == HTVSCROLL || WParam == HTHSCROLL) {
        TrackScrollBar(Wnd, WParam == HTVSCROLL ? SB_VERT : SB_HORZ, LParamToPoint(LParam));
        return 0;
      }
      if (WParam == HTCAPTION && (w->Style & WS_MAXIMIZEBOX))
        PostMessage(Wnd, WM_SYSCOMMAND, IsZoomed(Wnd) ? SC_RESTORE : SC_MAXIMIZE, LParam);
      return 0;
    case WM_SYSKEYDOWN:
      if (WParam == VK_F4 && (LParam & KF_ALTDOWN_LPARAM)) PostMessage(RootOf(Wnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      else if (WParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) SendMessage(Wnd, WM_CONTEXTMENU, Wnd, MAKELPARAM(-1, -1));
      else if (WParam == VK_F10) SendMessage(RootOf(Wnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSKEYUP:
      // Alt pressed and let go on its own enters the menu bar.
      if ((WParam == VK_MENU || WParam == VK_LMENU || WParam == VK_RMENU) && State().MenuKeyAlone) {
        State().MenuKeyAlone = false;
        SendMessage(RootOf(Wnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // Alt+letter that no control took opens the menu bar's item with that accelerator.
      if (WParam > ' ') SendMessage(RootOf(Wnd), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(WParam));
      return 0;
    case WM_KEYDOWN:
      // The menu key asks for the context menu at the focus (-1, -1).
      if (WParam == VK_APPS) SendMessage(Wnd, WM_CONTEXTMENU, Wnd, MAKELPARAM(-1, -1));
      return 0;
    case WM_RBUTTONUP: {
      TPoint p = LParamToPoint(LParam);
      // WM_CONTEXTMENU carries screen coordinates, while the button message has client ones.
      ClientToScreen(Wnd, p);
      SendMessage(Wnd, WM_CONTEXTMENU, Wnd, PointToLParam(p));
      return 0;
    }
    case WM_SETCURSOR: {
      // The parent is asked first, and through it its own parents. A nonzero answer means the
      // cursor is settled.
      if (child && SendMessage(w->Parent, WM_SETCURSOR, WParam, LParam) != 0) return 1;
      // The hit code sits in the low word and can be negative, as HTERROR is, so it is read as a
      // signed 16-bit number.
      int hit = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(LParam)));
      if (hit == HTERROR) return 0;
      SetCursor(CursorForHit(hit));
      return 1;
    }
    case WM_MOUSEACTIVATE:
      if (child) {
        LRESULT r = SendMessage(w->Parent, WM_MOUSEACTIVATE, WParam, LParam);
        if (r != 0) return r;
      }
      return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
      // A window that doesn't scroll hands the wheel to its parent, so it climbs until one takes
      // it or the top-level window is reached.
      if (WheelScroll(Wnd, GET_WHEEL_DELTA_WPARAM(WParam))) return 1;
      if (child) return SendMessage(w->Parent, Msg, WParam, LParam);
      return 0;
    case WM_CONTEXTMENU:
      if (child) return SendMessage(w->Parent, Msg, WParam, LParam);
      return 0;
    case WM_ACTIVATE:
      // The focus is set only if it isn't already somewhere inside the window. A nonzero high word
      // means the window is minimized, and then it is left alone.
      if (LOWORD(WParam) != WA_INACTIVE && HIWORD(WParam) == 0 && !IsSelfOrDescendant(Wnd, State().Focus)) SetFocus(Wnd);
      return 0;
    case WM_NCACTIVATE:
      w->NcActive = WParam != 0;
      if (IsShown(*w)) DefaultNcPaint(Wnd);
      return 1;
    case WM_ERASEBKGND:
      DefaultErase(Wnd, reinterpret_cast<HDC>(WParam));
      return 1;
    case WM_NCPAINT:
      DefaultNcPaint(Wnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // A window that paints nothing itself still has to go through this pair: it erases the
      // background and empties the update region, which would otherwise stay pending.
      BeginPaint(Wnd, ps);
      EndPaint(Wnd, ps);
      return 0;
    }
    case WM_CANCELMODE:
      if (State().Capture == Wnd) ReleaseCapture();
      return 0;
    case WM_SETREDRAW:
      // Off: the window draws nothing and takes no invalidation until it is on again; the
      // caller then invalidates what changed.
      w->NoRedraw = WParam == 0;
      // Drops what was already waiting, the frame included.
      if (w->NoRedraw) ValidateRect(Wnd, nullptr);
      return 0;
    case WM_SETTEXT:
      w->Text = LParam != 0 ? String(reinterpret_cast<const char*>(LParam)) : String();
      if (!child) w->NcPaint = true;
      return 1;
    case WM_GETTEXT:
      if (LParam != 0) *reinterpret_cast<String*>(LParam) = w->Text;
      return static_cast<LRESULT>(w->Text.size());
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->Text.size());
    default: return 0;
  }
}

// Cursors.

namespace {
const struct {
  unsigned Id;
  const char* Name;
} kStandardCursors[] = {
    {IDC_ARROW, "arrow"},     {IDC_IBEAM, "ibeam"},       {IDC_WAIT, "wait"},         {IDC_CROSS, "cross"},
    {IDC_UPARROW, "uparrow"}, {IDC_SIZE, "size"},         {IDC_ICON, "icon"},         {IDC_SIZENWSE, "sizenwse"},
    {IDC_SIZENESW, "sizenesw"}, {IDC_SIZEWE, "sizewe"},   {IDC_SIZENS, "sizens"},     {IDC_SIZEALL, "sizeall"},
    {IDC_NO, "no"},           {IDC_HAND, "hand"},         {IDC_APPSTARTING, "appstarting"}, {IDC_HELP, "help"},
};
// Handles for cursors loaded by name are this base plus their index in the list: the first is
// 0x10000, the second 0x10001. Standard cursors use their Id as the handle.
constexpr HCURSOR kNamedCursorBase = 0x10000;
}  // namespace

HCURSOR LoadCursor(unsigned Id) {
  for (auto& c : kStandardCursors)
    if (c.Id == Id) return Id;
  return 0;
}

// The same name gives the same handle each time. New names go at the end, so handles given out
// earlier keep their index.
HCURSOR LoadCursorByName(const String& Name) {
  auto& names = State().NamedCursors;
  auto it = std::find(names.begin(), names.end(), Name);
  if (it != names.end()) return kNamedCursorBase + static_cast<HCURSOR>(it - names.begin());
  names.push_back(Name);
  return kNamedCursorBase + static_cast<HCURSOR>(names.size() - 1);
}

String CursorName(HCURSOR Cursor) {
  for (auto& c : kStandardCursors)
    if (c.Id == Cursor) return c.Name;
  auto& names = State().NamedCursors;
  if (Cursor >= kNamedCursorBase && Cursor - kNamedCursorBase < names.size()) return names[Cursor - kNamedCursorBase];
  return String();
}

// The backend is told only if the cursor really changes, so setting the same one on every mouse
// move costs nothing there.
HCURSOR SetCursor(HCURSOR Cursor) {
  auto& s = State();
  HCURSOR old = s.Cursor;
  if (old != Cursor) {
    s.Cursor = Cursor;
    if (s.Backend) s.Backend->CursorChanged(Cursor);
  }
  return old;
}

HCURSOR GetCursor() { return State().Cursor; }

// Caret.

namespace travel::ui {

namespace {
// Inverts the caret's pixels (drawing it and taking it off again are the same).
void InvertCaret() {
  auto& c = State().Caret;
  // Marks over every window may cover the caret: they come off while it changes.
  SuspendScreenOverlays();
  if (HDC dc = GetDC(c.Wnd); dc != nullptr) {
    // At least one pixel wide, so the caret can't vanish. Drawn flips only if a device context was
    // obtained and the pixels were really inverted.
    dc->InvertRect(Bounds(c.Pos.X, c.Pos.Y, std::max(c.Width, 1), c.Height));
    ReleaseDC(c.Wnd, dc);
    c.Drawn = !c.Drawn;
  }
  ResumeScreenOverlays();
}

// Brings the screen in line with what the caret should look like.
void SyncCaret() {
  auto& c = State().Caret;
  TWnd* w = Find(c.Wnd);
  // Drawn must match this wish: the window exists and is shown, no hide is outstanding and nothing
  // has suspended the caret.
  bool want = w != nullptr && c.HideCount <= 0 && c.Suspended == 0 && IsShown(*w);
  // Inverting when the state is already right would do the opposite, so it runs only on a
  // difference. If the window is gone, there are no pixels left to change and only the flag is
  // reset.
  if (want != c.Drawn && (w != nullptr || !want)) {
    if (w != nullptr) InvertCaret();
    else c.Drawn = false;
  }
}
}  // namespace

// Calls nest. Only the first takes the caret off, and only the matching last ResumeCaret puts it
// back.
void SuspendCaret() {
  auto& c = State().Caret;
  if (c.Suspended++ == 0) SyncCaret();
}

void ResumeCaret() {
  auto& c = State().Caret;
  // A resume without a suspend is ignored, so the count can't fall below 0.
  if (c.Suspended > 0 && --c.Suspended == 0) SyncCaret();
}

namespace {
// Asked just before each call in the two loops below, so an overlay removed by an earlier callback
// isn't called any more.
bool HasOverlay(int Token) {
  const auto& all = State().Overlays;
  return std::any_of(all.begin(), all.end(), [&](const TScreenOverlay& o) { return o.Token == Token; });
}
}  // namespace

// Overlays come off in the reverse of the order they are shown in, so overlapping ones restore
// what lay beneath them correctly. Nested calls only count.
void SuspendScreenOverlays() {
  auto& s = State();
  if (s.OverlaysSuspended++ != 0) return;
  // A mark may remove itself or another while it is called: the list is taken as it was.
  const std::vector<TScreenOverlay> overlays = s.Overlays;
  for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
    if (it->Hide && HasOverlay(it->Token)) it->Hide();
}

void ResumeScreenOverlays() {
  auto& s = State();
  if (s.OverlaysSuspended == 0 || --s.OverlaysSuspended != 0) return;
  const std::vector<TScreenOverlay> overlays = s.Overlays;
  for (const TScreenOverlay& o : overlays)
    if (o.Show && HasOverlay(o.Token)) o.Show();
}

}  // namespace travel::ui

// Stores the pair and returns the token that RemoveScreenOverlay needs. Neither callback is called
// here.
int AddScreenOverlay(std::function<void()> Hide, std::function<void()> Show) {
  auto& s = State();
  const int token = s.NextOverlayToken++;
  s.Overlays.push_back({token, std::move(Hide), std::move(Show)});
  return token;
}

void RemoveScreenOverlay(int Token) {
  auto& all = State().Overlays;
  all.erase(std::remove_if(all.begin(), all.end(), [&](const TScreenOverlay& o) { return o.Token == Token; }), all.end());
}

bool CreateCaret(HWND Wnd, int Width, int Height) {
  if (Find(Wnd) == nullptr) return false;
  DestroyCaret();
  auto& c = State().Caret;
  // The suspend count outlives the old caret. If a caret is replaced during painting, the later
  // ResumeCaret still has to find its count.
  int suspended = c.Suspended;
  c = TCaret{};
  c.Suspended = suspended;
  c.Wnd = Wnd;
  // A size of 0 or less falls back to the border width, 1 pixel.
  c.Width = Width > 0 ? Width : GetSystemMetrics(SM_CXBORDER);
  c.Height = Height > 0 ? Height : GetSystemMetrics(SM_CYBORDER);
  return true;
}

bool DestroyCaret() {
  auto& c = State().Caret;
  if (c.Wnd == 0) return false;
  // Counting as hidden makes SyncCaret take the pixels off while the window and position are still
  // known; after the reset below they could not be found.
  c.HideCount = 1;
  SyncCaret();
  int suspended = c.Suspended;
  c = TCaret{};
  c.Suspended = suspended;
  return true;
}

bool SetCaretPos(int X, int Y) {
  auto& c = State().Caret;
  if (c.Wnd == 0) return false;
  bool drawn = c.Drawn;
  // Taken off at the old place before Pos changes. Inverting at the new place would leave the old
  // mark behind.
  if (drawn) InvertCaret();
  c.Pos = {X, Y};
  SyncCaret();
  return true;
}

bool GetCaretPos(TPoint& P) {
  P = State().Caret.Pos;
  return State().Caret.Wnd != 0;
}

// Takes back one HideCaret: after two hides, two shows are needed. Handle 0 means whichever window
// has the caret, and any other window is refused.
bool ShowCaret(HWND Wnd) {
  auto& c = State().Caret;
  if (c.Wnd == 0 || (Wnd != 0 && Wnd != c.Wnd)) return false;
  if (c.HideCount > 0) --c.HideCount;
  SyncCaret();
  return true;
}

bool HideCaret(HWND Wnd) {
  auto& c = State().Caret;
  if (c.Wnd == 0 || (Wnd != 0 && Wnd != c.Wnd)) return false;
  ++c.HideCount;
  SyncCaret();
  return true;
}

// Leaves suspension out, so the answer stays true while the caret is off the screen only for
// painting.
bool IsCaretVisible() {
  auto& c = State().Caret;
  TWnd* w = Find(c.Wnd);
  return w != nullptr && c.HideCount <= 0 && IsShown(*w);
}

// Metrics.

int GetSystemMetrics(int Index) {
  // The frame, caption and scroll bar sizes are constants that the client area, hit tests and
  // maximized rectangle above are built on; changing one moves them all. The screen size comes
  // from the backend.
  auto& s = State();
  TSize screen = s.Backend ? s.Backend->ScreenSize() : TSize{};
  switch (Index) {
    case SM_CXSCREEN: return screen.cx;
    case SM_CYSCREEN: return screen.cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXFULLSCREEN: return screen.cx;
    // The screen height less one caption of 19.
    case SM_CYFULLSCREEN: return screen.cy - 19;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 16;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE: return 15;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return 18;
    // The work area plus a frame of 4 on both sides: 800 gives 808, which agrees with
    // MaximizedRect for a thick frame.
    case SM_CXMAXIMIZED: return GetMonitorWorkArea({}).Width() + 8;
    case SM_CYMAXIMIZED: return GetMonitorWorkArea({}).Height() + 8;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_CMONITORS: return 1;
    default: return 0;
  }
}

// PV must point to the type that the action writes: a TRect for the work area, a UINT for the
// wheel lines. A null pointer there, or an action not listed, gives false.
bool SystemParametersInfo(UINT Action, UINT Param, void* PV) {
  auto& s = State();
  switch (Action) {
    case SPI_GETWORKAREA:
      if (PV == nullptr) return false;
      *static_cast<TRect*>(PV) = GetMonitorWorkArea({});
      return true;
    case SPI_GETWHEELSCROLLLINES:
      if (PV == nullptr) return false;
      *static_cast<UINT*>(PV) = s.WheelLines;
      return true;
    case SPI_SETWHEELSCROLLLINES: s.WheelLines = Param; return true;
    case SPI_SETDOUBLECLICKTIME: return SetDoubleClickTime(Param);
    default: return false;
  }
}

// There is a single work area, so the point makes no difference.
TRect GetMonitorWorkArea(TPoint P) {
  (void)P;
  auto& s = State();
  return s.Backend ? s.Backend->WorkArea() : TRect{};
}

void MessageBeep(UINT Type) {
  (void)Type;
  if (TBackend* b = Backend()) b->Beep();
}
