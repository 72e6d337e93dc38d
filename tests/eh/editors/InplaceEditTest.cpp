// An edit hosted in place by a holder control, as the grid hosts it.
#include <gtest/gtest.h>

#include <functional>

#include "eh/editors/DBCtrlsEh.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Properties.h"
#include "tests/eh/editors/IsoDateFormat.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

// Drives edits hosted by a small holder control and checks who gets the focus, the keys and the
// messages. THolder answers the edit's calls from plain fields, so a test steers it by setting a
// field before it sends input. InplaceTest makes the holder and a hidden edit; a test must still
// call SetInplaceEditHolder before the edit counts as in place. Input sent through H takes effect
// in RunUntilIdle, so expectations come after that call. The AlignTest cases put their edits
// straight on the form, with no holder.
class THolder : public TCustomControl, public IInplaceEditHolderEh {
public:
  using TCustomControl::TCustomControl;
  bool Modifiable = true;
  char32_t SwallowChar = 0;
  // Zero turns this off; HandleMessage tests for it separately because message number 0 (WM_NULL)
  // exists and would otherwise match.
  UINT EatMessage = 0;
  // In screen coordinates, as the tests fill it from ClientToScreen.
  TPoint LastPress;
  DWORD LastTime = 0;
  bool CanModify() override { return Modifiable; }
  void GetMouseDownInfo(TPoint& Pos, DWORD& Time) override {
    Pos = LastPress;
    Time = LastTime;
  }
  bool HandleMessage(TMessage& M) override { return EatMessage != 0 && M.Msg == EatMessage; }
  // A key equal to this is set to 0 in KeyDown, which tells the edit that the holder has used it
  // up.
  Word SwallowKey = 0;
  void KeyDown(Word& Key, TShiftState) override {
    if (Key == SwallowKey) Key = 0;
  }
  void KeyPress(char32_t& Key) override {
    if (Key == SwallowChar) Key = 0;
  }
  void KeyUp(Word&, TShiftState) override {}
};

class InplaceTest : public ::testing::Test, public TControlTest {
protected:
  THolder* Holder = nullptr;
  TCustomDBEditEh* Edit = nullptr;
  void SetUp() override {
    Holder = Add<THolder>(Form.get(), Bounds(10, 10, 300, 200));
    Holder->SetTabStop(true);
    Edit = new TCustomDBEditEh(Form.get());
    Edit->SetParent(Holder);
    // Hidden before the form shows, so that the edit first appears through PlaceAt or
    // ShowInplaceAt.
    Edit->SetVisible(false);
    ShowForm();
  }
};

TEST_F(InplaceTest, AHolderWithoutTheInterfaceIsRefused) {
  TComponent plain(nullptr);
  try {
    Edit->SetInplaceEditHolder(&plain);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(String(e.what()), "InplaceEditHolder have to support IInplaceEditHolderEh interface");
  }
  // The refused component is stored all the same; only InplaceMode tells that it cannot serve as a
  // holder.
  EXPECT_EQ(Edit->InplaceEditHolder(), &plain);
  EXPECT_FALSE(Edit->InplaceMode());
  // Null is accepted without an exception. It also makes the edit, which outlives this test's
  // local component, let go of it.
  Edit->SetInplaceEditHolder(nullptr);
  EXPECT_EQ(Edit->InplaceEditHolder(), nullptr);
}

TEST_F(InplaceTest, ShownAtACellAndHiddenAgain) {
  Edit->SetInplaceEditHolder(Holder);
  ASSERT_TRUE(Edit->InplaceMode());
  Holder->SetFocus();
  H.RunUntilIdle();
  Edit->PlaceAt(Bounds(20, 30, 120, 20));
  H.RunUntilIdle();
  EXPECT_TRUE(Edit->Visible());
  EXPECT_EQ(Edit->BoundsRect(), Bounds(20, 30, 120, 20));
  EXPECT_TRUE(Edit->Focused());  // the holder had the focus
  EXPECT_EQ(Form->ActiveControl(), Holder);  // for the form the holder keeps it
  // An empty rectangle is the request to hide, and the focus goes back to the holder.
  Edit->PlaceAt(TRect{0, 0, 0, 0});
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->Visible());
  EXPECT_TRUE(Holder->Focused());
}

TEST_F(InplaceTest, HolderSeesKeysAndMessagesFirst) {
  Edit->SetInplaceEditHolder(Holder);
  Edit->ShowInplaceAt(Bounds(20, 30, 120, 20), true);
  Edit->SetFocus();
  H.RunUntilIdle();
  // Only the one character is dropped, in the holder's KeyPress: "axb" arrives as "ab".
  Holder->SwallowChar = U'x';
  H.Type("axb");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "ab");
  // Here the whole message is stopped in HandleMessage, so any character is lost, not just a
  // chosen one.
  Holder->EatMessage = WM_CHAR;
  H.Type("c");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "ab");
  Holder->EatMessage = 0;
  // A cell that may not change makes the window read-only.
  Holder->Modifiable = false;
  // Modifiable is a plain field, and changing it tells the edit nothing. The two calls end with
  // the edit's own ReadOnly off, so what keeps "d" out is the holder's CanModify.
  Edit->SetReadOnly(true);
  Edit->SetReadOnly(false);
  H.Type("d");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "ab");
}

TEST_F(InplaceTest, APressRightAfterTheHoldersPressIsADoubleClick) {
  Edit->SetInplaceEditHolder(Holder);
  Edit->ShowInplaceAt(Bounds(20, 30, 120, 20), true);
  H.RunUntilIdle();
  int doubles = 0;
  Edit->OnDblClick = [&](TObject*) { ++doubles; };
  TPoint p = Edit->ClientToScreen({10, 10});
  Holder->LastPress = p;
  // The holder claims a press at the same point and at the time of the latest message, so the
  // single click below counts as the second half of a double click.
  Holder->LastTime = GetMessageTime();
  H.Click(p);
  H.RunUntilIdle();
  EXPECT_EQ(doubles, 1);
  Holder->LastPress = {p.X + 50, p.Y};
  // The pause outlasts the double-click time. Without it this click could pair with the first one
  // at the same point, whatever the holder reports.
  H.Advance(1000);
  H.Click(p);
  H.RunUntilIdle();
  EXPECT_EQ(doubles, 1);
}

class AlignTest : public ::testing::Test, public TControlTest {};

TEST_F(AlignTest, RightAlignedTextMovesLeftWhileFocused) {
  auto* e = Add<TCustomDBEditEh>(Form.get(), Bounds(20, 20, 200, 21));
  auto* other = Add<TEdit>(Form.get(), Bounds(20, 60, 100, 21));
  e->SetAlignment(taRightJustify);
  e->SetText("8888");
  ShowForm();
  other->SetFocus();
  H.RunUntilIdle();
  TPoint o = e->ClientToScreen({0, 0});
  // Two strips inside the 200-pixel edit, from 3 to 43 and from 150 to 195, both kept off the
  // border; the text must darken exactly one of them.
  TRect left = Bounds(o.X + 3, o.Y + 4, 40, 13), right = Bounds(o.X + 150, o.Y + 4, 45, 13);
  EXPECT_TRUE(AnyDarkPixel(right));
  EXPECT_FALSE(AnyDarkPixel(left));
  e->SetFocus();
  e->SetSelStart(0);
  H.RunUntilIdle();
  EXPECT_TRUE(AnyDarkPixel(left));
  EXPECT_FALSE(AnyDarkPixel(right));
}

TEST_F(AlignTest, WheelStepsTheDateElement) {
  const TIsoDateFormat iso;
  auto* e = Add<TDBDateTimeEditEh>(Form.get(), Bounds(20, 20, 150, 21));
  ShowForm();
  e->SetValue(Variant::FromDateTime(EncodeDate(2026, 1, 31)));
  e->SetFocus();
  // In "2026-01-31" the day takes offsets 8 and 9, so a caret at 9 stands between its digits and
  // the wheel steps the day.
  e->SetSelStart(9);
  H.RunUntilIdle();
  H.MoveTo(Center(e));
  H.Wheel(WHEEL_DELTA);
  H.RunUntilIdle();
  // One step up from 31 wraps to 01 inside the day; the month is not carried on to February.
  EXPECT_EQ(e->EditText(), "2026-01-01");
  H.Wheel(-WHEEL_DELTA);
  H.RunUntilIdle();
  EXPECT_EQ(e->EditText(), "2026-01-31");
}

}  // namespace

namespace {

TEST_F(InplaceTest, TheHolderCanTakeTheDateEditsArrowKeys) {
  const TIsoDateFormat iso;
  auto* e = new TDBDateTimeEditEh(Form.get());
  e->SetParent(Holder);
  e->SetInplaceEditHolder(Holder);
  e->ShowInplaceAt(Bounds(20, 60, 120, 20), true);
  e->SetValue(Variant::FromDateTime(EncodeDate(2026, 6, 10)));
  e->SetFocus();
  e->SetSelStart(9);
  H.RunUntilIdle();
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(e->EditText(), "2026-06-11");
  Holder->SwallowKey = VK_UP;  // the grid moves to the row above instead
  // The caret is put back in the day, so that a key that got through would show as 2026-06-12.
  e->SetSelStart(9);
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(e->EditText(), "2026-06-11");
}

}  // namespace

namespace {

// The published Visible of an edit the grid hosts tells whether its window shows, and
// clearing it hides the edit the in-place way: the focus goes back to the holder.
TEST_F(InplaceTest, PublishedVisibleReadsAndHidesTheInplaceWindow) {
  // Each case builds its edit through a function, so the same steps run on different edit classes.
  struct TCase {
    const char* Name;
    std::function<TCustomDBEditEh*(TComponent*)> Make;
  };
  const TCase Cases[] = {
      {"date", [](TComponent* O) -> TCustomDBEditEh* { return new TDBDateTimeEditEh(O); }},
      {"combo", [](TComponent* O) -> TCustomDBEditEh* { return new TDBComboBoxEh(O); }},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TCustomDBEditEh* e = c.Make(Form.get());
    e->SetParent(Holder);
    e->SetInplaceEditHolder(Holder);
    Holder->SetFocus();
    H.RunUntilIdle();
    e->PlaceAt(Bounds(20, 60, 120, 20));
    H.RunUntilIdle();
    ASSERT_TRUE(e->Focused());
    EXPECT_TRUE(GetPropValue(e, "Visible").AsBoolean());
    // A hidden holder hides the edit's window with it, whatever the edit's own flag says.
    Holder->SetVisible(false);
    H.RunUntilIdle();
    EXPECT_FALSE(GetPropValue(e, "Visible").AsBoolean());
    EXPECT_FALSE(e->Visible());
    Holder->SetVisible(true);
    // Hiding the holder has also cleared the edit's Visible, so showing the holder again is not
    // enough: the edit must be placed anew, with the holder focused to hand the focus on.
    Holder->SetFocus();
    e->PlaceAt(Bounds(20, 60, 120, 20));
    H.RunUntilIdle();
    ASSERT_TRUE(e->Focused());
    SetPropValue(e, "Visible", Variant(false));
    H.RunUntilIdle();
    // Asks the system about the window itself, apart from what the property reports.
    EXPECT_FALSE(IsWindowVisible(e->Handle()));
    EXPECT_TRUE(Holder->Focused());
    EXPECT_FALSE(GetPropValue(e, "Visible").AsBoolean());
    // Placed again, it shows; out of place the flag is the control's own.
    e->PlaceAt(Bounds(20, 60, 120, 20));
    H.RunUntilIdle();
    EXPECT_TRUE(GetPropValue(e, "Visible").AsBoolean());
    e->SetInplaceEditHolder(nullptr);
    Holder->SetVisible(false);
    H.RunUntilIdle();
    // With no holder set, the property no longer follows the window: it stays true though the
    // parent is hidden.
    EXPECT_TRUE(GetPropValue(e, "Visible").AsBoolean());
    Holder->SetVisible(true);
    delete e;
  }
}

}  // namespace
