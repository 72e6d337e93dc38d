// Memo texts from report files through the text layout: tag parsing, wrapping with
// syllable breaks, drawing with width correction, rotation and the split helpers.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/rtl/StringList.h"
#include "report/model/frxDrawText.h"
#include "report/model/frxViews.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 4) return 0;
  static TfrxDrawText* layout = [] {
    auto* d = new TfrxDrawText();
    d->SetFontMetrics(std::make_shared<TFixedFontMetrics>(50, 100, 80));
    return d;
  }();
  // The first bytes choose the options, the rest is the text.
  const int width = 1 + Data[0];
  const int rotation = Data[1] * 3;
  const bool tags = Data[2] & 1, wordBreak = Data[2] & 2, wordWrap = !(Data[2] & 4);
  const auto halign = static_cast<TfrxHAlign>(Data[3] % 4);
  const auto valign = static_cast<TfrxVAlign>((Data[3] >> 2) % 3);
  TStringList lines;
  lines.SetText(String(reinterpret_cast<const char*>(Data) + 4, Size - 4));
  TFont font;
  font.SetName("Arial");
  font.SetSize(4 + Data[3] % 20);
  layout->Lock();
  layout->SetFont(&font);
  layout->SetOptions(wordWrap, tags, Data[2] & 8, wordBreak, rotation);
  layout->SetGaps(Data[2] & 16 ? 10 : 0, Data[2] & 32 ? 1.5 : 0, 2);
  const TRect box{0, 0, width, 2 * width};
  layout->SetDimensions(box, TRect{0, 0, 2 * width, 4 * width}, 2, 2);
  layout->WrapLines(&lines);
  TRecordingDC dc;
  dc.SetFontMetrics(std::make_shared<TFixedFontMetrics>(16, 32, 26));
  TCanvas canvas;
  canvas.SetHandle(&dc);
  layout->DrawOnCanvas(&canvas, halign, valign);
  layout->CalcHeight();
  layout->CalcWidth();
  layout->UnusedSpace();
  layout->GetRemainingText();
  layout->GetFittingText();
  layout->DeleteTags(lines.Text());
  layout->Unlock();
  return 0;
}
