// What report scripts reach of a report's own objects: the dot-matrix page class and the
// properties the report's pages and data sets publish.
#include <gtest/gtest.h>

#include "report/model/frxDMPClass.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxViews.h"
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

// A script may keep the object lists of several objects at once: reading another object's
// list leaves the lists it already holds as they were.
TEST(ReportScriptAccessTest, ObjectListsOfSeveralObjectsLiveSideBySide) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  auto* page = new TfrxReportPage(&report);
  page->SetName("Page1");
  auto* band = AddBand<TfrxMasterData>(page, "MasterData1", 0, 20);
  band->SetRowCount(1);
  for (const char* name : {"Counts", "Second"}) {
    auto* memo = new TfrxMemoView(band);
    memo->SetName(name);
    memo->SetBounds(0, 0, 300, 20);
  }
  band->SetOnBeforePrint("MasterData1OnBeforePrint");
  report.ScriptText()->SetText(
      "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
      "var OnBand, OnPage, All, AllOfBand: TList;\n"
      "begin\n"
      "  OnBand := MasterData1.Objects;\n"
      "  OnPage := Page1.Objects;\n"
      "  All := Page1.AllObjects;\n"
      "  AllOfBand := MasterData1.AllObjects;\n"
      "  Counts.Text := IntToStr(OnBand.Count) + ' ' + IntToStr(OnPage.Count) + ' ' +\n"
      "    IntToStr(All.Count) + ' ' + IntToStr(AllOfBand.Count) + ' ' +\n"
      "    TfrxComponent(OnBand[1]).Name + ' ' + TfrxComponent(All[0]).Name;\n"
      "end;\n"
      "begin\nend.");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  EXPECT_EQ(TextsOf(PrintedMemos(report), "Counts"), std::vector<String>{"2 1 3 2 Second MasterData1"});
}

// Value of a memo bound to a numeric field is the field's value as the data set gives it,
// a number a script can count with, not the text the display format prints.
TEST(ReportScriptAccessTest, ValueOfAMemoBoundToANumberIsTheFieldsNumber) {
  const struct {
    Variant Field;
    const char* Format;
    const char* Printed;
    const char* Seen;  // VarType, the value, twice the value
  } cases[] = {{Variant(1234.5), "#,##0.00", "1,234.50", "5 1234.5 2469"},
               {Variant(1234), "#,##0", "1,234", "3 1234 2468"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Printed);
    TfrxReport report;
    report.EngineOptions()->SilentMode = true;
    auto* ds = new TfrxUserDataSet(&report);
    ds->SetUserName("d0");
    ds->SetRangeEnd(reCount);
    ds->SetRangeEndCount(1);
    ds->Fields()->SetText("Amount");
    ds->OnGetValue = [&c](const String& Field, Variant& Value) {
      if (Field == "Amount") Value = c.Field;
    };
    report.DataSets()->Add(ds);
    auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
    band->SetDataSet(ds);
    TfrxMemoView* amount = AddMemo(band, "Amount", String());
    amount->SetDataSet(ds);
    amount->SetDataField("Amount");
    amount->DisplayFormat()->SetKind(fkNumeric);
    amount->DisplayFormat()->SetFormatStr(c.Format);
    TfrxMemoView* seen = AddMemo(band, "Seen", String(), 300);
    seen->SetOnBeforePrint("SeenOnBeforePrint");
    report.ScriptText()->SetText(
        "procedure SeenOnBeforePrint(Sender: TfrxComponent);\n"
        "begin\n"
        "  Seen.Text := IntToStr(VarType(Amount.Value)) + ' ' + VarToStr(Amount.Value) + ' ' +\n"
        "    VarToStr(Amount.Value * 2);\n"
        "end;\n"
        "begin\nend.");
    ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
    const auto printed = PrintedMemos(report);
    EXPECT_EQ(TextsOf(printed, "Amount"), std::vector<String>{c.Printed});
    EXPECT_EQ(TextsOf(printed, "Seen"), std::vector<String>{c.Seen});
  }
}

}  // namespace
