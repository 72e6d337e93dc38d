// Scroll bars in the classic look: a window's own bars beside its client area and the
// "SCROLLBAR" control window, their numbers (SCROLLINFO), drawing, and the mouse tracking
// that turns presses, holds and thumb drags into WM_HSCROLL / WM_VSCROLL.
#include <algorithm>
#include <memory>

#include "platform/gfx/Colors.h"
#include "platform/ui/WindowState.h"

namespace travel::ui {

namespace {

// The order matters: GetScrollBarInfo uses these values as indexes into rgstate, where entry 1 is
// the first arrow and entry 5 the last. spNone must stay 0, the value Pressed is reset to when
// nothing is held.
enum TScrollPart { spNone, spLineUp, spPageUp, spThumb, spPageDown, spLineDown };

constexpr std::uintptr_t kScrollTimer = 0xFFF0;  // the tracking loop's own timer
// A press shorter than this gives a single step; later repeats follow at kScrollRepeatMs.
constexpr UINT kScrollFirstRepeatMs = 400;
constexpr UINT kScrollRepeatMs = 50;
// In pixels. Layout raises a smaller thumb to this length, and drops the thumb when the track is
// no longer than it.
constexpr int kMinThumb = 8;

// The result points into the window's own record, so it must be fetched again after anything that
// can run handlers or destroy the window. It is null for SB_CTL on a window of another class and
// for SB_BOTH.
TScrollData* DataOf(TWnd& W, int Bar) {
  switch (Bar) {
    case SB_HORZ: return &W.HScroll;
    case SB_VERT: return &W.VScroll;
    case SB_CTL: return W.ClassName == "SCROLLBAR" ? &W.CtlScroll : nullptr;
    default: return nullptr;
  }
}

bool IsVertical(const TWnd& W, int Bar) { return Bar == SB_VERT || (Bar == SB_CTL && (W.Style & SBS_VERT)); }

// The highest position: the page's last line sits on the range's end.
int MaxPos(const TScrollData& D) {
  // With range 0..99 and page 10 the result is 99 - 9 = 90. Pages 0 and 1 both give Max, and the
  // sum is done in 64 bits because Page is unsigned and the range can span all of int.
  long long m = static_cast<long long>(D.Max) - std::max<long long>(static_cast<long long>(D.Page) - 1, 0);
  return static_cast<int>(std::max<long long>(m, D.Min));
}

// Something to scroll: the range holds more than a page.
bool Scrollable(const TScrollData& D) {
  // Range 0..9 holds ten positions: page 10 gives 9 >= 10, nothing to scroll, while page 9 gives 9
  // >= 9. A page of 0 counts as 1, so a range of one position never scrolls.
  return static_cast<long long>(D.Max) - D.Min >= std::max<long long>(D.Page, 1);
}

// Expects Max >= Min, which SetScrollInfo ensures. The page is cut to the range first because
// MaxPos, the upper limit for both positions, depends on it.
void Clamp(TScrollData& D) {
  long long range = static_cast<long long>(D.Max) - D.Min + 1;
  if (static_cast<long long>(D.Page) > range) D.Page = static_cast<UINT>(range);
  D.Pos = std::clamp(D.Pos, D.Min, MaxPos(D));
  D.TrackPos = std::clamp(D.TrackPos, D.Min, MaxPos(D));
}

// The bar's rectangle in window coordinates (empty when the window has none).
TRect BarRect(const TWnd& W, int Bar) {
  const TRect& c = W.Client;
  if (Bar == SB_VERT) {
    if (!(W.Style & WS_VSCROLL)) return TRect{};
    // A right-to-left window keeps its vertical bar at its left edge.
    const int left = (W.ExStyle & WS_EX_LEFTSCROLLBAR) ? c.Left - GetSystemMetrics(SM_CXVSCROLL) : c.Right;
    return Rect(left, c.Top, left + GetSystemMetrics(SM_CXVSCROLL), c.Bottom);
  }
  if (Bar == SB_HORZ) return (W.Style & WS_HSCROLL) ? Rect(c.Left, c.Bottom, c.Right, c.Bottom + GetSystemMetrics(SM_CYHSCROLL)) : TRect{};
  // A scroll bar control fills its whole client area.
  return c;
}

// Where the parts of a bar lie; all rectangles in the coordinates of R.
struct TScrollBarLayout {
  bool Vertical = true;
  TRect Up, Down, Track, Thumb;
  bool HasThumb = false;
  int TrackStart = 0, TrackLen = 0, ThumbLen = 0;
};

// Cuts the stretch From..To out of R along the scrolling direction, keeping R's full thickness.
TRect Along(bool Vertical, const TRect& R, int From, int To) {
  return Vertical ? Rect(R.Left, From, R.Right, To) : Rect(From, R.Top, To, R.Bottom);
}

// Shared by drawing, hit testing and GetScrollBarInfo, so all agree on the geometry. Example: a
// vertical bar 16 wide and 200 high at 0, range 0..99, page 10, position 45. The arrows take 16
// each, the track runs 16..184 (168 long), the thumb is 168 * 10 / 100 = 16 long, and its offset
// is 45 * 152 / 90 = 76, so it lies at 92..108.
TScrollBarLayout Layout(const TRect& R, bool Vertical, const TScrollData& D, bool Enabled) {
  TScrollBarLayout l;
  l.Vertical = Vertical;
  int start = Vertical ? R.Top : R.Left;
  int len = Vertical ? R.Height() : R.Width();
  int thick = Vertical ? R.Width() : R.Height();
  // On a short bar the arrows share the length: 20 long and 16 thick gives two arrows of 10 and no
  // track.
  int arrow = std::min(thick, len / 2);
  l.Up = Along(Vertical, R, start, start + arrow);
  l.Down = Along(Vertical, R, start + len - arrow, start + len);
  l.TrackStart = start + arrow;
  l.TrackLen = std::max(0, len - 2 * arrow);
  l.Track = Along(Vertical, R, l.TrackStart, l.TrackStart + l.TrackLen);
  // Leaving here keeps HasThumb false but the arrows and track filled in, so the bar can still be
  // drawn, and HitPart finds only the arrows.
  if (!Enabled || D.Disabled == ESB_DISABLE_BOTH || !Scrollable(D)) return l;
  long long range = static_cast<long long>(D.Max) - D.Min + 1;
  // Without a page there is no proportion to show, so the thumb takes the system's standard
  // length.
  int thumb = D.Page == 0 ? GetSystemMetrics(Vertical ? SM_CYVTHUMB : SM_CXHTHUMB)
                          : static_cast<int>(static_cast<long long>(l.TrackLen) * D.Page / range);
  thumb = std::max(thumb, kMinThumb);
  // A thumb that fills the track would have no room to move, so none is shown.
  if (thumb >= l.TrackLen) return l;
  // During a drag the thumb follows TrackPos, so it stays with the mouse even when the owner
  // doesn't update Pos.
  int pos = D.Tracking ? D.TrackPos : D.Pos;
  long long span = static_cast<long long>(MaxPos(D)) - D.Min;
  int offset = span <= 0 ? 0 : static_cast<int>((static_cast<long long>(pos) - D.Min) * (l.TrackLen - thumb) / span);
  l.HasThumb = true;
  l.ThumbLen = thumb;
  l.Thumb = Along(Vertical, R, l.TrackStart + offset, l.TrackStart + offset + thumb);
  return l;
}

// The position that puts the thumb's leading edge at an offset into the track.
int PosForThumb(const TScrollBarLayout& L, const TScrollData& D, int Offset) {
  int room = L.TrackLen - L.ThumbLen;
  if (room <= 0) return D.Min;
  Offset = std::clamp(Offset, 0, room);
  long long span = static_cast<long long>(MaxPos(D)) - D.Min;
  // Inverse of Layout's offset, rounded to the nearest position by adding half the room. In the
  // example there, offset 76 gives (90 * 76 + 76) / 152 = 45 again, and offset 77 gives 46.
  return static_cast<int>(D.Min + (span * Offset + room / 2) / room);
}

// Without a thumb the track answers spNone, since there is no side to page towards. The pixel at
// the thumb's far edge already counts as the page part after it.
int HitPart(const TScrollBarLayout& L, TPoint P) {
  if (PtInRect(L.Up, P)) return spLineUp;
  if (PtInRect(L.Down, P)) return spLineDown;
  if (!PtInRect(L.Track, P) || !L.HasThumb) return spNone;
  int a = L.Vertical ? P.Y : P.X;
  int t0 = L.Vertical ? L.Thumb.Top : L.Thumb.Left, t1 = L.Vertical ? L.Thumb.Bottom : L.Thumb.Right;
  if (a < t0) return spPageUp;
  if (a >= t1) return spPageDown;
  return spThumb;
}

// spThumb has no case because TrackScrollBar reports a drag with SB_THUMBTRACK and
// SB_THUMBPOSITION itself.
int CodeOf(int Part) {
  switch (Part) {
    case spLineUp: return SB_LINEUP;
    case spLineDown: return SB_LINEDOWN;
    case spPageUp: return SB_PAGEUP;
    case spPageDown: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
  }
}

// The classic track: a checkerboard of the highlight and the face colour (the shadow and
// dark shadow while a page part is held).
TLogBrush TrackBrush(bool Pressed) {
  // Each pattern is built on its first use and then shared by the brushes returned later.
  static std::shared_ptr<const TBrushPattern> normal, pressed;
  auto& p = Pressed ? pressed : normal;
  if (!p) {
    auto pat = std::make_shared<TBrushPattern>();
    pat->Width = pat->Height = 2;
    std::uint32_t a = RGBToPixel(GetSysColor(Pressed ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT));
    std::uint32_t b = RGBToPixel(GetSysColor(Pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    // Two rows of two pixels: a b above b a, which tiles into the checkerboard.
    pat->Pixels = {a, b, b, a};
    p = pat;
  }
  TLogBrush br;
  br.Style = BS_PATTERN;
  br.Pattern = p;
  return br;
}

void DrawBar(HDC DC, const TRect& R, bool Vertical, const TScrollData& D, bool Enabled) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  TScrollBarLayout l = Layout(R, Vertical, D, Enabled);
  // A bar with nothing to scroll greys both arrows; otherwise the Disabled bits grey them one by
  // one.
  bool live = Enabled && Scrollable(D);
  UINT upInactive = (!live || (D.Disabled & ESB_DISABLE_LTUP)) ? UINT(DFCS_INACTIVE) : 0u;
  UINT downInactive = (!live || (D.Disabled & ESB_DISABLE_RTDN)) ? UINT(DFCS_INACTIVE) : 0u;
  TRect up = l.Up, down = l.Down;
  DC->DrawFrameControl(up, DFC_SCROLL, (Vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | upInactive | (D.Pressed == spLineUp ? UINT(DFCS_PUSHED) : 0u));
  DC->DrawFrameControl(down, DFC_SCROLL, (Vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | downInactive | (D.Pressed == spLineDown ? UINT(DFCS_PUSHED) : 0u));
  if (l.TrackLen <= 0) return;
  if (!l.HasThumb) {
    DC->FillRect(l.Track, TrackBrush(false));
    return;
  }
  int t0 = Vertical ? l.Thumb.Top : l.Thumb.Left, t1 = Vertical ? l.Thumb.Bottom : l.Thumb.Right;
  // The track is filled in two pieces around the thumb so that only the held side gets the pressed
  // pattern.
  DC->FillRect(Along(Vertical, R, l.TrackStart, t0), TrackBrush(D.Pressed == spPageUp));
  DC->FillRect(Along(Vertical, R, t1, l.TrackStart + l.TrackLen), TrackBrush(D.Pressed == spPageDown));
  TRect thumb = l.Thumb;
  DC->DrawEdge(thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

bool BarEnabled(const TWnd& W) { return !(W.Style & WS_DISABLED); }

// Draws one bar at once, as the original platform did when its numbers changed.
void RedrawBar(HWND Wnd, int Bar) {
  TWnd* w = Find(Wnd);
  if (w == nullptr || !IsShown(*w) || w->NoRedraw) return;
  TScrollData* d = DataOf(*w, Bar);
  if (d == nullptr) return;
  // A control draws itself in WM_PAINT, so invalidating it is enough. A window's own bars lie
  // outside its client area and are drawn directly below.
  if (Bar == SB_CTL) {
    InvalidateRect(Wnd, nullptr, false);
    return;
  }
  TRect r = BarRect(*w, Bar);
  if (r.Width() <= 0 || r.Height() <= 0) return;
  TRect screen = r;
  TPoint o = ScreenRect(*w).TopLeft();
  OffsetRect(screen, o.X, o.Y);
  // The clip region is in screen coordinates while r stays in window coordinates for DrawBar;
  // hence the separate copy.
  TRegion clip(screen);
  HDC dc = AcquireDC(Wnd, false, &clip);
  if (dc == nullptr) return;
  DrawBar(dc, r, Bar == SB_VERT, *d, BarEnabled(*w));
  ReleaseDC(Wnd, dc);
}

// Shows or hides a window's own bar; the client area changes with it.
void SetBarShown(HWND Wnd, int Bar, bool Show) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return;
  DWORD bit = Bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  // SetScrollInfo comes here on range and page changes, so an unchanged bar must not cost a frame
  // recalculation.
  if (((w->Style & bit) != 0) == Show) return;
  if (Show) w->Style |= bit;
  else w->Style &= ~bit;
  // Position, size and order stay as they are; SWP_FRAMECHANGED alone makes the client area be
  // worked out again with the bar added or removed.
  SetWindowPos(Wnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The window that hears about a bar's scrolling, and the message it gets.
struct TScrollTarget {
  HWND Wnd = 0;
  UINT Msg = 0;
  LPARAM LParam = 0;
  // Holds only a handle, so it can outlive the window; sending to one that is gone does nothing.
  // The position is cut to 16 bits, so 70000 arrives as 4464, and handlers with larger ranges read
  // the full value through GetScrollInfo with SIF_TRACKPOS.
  void Send(int Code, int Pos = 0) const {
    if (IsWindow(Wnd)) SendMessage(Wnd, Msg, MAKEWPARAM(static_cast<unsigned>(Code), static_cast<unsigned>(Pos) & 0xFFFF), LParam);
  }
};

TScrollTarget TargetOf(const TWnd& W, int Bar) {
  bool vertical = IsVertical(W, Bar);
  UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  // A control reports to its parent and passes its own handle to tell it apart; a window's own
  // bars report to the window itself with 0.
  if (Bar == SB_CTL) return {W.Parent, msg, static_cast<LPARAM>(W.Handle)};
  return {W.Handle, msg, 0};
}

// The bar's rectangle on the screen now (it may move while the window scrolls).
TRect ScreenBarRect(const TWnd& W, int Bar) {
  TRect r = BarRect(W, Bar);
  TPoint o = ScreenRect(W).TopLeft();
  OffsetRect(r, o.X, o.Y);
  return r;
}

}  // namespace

void PaintWindowScrollBars(const TWnd& W, HDC WindowDC) {
  bool enabled = BarEnabled(W);
  if (W.Style & WS_VSCROLL) DrawBar(WindowDC, BarRect(W, SB_VERT), true, W.VScroll, enabled);
  if (W.Style & WS_HSCROLL) DrawBar(WindowDC, BarRect(W, SB_HORZ), false, W.HScroll, enabled);
  // The square where both bars meet belongs to neither, so it is filled here. Taking its sides
  // from the vertical bar also puts it right when that bar is on the left.
  if ((W.Style & WS_VSCROLL) && (W.Style & WS_HSCROLL)) {
    const TRect bar = BarRect(W, SB_VERT);
    TRect corner = Rect(bar.Left, W.Client.Bottom, bar.Right, W.Client.Bottom + GetSystemMetrics(SM_CYHSCROLL));
    WindowDC->FillRect(corner, SolidBrush(GetSysColor(COLOR_BTNFACE)));
  }
}

// Runs its own message loop and returns only when the button is released, the capture is lost, the
// window is gone or the program quits. Screen is in screen coordinates. Handlers run inside the
// loop and may change the numbers or destroy the window, so w and d are looked up again and the
// layout is recomputed for each event.
void TrackScrollBar(HWND Wnd, int Bar, TPoint Screen) {
  TWnd* w = Find(Wnd);
  TScrollData* d = w != nullptr ? DataOf(*w, Bar) : nullptr;
  if (d == nullptr || !BarEnabled(*w)) return;
  bool vertical = IsVertical(*w, Bar);
  TScrollBarLayout l = Layout(ScreenBarRect(*w, Bar), vertical, *d, true);
  int part = HitPart(l, Screen);
  if (part == spNone || !Scrollable(*d)) return;
  if ((part == spLineUp && (d->Disabled & ESB_DISABLE_LTUP)) || (part == spLineDown && (d->Disabled & ESB_DISABLE_RTDN)))
    return;
  TScrollTarget target = TargetOf(*w, Bar);
  int grab = 0;  // where in the thumb the mouse took it
  // The capture brings in mouse moves from outside the bar, and the loop below ends as soon as
  // another window takes it.
  SetCapture(Wnd);
  if (part == spThumb) {
    // Keeps the thumb from jumping under the mouse: taken at 97 with its edge at 92, grab is 5,
    // and later moves subtract it.
    grab = (vertical ? Screen.Y : Screen.X) - (vertical ? l.Thumb.Top : l.Thumb.Left);
    d->Tracking = true;
    d->TrackPos = d->Pos;
  } else {
    // An arrow or page part acts on the press itself: it is shown held, one step is sent, and only
    // then does the repeat timer start. A thumb sends nothing until its position changes.
    d->Pressed = part;
    RedrawBar(Wnd, Bar);
    target.Send(CodeOf(part));
    SetTimer(Wnd, kScrollTimer, kScrollFirstRepeatMs);
  }
  TPoint mouse = Screen;
  for (;;) {
    w = Find(Wnd);
    if (w == nullptr || GetCapture() != Wnd) break;
    MSG m;
    if (!GetMessage(m, 0, 0, 0)) {
      // The quit message was taken by this inner loop, so it is posted again for the outer one.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if ((w = Find(Wnd)) == nullptr) break;
    d = DataOf(*w, Bar);
    if (m.message == WM_LBUTTONUP) break;
    if (m.message == WM_MOUSEMOVE) {
      mouse = m.pt;
      TScrollBarLayout now = Layout(ScreenBarRect(*w, Bar), vertical, *d, true);
      if (part == spThumb) {
        int pos = PosForThumb(now, *d, (vertical ? mouse.Y : mouse.X) - now.TrackStart - grab);
        if (pos != d->TrackPos) {
          // Set before the message goes out so that a handler asking GetScrollInfo for
          // SIF_TRACKPOS gets the new value.
          d->TrackPos = pos;
          RedrawBar(Wnd, Bar);
          target.Send(SB_THUMBTRACK, pos);
        }
      } else {
        // Sliding off the part lifts it, and sliding back presses it again. The timer runs on
        // meanwhile but sends nothing while the mouse is elsewhere.
        int pressed = HitPart(now, mouse) == part ? part : 0;
        if (pressed != d->Pressed) {
          d->Pressed = pressed;
          RedrawBar(Wnd, Bar);
        }
      }
      continue;
    }
    if (m.message == WM_TIMER && m.hwnd == Wnd && m.wParam == kScrollTimer) {
      // Held down: the arrow or page repeats while the mouse stays on that part (a page
      // part ends where the thumb reaches the mouse).
      TScrollBarLayout now = Layout(ScreenBarRect(*w, Bar), vertical, *d, true);
      if (HitPart(now, mouse) == part) target.Send(CodeOf(part));
      // Setting the same timer again replaces the long first delay with the short repeat.
      SetTimer(Wnd, kScrollTimer, kScrollRepeatMs);
      continue;
    }
    // Other mouse and key input is dropped while a bar is held; the rest, such as painting, is
    // dispatched so the windows can show the scrolling.
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) || (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)) continue;
    TranslateMessage(m);
    DispatchMessage(m);
  }
  KillTimer(Wnd, kScrollTimer);
  if ((w = Find(Wnd)) != nullptr) {
    d = DataOf(*w, Bar);
    if (part == spThumb) {
      int pos = d->TrackPos;
      // Sent while Tracking is still on, so the handler can still read the full position. Once it
      // goes off the bar is drawn at Pos again, and the thumb returns to its old place unless the
      // owner has stored the new one.
      target.Send(SB_THUMBPOSITION, pos);
      if ((w = Find(Wnd)) != nullptr) DataOf(*w, Bar)->Tracking = false;
    }
    // The handler above may have destroyed the window, hence another lookup.
    if ((w = Find(Wnd)) != nullptr) {
      DataOf(*w, Bar)->Pressed = 0;
      RedrawBar(Wnd, Bar);
    }
  }
  if (GetCapture() == Wnd) ReleaseCapture();
  // Comes last, after the capture is given back, and however the loop ended, so an owner can rely
  // on it to finish its work while its window exists.
  target.Send(SB_ENDSCROLL);
}

bool WheelScroll(HWND Wnd, int WheelDelta) {
  TWnd* w = Find(Wnd);
  if (w == nullptr || !BarEnabled(*w) || WheelDelta == 0) return false;
  // The vertical bar comes first; the horizontal one takes the wheel only when the vertical is
  // absent or has nothing to scroll. With neither, false tells the caller that nothing was
  // scrolled.
  int bar = (w->Style & WS_VSCROLL) && Scrollable(w->VScroll) ? SB_VERT
            : (w->Style & WS_HSCROLL) && Scrollable(w->HScroll) ? SB_HORZ : -1;
  if (bar < 0) return false;
  TScrollTarget target = TargetOf(*w, bar);
  int notches = WheelDelta / WHEEL_DELTA;
  // A turn smaller than a notch still counts as one. With WheelLines at 3, a delta of 240 sends
  // six SB_LINEUP, and a delta of -40 sends three SB_LINEDOWN.
  if (notches == 0) notches = WheelDelta > 0 ? 1 : -1;
  int lines = std::abs(notches) * static_cast<int>(State().WheelLines);
  for (int i = 0; i < lines; ++i) target.Send(notches > 0 ? SB_LINEUP : SB_LINEDOWN);
  target.Send(SB_ENDSCROLL);
  return true;
}

// True means the message is dealt with and Result holds the answer; false leaves it to the caller.
bool ScrollBarControlProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  TWnd* w = Find(Wnd);
  if (w == nullptr || w->ClassName != "SCROLLBAR") return false;
  Result = 0;
  switch (Msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Wnd, ps);
      // The window is looked up again after BeginPaint, and EndPaint follows even when nothing
      // could be drawn.
      if (dc != nullptr && (w = Find(Wnd)) != nullptr) DrawBar(dc, Rect(0, 0, w->Client.Width(), w->Client.Height()), IsVertical(*w, SB_CTL), w->CtlScroll, BarEnabled(*w));
      EndPaint(Wnd, ps);
      return true;
    }
    // Claims the background as erased, because the arrows and track cover the whole control and
    // erasing first would only flicker.
    case WM_ERASEBKGND: Result = 1; return true;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and must scroll like the first.
    case WM_LBUTTONDBLCLK: {
      TPoint p = LParamToPoint(LParam);
      ClientToScreen(Wnd, p);
      TrackScrollBar(Wnd, SB_CTL, p);
      return true;
    }
    // Keeps a dialog from using the arrow keys to move the focus.
    case WM_GETDLGCODE: Result = DLGC_WANTARROWS; return true;
    case WM_ENABLE: InvalidateRect(Wnd, nullptr, false); return true;
    case WM_KEYDOWN: {
      // -1 marks a key the bar doesn't use, including arrows across its direction, which go back
      // to the caller. It can't be 0, since that is SB_LINEUP.
      int code = -1;
      bool vertical = IsVertical(*w, SB_CTL);
      switch (WParam) {
        case VK_UP: code = vertical ? SB_LINEUP : -1; break;
        case VK_DOWN: code = vertical ? SB_LINEDOWN : -1; break;
        case VK_LEFT: code = vertical ? -1 : SB_LINEUP; break;
        case VK_RIGHT: code = vertical ? -1 : SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: break;
      }
      if (code < 0) return false;
      TScrollTarget target = TargetOf(*w, SB_CTL);
      target.Send(code);
      target.Send(SB_ENDSCROLL);
      return true;
    }
    default: return false;
  }
}

}  // namespace travel::ui

using namespace travel::ui;

// Takes only the fields named in fMask and returns the position after clamping, or 0 when there is
// no such bar.
int SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, bool Redraw) {
  TWnd* w = Find(Wnd);
  TScrollData* d = w != nullptr ? DataOf(*w, Bar) : nullptr;
  if (d == nullptr) return 0;
  if (Info.fMask & SIF_RANGE) {
    d->Min = Info.nMin;
    // A reversed range collapses to the single position nMin, so Clamp gets valid limits.
    d->Max = std::max(Info.nMax, Info.nMin);
  }
  if (Info.fMask & SIF_PAGE) d->Page = Info.nPage;
  if (Info.fMask & SIF_POS) d->Pos = Info.nPos;
  // Clamping waits until all fields are in. Going from 0..99 to 0..199 with page 10 and position
  // 150 in one call keeps 150; judged by the old range it would become 90.
  Clamp(*d);
  // Read now because showing or hiding the bar below can run handlers, after which d may no longer
  // be valid.
  int pos = d->Pos;
  // Only a new range or page decides whether the bar is shown; setting the position alone never
  // does. With SIF_DISABLENOSCROLL a bar with nothing to scroll stays visible but disabled,
  // otherwise it is hidden.
  if (Bar != SB_CTL && (Info.fMask & (SIF_RANGE | SIF_PAGE))) {
    if (Scrollable(*d)) {
      if (Info.fMask & SIF_DISABLENOSCROLL) d->Disabled = ESB_ENABLE_BOTH;
      SetBarShown(Wnd, Bar, true);
    } else if (Info.fMask & SIF_DISABLENOSCROLL) {
      d->Disabled = ESB_DISABLE_BOTH;
      SetBarShown(Wnd, Bar, true);
    } else {
      SetBarShown(Wnd, Bar, false);
    }
  }
  if (Redraw) RedrawBar(Wnd, Bar);
  return pos;
}

// Fields not named in fMask keep what the caller had in them.
bool GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info) {
  TWnd* w = Find(Wnd);
  TScrollData* d = w != nullptr ? DataOf(*w, Bar) : nullptr;
  if (d == nullptr) return false;
  if (Info.fMask & SIF_RANGE) Info.nMin = d->Min, Info.nMax = d->Max;
  if (Info.fMask & SIF_PAGE) Info.nPage = d->Page;
  if (Info.fMask & SIF_POS) Info.nPos = d->Pos;
  // Outside a drag the track position is simply the current position.
  if (Info.fMask & SIF_TRACKPOS) Info.nTrackPos = d->Tracking ? d->TrackPos : d->Pos;
  return true;
}

int SetScrollPos(HWND Wnd, int Bar, int Pos, bool Redraw) {
  // Must be read before the change, as SetScrollInfo returns the new position.
  int old = GetScrollPos(Wnd, Bar);
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = Pos;
  SetScrollInfo(Wnd, Bar, si, Redraw);
  return old;
}

int GetScrollPos(HWND Wnd, int Bar) {
  SCROLLINFO si;
  si.fMask = SIF_POS;
  // 0 can mean either position 0 or no such bar; GetScrollInfo tells them apart.
  return GetScrollInfo(Wnd, Bar, si) ? si.nPos : 0;
}

bool SetScrollRange(HWND Wnd, int Bar, int Min, int Max, bool Redraw) {
  TWnd* w = Find(Wnd);
  // Checked here because SetScrollInfo's return value can't show failure: 0 is also a valid
  // position.
  if (w == nullptr || DataOf(*w, Bar) == nullptr) return false;
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = Min;
  si.nMax = Max;
  // The page is kept, and as with a direct call the new range may show or hide a window's own bar.
  SetScrollInfo(Wnd, Bar, si, Redraw);
  return true;
}

bool GetScrollRange(HWND Wnd, int Bar, int& Min, int& Max) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  if (!GetScrollInfo(Wnd, Bar, si)) return false;
  Min = si.nMin;
  Max = si.nMax;
  return true;
}

bool ShowScrollBar(HWND Wnd, int Bar, bool Show) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  switch (Bar) {
    case SB_HORZ:
    case SB_VERT: SetBarShown(Wnd, Bar, Show); return true;
    case SB_BOTH:
      SetBarShown(Wnd, SB_HORZ, Show);
      SetBarShown(Wnd, SB_VERT, Show);
      return true;
    // A control has no style bit to switch, so the window itself is shown or hidden.
    case SB_CTL: ShowWindow(Wnd, Show ? SW_SHOW : SW_HIDE); return true;
    default: return false;
  }
}

bool EnableScrollBar(HWND Wnd, int Bar, UINT Arrows) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  if (Bar == SB_BOTH) return EnableScrollBar(Wnd, SB_HORZ, Arrows) && EnableScrollBar(Wnd, SB_VERT, Arrows);
  TScrollData* d = DataOf(*w, Bar);
  if (d == nullptr) return false;
  // False also means that the arrows were already in the requested state.
  if (d->Disabled == (Arrows & ESB_DISABLE_BOTH)) return false;
  d->Disabled = Arrows & ESB_DISABLE_BOTH;
  RedrawBar(Wnd, Bar);
  return true;
}

bool GetScrollBarInfo(HWND Wnd, std::int32_t IdObject, SCROLLBARINFO& Info) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  int bar = IdObject == OBJID_VSCROLL ? SB_VERT : IdObject == OBJID_HSCROLL ? SB_HORZ : IdObject == OBJID_CLIENT ? SB_CTL : -1;
  TScrollData* d = bar < 0 ? nullptr : DataOf(*w, bar);
  if (d == nullptr) return false;
  bool vertical = IsVertical(*w, bar);
  TRect r = ScreenBarRect(*w, bar);
  if (bar != SB_CTL && r.Width() <= 0 && r.Height() <= 0) {
    // No bar: where it would be, reported invisible.
    TRect c = w->Client;
    TPoint o = ScreenRect(*w).TopLeft();
    // This rectangle has no thickness, so the size test below also reports it off-screen.
    r = vertical ? Rect(c.Right, c.Top, c.Right, c.Bottom) : Rect(c.Left, c.Bottom, c.Right, c.Bottom);
    OffsetRect(r, o.X, o.Y);
  }
  Info = SCROLLBARINFO{};
  Info.rcScrollBar = r;
  TScrollBarLayout l = Layout(r, vertical, *d, BarEnabled(*w));
  // The button's length along the bar, which is less than the bar's thickness when the bar is
  // short.
  Info.dxyLineButton = vertical ? l.Up.Height() : l.Up.Width();
  int start = vertical ? r.Top : r.Left;
  if (l.HasThumb) {
    // Thumb edges are counted from the bar's start, not from the screen: a bar at 300 with its
    // thumb at 392..408 reports 92 and 108.
    Info.xyThumbTop = (vertical ? l.Thumb.Top : l.Thumb.Left) - start;
    Info.xyThumbBottom = (vertical ? l.Thumb.Bottom : l.Thumb.Right) - start;
  }
  bool shown = IsShown(*w) && (bar == SB_CTL || (w->Style & (vertical ? WS_VSCROLL : WS_HSCROLL)));
  if (!shown) Info.rgstate[0] |= STATE_SYSTEM_INVISIBLE;
  if (r.Width() <= 0 || r.Height() <= 0) Info.rgstate[0] |= STATE_SYSTEM_OFFSCREEN;
  if (!BarEnabled(*w) || d->Disabled == ESB_DISABLE_BOTH || !Scrollable(*d)) Info.rgstate[0] |= STATE_SYSTEM_UNAVAILABLE;
  // Entries 1 and 5 are the two arrows, matching spLineUp and spLineDown.
  if (d->Disabled & ESB_DISABLE_LTUP) Info.rgstate[1] |= STATE_SYSTEM_UNAVAILABLE;
  if (d->Disabled & ESB_DISABLE_RTDN) Info.rgstate[5] |= STATE_SYSTEM_UNAVAILABLE;
  // The parts are numbered as the state entries after the bar's own.
  if (d->Pressed > spNone && d->Pressed <= spLineDown) Info.rgstate[d->Pressed] |= STATE_SYSTEM_PRESSED;
  // A drag sets Tracking rather than Pressed, so the thumb's pressed state is added separately.
  if (d->Tracking) Info.rgstate[spThumb] |= STATE_SYSTEM_PRESSED;
  return true;
}
