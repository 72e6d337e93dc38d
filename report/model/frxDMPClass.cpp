/*
 * Fits memos, lines and pages to the character grid of a dot-matrix printer and gives them printer
 * font attributes. Memos snap to whole cells, lines to the middle of a cell, and paper is sized in
 * whole cells and rows. The attributes pass down from the page: an object with ParentFont on
 * copies the page's FontStyle when it is created there and whenever ParentFont is set, and the
 * page hands on a new style by setting ParentFont again on such objects. Giving an object its own
 * FontStyle ends that link.
 */
#include "report/model/frxDMPClass.h"

#include <cmath>
#include <utility>

#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"

TRAVEL_IMPLEMENT_CLASS(TfrxDMPMemoView, TfrxCustomMemoView)
TRAVEL_IMPLEMENT_CLASS(TfrxDMPLineView, TfrxCustomLineView)
TRAVEL_IMPLEMENT_CLASS(TfrxDMPPage, TfrxReportPage)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxDMPFontStyle, "fsxBold", "fsxItalic", "fsxUnderline", "fsxSuperScript",
                               "fsxSubScript", "fsxCondensed", "fsxWide", "fsx12cpi", "fsx15cpi")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TfrxDMPFontStyles, TfrxDMPFontStyle)

TRAVEL_PUBLISHED(TfrxDMPMemoView) {
  using M = TfrxDMPMemoView;
  P.Property("AutoWidth", &M::AutoWidth, &M::SetAutoWidth).Default(false);
  P.Property("AllowExpressions", &M::AllowExpressions, &M::SetAllowExpressions).Default(true);
  P.Property("DataField", &TfrxView::DataField, &TfrxView::SetDataField);
  P.Property("DataSet", &TfrxView::DataSet, &TfrxView::SetDataSet);
  P.Property("DataSetName", &TfrxView::DataSetName, &TfrxView::SetDataSetName);
  P.Property("DisplayFormat", &M::DisplayFormat, &M::SetDisplayFormat);
  P.Property("ExpressionDelimiters", &M::ExpressionDelimiters, &M::SetExpressionDelimiters).Stored([](M& m) {
    return m.ExpressionDelimiters() != "[,]";
  });
  // Written only for a memo with its own style; reading it back goes through SetFontStyle, which
  // turns ParentFont off again.
  P.Property("FontStyle", &M::FontStyle, &M::SetFontStyle).Stored([](M& m) { return !m.ParentFont(); });
  P.Property("Frame", &TfrxView::Frame, &TfrxView::SetFrame);
  P.Property("HAlign", &M::HAlign, &M::SetHAlign).Default(haLeft);
  P.Property("HideZeros", &M::HideZeros, &M::SetHideZeros).Default(false);
  P.Property("Memo", &M::Memo, &M::SetMemo);
  P.Property("ParentFont", &TfrxComponent::ParentFont, &M::SetParentFont).Default(true);
  P.Property("RTLReading", &M::RTLReading, &M::SetRTLReading).Default(false);
  P.Property("SuppressRepeated", &M::SuppressRepeated, &M::SetSuppressRepeated).Default(false);
  P.Property("WordWrap", &M::WordWrap, &M::SetWordWrap).Default(true);
  P.Property("VAlign", &M::VAlign, &M::SetVAlign).Default(vaTop);
}

TRAVEL_PUBLISHED(TfrxDMPLineView) {
  using L = TfrxDMPLineView;
  P.Property("FontStyle", &L::FontStyle, &L::SetFontStyle).Stored([](L& l) { return !l.ParentFont(); });
  P.Property("ParentFont", &TfrxComponent::ParentFont, &L::SetParentFont).Default(true);
}

TRAVEL_PUBLISHED(TfrxDMPPage) {
  // Written without condition, because the objects that follow the page do not store the style
  // themselves.
  P.Property("FontStyle", &TfrxDMPPage::FontStyle, &TfrxDMPPage::SetFontStyle).Stored(true);
}

namespace {

// The dot-matrix page's FontStyle, when the object lies on a page that has one.
bool PageFontStyle(const TfrxComponent* Obj, TfrxDMPFontStyles& Style) {
  TfrxPage* page = Obj->Page();
  if (page == nullptr) return false;
  // Found through the published property, so a page class qualifies by what it publishes. The type
  // is compared as well, since the ordinal of some other FontStyle property would be misread as
  // this set.
  PPropInfo info = GetPropInfo(page, "FontStyle");
  if (info == nullptr || info->PropType != TypeInfo<TfrxDMPFontStyles>()) return false;
  Style = TfrxDMPFontStyles::FromInt(static_cast<std::uint64_t>(GetOrdProp(page, info)));
  return true;
}

// Empty when the styles agree; otherwise an attribute with a leading space, ready to be appended
// to a Diff string. The number has one bit per style in enum order: bold (1) with underline (4)
// gives FontStyle="5".
String FontStyleDiff(TfrxDMPFontStyles Style, TfrxDMPFontStyles TemplateStyle) {
  if (Style == TemplateStyle) return String();
  return " FontStyle=\"" + IntToStr(static_cast<Int64>(Style.ToInt())) + "\"";
}

}  // namespace

// Of the printer attributes only bold, italic and underline have a counterpart in the screen font;
// the others live on in the owner's FFontStyle alone.
void frxDMPResetFont(TFont* Font, TfrxDMPFontStyles Style) {
  // Detached first, so the setters below notify nobody. The handler is not put back afterwards.
  Font->SetOnChange(nullptr);
  Font->SetName("Courier New");
  Font->SetSize(12);
  TFontStyles fs;
  if (Style.Contains(fsxBold)) fs.Include(fsBold);
  if (Style.Contains(fsxItalic)) fs.Include(fsItalic);
  if (Style.Contains(fsxUnderline)) fs.Include(fsUnderline);
  Font->SetStyle(fs);
}

// ---------------- TfrxDMPMemoView ----------------

TfrxDMPMemoView::TfrxDMPMemoView(TComponent* AOwner) : TfrxCustomMemoView(AOwner) {
  SetCharSpacing(0);
  SetDefaultGaps(0, 0, 1);
  frxDMPResetFont(Font(), FFontStyle);
  // Placed on its parent before this class was complete: a memo that follows the page
  // font takes the printer attributes of its dot-matrix page now (a memo read from a file
  // stores them only when it has its own).
  if (ParentFont()) SetParentFont(true);
}

String TfrxDMPMemoView::GetDescription() { return frxResString("obDMPText"); }

// A left edge at 3.7 cells goes to 4, but to 3 for a memo aligned right, so that snapping does not
// push such a memo further to the right.
void TfrxDMPMemoView::SetLeft(double Value) {
  const double cells = Value / frxDMPCharWidth;
  TfrxCustomMemoView::SetLeft((Align() == baRight ? std::trunc(cells) : static_cast<double>(Round(cells))) *
                              frxDMPCharWidth);
}

void TfrxDMPMemoView::SetTop(double Value) {
  TfrxCustomMemoView::SetTop(static_cast<double>(Round(Value / frxDMPCharHeight)) * frxDMPCharHeight);
}

// Rounds to the nearest cell: 5.6 cells become 6, and a width under half a cell becomes 0.
void TfrxDMPMemoView::SetWidth(double Value) {
  TfrxCustomMemoView::SetWidth(static_cast<double>(Round(Value / frxDMPCharWidth)) * frxDMPCharWidth);
}

void TfrxDMPMemoView::SetHeight(double Value) {
  TfrxCustomMemoView::SetHeight(static_cast<double>(Round(Value / frxDMPCharHeight)) * frxDMPCharHeight);
}

// With ParentFont off, a later style change of the page passes this memo by.
void TfrxDMPMemoView::SetFontStyle(TfrxDMPFontStyles Value) {
  FFontStyle = Value;
  TfrxCustomMemoView::SetParentFont(false);
  frxDMPResetFont(Font(), FFontStyle);
}

// Setting true again is not idle: it fetches the page's current style anew, which
// TfrxDMPPage::SetFontStyle relies on. Without a dot-matrix page the memo keeps the style it has.
void TfrxDMPMemoView::SetParentFont(bool Value) {
  TfrxCustomMemoView::SetParentFont(Value);
  TfrxDMPFontStyles style;
  if (Value && PageFontStyle(this, style)) {
    FFontStyle = style;
    // Comes after the base call, so that the fixed face and size have the last word over whatever
    // font the base class applied.
    frxDMPResetFont(Font(), FFontStyle);
  }
}

// The measured height goes to the nearest row, as in SetHeight: 2.4 rows give 2 and 2.6 give 3.
double TfrxDMPMemoView::CalcHeight() {
  return static_cast<double>(Round(TfrxCustomMemoView::CalcHeight() / frxDMPCharHeight)) * frxDMPCharHeight;
}

double TfrxDMPMemoView::CalcWidth() {
  return static_cast<double>(Round(TfrxCustomMemoView::CalcWidth() / frxDMPCharWidth)) * frxDMPCharWidth;
}

void TfrxDMPMemoView::PaintFrame() {
  // The frame runs half a cell outside the text, through the middle of the cells around it.
  FX = frxRoundPixels((AbsLeft() - frxDMPCharWidth / 2) * FScaleX + FOffsetX);
  FY = frxRoundPixels((AbsTop() - frxDMPCharHeight / 2) * FScaleY + FOffsetY);
  // A memo at column 2 that is 4 columns wide gets a frame from 1.5 to 6.5 cells, before scale and
  // offset. All four edges must be set before the base class paints.
  FX1 = frxRoundPixels((AbsLeft() + Width() + frxDMPCharWidth / 2) * FScaleX + FOffsetX);
  FY1 = frxRoundPixels((AbsTop() + Height() + frxDMPCharHeight / 2) * FScaleY + FOffsetY);
  TfrxCustomMemoView::PaintFrame();
}

String TfrxDMPMemoView::Diff(TfrxComponent* Template) {
  String s = TfrxCustomMemoView::Diff(Template);
  // The style is compared only with a template of the same kind; with another one the base
  // differences stand alone.
  if (auto* t = dynamic_cast<TfrxDMPMemoView*>(Template)) s += FontStyleDiff(FFontStyle, t->FFontStyle);
  return s;
}

// ---------------- TfrxDMPLineView ----------------

TfrxDMPLineView::TfrxDMPLineView(TComponent* AOwner) : TfrxCustomLineView(AOwner) {
  // As for memos: a line that follows the page font takes its page's printer attributes.
  if (ParentFont()) SetParentFont(true);
}

String TfrxDMPLineView::GetDescription() { return frxResString("obDMPLine"); }

// Cuts to the cell and then adds half of one: 3.7 cells give 3.5. Setting 3.5 again gives 3.5, so
// a line does not creep when its own position is assigned back.
void TfrxDMPLineView::SetLeft(double Value) {
  TfrxCustomLineView::SetLeft(std::trunc(Value / frxDMPCharWidth) * frxDMPCharWidth + frxDMPCharWidth / 2);
}

void TfrxDMPLineView::SetTop(double Value) {
  TfrxCustomLineView::SetTop(std::trunc(Value / frxDMPCharHeight) * frxDMPCharHeight + frxDMPCharHeight / 2);
}

// Unlike the memo, a line keeps the attributes as flags only and leaves its font alone.
void TfrxDMPLineView::SetFontStyle(TfrxDMPFontStyles Value) {
  FFontStyle = Value;
  TfrxCustomLineView::SetParentFont(false);
}

void TfrxDMPLineView::SetParentFont(bool Value) {
  TfrxCustomLineView::SetParentFont(Value);
  TfrxDMPFontStyles style;
  if (Value && PageFontStyle(this, style)) FFontStyle = style;
}

String TfrxDMPLineView::Diff(TfrxComponent* Template) {
  // The view's differences, not the line view's.
  String s = TfrxView::Diff(Template);
  if (auto* t = dynamic_cast<TfrxDMPLineView*>(Template)) s += FontStyleDiff(FFontStyle, t->FFontStyle);
  return s;
}

// ---------------- TfrxDMPPage ----------------

namespace {

// Millimetres of paper as whole cells (or rows) of Cell pixels; Cut truncates, else rounds.
double SnapPaper(double Millimetres, double Cell, bool Cut) {
  // The way goes from millimetres to pixels to cells and back. If a cell were 2.5 mm wide, 209 mm
  // would be 83.6 cells: rounded, 84 cells or 210 mm; cut, 83 cells or 207.5 mm.
  const double cells = Millimetres * fr01cm / Cell;
  return (Cut ? std::trunc(cells) : static_cast<double>(Round(cells))) * Cell / fr01cm;
}

}  // namespace

TfrxDMPPage::TfrxDMPPage(TComponent* AOwner) : TfrxReportPage(AOwner) {
  frxDMPResetFont(Font(), FFontStyle);
  // While the base constructor runs, virtual calls do not reach this class, so the paper size is
  // applied once more here to bring the dimensions onto the grid.
  SetPaperSize(PaperSize());
}

void TfrxDMPPage::SetPaperWidth(double Value) {
  TfrxReportPage::SetPaperWidth(Value);
  // The base setter takes the raw value first; then the width is replaced by its snapped form and
  // the height is passed on as it is.
  SetPaperDimensions(SnapPaper(PaperWidth(), frxDMPCharWidth, false), PaperHeight());
}

void TfrxDMPPage::SetPaperHeight(double Value) {
  TfrxReportPage::SetPaperHeight(Value);
  SetPaperDimensions(PaperWidth(), SnapPaper(PaperHeight(), frxDMPCharHeight, false));
}

void TfrxDMPPage::SetPaperSize(int Value) {
  TfrxReportPage::SetPaperSize(Value);
  SetPaperDimensions(SnapPaper(PaperWidth(), frxDMPCharWidth, false),
                     SnapPaper(PaperHeight(), frxDMPCharHeight, false));
}

void TfrxDMPPage::ResetToDefaults() {
  TfrxReportPage::ResetToDefaults();
  // Margins are kept in millimetres, so one cell of pixels is divided by the pixels per
  // millimetre.
  SetLeftMargin(frxDMPCharWidth / fr01cm);
  SetRightMargin(frxDMPCharWidth / fr01cm);
  SetTopMargin(frxDMPCharHeight / fr01cm);
  SetBottomMargin(frxDMPCharHeight / fr01cm);
  // Cut from the paper's own size, not from the rounded one the paper-size setter left.
  double w = PaperWidth(), h = PaperHeight();
  // The size looked up is for upright paper, so landscape swaps its sides. When the lookup fails,
  // the page's own dimensions are not swapped.
  if (PaperSizeOf(PaperSize(), w, h) && Orientation() == poLandscape) std::swap(w, h);
  // Cutting keeps the grid within the sheet. In the 2.5 mm example, cutting the already rounded
  // 210 mm would leave 210, wider than the 209 mm paper.
  SetPaperDimensions(SnapPaper(w, frxDMPCharWidth, true), SnapPaper(h, frxDMPCharHeight, true));
}

void TfrxDMPPage::SetFontStyle(TfrxDMPFontStyles Value) {
  FFontStyle = Value;
  // The new style must be in place before the loop, because each SetParentFont(true) reads it back
  // from this page. Objects with their own style are left as they are.
  frxDMPResetFont(Font(), FFontStyle);
  for (TfrxComponent* c : AllObjects())
    if (c->ParentFont()) c->SetParentFont(true);
}
