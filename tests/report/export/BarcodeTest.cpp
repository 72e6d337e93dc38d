#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "report/export/Barcode.h"

namespace {

String Pattern(TfrxBarcodeType typ, const String& text, bool checksum = false, String* textAfter = nullptr) {
  TfrxBarcode b;
  b.Typ = typ;
  b.Text = text;
  b.Checksum = checksum;
  String p = b.GetPattern();
  if (textAfter) *textAfter = b.Text;
  return p;
}

String W(const String& widths) { return TfrxBarcode::ConvertWidthDigits(widths); }

// Narrow/wide element strings (bar first) as pattern characters.
String NW(const String& elements) {
  String r;
  for (size_t i = 0; i < elements.size(); ++i)
    r += (i % 2 == 0) ? (elements[i] == '1' ? '6' : '5') : (elements[i] == '1' ? '1' : '0');
  return r;
}

TEST(BarcodeTest, ConvertWidthDigitsAlternatesBarsAndSpaces) {
  EXPECT_EQ(W("211214"), "605153");
  EXPECT_EQ(W("2331112"), "6270506");
  EXPECT_EQ(W(""), "");
}

TEST(BarcodeTest, CheckDigits) {
  struct Case {
    const char* in;
    const char* mod10;
  } cases[] = {{"400638133393", "4006381333931"}, {"1234567", "12345670"}, {"03600029145", "036000291452"}};
  for (const auto& c : cases) EXPECT_EQ(TfrxBarcode::CheckSumModulo10(c.in), c.mod10);
  // The supplement check digit weights 3 and 9 from the right and drops the last character.
  EXPECT_EQ(TfrxBarcode::CheckSumSupplement("123450"), "123451");
  EXPECT_EQ(TfrxBarcode::CheckSumSupplement("524950"), "524951");  // add-on 52495 checks to 1
}

// Patterns built by hand from the published symbology definitions.
TEST(BarcodeTest, PatternsFromPublishedDefinitions) {
  const String star = NW("010010100");
  struct Case {
    TfrxBarcodeType typ;
    const char* text;
    bool checksum;
    String pattern;
  } cases[] = {
      {bcCode39, "A", false, star + "0" + NW("100001001") + "0" + star},
      // C O D E 3 9 sum to 75; 75 mod 43 = 32 is "W".
      {bcCode39, "CODE39", true,
       star + "0" + NW("101001000") + "0" + NW("100010010") + "0" + NW("000011001") + "0" +
           NW("100011000") + "0" + NW("101100000") + "0" + NW("001100100") + "0" + NW("111000000") + "0" + star},
      {bcCode_2_5_industrial, "1", false, "606050" "6050505060" "605060"},
      {bcCode_2_5_matrix, "1", false, "705050" "60506" "0" "70505"},
      {bcCode_2_5_interleaved, "12", false, "5050" "6051505061" "605"},
      {bcCodePostNet, "1", false, "51" "A1A1A15151" "5"},
      // MSI 1234567 has the published check digit 4.
      {bcCodeMSI, "1234567", false,
       "60" "51515160" "51516051" "51516060" "51605151" "51605160" "51606051" "51606060" "51605151" "515"},
      {bcCodeCodabar, "1", false, NW("0011010") + "0" + NW("0000110") + "0" + NW("0101001")},
      // Code 128: start B (104), "A" = 33, check (104 + 33) mod 103 = 34.
      {bcCode128B, "A", false, W("211214" "111323" "131123" "2331112")},
      // Code 128C pads odd lengths: 01 and 23; check (105 + 1 + 46) mod 103 = 49.
      {bcCode128C, "123", false, W("211232" "222122" "312131" "211331" "2331112")},
      // EAN 128 puts FNC1 (102) after the start: (103 + 102 + 33*2) mod 103 = 65.
      {bcCodeEAN128A, "A", false, W("211412" "411131" "111323" "121124" "2331112")},
      // Code 93 TEST93 has the published check characters "+" and "6".
      {bcCode93, "TEST93", false,
       W("111141" "211221" "221211" "211122" "211221" "141111" "111411" "113121" "121311" "1111411")},
      // EAN-8 of 5512345 + check 7: L L L L | R R R R.
      {bcCodeEAN8, "5512345", true,
       "505" "0625" "0625" "1615" "1516" "05050" "5350" "5071" "5170" "5251" "505"},
      // Eight digits with Checksum: the same symbol, its first digit kept.
      {bcCodeEAN8, "55123450", true,
       "505" "0625" "0625" "1615" "1516" "05050" "5350" "5071" "5170" "5251" "505"},
      // Five-digit add-on 12345: check 1 selects parity G L G L L.
      {bcCodeUPC_Supp5, "12345", false, "506" "0616" "05" "1516" "05" "0535" "05" "0526" "05" "0625"},
      // UPC-E with number system 1: 123456 stands for 1 12345 0000 6, check digit 2, whose
      // number-system-1 parity is L L G G L G.
      {bcCodeUPC_E1, "123456", true, "505" "1615" "1516" "0535" "1705" "0625" "3505" "050505"},
      // Two-digit add-on 12: 12 mod 4 = 0 selects L L.
      {bcCodeUPC_Supp2, "12", false, "506" "1615" "05" "1516"},
  };
  for (const auto& c : cases) EXPECT_EQ(Pattern(c.typ, c.text, c.checksum), c.pattern) << BCdata[c.typ].Name << " " << c.text;
}

TEST(BarcodeTest, TextNormalisation) {
  struct Case {
    TfrxBarcodeType typ;
    const char* text;
    bool checksum;
    const char* after;
  } cases[] = {
      {bcCodeEAN13, "400638133393", true, "4006381333931"},
      {bcCodeEAN13, "4006381333931", false, "4006381333931"},
      {bcCodeEAN13, "40063813339", false, "0040063813339"},  // padded, not checked: its own check digit
      // With Checksum the printed digits carry the check digit the bars carry; a given
      // eighth digit is the check digit, recomputed, and the first digit stays.
      {bcCodeEAN8, "1234567", true, "12345670"},
      {bcCodeEAN8, "55123450", true, "55123457"},
      {bcCodeEAN8, "123", true, "00001236"},
      {bcCodeUPC_A, "03600029145", true, "036000291452"},
      {bcCodeUPC_A, "036000291457", true, "036000291452"},  // a given check digit is recomputed
      {bcCodeUPC_A, "036000291452", false, "036000291452"},  // a right one is kept
      {bcCodeEAN8, "55123457", false, "55123457"},
      {bcCodeUPC_E0, "123456", true, "1234565"},
      {bcCodeUPC_E0, "425261", true, "4252614"},  // the published 0 425261 4
      {bcCodeUPC_E1, "123456", true, "1234562"},
      {bcCodeUPC_E0, "4252614", false, "4252614"},  // a matching check digit is kept
      {bcCodeUPC_E0, "4252619", true, "4252614"},   // with Checksum it is recomputed
      {bcCodeUPC_E0, "425261", false, "425261"},
      {bcCode_2_5_interleaved, "12345", false, "012345"},  // odd counts get a leading zero
      {bcCode_2_5_industrial, "  123 ", false, "123"},     // numeric types trim blanks
      {bcCodeEAN128C, "1234", true, "12348"},
  };
  for (const auto& c : cases) {
    String after;
    Pattern(c.typ, c.text, c.checksum, &after);
    EXPECT_EQ(after, c.after) << BCdata[c.typ].Name << " " << c.text;
  }
}

TEST(BarcodeTest, BadDataIsRefusedWithTheEncodersMessage) {
  struct Case {
    TfrxBarcodeType typ;
    const char* text;
    bool checksum;
    const char* message;
  } cases[] = {
      {bcCodeEAN13, "12A4", false, "Barcode must be numeric"},
      {bcCodeEAN8, "123456789", false, "Invalid Text len (EAN8)"},
      {bcCodeEAN8, "123456789", true, "Invalid Text len (EAN8)"},  // no digit is dropped
      {bcCodeEAN13, "4006381333932", false, "Invalid check digit (EAN13)"},
      {bcCodeEAN13, "40063813339310", true, "Invalid Text len (EAN13)"},
      // A seventh digit is the check digit: a wrong one is refused, not silently replaced.
      {bcCodeUPC_E0, "4252619", false, "Invalid check digit (UPC_E)"},
      {bcCodeUPC_E1, "1234565", false, "Invalid check digit (UPC_E)"},
      {bcCodeUPC_E0, "42526140", false, "Invalid Text len (UPC_E)"},
      {bcCodeUPC_A, "036000291457", false, "Invalid check digit (UPC_A)"},
      {bcCodeEAN8, "55123450", false, "Invalid check digit (EAN8)"},
      {bcCode93, "abc", false, "TfrxBarcode:Code93 bad Data <abc>"},
      {bcCode39, "ab", false, "TfrxBarcode:Code39 bad Data <ab>"},
      {bcCode128A, "Ab", false, "TfrxBarcode:Code128 bad Data <Ab>"},
      {bcCode128B, "A\x01", false, "TfrxBarcode:Code128 bad Data <A\x01>"},
      {bcCode128C, "12A4", false, "TfrxBarcode:Code128 bad Data <12A4>"},
      {bcCodeCodabar, "12x", false, "TfrxBarcode:Codabar bad Data <12x>"},
      {bcCode39Extended, "\xC3\xA9", false, "TfrxBarcode:Code39 bad Data <\xC3\xA9>"},
  };
  for (const auto& c : cases) {
    try {
      Pattern(c.typ, c.text, c.checksum);
      ADD_FAILURE() << "no error for " << BCdata[c.typ].Name << " " << c.text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(BarcodeTest, ExtendedSetsEncodeThroughShiftSequencesAndKeepTheText) {
  TfrxBarcode b;
  b.Typ = bcCode93Extended;
  b.Text = "ab-c";
  String extended = b.GetPattern();
  EXPECT_EQ(b.Text, "ab-c");
  EXPECT_EQ(extended, Pattern(bcCode93, "}A}B{M}C"));
  b.Typ = bcCode39Extended;
  String ext39 = b.GetPattern();
  EXPECT_EQ(b.Text, "ab-c");
  EXPECT_EQ(ext39, Pattern(bcCode39, "+A+B/M+C"));
}

TEST(BarcodeTest, RatioIsClampedExceptForTheWidthTableTypes) {
  TfrxBarcode b;
  b.Ratio = 5;
  b.Typ = bcCode_2_5_industrial;
  b.Text = "1";
  b.GetPattern();
  EXPECT_EQ(b.Ratio, 3.0);
  EXPECT_EQ(b.Modules[2], 3);
  EXPECT_EQ(b.Modules[3], 4);
  EXPECT_EQ(b.Modules[4], 6);
  b.Ratio = 5;
  b.Typ = bcCode128B;
  b.GetPattern();
  EXPECT_EQ(b.Ratio, 5.0);
  b.Ratio = 1;
  b.Typ = bcCode_2_5_matrix;
  b.GetPattern();
  EXPECT_EQ(b.Ratio, 2.25);
}

// Reading Width and then drawing builds the pattern twice. Reading the width leaves the text
// as it was, so that the drawing completes it (a check character appended, zeros put in
// front) once: not with a second check character, and not refused for the length it was
// given.
TEST(BarcodeTest, ReadingTheWidthLeavesTheTextForTheDrawing) {
  const struct {
    TfrxBarcodeType typ;
    const char* text;
    bool checksum;
  } cases[] = {
      {bcCodeEAN128A, "12345", true},   {bcCodeEAN128B, "1234", true},  {bcCodeEAN128C, "1234", true},
      {bcCodeEAN128C, "12348", true},   {bcCodeUPC_Supp5, "12345", true}, {bcCodeUPC_Supp2, "12", true},
      {bcCodeUPC_Supp5, "123", false},  {bcCodeEAN13, "400638133393", true}, {bcCodeEAN8, "1234567", true},
      {bcCodeUPC_A, "03600029145", true}, {bcCodeUPC_E0, "425261", true}, {bcCode_2_5_interleaved, "12345", false},
      {bcCode39, "CODE39", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(static_cast<int>(c.typ));
    String completed;
    const String once = Pattern(c.typ, c.text, c.checksum, &completed);
    TfrxBarcode b;
    b.Typ = c.typ;
    b.Text = c.text;
    b.Checksum = c.checksum;
    int width = 0;
    for (char ch : once) width += b.Element(ch).Width;
    EXPECT_EQ(b.GetWidth(), width);
    EXPECT_EQ(b.Text, c.text);
    String drawn;
    EXPECT_NO_THROW(drawn = b.GetPattern());
    EXPECT_EQ(drawn, once);
    EXPECT_EQ(b.Text, completed);
  }
}

TEST(BarcodeTest, WidthSumsTheElementWidths) {
  TfrxBarcode b;
  b.Typ = bcCodeEAN13;
  b.Text = "4006381333931";
  EXPECT_EQ(b.GetWidth(), 95);  // 3 + 42 + 5 + 42 + 3 modules
  b.Modul = 2;
  EXPECT_EQ(b.GetWidth(), 190);
  EXPECT_THROW(b.Element('4'), Exception);
}

}  // namespace
