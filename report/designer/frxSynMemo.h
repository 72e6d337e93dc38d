// The code editor of the designer's code page and of the script and SQL dialogs: a text
// drawn on a fixed character grid, coloured by the script engine's tokenizer, with a
// gutter of bookmarks and debugger marks, an undo list of whole-text snapshots and a
// one-line message bar.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "report/preview/frxCtrls.h"

class TStringList;
class TStrings;
class TfsParser;

class TfrxSyntaxMemo : public TfrxScrollWin {
  TRAVEL_CLASS(TfrxSyntaxMemo, TfrxScrollWin)
public:
  explicit TfrxSyntaxMemo(TComponent* AOwner = nullptr);
  ~TfrxSyntaxMemo() override;

  // "SQL", or one of the script languages: its keywords, comments, quotes and number
  // prefix colour the text. Any other name keeps no keywords.
  void SelectLanguage(const String& Name);
  const String& Syntax() const { return FSyntax; }
  // The text with trailing blanks cut from every line; the next change of Lines from
  // outside resets the editor.
  TStrings* FlushLines();
  // Replaces the text and resets the editor (caret at the start, no undo).
  void AssignLines(TStrings* List);
  // The text; never empty. Changes made here after FlushLines or AssignLines reset the
  // editor.
  TStringList* Lines() const { return FLines.get(); }
  // The line the debugger stopped on (1-based, -1 none) and the line it runs to (0 none).
  void MarkStopLine(int Line);
  void MarkErrorLine(int Line);
  int StopLine() const { return FStopLine; }
  int RunToLine() const { return FRunToLine; }
  void SetRunToLine(int Line) { FRunToLine = Line; }
  // The executable-line dot of a 1-based line.
  void ToggleLineMark(int Line, bool On);
  bool LineMarked(int Line) const;
  void SetMessageBar(const String& Text);
  const String& Message() const { return FMessage; }

  // Column and line, both 1-based.
  void MoveCaret(int Column, int Line);
  TPoint CaretPosition() const { return FCaretPos; }
  // The caret's 1-based character position in the whole text (line breaks count two).
  int CaretOffset() const;
  TPoint SelStart() const { return FSelStart; }
  TPoint SelEnd() const { return FSelEnd; }
  void SetSelection(TPoint AStart, TPoint AEnd);
  String SelText() const;

  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void UndoEdit();
  // Replaces the selection (or inserts at the caret) with the text.
  void ReplaceSelection(const String& Text);
  // Searches from Start (a character position, 0 as 1); selects a match and sets Start one
  // character after its beginning.
  bool FindText(const String& Text, bool MatchCase, int& Start);

  void SetGutter(bool Shown);
  bool ShowGutter() const { return FShowGutter; }
  int GutterWidth() const { return FGutterWidth; }
  // Bookmarks 0..9 on 0-based line indexes.
  void SetBookmark(int LineIndex, int N);
  void ClearBookmark(int N);
  int BookmarkOf(int LineIndex) const;
  int Bookmark(int N) const { return N >= 0 && N < 10 ? FBookmarks[N] : -1; }
  void GotoBookmark(int N);
  void ShiftBookmarks(int FromLineIndex, int Delta);

  void Rehighlight();
  void RehighlightAndRepaint();
  // One attribute per character of each line: 1 text, 3 comment or blank, 4 keyword,
  // 5 number, 6 string.
  const std::vector<String>& AttrLines() const { return FAttrLines; }

  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  int OffsetX() const { return FOffsetX; }
  int OffsetY() const { return FOffsetY; }
  int VisibleLines() const { return FVisibleLines; }
  int VisibleColumns() const { return FVisibleColumns; }
  int CharWidth() const { return FCharWidth; }
  int CharHeight() const { return FCharHeight; }
  int MaxLength() const { return FMaxLength; }
  int UndoCount() const { return static_cast<int>(FUndoList.size()); }
  bool FixedFont() const { return FFixedFont; }

  TFont* TextAttr() const { return FTextAttr.get(); }
  TFont* CommentAttr() const { return FCommentAttr.get(); }
  TFont* KeywordAttr() const { return FKeywordAttr.get(); }
  TFont* StringAttr() const { return FStringAttr.get(); }
  TFont* NumberAttr() const { return FNumberAttr.get(); }
  TColor SelectionColor = 0;
  TColor SelectionTextColor = 0;

  TNotifyEvent OnChange;
  TNotifyEvent OnChangePos;

  void Dispatch(TMessage& Message) override;

protected:
  void Paint() override;
  void Resize() override;
  void DblClick() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  // The scroll positions are the columns and lines scrolled off.
  void HScrolled(int Position) override;
  void VScrolled(int Position) override;

private:
  std::u32string Line(int Index) const;
  void SetLine(int Index, const std::u32string& Value);
  int LineCount() const;
  bool HasSelection() const { return FSelStart.X != 0; }
  bool IsSelected(int Column, int Line) const;
  void ClearSelection();
  void OrderedSelection(TPoint& A, TPoint& B) const;
  void AddUndo();
  void EditChanged();
  void UpdateCaret();
  void UpdateScrollBars();
  void FontChanged();
  void LinesChanged();
  void InsertText(const std::u32string& Text, TPoint From, TPoint To);
  void SplitLine();
  void DoTab();
  void DoBackspace();
  void DoDelete();
  void DeleteLine();
  void Indent(bool Unindent);
  void WordLeft();
  void WordRight();
  void ExtendOrClear(bool Extend);
  TPoint EndOfText() const;

  int FStopLine = -1;
  bool FResetOnChange = false;
  std::array<int, 10> FBookmarks;
  int FCharHeight = 16;
  int FCharWidth = 8;
  std::unique_ptr<TFont> FCommentAttr;
  bool FDoubleClicked = false;
  bool FMouseSelecting = false;
  int FGutterWidth = 30;
  bool FFixedFont = true;
  std::unique_ptr<TFont> FKeywordAttr;
  int FMaxLength = 1024;
  String FMessage;
  bool FModified = false;
  bool FUndoPending = true;
  std::unique_ptr<TFont> FStringAttr;
  int FOffsetX = 0;
  int FOffsetY = 0;
  std::unique_ptr<TfsParser> FParser;
  TPoint FCaretPos{1, 1};
  std::unique_ptr<TFont> FNumberAttr;
  TPoint FSelEnd{0, 0};
  TPoint FSelStart{0, 0};
  bool FShowGutter = true;
  std::vector<String> FAttrLines;
  String FSyntax;
  TPoint FPrevCaretPos{1, 1};
  std::unique_ptr<TStringList> FLines;
  std::vector<char> FLineMarks;
  std::unique_ptr<TFont> FTextAttr;
  std::vector<String> FUndoList;
  bool FHighlightBusy = false;
  int FVisibleColumns = 0;
  int FVisibleLines = 0;
  int FRunToLine = 0;
  bool FChanging = false;  // the editor changes Lines itself
};
