// Undo and redo by snapshots, and copying and pasting report objects.
#include <gtest/gtest.h>

#include "platform/ui/Clipbrd.h"
#include "platform/ui/Harness.h"
#include "report/designer/frxUndo.h"
#include "report/model/frxBands.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxDialogControl.h"
#include "report/model/frxDialogForm.h"
#include "report/model/frxPages.h"
#include "report/model/frxViews.h"
#include "tests/report/designer/DesignerFixtures.h"

namespace {

// A control of a dialog page, as the dialog library would register one.
class TPastedDialogControl : public TfrxDialogControl {
  // Gives the control a class name of its own, which is written to the clipboard text and looked
  // up again on pasting.
  TRAVEL_CLASS(TPastedDialogControl, TfrxDialogControl)
public:
  explicit TPastedDialogControl(TComponent* AOwner) : TfrxDialogControl(AOwner) {}
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TPastedDialogControl, TfrxDialogControl)

namespace {

// Looks the memo up by name on each call, because restoring a snapshot may replace the report's
// objects and leave an older pointer dangling. Gives null when there is no such memo.
TfrxMemoView* Memo(TfrxReport& R) { return dynamic_cast<TfrxMemoView*>(R.FindObject("Memo1")); }

// The undo list holds the current state as its newest snapshot. Going back therefore drops the
// newest one and loads the one before it.
TEST(UndoBuffer, UndoGoesBackOneChangeAndRedoForward) {
  TfrxReport report;
  auto* page = new TfrxReportPage(&report);
  page->SetName("Page1");
  auto* memo = new TfrxMemoView(page);
  memo->SetName("Memo1");
  TfrxUndoBuffer undo;
  undo.RestoreUndo(&report);  // nothing to go back to
  // Both restores on empty lists must leave the report as it is.
  undo.RestoreRedo(&report);
  undo.PushUndoSnapshot(&report);  // as loaded: Left 0
  for (double left : {10.0, 20.0, 30.0}) {
    Memo(report)->SetLeft(left);
    // Pushed after the change, not before it. With the loaded state this leaves snapshots for Left
    // 0, 10, 20 and 30.
    undo.PushUndoSnapshot(&report);
    // A new change makes the undone states obsolete, so they must not be offered for redo.
    undo.ClearRedoList();
  }
  EXPECT_EQ(undo.UndoSnapshotCount(), 4);
  // Undo as the designer does it: the current state to redo, then back.
  undo.PushRedoSnapshot(&report);
  // Drops the snapshot for 30 and loads the one for 20, which stays in the list, so three remain.
  undo.RestoreUndo(&report);
  ASSERT_NE(Memo(report), nullptr);
  EXPECT_DOUBLE_EQ(Memo(report)->Left(), 20);
  EXPECT_EQ(undo.UndoSnapshotCount(), 3);
  undo.RestoreRedo(&report);
  // Redo loaded 30 and removed it from the redo list. Pushing it here puts the current state back
  // on top of the undo list, as the next undo expects.
  undo.PushUndoSnapshot(&report);
  EXPECT_DOUBLE_EQ(Memo(report)->Left(), 30);
  EXPECT_EQ(undo.RedoSnapshotCount(), 0);
  // Back to the start, and no further.
  for (int i = 0; i < 5; ++i) undo.RestoreUndo(&report);
  EXPECT_DOUBLE_EQ(Memo(report)->Left(), 0);
  // Four snapshots allow three steps back. The other two calls change nothing, because the first
  // snapshot is never dropped.
  EXPECT_EQ(undo.UndoSnapshotCount(), 1);
}

// One page with a header and a master data band that holds two memos. The tests rely on these
// names and positions.
class ClipboardTest : public ::testing::Test {
protected:
  THarness H;
  TfrxReport Report;
  // The order matters: the designer is given the report's address and the clipboard object is
  // given the designer's, so each is built after what it points to.
  TTestDesigner Designer{&Report};
  TfrxClipboard Clip{&Designer};
  TfrxReportPage* Page = nullptr;
  TfrxPageHeader* Header = nullptr;
  TfrxMasterData* Band = nullptr;
  TfrxMemoView* A = nullptr;
  TfrxMemoView* B = nullptr;

  void SetUp() override {
    Page = new TfrxReportPage(&Report);
    Page->SetName("Page1");
    Header = new TfrxPageHeader(Page);
    Header->SetName("PageHeader1");
    Header->SetBounds(0, 20, 700, 40);
    Band = new TfrxMasterData(Page);
    Band->SetName("MasterData1");
    Band->SetBounds(0, 100, 700, 50);
    A = new TfrxMemoView(Band);
    A->SetName("A");
    // A stands at (30, 5) and B at (200, 10) inside the band. The expected positions after pasting
    // are worked out from these numbers.
    A->SetBounds(30, 5, 100, 20);
    A->Memo()->SetText("first");
    B = new TfrxMemoView(Band);
    B->SetName("B");
    B->SetBounds(200, 10, 100, 20);
    B->Memo()->SetText("second");
    // Only the page is set. Designer.Objects() stays empty, so its size after a paste counts just
    // the pasted objects.
    Designer.SetPage(Page);
  }

  void Select(std::vector<TfrxComponent*> Objects) { Designer.SelectedObjects() = std::move(Objects); }
  // Class names in the order of the selection. A paste selects what it inserted, or the page when
  // nothing was, so the tests read the outcome from here.
  std::vector<String> SelectedClasses() {
    std::vector<String> names;
    for (TfrxComponent* c : Designer.SelectedObjects()) names.push_back(c->ClassName());
    return names;
  }
};

// Positions are stored relative to the selection's upper left corner, here (30, 5). A lands at (0,
// 0) and B at (200 - 30, 10 - 5) = (170, 5).
TEST_F(ClipboardTest, CopiedObjectsStandRelativeToTheSelection) {
  Select({A, B});
  Clip.CopySelection();
  String text = Clipboard()->AsText();
  // rfind with start position 0 can only match at the very beginning, so this tests the prefix.
  // The header line ends with \n\r, in that order, and the first object's element follows at once.
  ASSERT_EQ(text.rfind("#FR3 clipboard#\n\r<TfrxMemoView", 0), 0u) << text;
  EXPECT_TRUE(Clip.HoldsObjects());
  Clip.PasteObjects();
  // Both land on the page (no band came along), at the copied arrangement.
  ASSERT_EQ(Designer.SelectedObjects().size(), 2u);
  auto* a = dynamic_cast<TfrxMemoView*>(Designer.SelectedObjects()[0]);
  auto* b = dynamic_cast<TfrxMemoView*>(Designer.SelectedObjects()[1]);
  ASSERT_TRUE(a != nullptr && b != nullptr);
  EXPECT_EQ(a->Parent(), Page);
  EXPECT_DOUBLE_EQ(a->Left(), 0);
  EXPECT_DOUBLE_EQ(a->Top(), 0);
  EXPECT_DOUBLE_EQ(b->Left(), 170);
  EXPECT_DOUBLE_EQ(b->Top(), 5);
  EXPECT_EQ(a->Memo()->Text(), "first\r\n");
  // The originals are still in the report, so the copies need names of their own, different from
  // each other as well.
  EXPECT_NE(a->Name(), "A");
  EXPECT_NE(a->Name(), b->Name());
  EXPECT_EQ(Designer.Objects().size(), 2u);
}

// A band that is selected alone is copied with its contents; a band selected together with some of
// its children is copied with just those.
TEST_F(ClipboardTest, ABandAloneTakesItsChildrenAlong) {
  Select({Band});
  Clip.CopySelection();
  Clip.PasteObjects();
  EXPECT_EQ(SelectedClasses(), std::vector<String>{"TfrxMasterData"});
  auto* band = dynamic_cast<TfrxBand*>(Designer.SelectedObjects()[0]);
  ASSERT_EQ(band->Objects().size(), 2u);
  // B stood at 10 inside the band and does so again. A child's position stays relative to its
  // band, wherever the band itself is put.
  EXPECT_DOUBLE_EQ(band->Objects()[1]->Top(), 10) << "back inside the band";
  // The band and its two children.
  EXPECT_EQ(Designer.Objects().size(), 3u);

  // With one child selected too, only the selected ones are copied.
  Designer.Objects().clear();
  // Adding B to the selection leaves A out, so two objects are expected instead of three.
  Select({Band, B});
  Clip.CopySelection();
  Clip.PasteObjects();
  EXPECT_EQ(Designer.Objects().size(), 2u);
  auto* band2 = dynamic_cast<TfrxBand*>(Designer.SelectedObjects()[0]);
  ASSERT_NE(band2, nullptr);
  ASSERT_EQ(band2->Objects().size(), 1u);
  EXPECT_EQ(dynamic_cast<TfrxMemoView*>(band2->Objects()[0])->Memo()->Text(), "second\r\n");
}

// Pastes the same clipboard content onto pages that cannot take it. Nothing is inserted then, and
// the selection falls back to the page.
TEST_F(ClipboardTest, OnceOnlyBandsAndForeignObjectsAreDropped) {
  Select({Header});
  Clip.CopySelection();
  Clip.PasteObjects();
  EXPECT_EQ(SelectedClasses(), std::vector<String>{"TfrxReportPage"}) << "the page has a header";

  auto* other = new TfrxReportPage(&Report);
  other->SetName("Page2");
  Designer.SetPage(other);
  // The header was refused by the first page but is still on the clipboard, and this page has no
  // header yet.
  Clip.PasteObjects();
  EXPECT_EQ(SelectedClasses(), std::vector<String>{"TfrxPageHeader"});

  // Report objects never go on a dialog page.
  auto* dialog = new TfrxDialogPage(&Report);
  dialog->SetName("Dialog1");
  // Back to the first page, so that A is copied from the page it stands on.
  Designer.SetPage(Page);
  Select({A});
  Clip.CopySelection();
  Designer.SetPage(dialog);
  Clip.PasteObjects();
  EXPECT_EQ(SelectedClasses(), std::vector<String>{"TfrxDialogPage"});
  EXPECT_TRUE(dialog->Objects().empty());

  // Nor ordinary memos on a dot-matrix page.
  auto* dmp = new TfrxDMPPage(&Report);
  dmp->SetName("Page3");
  Designer.SetPage(dmp);
  // The clipboard still holds A from the copy above.
  Clip.PasteObjects();
  EXPECT_EQ(SelectedClasses(), std::vector<String>{"TfrxDMPPage"});
}

TEST_F(ClipboardTest, OtherTextIsNoObjectsAndBrokenTextPastesWhatItCan) {
  Clipboard()->SetAsText("just some words");
  EXPECT_FALSE(Clip.HoldsObjects());
  Select({A});
  Clip.CopySelection();
  String good = Clipboard()->AsText();
  // Appends an unknown class and one more memo to a valid text. Reading ends at the unknown class,
  // so the memo in front of it is pasted and the one behind it is not.
  Clipboard()->SetAsText(good + "<TfrxNoSuchView Left=\"1\"/><TfrxMemoView Left=\"2\"/>");
  Clip.PasteObjects();
  EXPECT_EQ(SelectedClasses(), std::vector<String>{"TfrxMemoView"}) << "stops at the unknown class";
  // The header is right but the element breaks off inside an attribute: nothing can be built from
  // it, and the page ends up selected.
  Clipboard()->SetAsText("#FR3 clipboard#\n\r<TfrxMemoView Left=\"");
  Clip.PasteObjects();
  EXPECT_EQ(SelectedClasses(), std::vector<String>{"TfrxReportPage"});
}

// Clipboard text from elsewhere may name a page or a whole report: only report objects are
// ever pasted, so the page never takes another page or report as its child.
TEST_F(ClipboardTest, PagesAndReportsInTheTextAreNeverPasted) {
  const size_t children = Page->Objects().size();
  for (const char* text : {"<TfrxReportPage Name=\"P\"/>", "<TfrxDialogPage Name=\"D\"/>", "<TfrxDMPPage Name=\"M\"/>",
                           "<TfrxReport/>"}) {
    SCOPED_TRACE(text);
    // A memo follows the forbidden element to show that the element is skipped and reading goes
    // on, unlike with an unknown class, where it stops.
    Clipboard()->SetAsText(String("#FR3 clipboard#\n\r") + text + "<TfrxMemoView Name=\"Z\" Left=\"2\"/>");
    Clip.PasteObjects();
    EXPECT_EQ(SelectedClasses(), std::vector<String>{"TfrxMemoView"}) << "what follows still comes";
    EXPECT_EQ(Report.PagesCount(), 1);
    for (TfrxComponent* c : Page->Objects())
      EXPECT_NE(dynamic_cast<TfrxReportComponent*>(c), nullptr) << c->ClassName();
    EXPECT_EQ(Page->Objects().size(), children + 1);
    // Removes the pasted memo from the page again, so that children + 1 also holds for the next
    // text.
    delete Designer.SelectedObjects().front();
    Designer.Objects().clear();
  }
}

// Each page kind takes only its own objects: dialog controls only dialog pages, dot-matrix
// texts only dot-matrix pages, which take no other views but bands.
TEST_F(ClipboardTest, EachPageKindTakesOnlyItsOwnObjects) {
  // Pasting creates objects from the class names in the text, so both classes must be registered
  // before the first paste.
  RegisterClasses({TPastedDialogControl::StaticClass(), TfrxDMPMemoView::StaticClass()});
  auto* dialog = new TfrxDialogPage(&Report);
  dialog->SetName("Dialog1");
  auto* control = new TPastedDialogControl(dialog);
  control->SetName("Button1");
  control->SetBounds(10, 10, 75, 25);
  auto* dmp = new TfrxDMPPage(&Report);
  dmp->SetName("Page2");
  auto* dmpMemo = new TfrxDMPMemoView(dmp);
  dmpMemo->SetName("DMPMemo1");
  dmpMemo->SetBounds(0, 0, 96, 17);
  // Copies one object from its page and pastes it onto another. The page is set first for each
  // half, and the object list is emptied in between so that it counts only what was pasted.
  auto pasteOnto = [this](TfrxPage* From, TfrxComponent* Object, TfrxPage* Onto) {
    Designer.SetPage(From);
    Select({Object});
    Clip.CopySelection();
    Designer.SetPage(Onto);
    Designer.Objects().clear();
    Clip.PasteObjects();
    return SelectedClasses();
  };
  struct TCase {
    const char* Label;
    TfrxPage* From;
    TfrxComponent* Object;
    TfrxPage* Onto;
    // The class expected to be selected afterwards: the object's own when it was taken, the target
    // page's when it was refused.
    String Selected;
  } cases[] = {
      {"dialog control onto a report page", dialog, control, Page, "TfrxReportPage"},
      {"dialog control onto a dot-matrix page", dialog, control, dmp, "TfrxDMPPage"},
      {"dialog control onto a dialog page", dialog, control, dialog, "TPastedDialogControl"},
      {"dot-matrix text onto a report page", dmp, dmpMemo, Page, "TfrxReportPage"},
      {"dot-matrix text onto a dialog page", dmp, dmpMemo, dialog, "TfrxDialogPage"},
      {"dot-matrix text onto a dot-matrix page", dmp, dmpMemo, dmp, "TfrxDMPMemoView"},
      {"band onto a dot-matrix page", Page, Band, dmp, "TfrxMasterData"},
  };
  for (const TCase& c : cases) {
    // Counted anew for each row, because objects pasted by earlier rows stay on their pages.
    const size_t before = c.Onto->Objects().size();
    EXPECT_EQ(pasteOnto(c.From, c.Object, c.Onto), std::vector<String>{c.Selected}) << c.Label;
    // A refused paste selects the page, so a class name other than the page's means that the
    // object was taken.
    const bool kept = c.Selected != c.Onto->ClassName();
    // The band counts as one child of the page, whatever it holds itself.
    EXPECT_EQ(c.Onto->Objects().size(), before + (kept ? 1 : 0)) << c.Label;
    // A band's children come along, but plain texts have no place on a dot-matrix page.
    EXPECT_EQ(Designer.Objects().size(), kept ? 1u : 0u) << c.Label;
  }
}

}  // namespace
