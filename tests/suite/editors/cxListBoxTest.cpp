#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/ui/ActnList.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxListBox.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// A binding over one value that a test sets, and that may refuse changes.
String GBoundValue;
// The flags of the last value read, and how often the binding was asked to post.
std::pair<bool, bool> GReadFlags;
int GPosts = 0;
bool GHasData = true;
bool GCanEdit = true;
// The one command the binding serves: enabled while a value is bound, it clears the value.
TBasicAction* GClearAction = nullptr;
class TValueBinding : public TcxDataBinding {
  TRAVEL_CLASS(TValueBinding, TcxDataBinding)
public:
  using TcxDataBinding::TcxDataBinding;
  bool CanReadValue() override { return GHasData; }
  Variant GetBoundValue(bool AFlag1, bool AFlag2) override {
    GReadFlags = {AFlag1, AFlag2};
    return Variant(GBoundValue);
  }
  void PostValue() override { ++GPosts; }
  void SetBoundValue(bool, const Variant& AValue) override { GBoundValue = VarToStr(AValue); }
  bool CanEdit() override { return GCanEdit; }
  bool ExecuteAction(TObject* AAction) override {
    if (AAction == nullptr || AAction != GClearAction) return false;
    GBoundValue.clear();
    return true;
  }
  bool UpdateAction(TObject* AAction) override {
    if (AAction == nullptr || AAction != GClearAction) return false;
    static_cast<TAction*>(GClearAction)->SetEnabled(!GBoundValue.empty());
    return true;
  }
};
class TBoundListBox : public TcxListBox {
  TRAVEL_CLASS(TBoundListBox, TcxListBox)
public:
  using TcxListBox::TcxListBox;
  TClass GetDataBindingClass() override { return TValueBinding::StaticClass(); }
};
TRAVEL_IMPLEMENT_CLASS(TValueBinding, TcxDataBinding)
TRAVEL_IMPLEMENT_CLASS(TBoundListBox, TcxListBox)

class ListBoxTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 400, 400));
  TBoundListBox* List = nullptr;
  void SetUp() override {
    GBoundValue.clear();
    GReadFlags = {false, false};
    GPosts = 0;
    GHasData = true;
    GCanEdit = true;
    GClearAction = nullptr;
    List = new TBoundListBox(Form.get());
    List->AfterConstruction();
    List->SetParent(Form.get());
    List->SetBounds(10, 10, 150, 100);
    for (const char* City : {"Beijing", "Shanghai", "Guangzhou", "Shenzhen", "Chengdu", "Xi'an"})
      List->Items()->Add(City);
    Form->Show();
    H.RunUntilIdle();
  }
};

TEST_F(ListBoxTest, IntegralHeightKeepsWholeItems) {
  List->Style()->SetBorderStyle(cbsSingle);  // borders of 2 and 2 (transparent border)
  List->SetListStyle(lbOwnerDrawFixed);
  List->SetItemHeight(16);
  List->SetIntegralHeight(true);
  struct Case {
    int Requested, Result;
  } Cases[] = {{70, 68}, {68, 68}, {10, 20}, {90, 84}};
  for (const Case& C : Cases) {
    List->SetBounds(10, 10, 150, C.Requested);
    EXPECT_EQ(List->Height(), C.Result) << C.Requested;
  }
  List->SetAlign(alClient);
  H.RunUntilIdle();
  EXPECT_EQ(List->Height(), Form->ClientHeight());  // filling the parent, the height is not cut
}

TEST_F(ListBoxTest, BoundValueSelectsItsItemAndSelectionIsWrittenBack) {
  GBoundValue = "Chengdu";
  List->DataBinding()->NotifyFirst();
  EXPECT_EQ(List->ItemIndex(), 4);
  GBoundValue = "Lhasa";
  List->DataBinding()->NotifyFirst();
  EXPECT_EQ(List->ItemIndex(), -1);
  GHasData = false;
  List->SetItemIndex(2);
  List->DataBinding()->NotifyFirst();
  EXPECT_EQ(List->ItemIndex(), -1);
  List->SetItemIndex(1);
  List->UpdateData();
  EXPECT_EQ(GBoundValue, "Shanghai");
}

// The value is read with True and the list's focus state.
TEST_F(ListBoxTest, BoundValueIsReadWithTheFocusState) {
  auto* Other = new TEdit(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(200, 10, 100, 21);
  Other->SetFocus();
  H.RunUntilIdle();
  ASSERT_FALSE(List->Focused());
  GBoundValue = "Chengdu";
  List->DataBinding()->NotifyFirst();
  EXPECT_EQ(GReadFlags, std::make_pair(true, false));
  List->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(List->Focused());
  List->DataBinding()->NotifyFirst();
  EXPECT_EQ(GReadFlags, std::make_pair(true, true));
}

// Leaving the list asks the binding to post; the selection is not written on the way out.
TEST_F(ListBoxTest, LeavingTheListPostsThroughTheBinding) {
  auto* Other = new TEdit(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(200, 10, 100, 21);
  GBoundValue = "Lhasa";
  List->SetFocus();
  H.RunUntilIdle();
  List->SetItemIndex(3);
  Other->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(Other->Focused());
  EXPECT_EQ(GPosts, 1);
  EXPECT_EQ(GBoundValue, "Lhasa");
}

TEST_F(ListBoxTest, ClicksSelectAndKeysMoveUnlessTheBindingRefuses) {
  const TRect R = List->InnerListBox()->ItemRect(2);
  H.Click(List->InnerListBox()->ClientToScreen({R.Left + 5, (R.Top + R.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_TRUE(List->Focused());
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(List->ItemIndex(), 3);
  GCanEdit = false;
  H.Key(VK_DOWN);
  const TRect R0 = List->InnerListBox()->ItemRect(0);
  H.Click(List->InnerListBox()->ClientToScreen({R0.Left + 5, (R0.Top + R0.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(List->ItemIndex(), 3);
}

TEST_F(ListBoxTest, DisabledListShowsItsItemsInShadowColour) {
  EXPECT_EQ(List->InnerListBox()->Font()->Color(), List->Font()->Color());
  List->SetEnabled(false);
  H.RunUntilIdle();
  EXPECT_EQ(List->InnerListBox()->Font()->Color(), clBtnShadow);
}

TEST_F(ListBoxTest, OwnerDrawingGoesThroughTheListBoxEvent) {
  int Drawn = 0;
  List->SetListStyle(lbOwnerDrawFixed);
  List->OnDrawItem = [&](TcxListBox* Sender, TcxCanvas* ACanvas, int, const TRect& ARect, TOwnerDrawState) {
    EXPECT_EQ(Sender, List);
    ACanvas->SetBrushColor(clRed);
    ACanvas->FillRect(ARect);
    ++Drawn;
  };
  List->InnerListBox()->Invalidate();
  const TRect R = List->InnerListBox()->ItemRect(0);
  EXPECT_EQ(H.Pixel(List->InnerListBox()->ClientToScreen({R.Left + 3, R.Top + 3})) & 0xFFFFFF, 0x0000FFu);
  EXPECT_GT(Drawn, 0);
}

TEST_F(ListBoxTest, ListMessagesSentToTheFrameAreAnsweredByTheInnerList) {
  const HWND W = List->Handle();
  EXPECT_EQ(SendMessage(W, LB_GETCOUNT, 0, 0), 6);
  SendMessage(W, LB_SETCURSEL, 2, 0);
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_EQ(SendMessage(W, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessage(W, LB_GETTEXTLEN, 1, 0), 8);  // Shanghai
  EXPECT_EQ(SendMessage(W, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("Chengdu")), 4);
  EXPECT_EQ(SendMessage(W, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Wuhan")), 6);
  EXPECT_EQ(List->Count(), 7);
  EXPECT_EQ(SendMessage(W, LB_GETTEXTLEN, 9, 0), LB_ERR);
}

// The press that starts the list box's drag selects in the inner list, which follows the
// button from then on; a cancelled drag ends that, though the button is still held.
TEST_F(ListBoxTest, ACancelledDragEndsTheInnerListsTrackingOfThePress) {
  int Ends = 0;
  TObject* EndTarget = List;
  List->SetDragMode(dmAutomatic);
  List->OnEndDrag = [&](TObject*, TObject* Target, int, int) {
    ++Ends;
    EndTarget = Target;
  };
  TcxInnerListBox* Inner = List->InnerListBox();
  auto ItemPoint = [&](int I) {
    const TRect R = Inner->ItemRect(I);
    return Inner->ClientToScreen({R.Left + 5, (R.Top + R.Bottom) / 2});
  };
  H.Press(ItemPoint(0));
  H.MoveTo(ItemPoint(2));
  H.RunUntilIdle();
  ASSERT_TRUE(List->Dragging());
  EXPECT_EQ(List->ItemIndex(), 0);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  ASSERT_FALSE(List->Dragging());
  EXPECT_EQ(Ends, 1);
  EXPECT_EQ(EndTarget, nullptr);
  H.MoveTo(ItemPoint(3));
  H.RunUntilIdle();
  EXPECT_EQ(List->ItemIndex(), 0);
  H.Release(ItemPoint(3));
  H.RunUntilIdle();
}


}  // namespace

namespace {

// A command without a handler of its own reaches the list box's binding, whether the focus
// is in the list (the hosted list is the active control) or elsewhere on the form (the
// frame is offered the command among the form's controls).
TEST_F(ListBoxTest, ACommandWithoutHandlerIsServedByTheBinding) {
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(200, 10, 100, 24);
  TAction clear(Form.get());
  GClearAction = &clear;
  for (bool focusInList : {true, false}) {
    SCOPED_TRACE(focusInList ? "focus in the list" : "focus in the other edit");
    if (focusInList) List->SetFocus();
    else other->SetFocus();
    H.RunUntilIdle();
    ASSERT_EQ(List->Focused(), focusInList);
    GBoundValue = "Chengdu";
    EXPECT_TRUE(clear.Update());
    EXPECT_TRUE(clear.Enabled());
    EXPECT_TRUE(clear.Execute());
    EXPECT_EQ(GBoundValue, "");
    // Nothing bound: the binding turns the command off, and it runs no more.
    EXPECT_TRUE(clear.Update());
    EXPECT_FALSE(clear.Enabled());
    GBoundValue = "Xi'an";
    clear.SetEnabled(true);
    EXPECT_TRUE(clear.Execute());
    EXPECT_EQ(GBoundValue, "");
    EXPECT_FALSE(clear.Execute());
  }
}

}  // namespace

namespace {

// Moving the selection with the keys scrolls the list, and the frame's own scroll bar follows.
TEST_F(ListBoxTest, TheFramesScrollBarFollowsASelectionMovedByKeys) {
  for (int I = 0; I < 30; ++I) List->Items()->Add("城市 " + std::to_string(I));
  H.RunUntilIdle();
  List->SetFocus();
  H.RunUntilIdle();
  TcxScrollBar* Bar = List->InnerListBox()->VScrollBar();
  ASSERT_NE(Bar, nullptr);
  ASSERT_TRUE(Bar->Visible());
  EXPECT_EQ(Bar->Position(), 0);
  H.Key(VK_END);
  H.RunUntilIdle();
  ASSERT_GT(List->InnerListBox()->TopIndex(), 0);
  EXPECT_EQ(Bar->Position(), GetScrollPos(List->InnerListBox()->Handle(), SB_VERT));
  EXPECT_GT(Bar->Position(), 0);
  H.Key(VK_HOME);
  H.RunUntilIdle();
  EXPECT_EQ(Bar->Position(), 0);
}

}  // namespace

namespace {

// Tab from a list box that is not the first control moves on to the next control in the
// tab order (not back to the first), and Shift+Tab to the one before it.
TEST(ListBoxTabOrder, TabLeavesForTheNeighboursInTheTabOrder) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(50, 50, 450, 350));
  auto* Before = new TEdit(Form.get());
  Before->SetParent(Form.get());
  Before->SetBounds(10, 10, 100, 21);
  auto* List = new TcxListBox(Form.get());
  List->AfterConstruction();
  List->SetParent(Form.get());
  List->SetBounds(10, 40, 100, 60);
  auto* After = new TEdit(Form.get());
  After->SetParent(Form.get());
  After->SetBounds(10, 110, 100, 21);
  Before->SetTabOrder(0);
  List->SetTabOrder(1);
  After->SetTabOrder(2);
  Form->Show();
  H.RunUntilIdle();
  for (bool Back : {false, true}) {
    SCOPED_TRACE(Back ? "Shift+Tab" : "Tab");
    List->SetFocus();
    H.RunUntilIdle();
    ASSERT_TRUE(List->Focused());
    H.Key(VK_TAB, Back);
    H.RunUntilIdle();
    EXPECT_TRUE((Back ? Before : After)->Focused());
  }
}

}  // namespace
