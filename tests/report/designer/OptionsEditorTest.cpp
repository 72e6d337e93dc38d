// The designer options dialog over the settings the designer hands it.
#include <gtest/gtest.h>

#include "platform/rtl/DialogService.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxEditOptions.h"
#include "tests/report/designer/DesignerDialogsFixtures.h"

namespace {

// Each step given to H.Then runs while ShowModal is in its loop, so a test queues its steps first,
// opens the dialog, and then checks d.Options.
class OptionsEditorTest : public ::testing::Test, public TDialogInput {};

}  // namespace

TEST_F(OptionsEditorTest, ShowsTheSettingsAndHandsBackTheChangedOnes) {
  TfrxOptionsEditor d(nullptr);
  // Units also picks the entry of GridSizes that belongs to it: 1 goes with the inches box and 2
  // with the pixels box. Entry 3 holds the dialog form's grid and belongs to no unit.
  d.Options.Units = 1;
  d.Options.GridSizes[1] = 0.25;
  d.Options.BandsGap = 4;
  d.Options.MemoFontSize = 12;
  H.Then([&] {
    auto* f = Shown<TfrxOptionsEditor>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), "设计选项");
    EXPECT_TRUE(f->InchesRB->Checked());
    EXPECT_EQ(f->InchesE->Text(), "0.25");
    EXPECT_EQ(f->GapE->Text(), "4");
    EXPECT_EQ(f->MemoEditorSizeCB->Text(), "12");
    ClickOn(f->PixelsRB);
    TypeInto(f->PixelsE, "8");
    TypeInto(f->DialogFormE, "5");
    ClickOn(f->FreeBandsCB);
    TypeInto(f->GapE, "6");
    H.SaveScreen("/tmp/designer-options.png");
    ClickOn(f->OKB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(d.Options.Units, 2);
  EXPECT_DOUBLE_EQ(d.Options.GridSizes[2], 8);
  EXPECT_DOUBLE_EQ(d.Options.GridSizes[3], 5);
  EXPECT_TRUE(d.Options.FreeBands);
  EXPECT_EQ(d.Options.BandsGap, 6);
}

TEST_F(OptionsEditorTest, OnADialogPageTheUnitGridsStayAsTheyWere) {
  for (int gridType : {3, 4}) {
    TfrxOptionsEditor d(nullptr);
    d.Options.GridType = gridType;
    d.Options.Units = 0;
    d.Options.GridSizes[0] = 0.5;
    H.Then([&] {
      auto* f = Shown<TfrxOptionsEditor>();
      ASSERT_NE(f, nullptr);
      EXPECT_FALSE(f->CMRB->Enabled());
      EXPECT_FALSE(f->CME->Enabled());
      // Disabled controls take no mouse or keyboard input, so the values are set directly. OK must
      // then ignore both the 3 and the pixels choice.
      f->CME->SetText("3");
      f->PixelsRB->SetChecked(true);
      TypeInto(f->DialogFormE, "7");
      ClickOn(f->OKB);
    });
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(d.Options.Units, 0) << gridType;
    EXPECT_DOUBLE_EQ(d.Options.GridSizes[0], 0.5);
    EXPECT_DOUBLE_EQ(d.Options.GridSizes[3], 7) << "the dialog form's grid still applies";
  }
}

TEST_F(OptionsEditorTest, RestoreDefaultsReloadsThenWritesTheShownValuesAndBadNumbersKeepItOpen) {
  TfrxOptionsEditor d(nullptr);
  d.Options.ShowGrid = false;
  int restored = 0;
  // The handler replaces the whole of d.Options while the dialog is open, but the controls keep
  // what they showed before.
  d.OnRestoreDefaults = [&] {
    ++restored;
    d.Options = TfrxDesignerOptions();  // the designer's defaults
  };
  TScriptedDialogService dialogs;
  dialogs.Answer(IDOK);
  H.Then([&] {
    auto* f = Shown<TfrxOptionsEditor>();
    ASSERT_NE(f, nullptr);
    TypeInto(f->GapE, "wide");
    ClickOn(f->OKB);
    // Queued from inside the running step, this one comes after the dialog has dealt with OK. The
    // one message so far is for "wide".
    H.Then([&] {
      auto* still = Shown<TfrxOptionsEditor>();
      ASSERT_NE(still, nullptr);
      EXPECT_EQ(dialogs.Calls().size(), 1u);
      TypeInto(still->GapE, "3");
      ClickOn(still->RestoreDefaultsB);
    });
  });
  // Restoring closes the dialog with mrOk, without a click on OK.
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(restored, 1);
  EXPECT_FALSE(d.Options.ShowGrid) << "the value shown goes over the default";
  EXPECT_EQ(d.Options.BandsGap, 3);
}
