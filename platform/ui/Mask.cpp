/*
 * Runs an edit control through a picture of fixed positions, some literal and some for input.
 * While a mask is set, the base edit holds the shown text with literals and blanks, and Text() and
 * SetText() convert between that and the bare value. Typing, pasting, cutting and deleting
 * overwrite positions in place, through TypeChars or Blanked, and hand the whole result to
 * SetUserText, so literals keep their places. Entering the edit saves the shown text for Reset(),
 * and leaving it runs ValidateEdit(), which throws while a required position is blank.
 */
#include "platform/ui/Mask.h"

#include <algorithm>

#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"

TRAVEL_IMPLEMENT_CLASS(TCustomMaskEdit, TCustomEdit)
TRAVEL_IMPLEMENT_CLASS(TMaskEdit, TCustomMaskEdit)

const char* const SMaskEditErr = "Invalid input value. Use escape key to abandon changes";

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const String& Value) {
  // The value stays; it is laid into the new picture.
  String value = Text();
  // The value has to be read before this point: Text() strips by FPicture, and the new picture
  // would look for literals in the wrong places of the old text.
  FEditMask = Value;
  FPicture = TEditMaskPicture(Value);
  SetText(value);
}

void TCustomMaskEdit::SetEditText(const String& Value) {
  if (!IsMasked()) {
    TCustomEdit::SetText(Value);
    return;
  }
  // Shown text: every character in its place, what does not fit becomes a blank.
  std::u32string s = Utf8ToUtf32(Value), out;
  // The picture sets the length, so longer input is cut and shorter input filled up. With two
  // digits, a dash and two digits, and _ as the blank, "12-3" becomes "12-3_".
  for (int i = 0; i < FPicture.Length(); ++i) {
    const auto& p = FPicture.At(i);
    char32_t c = i < static_cast<int>(s.size()) ? s[i] : FPicture.Blank();
    if (p.Literal) out += p.Char;
    else out += (c != FPicture.Blank() && FPicture.Accept(i, c) != 0) ? FPicture.Accept(i, c) : FPicture.Blank();
  }
  TCustomEdit::SetText(Utf32ToUtf8(out));
}

String TCustomMaskEdit::Text() const {
  if (!IsMasked()) return TCustomEdit::Text();
  return Utf32ToUtf8(FPicture.Strip(Chars()));
}

void TCustomMaskEdit::SetText(const String& Value) {
  if (!IsMasked()) {
    TCustomEdit::SetText(Value);
    return;
  }
  TCustomEdit::SetText(Utf32ToUtf8(FPicture.Apply(Utf8ToUtf32(Value), FPicture.Blank())));
}

void TCustomMaskEdit::ValidateEdit() {
  // Text the user has not changed is let through, even with required positions blank.
  if (!IsMasked() || !Modified()) return;
  std::u32string s = Chars();
  for (int i = 0; i < FPicture.Length(); ++i) {
    // A position past the end of the text counts as blank, and so does a space.
    bool blank = i >= static_cast<int>(s.size()) || s[i] == FPicture.Blank() || s[i] == U' ';
    if (!FPicture.Required(i) || !blank) continue;
    if (CanFocus() && !Focused()) {
      // Back in the edit, the change can still be taken back with Esc.
      FReEnter = true;
      SetFocus();
    }
    SetSel(i, i);
    throw EDBEditError(SMaskEditErr);
  }
}

void TCustomMaskEdit::Reset() {
  if (!Modified()) return;
  // FOldText is a shown text with its literals, so it goes to the base directly and is not laid
  // into the picture again.
  TCustomEdit::SetText(FOldText);
  SetModified(false);
}

void TCustomMaskEdit::DoEnter() {
  if (!FReEnter) FOldText = EditText();
  FReEnter = false;
  TCustomEdit::DoEnter();
}

void TCustomMaskEdit::DoExit() {
  // Throws on a failed check, and then the base exit handling below does not run.
  ValidateEdit();
  TCustomEdit::DoExit();
}

std::u32string TCustomMaskEdit::Blanked(std::u32string S, int Start, int End) const {
  // Works on its own copy and clamps both ends to the text. Blanking 1 to 4 in "12-34" gives
  // "1_-_4": End is not included and the dash stays.
  for (int i = std::max(Start, 0); i < End && i < static_cast<int>(S.size()); ++i)
    if (!FPicture.At(i).Literal) S[i] = FPicture.Blank();
  return S;
}

void TCustomMaskEdit::PlaceAtInput(bool Forward) {
  // The caret rests on input positions only.
  if (SelLength() > 0) return;
  int p = FPicture.InputAt(CaretPos(), Forward);
  // Behind the last input position nothing is found forward, so the caret falls back to the
  // nearest one before it. With no input position at all it stays put.
  if (p < 0) p = FPicture.InputAt(CaretPos(), !Forward);
  if (p >= 0 && p != CaretPos()) SetSel(p, p);
}

bool TCustomMaskEdit::TypeChars(const std::u32string& Typed) {
  std::u32string s = Chars();
  int start = SelStart();
  s = Blanked(s, start, start + SelLength());
  int pos = start;
  bool any = false;
  for (char32_t c : Typed) {
    int at = FPicture.InputAt(pos, true);
    // Accept gives the character to store, which need not be the one typed, or 0 when the position
    // refuses it.
    char32_t taken = at >= 0 ? FPicture.Accept(at, c) : 0;
    if (taken == 0) {
      // A literal typed where it stands steps over it.
      if (pos < FPicture.Length() && FPicture.At(pos).Literal && FPicture.At(pos).Char == c) {
        ++pos;
        continue;
      }
      MessageBeep(0);
      // Stops at the first refused character; those already placed before it are kept.
      break;
    }
    s[at] = taken;
    pos = at + 1;
    any = true;
  }
  if (!any && SelLength() == 0) return false;
  // Moves the caret past literals: after "12" in a picture with a dash at 2, pos is 2 and the
  // caret goes to 3.
  int next = FPicture.InputAt(pos, true);
  int caret = next >= 0 ? next : pos;
  SetUserText(Utf32ToUtf8(s), caret, caret);
  return any;
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (!IsMasked()) {
    TCustomEdit::KeyDown(Key, Shift);
    return;
  }
  // Skips the key handling of TCustomEdit, which knows nothing of the picture. A Key of 0
  // afterwards means it has been dealt with.
  TWinControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  bool shift = Shift.Contains(ssShift);
  int n = FPicture.Length();
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: {
      bool forward = Key == VK_RIGHT || Key == VK_END;
      int caret = CaretPos();
      // The anchor is the end of the selection opposite the caret. With 3 to 5 selected and the
      // caret at 3 it is 5, so Shift with an arrow key moves only the caret's end.
      int anchor = caret == SelStart() ? SelStart() + SelLength() : SelStart();
      int target = Key == VK_HOME ? FPicture.InputAt(0, true)
                   : Key == VK_END ? n
                   : forward ? (caret < n ? FPicture.InputAt(caret + 1, true) : -1)
                             : FPicture.InputAt(caret - 1, false);
      if (target < 0) target = forward ? n : caret;
      // Without Shift, an arrow key drops the selection and goes to its edge instead of moving one
      // position on.
      if (!shift && SelLength() > 0 && (Key == VK_LEFT || Key == VK_RIGHT)) target = forward ? SelStart() + SelLength() : SelStart();
      if (shift) SetSel(anchor, target);
      else SetSel(target, target);
      break;
    }
    case VK_DELETE:
      if (ReadOnly()) break;
      if (shift) {
        Perform(WM_CUT);
        break;
      }
      {
        // With no selection, Delete blanks the next input position: with the caret at 2 before a
        // dash, InputAt gives 3 and end is 4. If none follows, -1 + 1 makes end 0 and the next
        // line leaves.
        int start = SelStart(), end = SelLength() > 0 ? start + SelLength() : FPicture.InputAt(start, true) + 1;
        if (end <= 0) break;
        SetUserText(Utf32ToUtf8(Blanked(Chars(), start, end)), start, start);
      }
      break;
    case VK_INSERT:
      if (Shift.Contains(ssCtrl)) CopyToClipboard();
      else if (shift) Perform(WM_PASTE);
      break;
    // Keys not handled here keep their value; those handled above are set to 0 below.
    default: return;
  }
  Key = 0;
}

void TCustomMaskEdit::KeyPress(char32_t& Key) {
  if (!IsMasked()) {
    TCustomEdit::KeyPress(Key);
    return;
  }
  TWinControl::KeyPress(Key);
  if (Key == 0) return;
  switch (Key) {
    case 1: SelectAll(); break;  // Ctrl+A
    case 3: CopyToClipboard(); break;
    case 22: Perform(WM_PASTE); break;
    case 24: Perform(WM_CUT); break;
    case 26: Undo(); break;
    case 27: Reset(); break;
    case 8: {
      if (ReadOnly()) break;
      int start = SelStart();
      if (SelLength() > 0) {
        SetUserText(Utf32ToUtf8(Blanked(Chars(), start, start + SelLength())), start, start);
        break;
      }
      // Backspace looks backward over literals: from caret 3 behind a dash at 2 it finds 1, blanks
      // it and puts the caret there.
      int p = start > 0 ? FPicture.InputAt(start - 1, false) : -1;
      if (p >= 0) SetUserText(Utf32ToUtf8(Blanked(Chars(), p, p + 1)), p, p);
      break;
    }
    default:
      if (Key < 32 || Key == 127) return;
      if (ReadOnly()) {
        MessageBeep(0);
        break;
      }
      TypeChars(std::u32string(1, Key));
      break;
  }
  Key = 0;
}

void TCustomMaskEdit::Dispatch(TMessage& Message) {
  if (IsMasked()) {
    switch (Message.Msg) {
      case CM_WANTSPECIALKEY:
        // Esc takes back a change before the form's cancel button sees it.
        if (Message.WParam == VK_ESCAPE && Modified()) {
          // Claims the key for the edit, so that Esc arrives in KeyPress as 27 and calls Reset().
          Message.Result = 1;
          return;
        }
        break;
      case WM_PASTE:
        // Pasted text takes the same path as typing. "12-34" fits a picture with its own dash,
        // because the typed dash steps over the literal.
        if (!ReadOnly()) TypeChars(Utf8ToUtf32(Clipboard()->AsText()));
        return;
      case WM_CUT:
        // A cut that the text refuses does not reach the clipboard either.
        if (!ReadOnly() && SelLength() > 0 && EditCanModify()) {
          // The copy has to come first, as the selected characters are blanked right after it.
          CopyToClipboard();
          int start = SelStart();
          SetUserText(Utf32ToUtf8(Blanked(Chars(), start, start + SelLength())), start, start);
        }
        return;
      case WM_CLEAR:
        if (!ReadOnly() && SelLength() > 0) {
          int start = SelStart();
          SetUserText(Utf32ToUtf8(Blanked(Chars(), start, start + SelLength())), start, start);
        }
        return;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
        // The base places the caret from the mouse first; only then can it be moved off a literal.
        TCustomEdit::Dispatch(Message);
        PlaceAtInput(true);
        return;
      case WM_SETFOCUS:
        TCustomEdit::Dispatch(Message);
        PlaceAtInput(true);
        return;
      default: break;
    }
  }
  TCustomEdit::Dispatch(Message);
}
