#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class ComboBoxTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 600, 500));
  TcxComboBox* Combo = nullptr;
  TEdit* Next = nullptr;
  std::vector<String> Events;

  void SetUp() override {
    Combo = new TcxComboBox(Form.get());
    Combo->AfterConstruction();
    Combo->SetParent(Form.get());
    Combo->SetBounds(10, 10, 150, 21);
    for (const char* City : {"Beijing", "Chengdu", "Guangzhou"}) Combo->Properties()->Items()->Add(City);
    Combo->Properties()->OnChange = [this](TObject*) { Events.push_back("change"); };
    Combo->Properties()->OnCloseUp = [this](TObject*) { Events.push_back("closeup"); };
    Combo->Properties()->OnInitPopup = [this](TObject*) { Events.push_back("init"); };
    Combo->Properties()->OnPopup = [this](TObject*) { Events.push_back("popup"); };
    Next = new TEdit(Form.get());
    Next->SetParent(Form.get());
    Next->SetBounds(10, 300, 100, 21);
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    // The popup is a top-level window of its own: closed before the form goes.
    if (Combo->PopupWindow() != nullptr) Combo->PopupWindow()->ClosePopup(false);
  }
  TPoint DropButton() {
    const TRect R = Combo->ViewInfo()->Button(0)->Bounds;
    return Combo->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
  // The first item chosen, the editor focused and its list opened with F4; whether it opened.
  bool DropDownOnTheFirstItem() {
    Combo->SetItemIndex(0);
    Combo->SetFocus();
    H.RunUntilIdle();
    H.Key(VK_F4);
    H.RunUntilIdle();
    return Combo->DroppedDown();
  }
  // A sizeable list of that many more cities, dropped down by its button.
  TcxCustomEditPopupWindow* OpenSizeableList(int ACities) {
    for (int I = 0; I < ACities; ++I) Combo->Properties()->Items()->Add("City " + std::to_string(I));
    Combo->Properties()->SetDropDownSizeable(true);
    H.Click(DropButton());
    H.RunUntilIdle();
    EXPECT_TRUE(Combo->DroppedDown());
    return Combo->PopupWindow();
  }
  // The value "Chengdu", the editor entered afresh and all of its text typed over.
  void TypeOverTheValue(const char* AText) {
    Combo->SetEditValue(Variant("Chengdu"));
    Next->SetFocus();
    Combo->SetFocus();
    H.RunUntilIdle();
    Combo->SelectAll();
    H.Type(AText);
    H.RunUntilIdle();
  }
  TcxCustomEditListBox* List() { return Combo->LookupData()->GetList(); }
  // The editor's rectangle the list hangs from, on the screen.
  TRect AnchorOnScreen() {
    const TRect A = Combo->GetPopupOwnerBounds();
    const TPoint TL = Form->ClientToScreen({A.Left, A.Top});
    return TRect{TL.X, TL.Y, TL.X + A.Width(), TL.Y + A.Height()};
  }
  TPoint Row(int I) {
    const TRect R = List()->ItemRect(I);
    return List()->ClientToScreen({R.Left + 10, (R.Top + R.Bottom) / 2});
  }
};

TEST(DropDownButtonGlyph, APictureReplacesTheArrowUntilItGoes) {
  auto Holder = TcxCustomEditProperties::Create(TcxComboBoxProperties::StaticClass(), nullptr);
  auto* P = static_cast<TcxComboBoxProperties*>(Holder.get());
  ASSERT_EQ(P->GlyphButtonIndex(), 0);
  EXPECT_FALSE(P->HasButtonGlyph());
  TBitmap Picture(10, 6);
  P->SetButtonGlyph(&Picture);
  EXPECT_EQ(P->Buttons()->GetItem(0)->Kind(), bkGlyph);
  auto CopyHolder = TcxCustomEditProperties::Create(TcxComboBoxProperties::StaticClass(), nullptr);
  auto* Copy = static_cast<TcxComboBoxProperties*>(CopyHolder.get());
  Copy->Assign(P);
  EXPECT_EQ(Copy->Buttons()->GetItem(0)->Kind(), bkGlyph);
  EXPECT_EQ(Copy->ButtonGlyph()->Width(), 10);
  // Copying from settings without a picture takes the picture away as well.
  auto PlainHolder = TcxCustomEditProperties::Create(TcxComboBoxProperties::StaticClass(), nullptr);
  Copy->Assign(PlainHolder.get());
  EXPECT_EQ(Copy->Buttons()->GetItem(0)->Kind(), bkDown);
  EXPECT_FALSE(Copy->HasButtonGlyph());
  P->SetButtonGlyph(nullptr);
  EXPECT_EQ(P->Buttons()->GetItem(0)->Kind(), bkDown);
  // Only a button that exists takes a picture.
  P->Buttons()->Clear();
  P->SetButtonGlyph(&Picture);
  EXPECT_EQ(P->ButtonGlyph(), nullptr);
}

// A descendant that puts a button in front of the drop-down button moves the picture along:
// the button at the new place shows it and the old one has it no more; a picture set later
// goes to the new place. Moving to the place it is at changes nothing.
TEST(DropDownButtonGlyph, MovingThePictureGivesItToTheButtonAtItsNewPlace) {
  auto Holder = TcxCustomEditProperties::Create(TcxComboBoxProperties::StaticClass(), nullptr);
  auto* P = static_cast<TcxComboBoxProperties*>(Holder.get());
  P->Buttons()->Add()->SetKind(bkEllipsis);
  TBitmap Picture(10, 6);
  P->SetButtonGlyph(&Picture);
  ASSERT_EQ(P->Buttons()->GetItem(0)->Kind(), bkGlyph);
  struct Step {
    int To, Shown, Plain;
  } Steps[] = {{1, 1, 0}, {1, 1, 0}, {0, 0, 1}};
  for (const Step& S : Steps) {
    SCOPED_TRACE(testing::Message() << "to " << S.To);
    P->MoveDropDownGlyph(S.To);
    EXPECT_EQ(P->GlyphButtonIndex(), S.To);
    TcxEditButton* Shown = P->Buttons()->GetItem(S.Shown);
    EXPECT_EQ(Shown->Kind(), bkGlyph);
    ASSERT_TRUE(Shown->HasGlyph());
    EXPECT_EQ(Shown->Glyph()->Width(), 10);
    EXPECT_EQ(P->ButtonGlyph(), Shown->Glyph());
    TcxEditButton* Plain = P->Buttons()->GetItem(S.Plain);
    EXPECT_TRUE(!Plain->HasGlyph() || Plain->Glyph()->Empty());
  }
  // A picture set now goes to the button at the glyph's place, and taking it away there
  // gives that button its arrow back.
  P->MoveDropDownGlyph(1);
  TBitmap Wider(14, 6);
  P->SetButtonGlyph(&Wider);
  EXPECT_EQ(P->Buttons()->GetItem(1)->Glyph()->Width(), 14);
  EXPECT_TRUE(!P->Buttons()->GetItem(0)->HasGlyph() || P->Buttons()->GetItem(0)->Glyph()->Empty());
  P->SetButtonGlyph(nullptr);
  EXPECT_EQ(P->Buttons()->GetItem(1)->Kind(), bkDown);
}

TEST_F(ComboBoxTest, TheButtonOpensAListUnderTheEditorAndAClickChoosesARow) {
  H.Click(DropButton());
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(Events, (std::vector<String>{"init", "popup"}));
  // Below the editor, at its left edge, at least as wide as the editor, three rows high.
  const TRect P = Combo->PopupWindow()->BoundsRect();
  const TRect Anchor = Combo->GetPopupOwnerBounds();
  const TPoint AnchorScreen = Form->ClientToScreen({Anchor.Left, Anchor.Bottom});
  EXPECT_EQ(P.Left, AnchorScreen.X);
  EXPECT_EQ(P.Top, AnchorScreen.Y);
  EXPECT_GE(P.Right - P.Left, Anchor.Right - Anchor.Left);
  EXPECT_EQ(List()->Height(), 3 * List()->GetItemHeight(0));
  Events.clear();
  H.Click(Row(1));
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), "Chengdu");
  EXPECT_EQ(Combo->ItemIndex(), 1);
  ASSERT_FALSE(Events.empty());
  EXPECT_EQ(Events.back(), "closeup");  // the change is reported before the list closes
  EXPECT_NE(std::find(Events.begin(), Events.end(), "change"), Events.end());
}

TEST_F(ComboBoxTest, KeysOpenMoveAcceptAndCancel) {
  Combo->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  H.Key(VK_DOWN);
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->ItemIndex(), -1);  // an open list only moves its highlight
  EXPECT_EQ(Combo->LookupData()->ItemIndex(), 1);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), "Chengdu");
  // Esc closes without taking the highlighted row.
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  H.Key(VK_DOWN);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), "Chengdu");
  // F4 on an open list accepts.
  H.Key(VK_F4);
  H.RunUntilIdle();
  H.Key(VK_DOWN);
  H.Key(VK_F4);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Guangzhou");
  // With the list closed, Down steps the value itself.
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Chengdu");
}

// Esc closes an open list. A typed text that matches an item stays; one that matches none
// goes on to the editor with the key, which gives the value back as it was before the typing.
TEST_F(ComboBoxTest, EscOnATextThatMatchesNoItemAlsoRevertsTheTyping) {
  struct Case {
    const char* Typed;
    const char* After;
  } Cases[] = {{"Bei", "Beijing"}, {"Tianjin", "Chengdu"}};
  for (const Case& C : Cases) {
    TypeOverTheValue(C.Typed);
    ASSERT_TRUE(Combo->DroppedDown()) << C.Typed;
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
    EXPECT_FALSE(Combo->DroppedDown()) << C.Typed;
    EXPECT_EQ(Combo->Text(), C.After) << C.Typed;
  }
}

// Enter closes an open list and takes the text. A text that matches an item is the list's:
// the key ends there. One that matches none goes on to the editor with the key, where Enter
// validates it (when the editor validates on Enter); the Enter is no character of the text
// either way, so it does not beep.
TEST_F(ComboBoxTest, EnterOnATextThatMatchesNoItemGoesOnToValidation) {
  struct Case {
    const char* Typed;
    bool ValidateOnEnter;
    const char* After;
    int Validations;
  } Cases[] = {{"Bei", true, "Beijing", 0}, {"Tianjin", true, "Tianjin", 1}, {"Tianjin", false, "Tianjin", 0}};
  std::vector<String> Validated;
  Combo->Properties()->OnValidate = [&](TObject*, Variant& Value, String&, bool&) {
    Validated.push_back(VarToStr(Value));
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Typed << ", validate on Enter " << C.ValidateOnEnter);
    Validated.clear();
    Combo->Properties()->SetValidateOnEnter(C.ValidateOnEnter);
    TypeOverTheValue(C.Typed);
    ASSERT_TRUE(Combo->DroppedDown());
    const int Beeps = H.Backend().Beeps();
    H.Key(VK_RETURN);
    H.RunUntilIdle();
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->Text(), C.After);
    ASSERT_EQ(int(Validated.size()), C.Validations);
    if (C.Validations > 0) {
      EXPECT_EQ(Validated[0], C.After);
      EXPECT_TRUE(Combo->IsEditValidated());
      EXPECT_EQ(Combo->EditValue(), Variant(C.After));
    }
    EXPECT_EQ(H.Backend().Beeps(), Beeps);
  }
}

// A character typed as Alt and a code on the number pad arrives when Alt is let go. Alt let go
// with no other shift key held drops the characters then waiting for the text; with Shift or
// Ctrl held (Ctrl and Alt make AltGr) they stay and are typed. Letting go of another key drops
// nothing.
TEST_F(ComboBoxTest, LettingGoOfAltAloneDropsTheCharactersWaitingForTheText) {
  struct Case {
    const char* Name;
    Word Held;  // 0: none
    Word Released;
    bool Kept;
  } Cases[] = {{"Alt alone", 0, VK_MENU, false},
               {"Alt with Shift held", VK_SHIFT, VK_MENU, true},
               {"Alt with Ctrl held", VK_CONTROL, VK_MENU, true},
               {"Shift alone", 0, VK_SHIFT, true}};
  auto Typed = [&] { return Combo->Text().find('x') != String::npos; };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Combo->SetEditValue(Variant("Chengdu"));
    Next->SetFocus();
    Combo->SetFocus();
    H.RunUntilIdle();
    ASSERT_FALSE(Combo->DroppedDown());
    if (C.Held != 0) H.KeyDown(C.Held);
    H.KeyDown(C.Released);
    H.KeyUp(C.Released);
    InputText("x");  // waits while the key-up is handled
    if (C.Held != 0) H.KeyUp(C.Held);
    H.RunUntilIdle();
    EXPECT_EQ(Typed(), C.Kept) << Combo->Text();
    EXPECT_EQ(Combo->DroppedDown(), C.Kept);  // a character typed into the closed editor opens it
    Combo->CloseUp(false);
    H.RunUntilIdle();
  }
  // The key-up of one Alt key while the other is still down: its key data says Alt is held.
  Combo->SetEditValue(Variant("Chengdu"));
  H.RunUntilIdle();
  TWinControl* Inner = Combo->InnerTextEdit()->InnerWindow();
  PostMessage(Inner->Handle(), WM_CHAR, 'x', 1);
  Inner->Perform(WM_SYSKEYUP, VK_MENU, LPARAM(KF_ALTDOWN_LPARAM | 0xC0000001u));
  H.RunUntilIdle();
  EXPECT_TRUE(Typed()) << Combo->Text();
}

TEST_F(ComboBoxTest, AnEmptyComboNeverOpensButAsksItsInitHandler) {
  Combo->Properties()->Items()->Clear();
  Combo->SetFocus();
  H.Key(VK_F4);
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Events, (std::vector<String>{"init"}));
}

TEST_F(ComboBoxTest, TypingOpensTheListAndLocatesTheItem) {
  Combo->SetFocus();
  H.RunUntilIdle();
  H.Type("g");
  H.RunUntilIdle();
  EXPECT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), "Guangzhou");
  EXPECT_EQ(Combo->InnerTextEdit()->GetSelText(), "uangzhou");
  EXPECT_EQ(Combo->LookupData()->ItemIndex(), 2);
}

TEST_F(ComboBoxTest, FixedListOpensOnATextClickAndRevertableCyclesOnDoubleClick) {
  Combo->Properties()->SetDropDownListStyle(lsFixedList);
  Combo->Properties()->SetRevertable(true);
  Combo->SetItemIndex(2);
  EXPECT_EQ(Combo->Text(), "Guangzhou");
  Combo->SetFocus();
  H.RunUntilIdle();
  H.Click(Combo->ClientToScreen({20, 10}));
  H.RunUntilIdle();
  EXPECT_TRUE(Combo->DroppedDown());
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  // Esc pressed while the press that opened the list is still held closes the list and lets go
  // of the mouse: nothing goes on following the pointer.
  H.Press(Combo->ClientToScreen({20, 10}));
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  ASSERT_NE(GetCapture(), HWND(0));
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(GetCapture(), HWND(0));
  H.Release(Combo->ClientToScreen({20, 10}));
  H.RunUntilIdle();
  // In the free style a double click on the closed editor steps to the next item, round.
  Combo->Properties()->SetDropDownListStyle(lsEditList);
  H.DoubleClick(Combo->ClientToScreen({20, 10}));
  H.RunUntilIdle();
  EXPECT_EQ(Combo->ItemIndex(), 0);  // from the last item round to the first
  EXPECT_EQ(Combo->Text(), "Beijing");
}

TEST_F(ComboBoxTest, ItemIndexClicksOnlyOnAChange) {
  int Clicks = 0;
  Combo->OnClick = [&](TObject*) { ++Clicks; };
  Combo->SetModifiedAfterEnter(true);
  Combo->SetItemIndex(1);
  EXPECT_EQ(Clicks, 1);
  EXPECT_FALSE(Combo->ModifiedAfterEnter());
  // The same index again: no click, and the modified mark is left as it is.
  Combo->SetModifiedAfterEnter(true);
  Combo->SetItemIndex(1);
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(Combo->ModifiedAfterEnter());
}

// The combo box clicks when its item changes; a press and release in its text (the inner
// edit) or on its frame changes nothing and fires no Click.
TEST_F(ComboBoxTest, AClickInTheTextFiresNoClick) {
  int Clicks = 0;
  Combo->OnClick = [&](TObject*) { ++Clicks; };
  TWinControl* Inner = Combo->InnerTextEdit()->InnerWindow();
  const TPoint InText = Inner->ClientToScreen({3, Inner->Height() / 2});
  H.Click(InText);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->Focused());
  H.Click(InText);
  H.RunUntilIdle();
  H.Click(Combo->ClientToScreen({1, 1}));
  H.RunUntilIdle();
  EXPECT_EQ(Clicks, 0);
  Combo->SetItemIndex(2);
  EXPECT_EQ(Clicks, 1);
}

// The list shows DropDownRows rows at most and is as wide as its widest text and 4 more; with
// more items than rows it is a vertical scroll bar's width wider still. A text wider than the
// editor makes the list wider than the editor.
TEST_F(ComboBoxTest, ManyItemsShowDropDownRowsAndAScrollBarsWidthMore) {
  const String Widest = "Xishuangbanna Dai Autonomous Prefecture";
  Combo->Properties()->Items()->Add(Widest);
  for (int I = 0; I < 20; ++I) Combo->Properties()->Items()->Add("City " + std::to_string(I));
  const int Items = Combo->Properties()->Items()->Count();
  Combo->Properties()->SetDropDownRows(5);
  Combo->Properties()->SetDropDownRows(0);  // ignored
  EXPECT_EQ(Combo->Properties()->DropDownRows(), 5);
  struct Case {
    int Rows;
    int Shown;
    bool ScrollBar;
  } Cases[] = {{5, 5, true}, {Items - 1, Items - 1, true}, {Items, Items, false}, {Items + 5, Items, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Rows);
    Combo->Properties()->SetDropDownRows(C.Rows);
    H.Click(DropButton());
    H.RunUntilIdle();
    ASSERT_TRUE(Combo->DroppedDown());
    EXPECT_EQ(List()->Height(), C.Shown * List()->GetItemHeight(0));
    TcxCanvas* Measure = cxEditMeasureCanvas();
    Measure->SetFont(List()->Font());
    const int Text = Measure->TextWidth(Widest) + 4;
    ASSERT_GT(Text, Combo->Width());
    EXPECT_EQ(List()->Width(), Text + (C.ScrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0));
    H.Click(DropButton());
    H.RunUntilIdle();
    ASSERT_FALSE(Combo->DroppedDown());
  }
}

TEST_F(ComboBoxTest, PressingTheButtonOfAnOpenListClosesItWithoutReopening) {
  H.Click(DropButton());
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  // While the press that closed the list is held, and moved over the button, the button is not
  // drawn pressed; released, it is hot again and the list stays closed.
  H.Press(DropButton());
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ViewInfo()->Button(0)->State, 1);
  H.MoveTo({DropButton().X + 1, DropButton().Y});
  H.RunUntilIdle();
  EXPECT_EQ(Combo->ViewInfo()->Button(0)->State, 1);
  H.Release(DropButton());
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ViewInfo()->Button(0)->State, 3);
  // The next press opens the list again.
  H.Click(DropButton());
  H.RunUntilIdle();
  EXPECT_TRUE(Combo->DroppedDown());
}

TEST_F(ComboBoxTest, AListWithNoRoomBelowOpensAbove) {
  Combo->SetBounds(10, 370, 150, 21);  // near the bottom of a 768-pixel screen
  Form->SetBounds(100, 380, 500, 400);
  for (int I = 0; I < 20; ++I) Combo->Properties()->Items()->Add("City " + std::to_string(I));
  H.RunUntilIdle();
  H.Click(DropButton());
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  const TRect P = Combo->PopupWindow()->BoundsRect();
  const TRect Anchor = Combo->GetPopupOwnerBounds();
  EXPECT_EQ(P.Bottom, Form->ClientToScreen({0, Anchor.Top}).Y);
  EXPECT_LT(Combo->PopupWindow()->PopupViewInfo()->SizeGripCorner, 2);  // the grip goes on top
}

// A list that would run past the bottom of the work area opens above its editor only when
// there is more room above than below; with no more room above it stays below and runs past
// the bottom (only its sideways place is kept inside). A list that fits below stays there.
TEST_F(ComboBoxTest, AListOpensAboveOnlyWithMoreRoomThere) {
  const int Tall = 200;
  Combo->Properties()->SetPopupAutoSize(false);
  Combo->Properties()->SetPopupHeight(Tall);
  Combo->SetBounds(10, 250, 150, 21);
  H.RunUntilIdle();
  const TRect A = AnchorOnScreen();
  struct Case {
    const char* Name;
    int RoomAbove, RoomBelow;
    bool Above;
  } Cases[] = {{"the same room on both sides", Tall / 2, Tall / 2, false},
               {"a pixel more room above", Tall / 2 + 1, Tall / 2, true},
               {"less room above", Tall / 2 - 1, Tall / 2, false},
               {"room enough below", Tall + 20, Tall, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRect Work = Rect(0, A.Top - C.RoomAbove, H.Backend().ScreenSize().cx, A.Bottom + C.RoomBelow);
    H.Backend().SetWorkArea(Work);
    H.Click(DropButton());
    H.RunUntilIdle();
    ASSERT_TRUE(Combo->DroppedDown());
    const TRect P = Combo->PopupWindow()->BoundsRect();
    ASSERT_EQ(P.Height(), Tall);
    EXPECT_EQ(P.Top, C.Above ? A.Top - Tall : A.Bottom);
    EXPECT_EQ(P.Bottom > Work.Bottom, C.RoomBelow < Tall && !C.Above);
    Combo->CloseUp(false);
    H.RunUntilIdle();
  }
}

// The size grip goes to the side on which the list may grow. A left-aligned list pushed left
// by the work area's right edge no longer starts at its editor's left: its grip moves to the
// left, bottom-left below the editor and top-left above it. An editor that starts left of the
// work area keeps the grip on the right, though its list is pushed right.
TEST_F(ComboBoxTest, ALeftAlignedListPushedLeftTakesItsGripToTheLeft) {
  Combo->SetBounds(200, 250, 150, 21);
  H.RunUntilIdle();
  ASSERT_EQ(Combo->Properties()->PopupAlignment(), taLeftJustify);
  const TRect A = AnchorOnScreen();
  const TSize Screen = H.Backend().ScreenSize();
  struct Case {
    const char* Name;
    TRect Work;
    int Moved;  // the list's left against the editor's: -1 left of it, 0 at it, 1 right of it
    int Corner;
  } Cases[] = {{"room on the right", Rect(0, 0, Screen.cx, Screen.cy), 0, 3},
               {"pushed left", Rect(0, 0, A.Right - 10, Screen.cy), -1, 2},
               {"pushed left above the editor", Rect(0, 0, A.Right - 10, A.Bottom + 5), -1, 0},
               {"the editor starts left of the work area", Rect(A.Left + 10, 0, Screen.cx, Screen.cy), 1, 3}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    H.Backend().SetWorkArea(C.Work);
    H.Click(DropButton());
    H.RunUntilIdle();
    ASSERT_TRUE(Combo->DroppedDown());
    const TRect P = Combo->PopupWindow()->BoundsRect();
    EXPECT_GE(P.Left, C.Work.Left);
    EXPECT_LE(P.Right, C.Work.Right);
    EXPECT_EQ((P.Left > A.Left) - (P.Left < A.Left), C.Moved);
    EXPECT_EQ(Combo->PopupWindow()->PopupViewInfo()->SizeGripCorner, C.Corner);
    Combo->CloseUp(false);
    H.RunUntilIdle();
  }
}

}  // namespace

namespace {

class PopupEditTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 600, 500));
  TcxPopupEdit* Edit = nullptr;
  TPanel* Panel = nullptr;
  std::vector<String> Errors;

  void SetUp() override {
    Application->SetOnException([this](TObject*, const Exception& E) { Errors.push_back(E.Message()); });
    Edit = new TcxPopupEdit(Form.get());
    Edit->AfterConstruction();
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 21);
    Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(200, 200, 300, 150);
    Edit->Properties()->SetPopupControl(Panel);
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override { Application->SetOnException(nullptr); }
  TPoint DropButton() {
    const TRect R = Edit->ViewInfo()->Button(0)->Bounds;
    return Edit->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
  // The borrowed panel back on the form where it stood, as it was before the popup.
  void ExpectThePanelBackInItsPlace() {
    EXPECT_EQ(Panel->Parent(), Form.get());
    EXPECT_EQ(Panel->BoundsRect(), Rect(200, 200, 500, 350));
    EXPECT_EQ(Panel->Align(), alNone);
    EXPECT_TRUE(Panel->Visible());
  }
};

// The least height bounds the height as it is read, whichever of the two is given first: a
// height below the default least height survives a copy, which gives the height first, and
// raising the least height and lowering it again gives the height back.
TEST_F(PopupEditTest, TheHeightIsReadNoLowerThanTheLeastHeightWhicheverCameFirst) {
  TcxPopupEditProperties* P = Edit->Properties();
  P->SetPopupMinHeight(30);
  P->SetPopupHeight(50);
  EXPECT_EQ(P->PopupHeight(), 50);
  auto Holder = TcxCustomEditProperties::Create(TcxPopupEditProperties::StaticClass(), nullptr);
  auto* Copy = static_cast<TcxPopupEditProperties*>(Holder.get());
  ASSERT_GT(Copy->PopupMinHeight(), 50);  // the default least height is above the height copied
  Copy->Assign(P);
  EXPECT_EQ(Copy->PopupMinHeight(), 30);
  EXPECT_EQ(Copy->PopupHeight(), 50);
  P->SetPopupMinHeight(80);
  EXPECT_EQ(P->PopupHeight(), 80);
  P->SetPopupMinHeight(30);
  EXPECT_EQ(P->PopupHeight(), 50);
  // A popup not sized by its control opens at the height read.
  P->SetPopupAutoSize(false);
  int OpenHeight = 0;
  H.Then([&] {
    if (Edit->DroppedDown()) OpenHeight = Edit->PopupWindow()->Height();
    Edit->CloseUp(false);
  });
  H.Click(DropButton());
  H.RunUntilIdle();
  EXPECT_EQ(OpenHeight, 50);
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(PopupEditTest, TheControlIsBorrowedWhileThePopupShowsAndGivenBack) {
  EXPECT_EQ(Edit->Properties()->PopupWidth(), 250);
  EXPECT_TRUE(Edit->Properties()->PopupSizeable());
  bool Checked = false;
  H.Then([&] {
    // Inside the popup's own message loop: the panel fills the popup's client area.
    Checked = true;
    EXPECT_TRUE(Edit->DroppedDown());
    EXPECT_EQ(Panel->Parent(), Edit->PopupWindow());
    EXPECT_TRUE(Panel->Visible());
    const TRect E = Edit->PopupWindow()->PopupViewInfo()->GetClientExtent();
    EXPECT_EQ(Edit->PopupWindow()->Width(), 300 + E.Left + E.Right);
    EXPECT_EQ(Edit->PopupWindow()->Height(), 150 + E.Top + E.Bottom);
    Edit->CloseUp(false);
  });
  H.Click(DropButton());
  H.RunUntilIdle();
  EXPECT_TRUE(Checked);
  EXPECT_FALSE(Edit->DroppedDown());
  ExpectThePanelBackInItsPlace();
}

// The popup holds the focus, so Esc reaches its content first: content that does not want the
// key leaves it to the popup, which closes without accepting and gives the control back; a cancel
// button of the content keeps it.
TEST_F(PopupEditTest, EscInThePopupClosesItAndGivesTheControlBack) {
  auto* Field = new TEdit(Panel);
  Field->SetParent(Panel);
  Field->SetBounds(10, 10, 100, 21);
  auto* Cancel = new TButton(Panel);
  Cancel->SetParent(Panel);
  Cancel->SetBounds(10, 50, 80, 25);
  int CancelClicks = 0;
  Cancel->OnClick = [&](TObject*) { ++CancelClicks; };
  int CloseUps = 0;
  Edit->Properties()->OnCloseUp = [&](TObject*) { ++CloseUps; };
  struct Case {
    const char* Name;
    bool FocusTheField, CancelButton;
    bool Closes;
  } Cases[] = {{"the popup itself", false, false, true},
               {"a field of the content", true, false, true},
               {"a content with a cancel button", true, true, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Cancel->SetCancel(C.CancelButton);
    // Without a tab stop in it, the popup window itself takes the focus.
    Field->SetTabStop(C.FocusTheField);
    Cancel->SetTabStop(C.FocusTheField);
    CancelClicks = 0;
    CloseUps = 0;
    bool Opened = false, ClosedByEsc = false;
    H.Then([&] {
      Opened = Edit->DroppedDown();
      if (!C.FocusTheField) {
        EXPECT_FALSE(Field->Focused());
      }
      if (C.FocusTheField) Field->SetFocus();
      H.Key(VK_ESCAPE);
      H.RunUntilIdle();
      ClosedByEsc = !Edit->DroppedDown();
      if (!ClosedByEsc) Edit->CloseUp(false);
    });
    H.Click(DropButton());
    H.RunUntilIdle();
    EXPECT_TRUE(Opened);
    EXPECT_EQ(ClosedByEsc, C.Closes);
    EXPECT_EQ(CancelClicks, C.CancelButton ? 1 : 0);
    EXPECT_EQ(CloseUps, 1);
    EXPECT_FALSE(Edit->DroppedDown());
    ExpectThePanelBackInItsPlace();
  }
}

// Settings changed while the popup shows set the popup up again with the control already in
// it: the control's own place is still the one it had before the popup, where it goes back.
TEST_F(PopupEditTest, SettingsChangedWhileThePopupShowsLeaveTheControlsOwnPlaceAsItWas) {
  bool Checked = false;
  H.Then([&] {
    Checked = true;
    ASSERT_TRUE(Edit->DroppedDown());
    ASSERT_EQ(Panel->Parent(), Edit->PopupWindow());
    Edit->Properties()->SetPopupSizeable(!Edit->Properties()->PopupSizeable());
    Edit->Properties()->SetImmediatePopup(!Edit->Properties()->ImmediatePopup());
    H.RunUntilIdle();
    EXPECT_TRUE(Edit->DroppedDown());
    EXPECT_EQ(Panel->Parent(), Edit->PopupWindow());
    Edit->CloseUp(false);
  });
  H.Click(DropButton());
  H.RunUntilIdle();
  EXPECT_TRUE(Checked);
  EXPECT_FALSE(Edit->DroppedDown());
  ExpectThePanelBackInItsPlace();
}

TEST_F(PopupEditTest, ACircularControlIsRefusedAndAMissingOneKeepsThePopupClosed) {
  Edit->Properties()->SetPopupControl(Form.get());
  int Inits = 0;
  Edit->Properties()->OnInitPopup = [&](TObject*) { ++Inits; };
  H.Click(DropButton());
  H.RunUntilIdle();
  EXPECT_EQ(Errors, (std::vector<String>{"Circular referencing is not allowed"}));
  EXPECT_EQ(Inits, 0);
  EXPECT_FALSE(Edit->DroppedDown());
  Edit->Properties()->SetPopupControl(Panel);
  delete Panel;  // the properties forget a control that goes away
  EXPECT_EQ(Edit->Properties()->PopupControl(), nullptr);
  H.Click(DropButton());
  H.RunUntilIdle();
  EXPECT_EQ(Inits, 1);
  EXPECT_FALSE(Edit->DroppedDown());
}

// A button of the borrowed control that carries a modal result closes the popup, but only
// when the editor's close query agrees; the popup's closing is the editor's too.
TEST_F(PopupEditTest, AModalResultButtonClosesThePopupOnlyWhenTheCloseQueryAgrees) {
  auto* Ok = new TButton(Form.get());
  Ok->SetParent(Panel);
  Ok->SetBounds(10, 10, 75, 25);
  Ok->SetModalResult(mrOk);
  bool Allow = false;
  std::vector<TObject*> Asked;
  Edit->Properties()->OnCloseQuery = [&](TObject* Sender, bool& CanClose) {
    Asked.push_back(Sender);
    CanClose = Allow;
  };
  bool StillOpen = false;
  H.Then([&] { Ok->Click(); });  // refused: the popup stays open
  H.Then([&] {
    StillOpen = Edit->DroppedDown();
    Allow = true;
    Ok->Click();
  });
  H.Click(DropButton());
  H.RunUntilIdle();
  EXPECT_TRUE(StillOpen);
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Asked, (std::vector<TObject*>{Edit, Edit}));
  EXPECT_EQ(Panel->Parent(), Form.get());
}

}  // namespace

namespace {

TEST_F(ComboBoxTest, ASizeableListSnapsToWholeRowsAndKeepsItsSize) {
  for (int I = 0; I < 20; ++I) Combo->Properties()->Items()->Add("City " + std::to_string(I));
  Combo->Properties()->SetDropDownSizeable(true);
  H.Click(DropButton());
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomEditPopupWindow* P = Combo->PopupWindow();
  const int Row = List()->GetItemHeight(0);
  const int Before = P->Height();
  // Drag the bottom edge down by a row and a half: the list grows by one whole row.
  const TPoint Edge = P->ClientToScreen({P->Width() / 2, P->Height() - 1});
  H.Drag(Edge, {Edge.X, Edge.Y + Row + Row / 2}, 6);
  H.RunUntilIdle();
  EXPECT_EQ(P->Height(), Before + Row);
  EXPECT_EQ(List()->Height() % Row, 0);
  EXPECT_TRUE(Combo->PopupSizeChanged());
  // The user's size is kept for the next opening.
  Combo->CloseUp(false);
  H.RunUntilIdle();
  H.Click(DropButton());
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(P->Height(), Before + Row);
  // Dragged far taller than all rows, it stops at the rows' total height.
  const TPoint Edge2 = P->ClientToScreen({P->Width() / 2, P->Height() - 1});
  H.Drag(Edge2, {Edge2.X, Edge2.Y + 40 * Row}, 6);
  H.RunUntilIdle();
  EXPECT_LE(List()->Height(), 23 * Row + GetSystemMetrics(SM_CYHSCROLL));
}

}  // namespace

namespace {

TEST_F(ComboBoxTest, TheCloseButtonOfASizeableListClosesWithoutChoosing) {
  Combo->Properties()->SetDropDownSizeable(true);
  bool Allow = false;
  Combo->Properties()->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = Allow; };
  Combo->SetFocus();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomEditPopupWindow* P = Combo->PopupWindow();
  TcxCustomEditPopupWindowViewInfo* V = P->PopupViewInfo();
  ASSERT_FALSE(IsRectEmpty(V->CloseButtonRect));
  ASSERT_FALSE(IsRectEmpty(V->SizeGripRect));
  // The panel sits below the list, on the grip's side; the list ends above it.
  EXPECT_LE(List()->BoundsRect().Bottom, V->SysPanelRect().Top);
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  const TRect C = V->CloseButtonRect;
  const TPoint At = P->ClientToScreen({(C.Left + C.Right) / 2, (C.Top + C.Bottom) / 2});
  H.Click(At);  // the close query refuses
  H.RunUntilIdle();
  EXPECT_TRUE(Combo->DroppedDown());
  Allow = true;
  if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) H.SaveScreen(String(Dir) + "/sizeable.png");
  H.Click(At);
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), "");  // closed without taking the highlighted row
}

}  // namespace

namespace {

TEST_F(ComboBoxTest, ThePopupLookFollowsTheEditorsButtons) {
  struct Case {
    TcxEditButtonStyle Style;
    TcxLookAndFeelKind Kind;
  } Cases[] = {{bts3D, lfStandard}, {btsFlat, lfFlat}, {btsHotFlat, lfFlat}, {btsUltraFlat, lfUltraFlat}};
  H.Click(DropButton());
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  Combo->CloseUp(false);
  for (const Case& C : Cases) {
    Combo->Style()->SetButtonStyle(C.Style);
    H.RunUntilIdle();
    EXPECT_EQ(Combo->PopupLookAndFeel()->Kind(), C.Kind) << C.Style;
    EXPECT_EQ(List()->LookAndFeel()->Kind(), C.Kind) << C.Style;  // the list in the popup follows
  }
}

}  // namespace

namespace {

// A character typed into the closed editor opens the popup and goes, whole, to the control
// that has the focus there: a Chinese character too.
TEST_F(PopupEditTest, ACharacterTypedIntoTheClosedEditorGoesToThePopupsControl) {
  auto* Field = new TEdit(Form.get());
  Field->SetParent(Form.get());
  Field->SetBounds(200, 50, 120, 21);
  Edit->Properties()->SetPopupControl(Field);
  for (const char* Typed : {"x", "中", "é"}) {
    SCOPED_TRACE(Typed);
    Field->SetText("");
    Edit->SetFocus();
    H.RunUntilIdle();
    String Seen;
    H.Then([&] {
      H.RunUntilIdle();
      Seen = Field->Text();
      EXPECT_TRUE(Field->Focused());
      Edit->CloseUp(false);
    });
    H.Type(Typed);
    H.RunUntilIdle();
    EXPECT_EQ(Seen, Typed);
    EXPECT_EQ(Edit->Text(), "");  // the editor's own text did not get the character
    EXPECT_EQ(Field->Parent(), Form.get());
  }
}

}  // namespace

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Forms.h"
#include "suite/editors/cxEditPaintUtils.h"

namespace {

// The frame of a popup by border style: border and client edge widths on every side, the
// shadow's 3 pixels at right and bottom, and the system panel on the grip's side.
TEST(EditPopupFrame, BorderAndClientEdgeWidthsByStyle) {
  struct Case {
    TcxEditPopupBorderStyle Style;
    bool Native, ClientEdge, Shadow;
    int Side;  // every side without the shadow
  } Cases[] = {
      {epbsSingle, false, false, false, 1}, {epbsSingle, false, true, false, 3},  {epbsFrame3D, false, false, false, 4},
      {epbsFrame3D, false, true, true, 6},  {epbsFlat, false, false, false, 2},   {epbsFlat, false, true, false, 3},
      {epbsDefault, false, true, false, 0}, {epbsFrame3D, true, true, false, 3},
  };
  for (const Case& C : Cases) {
    TcxCustomEditPopupWindowViewInfo V;
    V.BorderStyle = C.Style;
    V.NativeStyle = C.Native;
    V.ClientEdge = C.ClientEdge;
    V.Shadow = C.Shadow;
    const TRect E = V.GetBorderExtent();
    SCOPED_TRACE(testing::Message() << "style " << C.Style << " native " << C.Native << " edge " << C.ClientEdge);
    EXPECT_EQ(E.Left, C.Side);
    EXPECT_EQ(E.Top, C.Side);
    EXPECT_EQ(E.Right, C.Side + (C.Shadow ? 3 : 0));
    EXPECT_EQ(E.Bottom, C.Side + (C.Shadow ? 3 : 0));
  }
  // The panel adds its height, and a line with a single border, on the grip's side.
  TcxCustomEditPopupWindowViewInfo V;
  V.BorderStyle = epbsSingle;
  V.SysPanelStyle = true;
  V.SizeGripCorner = 1;
  const TRect Top = V.GetBorderExtent();
  EXPECT_EQ(Top.Top, 1 + V.GetSysPanelHeight() + 1);
  EXPECT_EQ(Top.Bottom, 1);
  V.BorderStyle = epbsFlat;
  V.SizeGripCorner = 3;
  const TRect Bottom = V.GetBorderExtent();
  EXPECT_EQ(Bottom.Bottom, 2 + V.GetSysPanelHeight());
  EXPECT_EQ(Bottom.Top, 2);
}

// A flat popup's client edge is one sunken line; a 3-D popup's is two.
TEST(EditPopupFrame, AFlatPopupHasAOnePixelClientEdge) {
  for (TcxEditPopupBorderStyle Style : {epbsFlat, epbsFrame3D}) {
    TcxCustomEditPopupWindowViewInfo V;
    V.BorderStyle = Style;
    V.ClientEdge = true;
    V.Bounds = Rect(0, 0, 60, 40);
    V.Calculate();
    TBitmap Bitmap(60, 40);
    TcxCanvas C(Bitmap.Canvas());
    V.Paint(&C);
    const int Border = V.GetBorderWidth(false);
    auto Left = [&](int Ring) { return Bitmap.Canvas()->Pixels(Ring, 20) & 0xFFFFFF; };
    // The outer line of the client edge: the sunken shadow.
    EXPECT_EQ(Left(Border), ColorToRGB(clBtnShadow) & 0xFFFFFF) << Style;
    if (Style == epbsFlat) {
      EXPECT_EQ(V.ClientRect.Left, Border + 1);
      EXPECT_EQ(Left(Border + 1), ColorToRGB(clBtnFace) & 0xFFFFFF);
    } else {
      EXPECT_EQ(V.ClientRect.Left, Border + 2);
      EXPECT_EQ(Left(Border + 1), ColorToRGB(cl3DDkShadow) & 0xFFFFFF);
    }
  }
}

// Over the background a grip is three groups of diagonals from its corner: n lines left to
// the background, 2n in the shadow colour and n in the highlight colour, n = (height - 2)
// div 12. Otherwise the grip is the platform's, turned to its corner.
TEST(EditPopupFrame, TheSizeGripFollowsItsFormula) {
  const int S = GetSystemMetrics(SM_CYHSCROLL);
  const TColor Background = RGB(10, 200, 30);
  auto Paint = [&](int ACorner, bool AOver) {
    auto B = std::make_unique<TBitmap>(S + 6, S + 6);
    B->Canvas()->Brush()->SetColor(Background);
    B->Canvas()->FillRect(Rect(0, 0, S + 6, S + 6));
    TcxCanvas C(B->Canvas());
    DrawSizeGrip(&C, Rect(3, 3, S + 3, S + 3), ACorner, AOver, false);
    return B;
  };
  auto Rgb = [](TColor C) { return ColorToRGB(C) & 0xFFFFFF; };
  const int H = GetSystemMetrics(SM_CYHSCROLL) - 2, N = (H - 2) / 12;
  ASSERT_GT(N, 0);
  for (int Corner : {0, 3}) {
    auto B = Paint(Corner, true);
    // Along the diagonal away from the corner: the I-th line crosses it at distance I / 2.
    for (int I = 0; I < 12 * N; I += 2) {
      const int D = I / 2;
      const TPoint P = Corner == 3 ? TPoint{S + 3 - 1 - D, S + 3 - 1 - D} : TPoint{3 + D, 3 + D};
      const int Phase = I % (4 * N);
      const TColor Want = Phase < N ? Background : Phase < 3 * N ? clBtnShadow : clBtnHighlight;
      EXPECT_EQ(B->Canvas()->Pixels(P.X, P.Y) & 0xFFFFFF, Rgb(Want)) << "corner " << Corner << " line " << I;
    }
    // Beyond the lines, and outside the grip, the background stays.
    EXPECT_EQ(B->Canvas()->Pixels(Corner == 3 ? 4 : S + 1, Corner == 3 ? 4 : S + 1) & 0xFFFFFF, Rgb(Background));
  }
  // Not over the background: the face first, then the same grip in every corner, turned.
  auto BR = Paint(3, false);
  auto TL = Paint(0, false);
  int Drawn = 0;
  for (int Y = 0; Y < S; ++Y)
    for (int X = 0; X < S; ++X) {
      const TColor A = BR->Canvas()->Pixels(3 + X, 3 + Y), B = TL->Canvas()->Pixels(3 + S - 1 - X, 3 + S - 1 - Y);
      EXPECT_EQ(A & 0xFFFFFF, B & 0xFFFFFF);
      if ((A & 0xFFFFFF) != Rgb(clBtnFace)) ++Drawn;
    }
  EXPECT_GT(Drawn, 0);
}

// Resizing a sizeable list: the sizing cursor over the edges on the grip's sides and the
// grip, an outline of the new size while dragging (the list keeps its size until the button
// is let go), growth inside the window only from the grip, and never past the screen.
TEST_F(ComboBoxTest, ResizingShowsTheCursorAndAnOutlineAndStaysOnTheScreen) {
  for (int I = 0; I < 30; ++I) Combo->Properties()->Items()->Add("City " + std::to_string(I));
  Combo->Properties()->SetDropDownSizeable(true);
  H.Click(DropButton());
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomEditPopupWindow* P = Combo->PopupWindow();
  TcxCustomEditPopupWindowViewInfo* V = P->PopupViewInfo();
  ASSERT_EQ(V->SizeGripCorner, 3);
  // Cursors.
  struct Place {
    TPoint At;
    TCursor Cursor;
  } Places[] = {{{P->Width() / 2, P->Height() - 1}, crSizeNS},
                {{P->Width() - 1, P->Height() / 3}, crSizeWE},
                {{(V->SizeGripSizingRect.Left + V->SizeGripSizingRect.Right) / 2,
                  (V->SizeGripSizingRect.Top + V->SizeGripSizingRect.Bottom) / 2},
                 crSizeNWSE},
                {{0, P->Height() / 3}, crDefault},  // the left edge is away from the grip
                {{P->Width() / 2, P->Height() / 3}, crDefault}};
  for (const Place& X : Places) {
    H.MoveTo(P->ClientToScreen(X.At));
    H.RunUntilIdle();
    EXPECT_EQ(GetCursor(), Screen->Cursors(X.Cursor)) << X.At.X << "," << X.At.Y;
  }
  const TRect Before = P->BoundsRect();
  // Pressed on the bottom border near the right, a move to the right that stays inside the
  // window asks for nothing: inside the window only the grip grows the popup.
  const TPoint Border = P->ClientToScreen({P->Width() - 10, P->Height() - 1});
  H.Press(Border);
  H.MoveTo({Border.X + 5, Border.Y});
  H.RunUntilIdle();
  EXPECT_EQ(P->SizingFrame(), Before);
  H.Release({Border.X + 5, Border.Y});
  H.RunUntilIdle();
  EXPECT_EQ(P->BoundsRect(), Before);
  // A move from the grip grows the outline, not yet the window.
  const TPoint Grip = P->ClientToScreen({V->SizeGripRect.Left + 2, V->SizeGripRect.Top + 2});
  auto Outline = [&] {
    std::vector<std::uint32_t> Px;
    for (int Y = Before.Top + 20; Y < Before.Top + 24; ++Y)
      for (int X = Before.Right + 25; X < Before.Right + 30; ++X) Px.push_back(H.Pixel({X, Y}));
    return Px;
  };
  const auto Under = Outline();
  H.Press(Grip);
  H.MoveTo({Grip.X + 30, Grip.Y});
  H.RunUntilIdle();
  EXPECT_EQ(P->BoundsRect(), Before);
  EXPECT_EQ(P->SizingFrame().Right, Before.Right + 30);
  // The outline is drawn on the screen where the new right edge will be.
  EXPECT_NE(Outline(), Under);
  if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) H.SaveScreen(String(Dir) + "/sizing-frame.png");
  // Back where it started, the outline is the list's own size again.
  H.MoveTo({Grip.X + 12, Grip.Y});
  H.MoveTo(Grip);
  H.RunUntilIdle();
  EXPECT_EQ(P->SizingFrame(), Before);
  H.MoveTo({Grip.X + 30, Grip.Y});
  H.Release({Grip.X + 30, Grip.Y});
  H.RunUntilIdle();
  EXPECT_EQ(P->BoundsRect().Right, Before.Right + 30);
  EXPECT_TRUE(IsRectEmpty(P->SizingFrame()));
  EXPECT_TRUE(Combo->PopupSizeChanged());
  // Dragged far past the screen's corner, it stops at the work area.
  const TRect Work = GetMonitorWorkArea(P->BoundsRect());
  const TPoint Grip2 = P->ClientToScreen({V->SizeGripRect.Left + 2, V->SizeGripRect.Top + 2});
  H.Press(Grip2);
  H.MoveTo({Work.Right + 300, Work.Bottom + 300});
  H.Release({Work.Right + 300, Work.Bottom + 300});
  H.RunUntilIdle();
  EXPECT_LE(P->BoundsRect().Right, Work.Right);
  EXPECT_LE(P->BoundsRect().Bottom, Work.Bottom);
  EXPECT_EQ(P->BoundsRect().Left, Before.Left);
  EXPECT_EQ(P->BoundsRect().Top, Before.Top);
}

}  // namespace

namespace {

// With the grip on the left, a press at the grip that moves further left grows the outline at
// once, even while the pointer is still inside the window and off the painted grip: only
// growth to the right and downward must come from the painted grip.
TEST_F(ComboBoxTest, AListWithItsGripOnTheLeftGrowsLeftFromItsBorder) {
  for (int I = 0; I < 30; ++I) Combo->Properties()->Items()->Add("City " + std::to_string(I));
  Combo->Properties()->SetDropDownSizeable(true);
  Combo->Properties()->SetPopupAlignment(taRightJustify);
  Combo->SetBounds(250, 10, 150, 21);
  H.RunUntilIdle();
  H.Click(DropButton());
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomEditPopupWindow* P = Combo->PopupWindow();
  TcxCustomEditPopupWindowViewInfo* V = P->PopupViewInfo();
  ASSERT_EQ(V->SizeGripCorner, 2);
  // A press in the grip's hit area left of its painted part, then a pixel further left: the
  // pointer stays inside the window and outside the painted grip.
  const TRect G = V->SizeGripSizingRect;
  ASSERT_LT(G.Left + 1, V->SizeGripRect.Left);
  const TRect Before = P->BoundsRect();
  const TPoint Border = P->ClientToScreen({G.Left + 1, (G.Top + G.Bottom) / 2});
  H.Press(Border);
  H.MoveTo({Border.X - 1, Border.Y});
  H.RunUntilIdle();
  EXPECT_EQ(P->SizingFrame().Left, Before.Left - 1);
  EXPECT_EQ(P->SizingFrame().Right, Before.Right);
  H.Release({Border.X - 1, Border.Y});
  H.RunUntilIdle();
  EXPECT_EQ(P->BoundsRect().Left, Before.Left - 1);
}

// A press on a border edge away from the grip starts a sizing that moves nothing: the outline
// of the present size shows, and the release leaves the list as it was.
TEST_F(ComboBoxTest, ABorderEdgeAwayFromTheGripSizesNothing) {
  TcxCustomEditPopupWindow* P = OpenSizeableList(30);
  ASSERT_TRUE(Combo->DroppedDown());
  ASSERT_EQ(P->PopupViewInfo()->SizeGripCorner, 3);
  int DX = 1, DY = 1;
  ASSERT_TRUE(P->PopupViewInfo()->IsSizingPlace(0, P->Height() / 3, DX, DY));
  ASSERT_EQ(DX, 0);
  ASSERT_EQ(DY, 0);
  const TRect Before = P->BoundsRect();
  const TPoint Edge = P->ClientToScreen({0, P->Height() / 3});
  H.Press(Edge);
  H.RunUntilIdle();
  EXPECT_EQ(P->SizingFrame(), Before);
  H.MoveTo({Edge.X - 20, Edge.Y + 20});
  H.RunUntilIdle();
  EXPECT_EQ(P->SizingFrame(), Before);
  H.Release({Edge.X - 20, Edge.Y + 20});
  H.RunUntilIdle();
  EXPECT_EQ(P->BoundsRect(), Before);
  EXPECT_TRUE(IsRectEmpty(P->SizingFrame()));
}

// The close button lights up under a pointer with no button held, not under a drag of any
// button.
TEST_F(ComboBoxTest, TheCloseButtonLightsUpOnlyWithNoButtonHeld) {
  Combo->Properties()->SetDropDownSizeable(true);
  H.Click(DropButton());
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomEditPopupWindow* P = Combo->PopupWindow();
  TcxCustomEditPopupWindowViewInfo* V = P->PopupViewInfo();
  ASSERT_FALSE(IsRectEmpty(V->CloseButtonRect));
  const TRect C = V->CloseButtonRect;
  const TPoint Over = P->ClientToScreen({(C.Left + C.Right) / 2, (C.Top + C.Bottom) / 2});
  const TPoint Beside = P->ClientToScreen({C.Left - 8, (C.Top + C.Bottom) / 2});
  for (TMouseButton Button : {mbRight, mbMiddle}) {
    SCOPED_TRACE(int(Button));
    H.MoveTo(Beside);
    H.Press(Beside, Button);
    H.MoveTo(Over);
    H.RunUntilIdle();
    EXPECT_EQ(V->CloseButtonState, 1);
    H.Release(Over, Button);
    H.RunUntilIdle();
    if (!Combo->DroppedDown()) {
      H.Click(DropButton());
      H.RunUntilIdle();
    }
  }
  H.MoveTo(Beside);
  H.MoveTo(Over);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->PopupWindow()->PopupViewInfo()->CloseButtonState, 2);
}

// A size set from code goes through the same check as a drag: never below the least size,
// and a list in whole rows.
TEST_F(ComboBoxTest, ASizeSetFromCodeIsCheckedAsADraggedOne) {
  TcxCustomEditPopupWindow* P = OpenSizeableList(20);
  ASSERT_TRUE(Combo->DroppedDown());
  const int Row = List()->GetItemHeight(0);
  const TRect Before = P->BoundsRect();
  P->SetBounds(Before.Left, Before.Top, Before.Width(), Before.Height() + Row + Row / 2);
  EXPECT_EQ(P->Height(), Before.Height() + Row);
  P->SetBounds(Before.Left, Before.Top, 1, 1);
  const TSize Least = P->GetMinSize();
  EXPECT_GE(P->Width(), Least.cx);
  EXPECT_GE(P->Height(), Least.cy);
}

// A centred list wider than its editor keeps touching the editor however far its grip is
// dragged back: its right edge stops just past the editor's left edge.
TEST_F(ComboBoxTest, AResizedListKeepsTouchingItsEditor) {
  Combo->SetBounds(200, 10, 150, 21);
  for (int I = 0; I < 10; ++I)
    Combo->Properties()->Items()->Add("A city whose name runs well past the editor's width " + std::to_string(I));
  Combo->Properties()->SetDropDownSizeable(true);
  Combo->Properties()->SetPopupAlignment(taCenter);
  H.RunUntilIdle();
  H.Click(DropButton());
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomEditPopupWindow* P = Combo->PopupWindow();
  TcxCustomEditPopupWindowViewInfo* V = P->PopupViewInfo();
  const TRect Anchor = Combo->GetPopupOwnerBounds();
  const int AnchorLeft = Form->ClientToScreen({Anchor.Left, 0}).X;
  ASSERT_LT(P->BoundsRect().Left, AnchorLeft);
  ASSERT_EQ(V->SizeGripCorner, 3);
  const TPoint Grip = P->ClientToScreen({V->SizeGripRect.Left + 2, V->SizeGripRect.Top + 2});
  const int Left = P->BoundsRect().Left;
  H.Press(Grip);
  H.MoveTo({Grip.X - 380, Grip.Y});
  H.Release({Grip.X - 380, Grip.Y});
  H.RunUntilIdle();
  EXPECT_EQ(P->BoundsRect().Left, Left);
  EXPECT_EQ(P->BoundsRect().Right, AnchorLeft + 1);
}

}  // namespace

namespace {

// Properties whose Up and Down belong to an open list, as a lookup editor's do.
class TListKeysComboProperties : public TcxComboBoxProperties {
  TRAVEL_CLASS(TListKeysComboProperties, TcxComboBoxProperties)
public:
  using TcxComboBoxProperties::TcxComboBoxProperties;
  bool IsLookupNavigationKey(Word AKey, TShiftState AShift) override {
    return (AKey == VK_DOWN || AKey == VK_UP) && !AShift.Contains(ssAlt);
  }
};
class TListKeysCombo : public TcxComboBox {
  TRAVEL_CLASS(TListKeysCombo, TcxComboBox)
public:
  using TcxComboBox::TcxComboBox;
  TClass GetPropertiesClass() override { return TListKeysComboProperties::StaticClass(); }
};
TRAVEL_IMPLEMENT_CLASS(TListKeysComboProperties, TcxComboBoxProperties)
TRAVEL_IMPLEMENT_CLASS(TListKeysCombo, TcxComboBox)

// A key the properties call a navigation key of the open list goes to the list itself: the
// editor does not see it. Other keys, and the same key with the list closed, stay the
// editor's.
TEST_F(ComboBoxTest, ANavigationKeyOfTheOpenListGoesToTheList) {
  auto* C = new TListKeysCombo(Form.get());
  C->AfterConstruction();
  C->SetParent(Form.get());
  C->SetBounds(200, 10, 150, 21);
  for (const char* City : {"Beijing", "Chengdu", "Guangzhou"}) C->Properties()->Items()->Add(City);
  std::vector<Word> EditorKeys, ListKeys;
  C->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { EditorKeys.push_back(Key); };
  C->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(C->DroppedDown());
  TcxCustomEditListBox* L = C->LookupData()->GetList();
  L->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { ListKeys.push_back(Key); };
  EditorKeys.clear();
  H.Key(VK_DOWN);
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(ListKeys, (std::vector<Word>{VK_DOWN, VK_DOWN}));
  EXPECT_TRUE(EditorKeys.empty());
  EXPECT_EQ(L->ItemIndex(), 1);
  // Alt+Down is none of the list's: the editor closes the list with it.
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_EQ(EditorKeys, (std::vector<Word>{VK_DOWN}));
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(EditorKeys, (std::vector<Word>{VK_DOWN, VK_DOWN}));
  EXPECT_EQ(ListKeys.size(), 2u);
}

// While the list is open, the editor shows no hint, over its text or over its button.
TEST_F(ComboBoxTest, NoHintShowsWhileTheListIsOpen) {
  Combo->SetShowHint(true);
  Combo->SetHint("选择城市");
  auto HintAfterHovering = [&](TPoint At) {
    H.MoveTo(Form->ClientToScreen({300, 250}));
    H.RunUntilIdle();
    H.MoveTo(At);
    H.RunUntilIdle();
    H.Advance(Application->HintPause());
    H.RunUntilIdle();
    return Application->HintWindow() != nullptr && Application->HintWindow()->IsHintShown();
  };
  const TPoint Text = Combo->ClientToScreen({20, 8});
  struct Case {
    const char* Name;
    TPoint At;
  } Cases[] = {{"text", Text}, {"button", DropButton()}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_TRUE(HintAfterHovering(C.At));
    Combo->DropDown();
    H.RunUntilIdle();
    ASSERT_TRUE(Combo->DroppedDown());
    EXPECT_FALSE(HintAfterHovering(C.At));
    Combo->CloseUp(false);
    H.RunUntilIdle();
  }
}

// A sizeable list with its system panel is never narrower than its close button, its grip
// and ten pixels more: dragged far narrower, it stops there and the two stay apart.
TEST_F(ComboBoxTest, ASizeableListKeepsRoomForItsCloseButtonAndGrip) {
  Combo->Properties()->SetDropDownSizeable(true);
  H.Click(DropButton());
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomEditPopupWindow* P = Combo->PopupWindow();
  TcxCustomEditPopupWindowViewInfo* V = P->PopupViewInfo();
  ASSERT_FALSE(IsRectEmpty(V->CloseButtonRect));
  ASSERT_FALSE(IsRectEmpty(V->SizeGripRect));
  const TRect E = V->GetClientExtent();
  const int Least = E.Left + E.Right + (V->CloseButtonRect.Right - V->CloseButtonRect.Left) +
                    (V->SizeGripRect.Right - V->SizeGripRect.Left) + 10;
  EXPECT_EQ(P->GetMinSize().cx, Least);
  const TPoint Grip = P->ClientToScreen({V->SizeGripRect.Left + 2, V->SizeGripRect.Top + 2});
  H.Press(Grip);
  H.MoveTo({Grip.X - 300, Grip.Y});
  H.Release({Grip.X - 300, Grip.Y});
  H.RunUntilIdle();
  EXPECT_EQ(P->Width(), Least);
  P->CalculateViewInfo();
  EXPECT_LT(V->CloseButtonRect.Right, V->SizeGripRect.Left);
}

}  // namespace

namespace {
// Rows are measured again when the way they are measured changed since the list was last
// opened: a new item height, a measuring callback set or taken away; the rows and the
// list's height then follow.
TEST_F(ComboBoxTest, RowsAreMeasuredAgainWhenTheirHeightRuleChanges) {
  auto Open = [&] {
    Combo->DropDown();
    H.RunUntilIdle();
    EXPECT_TRUE(Combo->DroppedDown());
  };
  auto Close = [&] {
    Combo->CloseUp(false);
    H.RunUntilIdle();
  };
  auto RowHeight = [&](int I) {
    const TRect R = List()->ItemRect(I);
    return R.Bottom - R.Top;
  };
  Open();
  const int Default = RowHeight(1);
  ASSERT_GT(Default, 0);
  Close();

  Combo->Properties()->SetItemHeight(Default + 9);
  Open();
  EXPECT_EQ(RowHeight(1), Default + 9);
  EXPECT_EQ(List()->Height(), 3 * (Default + 9));
  Close();

  Combo->Properties()->OnMeasureItem = [](TcxCustomComboBox*, int AIndex, TcxCanvas*, int& AHeight) {
    AHeight = 20 + AIndex;
  };
  Open();
  EXPECT_EQ(RowHeight(0), 20);
  EXPECT_EQ(RowHeight(2), 22);
  Close();

  Combo->Properties()->OnMeasureItem = nullptr;
  Combo->Properties()->SetItemHeight(0);
  Open();
  EXPECT_EQ(RowHeight(0), Default);
  EXPECT_EQ(RowHeight(2), Default);
  Close();
}

// A measuring callback measures its row on a canvas with the list's font, also when a fixed
// ItemHeight gives the starting height (the shared measuring canvas may still hold the font of
// whatever was measured last).
TEST_F(ComboBoxTest, AMeasuringCallbackMeasuresWithTheListsFont) {
  Combo->Style()->Font()->SetSize(20);
  TFont Small;
  Small.SetSize(7);
  TBitmap Sample(1, 1);
  TcxCanvas Expected(Sample.Canvas());
  Expected.SetFont(Combo->Style()->Font());
  const int Big = Expected.TextHeight("Zg");
  Expected.SetFont(&Small);
  ASSERT_GT(Big, Expected.TextHeight("Zg"));
  for (int ItemHeight : {0, 15}) {
    SCOPED_TRACE(ItemHeight);
    Combo->Properties()->SetItemHeight(ItemHeight);
    Combo->Properties()->OnMeasureItem = [](TcxCustomComboBox*, int, TcxCanvas* ACanvas, int& AHeight) {
      AHeight = ACanvas->TextHeight("Zg");
    };
    cxEditMeasureCanvas()->SetFont(&Small);
    Combo->DropDown();
    H.RunUntilIdle();
    ASSERT_TRUE(Combo->DroppedDown());
    const TRect R = List()->ItemRect(1);
    EXPECT_EQ(R.Bottom - R.Top, Big);
    Combo->CloseUp(false);
    H.RunUntilIdle();
  }
}
}  // namespace

namespace {
// The list opens under a pointer that does not move: the row under it is not taken until
// the pointer moves. Pressing the button and dragging into the list lets the list take the
// drag, and the release on a row chooses it.
TEST_F(ComboBoxTest, TheListFollowsThePointerOnlyOnceItMoves) {
  ASSERT_TRUE(DropDownOnTheFirstItem());
  const TPoint OnRow2 = Row(2);
  Combo->CloseUp(false);
  H.RunUntilIdle();
  // Reopened with the pointer resting on the third row: the first stays highlighted.
  H.MoveTo(OnRow2);
  H.RunUntilIdle();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(List()->ItemIndex(), 0);
  // The first move over the list is taken for the one a window appearing under the pointer
  // causes; the next one counts.
  H.MoveTo({OnRow2.X + 1, OnRow2.Y});
  H.RunUntilIdle();
  EXPECT_EQ(List()->ItemIndex(), 0);
  H.MoveTo({OnRow2.X + 2, OnRow2.Y});
  H.RunUntilIdle();
  EXPECT_EQ(List()->ItemIndex(), 2);
  Combo->CloseUp(false);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->ItemIndex(), 0);

  H.MoveTo(Form->ClientToScreen({300, 250}));
  H.Press(DropButton());
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  H.MoveTo(Row(1));
  H.MoveTo({Row(1).X + 1, Row(1).Y});
  H.RunUntilIdle();
  H.Release({Row(1).X + 1, Row(1).Y});
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), "Chengdu");
}
}  // namespace

namespace {
// Text pasted into the closed editor opens the list, which finds the pasted item; a paste
// that leaves the text as it was opens nothing; starting to dock closes the list unchosen.
class DockingComboBox : public TcxComboBox {
public:
  using TcxComboBox::TcxComboBox;
  void StartDock() {
    TDragObject* Object = nullptr;
    DoStartDock(Object);
  }
};

TEST_F(ComboBoxTest, PastingIntoTheClosedEditorOpensTheListOnThePastedItem) {
  Combo->SetFocus();
  H.RunUntilIdle();
  Combo->SelectAll();
  Clipboard()->SetAsText("Guangzhou");
  H.Key('V', false, true);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(List()->ItemIndex(), 2);
  Combo->CloseUp(false);
  H.RunUntilIdle();
  // The same text again: nothing changes, nothing opens.
  Combo->SelectAll();
  H.Key('V', false, true);
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  // Without ImmediateDropDown the list stays closed.
  Combo->Properties()->SetImmediateDropDown(false);
  Combo->SelectAll();
  Clipboard()->SetAsText("Chengdu");
  H.Key('V', false, true);
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), "Chengdu");
}

TEST_F(ComboBoxTest, StartingToDockClosesTheListWithoutChoosing) {
  auto* Dock = new DockingComboBox(Form.get());
  Dock->AfterConstruction();
  Dock->SetParent(Form.get());
  Dock->SetBounds(200, 10, 150, 21);
  for (const char* City : {"Beijing", "Chengdu"}) Dock->Properties()->Items()->Add(City);
  Dock->SetItemIndex(0);
  Dock->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Dock->DroppedDown());
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  Dock->StartDock();
  H.RunUntilIdle();
  EXPECT_FALSE(Dock->DroppedDown());
  EXPECT_EQ(Dock->ItemIndex(), 0);
  EXPECT_EQ(Dock->Text(), "Beijing");
}
}  // namespace

namespace {
// A hidden control is shown while borrowed and hidden again; a form loses its border while
// it is in the popup and has it back afterwards; an editor destroyed with its popup open
// gives the control back.
TEST_F(PopupEditTest, ABorrowedControlGetsItsVisibilityBorderAndPlaceBack) {
  Panel->SetVisible(false);
  bool Shown = false;
  H.Then([&] {
    Shown = Panel->Visible() && Panel->Parent() == Edit->PopupWindow();
    Edit->CloseUp(false);
  });
  H.Click(DropButton());
  H.RunUntilIdle();
  EXPECT_TRUE(Shown);
  EXPECT_FALSE(Panel->Visible());
  EXPECT_EQ(Panel->Parent(), Form.get());

  auto* Sheet = new TForm(Form.get());
  Sheet->SetBorderStyle(bsSizeable);
  Sheet->SetBounds(0, 0, 200, 120);
  Edit->Properties()->SetPopupControl(Sheet);
  TFormBorderStyle Inside = bsSizeable;
  H.Then([&] {
    Inside = Sheet->BorderStyle();
    Edit->CloseUp(false);
  });
  H.Click(DropButton());
  H.RunUntilIdle();
  EXPECT_EQ(Inside, bsNone);
  EXPECT_EQ(Sheet->BorderStyle(), bsSizeable);
  EXPECT_EQ(Sheet->Parent(), nullptr);

  Edit->Properties()->SetPopupControl(Panel);
  Panel->SetVisible(true);
  bool Destroyed = false;
  H.Then([&] {
    delete Edit;
    Edit = nullptr;
    Destroyed = true;
  });
  H.Click(DropButton());
  H.RunUntilIdle();
  ASSERT_TRUE(Destroyed);
  ExpectThePanelBackInItsPlace();
  EXPECT_TRUE(Errors.empty());
}
}  // namespace

namespace {
// The control handed to another while the popup shows still goes back to its own place
// when the popup closes; it does not stay inside the popup, to go with the editor.
TEST_F(PopupEditTest, AControlReplacedWhileBorrowedStillGoesBack) {
  auto* Other = new TPanel(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(10, 250, 120, 60);
  TObjectRef PanelAlive(Panel);
  // Replaced and then set up again by a settings change while the popup shows: the control
  // borrowed first goes back at once, the new one comes in, and goes back at the closing.
  for (bool SetUpAgain : {false, true}) {
    SCOPED_TRACE(SetUpAgain);
    Edit->Properties()->SetPopupControl(Panel);
    bool FirstBackAtOnce = false, NewOneIn = false;
    H.Then([&] {
      Edit->Properties()->SetPopupControl(Other);
      if (SetUpAgain) {
        Edit->Properties()->SetPopupSizeable(!Edit->Properties()->PopupSizeable());
        H.RunUntilIdle();
        FirstBackAtOnce = Panel->Parent() == Form.get();
        NewOneIn = Other->Parent() == Edit->PopupWindow();
      }
      Edit->CloseUp(false);
    });
    H.Click(DropButton());
    H.RunUntilIdle();
    EXPECT_FALSE(Edit->DroppedDown());
    EXPECT_EQ(FirstBackAtOnce, SetUpAgain);
    EXPECT_EQ(NewOneIn, SetUpAgain);
    ExpectThePanelBackInItsPlace();
    EXPECT_EQ(Other->Parent(), Form.get());
    EXPECT_EQ(Other->BoundsRect(), Rect(10, 250, 130, 310));
  }
  // The next opening borrows the new control alone.
  bool Borrowed = false;
  H.Then([&] {
    Borrowed = Other->Parent() == Edit->PopupWindow() && Panel->Parent() == Form.get();
    Edit->CloseUp(false);
  });
  H.Click(DropButton());
  H.RunUntilIdle();
  EXPECT_TRUE(Borrowed);
  EXPECT_EQ(Other->Parent(), Form.get());
  delete Edit;
  Edit = nullptr;
  EXPECT_TRUE(bool(PanelAlive));
  EXPECT_TRUE(Errors.empty());
}
}  // namespace

namespace {
// DropDownAutoWidth is the popup's automatic size: switched off, the list is as wide as
// DropDownWidth, or as the editor when that is 0, however wide its items are.
TEST_F(ComboBoxTest, WithoutAutoWidthTheListTakesDropDownWidth) {
  Combo->Properties()->Items()->Add("Urumqi, Xinjiang Uyghur Autonomous Region, far in the west");
  auto OpenWidth = [&] {
    Combo->DropDown();
    H.RunUntilIdle();
    EXPECT_TRUE(Combo->DroppedDown());
    const int W = Combo->PopupWindow()->Width();
    Combo->CloseUp(false);
    H.RunUntilIdle();
    return W;
  };
  const TRect Anchor = Combo->GetPopupOwnerBounds();
  EXPECT_GT(OpenWidth(), Anchor.Right - Anchor.Left + 50);
  Combo->Properties()->SetDropDownAutoWidth(false);
  EXPECT_FALSE(Combo->Properties()->PopupAutoSize());
  Combo->Properties()->SetDropDownWidth(220);
  EXPECT_EQ(OpenWidth(), 220);
  Combo->Properties()->SetDropDownWidth(0);
  EXPECT_EQ(OpenWidth(), Anchor.Right - Anchor.Left);
  Combo->Properties()->SetPopupAutoSize(true);
  EXPECT_TRUE(Combo->Properties()->DropDownAutoWidth());
}
}  // namespace

namespace {

// A host that holds only the lookup interface reaches the list, its placement, the chosen-item
// callback and the key-change callback through it.
TEST_F(ComboBoxTest, TheLookupInterfaceReachesTheListAndItsCallbacks) {
  IcxTextEditLookupData* L = Combo->GetLookupDataInterface();
  ASSERT_NE(L, nullptr);
  // The list is made in the popup as soon as the editor has its window, before any opening.
  ASSERT_NE(L->GetList(), nullptr);
  EXPECT_EQ(L->GetList()->Parent(), Combo->PopupWindow());
  EXPECT_FALSE(Combo->DroppedDown());
  // The editor chooses items through the callback it installed.
  TNotifyEvent Select = L->GetOnSelectItem();
  ASSERT_TRUE(static_cast<bool>(Select));

  int KeyChanges = 0;
  L->SetOnItemKeyChanged([&](TObject*) { ++KeyChanges; });
  TNotifyEvent KeyChanged = L->GetOnItemKeyChanged();
  ASSERT_TRUE(static_cast<bool>(KeyChanged));
  KeyChanged(nullptr);
  EXPECT_EQ(KeyChanges, 1);

  L->Initialize(Form.get());
  TcxCustomEditListBox* List = L->GetList();
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->Items()->Count(), 3);
  L->PositionVisualArea(Rect(200, 20, 350, 120));
  EXPECT_EQ(List->BoundsRect(), Rect(200, 20, 350, 120));
  H.RunUntilIdle();
  EXPECT_TRUE(L->IsMouseOverList(Form->ClientToScreen({250, 60})));
  EXPECT_FALSE(L->IsMouseOverList(Form->ClientToScreen({100, 60})));
  // Offered a height of a row and a half, the list keeps to whole rows.
  const int Row = List->GetItemHeight(0);
  ASSERT_GT(Row, 1);
  TSize Size{150, Row + Row / 2};
  EXPECT_TRUE(L->CanResizeVisualArea(Size));
  EXPECT_EQ(Size.cx, 150);
  EXPECT_EQ(Size.cy % Row, 0);
  EXPECT_GT(Size.cy, 0);

  // Moving through the items reports through the chosen-item callback only.
  L->Go(lgdLast, false);
  EXPECT_EQ(Combo->Text(), "Guangzhou");
  EXPECT_EQ(KeyChanges, 1);
  L->Deinitialize();
  // The list belongs to the form it was put on.
  delete List;
  if (auto* D = dynamic_cast<TcxCustomTextEditLookupData*>(L)) D->ForgetList();
}

}  // namespace

namespace {

// A closed drop-down editor steps through its items with the keys and the wheel, never past
// either end; an open one moves only the highlight.
TEST_F(ComboBoxTest, LookupKeysAndTheWheelStepThroughTheItemsOfAClosedEditor) {
  H.Click(Combo->ClientToScreen({20, 8}));
  H.RunUntilIdle();
  ASSERT_FALSE(Combo->DroppedDown());
  struct {
    Word Key;
    bool Ctrl;
    const char* Text;
  } Steps[] = {{VK_NEXT, true, "Guangzhou"}, {VK_DOWN, false, "Guangzhou"}, {VK_PRIOR, true, "Beijing"},
               {VK_UP, false, "Beijing"},    {VK_DOWN, false, "Chengdu"}};
  for (const auto& S : Steps) {
    H.Key(S.Key, false, S.Ctrl);
    H.RunUntilIdle();
    EXPECT_EQ(Combo->Text(), S.Text) << S.Key << (S.Ctrl ? " with Ctrl" : "");
  }
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Guangzhou");
  H.Wheel(120);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Chengdu");
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Chengdu");
  EXPECT_EQ(List()->ItemIndex(), 2);
}

// The wheel over an open list scrolls its rows, a wheel line per system scroll line, and
// leaves the highlight and the value where they were.
TEST_F(ComboBoxTest, TheWheelScrollsAnOpenListWithoutChoosing) {
  Combo->Properties()->Items()->Clear();
  for (int I = 0; I < 30; ++I) Combo->Properties()->Items()->Add("City" + std::to_string(I));
  H.Click(Combo->ClientToScreen({20, 8}));
  H.RunUntilIdle();
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  ASSERT_EQ(List()->TopIndex(), 0);
  const int Highlight = List()->ItemIndex();
  H.MoveTo(Row(1));
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(List()->TopIndex(), 3);
  H.Wheel(120);
  H.RunUntilIdle();
  EXPECT_EQ(List()->TopIndex(), 0);
  EXPECT_EQ(List()->ItemIndex(), Highlight);
  EXPECT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), "");
}

}  // namespace

namespace {

// The Enter that closes the list is the list's: it takes the highlighted item without a
// beep. With the list closed the Enter reaches the edit, which beeps (BeepOnEnter).
TEST_F(ComboBoxTest, TheEnterThatClosesTheListDoesNotBeep) {
  H.Click(Combo->ClientToScreen({20, 8}));
  H.RunUntilIdle();
  H.Key(VK_DOWN, false, false, true);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  int Before = H.Backend().Beeps();
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), "Beijing");
  EXPECT_EQ(H.Backend().Beeps(), Before);
  Before = H.Backend().Beeps();
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(H.Backend().Beeps(), Before + 1);
}

}  // namespace

// The popup's size settings keep a positive width and every height at their minimums, a width
// of 0 (the editor's width) and a negative one stored as 0; none of them reports a change, and a
// copy sets the height before the minimum, so the new minimum has the last word.
TEST(DropDownSizes, WidthsAndHeightsKeepTheirMinimumsWithoutReportingAChange) {
  auto Holder = TcxCustomEditProperties::Create(TcxPopupEditProperties::StaticClass(), nullptr);
  auto* P = static_cast<TcxPopupEditProperties*>(Holder.get());
  int Changes = 0;
  P->OnPropertiesChanged = [&](TObject*) { ++Changes; };
  struct Case {
    int MinWidth, Width, ExpectedWidth;
    int MinHeight, Height, ExpectedHeight;
  } Cases[] = {
      {100, 250, 250, 100, 200, 200},  // above the minimums: as given
      {100, 50, 100, 100, 30, 100},    // below: raised to them
      {100, -5, 0, 0, -5, 0},          // a negative width is 0, a negative height the minimum
      {0, 0, 0, 0, 0, 0},
  };
  for (const Case& C : Cases) {
    P->SetPopupMinWidth(C.MinWidth);
    P->SetPopupMinHeight(C.MinHeight);
    P->SetPopupWidth(C.Width);
    P->SetPopupHeight(C.Height);
    EXPECT_EQ(P->PopupWidth(), C.ExpectedWidth) << C.Width;
    EXPECT_EQ(P->PopupHeight(), C.ExpectedHeight) << C.Height;
  }
  // A minimum set above the current size raises it.
  P->SetPopupWidth(150);
  P->SetPopupHeight(120);
  P->SetPopupMinWidth(300);
  P->SetPopupMinHeight(260);
  EXPECT_EQ(P->PopupWidth(), 300);
  EXPECT_EQ(P->PopupHeight(), 260);
  EXPECT_EQ(Changes, 0);
  // Copied, the height comes before the lower minimum, and is not lost to the old one.
  auto SourceHolder = TcxCustomEditProperties::Create(TcxPopupEditProperties::StaticClass(), nullptr);
  auto* S = static_cast<TcxPopupEditProperties*>(SourceHolder.get());
  S->SetPopupMinHeight(10);
  S->SetPopupHeight(50);
  P->Assign(S);
  EXPECT_EQ(P->PopupMinHeight(), 10);
  EXPECT_EQ(P->PopupHeight(), 50);
}

// In the free style, a text edited away from its end (no incremental search there) leaves the
// current item alone while the list is closed; with the list open the item follows the text,
// and the change of item clicks once.
TEST_F(ComboBoxTest, InTheFreeStyleTheItemFollowsTheTextOnlyWhileTheListIsOpen) {
  Combo->Properties()->SetImmediateDropDown(false);
  int Clicks = 0;
  Combo->OnClick = [&](TObject*) { ++Clicks; };
  for (bool Open : {false, true}) {
    SCOPED_TRACE(Open);
    Combo->SetItemIndex(1);
    Combo->SetFocus();
    H.RunUntilIdle();
    if (Open) {
      H.Key(VK_F4);
      H.RunUntilIdle();
      ASSERT_TRUE(Combo->DroppedDown());
    }
    Combo->SetSelStart(0);
    Combo->SetSelLength(0);
    Clicks = 0;
    H.Type("x");
    H.RunUntilIdle();
    EXPECT_EQ(Combo->Text(), "xChengdu");
    EXPECT_EQ(Combo->ItemIndex(), Open ? -1 : 1);
    EXPECT_EQ(Clicks, Open ? 1 : 0);
    if (Open) {
      H.Key(VK_ESCAPE);
      H.RunUntilIdle();
    }
    Next->SetFocus();
    H.RunUntilIdle();
  }
}

// Leaving the editor closes an open list without taking its highlighted row.
TEST_F(ComboBoxTest, LeavingTheEditorClosesTheListWithoutChoosing) {
  ASSERT_TRUE(DropDownOnTheFirstItem());
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  Events.clear();
  Next->SetFocus();
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), "Beijing");
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_EQ(Events, (std::vector<String>{"closeup"}));
}

// Not sized by its content, the popup takes the width and height set: a width of 0 is the
// editor's (its anchor's) width, a height of 0 the minimum height; a sizeable popup never goes
// below its minimums.
TEST_F(PopupEditTest, WithoutAutoSizeThePopupTakesTheSizeSet) {
  Edit->Properties()->SetPopupAutoSize(false);
  struct Case {
    int Width, Height;
    bool Sizeable;
    int ExpectedWidth, ExpectedHeight;  // -1: the anchor's width
  } Cases[] = {{0, 0, true, -1, 100}, {260, 140, true, 260, 140}, {0, 120, false, -1, 120}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Width << "x" << C.Height);
    Edit->Properties()->SetPopupSizeable(C.Sizeable);
    Edit->Properties()->SetPopupWidth(C.Width);
    Edit->Properties()->SetPopupHeight(C.Height);
    TRect Seen, Anchor;
    H.Then([&] {
      Seen = Edit->PopupWindow()->BoundsRect();
      Anchor = Edit->GetPopupOwnerBounds();
      Edit->CloseUp(false);
    });
    Edit->DropDown();
    H.RunUntilIdle();
    ASSERT_FALSE(IsRectEmpty(Seen));
    EXPECT_EQ(Seen.Right - Seen.Left, C.ExpectedWidth < 0 ? Anchor.Right - Anchor.Left : C.ExpectedWidth);
    EXPECT_EQ(Seen.Bottom - Seen.Top, C.ExpectedHeight);
  }
}

// Pressing the drop-down button and dragging into the opened list hands the drag to the list:
// releasing over a row chooses it in one gesture.
TEST_F(ComboBoxTest, PressOnTheButtonDragToARowAndReleaseChoosesIt) {
  H.Press(DropButton());
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  H.MoveTo(Row(2));
  H.RunUntilIdle();
  H.Release(Row(2));
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->Text(), "Guangzhou");
  EXPECT_EQ(Combo->ItemIndex(), 2);
}
