// Masked edits: a picture that fixes which character may go where.
//
// An edit mask has up to three fields separated by ';': the picture, whether the text
// keeps the literals ('0': it does not; else it does) and the character that shows a blank
// (default '_'). Picture characters: L a letter, l an optional letter, A a letter or digit,
// a optional, C any character, c optional, 0 a digit, 9 an optional digit, # an optional
// digit or sign; > upper case and < lower case for what follows (<> neither); \ takes the
// next character as a literal; ':' and '/' are the time and date separators; '!' lays a
// shorter value in from the right (the blanks lead rather than trail); every other character
// is a literal.
#pragma once

#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_DECLARE_EXCEPTION(EDBEditError, Exception);

// The message of a required position left blank when the edit is left.
extern const char* const SMaskEditErr;

// A mask taken apart: one entry per character of the shown text.
class TEditMaskPicture {
public:
  enum TCase { mcNone, mcUpper, mcLower };
  struct TPosition {
    bool Literal = true;
    char32_t Char = 0;  // the literal, or the picture code
    TCase Case = mcNone;
  };

  explicit TEditMaskPicture(const String& EditMask);
  bool IsMasked() const { return !FPositions.empty(); }
  bool SaveLiterals() const { return FSaveLiterals; }
  char32_t Blank() const { return FBlank; }
  int Length() const { return static_cast<int>(FPositions.size()); }
  const TPosition& At(int Index) const { return FPositions[static_cast<std::size_t>(Index)]; }
  // The first input position at or after Pos (Forward) or at or before it; -1 when none.
  int InputAt(int Pos, bool Forward) const;
  // C as it goes in at Index (case applied), or 0 when it may not go there.
  char32_t Accept(int Index, char32_t C) const;
  bool Required(int Index) const;
  // A text (with or without the literals, as SaveLiterals says) laid into the picture;
  // missing characters become Blank.
  std::u32string Apply(const std::u32string& Value, char32_t Blank) const;
  // The shown text back as the value: blanks as spaces, literals only when saved.
  std::u32string Strip(const std::u32string& EditText) const;

private:
  std::vector<TPosition> FPositions;
  bool FSaveLiterals = true;
  bool FReverse = false;  // '!': a value is laid in from the right
  char32_t FBlank = U'_';
};

// Value laid into the picture of EditMask, blanks as spaces: FormatMaskText("000-0000;0;_",
// "5551234") is "555-1234".
String FormatMaskText(const String& EditMask, const String& Value);

class TCustomMaskEdit : public TCustomEdit {
  TRAVEL_CLASS(TCustomMaskEdit, TCustomEdit)
public:
  explicit TCustomMaskEdit(TComponent* AOwner = nullptr);

  const String& EditMask() const { return FEditMask; }
  void SetEditMask(const String& Value);
  bool IsMasked() const { return FPicture.IsMasked(); }
  // The text as shown: literals and blanks in place.
  const String& EditText() const { return TCustomEdit::Text(); }
  void SetEditText(const String& Value);
  // The value: the shown text without blanks (spaces in their place) and, unless the
  // mask keeps them, without the literals. Setting it lays the value into the mask.
  String Text() const;
  void SetText(const String& Value);
  // Raises EDBEditError (SMaskEditErr) when the user changed the text and a required
  // position is blank; the caret goes there and the edit keeps the focus.
  virtual void ValidateEdit();
  // Back to the text the edit had when the user started changing it (Esc).
  void Reset();

  void Dispatch(TMessage& Message) override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void DoExit() override;
  void DoEnter() override;

private:
  // Blanks the positions from Start to End (input positions only); returns the text.
  std::u32string Blanked(std::u32string S, int Start, int End) const;
  // Types the characters in from the caret, skipping literals and refusing what the
  // picture does not take; true when any went in.
  bool TypeChars(const std::u32string& Chars);
  void PlaceAtInput(bool Forward);

  String FEditMask;
  TEditMaskPicture FPicture{String()};
  String FOldText;  // the shown text when editing started
  bool FReEnter = false;  // the focus comes back after a failed validation
};

class TMaskEdit : public TCustomMaskEdit {
  TRAVEL_CLASS(TMaskEdit, TCustomMaskEdit)
public:
  using TCustomMaskEdit::TCustomMaskEdit;
};
