// Script access to the graphics classes: colours, fonts, pens, brushes, canvases and
// pictures.
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Picture.h"
#include "script/fs_iregistrar.h"
#include "script/fs_isysrtti.h"

namespace {

using namespace fsreg;

// Turns a script's number into an enumeration whose values run from 0 to Count - 1. With Count 3,
// 0 to 2 pass while 3 and -1 throw, so no out-of-range value reaches the cast. Count has to be
// kept equal to the number of names in the matching DeclareEnum.
template <class E>
E EnumFromScript(const Variant& V, int Count) {
  int v = Int(V);
  if (v < 0 || v >= Count) throw EfsScriptError("Invalid property value");
  return static_cast<E>(v);
}

}  // namespace

// Declares colours and drawing types first, then the classes. TFont, TPen and TBrush come before
// TCanvas, whose properties use them, and TGraphic before TBitmap and TMetafile, which name it as
// their parent.
void fsRegisterGraphics(TfsScript* S) {
  // The lowest byte is red and the third is blue, as clRed 0x0000FF and clBlue 0xFF0000 show.
  // These literals stay below 2 to the power of 31, so the cast to int below keeps their values.
  const std::pair<const char*, std::uint32_t> colors[] = {
      {"clBlack", 0x000000},      {"clMaroon", 0x000080},    {"clGreen", 0x008000},   {"clOlive", 0x008080},
      {"clNavy", 0x800000},       {"clPurple", 0x800080},    {"clTeal", 0x808000},    {"clGray", 0x808080},
      {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},       {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF},   {"clAqua", 0xFFFF00},    {"clWhite", 0xFFFFFF},
      {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},   {"clCream", 0xF0FBFF},   {"clMedGray", 0xA4A0A0},
      {"clNone", 0x1FFFFFFF},     {"clDefault", 0x20000000}};
  for (const auto& [name, value] : colors) S->DeclareConst(name, "Integer", static_cast<int>(value));
  // These are indexes of system colours and not colours themselves. The numbering has a gap: 25
  // has no name, and clHotLight follows clInfoBk with 26.
  const std::pair<const char*, int> system[] = {
      {"clScrollBar", 0},          {"clBackground", 1},
      {"clActiveCaption", 2},      {"clInactiveCaption", 3},
      {"clMenu", 4},               {"clWindow", 5},
      {"clWindowFrame", 6},        {"clMenuText", 7},
      {"clWindowText", 8},         {"clCaptionText", 9},
      {"clActiveBorder", 10},      {"clInactiveBorder", 11},
      {"clAppWorkSpace", 12},      {"clHighlight", 13},
      {"clHighlightText", 14},     {"clBtnFace", 15},
      {"clBtnShadow", 16},         {"clGrayText", 17},
      {"clBtnText", 18},           {"clInactiveCaptionText", 19},
      {"clBtnHighlight", 20},      {"cl3DDkShadow", 21},
      {"cl3DLight", 22},           {"clInfoText", 23},
      {"clInfoBk", 24},            {"clHotLight", 26},
      {"clGradientActiveCaption", 27}, {"clGradientInactiveCaption", 28},
      {"clMenuHighlight", 29},     {"clMenuBar", 30}};
  // Index and marker are joined as unsigned numbers, and the result is then stored as the signed
  // 32-bit integer that scripts use. ColorFromScript and ColorToScript deal with the marker when a
  // property is written or read.
  for (const auto& [name, index] : system)
    S->DeclareConst(name, "Integer", static_cast<std::int32_t>(kScriptSystemColor | static_cast<std::uint32_t>(index)));
  // The setters below check against fixed sizes taken from these lists: four font styles as the
  // mask 0xF, three pitches, seven pen styles, sixteen pen modes and eight brush styles. Adding a
  // name here means changing its number there as well.
  S->DeclareFlagSet("TFontStyles", "fsBold, fsItalic, fsUnderline, fsStrikeout");
  S->DeclareEnum("TFontPitch", "fpDefault, fpVariable, fpFixed");
  S->DeclareEnum("TPenStyle", "psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame");
  S->DeclareEnum("TPenMode",
                 "pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen, "
                 "pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor");
  S->DeclareEnum("TBrushStyle", "bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross");

  TRegistrar<TFont> font(S, "TPersistent");
  // The object already exists when the constructor callback runs, so there is nothing left to do
  // but hand it back.
  font.Constructor("constructor Create", [](TObject* I, P&) { return ObjResult(I); });
  font.Property("Charset", "Integer", [](TFont* I) { return Variant(static_cast<int>(I->Charset())); },
                [](TFont* I, const Variant& v) { I->SetCharset(static_cast<TFontCharset>(Int(v))); });
  font.Property("Color", "TColor", [](TFont* I) { return ColorToScript(I->Color()); },
                [](TFont* I, const Variant& v) { I->SetColor(ColorFromScript(v)); });
  font.Property("Height", "Integer", [](TFont* I) { return Variant(I->Height()); },
                [](TFont* I, const Variant& v) { I->SetHeight(Int(v)); });
  font.Property("Name", "String", [](TFont* I) { return Variant(I->Name()); },
                [](TFont* I, const Variant& v) { I->SetName(Str(v)); });
  // The 3 is the number of names in TFontPitch; a larger number from the script is refused and the
  // font keeps its pitch.
  font.Property("Pitch", "TFontPitch", [](TFont* I) { return Variant(static_cast<int>(I->Pitch())); },
                [](TFont* I, const Variant& v) { I->SetPitch(EnumFromScript<TFontPitch>(v, 3)); });
  font.Property("Size", "Integer", [](TFont* I) { return Variant(I->Size()); },
                [](TFont* I, const Variant& v) { I->SetSize(Int(v)); });
  // The set travels as an integer with one bit for each style. The mask drops bits beyond the four
  // known ones instead of raising an error: 21 is binary 10101 and becomes 5.
  font.Property("Style", "TFontStyles", [](TFont* I) { return Variant(static_cast<int>(I->Style().ToInt())); },
                [](TFont* I, const Variant& v) { I->SetStyle(TFontStyles::FromInt(static_cast<std::uint64_t>(Int(v) & 0xF))); });

  TRegistrar<TPen> pen(S, "TPersistent");
  pen.Property("Color", "TColor", [](TPen* I) { return ColorToScript(I->Color()); },
               [](TPen* I, const Variant& v) { I->SetColor(ColorFromScript(v)); });
  // A pen mode has to be 0 to 15; the check comes before SetMode, so a refused value changes
  // nothing.
  pen.Property("Mode", "TPenMode", [](TPen* I) { return Variant(static_cast<int>(I->Mode())); },
               [](TPen* I, const Variant& v) { I->SetMode(EnumFromScript<TPenMode>(v, 16)); });
  pen.Property("Style", "TPenStyle", [](TPen* I) { return Variant(static_cast<int>(I->Style())); },
               [](TPen* I, const Variant& v) { I->SetStyle(EnumFromScript<TPenStyle>(v, 7)); });
  pen.Property("Width", "Integer", [](TPen* I) { return Variant(I->Width()); },
               [](TPen* I, const Variant& v) { I->SetWidth(Int(v)); });
  pen.Constructor("constructor Create", [](TObject* I, P&) { return ObjResult(I); });

  TRegistrar<TBrush> brush(S, "TPersistent");
  brush.Property("Color", "TColor", [](TBrush* I) { return ColorToScript(I->Color()); },
                 [](TBrush* I, const Variant& v) { I->SetColor(ColorFromScript(v)); });
  brush.Property("Style", "TBrushStyle", [](TBrush* I) { return Variant(static_cast<int>(I->Style())); },
                 [](TBrush* I, const Variant& v) { I->SetStyle(EnumFromScript<TBrushStyle>(v, 8)); });
  brush.Constructor("constructor Create", [](TObject* I, P&) { return ObjResult(I); });

  // The canvas gives out its brush, font and pen as objects, so a script can change one in place,
  // as in Canvas.Pen.Width, or assign a whole object through the setter.
  TRegistrar<TCanvas> canvas(S, "TPersistent");
  // Its published properties first, as every class lists them.
  canvas.Property("Brush", "TBrush", [](TCanvas* I) { return ObjResult(I->Brush()); },
                  [](TCanvas* I, const Variant& v) { I->SetBrush(As<TBrush>(Obj(v))); });
  // A copy mode goes through Int64 in both directions instead of Int, so that a code with its
  // highest bit set is not cut or refused as too large for a signed 32-bit integer.
  canvas.Property("CopyMode", "Integer", [](TCanvas* I) { return fsIntResult(static_cast<Int64>(I->CopyMode())); },
                  [](TCanvas* I, const Variant& v) { I->SetCopyMode(static_cast<TCopyMode>(v.AsInt64())); });
  canvas.Property("Font", "TFont", [](TCanvas* I) { return ObjResult(I->Font()); },
                  [](TCanvas* I, const Variant& v) { I->SetFont(As<TFont>(Obj(v))); });
  canvas.Property("Pen", "TPen", [](TCanvas* I) { return ObjResult(I->Pen()); },
                  [](TCanvas* I, const Variant& v) { I->SetPen(As<TPen>(Obj(v))); });
  canvas.Constructor("constructor Create", [](TObject* I, P&) { return ObjResult(I); });
  // The graphic is the third argument here but the fifth in StretchDraw, where four numbers for
  // the target rectangle come before it.
  canvas.Method("procedure Draw(X, Y: Integer; Graphic: TGraphic)", [](TCanvas* I, P& p) {
    I->Draw(Int(p[0]), Int(p[1]), As<TGraphic>(Obj(p[2])));
    return Variant(0);
  });
  canvas.Method("procedure Ellipse(X1, Y1, X2, Y2: Integer)", [](TCanvas* I, P& p) {
    I->Ellipse(Int(p[0]), Int(p[1]), Int(p[2]), Int(p[3]));
    return Variant(0);
  });
  canvas.Method("procedure LineTo(X, Y: Integer)", [](TCanvas* I, P& p) {
    I->LineTo(Int(p[0]), Int(p[1]));
    return Variant(0);
  });
  canvas.Method("procedure MoveTo(X, Y: Integer)", [](TCanvas* I, P& p) {
    I->MoveTo(Int(p[0]), Int(p[1]));
    return Variant(0);
  });
  canvas.Method("procedure Rectangle(X1, Y1, X2, Y2: Integer)", [](TCanvas* I, P& p) {
    I->Rectangle(Int(p[0]), Int(p[1]), Int(p[2]), Int(p[3]));
    return Variant(0);
  });
  canvas.Method("procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)", [](TCanvas* I, P& p) {
    I->RoundRect(Int(p[0]), Int(p[1]), Int(p[2]), Int(p[3]), Int(p[4]), Int(p[5]));
    return Variant(0);
  });
  canvas.Method("procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)", [](TCanvas* I, P& p) {
    // The four numbers are the left, top, right and bottom edges, not a width and a height.
    I->StretchDraw(TRect{Int(p[0]), Int(p[1]), Int(p[2]), Int(p[3])}, As<TGraphic>(Obj(p[4])));
    return Variant(0);
  });
  canvas.Method("function TextHeight(const Text: string): Integer",
                [](TCanvas* I, P& p) { return Variant(I->TextHeight(Str(p[0]))); });
  canvas.Method("procedure TextOut(X, Y: Integer; const Text: string)", [](TCanvas* I, P& p) {
    I->TextOut(Int(p[0]), Int(p[1]), Str(p[2]));
    return Variant(0);
  });
  canvas.Method("function TextWidth(const Text: string): Integer",
                [](TCanvas* I, P& p) { return Variant(I->TextWidth(Str(p[0]))); });
  // Two indexes come first, so the colour to write is p[2]. A write returns a filler and does not
  // read the pixel back, unlike the list box's Selected, which reads its state again after a
  // write.
  canvas.IndexProperty("Pixels", "Integer, Integer", "TColor", [](TCanvas* I, P& p, bool isSet) {
    if (isSet) I->SetPixels(Int(p[0]), Int(p[1]), ColorFromScript(p[2]));
    return isSet ? Variant(0) : ColorToScript(I->Pixels(Int(p[0]), Int(p[1])));
  }, false, false);

  TRegistrar<TGraphic> graphic(S, "TPersistent");
  // Scripts see one constructor for the whole family. The object passed in is of the class the
  // script named, so a bitmap arrives here as a bitmap, while a class that cannot be instantiated
  // arrives as nullptr and is refused.
  graphic.Constructor("constructor Create", [](TObject* I, P&) {
    // The class item made the object of its own class; an abstract one cannot be made.
    if (I == nullptr) throw EfsScriptError("Cannot create an object of an abstract graphic class");
    return ObjResult(I);
  });
  // The calls go through TGraphic, so bitmaps and metafiles inherit the file methods and the size
  // properties without registering them again.
  graphic.Method("procedure LoadFromFile(const Filename: string)", [](TGraphic* I, P& p) {
    I->LoadFromFile(Str(p[0]));
    return Variant(0);
  });
  graphic.Method("procedure SaveToFile(const Filename: string)", [](TGraphic* I, P& p) {
    I->SaveToFile(Str(p[0]));
    return Variant(0);
  });
  graphic.Property("Height", "Integer", [](TGraphic* I) { return Variant(I->Height()); },
                   [](TGraphic* I, const Variant& v) { I->SetHeight(Int(v)); });
  graphic.Property("Width", "Integer", [](TGraphic* I) { return Variant(I->Width()); },
                   [](TGraphic* I, const Variant& v) { I->SetWidth(Int(v)); });

  TRegistrar<TPicture> picture(S, "TPersistent");
  picture.Method("procedure LoadFromFile(const Filename: string)", [](TPicture* I, P& p) {
    I->LoadFromFile(Str(p[0]));
    return Variant(0);
  });
  picture.Method("procedure SaveToFile(const Filename: string)", [](TPicture* I, P& p) {
    I->SaveToFile(Str(p[0]));
    return Variant(0);
  });
  // A picture's size has no setter, in contrast to that of a graphic.
  picture.Property("Height", "Integer", [](TPicture* I) { return Variant(I->Height()); });
  picture.Property("Width", "Integer", [](TPicture* I) { return Variant(I->Width()); });

  TRegistrar<TBitmap> bitmap(S, "TGraphic");
  // Lets a script draw into the bitmap with the TCanvas members registered above; the canvas
  // itself cannot be exchanged.
  bitmap.Property("Canvas", "TCanvas", [](TBitmap* I) { return ObjResult(I->Canvas()); });

  TRegistrar<TMetafile> metafile(S, "TGraphic");
  TRegistrar<TMetafileCanvas> metafileCanvas(S, "TCanvas");
  // The reference device is the screen whatever handle is given: recordings keep their
  // own resolution.
  metafileCanvas.Constructor("constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)",
                             [](TObject* I, P& p) {
                               // The object made beforehand cannot be used, since a metafile
                               // canvas has to be built around its metafile. Taking it into a
                               // unique_ptr first frees it both on return and when As throws on a
                               // wrong argument. The caller gets the new canvas in its place, and
                               // p[1] is not read.
                               std::unique_ptr<TObject> made(I);
                               auto* mf = As<TMetafile>(Obj(p[0]));
                               return ObjResult(new TMetafileCanvas(mf));
                             });
}
