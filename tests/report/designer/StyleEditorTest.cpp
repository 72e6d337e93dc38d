// The style editor: named styles on a copy of the report's, with their sample.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/rtl/DialogService.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxDesgn.h"
#include "report/designer/frxDesgnCtrls.h"
#include "report/designer/frxEditFrame.h"
#include "report/designer/frxEditStyle.h"
#include "report/designer/frxInsp.h"
#include "report/model/frxRes.h"
#include "tests/report/designer/DesignerDialogsFixtures.h"
#include "tests/report/designer/DesignerFixtures.h"

namespace {

// Each test queues its clicks and checks with H.Then before calling ShowModal, because that call
// returns only after a click on OkB or CancelB in the queued block has closed the form.
class StyleEditorTest : public ::testing::Test, public TDialogInput {
protected:
  TfrxReport Report;
  // Holds a pointer to Report, so it has to be declared after it: members are built in this order
  // and destroyed in reverse.
  TTestDesigner Designer{&Report};

  // Keeps list order, so comparing the result checks positions as well as names.
  static std::vector<String> Names(TfrxStyles* S) {
    std::vector<String> n;
    for (int i = 0; i < S->Count(); ++i) n.push_back(S->Items(i)->Name());
    return n;
  }
  // Adding a style can leave its tree node in in-place editing; Enter ends that before the next
  // click. Without an open editor no key is sent.
  void StopEditing(TTreeView* Tree) {
    if (Tree->IsEditing()) {
      H.Key(VK_RETURN);
      H.RunUntilIdle();
    }
  }
  using V = std::vector<String>;
};

}  // namespace

TEST_F(StyleEditorTest, StylesAreNumberedAndTheFreedNumberIsTakenAgain) {
  TfrxStyleEditorForm d(&Designer);
  H.Then([&] {
    auto* f = Shown<TfrxStyleEditorForm>();
    ASSERT_NE(f, nullptr);
    // The report has no styles yet, so nothing is selected and the style's buttons have nothing to
    // act on.
    EXPECT_EQ(f->SelectedStyle(), nullptr);
    EXPECT_FALSE(f->ColorB->Enabled());
    EXPECT_FALSE(f->FrameB->Enabled());
    for (int i = 0; i < 3; ++i) {
      ClickOn(f->AddB);
      StopEditing(f->StylesTV);
    }
    EXPECT_EQ(Names(f->Styles()), (V{"Style1", "Style2", "Style3"}));
    EXPECT_TRUE(f->ColorB->Enabled());
    // Item 1 is Style2; once it is deleted, index 1 holds Style3, which becomes the selection.
    f->StylesTV->SetSelected(f->StylesTV->Items()->Item(1));
    ClickOn(f->DeleteB);
    EXPECT_EQ(f->SelectedStyle()->Name(), "Style3") << "the same position";
    // Style1 and Style3 are taken, so the new style gets number 2, but it goes to the end of the
    // list and not into the gap.
    ClickOn(f->AddB);
    StopEditing(f->StylesTV);
    EXPECT_EQ(Names(f->Styles()), (V{"Style1", "Style3", "Style2"}));
    ClickOn(f->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(Names(Report.Styles()), (V{"Style1", "Style3", "Style2"}));
}

TEST_F(StyleEditorTest, ADuplicateNameIsRefusedAndTheSampleShowsTheStyle) {
  TfrxStyleItem* a = Report.Styles()->Add();
  a->SetName("Title");
  a->SetColor(clRed);
  Report.Styles()->Add()->SetName("Data");
  TScriptedDialogService dialogs;
  // Answers the one message that the refused name brings up.
  dialogs.Answer(IDOK);
  TfrxStyleEditorForm d(&Designer);
  H.Then([&] {
    auto* f = Shown<TfrxStyleEditorForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->SelectedStyle()->Name(), "Title");
    // Inside the sample's top gap, above its text.
    TPoint centre = f->PaintBox->ClientToScreen({f->PaintBox->Width() / 2, f->PaintBox->Height() / 2 - 14});
    // A colour value keeps red in its low byte, hence 0x0000FF and not 0xFF0000.
    EXPECT_EQ(H.Pixel(centre), 0x0000FFu) << "red (as a colour value): the sample's background in the style's colour";
    TPoint corner = f->PaintBox->ClientToScreen({3, 3});
    EXPECT_EQ(H.Pixel(corner), 0xFFFFFFu);
    H.SaveScreen("/tmp/designer-styles.png");
    String s = "Data";
    // The handler takes the new text by reference and refuses it by writing the old name back into
    // s.
    f->StylesTVEdited(f->StylesTV, f->StylesTV->Selected(), s);
    EXPECT_EQ(s, "Title");
    EXPECT_EQ(dialogs.Calls().size(), 1u);
    // A frame from the frame editor.
    H.Then([&] {
      auto* fr = Shown<TfrxFrameEditorForm>();
      ASSERT_NE(fr, nullptr);
      ClickOn(fr->FrameAllB);
      ClickOn(fr->OkB);
    });
    // The frame editor runs inside this click, so its steps had to be queued beforehand.
    ClickOn(f->FrameB);
    EXPECT_EQ(f->SelectedStyle()->Frame()->Typ(), (TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
    // The colour button drops the colour grid down under it (no colour dialog); a pick
    // colours the style.
    ClickOn(f->ColorB);
    auto* popup = Shown<TfrxPopupForm>();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->ControlCount(), 1);
    auto* colours = dynamic_cast<TfrxColorSelector*>(popup->Controls(0));
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(popup->Top(), f->ColorB->ClientToScreen({0, f->ColorB->Height() + 2}).Y);
    // Counting from zero, the click lands at x = 8 + 108 + 6 = 122 and y = 8 + 18 + 6 = 32.
    H.Click(colours->ClientToScreen({8 + 18 * 6 + 6, 8 + 18 * 1 + 6}));  // row 1, column 6
    H.RunUntilIdle();
    EXPECT_EQ(f->SelectedStyle()->Color(), clBlue);
    EXPECT_EQ(Shown<TfrxPopupForm>(), nullptr);
    ClickOn(f->CancelB);
  });
  EXPECT_EQ(d.ShowModal(), mrCancel);
  // Blue and the four frame lines were set on the form's copy only.
  EXPECT_EQ(Report.Styles()->Find("Title")->Color(), clRed) << "cancel keeps the report's styles";
  EXPECT_EQ(Report.Styles()->Find("Title")->Frame()->Typ(), TfrxFrameTypes{});
}

TEST_F(StyleEditorTest, StyleFilesGoUnderTheirOwnExtensionInTheHostsFolders) {
  Report.Styles()->Add()->SetName("Title");
  String base = "/tmp/designer-styles-test";
  // A file left by an earlier run could otherwise satisfy the load even if nothing was saved.
  std::remove((base + ".fs3").c_str());
  // The host's designer component names the folders the file dialogs start in.
  TfrxDesigner host;
  host.OpenDir = "/tmp/designer-open";
  host.SaveDir = "/tmp/designer-save";
  TScriptedDialogService dialogs;
  // Answers are used in order: this one for SaveB, the next for LoadB. It ends in .txt, yet the
  // styles are read back from .fs3, so saving has to swap the extension.
  dialogs.AnswerFile(true, {base + ".txt"});
  dialogs.AnswerFile(true, {base + ".fs3"});
  TfrxStyleEditorForm d(&Designer);
  H.Then([&] {
    auto* f = Shown<TfrxStyleEditorForm>();
    ASSERT_NE(f, nullptr);
    ClickOn(f->SaveB);
    ClickOn(f->LoadB);
    ClickOn(f->CancelB);
  });
  d.ShowModal();
  TfrxStyles loaded;
  // A separate list shows what the file itself holds, independent of the cancelled form.
  loaded.LoadFromFile(base + ".fs3");
  EXPECT_EQ(Names(&loaded), V{"Title"});
  ASSERT_EQ(dialogs.Calls().size(), 2u);
  EXPECT_TRUE(dialogs.Calls()[0].File.Save);
  EXPECT_EQ(dialogs.Calls()[0].File.InitialDir, "/tmp/designer-save");
  EXPECT_FALSE(dialogs.Calls()[1].File.Save);
  EXPECT_EQ(dialogs.Calls()[1].File.InitialDir, "/tmp/designer-open");
}
