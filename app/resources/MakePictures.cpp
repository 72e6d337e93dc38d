// Draws the program folder's pictures: the splash, the two title pictures of the main
// window, and the desktop's button pictures in the folder "a" (the button code followed by
// "A" for the normal picture and "B" for the hover picture, JPEG files without extension),
// with the desktop's title pictures 900, 901 and 902.
//
//   travel-pictures <program folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/gfx/Picture.h"
#include "platform/rtl/Exceptions.h"

namespace {

namespace fs = std::filesystem;

// Red sits in the lowest byte, then green, then blue, and Mix reads the same layout. Rgb(18, 58,
// 120) gives 0x783A12. Arguments must stay within 0 to 255, since a larger one would spill into
// the next channel.
TColor Rgb(int R, int G, int B) { return static_cast<TColor>(R | (G << 8) | (B << 16)); }

// Blends each channel on its own: T = 0 gives A, T = 1 gives B. Halfway between Sky and Pale, red
// goes from 94 and 232 to 163. T must stay within 0 to 1 to keep the channels in range for Rgb.
TColor Mix(TColor A, TColor B, double T) {
  auto ch = [&](int shift) {
    int a = (A >> shift) & 0xFF, b = (B >> shift) & 0xFF;
    return static_cast<int>(std::lround(a + (b - a) * T));
  };
  return Rgb(ch(0), ch(8), ch(16));
}

// A vertical gradient from Top to Bottom over R.
void Gradient(TCanvas* C, const TRect& R, TColor Top, TColor Bottom) {
  // Paints one-pixel rows. Dividing by the height less one makes the last row exactly Bottom: with
  // 40 rows, row 39 gets 39 / 39 = 1. A single row would divide by zero, so it takes Top.
  for (int y = R.Top; y < R.Bottom; ++y) {
    C->Brush()->SetColor(Mix(Top, Bottom, R.Height() > 1 ? double(y - R.Top) / (R.Height() - 1) : 0));
    C->FillRect(Rect(R.Left, y, R.Right, y + 1));
  }
}

// Leaves the brush clear so that text drawn next does not paint a box over the picture; code that
// fills a shape afterwards has to set the brush again.
void SetFont(TCanvas* C, const char* Face, int Height, TColor Color, bool Bold) {
  C->Font()->SetName(Face);
  C->Font()->SetHeight(-Height);
  C->Font()->SetColor(Color);
  C->Font()->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
  C->Brush()->SetStyle(bsClear);
}

// Measures with the font now on the canvas, so SetFont has to come first. Text wider or taller
// than R gets a negative offset and sticks out equally on both sides.
void CentredText(TCanvas* C, const TRect& R, const String& Text) {
  TSize s = C->TextExtent(Text);
  C->TextOut(R.Left + (R.Width() - s.cx) / 2, R.Top + (R.Height() - s.cy) / 2, Text);
}

// The data is JPEG whatever the name says, which lets the button pictures go without an extension.
// The target folder must exist already.
void Save(TBitmap& Bmp, const fs::path& File) {
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(92);
  jpeg.Assign(&Bmp);
  jpeg.SaveToFile(File.string());
}

// Arcs of a travel route over a globe: the picture's one motif.
void Globe(TCanvas* C, int Cx, int Cy, int R, TColor Line) {
  C->Pen()->SetColor(Line);
  C->Pen()->SetWidth(1);
  C->Brush()->SetStyle(bsClear);
  C->Ellipse(Cx - R, Cy - R, Cx + R + 1, Cy + R + 1);
  // Two narrower ellipses serve as meridians and two pairs of chords as parallels, at one and two
  // thirds of the radius. Pythagoras gives half a chord's length: for R = 70 and k = 1, h is 23
  // and the chord reaches 66 to each side.
  for (int k = 1; k <= 2; ++k) {
    int w = R * k / 3;
    C->Ellipse(Cx - w, Cy - R, Cx + w + 1, Cy + R + 1);
    int h = R * k / 3;
    C->MoveTo(Cx - static_cast<int>(std::sqrt(double(R * R - h * h))), Cy - h);
    C->LineTo(Cx + static_cast<int>(std::sqrt(double(R * R - h * h))), Cy - h);
    C->MoveTo(Cx - static_cast<int>(std::sqrt(double(R * R - h * h))), Cy + h);
    C->LineTo(Cx + static_cast<int>(std::sqrt(double(R * R - h * h))), Cy + h);
  }
  C->MoveTo(Cx - R, Cy);
  C->LineTo(Cx + R, Cy);
  C->MoveTo(Cx, Cy - R);
  C->LineTo(Cx, Cy + R);
}

const TColor Navy = Rgb(18, 58, 120);
const TColor Sky = Rgb(94, 160, 222);
const TColor Pale = Rgb(232, 242, 252);
const TColor Gold = Rgb(246, 196, 72);

void Splash(const fs::path& Dir) {
  TBitmap b(386, 271);
  TCanvas* c = b.Canvas();
  Gradient(c, Rect(0, 0, 386, 271), Navy, Sky);
  Globe(c, 300, 110, 70, Mix(Sky, Pale, 0.5));
  // The arc's ellipse is centred on (193, 240) and both end points lie at y = 234, so just its
  // upper part is drawn.
  c->Pen()->SetColor(Gold);
  c->Pen()->SetWidth(2);
  // The arc ends above the status line's rule, so that the line's text stands clear of it.
  c->Arc(10, 150, 376, 330, 376, 234, 10, 234);
  SetFont(c, "宋体", 26, clWhite, true);
  c->TextOut(28, 70, "岫禾旅行社管理系统");
  SetFont(c, "宋体", 14, Pale, false);
  c->TextOut(30, 112, "线路 · 团队 · 客户 · 咨询报名一体化管理");
  SetFont(c, "Tahoma", 12, Gold, false);
  c->TextOut(30, 138, "单机版 1.01.130119");
  c->Pen()->SetColor(Mix(Navy, Sky, 0.3));
  c->Pen()->SetWidth(1);
  c->MoveTo(0, 240);
  c->LineTo(386, 240);
  Save(b, Dir / "splash.jpg");
}

void Titles(const fs::path& Dir) {
  TBitmap left(230, 40);
  TCanvas* c = left.Canvas();
  Gradient(c, Rect(0, 0, 230, 40), clWhite, Pale);
  Globe(c, 22, 20, 14, Sky);
  SetFont(c, "宋体", 16, Navy, true);
  c->TextOut(44, 12, "岫禾旅行社管理系统");
  Save(left, Dir / "title.jpg");

  TBitmap right(152, 40);
  c = right.Canvas();
  Gradient(c, Rect(0, 0, 152, 40), clWhite, Pale);
  c->Pen()->SetColor(Sky);
  // The end points lie at y = 40, the bitmap's lower edge, so the arc seems to rise out of it. The
  // gold arc below is shifted by 20 and 8, and its right end runs off the picture.
  c->Arc(10, 8, 150, 80, 150, 40, 10, 40);
  c->Pen()->SetColor(Gold);
  c->Arc(30, 16, 170, 88, 170, 40, 30, 40);
  Save(right, Dir / "title-right.jpg");
}

struct TButtonPicture {
  const char* Code;
  const char* Caption;
  int Width, Height;
  TColor Colour;
};

// A rounded tile: a disc with the caption's first character over the caption. The hover
// picture is lighter with a gold frame.
void Tile(const fs::path& Dir, const TButtonPicture& P, bool Hover) {
  TBitmap b(P.Width, P.Height);
  TCanvas* c = b.Canvas();
  // JPEG has no transparency, so the corners outside the rounded tile need a colour of their own.
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, P.Width, P.Height));
  TColor face = Hover ? Mix(P.Colour, clWhite, 0.35) : P.Colour;
  c->Pen()->SetColor(Hover ? Gold : Mix(P.Colour, clBlack, 0.2));
  c->Pen()->SetWidth(Hover ? 2 : 1);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Mix(face, clWhite, 0.75));
  c->RoundRect(2, 2, P.Width - 2, P.Height - 2, 14, 14);
  // For a 96 by 88 tile the disc is 44 across and centred on (48, 28), filling y 6 to 50; the
  // caption's band, y 64 to 82, stays clear of it.
  int d = P.Height / 2;
  int cx = P.Width / 2, cy = 6 + d / 2;
  c->Pen()->SetColor(face);
  c->Brush()->SetColor(face);
  c->Ellipse(cx - d / 2, cy - d / 2, cx + d / 2, cy + d / 2);
  // The cast below matters where char is signed, as a lead byte would then be negative and never
  // reach 0xE0. Captions should begin with an ASCII or a three-byte character.
  String caption = P.Caption;
  // The first character (three bytes of UTF-8 for a Chinese one).
  String first = caption.substr(0, (static_cast<unsigned char>(caption[0]) >= 0xE0) ? 3 : 1);
  SetFont(c, "宋体", d / 2, clWhite, true);
  CentredText(c, Rect(cx - d / 2, cy - d / 2, cx + d / 2, cy + d / 2), first);
  SetFont(c, "宋体", 12, Hover ? Navy : Mix(P.Colour, clBlack, 0.45), Hover);
  CentredText(c, Rect(0, P.Height - 24, P.Width, P.Height - 6), caption);
  Save(b, Dir / (String(P.Code) + (Hover ? "B" : "A")));
}

// A flat button of the bands (tabs, exit, web site): a caption on a gradient.
void BandButton(const fs::path& Dir, const TButtonPicture& P, bool Hover) {
  TBitmap b(P.Width, P.Height);
  TCanvas* c = b.Canvas();
  Gradient(c, Rect(0, 0, P.Width, P.Height), Hover ? Mix(P.Colour, clWhite, 0.3) : P.Colour,
           Mix(P.Colour, clBlack, Hover ? 0.1 : 0.3));
  c->Pen()->SetColor(Hover ? Gold : Mix(P.Colour, clBlack, 0.4));
  // With a clear brush Rectangle draws just the frame and keeps the gradient.
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(0, 0, P.Width, P.Height);
  SetFont(c, "宋体", 14, clWhite, true);
  CentredText(c, Rect(0, 0, P.Width, P.Height), P.Caption);
  Save(b, Dir / (String(P.Code) + (Hover ? "B" : "A")));
}

// The desktop's title pictures: a caption over a faint globe at the right.
void Banner(const fs::path& Dir, const char* Code, int W, int H, const char* Caption, int FontHeight) {
  TBitmap b(W, H);
  TCanvas* c = b.Canvas();
  Gradient(c, Rect(0, 0, W, H), clWhite, Pale);
  // The radius leaves 12 pixels above and below: at 320 by 100 the centre is (270, 50) and the
  // radius 38. Being drawn first, the globe stays behind a long caption.
  Globe(c, W - H / 2, H / 2, H / 2 - 12, Mix(Sky, clWhite, 0.7));
  SetFont(c, "宋体", FontHeight, Navy, true);
  c->TextOut(12, (H - FontHeight) / 2 - 2, Caption);
  Save(b, Dir / Code);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: travel-pictures <program folder>\n");
    return 2;
  }
  try {
    fs::path dir = argv[1];
    // Creates the program folder too when it is missing, and has to run before the first Save.
    fs::create_directories(dir / "a");
    Splash(dir);
    Titles(dir);
    const TColor front = Rgb(38, 120, 200), directory = Rgb(40, 150, 110);
    const std::vector<TButtonPicture> tiles{
        {"101", "咨询", 96, 88, front},       {"102", "报名", 96, 88, front},
        {"103", "线路", 96, 88, front},       {"104", "团队", 96, 88, front},
        {"105", "单位客户", 96, 88, front},   {"106", "个人客户", 96, 88, front},
        {"107", "其他旅行社", 96, 88, front}, {"108", "投诉", 96, 88, Rgb(210, 90, 60)},
        {"109", "加盟客户", 96, 88, front},   {"110", "员工资料", 96, 88, front},
        {"301", "火车时刻表", 96, 88, directory}, {"302", "汽车时刻表", 96, 88, directory},
        {"303", "轮船时刻表", 96, 88, directory}, {"304", "飞机航班表", 96, 88, directory},
        {"305", "景点资料", 96, 88, directory},   {"306", "酒店资料", 96, 88, directory},
        {"307", "特色餐饮", 96, 88, directory},   {"308", "购物场所", 96, 88, directory},
        {"309", "各订票点", 96, 88, directory},   {"310", "签证公司", 96, 88, directory},
        {"311", "导游公司", 96, 88, directory},   {"312", "旅游车队", 96, 88, directory},
    };
    // Codes must differ across both tables and the banners, because an equal file name would
    // overwrite the earlier picture.
    for (const auto& t : tiles) {
      Tile(dir / "a", t, false);
      Tile(dir / "a", t, true);
    }
    const std::vector<TButtonPicture> bands{
        {"001", "退出", 64, 32, Rgb(190, 60, 50)},   {"002", "官方网站", 96, 32, Navy},
        {"003", "前台业务", 110, 36, Navy},          {"005", "行业资料", 110, 36, Rgb(30, 110, 80)},
        {"006", "其他", 110, 36, Rgb(110, 110, 110)},
    };
    for (const auto& t : bands) {
      BandButton(dir / "a", t, false);
      BandButton(dir / "a", t, true);
    }
    // Banners have no hover state, so the code alone is the file name.
    Banner(dir / "a", "900", 165, 100, "旅行社管理", 20);
    Banner(dir / "a", "901", 320, 100, "前台业务", 25);
    Banner(dir / "a", "902", 320, 100, "行业资料", 25);
  } catch (const Exception& e) {
    std::fprintf(stderr, "travel-pictures: %s\n", e.Message().c_str());
    return 1;
  }
  return 0;
}
