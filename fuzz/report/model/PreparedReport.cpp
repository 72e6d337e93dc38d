// Any bytes as a prepared report file (root element "preparedreport", opened in the
// preview): loading gives pages or the reader's own errors, and whatever loaded draws,
// lists its outline and saves again.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "fuzz/SilentDialogs.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxClass.h"
#include "report/model/frxPreviewPages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TSilentDialogs dialogs;
  SetDialogService(&dialogs);
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxPreviewPages* pages = report.PreviewPages();
  try {
    TStringStream in(String(reinterpret_cast<const char*>(data), size));
    pages->LoadFromStream(&in);
  } catch (const Exception&) {
    return 0;
  }
  TBitmap target;
  target.SetWidth(40);
  target.SetHeight(60);
  for (int i = 0; i < pages->Count() && i < 8; ++i) {
    pages->GetPage(i);
    pages->DrawPage(i, target.Canvas(), 0.05, 0.05, 0, 0);
  }
  TfrxOutline* outline = pages->Outline();
  outline->LevelRoot();
  for (int i = 0; i < outline->Count() && i < 64; ++i) {
    String text;
    int page = 0, top = 0;
    outline->GetItem(i, text, page, top);
  }
  TStringStream out;
  pages->SaveToStream(&out);
  return 0;
}
