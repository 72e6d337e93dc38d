// The painters' images: indicator glyphs, pin glyphs, the scroll-bar page patterns and the
// radio-button image list.
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/BitmapResources.h"
#include "platform/gfx/PixelDC.h"
#include "platform/gfx/ImageList.h"
#include "suite/foundation/cxLookAndFeelPainters.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "suite/foundation/cxRadioImages.h"

namespace {

constexpr int IndicatorSize = 11;

// Repaints the whole cell, so the canvas needs no clearing first. White is the colour
// IndicatorImages masks out, which is why the glyphs use only black. An index outside 0 to 4
// leaves a blank cell.
void DrawIndicatorImage(TCanvas* C, int Index) {
  C->Brush()->SetColor(clWhite);
  C->FillRect(Rect(0, 0, IndicatorSize, IndicatorSize));
  C->Brush()->SetColor(clBlack);
  C->Pen()->SetColor(clBlack);
  auto Triangle = [&](int X) { C->Polygon({{X, 1}, {X, 9}, {X + 4, 5}}); };
  switch (Index) {
    case 0: Triangle(3); break;                     // arrow: current row
    case 1:                                         // edit: an I-beam
      C->FillRect(Rect(3, 1, 8, 2));
      C->FillRect(Rect(5, 2, 6, 9));
      C->FillRect(Rect(3, 9, 8, 10));
      break;
    case 2:                                         // insert: an asterisk
      C->FillRect(Rect(5, 1, 6, 10));
      C->FillRect(Rect(1, 5, 10, 6));
      C->MoveTo(2, 2);
      C->LineTo(9, 9);
      C->MoveTo(8, 2);
      C->LineTo(1, 9);
      break;
    case 3: C->FillRect(Rect(4, 4, 7, 7)); break;  // multi-select dot
    case 4:                                         // multi-select on the current row
      Triangle(1);
      C->FillRect(Rect(7, 4, 10, 7));
      break;
  }
}

}  // namespace

// Builds the glyphs at first use and keeps ownership of the list. The loop adds them in the order
// of the switch above, so a glyph's case number is its image index. The colours are fixed, so a
// system colour change needs no rebuild.
TImageList* IndicatorImages() {
  static std::unique_ptr<TImageList> List = [] {
    auto L = std::make_unique<TImageList>(IndicatorSize, IndicatorSize);
    for (int I = 0; I < 5; ++I) {
      TBitmap B(IndicatorSize, IndicatorSize);
      DrawIndicatorImage(B.Canvas(), I);
      L->AddMasked(&B, clWhite);
    }
    return L;
  }();
  return List.get();
}

// Makes each pin at its first request and keeps ownership of it. Any index but 0 gives the upright
// pin, so no value can run past the array. Fuchsia marks the see-through pixels.
TBitmap* PinBitmap(int Index) {
  static std::unique_ptr<TBitmap> Pins[2];
  Index = Index == 0 ? 0 : 1;
  if (!Pins[Index]) {
    auto B = std::make_unique<TBitmap>(16, 16);
    TCanvas* C = B->Canvas();
    C->Brush()->SetColor(clFuchsia);
    C->FillRect(Rect(0, 0, 16, 16));
    C->Brush()->SetColor(clBlack);
    if (Index == 0) {  // auto-hide on: the pin lies on its side
      C->FillRect(Rect(2, 7, 6, 8));
      C->FillRect(Rect(6, 3, 7, 12));
      C->FillRect(Rect(7, 5, 13, 6));
      C->FillRect(Rect(7, 9, 13, 10));
      C->FillRect(Rect(12, 5, 13, 10));
    } else {  // auto-hide off: the pin stands upright
      C->FillRect(Rect(7, 10, 8, 14));
      C->FillRect(Rect(3, 9, 12, 10));
      C->FillRect(Rect(5, 3, 6, 9));
      C->FillRect(Rect(9, 3, 10, 9));
      C->FillRect(Rect(5, 3, 10, 4));
    }
    B->SetTransparentColor(clFuchsia);
    B->SetTransparent(true);
    Pins[Index] = std::move(B);
  }
  return Pins[Index].get();
}

namespace {
std::unique_ptr<TBitmap> GPatterns[2];
}

// Repaints both checkerboards in place, so pointers already handed out stay valid; it must run
// again when the system colours change. (0, 0) and (1, 1) take the first colour of a pair, (1, 0)
// the second.
void RefreshScrollBarPatterns() {
  for (int K = 0; K < 2; ++K) {
    if (!GPatterns[K]) GPatterns[K] = std::make_unique<TBitmap>(8, 8);
    TCanvas* C = GPatterns[K]->Canvas();
    for (int Y = 0; Y < 8; ++Y)
      for (int X = 0; X < 8; ++X) {
        const bool Even = (X % 2) == (Y % 2);
        C->SetPixels(X, Y, K == 0 ? (Even ? clBtnFace : clBtnHighlight) : (Even ? clBlack : cl3DDkShadow));
      }
  }
}

TBitmap* ScrollBarPatternBitmap(int Index) {
  if (!GPatterns[0]) RefreshScrollBarPatterns();
  return GPatterns[Index == 0 ? 0 : 1].get();
}

// ---- radio buttons ----

namespace {
// Where the system's radio glyph lies in its cell, and its dot: the suite's radio buttons take
// the system glyph's shape, in the suite's own colours.
struct TRadioGlyphMetrics {
  int Width = 0, Height = 0;
  TPoint Offset;
  // Measured in the cell like Offset, not relative to it, so BuildPattern has to shift it.
  TRect Dot;
};

bool IsBlack(TCanvas* C, int X, int Y) { return (ColorToRGB(C->Pixels(X, Y)) & 0xFFFFFF) == 0; }

// Draws the system's radio button twice into one cell and reads the pixels back: the mask gives
// the outer box, the checked image the dot. The sheet holds four columns and three rows of cells.
TRadioGlyphMetrics MeasureRadioGlyph() {
  TRadioGlyphMetrics M;
  std::unique_ptr<TBitmap> Sheet = LoadSystemBitmap(OBM_CHECKBOXES);
  const int CW = Sheet->Width() / 4, CH = Sheet->Height() / 3;
  TBitmap Cell(CW, CH);
  TCanvas* C = Cell.Canvas();
  auto Draw = [&](UINT AKind) {
    C->Brush()->SetColor(clBlack);
    C->FillRect(Rect(0, 0, CW, CH));
    TRect R = Rect(0, 0, CW, CH);
    C->Handle()->DrawFrameControl(R, DFC_BUTTON, AKind | DFCS_CHECKED | DFCS_FLAT);
  };
  // The mask is black only inside the circle: its black columns and rows are the glyph's box.
  Draw(DFCS_BUTTONRADIOMASK);
  int Right = -1, Bottom = -1;
  M.Offset = {CW, CH};
  for (int Y = 0; Y < CH; ++Y)
    for (int X = 0; X < CW; ++X)
      if (IsBlack(C, X, Y)) {
        M.Offset = {std::min(M.Offset.X, X), std::min(M.Offset.Y, Y)};
        Right = std::max(Right, X);
        Bottom = std::max(Bottom, Y);
      }
  // With no black pixel the width and height below come out as -1 - 0 + 1 = 0.
  if (Right < 0) M.Offset = {0, 0};
  M.Width = Right - M.Offset.X + 1;
  M.Height = Bottom - M.Offset.Y + 1;
  // The dot of the checked image: from two pixels before the centre out to the ends of the
  // black run along the middle column and the middle row.
  Draw(DFCS_BUTTONRADIOIMAGE);
  const int MX = M.Offset.X + M.Width / 2, MY = M.Offset.Y + M.Height / 2;
  // Returns the black run around From as a half-open range. With pixels 4 to 7 black and From at
  // 4, A steps back to 3 and returns to 4, and B stops at 8, giving {4, 8}. If From itself is not
  // black, the run is counted from the next pixel.
  auto Run = [&](int From, int Lo, int Hi, auto Black) {
    int A = From;
    while (A >= Lo && Black(A)) --A;
    int B = ++A;
    while (B < Hi && Black(B)) ++B;
    return std::pair<int, int>{A, B};
  };
  const auto [Top, DotBottom] =
      Run(MY - 2, M.Offset.Y, M.Offset.Y + M.Height, [&](int Y) { return IsBlack(C, MX, Y); });
  const auto [Left, DotRight] =
      Run(MX - 2, M.Offset.X, M.Offset.X + M.Width, [&](int X) { return IsBlack(C, X, MY); });
  M.Dot = Rect(Left, Top, DotRight, DotBottom);
  return M;
}

const TRadioGlyphMetrics& RadioGlyph() {
  static const TRadioGlyphMetrics M = MeasureRadioGlyph();
  return M;
}

// State 4 wins over every look. Only look 2 has a hot colour of its own; the others fill normal
// and hot alike.
TColor RadioFillColor(int Look, int State) {
  if (State == 4) return clBtnFace;
  if (Look == 2) return State == 2 ? GetLightHotColor() : State == 3 ? GetLightPressedColor() : clWindow;
  return State == 3 ? clBtnFace : clWindow;
}
}  // namespace

// The pattern must be built before the mask, which is read from it: white for class 0, which is
// left out when drawing, and black for the rest. The image list stays empty until BuildRadioImages
// fills it.
TcxRadioButtonImageList::TcxRadioButtonImageList() : FWidth(RadioGlyph().Width), FHeight(RadioGlyph().Height) {
  BuildPattern();
  FImages = std::make_unique<TImageList>(FWidth, FHeight);
  FMask = std::make_unique<TBitmap>(FWidth, FHeight);
  for (int Y = 0; Y < FHeight; ++Y)
    for (int X = 0; X < FWidth; ++X) FMask->Canvas()->SetPixels(X, Y, PatternAt(X, Y) == 0 ? clWhite : clBlack);
}

TcxRadioButtonImageList::~TcxRadioButtonImageList() = default;

// Works in passes that build on each other: the outline is drawn and read back as the outer ring,
// the inside is filled up to it, interior pixels touching it become the inner ring, and the dot
// takes only interior that is left.
void TcxRadioButtonImageList::BuildPattern() {
  const int W = FWidth, H = FHeight;
  FPattern.assign(size_t(W * H), 0);
  auto At = [&](int X, int Y) -> int& { return FPattern[size_t(Y * W + X)]; };
  TBitmap B(W, H);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clWhite);
  C->FillRect(Rect(0, 0, W, H));
  C->Brush()->SetStyle(bsClear);
  C->Pen()->SetColor(clBlack);
  C->RoundRect(0, 0, W, H, W - 1, H - 1);
  // Splits the ring along the diagonal from top right to bottom left, whose own pixels go to class
  // 1. In a 12 by 12 glyph (0, 5) compares 121 with 55 and gets 1, while (11, 5) compares 0 with
  // 55 and gets 2.
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if ((ColorToRGB(C->Pixels(X, Y)) & 0xFFFFFF) == 0) At(X, Y) = (H - 1) * (W - 1 - X) < Y * (W - 1) ? 2 : 1;
  for (int Y = 1; Y < H - 1; ++Y) {
    for (int X = W / 2 - 1; X >= 0 && At(X, Y) == 0; --X) At(X, Y) = 5;
    for (int X = W / 2; X < W && At(X, Y) == 0; ++X) At(X, Y) = 5;
  }
  // Uses the same diagonal but shares its pixels out by column: in a 12 by 12 glyph (5, 6) has 66
  // on both sides and gets 3, (6, 5) has 55 on both and gets 4.
  auto Half = [&](int X, int Y) {
    const int L = (H - 1) * (W - X - 1), R = (W - 1) * Y;
    if (L != R) return L < R ? 4 : 3;
    return X > W / 2 - 1 ? 4 : 3;
  };
  auto IsRing = [&](int X, int Y) { return X >= 0 && Y >= 0 && X < W && Y < H && (At(X, Y) == 1 || At(X, Y) == 2); };
  std::vector<std::pair<int, int>> Inner;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (At(X, Y) == 5 && (IsRing(X - 1, Y) || IsRing(X + 1, Y) || IsRing(X, Y - 1) || IsRing(X, Y + 1)))
        Inner.emplace_back(X, Y);
  for (auto [X, Y] : Inner) At(X, Y) = Half(X, Y);
  // The brush was left clear for the outline and must be solid again to fill the dot.
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clWhite);
  C->FillRect(Rect(0, 0, W, H));
  C->Brush()->SetColor(clBlack);
  TRect Dot = RadioGlyph().Dot;
  OffsetRect(Dot, -RadioGlyph().Offset.X, -RadioGlyph().Offset.Y);
  C->RoundRect(Dot.Left, Dot.Top, Dot.Right, Dot.Bottom, Dot.Width() - 1, Dot.Height() - 1);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if ((ColorToRGB(C->Pixels(X, Y)) & 0xFFFFFF) == 0 && At(X, Y) >= 5) At(X, Y) = 6;
}

int TcxRadioButtonImageList::Count() const { return FImages->Count(); }

void TcxRadioButtonImageList::Clear() { FImages->Clear(); }

// The nesting order of the loops fixes the image index, so it must not change: focused, not
// designing, look 2, checked, state 3 is 48 + 16 + 4 + 2 = 70. While the list holds images the
// call returns at once.
void TcxRadioButtonImageList::BuildRadioImages() {
  if (FImages->Count() > 0) return;
  TBitmap B(FWidth, FHeight);
  for (int F = 0; F < 2; ++F)
    for (int D = 0; D < 2; ++D)
      for (int K = 0; K < 3; ++K)
        for (int Ch = 0; Ch < 2; ++Ch)
          for (int S = 1; S <= 4; ++S) {
            const TColor Fill = RadioFillColor(K, S);
            // Indexed by pixel class. Entry 0 only fills the area that the mask leaves out.
            TColor Colors[7];
            Colors[0] = clBlack;
            Colors[5] = Fill;
            if (K == 0) {
              Colors[1] = clBtnShadow, Colors[2] = clBtnHighlight, Colors[3] = Colors[4] = cl3DLight;
            } else if (K == 1) {
              Colors[1] = clBtnShadow, Colors[2] = clBtnHighlight, Colors[3] = cl3DDkShadow, Colors[4] = cl3DLight;
            } else {
              // Focus lights the rings in every state, designing in every state but disabled.
              const bool Lit = F || S == 2 || S == 3 || (D && S != 4);
              Colors[1] = Colors[2] = Lit ? clHighlight : clBtnShadow;
              Colors[3] = Colors[4] = Fill;
            }
            // An unchecked dot is painted in the fill colour and so disappears into the interior.
            Colors[6] = Ch ? (S == 4 ? clBtnShadow : clBtnText) : Fill;
            for (int Y = 0; Y < FHeight; ++Y)
              for (int X = 0; X < FWidth; ++X) B.Canvas()->SetPixels(X, Y, Colors[PatternAt(X, Y)]);
            FImages->Add(&B, FMask.get());
          }
}

// Does not build the images, so BuildRadioImages must have run since the last Clear. With a
// background colour the glyph is put together in a bitmap first and reaches the target in one
// draw.
void TcxRadioButtonImageList::DrawRadioImage(TcxCanvas* ACanvas, int AIndex, int X, int Y, TColor ABackgroundColor) {
  if (ABackgroundColor == clDefault) {
    FImages->Draw(ACanvas->Canvas(), X, Y, AIndex);
    return;
  }
  TBitmap B(FWidth, FHeight);
  B.Canvas()->Brush()->SetColor(ABackgroundColor);
  B.Canvas()->FillRect(Rect(0, 0, FWidth, FHeight));
  FImages->Draw(B.Canvas(), 0, 0, AIndex);
  ACanvas->Draw(X, Y, &B);
}

TcxRadioButtonImageList* GetRadioButtonImages() {
  // Constructed before the notifier and so destroyed after it, which keeps the handler from
  // reaching a list that is gone. The handler only empties the list, so pointers handed out stay
  // valid.
  static std::unique_ptr<TcxRadioButtonImageList> List;
  // Throws the images away when the system colours change, before any control repaints.
  static TcxSystemPaletteChangedNotifier Notifier(true);
  if (!List) {
    List = std::make_unique<TcxRadioButtonImageList>();
    Notifier.OnSystemColorsChanged = [](TObject*) {
      if (List) List->Clear();
    };
  }
  return List.get();
}
