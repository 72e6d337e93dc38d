// The standard controls the forms are built from: labels, group boxes, push buttons, check
// boxes and radio buttons, drawn in the classic desktop look.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Controls.h"

enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// Scroll bars: the orientation, what a scroll did (the same numbers as the SB_ codes of
// WM_HSCROLL / WM_VSCROLL), and the line and page steps (1..32767).
enum TScrollBarKind : int { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;
using TScrollBarInc = std::int16_t;

// True when Caption marks Key as its accelerator ("&N" for N or n; "&&" is a plain "&").
bool IsAccel(char32_t Key, const String& Caption);
// Text laid out in Font within R by the DrawText Format: the rectangle it takes.
TRect CalcTextRect(const TFont* Font, const String& Text, TRect R, UINT Format);

// Text on its parent's window; with a FocusControl its accelerator focuses that control.
class TCustomLabel : public TGraphicControl {
  TRAVEL_CLASS(TCustomLabel, TGraphicControl)
public:
  explicit TCustomLabel(TComponent* AOwner = nullptr);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool Transparent() const { return !ControlStyle().Contains(csOpaque); }
  void SetTransparent(bool Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);

  void Dispatch(TMessage& Message) override;

protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Resizes to the text when AutoSize is on, keeping the side the text is aligned to.
  void AdjustBounds();
  UINT TextFormat() const;

private:
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FAutoSize = true;
  bool FShowAccelChar = true;
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
  TRAVEL_CLASS(TLabel, TCustomLabel)
public:
  using TCustomLabel::TCustomLabel;
};

// An etched frame with a caption that holds other controls.
class TCustomGroupBox : public TCustomControl {
  TRAVEL_CLASS(TCustomGroupBox, TCustomControl)
public:
  explicit TCustomGroupBox(TComponent* AOwner = nullptr);
  void Dispatch(TMessage& Message) override;

protected:
  void AdjustClientRect(TRect& R) const override;
  void Paint() override;
};

class TGroupBox : public TCustomGroupBox {
  TRAVEL_CLASS(TGroupBox, TCustomGroupBox)
public:
  using TCustomGroupBox::TCustomGroupBox;
};

// What push buttons, check boxes and radio buttons share: the focus on a mouse press, the
// pushed look while the left button (or Space) is held over the control, and the action
// when it is let go there.
class TButtonControl : public TCustomControl {
  TRAVEL_CLASS(TButtonControl, TCustomControl)
public:
  explicit TButtonControl(TComponent* AOwner = nullptr);
  void Dispatch(TMessage& Message) override;
  // Drawn pushed in: the mouse or Space holds it.
  bool Pressed() const { return FPressed; }

protected:
  // The user pressed and released the control.
  virtual void Activate() = 0;
  void SetPressed(bool Value);
  // The caption with the accelerator underlined, greyed when disabled.
  void DrawCaption(TRect R, UINT Format);
  // A check or radio box (DrawFrameControl state) beside the caption, the focus rectangle
  // around the caption.
  void PaintCheck(TAlignment Alignment, UINT BoxState);

private:
  bool FPressed = false;
  bool FMouseDown = false;
  bool FSpaceDown = false;
};

class TButton : public TButtonControl {
  TRAVEL_CLASS(TButton, TButtonControl)
public:
  explicit TButton(TComponent* AOwner = nullptr);

  // Enter presses the default button unless another button has the focus; Esc presses
  // the cancel button.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  // Set as the form's ModalResult on a click.
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int Value) { FModalResult = Value; }
  // The button Enter presses now: the focused one, or the default one when the focus is
  // on something other than a button.
  bool IsActive() const;
  // A caption too wide for the face breaks between words onto further lines, the block
  // centred on the face; without it the caption stays on one line.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

  void Click() override;
  void Dispatch(TMessage& Message) override;

protected:
  void Activate() override { Click(); }
  void Paint() override;
  // The frame and face in the button's state (pushed, default); returns the face.
  TRect PaintFace();
  // The focus rectangle inside the face while the button has the focus.
  void PaintFocus(TRect R);

private:
  bool FDefault = false;
  bool FCancel = false;
  bool FWordWrap = false;
  int FModalResult = 0;
};

class TCustomCheckBox : public TButtonControl {
  TRAVEL_CLASS(TCustomCheckBox, TButtonControl)
public:
  explicit TCustomCheckBox(TComponent* AOwner = nullptr);

  // taRightJustify: the box on the left, the caption on its right.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  TCheckBoxState State() const { return FState; }
  // A change of state fires OnClick, whether the user or the program made it.
  void SetState(TCheckBoxState Value);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  // Unchecked, checked, greyed (with AllowGrayed), unchecked again.
  virtual void Toggle();

  void Dispatch(TMessage& Message) override;

protected:
  void Activate() override { Toggle(); }
  void Paint() override;

private:
  TAlignment FAlignment = taRightJustify;
  bool FAllowGrayed = false;
  TCheckBoxState FState = cbUnchecked;
};

class TCheckBox : public TCustomCheckBox {
  TRAVEL_CLASS(TCheckBox, TCustomCheckBox)
public:
  using TCustomCheckBox::TCustomCheckBox;
};

// One of a group: the radio buttons with the same parent; checking one unchecks the others.
class TRadioButton : public TButtonControl {
  TRAVEL_CLASS(TRadioButton, TButtonControl)
public:
  explicit TRadioButton(TComponent* AOwner = nullptr);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool Checked() const { return FChecked; }
  // Checking fires OnClick and unchecks the siblings.
  void SetChecked(bool Value);

  void Dispatch(TMessage& Message) override;

protected:
  void Activate() override { SetChecked(true); }
  void Paint() override;

private:
  TAlignment FAlignment = taRightJustify;
  bool FChecked = false;
};

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
// Edit window styles: the text's alignment (a descendant sets it in CreateParams).
enum : DWORD { ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2 };

// A single line of text the user types in: caret, selection with the mouse and Shift with
// the arrows, the clipboard, one step of undo. Positions and lengths count characters.
class TCustomEdit : public TWinControl {
  TRAVEL_CLASS(TCustomEdit, TWinControl)
public:
  explicit TCustomEdit(TComponent* AOwner = nullptr);
  ~TCustomEdit() override;

  // The most characters the user may type or paste (0: no limit).
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value) { FMaxLength = std::max(0, Value); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Shown in place of every character (0: the text shows).
  char32_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char32_t Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  // The whole text is selected when the focus arrives from the keyboard.
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  // The selection shows only while the edit has the focus.
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  // bsSingle: the sunken frame; bsNone: the text alone (an edit inside another control).
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // The user changed the text since it was last set.
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  int SelStart() const { return std::min(FAnchor, FCaret); }
  void SetSelStart(int Value) { SetSel(Value, Value); }
  int SelLength() const { return std::abs(FCaret - FAnchor); }
  void SetSelLength(int Value) { SetSel(SelStart(), SelStart() + Value); }
  String SelText() const;
  // Replaces the selection as if typed (MaxLength aside).
  void SetSelText(const String& Value);
  void SelectAll() { SetSel(0, -1); }
  void ClearSelection();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  bool CanUndo() const { return FCanUndo; }
  void Undo();
  void ClearUndo() { FCanUndo = false; }
  void Clear() { SetText(""); }
  // The caret, in characters from the start.
  int CaretPos() const { return FCaret; }

  TNotifyEvent OnChange;

  void Dispatch(TMessage& Message) override;

protected:
  // A line as shown: its first character and length (without the line break).
  struct TEditLine {
    int Start = 0;
    int Len = 0;
  };

  virtual void Change();
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void PaintWindow(const PAINTSTRUCT& PS) override;
  // Selects from Start to End (-1: the end of the text); the caret goes to End.
  void SetSel(int Start, int End);

  // The lines' alignment: the ES_ style of the window (left while it has none).
  virtual TAlignment TextAlignment() const;
  // The memo's side of the editing core: several lines (broken at CR LF, LF or CR),
  // wrapped at the right edge or scrolled sideways, Enter and Tab typed as text.
  virtual bool MultiLine() const { return false; }
  virtual bool WrapsLines() const { return false; }
  virtual bool WantsReturns() const { return false; }
  virtual bool WantsTabs() const { return false; }
  // The edit draws its frame inside its client area; a memo's frame is its window's client
  // edge instead.
  virtual bool DrawsOwnFrame() const { return !MultiLine(); }
  // The view moved (lines or columns scrolled, or the line count changed).
  virtual void ViewChanged() {}
  // The lines as shown; a single-line edit has one.
  const std::vector<TEditLine>& DisplayLines();
  // The display line that holds a character position.
  int LineOfPos(int Pos);
  int LineHeight() const;
  // Whole lines that fit in the text area (at least one).
  int VisibleLines();
  // Scrolls the view: to a first line and a sideways offset in pixels (both clamped).
  void ScrollView(int TopLine, int Offset);
  int TopLine() const { return FTopLine; }
  int HorzOffset() const { return FScroll; }
  // The widest display line in pixels.
  int ContentWidth();
  // Where the lines, the caret and the selection lie; a descendant may shift it.
  virtual TRect TextRect() const;
  // The text's line layout is out of date (size, font or wrapping changed).
  void InvalidateLayout() { FLinesValid = false; }
  // Scrolls the caret into view and puts it in place.
  void UpdateCaret();

  // Puts Value in place of the selection; records undo and reports the change.
  void ReplaceSel(std::u32string Value, bool ByUser);
  // The user's change to the text: one step of undo kept, modified, reported. Refused
  // (false, the text stays) when EditCanModify says no.
  bool SetUserText(const String& Value, int Anchor, int Caret);
  // Asked before every change the user makes to the text (typing, Delete, Backspace, paste,
  // cut, clear, undo): false refuses it. An edit over a record's field starts the record's
  // edit here, at the first change rather than when it opens.
  virtual bool EditCanModify() { return true; }
  // The text now being set is an edit of the text (typed, pasted, replaced), not a new text.
  bool EditingText() const { return FChanging; }
  std::u32string Chars() const;

private:
  String Displayed() const;
  void MoveCaret(int Pos, bool Extend);
  // The character boundary nearest to a client point.
  int PosAt(TPoint P);
  // The client point of the boundary before character Pos (the caret's top).
  TPoint PosPoint(int Pos);
  int TextX(int Pos);
  // Width of Len shown characters from From.
  int RunWidth(int From, int Len);
  int LineX(const TEditLine& Line, int Pos);
  void PlaceCaret();
  void LayoutLines();
  // A scroll-bar code (WM_VSCROLL / WM_HSCROLL, EM_SCROLL): lines scrolled.
  int ScrollByCode(bool Vertical, int Code);

  int FMaxLength = 0;
  TBorderStyle FBorderStyle = bsSingle;
  bool FReadOnly = false;
  char32_t FPasswordChar = 0;
  TEditCharCase FCharCase = ecNormal;
  bool FAutoSelect = true;
  bool FHideSelection = true;
  bool FModified = false;
  int FAnchor = 0;
  int FCaret = 0;
  int FScroll = 0;  // pixels of text scrolled out on the left
  int FLeftMargin = 1, FRightMargin = 1;  // between the edge and the text
  bool FSelecting = false;
  bool FChanging = false;
  bool FCanUndo = false;
  String FUndoText;
  int FUndoAnchor = 0, FUndoCaret = 0;
  int FTopLine = 0;  // the first display line shown
  std::vector<TEditLine> FLines;
  bool FLinesValid = false;
  String FLaidText;  // the text FLines was laid out for
  int FLaidWidth = -1;
};

class TEdit : public TCustomEdit {
  TRAVEL_CLASS(TEdit, TCustomEdit)
public:
  using TCustomEdit::TCustomEdit;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomMemo;

// A memo's Lines: the text's lines (between line breaks, not the wrapped display lines);
// a trailing line break does not make an empty last line. Changing a line edits the text
// in place, as typing would, without touching the rest.
class TMemoStrings : public TStrings {
  TRAVEL_CLASS(TMemoStrings, TStrings)
public:
  explicit TMemoStrings(TCustomMemo* AMemo) : FMemo(AMemo) {}
  void Clear() override;
  void Delete(int Index) override;
  void Insert(int Index, const String& S) override;
  String Text() override;
  void SetText(const String& Value) override;

protected:
  String Get(int Index) override;
  int GetCount() override;
  void Put(int Index, const String& S) override;

private:
  // Where each line starts, and the text's length, in characters.
  std::vector<int> LineStarts(int& Length);

  TCustomMemo* FMemo;
};

// Several lines of text on the editing core of TCustomEdit.
class TCustomMemo : public TCustomEdit {
  TRAVEL_CLASS(TCustomMemo, TCustomEdit)
public:
  explicit TCustomMemo(TComponent* AOwner = nullptr);
  ~TCustomMemo() override;

  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  // Lines wrap at the right edge unless a horizontal scroll bar is asked for.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Enter types a line break (else it goes to the form: the default button).
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  // Tab types a tab character (else it moves the focus).
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // The caret as line (Y) and character in that line (X), both from 0.
  TPoint CaretPosition();
  void SetCaretPosition(TPoint Value);

  void Dispatch(TMessage& Message) override;

protected:
  friend class TMemoStrings;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  bool MultiLine() const override { return true; }
  bool WrapsLines() const override { return FWordWrap && FScrollBars != ssHorizontal && FScrollBars != ssBoth; }
  bool WantsReturns() const override { return FWantReturns; }
  bool WantsTabs() const override { return FWantTabs; }
  TAlignment TextAlignment() const override { return FAlignment; }
  void ViewChanged() override;

private:
  // Lines edit the text as the platform's lines do: the selection is replaced through
  // EM_REPLACESEL, which a descendant sees as a message.
  void ReplaceLines(const String& S) { Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(S.c_str())); }
  std::unique_ptr<TMemoStrings> FLines;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
  TAlignment FAlignment = taLeftJustify;
  bool FUpdatingBars = false;
};

class TMemo : public TCustomMemo {
  TRAVEL_CLASS(TMemo, TCustomMemo)
public:
  using TCustomMemo::TCustomMemo;
};

// Owner drawing of list and combo boxes: the window asks its owner to draw (CN_DRAWITEM)
// or measure (CN_MEASUREITEM) an item, with a pointer to one of these in lParam.
enum : UINT { ODT_LISTBOX = 2, ODT_COMBOBOX = 3 };
enum : UINT { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : UINT {
  ODS_SELECTED = 0x1, ODS_GRAYED = 0x2, ODS_DISABLED = 0x4, ODS_CHECKED = 0x8, ODS_FOCUS = 0x10,
  ODS_DEFAULT = 0x20, ODS_COMBOBOXEDIT = 0x1000,
};
struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  int itemID = -1;  // -1: no item (an empty list with the focus)
  UINT itemAction = ODA_DRAWENTIRE;
  UINT itemState = 0;
  HWND hwndItem = 0;
  HDC hDC = nullptr;
  TRect rcItem;
  std::uintptr_t itemData = 0;
};
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  int itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  std::uintptr_t itemData = 0;
};
constexpr LRESULT LB_ERR = -1;

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;
// Virtual lists ask for an item's text and object, and search with OnDataFind.
using TLBGetDataEvent = std::function<void(TWinControl* Control, int Index, String& Data)>;
using TLBGetDataObjectEvent = std::function<void(TWinControl* Control, int Index, TObject*& DataObject)>;
using TLBFindDataEvent = std::function<int(TWinControl* Control, const String& FindString)>;

class TCustomListBox;

// A list box's Items: the texts with their objects, kept in the list box.
class TListBoxStrings : public TStrings {
  TRAVEL_CLASS(TListBoxStrings, TStrings)
public:
  explicit TListBoxStrings(TCustomListBox* AListBox) : FListBox(AListBox) {}
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  void Clear() override;
  void Delete(int Index) override;
  void Insert(int Index, const String& S) override;
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  void Exchange(int Index1, int Index2) override;
  // Raises EStringListError "Operation not allowed on sorted list" on a sorted list.
  void Move(int CurIndex, int NewIndex) override;
  int IndexOf(const String& S) override;

protected:
  String Get(int Index) override;
  int GetCount() override;
  TObject* GetObject(int Index) override;
  void Put(int Index, const String& S) override;
  void PutObject(int Index, TObject* AObject) override;

private:
  TCustomListBox* FListBox;
};

// A list of texts to pick from: one item, or several with MultiSelect (with ExtendedSelect
// Shift and Ctrl extend and add, else each click toggles). Owner-drawn styles draw through
// OnDrawItem; virtual styles hold only a Count and ask OnData for the texts.
class TCustomListBox : public TWinControl {
  TRAVEL_CLASS(TCustomListBox, TWinControl)
public:
  explicit TCustomListBox(TComponent* AOwner = nullptr);
  ~TCustomListBox() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  // The items of a virtual list (other styles: the number of Items).
  int Count() const;
  void SetCount(int Value);
  // The fixed height of owner-drawn items; standard lists follow the font.
  int ItemHeight() const;
  void SetItemHeight(int Value);
  // The selected item (-1: none); with MultiSelect the item with the focus rectangle.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value) { FExtendedSelect = Value; }
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  int SelCount() const;
  void ClearSelection();
  void SelectAll();
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  // Typing letters selects the first item that starts with them (within half a second).
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  // The width of the scrollable area in pixels: a horizontal bar shows when wider than the list.
  int ScrollWidth() const { return FScrollWidth; }
  void SetScrollWidth(int Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  // Columns in view (0: one column that scrolls up and down); items run down each column
  // and the list scrolls sideways a column at a time.
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  // Tab characters in the items advance to stops every TabWidth dialog units (a quarter
  // of the font's average character width each); 0: tabs show as a space.
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value);
  // The list's height is cut to show whole items only (not for variable item heights, nor
  // when aligned to fill its parent's height).
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  TCanvas* Canvas() const { return FCanvas.get(); }
  // The item at a client point; with Existing -1 outside the items, else Count below them.
  int ItemAtPos(TPoint Pos, bool Existing);
  TRect ItemRect(int Index);
  void Clear();

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;
  TLBGetDataEvent OnData;
  TLBGetDataObjectEvent OnDataObject;
  TLBFindDataEvent OnDataFind;

  void Dispatch(TMessage& Message) override;

protected:
  friend class TListBoxStrings;
  struct TLBItem {
    String Text;
    TObject* Object = nullptr;
    bool Selected = false;
    int Height = 0;     // owner-drawn variable items
    int State = 0;      // check list boxes: the check state
    bool Enabled = true;
  };

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int& Height);
  // Variable heights: every item measured again (what decides its height has changed).
  void MeasureItems();
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  // The drag that the press began is over, the release went to the drag: the selection no
  // longer follows the mouse.
  void DragCanceled() override { FTracking = false; }
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void PaintWindow(const PAINTSTRUCT& PS) override;
  // The item's text (OnData for virtual styles).
  String ItemText(int Index);
  bool IsVirtual() const { return FStyle == lbVirtual || FStyle == lbVirtualOwnerDraw; }
  bool IsOwnerDraw() const { return FStyle != lbStandard && FStyle != lbVirtual; }
  // The user changed the selection: the owner hears LBN_SELCHANGE (the list's OnClick).
  void SelChange();
  // Moves the focus to Index as the keyboard does: selects it, extends with Shift.
  void FocusItem(int Index, TShiftState Shift, bool FromMouse);
  // Where the item's text starts (check list boxes leave room for the box).
  virtual int TextIndent() const { return 2; }
  // The window's scroll bars follow the rows and the scroll position; a list that shows
  // them elsewhere (a scroll bar control of its own) puts them there instead.
  virtual void UpdateScrollBars();
  TLBItem& Item(int Index) { return FData[static_cast<std::size_t>(Index)]; }
  const TLBItem& Item(int Index) const { return FData[static_cast<std::size_t>(Index)]; }

private:
  int InsertItem(int Index, const String& S, TObject* AObject);
  void DeleteItem(int Index);
  int SortedIndex(const String& S);
  int HeightOf(int Index);
  int VisibleCount();
  int RowsPerColumn() const;
  int ColumnWidth() const;
  void ScrollCode(bool Vertical, int Code);
  int FindPrefix(const String& Prefix, int After, bool Exact);

  std::unique_ptr<TListBoxStrings> FItems;
  std::vector<TLBItem> FData;
  std::unique_ptr<TCanvas> FCanvas;
  TListBoxStyle FStyle = lbStandard;
  TFormBorderStyle FBorderStyle = bsSingle;
  int FItemHeight = 16;
  int FItemIndex = -1;
  int FAnchor = -1;
  int FTopIndex = 0;
  int FScrollWidth = 0;
  int FHorzPos = 0;
  int FColumns = 0;
  int FTabWidth = 0;
  bool FIntegralHeight = false;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  bool FSorted = false;
  bool FAutoComplete = true;
  bool FTracking = false;  // the left button is down on the list
  // The list was told it has the focus (and not told since that it lost it): it draws its
  // current row as focused, also when the keyboard focus is elsewhere.
  bool FFocusMessaged = false;
  String FFilter;          // letters typed for AutoComplete
  DWORD FLastTime = 0;
};

class TListBox : public TCustomListBox {
  TRAVEL_CLASS(TListBox, TCustomListBox)
public:
  using TCustomListBox::TCustomListBox;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox;

// The edit part of a combo box: the edit core without a frame of its own.
class TComboBoxEdit : public TCustomEdit {
  TRAVEL_CLASS(TComboBoxEdit, TCustomEdit)
public:
  explicit TComboBoxEdit(TCustomComboBox* ACombo);
  void Dispatch(TMessage& Message) override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void Change() override;

private:
  TCustomComboBox* FCombo;
};

// The drop-down list of a combo box: a list in a popup window that never takes the focus;
// the combo box keeps the keyboard and steers it.
class TComboListBox : public TCustomListBox {
  TRAVEL_CLASS(TComboListBox, TCustomListBox)
public:
  explicit TComboListBox(TCustomComboBox* ACombo);
  void Dispatch(TMessage& Message) override;
  // Shows the list at R (screen coordinates) in front of everything, without activation.
  void ShowAt(TRect R);
  void HideList();

protected:
  void CreateParams(TCreateParams& Params) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(int Index, int& Height) override;

private:
  TCustomComboBox* FCombo;
};

// A text with a list to pick it from: csDropDown types or picks, csDropDownList only picks,
// csSimple types or picks from a list that stays shown under the edit part (the height
// takes both); the owner-drawn styles draw the items through OnDrawItem. The list drops
// down on a click of the button, F4 or Alt+Down and closes on Enter, Esc or a click
// elsewhere.
class TCustomComboBox : public TWinControl {
  TRAVEL_CLASS(TCustomComboBox, TWinControl)
public:
  explicit TCustomComboBox(TComponent* AOwner = nullptr);
  ~TCustomComboBox() override;

  TStrings* Items() const;
  void SetItems(TStrings* Value) { Items()->Assign(Value); }
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  int ItemIndex() const { return FItemIndex; }
  // Selects an item (-1: none) and shows its text; not a user's choice: no events.
  void SetItemIndex(int Value);
  // Rows the dropped list shows before it scrolls.
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value) { FDropDownCount = std::max(Value, 1); }
  int ItemHeight() const;
  void SetItemHeight(int Value);
  bool Sorted() const;
  void SetSorted(bool Value);
  // Typing completes the text from the first item that starts with it.
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  bool DroppedDown() const { return FDropped; }
  void SetDroppedDown(bool Value);
  TCanvas* Canvas() const { return FCanvas.get(); }
  // The edit part (csDropDown); null for the styles that only pick.
  TCustomEdit* EditControl() const { return FEdit.get(); }
  TCustomListBox* ListBox() const { return FList.get(); }
  int SelStart() const;
  int SelLength() const;
  void SelectAll();
  void Clear();

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  void Dispatch(TMessage& Message) override;
  void SetFocus() override;
  bool Focused() const override;

protected:
  friend class TComboBoxEdit;
  friend class TComboListBox;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void PaintWindow(const PAINTSTRUCT& PS) override;
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int& Height);
  bool HasEdit() const { return FStyle == csDropDown || FStyle == csSimple; }

private:
  // Notifies the parent (WM_COMMAND, CBN_ code); it comes back as CN_COMMAND.
  void Notify(UINT Code);
  // The user picked an item (keys, list or typing): the text follows, OnSelect fires.
  void UserSelect(int Index);
  // Closes the list; Accept takes the item under the list's selection.
  void CloseList(bool Accept);
  void LayoutEdit();
  TRect ButtonRect() const;
  // The rows PgUp and PgDn move.
  int PageRows() const;
  void EditTyped();
  void ShowText(const String& Value);

  std::unique_ptr<TComboListBox> FList;
  std::unique_ptr<TComboBoxEdit> FEdit;
  std::unique_ptr<TCanvas> FCanvas;
  TComboBoxStyle FStyle = csDropDown;
  int FItemIndex = -1;
  int FDropDownCount = 8;
  int FItemHeight = 16;
  int FMaxLength = 0;
  bool FAutoComplete = true;
  bool FDropped = false;
  int FDropIndex = -1;   // the item when the list dropped (Esc goes back to it)
  int FFilterToken = 0;  // the mouse filter that closes the list on a click elsewhere
  bool FSettingText = false;
  String FFilter;
  DWORD FLastTime = 0;
};

class TComboBox : public TCustomComboBox {
  TRAVEL_CLASS(TComboBox, TCustomComboBox)
public:
  using TCustomComboBox::TCustomComboBox;
};

enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

// Text in a window of its own: unlike a label it can have a frame and sits above other
// windowed controls; with a FocusControl its accelerator focuses that control.
class TCustomStaticText : public TWinControl {
  TRAVEL_CLASS(TCustomStaticText, TWinControl)
public:
  explicit TCustomStaticText(TComponent* AOwner = nullptr);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TStaticBorderStyle Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void PaintWindow(const PAINTSTRUCT& PS) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AdjustBounds();

private:
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  TStaticBorderStyle FBorderStyle = sbsNone;
  bool FShowAccelChar = true;
  TWinControl* FFocusControl = nullptr;
};

class TStaticText : public TCustomStaticText {
  TRAVEL_CLASS(TStaticText, TCustomStaticText)
public:
  using TCustomStaticText::TCustomStaticText;
};

// A scroll bar on its own: Position moves within Min..Max by SmallChange (arrows) and
// LargeChange (pages); OnScroll sees each step and may change it, OnChange follows a change.
class TScrollBar : public TWinControl {
  TRAVEL_CLASS(TScrollBar, TWinControl)
public:
  explicit TScrollBar(TComponent* AOwner = nullptr);

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  int Min() const { return FMin; }
  void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
  int Max() const { return FMax; }
  void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
  int Position() const { return FPosition; }
  void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
  // The size of the thumb in the range's units (0: the standard square thumb).
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  TScrollBarInc SmallChange() const { return FSmallChange; }
  void SetSmallChange(TScrollBarInc Value) { FSmallChange = std::max<TScrollBarInc>(Value, 1); }
  TScrollBarInc LargeChange() const { return FLargeChange; }
  void SetLargeChange(TScrollBarInc Value) { FLargeChange = std::max<TScrollBarInc>(Value, 1); }
  // Raises EInvalidOperation ("Scroll bar property out of range") when Max is below Min or
  // the page does not fit the range; the position is kept within Min..Max.
  void SetParams(int APosition, int AMin, int AMax);

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  virtual void Change();
  virtual void Scroll(TScrollCode ScrollCode, int& ScrollPos);

private:
  void DoScroll(TMessage& Message);
  void UpdateBar();

  TScrollBarKind FKind = sbHorizontal;
  int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0;
  TScrollBarInc FSmallChange = 1, FLargeChange = 1;
};

// The type descriptors of the enumerations above, for published properties (defined in
// StdCtrls.cpp; declared here once for every unit that publishes one).
TRAVEL_DECLARE_TYPEINFO(TCheckBoxState);
TRAVEL_DECLARE_TYPEINFO(TEditCharCase);
TRAVEL_DECLARE_TYPEINFO(TScrollStyle);
TRAVEL_DECLARE_TYPEINFO(TListBoxStyle);
