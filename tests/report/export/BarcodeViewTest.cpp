// The barcode report object: sizing to its pattern, painting, data and its file form.
#include <gtest/gtest.h>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "report/export/frxBarcode.h"
#include "report/model/frxDBSet.h"
#include "report/model/frxPages.h"
#include "report/model/frxVariables.h"
#include "script/fs_iinterpreter.h"

namespace {

constexpr int kW = 300, kH = 120;

struct BarcodeViewFixture : ::testing::Test {
  TfrxReport report;
  TfrxReportPage* page = nullptr;
  TfrxBarCodeView* code = nullptr;
  void SetUp() override {
    page = new TfrxReportPage(&report);
    page->SetName("Page1");
    code = new TfrxBarCodeView(page);
    code->SetName("BarCode1");
    code->SetBounds(20, 10, 200, 80);
  }
};

TBitmap* White(TBitmap& bmp) {
  bmp.SetSize(kW, kH);
  bmp.Canvas()->Brush()->SetColor(0xFFFFFF);
  bmp.Canvas()->FillRect(TRect{0, 0, kW, kH});
  return &bmp;
}

bool Dark(const TBitmap& bmp, int x, int y) { return (bmp.Handle()->GetPixel(x, y) & 0xFFFFFF) == 0; }

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (a.Handle()->GetPixel(x, y) != b.Handle()->GetPixel(x, y)) return false;
  return true;
}

TEST_F(BarcodeViewFixture, NewObjectDrawsCode39OfItsTextWithTheText) {
  EXPECT_EQ(code->BarType(), bcCode39);
  EXPECT_EQ(code->Text(), "12345678");
  EXPECT_TRUE(code->ShowText());
  EXPECT_EQ(code->GetDescription(), "条形码对象");
  TBitmap drawn;
  code->Draw(White(drawn)->Canvas(), 1, 1, 0, 0);

  // One pixel per narrow element: the object is as wide as the pattern.
  TfrxBarcode ref;
  ref.Typ = bcCode39;
  ref.Text = "12345678";
  const int width = ref.GetWidth();
  EXPECT_EQ(code->Width(), width);
  EXPECT_EQ(code->Height(), 80);

  // Exactly what the encoder draws into the object's rectangle, text included.
  TBitmap expected, noText;
  ref.DrawBarcode(White(expected)->Canvas(), TRect{20, 10, 20 + width, 90}, true);
  EXPECT_TRUE(SamePixels(drawn, expected));
  ref.DrawBarcode(White(noText)->Canvas(), TRect{20, 10, 20 + width, 90}, false);
  EXPECT_FALSE(SamePixels(drawn, noText));

  int inside = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool in = x >= 20 && x < 20 + width && y >= 10 && y < 90;
      if (Dark(drawn, x, y)) ++(in ? inside : outside);
    }
  EXPECT_GT(inside, width * 20);  // bars run down most of the height
  EXPECT_EQ(outside, 0);
}

TEST_F(BarcodeViewFixture, SizeFollowsThePatternZoomRotationAndAlignment) {
  TfrxBarcode ref;
  ref.Typ = bcCode39;
  ref.Text = "12345678";
  const double pattern = ref.GetWidth();
  TBitmap bmp;
  White(bmp);

  // Zoom 0 draws as 1 and stays 1.
  code->SetZoom(0);
  code->Draw(bmp.Canvas(), 1, 1, 0, 0);
  EXPECT_DOUBLE_EQ(code->Zoom(), 1);
  EXPECT_DOUBLE_EQ(code->Width(), pattern);

  struct Case {
    int rotation;
    TfrxHAlign align;
    double zoom;
    double width, height, left;
  } cases[] = {
      {0, haLeft, 2, 2 * pattern, 80, 20},
      {180, haRight, 1, pattern, 80, 20 + 150 - pattern},  // the right edge at 170 stays
      {0, haCenter, 1, pattern, 80, 20 + (150 - pattern) / 2},
      {0, haBlock, 1, pattern, 80, 20},
      // A quarter turn: the height follows the pattern; width and position are left.
      {90, haRight, 1, 150, pattern, 20},
      {270, haLeft, 2, 150, 2 * pattern, 20},
  };
  for (const Case& c : cases) {
    code->SetBounds(20, 10, 150, 80);
    code->SetRotation(c.rotation);
    code->SetHAlign(c.align);
    code->SetZoom(c.zoom);
    code->Draw(White(bmp)->Canvas(), 1, 1, 0, 0);
    EXPECT_DOUBLE_EQ(code->Width(), c.width) << c.rotation << " " << c.align;
    EXPECT_DOUBLE_EQ(code->Height(), c.height) << c.rotation << " " << c.align;
    EXPECT_DOUBLE_EQ(code->Left(), c.left) << c.rotation << " " << c.align;
  }
}

// The object reads the pattern's width before it draws: a type whose check character the
// encoder appends to the text prints that character once, and the add-ons print at all.
TEST_F(BarcodeViewFixture, ACheckCharacterIsAddedOnceWhenTheObjectDraws) {
  const struct {
    TfrxBarcodeType typ;
    const char* text;
  } cases[] = {{bcCodeEAN128C, "1234"}, {bcCodeEAN128B, "1234"}, {bcCodeUPC_Supp5, "12345"}, {bcCodeUPC_Supp2, "12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    code->SetBounds(20, 10, 150, 80);
    code->SetBarType(c.typ);
    code->SetCalcCheckSum(true);
    code->SetText(c.text);
    TBitmap drawn;
    ASSERT_NO_THROW(code->Draw(White(drawn)->Canvas(), 1, 1, 0, 0));
    EXPECT_EQ(code->Text(), c.text);
    // Exactly what a fresh encoder draws of the text, the check character added once.
    TfrxBarcode ref;
    ref.Typ = c.typ;
    ref.Checksum = true;
    ref.Text = c.text;
    TBitmap expected;
    ref.DrawBarcode(White(expected)->Canvas(), TRect{20, 10, 20 + static_cast<int>(code->Width()), 90}, true);
    TfrxBarcode once;
    once.Typ = c.typ;
    once.Checksum = true;
    once.Text = c.text;
    EXPECT_DOUBLE_EQ(code->Width(), once.GetWidth());
    EXPECT_TRUE(SamePixels(drawn, expected));
  }
}

// An object without room on the canvas (no height, or a preview zoomed far out) draws no
// bars, and the page around it still draws: nothing is raised.
TEST_F(BarcodeViewFixture, AnObjectWithoutRoomDrawsNothing) {
  const struct {
    double height, scale;
  } cases[] = {{0, 1}, {80, 0.004}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    code->SetBounds(20, 10, 150, c.height);
    TBitmap drawn;
    EXPECT_NO_THROW(code->Draw(White(drawn)->Canvas(), c.scale, c.scale, 0, 0));
    int dark = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) dark += Dark(drawn, x, y) ? 1 : 0;
    EXPECT_EQ(dark, 0);
  }
  // Nor does a text the encoder refuses.
  code->SetBarType(bcCodeEAN13);
  code->SetText("12AB");
  TBitmap drawn;
  EXPECT_NO_THROW(code->Draw(White(drawn)->Canvas(), 0.004, 0.004, 0, 0));
}

TEST_F(BarcodeViewFixture, RightAlignedObjectGrowsToTheLeft) {
  code->SetHAlign(haRight);
  code->SetBounds(200, 10, 40, 80);  // right edge at 240, narrower than the pattern
  TBitmap bmp;
  code->Draw(White(bmp)->Canvas(), 1, 1, 0, 0);
  EXPECT_GT(code->Width(), 40);
  EXPECT_DOUBLE_EQ(code->Left() + code->Width(), 240);
  EXPECT_TRUE(Dark(bmp, static_cast<int>(code->Left()), 20));  // Code 39 starts with a bar
}

TEST_F(BarcodeViewFixture, TextComesFromTheFieldElseTheExpression) {
  report.Variables()->SetVariable("Ticket", "'A-' + IntToStr(40 + 2)");
  code->SetExpression("Ticket");
  code->GetData();
  EXPECT_EQ(code->Text(), "A-42");

  auto* ds = new TfrxUserDataSet(&report);
  ds->SetUserName("d0");
  ds->OnGetValue = [](const String& Field, Variant& Value) {
    if (Field == "Code") Value = 9876;
  };
  code->SetDataSet(ds);
  code->SetDataField("Code");
  code->GetData();
  EXPECT_EQ(code->Text(), "9876");  // the field wins over the expression

  code->SetDataField("");
  code->SetExpression("");
  code->GetData();
  EXPECT_EQ(code->Text(), "9876");  // neither: the text stays
}

TEST_F(BarcodeViewFixture, TemplateRoundTrips) {
  code->SetBarType(bcCodeEAN13);
  code->SetText("400638133393");
  code->SetCalcCheckSum(true);
  code->SetRotation(90);
  code->SetShowText(false);
  code->SetZoom(1.5);
  code->SetHAlign(haCenter);
  code->SetExpression("<Ticket>");
  code->SetColor(TColor(0x00FFEE));
  auto* plain = new TfrxBarCodeView(page);
  plain->SetName("BarCode2");

  TStringStream out;
  report.SaveToStream(&out);
  const String saved = out.DataString();
  for (const char* attr : {"<TfrxBarCodeView", "BarType=\"bcCodeEAN13\"", "Rotation=\"90\"", "ShowText=\"False\"",
                           "Zoom=\"1.5\"", "HAlign=\"haCenter\"", "Text=\"12345678\""})
    EXPECT_NE(saved.find(attr), String::npos) << attr << "\n" << saved;

  TfrxReport loaded;
  TStringStream in(saved);
  loaded.LoadFromStream(&in);
  EXPECT_EQ(loaded.Errors()->Count(), 0) << loaded.Errors()->Text();
  auto* l = dynamic_cast<TfrxBarCodeView*>(loaded.FindObject("BarCode1"));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->BarType(), bcCodeEAN13);
  EXPECT_EQ(l->Text(), "400638133393");
  EXPECT_TRUE(l->CalcCheckSum());
  EXPECT_EQ(l->Rotation(), 90);
  EXPECT_FALSE(l->ShowText());
  EXPECT_DOUBLE_EQ(l->Zoom(), 1.5);
  EXPECT_EQ(l->HAlign(), haCenter);
  EXPECT_EQ(l->Expression(), "<Ticket>");
  EXPECT_EQ(l->Color(), TColor(0x00FFEE));
  auto* p = dynamic_cast<TfrxBarCodeView*>(loaded.FindObject("BarCode2"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->BarType(), bcCode39);
  EXPECT_DOUBLE_EQ(p->Zoom(), 1);
  EXPECT_TRUE(p->ShowText());
  TStringStream again;
  loaded.SaveToStream(&again);
  EXPECT_EQ(again.DataString(), saved);
}

// A text its type refuses must not stop the page: the object raises nothing, keeps its size
// and text, and shows the encoder's message where the bars would be.
TEST_F(BarcodeViewFixture, TextTheEncoderRejectsShowsTheReasonInPlaceOfTheBars) {
  struct Case {
    TfrxBarcodeType typ;
    const char* text;
    const char* reason;
  } cases[] = {{bcCodeEAN13, "12AB", "Barcode must be numeric"},
               {bcCodeEAN8, "123456789012", "Invalid Text len (EAN8)"},
               {bcCodeEAN8, "12345678", "Invalid check digit (EAN8)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    code->SetBounds(20, 10, 150, 80);
    code->SetBarType(c.typ);
    code->SetText(c.text);
    EXPECT_EQ(code->EncodingError(), c.reason);
    TBitmap bmp;
    ASSERT_NO_THROW(code->Draw(White(bmp)->Canvas(), 1, 1, 0, 0));
    EXPECT_EQ(code->Text(), c.text);
    EXPECT_DOUBLE_EQ(code->Width(), 150);
    int bars = 0, written = 0;
    for (int y = 10; y < 90; ++y)
      for (int x = 20; x < 170; ++x) {
        const std::uint32_t p = bmp.Handle()->GetPixel(x, y) & 0xFFFFFF;
        bars += p == 0 ? 1 : 0;
        written += p != 0 && p != 0xFFFFFF ? 1 : 0;
      }
    EXPECT_EQ(bars, 0);
    EXPECT_GT(written, 20) << "the reason is written in the box";
  }
  // Set right, the same object draws bars and has nothing to tell.
  code->SetText("12345670");
  EXPECT_EQ(code->EncodingError(), "");
  TBitmap bmp;
  code->Draw(White(bmp)->Canvas(), 1, 1, 0, 0);
  int bars = 0;
  for (int x = 0; x < kW; ++x) bars += Dark(bmp, x, 40) ? 1 : 0;
  EXPECT_GT(bars, 10);
}

TEST_F(BarcodeViewFixture, ScriptsSeeTheTypeEnumerationAndTheObject) {
  TfsScript* g = GlobalScriptUnit();
  ASSERT_NE(g->Find("TfrxBarcodeType"), nullptr);
  struct Case {
    const char* name;
    int value;
  } cases[] = {{"bcCode_2_5_interleaved", 0}, {"bcCode39", 3}, {"bcCode128C", 7},
               {"bcCodeUPC_E1", 17},          {"bcCodeEAN128C", 22}};
  for (const Case& c : cases) {
    TfsCustomVariable* v = g->Find(c.name);
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ(v->Value.AsInteger(), c.value) << c.name;
  }
  TfsClassVariable* cls = g->FindClass("TfrxBarCodeView");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->Ancestor, "TfrxView");

  // A report script sets the published properties by name.
  report.ScriptText()->SetText(
      "begin\n"
      "  BarCode1.BarType := bcCodeEAN8;\n"
      "  BarCode1.Text := '5512345';\n"
      "  BarCode1.Zoom := 2;\n"
      "end.");
  ASSERT_TRUE(report.PrepareScript()) << report.Errors()->Text();
  report.Script()->Execute();
  EXPECT_EQ(code->BarType(), bcCodeEAN8);
  EXPECT_EQ(code->Text(), "5512345");
  EXPECT_DOUBLE_EQ(code->Zoom(), 2);
}

}  // namespace
