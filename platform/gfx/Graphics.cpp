/*
 * Keeps font, pen and brush settings and draws with them on a device context through a canvas. A
 * setting that changes ends in Changed, and the handler the canvas installed there only clears a
 * validity flag. RequiredState later selects whatever is stale, so several changes in a row cost
 * one selection. LogFont, LogPen and LogBrush build the plain records the context takes. Drawing
 * methods such as LineTo run Changing, RequiredState, the context's own call and Changed in that
 * order; RequiredState has to come before FHandle is used directly, because it also obtains the
 * handle.
 */
#include "platform/gfx/Graphics.h"

#include <climits>
#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"

TRAVEL_IMPLEMENT_CLASS(TGraphicsObject, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TFont, TGraphicsObject)
TRAVEL_IMPLEMENT_CLASS(TPen, TGraphicsObject)
TRAVEL_IMPLEMENT_CLASS(TBrush, TGraphicsObject)
TRAVEL_IMPLEMENT_CLASS(TCanvas, TPersistent)

TRAVEL_DECLARE_TYPEINFO(TFontStyle);
TRAVEL_DECLARE_TYPEINFO(TFontStyles);
TRAVEL_DECLARE_TYPEINFO(TFontPitch);
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TFontStyles, TFontStyle)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TFontPitch, "fpDefault", "fpVariable", "fpFixed")

const TTypeInfo* TypeInfoTColor() {
  // The range takes in negative values too, such as the -1 that TCanvas::Pixels returns. Being
  // static, the record is built once and its address stays valid for the whole run.
  static const TTypeInfo info = OrdinalTypeInfo(tkInteger, "TColor", INT32_MIN, INT32_MAX);
  return &info;
}

// The font's stored properties, as files that keep fonts (report templates) write them:
// the size follows from the height and is not stored itself.
TRAVEL_PUBLISHED(TFont) {
  P.Property("Charset", &TFont::Charset, &TFont::SetCharset);
  P.Property("Color", &TFont::Color, &TFont::SetColor).Type(TypeInfoTColor());
  P.Property("Height", &TFont::Height, &TFont::SetHeight);
  P.Property("Name", &TFont::Name, &TFont::SetName);
  P.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
  P.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
  P.Property("Style", &TFont::Style, &TFont::SetStyle);
}

// Setters call this after storing the new value, so a handler that reads the object back sees the
// new state. Having no handler is fine.
void TGraphicsObject::Changed() {
  if (FOnChange) FOnChange(this);
}

// ---- TFont

TFont::TFont() = default;

// The target keeps its own FPixelsPerInch, so only the height needs converting: a 12 point font at
// 96 dpi (height -16) arrives in a 144 dpi font as -24. The fields are written directly rather
// than through the setters, which gives one notification for the whole copy. A source that is not
// a TFont goes to the base class.
void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    FName = f->FName;
    // A font from another resolution keeps its size in points.
    FHeight = f->FPixelsPerInch == FPixelsPerInch ? f->FHeight : -MulDiv(f->Size(), FPixelsPerInch, 72);
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    FPitch = f->FPitch;
    FOrientation = f->FOrientation;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

// An empty name is ignored, so the font keeps the face it had.
void TFont::SetName(const String& Value) {
  if (Value.empty() || Value == FName) return;
  FName = Value;
  Changed();
}

void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

// The minus sign turns a negative em height into a positive point size: -16 at 96 dpi gives 12. A
// positive height, which means cell height, therefore reads as a negative size.
int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

// The point size is read before FPixelsPerInch changes, because Size divides by it; the other way
// round the height would come back at its old value. Going from 96 to 144 dpi turns height -16
// into 12 points and then into -24. Zero and negative resolutions are refused, which keeps that
// divisor valid.
void TFont::SetPixelsPerInch(int Value) {
  if (Value <= 0 || Value == FPixelsPerInch) return;
  int size = Size();
  FPixelsPerInch = Value;
  FHeight = -MulDiv(size, Value, 72);
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Changed();
}

// Value is in tenths of a degree, as LogFont passes it on unchanged: 900 is a quarter turn
// counter-clockwise.
void TFont::SetOrientation(int Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Changed();
}

TLogFont TFont::LogFont() const {
  TLogFont f;
  f.Height = FHeight;
  f.Escapement = f.Orientation = FOrientation;
  f.Weight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  f.Italic = FStyle.Contains(fsItalic);
  f.Underline = FStyle.Contains(fsUnderline);
  f.StrikeOut = FStyle.Contains(fsStrikeOut);
  f.CharSet = FCharset;
  f.PitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
  f.FaceName = FName;
  return f;
}

// Height is taken as it stands, in pixels of this font's own resolution. Weight shrinks to bold or
// not, so 600 comes back from LogFont as 700 and 500 as 400. The angle is read from Escapement
// alone, and an empty face name keeps the current one.
void TFont::SetLogFont(const TLogFont& Value) {
  FName = Value.FaceName.empty() ? FName : Value.FaceName;
  FHeight = Value.Height;
  FOrientation = Value.Escapement;
  FStyle.Clear();
  if (Value.Weight >= FW_SEMIBOLD) FStyle.Include(fsBold);
  if (Value.Italic) FStyle.Include(fsItalic);
  if (Value.Underline) FStyle.Include(fsUnderline);
  if (Value.StrikeOut) FStyle.Include(fsStrikeOut);
  FCharset = Value.CharSet;
  // The mask keeps the two pitch bits and drops the family bits stored above them.
  FPitch = (Value.PitchAndFamily & 3) == FIXED_PITCH ? fpFixed
           : (Value.PitchAndFamily & 3) == VARIABLE_PITCH ? fpVariable
                                                          : fpDefault;
  Changed();
}

// ---- TPen

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}
// A negative width is ignored; zero is accepted.
void TPen::SetWidth(int Value) {
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  Changed();
}
void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}
void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  Changed();
}

int TPen::Rop2(TPenMode Mode) {
  // Indexed by the mode's ordinal, so the entries must stay in the order of TPenMode, which is not
  // the numeric order of the R2 codes: entry 1 is R2_WHITE, whose value is 16.
  static const int rops[] = {R2_BLACK,      R2_WHITE,       R2_NOP,         R2_NOT,       R2_COPYPEN,  R2_NOTCOPYPEN,
                             R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
                             R2_MASKPEN,    R2_NOTMASKPEN,  R2_XORPEN,      R2_NOTXORPEN};
  return rops[Mode];
}

TLogPen TPen::LogPen() const {
  // Indexed by the style's ordinal, so a new pen style needs an entry at the matching place.
  static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
  return {styles[FStyle], FWidth, ColorToRGB(FColor)};
}

// ---- TBrush

TBrush::~TBrush() = default;

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    FColor = b->FColor;
    FStyle = b->FStyle;
    FBitmap = b->FBitmap;
    // Both brushes now share one block of pixels. That works because SetBitmap builds a new
    // pattern instead of altering the old one.
    FPattern = b->FPattern;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  // A clear brush goes on even when the colour is the same, since the call still has to make it
  // solid.
  if (Value == FColor && FStyle != bsClear) return;
  FColor = Value;
  // Setting a colour on a clear brush makes it solid, as in the original.
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

// The pixels are copied here, so later drawing on the bitmap shows in the brush only after another
// call. For that reason there is no early return for the same pointer. A null or empty bitmap
// removes the pattern, and the brush falls back to its style and colour.
void TBrush::SetBitmap(TBitmap* Value) {
  FBitmap = Value;
  FPattern.reset();
  if (Value && !Value->Empty()) {
    auto p = std::make_shared<TBrushPattern>();
    p->Width = Value->Width();
    p->Height = Value->Height();
    p->Pixels.resize(size_t(p->Width) * p->Height);
    for (int y = 0; y < p->Height; ++y)
      std::copy_n(Value->ScanLine(y), p->Width, p->Pixels.begin() + size_t(y) * p->Width);
    FPattern = std::move(p);
  }
  Changed();
}

// A pattern wins over the style, whatever FStyle says.
TLogBrush TBrush::LogBrush() const {
  TLogBrush b;
  b.Color = ColorToRGB(FColor);
  if (FPattern) {
    b.Style = BS_PATTERN;
    b.Pattern = FPattern;
  } else if (FStyle == bsSolid) {
    b.Style = BS_SOLID;
  } else if (FStyle == bsClear) {
    b.Style = BS_NULL;
  } else {
    b.Style = BS_HATCHED;
    // This relies on the hatch styles following bsHorizontal in the order of the HS_ constants;
    // bsHorizontal itself gives 0, HS_HORIZONTAL.
    b.Hatch = int(FStyle) - int(bsHorizontal);
  }
  return b;
}

// ---- TCanvas

TCanvas::TCanvas() : FFont(new TFont), FPen(new TPen), FBrush(new TBrush) {
  // These handlers are the only link from a changed object to the context; without them
  // RequiredState would go on using the old selection.
  FFont->SetOnChange([this](TObject*) { FFontValid = false; });
  FPen->SetOnChange([this](TObject*) { FPenValid = false; });
  FBrush->SetOnChange([this](TObject*) { FBrushValid = false; });
}

TCanvas::TCanvas(TDeviceContext* Handle) : TCanvas() { SetHandle(Handle); }

TCanvas::~TCanvas() = default;

// CreateHandle gets the chance to supply a context on first use; if there is still none, the call
// throws, so the result is never null.
TDeviceContext* TCanvas::Handle() {
  if (!FHandle) CreateHandle();
  if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
  return FHandle;
}

// A new context knows nothing of the current objects, so all three flags are cleared. The font
// then takes over the context's resolution and keeps its point size. Passing the same handle again
// does nothing; Refresh is the way to force a new selection.
void TCanvas::SetHandle(TDeviceContext* Value) {
  if (Value == FHandle) return;
  FHandle = Value;
  FFontValid = FPenValid = FBrushValid = false;
  if (Value) FFont->SetPixelsPerInch(Value->PixelsPerInch());
}

// Flags are set only after the selection has been made, so an exception on the way leaves the
// object marked stale.
void TCanvas::RequiredState() {
  TDeviceContext* dc = Handle();
  if (!FFontValid) {
    dc->SelectFont(FFont->LogFont());
    dc->SetTextColor(ColorToRGB(FFont->Color()));
    FFontValid = true;
  }
  if (!FPenValid) {
    dc->SelectPen(FPen->LogPen());
    dc->SetROP2(TPen::Rop2(FPen->Mode()));
    FPenValid = true;
  }
  if (!FBrushValid) {
    dc->SelectBrush(FBrush->LogBrush());
    // The brush also decides the background behind text and in the gaps of broken lines: a solid
    // one fills it with its colour, any other leaves it transparent.
    if (FBrush->Style() == bsSolid) {
      dc->SetBkColor(ColorToRGB(FBrush->Color()));
      dc->SetBkMode(OPAQUE);
    } else {
      // The complement sets the top byte as well, and the mask removes it: white 0xFFFFFF becomes
      // 0, not 0xFF000000.
      dc->SetBkColor(~ColorToRGB(FBrush->Color()) & 0xFFFFFF);
      dc->SetBkMode(TRANSPARENT);
    }
    FBrushValid = true;
  }
}

void TCanvas::Refresh() { FFontValid = FPenValid = FBrushValid = false; }

void TCanvas::Changing() {
  if (FOnChanging) FOnChanging(this);
}
void TCanvas::Changed() {
  if (FOnChange) FOnChange(this);
}

TPoint TCanvas::PenPos() { return Handle()->GetCurrentPositionEx(); }

TColor TCanvas::Pixels(int X, int Y) {
  COLORREF c = Handle()->GetPixel(X, Y);
  // The context reports a failed read as CLR_INVALID, which callers see as -1.
  return c == CLR_INVALID ? TColor(-1) : TColor(c);
}

// No RequiredState here: a single pixel needs neither font, pen nor brush, and Handle supplies the
// context.
void TCanvas::SetPixels(int X, int Y, TColor Value) {
  Changing();
  Handle()->SetPixel(X, Y, ColorToRGB(Value));
  Changed();
}

TRect TCanvas::ClipRect() {
  TRect r;
  Handle()->GetClipBox(r);
  return r;
}

// Moving the position draws nothing, so no change events are raised.
void TCanvas::MoveTo(int X, int Y) { Handle()->MoveToEx(X, Y); }

void TCanvas::LineTo(int X, int Y) {
  Changing();
  RequiredState();
  FHandle->LineTo(X, Y);
  Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState();
  FHandle->Rectangle(X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::FillRect(const TRect& R) {
  Changing();
  RequiredState();
  // CurrentBrush is this canvas's brush only because RequiredState has just selected it.
  FHandle->FillRect(R, FHandle->CurrentBrush());
  Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  Changing();
  RequiredState();
  FHandle->FrameRect(R, FHandle->CurrentBrush());
  Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState();
  FHandle->Ellipse(X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  Changing();
  RequiredState();
  FHandle->RoundRect(X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  Changing();
  RequiredState();
  FHandle->Polygon(Points.data(), int(Points.size()));
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  Changing();
  RequiredState();
  FHandle->Polyline(Points.data(), int(Points.size()));
  Changed();
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState();
  FHandle->Arc(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState();
  FHandle->Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState();
  FHandle->Chord(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::TextOut(int X, int Y, const String& Text) {
  Changing();
  RequiredState();
  FHandle->ExtTextOut(X, Y, FTextFlags, nullptr, Text);
  // The position ends at the right edge of the text and the same Y, so a following TextOut at
  // PenPos continues the line.
  MoveTo(X + TextWidth(Text), Y);
  Changed();
}

// Text outside R is cut off, and unlike TextOut no MoveTo follows.
void TCanvas::TextRect(const TRect& R, int X, int Y, const String& Text) {
  Changing();
  RequiredState();
  FHandle->ExtTextOut(X, Y, ETO_CLIPPED | FTextFlags, &R, Text);
  Changed();
}

TSize TCanvas::TextExtent(const String& Text) {
  // The font must be selected first, or the text would be measured in the previous one.
  RequiredState();
  TSize s;
  FHandle->GetTextExtentPoint32(Text, s);
  return s;
}

// A null or empty graphic returns before Changing, so no events are raised for it.
void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState();
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
  Changed();
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState();
  Graphic->Draw(this, R);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  Changing();
  RequiredState();
  // The source canvas may have no handle yet or hold stale objects; this settles both before it is
  // read.
  Canvas->RequiredState();
  FHandle->StretchBlt(Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->Handle(), Source.Left, Source.Top,
                      Source.Width(), Source.Height(), FCopyMode);
  Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->Empty()) return;
  Changing();
  RequiredState();
  COLORREF key = ColorToRGB(Color);
  // Work on the source part at the destination's size.
  TBitmap part(Dest.Width(), Dest.Height());
  // Scaling happens once, here, so that the steps below can work pixel for pixel at the
  // destination's size.
  part.Handle()->StretchBlt(0, 0, Dest.Width(), Dest.Height(), Bitmap->Handle(), Source.Left, Source.Top,
                            Source.Width(), Source.Height(), SRCCOPY);
  FHandle->TransparentBlt(Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), part.Handle(), 0, 0, Dest.Width(),
                          Dest.Height(), key);
  if (FBrush->Style() != bsClear) {
    // A mask that is black where the key colour was, and the brush through it.
    TPixelDC mask(Dest.Width(), Dest.Height(), true);
    std::uint32_t keyPx = RGBToPixel(key);
    for (int y = 0; y < mask.DeviceHeight(); ++y)
      for (int x = 0; x < mask.DeviceWidth(); ++x)
        mask.ScanLine(y)[x] = (part.ScanLine(y)[x] & 0xFFFFFF) == keyPx ? 0u : 0xFFFFFFu;
    FHandle->MaskBlt(Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), nullptr, 0, 0, &mask, 0, 0, PATCOPY);
  }
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& R) {
  Changing();
  RequiredState();
  FHandle->DrawFocusRect(R);
  Changed();
}
