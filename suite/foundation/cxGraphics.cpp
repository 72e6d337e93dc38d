/*
 * Wraps a canvas with the suite's own text flags and draws text, frames, edges, glyphs and tiled
 * fills on it. Font and brush sit on the wrapped TCanvas; PrepareText copies them into the device
 * context ahead of measuring or drawing text, so callers set them first. DrawEdge picks system
 * colours for DrawComplexFrame, which paints one border at a time through FrameRect. Several
 * methods leave the brush colour they set in place.
 */
#include "suite/foundation/cxGraphics.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Format.h"

// Prefix handling is off unless cxtfShowPrefix clears DT_NOPREFIX again. Left and top add no bit,
// because DT_LEFT and DT_TOP are zero.
UINT cxTextFlagsToDrawTextFlags(int Flags) {
  UINT R = DT_NOPREFIX;
  if (Flags & cxtfRight) R |= DT_RIGHT;
  if (Flags & cxtfHCenter) R |= DT_CENTER;
  if (Flags & cxtfBottom) R |= DT_BOTTOM;
  if (Flags & cxtfVCenter) R |= DT_VCENTER;
  if (Flags & cxtfSingleLine) R |= DT_SINGLELINE;
  if (Flags & cxtfNoClip) R |= DT_NOCLIP;
  if (Flags & cxtfExpandTabs) R |= DT_EXPANDTABS;
  if (Flags & cxtfShowPrefix) R &= ~UINT(DT_NOPREFIX);
  if (Flags & cxtfWordBreak) R |= DT_WORDBREAK | DT_EDITCONTROL;
  if (Flags & cxtfEndEllipsis) R |= DT_END_ELLIPSIS;
  if (Flags & cxtfCalcRect) R |= DT_CALCRECT;
  if (Flags & cxtfPathEllipsis) R |= DT_PATH_ELLIPSIS;
  return R;
}

void TcxRegion::Combine(const TcxRegion& ARegion, TcxRegionCombineMode AMode) {
  // Indexed by TcxRegionCombineMode, so the order must match that enum. The RGN_COPY entry only
  // keeps the index aligned, since copying is done by assignment.
  static const int Modes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};
  if (AMode == rcmCopy)
    Handle = ARegion.Handle;
  else
    Handle.Combine(Handle, ARegion.Handle, Modes[AMode]);
}

void TcxCanvas::SetBrushColor(TColor Value) {
  if (Brush()->Color() != Value) Brush()->SetColor(Value);
}

TPoint TcxCanvas::GetWindowOrg() const {
  TPoint P;
  Handle()->GetWindowOrgEx(P);
  return P;
}

void TcxCanvas::ExcludeClipRect(const TRect& R) { Handle()->ExcludeClipRect(R.Left, R.Top, R.Right, R.Bottom); }
void TcxCanvas::IntersectClipRect(const TRect& R) { Handle()->IntersectClipRect(R.Left, R.Top, R.Right, R.Bottom); }

void TcxCanvas::PrepareText() {
  TDeviceContext* DC = Handle();
  DC->SelectFont(Font()->LogFont());
  DC->SetTextColor(ColorToRGB(Font()->Color()));
  DC->SetBkColor(ColorToRGB(Brush()->Color()));
  // A bsClear brush is what makes text transparent; with any other style each text cell is filled
  // with the brush colour.
  DC->SetBkMode(Brush()->Style() == bsClear ? TRANSPARENT : OPAQUE);
}

TSize TcxCanvas::TextExtent(const String& Text) {
  PrepareText();
  TSize S{0, 0};
  Handle()->GetTextExtentPoint(Text, S);
  return S;
}

// AFont stays set on the canvas after the call.
int TcxCanvas::FontHeight(TFont* AFont) {
  SetFont(AFont);
  return TextHeight("Qq");
}

void TcxCanvas::FillRect(const TRect& R, TBitmap* ABitmap) {
  if (ABitmap == nullptr || ABitmap->Empty()) {
    FCanvas->FillRect(R);
    return;
  }
  const int W = ABitmap->Width(), H = ABitmap->Height();
  // Right and bottom edges are exclusive, so an edge on a tile boundary belongs to the tile before
  // it: with size 8, an edge at 16 gives tile 1 and an edge at 17 gives tile 2.
  auto Last = [](int Right, int Size) { return Right / Size - (Right % Size == 0 ? 1 : 0); };
  const int C0 = R.Left / W, C1 = Last(R.Right, W);
  const int R0 = R.Top / H, R1 = Last(R.Bottom, H);
  for (int Row = R0; Row <= R1; ++Row)
    for (int Col = C0; Col <= C1; ++Col) {
      TRect Tile{Col * W, Row * H, (Col + 1) * W, (Row + 1) * H};
      TRect Part;
      if (!IntersectRect(Part, Tile, R)) continue;
      // The source is the visible part moved into bitmap coordinates, so a fill that starts at x 3
      // starts with bitmap column 3 and adjoining fills join without a seam.
      TRect Source = Part;
      OffsetRect(Source, -Tile.Left, -Tile.Top);
      FCanvas->CopyRect(Part, ABitmap->Canvas(), Source);
    }
}

void TcxCanvas::FrameRect(const TRect& R, TColor Color, int LineWidth, const TcxBorders& ABorders) {
  if (Color != clDefault) Brush()->SetColor(Color);
  if (ABorders.Contains(bLeft)) FCanvas->FillRect(Rect(R.Left, R.Top, R.Left + LineWidth, R.Bottom));
  if (ABorders.Contains(bRight)) FCanvas->FillRect(Rect(R.Right - LineWidth, R.Top, R.Right, R.Bottom));
  if (ABorders.Contains(bTop)) FCanvas->FillRect(Rect(R.Left, R.Top, R.Right, R.Top + LineWidth));
  if (ABorders.Contains(bBottom)) FCanvas->FillRect(Rect(R.Left, R.Bottom - LineWidth, R.Right, R.Bottom));
}

void TcxCanvas::DrawComplexFrame(const TRect& R, TColor ALeftTopColor, TColor ARightBottomColor,
                                 const TcxBorders& ABorders, int ABorderWidth) {
  // Right and bottom come last and so own the shared corners: the top right and bottom left pixels
  // get ARightBottomColor.
  const TcxBorder Order[] = {bLeft, bTop, bRight, bBottom};
  for (TcxBorder B : Order)
    if (ABorders.Contains(B))
      FrameRect(R, (B == bLeft || B == bTop) ? ALeftTopColor : ARightBottomColor, ABorderWidth, TcxBorders{B});
}

void TcxCanvas::DrawEdge(const TRect& R, bool ASunken, bool AOuter, const TcxBorders& ABorders) {
  if (ASunken) {
    if (AOuter)
      DrawComplexFrame(R, clBtnShadow, clBtnHighlight, ABorders);
    else
      DrawComplexFrame(R, cl3DDkShadow, cl3DLight, ABorders);
  } else if (AOuter)
    DrawComplexFrame(R, cl3DLight, cl3DDkShadow, ABorders);
  else
    DrawComplexFrame(R, clBtnHighlight, clBtnShadow, ABorders);
}

void TcxCanvas::DrawFocusRect(const TRect& R) {
  Brush()->SetColor(clWhite);
  Font()->SetColor(clBlack);
  FCanvas->DrawFocusRect(R);
}

void TcxCanvas::InvertRect(const TRect& R) { Handle()->InvertRect(R); }

void TcxCanvas::DrawGlyph(int X, int Y, TBitmap* AGlyph, bool AEnabled, TColor ABackgroundColor) {
  const int W = AGlyph->Width(), H = AGlyph->Height();
  if (AEnabled) {
    // The style is put back afterwards, but a background colour set here stays on the brush.
    TBrushStyle PrevStyle = Brush()->Style();
    if (ABackgroundColor == clNone)
      Brush()->SetStyle(bsClear);
    else
      Brush()->SetColor(ABackgroundColor);
    FCanvas->BrushCopy(Bounds(X, Y, W, H), AGlyph, Rect(0, 0, W, H), AGlyph->TransparentColor());
    Brush()->SetStyle(PrevStyle);
    return;
  }
  TImageList Images(W, H);
  Images.AddMasked(AGlyph, AGlyph->TransparentMode() == tmFixed ? AGlyph->TransparentColor() : clDefault);
  if (ABackgroundColor != clNone) {
    // The disabled image is composed on an off-screen bitmap already filled with the background,
    // then copied in one step.
    TBitmap Back(W, H);
    Back.Canvas()->Brush()->SetColor(ABackgroundColor);
    Back.Canvas()->FillRect(Rect(0, 0, W, H));
    Images.Draw(Back.Canvas(), 0, 0, 0, false);
    FCanvas->Draw(X, Y, &Back);
  } else
    Images.Draw(FCanvas, X, Y, 0, false);
}

// R supplies the wrapping width and the box to align in, and returns the measured text box. The
// old width and height are kept because DT_CALCRECT overwrites R: in a box 100 wide, text 40 wide
// moves right by 30 when centred and by 60 when right-aligned.
void TcxCanvas::CalcTextRect(const String& Text, TRect& R, int Flags) {
  const int W = R.Width(), H = R.Height();
  UINT F = (cxTextFlagsToDrawTextFlags(Flags) | DT_CALCRECT) & ~UINT(DT_VCENTER);
  PrepareText();
  Handle()->DrawText(Text, R, F);
  if (Flags & cxtfHCenter)
    OffsetRect(R, (W - R.Width()) / 2, 0);
  else if (Flags & cxtfRight)
    OffsetRect(R, W - R.Width(), 0);
  if (Flags & cxtfVCenter)
    OffsetRect(R, 0, (H - R.Height()) / 2);
  else if (Flags & cxtfBottom)
    OffsetRect(R, 0, H - R.Height());
}

// Plain single-line text is placed here and sent to ExtTextOut; text with prefixes, ellipses or
// several lines goes to the system DrawText. Disabled text is drawn twice for an embossed look,
// and D keeps one pixel free for the shifted copy.
void TcxCanvas::DrawText(const String& Text, const TRect& R, int Flags, bool Enabled) {
  if (Text.empty()) return;
  TRect Work = R;
  const bool UseExtTextOut =
      (Flags & cxtfSingleLine) && !(Flags & (cxtfShowPrefix | cxtfEndEllipsis | cxtfPathEllipsis));
  const TSize Size = TextExtent(Text);
  if (Size.cx < R.Width() && Size.cy < R.Height()) Flags |= cxtfNoClip;
  const int D = Enabled ? 0 : 1;
  UINT DTFlags = 0;
  UINT ETOOptions = 0;
  if (!UseExtTextOut) {
    const bool Bottom = Flags & cxtfBottom, VCenter = Flags & cxtfVCenter;
    // DrawText aligns vertically only for single lines, so a multi-line block is measured first
    // and its top moved. A block 30 high in a box from 0 to 100 starts at 70 for bottom and at 35
    // for centre.
    if (!(Flags & cxtfSingleLine) && Bottom != VCenter) {
      TRect M = Rect(0, 0, R.Width() - D, 0);
      CalcTextRect(Text, M, Flags & ~(cxtfBottom | cxtfVCenter));
      if (Bottom)
        Work.Top = R.Bottom - (M.Height() + D);
      else
        Work.Top = (R.Top + R.Bottom - M.Height()) / 2;
    }
    DTFlags = cxTextFlagsToDrawTextFlags(Flags);
  } else {
    // Text too wide for the box keeps the left edge, so its beginning stays visible.
    if (Size.cx < R.Width()) {
      switch (Flags & (cxtfLeft | cxtfRight | cxtfHCenter)) {
        case cxtfRight: Work.Left = R.Right - Size.cx - D; break;
        case cxtfHCenter: Work.Left = (R.Left + R.Right - Size.cx) / 2; break;
      }
    }
    if (Size.cy < R.Height()) {
      switch (Flags & (cxtfTop | cxtfBottom | cxtfVCenter)) {
        case cxtfBottom: Work.Top = R.Bottom - Size.cy - D; break;
        case cxtfVCenter: Work.Top = (R.Top + R.Bottom - Size.cy) / 2; break;
      }
    }
    ETOOptions = (Flags & cxtfNoClip) ? 0u : UINT(ETO_CLIPPED);
  }
  // Box is a copy, as DrawText may change its rectangle, and PrepareText runs for each pass
  // because the font colour differs between them.
  auto Output = [&](TRect Box) {
    PrepareText();
    if (UseExtTextOut)
      Handle()->ExtTextOut(Box.Left, Box.Top, ETOOptions, &Box, Text);
    else
      Handle()->DrawText(Text, Box, DTFlags);
  };
  const TBrushStyle PrevStyle = Brush()->Style();
  const TColor PrevColor = Font()->Color();
  if (!Enabled) {
    ++Work.Left;
    ++Work.Top;
    // With an opaque background the second pass would wipe out the highlight copy.
    Brush()->SetStyle(bsClear);
    Font()->SetColor(clBtnHighlight);
    Output(Work);
    OffsetRect(Work, -1, -1);
    Font()->SetColor(clBtnShadow);
  }
  Output(Work);
  if (Brush()->Style() != PrevStyle) Brush()->SetStyle(PrevStyle);
  Font()->SetColor(PrevColor);
}

std::unique_ptr<TcxRegion> TcxCanvas::GetClipRegion() const {
  TRegion Rgn;
  // GetClipRgn returns 1 only when a clip region is set, so none and failure both give the large
  // rectangle.
  if (Handle()->GetClipRgn(Rgn) != 1) Rgn = TRegion(Rect(0, 0, cxNoClipRegionExtent, cxNoClipRegionExtent));
  return TcxRegion::CreateFromHandle(Rgn);
}

// rcmCopy selects ARegion as it stands. The other modes first move ARegion itself by the window
// origin into device coordinates, and it stays moved after the call.
void TcxCanvas::SetClipRegion(TcxRegion& ARegion, TcxRegionCombineMode AMode) {
  if (AMode == rcmCopy) {
    Handle()->SelectClipRgn(&ARegion.Handle);
    return;
  }
  const TPoint Org = GetWindowOrg();
  ARegion.Offset(-Org.X, -Org.Y);
  auto Current = GetClipRegion();
  Current->Combine(ARegion, AMode);
  Handle()->SelectClipRgn(&Current->Handle);
}

COLORREF GetNearestScreenColor(TColor Color) { return ColorToRGB(Color); }

// Weights may be negative, so the sum is clamped rather than each term. With -2, 30, 72 and
// channel values 240, 0, 255 the terms are -5, 0 and 184, giving 179. A pure black or white button
// face skips the blend and returns the highlight colour.
TColor BlendSystemColors(int P1, int P2, int P3) {
  const COLORREF Face = ColorToRGB(clBtnFace), High = ColorToRGB(clHighlight), Window = ColorToRGB(clWindow);
  if (Face == 0 || Face == 0xFFFFFF) return TColor(High);
  auto Channel = [&](int (*Get)(COLORREF)) {
    int V = MulDiv(Get(Face), P1, 100) + MulDiv(Get(High), P2, 100) + MulDiv(Get(Window), P3, 100);
    return std::clamp(V, 0, 255);
  };
  return TColor(RGB(Channel(GetRValue), Channel(GetGValue), Channel(GetBValue)));
}

TColor GetLightHotColor() { return TColor(GetNearestScreenColor(BlendSystemColors(-2, 30, 72))); }
TColor GetLightPressedColor() { return TColor(GetNearestScreenColor(BlendSystemColors(14, 44, 40))); }
