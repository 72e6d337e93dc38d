/*
 * Checks how a dialog page steers a report run and how its hosting form behaves as a window. The
 * run tests put a callback in the engine's OnRunDialog, whose return value stands for the modal
 * result, so no user input has to be simulated. The other tests work on the form directly, through
 * the page or on its own.
 */
#include <gtest/gtest.h>

#include "platform/rtl/StringList.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxDialogForm.h"
#include "report/model/frxEngine.h"
#include "report/model/frxPreviewPages.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

// A report whose dialog page, holding one button, is shown before the printable page.
struct TDialogReport {
  TDialogReport() {
    report.EngineOptions()->SilentMode = true;
    dialog = new TfrxDialogPage(&report);
    dialog->SetName("DialogPage1");
    dialog->SetCaption("选择条件");
    // A plain button placed straight on the form, without a dialog object around it.
    auto* ok = new TButton(dialog->DialogForm());
    ok->SetParent(dialog->DialogForm());
    ok->SetBounds(10, 10, 75, 25);
    auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
    band->SetRowCount(1);
  }
  TfrxReport report;
  TfrxDialogPage* dialog;
};

TEST(DialogPageTest, ACancelledDialogStopsTheRunBeforeAnyPage) {
  THarness H;
  for (int result : {1, 2}) {
    SCOPED_TRACE(result);
    TDialogReport r;
    String shown;
    // The callback receives the page about to be shown. Returning 1 lets the run continue and
    // gives one page; returning 2 cancels it and leaves none.
    r.report.Engine()->OnRunDialog = [&](TfrxPage* Page) {
      shown = static_cast<TfrxDialogPage*>(Page)->Caption();
      return result;
    };
    EXPECT_EQ(r.report.PrepareReport(), result == 1);
    EXPECT_EQ(shown, "选择条件");
    EXPECT_EQ(r.report.PreviewPages()->Count(), result == 1 ? 1 : 0);
    // Cancelling is a normal outcome and is not recorded as an error.
    EXPECT_EQ(r.report.Errors()->Count(), 0);
  }
}

TEST(DialogPageTest, TheFormClosesOnlyOnceInitializedAndAsksTheScript) {
  THarness H;
  TDialogReport r;
  TfrxDialogForm* form = r.dialog->DialogForm();
  form->Show();
  form->Close();
  EXPECT_TRUE(form->Visible());  // not yet initialized: it refuses
  // Initialize also hides the form, which the refused Close had left on screen.
  r.dialog->Initialize();
  EXPECT_FALSE(form->Visible());
  form->Show();
  form->Close();
  EXPECT_FALSE(form->Visible());  // no OnCloseQuery procedure: it closes

  // While the report runs, OnCloseQuery decides.
  r.dialog->OnCloseQuery = "DialogPage1OnCloseQuery";
  r.report.ScriptText()->SetText(
      "procedure DialogPage1OnCloseQuery(Sender: TfrxComponent; var CanClose: Boolean);\n"
      "begin\n  CanClose := False;\nend;\nbegin\nend.");
  bool stayed = false;
  // The script can answer only while the report runs, so the form is shown and closed from inside
  // the callback. Close is refused, so Hide takes the form down before 1 lets the run go on.
  r.report.Engine()->OnRunDialog = [&](TfrxPage*) {
    form->Show();
    form->Close();
    stayed = form->Visible();
    form->Hide();
    return 1;
  };
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  EXPECT_TRUE(stayed);
}

TEST(DialogPageTest, PositionAndSizeMoveTheForm) {
  THarness H;
  TDialogReport r;
  // Fractions are rounded to whole pixels: 20.4 becomes 20 and 30.6 becomes 31.
  r.dialog->SetBounds(20.4, 30.6, 300, 200);
  EXPECT_EQ(r.dialog->DialogForm()->Left(), 20);
  EXPECT_EQ(r.dialog->DialogForm()->Top(), 31);
  EXPECT_EQ(r.dialog->DialogForm()->Width(), 300);
  EXPECT_EQ(r.dialog->DialogForm()->Height(), 200);
}

// The hosting form wants the arrow keys and Tab for itself (its dialog code is 3), and
// tells its change handler when the user has finished moving or sizing it.
TEST(DialogPageTest, TheFormAnswersItsWindowMessages) {
  THarness H;
  TDialogReport r;
  TfrxDialogForm* form = r.dialog->DialogForm();
  // The 3 combines the Windows flags for arrow keys (1) and Tab (2).
  EXPECT_EQ(form->Perform(WM_GETDLGCODE), 3);
  TObject* changed = nullptr;
  form->OnModify = [&](TObject* Sender) { changed = Sender; };
  form->Perform(WM_EXITSIZEMOVE);
  EXPECT_EQ(changed, form);
}

TEST(DialogPageTest, TheHostingFormHasItsStatedLook) {
  THarness H;
  TfrxDialogForm form;
  EXPECT_EQ(form.Caption(), " ");
  EXPECT_EQ(form.ClientWidth(), 115);
  EXPECT_EQ(form.ClientHeight(), 59);
  EXPECT_EQ(form.Color(), clBtnFace);
  EXPECT_EQ(form.Font()->Name(), "Tahoma");
  // A negative height measures the characters without their internal leading; 8 points at 96 dots
  // per inch is 10.67 pixels, rounded to 11.
  EXPECT_EQ(form.Font()->Height(), -11);
  EXPECT_TRUE(form.KeyPreview());
  EXPECT_FALSE(form.AutoScroll());
}

}  // namespace
