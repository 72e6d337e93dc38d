/*
 * Checks a software device context against the rules of Windows GDI drawing: which edge pixels a
 * figure covers, how raster operations combine pixels, how clipping, window origin and brush
 * origin behave, and how edges and frame controls look. The tests draw on surfaces a few pixels
 * wide and compare rows of text, raw snapshots, single pixels or the bounding box of the ink.
 * Loops over drawing functions take a fresh surface per case, so a pen, brush or mode selected in
 * one case cannot affect the next.
 */
#include <gtest/gtest.h>

#include "platform/gfx/PixelDC.h"

namespace {

// COLORREF keeps red in the lowest byte; white and black read the same in either byte order.
constexpr COLORREF W = 0xFFFFFF, B = 0;

// The pixels of a small surface as rows of '#' (the given colour) and '.' (anything else).
std::vector<std::string> Picture(const TPixelDC& dc, COLORREF ink) {
  std::vector<std::string> rows;
  for (int y = 0; y < dc.DeviceHeight(); ++y) {
    std::string r;
    // Scan lines hold the surface's own pixel format, so a pixel is converted before it is
    // compared with a COLORREF.
    for (int x = 0; x < dc.DeviceWidth(); ++x) r += PixelToRGB(dc.ScanLine(y)[x]) == ink ? '#' : '.';
    rows.push_back(r);
  }
  return rows;
}

TEST(PixelDC, RectanglesExcludeRightAndBottom) {
  struct Case {
    const char* Name;
    // A plain function pointer, so the lambdas below cannot capture and work on the surface they
    // are given.
    void (*Draw)(TPixelDC&);
    std::vector<std::string> Expected;
  };
  // Rectangles are half-open: Rect(1, 1, 4, 3) covers columns 1 to 3 and rows 1 and 2.
  const Case cases[] = {
      {"FillRect", [](TPixelDC& dc) { dc.FillRect(Rect(1, 1, 4, 3), SolidBrush(B)); },
       {".....", ".###.", ".###.", ".....", "....."}},
      {"FrameRect", [](TPixelDC& dc) { dc.FrameRect(Rect(0, 0, 4, 4), SolidBrush(B)); },
       {"####.", "#..#.", "#..#.", "####.", "....."}},
      {"Rectangle with pen and clear brush",
       [](TPixelDC& dc) {
         // The null brush leaves the inside untouched, so the one interior row keeps its
         // background between the two sides.
         dc.SelectBrush({BS_NULL, 0, 0, nullptr});
         dc.Rectangle(1, 0, 5, 3);
       },
       {".####", ".#..#", ".####", ".....", "....."}},
      {"Rectangle without pen fills less right and bottom",
       [](TPixelDC& dc) {
         // Without a pen, the fill stops a pixel earlier at the right and bottom: 0, 0, 4, 3 fills
         // 3 columns and 2 rows, not 4 and 3.
         dc.SelectPen({PS_NULL, 1, 0});
         dc.SelectBrush(SolidBrush(B));
         dc.Rectangle(0, 0, 4, 3);
       },
       {"###..", "###..", ".....", ".....", "....."}},
      {"LineTo leaves its end point",
       [](TPixelDC& dc) {
         dc.MoveToEx(0, 0);
         // Paints x = 0 to 3 and leaves (4, 0). The diagonal below likewise covers (0, 4), (1, 3)
         // and (2, 2) but not (3, 1).
         dc.LineTo(4, 0);
         dc.MoveToEx(0, 4);
         dc.LineTo(3, 1);
       },
       {"####.", ".....", "..#..", ".#...", "#...."}},
      {"Empty and inverted rectangles draw nothing", [](TPixelDC& dc) { dc.FillRect(Rect(3, 3, 1, 1), SolidBrush(B)); },
       {".....", ".....", ".....", ".....", "....."}},
  };
  for (const auto& c : cases) {
    // A new surface is white and has a black pen, which the cases that select no pen of their own
    // rely on.
    TPixelDC dc(5, 5);
    c.Draw(dc);
    EXPECT_EQ(Picture(dc, B), c.Expected) << c.Name;
  }
}

}  // namespace

namespace {

// A 4 x 4 surface whose pixels are all different, to see that XOR operations restore them.
void FillGradient(TPixelDC& dc) {
  // Red depends on the column and green on the row. On the 10 x 8 surface used below, x = 7 gives
  // 280, which RGB cuts to 24 in a byte; the columns still differ from one another.
  for (int y = 0; y < dc.DeviceHeight(); ++y)
    for (int x = 0; x < dc.DeviceWidth(); ++x) dc.ScanLine(y)[x] = RGBToPixel(RGB(x * 40, y * 50, 100 + x + y));
}

std::vector<std::uint32_t> Snapshot(const TPixelDC& dc) {
  // Copies width times height pixels in one run, which relies on the rows following each other
  // without padding.
  return std::vector<std::uint32_t>(dc.Pixels(), dc.Pixels() + dc.DeviceWidth() * dc.DeviceHeight());
}

TEST(PixelDC, XorOperationsUndoThemselves) {
  struct Case {
    const char* Name;
    void (*Draw)(TPixelDC&);
  };
  const Case cases[] = {
      {"DrawFocusRect", [](TPixelDC& dc) { dc.DrawFocusRect(Rect(1, 1, 9, 7)); }},
      {"DrawFocusRect one pixel high", [](TPixelDC& dc) { dc.DrawFocusRect(Rect(0, 3, 10, 4)); }},
      {"InvertRect", [](TPixelDC& dc) { dc.InvertRect(Rect(2, 2, 6, 5)); }},
      {"XOR pen line",
       [](TPixelDC& dc) {
         dc.SetROP2(R2_XORPEN);
         // The three lines form a closed triangle. Each leaves its end point, which the next one
         // draws as its start.
         dc.SelectPen({PS_SOLID, 1, RGB(255, 0, 255)});
         dc.MoveToEx(0, 0);
         dc.LineTo(9, 7);
         dc.LineTo(0, 7);
         dc.LineTo(0, 0);
       }},
      {"NOT pen dotted line",
       [](TPixelDC& dc) {
         dc.SetROP2(R2_NOT);
         // Leaves the gaps between the dots untouched; an opaque background would draw them too.
         dc.SetBkMode(TRANSPARENT);
         dc.SelectPen({PS_DOT, 1, 0});
         dc.MoveToEx(5, 0);
         dc.LineTo(5, 8);
       }},
      {"SRCINVERT blit",
       [](TPixelDC& dc) {
         // The source is made anew with the same colour in both passes, so the second XOR cancels
         // the first.
         TPixelDC src(3, 3);
         src.Clear(RGB(12, 200, 7));
         dc.BitBlt(1, 1, 3, 3, &src, 0, 0, SRCINVERT);
       }},
      {"XOR ellipse", [](TPixelDC& dc) {
         dc.SetROP2(R2_XORPEN);
         // The default black pen changes nothing under XOR, so the green brush is what makes the
         // drawing visible.
         dc.SelectBrush(SolidBrush(RGB(0, 255, 0)));
         dc.Ellipse(1, 1, 9, 8);
       }},
  };
  for (const auto& c : cases) {
    TPixelDC dc(10, 8);
    FillGradient(dc);
    auto before = Snapshot(dc);
    c.Draw(dc);
    // Without this check, an operation that drew nothing would pass the comparison below.
    EXPECT_NE(Snapshot(dc), before) << c.Name << " drew nothing";
    c.Draw(dc);
    EXPECT_EQ(Snapshot(dc), before) << c.Name;
  }
}

TEST(PixelDC, FocusRectIsDotted) {
  TPixelDC dc(6, 3);
  // On black, XOR with white gives white, so the dots can be read as W.
  dc.Clear(0);
  dc.DrawFocusRect(Rect(0, 0, 6, 3));
  // Within the frame, the pixels where x + y is even are drawn. In row 1 that is x = 5 but not x =
  // 0, so the dots run on around the corner.
  EXPECT_EQ(Picture(dc, W), (std::vector<std::string>{"#.#.#.", ".....#", "#.#.#."}));
}

TEST(PixelDC, RasterOperationsOnTwoByTwo) {
  // Destination: black, white / white, black. Source: black, black / white, white.
  // Pattern (brush): red.
  const COLORREF red = RGB(255, 0, 0);
  struct Case {
    DWORD Rop;
    // In the order (0, 0), (1, 0), (0, 1), (1, 1), the same as the array read back below.
    COLORREF Expected[4];
  };
  // SRCINVERT, for example, turns destination B W W B and source B B W W into B W B W. PATINVERT
  // leaves red on black and gives cyan, the complement of red, on white.
  const Case cases[] = {
      {SRCCOPY, {B, B, W, W}},
      {SRCINVERT, {B, W, B, W}},
      {SRCAND, {B, B, W, B}},
      {SRCPAINT, {B, W, W, W}},
      {DSTINVERT, {W, B, B, W}},
      {PATCOPY, {red, red, red, red}},
      {NOTSRCCOPY, {W, W, B, B}},
      {BLACKNESS, {B, B, B, B}},
      {WHITENESS, {W, W, W, W}},
      {PATINVERT, {red, RGB(0, 255, 255), RGB(0, 255, 255), red}},
      // Mask blit: brush where the source is black, destination where it is white.
      {0x00B8074A, {red, red, W, B}},
  };
  for (const auto& c : cases) {
    TPixelDC dst(2, 2), src(2, 2);
    dst.SetPixel(0, 0, B);
    dst.SetPixel(1, 0, W);
    dst.SetPixel(0, 1, W);
    dst.SetPixel(1, 1, B);
    src.SetPixel(0, 0, B);
    src.SetPixel(1, 0, B);
    src.SetPixel(0, 1, W);
    src.SetPixel(1, 1, W);
    // The red pattern for the operations that use a brush; the others ignore it.
    dst.SelectBrush(SolidBrush(red));
    dst.BitBlt(0, 0, 2, 2, &src, 0, 0, c.Rop);
    COLORREF got[4] = {dst.GetPixel(0, 0), dst.GetPixel(1, 0), dst.GetPixel(0, 1), dst.GetPixel(1, 1)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.Expected[i]) << std::hex << "rop " << c.Rop << " pixel " << i;
  }
}

TEST(PixelDC, MonochromeBlitsUseTextAndBackgroundColours) {
  // The third argument makes the surface monochrome.
  TPixelDC mono(2, 1, true), colour(2, 1);
  mono.SetPixel(0, 0, 0);
  mono.SetPixel(1, 0, 0xFFFFFF);
  // When a monochrome source goes to a colour surface, the destination's colours count: black
  // pixels take its text colour and white ones its background colour.
  colour.SetTextColor(RGB(255, 0, 0));
  colour.SetBkColor(RGB(0, 0, 255));
  colour.BitBlt(0, 0, 2, 1, &mono, 0, 0, SRCCOPY);
  EXPECT_EQ(colour.GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(colour.GetPixel(1, 0), RGB(0, 0, 255));
  // And back: the source's background colour becomes white, the rest black.
  TPixelDC mask(2, 1, true);
  // In this direction the background colour of the source decides, not that of the mask: blue
  // equals it and becomes white, while red becomes black.
  colour.SetBkColor(RGB(0, 0, 255));
  mask.BitBlt(0, 0, 2, 1, &colour, 0, 0, SRCCOPY);
  EXPECT_EQ(mask.GetPixel(0, 0), B);
  EXPECT_EQ(mask.GetPixel(1, 0), W);
}

TEST(PixelDC, ClippingFollowsRegions) {
  TPixelDC dc(8, 4);
  // The first region is the left half; the second covers columns 2 to 7 of the two middle rows.
  // They overlap in columns 2 and 3 there.
  TRegion a(Rect(0, 0, 4, 4)), b(Rect(2, 1, 8, 3)), r;
  struct Case {
    int Mode;
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      {RGN_AND, {"........", "..##....", "..##....", "........"}},
      {RGN_OR, {"####....", "########", "########", "####...."}},
      {RGN_DIFF, {"####....", "##......", "##......", "####...."}},
      {RGN_XOR, {"####....", "##..####", "##..####", "####...."}},
      {RGN_COPY, {"####....", "####....", "####....", "####...."}},
  };
  for (const auto& c : cases) {
    dc.Clear(W);
    r.Combine(a, b, c.Mode);
    // Replaces the clip of the previous case instead of narrowing it.
    dc.SelectClipRgn(&r);
    dc.FillRect(Rect(0, 0, 8, 4), SolidBrush(B));
    EXPECT_EQ(Picture(dc, B), c.Expected) << "mode " << c.Mode;
  }
}

TEST(PixelDC, ClipRectanglesAndVisibility) {
  TPixelDC dc(10, 10);
  EXPECT_TRUE(dc.RectVisible(Rect(5, 5, 6, 6)));
  TRegion none;
  // A result of 0 means that no clip region is set, as opposed to an empty one.
  EXPECT_EQ(dc.GetClipRgn(none), 0);
  dc.IntersectClipRect(2, 2, 8, 8);
  // The clip is now the square from 2 to 8 with a hole from 4 to 6, which makes it a complex
  // region.
  dc.ExcludeClipRect(4, 4, 6, 6);
  EXPECT_TRUE(dc.RectVisible(Rect(2, 2, 3, 3)));
  EXPECT_FALSE(dc.RectVisible(Rect(4, 4, 6, 6)));
  // This rectangle ends just before column 2, where the clip begins, so the two do not overlap.
  EXPECT_FALSE(dc.RectVisible(Rect(0, 0, 2, 10)));
  // Overlaps the clip in the single pixel (2, 2), which is enough.
  EXPECT_TRUE(dc.RectVisible(Rect(0, 0, 3, 3)));
  TRect box;
  EXPECT_EQ(dc.GetClipBox(box), COMPLEXREGION);
  // The box spans the outer square; the hole does not show in it.
  EXPECT_EQ(box, Rect(2, 2, 8, 8));
  // The window origin moves logical coordinates, not the clip.
  dc.SetWindowOrgEx(2, 2);
  // Logical (4, 4) less the origin of 2 is device (2, 2), inside the clip. Below, logical 6 to 8
  // is device 4 to 6, the hole.
  EXPECT_TRUE(dc.RectVisible(Rect(4, 4, 5, 5)));
  EXPECT_FALSE(dc.RectVisible(Rect(6, 6, 8, 8)));
  dc.GetClipBox(box);
  // The box is given in logical coordinates, so the device square from 2 to 8 becomes 4 to 10.
  EXPECT_EQ(box, Rect(4, 4, 10, 10));
  // A saved state brings the clip back.
  dc.SetWindowOrgEx(0, 0);
  int saved = dc.SaveDC();
  TRegion outside(Rect(20, 20, 30, 30));
  // The region shares nothing with the current clip, so the intersection is empty and no drawing
  // gets through.
  dc.ExtSelectClipRgn(&outside, RGN_AND);
  EXPECT_FALSE(dc.RectVisible(Rect(0, 0, 10, 10)));
  dc.FillRect(Rect(0, 0, 10, 10), SolidBrush(B));
  // Reading a pixel outside the clip gives CLR_INVALID, not its colour.
  EXPECT_EQ(dc.GetPixel(3, 3), CLR_INVALID);
  dc.RestoreDC(saved);
  EXPECT_TRUE(dc.RectVisible(Rect(2, 2, 3, 3)));
  // Still white: the fill made under the empty clip left no trace.
  EXPECT_EQ(dc.GetPixel(3, 3), W);
}

TEST(PixelDC, BrushPatternsAreAnchoredAtTheOrigin) {
  // A 3 x 2 pattern; two fills that meet must continue it without a seam.
  auto pat = std::make_shared<TBrushPattern>();
  pat->Width = 3;
  pat->Height = 2;
  // Row by row: black at x = 0 in the first row and at x = 1 in the second.
  pat->Pixels = {0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0xFFFFFF};
  TLogBrush brush{BS_PATTERN, 0, 0, pat};
  TPixelDC a(9, 4), b(9, 4);
  a.FillRect(Rect(0, 0, 9, 4), brush);
  b.FillRect(Rect(0, 0, 4, 3), brush);
  // The seams at x = 4 and y = 3 are not multiples of the 3 x 2 pattern, so a pattern restarted at
  // the rectangle's own corner would break here.
  b.FillRect(Rect(4, 0, 9, 3), brush);
  b.FillRect(Rect(0, 3, 9, 4), brush);
  EXPECT_EQ(Snapshot(a), Snapshot(b));
  EXPECT_EQ(Picture(a, B), (std::vector<std::string>{"#..#..#..", ".#..#..#.", "#..#..#..", ".#..#..#."}));
}

TEST(PixelDC, HatchBrushes) {
  TPixelDC dc(8, 8);
  // The pixels between the hatch lines are left as they are.
  dc.SetBkMode(TRANSPARENT);
  dc.FillRect(Rect(0, 0, 8, 8), {BS_HATCHED, 0, HS_CROSS, nullptr});
  auto p = Picture(dc, B);
  EXPECT_EQ(p[0], "########");
  // Row 3 lies between the horizontal lines and just crosses the vertical one at x = 0.
  EXPECT_EQ(p[3], "#.......");
}

TEST(Region, Shapes) {
  TRegion e = TRegion::CreateEllipticRgn(0, 0, 10, 10);
  EXPECT_TRUE(e.PtInRegion(5, 5));
  // The bounding box touches 0 and 10, but its corner lies outside the curve.
  EXPECT_FALSE(e.PtInRegion(0, 0));
  EXPECT_EQ(e.GetRgnBox(), Rect(0, 0, 10, 10));
  TPoint tri[] = {{0, 0}, {10, 0}, {0, 10}};
  TRegion p = TRegion::CreatePolygonRgn(tri, 3);
  EXPECT_TRUE(p.PtInRegion(1, 1));
  // The slanted side runs along x + y = 10, and 8 + 8 is well beyond it.
  EXPECT_FALSE(p.PtInRegion(8, 8));
  TRegion r1(Rect(0, 0, 5, 5)), r2(Rect(5, 0, 10, 5)), u;
  // The halves meet at x = 5 and merge into one rectangle, so the result is simple and equals a
  // region made from that rectangle.
  EXPECT_EQ(u.Combine(r1, r2, RGN_OR), SIMPLEREGION);
  EXPECT_EQ(u, TRegion(Rect(0, 0, 10, 5)));
  // The right edge of the first is exclusive, so touching rectangles have no pixel in common.
  EXPECT_EQ(u.Combine(r1, r2, RGN_AND), NULLREGION);
  u = r1;
  u.Offset(3, 4);
  EXPECT_EQ(u.GetRgnBox(), Rect(3, 4, 8, 9));
}

TEST(PixelDC, BrushCopyAndTransparency) {
  // Done through TCanvas in GraphicsTest.
  TPixelDC src(2, 1), dst(2, 1);
  src.SetPixel(0, 0, RGB(255, 0, 255));
  src.SetPixel(1, 0, RGB(1, 2, 3));
  dst.Clear(RGB(9, 9, 9));
  // The last argument is the key colour: source pixels equal to it are skipped, so the grey shows
  // through at x = 0.
  dst.TransparentBlt(0, 0, 2, 1, &src, 0, 0, 2, 1, RGB(255, 0, 255));
  EXPECT_EQ(dst.GetPixel(0, 0), RGB(9, 9, 9));
  EXPECT_EQ(dst.GetPixel(1, 0), RGB(1, 2, 3));
}

TEST(PixelDC, EdgesInClassicColours) {
  TPixelDC dc(4, 4);
  TRect r = Rect(0, 0, 4, 4);
  // A raised edge is two pixels thick, so adjusting shrinks the 4 x 4 rectangle to an empty one
  // and leaves no middle to fill.
  dc.DrawEdge(r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
  EXPECT_EQ(r, Rect(2, 2, 2, 2));
  EXPECT_EQ(dc.GetPixel(0, 0), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(dc.GetPixel(3, 3), GetSysColor(COLOR_3DDKSHADOW));
  // The top right corner belongs to the right edge, not to the top one.
  EXPECT_EQ(dc.GetPixel(3, 0), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(dc.GetPixel(1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(dc.GetPixel(2, 2), GetSysColor(COLOR_BTNSHADOW));
  TRect s = Rect(0, 0, 4, 4);
  dc.DrawEdge(s, BDR_SUNKENOUTER, BF_TOP | BF_LEFT);
  // The left edge runs down into the bottom corner, as no bottom edge is drawn.
  EXPECT_EQ(dc.GetPixel(0, 3), GetSysColor(COLOR_BTNSHADOW));
  // Right and bottom were not asked for, so this pixel keeps the colour of the earlier raised
  // edge.
  EXPECT_EQ(dc.GetPixel(3, 3), GetSysColor(COLOR_3DDKSHADOW));
}

}  // namespace

namespace {

// Bounding box of the pixels that are not white.
TRect InkBox(const TPixelDC& dc) {
  // Starts inside out so that the first ink pixel sets all four sides. A blank 16 x 16 surface
  // returns Rect(16, 16, -1, -1), which a case below expects.
  TRect box{dc.DeviceWidth(), dc.DeviceHeight(), -1, -1};
  for (int y = 0; y < dc.DeviceHeight(); ++y)
    for (int x = 0; x < dc.DeviceWidth(); ++x)
      if (PixelToRGB(dc.ScanLine(y)[x]) != W) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        // The extra 1 makes the right and bottom edges exclusive, as in other rectangles.
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  return box;
}

TEST(PixelDC, FiguresStayInsideTheirRectangle) {
  struct Case {
    const char* Name;
    void (*Draw)(TPixelDC&);
    TRect Box;
  };
  // The pie runs counter-clockwise from the right to the top, which is the upper right quarter.
  // Its lower radius is drawn on row 8, so the exclusive bottom is 9.
  const Case cases[] = {
      {"Ellipse", [](TPixelDC& dc) { dc.Ellipse(2, 3, 12, 9); }, Rect(2, 3, 12, 9)},
      {"RoundRect", [](TPixelDC& dc) { dc.RoundRect(1, 1, 15, 11, 6, 6); }, Rect(1, 1, 15, 11)},
      {"Pie", [](TPixelDC& dc) { dc.Pie(0, 0, 16, 16, 16, 8, 8, 0); }, Rect(8, 0, 16, 9)},
      {"Polygon",
       [](TPixelDC& dc) {
         // The outline passes through the corners themselves, so x = 10 is covered and the box
         // ends at 11.
         TPoint p[] = {{1, 1}, {10, 1}, {1, 10}};
         dc.Polygon(p, 3);
       },
       Rect(1, 1, 11, 11)},
      {"Wide pen line",
       [](TPixelDC& dc) {
         // A width of 3 covers one pixel on either side of y = 8, rows 7 to 9.
         dc.SelectPen({PS_SOLID, 3, 0});
         dc.MoveToEx(4, 8);
         dc.LineTo(12, 8);
       },
       Rect(3, 7, 14, 10)},  // round caps reach half the width past both ends
      {"Clear brush and null pen draw nothing",
       [](TPixelDC& dc) {
         dc.SelectPen({PS_NULL, 1, 0});
         dc.SelectBrush({BS_NULL, 0, 0, nullptr});
         dc.Ellipse(0, 0, 10, 10);
       },
       Rect(16, 16, -1, -1)},
  };
  for (const auto& c : cases) {
    TPixelDC dc(16, 16);
    // Blue counts as ink just as the black pen does, since InkBox looks for what is not white.
    dc.SelectBrush(SolidBrush(RGB(0, 0, 255)));
    c.Draw(dc);
    EXPECT_EQ(InkBox(dc), c.Box) << c.Name;
  }
}

TEST(PixelDC, PolygonFillModes) {
  // A pentagram: its centre is outside with the alternate rule and inside with winding.
  TPoint star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    TPixelDC dc(21, 21);
    // Without an outline, the pixels read below show the fill alone.
    dc.SelectPen({PS_NULL, 1, 0});
    dc.SelectBrush(SolidBrush(B));
    dc.SetPolyFillMode(mode);
    dc.Polygon(star, 5);
    // One comparison serves both modes: the centre must be black with winding and not black with
    // alternate.
    EXPECT_EQ(dc.GetPixel(10, 10) == B, mode == WINDING) << mode;
    // The top point of the star is enclosed once, so both rules fill it.
    EXPECT_EQ(dc.GetPixel(10, 3), B);
  }
}

TEST(PixelDC, StretchAndMirror) {
  TPixelDC src(2, 2), dst(4, 4);
  src.SetPixel(0, 0, RGB(255, 0, 0));
  src.SetPixel(1, 0, RGB(0, 255, 0));
  src.SetPixel(0, 1, RGB(0, 0, 255));
  src.SetPixel(1, 1, B);
  // Through a raster operation other than a copy, pixels are repeated exactly.
  dst.Clear(B);
  // OR with the black destination gives the source itself. Each source pixel becomes a 2 x 2
  // block, so (1, 1) is still red and (2, 1) is already green.
  dst.StretchBlt(0, 0, 4, 4, &src, 0, 0, 2, 2, SRCPAINT);
  EXPECT_EQ(dst.GetPixel(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(dst.GetPixel(2, 1), RGB(0, 255, 0));
  EXPECT_EQ(dst.GetPixel(1, 2), RGB(0, 0, 255));
  EXPECT_EQ(dst.GetPixel(3, 3), B);
  // A copy is smoothed but keeps the corners.
  dst.StretchBlt(0, 0, 4, 4, &src, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(dst.GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.GetPixel(3, 3), B);
  // Copying a part of a surface onto itself reads the pixels from before the copy.
  TPixelDC row(4, 1);
  for (int x = 0; x < 4; ++x) row.SetPixel(x, 0, RGB(x, 0, 0));
  // The row 0, 1, 2, 3 must become 0, 0, 1, 2. Copying left to right in place would carry the
  // first 0 into every pixel.
  row.BitBlt(1, 0, 3, 1, &row, 0, 0, SRCCOPY);
  EXPECT_EQ(row.GetPixel(3, 0), RGB(2, 0, 0));
}

TEST(PixelDC, FrameControlsAdjustTheirRectangle) {
  TPixelDC dc(20, 20);
  TRect r = Rect(0, 0, 20, 20);
  // DFCS_ADJUSTRECT shrinks the rectangle by the two-pixel border on all sides, leaving the
  // button's inner area.
  dc.DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
  EXPECT_EQ(r, Rect(2, 2, 18, 18));
  EXPECT_EQ(dc.GetPixel(10, 10), GetSysColor(COLOR_BTNFACE));
  TRect c = Rect(0, 0, 13, 13);
  dc.DrawFrameControl(c, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  EXPECT_EQ(dc.GetPixel(0, 0), GetSysColor(COLOR_BTNSHADOW));
  // Inside the border but clear of the tick, so the window colour shows.
  EXPECT_EQ(dc.GetPixel(3, 3), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(dc.GetPixel(5, 7), GetSysColor(COLOR_BTNTEXT));  // the tick
}

TEST(PixelDC, CaptionButtonsDrawTheirGlyphOnARaisedFace) {
  // A 16 x 14 caption button: a pixel of each glyph and one of the bare face.
  struct Case {
    UINT State;
    TPoint Glyph, Face;
    // An index for GetSysColor, not a colour. The inactive close button shows the same glyph pixel
    // in the shadow colour.
    int GlyphColor;
  } cases[] = {
      {DFCS_CAPTIONCLOSE, {8, 7}, {13, 2}, COLOR_BTNTEXT},
      {DFCS_CAPTIONMIN, {6, 9}, {8, 5}, COLOR_BTNTEXT},
      {DFCS_CAPTIONMAX, {8, 3}, {8, 7}, COLOR_BTNTEXT},
      {DFCS_CAPTIONCLOSE | DFCS_INACTIVE, {8, 7}, {13, 2}, COLOR_BTNSHADOW},
  };
  for (const Case& c : cases) {
    TPixelDC dc(16, 14);
    TRect r = Rect(0, 0, 16, 14);
    EXPECT_TRUE(dc.DrawFrameControl(r, DFC_CAPTION, c.State));
    EXPECT_EQ(dc.GetPixel(c.Glyph.X, c.Glyph.Y), GetSysColor(c.GlyphColor)) << c.State;
    EXPECT_EQ(dc.GetPixel(c.Face.X, c.Face.Y), GetSysColor(COLOR_BTNFACE)) << c.State;
  }
  // Pushed, the glyph moves a pixel down and right.
  TPixelDC dc(16, 14);
  TRect r = Rect(0, 0, 16, 14);
  dc.DrawFrameControl(r, DFC_CAPTION, DFCS_CAPTIONMIN | DFCS_PUSHED);
  EXPECT_EQ(dc.GetPixel(6, 8), GetSysColor(COLOR_BTNFACE));
  // Glyph pixel (6, 9) of the unpushed button in the table above has moved to (7, 10).
  EXPECT_EQ(dc.GetPixel(7, 10), GetSysColor(COLOR_BTNTEXT));
}

}  // namespace
