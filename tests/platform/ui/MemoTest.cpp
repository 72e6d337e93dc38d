#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class MemoTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TMemo* Memo = nullptr;
  TButton* Ok = nullptr;
  std::vector<UINT> Notifications;  // EN_ codes the form heard from the memo
  int Changes = 0;

  void SetUp() override {
    Clipboard()->SetAsText("");
    Ok = new TButton(Form.get());
    Ok->SetBounds(300, 250, 75, 25);
    Ok->SetDefault(true);
    Ok->SetModalResult(1);
    Ok->SetParent(Form.get());
    Memo = new TMemo(Form.get());
    Memo->SetBounds(10, 10, 200, 100);
    Memo->SetScrollBars(ssVertical);
    Memo->SetParent(Form.get());
    Memo->OnChange = [this](TObject*) { ++Changes; };
    auto inner = Form->WindowProc;
    Form->WindowProc = [this, inner](TMessage& M) {
      if (M.Msg == WM_COMMAND && M.LParam == static_cast<LPARAM>(Memo->Handle())) Notifications.push_back(M.WParamHi());
      inner(M);
    };
    Form->Show();
    Memo->SetFocus();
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
  int LineCount() { return static_cast<int>(Memo->Perform(EM_GETLINECOUNT)); }
  int TopLine() { return static_cast<int>(Memo->Perform(EM_GETFIRSTVISIBLELINE)); }
  int TextWidth(const String& S) { return CalcTextRect(Memo->Font(), S, Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX).Width(); }
  String DisplayLine(int I) {
    String s;
    Memo->Perform(EM_GETLINE, I, reinterpret_cast<LPARAM>(&s));
    return s;
  }
};

// The client edge follows BorderStyle, also when it changes on a shown memo.
TEST_F(MemoTest, ClientEdgeFollowsBorderStyle) {
  auto edge = [this] { return (GetWindowLong(Memo->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0; };
  EXPECT_TRUE(edge());
  const int framed = Memo->ClientWidth();
  Memo->SetBorderStyle(bsNone);
  H.RunUntilIdle();
  EXPECT_FALSE(edge());
  EXPECT_GT(Memo->ClientWidth(), framed);
  Memo->SetBorderStyle(bsSingle);
  H.RunUntilIdle();
  EXPECT_TRUE(edge());
  EXPECT_EQ(Memo->ClientWidth(), framed);
  // Made without border from the start.
  auto* bare = new TMemo(Form.get());
  bare->SetBorderStyle(bsNone);
  bare->SetParent(Form.get());
  H.RunUntilIdle();
  EXPECT_FALSE(GetWindowLong(bare->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

TEST_F(MemoTest, TypedChineseAndLatinWrapAtTheRightEdge) {
  String text = "旅行社的客户信息 travel agency customers 北京上海广州深圳成都重庆";
  Type(text);
  EXPECT_EQ(Memo->Text(), text);
  EXPECT_EQ(Memo->Lines()->Count(), 1);  // one line of text, shown on several
  ASSERT_GT(LineCount(), 1);
  int room = Memo->ClientWidth() - 2;
  String joined;
  for (int i = 0; i < LineCount(); ++i) {
    String line = DisplayLine(i);
    EXPECT_LE(TextWidth(line), room) << line;
    joined += line;
  }
  EXPECT_EQ(joined, text);  // nothing lost or doubled at the breaks
  // Latin words are not cut: each break falls after a space or beside a Chinese character.
  for (int i = 0; i + 1 < LineCount(); ++i) {
    String line = DisplayLine(i), next = DisplayLine(i + 1);
    bool latinJoin = line.back() >= 'a' && line.back() <= 'z' && next.front() >= 'a' && next.front() <= 'z';
    EXPECT_FALSE(latinJoin) << line << " | " << next;
  }
  // Without wrapping it is one long line that scrolls sideways.
  Memo->SetWordWrap(false);
  EXPECT_EQ(LineCount(), 1);
  EXPECT_EQ(Memo->CaretPos(), Utf8Length(text));
  // The caret at the end stays in sight: the line scrolled sideways.
  LRESULT at = Memo->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(Memo->CaretPos()));
  EXPECT_GT(GET_X_LPARAM(at), 0);
  EXPECT_LT(GET_X_LPARAM(at), Memo->ClientWidth());
}

TEST_F(MemoTest, EnterBreaksTheLineAndTheCaretStepsOverItWhole) {
  Type("中文");
  Key(VK_RETURN);
  Type("ab");
  EXPECT_EQ(Memo->Text(), "中文\r\nab");
  EXPECT_EQ(Memo->Lines()->Count(), 2);
  EXPECT_EQ(Memo->CaretPosition(), (TPoint{2, 1}));
  Key(VK_HOME);
  Key(VK_LEFT);  // over the CR LF pair in one step
  EXPECT_EQ(Memo->CaretPos(), 2);
  EXPECT_EQ(Memo->CaretPosition(), (TPoint{2, 0}));
  Key(VK_LEFT);
  EXPECT_EQ(Memo->CaretPos(), 1);  // one Chinese character is one step
  Key(VK_DOWN);
  EXPECT_EQ(Memo->CaretPosition().Y, 1);
  Key(VK_HOME);
  Key(VK_BACK);  // Backspace at a line's start joins the lines
  EXPECT_EQ(Memo->Text(), "中文ab");
  Key(VK_END);
  Key(VK_RETURN);
  Key(VK_UP);
  Key(VK_END);
  Key(VK_DELETE);  // Delete at a line's end joins them too
  EXPECT_EQ(Memo->Text(), "中文ab");
  // Ctrl+Home and Ctrl+End go to the ends of the whole text.
  Memo->SetText("one\r\ntwo\r\nthree");
  Key(VK_END, false, true);
  EXPECT_EQ(Memo->CaretPos(), 15);
  Key(VK_HOME, false, true);
  EXPECT_EQ(Memo->CaretPos(), 0);
}

TEST_F(MemoTest, WantReturnsAndWantTabsDecideWhereTheKeysGo) {
  int result = 0;
  Ok->OnClick = [&](TObject*) { ++result; };
  Memo->SetWantReturns(false);
  Key(VK_RETURN);
  EXPECT_EQ(Memo->Text(), "");
  EXPECT_EQ(result, 1);  // the default button took Enter
  Key(VK_RETURN, false, true);  // Ctrl+Enter still breaks the line
  EXPECT_EQ(Memo->Text(), "\r\n");
  Memo->Clear();
  Key(VK_TAB);
  EXPECT_FALSE(Memo->Focused());
  Memo->SetFocus();
  Memo->SetWantTabs(true);
  Key(VK_TAB);
  EXPECT_TRUE(Memo->Focused());
  EXPECT_EQ(Memo->Text(), "\t");
}

TEST_F(MemoTest, TypingPastTheBottomScrollsAndTheBarFollows) {
  for (int i = 0; i < 12; ++i) {
    Type("line " + std::to_string(i));
    Key(VK_RETURN);
  }
  EXPECT_EQ(LineCount(), 13);
  EXPECT_GT(TopLine(), 0);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(Memo->Handle(), SB_VERT, si));
  EXPECT_EQ(si.nMax, 12);
  EXPECT_EQ(si.nPos, TopLine());
  EXPECT_EQ(TopLine() + static_cast<int>(si.nPage), 13);  // the caret's line is the last shown
  // The bar's arrow scrolls one line and the form hears EN_VSCROLL first.
  Notifications.clear();
  SCROLLBARINFO bar;
  ASSERT_TRUE(GetScrollBarInfo(Memo->Handle(), OBJID_VSCROLL, bar));
  H.Click({bar.rcScrollBar.Left + 8, bar.rcScrollBar.Top + 4});
  H.RunUntilIdle();
  EXPECT_EQ(TopLine(), 13 - static_cast<int>(si.nPage) - 1);
  EXPECT_EQ(Notifications, (std::vector<UINT>{EN_VSCROLL}));
  // The wheel scrolls three lines; the caret stays where it was in the text.
  int caret = Memo->CaretPos();
  Memo->Perform(WM_VSCROLL, SB_BOTTOM);
  H.MoveTo(Memo->ClientToScreen({20, 20}));
  H.Wheel(WHEEL_DELTA);
  H.RunUntilIdle();
  EXPECT_EQ(TopLine(), 13 - static_cast<int>(si.nPage) - 3);
  EXPECT_EQ(Memo->CaretPos(), caret);
  // Typing brings the caret's line back into view.
  Type("x");
  EXPECT_EQ(TopLine(), 13 - static_cast<int>(si.nPage));
}

TEST_F(MemoTest, LineMessagesAnswerForTheDisplayLines) {
  Memo->SetWordWrap(false);
  Memo->SetText("ab\r\n\r\n中文字\r\nxyz");
  struct Case {
    UINT Msg;
    WPARAM W;
    LRESULT Want;
  } cases[] = {
      {EM_GETLINECOUNT, 0, 4},
      {EM_LINEINDEX, 0, 0},  {EM_LINEINDEX, 1, 4},  {EM_LINEINDEX, 2, 6},
      {EM_LINEINDEX, 3, 11}, {EM_LINEINDEX, 4, -1},
      {EM_LINEFROMCHAR, 0, 0}, {EM_LINEFROMCHAR, 2, 0}, {EM_LINEFROMCHAR, 3, 0},
      {EM_LINEFROMCHAR, 4, 1}, {EM_LINEFROMCHAR, 8, 2}, {EM_LINEFROMCHAR, 14, 3},
      {EM_LINELENGTH, 6, 3},  {EM_LINELENGTH, 4, 0},  {EM_LINELENGTH, 12, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Memo->Perform(c.Msg, c.W), c.Want) << std::hex << c.Msg << " " << std::dec << c.W;
  // EM_LINEINDEX -1 is the caret's line.
  Memo->SetSelStart(7);
  EXPECT_EQ(Memo->Perform(EM_LINEINDEX, static_cast<WPARAM>(-1)), 6);
  EXPECT_EQ(DisplayLine(2), "中文字");
}

TEST_F(MemoTest, LineScrollMovesTheViewWithinTheText) {
  Memo->SetWordWrap(false);
  String text;
  for (int i = 0; i < 30; ++i) text += "line" + std::to_string(i) + "\r\n";
  Memo->SetText(text);
  EXPECT_EQ(TopLine(), 0);
  EXPECT_EQ(Memo->Perform(EM_LINESCROLL, 0, 5), 1);
  EXPECT_EQ(TopLine(), 5);
  Memo->Perform(EM_LINESCROLL, 0, -2);
  EXPECT_EQ(TopLine(), 3);
  Memo->Perform(EM_LINESCROLL, 0, 1000);  // not past the last page
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(Memo->Handle(), SB_VERT, si);
  EXPECT_EQ(TopLine(), 31 - static_cast<int>(si.nPage));
  EXPECT_EQ(si.nPos, TopLine());
  Memo->Perform(EM_LINESCROLL, 0, -1000);
  EXPECT_EQ(TopLine(), 0);
  // The shown lines are the scrolled ones: a click lands on the line under the mouse.
  Memo->Perform(EM_LINESCROLL, 0, 10);
  TPoint p;
  LRESULT at = Memo->Perform(EM_POSFROMCHAR, Memo->Perform(EM_LINEINDEX, 12));
  p = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  H.Click(Memo->ClientToScreen({p.X + 1, p.Y + 3}));
  H.RunUntilIdle();
  EXPECT_EQ(Memo->CaretPosition().Y, 12);
}

TEST_F(MemoTest, LinesEditTheTextInPlace) {
  TStrings* lines = Memo->Lines();
  lines->Add("第一行");
  EXPECT_EQ(Memo->Text(), "第一行\r\n");
  lines->Add("second");
  EXPECT_EQ(Memo->Text(), "第一行\r\nsecond\r\n");
  lines->Insert(1, "中间");
  EXPECT_EQ(lines->Count(), 3);
  EXPECT_EQ(lines->Strings(1), "中间");
  lines->SetStrings(2, "二");
  EXPECT_EQ(Memo->Text(), "第一行\r\n中间\r\n二\r\n");
  lines->Delete(0);
  EXPECT_EQ(Memo->Text(), "中间\r\n二\r\n");
  // A last line without a break gets one before the next line.
  Memo->SetText("a");
  lines->Add("b");
  EXPECT_EQ(Memo->Text(), "a\r\nb");
  // Setting the text turns every kind of line break into CR LF.
  lines->SetText("x\ny\rz");
  EXPECT_EQ(Memo->Text(), "x\r\ny\r\nz");
  EXPECT_EQ(lines->ToVector(), (std::vector<String>{"x", "y", "z"}));
  // Wrapped display lines do not change the lines or the text.
  Memo->SetText("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
  EXPECT_GT(LineCount(), 1);
  EXPECT_EQ(lines->Count(), 1);
  EXPECT_EQ(lines->Text(), Memo->Text());
  EXPECT_THROW(lines->Strings(5), EStringListError);
  lines->Clear();
  EXPECT_EQ(lines->Count(), 0);
}

TEST_F(MemoTest, PasteKeepsLinesAndMaxLengthKeepsBreaksWhole) {
  Clipboard()->SetAsText("甲\n乙\r\n丙");
  Memo->PasteFromClipboard();
  EXPECT_EQ(Memo->Text(), "甲\r\n乙\r\n丙");
  Memo->Clear();
  Memo->SetMaxLength(3);
  Type("ab");
  Key(VK_RETURN);  // only one character of room: no half line break
  EXPECT_EQ(Memo->Text(), "ab");
  Key(VK_BACK);
  Key(VK_RETURN);
  EXPECT_EQ(Memo->Text(), "a\r\n");
}

}  // namespace

namespace {

// An edit whose window asks for right-aligned text, as forms' own edit classes do.
class TRightEdit : public TEdit {
public:
  using TEdit::TEdit;

protected:
  void CreateParams(TCreateParams& Params) override {
    TEdit::CreateParams(Params);
    Params.Style |= ES_RIGHT;
  }
};

TEST_F(MemoTest, LinesAlignLeftCentredOrRight) {
  Memo->SetText("ab\r\nabcdef");
  auto x = [&](int Pos) { return GET_X_LPARAM(Memo->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(Pos))); };
  int left = x(0);
  int shortW = TextWidth("ab"), longW = TextWidth("abcdef");
  Memo->SetAlignment(taRightJustify);
  EXPECT_EQ(x(2) - left, Memo->ClientWidth() - 2);  // each line ends at the right
  EXPECT_EQ(x(4) - left, Memo->ClientWidth() - 2 - longW);
  Memo->SetAlignment(taCenter);
  EXPECT_EQ(x(0) - left, (Memo->ClientWidth() - 2 - shortW) / 2);
  // A click lands on the character shown under it.
  H.Click(Memo->ClientToScreen({x(1) + 1, 5}));
  H.RunUntilIdle();
  EXPECT_EQ(Memo->CaretPos(), 1);

  auto* edit = new TRightEdit(Form.get());
  edit->SetBounds(10, 150, 100, 21);
  edit->SetParent(Form.get());
  edit->SetText("123");
  LRESULT at = edit->Perform(EM_POSFROMCHAR, 0);
  EXPECT_EQ(GET_X_LPARAM(at), 100 - 2 - 1 - TextWidth("123"));
}

}  // namespace
