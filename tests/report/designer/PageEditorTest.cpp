// The page options dialog: paper, orientation, margins, trays and columns in the
// designer's unit.
#include <gtest/gtest.h>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxCustomEditors.h"
#include "report/designer/frxEditPage.h"
#include "report/model/frxBands.h"
#include "report/model/frxPages.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "tests/report/designer/DesignerDialogsFixtures.h"
#include "tests/report/designer/DesignerFixtures.h"
#include "tests/report/model/RecordingPrinter.h"

namespace {

// A printer that turns a standard paper for landscape, as printer drivers do.
class TTurningPrinter : public TRecordingPrinter {
public:
  using TRecordingPrinter::TRecordingPrinter;
  // Sizes are in millimetres. Papers 9 and 11 ignore the size passed in and start from their
  // upright one, so asking twice for landscape doesn't turn them back: paper 9 gives 297 x 210
  // each time. Other papers keep the size they came with, whatever the orientation.
  void ApplyViewSettings(int APaperSize, double APaperWidth, double APaperHeight,
                         TPrinterOrientation AOrientation) override {
    if (APaperSize == 9 || APaperSize == 11) {
      APaperWidth = APaperSize == 9 ? 210 : 148;
      APaperHeight = APaperSize == 9 ? 297 : 210;
      if (AOrientation == poLandscape) std::swap(APaperWidth, APaperHeight);
    }
    TRecordingPrinter::ApplyViewSettings(APaperSize, APaperWidth, APaperHeight, AOrientation);
  }
};

// The printer list and the units getter are shared by the whole program, so SetUp swaps in its own
// and keeps the former ones for TearDown. Members are built in the order declared: Report has to
// come before Designer and Page, which take its address.
class PageEditorTest : public ::testing::Test, public TDialogInput {
protected:
  std::unique_ptr<TfrxPrinters> Old;
  TfrxDesignerUnitsGetter OldUnits;
  TfrxReport Report;
  TTestDesigner Designer{&Report};
  TfrxReportPage* Page = new TfrxReportPage(&Report);

  void SetUp() override {
    std::vector<std::unique_ptr<TfrxCustomPrinter>> list;
    list.push_back(std::make_unique<TTurningPrinter>("Front Desk"));
    Old = frxSetPrinterList(std::make_unique<TfrxPrinters>(std::move(list), String()));
    // With centimetres as the unit, the dialog shows a tenth of the page's millimetres: the width
    // of 210 reads 21 and the bottom margin of 20 reads 2.
    OldUnits = frxSetDesignerUnitsGetter([](TfrxCustomDesigner*) { return duCM; });
    Page->SetPaperWidth(210);
    Page->SetPaperHeight(297);
    Page->SetPaperSize(9);
    Page->SetLeftMargin(10);
    Page->SetRightMargin(10);
    Page->SetTopMargin(15);
    Page->SetBottomMargin(20);
    Page->SetBin(4);
    // The test printer has no bin 99. The dialog shows the default for it, and OK stores 7 in its
    // place.
    Page->SetBinOtherPages(99);
  }
  void TearDown() override {
    frxSetDesignerUnitsGetter(std::move(OldUnits));
    frxSetPrinterList(std::move(Old));
  }
  // Finds the editor registered for the page's class. Its Edit opens the dialog and returns true
  // after OK and false after Cancel, so steps are queued before Edit is called.
  std::unique_ptr<TfrxComponentEditor> Editor() {
    return RegisteredComponentEditors()->GetComponentEditor(Page, &Designer, nullptr);
  }
};

}  // namespace

TEST_F(PageEditorTest, ShowsThePageInTheDesignersUnitAndWritesItBackOnOk) {
  // A subreport placed on a band of the page gives it a dependent page, which has to receive the
  // same settings on OK.
  auto* sub = new TfrxSubreport(new TfrxMasterData(Page));
  auto* subPage = new TfrxReportPage(&Report);
  sub->SetPage(subPage);
  auto e = Editor();
  ASSERT_TRUE(e->HasEditor());
  H.Then([&] {
    auto* d = Shown<TfrxPageEditorForm>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption(), "页面设置");
    EXPECT_EQ(d->UnitL1->Caption(), frxResString("uCm"));
    EXPECT_EQ(d->SizeCB->Text(), "A4");
    EXPECT_EQ(d->WidthE->Text(), "21");
    // 297 mm is 29.7 cm. A fraction is shown with two decimals, while a whole number such as 21
    // has none.
    EXPECT_EQ(d->HeightE->Text(), "29.70");
    EXPECT_EQ(d->MarginBottomE->Text(), "2");
    EXPECT_EQ(d->Tray1CB->Text(), "Manual");
    EXPECT_EQ(d->Tray2CB->Text(), frxResString("prDefault")) << "a bin the printer lacks: bin 7";
    // A standard paper turned: the printer's size for landscape.
    ClickOn(d->LandscapeRB);
    EXPECT_EQ(d->WidthE->Text(), "29.70");
    EXPECT_EQ(d->HeightE->Text(), "21");
    EXPECT_TRUE(d->LandscapeImg->Visible());
    Pick(d->SizeCB, "A5");
    // Landscape is still chosen when A5 is picked, so the printer gives 210 x 148 mm rather than
    // 148 x 210.
    EXPECT_EQ(d->WidthE->Text(), "21");
    EXPECT_EQ(d->HeightE->Text(), "14.80");
    // A comma is taken as the decimal separator: 1.5 cm ends up as a left margin of 15 mm.
    TypeInto(d->MarginLeftE, "1,5");
    // The mirror box sits on the second sheet, which must be the active one before a click can
    // reach it.
    d->PageControl1->SetActivePage(d->TabSheet2);
    H.RunUntilIdle();
    ClickOn(d->MirrorMarginsCB);
    H.SaveScreen("/tmp/designer-page.png");
    ClickOn(d->OKB);
  });
  EXPECT_TRUE(e->Edit());
  for (TfrxReportPage* p : {Page, subPage}) {
    EXPECT_EQ(p->Orientation(), poLandscape);
    EXPECT_EQ(p->PaperSize(), 11);
    EXPECT_DOUBLE_EQ(p->PaperWidth(), 210);
    EXPECT_DOUBLE_EQ(p->PaperHeight(), 148);
    EXPECT_DOUBLE_EQ(p->LeftMargin(), 15);
    EXPECT_EQ(p->Bin(), 4);
    EXPECT_EQ(p->BinOtherPages(), 7);
    EXPECT_TRUE(p->MirrorMargins());
  }
}

TEST_F(PageEditorTest, TypingASizeMakesItCustomAndTheCustomSizeTurnsWithTheOrientation) {
  Page->SetPaperSize(1234);
  auto e = Editor();
  H.Then([&] {
    auto* d = Shown<TfrxPageEditorForm>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->SizeCB->ItemIndex(), 0) << "an unknown paper opens as the custom size";
    // A listed paper is chosen first, so the return to index 0 after typing comes from the typed
    // width and not from the way the dialog opened.
    Pick(d->SizeCB, "A4");
    TypeInto(d->WidthE, "20");
    EXPECT_EQ(d->SizeCB->ItemIndex(), 0);
    TypeInto(d->HeightE, "10");
    // A custom size has no printer form to look up, so the two lengths simply change places: 20 x
    // 10 becomes 10 x 20, although 20 x 10 was already the wider shape.
    ClickOn(d->LandscapeRB);
    EXPECT_EQ(d->WidthE->Text(), "10");
    EXPECT_EQ(d->HeightE->Text(), "20");
    ClickOn(d->CancelB);
  });
  EXPECT_FALSE(e->Edit());
  EXPECT_DOUBLE_EQ(Page->PaperWidth(), 210);
  EXPECT_EQ(Page->PaperSize(), 1234);
}

TEST_F(PageEditorTest, ColumnsSplitTheWidthBetweenTheMargins) {
  auto e = Editor();
  H.Then([&] {
    auto* d = Shown<TfrxPageEditorForm>();
    ASSERT_NE(d, nullptr);
    d->PageControl1->SetActivePage(d->TabSheet2);
    H.RunUntilIdle();
    // The up-down from 0 to 1 to 2 to 3 by its upper button.
    for (int i = 0; i < 3; ++i) {
      // Three pixels below the top edge, in the middle of the width, falls on the upper button.
      H.Click(d->UpDown1->ClientToScreen({d->UpDown1->Width() / 2, 3}));
      H.RunUntilIdle();
    }
    EXPECT_EQ(d->UpDown1->Position(), 3);
    // The 21 cm page less two margins of 1 cm leaves 19 cm, and 19 / 3 is 6.33. The columns start
    // at 0, 6.33 and 12.67.
    EXPECT_EQ(d->ColumnWidthE->Text(), "6.33");
    ASSERT_EQ(d->ColumnPositionsM->Lines()->Count(), 3);
    EXPECT_EQ(d->ColumnPositionsM->Lines()->Strings(1), "6.33");
    EXPECT_EQ(d->ColumnPositionsM->Lines()->Strings(2), "12.67");
    d->UpDown1->SetPosition(0);
    // The position is set from code here, so the click handler is called by hand to work out the
    // widths again.
    d->UpDown1Click(nullptr);
    EXPECT_EQ(d->ColumnWidthE->Text(), "19") << "no columns counts as one";
    d->UpDown1->SetPosition(3);
    d->UpDown1Click(nullptr);
    ClickOn(d->OKB);
  });
  EXPECT_TRUE(e->Edit());
  EXPECT_EQ(Page->Columns(), 3);
  // The stored width comes from the rounded text, 6.33 cm, and not from the exact third of 63.333
  // mm. The last position, 12.67 cm, is stored as 126.70 in the same way.
  EXPECT_NEAR(Page->ColumnWidth(), 63.3, 1e-9);
  ASSERT_EQ(Page->ColumnPositions()->Count(), 3);
  EXPECT_EQ(Page->ColumnPositions()->Strings(2), "126.70");
}

TEST_F(PageEditorTest, InCharactersLengthsAreWholeCharacterCells) {
  // This replaces the fixture's getter. The getter from before SetUp is still in OldUnits, so
  // TearDown restores the right one.
  frxSetDesignerUnitsGetter([](TfrxCustomDesigner*) { return duChars; });
  auto e = Editor();
  H.Then([&] {
    auto* d = Shown<TfrxPageEditorForm>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->UnitL1->Caption(), frxResString("uChar"));
    // 9.6 pixels a column across, 17 a row down, at 3.77953 pixels a millimetre.
    struct {
      TEdit* Edit;
      const char* Shown;
    } shown[] = {{d->WidthE, "83"},       {d->HeightE, "66"},     {d->MarginLeftE, "4"},
                 {d->MarginRightE, "4"},  {d->MarginTopE, "3"},   {d->MarginBottomE, "4"}};
    for (auto& s : shown) EXPECT_EQ(s.Edit->Text(), s.Shown) << s.Edit->Name();
    // 2.6 columns round to 3, which is 7.62 mm, and 1.4 rows round to 1, which is about 4.5 mm.
    TypeInto(d->MarginLeftE, "2.6");
    TypeInto(d->MarginTopE, "1,4");
    ClickOn(d->OKB);
  });
  EXPECT_TRUE(e->Edit());
  EXPECT_NEAR(Page->LeftMargin(), 3 * 9.6 / 3.77953, 1e-9) << "a part cell counts as a whole one";
  EXPECT_NEAR(Page->TopMargin(), 17 / 3.77953, 1e-9);
}

// OK on lengths left as they were gives the page back its own lengths, not their rounded
// forms, in every unit: opening the dialog and closing it changes nothing.
TEST_F(PageEditorTest, LengthsLeftAsTheyWereStayExact) {
  for (TfrxDesignerUnits units : {duChars, duCM, duInches, duPixels}) {
    SCOPED_TRACE(int(units));
    frxSetDesignerUnitsGetter([units](TfrxCustomDesigner*) { return units; });
    // These lengths don't survive rounding. In characters 10.3 mm is 4.06 columns, and writing
    // back the 4 shown would give 10.16 mm. In centimetres 7.77 mm would come back as 7.8.
    Page->SetLeftMargin(10.3);
    Page->SetTopMargin(7.77);
    Page->SetColumns(2);
    // An even split between the margins would be (210 - 10.3 - 10) / 2 = 94.85, so 93.35 also
    // reveals a column width that was recalculated on opening or on OK.
    Page->SetColumnWidth(93.35);
    Page->ColumnPositions()->SetText("0\n93.35");
    const double width = Page->PaperWidth(), height = Page->PaperHeight(), left = Page->LeftMargin(),
                 right = Page->RightMargin(), top = Page->TopMargin(), bottom = Page->BottomMargin();
    auto e = Editor();
    H.Then([&] {
      auto* d = Shown<TfrxPageEditorForm>();
      ASSERT_NE(d, nullptr);
      ClickOn(d->OKB);
    });
    EXPECT_TRUE(e->Edit());
    // The comparison is exact on purpose; a tolerance would hide a length that went through its
    // text form.
    EXPECT_EQ(Page->PaperWidth(), width);
    EXPECT_EQ(Page->PaperHeight(), height);
    EXPECT_EQ(Page->LeftMargin(), left);
    EXPECT_EQ(Page->RightMargin(), right);
    EXPECT_EQ(Page->TopMargin(), top);
    EXPECT_EQ(Page->BottomMargin(), bottom);
    EXPECT_EQ(Page->ColumnWidth(), 93.35);
    // The position is compared as a number, since its text may be written differently.
    EXPECT_EQ(frxStrToFloat(Page->ColumnPositions()->Strings(1)), 93.35);
  }
}

TEST_F(PageEditorTest, ALengthThatIsNoNumberKeepsTheDialogOpen) {
  auto e = Editor();
  TScriptedDialogService dialogs;
  // One answer is prepared for the one message expected, the complaint about "wide".
  dialogs.Answer(IDOK);
  H.Then([&] {
    auto* d = Shown<TfrxPageEditorForm>();
    ASSERT_NE(d, nullptr);
    TypeInto(d->MarginTopE, "wide");
    ClickOn(d->OKB);
    // The modal loop tries to close after this step; the next step finds it still open.
    H.Then([&] {
      auto* still = Shown<TfrxPageEditorForm>();
      ASSERT_NE(still, nullptr);
      EXPECT_EQ(dialogs.Calls().size(), 1u);
      TypeInto(still->MarginTopE, "3");
      ClickOn(still->OKB);
    });
  });
  EXPECT_TRUE(e->Edit());
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_NE(dialogs.Calls()[0].Text.find("wide"), String::npos);
  EXPECT_DOUBLE_EQ(Page->TopMargin(), 30);
}

TEST_F(PageEditorTest, ASubreportsPageOpensNothing) {
  auto* sub = new TfrxSubreport(new TfrxMasterData(Page));
  auto* subPage = new TfrxReportPage(&Report);
  sub->SetPage(subPage);
  // An editor is found for the subreport's page as for any page; it is Edit that declines. No step
  // is queued, because no dialog is there to run it.
  auto e = RegisteredComponentEditors()->GetComponentEditor(subPage, &Designer, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(subPage->IsSubReport());
  EXPECT_FALSE(e->Edit());
  EXPECT_EQ(Shown<TfrxPageEditorForm>(), nullptr);
}

// Without an installed printer the papers of the list have no names: the one picked is
// the one written to the page, not the first of the unnamed ones.
TEST_F(PageEditorTest, OnTheStandByPrinterThePaperPickedIsTheOneStored) {
  // The list returned here holds the fixture's printer and is dropped at once. Old still keeps the
  // list from before SetUp, so TearDown is not affected. The stand-by printer has to be fetched
  // after the swap.
  frxSetPrinterList(std::make_unique<TfrxPrinters>(std::vector<std::unique_ptr<TfrxCustomPrinter>>(), String()));
  ASSERT_FALSE(PrinterList()->HasInstalledPrinters());
  TfrxCustomPrinter* standBy = PrinterList()->Printer();
  auto e = Editor();
  H.Then([&] {
    auto* d = Shown<TfrxPageEditorForm>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->SizeCB->ItemIndex(), standBy->IndexOfPaper(9));
    // Nameless papers can't be picked by their text, so the index is set and the click handler
    // called directly.
    d->SizeCB->SetItemIndex(standBy->IndexOfPaper(11));  // A5
    d->SizeCBClick(d->SizeCB);
    EXPECT_EQ(d->WidthE->Text(), "14.80");
    EXPECT_EQ(d->HeightE->Text(), "21");
    ClickOn(d->OKB);
  });
  EXPECT_TRUE(e->Edit());
  EXPECT_EQ(Page->PaperSize(), 11);
  EXPECT_DOUBLE_EQ(Page->PaperWidth(), 148);
  EXPECT_DOUBLE_EQ(Page->PaperHeight(), 210);
}
