#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhStyle.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Themes.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/StdCtrls.h"

namespace {

using gridtest::TGridFixture;

class GridPaintTest : public ::testing::Test, public TGridFixture {};

// The grid paints titles, every record's cells and the footer row with its aggregates.
TEST_F(GridPaintTest, PaintsTitlesRecordsAndFooters) {
  Grid->SetFooterRowCount(1);
  Grid->SumList()->SetActive(true);
  Grid->Columns()->ColumnAt(2)->Footer()->SetValueType(fvtSum);
  Grid->SetFooterColor(clYellow);
  Form->Show();
  H.RunUntilIdle();
  const String png = gridtest::TempFile("grid.png").string();
  H.SaveScreen(png);
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(keep);
  // The footer row is the last one: its price cell has the footer colour.
  const TRect footer = Grid->CellRect(Grid->DataToRawColumn(2), Grid->RowCount() - 1);
  ASSERT_FALSE(IsRectEmpty(footer));
  const TPoint p = Grid->ClientToScreen({footer.Right - 3, footer.Bottom - 3});
  EXPECT_EQ(H.Pixel(p), static_cast<std::uint32_t>(ColorToRGB(clYellow)));
  // A data cell keeps the window colour.
  const TRect data = Grid->CellRect(Grid->DataToRawColumn(2), 1);
  EXPECT_EQ(H.Pixel(Grid->ClientToScreen({data.Right - 3, data.Bottom - 3})), static_cast<std::uint32_t>(ColorToRGB(clWindow)));
}

// The text of a record or footer cell keeps a margin of 2 pixels inside the cell, 1 inside
// a raised frame; the flat look takes one pixel off the top margin. A plain title keeps the
// same margins, the flat look taking its pixel off the left margin, and stands in the middle
// of its row.
TEST_F(GridPaintTest, CellTextKeepsTheCellMargins) {
  Grid->Columns()->ColumnAt(1)->SetWordWrap(false);
  Grid->SetFooterRowCount(1);
  Grid->Columns()->ColumnAt(1)->Footer()->SetValueType(fvtStaticText);
  Grid->Columns()->ColumnAt(1)->Footer()->SetValue("Shanghai");
  Form->Show();
  // The first dark pixels of the text in the cell on screen equal those of the same text
  // drawn with the margins asked for.
  auto check = [&](int Row, int Inset, int DX, int DY, TFont* Font) {
    const TRect cell = Grid->CellRect(Grid->DataToRawColumn(1), Row);
    const int w = cell.Right - cell.Left, h = cell.Bottom - cell.Top;
    auto screenInk = [&](bool Rows) {
      for (int a = Inset + 1; a < (Rows ? h : w) - Inset - 1; ++a)
        for (int b = Inset + 1; b < (Rows ? w : h) - Inset - 1; ++b) {
          const TPoint p = Rows ? TPoint{cell.Left + b, cell.Top + a} : TPoint{cell.Left + a, cell.Top + b};
          if ((H.Pixel(Grid->ClientToScreen(p)) & 0xFF) < 128) return a;
        }
      return -1;
    };
    TBitmap b(w, h);
    TCanvas* c = b.Canvas();
    c->Brush()->SetColor(clWindow);
    c->FillRect(TRect{0, 0, w, h});
    c->Font()->Assign(Font);
    DrawCellText(c, TRect{Inset, Inset, w - Inset, h - Inset}, false, DX, DY, Row == 0 ? "Name" : "Shanghai",
                 taLeftJustify, tlTop, false, false, 0, 0, false);
    auto bitmapInk = [&](bool Rows) {
      for (int a = 0; a < (Rows ? h : w); ++a)
        for (int q = 0; q < (Rows ? w : h); ++q)
          if ((ColorToRGB(Rows ? c->Pixels(q, a) : c->Pixels(a, q)) & 0xFF) < 128) return a;
      return -1;
    };
    ASSERT_GE(bitmapInk(true), 0);
    EXPECT_EQ(screenInk(true), bitmapInk(true)) << "row " << Row << " top";
    EXPECT_EQ(screenInk(false), bitmapInk(false)) << "row " << Row << " left";
  };
  struct Case {
    bool Flat, Raised;
    int Inset, DX, DY;
  } cases[] = {{false, false, 0, 2, 2}, {true, false, 0, 2, 1}, {false, true, 1, 1, 1}, {true, true, 1, 1, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("flat ") + (k.Flat ? "1" : "0") + " raised " + (k.Raised ? "1" : "0"));
    Grid->SetFlat(k.Flat);
    TDataGridOptionsEh x = Grid->ExtendedOptions();
    if (k.Raised) x = x + TDataGridOptionsEh{dgxData3D, dgxFooter3D};
    else x = x - TDataGridOptionsEh{dgxData3D, dgxFooter3D};
    Grid->SetExtendedOptions(x);
    H.RunUntilIdle();
    check(Grid->HeaderRows() + 1, k.Inset, k.DX, k.DY, Grid->Columns()->ColumnAt(1)->Font());
    check(Grid->RowCount() - 1, k.Inset, k.DX, k.DY, Grid->Columns()->ColumnAt(1)->Font());
  }
  // Titles: raised by dgxFixed3D. The row is the text's height and the cell text margin (4,
  // 2 when flat), so the middle lies the top margin below the frame.
  const Case titles[] = {{false, true, 1, 1, 1}, {true, true, 1, 0, 0}, {false, false, 0, 2, 2}, {true, false, 0, 1, 1}};
  for (const Case& k : titles) {
    SCOPED_TRACE(std::string("title, flat ") + (k.Flat ? "1" : "0") + " raised " + (k.Raised ? "1" : "0"));
    Grid->SetFlat(k.Flat);
    TDataGridOptionsEh x = Grid->ExtendedOptions();
    if (k.Raised) x.Include(dgxFixed3D);
    else x.Exclude(dgxFixed3D);
    Grid->SetExtendedOptions(x);
    H.RunUntilIdle();
    check(0, k.Inset, k.DX, k.DY, Grid->Columns()->ColumnAt(1)->Title()->Font());
  }
}

// A button shown in every cell is as high as the row when one and a half times its width
// reaches the row height, as the cell editor's button over it is; in a taller row it keeps
// its own height and the cell's colour fills the rest, in the filter cells as well.
TEST_F(GridPaintTest, CellButtonsFillRowsUpToOneAndAHalfTheirWidth) {
  Grid->STFilter()->SetVisible(true);
  Grid->Columns()->ColumnAt(1)->STFilter()->SetListSource(&Source);
  TColumnEh* c = Grid->Columns()->ColumnAt(1);
  c->SetButtonStyle(cbsEllipsis);
  c->SetAlwaysShowEditButton(true);
  const int w = GetSystemMetrics(SM_CXVSCROLL);
  Form->Show();
  struct Case {
    int RowHeight;
    bool Full;
  } cases[] = {{w + 3, true}, {(w * 3 + 1) / 2 + 4, false}};
  for (const Case& k : cases) {
    Grid->SetRowHeight(k.RowHeight);
    H.RunUntilIdle();
    ASSERT_EQ(Grid->DefaultRowHeight(), k.RowHeight);
    // A record row that is not the current one, and the filter row.
    for (int row : {Grid->HeaderRows() + 1, Grid->HeaderRows() - 1}) {
      const TRect cell = Grid->CellRect(Grid->DataToRawColumn(1), row);
      const std::uint32_t below = H.Pixel(Grid->ClientToScreen({cell.Right - w / 2, cell.Bottom - 2}));
      const std::uint32_t back =
          row < Grid->HeaderRows() ? static_cast<std::uint32_t>(ColorToRGB(Grid->FilterCellColor()))
                                   : static_cast<std::uint32_t>(ColorToRGB(clWindow));
      if (k.Full) EXPECT_NE(below, back) << k.RowHeight << " row " << row;
      else EXPECT_EQ(below, back) << k.RowHeight << " row " << row;
    }
  }
}

// Image columns show the image of the cell's value, alone or before the text; a title image
// takes the caption's place; a vertical title reads upward.
TEST_F(GridPaintTest, ImageCellsTitleImagesAndVerticalTitles) {
  TImageList images(16, 16);
  const TColor colours[] = {clBlack, clRed, clLime, clBlue, clYellow};
  for (TColor c : colours) {
    TBitmap b;
    b.SetWidth(16);
    b.SetHeight(16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images.Add(&b, nullptr);
  }
  TColumnEh* id = Grid->Columns()->ColumnAt(0);
  id->SetImageList(&images);
  Grid->SetTitleImages(&images);
  Grid->Columns()->ColumnAt(1)->Title()->SetImageIndex(2);
  Grid->Columns()->ColumnAt(2)->Title()->SetOrientation(tohVertical);
  Grid->SetTitleHeight(60);
  Form->Show();
  H.RunUntilIdle();
  auto pixel = [&](int DataCol, int Row, int X) {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(DataCol), Row);
    return H.Pixel(Grid->ClientToScreen({X < 0 ? (r.Left + r.Right) / 2 : r.Left + X, (r.Top + r.Bottom) / 2}));
  };
  const auto rgb = [](TColor c) { return static_cast<std::uint32_t>(ColorToRGB(c)); };
  EXPECT_EQ(id->CellKind(), cckImage);
  // Tour 1 shows image 1, tour 3 image 3, centred in the cell.
  EXPECT_EQ(pixel(0, Grid->HeaderRows(), -1), rgb(clRed));
  EXPECT_EQ(pixel(0, Grid->HeaderRows() + 2, -1), rgb(clBlue));
  // The title image instead of the caption, at the left of a left-aligned title.
  EXPECT_EQ(pixel(1, 0, 10), rgb(clLime));
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-images.png");
  // Image and text: the image in a strip at the left, the value's text after it.
  id->SetShowImageAndText(true);
  H.RunUntilIdle();
  EXPECT_EQ(id->CellKind(), cckCommon);
  EXPECT_EQ(pixel(0, Grid->HeaderRows() + 1, 10), rgb(clLime));
  EXPECT_NE(pixel(0, Grid->HeaderRows() + 1, -1), rgb(clLime));
  // The list freed: plain cells again.
  id->SetImageList(nullptr);
  Grid->SetTitleImages(nullptr);
  H.RunUntilIdle();
  EXPECT_NE(pixel(0, Grid->HeaderRows(), 10), rgb(clRed));
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-imagetext.png");
}

// A title row of one plain line writes every caption on its line, a title turned upright
// too: only a row of several lines (set height or lines, or multi-level titles) turns it.
TEST_F(GridPaintTest, APlainTitleRowWritesAnUprightTitleAcross) {
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  Form->Show();
  H.RunUntilIdle();
  auto titlePixels = [&] {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(1), 0);
    std::vector<std::uint32_t> out;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) out.push_back(H.Pixel(Grid->ClientToScreen({x, y})));
    return out;
  };
  const std::vector<std::uint32_t> across = titlePixels();
  name->Title()->SetOrientation(tohVertical);
  Grid->Invalidate();
  H.RunUntilIdle();
  EXPECT_TRUE(titlePixels() == across);
  // With title lines the caption turns upright.
  Grid->SetTitleLines(4);
  H.RunUntilIdle();
  const std::vector<std::uint32_t> upright = titlePixels();
  name->Title()->SetOrientation(tohHorizontal);
  H.RunUntilIdle();
  EXPECT_FALSE(titlePixels() == upright);
}

// A number names the image of its cell; a counter or a 64-bit key does not, and the cell
// shows the image for values not in the list.
TEST_F(GridPaintTest, OnlyPlainNumbersNameTheirImage) {
  Exec(*Db, "create table marks (Small integer, Big bigint)");
  Exec(*Db, "insert into marks values (2, 2)");
  auto marks = OpenQuery(*Db, "select * from marks");
  TDataSource source;
  source.SetDataSet(marks.get());
  auto* grid = new TDBGridEh(Form.get());
  grid->SetParent(Form.get());
  grid->SetDataSource(&source);
  Form->Show();
  H.RunUntilIdle();
  TImageList images(16, 16);
  ASSERT_EQ(grid->Columns()->Count(), 2);
  TColumnEh* small = grid->Columns()->ColumnAt(0);
  TColumnEh* big = grid->Columns()->ColumnAt(1);
  ASSERT_EQ(big->Field()->DataType(), ftLargeint);
  for (TColumnEh* c : {small, big}) {
    c->SetImageList(&images);
    c->SetNotInKeyListIndex(4);
  }
  EXPECT_EQ(small->CellImageIndex(), 2);
  EXPECT_EQ(big->CellImageIndex(), 4);
  // An empty number names no image (not image 0): the cell shows the one for values not in
  // the list.
  marks->Edit();
  marks->FieldByName("Small")->Clear();
  EXPECT_EQ(small->CellImageIndex(), 4);
  marks->Cancel();
  delete grid;
}

// A 16-pixel picture in one colour.
std::unique_ptr<TBitmap> solid(TColor C) {
  auto b = std::make_unique<TBitmap>();
  b->SetWidth(16);
  b->SetHeight(16);
  b->Canvas()->Brush()->SetColor(C);
  b->Canvas()->FillRect(TRect{0, 0, 16, 16});
  return b;
}

// The titles show the list's images as they are now: a changed image is painted at once, and
// a list that goes leaves the titles with their captions.
TEST_F(GridPaintTest, TitleImagesFollowTheirList) {
  auto images = std::make_unique<TImageList>(16, 16);
  images->Add(solid(clLime).get(), nullptr);
  images->Add(solid(clLime).get(), nullptr);
  Grid->SetTitleImages(images.get());
  Grid->Columns()->ColumnAt(1)->Title()->SetImageIndex(0);
  TColumnEh* id = Grid->Columns()->ColumnAt(0);
  id->SetImageList(images.get());  // tour 1 shows image 1
  Form->Show();
  H.RunUntilIdle();
  const auto rgb = [](TColor c) { return static_cast<std::uint32_t>(ColorToRGB(c)); };
  const TRect title = Grid->CellRect(Grid->DataToRawColumn(1), 0);
  const TPoint at = Grid->ClientToScreen({title.Left + 10, (title.Top + title.Bottom) / 2});
  const TRect cell = Grid->CellRect(Grid->DataToRawColumn(0), Grid->HeaderRows());
  const TPoint inCell = Grid->ClientToScreen({(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
  ASSERT_EQ(H.Pixel(at), rgb(clLime));
  images->Replace(0, solid(clFuchsia).get(), nullptr);
  EXPECT_EQ(H.Pixel(at), rgb(clFuchsia));
  images->Replace(1, solid(clFuchsia).get(), nullptr);
  EXPECT_EQ(H.Pixel(inCell), rgb(clFuchsia));
  images.reset();
  EXPECT_EQ(Grid->TitleImages(), nullptr);
  EXPECT_EQ(id->ImageList(), nullptr);
  EXPECT_NE(H.Pixel(at), rgb(clFuchsia));
  EXPECT_NE(H.Pixel(inCell), rgb(clFuchsia));
}

// A column's own image list repaints the cells when its images change, with no title
// images sharing the list.
TEST_F(GridPaintTest, CellImagesFollowTheColumnsList) {
  auto images = std::make_unique<TImageList>(16, 16);
  images->Add(solid(clLime).get(), nullptr);
  images->Add(solid(clLime).get(), nullptr);
  TColumnEh* id = Grid->Columns()->ColumnAt(0);
  id->SetImageList(images.get());  // tour 1 shows image 1
  Form->Show();
  H.RunUntilIdle();
  const auto rgb = [](TColor c) { return static_cast<std::uint32_t>(ColorToRGB(c)); };
  const TRect cell = Grid->CellRect(Grid->DataToRawColumn(0), Grid->HeaderRows());
  const TPoint inCell = Grid->ClientToScreen({(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
  ASSERT_EQ(H.Pixel(inCell), rgb(clLime));
  images->Replace(1, solid(clFuchsia).get(), nullptr);
  EXPECT_EQ(H.Pixel(inCell), rgb(clFuchsia));
  // A list the column no longer uses does not reach the grid.
  auto other = std::make_unique<TImageList>(16, 16);
  other->Add(solid(clBlue).get(), nullptr);
  other->Add(solid(clBlue).get(), nullptr);
  id->SetImageList(other.get());
  H.RunUntilIdle();
  EXPECT_EQ(H.Pixel(inCell), rgb(clBlue));
  images->Replace(1, solid(clRed).get(), nullptr);
  images.reset();
  EXPECT_EQ(id->ImageList(), other.get());
  other->Replace(1, solid(clYellow).get(), nullptr);
  EXPECT_EQ(H.Pixel(inCell), rgb(clYellow));
  id->SetImageList(nullptr);
  other.reset();
}

// A block of cells is repainted alone: only its cells are drawn again.
TEST_F(GridPaintTest, ABlockOfCellsIsRepaintedAlone) {
  Form->Show();
  H.RunUntilIdle();
  Grid->SelectDataColumn(2);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->GridCurrentRawColumn(), Grid->DataToRawColumn(2));
  EXPECT_EQ(Grid->GridCurrentColumnIndex(), 2);
  const int top = Grid->HeaderRows();
  const TGridRect block{Grid->DataToRawColumn(1), top + 1, Grid->DataToRawColumn(2), top + 2};
  const TRect first = Grid->CellRect(block.Left, block.Top), last = Grid->CellRect(block.Right, block.Bottom);
  EXPECT_EQ(Grid->CellsBoxRect(block), (TRect{first.Left, first.Top, last.Right, last.Bottom}));
  std::set<std::pair<int, int>> drawn;
  Grid->OnDrawColumnCell = [&](TObject*, const TRect& R, int DataCol, TColumnEh*, TGridDrawStateEhs) {
    drawn.insert({DataCol, (R.Top + R.Bottom) / 2});
  };
  Grid->InvalidateCellBlock(block);
  H.RunUntilIdle();
  std::set<std::pair<int, int>> inside;
  for (const auto& [col, y] : drawn)
    if (col >= 1 && col <= 2 && y > first.Top && y < last.Bottom) inside.insert({col, y});
  EXPECT_EQ(inside.size(), 4u);
  // The lines around the block go with it, and nothing further out.
  for (const auto& [col, y] : drawn) {
    EXPECT_GE(col, 0);
    EXPECT_LE(col, 3);
    EXPECT_GT(y, first.Top - (first.Bottom - first.Top));
    EXPECT_LT(y, last.Bottom + (last.Bottom - last.Top));
  }
}

// A handler may give a title another background and a sort marker before it is painted.
TEST_F(GridPaintTest, TitleButtonParametersComeFromTheHandler) {
  std::vector<String> asked;
  std::vector<TColor> pricesOffered;
  Grid->OnGetBtnParams = [&](TObject*, TColumnEh* Column, TFont*, TColor& Background, TSortMarkerEh& Marker, bool) {
    asked.push_back(Column->FieldName());
    if (Column->FieldName() == "Price") pricesOffered.push_back(Background);
    if (Column->FieldName() != "Name") return;
    Background = clYellow;
    Marker = smDownEh;
  };
  Form->Show();
  H.RunUntilIdle();
  const TRect name = Grid->CellRect(Grid->DataToRawColumn(1), 0);
  const TRect id = Grid->CellRect(Grid->DataToRawColumn(0), 0);
  EXPECT_EQ(H.Pixel(Grid->ClientToScreen({name.Left + (name.Right - name.Left) / 2, name.Bottom - 3})),
            static_cast<std::uint32_t>(ColorToRGB(clYellow)));
  EXPECT_NE(H.Pixel(Grid->ClientToScreen({id.Left + (id.Right - id.Left) / 2, id.Bottom - 3})),
            static_cast<std::uint32_t>(ColorToRGB(clYellow)));
  // The marker is drawn at the title's right end: some pixel there is not the background.
  bool ink = false;
  for (int x = name.Right - 16; x < name.Right - 2; ++x)
    for (int y = name.Top + 2; y < name.Bottom - 2; ++y)
      if (H.Pixel(Grid->ClientToScreen({x, y})) != static_cast<std::uint32_t>(ColorToRGB(clYellow))) ink = true;
  EXPECT_TRUE(ink);
  EXPECT_EQ(Grid->Columns()->ColumnAt(1)->Title()->SortMarker(), smNoneEh) << "the title itself keeps no marker";
  EXPECT_NE(std::count(asked.begin(), asked.end(), String("Name")), 0);
  // The title painted after the yellow one is offered its own colour, not what the last
  // painting left, and keeps it.
  const TColor priceColor = Grid->Columns()->ColumnAt(2)->Title()->Color();
  ASSERT_FALSE(pricesOffered.empty());
  for (TColor offered : pricesOffered) EXPECT_EQ(offered, priceColor);
  const TRect price = Grid->CellRect(Grid->DataToRawColumn(2), 0);
  EXPECT_EQ(H.Pixel(Grid->ClientToScreen({price.Left + (price.Right - price.Left) / 2, price.Bottom - 3})),
            static_cast<std::uint32_t>(ColorToRGB(priceColor)));
}

// An empty required field of a record being inserted gets a red dotted underline, unless
// the column's handler says otherwise.
TEST_F(GridPaintTest, RequiredFieldsOfANewRecordAreUnderlined) {
  Form->Show();
  H.RunUntilIdle();
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  name->SetHighlightRequired(true);
  Tours->FieldByName("Name")->SetRequired(true);
  Tours->Append();
  H.RunUntilIdle();
  auto redOnBottom = [&] {
    const TRect cell = Grid->CellRect(Grid->DataToRawColumn(1), Grid->Row());
    int red = 0;
    for (int x = cell.Left + 2; x < cell.Right - 3; ++x)
      if (H.Pixel(Grid->ClientToScreen({x, cell.Bottom - 1})) == static_cast<std::uint32_t>(ColorToRGB(clRed))) ++red;
    return red;
  };
  EXPECT_GT(redOnBottom(), 5);
  // The grid's cell-drawing event comes after the underline: a host that paints the cell
  // over paints the underline over too.
  Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, int, TColumnEh* Column, TGridDrawStateEhs) {
    if (Column != name) return;
    Grid->Canvas()->Brush()->SetColor(clAqua);
    Grid->Canvas()->FillRect(TRect{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom});
  };
  Grid->Invalidate();
  H.RunUntilIdle();
  EXPECT_EQ(redOnBottom(), 0);
  Grid->OnDrawColumnCell = nullptr;
  name->OnCheckDrawRequiredState = [](TObject*, const String&, bool& draw) { draw = false; };
  Grid->Invalidate();
  H.RunUntilIdle();
  EXPECT_EQ(redOnBottom(), 0);
  Tours->Cancel();
}

// The column's handler decides the underline of every cell it is asked about, also where
// the column does not highlight required fields or no record is being inserted; the cell
// editor asks it the same way.
TEST_F(GridPaintTest, TheRequiredStateHandlerMayUnderlineAnyCell) {
  Form->Show();
  H.RunUntilIdle();
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  ASSERT_FALSE(name->HighlightRequired());
  std::vector<String> asked;
  name->OnCheckDrawRequiredState = [&](TObject*, const String& text, bool& draw) {
    asked.push_back(text);
    draw = text == "Shanghai";
  };
  Grid->Invalidate();
  H.RunUntilIdle();
  auto redOnBottom = [&](int DataRow) {
    const TRect cell = Grid->CellRect(Grid->DataToRawColumn(1), Grid->HeaderRows() + DataRow);
    int red = 0;
    for (int x = cell.Left + 2; x < cell.Right - 3; ++x)
      if (H.Pixel(Grid->ClientToScreen({x, cell.Bottom - 1})) == static_cast<std::uint32_t>(ColorToRGB(clRed))) ++red;
    return red;
  };
  EXPECT_NE(std::count(asked.begin(), asked.end(), String("Beijing")), 0);
  EXPECT_EQ(redOnBottom(0), 0);  // Beijing
  EXPECT_GT(redOnBottom(1), 5);  // Shanghai
  // The editor over Shanghai's cell draws it as well.
  Goto(2);
  Grid->SetSelectedIndex(1);
  Grid->SetFocus();
  Grid->ShowEditor();
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->EditorMode());
  const TRect editor = Grid->InplaceEditor()->ClientRect();
  int red = 0;
  for (int x = editor.Left; x < editor.Right; ++x)
    if (H.Pixel(Grid->InplaceEditor()->ClientToScreen({x, editor.Bottom - 1})) ==
        static_cast<std::uint32_t>(ColorToRGB(clRed)))
      ++red;
  EXPECT_GT(red, 5);
  Grid->HideEditor();
}

// The drawing events see every data cell shown, with its own column, and the footers.
TEST_F(GridPaintTest, DrawingEventsFollowTheDefaultDrawing) {
  Grid->SetFooterRowCount(1);
  std::vector<std::pair<int, int>> cells;  // data column, top of the cell
  int fields = 0, footers = 0;
  Grid->OnDrawColumnCell = [&](TObject*, const TRect& r, int DataCol, TColumnEh* Column, TGridDrawStateEhs) {
    EXPECT_EQ(Column, Grid->Columns()->ColumnAt(DataCol));
    cells.push_back({DataCol, r.Top});
  };
  Grid->OnDrawDataCell = [&](TObject*, const TRect&, TField* f, TGridDrawStateEhs) { fields += f != nullptr; };
  Grid->OnDrawFooterCell = [&](TObject*, int, int Row, TColumnEh*, const TRect&, TGridDrawStateEhs) {
    EXPECT_EQ(Row, 0);
    ++footers;
  };
  Form->Show();
  H.RunUntilIdle();
  // Four records of five columns, each drawn once at least.
  std::set<std::pair<int, int>> distinct(cells.begin(), cells.end());
  EXPECT_EQ(distinct.size(), 20u);
  EXPECT_GE(fields, 20);
  EXPECT_GE(footers, 5);
}

// The colours painted inside a cell, its frame and lines left out.
std::set<std::uint32_t> CellColours(THarness& H, TCustomDBGridEh* Grid, int RawCol, int RawRow) {
  const TRect r = Grid->CellRect(RawCol, RawRow);
  std::set<std::uint32_t> colours;
  for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
    for (int x = r.Left + 2; x < r.Right - 2; ++x) colours.insert(H.Pixel(Grid->ClientToScreen({x, y})));
  return colours;
}

std::uint32_t Rgb(TColor C) { return static_cast<std::uint32_t>(ColorToRGB(C)); }

// With DefaultDrawing off the grid paints no contents of data and footer cells: the host
// paints them in the drawing events, on a canvas that holds each cell's colour and font.
TEST_F(GridPaintTest, WithoutDefaultDrawingTheHostPaintsDataAndFooterCells) {
  Grid->SetFooterRowCount(1);
  Grid->SumList()->SetActive(true);
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  name->SetColor(clAqua);
  name->Font()->SetColor(clRed);
  TColumnEh* price = Grid->Columns()->ColumnAt(2);
  price->Footer()->SetValueType(fvtSum);
  price->Footer()->SetColor(clYellow);
  ASSERT_TRUE(Grid->DefaultDrawing());
  Grid->SetDefaultDrawing(false);
  std::set<std::uint32_t> nameBrushes, nameFonts, footerBrushes;
  Grid->OnDrawColumnCell = [&](TObject*, const TRect& r, int DataCol, TColumnEh*, TGridDrawStateEhs State) {
    TCanvas* c = Grid->Canvas();
    if (DataCol == 1 && !State.Contains(gdsSelected)) {
      nameBrushes.insert(Rgb(c->Brush()->Color()));
      nameFonts.insert(Rgb(c->Font()->Color()));
    }
    c->FillRect(r);  // the host's own look: the cell's colour and no text
  };
  Grid->OnDrawFooterCell = [&](TObject*, int DataCol, int, TColumnEh*, const TRect& r, TGridDrawStateEhs) {
    TCanvas* c = Grid->Canvas();
    if (DataCol == 2) footerBrushes.insert(Rgb(c->Brush()->Color()));
    c->FillRect(r);
  };
  Form->Show();
  H.RunUntilIdle();
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-hostdrawn.png");
  EXPECT_EQ(nameBrushes, std::set<std::uint32_t>{Rgb(clAqua)});
  EXPECT_EQ(nameFonts, std::set<std::uint32_t>{Rgb(clRed)});
  EXPECT_EQ(footerBrushes, std::set<std::uint32_t>{Rgb(clYellow)});
  const int shanghai = Grid->HeaderRows() + 1, footer = Grid->RowCount() - 1;
  EXPECT_EQ(CellColours(H, Grid, Grid->DataToRawColumn(1), shanghai), std::set<std::uint32_t>{Rgb(clAqua)});
  EXPECT_EQ(CellColours(H, Grid, Grid->DataToRawColumn(2), footer), std::set<std::uint32_t>{Rgb(clYellow)});
  // Painting by default again, the grid writes the name and the sum itself.
  Grid->OnDrawColumnCell = nullptr;
  Grid->OnDrawFooterCell = nullptr;
  Grid->SetDefaultDrawing(true);
  H.RunUntilIdle();
  EXPECT_GT(CellColours(H, Grid, Grid->DataToRawColumn(1), shanghai).size(), 1u);
  EXPECT_GT(CellColours(H, Grid, Grid->DataToRawColumn(2), footer).size(), 1u);
}

// Only the current row's indicator cell carries a picture (the arrow, white when the row is
// selected); another selected row shows its selection by the dark colour alone.
TEST_F(GridPaintTest, OnlyTheCurrentRowCarriesAnIndicatorPicture) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect});
  Form->Show();
  H.RunUntilIdle();
  for (int id : {2, 3}) {
    Goto(id);
    Grid->SelectedRows()->SelectCurrentRow(true);
  }
  Goto(1);
  H.RunUntilIdle();
  const int rows = Grid->HeaderRows();
  const auto dark = Rgb(static_cast<TColor>(0x404040));
  EXPECT_EQ(CellColours(H, Grid, 0, rows + 1), std::set<std::uint32_t>{dark});
  EXPECT_EQ(CellColours(H, Grid, 0, rows + 2), std::set<std::uint32_t>{dark});
  const auto current = CellColours(H, Grid, 0, rows);
  EXPECT_TRUE(current.count(Rgb(clBlack)) > 0);
  EXPECT_TRUE(current.count(dark) == 0);
  Goto(2);
  H.RunUntilIdle();
  const auto currentSelected = CellColours(H, Grid, 0, rows + 1);
  EXPECT_TRUE(currentSelected.count(dark) > 0);
  EXPECT_TRUE(currentSelected.count(Rgb(clWhite)) > 0);
  EXPECT_EQ(CellColours(H, Grid, 0, rows + 2), std::set<std::uint32_t>{dark});
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-indicator.png");
}

// The current row's arrow keeps the indicator cell's text margin at its right: 1 pixel inside
// a raised frame (which takes the cell's outer pixel), else 2. Either way its tip is the third
// pixel from the cell's right edge, flat or not.
TEST_F(GridPaintTest, TheIndicatorArrowKeepsTheCellsTextMargin) {
  struct Case {
    bool Raised, Flat;
  };
  const Case cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  Form->Show();
  for (const Case& c : cases) {
    TDataGridOptionsEh x = Grid->ExtendedOptions();
    if (c.Raised) x.Include(dgxFixed3D);
    else x.Exclude(dgxFixed3D);
    Grid->SetExtendedOptions(x);
    Grid->SetFlat(c.Flat);
    Grid->Invalidate();
    H.RunUntilIdle();
    const TRect cell = Grid->CellRect(0, Grid->Row());
    int tip = -1;
    for (int x = cell.Left; x < cell.Right; ++x)
      for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y)
        if (H.Pixel(Grid->ClientToScreen({x, y})) == Rgb(clBlack)) tip = x;
    EXPECT_EQ(tip, cell.Right - 3) << "raised " << c.Raised << ", flat " << c.Flat;
  }
}

// With the platform's visual styles on, a grid that is not flat and has raised fixed cells
// and lines both ways draws its titles and indicator with the theme's header face (light at
// the top, darker below, no raised frame), and paints through a bitmap from then on.
TEST_F(GridPaintTest, ThemedFixedCellsTakeTheHeaderFace) {
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoColLines, dgoRowLines});
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxFixed3D});
  Grid->SetFlat(false);
  Form->Show();
  H.RunUntilIdle();
  const TRect title = Grid->CellRect(Grid->DataToRawColumn(1), 0);
  const TRect indicator = Grid->CellRect(0, Grid->HeaderRows() + 2);
  auto at = [&](const TRect& r, int dy) { return H.Pixel(Grid->ClientToScreen({r.Left + 6, r.Top + dy})); };
  const auto fixed = static_cast<std::uint32_t>(ColorToRGB(Grid->FixedColor()));
  EXPECT_FALSE(Grid->ThemedLook());
  EXPECT_EQ(at(title, 3), fixed);
  EXPECT_EQ(at(indicator, 3), fixed);
  EXPECT_EQ(at(title, 0), static_cast<std::uint32_t>(ColorToRGB(clBtnHighlight)));  // the raised frame
  SetThemeActive(true);
  struct Restore {
    ~Restore() { SetThemeActive(false); }
  } restore;
  Grid->Invalidate();
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->ThemedLook());
  EXPECT_TRUE(Grid->DoubleBuffered());
  auto brightness = [](std::uint32_t p) { return (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF); };
  const int h = title.Bottom - title.Top;
  EXPECT_NE(at(title, 3), fixed);
  EXPECT_NE(at(indicator, 3), fixed);
  EXPECT_NE(at(title, 0), static_cast<std::uint32_t>(ColorToRGB(clBtnHighlight)));
  EXPECT_GT(brightness(at(title, 1)), brightness(at(title, h - 2)));
  EXPECT_GT(brightness(at(title, 1)), brightness(fixed));
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-themed.png");
  // A flat grid keeps the plain look.
  Grid->SetFlat(true);
  H.RunUntilIdle();
  EXPECT_FALSE(Grid->ThemedLook());
  EXPECT_EQ(at(title, 3), fixed);
}

// Painted through a bitmap, the screen shows nothing of a paint until it is done: a cell
// drawn late still sees the old picture of a cell drawn early. Painted directly, it sees
// the new one.
TEST_F(GridPaintTest, ADoubleBufferedPaintReachesTheScreenInOnePiece) {
  Form->Show();
  H.RunUntilIdle();
  const TRect first = Grid->CellRect(Grid->DataToRawColumn(0), Grid->HeaderRows() + 1);  // not the current row
  const TPoint firstCorner = Grid->ClientToScreen({first.Right - 3, first.Bottom - 3});
  const auto yellow = static_cast<std::uint32_t>(ColorToRGB(clYellow));
  for (const bool buffered : {true, false}) {
    Grid->SetDoubleBuffered(buffered);
    Grid->OnGetCellParams = nullptr;
    Grid->Invalidate();
    H.RunUntilIdle();
    ASSERT_NE(H.Pixel(firstCorner), yellow);
    std::uint32_t seenMidway = 0;
    Grid->OnGetCellParams = [&](TObject*, TColumnEh*, TFont*, TColor& Background, TGridDrawStateEhs) {
      Background = clYellow;
    };
    Grid->OnDrawColumnCell = [&](TObject*, const TRect& r, int DataCol, TColumnEh*, TGridDrawStateEhs) {
      if (DataCol == Grid->Columns()->Count() - 1 && r.Top > first.Top) seenMidway = H.Pixel(firstCorner);
    };
    Grid->Invalidate();
    H.RunUntilIdle();
    Grid->OnDrawColumnCell = nullptr;
    EXPECT_EQ(H.Pixel(firstCorner), yellow) << buffered;
    if (buffered) EXPECT_NE(seenMidway, yellow);
    else EXPECT_EQ(seenMidway, yellow);
  }
}

// A right-to-left grid is the left-to-right one mirrored: the indicator and the first column
// at the right, the vertical scroll bar at the left, left-aligned texts at their cell's right;
// clicks, keys, column sizing and the cell editor's buttons follow the mirrored layout.
TEST_F(GridPaintTest, ARightToLeftGridIsLaidOutMirrored) {
  Form->Show();
  H.RunUntilIdle();
  const int cw = Grid->ClientWidth();
  const TRect ltrFirst = Grid->CellRect(Grid->DataToRawColumn(0), Grid->HeaderRows());
  const TRect ltrName = Grid->CellRect(Grid->DataToRawColumn(1), Grid->HeaderRows() + 2);
  EXPECT_EQ(Grid->ClientOrigin().X, Grid->ClientToScreen({0, 0}).X);
  const int ltrClientLeft = Grid->ClientToScreen({0, 0}).X;
  Grid->SetBiDiMode(bdRightToLeft);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->UseRightToLeftAlignment());
  // The vertical bar moved to the left edge: the client area starts after it.
  EXPECT_EQ(Grid->ClientWidth(), cw);
  EXPECT_EQ(Grid->ClientToScreen({0, 0}).X, ltrClientLeft + GetSystemMetrics(SM_CXVSCROLL));
  const TPoint barPoint{ltrClientLeft + 3, Grid->ClientToScreen({0, 40}).Y};
  EXPECT_EQ(SendMessage(Grid->Handle(), WM_NCHITTEST, 0, PointToLParam(barPoint)), HTVSCROLL);
  // The cells mirrored: the indicator at the right edge, the first column left of it.
  const TRect indicator = Grid->CellRect(0, Grid->HeaderRows());
  EXPECT_EQ(indicator.Right, cw);
  const TRect first = Grid->CellRect(Grid->DataToRawColumn(0), Grid->HeaderRows());
  EXPECT_EQ(first.Left, cw - ltrFirst.Right);
  EXPECT_EQ(first.Right, cw - ltrFirst.Left);
  EXPECT_LT(first.Right, indicator.Left + 1);
  // A click where the name cell of the third tour shows selects that cell.
  const TRect name = Grid->CellRect(Grid->DataToRawColumn(1), Grid->HeaderRows() + 2);
  EXPECT_EQ(name.Left, cw - ltrName.Right);
  H.Click(Grid->ClientToScreen({name.Left + 5, name.Top + 5}));
  H.RunUntilIdle();
  EXPECT_EQ(Grid->SelectedIndex(), 1);
  EXPECT_EQ(Tours->FieldByName("Id")->AsInteger(), 3);
  // Left goes on to the column shown at the left: the next one.
  H.Key(VK_LEFT);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->SelectedIndex(), 2);
  H.Key(VK_RIGHT);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->SelectedIndex(), 1);
  // The current row's arrow sits at the indicator's left; a left-aligned name stands at its
  // cell's right.
  auto dark = [&](const TRect& R, int From, int To) {
    int n = 0;
    for (int y = R.Top + 2; y < R.Bottom - 2; ++y)
      for (int x = From; x < To; ++x) {
        const std::uint32_t p = H.Pixel(Grid->ClientToScreen({x, y}));
        if ((p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && ((p >> 16) & 0xFF) < 0x60) ++n;
      }
    return n;
  };
  // The arrow points left: its tip (its leftmost dark column) is its thinnest column, its
  // base the fullest one at the right.
  const TRect arrowRow = Grid->CellRect(0, Grid->Row());
  int tip = -1, base = -1, baseCount = 0;
  for (int x = arrowRow.Left + 1; x < arrowRow.Right - 2; ++x) {
    const int n = dark(arrowRow, x, x + 1);
    if (n > 0 && tip < 0) tip = x;
    if (n > baseCount) baseCount = n, base = x;
  }
  ASSERT_GE(tip, 0);
  EXPECT_GT(base, tip + 2);
  EXPECT_LT(dark(arrowRow, tip, tip + 1), baseCount);
  const TRect other = Grid->CellRect(Grid->DataToRawColumn(1), Grid->HeaderRows());  // "Beijing", not current
  const int middle = (other.Left + other.Right) / 2;
  EXPECT_GT(dark(other, middle, other.Right), 5);
  EXPECT_EQ(dark(other, other.Left + 1, middle - 10), 0);
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-rtl.png");
  // A column's sizing border is its left one: dragging it leftward widens the column.
  TColumnEh* price = Grid->Columns()->ColumnAt(2);
  const int width = price->Width();
  const TRect title = Grid->CellRect(Grid->DataToRawColumn(2), 0);
  H.Drag(Grid->ClientToScreen({title.Left, title.Top + 5}), Grid->ClientToScreen({title.Left - 30, title.Top + 5}));
  H.RunUntilIdle();
  EXPECT_EQ(price->Width(), width + 30);
  // The cell editor covers the mirrored cell and keeps its buttons at its left.
  TColumnEh* seats = Grid->Columns()->ColumnAt(3);
  seats->EditButtons()->AddButton();
  seats->SetButtonStyle(cbsEllipsis);
  Grid->SelectDataColumn(3);
  H.Key(VK_F2);
  H.RunUntilIdle();
  TInplaceEdit* editor = Grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->Visible());
  const TRect seatsCell = Grid->CellRect(Grid->DataToRawColumn(3), Grid->Row());
  EXPECT_LE(std::abs(editor->Left() - seatsCell.Left), 2);
  int leftmost = editor->Width(), rightmost = 0;
  for (int i = 0; i < editor->ControlCount(); ++i) {
    TControl* c = editor->Controls(i);
    if (!c->Visible() || c->Width() < 5) continue;
    leftmost = std::min(leftmost, c->Left());
    rightmost = std::max(rightmost, c->Left() + c->Width());
  }
  EXPECT_EQ(leftmost, 0);
  EXPECT_LT(rightmost, editor->Width() / 2);
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-rtl-editor.png");
  // Back to left to right: the first column at the left again.
  Grid->SetBiDiMode(bdLeftToRight);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->CellRect(0, Grid->HeaderRows()).Left, 0);
}

// Each region of the grid draws its lines in its own colours: the titles' and the
// indicator's in the fixed line colour (black, the button shadow when flat), the records' in
// silver (a darker grey on a silver grid), frozen columns over the records as records unless
// they are raised, the footers' in the fixed colours when raised or button-faced, with a line
// over them.
TEST_F(GridPaintTest, GridLinesTakeTheColoursOfTheirRegions) {
  Grid->SetFooterRowCount(1);
  Form->Show();
  H.RunUntilIdle();
  const auto black = Rgb(clBlack), shadow = Rgb(clBtnShadow), silver = 0xC0C0C0u, grey = 0x808080u;
  struct TCase {
    const char* Name;
    bool Flat;
    TColor Color;
    int FrozenCols;
    TDataGridOptionsEh Extra;
    TColor FooterColor;
    std::uint32_t Title, Data, Frozen, Footer, OverFooter;
  };
  const TCase cases[] = {
      {"plain", false, clWindow, 0, {}, clWindow, black, silver, silver, silver, silver},
      {"flat", true, clWindow, 0, {}, clWindow, shadow, silver, silver, silver, silver},
      {"a silver grid", false, clSilver, 0, {}, clSilver, black, grey, grey, grey, grey},
      {"a frozen column", false, clWindow, 1, {}, clWindow, black, silver, silver, silver, silver},
      {"a raised frozen column", false, clWindow, 1, {dgxFrozen3D}, clWindow, black, silver, black, silver, silver},
      {"raised footers", false, clWindow, 0, {dgxFooter3D}, clWindow, black, silver, silver, black, black},
      {"button-faced footers", false, clWindow, 0, {}, clBtnFace, black, silver, silver, black, black},
  };
  const TDataGridOptionsEh plain = Grid->ExtendedOptions();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetFlat(c.Flat);
    Grid->SetColor(c.Color);
    Grid->SetFrozenCols(c.FrozenCols);
    Grid->SetExtendedOptions(plain + c.Extra);
    Grid->SetFooterColor(c.FooterColor);
    H.RunUntilIdle();
    auto lineRightOf = [&](int RawCol, int RawRow) {
      const TRect r = Grid->CellRect(RawCol, RawRow);
      return H.Pixel(Grid->ClientToScreen({r.Right, (r.Top + r.Bottom) / 2}));
    };
    const int footer = Grid->RowCount() - 1;
    EXPECT_EQ(lineRightOf(2, 0), c.Title) << "between two titles";
    EXPECT_EQ(lineRightOf(3, Grid->HeaderRows() + 1), c.Data) << "between two records' cells";
    EXPECT_EQ(lineRightOf(1, Grid->HeaderRows() + 1), c.Frozen) << "right of the first column's record cell";
    EXPECT_EQ(lineRightOf(3, footer), c.Footer) << "between two footer cells";
    const TRect f = Grid->CellRect(3, footer);
    EXPECT_EQ(H.Pixel(Grid->ClientToScreen({(f.Left + f.Right) / 2, f.Top - 1})), c.OverFooter) << "over the footers";
  }
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(String(keep) + "-lines.png");
}

// A raised cell shows an edge on all four sides; a flat grid's shows it only at the top and
// the left, its bottom and right sides in the cell's own colour, also where the cell holds a
// picture of another colour (the current row's arrow, a sort marker).
TEST_F(GridPaintTest, FlatCellsShowOnlyTheirTopAndLeftEdges) {
  Grid->Columns()->ColumnAt(2)->Title()->SetSortMarker(smDownEh);
  Form->Show();
  struct Cell {
    const char* Name;
    int Col, Row;
  };
  const Cell cells[] = {{"plain title", Grid->DataToRawColumn(1), 0},
                        {"sorted title", Grid->DataToRawColumn(2), 0},
                        {"current row's indicator", 0, Grid->Row()}};
  for (const bool flat : {false, true}) {
    Grid->SetFlat(flat);
    H.RunUntilIdle();
    for (const Cell& c : cells) {
      SCOPED_TRACE(String(flat ? "flat " : "raised ") + c.Name);
      const TRect t = Grid->CellRect(c.Col, c.Row);
      const int midY = (t.Top + t.Bottom) / 2;
      auto at = [&](int X, int Y) { return H.Pixel(Grid->ClientToScreen({X, Y})); };
      const auto face = Rgb(Grid->FixedColor());
      EXPECT_EQ(at(t.Left + 2, t.Top), Rgb(clBtnHighlight));
      EXPECT_EQ(at(t.Left, midY), Rgb(clBtnHighlight));
      const auto edge = flat ? face : Rgb(clBtnShadow);
      int otherBottom = 0, otherRight = 0;
      for (int x = t.Left + 2; x < t.Right - 1; ++x) otherBottom += at(x, t.Bottom - 1) != edge;
      for (int y = t.Top + 2; y < t.Bottom - 1; ++y) otherRight += at(t.Right - 1, y) != edge;
      EXPECT_EQ(otherBottom, 0);
      EXPECT_EQ(otherRight, 0);
    }
  }
}

// Every raw cell is of a kind: its column's (indicator or data) and its row's area (title,
// sub-title, records, the filler under them, footers), with its place in that area.
TEST_F(GridPaintTest, EachCellIsOfAKindWithItsPlaceInItsArea) {
  Grid->STFilter()->SetVisible(true);
  Grid->SetFooterRowCount(2);
  Form->Show();
  H.RunUntilIdle();
  const int rows = Grid->RowCount();
  struct TCase {
    int Col, Row;
    std::uint16_t Type;
    int AreaCol, AreaRow;
  };
  const TCase cases[] = {
      {0, 0, ctIndicatorColEh | ctTitleRowEh, -1, 0},
      {2, 0, ctDataColEh | ctTitleRowEh, 1, 0},
      {2, 1, ctDataColEh | ctSubTitleRowEh, 1, 0},
      {1, 2, ctDataColEh | ctDataRowEh, 0, 0},
      {0, 4, ctIndicatorColEh | ctDataRowEh, -1, 2},
      {3, rows - 3, ctDataColEh | ctFillerRowEh, 2, 0},
      {3, rows - 2, ctDataColEh | ctFooterRowEh, 2, 0},
      {0, rows - 1, ctIndicatorColEh | ctFooterRowEh, -1, 1},
  };
  for (const TCase& c : cases) {
    int col = -9, row = -9;
    EXPECT_EQ(Grid->GetCellType(c.Col, c.Row, col, row), c.Type) << c.Col << "," << c.Row;
    EXPECT_EQ(col, c.AreaCol) << c.Col << "," << c.Row;
    EXPECT_EQ(row, c.AreaRow) << c.Col << "," << c.Row;
  }
}

// The sort-order numbers beside the markers are written in the font all grids share, which
// the program may change; the indicator of a search shows the search colour, a teal one as
// the teal a step darker (teal being the colour the indicator pictures leave out).
// A title whose image leaves no room for the sort marker drops the marker: the narrow title
// looks as it does unmarked, its image whole. A wide title shows its marker.
TEST_F(GridPaintTest, ATitleImageLeavesNoRoomForTheMarkerInANarrowTitle) {
  TImageList images(16, 16);
  TBitmap b;
  b.SetWidth(16);
  b.SetHeight(16);
  b.Canvas()->Brush()->SetColor(clRed);
  b.Canvas()->FillRect(TRect{0, 0, 16, 16});
  images.Add(&b, nullptr);
  Grid->SetTitleImages(&images);
  TColumnEh* column = Grid->Columns()->ColumnAt(0);
  column->Title()->SetImageIndex(0);
  Form->Show();
  H.RunUntilIdle();
  auto titlePixels = [&] {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(0), 0);
    std::vector<std::uint32_t> pixels;
    for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
      for (int x = r.Left + 2; x < r.Right - 2; ++x) pixels.push_back(H.Pixel(Grid->ClientToScreen({x, y})));
    return pixels;
  };
  for (int width : {26, 60}) {
    SCOPED_TRACE(width);
    column->SetWidth(width);
    column->Title()->SetSortMarker(smNoneEh);
    H.RunUntilIdle();
    const auto unmarked = titlePixels();
    column->Title()->SetSortMarker(smDownEh);
    H.RunUntilIdle();
    if (width == 26) EXPECT_EQ(titlePixels(), unmarked);
    else EXPECT_NE(titlePixels(), unmarked);
  }
  Grid->SetTitleImages(nullptr);
}

TEST_F(GridPaintTest, SortNumbersTakeTheSharedFontAndTheSearchIndicatorItsColour) {
  TFont* numbers = GridSortNumberFont();
  EXPECT_EQ(numbers->Name(), "Arial");
  EXPECT_EQ(numbers->Height(), -8);
  // Both are shared by every grid: the tests after this one find them as they were, also
  // when this one stops half-way.
  const TColor searchColour = GridIncSearchColor;
  auto restore = ScopeExit([&] {
    numbers->SetHeight(-8);
    GridIncSearchColor = searchColour;
  });
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxMultiSortMarking});
  Grid->Columns()->ColumnAt(0)->Title()->SetSortMarker(smDownEh);
  Grid->Columns()->ColumnAt(1)->Title()->SetSortMarker(smUpEh);
  Form->Show();
  Grid->SetFocus();
  H.RunUntilIdle();
  // Dark pixels (each channel below the half) at the end of the first title, where its
  // number stands.
  auto numberInk = [&] {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(0), 0);
    int n = 0;
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
      for (int x = r.Right - 9; x < r.Right - 1; ++x)
        n += (H.Pixel(Grid->ClientToScreen({x, y})) & 0x808080) == 0;
    return n;
  };
  const int small = numberInk();
  ASSERT_GT(small, 0);
  // The room the title keeps for the number is measured in the same font.
  TColumnTitleEh* title = Grid->Columns()->ColumnAt(0)->Title();
  const int room = title->SortMarkerWidth();
  numbers->SetHeight(-14);
  EXPECT_GT(title->SortMarkerWidth(), room);
  Grid->Invalidate();
  H.RunUntilIdle();
  EXPECT_GT(numberInk(), small);
  numbers->SetHeight(-8);

  struct TCase {
    TColor Search;
    COLORREF Shown;
  } cases[] = {{clAqua, ColorToRGB(clAqua)}, {clTeal, 0x7F7F00}};
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxIncSearch});
  Grid->Columns()->ColumnAt(1)->SetReadOnly(true);
  Grid->SelectDataColumn(1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Search);
    GridIncSearchColor = c.Search;
    Tours->First();
    H.Type("s");
    H.RunUntilIdle();
    ASSERT_TRUE(Grid->InIncSearch());
    ASSERT_EQ(Tours->FieldByName("Name")->AsString(), "Shanghai");
    const TRect r = Grid->CellRect(0, Grid->Row());
    std::set<std::uint32_t> seen;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) seen.insert(H.Pixel(Grid->ClientToScreen({x, y})) & 0xFFFFFF);
    EXPECT_TRUE(seen.count(c.Shown)) << std::hex << c.Shown;
    EXPECT_FALSE(seen.count(ColorToRGB(clTeal)));
    Grid->StopIncrementalSearch();
  }
}


// The matched part of a searched cell is marked where the text stands: at its start for left
// alignment, and at the start of the text pushed right or centred by the column's alignment.
// A flat raised record cell shows its lower and right sides in the cell's own colour also
// while the typed search marks its text: the mark's colour stays on the mark, with or
// without the focus rectangle drawn after it.
TEST_F(GridPaintTest, TheSearchMarkLeavesAFlatCellsFrameAlone) {
  TDBGridEhStyle noFocusRect;
  noFocusRect.SetShowFocusRect(false);
  Grid->SetStyle(&noFocusRect);
  auto back = ScopeExit([this] { Grid->SetStyle(nullptr); });
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxIncSearch, dgxData3D});
  Grid->SetFlat(true);
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  name->SetReadOnly(true);
  Grid->SelectDataColumn(1);
  Form->Show();
  Grid->SetFocus();
  H.RunUntilIdle();
  H.Type("s");
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->InIncSearch());
  const TRect r = Grid->CellRect(Grid->DataToRawColumn(1), Grid->Row());
  const COLORREF mark = ColorToRGB(GridIncSearchColor);
  int marked = 0, onFrame = 0;
  for (int x = r.Left; x < r.Right; ++x)
    for (int y = r.Top; y < r.Bottom; ++y)
      if ((H.Pixel(Grid->ClientToScreen({x, y})) & 0xFFFFFF) == mark) {
        ++marked;
        if (x == r.Right - 1 || y == r.Bottom - 1) ++onFrame;
      }
  EXPECT_GT(marked, 0);
  EXPECT_EQ(onFrame, 0);
}

TEST_F(GridPaintTest, TheSearchMarkSitsOnTheTextWhateverItsAlignment) {
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxIncSearch});
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  name->SetReadOnly(true);
  name->SetWidth(160);
  Grid->SelectDataColumn(1);
  Form->Show();
  Grid->SetFocus();
  H.RunUntilIdle();
  TBitmap probe;
  probe.SetWidth(10);
  probe.SetHeight(10);
  probe.Canvas()->Font()->Assign(name->Font());
  const int whole = probe.Canvas()->TextWidth("Shanghai"), part = probe.Canvas()->TextWidth("S");
  struct TCase {
    TAlignment Alignment;
    const char* Name;
  } cases[] = {{taLeftJustify, "left"}, {taRightJustify, "right"}, {taCenter, "centre"}};
  const COLORREF mark = ColorToRGB(GridIncSearchColor);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    name->SetAlignment(c.Alignment);
    Tours->First();
    H.RunUntilIdle();
    H.Type("s");
    H.RunUntilIdle();
    ASSERT_TRUE(Grid->InIncSearch());
    ASSERT_EQ(Tours->FieldByName("Name")->AsString(), "Shanghai");
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(1), Grid->Row());
    int first = -1, last = -1;
    for (int x = r.Left; x < r.Right; ++x)
      for (int y = r.Top; y < r.Bottom; ++y)
        if ((H.Pixel(Grid->ClientToScreen({x, y})) & 0xFFFFFF) == mark) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    int start = r.Left + 2;
    if (c.Alignment == taRightJustify) start = r.Right - whole - 3;
    else if (c.Alignment == taCenter) start = r.Left + (r.Right - r.Left) / 2 - whole / 2;
    ASSERT_GE(first, 0) << "no mark";
    EXPECT_NEAR(first, start, 1);
    EXPECT_NEAR(last, start + part - 1, 1);
    Grid->StopIncrementalSearch();
    H.RunUntilIdle();
  }
}

// The search mark shows while the grid is the control the user works in: a search going on
// in a grid the user left for another control shows no mark.
TEST_F(GridPaintTest, TheSearchMarkShowsOnlyInTheControlInUse) {
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxIncSearch});
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  name->SetReadOnly(true);
  Grid->SelectDataColumn(1);
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(0, Form->ClientHeight() - 24, 80, 22);
  Form->Show();
  Grid->SetFocus();
  H.RunUntilIdle();
  const COLORREF mark = ColorToRGB(GridIncSearchColor);
  auto marked = [&] {
    Grid->Invalidate();
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(1), Grid->Row());
    for (int x = r.Left; x < r.Right; ++x)
      for (int y = r.Top; y < r.Bottom; ++y)
        if ((H.Pixel(Grid->ClientToScreen({x, y})) & 0xFFFFFF) == mark) return true;
    return false;
  };
  H.Type("s");
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->InIncSearch());
  EXPECT_TRUE(marked());
  other->SetFocus();
  H.RunUntilIdle();
  ASSERT_FALSE(Grid->Focused());
  ASSERT_TRUE(Grid->InIncSearch());
  EXPECT_FALSE(marked());
  Grid->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->InIncSearch());
  EXPECT_TRUE(marked());
}

}  // namespace

namespace {

// A title dragged sideways moves its column; the line that shows where it would land is
// silver, where a plain grid's is black.
TEST_F(GridPaintTest, AMovedColumnsLandingLineIsSilver) {
  TDataGridOptions options = Grid->Options();
  options.Include(dgoColumnResize);
  Grid->SetOptions(options);
  Form->Show();
  H.RunUntilIdle();
  const auto title = [&](int DataCol) {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(DataCol), 0);
    return Grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  H.Press(title(1));
  for (int step = 1; step <= 6; ++step) {
    const TPoint from = title(1), to = title(3);
    H.MoveTo({from.X + (to.X - from.X) * step / 6, from.Y});
  }
  H.RunUntilIdle();
  ASSERT_EQ(Grid->GridState(), gsColMoving);
  const TRect landing = Grid->CellRect(Grid->MovePos(), 0);
  const TRect data = Grid->CellRect(Grid->MovePos(), Grid->HeaderRows());
  EXPECT_EQ(H.Pixel(Grid->ClientToScreen({landing.Left, (data.Top + data.Bottom) / 2})),
            static_cast<std::uint32_t>(0xC0C0C0));
  H.Release(title(3));
  H.RunUntilIdle();
  EXPECT_EQ(Grid->GridState(), gsNormal);
  EXPECT_EQ(Grid->Columns()->ColumnAt(3)->FieldName(), "Name");
  // The line goes with the move.
  EXPECT_NE(H.Pixel(Grid->ClientToScreen({landing.Left, (data.Top + data.Bottom) / 2})),
            static_cast<std::uint32_t>(0xC0C0C0));
}

}  // namespace
