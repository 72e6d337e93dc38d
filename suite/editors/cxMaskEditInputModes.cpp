/*
 * Decides how typed characters, deleting keys, caret keys and pastes change the text under a mask,
 * with one mode class per kind of mask. The standard mode works on fixed positions, one mask item
 * per character, and writes the changed text to the host itself. The expression mode keeps the
 * shown text split at the caret into FHead and FTail, with the engine stepped through FHead, so
 * each change of the split goes with a matching engine step. The extended mode adds the characters
 * that the mask forces and treats a character with its forced followers as one unit. A key method
 * that answers true leaves the edit to the caller; false means that the mode has done it or
 * refused it.
 */
#include "suite/editors/cxMaskEditInputModes.h"

#include <algorithm>

#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/Strings.h"
#include "suite/foundation/cxClasses.h"

// Resource texts of the masked editor: identifiers 62520 .. 62529.
namespace {
const TResStringRec scxMaskEditRegExprError{62520, "Regular expression errors:"};

int Len(const std::u32string& s) { return static_cast<int>(s.size()); }
String ToUtf8(const std::u32string& s) { return Utf32ToUtf8(s); }
}  // namespace

// ---------------------------------------------------------------------------------------
// Base.

TcxMaskEditCustomMode::TcxMaskEditCustomMode(IcxMaskEditModeHost* AHost, IcxMaskEditModeProperties* AProperties)
    : FHost(AHost), FProperties(AProperties) {}

// Blank means empty or made up of NUL, tab, line feed, form feed, carriage return and space. A
// mask of three spaces is therefore no mask.
bool TcxMaskEditCustomMode::IsMaskEmpty(const String& AMask) {
  for (char c : AMask)
    if (!(c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == ' ')) return false;
  return true;
}

void TcxMaskEditCustomMode::BeepIfWanted() {
  if (FHost && FProperties && FProperties->BeepOnError()) FHost->Beep();
}

// Gives the text as code points, so that an index into it is a caret position and not a byte
// offset. Needs a host.
std::u32string TcxMaskEditCustomMode::EditText() const { return Utf8ToUtf32(FHost->InnerEditText()); }

void TcxMaskEditCustomMode::RefreshDisplay() {
  if (!HasLiveEdit()) return;
  // Text changed since the editor was entered exists only on screen, so it is reformatted from
  // there; otherwise the text is made anew from the edit value.
  const String text =
      FHost->ModifiedAfterEnter() ? FormatDisplayText(FHost->DisplayText()) : FHost->EditValueToDisplayText();
  FHost->SetInnerEditValue(text);
}

std::unique_ptr<TcxMaskEditCustomMode> cxCreateMaskEditMode(TcxEditMaskKind AKind, IcxMaskEditModeHost* AHost,
                                                            IcxMaskEditModeProperties* AProperties) {
  switch (AKind) {
    case emkRegExpr: return std::make_unique<TcxMaskEditRegExprMode>(AHost, AProperties);
    case emkRegExprEx: return std::make_unique<TcxMaskEditRegExprExMode>(AHost, AProperties);
    default: return std::make_unique<TcxMaskEditStandardMode>(AHost, AProperties);
  }
}

// ---------------------------------------------------------------------------------------
// Standard mode.

void TcxMaskEditStandardMode::ApplyMask(const String& AMask) {
  FMask = AMask;
  if (!IsMaskEmpty(AMask))
    FStandardMask.SetMask(AMask);
  else
    FStandardMask.ClearMask();
  // Without a live edit there is nothing to show the empty text in, so the value is marked as owed
  // and PushPendingValue hands it over once.
  FPendingEmptyValue = !HasLiveEdit();
}

String TcxMaskEditStandardMode::FormatDisplayText(const String& AText) {
  String text = AText;
  FStandardMask.FormatText(text, true);
  return text;
}

int TcxMaskEditStandardMode::LeadingLiteralCount() const {
  int n = 0;
  while (n < FStandardMask.ItemCount() && FStandardMask.IsLiteralAt(n)) ++n;
  return n;
}

// Leading literals count as the start: with one literal in front, carets 0 and 1 both answer true.
// A selection of two or more characters counts only while its caret is at the left end.
bool TcxMaskEditStandardMode::CaretAtStart() {
  const int caret = SelStart();
  return LeadingLiteralCount() >= caret && (SelLength() < 2 || CaretIndex() == caret);
}

bool TcxMaskEditStandardMode::CaretAtEnd() { return SelStart() == Len(EditText()); }

// With blanks ignored, an untouched mask passes as well, but a partly filled one still fails.
bool TcxMaskEditStandardMode::IsTextValid(const String& AText) {
  if (FStandardMask.IsTextComplete(AText)) return true;
  return FProperties && FProperties->IgnoreMaskBlank() && AText == FStandardMask.EmptyDisplayText();
}

// Keeps one character selected while nothing else is, so that the caret covers the position the
// next key will act on. KeyLeft and KeyRight rely on this one-character selection in their Shift
// branches.
void TcxMaskEditStandardMode::CaretMoved() {
  if (HasLiveEdit() && FHost->IsMasked() && SelLength() == 0) SetInnerSelLength(1);
}

// Remembers the caret for PasteFinished and selects as many characters as will be pasted, so that
// the paste overwrites positions instead of shifting the text behind them.
void TcxMaskEditStandardMode::PasteStarting() {
  FPasteCaret = SelStart();
  SetInnerSelStart(FPasteCaret);
  SetInnerSelLength(FPasteLength);
}

void TcxMaskEditStandardMode::PasteFinished() {
  const int length = Len(EditText());
  int caret = FPasteCaret + FPasteLength;
  // The caret must stay on a position of the mask: a paste of 3 at caret 2 in a text of 5 gives 5,
  // which is drawn back to 4.
  if (caret >= length) caret = length - 1;
  if (caret < 0) caret = 0;
  FHost->SetSelStart(caret);
  if (FStandardMask.IsLiteralAt(caret)) {
    // KeyRight moves the caret only with the Shift flag off, so the flag is cleared before it is
    // used to leave the literal.
    FHost->SetShiftFlag(false);
    KeyRight();
  }
}

void TcxMaskEditStandardMode::TextWasSet(const String&) { CaretMoved(); }

void TcxMaskEditStandardMode::RefreshDisplay() {
  TcxMaskEditCustomMode::RefreshDisplay();
  CaretMoved();
}

void TcxMaskEditStandardMode::PushPendingValue() {
  if (!FPendingEmptyValue) return;
  if (FHost) FHost->AssignEditValue(GetEmptyValue());
  FPendingEmptyValue = false;
}

// Fits the text to the mask first, because the value is extracted by mask position. Without mask
// items the text is its own value.
String TcxMaskEditStandardMode::DisplayToValueText(const String& AText) {
  if (FStandardMask.ItemCount() == 0) return AText;
  String text = AText;
  FStandardMask.FormatText(text, !FProperties || FProperties->IsCharCaseNormal());
  FStandardMask.ExtractValue(text);
  return text;
}

// Overwrites the character at the caret and moves on. On a literal it first hops to the next
// editable position and tries the same character there, so typing 3 before the slash of "12/  "
// lands behind the slash. The answer is false on each path, since the text is written here.
bool TcxMaskEditStandardMode::KeyChar(char32_t& AChar) {
  for (;;) {
    std::u32string text = EditText();
    const int caret = SelStart();
    if (text.empty() || caret >= Len(text)) return false;
    if (FStandardMask.IsLiteralAt(caret)) {
      FHost->SetShiftFlag(false);
      // A longer selection is collapsed first; KeyRight would otherwise jump to the far end of it.
      if (SelLength() > 1) FHost->SetSelStart(caret);
      KeyRight();
      if (SelStart() != caret) continue;
      BeepIfWanted();
      return false;
    }
    char32_t c = AChar;
    if (caret < FStandardMask.ItemCount() && FStandardMask.ItemAt(caret)->TestChar(c)) {
      text[static_cast<std::size_t>(caret)] = c;
      FHost->SetInnerEditValue(ToUtf8(text));
      FHost->SetSelStart(caret);
      FHost->SetShiftFlag(false);
      KeyRight();
    } else {
      BeepIfWanted();
    }
    return false;
  }
}

// Puts blanks in place of the selected characters, or of the one at the caret, and leaves literals
// alone. The length does not change: caret 2 with 3 selected blanks positions 2 to 4.
bool TcxMaskEditStandardMode::KeyDelete() {
  std::u32string text = EditText();
  const int caret = SelStart();
  const int finish = std::min(Len(text), caret + std::max(SelLength(), 1));
  for (int p = caret; p < finish; ++p)
    if (!FStandardMask.IsLiteralAt(p) && p < FStandardMask.ItemCount())
      text[static_cast<std::size_t>(p)] = FStandardMask.BlankChar();
  FHost->SetInnerEditValue(ToUtf8(text));
  FHost->SetSelStart(caret);
  return false;
}

bool TcxMaskEditStandardMode::KeyBackspace() {
  // With at most one character selected the target is the position before the caret, so the caret
  // moves there first and KeyDelete blanks it. A longer selection is blanked where it is.
  if (SelLength() <= 1) KeyLeft();
  return KeyDelete();
}

bool TcxMaskEditStandardMode::KeyHome() {
  if (FHost->ShiftFlag()) return true;
  FHost->SetSelStart(0);
  if (FStandardMask.ItemCount() > 0 && FStandardMask.IsLiteralAt(0)) KeyRight();
  return false;
}

bool TcxMaskEditStandardMode::KeyEnd() {
  if (FHost->ShiftFlag()) return true;
  FHost->SetSelStart(Len(EditText()));
  return false;
}

// Distance from the left end of a selection to its first editable position. If all are literals
// the answer is 0, or, when the selection reaches the end of the text, the distance to that end:
// caret 3 and end 4 give 2, so the caret goes to 5.
int TcxMaskEditStandardMode::SelectionLeftOffset(int ACaret, int AEnd, bool AEndsBeforeText) const {
  for (int p = ACaret; p <= AEnd; ++p)
    if (!FStandardMask.IsLiteralAt(p)) return p - ACaret;
  return AEndsBeforeText ? 0 : AEnd - ACaret + 1;
}

// Counts the literals at the right end of a selection, so that KeyRight can land on the last
// editable position. For positions 2 to 5 with a literal at 5 it gives 1, and the caret goes to 6
// - 1 - 1 = 4. A selection of literals alone gives 0.
int TcxMaskEditStandardMode::SelectionRightOffset(int ACaret, int AEnd) const {
  int count = 0;
  for (int p = AEnd - 1; p >= ACaret; --p) {
    if (!FStandardMask.IsLiteralAt(p)) return count;
    ++count;
  }
  return 0;
}

bool TcxMaskEditStandardMode::KeyLeft() {
  const int caret = SelStart();
  const int length = SelLength();
  const int textLength = Len(EditText());
  if (FHost->ShiftFlag()) {
    if (length != 1) return true;
    // The one selected character is the caret itself. Anchoring at its right side before going
    // left keeps it inside the selection that Shift extends.
    FHost->SetSelStart(caret + 1);
    FHost->SetSelLength(0);
    FHost->SendInternalKeyDown(cxMaskKeyLeft);
    FHost->SendInternalKeyDown(cxMaskKeyLeft);
    return true;
  }
  if (length >= 2) {
    int e = caret + length;
    if (e >= textLength) --e;
    e = std::max(e, 0);
    FHost->SetSelStart(caret + SelectionLeftOffset(caret, e, caret + length < textLength));
    return false;
  }
  // Literals before the caret are jumped over: in "12/34" caret 3 finds one literal, steps 2 and
  // lands on 1. When nothing but literals lie before it, the step becomes 0 and the caret stays.
  int literals = 0;
  while (caret - literals - 1 >= 0 && FStandardMask.IsLiteralAt(caret - literals - 1)) ++literals;
  int step = literals + 1;
  if (caret - step < 0) step = 0;
  if (caret > 0) FHost->SetSelStart(caret - step);
  return false;
}

bool TcxMaskEditStandardMode::KeyRight() {
  const int caret = SelStart();
  const int length = SelLength();
  const int textLength = Len(EditText());
  if (FHost->ShiftFlag()) {
    // Drops the one-character selection, so that Shift+Right starts selecting from the caret and
    // not from the character behind it.
    if (length == 1 && CaretIndex() == caret) FHost->SetSelLength(0);
    return true;
  }
  if (length >= 2) {
    const int e = caret + length;
    FHost->SetSelStart(e < textLength ? e - SelectionRightOffset(caret, e) - 1 : e);
    return false;
  }
  // Looks from the position after the caret: in "12/34" caret 1 skips the literal at 2 and lands
  // on 3. From the last character the caret may go to the end of the text, one past it.
  int literals = 0;
  while (FStandardMask.IsLiteralAt(caret + 1 + literals)) ++literals;
  if (caret + literals + 1 <= textLength) FHost->SetSelStart(caret + literals + 1);
  return false;
}

// ---------------------------------------------------------------------------------------
// Regular-expression mode.

TcxMaskEditRegExprMode::TcxMaskEditRegExprMode(IcxMaskEditModeHost* AHost, IcxMaskEditModeProperties* AProperties)
    : TcxMaskEditCustomMode(AHost, AProperties) {
  SyncCaseFlag();
}

void TcxMaskEditRegExprMode::SyncCaseFlag() { FRegExpr.SetCaseInsensitive(FProperties && FProperties->CaseInsensitive()); }

String TcxMaskEditRegExprMode::Head() const { return ToUtf8(FHead); }
String TcxMaskEditRegExprMode::Tail() const { return ToUtf8(FTail); }

// The errors found by the engine are joined into one message, a line for each, and thrown as a
// mask error. A blank mask is stored without compiling.
void TcxMaskEditRegExprMode::ApplyMask(const String& AMask) {
  FMask = AMask;
  if (IsMaskEmpty(AMask)) return;
  try {
    FRegExpr.Compile(AMask);
  } catch (const EcxRegExprError& e) {
    String text = cxLoadResourceString(&scxMaskEditRegExprError);
    for (int i = 0; i < e.Errors().Count(); ++i) text += "\r\n" + e.Errors().Items(i).FullText();
    throw EcxMaskEditError(text);
  }
}

// Refuses the character while no mask is compiled. The character is passed by reference, so
// callers hand in a copy and use what the engine leaves in it.
bool TcxMaskEditRegExprMode::Step(char32_t& AChar) { return FRegExpr.IsCompiled() && FRegExpr.StepChar(AChar); }

// Refused characters are skipped and stepping goes on with the next, which makes
// DoFormatDisplayText a filter rather than a check.
void TcxMaskEditRegExprMode::StepThrough(const std::u32string& AText, std::u32string* AAccepted) {
  for (char32_t c : AText) {
    char32_t x = c;
    if (Step(x) && AAccepted) *AAccepted += x;
  }
}

String TcxMaskEditRegExprMode::DoFormatDisplayText(const String& AText) {
  if (!FRegExpr.IsCompiled()) return String();
  FRegExpr.Restart();
  std::u32string accepted;
  StepThrough(Utf8ToUtf32(AText), &accepted);
  return ToUtf8(accepted);
}

String TcxMaskEditRegExprMode::FormatDisplayText(const String& AText) { return DoFormatDisplayText(AText); }

// Rebuilds the split from the shown text when it was marked stale, or when both halves are empty
// though text is shown. For "abcd" with the caret at 2 the head becomes "ab", the tail "cd", and
// the engine has taken two characters.
void TcxMaskEditRegExprMode::Resync() {
  if (!FHost || !FRegExpr.IsCompiled()) return;
  const std::u32string text = EditText();
  if (!(FNeedsResync || (FHead.empty() && FTail.empty() && !text.empty()))) return;
  FNeedsResync = false;
  FRegExpr.Restart();
  FTail = text;
  FHead.clear();
  const int caret = CaretIndex();
  for (int i = 0; i < caret && i < Len(text); ++i) {
    char32_t c = text[static_cast<std::size_t>(i)];
    Step(c);
    FHead += FTail.front();
    FTail.erase(0, 1);
  }
}

// A trial run: steps the tail through the engine and then takes back as many steps as were
// accepted, so the engine ends where it began, at the caret.
bool TcxMaskEditRegExprMode::TailFits() {
  int taken = 0;
  bool fits = true;
  for (char32_t c : FTail) {
    char32_t x = c;
    if (!Step(x)) {
      fits = false;
      break;
    }
    ++taken;
  }
  for (int i = 0; i < taken; ++i) FRegExpr.StepBack();
  return fits;
}

// Removes from the screen as many characters after the caret as FTail holds, then empties FTail.
// FTail and the screen must therefore agree when this is called, apart from the one character that
// KeyDelete accounts for.
void TcxMaskEditRegExprMode::DropTail() {
  std::u32string text = Utf8ToUtf32(FHost->DisplayText());
  const int caret = std::min(SelStart(), Len(text));
  text.erase(static_cast<std::size_t>(caret), FTail.size());
  FHost->SetDisplayValue(ToUtf8(text));
  SetInnerSelStart(Len(Utf8ToUtf32(FHost->InnerEditText())));
  FTail.clear();
}

// Takes the selection out of the half that holds it. Starting at the split it comes off the tail
// and the engine stays put; ending at the split it comes off the head, with one engine step back
// per character. FCutAtHead is true for the first case, where the piece came from the front of the
// tail, and UncutSelection uses it to put the piece back.
void TcxMaskEditRegExprMode::CutSelection() {
  const int start = SelStart(), length = SelLength();
  FCut.clear();
  if (start == Len(FHead)) {
    FCut = FTail.substr(0, static_cast<std::size_t>(length));
    FTail.erase(0, FCut.size());
    FCutAtHead = true;
  } else if (start + length == Len(FHead)) {
    FCut = FHead.substr(static_cast<std::size_t>(start));
    FHead.erase(static_cast<std::size_t>(start));
    for (std::size_t i = 0; i < FCut.size(); ++i) FRegExpr.StepBack();
    FCutAtHead = false;
  }
}

void TcxMaskEditRegExprMode::UncutSelection() {
  if (FCutAtHead) {
    FTail = FCut + FTail;
  } else {
    FHead += FCut;
    StepThrough(FCut, nullptr);
  }
}

// Compiles the mask in force into a second engine, so that checking a text leaves the state of the
// live engine at the caret.
bool TcxMaskEditRegExprMode::CompileCopy(TcxRegExpr& AEngine) {
  const String* source = FRegExpr.CompiledSource();
  if (!source) return false;
  try {
    AEngine.Compile(*source);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

void TcxMaskEditRegExprMode::MoveSplitLeft() {
  if (FHead.empty()) return;
  FRegExpr.StepBack();
  FTail.insert(FTail.begin(), FHead.back());
  FHead.pop_back();
}

void TcxMaskEditRegExprMode::MoveSplitRight() {
  if (FTail.empty()) return;
  char32_t c = FTail.front();
  Step(c);
  FHead += FTail.front();
  FTail.erase(0, 1);
}

void TcxMaskEditRegExprMode::DoSyncToEnd() {
  std::u32string accepted;
  for (char32_t c : FTail) {
    char32_t x = c;
    // The result is ignored on purpose of length: a refused character is still carried over, so
    // the head stays as long as the shown text.
    Step(x);
    accepted += x;
  }
  FHead += accepted;
  FTail.clear();
}

void TcxMaskEditRegExprMode::SyncToEnd() {
  Resync();
  DoSyncToEnd();
}

bool TcxMaskEditRegExprMode::CaretAtEnd() { return SelStart() == Len(EditText()); }

// An empty text passes. Otherwise each character must be accepted, and the expression must be
// complete unless blanks are ignored, in which case a valid beginning is enough.
bool TcxMaskEditRegExprMode::IsTextValid(const String& AText) {
  if (AText.empty()) return true;
  TcxRegExpr engine;
  engine.SetCaseInsensitive(FRegExpr.CaseInsensitive());
  if (!CompileCopy(engine)) return false;
  for (char32_t c : Utf8ToUtf32(AText))
    if (!engine.StepChar(c)) return false;
  return (FProperties && FProperties->IgnoreMaskBlank()) || engine.IsComplete();
}

bool TcxMaskEditRegExprMode::DoKeyHome() {
  if (!FHead.empty()) {
    FTail = FHead + FTail;
    FHead.clear();
    FRegExpr.Restart();
  }
  return true;
}

bool TcxMaskEditRegExprMode::KeyHome() {
  Resync();
  return DoKeyHome();
}

bool TcxMaskEditRegExprMode::DoKeyEnd() {
  if (!FTail.empty()) DoSyncToEnd();
  return true;
}

bool TcxMaskEditRegExprMode::KeyEnd() {
  Resync();
  return DoKeyEnd();
}

bool TcxMaskEditRegExprMode::DoKeyLeft() {
  if (FHead.empty()) return true;
  // Without Shift, Left collapses a selection to its left end. The split follows only if the caret
  // is at the right end: with 2 to 5 selected and the caret at 5 it moves by 3.
  if (SelLength() > 0 && !FHost->ShiftFlag()) {
    if (CaretIndex() == SelStart() + SelLength())
      for (int i = 0; i < SelLength(); ++i) MoveSplitLeft();
    return true;
  }
  MoveSplitLeft();
  return true;
}

bool TcxMaskEditRegExprMode::KeyLeft() {
  Resync();
  return DoKeyLeft();
}

bool TcxMaskEditRegExprMode::DoKeyRight() {
  if (FTail.empty()) return true;
  if (SelLength() > 0 && !FHost->ShiftFlag()) {
    if (CaretIndex() == SelStart())
      for (int i = 0; i < SelLength(); ++i) MoveSplitRight();
    return true;
  }
  MoveSplitRight();
  return true;
}

bool TcxMaskEditRegExprMode::KeyRight() {
  Resync();
  return DoKeyRight();
}

bool TcxMaskEditRegExprMode::KeyChar(char32_t& AChar) {
  Resync();
  const bool selection = SelLength() > 0;
  if (selection) CutSelection();
  bool result;
  char32_t c = AChar;
  if (Step(c)) {
    FHead += c;
    AChar = c;
    result = true;
    if (!TailFits()) {
      if (selection) {
        // The old tail can be dropped only after the selection is gone and the new character is
        // in, so both are sent here. The answer turns false to keep the character from being
        // entered twice.
        FHost->SendInternalKeyDown(cxMaskKeyDelete);
        FHost->SendInternalChar(c);
        result = false;
      }
      DropTail();
    }
  } else {
    UncutSelection();
    result = false;
  }
  FCut.clear();
  if (!result) BeepIfWanted();
  return result;
}

bool TcxMaskEditRegExprMode::KeyBackspace() {
  Resync();
  bool result = true;
  if (SelLength() > 0) {
    CutSelection();
    if (!TailFits()) {
      // The selection has to leave the screen before DropTail counts from the caret; the answer is
      // then false, as the deletion is done.
      FHost->SendInternalChar(8);
      DropTail();
      result = false;
    }
  } else if (!FHead.empty()) {
    FRegExpr.StepBack();
    FHead.pop_back();
    if (!TailFits()) DropTail();
  }
  FCut.clear();
  if (!result) BeepIfWanted();
  return result;
}

bool TcxMaskEditRegExprMode::KeyDelete() {
  Resync();
  bool result = true;
  if (SelLength() > 0) {
    CutSelection();
    if (!TailFits()) {
      FHost->SendInternalKeyDown(cxMaskKeyDelete);
      DropTail();
      result = false;
    }
  } else if (!FTail.empty()) {
    FCut = FTail.substr(0, 1);
    FTail.erase(0, 1);
    if (!TailFits()) {
      // FTail is already one shorter than the screen, so one character is left for the Delete key
      // itself. In "abcd" with the caret at 1, DropTail removes two and leaves "ad"; the caret
      // goes from 2 back to 1, and the key then removes "d".
      DropTail();
      const int caret = SelStart();
      if (caret > 0) SetInnerSelStart(caret - 1);
    }
  }
  FCut.clear();
  if (!result) BeepIfWanted();
  return result;
}

// Without a paste the split starts at 0 with all text in the tail. After a paste it lies behind
// the pasted part: 3 characters at caret 2 in a text of 8 give a head of 5 and a tail of 3.
void TcxMaskEditRegExprMode::TextWasSet(const String& AText) {
  if (!FRegExpr.IsCompiled()) return;
  FRegExpr.Restart();
  const std::u32string text = Utf8ToUtf32(AText);
  if (FPasteLength == 0 || text.empty()) {
    FHead.clear();
    FTail = text;
    return;
  }
  const int count = std::min(Len(text), (FHost ? SelStart() : 0) + FPasteLength);
  FHead = text.substr(0, static_cast<std::size_t>(count));
  FTail = text.substr(static_cast<std::size_t>(count));
  StepThrough(FHead, nullptr);
  FPasteLength = 0;
}

// Puts the caret at the end of the fresh text, so the whole text is head, and runs the restarted
// engine over it to match.
void TcxMaskEditRegExprMode::RefreshDisplay() {
  TcxMaskEditCustomMode::RefreshDisplay();
  if (!HasLiveEdit() || !FRegExpr.IsCompiled()) return;
  const String text = FHost->InnerEditText();
  FHost->SetSelStart(Utf8Length(text));
  FHead = Utf8ToUtf32(text);
  FTail.clear();
  FRegExpr.Restart();
  FRegExpr.FilterText(text);
}

// ---------------------------------------------------------------------------------------
// Extended regular-expression mode.

TcxMaskEditRegExprExMode::TcxMaskEditRegExprExMode(IcxMaskEditModeHost* AHost, IcxMaskEditModeProperties* AProperties)
    : TcxMaskEditRegExprMode(AHost, AProperties) {
  FRegExpr.OnForcedCharAdded = [this](char32_t c) { FForced += c; };
  FRegExpr.OnForcedCharRemoved = [this] { ++FRemovedCount; };
  FRegExpr.SetAutoInsert(true);
  ClearForced();
}

String TcxMaskEditRegExprExMode::ForcedText() const { return ToUtf8(FForced); }

void TcxMaskEditRegExprExMode::ApplyMask(const String& AMask) {
  ClearForced();
  TcxMaskEditRegExprMode::ApplyMask(AMask);
  FPendingEmptyValue = !HasLiveEdit();
}

// Switching auto-insert on makes the engine report the characters forced at its position.
// Compiling with it off and switching it on afterwards therefore collects the prefix the mask
// starts with. The handler is removed before returning because it refers to the caller's string.
bool TcxMaskEditRegExprExMode::CollectPrefix(TcxRegExpr& AEngine, String& APrefix) {
  AEngine.SetCaseInsensitive(FRegExpr.CaseInsensitive());
  AEngine.SetAutoInsert(false);
  if (!CompileCopy(AEngine)) return false;
  APrefix.clear();
  AEngine.OnForcedCharAdded = [&APrefix](char32_t c) { AppendUtf8(APrefix, c); };
  AEngine.SetAutoInsert(true);
  AEngine.OnForcedCharAdded = nullptr;
  return true;
}

String TcxMaskEditRegExprExMode::GetEmptyValue() {
  TcxRegExpr engine;
  String prefix;
  return CollectPrefix(engine, prefix) ? prefix : String();
}

String TcxMaskEditRegExprExMode::FormatDisplayText(const String& AText) {
  if (!FRegExpr.IsCompiled()) return String();
  // Auto-insert is off while the text runs through, as forced characters already in it would be
  // added again. Switching it on at the end adds what must follow: "12" becomes "12-" if the mask
  // forces a dash there.
  FRegExpr.SetAutoInsert(false);
  ClearForced();
  const String text = DoFormatDisplayText(AText);
  FRegExpr.SetAutoInsert(true);
  return text + ToUtf8(FForced);
}

void TcxMaskEditRegExprExMode::SyncToEnd() {
  FRegExpr.SetAutoInsert(false);
  TcxMaskEditRegExprMode::SyncToEnd();
  FRegExpr.SetAutoInsert(true);
}

bool TcxMaskEditRegExprExMode::IsTextValid(const String& AText) {
  TcxRegExpr engine;
  String prefix;
  if (!CollectPrefix(engine, prefix)) return false;
  // The forced prefix alone is what an empty editor holds, so it passes even though the expression
  // is incomplete.
  if (AText == prefix) return true;
  engine.SetAutoInsert(false);
  engine.Restart();
  for (char32_t c : Utf8ToUtf32(AText))
    if (!engine.StepChar(c)) return false;
  return (FProperties && FProperties->IgnoreMaskBlank()) || engine.IsComplete();
}

void TcxMaskEditRegExprExMode::PushPendingValue() {
  if (!FPendingEmptyValue) return;
  if (FHost) FHost->AssignEditValue(ToUtf8(FForced));
  FPendingEmptyValue = false;
}

// Moves one unit into the head: the next character and those forced after it. With "2-34" as tail
// and the dash forced after 2, two characters move and "34" remains.
void TcxMaskEditRegExprExMode::StepUnitRight() {
  if (FTail.empty()) return;
  ClearForced();
  char32_t c = FTail.front();
  Step(c);
  const std::size_t n = std::min(FTail.size(), 1 + FForced.size());
  FHead += FTail.substr(0, n);
  FTail.erase(0, n);
}

void TcxMaskEditRegExprExMode::StepUnitLeft() {
  if (FHead.empty()) return;
  ClearForced();
  FRegExpr.StepBack();
  std::size_t n = std::min(FHead.size(), static_cast<std::size_t>(FRemovedCount) + 1);
  // Back at the start, the forced prefix has gone with the character, so the whole head moves to
  // the tail.
  if (FRegExpr.IsAtStart()) n = FHead.size();
  FTail.insert(0, FHead.substr(FHead.size() - n));
  FHead.erase(FHead.size() - n);
}

void TcxMaskEditRegExprExMode::ResyncUnits() {
  if (!HasLiveEdit() || !FRegExpr.IsCompiled()) return;
  const std::u32string text = EditText();
  if (FHead.empty() && FTail.empty() && !text.empty()) {
    FTail = text;
    FRegExpr.Restart();
    FNeedsResync = true;
  }
  if (!FNeedsResync) return;
  FNeedsResync = false;
  // The caret may not rest inside a unit. In "12-34" with "2-" as a unit, caret 2 makes the head
  // grow from 1 to 3; it then steps back to 1 and the caret is set there.
  const int caret = SelStart();
  while (Len(FHead) < caret && !FTail.empty()) {
    StepUnitRight();
    if (Len(FHead) > caret) {
      StepUnitLeft();
      SetInnerSelStart(Len(FHead));
      break;
    }
  }
  while (Len(FHead) > caret) {
    StepUnitLeft();
    if (Len(FHead) < caret) {
      SetInnerSelStart(Len(FHead));
      break;
    }
  }
  ExtendToSelection();
}

// Rounds the end of the selection up to a unit boundary: in "12-34" a selection of only the 2
// grows to "2-". The split ends at the right end of the selection, where CutSelection can take it
// from the head.
void TcxMaskEditRegExprExMode::ExtendToSelection() {
  const int start = SelStart();
  const int finish = start + SelLength();
  if (finish <= Len(FHead)) return;
  while (Len(FHead) < finish && !FTail.empty()) StepUnitRight();
  SetInnerSelStart(start);
  SetInnerSelLength(Len(FHead) - start);
}

// Expects auto-insert off and a tail that fits. Engine and caret run to the end of the tail, the
// characters forced there are typed and added to FTail, and both walk back by the new length: a
// tail of 2 with 1 forced takes 3 steps back.
void TcxMaskEditRegExprExMode::ReinsertTail() {
  ClearForced();
  for (char32_t c : FTail) {
    char32_t x = c;
    Step(x);
    SetInnerSelStart(SelStart() + 1);
  }
  FRegExpr.SetAutoInsert(true);
  const std::u32string forced = FForced;
  for (char32_t c : forced) {
    FTail += c;
    FHost->SendInternalChar(c);
  }
  FRegExpr.SetAutoInsert(false);
  for (std::size_t i = 0; i < FTail.size(); ++i) {
    FRegExpr.StepBack();
    SetInnerSelStart(std::max(SelStart() - 1, 0));
  }
}

void TcxMaskEditRegExprExMode::Refit() {
  FRegExpr.SetAutoInsert(false);
  if (TailFits())
    ReinsertTail();
  else
    DropTail();
  FRegExpr.SetAutoInsert(true);
}

// With auto-insert off, each step back removes a single character, matching the count in the base
// method. If switching it on again forces characters at the cut, they are stepped back out.
void TcxMaskEditRegExprExMode::CutSelection() {
  FRegExpr.SetAutoInsert(false);
  ClearForced();
  TcxMaskEditRegExprMode::CutSelection();
  FRegExpr.SetAutoInsert(true);
  if (!FForced.empty()) {
    FRegExpr.StepBack();
    ClearForced();
  }
}

void TcxMaskEditRegExprExMode::UncutSelection() {
  FRegExpr.SetAutoInsert(false);
  TcxMaskEditRegExprMode::UncutSelection();
  FRegExpr.SetAutoInsert(true);
}

// With a selection from position 0: when the mask forces a prefix, the head becomes the
// prefix and the selection is reduced to start after it; answers whether it did.
bool TcxMaskEditRegExprExMode::PrefixAtSelectionStart() {
  if (SelStart() != 0) return false;
  ClearForced();
  FRegExpr.SetAutoInsert(false);
  // Off and on again makes the engine report the prefix into FForced.
  FRegExpr.SetAutoInsert(true);
  if (FForced.empty()) return false;
  const int finish = SelStart() + SelLength();
  const std::u32string text = EditText();
  FHead = FForced;
  ClearForced();
  const int start = std::min(Len(FHead), Len(text));
  SetInnerSelStart(start);
  SetInnerSelLength(std::max(finish - start, 0));
  // The cut has already taken the whole selection away, so the part behind the prefix is returned
  // to the tail. With a prefix of 2 and 0 to 5 selected, the selection becomes 2 to 5 and its 3
  // characters go back.
  if (finish > start) FTail = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(finish - start)) + FTail;
  FCut.clear();
  return true;
}

bool TcxMaskEditRegExprExMode::KeyChar(char32_t& AChar) {
  // The second pass is for a selection that began inside a forced prefix: it has been reduced to
  // the part behind the prefix, and the key is then applied to that.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ResyncUnits();
    ClearForced();
    const bool selection = SelLength() > 0;
    if (selection) {
      const bool atStart = SelStart() == 0;
      CutSelection();
      if (atStart && PrefixAtSelectionStart() && attempt == 0) continue;
    }
    char32_t c = AChar;
    if (Step(c)) {
      // A copy is needed because Refit clears FForced while it works on the tail.
      const std::u32string forced = FForced;
      FHead += c;
      FHead += forced;
      FHost->SendInternalChar(c);
      for (char32_t f : forced) FHost->SendInternalChar(f);
      Refit();
    } else {
      if (selection) UncutSelection();
      BeepIfWanted();
    }
    break;
  }
  FCut.clear();
  return false;
}

bool TcxMaskEditRegExprExMode::DoBackspace() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    ResyncUnits();
    ClearForced();
    if (SelLength() > 0) {
      const bool atStart = SelStart() == 0;
      CutSelection();
      if (atStart && PrefixAtSelectionStart() && attempt == 0) continue;
      FHost->SendInternalChar(8);
      Refit();
      break;
    }
    if (FHead.empty()) break;
    FRegExpr.StepBack();
    // The step back removed nothing but the forced prefix, which cannot be deleted. Stepping its
    // first character again restores the engine, and the text is left alone.
    if (FRegExpr.IsAtStart() && SelStart() == FRemovedCount) {
      char32_t c = FHead.front();
      ClearForced();
      Step(c);
      BeepIfWanted();
      break;
    }
    // The character before the caret goes together with the characters forced after it: behind
    // "12-" two backspaces are sent and "1" remains.
    const int n = std::min(Len(FHead), FRemovedCount + 1);
    FHead.erase(FHead.size() - static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) FHost->SendInternalChar(8);
    Refit();
    break;
  }
  FCut.clear();
  return false;
}

bool TcxMaskEditRegExprExMode::KeyBackspace() { return DoBackspace(); }

bool TcxMaskEditRegExprExMode::KeyDelete() {
  ResyncUnits();
  ClearForced();
  if (SelLength() > 0) return DoBackspace();
  if (FTail.empty()) return false;
  if (SelStart() == 0) {
    // At position 0, switching auto-insert off and on shows whether a prefix is forced here. If
    // so, the trial is stepped back and the key is refused.
    FRegExpr.SetAutoInsert(false);
    FRegExpr.SetAutoInsert(true);
    if (!FForced.empty()) {
      FRegExpr.StepBack();
      ClearForced();
      BeepIfWanted();
      return false;
    }
  }
  ClearForced();
  char32_t c = FTail.front();
  // A trial step to learn how many characters are forced after the one being deleted; it is taken
  // back below, before Refit. For the tail "2-34" it gives two deletions.
  Step(c);
  const int n = std::min(Len(FTail), Len(FForced) + 1);
  for (int i = 0; i < n; ++i) FHost->SendInternalKeyDown(cxMaskKeyDelete);
  FTail.erase(0, static_cast<std::size_t>(n));
  FRegExpr.StepBack();
  Refit();
  return false;
}

bool TcxMaskEditRegExprExMode::KeyHome() {
  ResyncUnits();
  ClearForced();
  DoKeyHome();
  return true;
}

bool TcxMaskEditRegExprExMode::KeyEnd() {
  ResyncUnits();
  ClearForced();
  // The forced characters are already in the tail, so stepping to the end with auto-insert on
  // would count them twice.
  FRegExpr.SetAutoInsert(false);
  DoKeyEnd();
  FRegExpr.SetAutoInsert(true);
  return true;
}

bool TcxMaskEditRegExprExMode::KeyLeft() {
  ResyncUnits();
  ClearForced();
  if (SelLength() > 0 && !FHost->ShiftFlag()) {
    if (CaretIndex() == SelStart() + SelLength()) {
      FRegExpr.SetAutoInsert(false);
      DoKeyLeft();
      ClearForced();
      FRegExpr.SetAutoInsert(true);
      if (!FForced.empty()) FRegExpr.StepBack();
    }
    return true;
  }
  if (FHead.empty()) return true;
  MoveSplitLeft();
  int count = FRemovedCount;
  if (FRegExpr.IsAtStart()) {
    const int caret = SelStart();
    // At the start the count covers the whole prefix, one character of which MoveSplitLeft has
    // already moved. With a prefix of 3 and the caret at 3, two more are moved here and the key
    // itself makes the third move.
    if (count == (caret == 0 ? SelLength() : caret)) --count;
  }
  for (int i = 0; i < count && !FHead.empty(); ++i) {
    FTail.insert(FTail.begin(), FHead.back());
    FHead.pop_back();
    FHost->SendInternalKeyDown(cxMaskKeyLeft);
  }
  return true;
}

bool TcxMaskEditRegExprExMode::KeyRight() {
  ResyncUnits();
  ClearForced();
  if (SelLength() > 0 && !FHost->ShiftFlag()) {
    if (CaretIndex() == SelStart()) {
      FRegExpr.SetAutoInsert(false);
      DoKeyRight();
      ClearForced();
      FRegExpr.SetAutoInsert(true);
    }
    return true;
  }
  if (FTail.empty()) return true;
  MoveSplitRight();
  // The key moves the caret by one; the forced characters need a further Right each. In "12-34"
  // from caret 1, one is sent for the dash, and the caret ends at 3.
  const std::u32string forced = FForced;
  for (std::size_t i = 0; i < forced.size() && !FTail.empty(); ++i) {
    FHead += FTail.front();
    FTail.erase(0, 1);
    FHost->SendInternalKeyDown(cxMaskKeyRight);
  }
  return true;
}

void TcxMaskEditRegExprExMode::TextWasSet(const String& AText) {
  if (!FRegExpr.IsCompiled()) return;
  FRegExpr.SetAutoInsert(false);
  FRegExpr.Restart();
  const std::u32string text = Utf8ToUtf32(AText);
  StepThrough(text, nullptr);
  ClearForced();
  FRegExpr.SetAutoInsert(true);
  // All text, with whatever is forced behind it, starts as head. In a live edit ResyncUnits then
  // walks the split back to the caret, a unit at a time.
  FHead = text + FForced;
  FTail.clear();
  if (HasLiveEdit()) {
    FNeedsResync = true;
    ResyncUnits();
  }
  FPasteLength = 0;
}
