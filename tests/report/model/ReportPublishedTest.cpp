// What the report document, its pages and its data sets publish: the names in their
// order, what a report file keeps of them, and what report scripts reach.
#include <gtest/gtest.h>

#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxDialogForm.h"
#include "report/model/frxPreviewPages.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

// The names a class publishes itself, in declaration order.
std::vector<String> OwnPublished(TClass Class) {
  // The order of GetPropInfos is kept as it comes, without sorting, so a caller that compares the
  // result also checks the order. The filter on DeclaringClass drops what a base class published:
  // the Font and Visible of TfrxPage do not show up again in the list for TfrxReportPage.
  std::vector<String> names;
  for (PPropInfo info : GetPropInfos(Class))
    if (info->DeclaringClass == Class) names.push_back(info->Name);
  return names;
}

// The vectors are compared whole, so a published property that is added, removed, renamed or moved
// fails the row of its class until the row is changed to match. An empty list is a check too:
// TfrxMasterData must publish nothing beyond what it inherits from its bases.
TEST(ReportPublishedTest, NamesInDeclarationOrder) {
  struct TCase {
    TClass Class;
    std::vector<String> Names;
  } cases[] = {
      {TfrxPage::StaticClass(), {"Font", "Visible"}},
      {TfrxReportPage::StaticClass(),
       {"Orientation", "PaperWidth", "PaperHeight", "PaperSize", "LeftMargin", "RightMargin", "TopMargin",
        "BottomMargin", "MirrorMargins", "Columns", "ColumnWidth", "ColumnPositions", "Bin", "BinOtherPages",
        "BackPicture", "Color", "DataSet", "DataSetName", "Duplex", "Frame", "LargeDesignHeight", "OutlineText",
        "PrintIfEmpty", "PrintOnPreviousPage", "TitleBeforeHeader", "HGuides", "VGuides", "OnAfterPrint",
        "OnBeforePrint", "OnManualBuild"}},
      {TfrxDialogPage::StaticClass(),
       {"BorderStyle", "Caption", "Color", "Height", "Left", "Top", "Width", "Position", "WindowState", "OnActivate",
        "OnClick", "OnCloseQuery", "OnDeactivate", "OnHide", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnShow",
        "OnResize"}},
      {TfrxReport::StaticClass(),
       {"DataSet", "DataSetName", "DotMatrixReport", "EngineOptions", "IniFile", "OldStyleProgress", "Preview",
        "PreviewOptions", "PrintOptions", "ReportOptions", "ScriptLanguage", "ScriptText", "ShowProgress",
        "OnAfterPrint", "OnBeforePrint", "OnBeginDoc", "OnClickObject", "OnGetValue", "OnManualBuild",
        "OnMouseOverObject", "OnPrintReport", "OnProgressStart", "OnProgress", "OnProgressStop", "OnStartReport",
        "OnStopReport", "OnUserFunction"}},
      {TfrxDataSet::StaticClass(),
       {"Enabled", "RangeBegin", "RangeEnd", "RangeEndCount", "UserName", "OnCheckEOF", "OnFirst", "OnNext",
        "OnPrior"}},
      {TfrxCustomDBDataSet::StaticClass(), {"CloseDataSource", "FieldAliases", "OpenDataSource", "OnClose", "OnOpen"}},
      {TfrxUserDataSet::StaticClass(), {"Fields", "OnGetValue"}},
      {TfrxBand::StaticClass(),
       {"Font", "Height", "Left", "ParentFont", "Restrictions", "Top", "Vertical", "Visible", "Width",
        "OnAfterCalcHeight", "OnAfterPrint", "OnBeforePrint"}},
      {TfrxDataBand::StaticClass(),
       {"AllowSplit", "Child", "Columns", "ColumnWidth", "ColumnGap", "DataSet", "DataSetName", "FooterAfterEach",
        "KeepChild", "KeepFooter", "KeepHeader", "KeepTogether", "OutlineText", "PrintChildIfInvisible",
        "PrintIfDetailEmpty", "RowCount", "StartNewPage", "Stretched", "OnMasterDetail"}},
      {TfrxHeader::StaticClass(),
       {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "ReprintOnNewPage", "StartNewPage",
        "Stretched"}},
      {TfrxFooter::StaticClass(), {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "Stretched"}},
      {TfrxGroupFooter::StaticClass(), {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "Stretched"}},
      {TfrxPageHeader::StaticClass(), {"Child", "PrintChildIfInvisible", "PrintOnFirstPage", "Stretched"}},
      {TfrxPageFooter::StaticClass(), {"PrintOnFirstPage", "PrintOnLastPage"}},
      {TfrxColumnHeader::StaticClass(), {"Stretched"}},
      {TfrxGroupHeader::StaticClass(),
       {"AllowSplit", "Child", "Condition", "KeepChild", "KeepTogether", "ReprintOnNewPage", "OutlineText",
        "PrintChildIfInvisible", "StartNewPage", "Stretched"}},
      {TfrxReportTitle::StaticClass(), {"Child", "KeepChild", "PrintChildIfInvisible", "StartNewPage", "Stretched"}},
      {TfrxReportSummary::StaticClass(),
       {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "StartNewPage", "Stretched"}},
      {TfrxChild::StaticClass(), {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "StartNewPage", "Stretched"}},
      {TfrxMasterData::StaticClass(), {}},
      {TfrxColumnFooter::StaticClass(), {}},
      {TfrxOverlay::StaticClass(), {}},
      {TfrxNullBand::StaticClass(), {}},
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every class
  // that differs, each by its name.
  for (const TCase& c : cases) EXPECT_EQ(OwnPublished(c.Class), c.Names) << c.Class->Name;
}

// Returns the whole saved report as text, so that tests can search it for attributes or load it
// into another report.
String SavedReportText(TfrxReport& Report) {
  TStringStream stream;
  Report.SaveToStream(&stream);
  return stream.DataString();
}

// A page or data band names its data set in the file twice: by the reference to the data set
// object and by its user name. Two data sets of one user name are told apart by the reference.
TEST(ReportPublishedTest, PageAndDataBandKeepTheirDataSetReference) {
  // One owner holds the data sets and both reports. The data sets belong to neither report, and
  // the loaded report has to find the existing objects again by what the file says.
  TComponent host(nullptr);
  auto* first = new TfrxUserDataSet(&host);
  first->SetName("Tours1");
  first->SetUserName("Tours");
  auto* second = new TfrxUserDataSet(&host);
  second->SetName("Tours2");
  second->SetUserName("Tours");

  auto* report = new TfrxReport(&host);
  TfrxReportPage* page = AddPage(*report);
  auto* band = AddBand<TfrxMasterData>(page, "MasterData1", 0, 20);
  // The second data set is used on purpose: a lookup by the user name "Tours" that stopped at the
  // first match would return the other one, and the pointer checks below would fail.
  page->SetDataSet(second);
  band->SetDataSet(second);
  const String text = SavedReportText(*report);
  // The space after the class name makes the search match the whole name, not the beginning of a
  // longer one.
  for (const char* element : {"<TfrxReportPage ", "<TfrxMasterData "}) {
    const size_t at = text.find(element);
    ASSERT_NE(at, String::npos) << element;
    // The opening tag alone, without its closing bracket, so an attribute of a nested or later
    // object cannot satisfy the checks.
    const String tag = text.substr(at, text.find('>', at) - at);
    // The space in front and the equals sign behind pin the attribute name: DataSet="Tours2" is
    // not confused with DataSetName="Tours".
    EXPECT_NE(tag.find(" DataSet=\"Tours2\""), String::npos) << tag;
    EXPECT_NE(tag.find(" DataSetName=\"Tours\""), String::npos) << tag;
  }

  auto* loaded = new TfrxReport(&host);
  TStringStream stream(text);
  loaded->LoadFromStream(&stream);
  // The cast yields null for a missing page or one of another class, and the ASSERT then ends the
  // test before the pointer is used.
  auto* loadedPage = dynamic_cast<TfrxReportPage*>(loaded->GetPage(0));
  ASSERT_NE(loadedPage, nullptr);
  // Compares object identity, because a comparison of user names would pass for either data set.
  EXPECT_EQ(loadedPage->DataSet(), second);
  auto* loadedBand = dynamic_cast<TfrxDataBand*>(loaded->FindObject("MasterData1"));
  ASSERT_NE(loadedBand, nullptr);
  EXPECT_EQ(loadedBand->DataSet(), second);
}

TEST(ReportPublishedTest, DialogWindowSettingsGoIntoTheReportFileWhenChanged) {
  TfrxReport report;
  auto* dialog = new TfrxDialogPage(&report);
  dialog->SetName("DialogPage1");
  // Saved before any setter runs, so this text shows the dialog with its default settings.
  const String defaults = SavedReportText(report);
  // The search covers the whole saved text, not just the dialog's tag, so an attribute of any
  // object that ends in one of these names would fail it as well.
  for (const char* name : {"BorderStyle=", "Position=", "WindowState="})
    EXPECT_EQ(defaults.find(name), String::npos) << name << " at its default is not written";

  // Each value has to differ from its default, or it would not be written and the loaded dialog
  // would prove nothing.
  dialog->SetBorderStyle(bsDialog);
  dialog->SetPosition(poDesigned);
  dialog->SetWindowState(wsMaximized);
  dialog->SetVisible(false);
  // Host settings never reach the file.
  report.OnGetValue = [](const String&, Variant&) {};
  TfrxReport loaded;
  // The stream is kept in a variable because its text is searched once more after loading.
  TStringStream stream(SavedReportText(report));
  loaded.LoadFromStream(&stream);
  auto* back = dynamic_cast<TfrxDialogPage*>(loaded.GetPage(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->BorderStyle(), bsDialog);
  EXPECT_EQ(back->Position(), poDesigned);
  EXPECT_EQ(back->WindowState(), wsMaximized);
  EXPECT_FALSE(back->Visible());
  // OnGetValue is among the names TfrxReport publishes, so being published is not enough to get a
  // handler assigned in code into the file.
  EXPECT_EQ(stream.DataString().find("OnGetValue"), String::npos);
}

TEST(ReportPublishedTest, ReportScriptsReadAndSetTheDialogWindowSettings) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  // A dialog without controls is not shown; its settings are still there for the script.
  auto* dialog = new TfrxDialogPage(&report);
  // The script reaches the dialog by this name, so the two must stay the same.
  dialog->SetName("DialogPage1");
  auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
  // One row means the handler runs once and each memo prints one text. With two rows Before would
  // print "2 4 0" and then "3 0 2", since the settings made for the first row would still hold.
  band->SetRowCount(1);
  AddMemo(band, "Before", "");
  AddMemo(band, "After", "", 300);
  // Must match the procedure's name in the script text below.
  band->SetOnBeforePrint("MasterData1OnBeforePrint");
  // Before is filled ahead of the assignments and After behind them, in one call, so After shows
  // that the script reads back what it has just set. IntToStr turns the enumeration values into
  // their ordinals.
  report.ScriptText()->SetText(
      "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
      "begin\n"
      "  Before.Text := IntToStr(DialogPage1.BorderStyle) + ' ' + IntToStr(DialogPage1.Position) + ' ' +\n"
      "    IntToStr(DialogPage1.WindowState);\n"
      "  DialogPage1.BorderStyle := bsDialog;\n"
      "  DialogPage1.Position := poDesigned;\n"
      "  DialogPage1.WindowState := wsMaximized;\n"
      "  After.Text := IntToStr(DialogPage1.BorderStyle) + ' ' + IntToStr(DialogPage1.Position) + ' ' +\n"
      "    IntToStr(DialogPage1.WindowState);\n"
      "end;\n"
      "begin\nend.");
  // Stops here with the report's own error text, for instance when the script does not compile, as
  // there would be no printed memos to compare.
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  const auto printed = PrintedMemos(report);
  // bsSizeable 2, poScreenCenter 4, wsNormal 0; then bsDialog 3, poDesigned 0, wsMaximized 2.
  EXPECT_EQ(TextsOf(printed, "Before"), std::vector<String>{"2 4 0"});
  EXPECT_EQ(TextsOf(printed, "After"), std::vector<String>{"3 0 2"});
}

}  // namespace
