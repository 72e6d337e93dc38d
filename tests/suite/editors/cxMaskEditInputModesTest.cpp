/*
 * Drives the mask edit modes through a fake editor and checks the text, caret, beeps and validity
 * they leave. The fake hands a key or character to the mode first and lets its native edit code
 * act when the mode's handler returns true; the mode calls back through the host interface to read
 * or change text and selection. Setup follows a fixed order: create the mode, apply the mask, then
 * set a text so that editor and mode agree. Table tests cover picture masks, regular expressions
 * and regular expressions with forced characters, and two random tests check rules that must hold
 * after every step.
 */
#include "suite/editors/cxMaskEditInputModes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

namespace {

// A masked editor as far as its modes see it: an inner edit that behaves as the native
// edit control does (selection with an anchor and a caret, Delete, Backspace, typed
// characters, arrows with Shift extending), and the editor's routing of keys to the mode
// before the native edit.
class TFakeMaskEdit : public IcxMaskEditModeHost, public IcxMaskEditModeProperties {
public:
  TFakeMaskEdit(TcxEditMaskKind AKind, const String& AMask) {
    // The mode is created in the body, after the default values of the fields are in place,
    // because it is given this object and may call back while the mask is applied. SetText formats
    // through the mode, so it has to come last.
    Mode = cxCreateMaskEditMode(AKind, this, this);
    Mode->ApplyMask(AMask);
    SetText(Mode->GetEmptyValue());
  }

  // IcxMaskEditModeProperties
  bool BeepOnError() const override { return true; }
  bool IgnoreMaskBlank() const override { return IgnoreBlank; }
  bool CaseInsensitive() const override { return CaseInsens; }
  bool IsCharCaseNormal() const override { return true; }

  // IcxMaskEditModeHost
  bool HasLiveEdit() const override { return true; }
  bool IsMasked() const override { return true; }
  String InnerEditText() const override { return Utf32ToUtf8(FText); }
  String DisplayText() const override { return Utf32ToUtf8(FText); }
  // The caret may stand on either side of the anchor, so the start is the smaller of the two:
  // anchor 4 and caret 2 give start 2 and length 2.
  int SelStart() const override { return std::min(FAnchor, FCaret); }
  int SelLength() const override { return std::abs(FAnchor - FCaret); }
  int CaretIndex() const override { return FCaret; }
  // This setter and SetSelLength report the move to the mode. The Inner variants below change the
  // same two fields silently, for changes that must not call back into the mode.
  void SetSelStart(int AValue) override {
    SetInnerSelStart(AValue);
    Mode->CaretMoved();
  }
  void SetSelLength(int AValue) override {
    SetInnerSelLength(AValue);
    Mode->CaretMoved();
  }
  void SetInnerSelStart(int AValue) override { FAnchor = FCaret = Clamp(AValue); }
  void SetInnerSelLength(int AValue) override {
    const int start = SelStart();
    FAnchor = start;
    FCaret = Clamp(start + AValue);
  }
  // Replacing the text puts the caret at 0, so a caller that wants it elsewhere has to set it
  // afterwards.
  void SetInnerEditValue(const String& AText) override {
    FText = Utf8ToUtf32(AText);
    FAnchor = FCaret = 0;
  }
  void SetDisplayValue(const String& AText) override { SetInnerEditValue(AText); }
  void AssignEditValue(const String& AValue) override { EditValue = AValue; }
  bool ModifiedAfterEnter() const override { return false; }
  String EditValueToDisplayText() const override { return Mode->FormatDisplayText(EditValue); }
  bool ShiftFlag() const override { return FShift; }
  void SetShiftFlag(bool AValue) override { FShift = AValue; }
  // This and SendInternalChar go straight to the native code, past the mode, so a key sent from
  // within a mode's handler does not come back to that handler.
  void SendInternalKeyDown(Word AKey) override { NativeKeyDown(AKey); }
  void SendInternalChar(char32_t AChar) override { NativeChar(AChar); }
  void Beep() override { ++Beeps; }

  // The user's side.
  void SetText(const String& AText) {
    // The mode is told of the text as it stands after formatting, not of the raw input, since
    // characters may have been dropped or added. The caret is at 0 by then.
    SetInnerEditValue(Mode->FormatDisplayText(AText));
    Mode->TextWasSet(Text());
  }
  void Click(int APos) { SetSelStart(APos); }
  // Both ends are set before the one CaretMoved call, so the mode sees the finished selection and
  // no collapsed caret in between.
  void Select(int AStart, int ALength) {
    FAnchor = Clamp(AStart);
    FCaret = Clamp(AStart + ALength);
    Mode->CaretMoved();
  }
  void Key(Word AKey, bool AShift = false) {
    // Set before the mode is asked, because its handlers and the native arrow keys both read the
    // flag.
    FShift = AShift;
    bool pass = true;
    switch (AKey) {
      case cxMaskKeyLeft: pass = Mode->KeyLeft(); break;
      case cxMaskKeyRight: pass = Mode->KeyRight(); break;
      case cxMaskKeyHome: pass = Mode->KeyHome(); break;
      case cxMaskKeyEnd: pass = Mode->KeyEnd(); break;
      case cxMaskKeyDelete: pass = Mode->KeyDelete(); break;
      default: break;
    }
    // A mode that has dealt with the key itself returns false, and the native edit must then not
    // act a second time.
    if (pass) NativeKeyDown(AKey);
  }
  void Type(const String& AText) {
    // Text is fed by code point, so a character of several UTF-8 bytes arrives as one key press.
    // Code 8 is Backspace and has a handler of its own in the mode.
    for (char32_t c : Utf8ToUtf32(AText)) {
      FShift = false;
      if (c == 8) {
        if (Mode->KeyBackspace()) NativeChar(8);
        continue;
      }
      char32_t x = c;
      // The native edit gets x as KeyChar leaves it, and nothing at all when the mode returns
      // false.
      if (Mode->KeyChar(x)) NativeChar(x);
    }
  }
  void Backspace() { Type("\b"); }
  // As the text editor pastes: the new text goes in as a display value (formatted by the
  // mode as for a focused editor) while the caret still stands at the start of the
  // replaced selection, then the caret goes after the pasted text.
  void Paste(const String& AText) {
    const std::u32string pasted = Utf8ToUtf32(AText);
    // The length is announced before the text changes and goes back to 0 at the end, so later
    // formatting and caret moves are not taken for part of a paste.
    Mode->SetPasteLength(static_cast<int>(pasted.size()));
    Mode->PasteStarting();
    // Read after PasteStarting, so a selection the mode alters there is the one that gets
    // replaced.
    const int start = SelStart();
    FText.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength()), pasted);
    FText = Utf8ToUtf32(Mode->FormatDisplayText(Text()));
    FAnchor = FCaret = start;
    Mode->TextWasSet(Text());
    // Goes through CaretMoved while the paste length is still set. Pasting "12" at 0 into "99-99"
    // asks for caret 2, which is the "-", and the mode moves it on to 3.
    SetSelStart(start + static_cast<int>(pasted.size()));
    Mode->PasteFinished();
    Mode->SetPasteLength(0);
  }

  String Text() const { return Utf32ToUtf8(FText); }
  bool Valid() { return Mode->IsTextValid(Text()); }

  // Owned here and calling back into this object. One test replaces it with a new mode, after
  // which the text has to be set again.
  std::unique_ptr<TcxMaskEditCustomMode> Mode;
  String EditValue;
  // The mode asks for this when it validates, so a test can switch it on a live editor and see the
  // next IsTextValid change.
  bool IgnoreBlank = false;
  bool CaseInsens = false;
  // Counts from construction and is not reset, so a test with several steps checks running totals.
  int Beeps = 0;

private:
  // The position after the last character is a valid caret position, hence the upper bound of size
  // and not size - 1.
  int Clamp(int AValue) const { return std::clamp(AValue, 0, static_cast<int>(FText.size())); }
  // Puts the text in place of the selection, or inserts it at the caret if nothing is selected,
  // and leaves the caret after it. "1234" with 1 to 3 selected and "9" given becomes "194" with
  // the caret at 2. An empty text just deletes.
  void Replace(const std::u32string& AText) {
    const int start = SelStart();
    FText.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength()), AText);
    FAnchor = FCaret = start + static_cast<int>(AText.size());
  }
  void NativeKeyDown(Word AKey) {
    const int length = static_cast<int>(FText.size());
    switch (AKey) {
      case cxMaskKeyLeft:
        // With Shift just the caret moves and the anchor holds the other end. Without it a
        // selection collapses to its edge instead of moving: 1 to 4 goes to 1 on Left and to 4 on
        // Right.
        if (FShift)
          FCaret = Clamp(FCaret - 1);
        else
          FAnchor = FCaret = SelLength() > 0 ? SelStart() : Clamp(FCaret - 1);
        break;
      case cxMaskKeyRight:
        if (FShift)
          FCaret = Clamp(FCaret + 1);
        else
          FAnchor = FCaret = SelLength() > 0 ? SelStart() + SelLength() : Clamp(FCaret + 1);
        break;
      case cxMaskKeyHome:
        FCaret = 0;
        if (!FShift) FAnchor = 0;
        break;
      case cxMaskKeyEnd:
        FCaret = length;
        if (!FShift) FAnchor = length;
        break;
      case cxMaskKeyDelete:
        // Without a selection the caret is first stretched over the next character, so that
        // Replace has something to remove. At the end of the text nothing is stretched and nothing
        // changes.
        if (SelLength() == 0 && FCaret < length) FCaret = FCaret + 1;
        Replace({});
        break;
      default: break;
    }
  }
  void NativeChar(char32_t AChar) {
    if (AChar == 8) {
      // The mirror image of Delete: the anchor steps back over the previous character, and at
      // position 0 the call has no effect.
      if (SelLength() == 0 && FCaret > 0) FAnchor = FCaret - 1;
      Replace({});
      return;
    }
    Replace(std::u32string(1, AChar));
  }

  // Held as UTF-32 so that an index is a character position; the host interface converts to and
  // from UTF-8.
  std::u32string FText;
  // The anchor is the fixed end of the selection and the caret the moving one; equal values mean
  // that nothing is selected.
  int FAnchor = 0;
  int FCaret = 0;
  bool FShift = false;
};

// ---------------------------------------------------------------------------------------
// Standard masks.

TEST(StandardModeTest, TypingFillsInputPositionsAndSkipsLiterals) {
  // A refused character beeps and leaves the caret, so "1x2" in "00:00" puts 2 into position 1,
  // and the caret then passes the ":" to 3. A character typed past the last position is dropped
  // without a beep.
  struct {
    const char* Mask;
    int Start;       // caret placed before typing
    const char* Typed;
    const char* Text;
    int Caret;
    int Beeps;
  } cases[] = {
      {"(999)", 1, "1", "(1__)", 2, 0},
      {"(999)", 1, "a", "(___)", 1, 1},
      {"(999)", 1, "123", "(123)", 5, 0},
      {"(999)", 1, "1234", "(123)", 5, 0},   // past the end the character is dropped
      {"(999) 000-0000", 0, "1234567890", "(123) 456-7890", 14, 0},
      {"99-99", 2, "3", "__-3_", 4, 0},      // typed on the literal: goes to the next input
      {">LL-00", 0, "ab12", "AB-12", 5, 0},
      {"00:00", 0, "1x2", "12:__", 3, 1},
      {"###", 0, "+-5", "+-5", 3, 0},
      {"\\A\\B-9", 0, "7", "AB-7", 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Mask) + " <- " + c.Typed);
    // A new editor per case keeps the beep count to that case alone.
    TFakeMaskEdit edit(emkStandard, c.Mask);
    edit.Click(c.Start);
    edit.Type(c.Typed);
    EXPECT_EQ(String(c.Text), edit.Text());
    EXPECT_EQ(c.Caret, edit.SelStart());
    EXPECT_EQ(c.Beeps, edit.Beeps);
  }
}

TEST(StandardModeTest, TheBlockCaretSelectsTheCharacterAtTheCaret) {
  TFakeMaskEdit edit(emkStandard, "(999)");
  // The click sets a collapsed caret, and the mode widens it to one character. Typing thus
  // replaces a blank and the text keeps its length.
  edit.Click(1);
  EXPECT_EQ(1, edit.SelLength());
  edit.Type("1");
  EXPECT_EQ(2, edit.SelStart());
  EXPECT_EQ(1, edit.SelLength());
  edit.Key(cxMaskKeyEnd);
  EXPECT_EQ(5, edit.SelStart());
  EXPECT_TRUE(edit.Mode->CaretAtEnd());
}

TEST(StandardModeTest, DeleteAndBackspaceBlankPositionsWithoutShifting) {
  // Backspace blanks the nearest input position to the left: at 3 in "12-34" it passes the "-" and
  // clears the 2 at position 1. With just a literal to the left, as at 1 in "(12_)", it clears the
  // character under the caret instead.
  struct {
    const char* Mask;
    const char* Text;
    int Caret;
    bool Backspace;
    const char* Result;
    int NewCaret;
  } cases[] = {
      {"(999)", "(12_)", 1, true, "(_2_)", 1},  // never moves onto the "("
      {"(999)", "(12_)", 2, true, "(_2_)", 1},
      {"(999)", "(123)", 2, false, "(1_3)", 2},
      {"99-99", "12-34", 2, false, "12-34", 2},  // Delete on a literal leaves it
      {"99-99", "12-34", 3, true, "1_-34", 1},   // Backspace passes the literal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Mask) + " " + c.Text + " at " + std::to_string(c.Caret));
    TFakeMaskEdit edit(emkStandard, c.Mask);
    edit.SetText(c.Text);
    edit.Click(c.Caret);
    if (c.Backspace)
      edit.Backspace();
    else
      edit.Key(cxMaskKeyDelete);
    EXPECT_EQ(String(c.Result), edit.Text());
    EXPECT_EQ(c.NewCaret, edit.SelStart());
    EXPECT_EQ(0, edit.Beeps);
  }
  // A selection is blanked as a whole, literals kept.
  TFakeMaskEdit edit(emkStandard, "99-99");
  edit.SetText("12-34");
  // Covers "2-3": the two digits become blanks and the "-" between them stays.
  edit.Select(1, 3);
  edit.Key(cxMaskKeyDelete);
  EXPECT_EQ("1_-_4", edit.Text());
  EXPECT_EQ(1, edit.SelStart());
}

TEST(StandardModeTest, ArrowsHomeAndEndStepOverLiterals) {
  // The input positions are 1, 2, 5 and 6, and 7 is the end of the text. An arrow between 2 and 5
  // has to cross both literals in one step.
  TFakeMaskEdit edit(emkStandard, "(99)-99");
  edit.Click(6);
  edit.Key(cxMaskKeyLeft);
  EXPECT_EQ(5, edit.SelStart());
  edit.Key(cxMaskKeyLeft);
  EXPECT_EQ(2, edit.SelStart());  // over ")" and "-"
  edit.Key(cxMaskKeyRight);
  EXPECT_EQ(5, edit.SelStart());
  edit.Key(cxMaskKeyHome);
  EXPECT_EQ(1, edit.SelStart());  // Home lands on the first input position
  EXPECT_TRUE(edit.Mode->CaretAtStart());
  edit.Key(cxMaskKeyLeft);
  EXPECT_EQ(1, edit.SelStart());  // only literals to the left: it stays
  edit.Key(cxMaskKeyEnd);
  EXPECT_EQ(7, edit.SelStart());
}

TEST(StandardModeTest, ShiftArrowsExtendTheSelectionFromTheBlock) {
  TFakeMaskEdit edit(emkStandard, "99-99");
  edit.SetText("12-34");
  edit.Click(3);
  // The block at 3 covers 3 to 4, and Shift+Left keeps that character selected while adding the
  // one at 2, which gives length 2.
  edit.Key(cxMaskKeyLeft, true);
  EXPECT_EQ(2, edit.SelStart());
  EXPECT_EQ(2, edit.SelLength());
  edit.Click(0);
  edit.Key(cxMaskKeyRight, true);
  EXPECT_EQ(0, edit.SelStart());
  EXPECT_EQ(2, edit.SelLength());
  edit.Click(3);
  edit.Key(cxMaskKeyHome, true);  // Shift+Home is the native edit's: it extends from the block
  EXPECT_EQ(0, edit.SelStart());
  EXPECT_EQ(3, edit.SelLength());
  // A selection of several characters collapses on the arrow to an input position.
  edit.Select(1, 3);
  // Positions 1 to 3 are selected. Right goes to the last of them, 3, where the native edit would
  // go to 4, and Left goes to the first, 1.
  edit.Key(cxMaskKeyRight);
  EXPECT_EQ(3, edit.SelStart());
  edit.Select(1, 3);
  edit.Key(cxMaskKeyLeft);
  EXPECT_EQ(1, edit.SelStart());
  edit.Select(2, 1);
  edit.Select(2, 2);
  edit.Key(cxMaskKeyLeft);
  EXPECT_EQ(3, edit.SelStart());  // from the literal to the first input position in it
}

TEST(StandardModeTest, PastingOverwritesAsManyPositionsAsItHasCharacters) {
  TFakeMaskEdit edit(emkStandard, "99-99");
  // Pasted characters take the place of blanks, so the text stays five characters long. The second
  // paste starts where the first left the caret.
  edit.Click(0);
  edit.Paste("12");
  EXPECT_EQ("12-__", edit.Text());
  EXPECT_EQ(3, edit.SelStart());  // after the pasted text, past the "-"
  edit.Paste("3");
  EXPECT_EQ("12-3_", edit.Text());
  EXPECT_EQ(4, edit.SelStart());
}

TEST(StandardModeTest, ValidityAndValueText) {
  // A blank in a "0" position makes the text invalid, while "9" positions may stay blank.
  // IgnoreBlank lets a wholly blank text pass but not a partly filled one such as "1_-__". "(12)"
  // fails for having four characters against five positions.
  struct {
    const char* Mask;
    const char* Text;
    bool IgnoreBlank;
    bool Valid;
  } cases[] = {
      {"00-00", "12-34", false, true}, {"00-00", "1_-34", false, false}, {"00-00", "__-__", false, false},
      {"00-00", "__-__", true, true},  {"00-00", "1_-__", true, false},  {"99-99", "__-__", false, true},
      {"(000)", "(12)", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Mask) + " " + c.Text);
    TFakeMaskEdit edit(emkStandard, c.Mask);
    edit.IgnoreBlank = c.IgnoreBlank;
    EXPECT_EQ(c.Valid, edit.Mode->IsTextValid(c.Text));
  }
  // With the ";0" field the value leaves out the literals and gives blanks as spaces. A mask
  // without it keeps them, as a later test shows with "12-3 ".
  TFakeMaskEdit edit(emkStandard, "(999);0");
  EXPECT_EQ("12 ", edit.Mode->DisplayToValueText("(12_)"));
  EXPECT_EQ("   ", edit.Mode->GetEmptyValue());
  EXPECT_EQ("(12_)", edit.Mode->FormatDisplayText("12"));
}

// Whatever keys come, a picture-mask text keeps one character per position, its literals
// in place and in every input position a blank or a character the position accepts.
TEST(StandardModeTest, RandomKeysKeepTheMaskShape) {
  const char* const masks[] = {"(999) 000-0000", "99-99", ">LL<ll", "\\A\\B-9;0", "!00:00", "#9.99", "CcAa"};
  const String keys = "0123456789aZ-+_ .:x";
  // The fixed seed and the plain use of % make the runs the same each time, so a failing sequence
  // comes up again.
  std::mt19937 random(19991231);
  for (int round = 0; round < 2000; ++round) {
    const char* maskText = masks[random() % 7];
    TFakeMaskEdit edit(emkStandard, maskText);
    // A second mask object, parsed apart from the editor's, serves as the reference for the checks
    // below.
    TcxStandardMask mask;
    mask.SetMask(maskText);
    // Records the steps so far in short form; the trace prints them on a failure, which is enough
    // to replay the case by hand.
    String done;
    for (int step = 0; step < 12; ++step) {
      // Values 0 to 8 pick an editing command and the other 15 of 24 type a character, so texts
      // get filled as well as cleared.
      const unsigned what = random() % 24;
      const int length = Utf8Length(edit.Text());
      switch (what) {
        case 0: edit.Key(cxMaskKeyLeft, random() % 3 == 0); done += "<L>"; break;
        case 1: edit.Key(cxMaskKeyRight, random() % 3 == 0); done += "<R>"; break;
        case 2: edit.Key(cxMaskKeyHome); done += "<H>"; break;
        case 3: edit.Key(cxMaskKeyEnd); done += "<E>"; break;
        case 4: edit.Key(cxMaskKeyDelete); done += "<D>"; break;
        case 5: edit.Backspace(); done += "<B>"; break;
        case 6: {
          // One more than the length, so that the position after the last character is drawn too.
          const int p = static_cast<int>(random() % (length + 1));
          edit.Click(p);
          done += "<C" + std::to_string(p) + ">";
          break;
        }
        case 7: {
          const int a = static_cast<int>(random() % (length + 1)), b = static_cast<int>(random() % (length + 1));
          edit.Select(std::min(a, b), std::abs(a - b));
          done += "<S" + std::to_string(std::min(a, b)) + "," + std::to_string(std::abs(a - b)) + ">";
          break;
        }
        case 8: {
          // A paste overwrites as many positions as it has characters: only what fits.
          const int start = edit.SelStart();
          // With five positions "12" is pasted at 3 but not at 4, where one position is left.
          const String text = start + 2 <= length ? String("12") : String();
          if (!text.empty()) edit.Paste(text);
          done += "<P" + text + ">";
          break;
        }
        default: {
          const String c(1, keys[random() % keys.size()]);
          edit.Type(c);
          done += c;
          break;
        }
      }
      SCOPED_TRACE(String(maskText) + " " + done);
      const std::u32string text = Utf8ToUtf32(edit.Text());
      // Has to come before the loop, which uses the mask's positions as indexes into the text.
      ASSERT_EQ(mask.ItemCount(), static_cast<int>(text.size())) << edit.Text();
      for (int p = 0; p < mask.ItemCount(); ++p) {
        char32_t c = text[static_cast<std::size_t>(p)];
        if (mask.IsLiteralAt(p)) {
          ASSERT_TRUE(mask.ItemAt(p)->TestChar(c)) << edit.Text() << " at " << p;
        } else if (c != mask.BlankChar()) {
          ASSERT_TRUE(mask.ItemAt(p)->TestChar(c)) << edit.Text() << " at " << p;
        }
      }
    }
  }
}

TEST(StandardModeTest, AModeWithoutEditorKeepsTheEmptyValueForLater) {
  // With no host there is no editor to receive the empty value, so it stays pending until
  // PushPendingValue. Formatting works without a host all the same. The editor further down has a
  // host, and nothing is left pending there.
  TcxMaskEditStandardMode mode(nullptr, nullptr);
  mode.ApplyMask("00-00");
  EXPECT_TRUE(mode.PendingEmptyValue());
  mode.PushPendingValue();
  EXPECT_FALSE(mode.PendingEmptyValue());
  EXPECT_EQ("12-3_", mode.FormatDisplayText("123"));
  EXPECT_EQ("12-3 ", mode.DisplayToValueText("12-3_"));

  TFakeMaskEdit edit(emkStandard, "00-00");
  EXPECT_FALSE(edit.Mode->PendingEmptyValue());
  EXPECT_TRUE(TcxMaskEditCustomMode::IsMaskEmpty(" \t\r\n"));
  EXPECT_FALSE(TcxMaskEditCustomMode::IsMaskEmpty(" 0"));
}

// ---------------------------------------------------------------------------------------
// Regular-expression masks.

TEST(RegExprModeTest, TypedCharactersMustKeepTheTextMatchable) {
  // Ignoring case takes the mask's spelling, so "ABC" typed for "(abc)" becomes "abc". It does not
  // widen a range: "b" is still refused by "[A-Z]". Text in single quotes is literal, so the dot
  // in "'No.'" matches just a dot.
  struct {
    const char* Mask;
    bool CaseInsensitive;
    const char* Typed;
    const char* Text;
    int Beeps;
  } cases[] = {
      {"\\d{3}", false, "1234", "123", 1},
      {"\\d{3}", false, "1a2", "12", 1},
      {"[A-Z]+", true, "AbC", "AC", 1},
      {"(abc)", true, "ABC", "abc", 0},
      {"(abc)", false, "ABC", "", 3},
      {"\\d+(\\.\\d\\d?)?", false, "12.345", "12.34", 1},
      {"'No.'\\d", false, "No.5", "No.5", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Mask) + " <- " + c.Typed);
    // The constructor applies its mask before a test can set CaseInsens, so a throwaway mask is
    // used, then the flag is set and a new mode made that sees it from the start.
    TFakeMaskEdit edit(emkRegExpr, "x");
    edit.CaseInsens = c.CaseInsensitive;
    edit.Mode = cxCreateMaskEditMode(emkRegExpr, &edit, &edit);
    edit.Mode->ApplyMask(c.Mask);
    // Brings the new mode and the editor's text into step before typing.
    edit.SetText("");
    edit.Type(c.Typed);
    EXPECT_EQ(String(c.Text), edit.Text());
    EXPECT_EQ(c.Beeps, edit.Beeps);
  }
}

TEST(RegExprModeTest, ValidationNeedsAWholeMatchUnlessBlanksAreIgnored) {
  TFakeMaskEdit edit(emkRegExpr, "\\d{3}");
  EXPECT_TRUE(edit.Mode->IsTextValid(""));
  EXPECT_TRUE(edit.Mode->IsTextValid("123"));
  EXPECT_FALSE(edit.Mode->IsTextValid("12"));
  EXPECT_FALSE(edit.Mode->IsTextValid("12a"));
  // From here a text that is the start of a match, such as "12", counts as valid; one that can
  // never become a match, such as "12a", still does not.
  edit.IgnoreBlank = true;
  EXPECT_TRUE(edit.Mode->IsTextValid("12"));
  EXPECT_FALSE(edit.Mode->IsTextValid("12a"));
  EXPECT_TRUE(edit.Mode->IsTextValid(""));
  EXPECT_EQ("", edit.Mode->GetEmptyValue());
  EXPECT_EQ("12", edit.Mode->DisplayToValueText("12"));
}

TEST(RegExprModeTest, EditsInTheMiddleDropTheTextThatNoLongerFits) {
  // After an edit the text behind the caret must still follow what is before it. Typing 5 at 1 in
  // "12-34" gives "15", where the mask wants "-", so the rest "2-34" is dropped. With "\\d+" the
  // rest always fits and is kept. A refused character leaves the selected text in place.
  struct {
    const char* Mask;
    const char* Text;
    int SelStart, SelLength;
    const char* Action;  // "\b" Backspace, "\x7f" Delete, else typed
    const char* Result;
    int Beeps;
  } cases[] = {
      {"abc", "abc", 1, 0, "\b", "", 0},           // bc cannot follow the shortened head
      {"\\d\\d-\\d\\d", "12-34", 2, 0, "\x7f", "12", 0},
      {"\\d-\\d", "1-2", 0, 0, "\x7f", "", 0},
      {"\\d\\d-\\d\\d", "12-34", 1, 0, "5", "15", 0},
      {"\\d\\d-\\d\\d", "12-34", 0, 2, "9", "9", 1},  // accepted in place of the selection, rest dropped
      {"\\d+", "1234", 1, 2, "9", "194", 0},
      {"\\d+", "1234", 1, 2, "x", "1234", 1},
      {"\\d+", "1234", 2, 0, "\b", "134", 0},
      {"\\d+", "1234", 1, 2, "\b", "14", 0},
      {"\\d+", "1234", 1, 2, "\x7f", "14", 0},
      {"a\\d*b", "a12b", 1, 2, "\x7f", "ab", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Mask) + " " + c.Text + " " + c.Action);
    TFakeMaskEdit edit(emkRegExpr, c.Mask);
    edit.SetText(c.Text);
    edit.Select(c.SelStart, c.SelLength);
    // Delete reaches the mode as a key, while Backspace arrives as a character, so the two take
    // different routes through the fake.
    if (String(c.Action) == "\x7f")
      edit.Key(cxMaskKeyDelete);
    else
      edit.Type(c.Action);
    EXPECT_EQ(String(c.Result), edit.Text());
    EXPECT_EQ(c.Beeps, edit.Beeps);
  }
}

TEST(RegExprModeTest, ArrowsMoveTheSplitPointWithTheCaret) {
  TFakeMaskEdit edit(emkRegExpr, "\\d\\d-\\d\\d");
  edit.SetText("12-34");
  edit.Click(5);
  edit.Key(cxMaskKeyLeft);
  edit.Key(cxMaskKeyLeft);
  EXPECT_EQ(3, edit.SelStart());
  // The cast relies on the kind given to the constructor. Head is the text before the caret and
  // Tail the text after it.
  auto& mode = static_cast<TcxMaskEditRegExprMode&>(*edit.Mode);
  EXPECT_EQ("12-", mode.Head());
  EXPECT_EQ("34", mode.Tail());
  edit.Key(cxMaskKeyHome);
  EXPECT_EQ("", mode.Head());
  EXPECT_EQ(0, edit.SelStart());
  edit.Key(cxMaskKeyRight);
  EXPECT_EQ("1", mode.Head());
  edit.Key(cxMaskKeyEnd);
  EXPECT_EQ("12-34", mode.Head());
  EXPECT_EQ(5, edit.SelStart());
  EXPECT_TRUE(edit.Mode->CaretAtEnd());
}

TEST(RegExprModeTest, PastingPutsTheSplitPointAfterThePastedText) {
  TFakeMaskEdit edit(emkRegExpr, "\\d\\d-\\d\\d");
  edit.Paste("12");
  auto& mode = static_cast<TcxMaskEditRegExprMode&>(*edit.Mode);
  EXPECT_EQ("12", mode.Head());
  EXPECT_EQ("", mode.Tail());
  edit.Type("-3");
  EXPECT_EQ("12-3", edit.Text());
  EXPECT_EQ(0, edit.Beeps);

  TFakeMaskEdit digits(emkRegExpr, "\\d+");
  digits.SetText("1234");
  digits.Click(1);
  // The paste lands between "1" and "234", so the head must become "19". The 5 typed next shows
  // that the mode goes on from there.
  digits.Paste("9");
  auto& digitsMode = static_cast<TcxMaskEditRegExprMode&>(*digits.Mode);
  EXPECT_EQ("19", digitsMode.Head());
  EXPECT_EQ("234", digitsMode.Tail());
  digits.Type("5");
  EXPECT_EQ("195234", digits.Text());
}

TEST(RegExprExModeTest, PastingThenTypingContinuesAfterThePastedText) {
  TFakeMaskEdit edit(emkRegExprEx, "\\d\\d/\\d\\d");
  // The pasted text brings its own "/", and the forced one must not be added a second time.
  edit.Paste("12/3");
  EXPECT_EQ("12/3", edit.Text());
  edit.Type("4");
  EXPECT_EQ("12/34", edit.Text());
  EXPECT_EQ(0, edit.Beeps);
}

TEST(RegExprModeTest, RefreshingTheDisplayShowsTheValueWithTheCaretAtItsEnd) {
  TFakeMaskEdit edit(emkRegExpr, "\\d\\d-\\d\\d");
  // The x cannot follow "12-3" and is cut when the value is shown, which leaves four characters
  // and the caret at 4. Of "45" the 4 completes the match and the 5 is refused with a beep.
  edit.EditValue = "12-3x";
  edit.Mode->RefreshDisplay();
  EXPECT_EQ("12-3", edit.Text());
  EXPECT_EQ(4, edit.SelStart());
  auto& mode = static_cast<TcxMaskEditRegExprMode&>(*edit.Mode);
  EXPECT_EQ("12-3", mode.Head());
  edit.Type("45");
  EXPECT_EQ("12-34", edit.Text());
  EXPECT_EQ(1, edit.Beeps);

  TFakeMaskEdit picture(emkStandard, "(999)");
  picture.EditValue = "7";
  picture.Mode->RefreshDisplay();
  EXPECT_EQ("(7__)", picture.Text());
  EXPECT_EQ(1, picture.SelLength());  // the block caret again
}

TEST(RegExprModeTest, AnInvalidMaskRaisesTheJoinedErrors) {
  TcxMaskEditRegExprMode mode(nullptr, nullptr);
  try {
    // Of this mask just the unclosed bracket is reported, without a position. The next mask gives
    // the error of the second "*" with its place, counted from 1.
    mode.ApplyMask("a**|(");
    FAIL() << "an invalid mask must raise";
  } catch (const EcxMaskEditError& e) {
    EXPECT_EQ("Regular expression errors:\r\nMissing ')'", e.Message());
  }
  try {
    mode.ApplyMask("a**");
    FAIL() << "an invalid mask must raise";
  } catch (const EcxMaskEditError& e) {
    EXPECT_EQ("Regular expression errors:\r\nLine1, Char3: The '*' quantifier cannot be applied here", e.Message());
  }
  EXPECT_EQ("", mode.FormatDisplayText("aaa"));  // not compiled: nothing to show
  // A failed mask does not spoil the mode: a valid one applied later works, and "aba" loses the b
  // that "a+" cannot take.
  mode.ApplyMask("a+");
  EXPECT_EQ("aa", mode.FormatDisplayText("aba"));
}

// ---------------------------------------------------------------------------------------
// Regular-expression masks with forced characters.

TEST(RegExprExModeTest, ForcedCharactersAreTypedForTheUser) {
  // Characters that the mask leaves no choice about appear as soon as they are due: the 2 of "12"
  // brings the "/". Typing that "/" by hand is then refused with a beep. A group with "?" may be
  // left out, so "+86" is not supplied.
  struct {
    const char* Mask;
    const char* Typed;
    const char* Text;
    int Beeps;
  } cases[] = {
      {"\\d\\d/\\d\\d", "12", "12/", 0},
      {"\\d\\d/\\d\\d", "1234", "12/34", 0},
      {"\\d\\d/\\d\\d", "12/3", "12/3", 1},  // the separator is there already
      {"\\d\\d:\\d\\d", "0930", "09:30", 0},
      {"(\\+86)?1\\d\\d", "12", "12", 0},  // an optional prefix is not typed
      {"'ID-'\\d+", "42", "ID-42", 0},
      {"'ID-'\\d+", "x", "ID-", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Mask) + " <- " + c.Typed);
    TFakeMaskEdit edit(emkRegExprEx, c.Mask);
    // The new text leaves the caret at 0, in front of a forced prefix such as "ID-", and typing is
    // meant to start behind it.
    edit.Key(cxMaskKeyEnd);
    edit.Type(c.Typed);
    EXPECT_EQ(String(c.Text), edit.Text());
    EXPECT_EQ(c.Beeps, edit.Beeps);
  }
}

TEST(RegExprExModeTest, BackspaceAndArrowsTreatAUnitAsOne) {
  TFakeMaskEdit edit(emkRegExprEx, "\\d\\d/\\d\\d");
  edit.Type("12");
  ASSERT_EQ("12/", edit.Text());
  edit.Backspace();  // removes "/" and "2" together
  EXPECT_EQ("1", edit.Text());
  // The 2 brings "/" again, so three typed characters complete "12/34".
  edit.Type("234");
  ASSERT_EQ("12/34", edit.Text());
  EXPECT_TRUE(edit.Valid());
  edit.Key(cxMaskKeyLeft);
  edit.Key(cxMaskKeyLeft);
  EXPECT_EQ(3, edit.SelStart());
  edit.Key(cxMaskKeyLeft);  // passes "2/" at once
  EXPECT_EQ(1, edit.SelStart());
  edit.Key(cxMaskKeyRight);
  EXPECT_EQ(3, edit.SelStart());
  EXPECT_EQ(0, edit.Beeps);
}

TEST(RegExprExModeTest, ACaretInsideAUnitMovesToItsStartOnTheNextKey) {
  TFakeMaskEdit edit(emkRegExprEx, "\\d\\d/\\d\\d");
  edit.Type("12");
  edit.Click(2);  // between "2" and "/"
  // The caret goes back from 2 to 1, the start of the unit "2/", and the 5 takes the place of that
  // unit. The old 2 is not carried along behind it.
  edit.Type("5");
  EXPECT_EQ("15/", edit.Text());
  EXPECT_EQ(3, edit.SelStart());
}

TEST(RegExprExModeTest, AFixedPrefixIsTheEmptyValueAndCannotBeRemoved) {
  TFakeMaskEdit edit(emkRegExprEx, "'ID-'\\d+");
  EXPECT_EQ("ID-", edit.Mode->GetEmptyValue());
  EXPECT_EQ("ID-", edit.Text());
  EXPECT_TRUE(edit.Valid());  // the prefix alone is valid
  edit.Key(cxMaskKeyEnd);
  edit.Backspace();
  EXPECT_EQ("ID-", edit.Text());
  EXPECT_EQ(1, edit.Beeps);
  edit.Key(cxMaskKeyHome);
  // Neither Backspace behind the prefix nor Delete in front of it removes anything; each beeps
  // once, which makes two in all. Removing the 7 below adds none.
  edit.Key(cxMaskKeyDelete);
  EXPECT_EQ("ID-", edit.Text());
  EXPECT_EQ(2, edit.Beeps);
  edit.Key(cxMaskKeyEnd);
  edit.Type("7");
  edit.Backspace();
  EXPECT_EQ("ID-", edit.Text());
  EXPECT_EQ(2, edit.Beeps);
  EXPECT_FALSE(edit.Mode->IsTextValid("ID"));
  EXPECT_FALSE(edit.Mode->IsTextValid("ID-x"));
  EXPECT_TRUE(edit.Mode->IsTextValid("ID-12"));
}

TEST(RegExprExModeTest, EditsReflowTheUnitsAfterTheSplitPoint) {
  // The characters behind the edit are fitted in again one by one, with separators supplied anew.
  // Deleting "12" from "12/34" leaves "/34", which becomes "34/". Replacing "2/3" by 7 gives "17/"
  // and then the remaining 4. A selection that reaches into the prefix removes just what lies
  // behind it: 0 to 4 of "ID-42" leaves "ID-2".
  struct {
    const char* Mask;
    const char* Text;
    int SelStart, SelLength;
    const char* Action;  // "\b" Backspace, "\x7f" Delete, else typed
    const char* Result;
    int Caret;
  } cases[] = {
      {"\\d\\d/\\d\\d", "12/34", 3, 2, "5", "12/5", 4},
      {"\\d\\d/\\d\\d", "12/34", 0, 5, "9", "9", 1},
      {"\\d\\d/\\d\\d", "12/34", 1, 3, "\b", "14/", 1},   // 4 follows 1 and brings its separator
      {"\\d\\d/\\d\\d", "12/34", 1, 3, "7", "17/4", 3},
      {"\\d\\d/\\d\\d", "12/34", 3, 2, "\x7f", "12/", 3},
      {"\\d\\d/\\d\\d", "12/34", 0, 2, "\x7f", "34/", 0},
      {"\\d\\d/\\d\\d", "12/34", 4, 0, "\b", "12/4", 3},
      {"\\d\\d/\\d\\d", "12/34", 2, 0, "\x7f", "1", 1},   // the caret goes to the unit's start
      {"'ID-'\\d+", "ID-42", 0, 5, "7", "ID-7", 4},             // the prefix stays
      {"'ID-'\\d+", "ID-42", 0, 5, "\b", "ID-", 3},
      {"'ID-'\\d+", "ID-42", 3, 2, "\x7f", "ID-", 3},
      {"'ID-'\\d+", "ID-42", 0, 4, "\x7f", "ID-2", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Mask) + " " + c.Text + " [" + std::to_string(c.SelStart) + "," +
                 std::to_string(c.SelLength) + "] " + c.Action);
    TFakeMaskEdit edit(emkRegExprEx, c.Mask);
    edit.SetText(c.Text);
    edit.Select(c.SelStart, c.SelLength);
    if (String(c.Action) == "\x7f")
      edit.Key(cxMaskKeyDelete);
    else
      edit.Type(c.Action);
    EXPECT_EQ(String(c.Result), edit.Text());
    EXPECT_EQ(c.Caret, edit.SelStart());
    EXPECT_EQ(0, edit.Beeps);
    // The head always ends where the caret stands.
    EXPECT_EQ(Utf8Length(static_cast<TcxMaskEditRegExprMode&>(*edit.Mode).Head()), edit.SelStart());
  }
}

TEST(RegExprExModeTest, DisplayTextsEndWithTheForcedCharactersAndTheModeKeepsItsPendingValue) {
  TcxMaskEditRegExprExMode mode(nullptr, nullptr);
  mode.ApplyMask("'No.'\\d\\d'-'\\d");
  EXPECT_TRUE(mode.PendingEmptyValue());
  EXPECT_EQ("No.", mode.ForcedText());
  // The "-" after the second digit is forced, so a text that stops just before it gets it added.
  // An empty text gives the prefix alone.
  EXPECT_EQ("No.12-", mode.FormatDisplayText("No.12"));
  EXPECT_EQ("No.", mode.FormatDisplayText(""));
  EXPECT_EQ(emkRegExprEx, mode.GetModeKind());
  EXPECT_EQ(emkRegExpr, TcxMaskEditRegExprMode(nullptr, nullptr).GetModeKind());
}

// Whatever keys, clicks and selections come, the text of a regular-expression editor
// stays the start of a match, and the mode's split keeps head and tail equal to the text.
TEST(RegExprModesTest, RandomKeysNeverLeaveAnUnmatchableText) {
  const char* const masks[] = {"\\d\\d/\\d\\d", "'ID-'\\d+", "\\d{3}-\\d{4}", "(\\d\\d?):\\d\\d",
                               "[A-Z]+\\d*", "\\d+(\\.\\d\\d?)?", "'No.'\\d\\d'-'\\d", "(ab|cd)+'!'"};
  const String keys = "0123456789/:.-AZabcd!x";
  std::mt19937 random(20031210);
  for (int round = 0; round < 3000; ++round) {
    const char* mask = masks[random() % 8];
    // The same masks run in both modes, and the trace marks the rounds with forced characters.
    const TcxEditMaskKind kind = random() % 2 ? emkRegExpr : emkRegExprEx;
    TFakeMaskEdit edit(kind, mask);
    String done;
    for (int step = 0; step < 12; ++step) {
      // Nine of the 30 values are commands and the other 21 type a character.
      const unsigned what = random() % 30;
      const int length = Utf8Length(edit.Text());
      switch (what) {
        case 0: edit.Key(cxMaskKeyLeft); done += "<L>"; break;
        case 1: edit.Key(cxMaskKeyRight); done += "<R>"; break;
        case 2: edit.Key(cxMaskKeyHome); done += "<H>"; break;
        case 3: edit.Key(cxMaskKeyEnd); done += "<E>"; break;
        case 4: edit.Key(cxMaskKeyDelete); done += "<D>"; break;
        case 5: edit.Backspace(); done += "<B>"; break;
        case 6: {
          const int p = static_cast<int>(random() % (length + 1));
          edit.Click(p);
          done += "<C" + std::to_string(p) + ">";
          break;
        }
        case 7: {
          const int a = static_cast<int>(random() % (length + 1)), b = static_cast<int>(random() % (length + 1));
          edit.Select(std::min(a, b), std::abs(a - b));
          done += "<S" + std::to_string(std::min(a, b)) + "," + std::to_string(std::abs(a - b)) + ">";
          break;
        }
        case 8: {
          // Unlike the paste in the picture-mask test, this one is not limited to what fits: "A/"
          // does not suit most of the masks, and the mode has to drop what cannot match.
          const String text = random() % 2 ? "12" : "A/";
          edit.Paste(text);
          done += "<P" + text + ">";
          break;
        }
        default: {
          const String c(1, keys[random() % keys.size()]);
          edit.Type(c);
          done += c;
          break;
        }
      }
      SCOPED_TRACE(String(mask) + (kind == emkRegExpr ? " " : " (forced) ") + done);
      // Compiled anew for each check because StepChar advances its state. The text is fed from the
      // beginning and needs to be accepted character by character, but it need not be a complete
      // match.
      TcxRegExpr check;
      check.Compile(mask);
      bool matchable = true;
      for (char32_t c : Utf8ToUtf32(edit.Text()))
        if (!check.StepChar(c)) matchable = false;
      ASSERT_TRUE(matchable) << edit.Text();
      auto& mode = static_cast<TcxMaskEditRegExprMode&>(*edit.Mode);
      // With head and tail both empty the split is not compared; the check above still covers the
      // text.
      if (!mode.Head().empty() || !mode.Tail().empty()) {
        ASSERT_EQ(edit.Text(), mode.Head() + mode.Tail());
      }
    }
  }
}

}  // namespace
