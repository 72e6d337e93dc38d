// The code editor as a user types into it: highlighting, caret and scrolling, the edits
// with their undo steps, bookmarks and search.
#include <gtest/gtest.h>

#include "platform/gfx/Colors.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxSynMemo.h"
#include "report/preview/frxCtrls.h"

namespace {

class SyntaxMemoTest : public ::testing::Test {
protected:
  THarness H;
  TForm Form;
  TfrxSyntaxMemo* Memo = new TfrxSyntaxMemo(&Form);

  void SetUp() override {
    Form.SetBounds(50, 50, 640, 420);
    Memo->SetParent(&Form);
    Memo->SetAlign(alClient);
    Form.Show();
    H.RunUntilIdle();
    Memo->SetFocus();
    H.RunUntilIdle();
  }

  void SetText(std::initializer_list<const char*> Lines) {
    TStringList l;
    for (const char* s : Lines) l.Add(s);
    Memo->AssignLines(&l);
  }
  std::vector<String> Text() {
    std::vector<String> out;
    for (int i = 0; i < Memo->Lines()->Count(); ++i) out.push_back(Memo->Lines()->Strings(i));
    return out;
  }
  TPoint Caret() { return Memo->CaretPosition(); }
  void Keys(Word Key, int Times = 1, bool Shift = false, bool Ctrl = false) {
    for (int i = 0; i < Times; ++i) H.Key(Key, Shift, Ctrl);
    H.RunUntilIdle();
  }
  void Type(const String& S) {
    H.Type(S);
    H.RunUntilIdle();
  }
};

}  // namespace

TEST_F(SyntaxMemoTest, TypedPascalIsHighlightedByTheLanguagesTokens) {
  Memo->SelectLanguage("PascalScript");
  Type("BEGIN x := 'ab' + 12; // done");
  EXPECT_EQ(Text(), std::vector<String>{"BEGIN x := 'ab' + 12; // done"});
  const String& a = Memo->AttrLines()[0];
  ASSERT_EQ(a.size(), 29u);
  EXPECT_EQ(a.substr(0, 5), String(5, '\4')) << "keywords ignore case";
  EXPECT_EQ(a[5], '\3');                       // blank
  EXPECT_EQ(a[6], '\1');                       // identifier
  EXPECT_EQ(a.substr(11, 4), String(4, '\6'));  // string
  EXPECT_EQ(a.substr(18, 2), String(2, '\5'));  // number
  EXPECT_EQ(a.substr(22), String(7, '\3'));    // comment
  EXPECT_EQ(Caret(), (TPoint{30, 1}));
  EXPECT_TRUE(Memo->Modified());

  // The same text as SQL: other keywords, other comments.
  SetText({"select * from t -- all", "where a = \"x\""});
  Memo->SelectLanguage("SQL");
  EXPECT_EQ(Memo->AttrLines()[0].substr(0, 6), String(6, '\4'));
  EXPECT_EQ(Memo->AttrLines()[0].substr(16), String(6, '\3'));
  EXPECT_EQ(Memo->AttrLines()[1].substr(10), String(3, '\6'));
  Memo->SelectLanguage("NoSuchLanguage");
  EXPECT_EQ(Memo->AttrLines()[0].substr(0, 6), String(6, '\1'));
}

TEST_F(SyntaxMemoTest, PaintsTheCodeWithGutterMarksAndMessage) {
  Memo->SelectLanguage("PascalScript");
  Type("procedure Go;");
  Keys(VK_RETURN);
  Type("begin");
  Keys(VK_RETURN);
  Type("  ShowMessage('hello');");
  Keys(VK_RETURN);
  Keys(VK_BACK);  // back out of the indent
  Type("end;");
  Memo->SetBookmark(0, 1);
  Memo->ToggleLineMark(3, true);
  Memo->MarkErrorLine(2);
  Memo->MarkStopLine(3);
  Memo->SetMessageBar("Stopped");
  H.SaveScreen("syntax-memo.png");
  EXPECT_EQ(Text(), (std::vector<String>{"procedure Go;", "begin", "  ShowMessage('hello');", "end;"}));
  // The stop line is drawn like a selection.
  TPoint stop = Memo->ClientToScreen({Memo->GutterWidth() + 2 * Memo->CharWidth() + 1, 2 * Memo->CharHeight() + 2});
  EXPECT_EQ(H.Pixel(stop) & 0xFFFFFF, ColorToRGB(clHighlight) & 0xFFFFFF);
  // Any caret move clears the message.
  Keys(VK_UP);
  EXPECT_EQ(Memo->Message(), "");
}

TEST_F(SyntaxMemoTest, OutsideAssignmentResetsTheEditor) {
  Type("abc");
  EXPECT_GT(Memo->UndoCount(), 0);
  TStringList empty;
  Memo->AssignLines(&empty);
  EXPECT_EQ(Text(), std::vector<String>{""});
  EXPECT_EQ(Caret(), (TPoint{1, 1}));
  EXPECT_EQ(Memo->UndoCount(), 0);
  // FlushLines trims, and the next outside change resets too.
  SetText({"a  ", "b"});
  Keys(VK_END);
  TStrings* l = Memo->FlushLines();
  EXPECT_EQ(l->Strings(0), "a");
  l->Add("c");
  EXPECT_EQ(Caret(), (TPoint{1, 1}));
}

TEST_F(SyntaxMemoTest, TypedCharactersUndoAsOneStepUnlessTheCaretMoves) {
  Type("abc");
  Keys('Z', 1, false, true);
  EXPECT_EQ(Text(), std::vector<String>{""});
  EXPECT_EQ(Caret(), (TPoint{1, 1}));
  Type("ab");
  Keys(VK_LEFT);
  Type("X");
  EXPECT_EQ(Text(), std::vector<String>{"aXb"});
  Keys('Z', 1, false, true);
  EXPECT_EQ(Text(), std::vector<String>{"ab"});
  Keys('Z', 1, false, true);
  EXPECT_EQ(Text(), std::vector<String>{""});
}

TEST_F(SyntaxMemoTest, TheUndoListKeepsThirtyTwoSteps) {
  for (int i = 0; i < 40; ++i) {
    Type("x");
    Keys(VK_LEFT);
    Keys(VK_RIGHT);
  }
  EXPECT_EQ(Memo->UndoCount(), 32);
  for (int i = 0; i < 40; ++i) Memo->UndoEdit();
  EXPECT_EQ(Text(), std::vector<String>{String(8, 'x')}) << "the first eight steps are gone";
}

TEST_F(SyntaxMemoTest, EnterIndentsAndCarriesBookmarksWithTheirLines) {
  SetText({"  if a then", "b"});
  Memo->SetBookmark(0, 4);
  Memo->MoveCaret(12, 1);
  Keys(VK_RETURN);
  Type("c");
  EXPECT_EQ(Text(), (std::vector<String>{"  if a then", "  c", "b"}));
  EXPECT_EQ(Memo->Bookmark(4), 0) << "Enter after the text keeps the bookmark";
  Memo->MoveCaret(1, 1);
  Keys(VK_RETURN);
  EXPECT_EQ(Memo->Bookmark(4), 1) << "Enter at column 1 carries it down";
  EXPECT_EQ(Text(), (std::vector<String>{"", "  if a then", "  c", "b"}));
}

TEST_F(SyntaxMemoTest, BackspaceAtTheIndentGoesBackOneLevel) {
  SetText({"begin", "  if x then", "      y;"});
  Memo->SetBookmark(2, 7);
  Memo->MoveCaret(7, 3);
  Keys(VK_BACK);
  EXPECT_EQ(Caret(), (TPoint{3, 3}));
  EXPECT_EQ(Text()[2], "  y;");
  EXPECT_EQ(Memo->Bookmark(7), 2);
  Keys(VK_BACK);
  EXPECT_EQ(Text()[2], "y;");
  // At column 1 the line joins the one above.
  Keys(VK_BACK);
  EXPECT_EQ(Text(), (std::vector<String>{"begin", "  if x theny;"}));
  EXPECT_EQ(Caret(), (TPoint{12, 2}));
  EXPECT_EQ(Memo->Bookmark(7), 1);
  // Within the text one character goes.
  Keys(VK_BACK);
  EXPECT_EQ(Text()[1], "  if x they;");
}

TEST_F(SyntaxMemoTest, DeleteJoinsAtTheEndAndRemovesOtherwise) {
  SetText({"ab", "cd"});
  Memo->MoveCaret(5, 1);
  Keys(VK_DELETE);
  EXPECT_EQ(Text(), std::vector<String>{"ab  cd"});
  Memo->MoveCaret(1, 1);
  Keys(VK_DELETE);
  EXPECT_EQ(Text(), std::vector<String>{"b  cd"});
  Memo->MoveCaret(9, 1);
  Keys(VK_DELETE);
  EXPECT_EQ(Text(), std::vector<String>{"b  cd"}) << "nothing after the last line";
  Keys('Y', 1, false, true);
  EXPECT_EQ(Text(), std::vector<String>{""});
}

TEST_F(SyntaxMemoTest, SmartTabFollowsTheLineAbove) {
  SetText({"var  name: String;", ""});
  Memo->MoveCaret(1, 2);
  Keys(VK_TAB);
  EXPECT_EQ(Caret(), (TPoint{6, 2})) << "to the next word above";
  Keys(VK_TAB);
  EXPECT_EQ(Caret(), (TPoint{12, 2}));
  Keys(VK_TAB);
  EXPECT_EQ(Caret(), (TPoint{19, 2})) << "past the last word";
  Keys(VK_TAB);
  EXPECT_EQ(Caret(), (TPoint{19, 2})) << "nothing above reaches further";
  EXPECT_EQ(Text()[1], String(18, ' '));
}

TEST_F(SyntaxMemoTest, SelectionCopiesCutsAndPastes) {
  SetText({"alpha beta", "gamma"});
  Memo->MoveCaret(7, 1);
  Keys(VK_RIGHT, 4, true);
  EXPECT_EQ(Memo->SelText(), "beta");
  Keys(VK_INSERT, 1, false, true);
  EXPECT_EQ(Clipboard()->AsText(), "beta");
  Keys(VK_DELETE, 1, true);
  EXPECT_EQ(Text()[0], "alpha ");
  EXPECT_TRUE(Memo->FlushLines() != nullptr);
  EXPECT_EQ(Text()[0], "alpha");
  Memo->MoveCaret(1, 2);
  Keys(VK_INSERT, 1, true);
  EXPECT_EQ(Text()[1], "betagamma");
  Keys('A', 1, false, true);
  EXPECT_EQ(Memo->SelText(), "alpha\r\nbetagamma");
  // Indent and unindent the selected lines.
  Memo->SetSelection({1, 1}, {3, 2});
  Memo->Perform(WM_CHAR, 9);
  EXPECT_EQ(Text(), (std::vector<String>{"  alpha", "  betagamma"}));
  Memo->SetSelection({1, 1}, {3, 2});
  Memo->Perform(WM_CHAR, 21);
  EXPECT_EQ(Text(), (std::vector<String>{"alpha", "betagamma"}));
}

TEST_F(SyntaxMemoTest, DoubleClickSelectsTheWord) {
  SetText({"x := Value + 1;"});
  H.DoubleClick(Memo->ClientToScreen({Memo->GutterWidth() + 7 * Memo->CharWidth() + 2, 4}));
  H.RunUntilIdle();
  EXPECT_EQ(Memo->SelText(), "Value");
}

TEST_F(SyntaxMemoTest, FindTextSelectsTheMatchAndGoesOnAfterIt) {
  // One line is searched as well as several.
  SetText({"one TWO three"});
  int start = 0;
  ASSERT_TRUE(Memo->FindText("two", false, start));
  EXPECT_EQ(Memo->SelText(), "TWO");
  EXPECT_EQ(Memo->SelStart(), (TPoint{5, 1}));
  EXPECT_FALSE(Memo->FindText("two", false, start)) << "no second match";
  SetText({"one two", "Two three"});
  start = 0;
  ASSERT_TRUE(Memo->FindText("two", false, start));
  EXPECT_EQ(Memo->SelText(), "two");
  EXPECT_EQ(start, 6);
  ASSERT_TRUE(Memo->FindText("two", false, start));
  EXPECT_EQ(Memo->SelStart(), (TPoint{1, 2}));
  EXPECT_EQ(Caret(), (TPoint{1, 2}));
  start = 0;
  ASSERT_TRUE(Memo->FindText("Two", true, start));
  EXPECT_EQ(Memo->SelStart(), (TPoint{1, 2}));
  EXPECT_FALSE(Memo->FindText("four", false, start));
}

TEST_F(SyntaxMemoTest, LongLinesStopAtTheLastColumnAndCtrlEndScrollsSideways) {
  String longLine(1500, 'w');
  SetText({"a", longLine.c_str()});
  Keys(VK_END, 1, false, true);
  EXPECT_EQ(Caret(), (TPoint{1024, 2}));
  EXPECT_EQ(Memo->OffsetX(), 1024 - Memo->VisibleColumns());
  Keys(VK_RIGHT, 3);
  EXPECT_EQ(Caret().X, 1024);
}

TEST_F(SyntaxMemoTest, BookmarksAreSetClearedAndVisitedByKeys) {
  SetText({"a", "b", "c"});
  Memo->MoveCaret(1, 3);
  Keys('5', 1, true, true);
  EXPECT_EQ(Memo->Bookmark(5), 2);
  Memo->MoveCaret(1, 1);
  Keys('5', 1, false, true);
  EXPECT_EQ(Caret(), (TPoint{1, 3}));
  Keys('5', 1, true, true);
  EXPECT_EQ(Memo->Bookmark(5), -1);
}

TEST_F(SyntaxMemoTest, CtrlArrowsMoveByWordsAndOnlyRightCrossesLines) {
  SetText({"  x := Value1 + 2;", "next(line)"});
  struct {
    TPoint From;
    bool Right;
    TPoint To;
  } cases[] = {
      {{19, 1}, false, {17, 1}},  // from the line's end back to the start of "2"
      {{8, 1}, false, {3, 1}},    // over " := " and then over "x"
      {{3, 1}, false, {1, 1}},    // only blanks before: the line start
      {{1, 2}, false, {1, 2}},    // at a line start word left stays on the line
      {{30, 1}, false, {17, 1}},  // far past the end: from the last non-blank
      {{3, 1}, true, {8, 1}},     // over "x" and then up to "Value1"
      {{17, 1}, true, {19, 1}},   // the last word: to the line's end
      {{19, 1}, true, {1, 2}},    // at the end of a line: the next line's first word
  };
  for (auto& c : cases) {
    Memo->MoveCaret(c.From.X, c.From.Y);
    Keys(c.Right ? VK_RIGHT : VK_LEFT, 1, false, true);
    EXPECT_EQ(Caret(), c.To) << c.From.X << "," << c.From.Y << (c.Right ? " right" : " left");
  }
}

TEST_F(SyntaxMemoTest, ALanguageOfNoKnownNameKeepsTheCommentsAndQuotesOfTheOneBefore) {
  SetText({"select 'a' from t -- all"});
  Memo->SelectLanguage("SQL");
  EXPECT_EQ(Memo->AttrLines()[0].substr(18), String(6, '\3'));
  Memo->SelectLanguage("NoSuchLanguage");
  const String& a = Memo->AttrLines()[0];
  EXPECT_EQ(a.substr(0, 6), String(6, '\1')) << "no keywords";
  EXPECT_EQ(a.substr(18), String(6, '\3')) << "the line comment stays \"--\"";
  EXPECT_EQ(a.substr(7, 3), String(3, '\1')) << "single quotes stay plain text";
  // A registered language sets up its own tokens from the defaults: the Basic-like "rem"
  // comment does not carry over into Pascal.
  SetText({"rem := 1;"});
  Memo->SelectLanguage("DivazAzozev");
  EXPECT_EQ(Memo->AttrLines()[0], String(9, '\3'));
  Memo->SelectLanguage("PascalScript");
  EXPECT_EQ(Memo->AttrLines()[0].substr(0, 3), String(3, '\1'));
}

TEST_F(SyntaxMemoTest, ItIsAScrollWindowOfLinesAndColumns) {
  auto* win = dynamic_cast<TfrxScrollWin*>(Memo);
  ASSERT_NE(win, nullptr);
  std::vector<String> lines(100, "x");
  TStringList l;
  for (const String& s : lines) l.Add(s);
  Memo->AssignLines(&l);
  Memo->MoveCaret(1, 1);
  H.RunUntilIdle();
  // The bars took their room: the grid that fits is counted in what is left.
  EXPECT_EQ(Memo->VisibleLines(), Memo->ClientHeight() / Memo->CharHeight());
  EXPECT_EQ(Memo->VisibleColumns(), (Memo->ClientWidth() - Memo->GutterWidth()) / Memo->CharWidth());
  // Ranges: the lines and the longest line; pages: what fits; a page click: a screenful.
  EXPECT_EQ(win->VScrollMax(), 100);
  EXPECT_EQ(win->HScrollMax(), 1024);
  EXPECT_EQ(win->VScrollPage(), Memo->VisibleLines());
  EXPECT_EQ(win->HScrollPage(), Memo->VisibleColumns());
  EXPECT_EQ(win->LargeChange(), Memo->VisibleLines());
  ASSERT_GT(Memo->VisibleLines(), 2);
  // The bar's messages move the text.
  Memo->Perform(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(Memo->OffsetY(), Memo->VisibleLines());
  EXPECT_EQ(win->VScrollPos(), Memo->OffsetY());
  Memo->Perform(WM_VSCROLL, SB_LINEUP);
  EXPECT_EQ(Memo->OffsetY(), Memo->VisibleLines() - 1);
  Memo->Perform(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(Memo->OffsetY(), 100 - Memo->VisibleLines()) << "the last page, not past it";
  Memo->Perform(WM_HSCROLL, SB_LINEDOWN);
  EXPECT_EQ(Memo->OffsetX(), 1);
  Memo->Perform(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(Memo->OffsetY(), 0);
  // The wheel: one line a notch.
  H.MoveTo(Memo->ClientToScreen({60, 20}));
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(Memo->OffsetY(), 1);
  EXPECT_EQ(win->VScrollPos(), 1);
}

TEST_F(SyntaxMemoTest, ASelectionReachesTheRightEdgeOnLinesWhoseFirstColumnItHolds) {
  SetText({"abc", "defg", ""});
  // The cell of a column on a line, well right of every text here.
  auto cell = [&](int Column, int Line) {
    return Memo->ClientToScreen({Memo->GutterWidth() + (Column - 1) * Memo->CharWidth() + Memo->CharWidth() / 2,
                                 (Line - 1) * Memo->CharHeight() + Memo->CharHeight() / 2});
  };
  auto highlighted = [&](int Column, int Line) {
    return (H.Pixel(cell(Column, Line)) & 0xFFFFFF) == (ColorToRGB(clHighlight) & 0xFFFFFF);
  };
  struct {
    TPoint From, To;
    bool Line1, Line2, Line3;  // column 10 of each line drawn selected
  } cases[] = {
      {{2, 1}, {3, 2}, false, false, false},  // starts inside line 1; line 2's last run is not selected
      {{1, 1}, {4, 1}, true, false, false},   // the whole of line 1 up to its end
      {{1, 1}, {2, 1}, false, false, false},  // ends inside line 1
      {{3, 1}, {1, 3}, false, true, false},   // through line 2, ending at line 3's start
      {{1, 2}, {1, 4}, false, true, true},    // an empty line inside the selection
  };
  for (auto& c : cases) {
    Memo->SetSelection(c.From, c.To);
    H.RunUntilIdle();
    EXPECT_EQ(highlighted(10, 1), c.Line1) << c.From.X << "," << c.From.Y << " line 1";
    EXPECT_EQ(highlighted(10, 2), c.Line2) << c.From.X << "," << c.From.Y << " line 2";
    EXPECT_EQ(highlighted(10, 3), c.Line3) << c.From.X << "," << c.From.Y << " line 3";
  }
}

TEST_F(SyntaxMemoTest, OnlyWholeLinesAreDrawn) {
  // A client height that leaves part of a row below the last whole line.
  if (Memo->ClientHeight() % Memo->CharHeight() < 4) Form.SetHeight(Form.Height() + Memo->CharHeight() / 2);
  H.RunUntilIdle();
  TStringList l;
  for (int i = 0; i < 100; ++i) l.Add("abc");
  Memo->AssignLines(&l);
  Memo->SetSelection({1, 1}, {1, 100});
  H.RunUntilIdle();
  Memo->Invalidate();
  H.RunUntilIdle();
  int rest = Memo->ClientHeight() - Memo->VisibleLines() * Memo->CharHeight();
  ASSERT_GE(rest, 4);
  auto at = [&](int Y) { return H.Pixel(Memo->ClientToScreen({Memo->GutterWidth() + 40, Y})) & 0xFFFFFF; };
  int lastWhole = (Memo->VisibleLines() - 1) * Memo->CharHeight() + Memo->CharHeight() / 2;
  EXPECT_EQ(at(lastWhole), ColorToRGB(clHighlight) & 0xFFFFFF);
  EXPECT_EQ(at(Memo->VisibleLines() * Memo->CharHeight() + rest / 2), ColorToRGB(clWindow) & 0xFFFFFF)
      << "the part of a row under the last whole line stays empty";
}

// Ctrl+I and Ctrl+U shift the selected lines by two blanks; a selection ending at column 1
// leaves its last line alone, and unindenting takes no more than every line has.
TEST_F(SyntaxMemoTest, SelectedLinesAreIndentedAndUnindented) {
  SetText({"a", " b", "c"});
  Memo->MoveCaret(1, 1);
  Keys(VK_DOWN, 2, true);  // from (1, 1) down to (1, 3)
  Keys('I', 1, false, true);
  EXPECT_EQ(Text(), (std::vector<String>{"  a", "   b", "c"}));
  Keys('U', 1, false, true);
  EXPECT_EQ(Text(), (std::vector<String>{"a", " b", "c"}));
  Keys('U', 1, false, true);
  EXPECT_EQ(Text(), (std::vector<String>{"a", " b", "c"})) << "line a has no blank to give";
  Keys('Z', 1, false, true);
  Keys('Z', 1, false, true);
  EXPECT_EQ(Text(), (std::vector<String>{"a", " b", "c"}));
}

// Ctrl+A selects from the start to after the last line's last non-blank; typing replaces it.
TEST_F(SyntaxMemoTest, SelectAllCoversTheWholeText) {
  SetText({"one", "two"});
  Keys('A', 1, false, true);
  EXPECT_EQ(Memo->SelText(), "one\r\ntwo");
  Type("x");
  EXPECT_EQ(Text(), std::vector<String>{"x"});
}

// Page Down moves the view and the caret down by a page less one line; Page Up comes back.
TEST_F(SyntaxMemoTest, PagesMoveTheViewAndTheCaretTogether) {
  TStringList l;
  for (int i = 1; i <= 200; ++i) l.Add("line " + std::to_string(i));
  Memo->AssignLines(&l);
  H.RunUntilIdle();
  const int page = Memo->VisibleLines();
  ASSERT_GT(page, 3);
  Keys(VK_NEXT);
  EXPECT_EQ(Caret(), (TPoint{1, page}));
  EXPECT_EQ(Memo->OffsetY(), page - 1);
  Keys(VK_NEXT);
  EXPECT_EQ(Caret(), (TPoint{1, 2 * page - 1}));
  Keys(VK_PRIOR);
  EXPECT_EQ(Caret(), (TPoint{1, page}));
}

// SQL text: its keywords in either case, "--" comments and double-quoted strings.
TEST_F(SyntaxMemoTest, SqlHasItsOwnKeywordsCommentsAndStrings) {
  Memo->SelectLanguage("sql");
  SetText({"SELECT x from \"t\" -- c"});
  const String attrs = Memo->AttrLines()[0];
  ASSERT_EQ(attrs.size(), 22u);
  EXPECT_EQ(attrs.substr(0, 6), String(6, '\4'));   // SELECT
  EXPECT_EQ(attrs.substr(7, 1), String(1, '\1'));   // x
  EXPECT_EQ(attrs.substr(9, 4), String(4, '\4'));   // from
  EXPECT_EQ(attrs.substr(14, 3), String(3, '\6'));  // "t"
  EXPECT_EQ(attrs.substr(18, 4), String(4, '\3'));  // -- c
}
