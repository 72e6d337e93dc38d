/*
 * Turns a picture mask into a list of positions and uses that list to lay out, check and read back
 * texts. SetMask resets the state and parses the mask; the resulting items, blank character and
 * save-literals flag then drive the const methods. FormatText places characters into positions,
 * IsTextComplete checks a display text position by position, and ExtractValue turns it into the
 * value. The methods index by code point, so UTF-8 texts are widened to UTF-32 first and narrowed
 * again at the end.
 */
#include "suite/editors/cxStandardMask.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

namespace {
bool IsAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

bool TcxStandardMaskManyItem::TestChar(char32_t& AChar) {
  const bool accepted = Accepts(AChar);
  ApplyCase(AChar);
  return accepted;
}

void TcxStandardMaskManyItem::ApplyCase(char32_t& AChar) const {
  // Only ASCII letters are converted, by the distance of 32 between the cases ('a' is 97, 'A' is
  // 65); accented letters pass unchanged.
  if (FCaseType == ctUpper && AChar >= 'a' && AChar <= 'z') AChar -= 32;
  if (FCaseType == ctLower && AChar >= 'A' && AChar <= 'Z') AChar += 32;
}

bool TcxStandardMaskAlphaItem::Accepts(char32_t AChar) const { return IsAsciiLetter(AChar); }

bool TcxStandardMaskAlphaNumericItem::Accepts(char32_t AChar) const {
  return IsAsciiLetter(AChar) || (AChar >= '0' && AChar <= '9');
}

TcxStandardMask::TcxStandardMask() = default;
TcxStandardMask::~TcxStandardMask() = default;

void TcxStandardMask::ClearMask() {
  FItems.clear();
  FBlank = '_';
  FSaveLiterals = true;
  FMask.clear();
}

void TcxStandardMask::SetMask(const String& AMask) {
  // The parser only appends items, and sets the blank and the save flag only when the mask carries
  // those fields, so the previous mask's state must go first.
  ClearMask();
  FMask = AMask;
  ParseMask(StripLeading(AMask));
}

String TcxStandardMask::StripLeading(const String& AMask) const {
  return (!AMask.empty() && AMask[0] == '!') ? AMask.substr(1) : AMask;
}

void TcxStandardMask::ParseMask(const String& AMask) {
  const std::u32string m = Utf8ToUtf32(AMask);
  // A case switch holds for the input positions after it: in >LL<>L the first two convert to upper
  // case and the third leaves letters alone.
  TcxStandardMaskCaseType caseType = ctNone;
  auto literal = [&](char32_t c) { FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(c)); };
  for (std::size_t i = 0; i < m.size(); ++i) {
    const char32_t c = m[i];
    switch (c) {
      case 'L': FItems.push_back(std::make_unique<TcxStandardMaskAlphaItem>(caseType, false)); break;
      case 'l': FItems.push_back(std::make_unique<TcxStandardMaskAlphaItem>(caseType, true)); break;
      case 'A': FItems.push_back(std::make_unique<TcxStandardMaskAlphaNumericItem>(caseType, false)); break;
      case 'a': FItems.push_back(std::make_unique<TcxStandardMaskAlphaNumericItem>(caseType, true)); break;
      case 'C': FItems.push_back(std::make_unique<TcxStandardMaskASCIIItem>(caseType, false)); break;
      case 'c': FItems.push_back(std::make_unique<TcxStandardMaskASCIIItem>(caseType, true)); break;
      case '0': FItems.push_back(std::make_unique<TcxStandardMaskNumericItem>(caseType, false)); break;
      case '9': FItems.push_back(std::make_unique<TcxStandardMaskNumericItem>(caseType, true)); break;
      case '#': FItems.push_back(std::make_unique<TcxStandardMaskNumericSymbolItem>(caseType, true)); break;
      case '/': literal(static_cast<unsigned char>(FormatSettings.DateSeparator)); break;
      case ':': literal(static_cast<unsigned char>(FormatSettings.TimeSeparator)); break;
      case '\\':
        if (i + 1 < m.size()) literal(m[++i]);
        break;
      case '>': caseType = ctUpper; break;
      case '<':
        // The > is consumed here; left in place it would be read next as the upper-case switch.
        if (i + 1 < m.size() && m[i + 1] == '>') {
          caseType = ctNone;
          ++i;
        } else {
          caseType = ctLower;
        }
        break;
      case ';': {
        // Only an exact tail is read as fields: 00;0;* gives two digit positions, literals not
        // saved and * as the blank, while 00;1 sets the save flag alone. Moving i to the end stops
        // the loop.
        const std::size_t rest = m.size() - i - 1;
        if (rest == 3 && m[i + 2] == ';' && (m[i + 1] == '0' || m[i + 1] == '1')) {
          FSaveLiterals = m[i + 1] == '1';
          FBlank = m[i + 3];
          i = m.size();
        } else if (rest == 1 && (m[i + 1] == '0' || m[i + 1] == '1')) {
          FSaveLiterals = m[i + 1] == '1';
          i = m.size();
        } else {
          literal(c);
        }
        break;
      }
      default: literal(c); break;
    }
  }
}

bool TcxStandardMask::IsLiteralAt(int AIndex) const {
  return AIndex >= 0 && AIndex < ItemCount() && dynamic_cast<TcxStandardMaskLiteralItem*>(ItemAt(AIndex)) != nullptr;
}

void TcxStandardMask::FormatText(String& AText, bool AUseConverted) const {
  std::u32string display = Utf8ToUtf32(EmptyDisplayText());
  std::vector<bool> filled(FItems.size(), false);
  for (char32_t c : Utf8ToUtf32(AText)) {
    char32_t working = c;
    // Each character searches from the first position and takes the first free one that accepts
    // it: with 00/00 and / as the separator, 1234 displays as 12/34. A character that no position
    // takes is dropped.
    for (std::size_t p = 0; p < FItems.size(); ++p) {
      if (filled[p]) continue;
      if (FItems[p]->TestChar(working)) {
        display[p] = AUseConverted ? working : c;
        filled[p] = true;
        break;
      }
      // A blank or space uses up the position but leaves it blank, so later characters keep their
      // columns: with 00, a space and 5 display as _5.
      if ((c == FBlank || c == ' ') && dynamic_cast<TcxStandardMaskManyItem*>(FItems[p].get())) {
        filled[p] = true;
        break;
      }
    }
  }
  AText = Utf32ToUtf8(display);
}

void TcxStandardMask::ExtractValue(String& AText) const {
  const std::u32string text = Utf8ToUtf32(AText);
  std::u32string value;
  const std::size_t n = std::min(text.size(), FItems.size());
  for (std::size_t p = 0; p < n; ++p) {
    if (IsLiteralAt(static_cast<int>(p))) {
      if (FSaveLiterals) value += text[p];
    } else {
      value += text[p] == FBlank ? U' ' : text[p];
    }
  }
  AText = Utf32ToUtf8(value);
}

bool TcxStandardMask::IsTextComplete(const String& AText) const {
  const std::u32string text = Utf8ToUtf32(AText);
  if (text.size() != FItems.size()) return false;
  for (std::size_t p = 0; p < text.size(); ++p) {
    char32_t c = text[p];
    if (FItems[p]->TestChar(c)) continue;
    auto* many = dynamic_cast<TcxStandardMaskManyItem*>(FItems[p].get());
    // Only optional positions may stay blank: with 09, the text 1_ is complete and _1 is not.
    if (many && many->Optional() && (text[p] == FBlank || text[p] == ' ')) continue;
    return false;
  }
  return true;
}

String TcxStandardMask::EmptyDisplayText() const {
  std::u32string s;
  for (auto& item : FItems) {
    auto* literal = dynamic_cast<TcxStandardMaskLiteralItem*>(item.get());
    s += literal ? literal->Literal() : FBlank;
  }
  return Utf32ToUtf8(s);
}

String TcxStandardMask::EmptyValue() const {
  std::u32string s;
  for (auto& item : FItems) {
    auto* literal = dynamic_cast<TcxStandardMaskLiteralItem*>(item.get());
    if (!literal)
      s += U' ';
    else if (FSaveLiterals)
      s += literal->Literal();
  }
  return Utf32ToUtf8(s);
}
