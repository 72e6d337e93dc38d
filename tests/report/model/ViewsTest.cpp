// Views: geometry and painting of frames, fills, shadows, shapes, lines and pictures;
// memo expressions, formats, highlighting, stretching and splitting; the file format of
// every view class.
#include <gtest/gtest.h>

#include "report/model/frxXMLSerializer.h"

#include <cstdlib>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/PixelDC.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxDrawText.h"
#include "report/model/frxVariables.h"
#include "report/model/frxViews.h"
#include "tests/platform/gfx/ReferenceImage.h"

namespace {

// Adds nothing to TfrxPage; it gives the fixture a concrete page class that can be registered and
// created by name.
class TViewTestPage : public TfrxPage {
  TRAVEL_CLASS(TViewTestPage, TfrxPage)
public:
  explicit TViewTestPage(TComponent* AOwner) : TfrxPage(AOwner) {}
};

// A data set whose field "Photo" is a blob holding Bytes.
class TBlobDataSet : public TfrxUserDataSet {
  TRAVEL_CLASS(TBlobDataSet, TfrxUserDataSet)
public:
  explicit TBlobDataSet(TComponent* AOwner) : TfrxUserDataSet(AOwner) {}
  bool IsBlobField(const String& fName) override { return fName == "Photo"; }
  // The stream is cut to zero first, so a short blob leaves no tail of a longer earlier one and an
  // empty blob gives an empty stream. A target that is not a stream is left untouched.
  void AssignBlobTo(const String&, TObject* Obj) override {
    if (auto* s = dynamic_cast<TStream*>(Obj)) {
      s->SetSize(0);
      if (!Bytes.empty()) s->WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    }
  }
  String Bytes;
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TViewTestPage, TfrxPage)
TRAVEL_IMPLEMENT_CLASS(TBlobDataSet, TfrxUserDataSet)

namespace {

// The page class has to be known by name because EveryViewClassRoundTrips loads a saved report and
// rebuilds its page from the file. TBlobDataSet is only ever created directly with new here.
const bool kViewsTestRegistered = [] {
  RegisterClasses({TViewTestPage::StaticClass()});
  return true;
}();

// GoogleTest builds a new fixture for each test, so report, page and layout settings never carry
// over from one test to the next.
struct ViewsFixture : ::testing::Test {
  TfrxReport report;
  TViewTestPage* page = nullptr;
  void SetUp() override {
    (void)kViewsTestRegistered;
    page = new TViewTestPage(&report);
    page->SetName("Page1");
    page->SetBounds(0, 0, 800, 1000);
    // Fixed metrics make text sizes independent of installed fonts. With these numbers a character
    // is 8 pixels wide and a line step is 15.28 pixels, the figures that the measuring and
    // splitting tests below calculate with.
    report.DrawText()->SetFontMetrics(std::make_shared<TFixedFontMetrics>(50, 100, 80));
  }
  // The memo is owned by the page. Each one gets the same place, left and top 10 and width 200, so
  // tests that draw several side by side must set the bounds themselves.
  TfrxMemoView* Memo(const String& Text, double Height = 100) {
    auto* m = new TfrxMemoView(page);
    m->CreateUniqueName();
    m->SetBounds(10, 10, 200, Height);
    m->SetText(Text);
    return m;
  }
  // GetData between BeforePrint and AfterPrint; returns the printed text.
  String Print(TfrxCustomMemoView* m) {
    // The order matters: GetData replaces the template text with the evaluated one and AfterPrint
    // puts the template back, so the result has to be copied in between. Because of that
    // restoring, the same memo can be printed again.
    m->BeforePrint();
    m->GetData();
    String s = m->Text();
    m->AfterPrint();
    return s;
  }
};

// Drops the line breaks at the end of a string list's text, so that expectations can be written
// without them: "a\r\nb\r\n" becomes "a\r\nb". Breaks between lines stay, and so would a lone "\n"
// at the end.
String Lines(const String& Text) {
  String s = Text;
  while (s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0) s.resize(s.size() - 2);
  return s;
}

// ---------------- geometry and painting ----------------

TEST_F(ViewsFixture, DropShadowTakesItsWidthFromTheBox) {
  auto* v = new TfrxShapeView(page);
  v->SetBounds(10, 20, 100, 50);
  v->Frame()->SetDropShadow(true);
  TBitmap bmp;
  bmp.SetSize(200, 100);
  v->PrepareDraw(bmp.Canvas(), 1, 1, 0, 0);
  // The shadow takes 4 pixels off both sides of the box: 100 - 4 = 96 and 50 - 4 = 46.
  EXPECT_EQ(v->DX(), 96);
  EXPECT_EQ(v->DY(), 46);
  // Scale and offset: Round(x * scale + offset), halves to even.
  v->Frame()->SetDropShadow(false);
  // Left 10 gives 10 * 1.5 + 0.5 = 15.5 and top 20 gives 20 * 2 + 1 = 41. The far edges are scaled
  // from left plus width and top plus height: 110 * 1.5 + 0.5 = 165.5 and 70 * 2 + 1 = 141.
  v->PrepareDraw(bmp.Canvas(), 1.5, 2, 0.5, 1);
  EXPECT_EQ(v->X(), 16);   // 15.5 -> 16
  EXPECT_EQ(v->Y(), 41);
  EXPECT_EQ(v->X1(), 166);  // 165.5 -> 166
  EXPECT_EQ(v->Y1(), 141);
  EXPECT_EQ(v->FrameWidth(), 2);  // Round(1 * 1.5)
}

TEST_F(ViewsFixture, LineOfWidthDrawsParallelLines) {
  auto* v = new TfrxShapeView(page);
  TRecordingDC dc;
  TCanvas canvas;
  canvas.SetHandle(&dc);
  v->PrepareDraw(&canvas, 1, 1, 0, 0);
  struct TCase {
    int W;
    std::vector<int> Offsets;
  };
  // A line of width W is W one-pixel lines starting at -(W / 2) in whole numbers: width 4 runs
  // from -2 to 1, width 3 from -1 to 1. Width 0 still draws a single line.
  const TCase cases[] = {{4, {-2, -1, 0, 1}}, {3, {-1, 0, 1}}, {1, {0}}, {0, {0}}};
  for (const TCase& c : cases) {
    dc.Clear();
    // Subtracting the nominal position 50 from each recorded start point leaves just the shifts,
    // in drawing order, so the comparison checks the order as well as the set.
    v->DrawLineOfWidth(10, 50, 90, 50, c.W);  // horizontal: shifted vertically
    std::vector<int> ys;
    for (const TRecordedOp& op : dc.Operations())
      if (op.Kind == TRecordedOp::okLine) ys.push_back(op.Points.front().Y - 50);
    EXPECT_EQ(ys, c.Offsets) << c.W;
    dc.Clear();
    v->DrawLineOfWidth(50, 10, 50, 90, c.W);  // vertical: shifted horizontally
    std::vector<int> xs;
    for (const TRecordedOp& op : dc.Operations())
      if (op.Kind == TRecordedOp::okLine) xs.push_back(op.Points.front().X - 50);
    EXPECT_EQ(xs, c.Offsets) << c.W;
  }
}

TEST_F(ViewsFixture, FramePixels) {
  auto* m = Memo("");
  // The box spans 10 to 60 across and 10 to 40 down, so (60, 40) is its far corner and (35, 25)
  // its middle, which stays white because the memo has no fill colour.
  m->SetBounds(10, 10, 50, 30);
  m->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  m->Frame()->SetColor(clBlue);
  TBitmap bmp;
  bmp.SetSize(100, 60);
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(TRect{0, 0, 100, 60});
  m->Draw(bmp.Canvas(), 1, 1, 0, 0);
  TCanvas* c = bmp.Canvas();
  // The bottom side reaches one pixel further right than the top side.
  EXPECT_EQ(c->Pixels(60, 40), clBlue);
  EXPECT_EQ(c->Pixels(10, 10), clBlue);
  EXPECT_EQ(c->Pixels(35, 25), clWhite);
  // No sides without Typ, colour or width; the shadow stays.
  for (int variant = 0; variant < 3; ++variant) {
    c->FillRect(TRect{0, 0, 100, 60});
    // Each variant takes away one condition for drawing sides: 0 empties the set of sides, 1
    // removes the colour, 2 sets the width to zero. The other two conditions hold, so each is
    // shown to be enough on its own.
    m->Frame()->SetTyp(variant == 0 ? TfrxFrameTypes{} : TfrxFrameTypes{ftLeft, ftTop});
    m->Frame()->SetColor(variant == 1 ? clNone : clBlue);
    m->Frame()->SetWidth(variant == 2 ? 0 : 1);
    m->Frame()->SetDropShadow(true);
    m->Draw(c, 1, 1, 0, 0);
    // This pixel lies on the left side, which would be blue if any side were drawn. With the
    // shadow on, the box itself ends at 56, so the pixel at 58 below falls in the 4 pixel shadow
    // strip.
    EXPECT_EQ(c->Pixels(10, 20), clWhite) << variant;
    EXPECT_EQ(c->Pixels(58, 30), clBlack) << variant;  // the shadow right of the box
    m->Frame()->SetWidth(1);
  }
}

TEST_F(ViewsFixture, AbsurdSizesFromAFileDrawInBoundedTime) {
  // Values a damaged file may hold: the drawing stays within the canvas and ends.
  auto* m = Memo("a\nb");
  // Neither 1e300 nor 1e12 fits a 32-bit pixel coordinate, so the drawing code has to limit the
  // values before it converts them.
  m->SetBounds(0, 0, 1e300, 1e12);
  m->SetUnderlines(true);
  m->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  m->Frame()->SetStyle(fsDash);
  m->Frame()->SetWidth(1e12);
  auto* s = new TfrxShapeView(page);
  s->SetBounds(0, 0, 50, 50);
  s->SetShape(skDiagonal1);
  // A negative width is as possible in a file as a huge one, and a diagonal takes another drawing
  // path than the memo's four sides.
  s->Frame()->SetWidth(-1e300);
  TRecordingDC dc;
  dc.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13));
  TCanvas canvas;
  canvas.SetHandle(&dc);
  m->Draw(&canvas, 1, 1, 0, 0);
  s->Draw(&canvas, 1, 1, 0, 0);
  // Without limits, ruling a box 1e12 pixels high or drawing one line for each pixel of the frame
  // width would take billions of operations. The count of recorded operations stands in for time,
  // which keeps the test independent of the machine's speed.
  EXPECT_LT(dc.Operations().size(), 40000u);
  EXPECT_GT(m->CalcHeight(), 0);
}

TEST_F(ViewsFixture, ShapeWithDoubleFrameDrawsNoOutline) {
  auto* s = new TfrxShapeView(page);
  s->SetBounds(10, 10, 40, 40);
  s->Frame()->SetStyle(fsDouble);
  TBitmap bmp;
  bmp.SetSize(60, 60);
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(TRect{0, 0, 60, 60});
  s->Draw(bmp.Canvas(), 1, 1, 0, 0);
  // The whole bitmap is scanned, so an outline drawn anywhere would be found, not just one at the
  // expected edge. ASSERT ends the test at the first wrong pixel instead of reporting up to 3600
  // of them.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(bmp.Canvas()->Pixels(x, y), clWhite) << x << "," << y;
  s->Frame()->SetStyle(fsSolid);
  s->Draw(bmp.Canvas(), 1, 1, 0, 0);
  // The control case: the same shape with a solid frame does mark its left side, at x = 10, so the
  // white result above is due to the style and not to a shape that draws nothing.
  EXPECT_EQ(bmp.Canvas()->Pixels(10, 30), clBlack);
}

TEST_F(ViewsFixture, StraightLinesAreNormalised) {
  auto* l = new TfrxLineView(page);
  // Width 10 against height 80 makes the line vertical: drawing sets the width to 0 and leaves
  // only the left side. The second box, 80 by 10, is the reverse, and its top side must replace
  // the left one set by the first drawing.
  l->SetBounds(10, 10, 10, 80);
  TBitmap bmp;
  bmp.SetSize(100, 100);
  l->Draw(bmp.Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(l->Width(), 0);
  EXPECT_EQ(l->Frame()->Typ(), TfrxFrameTypes{ftLeft});
  l->SetBounds(10, 10, 80, 10);
  l->Draw(bmp.Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(l->Height(), 0);
  EXPECT_EQ(l->Frame()->Typ(), TfrxFrameTypes{ftTop});
  // A diagonal line keeps its size, negative ones too.
  l->SetDiagonal(true);
  l->SetBounds(50, 50, -30, 20);
  l->Draw(bmp.Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(l->Width(), -30);
}

// Frames of every style, shadows, fills, hatches, shapes, lines and a memo, compared with
// the reference image. To accept an intended change run with TRAVEL_UPDATE_REFERENCE=1 and
// look at tests/fixtures/report/model/views.png.
TEST_F(ViewsFixture, PaintingMatchesTheReferenceImage) {
  // The reference image holds real glyphs, so the fixed metrics from SetUp are replaced before any
  // text is laid out.
  report.DrawText()->SetFontMetrics(RealFontMetrics());
  const TfrxFrameStyle styles[] = {fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble};
  for (int i = 0; i < 6; ++i) {
    // Frames of every style and width 1 and 2 (the view base paints them; memos without
    // text show them).
    for (int w = 1; w <= 2; ++w) {
      auto* m = Memo("");
      m->SetBounds(10 + i * 60, w == 1 ? 10 : 50, 50, 30);
      m->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
      m->Frame()->SetStyle(styles[i]);
      m->Frame()->SetWidth(w);
      m->Frame()->SetColor(clNavy);
      // Even columns are filled and odd ones are not, so styles are seen both over a fill and over
      // the bare background.
      m->SetColor(i % 2 ? clNone : TColor(0xC0FFFF));
    }
  }
  const TfrxShapeKind kinds[] = {skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1,
                                 skDiagonal2};
  for (int i = 0; i < 7; ++i) {
    auto* s = new TfrxShapeView(page);
    s->SetBounds(10 + i * 52, 90, 44, 34);
    s->SetShape(kinds[i]);
    s->SetColor(i == 2 ? TColor(0xFFC0C0) : clNone);
    // Only the rectangle gets a hatch, only the ellipse a fill and only the first diagonal a frame
    // 3 wide, so a difference in the image points to one feature.
    s->SetBrushStyle(i == 0 ? bsDiagCross : bsSolid);
    s->Frame()->SetColor(clMaroon);
    s->Frame()->SetWidth(i == 5 ? 3 : 1);
  }
  auto* shadow = Memo("旅行社 Report\n第二行 second line");
  shadow->SetBounds(10, 140, 180, 50);
  shadow->Frame()->SetDropShadow(true);
  shadow->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  shadow->SetColor(TColor(0xF0F0F0));
  shadow->SetHAlign(haCenter);
  auto* line = new TfrxLineView(page);
  line->SetBounds(210, 140, 150, 0);
  line->Frame()->SetWidth(2);
  line->Frame()->SetStyle(fsDouble);
  auto* diag = new TfrxLineView(page);
  diag->SetDiagonal(true);
  diag->SetBounds(210, 150, 150, 40);
  diag->Frame()->SetColor(clGreen);
  diag->Frame()->SetWidth(2);

  TBitmap scene;
  // The scene leaves a margin around everything drawn: the last shape ends at 10 + 6 * 52 + 44 =
  // 366 across, and the shadowed memo and the diagonal line end at 190 down.
  scene.SetSize(380, 200);
  scene.Canvas()->Brush()->SetColor(clWhite);
  scene.Canvas()->FillRect(TRect{0, 0, 380, 200});
  for (TfrxComponent* c : page->Objects())
    if (auto* v = dynamic_cast<TfrxView*>(c)) v->Draw(scene.Canvas(), 1, 1, 0, 0);

  // Glyph rasterisation may differ a little between font versions; a changed frame, fill
  // or shape is far more than 0.5 % of the scene.
  ExpectMatchesReference(scene, String(TRAVEL_FIXTURES) + "/report/model/views.png", 200, "views-actual.png");
}

// ---------------- pictures ----------------

String BitmapBytes(int W, int H) {
  // Returns the file bytes of a solid red bitmap. The string is built from a pair of iterators
  // because the data may contain zero bytes, which would cut short a string made from a character
  // pointer.
  TBitmap bmp;
  bmp.SetSize(W, H);
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(TRect{0, 0, W, H});
  const TBytes b = bmp.SaveToBytes();
  return String(b.begin(), b.end());
}

TEST_F(ViewsFixture, PictureKeepsItsAspectRatio) {
  auto* p = new TfrxPictureView(page);
  // A square picture of 100 in a box of 200 by 100 is limited by the height, so it keeps its size
  // of 100 by 100. Centred, the spare 100 pixels are halved and the picture moves to 50.
  p->SetBounds(0, 0, 200, 100);
  TMemoryStream s;
  const String bytes = BitmapBytes(100, 100);
  s.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  // The stream still stands at its end after the writing; loading succeeds without a rewind by the
  // caller.
  ASSERT_TRUE(p->LoadPictureFromStream(&s));
  struct TCase {
    bool Center;
    TRect Expected;
  };
  for (const TCase& c : {TCase{false, TRect{0, 0, 100, 100}}, TCase{true, TRect{50, 0, 150, 100}}}) {
    p->SetCenter(c.Center);
    TRecordingDC dc;
    TCanvas canvas;
    canvas.SetHandle(&dc);
    p->Draw(&canvas, 1, 1, 0, 0);
    const TRecordedOp* image = nullptr;
    for (const TRecordedOp& op : dc.Operations())
      if (op.Kind == TRecordedOp::okImage) image = &op;
    // Stops here when no image was drawn, before the null pointer is used below.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Bounds.Left, c.Expected.Left) << c.Center;
    EXPECT_EQ(image->Bounds.Top, c.Expected.Top) << c.Center;
    EXPECT_EQ(image->Bounds.Right, c.Expected.Right) << c.Center;
    EXPECT_EQ(image->Bounds.Bottom, c.Expected.Bottom) << c.Center;
  }
}

TEST_F(ViewsFixture, PictureBlobsAndTheirHeader) {
  auto* ds = new TBlobDataSet(&report);
  ds->SetUserName("d0");
  auto* p = new TfrxPictureView(page);
  p->SetName("Photo1");
  p->SetDataSet(ds);
  p->SetDataField("Photo");
  const String bmp = BitmapBytes(4, 3);
  String jpeg;
  {
    TBitmap source;
    source.SetSize(5, 2);
    TJPEGImage j;
    j.Assign(&source);
    const TBytes b = j.SaveToBytes();
    jpeg.assign(b.begin(), b.end());
  }
  const String emf = ReadFileBytes(String(TRAVEL_FIXTURES) + "/report/model/square.emf");
  auto header = [](size_t Size) {
    // The length is passed explicitly because the literal contains zero bytes and would otherwise
    // end at the first of them.
    String h("\x01\x00\x00\x01", 4);
    // The size follows as four bytes, lowest first: 300, which is 0x012C, becomes 2C 01 00 00.
    // Together with the mark the header is 8 bytes long.
    for (int i = 0; i < 4; ++i) h += static_cast<char>((Size >> (8 * i)) & 0xFF);
    return h;
  };
  struct TCase {
    String Bytes;
    int Width;  // 0: no picture
    bool Reported;
  };
  // The widths differ by format, 4 for the bitmap, 5 for the JPEG and 189 for the metafile (50 /
  // 25.4 * 96 = 188.98), so the width alone tells which picture was loaded.
  const TCase cases[] = {
      {bmp, 4, false},
      {header(bmp.size()) + bmp, 4, false},
      // A wrong size in the header: nothing matches, the picture prints empty and the
      // run goes on.
      {header(bmp.size() + 1) + bmp, 0, false},
      {header(jpeg.size()) + jpeg, 5, false},
      {header(jpeg.size() - 1) + jpeg, 0, false},
      // An enhanced metafile (50 mm square: 189 pixels), and one cut short, which is reported.
      {header(emf.size()) + emf, 189, false},
      {emf.substr(0, 100), 0, true},
      {String("not a picture"), 0, false},
      {String(), 0, false},  // an empty blob clears the picture quietly
      // A bitmap header over bytes that are no bitmap fails to load: that is reported.
      {String("BM") + String(60, '\xFF'), 0, true},
  };
  for (const TCase& c : cases) {
    // Cleared for each case, so the count checked below belongs to this blob and not to an earlier
    // one.
    report.Errors()->Clear();
    ds->Bytes = bmp;
    p->GetData();  // a picture left from an earlier record must go
    ds->Bytes = c.Bytes;
    p->GetData();
    EXPECT_EQ(p->Picture()->Width(), c.Width);
    EXPECT_EQ(report.Errors()->Count() > 0, c.Reported) << report.Errors()->Text();
    if (c.Reported) {
      // Searching backwards from position 0 can match only at the very start, so this tests for a
      // prefix: the message begins with the name of the view that failed.
      EXPECT_EQ(report.Errors()->Strings(0).rfind("Photo1: ", 0), 0u);
    }
  }
  // A picture that cannot be shown still draws its frame.
  p->Frame()->SetTyp(TfrxFrameTypes{ftLeft});
  p->SetBounds(5, 5, 20, 20);
  TBitmap out;
  out.SetSize(40, 40);
  out.Canvas()->Brush()->SetColor(clWhite);
  out.Canvas()->FillRect(TRect{0, 0, 40, 40});
  p->Draw(out.Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(out.Canvas()->Pixels(5, 10), clBlack);
}

TEST_F(ViewsFixture, PictureDataGoesIntoPreparedPagesOnlyWhenChanged) {
  auto* p = new TfrxPictureView(page);
  p->SetName("Picture1");
  auto* t = new TfrxPictureView(page);
  TMemoryStream s;
  const String bytes = BitmapBytes(2, 2);
  s.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  p->LoadPictureFromStream(&s);
  EXPECT_TRUE(p->PictureChanged());
  // Preparing the script resets the changed flag: from here on the picture counts as part of the
  // template, and Diff leaves its data out even though the template view t has no picture.
  ASSERT_TRUE(report.PrepareScript());
  EXPECT_FALSE(p->PictureChanged());
  EXPECT_EQ(p->Diff(t).find("PropData"), String::npos);
  // Loading the very same bytes marks the picture as changed again; the flag follows the act of
  // loading, not a comparison of contents.
  p->LoadPictureFromStream(&s);
  const String diff = p->Diff(t);
  EXPECT_EQ(diff.rfind(" Picture.PropData=\"", 0), 0u) << diff;
  // The prepared object reads the picture back from its differences.
  TfrxXMLSerializer serializer(nullptr);
  auto* back = new TfrxPictureView(page);
  serializer.XMLToProps(diff, back);
  EXPECT_EQ(back->Picture()->Width(), 2);
}

// A metafile picture is kept in the report file as the bytes it was read from and draws
// scaled into the view.
TEST_F(ViewsFixture, MetafilePicturesAreStoredAndDrawn) {
  auto* p = new TfrxPictureView(page);
  p->SetName("Logo1");
  p->SetBounds(0, 0, 40, 40);
  const String emf = ReadFileBytes(String(TRAVEL_FIXTURES) + "/report/model/square.emf");
  TMemoryStream s;
  s.WriteBuffer(emf.data(), static_cast<Int64>(emf.size()));
  ASSERT_TRUE(p->LoadPictureFromStream(&s));
  TfrxXMLSerializer serializer(nullptr);
  auto* back = new TfrxPictureView(page);
  // Everything checked below is read from the restored view, so the trip through XML is covered as
  // well as the drawing.
  serializer.XMLToProps(serializer.PropsToXML(p), back);
  auto* mf = dynamic_cast<TMetafile*>(back->Picture()->Graphic());
  ASSERT_NE(mf, nullptr);
  const TBytes saved = mf->SaveToBytes();
  // Byte equality shows that the metafile is stored as it was read; encoding it anew could give a
  // picture that looks the same but has other bytes.
  EXPECT_EQ(String(saved.begin(), saved.end()), emf);
  TBitmap out;
  out.SetSize(40, 40);
  out.Canvas()->Brush()->SetColor(clWhite);
  out.Canvas()->FillRect(TRect{0, 0, 40, 40});
  // The picture of 189 pixels is scaled to the 40 pixel view, so its top-left quarter ends at 20:
  // (5, 5) is inside the square and (30, 30) outside.
  back->Draw(out.Canvas(), 1, 1, 0, 0);
  // The blue square covers the picture's top-left quarter.
  EXPECT_EQ(out.Canvas()->Pixels(5, 5), clBlue);
  EXPECT_EQ(out.Canvas()->Pixels(30, 30), clWhite);
}

// A report file keeps the picture as the Picture property's own data; files that kept it
// in the view's PropData under "Picture.Data" still load.
TEST_F(ViewsFixture, PictureIsStoredAsThePictureProperty) {
  auto* p = new TfrxPictureView(page);
  p->SetName("Picture1");
  TMemoryStream s;
  const String bytes = BitmapBytes(3, 2);
  s.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  p->LoadPictureFromStream(&s);
  TfrxXMLSerializer serializer(nullptr);
  const String attrs = serializer.PropsToXML(p);
  const size_t at = attrs.find(" Picture.PropData=\"");
  ASSERT_NE(at, String::npos) << attrs;
  // The leading space makes this match only the view's own attribute; in "Picture.PropData" a dot
  // stands before the name.
  EXPECT_EQ(attrs.find(" PropData=\""), String::npos) << attrs;
  auto* back = new TfrxPictureView(page);
  serializer.XMLToProps(attrs, back);
  EXPECT_EQ(back->Picture()->Width(), 3);

  // The older form: the same picture data under "Picture.Data" in the view's PropData.
  const size_t start = at + 19, end = attrs.find('"', start);
  String data;
  HexToBin(attrs.substr(start, end - start), data);
  TfrxPropDataReader reader(data);
  // Name and value are stored one after the other, so the name has to be read before ReadBinary
  // can return the picture bytes.
  ASSERT_EQ(reader.ReadPropName(), "Data");
  TfrxPropDataWriter older;
  older.WritePropName("Picture.Data");
  older.WriteBinary(reader.ReadBinary());
  auto* old = new TfrxPictureView(page);
  serializer.XMLToProps(" PropData=\"" + BinToHex(older.Data()) + "\"", old);
  EXPECT_EQ(old->Picture()->Width(), 3);
}

// ---------------- memo: expressions and formats ----------------

TEST_F(ViewsFixture, MemoExpressions) {
  // The value of a variable is itself an expression, hence the inner quotes: they make it a string
  // constant instead of an identifier to look up.
  report.Variables()->SetVariable("Name", "'张三'");
  struct TCase {
    const char* Text;
    const char* Printed;
  };
  const TCase cases[] = {
      {"[1+2] 人", "3 人"},
      {"[Name]，您好 [2*3]", "张三，您好 6"},
      {"[10/4 #n%2,2f]", "2,50"},          // a comma in the template sets the separator
      {"[10/4 #n%2.2f]", "2.50"},
      {"[1=1 #b是,否]", "是"},
      {"[1=2 #b是,否]", "否"},
      {"no brackets", "no brackets"},
      {"open [1+2", "open [1+2"},          // unclosed: left as it stands
      {"[TotalPages#] pages", "[TotalPages#] pages"},
  };
  for (const TCase& c : cases) {
    auto* m = Memo(c.Text);
    EXPECT_EQ(Lines(Print(m)), c.Printed) << c.Text;
    // Printing must leave the template unchanged, otherwise the next record would print the first
    // record's result.
    EXPECT_EQ(Lines(m->Text()), c.Text) << "the template text is back";
  }
  // The case with "%2,2f" needs a comma as separator while it is formatted; the global setting has
  // to be back afterwards, or later conversions would use the comma too.
  EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
}

TEST_F(ViewsFixture, MemoDelimitersAndDisabledExpressions) {
  auto* m = Memo("<1+1> [1+1]");
  // The opening and the closing delimiter are given in one string, separated by a comma. Square
  // brackets are then ordinary text.
  m->SetExpressionDelimiters("<,>");
  EXPECT_EQ(Lines(Print(m)), "2 [1+1]");
  m->SetAllowExpressions(false);
  EXPECT_EQ(Lines(Print(m)), "<1+1> [1+1]");
}

TEST_F(ViewsFixture, HideZerosAndSuppressRepeated) {
  auto* m = Memo("[0]");
  // Hiding depends on the type of the value, not on the printed text: the number 0 disappears
  // while the string '0' is printed.
  m->SetHideZeros(true);
  EXPECT_EQ(Lines(Print(m)), "");
  m->SetText("['0']");
  EXPECT_EQ(Lines(Print(m)), "0");  // a string holding the digit stays
  auto* r = Memo("[1+1]");
  r->SetSuppressRepeated(true);
  EXPECT_EQ(Lines(Print(r)), "2");
  // The second printing gives the same text as the first, so it comes out empty. The last text is
  // remembered across AfterPrint, and a different result, here 3, prints again.
  EXPECT_EQ(Lines(Print(r)), "");
  r->SetText("[1+2]");
  EXPECT_EQ(Lines(Print(r)), "3");
}

TEST_F(ViewsFixture, FormatData) {
  auto* m = Memo("");
  TfrxFormat f;
  struct TCase {
    TfrxFormatKind Kind;
    const char* Format;
    const char* Separator;
    Variant Value;
    const char* Text;
  };
  const TCase cases[] = {
      {fkNumeric, "#,##0.00", "", Variant(1234.5), "1,234.50"},
      {fkNumeric, "%2.2f", ",", Variant(3.14159), "3,14"},
      {fkNumeric, "%d", "", Variant("abc"), "abc"},  // a failed conversion gives the plain text
      {fkDateTime, "yyyy-mm-dd", "", Variant::FromDateTime(EncodeDate(2026, 12, 12)), "2026-12-12"},
      {fkBoolean, "是,否", "", Variant(true), "是"},
      {fkBoolean, "是,否", "", Variant(false), "否"},
      {fkText, "", "", Variant(42), "42"},
      {fkNumeric, "#0", "", Variant::NullValue(), ""},
  };
  for (const TCase& c : cases) {
    // One format object serves all cases, so kind, format and separator are set every time; an
    // empty separator must also undo the comma of an earlier case.
    f.SetKind(c.Kind);
    f.SetFormatStr(c.Format);
    f.SetDecimalSeparator(c.Separator);
    EXPECT_EQ(m->FormatData(c.Value, &f), c.Text) << c.Format;
  }
}

TEST_F(ViewsFixture, DataBoundMemo) {
  auto* ds = new TfrxUserDataSet(&report);
  ds->SetUserName("d0");
  // Only the two known fields set Value; for any other name it stays as the caller passed it.
  ds->OnGetValue = [](const String& Field, Variant& Value) {
    if (Field == "Name") Value = "王五";
    if (Field == "Price") Value = 1234.5;
  };
  auto* m = Memo("ignored");
  m->SetDataSet(ds);
  m->SetDataField("Name");
  EXPECT_EQ(m->DataSetName(), "d0");
  // With a data field bound, the field's value takes the place of the memo's own text.
  EXPECT_EQ(Lines(Print(m)), "王五");
  m->SetDataField("Price");
  m->DisplayFormat()->SetKind(fkNumeric);
  m->DisplayFormat()->SetFormatStr("#,##0.00");
  EXPECT_EQ(Lines(Print(m)), "1,234.50");
  // Value keeps the raw number beside the formatted text.
  EXPECT_EQ(m->Value().AsDouble(), 1234.5);
  // The data set goes away: the binding is cleared, the name is kept.
  delete ds;
  EXPECT_EQ(m->DataSet(), nullptr);
  EXPECT_EQ(m->DataSetName(), "d0");
}

TEST_F(ViewsFixture, HighlightFollowsItsCondition) {
  // The highlight condition is evaluated during GetData, so the script is prepared before the
  // first memo prints.
  ASSERT_TRUE(report.PrepareScript());
  auto* m = Memo("[7]");
  m->Highlight()->SetCondition("Value > 5");
  m->Highlight()->SetColor(clYellow);
  m->BeforePrint();
  m->GetData();
  EXPECT_TRUE(m->Highlight()->Active());
  m->AfterPrint();
  m->SetText("[3]");
  m->BeforePrint();
  m->GetData();
  // The same memo was highlighted a moment ago, so this shows that the state is worked out anew
  // for each value: 3 > 5 is false.
  EXPECT_FALSE(m->Highlight()->Active());
  m->AfterPrint();
}

TEST_F(ViewsFixture, TagStrAndURLAreEvaluatedAndRestored) {
  report.Variables()->SetVariable("Row", 3);
  auto* m = Memo("");
  m->SetTagStr("Row [Row]");
  m->SetURL("http://example.com/?id=[Row]&p=[2*3]");
  m->BeforePrint();
  m->GetData();
  // Tag and URL are checked before AfterPrint, the only time they hold evaluated text. The URL
  // also shows that several expressions in one string are each replaced.
  EXPECT_EQ(m->TagStr(), "Row 3");
  EXPECT_EQ(m->URL(), "http://example.com/?id=3&p=6");
  m->AfterPrint();
  EXPECT_EQ(m->TagStr(), "Row [Row]");
  EXPECT_EQ(m->URL(), "http://example.com/?id=[Row]&p=[2*3]");
}

TEST_F(ViewsFixture, TotalPagesIsFilledInWhenDrawn) {
  auto* m = Memo("第[TOTALPAGES#]页");
  m->BeforePrint();
  m->GetData();
  // The placeholder is recognised in any letter case and rewritten in one spelling, but not filled
  // in: the total is known only when the run has ended.
  EXPECT_EQ(Lines(m->Text()), "第[TotalPages#]页");
  m->SetTotalPages(5);
  EXPECT_EQ(Lines(m->GetContentText()), "第[TotalPages#]页");
  TBitmap bmp;
  bmp.SetSize(300, 200);
  m->Draw(bmp.Canvas(), 1, 1, 0, 0);
  // Drawing is the step that replaces the placeholder with the total. GetContentText left the form
  // with "#" alone above, whereas it does fill in the form without "#" below.
  EXPECT_EQ(Lines(m->Text()), "第5页");
  auto* c = Memo("[totalpages] in all");
  c->SetTotalPages(7);
  EXPECT_EQ(Lines(c->GetContentText()), "7 in all");
}

TEST_F(ViewsFixture, DesignerShowsTheFieldBinding) {
  auto* ds = new TfrxUserDataSet(&report);
  ds->SetUserName("d0");
  // CreateForDesign gives a memo in design state. Drawing it then shows the binding as an
  // expression instead of a field value.
  auto* m = static_cast<TfrxMemoView*>(TfrxComponent::CreateForDesign(TfrxMemoView::StaticClass(), page));
  m->SetBounds(0, 0, 200, 40);
  m->SetDataSet(ds);
  m->SetDataField("Name");
  TBitmap bmp;
  bmp.SetSize(300, 100);
  m->Draw(bmp.Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(Lines(m->Text()), "[d0.\"Name\"]");
}

// An empty picture shows the designer what it is: its small picture at the top left, the
// caption beside it. Printed, an empty picture is a plain white box.
TEST_F(ViewsFixture, AnEmptyPictureShowsItsPictureOnlyInTheDesigner) {
  for (bool designing : {true, false}) {
    SCOPED_TRACE(designing ? "designer" : "printed");
    auto* p = designing ? static_cast<TfrxPictureView*>(TfrxComponent::CreateForDesign(TfrxPictureView::StaticClass(), page))
                        : new TfrxPictureView(page);
    p->SetBounds(10, 10, 120, 60);
    TBitmap bmp;
    bmp.SetSize(200, 100);
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(Rect(0, 0, 200, 100));
    p->Draw(bmp.Canvas(), 1, 1, 0, 0);
    // The picture's place: from (X + 1, Y + 2), left of where the caption begins.
    int inked = 0;
    // The area is 16 by 16 pixels, from 11 to 26 across and 12 to 27 down, for a box that starts
    // at (10, 10). Of its 256 pixels more than 20 must be marked, which allows for a mostly empty
    // icon.
    for (int y = 12; y < 28; ++y)
      for (int x = 11; x < 27; ++x)
        if (bmp.Canvas()->Pixels(x, y) != clWhite) ++inked;
    if (designing) EXPECT_GT(inked, 20);
    else EXPECT_EQ(inked, 0);
    delete p;
  }
}

TEST_F(ViewsFixture, RotationIsKeptModulo360) {
  auto* m = Memo("");
  // The remainder keeps the sign of the input, as the % operator does: 450 gives 90 and -90 stays
  // -90 instead of becoming 270.
  const std::pair<int, int> cases[] = {{450, 90}, {-90, -90}, {360, 0}, {270, 270}};
  for (auto [in, out] : cases) {
    m->SetRotation(in);
    EXPECT_EQ(m->Rotation(), out) << in;
  }
}

// ---------------- memo: measuring and splitting ----------------

TEST_F(ViewsFixture, CalcHeightAndWidth) {
  auto* m = Memo("");
  EXPECT_EQ(m->CalcHeight(), 2);  // empty, GapY 1, no frame
  m->SetText("a\nb\nc");
  EXPECT_EQ(m->CalcHeight(), 48);  // 3 x 15.28 + 2
  m->Frame()->SetTyp(TfrxFrameTypes{ftTop, ftBottom});
  m->Frame()->SetWidth(3);
  EXPECT_EQ(m->CalcHeight(), 50);  // + (3 - 1) / 2 + 3 / 2
  m->Frame()->SetDropShadow(true);
  // The shadow adds its width of 4 to the height.
  EXPECT_EQ(m->CalcHeight(), 54);
  // Width: the widest line (5 characters, 40 px) and 2 x GapX.
  auto* w = Memo("abc\nabcde");
  EXPECT_EQ(w->CalcWidth(), 44);
  // Wrapping follows the memo's width: 200 - 2 x 2 = 196 px holds 24 characters.
  auto* wrap = Memo(String(30, 'x'));
  // 24 characters take 192 pixels and a 25th would need 200, so 30 characters make two lines. With
  // automatic width nothing wraps and the same text is one line.
  EXPECT_EQ(wrap->CalcHeight(), Round(2 * 15.28 + 2));
  wrap->SetAutoWidth(true);
  EXPECT_EQ(wrap->CalcHeight(), Round(15.28 + 2));
}

TEST_F(ViewsFixture, UnderlinesRuleEveryLineStep) {
  auto* m = Memo("a\nb\nc");
  m->SetUnderlines(true);
  TRecordingDC dc;
  dc.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13));
  TCanvas canvas;
  canvas.SetHandle(&dc);
  m->Draw(&canvas, 1, 1, 0, 0);
  std::vector<int> ys;
  for (const TRecordedOp& op : dc.Operations())
    if (op.Kind == TRecordedOp::okLine) ys.push_back(op.Points.front().Y);
  // From the top at 10 every 15.28 pixels while above the bottom at 110.
  EXPECT_EQ(ys, (std::vector<int>{25, 41, 56, 71, 86, 102}));
}

TEST_F(ViewsFixture, NestedUseOfTheLayoutIsReportedNotAHang) {
  auto* m = Memo("a\nb");
  // Taking the lock here plays the part of an outer user in the middle of a layout. The failed
  // call must not release a lock it never got, and after the Unlock a normal call must leave the
  // object free.
  report.DrawText()->Lock();
  EXPECT_THROW(m->CalcHeight(), EfrxDrawTextBusy);
  EXPECT_TRUE(report.DrawText()->Busy());  // still the outer user's
  report.DrawText()->Unlock();
  EXPECT_EQ(m->CalcHeight(), Round(2 * 15.28 + 2));
  EXPECT_FALSE(report.DrawText()->Busy());
  // A memo outside a report uses the shared layout object.
  TfrxMemoView alone(nullptr);
  EXPECT_EQ(alone.DrawText(), frxDrawText());
}

TEST_F(ViewsFixture, AutoWidthFollowsTheText) {
  auto* m = Memo("abcde");
  m->SetAutoWidth(true);
  m->SetHAlign(haRight);
  TBitmap bmp;
  bmp.SetSize(300, 200);
  m->Draw(bmp.Canvas(), 1, 1, 0, 0);
  EXPECT_DOUBLE_EQ(m->Width(), 44);
  // Right alignment keeps the right edge at 210 while the width shrinks from 200 to 44, so the
  // left edge moves to 166.
  EXPECT_DOUBLE_EQ(m->Left(), 10 + 200 - 44);
}

TEST_F(ViewsFixture, SplitOverPages) {
  // 40 px hold two lines of 15.28.
  auto* m = Memo("l1\nl2\nl3\nl4\nl5", 40);
  // StartSplit comes first; each NextSplitPart then puts the next portion into Text and returns
  // the height left unused, here 40 - 30.56 = 9.44.
  m->StartSplit();
  EXPECT_NEAR(m->NextSplitPart(), 40 - 2 * 15.28, 1e-9);
  EXPECT_EQ(Lines(m->Text()), "l1\r\nl2");
  EXPECT_NEAR(m->NextSplitPart(), 40 - 2 * 15.28, 1e-9);
  EXPECT_EQ(Lines(m->Text()), "l3\r\nl4");
  m->NextSplitPart();
  EXPECT_EQ(Lines(m->Text()), "l5");
  // Too small for one line: the whole height is reported.
  auto* tiny = Memo("a\nb", 5);
  tiny->StartSplit();
  EXPECT_EQ(tiny->NextSplitPart(), 5);
}

TEST_F(ViewsFixture, FlowToReceivesWhatDoesNotFit) {
  // The variable yields a text that looks like an expression. The first memo evaluates [V] before
  // it divides the lines, so the rest arrives as finished text.
  report.Variables()->SetVariable("V", "'[1+1]'");
  auto* first = Memo("a\nb\n[V]\nd", 40);
  auto* second = Memo("");
  first->SetFlowTo(second);
  first->BeforePrint();
  first->GetData();
  EXPECT_EQ(Lines(first->Text()), "a\r\nb");
  EXPECT_EQ(Lines(second->Text()), "[1+1]\r\nd");
  // Expressions are switched off in the receiving memo, otherwise printing it would evaluate
  // "[1+1]" a second time and give 2.
  EXPECT_FALSE(second->AllowExpressions());
  EXPECT_EQ(Lines(Print(second)), "[1+1]\r\nd");
  first->AfterPrint();
  delete second;
  EXPECT_EQ(first->FlowTo(), nullptr);
}

TEST_F(ViewsFixture, OutputTextForExports) {
  auto* m = Memo("<b>aaaa</b> bbbb cccc dddd", 100);
  m->SetAllowHTMLTags(true);
  // The gaps take 4 pixels, leaving 100, room for 12 characters. "aaaa bbbb" has 9 and adding "
  // cccc" would make 14, so the line breaks there; the tags are removed and take no room. Passing
  // true returns these wrapped lines, false the text without them.
  m->SetWidth(100 + 4);
  EXPECT_EQ(m->GetOutputText(true), "aaaa bbbb\r\ncccc dddd");
  EXPECT_EQ(Lines(m->GetOutputText(false)), "aaaa bbbb cccc dddd");
}

TEST_F(ViewsFixture, StyleAppliesColourFontAndFrame) {
  TfrxStyleItem* st = report.Styles()->Add();
  st->SetName("标题");
  st->SetColor(clYellow);
  st->Font()->SetSize(14);
  st->Frame()->SetTyp(TfrxFrameTypes{ftBottom});
  auto* m = Memo("x");
  m->SetStyle("标题");
  EXPECT_EQ(m->Color(), clYellow);
  EXPECT_EQ(m->Font()->Size(), 14);
  // A font taken from the style has to switch off the parent's font, or the parent's would apply
  // instead.
  EXPECT_FALSE(m->ParentFont());
  EXPECT_EQ(m->Frame()->Typ(), TfrxFrameTypes{ftBottom});
}

TEST_F(ViewsFixture, MemoDiffAgainstItsTemplate) {
  auto* t = Memo("[1+1]");
  auto* m = Memo("2");
  m->SetHAlign(haCenter);
  m->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftTop});
  m->SetTagStr("<x>");
  const String d = m->Diff(t);
  // Differences hold enumerations as numbers, while the report file below uses their names. The
  // frame sides are a bit set, left 1 and top 4 making 5. GapX equals the template's value and is
  // left out.
  EXPECT_NE(d.find(" HAlign=\"2\""), String::npos) << d;
  EXPECT_NE(d.find(" Frame.Typ=\"5\""), String::npos) << d;
  EXPECT_NE(d.find(" TagStr=\"&#60;x&#62;\""), String::npos) << d;
  EXPECT_NE(d.find(" x=\"2\""), String::npos) << d;
  EXPECT_EQ(d.find("GapX"), String::npos) << d;
}

// ---------------- file format ----------------

String SaveViews(TfrxReport& r) {
  TStringStream s;
  r.SaveToStream(&s);
  return s.DataString();
}

TEST_F(ViewsFixture, EveryViewClassRoundTrips) {
  auto* ds = new TfrxUserDataSet(&report);
  ds->SetName("Customers");
  ds->SetUserName("d0");
  report.DataSets()->Add(ds);
  auto* m = Memo("第一行\n[d0.\"Name\"] & <b>粗</b>");
  m->SetName("Memo1");
  m->SetAllowHTMLTags(true);
  m->SetHAlign(haBlock);
  m->SetVAlign(vaCenter);
  m->SetGapX(3.5);
  m->SetLineSpacing(4);
  m->SetRotation(90);
  m->SetWordBreak(true);
  m->SetColor(TColor(0x00FFEE));
  m->SetBrushStyle(bsCross);
  m->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftBottom});
  m->Frame()->SetStyle(fsDashDot);
  m->Frame()->SetWidth(1.5);
  m->Highlight()->SetCondition("Value > 1");
  m->DisplayFormat()->SetKind(fkNumeric);
  m->DisplayFormat()->SetFormatStr("%2.2f");
  m->SetExpressionDelimiters("<%,%>");
  m->SetStretchMode(smMaxHeight);
  m->SetTagStr("t");
  m->SetDataSet(ds);
  m->SetDataField("Name");
  m->Font()->SetSize(12);
  auto* m2 = Memo("flow");
  m2->SetName("Memo2");
  // Memo2 stands after Memo1 in the file, so on loading the link names an object that does not
  // exist yet and can be resolved only once both are there.
  m->SetFlowTo(m2);
  auto* sys = new TfrxSysMemoView(page);
  sys->SetName("SysMemo1");
  sys->SetText("[Page#]");
  sys->SetHideZeros(true);
  auto* shape = new TfrxShapeView(page);
  shape->SetName("Shape1");
  shape->SetShape(skEllipse);
  shape->SetBounds(1, 2, 3, 4);
  shape->SetShiftMode(smWhenOverlapped);
  shape->SetAlign(baWidth);
  auto* line = new TfrxLineView(page);
  line->SetName("Line1");
  line->SetDiagonal(true);
  line->Frame()->SetDropShadow(true);
  line->Frame()->SetShadowWidth(2);
  auto* pic = new TfrxPictureView(page);
  pic->SetName("Picture1");
  pic->SetCenter(true);
  pic->SetKeepAspectRatio(false);
  pic->SetPrintable(false);
  TMemoryStream s;
  const String bytes = BitmapBytes(3, 2);
  s.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  pic->LoadPictureFromStream(&s);

  const String saved = SaveViews(report);
  // The frame's left and bottom sides, 1 and 8, are written as 9, and the ">" in the condition is
  // escaped.
  for (const char* attr : {"<TfrxMemoView", "<TfrxSysMemoView", "<TfrxShapeView", "<TfrxLineView",
                           "<TfrxPictureView", "HAlign=\"haBlock\"", "Shape=\"skEllipse\"", "FlowTo=\"Memo2\"",
                           "DataSetName=\"d0\"", "Frame.Typ=\"9\"", "Highlight.Condition=\"Value &#62; 1\"",
                           "StretchMode=\"smMaxHeight\"", "PropData=\"", "Diagonal=\"True\""})
    EXPECT_NE(saved.find(attr), String::npos) << attr << "\n" << saved;
  // Defaults are not written.
  EXPECT_EQ(saved.find("WordWrap"), String::npos);
  EXPECT_EQ(saved.find("GapY"), String::npos);

  TfrxReport loaded;
  TStringStream in(saved);
  loaded.LoadFromStream(&in);
  EXPECT_EQ(loaded.Errors()->Count(), 0) << loaded.Errors()->Text();
  // Saving the loaded report must give the same text, which catches a property that is written but
  // not read back. The single checks below confirm that the values also reached the objects.
  EXPECT_EQ(SaveViews(loaded), saved);
  auto* lm = dynamic_cast<TfrxMemoView*>(loaded.FindObject("Memo1"));
  ASSERT_NE(lm, nullptr);
  EXPECT_EQ(lm->Rotation(), 90);
  EXPECT_DOUBLE_EQ(lm->GapX(), 3.5);
  // The link must lead to the loaded report's own Memo2, not merely carry its name.
  EXPECT_EQ(lm->FlowTo(), loaded.FindObject("Memo2"));
  EXPECT_EQ(lm->Font()->Size(), 12);
  auto* lp = dynamic_cast<TfrxPictureView*>(loaded.FindObject("Picture1"));
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(lp->Picture()->Width(), 3);
  EXPECT_EQ(lp->Picture()->Height(), 2);
}

}  // namespace
