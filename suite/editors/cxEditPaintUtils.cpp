/*
 * Works out the rectangles, colours and theme states of editor frames, buttons, text and check
 * boxes, and paints them from those results. CalculateEditViewInfoFrame and
 * CalculateCheckBoxViewInfo fill a view info from view data, and the drawing functions later read
 * it, so the calculation has to come first. DrawTextEditViewInfo and DrawCheckBoxViewInfo are the
 * outer painting steps: background and frame, then buttons or check, then text and focus
 * rectangle. Themed and hand-drawn looks share these paths and part where a theme state or part is
 * zero. Solid fills go through one shared brush cache, and clip changes are undone with
 * cxRestoreCanvasState.
 */
#include "suite/editors/cxEditPaintUtils.h"

#include <algorithm>
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Themes.h"
#include "platform/ui/WinApi.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/editors/cxTextLayout.h"
#include "suite/foundation/dxThemeManager.h"

// ---------------------------------------------------------------------------------------------
// Solid brushes

namespace {
// A system colour has 0x80 in its top byte and an index of 0 to 30 below it: 0x8000000F is index
// 15. The upper limit keeps the index inside the 31 static brushes of GetBrush.
bool IsSystemColor(std::uint32_t C) { return (C & 0xFF000000u) == 0x80000000u && (C & 0x00FFFFFFu) <= 30; }
}  // namespace

// The cache holds at most AMaxDepth colours, or a single one when AMaxDepth is zero or less.
TcxSolidBrushCache::TcxSolidBrushCache(int AMaxDepth)
    : FMaxDepth(AMaxDepth), FNotifier(std::make_unique<TcxSystemPaletteChangedNotifier>(true)) {
  // The callback captures this, so the cache has to stay at the same address for as long as the
  // notifier can fire.
  FNotifier->OnSystemColorsChanged = [this](TObject*) { SystemPaletteChanged(); };
}

// Looks the colour up in a list sorted by its unsigned value and inserts a brush on a miss. The
// reference points into the cache, and a later miss can erase or shift entries, so use the brush
// at once or copy it instead of keeping the reference across another call.
const TLogBrush& TcxSolidBrushCache::GetBrush(TColor AColor) {
  const std::uint32_t C = std::uint32_t(AColor);
  if (IsSystemColor(C)) {
    // The system's own brushes: neither cached nor counted.
    static TLogBrush SystemBrushes[31];
    // The slot is rewritten on each request, so a changed system colour shows at the next call
    // without any invalidation. Two requests for the same index share this slot.
    TLogBrush& B = SystemBrushes[C & 0xFF];
    B = SolidBrush(GetSysColor(int(C & 0xFF)));
    return B;
  }
  // The search gives either the matching entry or the position where the new colour keeps the list
  // sorted, so one search serves both the hit and the insertion.
  auto It = std::lower_bound(FEntries.begin(), FEntries.end(), C,
                             [](const TEntry& E, std::uint32_t V) { return E.Color < V; });
  if (It != FEntries.end() && It->Color == C) {
    // A count of hits alone: a new entry starts at 0 and gains its first point when it is asked
    // for again.
    ++It->UseCount;
    return It->Brush;
  }
  size_t Index = size_t(It - FEntries.begin());
  // The test for an empty list matters when FMaxDepth is zero or less: there is no victim to erase
  // then, and the first colour is still inserted.
  if (int(FEntries.size()) >= FMaxDepth && !FEntries.empty()) {
    size_t Victim = 0;
    // The strict comparison keeps the earlier entry on a tie, so among equally little used colours
    // the one with the lowest value goes.
    for (size_t I = 1; I < FEntries.size(); ++I)
      if (FEntries[I].UseCount < FEntries[Victim].UseCount) Victim = I;
    FEntries.erase(FEntries.begin() + std::ptrdiff_t(Victim));
    // Erasing an entry in front of the insertion point moves that point back by one: with Index 5
    // and Victim 2 the new entry belongs at 4. A victim at or after Index changes nothing.
    if (Victim < Index) --Index;
  }
  // The key is the colour value as requested while the brush holds its resolved RGB, so the next
  // request with the same value finds this entry.
  auto Inserted = FEntries.insert(FEntries.begin() + std::ptrdiff_t(Index), TEntry{C, SolidBrush(ColorToRGB(AColor)), 0});
  return Inserted->Brush;
}

// Built on first use and shared by every caller of the cxGetSolidBrush functions; 128 is the
// number of colours kept.
TcxSolidBrushCache& cxSolidBrushCache() {
  static TcxSolidBrushCache Cache(128);
  return Cache;
}

// A canvas on a 1 x 1 bitmap for measuring text when there is nothing to paint on. It is shared,
// so a font set by one caller stays selected for the next: set the font before measuring. The
// bitmap is declared first so that it outlives the canvas built on it.
TcxCanvas* cxEditMeasureCanvas() {
  static TBitmap Bitmap(1, 1);
  static TcxCanvas Canvas(Bitmap.Canvas());
  return &Canvas;
}

const TLogBrush& cxGetSolidBrush(TColor AColor) { return cxSolidBrushCache().GetBrush(AColor); }

// The canvas plays no part in the choice: both canvas overloads return the same cached brush as
// the plain one.
const TLogBrush& cxGetSolidBrush(TcxCanvas* ACanvas, TColor AColor) {
  (void)ACanvas;
  return cxGetSolidBrush(AColor);
}
const TLogBrush& cxGetSolidBrush(TCanvas* ACanvas, TColor AColor) {
  (void)ACanvas;
  return cxGetSolidBrush(AColor);
}
const TLogBrush& cxGetSolidBrushForColor(TColor AColor) { return cxGetSolidBrush(AColor); }

// Ends a SaveDC section. RestoreDC changes the device context underneath the canvas object, so the
// canvas is refreshed afterwards to keep the two in step. ASaved must be the value that the
// matching SaveDC returned.
void cxRestoreCanvasState(TcxCanvas* ACanvas, int ASaved) {
  ACanvas->Handle()->RestoreDC(ASaved);
  ACanvas->Canvas()->Refresh();
}

void cxFillRect(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  // Empty rectangles are accepted and skipped, which lets FillRectExcept pass strips of zero width
  // or height without checking them.
  if (IsRectEmpty(R)) return;
  ACanvas->Handle()->FillRect(R, cxGetSolidBrush(AColor));
}

void FillRectByBrush(TDeviceContext* DC, const TRect& R, const TLogBrush& ABrush) { DC->FillRect(R, ABrush); }

// Draws ASegmentCount joined segments, so APoints must hold ASegmentCount + 1 points. By
// rectangles each segment becomes the filled box around its two ends, which is a line for
// horizontal and vertical segments but a solid block for a slanted one.
void PolylineByRects(TcxCanvas* ACanvas, const TPoint* APoints, int ASegmentCount, bool AByRects, TColor AColor) {
  if (APoints == nullptr || ASegmentCount < 0) return;
  const TPoint Last = APoints[ASegmentCount];
  if (!AByRects) {
    TPen* Pen = ACanvas->Canvas()->Pen();
    const TColor Saved = Pen->Color();
    // The pen belongs to the canvas, so its colour is put back after the line is drawn.
    Pen->SetColor(AColor);
    ACanvas->Canvas()->Polyline(std::vector<TPoint>(APoints, APoints + ASegmentCount + 1));
    Pen->SetColor(Saved);
    // A polyline leaves out its end point, so the last pixel is set by hand; the rectangle branch
    // covers the same pixels.
    ACanvas->Canvas()->SetPixels(Last.X, Last.Y, AColor);
    return;
  }
  for (int I = 0; I < ASegmentCount; ++I) {
    const TPoint A = APoints[I], B = APoints[I + 1];
    // Both ends are included, hence the + 1: from (2, 5) to (6, 5) the box is {2, 5, 7, 6}, five
    // pixels wide and one high.
    cxFillRect(ACanvas,
               TRect{std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X) + 1, std::max(A.Y, B.Y) + 1}, AColor);
  }
  // With at least one segment this pixel is painted already; with none it is the whole drawing.
  cxFillRect(ACanvas, TRect{Last.X, Last.Y, Last.X + 1, Last.Y + 1}, AColor);
}

// Without a target the glyph goes straight to the canvas on ABackgroundColor. With one, the glyph
// is merged into the target bitmap first and the background colour is not used, so the caller has
// to have prepared the target's contents.
void DrawGlyph(TcxCanvas* ACanvas, int X, int Y, TBitmap* ATarget, TColor ABackgroundColor, bool AEnabled,
               TBitmap* AGlyph) {
  if (!IsGlyphAssigned(AGlyph)) return;
  if (ATarget == nullptr) {
    ACanvas->DrawGlyph(X, Y, AGlyph, AEnabled, ABackgroundColor);
    return;
  }
  // Into the target over what it holds, and the target in place.
  TcxCanvas Target(ATarget->Canvas());
  Target.DrawGlyph(0, 0, AGlyph, AEnabled, clNone);
  ACanvas->Canvas()->Draw(X, Y, ATarget);
}

void DrawImageListGlyph(TcxCanvas* ACanvas, TImageList* AImages, int AImageIndex, TBitmap* ABitmap, bool AEnabled,
                        TColor ABackgroundColor, const TRect& R) {
  // A bitmap passed in is drawn over as it stands and keeps the image afterwards. ABackgroundColor
  // fills just the temporary bitmap made here, and of R only the top left corner counts: the image
  // is not scaled or clipped to it.
  if (AImages == nullptr) return;
  std::unique_ptr<TBitmap> Own;
  TBitmap* B = ABitmap;
  if (B == nullptr) {
    Own = std::make_unique<TBitmap>(AImages->Width(), AImages->Height());
    B = Own.get();
    B->Canvas()->Brush()->SetColor(ABackgroundColor);
    B->Canvas()->FillRect(TRect{0, 0, B->Width(), B->Height()});
  }
  AImages->Draw(B->Canvas(), 0, 0, AImageIndex, AEnabled);
  ACanvas->Canvas()->Draw(R.Left, R.Top, B);
}

// The native painter is chosen only while visual styles are available; otherwise the request falls
// through to AKind, where kinds other than flat and standard end up as ultra-flat.
TcxCustomLookAndFeelPainterClass GetLookAndFeelPainterClass(bool ANative, TcxLookAndFeelKind AKind) {
  if (ANative && AreVisualStylesAvailable()) return TcxWinXPLookAndFeelPainter::Class();
  switch (AKind) {
    case lfFlat: return TcxFlatLookAndFeelPainter::Class();
    case lfStandard: return TcxStandardLookAndFeelPainter::Class();
    default: return TcxUltraFlatLookAndFeelPainter::Class();
  }
}

// The system here always has a colour for hot-tracked links.
TColor GetHotLightColor() { return clHotLight; }

// ---------------------------------------------------------------------------------------------
// Frame metrics

bool IsNativeThemeUsed(bool ANativeStyle, TdxThemeClass AThemeClass) {
  // The theme is opened only if the native style is wanted, and a theme that cannot be opened
  // counts as not used, which leads callers to the hand-drawn look.
  return ANativeStyle && OpenTheme(AThemeClass) != 0;
}

// The table is indexed by the enumeration value, so its six entries must follow the enumeration's
// order. No width exceeds 2, and GetEditInnerFrameRect and DrawCheckBoxGlyph depend on that when
// they inset by 2 - W.
int GetBorderStyleWidth(TcxEditBorderStyle ABorderStyle) {
  static const int W[6] = {0, 1, 2, 2, 2, 1};
  return W[ABorderStyle];
}

// The order of the tests is the priority: a disabled read-only editor gives 4, and a read-only one
// gives 6 even while focused or hot.
int GetEditNativeState(TcxCustomEditViewData* AViewData) {
  if (!AViewData->Enabled) return 4;
  if (AViewData->Properties()->GetReadOnly()) return 6;
  if (AViewData->Focused) return 5;
  if (AViewData->StateFlags & evsHot) return 2;
  return 1;
}

// Only the ultra-flat border takes its colour from the editor's state; other borders keep the
// style's colour. Hot counts only when the style tracks it, and selection only for an enabled
// editor.
TColor GetEditBorderColor(TcxCustomEditViewData* AViewData) {
  TcxCustomEditStyle* S = AViewData->Style();
  if (S->EditBorderStyle() != ebsUltraFlat) return S->BorderColor();
  const bool Hot = (AViewData->StateFlags & evsHot) != 0 && S->HotTrack();
  if (AViewData->IsEditFocused() || Hot || (AViewData->Selected && AViewData->Enabled)) return clHighlight;
  return clBtnShadow;
}

// Reads NativeStyle and NativeState from the view info, so both must be set before the call, as
// CalculateEditViewInfoFrame does. An enabled editor takes its text colour from the style in
// direct access mode or when there is no font, and from the font otherwise.
void GetEditColors(TcxCustomEditViewData* AViewData, TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomEditStyle* S = AViewData->Style();
  if (!AViewData->Enabled) AViewInfo->TextColor = clBtnShadow;
  else if (S->DirectAccessMode()) AViewInfo->TextColor = S->TextColor();
  else AViewInfo->TextColor = S->Font() != nullptr ? S->Font()->Color() : S->TextColor();
  TColor Back;
  if (!AViewData->Enabled) {
    Back = clBtnFace;
    if (AViewInfo->NativeStyle) {
      COLORREF Fill = 0;
      // The button face colour chosen above stays in place when the theme has no colour to give.
      if (GetThemeColor(OpenTheme(totEdit), 1, AViewInfo->NativeState, 3802, Fill)) Back = TColor(Fill);
    }
  } else {
    Back = S->Color();
  }
  AViewInfo->SetBackColor(Back);
}

bool HasEditShadow(TcxCustomEditViewData* AViewData) {
  return AViewData->Style()->Shadow() && !AViewData->NativeStyle();
}

// The space between the bounds and the inner rectangle. A cell uses its content offsets as they
// are. Transparent, hot-tracked and native editors reserve 2 pixels whatever their border style,
// and a shadow adds 3 on the right and bottom: a hot-tracked single border with a shadow gives {2,
// 2, 5, 5}.
TRect GetEditBorderExtent(TcxCustomEditViewData* AViewData) {
  if (AViewData->IsInplace()) return AViewData->ContentOffset;
  TcxCustomEditStyle* S = AViewData->Style();
  int W;
  if (S->TransparentBorder() || S->HotTrack() || AViewData->NativeStyle()) W = 2;
  else W = GetBorderStyleWidth(AViewData->GetEditBorderStyle(0));
  TRect R{W, W, W, W};
  if (HasEditShadow(AViewData)) {
    R.Right += 3;
    R.Bottom += 3;
  }
  return R;
}

// The theme is asked about a sample 100 x 100 edit box, and the distances to its content rectangle
// are the margins: a content of {3, 3, 97, 97} gives {3, 3, 3, 3}. Without a canvas, or when the
// theme does not answer, the plain border extent is used.
TRect GetEditContentExtent(TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData) {
  if (AViewData->IsInplace()) return AViewData->ContentOffset;
  if (AViewData->NativeStyle()) {
    TRect C{0, 0, 100, 100};
    if (ACanvas != nullptr &&
        GetThemeBackgroundContentRect(OpenTheme(totEdit), ACanvas->Handle(), 1, 1, TRect{0, 0, 100, 100}, C))
      return TRect{C.Left, C.Top, 100 - C.Right, 100 - C.Bottom};
  }
  return GetEditBorderExtent(AViewData);
}

// OuterRect must be set beforehand, as the other rectangles are cut from it. Native style and
// state are stored first because GetEditColors reads them at the end. ContentRect is reduced by
// the view data's own border extent and InnerRect by the border alone, so the two can differ.
void CalculateEditViewInfoFrame(TcxCustomEditViewData* AViewData, TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomEditViewInfo& V = *AViewInfo;
  V.NativeStyle = AViewData->NativeStyle();
  V.Themed = V.NativeStyle;
  V.NativeState = V.NativeStyle ? GetEditNativeState(AViewData) : 0;
  if (V.Themed) {
    V.ThemeClass = totEdit;
    V.ThemePart = 1;
    V.ThemeState = V.NativeState;
  }
  // Kept in the view info because DrawEditFrame and GetEditHotTrackRect shrink their rectangles by
  // the same extent later.
  AViewData->GetBorderExtent(V.BorderExtent);
  V.ContentRect = V.OuterRect;
  DeflateRectByBorders(V.ContentRect, V.BorderExtent);
  V.InnerRect = V.OuterRect;
  DeflateRectByBorders(V.InnerRect, GetEditBorderExtent(AViewData));
  V.EditRect = V.InnerRect;
  const TRect& O = AViewData->ContentOffset;
  V.FixedBorderExtent = O.Left != 0 || O.Top != 0 || O.Right != 0 || O.Bottom != 0;
  V.HasContentOffsets = V.FixedBorderExtent;
  // For a cell BorderLineColor is left as it was.
  if (!AViewData->IsInplace()) V.BorderLineColor = GetEditBorderColor(AViewData);
  GetEditColors(AViewData, AViewInfo);
}

// R is passed in as the bounds and changed in place; the result is the border width. An unthemed
// editor is first shrunk to its client area and then grown over the edges it has: {0, 0, 100, 20}
// with an extent of 2 and a full single border becomes {1, 1, 99, 19}. A themed stand-alone editor
// keeps R as given.
int GetEditHotTrackRect(TcxCustomEditViewInfo* AViewInfo, TRect& R) {
  const int W = GetBorderStyleWidth(AViewInfo->BorderStyle);
  if (AViewInfo->IsInplace || !AViewInfo->NativeStyle) DeflateRectByBorders(R, AViewInfo->BorderExtent);
  if (!AViewInfo->NativeStyle) {
    if (AViewInfo->BorderEdges.Contains(bLeft)) R.Left -= W;
    if (AViewInfo->BorderEdges.Contains(bTop)) R.Top -= W;
    if (AViewInfo->BorderEdges.Contains(bRight)) R.Right += W;
    if (AViewInfo->BorderEdges.Contains(bBottom)) R.Bottom += W;
  }
  return W;
}

// A themed editor uses its full bounds, and a cell its bounds less the shadow at the bottom.
TRect GetEditInnerFrameRect(TcxCustomEditViewInfo* AViewInfo) {
  TRect R = AViewInfo->OuterRect;
  if (AViewInfo->NativeStyle) return R;
  if (AViewInfo->ShadowOn) R.Bottom -= 3;
  if (AViewInfo->IsInplace) return R;
  const int W = GetBorderStyleWidth(AViewInfo->BorderStyle);
  // A side with an edge is inset by 2 - W and a side without one by 2 in all, so the contents keep
  // their place when edges are switched off. With W = 1 and bounds from 0, Left becomes 1, or 2
  // when the left edge is missing.
  InflateRect(R, -(2 - W), -(2 - W));
  if (!AViewInfo->BorderEdges.Contains(bLeft)) R.Left += W;
  if (!AViewInfo->BorderEdges.Contains(bTop)) R.Top += W;
  if (!AViewInfo->BorderEdges.Contains(bRight)) R.Right -= W;
  if (!AViewInfo->BorderEdges.Contains(bBottom)) R.Bottom -= W;
  return R;
}

// Does nothing before the control has a window handle, so it has to be called again once the
// handle exists. The region is the inner rectangle plus the border width on the sides that have an
// edge.
void SetEditWindowRegion(TcxCustomEditViewInfo* AViewInfo, TWinControl* AControl) {
  if (AControl == nullptr || !AControl->HandleAllocated()) return;
  TRect R = AViewInfo->InnerRect;
  const int W = GetBorderStyleWidth(AViewInfo->BorderStyle);
  if (AViewInfo->BorderEdges.Contains(bLeft)) R.Left -= W;
  if (AViewInfo->BorderEdges.Contains(bTop)) R.Top -= W;
  if (AViewInfo->BorderEdges.Contains(bRight)) R.Right += W;
  if (AViewInfo->BorderEdges.Contains(bBottom)) R.Bottom += W;
  SetWindowShadowRegion(AControl->Handle(), R, AViewInfo->NativeStyle, AViewInfo->ShadowOn);
}

// ---------------------------------------------------------------------------------------------
// Frame and buttons

void DrawEditFrame(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool AFillClient, int AContentMode) {
  // AFillClient tells whether the inside is painted as well. AContentMode matters to the themed
  // look alone and picks the hole kept free of the theme's drawing: 0 takes the theme's content
  // rectangle, 1 an inset of 3 that ends just before the inner edit's right side, and other values
  // the inner edit rectangle itself.
  TcxCustomEditViewInfo& V = *AViewInfo;
  // The client rectangle of the frame is the bounds less the border extent, buttons included
  // (the view info's content rectangle leaves the buttons out): the shadow falls beside and
  // under the buttons too.
  TRect Client = V.OuterRect;
  DeflateRectByBorders(Client, V.BorderExtent);
  if (V.NativeStyle) {
    // A themed cell has no frame of its own; at most its background is filled.
    if (V.IsInplace) {
      if (!V.Transparent) cxFillRect(ACanvas, V.OuterRect, V.BackColor);
      return;
    }
    const HTHEME Theme = OpenTheme(totEdit);
    TRect Content = V.OuterRect;
    if (AContentMode == 0)
      GetThemeBackgroundContentRect(Theme, ACanvas->Handle(), 1, V.NativeState, V.OuterRect, Content);
    else if (AContentMode == 1) {
      InflateRect(Content, -3, -3);
      Content.Right = V.InnerEditRect.Right - 1;
    } else {
      Content = V.InnerEditRect;
    }
    const int Saved = ACanvas->Handle()->SaveDC();
    // With the content cut out of the clip the theme paints only the surrounding frame. The clip
    // has to be restored before the fill below, which paints exactly the area excluded here.
    ACanvas->ExcludeClipRect(Content);
    DrawThemeBackground(Theme, ACanvas->Handle(), 1, V.NativeState, V.OuterRect, nullptr);
    cxRestoreCanvasState(ACanvas, Saved);
    if (!V.Transparent) {
      // Without AFillClient the client rectangle is filled on its own, and outside mode 2 the
      // strip between it and the content is filled too, so that no unpainted band remains between
      // frame and client.
      if (!AFillClient && AContentMode != 2) FillRectExcept(ACanvas, Content, Client, V.BackColor);
      cxFillRect(ACanvas, AFillClient ? Content : Client, V.BackColor);
    }
    return;
  }
  const int W = GetBorderStyleWidth(V.BorderStyle);
  TRect R = Client;
  // The shadow's rectangle takes the border width on the left and top whatever the edges are, but
  // on the right and bottom only where an edge is drawn, because the shadow starts from those two
  // sides.
  R.Left -= W;
  R.Top -= W;
  if (V.BorderEdges.Contains(bRight)) R.Right += W;
  if (V.BorderEdges.Contains(bBottom)) R.Bottom += W;
  if (V.ShadowOn) DrawContainerShadow(ACanvas, R);
  if (!V.BorderEdges.Contains(bRight)) R.Right += W;
  if (!V.BorderEdges.Contains(bBottom)) R.Bottom += W;
  // Border of the inner border rectangle's size: buttons sit inside the same frame.
  TRect Frame = V.InnerRect;
  // The border lies just outside the inner rectangle: an inner {2, 2, 98, 18} with W = 1 gives the
  // frame {1, 1, 99, 19}, whose one-pixel outline touches the inside without covering it.
  InflateRect(Frame, W, W);
  (void)R;
  switch (V.BorderStyle) {
    case ebsSingle:
    case ebsUltraFlat: ACanvas->FrameRect(Frame, V.BorderLineColor, 1); break;
    case ebsThick: ACanvas->FrameRect(Frame, V.BorderLineColor, 2); break;
    case ebsFlat: {
      // Two rings one pixel wide make up the width of 2: the sunken edge, then a line in the
      // button face colour. The 3D style does the same with a complex frame as its inner ring.
      ACanvas->DrawEdge(Frame, true, true, V.BorderEdges);
      TRect Inner = Frame;
      InflateRect(Inner, -1, -1);
      ACanvas->FrameRect(Inner, clBtnFace);
      break;
    }
    case ebs3D: {
      ACanvas->DrawEdge(Frame, true, true, V.BorderEdges);
      TRect Inner = Frame;
      InflateRect(Inner, -1, -1);
      ACanvas->DrawComplexFrame(Inner, cl3DDkShadow, cl3DLight, V.BorderEdges);
      break;
    }
    case ebsNone: break;
  }
  // A transparent editor keeps its border and skips the fills that follow.
  if (V.Transparent) return;
  if (V.IsInplace) {
    if (AFillClient) cxFillRect(ACanvas, V.OuterRect, V.BackColor);
    else if (V.FixedBorderExtent) FillRectExcept(ACanvas, V.OuterRect, Client, V.BackColor);
    return;
  }
  if (AFillClient) cxFillRect(ACanvas, Client, V.BackColor);
}

void DrawEditBackgroundAndButtons(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool AFillClient,
                                  int AContentMode) {
  TcxCustomEditViewInfo& V = *AViewInfo;
  // The buttons are cut out of the background so that their area is not painted twice. A partly
  // see-through themed button needs the background beneath it, so nothing is cut out then; the
  // first button decides for the whole row.
  const bool Clip = V.ButtonCount() > 0 && !V.Button(0)->ThemePartiallyTransparent;
  int Saved = 0;
  if (Clip) {
    Saved = ACanvas->Handle()->SaveDC();
    for (auto& B : V.Buttons) ACanvas->ExcludeClipRect(B->VisibleBounds);
  }
  DrawEditFrame(ACanvas, AViewInfo, AFillClient, AContentMode);
  // Must happen before the buttons are drawn, since their rectangles are excluded until then.
  if (Clip) cxRestoreCanvasState(ACanvas, Saved);
  for (int I = 0; I < V.ButtonCount(); ++I) {
    TcxEditButtonViewInfo* B = V.Button(I);
    // Set before DrawButton because DrawEditButtonBorder takes the face of transparent buttons and
    // several outlines from this colour.
    B->BackgroundColor = V.BackColor;
    if (IsRectEmpty(B->VisibleBounds)) continue;
    // A button whose visible bounds are smaller than its bounds is laid out at full size and
    // clipped to the visible part, so a button cut off by the editor's edge is cropped and not
    // squeezed.
    const bool Outside = !(B->Bounds.Left >= V.ContentRect.Left - 10000 && B->Bounds == B->VisibleBounds);
    int S2 = 0;
    if (Outside) {
      S2 = ACanvas->Handle()->SaveDC();
      ACanvas->IntersectClipRect(B->VisibleBounds);
    }
    V.DrawButton(ACanvas, I);
    if (Outside) cxRestoreCanvasState(ACanvas, S2);
  }
}

void DrawEditButtonFrame(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, int AButtonIndex) {
  TcxEditButtonViewInfo* B = AViewInfo->Button(AButtonIndex);
  TcxEditButtonStyle S = B->Style;
  // An unthemed simple button rises to the flat look while pressed (state 2) or hot (state 3).
  // Only the local copy changes, so the button's own style still holds for the measurements.
  if (S == btsSimple && (B->State == 2 || B->State == 3) && B->ThemePart == 0) S = btsFlat;
  AViewInfo->DrawButtonBorder(ACanvas, AButtonIndex, B->Bounds, S);
}

void DrawSizeGrip(TcxCanvas* ACanvas, const TRect& R, int ACorner, bool AOverBackground, bool ANative) {
  // ACorner counts 0 top left, 1 top right, 2 bottom left and 3 bottom right, as these two tests
  // read it.
  const bool Right = ACorner == 1 || ACorner == 3;
  const bool Bottom = ACorner >= 2;
  const HTHEME Theme = ANative ? OpenTheme(totScrollBar) : 0;
  if (!AOverBackground) cxFillRect(ACanvas, R, clBtnFace);
  // The corner square of the scroll bars' size (the theme's grip and 2), less 2 on the two
  // sides away from the corner.
  TSize S{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
  TSize T;
  // When the theme supplies a size it replaces the system metrics; the 2 added here are taken off
  // again below, which leaves exactly the theme's size.
  if (Theme != 0 && GetThemePartSize(Theme, ACanvas->Handle(), 10, 1, nullptr, TS_TRUE, T)) S = {T.cx + 2, T.cy + 2};
  TRect G;
  G.Left = Right ? R.Right - S.cx : R.Left;
  G.Right = G.Left + S.cx;
  G.Top = Bottom ? R.Bottom - S.cy : R.Top;
  G.Bottom = G.Top + S.cy;
  // For the bottom right corner of a 100 x 100 rectangle with scroll bars of 17, the square runs
  // from 83 to 100 and the grip from 85 to 100, 15 pixels each way.
  if (Right) G.Left += 2;
  else G.Right -= 2;
  if (Bottom) G.Top += 2;
  else G.Bottom -= 2;
  if (IsRectEmpty(G)) return;
  const int W = G.Right - G.Left, H = G.Bottom - G.Top;
  // The pixel at distance (DX, DY) from the grip's corner.
  auto At = [&](int DX, int DY) { return TPoint{Right ? G.Right - 1 - DX : G.Left + DX, Bottom ? G.Bottom - 1 - DY : G.Top + DY}; };
  if (Theme == 0 && AOverBackground) {
    // Three groups of diagonals from the corner out: n left to the background, 2n in the
    // shadow colour and n in the highlight colour.
    const int N = (H - 2) / 12;
    // N grows with the height: 15 gives N = 1 and 12 diagonals. In each run of four the first is
    // skipped, the next two are shadow and the last is highlight. Below a height of 14 N is 0 and
    // the loop does not run, so the remainder by 4 * N is not taken with zero.
    for (int I = 0; I < 12 * N; ++I) {
      const int Phase = I % (4 * N);
      if (Phase < N) continue;
      const TColor C = Phase < 3 * N ? clBtnShadow : clBtnHighlight;
      for (int DX = 0; DX <= I; ++DX) {
        const int DY = I - DX;
        // A diagonal can be longer than the grip is wide, so cells outside the grip are left out.
        if (DX >= W || DY >= H) continue;
        const TPoint P = At(DX, DY);
        cxFillRect(ACanvas, TRect{P.X, P.Y, P.X + 1, P.Y + 1}, C);
      }
    }
    return;
  }
  // A bottom-right grip drawn apart, over what lies under it, and copied back turned to the
  // corner.
  TBitmap Grip(W, H);
  TCanvas* GC = Grip.Canvas();
  for (int DY = 0; DY < H; ++DY)
    for (int DX = 0; DX < W; ++DX) {
      const TPoint P = At(DX, DY);
      // At counts from the grip's own corner, and that corner is stored at the bitmap's bottom
      // right, so other corners arrive mirrored. For the bottom right corner the mapping changes
      // nothing: DX = 0 reads the last column and writes the last column.
      GC->SetPixels(W - 1 - DX, H - 1 - DY, AOverBackground ? ACanvas->Canvas()->Pixels(P.X, P.Y) : ColorToRGB(clBtnFace));
    }
  TRect B{0, 0, W, H};
  if (Theme != 0) DrawThemeBackground(Theme, GC->Handle(), 10, 1, B, nullptr);
  else GC->Handle()->DrawFrameControl(B, DFC_SCROLL, DFCS_SCROLLSIZEGRIP | DFCS_TRANSPARENT);
  for (int DY = 0; DY < H; ++DY)
    for (int DX = 0; DX < W; ++DX) {
      const TPoint P = At(DX, DY);
      // Uses the same mapping as the copy above, which turns the finished bottom-right grip back
      // to the requested corner.
      ACanvas->Canvas()->SetPixels(P.X, P.Y, GC->Pixels(W - 1 - DX, H - 1 - DY));
    }
}

TColor GetUltraFlatButtonColor(bool APressed) { return APressed ? GetLightPressedColor() : GetLightHotColor(); }

// Paints the outline for AStyle, shrinks R to what is left inside it and hands that to
// DrawButtonContent with the face and content colours. The pixels removed per style have to agree
// with GetEditButtonHorzExtent and GetEditButtonVertExtentOfStyle, or the measured widths no
// longer fit the contents.
void DrawEditButtonBorder(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, int AButtonIndex,
                          const TRect& ABounds, TcxEditButtonStyle AStyle) {
  TcxEditButtonViewInfo* B = AViewInfo->Button(AButtonIndex);
  TRect R = ABounds;
  if (B->ThemePart != 0) {
    // The combo box theme part already includes its arrow, so no content is drawn on top of it.
    if (B->DropDownAlone) {
      DrawThemeBackground(OpenTheme(totComboBox), ACanvas->Handle(), 1, B->ThemeState, R, nullptr);
      return;
    }
    const HTHEME Theme = OpenTheme(totButton);
    DrawThemeBackground(Theme, ACanvas->Handle(), 1, B->ThemeState, R, nullptr);
    TRect C = R;
    GetThemeBackgroundContentRect(Theme, ACanvas->Handle(), 1, B->ThemeState, R, C);
    AViewInfo->DrawButtonContent(ACanvas, AButtonIndex, TColor(0), clBtnText, C);
    return;
  }
  const bool Enabled = B->State != 0;
  TColor Face = (Enabled && B->Transparent) ? B->BackgroundColor : clBtnFace;
  TColor Content = clBtnText;
  switch (AStyle) {
    case bts3D:
      // Pressed or not, two rings are taken off each side; pressed, they become a flat shadow line
      // and a line in the face colour.
      if (B->State == 2) {
        ACanvas->FrameRect(R, clBtnShadow);
        InflateRect(R, -1, -1);
        ACanvas->FrameRect(R, Face);
        InflateRect(R, -1, -1);
      } else {
        ACanvas->DrawComplexFrame(R, cl3DLight, cl3DDkShadow);
        InflateRect(R, -1, -1);
        ACanvas->DrawComplexFrame(R, clBtnHighlight, clBtnShadow);
        InflateRect(R, -1, -1);
      }
      break;
    case btsFlat:
      // The extra column on the left makes this style one pixel wider than it is high: 3 pixels
      // across and 2 down, as btsSimple does too.
      cxFillRect(ACanvas, TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, Face);
      R.Left += 1;
      if (B->State == 2) ACanvas->DrawComplexFrame(R, clBtnShadow, clBtnHighlight);
      else ACanvas->DrawComplexFrame(R, clBtnHighlight, clBtnShadow);
      InflateRect(R, -1, -1);
      break;
    case btsSimple: {
      const TColor C = Enabled ? B->BackgroundColor : clBtnFace;
      if (!AViewInfo->Transparent) ACanvas->FrameRect(R, C);
      InflateRect(R, -1, -1);
      cxFillRect(ACanvas, TRect{R.Left, R.Top, R.Left + 1, R.Bottom},
                 AViewInfo->Transparent && !B->Transparent ? clBtnFace : C);
      R.Left += 1;
      Face = B->Transparent ? C : clBtnFace;
      break;
    }
    case btsHotFlat: {
      static const TColor Faces[4] = {clBtnFace, clBtnFace, clBtnText, clBtnShadow};
      // Indexed by the button state: disabled and normal use the plain face, pressed and hot a
      // dark one, for which the content colour turns light below. A transparent enabled button
      // keeps the background colour instead.
      Face = (Enabled && B->Transparent) ? B->BackgroundColor : Faces[B->State];
      if (B->State <= 1) Content = clBtnText;
      else if (B->State == 3 && B->Transparent) Content = clBtnShadow;
      else Content = clWindow;
      // Of a group of adjoining buttons, the one nearest the text gets all four lines. The others
      // leave out the line on the side towards the text, because the neighbour there has already
      // drawn it and the line would be doubled.
      const bool Full = (B->LeftAlignment && B->RightEnd) || (!B->LeftAlignment && B->LeftEnd);
      TcxBorders Sides = cxBordersAll;
      if (!Full) Sides.Exclude(B->LeftAlignment ? bRight : bLeft);
      ACanvas->FrameRect(R, clBtnShadow, 1, Sides);
      // R shrinks only on the sides where a line was drawn, so the face reaches right up to the
      // neighbour's line.
      if (Sides.Contains(bLeft)) R.Left += 1;
      if (Sides.Contains(bRight)) R.Right -= 1;
      R.Top += 1;
      R.Bottom -= 1;
      break;
    }
    case btsUltraFlat:
    case btsDefault: {
      if (!Enabled) Face = clBtnFace;
      else if (B->Transparent) Face = B->BackgroundColor;
      else if (B->State == 1) Face = clBtnFace;
      else Face = GetUltraFlatButtonColor(B->State == 2);
      if (B->State <= 1 || B->IsInplace) {
        // In a cell a hot or pressed button is outlined on its four sides in the highlight colour;
        // buttons at rest get an outline in the background colour unless the editor is
        // transparent.
        if (B->IsInplace && B->State >= 2) ACanvas->FrameRect(R, clHighlight);
        else if (!AViewInfo->Transparent) ACanvas->FrameRect(R, B->BackgroundColor);
      } else {
        // At the outer end of the group the editor's own frame closes the button, so the side line
        // there takes the face colour. For the side towards the text the position decides: the
        // button counts as an end there only if it reaches the far side of the inner rectangle.
        const bool LeftIsEnd = B->LeftAlignment ? B->LeftEnd : R.Left <= AViewInfo->InnerRect.Left;
        const bool RightIsEnd = B->LeftAlignment ? R.Right >= AViewInfo->InnerRect.Right : B->RightEnd;
        cxFillRect(ACanvas, TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, LeftIsEnd ? Face : clHighlight);
        cxFillRect(ACanvas, TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, RightIsEnd ? Face : clHighlight);
        cxFillRect(ACanvas, TRect{R.Left + 1, R.Top, R.Right - 1, R.Top + 1}, Face);
        cxFillRect(ACanvas, TRect{R.Left + 1, R.Bottom - 1, R.Right - 1, R.Bottom}, Face);
      }
      InflateRect(R, -1, -1);
      break;
    }
  }
  AViewInfo->DrawButtonContent(ACanvas, AButtonIndex, Face, Content, R);
}

// Halves the free space; an odd pixel stays on the right and bottom, and moves to the left and top
// while pressed, which shifts the content by one. In a width of 12 a content of 7 leaves 5, so it
// starts at 2, or at 3 when pressed. With an even remainder a pressed button's content does not
// move.
TPoint GetCenteredOrigin(const TRect& R, TSize ASize, bool APressed) {
  const int DX = (R.Right - R.Left) - ASize.cx, DY = (R.Bottom - R.Top) - ASize.cy;
  TPoint P{R.Left + DX / 2, R.Top + DY / 2};
  if (APressed) {
    if (DX % 2 != 0) ++P.X;
    if (DY % 2 != 0) ++P.Y;
  }
  return P;
}

bool IsGlyphAssigned(TBitmap* AGlyph) {
  return AGlyph != nullptr && !AGlyph->Empty() && AGlyph->Width() > 0 && AGlyph->Height() > 0;
}

// Fills a rectangle around a hole with four strips that do not overlap: outer {0, 0, 10, 10} and
// inner {2, 3, 8, 9} give {0, 0, 2, 10}, {2, 0, 8, 3}, {8, 0, 10, 10} and {2, 9, 8, 10}.
void FillRectExcept(TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, TColor AColor) {
  if (IsRectEmpty(AOuter)) return;
  // An inner rectangle that is empty or equal to the outer one counts as no hole, and the whole
  // area is filled.
  if (AInner == AOuter || IsRectEmpty(AInner)) {
    cxFillRect(ACanvas, AOuter, AColor);
    return;
  }
  cxFillRect(ACanvas, TRect{AOuter.Left, AOuter.Top, AInner.Left, AOuter.Bottom}, AColor);
  cxFillRect(ACanvas, TRect{AInner.Left, AOuter.Top, AInner.Right, AInner.Top}, AColor);
  cxFillRect(ACanvas, TRect{AInner.Right, AOuter.Top, AOuter.Right, AOuter.Bottom}, AColor);
  cxFillRect(ACanvas, TRect{AInner.Left, AInner.Bottom, AInner.Right, AOuter.Bottom}, AColor);
}

// The width is made odd so that the arrow ends in a single pixel, and the height is the number of
// rows when each is 2 pixels shorter. A 16-pixel button gives 7 x 4 with rows of 7, 5, 3 and 1; 17
// gives 8, raised to 9, and a height of 5. Sideways arrows swap the two.
TSize CalcArrowSize(TSize AButtonSize, TcxArrowDirection ADirection) {
  const int M = std::min(AButtonSize.cx, AButtonSize.cy);
  int W = (M - 1) / 2;
  if (W % 2 == 0) ++W;
  const int H = W / 2 + 1;
  if (ADirection == adrLeft || ADirection == adrRight) return {H, W};
  return {W, H};
}

void DrawEditButtonContent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, int AButtonIndex, TColor AFaceColor,
                           TColor AContentColor, const TRect& R) {
  TcxEditButtonViewInfo* B = AViewInfo->Button(AButtonIndex);
  const bool Enabled = B->State != 0;
  const bool Pressed = B->State == 2;
  const bool GlyphShown = B->Kind == bkGlyph && IsGlyphAssigned(B->Glyph);
  // The face is not filled under a native button, which would wipe out the theme's drawing, nor
  // under a glyph, whose branch fills around the picture itself.
  if (!B->Native && !GlyphShown) cxFillRect(ACanvas, R, AFaceColor);
  switch (B->Kind) {
    case bkEllipsis: {
      const int S = (R.Right - R.Left) > 11 ? 2 : 1;
      // Three dots with gaps of 2 take 3 * S + 4 pixels: 10 for dots of 2, and 7 for the
      // single-pixel dots used when the content is 11 wide or less.
      const TPoint O = GetCenteredOrigin(R, {3 * S + 4, S}, Pressed);
      auto Dots = [&](int DX, int DY, TColor C) {
        for (int I = 0; I < 3; ++I)
          cxFillRect(ACanvas, TRect{O.X + DX + I * (S + 2), O.Y + DY, O.X + DX + I * (S + 2) + S, O.Y + DY + S}, C);
      };
      if (Enabled) Dots(0, 0, AContentColor);
      else {
        // The highlight copy, offset by one, must be painted first so that the shadow copy covers
        // it and gives the engraved disabled look. The arrow below follows the same order.
        Dots(1, 1, clBtnHighlight);
        Dots(0, 0, clBtnShadow);
      }
      break;
    }
    case bkDown: {
      // The arrow's area is as wide as the whole button (less the outer line at each end of
      // a hot-flat group), centred on the content: an odd pixel goes right while pressed and
      // left otherwise, and a pressed arrow moves one pixel right (when the sides were even)
      // and one down. In a cell the area takes the button's whole height the same way.
      auto Widen = [Pressed](int& ALow, int& AHigh, int AFull) {
        const int Diff = AFull - (AHigh - ALow);
        if (Diff <= 0) return;
        // Growing from 14 to 17 leaves 3 pixels to share: 2 go left and 1 right normally, and 1
        // left and 2 right while pressed.
        const int Low = Pressed ? Diff / 2 : Diff - Diff / 2;
        ALow -= Low;
        AHigh += Diff - Low;
      };
      TRect Area = R;
      int FullWidth = B->Bounds.Right - B->Bounds.Left;
      if (B->Style == btsHotFlat && !B->Native) FullWidth -= (B->LeftEnd ? 1 : 0) + (B->RightEnd ? 1 : 0);
      // Taken before the area is widened, since the pressed shift depends on the original
      // remainder: an odd one has already moved the area through Widen, and a further shift would
      // make it two pixels.
      const int DiffX = FullWidth - (R.Right - R.Left);
      Widen(Area.Left, Area.Right, FullWidth);
      if (B->IsInplace) Widen(Area.Top, Area.Bottom, B->Bounds.Bottom - B->Bounds.Top);
      if (Pressed) {
        if (DiffX % 2 == 0) OffsetRect(Area, 1, 0);
        OffsetRect(Area, 0, 1);
      }
      const TSize Sz = CalcArrowSize({Area.Right - Area.Left, Area.Bottom - Area.Top}, adrDown);
      const TPoint O{Area.Left + (Area.Right - Area.Left - Sz.cx) / 2, Area.Top + (Area.Bottom - Area.Top - Sz.cy) / 2};
      TRect A = TRect{O.X, O.Y, O.X + Sz.cx, O.Y + Sz.cy};
      auto Arrow = [&](int DX, int DY, TColor C) {
        // Every row is one pixel shorter at both ends than the one above it, which turns the odd
        // width of CalcArrowSize into a triangle with a one-pixel tip.
        for (int Row = 0; Row < Sz.cy; ++Row)
          cxFillRect(ACanvas, TRect{A.Left + DX + Row, A.Top + DY + Row, A.Right + DX - Row, A.Top + DY + Row + 1}, C);
      };
      if (Enabled) Arrow(0, 0, AContentColor);
      else {
        Arrow(1, 1, clBtnHighlight);
        Arrow(0, 0, clBtnShadow);
      }
      break;
    }
    case bkGlyph:
      if (GlyphShown) {
        // A picture larger than the content is cut to it, not scaled: the origin is found for the
        // reduced size and the clip below keeps the rest out.
        TSize G{std::min(B->Glyph->Width(), int(R.Right - R.Left)), std::min(B->Glyph->Height(), int(R.Bottom - R.Top))};
        const TPoint O = GetCenteredOrigin(R, G, Pressed);
        const TRect GR{O.X, O.Y, O.X + G.cx, O.Y + G.cy};
        if (B->ThemePart != 0) {
          // The theme's button lined up under the picture's area, the picture drawn over it
          // with its transparent pixels left out, and the whole put in place.
          TBitmap Area(G.cx, G.cy);
          TRect Button = B->Bounds;
          // Moves the button into the small bitmap's coordinates, so that the part of the theme's
          // background seen behind the picture lines up with the button already on the canvas.
          OffsetRect(Button, -O.X, -O.Y);
          DrawThemeBackground(OpenTheme(totButton), Area.Canvas()->Handle(), 1, B->ThemeState, Button, nullptr);
          TcxCanvas AreaCanvas(Area.Canvas());
          AreaCanvas.DrawGlyph(0, 0, B->Glyph, Enabled, clNone);
          ACanvas->Canvas()->Draw(O.X, O.Y, &Area);
          break;
        }
        // Only the area around the picture is filled, because DrawGlyph receives the face colour
        // and sees to the background inside the picture's rectangle.
        FillRectExcept(ACanvas, R, GR, AFaceColor);
        const int Saved = ACanvas->Handle()->SaveDC();
        ACanvas->IntersectClipRect(GR);
        ACanvas->DrawGlyph(O.X, O.Y, B->Glyph, Enabled, AFaceColor);
        cxRestoreCanvasState(ACanvas, Saved);
      }
      break;
  }
}

// Pixels that the border takes from a button's width, left and right together;
// DrawEditButtonBorder removes the same amounts. The table is indexed by the enumeration value and
// must keep its order.
int GetEditButtonHorzExtent(TcxEditButtonStyle AStyle) {
  static const int E[6] = {2, 4, 3, 3, 2, 2};
  return E[AStyle];
}

int GetEditButtonVertExtentOfStyle(TcxEditButtonStyle AStyle) {
  static const int E[6] = {0, 4, 2, 2, 2, 2};
  return E[AStyle];
}

namespace {
// The margins a theme keeps between a 100 x 100 button and its content (part 1, state 1):
// left + right and top + bottom.
TSize ThemeButtonMargins(TcxCanvas* ACanvas, TdxThemeClass AClass) {
  TRect C{0, 0, 100, 100};
  // Without a canvas the shared measuring canvas supplies the device context that the theme call
  // needs.
  TDeviceContext* DC = ACanvas != nullptr ? ACanvas->Handle() : cxEditMeasureCanvas()->Handle();
  if (!GetThemeBackgroundContentRect(OpenTheme(AClass), DC, 1, 1, TRect{0, 0, 100, 100}, C)) return {0, 0};
  return {C.Left + (100 - C.Right), C.Top + (100 - C.Bottom)};
}
}  // namespace

int GetEditButtonWidth(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton) {
  const TdxThemeClass ThemeClass = AButton->DropDownAlone ? totComboBox : totButton;
  // Changes the button: Native is switched off when its theme cannot be opened, so the extent
  // below and later drawing use the same look.
  if (AButton->Native) AButton->Native = IsNativeThemeUsed(true, ThemeClass);
  // A themed button draws its content inside the theme's content rectangle.
  const int E = AButton->Native ? int(ThemeButtonMargins(ACanvas, ThemeClass).cx) : GetEditButtonHorzExtent(AButton->Style);
  // A set width wins, but is never less than the border's own pixels. After it come the glyph's
  // width plus the border, and finally the system's scroll bar metric.
  if (AButton->Width > 0) return std::max(AButton->Width, E);
  if (AButton->Kind == bkGlyph && IsGlyphAssigned(AButton->Glyph)) return AButton->Glyph->Width() + E;
  return GetSystemMetrics(SM_CYHSCROLL);
}

// One value for the whole row: themed editors ask the push button theme, and unthemed ones go by
// the first button's style, with 0 when there are no buttons.
int GetEditButtonVertExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) {
  if (AViewInfo->NativeStyle && OpenTheme(totButton) != 0) return ThemeButtonMargins(ACanvas, totButton).cy;
  return AViewInfo->ButtonCount() > 0 ? GetEditButtonVertExtentOfStyle(AViewInfo->Button(0)->Style) : 0;
}

// Translates the button's state into the theme's numbering: disabled 0 to 4, normal 1 to 1,
// pressed 2 to 3 and hot 3 to 2. It has to run again after State, Native or DropDownAlone changes,
// because drawing takes the themed path from ThemePart alone.
void SetEditButtonThemeState(TcxEditButtonViewInfo* AButton) {
  static const int States[4] = {4, 1, 3, 2};
  const TdxThemeClass C = AButton->DropDownAlone ? totComboBox : totButton;
  AButton->ThemePart = AButton->Native && OpenTheme(C) != 0 ? 1 : 0;
  AButton->ThemeState = AButton->ThemePart != 0 ? States[AButton->State] : 0;
  AButton->ThemePartiallyTransparent =
      AButton->ThemePart != 0 && IsThemeBackgroundPartiallyTransparent(OpenTheme(C), 1, AButton->ThemeState);
}

// Drops each mark and keeps the character after it, so "&File" gives "File" and "A&&B" gives
// "A&B". A mark at the very end has no character to keep and becomes an underscore: "Save&" gives
// "Save_".
String RemoveAccelChars(const String& AText) {
  String R;
  for (size_t I = 0; I < AText.size(); ++I) {
    if (AText[I] == '&') {
      if (I + 1 == AText.size()) R += '_';
      else R += AText[++I];
    } else {
      R += AText[I];
    }
  }
  return R;
}

// ---------------------------------------------------------------------------------------------
// Text

TRect GetTextContentMargins(TcxCustomEditViewData* AViewData) {
  // Left and Top carry the whole addition to the width and height, which is why Right and Bottom
  // are 0 and CalculateTextContentSize adds just the first two.
  const int V = !AViewData->IsInplace() ? 4 : AViewData->NativeStyle() ? 3 : 2;
  return TRect{3, V, 0, 0};
}

// Distances from the edit rectangle to the text. Right-aligned text gets one more pixel on the
// right. A stand-alone editor that cannot be typed in moves its text one pixel right and down: {1,
// 1, 1, 3} becomes {2, 2, 1, 2}, the same height in total but one pixel more in width.
TRect GetTextEditTextMargins(TcxCustomEditViewData* AViewData) {
  TRect M;
  const bool Right = AViewData->HorzAlignment() == taRightJustify;
  if (AViewData->IsInplace()) M = TRect{1, 1, Right ? 2 : 1, 1};
  else M = TRect{1, 1, Right ? 2 : 1, 3};
  if (!AViewData->IsInplace()) {
    if (auto* P = dynamic_cast<TcxCustomTextEditProperties*>(AViewData->Properties())) {
      const TcxTextEditingStyle S = P->GetEditingStyle();
      if (S == tesFixedList || S == tesNoEdit) {
        M.Left += 1;
        M.Top += 1;
        M.Bottom -= 1;
      }
    }
  }
  return M;
}

TRect CalculateTextRectFromEditRect(TcxCustomEditViewData* AViewData, const TRect& AEditRect) {
  TRect R = AEditRect;
  DeflateRectByBorders(R, GetTextEditTextMargins(AViewData));
  return R;
}

// Measures in two ways. With a negative Width the text takes its natural width and the height is
// one line, even when the text has several. With a given width the text is wrapped in it and the
// height is the number of rows. Margins come last.
void CalculateTextContentSize(TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData, const String& AText, TSize& ASize,
                              bool AAddMargins, const TcxEditSizeProperties& AEditSizeProperties, int ATextFlags) {
  ACanvas->SetFont(AViewData->Style()->Font());
  const int LineHeight = ACanvas->TextHeight("Zg");
  // A text that cannot be typed is drawn one pixel further right (its left text margin):
  // it needs that pixel, and has one less of a given width.
  int Extra = 0;
  if (auto* TextData = dynamic_cast<TcxCustomTextEditViewData*>(AViewData); TextData != nullptr && !AViewData->IsInplace()) {
    const TcxTextEditingStyle S = TextData->TextProperties()->GetEditingStyle();
    if ((S == tesFixedList || S == tesNoEdit) && !(TextData->HasComboBoxLook() && AViewData->NativeStyle())) Extra = 1;
  }
  int Width = AEditSizeProperties.Width;
  if (Width >= 0) Width -= Extra;
  // The requested width is tested again because taking Extra from a width of 0 gives -1, which
  // must not be mistaken for a request for the natural width.
  if (Width < 0 && AEditSizeProperties.Width < 0) {
    ASize.cy = LineHeight;
    if (AText.empty()) ASize.cx = 0;
    else if (ATextFlags & cxtfSingleLine) ASize.cx = ACanvas->TextWidth(AText);
    else {
      // The widest of the rows shown: the first MaxLineCount lines when a limit is set.
      int W = 0, Lines = 0;
      size_t Start = 0;
      // The end of the text itself is still a valid start, so a final line break yields one last
      // empty line; the next start lies beyond the size and ends the loop.
      while (Start <= AText.size() &&
             (AEditSizeProperties.MaxLineCount <= 0 || Lines++ < AEditSizeProperties.MaxLineCount)) {
        size_t End = AText.find('\n', Start);
        if (End == String::npos) End = AText.size();
        String Line = AText.substr(Start, End - Start);
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        W = std::max(W, ACanvas->TextWidth(Line));
        Start = End + 1;
      }
      ASize.cx = W;
    }
  } else {
    if (AViewData->IsInplace()) Width -= 2;
    ASize.cx = std::max(0, Width);
    // A host that measures heights (a grid row sizing to its cells) asks for nothing where
    // there is nothing to show; for anyone else an empty text keeps its one line.
    int Rows = AText.empty() && (AViewData->HostPaintOptions & 1) ? 0 : 1, RowHeight = LineHeight;
    if (!AText.empty() && !(ATextFlags & cxtfSingleLine) && Width > 0) {
      // The rows of the layout that draws the text, from the top in the width given, so that
      // a long word counts the rows it is broken into.
      TRect R{0, 0, Width, 1 << 20};
      auto* TextData = dynamic_cast<TcxCustomTextEditViewData*>(AViewData);
      const int Break = TextData != nullptr && TextData->BreaksInsideWords() ? cxtlBreakInsideWords : 0;
      TDeviceContext* DC = ACanvas->Handle();
      DC->SelectFont(ACanvas->Font()->LogFont());
      // Vertical alignment and the single-line flag are removed, since the rows are counted from
      // the top of a rectangle of practically unlimited height, and word breaking is forced on.
      const int Layout = (CanvasFlagsToTextLayoutFlags(ATextFlags | cxtfWordBreak) & ~(cxtlVertMask | cxtlSingleLine)) |
                         cxtlWholeRows | Break | cxtlReturnRowCount;
      TcxTextParams Params = InitTextParams(DC, Layout);
      TcxTextRows Made;
      MakeTextRows(DC, AText, R, std::max(0, AEditSizeProperties.MaxLineCount), Made, Params);
      Rows = std::max(1, int(Made.size()));
      // Wrapped rows are as high as the layout that draws them makes them, so that every
      // row measured here is drawn whole.
      TTextMetric Tm;
      ACanvas->Handle()->GetTextMetrics(Tm);
      RowHeight = std::max(LineHeight, int(Tm.tmHeight));
    }
    ASize.cy = Rows * RowHeight;
  }
  // Gives back the pixel taken from the layout width: a requested 100 is laid out in 99 and
  // reported as 100 again.
  ASize.cx += Extra;
  if (AAddMargins) {
    const TRect M = GetTextContentMargins(AViewData);
    ASize.cx += M.Left;
    // A height of 0 means that the host wants no row for an empty text, so no margin is added to
    // it.
    if (ASize.cy > 0) ASize.cy += M.Top;
  }
}

// Corrects the view info's flags once text, font and text area are known. A text that needs
// several rows loses the single-line flag, and one too high for its area is aligned to the top.
// Empty text or an area without width leaves the flags alone.
void AdjustTextEditDrawFlags(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  int& Flags = AViewInfo->TextLayoutFlags;
  const TRect T = AViewInfo->TextRect;
  if (AViewInfo->Text.empty() || T.Right <= T.Left) return;
  if (AViewInfo->Font != nullptr) ACanvas->SetFont(AViewInfo->Font);
  TDeviceContext* DC = ACanvas->Handle();
  DC->SelectFont(ACanvas->Font()->LogFont());
  // The rows the text takes in the text area's width, laid out as they are drawn.
  TRect R{0, 0, T.Right - T.Left, 1 << 20};
  const int Layout = (CanvasFlagsToTextLayoutFlags(Flags & ~cxtfSingleLine) & ~cxtlVertMask) | cxtlWordBreak |
                     cxtlWholeRows | cxtlCalcRect | cxtlReturnRowCount |
                     (AViewInfo->BreakInsideWords ? cxtlBreakInsideWords : 0);
  const int Rows = DrawTextLayout(DC, AViewInfo->Text, R, Layout, 0, 0, 0, 0, AViewInfo->MaxLineCount);
  if (Rows > 1 && (Flags & cxtfSingleLine)) Flags = (Flags & ~cxtfSingleLine) | cxtfWordBreak;
  TTextMetric Tm;
  DC->GetTextMetrics(Tm);
  // Three rows of 13 need 39 pixels; in an area 30 high, centring would push the first row out at
  // the top, so the text starts at the top instead.
  if (Rows * int(Tm.tmHeight) > T.Bottom - T.Top) Flags = (Flags & ~(cxtfVCenter | cxtfBottom)) | cxtfTop;
}

// Centring wins over right alignment, and vertical centring over bottom. Left and top have no bit
// of their own in the result: they are what remains when the others are absent.
int CanvasFlagsToTextLayoutFlags(int AFlags) {
  int F = 0;
  if (AFlags & cxtfHCenter) F |= cxtlCenter;
  else if (AFlags & cxtfRight) F |= cxtlRight;
  if (AFlags & cxtfVCenter) F |= cxtlVCenter;
  else if (AFlags & cxtfBottom) F |= cxtlBottom;
  if (AFlags & cxtfSingleLine) F |= cxtlSingleLine;
  if (AFlags & cxtfWordBreak) F |= cxtlWordBreak;
  if (AFlags & cxtfEndEllipsis) F |= cxtlEndEllipsis;
  if (AFlags & cxtfNoClip) F |= cxtlNoClip;
  if (AFlags & cxtfExpandTabs) F |= cxtlExpandTabs;
  if (AFlags & cxtfCalcRect) F |= cxtlCalcRect;
  return F;
}

int TextLayoutFlagsToCanvasFlags(int AFlags) {
  int F = 0;
  // Bit by bit, as the canvas flags hold them.
  if (AFlags & cxtlCenter) F |= cxtfHCenter;
  if (AFlags & cxtlRight) F |= cxtfRight;
  if (AFlags & cxtlVCenter) F |= cxtfVCenter;
  if (AFlags & cxtlBottom) F |= cxtfBottom;
  if (AFlags & cxtlSingleLine) F |= cxtfSingleLine;
  if (AFlags & cxtlWordBreak) F |= cxtfWordBreak;
  if (AFlags & cxtlEndEllipsis) F |= cxtfEndEllipsis;
  if (AFlags & cxtlNoClip) F |= cxtfNoClip;
  if (AFlags & cxtlExpandTabs) F |= cxtfExpandTabs;
  if (AFlags & cxtlCalcRect) F |= cxtfCalcRect;
  return F;
}

// Right alignment moves the one spare pixel from the left to the right, so the margins take 2
// pixels of the width either way.
TRect GetMemoTextMargins(TcxCustomEditViewData* AViewData) {
  if (AViewData->HorzAlignment() == taRightJustify) return TRect{0, 1, 2, 1};
  return TRect{1, 1, 1, 1};
}

namespace {
// Byte offset of a character index in a UTF-8 text.
int ByteOffset(const String& AText, int AChars) {
  // Steps from character to character by the first byte of each, so the text must be valid UTF-8.
  // With a one-byte letter followed by a three-byte character, two characters give offset 4. A
  // count past the end stops at the text's size, and a negative one gives 0.
  int Bytes = 0;
  for (int I = 0; I < AChars && Bytes < int(AText.size()); ++I) {
    const unsigned char C = static_cast<unsigned char>(AText[size_t(Bytes)]);
    Bytes += C < 0x80 ? 1 : C < 0xE0 ? 2 : C < 0xF0 ? 3 : 4;
  }
  return std::min<int>(Bytes, int(AText.size()));
}
}  // namespace

namespace {
// Rows and single lines part on the single-line flag. The selection is stored in characters, while
// both branches need byte offsets, hence the conversions. AHighlightsSelected decides whether a
// selected cell switches to the highlight text colour.
void DrawViewInfoText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo, bool AHighlightsSelected) {
  if (AViewInfo->Text.empty()) return;
  if (AViewInfo->Font != nullptr) ACanvas->SetFont(AViewInfo->Font);
  const TColor Color =
      AHighlightsSelected && AViewInfo->IsInplace && AViewInfo->Selected ? clHighlightText : AViewInfo->TextColor;
  ACanvas->Font()->SetColor(Color);
  // Comes after the colour is set, so the view info has the last word on font and colour. The row
  // branch passes that colour on to the device context itself, as it does not draw through the
  // canvas.
  AViewInfo->AdjustTextFont(ACanvas->Font());
  // A clear brush keeps the text from painting its own background over the cell or the selection
  // band. Both ways out set it back to solid.
  ACanvas->Brush()->SetStyle(bsClear);
  TRect R = AViewInfo->TextRect;
  const int Flags = AViewInfo->TextLayoutFlags;
  if (!(Flags & cxtfSingleLine)) {
    // Several rows: the editors' own layout, whole rows only.
    TDeviceContext* DC = ACanvas->Handle();
    DC->SelectFont(ACanvas->Font()->LogFont());
    // The colour the editor chose for its font (a hyperlink's link colour).
    DC->SetTextColor(ColorToRGB(ACanvas->Font()->Color()));
    const String& T = AViewInfo->Text;
    const int SelStart = ByteOffset(T, AViewInfo->SelStart);
    // The length in bytes is the difference of two offsets and not a converted length, because
    // characters differ in size.
    const int SelLength = ByteOffset(T, AViewInfo->SelStart + AViewInfo->SelLength) - SelStart;
    const int Break = AViewInfo->BreakInsideWords ? cxtlBreakInsideWords : 0;
    const int KeepLeft = AViewInfo->KeepLeft ? cxtlKeepLeft : 0;
    DrawTextLayout(DC, T, R, CanvasFlagsToTextLayoutFlags(Flags) | cxtlWholeRows | Break | KeepLeft, SelStart, SelLength,
                   ColorToRGB(AViewInfo->SelBackgroundColor), ColorToRGB(AViewInfo->SelTextColor),
                   AViewInfo->MaxLineCount);
    ACanvas->Brush()->SetStyle(bsSolid);
    return;
  }
  if (AViewInfo->SelLength > 0) {
    // The highlighted part: text before it, the part on its own colours, the rest. The
    // selection counts characters, so a Chinese character is never cut in two.
    const String& T = AViewInfo->Text;
    const int SelStart = ByteOffset(T, AViewInfo->SelStart);
    const int SelEnd = ByteOffset(T, AViewInfo->SelStart + AViewInfo->SelLength);
    const String Head = T.substr(0, size_t(SelStart));
    const String Sel = T.substr(size_t(SelStart), size_t(SelEnd - SelStart));
    const int HeadW = ACanvas->TextWidth(Head), SelW = ACanvas->TextWidth(Sel);
    const int TotalW = ACanvas->TextWidth(T);
    // Repeats the alignment that DrawText applies, so that the band lies under the right letters.
    // With right alignment the text starts at its total width before the right side.
    int X = R.Left;
    if (Flags & cxtfRight) X = R.Right - TotalW;
    else if (Flags & cxtfHCenter) X = R.Left + (R.Right - R.Left - TotalW) / 2;
    TRect SR{X + HeadW, R.Top, X + HeadW + SelW, R.Bottom};
    cxFillRect(ACanvas, SR, AViewInfo->SelBackgroundColor);
    // The whole text is drawn twice, the second time clipped to the band in the selection's
    // colour. Drawing the pieces separately could shift letters at the joins.
    ACanvas->DrawText(T, R, Flags, AViewInfo->Enabled);
    const int Saved = ACanvas->Handle()->SaveDC();
    ACanvas->IntersectClipRect(SR);
    ACanvas->Font()->SetColor(AViewInfo->SelTextColor);
    ACanvas->DrawText(T, R, Flags, AViewInfo->Enabled);
    cxRestoreCanvasState(ACanvas, Saved);
  } else {
    ACanvas->DrawText(AViewInfo->Text, R, Flags, AViewInfo->Enabled);
  }
  ACanvas->Brush()->SetStyle(bsSolid);
}
}  // namespace

void DrawTextEditViewInfoText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  DrawViewInfoText(ACanvas, AViewInfo, true);
}

// Unlike the text edit, a memo keeps its own text colour when its cell is selected.
void DrawMemoViewInfoText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  DrawViewInfoText(ACanvas, AViewInfo, false);
}

void DrawTextEditViewInfo(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  TcxCustomTextEditViewInfo& V = *AViewInfo;
  int Mode = 0;
  // Combo boxes keep the theme out of the inner edit's area: fixed lists and uneditable ones use
  // its exact rectangle, editable ones an inset that ends at its right side.
  if (V.ComboBoxLook) Mode = (V.EditingStyle == tesFixedList || V.EditingStyle == tesNoEdit) ? 2 : 1;
  // A selected cell's background is not filled here, since the highlight fill below covers the
  // content rectangle.
  DrawEditBackgroundAndButtons(ACanvas, AViewInfo, !(V.Transparent || (V.IsInplace && V.Selected)), Mode);
  TRect R = V.ContentRect;
  if (!V.IsInplace) {
    // The outer pixel of the content is painted in the background colour and then left out of R,
    // which makes it a margin between the border and the focus rectangle.
    if (!V.NativeStyle && !V.Transparent && V.EditingStyle != tesNoEdit) ACanvas->FrameRect(R, V.BackColor);
    InflateRect(R, -1, -1);
  }
  if (V.IsInplace && V.Selected) cxFillRect(ACanvas, R, clHighlight);
  // While the inner edit control is visible it shows the text itself, and painting it here too
  // would double it.
  if (!V.InnerEditVisible) V.DrawText(ACanvas);
  if (V.Focused && !V.IsInplace && V.DrawsFocusRect) {
    ACanvas->Font()->SetColor(V.DrawSelected ? clHighlightText : clBtnText);
    ACanvas->SetBrushColor(V.DrawSelected ? clHighlight : V.BackColor);
    ACanvas->DrawFocusRect(R);
  }
}

// ---------------------------------------------------------------------------------------------
// Check boxes

namespace {
// The check mark of the unthemed ultra-flat check: 7 x 7 cells, black where the mark is.
const char* const CheckMark[7] = {"......#", ".....##", "#....##", "##..##.", "#####..", ".###...", "..#...."};
constexpr int CheckCellSize = 13;
}  // namespace

// A picture strip holds its frames side by side, so one frame is the width divided by the count;
// testing the count first avoids a division by zero. Without a picture or a theme's answer the
// size is 13 x 13.
TSize GetCheckGlyphSize(TcxCanvas* ACanvas, bool ANative, TBitmap* AGlyph, int AGlyphCount) {
  if (AGlyphCount > 0 && IsGlyphAssigned(AGlyph)) return {AGlyph->Width() / AGlyphCount, AGlyph->Height()};
  if (ANative && OpenTheme(totButton) != 0 && ACanvas != nullptr) {
    TSize S{CheckCellSize, CheckCellSize};
    if (GetThemePartSize(OpenTheme(totButton), ACanvas->Handle(), 3, 5, nullptr, TS_TRUE, S)) return S;
  }
  return {CheckCellSize, CheckCellSize};
}

// Sets the check's theme state, the background and the focus rectangle. State, mouse state, text,
// text rectangle and layout flags have to be filled in before the call.
void CalculateCheckBoxViewInfo(TcxCustomEditViewData* AViewData, TcxCustomCheckBoxViewInfo* AViewInfo) {
  TcxCustomCheckBoxViewInfo& V = *AViewInfo;
  // The rows follow the check state and the columns the mouse state, with disabled in the last
  // one, so both enumerations index the table directly.
  static const int ThemeStates[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  int ThemeState = ThemeStates[V.State][V.CheckMouseState];
  // A grayed box looks the way its null style says: empty, dimmed or grayed with a mark.
  if (V.State == cbsGrayed && V.NullStyle == nssUnchecked) ThemeState = ThemeStates[cbsUnchecked][V.CheckMouseState];
  else if (V.State == cbsGrayed && V.NullStyle == nssInactive) ThemeState = 4;
  // Zero tells DrawCheckBoxGlyph to draw the check by hand.
  V.CheckThemeState = V.NativeStyle && OpenTheme(totButton) != 0 ? ThemeState : 0;
  // A check box keeps its style's colour when disabled: only its check and caption grey.
  V.SetBackColor(AViewData->Style()->Color());
  // Cleared first, so that the early returns leave an empty rectangle, which DrawCheckBoxViewInfo
  // takes as no focus mark.
  V.FocusRect = TRect{};
  if (V.Alignment == taCenter || !AViewData->IsEditFocused()) return;
  if (V.Text.empty()) return;
  TRect F = V.TextRect;
  if (!V.FullFocusRect) {
    TcxCanvas* C = cxEditMeasureCanvas();
    if (V.Font != nullptr) C->SetFont(V.Font);
    // The caption's bounds where it is drawn: centred in one line, at the top when it may
    // take several lines.
    TRect R = V.TextRect;
    C->CalcTextRect(V.Text, R, V.TextLayoutFlags);
    F = R;
  }
  // One pixel of air around the caption, then cut back to the text area plus one, in a cell 2
  // pixels tighter at top and bottom, and short of the content's right side. A full rectangle in a
  // cell with text area {20, 0, 100, 20} becomes {19, -1, 101, 21} and then runs from 1 to 19
  // vertically.
  InflateRect(F, 1, 1);
  const int Extra = V.IsInplace ? 2 : 0;
  F.Left = std::max(F.Left, V.TextRect.Left - 1);
  F.Top = std::max(F.Top, V.TextRect.Top - 1 + Extra);
  F.Right = std::min(F.Right, V.TextRect.Right + 1);
  F.Bottom = std::min(F.Bottom, V.TextRect.Bottom + 1 - Extra);
  F.Right = std::min(F.Right, V.ContentRect.Right - 1);
  V.FocusRect = F;
}

// Frames 0 to 2 are the states and 3 to 5 the same states pressed. When the strip has no pressed
// frames the index falls back to the plain one: state 1 pressed gives 4, and with three frames 1
// again. A grayed check shown as unchecked uses frame 0.
int GetCheckGlyphFrameIndex(int AState, bool APressed, int AGlyphCount, int ANullStyle) {
  int Index = AState;
  if (AState == cbsGrayed && ANullStyle == nssUnchecked) Index = 0;
  if (APressed) Index += 3;
  while (Index >= AGlyphCount && Index > 2) Index %= 3;
  return Index;
}

// Tries three looks in turn: the caller's picture strip, the theme's check, and a check drawn by
// hand within the border style. The first that applies paints the whole check and returns.
void DrawCheckBoxGlyph(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo) {
  TcxCustomCheckBoxViewInfo& V = *AViewInfo;
  TRect R = V.CheckRect;
  if (IsRectEmpty(R)) return;
  const bool Disabled = V.CheckMouseState == 3;
  TcxCheckBoxState State = V.State;
  if (State == cbsGrayed && V.NullStyle == nssUnchecked) State = cbsUnchecked;
  if (V.HasGlyph) {
    const int Count = std::max(1, V.GlyphCount);
    const int FW = V.Glyph->Width() / Count;
    const int Index = GetCheckGlyphFrameIndex(V.State, V.CheckMouseState == 2, Count, V.NullStyle);
    const int W = R.Right - R.Left, H = R.Bottom - R.Top;
    TBitmap Frame(W, H);
    // Copies one frame out of the strip, centred vertically on the check's height: a strip 16 high
    // for a check of 13 is read from row 1.
    Frame.Canvas()->CopyRect(TRect{0, 0, W, H}, V.Glyph->Canvas(),
                             TRect{Index * FW, (V.Glyph->Height() - H) / 2, Index * FW + W, (V.Glyph->Height() - H) / 2 + H});
    ACanvas->DrawGlyph(R.Left, R.Top, &Frame, !Disabled, V.BackColor);
    return;
  }
  if (V.CheckThemeState != 0) {
    DrawThemeBackground(OpenTheme(totButton), ACanvas->Handle(), 3, V.CheckThemeState, R, nullptr);
    return;
  }
  const int W = GetBorderStyleWidth(V.CheckBorderStyle);
  // Border and background ring together take 2 pixels whatever the border style, so the mark area
  // inside has the same size for all of them.
  if (!V.Transparent && 2 - W > 0) ACanvas->FrameRect(R, V.BackColor, 2 - W);
  InflateRect(R, -(2 - W), -(2 - W));
  const bool Hot = V.CheckMouseState == 1 || V.CheckMouseState == 2;
  switch (V.CheckBorderStyle) {
    case ebsSingle: ACanvas->FrameRect(R, V.BorderLineColor, 1); break;
    case ebsThick: ACanvas->FrameRect(R, V.BorderLineColor, 2); break;
    case ebsFlat: {
      ACanvas->DrawEdge(R, true, true);
      TRect I = R;
      InflateRect(I, -1, -1);
      ACanvas->FrameRect(I, clBtnFace);
      break;
    }
    case ebs3D: {
      ACanvas->DrawEdge(R, true, true);
      TRect I = R;
      InflateRect(I, -1, -1);
      ACanvas->DrawComplexFrame(I, cl3DDkShadow, cl3DLight);
      break;
    }
    case ebsUltraFlat: {
      // The outline is highlighted when hot or pressed, when selected and not disabled, and when
      // focused in the normal mouse state.
      const bool Highlight = Hot || (V.Selected && !Disabled) || (V.CheckMouseState == 0 && V.Focused);
      ACanvas->FrameRect(R, Highlight ? clHighlight : clBtnShadow, 1);
      break;
    }
    case ebsNone: break;
  }
  // The mark area inside the border.
  TRect M = V.CheckRect;
  InflateRect(M, -2, -2);
  if (V.CheckBorderStyle != ebsUltraFlat) {
    // Only the ultra-flat look has a hot colour; the others are the system's check box, of
    // which the border drawn above hides all but the inner mark.
    const bool MarkShown = V.State == cbsChecked || (V.State == cbsGrayed && V.NullStyle == nssGrayedChecked);
    UINT Flags = DFCS_BUTTONCHECK;
    if (Disabled) {
      Flags |= MarkShown ? UINT(DFCS_CHECKED | DFCS_PUSHED | DFCS_BUTTON3STATE)
                         : UINT(DFCS_INACTIVE | DFCS_PUSHED | DFCS_BUTTON3STATE);
    } else {
      if (V.State == cbsChecked) Flags |= DFCS_CHECKED;
      else if (V.State == cbsGrayed) {
        Flags |= DFCS_BUTTON3STATE;
        if (V.NullStyle == nssInactive) Flags |= DFCS_INACTIVE;
        else if (V.NullStyle == nssGrayedChecked) Flags |= DFCS_CHECKED;
      }
      if (V.CheckMouseState == 2) Flags |= DFCS_PUSHED;
    }
    if (V.CheckBorderStyle != ebs3D) Flags |= DFCS_FLAT;
    TRect Box = M;
    // The system's check box is drawn at the full check size, but the clip lets only the area
    // inside the border through.
    InflateRect(Box, 2, 2);
    const int Saved = ACanvas->Handle()->SaveDC();
    ACanvas->IntersectClipRect(M);
    ACanvas->Handle()->DrawFrameControl(Box, DFC_BUTTON, Flags);
    cxRestoreCanvasState(ACanvas, Saved);
    return;
  }
  TColor Face;
  if (Hot) Face = GetUltraFlatButtonColor(V.CheckMouseState == 2);
  else if (Disabled) Face = clBtnFace;
  else Face = (State == cbsGrayed && V.NullStyle == nssInactive) ? clBtnFace : clWindow;
  cxFillRect(ACanvas, M, Face);
  const bool Marked = State == cbsChecked || (State == cbsGrayed && V.NullStyle == nssGrayedChecked);
  if (!Marked) return;
  const TColor Mark = (Disabled || State == cbsGrayed) ? clBtnShadow : clBtnText;
  const int Saved = ACanvas->Handle()->SaveDC();
  ACanvas->IntersectClipRect(M);
  // Centres the 7 x 7 mark: a check of 13 leaves a mark area of 9, so the mark starts 1 pixel in.
  // The clip cuts the mark when the check is smaller than that.
  const int X0 = M.Left + (M.Right - M.Left - 7) / 2, Y0 = M.Top + (M.Bottom - M.Top - 7) / 2;
  for (int Y = 0; Y < 7; ++Y)
    for (int X = 0; X < 7; ++X)
      if (CheckMark[Y][X] == '#') cxFillRect(ACanvas, TRect{X0 + X, Y0 + Y, X0 + X + 1, Y0 + Y + 1}, Mark);
  cxRestoreCanvasState(ACanvas, Saved);
}

// Paints the background, then the check, the caption and the focus rectangle, relying on the
// states and rectangles that CalculateCheckBoxViewInfo stored.
void DrawCheckBoxViewInfo(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo) {
  TcxCustomCheckBoxViewInfo& V = *AViewInfo;
  const int Saved = ACanvas->Handle()->SaveDC();
  // A see-through themed check lets what lies under it show, so its square is painted under too.
  const bool CheckSeeThrough = V.NativeStyle && V.CheckThemeState != 0 &&
                               IsThemeBackgroundPartiallyTransparent(OpenTheme(totButton), 3, V.CheckThemeState);
  // An opaque check paints its own square, so the background leaves it out. The clip is lifted
  // again before the check is drawn.
  if (!CheckSeeThrough) ACanvas->ExcludeClipRect(V.CheckRect);
  if (!V.NativeStyle) {
    DrawEditBackgroundAndButtons(ACanvas, AViewInfo, true, 0);
  } else if (V.PaintsOnParentBackground && V.WindowHandle != 0) {
    // A themed box on its parent's background: what the parent paints there shows through.
    const TRect R = V.OuterRect;
    // If the parent's background cannot be drawn, a box that is not transparent falls back to a
    // plain fill.
    if (!DrawThemeParentBackground(V.WindowHandle, ACanvas->Handle(), &R) && !V.Transparent)
      cxFillRect(ACanvas, V.OuterRect, V.BackColor);
  } else if (!V.Transparent) {
    cxFillRect(ACanvas, V.OuterRect, V.BackColor);
  }
  cxRestoreCanvasState(ACanvas, Saved);
  DrawCheckBoxGlyph(ACanvas, AViewInfo);
  // A centred check has no caption, and its focus rectangle was left empty as well.
  if (V.Alignment == taCenter) return;
  V.DrawText(ACanvas);
  if (V.Focused && !IsRectEmpty(V.FocusRect)) {
    ACanvas->Font()->SetColor(clBtnText);
    ACanvas->SetBrushColor(V.BackColor);
    ACanvas->DrawFocusRect(V.FocusRect);
  }
}
