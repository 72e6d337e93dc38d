#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "platform/db/ADODB.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WindowSystem.h"
#include "suite/data/cxVariants.h"
#include "suite/editors-extra/cxDBEdit.h"
#include "suite/editors-extra/cxDBLookupComboBox.h"
#include "suite/editors-extra/cxDBLookupGrid.h"
#include "suite/editors-extra/cxEditRepositoryItems.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// A guide table in a fresh SQLite file, shown by a lookup combo box keyed by Id over Name;City.
struct LookupComboForm : ::testing::Test {
  std::filesystem::path File =
      std::filesystem::temp_directory_path() / ("lookup-combo-" + std::to_string(::getpid()) + ".db");
  TADOConnection Conn;
  TADOQuery Query;
  TDataSource Source;
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 400, 300));
  TcxLookupComboBox* Combo = nullptr;

  void SetUp() override {
    std::filesystem::remove(File);
    Conn.SetConnectionString("Provider=SQLite;Data Source=" + File.string());
    Conn.Open();
    Conn.Execute("create table guide (Id integer primary key, Name varchar(20), City varchar(20))");
    const char* Rows[] = {"(1, 'Abcd', '北京')", "(2, 'Bao', '上海')", "(3, 'Chen', '桂林')", "(4, 'Abel', '西安')",
                          "(5, 'Du', '成都')",   "(6, 'Fang', '杭州')", "(7, 'Gao', '昆明')", "(8, 'Hu', '拉萨')",
                          "(9, 'Jin', '厦门')",  "(10, 'Kong', '青岛')"};
    for (const char* R : Rows) Conn.Execute(String("insert into guide values ") + R);
    Query.SetConnection(&Conn);
    Query.SQL()->SetText("select * from guide order by Id");
    Source.SetDataSet(&Query);
    Query.Open();
    Form->SetColor(clBtnFace);
    Combo = new TcxLookupComboBox(Form.get());
    Combo->AfterConstruction();
    Combo->SetParent(Form.get());
    Combo->SetBounds(10, 10, 180, 21);
    auto* P = Combo->Properties();
    P->SetKeyFieldNames("Id");
    P->SetListFieldNames("Name;City");
    P->SetListSource(&Source);
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    if (Combo->PopupWindow() != nullptr) Combo->PopupWindow()->ClosePopup(false);
    Form.reset();
    Query.Close();
    Conn.Close();
    std::filesystem::remove(File);
  }
  void Shot(const char* Name) {
    if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) H.SaveScreen(String(Dir) + "/" + Name);
  }
  void Focus() {
    Combo->SetFocus();
    H.RunUntilIdle();
  }
};

TEST_F(LookupComboForm, TheKeyShowsItsRecordTextInTheListColumn) {
  auto* P = Combo->Properties();
  EXPECT_EQ(P->GetListColumnCount(), 2);
  EXPECT_EQ(P->ListFieldNames(), "Name;City");
  struct Case {
    int ListFieldIndex;
    Variant Key;
    const char* Shown;
  } Cases[] = {{0, Variant(3), "Chen"}, {1, Variant(3), "桂林"}, {0, Variant(99), ""}, {0, Null(), ""}};
  for (const Case& C : Cases) {
    P->SetListFieldIndex(C.ListFieldIndex);
    Combo->SetEditValue(C.Key);
    H.RunUntilIdle();
    EXPECT_EQ(Combo->Text(), C.Shown) << C.Shown;
  }
  // The index is bounded to the columns.
  P->SetListFieldIndex(5);
  EXPECT_EQ(P->ListFieldIndex(), 1);
  P->SetListFieldIndex(-3);
  EXPECT_EQ(P->ListFieldIndex(), 0);
}

TEST_F(LookupComboForm, ColumnsAreAsWideAsTheFieldsDisplayWidthOrTheirCaption) {
  TcxLookupDBGrid* Grid = Combo->Properties()->Grid();
  Query.FieldByName("Name")->SetDisplayWidth(10);
  Query.FieldByName("City")->SetDisplayWidth(1);
  Query.FieldByName("City")->SetDisplayLabel("Destination city");
  TcxCanvas* C = Grid->MeasureCanvas();
  C->Font()->Assign(Grid->Font());
  const int Digit = C->TextWidth("0");
  EXPECT_EQ(Grid->Column(0)->Width(), std::max(Digit * 10 + 4, C->TextWidth("Name") + 8));
  EXPECT_GT(Grid->Column(1)->Width(), Digit * 1 + 4);  // the caption needs more
  EXPECT_GE(Grid->Column(1)->Width(), C->TextWidth("Destination city"));
  // Without headers the caption no longer counts, but the minimum width does.
  Grid->Options()->SetShowHeader(false);
  EXPECT_EQ(Grid->Column(1)->Width(), 20);
  EXPECT_EQ(Combo->Properties()->GetListPreferredWidth(), Grid->Column(0)->Width() + 20);
}

TEST_F(LookupComboForm, ChangedListDataRefreshesTheShownText) {
  Combo->SetEditValue(Variant(3));
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Chen");
  Conn.Execute("update guide set Name = '陈' where Id = 3");
  Query.Close();
  Query.Open();
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "陈");
  Query.Close();  // no list data: no text, the key stays
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_TRUE(cxVarEqualsExact(Combo->GetEditValue(), Variant(3)));
}

TEST_F(LookupComboForm, ClickingARowPicksItsKey) {
  Focus();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomLookupGrid* Grid = Combo->Properties()->Grid();
  ASSERT_TRUE(Grid->HandleAllocated());
  // A header row, then as many rows as DropDownRows allows.
  EXPECT_EQ(Grid->ClientHeight(), Grid->HeightForRows(8));
  Shot("lookup-dropped.png");
  const TRect Row = Grid->RowBounds(2);
  const TPoint At = Grid->ClientToScreen({Row.Left + 20, (Row.Top + Row.Bottom) / 2});
  H.MoveTo(At);
  H.RunUntilIdle();
  H.Click(At);
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_TRUE(cxVarEqualsExact(Combo->GetEditValue(), Variant(3))) << Combo->GetEditValue().AsString();
  EXPECT_EQ(Combo->Text(), "Chen");
  Shot("lookup-picked.png");
}

// A press on the drop-down button opens the list; dragged on into the list with the button
// held, the row under the mouse follows it and the release there picks that row.
TEST_F(LookupComboForm, PressingTheButtonAndReleasingOnARowPicksIt) {
  const TRect B = Combo->ViewInfo()->Button(0)->Bounds;
  const TPoint Button = Combo->ClientToScreen({(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2});
  H.MoveTo(Form->ClientToScreen({300, 250}));
  H.Press(Button);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomLookupGrid* Grid = Combo->Properties()->Grid();
  const TRect Row = Grid->RowBounds(4);
  const TPoint At = Grid->ClientToScreen({Row.Left + 20, (Row.Top + Row.Bottom) / 2});
  H.MoveTo(At);
  H.MoveTo({At.X + 1, At.Y});
  H.RunUntilIdle();
  EXPECT_EQ(Grid->DataController()->GetFocusedRowIndex(), 4);
  H.Release({At.X + 1, At.Y});
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_TRUE(cxVarEqualsExact(Combo->GetEditValue(), Variant(5))) << Combo->GetEditValue().AsString();
  EXPECT_EQ(Combo->Text(), "Du");
}

// Over the open list the row under the mouse follows it without a button held, except for
// the first move after the list dropped down, which only ends the list's mouse lock.
TEST_F(LookupComboForm, TheRowUnderTheMouseFollowsItAfterTheFirstMove) {
  Combo->SetEditValue(Variant(1));
  Focus();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomLookupGrid* Grid = Combo->Properties()->Grid();
  TcxCustomDataController* DC = Grid->DataController();
  ASSERT_EQ(DC->GetFocusedRowIndex(), 0);
  auto RowPoint = [&](int R) {
    const TRect B = Grid->RowBounds(R);
    return Grid->ClientToScreen({B.Left + 20, (B.Top + B.Bottom) / 2});
  };
  H.MoveTo(RowPoint(3));
  H.RunUntilIdle();
  EXPECT_EQ(DC->GetFocusedRowIndex(), 0);
  H.MoveTo({RowPoint(3).X + 1, RowPoint(3).Y});
  H.RunUntilIdle();
  EXPECT_EQ(DC->GetFocusedRowIndex(), 3);
  H.MoveTo(RowPoint(5));
  H.RunUntilIdle();
  EXPECT_EQ(DC->GetFocusedRowIndex(), 5);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_TRUE(cxVarEqualsExact(Combo->GetEditValue(), Variant(6))) << Combo->GetEditValue().AsString();
}

TEST_F(LookupComboForm, HeaderClicksSortTheListAndTheKeyStays) {
  Combo->SetEditValue(Variant(3));
  Focus();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomLookupGrid* Grid = Combo->Properties()->Grid();
  auto FirstName = [&] {
    TcxCustomDataController* DC = Grid->DataController();
    return DC->GetDisplayText(DC->GetRowInfo(0).RecordIndex, 0);
  };
  const TPoint Header = Grid->ClientToScreen({20, Grid->HeaderHeight() / 2});
  struct Step {
    TcxDataSortOrder Order;
    const char* First;
  } Steps[] = {{soAscending, "Abcd"}, {soDescending, "Kong"}};
  for (const Step& S : Steps) {
    H.Click(Header);
    H.RunUntilIdle();
    EXPECT_TRUE(Combo->DroppedDown());  // a header click picks nothing
    EXPECT_EQ(Grid->Column(0)->SortOrder(), S.Order);
    EXPECT_EQ(FirstName(), S.First);
  }
  Shot("lookup-sorted.png");
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_TRUE(cxVarEqualsExact(Combo->GetEditValue(), Variant(3)));
  // Without column sorting a click leaves the order alone.
  Grid->Options()->SetColumnSorting(false);
  Grid->Column(0)->SetSortOrder(soNone);
  H.Key(VK_F4);
  H.RunUntilIdle();
  H.Click(Header);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->Column(0)->SortOrder(), soNone);
}

// A lower-case name sorts after every capital unless the list's options compare texts
// without case or by the locale; each header click tells OnSortingChanged.
TEST_F(LookupComboForm, ListOptionsDecideHowNamesSortAndSortingChangesAreReported) {
  Conn.Execute("update guide set Name = 'abe' where Id = 5");
  Query.Close();
  Query.Open();
  auto* P = Combo->Properties();
  int SortingChanges = 0;
  P->SetOnSortingChanged([&](TObject*) { ++SortingChanges; });
  struct Case {
    bool Ansi, Insensitive;
    int Row;  // where "abe" comes
  } Cases[] = {{false, false, 9}, {false, true, 1}, {true, false, 1}, {true, true, 1}};
  Focus();
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "ansi " << C.Ansi << " insensitive " << C.Insensitive);
    P->ListOptions()->SetAnsiSort(C.Ansi);
    P->ListOptions()->SetCaseInsensitive(C.Insensitive);
    H.Key(VK_F4);
    H.RunUntilIdle();
    ASSERT_TRUE(Combo->DroppedDown());
    TcxCustomLookupGrid* Grid = P->Grid();
    Grid->Column(0)->SetSortOrder(soNone);
    const int Before = SortingChanges;
    H.Click(Grid->ClientToScreen({20, Grid->HeaderHeight() / 2}));
    H.RunUntilIdle();
    ASSERT_EQ(Grid->Column(0)->SortOrder(), soAscending);
    EXPECT_GT(SortingChanges, Before);
    TcxCustomDataController* DC = Grid->DataController();
    std::vector<String> Names;
    for (int R = 0; R < DC->GetRowCount(); ++R) Names.push_back(DC->GetDisplayText(DC->GetRowInfo(R).RecordIndex, 0));
    ASSERT_EQ(Names.size(), 10U);
    EXPECT_EQ(Names[static_cast<size_t>(C.Row)], "abe");
    EXPECT_EQ(Names[0], "Abcd");
    if (C.Ansi && C.Insensitive) Shot("lookup-sorted-without-case.png");
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
  }
}

TEST_F(LookupComboForm, ARepositoryItemLendsItsListAndTakesItBackOnChange) {
  TcxEditRepository Repository;
  auto* Item = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
      Repository.CreateItem(TcxEditRepositoryLookupComboBoxItem::StaticClass()));
  auto* P = Item->Properties();
  P->SetKeyFieldNames("Id");
  P->SetListFieldNames("City");
  P->SetListSource(&Source);
  Combo->SetRepositoryItem(Item);
  Combo->SetEditValue(Variant(4));
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "西安");
  Focus();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(P->Grid()->Parent(), Combo->PopupWindow());
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  Combo->SetRepositoryItem(nullptr);
  H.RunUntilIdle();
  EXPECT_EQ(P->Grid()->Parent(), nullptr);
  EXPECT_EQ(Combo->Text(), "Abel");  // the combo's own list shows Name
}

TEST_F(LookupComboForm, GridLinesArePaintedAsTheOptionsSay) {
  TcxLookupDBGrid Grid;
  Grid.SetParent(Form.get());
  Grid.SetBounds(200, 10, 190, 280);
  Grid.CreateColumnsByFieldNames("Name");
  Grid.Column(0)->SetWidth(100);
  // A fixed column keeps its width instead of sharing the grid's.
  Grid.Column(0)->SetFixed(true);
  Grid.DBDataController()->SetDataSource(&Source);
  Grid.Options()->SetShowHeader(false);
  H.RunUntilIdle();
  ASSERT_EQ(Grid.RowCount(), 10);
  const std::uint32_t Line = ColorToRGB(clBtnFace) & 0xFFFFFF;
  auto PixelAt = [&](int X, int Y) { return H.Pixel(Grid.ClientToScreen({X, Y})) & 0xFFFFFF; };
  struct Case {
    TcxGridLines Lines;
    bool BetweenRows, BelowLast, RightOfCell;
  } Cases[] = {{glBoth, true, true, true},
               {glNone, false, false, false},
               {glVertical, false, true, true},
               {glHorizontal, true, true, true}};
  for (const Case& C : Cases) {
    Grid.Options()->SetGridLines(C.Lines);
    Grid.Invalidate();
    H.RunUntilIdle();
    const int Pitch = Grid.RowPitch();
    const TRect First = Grid.RowBounds(0), Last = Grid.RowBounds(9);
    // A line takes the last pixel of a row; without one that pixel is the row's own colour.
    EXPECT_EQ(PixelAt(50, First.Bottom - 1) == Line, C.BetweenRows) << int(C.Lines);
    // The line under the last row belongs to that row.
    EXPECT_EQ(PixelAt(50, Last.Bottom - 1) == Line, C.BelowLast) << int(C.Lines);
    const int CellRight = Grid.ViewInfo()->Columns(0)->Bounds.Right;
    EXPECT_EQ(PixelAt(CellRight - 1, First.Top + Pitch / 2) == Line, C.RightOfCell) << int(C.Lines);
    // Right of the columns and below the rows: the grid's colour.
    EXPECT_EQ(PixelAt(CellRight + 40, First.Top + Pitch / 2), ColorToRGB(clWindow) & 0xFFFFFF);
    EXPECT_EQ(PixelAt(50, Last.Bottom + 5), ColorToRGB(clWindow) & 0xFFFFFF);
  }
  Shot("lookup-grid-lines.png");
}

TEST_F(LookupComboForm, TypingCompletesTheTextAndTakesTheKey) {
  Combo->Properties()->SetIncrementalFiltering(false);
  Focus();
  H.Type("ab");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Abcd");
  EXPECT_EQ(Combo->GetSelStart(), 2);
  EXPECT_EQ(Combo->GetSelLength(), 2);
  // A letter that no record text continues with keeps the key.
  H.Type("z");
  H.RunUntilIdle();
  Combo->ValidateEdit(true);
  H.RunUntilIdle();
  EXPECT_TRUE(cxVarEqualsExact(Combo->GetEditValue(), Variant(1))) << Combo->GetEditValue().AsString();
  EXPECT_EQ(Combo->Text(), "Abcd");
}

TEST_F(LookupComboForm, LeavingWithATextInAnotherCaseOrNoMatchGivesKeyOrNull) {
  Combo->SetEditValue(Variant(2));
  struct Case {
    const char* Typed;
    Variant Key;
  } Cases[] = {{"KONG", Variant(10)}, {"nobody", Null()}};
  for (const Case& C : Cases) {
    Variant V;
    Combo->DisplayValueToEditValue(Variant(String(C.Typed)), V);
    EXPECT_TRUE(cxVarEqualsExact(V, C.Key)) << C.Typed;
  }
  // Several key fields: the null key is an array of Nulls.
  Combo->Properties()->SetKeyFieldNames("Id;Name");
  Variant V;
  Combo->DisplayValueToEditValue(Variant(String("nobody")), V);
  ASSERT_TRUE(V.IsArray());
  EXPECT_EQ(VarArrayHighBound(V, 1), 1);
  EXPECT_TRUE(V[0].IsNull());
  EXPECT_TRUE(V[1].IsNull());
}

TEST_F(LookupComboForm, WithTheListOpenTypingNarrowsTheListAndKeysMoveCircularly) {
  Focus();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomLookupGrid* Grid = Combo->Properties()->Grid();
  H.Type("ab");
  H.RunUntilIdle();
  EXPECT_EQ(Grid->RowCount(), 2);  // Abcd and Abel
  EXPECT_EQ(Grid->ClientHeight(), Grid->HeightForRows(2));
  Shot("lookup-filtered.png");
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->RowCount(), 10);  // the filter goes with the list

  auto* Data = Combo->LookupEditData();
  struct Step {
    TcxLookupGoDirection Direction;
    bool Circular;
    int Key;
  } Steps[] = {{lgdLast, false, 10}, {lgdNext, true, 1}, {lgdPageDown, false, 9}, {lgdPrior, false, 8},
               {lgdFirst, false, 1}, {lgdPrior, true, 10}};
  for (const Step& S : Steps) {
    Data->Go(S.Direction, S.Circular);
    EXPECT_TRUE(cxVarEqualsExact(Data->GetCurrentItemKey(), Variant(S.Key))) << int(S.Direction) << " " << S.Key;
  }
}

// With the list open, Up and Down (and Ctrl+Home, Ctrl+End) are the grid's: they move its
// row without reaching the editor, and Enter takes the row they reached.
TEST_F(LookupComboForm, WithTheListOpenArrowKeysAreTheGridsAndEnterTakesItsRow) {
  Combo->SetEditValue(Variant(2));
  std::vector<Word> EditorKeys;
  Combo->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
    if (Key != VK_CONTROL) EditorKeys.push_back(Key);
  };
  Focus();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  EditorKeys.clear();
  TcxCustomDataController* DC = Combo->Properties()->GetListDataController();
  ASSERT_EQ(DC->GetFocusedRowIndex(), 1);  // Bao
  H.Key(VK_DOWN);
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(DC->GetFocusedRowIndex(), 3);
  H.Key(VK_END, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(DC->GetFocusedRowIndex(), 9);
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(DC->GetFocusedRowIndex(), 8);
  EXPECT_TRUE(EditorKeys.empty()) << EditorKeys.size();
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_TRUE(cxVarEqualsExact(Combo->GetEditValue(), Variant(9))) << Combo->GetEditValue().AsString();
}

// The list keeps its own focus: showing a key, moving in the open list and picking a row leave
// the list table's current record where its other users put it, and moving that record does
// not move the list.
TEST_F(LookupComboForm, TheListLeavesTheListTablesCurrentRecordAlone) {
  Query.First();
  Combo->SetEditValue(Variant(7));
  Focus();
  EXPECT_EQ(Combo->Text(), "Gao");
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomDataController* DC = Combo->Properties()->GetListDataController();
  EXPECT_EQ(DC->GetFocusedRowIndex(), 6);
  EXPECT_EQ(Query.RecNo(), 1);
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(DC->GetFocusedRowIndex(), 7);
  EXPECT_EQ(Query.RecNo(), 1);
  Query.Last();
  H.RunUntilIdle();
  EXPECT_EQ(DC->GetFocusedRowIndex(), 7);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_TRUE(cxVarEqualsExact(Combo->GetEditValue(), Variant(8))) << Combo->GetEditValue().AsString();
  EXPECT_EQ(Query.RecNo(), 10);
}

// With the list open, the wheel turned over the editor scrolls the list's grid, which shows
// eight of the ten rows, and the list stays open; turned back, the grid scrolls back.
TEST_F(LookupComboForm, WithTheListOpenTheWheelScrollsTheGrid) {
  Focus();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomLookupGrid* Grid = Combo->Properties()->Grid();
  ASSERT_EQ(Grid->FirstVisibleRow(), 0);
  H.MoveTo(Combo->ClientToScreen({20, 10}));
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(Grid->FirstVisibleRow(), 2) << "ten rows in a list of eight";
  H.Wheel(120);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->FirstVisibleRow(), 0);
}

TEST_F(LookupComboForm, AnUnmatchedFilterKeepsTheRowsOfAFixedListAndEmptiesAnEditList) {
  struct Case {
    TcxEditDropDownListStyle Style;
    int Rows;
  } Cases[] = {{lsEditFixedList, 2}, {lsEditList, 0}};
  for (const Case& C : Cases) {
    Combo->Properties()->SetDropDownListStyle(C.Style);
    Focus();
    H.Key(VK_F4);
    H.RunUntilIdle();
    ASSERT_TRUE(Combo->DroppedDown());
    auto* Data = Combo->LookupEditData();
    String Text = "ab", Tail;
    EXPECT_TRUE(Data->Locate(Text, Tail, false));
    EXPECT_EQ(Text + Tail, "Abcd");
    Text = "abz";
    EXPECT_FALSE(Data->Locate(Text, Tail, false));
    EXPECT_EQ(Combo->Properties()->Grid()->RowCount(), C.Rows) << int(C.Style);
    EXPECT_FALSE(Data->IsFocusedRowSelected());
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
  }
}

// An empty text is a prefix of every text, but a search for it finds only a record whose list
// text is empty: erasing the text of an open filtered list must not pick its first record.
TEST_F(LookupComboForm, AnEmptyTextFindsOnlyARecordWithAnEmptyListText) {
  auto* P = Combo->Properties();
  Combo->SetEditValue(Variant(3));
  Focus();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  auto* Data = Combo->LookupEditData();
  for (bool Partial : {true, false}) EXPECT_EQ(P->FindRecordByText(0, "", Partial), -1) << Partial;
  String Text, Tail;
  EXPECT_FALSE(Data->Locate(Text, Tail, false));
  EXPECT_TRUE(cxVarEqualsExact(Data->GetCurrentItemKey(), Variant(3)));
  EXPECT_FALSE(Data->IsFocusedRowSelected());
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();

  // A guide without a name is what an empty text finds.
  Conn.Execute("insert into guide values (11, '', '南京')");
  Query.Close();
  Query.Open();
  H.RunUntilIdle();
  const int R = P->FindRecordByText(0, "", true);
  ASSERT_NE(R, -1);
  EXPECT_EQ(P->GetListDataController()->GetDisplayText(R, 1), "南京");
}

// Leaving an empty editor compares the empty text with the text of the key it holds first: a
// Null key shows an empty text, so it stays Null even where a record's list text is empty.
TEST_F(LookupComboForm, LeavingAnEmptyEditorKeepsANullKeyNull) {
  Conn.Execute("insert into guide values (11, '', '南京')");
  Query.Close();
  Query.Open();
  H.RunUntilIdle();
  struct Case {
    const char* What;
    Variant Key;  // the key the editor holds
    Variant Left;
  } Cases[] = {
      {"a Null key", Null(), Null()},
      {"the key of the record without a name", Variant(11), Variant(11)},
      {"a key whose record has a name", Variant(3), Variant(11)},  // the empty text is searched
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Combo->SetEditValue(C.Key);
    Combo->LookupEditData()->SetCurrentItemKey(C.Key);
    Variant V;
    Combo->DisplayValueToEditValue(Variant(String()), V);
    EXPECT_TRUE(cxVarEqualsExact(V, C.Left)) << V.AsString();
  }
}

// The list asks for the width of its columns, whatever width the editor offers it; the popup
// of an automatically sized list is that wide, or the editor's width, and a set DropDownWidth
// does not widen it.
TEST_F(LookupComboForm, TheListsPreferredWidthIsItsColumnsWidth) {
  auto* P = Combo->Properties();
  auto* Data = Combo->LookupEditData();
  P->SetDropDownAutoSize(true);
  const int ListWidth = P->GetListPreferredWidth();
  ASSERT_GT(ListWidth, 0);
  ASSERT_LT(ListWidth, 300);
  for (int Hint : {0, ListWidth / 2, 400}) EXPECT_EQ(Data->GetVisualAreaPreferredSize(1000, Hint).cx, ListWidth) << Hint;
  auto PopupWidth = [&](int ADropDownWidth) {
    P->SetDropDownWidth(ADropDownWidth);
    Focus();
    H.Key(VK_F4);
    H.RunUntilIdle();
    EXPECT_TRUE(Combo->DroppedDown());
    const int W = Combo->PopupWindow()->Width();
    const TRect E = Combo->PopupWindow()->PopupViewInfo()->GetClientExtent();
    EXPECT_EQ(W, std::max(ListWidth + int(E.Left + E.Right), Combo->Width())) << ADropDownWidth;
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
    return W;
  };
  const int Unset = PopupWidth(0);
  EXPECT_EQ(PopupWidth(400), Unset);
}

TEST_F(LookupComboForm, KeyListFieldEditsTheTextItself) {
  auto* P = Combo->Properties();
  P->SetKeyFieldNames("Name");
  EXPECT_TRUE(P->IsKeyListField());
  Variant V;
  Combo->DisplayValueToEditValue(Variant(String("Zed")), V);
  EXPECT_EQ(V.AsString(), "Zed");
  P->SetKeyFieldNames("Id");
  EXPECT_FALSE(P->IsKeyListField());
}

TEST_F(LookupComboForm, ALookupFieldDefinesTheListAndGuardsItsProperties) {
  // A tour table whose guide name is a lookup field into the guide table.
  Conn.Execute("create table tour (Name varchar(20), GuideId integer)");
  Conn.Execute("insert into tour values ('漓江', 3)");
  TADOQuery Tours;
  Tours.SetConnection(&Conn);
  Tours.SQL()->SetText("select * from tour");
  Tours.CreateField(TStringField::StaticClass(), "Name", 20);
  Tours.CreateField(TIntegerField::StaticClass(), "GuideId", -1);
  auto* Guide = static_cast<TStringField*>(Tours.CreateField(TStringField::StaticClass(), "GuideName", 20));
  Guide->SetFieldKind(fkLookup);
  Guide->SetLookupDataSet(&Query);
  Guide->SetKeyFields("GuideId");
  Guide->SetLookupKeyFields("Id");
  Guide->SetLookupResultField("City");
  Tours.Open();
  TDataSource TourSource;
  TourSource.SetDataSet(&Tours);

  auto* P = Combo->Properties();
  P->SetListFieldIndex(0);  // Name;City, showing Name
  TcxCustomDBEditDefaultValuesProvider Provider;
  Provider.SetField(Guide);
  P->SetDefaultValuesProvider(&Provider);
  P->Changed();
  EXPECT_EQ(P->LookupField(), Guide);
  EXPECT_EQ(P->UsesDisplayFormatting(true), 2);
  EXPECT_EQ(P->UsesDisplayFormatting(false), 1);
  EXPECT_EQ(P->KeyFieldNames(), "Id");
  EXPECT_EQ(P->ListSource(), nullptr);  // the list source is the field's own
  // The result field is already a column: the list index points at it whatever was set.
  EXPECT_EQ(P->ListFieldNames(), "Name;City");
  EXPECT_EQ(P->GetListIndex(), 1);
  String Text;
  P->GetKeyDisplayText(Variant(3), Text);
  EXPECT_EQ(Text, "桂林");
  for (auto Write : std::initializer_list<std::function<void()>>{
           [&] { P->SetKeyFieldNames("Name"); }, [&] { P->SetListFieldIndex(0); }, [&] { P->SetListSource(&Source); }}) {
    try {
      Write();
      ADD_FAILURE() << "a property defined by the lookup field was written";
    } catch (const EDatabaseError& E) {
      EXPECT_STREQ(E.what(), "Property already defined by lookup field");
    }
  }
  EXPECT_EQ(P->KeyFieldNames(), "Id");

  // Another field of the edited table: the list is the combo's own again, and it may not be
  // the edited table itself.
  Provider.SetField(Tours.FieldByName("GuideId"));
  P->Changed();
  EXPECT_EQ(P->LookupField(), nullptr);
  EXPECT_EQ(P->UsesDisplayFormatting(false), 0);  // a key, not the text, is edited
  try {
    P->SetListSource(&TourSource);
    ADD_FAILURE() << "a list over the edited table was accepted";
  } catch (const EDatabaseError& E) {
    EXPECT_STREQ(E.what(), "Circular datalinks are not allowed");
  }

  // Bound to a list without the result field, the list becomes that field alone; columns
  // written later get the result field in front, and the list index follows it.
  P->SetListFieldNames("Name");
  Provider.SetField(Guide);
  P->Changed();
  EXPECT_EQ(P->ListFieldNames(), "City");
  P->SetListFieldNames("Name");
  EXPECT_EQ(P->ListFieldNames(), "City;Name");
  EXPECT_EQ(P->GetListIndex(), 0);
  P->SetDefaultValuesProvider(nullptr);
  Tours.Close();
}

// Properties shared by the lookup columns of several tables (a repository item's) outlive the
// lookup field they were last bound to: a freed field leaves them at once, and the list is
// their own again.
TEST_F(LookupComboForm, AFreedLookupFieldNoLongerDefinesTheList) {
  Conn.Execute("create table tour (Name varchar(20), GuideId integer)");
  TADOQuery Tours;
  Tours.SetConnection(&Conn);
  Tours.SQL()->SetText("select * from tour");
  Tours.CreateField(TIntegerField::StaticClass(), "GuideId", -1);
  auto* Guide = static_cast<TStringField*>(Tours.CreateField(TStringField::StaticClass(), "GuideName", 20));
  Guide->SetFieldKind(fkLookup);
  Guide->SetLookupDataSet(&Query);
  Guide->SetKeyFields("GuideId");
  Guide->SetLookupKeyFields("Id");
  Guide->SetLookupResultField("City");
  Tours.Open();

  TcxEditRepositoryLookupComboBoxItem Item;
  Item.AfterConstruction();
  auto* P = Item.Properties();
  P->SetListSource(&Source);
  P->SetKeyFieldNames("Id");
  P->SetListFieldNames("Name");
  TcxCustomDBEditDefaultValuesProvider Provider;
  Provider.SetField(Guide);
  P->SetDefaultValuesProvider(&Provider);
  P->Changed();
  ASSERT_EQ(P->LookupField(), Guide);
  ASSERT_EQ(P->ListFieldNames(), "City");

  Tours.Close();
  delete Guide;
  EXPECT_EQ(P->LookupField(), nullptr);
  EXPECT_FALSE(P->IsDefinedByLookup());
  EXPECT_EQ(P->GetListIndex(), 0);
  // The list is the properties' own again: its settings may be written.
  P->SetListSource(&Source);
  P->SetKeyFieldNames("Id");
  String Text;
  P->GetKeyDisplayText(Variant(3), Text);
  EXPECT_EQ(Text, "桂林");
  P->SetDefaultValuesProvider(nullptr);
}

TEST_F(LookupComboForm, InGridModeKeyTextsComeFromTheDataSetOnceUntilAChange) {
  auto* P = Combo->Properties();
  P->SetGridMode(true);
  EXPECT_FALSE(P->GetIncrementalFiltering());
  String Text;
  P->GetKeyDisplayText(Variant(5), Text);
  EXPECT_EQ(Text, "Du");
  EXPECT_EQ(Query.RecNo(), 5);  // located in the data set
  P->GetKeyDisplayText(Variant(2), Text);
  EXPECT_EQ(Text, "Bao");
  EXPECT_EQ(Query.RecNo(), 2);
  P->GetKeyDisplayText(Variant(5), Text);
  EXPECT_EQ(Text, "Du");
  EXPECT_EQ(Query.RecNo(), 2);  // the second time from the cache
  P->GetKeyDisplayText(Variant(99), Text);
  EXPECT_EQ(Text, "");
  P->Changed();  // empties the cache
  P->GetKeyDisplayText(Variant(5), Text);
  EXPECT_EQ(Query.RecNo(), 5);
  // Searches by text go to the data set too, ignoring case.
  const int R = P->FindRecordByText(0, "KON", true);
  ASSERT_NE(R, -1);
  EXPECT_EQ(Query.FieldByName("Name")->AsString(), "Kong");
  EXPECT_EQ(P->FindRecordByText(0, "KON", false), -1);
  // A closed list data set: empty texts, no finds.
  P->Changed();
  Query.Close();
  P->GetKeyDisplayText(Variant(3), Text);
  EXPECT_EQ(Text, "");
  EXPECT_EQ(P->FindRecordByText(0, "Chen", false), -1);
}

TEST(LookupComboBoxPublished, DefaultsAreNotWrittenAndChangedValuesAre) {
  auto Holder = TcxCustomEditProperties::Create(TcxLookupComboBoxProperties::StaticClass(), nullptr);
  auto* P = static_cast<TcxLookupComboBoxProperties*>(Holder.get());
  auto Written = [](TObject* O, const char* Name) {
    PPropInfo Info = GetPropInfo(O, Name);
    EXPECT_NE(Info, nullptr) << Name;
    return Info != nullptr && IsStoredProp(O, Info) && !IsDefaultPropValue(O, Info);
  };
  for (const char* Name : {"DropDownListStyle", "GridMode", "IncrementalFiltering", "ListFieldIndex"})
    EXPECT_FALSE(Written(P, Name)) << Name;
  for (const char* Name : {"GridLines", "ShowHeader", "ColumnSorting"}) EXPECT_FALSE(Written(P->ListOptions(), Name)) << Name;
  P->SetIncrementalFiltering(false);
  P->SetGridMode(true);
  P->ListOptions()->SetGridLines(glNone);
  EXPECT_TRUE(Written(P, "IncrementalFiltering"));
  EXPECT_TRUE(Written(P, "GridMode"));
  EXPECT_TRUE(Written(P->ListOptions(), "GridLines"));
  EXPECT_EQ(GetEnumProp(P->ListOptions(), "GridLines"), "glNone");
}

// A stand-alone list over the ten guides, a few rows high, with the keyboard focus.
struct LookupGridForm : LookupComboForm {
  TcxLookupDBGrid* Grid = nullptr;  // the form's: it goes with the form
  int CloseUps = 0;
  bool Accepted = false;

  void MakeGrid(int ARows) {
    Grid = new TcxLookupDBGrid(Form.get());
    Grid->AfterConstruction();
    Grid->SetParent(Form.get());
    Grid->CreateColumnsByFieldNames("Name;City");
    Grid->DBDataController()->SetDataSource(&Source);
    Grid->SetBounds(200, 10, 190, Grid->HeightForRows(ARows) + 2 * Grid->GetBorderSize());
    Grid->OnCloseUp = [this](TObject*, bool AAccept) {
      ++CloseUps;
      Accepted = AAccept;
    };
    H.RunUntilIdle();
    Grid->SetFocus();
    H.RunUntilIdle();
  }
  int Focused() const { return Grid->DataController()->GetFocusedRowIndex(); }
  void Press(Word AKey, bool ACtrl = false) {
    H.Key(AKey, false, ACtrl);
    H.RunUntilIdle();
  }
  TPoint CellPoint(int ARow, int AColumn) {
    const TRect R = Grid->RowBounds(ARow);
    const TRect Header = Grid->ViewInfo()->Columns(AColumn)->Bounds;
    return Grid->ClientToScreen({(Header.Left + Header.Right) / 2, (R.Top + R.Bottom) / 2});
  }
};

// The lookup combo box stands on the editor over a data set, and its list on the custom data
// set grid; the columns are the data set grid's own collection, which finds a column by its
// field name in any case. The data set editor's own properties have no list of their own.
TEST_F(LookupGridForm, TheDataSetClassesStandBetweenTheComboBoxAndTheLookupEditor) {
  MakeGrid(4);
  struct Case {
    TClass Class, Base;
  } Cases[] = {
      {TcxLookupComboBoxProperties::StaticClass(), TcxCustomDBLookupEditProperties::StaticClass()},
      {TcxCustomDBLookupEditProperties::StaticClass(), TcxCustomLookupEditProperties::StaticClass()},
      {TcxCustomLookupComboBox::StaticClass(), TcxCustomDBLookupEdit::StaticClass()},
      {TcxCustomDBLookupEdit::StaticClass(), TcxCustomLookupEdit::StaticClass()},
      {TcxCustomDBLookupEditLookupData::StaticClass(), TcxCustomLookupEditLookupData::StaticClass()},
      {TcxLookupDBGrid::StaticClass(), TcxCustomLookupDBGrid::StaticClass()},
      {TcxCustomLookupDBGrid::StaticClass(), TcxCustomLookupGrid::StaticClass()},
      {TcxLookupDBGridColumns::StaticClass(), TcxLookupGridColumns::StaticClass()},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Class->Parent, C.Base) << C.Class->Name;
  EXPECT_EQ(Combo->Properties()->GetLookupDataClass(), TcxCustomDBLookupEditLookupData::StaticClass());
  EXPECT_EQ(Combo->LookupData()->ClassType(), TcxCustomDBLookupEditLookupData::StaticClass());
  EXPECT_EQ(Combo->Properties()->ListColumns()->ClassType(), TcxLookupDBGridColumns::StaticClass());

  TcxLookupDBGridColumns* Columns = Grid->Columns();
  EXPECT_EQ(Columns->ColumnByFieldName("CITY"), Columns->Items(1));
  EXPECT_EQ(Columns->ColumnByFieldName("Country"), nullptr);
  TcxLookupDBGridColumn* Added = Columns->Add();
  Added->SetFieldName("Id");
  EXPECT_EQ(Columns->ColumnByFieldName("id"), Added);

  auto Bare = TcxCustomEditProperties::Create(TcxCustomDBLookupEditProperties::StaticClass(), nullptr);
  auto* B = static_cast<TcxCustomDBLookupEditProperties*>(Bare.get());
  EXPECT_EQ(B->GetListDBDataController(), nullptr);
  EXPECT_EQ(B->GetListColumnIndexByFieldName("Name"), -1);
  EXPECT_EQ(B->GetListColumnCount(), 0);
  EXPECT_EQ(B->KeyFieldNames(), "");
  EXPECT_EQ(B->ListSource(), nullptr);
  String Text = "x";
  B->GetKeyDisplayText(Variant(1), Text);
  EXPECT_EQ(Text, "");
  EXPECT_EQ(B->GetEditClass(), TcxCustomDBLookupEdit::StaticClass());
}

TEST_F(LookupGridForm, PageKeysMoveToTheLastShownRowFirstAndScrollNext) {
  MakeGrid(4);
  ASSERT_EQ(Grid->VisibleRowCount(), 4);
  Grid->DataController()->ChangeFocusedRowIndex(0);
  Press(VK_NEXT);
  EXPECT_EQ(Focused(), 3) << "the last shown row";
  EXPECT_EQ(Grid->FirstVisibleRow(), 0);
  Press(VK_NEXT);
  EXPECT_EQ(Grid->FirstVisibleRow(), 3) << "one page down";
  EXPECT_EQ(Focused(), 6);
  Press(VK_NEXT);
  Press(VK_NEXT);
  EXPECT_EQ(Focused(), 9) << "stops at the last row";
  EXPECT_EQ(Grid->FirstVisibleRow(), 6) << "the last row ends at the bottom";
  Shot("lookup-grid-paged.png");
  Press(VK_PRIOR);
  EXPECT_EQ(Focused(), 6) << "the first shown row";
  Press(VK_PRIOR);
  EXPECT_EQ(Grid->FirstVisibleRow(), 3);
  EXPECT_EQ(Focused(), 3);
}

TEST_F(LookupGridForm, HomeEndAndArrowsMoveBetweenRecordsOrColumns) {
  MakeGrid(4);
  Grid->DataController()->ChangeFocusedRowIndex(4);
  // Whole-row focus: Home and End go to the first and last record; Left and Right do nothing.
  Press(VK_END);
  EXPECT_EQ(Focused(), 9);
  Press(VK_HOME);
  EXPECT_EQ(Focused(), 0);
  Press(VK_RIGHT);
  EXPECT_EQ(Grid->FocusedColumn(), -1);
  // Cell focus: they move between the columns, and Ctrl+Home / Ctrl+End between records.
  Grid->Options()->SetRowSelect(false);
  Press(VK_RIGHT);
  EXPECT_EQ(Grid->FocusedColumn(), 0);
  Press(VK_RIGHT);
  EXPECT_EQ(Grid->FocusedColumn(), 1);
  Press(VK_RIGHT);
  EXPECT_EQ(Grid->FocusedColumn(), 1) << "bounded to the columns";
  Press(VK_HOME);
  EXPECT_EQ(Grid->FocusedColumn(), 0);
  EXPECT_EQ(Focused(), 0);
  Press(VK_END);
  EXPECT_EQ(Grid->FocusedColumn(), 1);
  Press(VK_END, true);
  EXPECT_EQ(Focused(), 9);
  Shot("lookup-grid-focused-cell.png");
  Press(VK_HOME, true);
  EXPECT_EQ(Focused(), 0);
  // Whole-row focus again clears the focused column.
  Grid->Options()->SetRowSelect(true);
  EXPECT_EQ(Grid->FocusedColumn(), -1);
}

TEST_F(LookupGridForm, EnterAcceptsOnlyAFocusedRow) {
  MakeGrid(4);
  Grid->DataController()->ChangeFocusedRowIndex(2);
  Press(VK_RETURN);
  EXPECT_EQ(CloseUps, 1);
  EXPECT_TRUE(Accepted);
  // An empty list reports the close-up, without accepting anything.
  Query.Close();
  H.RunUntilIdle();
  ASSERT_EQ(Grid->RowCount(), 0);
  Press(VK_RETURN);
  EXPECT_EQ(CloseUps, 2);
  EXPECT_FALSE(Accepted);
}

TEST_F(LookupGridForm, HeaderClicksSortAndCtrlClickRemovesTheSort) {
  MakeGrid(4);
  auto Header = [&](int AColumn) {
    const TRect R = Grid->ViewInfo()->Columns(AColumn)->Bounds;
    return Grid->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  };
  auto ClickWith = [&](TPoint P, Word AModifier) {
    if (AModifier != 0) H.KeyDown(AModifier);
    H.Click(P);
    if (AModifier != 0) H.KeyUp(AModifier);
    H.RunUntilIdle();
  };
  ClickWith(Header(0), 0);
  EXPECT_EQ(Grid->Column(0)->SortOrder(), soAscending);
  ClickWith(Header(1), VK_SHIFT);
  EXPECT_EQ(Grid->Column(0)->SortOrder(), soAscending) << "Shift keeps the other columns' sorting";
  EXPECT_EQ(Grid->Column(1)->SortOrder(), soAscending);
  ClickWith(Header(1), VK_CONTROL);
  EXPECT_EQ(Grid->Column(1)->SortOrder(), soNone) << "Ctrl removes this column's sorting";
  EXPECT_EQ(Grid->Column(0)->SortOrder(), soAscending);
  ClickWith(Header(1), 0);
  EXPECT_EQ(Grid->Column(0)->SortOrder(), soNone) << "a plain click sorts by this column alone";
  EXPECT_EQ(Grid->Column(1)->SortOrder(), soAscending);
}

TEST_F(LookupGridForm, DraggingBelowTheListScrollsTwoRowsATick) {
  MakeGrid(4);
  const TPoint Row = CellPoint(1, 0);
  H.Press(Row);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), 1);
  H.MoveTo({Row.X, Grid->ClientToScreen({0, Grid->ClientHeight() + 20}).Y});
  H.RunUntilIdle();
  ASSERT_EQ(Grid->ScrollMode(), 2);
  H.Advance(50);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), 5) << "two rows beyond the last shown one";
  EXPECT_EQ(Grid->FirstVisibleRow(), 2);
  H.Advance(50);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), 7);
  H.Release({Row.X, Grid->ClientToScreen({0, Grid->ClientHeight() + 20}).Y});
  H.RunUntilIdle();
  EXPECT_EQ(Grid->ScrollMode(), 0) << "the timer goes with the button";
  EXPECT_EQ(CloseUps, 1);
  EXPECT_FALSE(Accepted) << "released outside the rows";
}

TEST_F(LookupGridForm, CellsAndHeadersAreDrawnByTheColumnsEditorAndAlignment) {
  MakeGrid(4);
  TcxEditRepository Repository;
  auto* Item = static_cast<TcxEditRepositoryTextItem*>(Repository.CreateItem(TcxEditRepositoryTextItem::StaticClass()));
  Item->Properties()->Alignment()->SetHorz(taRightJustify);
  Grid->Column(0)->SetRepositoryItem(Item);
  Grid->Column(0)->SetHeaderAlignment(taRightJustify);
  Grid->DataController()->ChangeFocusedRowIndex(3);
  H.RunUntilIdle();
  Shot("lookup-grid-editors.png");
  // Where the ink of a rectangle lies: its leftmost and rightmost non-background columns.
  auto Ink = [&](const TRect& R) {
    const std::uint32_t Back = H.Pixel(Grid->ClientToScreen({R.Left + 1, R.Top + 1})) & 0xFFFFFF;
    int Left = R.Right, Right = R.Left;
    for (int Y = R.Top + 2; Y < R.Bottom - 2; ++Y)
      for (int X = R.Left + 2; X < R.Right - 2; ++X)
        if ((H.Pixel(Grid->ClientToScreen({X, Y})) & 0xFFFFFF) != Back) {
          Left = std::min(Left, X);
          Right = std::max(Right, X);
        }
    return std::pair{Left, Right};
  };
  const TRect Column0 = Grid->ViewInfo()->Columns(0)->Bounds, Column1 = Grid->ViewInfo()->Columns(1)->Bounds;
  const TRect Row = Grid->RowBounds(0);
  const auto Cell0 = Ink(TRect{Column0.Left, Row.Top, Column0.Right, Row.Bottom});
  const auto Cell1 = Ink(TRect{Column1.Left, Row.Top, Column1.Right, Row.Bottom});
  EXPECT_GT(Cell0.first - Column0.Left, Column0.Right - Cell0.second) << "right-aligned by the column's editor";
  EXPECT_LT(Cell1.first - Column1.Left, Column1.Right - Cell1.second) << "left-aligned by default";
  const auto Header0 = Ink(Column0);
  EXPECT_GT(Header0.first - Column0.Left, Column0.Right - Header0.second) << "right-aligned header";
  // The columns share the grid's width: together they fill the header row.
  EXPECT_EQ(Column1.Right, Grid->ViewInfo()->HeaderArea().Right);
  EXPECT_EQ(Column1.Right, Grid->GetClientBounds().Right);
  // The repository item going away gives the column its default editor back.
  Repository.RemoveItem(Item);
  delete Item;
  EXPECT_EQ(Grid->Column(0)->RepositoryItem(), nullptr);
}

TEST_F(LookupComboForm, ListColumnsAndDropDownSettingsSurviveStreaming) {
  RegisterClasses({TcxLookupComboBox::StaticClass(), TForm::StaticClass()});
  auto* P = Combo->Properties();
  Combo->SetName("GuideCombo");
  Form->SetName("GuideForm");
  P->ListColumns()->Column(0)->SetCaption("导游");
  P->ListColumns()->Column(1)->SetWidth(90);
  P->ListColumns()->Column(1)->SetHeaderAlignment(taCenter);
  P->ListColumns()->Column(1)->SetFixed(true);
  P->SetDropDownWidth(300);
  P->SetDropDownSizeable(true);
  P->ListOptions()->SetCaseInsensitive(true);
  auto Copy = ReadBackForm(Form.get());
  auto* C = dynamic_cast<TcxLookupComboBox*>(Copy->FindComponent("GuideCombo"));
  ASSERT_NE(C, nullptr);
  auto* R = C->Properties();
  ASSERT_EQ(R->ListColumns()->Count(), 2);
  EXPECT_EQ(R->ListFieldNames(), "Name;City");
  EXPECT_EQ(R->ListColumns()->Column(0)->Caption(), "导游");
  EXPECT_EQ(R->ListColumns()->Column(1)->Width(), 90);
  EXPECT_EQ(R->ListColumns()->Column(1)->HeaderAlignment(), taCenter);
  EXPECT_TRUE(R->ListColumns()->Column(1)->Fixed());
  EXPECT_FALSE(R->ListColumns()->Column(0)->IsWidthAssigned());
  EXPECT_EQ(R->DropDownWidth(), 300);
  EXPECT_TRUE(R->DropDownSizeable());
  EXPECT_TRUE(R->ListOptions()->CaseInsensitive());
}

// A stand-alone list on a form keeps its columns, options, look and colours through a stream;
// at its defaults it writes none of them.
// The columns share the list's width in proportion to their widths; a fixed column keeps its
// own width and the others take what is left, also when the list is made wider.
TEST_F(LookupGridForm, AFixedColumnKeepsItsWidthAsTheOthersShareTheRest) {
  MakeGrid(4);
  Grid->Column(0)->SetWidth(60);
  Grid->Column(1)->SetWidth(60);
  H.RunUntilIdle();
  auto Width = [&](int I) { return Grid->ViewInfo()->Columns(I)->Bounds.Width(); };
  const int Area = Grid->ViewInfo()->HeaderArea().Width();
  EXPECT_LE(std::abs(Width(0) - Width(1)), 1) << "equal widths share alike";
  EXPECT_EQ(Width(0) + Width(1), Area);
  Grid->Column(0)->SetFixed(true);
  H.RunUntilIdle();
  EXPECT_EQ(Width(0), 60);
  EXPECT_EQ(Width(1), Area - 60);
  Grid->SetBounds(Grid->Left() - 40, Grid->Top(), Grid->Width() + 40, Grid->Height());
  H.RunUntilIdle();
  EXPECT_EQ(Width(0), 60);
  EXPECT_EQ(Width(1), Grid->ViewInfo()->HeaderArea().Width() - 60);
  EXPECT_EQ(Grid->ViewInfo()->HeaderArea().Width(), Area + 40);
  Shot("lookup-grid-fixed-column.png");
}

TEST_F(LookupGridForm, AStandAloneListSurvivesStreaming) {
  RegisterClasses({TcxLookupDBGrid::StaticClass(), TcxLookupComboBox::StaticClass(), TForm::StaticClass()});
  MakeGrid(4);
  Form->SetName("GuideForm");
  Grid->SetName("GuideList");
  auto Written = [&](const char* Name) {
    PPropInfo Info = GetPropInfo(Grid, Name);
    EXPECT_NE(Info, nullptr) << Name;
    return Info != nullptr && IsStoredProp(Grid, Info) && !IsDefaultPropValue(Grid, Info);
  };
  for (const char* Name : {"Align", "Anchors", "Color", "Font", "ParentFont", "Visible"})
    EXPECT_FALSE(Written(Name)) << Name;
  Grid->SetColor(clInfoBk);
  Grid->SetParentFont(false);
  Grid->Font()->SetColor(clNavy);
  Grid->Column(0)->SetCaption("导游");
  Grid->Column(1)->SetHeaderAlignment(taRightJustify);
  Grid->Options()->SetGridLines(glVertical);
  Grid->LookAndFeel()->SetKind(lfFlat);
  for (const char* Name : {"Color", "Font", "ParentFont"}) EXPECT_TRUE(Written(Name)) << Name;
  auto Copy = ReadBackForm(Form.get());
  auto* Read = dynamic_cast<TcxLookupDBGrid*>(Copy->FindComponent("GuideList"));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->Color(), clInfoBk);
  EXPECT_FALSE(Read->ParentFont());
  EXPECT_EQ(Read->Font()->Color(), clNavy);
  ASSERT_EQ(Read->Columns()->Count(), 2);
  EXPECT_EQ(Read->Column(0)->Caption(), "导游");
  EXPECT_EQ(static_cast<TcxLookupDBGridColumn*>(Read->Column(1))->FieldName(), "City");
  EXPECT_EQ(Read->Column(1)->HeaderAlignment(), taRightJustify);
  EXPECT_EQ(Read->Options()->GridLines(), glVertical);
  EXPECT_EQ(Read->LookAndFeel()->Kind(), lfFlat);
}

TEST(LookupGrid, RowPitchAndFitHeightFollowGridLinesAndHeader) {
  THarness H;
  TcxLookupDBGrid Grid;
  EXPECT_EQ(Grid.HeaderHeight(), 0);  // no columns: nothing to show
  EXPECT_EQ(Grid.RowMinHeight(), 0);
  Grid.CreateColumnsByFieldNames("A;B");
  const int Row = Grid.RowMinHeight();
  const int Header = Grid.HeaderHeight();
  ASSERT_GT(Row, 0);
  ASSERT_GT(Header, 0);
  EXPECT_EQ(Grid.RowPitch(), Row + 1);
  Grid.Options()->SetGridLines(glVertical);
  EXPECT_EQ(Grid.RowPitch(), Row);
  Grid.Options()->SetShowHeader(false);
  EXPECT_EQ(Grid.HeaderHeight(), 0);
  EXPECT_EQ(Grid.HeightForRows(3), 3 * Row);
  // No rows: the fit is still one row high.
  EXPECT_EQ(Grid.FitHeight(10 * Row), Row);
}

}  // namespace

namespace {

// The list's scroll bar spans the rows with a page of the shown ones; its arrows move the
// first shown row by one, a click below the thumb by a page (less the one row kept), and the
// rows follow a dragged thumb.
TEST_F(LookupGridForm, TheScrollBarMovesTheShownRows) {
  MakeGrid(4);
  TcxControlScrollBar* Bar = Grid->VScrollBar();
  ASSERT_NE(Bar, nullptr);
  ASSERT_TRUE(Bar->Visible());
  EXPECT_EQ(Bar->Max(), Grid->RowCount() - 1);
  EXPECT_EQ(Bar->PageSize(), 4);
  EXPECT_EQ(Bar->Position(), 0);
  const TRect B = Bar->ClientRect();
  const int Arrow = B.Width() / 2;
  auto ClickBar = [&](int Y) {
    H.Click(Bar->ClientToScreen({B.Width() / 2, Y}));
    H.RunUntilIdle();
  };
  ClickBar(B.Bottom - Arrow);  // the down arrow
  EXPECT_EQ(Grid->FirstVisibleRow(), 1);
  EXPECT_EQ(Bar->Position(), 1);
  ClickBar(B.Bottom - 2 * Arrow - 3);  // the track under the thumb
  EXPECT_EQ(Grid->FirstVisibleRow(), 4) << "a page of four rows keeps one in sight";
  Shot("lookup-grid-scrolled.png");
  ClickBar(Arrow / 2);  // the up arrow
  EXPECT_EQ(Grid->FirstVisibleRow(), 3);
  // Beyond the last page nothing moves.
  for (int I = 0; I < 5; ++I) ClickBar(B.Bottom - Arrow);
  EXPECT_EQ(Grid->FirstVisibleRow(), Grid->RowCount() - 4);
  EXPECT_EQ(Bar->Position(), Grid->RowCount() - 4);
}

// The drop-down list of the combo box, made with its settings before any window, gets its
// scroll bar with its window: ten rows in a list of eight.
TEST_F(LookupComboForm, TheDroppedDownListHasItsScrollBar) {
  Focus();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomLookupGrid* Grid = Combo->Properties()->Grid();
  TcxControlScrollBar* Bar = Grid->VScrollBar();
  ASSERT_NE(Bar, nullptr);
  EXPECT_TRUE(Bar->Visible());
  EXPECT_EQ(Bar->PageSize(), 8);
  EXPECT_EQ(Bar->Max(), 9);
  EXPECT_FALSE(Grid->HScrollBar() != nullptr && Grid->HScrollBar()->Visible()) << "the list scrolls only down";
  H.Click(Bar->ClientToScreen({Bar->Width() / 2, Bar->Height() - Bar->Width() / 2}));
  H.RunUntilIdle();
  EXPECT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(Grid->FirstVisibleRow(), 1);
}

}  // namespace

namespace {

// The list field decides what may be typed and, unless set, the alignment and the length.
TEST_F(LookupComboForm, TheListFieldGivesTheTypedCharactersAlignmentAndLength) {
  auto* P = Combo->Properties();
  struct Case {
    const char* ListField;
    bool LetterTaken;
    TAlignment Alignment;
    int MaxLength;
  } Cases[] = {{"Name", true, taLeftJustify, 20}, {"Id", false, taRightJustify, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.ListField);
    P->SetListFieldNames(C.ListField);
    EXPECT_EQ(static_cast<TcxCustomEdit*>(Combo)->IsValidChar(U'a'), C.LetterTaken);
    EXPECT_TRUE(static_cast<TcxCustomEdit*>(Combo)->IsValidChar(U'7'));
    EXPECT_EQ(P->Alignment()->Horz(), C.Alignment);
    EXPECT_EQ(P->GetMaxLength(), C.MaxLength);
  }
  // Typed into the editor, a letter does not reach a numeric list field.
  Combo->SetFocus();
  H.RunUntilIdle();
  H.Type("x7");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "7");
  // Set values win over the field's.
  P->SetMaxLength(5);
  EXPECT_EQ(P->GetMaxLength(), 5);
}

}  // namespace

namespace {

// The dropped-down list is drawn in the look of the editor's drop-down, and follows it.
TEST_F(LookupComboForm, TheListTakesTheLookOfTheEditorsDropDown) {
  TcxCustomLookupGrid* Grid = Combo->Properties()->Grid();
  const TcxLookAndFeelKind Other = Grid->LookAndFeel()->Kind() == lfStandard ? lfFlat : lfStandard;
  Combo->PopupLookAndFeel()->SetKind(Other);
  Focus();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(Grid->LookAndFeel()->Kind(), Other);
  const TcxLookAndFeelKind Third = Other == lfFlat ? lfUltraFlat : lfFlat;
  Combo->PopupLookAndFeel()->SetKind(Third);
  EXPECT_EQ(Grid->LookAndFeel()->Kind(), Third);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
}

}  // namespace

namespace {

// In grid mode the scroll bar stands for the whole data set: its range is the record count plus
// a page less two, its position the data set's record number less one; its arrows move the
// focus a row and its thumb moves the data set.
TEST_F(LookupGridForm, InGridModeTheScrollBarFollowsTheDataSetsRecordNumber) {
  MakeGrid(4);
  Grid->DBDataController()->DataModeController()->SetGridMode(true);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->DBDataController()->IsGridMode());
  TcxControlScrollBar* Bar = Grid->VScrollBar();
  ASSERT_TRUE(Bar->Visible());
  const int Visible = Grid->VisibleRowCount();
  EXPECT_EQ(Bar->Max(), Query.RecordCount() + Visible - 2);
  EXPECT_EQ(Bar->PageSize(), Visible);
  EXPECT_EQ(Bar->Position(), Query.RecNo() - 1);
  const TRect B = Bar->ClientRect();
  const int Arrow = B.Width() / 2;
  H.Click(Bar->ClientToScreen({B.Width() / 2, B.Bottom - Arrow}));  // the down arrow
  H.RunUntilIdle();
  EXPECT_EQ(Query.RecNo(), 2) << "the focus moved one row down";
  EXPECT_EQ(Bar->Position(), 1);
  int Pos = 6;
  Bar->OnScroll(Bar, scPosition, Pos);
  H.RunUntilIdle();
  EXPECT_EQ(Query.RecNo(), 7);
  EXPECT_EQ(Pos, 6);
}

}  // namespace

#include "suite/editors-extra/cxEditRegisteredRepositoryItems.h"

namespace {

// A dataset grid's column takes the dataset-field registry's item for its field; a column
// whose field the data set does not have takes that registry's default item.
TEST_F(LookupGridForm, AColumnTakesTheFieldRegistrysItemAlsoWithoutItsField) {
  MakeGrid(4);
  auto* Name = static_cast<TcxLookupDBGridColumn*>(Grid->Column(0));
  ASSERT_NE(Name->Field(), nullptr);
  EXPECT_EQ(Name->GetDefaultRepositoryItem(), GetEditDBRegisteredRepositoryItems()->RepositoryItemForField(Name->Field()));
  auto* Missing = static_cast<TcxLookupDBGridColumn*>(Grid->AddColumn());
  Missing->SetFieldName("NoSuchField");
  H.RunUntilIdle();
  EXPECT_EQ(Missing->Field(), nullptr);
  EXPECT_EQ(Missing->GetDefaultRepositoryItem(), GetEditDBRegisteredRepositoryItems()->DefaultRepositoryItem());
  EXPECT_EQ(Missing->GetActualRepositoryItem(), GetEditDBRegisteredRepositoryItems()->DefaultRepositoryItem());
}

}  // namespace
