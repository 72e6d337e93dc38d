/*
 * Draws onto small in-memory surfaces and reads pixels, boxes or notifications back to check
 * fonts, canvases, bitmaps, image lists, recordings and metafiles. Drawing tests mostly paint a
 * known background first, so that a pixel left alone can be told from one that was drawn.
 * Rectangles leave out their right and bottom edges, so the expected colours change exactly at
 * those coordinates. The recording and metafile tests measure text with fixed metrics, which keeps
 * the expected boxes independent of the installed fonts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/PixelDC.h"
#include "platform/gfx/RecordingDC.h"

namespace {

String TempPath(const String& name) {
  return (std::filesystem::temp_directory_path() / ("travel_gfx_" + name)).string();
}

TEST(Font, SizeAndHeightFollowTheResolution) {
  TFont f;
  f.SetSize(9);
  // Height is minus size times resolution over 72: 9 * 96 / 72 = 12 here, and 9 * 600 / 72 = 75
  // after the resolution changes.
  EXPECT_EQ(f.Height(), -12);
  f.SetPixelsPerInch(600);
  EXPECT_EQ(f.Size(), 9);
  EXPECT_EQ(f.Height(), -75);
  int changes = 0;
  f.SetOnChange([&](TObject*) { ++changes; });
  f.SetStyle(TFontStyles{fsBold, fsUnderline});
  f.SetColor(clRed);
  f.SetColor(clRed);
  // One change for the style and one for the first red; setting the same colour again isn't
  // reported.
  EXPECT_EQ(changes, 2);
  TLogFont lf = f.LogFont();
  EXPECT_EQ(lf.Weight, FW_BOLD);
  EXPECT_TRUE(lf.Underline);
  // Assigning across resolutions keeps the size in points.
  TFont screen;
  // f is 75 pixels high at 600 dpi, but the target keeps its own 96 dpi, so 9 points become 12
  // pixels again.
  screen.Assign(&f);
  EXPECT_EQ(screen.Height(), -12);
  EXPECT_EQ(screen.Color(), clRed);
}

TEST(Canvas, UsesPenBrushAndFont) {
  TBitmap bmp(20, 20);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(0, 0, 20, 20));
  EXPECT_EQ(c->Pixels(19, 19), clRed);
  c->Pen()->SetColor(clBlue);
  c->MoveTo(0, 5);
  // A line leaves out its end point: x = 9 is painted and x = 10 is not, though the pen position
  // moves to 10.
  c->LineTo(10, 5);
  EXPECT_EQ(c->Pixels(9, 5), clBlue);
  EXPECT_EQ(c->Pixels(10, 5), clRed);
  EXPECT_EQ(c->PenPos(), Point(10, 5));
  // XOR pen mode: drawing twice restores.
  c->Pen()->SetMode(pmXor);
  // As a COLORREF, red is 0x0000FF; XOR 0xFFFFFF gives 0xFFFF00, which is aqua. A second XOR with
  // white brings back 0x0000FF.
  c->Pen()->SetColor(clWhite);
  c->MoveTo(0, 10);
  c->LineTo(20, 10);
  EXPECT_EQ(c->Pixels(3, 10), clAqua);  // red XOR white
  c->MoveTo(0, 10);
  c->LineTo(20, 10);
  EXPECT_EQ(c->Pixels(3, 10), clRed);
  c->Pen()->SetMode(pmCopy);
  // A clear brush leaves the interior.
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clBlack);
  c->Rectangle(2, 12, 8, 18);
  EXPECT_EQ(c->Pixels(2, 12), clBlack);
  EXPECT_EQ(c->Pixels(4, 14), clRed);
  EXPECT_EQ(c->ClipRect(), Rect(0, 0, 20, 20));
  // A canvas that belongs to no bitmap has nothing to draw on and must raise instead of ignoring
  // the call.
  TCanvas none;
  EXPECT_THROW(none.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
}

TEST(Canvas, BrushCopyReplacesTheKeyColour) {
  TBitmap glyph(2, 1);
  glyph.Canvas()->SetPixels(0, 0, clFuchsia);
  glyph.Canvas()->SetPixels(1, 0, clNavy);
  TBitmap dst(4, 1);
  TCanvas* c = dst.Canvas();
  c->Brush()->SetColor(clYellow);
  c->FillRect(Rect(0, 0, 4, 1));
  c->Brush()->SetColor(clLime);
  // Source pixels in the key colour, fuchsia, take the brush colour, lime; the navy one is copied
  // as it is.
  c->BrushCopy(Rect(0, 0, 2, 1), &glyph, Rect(0, 0, 2, 1), clFuchsia);
  EXPECT_EQ(c->Pixels(0, 0), clLime);
  EXPECT_EQ(c->Pixels(1, 0), clNavy);
  // With a clear brush the key colour is left out.
  c->Brush()->SetStyle(bsClear);
  c->BrushCopy(Rect(2, 0, 4, 1), &glyph, Rect(0, 0, 2, 1), clFuchsia);
  EXPECT_EQ(c->Pixels(2, 0), clYellow);
  EXPECT_EQ(c->Pixels(3, 0), clNavy);
}

TEST(Canvas, TiledCopiesAreContinuous) {
  // Tiles anchored at the origin: copying part of a 4 x 4 tile pattern to (2, 2, 10, 6)
  // tile by tile gives the same pixels as one fill with the tile as brush pattern.
  TBitmap tile(4, 4);
  // Each of the 16 pixels gets a colour of its own, so a tile shifted by a single pixel shows up
  // in the comparison.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tile.Canvas()->SetPixels(x, y, TColor(RGB(x * 60, y * 60, 7)));
  TBitmap a(12, 8), b(12, 8);
  a.Canvas()->Brush()->SetBitmap(&tile);
  a.Canvas()->FillRect(Rect(2, 2, 10, 6));
  TRect r = Rect(2, 2, 10, 6);
  // Right and Bottom are exclusive, hence the - 1: columns run from 2 / 4 = 0 to 9 / 4 = 2 and
  // rows from 0 to 5 / 4 = 1.
  for (int col = r.Left / 4; col <= (r.Right - 1) / 4; ++col)
    for (int row = r.Top / 4; row <= (r.Bottom - 1) / 4; ++row) {
      TRect t = Bounds(col * 4, row * 4, 4, 4), part;
      IntersectRect(part, t, r);
      TRect src = part;
      // Moves the visible part into the tile's own coordinates. For column 2, row 0 the tile is
      // (8, 0, 12, 4), the part (8, 2, 10, 4) and the source (0, 2, 2, 4).
      OffsetRect(src, -t.Left, -t.Top);
      b.Canvas()->CopyRect(part, tile.Canvas(), src);
    }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(a.Canvas()->Pixels(x, y), b.Canvas()->Pixels(x, y)) << x << "," << y;
}

TEST(Bitmap, BmpRoundTripsInEachFormat) {
  for (TPixelFormat pf : {pf24bit, pf32bit, pf1bit}) {
    // BMP rows are padded to 4 bytes. A width of 5 needs padding at 24 bits (15 bytes become 16)
    // and at 1 bit (1 byte becomes 4), so a wrong row length would garble the picture.
    TBitmap a(5, 3);
    a.SetPixelFormat(pf);
    a.Canvas()->Brush()->SetColor(clWhite);
    a.Canvas()->FillRect(Rect(0, 0, 5, 3));
    a.Canvas()->SetPixels(0, 0, clBlack);
    // Three different channel values reveal swapped channels, and marks in opposite corners tell
    // the rows' order. One bit a pixel can't hold this colour, so black stands in.
    a.Canvas()->SetPixels(4, 2, pf == pf1bit ? clBlack : TColor(RGB(10, 20, 30)));
    String file = TempPath("roundtrip.bmp");
    a.SaveToFile(file);
    TBitmap b;
    b.LoadFromFile(file);
    std::remove(file.c_str());
    ASSERT_EQ(b.Width(), 5);
    ASSERT_EQ(b.Height(), 3);
    EXPECT_EQ(b.Monochrome(), pf == pf1bit);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(b.Canvas()->Pixels(x, y), a.Canvas()->Pixels(x, y)) << pf;
  }
}

TEST(Bitmap, BadFilesRaiseClearErrors) {
  TBitmap b;
  const std::uint8_t notBmp[] = {'X', 'Y', 0, 0};
  EXPECT_THROW(b.LoadFromBytes(notBmp, sizeof notBmp), EInvalidGraphic);
  // A header that claims more pixels than there are.
  TBitmap a(40, 40);
  TBytes bytes = a.SaveToBytes();
  // The header survives the cut and still says 40 x 40, but half of the file is gone.
  bytes.resize(bytes.size() / 2);
  EXPECT_THROW(b.LoadFromBytes(bytes.data(), bytes.size()), EInvalidGraphic);
  EXPECT_THROW(b.LoadFromFile(TempPath("does-not-exist.bmp")), EFOpenError);
}

TEST(Bitmap, TransparentColourAndDrawing) {
  TBitmap g(2, 2);
  g.Canvas()->Brush()->SetColor(clFuchsia);
  g.Canvas()->FillRect(Rect(0, 0, 2, 2));
  g.Canvas()->SetPixels(1, 0, clBlue);
  EXPECT_EQ(g.TransparentColor(), clFuchsia);  // bottom-left pixel
  // The key colour comes from the pixel at (0, 1) as long as none is set, so the fuchsia pixels
  // are skipped and the green below them stays.
  g.SetTransparent(true);
  TBitmap dst(2, 2);
  dst.Canvas()->Brush()->SetColor(clGreen);
  dst.Canvas()->FillRect(Rect(0, 0, 2, 2));
  dst.Canvas()->Draw(0, 0, &g);
  EXPECT_EQ(dst.Canvas()->Pixels(0, 0), clGreen);
  EXPECT_EQ(dst.Canvas()->Pixels(1, 0), clBlue);
  // Setting a colour switches to fixed mode. Blue is now the one left out, and fuchsia is drawn
  // over the green.
  g.SetTransparentColor(clBlue);
  EXPECT_EQ(g.TransparentMode(), tmFixed);
  dst.Canvas()->Draw(0, 0, &g);
  EXPECT_EQ(dst.Canvas()->Pixels(1, 1), clFuchsia);
}

// Drawing into a bitmap is a change of it, heard through its OnChange like a new size; only
// reading it back is not.
TEST(Bitmap, DrawingIntoItIsAChange) {
  TBitmap source(4, 4);
  struct Case {
    const char* What;
    std::function<void(TCanvas*)> Act;
    bool Changes;
  } Cases[] = {
      {"a filled rectangle", [](TCanvas* c) { c->FillRect(Rect(0, 0, 2, 2)); }, true},
      {"a pixel", [](TCanvas* c) { c->SetPixels(1, 1, clRed); }, true},
      {"a line", [](TCanvas* c) { c->LineTo(3, 3); }, true},
      {"a text", [](TCanvas* c) { c->TextOut(0, 0, "团"); }, true},
      {"a copy from another bitmap", [&](TCanvas* c) { c->CopyRect(Rect(0, 0, 4, 4), source.Canvas(), Rect(0, 0, 4, 4)); }, true},
      {"a pixel read back", [](TCanvas* c) { (void)c->Pixels(1, 1); }, false},
      {"a text measured", [](TCanvas* c) { (void)c->TextWidth("团"); }, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TBitmap b(4, 4);
    int changes = 0;
    TObject* sender = nullptr;
    // Set after the bitmap has its size, so that creating it isn't counted.
    b.SetOnChange([&](TObject* Sender) {
      ++changes;
      sender = Sender;
    });
    C.Act(b.Canvas());
    if (C.Changes) {
      // How often one operation notifies is left open; what counts is that it does, with the
      // bitmap rather than its canvas as sender.
      EXPECT_GT(changes, 0);
      EXPECT_EQ(sender, &b);
    } else
      EXPECT_EQ(changes, 0);
  }
}

// Every control showing a list's images hears its changes through a link of its own; a link
// or a list that goes away leaves nothing behind.
TEST(ImageList, ChangeLinksHearEachChangeUntilEitherSideGoes) {
  std::vector<String> heard;
  // Held by pointer so that the list can be destroyed while the links still exist.
  auto il = std::make_unique<TImageList>(4, 4);
  il->SetOnChange([&](TObject*) { heard.push_back("list"); });
  TChangeLink a, b;
  a.OnChange = [&](TObject* Sender) { heard.push_back(Sender == il.get() ? "a" : "a?"); };
  b.OnChange = [&](TObject*) { heard.push_back("b"); };
  il->RegisterChanges(&a);
  il->RegisterChanges(&b);
  il->RegisterChanges(&a);  // once only
  EXPECT_EQ(a.Sender(), il.get());
  TBitmap image(4, 4);
  il->Add(&image, nullptr);
  // Links are told in the order they were registered, then the list's own handler. A second "a"
  // would mean that the repeated registration was counted.
  EXPECT_EQ(heard, (std::vector<String>{"a", "b", "list"}));
  heard.clear();
  {
    TChangeLink gone;
    gone.OnChange = [&](TObject*) { heard.push_back("gone"); };
    il->RegisterChanges(&gone);
  }
  // The link "gone" has left its scope by now. Had its destructor not taken it off the list, the
  // Clear below would call a destroyed object.
  il->UnRegisterChanges(&b);
  EXPECT_EQ(b.Sender(), nullptr);
  il->Clear();
  EXPECT_EQ(heard, (std::vector<String>{"a", "list"}));
  // The list must detach its remaining links when it goes, or a would keep a dangling sender.
  il.reset();
  EXPECT_EQ(a.Sender(), nullptr);
}

TEST(ImageList, MaskedImagesAndDisabledLook) {
  TImageList il(4, 4);
  TBitmap strip(8, 4);
  TCanvas* c = strip.Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(Rect(0, 0, 8, 4));
  c->Brush()->SetColor(clNavy);
  c->FillRect(Rect(1, 1, 3, 3));  // image 0: a square in the middle
  c->FillRect(Rect(4, 0, 8, 1));  // image 1: the top row
  // The 8-pixel strip is cut into two 4-pixel images; the result is the index of the first one
  // added.
  EXPECT_EQ(il.AddMasked(&strip, clFuchsia), 0);
  EXPECT_EQ(il.Count(), 2);

  TBitmap dst(6, 6);
  TCanvas* d = dst.Canvas();
  d->Brush()->SetColor(clWhite);
  d->FillRect(Rect(0, 0, 6, 6));
  // Image 0's square covers 1 to 2 in its own coordinates, so drawn at (1, 1) it covers 2 to 3 of
  // the target.
  il.Draw(d, 1, 1, 0);
  EXPECT_EQ(d->Pixels(1, 1), clWhite);  // transparent corner
  EXPECT_EQ(d->Pixels(2, 2), clNavy);

  d->FillRect(Rect(0, 0, 6, 6));
  // The disabled look has the shape in shadow colour at 2 to 3 and in highlight colour one pixel
  // further right and down. At (4, 4) the highlight sticks out from under the shadow.
  il.Draw(d, 1, 1, 0, false);
  EXPECT_EQ(ColorToRGB(d->Pixels(2, 2)), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(ColorToRGB(d->Pixels(4, 4)), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(d->Pixels(1, 1), clWhite);

  // An overlay is drawn over the image.
  ASSERT_TRUE(il.Overlay(1, 0));
  d->FillRect(Rect(0, 0, 6, 6));
  il.DrawOverlay(d, 1, 1, 0, 0);
  EXPECT_EQ(d->Pixels(1, 1), clNavy);
  EXPECT_EQ(d->Pixels(2, 2), clNavy);
  EXPECT_EQ(d->Pixels(1, 3), clWhite);
  EXPECT_THROW(il.Delete(5), EInvalidOperation);
}

TEST(RecordingDC, RecordsTextRunsAndPlaysBack) {
  TRecordingDC rec;
  rec.SetFontMetrics(std::make_shared<TFixedFontMetrics>());
  // Puts logical (0, 0) at (10, 20) of the recording, which is why the expected bounds below start
  // there.
  rec.SetWindowOrgEx(-10, -20);
  // The text cells overlap the filled square; an opaque background would paint over it on
  // playback.
  rec.SetBkMode(TRANSPARENT);
  TRect r = Rect(0, 0, 100, 40);
  rec.FillRect(Rect(0, 0, 10, 10), SolidBrush(RGB(1, 2, 3)));
  rec.DrawText("第一行\n second", r, 0);
  ASSERT_EQ(rec.Operations().size(), 3u);
  const auto& text = rec.Operations()[1];
  EXPECT_EQ(text.Kind, TRecordedOp::okText);
  EXPECT_EQ(text.Text, "第一行");
  // Each line becomes a run of its own. Three wide characters of 16 make 48, so x runs from 10 to
  // 58 and the 16 high line from 20 to 36.
  EXPECT_EQ(text.Bounds, Rect(10, 20, 58, 36));
  EXPECT_EQ(rec.Operations()[2].Bounds.Top, 36);
  EXPECT_EQ(rec.Text(), "第一行\n second");
  // The union of the three operations: the second line has 7 characters of 8, so it ends at 10 +
  // 56 = 66 and at 36 + 16 = 52.
  EXPECT_EQ(rec.Bounds(), Rect(10, 20, 66, 52));
  // Played onto pixels, the fill lands where it was recorded.
  TPixelDC px(80, 60);
  rec.PlayBack(px);
  EXPECT_EQ(px.GetPixel(10, 20), RGB(1, 2, 3));
  EXPECT_EQ(px.GetPixel(20, 20), 0xFFFFFFu);
  // Clipped-out operations are not recorded.
  rec.Clear();
  rec.IntersectClipRect(0, 0, 5, 5);
  rec.FillRect(Rect(50, 50, 60, 60), SolidBrush(0));
  EXPECT_TRUE(rec.Operations().empty());
}

TEST(RecordingDC, TurnedTextIsKeptWhereItLands) {
  // Turned a quarter to the left, a run starting at (50, 100) goes up from there: a clip
  // above its origin holds it although its unturned cell lies wholly below.
  TRecordingDC rec;
  rec.SetFontMetrics(std::make_shared<TFixedFontMetrics>());
  TLogFont f;
  f.Height = -16;
  // Angles are in tenths of a degree, counterclockwise: 900 is 90 degrees.
  f.Escapement = f.Orientation = 900;
  rec.SelectFont(f);
  const TRect above = Rect(30, 0, 80, 100);
  rec.ExtTextOut(50, 100, ETO_CLIPPED, &above, "Rotated");
  ASSERT_EQ(rec.Operations().size(), 1u);
  const TRecordedOp& op = rec.Operations()[0];
  // The operation keeps the unturned cell; the turned extent is worked out by the recording's
  // Bounds.
  EXPECT_EQ(op.Bounds.Left, 50);
  EXPECT_EQ(op.Bounds.Top, 100);
  const TRect box = rec.Bounds();
  // For a run 56 wide the top has to be below 45, that is, at 44 or higher up.
  EXPECT_LT(box.Top, 100 - op.Bounds.Width() + 1) << "the box reaches up by the run's length";
  EXPECT_LE(box.Bottom, 100);
  // A clip the turned run does not reach drops it, as for unturned text.
  rec.Clear();
  const TRect below = Rect(30, 120, 80, 200);
  rec.ExtTextOut(50, 100, ETO_CLIPPED, &below, "Rotated");
  EXPECT_TRUE(rec.Operations().empty());
}

}  // namespace

#include "platform/gfx/Metafile.h"

namespace {

TEST(Metafile, PlaysBackScaled) {
  TMetafile mf;
  {
    // The scope ends the canvas before the metafile is used, since the canvas hands over its
    // recording when it is destroyed.
    TMetafileCanvas c(&mf);
    c.Handle()->SetFontMetrics(std::make_shared<TFixedFontMetrics>());
    c.Brush()->SetColor(clBlack);
    c.FillRect(Rect(0, 0, 5, 10));  // a bar of a barcode
    c.FillRect(Rect(10, 0, 15, 10));
    c.Brush()->SetStyle(bsClear);
    c.TextOut(0, 10, "12");
  }
  // The size is set by hand to 20 x 26, so the 40 x 52 target below is exactly twice as large in
  // both directions.
  mf.SetWidth(20);
  mf.SetHeight(26);
  EXPECT_EQ(mf.Recording()->Text(), "12");
  // Stretched to twice the size: the bars land at twice the positions.
  TBitmap bmp(40, 52);
  bmp.Canvas()->StretchDraw(Rect(0, 0, 40, 52), &mf);
  // The first bar, 0 to 5 by 0 to 10, becomes 0 to 10 by 0 to 20, so (9, 19) is its last pixel.
  // The second, 10 to 15, becomes 20 to 30.
  EXPECT_EQ(bmp.Canvas()->Pixels(9, 19), clBlack);
  EXPECT_EQ(bmp.Canvas()->Pixels(10, 5), clWhite);
  EXPECT_EQ(bmp.Canvas()->Pixels(29, 0), clBlack);
  EXPECT_EQ(bmp.Canvas()->Pixels(30, 0), clWhite);
  // A copy plays back the same.
  TMetafile copy;
  copy.Assign(&mf);
  TBitmap again(40, 52);
  again.Canvas()->StretchDraw(Rect(0, 0, 40, 52), &copy);
  for (int y = 0; y < 52; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(again.Canvas()->Pixels(x, y), bmp.Canvas()->Pixels(x, y)) << x << "," << y;
  // A metafile recorded through a canvas has no file bytes to give back, so saving raises.
  EXPECT_THROW(mf.SaveToBytes(), EInvalidGraphicOperation);
}

}  // namespace

namespace {

TEST(Canvas, MonochromeBitmapsStayBlackAndWhite) {
  TBitmap mono(60, 20);
  mono.SetMonochrome(true);
  TCanvas* c = mono.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, 60, 20));
  c->Font()->SetColor(clBlack);
  c->TextOut(2, 2, "Mono 黑");
  c->Brush()->SetColor(TColor(RGB(200, 200, 200)));  // light grey becomes white
  c->FillRect(Rect(50, 0, 60, 20));
  int black = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      // Reads the stored pixels directly, so grey left by smoothed glyph edges or by the light
      // grey fill would be caught.
      COLORREF p = PixelToRGB(mono.ScanLine(y)[x]);
      ASSERT_TRUE(p == 0 || p == 0xFFFFFF) << x << "," << y;
      black += p == 0;
    }
  // Guards against text that vanished altogether, which would pass the black-or-white check.
  EXPECT_GT(black, 10);
  EXPECT_EQ(c->Pixels(55, 10), clWhite);
}

TEST(Font, UnknownFixedPitchFacesGetAFixedPitchFace) {
  TPixelDC dc(10, 10);
  TLogFont f;
  f.FaceName = "Some Terminal Face";
  f.Height = -14;
  // The face name matches nothing, so the pitch has to decide. In a proportional face four i would
  // be narrower than four W.
  f.PitchAndFamily = FIXED_PITCH;
  dc.SelectFont(f);
  TSize narrow, wide;
  dc.GetTextExtentPoint32("iiii", narrow);
  dc.GetTextExtentPoint32("WWWW", wide);
  EXPECT_EQ(narrow.cx, wide.cx);
}

}  // namespace
