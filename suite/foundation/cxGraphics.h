// The suite's drawing surface: TcxCanvas over a TCanvas with the suite's text flags,
// disabled (embossed) text, frames of chosen borders, edges from system colours, tiled
// bitmap fills, glyphs, and clip-region arithmetic with TcxRegion.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Region.h"
#include "platform/rtl/Set.h"

enum TcxBorder { bLeft, bTop, bRight, bBottom };
using TcxBorders = TSet<TcxBorder, 4>;
inline const TcxBorders cxBordersAll{bLeft, bTop, bRight, bBottom};
enum TcxGridLines { glBoth, glNone, glVertical, glHorizontal };

enum TcxRegionCombineMode { rcmCopy, rcmUnion, rcmDiff, rcmIntersect };

enum : int {
  cxtfLeft = 1, cxtfRight = 2, cxtfHCenter = 4, cxtfTop = 8, cxtfBottom = 16, cxtfVCenter = 32,
  cxtfSingleLine = 64, cxtfNoClip = 128, cxtfExpandTabs = 256, cxtfShowPrefix = 512,
  cxtfWordBreak = 1024, cxtfEndEllipsis = 2048, cxtfCalcRect = 4096, cxtfPathEllipsis = 8192
};

UINT cxTextFlagsToDrawTextFlags(int Flags);

// A region that owns its pixels; combined in place.
class TcxRegion {
public:
  TcxRegion() = default;  // empty
  explicit TcxRegion(const TRect& R) : Handle(R) {}
  explicit TcxRegion(const TRegion& AHandle) : Handle(AHandle) {}
  static std::unique_ptr<TcxRegion> Create(const TRect& R) { return std::make_unique<TcxRegion>(R); }
  static std::unique_ptr<TcxRegion> CreateFromBounds(int L, int T, int R, int B) {
    return Create(TRect{L, T, R, B});
  }
  static std::unique_ptr<TcxRegion> CreateEmpty() { return std::make_unique<TcxRegion>(); }
  static std::unique_ptr<TcxRegion> CreateFromHandle(const TRegion& AHandle) {
    return std::make_unique<TcxRegion>(AHandle);
  }
  bool IsEmpty() const { return Handle.IsEmpty(); }
  void Offset(int dx, int dy) { Handle.Offset(dx, dy); }
  // rcmCopy copies ARegion; the other modes combine it into this region.
  void Combine(const TcxRegion& ARegion, TcxRegionCombineMode AMode);

  TRegion Handle;
};

class TcxCanvas {
public:
  explicit TcxCanvas(TCanvas* ACanvas) : FCanvas(ACanvas) {}
  virtual ~TcxCanvas() = default;

  TCanvas* Canvas() const { return FCanvas; }
  TBrush* Brush() const { return FCanvas->Brush(); }
  TFont* Font() const { return FCanvas->Font(); }
  TPen* Pen() const { return FCanvas->Pen(); }
  TDeviceContext* Handle() const { return FCanvas->Handle(); }

  void SetBrushColor(TColor Value);
  void SetFont(TFont* Value) { FCanvas->SetFont(Value); }
  void SetPixel(int X, int Y, TColor Color) { FCanvas->SetPixels(X, Y, Color); }
  void CopyRect(const TRect& Dest, TCanvas* ACanvas, const TRect& Source) { FCanvas->CopyRect(Dest, ACanvas, Source); }
  void Draw(int X, int Y, TGraphic* Graphic) { FCanvas->Draw(X, Y, Graphic); }
  void MoveTo(int X, int Y) { FCanvas->MoveTo(X, Y); }
  void LineTo(int X, int Y) { FCanvas->LineTo(X, Y); }
  void Polygon(const std::vector<TPoint>& Points) { FCanvas->Polygon(Points); }
  void Polyline(const std::vector<TPoint>& Points) { FCanvas->Polyline(Points); }
  TPoint GetWindowOrg() const;
  void ExcludeClipRect(const TRect& R);
  void IntersectClipRect(const TRect& R);
  bool RectVisible(const TRect& R) const { return Handle()->RectVisible(R); }

  TSize TextExtent(const String& Text);
  int TextWidth(const String& Text) { return TextExtent(Text).cx; }
  int TextHeight(const String& Text) { return TextExtent(Text).cy; }
  int FontHeight(TFont* AFont);

  // Fills with the brush, or tiles the bitmap anchored at the canvas origin.
  void FillRect(const TRect& R, TBitmap* ABitmap = nullptr);
  // Fills R's bands of the given borders; clDefault keeps the current brush colour.
  void FrameRect(const TRect& R, TColor Color = clDefault, int LineWidth = 1,
                 const TcxBorders& ABorders = cxBordersAll);
  void DrawComplexFrame(const TRect& R, TColor ALeftTopColor, TColor ARightBottomColor,
                        const TcxBorders& ABorders = cxBordersAll, int ABorderWidth = 1);
  void DrawEdge(const TRect& R, bool ASunken, bool AOuter, const TcxBorders& ABorders = cxBordersAll);
  void DrawFocusRect(const TRect& R);
  void InvertRect(const TRect& R);
  void DrawGlyph(int X, int Y, TBitmap* AGlyph, bool AEnabled = true, TColor ABackgroundColor = clNone);
  void DrawText(const String& Text, const TRect& R, int Flags, bool Enabled = true);
  void CalcTextRect(const String& Text, TRect& R, int Flags);

  // The clip region in device coordinates, or the no-clip rectangle when there is none.
  std::unique_ptr<TcxRegion> GetClipRegion() const;
  void SetClipRegion(TcxRegion& ARegion, TcxRegionCombineMode AMode);

protected:
  void SetCanvas(TCanvas* ACanvas) { FCanvas = ACanvas; }

private:
  TCanvas* FCanvas;
  // Selects the canvas's font, text colour and background mode into the device context.
  void PrepareText();
};

// Resolved look of a part of a control: background bitmap, colour, font and text colour
// (clDefault and null mean not set).
struct TcxViewParams {
  TBitmap* Bitmap = nullptr;
  TColor Color = clDefault;
  TFont* Font = nullptr;
  TColor TextColor = clDefault;
};

COLORREF GetNearestScreenColor(TColor Color);
// Per channel p1% of the button face + p2% of the highlight + p3% of the window colour.
TColor BlendSystemColors(int P1, int P2, int P3);
TColor GetLightHotColor();
TColor GetLightPressedColor();
