// A device context over a 32-bit pixel buffer (0x??RRGGBB per pixel, rows top to bottom; the
// high byte is unspecified, so readers mask it off).
// Rectangles, lines, blits and raster operations are drawn straight into the buffer, so they
// are exact; figures, scaled images and text go through cairo and pango.
// A monochrome context holds only black (0) and white (0xFFFFFF) pixels; blits between it
// and colour contexts convert as the original did (text colour for black, background colour
// for white, and back by comparing with the source's background colour).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/DeviceContext.h"

class TPixelDC : public TDeviceContext {
public:
  explicit TPixelDC(int Width = 0, int Height = 0, bool Monochrome = false);
  ~TPixelDC() override;

  int DeviceWidth() const override { return FWidth; }
  int DeviceHeight() const override { return FHeight; }
  bool IsMonochrome() const override { return FMonochrome; }
  TPixelDC* PixelSurface() override { return this; }

  // New size; the overlapping part is kept, the rest is white.
  void SetSize(int Width, int Height);
  // Turns every pixel black or white (to monochrome) and marks the kind.
  void SetMonochrome(bool Value);

  // Row Y of the buffer (no bounds check beyond an assertion of the caller's duty).
  std::uint32_t* ScanLine(int Y) { return FPixels.get() + size_t(Y) * size_t(FWidth); }
  const std::uint32_t* ScanLine(int Y) const { return FPixels.get() + size_t(Y) * size_t(FWidth); }
  std::uint32_t* Pixels() { return FPixels.get(); }
  const std::uint32_t* Pixels() const { return FPixels.get(); }
  // Every pixel to one colour (ignores the clip).
  void Clear(COLORREF Color);

  // PNG output of the whole surface, written to a temporary name and renamed into place.
  // Raises EFCreateError when the file cannot be written.
  void SaveToPNG(const String& FileName) const;
  // The PNG image as bytes.
  std::vector<std::uint8_t> EncodePNG() const;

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
  struct TCairo;
  int FWidth = 0;
  int FHeight = 0;
  bool FMonochrome = false;
  std::unique_ptr<std::uint32_t[]> FPixels;
  std::unique_ptr<TCairo> FCairo;
  std::vector<TRect> FScratch;

  std::uint32_t ToPixel(COLORREF Color) const;
  // Fills the pixels a one-byte coverage mask marks (origin at device MX, MY) with a brush.
  void ApplyMask(const std::uint8_t* Mask, int Stride, int MX, int MY, int W, int H, const TLogBrush& Brush,
                 DWORD Rop, const std::uint8_t* Except = nullptr);
  void* CairoContext();
};
