// In-place editing of the database table view: a user types into a cell, confirms or
// cancels, and the data set row follows.
#include <functional>
#include <memory>

#include "GridFixture.h"
#include "suite/editors/cxMaskEdit.h"
#include "platform/rtl/Exceptions.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/editors-extra/cxMRUEdit.h"

namespace {

using gridtest::GridFixture;

class EditingTest : public GridFixture {
protected:
  void SetUp() override {
    MakeGrid(8);
    View->OptionsData()->Editing = true;
  }
  TcxGridEditingController* EC() const { return View->Controller()->EditingController(); }
  // The Name column as a text editor whose validation refuses a text with a "!".
  TcxGridColumn* NameRefusingExclamationMarks() {
    TcxGridColumn* Name = View->Columns(1);
    Name->SetPropertiesClassName("TcxTextEditProperties");
    Name->Properties()->OnValidate = [](TObject*, Variant& AValue, String& AErrorText, bool& AError) {
      if (VarToStr(AValue).find('!') != String::npos) {
        AError = true;
        AErrorText = "No exclamation marks";
      }
    };
    return Name;
  }
  void ClickCell(int ARowIndex, int AColumn) {
    TcxCustomGridRowViewInfo* Row = RowOf(ARowIndex);
    ASSERT_NE(Row, nullptr);
    H.Advance(1000);  // not the second half of a double click
    H.Click(CenterOf(Row->Cells(AColumn)->Bounds));
    H.RunUntilIdle();
  }
  void Key(Word AKey, bool AShift = false) {
    H.Key(AKey, AShift);
    H.RunUntilIdle();
  }
  void Type(const String& AText) {
    H.Type(AText);
    H.RunUntilIdle();
  }
  // The Name of a tour as the data set holds it once no edit is pending: the row is posted.
  String PostedName(int AId) {
    EXPECT_EQ(Query->State(), dsBrowse);
    EXPECT_FALSE(View->DataController()->IsEditing());
    return CellText(AId - 1, 1);
  }
  String EditorText() const { return static_cast<TcxCustomTextEdit*>(EC()->Edit())->Text(); }
};

// A cell laid out again on its own while it is edited takes its editor with it: the editor is
// in its new place when the grid is next painted. Another cell of the row moving leaves the
// editor where it is.
TEST_F(EditingTest, TheEditorFollowsItsCellWhenTheCellIsLaidOutAgain) {
  ClickCell(1, 1);
  Type("Lijiang");
  ASSERT_TRUE(EC()->IsEditing());
  TcxCustomEdit* Edit = EC()->Edit();
  ASSERT_NE(Edit, nullptr);
  const TRect Before = Edit->BoundsRect();
  struct Case {
    const char* What;
    int Column;
    int Shift;
    int EditorMoves;
  };
  const Case Cases[] = {{"another cell of the row", 2, 9, 0}, {"the edited cell", 1, 7, 7}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TcxGridTableDataCellViewInfo* Cell = RowOf(1)->Cells(C.Column);
    ASSERT_NE(Cell, nullptr);
    const TRect B = Cell->Bounds;
    Cell->Calculate(B.Left + C.Shift, B.Top, B.Width() - C.Shift, B.Height());
    Site()->Invalidate();
    H.RunUntilIdle();
    ASSERT_EQ(EC()->Edit(), Edit);
    EXPECT_EQ(Edit->Left(), Before.Left + C.EditorMoves);
    EXPECT_EQ(Edit->Top(), Before.Top);
    EXPECT_EQ(Edit->Left() + Edit->Width(), Before.Right);
  }
  EXPECT_EQ(EditorText(), "Lijiang");
}

TEST_F(EditingTest, TypingIntoACellOpensTheEditorOverItAndEnterAndMovingOnPostTheRow) {
  ClickCell(1, 1);
  ASSERT_EQ(View->Controller()->FocusedItem(), View->Columns(1));
  Type("Lijiang");
  ASSERT_TRUE(EC()->IsEditing());
  TcxCustomEdit* Edit = EC()->Edit();
  ASSERT_NE(Edit, nullptr);
  EXPECT_EQ(EC()->EditingItem(), View->Columns(1));
  EXPECT_EQ(Edit->Parent(), Site());
  EXPECT_TRUE(Edit->Visible());
  EXPECT_TRUE(Edit->Focused());
  // The editor lies inside the focused cell.
  TRect Cell = RowOf(1)->Cells(1)->Bounds;
  EXPECT_GE(Edit->Left(), Cell.Left);
  EXPECT_GE(Edit->Top(), Cell.Top);
  EXPECT_LE(Edit->Left() + Edit->Width(), Cell.Right);
  EXPECT_LE(Edit->Top() + Edit->Height(), Cell.Bottom);
  // The first character replaced the cell's text rather than being appended to it.
  EXPECT_EQ(EditorText(), "Lijiang");
  SavePng("editing-typing");
  Key(VK_RETURN);
  EXPECT_FALSE(EC()->IsEditing());
  EXPECT_EQ(Edit->Parent(), nullptr);  // given back, not freed: the edit list keeps it
  EXPECT_TRUE(Site()->Focused());
  EXPECT_TRUE(View->DataController()->IsEditing());  // the record now carries the value
  EXPECT_EQ(CellText(1, 1), "Lijiang");
  EXPECT_EQ(Query->State(), dsEdit);  // not posted yet
  Key(VK_DOWN);
  EXPECT_FALSE(View->DataController()->IsEditing());
  EXPECT_EQ(PostedName(2), "Lijiang");
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  // Enter and F2 open the editor with the cell's value, all of it selected.
  for (Word K : {Word(VK_RETURN), Word(VK_F2)}) {
    Key(K);
    ASSERT_TRUE(EC()->IsEditing()) << K;
    EXPECT_EQ(EditorText(), "Tour 3");
    EXPECT_EQ(static_cast<TcxCustomTextEdit*>(EC()->Edit())->GetSelLength(), 6);
    Key(VK_ESCAPE);
    EXPECT_FALSE(EC()->IsEditing());
  }
  EXPECT_EQ(PostedName(3), "Tour 3");
}

// The client area the in-place editor may cover ends above the footer (and the filter box
// below it): the editor of a cell cut off there, in a row taller than the rows' room, stops
// at the rows' bottom instead of covering the footer.
TEST_F(EditingTest, AnEditorOfACellCutOffByTheFooterStopsAboveIt) {
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetDataRowHeight(400);
  Site()->SetFocus();
  View->ViewData()->Records(0)->SetFocused(true);
  View->Columns(1)->SetFocused(true);
  H.RunUntilIdle();
  const TRect Footer = Info()->FooterViewInfo()->Bounds;
  ASSERT_GT(RowOf(0)->Bounds.Bottom, Footer.Top);  // the row goes on below the footer's top
  EXPECT_EQ(Info()->ClientBounds().Bottom, Footer.Top);
  Key(VK_F2);
  ASSERT_TRUE(EC()->IsEditing());
  TcxCustomEdit* Edit = EC()->Edit();
  EXPECT_TRUE(Edit->Visible());
  EXPECT_LT(Edit->Top(), Footer.Top);
  EXPECT_LE(Edit->Top() + Edit->Height(), Footer.Top);
  Key(VK_ESCAPE);
}

TEST_F(EditingTest, EscDiscardsTheEditorFirstAndTheRecordEditNext) {
  ClickCell(0, 1);
  Type("Dali");
  ASSERT_TRUE(EC()->IsEditing());
  // A modified editor: Esc only drops what was typed into it.
  Key(VK_ESCAPE);
  EXPECT_FALSE(EC()->IsEditing());
  EXPECT_EQ(CellText(0, 1), "Tour 1");
  // A value accepted into the record, then an unmodified editor: Esc closes it and
  // cancels the record edit.
  Type("Dali");
  Key(VK_RETURN);
  ASSERT_TRUE(View->DataController()->IsEditing());
  Key(VK_F2);
  ASSERT_TRUE(EC()->IsEditing());
  EXPECT_EQ(EditorText(), "Dali");
  Key(VK_ESCAPE);
  EXPECT_FALSE(EC()->IsEditing());
  EXPECT_FALSE(View->DataController()->IsEditing());
  EXPECT_EQ(CellText(0, 1), "Tour 1");
  EXPECT_EQ(PostedName(1), "Tour 1");
}

// Enter and Esc close the editor whatever modifier is held with them: Enter keeps what was
// typed (in the record), Esc drops it.
TEST_F(EditingTest, EnterAndEscCloseTheEditorWhateverModifierIsHeld) {
  struct Case {
    const char* Name;
    Word Key;
    bool Shift, Ctrl, Alt;
    const char* RecordHolds;
  } Cases[] = {{"Enter", VK_RETURN, false, false, false, "Dali"},
               {"Shift+Enter", VK_RETURN, true, false, false, "Dali"},
               {"Ctrl+Enter", VK_RETURN, false, true, false, "Dali"},
               {"Alt+Enter", VK_RETURN, false, false, true, "Dali"},
               {"Esc", VK_ESCAPE, false, false, false, "Tour 1"},
               {"Shift+Esc", VK_ESCAPE, true, false, false, "Tour 1"},
               {"Ctrl+Esc", VK_ESCAPE, false, true, false, "Tour 1"},
               {"Alt+Esc", VK_ESCAPE, false, false, true, "Tour 1"}};
  ClickCell(0, 1);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Type("Dali");
    ASSERT_TRUE(EC()->IsEditing());
    H.Key(C.Key, C.Shift, C.Ctrl, C.Alt);
    H.RunUntilIdle();
    EXPECT_FALSE(EC()->IsEditing());
    EXPECT_EQ(CellText(0, 1), C.RecordHolds);
    // Back to the stored row for the next case: the unmodified editor's Esc is the record's.
    if (View->DataController()->IsEditing()) Key(VK_ESCAPE);
    ASSERT_FALSE(EC()->IsEditing());
    ASSERT_EQ(PostedName(1), "Tour 1");
  }
}

// The editor's run-time data (a most-recently-used list) goes back to the properties the
// record's cell was edited with, which the column's OnGetProperties chose for that record,
// not to the column's own.
TEST_F(EditingTest, WhatTheEditorLearnedGoesToThePropertiesOfTheRecordsCell) {
  TcxGridColumn* Name = View->Columns(1);
  Name->SetPropertiesClassName("TcxMRUEditProperties");
  auto* Own = dynamic_cast<TcxMRUEditProperties*>(Name->Properties());
  ASSERT_NE(Own, nullptr);
  std::unique_ptr<TcxCustomEditProperties> First =
      TcxCustomEditProperties::Create(TcxMRUEditProperties::StaticClass(), nullptr);
  auto* FirstMru = static_cast<TcxMRUEditProperties*>(First.get());
  Name->OnGetProperties = [&](TcxCustomGridTableItem*, TcxCustomGridRecord* ARecord,
                              TcxCustomEditProperties*& AProperties) {
    if (ARecord && ARecord->Index() == 0) AProperties = First.get();
  };
  View->LayoutChanged();
  H.RunUntilIdle();
  ClickCell(0, 1);
  Type("Dali");
  ASSERT_TRUE(EC()->IsEditing());
  ASSERT_EQ(EC()->EditingProperties(), First.get());
  Key(VK_RETURN);
  ASSERT_FALSE(EC()->IsEditing());
  EXPECT_EQ(FirstMru->LookupItems()->IndexOf("Dali"), 0);
  EXPECT_EQ(Own->LookupItems()->IndexOf("Dali"), -1);
  // Another record's cell is edited with the column's own properties, which learn its text.
  Key(VK_DOWN);
  Type("Lijiang");
  Key(VK_RETURN);
  EXPECT_EQ(Own->LookupItems()->IndexOf("Lijiang"), 0);
  EXPECT_EQ(FirstMru->LookupItems()->IndexOf("Lijiang"), -1);
  Key(VK_ESCAPE);
  Name->OnGetProperties = nullptr;
}

TEST_F(EditingTest, TheInputMethodsKeyOpensTheEditorAndGoesOnIntoIt) {
  // Chinese is typed through an input method: its key (229) comes before what it composes,
  // which must find the cell's editor open. Ctrl+Enter opens nothing; Shift+Enter does.
  ClickCell(2, 1);
  EC()->HideEdit(false);  // the click opened it
  struct Case {
    const char* Name;
    Word Key;
    TShiftState Shift;
    bool Opens, Consumed;
  } Cases[] = {{"input method", VK_PROCESSKEY, {}, true, false},
               {"input method with Ctrl", VK_PROCESSKEY, {ssCtrl}, false, false},
               {"Shift+Enter", VK_RETURN, {ssShift}, true, true},
               {"Ctrl+Enter", VK_RETURN, {ssCtrl}, false, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_FALSE(EC()->IsEditing());
    Word K = C.Key;
    View->Controller()->KeyDown(K, C.Shift);
    EXPECT_EQ(EC()->IsEditing(), C.Opens);
    if (C.Opens) {
      EXPECT_EQ(EC()->EditingItem(), View->Columns(1));
      EXPECT_EQ(K == 0, C.Consumed);
    }
    EC()->HideEdit(false);
  }
}

TEST_F(EditingTest, SwitchingTheViewsEditingOffEndsTheEditorKeepingWhatWasTyped) {
  ClickCell(1, 1);
  Type("Dali");
  ASSERT_TRUE(EC()->IsEditing());
  View->OptionsData()->SetEditing(false);
  EXPECT_FALSE(View->OptionsData()->Editing);
  EXPECT_FALSE(EC()->IsEditing());
  EXPECT_EQ(CellText(1, 1), "Dali");
  // Nothing opens the editor any more.
  Key(VK_F2);
  EXPECT_FALSE(EC()->IsEditing());
}

TEST_F(EditingTest, TheViewHearsOfTheEditorsChangesWithTheItemEdited) {
  std::vector<std::pair<String, TcxCustomGridTableItem*>> Heard;
  TcxGridCustomTableItemEvent Changed = [&](TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem) {
    EXPECT_EQ(Sender, View);
    Heard.push_back({"text", AItem});
  };
  View->OnEditChanged = Changed;
  View->OnEditValueChanged = [&](TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem) {
    EXPECT_EQ(Sender, View);
    Heard.push_back({"value", AItem});
  };
  ClickCell(0, 2);
  Type("ab");
  ASSERT_TRUE(EC()->IsEditing());
  // One text change for each character typed, each for the column being edited.
  int Texts = 0;
  for (auto& [Kind, Item] : Heard) {
    EXPECT_EQ(Item, View->Columns(2)) << Kind;
    if (Kind == "text") ++Texts;
  }
  EXPECT_EQ(Texts, 2);
  Key(VK_RETURN);
  EXPECT_TRUE(std::any_of(Heard.begin(), Heard.end(), [](auto& E) { return E.first == "value"; }));
  View->OnEditChanged = nullptr;
  View->OnEditValueChanged = nullptr;
}

TEST_F(EditingTest, MovingToAnotherCellOrRecordWritesTheEditorsValueFirst) {
  ClickCell(2, 1);
  Type("Kunming");
  // Down leaves the editor to the controller: the value goes to the record it was typed
  // for, which is posted before the focus moves.
  Key(VK_DOWN);
  EXPECT_FALSE(EC()->IsEditing());
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 3);
  EXPECT_EQ(PostedName(3), "Kunming");
  EXPECT_EQ(PostedName(4), "Tour 4");
  // A click on another cell of the record ends the edit with the value kept and edits
  // the cell clicked.
  Type("Harbin");
  ClickCell(3, 2);
  EXPECT_EQ(EC()->EditingItem(), View->Columns(2));
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(2));
  EXPECT_EQ(CellText(3, 1), "Harbin");
}

// Editing another item of the record, by its Editing or by ShowEdit, closes the open
// editor with what was typed written to the record before the other item's editor opens.
// A value that fails its check (the editor's validation, or the field refusing it) stops
// the switch with its error raised to the caller: the open editor keeps its text and the
// keyboard, the record keeps its value, and the other item is not edited.
TEST_F(EditingTest, EditingAnotherItemWritesWhatWasTypedOrStaysWhereTheValueFails) {
  NameRefusingExclamationMarks();
  struct Case {
    const char* Name;
    bool ByShowEdit;  // else by the item's Editing
    int From, To;     // the columns edited first and next
    const char* Typed;
    const char* Error;  // the error raised; none: the value passes
  };
  const Case Cases[] = {
      {"Editing, a value that passes", false, 1, 2, "Kunming", nullptr},
      {"ShowEdit, a value that passes", true, 1, 2, "Kunming", nullptr},
      {"Editing, a value the validation handler refuses", false, 1, 2, "Wow!", "No exclamation marks"},
      {"ShowEdit, a value the validation handler refuses", true, 1, 2, "Wow!", "No exclamation marks"},
      {"Editing, no number in the price column", false, 3, 2, "1e", "not a valid floating point value"},
      {"ShowEdit, no number in the price column", true, 3, 1, "1e", "not a valid floating point value"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TcxGridColumn* From = View->Columns(C.From);
    TcxGridColumn* To = View->Columns(C.To);
    const String Before = CellText(2, C.From);
    const String ToValue = CellText(2, C.To);
    ClickCell(2, C.From);
    Type(C.Typed);
    ASSERT_EQ(EC()->EditingItem(), From);
    ASSERT_EQ(EditorText(), C.Typed);
    TScriptedDialogService Dialogs;
    bool Stopped = false;
    String Raised;
    try {
      if (C.ByShowEdit)
        EC()->ShowEdit(To);
      else
        To->SetEditing(true);
    } catch (const Exception& E) {
      Stopped = true;
      Raised = E.Message();
    }
    H.RunUntilIdle();
    // The caller hears of a refused value (the application shows it); the grid asks nothing.
    EXPECT_TRUE(Dialogs.Calls().empty());
    if (!C.Error) {
      EXPECT_FALSE(Stopped) << Raised;
      EXPECT_EQ(EC()->EditingItem(), To);
      EXPECT_TRUE(To->Editing());
      EXPECT_FALSE(From->Editing());
      EXPECT_EQ(View->Controller()->FocusedItem(), To);
      ASSERT_NE(EC()->Edit(), nullptr);
      EXPECT_TRUE(EC()->Edit()->Focused());
      EXPECT_EQ(EditorText(), ToValue);
      // The record holds what was typed, still being edited.
      EXPECT_EQ(CellText(2, C.From), C.Typed);
      EXPECT_TRUE(View->DataController()->IsEditing());
    } else {
      EXPECT_TRUE(Stopped);
      EXPECT_NE(Raised.find(C.Error), String::npos) << Raised;
      EXPECT_EQ(EC()->EditingItem(), From);
      EXPECT_TRUE(From->Editing());
      EXPECT_FALSE(To->Editing());
      EXPECT_EQ(View->Controller()->FocusedItem(), From);
      ASSERT_NE(EC()->Edit(), nullptr);
      EXPECT_TRUE(EC()->Edit()->Focused());
      EXPECT_EQ(EditorText(), C.Typed);
      EXPECT_EQ(CellText(2, C.From), Before);
    }
    // No edit left for the next case.
    for (int I = 0; I < 3 && (EC()->IsEditing() || View->DataController()->IsEditing()); ++I) Key(VK_ESCAPE);
    ASSERT_FALSE(EC()->IsEditing());
    ASSERT_FALSE(View->DataController()->IsEditing());
    ASSERT_EQ(CellText(2, C.From), Before);
  }
}

TEST_F(EditingTest, GoToNextCellOnEnterOpensTheEditorOnTheNextCell) {
  View->OptionsBehavior()->GoToNextCellOnEnter = true;
  View->OptionsBehavior()->FocusCellOnCycle = true;
  ClickCell(0, 1);
  Type("Xining");
  Key(VK_RETURN);
  ASSERT_TRUE(EC()->IsEditing());
  EXPECT_EQ(EC()->EditingItem(), View->Columns(2));
  EXPECT_EQ(EditorText(), CellText(0, 2));
  EXPECT_EQ(CellText(0, 1), "Xining");
  // Past the last column, cycling: the first cell of the next record, the previous one posted.
  Key(VK_RETURN);
  Key(VK_RETURN);
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 1);
  EXPECT_EQ(EC()->EditingItem(), View->Columns(0));
  EXPECT_EQ(PostedName(1), "Xining");
}

TEST_F(EditingTest, AClickOnTheFocusedCellEditsAtOnceOrAfterTheDoubleClickTime) {
  // With ImmediateEditor the first click on a cell edits it, when the button comes up.
  H.Advance(1000);
  const TPoint Cell = CenterOf(RowOf(1)->Cells(1)->Bounds);
  H.Press(Cell);
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 1);
  EXPECT_FALSE(EC()->IsEditing());
  H.Release(Cell);
  H.RunUntilIdle();
  EXPECT_EQ(EC()->EditingItem(), View->Columns(1));
  Key(VK_ESCAPE);
  // So does a click on another cell of the focused record.
  ClickCell(1, 2);
  EXPECT_EQ(EC()->EditingItem(), View->Columns(2));
  Key(VK_ESCAPE);
  View->OptionsBehavior()->ImmediateEditor = false;
  // Without it the first click on a cell only focuses it, on a focused record or not.
  for (auto [Row, Column] : {std::pair{1, 1}, std::pair{3, 1}}) {
    ClickCell(Row, Column);
    EXPECT_FALSE(EC()->IsEditing());
    EXPECT_FALSE(EC()->IsClickTimerRunning());
    H.Advance(GetDoubleClickTime() + 50);
    H.RunUntilIdle();
    EXPECT_FALSE(EC()->IsEditing());
  }
  // The next click on the focused cell edits once the double-click time has passed.
  ClickCell(3, 1);
  EXPECT_FALSE(EC()->IsEditing());
  EXPECT_TRUE(EC()->IsClickTimerRunning());
  H.Advance(GetDoubleClickTime() + 50);
  H.RunUntilIdle();
  EXPECT_EQ(EC()->EditingItem(), View->Columns(1));
  Key(VK_ESCAPE);
  // A press elsewhere in time drops the delayed edit.
  ClickCell(3, 1);
  ASSERT_TRUE(EC()->IsClickTimerRunning());
  H.Press(CenterOf(RowOf(3)->Cells(2)->Bounds));
  H.RunUntilIdle();
  EXPECT_FALSE(EC()->IsClickTimerRunning());
  H.Release(CenterOf(RowOf(3)->Cells(2)->Bounds));
  H.RunUntilIdle();
  H.Advance(GetDoubleClickTime() + 50);
  H.RunUntilIdle();
  EXPECT_FALSE(EC()->IsEditing());
  // A double click does not start editing through the timer.
  H.Advance(1000);
  H.DoubleClick(CenterOf(RowOf(3)->Cells(2)->Bounds));
  H.RunUntilIdle();
  H.Advance(GetDoubleClickTime() + 50);
  H.RunUntilIdle();
  EXPECT_FALSE(EC()->IsEditing());
  // Neither does a click with Ctrl on the focused cell, with or without ImmediateEditor.
  for (bool Immediate : {false, true}) {
    View->OptionsBehavior()->ImmediateEditor = Immediate;
    H.Advance(1000);
    H.KeyDown(VK_CONTROL);
    H.Click(CenterOf(RowOf(3)->Cells(2)->Bounds));
    H.KeyUp(VK_CONTROL);
    H.RunUntilIdle();
    H.Advance(GetDoubleClickTime() + 50);
    H.RunUntilIdle();
    EXPECT_FALSE(EC()->IsEditing());
  }
}

TEST_F(EditingTest, AClickTheViewsHandlerTakesOpensNoEditor) {
  bool Take = true;
  int Clicks = 0;
  View->OnCellClick = [&](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo*, TMouseButton, TShiftState,
                          bool& AHandled) {
    ++Clicks;
    AHandled = Take;
  };
  for (bool ImmediateEditor : {true, false}) {
    SCOPED_TRACE(ImmediateEditor ? "at once" : "after the double-click time");
    View->OptionsBehavior()->ImmediateEditor = ImmediateEditor;
    Take = true;
    ClickCell(2, 1);
    ClickCell(2, 1);  // the focused cell of the focused record
    H.Advance(GetDoubleClickTime() + 50);
    H.RunUntilIdle();
    EXPECT_FALSE(EC()->IsEditing());
    EXPECT_FALSE(EC()->IsClickTimerRunning());
    // Left to the grid, the same click edits.
    Take = false;
    ClickCell(2, 1);
    H.Advance(GetDoubleClickTime() + 50);
    H.RunUntilIdle();
    EXPECT_TRUE(EC()->IsEditing());
    Key(VK_ESCAPE);
  }
  EXPECT_EQ(Clicks, 6);
}

TEST_F(EditingTest, AColumnThatMayNoLongerBeFocusedOrEditedGivesUpTheFocusAndItsEditor) {
  ClickCell(1, 1);
  Type("Dali");
  ASSERT_TRUE(EC()->IsEditing());
  // Editing switched off closes the editor; the value typed is not kept.
  View->Columns(1)->Options().SetEditing(false);
  EXPECT_FALSE(EC()->IsEditing());
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(1));
  // Focusing switched off hands the focus on to the next column.
  View->Columns(1)->Options().SetFocusing(false);
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(2));
  // A hidden focused column does the same, from the last column round to the first.
  View->Columns(3)->SetFocused(true);
  View->Columns(3)->SetVisible(false);
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(0));
  // With no other column to take it, no column is focused; the next column shown takes it.
  View->Columns(2)->Options().SetFocusing(false);
  View->Columns(0)->SetVisible(false);
  EXPECT_EQ(View->Controller()->FocusedItem(), nullptr);
  View->Columns(3)->SetVisible(true);
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(3));
}

TEST_F(EditingTest, EditingIsRefusedWhereTheOptionsOrTheApplicationSaySo) {
  struct Case {
    const char* Name;
    std::function<void()> Refuse;
  };
  const Case Cases[] = {
      {"view OptionsData.Editing", [&] { View->OptionsData()->Editing = false; }},
      {"column Options.Editing", [&] { View->Columns(1)->Options().Editing = false; }},
      {"OnEditing", [&] { View->OnEditing = [](TcxCustomGridTableView*, TcxCustomGridTableItem*, bool& A) { A = false; }; }},
  };
  ClickCell(0, 1);
  for (const Case& C : Cases) {
    View->OptionsData()->Editing = true;
    View->Columns(1)->Options().Editing = true;
    View->OnEditing = nullptr;
    C.Refuse();
    Key(VK_RETURN);
    EXPECT_FALSE(EC()->IsEditing()) << C.Name;
    EXPECT_FALSE(View->Columns(1)->Editing()) << C.Name;
    Type("x");
    EXPECT_FALSE(EC()->IsEditing()) << C.Name;
    EXPECT_EQ(CellText(0, 1), "Tour 1") << C.Name;
  }
  View->OnEditing = nullptr;
  View->Columns(1)->Options().Editing = true;
  View->OptionsData()->Editing = true;
  TcxCustomEdit* Seen = nullptr;
  View->OnInitEdit = [&](TcxCustomGridTableView*, TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit) {
    EXPECT_EQ(AItem, View->Columns(1));
    Seen = AEdit;
  };
  View->Columns(1)->SetEditing(true);
  EXPECT_TRUE(View->Columns(1)->Editing());
  EXPECT_EQ(Seen, EC()->Edit());
  View->Columns(1)->SetEditing(false);
  EXPECT_FALSE(EC()->IsEditing());
}

TEST_F(EditingTest, TheEditorKindComesFromTheRepositoryItemTheOwnPropertiesOrTheFieldType) {
  TcxGridColumn* Name = View->Columns(1);
  // No editor named: the field type's registered default (the mask editor), shared by the
  // text columns.
  TcxCustomEditProperties* Default = Name->GetProperties();
  ASSERT_NE(Default, nullptr);
  EXPECT_EQ(Default->ClassType(), TcxMaskEditProperties::StaticClass());
  EXPECT_EQ(View->Columns(2)->GetProperties(), Default);
  EXPECT_EQ(Name->Properties(), nullptr);
  Name->SetPropertiesClassName("TcxSpinEditProperties");
  ASSERT_NE(Name->Properties(), nullptr);
  EXPECT_EQ(Name->PropertiesClassName(), "TcxSpinEditProperties");
  EXPECT_EQ(Name->GetProperties(), Name->Properties());
  Name->SetPropertiesClassName("NoSuchProperties");
  EXPECT_EQ(Name->Properties(), nullptr);
  Name->SetPropertiesClassName("TcxTextEditProperties");
  static_cast<TcxTextEditProperties*>(Name->Properties())->SetCharCase(ecUpperCase);
  ClickCell(0, 1);
  Type("abc");
  EXPECT_EQ(EditorText(), "ABC");  // the editor took the column's own settings
  // Changing the editor kind of the edited column ends editing first.
  Name->SetPropertiesClassName("TcxSpinEditProperties");
  EXPECT_FALSE(EC()->IsEditing());
  EXPECT_EQ(EC()->EditList()->Count(), 0);
  // A repository item wins over the own properties; removing it falls back to them.
  auto* Item = new TcxEditRepositoryItem(nullptr);
  Item->AfterConstruction();
  Name->SetRepositoryItem(Item);
  EXPECT_EQ(Name->GetProperties(), Item->Properties());
  delete Item;
  EXPECT_EQ(Name->RepositoryItem(), nullptr);
  EXPECT_EQ(Name->GetProperties(), Name->Properties());
}

}  // namespace

namespace {

class BestFitTest : public gridtest::GridFixture {
protected:
  void SetUp() override { MakeGrid(8); }
  int TextWidth(const String& AText) {
    TcxViewParams P;
    View->Columns(1)->GetCellParams(nullptr, P);
    TcxCanvas* Canvas = cxEditMeasureCanvas();
    if (P.Font) Canvas->SetFont(P.Font);
    return Canvas->TextWidth(AText);
  }
  void Rename(int AId, const String& AName) {
    Query->Locate("Id", Variant(AId), {});
    Query->Edit();
    Query->FieldByName("Name")->SetAsString(AName);
    Query->Post();
    H.RunUntilIdle();
  }
};

TEST_F(BestFitTest, TheWidthFollowsTheWidestValueInRange) {
  TcxGridColumn* Name = View->Columns(1);
  // The values' part of the fit; the column adds its grid line and its header.
  auto ValuesFit = [&] { return Name->TcxCustomGridTableItem::CalculateBestFitWidth(); };
  int Fit = ValuesFit();
  EXPECT_GT(Fit, TextWidth("Tour 8") + 2);
  EXPECT_LT(Fit, 100);
  // A longer name widens the fit by exactly the extra text width.
  const String Long = "Grand tour of the Silk Road";
  Rename(8, Long);
  EXPECT_EQ(ValuesFit(), Fit + TextWidth(Long) - TextWidth("Tour 8"));
  // Only the records in range count.
  View->OptionsBehavior()->SetBestFitMaxRecordCount(3);
  EXPECT_EQ(ValuesFit(), Fit);
  View->OptionsBehavior()->SetBestFitMaxRecordCount(0);
  Name->ApplyBestFit();
  H.RunUntilIdle();
  // The cells' right grid line (GridLines glBoth) comes on top of the widest value.
  EXPECT_EQ(Name->Width(), Fit + TextWidth(Long) - TextWidth("Tour 8") + 1);
  EXPECT_EQ(RowOf(0)->Cells(1)->Bounds.Width(), Name->Width());
}

// The fit of a column whose editor has a button makes room for it only where the cells show
// it: not with the view's ShowEditButtons at gsebNever (its default), nor for a column that
// never shows its buttons.
TEST_F(BestFitTest, AnEditorsButtonCountsOnlyWhereTheCellsShowIt) {
  TcxGridColumn* Name = View->Columns(1);
  Name->SetPropertiesClassName("TcxComboBoxProperties");
  ASSERT_NE(Name->Properties(), nullptr);
  auto ValuesFit = [&] { return Name->TcxCustomGridTableItem::CalculateBestFitWidth(); };
  const int Hidden = ValuesFit();
  View->OptionsView()->SetShowEditButtons(gsebAlways);
  EXPECT_GT(ValuesFit(), Hidden);
  Name->Options().SetShowEditButtons(isebNever);
  EXPECT_EQ(ValuesFit(), Hidden);
}

// Only records with cells are measured: the rows of closed groups stand for their group's
// value, not for the names of the records inside them.
TEST_F(BestFitTest, RowsWithoutCellsAreNotMeasured) {
  TcxGridColumn* Name = View->Columns(1);
  auto ValuesFit = [&] { return Name->TcxCustomGridTableItem::CalculateBestFitWidth(); };
  const int Open = ValuesFit();
  Rename(8, "Grand tour of the Silk Road");
  const int Wide = ValuesFit();
  ASSERT_GT(Wide, Open);
  View->Columns(2)->SetGroupIndex(0);
  View->ViewData()->CollapseAll();
  H.RunUntilIdle();
  ASSERT_GT(View->ViewData()->RecordCount(), 0);
  for (int I = 0; I < View->ViewData()->RecordCount(); ++I) ASSERT_FALSE(View->ViewData()->Records(I)->HasCells());
  // Nothing but the editor's own part is left to fit.
  EXPECT_LT(ValuesFit(), TextWidth("Tour 1"));
  View->ViewData()->ExpandAll();
  H.RunUntilIdle();
  EXPECT_EQ(ValuesFit(), Wide);
}

}  // namespace

#include "suite/grid/cxGridBandedTableView.h"

namespace {

// Best fit asked of an item (as a band fits its columns, or a script through the view's
// items) is the column's own: the header caption counts, and under auto width the fitted
// width is the one shown. Each kind of view is asked the same through either type.
class ItemBestFitTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(50, 50, 650, 400));
  std::unique_ptr<TcxGridTableView> View;
  TcxGridLevel* Level = nullptr;

  template <class TView>
  void Build() {
    auto [Grid, L, V] = gridtest::PlaceGrid<TView>(Form.get(), 10, 10, 580, 320);
    (void)Grid;
    View.reset(V);
    Level = L;
    if constexpr (std::is_same_v<TView, TcxGridBandedTableView>) V->Bands()->Add();
    for (const char* Caption : {"A", "B", "C"}) {
      auto* Column = V->CreateColumn();
      Column->SetCaption(Caption);
      Column->SetWidth(60);
      if constexpr (std::is_same_v<TView, TcxGridBandedTableView>) Column->Position()->SetBandIndex(0);
    }
    static const char* const Values[][3] = {{"1", "2", "3"}, {"4", "5", "6"}};
    gridtest::SetTextRecords(V->DataController(), Values);
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    View.reset();
    delete Level;
  }
  int ShownWidth(TcxGridColumn* AColumn) {
    TcxGridColumnHeaderViewInfo* Header = View->ViewInfo()->HeaderViewInfo()->FindItem(AColumn);
    return Header ? Header->RealWidth() : -1;
  }
};

TEST_F(ItemBestFitTest, AnItemFitsAsItsColumnWithItsCaptionAndKeepsTheFitUnderAutoWidth) {
  struct Case {
    const char* What;
    std::function<void()> Build;
  } Cases[] = {
      {"table view", [this] { Build<TcxGridTableView>(); }},
      {"banded table view", [this] { Build<TcxGridBandedTableView>(); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TearDown();
    C.Build();
    TcxGridColumn* Column = View->Columns(1);
    Column->SetCaption("旅游线路编号说明");  // far wider than the values
    H.RunUntilIdle();
    TcxCustomGridTableItem* Item = Column;
    const int Fit = Column->CalculateBestFitWidth();
    ASSERT_GT(Fit, Column->TcxCustomGridTableItem::CalculateBestFitWidth());
    EXPECT_EQ(Item->CalculateBestFitWidth(), Fit);
    Item->ApplyBestFit();
    H.RunUntilIdle();
    EXPECT_EQ(Column->Width(), Fit);
    EXPECT_EQ(ShownWidth(Column), Fit);
    // Under auto width the fitted column keeps its width; the others share the rest.
    Column->SetWidth(60);
    View->OptionsView()->SetColumnAutoWidth(true);
    H.RunUntilIdle();
    ASSERT_NE(ShownWidth(Column), Fit);
    Item->ApplyBestFit();
    H.RunUntilIdle();
    EXPECT_EQ(ShownWidth(Column), Fit);
    EXPECT_EQ(Column->Width(), Fit);
    EXPECT_FALSE(Item->IsBeingSized());
  }
}

}  // namespace

#include "platform/rtl/DialogService.h"

namespace {

class DeleteInsertTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    View->OptionsData()->Deleting = true;
    View->OptionsData()->Inserting = true;
  }
  int Rows() const { return View->ViewData()->RecordCount(); }
};

TEST_F(DeleteInsertTest, DeleteAsksFirstAndDeletesOnlyOnOk) {
  struct Case {
    const char* Name;
    bool Deleting, Confirmation;
    int Answer;  // 0: no box expected
    bool Deleted;
  };
  const Case Cases[] = {
      {"confirmed", true, true, IDOK, true},
      {"cancelled", true, true, IDCANCEL, false},
      {"without confirmation", true, false, 0, true},
      {"deleting off", false, true, 0, false},
  };
  ClickCell(0, 1);
  for (const Case& C : Cases) {
    View->OptionsData()->Deleting = C.Deleting;
    View->OptionsData()->DeletingConfirmation = C.Confirmation;
    View->Controller()->SetFocusedRecordIndex(1);
    H.RunUntilIdle();
    ASSERT_FALSE(EC()->IsEditing());
    String Victim = CellText(1, 1);
    int Before = Rows();
    TScriptedDialogService Dialogs;
    if (C.Answer) Dialogs.Answer(C.Answer);
    Key(VK_DELETE);
    EXPECT_TRUE(Dialogs.Failures().empty()) << C.Name;
    ASSERT_EQ(Dialogs.Calls().size(), C.Answer ? 1u : 0u) << C.Name;
    if (C.Answer) {
      EXPECT_EQ(Dialogs.Calls()[0].Caption, "Confirm");
      EXPECT_EQ(Dialogs.Calls()[0].Text, "Delete record?");
      EXPECT_EQ(Dialogs.Calls()[0].Flags, MB_OKCANCEL | MB_ICONQUESTION);
    }
    EXPECT_EQ(Rows(), C.Deleted ? Before - 1 : Before) << C.Name;
    EXPECT_EQ(CellText(1, 1) != Victim, C.Deleted) << C.Name;
  }
}

TEST_F(DeleteInsertTest, SeveralSelectedRecordsAreAskedForTogether) {
  View->OptionsSelection()->SetMultiSelect(true);
  ClickCell(1, 1);
  H.KeyDown(VK_SHIFT);
  H.Click(CenterOf(RowOf(3)->Cells(1)->Bounds));
  H.KeyUp(VK_SHIFT);
  H.RunUntilIdle();
  ASSERT_EQ(View->DataController()->GetSelectedCount(), 3);
  TScriptedDialogService Dialogs;
  Dialogs.Answer(IDOK);
  Key(VK_DELETE);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "Delete all selected records?");
  EXPECT_EQ(Rows(), 5);
  EXPECT_EQ(CellText(0, 1), "Tour 1");
  EXPECT_EQ(CellText(1, 1), "Tour 5");
}

// With multi-select on, the selection is what goes when it is more than the focused record:
// one selected record that is not the focused one, or records selected in a view the
// program deletes from while another view of the grid has the focus.
TEST_F(DeleteInsertTest, TheSelectionGoesWhenItIsNotJustTheFocusedRecord) {
  struct Case {
    const char* Name;
    std::vector<int> Selected;
    bool OtherViewFocused;
    std::vector<String> Left;
  };
  const Case Cases[] = {
      {"one selected record, not the focused one", {3}, false,
       {"Tour 1", "Tour 2", "Tour 3", "Tour 5", "Tour 6", "Tour 7", "Tour 8"}},
      {"two selected while another view has the focus", {2, 3}, true,
       {"Tour 1", "Tour 2", "Tour 6", "Tour 7", "Tour 8"}},  // Tour 3 and Tour 5 go
  };
  View->OptionsSelection()->SetMultiSelect(true);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ClickCell(1, 1);
    ASSERT_EQ(View->Controller()->FocusedRecordIndex(), 1);
    View->DataController()->ClearSelection();
    for (int Row : C.Selected) View->DataController()->ChangeRowSelection(Row, true);
    TcxGridLevel* OtherLevel = nullptr;
    TcxGridTableView* Other = nullptr;
    if (C.OtherViewFocused) {
      Other = TcxCustomGridView::Create<TcxGridTableView>();
      OtherLevel = Grid->RootLevel()->Add();
      OtherLevel->SetGridView(Other);
      Grid->SetActiveTabLevel(OtherLevel);
      H.RunUntilIdle();
      ASSERT_EQ(Grid->FocusedView(), Other);
    }
    TScriptedDialogService Dialogs;
    Dialogs.Answer(IDOK);
    View->Controller()->DeleteSelection();
    H.RunUntilIdle();
    ASSERT_EQ(Dialogs.Calls().size(), 1u);
    EXPECT_EQ(Dialogs.Calls()[0].Text, "Delete all selected records?");
    std::vector<String> Left;
    for (int I = 0; I < Rows(); ++I) Left.push_back(CellText(I, 1));
    EXPECT_EQ(Left, C.Left);
    if (Other) {
      Grid->SetActiveTabLevel(Level);
      delete Other;
      delete OtherLevel;
      H.RunUntilIdle();
    }
  }
}

TEST_F(DeleteInsertTest, InsertStartsANewRecordThatTypingFillsAndEscDrops) {
  ClickCell(2, 1);
  Key(VK_INSERT);
  ASSERT_TRUE(View->DataController()->IsEditing());
  EXPECT_EQ(Rows(), 9);
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  EXPECT_EQ(CellText(2, 1), "");
  Type("New tour");
  Key(VK_RETURN);
  EXPECT_EQ(CellText(2, 1), "New tour");
  Key(VK_ESCAPE);
  EXPECT_FALSE(View->DataController()->IsEditing());
  EXPECT_EQ(Rows(), 8);
  EXPECT_EQ(CellText(2, 1), "Tour 3");
  // With inserting off the key does nothing.
  View->OptionsData()->Inserting = false;
  Key(VK_INSERT);
  EXPECT_FALSE(View->DataController()->IsEditing());
  EXPECT_EQ(Rows(), 8);
}

// A new record nobody typed into is dropped when the arrows leave it, and dropping it is the
// move: the focus lands on the record next to where it stood, none is skipped.
TEST_F(DeleteInsertTest, LeavingAnUntouchedNewRecordByTheArrowsDropsItWithoutSkippingARecord) {
  struct Case {
    const char* Name;
    Word Key;
    String Focused;
  };
  const Case Cases[] = {
      {"Down: the record it was inserted before", VK_DOWN, "Tour 3"},
      {"Up: the record above it", VK_UP, "Tour 2"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ClickCell(2, 1);
    Key(VK_INSERT);
    ASSERT_TRUE(View->DataController()->IsEditing());
    ASSERT_EQ(Rows(), 9);
    Key(C.Key);
    EXPECT_FALSE(View->DataController()->IsEditing());
    EXPECT_EQ(Rows(), 8);
    const int Row = View->Controller()->FocusedRecordIndex();
    ASSERT_GE(Row, 0);
    EXPECT_EQ(CellText(Row, 1), C.Focused);
  }
}

// Another view taking the grid's focus (the operator picks another tab) ends the edit in
// progress: a new record something was typed into is posted, one nobody typed into is
// dropped rather than stored empty. CancelOnExit is off: it is about leaving the grid, and
// moving to another view inside it drops the untouched record all the same.
TEST_F(DeleteInsertTest, AnotherViewTakingTheFocusPostsATypedNewRecordAndDropsAnUntouchedOne) {
  View->OptionsData()->CancelOnExit = false;
  View->OptionsBehavior()->ImmediateEditor = false;  // a click focuses the cell, F2 edits it
  auto* Other = TcxCustomGridView::Create<TcxGridTableView>();
  TcxGridLevel* OtherLevel = Grid->RootLevel()->Add();
  OtherLevel->SetGridView(Other);
  Level->SetCaption("Tours");
  OtherLevel->SetCaption("Other");
  Grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
  H.RunUntilIdle();
  auto ClickTab = [&](int AIndex) {
    const TRect R = Grid->ViewInfo()->DetailsSiteViewInfo()->TabsViewInfo()->Items(AIndex)->Bounds;
    H.Advance(1000);
    H.Click(Grid->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}));
    H.RunUntilIdle();
  };
  auto Names = [&] {
    std::vector<String> Out;
    for (int I = 0; I < Rows(); ++I) Out.push_back(CellText(I, 1));
    return Out;
  };
  struct Case {
    const char* Name;
    bool OpenEditor;    // the new record's cell shows its editor when the focus goes
    const char* Typed;  // typed into it; empty: nothing
  };
  const Case Cases[] = {
      {"nothing typed, from the row", false, ""},
      {"nothing typed, from its open editor", true, ""},
      {"typed into", true, "Lijiang"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::vector<String> Before = Names();
    ClickCell(2, 1);
    Key(VK_INSERT);
    ASSERT_TRUE(View->DataController()->IsEditing());
    ASSERT_EQ(Rows(), int(Before.size()) + 1);
    if (C.OpenEditor) Key(VK_F2);
    ASSERT_EQ(EC()->IsEditing(), C.OpenEditor);
    if (*C.Typed) Type(C.Typed);
    ClickTab(1);
    ASSERT_EQ(Grid->FocusedView(), Other);
    EXPECT_FALSE(EC()->IsEditing());
    EXPECT_FALSE(View->DataController()->IsEditing());
    EXPECT_EQ(Query->State(), dsBrowse);
    std::vector<String> Expected = Before;
    if (*C.Typed) Expected.insert(Expected.begin() + 2, C.Typed);  // where it was inserted
    EXPECT_EQ(Names(), Expected);
    ClickTab(0);
    ASSERT_EQ(Grid->FocusedView(), View);
  }
  delete Other;
  delete OtherLevel;
  H.RunUntilIdle();
}

// A new record made while an editor is open (the navigator's Insert, the data set appending
// from code) takes the focus from the record the editor was made for: the editor closes,
// what was typed stays with that record and nothing of it goes into the new one. With
// FocusFirstCellOnNewRecord the editor opens again, on the new record's first cell.
TEST_F(DeleteInsertTest, ANewRecordClosesTheEditorOfTheRecordLeft) {
  struct Case {
    const char* Name;
    std::function<void()> MakeNew;
    bool FocusFirstCell;
    int LeftRow, NewRow;  // where the record edited and the new one stand afterwards
  };
  const Case Cases[] = {
      {"the navigator's Insert", [&] { View->DoAction(NBDI_INSERT); }, false, 2, 1},
      {"the navigator's Insert, first cell focused", [&] { View->DoAction(NBDI_INSERT); }, true, 2, 1},
      {"the data set appending from code", [&] { Query->Append(); }, false, 1, 8},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->OptionsBehavior()->FocusFirstCellOnNewRecord = C.FocusFirstCell;
    ClickCell(1, 1);
    if (!EC()->IsEditing()) Key(VK_F2);
    ASSERT_TRUE(EC()->IsEditing());
    Type("Lijiang");
    ASSERT_TRUE(EC()->MustRebuildEditOnRecordChange());
    C.MakeNew();
    H.RunUntilIdle();
    ASSERT_TRUE(View->DataController()->IsEditing());
    ASSERT_EQ(Rows(), 9);
    EXPECT_EQ(View->Controller()->FocusedRecordIndex(), C.NewRow);
    EXPECT_EQ(CellText(C.LeftRow, 1), "Lijiang");
    EXPECT_EQ(CellText(C.NewRow, 1), "");
    if (C.FocusFirstCell) {
      ASSERT_TRUE(EC()->IsEditing());
      EXPECT_EQ(EC()->EditingItem(), View->Columns(0));
      EXPECT_EQ(EditorText(), "");
    } else {
      EXPECT_FALSE(EC()->IsEditing());
    }
    // The new record is dropped, the edited one kept.
    if (EC()->IsEditing()) Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    ASSERT_FALSE(View->DataController()->IsEditing());
    ASSERT_EQ(Rows(), 8);
    EXPECT_EQ(PostedName(2), "Lijiang");
  }
  // A typed value that fails its check is refused with its message to whoever asked for the
  // new record; the editor stays open with it, and no record is made.
  View->OptionsBehavior()->FocusFirstCellOnNewRecord = false;
  NameRefusingExclamationMarks();
  ClickCell(1, 1);
  if (!EC()->IsEditing()) Key(VK_F2);
  Type("Wow!");
  String Refused;
  try {
    View->DoAction(NBDI_INSERT);
  } catch (const Exception& E) {
    Refused = E.Message();
  }
  H.RunUntilIdle();
  EXPECT_EQ(Refused, "No exclamation marks");
  EXPECT_EQ(Rows(), 8);
  ASSERT_TRUE(EC()->IsEditing());
  EXPECT_EQ(EditorText(), "Wow!");
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 1);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  EXPECT_EQ(PostedName(2), "Lijiang");
}

// A changed record is posted before the next record is looked for: when posting moves it
// (the view is sorted by the value typed), Down goes on from where it stands now.
TEST_F(EditingTest, DownAfterAChangeThatMovesTheRecordGoesOnFromItsNewPlace) {
  View->Columns(1)->SetSortOrder(soAscending);
  H.RunUntilIdle();
  ClickCell(1, 1);
  ASSERT_EQ(CellText(1, 1), "Tour 2");
  Type("Tour 45");  // sorts between "Tour 4" and "Tour 5"
  ASSERT_TRUE(EC()->IsEditing());
  Key(VK_DOWN);
  EXPECT_FALSE(View->DataController()->IsEditing());
  const int Row = View->Controller()->FocusedRecordIndex();
  ASSERT_GE(Row, 0);
  EXPECT_EQ(CellText(Row - 1, 1), "Tour 45");
  EXPECT_EQ(CellText(Row, 1), "Tour 5");
}

}  // namespace

namespace {

TEST_F(EditingTest, AValueThatFailsValidationKeepsTheEditorOpenWithItsText) {
  NameRefusingExclamationMarks();
  ClickCell(0, 1);
  TScriptedDialogService Dialogs;
  Dialogs.Answer(mrOk);
  Type("Wow!");
  Key(VK_RETURN);
  EXPECT_TRUE(Dialogs.Failures().empty());
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_NE(Dialogs.Calls()[0].Text.find("No exclamation marks"), String::npos) << Dialogs.Calls()[0].Text;
  ASSERT_TRUE(EC()->IsEditing());
  EXPECT_EQ(EditorText(), "Wow!");
  EXPECT_EQ(CellText(0, 1), "Tour 1");
  // The error selected the text: typing replaces it, and a corrected value goes through.
  Type("Wow");
  Key(VK_RETURN);
  EXPECT_FALSE(EC()->IsEditing());
  EXPECT_EQ(CellText(0, 1), "Wow");
}

}  // namespace

namespace {

TEST_F(EditingTest, CellsAlignAsTheirEditorSaysOrAsTheirField) {
  // Unset: the field's own alignment (numbers right, text left).
  EXPECT_EQ(View->Columns(3)->GetCellAlignment(), taRightJustify);
  EXPECT_EQ(View->Columns(1)->GetCellAlignment(), taLeftJustify);
  TcxGridColumn* Name = View->Columns(1);
  Name->SetPropertiesClassName("TcxTextEditProperties");
  EXPECT_EQ(Name->GetCellAlignment(), taLeftJustify);
  Name->Properties()->StoredAlignment()->SetHorz(taCenter);
  H.RunUntilIdle();
  EXPECT_EQ(Name->GetCellAlignment(), taCenter);
  ASSERT_NE(RowOf(0), nullptr);
  RowOf(0)->Cells(1)->CalculateParams();
  EXPECT_EQ(RowOf(0)->Cells(1)->GetAlignmentHorz(), taCenter);
  // The shared default editor of the other text columns is untouched.
  EXPECT_EQ(View->Columns(2)->GetCellAlignment(), taLeftJustify);
}

TEST_F(EditingTest, AFieldAskedForFocusOpensTheEditorOfItsColumn) {
  ClickCell(2, 0);
  Key(VK_ESCAPE);  // the click opened the Id's editor
  ASSERT_FALSE(EC()->IsEditing());
  // The data set wants its Name field focused (a failed check before posting, say).
  Query->FieldByName("Name")->FocusControl();
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(1));
  EXPECT_TRUE(EC()->IsEditing());
  EXPECT_EQ(EC()->EditingItem(), View->Columns(1));
  EXPECT_EQ(EditorText(), "Tour 3");
  Key(VK_ESCAPE);
  // A column that may not be edited takes the focus and leaves it at that.
  View->Columns(3)->Options().Editing = false;
  Query->FieldByName("Price")->FocusControl();
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(3));
  EXPECT_FALSE(EC()->IsEditing());
}

// With AlwaysShowEditor the focused cell's editor is open whenever the view's window has the
// keyboard: coming back into the grid from another control opens it again.
TEST_F(EditingTest, AlwaysShowEditorOpensTheEditorAgainWhenTheGridIsEnteredAgain) {
  View->OptionsBehavior()->AlwaysShowEditor = true;
  TEdit* Other = PlaceOtherEdit();
  ClickCell(1, 1);
  ASSERT_TRUE(EC()->IsEditing());
  Other->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(Other->Focused());
  ASSERT_FALSE(EC()->IsEditing());
  // The window's own OnEnter runs first, before the editor opens in it.
  bool EditingOnEnter = true;
  Site()->OnEnter = [&](TObject*) { EditingOnEnter = EC()->IsEditing(); };
  Site()->SetFocus();
  H.RunUntilIdle();
  Site()->OnEnter = nullptr;
  EXPECT_FALSE(EditingOnEnter);
  EXPECT_TRUE(EC()->IsEditing());
  EXPECT_EQ(EC()->EditingItem(), View->Columns(1));
}

// Records dragged out of the view leave no edit behind: a changed record is posted as the
// drag starts, a new one nothing was typed into is dropped.
TEST_F(EditingTest, ADragOfRecordsPostsOrDropsTheEditInProgress) {
  Site()->SetDragMode(dmAutomatic);
  View->OptionsData()->Inserting = true;
  const int Rows = View->ViewData()->RecordCount();
  struct Case {
    const char* Name;
    bool Insert;  // else the Name of the second tour is changed
  };
  for (const Case& C : {Case{"changed", false}, Case{"inserted, nothing typed", true}}) {
    SCOPED_TRACE(C.Name);
    ClickCell(1, 1);
    if (C.Insert) {
      Key(VK_INSERT);
    } else {
      Type("Lijiang");
      Key(VK_RETURN);
    }
    ASSERT_TRUE(View->DataController()->IsEditing());
    const int Row = View->Controller()->FocusedRecordIndex();
    ASSERT_NE(RowOf(Row), nullptr);
    const TPoint From = CenterOf(RowOf(Row)->Cells(1)->Bounds);
    // The operator drags the changed record; the program starts the drag of the new one.
    if (C.Insert) {
      Site()->BeginDrag(true);
    } else {
      H.Advance(1000);
      H.Press(From);
      H.MoveTo({From.X, From.Y + 25});
    }
    H.RunUntilIdle();
    ASSERT_TRUE(Site()->Dragging());
    EXPECT_FALSE(View->DataController()->IsEditing());
    EXPECT_EQ(Query->State(), dsBrowse);
    H.Release({From.X, From.Y + 25});
    H.RunUntilIdle();
    EXPECT_EQ(View->ViewData()->RecordCount(), Rows);
  }
  EXPECT_EQ(PostedName(2), "Lijiang");
}

// The view's window is no tab stop while its editor is open, and is one again once the editor
// closes — unless the grid's own TabStop is off, which an edit does not switch back on.
TEST_F(EditingTest, AClosedEditorGivesTheViewsWindowBackTheGridsTabStop) {
  for (bool GridTabStop : {true, false}) {
    SCOPED_TRACE(GridTabStop ? "grid TabStop on" : "grid TabStop off");
    Grid->SetTabStop(GridTabStop);
    ClickCell(1, 1);
    if (!EC()->IsEditing()) Key(VK_F2);
    ASSERT_TRUE(EC()->IsEditing());
    EXPECT_FALSE(Site()->TabStop());
    Key(VK_ESCAPE);
    ASSERT_FALSE(EC()->IsEditing());
    EXPECT_EQ(Site()->TabStop(), GridTabStop);
  }
}

// An editor open on a cell shows what the record holds: when the record changes under it
// (written from code, or the data read again), the editor shows the new value.
TEST_F(EditingTest, AnOpenEditorShowsTheValueTheRecordNowHolds) {
  struct Case {
    const char* Name;
    const char* NewName;
    bool ReadAgain;  // changed in the database and the data set read again, else written through the data set
  };
  const Case Cases[] = {
      {"the record written from code", "Dali", false},
      {"the data read again", "Lijiang", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ClickCell(1, 1);
    if (!EC()->IsEditing()) Key(VK_F2);
    ASSERT_TRUE(EC()->IsEditing());
    ASSERT_EQ(EditorText(), "Tour 2");
    if (C.ReadAgain) {
      Conn->Execute(String("update tours set Name = '") + C.NewName + "' where Id = 2");
      Query->Refresh();
    } else {
      ASSERT_EQ(Query->FieldByName("Id")->AsInteger(), 2);
      Query->Edit();
      Query->FieldByName("Name")->SetAsString(C.NewName);
      Query->Post();
    }
    H.RunUntilIdle();
    ASSERT_TRUE(EC()->IsEditing());
    EXPECT_EQ(EditorText(), C.NewName);
    Key(VK_ESCAPE);
    Conn->Execute("update tours set Name = 'Tour 2' where Id = 2");
    Query->Refresh();
    H.RunUntilIdle();
  }
}

// A record focused from outside the grid (the data set's cursor moved by code) while an
// editor is open that must be made anew for another record (no AlwaysShowEditor): the editor
// closes, what was typed kept; it does not go on over the new record.
TEST_F(EditingTest, ARecordFocusedFromOutsideClosesTheEditorKeepingWhatWasTyped) {
  ClickCell(1, 1);
  if (!EC()->IsEditing()) Key(VK_F2);
  ASSERT_TRUE(EC()->IsEditing());
  Type("Lijiang");
  ASSERT_EQ(EditorText(), "Lijiang");
  ASSERT_TRUE(EC()->MustRebuildEditOnRecordChange());
  Query->Next();
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  EXPECT_FALSE(EC()->IsEditing());
  EXPECT_EQ(PostedName(2), "Lijiang");
  EXPECT_EQ(CellText(2, 1), "Tour 3");
}

TEST_F(EditingTest, TheEditorLiesOnePixelInsideTheCellsContent) {
  ClickCell(1, 1);
  if (!EC()->IsEditing()) Key(VK_F2);
  ASSERT_TRUE(EC()->IsEditing());
  TRect Inside = RowOf(1)->Cells(1)->GetContentBounds();
  InflateRect(Inside, -1, -1);
  EXPECT_EQ(View->Columns(1)->GetFocusedCellEditBounds(), Inside);
  EXPECT_EQ(EC()->Edit()->BoundsRect(), Inside);
}

// The editor shows as the cell it covers: the colour, text colour and font that the column's
// style or the view's OnGetContentStyle give that cell, record by record, also when the same
// editor goes on to a cell of another look.
TEST_F(EditingTest, TheEditorTakesTheLookOfTheCellItCovers) {
  TcxStyle ColumnLook(nullptr);
  ColumnLook.SetColor(clYellow);
  ColumnLook.SetTextColor(clNavy);
  std::unique_ptr<TFont> Big = std::make_unique<TFont>();
  Big->Assign(Grid->Font());
  Big->SetSize(Grid->Font()->Size() + 6);
  ColumnLook.SetFont(Big.get());
  TcxStyle RecordLook(nullptr);
  RecordLook.SetColor(clAqua);
  View->Styles()->OnGetContentStyle = [&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord,
                                          TcxCustomGridTableItem*, TcxStyle*& AStyle) {
    if (ARecord && ARecord->Index() == 2) AStyle = &RecordLook;
  };
  struct Case {
    const char* What;
    bool ColumnStyled;
    int Row;
    TColor Color, TextColor;
    int FontSize;  // 0: the grid's
  } Cases[] = {
      {"the view's record style", false, 2, clAqua, clWindowText, 0},
      {"no style", false, 1, clWindow, clWindowText, 0},
      {"the column's style", true, 1, clYellow, clNavy, Big->Size()},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    View->Columns(1)->Styles()->SetContent(C.ColumnStyled ? &ColumnLook : nullptr);
    H.RunUntilIdle();
    ClickCell(C.Row, 1);
    if (!EC()->IsEditing()) Key(VK_F2);
    ASSERT_TRUE(EC()->IsEditing());
    TcxCustomEditStyle* Style = EC()->Edit()->Style();
    EXPECT_EQ(ColorToRGB(Style->Color()), ColorToRGB(C.Color));
    EXPECT_EQ(ColorToRGB(Style->TextColor()), ColorToRGB(C.TextColor));
    EXPECT_EQ(Style->Font()->Size(), C.FontSize ? C.FontSize : Grid->Font()->Size());
    // The cell itself is drawn in the same look.
    EXPECT_EQ(ColorToRGB(RowOf(C.Row)->Cells(1)->Params.Color), ColorToRGB(C.Color));
    Key(VK_ESCAPE);
    ASSERT_FALSE(EC()->IsEditing());
  }
  View->Styles()->OnGetContentStyle = nullptr;
  View->Columns(1)->Styles()->SetContent(nullptr);
}

TEST_F(EditingTest, TheFocusedCellDrawsItsFocusRectangleExceptWhileItsEditorIsOpen) {
  // Without InvertSelect the focused cell, not its record, shows the focus.
  View->OptionsSelection()->SetInvertSelect(false);
  ClickCell(1, 1);
  if (EC()->IsEditing()) Key(VK_ESCAPE);  // the click opened the editor at once
  ASSERT_FALSE(EC()->IsEditing());
  TcxGridDataCellViewInfo* Cell = RowOf(1)->Cells(1);
  ASSERT_TRUE(Cell->Focused());
  // The data cell is a table data cell; its painter the table data cell painter.
  EXPECT_TRUE(Cell->InheritsFrom(TcxGridTableDataCellViewInfo::StaticClass()));
  EXPECT_EQ(Cell->ClassName(), "TcxGridDataCellViewInfo");
  std::unique_ptr<TcxCustomGridCellPainter> Painter = Cell->CreatePainter(Cell->GetCanvas());
  EXPECT_NE(dynamic_cast<TcxGridDataCellPainter*>(Painter.get()), nullptr);
  EXPECT_NE(dynamic_cast<TcxGridTableDataCellPainter*>(Painter.get()), nullptr);
  // The dotted rectangle runs down the left edge of the focused cell's content only.
  auto Dotted = [this](int ARow, int AColumn) {
    const TRect R = RowOf(ARow)->Cells(AColumn)->GetContentBounds();
    const std::uint32_t First = H.Pixel(ScreenOf({R.Left, R.Top + 1})) & 0xFFFFFF;
    int Differing = 0;
    for (int Y = R.Top + 1; Y < R.Bottom - 1; ++Y) Differing += (H.Pixel(ScreenOf({R.Left, Y})) & 0xFFFFFF) != First;
    return Differing;
  };
  EXPECT_GT(Dotted(1, 1), 0);
  EXPECT_EQ(Dotted(1, 2), 0);
  EXPECT_EQ(Dotted(2, 1), 0);
  // With the editor open over the cell there is none.
  Key(VK_F2);
  ASSERT_TRUE(EC()->IsEditing());
  ASSERT_TRUE(RowOf(1)->Cells(1)->IsEditing());
  Site()->Invalidate();
  H.RunUntilIdle();
  EXPECT_EQ(Dotted(1, 1), 0);
  Key(VK_ESCAPE);
  ASSERT_FALSE(EC()->IsEditing());
  Site()->Invalidate();
  H.RunUntilIdle();
  EXPECT_GT(Dotted(1, 1), 0);
}

}  // namespace

namespace {

// A click on another row while the editor holds a value that fails validation: the editor
// keeps the focus, so the row clicked does not take it either. An always-shown editor too.
TEST_F(EditingTest, AClickThatCannotTakeTheFocusFromAFailingEditorLeavesTheFocusedRow) {
  TcxGridColumn* Name = NameRefusingExclamationMarks();
  for (bool Always : {false, true}) {
    SCOPED_TRACE(Always ? "AlwaysShowEditor" : "editor opened by the click");
    View->OptionsBehavior()->AlwaysShowEditor = Always;
    ClickCell(1, 1);
    ClickCell(0, 1);
    ASSERT_TRUE(EC()->IsEditing());
    TScriptedDialogService Dialogs;
    Dialogs.Answer(mrOk);
    Type("Wow!");
    ClickCell(2, 1);
    // The error is shown once.
    EXPECT_TRUE(Dialogs.Failures().empty());
    EXPECT_EQ(Dialogs.Calls().size(), 1u);
    EXPECT_TRUE(EC()->IsEditing());
    EXPECT_TRUE(EC()->Edit()->Focused());
    EXPECT_EQ(EditorText(), "Wow!");
    EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 0);
    EXPECT_EQ(View->Controller()->FocusedItem(), Name);
    // Corrected, the value goes through.
    Type(Always ? "Wow 2" : "Wow");
    Key(VK_RETURN);
    EXPECT_EQ(EC()->IsEditing(), Always);
    EXPECT_EQ(CellText(0, 1), Always ? "Wow 2" : "Wow");
  }
  View->OptionsBehavior()->AlwaysShowEditor = false;
  Key(VK_ESCAPE);
}

// A press on the view's scroll bar takes no keyboard from the editor in the view, so it does
// not check the editor's value: the rows scroll, and the editor keeps what was typed, a value
// that fails the check included, with no error shown.
TEST_F(EditingTest, APressOnTheScrollBarScrollsWithoutCheckingTheEditorsValue) {
  NameRefusingExclamationMarks();
  Grid->SetHeight(120);
  H.RunUntilIdle();
  ClickCell(0, 1);
  ASSERT_TRUE(EC()->IsEditing());
  Type("Wow!");
  TcxControlScrollBar* Bar = Site()->VScrollBar();
  ASSERT_TRUE(Bar->Visible());
  ASSERT_EQ(View->Controller()->TopRecordIndex(), 0);
  TScriptedDialogService Dialogs;
  // Below the thumb, above the down arrow: a page down.
  const TRect R = Bar->BoundsRect();
  H.Advance(1000);
  H.Click(Site()->ClientToScreen({(R.Left + R.Right) / 2, R.Bottom - R.Width() - 3}));
  H.RunUntilIdle();
  EXPECT_TRUE(Dialogs.Calls().empty());
  EXPECT_GT(View->Controller()->TopRecordIndex(), 0);
  ASSERT_TRUE(EC()->IsEditing());
  EXPECT_TRUE(EC()->Edit()->Focused());
  EXPECT_EQ(EditorText(), "Wow!");
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 0);
  Key(VK_ESCAPE);
  EXPECT_FALSE(EC()->IsEditing());
}

// Whether a press may give the view's window the keyboard. While an editor in the view has
// it: never with AlwaysShowEditor (its value is checked as the press moves it on); otherwise
// only once the editor's value passes its check — a value that fails raises the editor's
// error and leaves the editor as it was. Without an open editor, or with the keyboard in
// another control, the window may always take it.
TEST_F(EditingTest, TheViewsWindowTakesTheKeyboardFromAnOpenEditorOnlyOnceItsValuePasses) {
  NameRefusingExclamationMarks();
  TEdit* Other = PlaceOtherEdit();
  struct Case {
    const char* Name;
    bool Always;
    const char* Typed;  // typed into the Name cell's editor; none: no editor open
    bool Elsewhere;     // the keyboard went on to another control
    bool May;
    const char* Error;  // the error raised; none: no error
  };
  const Case Cases[] = {
      {"no editor open", false, nullptr, false, true, nullptr},
      {"the keyboard in another control", false, nullptr, true, true, nullptr},
      {"a value that passes", false, "Wow", false, true, nullptr},
      {"a value that fails", false, "Wow!", false, false, "No exclamation marks"},
      {"AlwaysShowEditor, a value that passes", true, "Wow", false, false, nullptr},
      {"AlwaysShowEditor, a value that fails", true, "Wow!", false, false, nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->OptionsBehavior()->AlwaysShowEditor = C.Always;
    ClickCell(1, 1);
    ClickCell(0, 1);
    if (C.Typed) {
      ASSERT_TRUE(EC()->IsEditing());
      Type(C.Typed);
      ASSERT_EQ(EditorText(), C.Typed);
    } else {
      Key(VK_ESCAPE);
      ASSERT_FALSE(EC()->IsEditing());
    }
    if (C.Elsewhere) {
      Other->SetFocus();
      H.RunUntilIdle();
      ASSERT_TRUE(Other->Focused());
    }
    TScriptedDialogService Dialogs;
    bool May = !C.May;
    String Raised;
    try {
      May = Site()->MayFocus();
    } catch (const Exception& E) {
      Raised = E.Message();
    }
    if (C.Error) {
      EXPECT_NE(Raised.find(C.Error), String::npos) << Raised;
    } else {
      EXPECT_TRUE(Raised.empty()) << Raised;
      EXPECT_EQ(May, C.May);
    }
    EXPECT_TRUE(Dialogs.Calls().empty());
    if (C.Typed) {
      // Asking changes nothing: the editor is open with the keyboard and what was typed.
      EXPECT_TRUE(EC()->IsEditing());
      EXPECT_TRUE(EC()->Edit()->Focused());
      EXPECT_EQ(EditorText(), C.Typed);
      EXPECT_EQ(CellText(0, 1), "Tour 1");
    }
    // No edit left for the next case.
    View->OptionsBehavior()->AlwaysShowEditor = false;
    for (int I = 0; I < 2 && (EC()->IsEditing() || View->DataController()->IsEditing()); ++I) Key(VK_ESCAPE);
    ASSERT_FALSE(View->DataController()->IsEditing());
  }
}

}  // namespace

namespace {

// A form closed while its grid's editor holds a value that fails validation goes away
// without asking again and without touching the freed grid.
TEST_F(EditingTest, AFormFreedWhileItsEditorHoldsAFailingValue) {
  NameRefusingExclamationMarks();
  ClickCell(0, 1);
  TScriptedDialogService Dialogs;
  Type("Wow!");
  ASSERT_TRUE(EC()->IsEditing());
  // The form owns the grid and the level: the fixture must not free the level again. The
  // view, made without an owner, outlives the grid and is freed by the fixture.
  Level = nullptr;
  Form.reset();
  H.RunUntilIdle();
  EXPECT_TRUE(Dialogs.Calls().empty());
  EXPECT_EQ(Query->FieldByName("Name")->AsString(), "Tour 1");
}

}  // namespace

namespace {

// The editor opens only where the keyboard already is. A delayed edit whose time comes after
// the operator went on to another control, or Editing set from code meanwhile, opens nothing
// and leaves the focus where it is; a press on a cell of a grid without the focus takes the
// focus first and edits.
TEST_F(EditingTest, TheEditorOpensOnlyWhereTheKeyboardIs) {
  TEdit* Other = PlaceOtherEdit();
  auto FocusOther = [&] {
    Other->SetFocus();
    H.RunUntilIdle();
    ASSERT_TRUE(Other->Focused());
  };
  struct Case {
    const char* Name;
    std::function<void()> Act;
    bool Edits;
  };
  const Case Cases[] = {
      {"a delayed edit whose time comes after the focus left",
       [&] {
         View->OptionsBehavior()->ImmediateEditor = false;
         ClickCell(3, 1);
         ClickCell(3, 1);
         ASSERT_TRUE(EC()->IsClickTimerRunning());
         FocusOther();
         H.Advance(GetDoubleClickTime() + 50);
         H.RunUntilIdle();
       },
       false},
      {"Editing set from code while another control has the focus",
       [&] {
         ClickCell(3, 2);
         Key(VK_ESCAPE);
         FocusOther();
         View->Columns(1)->SetEditing(true);
         H.RunUntilIdle();
       },
       false},
      {"a click on a cell of the grid without the focus",
       [&] {
         FocusOther();
         ClickCell(2, 1);
       },
       true},
      {"another item's editor holding the keyboard",
       [&] {
         FocusOther();
         ClickCell(2, 2);
         ASSERT_EQ(EC()->EditingItem(), View->Columns(2));
         ASSERT_TRUE(EC()->Edit()->Focused());
         EC()->ShowEdit(View->Columns(1));
         H.RunUntilIdle();
       },
       true},
      {"a delayed edit with the focus still in the grid",
       [&] {
         View->OptionsBehavior()->ImmediateEditor = false;
         FocusOther();
         ClickCell(3, 1);
         ClickCell(3, 1);
         H.Advance(GetDoubleClickTime() + 50);
         H.RunUntilIdle();
       },
       true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Act();
    EXPECT_EQ(EC()->IsEditing(), C.Edits);
    if (C.Edits) {
      EXPECT_EQ(EC()->EditingItem(), View->Columns(1));
      EXPECT_TRUE(EC()->Edit()->Focused());
      EXPECT_EQ(EditorText(), CellText(View->Controller()->FocusedRecordIndex(), 1));
      Key(VK_ESCAPE);
    } else {
      EXPECT_TRUE(Other->Focused());
      EXPECT_FALSE(Site()->Focused());
      EXPECT_EQ(EC()->Edit(), nullptr);
    }
    View->OptionsBehavior()->ImmediateEditor = true;
  }
}

// A record's own change (entering its edit: the arrow becomes a pencil) repaints its
// indicator cell with the row.
TEST_F(EditingTest, TheIndicatorCellShowsTheRecordEnteringItsEdit) {
  ClickCell(2, 1);
  ASSERT_TRUE(EC()->IsEditing());
  ASSERT_EQ(RowOf(2)->IndicatorItem->GetIndicatorKind(), rikFocused);
  const TRect Cell = RowOf(2)->IndicatorItem->Bounds;
  const std::vector<std::uint32_t> Arrow = PixelsOf(Cell);
  Type("x");
  ASSERT_TRUE(View->DataController()->IsEditing());
  ASSERT_EQ(RowOf(2)->IndicatorItem->GetIndicatorKind(), rikEditing);
  const std::vector<std::uint32_t> Shown = PixelsOf(Cell);
  Site()->Invalidate();
  H.RunUntilIdle();
  const std::vector<std::uint32_t> Pencil = PixelsOf(Cell);
  EXPECT_NE(Pencil, Arrow);
  EXPECT_EQ(Shown, Pencil);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

// A cell whose look settles (the mouse left its buttons) brings the open editor in step with
// its record again; what the operator typed stays.
TEST_F(EditingTest, ACellWhoseLookSettlesBringsTheOpenEditorInStepWithItsRecord) {
  View->Columns(2)->SetPropertiesClassName("TcxComboBoxProperties");
  View->OptionsView()->SetShowEditButtons(gsebAlways);
  H.RunUntilIdle();
  ClickCell(1, 1);
  ASSERT_TRUE(EC()->IsEditing());
  auto* Editor = static_cast<TcxCustomTextEdit*>(EC()->Edit());
  Key(VK_END);
  ASSERT_EQ(Editor->GetSelLength(), 0);
  ASSERT_FALSE(Editor->EditModified());
  // Over the buttons of the City cell of another row and away again.
  auto Hover = [&] {
    const TRect City = RowOf(4)->Cells(2)->Bounds;
    H.MoveTo(CenterOf(City));
    H.RunUntilIdle();
    ASSERT_NE(RowOf(4)->Cells(2)->State(), gcsNone);
    H.MoveTo(CenterOf(RowOf(4)->Cells(3)->Bounds));
    H.RunUntilIdle();
    H.Advance(50);  // the mouse tracking notices that the mouse left
    H.RunUntilIdle();
    ASSERT_EQ(RowOf(4)->Cells(2)->State(), gcsNone);
  };
  Hover();
  EXPECT_EQ(EditorText(), "Tour 2");
  EXPECT_EQ(Editor->GetSelStart(), 0);
  EXPECT_EQ(Editor->GetSelLength(), 6);
  Key(VK_END);
  Type("x");
  Hover();
  EXPECT_EQ(EditorText(), "Tour 2x");
  EXPECT_TRUE(Editor->EditModified());
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

}  // namespace

namespace {

// What the editor holds when its view is freed.
struct TypedCase {
  const char* Name;
  const char* Typed;
};
inline void PrintTo(const TypedCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class ViewFreedWhileEditingTest : public EditingTest, public ::testing::WithParamInterface<TypedCase> {};

// A view freed while its editor holds typed text drops the text without checking or posting
// it (nothing is left to answer for it) and leaves the form and the screen no pointer to its
// editor; the form goes cleanly after it.
TEST_P(ViewFreedWhileEditingTest, TheTextIsDroppedAndNothingPointsAtTheEditor) {
  NameRefusingExclamationMarks();
  ClickCell(1, 1);
  // Were the refusal shown, the operator would close it and be handed back to the editor.
  TScriptedDialogService Dialogs;
  Dialogs.Answer(mrOk);
  Type(GetParam().Typed);
  ASSERT_TRUE(EC()->IsEditing());
  TcxCustomEdit* Editor = EC()->Edit();
  TWinControl* Inner = Editor->InnerEdit()->InnerWindow();
  ASSERT_EQ(Screen->ActiveControl(), Inner);
  delete View;
  View = nullptr;
  for (const void* Freed : {static_cast<const void*>(Editor), static_cast<const void*>(Inner)}) {
    EXPECT_NE(Form->ActiveControl(), Freed);
    EXPECT_NE(Screen->ActiveControl(), Freed);
  }
  EXPECT_TRUE(Dialogs.Calls().empty());
  EXPECT_EQ(Query->FieldByName("Name")->AsString(), "Tour 2");
  // Moving the focus walks the form's chain of focused controls from where it was.
  TEdit* Other = PlaceOtherEdit();
  Other->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(Screen->ActiveControl(), Other);
  delete Level;
  Level = nullptr;
  Form.reset();
  H.RunUntilIdle();
  EXPECT_EQ(Screen->ActiveControl(), nullptr);
}

const TypedCase TypedCases[] = {{"Acceptable", "L"}, {"FailingValidation", "L!"}};
INSTANTIATE_TEST_SUITE_P(WhatWasTyped, ViewFreedWhileEditingTest, ::testing::ValuesIn(TypedCases),
                         [](const ::testing::TestParamInfo<TypedCase>& AInfo) { return String(AInfo.param.Name); });

}  // namespace
