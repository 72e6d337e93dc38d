// The radio group editor and the group box under it: items to edit values and back, the
// checked button by click and arrow keys, read-only groups, the column layout and the caption
// places of the frame.
#include <gtest/gtest.h>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "suite/editors-extra/cxGroupBox.h"
#include "suite/editors-extra/cxRadioGroup.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

class RadioGroupTest : public ::testing::Test, public TControlTest {
public:
  TcxRadioGroup* Group = nullptr;
  int Clicks = 0, Changes = 0;

  void SetUp() override {
    Group = new TcxRadioGroup(Form.get());
    Group->AfterConstruction();
    Group->SetParent(Form.get());
    Group->SetBounds(20, 20, 240, 120);
    Group->SetCaption("Class");
    Group->OnClick = [this](TObject*) { ++Clicks; };
    Group->Properties()->OnEditValueChanged = [this](TObject*) { ++Changes; };
    ShowForm();
  }
  void AddItems(std::initializer_list<const char*> Captions) {
    for (const char* C : Captions) Group->Properties()->RadioItems()->Add()->SetCaption(C);
    H.RunUntilIdle();
  }
  TPoint ButtonCentre(int I) { return Center(Group->Buttons(I)); }
};

TEST_F(RadioGroupTest, ItemsWithoutValueGiveTheirCaption) {
  AddItems({"Economy", "Business", "First"});
  ASSERT_EQ(Group->ButtonCount(), 3);
  EXPECT_EQ(Group->RadioButton(1)->Caption(), "Business");
  Group->SetItemIndex(1);
  EXPECT_EQ(VarToStr(Group->EditValue()), "Business");
  EXPECT_TRUE(Group->RadioButton(1)->Checked());
  Group->SetEditValue(Variant(String("First")));
  EXPECT_EQ(Group->ItemIndex(), 2);
  EXPECT_TRUE(Group->RadioButton(2)->Checked());
  EXPECT_FALSE(Group->RadioButton(1)->Checked());
  // A text that differs in case matches nothing.
  Group->Properties()->SetDefaultCaption("(none)");
  Group->SetEditValue(Variant(String("first")));
  EXPECT_EQ(Group->ItemIndex(), -1);
  EXPECT_FALSE(Group->RadioButton(2)->Checked());
  EXPECT_EQ(Group->Properties()->GetDisplayText(Group->EditValue()), "(none)");
  EXPECT_EQ(Group->Properties()->GetDisplayText(Variant(String("Economy"))), "Economy");
}

TEST_F(RadioGroupTest, ValuesMapToTheFirstMatchingItem) {
  AddItems({"Adult", "Child", "Infant"});
  auto* Items = Group->Properties()->RadioItems();
  Items->Items(0)->SetValue(Variant(1));
  Items->Items(1)->SetValue(Variant(2));
  Items->Items(2)->SetValue(Variant(2));
  Group->Properties()->SetDefaultValue(Variant(0));
  Group->SetEditValue(Variant(2));
  EXPECT_EQ(Group->ItemIndex(), 1);
  Group->SetItemIndex(0);
  EXPECT_EQ(Group->EditValue().AsInteger(), 1);
  Group->SetItemIndex(-1);
  EXPECT_EQ(Group->EditValue().AsInteger(), 0);  // the default value
  Variant D;
  Group->Properties()->EditValueToDisplayValue(Variant(1.0), D, false);
  EXPECT_EQ(D.AsInteger(), 0);
}

TEST_F(RadioGroupTest, ItemIndexIsClampedToTheItems) {
  AddItems({"A", "B", "C"});
  struct Case {
    int Set, Expected;
  };
  for (const Case C : {Case{10, 2}, Case{-5, -1}, Case{1, 1}}) {
    SCOPED_TRACE(C.Set);
    Group->SetItemIndex(C.Set);
    EXPECT_EQ(Group->ItemIndex(), C.Expected);
  }
}

TEST_F(RadioGroupTest, AClickChoosesAnItemAndTheArrowsMoveInTheColumn) {
  AddItems({"Beijing", "Chengdu", "Guangzhou", "Shanghai", "Xi'an"});
  Group->Properties()->SetColumns(2);
  H.RunUntilIdle();
  H.Click(ButtonCentre(1));
  H.RunUntilIdle();
  EXPECT_EQ(Group->ItemIndex(), 1);
  EXPECT_EQ(VarToStr(Group->EditValue()), "Chengdu");
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Group->EditModified());
  // 5 items in 2 columns: 3 rows, the second column holds items 3 and 4.
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Group->ItemIndex(), 2);
  H.Key(VK_DOWN);  // the end of the column: nothing moves
  H.RunUntilIdle();
  EXPECT_EQ(Group->ItemIndex(), 2);
  H.Key(VK_UP);
  H.Key(VK_RIGHT);
  H.RunUntilIdle();
  EXPECT_EQ(Group->ItemIndex(), 4);
  H.Key(VK_RIGHT);  // no third column
  H.RunUntilIdle();
  EXPECT_EQ(Group->ItemIndex(), 4);
  H.Key(VK_LEFT);
  H.RunUntilIdle();
  EXPECT_EQ(Group->ItemIndex(), 1);
  EXPECT_TRUE(Group->Buttons(1)->Focused());
}

TEST_F(RadioGroupTest, AReadOnlyGroupIgnoresClicksAndSpace) {
  AddItems({"Yes", "No"});
  Group->SetItemIndex(0);
  Group->Properties()->SetReadOnly(true);
  H.Click(ButtonCentre(1));
  H.RunUntilIdle();
  EXPECT_EQ(Group->ItemIndex(), 0);
  EXPECT_FALSE(Group->RadioButton(1)->Checked());
  EXPECT_TRUE(Group->RadioButton(0)->Checked());
  Group->Buttons(1)->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_SPACE);
  H.RunUntilIdle();
  EXPECT_EQ(Group->ItemIndex(), 0);
  H.Click(ButtonCentre(0));  // the checked button's own click still goes through
  H.RunUntilIdle();
  EXPECT_TRUE(Group->RadioButton(0)->Checked());
}

TEST_F(RadioGroupTest, ColumnsAndRowsOfTheLayout) {
  struct Case {
    int Items, Columns, UsedColumns, Rows;
  };
  const Case Cases[] = {{5, 4, 3, 2}, {0, 2, 1, 1}, {3, 0, 1, 3}, {7, 3, 3, 3}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Items * 10 + C.Columns);
    Group->Properties()->RadioItems()->Clear();
    for (int I = 0; I < C.Items; ++I) Group->Properties()->RadioItems()->Add()->SetCaption("Item " + std::to_string(I));
    Group->Properties()->SetColumns(C.Columns);
    EXPECT_EQ(Group->Properties()->Columns(), std::max(1, C.Columns));
    EXPECT_EQ(Group->Properties()->GetColumnCount(), C.UsedColumns);
    EXPECT_EQ(Group->ButtonCount(), C.Items);
    EXPECT_EQ(Group->GetRowCount(), C.Rows);
  }
  // 7 items in 3 columns: items fill a column top to bottom; columns of equal width.
  const TRect B0 = Group->Buttons(0)->BoundsRect(), B3 = Group->Buttons(3)->BoundsRect();
  EXPECT_EQ(B3.Top, B0.Top);
  EXPECT_GT(B3.Left, B0.Left);
  EXPECT_EQ(B3.Width(), B0.Width());
  EXPECT_EQ(Group->GetButtonIndexAt(Center(Group->ButtonBounds(4))), 4);
  EXPECT_EQ(Group->GetButtonIndexAt({-5, -5}), -1);
  H.SaveScreen("radio_group.png");
}

TEST_F(RadioGroupTest, RemovingAnItemRemovesItsButton) {
  AddItems({"A", "B", "C"});
  TWinControl* Last = Group->Buttons(2);
  Group->Properties()->RadioItems()->Delete(1);
  H.RunUntilIdle();
  ASSERT_EQ(Group->ButtonCount(), 2);
  EXPECT_EQ(Group->Buttons(1), Last);
  EXPECT_EQ(Group->RadioButton(1)->Caption(), "C");
  const int I = GetRegisteredEditProperties()->IndexOfClass(TcxRadioGroupProperties::StaticClass());
  ASSERT_GE(I, 0);
  EXPECT_EQ(GetRegisteredEditProperties()->Descriptions(I), "RadioGroup|Represents a group of radio buttons");
}

class GroupBoxTest : public ::testing::Test, public TControlTest {
public:
  TcxCustomGroupBox* Box = nullptr;
  void SetUp() override {
    Box = new TcxCustomGroupBox(Form.get());
    Box->AfterConstruction();
    Box->SetParent(Form.get());
    Box->SetBounds(20, 20, 200, 150);
    Box->SetCaption("&Route");
    ShowForm();
  }
};

TEST_F(GroupBoxTest, TheCaptionSideTakesTheCaptionHeight) {
  const int h = Box->CaptionHeight();
  auto* Fill = Add<TPanel>(Box, Rect(0, 0, 10, 10));
  Fill->SetAlign(alClient);
  struct Case {
    TcxCaptionAlignment A;
    TRect Extent;
    bool Vertical;
  };
  const Case Cases[] = {
      {alTopLeft, Rect(2, h + 3, 2, 2), false},     {alBottomCenter, Rect(2, 2, 2, h + 3), false},
      {alLeftTop, Rect(h + 3, 2, 2, 2), true},      {alRightBottom, Rect(2, 2, h + 3, 2), true},
      {alCenterCenter, Rect(2, 2, 2, 2), false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.A));
    Box->SetCaptionAlignment(C.A);
    EXPECT_EQ(Box->GetClientExtent(), C.Extent);
    EXPECT_EQ(Box->IsVerticalCaption(), C.Vertical);
    // Rotated captions lose the accelerator prefix.
    EXPECT_EQ(Box->VisibleCaption(), C.Vertical ? "Route" : "&Route");
    EXPECT_EQ(Box->CaptionFont()->Orientation(), C.A == alLeftTop ? 900 : C.A == alRightBottom ? 2700 : 0);
    // A child filling the box stays inside the frame and off the caption.
    EXPECT_EQ(Fill->BoundsRect(), Rect(C.Extent.Left, C.Extent.Top, 200 - C.Extent.Right, 150 - C.Extent.Bottom));
  }
  // Caption places along a side.
  Box->SetCaptionAlignment(alTopRight);
  const TRect R = Box->CaptionRect();
  EXPECT_EQ(R.Right, 200 - 8);
  Box->SetCaptionAlignment(alLeftBottom);
  EXPECT_EQ(Box->CaptionRect().Bottom, 150 - 8);
  H.RunUntilIdle();
  H.SaveScreen("group_box_left.png");
}

TEST_F(GroupBoxTest, TheAcceleratorFocusesTheFirstChild) {
  auto* Inner = Add<TEdit>(Box, Rect(10, 10, 100, 31));
  auto* Outside = Add<TButton>(Form.get(), Rect(250, 20, 330, 45));
  H.RunUntilIdle();
  Outside->SetFocus();
  H.RunUntilIdle();
  ASSERT_FALSE(Inner->Focused());
  // The form offers the accelerator to its children as a dialog character.
  EXPECT_EQ(Box->Perform(CM_DIALOGCHAR, 'x', 0), 0);
  EXPECT_FALSE(Inner->Focused());
  EXPECT_EQ(Box->Perform(CM_DIALOGCHAR, 'r', 0), 1);
  H.RunUntilIdle();
  EXPECT_TRUE(Inner->Focused());
  H.SaveScreen("group_box.png");
}

}  // namespace
