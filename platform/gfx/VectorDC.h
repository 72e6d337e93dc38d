// A device context that writes a PDF file page by page, at any resolution: the device pixels
// are 1/PixelsPerInch inch, figures stay curves, text stays text (selectable and searchable)
// and images are embedded. Raster operations that need the pixels already on the page are
// mapped to the PDF blend modes that give the same result on white paper (AND to multiply,
// OR to lighten, XOR to difference); reading pixels back answers CLR_INVALID.
#pragma once

#include <memory>

#include "platform/gfx/DeviceContext.h"
#include "platform/rtl/Types.h"

class TVectorDC : public TDeviceContext {
public:
  // Creates the file; raises EFCreateError when it cannot be created.
  TVectorDC(const String& FileName, int PixelsPerInch);
  ~TVectorDC() override;

  // The document's title in the file's properties.
  void SetTitle(const String& Title);
  // Starts a page of the given size in device pixels (ending the open one).
  void StartPage(int Width, int Height);
  void EndPage();
  bool PageOpen() const { return FPageOpen; }
  int PageCount() const { return FPages; }
  // Ends the open page and completes the file; raises EWriteError when it cannot be written.
  // Drawing afterwards does nothing.
  void Close();

  int DeviceWidth() const override { return FWidth; }
  int DeviceHeight() const override { return FHeight; }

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
  std::unique_ptr<TCairo> FCairo;
  String FFileName;
  int FWidth = 0;
  int FHeight = 0;
  int FPages = 0;
  bool FPageOpen = false;

  // Starts one drawing operation clipped to Area (all of the visible area when null) with the
  // raster operation's blend mode; false when nothing would show.
  bool Begin(const TRect* Area, unsigned Rop3, COLORREF& Color);
  void End();
  void SetBrushSource(const TLogBrush& Brush, COLORREF Color);
  void Stroke(const TFigure& Path, const TLogPen& Pen);
};
