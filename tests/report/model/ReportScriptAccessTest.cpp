// What report scripts reach of a report's own objects: the dot-matrix page class and the
// properties the report's pages and data sets publish.
#include <gtest/gtest.h>

#include "report/model/frxDMPClass.h"
#include "report/model/frxPreviewPages.h"
#include "script/fs_iinterpreter.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

TEST(ReportScriptAccessTest, DotMatrixPagesAreKnownToScripts) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  report.SetDotMatrixReport(true);
  auto* page = new TfrxDMPPage(&report);
  page->SetName("Page1");
  auto* band = AddBand<TfrxMasterData>(page, "MasterData1", 0, 17);
  band->SetRowCount(1);
  auto* memo = new TfrxDMPMemoView(band);
  memo->SetName("FromScript");
  memo->SetBounds(0, 0, 192, 17);
  band->SetOnBeforePrint("MasterData1OnBeforePrint");
  report.ScriptText()->SetText(
      "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
      "var P: TfrxDMPPage;\n"
      "begin\n"
      "  P := TfrxDMPPage(Page1);\n"
      "  if Page1 is TfrxDMPPage then FromScript.Text := 'DMP ' + IntToStr(P.Columns + 1);\n"
      "end;\n"
      "begin\nend.");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  EXPECT_EQ(TextsOf(PrintedMemos(report), "FromScript"), std::vector<String>{"DMP 1"});
  TfsClassVariable* cls = GlobalScriptUnit()->FindClass("TfrxDMPPage");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->Ancestor, "TfrxReportPage");
}

}  // namespace
