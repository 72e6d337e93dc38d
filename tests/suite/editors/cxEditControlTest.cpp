/*
 * Drives a text editor the way a user does and checks its values, change events, validation, keys,
 * buttons and height, and then some free helper routines that need no form. Input goes through the
 * harness, and the message loop has to run until idle before a result is looked at. The fixture
 * starts with the focus on a second control, so entering and leaving the editor happen only when a
 * test causes them. Errors reaching the application handler and change events are collected in two
 * lists that the tests compare.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// A form with a text editor and a plain edit to move the focus to; errors the message loop
// catches are recorded instead of shown.
class EditControlTest : public ::testing::Test {
public:
  // Members are destroyed in reverse order, so the form goes while the harness still exists.
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  // Edit and Next are created with the form as their owner, so tests must not delete them.
  TcxTextEdit* Edit = nullptr;
  TEdit* Next = nullptr;
  std::vector<String> Errors;
  std::vector<String> Events;

  void SetUp() override {
    // The handler captures this, and Application outlives the fixture, so TearDown has to remove
    // it.
    Application->SetOnException([this](TObject*, const Exception& E) { Errors.push_back(E.Message()); });
    Edit = MakeEdit(10, 10);
    Next = new TEdit(Form.get());
    Next->SetParent(Form.get());
    Next->SetBounds(10, 200, 100, 21);
    Form->Show();
    H.RunUntilIdle();
    // Keeps the editor unfocused at the start, so that a click on it counts as entering.
    Next->SetFocus();
    H.RunUntilIdle();
  }
  void TearDown() override { Application->SetOnException(nullptr); }
  TcxTextEdit* MakeEdit(int X, int Y) {
    auto* E = new TcxTextEdit(Form.get());
    // Called by hand once the constructor has finished, and before the editor gets a parent.
    E->AfterConstruction();
    E->SetParent(Form.get());
    E->SetBounds(X, Y, 150, 21);
    return E;
  }
  // Call this after giving the editor its starting value, or that assignment is recorded too.
  void Record() {
    Edit->Properties()->OnChange = [this](TObject*) { Events.push_back("change"); };
    Edit->Properties()->OnEditValueChanged = [this](TObject*) { Events.push_back("value"); };
  }
  // X and Y are relative to the editor's client area; the harness expects screen coordinates.
  void ClickAt(TcxCustomEdit* E, int X, int Y) {
    H.Click(E->ClientToScreen({X, Y}));
    H.RunUntilIdle();
  }
};

TEST_F(EditControlTest, ValueAssignmentsRespectTheLocksAndCompareVariantTypes) {
  Edit->SetEditValue(Variant("1"));
  Record();
  Edit->LockEditValueChanging(true);
  // An assignment under the lock is dropped, not postponed: the value is still "1" after
  // unlocking.
  Edit->SetEditValue(Variant("x"));
  Edit->LockEditValueChanging(false);
  Edit->LockEditValueChanging(false);  // below zero is ignored
  EXPECT_EQ(Edit->EditValue(), Variant("1"));
  EXPECT_TRUE(Events.empty());
  // This also proves the surplus unlock did no harm, since the assignment goes through.
  Edit->SetEditValue(Variant(1));  // same text, other type: a change
  EXPECT_EQ(Edit->EditValue().VType(), varInteger);
  // The text kind has its own change event: the text it shows did not change, so only the
  // value event fires.
  EXPECT_EQ(Events, (std::vector<String>{"value"}));
  Events.clear();
  Edit->SetEditValue(Variant(1));  // identical: nothing
  EXPECT_TRUE(Events.empty());
  // Values set by code do not count as changes made by the user.
  EXPECT_FALSE(Edit->EditModified());
  EXPECT_FALSE(Edit->ModifiedAfterEnter());
}

TEST_F(EditControlTest, LockedChangeEventsFireOnceAtTheEndOrAreDropped) {
  Record();
  // Two assignments under one lock give a single pair of events when it is released.
  Edit->LockChangeEvents(true);
  Edit->SetEditValue(Variant("a"));
  Edit->SetEditValue(Variant("b"));
  EXPECT_TRUE(Events.empty());
  Edit->LockChangeEvents(false);
  EXPECT_EQ(Events, (std::vector<String>{"change", "value"}));
  Events.clear();
  Edit->LockChangeEvents(true);
  Edit->SetEditValue(Variant("c"));
  // With false as the second argument the pending events are discarded, and the extra unlock below
  // must not bring them back.
  Edit->LockChangeEvents(false, false);
  EXPECT_TRUE(Events.empty());
  Edit->LockChangeEvents(false);  // at zero: nothing
  EXPECT_TRUE(Events.empty());
}

TEST_F(EditControlTest, InvalidInputKeepsTheFocusSelectsTheTextAndShowsTheMessage) {
  int Exits = 0;
  Edit->OnExit = [&](TObject*) { ++Exits; };
  Edit->Properties()->OnValidate = [](TObject*, Variant&, String& ErrorText, bool& Error) {
    Error = true;
    ErrorText = "Not a city";
  };
  ClickAt(Edit, 20, 8);
  H.Type("xyz");
  H.RunUntilIdle();
  // Tab tries to leave the editor, which starts validation. The message travels as an exception to
  // the application handler and so ends up in Errors.
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Errors, (std::vector<String>{"Not a city"}));
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Exits, 0);
  // All three characters of "xyz" are selected, so the next typing replaces the refused text.
  EXPECT_EQ(Edit->InnerTextEdit()->GetSelLength(), 3);
  // The text still counts as modified, which is why each further Tab validates it again.
  EXPECT_TRUE(Edit->EditModified());
  // Without a message the focus still comes back, silently.
  Edit->Properties()->OnValidate = [](TObject*, Variant&, String& ErrorText, bool& Error) {
    Error = true;
    ErrorText.clear();
  };
  Errors.clear();
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_TRUE(Errors.empty());
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Exits, 0);
  // Accepted input leaves.
  Edit->Properties()->OnValidate = nullptr;
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_TRUE(Next->Focused());
  EXPECT_EQ(Exits, 1);
  // The typed text becomes the value once it is accepted.
  EXPECT_EQ(Edit->EditValue(), Variant("xyz"));
}

TEST_F(EditControlTest, ValidationHandlerCanCorrectTheShownText) {
  Edit->Properties()->OnValidate = [](TObject*, Variant& Value, String& ErrorText, bool& Error) {
    // Only lower-case "abc" is refused. The first Tab puts "ABC" in the editor and stays there,
    // because Error is set; the second finds nothing to object to and stores it.
    if (VarToStr(Value) == "abc") {
      Value = Variant("ABC");
      Error = true;
      ErrorText.clear();
    }
  };
  ClickAt(Edit, 20, 8);
  H.Type("abc");
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "ABC");  // the handler's text replaces the shown one
  EXPECT_TRUE(Edit->Focused());
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->EditValue(), Variant("ABC"));
}

// Text the user has not touched counts as valid, so the handler is not called.
TEST_F(EditControlTest, ValidateEditWithoutChangesAsksNobody) {
  int Calls = 0;
  Edit->Properties()->OnValidate = [&](TObject*, Variant&, String&, bool&) { ++Calls; };
  EXPECT_TRUE(Edit->ValidateEdit(true));
  EXPECT_EQ(Calls, 0);
}

TEST_F(EditControlTest, EscapeRestoresTheValueOfEnteringAndItsCharacterIsNotTyped) {
  Edit->SetEditValue(Variant("Paris"));
  ClickAt(Edit, 20, 8);
  // The click may put the caret inside the word, so End moves it behind "Paris" before typing.
  H.Key(VK_END);
  H.Type("ian");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "Parisian");
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  // An exact match also shows that the character belonging to the Escape key was not added.
  EXPECT_EQ(Edit->Text(), "Paris");
  EXPECT_EQ(Edit->EditValue(), Variant("Paris"));
  // The two flags differ here: the pending change is gone, but the editor still remembers that
  // something was changed since it was entered.
  EXPECT_FALSE(Edit->EditModified());
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
}

TEST_F(EditControlTest, ClearKeyEmptiesAsAUserChange) {
  Edit->Properties()->SetClearKey(ShortCut(VK_DELETE, {ssCtrl}));
  Edit->SetEditValue(Variant("Rome"));
  int Asked = 0;
  // Clearing by key is an edit by the user, so permission is asked first. The number of questions
  // is not fixed, hence the check for at least one.
  Edit->OnEditing = [&](TObject*, bool& CanEdit) {
    ++Asked;
    CanEdit = true;
  };
  ClickAt(Edit, 20, 8);
  // The last argument holds Ctrl down, matching the shortcut set above.
  H.Key(VK_DELETE, false, true);
  H.RunUntilIdle();
  // The value becomes Null, not an empty string.
  EXPECT_TRUE(Edit->EditValue().IsNull());
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_GE(Asked, 1);
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
  // Refused editing keeps the value.
  Edit->SetEditValue(Variant("Rome"));
  Edit->OnEditing = [](TObject*, bool& CanEdit) { CanEdit = false; };
  H.Key(VK_DELETE, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->EditValue(), Variant("Rome"));
}

TEST_F(EditControlTest, ButtonsClickByMouseAndByTheClickKey) {
  TcxEditButton* Ellipsis = Edit->Properties()->Buttons()->Add();
  Ellipsis->SetKind(bkEllipsis);
  Edit->Properties()->Buttons()->Add()->SetKind(bkDown);
  std::vector<int> Clicked;
  Edit->Properties()->OnButtonClick = [&](TObject*, int Index) { Clicked.push_back(Index); };
  // Lets the editor lay out the new buttons before their bounds are read.
  H.RunUntilIdle();
  Edit->CheckHotTrack();
  ASSERT_EQ(Edit->ViewInfo()->ButtonCount(), 2);
  const TRect First = Edit->ViewInfo()->Button(0)->Bounds;
  const TRect Second = Edit->ViewInfo()->Button(1)->Bounds;
  // Released over the pressed button: a click with its collection index.
  ClickAt(Edit, (First.Left + First.Right) / 2, 10);
  EXPECT_EQ(Clicked, (std::vector<int>{0}));
  // Pressed on one, released elsewhere: no click.
  H.Press(Edit->ClientToScreen({(Second.Left + Second.Right) / 2, 10}));
  H.RunUntilIdle();
  // State 2 is pressed and 1 is normal. Moving off the held button returns it to 1, but it keeps
  // the capture until the mouse is released.
  EXPECT_EQ(Edit->ViewInfo()->Button(1)->State, 2);
  H.MoveTo(Edit->ClientToScreen({20, 10}));
  H.RunUntilIdle();
  EXPECT_EQ(Edit->ViewInfo()->Button(1)->State, 1);
  // Back over it with the button still held: it is the captured one, so pressed again.
  H.MoveTo(Edit->ClientToScreen({(Second.Left + Second.Right) / 2, 10}));
  H.RunUntilIdle();
  EXPECT_EQ(Edit->ViewInfo()->Button(1)->State, 2);
  H.MoveTo(Edit->ClientToScreen({20, 10}));
  H.RunUntilIdle();
  H.Release(Edit->ClientToScreen({20, 10}));
  H.RunUntilIdle();
  EXPECT_EQ(Clicked, (std::vector<int>{0}));
  // Ctrl+Enter clicks the default button; without one it only consumes the key.
  ClickAt(Edit, 20, 10);
  H.Key(VK_RETURN, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Clicked, (std::vector<int>{0}));
  // The second button becomes the default, so the key now adds index 1 to the list.
  Edit->Properties()->Buttons()->GetItem(1)->SetDefault(true);
  H.Key(VK_RETURN, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Clicked, (std::vector<int>{0, 1}));
}

TEST_F(EditControlTest, EnterValidatesWhenAskedTo) {
  int Validations = 0;
  Edit->Properties()->SetValidateOnEnter(true);
  Edit->Properties()->OnValidate = [&](TObject*, Variant&, String&, bool&) { ++Validations; };
  ClickAt(Edit, 20, 8);
  H.Type("Oslo");
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  // One Enter validates exactly once, and the value is stored without leaving the editor.
  EXPECT_EQ(Validations, 1);
  EXPECT_TRUE(Edit->IsEditValidated());
  EXPECT_EQ(Edit->EditValue(), Variant("Oslo"));
}

TEST_F(EditControlTest, UnacceptableRepositoryItemIsRefused) {
  TcxEditRepositoryItem Item(nullptr);
  Item.AfterConstruction();  // base properties: not text edit properties
  // The item is refused before it is linked, so the editor keeps no repository item.
  EXPECT_THROW(Edit->SetRepositoryItem(&Item), Exception);
  EXPECT_EQ(Edit->RepositoryItem(), nullptr);
}

}  // namespace

namespace {

TEST(EditFreeRoutines, MouseButtonsAndShiftStates) {
  EXPECT_EQ(MouseButtonToShift(mbLeft), TShiftState({ssLeft}));
  EXPECT_EQ(MouseButtonToShift(mbRight), TShiftState({ssRight}));
  EXPECT_EQ(MouseButtonToShift(mbMiddle), TShiftState({ssMiddle}));
  // Index 0 stands for no button, 1 for left, 2 for right and 3 for middle.
  const TShiftState ByIndex[] = {{}, {ssLeft}, {ssRight}, {ssMiddle}};
  for (int I = 0; I < 4; ++I) EXPECT_EQ(ButtonIndexToShift(I), ByIndex[I]) << I;
  EXPECT_EQ(ShiftStateToMouseKeys({ssShift, ssLeft, ssRight, ssCtrl, ssMiddle}),
            WPARAM(MK_SHIFT | MK_LBUTTON | MK_RBUTTON | MK_CONTROL | MK_MBUTTON));
  // Mouse key flags have no bit for Alt, so it adds nothing.
  EXPECT_EQ(ShiftStateToMouseKeys({ssAlt}), WPARAM(0));
}

TEST(EditFreeRoutines, SizesVariantsAndOwners) {
  TSize S{10, 40};
  // Each dimension is compared on its own: 10 x 40 and 30 x 5 give 30 x 40.
  LargerSize(S, TSize{30, 5});
  EXPECT_EQ(S.cx, 30);
  EXPECT_EQ(S.cy, 40);
  EXPECT_TRUE(cxVarEqualsExact(Variant(1), Variant(1)));
  // The exact comparison looks at the type as well, so the number 1 and the text "1" differ.
  EXPECT_FALSE(cxVarEqualsExact(Variant(1), Variant(String("1"))));
  TComponent Owner(nullptr);
  auto P = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), &Owner);
  // Alignment is a nested object and no component. The search climbs through the properties that
  // hold it to their owner.
  EXPECT_EQ(GetOwnerComponent(P->Alignment()), &Owner);
  EXPECT_EQ(GetOwnerComponent(&Owner), &Owner);
  auto Loose = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
  // With no component anywhere up the chain the result is null.
  EXPECT_EQ(GetOwnerComponent(Loose.get()), nullptr);
}

TEST(EditFreeRoutines, RegionsAreEmptyByTheirBoxAndUniteInPlace) {
  TRegion R;
  EXPECT_TRUE(IsRegionEmpty(R));
  // Has a height of 15 but no width, so it encloses nothing.
  EXPECT_TRUE(IsRegionEmpty(TRegion(TRect{5, 5, 5, 20})));
  CombineRegionOr(R, TRegion(TRect{0, 0, 10, 10}));
  EXPECT_FALSE(IsRegionEmpty(R));
  // The union keeps the gap between the squares: the box spans 0 to 30, yet x = 15 lies outside
  // the region.
  CombineRegionOr(R, TRegion(TRect{20, 0, 30, 10}));
  EXPECT_TRUE(R.PtInRegion(25, 5));
  EXPECT_TRUE(R.PtInRegion(5, 5));
  EXPECT_FALSE(R.PtInRegion(15, 5));
  EXPECT_EQ(R.GetRgnBox(), (TRect{0, 0, 30, 10}));
}

}  // namespace

// An auto-sized editor takes the height its content needs whatever height it is given, with
// or without a window; one that does not size itself keeps the height it is given.
TEST_F(EditControlTest, AnAutoSizedEditorRefusesAnotherHeightEvenWithoutAWindow) {
  // Measured on the fixture's editor, since the height depends on the content and is not a fixed
  // number.
  const int AutoHeight = Edit->Height();
  struct Case {
    bool Parented;
    bool AutoSize;
    int Expected;
  } Cases[] = {{true, true, AutoHeight}, {false, true, AutoHeight}, {false, false, 60}, {true, false, 60}};
  for (const Case& C : Cases) {
    auto* E = new TcxTextEdit(Form.get());
    E->AfterConstruction();
    // Set before the parent and the bounds, so that the requested height of 60 already meets the
    // wanted mode.
    E->SetAutoSize(C.AutoSize);
    if (C.Parented) E->SetParent(Form.get());
    E->SetBounds(10, 100, 150, 60);
    H.RunUntilIdle();
    EXPECT_EQ(E->Height(), C.Expected) << "parented " << C.Parented << ", auto size " << C.AutoSize;
    // Auto-sizing governs only the height; the width is taken as given.
    EXPECT_EQ(E->Width(), 150);
  }
}
