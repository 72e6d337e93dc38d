/*
 * Paints themed controls with fills, row gradients, lines and polygons on a device context, and
 * answers questions about their sizes, margins, regions and colours. OpenThemeData turns a class
 * name into a small integer handle, and the drawing and query calls that use a handle test it with
 * Valid first. DrawThemeBackground then hands it to DrawTheme, which branches on the class and
 * takes many of its colours from Faces, indexed through Look. The shared state is the active flag,
 * the open count, the token counter and the listener list, none of it locked.
 */
#include "platform/gfx/Themes.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Theme classes of the layer; a handle is the position + 1.
const char* const ClassNames[] = {"Button", "ComboBox", "Edit", "ExplorerBar", "Header", "ListView",
                                  "ScrollBar", "Spin", "Tab", "ToolBar", "TrackBar", "TreeView",
                                  "Window"};
// The values must follow the order of ClassNames, because OpenThemeData returns the array position
// plus one and DrawTheme switches on it: "Edit" sits at position 2, so its handle is 3, which is
// tcEdit.
enum TClassId { tcButton = 1, tcComboBox, tcEdit, tcExplorerBar, tcHeader, tcListView, tcScrollBar,
                tcSpin, tcTab, tcToolBar, tcTrackBar, tcTreeView, tcWindow };
constexpr int ClassCount = int(sizeof(ClassNames) / sizeof(ClassNames[0]));

// Valid reads this on every call, so switching styles off makes handles already given out useless
// at once; switching back on revives them, as the numbers stay the same.
bool GActive = false;
// Only grows: closing a handle does not lower it.
int GOpenCount = 0;
int GNextToken = 1;
// A static inside the function is built at first use, so a listener can be added from another
// file's static initialiser whatever the order.
std::vector<std::pair<int, std::function<void()>>>& Listeners() {
  static std::vector<std::pair<int, std::function<void()>>> L;
  return L;
}

// The length test comes first, which keeps A[I] in range for every character of B.
bool SameText(const String& A, const char* B) {
  size_t N = std::char_traits<char>::length(B);
  if (A.size() != N) return false;
  for (size_t I = 0; I < N; ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return true;
}

// Zero, the "no theme" handle, fails here as well.
bool Valid(HTHEME T) { return GActive && T >= 1 && T <= ClassCount; }

// The look's colours per interaction: normal, hot, pressed, disabled, default.
struct TFace {
  // Top and Bottom are the ends of a vertical gradient; Glyph colours arrows, checks and dots.
  COLORREF Border, Top, Bottom, Glyph;
};
// Used directly as an index into Faces, so the order here and the row order there must change
// together.
enum TLookState { lsNormal, lsHot, lsPressed, lsDisabled, lsDefault };
const TFace Faces[] = {
    {RGB(112, 112, 112), RGB(242, 242, 242), RGB(221, 221, 221), RGB(77, 97, 133)},
    {RGB(60, 127, 177), RGB(234, 246, 253), RGB(190, 230, 253), RGB(30, 57, 91)},
    {RGB(44, 98, 139), RGB(196, 229, 246), RGB(152, 209, 239), RGB(20, 40, 70)},
    {RGB(173, 178, 181), RGB(244, 244, 244), RGB(244, 244, 244), RGB(170, 170, 170)},
    {RGB(51, 153, 255), RGB(236, 244, 252), RGB(207, 226, 245), RGB(77, 97, 133)},
};
constexpr COLORREF TextColor = RGB(0, 0, 0), DisabledText = RGB(160, 160, 160);

// Goes Num/Den of the way from A to B in each channel, in whole numbers truncated towards zero:
// from 242 to 221 at 1/2 gives 242 - 10 = 232. A gradient of a single row arrives with Den 0 and
// simply gets A.
COLORREF Mix(COLORREF A, COLORREF B, int Num, int Den) {
  if (Den <= 0) return A;
  auto C = [&](int a, int b) { return a + (b - a) * Num / Den; };
  return RGB(C(GetRValue(A), GetRValue(B)), C(GetGValue(A), GetGValue(B)), C(GetBValue(A), GetBValue(B)));
}

// Empty and inverted rectangles are skipped, so callers may inset by a few pixels without checking
// the size first.
void Fill(TDeviceContext* DC, const TRect& R, COLORREF C) {
  if (R.Width() > 0 && R.Height() > 0) DC->FillRect(R, SolidBrush(C));
}

// Dividing by the height less one makes the first row exactly Top and the last exactly Bottom:
// five rows use 0/4 to 4/4.
void Gradient(TDeviceContext* DC, const TRect& R, COLORREF Top, COLORREF Bottom) {
  for (int Y = R.Top; Y < R.Bottom; ++Y) Fill(DC, Rect(R.Left, Y, R.Right, Y + 1), Mix(Top, Bottom, Y - R.Top, R.Height() - 1));
}

// A frame of one pixel; rounded leaves the four corner pixels alone.
void Frame(TDeviceContext* DC, const TRect& R, COLORREF C, bool Rounded) {
  // The vertical sides leave out the first and last row in either case, so the corners belong to
  // the horizontal lines; shortening those by D is all that rounding takes.
  int D = Rounded ? 1 : 0;
  Fill(DC, Rect(R.Left + D, R.Top, R.Right - D, R.Top + 1), C);
  Fill(DC, Rect(R.Left + D, R.Bottom - 1, R.Right - D, R.Bottom), C);
  Fill(DC, Rect(R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1), C);
  Fill(DC, Rect(R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1), C);
}

// With Rounded the four corner pixels keep what was on the device context before, so the
// background has to be there already.
void Box(TDeviceContext* DC, const TRect& R, const TFace& F, bool Rounded) {
  TRect In = R;
  InflateRect(In, -1, -1);
  Gradient(DC, In, F.Top, F.Bottom);
  Frame(DC, R, F.Border, Rounded);
}

// The outline pen has the fill colour, so the edge pixels belong to the shape. The caller's pen
// and brush are selected again at the end.
void Polygon(TDeviceContext* DC, std::vector<TPoint> P, COLORREF C) {
  TLogPen OldPen = DC->SelectPen(TLogPen{PS_SOLID, 1, C});
  TLogBrush OldBrush = DC->SelectBrush(SolidBrush(C));
  DC->Polygon(P.data(), int(P.size()));
  DC->SelectPen(OldPen);
  DC->SelectBrush(OldBrush);
}

// A small filled arrow centred in R: 0 up, 1 down, 2 left, 3 right.
void Arrow(TDeviceContext* DC, const TRect& R, int Dir, COLORREF C) {
  // In a 17 x 17 box at the origin S is 17 / 4 = 4 and the centre is (8, 8), so the down arrow has
  // the corners (4, 6), (12, 6) and (8, 11). The floor of 2 keeps a visible arrow in tiny boxes.
  int S = std::max(2, std::min(R.Width(), R.Height()) / 4);
  int CX = (R.Left + R.Right - 1) / 2, CY = (R.Top + R.Bottom - 1) / 2;
  switch (Dir) {
    case 0: Polygon(DC, {{CX - S, CY + S / 2}, {CX + S, CY + S / 2}, {CX, CY - S / 2 - 1}}, C); break;
    case 1: Polygon(DC, {{CX - S, CY - S / 2}, {CX + S, CY - S / 2}, {CX, CY + S / 2 + 1}}, C); break;
    case 2: Polygon(DC, {{CX + S / 2, CY - S}, {CX + S / 2, CY + S}, {CX - S / 2 - 1, CY}}, C); break;
    // Any direction other than 0, 1 or 2 points right.
    default: Polygon(DC, {{CX - S / 2, CY - S}, {CX - S / 2, CY + S}, {CX + S / 2 + 1, CY}}, C); break;
  }
}

// Moves the current position of the device context and puts back only the pen.
void Line(TDeviceContext* DC, int X1, int Y1, int X2, int Y2, COLORREF C) {
  TLogPen Old = DC->SelectPen(TLogPen{PS_SOLID, 1, C});
  DC->MoveToEx(X1, Y1);
  DC->LineTo(X2, Y2);
  DC->SelectPen(Old);
}

// Two strokes, drawn again one pixel lower for thickness. In an 11 x 11 box at the origin L is 2,
// M is 4 and B is 7, so the first pass runs (2, 5) to (4, 7) and on to (9, 2).
void CheckGlyph(TDeviceContext* DC, const TRect& R, COLORREF C) {
  int L = R.Left + R.Width() / 4, B = R.Top + R.Height() * 2 / 3, M = L + R.Width() / 5;
  for (int I = 0; I < 2; ++I) {
    Line(DC, L, B - 2 + I, M, B + I, C);
    Line(DC, M, B + I, R.Right - R.Width() / 5, R.Top + R.Height() / 4 + I, C);
  }
}

// H is the arm length to each side of the centre: a 9 x 9 box gives (9 - 4) / 2 = 2, so bars of 2
// + 1 + 2 = 5 pixels.
void PlusMinus(TDeviceContext* DC, const TRect& R, bool Plus, COLORREF C) {
  int CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2, H = std::max(1, (R.Width() - 4) / 2);
  Fill(DC, Rect(CX - H, CY, CX + H + 1, CY + 1), C);
  if (Plus) Fill(DC, Rect(CX, CY - H, CX + 1, CY + H + 1), C);
}

// A 17 x 17 box gives S = 8 - 1 = 7 and starts at (5, 5). The falling stroke aims at (12, 12), the
// rising one goes from (5, 11) towards (12, 4); as LineTo leaves out the end point, both cover
// rows 5 to 11. The second pass, one pixel to the right, thickens them.
void Cross(TDeviceContext* DC, const TRect& R, COLORREF C) {
  int S = std::min(R.Width(), R.Height()) / 2 - 1;
  int X = (R.Left + R.Right - S) / 2, Y = (R.Top + R.Bottom - S) / 2;
  for (int I = 0; I < 2; ++I) {
    Line(DC, X + I, Y, X + I + S, Y + S, C);
    Line(DC, X + I, Y + S - 1, X + I + S, Y - 1, C);
  }
}

// State numbers start at 1 and the looks at 0. Unknown numbers become normal, so the result is
// always a valid index into Faces.
TLookState Look(int State) {
  switch (State) {
    case 2: return lsHot;
    case 3: return lsPressed;
    case 4: return lsDisabled;
    case 5: return lsDefault;
    default: return lsNormal;
  }
}

// Centres a W x H square in R.
TRect Centred(const TRect& R, int W, int H) {
  // A square larger than R gets a negative offset and sticks out on both sides; it is not shrunk.
  return Bounds((R.Left + R.Right - W) / 2, (R.Top + R.Bottom - H) / 2, W, H);
}

// Parts 1 and 4 return early. What remains is drawn as a 13 x 13 glyph in the middle of R: part 2
// round, any other part square.
void DrawButtonClass(TDeviceContext* DC, int Part, int State, const TRect& R) {
  if (Part == 1) {
    const TFace& F = Faces[Look(State)];
    Box(DC, R, F, true);
    // The default button gets a second, square frame inside the first, halfway between the border
    // and white: (51, 153, 255) becomes (153, 204, 255).
    if (State == 5) {
      TRect In = R;
      InflateRect(In, -1, -1);
      Frame(DC, In, Mix(F.Border, RGB(255, 255, 255), 1, 2), false);
    }
    return;
  }
  // The group box: a soft rounded frame (state 2 disabled).
  if (Part == 4) {
    Frame(DC, R, State == 2 ? RGB(200, 200, 200) : RGB(170, 180, 190), true);
    return;
  }
  // Check boxes and radio buttons: states 1..4 unchecked, 5..8 checked, 9..12 mixed.
  int S = (State - 1) % 4 + 1;
  // S folds the three groups of four onto one set of looks: state 6 is hot and checked, state 12
  // gives 11 % 4 + 1 = 4, disabled and mixed.
  bool Checked = State >= 5 && State <= 8, Mixed = State >= 9;
  const TFace& F = Faces[Look(S)];
  TRect G = Centred(R, 13, 13);
  if (Part == 2) {
    // The old pen and brush are taken here once; the second selection for the dot must not
    // overwrite them, or the wrong ones would be restored.
    TLogPen OldPen = DC->SelectPen(TLogPen{PS_SOLID, 1, F.Border});
    TLogBrush OldBrush = DC->SelectBrush(SolidBrush(Mix(F.Top, F.Bottom, 1, 2)));
    DC->Ellipse(G.Left, G.Top, G.Right, G.Bottom);
    if (Checked) {
      DC->SelectPen(TLogPen{PS_SOLID, 1, F.Glyph});
      DC->SelectBrush(SolidBrush(F.Glyph));
      // An inset of 4 on each side of 13 leaves a dot 5 pixels wide.
      DC->Ellipse(G.Left + 4, G.Top + 4, G.Right - 4, G.Bottom - 4);
    }
    DC->SelectPen(OldPen);
    DC->SelectBrush(OldBrush);
    return;
  }
  TRect In = G;
  InflateRect(In, -1, -1);
  // Disabled boxes start from the face's own top colour, equal to its bottom one, and so come out
  // flat grey; the others fade from white.
  Gradient(DC, In, S == 4 ? F.Top : RGB(255, 255, 255), F.Bottom);
  Frame(DC, G, F.Border, false);
  if (Checked) CheckGlyph(DC, In, F.Glyph);
  if (Mixed) Fill(DC, Centred(In, 5, 5), F.Glyph);
}

void DrawScrollBarClass(TDeviceContext* DC, int Part, int State, const TRect& R) {
  const COLORREF Track = RGB(240, 240, 240);
  switch (Part) {
    case 1: {
      // Arrow states run in groups of four for each direction, in the order Arrow uses. State 7
      // gives Dir 6 / 4 = 1, down, and S 6 % 4 = 2, pressed.
      int Dir = (State - 1) / 4, S = (State - 1) % 4;
      Fill(DC, R, Track);
      TLookState L = S == 1 ? lsHot : S == 2 ? lsPressed : S == 3 ? lsDisabled : lsNormal;
      // Normal and disabled arrows stand on the bare track without a box.
      if (L == lsHot || L == lsPressed) Box(DC, R, Faces[L], true);
      Arrow(DC, R, Dir, Faces[L].Glyph);
      return;
    }
    case 2:
    case 3: {
      // A copy, because the normal thumb takes greys of its own in place of the shared row. Its
      // glyph colour may be 0, since Box never reads it.
      TFace F = Faces[Look(State)];
      if (Look(State) == lsNormal) F = {RGB(151, 151, 151), RGB(236, 236, 236), RGB(214, 214, 214), 0};
      Box(DC, R, F, true);
      return;
    }
    case 4: case 5: case 6: case 7:
      Fill(DC, R, State == 3 ? RGB(200, 200, 200) : State == 2 ? RGB(230, 230, 230) : Track);
      return;
    case 8:
    case 9: {
      bool Horz = Part == 8;
      // The grip is left out when the thumb is under 14 pixels along its direction or under 8
      // across.
      if ((Horz ? R.Width() : R.Height()) < 14 || (Horz ? R.Height() : R.Width()) < 8) return;
      int CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
      // Three lines at -2, 0 and 2 from the centre, each one pixel thick with one pixel between.
      for (int I = -2; I <= 2; I += 2) {
        if (Horz)
          Fill(DC, Rect(CX + I, CY - 3, CX + I + 1, CY + 3), RGB(120, 120, 120));
        else
          Fill(DC, Rect(CX - 3, CY + I, CX + 3, CY + I + 1), RGB(120, 120, 120));
      }
      return;
    }
  }
}

// Expects a handle that Valid has accepted; a number outside the list draws nothing.
void DrawTheme(int Class, TDeviceContext* DC, int Part, int State, const TRect& R) {
  switch (Class) {
    case tcButton: DrawButtonClass(DC, Part, State, R); break;
    case tcComboBox: {
      const TFace& F = Faces[Look(State)];
      // At rest the drop-down button is a white face with a pale line on its left; only the other
      // states draw a full box.
      if (State == 1) {
        Fill(DC, R, RGB(255, 255, 255));
        Fill(DC, Rect(R.Left, R.Top + 2, R.Left + 1, R.Bottom - 2), RGB(220, 220, 220));
      } else
        Box(DC, R, F, false);
      Arrow(DC, R, 1, F.Glyph);
      break;
    }
    case tcEdit:
      Fill(DC, R, State == 4 ? RGB(244, 244, 244) : RGB(255, 255, 255));
      Frame(DC, R, RGB(171, 173, 179), false);
      break;
    case tcExplorerBar: {
      const TFace& F = Faces[Look(State)];
      if (Part == 3) {  // pin
        TRect P = Centred(R, 16, 16);
        Fill(DC, Rect(P.Left + 5, P.Top + 2, P.Left + 10, P.Top + 9), F.Top);
        Frame(DC, Rect(P.Left + 5, P.Top + 2, P.Left + 10, P.Top + 9), F.Glyph, false);
        Fill(DC, Rect(P.Left + 3, P.Top + 9, P.Left + 12, P.Top + 10), F.Glyph);
        Fill(DC, Rect(P.Left + 7, P.Top + 10, P.Left + 8, P.Top + 14), F.Glyph);
        break;
      }
      // Every part but the pin is a round 17 x 17 button with a double chevron.
      TRect B = Centred(R, 17, 17);
      TLogPen OldPen = DC->SelectPen(TLogPen{PS_SOLID, 1, F.Border});
      TLogBrush OldBrush = DC->SelectBrush(SolidBrush(F.Top));
      DC->Ellipse(B.Left, B.Top, B.Right, B.Bottom);
      DC->SelectPen(OldPen);
      DC->SelectBrush(OldBrush);
      bool Up = Part == 6 || Part == 10;
      for (int K = 0; K < 2; ++K) {
        // K stacks the two chevrons 4 rows apart and T doubles each line. Relative to B, the first
        // downward chevron goes (5, 5), (8, 8) and then towards (12, 4), so its last pixel is (11,
        // 5). Pointing up, S turns the slopes round and the start moves 2 rows down to keep the
        // pair inside the circle.
        int Y = B.Top + 5 + K * 4 + (Up ? 2 : 0);
        int S = Up ? -1 : 1;
        for (int T = 0; T < 2; ++T) {
          Line(DC, B.Left + 5, Y + T - (Up ? 0 : 0), B.Left + 8, Y + T + 3 * S, F.Glyph);
          Line(DC, B.Left + 8, Y + T + 3 * S, B.Left + 12, Y + T - S, F.Glyph);
        }
      }
      break;
    }
    case tcHeader: {
      // Disabled and default headers keep the normal colours, as only hot and pressed replace
      // them.
      TLookState L = Look(State);
      COLORREF Top = RGB(255, 255, 255), Bottom = RGB(242, 243, 246), Sep = RGB(213, 213, 213);
      if (L == lsHot) Top = RGB(227, 247, 255), Bottom = RGB(189, 237, 255), Sep = RGB(136, 203, 235);
      if (L == lsPressed) Top = RGB(188, 228, 249), Bottom = RGB(141, 214, 247), Sep = RGB(97, 165, 204);
      Gradient(DC, R, Top, Bottom);
      // Lines on the right and bottom only, so that neighbouring columns are parted by one line
      // and not two.
      Fill(DC, Rect(R.Right - 1, R.Top, R.Right, R.Bottom), Sep);
      Fill(DC, Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), Sep);
      break;
    }
    case tcListView:
      Fill(DC, R, RGB(255, 255, 255));
      Frame(DC, R, RGB(130, 135, 144), false);
      break;
    case tcScrollBar: DrawScrollBarClass(DC, Part, State, R); break;
    case tcSpin: {
      const TFace& F = Faces[Look(State)];
      Box(DC, R, F, false);
      // Parts 1 to 4 point up, down, right and left, while Arrow counts left as 2 and right as 3,
      // hence the swap.
      Arrow(DC, R, Part == 1 ? 0 : Part == 2 ? 1 : Part == 3 ? 3 : 2, F.Glyph);
      break;
    }
    case tcTab:
      if (Part == 9) {
        Fill(DC, R, RGB(252, 252, 252));
        Frame(DC, R, RGB(137, 140, 149), false);
      } else {
        bool Selected = State == 3 || State == 5;
        COLORREF Top = Selected ? RGB(255, 255, 255) : State == 2 ? RGB(234, 246, 253) : RGB(242, 242, 242);
        COLORREF Bottom = Selected ? RGB(252, 252, 252) : State == 2 ? RGB(200, 234, 252) : RGB(218, 218, 218);
        // The gradient runs down to R.Bottom and no bottom line follows, so a tab is open towards
        // the pane beneath it.
        Gradient(DC, Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom), Top, Bottom);
        COLORREF B = State == 4 ? RGB(190, 190, 190) : RGB(137, 140, 149);
        Fill(DC, Rect(R.Left + 1, R.Top, R.Right - 1, R.Top + 1), B);
        Fill(DC, Rect(R.Left, R.Top + 1, R.Left + 1, R.Bottom), B);
        Fill(DC, Rect(R.Right - 1, R.Top + 1, R.Right, R.Bottom), B);
      }
      break;
    case tcToolBar: {
      // 1 normal, 2 hot, 3 pressed, 4 disabled, 5 checked, 6 hot checked
      if (State == 2) Box(DC, R, Faces[lsHot], true);
      // Normal and disabled buttons match none of these tests and paint nothing, leaving the
      // toolbar's own background in view.
      if (State == 3 || State == 6) Box(DC, R, Faces[lsPressed], true);
      if (State == 5) Box(DC, R, {RGB(60, 127, 177), RGB(220, 236, 252), RGB(220, 236, 252), 0}, true);
      break;
    }
    case tcTrackBar:
      Gradient(DC, R, RGB(248, 248, 248), RGB(233, 235, 238));
      Frame(DC, R, RGB(190, 194, 200), false);
      break;
    case tcTreeView: {
      TRect G = Centred(R, 9, 9);
      Gradient(DC, G, RGB(255, 255, 255), RGB(214, 218, 222));
      Frame(DC, G, RGB(142, 143, 143), true);
      // State 1 shows the plus, any other state the minus.
      PlusMinus(DC, G, State == 1, RGB(0, 0, 0));
      break;
    }
    case tcWindow: {
      if (Part == 1) {  // caption
        Gradient(DC, R, RGB(185, 209, 234), RGB(153, 180, 209));
        break;
      }
      COLORREF Face = State == 2 ? RGB(224, 67, 67) : State == 3 ? RGB(153, 30, 30)
                    : State == 4 ? RGB(200, 200, 200) : RGB(199, 80, 80);
      // Lightened by a third at the top and darkened by a third for the frame: a red of 199
      // becomes 199 + 18 = 217 and 199 - 66 = 133.
      Gradient(DC, R, Mix(Face, RGB(255, 255, 255), 1, 3), Face);
      Frame(DC, R, Mix(Face, RGB(0, 0, 0), 1, 3), true);
      TRect In = R;
      InflateRect(In, -2, -2);
      Cross(DC, In, RGB(255, 255, 255));
      break;
    }
  }
}

}  // namespace

bool IsThemeActive() { return GActive; }

void SetThemeActive(bool Value) {
  // Setting the same value again is no change, so no listener is called.
  if (GActive == Value) return;
  // Set before the listeners run, so that they already see the new state when they reopen their
  // themes.
  GActive = Value;
  // Copy: a listener may remove itself.
  auto Copy = Listeners();
  // Because of the copy, a listener removed during this round is still called in it, and one added
  // is first called at the next change.
  for (auto& [Token, Listener] : Copy)
    if (Listener) Listener();
}

// Tokens count up from 1 and are not reused after a removal, so an old token cannot remove a newer
// listener.
int AddThemeChangeListener(std::function<void()> Listener) {
  Listeners().emplace_back(GNextToken, std::move(Listener));
  return GNextToken++;
}

void RemoveThemeChangeListener(int Token) {
  auto& L = Listeners();
  // An unknown token matches nothing and leaves the list as it is.
  L.erase(std::remove_if(L.begin(), L.end(), [&](auto& P) { return P.first == Token; }), L.end());
}

int ThemeOpenCount() { return GOpenCount; }

// Takes the names one at a time: for "Foo;Edit" the first pass compares "Foo", then Start becomes
// 4 and "Edit" returns 3. Spaces around a name are not trimmed and count in the comparison.
HTHEME OpenThemeData(const String& ClassList) {
  if (!GActive) return 0;
  size_t Start = 0;
  // Start may equal the size after a trailing semicolon; substr then yields an empty name, which
  // matches no class.
  while (Start <= ClassList.size()) {
    size_t End = ClassList.find(';', Start);
    String Name = ClassList.substr(Start, End == String::npos ? String::npos : End - Start);
    for (int I = 0; I < ClassCount; ++I)
      if (SameText(Name, ClassNames[I])) {
        ++GOpenCount;
        return I + 1;
      }
    if (End == String::npos) break;
    Start = End + 1;
  }
  return 0;
}

// A handle is a plain number that owns nothing, so there is nothing to release.
int CloseThemeData(HTHEME) { return 0; }

bool DrawThemeBackground(HTHEME Theme, TDeviceContext* DC, int Part, int State, const TRect& R, const TRect* Clip) {
  if (!Valid(Theme) || DC == nullptr) return false;
  // Restoring to this saved level undoes the clip and whatever else the drawing code left changed.
  // True is returned even for a state that paints nothing.
  int Saved = DC->SaveDC();
  if (Clip != nullptr) DC->IntersectClipRect(Clip->Left, Clip->Top, Clip->Right, Clip->Bottom);
  DrawTheme(int(Theme), DC, Part, State, R);
  DC->RestoreDC(Saved);
  return true;
}

bool DrawThemeText(HTHEME Theme, TDeviceContext* DC, int Part, int State, const String& Text, UINT Flags,
                   const TRect& R) {
  if (!Valid(Theme) || DC == nullptr) return false;
  COLORREF Old = DC->GetTextColor();
  int OldMode = DC->SetBkMode(TRANSPARENT);
  // Only disabled push buttons and tabs are greyed here; otherwise the text keeps the colour the
  // caller set on the device context.
  bool Disabled = (Theme == tcButton && Part == 1 && State == 4) || (Theme == tcTab && State == 4);
  if (Disabled) DC->SetTextColor(DisabledText);
  TRect Box = R;
  DC->DrawText(Text, Box, Flags);
  DC->SetTextColor(Old);
  DC->SetBkMode(OldMode);
  return true;
}

bool DrawThemeEdge(HTHEME Theme, TDeviceContext* DC, int, int, const TRect& R, UINT Edge, UINT Flags) {
  if (!Valid(Theme) || DC == nullptr) return false;
  // Either raised bit is enough to light the left and top sides; without them light and dark
  // change places.
  bool Raised = Edge & (BDR_RAISEDINNER | BDR_RAISEDOUTER);
  COLORREF Light = RGB(255, 255, 255), Dark = RGB(160, 160, 160);
  COLORREF LT = Raised ? Light : Dark, RB = Raised ? Dark : Light;
  if (Flags & BF_LEFT) Fill(DC, Rect(R.Left, R.Top, R.Left + 1, R.Bottom), LT);
  if (Flags & BF_TOP) Fill(DC, Rect(R.Left, R.Top, R.Right, R.Top + 1), LT);
  // Drawn after left and top, so the two shared corners, top right and bottom left, take this
  // colour.
  if (Flags & BF_RIGHT) Fill(DC, Rect(R.Right - 1, R.Top, R.Right, R.Bottom), RB);
  if (Flags & BF_BOTTOM) Fill(DC, Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), RB);
  return true;
}

bool GetThemeBackgroundContentRect(HTHEME Theme, TDeviceContext*, int Part, int, const TRect& Bounds,
                                   TRect& Content) {
  if (!Valid(Theme)) return false;
  Content = Bounds;
  int DX = 1, DY = 1;
  // A 75 x 23 push button at the origin leaves (3, 3, 72, 20) for its content; classes not named
  // here lose one pixel on each side.
  if (Theme == tcButton && Part == 1) DX = DY = 3;
  if (Theme == tcHeader) DX = 2, DY = 1;
  InflateRect(Content, -DX, -DY);
  return true;
}

bool GetThemePartSize(HTHEME Theme, TDeviceContext*, int Part, int, const TRect*, THEMESIZE, TSize& Result) {
  if (!Valid(Theme)) return false;
  // A class or part without a fixed size reports 0 x 0 and still returns true, so callers must be
  // ready for a zero size.
  Result = {0, 0};
  switch (Theme) {
    case tcButton: if (Part == 2 || Part == 3) Result = {13, 13}; break;
    case tcTreeView: if (Part == 2) Result = {9, 9}; break;
    case tcExplorerBar: Result = Part == 3 ? TSize{16, 16} : TSize{17, 17}; break;
    case tcWindow: Result = Part == 19 ? TSize{13, 13} : TSize{21, 21}; break;
    case tcScrollBar: case tcComboBox: Result = {17, 17}; break;
    case tcSpin: Result = {15, 9}; break;
  }
  return true;
}

bool GetThemeBackgroundRegion(HTHEME Theme, TDeviceContext*, int Part, int, const TRect& R, TRegion& Region) {
  if (!Valid(Theme)) return false;
  // The same circle that DrawTheme paints for these buttons. Everything else reports its full
  // rectangle, rounded corners included.
  if (Theme == tcExplorerBar && Part != 3) {
    TRect B = Centred(R, 17, 17);
    Region = TRegion::CreateEllipticRgn(B.Left, B.Top, B.Right, B.Bottom);
  } else
    Region = TRegion(R);
  return true;
}

// An invalid handle gives the same false as an opaque part.
bool IsThemeBackgroundPartiallyTransparent(HTHEME Theme, int Part, int) {
  if (!Valid(Theme)) return false;
  return (Theme == tcButton) || (Theme == tcScrollBar && (Part == 2 || Part == 3)) || Theme == tcTab ||
         Theme == tcExplorerBar || Theme == tcWindow;
}

bool GetThemeColor(HTHEME Theme, int Part, int State, int Prop, COLORREF& Color) {
  if (!Valid(Theme)) return false;
  // Only push buttons look up their state; for all others the fill and border colours come from
  // the normal row.
  const TFace& F = Faces[Look(Theme == tcButton && Part == 1 ? State : 1)];
  switch (Prop) {
    case TMT_FILLCOLORHINT: Color = F.Top; return true;
    case TMT_FILLCOLOR: Color = F.Bottom; return true;
    case TMT_BORDERCOLOR: Color = F.Border; return true;
    case TMT_TEXTCOLOR:
      // The group box has no hot or pressed look: its disabled state is 2.
      Color = (Theme == tcButton && State == (Part == 4 ? 2 : 4)) ? DisabledText : TextColor;
      return true;
  }
  // An unknown property leaves Color untouched.
  return false;
}
