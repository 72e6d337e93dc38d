// The dialogs that edit one value each: data band binding, group condition, frame,
// highlight, lines and picture.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxCustomEditors.h"
#include "report/designer/frxDesgnCtrls.h"
#include "report/designer/frxEditDataBand.h"
#include "report/designer/frxEditFrame.h"
#include "report/designer/frxEditGroup.h"
#include "report/designer/frxEditHighlight.h"
#include "report/designer/frxEditPicture.h"
#include "report/designer/frxEditStrings.h"
#include "report/designer/frxInsp.h"
#include "report/model/frxBands.h"
#include "report/model/frxPages.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"
#include "report/preview/frxCtrls.h"
#include "tests/report/designer/DesignerDialogsFixtures.h"
#include "tests/report/designer/DesignerFixtures.h"

namespace {

// Answers the expression button without opening a dialog: EditExpression copies Answer into Expr
// and returns true. With an empty Answer it returns false, but Expr has been overwritten with the
// empty string by then.
class TValueExprDesigner : public TTestDesigner {
public:
  using TTestDesigner::TTestDesigner;
  bool EditExpression(String& Expr) override {
    Expr = Answer;
    return !Answer.empty();
  }
  String Answer;
};

// Tests queue their input with H.Then before the call that shows a dialog, because a modal call
// does not return until the queued steps have closed the form. Checks on the result come after
// that call.
class ValueDialogsTest : public ::testing::Test, public TDialogInput {
protected:
  // Report has to stay the first member: members are built in the order they are declared, and the
  // designer, the page and the data sets below all take its address. Nothing in this fixture
  // deletes the raw pointers.
  TfrxReport Report;
  TValueExprDesigner Designer{&Report};
  TfrxReportPage* Page = new TfrxReportPage(&Report);
  TFieldListDataSet* Tours = new TFieldListDataSet(&Report, "Tours", {"City", "Price"});
  TFieldListDataSet* Agents = new TFieldListDataSet(&Report, "Agents", {"Name"});
  TfrxUserDataSet* Rows = new TfrxUserDataSet(&Report);

  void SetUp() override {
    Rows->SetUserName("Rows");
    // Tours, Rows, Agents is deliberately not alphabetical order, so a sorted list can be told
    // from one that follows the order of adding.
    Report.DataSets()->Add(Tours);
    Report.DataSets()->Add(Rows);
    Report.DataSets()->Add(Agents);
    RegisteredComponentEditors();
  }
};

}  // namespace

TEST_F(ValueDialogsTest, DataBandDialogListsSortedDataSetsAfterTheTwoFixedEntries) {
  auto* band = new TfrxMasterData(Page);
  // One row and no data set is how the band stores the "single line" entry, so the dialog must
  // open on index 1.
  band->SetRowCount(1);
  auto editor = RegisteredComponentEditors()->GetComponentEditor(band, &Designer, nullptr);
  ASSERT_TRUE(editor->HasEditor());
  H.Then([&] {
    auto* d = Shown<TfrxDataBandEditorForm>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption(), "选取数据集");
    TStrings* items = d->DatasetsLB->Items();
    // Two fixed entries plus three data sets. Sorted names start at index 2, which gives Agents 2,
    // Rows 3 and Tours 4.
    ASSERT_EQ(items->Count(), 5);
    EXPECT_EQ(items->Strings(0), frxResString("dbNotAssigned"));
    EXPECT_EQ(items->Strings(1), frxResString("dbSingleLine"));
    EXPECT_EQ(items->Strings(2), "Agents");
    EXPECT_EQ(items->Strings(4), "Tours");
    EXPECT_EQ(d->DatasetsLB->ItemIndex(), 1) << "one row, no data set: the single record";
    H.SaveScreen("/tmp/designer-databand.png");
    ClickItem(d->DatasetsLB, 4, true);  // a double click confirms
  });
  EXPECT_TRUE(editor->Edit());
  EXPECT_EQ(band->DataSet(), Tours);
  // Choosing a data set also resets the row count, here from 1 to 0, so the band does not keep
  // both settings.
  EXPECT_EQ(band->RowCount(), 0);

  struct {
    int Pick;
    TfrxDataSet* DataSet;
    // Each pass starts from what the pass before it wrote. The band goes from Tours to a single
    // line, then to Rows, then to nothing assigned.
    int RowCount;
  } picks[] = {{1, nullptr, 1}, {3, Rows, 0}, {0, nullptr, 0}};
  for (auto& p : picks) {
    TfrxDataSet* before = band->DataSet();
    H.Then([&] {
      auto* d = Shown<TfrxDataBandEditorForm>();
      ASSERT_NE(d, nullptr);
      // Works out the entry the dialog should open on from the band's present state: 4 in the
      // first pass (Tours), 1 in the second (no data set, one row) and 3 in the third (Rows).
      int expected = before == Tours ? 4 : before == Rows ? 3 : band->RowCount() == 1 ? 1 : 0;
      EXPECT_EQ(d->DatasetsLB->ItemIndex(), expected);
      ClickItem(d->DatasetsLB, p.Pick);
      ClickOn(d->OKB);
    });
    EXPECT_TRUE(editor->Edit());
    EXPECT_EQ(band->DataSet(), p.DataSet);
    EXPECT_EQ(band->RowCount(), p.RowCount);
  }
  // Cancel leaves the band alone.
  H.Then([&] {
    auto* d = Shown<TfrxDataBandEditorForm>();
    ASSERT_NE(d, nullptr);
    // Agents is selected and then cancelled; a dialog that wrote to the band on each click would
    // leave Agents there and fail the last check.
    ClickItem(d->DatasetsLB, 2);
    ClickOn(d->CancelB);
  });
  EXPECT_FALSE(editor->Edit());
  EXPECT_EQ(band->DataSet(), nullptr);
}

// The first part opens the dialog on three conditions and cancels each time, to check how a
// condition is split. The second part writes a field and then an expression through OK, and the
// last pass depends on the outline text left by the one before.
TEST_F(ValueDialogsTest, GroupDialogOpensOnFieldOrExpressionAndWritesTheCondition) {
  auto* group = new TfrxGroupHeader(Page);
  auto editor = RegisteredComponentEditors()->GetComponentEditor(group, &Designer, nullptr);
  struct {
    String Condition;
    bool Field;
    String DataSet, DataField;
  } opens[] = {
      {"", true, "Tours", ""},
      {"Agents.\"Name\"", true, "Agents", "Name"},
      {"Nowhere.\"x\" + 1", false, "", ""},  // contains ." but names no data set
  };
  for (auto& o : opens) {
    // An empty condition counts as a field: the dialog preselects Tours and leaves the field
    // empty. Agents."Name" is split into data set and field, while text whose prefix is no known
    // data set goes whole into the expression box.
    group->SetCondition(o.Condition);
    H.Then([&] {
      auto* d = Shown<TfrxGroupEditorForm>();
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->DataFieldRB->Checked(), o.Field) << o.Condition;
      EXPECT_EQ(d->ExpressionE->Enabled(), !o.Field);
      // The report holds three data sets, but Rows is a TfrxUserDataSet and is left out, so Tours
      // and Agents remain.
      EXPECT_EQ(d->DataSetCB->Items()->Count(), 2) << "no user data sets";
      if (o.Field) {
        EXPECT_EQ(d->DataSetCB->Text(), o.DataSet);
        EXPECT_EQ(d->DataFieldCB->Text(), o.DataField);
      } else {
        EXPECT_EQ(d->ExpressionE->Text(), o.Condition);
      }
      ClickOn(d->CancelB);
    });
    EXPECT_FALSE(editor->Edit());
    EXPECT_EQ(group->Condition(), o.Condition);
  }
  // A field chosen, shown in the outline.
  group->SetCondition("");
  H.Then([&] {
    auto* d = Shown<TfrxGroupEditorForm>();
    ASSERT_NE(d, nullptr);
    // The data set comes before the field because Price belongs to Tours and is not a field of
    // Agents.
    Pick(d->DataSetCB, "Tours");
    Pick(d->DataFieldCB, "Price");
    ClickOn(d->OutlineCB);
    ClickOn(d->StartNewPageCB);
    H.SaveScreen("/tmp/designer-group.png");
    ClickOn(d->OKB);
  });
  EXPECT_TRUE(editor->Edit());
  EXPECT_EQ(group->Condition(), "Tours.\"Price\"");
  EXPECT_EQ(group->OutlineText(), "Tours.\"Price\"");
  EXPECT_TRUE(group->StartNewPage());
  // An expression from the expression editor; the outline ticked off clears the text.
  Designer.Answer = "<Tours.\"City\"> + 'x'";
  H.Then([&] {
    auto* d = Shown<TfrxGroupEditorForm>();
    ASSERT_NE(d, nullptr);
    // The box is ticked on opening because the group still has the outline text from the previous
    // pass, so the click further down unticks it.
    EXPECT_TRUE(d->OutlineCB->Checked());
    ClickOn(d->ExpressionRB);
    EXPECT_FALSE(d->DataSetCB->Enabled());
    ClickOn(d->ExpressionE->Button());
    EXPECT_EQ(d->ExpressionE->Text(), Designer.Answer);
    ClickOn(d->OutlineCB);
    ClickOn(d->OKB);
  });
  EXPECT_TRUE(editor->Edit());
  EXPECT_EQ(group->Condition(), Designer.Answer);
  EXPECT_EQ(group->OutlineText(), "");
}

// The form edits its own Frame, which is set up before ShowModal and read back afterwards. Clicks
// and typed widths reach that frame at once, so the steps can be checked while the dialog is still
// open.
TEST_F(ValueDialogsTest, FrameDialogTogglesSidesAndParsesWidths) {
  TfrxFrameEditorForm d(nullptr);
  d.Frame()->SetTyp(TfrxFrameTypes{ftLeft});
  d.Frame()->SetWidth(1);
  H.Then([&] {
    auto* f = Shown<TfrxFrameEditorForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->FrameLeftB->Down());
    EXPECT_FALSE(f->FrameTopB->Down());
    EXPECT_EQ(f->FrameWidthCB->Text(), "1");
    // A side button toggles its own side and leaves the others alone. The set runs from left to
    // left and top, then top, then all four, then none, and ends with bottom.
    ClickOn(f->FrameTopB);
    EXPECT_EQ(f->Frame()->Typ(), (TfrxFrameTypes{ftLeft, ftTop}));
    ClickOn(f->FrameLeftB);
    EXPECT_EQ(f->Frame()->Typ(), TfrxFrameTypes{ftTop});
    ClickOn(f->FrameAllB);
    EXPECT_TRUE(f->FrameRightB->Down() && f->FrameBottomB->Down() && f->FrameLeftB->Down());
    ClickOn(f->FrameNoB);
    EXPECT_FALSE(f->FrameTopB->Down());
    EXPECT_EQ(f->Frame()->Typ(), TfrxFrameTypes{});
    ClickOn(f->FrameBottomB);
    // Both the comma and the point are taken as decimal separators, whatever the locale, so each
    // spelling gives 0.5.
    for (const char* typed : {"0,5", "0.5"}) {
      TypeInto(f->FrameWidthCB, typed);
      EXPECT_DOUBLE_EQ(f->Frame()->Width(), 0.5) << typed;
    }
    TypeInto(f->FrameWidthCB, "wide");
    EXPECT_DOUBLE_EQ(f->Frame()->Width(), 0.5) << "no number: the width stays";
    ClickOn(f->ShadowB);
    TypeInto(f->ShadowWidthCB, "3");
    // The choices are passed straight to the form, without opening a picker. The checks after
    // ShowModal show where each one lands: 80 sets the style, 70 the frame colour and 110 the
    // shadow colour.
    f->SelectorChoice(80, fsDouble);
    f->SelectorChoice(70, static_cast<int>(clRed));
    f->SelectorChoice(110, static_cast<int>(clBlue));
    H.SaveScreen("/tmp/designer-frame.png");
    ClickOn(f->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  TfrxFrame* fr = d.Frame();
  EXPECT_EQ(fr->Typ(), TfrxFrameTypes{ftBottom});
  EXPECT_DOUBLE_EQ(fr->Width(), 0.5);
  EXPECT_TRUE(fr->DropShadow());
  EXPECT_DOUBLE_EQ(fr->ShadowWidth(), 3);
  EXPECT_EQ(fr->Style(), fsDouble);
  EXPECT_EQ(fr->Color(), clRed);
  EXPECT_EQ(fr->ShadowColor(), clBlue);
}

// The frame row opens the frame dialog for the one inspected object; with several objects
// selected there is no frame row (its editor serves one object only).
TEST_F(ValueDialogsTest, FramePropertyEditsTheInspectedFrameInItsDialog) {
  auto* a = new TfrxMemoView(Page);
  auto* b = new TfrxShapeView(Page);
  // Kept so that the later check compares with the shape's own starting sides and assumes nothing
  // about what they are.
  const TfrxFrameTypes shapeSides = b->Frame()->Typ();
  // Looks a row up by its display name and returns null when there is none. The editor is reached
  // through the list, so the list must stay alive while the result is used.
  auto frameRow = [](TfrxPropertyList* List) -> TfrxPropertyEditor* {
    for (int i = 0; i < List->Count(); ++i)
      if (List->Items(i)->Editor()->DisplayName() == "Frame") return List->Items(i)->Editor();
    return nullptr;
  };
  // The merged list is a temporary that ends with this statement; that is enough here, because the
  // result is compared with null and never followed.
  EXPECT_EQ(frameRow(MergeSelectionProperties({a, b}, &Designer).get()), nullptr);
  auto list = MergeSelectionProperties({a}, &Designer);
  TfrxPropertyEditor* frame = frameRow(list.get());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Attributes(), (TfrxPropertyAttributes{paHasDialog, paReadOnlyText}));
  H.Then([&] {
    auto* f = Shown<TfrxFrameEditorForm>();
    ASSERT_NE(f, nullptr);
    ClickOn(f->FrameAllB);
    ClickOn(f->OkB);
  });
  EXPECT_TRUE(frame->Edit());
  EXPECT_EQ(a->Frame()->Typ(), (TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
  EXPECT_EQ(b->Frame()->Typ(), shapeSides) << "not inspected";
  H.Then([&] {
    auto* f = Shown<TfrxFrameEditorForm>();
    ASSERT_NE(f, nullptr);
    // Cancel has to discard the cleared sides; the memo keeps the four that the first pass stored.
    ClickOn(f->FrameNoB);
    ClickOn(f->CancelB);
  });
  EXPECT_FALSE(frame->Edit());
  EXPECT_EQ(a->Frame()->Typ(), (TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
}

// The name and size are set on the memo's own font and not on the highlight's, so finding Arial 14
// in the highlight afterwards shows that the dialog carried them over. Bold comes from the check
// box.
TEST_F(ValueDialogsTest, HighlightTakesTheObjectsFontAndATransparentBackground) {
  auto* memo = new TfrxMemoView(Page);
  memo->Font()->SetName("Arial");
  memo->Font()->SetSize(14);
  memo->Highlight()->SetColor(clYellow);
  memo->Highlight()->SetCondition("<Value> > 10");
  TfrxHighlightEditorForm d(&Designer);
  // The form reads from and writes to this memo, so it has to be assigned before ShowModal.
  d.MemoView = memo;
  H.Then([&] {
    auto* f = Shown<TfrxHighlightEditorForm>();
    ASSERT_NE(f, nullptr);
    // A highlight with a real colour opens on the "other" choice with the colour button enabled.
    // The transparent choice disables that button and is stored as clNone.
    EXPECT_TRUE(f->OtherRB->Checked());
    EXPECT_TRUE(f->BackColorB->Enabled());
    EXPECT_EQ(f->BackColor(), clYellow);
    EXPECT_EQ(f->ConditionE->Text(), "<Value> > 10");
    ClickOn(f->BoldCB);
    ClickOn(f->TransparentRB);
    EXPECT_FALSE(f->BackColorB->Enabled());
    Designer.Answer = "<Value> < 0";
    ClickOn(f->ConditionE->Button());
    H.SaveScreen("/tmp/designer-highlight.png");
    ClickOn(f->OKB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  TfrxHighlight* h = memo->Highlight();
  EXPECT_EQ(h->Color(), clNone);
  EXPECT_EQ(h->Condition(), "<Value> < 0");
  EXPECT_EQ(h->Font()->Name(), "Arial");
  EXPECT_EQ(h->Font()->Size(), 14);
  EXPECT_TRUE(h->Font()->Style().Contains(fsBold));
  // Cancel: the highlight stays.
  H.Then([&] {
    auto* f = Shown<TfrxHighlightEditorForm>();
    ASSERT_NE(f, nullptr);
    // The same form object is shown a second time and has to reflect what OK stored: clNone now
    // selects the transparent choice.
    EXPECT_TRUE(f->TransparentRB->Checked());
    ClickOn(f->ItalicCB);
    ClickOn(f->CancelB);
  });
  EXPECT_EQ(d.ShowModal(), mrCancel);
  EXPECT_FALSE(h->Font()->Style().Contains(fsItalic));
}

TEST_F(ValueDialogsTest, LinesEditorEditsAStringListProperty) {
  auto* memo = new TfrxMemoView(Page);
  memo->SetText("a\r\nb");
  // The memo's own row opens the text editor; a plain lines row opens the lines editor.
  TfrxStringsEditorForm d(nullptr);
  // The form's memo serves as both input and output: it is filled before ShowModal, and the edited
  // lines are read from it after the form has closed.
  d.Memo->Lines()->Assign(memo->Memo());
  H.Then([&] {
    auto* f = Shown<TfrxStringsEditorForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), "字符串清单");
    EXPECT_EQ(f->Memo->Lines()->Count(), 2);
    EXPECT_TRUE(f->Memo->Focused());
    H.Key(VK_END, false, true);
    // A plain Return goes into the memo as a line break, whereas Return with the modifier set
    // closes the form with mrOk.
    H.Key(VK_RETURN);
    H.Type("c");
    H.Key(VK_RETURN, false, true);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  TStrings* lines = d.Memo->Lines();
  // The count is a lower bound and "c" is looked up as the last line, so an extra line between "b"
  // and "c" would still pass.
  ASSERT_GE(lines->Count(), 3);
  EXPECT_EQ(lines->Strings(0), "a");
  EXPECT_EQ(lines->Strings(1), "b");
  EXPECT_EQ(lines->Strings(lines->Count() - 1), "c");
  H.Then([&] { H.Key(VK_ESCAPE); });
  EXPECT_EQ(d.ShowModal(), mrCancel);
}

// The dialog works on its own Image and touches the view when OK is clicked. The first pass
// therefore cancels after swapping the picture and expects the 2000 wide original, and the second
// clears the picture and confirms.
TEST_F(ValueDialogsTest, PictureEditorShowsTheSizeStretchesLargePicturesAndClears) {
  auto* view = new TfrxPictureView(Page);
  TBitmap big;
  big.SetWidth(2000);
  big.SetHeight(30);
  view->Picture()->SetGraphic(&big);
  auto editor = RegisteredComponentEditors()->GetComponentEditor(view, &Designer, nullptr);
  ASSERT_TRUE(editor->HasEditor());
  H.Then([&] {
    auto* f = Shown<TfrxPictureEditorForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->StatusBar->Panels()->Items(0)->Text(), "2000 x 30");
    EXPECT_TRUE(f->Image->Stretch());
    TBitmap small;
    small.SetWidth(20);
    small.SetHeight(10);
    f->Image->Picture()->SetGraphic(&small);
    // The small picture is put into Image directly and not through the load button, so the status
    // text and the stretching have to be refreshed by hand. 2000 x 30 is stretched to fit, 20 x 10
    // is shown at its own size.
    f->UpdateImage();
    EXPECT_EQ(f->StatusBar->Panels()->Items(0)->Text(), "20 x 10");
    EXPECT_FALSE(f->Image->Stretch());
    ClickOn(f->CancelB);
  });
  EXPECT_FALSE(editor->Edit());
  EXPECT_EQ(view->Picture()->Width(), 2000);
  H.Then([&] {
    auto* f = Shown<TfrxPictureEditorForm>();
    ASSERT_NE(f, nullptr);
    ClickOn(f->ClearB);
    EXPECT_EQ(f->StatusBar->Panels()->Items(0)->Text(), frxResString("piEmpty"));
    ClickOn(f->OkB);
  });
  EXPECT_TRUE(editor->Edit());
  // Clearing leaves no graphic at all, which is different from an empty bitmap.
  EXPECT_EQ(view->Picture()->Graphic(), nullptr);
  // The filter is made of pairs, a description and then its masks, all separated by "|". The first
  // pair covers the picture types and the second all files.
  EXPECT_EQ(TfrxPictureEditorForm::PictureFilter(),
            frxResString("ftPictures") + " (*.bmp *.jpg *.ico *.wmf *.emf)|*.bmp;*.jpg;*.ico;*.wmf;*.emf|" +
                frxResString("ftAllFiles") + "|*.*");
}

TEST_F(ValueDialogsTest, PictureEditorLoadsAFileAndReportsOneItCannotRead) {
  TPicture source;
  TBitmap bmp;
  bmp.SetWidth(30);
  bmp.SetHeight(20);
  source.SetGraphic(&bmp);
  source.SaveToFile("/tmp/designer-picture-test.bmp");
  TScriptedDialogService dialogs;
  // The answers are used up in the order they are queued: the first load gets the bitmap written
  // above, the second gets the .txt name, and IDOK closes the message that follows the failed
  // load.
  dialogs.AnswerFile(true, {"/tmp/designer-picture-test.bmp"});
  dialogs.AnswerFile(true, {"/tmp/designer-picture-test.txt"});
  dialogs.Answer(IDOK);
  TfrxPictureEditorForm d(nullptr);
  H.Then([&] {
    auto* f = Shown<TfrxPictureEditorForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->StatusBar->Panels()->Items(0)->Text(), frxResString("piEmpty"));
    ClickOn(f->LoadB);
    EXPECT_EQ(f->StatusBar->Panels()->Items(0)->Text(), "30 x 20");
    ClickOn(f->LoadB);  // no picture file: a message, the picture stays
    EXPECT_EQ(f->StatusBar->Panels()->Items(0)->Text(), "30 x 20");
    ClickOn(f->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(d.Image->Picture()->Width(), 30);
  // An assertion and not an expectation, because index 2 is read below. The three calls are two
  // file dialogs and then the message box.
  ASSERT_EQ(dialogs.Calls().size(), 3u);
  EXPECT_EQ(dialogs.Calls()[0].Kind, TDialogCallKind::FileDialog);
  EXPECT_EQ(dialogs.Calls()[2].Kind, TDialogCallKind::MessageBox);
}

// The colour and style buttons drop their pickers down under them; a pick sets the frame
// and takes the picker away.
TEST_F(ValueDialogsTest, FrameColoursAndLineStyleComeFromThePickersUnderTheButtons) {
  const auto remembered = frxColors();  // "Other..." remembers its pick for the process
  TfrxFrameEditorForm d(nullptr);
  d.Frame()->SetColor(clBlack);
  d.Frame()->SetShadowColor(clBlack);
  // Gives the control inside the open popup, or null when no popup is shown, when it holds
  // anything but one control, or when that control is no selector. The same helper therefore also
  // proves that a picker has gone.
  auto picker = [] {
    auto* popup = Shown<TfrxPopupForm>();
    return popup != nullptr && popup->ControlCount() == 1 ? dynamic_cast<TfrxCustomSelector*>(popup->Controls(0))
                                                          : nullptr;
  };
  H.Then([&] {
    auto* f = Shown<TfrxFrameEditorForm>();
    ASSERT_NE(f, nullptr);
    struct TCase {
      TControl* Button;
      int Row, Column;
      TColor Expected;
      std::function<TColor()> Got;
    } cases[] = {
        {f->FrameColorB, 1, 3, 0x0000FF, [&] { return f->Frame()->Color(); }},
        {f->ShadowColorB, 3, 7, 0xCC98FF, [&] { return f->Frame()->ShadowColor(); }},
        {f->FrameColorB, 0, 0, clNone, [&] { return f->Frame()->Color(); }},
    };
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Button->Name());
      ClickOn(c.Button);
      auto* colours = dynamic_cast<TfrxColorSelector*>(picker());
      ASSERT_NE(colours, nullptr) << "the colour grid drops down, no colour dialog";
      // The popup has to start two pixels below the lower edge of the button that opened it.
      EXPECT_EQ(colours->PopupForm()->Top(), c.Button->ClientToScreen({0, c.Button->Height() + 2}).Y);
      if (c.Button == f->FrameColorB && c.Row == 1) H.SaveScreen("/tmp/designer-frame-colours.png");
      // The reference is taken before the click because the pick destroys the popup and the
      // selector in it; colours must not be used after that.
      TObjectRef popup(colours->PopupForm());
      // Cells are 18 pixels apart after a margin of 8, and 6 more lands inside the cell. Row 1,
      // column 3 gives x = 8 + 54 + 6 = 68 and y = 8 + 18 + 6 = 32.
      H.Click(colours->ClientToScreen({8 + 18 * c.Column + 6, 8 + 18 * c.Row + 6}));
      H.RunUntilIdle();
      EXPECT_EQ(c.Got(), c.Expected);
      EXPECT_FALSE(popup.Alive()) << "the picker went with the pick";
    }
    // The style button: the line samples, one row per style.
    ClickOn(f->FrameStyleB);
    auto* lines = dynamic_cast<TfrxLineSelector*>(picker());
    ASSERT_NE(lines, nullptr) << "the line samples drop down, no menu of style names";
    H.SaveScreen("/tmp/designer-frame-lines.png");
    // The samples are 16 pixels high and follow the order of the style enumeration, so the numeric
    // value of fsDashDot is also its row. Reordering the enumeration or the samples would break
    // this click.
    H.Click(lines->ClientToScreen({40, 16 * fsDashDot + 12}));
    H.RunUntilIdle();
    EXPECT_EQ(f->Frame()->Style(), fsDashDot);
    EXPECT_EQ(picker(), nullptr);
    // "Other..." opens the full colour dialog: one step to the right of the current
    // colour, then Enter.
    H.Then([&] {
      // The colour dialog is found by its caption among the visible forms. This step is queued
      // before the click on "Other...", as that click does not return until the dialog has closed.
      TForm* dialog = nullptr;
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Visible() && Screen->Forms(i)->Caption() == "颜色") dialog = Screen->Forms(i);
      ASSERT_NE(dialog, nullptr);
      H.Key(VK_RIGHT);
      H.Key(VK_RETURN);
    });
    ClickOn(f->ShadowColorB);
    auto* other = dynamic_cast<TfrxColorSelector*>(picker());
    ASSERT_NE(other, nullptr);
    // By the cell formula a row 5 would begin at y = 8 + 18 * 5 = 98, so 105 falls just below rows
    // 0 to 4, where "Other..." is.
    H.Click(other->ClientToScreen({other->Width() / 2, 105}));
    H.RunUntilIdle();
    // 0xCC98FF is the shadow colour picked in the second case above. The test asks for a change
    // and not for a certain colour, which would depend on the layout of the dialog.
    EXPECT_NE(f->Frame()->ShadowColor(), 0xCC98FF);
    EXPECT_EQ(f->Frame()->Color(), clNone) << "the frame's shadow colour only";
    ClickOn(f->OkB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(d.Frame()->Style(), fsDashDot);
  EXPECT_EQ(d.Frame()->Color(), clNone);
  // Puts the shared colour list back so that later tests in the process do not see the extra
  // colour.
  frxColors() = remembered;
}
