/*
 * Checks single-line edits, and in places memos, combo boxes and masked edits, by typing, clicking
 * and sending window messages as a user or a program would. The fixture holds a focused edit, a
 * button that can take the focus away, and a count of change events. Helpers send input and run
 * the queue until idle, so that text, selection and caret can be read directly afterwards.
 * Positions and lengths are in characters, not bytes, which is why many tests mix Latin and
 * Chinese text. The clipboard is shared with the backend, so it is emptied before each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class EditTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 300));
  TEdit* Edit = nullptr;
  TButton* Other = nullptr;
  int Changes = 0;

  void SetUp() override {
    Clipboard()->SetAsText("");
    // Created before the edit, so that Tab moves from the button to the edit, which the test of
    // automatic selection relies on.
    Other = new TButton(Form.get());
    Other->SetBounds(10, 60, 75, 25);
    Other->SetParent(Form.get());
    Edit = new TEdit(Form.get());
    Edit->SetBounds(10, 10, 200, 21);
    Edit->SetParent(Form.get());
    Edit->OnChange = [this](TObject*) { ++Changes; };
    Form->Show();
    Edit->SetFocus();
    H.RunUntilIdle();
  }
  void Type(const String& S) {
    H.Type(S);
    H.RunUntilIdle();
  }
  void Key(Word K, bool Shift = false, bool Ctrl = false) {
    H.Key(K, Shift, Ctrl);
    H.RunUntilIdle();
  }
  // The screen point of the boundary before character Pos.
  TPoint At(int Pos) {
    String text = Edit->Text();
    int x = 3 + (Pos == 0 ? 0 : CalcTextRect(Edit->Font(), Utf8Copy(text, 1, Pos), Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX).Width());
    return Edit->ClientToScreen({x, 10});
  }
};

TEST_F(EditTest, TypingInsertsLatinAndChineseAtTheCaret) {
  Type("abc中文");
  EXPECT_EQ(Edit->Text(), "abc中文");
  EXPECT_EQ(Edit->CaretPos(), 5);
  // One change for each character typed, although the text is 9 bytes long in UTF-8.
  EXPECT_EQ(Changes, 5);
  EXPECT_TRUE(Edit->Modified());
  Key(VK_HOME);
  Type("旅");
  EXPECT_EQ(Edit->Text(), "旅abc中文");
  EXPECT_EQ(Edit->CaretPos(), 1);
  Key(VK_END);
  Key(VK_LEFT);
  Type("x");
  EXPECT_EQ(Edit->Text(), "旅abc中x文");
}

TEST_F(EditTest, MaxLengthCountsCharacters) {
  // Five characters are typed and the fifth is dropped. After Backspace three remain, so there is
  // room for just one of the two pasted.
  Edit->SetMaxLength(4);
  Type("旅游abc");
  EXPECT_EQ(Edit->Text(), "旅游ab");
  // A paste is cut to the room left, too.
  Key(VK_BACK);
  Clipboard()->SetAsText("中文");
  Edit->Perform(WM_PASTE);
  EXPECT_EQ(Edit->Text(), "旅游a中");
  // The program may set more.
  Edit->SetText("123456");
  EXPECT_EQ(Edit->Text(), "123456");
}

TEST_F(EditTest, ClipboardIsTheBackendsSoOtherProgramsShareIt) {
  // What another program put on the desktop's clipboard is pasted ...
  Backend()->SetClipboardText("桂林");
  EXPECT_TRUE(Clipboard()->HasText());
  Edit->Perform(WM_PASTE);
  EXPECT_EQ(Edit->Text(), "桂林");
  // ... and what is copied here reaches it.
  Edit->SelectAll();
  Edit->Perform(WM_COPY);
  // Emptied from the backend's side, so the text found after the cut can only have come from the
  // cut.
  Backend()->SetClipboardText("");
  EXPECT_FALSE(Clipboard()->HasText());
  Edit->Perform(WM_CUT);
  EXPECT_EQ(Backend()->ClipboardText(), "桂林");
  EXPECT_EQ(Edit->Text(), "");
}

// Each case starts with the caret at 4, the end of the text. Keys are sent first, then Typed.
// Without a selection, SelStart is the caret's position.
TEST_F(EditTest, KeysMoveSelectAndDelete) {
  struct Case {
    const char* Name;
    std::vector<std::pair<Word, bool>> Keys;  // key, with Shift
    const char* Typed;
    const char* Text;
    int SelStart, SelLength;
  } cases[] = {
      {"shift-left selects", {{VK_LEFT, true}, {VK_LEFT, true}}, "", "北京上海", 2, 2},
      {"typing replaces the selection", {{VK_LEFT, true}, {VK_LEFT, true}}, "X", "北京X", 3, 0},
      {"shift-home selects to the start", {{VK_LEFT, false}, {VK_HOME, true}}, "", "北京上海", 0, 3},
      {"left collapses a selection at its start", {{VK_HOME, false}, {VK_RIGHT, true}, {VK_RIGHT, true}, {VK_LEFT, false}}, "", "北京上海", 0, 0},
      {"backspace deletes before the caret", {{VK_LEFT, false}, {VK_BACK, false}}, "", "北京海", 2, 0},
      {"delete deletes after the caret", {{VK_HOME, false}, {VK_DELETE, false}}, "", "京上海", 0, 0},
      {"delete takes the selection", {{VK_END, false}, {VK_LEFT, true}, {VK_LEFT, true}, {VK_LEFT, true}, {VK_DELETE, false}}, "", "北", 1, 0},
      {"backspace at the start does nothing", {{VK_HOME, false}, {VK_BACK, false}}, "", "北京上海", 0, 0},
  };
  for (auto& c : cases) {
    Edit->SetText("北京上海");
    Edit->SetSelStart(4);
    for (auto& [k, shift] : c.Keys) Key(k, shift);
    Type(c.Typed);
    EXPECT_EQ(Edit->Text(), c.Text) << c.Name;
    EXPECT_EQ(Edit->SelStart(), c.SelStart) << c.Name;
    EXPECT_EQ(Edit->SelLength(), c.SelLength) << c.Name;
  }
}

TEST_F(EditTest, MouseClickPlacesTheCaretAndDragOrShiftClickSelects) {
  Edit->SetText("ABCDEF");
  H.Click(At(2));
  H.RunUntilIdle();
  EXPECT_EQ(Edit->CaretPos(), 2);
  EXPECT_EQ(Edit->SelLength(), 0);
  // Sets the anchor at 1 and moves the caret to 4. The later Shift+click at 6 moves only the
  // caret, so the selection becomes 1 to 6.
  H.Drag(At(1), At(4));
  H.RunUntilIdle();
  EXPECT_EQ(Edit->SelStart(), 1);
  EXPECT_EQ(Edit->SelText(), "BCD");
  H.KeyDown(VK_SHIFT);
  H.Click(At(6));
  H.KeyUp(VK_SHIFT);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->SelText(), "BCDEF");  // from the anchor the drag started at
}

TEST_F(EditTest, AutoSelectSelectsAllWhenTabbedIntoButNotWhenClicked) {
  Edit->SetText("上海");
  Other->SetFocus();
  Key(VK_TAB);
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Edit->SelLength(), 2);
  Type("x");
  EXPECT_EQ(Edit->Text(), "x");
  Other->SetFocus();
  // The click has to place the caret without the selection that Tab brings, or each click into a
  // field would put its text at risk from the next key.
  H.Click(At(0));
  H.RunUntilIdle();
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Edit->SelLength(), 0);
  Edit->SetAutoSelect(false);
  Other->SetFocus();
  Key(VK_TAB);
  EXPECT_EQ(Edit->SelLength(), 0);
}

TEST_F(EditTest, ReadOnlyPasswordAndCharCase) {
  Edit->SetText("abc");
  Edit->SetReadOnly(true);
  Edit->SelectAll();
  Type("x");
  Key(VK_DELETE);
  Edit->Perform(WM_CUT);
  EXPECT_EQ(Edit->Text(), "abc");
  Edit->Perform(WM_COPY);
  EXPECT_EQ(Clipboard()->AsText(), "abc");  // reading is allowed

  Edit->SetReadOnly(false);
  // Removes the "abc" copied above, so the check below shows that copying a password put nothing
  // there.
  Clipboard()->SetAsText("");
  Edit->SetPasswordChar(U'*');
  Edit->SelectAll();
  Edit->Perform(WM_COPY);
  EXPECT_EQ(Clipboard()->AsText(), "");  // a password is not copied
  Type("pw");
  EXPECT_EQ(Edit->Text(), "pw");

  Edit->SetPasswordChar(0);
  Edit->SetCharCase(ecUpperCase);
  // Changing the case converts the text already present as well as what is typed later; characters
  // without case stay as they are.
  EXPECT_EQ(Edit->Text(), "PW");
  Key(VK_END);
  Type("ab中");
  EXPECT_EQ(Edit->Text(), "PWAB中");
  Edit->SetCharCase(ecLowerCase);
  EXPECT_EQ(Edit->Text(), "pwab中");
}

TEST_F(EditTest, SelectionMessagesAndClipboard) {
  Edit->SetText("旅行社订单");
  // The end is exclusive, so 1 to 3 selects the second and third characters. An end of -1, used
  // further down, means the end of the text.
  Edit->Perform(EM_SETSEL, 1, 3);
  DWORD a = 0, b = 0;
  // The two results are written through pointers passed in the message parameters, so both
  // variables must be DWORDs.
  Edit->Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 3u);
  EXPECT_EQ(Edit->SelText(), "行社");
  Edit->Perform(EM_SETSEL, 2, -1);
  EXPECT_EQ(Edit->SelText(), "社订单");
  Edit->Perform(EM_SETSEL, 0, 1);
  Edit->Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("出境游"));
  EXPECT_EQ(Edit->Text(), "出境游行社订单");
  // The first character gave way to three, and the caret stands after the inserted text.
  EXPECT_EQ(Edit->CaretPos(), 3);

  // Ctrl+X, Ctrl+V and Ctrl+Z from the keyboard; the undo swaps back and forth.
  Edit->Perform(EM_SETSEL, 0, 3);
  Key('X', false, true);
  EXPECT_EQ(Clipboard()->AsText(), "出境游");
  EXPECT_EQ(Edit->Text(), "行社订单");
  Key(VK_END);
  Key('V', false, true);
  EXPECT_EQ(Edit->Text(), "行社订单出境游");
  Key('Z', false, true);
  EXPECT_EQ(Edit->Text(), "行社订单");
  // Undo is still possible after an undo, because the undone state is kept as the next one to
  // return to.
  EXPECT_EQ(Edit->Perform(EM_CANUNDO), 1);
  Edit->Perform(WM_UNDO);
  EXPECT_EQ(Edit->Text(), "行社订单出境游");
  // A paste keeps only the first line.
  Clipboard()->SetAsText("甲\r\n乙");
  Edit->SelectAll();
  Edit->Perform(WM_PASTE);
  EXPECT_EQ(Edit->Text(), "甲");
}

TEST_F(EditTest, CharacterPositionsCaretAndMargins) {
  Edit->SetText("ABC旅");
  // The low word of the result is the horizontal position. It is read as a signed 16-bit number,
  // because a character scrolled off to the left has a negative one.
  auto x = [&](int I) { return static_cast<int>(static_cast<std::int16_t>(Edit->Perform(EM_POSFROMCHAR, I) & 0xFFFF)); };
  EXPECT_EQ(x(0), 3);  // edge 2, margin 1
  EXPECT_LT(x(1), x(2));
  // The text has four characters, at 0 to 3, so index 4 names none of them.
  EXPECT_EQ(Edit->Perform(EM_POSFROMCHAR, 4), -1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Edit->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(x(i), 5)), i);
  // The caret stands where the next character goes.
  Edit->SetSelStart(2);
  TPoint caret;
  ASSERT_TRUE(GetCaretPos(caret));
  EXPECT_EQ(caret.X, x(2));
  // The low word is the left margin and the high word the right. With a left margin of 0, only the
  // edge of 2 remains before the first character.
  Edit->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 1));
  EXPECT_EQ(x(0), 2);
  EXPECT_EQ(Edit->Perform(EM_GETMARGINS), MAKELPARAM(0, 1));
  // A long text scrolls to keep the caret inside.
  Edit->SetText(String(100, 'W'));
  Edit->SetSelStart(100);
  ASSERT_TRUE(GetCaretPos(caret));
  EXPECT_LT(caret.X, Edit->Width());
  // The edit is 200 wide, so the caret has to stand between 100 and 199: scrolled into view, and
  // not back at the left side.
  EXPECT_GE(caret.X, Edit->Width() / 2);
}

TEST_F(EditTest, SelectionShowsWhileFocusedUnlessHideSelectionIsOff) {
  Edit->SetText("WWWW");
  Edit->SelectAll();
  TPoint inside = Edit->ClientToScreen({6, 10});
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  auto highlighted = [&] {
    int n = 0;
    // Looks at eight neighbouring pixels, because some may belong to the glyph, which has another
    // colour; a single highlighted one is enough.
    for (int dx = 0; dx < 8; ++dx) n += H.Pixel({inside.X + dx, inside.Y}) == highlight;
    return n > 0;
  };
  EXPECT_TRUE(highlighted());
  Other->SetFocus();
  EXPECT_FALSE(highlighted());
  Edit->SetHideSelection(false);
  EXPECT_TRUE(highlighted());
}

TEST_F(EditTest, TextSetByTheProgramReportsAChangeButIsNotModified) {
  Type("a");
  EXPECT_TRUE(Edit->Modified());
  EXPECT_TRUE(Edit->CanUndo());
  Changes = 0;
  Edit->SetText("新");
  // Setting the text reports one change, but it also clears the modified flag, discards the undo
  // step and puts the caret at the start.
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(Edit->Modified());
  EXPECT_FALSE(Edit->CanUndo());
  EXPECT_EQ(Edit->CaretPos(), 0);
  Edit->SetModified(true);
  EXPECT_EQ(Edit->Perform(EM_GETMODIFY), 1);
}

// Ctrl+A selects the whole text in every kind of edit an operator types into, wherever the
// caret stood; what is typed next replaces it.
TEST_F(EditTest, CtrlASelectsTheWholeTextInEveryKindOfEdit) {
  struct Case {
    const char* Name;
    std::function<TCustomEdit*()> Make;  // placed on the form, holding its text
    const char* Typed;                    // typed after Ctrl+A (null: nothing)
    const char* After;
  } cases[] = {
      {"edit", [&] { return Edit; }, "桂林", "桂林"},
      {"memo",
       [&] {
         auto* m = new TMemo(Form.get());
         m->SetParent(Form.get());
         m->SetBounds(10, 100, 200, 60);
         m->SetText("北京\r\n上海");
         return m;
       },
       "杭州", "杭州"},
      {"combo box",
       [&]() -> TCustomEdit* {
         auto* c = new TComboBox(Form.get());
         c->SetParent(Form.get());
         c->SetBounds(220, 10, 150, 21);
         c->SetText("北京上海");
         // The combo box's inner edit is what takes the focus and the keys, so that is the control
         // to test.
         return c->EditControl();
       },
       "杭州", "杭州"},
      {"masked edit",
       [&] {
         auto* m = new TMaskEdit(Form.get());
         m->SetParent(Form.get());
         m->SetBounds(220, 100, 150, 21);
         // The 1 in the second field keeps the hyphens in the text, so the expected text contains
         // them.
         m->SetEditMask("!9999-99-99;1;_");
         m->SetText("2026-12-20");
         return m;
       },
       nullptr, "2026-12-20"},
  };
  Edit->SetText("北京上海");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TCustomEdit* edit = c.Make();
    H.RunUntilIdle();
    edit->SetFocus();
    H.RunUntilIdle();
    ASSERT_TRUE(edit->Focused());
    int length = Utf8Length(edit->Text());
    // Drops whatever selection came with the focus, so that the full selection seen below is the
    // work of Ctrl+A.
    edit->SetSelStart(2);
    EXPECT_EQ(edit->SelLength(), 0);
    Key('A', false, true);
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(edit->SelLength(), length);
    if (c.Typed != nullptr) Type(c.Typed);
    EXPECT_EQ(edit->Text(), c.After);
  }
}


// An edit that asks before every change of its text: the count of questions, and the answer.
class TAskingEdit : public TMaskEdit {
public:
  using TMaskEdit::TMaskEdit;
  int Asked = 0;
  bool Allow = true;

protected:
  // Counts the question even when the answer is no, so a test can tell a refusal from a change
  // that was never asked about.
  bool EditCanModify() override {
    ++Asked;
    return Allow;
  }
};

// Every change the user makes to the text asks first, with or without a mask; a refusal
// keeps the text and the clipboard. Moving, selecting, copying and keys that change
// nothing do not ask.
TEST_F(EditTest, EveryChangeOfTheTextAsksFirstAndARefusalKeepsIt) {
  auto* edit = new TAskingEdit(Form.get());
  edit->SetBounds(10, 100, 200, 21);
  edit->SetParent(Form.get());
  edit->SetFocus();
  H.RunUntilIdle();
  enum TPlace { Everything, AtStart, AtEnd };
  struct Case {
    const char* Name;
    TPlace Place;
    std::function<void()> Change;
  };
  const Case changes[] = {
      {"typing", Everything, [&] { Type("x"); }},
      {"input method text", AtEnd, [&] { Type("旅"); }},
      {"Backspace", AtEnd, [&] { Key(VK_BACK); }},
      {"Delete", AtStart, [&] { Key(VK_DELETE); }},
      {"Ctrl+V", Everything, [&] { Key('V', false, true); }},
      {"Shift+Insert", AtStart, [&] { Key(VK_INSERT, true); }},
      {"the paste message", AtEnd, [&] { edit->Perform(WM_PASTE); }},
      {"Ctrl+X", Everything, [&] { Key('X', false, true); }},
      {"Shift+Delete", Everything, [&] { Key(VK_DELETE, true); }},
      {"the cut message", Everything, [&] { edit->Perform(WM_CUT); }},
      {"the clear message", Everything, [&] { edit->Perform(WM_CLEAR); }},
  };
  // Runs the whole table without a mask, then with one of six places.
  for (const char* mask : {"", "aaaaaa;0;_"}) {
    edit->SetEditMask(mask);
    for (const Case& c : changes)
      for (const bool allow : {false, true}) {
        SCOPED_TRACE(String(c.Name) + (*mask ? " under a mask" : "") + (allow ? ", allowed" : ", refused"));
        edit->SetText("abcd");
        EXPECT_EQ(edit->Asked, 0) << "a text set by the program asks nothing";
        const int len = static_cast<int>(Utf8ToUtf32(edit->EditText()).size());
        if (c.Place == Everything) edit->SelectAll();
        else if (c.Place == AtStart) edit->SetSelStart(0);
        else edit->SetSelStart(*mask ? 4 : len);
        Clipboard()->SetAsText("zz");
        const String before = edit->EditText();
        // Set only after the text, selection and clipboard are prepared, so the answer applies to
        // the change under test alone.
        edit->Allow = allow;
        c.Change();
        // At least one question, because a single gesture may ask more than once.
        EXPECT_GE(edit->Asked, 1);
        if (allow) {
          EXPECT_NE(edit->EditText(), before);
        } else {
          EXPECT_EQ(edit->EditText(), before);
          // A refused cut must not copy either, so the clipboard still holds what was put there
          // before.
          EXPECT_EQ(Clipboard()->AsText(), "zz");
        }
        // The next pass expects zero right after it sets its text.
        edit->Asked = 0;
      }
  }
  // Undo is a change too.
  edit->SetEditMask("");
  edit->Allow = true;
  edit->SetText("abcd");
  edit->SetSelStart(4);
  Type("e");
  edit->Allow = false;
  Key('Z', false, true);
  // The refused undo leaves its step in place, so the same key works once changes are allowed
  // again.
  EXPECT_EQ(edit->Text(), "abcde");
  edit->Allow = true;
  Key('Z', false, true);
  EXPECT_EQ(edit->Text(), "abcd");
  // Keys that move, select or copy, and keys with nothing to change, ask nothing.
  edit->Asked = 0;
  // Backspace at 0 and Delete at the end have nothing to remove. Shift+Home then selects
  // everything, Left collapses that to 0, and Shift+End selects it again for the two copy keys.
  edit->SetSelStart(0);
  Key(VK_BACK);
  Key(VK_END);
  Key(VK_DELETE);
  Key(VK_HOME, true);
  Key(VK_LEFT);
  Key(VK_END, true);
  Key('C', false, true);
  Key(VK_INSERT, false, true);
  EXPECT_EQ(edit->Asked, 0);
  EXPECT_EQ(edit->Text(), "abcd");
}

}  // namespace
