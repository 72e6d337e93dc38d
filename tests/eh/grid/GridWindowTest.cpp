// The grid as a user works it: a few hundred trips in SQLite, scrolled by wheel, keys and
// scroll bar, sorted by title clicks, sized by dragging, selected with Ctrl and Shift,
// searched and copied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhInplace.h"
#include "eh/grid/DBGridEhFindDlg.h"
#include "eh/grid/DBGridEhImpExp.h"
#include "platform/rtl/Streams.h"
#include "eh/grid/DBGridEhStyle.h"
#include "eh/editors/ToolCtrlsEh.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"

namespace {

using namespace gridtest;

constexpr int kTrips = 300;

class GridWindowTest : public ::testing::Test {
protected:
  GridWindowTest() {
    Db = OpenFreshDatabase();
    Exec(*Db, "create table trips (Id integer, Name varchar(30), City varchar(20), Price integer)");
    // Names "Trip 001" .. "Trip 300"; cities cycle; prices fall as the Id grows.
    Exec(*Db,
         "insert into trips with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
         "select i, 'Trip ' || substr('00' || i, -3, 3), "
         "case i % 3 when 0 then 'Beijing' when 1 then 'Guilin' else 'Xi''an' end, 10000 - i * 7 from n");
    Trips = OpenQuery(*Db, "select * from trips order by Id");
    Source.SetDataSet(Trips.get());
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetPosition(poDesigned);
    Form->SetBoundsRect(TRect{0, 0, 640, 420});
    Grid = new TDBGridEh(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 620, 400);
    Grid->SetDataSource(&Source);
    Form->Show();
    H.RunUntilIdle();
    Grid->SetFocus();
    H.RunUntilIdle();
  }
  ~GridWindowTest() override {
    Form.reset();
    Source.SetDataSet(nullptr);
  }

  int RecNo() { return Trips->RecNo(); }
  int Id() { return Trips->FieldByName("Id")->AsInteger(); }
  // The Id shown on data row r of the window.
  int IdOnRow(int r) {
    Grid->BeginRecordPeek(r);
    const int id = Trips->FieldByName("Id")->AsInteger();
    Grid->EndRecordPeek();
    return id;
  }
  // The screen point in the middle of a raw cell.
  TPoint CellPoint(int RawCol, int RawRow) {
    const TRect r = Grid->CellRect(RawCol, RawRow);
    return Grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  TPoint DataCell(int DataCol, int DataRow) { return CellPoint(Grid->DataToRawColumn(DataCol), Grid->HeaderRows() + DataRow); }
  void Click(TPoint P, bool Shift = false, bool Ctrl = false) {
    if (Shift) H.KeyDown(VK_SHIFT);
    if (Ctrl) H.KeyDown(VK_CONTROL);
    H.Click(P);
    if (Ctrl) H.KeyUp(VK_CONTROL);
    if (Shift) H.KeyUp(VK_SHIFT);
    H.RunUntilIdle();
  }
  void Key(Word K, bool Shift = false, bool Ctrl = false) {
    H.Key(K, Shift, Ctrl);
    H.RunUntilIdle();
  }
  void Scroll(int Code, int Pos = 0) {
    SendMessage(Grid->Handle(), WM_VSCROLL, MAKEWPARAM(static_cast<Word>(Code), static_cast<Word>(Pos)), 0);
    H.RunUntilIdle();
  }
  std::vector<int> SelectedIds() {
    std::vector<int> out;
    TBookmarkListEh* rows = Grid->Selection()->Rows();
    const TBookmarkStr keep = Trips->GetBookmark();
    for (int i = 0; i < rows->Count(); ++i) {
      Trips->GotoBookmark(rows->BookmarkAt(i));
      out.push_back(Id());
    }
    Trips->GotoBookmark(keep);
    return out;
  }

  THarness H;
  std::unique_ptr<TADOConnection> Db;
  std::unique_ptr<TADOQuery> Trips;
  TDataSource Source;
  std::unique_ptr<TForm> Form;
  TDBGridEh* Grid = nullptr;
};

// A column made from a field writes its width back into the field as characters: the
// width plus half an average character, less 3 pixels, in widths of "0" of the column's font.
TEST_F(GridWindowTest, ADefaultColumnsWidthGoesBackToItsFieldInCharacters) {
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  ASSERT_FALSE(name->Persistent());
  TField* field = Trips->FieldByName("Name");
  // A font whose average character is narrower than its "0" by more than a pixel.
  Grid->Font()->SetSize(24);
  H.RunUntilIdle();
  TBitmap probe(1, 1);
  probe.Canvas()->Font()->Assign(name->Font());
  const int zero = probe.Canvas()->TextWidth("0");  // also selects the font
  const TTextMetric tm = probe.Canvas()->Handle()->TextMetrics();
  const int half = tm.tmAveCharWidth / 2;
  // The average character and the "0" differ in this font, so the half that is added shows.
  ASSERT_NE(half, zero / 2);
  // Widths just at a whole number of characters by the average's half, and one pixel short.
  for (int chars : {5, 12}) {
    SCOPED_TRACE(chars);
    const int exact = chars * zero + 3 - half + tm.tmOverhang;
    name->SetWidth(exact);
    EXPECT_EQ(field->DisplayWidth(), chars);
    name->SetWidth(exact - 1);
    EXPECT_EQ(field->DisplayWidth(), chars - 1);
  }
  // -1 is no width: the column and its field stay as they are.
  const int chars = field->DisplayWidth(), width = name->Width();
  name->SetWidth(-1);
  EXPECT_EQ(field->DisplayWidth(), chars);
  EXPECT_EQ(name->Width(), width);
  // A customized grid leaves the fields alone.
  Grid->Columns()->Add()->SetFieldName("Name");
  ASSERT_TRUE(Grid->Columns()->IsCustomized());
  const int before = field->DisplayWidth();
  Grid->Columns()->ColumnAt(0)->SetWidth(300);
  EXPECT_EQ(field->DisplayWidth(), before);
}

TEST_F(GridWindowTest, RecordWindowHoldsTheRowsThatFit) {
  const int pitch = Grid->DefaultRowHeight() + Grid->GridLineWidth();
  const int fit = (Grid->ClientHeight() - (Grid->RowHeights(0) + Grid->GridLineWidth())) / pitch;
  ASSERT_GT(fit, 5);
  EXPECT_LT(fit, kTrips);
  EXPECT_EQ(Grid->DataLink()->BufferCount(), fit);
  EXPECT_EQ(Grid->RowCount(), Grid->HeaderRows() + fit);
  EXPECT_EQ(Grid->VisibleDataRowCount(), fit);
  for (int r : {0, fit / 2, fit - 1}) EXPECT_EQ(IdOnRow(r), r + 1) << r;
  EXPECT_EQ(Grid->Row(), Grid->HeaderRows());  // the first record is current
  // A lower grid holds fewer records.
  Grid->SetHeight(Grid->Height() - 5 * pitch);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->DataLink()->BufferCount(), fit - 5);
  EXPECT_EQ(Grid->RowCount(), Grid->HeaderRows() + fit - 5);
}

TEST_F(GridWindowTest, EmptyDataSetKeepsOneBlankRowAndTheFooters) {
  Trips->SQL()->SetText("select * from trips where Id < 0");
  Trips->Open();
  H.RunUntilIdle();
  EXPECT_EQ(Grid->RowCount(), Grid->HeaderRows() + 1);
  Grid->SetFooterRowCount(2);
  H.RunUntilIdle();
  // The blank row, the filler that takes the rest of the height, the two footers.
  EXPECT_EQ(Grid->RowCount(), Grid->HeaderRows() + 1 + 1 + 2);
  EXPECT_GT(Grid->RowHeights(Grid->HeaderRows() + 1), Grid->DefaultRowHeight());
}

TEST_F(GridWindowTest, WheelAndKeysMoveTheDataSetAndTheWindowFollows) {
  const int fit = Grid->VisibleDataRowCount();
  H.MoveTo(DataCell(1, 2));
  for (int i = 0; i < 3; ++i) H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(RecNo(), 4);
  EXPECT_EQ(IdOnRow(0), 1);  // still within the window: it stays
  EXPECT_EQ(Grid->Row(), Grid->HeaderRows() + 3);
  H.Wheel(120);
  H.RunUntilIdle();
  EXPECT_EQ(RecNo(), 3);

  struct Case {
    Word K;
    bool Shift, Ctrl;
    int RecNo;
  } cases[] = {
      {VK_NEXT, false, false, 3 + fit},
      {VK_DOWN, false, false, 4 + fit},
      {VK_PRIOR, false, false, 4},
      {VK_END, false, true, kTrips},
      {VK_UP, false, false, kTrips - 1},
      {VK_HOME, false, true, 1},
  };
  for (const Case& c : cases) {
    Key(c.K, c.Shift, c.Ctrl);
    EXPECT_EQ(RecNo(), c.RecNo) << c.K;
    // The current record is on the window's row that the grid makes current.
    EXPECT_EQ(IdOnRow(Grid->Row() - Grid->HeaderRows()), Id()) << c.K;
  }
  // At the end the window shows the last records, the last one on its last row.
  Key(VK_END, false, true);
  EXPECT_EQ(IdOnRow(fit - 1), kTrips);
  EXPECT_EQ(Grid->Row(), Grid->HeaderRows() + fit - 1);
  // Ctrl+Up goes to the first record of the window, Ctrl+Down to its last.
  Key(VK_UP, false, true);
  EXPECT_EQ(Id(), kTrips - fit + 1);
  Key(VK_DOWN, false, true);
  EXPECT_EQ(Id(), kTrips);
}

TEST_F(GridWindowTest, DownOnTheLastRecordAppendsAndUpTakesTheEmptyRecordBack) {
  Key(VK_END, false, true);
  Key(VK_DOWN);
  EXPECT_EQ(Trips->State(), dsInsert);
  // The new record shows in the window with the insert mark on its row.
  EXPECT_EQ(Grid->Row() - Grid->HeaderRows(), Grid->DataLink()->ActiveRecord());
  Key(VK_UP);
  EXPECT_EQ(Trips->State(), dsBrowse);
  EXPECT_EQ(Trips->RecordCount(), kTrips);
  EXPECT_EQ(Id(), kTrips);
}

TEST_F(GridWindowTest, VerticalBarNumbersTheRecordsAndScrollsThem) {
  const int fit = Grid->VisibleDataRowCount();
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(Grid->Handle(), SB_VERT, si));
  EXPECT_EQ(si.nMin, 1);
  EXPECT_EQ(static_cast<int>(si.nPage), fit);
  EXPECT_EQ(si.nMax, kTrips + fit - 1);
  EXPECT_EQ(si.nPos, 1);

  struct Case {
    int Code, Pos, RecNo, TopId;
  } cases[] = {
      {SB_LINEDOWN, 0, fit + 1, 2},  // to the record just below the window
      {SB_LINEUP, 0, 1, 1},          // to the record just above the window
      {SB_PAGEDOWN, 0, 1 + fit, 2},
      {SB_THUMBPOSITION, 150, 150, -1},
      {SB_BOTTOM, 0, kTrips, kTrips - fit + 1},
      {SB_TOP, 0, 1, 1},
  };
  for (const Case& c : cases) {
    Scroll(c.Code, c.Pos);
    EXPECT_EQ(RecNo(), c.RecNo) << c.Code;
    if (c.TopId > 0) {
      EXPECT_EQ(IdOnRow(0), c.TopId) << c.Code;
    }
    ASSERT_TRUE(GetScrollInfo(Grid->Handle(), SB_VERT, si));
    EXPECT_EQ(si.nPos, c.RecNo) << c.Code;
  }
  // The user clicks the bar's down arrow.
  SCROLLBARINFO bar;
  ASSERT_TRUE(GetScrollBarInfo(Grid->Handle(), OBJID_VSCROLL, bar));
  EXPECT_EQ(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0u);
  const TPoint down{(bar.rcScrollBar.Left + bar.rcScrollBar.Right) / 2, bar.rcScrollBar.Bottom - bar.dxyLineButton / 2};
  Click(down);
  EXPECT_EQ(RecNo(), fit + 1);
}

TEST_F(GridWindowTest, ThumbTrackingFollowsTheThumbOnlyWhenAsked) {
  Scroll(SB_THUMBTRACK, 40);
  EXPECT_EQ(RecNo(), 1);
  Grid->VertScrollBar()->SetTracking(true);
  Scroll(SB_THUMBTRACK, 40);
  EXPECT_EQ(RecNo(), 40);
  Scroll(SB_THUMBPOSITION, 40);  // the end of a tracked drag moves nothing more
  EXPECT_EQ(RecNo(), 40);
}

// Everything selected by Ctrl+A in a grid without multi-select goes with the next plain
// click into the data (the grid clears selections on moves); a Ctrl+click keeps it.
TEST_F(GridWindowTest, AClickInTheDataClearsASelectAllWithoutMultiSelect) {
  ASSERT_FALSE(Grid->Options().Contains(dgoMultiSelect));
  ASSERT_TRUE(Grid->ExtendedOptions().Contains(dgxClearSelection));
  Grid->SetEditActions(TEditActionsEh{eaSelectAllEh});
  struct TCase {
    const char* Name;
    bool Ctrl;
    TDBGridEhSelectionType After;
  } cases[] = {{"a plain click", false, SelectionNone}, {"a Ctrl+click", true, SelectionAll}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->Selection()->Clear();
    Key('A', false, true);
    ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionAll);
    Click(DataCell(2, 3), false, c.Ctrl);
    EXPECT_EQ(Grid->Selection()->SelectionType(), c.After);
  }
}

// The indicator's title cell selects everything and clears it again; it does so where the
// titles are buttons for arranging columns (column resizing on), not in a grid whose titles
// stay put.
TEST_F(GridWindowTest, TheIndicatorsTitleTogglesSelectingEverything) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect});
  const TRect corner = Grid->CellRect(0, 0);
  const TPoint at = Grid->ClientToScreen({(corner.Left + corner.Right) / 2, (corner.Top + corner.Bottom) / 2});
  Click(at);
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionAll);
  Click(at);
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionNone);
  Grid->SetOptions(Grid->Options() - TDataGridOptions{dgoColumnResize});
  H.RunUntilIdle();
  Click(at);
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionNone);
}

TEST_F(GridWindowTest, ClickOnARowMakesItsRecordAndColumnCurrent) {
  Scroll(SB_PAGEDOWN);
  const int top = IdOnRow(0);
  TColumnEh* clicked = nullptr;
  Grid->OnCellClick = [&](TColumnEh* c) { clicked = c; };
  Click(DataCell(2, 5));
  EXPECT_EQ(Id(), top + 5);
  EXPECT_EQ(Grid->SelectedIndex(), 2);
  EXPECT_EQ(clicked, Grid->Columns()->ColumnAt(2));
  EXPECT_EQ(IdOnRow(0), top);  // the window did not move
}

// A second press on the current cell shows its editor with Ctrl or Shift held too.
TEST_F(GridWindowTest, APressOnTheCurrentCellWithCtrlOrShiftShowsTheEditor) {
  for (bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "Shift" : "Ctrl");
    Click(DataCell(2, 3));
    Click(DataCell(1, 2));
    ASSERT_FALSE(Grid->EditorMode());
    Click(DataCell(1, 2), shift, !shift);
    EXPECT_TRUE(Grid->EditorMode());
    Key(VK_ESCAPE);
  }
}

// A press on the current cell shows its editor; the release then lies in the editor, which
// takes the click over: the grid reports no cell click for it.
TEST_F(GridWindowTest, AReleaseOverTheShownEditorIsNoCellClick) {
  int clicks = 0;
  Grid->OnCellClick = [&](TColumnEh*) { ++clicks; };
  Click(DataCell(1, 2));
  ASSERT_EQ(clicks, 1);
  ASSERT_FALSE(Grid->EditorMode());
  Click(DataCell(1, 2));
  ASSERT_TRUE(Grid->EditorMode());
  EXPECT_EQ(clicks, 1);
  // A click on another cell is one again.
  Click(DataCell(2, 3));
  EXPECT_EQ(clicks, 2);
}


// A walk over the whole data set (an export, a fit, a search that finds nothing) leaves the
// window showing the same records, with the current one on the same row.
TEST_F(GridWindowTest, AWholeDataSetWalkKeepsTheWindowWhereItWas) {
  Scroll(SB_PAGEDOWN);
  Scroll(SB_PAGEDOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  const int top = IdOnRow(0), current = Id(), row = Grid->DataLink()->ActiveRecord();
  ASSERT_GT(top, 1);
  ASSERT_NE(row, 0);
  struct TCase {
    const char* Name;
    std::function<void()> Walk;
  };
  const TCase cases[] = {
      {"an export of the whole grid",
       [&] {
         TStringStream out("");
         ExportGridToStream(TDBGridEhExportAsText::StaticClass(), Grid, &out, true);
       }},
      {"fitting a column", [&] { Grid->OptimizeColumnWidth(Grid->Columns()->ColumnAt(2)); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Walk();
    H.RunUntilIdle();
    EXPECT_EQ(Id(), current);
    EXPECT_EQ(IdOnRow(0), top);
    EXPECT_EQ(Grid->DataLink()->ActiveRecord(), row);
  }
}

TEST_F(GridWindowTest, DoubleClickOnATitleBorderFitsTheColumnToItsWidestText) {
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxDblClickOptimizeWidth});
  TColumnEh* city = Grid->Columns()->ColumnAt(2);
  city->SetWidth(20);
  H.RunUntilIdle();
  // The widest city among all 300 records, not only those in the window.
  Trips->Last();
  Trips->Edit();
  Trips->FieldByName("City")->SetAsString("Urumqi and the Tianshan");
  Trips->Post();
  Trips->First();
  H.RunUntilIdle();
  const TRect title = Grid->CellRect(Grid->DataToRawColumn(2), 0);
  H.DoubleClick(Grid->ClientToScreen({title.Right, (title.Top + title.Bottom) / 2}));
  H.RunUntilIdle();
  TBitmap probe;
  probe.SetWidth(10);
  probe.SetHeight(10);
  probe.Canvas()->Font()->Assign(city->Font());
  EXPECT_EQ(city->Width(), 4 + probe.Canvas()->TextWidth("Urumqi and the Tianshan"));
  EXPECT_EQ(Id(), 1);  // the scan put the data set back
}

// Fitting a column measures what its cells show: always-shown buttons and the image of an
// image column count beside the text, a title image stands in for the caption, and a
// footer is measured with the text its event gives it.
TEST_F(GridWindowTest, FittingAColumnCountsButtonsImagesTitleImagesAndFooterEvents) {
  TImageList images(16, 16);
  TColumnEh* city = Grid->Columns()->ColumnAt(2);
  TBitmap probe;
  probe.SetWidth(10);
  probe.SetHeight(10);
  auto width = [&](TFont* Font, const String& Text) {
    probe.Canvas()->Font()->Assign(Font);
    return probe.Canvas()->TextWidth(Text);
  };
  const int cityText = std::max({width(city->Font(), "Beijing"), width(city->Font(), "Guilin"),
                                 width(city->Font(), "Xi'an")});
  const String longCaption = "City of departure, arrival and every stop between them";
  const String footerText = "Every city the office sends its travellers to, counted";
  struct TCase {
    const char* Name;
    std::function<void()> Set;
    std::function<void()> Undo;
    std::function<int()> Expected;
  };
  const TCase cases[] = {
      {"the plain text", [] {}, [] {}, [&] { return 4 + cityText; }},
      {"an always-shown ellipsis button beside the text",
       [&] {
         city->SetAlwaysShowEditButton(true);
         city->SetButtonStyle(cbsEllipsis);
       },
       [&] {
         city->SetAlwaysShowEditButton(false);
         city->SetButtonStyle(cbsAuto);
       },
       [&] { return 4 + city->EditButtonsWidth() + cityText; }},
      {"an image column: the image, not the text",
       [&] {
         city->Title()->SetCaption("C");
         city->KeyList()->SetCommaText("Beijing,Guilin,Xi'an");
         city->SetImageList(&images);
       },
       [&] {
         city->SetImageList(nullptr);
         city->KeyList()->Clear();
         city->Title()->SetCaption("City");
       },
       [&] { return 4 + 16; }},
      {"a title image in place of a long caption",
       [&] {
         city->Title()->SetCaption(longCaption);
         Grid->SetTitleImages(&images);
         city->Title()->SetImageIndex(0);
       },
       [&] {
         city->Title()->SetImageIndex(-1);
         Grid->SetTitleImages(nullptr);
         city->Title()->SetCaption("City");
       },
       [&] { return 4 + cityText; }},
      {"a footer whose event writes a long text",
       [&] {
         Grid->SetFooterRowCount(1);
         city->Footer()->SetValueType(fvtStaticText);
         city->Footer()->SetValue("x");
         Grid->OnGetFooterParams = [&](TObject*, int, int, TColumnEh*, TFont*, TColor&, TAlignment&,
                                       TGridDrawStateEhs, String& Text) { Text = footerText; };
       },
       [&] {
         Grid->OnGetFooterParams = nullptr;
         city->Footer()->SetValueType(fvtNon);
         Grid->SetFooterRowCount(0);
       },
       [&] { return 5 + width(city->Footer()->Font(), footerText); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Set();
    city->SetWidth(20);
    H.RunUntilIdle();
    Grid->OptimizeColumnWidth(city);
    EXPECT_EQ(city->Width(), c.Expected());
    c.Undo();
    H.RunUntilIdle();
  }
  EXPECT_EQ(Id(), 1) << "the scans put the data set back";
}

TEST_F(GridWindowTest, HintsAndToolTipsOverTitlesAndCells) {
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  TColumnEh* price = Grid->Columns()->ColumnAt(3);
  name->Title()->SetHint("Trip name|The name the office gives the trip");
  name->Title()->SetToolTips(true);
  price->SetToolTips(true);
  name->SetToolTips(true);
  auto centre = [&](int DataCol, int Row) {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(DataCol), Row);
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  };
  TGridHintInfoEh info;
  // A title with a hint shows its short part, after the normal delay.
  ASSERT_TRUE(Grid->CellHint(centre(1, 0), info));
  EXPECT_EQ(info.HintStr, "Trip name");
  EXPECT_FALSE(info.ToolTip);
  EXPECT_EQ(Grid->HintShowPause(centre(1, 0), 500), 500);
  // The tool tips' font is made for the first tool tip the grid considers.
  EXPECT_EQ(Grid->ToolTipsFont(), nullptr);
  // Text that fits shows nothing; cut text shows in full over the cell at once.
  EXPECT_FALSE(Grid->CellHint(centre(3, 1), info));
  EXPECT_EQ(Grid->HintShowPause(centre(3, 1), 500), 0);
  price->SetWidth(12);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->CellHint(centre(3, 1), info));
  EXPECT_EQ(info.HintStr, "9993");
  EXPECT_TRUE(info.ToolTip);
  EXPECT_EQ(info.CursorRect, Grid->CellRect(Grid->DataToRawColumn(3), 1));
  // The tip is shown in the cell's font, which the grid keeps as its tool tips' font.
  ASSERT_NE(Grid->ToolTipsFont(), nullptr);
  EXPECT_EQ(info.Font, Grid->ToolTipsFont());
  EXPECT_TRUE(SameFontDesign(*Grid->ToolTipsFont(), *price->Font()));
  // Holding Ctrl keeps tool tips away.
  H.KeyDown(VK_CONTROL);
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->CellHint(centre(3, 1), info));
  H.KeyUp(VK_CONTROL);
  H.RunUntilIdle();
  // A column without tool tips never shows one.
  Grid->Columns()->ColumnAt(2)->SetWidth(8);
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->CellHint(centre(2, 1), info));
}


// A title's tool tip measures the title as it is drawn: the leaf of a multi-level title under
// its group, wrapped over the lines of a taller title, a vertical title upright.
// A title row of set lines wraps a long caption onto its lines; a plain title keeps one line.
TEST_F(GridWindowTest, TitleLinesWrapTheCaption) {
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  name->Title()->SetCaption("Name of trip");
  name->SetWidth(60);
  // The height, in pixel rows, of the dark ink in the title cell.
  auto inkHeight = [&] {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(1), 0);
    int top = r.Bottom, bottom = r.Top;
    for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
      for (int x = r.Left + 2; x < r.Right - 2; ++x)
        if ((H.Pixel(Grid->ClientToScreen({x, y})) & 0x808080) == 0) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return bottom - top + 1;
  };
  TBitmap measure;
  measure.Canvas()->Font()->Assign(name->Title()->Font());
  const int line = measure.Canvas()->TextHeight("Wg");
  H.RunUntilIdle();
  EXPECT_LE(inkHeight(), line);
  Grid->SetTitleLines(3);
  H.RunUntilIdle();
  EXPECT_GT(inkHeight(), line);
  Grid->SetTitleLines(0);
}

TEST_F(GridWindowTest, TitleToolTipsMeasureTheTitleAsItIsDrawn) {
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  TColumnEh* price = Grid->Columns()->ColumnAt(3);
  name->Title()->SetToolTips(true);
  price->Title()->SetToolTips(true);
  TGridHintInfoEh info;
  auto title = [&](int DataCol) { return Grid->CellRect(Grid->DataToRawColumn(DataCol), 0); };
  // Three lines of title: a caption that wraps into them shows whole, no tip; one that
  // does not, does.
  Grid->SetTitleLines(3);
  name->Title()->SetCaption("Name of trip");
  name->SetWidth(60);
  H.RunUntilIdle();
  TRect r = title(1);
  EXPECT_FALSE(Grid->CellHint({r.Left + 5, r.Bottom - 5}, info)) << "wrapped, the caption fits";
  name->Title()->SetCaption("Name of trip as the office and its partners write it");
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->CellHint({r.Left + 5, r.Bottom - 5}, info));
  EXPECT_EQ(info.HintMaxWidth, r.Width() - 4);
  Grid->SetTitleLines(0);
  // A vertical title in a tall title row: its caption runs up the cell and fits there.
  Grid->SetTitleHeight(100);
  price->Title()->SetOrientation(tohVertical);
  price->SetWidth(20);
  H.RunUntilIdle();
  r = title(3);
  EXPECT_FALSE(Grid->CellHint({r.Left + 5, r.Bottom - 5}, info)) << "upright, the caption fits";
  Grid->SetTitleHeight(0);
  // Multi-level: the tip over the leaf shows the leaf's text (one word wider than the cell,
  // which no wrapping fits), the group band has none.
  Grid->SetUseMultiTitle(true);
  name->Title()->SetCaption("Trip|Name_of_trip_as_the_office_writes_it");
  H.RunUntilIdle();
  r = title(1);
  THeadTreeNode* leaf = Grid->TitleLeaf(1);
  ASSERT_TRUE(leaf != nullptr);
  ASSERT_TRUE(Grid->CellHint({r.Left + 5, r.Bottom - 3}, info));
  EXPECT_EQ(info.HintStr, "Name_of_trip_as_the_office_writes_it");
  EXPECT_EQ(info.CursorRect.Top, r.Bottom - leaf->Height + 1);
  EXPECT_FALSE(Grid->CellHint({r.Left + 5, r.Top + 2}, info));
}

// A data cell's tool tip: an image or a check box shows the name its value has in the pick
// list, always; the text of a cell with an image before it is measured after the image, and
// over the image there is none.
TEST_F(GridWindowTest, CellToolTipsOfImagesCheckBoxesAndTextAfterAnImage) {
  TImageList images(16, 16);
  TColumnEh* city = Grid->Columns()->ColumnAt(2);
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  city->SetToolTips(true);
  name->SetToolTips(true);
  city->KeyList()->SetCommaText("Beijing,Guilin,Xi'an");
  city->PickList()->SetCommaText("北京,桂林,西安");
  TGridHintInfoEh info;
  auto cell = [&](int DataCol, int DataRow) {
    return Grid->CellRect(Grid->DataToRawColumn(DataCol), Grid->HeaderRows() + DataRow);
  };
  struct TCase {
    const char* Name;
    bool Checkboxes;
    int DataRow;
    const char* Tip;
  };
  const TCase cases[] = {
      {"the image of Guilin", false, 0, "桂林"},
      {"the image of Xi'an", false, 1, "西安"},
      {"a check box on Guilin (the first key: checked)", true, 0, "桂林"},
      {"a check box on Beijing (neither key: grayed)", true, 2, "西安"},
  };
  city->SetImageList(&images);
  city->KeyList()->SetCommaText("Beijing,Guilin,Xi'an");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    city->SetCheckboxes(c.Checkboxes);
    if (c.Checkboxes) city->KeyList()->SetCommaText("Guilin,Xi'an");
    H.RunUntilIdle();
    const TRect r = cell(2, c.DataRow);
    ASSERT_TRUE(Grid->CellHint({r.Left + 5, r.Top + 3}, info));
    EXPECT_EQ(info.HintStr, c.Tip);
    EXPECT_EQ(info.HintPos, Grid->ClientToScreen({r.Left - 1, r.Top - 1})) << "left-aligned over the cell";
  }
  // Text after an image: a name that would fit the whole cell but not the part after the
  // image shows its tip; over the image itself there is none.
  TBitmap probe;
  probe.SetWidth(10);
  probe.SetHeight(10);
  probe.Canvas()->Font()->Assign(name->Font());
  name->SetWidth(probe.Canvas()->TextWidth("Trip 001") + 12);
  name->SetImageList(&images);
  name->SetShowImageAndText(true);
  H.RunUntilIdle();
  const TRect r = cell(1, 0);
  ASSERT_TRUE(Grid->CellHint({r.Right - 3, r.Top + 3}, info));
  EXPECT_EQ(info.HintStr, "Trip 001");
  EXPECT_EQ(info.CursorRect.Left, r.Left + 16 + 5);
  EXPECT_FALSE(Grid->CellHint({r.Left + 3, r.Top + 3}, info));
  name->SetImageList(nullptr);
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->CellHint({r.Right - 3, r.Top + 3}, info)) << "without the image the name fits";
}

// In a mirrored grid the tool tip of a cut-off number lies over the cell from its left edge,
// where the number stands, and reaches past the cell.
TEST_F(GridWindowTest, AMirroredGridsToolTipCoversTheMirroredCell) {
  TColumnEh* price = Grid->Columns()->ColumnAt(3);
  price->SetToolTips(true);
  price->SetWidth(12);
  Grid->SetShowHint(true);
  Grid->SetBiDiMode(bdRightToLeft);
  H.RunUntilIdle();
  TGridHintInfoEh info;
  const TRect cell = Grid->CellRect(Grid->DataToRawColumn(3), Grid->HeaderRows());
  ASSERT_TRUE(Grid->CellHint({cell.Left + 3, cell.Top + 3}, info));
  EXPECT_EQ(info.CursorRect, cell);
  H.MoveTo(DataCell(3, 0));
  H.RunUntilIdle();
  H.Advance(10);
  H.RunUntilIdle();
  THintWindow* tip = Application->HintWindow();
  ASSERT_TRUE(tip != nullptr && tip->IsHintShown());
  EXPECT_EQ(tip->Caption(), "9993");
  TRect r;
  GetWindowRect(tip->Handle(), r);
  const TPoint cellLeft = Grid->ClientToScreen(cell.TopLeft());
  EXPECT_LE(std::abs(r.Left - cellLeft.X), 3);
  EXPECT_GT(r.Right, cellLeft.X + cell.Width());
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-tooltip-rtl.png");
}

TEST_F(GridWindowTest, HoveringShowsTitleHintsAndCutOffCellsInToolTips) {
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  TColumnEh* price = Grid->Columns()->ColumnAt(3);
  name->Title()->SetHint("Trip name|The name the office gives the trip");
  price->SetToolTips(true);
  price->SetWidth(12);
  Grid->SetShowHint(true);
  H.RunUntilIdle();
  auto shown = [] { return Application->HintWindow() != nullptr && Application->HintWindow()->IsHintShown(); };
  // Over a cut-off price the tool tip comes at once, in the cell's font, laid over the cell.
  H.MoveTo(DataCell(3, 0));
  H.RunUntilIdle();
  H.Advance(10);  // the shortest timer
  H.RunUntilIdle();
  ASSERT_TRUE(shown());
  THintWindow* tip = Application->HintWindow();
  EXPECT_TRUE(tip->InheritsFrom(TToolTipsWindow::StaticClass()));
  EXPECT_EQ(tip->Caption(), "9993");
  EXPECT_EQ(tip->Font()->Name(), price->Font()->Name());
  EXPECT_EQ(tip->Font()->Color(), clWindowText);
  const TRect cell = Grid->CellRect(Grid->DataToRawColumn(3), Grid->HeaderRows());
  TRect r;
  GetWindowRect(tip->Handle(), r);
  EXPECT_EQ(r.Top, Grid->ClientToScreen(cell.TopLeft()).Y - 1);
  EXPECT_GT(r.Width(), cell.Width()) << "the whole text, wider than the cell";
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-tooltip.png");
  // The next row's price takes over straight away.
  H.MoveTo(DataCell(3, 1));
  H.RunUntilIdle();
  EXPECT_FALSE(shown());
  H.Advance(10);  // the shortest timer
  H.RunUntilIdle();
  ASSERT_TRUE(shown());
  EXPECT_EQ(Application->HintWindow()->Caption(), "9986");
  // A city that fits, in a column without tool tips: the tip goes and nothing follows.
  H.MoveTo(DataCell(2, 1));
  H.RunUntilIdle();
  EXPECT_FALSE(shown());
  H.Advance(Application->HintPause());
  H.RunUntilIdle();
  EXPECT_FALSE(shown());
  // A title's hint shows its short part after the normal pause, in the plain hint window.
  H.MoveTo(CellPoint(Grid->DataToRawColumn(1), 0));
  H.RunUntilIdle();
  H.Advance(Application->HintPause() - 1);
  H.RunUntilIdle();
  EXPECT_FALSE(shown());
  H.Advance(10);  // the shortest timer
  H.RunUntilIdle();
  ASSERT_TRUE(shown());
  EXPECT_FALSE(Application->HintWindow()->InheritsFrom(TToolTipsWindow::StaticClass()));
  EXPECT_EQ(Application->HintWindow()->Caption(), "Trip name");
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-titlehint.png");
  // Its hide pause takes it away.
  H.Advance(Application->HintHidePause());
  H.RunUntilIdle();
  EXPECT_FALSE(shown());
  Application->CancelHint();
}

TEST_F(GridWindowTest, NoToolTipOverAlwaysShownEditButtons) {
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  name->SetToolTips(true);
  name->SetAlwaysShowEditButton(true);
  name->SetButtonStyle(cbsEllipsis);
  name->SetWidth(30);
  H.RunUntilIdle();
  const TRect cell = Grid->CellRect(Grid->DataToRawColumn(1), Grid->HeaderRows());
  TGridHintInfoEh info;
  ASSERT_TRUE(Grid->CellHint({cell.Left + 3, cell.Top + 3}, info));
  EXPECT_EQ(info.HintStr, "Trip 001");
  EXPECT_EQ(info.CursorRect.Right, cell.Left + name->Width() - name->EditButtonsWidth());
  EXPECT_FALSE(Grid->CellHint({cell.Right - 2, cell.Top + 3}, info));
  EXPECT_TRUE(info.Applies) << "over the button the grid says no tip rather than the grid's own hint";
}


TEST_F(GridWindowTest, AutoFitSpreadsTheClientWidthAndHonoursWidthLimits) {
  auto total = [&] {
    int sum = Grid->ColWidths(0) + 1;  // the indicator and its line
    for (int i = 0; i < Grid->Columns()->Count(); ++i) sum += Grid->Columns()->ColumnAt(i)->Width() + 1;
    return sum;
  };
  Grid->Columns()->ColumnAt(2)->SetMaxWidth(50);
  // Sized live, so that each step of the drag is fitted as it comes.
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxLiveColumnResize});
  Grid->SetAutoFitColWidths(true);
  H.RunUntilIdle();
  EXPECT_EQ(total(), Grid->ClientWidth());
  EXPECT_EQ(Grid->Columns()->ColumnAt(2)->Width(), 50);  // held at its limit
  EXPECT_GT(Grid->Columns()->ColumnAt(1)->Width(), Grid->Columns()->ColumnAt(1)->AutoFitWidth());
  // Dragging a column wider takes the width from its right neighbour; the total stays.
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  TColumnEh* city = Grid->Columns()->ColumnAt(2);
  TColumnEh* price = Grid->Columns()->ColumnAt(3);
  const int nameBefore = name->Width(), cityBefore = city->Width();
  const TRect title = Grid->CellRect(Grid->DataToRawColumn(1), 0);
  const TPoint border = Grid->ClientToScreen({title.Right, (title.Top + title.Bottom) / 2});
  H.Drag(border, {border.X + 30, border.Y}, 3);
  H.RunUntilIdle();
  EXPECT_NEAR(name->Width(), nameBefore + 30, 3);
  EXPECT_LT(city->Width(), cityBefore);  // the neighbour gave up the width
  EXPECT_GT(price->Width(), 0);
  EXPECT_EQ(total(), Grid->ClientWidth());
  // A narrower grid spreads the narrower width.
  Grid->SetWidth(Grid->Width() - 100);
  H.RunUntilIdle();
  EXPECT_EQ(total(), Grid->ClientWidth());
  SCROLLBARINFO bar;
  ASSERT_TRUE(GetScrollBarInfo(Grid->Handle(), OBJID_HSCROLL, bar));
  EXPECT_NE(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0u);
}

// A data set that cannot number its records.
class TUnnumberedQuery : public TADOQuery {
public:
  bool IsSequenced() const override { return false; }
};

TEST_F(GridWindowTest, UnnumberedRecordsGetAThreePositionBar) {
  TUnnumberedQuery q;
  q.SetConnection(Db.get());
  q.SQL()->SetText("select * from trips order by Id");
  q.Open();
  Source.SetDataSet(&q);
  H.RunUntilIdle();
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  struct Case {
    std::function<void()> Move;
    int Pos;
  } cases[] = {
      {[&] { q.First(); }, 0},
      {[&] { q.MoveBy(10); }, 2},
      {[&] { q.Last(); q.Next(); }, 4},
  };
  for (const Case& c : cases) {
    c.Move();
    H.RunUntilIdle();
    ASSERT_TRUE(GetScrollInfo(Grid->Handle(), SB_VERT, si));
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 4);
    EXPECT_EQ(si.nPos, c.Pos);
  }
  // Position 0 of the thumb goes to the first record, 4 to the last, 3 a page on.
  Scroll(SB_THUMBPOSITION, 0);
  EXPECT_EQ(q.FieldByName("Id")->AsInteger(), 1);
  Scroll(SB_THUMBPOSITION, 3);
  EXPECT_EQ(q.FieldByName("Id")->AsInteger(), 1 + Grid->VisibleDataRowCount());
  Scroll(SB_THUMBPOSITION, 4);
  EXPECT_EQ(q.FieldByName("Id")->AsInteger(), kTrips);
  // A tracking bar has no record numbers to follow here: the thumb dragged to an end goes
  // there when it is let go.
  Grid->VertScrollBar()->SetTracking(true);
  const struct {
    int Pos, Id;
  } drags[] = {{0, 1}, {4, kTrips}};
  for (const auto& d : drags) {
    SCOPED_TRACE(d.Pos);
    q.MoveBy(-kTrips / 2);
    H.RunUntilIdle();
    Scroll(SB_THUMBTRACK, d.Pos);
    Scroll(SB_THUMBPOSITION, d.Pos);
    EXPECT_EQ(q.FieldByName("Id")->AsInteger(), d.Id);
  }
  Source.SetDataSet(Trips.get());
}


TEST_F(GridWindowTest, ScrollBarVisibleModes) {
  auto shown = [&] {
    SCROLLBARINFO bar;
    EXPECT_TRUE(GetScrollBarInfo(Grid->Handle(), OBJID_VSCROLL, bar));
    return (bar.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0;
  };
  EXPECT_TRUE(shown());
  Grid->VertScrollBar()->SetVisible(false);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->VertScrollBar()->VisibleMode(), sbNeverShowEh);
  EXPECT_FALSE(shown());
  Grid->VertScrollBar()->SetVisible(true);  // back to showing when needed, not always
  H.RunUntilIdle();
  EXPECT_EQ(Grid->VertScrollBar()->VisibleMode(), sbAutoShowEh);
  EXPECT_TRUE(shown());
  // Always shown: it stays, greyed, when there is nothing to scroll.
  Trips->SQL()->SetText("select * from trips where Id < 0");
  Trips->Open();
  Grid->VertScrollBar()->SetVisibleMode(sbAlwaysShowEh);
  H.RunUntilIdle();
  EXPECT_TRUE(shown());
  SCROLLBARINFO bar;
  ASSERT_TRUE(GetScrollBarInfo(Grid->Handle(), OBJID_VSCROLL, bar));
  EXPECT_NE(bar.rgstate[0] & STATE_SYSTEM_UNAVAILABLE, 0u);
}

// A bar greyed while it was always shown with nothing to scroll is whole again once it only
// shows when needed: hidden while there is nothing to scroll, and with working arrows when
// there is again.
TEST_F(GridWindowTest, ABarNoLongerAlwaysShownLosesItsGreyedArrows) {
  auto state = [&] {
    SCROLLBARINFO bar;
    EXPECT_TRUE(GetScrollBarInfo(Grid->Handle(), OBJID_VSCROLL, bar));
    return bar.rgstate[0];
  };
  Trips->SQL()->SetText("select * from trips where Id < 0");
  Trips->Open();
  Grid->VertScrollBar()->SetVisibleMode(sbAlwaysShowEh);
  H.RunUntilIdle();
  ASSERT_EQ(state() & STATE_SYSTEM_INVISIBLE, 0u);
  ASSERT_NE(state() & STATE_SYSTEM_UNAVAILABLE, 0u);
  Grid->VertScrollBar()->SetVisibleMode(sbAutoShowEh);
  H.RunUntilIdle();
  EXPECT_NE(state() & STATE_SYSTEM_INVISIBLE, 0u);
  Trips->SQL()->SetText("select * from trips order by Id");
  Trips->Open();
  H.RunUntilIdle();
  EXPECT_EQ(state() & STATE_SYSTEM_INVISIBLE, 0u);
  EXPECT_EQ(state() & STATE_SYSTEM_UNAVAILABLE, 0u);
  const int before = Id();
  Scroll(SB_LINEDOWN);
  EXPECT_NE(Id(), before);
}

TEST_F(GridWindowTest, TabStepsThroughTheColumnsAndOnToTheNextRecord) {
  Grid->SelectDataColumn(2);
  Key(VK_TAB);
  EXPECT_EQ(Grid->SelectedIndex(), 3);
  Key(VK_TAB);  // past the last column: the first one of the next record
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  EXPECT_EQ(Id(), 2);
  Key(VK_TAB, true);  // Shift+Tab goes back
  EXPECT_EQ(Grid->SelectedIndex(), 3);
  EXPECT_EQ(Id(), 1);
}

// With Enter as Tab, Enter on the grid itself (no editor open) steps through the columns
// as Tab does, and Shift+Enter back; without the option Enter leaves the column.
TEST_F(GridWindowTest, EnterAsTabStepsThroughTheColumnsWithoutAnEditor) {
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxEnterAsTab});
  Grid->SelectDataColumn(2);
  ASSERT_FALSE(Grid->EditorMode());
  Key(VK_RETURN);
  EXPECT_EQ(Grid->SelectedIndex(), 3);
  Key(VK_RETURN);
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  EXPECT_EQ(Id(), 2);
  Key(VK_RETURN, true);
  EXPECT_EQ(Grid->SelectedIndex(), 3);
  EXPECT_EQ(Id(), 1);
  Grid->SetExtendedOptions(Grid->ExtendedOptions() - TDataGridOptionsEh{dgxEnterAsTab});
  Grid->HideEditor();
  Key(VK_RETURN);
  EXPECT_EQ(Grid->SelectedIndex(), 3);
  EXPECT_EQ(Id(), 1);
}

// Stepping past the last column moves on as Down does, and past the first as Up does: on
// the last record a record is appended, an appended record left untouched stays or goes.
TEST_F(GridWindowTest, TabPastTheLastRecordAppendsAsDownDoes) {
  Key(VK_END, false, true);
  Grid->SelectDataColumn(3);
  Key(VK_TAB);
  EXPECT_EQ(Trips->State(), dsInsert);
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  EXPECT_EQ(Grid->Row() - Grid->HeaderRows(), Grid->DataLink()->ActiveRecord());
  // The new record untouched: Tab through its last column keeps it and goes round.
  Grid->SelectDataColumn(3);
  Key(VK_TAB);
  EXPECT_EQ(Trips->State(), dsInsert);
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  // Shift+Tab out of its first column takes it back, onto the last column of the record
  // before it.
  Key(VK_TAB, true);
  EXPECT_EQ(Trips->State(), dsBrowse);
  EXPECT_EQ(Trips->RecordCount(), kTrips);
  EXPECT_EQ(Id(), kTrips);
  EXPECT_EQ(Grid->SelectedIndex(), 3);
  // Without the right to append, Tab past the end only goes round the last record.
  Grid->SetAllowedOperations(Grid->AllowedOperations() - TDBGridEhAllowedOperations{aoAppendEh});
  Key(VK_TAB);
  EXPECT_EQ(Trips->State(), dsBrowse);
  EXPECT_EQ(Id(), kTrips);
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  // Shift+Tab on the first record goes round it the other way.
  Key(VK_HOME, false, true);
  Grid->SelectDataColumn(0);
  Key(VK_TAB, true);
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(Grid->SelectedIndex(), 3);
}

// A frozen column stays the current column while the record changes, whichever way the
// record is moved.
TEST_F(GridWindowTest, AFrozenCurrentColumnStaysAsTheRecordMoves) {
  Grid->SetFrozenCols(1);
  H.RunUntilIdle();
  Grid->SelectDataColumn(0);
  ASSERT_EQ(Grid->SelectedIndex(), 0);
  Key(VK_DOWN);
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  Key(VK_NEXT);
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  Trips->MoveBy(3);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  EXPECT_EQ(Grid->Row() - Grid->HeaderRows(), Grid->DataLink()->ActiveRecord());
}

TEST_F(GridWindowTest, IndicatorShowsTheStateOfTheCurrentRecord) {
  auto indicator = [&] {
    const TRect r = Grid->CellRect(0, Grid->Row());
    std::vector<std::uint32_t> px;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) px.push_back(H.Pixel(Grid->ClientToScreen({x, y})));
    return px;
  };
  const auto browse = indicator();
  Trips->Edit();
  H.RunUntilIdle();
  const auto edit = indicator();
  Trips->Cancel();
  Trips->Insert();
  H.RunUntilIdle();
  const auto insert = indicator();
  Trips->Cancel();
  H.RunUntilIdle();
  EXPECT_NE(browse, edit);
  EXPECT_NE(browse, insert);
  EXPECT_NE(edit, insert);
  EXPECT_EQ(indicator(), browse);
}

// A right click on a column's cell shows the column's popup menu at the mouse, for the
// grid; a column without one, or a menu without AutoPopup, shows nothing; a freed menu
// leaves its column.
TEST_F(GridWindowTest, ARightClickShowsTheColumnsPopupMenu) {
  auto menu = std::make_unique<TPopupMenu>(nullptr);
  int popups = 0;
  std::vector<String> chosen;
  menu->OnPopup = [&](TObject*) { ++popups; };
  auto* copy = new TMenuItem(menu.get());
  copy->SetCaption("复制单元格(&C)");
  copy->OnClick = [&](TObject*) { chosen.push_back(Trips->FieldByName("Name")->AsString()); };
  menu->Items()->Add(copy);
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  name->SetPopupMenu(menu.get());
  const TPoint at = DataCell(1, 2);
  H.Click(at, mbRight);
  H.Then([&] {
    EXPECT_EQ(menu->PopupComponent(), Grid);
    TRect r;
    EXPECT_TRUE(GetMenuItemRect(copy, r));
    EXPECT_EQ(r.TopLeft(), (TPoint{at.X + 3, at.Y + 3}));
    if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-column-menu.png");
    H.Key(VK_DOWN);
    H.Key(VK_RETURN);
  });
  H.RunUntilIdle();
  EXPECT_EQ(popups, 1);
  // The press made the clicked record current before the menu showed.
  EXPECT_EQ(chosen, std::vector<String>{"Trip 003"});
  const struct {
    TPoint At;
    bool AutoPopup;
  } none[] = {{DataCell(2, 2), true}, {at, false}};
  for (const auto& c : none) {
    menu->SetAutoPopup(c.AutoPopup);
    H.Click(c.At, mbRight);
    H.RunUntilIdle();
    EXPECT_EQ(popups, 1) << c.AutoPopup;
  }
  menu.reset();
  EXPECT_EQ(name->PopupMenu(), nullptr);
  H.Click(at, mbRight);
  H.RunUntilIdle();
  EXPECT_EQ(popups, 1);
}

// A column's input method mode goes with its cells: while a closed column is current the
// grid and its cell editor take plain keys (the input method closed), an open one lets the
// input method compose; a column without a mode of its own leaves the input as it was. The
// name of an input method is kept only. Losing the focus, the grid forgets the settings.
TEST_F(GridWindowTest, AColumnsImeModeOpensOrClosesTheInputForItsCells) {
  TColumnEh* id = Grid->Columns()->ColumnAt(0);
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  EXPECT_EQ(id->ImeMode(), imDontCare);
  id->SetImeMode(imDontCare);  // the default: it stays unmarked
  EXPECT_FALSE(id->AssignedValues().Contains(cvImeMode));
  id->SetImeMode(imClose);
  name->SetImeMode(imChinese);
  name->SetImeName("中文(简体) - 拼音");
  EXPECT_TRUE(name->AssignedValues().Contains(cvImeName));
  auto inputOpen = [&] { return H.Backend().TextInputOpen(); };
  Key(VK_RIGHT);
  EXPECT_EQ(Grid->SelectedIndex(), 1);
  EXPECT_TRUE(inputOpen());
  EXPECT_EQ(Grid->ImeName(), "中文(简体) - 拼音");
  Key(VK_LEFT);
  EXPECT_EQ(Grid->ImeMode(), imClose);
  EXPECT_FALSE(inputOpen());
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->Focused());
  EXPECT_EQ(editor->ImeMode(), imClose);
  EXPECT_FALSE(inputOpen());
  Key(VK_ESCAPE);
  Key(VK_RIGHT);
  Key(VK_F2);
  ASSERT_TRUE(editor->Focused());
  EXPECT_EQ(editor->ImeMode(), imChinese);
  EXPECT_EQ(editor->ImeName(), "中文(简体) - 拼音");
  EXPECT_TRUE(inputOpen());
  Key(VK_ESCAPE);
  Key(VK_LEFT);
  EXPECT_FALSE(inputOpen());
  Key(VK_RIGHT);
  Key(VK_RIGHT);  // the city column has no mode of its own: the input stays as it was
  EXPECT_EQ(Grid->SelectedIndex(), 2);
  EXPECT_EQ(Grid->ImeMode(), imDontCare);
  EXPECT_TRUE(inputOpen());
  Key(VK_LEFT);
  Key(VK_LEFT);
  EXPECT_FALSE(inputOpen());
  SetFocus(0);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->ImeMode(), imDontCare);
  EXPECT_TRUE(Grid->ImeName().empty());
}

TEST_F(GridWindowTest, EscapeCancelsTheEditAndSelectAllSelectsEverything) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect});
  Grid->SetEditActions(TEditActionsEh{eaSelectAllEh});
  Key('A', false, true);
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionAll);
  Key(VK_ESCAPE);
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionNone);
  Trips->Edit();
  Trips->FieldByName("Name")->SetAsString("Changed");
  Key(VK_ESCAPE);
  EXPECT_EQ(Trips->State(), dsBrowse);
  EXPECT_EQ(Trips->FieldByName("Name")->AsString(), "Trip 001");
}


using TMemTrips = gridtest::TMemQuery;

class GridFullScrollTest : public GridWindowTest {
protected:
  GridFullScrollTest() {
    Mem.SetConnection(Db.get());
    Mem.SQL()->SetText("select * from trips order by Id");
    Mem.Open();
    Source.SetDataSet(&Mem);
    Grid->SetUseMemTable(true);
    H.RunUntilIdle();
  }
  ~GridFullScrollTest() override { Source.SetDataSet(Trips.get()); }
  int MemId() { return Mem.FieldByName("Id")->AsInteger(); }
  // The Id painted on a raw row, read the way the grid reads it.
  int IdOnRawRow(int RawRow) {
    Grid->BeginRecordPeek(RawRow - Grid->HeaderRows());
    const int id = Mem.FieldByName("Id")->AsInteger();
    Grid->EndRecordPeek();
    return id;
  }
  TMemTrips Mem;
};

TEST_F(GridFullScrollTest, EveryRecordHasItsRowFetchedAsTheViewNeedsIt) {
  ASSERT_TRUE(Grid->FullScrollView());
  const int visible = Grid->VisibleRowCount();
  EXPECT_GT(Mem.Available, 10);  // fetched to fill the view
  EXPECT_GE(Mem.Available, visible);
  EXPECT_EQ(Grid->RowCount(), Grid->HeaderRows() + Mem.Available);
  for (int r : {1, 5, visible}) EXPECT_EQ(IdOnRawRow(r), r) << r;
  EXPECT_EQ(MemId(), 1);  // reading rows did not move the data set
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(Grid->Handle(), SB_VERT, si));
  EXPECT_EQ(si.nMin, 1);
  EXPECT_EQ(si.nMax, Grid->RowCount() - Grid->FixedRows());
  EXPECT_EQ(si.nPos, 1);
}

// In the whole-list view a rectangle of cells covers the rows its two records stand on,
// wherever the view is scrolled to.
TEST_F(GridFullScrollTest, ARectangleCoversTheRowsOfItsRecords) {
  H.MoveTo(DataCell(1, 2));
  for (int i = 0; i < 3; ++i) H.Wheel(-120);
  H.RunUntilIdle();
  ASSERT_EQ(Grid->TopRow(), Grid->FixedRows() + 3);
  auto bookmarkOfRow = [this](int DataRow) {
    Grid->BeginRecordPeek(DataRow);
    const TBookmarkStr bm = Mem.GetBookmark();
    Grid->EndRecordPeek();
    return bm;
  };
  const TBookmarkStr fifth = bookmarkOfRow(4), seventh = bookmarkOfRow(6);
  TDBGridEhSelectionRect* r = Grid->Selection()->Rect();
  r->SelectCell(2, seventh, false);
  r->SelectCell(1, fifth, true);
  ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionRectangle);
  const TGridRect covered = r->CoveredGridRect();
  EXPECT_EQ(covered.Left, Grid->DataToRawColumn(1));
  EXPECT_EQ(covered.Right, Grid->DataToRawColumn(2));
  EXPECT_EQ(covered.Top, Grid->HeaderRows() + 4);
  EXPECT_EQ(covered.Bottom, Grid->HeaderRows() + 6);
  EXPECT_EQ(IdOnRawRow(covered.Top), 5);
  EXPECT_EQ(IdOnRawRow(covered.Bottom), 7);
  const TRect box = r->ScreenBox(1, fifth, 2, seventh);
  const TRect cells = Grid->BoxRect(covered.Left, covered.Top, covered.Right, covered.Bottom);
  EXPECT_EQ(box.Top, cells.Top);
  EXPECT_EQ(box.Bottom, cells.Bottom);
  Grid->Selection()->Clear();
}

// In the whole-list view the rows go on below the client: the data area ends at the
// client's bottom, and a drag past it scrolls on to the records out of sight.
TEST_F(GridFullScrollTest, DraggingBelowTheClientScrollsOnToTheRecordsOutOfSight) {
  ASSERT_GT(Grid->RowCount() - Grid->HeaderRows(), Grid->VisibleRowCount());
  H.Press(DataCell(1, 1));
  H.RunUntilIdle();
  const TRect area = Grid->DataRect();
  EXPECT_EQ(area.Bottom, Grid->ClientHeight());
  // 30 pixels below it: five records a tick at the timer's quickest pace.
  const TPoint at = Grid->ClientToScreen({area.Left + 3, area.Bottom + 29});
  H.MoveTo(at);
  H.RunUntilIdle();
  // The move took the record pressed (the second) five on at once.
  EXPECT_EQ(MemId(), 7);
  for (int tick = 1; tick <= 4; ++tick) {
    H.Advance(10);
    H.RunUntilIdle();
    EXPECT_EQ(MemId(), 7 + 5 * tick) << "tick " << tick;
  }
  H.Release(at);
  H.RunUntilIdle();
  EXPECT_GT(MemId(), Grid->VisibleRowCount());
  EXPECT_GT(Grid->TopRow(), Grid->FixedRows());  // the view followed the record
}

TEST_F(GridFullScrollTest, TheWheelScrollsTheViewAndLeavesTheRecord) {
  H.MoveTo(DataCell(1, 2));
  for (int i = 0; i < 3; ++i) H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->TopRow(), Grid->FixedRows() + 3);
  EXPECT_EQ(MemId(), 1);
  // With Shift the wheel moves the record.
  H.KeyDown(VK_SHIFT);
  H.Wheel(-120);
  H.KeyUp(VK_SHIFT);
  H.RunUntilIdle();
  EXPECT_EQ(MemId(), 2);
  Scroll(SB_THUMBPOSITION, 5);
  EXPECT_EQ(Grid->TopRow(), Grid->FixedRows() + 4);
  EXPECT_EQ(MemId(), 2);
}

TEST_F(GridFullScrollTest, AFrozenCurrentColumnStaysAsTheRecordMoves) {
  Grid->SetFrozenCols(1);
  H.RunUntilIdle();
  Grid->SelectDataColumn(0);
  ASSERT_EQ(Grid->SelectedIndex(), 0);
  Key(VK_DOWN);
  EXPECT_EQ(MemId(), 2);
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  EXPECT_EQ(Grid->Row(), Grid->HeaderRows() + 1);
  Mem.MoveBy(3);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  EXPECT_EQ(Grid->Row(), Grid->HeaderRows() + 4);
}

// In the whole-data-set view the control's own wheel handlers run first; one that handles
// the turn leaves the view where it is, one that does not lets the grid scroll.
TEST_F(GridFullScrollTest, TheControlsWheelHandlersComeFirst) {
  int downs = 0, ups = 0;
  bool handle = true;
  Grid->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& Handled) {
    ++downs;
    Handled = handle;
  };
  Grid->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool& Handled) {
    ++ups;
    Handled = handle;
  };
  H.MoveTo(DataCell(1, 2));
  const int top = Grid->TopRow();
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(Grid->TopRow(), top);
  handle = false;
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(Grid->TopRow(), top + 1);
  H.Wheel(120);
  H.RunUntilIdle();
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(Grid->TopRow(), top);
  EXPECT_EQ(MemId(), 1);
}

// The rows of selected records on screen are found among the rows the view shows, read
// without moving the data set; selected records scrolled out of the view give none.
TEST_F(GridFullScrollTest, SelectedRowsInViewAreTheViewsRows) {
  for (int recNo : {90, 95, 100}) {
    Mem.SetRecNo(recNo);
    Grid->SelectedRows()->SelectCurrentRow(recNo != 100);
  }
  H.RunUntilIdle();
  Grid->SetTopRowSafely(Grid->HeaderRows() + 80);  // records 81 and on are on screen
  H.RunUntilIdle();
  ASSERT_EQ(Grid->TopRow(), Grid->HeaderRows() + 80);
  const int top = Grid->HeaderRows();
  EXPECT_EQ(Grid->SelectedRows()->SelectionRowRange(), (TGridRect{0, top + 89, Grid->ColCount() - 1, top + 94}));
  EXPECT_EQ(MemId(), 100);
  // Scrolled away below both: nothing in view.
  Mem.SetRecNo(250);
  H.RunUntilIdle();
  ASSERT_GT(Grid->TopRow(), Grid->HeaderRows() + 95);
  EXPECT_EQ(Grid->SelectedRows()->SelectionRowRange(), (TGridRect{-1, -1, -1, -1}));
}

// The whole view reads its rows without moving the grid's own record window: the row of
// the current record is the one highlighted, whichever record that is, and no other.
TEST_F(GridFullScrollTest, TheCurrentRecordsRowIsTheHighlightedOne) {
  auto shown = [&](int DataRow) {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(1), Grid->HeaderRows() + DataRow);
    return H.Pixel(Grid->ClientToScreen({r.Right - 3, (r.Top + r.Bottom) / 2}));
  };
  const auto highlight = static_cast<std::uint32_t>(ColorToRGB(clHighlight));
  const auto window = static_cast<std::uint32_t>(ColorToRGB(clWindow));
  struct Case {
    const char* Name;
    TDataGridOptions Options;
    TDataGridOptionsEh Extended;
  };
  const Case cases[] = {
      {"row select", Grid->Options() + TDataGridOptions{dgoRowSelect}, Grid->ExtendedOptions()},
      {"row highlight", Grid->Options(), Grid->ExtendedOptions() + TDataGridOptionsEh{dgxRowHighlight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetOptions(c.Options);
    Grid->SetExtendedOptions(c.Extended);
    Grid->SelectDataColumn(2);
    Grid->SetFocus();
    // Near the top, at the top, and far down where the view has scrolled.
    for (int recNo : {4, 1, 250}) {
      SCOPED_TRACE(recNo);
      Mem.SetRecNo(recNo);
      Grid->Invalidate();
      H.RunUntilIdle();
      const int row = recNo - 1;
      ASSERT_EQ(Grid->Row(), Grid->HeaderRows() + row);
      ASSERT_GE(Grid->Row(), Grid->TopRow());
      EXPECT_NE(shown(row), window);
      for (int other : {row - 2, row - 1, row + 1, row + 2}) {
        const int raw = Grid->HeaderRows() + other;
        if (other >= 0 && raw >= Grid->TopRow() && raw < Grid->TopRow() + Grid->VisibleRowCount()) {
          EXPECT_EQ(shown(other), window) << "row " << other;
        }
      }
    }
    if (c.Options.Contains(dgoRowSelect)) {
      EXPECT_EQ(shown(249), highlight);
    }
  }
}

TEST_F(GridFullScrollTest, MovingTheRecordBringsItsRowIntoView) {
  Key(VK_END, false, true);
  EXPECT_EQ(MemId(), kTrips);
  EXPECT_EQ(Grid->Row(), Grid->HeaderRows() + kTrips - 1);
  EXPECT_GE(Grid->Row(), Grid->TopRow());
  EXPECT_LT(Grid->Row(), Grid->TopRow() + Grid->VisibleRowCount() + 1);
  const int top = Grid->TopRow();
  Click(CellPoint(Grid->DataToRawColumn(1), top));
  EXPECT_EQ(MemId(), top - Grid->HeaderRows() + 1);
  EXPECT_EQ(Grid->TopRow(), top);  // the view stays where it was
}

// A new grid uses the memory-table interface of a data set that offers one.
// A scan of the whole data set (an export of everything) leaves the window as it was: the
// same records on the same rows and the same current record, wherever it sat.
TEST_F(GridWindowTest, AWholeDataSetScanKeepsTheWindow) {
  const int rows = Grid->DataLink()->RecordCount();
  ASSERT_GT(rows, 4);
  Trips->Locate("Id", Variant(100), {});
  // Moves that leave the current record on different rows of the window: the bottom row,
  // the top row, and one row below the top.
  const int moves[] = {rows - 1, -(rows - 1), 1};
  for (int move : moves) {
    Trips->MoveBy(move);
    H.RunUntilIdle();
    const int firstShown = IdOnRow(0), current = Id(), row = Grid->Row();
    TMemoryStream out;
    ExportGridToStream(TDBGridEhExportAsText::StaticClass(), Grid, &out, true);
    H.RunUntilIdle();
    EXPECT_EQ(Id(), current) << move;
    EXPECT_EQ(IdOnRow(0), firstShown) << move;
    EXPECT_EQ(Grid->Row(), row) << move;
  }
}

TEST_F(GridWindowTest, ANewGridTakesTheWholeViewOfADataSetThatOffersIt) {
  TMemTrips mem;
  mem.SetConnection(Db.get());
  mem.SQL()->SetText("select * from trips order by Id");
  mem.Open();
  auto* fresh = new TDBGridEh(Form.get());
  EXPECT_TRUE(fresh->UseMemTable());
  fresh->SetParent(Form.get());
  fresh->SetBounds(0, 0, 300, 200);
  TDataSource source;
  source.SetDataSet(&mem);
  fresh->SetDataSource(&source);
  H.RunUntilIdle();
  EXPECT_TRUE(fresh->FullScrollView());
  delete fresh;
}

TEST_F(GridFullScrollTest, FootersTurnTheWholeViewOff) {
  Grid->SetFooterRowCount(1);
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->FullScrollView());
  EXPECT_EQ(Grid->DataLink()->BufferCount(), Grid->DataRowCount());
  Grid->SetFooterRowCount(0);
  H.RunUntilIdle();
  EXPECT_TRUE(Grid->FullScrollView());
  Grid->SetUseMemTable(false);
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->FullScrollView());
  EXPECT_EQ(Grid->RowCount(), Grid->HeaderRows() + Grid->DataLink()->BufferCount());
}

// Whether a data cell shows any text: more than the one background colour inside it.
bool CellShowsText(THarness& H, TCustomDBGridEh* Grid, int DataCol, int DataRow) {
  const TRect r = Grid->CellRect(Grid->DataToRawColumn(DataCol), Grid->HeaderRows() + DataRow);
  std::set<std::uint32_t> colours;
  for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
    for (int x = r.Left + 2; x < r.Right - 2; ++x) colours.insert(H.Pixel(Grid->ClientToScreen({x, y})));
  return colours.size() > 1;
}

// Hides duplicate cities that the column's own event writes as one text for every trip.
void HideCitiesAsOneText(TCustomDBGridEh* Grid) {
  TColumnEh* city = Grid->Columns()->ColumnAt(2);
  city->SetHideDuplicates(true);
  city->OnGetCellParams = [](TObject*, bool, TColCellParamsEh& Params) { Params.Text = "同城"; };
}

// Duplicates are judged by the texts the cells show: the cities differ from record to record,
// but the column's event writes one text for all, so only the first row shows it.
TEST_F(GridWindowTest, HiddenDuplicatesCompareTheTextsTheEventsLeave) {
  TColumnEh* city = Grid->Columns()->ColumnAt(2);
  city->SetHideDuplicates(true);
  H.RunUntilIdle();
  for (int r : {0, 1, 2}) EXPECT_TRUE(CellShowsText(H, Grid, 2, r)) << "distinct cities all show, row " << r;
  HideCitiesAsOneText(Grid);
  Grid->Invalidate();
  H.RunUntilIdle();
  EXPECT_TRUE(CellShowsText(H, Grid, 2, 0));
  for (int r : {1, 2, 3}) EXPECT_FALSE(CellShowsText(H, Grid, 2, r)) << "row " << r;
  // The names beside them are not touched.
  EXPECT_TRUE(CellShowsText(H, Grid, 1, 2));
}

// The whole view of a memory table shows every text, duplicates or not.
TEST_F(GridFullScrollTest, TheWholeViewHidesNoDuplicates) {
  ASSERT_TRUE(Grid->FullScrollView());
  HideCitiesAsOneText(Grid);
  Grid->Invalidate();
  H.RunUntilIdle();
  for (int r : {0, 1, 2, 3}) EXPECT_TRUE(CellShowsText(H, Grid, 2, r)) << "row " << r;
}


// Trips as a tree: every third one (1, 4, 7, ...) heads the two after it.
class TTreeTrips : public TMemTrips {
public:
  int Id() { return FieldByName("Id")->AsInteger(); }
  bool CurNodeExpanded() override { return !Collapsed.count(Id()); }
  bool CurNodeHasChildren() override { return Id() % 3 == 1; }
  int CurNodeLevel() override { return Id() % 3 == 1 ? 1 : 2; }
  bool IsTree() override { return true; }
  bool LevelHasNextSibling(int) override { return Id() < 298; }
  int SetNodeExpanded(int RecNo, bool Expanded) override {
    Calls.push_back({RecNo, Expanded});
    if (Expanded) Collapsed.erase(RecNo);
    else Collapsed.insert(RecNo);
    return 0;
  }
  std::set<int> Collapsed;
  std::vector<std::pair<int, bool>> Calls;
};

class GridTreeTest : public GridWindowTest {
protected:
  GridTreeTest() {
    Tree.SetConnection(Db.get());
    Tree.SQL()->SetText("select * from trips order by Id");
    Tree.Open();
    Source.SetDataSet(&Tree);
    Grid->SetUseMemTable(true);
    H.RunUntilIdle();
  }
  ~GridTreeTest() override { Source.SetDataSet(Trips.get()); }
  TPoint InCell(int DataRow, int X) {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(0), Grid->HeaderRows() + DataRow);
    return Grid->ClientToScreen({r.Left + X, (r.Top + r.Bottom) / 2});
  }
  TTreeTrips Tree;
};

TEST_F(GridTreeTest, ButtonsAndKeysExpandAndCollapseNodes) {
  ASSERT_TRUE(Grid->TreeView());
  // The columns kept from the first data set read the tree's fields now.
  for (int i = 0; i < Grid->Columns()->Count(); ++i)
    EXPECT_EQ(Grid->Columns()->ColumnAt(i)->Field()->DataSet(), &Tree) << i;
  using Calls = std::vector<std::pair<int, bool>>;
  Click(InCell(3, 9));  // the button of record 4 (level 1)
  EXPECT_EQ(Tree.Calls, (Calls{{4, false}}));
  EXPECT_EQ(Tree.RecNo(), 1);  // the press on the tree does not move the record
  Click(InCell(4, 5));  // the indent of record 5 (level 2): no button there
  EXPECT_EQ(Tree.Calls.size(), 1u);
  EXPECT_EQ(Tree.RecNo(), 1);
  Click(InCell(4, 40));  // past the tree part: an ordinary click
  EXPECT_EQ(Tree.RecNo(), 5);
  Key(VK_UP);
  Key(VK_SUBTRACT);
  Key(VK_ADD);
  Key(VK_MULTIPLY);
  EXPECT_EQ(Tree.Calls, (Calls{{4, false}, {4, false}, {4, true}, {4, false}}));
  H.Type("+");  // the typed character neither searches nor edits
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->InIncSearch());
  if (const char* keep = std::getenv("EH_GRID_TREE_PNG")) H.SaveScreen(keep);
}


// The tree part of the first column is drawn by the tree element painter, one 18-pixel slot
// per level: a continuation line for an ancestor with siblings below, then the node's own
// element (an expanded node with siblings below, a leaf with siblings below).
TEST_F(GridTreeTest, TheTreePartIsDrawnByTheElementPainter) {
  struct Case {
    int DataRow;
    std::vector<int> Kinds;
  };
  const Case cases[] = {{3, {0}}, {4, {9, 6}}};
  const bool odd = Grid->DefaultRowHeight() % 2 == 1 && Grid->TopRow() % 2 == 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.DataRow);
    const TRect cell = Grid->CellRect(Grid->DataToRawColumn(0), Grid->HeaderRows() + c.DataRow);
    TBitmap expected(cell.Right, cell.Bottom);
    expected.Canvas()->Brush()->SetColor(clWindow);
    expected.Canvas()->FillRect(TRect{0, 0, cell.Right, cell.Bottom});
    for (std::size_t l = 0; l < c.Kinds.size(); ++l) {
      const int left = cell.Left + static_cast<int>(l) * 18;
      DrawTreeElement(expected.Canvas(), TRect{left, cell.Top, left + 18, cell.Bottom}, c.Kinds[l], 1.0, 1.0, odd);
    }
    int differ = 0;
    for (int x = cell.Left; x < cell.Left + 18 * static_cast<int>(c.Kinds.size()); ++x)
      for (int y = cell.Top; y < cell.Bottom; ++y)
        differ += H.Pixel(Grid->ClientToScreen({x, y})) != static_cast<std::uint32_t>(ColorToRGB(expected.Canvas()->Pixels(x, y)));
    EXPECT_EQ(differ, 0);
  }
  // Mirrored, the slots run leftward from the cell's right edge, each element mirrored.
  Grid->SetBiDiMode(bdRightToLeft);
  H.RunUntilIdle();
  for (const Case& c : cases) {
    SCOPED_TRACE("mirrored " + std::to_string(c.DataRow));
    const TRect cell = Grid->CellRect(Grid->DataToRawColumn(0), Grid->HeaderRows() + c.DataRow);
    const int h = cell.Bottom - cell.Top;
    int differ = 0;
    for (std::size_t l = 0; l < c.Kinds.size(); ++l) {
      TBitmap element(18, h);
      element.Canvas()->Brush()->SetColor(clWindow);
      element.Canvas()->FillRect(TRect{0, 0, 18, h});
      DrawTreeElement(element.Canvas(), TRect{0, 0, 18, h}, c.Kinds[l], 1.0, 1.0, odd);
      const int right = cell.Right - static_cast<int>(l) * 18;
      for (int x = 0; x < 18; ++x)
        for (int y = 0; y < h; ++y)
          differ += H.Pixel(Grid->ClientToScreen({right - 1 - x, cell.Top + y})) !=
                    static_cast<std::uint32_t>(ColorToRGB(element.Canvas()->Pixels(x, y)));
    }
    EXPECT_EQ(differ, 0);
  }
}

// The cell editor of the first column shows the record's tree part before its text; a press
// on the node's part toggles the node, the text starts after the tree.
TEST_F(GridTreeTest, TheCellEditorShowsAndTogglesTheTree) {
  using Calls = std::vector<std::pair<int, bool>>;
  Click(InCell(3, 40));  // record 4, level 1, with children
  ASSERT_EQ(Tree.RecNo(), 4);
  Grid->SetSelectedIndex(0);
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->Visible());
  EXPECT_EQ(editor->TextArea().Left, 2 + 18 + 1);
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-tree-editor.png");
  // The box of the node (its button) is drawn in the editor as in the cell.
  const TPoint box = editor->ClientToScreen({9, editor->Height() / 2});
  EXPECT_NE(H.Pixel(box), static_cast<std::uint32_t>(ColorToRGB(editor->Color())));
  Click(box);
  EXPECT_EQ(Tree.Calls, (Calls{{4, false}}));
  EXPECT_EQ(Tree.RecNo(), 4);
  // A record one level deeper: its own part is the second node width; the first toggles nothing.
  Key(VK_ESCAPE);
  Click(InCell(4, 60));
  ASSERT_EQ(Tree.RecNo(), 5);
  Key(VK_F2);
  editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_TRUE(editor != nullptr && editor->Visible());
  EXPECT_EQ(editor->TextArea().Left, 2 + 36 + 1);
  Click(editor->ClientToScreen({9, editor->Height() / 2}));
  EXPECT_EQ(Tree.Calls.size(), 1u);
  Click(editor->ClientToScreen({27, editor->Height() / 2}));
  EXPECT_EQ(Tree.Calls, (Calls{{4, false}, {5, false}}));
}

// Mirrored, the tree stands at the first column's right: its buttons answer there, in the
// cell and in the cell editor.
TEST_F(GridTreeTest, AMirroredTreeStandsAtTheCellsRight) {
  using Calls = std::vector<std::pair<int, bool>>;
  Grid->SetBiDiMode(bdRightToLeft);
  H.RunUntilIdle();
  auto fromRight = [&](int DataRow, int X) {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(0), Grid->HeaderRows() + DataRow);
    return Grid->ClientToScreen({r.Right - 1 - X, (r.Top + r.Bottom) / 2});
  };
  Click(fromRight(3, 9));  // the button of record 4
  EXPECT_EQ(Tree.Calls, (Calls{{4, false}}));
  EXPECT_EQ(Tree.RecNo(), 1);
  // The box is drawn there: dark pixels at the button, none at the cell's left.
  const TRect r = Grid->CellRect(Grid->DataToRawColumn(0), Grid->HeaderRows() + 3);
  EXPECT_NE(H.Pixel(fromRight(3, 9)), static_cast<std::uint32_t>(ColorToRGB(clWindow)));
  Click(fromRight(3, 40));
  EXPECT_EQ(Tree.RecNo(), 4);
  Grid->SetSelectedIndex(0);
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_TRUE(editor != nullptr && editor->Visible());
  EXPECT_EQ(editor->TextArea().Right, editor->Width() - 2 - 18 - 1);
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-tree-rtl.png");
  Click(editor->ClientToScreen({editor->Width() - 1 - 9, editor->Height() / 2}));
  EXPECT_EQ(Tree.Calls, (Calls{{4, false}, {4, true}}));
  (void)r;
}

TEST_F(GridWindowTest, AnExternalScrollBarShowsAndScrollsTheRecords) {
  auto* bar = new TScrollBar(Form.get());
  bar->SetName("TripsBar");
  bar->SetKind(sbVertical);
  bar->SetParent(Form.get());
  bar->SetBounds(622, 0, 16, 400);
  Grid->VertScrollBar()->SetExtScrollBar(bar);
  H.RunUntilIdle();
  // The records' range goes to the external bar, the grid's own bar hides.
  EXPECT_EQ(bar->Min(), 1);
  EXPECT_EQ(bar->Max(), kTrips + Grid->VisibleDataRowCount() - 1);
  EXPECT_EQ(bar->Position(), 1);
  // Its settings read the external bar's scroll information, not the grid window's.
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(Grid->VertScrollBar()->ReadScrollInfo(info));
  EXPECT_EQ(info.nMin, 1);
  EXPECT_EQ(info.nMax, bar->Max());
  EXPECT_EQ(info.nPos, 1);
  // The bar is the grid's vertical bar now: it shows, and the grid counts it as shown.
  EXPECT_TRUE(bar->Visible());
  EXPECT_TRUE(Grid->VertScrollBar()->BarShown());
  SCROLLBARINFO own;
  ASSERT_TRUE(GetScrollBarInfo(Grid->Handle(), OBJID_VSCROLL, own));
  EXPECT_NE(own.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0u);
  // Clicking the external bar's down arrow scrolls the grid.
  const TPoint down = bar->ClientToScreen({8, 392});
  Click(down);
  EXPECT_EQ(RecNo(), Grid->VisibleDataRowCount() + 1);
  EXPECT_EQ(bar->Position(), RecNo());
  // Another grid cannot take the same bar.
  auto* other = new TDBGridEh(Form.get());
  EXPECT_THROW(
      try { other->VertScrollBar()->SetExtScrollBar(bar); } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Possible TripsBar already attached to the other control.");
        throw;
      },
      Exception);
  // Hiding the grid's bar hides the external one; showing it again uses the automatic mode.
  Grid->VertScrollBar()->SetVisible(false);
  EXPECT_FALSE(bar->Visible());
  Grid->VertScrollBar()->SetVisible(true);
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(Grid->VertScrollBar()->VisibleMode(), sbAutoShowEh);
  // Detached, the bar works on its own again and the grid's bar comes back.
  Grid->VertScrollBar()->SetExtScrollBar(nullptr);
  H.RunUntilIdle();
  // The settings read the grid window's own bar again, not the bar that now goes its own way.
  bar->SetPageSize(0);
  bar->SetParams(0, 0, 3);
  SCROLLINFO own2, read;
  own2.fMask = read.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(Grid->Handle(), SB_VERT, own2));
  ASSERT_TRUE(Grid->VertScrollBar()->ReadScrollInfo(read));
  EXPECT_EQ(read.nMax, own2.nMax);
  EXPECT_EQ(read.nPos, own2.nPos);
  EXPECT_GT(read.nMax, 3);
  const int before = RecNo();
  const int pos = bar->Position();
  Click(down);
  EXPECT_EQ(RecNo(), before);
  EXPECT_GT(bar->Position(), pos);
  other->VertScrollBar()->SetExtScrollBar(bar);  // free now
  delete bar;  // the grid hears of it and lets go
  EXPECT_EQ(other->VertScrollBar()->ExtScrollBar(), nullptr);
}


// Scrolling moves the pixels of the rows that stay: what shows afterwards is exactly what a
// full repaint gives; a jump further than the window repaints everything.
TEST_F(GridWindowTest, ScrolledPixelsMatchAFullRepaint) {
  const int fit = Grid->VisibleDataRowCount();
  auto snapshot = [&] {
    std::vector<std::uint32_t> px;
    const TRect r = Grid->ClientRect();
    for (int y = r.Top; y < r.Bottom; y += 3)
      for (int x = r.Left; x < r.Right; x += 7) px.push_back(H.Pixel(Grid->ClientToScreen({x, y})));
    return px;
  };
  Key(VK_END, false, true);
  Key(VK_HOME, false, true);
  for (int i = 0; i < fit + 2; ++i) Key(VK_DOWN);  // scrolls two rows at the bottom
  EXPECT_EQ(IdOnRow(0), 4);
  const auto scrolled = snapshot();
  Grid->Invalidate();
  H.RunUntilIdle();
  EXPECT_EQ(snapshot(), scrolled);
  Key(VK_UP, false, true);
  Key(VK_UP);  // one row up at the top
  EXPECT_EQ(IdOnRow(0), 3);
  const auto up = snapshot();
  Grid->Invalidate();
  H.RunUntilIdle();
  EXPECT_EQ(snapshot(), up);
  // A jump beyond the window: the whole grid waits for painting.
  Grid->BeginLayoutLock();
  Trips->MoveBy(fit * 3);
  TRect update;
  ASSERT_TRUE(GetUpdateRect(Grid->Handle(), &update, false));
  EXPECT_EQ(update, Grid->ClientRect());
  Grid->EndLayoutLock();
  H.RunUntilIdle();
  // One row further: only a strip is painted, not the whole grid.
  Grid->BeginLayoutLock();
  Trips->MoveBy(1);
  ASSERT_TRUE(GetUpdateRect(Grid->Handle(), &update, false));
  EXPECT_LT(update.Bottom - update.Top, Grid->ClientHeight() / 2);
  Grid->EndLayoutLock();
  H.RunUntilIdle();
}


TEST_F(GridWindowTest, CanEditOrInsertFollowsTheAllowedOperations) {
  using Ops = TDBGridEhAllowedOperations;
  struct Case {
    Ops Allowed;
    bool Empty;
    bool Expected;
  } cases[] = {
      {Ops{aoUpdateEh}, false, true},
      {Ops{aoInsertEh, aoAppendEh}, false, false},
      {Ops{aoUpdateEh}, true, false},  // nothing to edit and no new record allowed
      {Ops{aoUpdateEh, aoAppendEh}, true, true},
  };
  for (const Case& c : cases) {
    Trips->SQL()->SetText(c.Empty ? "select * from trips where Id < 0" : "select * from trips order by Id");
    Trips->Open();
    Grid->SetAllowedOperations(c.Allowed);
    EXPECT_EQ(Grid->CanEditOrInsert(), c.Expected) << c.Empty;
  }
  // A record being inserted may be edited even where updating is not allowed.
  Trips->SQL()->SetText("select * from trips order by Id");
  Trips->Open();
  Grid->SetAllowedOperations(Ops{aoInsertEh});
  EXPECT_FALSE(Grid->CanEditOrInsert());
  Trips->Insert();
  EXPECT_TRUE(Grid->CanEditOrInsert());
  Trips->Cancel();
}


TEST_F(GridWindowTest, DraggingARowBorderInTheIndicatorSizesEveryRow) {
  Grid->SetRowSizingAllowed(true);
  const int before = Grid->DefaultRowHeight();
  const int buffer = Grid->DataLink()->BufferCount();
  const TRect row = Grid->CellRect(0, Grid->HeaderRows() + 1);
  // A border outside the indicator sizes nothing.
  const TRect cell = Grid->CellRect(Grid->DataToRawColumn(1), Grid->HeaderRows() + 1);
  H.Drag(Grid->ClientToScreen({cell.Left + 10, cell.Bottom}), Grid->ClientToScreen({cell.Left + 10, cell.Bottom + 12}), 3);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->DefaultRowHeight(), before);
  H.Drag(Grid->ClientToScreen({row.Left + 5, row.Bottom}), Grid->ClientToScreen({row.Left + 5, row.Bottom + 12}), 3);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->RowHeight(), before + 12);
  EXPECT_EQ(Grid->DefaultRowHeight(), before + 12);
  EXPECT_EQ(Grid->RowHeights(Grid->HeaderRows()), before + 12);  // every row, not only the one dragged
  EXPECT_LT(Grid->DataLink()->BufferCount(), buffer);  // fewer records fit
}

// A row border let go where it was changes no row; with footers the filler row under the
// records, which takes what height is left, is no data row that could set the height.
TEST_F(GridWindowTest, ARowBorderLetGoUnmovedLeavesTheRowHeightWithFooters) {
  Grid->SetFooterRowCount(1);
  Grid->SetRowSizingAllowed(true);
  Grid->SetHeight(Grid->Height() - 7);  // a filler row of another height than the records'
  H.RunUntilIdle();
  const int before = Grid->DefaultRowHeight();
  const int filler = Grid->RowCount() - Grid->FooterRowCount() - 1;
  ASSERT_NE(Grid->RowHeights(filler), before);
  const TRect row = Grid->CellRect(0, Grid->HeaderRows() + 1);
  const TPoint border = Grid->ClientToScreen({row.Left + 5, row.Bottom});
  H.Press(border);
  H.Release(border);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->DefaultRowHeight(), before);
  EXPECT_EQ(Grid->RowHeight(), 0);
  // A real drag still sizes every row.
  H.Drag(border, {border.X, border.Y + 6}, 3);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->DefaultRowHeight(), before + 6);
}

class GridSortTest : public GridWindowTest {
protected:
  GridSortTest() {
    Grid->ColumnDefValues()->Title()->SetTitleButton(true);
    Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxAutoSortMarking, dgxMultiSortMarking});
    // The host sorts the query by the marked columns.
    Grid->OnSortMarkingChanged = [this](TObject*) {
      ++Sorts;
      String sort;
      for (int i = 0; i < Grid->SortMarkedColumns()->Count(); ++i) {
        TColumnEh* c = Grid->SortMarkedColumns()->ColumnAt(i);
        if (!sort.empty()) sort += ", ";
        sort += c->FieldName() + (c->Title()->SortMarker() == smUpEh ? " DESC" : " ASC");
      }
      Trips->SetSort(sort);
    };
    H.RunUntilIdle();
  }
  TPoint Title(int DataCol) { return CellPoint(Grid->DataToRawColumn(DataCol), 0); }
  // Ctrl-clicks the titles while Editor has the focus, which it keeps; nothing sorts until
  // Ctrl is let go, then one sort.
  template <class TEditor>
  void CtrlClickTitlesAndLetGo(std::initializer_list<int> Columns, TEditor* Editor) {
    H.KeyDown(VK_CONTROL);
    for (int c : Columns) H.Click(Title(c));
    H.RunUntilIdle();
    ASSERT_TRUE(Editor->Focused());
    EXPECT_EQ(Sorts, 0);
    H.KeyUp(VK_CONTROL);
    H.RunUntilIdle();
    EXPECT_EQ(Sorts, 1);
  }
  int Sorts = 0;
};

TEST_F(GridSortTest, ClickingATitleSortsAndCyclesItsMarker) {
  TColumnEh* price = Grid->Columns()->ColumnAt(3);
  Click(Title(3));
  EXPECT_EQ(price->Title()->SortMarker(), smDownEh);
  EXPECT_EQ(Sorts, 1);
  Trips->First();
  EXPECT_EQ(Id(), kTrips);  // the cheapest trip first
  EXPECT_EQ(IdOnRow(0), kTrips);
  Click(Title(3));
  EXPECT_EQ(price->Title()->SortMarker(), smUpEh);
  Trips->First();
  EXPECT_EQ(Id(), 1);
  // Another title without Ctrl takes the others' markers away.
  Click(Title(1));
  EXPECT_EQ(price->Title()->SortMarker(), smNoneEh);
  EXPECT_EQ(Grid->SortMarkedColumns()->Count(), 1);
}

TEST_F(GridSortTest, CtrlClickedTitlesSortOnceWhenCtrlIsReleased) {
  H.KeyDown(VK_CONTROL);
  for (int c : {2, 3, 1}) H.Click(Title(c));
  H.RunUntilIdle();
  EXPECT_EQ(Sorts, 0);
  EXPECT_EQ(Grid->SortMarkedColumns()->Count(), 3);
  H.KeyUp(VK_CONTROL);
  H.RunUntilIdle();
  EXPECT_EQ(Sorts, 1);
  EXPECT_EQ(Trips->Sort(), "City ASC, Price ASC, Name ASC");
  Trips->First();
  EXPECT_EQ(Trips->FieldByName("City")->AsString(), "Beijing");
  EXPECT_EQ(Id(), 300);
}

// With the cell editor always shown the keys go to the editor: letting go of Ctrl there
// sorts by the titles Ctrl-clicked meanwhile, once, as it does in the grid.
TEST_F(GridSortTest, CtrlReleasedInTheCellEditorSortsOnce) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoAlwaysShowEditor});
  Grid->SelectDataColumn(1);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->EditorMode());
  ASSERT_TRUE(Grid->InplaceEditor()->Focused());
  CtrlClickTitlesAndLetGo({2, 3}, Grid->InplaceEditor());
  EXPECT_EQ(Trips->Sort(), "City ASC, Price ASC");
  // Ctrl pressed and let go again with nothing pending sorts nothing more.
  H.KeyDown(VK_CONTROL);
  H.KeyUp(VK_CONTROL);
  H.RunUntilIdle();
  EXPECT_EQ(Sorts, 1);
}

// While a filter cell is edited the keys go to its editor: letting go of Ctrl there sorts
// by the titles Ctrl-clicked meanwhile, once, and the filter stays in editing.
TEST_F(GridSortTest, CtrlReleasedInTheFilterEditorSortsOnce) {
  Grid->STFilter()->SetVisible(true);
  H.RunUntilIdle();
  Grid->StartFilterEdit(1);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->FilterEditing());
  ASSERT_TRUE(Grid->FilterEditor()->Focused());
  CtrlClickTitlesAndLetGo({3, 2}, Grid->FilterEditor());
  EXPECT_EQ(Trips->Sort(), "Price ASC, City ASC");
  EXPECT_TRUE(Grid->FilterEditing());
}

// When the focus leaves for another window the release of Ctrl goes there: titles
// Ctrl-clicked until then are sorted by at once, once, whether the keys were going to the
// grid or to its cell editor. A move from the grid into its own editor sorts nothing.
TEST_F(GridSortTest, CtrlClickedTitlesSortWhenTheFocusGoesToAnotherWindow) {
  TForm other(nullptr);
  other.SetBorderStyle(bsNone);
  other.SetPosition(poDesigned);
  other.SetBoundsRect(TRect{0, 430, 200, 460});
  auto* otherEdit = new TEdit(&other);
  otherEdit->SetParent(&other);
  other.Show();
  H.RunUntilIdle();
  enum TKeysGoTo { kGrid, kGridThenEditor, kAlwaysShownEditor };
  struct Case {
    TKeysGoTo Keys;
    std::vector<int> Titles;
    const char* Sort;
  };
  const Case cases[] = {{kGrid, {2, 3}, "City ASC, Price ASC"},
                        {kGridThenEditor, {3, 2}, "Price ASC, City ASC"},
                        {kAlwaysShownEditor, {3, 1}, "Price ASC, Name ASC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Keys));
    for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->ColumnAt(i)->Title()->SetSortMarker(smNoneEh);
    Sorts = 0;
    Grid->HideEditor();
    Grid->SetOptions(c.Keys == kAlwaysShownEditor ? Grid->Options() + TDataGridOptions{dgoAlwaysShowEditor}
                                                  : Grid->Options() - TDataGridOptions{dgoAlwaysShowEditor});
    Grid->SetFocus();
    H.RunUntilIdle();
    if (c.Keys == kAlwaysShownEditor) {
      Grid->SelectDataColumn(1);
      H.RunUntilIdle();
      ASSERT_TRUE(Grid->InplaceEditor() != nullptr && Grid->InplaceEditor()->Focused());
    } else {
      ASSERT_TRUE(Grid->Focused());
    }
    H.KeyDown(VK_CONTROL);
    for (int t : c.Titles) H.Click(Title(t));
    H.RunUntilIdle();
    if (c.Keys == kGridThenEditor) {
      Grid->ShowEditor();
      H.RunUntilIdle();
      ASSERT_TRUE(Grid->InplaceEditor()->Focused());
    }
    EXPECT_EQ(Sorts, 0);
    otherEdit->SetFocus();
    H.RunUntilIdle();
    ASSERT_TRUE(otherEdit->Focused());
    EXPECT_EQ(Sorts, 1);
    EXPECT_EQ(Trips->Sort(), c.Sort);
    H.KeyUp(VK_CONTROL);
    H.RunUntilIdle();
    EXPECT_EQ(Sorts, 1);
  }
}

TEST_F(GridSortTest, ADragFromATitleMovesTheColumnInsteadOfSorting) {
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  std::vector<std::pair<int, int>> moves;
  Grid->OnColumnMoved = [&](TObject*, int From, int To) { moves.emplace_back(From, To); };
  H.Drag(Title(1), Title(3), 6);
  H.RunUntilIdle();
  // The handler hears the columns' places among the columns, not the raw grid's.
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 3}}));
  EXPECT_EQ(Sorts, 0);
  EXPECT_EQ(name->Title()->SortMarker(), smNoneEh);
  EXPECT_EQ(name->Index(), 3);
  EXPECT_EQ(Grid->Columns()->ColumnAt(1)->FieldName(), "City");
}

// A title held down is let go when the mouse is taken away, by the window system or by the
// form (a menu opening): the release afterwards neither clicks the title button nor sorts.
// A pressed title's caption sinks one pixel to the right, two in a title of several lines
// (its rectangle moves down as far; a vertically centred caption follows by half).
TEST_F(GridSortTest, APressedTitleSinksByItsKind) {
  // The left-most and top-most dark pixels of the caption in the title cell.
  auto ink = [&] {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(3), 0);
    TPoint first{r.Right, r.Bottom};
    for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
      for (int x = r.Left + 2; x < r.Right - 2; ++x)
        if ((H.Pixel(Grid->ClientToScreen({x, y})) & 0x808080) == 0) {
          first.X = std::min(first.X, x);
          first.Y = std::min(first.Y, y);
        }
    return first;
  };
  for (int lines : {0, 2}) {
    SCOPED_TRACE(lines);
    Grid->SetTitleLines(lines);
    H.RunUntilIdle();
    const TPoint up = ink();
    H.Press(Title(3));
    H.RunUntilIdle();
    ASSERT_EQ(Grid->PressedTitle(), Grid->Columns()->ColumnAt(3));
    const TPoint down = ink();
    const int sink = lines == 0 ? 1 : 2;
    EXPECT_EQ(down.X - up.X, sink);
    EXPECT_GT(down.Y - up.Y + 1, 0);
    Grid->Perform(WM_CANCELMODE, 0, 0);
    H.Release(Title(3));
    H.RunUntilIdle();
  }
}

TEST_F(GridSortTest, ACancelledTitlePressNeitherClicksNorSorts) {
  int clicks = 0;
  Grid->OnTitleBtnClick = [&](TObject*, int, TColumnEh*) { ++clicks; };
  for (UINT cancel : {static_cast<UINT>(WM_CANCELMODE), static_cast<UINT>(CM_CANCELMODE)}) {
    SCOPED_TRACE(cancel == WM_CANCELMODE ? "WM_CANCELMODE" : "CM_CANCELMODE");
    H.Press(Title(3));
    H.RunUntilIdle();
    ASSERT_EQ(Grid->PressedTitle(), Grid->Columns()->ColumnAt(3));
    Grid->Perform(cancel, 0, 0);
    EXPECT_EQ(Grid->PressedTitle(), nullptr);
    EXPECT_NE(GetCapture(), Grid->Handle());
    H.Release(Title(3));
    H.RunUntilIdle();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Sorts, 0);
    EXPECT_EQ(Grid->Columns()->ColumnAt(3)->Title()->SortMarker(), smNoneEh);
  }
  Click(Title(3));  // a press that is not cancelled still sorts
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Sorts, 1);
}

TEST_F(GridWindowTest, DraggingATitleBorderSizesTheColumn) {
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  const int before = name->Width();
  const TRect title = Grid->CellRect(Grid->DataToRawColumn(1), 0);
  const TPoint border = Grid->ClientToScreen({title.Right, (title.Top + title.Bottom) / 2});
  H.Drag(border, {border.X + 40, border.Y}, 4);
  H.RunUntilIdle();
  EXPECT_EQ(name->Width(), before + 40);
  EXPECT_EQ(Grid->ColWidths(Grid->DataToRawColumn(1)), before + 40);
  EXPECT_TRUE(name->AssignedValues().Contains(cvWidth));
}

// At design time the columns made from the fields are made again at every layout: their
// borders show the arrow and size nothing. Columns of the designer's own are sized.
TEST_F(GridWindowTest, AtDesignTimeOnlyTheDesignersOwnColumnsAreSized) {
  Grid->IncludeState(csDesigning);
  auto border = [&] {
    const TRect title = Grid->CellRect(Grid->DataToRawColumn(1), 0);
    return Grid->ClientToScreen({title.Right, (title.Top + title.Bottom) / 2});
  };
  auto cursorAt = [&](TPoint P) {
    H.MoveTo(P);
    H.RunUntilIdle();
    SendMessage(Grid->Handle(), WM_SETCURSOR, static_cast<WPARAM>(Grid->Handle()), HTCLIENT);
    return GetCursor();
  };
  auto widths = [&] {
    std::vector<int> out;
    for (int i = 0; i < Grid->Columns()->Count(); ++i) out.push_back(Grid->Columns()->ColumnAt(i)->Width());
    std::sort(out.begin(), out.end());
    return out;
  };
  ASSERT_FALSE(Grid->Columns()->IsCustomized());
  const std::vector<int> before = widths();
  EXPECT_EQ(cursorAt(border()), LoadCursor(IDC_ARROW));
  H.Drag(border(), {border().X + 40, border().Y}, 4);
  H.RunUntilIdle();
  EXPECT_EQ(widths(), before);
  // The designer's own columns.
  for (const char* field : {"Id", "Name", "City"}) Grid->Columns()->Add()->SetFieldName(field);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->Columns()->IsCustomized());
  const int own = Grid->Columns()->ColumnAt(1)->Width();
  EXPECT_EQ(cursorAt(border()), LoadCursor(IDC_SIZEWE));
  const TPoint at = border();
  H.Drag(at, {at.X + 40, at.Y}, 4);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->Columns()->ColumnAt(1)->Width(), own + 40);
}

// Live sizing keeps a column at least a pixel wide however far left the border goes; a grid
// that fits its columns into the client width stops the border where every column to the
// right still has a pixel and its line.
TEST_F(GridWindowTest, LiveSizingKeepsEveryColumnShowing) {
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxLiveColumnResize});
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  auto border = [&] {
    const TRect title = Grid->CellRect(Grid->DataToRawColumn(1), 0);
    return Grid->ClientToScreen({title.Right, (title.Top + title.Bottom) / 2});
  };
  const TPoint from = border();
  H.Drag(from, {from.X - 400, from.Y}, 4);
  H.RunUntilIdle();
  EXPECT_EQ(name->Width(), 1);
  EXPECT_EQ(Grid->ColWidths(Grid->DataToRawColumn(1)), 1);

  name->SetWidth(80);
  Grid->SetAutoFitColWidths(true);
  H.RunUntilIdle();
  auto widths = [&] {
    std::vector<int> out;
    for (int raw = 0; raw < Grid->ColCount(); ++raw) out.push_back(Grid->ColWidths(raw));
    return out;
  };
  const TPoint fitted = border();
  const int right = Grid->ClientToScreen({Grid->ClientWidth(), 0}).X;
  H.Press(fitted);
  for (int x = fitted.X; x <= right; x += 10) H.MoveTo({x, fitted.Y});
  H.RunUntilIdle();
  // Past the stop, moving on changes nothing: the columns keep the widths they had there.
  const std::vector<int> stopped = widths();
  for (int x = right; x <= right + 60; x += 10) {
    H.MoveTo({x, fitted.Y});
    H.RunUntilIdle();
    EXPECT_EQ(widths(), stopped);
  }
  H.Release({right + 60, fitted.Y});
  H.RunUntilIdle();
  EXPECT_GE(Grid->ColWidths(Grid->DataToRawColumn(0)), 1);
  EXPECT_GE(Grid->ColWidths(Grid->DataToRawColumn(3)), 1);
}

// A frozen column's border is sized from a zone seven pixels wide centred on it, or from the
// line itself when the line is wider; the split cursor shows there. Scrolling columns keep
// the window's own sizing cursor.
TEST_F(GridWindowTest, AFrozenColumnsBorderZone) {
  Grid->SetFrozenCols(1);
  auto cursorAt = [&](TPoint P) {
    H.MoveTo(P);
    H.RunUntilIdle();
    SendMessage(Grid->Handle(), WM_SETCURSOR, static_cast<WPARAM>(Grid->Handle()), HTCLIENT);
    return GetCursor();
  };
  struct TCase {
    int LineWidth;
    int Offset;  // from the border, the right edge of the cell
    bool Zone;
  };
  const std::vector<TCase> cases = {
      {1, -4, false}, {1, -3, true}, {1, 0, true}, {1, 3, true}, {1, 4, false},
      {8, -1, false}, {8, 0, true},  {8, 7, true}, {8, 8, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.LineWidth) + " " + std::to_string(c.Offset));
    Grid->SetGridLineWidth(c.LineWidth);
    H.RunUntilIdle();
    ASSERT_EQ(Grid->FixedCols(), 2);
    const TRect title = Grid->CellRect(1, 0);
    const TPoint at = Grid->ClientToScreen({title.Right + c.Offset, (title.Top + title.Bottom) / 2});
    EXPECT_EQ(cursorAt(at) == Screen->Cursors(crHSplit), c.Zone);
    // Only the zone sizes the column.
    TColumnEh* id = Grid->Columns()->ColumnAt(0);
    const int before = id->Width();
    H.Drag(at, {at.X + 20, at.Y}, 4);
    H.RunUntilIdle();
    EXPECT_EQ(id->Width() != before, c.Zone);
    id->SetWidth(before);
  }
  Grid->SetGridLineWidth(1);
  H.RunUntilIdle();
  const TRect name = Grid->CellRect(2, 0);
  EXPECT_EQ(cursorAt(Grid->ClientToScreen({name.Right, (name.Top + name.Bottom) / 2})), LoadCursor(IDC_SIZEWE));
}

// Sizing that is not live: a dotted line follows the mouse over the whole grid while the
// column keeps its width; the width changes on release. Cancelling takes the line away
// and keeps the width. Live sizing changes the width as the mouse moves.
TEST_F(GridWindowTest, SizingThatIsNotLiveShowsALineUntilRelease) {
  ASSERT_FALSE(Grid->ExtendedOptions().Contains(dgxLiveColumnResize));
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  const int before = name->Width();
  const TRect title = Grid->CellRect(Grid->DataToRawColumn(1), 0);
  const TPoint border = Grid->ClientToScreen({title.Right, (title.Top + title.Bottom) / 2});
  const int lineX = title.Right + 30;
  auto column = [&](int X) {
    std::vector<std::uint32_t> px;
    for (int y = 0; y < Grid->ClientHeight(); ++y) px.push_back(H.Pixel(Grid->ClientToScreen({X, y})));
    return px;
  };
  auto changed = [](const std::vector<std::uint32_t>& A, const std::vector<std::uint32_t>& B) {
    int n = 0;
    for (std::size_t i = 0; i < A.size(); ++i) n += A[i] != B[i] ? 1 : 0;
    return n;
  };
  const auto plain = column(lineX), plainHalfway = column(title.Right + 15);
  H.Press(border);
  H.MoveTo({border.X + 15, border.Y});
  H.MoveTo({border.X + 30, border.Y});
  H.RunUntilIdle();
  EXPECT_EQ(name->Width(), before);
  const auto shown = column(lineX);
  // Dotted: about every other pixel down the grid is turned.
  EXPECT_GT(changed(plain, shown), Grid->ClientHeight() / 3);
  EXPECT_LT(changed(plain, shown), Grid->ClientHeight());
  EXPECT_EQ(changed(plainHalfway, column(title.Right + 15)), 0);  // the line moved on
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-sizing-line.png");
  H.Release({border.X + 30, border.Y});
  H.RunUntilIdle();
  EXPECT_EQ(name->Width(), before + 30);
  // Cancelled on the way: no line is left, and the width stays.
  const TRect title2 = Grid->CellRect(Grid->DataToRawColumn(1), 0);
  const TPoint border2 = Grid->ClientToScreen({title2.Right, (title2.Top + title2.Bottom) / 2});
  const auto plain2 = column(title2.Right - 20);
  H.Press(border2);
  H.MoveTo({border2.X - 20, border2.Y});
  H.RunUntilIdle();
  EXPECT_GT(changed(plain2, column(title2.Right - 20)), 0);
  SendMessage(Grid->Handle(), WM_CANCELMODE, 0, 0);
  H.Release({border2.X - 20, border2.Y});
  H.RunUntilIdle();
  EXPECT_EQ(changed(plain2, column(title2.Right - 20)), 0);
  EXPECT_EQ(name->Width(), before + 30);
  // Live: the width follows the mouse before the release.
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxLiveColumnResize});
  H.Press(border2);
  H.MoveTo({border2.X + 10, border2.Y});
  H.RunUntilIdle();
  EXPECT_EQ(name->Width(), before + 40);
  H.Release({border2.X + 10, border2.Y});
  H.RunUntilIdle();
  EXPECT_EQ(name->Width(), before + 40);
}

class GridRowSelectTest : public GridWindowTest {
protected:
  GridRowSelectTest() { Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect}); }
  TPoint Indicator(int DataRow) { return CellPoint(0, Grid->HeaderRows() + DataRow); }
};

TEST_F(GridRowSelectTest, CtrlAndShiftClicksOnTheIndicatorSelectRows) {
  Click(Indicator(1), false, true);
  Click(Indicator(4), false, true);
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionRows);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{2, 5}));
  Click(Indicator(7), true, false);  // Shift: the range from the last row clicked
  EXPECT_EQ(SelectedIds(), (std::vector<int>{2, 5, 6, 7, 8}));
  Click(Indicator(4), false, true);  // Ctrl again takes a row out
  EXPECT_EQ(SelectedIds(), (std::vector<int>{2, 6, 7, 8}));
  Click(DataCell(1, 9));  // a plain click drops the selection
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionNone);
  EXPECT_EQ(Id(), 10);
}

// Where rows are the only selection a click on a cell can make, a Shift+click on a cell
// selects the rows from the current record to the one clicked, as it does on the
// indicator, and the clicked record becomes the current one.
TEST_F(GridRowSelectTest, AShiftClickOnACellSelectsRowsWhereRectanglesAreNotAllowed) {
  Grid->SetAllowedSelections(TDBGridEhAllowedSelections{SelectionRows, SelectionColumns, SelectionAll});
  struct Case {
    const char* Where;
    std::function<TPoint(int DataRow)> At;
  };
  const Case cases[] = {{"cell", [&](int r) { return DataCell(1, r); }}, {"indicator", [&](int r) { return Indicator(r); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    Click(DataCell(1, 1));
    ASSERT_EQ(Id(), 2);
    // A plain click on a row selects that row alone.
    ASSERT_EQ(SelectedIds(), (std::vector<int>{2}));
    Click(c.At(4), true);
    EXPECT_EQ(Id(), 5);
    EXPECT_EQ(SelectedIds(), (std::vector<int>{2, 3, 4, 5}));
  }
}

TEST_F(GridRowSelectTest, ShiftWithArrowsSelectsRowsAndMovingBackUnselects) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoRowSelect});
  Key(VK_DOWN, true);
  Key(VK_DOWN, true);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Id(), 3);
  Key(VK_UP, true);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{1, 2}));
  Key(VK_DOWN);  // without Shift the selection goes
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionNone);
}

TEST_F(GridRowSelectTest, DraggingBelowTheRowsScrollsAndSelects) {
  const int fit = Grid->VisibleDataRowCount();
  H.Press(Indicator(fit - 2));
  H.RunUntilIdle();
  const TRect last = Grid->CellRect(0, Grid->HeaderRows() + fit - 1);
  // 12 pixels below the data area: two records every 20 ms.
  H.MoveTo(Grid->ClientToScreen({last.Left + 3, last.Bottom + 12}));
  H.RunUntilIdle();
  const int after = Id();
  H.Advance(5);
  H.RunUntilIdle();
  EXPECT_EQ(Id(), after);
  EXPECT_GE(after, fit);
  H.Advance(20);
  H.RunUntilIdle();
  EXPECT_EQ(Id(), after + 2);
  H.Release(Grid->ClientToScreen({last.Left + 3, last.Bottom + 12}));
  H.RunUntilIdle();
  H.Advance(100);
  H.RunUntilIdle();
  EXPECT_EQ(Id(), after + 2);  // the release stopped the scrolling
  std::vector<int> expected;
  for (int id = fit - 1; id <= after + 2; ++id) expected.push_back(id);
  EXPECT_EQ(SelectedIds(), expected);
}

// How far below the rows the mouse is sets the records each tick moves, one per 6 pixels:
// 30 pixels below, five a tick at the timer's quickest pace; 5 pixels below, none.
TEST_F(GridRowSelectTest, TheDistanceBelowTheRowsSetsTheRecordsEachTickMoves) {
  struct Case {
    int Below;
    int PerTick;
  };
  const Case cases[] = {{30, 5}, {5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Below);
    Trips->First();
    H.RunUntilIdle();
    const int fit = Grid->VisibleDataRowCount();
    H.Press(Indicator(fit - 2));
    H.RunUntilIdle();
    const TRect last = Grid->CellRect(0, Grid->HeaderRows() + fit - 1);
    const TPoint at = Grid->ClientToScreen({last.Left + 3, last.Bottom + c.Below});
    H.MoveTo(at);
    H.RunUntilIdle();
    const int after = Id();
    // The timer's quickest pace is 10 ms.
    for (int tick = 1; tick <= 3; ++tick) {
      H.Advance(10);
      H.RunUntilIdle();
      EXPECT_EQ(Id(), after + tick * c.PerTick) << "tick " << tick;
    }
    H.Release(at);
    H.RunUntilIdle();
  }
}

// The data area is the cells of the records right of the indicator and the frozen columns:
// not the title and filter rows above them, nor the filler and footer rows below. Its
// rectangle takes the line after each cell (mirrored in a right-to-left grid), and it is
// where a drag starts to scroll: the pixels below it set the records each tick moves.
TEST_F(GridRowSelectTest, TheDataAreaIsTheRecordCellsRightOfTheFixedColumns) {
  Grid->STFilter()->SetVisible(true);
  Grid->SetFooterRowCount(1);
  for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->ColumnAt(i)->SetWidth(80);
  H.RunUntilIdle();
  ASSERT_EQ(Grid->HeaderRows(), 2);
  ASSERT_EQ(Grid->GridLineWidth(), 1);
  struct Case {
    const char* Name;
    int Frozen;
    TBiDiMode Mode;
  } cases[] = {{"indicator only", 0, bdLeftToRight}, {"a frozen column", 1, bdLeftToRight},
               {"right to left", 1, bdRightToLeft}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetFrozenCols(c.Frozen);
    Grid->SetBiDiMode(c.Mode);
    H.RunUntilIdle();
    ASSERT_EQ(Grid->FixedCols(), 1 + c.Frozen);
    // The rows from the first under the filter row to the one above the filler row.
    const int filler = Grid->RowCount() - 2;
    const TGridRect cells = Grid->DataCellRange();
    EXPECT_EQ(cells, (TGridRect{1 + c.Frozen, 2, Grid->ColCount() - 1, filler - 1}));
    const TRect first = Grid->CellRect(cells.Left, cells.Top), last = Grid->CellRect(cells.Right, cells.Bottom);
    ASSERT_FALSE(IsRectEmpty(last));  // every column in sight
    const TRect area = Grid->DataRect();
    if (c.Mode == bdLeftToRight)
      EXPECT_EQ(area, (TRect{first.Left, first.Top, last.Right + 1, last.Bottom + 1}));
    else
      EXPECT_EQ(area, (TRect{last.Left - 1, first.Top, first.Right, last.Bottom + 1}));
    EXPECT_EQ(area.Bottom, Grid->CellRect(cells.Left, filler).Top);
    EXPECT_LE(Grid->CellRect(cells.Left, 1).Bottom, area.Top);  // the filter row
    const TRect frozenOrIndicator = Grid->CellRect(cells.Left - 1, cells.Top);
    if (c.Mode == bdLeftToRight) EXPECT_LE(frozenOrIndicator.Right, area.Left);
    else EXPECT_GE(frozenOrIndicator.Left, area.Right);
  }
  Grid->SetBiDiMode(bdLeftToRight);
  Grid->SetFrozenCols(0);
  H.RunUntilIdle();

  struct Drag {
    int Below;     // pixels under the data area
    int PerTick;   // records each tick moves
    int Interval;  // the timer's pace, ms
  } drags[] = {{4, 0, 125}, {11, 2, 20}, {29, 5, 10}};
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.Below);
    Trips->First();
    H.RunUntilIdle();
    H.Press(Indicator(Grid->VisibleDataRowCount() - 2));
    H.RunUntilIdle();
    const TRect area = Grid->DataRect();
    const TPoint at = Grid->ClientToScreen({area.Left + 3, area.Bottom + d.Below});
    H.MoveTo(at);
    H.RunUntilIdle();
    const int after = Id();
    for (int tick = 1; tick <= 2; ++tick) {
      H.Advance(d.Interval);
      H.RunUntilIdle();
      EXPECT_EQ(Id(), after + tick * d.PerTick) << "tick " << tick;
    }
    H.Release(at);
    H.RunUntilIdle();
  }

  // Without records the area has no height: it ends where the rows of records would begin.
  Trips->SetFilter("Id < 0");
  Trips->SetFiltered(true);
  H.RunUntilIdle();
  const TGridRect none = Grid->DataCellRange();
  EXPECT_EQ(none.Bottom, none.Top - 1);
  const TRect empty = Grid->DataRect();
  EXPECT_EQ(empty.Top, Grid->CellRect(none.Left, none.Top).Top);
  EXPECT_EQ(empty.Bottom, empty.Top);
}

// A rectangle of cells dragged past the grid's right edge takes in each column the timer
// scrolls to, also while the mouse stays where it is.
TEST_F(GridRowSelectTest, DraggingARectanglePastTheRightEdgeTakesInTheColumnsScrolledTo) {
  for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->ColumnAt(i)->SetWidth(150);
  Grid->SetBounds(0, 0, 300, 400);
  H.RunUntilIdle();
  ASSERT_LT(Grid->LeftCol() + Grid->VisibleColCount(), Grid->ColCount());
  H.Press(DataCell(0, 1));
  H.RunUntilIdle();
  const TPoint outside = Grid->ClientToScreen({Grid->ClientWidth() + 20, Grid->CellRect(1, Grid->HeaderRows() + 1).Top + 3});
  H.MoveTo(outside);
  H.RunUntilIdle();
  for (int tick = 0; tick < 6; ++tick) {
    H.Advance(200);
    H.RunUntilIdle();
  }
  ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionRectangle);
  const int last = Grid->Columns()->Count() - 1;
  EXPECT_EQ(Grid->SelectedIndex(), last);
  EXPECT_EQ(Grid->Selection()->Rect()->GetLeftCol(), 0);
  EXPECT_EQ(Grid->Selection()->Rect()->GetRightCol(), last);
  H.Release(outside);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->Selection()->Rect()->GetRightCol(), last);
}

// A rectangle of cells dragged out past the left of the cells: where the view is scrolled
// fully left every column is in sight, so the rectangle takes in the first column at once;
// where columns lie out of sight to the left, the timer scrolls back to them one a tick and
// the rectangle follows them.
TEST_F(GridRowSelectTest, DraggingARectangleOutLeftTakesInTheColumnsToTheFirst) {
  struct Case {
    const char* Name;
    int Width;         // of every column, in a grid 300 pixels wide
    int LeftDataCol;   // the first column in view before the press
    int PressDataCol;  // the column pressed (the rectangle's right edge)
    int LeftAtOnce;    // the rectangle's left column as the mouse leaves the cells
  } cases[] = {
      {"scrolled fully left", 60, 0, 3, 0},
      {"scrolled right", 150, 2, 2, 1},
  };
  Grid->SetBounds(0, 0, 300, 400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->Selection()->Clear();
    for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->ColumnAt(i)->SetWidth(c.Width);
    Grid->SetLeftCol(Grid->DataToRawColumn(c.LeftDataCol));
    H.RunUntilIdle();
    ASSERT_EQ(Grid->LeftCol(), Grid->DataToRawColumn(c.LeftDataCol));
    H.Press(DataCell(c.PressDataCol, 1));
    H.RunUntilIdle();
    // Over the indicator, in the row pressed: left of the cells only.
    const int y = Grid->CellRect(1, Grid->HeaderRows() + 1).Top + 3;
    const TPoint outside = Grid->ClientToScreen({2, y});
    H.MoveTo(outside);
    H.RunUntilIdle();
    TDBGridEhSelectionRect* r = Grid->Selection()->Rect();
    ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionRectangle);
    EXPECT_EQ(r->GetLeftCol(), c.LeftAtOnce);
    EXPECT_EQ(r->GetRightCol(), c.PressDataCol);
    for (int tick = 0; tick < 4; ++tick) {
      H.Advance(200);
      H.RunUntilIdle();
    }
    EXPECT_EQ(Grid->LeftCol(), Grid->FixedCols());
    EXPECT_EQ(r->GetLeftCol(), 0);
    H.Release(outside);
    H.RunUntilIdle();
    ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionRectangle);
    EXPECT_EQ(r->GetLeftCol(), 0);
    EXPECT_EQ(r->GetRightCol(), c.PressDataCol);
  }
}

// Where a press can make no block of cells, dragging over the cells moves the current cell
// with the mouse and selects nothing.
TEST_F(GridWindowTest, ADragWhereNoBlockMaySelectMovesTheCellAndSelectsNothing) {
  struct Case {
    const char* Name;
    bool Multi;
    TDBGridEhAllowedSelections Allowed;
  };
  const Case cases[] = {
      {"without multi-select", false, TDBGridEhAllowedSelections{SelectionRectangle, SelectionRows, SelectionColumns, SelectionAll}},
      {"columns only", true, TDBGridEhAllowedSelections{SelectionColumns}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetOptions(c.Multi ? Grid->Options() + TDataGridOptions{dgoMultiSelect}
                             : Grid->Options() - TDataGridOptions{dgoMultiSelect});
    Grid->SetAllowedSelections(c.Allowed);
    Click(DataCell(0, 1));
    ASSERT_EQ(Id(), 2);
    H.Press(DataCell(0, 1));
    H.RunUntilIdle();
    // Two moves: the second may not make a block from where the first went.
    H.MoveTo(DataCell(1, 2));
    H.RunUntilIdle();
    H.MoveTo(DataCell(2, 3));
    H.RunUntilIdle();
    H.Release(DataCell(2, 3));
    H.RunUntilIdle();
    EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionNone);
    EXPECT_EQ(Id(), 4);
    EXPECT_EQ(Grid->SelectedIndex(), 2);
  }
}

// A drag that scrolls by the timer stops when the mouse is taken away: the rows stop moving,
// the grid lets the mouse go, and a later release changes nothing.
TEST_F(GridRowSelectTest, ACancelStopsADragThatScrolls) {
  for (UINT cancel : {static_cast<UINT>(WM_CANCELMODE), static_cast<UINT>(CM_CANCELMODE)}) {
    SCOPED_TRACE(cancel == WM_CANCELMODE ? "WM_CANCELMODE" : "CM_CANCELMODE");
    Trips->First();
    H.RunUntilIdle();
    const int fit = Grid->VisibleDataRowCount();
    H.Press(Indicator(fit - 2));
    H.RunUntilIdle();
    const TRect last = Grid->CellRect(0, Grid->HeaderRows() + fit - 1);
    const TPoint below = Grid->ClientToScreen({last.Left + 3, last.Bottom + 12});
    H.MoveTo(below);
    H.RunUntilIdle();
    H.Advance(20);
    H.RunUntilIdle();
    const int scrolled = Id();
    ASSERT_GT(scrolled, fit);
    Grid->Perform(cancel, 0, 0);
    EXPECT_NE(GetCapture(), Grid->Handle());
    H.Advance(200);
    H.RunUntilIdle();
    EXPECT_EQ(Id(), scrolled);
    H.MoveTo({below.X, below.Y + 30});
    H.Release({below.X, below.Y + 30});
    H.RunUntilIdle();
    H.Advance(200);
    H.RunUntilIdle();
    EXPECT_EQ(Id(), scrolled);
  }
}

// A move that drops the selection ends the range being extended: the next Shift move starts
// a range at the record it leaves.
TEST_F(GridRowSelectTest, AShiftMoveAfterAPlainPageStartsAFreshRange) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoRowSelect});
  Key(VK_DOWN, true);
  Key(VK_DOWN, true);
  ASSERT_EQ(SelectedIds(), (std::vector<int>{1, 2, 3}));
  Key(VK_NEXT);
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionNone);
  const int from = Id();
  ASSERT_GT(from, 3);
  Key(VK_DOWN, true);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{from, from + 1}));
}

// A grid that drags itself when pressed (automatic dragging) and selects rows: a press on the
// selection drags it once the mouse moves, a click on it without a move acts on the
// selection, and presses elsewhere select as usual.
TEST_F(GridRowSelectTest, AutomaticDraggingDragsTheSelectionOnly) {
  int starts = 0, ends = 0;
  Grid->OnStartDrag = [&](TObject*, TDragObject*&) { ++starts; };
  Grid->OnEndDrag = [&](TObject*, TObject*, int, int) { ++ends; };
  Grid->SetDragMode(dmAutomatic);
  Click(Indicator(1), false, true);
  Click(Indicator(2), false, true);
  EXPECT_EQ(starts, 0);
  ASSERT_EQ(SelectedIds(), (std::vector<int>{2, 3}));
  // Pressed and moved: the selection is dragged, and stays as it was.
  const TPoint on = DataCell(1, 2);
  H.Press(on);
  H.RunUntilIdle();
  EXPECT_EQ(starts, 0);
  H.MoveTo({on.X, on.Y + 40});
  H.RunUntilIdle();
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(Grid->Dragging());
  H.Release({on.X, on.Y + 40});
  H.RunUntilIdle();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(Grid->Dragging());
  EXPECT_EQ(SelectedIds(), (std::vector<int>{2, 3}));
  EXPECT_EQ(Grid->DragMode(), dmAutomatic);
  // Clicked without a move: the click clears the selection, no drag.
  Click(DataCell(1, 1));
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionNone);
  EXPECT_EQ(Id(), 2);
  // With whole rows selected, Ctrl and a click take only that row out.
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoRowSelect});
  Click(Indicator(4), false, true);
  Click(Indicator(5), false, true);
  ASSERT_EQ(SelectedIds(), (std::vector<int>{5, 6}));
  Click(DataCell(1, 4), false, true);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{6}));
}

// Typing into a column that can be edited opens its editor; in a column that cannot, it
// searches.
TEST_F(GridWindowTest, TypedSearchFindsTheRecordAndForgetsAfterTheTimeout) {
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxIncSearch});
  Grid->SelectDataColumn(1);
  H.Type("t");
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->InIncSearch());
  ASSERT_TRUE(Grid->EditorMode());
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "t");
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  ASSERT_EQ(Trips->State(), dsBrowse);
  EXPECT_EQ(Trips->FieldByName("Name")->AsString(), "Trip 001");
  Grid->Columns()->ColumnAt(1)->SetReadOnly(true);
  H.Type("trip 12");
  H.RunUntilIdle();
  EXPECT_TRUE(Grid->InIncSearch());
  EXPECT_EQ(Grid->IncSearchText(), "trip 12");
  EXPECT_EQ(Id(), 120);
  H.Type("x");  // matches nothing: dropped, the record stays
  H.RunUntilIdle();
  EXPECT_EQ(Grid->IncSearchText(), "trip 12");
  EXPECT_EQ(Id(), 120);
  Key(VK_RETURN, false, true);  // the next match
  EXPECT_EQ(Id(), 121);
  Clipboard()->SetAsText("5");  // pasted text continues the search
  Key('V', false, true);
  EXPECT_EQ(Grid->IncSearchText(), "trip 125");
  EXPECT_EQ(Id(), 125);
  H.Advance(GridIncSearchTimeout + 1);
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->InIncSearch());
  EXPECT_EQ(Grid->IncSearchText(), "");
}

// Down in a filter cell leaves the filter row for the first record the grid shows, wherever
// it is scrolled to, in the column of the filter cell.
TEST_F(GridWindowTest, DownFromTheFilterRowGoesToTheFirstRecordShown) {
  Grid->STFilter()->SetVisible(true);
  H.RunUntilIdle();
  Key(VK_NEXT);
  Key(VK_NEXT);
  Key(VK_NEXT);
  const int top = IdOnRow(0);
  ASSERT_GT(top, 1);
  ASSERT_NE(Id(), top);
  for (const bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl);
    Grid->SelectDataColumn(2);
    Key(VK_UP, false, true);  // into the filter row
    ASSERT_TRUE(Grid->FilterEditing());
    Key(VK_TAB);  // on to the next filter cell
    Key(VK_DOWN, false, ctrl);
    EXPECT_FALSE(Grid->FilterEditing());
    EXPECT_EQ(Id(), top);
    EXPECT_EQ(IdOnRow(0), top);
    EXPECT_EQ(Grid->SelectedIndex(), 3);
    Key(VK_DOWN);
    Key(VK_DOWN);
  }
}

// An editor that is always shown stands aside while a search runs: nothing opens it again
// until the search ends, and then it comes back by itself.
TEST_F(GridWindowTest, AnAlwaysShownEditorStaysAwayDuringASearchAndComesBackAfterIt) {
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxIncSearch});
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoAlwaysShowEditor});
  Grid->SelectDataColumn(1);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->EditorMode());
  Key('F', false, true);  // a search without a timeout
  ASSERT_TRUE(Grid->InIncSearch());
  EXPECT_FALSE(Grid->EditorMode());
  // Showing the editor does nothing during the search.
  Grid->ShowEditor();
  H.RunUntilIdle();
  EXPECT_TRUE(Grid->InIncSearch());
  EXPECT_FALSE(Grid->EditorMode());
  Key(VK_ESCAPE);
  EXPECT_FALSE(Grid->InIncSearch());
  EXPECT_TRUE(Grid->EditorMode());

  // A search with a timeout (as typing starts one) ends after it, and the editor is back.
  Grid->IncrementalSearch("trip 12", GridIncSearchTimeout, 0);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->InIncSearch());
  EXPECT_EQ(Id(), 120);
  EXPECT_FALSE(Grid->EditorMode());
  H.Advance(GridIncSearchTimeout + 1);
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->InIncSearch());
  EXPECT_TRUE(Grid->EditorMode());
}

// The search's timer can be stopped and started again: stopped, the search outlasts its
// timeout; started, it ends a timeout later. A search without a timeout starts none.
TEST_F(GridWindowTest, TheSearchTimerStopsAndStartsAgain) {
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxIncSearch});
  Grid->SelectDataColumn(1);
  Grid->IncrementalSearch("trip 12", GridIncSearchTimeout, 0);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->InIncSearch());
  Grid->StopSearchTimer();
  H.Advance(GridIncSearchTimeout + 1);
  H.RunUntilIdle();
  EXPECT_TRUE(Grid->InIncSearch());
  EXPECT_EQ(Grid->IncSearchText(), "trip 12");
  Grid->StartSearchTimer();
  H.Advance(GridIncSearchTimeout - 100);
  H.RunUntilIdle();
  EXPECT_TRUE(Grid->InIncSearch());
  H.Advance(101);
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->InIncSearch());
  // Ctrl+F's search has no timeout: starting its timer leaves it running.
  Key('F', false, true);
  ASSERT_TRUE(Grid->InIncSearch());
  Grid->StartSearchTimer();
  H.Advance(GridIncSearchTimeout * 2);
  H.RunUntilIdle();
  EXPECT_TRUE(Grid->InIncSearch());
  Grid->StopIncrementalSearch();
}

// Ctrl+F typed inside an open cell editor reaches the grid: it starts a search, and with the
// find dialog on the same key a second one opens the dialog on the text selected in the cell.
TEST_F(GridWindowTest, TheSearchAndFindKeysWorkFromInsideTheCellEditor) {
  std::vector<String> opened;
  const TGridFindDialogProc keep = GridFindDialogHook;
  GridFindDialogHook = [&opened](TCustomDBGridEh*, const String& Text, const String&, TColumnsEhList*, bool) {
    opened.push_back(Text);
  };
  auto restore = ScopeExit([keep] { GridFindDialogHook = keep; });
  Grid->SelectDataColumn(1);
  struct Case {
    TDataGridOptionsEh Options;
    bool Searches;
    std::vector<String> Opened;
  };
  const Case cases[] = {
      {TDataGridOptionsEh{dgxIncSearch}, true, {}},
      {TDataGridOptionsEh{dgxFindDialog}, false, {"Trip 001"}},
      // The search hides the editor: the second Ctrl+F reaches the grid, which opens the
      // dialog on no text.
      {TDataGridOptionsEh{dgxIncSearch, dgxFindDialog}, true, {""}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    opened.clear();
    Grid->SetExtendedOptions(Grid->ExtendedOptions() - TDataGridOptionsEh{dgxIncSearch, dgxFindDialog} + c.Options);
    Key(VK_F2);
    ASSERT_TRUE(Grid->EditorMode());
    Grid->InplaceEditor()->SelectAll();
    Key('F', false, true);
    EXPECT_EQ(Grid->InIncSearch(), c.Searches);
    EXPECT_EQ(Grid->EditorMode(), !c.Searches);
    if (c.Searches && !c.Opened.empty()) {
      Key('F', false, true);
      EXPECT_FALSE(Grid->InIncSearch());
    }
    EXPECT_EQ(opened, c.Opened);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    ASSERT_FALSE(Grid->InIncSearch());
    ASSERT_EQ(Trips->State(), dsBrowse);
  }
}

class GridFindTest : public GridWindowTest {
protected:
  TDBGridEhFindDlg* Open(const String& Text) {
    ShowGridFindDialog(Grid, Text, String(), nullptr, false);
    H.RunUntilIdle();
    return GridFindDialog();
  }
  void FindNext() {
    TDBGridEhFindDlg* d = GridFindDialog();
    H.Click(d->bFind->ClientToScreen({10, 10}));
    H.RunUntilIdle();
  }
  ~GridFindTest() override { FreeGridFindDialog(); }
};

TEST_F(GridFindTest, FindNextStepsThroughEveryMatchingCell) {
  TDBGridEhFindDlg* d = Open("trip 05");
  EXPECT_TRUE(d->Visible());
  // It starts on the grid's current column; the last entry searches them all.
  EXPECT_EQ(d->cbFindIn->Text(), "Id");
  EXPECT_EQ(d->FindColumns()->Count(), 1);
  ASSERT_EQ(d->cbFindIn->Items()->Strings(d->cbFindIn->Items()->Count() - 1), "<All>");
  d->cbFindIn->SetItemIndex(d->cbFindIn->Items()->Count() - 1);
  d->RebuildFindColumns();
  EXPECT_EQ(d->FindColumns()->Count(), 4);
  d->cbMatchinType->SetItemIndex(2);  // from the beginning of the field
  FindNext();
  EXPECT_EQ(Id(), 50);
  EXPECT_EQ(Grid->SelectedIndex(), 1);
  FindNext();
  EXPECT_EQ(Id(), 51);
  // Ctrl held: the other way.
  H.KeyDown(VK_CONTROL);
  FindNext();
  H.KeyUp(VK_CONTROL);
  H.RunUntilIdle();
  EXPECT_EQ(Id(), 50);
}

// Enter and Esc belong to the history list while it is dropped down: they close the list
// and neither search nor close the dialog. Without the list, Enter finds the next match
// and Esc closes the dialog that stays on top.
TEST_F(GridFindTest, EnterAndEscapeGoToADroppedDownHistoryList) {
  TDBGridEhFindDlg* d = Open("trip 05");
  d->cbFindIn->SetItemIndex(d->cbFindIn->Items()->Count() - 1);
  d->RebuildFindColumns();
  d->cbMatchinType->SetItemIndex(2);
  d->cbText->Items()->Add("trip 05");
  d->cbText->SetFocus();
  H.RunUntilIdle();
  const int before = Id();
  TScriptedDialogService dialogs;  // a search that finds nothing would ask here
  for (Word k : {VK_RETURN, VK_ESCAPE}) {
    d->cbText->DropDown();
    H.RunUntilIdle();
    ASSERT_TRUE(d->cbText->ListVisible()) << k;
    H.Key(k);
    H.RunUntilIdle();
    EXPECT_FALSE(d->cbText->ListVisible()) << k;
    EXPECT_TRUE(d->Visible()) << k;
    EXPECT_EQ(Id(), before) << k;
  }
  EXPECT_TRUE(dialogs.Calls().empty());
  d->cbText->SetText("trip 05");
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Id(), 50);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(d->Visible());
}

// Text typed into the box and searched for with Enter is no pending change any more: the
// next Esc closes the dialog rather than going to the box.
TEST_F(GridFindTest, EscapeAfterSearchingTypedTextClosesTheDialog) {
  TDBGridEhFindDlg* d = Open("");
  d->cbFindIn->SetItemIndex(d->cbFindIn->Items()->Count() - 1);
  d->RebuildFindColumns();
  d->cbMatchinType->SetItemIndex(2);
  d->cbText->SetFocus();
  H.RunUntilIdle();
  H.Type("trip 05");
  H.RunUntilIdle();
  ASSERT_EQ(d->cbText->Text(), "trip 05");
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Id(), 50);
  EXPECT_FALSE(d->cbText->Modified());
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(d->Visible());
  EXPECT_EQ(d->cbText->Text(), "trip 05");
}

// "Match Format" compares the text the cell shows; without it the field's own text.
TEST_F(GridFindTest, MatchFormatChoosesBetweenTheShownAndTheFieldText) {
  static_cast<TNumericField*>(Trips->FieldByName("Price"))->SetDisplayFormat("#,##0.00");
  for (const bool useFormat : {true, false}) {
    for (const char* text : {"9993", "9,993.00"}) {
      TScriptedDialogService dialogs;
      const bool expectFound = useFormat == (String(text) == "9,993.00");
      if (!expectFound) dialogs.Answer(mrOk);
      Trips->Last();
      TDBGridEhFindDlg* d = Open(text);
      d->cbMatchinType->SetItemIndex(1);  // whole field
      d->cbUseFormat->SetChecked(useFormat);
      d->cbFindIn->SetItemIndex(3);  // Price
      d->RebuildFindColumns();
      FindNext();
      EXPECT_EQ(Id(), expectFound ? 1 : 300) << text << " format " << useFormat;
      EXPECT_EQ(dialogs.Calls().size(), expectFound ? 0u : 1u) << text << " format " << useFormat;
      d->cbUseFormat->SetChecked(true);
    }
  }
}

TEST_F(GridFindTest, MatchKindsAndCase) {
  struct Case {
    const char* Text;
    int Match;
    bool CharCase;
    int Id;  // 0: not found
  } cases[] = {
      {"guilin", 1, false, 1},  // whole field, any case
      {"guilin", 1, true, 0},   // whole field, exact case
      {"ilin", 0, false, 1},    // any part
      {"ilin", 2, false, 0},    // from the beginning
      {"xi'AN", 1, false, 2},
  };
  for (const Case& c : cases) {
    TScriptedDialogService dialogs;
    if (c.Id == 0) dialogs.Answer(mrOk);
    Trips->First();
    TDBGridEhFindDlg* d = Open(c.Text);
    d->cbMatchinType->SetItemIndex(c.Match);
    d->cbCharCase->SetChecked(c.CharCase);
    d->cbFindIn->SetItemIndex(2);  // City
    d->RebuildFindColumns();
    FindNext();
    if (c.Id == 0) {
      ASSERT_EQ(dialogs.Calls().size(), 1u) << c.Text;
      EXPECT_EQ(dialogs.Calls()[0].Text, String("String \"") + c.Text + "\" not found.");
      EXPECT_EQ(Id(), 1) << "the grid stays where it was";
    } else {
      EXPECT_TRUE(dialogs.Calls().empty()) << c.Text;
      EXPECT_EQ(Id(), c.Id) << c.Text;
      EXPECT_EQ(Grid->SelectedIndex(), 2);
    }
    d->cbCharCase->SetChecked(false);
  }
}

TEST_F(GridFindTest, FindKeyOpensTheDialogWithTheCurrentColumn) {
  Grid->SelectDataColumn(2);
  H.Then([this] {
    // The dialog is modal: it is up now, bound to the grid and on the current column.
    TDBGridEhFindDlg* d = GridFindDialog();
    EXPECT_EQ(d->Grid, Grid);
    EXPECT_EQ(d->cbFindIn->Text(), "City");
    d->SetModalResult(mrCancel);
  });
  Key('F', false, true);
  EXPECT_FALSE(GridFindDialog()->Visible());
  FreeGridFindDialog();
}

// The dialog's lists are the suite's combo boxes: lists of 17 rows the user may size, and
// "Find in" chooses only among its entries, the columns and "<All>"; its options are the
// suite's check boxes.
TEST_F(GridFindTest, TheDialogsListsAreSizableAndFindInHoldsOnlyItsEntries) {
  H.Then([this] {
    TDBGridEhFindDlg* d = GridFindDialog();
    for (TDBComboBoxEh* c : {d->cbText, d->cbFindIn, d->cbMatchinType, d->cbFindDirection}) {
      EXPECT_EQ(c->DropDownBox()->Rows(), 17);
      EXPECT_TRUE(c->DropDownBox()->Sizable());
    }
    TStrings* entries = d->cbFindIn->Items();
    ASSERT_EQ(entries->Count(), Grid->VisibleColumns()->Count() + 1);
    EXPECT_EQ(entries->Strings(entries->Count() - 1), "<All>");
    EXPECT_EQ(d->cbFindIn->KeyItems()->Text(), entries->Text());
    EXPECT_FALSE(d->cbCharCase->Checked());
    EXPECT_TRUE(d->cbUseFormat->Checked());
    // The two options are the suite's check boxes, which the user ticks without a field.
    for (TObject* box : {static_cast<TObject*>(d->cbCharCase), static_cast<TObject*>(d->cbUseFormat)}) {
      auto* check = dynamic_cast<TDBCheckBoxEh*>(box);
      ASSERT_NE(check, nullptr);
      const bool was = check->Checked();
      check->Toggle();
      EXPECT_NE(check->Checked(), was);
      check->Toggle();
      EXPECT_EQ(check->Checked(), was);
    }
    if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-find-dialog.png");
    d->SetModalResult(mrCancel);
  });
  Key('F', false, true);
  FreeGridFindDialog();
}

class GridClipboardTest : public GridRowSelectTest {};

TEST_F(GridClipboardTest, CopyPutsTheSelectedRowsInEveryFormat) {
  Grid->SetEditActions(TEditActionsEh{eaCopyEh, eaSelectAllEh, eaDeleteEh});
  Click(Indicator(1), false, true);
  Click(Indicator(3), false, true);
  Key('C', false, true);
  TClipboard* c = Clipboard();
  const String text = c->AsText();
  EXPECT_NE(text.find("Trip 002"), String::npos);
  EXPECT_NE(text.find("Trip 004"), String::npos);
  EXPECT_EQ(text.find("Trip 003"), String::npos);
  for (UINT f : {GridClipboardFormatCsv(), GridClipboardFormatRtf()}) {
    ASSERT_TRUE(c->HasFormat(f)) << f;
    const String data = c->AsFormat(f);
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.back(), '\0');
    EXPECT_EQ(data.find('\0'), data.size() - 1);
  }
  EXPECT_NE(c->AsFormat(GridClipboardFormatCsv()).find("Trip 004"), String::npos);
  EXPECT_TRUE(c->HasFormat(GridClipboardFormatInterchange()));
  // Text copied afterwards by someone else takes the grid's formats with it.
  c->SetAsText("other");
  EXPECT_FALSE(c->HasFormat(GridClipboardFormatCsv()));
}

TEST_F(GridClipboardTest, PastedTextEndsAtItsZeroByte) {
  Click(DataCell(1, 0));
  Clipboard()->SetAsText(String("Pasted\0Junk", 11));
  GridPasteFromClipboard(Grid, false);
  H.RunUntilIdle();
  Trips->First();
  EXPECT_EQ(Trips->FieldByName("Name")->AsString(), "Pasted");
}

TEST_F(GridClipboardTest, DeletingRowsAsksAndDeletingTheWholeGridDoesNot) {
  Click(Indicator(0), false, true);
  Click(Indicator(1), false, true);
  {
    TScriptedDialogService dialogs;
    dialogs.Answer(mrCancel);
    GridDeleteSelection(Grid, false);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Text, "Delete all selected records?");
    EXPECT_EQ(Trips->RecordCount(), kTrips);
    dialogs.Answer(mrOk);
    GridDeleteSelection(Grid, false);
    EXPECT_EQ(Trips->RecordCount(), kTrips - 2);
    EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionNone);
  }
  {
    TScriptedDialogService dialogs;  // any question would fail here
    GridDeleteSelection(Grid, true);
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_TRUE(Trips->IsEmpty());
  }
  H.RunUntilIdle();
  EXPECT_EQ(Grid->RowCount(), Grid->HeaderRows() + 1);
}

TEST_F(GridClipboardTest, ClearingARectangleKeepsTheRecordsAndThePosition) {
  Grid->SetOptions(Grid->Options() - TDataGridOptions{dgoConfirmDelete});
  Click(DataCell(2, 1));
  Click(DataCell(3, 2), true);
  ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionRectangle);
  Scroll(SB_THUMBPOSITION, 100);
  GridDeleteSelection(Grid, false);
  EXPECT_EQ(Id(), 100);
  EXPECT_EQ(Trips->RecordCount(), kTrips);
  for (int id : {2, 3}) {
    ASSERT_TRUE(Trips->Locate("Id", Variant(id), {}));
    EXPECT_TRUE(Trips->FieldByName("City")->IsNull()) << id;
    EXPECT_TRUE(Trips->FieldByName("Price")->IsNull()) << id;
    EXPECT_FALSE(Trips->FieldByName("Name")->IsNull()) << id;
  }
  ASSERT_TRUE(Trips->Locate("Id", Variant(4), {}));
  EXPECT_FALSE(Trips->FieldByName("City")->IsNull());
}

// Clearing a block of cells asks first (Cancel keeps the values); whole columns are
// cleared without a question.
TEST_F(GridClipboardTest, ClearingCellsAsksAndClearingColumnsDoesNot) {
  ASSERT_TRUE(Grid->Options().Contains(dgoConfirmDelete));
  Click(DataCell(2, 1));
  Click(DataCell(3, 2), true);
  ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionRectangle);
  {
    TScriptedDialogService dialogs;
    dialogs.Answer(mrCancel);
    GridDeleteSelection(Grid, false);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Text, "Clear selected cells?");
  }
  ASSERT_TRUE(Trips->Locate("Id", Variant(2), {}));
  EXPECT_FALSE(Trips->FieldByName("City")->IsNull());
  TColumnEh* city = Grid->Columns()->ColumnAt(2);
  ASSERT_EQ(city->FieldName(), "City");
  Grid->Selection()->Columns()->SelectColumn(city, false);
  ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionColumns);
  {
    TScriptedDialogService dialogs;  // any question would fail here
    GridDeleteSelection(Grid, false);
    EXPECT_TRUE(dialogs.Calls().empty());
  }
  EXPECT_EQ(Trips->RecordCount(), kTrips);
  for (int id : {1, kTrips}) {
    ASSERT_TRUE(Trips->Locate("Id", Variant(id), {}));
    EXPECT_TRUE(Trips->FieldByName("City")->IsNull()) << id;
    EXPECT_FALSE(Trips->FieldByName("Name")->IsNull()) << id;
  }
}

// A cell that cannot be cleared stops the clearing with its error, and the grid goes back
// to the record it was on.
TEST_F(GridClipboardTest, AFailedClearingReturnsToTheRecordItWasOn) {
  Grid->SetOptions(Grid->Options() - TDataGridOptions{dgoConfirmDelete});
  Click(DataCell(2, 1));
  Click(DataCell(3, 4), true);
  ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionRectangle);
  Scroll(SB_THUMBPOSITION, 100);
  ASSERT_EQ(Id(), 100);
  Trips->BeforePost = [](TDataSet* D) {
    if (D->FieldByName("Id")->AsInteger() == 4) throw EDatabaseError("不能清空第 4 条");
  };
  EXPECT_THROW(GridDeleteSelection(Grid, false), EDatabaseError);
  Trips->BeforePost = nullptr;
  EXPECT_EQ(Trips->State(), dsBrowse);
  EXPECT_EQ(Id(), 100);
  ASSERT_TRUE(Trips->Locate("Id", Variant(3), {}));
  EXPECT_TRUE(Trips->FieldByName("City")->IsNull());
  ASSERT_TRUE(Trips->Locate("Id", Variant(4), {}));
  EXPECT_FALSE(Trips->FieldByName("City")->IsNull());
}

// Removing records or clearing a block of cells asks first, one record in its own words;
// whole columns and the whole grid go without a question. Cancel leaves everything as it was.
TEST_F(GridClipboardTest, WhichShapesAskBeforeDeleting) {
  TColumnEh* city = Grid->Columns()->ColumnAt(2);
  ASSERT_EQ(city->FieldName(), "City");
  struct Case {
    const char* Shape;
    std::function<void()> Select;
    const char* Question;  // nullptr: the delete goes ahead unasked
  } cases[] = {
      {"one row", [&] { Click(Indicator(1), false, true); }, "Delete record?"},
      {"rectangle",
       [&] {
         Click(DataCell(2, 1));
         Click(DataCell(3, 2), true);
       },
       "Clear selected cells?"},
      {"columns", [&] { Grid->Selection()->Columns()->SelectColumn(city, false); }, nullptr},
      {"all", [&] { Grid->Selection()->SelectWhole(); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Shape);
    Grid->Selection()->Clear();
    c.Select();
    ASSERT_NE(Grid->Selection()->SelectionType(), SelectionNone);
    TScriptedDialogService dialogs;  // a question without a scripted answer fails
    if (c.Question != nullptr) dialogs.Answer(mrCancel);
    GridDeleteSelection(Grid, false);
    if (c.Question == nullptr) {
      EXPECT_TRUE(dialogs.Calls().empty());
      continue;
    }
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Text, c.Question);
    EXPECT_EQ(Trips->RecordCount(), kTrips);
    ASSERT_TRUE(Trips->Locate("Id", Variant(2), {}));
    EXPECT_FALSE(Trips->FieldByName("City")->IsNull());
  }
  // The two unasked shapes did their work.
  EXPECT_TRUE(Trips->IsEmpty());
}

// A grid that is not to confirm deletes asks for no shape at all.
TEST_F(GridClipboardTest, WithoutConfirmDeleteNoShapeAsks) {
  Grid->SetOptions(Grid->Options() - TDataGridOptions{dgoConfirmDelete});
  TColumnEh* price = Grid->Columns()->ColumnAt(3);
  ASSERT_EQ(price->FieldName(), "Price");
  struct Case {
    const char* Shape;
    std::function<void()> Select;
    std::function<void()> Check;
  } cases[] = {
      {"rows",
       [&] {
         Click(Indicator(0), false, true);
         Click(Indicator(1), false, true);
       },
       [&] { EXPECT_EQ(Trips->RecordCount(), kTrips - 2); }},
      {"rectangle",
       [&] {
         Click(DataCell(2, 1));
         Click(DataCell(2, 2), true);
       },
       [&] {
         Trips->First();
         Trips->Next();
         EXPECT_TRUE(Trips->FieldByName("City")->IsNull());
       }},
      {"columns", [&] { Grid->Selection()->Columns()->SelectColumn(price, false); },
       [&] {
         for (Trips->First(); !Trips->Eof(); Trips->Next()) EXPECT_TRUE(Trips->FieldByName("Price")->IsNull());
       }},
      {"all", [&] { Grid->Selection()->SelectWhole(); }, [&] { EXPECT_TRUE(Trips->IsEmpty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Shape);
    Grid->Selection()->Clear();
    c.Select();
    ASSERT_NE(Grid->Selection()->SelectionType(), SelectionNone);
    TScriptedDialogService dialogs;
    GridDeleteSelection(Grid, false);
    EXPECT_TRUE(dialogs.Calls().empty());
    c.Check();
  }
}

TEST_F(GridSortTest, PaintsTheWindowSortMarkersAndSelection) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect});
  Click(Title(3));
  Scroll(SB_THUMBPOSITION, 40);
  H.KeyDown(VK_CONTROL);
  H.Click(CellPoint(0, Grid->HeaderRows() + 2));
  H.Click(CellPoint(0, Grid->HeaderRows() + 4));
  H.KeyUp(VK_CONTROL);
  H.RunUntilIdle();
  H.SaveScreen(TempFile("window.png").string());
  if (const char* keep = std::getenv("EH_GRID_WINDOW_PNG")) H.SaveScreen(keep);
  // Every title keeps the face colour (a framed cell before it must not leak its edge
  // colours into the next fill).
  for (int c = 1; c <= 3; ++c) {
    const TRect t = Grid->CellRect(c, 0);
    EXPECT_EQ(H.Pixel(Grid->ClientToScreen({t.Left + 3, t.Top + 3})), static_cast<std::uint32_t>(ColorToRGB(clBtnFace))) << c;
  }
  // A selected row's indicator is dark; the current data cell is highlighted.
  const TRect ind = Grid->CellRect(0, Grid->HeaderRows() + 2);
  EXPECT_EQ(H.Pixel(Grid->ClientToScreen({ind.Left + 2, ind.Top + 3})), 0x404040u);
  const TRect cur = Grid->CellRect(Grid->Col(), Grid->Row());
  EXPECT_EQ(H.Pixel(Grid->ClientToScreen({cur.Right - 3, (cur.Top + cur.Bottom) / 2})),
            static_cast<std::uint32_t>(ColorToRGB(clHighlight)));
}

TEST_F(GridRowSelectTest, PressesAtTheFootOfTitlesSelectColumns) {
  auto foot = [&](int DataCol) {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(DataCol), 0);
    return Grid->ClientToScreen({(r.Left + r.Right) / 2, r.Bottom - 2});
  };
  auto selected = [&] {
    std::vector<int> out;
    for (int i = 0; i < Grid->Selection()->Columns()->Count(); ++i)
      out.push_back(Grid->Selection()->Columns()->ColumnAt(i)->Index());
    return out;
  };
  Click(foot(1));
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionColumns);
  EXPECT_EQ(selected(), (std::vector<int>{1}));
  Click(foot(3), true);
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
  Click(foot(2), false, true);
  EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
  // The upper part of a title is no column selection.
  Click(CellPoint(Grid->DataToRawColumn(0), 0));
  EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
}


// Dragging a column selection past the grid's edge scrolls a column per tick, the faster the
// further out the mouse is, and the selection follows; the release ends it.
TEST_F(GridRowSelectTest, DraggingAColumnSelectionPastTheEdgeScrolls) {
  for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->ColumnAt(i)->SetWidth(250);
  H.RunUntilIdle();
  auto foot = [&](int RawCol) {
    const TRect r = Grid->CellRect(RawCol, 0);
    return Grid->ClientToScreen({(r.Left + r.Right) / 2, r.Bottom - 2});
  };
  auto selected = [&] {
    std::vector<int> out;
    for (int i = 0; i < Grid->Selection()->Columns()->Count(); ++i)
      out.push_back(Grid->Selection()->Columns()->ColumnAt(i)->Index());
    std::sort(out.begin(), out.end());
    return out;
  };
  ASSERT_EQ(Grid->LeftCol(), 1);
  ASSERT_EQ(Grid->VisibleColCount(), 2);  // the columns of data 0 and 1, then part of 2
  H.Press(foot(1));
  H.RunUntilIdle();
  EXPECT_EQ(selected(), (std::vector<int>{0}));
  // 10 pixels right of the data area: a tick at once, then one every 100 ms.
  const TRect title = Grid->CellRect(1, 0);
  const TPoint out = Grid->ClientToScreen({Grid->ClientWidth() + 10, title.Bottom - 2});
  H.MoveTo(out);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->LeftCol(), 2);
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2}));  // up to the last column shown
  H.Advance(90);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->LeftCol(), 2);
  H.Advance(10);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->LeftCol(), 3);
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3}));
  // Back over the titles the selection follows the mouse and nothing scrolls.
  H.MoveTo(foot(3));
  H.RunUntilIdle();
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2}));
  H.Advance(300);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->LeftCol(), 3);
  // Left of the data area, over the indicator: back a column per tick.
  H.MoveTo(Grid->ClientToScreen({2, title.Bottom - 2}));
  H.RunUntilIdle();
  EXPECT_EQ(Grid->LeftCol(), 2);
  EXPECT_EQ(selected(), (std::vector<int>{0}));
  H.Release(Grid->ClientToScreen({2, title.Bottom - 2}));
  H.RunUntilIdle();
  H.Advance(1000);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->LeftCol(), 2);
  EXPECT_EQ(selected(), (std::vector<int>{0}));
}

TEST_F(GridSortTest, ARightClickOnATitleActsAsALeftOne) {
  H.Click(Title(3), mbRight);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->Columns()->ColumnAt(3)->Title()->SortMarker(), smDownEh);
  EXPECT_EQ(Sorts, 1);
}

// A right press on a title holds the mouse: let go outside the grid it still ends there, and
// neither a title button nor a column move is left going.
TEST_F(GridSortTest, ARightPressOnATitleEndsWhereverItIsLetGo) {
  const TPoint outside = Form->ClientToScreen({Form->ClientWidth() - 5, Form->ClientHeight() - 5});
  for (bool buttons : {true, false}) {
    SCOPED_TRACE(buttons ? "title buttons" : "plain titles");
    for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->ColumnAt(i)->Title()->SetTitleButton(buttons);
    H.Press(Title(3), mbRight);
    H.RunUntilIdle();
    EXPECT_EQ(GetCapture(), Grid->Handle());
    H.MoveTo(outside);
    H.Release(outside, mbRight);
    H.RunUntilIdle();
    EXPECT_NE(GetCapture(), Grid->Handle());
    H.MoveTo(Title(1));
    H.RunUntilIdle();
    EXPECT_FALSE(Grid->ArrangingColumns());
    EXPECT_EQ(Grid->PressedTitle(), nullptr);
    EXPECT_EQ(Sorts, 0);
    EXPECT_EQ(Grid->Columns()->ColumnAt(3)->FieldName(), "Price");
  }
}

TEST_F(GridWindowTest, DoubleClickOnACellAndDeletingWithConfirmation) {
  int doubles = 0;
  Grid->OnDblClick = [&](TObject*) { ++doubles; };
  H.DoubleClick(DataCell(1, 2));
  H.RunUntilIdle();
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(Id(), 3);
  Grid->SetEditActions(TEditActionsEh{eaDeleteEh});
  TScriptedDialogService dialogs;
  dialogs.Answer(mrCancel);
  Key(VK_DELETE, false, true);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].Text, "Delete record?");
  EXPECT_EQ(Trips->RecordCount(), kTrips);
  dialogs.Answer(mrOk);
  Key(VK_DELETE, false, true);
  EXPECT_EQ(Trips->RecordCount(), kTrips - 1);
  EXPECT_FALSE(Trips->Locate("Id", Variant(3), {}));
  // Without the delete action one selected row is what goes, not the current record.
  Grid->SetEditActions(TEditActionsEh{});
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect});
  ASSERT_TRUE(Trips->Locate("Id", Variant(5), {}));
  Grid->Selection()->Rows()->SelectCurrentRow(true);
  ASSERT_TRUE(Trips->Locate("Id", Variant(7), {}));
  ASSERT_EQ(Grid->Selection()->SelectionType(), SelectionRows);
  dialogs.Answer(mrOk);
  Key(VK_DELETE, false, true);
  ASSERT_EQ(dialogs.Calls().size(), 3u);
  EXPECT_EQ(dialogs.Calls()[2].Text, "Delete record?");
  EXPECT_EQ(Trips->RecordCount(), kTrips - 2);
  EXPECT_FALSE(Trips->Locate("Id", Variant(5), {}));
  EXPECT_TRUE(Trips->Locate("Id", Variant(7), {}));
}

// With searching on typing the grid asks for the characters, so that the form's
// accelerators do not take them first.
TEST_F(GridWindowTest, SearchingOnTypingAsksForTheCharacters) {
  auto wants = [&] { return (SendMessage(Grid->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) != 0; };
  Grid->SetOptions(Grid->Options() - TDataGridOptions{dgoEditing});
  Grid->SelectDataColumn(1);
  EXPECT_FALSE(wants());
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxSearchOnTyping});
  EXPECT_TRUE(wants());
  // A button whose caption carries the accelerator of the typed letter stays unpressed.
  auto* button = new TButton(Form.get());
  button->SetParent(Form.get());
  button->SetCaption("&T");
  button->SetBounds(0, 0, 10, 10);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  Grid->SetFocus();
  H.RunUntilIdle();
  H.Type("t");
  H.RunUntilIdle();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(Grid->InIncSearch());
  EXPECT_EQ(Grid->IncSearchText(), "t");
}

}  // namespace

// An editor that is always shown comes back by itself when the data set opens again: the
// grid shows it as soon as its link is active.
TEST_F(GridWindowTest, AnAlwaysShownEditorOpensWhenTheDataSetOpens) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoAlwaysShowEditor});
  Grid->SelectDataColumn(1);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->EditorMode());
  Trips->Close();
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->EditorMode());
  Trips->Open();
  H.RunUntilIdle();
  EXPECT_TRUE(Grid->EditorMode());
  // Without the option the editor stays closed until asked for.
  Grid->SetOptions(Grid->Options() - TDataGridOptions{dgoAlwaysShowEditor});
  Grid->HideEditor();
  Trips->Close();
  Trips->Open();
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->EditorMode());
}

// An external horizontal bar runs over 128 positions and its thumb is as large as the
// number of columns in view; when every column fits it has nothing to scroll.
TEST_F(GridWindowTest, AnExternalHorizontalBarPagesByTheColumnsInView) {
  auto* bar = new TScrollBar(Form.get());
  bar->SetName("ColumnsBar");
  bar->SetKind(sbHorizontal);
  bar->SetParent(Form.get());
  bar->SetBounds(0, 402, 620, 16);
  Grid->HorzScrollBar()->SetExtScrollBar(bar);
  H.RunUntilIdle();
  EXPECT_EQ(bar->Max(), 0);
  EXPECT_LE(bar->PageSize(), 1);
  for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->ColumnAt(i)->SetWidth(250);
  H.RunUntilIdle();
  ASSERT_GT(Grid->ColCount() - Grid->FixedCols(), Grid->VisibleColCount());
  EXPECT_EQ(bar->Min(), 0);
  EXPECT_EQ(bar->Max(), 127);
  EXPECT_EQ(bar->PageSize(), Grid->VisibleColCount());
  EXPECT_EQ(bar->Position(), 0);
  Grid->SetLeftCol(Grid->LeftCol() + 1);
  H.RunUntilIdle();
  EXPECT_EQ(bar->PageSize(), Grid->VisibleColCount());
  EXPECT_GT(bar->Position(), 0);
  Grid->HorzScrollBar()->SetExtScrollBar(nullptr);
}

// The grid's own horizontal bar shows only while its settings are visible and no external
// bar stands in for it; the client area takes the room back.
TEST_F(GridWindowTest, TheOwnHorizontalBarGivesWayToAnExternalOneOrToBeingHidden) {
  for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->ColumnAt(i)->SetWidth(250);
  H.RunUntilIdle();
  auto ownBarShown = [&] {
    SCROLLBARINFO info;
    return GetScrollBarInfo(Grid->Handle(), OBJID_HSCROLL, info) && (info.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0;
  };
  ASSERT_TRUE(ownBarShown());
  const int withBar = Grid->ClientHeight();
  auto* bar = new TScrollBar(Form.get());
  bar->SetKind(sbHorizontal);
  bar->SetParent(Form.get());
  bar->SetBounds(0, 402, 620, 16);
  Grid->HorzScrollBar()->SetExtScrollBar(bar);
  H.RunUntilIdle();
  EXPECT_FALSE(ownBarShown());
  EXPECT_GT(Grid->ClientHeight(), withBar);
  Grid->HorzScrollBar()->SetExtScrollBar(nullptr);
  H.RunUntilIdle();
  EXPECT_TRUE(ownBarShown());
  Grid->HorzScrollBar()->SetVisible(false);
  H.RunUntilIdle();
  EXPECT_FALSE(ownBarShown());
  EXPECT_GT(Grid->ClientHeight(), withBar);
  Grid->HorzScrollBar()->SetVisible(true);
  H.RunUntilIdle();
  EXPECT_TRUE(ownBarShown());
  EXPECT_EQ(Grid->ClientHeight(), withBar);
  // An external bar given before the grid has its window: the window is made without a
  // horizontal bar of its own.
  TForm other(nullptr);
  other.SetBorderStyle(bsNone);
  other.SetBounds(0, 0, 300, 200);
  auto* late = new TDBGridEh(&other);
  late->SetParent(&other);
  late->SetBounds(0, 0, 280, 150);
  late->SetDataSource(&Source);
  for (int i = 0; i < late->Columns()->Count(); ++i) late->Columns()->ColumnAt(i)->SetWidth(250);
  auto* lateBar = new TScrollBar(&other);
  lateBar->SetKind(sbHorizontal);
  lateBar->SetParent(&other);
  late->HorzScrollBar()->SetExtScrollBar(lateBar);
  other.Show();
  H.RunUntilIdle();
  ASSERT_TRUE(late->HandleAllocated());
  SCROLLBARINFO info;
  EXPECT_FALSE(GetScrollBarInfo(late->Handle(), OBJID_HSCROLL, info) && (info.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0);
  late->HorzScrollBar()->SetExtScrollBar(nullptr);
}

// A value changed under an open editor replaces its text with nothing selected; a change
// that leaves the text as the editor has it keeps the caret where the user put it.
TEST_F(GridWindowTest, AFieldChangedUnderTheEditorReplacesItsTextWithoutSelectingIt) {
  Grid->SelectDataColumn(1);
  Key(VK_F2);
  TInplaceEdit* editor = Grid->InplaceEditor();
  ASSERT_TRUE(Grid->EditorMode() && editor != nullptr);
  ASSERT_EQ(editor->Text(), "Trip 001");
  Trips->Edit();
  Trips->FieldByName("Name")->SetAsString("Changed trip");
  H.RunUntilIdle();
  EXPECT_EQ(editor->Text(), "Changed trip");
  EXPECT_EQ(editor->SelLength(), 0);
  editor->SetSelStart(3);
  Trips->FieldByName("Name")->SetAsString("Changed trip");
  H.RunUntilIdle();
  EXPECT_EQ(editor->Text(), "Changed trip");
  EXPECT_EQ(editor->SelStart(), 3);
  EXPECT_EQ(editor->SelLength(), 0);
  Trips->Cancel();
}

// A page of the whole-data-set view keeps one row of the last page in view both ways: down,
// the old last full row becomes the top row; up, the old top row becomes the last full row.
TEST_F(GridFullScrollTest, PagingTheViewKeepsOneRowOfTheLastPage) {
  ASSERT_TRUE(Grid->FullScrollView());
  Mem.SetRecNo(100);  // the records up to it become rows
  H.RunUntilIdle();
  Grid->SetTopRowSafely(Grid->FixedRows() + 40);
  H.RunUntilIdle();
  const int top = Grid->TopRow();
  ASSERT_EQ(top, Grid->FixedRows() + 40);
  const int full = Grid->VisibleRowCount();  // rows fully in view, all of one height
  ASSERT_GT(full, 2);
  Scroll(SB_PAGEDOWN);
  EXPECT_EQ(Grid->TopRow(), top + full - 1);
  Scroll(SB_PAGEUP);
  EXPECT_EQ(Grid->TopRow(), top);
  Scroll(SB_PAGEUP);
  EXPECT_EQ(Grid->TopRow() + full - 1, top);
  EXPECT_EQ(MemId(), 100);
}
