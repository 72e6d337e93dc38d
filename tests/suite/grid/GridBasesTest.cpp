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

TEST_F(GridBasesTest, TheLooksOfAViewAndOfItsItemsBelongToTheViewThroughOneBase) {
  MakeGrid(5);
  TClass Base = TcxCustomGridStyles::StaticClass();
  EXPECT_EQ(Base->Name, "TcxCustomGridStyles");
  EXPECT_TRUE(Base->InheritsFrom(TcxStyles::StaticClass()));
  TcxGridColumn* Column = View->Columns(1);
  TcxCustomGridStyles* Looks[] = {View->Styles(), Column->Styles()};
  for (TcxCustomGridStyles* L : Looks) {
    EXPECT_TRUE(L->ClassType()->InheritsFrom(Base)) << L->ClassType()->Name;
    EXPECT_EQ(L->GetGridView(), View) << L->ClassType()->Name;
    // Every look takes the grid's font unless its style gives one.
    TcxViewParams P;
    L->GetViewParams(0, nullptr, nullptr, P);
    EXPECT_EQ(P.Font, Grid->Font()) << L->ClassType()->Name;
    // A changed style resizes the view.
    auto* Style = new TcxStyle(Form.get());
    Grid->BeginUpdate();
    ASSERT_EQ(Grid->PendingChangeCount(), 0);
    L->SetStyle(0, Style);
    EXPECT_EQ(Grid->PendingChangeCount(), 1) << L->ClassType()->Name;
    Grid->EndUpdate();
    L->SetStyle(0, nullptr);
  }
  // Looks of no view (a style sheet's) have no view to resize.
  TcxCustomGridStyles Loose(nullptr);
  EXPECT_EQ(Loose.GetGridView(), nullptr);
  TcxViewParams P;
  Loose.GetViewParams(0, nullptr, nullptr, P);
  EXPECT_EQ(P.Font, nullptr);
}

TEST_F(GridBasesTest, AViewInNoGridTakesItsPaintingCanvassFont) {
  std::unique_ptr<TcxGridTableView> Alone(TcxCustomGridView::Create<TcxGridTableView>());
  ASSERT_EQ(Alone->Grid(), nullptr);
  ASSERT_NE(Alone->ViewInfo(), nullptr);
  TcxViewParams P;
  Alone->Styles()->GetViewParams(0, nullptr, nullptr, P);
  EXPECT_EQ(P.Font, Alone->ViewInfo()->Canvas()->Font());
}

TEST_F(GridBasesTest, TheLooksNameEachOutsideOwnerOfTheirStylesOnce) {
  MakeGrid(5);
  auto* Repository = new TcxStyleRepository(Form.get());
  auto* Shared = static_cast<TcxStyle*>(Repository->CreateStyle(TcxStyle::StaticClass()));
  auto* AlsoShared = static_cast<TcxStyle*>(Repository->CreateStyle(TcxStyle::StaticClass()));
  auto* Own = new TcxStyle(nullptr);  // owned as the view is: by nothing
  std::unique_ptr<TcxStyle> OwnHolder(Own);
  View->Styles()->SetStyle(vsBackground, Shared);
  View->Styles()->SetStyle(vsContent, AlsoShared);
  View->Styles()->SetStyle(vsHeader, Own);
  std::vector<TComponent*> Links;
  View->Styles()->GetFakeComponentLinks(Links);
  EXPECT_EQ(Links, std::vector<TComponent*>{Repository});
  // A list that already names the repository keeps it once.
  View->Columns(1)->Styles()->SetStyle(isContent, Shared);
  View->Columns(1)->Styles()->GetFakeComponentLinks(Links);
  EXPECT_EQ(Links, std::vector<TComponent*>{Repository});
  View->Styles()->SetStyle(vsHeader, nullptr);
}

}  // namespace
