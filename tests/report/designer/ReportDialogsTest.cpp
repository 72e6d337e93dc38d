// The report data and tab order dialogs.
#include <gtest/gtest.h>

#include "platform/ui/CheckLst.h"
#include "platform/ui/TabCtrls.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxEditReport.h"
#include "report/designer/frxEditReportData.h"
#include "report/model/frxPrinter.h"
#include "report/model/frxRes.h"
#include "tests/report/model/RecordingPrinter.h"
#include "report/designer/frxEditTabOrder.h"
#include "report/model/frxDialogControl.h"
#include "report/model/frxDialogForm.h"
#include "tests/report/designer/DesignerDialogsFixtures.h"
#include "tests/report/designer/DesignerFixtures.h"

namespace {

// Runs the report data, tab order and report settings dialogs modally with simulated input and
// checks what each leaves in the report. ShowModal returns only once the dialog closes, so a test
// first queues a step with H.Then; the step finds the open form through Shown, works its controls
// and ends with OK or Cancel. The checks after ShowModal then read the report. Several tests show
// one form object repeatedly, so a later run starts from what an earlier one stored. The two
// control classes give the tab order test children with and without a window.
class TWindowedControl : public TfrxDialogControl {
  TRAVEL_CLASS(TWindowedControl, TfrxDialogControl)
public:
  explicit TWindowedControl(TComponent* AOwner) : TfrxDialogControl(AOwner) { InitControl(new TEdit()); }
};

// A label is not a windowed control, so the tab order list must leave it out, yet it still takes a
// place among the page's children.
class TLabelControl : public TfrxDialogControl {
  TRAVEL_CLASS(TLabelControl, TfrxDialogControl)
public:
  explicit TLabelControl(TComponent* AOwner) : TfrxDialogControl(AOwner) { InitControl(new TLabel()); }
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TWindowedControl, TfrxDialogControl)
TRAVEL_IMPLEMENT_CLASS(TLabelControl, TfrxDialogControl)

namespace {

class ReportDialogsTest : public ::testing::Test, public TDialogInput {
protected:
  TfrxReport Report;
  // Declared after Report because it is built from its address; members are destroyed in reverse
  // order, so the designer goes while the report still exists.
  TTestDesigner Designer{&Report};
};

// Lists the children in the parent's own order. That order is what the tab order dialog changes,
// so comparing two lists shows every move.
std::vector<String> NamesOf(TfrxComponent* Parent) {
  std::vector<String> n;
  for (TfrxComponent* c : Parent->Objects()) n.push_back(c->Name());
  return n;
}

}  // namespace

TEST_F(ReportDialogsTest, ReportDataOffersEveryLiveDataSetAndKeepsTheTickedOnes) {
  TFieldListDataSet tours(nullptr, "Tours", {"City"});
  TFieldListDataSet agents(nullptr, "Agents", {"Name"});
  TFieldListDataSet clients(nullptr, "Clients", {"Name"});
  // Only Tours is in the report at first. The other two merely exist, and with no enabled data
  // sets named the dialog must still offer them.
  Report.DataSets()->Add(&tours);
  TfrxReportDataForm d(nullptr);
  d.Report = &Report;
  H.Then([&] {
    auto* f = Shown<TfrxReportDataForm>();
    // A failed ASSERT here leaves only the lambda, not the test around it.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), "选择报表数据集");
    TStrings* items = f->DatasetsLB->Items();
    // The entries are found by name and compared by relative position, so the check does not
    // depend on the list holding these three alone.
    int a = items->IndexOf("Agents"), c = items->IndexOf("Clients"), t = items->IndexOf("Tours");
    ASSERT_GE(a, 0);
    ASSERT_GE(c, 0);
    ASSERT_GE(t, 0);
    EXPECT_LT(a, c);
    EXPECT_LT(c, t) << "sorted by name";
    EXPECT_TRUE(f->DatasetsLB->Checked(t));
    EXPECT_FALSE(f->DatasetsLB->Checked(a));
    // The ticks are swapped, so the result must both gain Agents and lose Tours. A count of 1
    // alone would not show that, hence the check of the data set itself.
    f->DatasetsLB->SetChecked(a, true);
    f->DatasetsLB->SetChecked(t, false);
    ClickOn(f->OKB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  ASSERT_EQ(Report.DataSets()->Count(), 1);
  EXPECT_EQ(Report.DataSets()->Items(0)->DataSet(), &agents);
  // The same form is shown again. Clients is ticked, but Cancel must keep the tick from reaching
  // the report, so the count stays at 1.
  H.Then([&] {
    auto* f = Shown<TfrxReportDataForm>();
    ASSERT_NE(f, nullptr);
    f->DatasetsLB->SetChecked(f->DatasetsLB->Items()->IndexOf("Clients"), true);
    ClickOn(f->CancelB);
  });
  EXPECT_EQ(d.ShowModal(), mrCancel);
  EXPECT_EQ(Report.DataSets()->Count(), 1);
}

TEST_F(ReportDialogsTest, ReportDataOffersOnlyTheEnabledDataSetsWhenTheReportNamesSome) {
  TFieldListDataSet tours(nullptr, "Tours", {"City"});
  TFieldListDataSet agents(nullptr, "Agents", {"Name"});
  TFieldListDataSet clients(nullptr, "Clients", {"Name"});
  // Naming any enabled data set switches the dialog from all live ones to just the named ones;
  // Clients exists but is not offered.
  Report.EnabledDataSets()->Add(&tours);
  Report.EnabledDataSets()->Add(&agents);
  Report.DataSets()->Add(&tours);
  TfrxReportDataForm d(nullptr);
  d.Report = &Report;
  H.Then([&] {
    auto* f = Shown<TfrxReportDataForm>();
    ASSERT_NE(f, nullptr);
    TStrings* items = f->DatasetsLB->Items();
    ASSERT_EQ(items->Count(), 2) << "the live data set the report does not enable is left out";
    EXPECT_EQ(items->Strings(0), "Agents");
    EXPECT_EQ(items->Strings(1), "Tours");
    // Each line carries its data set as the attached object, beside the name that is shown.
    EXPECT_EQ(items->Objects(0), &agents);
    EXPECT_FALSE(f->DatasetsLB->Checked(0));
    EXPECT_TRUE(f->DatasetsLB->Checked(1));
    f->DatasetsLB->SetChecked(0, true);
    ClickOn(f->OKB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  ASSERT_EQ(Report.DataSets()->Count(), 2);
  // The report takes the ticked sets in the order of the list, not in the order they were added:
  // Agents comes first although Tours was already there.
  EXPECT_EQ(Report.DataSets()->Items(0)->DataSet(), &agents);
  EXPECT_EQ(Report.DataSets()->Items(1)->DataSet(), &tours);
}

TEST(ReportEnabledDataSets, StartEmptyAndLoseAFreedDataSet) {
  TfrxReport report;
  EXPECT_EQ(report.EnabledDataSets()->Count(), 0);
  // Made on the heap so that it can be freed while the report still refers to it; the remaining
  // entry then moves down to index 0.
  auto* tours = new TFieldListDataSet(nullptr, "Tours", {"City"});
  TFieldListDataSet agents(nullptr, "Agents", {"Name"});
  report.EnabledDataSets()->Add(tours);
  report.EnabledDataSets()->Add(&agents);
  delete tours;
  ASSERT_EQ(report.EnabledDataSets()->Count(), 1);
  EXPECT_EQ(report.EnabledDataSets()->Items(0)->DataSet(), &agents);
}

TEST_F(ReportDialogsTest, TabOrderMovesControlsPastOtherChildrenAndCancelRestores) {
  auto* page = new TfrxDialogPage(&Report);
  const char* names[] = {"Edit1", "Label1", "Edit2", "Edit3"};
  for (const char* n : names) {
    // rfind with position 0 can match only at the start, so this is a prefix test: "Label1" gives
    // 0 and becomes a label, while "Edit1" gives npos and becomes an edit.
    TfrxComponent* c = String(n).rfind("Label", 0) == 0 ? static_cast<TfrxComponent*>(new TLabelControl(page))
                                                       : new TWindowedControl(page);
    c->SetName(n);
  }
  // The form is handed only the designer, so the page has to be set there before the form is made.
  Designer.SetPage(page);
  TfrxTabOrderEditorForm d(&Designer);
  H.Then([&] {
    auto* f = Shown<TfrxTabOrderEditorForm>();
    ASSERT_NE(f, nullptr);
    TStrings* items = f->ControlsLB->Items();
    ASSERT_EQ(items->Count(), 3) << "a label is no windowed control";
    // The first seven characters are the name, a colon and a space; what follows them is left
    // unchecked.
    EXPECT_EQ(items->Strings(0).substr(0, 7), "Edit1: ");
    ClickItem(f->ControlsLB, 0);
    ClickOn(f->DownB);
    // Edit1 changes places with Edit2, the next control in the list, while Label1 keeps its slot
    // between them. The page is already reordered while the dialog is open, so Cancel has to put
    // the old order back.
    EXPECT_EQ(NamesOf(page), (std::vector<String>{"Edit2", "Label1", "Edit1", "Edit3"}));
    // The selection follows the moved control, so the next click on Down moves Edit1 again and not
    // Edit2.
    EXPECT_EQ(f->ControlsLB->ItemIndex(), 1);
    ClickOn(f->DownB);
    ClickOn(f->DownB);  // already last: nothing
    EXPECT_EQ(NamesOf(page), (std::vector<String>{"Edit2", "Label1", "Edit3", "Edit1"}));
    ClickOn(f->CancelB);
  });
  EXPECT_EQ(d.ShowModal(), mrCancel);
  EXPECT_EQ(NamesOf(page), (std::vector<String>{"Edit1", "Label1", "Edit2", "Edit3"}));
  H.Then([&] {
    auto* f = Shown<TfrxTabOrderEditorForm>();
    ASSERT_NE(f, nullptr);
    // Index 2 is Edit3. The first Up swaps it with Edit2 and the second with Edit1, giving Edit3,
    // Label1, Edit1, Edit2.
    ClickItem(f->ControlsLB, 2);
    ClickOn(f->UpB);
    ClickOn(f->UpB);
    ClickOn(f->UpB);  // already first: nothing
    H.SaveScreen("/tmp/designer-taborder.png");
    ClickOn(f->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(NamesOf(page), (std::vector<String>{"Edit3", "Label1", "Edit1", "Edit2"}));
}

TEST_F(ReportDialogsTest, ReportSettingsEditThePrintEngineAndDescriptionOptions) {
  TTestPrinters printers{{"Front Desk", "Back Office"}};
  // This name is not among the two test printers, so nothing is selected, and OK must leave the
  // stored name alone.
  Report.PrintOptions()->Printer = "Gone";
  Report.PrintOptions()->Copies = 2;
  Report.ReportOptions()->Name = "Tours";
  Report.ReportOptions()->VersionMajor = "1";
  TfrxReportEditorForm d(nullptr);
  d.Report = &Report;
  H.Then([&] {
    auto* f = Shown<TfrxReportEditorForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->PrintersLB->Items()->Strings(0), frxResString("prDefault"));
    EXPECT_EQ(f->PrintersLB->ItemIndex(), -1) << "a printer that is not installed selects nothing";
    EXPECT_EQ(f->CopiesE->Text(), "2");
    EXPECT_EQ(f->NameE->Text(), "Tours");
    TypeInto(f->CopiesE, "3");
    ClickOn(f->DoublePassCB);
    // The author and version fields are on another tab, so it is brought up and the pending work
    // is run before anything is typed there.
    f->PageControl->SetActivePage(f->DescriptionTS);
    H.RunUntilIdle();
    TypeInto(f->AuthorE, "Li Wei");
    TypeInto(f->MinorE, "4");
    H.SaveScreen("/tmp/designer-report-settings.png");
    ClickOn(f->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(Report.PrintOptions()->Printer, "Gone") << "no printer chosen: unchanged";
  EXPECT_EQ(Report.PrintOptions()->Copies, 3);
  EXPECT_TRUE(Report.EngineOptions()->DoublePass);
  EXPECT_EQ(Report.ReportOptions()->Author, "Li Wei");
  EXPECT_EQ(Report.ReportOptions()->VersionMinor, "4");

  // Choosing a printer stores its name and makes it current; the default entry stores
  // its text and changes no printer.
  int backOffice = PrinterList()->IndexOf("Back Office");
  // The order of the picks matters. The first makes Back Office current; the second stores the
  // text of the default entry but must leave that printer current, so both passes expect the same
  // active index.
  for (const String& pick : {String("Back Office"), frxResString("prDefault")}) {
    H.Then([&] {
      auto* f = Shown<TfrxReportEditorForm>();
      ASSERT_NE(f, nullptr);
      f->PageControl->SetActivePage(f->GeneralTS);
      H.RunUntilIdle();
      ClickItem(f->PrintersLB, f->PrintersLB->Items()->IndexOf(pick));
      ClickOn(f->OkB);
    });
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(Report.PrintOptions()->Printer, pick);
    EXPECT_EQ(PrinterList()->ActiveIndex(), backOffice);
  }
  // Copies that are no number keep the dialog open with a message.
  TScriptedDialogService dialogs;
  // The answer is queued before the bad number is entered, so the message that follows is closed
  // without an operator.
  dialogs.Answer(IDOK);
  H.Then([&] {
    auto* f = Shown<TfrxReportEditorForm>();
    ASSERT_NE(f, nullptr);
    f->PageControl->SetActivePage(f->GeneralTS);
    H.RunUntilIdle();
    TypeInto(f->CopiesE, "many");
    ClickOn(f->OkB);
    // This step is queued from inside the first one, so it runs after the refused OK. Finding the
    // form still shown proves that it stayed open, and Cancel then ends the modal loop.
    H.Then([&] {
      auto* still = Shown<TfrxReportEditorForm>();
      ASSERT_NE(still, nullptr);
      EXPECT_EQ(dialogs.Calls().size(), 1u);
      ClickOn(still->CancelB);
    });
  });
  EXPECT_EQ(d.ShowModal(), mrCancel);
  // The value 3 comes from the first run of this test; the text "many" never reached the report.
  EXPECT_EQ(Report.PrintOptions()->Copies, 3);
}
