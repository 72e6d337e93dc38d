// The table controller's handling of a key as a whole: a view freed by a handler while the
// key runs, the repaint that follows a scroll by a key, and the controller's answers about
// editing and multi-select.
#include <functional>
#include <ostream>
#include <string>

#include "GridFixture.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"

namespace {

using gridtest::GridFixture;

class ControllerKeysTest : public GridFixture {
protected:
  void SetUp() override { MakeGrid(40); }
  void ClickCell(int ARowIndex, int AColumn) {
    ASSERT_NE(RowOf(ARowIndex), nullptr) << "row " << ARowIndex << " is not on screen";
    H.Advance(1000);  // a click, not the second half of a double click
    H.Click(CenterOf(RowOf(ARowIndex)->Cells(AColumn)->Bounds));
    H.RunUntilIdle();
  }
  // Only the key's press reaches the site; what it left to paint later is still waiting.
  void PressOnly(Word AKey, bool ACtrl) {
    H.RunUntilIdle();
    if (ACtrl) {
      H.KeyDown(VK_CONTROL);
      H.RunUntilIdle();
    }
    H.KeyDown(AKey);
    ASSERT_TRUE(ProcessOneMessage());
  }
  void ReleaseKeys(Word AKey, bool ACtrl) {
    H.KeyUp(AKey);
    if (ACtrl) H.KeyUp(VK_CONTROL);
    H.RunUntilIdle();
  }
};

// ---------------------------------------------------------------- a view freed by the key

// What frees the view: the handler of the focused record's change (a window that closes
// when the operator moves on), or one of the site's own key events.
enum class TFreer { FocusedRecordChanged, SiteKeyDown, SiteKeyPress, SiteKeyUp };

struct FreedCase {
  const char* Name;
  std::function<void(TcxGridDBTableView*)> Prepare;
  int Row, Column;  // the cell clicked before the key
  Word Key;
  bool Shift, Ctrl;
  TFreer Freer;
  bool WholeGrid;  // the grid goes with the view
  const char* Typed = nullptr;  // typed as characters instead of the key
};

void PrintTo(const FreedCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class ViewFreedByAKeyTest : public ControllerKeysTest, public ::testing::WithParamInterface<FreedCase> {
protected:
  void FreeView(bool AWholeGrid) {
    delete View;
    View = nullptr;
    delete Level;
    Level = nullptr;
    if (AWholeGrid) {
      delete Grid;
      Grid = nullptr;
    }
  }
  void InstallFreer(const FreedCase& C) {
    switch (C.Freer) {
      case TFreer::FocusedRecordChanged:
        View->OnFocusedRecordChanged = [this, C](TcxCustomGridTableView*, TcxCustomGridRecord*,
                                                 TcxCustomGridRecord*, bool) { FreeView(C.WholeGrid); };
        break;
      case TFreer::SiteKeyDown:
        Site()->OnKeyDown = [this, C](TObject*, Word&, TShiftState) { FreeView(C.WholeGrid); };
        break;
      case TFreer::SiteKeyPress:
        Site()->OnKeyPress = [this, C](TObject*, char32_t&) { FreeView(C.WholeGrid); };
        break;
      case TFreer::SiteKeyUp:
        Site()->OnKeyUp = [this, C](TObject*, Word&, TShiftState) { FreeView(C.WholeGrid); };
        break;
    }
  }
};

TEST_P(ViewFreedByAKeyTest, TheKeyEndsThere) {
  const FreedCase& C = GetParam();
  if (C.Prepare) C.Prepare(View);
  ClickCell(C.Row, C.Column);
  if (View->OptionsData()->Editing) {
    ASSERT_TRUE(View->Controller()->IsEditing());
  }
  InstallFreer(C);
  if (C.Typed)
    H.Type(C.Typed);
  else
    H.Key(C.Key, C.Shift, C.Ctrl);
  H.RunUntilIdle();
  EXPECT_EQ(View, nullptr);
  // The grid stays on the form, empty, unless it went too.
  EXPECT_EQ(Form->ControlCount(), C.WholeGrid ? 0 : 1);
}

// The same keys handed to the controller as the in-place editor hands it those it leaves.
class ViewFreedInTheControllerTest : public ViewFreedByAKeyTest {};

TEST_P(ViewFreedInTheControllerTest, TheKeyIsLeftConsumed) {
  const FreedCase& C = GetParam();
  if (C.Prepare) C.Prepare(View);
  ClickCell(C.Row, C.Column);
  InstallFreer(C);
  Word Key = C.Key;
  TShiftState Shift;
  if (C.Shift) Shift.Include(ssShift);
  if (C.Ctrl) Shift.Include(ssCtrl);
  View->Controller()->KeyDown(Key, Shift);
  EXPECT_EQ(View, nullptr);
  EXPECT_EQ(Key, 0);
  H.RunUntilIdle();
}

void CellsAndCycle(TcxGridDBTableView* V) {
  V->OptionsBehavior()->FocusCellOnTab = true;
  V->OptionsBehavior()->FocusCellOnCycle = true;
}
void EnterToNextCell(TcxGridDBTableView* V) {
  V->OptionsBehavior()->GoToNextCellOnEnter = true;
  V->OptionsBehavior()->FocusCellOnCycle = true;
}
// The click opens the cell's editor, which hands Enter on to move to the next cell.
void EditorEnterToNextCell(TcxGridDBTableView* V) {
  EnterToNextCell(V);
  V->OptionsData()->Editing = true;
}
void MultiSelect(TcxGridDBTableView* V) { V->OptionsSelection()->SetMultiSelect(true); }
void IncSearch(TcxGridDBTableView* V) { V->OptionsBehavior()->IncSearch = true; }

const TFreer OnFocus = TFreer::FocusedRecordChanged;
const FreedCase FreedCases[] = {
    {"Down", nullptr, 2, 1, VK_DOWN, false, false, OnFocus, false},
    {"Up", nullptr, 2, 1, VK_UP, false, false, OnFocus, false},
    {"PageDown", nullptr, 2, 1, VK_NEXT, false, false, OnFocus, false},
    {"PageUp", nullptr, 2, 1, VK_PRIOR, false, false, OnFocus, false},
    {"CtrlEnd", nullptr, 2, 1, VK_END, false, true, OnFocus, false},
    {"TabPastTheLastCell", CellsAndCycle, 2, 3, VK_TAB, false, false, OnFocus, false},
    {"ShiftTabBeforeTheFirstCell", CellsAndCycle, 2, 0, VK_TAB, true, false, OnFocus, false},
    {"EnterPastTheLastCell", EnterToNextCell, 2, 3, VK_RETURN, false, false, OnFocus, false},
    {"DownUnderMultiSelect", MultiSelect, 2, 1, VK_DOWN, false, false, OnFocus, false},
    {"ShiftDownUnderMultiSelect", MultiSelect, 2, 1, VK_DOWN, true, false, OnFocus, false},
    {"DownFreeingTheGrid", nullptr, 2, 1, VK_DOWN, false, false, OnFocus, true},
};
// Keys that come to the controller another way: the site's key events run before the
// controller hears of the key (a character typed goes to the incremental search), and the
// in-place editor hands Enter on once it has closed.
const FreedCase FreedOnTheWayCases[] = {
    {"EnterInAnEditorPastTheLastCell", EditorEnterToNextCell, 2, 3, VK_RETURN, false, false, OnFocus, false},
    {"SiteKeyDownFreeingTheView", nullptr, 2, 1, VK_DOWN, false, false, TFreer::SiteKeyDown, false},
    {"SiteKeyDownFreeingTheGrid", nullptr, 2, 1, VK_DOWN, false, false, TFreer::SiteKeyDown, true},
    {"SiteKeyPressFreeingTheView", IncSearch, 2, 1, 0, false, false, TFreer::SiteKeyPress, false, "t"},
    {"SiteKeyPressFreeingTheGrid", IncSearch, 2, 1, 0, false, false, TFreer::SiteKeyPress, true, "t"},
    {"SiteKeyUpFreeingTheView", nullptr, 2, 1, VK_DOWN, false, false, TFreer::SiteKeyUp, false},
    {"SiteKeyUpFreeingTheGrid", nullptr, 2, 1, VK_DOWN, false, false, TFreer::SiteKeyUp, true},
};

std::string CaseName(const ::testing::TestParamInfo<FreedCase>& AInfo) { return AInfo.param.Name; }

INSTANTIATE_TEST_SUITE_P(Keys, ViewFreedByAKeyTest, ::testing::ValuesIn(FreedCases), CaseName);
INSTANTIATE_TEST_SUITE_P(OnTheWay, ViewFreedByAKeyTest, ::testing::ValuesIn(FreedOnTheWayCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Keys, ViewFreedInTheControllerTest, ::testing::ValuesIn(FreedCases), CaseName);

// The incremental search moves the focus from inside the data controller's search.
TEST_F(ControllerKeysTest, AViewFreedByTheNextMatchOfASearchEndsTheKey) {
  IncSearch(View);
  ClickCell(0, 1);
  H.Type("tour 1");
  H.RunUntilIdle();
  ASSERT_EQ(View->Controller()->FocusedRecordIndex(), 0);
  View->OnFocusedRecordChanged = [this](TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridRecord*, bool) {
    delete View;
    View = nullptr;
    delete Level;
    Level = nullptr;
  };
  H.Key(VK_DOWN, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(View, nullptr);
}

// A character typed for the search focuses the record it finds, whose handler frees the view:
// the character goes no further.
TEST_F(ControllerKeysTest, AViewFreedByTheRecordATypedCharacterFindsEndsTheCharacter) {
  IncSearch(View);
  ClickCell(0, 1);
  View->OnFocusedRecordChanged = [this](TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridRecord*, bool) {
    delete View;
    View = nullptr;
    delete Level;
    Level = nullptr;
  };
  // "Tour 1" is focused; the search moves on to "Tour 2" with the last character.
  H.Type("tour 2");
  H.RunUntilIdle();
  EXPECT_EQ(View, nullptr);
  EXPECT_EQ(Form->ControlCount(), 1);
}

// ---------------------------------------------------------------- repaint after scrolling

TEST_F(ControllerKeysTest, AKeyThatScrollsTheRowsRepaintsTheSiteAtOnce) {
  struct Case {
    const char* Name;
    int Row;
    Word Key;
    bool Ctrl;
  } Cases[] = {
      {"Page Down on the last visible row", -1, VK_NEXT, false},
      {"Ctrl+End", 0, VK_END, true},
      {"Down off the last visible row", -1, VK_DOWN, false},
      {"Up off the top row", 0, VK_UP, false},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    TcxGridTableController* C = View->Controller();
    // The last visible row, or a top row with rows above it to scroll back to.
    C->SetTopRecordIndex(K.Key == VK_UP ? 5 : 0);
    H.RunUntilIdle();
    const int Row = K.Row >= 0 ? C->TopRecordIndex() + K.Row : C->TopRecordIndex() + C->VisibleRecordCount() - 1;
    ClickCell(Row, 1);
    const int Top = C->TopRecordIndex();
    PressOnly(K.Key, K.Ctrl);
    ASSERT_NE(C->TopRecordIndex(), Top);
    TRect Waiting;
    EXPECT_FALSE(GetUpdateRect(Site()->Handle(), &Waiting, false))
        << "still to paint: " << Waiting.Left << "," << Waiting.Top << " - " << Waiting.Right << "," << Waiting.Bottom;
    ReleaseKeys(K.Key, K.Ctrl);
  }
}

// ---------------------------------------------------------------- editing and multi-select

TEST_F(ControllerKeysTest, TheControllerTellsWhetherACellIsEditedAndWhetherTheViewSelectsSeveralRecords) {
  View->OptionsData()->Editing = true;
  TcxGridTableController* C = View->Controller();
  ClickCell(3, 1);  // a click on the cell opens its editor
  EXPECT_TRUE(C->IsEditing());
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  ASSERT_EQ(C->EditingController()->EditingItem(), nullptr);
  EXPECT_FALSE(C->IsEditing());
  H.Key(VK_F2);
  H.RunUntilIdle();
  ASSERT_NE(C->EditingController()->EditingItem(), nullptr);
  EXPECT_TRUE(C->IsEditing());
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(C->IsEditing());

  // The view's option as it stands.
  EXPECT_FALSE(C->MultiSelect());
  View->OptionsSelection()->SetMultiSelect(true);
  EXPECT_TRUE(C->MultiSelect());
  View->OptionsSelection()->SetMultiSelect(false);
  EXPECT_FALSE(C->MultiSelect());
}

}  // namespace

namespace {

// A row kind of its own that some records refuse the focus with.
class TFencedRow : public TcxGridDataRow {
public:
  using TcxGridDataRow::TcxGridDataRow;
  bool CanFocus() override { return RecordIndex() != 1 && RecordIndex() != 3; }
};

class TFencedRowsViewData : public TcxGridViewData {
public:
  using TcxGridViewData::TcxGridViewData;

protected:
  std::unique_ptr<TcxCustomGridRecord> CreateRecord(TClass AClass, int AIndex, const TcxRowInfo& AInfo) override {
    if (AClass == TcxGridDataRow::StaticClass()) return std::make_unique<TFencedRow>(this, AIndex, AInfo);
    return TcxGridViewData::CreateRecord(AClass, AIndex, AInfo);
  }
};

class TFencedRowsView : public TcxGridTableView {
public:
  using TcxGridTableView::TcxGridTableView;

protected:
  std::unique_ptr<TcxCustomGridViewData> CreateViewData() override {
    return std::make_unique<TFencedRowsViewData>(this);
  }
};

// Records 1 and 3 (of 0..4) may not take the focus: the keys, the navigator's ends, a click
// and code all pass them by or are refused.
TEST(FencedRowsTest, ARecordThatMayNotTakeTheFocusIsPassedByAndRefused) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(20, 20, 460, 300));
  auto [Grid, Level, PlacedView] = gridtest::PlaceGrid<TFencedRowsView>(Form.get(), 10, 10, 420, 260);
  (void)Grid;
  TFencedRowsView* View = PlacedView;
  std::unique_ptr<TcxGridLevel> OwnedLevel{Level};
  std::unique_ptr<TFencedRowsView> OwnedView{View};
  View->CreateColumn()->SetCaption("线路");
  View->DataController()->SetRecordCount(5);
  View->OptionsView()->SetGroupByBox(false);
  Form->Show();
  H.RunUntilIdle();
  ASSERT_NE(dynamic_cast<TFencedRow*>(View->ViewData()->Records(1)), nullptr);
  TcxCustomGridTableController* C = View->Controller();
  View->GetSite()->SetFocus();
  C->SetFocusedRecordIndex(0);
  H.RunUntilIdle();
  ASSERT_EQ(C->FocusedRecordIndex(), 0);
  EXPECT_TRUE(C->IsBof());
  EXPECT_FALSE(C->IsEof());
  struct Step {
    const char* Name;
    std::function<void()> Do;
    int Focused;
    bool Bof, Eof;
  } Steps[] = {
      {"Down over record 1", [&] { H.Key(VK_DOWN); }, 2, false, false},
      {"Down over record 3", [&] { H.Key(VK_DOWN); }, 4, false, true},
      {"Down at the last that may be focused", [&] { H.Key(VK_DOWN); }, 4, false, true},
      {"Up over record 3", [&] { H.Key(VK_UP); }, 2, false, false},
      {"code asks for record 3", [&] { C->SetFocusedRecordIndex(3); }, 2, false, false},
      {"a click on record 1", [&] {
         TcxGridRowsViewInfo* Rows = View->ViewInfo()->RecordsViewInfo();
         const TRect R = Rows->Items(1)->Bounds;
         H.Advance(1000);
         H.Click(View->GetSite()->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}));
       }, 2, false, false},
      {"Ctrl+End", [&] { H.Key(VK_END, false, true); }, 4, false, true},
      {"Ctrl+Home", [&] { H.Key(VK_HOME, false, true); }, 0, true, false},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    S.Do();
    H.RunUntilIdle();
    EXPECT_EQ(C->FocusedRecordIndex(), S.Focused);
    EXPECT_EQ(C->IsBof(), S.Bof);
    EXPECT_EQ(C->IsEof(), S.Eof);
  }
}

}  // namespace
