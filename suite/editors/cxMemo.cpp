/*
 * Implements a multi-line text editor as an outer editor control wrapped around a native
 * multi-line edit window, with the properties and view data that configure and draw it. Typing,
 * mouse, clipboard and focus messages reach the inner window first, which hands them to the outer
 * editor. Text set from outside goes down through SetEditValue, and new text in the window goes
 * back up through ForwardText; one flag, FForwardingText, keeps the two from calling each other in
 * a loop. The editor's scroll bars follow the inner window's, refreshed directly or by a posted
 * message. Handlers may free the controls, so object references are checked after such calls.
 */
#include "suite/editors/cxMemo.h"

#include <algorithm>

#include "platform/rtl/Strings.h"
#include "platform/ui/ControlTypeInfo.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxEditPaintUtils.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomMemoProperties, TcxCustomTextEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxMemoProperties, TcxCustomMemoProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomMemoViewInfo, TcxCustomTextEditViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxCustomMemoViewData, TcxCustomTextEditViewData)
TRAVEL_IMPLEMENT_CLASS(TcxCustomInnerMemo, TCustomMemo)
TRAVEL_IMPLEMENT_CLASS(TcxCustomMemo, TcxCustomTextEdit)
TRAVEL_IMPLEMENT_CLASS(TcxMemo, TcxCustomMemo)

namespace {
// The lambda runs during static initialization, so the properties class is registered without an
// explicit call; the bool exists to give it an initializer.
const bool GMemoRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxMemoProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryMemoItem));
  return true;
}();

// Line breaks as CR LF.
String NormalizeLineBreaks(const String& AText) {
  // CR, LF and CR LF each become one CR LF: "a\rb\nc\r\nd" comes out with three CR LF pairs. An LF
  // followed by a CR counts as two breaks.
  String R;
  R.reserve(AText.size());
  for (size_t I = 0; I < AText.size(); ++I) {
    const char C = AText[I];
    if (C == '\r') {
      R += "\r\n";
      // Steps over the LF of a CR LF pair, which would otherwise be turned into a second break.
      if (I + 1 < AText.size() && AText[I + 1] == '\n') ++I;
    } else if (C == '\n') {
      R += "\r\n";
    } else {
      R += C;
    }
  }
  return R;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Properties

void TcxCustomMemoProperties::AfterConstruction() {
  TcxCustomTextEditProperties::AfterConstruction();
  StoredAlignment()->SetVert(taTopJustify);
  // The published AutoSelect declares the same value as its default, so the two must be changed
  // together.
  SetAutoSelect(false);
}

TClass TcxCustomMemoProperties::GetEditClass() { return TcxMemo::StaticClass(); }
TClass TcxCustomMemoProperties::GetViewInfoClass() { return TcxCustomMemoViewInfo::StaticClass(); }
TClass TcxCustomMemoProperties::GetViewDataClass() { return TcxCustomMemoViewData::StaticClass(); }

int TcxCustomMemoProperties::UsesDisplayFormatting(bool AEditFocused) {
  (void)AEditFocused;
  // Answers 0 only when a default values provider exists and reports a blob; without a provider
  // the answer is 1. Focus makes no difference.
  return GetDefaultValuesProvider() != nullptr && GetDefaultValuesProvider()->IsBlob() ? 0 : 1;
}

String TcxCustomMemoProperties::GetDisplayText(const Variant& AEditValue, bool AFullText) {
  String Text = TcxCustomTextEditProperties::GetDisplayText(AEditValue, AFullText);
  if (AFullText) return Text;
  // The first line, at most 250 characters.
  const String Head = Utf8Copy(Text, 1, 250);
  // CR and LF are single bytes that never occur inside a multi-byte UTF-8 character, so cutting at
  // this byte position cannot split one. "ab\r\ncd" gives "ab", a text that starts with a break
  // gives an empty string, and a 300-character line without a break gives its first 250.
  const size_t Break = Head.find_first_of("\r\n");
  return Break == String::npos ? Head : Head.substr(0, Break);
}

void TcxCustomMemoProperties::SetScrollBars(TScrollStyle Value) {
  // Setting the value already held returns before Changed, so it causes no notification; the three
  // setters below follow the same rule.
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  Changed();
}

void TcxCustomMemoProperties::SetWantReturns(bool Value) {
  if (FWantReturns == Value) return;
  FWantReturns = Value;
  Changed();
}

void TcxCustomMemoProperties::SetWantTabs(bool Value) {
  if (FWantTabs == Value) return;
  FWantTabs = Value;
  Changed();
}

void TcxCustomMemoProperties::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Changed();
}

void TcxCustomMemoProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomMemoProperties*>(Source);
  // A source that is not a memo's properties has none of the four memo settings, so the base alone
  // decides what to copy from it.
  if (S == nullptr) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  // The base copy and the four setters can each report a change, so they run inside one update
  // bracket. EndUpdate is repeated in the catch block because a throw would otherwise leave the
  // bracket open.
  BeginUpdate();
  try {
    TcxCustomTextEditProperties::Assign(Source);
    SetScrollBars(S->FScrollBars);
    SetWantReturns(S->FWantReturns);
    SetWantTabs(S->FWantTabs);
    SetWordWrap(S->FWordWrap);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomMemoViewInfo::DrawText(TcxCanvas* ACanvas) { DrawMemoViewInfoText(ACanvas, this); }

// ---------------------------------------------------------------------------------------------
// View data

int TcxCustomMemoViewData::GetDrawTextFlags() {
  auto* P = static_cast<TcxCustomMemoProperties*>(Properties());
  // The text is always placed at the top; alignment and wrapping add to that. A right-aligned
  // wrapping memo gets cxtfTop, cxtfRight and cxtfWordBreak.
  int F = cxtfTop;
  switch (HorzAlignment()) {
    case taLeftJustify: F |= cxtfLeft; break;
    case taRightJustify: F |= cxtfRight; break;
    case taCenter: F |= cxtfHCenter; break;
  }
  if (P->Wraps()) F |= cxtfWordBreak;
  return F;
}

// A wrapping memo breaks a word wider than its row rather than clip it.
bool TcxCustomMemoViewData::BreaksInsideWords() { return static_cast<TcxCustomMemoProperties*>(Properties())->Wraps(); }

void TcxCustomMemoViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button,
                                      TShiftState Shift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The base must run first: ContentRect is read from its result, and the TextRect set here
  // replaces whatever the base left there.
  TcxCustomTextEditViewData::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  auto* V = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  TRect R = V->ContentRect;
  DeflateRectByBorders(R, GetMemoTextMargins(this));
  V->TextRect = R;
}

// ---------------------------------------------------------------------------------------------
// Inner memo

TcxCustomInnerMemo::TcxCustomInnerMemo(TComponent* AOwner) : TCustomMemo(AOwner) {
  // The outer editor is the stop in the tab order, so the inner window must not be a second one.
  // Colour and font come from the parent, which is the editor itself.
  SetTabStop(false);
  SetBorderStyle(bsNone);
  SetParentColor(true);
  SetParentFont(true);
  if (auto* E = dynamic_cast<TWinControl*>(AOwner)) SetParent(E);
}

TcxCustomMemo* TcxCustomInnerMemo::Container() const {
  // Gives null while the container is released or when the owner is not a memo editor, so callers
  // test the result. They ask again after passing on a message whose handlers may have freed the
  // editor.
  return IsContainerReleased() ? nullptr : dynamic_cast<TcxCustomMemo*>(Owner());
}
TcxContainer* TcxCustomInnerMemo::OwnerContainer() { return Container(); }

bool TcxCustomInnerMemo::CanFocus() const {
  TcxCustomMemo* E = Container();
  return E != nullptr ? E->CanFocusEx() : TCustomMemo::CanFocus();
}

void TcxCustomInnerMemo::SetEditValue(const Variant& AValue) {
  // Breaks are normalized before the comparison, so "a\nb" equals a window text of "a\r\nb" and
  // the text is not set again.
  const String Text = NormalizeLineBreaks(VarToStr(AValue));
  if (Text == TControl::Text()) return;
  TcxCustomMemo* E = Container();
  if (E != nullptr) E->LockChangeEvents(true);
  // The flag stops the text change that SetText reports from being sent back to the editor by
  // ForwardText. The old value is restored rather than false, because this method can run inside
  // ForwardText, whose own guard must stay up.
  const bool Saved = FForwardingText;
  FForwardingText = true;
  try {
    TControl::SetText(Text);
  } catch (...) {
    FForwardingText = Saved;
    if (E != nullptr) E->LockChangeEvents(false, true);
    throw;
  }
  FForwardingText = Saved;
  if (E != nullptr) E->LockChangeEvents(false, true);
}

void TcxCustomInnerMemo::ForwardText() {
  TcxCustomMemo* E = Container();
  // Does nothing while a text is being passed in either direction or while the editor is being
  // destroyed.
  if (E == nullptr || FForwardingText || E->IsDestroying()) return;
  FForwardingText = true;
  try {
    E->AssignEditValue(Variant(Text()));
  } catch (...) {
    FForwardingText = false;
    throw;
  }
  FForwardingText = false;
}

void TcxCustomInnerMemo::LockBounds(bool ALock) {
  // Locks nest, and an unlock without a lock is ignored so that the count cannot go below zero.
  if (ALock) ++FBoundsLockCount;
  else if (FBoundsLockCount > 0) --FBoundsLockCount;
}

void TcxCustomInnerMemo::SetFocusWithoutSelect() {
  // DoEnter reads FAutoSelect while the focus arrives, so clearing it around SetFocus keeps the
  // present selection. It is restored on a throw too.
  const bool Saved = FAutoSelect;
  FAutoSelect = false;
  try {
    SetFocus();
  } catch (...) {
    FAutoSelect = Saved;
    throw;
  }
  FAutoSelect = Saved;
}

void TcxCustomInnerMemo::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Bounds given while locked are dropped, not kept for the unlock; the caller has to set them
  // again.
  if (FBoundsLockCount > 0) return;
  TcxCustomMemo* E = Container();
  // Alignment in the editor is locked during the move, and the lock is released on both the normal
  // and the throwing path.
  if (E != nullptr) E->LockAlignControls(true);
  try {
    TCustomMemo::SetBounds(ALeft, ATop, AWidth, AHeight);
  } catch (...) {
    if (E != nullptr) E->LockAlignControls(false);
    throw;
  }
  if (E != nullptr) E->LockAlignControls(false);
}

void TcxCustomInnerMemo::DoEnter() {
  TCustomMemo::DoEnter();
  if (FAutoSelect) SelectAll();
}

void TcxCustomInnerMemo::Dispatch(TMessage& Message) {
  // This pointer holds for the time before the message is passed on. Cases that call the base
  // first and still need the editor check Alive, and most then fetch the container again.
  TcxCustomMemo* E = Container();
  switch (Message.Msg) {
    case CM_FONTCHANGED: {
      TObjectRef Alive(this);
      TCustomMemo::Dispatch(Message);
      // Margins are set again after the base has handled the new font, provided this control still
      // exists.
      if (Alive) UpdateInplaceMargins();
      return;
    }
    case CM_TEXTCHANGED: {
      // A new text, not an edit of the text: it is the editor's value from now on.
      const bool NewText = !EditingText();
      TObjectRef Alive(this);
      TCustomMemo::Dispatch(Message);
      if (Alive && NewText) ForwardText();
      return;
    }
    case EM_REPLACESEL: {
      // One LF CR pair is two line breaks; the text is inserted and the whole text stored
      // as the value, quietly.
      String Text = Message.LParam != 0 ? String(reinterpret_cast<const char*>(Message.LParam)) : String();
      String Converted;
      Converted.reserve(Text.size());
      for (size_t I = 0; I < Text.size(); ++I) {
        // Pairs are taken from the left, so "\r\n\r\n" is read as two CR LF pairs and not as an LF
        // CR in its middle. "a\n\rb" becomes "a\r\n\r\nb"; unlike in NormalizeLineBreaks, a lone
        // CR or LF stays as it is.
        if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') {
          Converted += "\r\n";
          ++I;
        } else if (Text[I] == '\n' && I + 1 < Text.size() && Text[I + 1] == '\r') {
          Converted += "\r\n\r\n";
          ++I;
        } else {
          Converted += Text[I];
        }
      }
      const LPARAM Saved = Message.LParam;
      // The message borrows the buffer of Converted, which must therefore stay alive and unchanged
      // until the dispatch returns.
      Message.LParam = reinterpret_cast<LPARAM>(Converted.c_str());
      TObjectRef Alive(this);
      TCustomMemo::Dispatch(Message);
      if (!Alive) return;
      Message.LParam = Saved;
      if (E != nullptr && !E->IsDestroying()) E->StoreInnerTextAsEditValue();
      return;
    }
    case WM_GETDLGCODE:
      TCustomMemo::Dispatch(Message);
      // Asks for the Tab key unless Ctrl is down, when the base's answer stands. Whether a Tab is
      // then used is decided later: KeyPress and KeyUp drop it when WantTabs is off.
      if (!GetShiftState().Contains(ssCtrl)) Message.Result |= DLGC_WANTTAB;
      return;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
      if (E != nullptr) {
        // The editor's ClearSelection sends WM_CLEAR back to this window with its flag set. This
        // branch then does the actual deletion; without it the two methods would call each other
        // endlessly.
        if (Message.Msg == WM_CLEAR && E->ClearingSelection()) {
          TCustomMemo::ClearSelection();
          return;
        }
        // A read-only memo ignores paste and clear, while a cut goes on and is turned into a plain
        // copy below.
        if (Message.Msg != WM_CUT && ReadOnly()) return;
        // With UserChanging set, the editor's methods treat the change as the user's:
        // ClearSelection and SetSelText ask DoEditing first and leave the edit value alone. The
        // former state is restored because calls may nest.
        const bool Saved = E->UserChanging();
        E->SetUserChanging(true);
        try {
          if (Message.Msg == WM_CUT) {
            if (ReadOnly()) E->CopyToClipboard();
            else E->CutToClipboard();
          } else if (Message.Msg == WM_PASTE) {
            E->PasteFromClipboard();
          } else {
            E->ClearSelection();
          }
        } catch (...) {
          E->SetUserChanging(Saved);
          throw;
        }
        E->SetUserChanging(Saved);
        return;
      }
      break;
    case WM_SETFOCUS: {
      // The typing goes here, so the editor's input method is taken as the focus arrives.
      if (E != nullptr) {
        SetImeName(E->ImeName());
        SetImeMode(E->ImeMode());
      }
      // A focus handler may free the editor and this inner control with it.
      TObjectRef Alive(this);
      TCustomMemo::Dispatch(Message);
      if (!Alive) return;
      E = Container();
      // WParam is the window that lost the focus. When that is the editor's own window, the focus
      // has only moved inside the editor, so no focus change is reported.
      if (E != nullptr && !E->IsDestroying() && !(E->HandleAllocated() && HWND(Message.WParam) == E->Handle()))
        E->DoFocusChanged();
      return;
    }
    case WM_KILLFOCUS: {
      // A focus handler may free the editor and this inner control with it.
      TObjectRef Alive(this);
      TCustomMemo::Dispatch(Message);
      if (!Alive) return;
      E = Container();
      if (E != nullptr && !E->IsDestroying()) E->DoFocusChanged();
      return;
    }
    case WM_NCPAINT:
      // The editor's bars lie over the platform's: those are not drawn, and the corner
      // between two bars takes the button face.
      if (IsGetScrollBarInfoAvailable() && HandleAllocated()) {
        // The bar styles are taken away just while the base paints the frame, then put back, also
        // after a throw. If the window is gone by then there is nothing to restore.
        const std::intptr_t Style = GetWindowLong(Handle(), GWL_STYLE);
        SetWindowLong(Handle(), GWL_STYLE, Style & ~std::intptr_t(WS_HSCROLL | WS_VSCROLL));
        TObjectRef Alive(this);
        try {
          TCustomMemo::Dispatch(Message);
        } catch (...) {
          if (Alive && HandleAllocated()) SetWindowLong(Handle(), GWL_STYLE, Style);
          throw;
        }
        if (!Alive || !HandleAllocated()) return;
        SetWindowLong(Handle(), GWL_STYLE, Style);
        if (ScrollBars() == ssBoth) PaintScrollBarCorner();
        return;
      }
      break;
    case WM_WINDOWPOSCHANGING: {
      TObjectRef Alive(this);
      TCustomMemo::Dispatch(Message);
      // The container is fetched again here because the pointer from the top of the method may be
      // stale after the dispatch.
      if (Alive && (E = Container()) != nullptr) E->UpdateScrollBarsFromInnerControl();
      return;
    }
    case WM_WINDOWPOSCHANGED:
      if (E != nullptr) E->UpdateScrollBarsFromInnerControl();
      break;
    case WM_KEYDOWN: {
      // Text, caret and selection are recorded to see whether the key had an effect. Left at
      // position 0 changes none of them and may go on to the in-place host; Left at position 5
      // moves the caret to 4 and stays here.
      const String PrevText = Text();
      const int PrevStart = SelStart(), PrevLen = SelLength();
      // Cleared before the dispatch; KeyDown sets it when the editor consumes the key, which keeps
      // that key from being offered to the host below.
      FEditorHandledKey = false;
      Word Key = Word(Message.WParam);
      // The editor's key handlers may free the editor and this inner control with it.
      TObjectRef Alive(this);
      TCustomMemo::Dispatch(Message);
      if (!Alive) return;
      E = Container();
      if (E != nullptr) E->PostUpdateScrollBars();
      // Keys the memo could not use go to an in-place host; Up and Down at the first or
      // last line do nothing.
      if (E != nullptr && !FEditorHandledKey && Key != 0 && Key != VK_UP && Key != VK_DOWN && HandleAllocated() &&
          SelStart() == PrevStart && SelLength() == PrevLen && PrevText == Text() && !E->IsDestroying() &&
          Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE)
        E->DoInplaceKeyDown(Key, GetShiftState());
      return;
    }
    default: break;
  }
  TCustomMemo::Dispatch(Message);
}

void TcxCustomInnerMemo::PaintScrollBarCorner() {
  SCROLLBARINFO H, V;
  // Both bars must be present, since the corner is computed from the two rectangles together.
  if (!GetScrollBarInfo(Handle(), OBJID_HSCROLL, H) || !GetScrollBarInfo(Handle(), OBJID_VSCROLL, V)) return;
  const TRect HB = H.rcScrollBar, VB = V.rcScrollBar;
  if (IsRectEmpty(HB) || IsRectEmpty(VB)) return;
  // Left and right of the vertical bar, top and bottom of the horizontal one, in the
  // window's coordinates.
  TRect Window;
  GetWindowRect(Handle(), Window);
  // Bar rectangles are in screen coordinates. With the window at (100, 50), a vertical bar from x
  // 268 to 285 and a horizontal one from y 122 to 139, the corner is (268, 122, 285, 139), which
  // the offset turns into (168, 72, 185, 89).
  TRect Corner{VB.Left, HB.Top, VB.Right, HB.Bottom};
  OffsetRect(Corner, -Window.Left, -Window.Top);
  // The corner lies outside the client area, so the device context of the whole window is needed.
  HDC DC = GetWindowDC(Handle());
  if (DC == nullptr) return;
  DC->FillRect(Corner, SolidBrush(ColorToRGB(clBtnFace)));
  ReleaseDC(Handle(), DC);
}

void TcxCustomInnerMemo::CreateWnd() {
  TcxCustomMemo* E = Container();
  // Done before the new window exists; the margins and scroll bars follow afterwards because they
  // need its handle.
  if (E != nullptr) E->ResetSavedInnerControlBounds();
  TCustomMemo::CreateWnd();
  UpdateInplaceMargins();
  if (E != nullptr) E->UpdateScrollBarsFromInnerControl();
}

void TcxCustomInnerMemo::UpdateInplaceMargins() {
  TcxCustomMemo* E = Container();
  // Only an in-place editor gets zero margins; a standalone one keeps those of the native control.
  if (E != nullptr && E->IsInplace() && HandleAllocated())
    SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
}

void TcxCustomInnerMemo::WndProc(TMessage& Message) {
  TcxCustomMemo* E = Container();
  // The editor sees each message first, and one that starts a drag goes no further.
  if (E != nullptr && E->InnerStartsAutoDrag(Message.Msg)) return;
  TCustomMemo::WndProc(Message);
}

void TcxCustomInnerMemo::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // The drag and mouse handlers share one order: the native control first, then the editor, if
  // this object survived. The container is fetched after the base call because a handler may have
  // released it.
  TObjectRef Alive(this);
  TCustomMemo::DragOver(Source, X, Y, State, Accept);
  if (Alive && Container() != nullptr) Container()->InnerDragOver(this, Source, X, Y, State, Accept);
}

void TcxCustomInnerMemo::DragDrop(TObject* Source, int X, int Y) {
  TObjectRef Alive(this);
  TCustomMemo::DragDrop(Source, X, Y);
  if (Alive && Container() != nullptr) Container()->InnerDragDrop(this, Source, X, Y);
}

void TcxCustomInnerMemo::KeyDown(Word& Key, TShiftState Shift) {
  // Keys go the other way round from mouse events: the editor first, the native memo second. A key
  // the editor sets to 0 is consumed, and the flag tells the WM_KEYDOWN case so.
  FEditorHandledKey = false;
  TcxCustomMemo* E = Container();
  if (E != nullptr) {
    TObjectRef Alive(this);
    E->KeyDown(Key, Shift);
    if (!Alive) return;
    if (Key == 0) {
      FEditorHandledKey = true;
      return;
    }
  }
  TCustomMemo::KeyDown(Key, Shift);
}

void TcxCustomInnerMemo::KeyPress(char32_t& Key) {
  FEditorHandledKey = false;
  // An unwanted Tab is dropped before the editor sees it, so it does not count as handled by the
  // editor.
  if (Key == U'\t' && !WantTabs()) Key = 0;
  TcxCustomMemo* E = Container();
  if (E != nullptr && Key != 0) {
    TObjectRef Alive(this);
    E->KeyPress(Key);
    if (!Alive) return;
    if (Key == 0) FEditorHandledKey = true;
  }
  // Escape is stopped after the editor has had its chance to act on it; the native memo does not
  // receive it.
  if (Key == 27) Key = 0;
  // Ctrl+V, Ctrl+X and Ctrl+C arrive as the control characters 22, 24 and 3. They are sent on as
  // clipboard messages so that paste and cut take the editor's path in Dispatch, and the key is
  // then cleared so that the native memo does not act a second time.
  if (E != nullptr && (Key == 22 || Key == 24 || Key == 3)) {
    Perform(Key == 22 ? WM_PASTE : Key == 24 ? WM_CUT : WM_COPY);
    Key = 0;
  }
  if (Key != 0) TCustomMemo::KeyPress(Key);
}

void TcxCustomInnerMemo::KeyUp(Word& Key, TShiftState Shift) {
  FEditorHandledKey = false;
  // Same order as KeyPress: an unwanted Tab is dropped first, then the editor, then the native
  // memo.
  if (Key == VK_TAB && !WantTabs()) Key = 0;
  TcxCustomMemo* E = Container();
  if (E != nullptr && Key != 0) {
    TObjectRef Alive(this);
    E->KeyUp(Key, Shift);
    if (!Alive) return;
    if (Key == 0) FEditorHandledKey = true;
  }
  if (Key != 0) TCustomMemo::KeyUp(Key, Shift);
}

void TcxCustomInnerMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TCustomMemo::MouseDown(Button, Shift, X, Y);
  if (Alive && Container() != nullptr) Container()->InnerMouseDown(this, Button, Shift, X, Y);
}

void TcxCustomInnerMemo::MouseMove(TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TCustomMemo::MouseMove(Shift, X, Y);
  if (Alive && Container() != nullptr) Container()->InnerMouseMove(this, Shift, X, Y);
}

void TcxCustomInnerMemo::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TCustomMemo::MouseUp(Button, Shift, X, Y);
  if (Alive && Container() != nullptr) Container()->InnerMouseUp(this, Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------
// The memo editor

void TcxCustomMemo::AfterConstruction() {
  TcxCustomTextEdit::AfterConstruction();
  // Automatic sizing is switched off before the bounds are set, so that it does not replace the
  // height of 89.
  SetAutoSize(false);
  SetBounds(Left(), Top(), 185, 89);
}

// A stored memo's text arrives as Lines, read straight into the inner memo: it becomes the
// edit value before the editor shows its value again (the properties read after the lines
// and the end of loading both do), or that would empty the lines.
void TcxCustomMemo::TakeEditValueFromReadLines() {
  // Outside loading the edit value is left alone, and so it is when no lines were read: an empty
  // inner memo must not overwrite a value that came another way.
  if (!ComponentState().Contains(csLoading)) return;
  if (TStrings* L = Lines(); L != nullptr && L->Count() > 0) {
    Variant Value;
    DisplayValueToEditValue(Variant(GetDisplayText()), Value);
    // The field is written directly rather than through AssignEditValue, since the text is already
    // in the inner memo.
    FEditValue = Value;
  }
}

void TcxCustomMemo::StoreInnerTextAsEditValue() {
  if (InnerEdit() != nullptr) FEditValue = InnerEdit()->GetEditValue();
}

void TcxCustomMemo::Loaded() {
  TakeEditValueFromReadLines();
  TcxCustomTextEdit::Loaded();
}

TStrings* TcxCustomMemo::Lines() const {
  // Null when there is no inner edit or its window is of another class; the callers here test for
  // it.
  auto* M = InnerEdit() != nullptr ? dynamic_cast<TcxCustomInnerMemo*>(InnerEdit()->InnerWindow()) : nullptr;
  return M != nullptr ? M->Lines() : nullptr;
}

void TcxCustomMemo::SetLines(TStrings* Value) {
  if (TStrings* L = Lines()) L->Assign(Value);
}

void TcxCustomMemo::AdjustInnerEditPosition(int AHeight) {
  (void)AHeight;
  if (InnerEdit() == nullptr) return;
  TRect R = ViewInfo()->ContentRect;
  // The inner memo fills the content area less one pixel on each side, whatever height is passed:
  // (2, 2, 183, 87) gives (3, 3, 182, 86). Equal bounds are not set again, which spares the window
  // needless position messages.
  InflateRect(R, -1, -1);
  TWinControl* W = InnerEdit()->InnerWindow();
  if (W->BoundsRect() != R) W->SetBoundsRect(R);
}

void TcxCustomMemo::SetInnerControlBounds() {
  if (!HandleAllocated()) return;
  AdjustInnerEditPosition(0);
}

void TcxCustomMemo::GetEditSizeProperties(TcxEditSizeProperties& AProperties) {
  AProperties.MaxLineCount = 0;
  AProperties.Width = Width();
}

bool TcxCustomMemo::KeyDownChangesValue(Word Key, TShiftState Shift) {
  if (TcxCustomTextEdit::KeyDownChangesValue(Key, Shift)) return true;
  // Enter changes the text when WantReturns is on, and Ctrl+Enter does so in either case.
  if (Key == VK_RETURN && (MemoProperties()->WantReturns() || Shift.Contains(ssCtrl))) return true;
  return Key == VK_TAB && MemoProperties()->WantTabs();
}

void TcxCustomMemo::KeyDown(Word& Key, TShiftState Shift) {
  const bool Ctrl = Shift.Contains(ssCtrl);
  const bool WantReturns = MemoProperties()->WantReturns();
  // True for plain Enter with WantReturns on and for Ctrl+Enter with it off. An in-place editor
  // then skips the inherited KeyDown and goes straight to the edit key handling; the opposite
  // combinations take the inherited way.
  if (IsInplace() && Key == VK_RETURN && ((Ctrl && !WantReturns) || (!Ctrl && WantReturns))) {
    DoEditKeyDown(Key, Shift);
    return;
  }
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMemo::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TObjectRef Alive(this);
  TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
  if (!Alive) return;
  // Alt is excluded because AltGr is reported as Ctrl+Alt, and such a combination may be typing a
  // character.
  if (Key == 'A' && Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && Lines() != nullptr && Lines()->Count() > 0) {
    if (IcxInnerTextEdit* I = InnerTextEdit()) I->SelectAll();
    // The host must be told before the key is cleared, as it would otherwise receive 0.
    DoInplaceKeyDown(Key, Shift);
    Key = 0;
  }
}

void TcxCustomMemo::PostUpdateScrollBars() {
  if (IsDestroying() || InnerEdit() == nullptr || !HandleAllocated()) return;
  // Posting delays the update until the current message is finished, when the inner memo has
  // settled; Dispatch then carries it out.
  PostMessage(Handle(), WM_CX_UPDATEMEMOSCROLLBARS, 0, 0);
}

void TcxCustomMemo::UpdateScrollBarsFromInnerControl() {
  // Laying the bars can move or resize windows, and the inner memo's position messages lead back
  // here. The flag cuts off that recursion.
  if (!IsGetScrollBarInfoAvailable() || FLayingScrollBars) return;
  FLayingScrollBars = true;
  try {
    TcxCustomTextEdit::UpdateScrollBarsFromInnerControl();
  } catch (...) {
    FLayingScrollBars = false;
    throw;
  }
  FLayingScrollBars = false;
  for (TcxControlScrollBar* Bar : {HScrollBar(), VScrollBar()})
    if (Bar != nullptr && Bar->Visible()) Bar->Invalidate();
}

void TcxCustomMemo::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
  TcxCustomTextEdit::Scroll(AScrollBarKind, AScrollCode, AScrollPos);
  if (InnerEdit() == nullptr) return;
  TWinControl* M = InnerEdit()->InnerWindow();
  if (!M->HandleAllocated()) return;
  const bool Vertical = AScrollBarKind == sbVertical;
  TObjectRef Alive(this);
  // Single vertical line steps use EM_LINESCROLL with -1 or 1; other vertical codes and horizontal
  // scrolling are sent as ordinary scroll messages.
  if (Vertical && (AScrollCode == scLineUp || AScrollCode == scLineDown)) {
    M->Perform(EM_LINESCROLL, 0, AScrollCode == scLineUp ? -1 : 1);
  } else {
    // The memo's own scrolling, as a click on its bar would have asked for it.
    SendMessage(M->Handle(), Vertical ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(unsigned(AScrollCode), unsigned(AScrollPos) & 0xFFFF), 0);
  }
  // The order of the tests matters: M may be used only once this editor and its inner edit are
  // known to exist.
  if (!Alive || InnerEdit() == nullptr || !M->HandleAllocated()) return;
  // Returns the position the memo really reached, which may differ from the one asked for, so that
  // the bar shows the true place.
  AScrollPos = GetScrollPos(M->Handle(), Vertical ? SB_VERT : SB_HORZ);
  UpdateScrollBarsFromInnerControl();
}

void TcxCustomMemo::WndProc(TMessage& Message) {
  // The message number is kept for the test after the base call, to which the message is passed by
  // reference.
  const UINT Msg = Message.Msg;
  TObjectRef Alive(this);
  TcxCustomTextEdit::WndProc(Message);
  if (!Alive) return;
  // A new place, frame or system setting moves the inner memo's bars.
  if (Msg == WM_WINDOWPOSCHANGED || Msg == WM_NCCALCSIZE || Msg == CM_WININICHANGE) PostUpdateScrollBars();
}

void TcxCustomMemo::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_CX_UPDATEMEMOSCROLLBARS) {
    UpdateScrollBarsFromInnerControl();
    return;
  }
  // The native edit reports vertical scrolling to its parent by WM_COMMAND. LParam carries the
  // sender's handle, so the same code from another child is passed over.
  if (Message.Msg == WM_COMMAND && Message.WParamHi() == EN_VSCROLL && InnerEdit() != nullptr &&
      InnerEdit()->InnerWindow()->HandleAllocated() && HWND(Message.LParam) == InnerEdit()->InnerWindow()->Handle()) {
    TObjectRef Alive(this);
    TcxCustomTextEdit::Dispatch(Message);
    if (Alive) UpdateScrollBarsFromInnerControl();
    return;
  }
  TcxCustomTextEdit::Dispatch(Message);
}

void TcxCustomMemo::InnerEditChanged(TObject* Sender) {
  TObjectRef Alive(this);
  TcxCustomTextEdit::InnerEditChanged(Sender);
  // A changed text can change the number of lines and with it the scroll range.
  if (Alive) PostUpdateScrollBars();
}

void TcxCustomMemo::FontChanged() {
  TcxCustomTextEdit::FontChanged();
  UpdateScrollBarsFromInnerControl();
}

void TcxCustomMemo::PropertiesChanged(TObject* Sender) {
  // Notifications can come while the editor is still being built, before the inner edit or the
  // view info exists.
  if (IsInnerEditMissing() || !ViewInfo()) return;
  // Has to precede the inherited call at the end, which shows the edit value again and would
  // replace lines just read.
  TakeEditValueFromReadLines();
  if (auto* M = dynamic_cast<TcxCustomInnerMemo*>(InnerEdit()->InnerWindow())) {
    TcxCustomMemoProperties* P = MemoProperties();
    // Compared first because setting the bars makes the window again, which is not worth doing for
    // the same value.
    if (M->ScrollBars() != P->ScrollBars()) {
      // The inner memo's window is made again with its new bars.
      M->SetScrollBars(P->ScrollBars());
      PostUpdateScrollBars();
    }
    M->SetWantReturns(P->WantReturns());
    M->SetWantTabs(P->WantTabs());
    M->SetWordWrap(P->WordWrap());
  }
  TcxCustomTextEdit::PropertiesChanged(Sender);
}

void TcxCustomMemo::ClearSelection() {
  if (GetSelLength() == 0) return;
  // DoEditing can refuse a change made by the user; a call from code is not asked about.
  if (UserChanging() && !DoEditing()) return;
  // Marks the WM_CLEAR sent next as this method's own, so the inner memo deletes the selection
  // instead of calling back here.
  FClearingSelection = true;
  try {
    if (InnerEdit() != nullptr) InnerEdit()->InnerWindow()->Perform(WM_CLEAR);
  } catch (...) {
    FClearingSelection = false;
    throw;
  }
  FClearingSelection = false;
  // After a change from code the edit value is taken from the text at once and the editor counts
  // as unmodified. A user's change leaves both to the normal editing path.
  if (!UserChanging()) {
    ResetFindSelection();
    UpdateEditValueFromText();
    SetModifiedAfterEnter(false);
  }
}

void TcxCustomMemo::CutToClipboard() {
  IcxInnerTextEdit* I = InnerTextEdit();
  if (I == nullptr || I->GetSelLength() == 0) return;
  // Copying comes first because ClearSelection removes the text to be copied.
  I->CopyToClipboard();
  ClearSelection();
}

void TcxCustomMemo::SetSelText(const String& AText) {
  IcxInnerTextEdit* I = InnerTextEdit();
  if (I == nullptr) return;
  String Text = AText;
  const int MaxLength = MemoProperties()->GetMaxLength();
  if (UserChanging() && MaxLength > 0) {
    const int Before = I->GetSelStart();
    // The limit applies to user changes and is measured from the selection start, in characters.
    // With a limit of 10 and a start of 7, five characters exceed it, Room is 3 and the first
    // three are inserted.
    if (Before + Utf8Length(Text) > MaxLength) {
      const int Room = MaxLength - Before;
      if (Room <= 0) return;
      Text = Utf8Copy(Text, 1, Room);
    }
  }
  // An empty text returns here without removing the selection; ClearSelection is the way to do
  // that.
  if (Text.empty() || (UserChanging() && !DoEditing())) return;
  I->SetSelText(NormalizeLineBreaks(Text));
  if (!UserChanging()) {
    ResetFindSelection();
    UpdateEditValueFromText();
    SetModifiedAfterEnter(false);
  }
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "suite/editors/cxEditPublished.h"

TRAVEL_PUBLISHED(TcxMemoProperties) {
  using M = TcxMemoProperties;
  P.Property("Alignment", [](M& O) { return O.Alignment()->Horz(); },
             [](M& O, TAlignment V) { O.Alignment()->SetHorz(V); })
      .NoDefault()
      .Stored([](const M& O) { return O.StoredAlignment()->IsHorzAssigned(); });
  P.Property("AutoSelect", &M::AutoSelect, &M::SetAutoSelect).Default(false);
  P.Property("CharCase", &M::CharCase, [](M& O, TEditCharCase V) { O.SetCharCase(V); }).Default(ecNormal);
  P.Property("HideSelection", &M::HideSelection, &M::SetHideSelection).Default(true);
  P.Property("MaxLength", [](M& O) { return O.GetMaxLength(); }, [](M& O, int V) { O.SetMaxLength(V); })
      .NoDefault()
      .Stored([](const M& O) { return O.GetAssignedValues()->MaxLength; });
  P.Property("OEMConvert", &M::OEMConvert, &M::SetOEMConvert).Default(false);
  P.Property("ReadOnly", [](M& O) { return O.GetReadOnly(); }, [](M& O, bool V) { O.SetReadOnly(V); })
      .NoDefault()
      .Stored(&M::IsReadOnlyAssigned);
  // The defaults declared here must match what a new object holds, because a value equal to its
  // default is left out when saving.
  P.Property("ScrollBars", &M::ScrollBars, &M::SetScrollBars).Default(ssNone);
  P.Property("WantReturns", &M::WantReturns, &M::SetWantReturns).Default(true);
  P.Property("WantTabs", &M::WantTabs, &M::SetWantTabs).Default(false);
  P.Property("WordWrap", &M::WordWrap, &M::SetWordWrap).Default(true);
  P.Property("OnChange", &M::OnChange);
  P.Property("OnEditValueChanged", &M::OnEditValueChanged);
  P.Property("OnValidate", &M::OnValidate);
}

TRAVEL_PUBLISHED(TcxMemo) {
  namespace pub = travel::ui::published;
  using E = TcxMemo;
  // Lines stands before Properties so that the text is already in the inner memo when reading the
  // properties calls PropertiesChanged, which first takes it as the edit value.
  P.Property("Lines", &E::Lines, &E::SetLines);
  P.Property("Properties", &E::Properties, [](E& O, TcxMemoProperties* V) { O.SetProperties(V); });
  P.Property("Style", [](E& O) { return static_cast<TcxEditStyle*>(O.Style()); },
             [](E& O, TcxEditStyle* V) { O.SetStyle(V); });
  pub::Align(P);
  pub::Anchors(P);
  pub::Constraints(P);
  pub::DragAndEnabled(P);
  PublishContainerIme(P);
  pub::ParentColor(P, false);
  pub::ParentFont(P);
  pub::ParentShowHint(P);
  pub::PopupMenu(P);
  pub::ShowHint(P);
  pub::TabOrder(P);
  pub::Visible(P);
  pub::OnClick(P);
  pub::OnContextPopup(P);
  pub::OnDblClick(P);
  PublishEditorTailEvents(P);
}
