// The RTF export: the words it writes for cells, rows, pictures and sections, and whole
// exports that a real reader (unrtf) reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "report/export/frxExportMatrix.h"
#include "report/export/frxExportRTF.h"
#include "report/model/frxPages.h"
#include "report/model/frxProgress.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxDrawText.h"
#include "report/model/frxViews.h"
#include "tests/report/export/ExportFixtures.h"

namespace fs = std::filesystem;

namespace {

size_t Count(const String& Text, const String& Word) {
  size_t n = 0;
  for (size_t at = 0; (at = Text.find(Word, at)) != String::npos; at += Word.size()) ++n;
  return n;
}

// The RTF filter over views made in the test; a new page may turn the paper.
struct TRtfRun : TFilterRun<TfrxRTFExport> {
  TfrxRTFExport& rtf = filter;
  std::vector<TPrinterOrientation> orientations{poPortrait};

  TRtfRun() : TFilterRun("out.rtf") {}
  void NewPage(TPrinterOrientation Orientation) {
    pages.emplace_back();
    orientations.push_back(Orientation);
  }
  String Run() {
    const bool started = Export([&](TfrxReportPage& page, size_t i) {
      page.SetOrientation(orientations[i]);
      page.SetLeftMargin(10 + static_cast<double>(i));
      page.SetRightMargin(10);
      page.SetTopMargin(10);
      page.SetBottomMargin(10);
    });
    return started ? ReadFileBytes(rtf.FileName()) : String();
  }
  // The row definitions ("\trowd..." lines) written before each row's cells.
  std::vector<String> Rows(const String& Doc) {
    std::vector<String> rows;
    for (size_t at = 0; (at = Doc.find("\r\n\\trowd", at)) != String::npos; ++at)
      rows.push_back(Doc.substr(at + 2, Doc.find("\r\n", at + 2) - at - 2));
    return rows;
  }
};

TEST(RTFExportTest, WordsForTextColoursAndEscapes) {
  EXPECT_EQ(TfrxRTFExport::TrimBreak("a\x01" "b\r\nc\r\n"), "ab\r\nc");
  EXPECT_EQ(TfrxRTFExport::EscapeRTF("a{b}\\c\r\nd"), "a\\{b\\}\\\\c\\line\r\nd");
  EXPECT_EQ(TfrxRTFExport::EscapeRTF("旅游 A"), "\\u26053?\\u28216? A");
  EXPECT_EQ(TfrxRTFExport::EscapeRTF("€"), "\\u8364?");
  EXPECT_EQ(TfrxRTFExport::EscapeRTF("\xF0\x9F\x98\x80"), "\\u-10179?\\u-8704?");  // outside the BMP: a pair
  // Broken UTF-8 still comes out as plain ASCII words, the text around it kept.
  const String broken = TfrxRTFExport::EscapeRTF("a\xFF\xC3" "b");
  EXPECT_TRUE(std::all_of(broken.begin(), broken.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      << broken;
  EXPECT_EQ(broken.front(), 'a');
  EXPECT_EQ(broken.back(), 'b');
  const struct {
    TColor Color;
    const char* Words;
  } colors[] = {{clRed, "\\red255\\green0\\blue0;"},
                {0x123456, "\\red86\\green52\\blue18;"},
                {clNone, "\\red255\\green255\\blue255;"}};
  for (const auto& c : colors) EXPECT_EQ(TfrxRTFExport::RGBWords(c.Color), c.Words);
}

TEST(RTFExportTest, TextCellsCarryFontStyleColourAlignmentAndSpacing) {
  TRtfRun r;
  TfrxMemoView* m = r.Memo(20, 30, 150, 50, "Tour {A}\\B\r\n第二行");
  m->Font()->SetName("Arial");
  m->Font()->SetSize(12);
  m->Font()->SetStyle(TFontStyles{fsBold, fsItalic, fsUnderline});
  m->Font()->SetColor(clBlue);
  m->SetHAlign(haCenter);
  m->SetVAlign(vaBottom);
  m->SetColor(clYellow);
  m->Frame()->SetTyp(TfrxFrameTypes{ftTop, ftRight});
  m->Frame()->SetWidth(2);
  m->Frame()->SetStyle(fsDash);
  m->Frame()->SetColor(clRed);
  const String doc = r.Run();
  ASSERT_FALSE(doc.empty());
  EXPECT_EQ(doc.find("{\\rtf1\\ansi\r\n{\\fonttbl"), 0u) << doc.substr(0, 80);
  const size_t fonts = doc.find("{\\fonttbl");
  const String fontLine = doc.substr(fonts, doc.find("\r\n", fonts) - fonts);
  // The background's font comes first; Arial is the memo's.
  const size_t arial = fontLine.find(" Arial}");
  ASSERT_NE(arial, String::npos) << fontLine;
  const String fontNo = fontLine.substr(fontLine.rfind("{\\f", arial) + 3, arial - fontLine.rfind("{\\f", arial) - 3);
  const size_t colorsAt = doc.find("{\\colortbl;");
  const String colorLine = doc.substr(colorsAt, doc.find("\r\n", colorsAt) - colorsAt);
  std::vector<String> entries;
  for (size_t at = 11; at < colorLine.size() - 1; at = colorLine.find(';', at) + 1)
    entries.push_back(colorLine.substr(at, colorLine.find(';', at) - at + 1));
  auto colorNo = [&](TColor c) {
    const auto it = std::find(entries.begin(), entries.end(), TfrxRTFExport::RGBWords(c));
    return it == entries.end() ? String("?") : IntToStr(static_cast<Int64>(it - entries.begin()) + 1);
  };
  const String cell = "\\qc{\\f" + fontNo + "\\fs24\\i\\b\\ul\\cf" + colorNo(clBlue) +
                      "\\kerning0\\sb14\\li15\\ri15\\sl199\\slmult0 Tour \\{A\\}\\\\B\\line\r\n\\u31532?\\u20108?\\u-30644?\\cell}";
  EXPECT_NE(doc.find(cell), String::npos) << doc;
  const std::vector<String> rows = r.Rows(doc);
  ASSERT_EQ(rows.size(), 1u) << doc;
  // Row height exactly 50 px = 750 twips; the cell ends at its right edge less the first
  // column, one cell gap further as the row starts one gap further (a word processor hangs
  // both into the margin by the gap); the frame lines are 2 pixels thick, 30 twips.
  const String rd = "\\trowd\\trrh-750\\trgaph15\\trleft15\\clcbpat" + colorNo(clYellow) + "\\clvertalb" +
                    "\\clbrdrt\\brdrs\\brdrw30\\brdrcf" + colorNo(clRed) + "\\brdrdashsm" +
                    "\\clbrdrr\\brdrs\\brdrw30\\brdrcf" + colorNo(clRed) + "\\brdrdashsm" +
                    "\\cltxlrtb\\cellx2265\\pard\\intbl";
  EXPECT_EQ(rows[0], rd);
  EXPECT_NE(doc.find("\\pard\\intbl{" + rd.substr(0, rd.size() - 11) + "\\row}\r\n\\pard\\plain\\fs2\\sl-20\\slmult0\\par}\r\n"), String::npos)
      << doc;
}

TEST(RTFExportTest, AOneLineTextMixingChineseAndDigitsGetsRoomToStayOnOneLine) {
  // An office suite sets a fifth of the font's size apart wherever Chinese meets Latin
  // letters or digits; a one-line text gets a quarter of the size more room per change
  // (five changes in the date: 250 twips at 10 points) on the side it grows towards. The
  // gap itself, 4 pixels less the cell's own 15 twips, is 45 twips.
  const struct {
    const char* Text;
    TfrxHAlign Align;
    double Width;
    const char* Indents;
  } cases[] = {
      {"2026年12月02日", haLeft, 200, "\\li45\\ri-205"},
      {"2026年12月02日", haCenter, 200, "\\li-80\\ri-80"},
      {"2026年12月02日", haRight, 200, "\\li-205\\ri45"},
      {"第 1 组", haLeft, 200, "\\li45\\ri-55"},     // the blanks go with the script before them
      {"Tour 2026", haLeft, 200, "\\li45\\ri45"},    // no Chinese
      {"环球旅行社", haCenter, 200, "\\li45\\ri45"},  // no Latin
      {"2026年\r\n12月", haLeft, 200, "\\li45\\ri45"},  // the program's own two lines
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TRtfRun r;
    TfrxMemoView* m = r.Memo(0, 0, c.Width, 40, c.Text);
    m->SetGapX(4);
    m->SetHAlign(c.Align);
    m->Font()->SetSize(10);
    const String doc = r.Run();
    EXPECT_NE(doc.find(String(c.Indents) + "\\sl"), String::npos) << doc;
  }
}

TEST(RTFExportTest, ATextTallerThanItsBoxKeepsTheProgramsLineStep) {
  // The program lays a long name out in lines a line step apart and shows them cut at the
  // box's edges. A word processor starts the text at the cell's top and cuts what overflows
  // the cell. Lines the program starts inside the box keep its step, as far down as the
  // program's first. A first line above the box that shows at least half the box is cut
  // as the program cuts it: the lines as much shorter as it lies above, it raised by a fifth
  // of that, the second lowered by four fifths (half points), empty lines after them so
  // that the text overflows the cell. One that shows less than half of itself is left out;
  // one that shows more starts at the top.
  enum TLayout { kInside, kCut, kFirstLeftOut, kFromTheTop };
  const struct {
    TfrxVAlign Align;
    double Height;
    const char* Text;
    int Lines;  // as the program wraps them
    TLayout Layout;
  } cases[] = {{vaTop, 20, "云南大理丽江香格里拉", 2, kInside},
               {vaCenter, 20, "云南大理丽江香格里拉", 2, kCut},
               {vaBottom, 20, "云南大理丽江香格里拉", 2, kFirstLeftOut},
               {vaCenter, 40, "云南大理丽江香格里拉玉龙雪山泸沽", 3, kFromTheTop}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.Align)) + " " + c.Text);
    TRtfRun r;
    TfrxMemoView* m = r.Memo(0, 30, 100, c.Height, c.Text);
    m->SetWordWrap(true);
    m->SetVAlign(c.Align);
    m->SetGapY(3);
    const String doc = r.Run();
    const std::vector<String> rows = r.Rows(doc);
    ASSERT_EQ(rows.size(), 1u) << doc;
    EXPECT_NE(rows[0].find("\\trrh-" + IntToStr(static_cast<Int64>(c.Height * 15))), String::npos) << rows[0];
    TStringList lines;
    lines.SetText(m->GetOutputText(true));
    ASSERT_EQ(lines.Count(), c.Lines);
    const double step = m->DrawText()->LineHeight();
    ASSERT_GT(step * c.Lines, c.Height);  // the lines do not fit the box
    auto twips = [](double Pixels) { return static_cast<Int64>(std::nearbyint(Pixels * 15)); };
    // Where the program's first line starts, from the box's top, and what it shows there.
    const double spare = c.Height - 6 - step * c.Lines;
    const Int64 top = twips(3 + (c.Align == vaCenter ? spare / 2 : c.Align == vaBottom ? spare : 0));
    const Int64 shown = top + twips(step);
    auto text = [&](int From) {
      String t;
      for (int i = From; i < c.Lines; ++i)
        t += (i > From ? "\\line\r\n" : "") + TfrxRTFExport::EscapeRTF(lines.Strings(i));
      return t;
    };
    auto exact = [](Int64 Before, Int64 Step) {
      return "\\sb" + IntToStr(Before) + "\\li15\\ri15\\sl-" + IntToStr(Step) + "\\slmult0 ";
    };
    String want;
    switch (c.Layout) {
      case kInside: want = exact(top, twips(step)) + text(0) + "\\cell}"; break;
      case kFromTheTop: want = exact(0, twips(step)) + text(0) + "\\cell}"; break;
      case kFirstLeftOut: want = exact(shown, twips(step)) + text(1) + "\\cell}"; break;
      case kCut: {
        auto half = [](double Twips) { return IntToStr(static_cast<Int64>(std::nearbyint(Twips / 10))); };
        want = exact(0, shown) + "{\\up" + half(-top / 5) + " " + TfrxRTFExport::EscapeRTF(lines.Strings(0)) +
               "}\\line\r\n{\\dn" + half(-top * 4 / 5) + " " + TfrxRTFExport::EscapeRTF(lines.Strings(1)) + "}";
        for (Int64 n = 2; n * shown <= twips(c.Height); ++n) want += "\\line ";
        want += "\\cell}";
        break;
      }
    }
    EXPECT_NE(doc.find(want), String::npos) << want << "\n" << doc;
  }

  // A text that fits keeps the ordinary spacing.
  TRtfRun fits;
  fits.Memo(0, 30, 200, 20, "云南大理");
  const String fitting = fits.Run();
  // (Only the one-point paragraphs framing the page have an exact line height.)
  EXPECT_EQ(Count(fitting, "\\sl-"), Count(fitting, "\\fs2\\sl-20\\slmult0")) << fitting;
  EXPECT_NE(fitting.find("\\sb14\\li15\\ri15\\sl"), String::npos) << fitting;
}

TEST(RTFExportTest, SpansMergeVerticallyAndHorizontally) {
  TRtfRun r;
  r.Memo(0, 0, 100, 60, "tall");  // three rows, cut by its neighbours
  for (int i = 0; i < 3; ++i) r.Memo(100, i * 20.0, 50, 20, "n" + IntToStr(i));
  r.Memo(0, 60, 150, 20, "wide");  // two columns
  const String doc = r.Run();
  const std::vector<String> rows = r.Rows(doc);
  ASSERT_EQ(rows.size(), 4u) << doc;
  EXPECT_EQ(Count(rows[0], "\\clvmgf"), 1u);
  EXPECT_EQ(Count(rows[1], "\\clvmrg"), 1u);
  EXPECT_EQ(Count(rows[2], "\\clvmrg"), 1u);
  EXPECT_EQ(Count(doc, "{\\fs18\\cell}"), 2u);  // 20 px rows: 300 twips, 300 div 16 = 18
  EXPECT_EQ(Count(doc, " tall\\cell}"), 1u);
  EXPECT_EQ(Count(rows[3], "\\cellx"), 1u);
  EXPECT_NE(rows[3].find("\\cellx2265"), String::npos) << rows[3];
  for (const String& row : rows) EXPECT_EQ(row.find("\\clcbpat"), String::npos) << row;  // white or none
}

TEST(RTFExportTest, EmptyTextCellsGetASizeFromTheirRowHeight) {
  const struct {
    double Height;
    const char* Size;
  } cases[] = {{12, "\\fs11"}, {20, "\\fs18"}, {21.4, "\\fs20"}, {40, "\\fs20"}};
  for (const auto& c : cases) {
    TRtfRun r;
    r.Memo(0, 0, 50, c.Height, "");
    const String doc = r.Run();
    EXPECT_NE(doc.find("{\\f0" + String(c.Size) + "\\cf"), String::npos) << c.Height << "\n" << doc;
    EXPECT_EQ(doc.find("\\slmult0 "), String::npos);  // no spacing for an empty text
  }
}

TEST(RTFExportTest, PicturesAreMetafilesAroundTheBitmap) {
  for (bool pictures : {true, false}) {
    TRtfRun r;
    r.rtf.SetExportPictures(pictures);
    auto* e = r.Add<TfrxShapeView>(10, 10, 30, 20);
    e->SetShape(skEllipse);
    e->SetColor(clRed);
    r.Memo(50, 10, 40, 20, "text");
    const String doc = r.Run();
    EXPECT_NE(doc.find(" text\\cell}"), String::npos);
    if (!pictures) {
      EXPECT_EQ(doc.find("\\pict"), String::npos);
      continue;
    }
    // The ellipse is a 30 x 20 bitmap of 24 bits, a picture shape behind the text at its
    // place on the paper: 10 pixels down (150 twips), at the left margin (10 mm, 567 twips)
    // where the page's first column starts.
    TBitmap bmp;
    bmp.SetSize(30, 20);
    const size_t dib = bmp.SaveToBytes().size() - 14;
    const size_t n = (dib + 14) / 2 + 7;
    auto le = [](size_t v, int bytes) {
      String s;
      for (int i = 0; i < bytes; ++i) s += IntToHex(static_cast<Int64>((v >> (8 * i)) & 0xFF), 2);
      return s;
    };
    const String head = "{\\shp{\\*\\shpinst\\shpleft567\\shptop150\\shpright1017\\shpbottom450\\shpfhdr0"
                        "\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz1\\shplid1025"
                        "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn posrelv}{\\sv 1}}"
                        "{\\sp{\\sn fBehindDocument}{\\sv 1}}{\\sp{\\sn fLine}{\\sv 0}}"
                        "{\\sp{\\sn pib}{\\sv {\\pict\\wmetafile8\\picw759\\pich506\\picwgoal450\\pichgoal300\\picbmp"
                        "\\picbpp24\r\n010009000003" +
                        le(n + 36, 4) + "0000" + le(n, 4) + "0000050000000b0200000000050000000c02" + le(20, 2) + le(30, 2) +
                        "05000000090200000000050000000102ffffff000400000007010300" + le(n, 4) + "430f2000cc000000" +
                        le(20, 2) + le(30, 2) + "00000000" + le(20, 2) + le(30, 2) +
                        "00000000\r\n28000000";  // the DIB starts with its 40-byte header
    const size_t at = doc.find(head);
    ASSERT_NE(at, String::npos) << doc.substr(0, 1200);
    // In the paragraph that opens the page, before any row.
    EXPECT_LT(at, doc.find("\\trowd"));
    const size_t end = doc.find("030000000000}}}}}", at);
    ASSERT_NE(end, String::npos);
    String hex;
    for (size_t p = at + head.size() - 8; p < end; p = doc.find("\r\n", p) + 2) {
      const String line = doc.substr(p, doc.find("\r\n", p) - p);
      EXPECT_LE(line.size(), 128u);
      hex += line;
    }
    EXPECT_EQ(hex.size(), dib * 2);
    // The picture's header states the bits per pixel that the bitmap's own header counts
    // (bytes 14 and 15 of the device-independent bitmap, least significant first).
    ASSERT_GE(hex.size(), 32u);
    const unsigned long bits = std::stoul(hex.substr(30, 2) + hex.substr(28, 2), nullptr, 16);
    EXPECT_EQ(bits, 24u);
    const size_t bpp = doc.find("\\picbpp", at);
    ASSERT_LT(bpp, end);
    EXPECT_EQ(std::stoul(doc.substr(bpp + 7)), bits);
  }
  // Without page breaks the document flows in one section: the picture stays in a cell,
  // 31 x 21 pixels in the grid.
  TRtfRun flowing;
  flowing.rtf.SetExportPageBreaks(false);
  flowing.Add<TfrxShapeView>(10, 10, 30, 20)->SetShape(skEllipse);
  flowing.Memo(50, 10, 40, 20, "text");
  const String doc = flowing.Run();
  EXPECT_EQ(doc.find("\\shp"), String::npos);
  EXPECT_NE(doc.find("{\\sb0\\li0\\sl0\\slmult0 {\\pict\\wmetafile8\\picw784\\pich531\\picbmp\\picbpp24\r\n"),
            String::npos)
      << doc;
  EXPECT_NE(doc.find("030000000000}\\cell}\r\n"), String::npos);
}

TEST(RTFExportTest, PagesBecomeSectionsWithTheirPaper) {
  TRtfRun r;
  r.Memo(0, 40, 100, 50, "first");
  r.NewPage(poLandscape);
  r.Memo(0, 40, 100, 20, "second");
  r.NewPage(poPortrait);
  r.Memo(0, 0, 100, 20, "third");  // at the very top of its page: no margin row to skip
  const String doc = r.Run();
  // A4 is 11906 x 16838 twips; the top and bottom margins give one point each to the
  // paragraphs that open and close the page, and the opening one starts the page.
  const String portrait = "\\pgwsxn11906\\pghsxn16838";
  EXPECT_EQ(doc.find("\r\n" + portrait +
                     "\\marglsxn567\\margrsxn567\\margtsxn547\\margbsxn547\r\n"
                     "\\pard\\plain\\fs2\\sl-20\\slmult0\\par\r\n\\trowd"),
            doc.find("\r\n\\pgwsxn"))
      << doc;
  EXPECT_EQ(Count(doc, "\\slmult0\\par\r\n\\trowd"), 3u) << doc;
  const size_t second = doc.find("\\sect\r\n\\pgwsxn");
  ASSERT_NE(second, String::npos) << doc;
  const String header = doc.substr(second + 7, doc.find("\r\n", second + 7) - second - 7);
  EXPECT_NE(header.find("\\marglsxn624"), String::npos) << header;  // 11 mm
  EXPECT_LT(doc.find("\\lndscpsxn"), doc.find(" second\\cell}"));
  EXPECT_LT(doc.find(" first\\cell}"), second);
  EXPECT_EQ(Count(doc, "\\sect\r\n"), 2u);
  // The first page's top margin and the second's are not written; the third page's
  // object, right at its top, is.
  EXPECT_NE(doc.find(" third\\cell}"), String::npos) << doc;
  EXPECT_GT(doc.find(" third\\cell}"), doc.rfind("\\sect\r\n"));
  EXPECT_EQ(r.Rows(doc).size(), 3u) << doc;

  TRtfRun off;
  off.rtf.SetExportPageBreaks(false);
  off.Memo(0, 40, 100, 50, "first");
  off.NewPage(poPortrait);
  off.Memo(0, 40, 100, 20, "second");
  const String flat = off.Run();
  EXPECT_EQ(flat.find("\\sect"), String::npos);
  EXPECT_EQ(Count(flat, "\\pgwsxn"), 1u);
}

TEST(RTFExportTest, RichTextTablesJoinTheDocumentsTables) {
  TfrxRTFExport rtf;
  rtf.FontTable->Add("Arial");
  rtf.ColorTable->Add(TfrxRTFExport::RGBWords(clRed));
  const String source =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Tahoma;}{\\f1\\fswiss Arial;}}\r\n"
      "{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\r\n"
      "{\\stylesheet{\\s0 Normal;}}\r\n"
      "\\pard\\f0\\fs20\\cf1 Blue \\f1\\cf2 red\\f10 x\\par\r\n}\r\n";
  const String body = rtf.ReworkRichText(source);
  EXPECT_EQ(rtf.FontTable->Text(), "Arial\r\nTahoma\r\n");
  ASSERT_EQ(rtf.ColorTable->Count(), 2);
  EXPECT_EQ(rtf.ColorTable->Strings(1), "\\red0\\green0\\blue255;");
  // Tahoma is our font 1, Arial our 0; blue our colour 2, red our 1; "\f10" is no font.
  EXPECT_EQ(body, "\r\n\\f1\\fs20\\cf2 Blue \\f0\\cf1 red\\f10 x\\par\r\n");
}

TEST(RTFExportTest, ATwoPageReportReadsBackInARealReader) {
  TTwoPages r;
  r.report.ReportOptions()->Name = "团队 {2026}";
  static_cast<TfrxReportPage*>(r.report.GetPage(0))->SetColor(clYellow);
  ASSERT_TRUE(r.report.PrepareReport());
  TOutDir out;
  TfrxRTFExport rtf;
  rtf.SetShowDialog(false);
  rtf.SetShowProgress(false);
  const String file = (out.Path / "report.rtf").string();
  rtf.SetFileName(file);
  EXPECT_TRUE(r.report.PreviewPages()->Export(&rtf));
  EXPECT_EQ(rtf.Matrix(), nullptr);  // freed by Finish
  const String doc = ReadFileBytes(file);
  EXPECT_NE(doc.find("{\\info{\\title \\u22242?\\u-27105? \\{2026\\}}{\\author PageForge 3.0 "), String::npos);
  EXPECT_NE(doc.find("\\red255\\green0\\blue0;"), String::npos);     // the red box
  EXPECT_EQ(doc.find("\\red255\\green255\\blue0;"), String::npos);   // no page background
  EXPECT_EQ(Count(doc, "{"), Count(doc, "}"));
  // The reader's HTML gives characters outside ASCII as numeric references.
  const String html = DecodeReferences(ToolOutput("unrtf --html '" + file + "' 2>&1"));
  const size_t first = html.find("第一页 HEADING"), second = html.find("第二页 HEADING");
  EXPECT_NE(first, String::npos) << html;
  EXPECT_NE(second, String::npos) << html;
  EXPECT_LT(first, second);
  EXPECT_NE(html.find("<table"), String::npos) << html;
}

TEST(RTFExportTest, FailuresLeaveNoMatrixBehind) {
  TTwoPages r;
  TfrxRTFExport rtf;
  rtf.SetShowDialog(false);
  rtf.SetShowProgress(false);
  EXPECT_TRUE(r.report.PreviewPages()->Export(&rtf));  // no file name: Start refuses
  EXPECT_EQ(rtf.Matrix(), nullptr);
  rtf.SetFileName("/nonexistent-folder/report.rtf");
  EXPECT_THROW(r.report.PreviewPages()->Export(&rtf), EFCreateError);
  EXPECT_FALSE(fs::exists("/nonexistent-folder/report.rtf"));
  EXPECT_EQ(rtf.Matrix(), nullptr);
}

TEST(RTFExportTest, DefaultsDescriptionAndPublishedOptions) {
  TfrxRTFExport rtf;
  EXPECT_EQ(rtf.GetDescription(), "RTF 文件");
  EXPECT_TRUE(rtf.ExportPageBreaks());
  EXPECT_TRUE(rtf.ExportPictures());
  EXPECT_TRUE(rtf.ShowProgress());
  EXPECT_TRUE(rtf.Wysiwyg());
  EXPECT_FALSE(rtf.OpenAfterExport());
  for (const char* name : {"ExportPageBreaks", "ExportPictures", "FileName", "OpenAfterExport", "ShowProgress"})
    EXPECT_NE(GetPropInfo(&rtf, name), nullptr) << name;
  EXPECT_EQ(GetPropInfo(&rtf, "Wysiwyg"), nullptr);
  // Start sets the grid up for this export.
  rtf.SetFileName("/tmp/x.rtf");
  for (bool wysiwyg : {true, false}) {
    rtf.SetWysiwyg(wysiwyg);
    ASSERT_TRUE(rtf.Start());
    TfrxIEMatrix* m = rtf.Matrix();
    EXPECT_EQ(m->Inaccuracy, wysiwyg ? 0.5 : 10);
    EXPECT_TRUE(m->RotatedAsImage && m->RichText && m->FillBackground && m->CropBackground && m->StripHTMLTags);
  }
}

TEST(RTFExportTest, TheDialogTakesTheOptionsAndTheFileName) {
  THarness H;
  TScriptedDialogService dialogs;
  TfrxRTFExport rtf;
  dialogs.AnswerFile(true, {"/tmp/out/report.rtf"});
  String caption, picturesCaption;
  H.Then([&] {
    auto* d = dynamic_cast<TfrxRTFExportDialog*>(Screen->ActiveCustomForm());
    ASSERT_NE(d, nullptr);
    caption = d->Caption();
    picturesCaption = d->PicturesCB->Caption();
    EXPECT_TRUE(d->WCB->Checked() && d->PageBreaksCB->Checked() && d->PicturesCB->Checked());
    d->WCB->SetChecked(false);
    d->PageBreaksCB->SetChecked(false);
    d->PicturesCB->SetChecked(false);
    d->OpenCB->SetChecked(true);
    d->PageNumbersRB->SetChecked(true);
    d->PageNumbersE->SetText("2-");
    d->OkB->Click();
  });
  EXPECT_EQ(rtf.ShowModal(), mrOk);
  EXPECT_EQ(caption, "导出为RTF");
  EXPECT_EQ(picturesCaption, "图像");
  EXPECT_FALSE(rtf.Wysiwyg());
  EXPECT_FALSE(rtf.ExportPageBreaks());
  EXPECT_FALSE(rtf.ExportPictures());
  EXPECT_TRUE(rtf.OpenAfterExport());
  EXPECT_EQ(rtf.PageNumbers, "2-");
  EXPECT_EQ(rtf.FileName(), "/tmp/out/report.rtf");
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].File.Filter, "RTF 文件 (*.rtf)|*.rtf");
}

TEST(RTFExportTest, WithProgressEveryRowIsWrittenAndTheWindowGoes) {
  THarness H;
  TRtfRun r;
  r.rtf.SetShowProgress(true);
  for (int i = 0; i < 5; ++i) r.Memo(0, i * 20.0, 100, 20, "row" + IntToStr(i));
  const String doc = r.Run();
  EXPECT_EQ(Count(doc, "\\row}"), 5u);
  EXPECT_EQ(r.rtf.Progress(), nullptr);
  EXPECT_EQ(doc.substr(doc.size() - 3), "}\r\n");
}

}  // namespace

namespace {

TEST(RTFExportTest, CancellingTheProgressEndsTheRowsButClosesTheDocument) {
  THarness H;
  TRtfRun r;
  r.rtf.SetShowProgress(true);
  for (int i = 0; i < 5; ++i) r.Memo(0, i * 20.0, 100, 20, "row" + IntToStr(i));
  // Where the row loop's progress window shows its Cancel button.
  TPoint cancel;
  {
    TfrxProgress probe;
    probe.Execute(1, "", true, true);
    cancel = probe.CancelB()->ClientToScreen(TPoint{10, 10});
  }
  H.RunUntilIdle();
  ASSERT_TRUE(r.rtf.Start());
  r.rtf.Matrix()->ShowProgress = false;  // only the row loop's window shows
  TfrxReportPage page(nullptr);
  for (TfrxView* v : r.pages[0]) r.rtf.ExportObject(v);
  r.rtf.FinishPage(&page, 0);
  H.Click(cancel);  // taken by the window's first look at its messages
  r.rtf.Finish();
  const String doc = ReadFileBytes(r.rtf.FileName());
  EXPECT_EQ(Count(doc, "\\row}"), 0u) << doc;
  EXPECT_NE(doc.find("\\pgwsxn"), String::npos);
  EXPECT_EQ(doc.substr(doc.size() - 3), "}\r\n");
}

}  // namespace

namespace {

TEST(RTFExportTest, OpenAfterExportHandsTheFileToTheDesktop) {
  TOpenerProbe opener;
  TRtfRun r;
  r.rtf.SetOpenAfterExport(true);
  r.Memo(0, 0, 50, 20, "x");
  r.Run();
  EXPECT_EQ(opener.Opened(), r.rtf.FileName());
}

}  // namespace

namespace {

TEST(RTFExportTest, LongFontAndColourTablesAreWrittenInLinesOfAtMost254Characters) {
  TRtfRun r;
  for (int i = 0; i < 30; ++i) {
    TfrxMemoView* m = r.Memo(i * 10.0, 0, 10, 20, "t");
    m->Font()->SetName("Font Number " + IntToStr(i));
    m->Font()->SetColor(static_cast<TColor>(i * 0x010203));
  }
  const String doc = r.Run();
  const size_t fonts = doc.find("{\\fonttbl"), colors = doc.find("{\\colortbl;"), info = doc.find("{\\info");
  ASSERT_TRUE(fonts < colors && colors < info) << doc.substr(0, 400);
  for (const auto& [from, to] : {std::pair{fonts, colors}, std::pair{colors, info}}) {
    const String table = doc.substr(from, to - from);
    EXPECT_GT(Count(table, "\r\n"), 1u) << table;
    for (size_t at = 0; at < table.size(); at = table.find("\r\n", at) + 2)
      EXPECT_LE(table.find("\r\n", at) - at, 255u) << table.substr(at, 300);
  }
  // Every font of the table is there once, numbered in order.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(Count(doc, " Font Number " + IntToStr(i) + "}"), 1u) << i;
  EXPECT_EQ(Count(doc, "{"), Count(doc, "}"));
}

}  // namespace

namespace {

TEST(RTFExportTest, APageWithoutObjectsGivesAnEmptyButWholeDocument) {
  TRtfRun r;
  const String doc = r.Run();
  EXPECT_EQ(Count(doc, "\\trowd"), 0u);
  EXPECT_NE(doc.find("\\pgwsxn"), String::npos);
  EXPECT_EQ(Count(doc, "{"), Count(doc, "}"));
  const String html = ToolOutput("unrtf --html '" + r.rtf.FileName() + "' 2>&1");
  EXPECT_NE(html.find("</html>"), String::npos) << html;
}

}  // namespace

// A rich-text view as a report model that has one would define it: its content is RTF.
class TfrxRichView : public TfrxView {
  TRAVEL_CLASS(TfrxRichView, TfrxView)
public:
  explicit TfrxRichView(TComponent* AOwner) : TfrxView(AOwner) {}
  String GetContentText() override { return Source; }
  String Source;
};
TRAVEL_IMPLEMENT_CLASS(TfrxRichView, TfrxView)

namespace {

TEST(RTFExportTest, RichTextGoesInAsItsOwnRTFWithOurTables) {
  TRtfRun r;
  auto* rich = r.Add<TfrxRichView>(0, 0, 200, 30);
  rich->Source = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Courier New;}}\r\n"
                 "{\\colortbl ;\\red0\\green128\\blue0;}\r\n"
                 "\\pard\\f0\\cf1\\b Green {bold}\\b0\\par\r\n}\r\n";
  const String doc = r.Run();
  const size_t fonts = doc.find("{\\fonttbl");
  const String fontLine = doc.substr(fonts, doc.find("\r\n", fonts) - fonts);
  const size_t courier = fontLine.find(" Courier New}");
  ASSERT_NE(courier, String::npos) << doc;
  const size_t no = fontLine.rfind("{\\f", courier) + 3;
  const String font = fontLine.substr(no, courier - no);
  const size_t colorsAt = doc.find("{\\colortbl;");
  const String colorLine = doc.substr(colorsAt, doc.find("\r\n", colorsAt) - colorsAt);
  // The green entry's number in our table.
  const size_t green = colorLine.find("\\red0\\green128\\blue0;");
  ASSERT_NE(green, String::npos) << colorLine;
  // Entries before it, plus the automatic colour: its number.
  const size_t entry = Count(colorLine.substr(0, green), ";");
  // The source's own braces stay groups: the text is not escaped.
  EXPECT_NE(doc.find(" \r\n\\f" + font + "\\cf" + std::to_string(entry) + "\\b Green {bold}\\b0\\par\r\n\\cell}"),
            String::npos)
      << doc;
  EXPECT_EQ(Count(doc, "{"), Count(doc, "}"));
  const String html = DecodeReferences(ToolOutput("unrtf --html '" + r.rtf.FileName() + "' 2>&1"));
  EXPECT_NE(html.find("Green bold"), String::npos) << html;
}

}  // namespace
