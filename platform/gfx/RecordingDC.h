// A device context that records what is drawn instead of painting pixels: each operation
// with its device-coordinate bounds, colours, and for text the run, its font and position.
// It stands in for the original's metafiles (pictures drawn once and played back, the
// preview's text search, vector exports) and lets tests check drawing calls.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/DeviceContext.h"

struct TRecordedOp {
  enum TKind { okFill, okLine, okShape, okText, okImage, okPixel };
  TKind Kind = okFill;
  TRect Bounds;                     // device coordinates
  TRect ClipBox;                    // bounding box of the visible area when drawn
  DWORD Rop = 0;                    // fills and images: ternary raster operation
  int Rop2 = 0;                     // lines and figures: pen mode
  TLogBrush Brush;                  // fills and figures
  TLogPen Pen;                      // lines and figures
  TFigure Shape;                     // figures
  std::vector<TPoint> Points;       // lines
  String Text;                      // text runs
  TLogFont Font;                    // text runs (height resolved)
  COLORREF TextColor = 0;
  std::vector<int> Dx;              // text runs: advance per code point
  int Ascent = 0;                   // text runs: baseline below Bounds.Top
  int ImageWidth = 0, ImageHeight = 0;
  std::vector<std::uint32_t> Image;  // images: the source pixels (0x00RRGGBB), as drawn
  bool Alpha = false;                // images: Image holds premultiplied 0xAARRGGBB
  std::optional<COLORREF> Transparent;
};

class TRecordingDC : public TDeviceContext {
public:
  // The surface size (the area clipping starts from); large by default.
  explicit TRecordingDC(int Width = cxNoClipRegionExtent, int Height = cxNoClipRegionExtent)
      : FWidth(Width), FHeight(Height) {}
  int DeviceWidth() const override { return FWidth; }
  int DeviceHeight() const override { return FHeight; }

  const std::vector<TRecordedOp>& Operations() const { return FOps; }
  void Clear() { FOps.clear(); }
  // Union of every operation's bounds (within the clip).
  TRect Bounds() const;
  // All text runs joined by line breaks, in drawing order.
  String Text() const;
  // Paints the recorded operations onto another device context, moved by (dx, dy)
  // logical units of the target.
  void PlayBack(TDeviceContext& Target, int dx = 0, int dy = 0) const;
  // Paints them with Source (recorded coordinates) mapped onto Dest (the target's logical
  // coordinates): positions, sizes, pen widths, font heights and advances are scaled.
  void PlayBack(TDeviceContext& Target, const TRect& Source, const TRect& Dest) const;

protected:
  void DoFillRect(const TRect& R, const TLogBrush& Brush, DWORD Rop) override;
  void DoPolyline(const TPoint* Points, int Count, const TLogPen& Pen, bool LastPixel) override;
  void DoShape(const TFigure& Shape) override;
  void DoTextOut(int X, int Y, const String& Text, const std::vector<int>& Dx, const TRect* Clip) override;
  void DoBlt(const TRect& Dest, TDeviceContext* Src, const TRect& Source, DWORD Rop, TDeviceContext* Mask,
             TPoint MaskOrg, std::optional<COLORREF> Transparent) override;
  void DoAlphaImage(const TRect& Dest, const std::uint32_t* Argb, int Width, int Height) override;
  void DoSetPixel(int X, int Y, COLORREF Color) override;
  COLORREF DoGetPixel(int X, int Y) const override;

private:
  int FWidth, FHeight;
  std::vector<TRecordedOp> FOps;
  TRecordedOp& Add(TRecordedOp::TKind Kind, const TRect& Bounds);
};
