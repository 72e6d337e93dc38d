// What every export dialog shows: its page-range hint whole, inside its group.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "report/export/frxExportImage.h"
#include "report/export/frxExportPDF.h"
#include "report/export/frxExportRTF.h"
#include "report/export/frxExportXLS.h"

namespace {

// The hint ("请输入页码和/或以逗号分开的页码范围。 例如： 1,3,5-12") wraps in its label; every
// line of it, the example last, has room in the label, and the label in its group; the
// option controls below the group keep clear of it.
TEST(ExportDialogTest, ThePageRangeHintShowsWhole) {
  THarness H;
  struct Case {
    const char* Name;
    std::function<std::unique_ptr<TfrxExportDialog>()> Make;
  };
  const Case cases[] = {
      {"PDF", [] { return std::unique_ptr<TfrxExportDialog>(new TfrxPDFExportDialog); }},
      {"RTF", [] { return std::unique_ptr<TfrxExportDialog>(new TfrxRTFExportDialog); }},
      {"picture", [] { return std::unique_ptr<TfrxExportDialog>(new TfrxIMGExportDialog); }},
      {"spreadsheet", [] { return std::unique_ptr<TfrxExportDialog>(new TfrxXLSExportDialog); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TfrxExportDialog> d = c.Make();
    d->Show();
    H.RunUntilIdle();
    if (std::getenv("TRAVEL_SHOW") != nullptr) H.SaveScreen(String("export-dialog-") + c.Name + ".png");
    TLabel* hint = d->DescrL;
    EXPECT_NE(hint->Caption().find("1,3,5-12"), String::npos);
    const TRect needed =
        CalcTextRect(hint->Font(), hint->Caption(), Rect(0, 0, hint->Width(), 0), DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_LE(needed.Height(), hint->Height()) << hint->Caption();
    EXPECT_LE(needed.Width(), hint->Width());
    TGroupBox* group = d->GroupPageRange;
    EXPECT_LE(hint->Top() + hint->Height(), group->ClientHeight());
    EXPECT_LE(hint->Left() + hint->Width(), group->ClientWidth());
    // Whatever stands below the group starts below it.
    for (int i = 0; i < d->ControlCount(); ++i) {
      TControl* below = d->Controls(i);
      if (below == group || below->Top() < group->Top()) continue;
      EXPECT_GE(below->Top(), group->Top() + group->Height()) << below->Name();
    }
    d->Hide();
  }
}

}  // namespace
