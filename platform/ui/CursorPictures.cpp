#include "platform/ui/CursorPictures.h"

#include <functional>
#include <map>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"

namespace {

// Drawn at 32 x 32 on a key colour that no picture uses; the key colour becomes transparent.
constexpr int kSize = 32;
constexpr TColor kKey = clFuchsia;

constexpr TColor kYellow = TColor(RGB(250, 200, 40));
constexpr TColor kPink = TColor(RGB(240, 140, 160));
constexpr TColor kGrey = TColor(RGB(150, 150, 150));
constexpr TColor kWood = TColor(RGB(230, 190, 140));
constexpr TColor kGlass = TColor(RGB(200, 230, 255));
constexpr TColor kBrown = TColor(RGB(140, 80, 30));

void Paint(TCanvas* C, TColor Fill, TColor Line, int LineWidth = 1) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Fill);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(Line);
  C->Pen()->SetWidth(LineWidth);
}

void Line(TCanvas* C, TPoint A, TPoint B, TColor Colour, int Width) {
  Paint(C, Colour, Colour, Width);
  C->MoveTo(A.X, A.Y);
  C->LineTo(B.X, B.Y);
}

// The system's pointer: white with a black edge, its tip at (0, 0).
void Arrow(TCanvas* C) {
  Paint(C, clWhite, clBlack);
  C->Polygon({{0, 0}, {0, 16}, {4, 12}, {7, 18}, {9, 17}, {6, 11}, {11, 11}});
}

// A dragged thing under the pointer.
void Box(TCanvas* C, int Left, int Top) {
  Paint(C, clWhite, clBlack);
  C->Rectangle(Left, Top, Left + 11, Top + 9);
}

void DragPicture(TCanvas* C) {
  Arrow(C);
  Box(C, 9, 19);
}

void MultiDragPicture(TCanvas* C) {
  Arrow(C);
  Box(C, 13, 16);
  Box(C, 11, 19);
  Box(C, 9, 22);
}

void DragCopyPicture(TCanvas* C) {
  Arrow(C);
  Box(C, 9, 19);
  Line(C, {14, 21}, {14, 26}, clBlack, 1);
  Line(C, {12, 23}, {17, 23}, clBlack, 1);
}

// The grid's header dragged off the view: a black cross under the pointer.
void RemovePicture(TCanvas* C) {
  Arrow(C);
  Line(C, {12, 19}, {20, 27}, clBlack, 3);
  Line(C, {20, 19}, {12, 27}, clBlack, 3);
}

// The preview's hand that drags the page: four fingers and a thumb over a palm.
void HandPicture(TCanvas* C) {
  Paint(C, clWhite, clBlack);
  C->RoundRect(5, 12, 21, 27, 8, 8);         // palm
  C->RoundRect(1, 12, 7, 19, 5, 5);          // thumb
  C->RoundRect(6, 3, 10, 17, 4, 4);          // fingers
  C->RoundRect(9, 1, 13, 17, 4, 4);
  C->RoundRect(12, 2, 16, 17, 4, 4);
  C->RoundRect(15, 5, 19, 18, 4, 4);
  // The fingers' lower ends and the thumb's inner end disappear into the palm.
  C->Brush()->SetColor(clWhite);
  C->FillRect(TRect{6, 15, 20, 25});
  C->FillRect(TRect{4, 14, 7, 18});
}

// The preview's zoom: a lens with a plus and a handle.
void ZoomPicture(TCanvas* C) {
  Line(C, {12, 12}, {19, 19}, clBlack, 3);
  Paint(C, kGlass, clBlack);
  C->Ellipse(0, 0, 15, 15);
  Line(C, {4, 7}, {11, 7}, clBlack, 1);
  Line(C, {7, 4}, {7, 11}, clBlack, 1);
}

// The designer's format painter: the pointer carrying a brush.
void FormatPicture(TCanvas* C) {
  Arrow(C);
  Paint(C, kYellow, clBlack);
  C->Rectangle(12, 13, 22, 19);  // bristles
  Paint(C, kGrey, clBlack);
  C->Rectangle(12, 18, 22, 21);  // ferrule
  Paint(C, kBrown, clBlack);
  C->Rectangle(15, 20, 19, 29);  // handle
}

// The designer's pencil, its point at the bottom left.
void PencilPicture(TCanvas* C) {
  Paint(C, kYellow, clBlack);
  C->Polygon({{3, 12}, {13, 2}, {17, 6}, {7, 16}});  // body
  Paint(C, kPink, clBlack);
  C->Polygon({{13, 2}, {15, 0}, {19, 4}, {17, 6}});  // eraser
  Line(C, {13, 3}, {16, 6}, kGrey, 2);                // its metal band
  Paint(C, kWood, clBlack);
  C->Polygon({{3, 12}, {7, 16}, {0, 19}});            // sharpened wood
  Paint(C, clBlack, clBlack);
  C->Polygon({{0, 19}, {1, 16}, {3, 18}});            // lead
}

// Middle-button scrolling: a dot with the arrows of the directions the view scrolls to.
enum TScrollArrows : unsigned { saUp = 1, saDown = 2, saLeft = 4, saRight = 8 };

void ScrollPicture(TCanvas* C, unsigned Arrows) {
  Paint(C, clBlack, clWhite);
  if (Arrows & saUp) C->Polygon({{16, 2}, {10, 9}, {22, 9}});
  if (Arrows & saDown) C->Polygon({{16, 30}, {10, 23}, {22, 23}});
  if (Arrows & saLeft) C->Polygon({{2, 16}, {9, 10}, {9, 22}});
  if (Arrows & saRight) C->Polygon({{30, 16}, {23, 10}, {23, 22}});
  Paint(C, clWhite, clBlack);
  C->Ellipse(12, 12, 21, 21);
}

// The second grid's thick arrows over a title (select the column) and beside a row.
void DownPicture(TCanvas* C) {
  Paint(C, clBlack, clWhite);
  C->Polygon({{5, 0}, {11, 0}, {11, 8}, {16, 8}, {8, 16}, {0, 8}, {5, 8}});
}
void LeftPicture(TCanvas* C) {
  Paint(C, clBlack, clWhite);
  C->Polygon({{16, 5}, {16, 11}, {8, 11}, {8, 16}, {0, 8}, {8, 0}, {8, 5}});
}
void RightPicture(TCanvas* C) {
  Paint(C, clBlack, clWhite);
  C->Polygon({{0, 5}, {0, 11}, {8, 11}, {8, 16}, {16, 8}, {8, 0}, {8, 5}});
}

struct TDrawing {
  std::function<void(TCanvas*)> Draw;
  TPoint HotSpot;
};

const std::map<String, TDrawing>& Drawings() {
  static const std::map<String, TDrawing> drawings = {
      {"frxHAND", {HandPicture, {11, 14}}},
      {"frxZOOM", {ZoomPicture, {7, 7}}},
      {"frxFORMAT", {FormatPicture, {0, 0}}},
      {"frxPENCIL", {PencilPicture, {0, 19}}},
      {"drag", {DragPicture, {0, 0}}},
      {"CX_DRAGCURSOR", {DragPicture, {0, 0}}},
      {"multidrag", {MultiDragPicture, {0, 0}}},
      {"CX_MULTIDRAGCURSOR", {MultiDragPicture, {0, 0}}},
      {"CX_DRAGCOPYCURSOR", {DragCopyPicture, {0, 0}}},
      {"CX_REMOVECURSOR", {RemovePicture, {0, 0}}},
      {"CX_FULLSCROLLCURSOR", {[](TCanvas* C) { ScrollPicture(C, saUp | saDown | saLeft | saRight); }, {16, 16}}},
      {"CX_HORSCROLLCURSOR", {[](TCanvas* C) { ScrollPicture(C, saLeft | saRight); }, {16, 16}}},
      {"CX_VERSCROLLCURSOR", {[](TCanvas* C) { ScrollPicture(C, saUp | saDown); }, {16, 16}}},
      {"CX_UPSCROLLCURSOR", {[](TCanvas* C) { ScrollPicture(C, saUp); }, {16, 16}}},
      {"CX_DOWNSCROLLCURSOR", {[](TCanvas* C) { ScrollPicture(C, saDown); }, {16, 16}}},
      {"CX_LEFTSCROLLCURSOR", {[](TCanvas* C) { ScrollPicture(C, saLeft); }, {16, 16}}},
      {"CX_RIGHTSCROLLCURSOR", {[](TCanvas* C) { ScrollPicture(C, saRight); }, {16, 16}}},
      {"DOWNCUREH", {DownPicture, {8, 16}}},
      {"LEFTCUREH", {LeftPicture, {0, 8}}},
      {"RIGHTCUREH", {RightPicture, {16, 8}}},
  };
  return drawings;
}

}  // namespace

bool DrawNamedCursor(const String& Name, TCursorPicture& Picture) {
  const auto it = Drawings().find(Name);
  if (it == Drawings().end()) return false;
  TBitmap bitmap(kSize, kSize);
  TCanvas* C = bitmap.Canvas();
  C->Brush()->SetColor(kKey);
  C->FillRect(TRect{0, 0, kSize, kSize});
  it->second.Draw(C);
  Picture.Width = kSize;
  Picture.Height = kSize;
  Picture.HotSpot = it->second.HotSpot;
  Picture.Argb.assign(size_t(kSize) * kSize, 0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const COLORREF c = ColorToRGB(C->Pixels(x, y));
      if (c == ColorToRGB(kKey)) continue;
      Picture.Argb[size_t(y) * kSize + size_t(x)] = 0xFF000000u | RGBToPixel(c);
    }
  return true;
}
