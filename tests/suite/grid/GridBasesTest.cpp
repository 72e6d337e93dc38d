// The common bases of the grid's settings objects, reached as a caller of the library or a
// form file reaches them: by their class names and through the objects the views and
// their items hand out.
#include <gtest/gtest.h>

#include "tests/suite/grid/GridFixture.h"

namespace {

using gridtest::GridFixture;

class GridBasesTest : public GridFixture {};

// An item setting of a kind of its own, built on the items' common settings base.
class TestItemOptions : public TcxCustomGridTableItemCustomOptions {
public:
  using TcxCustomGridTableItemCustomOptions::TcxCustomGridTableItemCustomOptions;
  void Set() { Changed(); }
};

TEST_F(GridBasesTest, AnItemsOptionsBelongToItAndLayItsViewOutAgainWhenChanged) {
  MakeGrid(5);
  TClass Base = TcxCustomGridTableItemCustomOptions::StaticClass();
  EXPECT_EQ(Base->Name, "TcxCustomGridTableItemCustomOptions");
  EXPECT_TRUE(Base->InheritsFrom(TPersistent::StaticClass()));
  TcxGridColumn* Column = View->Columns(1);
  TcxCustomGridTableItemCustomOptions& Options = Column->Options();
  EXPECT_TRUE(Options.ClassType()->InheritsFrom(Base));
  EXPECT_EQ(Options.Item(), Column);

  // A change of a setting is a layout change of the item's view; an item in no view has
  // none to report (and an options object of no item none either).
  TestItemOptions Own(Column);
  Grid->BeginUpdate();
  ASSERT_EQ(Grid->PendingChangeCount(), 0);
  Own.Set();
  EXPECT_EQ(Grid->PendingChangeCount(), 1);
  Grid->EndUpdate();
  TestItemOptions Unplaced;
  Unplaced.Set();
  // The item settings that act through the base: filtering and the edit buttons.
  Grid->BeginUpdate();
  Column->Options().SetFiltering(false);
  EXPECT_EQ(Grid->PendingChangeCount(), 1);
  Grid->EndUpdate();
}

}  // namespace
