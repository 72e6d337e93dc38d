#include "report/model/frxArtwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"

namespace {

// The transparent colour of every tile: the image lists take a tile's bottom-left pixel as
// its key, and every tile leaves that pixel empty.
constexpr TColor kKey = clFuchsia;

constexpr TColor kPaper = clWhite, kInk = clBlack, kBlue = 0xC06000, kDarkBlue = clNavy, kRed = 0x2020D0,
                 kGreen = 0x209020, kYellow = 0x40D0F0, kBrown = 0x2060A0, kGray = clGray, kLight = clSilver;

// Pixel-exact drawing inside one tile: no smoothing, so that no edge mixes with the key.
class TPainter {
public:
  TPainter(TCanvas* Canvas, int X0, int Y0) : C(Canvas), FX(X0), FY(Y0) {}
  void Pixel(int X, int Y, TColor Color) { C->SetPixels(FX + X, FY + Y, Color); }
  // Filled rectangle from (X1, Y1) to (X2, Y2), both included.
  void Fill(int X1, int Y1, int X2, int Y2, TColor Color) {
    for (int y = Y1; y <= Y2; ++y)
      for (int x = X1; x <= X2; ++x) Pixel(x, y, Color);
  }
  // Rectangle outline, corners included.
  void Frame(int X1, int Y1, int X2, int Y2, TColor Color) {
    Line(X1, Y1, X2, Y1, Color);
    Line(X1, Y2, X2, Y2, Color);
    Line(X1, Y1, X1, Y2, Color);
    Line(X2, Y1, X2, Y2, Color);
  }
  void Box(int X1, int Y1, int X2, int Y2, TColor Inside, TColor Edge) {
    Fill(X1, Y1, X2, Y2, Inside);
    Frame(X1, Y1, X2, Y2, Edge);
  }
  // A line with both end points (the canvas leaves out the last).
  void Line(int X1, int Y1, int X2, int Y2, TColor Color) {
    C->Pen()->SetColor(Color);
    C->Pen()->SetWidth(1);
    C->Pen()->SetStyle(psSolid);
    C->MoveTo(FX + X1, FY + Y1);
    C->LineTo(FX + X2, FY + Y2);
    Pixel(X2, Y2, Color);
  }
  void Ellipse(int X1, int Y1, int X2, int Y2, TColor Inside, TColor Edge) {
    const double cx = (X1 + X2) / 2.0, cy = (Y1 + Y2) / 2.0, rx = (X2 - X1) / 2.0 + 0.5, ry = (Y2 - Y1) / 2.0 + 0.5;
    auto in = [&](int x, int y) {
      const double u = (x - cx) / rx, v = (y - cy) / ry;
      return u * u + v * v <= 1.0;
    };
    for (int y = Y1; y <= Y2; ++y)
      for (int x = X1; x <= X2; ++x) {
        if (!in(x, y)) continue;
        const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
        Pixel(x, y, edge ? Edge : Inside);
      }
  }
  // A convex polygon, filled, with its outline.
  void Polygon(const std::vector<TPoint>& P, TColor Inside, TColor Edge) {
    int top = P[0].Y, bottom = P[0].Y;
    for (const TPoint& p : P) {
      top = std::min(top, p.Y);
      bottom = std::max(bottom, p.Y);
    }
    for (int y = top; y <= bottom; ++y) {
      double lo = 1e9, hi = -1e9;
      for (size_t i = 0; i < P.size(); ++i) {
        const TPoint a = P[i], b = P[(i + 1) % P.size()];
        if ((y < std::min(a.Y, b.Y)) || (y > std::max(a.Y, b.Y))) continue;
        if (a.Y == b.Y) {
          lo = std::min<double>(lo, std::min(a.X, b.X));
          hi = std::max<double>(hi, std::max(a.X, b.X));
          continue;
        }
        const double x = a.X + (b.X - a.X) * double(y - a.Y) / double(b.Y - a.Y);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
      if (lo <= hi) Fill(static_cast<int>(std::lround(lo)), y, static_cast<int>(std::lround(hi)), y, Inside);
    }
    for (size_t i = 0; i < P.size(); ++i) {
      const TPoint a = P[i], b = P[(i + 1) % P.size()];
      Line(a.X, a.Y, b.X, b.Y, Edge);
    }
  }
  // A small picture given as rows of characters: '#' is Color, anything else is left.
  void Pattern(int X, int Y, std::initializer_list<const char*> Rows, TColor Color) {
    int y = Y;
    for (const char* row : Rows) {
      for (int x = 0; row[x] != 0; ++x)
        if (row[x] == '#') Pixel(X + x, y, Color);
      ++y;
    }
  }

private:
  TCanvas* C;
  int FX, FY;
};

// Shared motifs.
void Page(TPainter& P, int X1, int Y1, int X2, int Y2) {
  P.Box(X1, Y1, X2, Y2, kPaper, kInk);
  P.Line(X2 - 3, Y1, X2, Y1 + 3, kInk);
  P.Fill(X2 - 2, Y1, X2, Y1 + 1, kKey);
  P.Pixel(X2 - 1, Y1 + 2, kKey);
  P.Line(X2 - 3, Y1, X2 - 3, Y1 + 3, kInk);
  P.Line(X2 - 3, Y1 + 3, X2, Y1 + 3, kInk);
}

void TextLines(TPainter& P, int X1, int Y1, int X2, int Rows, TColor Color) {
  for (int i = 0; i < Rows; ++i) P.Line(X1, Y1 + 2 * i, i % 2 == 0 ? X2 : X2 - 2, Y1 + 2 * i, Color);
}

void Folder(TPainter& P) {
  P.Polygon({{1, 4}, {5, 4}, {6, 5}, {13, 5}, {13, 13}, {1, 13}}, kYellow, kBrown);
}

void Cross(TPainter& P, int X, int Y, int Size, TColor Color) {
  P.Line(X, Y, X + Size, Y + Size, Color);
  P.Line(X + 1, Y, X + Size, Y + Size - 1, Color);
  P.Line(X + Size, Y, X, Y + Size, Color);
  P.Line(X + Size - 1, Y, X, Y + Size - 1, Color);
}

void Plus(TPainter& P, int X, int Y, TColor Color) {
  P.Fill(X + 2, Y, X + 3, Y + 5, Color);
  P.Fill(X, Y + 2, X + 5, Y + 3, Color);
}

void Sigma(TPainter& P, int X, int Y, TColor Color) {
  P.Pattern(X, Y, {"#######", "##    #", " ##", "  ##", "   ##", "  ##", " ##", "##    #", "#######"}, Color);
}

void FrameButton(TPainter& P, bool Top, bool Bottom, bool Left, bool Right) {
  for (int i = 2; i <= 13; i += 2) {
    P.Pixel(i, 2, kGray);
    P.Pixel(i, 13, kGray);
    P.Pixel(2, i, kGray);
    P.Pixel(13, i, kGray);
  }
  P.Pixel(7, 7, kGray);
  if (Top) P.Fill(2, 2, 13, 3, kInk);
  if (Bottom) P.Fill(2, 12, 13, 13, kInk);
  if (Left) P.Fill(2, 2, 3, 13, kInk);
  if (Right) P.Fill(12, 2, 13, 13, kInk);
}

using TDraw = std::function<void(TPainter&)>;

// The 16 x 16 button pictures, by the index their users show.
const std::map<int, TDraw>& ButtonArt() {
  static const std::map<int, TDraw> art = {
      {1, [](TPainter& P) {  // load: an open folder
         Folder(P);
         P.Polygon({{3, 7}, {15, 7}, {13, 13}, {1, 13}}, 0x60E8F8, kBrown);
       }},
      {2, [](TPainter& P) {  // save: a diskette
         P.Box(1, 1, 14, 14, kDarkBlue, kInk);
         P.Fill(4, 2, 11, 6, kPaper);
         P.Fill(4, 9, 11, 13, kLight);
         P.Fill(8, 10, 9, 12, kDarkBlue);
       }},
      {6, [](TPainter& P) {  // copy: two pages
         Page(P, 1, 1, 9, 11);
         TextLines(P, 3, 5, 7, 3, kGray);
         Page(P, 6, 4, 14, 14);
         TextLines(P, 8, 8, 12, 3, kGray);
       }},
      {7, [](TPainter& P) {  // paste: a clipboard and a page
         P.Box(1, 2, 10, 14, kBrown, kInk);
         P.Box(4, 1, 7, 3, kLight, kInk);
         Page(P, 6, 6, 14, 14);
         TextLines(P, 8, 9, 12, 3, kGray);
       }},
      {25, [](TPainter& P) {  // word wrap: lines and a returning arrow
         P.Line(1, 3, 14, 3, kInk);
         P.Line(1, 7, 11, 7, kInk);
         P.Line(11, 7, 11, 11, kBlue);
         P.Line(11, 11, 4, 11, kBlue);
         P.Line(5, 10, 5, 12, kBlue);
         P.Line(6, 9, 6, 13, kBlue);
         P.Line(1, 14, 8, 14, kInk);
       }},
      {32, [](TPainter& P) { FrameButton(P, true, false, false, false); }},
      {33, [](TPainter& P) { FrameButton(P, false, true, false, false); }},
      {34, [](TPainter& P) { FrameButton(P, false, false, true, false); }},
      {35, [](TPainter& P) { FrameButton(P, false, false, false, true); }},
      {36, [](TPainter& P) { FrameButton(P, true, true, true, true); }},
      {37, [](TPainter& P) { FrameButton(P, false, false, false, false); }},
      {39, [](TPainter& P) {  // frame colour: a pen over a colour bar
         P.Line(3, 10, 10, 3, kInk);
         P.Line(4, 10, 11, 3, kBrown);
         P.Line(4, 11, 11, 4, kInk);
         P.Box(1, 12, 14, 14, kRed, kInk);
       }},
      {40, [](TPainter& P) {  // frame style: solid, dashed and dotted lines
         P.Fill(1, 2, 14, 3, kInk);
         for (int x = 1; x <= 14; x += 4) P.Fill(x, 7, x + 2, 8, kInk);
         for (int x = 1; x <= 14; x += 2) P.Pixel(x, 12, kInk);
       }},
      {53, [](TPainter& P) {  // data band: rows of a list
         P.Box(1, 1, 14, 4, kBlue, kDarkBlue);
         for (int y = 6; y <= 12; y += 3) P.Box(1, y, 14, y + 2, kPaper, kGray);
       }},
      {54, [](TPainter& P) {  // field: a table cell
         P.Box(1, 3, 14, 12, kPaper, kInk);
         P.Line(5, 3, 5, 12, kInk);
         P.Fill(6, 6, 13, 9, kBlue);
       }},
      {55, [](TPainter& P) { Cross(P, 3, 3, 9, kRed); }},  // cancel
      {56, [](TPainter& P) {                               // OK: a tick
         P.Line(2, 8, 6, 12, kGreen);
         P.Line(2, 7, 6, 11, kGreen);
         P.Line(6, 12, 13, 3, kGreen);
         P.Line(6, 11, 13, 2, kGreen);
       }},
      {61, [](TPainter& P) {  // group header: a bracket over rows
         P.Box(1, 1, 14, 4, kGreen, kInk);
         P.Line(3, 6, 3, 14, kInk);
         for (int y = 7; y <= 13; y += 3) P.Box(5, y, 14, y + 1, kPaper, kGray);
       }},
      {62, [](TPainter& P) {  // position: cross hairs
         P.Line(7, 1, 7, 14, kInk);
         P.Line(1, 7, 14, 7, kInk);
         P.Ellipse(4, 4, 10, 10, kKey, kRed);
       }},
      {63, [](TPainter& P) {  // size: a box with its corner arrow
         P.Frame(1, 1, 9, 9, kGray);
         P.Line(5, 5, 14, 14, kInk);
         P.Line(10, 14, 14, 14, kInk);
         P.Line(14, 10, 14, 14, kInk);
       }},
      {65, [](TPainter& P) {  // new category
         Folder(P);
         Plus(P, 9, 0, kGreen);
       }},
      {66, [](TPainter& P) { Folder(P); }},  // category
      {67, [](TPainter& P) {                 // new variable
         P.Pattern(1, 6, {"#   #", " # #", "  #", " # #", "#   #"}, kDarkBlue);
         Plus(P, 9, 1, kGreen);
       }},
      {68, [](TPainter& P) {  // edit: a pencil
         P.Polygon({{10, 1}, {14, 5}, {5, 14}, {1, 14}, {1, 10}}, kYellow, kInk);
         P.Line(1, 10, 5, 14, kInk);
         P.Fill(1, 13, 2, 14, kInk);
       }},
      {69, [](TPainter& P) {  // list
         for (int y = 2; y <= 12; y += 5) {
           P.Fill(1, y, 3, y + 2, kBlue);
           P.Line(5, y + 1, 14, y + 1, kInk);
         }
       }},
      {70, [](TPainter& P) {  // expression: f(x)
         P.Pattern(1, 2, {"   ##", "  #", "  #", "#####", "  #", "  #", "  #", "  #", "  #", " #", "#"}, kDarkBlue);
         P.Pattern(7, 7, {"#   #", " # #", "  #", " # #", "#   #"}, kRed);
       }},
      {75, [](TPainter& P) { P.Box(2, 2, 13, 13, kLight, kInk); }},  // a report object
      {76, [](TPainter& P) {                                         // the report
         Page(P, 2, 1, 13, 14);
         P.Fill(4, 4, 9, 5, kBlue);
         TextLines(P, 4, 8, 11, 3, kGray);
       }},
      {77, [](TPainter& P) {  // a report page
         Page(P, 2, 1, 13, 14);
         TextLines(P, 4, 5, 11, 4, kGray);
       }},
      {78, [](TPainter& P) {  // a dialog page: a window
         P.Box(1, 2, 14, 13, kLight, kInk);
         P.Fill(2, 3, 13, 4, kDarkBlue);
         P.Box(8, 10, 12, 11, kLight, kGray);
       }},
      {79, [](TPainter& P) {  // a band
         P.Box(1, 5, 14, 10, kBlue, kDarkBlue);
       }},
      {80, [](TPainter& P) {  // a variable
         P.Box(2, 3, 13, 12, kPaper, kGray);
         P.Pattern(5, 5, {"#   #", " # #", "  #", " # #", "#   #"}, kDarkBlue);
       }},
      {81, [](TPainter& P) { Cross(P, 4, 4, 7, kRed); }},  // delete
      {82, [](TPainter& P) {                               // clear: an eraser
         P.Polygon({{7, 2}, {14, 9}, {9, 14}, {2, 7}}, kPaper, kInk);
         P.Polygon({{2, 7}, {5, 4}, {12, 11}, {9, 14}}, kRed, kInk);
       }},
      {85, [](TPainter& P) { Sigma(P, 4, 3, kDarkBlue); }},  // aggregate
      {86, [](TPainter& P) {                                 // format: a percent sign
         P.Pattern(2, 2, {" ##      #", "#  #    #", "#  #   #", " ##   #", "     #", "    #  ##", "   #  #  #",
                          "  #   #  #", " #     ##"},
                   kDarkBlue);
       }},
      {88, [](TPainter& P) { P.Fill(3, 7, 12, 8, kRed); }},  // delete a style: minus
      {89, [](TPainter& P) {                                 // add a style: plus
         P.Fill(7, 3, 8, 12, kGreen);
         P.Fill(3, 7, 12, 8, kGreen);
       }},
      // The designer's tool bars.
      {60, [](TPainter& P) {  // shadow: a box with a dark shadow
         P.Fill(4, 4, 14, 14, kGray);
         P.Box(1, 1, 11, 11, kPaper, kInk);
       }},
      {90, [](TPainter& P) { Page(P, 2, 1, 13, 14); }},  // new report: a blank page
      {91, [](TPainter& P) {                             // preview: a page under a magnifier
         Page(P, 1, 1, 11, 14);
         TextLines(P, 3, 5, 8, 4, kGray);
         P.Ellipse(7, 6, 13, 12, kLight, kDarkBlue);
         P.Line(12, 12, 14, 14, kInk);
         P.Line(13, 12, 14, 13, kInk);
       }},
      {92, [](TPainter& P) {  // new page
         Page(P, 1, 1, 11, 14);
         TextLines(P, 3, 5, 8, 3, kGray);
         P.Fill(8, 8, 15, 15, kKey);
         Plus(P, 9, 9, kGreen);
       }},
      {93, [](TPainter& P) {  // delete page
         Page(P, 1, 1, 11, 14);
         TextLines(P, 3, 5, 8, 3, kGray);
         Cross(P, 9, 9, 5, kRed);
       }},
      {94, [](TPainter& P) {  // new dialog: a window and a plus
         P.Box(1, 2, 12, 12, kLight, kInk);
         P.Fill(2, 3, 11, 4, kDarkBlue);
         Plus(P, 10, 9, kGreen);
       }},
      {95, [](TPainter& P) {  // page settings: a page with a ruler
         Page(P, 4, 1, 14, 14);
         P.Box(1, 4, 3, 14, kYellow, kBrown);
         for (int y = 6; y <= 12; y += 2) P.Pixel(2, y, kInk);
         TextLines(P, 6, 6, 12, 4, kGray);
       }},
      {96, [](TPainter& P) {  // variables: an x in brackets
         P.Pattern(1, 3, {"##", "#", "#", "#", "#", "#", "#", "#", "##"}, kInk);
         P.Pattern(13, 3, {"##", " #", " #", " #", " #", " #", " #", " #", "##"}, kInk);
         P.Pattern(4, 5, {"#    #", " #  #", "  ##", "  ##", " #  #", "#    #"}, kDarkBlue);
       }},
      {97, [](TPainter& P) {  // cut: scissors
         P.Line(4, 1, 9, 9, kInk);
         P.Line(11, 1, 6, 9, kInk);
         P.Ellipse(2, 9, 6, 13, kKey, kBlue);
         P.Ellipse(9, 9, 13, 13, kKey, kBlue);
       }},
      {98, [](TPainter& P) {  // sample format: a brush
         P.Box(8, 1, 13, 6, kBlue, kDarkBlue);
         P.Fill(10, 7, 11, 9, kBrown);
         P.Polygon({{8, 10}, {13, 10}, {12, 14}, {6, 14}}, kYellow, kBrown);
       }},
      {99, [](TPainter& P) {  // undo: an arrow turning back to the left
         P.Ellipse(4, 3, 14, 13, kKey, kBlue);
         P.Fill(4, 8, 9, 13, kKey);
         P.Polygon({{1, 7}, {7, 7}, {4, 11}}, kBlue, kBlue);
       }},
      {100, [](TPainter& P) {  // redo: the same arrow mirrored
         P.Ellipse(1, 3, 11, 13, kKey, kBlue);
         P.Fill(6, 8, 11, 13, kKey);
         P.Polygon({{8, 7}, {14, 7}, {11, 11}}, kBlue, kBlue);
       }},
      {101, [](TPainter& P) {  // group: two boxes inside a dotted frame
         for (int i = 1; i <= 14; i += 2) {
           P.Pixel(i, 1, kInk);
           P.Pixel(i, 14, kInk);
           P.Pixel(1, i, kInk);
           P.Pixel(14, i, kInk);
         }
         P.Box(3, 3, 8, 8, kBlue, kDarkBlue);
         P.Box(7, 7, 12, 12, kYellow, kBrown);
       }},
      {102, [](TPainter& P) {  // ungroup: the two boxes apart
         P.Box(1, 1, 6, 6, kBlue, kDarkBlue);
         P.Box(9, 9, 14, 14, kYellow, kBrown);
         P.Line(8, 2, 13, 7, kGray);
       }},
      {103, [](TPainter& P) {  // show grid: a lattice of dots
         for (int y = 2; y <= 14; y += 3)
           for (int x = 2; x <= 14; x += 3) P.Pixel(x, y, kInk);
       }},
      {104, [](TPainter& P) {  // snap to grid: dots and a box on them
         for (int y = 2; y <= 14; y += 3)
           for (int x = 2; x <= 14; x += 3) P.Pixel(x, y, kGray);
         P.Box(5, 5, 11, 11, kBlue, kDarkBlue);
       }},
      {105, [](TPainter& P) {  // fit to grid: a box with arrows to its grid corners
         for (int y = 2; y <= 14; y += 3)
           for (int x = 2; x <= 14; x += 3) P.Pixel(x, y, kGray);
         P.Frame(2, 2, 14, 14, kDarkBlue);
         P.Box(4, 4, 10, 10, kYellow, kBrown);
       }},
      {106, [](TPainter& P) {  // bold
         P.Pattern(3, 2, {"########", " ##   ##", " ##   ##", " ##  ##", " ######", " ##   ##", " ##    ##", " ##    ##",
                          " ##   ##", "########"},
                   kInk);
       }},
      {107, [](TPainter& P) {  // italic
         P.Pattern(4, 2, {"   #####", "     #", "     #", "    #", "    #", "   #", "   #", "  #", "  #", "#####"}, kInk);
       }},
      {108, [](TPainter& P) {  // underline
         P.Pattern(3, 1, {"###  ###", " #    #", " #    #", " #    #", " #    #", " #    #", " #    #", "  #  #",
                          "   ##"},
                   kInk);
         P.Line(2, 12, 12, 12, kInk);
       }},
      {109, [](TPainter& P) {  // font: a large A and a small a
         P.Pattern(1, 2, {"   #", "   #", "  # #", "  # #", " #   #", " #####", "#     #", "#     #"}, kDarkBlue);
         P.Pattern(9, 6, {" ##", "   #", " ###", "#  #", " ## #"}, kInk);
         P.Line(1, 13, 14, 13, kGray);
       }},
      {110, [](TPainter& P) {  // font colour: an A over a colour bar
         P.Pattern(4, 1, {"   #", "   #", "  # #", "  # #", " #   #", " #####", "#     #", "#     #", "#     #"}, kInk);
         P.Box(1, 11, 14, 14, kRed, kInk);
       }},
      {111, [](TPainter& P) {  // highlight: a marker over a yellow stroke
         P.Polygon({{9, 1}, {13, 5}, {7, 11}, {3, 7}}, kPaper, kInk);
         P.Polygon({{3, 7}, {7, 11}, {4, 12}, {2, 10}}, kYellow, kInk);
         P.Fill(1, 13, 14, 14, kYellow);
       }},
      {112, [](TPainter& P) {  // rotation: a turned A and a turning arrow
         P.Pattern(7, 1, {"#######", "   #  #", "  #   #", " #    #", "  #   #", "   #  #", "#######"}, kDarkBlue);
         P.Line(1, 14, 1, 6, kBlue);
         P.Line(1, 6, 4, 3, kBlue);
         P.Polygon({{2, 1}, {6, 1}, {6, 5}}, kBlue, kBlue);
       }},
      {113, [](TPainter& P) { TextLines(P, 1, 2, 12, 6, kInk); }},  // align text left
      {114, [](TPainter& P) {                                    // centre text
         for (int i = 0; i < 6; ++i) P.Line(i % 2 == 0 ? 1 : 3, 2 + 2 * i, i % 2 == 0 ? 14 : 12, 2 + 2 * i, kInk);
       }},
      {115, [](TPainter& P) {  // align text right
         for (int i = 0; i < 6; ++i) P.Line(i % 2 == 0 ? 1 : 4, 2 + 2 * i, 14, 2 + 2 * i, kInk);
       }},
      {116, [](TPainter& P) {  // justify text
         for (int i = 0; i < 6; ++i) P.Line(1, 2 + 2 * i, 14, 2 + 2 * i, kInk);
       }},
      {117, [](TPainter& P) {  // text at the top
         P.Frame(1, 1, 14, 14, kGray);
         TextLines(P, 3, 3, 12, 2, kInk);
       }},
      {118, [](TPainter& P) {  // text in the middle
         P.Frame(1, 1, 14, 14, kGray);
         TextLines(P, 3, 7, 12, 2, kInk);
       }},
      {119, [](TPainter& P) {  // text at the bottom
         P.Frame(1, 1, 14, 14, kGray);
         TextLines(P, 3, 10, 12, 2, kInk);
       }},
      {120, [](TPainter& P) {  // fill colour: a paint bucket over a colour bar
         P.Polygon({{6, 1}, {12, 6}, {8, 10}, {2, 5}}, kPaper, kInk);
         P.Line(12, 6, 13, 9, kBlue);
         P.Box(1, 11, 14, 14, kYellow, kInk);
       }},
      {121, [](TPainter& P) {  // align left edges
         P.Line(1, 1, 1, 14, kInk);
         P.Box(2, 3, 12, 6, kBlue, kDarkBlue);
         P.Box(2, 9, 8, 12, kBlue, kDarkBlue);
       }},
      {122, [](TPainter& P) {  // align horizontal centres
         P.Line(7, 1, 7, 14, kInk);
         P.Box(2, 3, 12, 6, kBlue, kDarkBlue);
         P.Box(4, 9, 10, 12, kBlue, kDarkBlue);
       }},
      {123, [](TPainter& P) {  // align right edges
         P.Line(14, 1, 14, 14, kInk);
         P.Box(3, 3, 13, 6, kBlue, kDarkBlue);
         P.Box(7, 9, 13, 12, kBlue, kDarkBlue);
       }},
      {124, [](TPainter& P) {  // align top edges
         P.Line(1, 1, 14, 1, kInk);
         P.Box(3, 2, 6, 12, kBlue, kDarkBlue);
         P.Box(9, 2, 12, 8, kBlue, kDarkBlue);
       }},
      {125, [](TPainter& P) {  // align vertical centres
         P.Line(1, 7, 14, 7, kInk);
         P.Box(3, 2, 6, 12, kBlue, kDarkBlue);
         P.Box(9, 4, 12, 10, kBlue, kDarkBlue);
       }},
      {126, [](TPainter& P) {  // align bottom edges
         P.Line(1, 14, 14, 14, kInk);
         P.Box(3, 3, 6, 13, kBlue, kDarkBlue);
         P.Box(9, 7, 12, 13, kBlue, kDarkBlue);
       }},
      {127, [](TPainter& P) {  // space evenly across
         for (int x : {1, 6, 11}) P.Box(x, 4, x + 3, 11, kBlue, kDarkBlue);
         P.Line(1, 13, 14, 13, kInk);
       }},
      {128, [](TPainter& P) {  // space evenly down
         for (int y : {1, 6, 11}) P.Box(4, y, 11, y + 3, kBlue, kDarkBlue);
         P.Line(13, 1, 13, 14, kInk);
       }},
      {129, [](TPainter& P) {  // centre across the band
         P.Frame(1, 3, 14, 12, kGray);
         P.Box(5, 6, 10, 9, kBlue, kDarkBlue);
         P.Line(2, 7, 4, 7, kRed);
         P.Line(11, 7, 13, 7, kRed);
       }},
      {130, [](TPainter& P) {  // centre down the band
         P.Frame(3, 1, 12, 14, kGray);
         P.Box(6, 5, 9, 10, kBlue, kDarkBlue);
         P.Line(7, 2, 7, 4, kRed);
         P.Line(7, 11, 7, 13, kRed);
       }},
      {131, [](TPainter& P) {  // same width
         P.Box(2, 2, 13, 5, kBlue, kDarkBlue);
         P.Box(2, 9, 13, 12, kBlue, kDarkBlue);
         P.Line(1, 14, 14, 14, kRed);
       }},
      {132, [](TPainter& P) {  // same height
         P.Box(2, 2, 5, 13, kBlue, kDarkBlue);
         P.Box(9, 2, 12, 13, kBlue, kDarkBlue);
         P.Line(14, 1, 14, 14, kRed);
       }},
      {133, [](TPainter& P) { P.Polygon({{4, 2}, {12, 8}, {4, 14}}, kGreen, kInk); }},  // run
      {134, [](TPainter& P) {                                                          // step into a line
         P.Polygon({{2, 2}, {8, 8}, {2, 14}}, kGreen, kInk);
         P.Fill(10, 2, 12, 14, kInk);
       }},
      {135, [](TPainter& P) { P.Box(3, 3, 12, 12, kRed, kInk); }},  // stop
      {136, [](TPainter& P) {                                      // evaluate: a question over a window
         P.Box(1, 1, 14, 14, kPaper, kInk);
         P.Pattern(5, 3, {" ####", "#    #", "     #", "    #", "   #", "   #", "", "   #"}, kDarkBlue);
       }},
  };
  return art;
}

// The 22 x 22 report object pictures, by the index the object palette shows.
const std::map<int, TDraw>& ObjectArt() {
  static const std::map<int, TDraw> art = {
      {2, [](TPainter& P) {  // text object
         P.Box(2, 3, 19, 18, kPaper, kInk);
         P.Pattern(6, 6, {"   ##", "  #  #", "  #  #", " #    #", " ######", "#      #", "#      #"}, kDarkBlue);
         P.Line(5, 15, 16, 15, kGray);
       }},
      {3, [](TPainter& P) {  // picture: hills under a sun
         P.Box(2, 3, 19, 18, 0xF0D8A0, kInk);
         P.Ellipse(12, 5, 16, 9, kYellow, kBrown);
         P.Polygon({{3, 17}, {8, 10}, {13, 17}}, kGreen, kGreen);
         P.Polygon({{9, 17}, {14, 12}, {18, 17}}, 0x108010, 0x108010);
       }},
      {4, [](TPainter& P) {  // subreport: a page inside a page
         Page(P, 2, 1, 17, 20);
         P.Box(6, 8, 19, 18, kLight, kDarkBlue);
         TextLines(P, 8, 11, 16, 3, kGray);
       }},
      {5, [](TPainter& P) { P.Fill(2, 10, 19, 11, kInk); }},  // line
      {6, [](TPainter& P) {                                   // drawing: a square and a circle
         P.Box(2, 2, 12, 12, kBlue, kDarkBlue);
         P.Ellipse(8, 8, 19, 19, kYellow, kBrown);
       }},
      {7, [](TPainter& P) {  // diagonal line
         P.Line(3, 18, 18, 3, kInk);
         P.Line(3, 17, 17, 3, kInk);
       }},
      {8, [](TPainter& P) { P.Box(2, 4, 19, 17, kPaper, kInk); }},  // rectangle
      {9, [](TPainter& P) {                                         // rounded rectangle
         P.Box(2, 4, 19, 17, kPaper, kInk);
         for (auto [x, y, dx, dy] : {std::array<int, 4>{2, 4, 1, 1}, {19, 4, -1, 1}, {2, 17, 1, -1}, {19, 17, -1, -1}}) {
           P.Pixel(x, y, kKey);
           P.Pixel(x + dx, y, kKey);
           P.Pixel(x, y + dy, kKey);
           P.Pixel(x + dx, y + dy, kInk);
         }
       }},
      {10, [](TPainter& P) { P.Ellipse(2, 4, 19, 17, kPaper, kInk); }},                   // ellipse
      {11, [](TPainter& P) { P.Polygon({{10, 3}, {19, 18}, {2, 18}}, kPaper, kInk); }},  // triangle
      {21, [](TPainter& P) {                                                              // other objects
         for (int x : {3, 9, 15}) P.Box(x, 9, x + 3, 12, kBlue, kDarkBlue);
       }},
      {23, [](TPainter& P) {  // bar code
         P.Fill(2, 3, 19, 18, kPaper);
         int x = 3;
         for (int w : {1, 2, 1, 1, 3, 1, 2, 1, 1, 2}) {
           P.Fill(x, 4, x + w - 1, 17, kInk);
           x += w + 1 + (w == 3 ? 0 : w % 2);
           if (x > 18) break;
         }
       }},
      {31, [](TPainter& P) { P.Polygon({{10, 2}, {19, 10}, {10, 19}, {2, 10}}, kPaper, kInk); }},  // diamond
      {32, [](TPainter& P) {                                                                     // system text
         P.Box(2, 3, 19, 18, kPaper, kInk);
         Sigma(P, 7, 6, kRed);
       }},
      // The fixed tools at the palette's head.
      {33, [](TPainter& P) {  // select: an arrow pointer
         P.Polygon({{6, 2}, {16, 12}, {11, 12}, {6, 17}}, kPaper, kInk);
         P.Line(11, 12, 14, 18, kInk);
         P.Line(12, 12, 15, 18, kInk);
       }},
      {34, [](TPainter& P) {  // hand: a palm and four fingers
         for (int x : {6, 9, 12, 15}) P.Box(x, x == 6 || x == 15 ? 6 : 3, x + 2, 12, kPaper, kInk);
         P.Box(6, 10, 17, 18, kPaper, kInk);
         P.Polygon({{3, 10}, {6, 12}, {6, 15}, {3, 12}}, kPaper, kInk);
       }},
      {35, [](TPainter& P) {  // zoom: a magnifier
         P.Ellipse(3, 3, 13, 13, 0xFFF0D0, kInk);
         P.Fill(6, 8, 10, 8, kInk);
         P.Fill(8, 6, 8, 10, kInk);
         P.Line(12, 12, 18, 18, kInk);
         P.Line(13, 12, 18, 17, kInk);
         P.Line(12, 13, 17, 18, kInk);
       }},
      {36, [](TPainter& P) {  // edit text: an I-beam beside text
         P.Pattern(3, 3, {"#####", "  #", "  #", "  #", "  #", "  #", "  #", "  #", "  #", "  #", "  #", "  #", "  #",
                          "  #", "#####"},
                   kInk);
         TextLines(P, 10, 6, 19, 5, kBlue);
       }},
      {37, [](TPainter& P) {  // copy format: a brush over a text object
         P.Box(2, 10, 13, 19, kPaper, kInk);
         TextLines(P, 4, 13, 11, 3, kGray);
         P.Box(13, 2, 19, 6, kBlue, kDarkBlue);
         P.Fill(15, 7, 16, 10, kBrown);
         P.Polygon({{13, 11}, {18, 11}, {17, 15}, {12, 15}}, kYellow, kBrown);
       }},
      {38, [](TPainter& P) {  // bands: a header, rows and a footer
         P.Box(2, 2, 19, 6, kBlue, kDarkBlue);
         for (int y = 8; y <= 12; y += 4) P.Box(2, y, 19, y + 2, kPaper, kGray);
         P.Box(2, 15, 19, 19, kGreen, kInk);
       }},
  };
  return art;
}

// A picture of that size with every pixel the key, to draw on.
std::unique_ptr<TBitmap> KeyedBitmap(int Width, int Height) {
  auto bitmap = std::make_unique<TBitmap>(Width, Height);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetColor(kKey);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(Rect(0, 0, Width, Height));
  return bitmap;
}

std::unique_ptr<TBitmap> Strip(const std::map<int, TDraw>& Art, int Size, bool Pairs) {
  const int count = Art.rbegin()->first + 1;
  const int tiles = Pairs ? count * 2 : count;
  auto bitmap = KeyedBitmap(tiles * Size, Size);
  TCanvas* canvas = bitmap->Canvas();
  for (const auto& [index, draw] : Art) {
    const int x0 = (Pairs ? index * 2 : index) * Size;
    TPainter painter(canvas, x0, 0);
    draw(painter);
    canvas->SetPixels(x0, Size - 1, kKey);
    if (!Pairs) continue;
    // The disabled rendering: the picture in greys, with a white relief below and to the
    // right of it.
    const int d0 = x0 + Size;
    for (int y = 0; y < Size; ++y)
      for (int x = 0; x < Size; ++x) {
        const TColor c = canvas->Pixels(x0 + x, y);
        if (c == kKey) continue;
        const COLORREF rgb = ColorToRGB(c);
        const int lum = (GetRValue(rgb) * 30 + GetGValue(rgb) * 59 + GetBValue(rgb) * 11) / 100;
        const int grey = 0x80 + lum / 4;
        if (x + 1 < Size && y + 1 < Size && canvas->Pixels(x0 + x + 1, y + 1) == kKey)
          canvas->SetPixels(d0 + x + 1, y + 1, clWhite);
        canvas->SetPixels(d0 + x, y, static_cast<TColor>(RGB(grey, grey, grey)));
      }
    canvas->SetPixels(d0, Size - 1, kKey);
  }
  return bitmap;
}

}  // namespace

std::unique_ptr<TBitmap> frxButtonsBitmap() { return Strip(ButtonArt(), 16, true); }

std::unique_ptr<TBitmap> frxObjectsBitmap() { return Strip(ObjectArt(), 22, false); }

std::unique_ptr<TBitmap> frxWizardBitmap(bool Empty) {
  auto bitmap = KeyedBitmap(22, 22);
  TCanvas* canvas = bitmap->Canvas();
  TPainter P(canvas, 0, 0);
  Page(P, 2, 1, 16, 20);
  if (!Empty) {
    // A laid-out page and the wand that lays it out.
    P.Fill(4, 4, 11, 5, kBlue);
    TextLines(P, 4, 8, 14, 5, kGray);
    P.Line(10, 20, 19, 11, kBrown);
    P.Line(11, 20, 20, 11, kBrown);
    P.Pattern(16, 3, {"  #", " ###", "#####", " ###", "  #"}, kYellow);
    P.Pixel(18, 5, kRed);
  }
  canvas->SetPixels(0, 21, kKey);
  return bitmap;
}

std::unique_ptr<TBitmap> frxBandBitmap() {
  auto bitmap = KeyedBitmap(16, 12);
  TCanvas* canvas = bitmap->Canvas();
  // A small table: a blue title row over two rows of three cells.
  TPainter P(canvas, 0, 0);
  P.Box(1, 0, 14, 10, kPaper, kDarkBlue);
  P.Fill(2, 1, 13, 2, kBlue);
  P.Line(1, 3, 14, 3, kDarkBlue);
  P.Line(2, 6, 13, 6, kGray);
  P.Line(5, 4, 5, 9, kGray);
  P.Line(10, 4, 10, 9, kGray);
  canvas->SetPixels(0, 11, kKey);
  bitmap->SetTransparent(true);
  return bitmap;
}

std::unique_ptr<TBitmap> frxEmptyPictureBitmap() {
  auto bitmap = KeyedBitmap(16, 16);
  TCanvas* canvas = bitmap->Canvas();
  // A framed landscape: sky, sun, two hills.
  TPainter P(canvas, 0, 0);
  P.Box(0, 1, 15, 14, 0xF0D8A0, kGray);
  P.Pattern(10, 3, {" ##", "####", "####", " ##"}, kYellow);
  P.Pattern(1, 7, {"    #", "   ###      #", "  #####    ###", " #######  #####", "##############",
                   "##############"},
            kGreen);
  canvas->SetPixels(0, 15, kKey);
  bitmap->SetTransparent(true);
  return bitmap;
}

int frxButtonImageCount() { return ButtonArt().rbegin()->first + 1; }

int frxObjectImageCount() { return ObjectArt().rbegin()->first + 1; }
