// A scene of frames, edges, frame controls, text in several faces and a disabled glyph,
// compared with the reference image in the fixtures, so that an unintended change of the
// drawing shows. To accept an intended change, run this test with
// TRAVEL_UPDATE_REFERENCE=1 and look at the new tests/fixtures/gfx/scene.png.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/ImageList.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/PixelDC.h"
#include "tests/platform/gfx/ReferenceImage.h"

namespace {

void DrawScene(TBitmap& bmp) {
  bmp.SetSize(360, 200);
  TCanvas* c = bmp.Canvas();
  TDeviceContext* dc = c->Handle();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, 360, 200));

  // Edges and frames.
  const UINT edges[] = {EDGE_RAISED, EDGE_SUNKEN, EDGE_ETCHED, EDGE_BUMP};
  for (int i = 0; i < 4; ++i) {
    TRect r = Bounds(8 + i * 44, 8, 40, 24);
    dc->DrawEdge(r, edges[i], BF_RECT | BF_MIDDLE);
  }
  c->Brush()->SetColor(clWindowText);
  c->FrameRect(Rect(184, 8, 224, 32));
  c->Brush()->SetColor(clWindow);
  c->Pen()->SetColor(clHighlight);
  c->Rectangle(232, 8, 272, 32);
  c->DrawFocusRect(Rect(280, 8, 352, 32));

  // Frame controls.
  const std::pair<UINT, UINT> controls[] = {
      {DFC_BUTTON, DFCS_BUTTONCHECK},           {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED},
      {DFC_BUTTON, DFCS_BUTTONRADIO},           {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED},
      {DFC_BUTTON, DFCS_BUTTONPUSH},            {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED},
      {DFC_SCROLL, DFCS_SCROLLUP},              {DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_PUSHED},
      {DFC_SCROLL, DFCS_SCROLLLEFT | DFCS_INACTIVE}, {DFC_SCROLL, DFCS_SCROLLRIGHT},
      {DFC_SCROLL, DFCS_SCROLLSIZEGRIP},
  };
  int x = 8;
  for (auto [type, state] : controls) {
    TRect r = Bounds(x, 40, 16, 16);
    dc->DrawFrameControl(r, type, state);
    x += 22;
  }

  // Text in several faces.
  const char* faces[] = {"宋体", "黑体", "Tahoma", "Times New Roman", "Courier New"};
  c->Brush()->SetStyle(bsClear);
  int y = 64;
  for (const char* face : faces) {
    c->Font()->SetName(face);
    c->Font()->SetSize(9);
    c->Font()->SetColor(clWindowText);
    c->TextOut(8, y, String(face) + ": 旅行社 Travel 2026");
    y += 18;
  }
  c->Font()->SetName("Arial");
  c->Font()->SetStyle(TFontStyles{fsBold, fsUnderline});
  c->Font()->SetColor(clMaroon);
  c->TextOut(8, y, "Bold underlined 粗体");
  c->Font()->SetStyle({});
  TRect box = Rect(200, 64, 352, 120);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clInfoBk);
  c->FillRect(box);
  c->Font()->SetColor(clInfoText);
  dc->SelectFont(c->Font()->LogFont());
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText("多行文字自动换行, with &prefix and word wrapping", box,
               DT_WORDBREAK | DT_CENTER);

  // A glyph, normal and disabled.
  TBitmap glyph(16, 16);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(Rect(0, 0, 16, 16));
  glyph.Canvas()->Brush()->SetColor(clNavy);
  glyph.Canvas()->Pen()->SetColor(clBlack);
  glyph.Canvas()->Ellipse(2, 2, 14, 14);
  glyph.Canvas()->Brush()->SetColor(clYellow);
  glyph.Canvas()->FillRect(Rect(6, 6, 10, 10));
  TImageList il(16, 16);
  il.AddMasked(&glyph, clFuchsia);
  il.Draw(c, 200, 160, 0, true);
  il.Draw(c, 224, 160, 0, false);

  // Lines and figures.
  c->Pen()->SetColor(clGreen);
  c->Pen()->SetStyle(psDot);
  c->MoveTo(250, 130);
  c->LineTo(350, 130);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(2);
  c->Brush()->SetStyle(bsBDiagonal);
  c->Brush()->SetColor(clBlue);
  c->Polygon({{260, 140}, {300, 190}, {350, 145}});
  c->Pen()->SetWidth(1);
}

TEST(ReferenceScene, MatchesTheReferenceImage) {
  TBitmap scene;
  DrawScene(scene);
  // Glyph rasterisation may differ a little between font library versions: allow a few
  // pixels that differ clearly (0.1 %, about the outline of one small glyph); a changed
  // edge, frame or colour anywhere in the scene is more than that.
  ExpectMatchesReference(scene, String(TRAVEL_FIXTURES) + "/gfx/scene.png", 1000, "scene-actual.png");
}

}  // namespace
