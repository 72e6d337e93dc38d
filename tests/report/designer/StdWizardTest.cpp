// The report wizards: the four-step dialog and the report it generates.
#include <gtest/gtest.h>

#include "platform/rtl/Strings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "report/designer/frxStdWizard.h"
#include "report/model/frxBands.h"
#include "report/model/frxDBSet.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"
#include "tests/report/designer/DesignerDialogsFixtures.h"
#include "tests/report/designer/DesignerFixtures.h"
#include "tests/report/model/RecordingPrinter.h"

namespace {

// A database data set with a fixed field list and one display width for every field.
class TWizardDataSet : public TfrxCustomDBDataSet {
public:
  // The user name is what the wizard lists and what group conditions are built from, as in
  // Tours."Country".
  TWizardDataSet(TComponent* AOwner, const String& Name, std::vector<String> AFields, int AWidth)
      : TfrxCustomDBDataSet(AOwner), Fields(std::move(AFields)), Width(AWidth) {
    SetUserName(Name);
  }
  void GetFieldList(TStrings* List) override {
    List->Clear();
    for (const String& f : Fields) List->Add(f);
  }
  // The field name is ignored. Each test picks one width to force its layout: 120 or 80 for rows
  // wider than the page, 10 for columns that are not meant to overflow.
  int GetDisplayWidth(const String&) override { return Width; }
  std::vector<String> Fields;
  int Width;
};

// The overrides only count and do not call the base class, so a test can check that generating a
// report locks the views once and reloads them once.
class TCountingDesigner : public TTestDesigner {
public:
  using TTestDesigner::TTestDesigner;
  void LockViews() override { ++Locks; }
  void ReloadReportView() override { ++Reloads; }
  int Locks = 0, Reloads = 0;
};

class StdWizardTest : public ::testing::Test, public TDialogInput {
protected:
  // Declared first, so the test printers are in place before the report is built and are taken
  // away only after it is gone.
  TTestPrinters Printers;
  TfrxReport Report;
  TCountingDesigner Designer{&Report};

  // Returns the first page among the report's objects, or null if there is none. A dot-matrix page
  // is found as well, since the cast accepts descendants.
  TfrxReportPage* PageOf() const {
    for (TfrxComponent* c : Report.Objects())
      if (auto* p = dynamic_cast<TfrxReportPage*>(c)) return p;
    return nullptr;
  }
  // Turns millimetres into pixels at 96 to the inch: paper 210 wide with margins of 10 on both
  // sides leaves 190, and 190 * 96 / 25.4 is about 718.11. The page must exist, as the pointer is
  // used unchecked.
  double PrintableWidth() const {
    TfrxReportPage* p = PageOf();
    return (p->PaperWidth() - p->LeftMargin() - p->RightMargin()) * 96 / 25.4;
  }
  // Collects the page's direct children of type B or a descendant, in page order. Like
  // PrintableWidth, it needs a page to exist.
  template <class B>
  std::vector<B*> Bands() const {
    std::vector<B*> out;
    for (TfrxComponent* c : PageOf()->Objects())
      if (auto* b = dynamic_cast<B*>(c)) out.push_back(b);
    return out;
  }
  static String Line0(TfrxCustomMemoView* M) { return M->Memo()->Count() > 0 ? M->Memo()->Strings(0) : String(); }
  // Looks only at direct children and keeps their order, which the tests rely on when they pick a
  // memo by index. Dot-matrix memos are included.
  static std::vector<TfrxCustomMemoView*> Memos(TfrxComponent* Band) {
    std::vector<TfrxCustomMemoView*> out;
    for (TfrxComponent* c : Band->Objects())
      if (auto* m = dynamic_cast<TfrxCustomMemoView*>(c)) out.push_back(m);
    return out;
  }
};

}  // namespace

TEST_F(StdWizardTest, TooWideColumnsShareTheExcessWhenFittedToThePage) {
  // The report owns the data set and frees it, so the test keeps only a reference and never
  // deletes it.
  auto& tours = *new TWizardDataSet(&Report, "Tours", {"Aa1", "Aa2", "Aa3"}, 120);
  TfrxStdReportChoices c;
  c.DataSet = &tours;
  c.Columns = {"Aa1", "Aa2", "Aa3"};
  frxGenerateStdReport(&Designer, &Report, c);
  EXPECT_EQ(Designer.Locks, 1);
  EXPECT_EQ(Designer.Reloads, 1);
  ASSERT_NE(PageOf(), nullptr);
  EXPECT_EQ(PageOf()->Name(), "Page1");
  double pw = PrintableWidth();
  auto master = Bands<TfrxMasterData>();
  ASSERT_EQ(master.size(), 1u);
  EXPECT_EQ(master[0]->DataSet(), &tours);
  auto data = Memos(master[0]);
  ASSERT_EQ(data.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The three fields ask for the same width, so the excess is taken from them equally and each
    // ends up with a third of the page.
    EXPECT_NEAR(data[i]->Width(), pw / 3, 1e-6) << i;
    // The columns touch without gaps: their left edges are at 0, one third and two thirds of the
    // printable width.
    EXPECT_NEAR(data[i]->Left(), i * pw / 3, 1e-6) << i;
    EXPECT_DOUBLE_EQ(data[i]->Top(), 0);
    EXPECT_EQ(data[i]->DataField(), c.Columns[static_cast<size_t>(i)]);
    EXPECT_EQ(data[i]->Style(), "Data");
  }
  EXPECT_DOUBLE_EQ(master[0]->Height(), 18.89765);
  // The choices named the data set, and generating the report also added it to the report's own
  // list.
  EXPECT_EQ(Report.DataSets()->Count(), 1);
}

TEST_F(StdWizardTest, WithoutFittingARowWiderThanThePageWraps) {
  auto& tours = *new TWizardDataSet(&Report, "Tours", {"City", "Hotel", "Price"}, 80);
  TfrxStdReportChoices c;
  c.DataSet = &tours;
  c.Columns = {"City", "Hotel", "Price"};
  c.FitWidth = false;
  // The designer may be null; the report is generated just the same, without views to lock or
  // reload.
  frxGenerateStdReport(nullptr, &Report, c);
  double pw = PrintableWidth();
  auto header = Bands<TfrxPageHeader>();
  ASSERT_EQ(header.size(), 1u);
  auto captions = Memos(header[0]);
  ASSERT_EQ(captions.size(), 4u);  // the header line first
  EXPECT_EQ(captions[0]->Style(), "Header line");
  EXPECT_NEAR(captions[0]->Width(), pw, 1e-9);
  // This guards the rest of the test: if two columns fitted side by side, the wrapped positions
  // below would not be the expected ones.
  ASSERT_GT(captions[1]->Width(), pw / 2) << "each column needs more than half the page";
  for (int i = 1; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(captions[i]->Left(), 0);
    // Index 0 is the header line, so caption i is on row i - 1: the tops are 0, 22.67718 and
    // 45.35436.
    EXPECT_NEAR(captions[i]->Top(), (i - 1) * 22.67718, 1e-9);
  }
  EXPECT_EQ(Line0(captions[2]), "Hotel");
  // The band grows with the wrapped rows to three caption heights, 68.03154, and the header line
  // is stretched to match it.
  EXPECT_NEAR(header[0]->Height(), 3 * 22.67718, 1e-9);
  EXPECT_NEAR(captions[0]->Height(), header[0]->Height(), 1e-9);
  auto data = Memos(Bands<TfrxMasterData>()[0]);
  // Data rows wrap in the same way but use their own smaller row height, so the third field starts
  // at 37.7953.
  EXPECT_NEAR(data[2]->Top(), 2 * 18.89765, 1e-9);
  EXPECT_NEAR(Bands<TfrxMasterData>()[0]->Height(), 3 * 18.89765, 1e-9);
}

TEST_F(StdWizardTest, ColumnarLayoutPutsEachFieldOnItsOwnRow) {
  auto& tours = *new TWizardDataSet(&Report, "Tours", {"City", "Departure"}, 10);
  TfrxStdReportChoices c;
  c.DataSet = &tours;
  c.Columns = {"City", "Departure"};
  c.Tabular = false;
  frxGenerateStdReport(nullptr, &Report, c);
  // In this layout the captions go into the data band beside their fields, so no page header is
  // made.
  EXPECT_TRUE(Bands<TfrxPageHeader>().empty());
  auto m = Memos(Bands<TfrxMasterData>()[0]);
  ASSERT_EQ(m.size(), 4u);
  // Captions and fields alternate in the band: 0 and 2 are the captions, 1 and 3 the fields.
  double maxH = std::max(m[0]->Width(), m[2]->Width());
  EXPECT_DOUBLE_EQ(m[0]->Width(), m[2]->Width()) << "captions as wide as the widest";
  EXPECT_EQ(Line0(m[2]), "Departure");
  // The fields start in one column, a gap of 18.89765 to the right of the widest caption. The
  // second field's top is one row of that same size down.
  EXPECT_NEAR(m[3]->Left(), maxH + 18.89765, 1e-9);
  EXPECT_NEAR(m[3]->Top(), 18.89765, 1e-9);
  EXPECT_EQ(m[3]->DataField(), "Departure");
}

TEST_F(StdWizardTest, NoFieldsLeaveTheHeaderLineAndAnEmptyDataBand) {
  // The choices stay at their defaults, with no data set and no columns; the generator must still
  // build every band.
  TfrxStdReportChoices c;
  frxGenerateStdReport(nullptr, &Report, c);
  EXPECT_EQ(Report.DataSets()->Count(), 0);
  auto header = Bands<TfrxPageHeader>();
  ASSERT_EQ(header.size(), 1u);
  // The only memo is the header line, and the band keeps the height of one caption row instead of
  // shrinking to nothing.
  EXPECT_EQ(Memos(header[0]).size(), 1u);
  EXPECT_NEAR(header[0]->Height(), 22.67718, 1e-9);
  auto master = Bands<TfrxMasterData>();
  EXPECT_TRUE(Memos(master[0]).empty());
  EXPECT_DOUBLE_EQ(master[0]->Height(), 18.89765);
  auto title = Bands<TfrxReportTitle>();
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(Line0(Memos(title[0])[0]), "Report");
  auto footer = Bands<TfrxPageFooter>();
  ASSERT_EQ(footer.size(), 1u);
  auto f = Memos(footer[0]);
  ASSERT_EQ(f.size(), 3u);
  // The first footer memo is only a rule across the top; the date and the page number follow it.
  EXPECT_EQ(f[0]->Frame()->Typ(), TfrxFrameTypes{ftTop});
  EXPECT_EQ(Line0(f[1]), "[Date] [Time]");
  EXPECT_EQ(Line0(f[2]), "Page [Page#]");
}

// The footer's date and page number are as wide as they show in the designer (the text with
// its expressions) and as they print, in the standard style set and without one: a date of
// no width prints but cannot be seen or clicked in the designer.
TEST_F(StdWizardTest, TheFooterDateAndPageNumberTakeTheRoomTheyShowIn) {
  // Find returns a pointer into this sheet, so the sheet has to outlive the loop that uses its
  // styles.
  std::unique_ptr<TfrxStyleSheet> sheet = frxStdWizardStyleSheet();
  // The cast gives both elements of the list the same pointer type, which the loop needs to deduce
  // it.
  for (TfrxStyles* styles : {static_cast<TfrxStyles*>(nullptr), sheet->Find("Standard")}) {
    SCOPED_TRACE(styles != nullptr ? "standard styles" : "no styles");
    TfrxStdReportChoices c;
    c.Styles = styles;
    // Both passes generate into the same report. The check for exactly one footer below also shows
    // that the bands of the first pass were replaced, not added to.
    frxGenerateStdReport(nullptr, &Report, c);
    auto footer = Bands<TfrxPageFooter>();
    ASSERT_EQ(footer.size(), 1u);
    auto f = Memos(footer[0]);
    ASSERT_EQ(f.size(), 3u);
    TfrxCustomMemoView* date = f[1];
    TfrxCustomMemoView* pageNo = f[2];
    EXPECT_TRUE(date->AutoWidth()) << "it still sizes itself as it prints";
    // In the design the memo's text is still "[Date] [Time]", so this compares the width with that
    // of the expressions themselves.
    EXPECT_GE(date->Width(), date->CalcWidth());
    EXPECT_GE(pageNo->Width(), pageNo->CalcWidth());
    EXPECT_GE(pageNo->Width(), 75.5906);
    EXPECT_EQ(pageNo->Align(), baRight);

    // Laid out as the designer's view lays the page out.
    PageOf()->ApplyChildAlign();
    // As printed: the date as wide as the designer shows it, the page number whole, and the
    // two apart.
    ASSERT_TRUE(Report.PrepareReport());
    // The prepared page has its own objects, so the printed counterparts are looked up by the
    // names of the designed ones.
    TfrxCustomMemoView* printedDate = nullptr;
    TfrxCustomMemoView* printedPage = nullptr;
    for (TfrxComponent* o : Report.PreviewPages()->GetPage(0)->AllObjects())
      if (auto* m = dynamic_cast<TfrxCustomMemoView*>(o)) {
        if (m->Name() == date->Name()) printedDate = m;
        if (m->Name() == pageNo->Name()) printedPage = m;
      }
    ASSERT_NE(printedDate, nullptr);
    ASSERT_NE(printedPage, nullptr);
    // Makes sure the expressions were evaluated. Otherwise the width check that follows would only
    // measure the design text again.
    EXPECT_NE(Trim(printedDate->Text()), "[Date] [Time]");
    // Both width comparisons allow half a pixel of difference.
    EXPECT_GE(date->Width() + 0.5, printedDate->CalcWidth()) << printedDate->Text();
    EXPECT_LE(printedPage->CalcWidth(), printedPage->Width() + 0.5) << printedPage->Text();
    // The date's right edge may touch the page number's left edge but not pass it.
    EXPECT_LE(printedDate->Left() + printedDate->Width(), printedPage->Left());
  }
}

TEST_F(StdWizardTest, GroupsGiveHeadersOutermostFirstAndFootersUpwardFrom1000) {
  auto& tours = *new TWizardDataSet(&Report, "Tours", {"Country", "City", "Hotel"}, 10);
  TfrxStdReportChoices c;
  c.DataSet = &tours;
  // The group fields are not among the columns: each shows in its own group header instead.
  c.Columns = {"Hotel"};
  c.Groups = {"Country", "City"};
  frxGenerateStdReport(nullptr, &Report, c);
  auto headers = Bands<TfrxGroupHeader>();
  ASSERT_EQ(headers.size(), 2u);
  // The condition is the data set's user name, a dot and the field name in double quotes.
  EXPECT_EQ(headers[0]->Condition(), "Tours.\"Country\"");
  EXPECT_EQ(headers[1]->Condition(), "Tours.\"City\"");
  EXPECT_EQ(Memos(headers[1])[0]->DataField(), "City");
  auto footers = Bands<TfrxGroupFooter>();
  ASSERT_EQ(footers.size(), 2u);
  // The first footer is placed lowest, at 1000, and the next one 30 above it, at 970.
  EXPECT_DOUBLE_EQ(footers[0]->Top(), 1000);
  EXPECT_DOUBLE_EQ(footers[1]->Top(), 970);
}

TEST_F(StdWizardTest, DotMatrixReportsUseTheirOwnObjectsWithoutLineOrStyles) {
  auto& tours = *new TWizardDataSet(&Report, "Tours", {"City"}, 10);
  TfrxStdReportChoices c;
  c.DataSet = &tours;
  c.Columns = {"City"};
  c.DotMatrix = true;
  frxGenerateStdReport(nullptr, &Report, c);
  EXPECT_TRUE(Report.DotMatrixReport());
  // PageOf finds ordinary pages too, so the cast is what shows that the dot-matrix kind was made.
  EXPECT_NE(dynamic_cast<TfrxDMPPage*>(PageOf()), nullptr);
  auto header = Bands<TfrxPageHeader>();
  auto captions = Memos(header[0]);
  // With no header line, index 0 is already the caption of the first column, unlike in the
  // ordinary reports above.
  ASSERT_EQ(captions.size(), 1u) << "no header line";
  EXPECT_NE(dynamic_cast<TfrxDMPMemoView*>(captions[0]), nullptr);
  EXPECT_EQ(Report.Styles()->Count(), 0);

  // The same report is reused on purpose: making it empty has to undo the dot-matrix setting and
  // remove the bands and the data set, leaving one ordinary page.
  frxMakeEmptyReport(&Designer, &Report, false);
  EXPECT_FALSE(Report.DotMatrixReport());
  ASSERT_EQ(Report.Objects().size(), 1u);
  EXPECT_EQ(dynamic_cast<TfrxDMPPage*>(PageOf()), nullptr);
  EXPECT_DOUBLE_EQ(PageOf()->LeftMargin(), 10);
  EXPECT_EQ(Report.DataSets()->Count(), 0);
}

TEST_F(StdWizardTest, TheDialogCollectsDataSetFieldsGroupsAndStyle) {
  new TWizardDataSet(&Report, "Tours", {"Country", "City", "Hotel", "Price"}, 10);
  new TWizardDataSet(&Report, "Agents", {"Name"}, 10);
  // This data set has a name but does not come from a database, so the wizard must not list it.
  auto* user = new TfrxUserDataSet(&Report);
  user->SetUserName("Scratch");
  TfrxStdWizard wizard(&Designer);
  EXPECT_EQ(wizard.GetDescription(), frxResString("wzStd"));
  H.Then([&] {
    auto* f = Shown<TfrxStdWizardForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->DatasetsCB->Items()->Count(), 2) << "database data sets only";
    EXPECT_EQ(f->DatasetsCB->Text(), "Tours");
    EXPECT_EQ(f->Step1L->Caption(), "第一步: 选择需要显示的数据集和字段.");
    EXPECT_EQ(f->FieldsLB->Items()->Count(), 4);
    EXPECT_FALSE(f->BackB->Enabled());
    ClickOn(f->AddAllFieldsB);
    // Fields are moved, not copied: what the right list gains, the left list loses.
    EXPECT_EQ(f->SelectedFieldsLB->Items()->Count(), 4);
    EXPECT_EQ(f->FieldsLB->Items()->Count(), 0);
    // "Price" up twice.
    ClickItem(f->SelectedFieldsLB, 3);
    ClickOn(f->FieldUpB);
    ClickOn(f->FieldUpB);
    // Price started at index 3, and two moves bring it to 1: Country, Price, City, Hotel.
    EXPECT_EQ(f->SelectedFieldsLB->Items()->Strings(1), "Price");
    ClickOn(f->NextB);
    EXPECT_EQ(f->Pages->ActivePage(), f->GroupsTab);
    EXPECT_EQ(f->AvailableFieldsLB->ItemIndex(), 0);
    // The button takes the current field of the available list, which is index 0 as soon as the
    // tab opens, so nothing has to be selected first.
    ClickOn(f->AddGroupB);  // Country
    EXPECT_EQ(f->GroupsLB->Items()->Strings(0), "Country");
    ClickOn(f->NextB);
    ClickOn(f->LandscapeRB);
    EXPECT_TRUE(f->LandscapeImg->Visible());
    ClickOn(f->NextB);
    EXPECT_EQ(f->Pages->ActivePage(), f->StyleTab);
    // The style tab is the last step here, so there is nowhere further to go.
    EXPECT_FALSE(f->NextB->Enabled());
    // A style set recolours the sample.
    ClickItem(f->StyleLB, f->StyleLB->Items()->IndexOf("Corporate"));
    TfrxCustomMemoView* sampleTitle = nullptr;
    // The sample's title is found by its style name, since the style is what ties the memo to the
    // chosen set.
    for (TfrxComponent* o : f->SampleReport()->AllObjects())
      if (auto* m = dynamic_cast<TfrxCustomMemoView*>(o); m != nullptr && m->Style() == "Title") sampleTitle = m;
    ASSERT_NE(sampleTitle, nullptr);
    EXPECT_EQ(sampleTitle->Color(), TColor(0));
    H.SaveScreen("/tmp/designer-wizard.png");
    ClickOn(f->FinishB);
  });
  // Execute shows the dialog, which the queued step fills in and finishes, and the report has been
  // generated by the time it returns true.
  EXPECT_TRUE(wizard.Execute());
  EXPECT_EQ(PageOf()->Orientation(), poLandscape);
  auto headers = Bands<TfrxGroupHeader>();
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0]->Condition(), "Tours.\"Country\"");
  auto data = Memos(Bands<TfrxMasterData>()[0]);
  // Four fields were chosen, but Country became a group, so three remain as columns. Price is
  // first because it was moved ahead of City and Hotel.
  ASSERT_EQ(data.size(), 3u);
  EXPECT_EQ(data[0]->DataField(), "Price");
  ASSERT_NE(Report.Styles()->Find("Title"), nullptr);
  EXPECT_EQ(Report.Styles()->Find("Title")->Color(), TColor(0)) << "the corporate set";
}

TEST_F(StdWizardTest, ChangingTheChosenFieldsDropsTheGroupsAndAnotherDataSetClearsAll) {
  new TWizardDataSet(&Report, "Tours", {"Country", "City"}, 10);
  new TWizardDataSet(&Report, "Agents", {"Name"}, 10);
  TfrxStdWizardForm f(&Designer, &Designer, &Report, true);
  H.Then([&] {
    auto* s = Shown<TfrxStdWizardForm>();
    ASSERT_NE(s, nullptr);
    // The tab object still exists but belongs to no page control, which leaves three steps instead
    // of four.
    EXPECT_EQ(s->StyleTab->PageControl(), nullptr) << "no style tab for dot-matrix";
    ClickOn(s->AddFieldB);  // Country
    // The operator clicks the Groups tab itself: its first field is the current one.
    TRect tab = s->Pages->TabRect(s->GroupsTab->TabIndex());
    // The click goes to the middle of the tab, turned from the control's coordinates into screen
    // coordinates, and takes effect once the pending events have run.
    H.Click(s->Pages->ClientToScreen({(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2}));
    H.RunUntilIdle();
    ASSERT_EQ(s->Pages->ActivePage(), s->GroupsTab);
    EXPECT_EQ(s->AvailableFieldsLB->ItemIndex(), 0);
    EXPECT_TRUE(s->BackB->Enabled());
    ClickOn(s->AddGroupB);
    EXPECT_EQ(s->GroupsLB->Items()->Count(), 1);
    s->Pages->SetActivePage(s->DataTab);
    ClickOn(s->AddFieldB);  // City
    // Adding City changes the chosen fields, so the group on Country is dropped and both fields
    // are available for grouping again.
    EXPECT_EQ(s->GroupsLB->Items()->Count(), 0);
    EXPECT_EQ(s->AvailableFieldsLB->Items()->Count(), 2);
    Pick(s->DatasetsCB, "Agents");
    // The chosen fields belonged to Tours, so they are cleared, and the left list now holds the
    // single field of Agents.
    EXPECT_EQ(s->SelectedFieldsLB->Items()->Count(), 0);
    EXPECT_EQ(s->FieldsLB->Items()->Count(), 1);
    s->Pages->SetActivePage(s->LayoutTab);
    // The page was set from code, so the change handler is called directly before the state of the
    // buttons is checked.
    s->PagesChange(nullptr);
    EXPECT_FALSE(s->NextB->Enabled()) << "the layout is the last step";
    ClickOn(s->CancelB);
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  EXPECT_EQ(PageOf(), nullptr) << "cancel generates nothing";
}
