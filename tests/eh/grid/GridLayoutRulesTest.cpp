// Which columns Tab stops in, the filter of a lookup column, and the flat grid's border.
#include <gtest/gtest.h>

#include <vector>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"
#include "platform/db/Fields.h"
#include "platform/ui/WinApi.h"

namespace {

using namespace gridtest;

// Tours with a lookup field showing the tour's country through its CountryId.
class GridLookupTabStopTest : public ::testing::Test {
protected:
  GridLookupTabStopTest() {
    Db = OpenFreshDatabase();
    Exec(*Db, "create table countries (Id integer primary key, Name varchar(20))");
    Exec(*Db, "insert into countries values (10, 'China'), (20, 'Japan')");
    Exec(*Db, "create table tours (Id integer primary key, Title varchar(20), CountryId integer)");
    Exec(*Db, "insert into tours values (1, 'Great Wall', 10), (2, 'Fuji', 20)");
    Countries = OpenQuery(*Db, "select * from countries order by Id");
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBoundsRect(TRect{0, 0, 420, 220});
  }
  ~GridLookupTabStopTest() override {
    Form.reset();
    Source.SetDataSet(nullptr);
  }
  // The grid over tours; the lookup field looks up in Lookup (none: no data set to look in).
  void Open(TDataSet* Lookup, bool KeyReadOnly) {
    Tours = std::make_unique<TADOQuery>();
    Tours->SetConnection(Db.get());
    Tours->SQL()->SetText("select Id, Title, CountryId from tours order by Id");
    Tours->CreateField(TIntegerField::StaticClass(), "Id");
    Tours->CreateField(TStringField::StaticClass(), "Title", 20);
    Tours->CreateField(TIntegerField::StaticClass(), "CountryId")->SetReadOnly(KeyReadOnly);
    TField* country = Tours->CreateField(TStringField::StaticClass(), "Country", 20);
    country->SetFieldKind(fkLookup);
    country->SetLookupDataSet(Lookup);
    country->SetKeyFields("CountryId");
    country->SetLookupKeyFields("Id");
    country->SetLookupResultField("Name");
    Tours->Open();
    Source.SetDataSet(Tours.get());
    Grid = new TDBGridEh(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 400, 200);
    Grid->SetDataSource(&Source);
  }
  bool TabStopAt(const char* FieldName) {
    for (int i = 0; i < Grid->Columns()->Count(); ++i)
      if (Grid->Columns()->ColumnAt(i)->FieldName() == FieldName) return Grid->TabStops(Grid->DataToRawColumn(i));
    ADD_FAILURE() << "no column " << FieldName;
    return false;
  }

  THarness H;
  std::unique_ptr<TADOConnection> Db;
  std::unique_ptr<TADOQuery> Countries, Tours;
  TDataSource Source;
  std::unique_ptr<TForm> Form;
  TDBGridEh* Grid = nullptr;
};

TEST_F(GridLookupTabStopTest, ALookupCellIsSkippedWhenItsKeyCannotBeWritten) {
  struct TCase {
    const char* Name;
    bool WithLookupDataSet;
    bool KeyReadOnly;
    bool CountryStop;
  };
  const std::vector<TCase> cases = {
      {"writable key", true, false, true},
      {"read-only key", true, true, false},
      {"nothing to look up in", false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Source.SetDataSet(nullptr);
    delete Grid;
    Open(c.WithLookupDataSet ? Countries.get() : nullptr, c.KeyReadOnly);
    EXPECT_EQ(TabStopAt("Country"), c.CountryStop);
    EXPECT_TRUE(TabStopAt("Title"));
    EXPECT_EQ(TabStopAt("CountryId"), !c.KeyReadOnly);
  }
}

// The filter of a lookup column without a list source of its own looks the typed text up
// through the lookup field: it filters the key field by the keys found, and reads back as
// an In condition with the text, or as "=Null" when the text names nothing.
class LookupColumnFilterTest : public GridLookupTabStopTest {};

TEST_F(LookupColumnFilterTest, TypedTextIsLookedUpThroughTheLookupField) {
  Open(Countries.get(), false);
  TColumnEh* country = nullptr;
  for (int i = 0; i < Grid->Columns()->Count(); ++i)
    if (Grid->Columns()->ColumnAt(i)->FieldName() == "Country") country = Grid->Columns()->ColumnAt(i);
  ASSERT_NE(country, nullptr);
  TSTColumnFilterEh* f = country->STFilter();
  ASSERT_EQ(f->ListSource(), nullptr);
  EXPECT_EQ(f->KeyFieldName(), "Id");
  EXPECT_EQ(f->FilterFieldName(), "CountryId");
  EXPECT_EQ(f->ListFieldName(), "Name");
  f->SetExpressionStr("Japan");
  EXPECT_EQ(f->FirstOperandValue().AsInteger(), 20);
  EXPECT_EQ(f->Expression().FirstOperator, focIn);
  EXPECT_EQ(f->ExpressionText(), "In ('Japan')");
  f->SetExpressionStr("Korea");
  EXPECT_TRUE(VarIsNull(f->KeyValues()));
  EXPECT_EQ(f->ExpressionText(), "=Null");
  f->SetExpressionStr("");
  EXPECT_EQ(f->ExpressionText(), "");
}

class GridFlatBorderTest : public ::testing::Test, public TGridFixture {};

TEST_F(GridFlatBorderTest, AFlatGridKeepsAOnePixelEdgeOutsideItsCells) {
  Form->Show();
  H.RunUntilIdle();
  const int plainWidth = Grid->ClientWidth(), plainHeight = Grid->ClientHeight();
  Grid->SetFlat(true);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->ClientWidth(), plainWidth - 2);
  EXPECT_EQ(Grid->ClientHeight(), plainHeight - 2);
  // Without the 3-D look there is no edge to draw, so none is kept.
  Grid->SetCtl3D(false);
  Grid->RecreateWnd();
  H.RunUntilIdle();
  EXPECT_EQ(Grid->ClientWidth(), plainWidth);
  Grid->SetCtl3D(true);
  Grid->SetFlat(false);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->ClientWidth(), plainWidth);
  EXPECT_EQ(Grid->ClientHeight(), plainHeight);
}

}  // namespace

namespace {

class GridEdgeSizingTest : public ::testing::Test, public gridtest::TGridFixture {};

// A column whose right border lies beyond the client's right edge is sized from that edge.
TEST_F(GridEdgeSizingTest, AColumnCutOffAtTheRightEdgeIsSizedThere) {
  struct TCase {
    const char* Name;
    int FrozenCols;
    int Sized;  // the data column that is wider than the grid
  };
  const std::vector<TCase> cases = {
      {"frozen column wider than the grid", 2, 1},
      {"the only scrolling column shown", 0, 0},
  };
  Form->Show();
  H.RunUntilIdle();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetFrozenCols(c.FrozenCols);
    for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->ColumnAt(i)->SetWidth(60);
    TColumnEh* wide = Grid->Columns()->ColumnAt(c.Sized);
    wide->SetWidth(Grid->ClientWidth() + 200);
    H.RunUntilIdle();
    const TRect title = Grid->CellRect(Grid->DataToRawColumn(0), 0);
    const TPoint edge = Grid->ClientToScreen({Grid->ClientWidth() - 2, (title.Top + title.Bottom) / 2});
    H.Press(edge);
    H.MoveTo({edge.X - 50, edge.Y});
    H.MoveTo({edge.X - 100, edge.Y});
    H.Release({edge.X - 100, edge.Y});
    H.RunUntilIdle();
    EXPECT_EQ(wide->Width(), Grid->ClientWidth() + 100);
    // Away from the edge nothing is sized.
    const int before = wide->Width();
    const TPoint inside = Grid->ClientToScreen({Grid->ClientWidth() - 40, (title.Top + title.Bottom) / 2});
    H.Press(inside);
    H.MoveTo({inside.X - 50, inside.Y});
    H.Release({inside.X - 50, inside.Y});
    H.RunUntilIdle();
    EXPECT_EQ(wide->Width(), before);
  }
}

// The indicator keeps its width: its border in the title row is no sizing border, while the
// first data column's own border still is.
TEST_F(GridEdgeSizingTest, TheIndicatorsBorderSizesNothing) {
  Form->Show();
  H.RunUntilIdle();
  const int indicator = Grid->ColWidths(0);
  const TRect title = Grid->CellRect(0, 0);
  const int y = (title.Top + title.Bottom) / 2;
  EXPECT_FALSE(Grid->Sizing(title.Right, y));
  const TPoint border = Grid->ClientToScreen({title.Right, y});
  H.Press(border);
  H.MoveTo({border.X + 20, border.Y});
  H.MoveTo({border.X + 40, border.Y});
  H.Release({border.X + 40, border.Y});
  H.RunUntilIdle();
  EXPECT_EQ(Grid->ColWidths(0), indicator);
  const TRect first = Grid->CellRect(Grid->DataToRawColumn(0), 0);
  EXPECT_TRUE(Grid->Sizing(first.Right, y));
}

}  // namespace
