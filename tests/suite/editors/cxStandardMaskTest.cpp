/*
 * Table-driven checks of a mask object that turns a mask string into a row of positions, each an
 * input slot or a literal. Tests set a mask, then compare the blank display, the text fitted into
 * the slots, the completeness verdict and the extracted value. Display text marks an empty slot
 * with the blank character, while value text holds a space there. Every case builds its own mask
 * object, so nothing carries over between rows.
 */
#include "suite/editors/cxStandardMask.h"

#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"

namespace {

// FormatText rewrites its argument in place, so the by-value parameter gives it a copy to change.
String Formatted(const TcxStandardMask& AMask, String AText, bool AUseConverted = true) {
  AMask.FormatText(AText, AUseConverted);
  return AText;
}

String Value(const TcxStandardMask& AMask, String AText) {
  AMask.ExtractValue(AText);
  return AText;
}

TEST(StandardMaskTest, ParsesPositionsBlankAndLiteralSaving) {
  struct {
    const char* Mask;
    int Positions;
    int InputPositions;
    char32_t Blank;
    bool SaveLiterals;
    const char* EmptyDisplay;
    // Literals stay in the value only when they are saved: "(999);0" shows "(___)" but yields just
    // three spaces.
    const char* EmptyValue;
  } cases[] = {
      {"!99", 2, 2, '_', true, "__", "  "},
      {"99", 2, 2, '_', true, "__", "  "},
      {"(999) 000-0000;1;_", 14, 10, '_', true, "(___) ___-____", "(   )    -    "},
      {"00;0", 2, 2, '_', false, "__", "  "},
      {"00;1;*", 2, 2, '*', true, "**", "  "},
      {"00;1;", 5, 2, '_', true, "__;1;", "  ;1;"},
      {"(999);0", 5, 3, '_', false, "(___)", "   "},
      {"\\L\\0-9", 4, 1, '_', true, "L0-_", "L0- "},
      {"99\\", 2, 2, '_', true, "__", "  "},
      {"ab;cd", 5, 2, '_', true, "_b;_d", " b; d"},
      {"'-'", 3, 0, '_', true, "'-'", "'-'"},
      {"--;0", 2, 0, '_', false, "--", ""},
      {">LL<ll<>L", 5, 5, '_', true, "_____", "     "},
  };
  // Only a well-formed tail counts as options: "00;1;*" has two positions, but "00;1;" names no
  // blank, so its tail becomes three literals, five positions in all.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mask);
    TcxStandardMask mask;
    mask.SetMask(c.Mask);
    EXPECT_EQ(c.Positions, mask.ItemCount());
    int inputs = 0;
    for (int i = 0; i < mask.ItemCount(); ++i) inputs += mask.IsLiteralAt(i) ? 0 : 1;
    EXPECT_EQ(c.InputPositions, inputs);
    EXPECT_EQ(c.Blank, mask.BlankChar());
    EXPECT_EQ(c.SaveLiterals, mask.SaveLiteralCharacters());
    EXPECT_EQ(String(c.EmptyDisplay), mask.EmptyDisplayText());
    EXPECT_EQ(String(c.EmptyValue), mask.EmptyValue());
    EXPECT_EQ(String(c.Mask), mask.Mask());
  }
}

TEST(StandardMaskTest, SeparatorsAreTheLocaleOnesWhenTheMaskIsSet) {
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DateSeparator = '-';
  FormatSettings.TimeSeparator = '.';
  TcxStandardMask mask;
  mask.SetMask("99/99 99:99");
  // Restoring the global before the check shows that separators are captured by SetMask, not
  // looked up on display.
  FormatSettings = saved;
  EXPECT_EQ("__-__ __.__", mask.EmptyDisplayText());
}

TEST(StandardMaskTest, FormatsTextsIntoThePositions) {
  struct {
    const char* Mask;
    const char* Input;
    // False keeps the typed case despite > and < in the mask.
    bool UseConverted;
    const char* Display;
  } cases[] = {
      {">LL<ll", "abCD", true, "ABcd"},
      {">LL<ll", "abCD", false, "abCD"},
      {">LL<>ll", "abCD", true, "ABCD"},
      {"9a9", "1a2", true, "1a2"},
      {"99", "a", true, "__"},
      {"99", "1", true, "1_"},
      {"(999)", "12", true, "(12_)"},
      {"(999)", "(12)", true, "(12_)"},
      {"99-99", "1234", true, "12-34"},
      {"99-99", "12-34", true, "12-34"},
      {"99-99", "_1-2", true, "_1-2_"},
      {"99-99", " 1 2", true, "_1-_2"},
      {"00;1;*", "*5", true, "*5"},
      {"LL", "a1b2", true, "ab"},
      {"CC", "\xE4\xB8\xAD\xE6\x96\x87x", true, "\xE4\xB8\xAD\xE6\x96\x87"},
      {"###", "+1-", true, "+1-"},
      {"AA", "-z9", true, "z9"},
  };
  // A blank or space uses up a slot, while an unfit character is dropped. For "99-99", " 1 2"
  // leaves slot one empty, puts 1 in slot two, passes the literal, and repeats: "_1-_2".
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Mask) + " <- " + c.Input);
    TcxStandardMask mask;
    mask.SetMask(c.Mask);
    EXPECT_EQ(String(c.Display), Formatted(mask, c.Input, c.UseConverted));
  }
}

TEST(StandardMaskTest, CompletenessAndValueText) {
  struct {
    const char* Mask;
    const char* Display;
    // Required slots must be filled and the length and literals must match; optional slots may
    // stay empty.
    bool Complete;
    // Extraction does not validate: "12+34" comes back unchanged, and "12-345" is cut to the
    // mask's five positions.
    const char* Value;
  } cases[] = {
      {"99-99", "__-1_", true, "  -1 "},
      {"00-00", "__-1_", false, "  -1 "},
      {"00-00", "12-34", true, "12-34"},
      {"00-00", "12-3", false, "12-3"},
      {"00-00", "12-345", false, "12-34"},
      {"00-00", "12+34", false, "12+34"},
      {"(999);0", "(12_)", true, "12 "},
      {"(000);0", "(12 )", false, "12 "},
      {"(999) 000;1;_", "(___) 123", true, "(   ) 123"},
      {"LL", "a1", false, "a1"},
      {"ll", "  ", true, "  "},
      {">L", "a", true, "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Mask) + " / " + c.Display);
    TcxStandardMask mask;
    mask.SetMask(c.Mask);
    EXPECT_EQ(c.Complete, mask.IsTextComplete(c.Display));
    EXPECT_EQ(String(c.Value), Value(mask, c.Display));
  }
}

TEST(StandardMaskTest, SettingAMaskAgainStartsFromAClearedMask) {
  TcxStandardMask mask;
  mask.SetMask("00;0;*");
  ASSERT_FALSE(mask.SaveLiteralCharacters());
  mask.SetMask("0-0");
  EXPECT_TRUE(mask.SaveLiteralCharacters());
  EXPECT_EQ('_', mask.BlankChar());
  EXPECT_EQ(3, mask.ItemCount());
  mask.ClearMask();
  EXPECT_EQ(0, mask.ItemCount());
  EXPECT_EQ("", mask.Mask());
  // With no positions left, any input formats to an empty text.
  EXPECT_EQ("", Formatted(mask, "abc"));
}

}  // namespace
