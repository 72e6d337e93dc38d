/*
 * Checks a table of replacement texts that is shared by the whole process and keyed by a record's
 * number. LoadResString returns the replacement for that number if one is set, else the text built
 * into the record it was given. Because the table outlives a test, the fixture clears it after
 * each one.
 */
#include "platform/rtl/ResourceStrings.h"

#include <gtest/gtest.h>

namespace {

constexpr TResStringRec SFirst{61001, "First text"};
constexpr TResStringRec SSecond{61002, "第二条"};
// Two records of one identifier are one string of the table.
constexpr TResStringRec SFirstAgain{61001, "Other built-in text"};

class ResourceStringsTest : public ::testing::Test {
protected:
  void TearDown() override { RestoreResStringTexts(); }
};

TEST_F(ResourceStringsTest, TheTableGivesReplacedTextsByIdentifierElseTheBuiltInOnes) {
  EXPECT_EQ(LoadResString(&SFirst), "First text");
  EXPECT_EQ(LoadResString(&SSecond), "第二条");
  EXPECT_EQ(LoadResString(nullptr), "");

  SetResStringText(61001, "Erster Text");
  SetResStringText(61002, "");  // an empty replacement is still a replacement
  struct Case {
    PResStringRec Rec;
    const char* Expected;
  };
  // No call above names SFirstAgain, yet it gets the replacement because only the number is looked
  // up.
  for (const Case& c : {Case{&SFirst, "Erster Text"}, Case{&SFirstAgain, "Erster Text"}, Case{&SSecond, ""}})
    EXPECT_EQ(LoadResString(c.Rec), c.Expected) << c.Rec->Identifier;

  SetResStringText(61001, "Premier texte");  // a second replacement wins over the first
  EXPECT_EQ(LoadResString(&SFirst), "Premier texte");

  RestoreResStringText(61002);
  EXPECT_EQ(LoadResString(&SSecond), "第二条");
  EXPECT_EQ(LoadResString(&SFirst), "Premier texte");

  RestoreResStringTexts();
  EXPECT_EQ(LoadResString(&SFirst), "First text");
  EXPECT_EQ(LoadResString(&SFirstAgain), "Other built-in text");
}

TEST_F(ResourceStringsTest, ARecordAsAnObjectIdentityIsItsAddress) {
  EXPECT_EQ(ResStringObject(&SFirst), ResStringObject(&SFirst));
  // Identity follows the record's address, so two records numbered 61001 stay different objects
  // though they share replacements.
  EXPECT_NE(ResStringObject(&SFirst), ResStringObject(&SFirstAgain));
  EXPECT_EQ(ResStringObject(nullptr), nullptr);
}

}  // namespace
