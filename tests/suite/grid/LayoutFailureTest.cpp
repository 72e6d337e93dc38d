// A layout that raises part way (an item event that throws) still ends as every layout
// does: the view is not left marked busy and its scroll bars follow the new size.
#include <stdexcept>

#include "GridFixture.h"

namespace {

using gridtest::GridFixture;

class LayoutFailureTest : public GridFixture {
protected:
  bool Raise = false;
  void SetUp() override {
    MakeGrid(40);
    View->Columns(1)->OnGetDisplayText = [this](TcxCustomGridTableItem*, TcxCustomGridRecord*, String&) {
      if (Raise && Info()->IsCalculating()) throw std::runtime_error("no editor for this tour");
    };
  }
  // Whether the steps raised to the caller; a raise inside the message loop is reported
  // by the application and ends there.
  template <class F> bool Raised(F AStep) {
    try {
      AStep();
      H.RunUntilIdle();
    } catch (const std::runtime_error&) {
      return true;
    }
    return false;
  }
};

TEST_F(LayoutFailureTest, TheScrollBarsFollowALayoutThatRaises) {
  // Narrow, the columns do not fit: the horizontal scroll bar shows.
  Grid->SetBounds(10, 10, 150, 280);
  H.RunUntilIdle();
  ASSERT_TRUE(Site()->HScrollBar()->Visible());
  Raise = true;
  // Wide again, the column headers (laid out before the rows whose texts raise) fit.
  Raised([&] { Grid->SetBounds(10, 10, 380, 280); });
  EXPECT_FALSE(Info()->IsCalculating());
  EXPECT_FALSE(Site()->HScrollBar()->Visible());
  // The view is not stuck: once the event behaves, a layout goes through.
  Raise = false;
  EXPECT_FALSE(Raised([&] { View->LayoutChanged(); }));
  EXPECT_GT(Info()->RecordsViewInfo()->Count(), 0);
}

TEST_F(LayoutFailureTest, ALayoutThatRaisesHidesTheDetailWindowsItDidNotPlace) {
  // A window on the view's site, as an open detail's would be, that the failed layout
  // did not reach: it must not stay where an earlier layout put it.
  auto* Detail = TcxCustomGridView::Create<TcxGridDBTableView>();
  std::unique_ptr<TcxGridDBTableView> Owned(Detail);
  Detail->GetSite()->SetParent(Site());
  Detail->GetSite()->SetBounds(0, 40, 200, 100);
  Detail->GetSite()->SetVisible(true);
  Raise = true;
  EXPECT_THROW(Info()->MainCalculate(Site()->GetClientBounds()), std::runtime_error);
  EXPECT_FALSE(Info()->IsCalculating());
  EXPECT_FALSE(Detail->GetSite()->Visible());
}

// A part above the rows that raises (here the headers' style event) does not leave the view
// without rows: the rows and the navigator are laid out all the same, and the failure still
// reaches the caller.
TEST_F(LayoutFailureTest, TheRowsAndTheNavigatorAreLaidOutWhenAPartAboveThemRaises) {
  View->OptionsView()->SetNavigator(true);
  bool RaiseHeader = false;
  View->Styles()->OnGetHeaderStyle = [&](TcxGridTableView*, TcxGridColumn*, TcxStyle*&) {
    if (RaiseHeader && Info()->IsCalculating()) throw std::runtime_error("no header style");
  };
  H.RunUntilIdle();
  const int Rows = Info()->RecordsViewInfo()->Count();
  ASSERT_GT(Rows, 0);
  ASSERT_TRUE(Info()->NavigatorSiteViewInfo()->Visible);
  RaiseHeader = true;
  EXPECT_THROW(Info()->MainCalculate(Site()->GetClientBounds()), std::runtime_error);
  EXPECT_FALSE(Info()->IsCalculating());
  // The header that failed takes no room: the rows fill at least what they filled before.
  ASSERT_GE(Info()->RecordsViewInfo()->Count(), Rows);
  EXPECT_GT(Info()->RecordsViewInfo()->Items(0)->Height(), 0);
  EXPECT_TRUE(Info()->NavigatorSiteViewInfo()->Visible);
  EXPECT_FALSE(IsRectEmpty(Info()->NavigatorSiteViewInfo()->Bounds));
}

}  // namespace
