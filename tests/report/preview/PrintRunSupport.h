// What the print tests share: a report page of numbered rows, the print dialog that shows
// now, and a click on the middle of a control.
#pragma once

#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "report/model/frxBands.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxPages.h"
#include "report/model/frxViews.h"
#include "report/preview/frxPrintDialog.h"

namespace travel::test {

// A page of Report with one row on each of Rows pages: a memo MemoWidth wide showing Text
// ("[Line#]" is the row's number). The caller prepares the report.
inline TfrxReportPage* AddRowsPage(TfrxReport& Report, int Rows, int MemoWidth, const String& Text) {
  auto* page = new TfrxReportPage(&Report);
  page->SetName("Page1");
  auto* band = new TfrxMasterData(page);
  band->SetName("MasterData1");
  band->SetBounds(0, 0, 700, 900);
  band->SetRowCount(Rows);
  auto* memo = new TfrxMemoView(band);
  memo->SetName("Memo1");
  memo->SetBounds(0, 0, MemoWidth, 20);
  memo->Memo()->SetText(Text);
  Report.EngineOptions()->SilentMode = true;
  return page;
}

// The print dialog that shows now, or null.
inline TfrxPrintDialog* ShownPrintDialog() {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* d = dynamic_cast<TfrxPrintDialog*>(Screen->Forms(i)); d != nullptr && d->Visible()) return d;
  return nullptr;
}

inline void ClickMiddle(THarness& H, TControl* Control) {
  H.Click(Control->ClientToScreen({Control->Width() / 2, Control->Height() / 2}));
}

}  // namespace travel::test
