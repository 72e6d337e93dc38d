/*
 * Implements a syntax-colouring text editor control on a grid of equal character cells. The text
 * is held as UTF-8 lines, while editing works on UTF-32 copies, so that one column is one
 * character; caret and selection points count columns and lines from 1, scroll offsets and
 * bookmark indexes from 0. Key and mouse handlers move the caret through MoveCaret or call an edit
 * method. An edit first offers a snapshot to AddUndo, changes the lines while FChanging mutes
 * LinesChanged, then lets EditChanged notify, recolour and repaint. Rehighlight tokenizes the
 * whole text into one attribute per character, which Paint turns into runs of one font.
 */
#include "report/designer/frxSynMemo.h"

#include <algorithm>
#include <cstdio>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/WinApi.h"
#include "script/fs_iparser.h"
#include "script/fs_itools.h"
#include "script/fs_xml.h"

TRAVEL_IMPLEMENT_CLASS(TfrxSyntaxMemo, TfrxScrollWin)

namespace {

// SelectLanguage splits this list with SetCommaText. The adjacent literals join without a
// separator, so a row that is followed by another must end in a comma: without it "cast" and
// "check" would become the one word "castcheck".
const char* const SqlKeywords =
    "active,after,all,alter,and,any,as,asc,ascending,at,auto,base_name,before,begin,between,by,cache,call,cast,"
    "check,column,commit,committed,computed,conditional,constraint,containing,count,create,current,cursor,"
    "database,debug,declare,default,delete,desc,descending,distinct,do,domain,drop,else,end,entry_point,escape,"
    "exception,execute,exists,exit,external,extract,filter,for,foreign,from,full,function,generator,grant,group,"
    "having,if,in,inactive,index,inner,insert,into,is,isolation,join,key,left,level,like,merge,names,no,not,null,"
    "of,on,only,or,order,outer,parameter,password,plan,position,primary,privileges,procedure,protected,read,"
    "retain,returns,revoke,right,rollback,schema,select,set,shadow,shared,snapshot,some,suspend,table,then,to,"
    "transaction,trigger,uncommitted,union,unique,update,user,using,values,view,wait,when,where,while,with,work";

// Each undo entry is a copy of the whole text, so this bounds memory as well as steps: the 33rd
// snapshot pushes out the oldest.
constexpr int UndoLimit = 32;

// Tabs and other control characters count as blank too, so trimming and indent detection treat
// them like spaces.
bool IsBlank(char32_t c) { return c <= 32; }
// ASCII only: an accented letter ends a word for the word moves and for the double-click
// selection.
bool IsIdent(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
// Length without trailing characters of code 32 or below.
int TrimmedLength(const std::u32string& s) {
  int n = static_cast<int>(s.size());
  while (n > 0 && IsBlank(s[static_cast<size_t>(n - 1)])) --n;
  return n;
}
// Cuts the end only; leading blanks are indentation and stay.
std::u32string Trimmed(const std::u32string& s) { return s.substr(0, static_cast<size_t>(TrimmedLength(s))); }
// 1-based column of the first non-blank; 0 for a blank line.
int FirstNonBlank(const std::u32string& s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (!IsBlank(s[i])) return static_cast<int>(i) + 1;
  return 0;
}
// A negative count gives an empty string, so callers can pass a difference of columns without
// checking it.
std::u32string Blanks(int N) { return std::u32string(static_cast<size_t>(std::max(N, 0)), U' '); }

// Empties the tokenizer's keyword list and keeps every other setting.
void ClearKeywords(TfsParser& P) {
  // The settings are copied out before Clear and written back after it. A setting that is to
  // survive a change to an unknown language has to appear in both halves.
  String line1 = P.CommentLine1, line2 = P.CommentLine2, hex = P.HexSequence, skip = P.SkipChar,
         quotes = P.StringQuotes, block1 = P.CommentBlock1(), block2 = P.CommentBlock2(), ident = P.IdentChars();
  bool lineEnds = P.LineEndsAreBlanks, autoSkip = P.AutoSkipSpaces;
  P.Clear();
  P.CommentLine1 = line1;
  P.CommentLine2 = line2;
  P.HexSequence = hex;
  P.SkipChar = skip;
  P.StringQuotes = quotes;
  P.SetCommentBlock1(block1);
  P.SetCommentBlock2(block2);
  P.SetIdentChars(ident);
  P.LineEndsAreBlanks = lineEnds;
  P.AutoSkipSpaces = autoSkip;
}

// CR LF, a lone CR and a lone LF each end one line: "a\r\nb\n" gives "a", "b" and "". The result
// starts with one empty line and so is never empty, which lets InsertText use front() and back()
// even for an empty text.
std::vector<std::u32string> SplitLines(const std::u32string& Text) {
  std::vector<std::u32string> out(1);
  for (size_t i = 0; i < Text.size(); ++i) {
    char32_t c = Text[i];
    if (c == U'\r' || c == U'\n') {
      if (c == U'\r' && i + 1 < Text.size() && Text[i + 1] == U'\n') ++i;
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

}  // namespace

TfrxSyntaxMemo::TfrxSyntaxMemo(TComponent* AOwner)
    : TfrxScrollWin(AOwner),
      FCommentAttr(std::make_unique<TFont>()),
      FKeywordAttr(std::make_unique<TFont>()),
      FStringAttr(std::make_unique<TFont>()),
      FParser(std::make_unique<TfsParser>()),
      FNumberAttr(std::make_unique<TFont>()),
      FLines(std::make_unique<TStringList>()),
      FTextAttr(std::make_unique<TFont>()) {
  // Index 0 is the first line, so an unset bookmark needs a negative value.
  FBookmarks.fill(-1);
  SetDoubleBuffered(true);
  SetTabStop(true);
  SetCursor(crIBeam);
  SetParentColor(false);
  SetColor(clWindow);
  SelectionColor = clHighlight;
  SelectionTextColor = clHighlightText;
  // Rehighlight has to see where blanks and comments begin and end, so the tokenizer must not skip
  // them on its own. SelectLanguage sets this again after each Clear.
  FParser->AutoSkipSpaces = false;
  FCommentAttr->SetColor(clNavy);
  FCommentAttr->SetStyle(TFontStyles{fsItalic});
  FKeywordAttr->SetColor(clWindowText);
  FKeywordAttr->SetStyle(TFontStyles{fsBold});
  FStringAttr->SetColor(clGreen);
  FNumberAttr->SetColor(clNavy);
  FTextAttr->SetColor(clWindowText);
  // The editor keeps at least one line, so that the caret at 1,1 stands on an existing one. The
  // line is added before the change handler is connected and so causes no reset.
  FLines->Add("");
  FLines->SetOnChange([this](TObject*) { LinesChanged(); });
  Font()->SetName("Courier New");
  Font()->SetSize(10);
  // Needs the name and size set just above: it copies them to the five attribute fonts and
  // measures the character cell that the grid is computed from.
  FontChanged();
  Rehighlight();
}

// The handler captures this. It is taken off first, so that a change reported while the list goes
// away cannot reach members that are being destroyed.
TfrxSyntaxMemo::~TfrxSyntaxMemo() { FLines->SetOnChange(nullptr); }

// --- lines ---

int TfrxSyntaxMemo::LineCount() const { return FLines->Count(); }

// An index outside the text gives an empty string, so callers may ask for a neighbour of the first
// or last line. The conversion makes positions in the result characters, not bytes.
std::u32string TfrxSyntaxMemo::Line(int Index) const {
  if (Index < 0 || Index >= LineCount()) return std::u32string();
  return Utf8ToUtf32(FLines->Strings(Index));
}

void TfrxSyntaxMemo::SetLine(int Index, const std::u32string& Value) {
  // While this flag is set LinesChanged returns at once; without it the editor's own writes could
  // be taken for a text loaded from outside.
  FChanging = true;
  FLines->SetStrings(Index, Utf32ToUtf8(Value));
  FChanging = false;
}

// Handles changes of the line list made from outside the edit methods. A full reset happens only
// when FlushLines or AssignLines has armed FResetOnChange, and only on the first change after
// that; other outside changes just keep the line marks in step.
void TfrxSyntaxMemo::LinesChanged() {
  if (FChanging) return;
  // With another number of lines the marks can no longer be matched to their lines, so all are
  // dropped.
  if (FLineMarks.size() != static_cast<size_t>(LineCount())) FLineMarks.assign(static_cast<size_t>(LineCount()), 0);
  if (!FResetOnChange) return;
  FResetOnChange = false;
  // A list emptied from outside gets one blank line back, as the caret and the edit methods need
  // an existing line.
  if (LineCount() == 0) {
    FChanging = true;
    FLines->Add("");
    FChanging = false;
  }
  FUndoPending = true;
  // The snapshots belong to the text that was replaced; undoing into them would bring that text
  // back.
  FUndoList.clear();
  FCaretPos = {1, 1};
  FOffsetX = 0;
  FOffsetY = 0;
  ClearSelection();
  RehighlightAndRepaint();
  UpdateCaret();
  UpdateScrollBars();
}

// Hands out the live list, not a copy, after cutting trailing blanks from its lines. It arms the
// reset, so the first change the caller makes to the list restarts the editor with the caret at
// 1,1 and an empty undo list. A Rehighlight or a keystroke in between disarms it.
TStrings* TfrxSyntaxMemo::FlushLines() {
  FChanging = true;
  for (int i = 0; i < LineCount(); ++i) {
    std::u32string l = Line(i);
    if (TrimmedLength(l) != static_cast<int>(l.size())) FLines->SetStrings(i, Utf32ToUtf8(Trimmed(l)));
  }
  FChanging = false;
  FResetOnChange = true;
  return FLines.get();
}

void TfrxSyntaxMemo::AssignLines(TStrings* List) {
  // LinesChanged clears this flag when it performs the reset. If it is still set after Assign, no
  // change was reported and the reset is run by hand.
  FResetOnChange = true;
  FLines->Assign(List);
  if (FResetOnChange) LinesChanged();  // an assignment of the same text reports no change
}

// --- marks and messages ---

void TfrxSyntaxMemo::MarkStopLine(int Line) {
  // A 1-based line number, which Paint shows by drawing the whole line in the selection colours. A
  // number that matches no line, such as 0, shows nothing.
  FStopLine = Line;
  Invalidate();
}

void TfrxSyntaxMemo::MarkErrorLine(int Line) {
  // Also 1-based; Paint draws a red disc for it in the gutter, so it is seen only while the gutter
  // is shown.
  FRunToLine = Line;
  Invalidate();
}

// Sets the mark to On rather than flipping it. Lines outside the text are ignored, and a mark list
// of the wrong length is started afresh before it is indexed.
void TfrxSyntaxMemo::ToggleLineMark(int Line, bool On) {
  if (Line < 1 || Line > LineCount()) return;
  if (FLineMarks.size() != static_cast<size_t>(LineCount())) FLineMarks.assign(static_cast<size_t>(LineCount()), 0);
  FLineMarks[static_cast<size_t>(Line - 1)] = On ? 1 : 0;
  Invalidate();
}

bool TfrxSyntaxMemo::LineMarked(int Line) const {
  // Checked against the mark list itself and not the line count, because the two can differ until
  // the next change or toggle.
  return Line >= 1 && static_cast<size_t>(Line) <= FLineMarks.size() && FLineMarks[static_cast<size_t>(Line - 1)] != 0;
}

void TfrxSyntaxMemo::SetMessageBar(const String& Text) {
  FMessage = Text;
  Invalidate();
}

void TfrxSyntaxMemo::SetGutter(bool Shown) {
  FShowGutter = Shown;
  FGutterWidth = Shown ? 30 : 0;
  // The gutter takes its width from the text area, so the number of visible columns has to be
  // computed again.
  Resize();
  Invalidate();
}

// --- bookmarks ---

void TfrxSyntaxMemo::SetBookmark(int LineIndex, int N) {
  if (N < 0 || N > 9) return;
  // The index counts from 0, unlike the line numbers of the marks; ClearBookmark passes -1 here.
  FBookmarks[static_cast<size_t>(N)] = LineIndex;
  Invalidate();
}

void TfrxSyntaxMemo::ClearBookmark(int N) { SetBookmark(-1, N); }

// When several bookmarks stand on one line the lowest number is returned, and it is the one the
// gutter shows.
int TfrxSyntaxMemo::BookmarkOf(int LineIndex) const {
  for (int i = 0; i < 10; ++i)
    if (FBookmarks[static_cast<size_t>(i)] == LineIndex) return i;
  return -1;
}

void TfrxSyntaxMemo::GotoBookmark(int N) {
  if (N < 0 || N > 9 || FBookmarks[static_cast<size_t>(N)] < 0) return;
  MoveCaret(1, FBookmarks[static_cast<size_t>(N)] + 1);
}

// Moves the bookmarks at or below a line after lines were inserted or removed above them. Unset
// ones stay at -1.
void TfrxSyntaxMemo::ShiftBookmarks(int FromLineIndex, int Delta) {
  for (int& b : FBookmarks)
    if (b >= 0 && b >= FromLineIndex) b += Delta;
}

// --- highlighting ---

void TfrxSyntaxMemo::SelectLanguage(const String& Name) {
  FSyntax = Name;
  String keywords;
  // SQL is set up from the list above; other names are looked up among the script languages, whose
  // grammar supplies keywords and tokenizer settings.
  if (SameText(Name, "SQL")) {
    FParser->Clear();
    FParser->AutoSkipSpaces = false;
    FParser->CommentLine1 = "--";
    FParser->CommentLine2 = "";
    FParser->SetCommentBlock1("/*,*/");
    FParser->SetCommentBlock2("");
    FParser->StringQuotes = "\"";
    FParser->HexSequence = "0x";
    TStringList words;
    words.SetCommaText(SqlKeywords);
    for (int i = 0; i < words.Count(); ++i) FParser->AddKeyword(words.Strings(i));
  } else {
    TStringList languages;
    GetScriptLanguages(&languages);
    if (languages.IndexOf(Name) >= 0) {
      FParser->Clear();
      FParser->AutoSkipSpaces = false;
      const TfsXMLItem* root = GetScriptLanguageGrammarRoot(Name);
      // Without a grammar or a "parser" item in it, the tokenizer stays as Clear left it and has
      // no keywords.
      int p = root != nullptr ? root->Find("parser") : -1;
      if (p >= 0) {
        TfsXMLItem* parser = root->Items(p);
        int k = parser->Find("keywords");
        // The keywords are the names of the child items, not their text.
        if (k >= 0)
          for (int i = 0; i < parser->Items(k)->Count(); ++i) FParser->AddKeyword(parser->Items(k)->Items(i)->Name);
        // The remaining settings are items whose name, in any case, selects the setting and whose
        // "text" property holds the value. Items of other names are passed over.
        for (int i = 0; i < parser->Count(); ++i) {
          TfsXMLItem* item = parser->Items(i);
          String n = LowerCase(item->Name);
          String text = item->Prop("text");
          if (n == "identchars") FParser->SetIdentChars(text);
          else if (n == "commentline1") FParser->CommentLine1 = text;
          else if (n == "commentline2") FParser->CommentLine2 = text;
          else if (n == "commentblock1") FParser->SetCommentBlock1(text);
          else if (n == "commentblock2") FParser->SetCommentBlock2(text);
          else if (n == "stringquotes") FParser->StringQuotes = text;
          else if (n == "hexsequence") FParser->HexSequence = text;
        }
      }
    } else {
      // A language of no known name has no keywords; the comments, quotes and number
      // prefix of the language before stay.
      ClearKeywords(*FParser);
    }
  }
  RehighlightAndRepaint();
}

// Tokenizes the whole text as one string, because a block comment can run over many lines and a
// change in one line can recolour those below. The result is FAttrLines, one string per line with
// one attribute per character: 1 plain, 3 comment or blank, 4 keyword, 5 number, 6 string.
void TfrxSyntaxMemo::Rehighlight() {
  // Paint leaves the text out while this is set, so it does not read attributes that are half
  // rebuilt.
  FHighlightBusy = true;
  FResetOnChange = false;
  String text;
  // Byte offset of each line in the joined text. For the lines "ab" and "c" the text is "ab\r\nc"
  // and the offsets are 0 and 4.
  std::vector<size_t> starts;
  for (int i = 0; i < LineCount(); ++i) {
    if (i > 0) text += "\r\n";
    starts.push_back(text.size());
    text += FLines->Strings(i);
  }
  // Taken before the zero bytes are appended: the token loop ends here, so the padding forms no
  // token of its own.
  size_t textLength = text.size();
  text.append(11, '\0');
  String attrs(text.size(), '\0');
  // Control characters keep their own code as attribute, and mark leaves them alone. Paint has no
  // font for a code such as 9, a tab, and falls back to the plain one.
  for (size_t i = 0; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) < 32) attrs[i] = text[i];
  auto mark = [&](int From, int To, char Attr) {  // 1-based positions, To exclusive
    for (int i = From; i < To && i <= static_cast<int>(text.size()); ++i)
      if (static_cast<unsigned char>(text[static_cast<size_t>(i - 1)]) > 31) attrs[static_cast<size_t>(i - 1)] = Attr;
  };
  FParser->SetText(text);
  FParser->SetPosition(1);
  // Each turn tries a word, then a string, then a number, and otherwise takes a single character.
  // The last case moves on by at least one byte, so the loop ends on any input.
  while (FParser->Position() <= static_cast<int>(textLength)) {
    int start = FParser->Position();
    // The tokenizer skips comments together with blanks, so whatever it passed over gets the
    // comment attribute.
    FParser->SkipSpaces();
    mark(start, FParser->Position(), 3);
    int p = FParser->Position();
    if (p > static_cast<int>(textLength)) break;
    String word = FParser->GetWord();
    if (!word.empty()) {
      mark(p, FParser->Position(), FParser->IsKeyword(word) ? 4 : 1);
      continue;
    }
    // A failed attempt may have moved the position, so the next one starts again from the token's
    // beginning.
    FParser->SetPosition(p);
    if (!FParser->GetString().empty() && FParser->Position() > p) {
      mark(p, FParser->Position(), 6);
      continue;
    }
    FParser->SetPosition(p);
    if (!FParser->GetNumber().empty() && FParser->Position() > p) {
      mark(p, FParser->Position(), 5);
      continue;
    }
    // One character, however many bytes it takes.
    int next = p + 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. For a two-byte letter at p, next goes
    // from p + 1 to p + 2, and both bytes get the same attribute.
    while (next <= static_cast<int>(textLength) && (static_cast<unsigned char>(text[static_cast<size_t>(next - 1)]) & 0xC0) == 0x80)
      ++next;
    mark(p, next, 1);
    FParser->SetPosition(next);
  }
  // One attribute per character of each line.
  FAttrLines.clear();
  // Continuation bytes are dropped here, so that the attribute at index n belongs to column n + 1.
  // A two-byte letter followed by "1" takes three bytes but yields two attributes.
  for (int i = 0; i < LineCount(); ++i) {
    const String& l = FLines->Strings(i);
    String a;
    for (size_t b = 0; b < l.size(); ++b)
      if ((static_cast<unsigned char>(l[b]) & 0xC0) != 0x80) a += attrs[starts[static_cast<size_t>(i)] + b];
    FAttrLines.push_back(a);
  }
  FAttrLines.push_back(" ");
  FHighlightBusy = false;
}

void TfrxSyntaxMemo::RehighlightAndRepaint() {
  Rehighlight();
  Invalidate();
}

// --- painting ---

void TfrxSyntaxMemo::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  if (FShowGutter) {
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(Rect(0, 0, FGutterWidth - 2, ClientHeight()));
    c->Pen()->SetColor(clBtnHighlight);
    c->MoveTo(FGutterWidth - 4, 0);
    c->LineTo(FGutterWidth - 4, ClientHeight());
  }
  if (!FHighlightBusy) {
    // Only lines that fit completely are drawn, which is how Resize counts them.
    for (int li = FOffsetY; li < FOffsetY + FVisibleLines && li < LineCount(); ++li) {
      int y = (li - FOffsetY) * FCharHeight;
      std::u32string text = Line(li);
      const String& attrs = li < static_cast<int>(FAttrLines.size()) ? FAttrLines[static_cast<size_t>(li)] : String();
      // Handled below as if every column of the line were selected.
      bool stop = li + 1 == FStopLine;
      int x = FGutterWidth;
      // The style of the line's last run; a line with no run shown takes that of its
      // first column.
      int lastAttr = 1;
      bool lastSel = stop || IsSelected(1, li + 1);
      auto style = [&](int Attr, bool Sel) {
        TFont* f = Attr == 3 ? FCommentAttr.get()
                   : Attr == 4 ? FKeywordAttr.get()
                   : Attr == 5 ? FNumberAttr.get()
                   : Attr == 6 ? FStringAttr.get()
                               : FTextAttr.get();
        c->Font()->Assign(f);
        c->Font()->SetCharset(Font()->Charset());
        c->Brush()->SetColor(Color());
        if (Sel) {
          c->Brush()->SetColor(SelectionColor);
          c->Font()->SetColor(SelectionTextColor);
        }
      };
      // Draws one run and moves x past it, so the runs of a line have to be drawn from left to
      // right.
      auto draw = [&](const std::u32string& Run, int Attr, bool Sel) {
        style(Attr, Sel);
        int n = static_cast<int>(Run.size());
        c->FillRect(Rect(x, y, x + n * FCharWidth, y + FCharHeight));
        c->Brush()->SetStyle(bsClear);
        // The fixed font can print the run in one call. With another font each character is placed
        // by itself, as its own width would shift the text off the grid that caret and mouse are
        // computed with.
        if (FFixedFont) {
          c->TextOut(x, y, Utf32ToUtf8(Run));
        } else {
          for (int i = 0; i < n; ++i) c->TextOut(x + i * FCharWidth, y, Utf32ToUtf8(Run.substr(static_cast<size_t>(i), 1)));
        }
        c->Brush()->SetStyle(bsSolid);
        x += n * FCharWidth;
      };
      int first = FOffsetX + 1;
      int last = std::min(FOffsetX + FVisibleColumns, static_cast<int>(text.size()));
      std::u32string run;
      int runAttr = -1;
      bool runSel = false;
      for (int col = first; col <= last; ++col) {
        char32_t ch = text[static_cast<size_t>(col - 1)];
        int a = col - 1 < static_cast<int>(attrs.size()) ? static_cast<unsigned char>(attrs[static_cast<size_t>(col - 1)]) : 1;
        bool sel = stop || IsSelected(col, li + 1);
        // A run ends where the attribute or the selection changes. "if x" with "if" as a keyword
        // gives three runs: the keyword, the blank and the plain "x".
        if (!run.empty() && (a != runAttr || sel != runSel)) {
          draw(run, runAttr, runSel);
          run.clear();
        }
        runAttr = a;
        runSel = sel;
        // A control character, a tab included, is shown as one blank and so takes exactly one
        // column, as it does in the caret positions.
        run += ch < 32 ? U' ' : ch;
      }
      if (!run.empty()) draw(run, runAttr, runSel);
      if (runAttr >= 0) {
        lastAttr = runAttr;
        lastSel = runSel;
      }
      // On a line whose first column is selected the last run's style goes on to the
      // right edge, so that a selection running through the line's end reaches it.
      if (stop || IsSelected(1, li + 1)) {
        int blanks = FVisibleColumns - static_cast<int>(text.size()) - FOffsetX + 3;
        if (blanks > 0) draw(Blanks(blanks), lastAttr, lastSel);
      }
      if (FShowGutter) {
        int mark = BookmarkOf(li);
        if (mark >= 0) {
          c->Brush()->SetColor(clBlack);
          c->FillRect(Rect(13, y + 3, 23, y + 14));
          c->Brush()->SetColor(clGreen);
          c->FillRect(Rect(12, y + 4, 22, y + 15));
          // These font settings do not reach the text of the next line, since each run assigns its
          // font anew.
          c->Font()->SetName("Tahoma");
          c->Font()->SetSize(7);
          c->Font()->SetStyle(TFontStyles{fsBold});
          c->Font()->SetColor(clWhite);
          c->Brush()->SetStyle(bsClear);
          c->TextOut(14, y + 4, IntToStr(mark));
          c->Brush()->SetStyle(bsSolid);
        }
        if (LineMarked(li + 1)) {
          c->Pen()->SetColor(clBlack);
          c->Brush()->SetColor(clBlue);
          c->Ellipse(4, y + 7, 8, y + 11);
          c->SetPixels(5, y + 7, clAqua);
          c->SetPixels(4, y + 8, clAqua);
        }
        if (li + 1 == FRunToLine) {
          c->Pen()->SetColor(clRed);
          c->Brush()->SetColor(clRed);
          c->Ellipse(2, y + 4, 13, y + 15);
        }
      }
    }
  }
  // Drawn last, over the bottom of the text; the visible line count does not allow for it.
  if (!FMessage.empty()) {
    c->Font()->SetName("Tahoma");
    c->Font()->SetSize(8);
    c->Font()->SetStyle(TFontStyles{fsBold});
    c->Font()->SetColor(clWhite);
    int h = c->TextHeight("|");
    c->Brush()->SetColor(clMaroon);
    c->FillRect(Rect(0, ClientHeight() - h - 6, ClientWidth(), ClientHeight()));
    c->Brush()->SetStyle(bsClear);
    c->TextOut(6, ClientHeight() - h - 5, FMessage);
    c->Brush()->SetStyle(bsSolid);
  }
}

// --- caret, scrolling, size ---

void TfrxSyntaxMemo::MoveCaret(int Column, int Line) {
  // Any caret move, by key, mouse, edit or search, takes the message away.
  if (!FMessage.empty()) SetMessageBar("");
  // Callers may pass positions outside the text, such as the line after the last one. The column
  // is limited by FMaxLength and not by the line's length, so the caret can stand to the right of
  // the text.
  Column = std::max(1, std::min(Column, FMaxLength));
  Line = std::max(1, std::min(Line, LineCount()));
  FCaretPos = {Column, Line};
  // Before the control has room for a character only the position is stored; no scrolling is
  // worked out and no position event is sent.
  if (FVisibleLines <= 0 || FVisibleColumns <= 0) return;
  if (FOffsetY >= LineCount()) FOffsetY = LineCount() - 1;
  if (Column > FOffsetX + FVisibleColumns) {
    // Scrolls just far enough: with 80 visible columns, column 85 gives offset 5 and becomes the
    // last one shown.
    FOffsetX = Column - FVisibleColumns;
    Invalidate();
  } else if (Column <= FOffsetX) {
    FOffsetX = Column - 1;
    Invalidate();
  } else if (Line > FOffsetY + FVisibleLines) {
    FOffsetY = Line - FVisibleLines;
    Invalidate();
  } else if (Line <= FOffsetY) {
    FOffsetY = Line - 1;
    Invalidate();
  }
  UpdateCaret();
  UpdateScrollBars();
}

void TfrxSyntaxMemo::UpdateCaret() {
  if (HandleAllocated() && Focused()) {
    if (FCaretPos.X > FOffsetX) {
      // Columns before the caret times the cell width, plus the gutter: column 3 with no
      // scrolling, a cell width of 8 and a gutter of 30 gives x = 46.
      SetCaretPos(FCharWidth * (FCaretPos.X - FOffsetX - 1) + FGutterWidth, (FCaretPos.Y - FOffsetY - 1) * FCharHeight);
      ShowCaret(Handle());
    } else {
      // A caret scrolled out to the left would otherwise be drawn over the gutter, so it is parked
      // outside the window.
      SetCaretPos(-100, -100);
    }
  }
  // Sent without the focus too, and also after scrolling, when the position itself has not
  // changed.
  if (OnChangePos) OnChangePos(this);
}

void TfrxSyntaxMemo::UpdateScrollBars() {
  // A new range re-clamps the bar's old position and reports it: the offsets to show are
  // taken first.
  int x = FOffsetX, y = FOffsetY;
  SetVScrollMax(LineCount());
  SetHScrollMax(FMaxLength);
  SetLargeChange(FVisibleLines);
  SetVScrollPos(y);
  SetHScrollPos(x);
  // A bar that came or went changed the client area: the grid that fits follows it.
  if (FCharHeight > 0 && FCharWidth > 0 &&
      (ClientHeight() / FCharHeight != FVisibleLines || (ClientWidth() - FGutterWidth) / FCharWidth != FVisibleColumns))
    Resize();
}

// Moves the view only: the caret keeps its place in the text and may leave the visible part.
void TfrxSyntaxMemo::HScrolled(int Position) {
  FOffsetX = std::max(0, std::min(Position, 1024));
  UpdateCaret();
  Invalidate();
}

void TfrxSyntaxMemo::VScrolled(int Position) {
  FOffsetY = std::max(0, std::min(Position, LineCount()));
  UpdateCaret();
  Invalidate();
}

void TfrxSyntaxMemo::Resize() {
  TfrxScrollWin::Resize();
  // Counts whole cells. Until the font has been measured the cell size may be 0, and the check
  // avoids dividing by it.
  FVisibleLines = FCharHeight > 0 ? ClientHeight() / FCharHeight : 0;
  FVisibleColumns = FCharWidth > 0 ? (ClientWidth() - FGutterWidth) / FCharWidth : 0;
  SetVScrollPage(FVisibleLines);
  SetHScrollPage(FVisibleColumns);
}

// Runs when the control's font changes. The attribute fonts take over its name and size and keep
// their own colour and style.
void TfrxSyntaxMemo::FontChanged() {
  for (TFont* f : {FTextAttr.get(), FCommentAttr.get(), FKeywordAttr.get(), FStringAttr.get(), FNumberAttr.get()}) {
    f->SetName(Font()->Name());
    f->SetSize(Font()->Size());
  }
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas()->Font()->Assign(Font());
  // Keywords are drawn in bold, so the cell is measured in bold to leave room for them.
  measure.Canvas()->Font()->SetStyle(TFontStyles{fsBold});
  // The lower limit of 1 matters, because the mouse handlers divide by both cell sizes without
  // checking them.
  FCharHeight = std::max(1, measure.Canvas()->TextHeight("Wg") + 1);
  FCharWidth = std::max(1, measure.Canvas()->TextWidth("W"));
  FFixedFont = UpperCase(Font()->Name()).find("COURIER NEW") != String::npos;
  Resize();
}

void TfrxSyntaxMemo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Tells a dialog that the editor wants arrows, Tab and the other keys itself; otherwise they
    // would move the focus or press a default button.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS; return;
    case CM_FONTCHANGED:
      TfrxScrollWin::Dispatch(Message);
      FontChanged();
      return;
    case WM_SETFOCUS:
      TfrxScrollWin::Dispatch(Message);
      // Windows has one caret for all windows of a thread, so it is created when the focus arrives
      // and destroyed when it leaves.
      CreateCaret(Handle(), 2, FCharHeight);
      UpdateCaret();
      return;
    case WM_KILLFOCUS:
      TfrxScrollWin::Dispatch(Message);
      HideCaret(Handle());
      DestroyCaret();
      return;
    default: TfrxScrollWin::Dispatch(Message);
  }
}

// --- selection ---

bool TfrxSyntaxMemo::IsSelected(int Column, int Line) const {
  if (!HasSelection()) return false;
  Int64 a = Int64(FMaxLength) * FSelStart.Y + FSelStart.X;
  Int64 b = Int64(FMaxLength) * FSelEnd.Y + FSelEnd.X;
  Int64 p = Int64(FMaxLength) * Line + Column;
  return p >= std::min(a, b) && p < std::max(a, b);
}

void TfrxSyntaxMemo::ClearSelection() {
  // No caret position can be 0,0, since MoveCaret keeps both coordinates at 1 or above.
  FSelStart = {0, 0};
  FSelEnd = {0, 0};
}

void TfrxSyntaxMemo::SetSelection(TPoint AStart, TPoint AEnd) {
  // The points are stored as given, neither ordered nor limited to the text, and the caret does
  // not move.
  FSelStart = AStart;
  FSelEnd = AEnd;
  Invalidate();
}

// FSelStart is where the selection began and FSelEnd its moving end, so a selection made upwards
// holds them in reverse. The copies are put in order and the members stay as they are.
void TfrxSyntaxMemo::OrderedSelection(TPoint& A, TPoint& B) const {
  A = FSelStart;
  B = FSelEnd;
  if (B.Y < A.Y || (B.Y == A.Y && B.X < A.X)) std::swap(A, B);
}

String TfrxSyntaxMemo::SelText() const {
  if (!HasSelection()) return String();
  TPoint a, b;
  OrderedSelection(a, b);
  // A selection of several lines that starts right of its first line's text begins with the next
  // line, so no empty line is copied in front.
  if (a.X > TrimmedLength(Line(a.Y - 1)) + 1 && a.Y < b.Y) a = {1, a.Y + 1};
  int endLen = TrimmedLength(Line(b.Y - 1));
  if (b.X > endLen + 1) b.X = endLen + 1;
  std::u32string out;
  for (int y = a.Y; y <= b.Y; ++y) {
    std::u32string l = Line(y - 1);
    int from = y == a.Y ? a.X : 1;
    int to = y == b.Y ? b.X : static_cast<int>(l.size()) + 1;  // exclusive
    if (from - 1 < static_cast<int>(l.size()) && to > from)
      out += l.substr(static_cast<size_t>(from - 1), static_cast<size_t>(std::min(to, static_cast<int>(l.size()) + 1) - from));
    if (y < b.Y) out += U"\r\n";
  }
  return Utf32ToUtf8(out);
}

TPoint TfrxSyntaxMemo::EndOfText() const {
  int last = LineCount();
  return {TrimmedLength(Line(last - 1)) + 1, last};
}

// --- edits ---

void TfrxSyntaxMemo::AddUndo() {
  // Called before an edit changes anything. The flag groups edits: typed characters leave it
  // false, so a run of typing shares the snapshot taken before its first character, while
  // navigation, a mouse click or a command key sets it again.
  if (!FUndoPending) return;
  char head[32];
  std::snprintf(head, sizeof head, "%5d%5d", FCaretPos.X, FCaretPos.Y);
  String text = FLines->Text();
  if (text.size() >= 2) text.resize(text.size() - 2);  // no break after the last line
  FUndoList.push_back(String(head) + text);
  if (static_cast<int>(FUndoList.size()) > UndoLimit) FUndoList.erase(FUndoList.begin());
  FUndoPending = false;
}

void TfrxSyntaxMemo::EditChanged() {
  FModified = true;
  // The handler sees the new text but still the old attributes. As the recolouring that follows
  // clears FResetOnChange, a handler that calls FlushLines here does not leave a reset armed.
  if (OnChange) OnChange(this);
  RehighlightAndRepaint();
}

// Replaces the text from From to To (To exclusive; both on existing lines) by Text and
// puts the caret after it.
void TfrxSyntaxMemo::InsertText(const std::u32string& Text, TPoint From, TPoint To) {
  std::u32string first = Line(From.Y - 1);
  // The caret may stand right of the text. The gap is filled with blanks, so text inserted at
  // column 5 of "ab" really starts at column 5.
  if (static_cast<int>(first.size()) < From.X - 1) first += Blanks(From.X - 1 - static_cast<int>(first.size()));
  std::u32string last = From.Y == To.Y ? first : Line(To.Y - 1);
  std::u32string head = first.substr(0, static_cast<size_t>(From.X - 1));
  std::u32string tail = To.X - 1 < static_cast<int>(last.size()) ? last.substr(static_cast<size_t>(To.X - 1)) : std::u32string();
  std::vector<std::u32string> parts = SplitLines(Text);
  int oldCaretLine = FCaretPos.Y;
  TPoint caret{static_cast<int>(parts.back().size()) + 1, From.Y + static_cast<int>(parts.size()) - 1};
  if (parts.size() == 1) caret.X += static_cast<int>(head.size());
  parts.front() = head + parts.front();
  parts.back() += tail;
  FChanging = true;
  FLines->BeginUpdate();
  // Runs from the bottom up, so the indexes of the lines still to be deleted stay valid.
  for (int y = To.Y; y > From.Y; --y) FLines->Delete(y - 1);
  FLines->SetStrings(From.Y - 1, Utf32ToUtf8(parts[0]));
  for (size_t i = 1; i < parts.size(); ++i) FLines->Insert(From.Y - 1 + static_cast<int>(i), Utf32ToUtf8(parts[i]));
  FLines->EndUpdate();
  FChanging = false;
  FLineMarks.assign(static_cast<size_t>(LineCount()), 0);
  int delta = caret.Y - oldCaretLine;
  if (delta != 0) ShiftBookmarks(oldCaretLine, delta);
  ClearSelection();
  // Set before EditChanged, so that its handler sees the new position; MoveCaret afterwards brings
  // it into view.
  FCaretPos = caret;
  EditChanged();
  MoveCaret(caret.X, caret.Y);
}

// The common way in for typing, pasting, Tab and deleting a selection. Without a selection it
// inserts at the caret, and an empty text deletes the selection.
void TfrxSyntaxMemo::ReplaceSelection(const String& Text) {
  AddUndo();
  TPoint a = FCaretPos, b = FCaretPos;
  if (HasSelection()) OrderedSelection(a, b);
  a.Y = std::max(1, std::min(a.Y, LineCount()));
  b.Y = std::max(1, std::min(b.Y, LineCount()));
  int endLen = TrimmedLength(Line(b.Y - 1));
  // An end beyond the text is pulled back to just behind it, but on a single line never in front
  // of the start. With the caret at column 10 of a four-character line both ends stay at 10, and
  // InsertText fills the gap.
  if (b.X > endLen + 1) b.X = std::max(endLen + 1, a.Y == b.Y ? a.X : 1);
  InsertText(Utf8ToUtf32(Text), a, b);
}

void TfrxSyntaxMemo::SplitLine() {
  AddUndo();
  int y = FCaretPos.Y;
  int x = FCaretPos.X;
  std::u32string l = Trimmed(Line(y - 1));
  std::u32string left = l.substr(0, std::min(l.size(), static_cast<size_t>(x - 1)));
  std::u32string right = x - 1 < static_cast<int>(l.size()) ? l.substr(static_cast<size_t>(x - 1)) : std::u32string();
  // The new line takes the indent of the text left of the caret, or the caret's column if only
  // blanks are there. Splitting "    foo bar" at column 9 gives indent 5, that is four blanks and
  // "bar".
  int fnb = FirstNonBlank(left);
  int indent = fnb > 0 ? fnb : x;
  // At column 1 the whole line moves down and takes its bookmark along; elsewhere the first part
  // stays with the bookmark and only the lines below move.
  ShiftBookmarks(x == 1 ? y - 1 : y, 1);
  FChanging = true;
  FLines->SetStrings(y - 1, Utf32ToUtf8(left));
  FLines->Insert(y, Utf32ToUtf8(Blanks(indent - 1) + right));
  FChanging = false;
  FLineMarks.assign(static_cast<size_t>(LineCount()), 0);
  ClearSelection();
  FCaretPos = {indent, y + 1};
  EditChanged();
  MoveCaret(indent, y + 1);
}

// Aligns with the text above: the nearest line above that reaches the caret's column decides, and
// the tab stop is where its next word begins. Under "foo  bar" with the caret at column 2 the stop
// is column 6, so four blanks are inserted. If no line above is long enough, no blanks are
// inserted.
void TfrxSyntaxMemo::DoTab() {
  int x = FCaretPos.X;
  int target = 0;
  for (int y = FCaretPos.Y - 1; y >= 1; --y) {
    std::u32string l = Trimmed(Line(y - 1));
    if (static_cast<int>(l.size()) < x) continue;
    size_t i = static_cast<size_t>(x - 1);
    if (IsBlank(l[i])) {
      while (i < l.size() && IsBlank(l[i])) ++i;
    } else {
      while (i < l.size() && !IsBlank(l[i])) ++i;
      while (i < l.size() && IsBlank(l[i])) ++i;
    }
    target = static_cast<int>(i) + 1;
    break;
  }
  ReplaceSelection(Utf32ToUtf8(Blanks(target > x ? target - x : 0)));
}

void TfrxSyntaxMemo::DoBackspace() {
  if (HasSelection()) {
    ReplaceSelection("");
    return;
  }
  int x = FCaretPos.X, y = FCaretPos.Y;
  std::u32string l = Line(y - 1);
  if (x == 1) {
    if (y == 1) return;
    AddUndo();
    // The joined line's own bookmark goes with its text.
    ShiftBookmarks(y - 1, -1);
    // Trailing blanks of the upper line are dropped, so the joined text follows its last visible
    // character directly.
    std::u32string prev = Trimmed(Line(y - 2));
    int join = static_cast<int>(prev.size()) + 1;
    FChanging = true;
    FLines->SetStrings(y - 2, Utf32ToUtf8(prev + l));
    FLines->Delete(y - 1);
    FChanging = false;
    FLineMarks.assign(static_cast<size_t>(LineCount()), 0);
    FCaretPos = {join, y - 1};
    EditChanged();
    MoveCaret(join, y - 1);
    return;
  }
  int fnb = FirstNonBlank(l);
  // In front of the first character, or on a blank line, the key removes a whole indent step.
  if (fnb == 0 || x == fnb) {
    // Back to the previous indent level.
    int target = 0;
    // The nearest line above that is indented less sets the step: with the caret at column 5 and
    // such a line starting at column 3, columns 3 and 4 are removed.
    for (int yy = y - 1; yy >= 1; --yy) {
      int f = FirstNonBlank(Line(yy - 1));
      if (f > 0 && f < x) {
        target = f;
        break;
      }
    }
    if (target == 0) target = y == 1 ? x - 1 : std::max(1, FirstNonBlank(Line(0)));
    if (target >= x) target = x - 1;
    AddUndo();
    std::u32string nl = l;
    if (static_cast<int>(nl.size()) > target - 1)
      nl.erase(static_cast<size_t>(target - 1), static_cast<size_t>(std::min(x - target, static_cast<int>(nl.size()) - (target - 1))));
    SetLine(y - 1, nl);
    FCaretPos = {target, y};
    EditChanged();
    MoveCaret(target, y);
    return;
  }
  AddUndo();
  // With the caret further right than just behind the text there is nothing to erase, and only the
  // caret moves.
  if (x - 1 <= static_cast<int>(l.size())) {
    l.erase(static_cast<size_t>(x - 2), 1);
    SetLine(y - 1, l);
    FCaretPos = {x - 1, y};
    EditChanged();
  }
  MoveCaret(x - 1, y);
}

void TfrxSyntaxMemo::DoDelete() {
  if (HasSelection()) {
    ReplaceSelection("");
    return;
  }
  AddUndo();
  int x = FCaretPos.X, y = FCaretPos.Y;
  std::u32string l = Line(y - 1);
  int len = TrimmedLength(l);
  // At or behind the end of the text the next line is drawn up to the caret: "ab" with the caret
  // at column 5, followed by "cd", becomes "ab  cd". On the last line nothing happens.
  if (x > len) {
    if (y >= LineCount()) return;
    std::u32string joined = Trimmed(l) + Blanks(x - 1 - len) + Trimmed(Line(y));
    ShiftBookmarks(y, -1);
    FChanging = true;
    FLines->SetStrings(y - 1, Utf32ToUtf8(joined));
    FLines->Delete(y);
    FChanging = false;
    FLineMarks.assign(static_cast<size_t>(LineCount()), 0);
  } else {
    l.erase(static_cast<size_t>(x - 1), 1);
    SetLine(y - 1, l);
  }
  EditChanged();
}

void TfrxSyntaxMemo::DeleteLine() {
  AddUndo();
  int y = FCaretPos.Y;
  FChanging = true;
  // The last line is emptied instead of deleted, so the text never drops to no lines at all.
  if (y >= LineCount()) FLines->SetStrings(y - 1, "");
  else FLines->Delete(y - 1);
  FChanging = false;
  FLineMarks.assign(static_cast<size_t>(LineCount()), 0);
  ShiftBookmarks(y, -1);
  ClearSelection();
  EditChanged();
  MoveCaret(1, y);
}

void TfrxSyntaxMemo::Indent(bool Unindent) {
  if (!HasSelection()) return;
  AddUndo();
  TPoint a, b;
  OrderedSelection(a, b);
  int last = FSelEnd.X == 1 ? b.Y - 1 : b.Y;
  if (FSelEnd.X == 1 && FSelEnd.Y < FSelStart.Y) last = b.Y;
  // All lines lose the same number of blanks, so their relative indentation survives. It is at
  // most 2 and no more than the least indented line can give: indents of 4 and 1 lose one blank
  // each. Blank lines neither limit this nor change.
  int remove = 2;
  if (Unindent)
    for (int y = a.Y; y <= last; ++y) {
      std::u32string l = Line(y - 1);
      int f = FirstNonBlank(l);
      if (f > 0) remove = std::min(remove, f - 1);
    }
  FChanging = true;
  for (int y = a.Y; y <= last; ++y) {
    std::u32string l = Line(y - 1);
    if (!Unindent) l = U"  " + l;
    else if (FirstNonBlank(l) > 0) l.erase(0, static_cast<size_t>(remove));
    FLines->SetStrings(y - 1, Utf32ToUtf8(l));
  }
  FChanging = false;
  EditChanged();
}

void TfrxSyntaxMemo::UndoEdit() {
  // The next edit after an undo takes a snapshot of its own instead of joining an earlier run of
  // typing.
  FUndoPending = true;
  if (FUndoList.empty()) return;
  String entry = FUndoList.back();
  FUndoList.pop_back();
  int x = 1, y = 1;
  if (entry.size() >= 10) {
    x = std::atoi(entry.substr(0, 5).c_str());
    y = std::atoi(entry.substr(5, 5).c_str());
  }
  FChanging = true;
  FLines->SetText(entry.size() >= 10 ? entry.substr(10) : String());
  // The snapshot of an empty text can restore to no lines, but the caret needs one.
  if (FLines->Count() == 0) FLines->Add("");
  FChanging = false;
  FLineMarks.assign(static_cast<size_t>(LineCount()), 0);
  ClearSelection();
  FCaretPos = {x, y};
  EditChanged();
  MoveCaret(x, y);
}

// --- clipboard and search ---

void TfrxSyntaxMemo::CopyToClipboard() {
  if (HasSelection()) Clipboard()->SetAsText(SelText());
}

void TfrxSyntaxMemo::CutToClipboard() {
  if (HasSelection()) {
    // Copied first, because the replacement clears the selection.
    CopyToClipboard();
    ReplaceSelection("");
  }
  Invalidate();
}

void TfrxSyntaxMemo::PasteFromClipboard() { ReplaceSelection(Clipboard()->AsText()); }

int TfrxSyntaxMemo::CaretOffset() const {
  int offset = 0;
  for (int i = 0; i < FCaretPos.Y - 1; ++i) offset += static_cast<int>(Line(i).size()) + 2;
  return offset + FCaretPos.X;
}

bool TfrxSyntaxMemo::FindText(const String& Text, bool MatchCase, int& Start) {
  // A script of a single line is searched like any other.
  if (Text.empty()) return false;
  if (Start <= 0) Start = 1;
  String whole = FLines->Text();
  std::u32string all = Utf8ToUtf32(whole);
  std::u32string what = Utf8ToUtf32(Text);
  if (!MatchCase) {
    all = Utf8ToUtf32(AnsiUpperCase(whole));
    what = Utf8ToUtf32(AnsiUpperCase(Text));
  }
  size_t at = all.find(what, static_cast<size_t>(Start - 1));
  if (at == std::u32string::npos) return false;
  // Start becomes the 1-based position after the match's first character: a match at index 4
  // returns 6, and the next search begins at index 5, so overlapping matches are found too.
  Start = static_cast<int>(at) + 2;
  // The match's line and column.
  int line = 1, col = 1;
  for (size_t i = 0; i < at; ++i) {
    if (all[i] == U'\n') {
      ++line;
      col = 1;
    } else if (all[i] != U'\r') {
      ++col;
    }
  }
  FSelStart = {col, line};
  FSelEnd = {col + static_cast<int>(what.size()), line};
  // The caret goes to the start of the match, not behind it.
  MoveCaret(col, line);
  Invalidate();
  return true;
}

// --- keyboard ---

void TfrxSyntaxMemo::WordLeft() {
  int x = FCaretPos.X, y = FCaretPos.Y;
  std::u32string l = Line(y - 1);
  int len = TrimmedLength(l);
  // From far right of the text the search starts at its last character, which also keeps the index
  // below inside the line.
  if (x > len + 1) x = std::max(1, len);
  // Word left stays on its line: at the line start it goes nowhere.
  while (x > 1 && !IsIdent(l[static_cast<size_t>(x - 2)])) --x;
  while (x > 1 && IsIdent(l[static_cast<size_t>(x - 2)])) --x;
  MoveCaret(x, y);
}

void TfrxSyntaxMemo::WordRight() {
  int x = FCaretPos.X, y = FCaretPos.Y;
  std::u32string l = Line(y - 1);
  // Behind the last character of a line the move goes on to the first word of the next one; on the
  // last line it stays.
  if (x > TrimmedLength(l)) {
    if (y >= LineCount()) return;
    ++y;
    l = Line(y - 1);
    x = 1;
    while (x <= static_cast<int>(l.size()) && !IsIdent(l[static_cast<size_t>(x - 1)])) ++x;
    MoveCaret(x, y);
    return;
  }
  while (x <= static_cast<int>(l.size()) && IsIdent(l[static_cast<size_t>(x - 1)])) ++x;
  while (x <= static_cast<int>(l.size()) && !IsIdent(l[static_cast<size_t>(x - 1)])) ++x;
  MoveCaret(x, y);
}

// Called after the caret has moved. A new selection begins at FPrevCaretPos, so the handlers must
// save the old position before they move; an existing selection keeps its start and only its end
// follows the caret.
void TfrxSyntaxMemo::ExtendOrClear(bool Extend) {
  if (Extend) {
    if (!HasSelection()) FSelStart = FPrevCaretPos;
    FSelEnd = FCaretPos;
  } else {
    ClearSelection();
  }
  Invalidate();
}

void TfrxSyntaxMemo::KeyDown(Word& Key, TShiftState Shift) {
  TfrxScrollWin::KeyDown(Key, Shift);
  // From here on the user is editing, so a reset still armed by FlushLines must not treat the next
  // change as a newly loaded text.
  FResetOnChange = false;
  FPrevCaretPos = FCaretPos;
  bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift), alt = Shift.Contains(ssAlt);
  int x = FCaretPos.X, y = FCaretPos.Y;
  bool navigation = true;
  switch (Key) {
    case VK_LEFT:
      if (ctrl) WordLeft();
      else MoveCaret(std::max(1, x - 1), y);
      break;
    case VK_RIGHT:
      if (ctrl) WordRight();
      else MoveCaret(std::min(FMaxLength, x + 1), y);
      break;
    case VK_UP: MoveCaret(x, std::max(1, y - 1)); break;
    case VK_DOWN: MoveCaret(x, std::min(LineCount(), y + 1)); break;
    case VK_HOME:
      if (ctrl) MoveCaret(1, 1);
      else MoveCaret(1, y);
      break;
    case VK_END:
      if (ctrl) {
        TPoint e = EndOfText();
        MoveCaret(e.X, e.Y);
      } else {
        MoveCaret(TrimmedLength(Line(y - 1)) + 1, y);
      }
      break;
    case VK_PRIOR:
      if (FOffsetY > FVisibleLines) {
        FOffsetY -= FVisibleLines - 1;
        MoveCaret(x, y - (FVisibleLines - 1));
      } else if (FOffsetY < 1) {
        MoveCaret(x, 1);
      } else {
        int by = FOffsetY;
        FOffsetY = 0;
        MoveCaret(x, y - by);
      }
      Invalidate();
      break;
    case VK_NEXT:
      if (FOffsetY + FVisibleLines < LineCount()) {
        FOffsetY += FVisibleLines - 1;
        MoveCaret(x, y + FVisibleLines - 1);
      } else {
        FOffsetY = std::max(0, LineCount() - 1);
        MoveCaret(x, LineCount());
      }
      Invalidate();
      break;
    default: navigation = false;
  }
  if (navigation) {
    // Moving the caret ends a run of typing, so the next edit can be undone separately.
    FUndoPending = true;
    ExtendOrClear(shift);
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_BACK:
      DoBackspace();
      // Set after the deletion: a backspace right after typed characters still belongs to their
      // undo step, while the edit that follows it starts a new one.
      FUndoPending = true;
      Key = 0;
      break;
    case VK_DELETE:
      if (shift) CutToClipboard();
      else DoDelete();
      FUndoPending = true;
      Key = 0;
      break;
    case VK_INSERT:
      if (ctrl) CopyToClipboard();
      else if (shift) PasteFromClipboard();
      FUndoPending = true;
      Key = 0;
      break;
    case VK_RETURN:
      if (!ctrl && !shift && !alt) {
        SplitLine();
        FUndoPending = true;
        Key = 0;
      }
      break;
    case VK_TAB:
      if (!ctrl && !alt) {
        DoTab();
        FUndoPending = true;
        Key = 0;
      }
      break;
    default:
      if (ctrl && Key == 'A') {
        // Selects everything without moving the caret, so the view does not scroll.
        FSelStart = {1, 1};
        FSelEnd = EndOfText();
        Invalidate();
        Key = 0;
      } else if (ctrl && Key == 'Y') {
        // Set before the call as well, so that the deletion gets its own snapshot even in the
        // middle of typing.
        FUndoPending = true;
        DeleteLine();
        FUndoPending = true;
        Key = 0;
      } else if (ctrl && Key >= '0' && Key <= '9') {
        int n = Key - '0';
        if (shift) {
          int here = BookmarkOf(y - 1);
          // With Shift a digit sets its bookmark only on a line that has none, taking it from any
          // line it was on; the same digit again removes it, and another digit does nothing.
          if (here == -1) SetBookmark(y - 1, n);
          else if (here == n) ClearBookmark(n);
        } else {
          GotoBookmark(n);
        }
        Key = 0;
      }
  }
}

void TfrxSyntaxMemo::KeyPress(char32_t& Key) {
  TfrxScrollWin::KeyPress(Key);
  FResetOnChange = false;
  // The control codes of Ctrl+C, I, U, V, X and Z. Backspace and Enter arrive here as codes below
  // 32 and are ignored, since KeyDown handles them.
  switch (Key) {
    case 3: CopyToClipboard(); break;
    case 9: Indent(false); break;
    case 21: Indent(true); break;
    case 22: PasteFromClipboard(); break;
    case 24: CutToClipboard(); break;
    case 26: UndoEdit(); break;
    default:
      if (Key >= 32 && Key != 127) {
        std::u32string s(1, Key);
        ReplaceSelection(Utf32ToUtf8(s));
        // Keeps the snapshot of the first typed character in use for the ones that follow.
        FUndoPending = false;
      }
  }
  Key = 0;
}

// --- mouse ---

void TfrxSyntaxMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TfrxScrollWin::MouseDown(Button, Shift, X, Y);
  // The button press that comes with a double click would clear the word that DblClick has just
  // selected, so it is skipped once.
  if (FDoubleClicked) {
    FDoubleClicked = false;
    return;
  }
  // The reverse of the caret's pixel position: x = 46 with a gutter of 30 and a cell width of 8
  // gives column 3 when nothing is scrolled.
  int col = (X - FGutterWidth) / FCharWidth + FOffsetX + 1;
  int line = Y / FCharHeight + FOffsetY + 1;
  FPrevCaretPos = FCaretPos;
  MoveCaret(col, line);
  // Taken after the move, so that a drag starts its selection at the clicked position as limited
  // to the text.
  FPrevCaretPos = FCaretPos;
  FUndoPending = true;
  if (CanFocus()) SetFocus();
  ClearSelection();
  FMouseSelecting = true;
  Invalidate();
}

void TfrxSyntaxMemo::MouseMove(TShiftState Shift, int X, int Y) {
  TfrxScrollWin::MouseMove(Shift, X, Y);
  // The button state is checked besides the flag, so a release the control did not see cannot
  // leave the selection following the mouse.
  if (!FMouseSelecting || !(Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle))) return;
  int col = (X - FGutterWidth) / FCharWidth + FOffsetX + 1;
  int line = Y / FCharHeight + FOffsetY + 1;
  MoveCaret(col, line);
  ExtendOrClear(true);
}

void TfrxSyntaxMemo::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TfrxScrollWin::MouseUp(Button, Shift, X, Y);
  FMouseSelecting = false;
}

void TfrxSyntaxMemo::DblClick() {
  TfrxScrollWin::DblClick();
  std::u32string l = Line(FCaretPos.Y - 1);
  int x = FCaretPos.X;
  // A double click outside a word changes nothing and leaves the next button press to work as
  // usual.
  if (x - 1 >= static_cast<int>(l.size()) || !IsIdent(l[static_cast<size_t>(x - 1)])) return;
  int from = x, to = x;
  while (from > 1 && IsIdent(l[static_cast<size_t>(from - 2)])) --from;
  while (to <= static_cast<int>(l.size()) && IsIdent(l[static_cast<size_t>(to - 1)])) ++to;
  FSelStart = {from, FCaretPos.Y};
  // The end is exclusive: to already stands behind the word's last character.
  FSelEnd = {to, FCaretPos.Y};
  FDoubleClicked = true;
  FMouseSelecting = false;
  Invalidate();
}

bool TfrxSyntaxMemo::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  (void)Shift;
  (void)MousePos;
  // One line per wheel message, whatever the size of the delta. The caret stays where it is.
  SetVScrollPos(VScrollPos() + (WheelDelta > 0 ? -1 : 1));
  return true;
}
