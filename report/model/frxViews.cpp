/*
 * Implements the objects that a report page shows: texts, shapes, lines and pictures, on a common
 * base that handles position, fill, frame and data binding. Around printing, BeforePrint saves the
 * designed contents, GetData puts values in place of expressions and fields, and AfterPrint brings
 * the designed contents back, so the calls belong together in this order. Drawing starts with
 * PrepareDraw, which turns report coordinates into the device pixels that the painting methods
 * read from the view's fields. Text views lay out through a layout object shared with others, so
 * they lock it and set their own parameters before use. Published properties define the report
 * file, while Diff writes what distinguishes a view from its template as XML attributes.
 */
#include "report/model/frxViews.h"

#include "report/model/frxArtwork.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "platform/ui/ControlTypeInfo.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxDrawText.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/model/frxXML.h"
#include "report/model/frxXMLSerializer.h"
#include "script/fs_iinterpreter.h"

TRAVEL_IMPLEMENT_CLASS(TfrxView, TfrxReportComponent)
TRAVEL_IMPLEMENT_CLASS(TfrxStretcheable, TfrxView)
TRAVEL_IMPLEMENT_CLASS(TfrxHighlight, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TfrxFormat, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TfrxCustomMemoView, TfrxStretcheable)
TRAVEL_IMPLEMENT_CLASS(TfrxMemoView, TfrxCustomMemoView)
TRAVEL_IMPLEMENT_CLASS(TfrxSysMemoView, TfrxCustomMemoView)
TRAVEL_IMPLEMENT_CLASS(TfrxShapeView, TfrxView)
TRAVEL_IMPLEMENT_CLASS(TfrxCustomLineView, TfrxStretcheable)
TRAVEL_IMPLEMENT_CLASS(TfrxLineView, TfrxCustomLineView)
TRAVEL_IMPLEMENT_CLASS(TfrxPictureView, TfrxView)

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxAlign, "baNone", "baLeft", "baRight", "baCenter", "baWidth", "baBottom")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxShiftMode, "smDontShift", "smAlways", "smWhenOverlapped")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxStretchMode, "smDontStretch", "smActualHeight", "smMaxHeight")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxHAlign, "haLeft", "haRight", "haCenter", "haBlock")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxVAlign, "vaTop", "vaBottom", "vaCenter")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxFormatKind, "fkText", "fkNumeric", "fkDateTime", "fkBoolean")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxShapeKind, "skRectangle", "skRoundRectangle", "skEllipse", "skTriangle",
                               "skDiamond", "skDiagonal1", "skDiagonal2")
// The brush style is a property only of report objects.
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                               "bsBDiagonal", "bsCross", "bsDiagCross")

namespace {

// What every view publishes, and the pieces the descendants choose from.
template <class C>
void PublishViewBase(TPublisher<C>& P) {
  // A value equal to its Default can be left out when a report is written, so the defaults here
  // have to agree with the state a new view starts in. Changing one side alone would change how
  // existing files load.
  P.Property("Align", &TfrxView::Align, &TfrxView::SetAlign).Default(baNone);
  P.Property("Cursor", &TfrxView::Cursor, &TfrxView::SetCursor).Type(TypeInfoTCursor()).Default(0);
  P.Property("Printable", &TfrxView::Printable, &TfrxView::SetPrintable).Default(true);
  P.Property("ShiftMode", &TfrxView::ShiftMode, &TfrxView::SetShiftMode).Default(smAlways);
  P.Property("TagStr", &TfrxView::TagStr, &TfrxView::SetTagStr);
  P.Property("URL", &TfrxView::URL, &TfrxView::SetURL);
  P.Property("Left", &TfrxComponent::Left, &TfrxComponent::SetLeft);
  P.Property("Top", &TfrxComponent::Top, &TfrxComponent::SetTop);
  P.Property("Width", &TfrxComponent::Width, &TfrxComponent::SetWidth);
  P.Property("Height", &TfrxComponent::Height, &TfrxComponent::SetHeight);
  P.Property("GroupIndex", &TfrxComponent::GroupIndex, &TfrxComponent::SetGroupIndex).Default(0);
  P.Property("Restrictions", &TfrxComponent::Restrictions, &TfrxComponent::SetRestrictions)
      .Default(TfrxRestrictions{});
  P.Property("Visible", &TfrxComponent::Visible, &TfrxComponent::SetVisible).Default(true);
  P.Property("OnAfterData", &TfrxReportComponent::OnAfterData, &TfrxReportComponent::SetOnAfterData).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnAfterPrint", &TfrxReportComponent::OnAfterPrint, &TfrxReportComponent::SetOnAfterPrint).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnBeforePrint", &TfrxReportComponent::OnBeforePrint, &TfrxReportComponent::SetOnBeforePrint).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnPreviewClick", &TfrxReportComponent::OnPreviewClick, &TfrxReportComponent::SetOnPreviewClick).Type(TypeInfoTfrxNotifyEvent());
}
template <class C>
void PublishBrushStyle(TPublisher<C>& P) {
  P.Property("BrushStyle", &TfrxView::BrushStyle, &TfrxView::SetBrushStyle).Default(bsSolid);
}
template <class C>
void PublishColor(TPublisher<C>& P) {
  P.Property("Color", &TfrxView::Color, &TfrxView::SetColor).Type(TypeInfoTColor()).Default(clNone);
}
template <class C>
void PublishFrame(TPublisher<C>& P) {
  P.Property("Frame", &TfrxView::Frame, &TfrxView::SetFrame);
}
template <class C>
void PublishDataBinding(TPublisher<C>& P) {
  P.Property("DataField", &TfrxView::DataField, &TfrxView::SetDataField);
  P.Property("DataSet", &TfrxView::DataSet, &TfrxView::SetDataSet);
  P.Property("DataSetName", &TfrxView::DataSetName, &TfrxView::SetDataSetName);
}
template <class C>
void PublishFont(TPublisher<C>& P) {
  // A font taken over from the parent is not stored; ParentFont is enough to obtain it again on
  // loading.
  P.Property("Font", &TfrxComponent::Font, &TfrxComponent::SetFont).Stored([](C& c) { return !c.ParentFont(); });
  P.Property("ParentFont", &TfrxComponent::ParentFont, &TfrxComponent::SetParentFont).Default(true);
}
template <class C>
void PublishStretchMode(TPublisher<C>& P) {
  P.Property("StretchMode", &TfrxStretcheable::StretchMode, &TfrxStretcheable::SetStretchMode)
      .Default(smDontStretch);
}

using M = TfrxCustomMemoView;
// Publishes those memo properties whose names are in the list, so that the memo classes share one
// set of definitions and differ only in their lists. "DataField" stands for the whole data binding
// with its three properties. A name unknown here is passed over without notice.
template <class C>
void PublishMemo(TPublisher<C>& P, std::initializer_list<const char*> Names) {
  auto has = [&](const char* n) {
    // The names are plain character pointers, so their text has to be compared; comparing the
    // pointers would depend on whether equal literals share storage.
    return std::find_if(Names.begin(), Names.end(), [&](const char* x) { return std::strcmp(x, n) == 0; }) !=
           Names.end();
  };
  // Alphabetical, as the file writer lists them.
  if (has("AutoWidth")) P.Property("AutoWidth", &M::AutoWidth, &M::SetAutoWidth).Default(false);
  if (has("AllowExpressions"))
    P.Property("AllowExpressions", &M::AllowExpressions, &M::SetAllowExpressions).Default(true);
  if (has("AllowHTMLTags")) P.Property("AllowHTMLTags", &M::AllowHTMLTags, &M::SetAllowHTMLTags).Default(false);
  if (has("BrushStyle")) PublishBrushStyle(P);
  // Floating-point properties use a tolerance test instead of Default, so that a value like 1e-9
  // left over from a calculation is not written. The number compared with, here 0 and for GapX 2,
  // plays the part of the default.
  if (has("CharSpacing"))
    P.Property("CharSpacing", &M::CharSpacing, &M::SetCharSpacing).Stored([](C& c) {
      return frxFloatDiffers(c.CharSpacing(), 0);
    });
  if (has("Color")) PublishColor(P);
  if (has("DataField")) PublishDataBinding(P);
  if (has("DisplayFormat")) P.Property("DisplayFormat", &M::DisplayFormat, &M::SetDisplayFormat);
  if (has("ExpressionDelimiters"))
    P.Property("ExpressionDelimiters", &M::ExpressionDelimiters, &M::SetExpressionDelimiters).Stored([](C& c) {
      return c.ExpressionDelimiters() != "[,]";
    });
  if (has("FlowTo")) P.Property("FlowTo", &M::FlowTo, &M::SetFlowTo);
  if (has("Font")) P.Property("Font", &TfrxComponent::Font, &TfrxComponent::SetFont).Stored([](C& c) {
      return !c.ParentFont();
    });
  if (has("Frame")) PublishFrame(P);
  if (has("GapX"))
    P.Property("GapX", &M::GapX, &M::SetGapX).Stored([](C& c) { return frxFloatDiffers(c.GapX(), 2); });
  if (has("GapY"))
    P.Property("GapY", &M::GapY, &M::SetGapY).Stored([](C& c) { return frxFloatDiffers(c.GapY(), 1); });
  if (has("HAlign")) P.Property("HAlign", &M::HAlign, &M::SetHAlign).Default(haLeft);
  if (has("HideZeros")) P.Property("HideZeros", &M::HideZeros, &M::SetHideZeros).Default(false);
  // The font and colour of a highlight matter only when a condition can switch it on, so without a
  // condition the whole object is left out.
  if (has("Highlight"))
    P.Property("Highlight", &M::Highlight, &M::SetHighlight).Stored([](C& c) {
      return !Trim(c.Highlight()->Condition()).empty();
    });
  if (has("LineSpacing"))
    P.Property("LineSpacing", &M::LineSpacing, &M::SetLineSpacing).Stored([](C& c) {
      return frxFloatDiffers(c.LineSpacing(), 2);
    });
  if (has("Memo")) P.Property("Memo", &M::Memo, &M::SetMemo);
  if (has("ParagraphGap"))
    P.Property("ParagraphGap", &M::ParagraphGap, &M::SetParagraphGap).Stored([](C& c) {
      return frxFloatDiffers(c.ParagraphGap(), 0);
    });
  if (has("ParentFont"))
    P.Property("ParentFont", &TfrxComponent::ParentFont, &TfrxComponent::SetParentFont).Default(true);
  if (has("Rotation")) P.Property("Rotation", &M::Rotation, &M::SetRotation).Default(0);
  if (has("RTLReading")) P.Property("RTLReading", &M::RTLReading, &M::SetRTLReading).Default(false);
  if (has("Style")) P.Property("Style", &M::Style, &M::SetStyle);
  if (has("SuppressRepeated"))
    P.Property("SuppressRepeated", &M::SuppressRepeated, &M::SetSuppressRepeated).Default(false);
  if (has("Underlines")) P.Property("Underlines", &M::Underlines, &M::SetUnderlines).Default(false);
  if (has("WordBreak")) P.Property("WordBreak", &M::WordBreak, &M::SetWordBreak).Default(false);
  if (has("WordWrap")) P.Property("WordWrap", &M::WordWrap, &M::SetWordWrap).Default(true);
  if (has("VAlign")) P.Property("VAlign", &M::VAlign, &M::SetVAlign).Default(vaTop);
}

}  // namespace

TRAVEL_PUBLISHED(TfrxView) { PublishViewBase(P); }

TRAVEL_PUBLISHED(TfrxStretcheable) { PublishStretchMode(P); }

TRAVEL_PUBLISHED(TfrxHighlight) {
  P.Property("Active", &TfrxHighlight::Active, &TfrxHighlight::SetActive).Default(false);
  P.Property("Font", &TfrxHighlight::Font, &TfrxHighlight::SetFont);
  P.Property("Color", &TfrxHighlight::Color, &TfrxHighlight::SetColor).Type(TypeInfoTColor()).Default(clNone);
  P.Property("Condition", &TfrxHighlight::Condition, &TfrxHighlight::SetCondition);
}

TRAVEL_PUBLISHED(TfrxFormat) {
  P.Property("DecimalSeparator", &TfrxFormat::DecimalSeparator, &TfrxFormat::SetDecimalSeparator);
  P.Property("FormatStr", &TfrxFormat::FormatStr, &TfrxFormat::SetFormatStr);
  P.Property("Kind", &TfrxFormat::Kind, &TfrxFormat::SetKind).Default(fkText);
}

TRAVEL_PUBLISHED(TfrxMemoView) {
  PublishMemo(P, {"AutoWidth", "AllowExpressions", "AllowHTMLTags", "BrushStyle", "CharSpacing", "Color",
                  "DataField", "DisplayFormat", "ExpressionDelimiters", "FlowTo", "Font", "Frame", "GapX", "GapY",
                  "HAlign", "HideZeros", "Highlight", "LineSpacing", "Memo", "ParagraphGap", "ParentFont",
                  "Rotation", "RTLReading", "Style", "SuppressRepeated", "Underlines", "WordBreak", "WordWrap",
                  "VAlign"});
}

TRAVEL_PUBLISHED(TfrxSysMemoView) {
  // The shorter list leaves out data binding, expression settings, FlowTo and word wrapping.
  // TfrxCustomMemoView still has these members; they are just not properties of this class in the
  // designer or in files.
  PublishMemo(P, {"AutoWidth", "BrushStyle", "CharSpacing", "Color", "DisplayFormat", "Font", "Frame", "GapX",
                  "GapY", "HAlign", "HideZeros", "Highlight", "Memo", "ParentFont", "Rotation", "RTLReading",
                  "Style", "SuppressRepeated", "VAlign"});
}

TRAVEL_PUBLISHED(TfrxShapeView) {
  PublishBrushStyle(P);
  PublishColor(P);
  PublishFrame(P);
  P.Property("Shape", &TfrxShapeView::Shape, &TfrxShapeView::SetShape).Default(skRectangle);
}

TRAVEL_PUBLISHED(TfrxLineView) {
  PublishFrame(P);
  P.Property("Diagonal", &TfrxCustomLineView::Diagonal, &TfrxCustomLineView::SetDiagonal).Default(false);
}

TRAVEL_PUBLISHED(TfrxPictureView) {
  P.Property("AutoSize", &TfrxPictureView::AutoSize, &TfrxPictureView::SetAutoSize).Default(false);
  P.Property("Center", &TfrxPictureView::Center, &TfrxPictureView::SetCenter).Default(false);
  PublishDataBinding(P);
  PublishFrame(P);
  P.Property("KeepAspectRatio", &TfrxPictureView::KeepAspectRatio, &TfrxPictureView::SetKeepAspectRatio)
      .Default(true);
  P.Property("Picture", &TfrxPictureView::Picture, &TfrxPictureView::SetPicture);
  P.Property("Stretched", &TfrxPictureView::Stretched, &TfrxPictureView::SetStretched).Default(true);
}

namespace {

// The initialiser does the registering at program start; the value itself carries nothing. The
// constructor of TfrxView mentions the constant so that it counts as used.
const bool kViewsRegistered = [] {
  // The dot-matrix classes too: every program that reads report files links this unit
  // (the report document uses it), so files naming them load wherever reports do.
  // The two base views are classes of files too: a file may name them as elements.
  RegisterClasses({TfrxCustomMemoView::StaticClass(), TfrxMemoView::StaticClass(), TfrxSysMemoView::StaticClass(),
                   TfrxShapeView::StaticClass(), TfrxCustomLineView::StaticClass(), TfrxLineView::StaticClass(),
                   TfrxPictureView::StaticClass(), TfrxHighlight::StaticClass(),
                   TfrxFormat::StaticClass(), TfrxDMPMemoView::StaticClass(), TfrxDMPLineView::StaticClass(),
                   TfrxDMPPage::StaticClass()});
  return true;
}();

// Replaces every Open...Close expression of Text by Eval's text, scanning on after each
// inserted text; an empty or unclosed expression ends the scan.
String ExpandExpressions(String Text, const String& Open, const String& Close,
                         const std::function<String(const String&)>& Eval) {
  // In "Sum: [a]!" the bracket is at index 5, so start is 6 and end is 8. Three characters are
  // replaced by the value, say "10", and the scan goes on at index 7, behind it. A value that
  // contains an opening delimiter is therefore not evaluated in its turn.
  size_t from = Text.find(Open);
  while (from != String::npos) {
    int start = static_cast<int>(from) + 1, end = start;
    String expr = frxGetBracketedExpression(Text, Open, Close, start, end);
    if (expr.empty()) break;
    const size_t closeAt = static_cast<size_t>(end) - Close.size();
    if (end <= start || end > static_cast<int>(Text.size()) || Text.compare(closeAt, Close.size(), Close) != 0)
      break;  // unclosed: the rest stays as it is
    String value = Eval(expr);
    Text.replace(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1), value);
    from = Text.find(Open, static_cast<size_t>(start - 1) + value.size());
  }
  return Text;
}

// Value goes in as it is. A text that may contain quotes or angle brackets must pass through
// EscapeXMLText first, as the Diff methods do for TagStr, URL and the memo.
String Quoted(const char* Name, const String& Value) { return String(" ") + Name + "=\"" + Value + "\""; }
String BoolText(bool V) { return V ? "1" : "0"; }

}  // namespace

// ---------------- TfrxView ----------------

TfrxView::TfrxView(TComponent* AOwner) : TfrxReportComponent(AOwner), FFrame(std::make_unique<TfrxFrame>()) {
  (void)kViewsRegistered;
}

TfrxView::~TfrxView() = default;

void TfrxView::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxReportComponent::Notification(AComponent, Operation);
  // Only the pointer is cleared when the dataset goes away. FDataSetName stays, so DataSetName
  // falls back to the name last set.
  if (Operation == opRemove && AComponent == FDataSet) FDataSet = nullptr;
}

void TfrxView::SetDataSet(TfrxDataSet* Value) {
  // The old dataset must drop this view before the pointer changes, and the new one must know it,
  // or Notification would not be told when the dataset is destroyed and FDataSet would dangle.
  if (FDataSet != nullptr) FDataSet->RemoveFreeNotification(this);
  FDataSet = Value;
  FDataSetName = Value != nullptr ? Value->UserName() : String();
  if (FDataSet != nullptr) FDataSet->FreeNotification(this);
}

String TfrxView::DataSetName() const { return FDataSet != nullptr ? FDataSet->UserName() : FDataSetName; }

void TfrxView::SetDataSetName(const String& Value) {
  FDataSetName = Value;
  // The name is kept even when no dataset answers to it, so a report loaded without its data still
  // writes the reference back. Notifications are moved only when the lookup gives a different
  // dataset.
  TfrxDataSet* ds = frxLookupDataSet(FDataSet, Value, Report());
  if (ds != FDataSet) {
    if (FDataSet != nullptr) FDataSet->RemoveFreeNotification(this);
    FDataSet = ds;
    if (FDataSet != nullptr) FDataSet->FreeNotification(this);
  }
}

void TfrxView::SetFrame(TfrxFrame* Value) { FFrame->Assign(Value); }

bool TfrxView::IsDataField() const { return FDataSet != nullptr && !FDataField.empty(); }

void TfrxView::PrepareDraw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  FCanvas = Canvas;
  FScaleX = ScaleX;
  FScaleY = ScaleY;
  FOffsetX = OffsetX;
  FOffsetY = OffsetY;
  // Edges are rounded, not the width: with Left 10.4, Width 10.4 and scale 1, FX is 10 and FX1 is
  // 21, exactly where a neighbour starting at 20.8 begins. Rounding the width separately would
  // leave gaps or overlaps between adjoining views.
  FX = frxRoundPixels(AbsLeft() * ScaleX + OffsetX);
  FY = frxRoundPixels(AbsTop() * ScaleY + OffsetY);
  FX1 = frxRoundPixels((AbsLeft() + Width()) * ScaleX + OffsetX);
  FY1 = frxRoundPixels((AbsTop() + Height()) * ScaleY + OffsetY);
  // The shadow lies within the view's own bounds, so the box gets smaller to make room for it. FDX
  // and FDY are taken afterwards and describe the reduced box.
  if (FFrame->DropShadow()) {
    FX1 -= frxRoundPixels(FFrame->ShadowWidth() * ScaleX);
    FY1 -= frxRoundPixels(FFrame->ShadowWidth() * ScaleY);
  }
  FDX = FX1 - FX;
  FDY = FY1 - FY;
  FFrameWidth = frxRoundPixels(FFrame->Width() * ScaleX);
}

void TfrxView::Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  PrepareDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  PaintFill();
  PaintFrame();
}

void TfrxView::PaintFill() {
  TCanvas* c = FCanvas;
  // The plain colour goes down first and the pattern over it. With clNone and a solid brush
  // nothing is painted and whatever lies beneath stays visible.
  if (FColor != clNone) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FColor);
    c->FillRect(TRect{FX, FY, FX1, FY1});
  }
  if (FBrushStyle != bsSolid) {
    c->Brush()->SetStyle(FBrushStyle);
    c->Brush()->SetColor(FFrame->Color());
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    // Rectangle also draws an outline; in the fill colour, or white without one, it does not show
    // up as a border around the pattern.
    c->Pen()->SetColor(FColor == clNone ? TColor(0xFFFFFF) : FColor);
    // Rectangle leaves out its right and bottom edge, hence the + 1. The brush is set back to
    // solid afterwards, so the pattern does not leak into what is painted next.
    c->Rectangle(FX, FY, FX1 + 1, FY1 + 1);
    c->Brush()->SetStyle(bsSolid);
  }
}

namespace {
constexpr int kMaxLineWidth = 4096;
constexpr int kMaxUnderlines = 10000;
}  // namespace

void TfrxView::DrawLineOfWidth(int AX, int AY, int AX1, int AY1, int W) {
  if (W == 0) W = 1;
  // No device is thicker than this; a malformed width must not turn into a billion lines.
  W = std::clamp(W, -kMaxLineWidth, kMaxLineWidth);
  const bool horizontal = std::abs(AX1 - AX) > std::abs(AY1 - AY);
  // Thickness comes from parallel lines around the given one: W = 3 runs from -1 to 1, W = 4 from
  // -2 to 1. The lines are shifted across the main direction, vertically for a mostly horizontal
  // line and sideways otherwise. A negative W gives an empty range and draws nothing.
  for (int i = -(W / 2); i <= W - 1 - (W / 2); ++i) {
    if (horizontal) {
      FCanvas->MoveTo(AX, AY + i);
      FCanvas->LineTo(AX1, AY1 + i);
    } else {
      FCanvas->MoveTo(AX + i, AY);
      FCanvas->LineTo(AX1 + i, AY1);
    }
  }
}

void TfrxView::PaintFrame() {
  TCanvas* c = FCanvas;
  TfrxFrame* f = FFrame.get();
  if (f->DropShadow()) {
    // The shadow's width comes from its parallel one-pixel lines, not from the pen that
    // the object drawn before left on the canvas.
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(f->ShadowColor());
    // With s = 4 the right strip is centred on FX1 + 2 and covers FX1 to FX1 + 3, just outside the
    // reduced box. It starts s below the top, and the lower strip starts t to the right, so the
    // shadow appears to fall to the lower right.
    const int s = frxRoundPixels(f->ShadowWidth() * FScaleX);
    DrawLineOfWidth(FX1 + s / 2, FY + s, FX1 + s / 2, FY1, s);
    const int t = frxRoundPixels(f->ShadowWidth() * FScaleY);
    DrawLineOfWidth(FX + t, FY1 + t / 2, FX1 + t, FY1 + t / 2, t);
  }
  const TfrxFrameTypes typ = f->Typ();
  // The shadow is already drawn at this point, so a view without frame lines can still have one.
  if (typ.Empty() || f->Color() == clNone || f->Width() == 0) return;

  const int w = FFrameWidth;
  c->Pen()->SetColor(f->Color());
  c->Pen()->SetMode(pmCopy);
  // Solid and double lines use a pen of the full width. Dashed and dotted pens keep their pattern
  // at width 1 only, so their thickness comes from DrawLineOfWidth in the default case below.
  if (f->Style() == fsSolid || f->Style() == fsDouble) {
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(w);
  } else {
    c->Pen()->SetStyle(static_cast<TPenStyle>(f->Style()));
    c->Pen()->SetWidth(1);
  }
  c->Brush()->SetStyle(bsSolid);
  if (f->Style() != fsSolid) {
    if (FColor == clNone) c->Brush()->SetStyle(bsClear);
    else c->Brush()->SetColor(FColor);
  }

  auto line = [c](int ax, int ay, int bx, int by) {
    c->MoveTo(ax, ay);
    c->LineTo(bx, by);
  };
  // One side from (ax, ay) to (bx, by); across = the unit step away from the box's
  // inside (-1 for left/top, the first line of a double frame lies there), framedStart and
  // framedEnd = whether the neighbouring sides are framed.
  auto side = [&](int ax, int ay, int bx, int by, bool vertical, bool leftOrTop, bool framedStart, bool framedEnd) {
    switch (f->Style()) {
      case fsSolid:
        line(ax, ay, bx, by);
        break;
      case fsDouble: {
        // A double frame is three strips, each w wide: outer line, middle, inner line. For a left
        // side with w = 2 and framed neighbours the outer line runs at FX - 2 from FY - 2 to FY1 +
        // 2, the inner one at FX + 2 from FY + 2 to FY1 - 2, so both meet the adjoining sides at
        // the corners. An unframed neighbour makes a or b zero, and that end is not adjusted.
        const int a = framedStart ? w : 0, b = framedEnd ? w : 0;
        // The outer line of left and top sides is lengthened, the inner shortened; the
        // other way round for right and bottom.
        const int g1 = leftOrTop ? 1 : -1;
        if (vertical) {
          line(ax - w, ay - g1 * a, bx - w, by + g1 * b);
          // The middle strip is painted in the fill colour, so that nothing beneath the view shows
          // between the two lines. The pen must get the frame colour back before the second line.
          if (FColor != clNone) {
            c->Pen()->SetColor(FColor);
            line(ax, ay, bx, by);
            c->Pen()->SetColor(f->Color());
          }
          line(ax + w, ay + g1 * a, bx + w, by - g1 * b);
        } else {
          line(ax - g1 * a, ay - w, bx + g1 * b, by - w);
          if (FColor != clNone) {
            c->Pen()->SetColor(FColor);
            line(ax, ay, bx, by);
            c->Pen()->SetColor(f->Color());
          }
          line(ax + g1 * a, ay + w, bx - g1 * b, by + w);
        }
        break;
      }
      default:
        DrawLineOfWidth(ax, ay, bx, by, w);
        break;
    }
  };
  const bool l = typ.Contains(ftLeft), r = typ.Contains(ftRight), t = typ.Contains(ftTop),
             b = typ.Contains(ftBottom);
  if (l) side(FX, FY, FX, FY1, true, true, t, b);
  if (r) side(FX1, FY, FX1, FY1, true, false, t, b);
  if (t) side(FX, FY, FX1, FY, false, true, l, r);
  // LineTo leaves out its end point. With a one-pixel pen that would leave the lower right corner
  // open, so the bottom line runs one pixel further.
  if (b) side(FX, FY1, w == 1 ? FX1 + 1 : FX1, FY1, false, false, l, r);
}

String TfrxView::ExpandBrackets(const String& Text) {
  TfrxReport* report = Report();
  // Without a report there is nothing to calculate with, and the text stays as designed. The
  // brackets are fixed here; the delimiters that a memo can choose do not apply to TagStr and URL.
  if (report == nullptr || Text.find('[') == String::npos) return Text;
  return ExpandExpressions(Text, "[", "]", [report](const String& e) { return VarToStr(report->Calc(e)); });
}

void TfrxView::BeforePrint() {
  TfrxReportComponent::BeforePrint();
  // GetData overwrites both texts with their expanded form. Without this copy the next record
  // would find the values of the previous one instead of the expressions.
  FSavedTagStr = FTagStr;
  FSavedURL = FURL;
}

void TfrxView::GetData() {
  TfrxReportComponent::GetData();
  FTagStr = ExpandBrackets(FTagStr);
  FURL = ExpandBrackets(FURL);
}

void TfrxView::AfterPrint() {
  TfrxReportComponent::AfterPrint();
  FTagStr = FSavedTagStr;
  FURL = FSavedURL;
}

String TfrxView::Diff(TfrxComponent* Template) {
  String s = TfrxReportComponent::Diff(Template);
  auto* t = dynamic_cast<TfrxView*>(Template);
  // A template that is no view offers nothing to compare with, so only the inherited part is
  // returned.
  if (t == nullptr) return s;
  // Enumerations go out as ordinal numbers, so the order of their values is part of the stored
  // form and must not be rearranged.
  if (FBrushStyle != t->FBrushStyle) s += Quoted("BrushStyle", IntToStr(FBrushStyle));
  if (FAlign != t->FAlign) s += Quoted("Align", IntToStr(FAlign));
  if (FColor != t->FColor) s += Quoted("Color", IntToStr(FColor));
  TfrxFrame* f = FFrame.get();
  TfrxFrame* tf = t->FFrame.get();
  if (f->Color() != tf->Color()) s += Quoted("Frame.Color", IntToStr(f->Color()));
  if (f->DropShadow() != tf->DropShadow()) s += Quoted("Frame.DropShadow", BoolText(f->DropShadow()));
  if (f->ShadowColor() != tf->ShadowColor()) s += Quoted("Frame.ShadowColor", IntToStr(f->ShadowColor()));
  if (frxFloatDiffers(f->ShadowWidth(), tf->ShadowWidth()))
    s += Quoted("Frame.ShadowWidth", FloatToStr(f->ShadowWidth()));
  if (f->Style() != tf->Style()) s += Quoted("Frame.Style", IntToStr(f->Style()));
  if (f->Typ() != tf->Typ()) s += Quoted("Frame.Typ", IntToStr(static_cast<Int64>(f->Typ().ToInt())));
  if (frxFloatDiffers(f->Width(), tf->Width())) s += Quoted("Frame.Width", FloatToStr(f->Width()));
  if (FCursor != t->FCursor) s += Quoted("Cursor", IntToStr(FCursor));
  if (FPrintable != t->FPrintable) s += Quoted("Printable", BoolText(FPrintable));
  if (FTagStr != t->FTagStr) s += Quoted("TagStr", EscapeXMLText(FTagStr));
  if (FURL != t->FURL) s += Quoted("URL", EscapeXMLText(FURL));
  return s;
}

// ---------------- TfrxHighlight, TfrxFormat ----------------

TfrxHighlight::TfrxHighlight() : FFont(std::make_unique<TFont>()) {
  FFont->SetName("Arial");
  FFont->SetPixelsPerInch(96);
  FFont->SetSize(10);
  FFont->SetColor(clRed);
  FFont->SetCharset(1);
}

TfrxHighlight::~TfrxHighlight() = default;

void TfrxHighlight::Assign(TPersistent* Source) {
  if (auto* h = dynamic_cast<TfrxHighlight*>(Source)) {
    FFont->Assign(h->FFont.get());
    // Whether the highlight is active is not copied: it belongs to the record being printed, and
    // GetData of the memo works it out anew.
    FColor = h->FColor;
    FCondition = h->FCondition;
  }
}

void TfrxHighlight::SetFont(TFont* Value) { FFont->Assign(Value); }

void TfrxFormat::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TfrxFormat*>(Source)) {
    FDecimalSeparator = f->FDecimalSeparator;
    FFormatStr = f->FFormatStr;
    FKind = f->FKind;
  }
}

// ---------------- TfrxCustomMemoView ----------------

namespace {

// Puts a view's fill colour back when the highlight replaced it.
class TColorKeeper {
public:
  // Remembers the colour at the moment of construction, so the object must exist before
  // SetDrawParams is called, which may put the highlight's colour into the view. The destructor
  // restores it on an exception as well. The view has to outlive the keeper.
  explicit TColorKeeper(TfrxView* V) : FV(V), FColor(V->Color()) {}
  ~TColorKeeper() { FV->SetColor(FColor); }
  TColorKeeper(const TColorKeeper&) = delete;
  TColorKeeper& operator=(const TColorKeeper&) = delete;

private:
  TfrxView* FV;
  TColor FColor;
};

bool IsZeroNumber(const Variant& V) {
  // Texts do not count as numbers, so a text "0" still prints when zeros are hidden. Other types
  // that cannot be converted to a number count as not zero.
  if (V.IsNull() || V.IsEmpty() || VarIsStr(V)) return false;
  try {
    return V.AsDouble() == 0;
  } catch (const Exception&) {
    return false;
  }
}

// Position (0-based) of Needle in Text, letter case ignored; npos when absent.
size_t FindNoCase(const String& Text, const String& Needle) {
  // Callers use the position in the original Text, which holds as long as changing the case keeps
  // the byte length.
  return UpperCase(Text).find(UpperCase(Needle));
}

}  // namespace

TfrxCustomMemoView::TfrxCustomMemoView(TComponent* AOwner)
    : TfrxStretcheable(AOwner),
      FDisplayFormat(std::make_unique<TfrxFormat>()),
      FHighlight(std::make_unique<TfrxHighlight>()),
      FMemo(std::make_unique<TStringList>()),
      FLastValue(Variant::NullValue()) {
  SetParentFont(true);
  FStoreWhole = false;
}

TfrxCustomMemoView::~TfrxCustomMemoView() = default;

void TfrxCustomMemoView::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxStretcheable::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFlowTo) FFlowTo = nullptr;
}

void TfrxCustomMemoView::SetFlowTo(TfrxCustomMemoView* Value) {
  // Same pairing as for the dataset: the target must announce its destruction, so that
  // Notification can clear FFlowTo before GetData writes to it again.
  if (FFlowTo != nullptr) FFlowTo->RemoveFreeNotification(this);
  FFlowTo = Value;
  if (FFlowTo != nullptr) FFlowTo->FreeNotification(this);
}

void TfrxCustomMemoView::SetDisplayFormat(TfrxFormat* Value) { FDisplayFormat->Assign(Value); }
void TfrxCustomMemoView::SetHighlight(TfrxHighlight* Value) { FHighlight->Assign(Value); }
TStrings* TfrxCustomMemoView::Memo() const { return FMemo.get(); }
void TfrxCustomMemoView::SetMemo(TStrings* Value) { FMemo->Assign(Value); }

String TfrxCustomMemoView::Text() const { return FMemo->Text(); }
void TfrxCustomMemoView::SetText(const String& Value) { FMemo->SetText(Value); }

void TfrxCustomMemoView::SetStyle(const String& Value) {
  FStyle = Value;
  // The name is kept even when there is no report yet or the report has no such style; the looks
  // of the view then stay as they are, because ApplyStyle ignores null.
  if (TfrxReport* report = Report()) ApplyStyle(report->Styles()->Find(Value));
}

void TfrxCustomMemoView::ApplyStyle(TfrxStyleItem* Style) {
  if (Style == nullptr) return;
  SetColor(Style->Color());
  SetFont(Style->Font());
  SetFrame(Style->Frame());
}

String TfrxCustomMemoView::GetDescription() { return frxResString("obText"); }
String TfrxSysMemoView::GetDescription() { return frxResString("obSysText"); }

TfrxDrawText* TfrxCustomMemoView::DrawText() const {
  TfrxReport* report = Report();
  // The layout object belongs to the report, or is the common one for a view outside a report. It
  // holds the settings of whoever used it last, so callers have to lock it and set font, options
  // and dimensions before they ask it for anything.
  return report != nullptr ? report->DrawText() : frxDrawText();
}

// Measuring and drawing both take the font from here. If only one of them used the highlight's
// font, the calculated height would not fit the text that is drawn.
TFont* TfrxCustomMemoView::LayoutFont() const { return FHighlight->Active() ? FHighlight->Font() : Font(); }

void TfrxCustomMemoView::SetLayoutParams(TfrxDrawText* Layout) {
  Layout->SetFont(LayoutFont());
  Layout->SetOptions(FWordWrap, FAllowHTMLTags, FRTLReading, FWordBreak, FRotation);
  Layout->SetGaps(FParagraphGap, FCharSpacing, FLineSpacing);
}

double TfrxCustomMemoView::WidthAllowance() const {
  const TfrxFrame* f = Frame();
  // This is the part of the width that text cannot use, and it has to mirror the margins that
  // PrepareDraw takes off. With GapX 2 and a frame of width 1 at left and right it is 4 + 0 + 0.5
  // = 4.5. A frame line is centred on the box edge, so about half of its width reaches inside.
  double a = 2 * FGapX;
  if (f->Typ().Contains(ftLeft)) a += (f->Width() - 1) / 2;
  if (f->Typ().Contains(ftRight)) a += f->Width() / 2;
  if (f->DropShadow()) a += f->ShadowWidth();
  return a;
}

double TfrxCustomMemoView::HeightAllowance() const {
  const TfrxFrame* f = Frame();
  double a = 2 * FGapY;
  if (f->Typ().Contains(ftTop)) a += (f->Width() - 1) / 2;
  if (f->Typ().Contains(ftBottom)) a += f->Width() / 2;
  if (f->DropShadow()) a += f->ShadowWidth();
  return a;
}

void TfrxCustomMemoView::PrepareDraw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  TfrxStretcheable::PrepareDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  // Gaps and frame halves are scaled and rounded one by one and then taken off the pixel box. With
  // w = 4 and scale 1 the left side loses 2 for the frame (1.5 rounded) besides the gap, the right
  // side 2. Right and bottom get + 1 because a rectangle does not include those edges.
  const int gx = frxRoundPixels(ScaleX * FGapX), gy = frxRoundPixels(ScaleY * FGapY);
  const double w = Frame()->Width();
  const TfrxFrameTypes typ = Frame()->Typ();
  FTextRect.Left = FX + gx + (typ.Contains(ftLeft) ? frxRoundPixels((ScaleX * w - 1) / 2) : 0);
  FTextRect.Top = FY + gy + (typ.Contains(ftTop) ? frxRoundPixels((ScaleY * w - 1) / 2) : 0);
  FTextRect.Right = FX1 - gx + 1 - (typ.Contains(ftRight) ? frxRoundPixels(ScaleX * w / 2) : 0);
  FTextRect.Bottom = FY1 - gy + 1 - (typ.Contains(ftBottom) ? frxRoundPixels(ScaleY * w / 2) : 0);
}

void TfrxCustomMemoView::SetDrawParams(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX,
                                       double OffsetY) {
  TfrxDrawText* d = DrawText();
  // This changes the view's own colour, so that the fill is painted with it; the callers hold a
  // TColorKeeper to undo it.
  if (FHighlight->Active()) SetColor(FHighlight->Color());
  SetLayoutParams(d);
  if (FAutoWidth && !IsDesigning()) {
    // A box of 10000 by 10000 leaves room for lines to run to their natural width, which CalcWidth
    // then reports.
    const TRect box{0, 0, 10000, 10000};
    d->SetDimensions(box, box, 1, 1);
    d->WrapLines(FMemo.get());
    const double oldWidth = Width();
    SetWidth(d->CalcWidth() + WidthAllowance());
    // The aligned edge stays in place while the width changes. With Left 100, Width 80 and a new
    // width of 50, right alignment moves Left to 130 and centring to 115; left alignment leaves it
    // at 100.
    if (FHAlign == haRight) SetLeft(Left() + oldWidth - Width());
    else if (FHAlign == haCenter) SetLeft(Left() + (oldWidth - Width()) / 2);
    // The new size can affect how the parent places its aligned children, so they are arranged
    // again before coordinates are prepared.
    if (Parent() != nullptr) Parent()->ApplyChildAlign();
  }
  // The layout wants both rectangles, the scaled one for the device and the one at scale 1.
  // PrepareDraw writes to the same fields each time, so the first result is copied before the
  // second call. Afterwards the view's pixel fields hold scale 1 values, and painting needs
  // another PrepareDraw, which the inherited Draw performs.
  PrepareDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  const TRect scaled = FTextRect;
  PrepareDraw(Canvas, 1, 1, 0, 0);
  d->SetDimensions(FTextRect, scaled, ScaleX, ScaleY);
  d->WrapLines(FMemo.get());
}

void TfrxCustomMemoView::Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  // When printing, the page total is filled in as late as possible, right before the layout. In
  // the designer a bound view shows its source instead, for example [Orders."Price"].
  if (!IsDesigning()) ReplaceTotalPages();
  else if (IsDataField())
    SetText("[" + DataSet()->UserName() + ".\"" + DataField() + "\"]");
  // The order matters: the colour is remembered before SetDrawParams can replace it, and the lock
  // is held until DrawOnCanvas, because the wrapped lines wait in the shared layout object in the
  // meantime.
  TColorKeeper color(this);
  TfrxDrawText* d = DrawText();
  TDrawTextLock lock(d);
  SetDrawParams(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  TfrxStretcheable::Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  if (FUnderlines && FRotation == 0) {
    Canvas->Pen()->SetColor(Frame()->Color());
    Canvas->Pen()->SetWidth(FFrameWidth);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetMode(pmCopy);
    const double step = d->LineHeight() * ScaleY;
    // Rules below the visible part of the canvas would draw nothing, and no page holds
    // more lines than the cap (a malformed height must not draw millions).
    const int bottom = std::min(FY1, Canvas->ClipRect().Bottom);
    for (int k = 1; step > 0 && k <= kMaxUnderlines; ++k) {
      // The position is computed from k instead of being summed up, so rounding errors do not
      // grow: a step of 15.4 puts the rules 15, 31 and 46 pixels below FY. The condition step > 0
      // keeps a line height of zero from drawing one rule over and over.
      const int y = frxRoundPixels(FY + k * step);
      if (y >= bottom) break;
      Canvas->MoveTo(FX, y);
      Canvas->LineTo(FX1, y);
    }
  }
  d->DrawOnCanvas(Canvas, FHAlign, FVAlign);
}

double TfrxCustomMemoView::CalcHeight() {
  TfrxDrawText* d = DrawText();
  TDrawTextLock lock(d);
  SetLayoutParams(d);
  // With automatic width the text is not bound to the box, so the height is measured without
  // wrapping to it. Otherwise the text rectangle at scale 1 sets the line breaks, which makes the
  // height independent of the zoom.
  if (FAutoWidth) {
    const TRect box{0, 0, 10000, 10000};
    d->SetDimensions(box, box, 1, 1);
  } else {
    PrepareDraw(FCanvas, 1, 1, 0, 0);
    d->SetDimensions(FTextRect, FTextRect, 1, 1);
  }
  d->WrapLines(FMemo.get());
  // The height of the wrapped text plus gaps, frame and shadow, as a whole number. It measures
  // what the memo holds now, so it describes the printed text only after GetData.
  return frxRoundPixels(d->CalcHeight() + HeightAllowance());
}

double TfrxCustomMemoView::CalcWidth() {
  TfrxDrawText* d = DrawText();
  TDrawTextLock lock(d);
  SetLayoutParams(d);
  // The width is measured in the large box, so the current width of the view has no influence on
  // the result.
  const TRect box{0, 0, 10000, 10000};
  d->SetDimensions(box, box, 1, 1);
  d->WrapLines(FMemo.get());
  return frxRoundPixels(d->CalcWidth() + WidthAllowance());
}

// Begins a split: FPartMemo holds the text still to be placed. NextSplitPart then takes one
// portion from it per call, and calling it without this step would work on the remains of an
// earlier split.
void TfrxCustomMemoView::StartSplit() { FPartMemo = FMemo->Text(); }

double TfrxCustomMemoView::NextSplitPart() {
  TfrxDrawText* d = DrawText();
  TDrawTextLock lock(d);
  TColorKeeper color(this);
  // The waiting text becomes the memo and is laid out in the view's present size. What does not
  // fit goes back to FPartMemo for the next call, and the memo keeps the part that fits, ready to
  // be drawn.
  FMemo->SetText(FPartMemo);
  SetDrawParams(FCanvas, 1, 1, 0, 0);
  FPartMemo = d->GetRemainingText();
  FMemo->SetText(d->GetFittingText());
  const double space = d->UnusedSpace();
  // The result is the height left unused; when the layout reports zero, the full height of the
  // view is returned instead.
  return space != 0 ? space : Height();
}

String TfrxCustomMemoView::GetOutputText(bool Wrapped) {
  TfrxDrawText* d = DrawText();
  TDrawTextLock lock(d);
  TColorKeeper color(this);
  // SetDrawParams needs a canvas to prepare for. Nothing is painted on this one, so a single pixel
  // is enough.
  TBitmap scratch;
  scratch.SetWidth(1);
  scratch.SetHeight(1);
  SetDrawParams(scratch.Canvas(), 1, 1, 0, 0);
  if (Wrapped) {
    // The lines are joined as the layout broke them, with a line break between them and none after
    // the last.
    TStringList* lines = d->WrappedLines();
    String s;
    for (int i = 0; i < lines->Count(); ++i) {
      if (i > 0) s += "\r\n";
      s += lines->Strings(i);
    }
    return s;
  }
  return d->DeleteTags(FMemo->Text());
}

void TfrxCustomMemoView::ReplaceTotalPages() {
  if (!FAllowExpressions) return;
  String s = FMemo->Text();
  // This is the marker that CalcAndFormat leaves in the text. The total is not known while the
  // data are being read, so the number is put in when the view is drawn.
  const String tag = "[TOTALPAGES#]";
  const size_t at = FindNoCase(s, tag);
  if (at == String::npos) return;
  s.replace(at, tag.size(), IntToStr(FTotalPages));
  FMemo->SetText(s);
}

String TfrxCustomMemoView::GetContentText() {
  // Works on a copy: the memo keeps its tag, and only the returned text carries the number.
  String s = FMemo->Text();
  if (FAllowExpressions) {
    const String tag = "[TOTALPAGES]";
    const size_t at = FindNoCase(s, tag);
    if (at != String::npos) s.replace(at, tag.size(), IntToStr(FTotalPages));
  }
  return s;
}

String TfrxCustomMemoView::FormatData(const Variant& Value, TfrxFormat* Format) {
  if (Format == nullptr) Format = FDisplayFormat.get();
  if (Value.IsNull()) return String();
  try {
    switch (Format->Kind()) {
      case fkNumeric: {
        // A copy of the global settings is changed, so a decimal separator chosen for one view
        // does not affect other output.
        TFormatSettings fs = FormatSettings;
        if (Format->DecimalSeparator().size() == 1) fs.DecimalSeparator = Format->DecimalSeparator()[0];
        const String& f = Format->FormatStr();
        // A format beginning with "#" is a digit picture such as "#,##0.00"; others are of the
        // "%2.2f" kind. The second call needs the leading colons because the parameter Format
        // hides the function of that name.
        if (!f.empty() && f[0] == '#') return FormatFloat(f, Value.AsDouble(), fs);
        return ::Format(f, {Value.AsDouble()}, fs);
      }
      case fkDateTime:
        return FormatDateTime(Format->FormatStr(), Value.AsDateTime());
      case fkBoolean: {
        const String& f = Format->FormatStr();
        const size_t comma = f.find(',');
        const bool isTrue = Value.AsBoolean();
        // "Yes,No" prints "Yes" for true and "No" for false. Without a comma the text stands for
        // true, and false prints nothing.
        if (comma == String::npos) return isTrue ? f : String();
        return isTrue ? f.substr(0, comma) : f.substr(comma + 1);
      }
      case fkText:
        break;
    }
    return VarToStr(Value);
  } catch (const Exception&) {
    // A value that does not fit its format, such as a word under a numeric format, is printed as
    // plain text, and as nothing if even that fails. One unusual record therefore does not stop
    // the report.
    try {
      return VarToStr(Value);
    } catch (const Exception&) {
      return String();
    }
  }
}

String TfrxCustomMemoView::CalcAndFormat(const String& Expr) {
  String expr = Expr;
  std::unique_ptr<TfrxFormat> own;
  TfrxFormat* format = FDisplayFormat.get();
  // An expression can bring its own format after " #". "Price #N%2,2f" is split into the
  // expression "Price", the kind N and the format "%2,2f"; the comma becomes the decimal separator
  // and the format turns into "%2.2f". Such a format replaces the view's display format for this
  // expression only.
  const size_t mark = Expr.find(" #");
  if (mark != String::npos) {
    expr = Expr.substr(0, mark);
    String spec = Expr.substr(mark + 2);
    own = std::make_unique<TfrxFormat>();
    if (!spec.empty()) {
      switch (spec[0]) {
        case 'N': case 'n': own->SetKind(fkNumeric); break;
        case 'D': case 'T': case 'd': case 't': own->SetKind(fkDateTime); break;
        case 'B': case 'b': own->SetKind(fkBoolean); break;
        default: break;
      }
      String f = spec.substr(1, 255);
      if (own->Kind() == fkNumeric) {
        for (char& c : f)
          if (c == ',' || c == '-' || c == '.') {
            own->SetDecimalSeparator(String(1, c));
            c = '.';
          }
      }
      own->SetFormatStr(f);
    }
    format = own.get();
  }
  if (SameText(expr, "TOTALPAGES#")) {
    // The expression yields a marker instead of a number. ExpandExpressions does not look at
    // inserted text again, so the marker survives until ReplaceTotalPages finds it, ignoring case.
    FValue = Variant("[TotalPages#]");
  } else if (TfrxReport* report = Report()) {
    FValue = report->Calc(expr);
  } else {
    FValue = Variant::NullValue();
  }
  // The value itself is tested, not its formatted text: 0.001 under "%2.2f" is not zero and still
  // prints as "0.00".
  if (FHideZeros && IsZeroNumber(FValue)) return String();
  return FormatData(FValue, format);
}

void TfrxCustomMemoView::BeforePrint() {
  TfrxStretcheable::BeforePrint();
  // The memo of a bound view is not saved, because GetData fills it from the field for each record
  // and the designer rebuilds its text in Draw. AfterPrint applies the same condition, and the two
  // must stay in step.
  if (!IsDataField()) FTempMemo = FMemo->Text();
}

void TfrxCustomMemoView::AfterPrint() {
  FSuppressedText.clear();
  if (!IsDataField()) FMemo->SetText(FTempMemo);
  TfrxStretcheable::AfterPrint();
}

void TfrxCustomMemoView::GetData() {
  TfrxStretcheable::GetData();
  TfrxReport* report = Report();
  if (IsDataField()) {
    TfrxDataSet* ds = DataSet();
    // A blob goes straight into the memo as text and skips the formatting. Other fields use the
    // dataset's own display text unless the view has a format of a definite kind.
    if (ds->IsBlobField(DataField())) {
      ds->AssignBlobTo(DataField(), FMemo.get());
    } else {
      FValue = ds->GetValue(DataField());
      String text =
          FDisplayFormat->Kind() != fkText ? FormatData(FValue) : ds->GetDisplayText(DataField());
      if (FHideZeros && IsZeroNumber(FValue)) text.clear();
      FMemo->SetText(text);
    }
  } else if (FAllowExpressions) {
    // The delimiters are stored as one text with a comma between them: "[,]" gives "[" and "]",
    // "<%,%>" gives "<%" and "%>". If either half is missing, the memo is printed without
    // evaluation.
    const size_t comma = FExpressionDelimiters.find(',');
    const String open = FExpressionDelimiters.substr(0, comma);
    const String close = comma == String::npos ? String() : FExpressionDelimiters.substr(comma + 1, 255);
    const String text = FMemo->Text();
    if (!open.empty() && !close.empty() && text.find(open) != String::npos) {
      String s = ExpandExpressions(text, open, close, [this](const String& e) { return CalcAndFormat(e); });
      // The text's own final line break stays; the expansion keeps the rest as it was.
      FMemo->SetText(s);
    }
  }
  // The value is handed to the script before the highlight condition is calculated. With several
  // expressions in the memo it is that of the last one, since each CalcAndFormat overwrites
  // FValue.
  if (report != nullptr) report->SetScriptValue(FValue);
  // The state of the previous record is dropped first, so a view without a condition is not left
  // highlighted.
  FHighlight->SetActive(false);
  if (report != nullptr && !Trim(FHighlight->Condition()).empty()) {
    const Variant cond = report->Calc(FHighlight->Condition());
    try {
      // A null, empty or non-boolean result means no highlight. Calc stands outside the try, so an
      // error in the condition itself still reaches the caller.
      FHighlight->SetActive(!cond.IsNull() && !cond.IsEmpty() && cond.AsBoolean());
    } catch (const Exception&) {
      FHighlight->SetActive(false);
    }
  }
  FSuppressedText.clear();
  // Compares the finished text with the last one printed, so two values that differ only beyond
  // the formatted digits count as repeated. Records "A", "A", "B" print "A", nothing and "B". The
  // suppressed text is kept in FSuppressedText until AfterPrint or the next GetData.
  if (FSuppressRepeated) {
    const String text = FMemo->Text();
    if (!FLastValue.IsNull() && VarToStr(FLastValue) == text) {
      FSuppressedText = text;
      FMemo->Clear();
    } else {
      FLastValue = Variant(text);
    }
  }
  // This comes last because it needs the final text. The part that fits stays here and the rest
  // goes to the linked view, whose expressions are switched off, so that text already expanded is
  // not evaluated a second time.
  if (FFlowTo != nullptr) {
    StartSplit();
    NextSplitPart();
    FFlowTo->SetText(FPartMemo);
    FFlowTo->SetAllowExpressions(false);
  }
}

String TfrxCustomMemoView::Diff(TfrxComponent* Template) {
  String s = TfrxStretcheable::Diff(Template);
  auto* t = dynamic_cast<TfrxCustomMemoView*>(Template);
  if (t == nullptr) return s;
  if (FAutoWidth != t->FAutoWidth) s += Quoted("AutoWidth", BoolText(FAutoWidth));
  if (frxFloatDiffers(FCharSpacing, t->FCharSpacing)) s += Quoted("CharSpacing", FloatToStr(FCharSpacing));
  if (frxFloatDiffers(FGapX, t->FGapX)) s += Quoted("GapX", FloatToStr(FGapX));
  if (frxFloatDiffers(FGapY, t->FGapY)) s += Quoted("GapY", FloatToStr(FGapY));
  if (FHAlign != t->FHAlign) s += Quoted("HAlign", IntToStr(FHAlign));
  if (FHighlight->Active() != t->FHighlight->Active())
    s += Quoted("Highlight.Active", BoolText(FHighlight->Active()));
  if (frxFloatDiffers(FLineSpacing, t->FLineSpacing)) s += Quoted("LineSpacing", FloatToStr(FLineSpacing));
  String text;
  // A single line is written without a line break. Longer texts lose only their final one, so "a",
  // "b" goes out as "a", line break, "b".
  if (FMemo->Count() == 1) {
    text = EscapeXMLText(FMemo->Strings(0));
  } else if (FMemo->Count() > 1) {
    text = FMemo->Text();
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    text = EscapeXMLText(text);
  }
  // The text is written even when it equals the template's, unlike the other attributes here.
  s += Quoted("x", text);
  if (frxFloatDiffers(FParagraphGap, t->FParagraphGap)) s += Quoted("ParagraphGap", FloatToStr(FParagraphGap));
  if (FRotation != t->FRotation) s += Quoted("Rotation", IntToStr(FRotation));
  if (FRTLReading != t->FRTLReading) s += Quoted("RTLReading", BoolText(FRTLReading));
  if (FUnderlines != t->FUnderlines) s += Quoted("Underlines", BoolText(FUnderlines));
  if (FVAlign != t->FVAlign) s += Quoted("VAlign", IntToStr(FVAlign));
  if (FWordWrap != t->FWordWrap) s += Quoted("WordWrap", BoolText(FWordWrap));
  return s;
}

// ---------------- TfrxShapeView ----------------

TfrxShapeView::TfrxShapeView(TComponent* AOwner) : TfrxView(AOwner) { FStoreWhole = false; }

String TfrxShapeView::GetDescription() { return frxResString("obShape"); }

void TfrxShapeView::Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  PrepareDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  TCanvas* c = Canvas;
  TfrxFrame* f = Frame();
  c->Pen()->SetColor(f->Color());
  c->Pen()->SetWidth(FFrameWidth);
  c->Pen()->SetMode(pmCopy);
  // The frame style taken as a pen style by its ordinal: fsDouble (5) is psClear, so a
  // shape with a double frame has no outline.
  c->Pen()->SetStyle(static_cast<TPenStyle>(f->Style()));
  c->Brush()->SetStyle(bsSolid);
  c->Handle()->SetBkMode(OPAQUE);
  // The corner measure is a quarter of the shorter side: a box of 100 by 40 gets 10.
  const int r = std::min(FDX, FDY) / 4;
  auto figure = [&] {
    switch (FShape) {
      case skRectangle:
        c->Rectangle(FX, FY, FX1 + 1, FY1 + 1);
        break;
      case skRoundRectangle:
        c->RoundRect(FX, FY, FX1 + 1, FY1 + 1, r, r);
        break;
      case skEllipse:
        c->Ellipse(FX, FY, FX1 + 1, FY1 + 1);
        break;
      case skTriangle:
        c->Polygon({{FX1, FY1}, {FX, FY1}, {FX + FDX / 2, FY}, {FX1, FY1}});
        break;
      case skDiamond:
        c->Polygon({{FX + FDX / 2, FY}, {FX1, FY + FDY / 2}, {FX + FDX / 2, FY1}, {FX, FY + FDY / 2}});
        break;
      case skDiagonal1:
        DrawLineOfWidth(FX, FY1, FX1, FY, FFrameWidth);
        break;
      case skDiagonal2:
        DrawLineOfWidth(FX, FY, FX1, FY1, FFrameWidth);
        break;
    }
  };
  // A patterned shape is drawn twice, first filled with its colour if it has one, then with the
  // pattern in the frame colour. A plain shape needs one pass, and with clNone its inside stays
  // transparent.
  if (BrushStyle() != bsSolid) {
    if (Color() != clNone) {
      c->Brush()->SetColor(Color());
      figure();
    }
    c->Brush()->SetStyle(BrushStyle());
    c->Brush()->SetColor(f->Color());
    figure();
  } else {
    if (Color() == clNone) c->Brush()->SetStyle(bsClear);
    else c->Brush()->SetColor(Color());
    figure();
  }
}

String TfrxShapeView::Diff(TfrxComponent* Template) {
  String s = TfrxView::Diff(Template);
  auto* t = dynamic_cast<TfrxShapeView*>(Template);
  if (t != nullptr && FShape != t->FShape) s += Quoted("Shape", IntToStr(FShape));
  return s;
}

// ---------------- line views ----------------

TfrxCustomLineView::TfrxCustomLineView(TComponent* AOwner) : TfrxStretcheable(AOwner) { FStoreWhole = false; }

String TfrxLineView::GetDescription() { return frxResString("obLine"); }

void TfrxCustomLineView::Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  TfrxFrame* f = Frame();
  if (!FDiagonal) {
    TfrxFrameTypes typ;
    if (Width() <= Height()) {
      SetWidth(0);
      typ.Include(ftLeft);
    } else {
      SetHeight(0);
      typ.Include(ftTop);
    }
    f->SetTyp(typ);
  }
  PrepareDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  if (!FDiagonal) {
    PaintFrame();
    return;
  }
  if (f->Color() == clNone || f->Width() == 0) return;
  if (Color() == clNone) {
    Canvas->Brush()->SetStyle(bsClear);
  } else {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color());
  }
  Canvas->Pen()->SetColor(f->Color());
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetMode(pmCopy);
  // As ordinals, the double frame style coincides with the invisible pen, so it is turned into a
  // solid line here. The pen stays one pixel wide because DrawLineOfWidth supplies the thickness.
  Canvas->Pen()->SetStyle(f->Style() == fsDouble ? psSolid : static_cast<TPenStyle>(f->Style()));
  DrawLineOfWidth(FX, FY, FX1, FY1, FFrameWidth);
}

// ---------------- TfrxPictureView ----------------

TfrxPictureView::TfrxPictureView(TComponent* AOwner) : TfrxView(AOwner), FPicture(std::make_unique<TPicture>()) {
  FStoreWhole = false;
  SetColor(0xFFFFFF);
  // Any change to the picture comes back to the view, which then adjusts its size and notes that
  // the picture must be stored.
  FPicture->SetOnChange([this](TObject*) { PictureChangedHandler(); });
}

// The handler refers to this view, so it is detached before the members are taken down; a late
// notice from the picture would otherwise reach a half-destroyed object.
TfrxPictureView::~TfrxPictureView() { FPicture->SetOnChange(nullptr); }

String TfrxPictureView::GetDescription() { return frxResString("obPicture"); }

void TfrxPictureView::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TfrxPictureView::SetAutoSize(bool Value) {
  FAutoSize = Value;
  // Without a usable picture the size is left alone, so the view keeps its designed box until one
  // is loaded.
  if (FAutoSize && FPicture->Graphic() != nullptr && !FPicture->Graphic()->Empty()) {
    FWidth = FPicture->Width();
    FHeight = FPicture->Height();
  }
}

void TfrxPictureView::PictureChangedHandler() {
  // Setting the flag to its own value applies the size of the new picture when automatic sizing is
  // on, and does nothing otherwise.
  SetAutoSize(FAutoSize);
  FPictureChanged = true;
}

void TfrxPictureView::Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  PrepareDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  PaintFill();
  TRect r{FX, FY, FX1, FY1};
  TGraphic* g = FPicture->Graphic();
  if (g != nullptr && !g->Empty()) {
    const int pw = FPicture->Width(), ph = FPicture->Height();
    if (FStretched) {
      if (FKeepAspectRatio) {
        // The smaller of the two factors decides, so the picture fits both ways. A 100 by 100
        // picture in a box of 200 by 100 has kx = 2 and ky = 1, becomes 100 wide, and when centred
        // gets a margin of 50 at the left.
        const double kx = static_cast<double>(FDX) / pw, ky = static_cast<double>(FDY) / ph;
        if (ky > kx) r.Bottom = r.Top + frxRoundPixels(ph * kx);
        else r.Right = r.Left + frxRoundPixels(pw * ky);
        if (FCenter) {
          const int mx = (FDX + r.Left - r.Right) / 2, my = (FDY + r.Top - r.Bottom) / 2;
          r = TRect{r.Left + mx, r.Top + my, r.Right + mx, r.Bottom + my};
        }
      }
    } else {
      if (FCenter) {
        // An unstretched picture keeps its own size times the scale. If it is larger than the box
        // the margins are negative, and it extends past both sides.
        const int mx = (FDX - frxRoundPixels(ScaleX * pw)) / 2, my = (FDY - frxRoundPixels(ScaleY * ph)) / 2;
        r.Left += mx;
        r.Top += my;
      }
      r.Right = r.Left + frxRoundPixels(ScaleX * pw);
      r.Bottom = r.Top + frxRoundPixels(ScaleY * ph);
    }
    Canvas->StretchDraw(r, g);
  } else if (IsDesigning()) {
    // An empty picture view is invisible in print, apart from fill and frame. The designer shows a
    // small picture and a caption, so that the object can be found.
    Canvas->Font()->SetName("Tahoma");
    Canvas->Font()->SetSize(8);
    Canvas->Font()->SetStyle(TFontStyles{});
    Canvas->Font()->SetColor(clBlack);
    Canvas->Font()->SetCharset(1);
    Canvas->TextRect(r, FX + 20, FY + 3, frxResString("obPicture"));
    // Made on the first use and kept for the rest of the program, since the same picture serves
    // every empty view.
    static const std::unique_ptr<TBitmap> empty = frxEmptyPictureBitmap();
    Canvas->Draw(FX + 1, FY + 2, empty.get());
  }
  PaintFrame();
}

bool TfrxPictureView::LoadPictureFromStream(TStream* Stream) {
  const Int64 size = Stream->Size();
  String bytes(static_cast<size_t>(size), '\0');
  Stream->SetPosition(0);
  if (size > 0) Stream->ReadBuffer(bytes.data(), size);
  if (bytes.empty()) {
    // An empty blob is a valid "no picture" and counts as success. The result false is reserved
    // for bytes whose format is not recognised.
    FPicture->SetGraphic(nullptr);
    return true;
  }
  size_t start = 0;
  auto word = [&](size_t at) {
    // Puts two bytes together with the low one first, whatever the byte order of the machine.
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  // Blobs written by some database tools carry an 8-byte header: 1, $0100, data size.
  if (bytes.size() >= 8 && word(0) == 1 && word(2) == 0x0100) {
    const std::uint64_t len = word(4) | static_cast<std::uint64_t>(word(6)) << 16;
    // The header is skipped only if its size field matches the rest exactly, for example 1000 in a
    // blob of 1008 bytes. Data that merely begin with the same bytes are passed on whole.
    if (len + 8 == bytes.size()) start = 8;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data()) + start;
  // The format is recognised from the bytes themselves, so neither a file name nor a field type is
  // needed.
  TClass kind = TPicture::SniffGraphicClass(data, bytes.size() - start);
  if (kind == nullptr) {
    FPicture->SetGraphic(nullptr);
    return false;
  }
  std::unique_ptr<TGraphic> g(CreateAs<TGraphic>(kind));
  g->LoadFromBytes(data, bytes.size() - start);
  // The graphic is still owned here and is freed on return, so the picture has to work with a copy
  // of its own.
  FPicture->SetGraphic(g.get());
  return true;
}

void TfrxPictureView::GetData() {
  TfrxView::GetData();
  // A field that is not a blob leaves the designed picture in place.
  if (!IsDataField() || !DataSet()->IsBlobField(DataField())) return;
  TMemoryStream blob;
  DataSet()->AssignBlobTo(DataField(), &blob);
  // Bytes of no known picture format print as an empty picture; a picture of a known
  // format that fails to load is reported, and the run with it.
  String error;
  try {
    LoadPictureFromStream(&blob);
  } catch (const Exception& e) {
    // A failed load must not leave the picture of the previous record in the view, so it is
    // cleared. The message is kept and reported below together with the view's name.
    FPicture->SetGraphic(nullptr);
    error = e.Message();
  }
  if (!error.empty())
    if (TfrxReport* report = Report()) report->Errors()->Add(Name() + ": " + error);
}

// Files written before the picture was stored as Picture.PropData kept it in the view's
// own PropData under this name; they still load.
bool TfrxPictureView::ReadDefinedProperty(const String& Name, TfrxPropDataReader& Reader) {
  // Other names go to the inherited reader, so its stored properties keep loading.
  if (Name != "Picture.Data") return TfrxView::ReadDefinedProperty(Name, Reader);
  frxSetPictureData(FPicture.get(), Reader.ReadBinary());
  return true;
}

String TfrxPictureView::Diff(TfrxComponent* Template) {
  String s;
  // Picture data can be large, so they are written only after the picture has changed. They are
  // wrapped as a property "Data" and then turned into hexadecimal, which can stand in an XML
  // attribute without escaping.
  if (FPictureChanged) {
    // The picture's own property data, as a report file stores the Picture property.
    const String data = frxPictureData(FPicture.get());
    if (!data.empty()) {
      TfrxPropDataWriter writer;
      writer.WritePropName("Data");
      writer.WriteBinary(data);
      s += " Picture.PropData=\"" + BinToHex(writer.Data()) + "\"";
    }
  }
  return s + " " + TfrxComponent::Diff(Template);
}
