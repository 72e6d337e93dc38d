// Showing and designing a report through the preview and designer that the later
// libraries register, and a clear refusal when the program has none.
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Harness.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxPreviewPages.h"
#include "tests/report/model/EngineFixtures.h"

class TTestPreview : public TfrxCustomPreview {
  TRAVEL_CLASS(TTestPreview, TfrxCustomPreview)
public:
  using TfrxCustomPreview::TfrxCustomPreview;
  void Init() override {
    ++Inits;
    InitReport = Report();
    InitPages = PreviewPages();
  }
  void Lock() override {}
  void Unlock() override {}
  void InternalOnProgressStart(TfrxReport*, TfrxProgressType, int) override {}
  void InternalOnProgress(TfrxReport*, TfrxProgressType, int) override {}
  void InternalOnProgressStop(TfrxReport*, TfrxProgressType, int) override {}
  int Inits = 0;
  TfrxReport* InitReport = nullptr;
  TfrxPreviewPages* InitPages = nullptr;
};

class TTestDesigner : public TfrxCustomDesigner {
  TRAVEL_CLASS(TTestDesigner, TfrxCustomDesigner)
public:
  using TfrxCustomDesigner::TfrxCustomDesigner;
  TStrings* ScriptLines() override { return &FLines; }
  bool EditExpression(String&) override { return false; }
  void LockViews() override {}
  void RebuildPageTabs(int) override {}
  void ReloadReportView() override {}
  void RefreshDataTree() override { ++DataTreeRefreshes; }
  void RefreshPage() override {}
  void Finish() { SetClosed(true); }
  int DataTreeRefreshes = 0;

private:
  TStringList FLines;
};

TRAVEL_IMPLEMENT_CLASS(TTestPreview, TfrxCustomPreview)
TRAVEL_IMPLEMENT_CLASS(TTestDesigner, TfrxCustomDesigner)

namespace {

// Registers the test's makers for one test, and none again afterwards.
struct TScopedMakers {
  explicit TScopedMakers(bool Preview = true, bool Designer = true) {
    if (Preview)
      frxSetPreviewWindowMaker([this](TfrxReport*) {
        ++Windows;
        auto* form = new TForm();
        form->SetBounds(0, 0, 400, 300);
        auto* preview = new TTestPreview(form);
        preview->SetParent(form);
        LastForm = TObjectRef(form);
        LastPreview = preview;
        return TfrxPreviewWindow{form, preview};
      });
    if (Designer)
      frxSetDesignerMaker([this](TfrxReport* Report, bool PreviewDesigner) {
        auto* designer = new TTestDesigner(nullptr, Report, PreviewDesigner);
        LastDesigner = designer;
        ++Designers;
        return designer;
      });
  }
  ~TScopedMakers() {
    frxSetPreviewWindowMaker(nullptr);
    frxSetDesignerMaker(nullptr);
  }
  int Windows = 0, Designers = 0;
  TObjectRef LastForm;
  TTestPreview* LastPreview = nullptr;
  TTestDesigner* LastDesigner = nullptr;
};

// One page, one row.
struct TOneRowReport {
  TOneRowReport() {
    report.EngineOptions()->SilentMode = true;
    auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
    band->SetRowCount(1);
    AddMemo(band, "Memo1", "行");
  }
  TfrxReport report;
};

TEST(PrepareReportTest, AMissingDataSetStopsTheRunBeforeItStarts) {
  TOneRowReport r;
  int begun = 0;
  r.report.OnBeginDoc = [&](TObject*) { ++begun; };
  r.report.DataSets()->Add(nullptr);
  r.report.DataSets()->Items(0)->SetDataSetName("Tours");
  for (int run = 0; run < 2; ++run) EXPECT_FALSE(r.report.PrepareReport());
  ASSERT_EQ(r.report.Errors()->Count(), 1);
  EXPECT_EQ(r.report.Errors()->Strings(0), "数据集 \"Tours\" 不存在");
  EXPECT_EQ(r.report.PreviewPages()->Count(), 0);
  EXPECT_EQ(begun, 0);

  r.report.DataSets()->Clear();
  EXPECT_TRUE(r.report.PrepareReport());
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(r.report.PreviewPages()->Count(), 1);
}

TEST(ShowDesignTest, WithoutPreviewOrDesignerTheCallsSaySo) {
  THarness H;
  TfrxReport empty;
  try {
    empty.ShowReport();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("没有可用的报表预览"), String::npos) << e.Message();
  }
  try {
    empty.DesignReport();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("没有可用的报表设计器"), String::npos) << e.Message();
  }
  EXPECT_EQ(empty.PagesCount(), 0);  // nothing was added for a designer that never came
  EXPECT_FALSE(empty.DesignPreviewPage());
  EXPECT_FALSE(frxHasDesigner());
}

TEST(ShowDesignTest, AModalPreviewShowsAtOnceAndTheTimerPreparesThePages) {
  THarness H;
  TScopedMakers makers;
  TOneRowReport r;
  int pagesAtShow = -1, pagesLater = -1;
  H.Then([&] {
    ASSERT_NE(makers.LastPreview, nullptr);
    EXPECT_EQ(makers.LastPreview->InitReport, &r.report);
    EXPECT_EQ(makers.LastPreview->InitPages, r.report.PreviewPages());
    EXPECT_EQ(r.report.Preview(), makers.LastPreview);
    pagesAtShow = r.report.PreviewPages()->Count();
    H.Advance(50);
  });
  H.Then([&] {
    pagesLater = r.report.PreviewPages()->Count();
    makers.LastForm.As<TForm>()->Close();
  });
  r.report.ShowReport();
  EXPECT_EQ(makers.Windows, 1);
  EXPECT_EQ(pagesAtShow, 0);
  EXPECT_EQ(pagesLater, 1);
  EXPECT_EQ(TextsOf(PrintedMemos(r.report), "Memo1"), std::vector<String>{"行"});
  // The window is freed and forgotten when it closes.
  EXPECT_FALSE(makers.LastForm.Alive());
  EXPECT_EQ(r.report.Preview(), nullptr);
  EXPECT_FALSE(H.Backend().HasSteps());
}

TEST(ShowDesignTest, OldStyleProgressShowsOnlyWhatPrepared) {
  THarness H;
  TScopedMakers makers;
  TOneRowReport r;
  r.report.SetOldStyleProgress(true);
  r.report.DataSets()->Add(nullptr);
  r.report.DataSets()->Items(0)->SetDataSetName("missing");
  r.report.ShowReport();  // the data set is missing: preparing fails, nothing is shown
  EXPECT_EQ(makers.Windows, 0);

  r.report.DataSets()->Clear();
  int pagesAtShow = -1;
  H.Then([&] {
    pagesAtShow = r.report.PreviewPages()->Count();
    makers.LastForm.As<TForm>()->Close();
  });
  r.report.ShowReport();
  EXPECT_EQ(makers.Windows, 1);
  EXPECT_EQ(pagesAtShow, 1);
}

TEST(ShowDesignTest, AnAttachedPreviewControlIsUsedAndForgottenWhenFreed) {
  THarness H;
  TScopedMakers makers;
  TOneRowReport r;
  auto other = std::make_unique<TTestPreview>();
  auto preview = std::make_unique<TTestPreview>();
  r.report.SetPreview(other.get());
  r.report.SetPreview(preview.get());
  EXPECT_EQ(other->Report(), nullptr);  // the old control lets go
  EXPECT_EQ(other->PreviewPages(), nullptr);
  EXPECT_EQ(preview->Inits, 1);
  r.report.ShowReport();
  EXPECT_EQ(makers.Windows, 0);
  EXPECT_EQ(preview->Inits, 2);
  H.Advance(50);
  H.RunUntilIdle();
  EXPECT_EQ(r.report.PreviewPages()->Count(), 1);
  preview.reset();
  EXPECT_EQ(r.report.Preview(), nullptr);
}

TEST(ShowDesignTest, DesignReportWaitsForTheDesignerAndGivesANewReportItsFirstPage) {
  THarness H;
  TScopedMakers makers;
  for (bool dotMatrix : {false, true}) {
    SCOPED_TRACE(dotMatrix);
    TfrxReport report;
    report.SetDotMatrixReport(dotMatrix);
    report.SetModified(true);
    bool modifiedWhileOpen = true;
    H.Then([&] {
      ASSERT_NE(makers.LastDesigner, nullptr);
      EXPECT_FALSE(makers.LastDesigner->IsPreviewDesigner());
      EXPECT_TRUE(makers.LastDesigner->Visible());
      modifiedWhileOpen = report.Modified();
      report.DesignReport();  // one is open: nothing
      makers.LastDesigner->MarkModified(true);
      makers.LastDesigner->Finish();
    });
    const int before = makers.Designers;
    report.DesignReport();
    EXPECT_EQ(makers.Designers, before + 1);
    EXPECT_FALSE(modifiedWhileOpen);
    EXPECT_TRUE(report.Modified());
    ASSERT_EQ(report.PagesCount(), 1);
    EXPECT_EQ(report.GetPage(0)->Name(), "Page1");
    EXPECT_EQ(dynamic_cast<TfrxDMPPage*>(report.GetPage(0)) != nullptr, dotMatrix);
  }
}

TEST(ShowDesignTest, TheDesignerHearsOfAFreedDataSetOfTheList) {
  THarness H;
  TScopedMakers makers;
  TfrxReport report;
  auto* listed = new TfrxUserDataSet(nullptr);
  listed->SetUserName("listed");
  auto* other = new TfrxUserDataSet(nullptr);
  other->SetUserName("other");
  report.DataSets()->Add(listed);
  int afterOther = -1, afterListed = -1;
  H.Then([&] {
    delete other;
    afterOther = makers.LastDesigner->DataTreeRefreshes;
    delete listed;
    afterListed = makers.LastDesigner->DataTreeRefreshes;
    makers.LastDesigner->Finish();
  });
  report.DesignReport();
  EXPECT_EQ(afterOther, 0);
  EXPECT_EQ(afterListed, 1);
  EXPECT_EQ(report.DataSets()->Count(), 0);
}

TEST(ShowDesignTest, DesigningAPreviewPageAnswersWhetherItChanged) {
  THarness H;
  TScopedMakers makers;
  TfrxReport report;
  for (bool change : {true, false}) {
    H.Then([&] {
      EXPECT_TRUE(makers.LastDesigner->IsPreviewDesigner());
      makers.LastDesigner->MarkModified(change);
      makers.LastDesigner->Finish();
    });
    EXPECT_EQ(report.DesignPreviewPage(), change);
  }
  EXPECT_EQ(report.PagesCount(), 0);  // no page is added for a preview page
}

}  // namespace
