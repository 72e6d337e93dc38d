#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/Streams.h"
#include "suite/data/cxVariants.h"

namespace {

Variant VariantArr(std::initializer_list<Variant> values) { return VarArrayOf(std::vector<Variant>(values)); }

TEST(cxVarCompare, OrdersNullFirstAndFailsUnlikeTypesBothWays) {
  struct {
    Variant a, b;
    int expected;
  } cases[] = {
      {Null(), Null(), 0},
      {Null(), 5, -1},
      {5, Null(), 1},
      {"abc", 5, -1},
      {5, "abc", -1},
      {1, 2, -1},
      {2, 1, 1},
      {2, 2.0, 0},
      {"a", "b", -1},
      {"b", "a", 1},
      {VariantArr({1, 2}), VariantArr({1, 2, 3}), -1},
      {VariantArr({1, 3}), VariantArr({1, 2}), 1},
      {VariantArr({1, 2}), VariantArr({1, 2}), 0},
      {VariantArr({1}), 5, 1},
      {5, VariantArr({1}), -1},
      {VariantArr({Null(), 1}), VariantArr({0, 1}), -1},
  };
  for (const auto& c : cases) {
    int r = cxVarCompare(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.expected)
        << VarToStr(VarType(c.a) & varArray ? Variant("array") : c.a) << " vs "
        << VarToStr(VarType(c.b) & varArray ? Variant("array") : c.b);
  }
  Variant empty1 = VarArrayCreate({0, -1}, varVariant), empty2 = VarArrayCreate({0, -1}, varVariant);
  EXPECT_EQ(cxVarCompare(empty1, empty2), 0);
  // A difference in the high bound is returned as it is.
  EXPECT_EQ(cxVarArrayCompare(VariantArr({1}), VariantArr({1, 2, 3})), -2);
}

TEST(cxVarEquals, BooleansEqualTheirTextOnly) {
  EXPECT_TRUE(cxVarEquals(true, VarToStr(true)));
  EXPECT_FALSE(cxVarEquals(true, 1));
  EXPECT_TRUE(cxVarEquals(Null(), Null()));
  EXPECT_FALSE(cxVarEquals(Null(), false));
  EXPECT_TRUE(cxVarEquals(3, 3.0));
  EXPECT_TRUE(cxVarCompareEquals(3, 3.0));
}

TEST(cxVarIsBlank, NullAndEmptyTextAreBlank) {
  EXPECT_TRUE(cxVarIsBlank(Null()));
  EXPECT_TRUE(cxVarIsBlank(""));
  EXPECT_TRUE(cxVarIsBlank(Variant::FromOleStr("")));
  EXPECT_FALSE(cxVarIsBlank(Variant()));
  EXPECT_FALSE(cxVarIsBlank(" "));
  EXPECT_FALSE(cxVarIsBlank(0));
}

TEST(cxVarTests, DateAndNumericKinds) {
  EXPECT_TRUE(cxVarIsDate(Variant::FromDateTime(1.5)));
  EXPECT_TRUE(cxVarIsDate(Variant(TSQLTimeStamp{2024, 1, 2, 3, 4, 5, 6})));
  EXPECT_FALSE(cxVarIsDate(1.5));
  EXPECT_TRUE(cxVarIsNumeric(1.5));
  EXPECT_TRUE(cxVarIsNumeric(VarFMTBcdCreate(StrToBcd("1.25"))));
  EXPECT_FALSE(cxVarIsNumeric("1"));
}

TEST(cxVarArrays, BuildAndAppend) {
  Variant one = cxVarArrayOfOne("a");
  EXPECT_EQ(VarArrayLowBound(one, 1), 0);
  EXPECT_EQ(VarArrayHighBound(one, 1), 0);
  EXPECT_EQ(VarToStr(one[0]), "a");
  Variant two = cxVarArrayOfTwo(1, 2);
  EXPECT_EQ(VarArrayHighBound(two, 1), 1);
  Variant shifted = VarArrayCreate({3, 4}, varVariant);
  shifted.PutElement(3, 10);
  shifted.PutElement(4, 20);
  cxVarArrayAppend(shifted, 30);
  ASSERT_EQ(VarArrayLowBound(shifted, 1), 0);
  ASSERT_EQ(VarArrayHighBound(shifted, 1), 2);
  EXPECT_EQ(shifted[0].AsInteger(), 10);
  EXPECT_EQ(shifted[1].AsInteger(), 20);
  EXPECT_EQ(shifted[2].AsInteger(), 30);
}

Variant RoundTrip(const Variant& v, String* bytes = nullptr) {
  TMemoryStream s;
  cxStreamWriteVariant(&s, v);
  if (bytes) {
    bytes->assign(static_cast<const char*>(s.Memory()), size_t(s.Size()));
  }
  s.SetPosition(0);
  Variant r = cxStreamReadVariant(&s);
  EXPECT_EQ(s.Position(), s.Size());
  return r;
}

TEST(cxStreamVariant, ValuesComeBackWithTheirTypes) {
  struct {
    Variant in;
    TVarType type;
    Byte code;
  } cases[] = {
      {Null(), varNull, 0},
      {Variant(), varEmpty, 13},
      {Variant(uint8_t(200)), varSmallint, 3},
      {Variant(int32_t(5)), varShortInt, 2},
      {Variant(int32_t(-129)), varSmallint, 3},
      {Variant(int32_t(70000)), varInteger, 4},
      {Variant(1.1), varDouble, 5},
      {Variant(float(2.5)), varSingle, 15},
      {Variant(Currency::FromScaled(12345)), varCurrency, 16},
      {Variant::FromDateTime(45000.25), varDate, 17},
      {Variant(true), varBoolean, 9},
      {Variant(false), varBoolean, 8},
      {Variant("北京"), varString, 6},
      {Variant::FromOleStr("上海𝄞"), varOleStr, 18},
      {Variant(uint32_t(70000)), varString, 6},
      {Variant(Int64(1) << 40), varString, 6},
  };
  for (const auto& c : cases) {
    String bytes;
    Variant r = RoundTrip(c.in, &bytes);
    EXPECT_EQ(VarType(r), c.type) << VarToStr(c.in);
    EXPECT_EQ(Byte(bytes[0]), c.code) << VarToStr(c.in);
    if (!c.in.IsNull() && !c.in.IsEmpty()) {
      EXPECT_EQ(VarToStr(r), VarToStr(c.in));
    }
  }
  EXPECT_EQ(RoundTrip(0.1).AsDouble(), 0.1);
  EXPECT_EQ(RoundTrip(-1e-310).AsDouble(), -1e-310);
  EXPECT_EQ(RoundTrip(std::numeric_limits<double>::max()).AsDouble(),
            std::numeric_limits<double>::max());
  EXPECT_EQ(VarToStr(RoundTrip(Variant(uint32_t(70000)))), "70000");
}

TEST(cxStreamVariant, StringLengthForms) {
  for (size_t len : {size_t(255), size_t(256)}) {
    String bytes;
    Variant r = RoundTrip(String(len, 'x'), &bytes);
    EXPECT_EQ(Byte(bytes[0]), len == 255 ? 6 : 12);
    EXPECT_EQ(bytes.size(), len == 255 ? 2 + len : 5 + len);
    EXPECT_EQ(VarToStr(r), String(len, 'x'));
  }
}

TEST(cxStreamVariant, NestedListsSurvive) {
  Variant list = VariantArr({"abc", VariantArr({1, 2}), Null()});
  Variant r = RoundTrip(list);
  ASSERT_TRUE(r.IsArray());
  ASSERT_EQ(VarArrayHighBound(r, 1), 2);
  EXPECT_EQ(VarToStr(r[0]), "abc");
  EXPECT_TRUE(r[1].IsArray());
  EXPECT_EQ(r[1][1].AsInteger(), 2);
  EXPECT_TRUE(r[2].IsNull());
}

TEST(cxStreamVariant, BadInputRaisesStreamErrors) {
  struct {
    std::string bytes;
  } cases[] = {
      {std::string("\x07", 1)},                    // unknown code
      {std::string("\x13", 1)},                    // above 18
      {std::string("\x04\x01", 2)},                // short 32-bit integer
      {std::string("\x0C\xFF\xFF\xFF\x7F", 5)},    // long string longer than the stream
      {std::string("\x12\x00\x00\x00\x40", 5)},    // wide string longer than the stream
      {std::string("\x01\x04\xFF\xFF\xFF\x7F", 6)},  // list count beyond the stream
      {std::string("\x0C\xFF\xFF\xFF\xFF", 5)},    // negative length
  };
  for (const auto& c : cases) {
    TMemoryStream s;
    s.WriteBuffer(c.bytes.data(), Int64(c.bytes.size()));
    s.SetPosition(0);
    EXPECT_THROW(cxStreamReadVariant(&s), EReadError);
  }
  TMemoryStream s;
  Variant twoDims = VarArrayCreate({0, 1, 0, 1}, varVariant);
  EXPECT_THROW(cxStreamWriteVariant(&s, twoDims), EWriteError);
}

// Lists inside lists: a value a program wrote reads back whole, while a stream nesting them
// without end (a damaged or forged filter file, three bytes a level) is a broken stream,
// not a stack that runs out.
TEST(cxStreamVariant, NestingOfListsIsBounded) {
  auto nested = [](int ADepth) {
    std::string bytes;
    for (int i = 0; i < ADepth; ++i) bytes += std::string("\x01\x02\x01", 3);  // a list of one
    bytes += std::string("\x02\x07", 2);                                     // the 8-bit 7
    return bytes;
  };
  auto read = [](const std::string& ABytes) {
    TMemoryStream s;
    s.WriteBuffer(ABytes.data(), Int64(ABytes.size()));
    s.SetPosition(0);
    return cxStreamReadVariant(&s);
  };
  Variant v = read(nested(64));
  for (int i = 0; i < 64; ++i) {
    ASSERT_TRUE(v.IsArray()) << i;
    ASSERT_EQ(VarArrayHighBound(v, 1), 0);
    v = Variant(v[0]);
  }
  EXPECT_EQ(v.AsInteger(), 7);
  EXPECT_THROW(read(nested(2'000'000)), EReadError);
}

// Nothing is rolled back: the out-parameter reader leaves a list that breaks off with the
// caller, holding the elements read before the break; the function form answers nothing.
TEST(cxStreamVariant, ListBrokenOffStaysWithTheCaller) {
  TMemoryStream whole;
  cxStreamWriteVariant(&whole, VariantArr({7, "ab", 300}));
  const Int64 cut = whole.Size() - 1;  // the last element's payload is one byte short
  TMemoryStream s;
  s.WriteBuffer(whole.Memory(), cut);
  s.SetPosition(0);
  Variant v = 42;
  EXPECT_THROW(cxStreamReadVariant(&s, v), EReadError);
  ASSERT_TRUE(v.IsArray());
  EXPECT_EQ(VarArrayHighBound(v, 1), 2);
  EXPECT_EQ(v[0].AsInteger(), 7);
  EXPECT_EQ(v[1].AsString(), "ab");
  EXPECT_TRUE(v[2].IsEmpty());
  // A scalar that breaks off leaves the caller's value as it was.
  TMemoryStream shortInt;
  shortInt.WriteBuffer("\x04\x01", 2);
  shortInt.SetPosition(0);
  Variant kept = 42;
  EXPECT_THROW(cxStreamReadVariant(&shortInt, kept), EReadError);
  EXPECT_EQ(kept.AsInteger(), 42);
}

// The two texts are resource strings: a language edition's replacement is what is raised.
TEST(cxStreamVariant, ErrorTextsAreResourceStrings) {
  auto message = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const Exception& e) {
      return e.Message();
    }
    return String("(nothing raised)");
  };
  TMemoryStream in;
  in.WriteBuffer("", 1);
  TMemoryStream out;
  Variant twoDims = VarArrayCreate({0, 1, 0, 1}, varVariant);
  auto read = [&] {
    in.SetPosition(0);
    cxStreamReadVariant(&in);
  };
  auto write = [&] { cxStreamWriteVariant(&out, twoDims); };
  EXPECT_EQ(message(read), "Stream read error");
  EXPECT_EQ(message(write), "Stream write error");
  SetResStringText(cxSStreamReadError.Identifier, "数据流读取错误");
  SetResStringText(cxSStreamWriteError.Identifier, "数据流写入错误");
  EXPECT_EQ(message(read), "数据流读取错误");
  EXPECT_EQ(message(write), "数据流写入错误");
  RestoreResStringText(cxSStreamReadError.Identifier);
  RestoreResStringText(cxSStreamWriteError.Identifier);
  EXPECT_EQ(cxSStreamReadError.Identifier, 64985);
  EXPECT_EQ(cxSStreamWriteError.Identifier, 64986);
}

TEST(cxStreamPrimitives, FixedWidthForms) {
  TMemoryStream s;
  cxStreamWriteByte(&s, 7);
  cxStreamWriteBoolean(&s, true);
  cxStreamWriteSmallInt(&s, -2);
  cxStreamWriteWord(&s, 65535);
  cxStreamWriteInteger(&s, -100000);
  cxStreamWriteLargeInt(&s, Int64(1) << 50);
  cxStreamWriteCurrency(&s, Currency::FromScaled(-5));
  cxStreamWriteDateTime(&s, 45000.5);
  cxStreamWriteString(&s, "旅行社");
  cxStreamWriteWideString(&s, "旅行社");
  EXPECT_EQ(s.Size(), 1 + 1 + 2 + 2 + 4 + 8 + 8 + 8 + (4 + 9) + (4 + 6));
  s.SetPosition(0);
  EXPECT_EQ(cxStreamReadByte(&s), 7);
  EXPECT_TRUE(cxStreamReadBoolean(&s));
  EXPECT_EQ(cxStreamReadSmallInt(&s), -2);
  EXPECT_EQ(cxStreamReadWord(&s), 65535);
  EXPECT_EQ(cxStreamReadInteger(&s), -100000);
  EXPECT_EQ(cxStreamReadLargeInt(&s), Int64(1) << 50);
  EXPECT_EQ(cxStreamReadCurrency(&s).Value, -5);
  EXPECT_EQ(cxStreamReadDateTime(&s), 45000.5);
  EXPECT_EQ(cxStreamReadString(&s), "旅行社");
  EXPECT_EQ(cxStreamReadWideString(&s), "旅行社");
  EXPECT_THROW(cxStreamReadByte(&s), EReadError);

  // The forms with an out parameter read the same bytes.
  cxStreamWriteVariant(&s, VariantArr({Variant(5), Variant(String("团"))}));
  s.SetPosition(0);
  Byte b = 0;
  bool flag = false;
  int16_t small = 0;
  Word word = 0;
  int32_t integer = 0;
  Int64 large = 0;
  Currency amount;
  TDateTime when = 0;
  String text, wide;
  Variant list;
  cxStreamReadByte(&s, b);
  cxStreamReadBoolean(&s, flag);
  cxStreamReadSmallInt(&s, small);
  cxStreamReadWord(&s, word);
  cxStreamReadInteger(&s, integer);
  cxStreamReadLargeInt(&s, large);
  cxStreamReadCurrency(&s, amount);
  cxStreamReadDateTime(&s, when);
  cxStreamReadString(&s, text);
  cxStreamReadWideString(&s, wide);
  cxStreamReadVariant(&s, list);
  EXPECT_EQ(b, 7);
  EXPECT_TRUE(flag);
  EXPECT_EQ(small, -2);
  EXPECT_EQ(word, 65535);
  EXPECT_EQ(integer, -100000);
  EXPECT_EQ(large, Int64(1) << 50);
  EXPECT_EQ(amount.Value, -5);
  EXPECT_EQ(when, 45000.5);
  EXPECT_EQ(text, "旅行社");
  EXPECT_EQ(wide, "旅行社");
  ASSERT_TRUE(list.IsArray());
  EXPECT_EQ(VarToStr(list[1]), "团");
  EXPECT_EQ(s.Position(), s.Size());
  Variant untouched(3);
  EXPECT_THROW(cxStreamReadVariant(&s, untouched), EReadError);
}

TEST(cxExtended, KnownBitPatterns) {
  Byte one[10];
  cxDoubleToExtended(1.0, one);
  const Byte expected[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(0, std::memcmp(one, expected, 10));
  Byte minus2[10];
  cxDoubleToExtended(-2.0, minus2);
  EXPECT_EQ(minus2[9], 0xC0);
  EXPECT_EQ(minus2[8], 0x00);
  EXPECT_EQ(cxExtendedToDouble(expected), 1.0);
  Byte inf[10];
  cxDoubleToExtended(HUGE_VAL, inf);
  EXPECT_TRUE(std::isinf(cxExtendedToDouble(inf)));
}

TEST(cxCurrencyDisplayFormat, SymbolPlacementAndQuoting) {
  TFormatSettings saved = FormatSettings;
  FormatSettings.CurrencyString = "$";
  FormatSettings.CurrencyFormat = 0;
  FormatSettings.CurrencyDecimals = 2;
  EXPECT_EQ(cxCurrencyDisplayFormat(), "$,0.00");
  FormatSettings.CurrencyString = "kr.";
  FormatSettings.CurrencyFormat = 3;
  FormatSettings.CurrencyDecimals = 0;
  EXPECT_EQ(cxCurrencyDisplayFormat(), ",0. kr'.'");
  FormatSettings.CurrencyString = "￥";
  FormatSettings.CurrencyFormat = 2;
  FormatSettings.CurrencyDecimals = 2;
  EXPECT_EQ(cxCurrencyDisplayFormat(), "￥ ,0.00");
  FormatSettings.CurrencyFormat = 9;
  EXPECT_EQ(cxCurrencyDisplayFormat(), ",0.00");
  FormatSettings = saved;
}

TEST(cxDateUtilities, DatePartsAndWeekStart) {
  EXPECT_EQ(cxDateOf(45000.75), 45000.0);
  EXPECT_DOUBLE_EQ(cxTimeOf(45000.75), 0.75);
  EXPECT_EQ(cxDateOf(-1.5), -1.0);
  TDateTime sunday = EncodeDate(2024, 3, 10) + 0.5;  // a Sunday, noon
  cxSetLocaleFirstDayOfWeek(1);                      // Monday
  EXPECT_EQ(cxWeekStart(sunday), EncodeDate(2024, 3, 4));
  EXPECT_EQ(cxWeekStart(EncodeDate(2024, 3, 4)), EncodeDate(2024, 3, 4));
  cxSetLocaleFirstDayOfWeek(0);  // Sunday
  EXPECT_EQ(cxWeekStart(sunday), EncodeDate(2024, 3, 10));
  EXPECT_EQ(cxWeekStart(EncodeDate(2024, 3, 16)), EncodeDate(2024, 3, 10));
  cxSetLocaleFirstDayOfWeek(-1);
}

// Without an override the first day is the program's own locale's (Chinese: Monday), as the
// format settings are; the C locale the process runs under, or whatever the environment names,
// does not move it to Sunday.
TEST(cxDateUtilities, WithoutAnOverrideTheWeekStartsOnMonday) {
  const char* saved = std::getenv("LC_ALL");
  const std::string savedValue = saved ? saved : "";
  cxSetLocaleFirstDayOfWeek(-1);
  for (const char* lcAll : {"C.UTF-8", "POSIX", "en_US.UTF-8", "xx_NOWHERE.UTF-8"}) {
    SCOPED_TRACE(lcAll);
    setenv("LC_ALL", lcAll, 1);
    EXPECT_EQ(cxLocaleFirstDayOfWeek(), 1);
    // A Sunday's week starts on the Monday six days earlier.
    EXPECT_EQ(cxWeekStart(EncodeDate(2024, 3, 10) + 0.5), EncodeDate(2024, 3, 4));
  }
  // An override wins.
  cxSetLocaleFirstDayOfWeek(3);
  EXPECT_EQ(cxLocaleFirstDayOfWeek(), 3);
  cxSetLocaleFirstDayOfWeek(-1);
  EXPECT_EQ(cxLocaleFirstDayOfWeek(), 1);
  if (saved)
    setenv("LC_ALL", savedValue.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST(cxTextMatches, WholeOrPrefixIgnoringCase) {
  EXPECT_TRUE(cxTextMatches("Abcdef", "aBc", true));
  EXPECT_FALSE(cxTextMatches("Abcdef", "aBc", false));
  EXPECT_TRUE(cxTextMatches("Abc", "aBC", false));
  EXPECT_FALSE(cxTextMatches("abc", "", false));
  EXPECT_FALSE(cxTextMatches("abc", "", true));
  EXPECT_TRUE(cxTextMatches("", "", true));
  EXPECT_FALSE(cxTextMatches("ab", "abc", true));
  EXPECT_TRUE(cxTextMatches("北京旅行社", "北京", true));
}

TEST(TcxCustomDataBinding, BaseAnswersAndHandlers) {
  TPersistent owner;
  TcxCustomDataBinding binding(&owner, nullptr);
  EXPECT_EQ(binding.GetOwner(), &owner);
  EXPECT_TRUE(binding.GetBoundValue(true, false).IsNull());
  EXPECT_TRUE(binding.CanReadValue());
  EXPECT_TRUE(binding.CanEdit());
  EXPECT_FALSE(binding.ExecuteAction(nullptr));
  EXPECT_FALSE(binding.UpdateAction(nullptr));
  EXPECT_FALSE(binding.SpareQueryA());
  EXPECT_FALSE(binding.SpareQueryB());
  EXPECT_TRUE(binding.SpareCheck());
  EXPECT_EQ(binding.SpareCount(), 0);
  int calls = 0;
  binding.OnSecondNotify = [&] { ++calls; };
  binding.NotifyFirst();
  binding.NotifySecond();
  EXPECT_EQ(calls, 1);
}

}  // namespace
