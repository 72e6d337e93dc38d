// The device context: the drawing calls the painters use, by the original's names and with
// its pixel rules (rectangles exclude right and bottom, LineTo leaves its end point, XOR
// operations undo themselves, clipping by regions). TDeviceContext keeps the state (selected
// pen, brush and font, colours, modes, origins, clip region, saved states) and does the
// layout work (text formatting, frames, edges, frame controls); its implementations
// either paint pixels (TPixelDC) or record the operations (TRecordingDC).
//
// Coordinates passed in are logical: device = logical - window origin + viewport origin.
// Clip regions are held in device coordinates, as in the original.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/Region.h"

// The rectangle reported as the clip when a device context has no clip region.
constexpr int cxNoClipRegionExtent = 107374182;

class TPixelDC;

// A figure drawn with the current pen (outline) and brush (interior), in device coordinates.
struct TFigure {
  enum TKind { skPolygon, skPolyline, skRectangle, skEllipse, skRoundRect, skArc, skPie, skChord };
  TKind Kind = skPolygon;
  TRect Bounds;                 // rectangle, ellipse, round-rect and arc bounding box
  int CornerWidth = 0;          // round-rect corner ellipse
  int CornerHeight = 0;
  TPoint Start, End;            // arc, pie and chord radial points
  std::vector<TPoint> Points;   // polygon and polyline
  int FillMode = 1;             // ALTERNATE or WINDING
};

class TDeviceContext {
public:
  TDeviceContext();
  virtual ~TDeviceContext();
  TDeviceContext(const TDeviceContext&) = delete;
  TDeviceContext& operator=(const TDeviceContext&) = delete;

  // Size of the drawing surface in device pixels.
  virtual int DeviceWidth() const = 0;
  virtual int DeviceHeight() const = 0;
  virtual bool IsMonochrome() const { return false; }
  // The pixel surface behind this context, or null (recording).
  virtual TPixelDC* PixelSurface() { return nullptr; }

  // Resolution (dots per inch) of the surface; 96 for the screen.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) {
    FPixelsPerInch = Value > 0 ? Value : 96;
    FontChanged();
  }
  int GetDeviceCaps(int Index) const;

  // Text measurement; the real fonts unless replaced.
  TFontMetrics& FontMetrics() const { return *FontMetricsPtr(); }
  const std::shared_ptr<TFontMetrics>& FontMetricsPtr() const;
  void SetFontMetrics(std::shared_ptr<TFontMetrics> Metrics);

  // Selected objects (the previous one is returned).
  TLogPen SelectPen(const TLogPen& Pen);
  TLogBrush SelectBrush(const TLogBrush& Brush);
  TLogFont SelectFont(const TLogFont& Font);
  const TLogPen& CurrentPen() const { return FState.Pen; }
  const TLogBrush& CurrentBrush() const { return FState.Brush; }
  const TLogFont& CurrentFont() const { return FState.Font; }
  // The selected font with its height resolved (0 becomes the default size).
  const TLogFont& ResolvedFont() const;
  // Its metrics.
  const TTextMetric& TextMetrics() const;

  COLORREF SetTextColor(COLORREF Color);
  COLORREF GetTextColor() const { return FState.TextColor; }
  COLORREF SetBkColor(COLORREF Color);
  COLORREF GetBkColor() const { return FState.BkColor; }
  int SetBkMode(int Mode);
  int GetBkMode() const { return FState.BkMode; }
  int SetROP2(int Mode);
  int GetROP2() const { return FState.Rop2; }
  UINT SetTextAlign(UINT Align);
  UINT GetTextAlign() const { return FState.TextAlign; }
  int SetPolyFillMode(int Mode);
  int GetPolyFillMode() const { return FState.PolyFillMode; }
  bool SetBrushOrgEx(int X, int Y, TPoint* Old = nullptr);
  TPoint GetBrushOrgEx() const { return FState.BrushOrg; }
  COLORREF GetNearestColor(COLORREF Color) const;

  // Origins.
  bool SetWindowOrgEx(int X, int Y, TPoint* Old = nullptr);
  bool GetWindowOrgEx(TPoint& Org) const;
  bool OffsetWindowOrgEx(int dx, int dy, TPoint* Old = nullptr);
  bool SetViewportOrgEx(int X, int Y, TPoint* Old = nullptr);
  bool GetViewportOrgEx(TPoint& Org) const;
  bool OffsetViewportOrgEx(int dx, int dy, TPoint* Old = nullptr);
  void LPtoDP(TPoint* Points, int Count) const;
  void DPtoLP(TPoint* Points, int Count) const;
  TRect LPtoDP(const TRect& R) const;

  // Saved states: SaveDC returns the new level; RestoreDC takes a level or -n (n back).
  int SaveDC();
  bool RestoreDC(int SavedDC);

  // Clipping. Regions are in device coordinates; rectangles in logical ones.
  // The system region is the part of the device that the holder of the context may draw
  // on at all (a window's visible part of the screen); the clip region narrows it, and
  // taking the clip region away does not widen it. Saved and restored with the state;
  // none: the whole device.
  void SetSystemRgn(const TRegion* Rgn);
  int SelectClipRgn(const TRegion* Rgn);
  int ExtSelectClipRgn(const TRegion* Rgn, int Mode);
  // 1 and the region when the context has a clip region, 0 when it has none.
  int GetClipRgn(TRegion& Rgn) const;
  bool HasClipRgn() const { return FState.Clip.has_value(); }
  // The visible part's bounding box in logical coordinates; returns the region kind.
  int GetClipBox(TRect& R) const;
  int ExcludeClipRect(int Left, int Top, int Right, int Bottom);
  int IntersectClipRect(int Left, int Top, int Right, int Bottom);
  int OffsetClipRgn(int dx, int dy);
  bool RectVisible(const TRect& R) const;
  bool PtVisible(int X, int Y) const;

  // Areas.
  void FillRect(const TRect& R, const TLogBrush& Brush);
  void FrameRect(const TRect& R, const TLogBrush& Brush);
  void InvertRect(const TRect& R);
  // Dotted XOR frame; drawing it again removes it.
  void DrawFocusRect(const TRect& R);
  void FillRgn(const TRegion& Rgn, const TLogBrush& Brush);  // region in logical coordinates
  void PaintRgn(const TRegion& Rgn);
  void InvertRgn(const TRegion& Rgn);
  bool PatBlt(int X, int Y, int Width, int Height, DWORD Rop);
  bool BitBlt(int X, int Y, int Width, int Height, TDeviceContext* Src, int XSrc, int YSrc, DWORD Rop);
  bool StretchBlt(int X, int Y, int Width, int Height, TDeviceContext* Src, int XSrc, int YSrc,
                  int WidthSrc, int HeightSrc, DWORD Rop);
  // Copies Src where Mask (a monochrome context) is black, through the raster operation's
  // pattern/source/destination truth table; with a null mask it is a BitBlt.
  bool MaskBlt(int X, int Y, int Width, int Height, TDeviceContext* Src, int XSrc, int YSrc,
               TDeviceContext* Mask, int XMask, int YMask, DWORD Rop);
  // Copies Src leaving out the pixels of TransparentColor.
  bool TransparentBlt(int X, int Y, int Width, int Height, TDeviceContext* Src, int XSrc, int YSrc,
                      int WidthSrc, int HeightSrc, COLORREF TransparentColor);

  // Draws an image with an alpha channel (premultiplied 0xAARRGGBB, rows of SrcWidth),
  // scaled into the rectangle, over what is there.
  bool AlphaBlend(int X, int Y, int Width, int Height, const std::uint32_t* Argb, int SrcWidth, int SrcHeight);

  // Lines and figures with the current pen and brush.
  bool MoveToEx(int X, int Y, TPoint* Old = nullptr);
  TPoint GetCurrentPositionEx() const { return FState.Pos; }
  bool LineTo(int X, int Y);
  bool Polyline(const TPoint* Points, int Count);
  bool PolyPolyline(const TPoint* Points, const DWORD* Counts, int Polylines);
  bool Polygon(const TPoint* Points, int Count);
  bool Rectangle(int Left, int Top, int Right, int Bottom);
  bool Ellipse(int Left, int Top, int Right, int Bottom);
  bool RoundRect(int Left, int Top, int Right, int Bottom, int Width, int Height);
  bool Arc(int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd);
  bool Pie(int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd);
  bool Chord(int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd);
  COLORREF SetPixel(int X, int Y, COLORREF Color);
  // CLR_INVALID outside the surface or the clip.
  COLORREF GetPixel(int X, int Y) const;

  // Classic-look edges and frame controls (system colours). With BF_ADJUST or
  // DFCS_ADJUSTRECT the rectangle shrinks to the area inside.
  bool DrawEdge(TRect& R, UINT Edge, UINT Flags);
  bool DrawFrameControl(TRect& R, UINT Type, UINT State);

  // Text.
  bool TextOut(int X, int Y, const String& Text);
  // Dx: the advance of each code point (null: the font's own).
  bool ExtTextOut(int X, int Y, UINT Options, const TRect* R, const String& Text, const int* Dx = nullptr);
  // Returns the text's height (with DT_VCENTER or DT_BOTTOM: from R.Top to the text's bottom);
  // with DT_CALCRECT R becomes the text's bounds and nothing is drawn.
  int DrawText(const String& Text, TRect& R, UINT Format);
  bool GetTextExtentPoint32(const String& Text, TSize& Size) const;
  bool GetTextExtentPoint(const String& Text, TSize& Size) const { return GetTextExtentPoint32(Text, Size); }
  // Fit: how many code points fit in MaxExtent (when not null); Dx: the extent after each
  // code point (when not null, sized to the text's code points).
  bool GetTextExtentExPoint(const String& Text, int MaxExtent, int* Fit, std::vector<int>* Dx,
                            TSize& Size) const;
  bool GetTextMetrics(TTextMetric& Tm) const;
  // The selected font's outline metrics, read from the font file that draws its Latin text.
  // Without a buffer: the size a buffer needs; with one: that size when it was filled, 0 when
  // Size is too small for it or no outline font draws the font.
  UINT GetOutlineTextMetrics(UINT Size, TOutlineTextMetric* Metrics) const;
  // Tabs advance to the next stop: every 8 average character widths without positions,
  // every Positions[0] pixels with one, at the given positions with more (from TabOrigin).
  TSize GetTabbedTextExtent(const String& Text, int TabPositions = 0, const int* Positions = nullptr) const;
  TSize TabbedTextOut(int X, int Y, const String& Text, int TabPositions = 0, const int* Positions = nullptr,
                      int TabOrigin = 0);
  // Spreads BreakExtra pixels over the first BreakCount break characters (spaces) of the
  // texts drawn and measured afterwards; (0, 0) ends it.
  bool SetTextJustification(int BreakExtra, int BreakCount);

protected:
  // Primitives of the implementations, in device coordinates. Each one clips to Clip().
  // A fill of R with a brush through a ternary raster operation (the brush is the pattern).
  virtual void DoFillRect(const TRect& R, const TLogBrush& Brush, DWORD Rop) = 0;
  // Open polyline with the pen through the binary raster operation; LastPixel draws the
  // final point too.
  virtual void DoPolyline(const TPoint* Points, int Count, const TLogPen& Pen, bool LastPixel) = 0;
  // A figure with the current pen and brush (either may be null style).
  virtual void DoShape(const TFigure& Shape) = 0;
  // A text run whose cell's top-left is at (X, Y) (before rotation); Dx holds per-code-point
  // advances when not empty; Clip restricts it further when not null.
  virtual void DoTextOut(int X, int Y, const String& Text, const std::vector<int>& Dx, const TRect* Clip) = 0;
  // Dest from Src's Source rectangle (stretched when sizes differ) through Rop; with a mask,
  // only where the mask is black; with a transparent colour, leaving that colour out.
  virtual void DoBlt(const TRect& Dest, TDeviceContext* Src, const TRect& Source, DWORD Rop,
                     TDeviceContext* Mask, TPoint MaskOrg, std::optional<COLORREF> Transparent) = 0;
  virtual void DoAlphaImage(const TRect& Dest, const std::uint32_t* Argb, int Width, int Height) = 0;
  virtual void DoSetPixel(int X, int Y, COLORREF Color) = 0;
  virtual COLORREF DoGetPixel(int X, int Y) const = 0;
  virtual void ClipChanged() {}
  // To be called when DeviceWidth or DeviceHeight changed: the visible area follows (the
  // clip region stays).
  void SurfaceResized() {
    FVisible.reset();
    ClipChanged();
  }

  // The visible device area: the clip region within the surface.
  const TRegion& Clip() const;
  int ToDeviceX(int X) const { return X - FState.WindowOrg.X + FState.ViewportOrg.X; }
  int ToDeviceY(int Y) const { return Y - FState.WindowOrg.Y + FState.ViewportOrg.Y; }
  TPoint ToDevice(TPoint P) const { return {ToDeviceX(P.X), ToDeviceY(P.Y)}; }
  // A brush of the pen's colour for filling pen-drawn bands, and the raster operation that
  // the pen mode stands for.
  static DWORD Rop2ToRop3(int Rop2);

private:
  struct TState {
    TLogPen Pen;
    TLogBrush Brush;
    TLogFont Font;
    COLORREF TextColor = 0;
    COLORREF BkColor = 0xFFFFFF;
    int BkMode = OPAQUE;
    int Rop2 = R2_COPYPEN;
    UINT TextAlign = TA_LEFT | TA_TOP;
    int PolyFillMode = ALTERNATE;
    TPoint BrushOrg;
    TPoint WindowOrg;
    TPoint ViewportOrg;
    TPoint Pos;
    std::optional<TRegion> Clip;    // device coordinates
    std::optional<TRegion> System;  // device coordinates
  };
  TState FState;
  std::vector<TState> FSaved;
  int FPixelsPerInch = 96;
  mutable std::shared_ptr<TFontMetrics> FMetrics;  // the real fonts are loaded on first use
  mutable std::optional<TRegion> FVisible;  // cached Clip()
  mutable std::optional<TLogFont> FResolved;   // cached ResolvedFont()
  mutable std::optional<TTextMetric> FMetric;  // cached TextMetrics()

  void FontChanged() {
    FResolved.reset();
    FMetric.reset();
  }

  void SetClip(std::optional<TRegion> Clip);
  void FillDevice(const TRect& DeviceRect, const TLogBrush& Brush, DWORD Rop);
  void PenFrame(const TRect& Outer, int Width);
  bool Figure(TFigure&& Shape);
  void TextRun(int X, int Y, const String& Text, const std::vector<int>* Dx, const TRect* Clip,
               UINT Options, const TRect* OpaqueRect);
  void DrawEdgeBand(const TRect& R, COLORREF TopLeft, COLORREF BottomRight, UINT Flags);
  int NextTabStop(int X, int Count, const int* Stops) const;
  void TabbedExtents(std::string_view Text, std::vector<int>& Ext, int Start, int Count, const int* Stops) const;
  void Justify(const String& Text, std::vector<int>& Advances) const;
  int FJustifyExtra = 0;
  int FJustifyCount = 0;
};
