#include "app/lists/ToolImages.h"

#include <algorithm>
#include <map>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/Forms.h"

namespace {
constexpr int ToolPictureCount = 29;

// A command's picture: a coloured square carrying the command's first character, on red,
// the list's transparent colour; an index without a command gets an empty grey frame.
// The character is set down in pure white, pixel by pixel, as a small tool picture is drawn:
// the tool bar greys a disabled command's picture by keeping only its white pixels, and a
// smoothed character has none, so the picture of every disabled command was a bare square.
void DrawToolPicture(TImageList* List, const char* Text, TColor Colour) {
  TBitmap b(16, 16);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(0, 0, 16, 16));
  if (Text == nullptr) {
    c->Brush()->SetColor(clGray);
    c->FrameRect(Rect(3, 3, 13, 13));
  } else {
    c->Brush()->SetColor(Colour);
    c->FillRect(Rect(1, 1, 15, 15));
    c->Font()->SetName("宋体");
    c->Font()->SetHeight(-12);
    c->Font()->SetColor(clWhite);
    c->Brush()->SetStyle(bsClear);
    TSize s = c->TextExtent(Text);
    c->TextOut(8 - s.cx / 2, 8 - s.cy / 2, Text);
    for (int y = 1; y < 15; ++y)
      for (int x = 1; x < 15; ++x) {
        TColor p = ColorToRGB(c->Pixels(x, y));
        int lightest = std::min({GetRValue(p), GetGValue(p), GetBValue(p)});
        c->SetPixels(x, y, lightest >= 0x80 ? clWhite : Colour);
      }
  }
  List->AddMasked(&b, clRed);
}
}  // namespace

TImageList* BusinessToolImages() {
  static TObjectRef shared;
  if (TObject* made = shared.Get()) return static_cast<TImageList*>(made);
  struct TPicture {
    const char* Text;
    TColor Colour;
  };
  const std::map<int, TPicture> pictures = {
      {6, {"设", 0x707070}},  {10, {"导", 0x2878C8}}, {12, {"存", 0x3C9628}}, {14, {"查", 0xC07826}},
      {18, {"刷", 0x2896B4}}, {20, {"印", 0x8C5AA0}}, {21, {"改", 0xC07826}}, {22, {"删", 0x3C3CC8}},
      {23, {"新", 0x3C9628}}, {25, {"退", 0x807060}}, {26, {"后", 0x2896B4}}, {27, {"前", 0x2896B4}},
      {28, {"弃", 0x3C5AD2}},
  };
  auto* list = new TImageList(16, 16, Application);  // null in a program without one: never freed
  list->SetName("ImageList16");
  for (int i = 0; i < ToolPictureCount; ++i) {
    auto it = pictures.find(i);
    DrawToolPicture(list, it != pictures.end() ? it->second.Text : nullptr,
                it != pictures.end() ? it->second.Colour : clGray);
  }
  shared = TObjectRef(list);
  return list;
}
