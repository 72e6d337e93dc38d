#include "report/export/frxExportRTF.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/StdCtrls.h"
#include "report/export/frxExportMatrix.h"
#include "report/export/frxExportPDF.h"
#include "report/export/frxrcExports.h"
#include "report/model/frxPages.h"
#include "report/model/frxProgress.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"

TRAVEL_IMPLEMENT_CLASS(TfrxRTFExport, TfrxCustomExportFilter)
TRAVEL_IMPLEMENT_CLASS(TfrxRTFExportDialog, TfrxExportDialog)

TRAVEL_PUBLISHED(TfrxRTFExport) {
  using F = TfrxRTFExport;
  P.Property("ExportPageBreaks", &F::ExportPageBreaks, &F::SetExportPageBreaks).Default(true);
  P.Property("ExportPictures", &F::ExportPictures, &F::SetExportPictures).Default(true);
  P.Property("FileName", &F::FileName, &F::SetFileName);
  P.Property("OpenAfterExport", &F::OpenAfterExport, &F::SetOpenAfterExport).Default(false);
  P.Property("ShowProgress", &F::ShowProgress, &F::SetShowProgress).Default(true);
}

namespace {

// The author line names the report library and where it comes from.
constexpr const char* kAuthor = "PageForge 3.0 https://pageforge.travel-office.local";
// Longest line of the font and colour tables.
constexpr size_t kTableLine = 254;

// Lengths in twips and the other RTF units, to the nearest integer (halves to even).
String Twips(double Value, double Factor) { return IntToStr(static_cast<Int64>(std::nearbyint(Value * Factor))); }
Int64 Rounded(double Value) { return static_cast<Int64>(std::nearbyint(Value)); }

// A report pixel is 1/96 inch: 15 twips. Lengths are rounded at their ends, so that rows
// and columns add up to the page's own extent.
constexpr double kTwipsPerPixel = 15;
constexpr double kTwipsPerMM = 1440 / 25.4;
// The paragraphs around each page's table, one point high each: the one that closes the
// page (and the document) is taken off the bottom margin, so that a page filled to its
// bottom does not spill it onto a page of its own; the one that opens the page is taken off
// the top margin. Word processors start a new section's page at its first paragraph, and a
// paragraph inside a table cell does not start a page: without the opening paragraph the
// next page's rows simply run on below the last page's.
constexpr int kFramingParagraph = 20;
const char* const kFramingFormat = "\\pard\\plain\\fs2\\sl-20\\slmult0";

// The space a word processor keeps between a cell's edges and its text (twips).
constexpr int kCellGap = 15;

// An office suite sets a fifth of the font's size apart wherever Chinese text meets Latin
// letters or digits ("2026年12月02日" comes out 14 pixels wider than the program's), and no
// word of the document switches that off for it (it ignores \aspalpha and \aspnum). A
// text the program shows on one line would then wrap in a cell it fits, and the row's exact
// height would hide the rest. Such a text gets that much more room (a quarter of the size,
// to spare) beyond the side it grows towards; readers that set it as the program does keep
// it where it was.
constexpr double kScriptSpaceRoom = 0.25;

// Where a text of the lines changes between Chinese (and the other East Asian scripts) and
// Latin letters or digits; blanks and signs belong to the script before them.
int ScriptChanges(const std::vector<String>& Lines) {
  int most = 0;
  for (const String& line : Lines) {
    enum { kNone, kAsian, kLatin } last = kNone;
    int changes = 0;
    for (char16_t c : Utf8ToUtf16(line)) {
      const bool asian = (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
                         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                         (c >= 0xFF00 && c <= 0xFFEF);
      const bool latin = (c < 0x80 && std::isalnum(static_cast<unsigned char>(c))) || (c >= 0xC0 && c <= 0x24F);
      if (!asian && !latin) continue;
      const auto script = asian ? kAsian : kLatin;
      if (last != kNone && script != last) ++changes;
      last = script;
    }
    most = std::max(most, changes);
  }
  return most;
}

// The paragraph's indents that, with the cell's own gap, keep a text GapX pixels from
// both edges of its box, as the program draws it (whichever way it is aligned); Room twips
// more are given beyond the side the text grows towards.
String TextGap(double GapX, TfrxHAlign Align = haLeft, Int64 Room = 0) {
  const Int64 gap = std::max<Int64>(0, Rounded(GapX * kTwipsPerPixel) - kCellGap);
  Int64 left = gap, right = gap;
  if (Align == haCenter) {
    left -= Room / 2;
    right -= Room - Room / 2;
  } else if (Align == haRight) {
    left -= Room;
  } else {
    right -= Room;
  }
  return "\\li" + IntToStr(left) + "\\ri" + IntToStr(right);
}

// The room a text of the program's lines needs beyond the program's width in an office
// suite (twips).
Int64 ScriptSpaceRoom(const std::vector<String>& Lines, int FontSize) {
  return Rounded(ScriptChanges(Lines) * FontSize * kScriptSpaceRoom * 20);
}

void WriteText(TStream* Stream, const String& Text) {
  if (!Text.empty()) Stream->Write(Text.data(), static_cast<Int64>(Text.size()));
}

// The text and CR LF; nothing at all for an empty text.
void WriteLine(TStream* Stream, const String& Text) {
  if (Text.empty()) return;
  WriteText(Stream, Text + "\r\n");
}

String StyleWords(TFontStyles Style) {
  String s;
  if (Style.Contains(fsItalic)) s += "\\i";
  if (Style.Contains(fsBold)) s += "\\b";
  if (Style.Contains(fsUnderline)) s += "\\ul";
  return s;
}

String HAlignWord(TfrxHAlign Align) {
  switch (Align) {
    case haRight: return "\\qr";
    case haCenter: return "\\qc";
    default: return "\\ql";
  }
}

String VAlignWord(TfrxVAlign Align) {
  switch (Align) {
    case vaCenter: return "\\clvertalc";
    case vaBottom: return "\\clvertalb";
    default: return "\\clvertalt";
  }
}

// Little-endian hexadecimal of a value of Bytes bytes, upper-case digits.
String HexLE(std::uint32_t Value, int Bytes) {
  String s;
  char buf[3];
  for (int i = 0; i < Bytes; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>((Value >> (8 * i)) & 0xFF));
    s += buf;
  }
  return s;
}

// Replaces every Old control word (not followed by a digit, so "\f1" leaves "\f10") in
// Text from From on by the mapped new word, in one pass so that a replacement is never
// replaced again.
String ReplaceWords(const String& Text, size_t From, const std::vector<std::pair<String, String>>& Map) {
  String out = Text.substr(0, From);
  size_t i = From;
  while (i < Text.size()) {
    bool done = false;
    if (Text[i] == '\\') {
      for (const auto& [oldWord, newWord] : Map) {
        if (oldWord.empty() || Text.compare(i, oldWord.size(), oldWord) != 0) continue;
        const size_t end = i + oldWord.size();
        if (end < Text.size() && std::isdigit(static_cast<unsigned char>(Text[end]))) continue;
        out += newWord;
        i = end;
        done = true;
        break;
      }
    }
    if (!done) out += Text[i++];
  }
  return out;
}

}  // namespace

TfrxRTFExport::TfrxRTFExport(TComponent* AOwner)
    : TfrxCustomExportFilter(AOwner), ColorTable(std::make_unique<TStringList>()),
      FontTable(std::make_unique<TStringList>()) {
  frxAddExportTexts();
}

TfrxRTFExport::~TfrxRTFExport() = default;

String TfrxRTFExport::GetDescription() { return frxResString("RTFexport"); }

TModalResult TfrxRTFExport::ShowModal() {
  TfrxRTFExportDialog dialog;
  dialog.PicturesCB->SetChecked(FExportPictures);
  dialog.PageBreaksCB->SetChecked(FExportPageBreaks);
  dialog.WCB->SetChecked(FWysiwyg);
  dialog.OpenCB->SetChecked(FOpenAfterExport);
  return dialog.Execute(
      this,
      [&] {
        FExportPictures = dialog.PicturesCB->Checked();
        FExportPageBreaks = dialog.PageBreaksCB->Checked();
        FWysiwyg = dialog.WCB->Checked();
        FOpenAfterExport = dialog.OpenCB->Checked();
      },
      FFileName);
}

bool TfrxRTFExport::Start() {
  if (FFileName.empty()) return false;
  FMatrix = std::make_unique<TfrxIEMatrix>();
  FMatrix->ShowProgress = FShowProgress;
  FMatrix->Inaccuracy = FWysiwyg ? 0.5 : 10;
  FMatrix->RotatedAsImage = true;
  FMatrix->RichText = true;
  FMatrix->FillBackground = true;
  FMatrix->CropBackground = true;
  FMatrix->StripHTMLTags = true;
  // Pictures go on the paper where each page has a section of its own; a document of one
  // flowing section keeps them in its table cells.
  FMatrix->FloatingPictures = FExportPageBreaks;
  FontTable->Clear();
  ColorTable->Clear();
  return true;
}

void TfrxRTFExport::ExportObject(TfrxComponent* Obj) {
  auto* view = dynamic_cast<TfrxView*>(Obj);
  if (view == nullptr || FMatrix == nullptr || Obj->Name() == "_pagebackground") return;
  if (dynamic_cast<TfrxCustomMemoView*>(view) != nullptr || FExportPictures) FMatrix->AddObject(view);
}

void TfrxRTFExport::FinishPage(TfrxReportPage* Page, int Index) {
  (void)Index;
  if (FMatrix == nullptr || Page == nullptr) return;
  // The paper's own size (the page's pixel size is rounded): A4 must come out as A4.
  FMatrix->AddPage(Page->Orientation(), Page->PaperWidth() * fr01cm, Page->PaperHeight() * fr01cm, Page->LeftMargin(),
                   Page->TopMargin(), Page->RightMargin(), Page->BottomMargin());
}

void TfrxRTFExport::Finish() {
  if (FMatrix == nullptr) return;
  struct TRelease {
    TfrxRTFExport* Self;
    ~TRelease() {
      Self->FMatrix.reset();
      Self->FProgress.reset();
    }
  } release{this};
  FMatrix->Prepare();
  if (FShowProgress) {
    FProgress = std::make_unique<TfrxProgress>();
    FProgress->AfterConstruction();
  }
  {
    TFileStream file(FFileName, fmCreate);
    ExportPage(&file);
  }
  FMatrix->Clear();
  if (FOpenAfterExport) frxOpenExportedFile(FFileName);
}

// ---------------- words and tables ----------------

String TfrxRTFExport::TrimBreak(const String& Text) {
  String s;
  s.reserve(Text.size());
  for (char c : Text)
    if (c != '\x01') s += c;
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0) s.resize(s.size() - 2);
  return s;
}

String TfrxRTFExport::EscapeRTF(const String& Text) {
  String s;
  s.reserve(Text.size() + 16);
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\\') s += "\\\\";
    else if (c == '{') s += "\\{";
    else if (c == '}') s += "\\}";
    else if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
      s += "\\line\r\n";
      ++i;
    } else if (static_cast<unsigned char>(c) < 0x80) s += c;
    else {
      // A run of non-ASCII bytes: UTF-16 units as signed decimals, "?" for readers that
      // cannot show them.
      size_t end = i;
      while (end < Text.size() && static_cast<unsigned char>(Text[end]) >= 0x80) ++end;
      for (char16_t unit : Utf8ToUtf16(Text.substr(i, end - i)))
        s += "\\u" + IntToStr(static_cast<std::int16_t>(unit)) + "?";
      i = end - 1;
    }
  }
  return s;
}

String TfrxRTFExport::RGBWords(TColor Color) {
  const std::uint32_t c = Color == clNone ? 0xFFFFFFu : static_cast<std::uint32_t>(ColorToRGB(Color));
  return "\\red" + IntToStr(c & 0xFF) + "\\green" + IntToStr((c >> 8) & 0xFF) + "\\blue" + IntToStr((c >> 16) & 0xFF) +
         ";";
}

int TfrxRTFExport::ColorIndex(const String& Entry) {
  int i = ColorTable->IndexOf(Entry);
  if (i < 0) i = ColorTable->Add(Entry);
  return i + 1;
}

int TfrxRTFExport::FontIndex(const String& Name) {
  int i = FontTable->IndexOf(Name);
  if (i < 0) i = FontTable->Add(Name);
  return i;
}

String TfrxRTFExport::BorderWords(const TfrxIEMStyle& Style) {
  // A frame line as thick as the program draws it: a pixel is 15 twips.
  const String w = "\\brdrs\\brdrw" + Twips(Style.FrameWidth, kTwipsPerPixel);
  const String c = "\\brdrcf" + IntToStr(ColorIndex(RGBWords(Style.FrameColor)));
  String d;
  if (Style.FrameStyle == fsDouble) d = "\\brdrdashdd";
  else if (Style.FrameStyle != fsSolid) d = "\\brdrdashsm";
  String s;
  const struct {
    TfrxFrameType Side;
    const char* Word;
  } sides[] = {{ftTop, "\\clbrdrt"}, {ftLeft, "\\clbrdrl"}, {ftBottom, "\\clbrdrb"}, {ftRight, "\\clbrdrr"}};
  for (const auto& side : sides)
    if (Style.FrameTyp.Contains(side.Side)) s += side.Word + w + c + d;
  return s;
}

String TfrxRTFExport::ReworkRichText(const String& Source) {
  String d = Source;
  // The font table: each of its fonts is entered into ours and its number in the text
  // becomes ours.
  size_t at = d.find("{\\fonttbl");
  if (at != String::npos) {
    d.erase(0, at + 9);
    const size_t tableEnd = d.find("}}");
    std::vector<std::pair<String, String>> fonts;
    size_t cursor = 0;
    while (tableEnd != String::npos && cursor < tableEnd) {
      while (cursor < tableEnd && std::isspace(static_cast<unsigned char>(d[cursor]))) ++cursor;
      if (cursor >= tableEnd || d[cursor] != '{') break;
      const size_t close = d.find('}', cursor);
      if (close == String::npos) break;
      String entry = d.substr(cursor + 1, close - cursor - 1);
      if (!entry.empty() && entry.back() == ';') entry.pop_back();
      cursor = close + 1;
      const size_t blank = entry.find(' ');
      const String name = blank == String::npos ? String() : entry.substr(blank + 1);
      const size_t tag = entry.find("\\f");
      if (tag == String::npos) continue;
      size_t tagEnd = tag + 2;
      while (tagEnd < entry.size() && entry[tagEnd] != '\\' && entry[tagEnd] != ' ') ++tagEnd;
      fonts.emplace_back(entry.substr(tag, tagEnd - tag), "\\f" + IntToStr(FontIndex(name)));
    }
    if (tableEnd != String::npos) {
      d = ReplaceWords(d, tableEnd + 2, fonts);
      d.erase(0, tableEnd + 2);
    }
  }
  // The colour table: likewise for "\cfN".
  at = d.find("{\\colortbl");
  if (at != String::npos) {
    d.erase(0, at + 10);
    size_t cursor = 0;
    while (cursor < d.size() && std::isspace(static_cast<unsigned char>(d[cursor]))) ++cursor;
    if (cursor < d.size() && d[cursor] == ';') ++cursor;  // the automatic colour
    const size_t tableEnd = d.find('}', cursor);
    std::vector<std::pair<String, String>> colors;
    for (int n = 1; tableEnd != String::npos; ++n) {
      const size_t start = d.find('\\', cursor);
      const size_t semi = d.find(';', cursor);
      if (start == String::npos || semi == String::npos || start > tableEnd || semi > tableEnd) break;
      colors.emplace_back("\\cf" + IntToStr(n), "\\cf" + IntToStr(ColorIndex(d.substr(start, semi - start + 1))));
      cursor = semi + 1;
    }
    if (tableEnd != String::npos) {
      d = ReplaceWords(d, tableEnd + 1, colors);
      d.erase(0, tableEnd + 1);
    }
  }
  // The style sheet goes whole.
  at = d.find("{\\stylesheet");
  if (at != String::npos) {
    int depth = 0;
    size_t end = at;
    for (; end < d.size(); ++end) {
      if (d[end] == '{') ++depth;
      else if (d[end] == '}' && --depth == 0) break;
    }
    d.erase(0, std::min(end + 1, d.size()));
  }
  for (size_t p; (p = d.find("\\pard")) != String::npos;) d.erase(p, 5);
  // The document's own closing brace: the cell closes the group itself.
  while (!d.empty() && (std::isspace(static_cast<unsigned char>(d.back())) || d.back() == '\0')) d.pop_back();
  if (!d.empty() && d.back() == '}') d.pop_back();
  return d;
}

void TfrxRTFExport::PrepareTables() {
  TfrxIEMatrix& m = *FMatrix;
  for (int y = 0; y < m.Height; ++y)
    for (int x = 0; x < m.Width; ++x) {
      TfrxIEMObject* o = m.GetCellObject(x, y);
      if (o == nullptr || o->Counter == -1) continue;
      o->Counter = -1;
      if (o->Style != nullptr) {
        ColorIndex(RGBWords(o->Style->Color));
        ColorIndex(RGBWords(o->Style->FrameColor));
      }
      if (o->IsRichText) o->Memo->SetText(ReworkRichText(o->Memo->Text()));
      else if (o->IsText && o->Style != nullptr) {
        ColorIndex(RGBWords(o->Style->Font->Color()));
        FontIndex(o->Style->Font->Name());
      }
    }
}

void TfrxRTFExport::SectionHeader(TStream* Stream, int Page) {
  const TfrxIEMatrix& m = *FMatrix;
  const Int64 top = std::max<Int64>(0, Rounded(m.GetPageTopMargin(Page) * kTwipsPerMM) - kFramingParagraph);
  const Int64 bottom = std::max<Int64>(0, Rounded(m.GetPageBottomMargin(Page) * kTwipsPerMM) - kFramingParagraph);
  WriteLine(Stream, "\\pgwsxn" + Twips(m.GetPageWidth(Page), kTwipsPerPixel) + "\\pghsxn" +
                        Twips(m.GetPageHeight(Page), kTwipsPerPixel) + "\\marglsxn" +
                        Twips(m.GetPageLeftMargin(Page), kTwipsPerMM) + "\\margrsxn" +
                        Twips(m.GetPageRightMargin(Page), kTwipsPerMM) + "\\margtsxn" + IntToStr(top) +
                        "\\margbsxn" + IntToStr(bottom));
  if (m.GetPageOrientation(Page) == poLandscape) WriteLine(Stream, "\\lndscpsxn");
  WriteText(Stream, kFramingFormat);
  PageShapes(Stream, Page);
  WriteLine(Stream, "\\par");
}

void TfrxRTFExport::PageShapes(TStream* Stream, int Page) {
  const TfrxIEMatrix& m = *FMatrix;
  if (!FExportPictures || !m.FloatingPictures) return;
  // The page's objects lie below the end of the page before it, as far down as on the
  // paper; the first column starts at the left margin.
  const double pageTop = Page > 0 ? m.GetPageBreak(Page - 1) : 0;
  const double x1 = static_cast<double>(Rounded(m.GetXPosById(FirstColumn())));
  const Int64 marginLeft = Rounded(m.GetPageLeftMargin(Page) * kTwipsPerMM);
  int number = 0;
  for (int i = 0; i < m.ObjectsCount(); ++i) {
    TfrxIEMObject* o = m.GetObject(i);
    if (o == nullptr || o->IsText || o->Image == nullptr || o->Image->Width() <= 0 || o->Image->Height() <= 0) continue;
    int page = 0;
    while (page + 1 < m.PagesCount() && o->Top >= m.GetPageBreak(page)) ++page;
    if (page != Page) continue;
    PictureShape(Stream, o, marginLeft + Rounded((o->Left - x1) * kTwipsPerPixel),
                 Rounded((o->Top - pageTop) * kTwipsPerPixel), ++number);
  }
}

void TfrxRTFExport::PictureShape(TStream* Stream, TfrxIEMObject* Obj, Int64 Left, Int64 Top, int Number) {
  // The shape placed on the paper and behind the text, as the program draws the page's
  // pictures: a table cell would move the texts around it and lose what lies under a text.
  WriteText(Stream, "{\\shp{\\*\\shpinst\\shpleft" + IntToStr(Left) + "\\shptop" + IntToStr(Top) + "\\shpright" +
                        IntToStr(Left + Rounded(Obj->Width * kTwipsPerPixel)) + "\\shpbottom" +
                        IntToStr(Top + Rounded(Obj->Height * kTwipsPerPixel)) +
                        "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz" + IntToStr(Number) +
                        "\\shplid" + IntToStr(1024 + Number) +
                        "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn posrelv}{\\sv 1}}"
                        "{\\sp{\\sn fBehindDocument}{\\sv 1}}{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn pib}{\\sv ");
  PictureGroup(Stream, Obj, true);
  WriteText(Stream, "}}}}");
}

void TfrxRTFExport::PictureCell(TStream* Row, TfrxIEMObject* Obj) {
  WriteText(Row, "{\\sb0\\li0\\sl0\\slmult0 ");
  PictureGroup(Row, Obj, false);
  WriteText(Row, "\\cell}\r\n");
}

void TfrxRTFExport::PictureGroup(TStream* Row, TfrxIEMObject* Obj, bool Goal) {
  // The picture as a metafile that stretches the bitmap over its place.
  const TBytes bmp = Obj->Image->SaveToBytes();
  if (bmp.size() < 14) return;
  const Int64 w = Rounded(Obj->Width), h = Rounded(Obj->Height);
  const auto bw = static_cast<std::uint32_t>(Obj->Image->Width()),
             bh = static_cast<std::uint32_t>(Obj->Image->Height());
  // The bits per pixel of the bitmap the metafile carries, as its own header counts them.
  const int bits = bmp.size() >= 30 ? bmp[28] | bmp[29] << 8 : 24;
  WriteText(Row, "{\\pict\\wmetafile8\\picw" + Twips(static_cast<double>(w), 25.3) + "\\pich" +
                     Twips(static_cast<double>(h), 25.3) +
                     (Goal ? "\\picwgoal" + Twips(static_cast<double>(w), kTwipsPerPixel) + "\\pichgoal" +
                                 Twips(static_cast<double>(h), kTwipsPerPixel)
                           : String()) +
                     "\\picbmp\\picbpp" + IntToStr(bits) + "\r\n");
  const std::uint32_t size = static_cast<std::uint32_t>(bmp[2]) | static_cast<std::uint32_t>(bmp[3]) << 8 |
                             static_cast<std::uint32_t>(bmp[4]) << 16 | static_cast<std::uint32_t>(bmp[5]) << 24;
  const std::uint32_t n = size / 2 + 7;
  WriteText(Row, "010009000003" + HexLE(n + 36, 4) + "0000" + HexLE(n, 4) + "0000050000000b0200000000050000000c02" +
                     HexLE(bh, 2) + HexLE(bw, 2) + "05000000090200000000050000000102ffffff000400000007010300" +
                     HexLE(n, 4) + "430f2000cc000000" + HexLE(bh, 2) + HexLE(bw, 2) + "00000000" + HexLE(bh, 2) +
                     HexLE(bw, 2) + "00000000\r\n");
  static const char digits[] = "0123456789ABCDEF";
  String line;
  for (size_t i = 14; i < bmp.size(); ++i) {
    line += digits[bmp[i] >> 4];
    line += digits[bmp[i] & 0xF];
    if (line.size() == 128) {
      WriteText(Row, line + "\r\n");
      line.clear();
    }
  }
  if (!line.empty()) WriteText(Row, line + "\r\n");
  WriteText(Row, "030000000000}");
}

namespace {

// The cell text of a text taller than its box: the program's lines at its line step, cut
// at the box's edges as the program cuts them. A word processor starts a text that
// overflows its cell at the cell's top, sets exact lines with their baseline at four
// fifths of the line's height, and cuts a text that overflows the cell at its edges, the
// top one included. Lines the program starts inside the box start there, the space before
// them that far down. Of a text the program starts above the box (centred or at the
// bottom): a line that shows less than half of itself at the box's top is left out, and
// the text starts with the next one where the program has it; when the first line shows
// at least half of the box, the box shows two lines, and they are made as much shorter as
// the first lies above the top, so that it shows its lower part as the program's does, and
// the second is lowered back to its place in the program's step (half points, 10 twips),
// empty lines after them making the text overflow the cell so that the cell cuts its top
// too; otherwise (most of the first line shows, or it is the only one) the lines start at
// the top. SpaceBefore and LineHeight are the paragraph's (twips).
String ClippedCellText(const TfrxIEMObject& Obj, Int64& SpaceBefore, Int64& LineHeight) {
  const Int64 step = std::max<Int64>(1, Rounded(Obj.ClippedLineHeight * kTwipsPerPixel));
  const Int64 box = Rounded(Obj.Height * kTwipsPerPixel);
  Int64 top = Rounded(Obj.ClippedLineTop * kTwipsPerPixel);
  size_t first = 0;
  while (top < 0) {
    const Int64 shown = top + step;
    if (first + 1 < Obj.ClippedLines.size() && 2 * shown >= box) break;
    if (first + 1 >= Obj.ClippedLines.size() || 2 * shown >= step) {
      top = 0;
      break;
    }
    top = shown;
    ++first;
  }
  String text;
  if (top >= 0) {
    SpaceBefore = top;
    LineHeight = step;
    for (size_t i = first; i < Obj.ClippedLines.size(); ++i) {
      if (i > first) text += "\\line\r\n";
      text += TfrxRTFExport::EscapeRTF(TfrxRTFExport::TrimBreak(Obj.ClippedLines[i]));
    }
    return text;
  }
  const Int64 above = -top;
  SpaceBefore = 0;
  LineHeight = step - above;
  // The first line raised by a fifth of what it lies above the top, the second lowered by
  // four fifths.
  auto shifted = [](const String& Words, Int64 Lower) {
    const Int64 half = Rounded(static_cast<double>(Lower) / 10);
    if (half == 0) return Words;
    return (half > 0 ? "{\\dn" + IntToStr(half) : "{\\up" + IntToStr(-half)) + " " + Words + "}";
  };
  text = shifted(TfrxRTFExport::EscapeRTF(TfrxRTFExport::TrimBreak(Obj.ClippedLines[first])), -above / 5) +
         "\\line\r\n" +
         shifted(TfrxRTFExport::EscapeRTF(TfrxRTFExport::TrimBreak(Obj.ClippedLines[first + 1])), above * 4 / 5);
  for (Int64 lines = 2; lines * LineHeight <= box; ++lines) text += "\\line ";
  return text;
}

}  // namespace

int TfrxRTFExport::FirstColumn() const {
  // Column 0 is the strip left of everything (the background starts at the leftmost
  // object); objects at the very left edge of the paper have no such strip before them.
  return FMatrix->GetXPosById(0) < FMatrix->MinLeft ? 1 : 0;
}

bool TfrxRTFExport::RowHasContent(int Row) const {
  const TfrxIEMatrix& m = *FMatrix;
  const TfrxIEMObject* background = m.FillBackground ? m.GetObject(0) : nullptr;
  for (int c = FirstColumn(); c <= m.Width - 2; ++c) {
    const TfrxIEMObject* o = m.GetCellObject(c, Row);
    if (o != nullptr && o != background && (background == nullptr || o->Parent != background)) return true;
  }
  return false;
}

void TfrxRTFExport::ExportPage(TStream* Stream) {
  TfrxIEMatrix& m = *FMatrix;
  PrepareTables();
  WriteLine(Stream, "{\\rtf1\\ansi");

  auto writeTable = [&](String line, const std::vector<String>& entries) {
    for (const String& e : entries) {
      if (line.size() + e.size() > kTableLine) {
        WriteLine(Stream, line);
        line = e;
      } else {
        line += e;
      }
    }
    WriteLine(Stream, line + "}");
  };
  std::vector<String> fonts, colors;
  for (int i = 0; i < FontTable->Count(); ++i)
    fonts.push_back("{\\f" + IntToStr(i) + " " + EscapeRTF(FontTable->Strings(i)) + "}");
  for (int i = 0; i < ColorTable->Count(); ++i) colors.push_back(ColorTable->Strings(i));
  writeTable("{\\fonttbl", fonts);
  writeTable("{\\colortbl;", colors);

  Word year, month, day, hour, minute, second, msec;
  DecodeDateTime(Now(), year, month, day, hour, minute, second, msec);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "{\\creatim\\yr%04u\\mo%02u\\dy%02u\\hr%02u\\min%02u}}", unsigned{year},
                unsigned{month}, unsigned{day}, unsigned{hour}, unsigned{minute});
  const String title = Report != nullptr ? Report->ReportOptions()->Name : String();
  WriteLine(Stream, "{\\info{\\title " + EscapeRTF(title) + "}{\\author " + kAuthor + "}" + stamp);

  if (FProgress) FProgress->Execute(m.Height - 2, frxResString("ProgressWait"), true, true);
  int k = 0;
  SectionHeader(Stream, 0);
  for (int r = 0; r <= m.Height - 2; ++r) {
    if (FProgress) {
      FProgress->Tick();
      if (FProgress->Terminated()) break;
    }
    const double rowTop = m.GetYPosById(r);
    if (FExportPageBreaks && k < m.PagesCount() && m.GetPageBreak(k) <= rowTop) {
      WriteLine(Stream, String(kFramingFormat) + "\\sect");
      ++k;
      if (k < m.PagesCount()) SectionHeader(Stream, k);
      // The row that starts a page is normally its top margin, covered only by the
      // background; a page whose objects start right at its top still shows them.
      if (!RowHasContent(r)) continue;
    }
    // Exactly the program's height: a row that grew would push the page's end down.
    const Int64 h = Rounded(m.GetYPosById(r + 1) * kTwipsPerPixel) - Rounded(rowTop * kTwipsPerPixel);
    // Word processors hang a table into the left margin by its cell gap, and every cell's
    // edge with it: the row starts one gap further right and each cell ends one gap
    // further, so that the cells' edges lie where the program's boxes do.
    String rd = "\\trrh-" + IntToStr(h) + "\\trgaph" + IntToStr(kCellGap) + "\\trleft" + IntToStr(kCellGap);
    const int first = FirstColumn();
    const double x1 = static_cast<double>(Rounded(m.GetXPosById(first)));
    const String emptySize = IntToStr(std::min<Int64>(h / 16, 20));
    TMemoryStream cells;
    for (int c = first; c <= m.Width - 2; ++c) {
      const int index = m.GetCell(c, r);
      TfrxIEMObject* o = m.GetObject(index);
      if (o == nullptr || o->Style == nullptr) continue;
      int ox = 0, oy = 0, dx = 0, dy = 0;
      m.GetObjectPos(index, ox, oy, dx, dy);
      const TfrxIEMStyle& s = *o->Style;
      const String cellx = "\\cltxlrtb\\cellx" + IntToStr(Rounded((o->Left + o->Width) * kTwipsPerPixel) -
                                                             Rounded(x1 * kTwipsPerPixel) + kCellGap);
      if (o->Counter == -1) {
        if (dy > 1) rd += "\\clvmgf";
        if (s.Color % 16777216 != 16777215) rd += "\\clcbpat" + IntToStr(ColorIndex(RGBWords(s.Color)));
        rd += VAlignWord(s.VAlign) + BorderWords(s) + cellx;
        if (o->IsText) {
          const String text = o->Memo->Text();
          const String f = "\\f" + IntToStr(FontIndex(s.Font->Name())) + "\\fs" +
                           (text.empty() ? emptySize : IntToStr(2 * s.Font->Size())) + StyleWords(s.Font->Style()) +
                           "\\cf" + IntToStr(ColorIndex(RGBWords(s.Font->Color()))) +
                           // The program sets its texts without pair kerning: kerned, "11"
                           // would come out a point narrower than the program's.
                           "\\kerning0";
          String t = o->IsRichText ? text : EscapeRTF(TrimBreak(text));
          String p;
          if (!o->IsRichText && !o->ClippedLines.empty()) {
            // A text taller than its box: the program's own lines, cut as the program's
            // box cuts them.
            Int64 before = 0, step = 0;
            t = ClippedCellText(*o, before, step);
            p = "\\sb" + IntToStr(before) +
                TextGap(s.GapX, s.HAlign, ScriptSpaceRoom(o->ClippedLines, s.Font->Size())) + "\\sl-" +
                IntToStr(step) + "\\slmult0";
          } else if (!Trim(t).empty()) {
            const Int64 room = o->LineCount == 1 ? ScriptSpaceRoom({TrimBreak(text)}, s.Font->Size()) : 0;
            p = "\\sb" + Twips(s.GapY, 14.2) + TextGap(s.GapX, s.HAlign, room) + "\\sl" +
                Twips(s.Font->Size() + s.LineSpacing, 14.2) + "\\slmult0";
          }
          WriteText(&cells, HAlignWord(s.HAlign) + "{" + f + p + " " + t + "\\cell}");
        } else if (FExportPictures && o->Image != nullptr && o->Image->Width() > 0 && o->Image->Height() > 0) {
          PictureCell(&cells, o);
        }
        o->Counter = r + 1;
      } else if (dy > 1 && o->Counter != r + 1) {
        rd += "\\clvmrg" + BorderWords(s) + cellx;
        WriteText(&cells, "{\\fs" + emptySize + "\\cell}");
        o->Counter = r + 1;
      }
    }
    if (cells.Size() > 0) {
      WriteLine(Stream, "\\trowd" + rd + "\\pard\\intbl");
      Stream->Write(cells.Memory(), cells.Size());
      WriteLine(Stream, "\\pard\\intbl{\\trowd" + rd + "\\row}");
    }
  }
  // Ended as a paragraph of its own: an office suite gives an unended last paragraph the
  // default font, a line too high for the room left on the page.
  WriteLine(Stream, String(kFramingFormat) + "\\par}");
}

// ---------------- TfrxRTFExportDialog ----------------

TfrxRTFExportDialog::TfrxRTFExportDialog(TComponent* AOwner) : TfrxExportDialog(AOwner, 276) {
  SetCaption("Export to RTF");
  GroupQuality = AddControl<TGroupBox>(this, "GroupQuality", 4, OptionsTop, 253, 82, " Quality properties ");
  WCB = AddControl<TCheckBox>(GroupQuality, "WCB", 12, 20, 229, 17, "WYSIWYG");
  PageBreaksCB = AddControl<TCheckBox>(GroupQuality, "PageBreaksCB", 12, 38, 229, 17, "Page breaks");
  PicturesCB = AddControl<TCheckBox>(GroupQuality, "PicturesCB", 12, 56, 229, 17, "Pictures");
  OpenCB = AddControl<TCheckBox>(this, "OpenCB", 16, OptionsTop + 88, 229, 17, "Open after export");
  ApplyLocalization();
}
