// The filter box at the bottom of the view: the filter as text, and the buttons that clear
// it, switch it off and on, and open the filter builder.
#include "GridFixture.h"

namespace {

using gridtest::GridFixture;

class FilterBoxTest : public GridFixture {
protected:
  void SetUp() override { MakeGrid(8); }
  TcxDataFilterCriteria* Filter() const { return View->DataController()->Filter(); }
  TcxGridFilterViewInfo* Box() const { return Info()->FilterViewInfo(); }
  TcxGridFilterButtonViewInfo* Button(TcxGridFilterButtonKind AKind) const {
    for (int I = 0; I < Box()->Count(); ++I)
      if (Box()->Buttons(I)->Kind() == AKind) return Box()->Buttons(I);
    return nullptr;
  }
  void FilterCity(const String& ACity) {
    Filter()->AddItem(nullptr, View->Columns(2), fokEqual, Variant(ACity), ACity);
    Filter()->SetActive(true);
    H.RunUntilIdle();
  }
  void ClickButton(TcxGridFilterButtonKind AKind) {
    TcxGridFilterButtonViewInfo* B = Button(AKind);
    ASSERT_NE(B, nullptr);
    ASSERT_TRUE(B->IsVisible());
    H.Advance(1000);
    H.Click(CenterOf(B->Bounds));
    H.RunUntilIdle();
  }
};

TEST_F(FilterBoxTest, TheBoxShowsTheFilterAndItsButtonsActOnIt) {
  EXPECT_FALSE(Box()->IsVisible());  // no filter, shown only when there is one
  EXPECT_EQ(Info()->RecordsViewInfo()->Bounds.Bottom, Info()->Bounds.Bottom);
  FilterCity("Xian");
  ASSERT_TRUE(Box()->IsVisible());
  EXPECT_EQ(View->ViewData()->RecordCount(), 2);
  EXPECT_EQ(Box()->Bounds.Bottom, Info()->Bounds.Bottom);
  EXPECT_EQ(Info()->RecordsViewInfo()->Bounds.Bottom, Box()->Bounds.Top);
  EXPECT_EQ(Box()->GetText(), Filter()->FilterText());
  EXPECT_NE(Box()->GetText().find("Xian"), String::npos) << Box()->GetText();
  // Close and activate on the left, 4 pixels apart; customize 4 pixels from the right.
  TcxGridFilterButtonViewInfo* Close = Button(fbkClose);
  TcxGridFilterButtonViewInfo* Activate = Button(fbkActivate);
  TcxGridFilterButtonViewInfo* Customize = Button(fbkCustomize);
  EXPECT_EQ(Close->Bounds.Left, Box()->Bounds.Left + 4);
  EXPECT_EQ(Activate->Bounds.Left, Close->Bounds.Right + 4);
  EXPECT_EQ(Customize->Bounds.Right, Box()->Bounds.Right - 4);
  EXPECT_EQ(Customize->GetText(), "Customize...");
  EXPECT_GT(Box()->TextAreaBounds().Left, Activate->Bounds.Right);
  EXPECT_LT(Box()->TextAreaBounds().Right, Customize->Bounds.Left);
  SavePng("filter-box");
  // The check box switches the filter off and on; the rows follow.
  ClickButton(fbkActivate);
  EXPECT_FALSE(Filter()->Active());
  EXPECT_EQ(View->ViewData()->RecordCount(), 8);
  ClickButton(fbkActivate);
  EXPECT_TRUE(Filter()->Active());
  EXPECT_EQ(View->ViewData()->RecordCount(), 2);
  // A press released away from the button is no click.
  H.Advance(1000);
  H.Press(CenterOf(Button(fbkClose)->Bounds));
  H.Release(CenterOf(Box()->TextAreaBounds()));
  H.RunUntilIdle();
  EXPECT_FALSE(Filter()->IsEmpty());
  // The close button drops the filter, and the box goes with it.
  ClickButton(fbkClose);
  EXPECT_TRUE(Filter()->IsEmpty());
  EXPECT_EQ(View->ViewData()->RecordCount(), 8);
  EXPECT_FALSE(Box()->IsVisible());
}

TEST_F(FilterBoxTest, AlwaysShownItSaysTheFilterIsEmptyAndOffersOnlyTheBuilder) {
  View->Filtering()->SetVisible(fvAlways);
  H.RunUntilIdle();
  ASSERT_TRUE(Box()->IsVisible());
  EXPECT_EQ(Box()->GetText(), "<Filter is Empty>");
  EXPECT_FALSE(Button(fbkClose)->IsVisible());
  EXPECT_FALSE(Button(fbkActivate)->IsVisible());
  EXPECT_TRUE(Button(fbkCustomize)->IsVisible());
  // The builder is reached through the procedure the filter dialogs install.
  TcxCustomGridTableView* Asked = nullptr;
  int Calls = 0;
  SetGridFilterCustomizeDialogProc([&](TcxCustomGridTableView* AView, TcxCustomGridTableItem* AItem) {
    Asked = AView;
    EXPECT_EQ(AItem, nullptr);
    ++Calls;
    return true;
  });
  ClickButton(fbkCustomize);
  SetGridFilterCustomizeDialogProc(nullptr);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Asked, View);
  EXPECT_FALSE(View->Filtering()->RunCustomizeDialog());  // none installed: nothing opens
  View->Filtering()->SetCustomizeDialog(false);
  View->Filtering()->SetVisible(fvNever);
  FilterCity("Lhasa");
  EXPECT_FALSE(Box()->IsVisible());
  EXPECT_EQ(View->ViewData()->RecordCount(), 2);
}

}  // namespace
