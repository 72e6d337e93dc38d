// The radio group editor and the group box under it: items to edit values and back, the
// checked button by click and arrow keys, read-only groups, the column layout and the caption
// places of the frame.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Themes.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "suite/editors-extra/cxGroupBox.h"
#include "suite/editors-extra/cxRadioGroup.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

// A button-group kind that leaves a gap between its columns: the control's buttons must stand
// where its view data puts them, gap included.
class TGappedRadioGroupViewData : public TcxCustomRadioGroupViewData {
  TRAVEL_CLASS(TGappedRadioGroupViewData, TcxCustomRadioGroupViewData)
public:
  using TcxCustomRadioGroupViewData::TcxCustomRadioGroupViewData;
  void GetButtonMetrics(TcxButtonGroupMetrics& AMetrics) override {
    TcxCustomRadioGroupViewData::GetButtonMetrics(AMetrics);
    AMetrics.ColumnSpacing = 10;
  }
};

class TGappedRadioGroupProperties : public TcxRadioGroupProperties {
  TRAVEL_CLASS(TGappedRadioGroupProperties, TcxRadioGroupProperties)
public:
  using TcxRadioGroupProperties::TcxRadioGroupProperties;
  TClass GetViewDataClass() override { return TGappedRadioGroupViewData::StaticClass(); }
};

class TGappedRadioGroup : public TcxRadioGroup {
  TRAVEL_CLASS(TGappedRadioGroup, TcxRadioGroup)
public:
  using TcxRadioGroup::TcxRadioGroup;
  TClass GetPropertiesClass() override { return TGappedRadioGroupProperties::StaticClass(); }
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TGappedRadioGroupViewData, TcxCustomRadioGroupViewData)
TRAVEL_IMPLEMENT_CLASS(TGappedRadioGroupProperties, TcxRadioGroupProperties)
TRAVEL_IMPLEMENT_CLASS(TGappedRadioGroup, TcxRadioGroup)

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

// The group has a change event of its own: every change of the checked item fires OnChange
// once, whether the user clicks or a caller sets the value or the index; setting the same
// item again fires nothing.
TEST_F(RadioGroupTest, EveryChangeOfTheCheckedItemFiresOnChangeOnce) {
  AddItems({"Economy", "Business", "First"});
  int OnChanges = 0;
  Group->Properties()->OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Group);
    ++OnChanges;
  };
  H.Click(ButtonCentre(1));
  H.RunUntilIdle();
  EXPECT_EQ(Group->ItemIndex(), 1);
  EXPECT_EQ(OnChanges, 1);
  Group->SetEditValue(Variant(String("First")));
  EXPECT_EQ(OnChanges, 2);
  Group->SetItemIndex(0);
  EXPECT_EQ(OnChanges, 3);
  Group->SetItemIndex(0);
  Group->SetEditValue(Variant(String("Economy")));
  EXPECT_EQ(OnChanges, 3);
  Group->SetItemIndex(-1);
  EXPECT_EQ(OnChanges, 4);
}

// Keys and mouse on a button reach the group's own handlers, with the mouse in the group's
// coordinates: a grid that edits a cell with the group hears Enter and Escape through them.
TEST_F(RadioGroupTest, KeysAndMouseOnAButtonReachTheGroup) {
  AddItems({"Economy", "Business", "First"});
  std::vector<String> Heard;
  Group->OnKeyDown = [&](TObject* S, Word& Key, TShiftState) {
    if (S == Group && Key != VK_SHIFT && Key != VK_CONTROL) Heard.push_back("down " + std::to_string(Key));
  };
  Group->OnKeyPress = [&](TObject* S, char32_t& Key) {
    if (S == Group) Heard.push_back("press " + std::to_string(int(Key)));
  };
  Group->OnKeyUp = [&](TObject* S, Word& Key, TShiftState) {
    if (S == Group && Key == VK_F2) Heard.push_back("up");
  };
  TPoint Down{-1, -1};
  Group->OnMouseDown = [&](TObject* S, TMouseButton, TShiftState, int X, int Y) {
    if (S == Group) Down = {X, Y};
  };
  H.Click(ButtonCentre(1));
  H.RunUntilIdle();
  ASSERT_TRUE(Group->Buttons(1)->Focused());
  const TRect B = Group->Buttons(1)->BoundsRect();
  EXPECT_EQ(Down, (TPoint{(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2}));
  H.Key(VK_F2);
  H.Type("a");
  H.RunUntilIdle();
  EXPECT_EQ(Heard, (std::vector<String>{"down " + std::to_string(VK_F2), "up", "down 65", "press 97"}));
  // The arrows still move within the column.
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Group->ItemIndex(), 2);
}

// In the form's tab order the group stands as one stop: Tab enters at its checked button
// and the next Tab leaves for the next control; without TabStop it is passed over.
TEST_F(RadioGroupTest, TabEntersAtTheCheckedButtonAndLeavesAtTheNext) {
  AddItems({"Economy", "Business", "First"});
  Group->SetItemIndex(1);
  auto* Before = Add<TEdit>(Form.get(), Rect(20, 160, 120, 181));
  auto* After = Add<TEdit>(Form.get(), Rect(140, 160, 240, 181));
  Before->SetTabOrder(0);
  Group->SetTabOrder(1);
  After->SetTabOrder(2);
  H.RunUntilIdle();
  Before->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_TRUE(Group->Buttons(1)->Focused());
  EXPECT_EQ(Group->ItemIndex(), 1);
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_TRUE(After->Focused());
  Group->SetTabStop(false);
  Before->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_TRUE(After->Focused());
}

// The buttons are enabled with the group and their items: disabling the group disables them
// all, enabling it again enables those whose items are enabled.
TEST_F(RadioGroupTest, TheButtonsFollowTheGroupsAndTheirItemsEnabledState) {
  AddItems({"Economy", "Business", "First"});
  Group->Properties()->RadioItems()->Items(2)->SetEnabled(false);
  H.RunUntilIdle();
  auto States = [&] {
    String R;
    for (int I = 0; I < Group->ButtonCount(); ++I) R += Group->Buttons(I)->Enabled() ? "+" : "-";
    return R;
  };
  EXPECT_EQ(States(), "++-");
  Group->SetEnabled(false);
  H.RunUntilIdle();
  EXPECT_EQ(States(), "---");
  Group->SetEnabled(true);
  H.RunUntilIdle();
  EXPECT_EQ(States(), "++-");
}

// A change of the group's style reaches the caption font and the buttons: their look follows
// the style's button style, their font the style's font.
TEST_F(RadioGroupTest, AStyleChangeReachesTheCaptionFontAndTheButtons) {
  AddItems({"Economy", "Business"});
  // The group's frame decides how its buttons look: an ultra-flat frame gives ultra-flat
  // buttons, a single, thick or flat frame flat ones, no frame or a 3-D one standard ones.
  struct Case {
    const char* Name;
    TcxLookAndFeelKind Look;
    int Border;  // -1: the look's own frame
    TcxLookAndFeelKind Buttons;
  } Cases[] = {
      {"ultra-flat look", lfUltraFlat, -1, lfUltraFlat},
      {"flat look", lfFlat, -1, lfFlat},
      {"standard look", lfStandard, -1, lfStandard},
      {"single frame", lfStandard, cbsSingle, lfFlat},
      {"thick frame", lfStandard, cbsThick, lfFlat},
      {"no frame", lfFlat, cbsNone, lfStandard},
      {"3-D frame", lfUltraFlat, cbs3D, lfStandard},
      {"ultra-flat frame", lfStandard, cbsUltraFlat, lfUltraFlat},
  };
  for (const Case& C : Cases) {
    Group->Style()->RestoreDefaults();
    Group->Style()->LookAndFeel()->SetKind(C.Look);
    if (C.Border >= 0) Group->Style()->SetBorderStyle(TcxContainerBorderStyle(C.Border));
    H.RunUntilIdle();
    EXPECT_EQ(Group->RadioButton(0)->LookAndFeel()->Kind(), C.Buttons) << C.Name;
    EXPECT_EQ(Group->RadioButton(1)->LookAndFeel()->Kind(), C.Buttons) << C.Name;
  }
  // A button style of the editor's own buttons is not the group's buttons' look.
  Group->Style()->RestoreDefaults();
  Group->Style()->LookAndFeel()->SetKind(lfStandard);
  Group->Style()->SetButtonStyle(btsUltraFlat);
  H.RunUntilIdle();
  EXPECT_EQ(Group->RadioButton(0)->LookAndFeel()->Kind(), lfStandard);
  Group->Style()->Font()->SetSize(14);
  H.RunUntilIdle();
  EXPECT_EQ(Group->CaptionFont()->Size(), 14);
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
  // 5 items in 2 columns: 3 rows, the second column holds items 3 and 4, as the buttons know.
  EXPECT_EQ(Group->RadioButton(2)->Column(), 0);
  EXPECT_EQ(Group->RadioButton(2)->Row(), 2);
  EXPECT_EQ(Group->RadioButton(3)->Column(), 1);
  EXPECT_EQ(Group->RadioButton(3)->Row(), 0);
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

// The message that asks a group to focus the button of an item, posted so that it runs after
// the message at hand; an index outside the items is ignored.
TEST_F(RadioGroupTest, TheFocusItemMessageFocusesThatItemsButton) {
  AddItems({"Economy", "Business", "First"});
  const struct {
    WPARAM Index;
    int Focused;
  } Cases[] = {{2, 2}, {0, 0}, {7, 0}, {WPARAM(-1), 0}, {1, 1}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.Index));
    PostMessage(Group->Handle(), WM_CX_FOCUSITEM, C.Index, 0);
    H.RunUntilIdle();
    for (int I = 0; I < Group->ButtonCount(); ++I) EXPECT_EQ(Group->Buttons(I)->Focused(), I == C.Focused) << I;
  }
}

TEST_F(RadioGroupTest, AReadOnlyGroupIgnoresClicksAndSpace) {
  AddItems({"Yes", "No"});
  Group->SetItemIndex(0);
  Group->Properties()->SetReadOnly(true);
  const int ClicksBefore = Clicks, ChangesBefore = Changes;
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
  EXPECT_FALSE(Group->RadioButton(1)->Checked());
  // The checked button's own click still goes through: the button takes the focus from the
  // one Space was refused on and is checked again, which leaves the value as it was.
  ASSERT_TRUE(Group->Buttons(1)->Focused());
  H.Click(ButtonCentre(0));
  H.RunUntilIdle();
  EXPECT_TRUE(Group->Buttons(0)->Focused());
  EXPECT_TRUE(Group->RadioButton(0)->Checked());
  EXPECT_FALSE(Group->RadioButton(1)->Checked());
  EXPECT_EQ(Group->ItemIndex(), 0);
  EXPECT_EQ(Clicks, ClicksBefore);
  EXPECT_EQ(Changes, ChangesBefore);
}

// Moving the focus with the arrow keys checks the next item only when editing may begin: a
// refusal keeps the item that holds the value checked, and the index with it.
TEST_F(RadioGroupTest, AnArrowKeyIntoARefusedEditKeepsTheCheckedItem) {
  AddItems({"Window", "Aisle", "Middle"});
  Group->SetItemIndex(0);
  int Asked = 0;
  bool Allow = false;
  Group->OnEditing = [&](TObject*, bool& CanEdit) {
    ++Asked;
    CanEdit = Allow;
  };
  Group->Buttons(0)->SetFocus();
  H.RunUntilIdle();
  ASSERT_FALSE(Group->EditModified());
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_TRUE(Group->Buttons(1)->Focused());
  EXPECT_GT(Asked, 0);
  EXPECT_EQ(Group->ItemIndex(), 0);
  EXPECT_EQ(VarToStr(Group->EditValue()), "Window");
  EXPECT_TRUE(Group->RadioButton(0)->Checked());
  EXPECT_FALSE(Group->RadioButton(1)->Checked());
  EXPECT_FALSE(Group->EditModified());
  // Allowed, the next move takes the item it lands on.
  Allow = true;
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Group->ItemIndex(), 2);
  EXPECT_EQ(VarToStr(Group->EditValue()), "Middle");
  EXPECT_TRUE(Group->RadioButton(2)->Checked());
  EXPECT_FALSE(Group->RadioButton(0)->Checked());
  Group->OnEditing = nullptr;  // the counters go with this test
}

TEST_F(RadioGroupTest, ColumnsAndRowsOfTheLayout) {
  struct Case {
    int Items, Columns, UsedColumns, Rows;
  };
  const Case Cases[] = {{5, 4, 4, 2}, {0, 2, 1, 1}, {3, 0, 1, 3}, {7, 3, 3, 3}, {2, 5, 2, 1}};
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
  // 5 items with Columns 4: four columns of equal width, filled 2, 2 and 1, the fourth empty.
  Group->Properties()->RadioItems()->Clear();
  for (int I = 0; I < 5; ++I) Group->Properties()->RadioItems()->Add()->SetCaption("Item " + std::to_string(I));
  Group->Properties()->SetColumns(4);
  H.RunUntilIdle();
  {
    const TRect B0 = Group->ButtonBounds(0), B1 = Group->ButtonBounds(1), B2 = Group->ButtonBounds(2),
                B4 = Group->ButtonBounds(4);
    EXPECT_EQ(B1.Left, B0.Left);
    EXPECT_GT(B1.Top, B0.Top);
    EXPECT_EQ(B2.Left - B0.Left, B0.Width());
    EXPECT_EQ(B4.Left - B0.Left, 2 * B0.Width());
    EXPECT_EQ(B4.Top, B0.Top);
    // A fourth column of the same width still fits right of the third.
    EXPECT_LE(B4.Right + B0.Width(), Group->Width());
    EXPECT_GT(B4.Right + B0.Width(), Group->Width() - 12);
  }
  Group->Properties()->SetColumns(3);
  Group->Properties()->RadioItems()->Add()->SetCaption("Item 5");
  Group->Properties()->RadioItems()->Add()->SetCaption("Item 6");
  H.RunUntilIdle();
  // 7 items in 3 columns: items fill a column top to bottom; columns of equal width.
  const TRect B0 = Group->Buttons(0)->BoundsRect(), B3 = Group->Buttons(3)->BoundsRect();
  EXPECT_EQ(B3.Top, B0.Top);
  EXPECT_GT(B3.Left, B0.Left);
  EXPECT_EQ(B3.Width(), B0.Width());
  EXPECT_EQ(Group->GetButtonIndexAt(Center(Group->ButtonBounds(4))), 4);
  EXPECT_EQ(Group->GetButtonIndexAt({-5, -5}), -1);
  H.SaveScreen("radio_group.png");
}

TEST_F(RadioGroupTest, TheButtonsStandWhereTheViewDataLaysThemOut) {
  auto* Gapped = new TGappedRadioGroup(Form.get());
  Gapped->AfterConstruction();
  Gapped->SetParent(Form.get());
  Gapped->SetBounds(20, 150, 240, 80);
  for (const char* C : {"A", "B", "C", "D"}) Gapped->Properties()->RadioItems()->Add()->SetCaption(C);
  Gapped->Properties()->SetColumns(2);
  H.RunUntilIdle();
  ASSERT_EQ(Gapped->ButtonCount(), 4);
  // Two columns share the width left after the frame, the layout correction and one gap.
  const TRect E = Gapped->GetClientExtent();
  const int ColumnWidth = (Gapped->Width() - 6 - E.Left - E.Right - 10) / 2;
  const TRect B0 = Gapped->Buttons(0)->BoundsRect(), B2 = Gapped->Buttons(2)->BoundsRect();
  EXPECT_EQ(B0.Left, E.Left + 6);
  EXPECT_EQ(B0.Width(), ColumnWidth);
  EXPECT_EQ(B2.Left - B0.Left, ColumnWidth + 10);
  EXPECT_EQ(Gapped->ButtonBounds(2), B2);
  // The gap belongs to no button; the second column is found where it stands.
  EXPECT_EQ(Gapped->GetButtonIndexAt({B0.Right + 5, Center(B0).Y}), -1);
  EXPECT_EQ(Gapped->GetButtonIndexAt(Center(B2)), 2);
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

TEST_F(RadioGroupTest, TheButtonsFollowTheGroupsDragSettingsAndParentBackground) {
  AddItems({"A", "B"});
  Group->SetDragMode(dmAutomatic);
  Group->SetDragKind(dkDock);
  Group->SetParentBackground(false);
  AddItems({"C"});  // a button made later follows too
  for (int I = 0; I < Group->ButtonCount(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Group->Buttons(I)->DragMode(), dmAutomatic);
    EXPECT_EQ(Group->Buttons(I)->DragKind(), dkDock);
    EXPECT_FALSE(Group->Buttons(I)->ParentBackground());
  }
  Group->SetDragMode(dmManual);
  Group->SetDragKind(dkDrag);
  Group->SetParentBackground(true);
  for (int I = 0; I < Group->ButtonCount(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Group->Buttons(I)->DragMode(), dmManual);
    EXPECT_EQ(Group->Buttons(I)->DragKind(), dkDrag);
    EXPECT_TRUE(Group->Buttons(I)->ParentBackground());
  }
}

TEST_F(RadioGroupTest, UnderAnAutomaticDragAPressOnAButtonDragsTheGroup) {
  AddItems({"Economy", "Business"});
  auto* Target = Add<TPanel>(Form.get(), Rect(300, 20, 420, 140));
  std::vector<String> Events;
  Target->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; };
  Target->OnDragDrop = [&](TObject*, TObject* Source, int, int) {
    Events.push_back(Source == Group ? "drop:group" : "drop:other");
  };
  Group->SetDragMode(dmAutomatic);
  H.Advance(5000);
  const TPoint P = ButtonCentre(1);
  H.Press(P);
  H.MoveTo({P.X + 20, P.Y});
  H.RunUntilIdle();
  EXPECT_TRUE(Group->Dragging());
  H.MoveTo(Target->ClientToScreen({60, 60}));
  H.RunUntilIdle();
  H.Release(Target->ClientToScreen({60, 60}));
  H.RunUntilIdle();
  EXPECT_FALSE(Group->Dragging());
  EXPECT_EQ(Events, std::vector<String>{"drop:group"});
  // The press went to the drag: the button was neither pressed nor checked.
  EXPECT_EQ(Group->ItemIndex(), -1);
  EXPECT_FALSE(Group->RadioButton(1)->Checked());
  // A manual group lets the buttons take their presses again.
  Group->SetDragMode(dmManual);
  H.Advance(5000);
  H.Click(P);
  H.RunUntilIdle();
  EXPECT_FALSE(Group->Dragging());
  EXPECT_EQ(Group->ItemIndex(), 1);
}

// Something dragged over the group's buttons is the group's to accept: the buttons hand the
// drag and the drop on to the group, with the point in the group's coordinates.
TEST_F(RadioGroupTest, ADragOverAButtonIsOfferedToTheGroup) {
  AddItems({"Economy", "Business"});
  auto* Source = Add<TPanel>(Form.get(), Rect(300, 20, 420, 140));
  Source->SetDragMode(dmAutomatic);
  std::vector<TPoint> Over;
  TObject* Dropped = nullptr;
  TPoint DropPoint{-1, -1};
  Group->OnDragOver = [&](TObject* Sender, TObject* S, int X, int Y, TDragState, bool& Accept) {
    EXPECT_EQ(Sender, Group);
    Over.push_back({X, Y});
    Accept = S == Source;
  };
  Group->OnDragDrop = [&](TObject*, TObject* S, int X, int Y) {
    Dropped = S;
    DropPoint = {X, Y};
  };
  H.Advance(5000);
  H.Press(Center(Source));
  H.MoveTo({Center(Source).X - 20, Center(Source).Y});
  const TPoint P = ButtonCentre(1);
  H.MoveTo(P);
  H.RunUntilIdle();
  H.Release(P);
  H.RunUntilIdle();
  const TPoint InGroup = Group->ScreenToClient(P);
  ASSERT_FALSE(Over.empty());
  EXPECT_EQ(Over.back().X, InGroup.X);
  EXPECT_EQ(Over.back().Y, InGroup.Y);
  EXPECT_EQ(Dropped, Source);
  EXPECT_EQ(DropPoint.X, InGroup.X);
  EXPECT_EQ(DropPoint.Y, InGroup.Y);
}

// A disabled stand-alone radio button embosses its caption (a highlight copy under the grey
// text); a disabled button of a radio group draws it plainly in the grey of its font.
TEST_F(RadioGroupTest, ADisabledGroupButtonKeepsThePlainCaptionLook) {
  AddItems({"Economy", "Business"});
  Group->Properties()->RadioItems()->Items(1)->SetEnabled(false);
  auto* Alone = new TcxRadioButton(Form.get());
  Alone->SetParent(Form.get());
  Alone->SetBounds(20, 160, 160, 20);
  Alone->SetCaption("Business");
  Alone->SetEnabled(false);
  H.RunUntilIdle();
  ASSERT_FALSE(Group->RadioButton(1)->Enabled());
  // Pixels of the caption beside the glyph lighter (the emboss's highlight) and darker (the
  // grey text) than the background around it.
  auto Count = [&](TcxRadioButton* B, bool Lighter) {
    auto Sum = [](std::uint32_t P) { return int(P & 0xFF) + int((P >> 8) & 0xFF) + int((P >> 16) & 0xFF); };
    const int Back = Sum(H.Pixel(B->ClientToScreen({B->Width() - 2, 1})));
    int N = 0;
    for (int Y = 0; Y < B->Height(); ++Y)
      for (int X = B->GlyphRect().Right + 1; X < B->Width(); ++X) {
        const int V = Sum(H.Pixel(B->ClientToScreen({X, Y})));
        N += Lighter ? V > Back + 30 : V < Back - 30;
      }
    return N;
  };
  EXPECT_GT(Count(Alone, false), 5);
  EXPECT_GT(Count(Alone, true), 5) << "the stand-alone button's emboss";
  EXPECT_GT(Count(Group->RadioButton(1), false), 5);
  EXPECT_EQ(Count(Group->RadioButton(1), true), 0) << "no emboss in the group";
  H.SaveScreen(::testing::TempDir() + "radio-group-disabled-item.png");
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
  // Caption places along a side; the gap is as wide as the caption shows, its accelerator
  // sign not counted.
  Box->SetCaptionAlignment(alTopRight);
  const TRect R = Box->CaptionRect();
  EXPECT_EQ(R.Right, 200 - 8);
  TBitmap Measure(1, 1);
  Measure.Canvas()->SetFont(Box->Style()->Font());
  EXPECT_EQ(R.Right - R.Left, Measure.Canvas()->TextWidth("Route"));
  Box->SetCaptionAlignment(alLeftBottom);
  EXPECT_EQ(Box->CaptionRect().Bottom, 150 - 8);
  // A new caption of a rotated box is shown without its accelerator sign too.
  Box->SetCaption("&Hotel");
  EXPECT_EQ(Box->VisibleCaption(), "Hotel");
  H.RunUntilIdle();
  H.SaveScreen("group_box_left.png");
}

// The box is a container: a click on its frame or caption leaves the focus where it was, for
// a plain box as for a radio group (whose buttons take the focus themselves).
TEST_F(GroupBoxTest, AClickOnTheFrameNeverFocusesTheBox) {
  auto* Outside = Add<TButton>(Form.get(), Rect(250, 20, 330, 45));
  auto* Group = new TcxRadioGroup(Form.get());
  Group->AfterConstruction();
  Group->SetParent(Form.get());
  Group->SetBounds(20, 190, 200, 80);
  Group->SetCaption("Class");
  Group->Properties()->RadioItems()->Add()->SetCaption("Economy");
  H.RunUntilIdle();
  Outside->SetFocus();
  H.RunUntilIdle();
  for (TWinControl* C : {static_cast<TWinControl*>(Box), static_cast<TWinControl*>(Group)}) {
    SCOPED_TRACE(C->ClassName());
    H.Click(C->ClientToScreen({C->Width() / 2, 4}));  // the caption line
    H.Click(C->ClientToScreen({C->Width() - 3, C->Height() - 3}));  // the frame's corner
    H.RunUntilIdle();
    EXPECT_TRUE(Outside->Focused());
    EXPECT_FALSE(C->Focused());
  }
}

// The box's style is its own kind: restoring its defaults gives the box its parent's colour
// back, unless the style controller it follows assigns a colour.
TEST_F(GroupBoxTest, RestoringTheStylesDefaultsGivesBackTheParentsColour) {
  EXPECT_EQ(Box->Style()->ClassName(), "TcxGroupBoxStyle");
  Box->Style()->SetColor(clYellow);
  EXPECT_FALSE(Box->ParentColor());
  Box->Style()->RestoreDefaults();
  EXPECT_TRUE(Box->ParentColor());
  EXPECT_EQ(Box->Color(), Form->Color());

  auto* Controller = new TcxEditStyleController(Form.get());
  Controller->AfterConstruction();
  Controller->Style()->SetColor(clAqua);
  Box->Style()->SetStyleController(Controller);
  Box->SetParentColor(false);
  Box->Style()->RestoreDefaults();
  EXPECT_FALSE(Box->ParentColor());
  Box->Style()->SetStyleController(nullptr);
}

// The controls in a box are in the form's tab order, between the controls before and after
// the box.
TEST_F(GroupBoxTest, TabReachesTheControlsInTheBox) {
  auto* Before = Add<TButton>(Form.get(), Rect(250, 20, 330, 45));
  auto* Inner = Add<TEdit>(Box, Rect(10, 30, 100, 51));
  auto* After = Add<TButton>(Form.get(), Rect(250, 60, 330, 85));
  Before->SetTabOrder(0);
  Box->SetTabOrder(1);
  After->SetTabOrder(2);
  H.RunUntilIdle();
  Before->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_TRUE(Inner->Focused());
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_TRUE(After->Focused());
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

TEST(GroupBoxBorder, HotTrackingThickensAndRaisesTheFrame) {
  struct Case {
    TcxEditBorderStyle Style;
    TcxEditBorderStyle Calm, Hot;
  } Cases[] = {
      {ebsNone, ebsNone, ebsFlat},      {ebsSingle, ebsSingle, ebsThick}, {ebsThick, ebsThick, ebsThick},
      {ebsFlat, ebsFlat, ebsFlat},      {ebs3D, ebs3D, ebs3D},            {ebsUltraFlat, ebsSingle, ebsSingle},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(cxGroupBoxBorderStyle(C.Style, 0), C.Calm) << int(C.Style);
    EXPECT_EQ(cxGroupBoxBorderStyle(C.Style, 1), C.Calm) << int(C.Style);
    EXPECT_EQ(cxGroupBoxBorderStyle(C.Style, 2), C.Hot) << int(C.Style);
  }
}

// The colour of a pixel of the box, in its client coordinates.
class GroupBoxFrameTest : public GroupBoxTest {
public:
  std::uint32_t At(int X, int Y) { return H.Pixel(Box->ClientToScreen({X, Y})) & 0xFFFFFF; }
  // The box's background, from the middle of the box.
  std::uint32_t Back() { return At(Box->Width() / 2, Box->Height() / 2); }
  // The pixels of a column of the box that are not its background, top to bottom.
  int InkInColumn(int X, int Top, int Bottom) {
    const std::uint32_t B = Back();
    int Ink = 0;
    for (int Y = Top; Y < Bottom; ++Y) Ink += At(X, Y) != B;
    return Ink;
  }
  // The pixels of a row that are not the background, left to right.
  int InkInRow(int Y, int Left, int Right) {
    const std::uint32_t B = Back();
    int Ink = 0;
    for (int X = Left; X < Right; ++X) Ink += At(X, Y) != B;
    return Ink;
  }
};

TEST_F(GroupBoxFrameTest, HotTrackingThickensTheSingleFrameUnderTheMouse) {
  Box->Style()->SetEditBorderStyle(ebsSingle);
  Box->Style()->SetHotTrack(true);
  H.MoveTo(Form->ClientToScreen({380, 280}));
  H.RunUntilIdle();
  EXPECT_EQ(Box->EffectiveBorderStyle(), ebsSingle);
  // The left line, below the caption: one pixel wide.
  const int Mid = 100;
  EXPECT_EQ(InkInRow(Mid, 0, 6), 1);
  H.MoveTo(Box->ClientToScreen({100, 100}));
  H.RunUntilIdle();
  EXPECT_EQ(Box->EffectiveBorderStyle(), ebsThick);
  EXPECT_EQ(InkInRow(Mid, 0, 6), 2) << "two pixels while hot";
  H.SaveScreen(::testing::TempDir() + "group-box-hot.png");
  H.MoveTo(Form->ClientToScreen({380, 280}));
  H.RunUntilIdle();
  EXPECT_EQ(Box->EffectiveBorderStyle(), ebsSingle);
  // Without hot tracking the mouse changes nothing.
  Box->Style()->SetHotTrack(false);
  H.MoveTo(Box->ClientToScreen({100, 100}));
  H.RunUntilIdle();
  EXPECT_EQ(Box->EffectiveBorderStyle(), ebsSingle);
}

// The 3-D border is an etched pair of lines where the control draws in 3-D; a flat control
// draws it as one line in the window-frame colour.
TEST_F(GroupBoxFrameTest, The3DBorderIsEtchedOnlyWithCtl3D) {
  Box->Style()->SetHotTrack(false);
  Box->Style()->SetEditBorderStyle(ebs3D);
  const int Mid = 100;
  struct Case {
    bool Ctl3D;
    int Lines;
  } Cases[] = {{true, 2}, {false, 1}};
  for (const Case& C : Cases) {
    Box->SetCtl3D(C.Ctl3D);
    Box->Invalidate();
    H.RunUntilIdle();
    EXPECT_EQ(InkInRow(Mid, 0, 8), C.Lines) << C.Ctl3D;
    if (!C.Ctl3D) {
      int FrameInk = 0;
      for (int X = 0; X < 8; ++X) FrameInk += At(X, Mid) == (ColorToRGB(clWindowFrame) & 0xFFFFFF);
      EXPECT_EQ(FrameInk, 1);
    }
  }
}

TEST_F(GroupBoxFrameTest, EdgesShadowAndCaptionSides) {
  Box->Style()->SetHotTrack(false);
  Box->Style()->SetEditBorderStyle(ebsSingle);
  H.RunUntilIdle();
  const int h = Box->CaptionHeight();
  const int LineY = h / 2;  // the top line runs through the caption's middle
  EXPECT_GT(InkInColumn(150, LineY, LineY + 1), 0) << "the top line right of the caption";
  // Without the top edge the line is gone, the caption stays on top.
  Box->Style()->SetEdges(TcxBorders{bLeft, bRight, bBottom});
  H.RunUntilIdle();
  EXPECT_EQ(InkInColumn(150, 0, 20), 0);
  EXPECT_GT(InkInColumn(0, 30, 120) + InkInColumn(1, 30, 120), 80) << "the left line stays";
  EXPECT_EQ(Box->CaptionRect().Top, 0);
  H.SaveScreen(::testing::TempDir() + "group-box-no-top.png");
  Box->Style()->SetEdges(cxBordersAll);

  // The shadow falls right and below, darker than the form behind it.
  Box->Style()->SetShadow(true);
  H.RunUntilIdle();
  EXPECT_TRUE(Box->ViewInfo()->ShadowOn);
  const std::uint32_t FormBack = H.Pixel(Form->ClientToScreen({300, 200})) & 0xFFFFFF;
  EXPECT_NE(At(198, 100), FormBack) << "the shadow beside the frame";
  EXPECT_NE(At(100, 148), FormBack) << "the shadow under the frame";
  EXPECT_LE(Box->CaptionRect().Right, 200 - 3);
  H.SaveScreen(::testing::TempDir() + "group-box-shadow.png");
  // Bottom and right captions sit where the shadow would: none is drawn.
  for (TcxCaptionAlignment A : {alBottomLeft, alRightTop}) {
    Box->SetCaptionAlignment(A);
    H.RunUntilIdle();
    EXPECT_FALSE(Box->ViewInfo()->ShadowOn) << int(A);
  }
  Box->SetCaptionAlignment(alCenterCenter);
  H.RunUntilIdle();
  EXPECT_TRUE(Box->ViewInfo()->ShadowOn);
  // A closed frame: the top line runs under the whole width.
  EXPECT_GT(InkInColumn(20, 0, 3), 0);
}

TEST_F(GroupBoxFrameTest, TheNativeThemeDrawsTheBoxAndColoursTheCaption) {
  SetThemeActive(true);
  Box->Style()->LookAndFeel()->SetNativeStyle(true);
  H.RunUntilIdle();
  Box->Invalidate();
  H.RunUntilIdle();
  COLORREF Text = 0;
  ASSERT_TRUE(GetThemeColor(OpenThemeData("Button"), 4, 1, TMT_TEXTCOLOR, Text));
  // The theme's frame down the left side, and the caption in the theme's text colour.
  const int h = Box->CaptionHeight();
  EXPECT_GT(InkInColumn(0, h, 140), 60);
  const TRect R = Box->CaptionRect();
  int CaptionInk = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) CaptionInk += At(X, Y) == (RGBToPixel(Text) & 0xFFFFFF);
  EXPECT_GT(CaptionInk, 5);
  H.SaveScreen(::testing::TempDir() + "group-box-native.png");
  Box->Style()->LookAndFeel()->SetNativeStyle(false);
  SetThemeActive(false);
}

// Around the theme's frame (above its top line, beside the caption) the themed box shows what
// its parent paints there, unless it keeps to its own colour; the classic looks always fill
// with the box's colour.
TEST_F(GroupBoxFrameTest, AThemedBoxShowsItsParentsBackgroundUnlessTold) {
  Form->SetColor(clYellow);
  Box->Style()->SetColor(clAqua);
  SetThemeActive(true);
  struct Case {
    const char* Name;
    bool Native, ParentBackground;
    TColor Around;
  } Cases[] = {
      {"themed, parent's background", true, true, clYellow},
      {"themed, own colour", true, false, clAqua},
      {"classic look fills with the colour", false, true, clAqua},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->Style()->LookAndFeel()->SetNativeStyle(C.Native);
    Box->SetParentBackground(C.ParentBackground);
    Box->Invalidate();
    H.RunUntilIdle();
    EXPECT_EQ(At(2, 1), ColorToRGB(C.Around) & 0xFFFFFF);
    EXPECT_EQ(At(Box->Width() - 3, 1), ColorToRGB(C.Around) & 0xFFFFFF);
    if (C.Native && C.ParentBackground) H.SaveScreen(::testing::TempDir() + "group-box-native-parent.png");
  }
  Box->Style()->LookAndFeel()->SetNativeStyle(false);
  SetThemeActive(false);
}

}  // namespace

#include "suite/foundation/cxLookAndFeelPainters.h"
#include "suite/foundation/dxThemeManager.h"

namespace {

// A radio group painted in a cell draws its glyphs with the painter of its buttons' style,
// or with the theme's radio part (and the theme's glyph size) under the native look.
TEST(RadioGroupCell, TheButtonsStyleOrTheThemeDrawsTheGlyphs) {
  auto P = TcxCustomEditProperties::Create(TcxRadioGroupProperties::StaticClass(), nullptr);
  auto* Radio = static_cast<TcxRadioGroupProperties*>(P.get());
  for (const char* Name : {"经济舱", "商务舱"}) Radio->RadioItems()->Add()->SetCaption(Name);
  auto Holder = TcxContainerStyle::Create(P->GetStyleClass(), nullptr, false);
  auto* Style = static_cast<TcxCustomEditStyle*>(Holder.get());
  Style->LookAndFeel()->SetKind(lfUltraFlat);
  TBitmap Bitmap(220, 40);
  TcxCanvas Canvas(Bitmap.Canvas());
  auto Layout = [&] {
    auto ViewData = P->CreateViewData(Style, true);
    std::unique_ptr<TcxCustomRadioGroupViewInfo> Info{CreateAs<TcxCustomRadioGroupViewInfo>(P->GetViewInfoClass())};
    ViewData->Calculate(&Canvas, Rect(0, 0, 220, 40), TPoint{-1, -1}, 0, {}, Info.get(), false);
    return Info;
  };
  // In a cell the look of the grid decides; a button style set for the editor's own buttons
  // does not change the group's glyphs.
  struct Case {
    TcxLookAndFeelKind Look;
    TcxEditButtonStyle ButtonStyle;
    TcxCustomLookAndFeelPainterClass Painter;
  } Cases[] = {{lfStandard, btsDefault, TcxStandardLookAndFeelPainter::Class()},
               {lfFlat, btsDefault, TcxFlatLookAndFeelPainter::Class()},
               {lfUltraFlat, btsDefault, TcxUltraFlatLookAndFeelPainter::Class()},
               {lfUltraFlat, btsFlat, TcxUltraFlatLookAndFeelPainter::Class()},
               {lfStandard, btsUltraFlat, TcxStandardLookAndFeelPainter::Class()}};
  for (const Case& C : Cases) {
    Style->LookAndFeel()->SetKind(C.Look);
    Style->SetButtonStyle(C.ButtonStyle);
    auto Info = Layout();
    EXPECT_EQ(Info->Painter, C.Painter) << int(C.Look) << " " << int(C.ButtonStyle);
    EXPECT_FALSE(Info->NativeGlyphs);
  }
  Style->LookAndFeel()->SetKind(lfUltraFlat);
  struct ThemeOn {
    ThemeOn() { SetThemeActive(true); }
    ~ThemeOn() { SetThemeActive(false); }
  } Themed;
  ASSERT_TRUE(AreVisualStylesAvailable(dxThemeClassBit(totButton)));
  Style->LookAndFeel()->SetNativeStyle(true);
  auto Info = Layout();
  EXPECT_TRUE(Info->NativeGlyphs);
  TSize Part{0, 0};
  ASSERT_TRUE(GetThemePartSize(OpenTheme(totButton), nullptr, 2, 1, nullptr, TS_TRUE, Part));
  EXPECT_EQ(Info->Metrics.GlyphWidth, Part.cx);
  EXPECT_EQ(Info->Metrics.GlyphHeight, Part.cy);
  // The theme's part is drawn in the glyph's place.
  Bitmap.Canvas()->Brush()->SetColor(clWhite);
  Bitmap.Canvas()->FillRect(Rect(0, 0, 220, 40));
  Info->Paint(&Canvas);
  const TRect& B = Info->Items[0].Bounds;
  int Ink = 0;
  for (int Y = B.Top; Y < B.Bottom; ++Y)
    for (int X = B.Left; X < B.Left + Part.cx; ++X) Ink += ColorToRGB(Bitmap.Canvas()->Pixels(X, Y)) != ColorToRGB(Info->BackColor);
  EXPECT_GT(Ink, 4);
}

}  // namespace

// The buttons of a group in a cell follow the mouse as edit buttons do: the one under the
// mouse is hot, pressed while the left button is down on it, and all are disabled with the
// editor; the glyph is drawn in that state.
TEST(RadioGroupCell, TheButtonUnderTheMouseIsHotOrPressed) {
  auto P = TcxCustomEditProperties::Create(TcxRadioGroupProperties::StaticClass(), nullptr);
  auto* Radio = static_cast<TcxRadioGroupProperties*>(P.get());
  Radio->SetColumns(2);
  for (const char* Name : {"经济舱", "商务舱"}) Radio->RadioItems()->Add()->SetCaption(Name);
  auto Holder = TcxContainerStyle::Create(P->GetStyleClass(), nullptr, false);
  auto* Style = static_cast<TcxCustomEditStyle*>(Holder.get());
  Style->LookAndFeel()->SetKind(lfUltraFlat);
  TBitmap Bitmap(240, 40);
  TcxCanvas Canvas(Bitmap.Canvas());
  auto Layout = [&](TPoint AMouse, TShiftState AShift, bool AEnabled) {
    auto ViewData = P->CreateViewData(Style, true);
    ViewData->Enabled = AEnabled;
    std::unique_ptr<TcxCustomRadioGroupViewInfo> Info{CreateAs<TcxCustomRadioGroupViewInfo>(P->GetViewInfoClass())};
    ViewData->Calculate(&Canvas, Rect(0, 0, 240, 40), AMouse, 0, AShift, Info.get(), true);
    return Info;
  };
  // The glyph of the first button as painted.
  auto Glyph = [&](TcxCustomRadioGroupViewInfo* AInfo) {
    Bitmap.Canvas()->Brush()->SetColor(clWhite);
    Bitmap.Canvas()->FillRect(Rect(0, 0, 240, 40));
    AInfo->Paint(&Canvas);
    const TRect& B = AInfo->Items[0].Bounds;
    const int Top = B.Top + (B.Height() - AInfo->Metrics.GlyphHeight) / 2;
    std::vector<TColor> Pixels;
    for (int Y = Top; Y < Top + AInfo->Metrics.GlyphHeight; ++Y)
      for (int X = B.Left; X < B.Left + AInfo->Metrics.GlyphWidth; ++X) Pixels.push_back(Bitmap.Canvas()->Pixels(X, Y));
    return Pixels;
  };
  const auto Away = Layout(TPoint{-1, -1}, {}, true);
  const TRect First = Away->Items[0].Bounds;
  const TPoint Over{First.Left + 3, (First.Top + First.Bottom) / 2};
  const auto Hot = Layout(Over, {}, true);
  const auto Pressed = Layout(Over, TShiftState{ssLeft}, true);
  const auto Disabled = Layout(Over, {}, false);
  struct Case {
    const char* Name;
    TcxCustomRadioGroupViewInfo* Info;
    TcxButtonState First, Second;
  } Cases[] = {{"mouse away", Away.get(), cxbsNormal, cxbsNormal},
               {"mouse over the first", Hot.get(), cxbsHot, cxbsNormal},
               {"left button down on the first", Pressed.get(), cxbsPressed, cxbsNormal},
               {"disabled editor", Disabled.get(), cxbsDisabled, cxbsDisabled}};
  for (const Case& C : Cases) {
    EXPECT_EQ(C.Info->Items[0].State, C.First) << C.Name;
    EXPECT_EQ(C.Info->Items[1].State, C.Second) << C.Name;
  }
  const auto Normal = Glyph(Away.get());
  EXPECT_NE(Glyph(Hot.get()), Normal);
  EXPECT_NE(Glyph(Pressed.get()), Normal);
  EXPECT_NE(Glyph(Disabled.get()), Normal);
}

#include "platform/ui/Harness.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// The group's buttons stand where its view info lays them out, for a group on a form and for
// the group a grid lends to a cell (whose columns take the in-place width correction).
TEST(RadioGroupLayout, ButtonsTakeTheBoundsOfTheViewInfoAlsoInPlace) {
  THarness H;
  auto Form = MakeTestForm(Rect(0, 0, 400, 200));
  Form->Show();
  TcxInplaceEditList List;
  auto P = TcxCustomEditProperties::Create(TcxRadioGroupProperties::StaticClass(), nullptr);
  auto* Props = static_cast<TcxCustomRadioGroupProperties*>(P.get());
  for (const char* C : {"A", "B", "C"}) Props->RadioItems()->Add()->SetCaption(C);
  Props->SetColumns(3);
  auto* InPlace = static_cast<TcxCustomRadioGroup*>(List.GetEdit(P.get()));
  auto* OnForm = new TcxRadioGroup(Form.get());
  OnForm->AfterConstruction();
  OnForm->Properties()->Assign(Props);
  for (TcxCustomRadioGroup* G : {InPlace, static_cast<TcxCustomRadioGroup*>(OnForm)}) {
    SCOPED_TRACE(G == InPlace ? "in place" : "on a form");
    ASSERT_EQ(G->IsInplace(), G == InPlace);
    G->SetParent(Form.get());
    G->SetBounds(10, G == InPlace ? 10 : 100, 300, 60);
    G->HandleNeeded();
    H.RunUntilIdle();
    auto* V = dynamic_cast<TcxButtonGroupViewInfo*>(G->ViewInfo());
    ASSERT_NE(V, nullptr);
    ASSERT_EQ(G->ButtonCount(), 3);
    ASSERT_EQ(V->Items.size(), 3u);
    for (int I = 0; I < 3; ++I) EXPECT_EQ(G->Buttons(I)->BoundsRect(), V->Items[size_t(I)].Bounds) << I;
    // A button of the group a grid lends to a cell is in place itself: its glyph at the left
    // edge and the in-place caption insets, with or without the theme.
    auto* B = G->RadioButton(0);
    EXPECT_EQ(B->IsInplace(), G == InPlace);
    EXPECT_EQ(B->GlyphRect().Left, G == InPlace ? 0 : 1);
    EXPECT_EQ(B->AdjustCaptionRect(false), G == InPlace ? Rect(5, 0, 1, 0) : Rect(5, -1, 0, 0));
    EXPECT_EQ(B->AdjustCaptionRect(true), G == InPlace ? Rect(3, 0, 0, 0) : Rect(3, -1, 0, 0));
  }
  InPlace->SetParent(nullptr);
}

}  // namespace

namespace {

// Two items that share a value: the value names the first, yet the index asked for (in code
// or by clicking the second button) is the one that stays checked.
TEST_F(RadioGroupTest, TheIndexAskedForStaysCheckedAmongItemsOfEqualValue) {
  AddItems({"Single", "Twin", "Double"});
  Group->Properties()->RadioItems()->Items(0)->SetValue(Variant(1));
  Group->Properties()->RadioItems()->Items(1)->SetValue(Variant(1));
  Group->Properties()->RadioItems()->Items(2)->SetValue(Variant(2));
  H.RunUntilIdle();
  Group->SetItemIndex(1);
  H.RunUntilIdle();
  EXPECT_EQ(Group->ItemIndex(), 1);
  EXPECT_TRUE(Group->RadioButton(1)->Checked());
  EXPECT_FALSE(Group->RadioButton(0)->Checked());
  EXPECT_EQ(Group->GetEditValue().AsInteger(), 1);
  // By the mouse: the clicked button keeps the check.
  Group->SetItemIndex(2);
  H.Click(ButtonCentre(1));
  H.RunUntilIdle();
  EXPECT_EQ(Group->ItemIndex(), 1);
  EXPECT_TRUE(Group->RadioButton(1)->Checked());
  EXPECT_EQ(Group->GetEditValue().AsInteger(), 1);
  // Setting the value itself checks the first item of that value.
  Group->SetEditValue(Variant(2));
  Group->SetEditValue(Variant(1));
  EXPECT_EQ(Group->ItemIndex(), 0);
}

}  // namespace

namespace {

// A grid cell's group with ImmediatePost posts the item the user chooses, by an arrow key (the
// button taking the focus) or by a click, before OnChange reports the change.
TEST(RadioGroupInPlace, AChosenItemIsPostedBeforeTheChangeIsReported) {
  THarness H;
  auto Form = MakeTestForm(Rect(0, 0, 400, 200));
  Form->Show();
  TcxInplaceEditList List;
  auto P = TcxCustomEditProperties::Create(TcxRadioGroupProperties::StaticClass(), nullptr);
  auto* Props = static_cast<TcxCustomRadioGroupProperties*>(P.get());
  for (const char* C : {"A", "B", "C"}) Props->RadioItems()->Add()->SetCaption(C);
  Props->SetImmediatePost(true);
  std::vector<String> Seen;
  Props->OnChange = [&](TObject*) { Seen.push_back("change"); };
  auto* G = static_cast<TcxCustomRadioGroup*>(List.GetEdit(P.get()));
  G->OnInplacePost = [&](TObject*) { Seen.push_back("post:" + VarToStr(G->EditValue())); };
  G->SetParent(Form.get());
  G->SetBounds(10, 10, 120, 90);
  G->SetEditValue(Variant(String("A")));
  H.RunUntilIdle();
  TcxCustomEditData* Data = nullptr;
  G->Activate(Data);
  std::unique_ptr<TcxCustomEditData> HostsData(Data);
  H.RunUntilIdle();
  ASSERT_TRUE(G->Buttons(0)->Focused());
  struct Case {
    const char* Way;
    std::function<void()> Choose;
    int Index;
    const char* Posted;
  } Cases[] = {
      {"arrow key", [&] { H.Key(VK_DOWN); }, 1, "post:B"},
      {"click", [&] { H.Click(TControlTest::Center(G->Buttons(2))); }, 2, "post:C"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Way);
    Seen.clear();
    C.Choose();
    H.RunUntilIdle();
    EXPECT_TRUE(G->Buttons(C.Index)->Focused());
    EXPECT_EQ(G->ItemIndex(), C.Index);
    EXPECT_EQ(Seen, (std::vector<String>{C.Posted, "change"}));
  }
  G->SetParent(nullptr);
}

}  // namespace
