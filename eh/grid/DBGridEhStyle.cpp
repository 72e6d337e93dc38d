#include "eh/grid/DBGridEhStyle.h"

#include <algorithm>
#include <cmath>

#include "eh/grid/DBGridEh.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/SysColorChange.h"
#include "platform/ui/Forms.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TDBGridEhStyle, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TToolTipsWindow, THintWindow)

TRect TToolTipsWindow::CalcHintRect(int MaxWidth, const String& AHint, void* AData) {
  if (AData != nullptr) Font()->Assign(static_cast<TFont*>(AData));
  Font()->SetColor(clWindowText);
  return THintWindow::CalcHintRect(MaxWidth, AHint, AData);
}

namespace {
TDBGridEhStyle*& DefaultStyleRef() {
  static TDBGridEhStyle* style = nullptr;
  return style;
}
}  // namespace

TDBGridEhStyle* DefaultGridStyle() {
  // Made once and kept for the program's life.
  static TDBGridEhStyle* made = [] {
    auto* s = new TDBGridEhStyle();
    DefaultStyleRef() = s;
    return s;
  }();
  (void)made;
  return DefaultStyleRef();
}

TDBGridEhStyle::TDBGridEhStyle() {
  ReadScreenColors();
  // A colour scheme switched: the screen's colour count is read again. The news comes from
  // the desktop, not from a caller, so an error is reported to the operator and stops here.
  FSysColorListener = AddSysColorChangeListener([this] {
    try {
      ReadScreenColors();
    } catch (...) {
      if (Application != nullptr) Application->HandleException(this);
    }
  });
}

TDBGridEhStyle::~TDBGridEhStyle() {
  RemoveSysColorChangeListener(FSysColorListener);
  if (DefaultStyleRef() == this) DefaultStyleRef() = nullptr;
  // Each grid leaves the list as it takes another style: the list is walked on a copy.
  const std::vector<TCustomDBGridEh*> grids(FGrids.rbegin(), FGrids.rend());
  for (TCustomDBGridEh* grid : grids) grid->SetStyle(nullptr);
}

void TDBGridEhStyle::AddGrid(TCustomDBGridEh* Grid) {
  if (!HasGrid(Grid)) FGrids.push_back(Grid);
}

bool TDBGridEhStyle::HasGrid(TCustomDBGridEh* Grid) const {
  return std::find(FGrids.begin(), FGrids.end(), Grid) != FGrids.end();
}

void TDBGridEhStyle::RemoveGrid(TCustomDBGridEh* Grid) {
  FGrids.erase(std::remove(FGrids.begin(), FGrids.end(), Grid), FGrids.end());
}

void TDBGridEhStyle::ReadScreenColors() {
  HDC dc = GetDC(0);
  const int colors = dc != nullptr ? dc->GetDeviceCaps(NUMCOLORS) : -1;
  if (dc != nullptr) ReleaseDC(0, dc);
  FScreenColors = colors > 256 || colors <= 0 ? -1 : colors;
}

TColor BlendColor(TColor Color, TColor Glass, bool Contrast) {
  const COLORREF c = ColorToRGB(Color), g = ColorToRGB(Glass);
  auto channel = [&](int shift) {
    double v = (c >> shift) & 0xFF;
    const double glass = (g >> shift) & 0xFF;
    v = v + (glass - v) * 0.5;
    v = v + (225 - v) * 0.6;
    if (Contrast) v = v - (122 - v) * 0.25;
    const long r = std::lrint(v);  // halves to even
    return static_cast<COLORREF>(std::clamp(r, 0L, 255L)) << shift;
  };
  return static_cast<TColor>(channel(0) | channel(8) | channel(16));
}

bool TDBGridEhStyle::HighlightDataCell(TCustomDBGridEh* Grid, int RawCol, int RawRow, int DataCol, int DataRow,
                                       TGridDrawState& State, TFont* AFont, TColor& Color) {
  (void)DataRow;
  bool highlighted = false;
  TDataSet* d = Grid->DataLink()->Active() ? Grid->DataLink()->DataSet() : nullptr;
  if (d != nullptr && Grid->Selection()->SelectionType() != SelectionNone)
    highlighted = Grid->Selection()->IsCellSelected(DataCol, d->GetBookmark());
  const bool currentRow = RawRow == Grid->Row();
  const bool currentCell = currentRow && (RawCol == Grid->Col() || Grid->Options().Contains(dgoRowSelect));
  bool focusHighlight = Grid->Focused() && Grid->ExtendedOptions().Contains(dgxHighlightFocus);
  if (!highlighted) {
    if (Grid->ExtendedOptions().Contains(dgxRowHighlight) && currentRow &&
        Grid->Selection()->SelectionType() == SelectionNone && RawCol != Grid->Col()) {
      focusHighlight = true;
      State.Include(gdSelected);
    }
    highlighted = (State.Contains(gdSelected) || (currentRow && Grid->Options().Contains(dgoRowSelect))) &&
                  (Grid->Options().Contains(dgoAlwaysShowSelection) || focusHighlight) &&
                  (Grid->LayoutLockCount() == 0 || Grid->Options().Contains(dgoRowSelect));
  }
  if (!highlighted) return false;
  const bool many = FScreenColors < 0;
  // Active while the focus is in the grid or in one of its editors.
  if (Grid->SelectionActive()) {
    if (FBlendSelection && many && !currentCell) {
      Color = BlendColor(Color, clHighlight, true);
    } else {
      Color = clHighlight;
      AFont->SetColor(clHighlightText);
    }
  } else if (currentCell && (Grid->Options().Contains(dgoAlwaysShowSelection) || focusHighlight)) {
    Color = clBtnShadow;
    AFont->SetColor(clHighlightText);
  } else if (many) {
    Color = BlendColor(Color, clBtnShadow, false);
  } else {
    Color = clBtnFace;
  }
  return true;
}

bool TDBGridEhStyle::HighlightFixedCell(TCustomDBGridEh* Grid, TFixedCellKindEh Kind, bool Selected, TFont* AFont,
                                        TColor& Color) {
  if (!Selected) return false;
  if (Kind == fckIndicator || Kind == fckTitle || Kind == fckSubTitle) {
    Color = static_cast<TColor>(0x404040);
    AFont->SetColor(clWhite);
  } else if (Grid->SelectionActive()) {
    if (FBlendSelection && FScreenColors < 0) {
      Color = BlendColor(Color, clHighlight, true);
    } else {
      Color = clHighlight;
      AFont->SetColor(clHighlightText);
    }
  } else {
    Color = FScreenColors < 0 ? BlendColor(Color, clBtnShadow, false) : clBtnFace;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Text

namespace {
UINT AlignmentFlags(TAlignment A) {
  switch (A) {
    case taRightJustify: return 0x842;
    case taCenter: return 0x841;
    default: return 0x840;
  }
}

// The canvas's own objects are in the device context before it draws there directly, and
// are selected again afterwards.
int DrawTextOn(TCanvas* Canvas, const String& Text, TRect& R, UINT Flags) {
  Canvas->TextWidth(String());  // selects the font
  Canvas->Handle()->SetTextColor(ColorToRGB(Canvas->Font()->Color()));
  Canvas->Handle()->SetBkMode(TRANSPARENT);
  const int h = Canvas->Handle()->DrawText(Text, R, Flags);
  Canvas->Refresh();
  return h;
}
}  // namespace

int TextExtentWidth(TCanvas* Canvas, const String& Text) {
  TRect r{0, 0, 1, 0};
  DrawTextOn(Canvas, Text, r, DT_CALCRECT | DT_NOPREFIX);
  return r.Right - r.Left;
}

String ShortenToWidth(const String& Text, TCanvas* Canvas, int Width) {
  String result = Text;
  int n = Utf8Length(Text) - 2;
  while (Canvas->TextWidth(result) > Width && n >= 0) {
    result = Utf8Copy(Text, 1, n) + "...";
    --n;
  }
  return result;
}

void DrawCellText(TCanvas* Canvas, const TRect& R, bool Fill, int DX, int DY, const String& Text,
                  TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, int LeftMargin,
                  int RightMargin, bool RightToLeft) {
  UINT flags = AlignmentFlags(Alignment);
  if (WordWrap) flags |= DT_WORDBREAK;
  if (EndEllipsis) flags |= DT_END_ELLIPSIS;
  if (RightToLeft) flags |= DT_RTLREADING;
  if (WordWrap) {
    if (Fill) Canvas->FillRect(R);
    TRect t{R.Left + DX + LeftMargin, R.Top + DY, R.Right - DX - RightMargin, R.Bottom - DY};
    if (Layout != tlTop) {
      TRect m = t;
      const int h = DrawTextOn(Canvas, Text, m, flags | DT_CALCRECT);
      t.Top = Layout == tlCenter ? t.Top + (t.Bottom - t.Top) / 2 - h / 2 : t.Bottom - h;
    }
    if (DX > 0) ++t.Bottom;
    DrawTextOn(Canvas, Text, t, flags);
    return;
  }
  const String shown = EndEllipsis ? ShortenToWidth(Text, Canvas, R.Right - R.Left - DX) : Text;
  const bool styled = Canvas->Font()->Style().Contains(fsBold) || Canvas->Font()->Style().Contains(fsItalic);
  const int width = Alignment != taLeftJustify && styled ? TextExtentWidth(Canvas, shown) : Canvas->TextWidth(shown);
  int x = R.Left + DX;
  if (Alignment == taRightJustify) x = R.Right - width - 3;
  else if (Alignment == taCenter) x = R.Right <= R.Left ? 0 : R.Left + (R.Right - R.Left) / 2 - width / 2;
  const int textHeight = Canvas->TextHeight(shown.empty() ? String("Wg") : shown);
  int y = R.Top + DY;
  if (textHeight < R.Bottom - R.Top - DY) {
    if (Layout == tlCenter) y = (R.Top + R.Bottom - textHeight) / 2;
    else if (Layout == tlBottom) y = R.Bottom - textHeight;
  }
  const TBrushStyle keep = Canvas->Brush()->Style();
  if (!Fill) Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextRect(R, x, y, shown);
  Canvas->Brush()->SetStyle(keep);
}

void DrawClippedImage(TImageList* Images, TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, int ImageIndex,
                      int XOffset, TAlignment Alignment) {
  if (Images == nullptr && Bitmap == nullptr) return;
  const int w = Images != nullptr ? Images->Width() : Bitmap->Width();
  const int h = Images != nullptr ? Images->Height() : Bitmap->Height();
  int x = R.Left + XOffset;
  if (Alignment == taRightJustify) x = R.Right - w + XOffset;
  else if (Alignment == taCenter) x = (R.Left + R.Right - w) / 2 + XOffset;
  const int y = (R.Top + R.Bottom - h) / 2;
  auto draw = [&] {
    if (Images != nullptr) Images->Draw(Canvas, x, y, ImageIndex, true);
    else Canvas->Draw(x, y, Bitmap);
  };
  if (x >= R.Left && y >= R.Top && x + w <= R.Right && y + h <= R.Bottom) {
    draw();
    return;
  }
  HDC dc = Canvas->Handle();
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(R.Left, R.Top, R.Right, R.Bottom);
  draw();
  dc->RestoreDC(saved);
}

void CreateRotatedFont(const TFont* Font, TFont& Rotated) {
  Rotated.Assign(const_cast<TFont*>(Font));
  if (SameText(Font->Name(), "Default")) Rotated.SetName(TFont().Name());
  Rotated.SetOrientation(900);
}

int DrawCellTextVertical(TCanvas* Canvas, const TRect& R, bool Fill, int DX, int DY, const String& Text,
                         TAlignment Alignment, TTextLayout Layout, bool ExtentOnly) {
  TFont keep;
  keep.Assign(Canvas->Font());
  TFont rotated;
  CreateRotatedFont(&keep, rotated);
  const int width = Canvas->TextWidth(Text);  // also selects the font
  // A leaning face reaches past its advance: an italic outline font by its slope over the
  // character height, any other by its overhang.
  int slant = 0;
  TTextMetric tm;
  TOutlineTextMetric otm;
  if (keep.Style().Contains(fsItalic) && Canvas->Handle()->GetOutlineTextMetrics(sizeof otm, &otm) != 0 &&
      otm.otmsCharSlopeRise != 0)
    slant = (otm.otmTextMetrics.tmHeight - otm.otmTextMetrics.tmInternalLeading) * otm.otmsCharSlopeRun /
            otm.otmsCharSlopeRise;
  else if (Canvas->Handle()->GetTextMetrics(tm))
    slant = tm.tmOverhang;
  const int extent = width + slant;
  const int height = Canvas->TextHeight(Text.empty() ? String("Wg") : Text);
  if (ExtentOnly) return extent;
  Canvas->Font()->Assign(&rotated);
  int x = R.Left + DX;
  if (Alignment == taRightJustify) x = R.Right - height;
  else if (Alignment == taCenter) x = R.Left + (R.Right - R.Left) / 2 - height / 2;
  int y = R.Top + extent;
  if (Layout == tlBottom) y = R.Bottom - DY;
  else if (Layout == tlCenter) y = R.Bottom - (R.Bottom - R.Top) / 2 + extent / 2;
  if (Fill) Canvas->FillRect(R);
  const TBrushStyle style = Canvas->Brush()->Style();
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextRect(R, x, y, Text);
  Canvas->Brush()->SetStyle(style);
  Canvas->Font()->Assign(&keep);
  return extent;
}

bool MeasureCellText(TCanvas* Canvas, int HorzMargin, int VertMargin, int& Height, int& Width, bool WordWrap,
                     const TRect& R, const String& Text) {
  const int room = std::max(1, R.Right - R.Left - HorzMargin - 2);
  TRect m{0, 0, room, 0};
  UINT flags = DT_CALCRECT | DT_NOPREFIX;
  if (WordWrap) flags |= DT_WORDBREAK;
  DrawTextOn(Canvas, Text, m, flags);
  Height = m.Bottom - m.Top;
  Width = m.Right - m.Left;
  return R.Right - R.Left - HorzMargin - 2 < Width || R.Bottom - R.Top - VertMargin + 1 < Height;
}

void RotateRect(TRect& R) {
  const int w = R.Right - R.Left, h = R.Bottom - R.Top;
  R.Right = R.Left + h;
  R.Bottom = R.Top + w;
}

void InvalidateGridRow(TCustomGrid* Grid, int RawRow) {
  for (int c = 0; c < Grid->ColCount(); ++c) Grid->InvalidateCell(c, RawRow);
}

void RaiseGridOperationError(const String& Message) { throw EInvalidGridOperation(Message); }

TGridRect MakeGridRect(int Left, int Top, int Right, int Bottom) { return TGridRect{Left, Top, Right, Bottom}; }

bool InGridRect(int Col, int Row, const TGridRect& R) {
  return Col >= R.Left && Col <= R.Right && Row >= R.Top && Row <= R.Bottom;
}
