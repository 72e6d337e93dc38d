// The text forms of stored view settings: hexadecimal byte data, Booleans and named sets.
#include <gtest/gtest.h>

#include <cstdint>

#include "suite/grid/cxGridStoredText.h"

namespace {

// Checks the conversions between stored text and values in both directions by calling them
// directly, with no grid involved. A name's position in this list is its bit number in a set, so
// reordering the names changes the masks expected below: fcoSoftNull at index 2 is 0b100.
const std::vector<String> FilterOptionNames{"fcoCaseInsensitive", "fcoShowOperatorDescription", "fcoSoftNull",
                                            "fcoSoftCompare"};

TEST(StoredTextTest, HexRoundTripsBytesAndRejectsNonDigits) {
  EXPECT_EQ(StringToHex("abc"), "616263");
  // The explicit length is needed because the data starts with a zero byte, which would end a
  // plain C string at once.
  EXPECT_EQ(StringToHex(String("\x00\xff\x10", 3)), "00FF10");
  EXPECT_EQ(StringToHex(""), "");
  EXPECT_EQ(HexToString("616263"), "abc");
  EXPECT_EQ(HexToString("6162634"), "abc");  // an odd last digit is ignored
  EXPECT_EQ(HexToString("00ff10"), String("\x00\xff\x10", 3));
  EXPECT_THROW(HexToString("6G"), EcxHexStringConvertError);
  EXPECT_THROW(HexDigitValue(' '), EcxHexStringConvertError);
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('A'), 10);
}

TEST(StoredTextTest, BooleansAreTrueOrFalseInAnyCase) {
  for (const char* T : {"true", "True", "TRUE"}) EXPECT_TRUE(StringToBoolean(T)) << T;
  for (const char* F : {"false", "FaLsE"}) EXPECT_FALSE(StringToBoolean(F)) << F;
  for (const char* Bad : {"yes", "", "1", " true"}) EXPECT_THROW(StringToBoolean(Bad), EPropertyConvertError) << Bad;
}

TEST(StoredTextTest, SetsAreBracketedNameLists) {
  std::uint8_t Value = 0b101;
  EXPECT_EQ(SetToString(&Value, 1, FilterOptionNames), "[fcoCaseInsensitive,fcoSoftNull]");
  Value = 0;
  EXPECT_EQ(SetToString(&Value, 1, FilterOptionNames), "[]");
  Value = 0b10000;  // element 4 has no name
  EXPECT_THROW(SetToString(&Value, 1, FilterOptionNames), EPropertyConvertError);

  struct Case {
    const char* Text;
    std::uint8_t Expected;
  } Cases[] = {
      {"[fcosoftnull,fcoCaseInsensitive]", 0b101},
      {"[fcoSoftNull, fcoSoftCompare]", 0b100},  // a piece with a space names nothing
      {"[]", 0},
      {"[,unknown,]", 0},
  };
  for (const Case& C : Cases) {
    // Starts with stray bits set, so the cases expecting 0 prove that old contents are cleared,
    // not merged with.
    std::uint8_t Out = 0xEE;
    StringToSet(C.Text, &Out, 1, FilterOptionNames);
    EXPECT_EQ(Out, C.Expected) << C.Text;
  }
  // Missing brackets are an error, unlike unknown names inside them, which are skipped.
  for (const char* Bad : {"", "[", "fcoSoftNull", "]"}) {
    std::uint8_t Out = 0;
    EXPECT_THROW(StringToSet(Bad, &Out, 1, FilterOptionNames), EPropertyConvertError) << Bad;
  }
}

TEST(StoredTextTest, SetSizeLimitsTheBytesReadAndWritten) {
  std::uint32_t Wide = 0xFFFFFF01;  // only the first byte belongs to a 1-byte set
  EXPECT_EQ(SetToString(&Wide, 1, FilterOptionNames), "[fcoCaseInsensitive]");
  std::uint32_t Out = 0xAABBCC00;
  StringToSet("[fcoSoftCompare]", &Out, 1, FilterOptionNames);
  // Bit 3 gives 08 in the lowest byte, which comes first in memory on a little-endian machine; the
  // other three bytes must survive.
  EXPECT_EQ(Out, 0xAABBCC08u);
}

}  // namespace
