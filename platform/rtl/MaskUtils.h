// Edit masks: a picture that fixes which character may go where, shared by the masked
// edits and by the fields whose display text is laid into their mask.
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

#include <string>
#include <vector>

#include "platform/rtl/Strings.h"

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
