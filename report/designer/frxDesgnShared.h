// Small helpers the designer window's source files share: what kind of page is shown,
// which objects belong to dialog pages, and the pictures of its buttons.
#pragma once

#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/Buttons.h"
#include "report/model/frxClass.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxDialogControl.h"
#include "report/model/frxPages.h"
#include "report/model/frxRes.h"

namespace frxDesgnShared {

// To the nearest whole number, a half to the even neighbour.
inline int RoundEven(double V) { return static_cast<int>(std::nearbyint(V)); }

inline bool IsReportPage(TfrxPage* Page) { return dynamic_cast<TfrxReportPage*>(Page) != nullptr; }
inline bool IsDMPPage(TfrxPage* Page) { return dynamic_cast<TfrxDMPPage*>(Page) != nullptr; }

// A subreport object of the report that shows the page, or none.
inline TfrxSubreport* SubreportOf(TfrxReport* Report, TfrxPage* Page) {
  if (Page == nullptr) return nullptr;
  for (TfrxComponent* c : Report->AllObjects())
    if (auto* s = dynamic_cast<TfrxSubreport*>(c); s != nullptr && s->Page() == Page) return s;
  return nullptr;
}

inline bool IsDialogObject(TfrxComponent* C) {
  return dynamic_cast<TfrxDialogControl*>(C) != nullptr || dynamic_cast<TfrxDialogComponent*>(C) != nullptr;
}

inline bool ClassIsDialogItem(TClass C) {
  return C != nullptr &&
         (C->InheritsFrom(TfrxDialogControl::StaticClass()) || C->InheritsFrom(TfrxDialogComponent::StaticClass()));
}

// A tool button shows picture Index of an image list: the picture, and beside it the
// disabled companion when there is one, on the key colour the button leaves out.
inline void ShowPicture(TSpeedButton* Button, TImageList* Images, TImageList* Disabled, int Index) {
  if (Index < 0 || Index >= Images->Count()) return;
  const bool pair = Disabled != nullptr && Index < Disabled->Count();
  TBitmap glyph(Images->Width() * (pair ? 2 : 1), Images->Height());
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(Rect(0, 0, glyph.Width(), glyph.Height()));
  Images->Draw(glyph.Canvas(), 0, 0, Index);
  if (pair) Disabled->Draw(glyph.Canvas(), Images->Width(), 0, Index);
  glyph.SetTransparentColor(clFuchsia);
  Button->SetGlyph(&glyph);
  Button->SetNumGlyphs(pair ? 2 : 1);
  Button->SetCaption("");
}

inline void ShowButtonPicture(TSpeedButton* Button, int Index) {
  ShowPicture(Button, frxGetResources()->ButtonImages(), frxGetResources()->DisabledButtonImages(), Index);
}

}  // namespace frxDesgnShared
