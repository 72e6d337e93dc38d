// Painting the grid's cells: the row indicator, the titles with their sort markers, the
// record cells with the selection and focus colours, and the footer rows.
#include <algorithm>

#include "eh/grid/DBGridEh.h"
#include "eh/editors/ToolCtrlsEh.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "eh/grid/DBGridEhInternal.h"
#include "eh/grid/DBGridEhStyle.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Themes.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"

namespace {
// The colour of a selected title or indicator cell and of its text.
constexpr TColor kSelectedFixedColor = static_cast<TColor>(0x404040);

// The colour the indicator's pictures leave transparent (teal).
constexpr TColor kIndicatorTransparent = static_cast<TColor>(0x808000);

// The indicator's pictures by their places in the unit's indicator list, drawn at the right
// of the cell and centred vertically.
enum TIndicatorImage { iiArrow = 0, iiEdit = 1, iiInsert = 2, iiArrowSelected = 5, iiSearch = 6 };

void DrawIndicatorImage(TCanvas* c, const TRect& r, int image, int margin, bool mirrored) {
  const int w = 6, h = 11;
  // At the cell's right pointing right, or mirrored at its left pointing left.
  const int x = mirrored ? r.Left + margin : r.Right - w - margin;
  const int y = r.Top + (r.Bottom - r.Top - h) / 2;
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetStyle(bsSolid);
  auto arrow = [&](TColor fill) {
    c->Brush()->SetColor(fill);
    c->Pen()->SetColor(fill);
    if (mirrored) c->Polygon({{x + w - 1, y + 1}, {x, y + h / 2}, {x + w - 1, y + h - 1}});
    else c->Polygon({{x, y + 1}, {x + w - 1, y + h / 2}, {x, y + h - 1}});
  };
  switch (image) {
    case iiArrow: arrow(clBlack); break;
    case iiSearch:
      // Teal is the indicator pictures' transparent colour: a search colour of teal shows
      // as the teal one step darker.
      c->Brush()->SetColor(GridIncSearchColor == kIndicatorTransparent ? static_cast<TColor>(0x7F7F00) : GridIncSearchColor);
      c->FillRect(TRect{x - 1, y, x + w + 1, y + h});
      arrow(clBlack);
      break;
    case iiEdit:
      // An I-beam.
      c->Pen()->SetColor(clBlack);
      c->MoveTo(x + 1, y + 1); c->LineTo(x + w, y + 1);
      c->MoveTo(x + w / 2, y + 1); c->LineTo(x + w / 2, y + h - 1);
      c->MoveTo(x + 1, y + h - 2); c->LineTo(x + w, y + h - 2);
      break;
    case iiInsert:
      c->Pen()->SetColor(clBlack);
      c->MoveTo(x, y + h / 2); c->LineTo(x + w, y + h / 2);
      c->MoveTo(x + w / 2 - 0, y + 2); c->LineTo(x + w / 2, y + h - 2);
      c->MoveTo(x + 1, y + 3); c->LineTo(x + w - 1, y + h - 3);
      c->MoveTo(x + w - 1, y + 3); c->LineTo(x + 1, y + h - 3);
      break;
    case iiArrowSelected: arrow(clWhite); break;
    default: break;
  }
}

// A small triangle pointing down (smDownEh) or up, 10 by 9 pixels, its top left at (x, y).
void DrawSortMarker(TCanvas* c, int x, int y, TSortMarkerEh marker, bool light) {
  const TColor color = light ? clWhite : clBtnShadow;
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(color);
  c->Pen()->SetColor(color);
  if (marker == smDownEh) c->Polygon({{x + 1, y + 2}, {x + 9, y + 2}, {x + 5, y + 7}});
  else c->Polygon({{x + 5, y + 1}, {x + 9, y + 6}, {x + 1, y + 6}});
}

// One line of text in the cell, aligned, vertically centred and clipped to the cell; with
// ellipsis a text too wide ends in "...".
void WriteText(TCanvas* c, const TRect& r, const String& text, TAlignment alignment, int dx, int dy, bool ellipsis) {
  TRect t = r;
  t.Left += dx;
  t.Right -= dx;
  t.Top += dy;
  if (t.Right <= t.Left || text.empty()) return;
  String shown = text;
  int width = c->TextWidth(shown);
  if (ellipsis && width > t.Right - t.Left) {
    int n = Utf8Length(text);
    while (n > 0 && c->TextWidth(Utf8Copy(text, 1, n) + "...") > t.Right - t.Left) --n;
    shown = Utf8Copy(text, 1, n) + "...";
    width = c->TextWidth(shown);
  }
  int x = t.Left;
  if (alignment == taRightJustify) x = t.Right - width;
  else if (alignment == taCenter) x = (t.Left + t.Right - width) / 2;
  const int y = t.Top + (t.Bottom - t.Top - c->TextHeight("Wg")) / 2;
  c->Brush()->SetStyle(bsClear);
  c->TextRect(r, x, y, shown);
  c->Brush()->SetStyle(bsSolid);
}
}  // namespace

String TCustomDBGridEh::CellText(TColumnEh* Column) { return Column->CellDisplayText(); }

bool TCustomDBGridEh::IsCellSelectedByGrid(int DataCol, const TBookmarkStr& Bookmark) {
  if (FSelection->SelectionType() == SelectionNone) return false;
  return FSelection->IsCellSelected(DataCol, Bookmark);
}

std::uint16_t TCustomDBGridEh::GetCellType(int ACol, int ARow, int& AreaCol, int& AreaRow) {
  const std::uint16_t col = ACol < FIndicatorCols ? ctIndicatorColEh : ctDataColEh;
  AreaCol = ACol < FIndicatorCols ? -1 : RawToDataColumn(ACol);
  if (ARow < FHeaderRows) {
    const int first = FirstSubTitleRow();
    if (FOptions.Contains(dgoTitles) && ARow == 0) {
      AreaRow = 0;
      return col | ctTitleRowEh;
    }
    if (ARow >= first && ARow < first + SubTitleRowCount()) {
      AreaRow = ARow - first;
      return col | ctSubTitleRowEh;
    }
    throw Exception("Algorithm error in TCustomDBGridEh.GetCellType");
  }
  if (FFooterRowCount > 0) {
    const int footerTop = RowCount() - FFooterRowCount;
    if (ARow >= footerTop) {
      AreaRow = ARow - footerTop;
      return col | ctFooterRowEh;
    }
    if (ARow == footerTop - 1) {
      AreaRow = 0;
      return col | ctFillerRowEh;
    }
  }
  AreaRow = ARow - FHeaderRows;
  return col | ctDataRowEh;
}

bool TCustomDBGridEh::CellHas3DFrame(int ACol, int ARow, TGridDrawState AState) {
  int dataCol = 0, areaRow = 0;
  const std::uint16_t type = GetCellType(ACol, ARow, dataCol, areaRow);
  const std::uint16_t area = type & 0xFF00;
  const bool indicator = (type & 0xFF) == ctIndicatorColEh;
  const bool fixed = AState.Contains(gdFixed);
  const bool header = area == ctTitleRowEh || area == ctSubTitleRowEh;
  // A filter cell shows its filter's text on a face of its own, without a frame; the cell
  // of a column whose filter is hidden is a fixed cell like any other.
  if (area == ctSubTitleRowEh && !indicator && InFilterRow(ARow, dataCol) && HasFilterCell(dataCol)) return false;
  const TDataGridOptionsEh& x = FExtendedOptions;
  return (fixed && x.Contains(dgxFixed3D) && area != ctFillerRowEh && (indicator || header)) ||
         (x.Contains(dgxFooter3D) && area == ctFooterRowEh) ||
         (x.Contains(dgxData3D) && !fixed && area != ctFooterRowEh) ||
         (x.Contains(dgxFixed3D) && (x.Contains(dgxData3D) || x.Contains(dgxFrozen3D)) && FFooterRowCount > 0 &&
          indicator && area == ctFillerRowEh) ||
         (x.Contains(dgxFrozen3D) && fixed && !indicator && area == ctDataRowEh);
}

bool TCustomDBGridEh::CellInSelection(int ACol, int ARow, const TBookmarkStr& Bookmark, int DataCol) {
  const TDBGridEhSelectionType type = FSelection->SelectionType();
  if (type == SelectionAll) return true;
  if (type == SelectionNone) return false;
  int dataCol = 0, areaRow = 0;
  const std::uint16_t cell = GetCellType(ACol, ARow, dataCol, areaRow);
  const std::uint16_t area = cell & 0xFF00;
  if ((cell & 0xFF) == ctIndicatorColEh) {
    if (area != ctDataRowEh || type != SelectionRows) return false;
    int index = -1;
    return FSelection->Rows()->FindBookmark(Bookmark, index);
  }
  if (area != ctDataRowEh) {
    return type == SelectionColumns && DataCol >= 0 && DataCol < FColumns->Count() &&
           FSelection->Columns()->IndexOf(FColumns->ColumnAt(DataCol)) >= 0;
  }
  return FSelection->IsCellSelected(DataCol, Bookmark);
}

bool TCustomDBGridEh::FixedCellColors(int ACol, int ARow, TGridDrawState AState, TFont* AFont, TColor& Background) {
  const bool selected = AState.Contains(gdSelected);
  int dataCol = 0, areaRow = 0;
  const std::uint16_t cell = GetCellType(ACol, ARow, dataCol, areaRow);
  const std::uint16_t area = cell & 0xFF00;
  const bool indicator = (cell & 0xFF) == ctIndicatorColEh;
  TFixedCellKindEh kind = fckFooter;
  if (area == ctFillerRowEh) kind = fckFiller;
  else if (indicator) kind = fckIndicator;
  else if (area == ctTitleRowEh) kind = fckTitle;
  else if (area == ctSubTitleRowEh) kind = fckSubTitle;
  if (FStyle != nullptr) return FStyle->HighlightFixedCell(this, kind, selected, AFont, Background);
  if (!selected) return false;
  if (kind == fckIndicator || kind == fckTitle || kind == fckSubTitle) {
    Background = kSelectedFixedColor;
    AFont->SetColor(clWhite);
    return true;
  }
  if (indicator) return false;
  if (SelectionActive()) {
    Background = clHighlight;
    AFont->SetColor(clHighlightText);
  } else {
    Background = clBtnFace;
  }
  return true;
}

void TCustomDBGridEh::DrawCellFrame(TRect R, bool RightBottom, bool LeftTop, bool Highlighted, bool Pressed) {
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  const UINT edge = Highlighted || Pressed ? BDR_SUNKENINNER : BDR_RAISEDINNER;
  if (!FFlat) {
    if (RightBottom && LeftTop) {
      dc->DrawEdge(R, edge, BF_RECT);
    } else {
      TRect top = R, bottom = R;
      dc->DrawEdge(top, edge, LeftTop ? BF_LEFT | BF_TOP : BF_TOP);
      dc->DrawEdge(bottom, edge, RightBottom ? BF_RIGHT | BF_BOTTOM : BF_BOTTOM);
    }
  } else {
    // Flat: the bottom (and right) side takes the cell's own colour; only the top (and left)
    // side shows an edge.
    const TLogBrush face = SolidBrush(ColorToRGB(canvas->Brush()->Color()));
    dc->FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, face);
    if (RightBottom) dc->FillRect(TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, face);
    TRect top = R;
    dc->DrawEdge(top, edge, LeftTop ? BF_LEFT | BF_TOP : BF_TOP);
  }
  // The edge was drawn on the device context itself: the canvas selects its own objects again.
  canvas->Refresh();
}

void TCustomDBGridEh::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
  if (IsRectEmpty(ARect)) return;
  auto endPeek = ScopeExit([this] { EndRecordPeek(); });
  TCanvas* canvas = Canvas();
  if (ComponentState().Contains(csLoading)) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ARect);
    return;
  }
  const bool framed = CellHas3DFrame(ACol, ARow, AState);
  int dataCol = 0, areaRow = 0;
  const std::uint16_t type = GetCellType(ACol, ARow, dataCol, areaRow);
  const std::uint16_t area = type & 0xFF00;
  const bool themed = ThemedLook();
  // A framed cell's content lies inside its frame; the themed look has the theme's face
  // where the frame would be.
  const bool inFrame = framed && !themed;
  if (inFrame) InflateRect(ARect, -1, -1);
  bool highlight = false, pressed = false;
  if ((type & 0xFF) == ctIndicatorColEh) {
    DrawIndicatorCell(ARect, ARow, area == ctDataRowEh ? areaRow : -1, inFrame ? 1 : 2);
  } else if (dataCol >= FColumns->Count()) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ARect);
  } else if (area == ctTitleRowEh) {
    highlight = CellInSelection(ACol, ARow, TBookmarkStr(), dataCol);
    pressed = PressedTitle() == FColumns->ColumnAt(dataCol);
    DrawTitleCell(ARect, dataCol, highlight);
  } else if (area == ctSubTitleRowEh) {
    highlight = CellInSelection(ACol, ARow, TBookmarkStr(), dataCol);
    if (framed && themed) DrawThemedFixedBackground(ARect, highlight);
    TGridDrawState state = AState;
    if (highlight) state.Include(gdSelected);
    DrawFixedCell(ACol, ARow, ARect, state);
  } else if (area == ctFooterRowEh) {
    highlight = CellInSelection(ACol, ARow, TBookmarkStr(), dataCol);
    DrawFooterCell(ARect, ARow, dataCol, areaRow);
  } else if (area == ctFillerRowEh) {
    // Under the records: the grid's colour, a selected column's highlight.
    TFont font;
    TColor background = Color();
    highlight = CellInSelection(ACol, ARow, TBookmarkStr(), dataCol);
    if (highlight) FixedCellColors(ACol, ARow, TGridDrawState{gdSelected}, &font, background);
    canvas->Brush()->SetColor(background);
    canvas->FillRect(ARect);
  } else if (!FDataLink->Active() || areaRow >= WindowRecordCount()) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ARect);
  } else {
    DrawRecordCell(ARect, dataCol, areaRow, AState);
  }
  if (inFrame) {
    InflateRect(ARect, 1, 1);
    DrawCellFrame(ARect, true, true, highlight, pressed);
  }
  if (area == ctTitleRowEh && FUseMultiTitle && dataCol >= 0 && dataCol < FColumns->Count())
    if (THeadTreeNode* leaf = TitleLeaf(dataCol); leaf != nullptr && leaf->Host != FHeadTree.get())
      DrawTitleBands(ARect, leaf, highlight);
}

void TCustomDBGridEh::DrawFixedCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
  TCanvas* canvas = Canvas();
  const int dataCol = RawToDataColumn(ACol);
  if (InFilterRow(ARow, dataCol)) {
    DrawFilterCell(ACol, ARow, ARect, AState);
    return;
  }
  // Any other cell there: the column title's colour, highlighted when selected.
  TFont font;
  font.Assign(Font());
  TColor background = dataCol >= 0 && dataCol < FColumns->Count() ? FColumns->ColumnAt(dataCol)->Title()->Color()
                                                                   : FixedColor();
  FixedCellColors(ACol, ARow, AState, &font, background);
  canvas->Font()->Assign(&font);
  canvas->Brush()->SetColor(background);
  if (!ThemedLook()) canvas->FillRect(ARect);
}

bool TCustomDBGridEh::InFilterRow(int ARow, int DataCol) const {
  return FSTFilter->Visible() && ARow == FHeaderRows - 1 && DataCol >= 0 && DataCol < FColumns->Count();
}

namespace {
// The height of the buttons drawn in cells: the whole row while one and a half times the
// standard width reaches it (as the cell editor's buttons over the cell are), else the
// standard height for that width.
int CellButtonHeight(int Width, bool Flat, int RowHeight) {
  return StandardEditButtonHeight(Width, true) >= RowHeight ? RowHeight : StandardEditButtonHeight(Width, Flat);
}
}  // namespace

void TCustomDBGridEh::DrawFilterCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
  TCanvas* canvas = Canvas();
  const int DataCol = RawToDataColumn(ACol);
  TColumnEh* column = FColumns->ColumnAt(DataCol);
  TColor background = HasFilterCell(DataCol) ? FilterCellColor() : column->Title()->Color();
  TFont font;
  font.Assign(Font());
  font.SetColor(clBlue);
  // A cell of a selected column shows the selection as the titles do.
  FixedCellColors(ACol, ARow, AState, &font, background);
  canvas->Font()->Assign(&font);
  canvas->Brush()->SetColor(background);
  canvas->Pen()->SetColor(clBlack);
  canvas->FillRect(ARect);
  // A column whose own filter is hidden has no filter cell: the colour of its title only.
  if (!HasFilterCell(DataCol)) return;
  TSTColumnFilterEh* filter = column->STFilter();
  const bool button = filter->HasDropDownButton();
  const int width = FFlat ? FlatButtonWidth() : GetSystemMetrics(SM_CXVSCROLL);
  TRect text = ARect;
  if (button) text.Right -= width + (FFlat ? 1 : 0);
  const String shown = column->FieldName().empty() ? String() : filter->ExpressionStr();
  DrawCellText(canvas, ShownInCell(ARect, text), true, 1, 1, shown, ShownAlignment(taLeftJustify), column->Layout(), false,
               false, 0, 0, UseRightToLeftReading());
  if (!button) return;
  // The drop-down button at the cell's end, as high as an edit's button, a one-pixel
  // separator before it in the flat look; the cell's colour below it.
  TDeviceContext* dc = canvas->Handle();
  TRect b{ARect.Right - width, ARect.Top, ARect.Right, ARect.Top + CellButtonHeight(width, FFlat, DefaultRowHeight())};
  b.Bottom = std::min(b.Bottom, ARect.Bottom);
  if (FFlat) dc->FillRect(ShownInCell(ARect, TRect{b.Left - 1, ARect.Top, b.Left, ARect.Bottom}), SolidBrush(ColorToRGB(background)));
  DrawEditButtonFace(dc, ShownInCell(ARect, b), background, cbUnchecked, FDataLink->Active(), false, FFlat, 0, bfDropDownEh);
  canvas->Refresh();
}

namespace {
int ButtonFace(TEditButtonStyleEh Style) {
  switch (Style) {
    case ebsEllipsisEh: return bfEllipsisEh;
    case ebsUpDownEh: return bfUpDownEh;
    case ebsPlusEh: return bfPlusEh;
    case ebsMinusEh: return bfMinusEh;
    default: return bfDropDownEh;
  }
}
}  // namespace

void TCustomDBGridEh::DrawCellButtons(const TRect& Cell, TRect Area, TColumnEh* Column, TColor Background) {
  TCanvas* canvas = Canvas();
  TDeviceContext* dc = canvas->Handle();
  // A cell scrolled partly out of view shows only its own part of the buttons.
  dc->SaveDC();
  dc->IntersectClipRect(Cell.Left, Cell.Top, Cell.Right, Cell.Bottom);
  const int standard = FFlat ? FlatButtonWidth() : GetSystemMetrics(SM_CXVSCROLL);
  const bool enabled = FDataLink->Active();
  // Every button of the row is as high as the standard one.
  const int height = CellButtonHeight(standard, FFlat, DefaultRowHeight());
  // Laid out from the area's left; a mirrored grid shows the row of buttons mirrored.
  const TRect whole = Area;
  auto one = [&](int Width, TEditButtonStyleEh Style, TBitmap* Glyph) {
    TRect b{Area.Left, Area.Top, Area.Left + Width, Area.Top + std::min(Area.Bottom - Area.Top, height)};
    Area.Left += Width;
    if (FFlat) {
      // A strip of the cell's colour between the text and the button.
      dc->FillRect(ShownInCell(whole, TRect{b.Left, b.Top, b.Left + 1, Area.Bottom}), SolidBrush(ColorToRGB(Background)));
      b.Left += 1;
    }
    if (b.Bottom < Area.Bottom)
      dc->FillRect(ShownInCell(whole, TRect{b.Left, b.Bottom, b.Right, Area.Bottom}), SolidBrush(ColorToRGB(Background)));
    b = ShownInCell(whole, b);
    if (Style != ebsGlyphEh) {
      DrawEditButtonFace(dc, b, Background, cbUnchecked, enabled, false, FFlat, 0, ButtonFace(Style));
      return;
    }
    if (FFlat) {
      dc->FrameRect(b, SolidBrush(ColorToRGB(Background)));
      dc->FillRect(TRect{b.Left + 1, b.Top + 1, b.Right - 1, b.Bottom - 1}, SolidBrush(ColorToRGB(clBtnFace)));
    } else {
      TRect e = b;
      dc->DrawEdge(e, EDGE_RAISED, BF_RECT | BF_MIDDLE);
      InflateRect(b, -2, -2);
    }
    canvas->Refresh();
    if (Glyph != nullptr && !Glyph->Empty()) {
      dc->SaveDC();
      dc->IntersectClipRect(b.Left, b.Top, b.Right, b.Bottom);
      canvas->Draw(b.Left + (b.Width() - Glyph->Width()) / 2, b.Top + (b.Height() - Glyph->Height()) / 2, Glyph);
      dc->RestoreDC(-1);
    }
  };
  switch (Column->EditStyle()) {
    case iesSimple: break;
    case iesEllipsis: one(FFlat ? standard + 1 : standard, ebsEllipsisEh, nullptr); break;
    case iesUpDown: one(FFlat ? standard + 1 : standard, ebsUpDownEh, nullptr); break;
    default: one(FFlat ? standard + 1 : standard, ebsDropDownEh, nullptr); break;
  }
  for (int i = 0; i < Column->EditButtons()->Count(); ++i) {
    TEditButtonEh* b = Column->EditButtons()->ButtonAt(i);
    if (!b->Visible()) continue;
    one((b->Width() > 0 ? b->Width() : standard) + (FFlat ? 1 : 0), b->Style(), b->Glyph());
  }
  dc->RestoreDC(-1);
  canvas->Refresh();
}

void TCustomDBGridEh::DrawIndicatorCell(TRect ARect, int ARow, int DataRow, int Margin) {
  TCanvas* canvas = Canvas();
  int dataCol = 0, areaRow = 0;
  const bool filler = (GetCellType(0, ARow, dataCol, areaRow) & 0xFF00) == ctFillerRowEh;
  TColor background = filler && !FExtendedOptions.Contains(dgxFrozen3D) ? Color() : FixedColor();
  const bool active = FDataLink->Active();
  const bool record = active && DataRow >= 0 && DataRow < WindowRecordCount();
  bool selected = active && FSelection->SelectionType() == SelectionAll;
  if (record && !selected && FOptions.Contains(dgoMultiSelect)) {
    BeginRecordPeek(DataRow);
    selected = CellInSelection(0, ARow, FDataLink->DataSet()->GetBookmark(), -1);
    EndRecordPeek();
  }
  if (selected) {
    TFont font;
    FixedCellColors(0, ARow, TGridDrawState{gdFixed, gdSelected}, &font, background);
  }
  canvas->Brush()->SetColor(background);
  if (ThemedLook()) DrawThemedFixedBackground(ARect, selected);
  else canvas->FillRect(ARect);
  if (!record) return;
  // Only the current row carries a picture; a selected row shows its selection by its colour.
  if (!RowIsCurrent(DataRow)) return;
  int image = iiArrow;
  switch (FDataLink->DataSet()->State()) {
    case dsBrowse: image = selected ? iiArrowSelected : FInIncSearch ? iiSearch : iiArrow; break;
    case dsEdit: image = iiEdit; break;
    case dsInsert: image = iiInsert; break;
    default: break;
  }
  // The picture keeps the cell's text margin; a flat frame drawn afterwards takes the cell's
  // colour from the brush, which the picture's black must not leave behind.
  DrawIndicatorImage(canvas, ARect, image, Margin, UseRightToLeftAlignment());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(background);
}

TRect TCustomDBGridEh::ShownInCell(const TRect& Cell, const TRect& Part) const {
  if (!UseRightToLeftAlignment()) return Part;
  return TRect{Cell.Left + Cell.Right - Part.Right, Part.Top, Cell.Left + Cell.Right - Part.Left, Part.Bottom};
}

TAlignment TCustomDBGridEh::ShownAlignment(TAlignment Alignment) const {
  if (!UseRightToLeftAlignment() || Alignment == taCenter) return Alignment;
  return Alignment == taLeftJustify ? taRightJustify : taLeftJustify;
}

void TCustomDBGridEh::DrawTitleCell(TRect ARect, int DataCol, bool Highlight) {
  TCanvas* canvas = Canvas();
  TColumnEh* column = FColumns->ColumnAt(DataCol);
  TColumnTitleEh* title = column->Title();
  const bool pressed = PressedTitle() == column;
  const bool highlight = Highlight;
  TColor background = title->Color();
  TSortMarkerEh marker = title->SortMarker();
  // The handler may change the background and the marker, asked with the canvas font and
  // again with the title's.
  const bool ask = OnGetBtnParams && column->BoundField() != nullptr;
  if (ask) OnGetBtnParams(this, column, canvas->Font(), background, marker, pressed);
  canvas->Font()->Assign(title->Font());
  if (ask) OnGetBtnParams(this, column, canvas->Font(), background, marker, pressed);
  // A selected column's title takes the selected fixed cells' colours.
  if (highlight) FixedCellColors(DataToRawColumn(DataCol), 0, TGridDrawState{gdFixed, gdSelected}, canvas->Font(),
                                 background);
  const TColor textColor = canvas->Font()->Color();
  canvas->Brush()->SetColor(background);
  if (ThemedLook()) DrawThemedFixedBackground(ARect, pressed || highlight);
  else canvas->FillRect(ARect);
  // A pressed title sinks: two pixels in a title of several lines, one in a plain title.
  const bool manyLines = FUseMultiTitle || FTitleHeight > 0 || FTitleLines > 0;
  const int offset = pressed ? (manyLines ? 2 : 1) : 0;
  TRect text = ARect;
  text.Left += offset;
  text.Top += offset;
  if (pressed && manyLines) text.Right -= 2;
  // A title image takes the caption's place.
  TImageList* titleImages = TitleImages();
  const bool titleImage = titleImages != nullptr && title->ImageIndex() != -1;
  const int imageWidth = titleImage ? titleImages->Width() : 0;
  int numberWidth = 0;
  String number;
  if (marker != smNoneEh) {
    text.Right -= 16;  // the marker's place (mirrored below for a right-to-left grid)
    if (FSortMarkedColumns->Count() >= 2 && title->SortIndex() > 0) {
      number = IntToStr(title->SortIndex());
      canvas->Font()->Assign(GridSortNumberFont());
      numberWidth = canvas->TextWidth(number);
      canvas->Font()->Assign(title->Font());
      canvas->Font()->SetColor(textColor);
    }
  }
  // Too narrow for the title's image and the marker: the marker goes first, then the number.
  bool drawMarker = marker != smNoneEh;
  if (drawMarker && text.Right < text.Left + imageWidth) {
    drawMarker = false;
    text.Right = text.Right - numberWidth + 14;
    if (text.Right < text.Left + imageWidth) {
      text.Right += numberWidth + 2;
      numberWidth = 0;
      number.clear();
    }
  }
  text = ShownInCell(ARect, text);
  const TAlignment alignment = ShownAlignment(title->Alignment());
  const int margin = FExtendedOptions.Contains(dgxFixed3D) ? 1 : 2;
  THeadTreeNode* leaf = FUseMultiTitle ? TitleLeaf(DataCol) : nullptr;
  const bool vertical = title->Orientation() == tohVertical;
  if (leaf != nullptr) {
    // The leaf's caption in its part of the cell, under the group bands.
    text.Top = std::max(text.Top, ARect.Bottom - leaf->Height + 3);
    const String caption = titleImage ? String() : leaf->Text;
    if (vertical) DrawCellTextVertical(canvas, text, false, margin, margin, caption, taCenter, tlBottom, false);
    else DrawCellText(canvas, text, false, margin, 0, caption, taCenter, tlCenter, true, title->EndEllipsis(), 0, 0, false);
  } else if (vertical && manyLines) {
    // Only a title row of several lines turns a caption upright; a plain one writes it across.
    DrawCellTextVertical(canvas, text, false, margin, margin, titleImage ? String() : title->Caption(), alignment,
                         tlBottom, false);
  } else if (manyLines) {
    // A title row of set height or lines wraps its captions into it.
    DrawCellText(canvas, text, false, margin - (FFlat ? 1 : 0), 0, titleImage ? String() : title->Caption(), alignment,
                 tlCenter, true, title->EndEllipsis(), 0, 0, false);
  } else {
    // One line by the cell text writer, in the middle of the row, with the title margins
    // (the flat look takes a pixel off the left one).
    DrawCellText(canvas, text, false, margin - (FFlat ? 1 : 0), 0, titleImage ? String() : title->Caption(), alignment,
                 tlCenter, false, title->EndEllipsis(), 0, 0, false);
  }
  if (titleImage)
    DrawClippedImage(titleImages, nullptr, canvas, text, title->ImageIndex(), offset,
                     leaf != nullptr ? taCenter : alignment);
  if (drawMarker) {
    const int x = ARect.Right + offset - kSortMarkerWidth - numberWidth - 2;
    const int y = ARect.Top + (ARect.Bottom - ARect.Top - kSortMarkerHeight) / 2 + offset;
    const TRect place = ShownInCell(ARect, TRect{x, y, x + kSortMarkerWidth, y + kSortMarkerHeight});
    DrawSortMarker(canvas, place.Left, place.Top, marker, highlight);
  }
  if (!number.empty()) {
    canvas->Font()->Assign(GridSortNumberFont());
    canvas->Font()->SetColor(highlight ? clWhite : clWindowText);
    canvas->Brush()->SetStyle(bsClear);
    const int x = ARect.Right + offset - numberWidth - 2;
    canvas->TextOut(ShownInCell(ARect, TRect{x, 0, x + numberWidth, 0}).Left,
                    ARect.Top + (ARect.Bottom - ARect.Top - canvas->TextHeight(number)) / 2 + offset, number);
    canvas->Brush()->SetStyle(bsSolid);
  }
  // A flat frame drawn afterwards takes the title's colour from the brush, not the marker's.
  canvas->Brush()->SetColor(background);
}

bool TCustomDBGridEh::DataCellColors(TColumnEh* Column, int DataCol, TFont* AFont, TColor& Background,
                                     TGridDrawStateEhs& State) {
  (void)Column;
  // The row being painted: in the whole-data-set view the link's window does not follow it.
  const int dataRow = ReadableDataRow();
  if (FStyle != nullptr) {
    TGridDrawState st;
    if (State.Contains(gdsSelected)) st.Include(gdSelected);
    if (State.Contains(gdsFocused)) st.Include(gdFocused);
    if (State.Contains(gdsFixed)) st.Include(gdFixed);
    const bool h = FStyle->HighlightDataCell(this, DataToRawColumn(DataCol), dataRow + FHeaderRows, DataCol, dataRow,
                                             st, AFont, Background);
    if (h || st.Contains(gdSelected)) State.Include(gdsSelected);
    return h;
  }
  const bool selectionActive = SelectionActive();
  const bool selected = IsCellSelectedByGrid(DataCol, FDataLink->DataSet()->GetBookmark());
  const bool currentRow = RowIsCurrent(dataRow);
  const bool currentCell = DataToRawColumn(DataCol) == Col();
  bool highlighted = selected;
  const bool focusHighlight = Focused() && FExtendedOptions.Contains(dgxHighlightFocus);
  if (!selected) {
    bool gdSel = State.Contains(gdsSelected);
    if (FExtendedOptions.Contains(dgxRowHighlight) && currentRow && FSelection->SelectionType() == SelectionNone &&
        !currentCell) {
      gdSel = true;
      State.Include(gdsSelected);
    }
    const bool candidate = gdSel || (FOptions.Contains(dgoRowSelect) && currentRow);
    highlighted = candidate && (FOptions.Contains(dgoAlwaysShowSelection) || focusHighlight) &&
                  (FLayoutLock == 0 || FOptions.Contains(dgoRowSelect));
  }
  if (!highlighted) return false;
  if (selectionActive) {
    Background = clHighlight;
    AFont->SetColor(clHighlightText);
  } else if (currentRow && (currentCell || FOptions.Contains(dgoRowSelect)) &&
             (focusHighlight || FOptions.Contains(dgoAlwaysShowSelection))) {
    Background = clBtnShadow;
    AFont->SetColor(clHighlightText);
  } else {
    Background = clBtnFace;
  }
  State.Include(gdsSelected);
  return true;
}

void TCustomDBGridEh::DrawRecordCell(TRect ARect, int DataCol, int DataRow, TGridDrawState AState) {
  TCanvas* canvas = Canvas();
  TColumnEh* column = FColumns->ColumnAt(DataCol);
  BeginRecordPeek(DataRow);
  TFont font;
  font.Assign(column->Font());
  TColor background = column->Color();
  TGridDrawStateEhs state;
  const bool current = RowIsCurrent(DataRow) && DataToRawColumn(DataCol) == Col();
  if (current && Focused()) state.Include(gdsFocused);
  if (current) state.Include(gdsSelected);
  if (AState.Contains(gdFixed)) state.Include(gdsFixed);
  String text = CellText(column);
  GetCellParams(column, &font, background, state);
  TColCellParamsEh params;
  params.Row = DataRow + FHeaderRows;
  params.Col = DataToRawColumn(DataCol);
  params.State = state;
  params.Font = &font;
  params.Background = background;
  params.Alignment = column->Alignment();
  params.Text = text;
  params.ImageIndex = column->CellImageIndex();
  params.CheckboxState = column->CheckboxState();
  params.ReadOnly = column->ReadOnly();
  column->FireGetCellParams(false, params);
  background = params.Background;
  text = params.Text;
  DataCellColors(column, DataCol, &font, background, state);
  // The record above is compared by the text it shows, after the same cell events: a text
  // the events rewrite is a duplicate when the rewritten texts are equal. The full-scroll
  // view keeps every text, since its rows are not a window of consecutive buffer records.
  if (column->HideDuplicates() && DataRow > 0 && !FullScrollView()) {
    BeginRecordPeek(DataRow - 1);
    TFont aboveFont;
    aboveFont.Assign(column->Font());
    TColor aboveBackground = column->Color();
    GetCellParams(column, &aboveFont, aboveBackground, state);
    TColCellParamsEh above;
    above.Row = DataRow - 1 + FHeaderRows;
    above.Col = params.Col;
    above.State = state;
    above.Font = &aboveFont;
    above.Background = aboveBackground;
    above.Alignment = column->Alignment();
    above.Text = CellText(column);
    above.ImageIndex = column->CellImageIndex();
    above.ReadOnly = column->ReadOnly();
    column->FireGetCellParams(false, above);
    EndRecordPeek();
    BeginRecordPeek(DataRow);
    if (above.Text == text) {
      text.clear();
      params.ImageIndex = -1;
    }
  }
  const TRect cell = ARect;
  if (TreeView() && FVisibleColumns->Count() > 0 && FVisibleColumns->ColumnAt(0) == column)
    DrawTreeArea(canvas, ARect, background);
  // Buttons always shown keep the right part of the cell (the left one when mirrored).
  TRect buttons;
  if (column->AlwaysShowEditButton()) {
    const int width = column->EditButtonsWidth();
    if (width > 0) {
      buttons = ShownInCell(cell, TRect{cell.Left + column->Width() - width, cell.Top, cell.Left + column->Width(),
                                        cell.Bottom});
      if (UseRightToLeftAlignment()) ARect.Left = std::min(ARect.Right, std::max(ARect.Left, buttons.Right));
      else ARect.Right = std::max(ARect.Left, std::min(ARect.Right, buttons.Left));
    }
  }
  canvas->Brush()->SetColor(background);
  canvas->Font()->Assign(&font);
  // The text keeps 2 pixels from the cell's edges, 1 inside a raised frame; the flat look
  // takes one off the top.
  const bool framed = CellHas3DFrame(DataToRawColumn(DataCol), DataRow + FHeaderRows, AState) && !ThemedLook();
  const int dx = framed ? 1 : 2, dy = dx - (FFlat ? 1 : 0);
  // Where the cell's text stands (after an image strip), for the search mark below.
  TRect textArea = ARect;
  if (FOwnDefaultDrawing) {
    if (column->Checkboxes()) {
      canvas->FillRect(ARect);
      const int size = std::min({13, ARect.Right - ARect.Left, ARect.Bottom - ARect.Top});
      const int x = ARect.Right - ARect.Left < 13 ? ARect.Left : (ARect.Left + ARect.Right - size) / 2;
      const TRect box{x, (ARect.Top + ARect.Bottom - size) / 2, x + size, (ARect.Top + ARect.Bottom + size) / 2};
      // The state the cell parameters leave (the column's event may have changed it), flat
      // in a flat grid.
      DrawEditButtonFace(canvas->Handle(), box, background, params.CheckboxState, true, false, FFlat, 0, bfCheckBoxEh);
    } else if (TImageList* images = column->ImageList(); images != nullptr && !column->ShowImageAndText()) {
      // An image cell: the image alone, centred.
      canvas->FillRect(ARect);
      if (params.ImageIndex >= 0) DrawClippedImage(images, nullptr, canvas, ARect, params.ImageIndex, 0, taCenter);
    } else {
      canvas->FillRect(ARect);
      TRect textRect = ARect;
      if (images != nullptr) {
        // The image in a strip of its own at the left, the text after it.
        const TRect strip{ARect.Left, ARect.Top, std::min(ARect.Right, ARect.Left + images->Width() + 4), ARect.Bottom};
        textRect.Left = std::min(ARect.Right, strip.Right + 1);
        const TRect shownStrip = ShownInCell(ARect, strip);
        textRect = ShownInCell(ARect, textRect);
        canvas->Brush()->SetColor(column->Color());
        canvas->FillRect(shownStrip);
        if (params.ImageIndex >= 0) DrawClippedImage(images, nullptr, canvas, shownStrip, params.ImageIndex, 0, taCenter);
        canvas->Brush()->SetColor(background);
      }
      textArea = textRect;
      DrawCellText(canvas, textRect, false, dx, dy, text, ShownAlignment(params.Alignment),
                   column->Layout(), column->WordWrap() && AllowWordWrap(), column->EndEllipsis(), 0, 0,
                   UseRightToLeftReading());
    }
  }
  if (!IsRectEmpty(buttons)) DrawCellButtons(cell, buttons, column, background);
  // A required field still empty in a record being inserted is underlined in red; the
  // column's handler has the last word on every cell.
  {
    TField* f = column->BoundField();
    bool draw = column->HighlightRequired() && RowIsCurrent(DataRow) && FDataLink->DataSet()->State() == dsInsert &&
                f != nullptr && f->Required() && f->IsNull();
    if (column->OnCheckDrawRequiredState) column->OnCheckDrawRequiredState(this, text, draw);
    if (draw) {
      const TPenStyle style = canvas->Pen()->Style();
      const TColor color = canvas->Pen()->Color();
      canvas->Pen()->SetStyle(psDot);
      canvas->Pen()->SetColor(static_cast<TColor>(0x0000FF));
      canvas->MoveTo(ARect.Left + 2, ARect.Bottom - 1);
      canvas->LineTo(ARect.Right - 3, ARect.Bottom - 1);
      canvas->Pen()->SetStyle(style);
      canvas->Pen()->SetColor(color);
    }
  }
  // The drawing events find the cell's colours and font on the canvas: a host that paints
  // the cells itself draws with them, over all the grid drew.
  canvas->Brush()->SetColor(background);
  canvas->Font()->Assign(&font);
  if (!FColumns->IsCustomized()) DrawDataCell(ARect, column->BoundField(), state);
  DrawColumnCell(ARect, DataCol, column, state);
  // The mark of a search shows in the control the user works in (or, with selections always
  // shown, in the grid that is its form's active control).
  const TCustomForm* form = GetParentForm(this);
  const bool inUse = (FOptions.Contains(dgoAlwaysShowSelection) || Focused()) &&
                     !ComponentState().Contains(csDesigning) && FLayoutLock == 0 &&
                     (form == nullptr || form->ActiveControl() == this);
  if (FInIncSearch && current && !FIncSearchText.empty() && inUse) {
    // The matched part of the text stands out.
    // It lies over the start of the text, wherever the alignment (mirrored or not) puts
    // the text: the rest of the text keeps its room at the right.
    const String shown = Utf8Copy(text, 1, Utf8Length(FIncSearchText));
    const TAlignment alignment = ShownAlignment(params.Alignment);
    const int whole = canvas->TextWidth(text);
    int start = textArea.Left + dx;
    if (alignment == taRightJustify) start = textArea.Right - whole - 3;
    else if (alignment == taCenter) start = textArea.Left + (textArea.Right - textArea.Left) / 2 - whole / 2;
    TRect r = textArea;
    r.Left = std::max(textArea.Left, start);
    r.Right = std::min(textArea.Right, start + canvas->TextWidth(shown));
    canvas->Brush()->SetColor(GridIncSearchColor);
    canvas->FillRect(r);
    canvas->Font()->SetColor(GridIncSearchTextColor);
    WriteText(canvas, r, shown, taLeftJustify, 0, 0, false);
    // A flat frame drawn afterwards takes the cell's colour from the brush.
    canvas->Brush()->SetColor(background);
  }
  if (FOwnDefaultDrawing && state.Contains(gdsFocused) && !FOptions.Contains(dgoRowSelect) && FLayoutLock == 0 &&
      (FStyle == nullptr || FStyle->ShowFocusRect())) {
    canvas->Brush()->SetColor(background);
    canvas->Font()->SetColor(clWindowText);
    canvas->DrawFocusRect(ARect);
  }
  EndRecordPeek();
}

void TCustomDBGridEh::DrawFooterCell(TRect ARect, int ARow, int DataCol, int FooterRow) {
  TCanvas* canvas = Canvas();
  TColumnEh* column = FColumns->ColumnAt(DataCol);
  TColumnFooterEh* footer = column->FooterAt(FooterRow);
  TFont font;
  font.Assign(footer->Font());
  TColor background = footer->Color();
  if (FOwnDefaultDrawing) {
    const int raw = DataToRawColumn(DataCol);
    TAlignment alignment = footer->Alignment();
    String text = FooterCellText(DataCol, FooterRow);
    GetFooterParams(DataCol, FooterRow, column, &font, background, alignment, TGridDrawStateEhs{gdsFixed}, text);
    if (CellInSelection(raw, ARow, TBookmarkStr(), DataCol))
      FixedCellColors(raw, ARow, TGridDrawState{gdSelected}, &font, background);
    canvas->Brush()->SetColor(background);
    const bool framed = CellHas3DFrame(raw, ARow, TGridDrawState{});
    const bool themedFace = framed && ThemedLook();
    if (themedFace) DrawThemedFixedBackground(ARect, false);
    // A framed button-face footer of the themed look keeps the theme's face under its text.
    if (!(themedFace && background == clBtnFace)) canvas->FillRect(ARect);
    canvas->Font()->Assign(&font);
    const int dx = framed && !themedFace ? 1 : 2, dy = dx - (FFlat ? 1 : 0);
    DrawCellText(canvas, ARect, false, dx, dy, text, ShownAlignment(alignment), column->Layout(),
                 footer->WordWrap() && AllowWordWrap(), footer->EndEllipsis(), 0, 0, UseRightToLeftReading());
  } else {
    // The host paints the footer: the canvas holds its font and colour.
    canvas->Brush()->SetColor(background);
    canvas->Font()->Assign(&font);
  }
  if (OnDrawFooterCell) OnDrawFooterCell(this, DataCol, FooterRow, column, ARect, TGridDrawStateEhs{gdsFixed});
}

// ---------------------------------------------------------------------------------------
// Widths fitted to the content

void TCustomDBGridEh::OptimizeColumnWidth(TColumnEh* Column) {
  TColumnsEhList list;
  list.Add(Column);
  OptimizeColsWidth(&list);
}

void TCustomDBGridEh::OptimizeColsWidth(TColumnsEhList* Columns) {
  const int n = Columns->Count();
  if (n == 0) return;
  std::vector<int> widths(static_cast<std::size_t>(n), 0);
  TMeasureCanvas canvas(this);
  // The width a text takes, on one line or wrapped into the column as it is now.
  auto textWidth = [&](const String& Text, bool Wrap, int CellWidth, int CellHeight) {
    if (!Wrap) return canvas->TextWidth(Text);
    int h = 0, w = 0;
    MeasureCellText(canvas.operator->(), 0, 0, h, w, true, TRect{0, 0, CellWidth, CellHeight}, Text);
    return w;
  };
  // Titles: the caption (the leaf's part under multi-level titles), or the image in its
  // place, beside the sort marker's room.
  const bool titleLines = FUseMultiTitle || FTitleHeight > 0 || FTitleLines > 0;
  const int titleHeight = FOptions.Contains(dgoTitles) && RowCount() > 0 ? RowHeights(0) : DefaultRowHeight();
  for (int i = 0; i < n; ++i) {
    TColumnEh* c = Columns->ColumnAt(i);
    TColumnTitleEh* t = c->Title();
    int margin = 4;
    const int marker = t->SortMarkerWidth();
    if (marker >= 3) margin = marker + 2;
    canvas->Font()->Assign(t->Font());
    TImageList* titleImages = TitleImages();
    if (titleImages != nullptr && t->ImageIndex() != -1) {
      widths[i] = margin + titleImages->Width();
      continue;
    }
    THeadTreeNode* leaf = FUseMultiTitle ? TitleLeaf(c->Index()) : nullptr;
    const String caption = leaf != nullptr ? leaf->Text : t->Caption();
    int extent;
    if (t->Orientation() == tohVertical) {
      // A title reading upward is as wide as its lines are high.
      int h = 0, w = 0;
      MeasureCellText(canvas.operator->(), 0, 0, h, w, false, TRect{0, 0, c->Width(), titleHeight}, caption);
      extent = h;
    } else {
      extent = textWidth(caption, titleLines, c->Width(), titleHeight);
    }
    widths[i] = extent + margin;
  }
  // Every record's content: its text (or image, or check box) after the cell events, beside
  // the buttons always shown and the tree part of the first column.
  if (FDataLink->Active()) {
    TDataSet* d = FDataLink->DataSet();
    d->DisableControls();
    auto enable = ScopeExit([d] { d->EnableControls(); });
    SaveTopPosition();
    auto restore = ScopeExit([this] { RestoreTopPosition(); });
    const bool wrapPossible = AllowWordWrap();
    for (d->First(); !d->Eof(); d->Next()) {
      for (int i = 0; i < n; ++i) {
        TColumnEh* c = Columns->ColumnAt(i);
        int w = 4;
        if (c->AlwaysShowEditButton()) w += c->EditButtonsWidth();
        w += CurrentTreeIndent(c);
        const TColumnCellKindEh kind = c->CellKind();
        if (kind == cckImage && c->ImageList() != nullptr) {
          w += c->ImageList()->Width();
        } else if (kind == cckCheckbox) {
          w += 13;
        } else {
          TFont font;
          font.Assign(c->Font());
          TColor background = c->Color();
          TColCellParamsEh params;
          params.Font = &font;
          params.Background = background;
          params.Alignment = c->Alignment();
          params.Text = CellText(c);
          GetCellParams(c, &font, background, params.State);
          c->FireGetCellParams(false, params);
          canvas->Font()->Assign(&font);
          w += textWidth(params.Text, c->WordWrap() && wrapPossible, c->Width(), DefaultRowHeight());
        }
        widths[i] = std::max(widths[i], w);
      }
    }
  }
  // Footers, with the text, font and alignment their event gives them.
  for (int i = 0; i < n; ++i) {
    TColumnEh* c = Columns->ColumnAt(i);
    for (int f = 0; f < FFooterRowCount; ++f) {
      TColumnFooterEh* footer = c->FooterAt(f);
      TFont font;
      font.Assign(footer->Font());
      TColor background = footer->Color();
      TAlignment alignment = footer->Alignment();
      String text = FooterCellText(c->Index(), f);
      GetFooterParams(c->Index(), f, c, &font, background, alignment, TGridDrawStateEhs{gdsFixed}, text);
      canvas->Font()->Assign(&font);
      widths[i] = std::max(widths[i], 5 + canvas->TextWidth(text));
    }
  }
  BeginUpdateLayout();
  auto done = ScopeExit([this] { EndUpdateLayout(); });
  if (!FAutoFitColWidths)
    for (int i = 0; i < n; ++i) Columns->ColumnAt(i)->SetWidth(widths[i]);
}

// ---------------------------------------------------------------------------------------
// Title hints and cell tool tips

namespace {
// Whether the text needs more room than the rectangle gives; the measured size comes back.
bool TextDoesNotFit(TCanvas* c, const String& Text, const TRect& R, bool Wrap, int Allowance, int VMargin,
                    TSize& Size) {
  const int width = std::max(1, R.Right - R.Left - Allowance - 2);
  TRect m{0, 0, width, 0};
  UINT flags = DT_CALCRECT | DT_NOPREFIX;
  if (Wrap) flags |= DT_WORDBREAK;
  c->Handle()->DrawText(Text.empty() ? String(" ") : Text, m, flags);
  c->Refresh();
  Size = {m.Right - m.Left, m.Bottom - m.Top};
  return Size.cx > width || Size.cy > R.Bottom - R.Top - VMargin + 1;
}
}  // namespace

TImageList* TCustomDBGridEh::TitleImages() const { return FTitleImages.As<TImageList>(); }

void TCustomDBGridEh::SetTitleImages(TImageList* Value) {
  if (TitleImages() == Value) return;
  if (TImageList* old = TitleImages()) old->UnRegisterChanges(FTitleImagesLink.get());
  FTitleImages = TObjectRef(Value);
  if (Value != nullptr) {
    Value->RegisterChanges(FTitleImagesLink.get());
    Value->FreeNotification(this);
  }
  RebuildLayout();
}

bool TCustomDBGridEh::AllowWordWrap() {
  // Measured apart from the grid's canvas, which may be painting a cell in another font.
  TBitmap probe;
  probe.SetWidth(1);
  probe.SetHeight(1);
  probe.Canvas()->Font()->Assign(Font());
  const TTextMetric tm = probe.Canvas()->Handle()->TextMetrics();
  return tm.tmHeight + tm.tmExternalLeading + tm.tmInternalLeading + CellTextMargin() < DefaultRowHeight();
}

bool TCustomDBGridEh::CellHint(TPoint ClientPos, TGridHintInfoEh& Info) {
  Info = TGridHintInfoEh();
  const TGridCoord cell = MouseCoord(ClientPos.X, ClientPos.Y);
  const int dataCol = RawToDataColumn(cell.X);
  if (cell.Y < 0 || dataCol < 0 || dataCol >= FColumns->Count()) return false;
  TColumnEh* column = FColumns->ColumnAt(dataCol);
  const bool titleRow = FOptions.Contains(dgoTitles) && cell.Y == 0;
  if (titleRow && !column->Title()->Hint().empty()) {
    const String& hint = column->Title()->Hint();
    Info.HintStr = hint.substr(0, hint.find('|'));
    Info.CursorRect = CellRect(cell.X, cell.Y);
    Info.Applies = true;
    return true;
  }
  const bool wanted = titleRow ? column->Title()->ToolTips()
                               : cell.Y >= FHeaderRows && FDataLink->Active() && column->ToolTips();
  if (!wanted || MouseCapture() || GetKeyState(VK_CONTROL) < 0) return false;
  Info.Applies = true;
  // Measured in the grid's own left-to-right layout; mirrored back for the screen at the end.
  TRect r = MirrorRect(CellRect(cell.X, cell.Y));
  const int hitX = MirrorX(ClientPos.X);
  int full = r.Left + column->Width();
  if (!FToolTipsFont) FToolTipsFont = std::make_unique<TFont>();
  String text;
  TAlignment alignment = taLeftJustify;
  bool wrap = false;
  // A vertical title's text runs up the cell: it is measured in the cell turned upright.
  bool upright = false;
  // Image and check-box cells show their value's name, which the cell does not.
  bool always = false;
  const int footerTop = FFooterRowCount > 0 ? RowCount() - FFooterRowCount : RowCount();
  if (titleRow) {
    TColumnTitleEh* title = column->Title();
    const int marker = title->SortMarkerWidth();
    if (marker > 2) {
      r.Right -= marker - 2;
      full -= marker - 2;
    }
    if (THeadTreeNode* leaf = FUseMultiTitle ? TitleLeaf(dataCol) : nullptr) {
      // The leaf's own part of the cell, under the group bands.
      text = leaf->Text;
      r.Top = r.Bottom - leaf->Height + 1;
      if (ClientPos.Y < r.Top) return false;
    } else {
      text = title->Caption();
    }
    upright = title->Orientation() == tohVertical;
    wrap = !upright && (FUseMultiTitle || FTitleHeight > 0 || FTitleLines > 0);
    alignment = title->Alignment();
    FToolTipsFont->Assign(title->Font());
  } else if (cell.Y >= footerTop) {
    TColumnFooterEh* footer = column->FooterAt(cell.Y - footerTop);
    text = FooterCellText(dataCol, cell.Y - footerTop);
    alignment = footer->Alignment();
    wrap = footer->WordWrap();
    FToolTipsFont->Assign(footer->Font());
  } else {
    const int dataRow = cell.Y - FHeaderRows;
    if (dataRow >= VisibleDataRowCount() || dataRow >= WindowRecordCount()) return false;
    BeginRecordPeek(dataRow);
    auto end = ScopeExit([this] { EndRecordPeek(); });
    FToolTipsFont->Assign(column->Font());
    TColCellParamsEh params;
    params.Col = cell.X;
    params.Row = cell.Y;
    params.Font = FToolTipsFont.get();
    params.Background = column->Color();
    const TColumnCellKindEh kind = column->CellKind();
    always = kind == cckImage || kind == cckCheckbox;
    params.Alignment = always ? taLeftJustify : column->Alignment();
    // An image or a check box stands for a value: its name is the pick list's item at the
    // value's place in the key list, or at the check state's.
    auto pickItem = [column](int Index) {
      TStrings* picks = column->HasPickList() ? column->PickList() : nullptr;
      return picks != nullptr && Index >= 0 && Index < picks->Count() ? picks->Strings(Index) : String();
    };
    if (kind == cckImage) {
      TField* f = column->BoundField();
      params.Text = f != nullptr ? pickItem(column->KeyList()->IndexOf(f->Text())) : String();
    } else if (kind == cckCheckbox) {
      params.Text = pickItem(static_cast<int>(column->CheckboxState()));
    } else {
      params.Text = CellText(column);
    }
    TColor background = params.Background;
    GetCellParams(column, FToolTipsFont.get(), background, params.State);
    column->FireGetCellParams(false, params);
    text = params.Text;
    alignment = params.Alignment;
    wrap = column->WordWrap() && AllowWordWrap();
    // Always-shown edit buttons keep their part of the cell; over them there is no tool tip.
    if (column->AlwaysShowEditButton()) {
      full = r.Left + column->Width() - column->EditButtonsWidth();
      r.Right = std::min(r.Right, full);
      if (r.Right < hitX) return false;
    }
    // The text starts after the tree part and after an image shown before it.
    r.Left += CurrentTreeIndent(column);
    if (column->ShowImageAndText())
      if (TImageList* images = column->ImageList()) r.Left += images->Width() + 5;
    if (hitX < r.Left) return false;
  }
  TMeasureCanvas canvas(this);
  canvas->Font()->Assign(FToolTipsFont.get());
  TSize size;
  const TRect measured = upright ? TRect{r.Left, r.Top, r.Left + r.Height(), r.Top + r.Width()} : r;
  const bool cut = TextDoesNotFit(canvas.operator->(), text, measured, wrap, wrap ? 2 : 0, CellTextMargin(), size);
  if (!always && !cut && !(alignment == taRightJustify && r.Right < full - 2)) return false;
  const int m = FFlat ? 2 : 1;
  TPoint pos{r.Left - 1, r.Top - m};
  if (alignment == taRightJustify) pos.X = full - size.cx - 6;
  else if (alignment == taCenter) pos.X = full - size.cx + size.cx / 2 - (full - r.Left - 4) / 2 - 5;
  // Mirrored, the tip's right edge stands where its left one would.
  if (UseRightToLeftAlignment()) pos.X = MirrorX(pos.X) - (size.cx + 5);
  Info.HintStr = text;
  Info.CursorRect = MirrorRect(r);
  Info.HintPos = ClientToScreen(pos);
  Info.ToolTip = true;
  Info.Font = FToolTipsFont.get();
  if (wrap) Info.HintMaxWidth = r.Right - r.Left - 4;
  return true;
}

int TCustomDBGridEh::HintShowPause(TPoint ClientPos, int DefaultPause) {
  const TGridCoord cell = MouseCoord(ClientPos.X, ClientPos.Y);
  const int dataCol = RawToDataColumn(cell.X);
  if (cell.Y < 0 || dataCol < 0 || dataCol >= FColumns->Count()) return DefaultPause;
  TColumnEh* column = FColumns->ColumnAt(dataCol);
  const int footerTop = FFooterRowCount > 0 ? RowCount() - FFooterRowCount : RowCount();
  if (FOptions.Contains(dgoTitles) && cell.Y == 0)
    return column->Title()->ToolTips() && column->Title()->Hint().empty() ? 0 : DefaultPause;
  if (cell.Y >= footerTop) return column->FooterAt(cell.Y - footerTop)->ToolTips() ? 0 : DefaultPause;
  const int dataRow = cell.Y - FHeaderRows;
  if (dataRow >= 0 && dataRow < VisibleDataRowCount() && FDataLink->Active() && column->ToolTips()) return 0;
  return DefaultPause;
}

bool TCustomDBGridEh::ThemedLook() const {
  return !FFlat && IsThemeActive() && FExtendedOptions.Contains(dgxFixed3D) && FOptions.Contains(dgoColLines) &&
         FOptions.Contains(dgoRowLines);
}

void TCustomDBGridEh::DrawThemedFixedBackground(const TRect& Cell, bool Pressed, const TRect* Clip) {
  const TRect& area = Clip != nullptr ? *Clip : Cell;
  HTHEME theme = OpenThemeData("Header");
  if (theme == 0) {
    Canvas()->FillRect(area);
    return;
  }
  // The header item a little larger than the cell, so that only its face shows in it.
  TRect item = Cell;
  InflateRect(item, 2, 2);
  constexpr int kHeaderItem = 1, kNormal = 1, kPressed = 3;
  DrawThemeBackground(theme, Canvas()->Handle(), kHeaderItem, Pressed ? kPressed : kNormal, item, &area);
  CloseThemeData(theme);
  Canvas()->Refresh();
}

void TCustomDBGridEh::DrawRegionLines(int FirstCol, int FirstRow, int X0, int Y0, int X1, int Y1, TColor LineColor,
                                      TColor Background, bool Vert, bool Horz, const TGridDrawInfo& Info) {
  if (X1 <= X0 || Y1 <= Y0) return;
  HDC dc = Canvas()->Handle();
  const TLogBrush on = SolidBrush(ColorToRGB(LineColor)), off = SolidBrush(ColorToRGB(Background));
  // A line whose option is off keeps its place, in the cells' colour.
  if (const int lw = Info.Horz.EffectiveLineWidth; lw > 0) {
    int x = X0;
    for (int c = FirstCol; c < ColCount() && x < X1; ++c) {
      const int w = ColWidths(c);
      if (w < 0) continue;  // a hidden column goes with its line
      x += w;
      dc->FillRect(MirrorRect(TRect{x, Y0, std::min(x + lw, X1), Y1}), Vert ? on : off);
      x += lw;
    }
  }
  if (const int lw = Info.Vert.EffectiveLineWidth; lw > 0) {
    int y = Y0;
    for (int r = FirstRow; r < RowCount() && y < Y1; ++r) {
      y += RowHeights(r);
      dc->FillRect(MirrorRect(TRect{X0, y, X1, std::min(y + lw, Y1)}), Horz ? on : off);
      y += lw;
    }
  }
}

void TCustomDBGridEh::Paint() {
  // Suspended: the whole grid is invalidated when painting resumes.
  if (FPaintSuspended > 0) return;
  // The themed look paints through a bitmap from then on.
  const bool themed = ThemedLook();
  if (themed && !DoubleBuffered()) SetDoubleBuffered(true);
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  const TColor fixedLine = FFlat || themed ? clBtnShadow : clBlack;
  const TColor dataLine = ColorToRGB(Color()) == ColorToRGB(clSilver) ? static_cast<TColor>(0x808080)
                                                                      : static_cast<TColor>(0xC0C0C0);
  TGridDrawInfo di;
  CalcDrawInfo(di);
  const TGridAxisDrawInfo& h = di.Horz;
  const TGridAxisDrawInfo& v = di.Vert;
  // Where the indicator ends and the frozen columns begin, and where the footer rows begin.
  int frozenLeft = 0;
  for (int c = 0; c < std::min(FIndicatorCols, ColCount()); ++c) frozenLeft += ColWidths(c) + h.EffectiveLineWidth;
  frozenLeft = std::min(frozenLeft, h.FixedBoundary);
  int footerTop = v.GridBoundary;
  if (FFooterRowCount > 0) {
    int y = v.FixedBoundary;
    for (int r = TopRow(); r < RowCount() - FFooterRowCount && y < v.GridBoundary; ++r) y += RowHeights(r) + v.EffectiveLineWidth;
    footerTop = std::min(y, v.GridBoundary);
  }
  const TGridOptions& o = TCustomGrid::Options();
  const bool fixedVert = o.Contains(goFixedVertLine), fixedHorz = o.Contains(goFixedHorzLine);
  const bool dataVert = o.Contains(goVertLine), dataHorz = o.Contains(goHorzLine);
  // Lines, region by region.
  if (h.EffectiveLineWidth > 0 || v.EffectiveLineWidth > 0) {
    const TColor fixed = FixedColor();
    DrawRegionLines(0, 0, 0, 0, h.FixedBoundary, v.FixedBoundary, fixedLine, fixed, fixedVert, fixedHorz, di);
    DrawRegionLines(LeftCol(), 0, h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary, fixedLine, fixed, fixedVert,
                    fixedHorz, di);
    DrawRegionLines(0, TopRow(), 0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary, fixedLine, fixed, fixedVert,
                    fixedHorz, di);
    // Frozen columns over the records look like records unless they are raised.
    if (!FExtendedOptions.Contains(dgxFrozen3D))
      DrawRegionLines(FIndicatorCols, TopRow(), frozenLeft, v.FixedBoundary, h.FixedBoundary, footerTop, dataLine,
                      Color(), fixedVert, fixedHorz, di);
    DrawRegionLines(LeftCol(), TopRow(), h.FixedBoundary, v.FixedBoundary, h.GridBoundary, footerTop, dataLine,
                    Color(), dataVert, dataHorz, di);
    if (FFooterRowCount > 0 && footerTop < v.GridBoundary) {
      const bool fixedFooter = FExtendedOptions.Contains(dgxFooter3D) || FFooterColor == clBtnFace;
      const TColor line = fixedFooter ? fixedLine : dataLine, face = fixedFooter ? fixed : Color();
      const int firstFooter = RowCount() - FFooterRowCount;
      DrawRegionLines(FIndicatorCols, firstFooter, frozenLeft, footerTop, h.FixedBoundary, v.GridBoundary, line, face,
                      dataVert, dataHorz, di);
      DrawRegionLines(LeftCol(), firstFooter, h.FixedBoundary, footerTop, h.GridBoundary, v.GridBoundary, line, face,
                      dataVert, dataHorz, di);
      // The line over the footers, from the frozen columns on.
      if (dataHorz && v.EffectiveLineWidth > 0 && footerTop > v.FixedBoundary)
        dc->FillRect(MirrorRect(TRect{frozenLeft, footerTop - v.EffectiveLineWidth, h.GridBoundary, footerTop}),
                     SolidBrush(ColorToRGB(line)));
    }
  }
  // Cells, region by region, those the paint reaches.
  const TGridRect sel = TCustomGrid::Selection();
  const bool active = Focused() || (InplaceEditor() != nullptr && InplaceEditor()->Focused());
  int saved = dc->SaveDC();
  auto region = [&](int FirstCol, int FirstRow, int X0, int Y0, int X1, int Y1) {
    if (X1 <= X0 || Y1 <= Y0) return;
    dc->RestoreDC(saved);
    saved = dc->SaveDC();
    const TRect shown = MirrorRect(TRect{X0, Y0, X1, Y1});
    dc->IntersectClipRect(shown.Left, shown.Top, shown.Right, shown.Bottom);
    int y = Y0;
    for (int row = FirstRow; row < RowCount() && y < Y1; ++row) {
      const int rh = RowHeights(row);
      int x = X0;
      for (int col = FirstCol; col < ColCount() && x < X1; ++col) {
        const int cw = ColWidths(col);
        const TRect laid{x, y, x + cw, y + rh};
        x += cw + h.EffectiveLineWidth;
        if (!dc->RectVisible(MirrorRect(TRect{laid.Left, laid.Top, laid.Right + 1, laid.Bottom + 1}))) continue;
        TGridDrawState state;
        if (col < FixedCols() || row < FixedRows()) {
          state.Include(gdFixed);
        } else {
          const bool current = col == Col() && row == Row();
          if (current && active) state.Include(gdFocused);
          if (col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom) state.Include(gdSelected);
          // The editor covers the cell it edits.
          if (current && HasOption(goEditing) && EditorMode()) continue;
        }
        DrawCell(col, row, MirrorRect(laid), state);
      }
      y += rh + v.EffectiveLineWidth;
    }
  };
  region(0, 0, 0, 0, h.FixedBoundary, v.FixedBoundary);
  region(LeftCol(), 0, h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary);
  region(0, TopRow(), 0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary);
  region(LeftCol(), TopRow(), h.FixedBoundary, v.FixedBoundary, h.GridBoundary, v.GridBoundary);
  dc->RestoreDC(saved);
  // What lies beyond the cells.
  const TLogBrush back = SolidBrush(ColorToRGB(Color()));
  const TRect client = ClientRect();
  if (h.GridBoundary < client.Right) dc->FillRect(MirrorRect(TRect{h.GridBoundary, 0, client.Right, client.Bottom}), back);
  if (v.GridBoundary < client.Bottom)
    dc->FillRect(MirrorRect(TRect{0, v.GridBoundary, h.GridBoundary, client.Bottom}), back);
  // A column being moved shows where it would land.
  if (GridState() == gsColMoving) {
    const TRect r = MirrorRect(CellRect(MovePos(), 0));
    if (!IsRectEmpty(r))
      dc->FillRect(MirrorRect(TRect{r.Left - 1, 0, r.Left + 1, v.GridBoundary}), SolidBrush(ColorToRGB(MoveMarkColor())));
  }
  canvas->Refresh();
  // The nodes of the title tree are drawn again with the next paint.
  if (FUseMultiTitle && FHeadTree) FHeadTree->ForEachNode([](THeadTreeNode* N) { N->Drawed = false; });
  // A focused grid selecting whole rows frames the current row.
  if (ShowsRowFocusFrame() && (FStyle == nullptr || FStyle->ShowFocusRect()) && Row() >= FHeaderRows &&
      Row() < RowCount()) {
    // From the first frozen column on.
    const TRect r = BoxRect(std::min(FIndicatorCols, ColCount() - 1), Row(), ColCount() - 1, Row());
    if (!IsRectEmpty(r)) {
      canvas->Font()->SetColor(clWindowText);
      canvas->Brush()->SetColor(clWindow);
      canvas->DrawFocusRect(r);
    }
  }
}
