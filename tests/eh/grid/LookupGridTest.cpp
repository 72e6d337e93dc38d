// The lookup list as a user meets it: a grid of countries whose picked row writes the
// country's key into a tour, by click, by keys and by typing the name's first letters; the
// special "none" row above the records; the row count the control is sized for; and the
// drop-down form of the list that reports where the mouse button was released.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include <cstdlib>

#include "GridTestSupport.h"
#include "platform/gfx/Bitmap.h"
#include "eh/editors/SizeGripEh.h"
#include "eh/editors/ToolCtrlsEh.h"
#include "eh/grid/DBGridEhImpExp.h"
#include "eh/grid/DBGridEhInplace.h"
#include "eh/editors/PopupListboxEh.h"
#include "eh/grid/DBLookupGridEh.h"
#include "platform/ui/Clipbrd.h"
#include "eh/editors/DBCtrlsEh.h"
#include "platform/db/DB.h"
#include "platform/ui/WinApi.h"

namespace {

using namespace gridtest;

class LookupGridTest : public ::testing::Test {
protected:
  LookupGridTest() {
    Db = OpenFreshDatabase();
    Exec(*Db, "create table countries (Id integer primary key, Name varchar(20))");
    Exec(*Db, "insert into countries values (10, 'China'), (20, 'Chile'), (30, 'France'), (40, 'Japan'), (50, 'Peru')");
    Exec(*Db, "create table tours (Id integer primary key, Title varchar(20), CountryId integer)");
    Exec(*Db, "insert into tours values (1, 'Great Wall', 10), (2, 'Andes', null)");
    Countries = OpenQuery(*Db, "select * from countries order by Id");
    Tours = OpenQuery(*Db, "select * from tours order by Id");
    ListSource.SetDataSet(Countries.get());
    TourSource.SetDataSet(Tours.get());
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetPosition(poDesigned);
    Form->SetBoundsRect(TRect{0, 0, 300, 260});
    Grid = new TDBLookupGridEh(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 200, 200);
    Grid->SetListSource(&ListSource);
    Grid->SetKeyField("Id");
    Grid->SetListField("Name");
    Grid->SetDataSource(&TourSource);
    Grid->SetDataField("CountryId");
    Form->Show();
    H.RunUntilIdle();
    Grid->SetFocus();
    H.RunUntilIdle();
  }
  ~LookupGridTest() override {
    Form.reset();
    ListSource.SetDataSet(nullptr);
    TourSource.SetDataSet(nullptr);
  }
  // The middle of a raw grid row's first data cell, on the screen.
  static TPoint RowPoint(TDBLookupGridEh* G, int RawRow) {
    const TRect r = G->CellRect(G->IndicatorCols(), RawRow);
    return G->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  TPoint DataRowPoint(int Row) { return RowPoint(Grid, Grid->HeaderRows() + Row); }
  void Key(Word K) {
    H.Key(K);
    H.RunUntilIdle();
  }
  Variant TourCountry() { return Tours->FieldByName("CountryId")->Value(); }

  THarness H;
  std::unique_ptr<TADOConnection> Db;
  std::unique_ptr<TADOQuery> Countries, Tours;
  TDataSource ListSource, TourSource;
  std::unique_ptr<TForm> Form;
  TDBLookupGridEh* Grid = nullptr;
};

TEST_F(LookupGridTest, ShowsTheTourKeyAndItsText) {
  EXPECT_TRUE(Grid->ListActive());
  EXPECT_EQ(Grid->MasterFieldNames(), "CountryId");
  EXPECT_EQ(Grid->KeyValue(), Variant(10));
  EXPECT_EQ(Grid->DisplayText(), "China");
  EXPECT_TRUE(Grid->KeyRowShown());
  // Moving the tour to one without a country empties the choice.
  Tours->Next();
  H.RunUntilIdle();
  EXPECT_TRUE(Grid->KeyValue().IsNull());
  EXPECT_EQ(Grid->DisplayText(), "");
}

TEST_F(LookupGridTest, ClickOnARowWritesItsKeyIntoTheTour) {
  int clicks = 0;
  Grid->OnClick = [&](TObject*) { ++clicks; };
  H.Click(DataRowPoint(2));
  H.RunUntilIdle();
  EXPECT_EQ(Tours->State(), dsEdit);
  EXPECT_EQ(TourCountry(), Variant(30));
  EXPECT_EQ(Grid->KeyValue(), Variant(30));
  EXPECT_EQ(Grid->DisplayText(), "France");
  EXPECT_GE(clicks, 1);
  Tours->Post();
  EXPECT_EQ(TourCountry(), Variant(30));
}

TEST_F(LookupGridTest, KeysMoveTheChoiceThroughTheList) {
  struct Step { Word Key; int Expected; const char* Text; };
  const Step steps[] = {
      {VK_DOWN, 20, "Chile"}, {VK_DOWN, 30, "France"}, {VK_UP, 20, "Chile"},
      {VK_END, 50, "Peru"},   {VK_HOME, 10, "China"},  {VK_NEXT, 50, "Peru"},
  };
  for (const Step& s : steps) {
    Key(s.Key);
    EXPECT_EQ(TourCountry(), Variant(s.Expected)) << "key " << s.Key;
    EXPECT_EQ(Grid->DisplayText(), s.Text) << "key " << s.Key;
  }
}

// Left and right move the choice like up and down while the list has no horizontal bar;
// with the bar shown they scroll the columns and leave the choice alone.
TEST_F(LookupGridTest, LeftAndRightMoveTheChoiceWithoutAHorizontalBar) {
  ASSERT_FALSE(Grid->HorzScrollBar()->BarShown());
  Key(VK_RIGHT);
  EXPECT_EQ(TourCountry(), Variant(20));
  Key(VK_RIGHT);
  EXPECT_EQ(TourCountry(), Variant(30));
  Key(VK_LEFT);
  EXPECT_EQ(TourCountry(), Variant(20));
  EXPECT_EQ(Grid->DisplayText(), "Chile");
  // Columns wider than the list bring the bar.
  Grid->SetListField("Id;Name");
  Grid->Columns()->ColumnAt(0)->SetWidth(400);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->HorzScrollBar()->BarShown());
  Key(VK_RIGHT);
  EXPECT_EQ(TourCountry(), Variant(20));
}

TEST_F(LookupGridTest, ReadOnlyTourTakesNoChoice) {
  Tours->SetReadOnly(true);
  Key(VK_DOWN);
  EXPECT_EQ(TourCountry(), Variant(10));
  EXPECT_EQ(Tours->State(), dsBrowse);
}

// The list's read-only flag is that of its key link: a read-only list takes no choice.
TEST_F(LookupGridTest, ReadOnlyListTakesNoChoice) {
  EXPECT_FALSE(Grid->ReadOnly());
  Grid->SetReadOnly(true);
  EXPECT_TRUE(Grid->ReadOnly());
  Key(VK_DOWN);
  EXPECT_EQ(TourCountry(), Variant(10));
  EXPECT_EQ(Tours->State(), dsBrowse);
  Grid->SetReadOnly(false);
  Key(VK_DOWN);
  EXPECT_NE(TourCountry(), Variant(10));
}

// A double click is the list's double click only on the row of its current record, and only
// while a choice can be made; on the special row it just takes the special row.
TEST_F(LookupGridTest, DoubleClickCountsOnlyOnTheCurrentRow) {
  int doubles = 0;
  Grid->OnDblClick = [&](TObject*) { ++doubles; };
  H.DoubleClick(DataRowPoint(2));
  H.RunUntilIdle();
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(Grid->KeyValue(), Variant(30));
  Grid->SpecialRow()->SetCellsText("(none)");
  Grid->SpecialRow()->SetVisible(true);
  H.RunUntilIdle();
  H.DoubleClick(RowPoint(Grid, Grid->HeaderRows() - 1));
  H.RunUntilIdle();
  EXPECT_TRUE(Grid->SpecialRow()->Selected());
  EXPECT_EQ(doubles, 1);
  Grid->SpecialRow()->SetVisible(false);
  Tours->Cancel();
  Tours->SetReadOnly(true);
  H.RunUntilIdle();
  H.DoubleClick(DataRowPoint(0));
  H.RunUntilIdle();
  EXPECT_EQ(doubles, 1);
}

TEST_F(LookupGridTest, TypedLettersSearchTheDisplayField) {
  Grid->SearchByTypedChar('c');
  EXPECT_EQ(Grid->DisplayText(), "China");
  Grid->SearchByTypedChar('H');
  Grid->SearchByTypedChar('i');
  Grid->SearchByTypedChar('l');
  EXPECT_EQ(Grid->SearchText(), "cHil");
  EXPECT_EQ(TourCountry(), Variant(20));
  // A pause over two seconds starts a new search.
  H.Advance(2100);
  Grid->SearchByTypedChar('p');
  EXPECT_EQ(Grid->SearchText(), "p");
  EXPECT_EQ(TourCountry(), Variant(50));
  // Backspace clears the search; a text with no match leaves the choice.
  Grid->SearchByTypedChar(8);
  EXPECT_EQ(Grid->SearchText(), "");
  Grid->SearchByTypedChar('x');
  EXPECT_EQ(TourCountry(), Variant(50));
  // At 32 characters the search takes no more.
  for (int i = 0; i < 40; ++i) Grid->SearchByTypedChar('z');
  EXPECT_EQ(Grid->SearchText().size(), 32u);
}

// Chinese names are searched by typing as Latin ones: every printable character counts.
TEST_F(LookupGridTest, TypedChineseCharactersSearchTheDisplayField) {
  ASSERT_TRUE(Countries->Locate("Id", Variant(30), {}));
  Countries->Edit();
  Countries->FieldByName("Name")->SetAsString("法国");  // France
  Countries->Post();
  ASSERT_TRUE(Countries->Locate("Id", Variant(40), {}));
  Countries->Edit();
  Countries->FieldByName("Name")->SetAsString("日本");  // Japan
  Countries->Post();
  H.Advance(2100);
  Grid->SearchByTypedChar(U'日');
  EXPECT_EQ(Grid->SearchText(), "日");
  EXPECT_EQ(TourCountry(), Variant(40));
  Grid->SearchByTypedChar(U'本');
  EXPECT_EQ(Grid->SearchText(), "日本");
  EXPECT_EQ(Grid->DisplayText(), "日本");
  H.Advance(2100);
  Grid->SearchByTypedChar(U'法');
  EXPECT_EQ(TourCountry(), Variant(30));
  // The limit counts characters: 32 Chinese characters, not 32 bytes.
  Grid->SearchByTypedChar(8);
  for (int i = 0; i < 40; ++i) Grid->SearchByTypedChar(U'国');
  EXPECT_EQ(Utf8Length(Grid->SearchText()), 32);
}

TEST_F(LookupGridTest, SpecialRowStandsForNone) {
  Grid->SpecialRow()->SetCellsText("(none)");
  Grid->SpecialRow()->SetVisible(true);
  Grid->SpecialRow()->SetShowIfNotInKeyList(true);
  H.RunUntilIdle();
  // The special row sits above the records, which all stay in view.
  EXPECT_EQ(Grid->Columns()->Count(), 1);
  EXPECT_EQ(Grid->SpecialRowHeight(), Grid->DataRowHeight());
  // Up on the first record moves onto the special row and writes its (null) value.
  Key(VK_UP);
  EXPECT_TRUE(Grid->SpecialRow()->Selected());
  EXPECT_TRUE(TourCountry().IsNull());
  EXPECT_EQ(Grid->DisplayText(), "(none)");
  // Down from it takes the first record again.
  Key(VK_DOWN);
  EXPECT_FALSE(Grid->SpecialRow()->Selected());
  EXPECT_EQ(TourCountry(), Variant(10));
  // A key the list does not hold shows the special row.
  Grid->SetDataSource(nullptr);
  Grid->SetKeyValue(Variant(99));
  EXPECT_TRUE(Grid->SpecialRow()->Selected());
  EXPECT_EQ(Grid->DisplayText(), "(none)");
  // Clicking the special row picks it.
  Grid->SetKeyValue(Variant(40));
  EXPECT_FALSE(Grid->SpecialRow()->Selected());
  H.Click(RowPoint(Grid, Grid->HeaderRows() - 1));
  H.RunUntilIdle();
  EXPECT_TRUE(Grid->SpecialRow()->Selected());
  EXPECT_TRUE(Grid->KeyValue().IsNull());
  H.SaveScreen(TempFile("lookup_special.png").string());
  // Only the chosen row is drawn highlighted: the special row, not the list's current record.
  auto cornerOf = [&](int RawRow) {
    const TRect r = Grid->CellRect(Grid->IndicatorCols(), RawRow);
    return Grid->ClientToScreen({r.Right - 3, r.Bottom - 3});
  };
  const auto highlight = static_cast<std::uint32_t>(ColorToRGB(clHighlight));
  EXPECT_EQ(H.Pixel(cornerOf(Grid->HeaderRows() - 1)), highlight);
  for (int row = 0; row < 5; ++row) EXPECT_NE(H.Pixel(cornerOf(Grid->HeaderRows() + row)), highlight) << row;
  // Choosing France highlights its row alone.
  Grid->SetKeyValue(Variant(30));
  EXPECT_NE(H.Pixel(cornerOf(Grid->HeaderRows() - 1)), highlight);
  EXPECT_EQ(H.Pixel(cornerOf(Grid->HeaderRows() + 2)), highlight);
  EXPECT_NE(H.Pixel(cornerOf(Grid->HeaderRows() + 3)), highlight);
}

// An arrow key moves the choice from its own row: when the list was scrolled so that the
// chosen record is out of view, the first key press only brings it back.
TEST_F(LookupGridTest, AnArrowAfterScrollingTheChoiceAwayFirstShowsIt) {
  Grid->SetRowCount(2);
  H.RunUntilIdle();
  ASSERT_EQ(Grid->KeyValue(), Variant(10));
  auto top = [&] {
    Grid->BeginRecordPeek(0);
    const int id = Countries->FieldByName("Id")->AsInteger();
    Grid->EndRecordPeek();
    return id;
  };
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  H.RunUntilIdle();
  ASSERT_EQ(top(), 40);
  Key(VK_DOWN);
  EXPECT_EQ(Grid->KeyValue(), Variant(10));
  EXPECT_EQ(Countries->FieldByName("Id")->AsInteger(), 10);
  EXPECT_TRUE(Grid->KeyRowShown());
  // Now in view, the choice moves on from it.
  Key(VK_DOWN);
  EXPECT_EQ(Grid->KeyValue(), Variant(20));
  EXPECT_EQ(TourCountry(), Variant(20));
  // Scrolled by one record the choice stays in view: Down moves on from it at once.
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  H.RunUntilIdle();
  ASSERT_EQ(top(), 20);
  Key(VK_DOWN);
  EXPECT_EQ(Grid->KeyValue(), Variant(30));
}

// The grid's current row follows the chosen record, not the list's current record: after a
// scroll that keeps the choice in view its row stays the framed one.
TEST_F(LookupGridTest, TheCurrentRowStaysOnTheChoiceWhileItIsInView) {
  Grid->SetRowCount(2);
  H.RunUntilIdle();
  Key(VK_DOWN);
  ASSERT_EQ(Grid->KeyValue(), Variant(20));
  ASSERT_EQ(Grid->Row(), Grid->HeaderRows() + 1);
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  H.RunUntilIdle();
  // The window shows Chile and France; Chile is the first row.
  EXPECT_TRUE(Grid->KeyRowShown());
  EXPECT_EQ(Grid->Row(), Grid->HeaderRows());
  EXPECT_EQ(Grid->KeyValue(), Variant(20));
  // Scrolled out of view the choice has no row.
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->KeyRowShown());
}

// The list asks for arrows and characters: a letter typed into it is the list's, not the
// accelerator of a button on the same form.
TEST_F(LookupGridTest, TypedLettersAreNotTheFormsAccelerators) {
  EXPECT_NE(SendMessage(Grid->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, 0);
  EXPECT_NE(SendMessage(Grid->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS, 0);
  auto* button = new TButton(Form.get());
  button->SetParent(Form.get());
  button->SetBounds(210, 10, 80, 25);
  button->SetCaption("&Peru");
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  Grid->SetFocus();
  H.RunUntilIdle();
  H.Type("p");
  H.RunUntilIdle();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(Grid->Focused());
}

// A chosen special row is framed by one focus rectangle across the row, not one per cell.
TEST_F(LookupGridTest, AChosenSpecialRowHasOneFocusFrameAcrossTheRow) {
  Grid->SetListField("Id;Name");
  Grid->SpecialRow()->SetCellsText(";");  // no text near the edges
  Grid->SpecialRow()->SetVisible(true);
  Grid->SetDataSource(nullptr);
  Grid->SetKeyValue(Null());
  Grid->SpecialRow()->SetValue(Null());
  H.RunUntilIdle();
  ASSERT_EQ(Grid->Columns()->Count(), 2);
  ASSERT_TRUE(Grid->SpecialRow()->Selected());
  const int row = Grid->HeaderRows() - 1;
  const TRect first = Grid->CellRect(Grid->IndicatorCols(), row);
  const TRect second = Grid->CellRect(Grid->IndicatorCols() + 1, row);
  const auto highlight = static_cast<std::uint32_t>(ColorToRGB(clHighlight));
  const int mid = (first.Top + first.Bottom) / 2;
  // Whether a dotted edge runs through the columns X0..X1 (two neighbouring pixels high).
  auto dotted = [&](int X0, int X1) {
    for (int x = X0; x <= X1; ++x)
      for (int y : {mid, mid + 1})
        if (H.Pixel(Grid->ClientToScreen({x, y})) != highlight) return true;
    return false;
  };
  EXPECT_TRUE(dotted(first.Left, first.Left + 2)) << "the row's left edge";
  EXPECT_TRUE(dotted(second.Right - 3, second.Right - 1)) << "the row's right edge";
  EXPECT_FALSE(dotted(first.Right - 3, first.Right - 1)) << "no edge between the cells";
  EXPECT_FALSE(dotted(second.Left, second.Left + 3)) << "no edge between the cells";
  // The special row's cells have no 3D frame: the highlight reaches the cell's edges.
  EXPECT_EQ(H.Pixel(Grid->ClientToScreen({second.Left, mid})), highlight);
  EXPECT_EQ(H.Pixel(Grid->ClientToScreen({first.Right - 1, mid})), highlight);
}

// The list's own bar and the wheel scroll the records shown; the chosen key stays.
TEST_F(LookupGridTest, TheBarAndTheWheelScrollTheListNotTheChoice) {
  Grid->SetRowCount(2);
  H.RunUntilIdle();
  ASSERT_EQ(Grid->RowCount(), 2);
  auto top = [&] {
    Grid->BeginRecordPeek(0);
    const int id = Countries->FieldByName("Id")->AsInteger();
    Grid->EndRecordPeek();
    return id;
  };
  auto bar = [&] {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(Grid->Handle(), SB_VERT, si));
    return si;
  };
  EXPECT_EQ(bar().nMax, 4);  // five countries, one position each
  EXPECT_EQ(bar().nPage, 2u);
  EXPECT_EQ(bar().nPos, 0);
  EXPECT_EQ(top(), 10);
  struct Step { int Code; int Top; int Pos; };
  for (const Step s : {Step{SB_LINEDOWN, 20, 1}, Step{SB_LINEDOWN, 30, 2}, Step{SB_LINEUP, 20, 1},
                       Step{SB_BOTTOM, 40, 3}, Step{SB_PAGEUP, 30, 2}, Step{SB_TOP, 10, 0}}) {
    SendMessage(Grid->Handle(), WM_VSCROLL, static_cast<WPARAM>(s.Code), 0);
    H.RunUntilIdle();
    EXPECT_EQ(top(), s.Top) << s.Code;
    EXPECT_EQ(bar().nPos, s.Pos) << s.Code;
  }
  EXPECT_EQ(Grid->KeyValue(), Variant(10));
  EXPECT_EQ(TourCountry(), Variant(10));
  // The wheel over the list: down shows the next record, up the one before.
  const TPoint over = DataRowPoint(0);
  H.MoveTo(over);
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(top(), 20);
  H.Wheel(120);
  H.RunUntilIdle();
  EXPECT_EQ(top(), 10);
  EXPECT_EQ(TourCountry(), Variant(10));
  // A scroll ends a typed search.
  Grid->SearchByTypedChar('j');
  EXPECT_EQ(Grid->SearchText(), "j");
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Grid->SearchText(), "");
}

// The button held below the list moves the choice on record by record, at once and then
// at each tick of the auto-scroll timer; above the list it moves back; releasing stops it.
TEST_F(LookupGridTest, HoldingTheButtonPastTheListScrollsTheChoice) {
  Grid->SetRowCount(2);
  H.RunUntilIdle();
  H.Press(DataRowPoint(0));
  H.RunUntilIdle();
  ASSERT_EQ(Grid->KeyValue(), Variant(10));
  // Six pixels below: the last row (Chile) and one record on; a tick every 200 - 15 x 6 ms.
  H.MoveTo(Grid->ClientToScreen({20, Grid->ClientHeight() + 5}));
  H.RunUntilIdle();
  EXPECT_EQ(Grid->KeyValue(), Variant(30));
  H.Advance(109);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->KeyValue(), Variant(30)) << "not before the interval";
  H.Advance(1);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->KeyValue(), Variant(40));
  H.Advance(110);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->KeyValue(), Variant(50));
  EXPECT_EQ(TourCountry(), Variant(50));
  // Above the list (no titles): the top row (Japan) is taken and the choice goes back one.
  H.MoveTo(Grid->ClientToScreen({20, -10}));
  H.RunUntilIdle();
  EXPECT_EQ(Grid->KeyValue(), Variant(30));
  // Back over the list the timer stops.
  H.Release(DataRowPoint(0));
  H.RunUntilIdle();
  const Variant chosen = Grid->KeyValue();
  H.Advance(1000);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->KeyValue(), chosen);
  EXPECT_EQ(TourCountry(), chosen);
}

// The columns' cells in the special row: the row's text and colour until a column sets its own.
TEST_F(LookupGridTest, EachColumnHasItsCellInTheSpecialRow) {
  Grid->SpecialRow()->SetCellsText("(none)");
  Grid->SpecialRow()->SetColor(clInfoBk);
  Grid->SpecialRow()->SetVisible(true);
  Grid->SetKeyValue(Variant(30));
  H.RunUntilIdle();
  ASSERT_EQ(Grid->Columns()->Count(), 1);
  TGridColumnSpecCellEh* cell = Grid->LookupColumn(0)->SpecCell();
  EXPECT_EQ(cell->Text(), "(none)");
  EXPECT_EQ(cell->Color(), clInfoBk);
  EXPECT_FALSE(cell->TextAssigned());
  const TRect r = Grid->CellRect(Grid->IndicatorCols(), Grid->HeaderRows() - 1);
  const TPoint corner = Grid->ClientToScreen({r.Right - 3, r.Bottom - 3});
  EXPECT_EQ(H.Pixel(corner), static_cast<std::uint32_t>(ColorToRGB(clInfoBk)));
  cell->SetColor(clYellow);
  cell->SetText("(nobody)");
  H.RunUntilIdle();
  EXPECT_EQ(H.Pixel(corner), static_cast<std::uint32_t>(ColorToRGB(clYellow)));
  EXPECT_EQ(cell->Text(), "(nobody)");
  EXPECT_EQ(Grid->SpecialRow()->CellsText(), "(none)");
  // A copied column takes the cell's own settings along.
  TDBLookupGridEh other(nullptr);
  auto* copy = static_cast<TDBLookupGridColumnEh*>(other.Columns()->Add());
  copy->Assign(Grid->LookupColumn(0));
  EXPECT_TRUE(copy->SpecCell()->ColorAssigned());
  EXPECT_EQ(copy->SpecCell()->Color(), clYellow);
  EXPECT_EQ(copy->SpecCell()->Text(), "(nobody)");
}

// The special row reads like the records: in a right-to-left list a column's left-aligned
// text stands at the cell's right edge.
TEST_F(LookupGridTest, TheSpecialRowsTextFollowsTheReadingOrder) {
  Grid->SpecialRow()->SetCellsText("WWW");
  Grid->SpecialRow()->SetVisible(true);
  struct Case {
    TBiDiMode Mode;
    bool TextAtRight;
  };
  for (const Case c : {Case{bdLeftToRight, false}, Case{bdRightToLeft, true}}) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    Grid->SetBiDiMode(c.Mode);
    H.RunUntilIdle();
    ASSERT_EQ(Grid->Columns()->ColumnAt(0)->Alignment(), taLeftJustify);
    const TRect r = Grid->CellRect(Grid->IndicatorCols(), Grid->HeaderRows() - 1);
    const int middle = (r.Left + r.Right) / 2;
    int left = 0, right = 0;
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
      for (int x = r.Left + 1; x < r.Right - 1; ++x) {
        const std::uint32_t p = H.Pixel(Grid->ClientToScreen({x, y}));
        const int level = static_cast<int>(p & 0xFF) + static_cast<int>((p >> 8) & 0xFF) + static_cast<int>((p >> 16) & 0xFF);
        if (level < 3 * 96) ++(x < middle ? left : right);
      }
    EXPECT_GT(c.TextAtRight ? right : left, 0);
    EXPECT_EQ(c.TextAtRight ? left : right, 0);
  }
}

// A press on the special row chooses it: its column borders offer no sizing there, while
// the title row's borders still do.
TEST_F(LookupGridTest, TheSpecialRowOffersNoColumnSizingCursor) {
  Grid->SetListField("Name;Id");
  Grid->SetOptions(TDBLookupGridEhOptions{dlgColLinesEh, dlgColumnResizeEh});
  Grid->SetShowTitles(true);
  Grid->SpecialRow()->SetVisible(true);
  H.RunUntilIdle();
  ASSERT_GE(Grid->HeaderRows(), 2);
  auto cursorAt = [&](int RawRow) {
    const TRect cell = Grid->CellRect(Grid->DataToRawColumn(0), RawRow);
    H.MoveTo(Grid->ClientToScreen({cell.Right, (cell.Top + cell.Bottom) / 2}));
    H.RunUntilIdle();
    SendMessage(Grid->Handle(), WM_SETCURSOR, static_cast<WPARAM>(Grid->Handle()), HTCLIENT);
    return GetCursor();
  };
  EXPECT_EQ(cursorAt(0), LoadCursor(IDC_SIZEWE));
  EXPECT_NE(cursorAt(Grid->HeaderRows() - 1), LoadCursor(IDC_SIZEWE));
}

// A list that writes a key of several fields is the control of the first of them: asking
// that field for its control focuses the list.
TEST_F(LookupGridTest, TheFirstOfSeveralDataFieldsFocusesTheList) {
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(210, 0, 80, 21);
  Grid->SetKeyField("Id;Name");
  Grid->SetDataField("CountryId;Title");
  H.RunUntilIdle();
  ASSERT_EQ(Grid->MasterFields().size(), 2u);
  struct Case {
    const char* Field;
    bool Focuses;
  };
  for (const Case c : {Case{"Title", false}, Case{"CountryId", true}}) {
    SCOPED_TRACE(c.Field);
    other->SetFocus();
    H.RunUntilIdle();
    ASSERT_FALSE(Grid->Focused());
    Tours->FieldByName(c.Field)->FocusControl();
    H.RunUntilIdle();
    EXPECT_EQ(Grid->Focused(), c.Focuses);
  }
}

// A key that no record of the list has stands for no record: nothing is shown for it.
TEST_F(LookupGridTest, AKeyMissingFromTheListShowsNoText) {
  Grid->SetKeyValue(Variant(99));
  H.RunUntilIdle();
  EXPECT_EQ(Grid->KeyValue(), Variant(99));
  EXPECT_EQ(Grid->DisplayText(), "");
  Grid->SetKeyValue(Variant(40));
  H.RunUntilIdle();
  EXPECT_EQ(Grid->DisplayText(), "Japan");
}

// Only a press on a data cell (or the special row) takes a record: the empty area right of
// the last column and below the last record is the grid's own and chooses nothing.
TEST_F(LookupGridTest, APressBesideTheCellsChoosesNothing) {
  Grid->Columns()->Add()->SetFieldName("Name");
  Grid->Columns()->ColumnAt(0)->SetWidth(60);
  H.RunUntilIdle();
  const TRect row2 = Grid->CellRect(Grid->IndicatorCols(), Grid->HeaderRows() + 2);
  ASSERT_LT(row2.Right + 20, Grid->ClientWidth());
  H.Click(Grid->ClientToScreen({row2.Right + 20, (row2.Top + row2.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(Grid->KeyValue(), Variant(10));
  EXPECT_EQ(TourCountry(), Variant(10));
  H.Click(Grid->ClientToScreen({(row2.Left + row2.Right) / 2, (row2.Top + row2.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(Grid->KeyValue(), Variant(30));
}

// Moving a column of the list takes its special-row text along, and the name stays the
// text that stands for the chosen record.
TEST_F(LookupGridTest, AMovedColumnKeepsItsSpecialRowTextAndTheDisplayField) {
  Grid->SetListField("Name;Id");
  // Columns of its own, which keep the order the user gives them.
  Grid->Columns()->Add()->SetFieldName("Name");
  Grid->Columns()->Add()->SetFieldName("Id");
  Grid->SetOptions(TDBLookupGridEhOptions{dlgColLinesEh, dlgColumnResizeEh});
  Grid->SetShowTitles(true);
  Grid->SpecialRow()->SetCellsText("(none);0");
  Grid->SpecialRow()->SetVisible(true);
  H.RunUntilIdle();
  ASSERT_EQ(Grid->Columns()->Count(), 2);
  ASSERT_EQ(Grid->Columns()->ColumnAt(0)->FieldName(), "Name");
  EXPECT_EQ(Grid->DisplayText(), "China");
  // The name's title dragged onto the key's.
  const TRect from = Grid->CellRect(Grid->DataToRawColumn(0), 0);
  const TRect to = Grid->CellRect(Grid->DataToRawColumn(1), 0);
  H.Drag(Grid->ClientToScreen({(from.Left + from.Right) / 2, from.Top + 4}),
         Grid->ClientToScreen({(to.Left + to.Right) / 2, to.Top + 4}));
  H.RunUntilIdle();
  ASSERT_EQ(Grid->Columns()->ColumnAt(0)->FieldName(), "Id");
  EXPECT_EQ(Grid->SpecialRow()->CellsText(), "0;(none)");
  EXPECT_EQ(Grid->LookupColumn(1)->SpecCell()->Text(), "(none)");
  EXPECT_EQ(Grid->ListFieldIndex(), 1);
  EXPECT_EQ(Grid->ListDisplayField()->FieldName(), "Name");
  EXPECT_EQ(Grid->ListField(), "Id;Name");
  Grid->SetKeyValue(Variant(30));
  EXPECT_EQ(Grid->DisplayText(), "France");
}

// A list data set offering the memory-table interface is shown whole: the chosen record
// comes to the middle of the rows, and the wheel scrolls the view, not the choice.
TEST_F(LookupGridTest, AWholeListViewCentresTheChoiceAndScrollsByTheWheel) {
  for (int id = 60; id <= 250; id += 10)
    Exec(*Db, "insert into countries values (" + std::to_string(id) + ", 'Land " + std::to_string(id) + "')");
  gridtest::TMemQuery mem;
  mem.SetConnection(Db.get());
  mem.SQL()->SetText("select * from countries order by Id");
  mem.Open();
  TDataSource memSource;
  memSource.SetDataSet(&mem);
  Grid->SetDataSource(nullptr);
  Grid->SetListSource(&memSource);
  Grid->SetUseMemTable(true);
  Grid->SetRowCount(5);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->FullScrollView());
  Grid->SetKeyValue(Variant(150));
  H.RunUntilIdle();
  EXPECT_EQ(mem.RecNo(), 15);
  EXPECT_EQ(Grid->ActiveRow(), 14);
  EXPECT_EQ(Grid->ShownRecords(), mem.RecordCount());
  const int keyRow = Grid->HeaderRows() + 14;
  EXPECT_GT(Grid->TopRow(), Grid->HeaderRows() + 8);
  EXPECT_LE(Grid->TopRow(), keyRow - 1);
  EXPECT_GE(Grid->TopRow() + 4, keyRow + 1);
  const int top = Grid->TopRow();
  H.MoveTo(DataRowPoint(0));
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->TopRow(), top + 1);
  EXPECT_EQ(mem.RecNo(), 15);
  EXPECT_EQ(Grid->KeyValue(), Variant(150));
  Grid->SetListSource(&ListSource);
  memSource.SetDataSet(nullptr);
}

// A lookup list and its drop-down follow the thumb while it is dragged: both of their bars
// track, so a dragged thumb scrolls the list at once.
TEST_F(LookupGridTest, BothBarsFollowTheThumbWhileItIsDragged) {
  auto* popup = new TPopupDataGridEh(Form.get());
  for (TDBLookupGridEh* g : {static_cast<TDBLookupGridEh*>(Grid), static_cast<TDBLookupGridEh*>(popup)}) {
    EXPECT_TRUE(g->HorzScrollBar()->Tracking()) << g->ClassName();
    EXPECT_TRUE(g->VertScrollBar()->Tracking()) << g->ClassName();
  }
  // A list narrower than its columns: dragging the horizontal thumb moves the columns at once.
  Grid->SetListField("Name;Id");
  Grid->SetWidth(60);
  H.RunUntilIdle();
  ASSERT_GT(Grid->ColCount() - Grid->FixedCols(), 1);
  ASSERT_EQ(Grid->LeftCol(), Grid->FixedCols());
  SendMessage(Grid->Handle(), WM_HSCROLL, MAKEWPARAM(static_cast<Word>(SB_THUMBTRACK), static_cast<Word>(1)), 0);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->LeftCol(), Grid->FixedCols() + 1);
}

// The data area runs from the first data row (the special row when it shows) over the
// data columns down to the last data row; the title row is outside it.
TEST_F(LookupGridTest, DataAreaHoldsTheRecordsAndAShownSpecialRow) {
  struct Case {
    bool Special;
    int TopRow;  // rows above the records that belong to the area
  } cases[] = {{false, 0}, {true, 1}};
  Grid->SetShowTitles(true);
  for (const Case& c : cases) {
    Grid->SpecialRow()->SetVisible(c.Special);
    H.RunUntilIdle();
    const TRect area = Grid->DataAreaRect();
    const TRect first = Grid->CellRect(Grid->FixedCols(), Grid->HeaderRows() - c.TopRow);
    const TRect last = Grid->CellRect(Grid->ColCount() - 1, static_cast<TCustomGrid*>(Grid)->RowCount() - 1);
    EXPECT_EQ(area.Left, first.Left) << c.Special;
    EXPECT_EQ(area.Top, first.Top) << c.Special;
    EXPECT_EQ(area.Right, last.Right) << c.Special;
    EXPECT_EQ(area.Bottom, last.Bottom) << c.Special;
    EXPECT_LE(area.Top, Grid->CellRect(Grid->FixedCols(), Grid->HeaderRows()).Top);
    EXPECT_GE(area.Top, Grid->CellRect(Grid->FixedCols(), 0).Bottom);  // the title row is outside
  }
}

// The list's RowCount is the number of records it shows, not the raw rows of the grid
// beneath it: asking for none or for 500 gives a list of one or of 100 records.
TEST_F(LookupGridTest, RowCountIsClampedAndSizesTheControl) {
  struct Case { int Asked, Got; };
  for (const Case c : {Case{0, 1}, Case{500, 100}, Case{3, 3}}) {
    Grid->SetRowCount(c.Asked);
    EXPECT_EQ(Grid->RowCount(), c.Got);
  }
  Grid->SetRowCount(3);
  const int h3 = Grid->Height();
  Grid->SetRowCount(4);
  EXPECT_EQ(Grid->Height() - h3, Grid->DefaultRowHeight());
  // The grid beneath keeps its own rows: the titles and the records it shows.
  H.RunUntilIdle();
  EXPECT_GE(static_cast<TCustomGrid*>(Grid)->RowCount(), Grid->HeaderRows() + 1);
}

// The list's Options are its own set; setting them switches the grid's lines, column
// sizing and sort marking beneath.
TEST_F(LookupGridTest, OptionsAreTheListsOwnAndMapOntoTheGrid) {
  EXPECT_EQ(Grid->Options(), TDBLookupGridEhOptions{dlgColLinesEh});
  TCustomDBGridEh* grid = Grid;
  EXPECT_TRUE(grid->Options().Contains(dgoColLines));
  EXPECT_TRUE(grid->Options().Contains(dgoRowSelect));
  Grid->SetOptions(TDBLookupGridEhOptions{dlgRowLinesEh, dlgColumnResizeEh, dlgAutoSortMarkingEh});
  EXPECT_EQ(Grid->Options(), (TDBLookupGridEhOptions{dlgRowLinesEh, dlgColumnResizeEh, dlgAutoSortMarkingEh}));
  EXPECT_FALSE(grid->Options().Contains(dgoColLines));
  EXPECT_TRUE(grid->Options().Contains(dgoRowLines));
  EXPECT_TRUE(grid->Options().Contains(dgoColumnResize));
  EXPECT_TRUE(grid->Options().Contains(dgoRowSelect)) << "options outside the list's set stay";
  EXPECT_TRUE(grid->ExtendedOptions().Contains(dgxAutoSortMarking));
  EXPECT_FALSE(grid->ExtendedOptions().Contains(dgxMultiSortMarking));
}

// A wider title margin makes multi-level titles taller; the list keeps its rows and grows.
TEST_F(LookupGridTest, TheTitleMarginKeepsTheRowCount) {
  Grid->SetShowTitles(true);
  Grid->SetUseMultiTitle(true);
  Grid->SetRowCount(3);
  H.RunUntilIdle();
  const int before = Grid->Height();
  const int titleBefore = Grid->RowHeights(0);
  Grid->SetTitleTreeMargin(Grid->TitleTreeMargin() + 20);
  H.RunUntilIdle();
  ASSERT_GT(Grid->RowHeights(0), titleBefore);
  EXPECT_EQ(Grid->RowCount(), 3);
  EXPECT_EQ(Grid->Height(), Grid->HeightForRows(3));
  EXPECT_EQ(Grid->Height() - before, Grid->RowHeights(0) - titleBefore);
}

TEST_F(LookupGridTest, ListErrorsAreDatabaseErrors) {
  EXPECT_THROW(Grid->SetListField("Nope"), EDatabaseError);
  EXPECT_FALSE(Grid->ListActive());
  // The list linked to the tour's own data set is circular.
  TDBLookupGridEh other(nullptr);
  other.SetListSource(&TourSource);
  other.SetKeyField("Id");
  other.SetDataSource(&TourSource);
  EXPECT_THROW(other.SetDataField("CountryId"), EDatabaseError);
}

// A container that fixes the key's data source: the list's definition cannot change then,
// and reading a form leaves the fixed source in place.
TEST(LookupGridFixedSource, TheListCannotBeRedefined) {
  struct TFixedLookup : TDBLookupGridEh {
    using TDBLookupGridEh::TDBLookupGridEh;
    TLookupGridDataLinkEh* KeyLink() { return FDataLink.get(); }
  };
  THarness H;
  TDataSource own, other, list;
  TFixedLookup grid(nullptr);
  grid.SetKeyField("Id");
  grid.SetDataSource(&own);
  grid.KeyLink()->SetDataSourceFixed(true);
  for (int step = 0; step < 2; ++step) {
    try {
      if (step == 0) grid.SetKeyField("Name");
      else grid.SetListSource(&list);
      ADD_FAILURE() << "step " << step;
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find("Operation not allowed in a DBCtrlGrid"), String::npos) << e.Message();
    }
  }
  EXPECT_EQ(grid.KeyField(), "Id");
  EXPECT_EQ(grid.ListSource(), nullptr);
  grid.IncludeState(csLoading);
  grid.SetDataSource(&other);
  EXPECT_EQ(grid.DataSource(), &own);
}

TEST(LookupGridValues, KeyValueFits) {
  TStringField a(nullptr), b(nullptr);
  EXPECT_TRUE(TDBLookupGridEh::KeyValueFits({&a}, Variant(1)));
  EXPECT_FALSE(TDBLookupGridEh::KeyValueFits({&a}, VarArrayOf({Variant(1)})));
  EXPECT_TRUE(TDBLookupGridEh::KeyValueFits({&a, &b}, VarArrayOf({Variant(1), Variant(2)})));
  EXPECT_FALSE(TDBLookupGridEh::KeyValueFits({&a, &b}, VarArrayOf({Variant(1)})));
  EXPECT_FALSE(TDBLookupGridEh::KeyValueFits({&a, &b}, Variant(1)));
  EXPECT_FALSE(TDBLookupGridEh::KeyValueFits({}, Variant(1)));
}

// The drop-down list: releasing the button inside a row accepts, outside does not.
TEST_F(LookupGridTest, PopupReportsWhereTheButtonWasReleased) {
  auto* popup = new TPopupDataGridEh(Form.get());
  popup->SetParent(Form.get());
  popup->SetBounds(210, 0, 85, 120);
  popup->SetListSource(&ListSource);
  popup->SetKeyField("Id");
  popup->SetListField("Name");
  H.RunUntilIdle();
  std::vector<bool> closeUps;
  int userChanges = 0;
  popup->OnMouseCloseUp = [&](TObject*, bool Accepted) { closeUps.push_back(Accepted); };
  popup->OnUserKeyChanged = [&](TObject*) { ++userChanges; };
  const TPoint row1 = RowPoint(popup, popup->HeaderRows() + 1);
  H.Click(row1);
  H.RunUntilIdle();
  EXPECT_EQ(popup->KeyValue(), Variant(20));
  EXPECT_GE(userChanges, 1);
  EXPECT_FALSE(popup->Focused());
  H.Press(row1);
  H.Release(popup->ClientToScreen({10, 400}));
  H.RunUntilIdle();
  EXPECT_EQ(closeUps, (std::vector<bool>{true, false}));
}

// In the drop-down list a title dragged onto another moves its column and a title border
// dragged sizes it; neither closes the list, wherever the button is released.
TEST_F(LookupGridTest, ThePopupsTitlesMoveAndSizeColumnsWithoutClosingIt) {
  auto* popup = new TPopupDataGridEh(Form.get());
  popup->SetParent(Form.get());
  popup->SetBounds(100, 0, 190, 150);
  popup->SetListSource(&ListSource);
  popup->SetKeyField("Id");
  popup->SetListField("Name;Id");
  popup->Columns()->Add()->SetFieldName("Name");
  popup->Columns()->Add()->SetFieldName("Id");
  popup->SetOptions(TDBLookupGridEhOptions{dlgColLinesEh, dlgColumnResizeEh});
  popup->SetShowTitles(true);
  H.RunUntilIdle();
  std::vector<bool> closeUps;
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-lookup-before.png");
  popup->OnMouseCloseUp = [&](TObject*, bool Accepted) { closeUps.push_back(Accepted); };
  auto titlePoint = [&](int DataCol, int Dx) {
    const TRect r = popup->CellRect(popup->DataToRawColumn(DataCol), 0);
    return popup->ClientToScreen({(r.Left + r.Right) / 2 + Dx, r.Top + 4});
  };
  H.Drag(titlePoint(0, 0), titlePoint(1, 0));
  H.RunUntilIdle();
  EXPECT_EQ(popup->Columns()->ColumnAt(0)->FieldName(), "Id");
  EXPECT_EQ(popup->GridState(), gsNormal);
  // Back again, released below the titles on a row: still a move, the list stays open.
  H.Press(titlePoint(1, 0));
  H.MoveTo(titlePoint(1, -10));
  H.MoveTo(titlePoint(0, 0));
  H.Release(RowPoint(popup, popup->HeaderRows() + 2));
  H.RunUntilIdle();
  EXPECT_EQ(popup->GridState(), gsNormal);
  EXPECT_EQ(popup->Columns()->ColumnAt(0)->FieldName(), "Name");
  EXPECT_TRUE(closeUps.empty());
  // Released outside the list: the move ends there too.
  H.Press(titlePoint(0, 0));
  H.MoveTo(titlePoint(0, 10));
  H.Release(popup->ClientToScreen({10, 400}));
  H.RunUntilIdle();
  EXPECT_EQ(popup->GridState(), gsNormal);
  EXPECT_FALSE(popup->MouseCapture());
  // The first column's right border dragged widens it.
  TColumnEh* first = popup->Columns()->ColumnAt(0);
  const int width = first->Width();
  const TRect r = popup->CellRect(popup->DataToRawColumn(0), 0);
  H.Drag(popup->ClientToScreen({r.Right, r.Top + 4}), popup->ClientToScreen({r.Right + 15, r.Top + 4}));
  H.RunUntilIdle();
  EXPECT_EQ(first->Width(), width + 15);
  EXPECT_TRUE(closeUps.empty());
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-lookup-moved.png");
}

}  // namespace

namespace {

// A grid of tours with a lookup column showing the tour's country: the cell's drop-down is
// the list of countries, and the row picked writes the country's key.
// A borderless form with a grid over the source, shown, focused, its current column the one
// bound to AField; that column.
TColumnEh* ShowGridOn(THarness& H, std::unique_ptr<TForm>& Form, TDBGridEh*& Grid, TDataSource& Source,
                      const TRect& FormBounds, const String& AField) {
  Form = std::make_unique<TForm>(nullptr);
  Form->SetBorderStyle(bsNone);
  Form->SetPosition(poDesigned);
  Form->SetBoundsRect(FormBounds);
  Grid = new TDBGridEh(Form.get());
  Grid->SetParent(Form.get());
  Grid->SetBounds(0, 0, FormBounds.Width() - 20, FormBounds.Height() - 20);
  Grid->SetDataSource(&Source);
  Form->Show();
  H.RunUntilIdle();
  Grid->SetFocus();
  TColumnEh* Found = nullptr;
  for (int i = 0; i < Grid->Columns()->Count(); ++i)
    if (Grid->Columns()->ColumnAt(i)->FieldName() == AField) {
      Found = Grid->Columns()->ColumnAt(i);
      Grid->SetSelectedIndex(i);
    }
  H.RunUntilIdle();
  return Found;
}

class LookupCellTest : public ::testing::Test {
protected:
  LookupCellTest() {
    Db = OpenFreshDatabase();
    Exec(*Db, "create table countries (Id integer primary key, Name varchar(20))");
    Exec(*Db, "insert into countries values (10, 'China'), (20, 'Chile'), (30, 'France'), (40, 'Japan')");
    Exec(*Db, "create table tours (Id integer primary key, Title varchar(20), CountryId integer)");
    Exec(*Db, "insert into tours values (1, 'Great Wall', 10), (2, 'Andes', null)");
    Countries = OpenQuery(*Db, "select * from countries order by Id");
    Tours = std::make_unique<TADOQuery>();
    Tours->SetConnection(Db.get());
    Tours->SQL()->SetText("select Id, Title, CountryId from tours order by Id");
    Tours->CreateField(TIntegerField::StaticClass(), "Id");
    Tours->CreateField(TStringField::StaticClass(), "Title", 20);
    Tours->CreateField(TIntegerField::StaticClass(), "CountryId");
    TField* country = Tours->CreateField(TStringField::StaticClass(), "Country", 20);
    country->SetFieldKind(fkLookup);
    country->SetLookupDataSet(Countries.get());
    country->SetKeyFields("CountryId");
    country->SetLookupKeyFields("Id");
    country->SetLookupResultField("Name");
    Tours->Open();
    Source.SetDataSet(Tours.get());
    ShowGridOn(H, Form, Grid, Source, TRect{0, 0, 420, 220}, "Country");
  }
  ~LookupCellTest() override {
    Form.reset();
    Source.SetDataSet(nullptr);
  }
  TDBGridInplaceEdit* Editor() { return dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor()); }
  void Key(Word K, bool Shift = false, bool Ctrl = false, bool Alt = false) {
    H.Key(K, Shift, Ctrl, Alt);
    H.RunUntilIdle();
  }
  Variant CountryId() { return Tours->FieldByName("CountryId")->Value(); }
  // The key the cell holds until its edit is written into the record.
  Variant CellKey() { return Grid->EditValue(); }
  // Drops the current cell's list (editing the cell first), moves in it and takes the
  // record; a second Enter writes the cell into the record.
  void PickFromTheList(Word Move) {
    if (Editor() == nullptr || !Editor()->Visible()) Key(VK_F2);
    ASSERT_NE(Editor(), nullptr);
    Key(VK_DOWN, false, false, true);
    ASSERT_TRUE(Editor()->ListVisible());
    Key(Move);
    Key(VK_RETURN);
    ASSERT_FALSE(Editor()->ListVisible());
    Key(VK_RETURN);
  }

  THarness H;
  std::unique_ptr<TADOConnection> Db;
  std::unique_ptr<TADOQuery> Countries, Tours;
  TDataSource Source;
  std::unique_ptr<TForm> Form;
  TDBGridEh* Grid = nullptr;
};

// A lookup cell with a visible special row shows the row's text for the row's own key,
// and, when the row stands for keys the list lacks, wherever the lookup finds no value.
// Ctrl+' copies the cell of the record above into the current record and shows it in the
// editor, all selected: a plain cell its value, a lookup cell the key, so the looked-up name
// follows. On the first record there is nothing above and nothing changes.
// Stepping a lookup cell (double click with DblClickNextVal, the wheel, the up-down buttons)
// walks the list the cell drops down: the drop-down box's own list when it has one.
TEST_F(LookupCellTest, SteppingALookupCellWalksTheListItDropsDown) {
  TColumnEh* country = nullptr;
  for (int i = 0; i < Grid->Columns()->Count(); ++i)
    if (Grid->Columns()->ColumnAt(i)->FieldName() == "Country") country = Grid->Columns()->ColumnAt(i);
  ASSERT_NE(country, nullptr);
  struct TCase {
    const char* Name;
    bool OwnList;
    int Tour;
    double Step;
    int Country;
  } cases[] = {
      {"the field's list, forward", false, 1, 1, 20},
      {"the field's list, back from the first wraps", false, 1, -1, 40},
      {"the field's list from no country", false, 2, 1, 10},
      {"the box's list lacks China: its first", true, 1, 1, 30},
      {"the box's list, back from its first wraps to its last", true, 1, -1, 30},
      {"the box's list from no country", true, 2, 1, 30},
  };
  auto europe = OpenQuery(*Db, "select * from countries where Id = 30 order by Id");
  TDataSource europeSource;
  europeSource.SetDataSet(europe.get());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    country->DropDownBox()->SetListSource(c.OwnList ? &europeSource : nullptr);
    ASSERT_TRUE(Tours->Locate("Id", Variant(c.Tour), {}));
    country->StepValue(c.Step);
    EXPECT_EQ(CountryId(), Variant(c.Country));
    Tours->Cancel();
  }
  country->DropDownBox()->SetListSource(nullptr);
}

// Stays whose room is looked up by two keys, the hotel and the room number: the cell's key
// is the pair, and every way of changing the cell reads and writes both.
class TwoKeyLookupCellTest : public ::testing::Test {
protected:
  TwoKeyLookupCellTest() {
    Db = OpenFreshDatabase();
    Exec(*Db, "create table rooms (Hotel integer, No integer, Name varchar(20))");
    Exec(*Db, "insert into rooms values (1, 101, 'Garden'), (1, 102, 'Lake'), (2, 101, 'Tower')");
    Exec(*Db, "create table stays (Id integer primary key, Hotel integer, RoomNo integer)");
    Exec(*Db, "insert into stays values (1, 1, 102)");
    Rooms = OpenQuery(*Db, "select * from rooms order by Hotel, No");
    Stays = std::make_unique<TADOQuery>();
    Stays->SetConnection(Db.get());
    Stays->SQL()->SetText("select Id, Hotel, RoomNo from stays order by Id");
    Stays->CreateField(TIntegerField::StaticClass(), "Id");
    Stays->CreateField(TIntegerField::StaticClass(), "Hotel");
    Stays->CreateField(TIntegerField::StaticClass(), "RoomNo");
    Room = Stays->CreateField(TStringField::StaticClass(), "Room", 20);
    Room->SetFieldKind(fkLookup);
    Room->SetLookupDataSet(Rooms.get());
    Room->SetKeyFields("Hotel;RoomNo");
    Room->SetLookupKeyFields("Hotel;No");
    Room->SetLookupResultField("Name");
    Stays->Open();
    Source.SetDataSet(Stays.get());
    Column = ShowGridOn(H, Form, Grid, Source, TRect{0, 0, 320, 170}, "Room");
  }
  ~TwoKeyLookupCellTest() override {
    Form.reset();
    Source.SetDataSet(nullptr);
  }
  TDBGridInplaceEdit* Editor() { return dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor()); }
  void Key(Word K, bool Shift = false, bool Ctrl = false) {
    H.Key(K, Shift, Ctrl);
    H.RunUntilIdle();
  }
  // The stay's keys as "hotel/room", "-" for an empty one.
  String StayKeys() {
    auto text = [](TField* f) { return f->IsNull() ? String("-") : f->AsString(); };
    return text(Stays->FieldByName("Hotel")) + "/" + text(Stays->FieldByName("RoomNo"));
  }
  // Puts the stay back into the lake room, in browse mode.
  void ResetStay() {
    if (Stays->State() != dsBrowse) Stays->Cancel();
    Stays->Edit();
    Stays->FieldByName("Hotel")->SetAsInteger(1);
    Stays->FieldByName("RoomNo")->SetAsInteger(102);
    Stays->Post();
  }

  THarness H;
  std::unique_ptr<TADOConnection> Db;
  std::unique_ptr<TADOQuery> Rooms, Stays;
  TField* Room = nullptr;
  TDataSource Source;
  std::unique_ptr<TForm> Form;
  TDBGridEh* Grid = nullptr;
  TColumnEh* Column = nullptr;
};

// Stepping goes through the list's records and writes both keys.
TEST_F(TwoKeyLookupCellTest, SteppingWritesBothKeys) {
  ASSERT_NE(Column, nullptr);
  ASSERT_EQ(Room->AsString(), "Lake");
  Column->StepValue(1);
  EXPECT_EQ(StayKeys(), "2/101");
  EXPECT_EQ(Room->AsString(), "Tower");
  Column->StepValue(1);  // past the end: the first room
  EXPECT_EQ(StayKeys(), "1/101");
  Stays->Cancel();
}

// Typing a name, pasting one, erasing an unlisted text back to a name, and a name the
// handler adds to the list each find both keys of the room; Enter writes them.
TEST_F(TwoKeyLookupCellTest, EveryWayOfNamingARoomFindsBothKeys) {
  ASSERT_NE(Column, nullptr);
  std::vector<String> asked;
  auto addRoof = [&](TObject*, const String& Text, bool& Recheck) {
    asked.push_back(Text);
    if (Text != "Roof") return;
    Rooms->Append();
    Rooms->FieldByName("Hotel")->SetAsInteger(3);
    Rooms->FieldByName("No")->SetAsInteger(301);
    Rooms->FieldByName("Name")->SetAsString("Roof");
    Rooms->Post();
    Recheck = true;
  };
  struct Case {
    const char* Name;
    bool NotInList;
    std::function<void()> Change;
    const char* Text;
    const char* Keys;
    std::vector<String> Asked;
  };
  const Case cases[] = {
      {"typing a name's first letter", false, [&] { H.Type("t"); H.RunUntilIdle(); }, "Tower", "2/101", {}},
      {"pasting a name", false, [&] {
         Clipboard()->SetAsText("garden");
         Key('V', false, true);
       }, "Garden", "1/101", {}},
      {"erasing an unlisted tail back to a name", true, [&] {
         H.Type("Towerx");
         H.RunUntilIdle();
         Key(VK_BACK);
       }, "Tower", "2/101", {}},
      {"a name the handler adds to the list", true, [&] { H.Type("Roof"); H.RunUntilIdle(); }, "Roof", "3/301",
       {"Roof"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetStay();
    asked.clear();
    Column->OnNotInList = c.NotInList ? std::function<void(TObject*, const String&, bool&)>(addRoof) : nullptr;
    Key(VK_F2);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_TRUE(Editor()->Visible());
    Editor()->SelectAll();
    c.Change();
    EXPECT_EQ(Editor()->Text(), c.Text);
    Key(VK_RETURN);
    EXPECT_EQ(StayKeys(), c.Keys);
    EXPECT_EQ(Room->AsString(), c.Text);
    EXPECT_EQ(asked, c.Asked);
    Key(VK_ESCAPE);
  }
  Column->OnNotInList = nullptr;
  if (Stays->State() != dsBrowse) Stays->Cancel();
}

// Text pasted from the clipboard into the column is looked up by name and takes both keys
// of the room it names; a name no room has changes nothing.
TEST_F(TwoKeyLookupCellTest, PastedTextTakesBothKeysOfTheRoomItNames) {
  ASSERT_NE(Column, nullptr);
  struct Case {
    const char* Text;
    const char* Keys;
  };
  const Case cases[] = {{"Tower", "2/101"}, {"garden", "1/101"}, {"Attic", "1/102"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    ResetStay();
    Clipboard()->SetAsText(c.Text);
    GridPasteFromClipboard(Grid, false);
    EXPECT_EQ(StayKeys(), c.Keys);
  }
  if (Stays->State() != dsBrowse) Stays->Cancel();
}

// The column may be written while both key fields may; clearing the selected column then
// empties both keys, and a read-only key keeps the pair as it was.
TEST_F(TwoKeyLookupCellTest, ClearingTheColumnEmptiesBothKeys) {
  ASSERT_NE(Column, nullptr);
  struct Case {
    const char* Name;
    const char* ReadOnlyKey;
    bool Modifiable;
    const char* Keys;
  };
  const Case cases[] = {
      {"both keys writable", nullptr, true, "-/-"},
      {"the room number read-only", "RoomNo", false, "1/102"},
      {"the hotel read-only", "Hotel", false, "1/102"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetStay();
    if (c.ReadOnlyKey != nullptr) Stays->FieldByName(c.ReadOnlyKey)->SetReadOnly(true);
    EXPECT_EQ(Column->CanModify(false), c.Modifiable);
    Grid->Selection()->Columns()->SelectColumn(Column, false);
    ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionColumns);
    GridDeleteSelection(Grid, false);
    EXPECT_EQ(StayKeys(), c.Keys);
    if (c.ReadOnlyKey != nullptr) Stays->FieldByName(c.ReadOnlyKey)->SetReadOnly(false);
    Grid->Selection()->Clear();
  }
}

TEST_F(LookupCellTest, CtrlQuoteCopiesTheCellAbove) {
  const struct {
    const char* Column;
    const char* Shown;
  } cases[] = {{"Title", "Great Wall"}, {"Country", "China"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Column);
    for (int i = 0; i < Grid->Columns()->Count(); ++i)
      if (Grid->Columns()->ColumnAt(i)->FieldName() == c.Column) Grid->SetSelectedIndex(i);
    Tours->First();
    H.RunUntilIdle();
    Key(222, false, true);
    EXPECT_EQ(Tours->State(), dsBrowse) << "the first record has none above";
    Tours->Next();
    H.RunUntilIdle();
    Key(222, false, true);
    EXPECT_EQ(Tours->State(), dsEdit);
    EXPECT_EQ(Tours->FieldByName("Id")->AsInteger(), 2);
    EXPECT_EQ(Tours->FieldByName(c.Column)->AsString(), c.Shown);
    if (String(c.Column) == "Country") EXPECT_EQ(CountryId(), Variant(10));
    else EXPECT_TRUE(VarIsNull(CountryId()));
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->Visible());
    EXPECT_EQ(Editor()->Text(), c.Shown);
    EXPECT_EQ(Editor()->SelText(), c.Shown);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Tours->Cancel();
    H.RunUntilIdle();
  }
}

// Whether a data cell shows any text: more than the one background colour inside it.
bool ShowsText(THarness& H, TCustomDBGridEh* Grid, int DataCol, int DataRow) {
  const TRect r = Grid->CellRect(Grid->DataToRawColumn(DataCol), Grid->HeaderRows() + DataRow);
  std::set<std::uint32_t> colours;
  for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
    for (int x = r.Left + 2; x < r.Right - 2; ++x) colours.insert(H.Pixel(Grid->ClientToScreen({x, y})));
  return colours.size() > 1;
}

// Showing the special row repaints the cells: the tour without a country shows its text at
// once, without any other change to the grid.
TEST_F(LookupCellTest, ShowingTheSpecialRowRepaintsTheCells) {
  const int col = Grid->SelectedIndex();
  TSpecRowEh* spec = Grid->Columns()->ColumnAt(col)->DropDownSpecRow();
  spec->SetCellsText("(none)");
  spec->SetShowIfNotInKeyList(true);
  H.RunUntilIdle();
  EXPECT_FALSE(ShowsText(H, Grid, col, 1));
  spec->SetVisible(true);
  H.RunUntilIdle();
  EXPECT_TRUE(ShowsText(H, Grid, col, 1));
}

// A column fits its own width to the widest of its title and cells.
TEST_F(LookupCellTest, AColumnFitsItsWidthToItsTexts) {
  TColumnEh* title = nullptr;
  for (int i = 0; i < Grid->Columns()->Count(); ++i)
    if (Grid->Columns()->ColumnAt(i)->FieldName() == "Title") title = Grid->Columns()->ColumnAt(i);
  ASSERT_NE(title, nullptr);
  title->SetWidth(12);
  title->OptimizeWidth();
  TBitmap measure;
  measure.Canvas()->Font()->Assign(title->Font());
  const int text = measure.Canvas()->TextWidth("Great Wall");
  EXPECT_GE(title->Width(), text + 4);
  EXPECT_LT(title->Width(), text + 20);
  // A column outside a grid has nothing to measure and keeps its width.
  TDBGridColumnsEh loose(nullptr, TDBGridColumnEh::StaticClass());
  TColumnEh* c = static_cast<TColumnEh*>(loose.Add());
  c->SetWidth(12);
  c->OptimizeWidth();
  EXPECT_EQ(c->Width(), 12);
}

TEST_F(LookupCellTest, TheSpecialRowNamesItsKeyAndKeysTheListLacks) {
  TColumnEh* country = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  TSpecRowEh* spec = country->DropDownSpecRow();
  spec->SetCellsText("(none)");
  struct TCase {
    bool Visible;
    Variant Value;
    bool ShowIfNotInKeyList;
    const char* GreatWall;  // key 10
    const char* Andes;      // no key
  } cases[] = {
      {false, Null(), true, "China", ""},
      {true, Null(), true, "China", "(none)"},
      {true, Variant(10), false, "(none)", ""},
      {true, Variant(99), true, "China", "(none)"},
      {true, Variant(99), false, "China", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Visible << " " << VarToStr(c.Value) << " " << c.ShowIfNotInKeyList);
    spec->SetVisible(c.Visible);
    spec->SetValue(c.Value);
    spec->SetShowIfNotInKeyList(c.ShowIfNotInKeyList);
    Tours->First();
    EXPECT_EQ(country->CellDisplayText(), c.GreatWall);
    Tours->Next();
    EXPECT_EQ(country->CellDisplayText(), c.Andes);
  }
  // Without its list open the lookup has no value: the special row shows for every key.
  spec->SetValue(Variant(99));
  spec->SetShowIfNotInKeyList(true);
  Countries->Close();
  Tours->First();
  EXPECT_EQ(country->CellDisplayText(), "(none)");
  Countries->Open();
}

// A cell opened and closed again without a choice leaves the record's key alone, also a
// key the list lacks that the cell shows as the special row; a key chosen in the cell (the
// special row's too) is written.
TEST_F(LookupCellTest, OnlyAKeyChosenInTheCellIsWritten) {
  TColumnEh* country = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  TSpecRowEh* spec = country->DropDownSpecRow();
  spec->SetCellsText("(none)");
  spec->SetVisible(true);
  spec->SetShowIfNotInKeyList(true);
  spec->SetShortCut(ShortCut(VK_DELETE, TShiftState{ssCtrl, ssShift}));
  Tours->Edit();
  Tours->FieldByName("CountryId")->SetAsInteger(99);
  Tours->Post();
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->Text(), "(none)");
  EXPECT_TRUE(CellKey().IsNull());
  Key(VK_RETURN);
  EXPECT_EQ(CountryId(), Variant(99));
  Key(VK_F2);
  ASSERT_TRUE(Editor()->Visible());
  H.Key(VK_DELETE, true, true);
  H.RunUntilIdle();
  EXPECT_EQ(Editor()->Text(), "(none)");
  Key(VK_RETURN);
  EXPECT_TRUE(CountryId().IsNull());
}

// A choice the record refuses is refused when the cell's edit is written: the record keeps
// its key and the error reaches the caller.
TEST_F(LookupCellTest, ARefusedChoiceIsRefusedWhenTheCellIsWritten) {
  Tours->FieldByName("CountryId")->OnValidate = [](TField* Sender) {
    if (Sender->AsInteger() == 30) throw EDatabaseError("不接受此国家");
  };
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  Key(VK_DOWN);
  Key(VK_DOWN);
  ASSERT_EQ(Editor()->DataList()->DisplayText(), "France");
  Editor()->CloseDropDown(true);
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(CellKey(), Variant(30));
  EXPECT_EQ(Editor()->Text(), "France");
  EXPECT_THROW(Grid->DataLink()->UpdateRecord(), EDatabaseError);
  EXPECT_EQ(CountryId(), Variant(10));
  Tours->FieldByName("CountryId")->OnValidate = nullptr;
}

TEST_F(LookupCellTest, DropDownPicksACountryByKeys) {
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->EditStyle(), iesDataList);
  Key(VK_DOWN, false, false, true);  // Alt+Down opens the list
  ASSERT_TRUE(Editor()->ListVisible());
  ASSERT_NE(Editor()->DataList(), nullptr);
  EXPECT_EQ(Editor()->DataList()->KeyValue(), Variant(10));
  EXPECT_EQ(Editor()->DataList()->DisplayText(), "China");
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(Editor()->DataList()->DisplayText(), "France");
  // The editor shows the choice as the keys move it; the record keeps its key until then.
  EXPECT_EQ(Editor()->Text(), "France");
  EXPECT_EQ(CountryId(), Variant(10));
  H.SaveScreen(TempFile("lookup_cell.png").string());
  Key(VK_RETURN);
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(Editor()->Text(), "France");
  // The cell holds the chosen key; Enter writes it into the record.
  EXPECT_EQ(CellKey(), Variant(30));
  EXPECT_EQ(CountryId(), Variant(10));
  Key(VK_RETURN);
  EXPECT_EQ(CountryId(), Variant(30));
  EXPECT_EQ(Tours->FieldByName("Country")->DisplayText(), "France");
}

// A closed lookup list lets go of the lookup records and no longer fits its columns; the
// choice it held still reaches the cell, and the next drop takes the records again.
TEST_F(LookupCellTest, AClosedListLetsGoOfTheLookupRecords) {
  struct TCase {
    const char* Name;
    Word Close;
    const char* Text;
    int Key;
  } cases[] = {{"Esc", VK_ESCAPE, "China", 10}, {"Enter", VK_RETURN, "France", 30}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Key(VK_F2);
    ASSERT_NE(Editor(), nullptr);
    Key(VK_DOWN, false, false, true);
    ASSERT_TRUE(Editor()->ListVisible());
    TPopupDataGridEh* list = Editor()->DataList();
    ASSERT_NE(list->ListSource(), nullptr);
    EXPECT_NE(list->ListSource()->DataSet(), nullptr);
    EXPECT_EQ(list->KeyValue(), Variant(10));
    Key(VK_DOWN);
    Key(VK_DOWN);
    ASSERT_EQ(list->DisplayText(), "France");
    Key(c.Close);
    EXPECT_FALSE(Editor()->ListVisible());
    EXPECT_EQ(list->ListSource(), nullptr);
    EXPECT_FALSE(list->AutoFitColWidths());
    EXPECT_EQ(Editor()->Text(), c.Text);
    EXPECT_EQ(CellKey(), Variant(c.Key));
    // Dropped again, it shows the records and the cell's key.
    Key(VK_DOWN, false, false, true);
    ASSERT_TRUE(Editor()->ListVisible());
    ASSERT_NE(list->ListSource(), nullptr);
    EXPECT_EQ(list->KeyValue(), Variant(c.Key));
    EXPECT_EQ(list->DisplayText(), c.Text);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  }
}

// While the grid refreshes the editor under an open list, a close-up only releases the
// main button: the list stays open over the cell and keeps its choice; afterwards the list
// closes as usual.
TEST_F(LookupCellTest, ARefreshOfTheEditorKeepsItsListOpen) {
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  TDBGridInplaceEdit* editor = Editor();
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(editor->ListVisible());
  ASSERT_TRUE(editor->MainButton()->AlwaysDown());
  Key(VK_DOWN);
  ASSERT_EQ(editor->DataList()->DisplayText(), "Chile");
  // The refresh puts the editor back over its cell; a handler of that closes the list.
  const TRect cell = editor->BoundsRect();
  editor->SetBounds(cell.Left, cell.Top, cell.Width() - 10, cell.Height());
  std::vector<bool> locked;
  editor->OnResize = [&](TObject*) {
    locked.push_back(editor->LockCloseUp());
    editor->CloseDropDown(true);
  };
  Grid->RefreshEditor();
  editor->OnResize = nullptr;
  EXPECT_EQ(editor->BoundsRect(), cell);
  EXPECT_EQ(locked, std::vector<bool>{true});
  EXPECT_FALSE(editor->LockCloseUp());
  EXPECT_TRUE(editor->ListVisible());
  EXPECT_TRUE(IsWindowVisible(editor->DataList()->Handle()));
  EXPECT_FALSE(editor->MainButton()->AlwaysDown());
  EXPECT_EQ(CellKey(), Variant(10));
  // Unlocked, Enter takes the row the list still stands on.
  Key(VK_RETURN);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(CellKey(), Variant(20));
  EXPECT_EQ(editor->Text(), "Chile");
}

// A refresh that leaves the editor's cell out of sight hides the editor, and its open list
// goes with it (the lock of the refresh does not leave it behind on the screen).
TEST_F(LookupCellTest, ARefreshThatHidesTheEditorClosesItsList) {
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  TDBGridInplaceEdit* editor = Editor();
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(editor->ListVisible());
  TPopupDataGridEh* list = editor->DataList();
  // A wide first column pushes the cell past the grid's right edge.
  Grid->Columns()->ColumnAt(0)->SetWidth(2000);
  ASSERT_EQ(Grid->InplaceEditor(), editor);
  EXPECT_FALSE(editor->Visible());
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_FALSE(IsWindowVisible(list->Handle()));
  EXPECT_FALSE(editor->LockCloseUp());
  EXPECT_EQ(CellKey(), Variant(10));
}

// The list dropped from a lookup cell takes the colour the cell's editor has.
TEST_F(LookupCellTest, TheDroppedListTakesTheEditorsColour) {
  for (int i = 0; i < Grid->Columns()->Count(); ++i)
    if (Grid->Columns()->ColumnAt(i)->FieldName() == "Country") Grid->Columns()->ColumnAt(i)->SetColor(clYellow);
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  ASSERT_EQ(Editor()->Color(), clYellow);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  EXPECT_EQ(Editor()->DataList()->Color(), clYellow);
  Key(VK_ESCAPE);
}

// The dropped list has no border line in the three-dimensional look but a raised edge
// painted around it; without that look a plain line borders it.
TEST_F(LookupCellTest, TheDroppedListHasARaisedEdgeInTheThreeDimensionalLook) {
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  for (const bool look3D : {true, false}) {
    SCOPED_TRACE(look3D);
    Key(VK_DOWN, false, false, true);
    ASSERT_TRUE(Editor()->ListVisible());
    TPopupDataGridEh* list = Editor()->DataList();
    if (list->Ctl3D() != look3D) {
      Key(VK_ESCAPE);
      list->SetCtl3D(look3D);
      Key(VK_DOWN, false, false, true);
      ASSERT_TRUE(Editor()->ListVisible());
    }
    const DWORD style = static_cast<DWORD>(GetWindowLong(list->Handle(), GWL_STYLE));
    const int frame = list->ClientToScreen({0, 0}).X - list->Left();
    const int y = list->Top() + list->Height() / 2;
    if (look3D) {
      EXPECT_EQ(style & WS_BORDER, 0u);
      EXPECT_EQ(frame, 2);
      EXPECT_EQ(H.Pixel({list->Left(), y}), GetSysColor(COLOR_3DLIGHT));
      EXPECT_EQ(H.Pixel({list->Left() + 1, y}), GetSysColor(COLOR_BTNHIGHLIGHT));
    } else {
      EXPECT_EQ(style & WS_BORDER, DWORD(WS_BORDER));
      EXPECT_EQ(frame, 1);
      EXPECT_EQ(H.Pixel({list->Left(), y}), GetSysColor(COLOR_WINDOWFRAME));
    }
    Key(VK_ESCAPE);
    ASSERT_FALSE(Editor()->ListVisible());
  }
}

TEST_F(LookupCellTest, EscapeAndClicksOutsideKeepTheKey) {
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  Key(VK_DOWN);
  EXPECT_EQ(Editor()->Text(), "Chile");
  Key(VK_ESCAPE);
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(CellKey(), Variant(10));
  EXPECT_EQ(CountryId(), Variant(10));
  EXPECT_EQ(Editor()->Text(), "China");
  // Pressing in a row and releasing outside the list does not take the row.
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  TPopupDataGridEh* list = Editor()->DataList();
  const TRect r = list->CellRect(list->IndicatorCols(), list->HeaderRows() + 3);
  const TPoint row = list->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  H.Press(row);
  H.Release({900, 700});
  H.RunUntilIdle();
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(CellKey(), Variant(10));
  EXPECT_EQ(CountryId(), Variant(10));
}

TEST_F(LookupCellTest, ClickOnARowOfTheDropDownTakesIt) {
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  TPopupDataGridEh* list = Editor()->DataList();
  const TRect r = list->CellRect(list->IndicatorCols(), list->HeaderRows() + 3);
  H.Click(list->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(CellKey(), Variant(40));
  EXPECT_EQ(Editor()->Text(), "Japan");
  Key(VK_RETURN);
  EXPECT_EQ(CountryId(), Variant(40));
}

// The list belongs to the column and lives on when the editor that dropped it is freed: it
// goes out of sight with the editor, and a release of the button on it afterwards reaches no
// freed editor. A new editor drops and closes it as before.
TEST_F(LookupCellTest, AnEditorFreedWhileItsListIsDroppedLeavesNoCloseUpBehind) {
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  TPopupDataGridEh* list = Editor()->DataList();
  delete Grid->InplaceEditor();
  EXPECT_EQ(Grid->InplaceEditor(), nullptr);
  EXPECT_FALSE(IsWindowVisible(list->Handle()));
  EXPECT_FALSE(static_cast<bool>(list->OnMouseCloseUp));
  // The close-up the list would report for a release inside a row.
  const TRect r = list->CellRect(list->IndicatorCols(), list->HeaderRows() + 1);
  const LPARAM at = MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  SendMessage(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(list->Handle(), WM_LBUTTONUP, 0, at);
  H.RunUntilIdle();
  Grid->SetFocus();
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  EXPECT_EQ(Editor()->DataList(), list);
  const TRect r3 = list->CellRect(list->IndicatorCols(), list->HeaderRows() + 2);
  H.Click(list->ClientToScreen({(r3.Left + r3.Right) / 2, (r3.Top + r3.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(CellKey(), Variant(30));
}

// The list drops as high as its records when they are fewer than the rows asked for, and as
// wide as asked, as all its columns (-1) or as the cell, never narrower than the cell.
TEST_F(LookupCellTest, TheListTakesItsHeightFromItsRecordsAndItsWidthFromTheColumn) {
  TColumnEh* column = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  column->SetWidth(120);
  H.RunUntilIdle();
  struct Case {
    int Rows, Width;
    int ExpectRows;
    int ExpectWidth;  // 0: the cell's editor; -1: all the list's columns
  };
  const Case cases[] = {
      {7, 0, 4, 0}, {3, 0, 3, 0}, {7, 20, 4, 0}, {7, 300, 4, 300}, {7, -1, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Width);
    column->SetDropDownRows(c.Rows);
    column->SetDropDownWidth(c.Width);
    Key(VK_F2);
    ASSERT_NE(Editor(), nullptr);
    Key(VK_DOWN, false, false, true);
    ASSERT_TRUE(Editor()->ListVisible());
    TPopupDataGridEh* list = Editor()->DataList();
    EXPECT_EQ(list->RowCount(), c.ExpectRows);
    if (c.ExpectWidth == 0) {
      EXPECT_EQ(list->Width(), Editor()->Width());
    } else if (c.ExpectWidth > 0) {
      EXPECT_EQ(list->Width(), c.ExpectWidth);
    } else {
      const int indicator = list->IndicatorCols() > 0 ? list->ColWidths(0) + 1 : 0;
      EXPECT_EQ(list->ClientWidth(), indicator + list->TotalColumnsWidth());
    }
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  }
  // A narrow cell drops a list just as narrow.
  column->SetWidth(40);
  column->SetDropDownWidth(0);
  H.RunUntilIdle();
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  ASSERT_LT(Editor()->Width(), 60);
  EXPECT_EQ(Editor()->DataList()->Width(), Editor()->Width());
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

// A sizable list shows a grip in its corner; dragging it makes the list taller and wider,
// and the column keeps that size for the next time. The one column fills the list's width.
TEST_F(LookupCellTest, TheGripSizesTheListAndTheColumnKeepsTheSize) {
  TColumnEh* column = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  column->SetDropDownRows(3);
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  TPopupDataGridEh* list = Editor()->DataList();
  EXPECT_FALSE(IsWindowVisible(list->SizeGrip()->Handle()));  // not sizable: no grip
  Key(VK_ESCAPE);
  column->SetDropDownSizing(true);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  ASSERT_TRUE(IsWindowVisible(list->SizeGrip()->Handle()));
  EXPECT_EQ(list->RowCount(), 3);
  // The grip sits in the bottom right corner of the list's client area.
  EXPECT_EQ(list->SizeGrip()->Left() + list->SizeGrip()->Width(), list->ClientWidth());
  EXPECT_EQ(list->SizeGrip()->Top() + list->SizeGrip()->Height(), list->ClientHeight());
  // Fitted: the column takes the client width, and there is no horizontal bar.
  EXPECT_TRUE(list->AutoFitColWidths());
  EXPECT_EQ(list->TotalColumnsWidth() + list->IndicatorCols() * (list->ColWidths(0) + 1), list->ClientWidth());
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-lookup-grip.png");
  const int width = list->Width(), rowHeight = list->DataRowHeight();
  const TPoint grip = list->SizeGrip()->ClientToScreen({list->SizeGrip()->Width() - 3, list->SizeGrip()->Height() - 3});
  H.Drag(grip, {grip.X + 40, grip.Y + 2 * rowHeight + rowHeight / 2});
  H.RunUntilIdle();
  EXPECT_EQ(list->RowCount(), 5);
  EXPECT_EQ(list->Width(), width + 40);
  EXPECT_TRUE(list->Resized());
  EXPECT_EQ(list->TotalColumnsWidth() + list->IndicatorCols() * (list->ColWidths(0) + 1), list->ClientWidth());
  EXPECT_EQ(list->SizeGrip()->Top() + list->SizeGrip()->Height(), list->ClientHeight());
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-lookup-grip-sized.png");
  Key(VK_ESCAPE);
  EXPECT_EQ(column->DropDownRows(), 5u);
  EXPECT_EQ(column->DropDownWidth(), width + 40);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  // Five rows asked for, four records to show: the list is as high as its records.
  EXPECT_EQ(list->RowCount(), 4);
  EXPECT_EQ(list->Width(), width + 40);
  EXPECT_FALSE(list->Resized());
  Key(VK_ESCAPE);
  // Not fitted, the column keeps its own width whatever the list's. (A closed list has let
  // go of its records: the width is read while it shows them.)
  column->DropDownBox()->SetAutoFitColWidths(false);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  const int own = list->Columns()->ColumnAt(0)->Width();
  Key(VK_ESCAPE);
  column->SetDropDownWidth(own + 90);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  EXPECT_FALSE(list->AutoFitColWidths());
  EXPECT_LT(list->TotalColumnsWidth() + 20, list->ClientWidth());
  Key(VK_ESCAPE);
}

// A list whose columns are no longer fitted has its horizontal bar back: columns wider than
// the list can be scrolled to, even when the list was first dropped fitted.
TEST_F(LookupCellTest, AListNoLongerFittedScrollsSideways) {
  TColumnEh* column = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  TPopupDataGridEh* list = Editor()->DataList();
  ASSERT_TRUE(list->AutoFitColWidths());
  Key(VK_ESCAPE);
  column->DropDownBox()->SetAutoFitColWidths(false);
  column->SetDropDownWidth(60);
  list->Columns()->Add()->SetFieldName("Name");
  list->Columns()->Add()->SetFieldName("Id");
  list->Columns()->ColumnAt(0)->SetWidth(150);
  list->Columns()->ColumnAt(1)->SetWidth(150);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  ASSERT_FALSE(list->AutoFitColWidths());
  ASSERT_GT(list->TotalColumnsWidth(), list->ClientWidth());
  EXPECT_TRUE(list->HorzScrollBar()->BarShown());
  Key(VK_ESCAPE);
}

// Typing completes to a listed name and takes its key; letters no name continues change
// nothing; Delete with the whole name selected clears the key; Backspace only moves back.
// A name typed into a lookup cell stays the cell's own until its edit is written: the first
// Esc takes back only that cell, and what was written into the record's other fields stays;
// a second Esc cancels the record's edit. Leaving the record writes the cell's key.
TEST_F(LookupCellTest, EscTakesBackOnlyTheLookupCellsChoice) {
  const int country = Grid->SelectedIndex();
  const int title = Grid->Columns()->ColumnAt(country - 2)->Index();
  ASSERT_EQ(Grid->Columns()->ColumnAt(title)->FieldName(), "Title");
  Grid->SetSelectedIndex(title);
  Key(VK_F2);
  Editor()->SelectAll();
  H.Type("Wall");
  Key(VK_TAB);
  Key(VK_TAB);
  ASSERT_EQ(Grid->SelectedIndex(), country);
  ASSERT_EQ(Tours->FieldByName("Title")->AsString(), "Wall");
  Key(VK_F2);
  Editor()->SelectAll();
  H.Type("chil");
  H.RunUntilIdle();
  ASSERT_EQ(Editor()->Text(), "Chile");
  Key(VK_ESCAPE);
  EXPECT_EQ(Tours->State(), dsEdit);
  EXPECT_EQ(Tours->FieldByName("Title")->AsString(), "Wall");
  EXPECT_EQ(CountryId(), Variant(10));
  EXPECT_EQ(CellKey(), Variant(10));
  Key(VK_ESCAPE);
  EXPECT_EQ(Tours->State(), dsBrowse);
  EXPECT_EQ(Tours->FieldByName("Title")->AsString(), "Great Wall");
  // Typed and left: the key goes into the record with the move.
  Key(VK_F2);
  Editor()->SelectAll();
  H.Type("ja");
  H.RunUntilIdle();
  ASSERT_EQ(Editor()->Text(), "Japan");
  EXPECT_EQ(CountryId(), Variant(10));
  Key(VK_DOWN);
  EXPECT_EQ(Tours->State(), dsBrowse);
  Tours->First();
  EXPECT_EQ(CountryId(), Variant(40));
  EXPECT_EQ(Tours->FieldByName("Country")->DisplayText(), "Japan");
}

// A program that puts a name into the editor has the cell's key follow it: a listed name
// (in any case) gives its key, a name the list lacks or no name leaves the cell without one.
TEST_F(LookupCellTest, TheKeyFollowsANameTheProgramPutsIntoTheEditor) {
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  const struct {
    const char* Text;
    Variant Key;
  } cases[] = {{"japan", Variant(40)}, {"Chile", Variant(20)}, {"Atlantis", Null()}, {"", Null()}, {"FRANCE", Variant(30)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Editor()->SetText(c.Text);
    Editor()->SyncKeyFromText();
    EXPECT_EQ(Grid->EditText(), c.Text);
    EXPECT_EQ(CellKey().IsNull(), c.Key.IsNull());
    if (!c.Key.IsNull()) {
      EXPECT_EQ(CellKey(), c.Key);
    }
  }
  // The record takes the last key when the cell is written.
  Key(VK_RETURN);
  EXPECT_EQ(CountryId(), Variant(30));
}

// The drop-down keys reach the editor through the program as they do from the keyboard:
// the keys it takes open, move and close the list; the others are left to the editor.
TEST_F(LookupCellTest, TheProgramDrivesTheListByItsKeys) {
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  const struct {
    const char* Name;
    Word Key;
    TShiftState Shift;
    bool Taken, Open;
    const char* Text;
  } steps[] = {
      {"Left is the editor's", VK_LEFT, {}, false, false, "China"},
      {"Down alone, closed, is the grid's", VK_DOWN, {}, false, false, "China"},
      {"Alt+Down opens", VK_DOWN, {ssAlt}, true, true, "China"},
      {"Down moves", VK_DOWN, {}, true, true, "Chile"},
      {"Shift+Down is the editor's", VK_DOWN, {ssShift}, false, true, "Chile"},
      {"Ctrl+End goes to the last", VK_END, {ssCtrl}, true, true, "Japan"},
      {"Up moves back", VK_UP, {}, true, true, "France"},
      {"Enter takes it", VK_RETURN, {}, true, false, "France"},
      {"Ctrl+Enter opens again", VK_RETURN, {ssCtrl}, true, true, "France"},
      {"Esc closes", VK_ESCAPE, {}, true, false, "France"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Name);
    Word key = s.Key;
    EXPECT_EQ(Editor()->HandleDropDownKeys(key, s.Shift), s.Taken);
    EXPECT_EQ(Editor()->ListVisible(), s.Open);
    EXPECT_EQ(Editor()->Text(), s.Text);
  }
  EXPECT_EQ(CellKey(), Variant(30));
}

TEST_F(LookupCellTest, TypingCompletesToAListedName) {
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  Editor()->SelectAll();
  H.Type("ch");
  H.RunUntilIdle();
  EXPECT_EQ(Editor()->Text(), "China");  // the first name the list locates
  EXPECT_EQ(Editor()->SelStart(), 2);
  EXPECT_EQ(Editor()->SelLength(), 3);
  H.Type("i");
  H.Type("l");
  H.RunUntilIdle();
  EXPECT_EQ(Editor()->Text(), "Chile");
  EXPECT_EQ(CellKey(), Variant(20));
  H.Type("q");
  H.RunUntilIdle();
  EXPECT_EQ(Editor()->Text(), "Chile");
  EXPECT_EQ(CellKey(), Variant(20));
  Key(VK_BACK);
  EXPECT_EQ(Editor()->Text(), "Chile");
  EXPECT_EQ(CellKey(), Variant(20));
  // The record keeps its key until the cell's edit is written.
  EXPECT_EQ(CountryId(), Variant(10));
  // Delete without the whole name selected keeps the key; with it, clears it.
  Editor()->SetSelStart(1);
  Editor()->SetSelLength(1);
  Key(VK_DELETE);
  EXPECT_EQ(CellKey(), Variant(20));
  Editor()->SelectAll();
  Key(VK_DELETE);
  EXPECT_TRUE(CellKey().IsNull());
  EXPECT_EQ(Editor()->Text(), "");
  EXPECT_EQ(CountryId(), Variant(10));
  Key(VK_RETURN);
  EXPECT_TRUE(CountryId().IsNull());
  EXPECT_EQ(Tours->FieldByName("Country")->DisplayText(), "");
}

// A name that typing completes from the list is the user's own text: the column's recent
// texts follow each completion, and deleting the whole name closes them.
TEST_F(LookupCellTest, ACompletedNameMovesTheRecentTexts) {
  TColumnEh* country = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  ASSERT_EQ(country->FieldName(), "Country");
  country->MRUList()->SetActive(true);
  country->MRUList()->Items()->SetText("China by rail\nChile Andes\nJapan Alps");
  Key(VK_DOWN);  // the tour without a country
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  Editor()->SelectAll();
  struct TStep {
    const char* Typed;
    const char* Completed;
    const char* Recent;
  } steps[] = {{"c", "China", "China by rail"}, {"hil", "Chile", "Chile Andes"}};
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Typed);
    H.Type(s.Typed);
    H.RunUntilIdle();
    ASSERT_EQ(Editor()->Text(), s.Completed);
    ASSERT_TRUE(Editor()->MRUListVisible());
    ASSERT_EQ(Editor()->MRUListControl()->Items()->Count(), 1);
    EXPECT_EQ(Editor()->MRUListControl()->Items()->Strings(0), s.Recent);
  }
  Editor()->SelectAll();
  Key(VK_DELETE);
  EXPECT_EQ(Editor()->Text(), "");
  EXPECT_FALSE(Editor()->MRUListVisible());
}

// Opening a lookup cell's editor edits nothing; every way of changing the cell starts the
// tour's edit as the key is written, and a letter that no name continues edits nothing.
TEST_F(LookupCellTest, EveryChangeOfALookupCellStartsTheEditAsTheKeyIsWritten) {
  TColumnEh* country = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  TSpecRowEh* spec = country->DropDownSpecRow();
  spec->SetCellsText("(none)");
  spec->SetValue(Variant(99));
  spec->SetShortCut(ShortCut(VK_F8, TShiftState{}));
  spec->SetVisible(true);
  struct Case {
    const char* Name;
    std::function<void()> Change;
    bool Edits;
    Variant Key;
  };
  const Case cases[] = {
      {"typing a name's first letters", [&] { H.Type("ja"); H.RunUntilIdle(); }, true, Variant(40)},
      {"a letter no name continues", [&] { H.Type("x"); H.RunUntilIdle(); }, false, Variant(10)},
      {"Delete with the whole name selected", [&] { Key(VK_DELETE); }, true, Null()},
      {"a paste", [&] {
         Clipboard()->SetAsText("fr");
         Key('V', false, true);
       }, true, Variant(30)},
      {"a record chosen in the list", [&] {
         Key(VK_DOWN, false, false, true);
         Key(VK_DOWN);
         Key(VK_RETURN);
       }, true, Variant(20)},
      {"the special row's short cut", [&] { Key(VK_F8); }, true, Variant(99)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Tours->First();
    Key(VK_F2);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_TRUE(Editor()->Visible());
    ASSERT_EQ(Tours->State(), dsBrowse);
    Editor()->SelectAll();
    c.Change();
    EXPECT_EQ(Tours->State(), c.Edits ? dsEdit : dsBrowse);
    EXPECT_EQ(CellKey(), c.Key);
    // The key reaches the record only when the cell's edit is written.
    EXPECT_EQ(CountryId(), Variant(10));
    Key(VK_ESCAPE);
    Tours->Cancel();
    H.RunUntilIdle();
  }
}

// Typing and pasting complete to the names of the list the cell drops down: the drop-down
// box's own list when it has one, not the lookup field's whole list.
TEST_F(LookupCellTest, TypingCompletesToTheNamesOfTheListTheCellDropsDown) {
  auto europe = OpenQuery(*Db, "select * from countries where Id = 30 order by Id");
  TDataSource europeSource;
  europeSource.SetDataSet(europe.get());
  TColumnEh* column = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  column->DropDownBox()->SetListSource(&europeSource);
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  Editor()->SelectAll();
  H.Type("ja");  // Japan is not in the box's list
  H.RunUntilIdle();
  EXPECT_EQ(Editor()->Text(), "China");  // as it was: nothing completed
  EXPECT_EQ(CellKey(), Variant(10));
  Editor()->SelectAll();
  H.Type("f");
  H.RunUntilIdle();
  EXPECT_EQ(Editor()->Text(), "France");
  EXPECT_EQ(CellKey(), Variant(30));
  // A pasted name is looked up in the same list.
  Clipboard()->SetAsText("Japan");
  Editor()->SelectAll();
  Key('V', false, true);
  EXPECT_EQ(Editor()->Text(), "France");
  EXPECT_EQ(CellKey(), Variant(30));
  Key(VK_ESCAPE);
  column->DropDownBox()->SetListSource(nullptr);
}

// The column's drop-down settings reach the list: its special row stands for "no country",
// its row count and titles size it; the cell's button drops it.
TEST_F(LookupCellTest, ColumnDropDownSettingsReachTheList) {
  TColumnEh* column = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  column->DropDownSpecRow()->SetCellsText("(none)");
  column->DropDownSpecRow()->SetVisible(true);
  column->DropDownBox()->SetRows(3);
  column->DropDownBox()->SetShowTitles(true);
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  ASSERT_NE(Editor()->MainButton(), nullptr);
  const TRect b = Editor()->MainButton()->ClientRect();
  H.Click(Editor()->MainButton()->ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}));
  H.RunUntilIdle();
  ASSERT_TRUE(Editor()->ListVisible());
  TPopupDataGridEh* list = Editor()->DataList();
  EXPECT_EQ(list->RowCount(), 3);
  EXPECT_TRUE(list->TCustomDBGridEh::Options().Contains(dgoTitles));
  EXPECT_TRUE(list->SpecialRow()->Visible());
  EXPECT_FALSE(list->SpecialRow()->Selected());
  H.SaveScreen(TempFile("lookup_cell_special.png").string());
  Key(VK_UP);  // from the first country onto the special row
  EXPECT_TRUE(list->SpecialRow()->Selected());
  Key(VK_RETURN);
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_TRUE(CellKey().IsNull());
  Key(VK_RETURN);
  EXPECT_TRUE(CountryId().IsNull());
}

// The column's DropDownShowTitles shows the titles of the list it drops, and only then.
TEST_F(LookupCellTest, DropDownShowTitlesShowsTheListsTitles) {
  TColumnEh* column = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  for (bool shown : {true, false}) {
    column->SetDropDownShowTitles(shown);
    Key(VK_F2);
    ASSERT_NE(Editor(), nullptr);
    Key(VK_DOWN, false, false, true);
    ASSERT_TRUE(Editor()->ListVisible());
    EXPECT_EQ(Editor()->DataList()->TCustomDBGridEh::Options().Contains(dgoTitles), shown);
    Key(VK_ESCAPE);
    ASSERT_FALSE(Editor()->ListVisible());
  }
}

// Ctrl+clicks on the titles of a dropped lookup list sort it once Ctrl is released: the key
// goes up in the cell editor, which hands it to the list.
TEST_F(LookupCellTest, ReleasingCtrlSortsTheDroppedListByItsMarkedTitles) {
  TColumnEh* column = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  column->DropDownBox()->SetShowTitles(true);
  int sorted = 0;
  column->OnDropDownBoxSortMarkingChanged() = [&](TObject*) { ++sorted; };
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  TPopupDataGridEh* list = Editor()->DataList();
  list->SetExtendedOptions(list->ExtendedOptions() + TDataGridOptionsEh{dgxAutoSortMarking, dgxMultiSortMarking});
  ASSERT_TRUE(list->TCustomDBGridEh::Options().Contains(dgoTitles));
  list->Columns()->ColumnAt(0)->Title()->SetTitleButton(true);
  H.RunUntilIdle();
  const TRect title = list->CellRect(list->DataToRawColumn(0), 0);
  H.KeyDown(VK_CONTROL);
  H.Click(list->ClientToScreen({(title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(list->Columns()->ColumnAt(0)->Title()->SortMarker(), smDownEh);
  EXPECT_EQ(sorted, 0);  // not while Ctrl is held
  H.KeyUp(VK_CONTROL);
  H.RunUntilIdle();
  EXPECT_EQ(sorted, 1);
  EXPECT_TRUE(Editor()->ListVisible());
}

// The column's drop-down events are the list's own: a cell-parameters handler set on the
// column colours the dropped list's rows.
TEST_F(LookupCellTest, DropDownEventsAreTheListsEvents) {
  TColumnEh* column = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  int asked = 0;
  column->OnDropDownBoxGetCellParams() = [&](TObject*, TColumnEh*, TFont*, TColor& Background, TGridDrawStateEhs) {
    ++asked;
    Background = clYellow;
  };
  EXPECT_TRUE(static_cast<bool>(column->LookupDropDownGrid()->OnGetCellParams));
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  EXPECT_EQ(Editor()->DataList(), column->LookupDropDownGrid());
  TPopupDataGridEh* list = Editor()->DataList();
  const TRect r = list->CellRect(list->IndicatorCols(), list->HeaderRows() + 2);
  const TPoint corner = list->ClientToScreen({r.Right - 3, r.Bottom - 3});
  EXPECT_EQ(H.Pixel(corner), static_cast<std::uint32_t>(ColorToRGB(clYellow)));
  EXPECT_GT(asked, 0);
}

// The width the buttons take: the main button only where the cell drops something, each
// visible extra button its own width or the standard one, one more pixel each in a flat grid.
TEST_F(LookupCellTest, EditButtonsWidthCountsTheShownButtons) {
  TColumnEh* country = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  TColumnEh* title = nullptr;
  for (int i = 0; i < Grid->Columns()->Count(); ++i)
    if (Grid->Columns()->ColumnAt(i)->FieldName() == "Title") title = Grid->Columns()->ColumnAt(i);
  ASSERT_NE(title, nullptr);
  const int scroll = GetSystemMetrics(SM_CXVSCROLL), flatW = FlatButtonWidth();
  struct Case { bool Flat; TColumnEh* Column; int Extra12, ExtraDefault, Hidden; int Expected; };
  const Case cases[] = {
      {false, country, 0, 0, 0, scroll},
      {true, country, 0, 0, 0, flatW + 1},
      {false, title, 0, 0, 0, 0},
      {false, title, 1, 1, 1, 12 + scroll},
      {true, country, 1, 1, 1, flatW + 1 + 12 + 1 + flatW + 1},
  };
  for (const Case& c : cases) {
    Grid->SetFlat(c.Flat);
    c.Column->EditButtons()->Clear();
    for (int i = 0; i < c.Extra12; ++i) c.Column->EditButtons()->AddButton()->SetWidth(12);
    for (int i = 0; i < c.ExtraDefault; ++i) c.Column->EditButtons()->AddButton();
    for (int i = 0; i < c.Hidden; ++i) c.Column->EditButtons()->AddButton()->SetVisible(false);
    EXPECT_EQ(c.Column->EditButtonsWidth(), c.Expected) << c.Column->FieldName() << " flat " << c.Flat;
  }
}

// A lookup cell offers its list while the key fields can be written, the grid and its
// link allow editing and the column is not marked read-only: a lookup field that is itself
// read-only does not take the list away, a column marked read-only does.
TEST_F(LookupCellTest, TheListStyleAsksTheKeysTheGridAndTheColumnsOwnReadOnly) {
  // Columns of its own: a column made from the fields passes its read-only setting on to
  // the field instead of keeping it.
  Grid->Columns()->Clear();
  Grid->Columns()->Add()->SetFieldName("Title");
  TColumnEh* country = Grid->Columns()->Add();
  country->SetFieldName("Country");
  ASSERT_TRUE(Grid->Columns()->IsCustomized());
  TField* lookup = Tours->FieldByName("Country");
  TField* key = Tours->FieldByName("CountryId");
  struct Case {
    const char* Name;
    bool LookupReadOnly, KeyReadOnly, GridReadOnly;
    int ColumnReadOnly;  // -1 unmarked, else the value set on the column
    TInplaceEditStyleEh Expected;
  };
  const Case cases[] = {
      {"all writable", false, false, false, -1, iesDataList},
      {"the lookup field read-only", true, false, false, -1, iesDataList},
      {"the column marked writable", true, false, false, 0, iesDataList},
      {"the column marked read-only", false, false, false, 1, iesSimple},
      {"the key field read-only", false, true, false, -1, iesSimple},
      {"the grid read-only", false, false, true, -1, iesSimple},
  };
  for (const Case& c : cases) {
    country->RestoreDefaults();
    lookup->SetReadOnly(c.LookupReadOnly);
    key->SetReadOnly(c.KeyReadOnly);
    Grid->SetReadOnly(c.GridReadOnly);
    if (c.ColumnReadOnly >= 0) country->SetReadOnly(c.ColumnReadOnly == 1);
    EXPECT_EQ(country->EditStyle(), c.Expected) << c.Name;
  }
  lookup->SetReadOnly(false);
  key->SetReadOnly(false);
  Grid->SetReadOnly(false);
}

// The key fields of a lookup column are asked together: every one of them must be
// writable, and a read-only one makes the whole list unwritable.
TEST_F(LookupCellTest, AFieldListIsModifiableOnlyWhenEveryFieldIs) {
  TField* title = Tours->FieldByName("Title");
  TField* key = Tours->FieldByName("CountryId");
  EXPECT_TRUE(TColumnEh::AllFieldsModifiable({title, key}));
  EXPECT_TRUE(TColumnEh::AllFieldsModifiable({}));
  key->SetReadOnly(true);
  EXPECT_FALSE(TColumnEh::AllFieldsModifiable({title, key}));
  EXPECT_TRUE(TColumnEh::AllFieldsModifiable({title}));
  key->SetReadOnly(false);
}

// A lookup grid on the lookup field itself takes list, key and name from the field: it shows
// the countries, writes the picked key into CountryId and refuses another key or list.
TEST_F(LookupCellTest, LookupGridOnALookupFieldTakesItsDefinition) {
  auto* lookup = new TDBLookupGridEh(Form.get());
  lookup->SetParent(Form.get());
  lookup->SetBounds(0, 100, 150, 100);
  lookup->SetDataSource(&Source);
  lookup->SetDataField("Country");
  H.RunUntilIdle();
  EXPECT_TRUE(lookup->LookupMode());
  EXPECT_TRUE(lookup->ListActive());
  EXPECT_EQ(lookup->MasterFieldNames(), "CountryId");
  EXPECT_EQ(lookup->KeyValue(), Variant(10));
  EXPECT_EQ(lookup->DisplayText(), "China");
  EXPECT_THROW(lookup->SetKeyField("Name"), EDatabaseError);
  TDataSource other;
  EXPECT_THROW(lookup->SetListSource(&other), EDatabaseError);
  lookup->SetFocus();
  H.RunUntilIdle();
  Key(VK_END);
  EXPECT_EQ(CountryId(), Variant(40));
  EXPECT_EQ(Tours->FieldByName("Country")->DisplayText(), "Japan");
  // The tour's other record shows its own key.
  Tours->Post();
  Tours->Next();
  H.RunUntilIdle();
  EXPECT_TRUE(lookup->KeyValue().IsNull());
}

// Pasting into a lookup cell takes a text only when it leads to a listed name: the name and
// its key are taken whole; any other text leaves the cell as it was.
TEST_F(LookupCellTest, PasteTakesOnlyListedNames) {
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  struct Case { const char* Clip; bool ShiftInsert; const char* Text; int Key; };
  const Case cases[] = {
      {"fra", false, "France", 30},
      {"Atlantis", false, "France", 30},
      {"jap\nrest", true, "Japan", 40},
  };
  for (const Case& c : cases) {
    Clipboard()->SetAsText(c.Clip);
    Editor()->SelectAll();
    if (c.ShiftInsert) Key(VK_INSERT, true);
    else Key('V', false, true);
    EXPECT_EQ(Editor()->Text(), c.Text) << c.Clip;
    EXPECT_EQ(CellKey(), Variant(c.Key)) << c.Clip;
  }
  Key(VK_RETURN);
  EXPECT_EQ(CountryId(), Variant(40));
}

// A list source on the column's drop-down box narrows the dropped records. Freed before
// the grid, with its records, it leaves the drop-down box: the column lists the field's own
// lookup records again, from the chosen one, and its list still drops and takes a choice.
TEST_F(LookupCellTest, DropDownBoxListSourceGivesTheRecordsUntilItIsFreed) {
  auto asian = OpenQuery(*Db, "select * from countries where Id in (10, 40) order by Id");
  auto asianSource = std::make_unique<TDataSource>();
  asianSource->SetDataSet(asian.get());
  TColumnEh* column = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  column->DropDownBox()->SetListSource(asianSource.get());
  EXPECT_EQ(column->LookupListDataSet(), asian.get());
  PickFromTheList(VK_DOWN);  // China, then Japan: the next record of the narrowed list
  EXPECT_EQ(CountryId(), Variant(40));
  asianSource.reset();
  asian.reset();
  EXPECT_EQ(column->DropDownBox()->ListSource(), nullptr);
  EXPECT_EQ(column->LookupListDataSet(), Countries.get());
  PickFromTheList(VK_UP);  // Japan, then France: the record before it in the whole list
  EXPECT_EQ(CountryId(), Variant(30));
  EXPECT_EQ(Editor()->Text(), "France");
}

// The column's LookupDisplayFields names the fields its drop-down lists: unset, the lookup
// field's result field; set, several fields of each looked-up record side by side, the
// chosen record's key still written into the cell's record.
TEST_F(LookupCellTest, LookupDisplayFieldsChooseTheListedFields) {
  TColumnEh* column = Grid->Columns()->ColumnAt(Grid->SelectedIndex());
  EXPECT_EQ(column->LookupDisplayFields(), "Name");
  column->SetLookupDisplayFields("Name");  // the default: it stays unmarked
  EXPECT_FALSE(column->AssignedValues().Contains(cvLookupDisplayFields));
  column->SetLookupDisplayFields("Name;Id");
  EXPECT_TRUE(column->AssignedValues().Contains(cvLookupDisplayFields));
  EXPECT_EQ(column->LookupDropDownGrid()->ListField(), "Name;Id");
  Key(VK_F2);
  ASSERT_NE(Editor(), nullptr);
  Key(VK_DOWN, false, false, true);
  ASSERT_TRUE(Editor()->ListVisible());
  TPopupDataGridEh* list = column->LookupDropDownGrid();
  ASSERT_EQ(list->ListFields().size(), 2u);
  EXPECT_EQ(list->ListFields()[0]->FieldName(), "Name");
  EXPECT_EQ(list->ListFields()[1]->FieldName(), "Id");
  ASSERT_EQ(list->Columns()->Count(), 2);
  EXPECT_EQ(list->Columns()->ColumnAt(1)->FieldName(), "Id");
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-lookupfields.png");
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(CellKey(), Variant(20));
  EXPECT_EQ(Editor()->Text(), "Chile");
  Key(VK_RETURN);
  EXPECT_EQ(CountryId(), Variant(20));
  // Restoring the defaults lists the result field alone again.
  column->RestoreDefaults();
  EXPECT_EQ(column->LookupDisplayFields(), "Name");
}

}  // namespace
