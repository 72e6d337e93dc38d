// The window system's calls, named as the original platform named them: windows in a
// parent tree with z-order, styles, geometry and visibility; sending, posting and taking
// messages; focus, activation and mouse capture; timers; invalidation and painting;
// keyboard state, the cursor, the caret and the system metrics.
//
// There is one window system per process and it runs on one thread. Top-level windows
// are children of the desktop window (GetDesktopWindow), whose size is the screen's.
// Children are kept front to back: the first child is on top. A window that is not a
// WS_CHILD takes the `Parent` given at creation as its owner: it stays above its owner,
// is hidden and destroyed with it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/gfx/Colors.h"
#include "platform/rtl/Types.h"
#include "platform/ui/Messages.h"

using WNDPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using TIMERPROC = std::function<void(HWND, UINT, std::uintptr_t, DWORD)>;

// Window styles.
enum : DWORD {
  WS_OVERLAPPED = 0x00000000u, WS_POPUP = 0x80000000u, WS_CHILD = 0x40000000u,
  WS_MINIMIZE = 0x20000000u, WS_VISIBLE = 0x10000000u, WS_DISABLED = 0x08000000u,
  WS_CLIPSIBLINGS = 0x04000000u, WS_CLIPCHILDREN = 0x02000000u, WS_MAXIMIZE = 0x01000000u,
  WS_CAPTION = 0x00C00000u, WS_BORDER = 0x00800000u, WS_DLGFRAME = 0x00400000u,
  WS_VSCROLL = 0x00200000u, WS_HSCROLL = 0x00100000u, WS_SYSMENU = 0x00080000u,
  WS_THICKFRAME = 0x00040000u, WS_GROUP = 0x00020000u, WS_TABSTOP = 0x00010000u,
  WS_MINIMIZEBOX = 0x00020000u, WS_MAXIMIZEBOX = 0x00010000u,
  WS_OVERLAPPEDWINDOW = 0x00CF0000u, WS_POPUPWINDOW = 0x80880000u,
};
// Extended window styles.
enum : DWORD {
  WS_EX_DLGMODALFRAME = 0x00000001u, WS_EX_NOPARENTNOTIFY = 0x00000004u,
  WS_EX_TOPMOST = 0x00000008u, WS_EX_TRANSPARENT = 0x00000020u, WS_EX_MDICHILD = 0x00000040u,
  WS_EX_TOOLWINDOW = 0x00000080u, WS_EX_WINDOWEDGE = 0x00000100u,
  WS_EX_CLIENTEDGE = 0x00000200u, WS_EX_CONTEXTHELP = 0x00000400u,
  WS_EX_RIGHT = 0x00001000u, WS_EX_RTLREADING = 0x00002000u, WS_EX_LEFTSCROLLBAR = 0x00004000u,
  WS_EX_CONTROLPARENT = 0x00010000u, WS_EX_STATICEDGE = 0x00020000u,
  WS_EX_APPWINDOW = 0x00040000u, WS_EX_LAYERED = 0x00080000u,
};
// SetLayeredWindowAttributes flags: the key colour lets what lies beneath show through,
// the alpha value blends the whole window over it.
enum : DWORD { LWA_COLORKEY = 0x1, LWA_ALPHA = 0x2 };
// Class styles.
enum : UINT {
  CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008, CS_OWNDC = 0x0020,
  CS_CLASSDC = 0x0040, CS_PARENTDC = 0x0080, CS_NOCLOSE = 0x0200, CS_SAVEBITS = 0x0800,
};
enum : int { GWL_ID = -12, GWL_STYLE = -16, GWL_EXSTYLE = -20, GWL_USERDATA = -21, GCL_STYLE = -26 };

// ShowWindow commands.
enum : int {
  SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
  SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7,
  SW_SHOWNA = 8, SW_RESTORE = 9, SW_SHOWDEFAULT = 10,
};
// SetWindowPos flags and insert-after values.
enum : UINT {
  SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
  SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020, SWP_SHOWWINDOW = 0x0040,
  SWP_HIDEWINDOW = 0x0080, SWP_NOCOPYBITS = 0x0100, SWP_NOOWNERZORDER = 0x0200,
  SWP_NOSENDCHANGING = 0x0400,
};
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
constexpr HWND HWND_TOPMOST = 0xFFFFFFFFu;
constexpr HWND HWND_NOTOPMOST = 0xFFFFFFFEu;

enum : int { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
enum : int { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
enum : int { MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4 };

// Hit-test codes (WM_NCHITTEST).
enum : int {
  HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3,
  HTGROWBOX = 4, HTMENU = 5, HTHSCROLL = 6, HTVSCROLL = 7, HTMINBUTTON = 8, HTMAXBUTTON = 9,
  HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13, HTTOPRIGHT = 14, HTBOTTOM = 15,
  HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTBORDER = 18, HTCLOSE = 20, HTHELP = 21,
};
// Key flags of mouse messages.
enum : unsigned { MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08, MK_MBUTTON = 0x10 };
// The Alt flag in the key data (lParam) of key messages.
constexpr LPARAM KF_ALTDOWN_LPARAM = 0x20000000;
constexpr int WHEEL_DELTA = 120;

enum : UINT { PM_NOREMOVE = 0, PM_REMOVE = 1, PM_NOYIELD = 2 };

// WM_GETDLGCODE answers.
enum : LRESULT {
  DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
  DLGC_WANTMESSAGE = 0x0004, DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010,
  DLGC_UNDEFPUSHBUTTON = 0x0020, DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080,
  DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000,
};

// WM_SYSCOMMAND codes.
enum : WPARAM {
  SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
  SC_NEXTWINDOW = 0xF040, SC_PREVWINDOW = 0xF050, SC_CLOSE = 0xF060, SC_KEYMENU = 0xF100, SC_RESTORE = 0xF120,
};

// TrackMouseEvent.
enum : DWORD { TME_HOVER = 0x1, TME_LEAVE = 0x2, TME_CANCEL = 0x80000000u };
struct TRACKMOUSEEVENT {
  DWORD dwFlags = TME_LEAVE;
  HWND hwndTrack = 0;
  DWORD dwHoverTime = 0;
};

// RedrawWindow and ScrollWindowEx flags.
enum : UINT {
  RDW_INVALIDATE = 0x0001, RDW_INTERNALPAINT = 0x0002, RDW_ERASE = 0x0004, RDW_VALIDATE = 0x0008,
  RDW_NOINTERNALPAINT = 0x0010, RDW_NOERASE = 0x0020, RDW_NOCHILDREN = 0x0040,
  RDW_ALLCHILDREN = 0x0080, RDW_UPDATENOW = 0x0100, RDW_ERASENOW = 0x0200, RDW_FRAME = 0x0400,
  RDW_NOFRAME = 0x0800,
};
enum : UINT { SW_SCROLLCHILDREN = 0x0001, SW_INVALIDATE = 0x0002, SW_ERASE = 0x0004 };

// GetWindow and GetAncestor.
enum : UINT { GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5 };
enum : UINT { GA_PARENT = 1, GA_ROOT = 2, GA_ROOTOWNER = 3 };

// SystemParametersInfo actions.
enum : UINT {
  SPI_SETDOUBLECLICKTIME = 0x0020, SPI_SETNONCLIENTMETRICS = 0x002A, SPI_GETWORKAREA = 0x0030,
  SPI_GETWHEELSCROLLLINES = 0x0068, SPI_SETWHEELSCROLLLINES = 0x0069,
};

// GetSystemMetrics indexes.
enum : int {
  SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
  SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CXFIXEDFRAME = 7, SM_CYDLGFRAME = 8,
  SM_CYFIXEDFRAME = 8, SM_CYVTHUMB = 9, SM_CXHTHUMB = 10, SM_CXICON = 11, SM_CYICON = 12,
  SM_CXCURSOR = 13, SM_CYCURSOR = 14, SM_CYMENU = 15, SM_CXFULLSCREEN = 16, SM_CYFULLSCREEN = 17,
  SM_CYVSCROLL = 20, SM_CXHSCROLL = 21, SM_SWAPBUTTON = 23, SM_CXMIN = 28, SM_CYMIN = 29,
  SM_CXSIZE = 30, SM_CYSIZE = 31, SM_CXFRAME = 32, SM_CXSIZEFRAME = 32, SM_CYFRAME = 33,
  SM_CYSIZEFRAME = 33, SM_CXMINTRACK = 34, SM_CYMINTRACK = 35, SM_CXDOUBLECLK = 36,
  SM_CYDOUBLECLK = 37, SM_CXEDGE = 45, SM_CYEDGE = 46, SM_CXSMICON = 49, SM_CYSMICON = 50,
  SM_CYSMCAPTION = 51, SM_CXSMSIZE = 52, SM_CYSMSIZE = 53, SM_CXMENUSIZE = 54,
  SM_CYMENUSIZE = 55, SM_CXMAXIMIZED = 61, SM_CYMAXIMIZED = 62, SM_CXDRAG = 68, SM_CYDRAG = 69,
  SM_CXMENUCHECK = 71, SM_CYMENUCHECK = 72, SM_MOUSEWHEELPRESENT = 75, SM_CMONITORS = 80,
};

// Virtual-key codes; letters and digits are their upper-case ASCII codes.
enum : Word {
  VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04, VK_BACK = 0x08,
  VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
  VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
  VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
  VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SELECT = 0x29, VK_PRINT = 0x2A, VK_EXECUTE = 0x2B,
  VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F, VK_LWIN = 0x5B,
  VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_NUMPAD0 = 0x60, VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD3,
  VK_NUMPAD4, VK_NUMPAD5, VK_NUMPAD6, VK_NUMPAD7, VK_NUMPAD8, VK_NUMPAD9, VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
  VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
  VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2,
  VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB,
  VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF,
  VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE,
  VK_PROCESSKEY = 0xE5,
};

// Standard cursors (LoadCursor).
enum : unsigned {
  IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515, IDC_UPARROW = 32516,
  IDC_SIZE = 32640, IDC_ICON = 32641, IDC_SIZENWSE = 32642, IDC_SIZENESW = 32643,
  IDC_SIZEWE = 32644, IDC_SIZENS = 32645, IDC_SIZEALL = 32646, IDC_NO = 32648, IDC_HAND = 32649,
  IDC_APPSTARTING = 32650, IDC_HELP = 32651,
};

// WM_NCCREATE and WM_CREATE carry a pointer to this in lParam.
struct CREATESTRUCT {
  LPARAM lpCreateParams = 0;
  HWND hwndParent = 0;
  DWORD style = 0;
  DWORD dwExStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  String lpszName;
  String lpszClass;
};

class TDeviceContext;
class TRegion;
// A device context: the screen surface, with its origin at the window's client (or window)
// corner and clipped to what of the window is visible.
using HDC = TDeviceContext*;

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  TRect rcPaint;  // client coordinates
  bool fErase = false;
};

// Windows.
HWND CreateWindowEx(DWORD ExStyle, const String& ClassName, const String& WindowName, DWORD Style,
                    int X, int Y, int Width, int Height, HWND Parent, WNDPROC Proc,
                    UINT ClassStyle = CS_DBLCLKS, LPARAM Param = 0);
bool DestroyWindow(HWND Wnd);
bool IsWindow(HWND Wnd);
HWND GetDesktopWindow();
// The parent of a child window, the owner of a top-level one (as the original did).
HWND GetParent(HWND Wnd);
// Makes Wnd a child of NewParent (0 = top-level); returns the old parent.
HWND SetParent(HWND Wnd, HWND NewParent);
HWND GetWindow(HWND Wnd, UINT Cmd);
HWND GetAncestor(HWND Wnd, UINT Flags);
HWND GetTopWindow(HWND Wnd);
bool IsChild(HWND Parent, HWND Wnd);
std::intptr_t GetWindowLong(HWND Wnd, int Index);
std::intptr_t SetWindowLong(HWND Wnd, int Index, std::intptr_t Value);
UINT GetClassLong(HWND Wnd, int Index);
String GetClassName(HWND Wnd);
// The window procedure (the original reached it through GWL_WNDPROC).
WNDPROC GetWindowProc(HWND Wnd);
WNDPROC SetWindowProc(HWND Wnd, WNDPROC Proc);
LRESULT CallWindowProc(const WNDPROC& Proc, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// WM_SETTEXT carries a `const char*` (UTF-8); WM_GETTEXT a `String*` to fill.
bool SetWindowText(HWND Wnd, const String& Text);
String GetWindowText(HWND Wnd);

// Geometry. Window rectangles are in screen coordinates; client rectangles start at 0.
bool GetWindowRect(HWND Wnd, TRect& R);
bool GetClientRect(HWND Wnd, TRect& R);
// Grows a client rectangle by the frame, edge and caption that windows of these styles
// draw around it (the menu bar is not counted here: Menu is taken for the call's shape).
bool AdjustWindowRectEx(TRect& R, DWORD Style, bool Menu, DWORD ExStyle);
bool ClientToScreen(HWND Wnd, TPoint& P);
bool ScreenToClient(HWND Wnd, TPoint& P);
// Maps points from the client coordinates of From to those of To (0 = the screen).
int MapWindowPoints(HWND From, HWND To, TPoint* Points, unsigned Count);
bool MoveWindow(HWND Wnd, int X, int Y, int Width, int Height, bool Repaint = true);
bool SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int CX, int CY, UINT Flags);
bool BringWindowToTop(HWND Wnd);
// The deepest visible, enabled window at a screen point whose hit test is not transparent.
HWND WindowFromPoint(TPoint P);
// The direct child (or Parent itself) that holds a client point of Parent.
HWND ChildWindowFromPoint(HWND Parent, TPoint P);

// Visibility and state.
bool ShowWindow(HWND Wnd, int Cmd);
bool IsWindowVisible(HWND Wnd);
bool IsIconic(HWND Wnd);
bool IsZoomed(HWND Wnd);
bool EnableWindow(HWND Wnd, bool Enable);
bool IsWindowEnabled(HWND Wnd);

// Messages.
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
// Wnd 0 posts a thread message (hwnd 0 in the queue).
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
bool PeekMessage(MSG& Msg, HWND Wnd, UINT FilterMin, UINT FilterMax, UINT RemoveMsg);
// Waits for a message; false once WM_QUIT is taken.
bool GetMessage(MSG& Msg, HWND Wnd, UINT FilterMin, UINT FilterMax);
// Returns when a message waits (the backend supplies input or time passes).
void WaitMessage();
// Posts WM_CHAR for the keys that make control characters (Enter, Tab, Backspace, Esc,
// Ctrl+letter); printable text arrives as characters from the backend.
bool TranslateMessage(const MSG& Msg);
LRESULT DispatchMessage(const MSG& Msg);
void PostQuitMessage(int ExitCode);
DWORD GetMessageTime();
TPoint GetMessagePos();

// Focus, activation, capture.
HWND SetFocus(HWND Wnd);
HWND GetFocus();
// The input method of a window: open, the desktop's input method composes what is typed
// (Chinese); closed, the keys type plain characters. The state of the window with the
// focus is the one in effect (open while no window has it); a window starts open.
bool ImeOpenStatus(HWND Wnd);
bool SetImeOpenStatus(HWND Wnd, bool Open);
HWND SetActiveWindow(HWND Wnd);
HWND GetActiveWindow();
bool SetForegroundWindow(HWND Wnd);
HWND GetForegroundWindow();
HWND SetCapture(HWND Wnd);
bool ReleaseCapture();
HWND GetCapture();

// Painting.
bool InvalidateRect(HWND Wnd, const TRect* R, bool Erase);
bool ValidateRect(HWND Wnd, const TRect* R);
// Regions in client coordinates; null means the whole client area.
bool InvalidateRgn(HWND Wnd, const TRegion* Rgn, bool Erase);
bool ValidateRgn(HWND Wnd, const TRegion* Rgn);
// The update region (client coordinates); returns its kind (NULLREGION when none).
int GetUpdateRgn(HWND Wnd, TRegion& Rgn, bool Erase);
// The bounding rectangle of the update region (client coordinates); false when none.
bool GetUpdateRect(HWND Wnd, TRect* R, bool Erase);
bool UpdateWindow(HWND Wnd);
bool RedrawWindow(HWND Wnd, const TRect* R, UINT Flags);
// Null for a window that is not shown; each GetDC needs its ReleaseDC (in reverse order).
HDC GetDC(HWND Wnd);
HDC GetWindowDC(HWND Wnd);
// GetDC with flags: DCX_WINDOW the whole window, frame included; DCX_LOCKWINDOWUPDATE with
// the desktop (0): the screen's context drawing over every window, for outlines dragged
// across windows. Released with ReleaseDC.
enum : DWORD { DCX_WINDOW = 0x1, DCX_LOCKWINDOWUPDATE = 0x400 };
HDC GetDCEx(HWND Wnd, DWORD Flags);
int ReleaseDC(HWND Wnd, HDC DC);
// The DC is clipped to the update area; WM_NCPAINT and WM_ERASEBKGND come first as needed.
HDC BeginPaint(HWND Wnd, PAINTSTRUCT& PS);
bool EndPaint(HWND Wnd, const PAINTSTRUCT& PS);
// The visual-styles call that lets a partly transparent part (a rounded button, a radio
// glyph) show what lies behind it: the parent of the child window Wnd erases and paints its
// client area (WM_ERASEBKGND, then WM_PRINTCLIENT) into DC, which is in Wnd's client
// coordinates, moved so that it lands under Wnd and clipped to R (Wnd's client area when
// null). False for a window without a parent.
bool DrawThemeParentBackground(HWND Wnd, HDC DC, const TRect* R);
// A layered window (a top-level window with WS_EX_LAYERED) is drawn over what lies beneath
// it on the screen that is shown: with LWA_ALPHA blended at Alpha (0 clear, 255 opaque),
// with LWA_COLORKEY its pixels of the colour Key left out. Until its attributes are set it
// shows opaque. It still takes the mouse over all of its shape, key-colour pixels too. False
// for a window that is not a layered one (the style is off, or the window is a child).
bool SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, Byte Alpha, DWORD Flags);
// The attributes last set; false for a window that is not layered or has none set. Any of
// the pointers may be null.
bool GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, Byte* Alpha, DWORD* Flags);
// A window's shape (window coordinates; null: its rectangle): only the parts inside it are
// drawn and hit.
bool SetWindowRgn(HWND Wnd, const TRegion* Rgn, bool Redraw = true);
// 0 when the window has no region, else the region kind, with Rgn set.
int GetWindowRgn(HWND Wnd, TRegion& Rgn);
// The small icon a caption with a system menu shows at its left (premultiplied 0xAARRGGBB
// pixels, rows top to bottom; drawn at the small-icon size). Null pixels take it away.
bool SetWindowIcon(HWND Wnd, const std::uint32_t* Argb, int Width, int Height);
// Moves the window's pixels (on the screen) and, with SW_SCROLLCHILDREN, its children;
// the uncovered area is invalidated with SW_INVALIDATE and returned in Update.
int ScrollWindowEx(HWND Wnd, int DX, int DY, const TRect* Scroll, const TRect* Clip, TRect* Update, UINT Flags);
// The same, also handing back the exact region the scroll uncovered (client coordinates) where
// UpdateRgn is given; Update gets only its bounding rectangle.
int ScrollWindowEx(HWND Wnd, int DX, int DY, const TRect* Scroll, const TRect* Clip, TRegion* UpdateRgn, TRect* Update,
                   UINT Flags);

// Scroll bars: the window's own (SB_HORZ, SB_VERT: WS_HSCROLL / WS_VSCROLL beside the client
// area) and scroll-bar controls (SB_CTL: a window of the "SCROLLBAR" class, SBS_VERT for an
// upright one). Clicks on a bar send WM_HSCROLL / WM_VSCROLL with the SB_ code in the low word
// of wParam (the 16-bit position for SB_THUMBTRACK / SB_THUMBPOSITION in the high word; the
// full one is SIF_TRACKPOS) to the window itself, or to the parent of a control with the
// control's handle in lParam.
enum : UINT {
  SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8, SIF_TRACKPOS = 0x10,
  SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};
enum : UINT {
  ESB_ENABLE_BOTH = 0, ESB_DISABLE_LEFT = 1, ESB_DISABLE_UP = 1, ESB_DISABLE_LTUP = 1,
  ESB_DISABLE_RIGHT = 2, ESB_DISABLE_DOWN = 2, ESB_DISABLE_RTDN = 2, ESB_DISABLE_BOTH = 3,
};
enum : DWORD { SBS_HORZ = 0, SBS_VERT = 1 };
struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};
// The page is kept within the range (nMax - nMin + 1) and the position within nMin ..
// nMax - nPage + 1. A window's bar shows itself when its range and page leave something to
// scroll and hides otherwise (with SIF_DISABLENOSCROLL it stays, greyed). Returns the position.
int SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, bool Redraw = true);
bool GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info);
// Returns the previous position.
int SetScrollPos(HWND Wnd, int Bar, int Pos, bool Redraw = true);
int GetScrollPos(HWND Wnd, int Bar);
bool SetScrollRange(HWND Wnd, int Bar, int Min, int Max, bool Redraw = true);
bool GetScrollRange(HWND Wnd, int Bar, int& Min, int& Max);
bool ShowScrollBar(HWND Wnd, int Bar, bool Show);
// ESB_ flags: which arrows take no clicks (drawn greyed).
bool EnableScrollBar(HWND Wnd, int Bar, UINT Arrows);
// Where a bar lies on the screen and its state: OBJID_VSCROLL / OBJID_HSCROLL for the
// window's own bars, OBJID_CLIENT for a scroll-bar control.
constexpr std::int32_t OBJID_CLIENT = -4, OBJID_VSCROLL = -5, OBJID_HSCROLL = -6;
enum : DWORD {
  STATE_SYSTEM_UNAVAILABLE = 0x1, STATE_SYSTEM_PRESSED = 0x8, STATE_SYSTEM_INVISIBLE = 0x8000,
  STATE_SYSTEM_OFFSCREEN = 0x10000,
};
struct SCROLLBARINFO {
  DWORD cbSize = sizeof(SCROLLBARINFO);
  TRect rcScrollBar;  // screen coordinates
  int dxyLineButton = 0;
  int xyThumbTop = 0;     // from the bar's start
  int xyThumbBottom = 0;
  int reserved = 0;
  // The bar, the up arrow, the page above the thumb, the thumb, the page below, the down arrow.
  DWORD rgstate[6] = {};
};
bool GetScrollBarInfo(HWND Wnd, std::int32_t IdObject, SCROLLBARINFO& Info);

// Timers run on the clock service: WM_TIMER is made when the clock has passed the due time
// and the queue holds nothing else; several missed periods make one message.
std::uintptr_t SetTimer(HWND Wnd, std::uintptr_t IDEvent, UINT Elapse, TIMERPROC Proc = nullptr);
bool KillTimer(HWND Wnd, std::uintptr_t IDEvent);

// Keyboard and mouse state.
// Bit 15 (negative result): down when the current message was taken; bit 0: toggled.
std::int16_t GetKeyState(int VirtKey);
std::int16_t GetAsyncKeyState(int VirtKey);
bool GetCursorPos(TPoint& P);
bool SetCursorPos(int X, int Y);
bool TrackMouseEvent(TRACKMOUSEEVENT& Event);
UINT GetDoubleClickTime();
bool SetDoubleClickTime(UINT Ms);

// Cursors: standard ones by IDC_ number, named ones (the program's cursor resources) by
// name; each name gets one handle.
HCURSOR LoadCursor(unsigned Id);
HCURSOR LoadCursorByName(const String& Name);
String CursorName(HCURSOR Cursor);
HCURSOR SetCursor(HCURSOR Cursor);
HCURSOR GetCursor();

// The caret: one per window system, owned by a window.
bool CreateCaret(HWND Wnd, int Width, int Height);
bool DestroyCaret();
bool SetCaretPos(int X, int Y);
bool GetCaretPos(TPoint& P);
bool ShowCaret(HWND Wnd);
bool HideCaret(HWND Wnd);
// True when the caret is created, shown (show count above zero) and its window visible.
bool IsCaretVisible();

// Metrics and settings.
int GetSystemMetrics(int Index);
// SPI_GETWORKAREA fills a TRect; SPI_GETWHEELSCROLLLINES a UINT; SPI_SETWHEELSCROLLLINES and
// SPI_SETDOUBLECLICKTIME take Param.
bool SystemParametersInfo(UINT Action, UINT Param, void* PV);
// The work area of the monitor nearest to a point (one monitor: the screen's).
TRect GetMonitorWorkArea(TPoint P);
void MessageBeep(UINT Type);
