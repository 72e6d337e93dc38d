#include "platform/gfx/ProgramPictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"

namespace {

constexpr TColor Rgb(int R, int G, int B) { return static_cast<TColor>(R | (G << 8) | (B << 16)); }

// The colours of the splash and title pictures.
constexpr TColor Navy = Rgb(18, 58, 120);
constexpr TColor Sky = Rgb(94, 160, 222);
constexpr TColor Pale = Rgb(232, 242, 252);
constexpr TColor Gold = Rgb(246, 196, 72);
constexpr TColor DarkGold = Rgb(150, 104, 20);
constexpr TColor Steel = Rgb(120, 128, 140);

// Drawing on a 48 x 48 grid scaled to the picture: every figure is designed once.
class TPen48 {
public:
  TPen48(TCanvas* C, const TRect& R) : FC(C), FLeft(R.Left), FTop(R.Top) {
    FScale = std::min(R.Width(), R.Height()) / 48.0;
    FLeft += static_cast<int>((R.Width() - 48 * FScale) / 2);
    FTop += static_cast<int>((R.Height() - 48 * FScale) / 2);
  }
  int X(double V) const { return FLeft + static_cast<int>(std::lround(V * FScale)); }
  int Y(double V) const { return FTop + static_cast<int>(std::lround(V * FScale)); }
  TPoint P(double Px, double Py) const { return {X(Px), Y(Py)}; }
  void Line(TColor Color, double Width) {
    FC->Pen()->SetStyle(psSolid);
    FC->Pen()->SetColor(Color);
    FC->Pen()->SetWidth(std::max(1, static_cast<int>(std::lround(Width * FScale))));
  }
  void NoLine() { FC->Pen()->SetStyle(psClear); }
  void Fill(TColor Color) {
    FC->Brush()->SetStyle(bsSolid);
    FC->Brush()->SetColor(Color);
  }
  void NoFill() { FC->Brush()->SetStyle(bsClear); }
  void Ellipse(double L, double T, double R, double B) { FC->Ellipse(X(L), Y(T), X(R), Y(B)); }
  void Rectangle(double L, double T, double R, double B) { FC->Rectangle(X(L), Y(T), X(R), Y(B)); }
  void RoundRect(double L, double T, double R, double B, double Corner) {
    FC->RoundRect(X(L), Y(T), X(R), Y(B), X(Corner) - FLeft, Y(Corner) - FTop);
  }
  void Polygon(std::initializer_list<TPoint> Points) { FC->Polygon(std::vector<TPoint>(Points)); }
  void Segment(double X1, double Y1, double X2, double Y2) {
    FC->MoveTo(X(X1), Y(Y1));
    FC->LineTo(X(X2), Y(Y2));
  }
  // The arc of the ellipse in (L, T, R, B), counter-clockwise from the ray through (X1, Y1)
  // to the ray through (X2, Y2).
  void Arc(double L, double T, double R, double B, double X1, double Y1, double X2, double Y2) {
    FC->Arc(X(L), Y(T), X(R), Y(B), X(X1), Y(Y1), X(X2), Y(Y2));
  }

private:
  TCanvas* FC;
  int FLeft, FTop;
  double FScale = 1;
};

// Three platters of a database, the lowest first, the top one lit; its lower right is
// left for a sign.
void DrawPlatters(TPen48& D) {
  D.Line(Navy, 1.2);
  D.Fill(Sky);
  D.Ellipse(5, 31, 35, 43);
  D.NoLine();
  D.Rectangle(5, 11, 35.5, 37);
  D.Line(Navy, 1.2);
  D.Segment(5, 11, 5, 37);
  D.Segment(35, 11, 35, 37);
  D.NoFill();
  for (double y : {19.0, 27.0}) D.Arc(5, y - 6, 35, y + 6, 5, y, 35, y);
  D.Fill(Pale);
  D.Ellipse(5, 5, 35, 17);
}

void DrawDatabase(TPen48& D) {
  DrawPlatters(D);
  // The warning: the connection did not open.
  D.Line(DarkGold, 1.2);
  D.Fill(Gold);
  D.Polygon({D.P(35, 22), D.P(47, 45), D.P(23, 45)});
  D.Line(Rgb(60, 40, 0), 3);
  D.Segment(35, 29, 35, 37);
  D.NoLine();
  D.Fill(Rgb(60, 40, 0));
  D.Ellipse(33, 39, 37.5, 43.5);
}

// A round sign on the database's lower right, in Colour.
void DrawSign(TPen48& D, TColor Colour) {
  D.Line(Pale, 1.5);
  D.Fill(Colour);
  D.Ellipse(25, 25, 47, 47);
  D.Line(Pale, 3);
}

void DrawBackup(TPen48& D) {
  DrawPlatters(D);
  // The copy going out: an arrow down.
  DrawSign(D, Rgb(40, 140, 70));
  D.Segment(36, 30, 36, 40);
  D.Segment(31, 36, 36, 41);
  D.Segment(41, 36, 36, 41);
}

void DrawClearing(TPen48& D) {
  DrawPlatters(D);
  // The records going away: a cross.
  DrawSign(D, Rgb(200, 40, 40));
  D.Segment(31.5, 31.5, 40.5, 40.5);
  D.Segment(40.5, 31.5, 31.5, 40.5);
}

void DrawOperators(TPen48& D) {
  const TColor skin = Rgb(250, 222, 186);
  // The one behind, then the one in front.
  D.Line(Navy, 1.2);
  D.Fill(Sky);
  D.RoundRect(18, 22, 44, 46, 14);
  D.Fill(skin);
  D.Ellipse(23, 5, 39, 21);
  D.Fill(Navy);
  D.Line(Pale, 1.2);
  D.RoundRect(3, 29, 31, 48, 14);
  D.Line(Navy, 1.2);
  D.Fill(skin);
  D.Ellipse(9, 12, 25, 28);
  // The front one's tie, in the program's gold.
  D.NoLine();
  D.Fill(Gold);
  D.Polygon({D.P(15, 30), D.P(19, 30), D.P(20, 40), D.P(17, 43), D.P(14, 40)});
}

void DrawGlobe(TPen48& D) {
  D.Line(Navy, 1.2);
  D.Fill(Sky);
  D.Ellipse(4, 4, 44, 44);
  // Meridians and parallels.
  D.Line(Pale, 1);
  D.NoFill();
  D.Ellipse(17, 4, 31, 44);
  D.Segment(24, 5, 24, 43);
  D.Segment(5, 24, 43, 24);
  for (double h : {10.0, 38.0}) {
    const double w = std::sqrt(20.0 * 20.0 - (h - 24) * (h - 24));
    D.Segment(24 - w, h, 24 + w, h);
  }
  // The route across it, from the lower left up to where it arrives.
  D.Line(Gold, 3);
  D.Arc(8, 12, 64, 68, 36, 0, 0, 40);
  D.Line(Navy, 1);
  D.Fill(Gold);
  D.Polygon({D.P(33, 8), D.P(44, 12), D.P(33, 16)});
}

void DrawPadlock(TPen48& D) {
  D.Line(Steel, 4.5);
  D.NoFill();
  D.Arc(13, 4, 35, 28, 35, 16, 13, 16);
  D.Segment(13, 16, 13, 22);
  D.Segment(35, 16, 35, 22);
  D.Line(DarkGold, 1.2);
  D.Fill(Gold);
  D.RoundRect(7, 20, 41, 45, 7);
  D.NoLine();
  D.Fill(Navy);
  D.Ellipse(20.5, 26, 27.5, 33);
  D.Polygon({D.P(22, 31), D.P(26, 31), D.P(27.5, 40), D.P(20.5, 40)});
}

void DrawLamp(TPen48& D) {
  // Rays.
  D.Line(Gold, 2);
  for (int k = 0; k < 5; ++k) {
    const double a = (200 + k * 35) * 3.14159265358979 / 180;
    D.Segment(24 + 15 * std::cos(a), 16 + 15 * std::sin(a), 24 + 21 * std::cos(a), 16 + 21 * std::sin(a));
  }
  // The bulb and its neck.
  D.Line(DarkGold, 1.2);
  D.Fill(Rgb(255, 238, 140));
  D.Polygon({D.P(17, 23), D.P(31, 23), D.P(29.5, 33), D.P(18.5, 33)});
  D.Ellipse(13, 6, 35, 28);
  D.NoLine();
  D.Rectangle(17.5, 22, 31, 31);
  D.Line(DarkGold, 1);
  D.NoFill();
  D.Segment(21, 20, 23, 27);
  D.Segment(27, 20, 25, 27);
  // The screw base.
  D.Line(Rgb(80, 84, 92), 1);
  D.Fill(Steel);
  D.Rectangle(18, 33, 30, 42);
  D.Segment(18, 36, 30, 36);
  D.Segment(18, 39, 30, 39);
  D.Fill(Rgb(80, 84, 92));
  D.Ellipse(21, 40, 27, 46);
}

}  // namespace

void DrawProgramPicture(TCanvas* Canvas, const TRect& Bounds, TProgramPicture Kind) {
  // The lamp's rays reach past the grid: what lies beside the picture stays as it was.
  TDeviceContext* dc = Canvas->Handle();
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom);
  struct TRestore {
    TDeviceContext* DC;
    int Level;
    ~TRestore() { DC->RestoreDC(Level); }
  } restore{dc, saved};
  TPen48 pen(Canvas, Bounds);
  switch (Kind) {
    case ppDatabase: DrawDatabase(pen); break;
    case ppGlobe: DrawGlobe(pen); break;
    case ppPadlock: DrawPadlock(pen); break;
    case ppLamp: DrawLamp(pen); break;
    case ppBackup: DrawBackup(pen); break;
    case ppClearing: DrawClearing(pen); break;
    case ppOperators: DrawOperators(pen); break;
  }
}
