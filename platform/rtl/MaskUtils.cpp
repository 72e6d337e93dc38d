/*
 * Parses an edit mask into one position per shown character and uses those positions to check, lay
 * out and take back text. The constructor splits the mask into its fields and turns the picture
 * into literals and input positions, fixing the flags for the object's lifetime. Apply walks the
 * positions and asks Accept about each input character, while Strip does the reverse and turns
 * shown text into a value. Characters are handled as UTF-32, so one position holds one code point.
 */
#include "platform/rtl/MaskUtils.h"

#include "platform/rtl/FormatSettings.h"

namespace {

bool IsDigit(char32_t C) { return C >= U'0' && C <= U'9'; }

// Letters: the Latin ones and the characters of other scripts (Chinese among them), but
// not the full-width and CJK punctuation.
bool IsLetter(char32_t C) {
  // Only ASCII and code points from 0xC0 up can be letters. The later tests take out CJK
  // punctuation, the full-width signs and digits below the full-width 'A', and the multiplication
  // and division signs 0xD7 and 0xF7.
  if ((C >= U'a' && C <= U'z') || (C >= U'A' && C <= U'Z')) return true;
  if (C < 0xC0) return false;
  if (C >= 0x3000 && C <= 0x303F) return false;
  if (C >= 0xFF00 && C <= 0xFF20) return false;
  return C != 0xD7 && C != 0xF7;
}

// The mask's fields: the picture, the literal flag and the blank.
std::vector<std::u32string> Fields(const std::u32string& Mask) {
  // The last two ';' separate the flags, so a picture may hold ';' escaped with '\'.
  std::vector<std::u32string> out{std::u32string()};
  for (std::size_t i = 0; i < Mask.size(); ++i) {
    // The backslash is kept with its character because the constructor interprets the pair later.
    // Escapes count only in the picture, not in the two flag fields.
    if (Mask[i] == U'\\' && i + 1 < Mask.size() && out.size() == 1) {
      out.back() += Mask[i];
      out.back() += Mask[++i];
      continue;
    }
    // Only the first two unescaped ';' split, and a further one stays in the third field:
    // "000-0000;0;_" gives "000-0000", "0" and "_".
    if (Mask[i] == U';' && out.size() < 3) {
      out.emplace_back();
      continue;
    }
    out.back() += Mask[i];
  }
  return out;
}

}  // namespace

TEditMaskPicture::TEditMaskPicture(const String& EditMask) {
  std::vector<std::u32string> f = Fields(Utf8ToUtf32(EditMask));
  if (f.size() > 1 && !f[1].empty()) FSaveLiterals = f[1][0] != U'0';
  if (f.size() > 2 && !f[2].empty()) FBlank = f[2][0];
  const std::u32string& pic = f[0];
  TCase mode = mcNone;
  for (std::size_t i = 0; i < pic.size(); ++i) {
    char32_t c = pic[i];
    TPosition p;
    switch (c) {
      // The continue statements in this switch go on with the loop, so '!', '>' and '<' add no
      // position.
      case U'!': FReverse = true; continue;
      case U'>':
        if (i + 1 < pic.size() && pic[i + 1] == U'<') {
          mode = mcNone;
          ++i;
        } else {
          mode = mcUpper;
        }
        continue;
      case U'<': mode = mcLower; continue;
      case U'\\':
        if (i + 1 < pic.size()) p.Char = pic[++i];
        break;
      case U'L': case U'l': case U'A': case U'a': case U'C': case U'c': case U'0': case U'9': case U'#':
        p.Literal = false;
        p.Char = c;
        p.Case = mode;
        break;
      // The separator is read from the settings now, so a later change there does not reach this
      // object.
      case U':': p.Char = static_cast<unsigned char>(FormatSettings.TimeSeparator); break;
      case U'/': p.Char = static_cast<unsigned char>(FormatSettings.DateSeparator); break;
      default: p.Char = c; break;
    }
    FPositions.push_back(p);
  }
}

int TEditMaskPicture::InputAt(int Pos, bool Forward) const {
  for (int i = Pos; i >= 0 && i < Length(); i += Forward ? 1 : -1)
    if (!At(i).Literal) return i;
  return -1;
}

char32_t TEditMaskPicture::Accept(int Index, char32_t C) const {
  if (Index < 0 || Index >= Length() || At(Index).Literal) return 0;
  const TPosition& p = At(Index);
  // Case changes cover ASCII letters only and come before the test, so the caller receives the
  // converted character.
  if (p.Case == mcUpper && C >= U'a' && C <= U'z') C -= U'a' - U'A';
  if (p.Case == mcLower && C >= U'A' && C <= U'Z') C += U'a' - U'A';
  bool ok = false;
  switch (p.Char) {
    case U'L': case U'l': ok = IsLetter(C); break;
    case U'A': case U'a': ok = IsLetter(C) || IsDigit(C); break;
    case U'C': case U'c': ok = C >= 32; break;
    case U'0': case U'9': ok = IsDigit(C); break;
    case U'#': ok = IsDigit(C) || C == U'+' || C == U'-'; break;
    default: break;
  }
  return ok ? C : 0;
}

bool TEditMaskPicture::Required(int Index) const {
  char32_t c = At(Index).Char;
  return !At(Index).Literal && (c == U'L' || c == U'A' || c == U'C' || c == U'0');
}

std::u32string TEditMaskPicture::Apply(const std::u32string& Value, char32_t BlankChar) const {
  // Laid in from the left; with '!' from the right, so that a short value leaves the
  // blanks in front.
  std::u32string out(static_cast<std::size_t>(Length()), BlankChar);
  int n = static_cast<int>(Value.size());
  int step = FReverse ? -1 : 1;
  int v = FReverse ? n - 1 : 0;
  for (int k = 0; k < Length(); ++k) {
    int i = FReverse ? Length() - 1 - k : k;
    const TPosition& p = At(i);
    bool more = v >= 0 && v < n;
    if (p.Literal) {
      out[static_cast<std::size_t>(i)] = p.Char;
      // A value with the literals has them in its places.
      if (FSaveLiterals && more && Value[static_cast<std::size_t>(v)] == p.Char) v += step;
      continue;
    }
    char32_t c = more ? Value[static_cast<std::size_t>(v)] : U' ';
    if (more) v += step;
    // A refused character is used up all the same and leaves a blank in its position. With
    // "!000-0000;0;_" the value "1234" fills the last four positions and leaves three blanks
    // before the '-'.
    char32_t taken = c == U' ' || c == FBlank ? 0 : Accept(i, c);
    out[static_cast<std::size_t>(i)] = taken != 0 ? taken : BlankChar;
  }
  return out;
}

std::u32string TEditMaskPicture::Strip(const std::u32string& EditText) const {
  std::u32string out;
  for (int i = 0; i < Length() && i < static_cast<int>(EditText.size()); ++i) {
    if (At(i).Literal) {
      if (FSaveLiterals) out += EditText[i];
      continue;
    }
    // Blanks inside and at the end stay as spaces: with literals dropped, "555-12__" becomes
    // "55512" and two spaces.
    out += EditText[i] == FBlank ? U' ' : EditText[i];
  }
  return out;
}

String FormatMaskText(const String& EditMask, const String& Value) {
  TEditMaskPicture pic(EditMask);
  if (!pic.IsMasked()) return Value;
  return Utf32ToUtf8(pic.Apply(Utf8ToUtf32(Value), U' '));
}
