#include <gtest/gtest.h>
#include "platform/gfx/ImageList.h"

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhStyle.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"

namespace {

TEST(GridStyle, BlendColorChannels) {
  struct Case {
    TColor Color, Glass;
    bool Contrast;
    int Channel;  // every channel
  } cases[] = {
      {clBlack, clBlack, false, 135},
      {clBlack, clBlack, true, 138},
      {clWhite, clWhite, false, 237},
      {clWhite, clWhite, true, 255},  // 265.75 held at 255
  };
  for (const Case& c : cases) {
    const COLORREF v = ColorToRGB(BlendColor(c.Color, c.Glass, c.Contrast));
    EXPECT_EQ(v, static_cast<COLORREF>(c.Channel | c.Channel << 8 | c.Channel << 16)) << c.Channel;
  }
  // The channels stay apart: pure red through black keeps green and blue equal.
  const COLORREF red = ColorToRGB(BlendColor(clRed, clBlack, false));
  EXPECT_EQ(red & 0xFF, 186u);  // 255 -> 127.5 -> 186
  EXPECT_EQ((red >> 8) & 0xFF, 135u);
  EXPECT_EQ((red >> 16) & 0xFF, 135u);
}

class TextCanvasTest : public ::testing::Test {
protected:
  TextCanvasTest() {
    Bitmap.SetWidth(200);
    Bitmap.SetHeight(60);
    C()->Brush()->SetColor(clWhite);
    C()->FillRect(TRect{0, 0, 200, 60});
    C()->Font()->SetColor(clBlack);
  }
  TCanvas* C() { return Bitmap.Canvas(); }
  // The rightmost column holding a dark pixel inside R, -1 when none.
  int RightmostInk(const TRect& R) {
    for (int x = R.Right - 1; x >= R.Left; --x)
      for (int y = R.Top; y < R.Bottom; ++y)
        if ((ColorToRGB(C()->Pixels(x, y)) & 0xFF) < 128) return x;
    return -1;
  }
  int TopmostInk(const TRect& R) {
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if ((ColorToRGB(C()->Pixels(x, y)) & 0xFF) < 128) return y;
    return -1;
  }
  TBitmap Bitmap;
};

TEST_F(TextCanvasTest, ClippedImagesStayInsideTheirRectangle) {
  TImageList images(16, 16);
  TBitmap red;
  red.SetWidth(16);
  red.SetHeight(16);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect{0, 0, 16, 16});
  images.Add(&red, nullptr);
  auto isRed = [&](int X, int Y) { return ColorToRGB(C()->Pixels(X, Y)) == ColorToRGB(clRed); };
  // Centred in a rectangle narrower than the image: cut at both sides.
  DrawClippedImage(&images, nullptr, C(), TRect{10, 10, 20, 40}, 0, 0, taCenter);
  EXPECT_TRUE(isRed(10, 25) && isRed(19, 25));
  EXPECT_FALSE(isRed(9, 25) || isRed(20, 25));
  // Right-aligned with an offset, wholly inside: drawn where asked.
  DrawClippedImage(&images, nullptr, C(), TRect{40, 0, 80, 30}, 0, -2, taRightJustify);
  EXPECT_TRUE(isRed(62, 7) && isRed(77, 22));
  EXPECT_FALSE(isRed(78, 15) || isRed(61, 15) || isRed(70, 6) || isRed(70, 23));
  // The clipping is undone afterwards.
  C()->Brush()->SetColor(clRed);
  C()->FillRect(TRect{0, 50, 5, 55});
  EXPECT_TRUE(isRed(2, 52));
}

TEST_F(TextCanvasTest, ShortenToWidthDropsCharactersBeforeTheEllipsis) {
  const String text = "ABCDEFGH";
  const int full = C()->TextWidth(text);
  EXPECT_EQ(ShortenToWidth(text, C(), full), text);
  EXPECT_EQ(ShortenToWidth(text, C(), full - 1), "ABCDEF...");
  EXPECT_EQ(ShortenToWidth(text, C(), C()->TextWidth("ABCDEF...") - 1), "ABCDE...");
  EXPECT_EQ(ShortenToWidth(text, C(), 0), "...");  // may still not fit
}

TEST_F(TextCanvasTest, RightAlignedTextEndsThreePixelsInside) {
  const TRect r{10, 5, 150, 25};
  DrawCellText(C(), r, false, 2, 1, "8173", taRightJustify, tlTop, false, false, 0, 0, false);
  const int ink = RightmostInk(r);
  ASSERT_GE(ink, 0);
  EXPECT_LE(ink, r.Right - 3 - 1);
  EXPECT_GE(ink, r.Right - 3 - 3);  // the last glyph's ink reaches close to its advance
}

TEST_F(TextCanvasTest, CentredLayoutOfATallTextStartsAtTheTop) {
  const int h = C()->TextHeight("Wg");
  const TRect low{0, 10, 100, 10 + h - 2};  // lower than the text
  DrawCellText(C(), low, false, 2, 1, "Wg", taLeftJustify, tlCenter, false, false, 0, 0, false);
  const int topInk = TopmostInk(TRect{0, 0, 100, 60});
  ASSERT_GE(topInk, 0);
  EXPECT_GE(topInk, low.Top + 1);
}

// A change of the system colours makes every style read the screen's colour count again;
// a style that is gone hears nothing.
TEST(GridStyle, StylesReadTheScreenColoursAgainWhenTheSystemColoursChange) {
  class TCountingStyle : public TDBGridEhStyle {
  public:
    void ReadScreenColors() override {
      ++Reads;
      TDBGridEhStyle::ReadScreenColors();
    }
    int Reads = 0;
  };
  auto style = std::make_unique<TCountingStyle>();
  const int made = style->Reads;
  const int index = COLOR_BTNFACE;
  const COLORREF value = RGB(200, 190, 180);
  SetSysColors(1, &index, &value);
  EXPECT_EQ(style->Reads, made + 1);
  style.reset();
  ResetSysColors();  // no listener left behind
}

// The extent of rotated text is its width plus the slant of an italic outline font, so a
// leaning last letter is not cut off.
TEST_F(TextCanvasTest, RotatedItalicTextReachesOverItsSlant) {
  const String text = "Tours";
  C()->Font()->SetStyle(TFontStyles{});
  const int plain = DrawCellTextVertical(C(), TRect{0, 0, 40, 200}, false, 2, 2, text, taLeftJustify, tlBottom, true);
  EXPECT_EQ(plain, C()->TextWidth(text));
  C()->Font()->SetStyle(TFontStyles{fsItalic});
  C()->TextWidth(text);  // selects the italic font
  TOutlineTextMetric otm;
  ASSERT_NE(C()->Handle()->GetOutlineTextMetrics(sizeof otm, &otm), 0u);
  ASSERT_NE(otm.otmsCharSlopeRun, 0);  // the face leans
  const int slant = (otm.otmTextMetrics.tmHeight - otm.otmTextMetrics.tmInternalLeading) * otm.otmsCharSlopeRun /
                    otm.otmsCharSlopeRise;
  const int italic = DrawCellTextVertical(C(), TRect{0, 0, 40, 200}, false, 2, 2, text, taLeftJustify, tlBottom, true);
  EXPECT_EQ(italic, C()->TextWidth(text) + slant);
}

TEST(GridStyle, RotatedFontTurnsAndDefaultNameBecomesThePlatformsFace) {
  TFont f;
  f.SetName("Default");
  f.SetStyle(TFontStyles{fsBold});
  TFont r;
  CreateRotatedFont(&f, r);
  EXPECT_EQ(r.Orientation(), 900);
  EXPECT_EQ(r.Name(), TFont().Name());
  EXPECT_TRUE(r.Style().Contains(fsBold));
  TRect rect{0, 0, 20, 60};
  RotateRect(rect);
  EXPECT_EQ(rect, (TRect{0, 0, 60, 20}));
  EXPECT_TRUE(InGridRect(2, 3, MakeGridRect(2, 3, 2, 3)));
  EXPECT_FALSE(InGridRect(1, 3, MakeGridRect(2, 3, 4, 5)));
  EXPECT_THROW(RaiseGridOperationError("x"), EInvalidGridOperation);
}

class GridStyleGridTest : public ::testing::Test, public gridtest::TGridFixture {};

TEST_F(GridStyleGridTest, GridsUseTheDefaultStyleAndAFreedStyleLetsGo) {
  EXPECT_EQ(Grid->Style(), DefaultGridStyle());
  EXPECT_TRUE(DefaultGridStyle()->HasGrid(Grid));
  auto own = std::make_unique<TDBGridEhStyle>();
  Grid->SetStyle(own.get());
  EXPECT_FALSE(DefaultGridStyle()->HasGrid(Grid));
  EXPECT_TRUE(own->HasGrid(Grid));
  // A style that goes, or none given, leaves the grid with the default style.
  own.reset();
  EXPECT_EQ(Grid->Style(), DefaultGridStyle());
  EXPECT_TRUE(DefaultGridStyle()->HasGrid(Grid));
  Grid->SetStyle(own.get());
  EXPECT_EQ(Grid->Style(), DefaultGridStyle());
  // Two grids on one style that goes both take the default.
  own = std::make_unique<TDBGridEhStyle>();
  auto second = std::make_unique<TDBGridEh>(Form.get());
  Grid->SetStyle(own.get());
  second->SetStyle(own.get());
  own.reset();
  EXPECT_EQ(Grid->Style(), DefaultGridStyle());
  EXPECT_EQ(second->Style(), DefaultGridStyle());
  second.reset();
  Form->Show();
  H.RunUntilIdle();
  const TRect cell = Grid->CellRect(Grid->DataToRawColumn(1), 1);
  EXPECT_EQ(H.Pixel(Grid->ClientToScreen({cell.Right - 2, cell.Bottom - 2})), static_cast<std::uint32_t>(ColorToRGB(clWindow)));
  Grid->SetStyle(DefaultGridStyle());
}

TEST_F(GridStyleGridTest, SelectedFixedCellsAndRowHighlight) {
  TFont font;
  TColor color = clBtnFace;
  TDBGridEhStyle* s = DefaultGridStyle();
  EXPECT_FALSE(s->HighlightFixedCell(Grid, fckTitle, false, &font, color));
  EXPECT_EQ(color, clBtnFace);
  ASSERT_TRUE(s->HighlightFixedCell(Grid, fckTitle, true, &font, color));
  EXPECT_EQ(ColorToRGB(color), 0x404040u);
  EXPECT_EQ(font.Color(), clWhite);
  // With row highlight every cell of the focused grid's current row is highlighted.
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxRowHighlight});
  Form->Show();
  H.RunUntilIdle();
  Grid->SetFocus();
  H.RunUntilIdle();
  for (int dataCol : {1, 3}) {
    const TRect cell = Grid->CellRect(Grid->DataToRawColumn(dataCol), Grid->Row());
    EXPECT_NE(H.Pixel(Grid->ClientToScreen({cell.Right - 2, cell.Top + 2})),
              static_cast<std::uint32_t>(ColorToRGB(clWindow)))
        << dataCol;
  }
  const TRect other = Grid->CellRect(Grid->DataToRawColumn(1), Grid->Row() + 1);
  EXPECT_EQ(H.Pixel(Grid->ClientToScreen({other.Right - 2, other.Top + 2})), static_cast<std::uint32_t>(ColorToRGB(clWindow)));
}

}  // namespace

namespace {

// A selected cell takes the active colours while the focus is in the grid's in-place
// editor, not only while it is in the grid itself.
TEST_F(GridStyleGridTest, SelectionStaysActiveWhileTheEditorHasTheFocus) {
  Form->Show();
  H.RunUntilIdle();
  Grid->SetFocus();
  H.RunUntilIdle();
  Grid->Selection()->SelectWhole();
  Grid->ShowEditor();
  H.RunUntilIdle();
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  ASSERT_TRUE(Grid->InplaceEditor()->Focused());
  ASSERT_FALSE(Grid->Focused());
  ASSERT_TRUE(Grid->SelectionActive());
  TDBGridEhStyle* s = DefaultGridStyle();
  ASSERT_LT(s->ScreenColors(), 0);  // a display of more than 256 colours: the blend applies
  TFont font;
  TColor color = clWindow;
  // A cell of another row than the current one: blended with the highlight colour.
  const int rawRow = Grid->Row() + 1;
  TGridDrawState state;
  ASSERT_TRUE(s->HighlightDataCell(Grid, Grid->DataToRawColumn(1), rawRow, 1, rawRow - Grid->HeaderRows(), state,
                                   &font, color));
  EXPECT_EQ(ColorToRGB(color), ColorToRGB(BlendColor(clWindow, clHighlight, true)));
  // A selected footer cell likewise.
  color = clBtnFace;
  ASSERT_TRUE(s->HighlightFixedCell(Grid, fckFooter, true, &font, color));
  EXPECT_EQ(ColorToRGB(color), ColorToRGB(BlendColor(clBtnFace, clHighlight, true)));
}

}  // namespace
