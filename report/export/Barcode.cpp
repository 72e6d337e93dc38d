#include "report/export/Barcode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Exceptions.h"

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxBarcodeType, "bcCode_2_5_interleaved", "bcCode_2_5_industrial",
                               "bcCode_2_5_matrix", "bcCode39", "bcCode39Extended", "bcCode128A",
                               "bcCode128B", "bcCode128C", "bcCode93", "bcCode93Extended", "bcCodeMSI",
                               "bcCodePostNet", "bcCodeCodabar", "bcCodeEAN8", "bcCodeEAN13", "bcCodeUPC_A",
                               "bcCodeUPC_E0", "bcCodeUPC_E1", "bcCodeUPC_Supp2", "bcCodeUPC_Supp5",
                               "bcCodeEAN128A", "bcCodeEAN128B", "bcCodeEAN128C")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxCheckSumMethod, "csmNone", "csmModulo10")

TRAVEL_IMPLEMENT_CLASS(TfrxBarcode, TComponent)

TRAVEL_PUBLISHED(TfrxBarcode) {
  P.Property("Text", &TfrxBarcode::Text);
  P.Property("Modul", &TfrxBarcode::Modul).Default(1);
  P.Property("Ratio", &TfrxBarcode::Ratio);
  P.Property("Typ", &TfrxBarcode::Typ).Default(bcCodeEAN13);
  P.Property("Checksum", &TfrxBarcode::Checksum).Default(false);
  P.Property("CheckSumMethod", &TfrxBarcode::CheckSumMethod).Default(csmModulo10);
  P.Property("Angle", &TfrxBarcode::Angle);
  P.Property("Width", [](TfrxBarcode& b) { return b.GetWidth(); });
  P.Property("Height", &TfrxBarcode::Height);
  P.Property("Color", &TfrxBarcode::Color);
  P.Property("ColorBar", &TfrxBarcode::ColorBar);
}

const std::array<TBCdata, 23> BCdata = {{
    {"2_5_interleaved", true}, {"2_5_industrial", true}, {"2_5_matrix", true},
    {"Code39", false},         {"Code39 Extended", false}, {"Code128A", false},
    {"Code128B", false},       {"Code128C", false},       {"Code93", false},
    {"Code93 Extended", false}, {"MSI", true},            {"PostNet", true},
    {"Codebar", false},        {"EAN8", true},            {"EAN13", true},
    {"UPC_A", true},           {"UPC_E0", true},          {"UPC_E1", true},
    {"UPC Supp2", true},       {"UPC Supp5", true},       {"EAN128A", false},
    {"EAN128B", false},        {"EAN128C", true},
}};

namespace {

// Wide (1) and narrow (0) elements of the 2 of 5 digits.
const char* const kCode25[10] = {"00110", "10001", "01001", "11000", "00101",
                                 "10100", "01100", "00011", "10010", "01010"};

// Code 39: the character set in value order and each character's nine elements
// (bar, space, bar, ...; 1 = wide).
const char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
const char* const kCode39[44] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000",
    "000100101", "100100100", "001100100", "100001001", "001001001", "101001000", "000011001",
    "100011000", "001011000", "000001101", "100001100", "001001100", "000011100", "100000011",
    "001000011", "101000010", "000010011", "100010010", "001010010", "000000111", "100000110",
    "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000",
    "011010000", "010000101", "110000100", "011000100", "010101000", "010100010", "010001010",
    "000101010", "010010100" /* '*' */};

// Full-ASCII sequences of the characters 0..127. Code 39 writes them as they stand; Code 93
// writes the shift characters $ % / + as its shift symbols [ ] { }.
const char* const kFullAscii[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "/M", "/N", "/O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T"};

// Code 93: the 47 symbols in value order ([ ] { } are the shift symbols ($) (%) (/) (+)) and
// their width runs.
const char kCode93Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
const char* const kCode93[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211",
    "141111", "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212",
    "112311", "122112", "132111", "111123", "111222", "111321", "121122", "131121", "212112",
    "212211", "211122", "211221", "221121", "222111", "112122", "112221", "122121", "123111",
    "121131", "311112", "311211", "321111", "112131", "113121", "211131", "121221", "312111",
    "311121", "122211"};

// Code 128: width runs of the symbols 0..105.
const char* const kCode128[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};

// Codabar: the character set and each character's seven elements (1 = wide).
const char kCodabarChars[] = "0123456789-$:/.+ABCD";
const char* const kCodabar[20] = {"0000011", "0000110", "0001001", "1100000", "0010010",
                                  "1000010", "0100001", "0100100", "0110000", "1001000",
                                  "0001100", "0011000", "1000101", "1010001", "1010100",
                                  "0010101", "0011010", "0101001", "0001011", "0001110"};

// EAN/UPC: the left odd-parity (L) digit patterns as pattern characters (space, bar, space,
// bar); R is the same widths as bar, space, bar, space; G is R read backwards.
const char* const kEanL[10] = {"2605", "1615", "1516", "0805", "0526",
                               "0625", "0508", "0706", "0607", "2506"};
// Parity of EAN-13 digits 2..7 by the first digit (A = L, B = G).
const char* const kEan13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                      "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// UPC-E number-system-0 parity by check digit (E = even = G, o = odd = L).
const char* const kUpcEParity[10] = {"EEEooo", "EEoEoo", "EEooEo", "EEoooE", "EoEEoo",
                                     "EooEEo", "EoooEE", "EoEoEo", "EoEooE", "EooEoE"};
// Five-digit add-on parity by its check digit (E = G, o = L).
const char* const kSupp5Parity[10] = {"EEooo", "EoEoo", "EooEo", "EoooE", "oEEoo",
                                      "ooEEo", "oooEE", "oEoEo", "oEooE", "ooEoE"};
// POSTNET: the five bars of each digit (1 = full, 0 = half).
const char* const kPostNet[10] = {"11000", "00011", "00101", "00110", "01001",
                                  "01010", "01100", "10001", "10010", "10100"};

String EanL(char digit) { return kEanL[digit - '0']; }
String EanR(char digit) {
  String l = kEanL[digit - '0'], r;
  for (char c : l) r += (c >= '5') ? char(c - 5) : char(c + 5);  // bar <-> space, same width
  return r;
}
String EanG(char digit) {
  String r = EanR(digit);
  std::reverse(r.begin(), r.end());
  return r;
}

int Digit(char c) { return c - '0'; }

bool IsDigits(const String& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

String Trimmed(const String& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == String::npos) return String();
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Bar then space elements (1 = wide) as pattern characters: "5"/"6" bars, "0"/"1" spaces.
String WideNarrow(const char* elements) {
  String r;
  for (int i = 0; elements[i] != '\0'; ++i) {
    bool wide = elements[i] == '1';
    if (i % 2 == 0)
      r += wide ? '6' : '5';
    else
      r += wide ? '1' : '0';
  }
  return r;
}

// The UPC-E payload (six digits) expanded to the eleven digits of UPC-A, whose check
// digit is the UPC-E check digit.
String ExpandUpcE(char numberSystem, const String& d) {
  String r(1, numberSystem);
  switch (d[5]) {
    case '0': case '1': case '2':
      r += d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3);
      break;
    case '3':
      r += d.substr(0, 3) + "00000" + d.substr(3, 2);
      break;
    case '4':
      r += d.substr(0, 4) + "00000" + d[4];
      break;
    default:
      r += d.substr(0, 5) + "0000" + d[5];
      break;
  }
  return r;
}

}  // namespace

TfrxBarcode::TfrxBarcode(TComponent* AOwner) : TComponent(AOwner) { Modules = {0, 1, 2, 3, 4}; }

void TfrxBarcode::Assign(TPersistent* Source) {
  auto* b = dynamic_cast<TfrxBarcode*>(Source);
  if (b == nullptr) return;
  Text = b->Text;
  Modul = b->Modul;
  Ratio = b->Ratio;
  Typ = b->Typ;
  Checksum = b->Checksum;
  CheckSumMethod = b->CheckSumMethod;
  Angle = b->Angle;
  Color = b->Color;
  ColorBar = b->ColorBar;
  Left = b->Left;
  Top = b->Top;
  Height = b->Height;
}

void TfrxBarcode::MakeModules() {
  switch (Typ) {
    case bcCode128A: case bcCode128B: case bcCode128C:
    case bcCode93: case bcCode93Extended: case bcCodeMSI: case bcCodePostNet:
    case bcCodeEAN128A: case bcCodeEAN128B: case bcCodeEAN128C:
      break;
    case bcCode_2_5_matrix:
      Ratio = std::clamp(Ratio, 2.25, 3.0);
      break;
    default:
      Ratio = std::clamp(Ratio, 2.0, 3.0);
      break;
  }
  Modules[1] = static_cast<std::uint8_t>(Modul);
  Modules[2] = static_cast<std::uint8_t>(std::nearbyint(Modul * Ratio));
  Modules[3] = static_cast<std::uint8_t>(Modules[2] * 3 / 2);
  Modules[4] = static_cast<std::uint8_t>(Modules[2] * 2);
}

String TfrxBarcode::CheckSumModulo10(const String& T) {
  int sum = 0, weight = 3;
  for (auto it = T.rbegin(); it != T.rend(); ++it) {
    sum += Digit(*it) * weight;
    weight = 4 - weight;
  }
  return T + char('0' + (10 - sum % 10) % 10);
}

String TfrxBarcode::CheckSumSupplement(const String& T) {
  String body = T.empty() ? T : T.substr(0, T.size() - 1);
  int sum = 0, weight = 3;
  for (auto it = body.rbegin(); it != body.rend(); ++it) {
    sum += Digit(*it) * weight;
    weight = 12 - weight;
  }
  return body + char('0' + sum % 10);
}

String TfrxBarcode::ConvertWidthDigits(const String& widths) {
  String r;
  for (size_t i = 0; i < widths.size(); ++i) {
    int w = widths[i] - '0';
    r += (i % 2 == 0) ? char('0' + w + 4) : char('0' + w - 1);
  }
  return r;
}

String TfrxBarcode::ApplyCheckSum(const String& T) const {
  return CheckSumMethod == csmModulo10 ? CheckSumModulo10(T) : T;
}

String TfrxBarcode::PadWithZeros(int N) const {
  if (static_cast<int>(Text.size()) >= N) return Text;
  return String(N - Text.size(), '0') + Text;
}

void TfrxBarcode::CheckCondition(bool Ok, const String& Message) const {
  if (!Ok) throw Exception(Message);
}

TfrxBarcode::TElement TfrxBarcode::Element(char c) const {
  if (c >= '0' && c <= '3') return {Modules[c - '0' + 1], false, false};
  if (c >= '5' && c <= '8') return {Modules[c - '5' + 1], true, false};
  if (c >= 'A' && c <= 'D') return {Modules[c - 'A' + 1], true, true};
  throw Exception(String(ClassName()) + ": internal Error");
}

String TfrxBarcode::GetPattern() {
  MakeModules();
  if (Typ < 0 || Typ > bcCodeEAN128C) throw Exception(String(ClassName()) + ": wrong BarcodeType");
  if (BCdata[Typ].Num) {
    Text = Trimmed(Text);
    CheckCondition(IsDigits(Text), "Barcode must be numeric");
  }
  switch (Typ) {
    case bcCode_2_5_interleaved: return Code_2_5_interleaved();
    case bcCode_2_5_industrial: return Code_2_5_industrial();
    case bcCode_2_5_matrix: return Code_2_5_matrix();
    case bcCode39: return Code_39();
    case bcCode39Extended: return Code_39Extended();
    case bcCode128A: case bcCode128B: case bcCode128C:
    case bcCodeEAN128A: case bcCodeEAN128B: case bcCodeEAN128C:
      return Code_128();
    case bcCode93: return Code_93();
    case bcCode93Extended: return Code_93Extended();
    case bcCodeMSI: return Code_MSI();
    case bcCodePostNet: return Code_PostNet();
    case bcCodeCodabar: return Code_Codabar();
    case bcCodeEAN8: return Code_EAN8();
    case bcCodeEAN13: return Code_EAN13();
    case bcCodeUPC_A: return Code_UPC_A();
    case bcCodeUPC_E0: return Code_UPC_E(false);
    case bcCodeUPC_E1: return Code_UPC_E(true);
    case bcCodeUPC_Supp2: return Code_Supp2();
    case bcCodeUPC_Supp5: return Code_Supp5();
  }
  throw Exception(String(ClassName()) + ": wrong BarcodeType");
}

int TfrxBarcode::GetWidth() {
  // Building the pattern completes the text (a check character appended, zeros in front);
  // a second build, when the barcode is drawn, would complete it again: EAN-128 would get a
  // second check character and the add-ons would refuse their own lengthened text.
  const String given = Text;
  struct TRestore {
    TfrxBarcode* Self;
    const String& Given;
    ~TRestore() { Self->Text = Given; }
  } restore{this, given};
  int w = 0;
  for (char c : GetPattern()) w += Element(c).Width;
  return w;
}

String TfrxBarcode::Code_2_5_interleaved() {
  // Digits go in pairs; an odd count gets the customary leading zero rather than losing
  // its last digit.
  if (Text.size() % 2 != 0) Text = "0" + Text;
  String r = "5050";
  for (size_t i = 0; i + 1 < Text.size(); i += 2) {
    const char* a = kCode25[Digit(Text[i])];
    const char* b = kCode25[Digit(Text[i + 1])];
    for (int j = 0; j < 5; ++j) {
      r += a[j] == '1' ? '6' : '5';
      r += b[j] == '1' ? '1' : '0';
    }
  }
  return r + "605";
}

String TfrxBarcode::Code_2_5_industrial() {
  String r = "606050";
  for (char c : Text)
    for (int j = 0; j < 5; ++j) r += kCode25[Digit(c)][j] == '1' ? "60" : "50";
  return r + "605060";
}

String TfrxBarcode::Code_2_5_matrix() {
  String r = "705050";
  for (char c : Text) {
    const char* p = kCode25[Digit(c)];
    for (int j = 0; j < 5; ++j) {
      if (j % 2 == 0)
        r += p[j] == '1' ? '6' : '5';
      else
        r += p[j] == '1' ? '1' : '0';
    }
    r += '0';
  }
  return r + "70505";
}

String TfrxBarcode::Code_39Of(const String& data) {
  String r = WideNarrow(kCode39[43]) + "0";
  int sum = 0;
  for (char c : data) {
    const char* p = std::strchr(kCode39Chars, c);
    // A character outside the set would silently vanish from the symbol: refuse it.
    if (c == '\0' || p == nullptr)
      throw Exception(String(ClassName()) + ":Code39 bad Data <" + data + ">");
    int value = static_cast<int>(p - kCode39Chars);
    r += WideNarrow(kCode39[value]) + "0";
    sum += value;
  }
  if (Checksum) r += WideNarrow(kCode39[sum % 43]) + "0";
  return r + WideNarrow(kCode39[43]);
}

String TfrxBarcode::Code_39() { return Code_39Of(Text); }

String TfrxBarcode::Code_39Extended() {
  String data;
  for (unsigned char c : Text) {
    if (c >= 128) throw Exception(String(ClassName()) + ":Code39 bad Data <" + Text + ">");
    if (c == '-')
      data += "/M";
    else if (c == '.')
      data += "/N";
    else
      data += kFullAscii[c];
  }
  return Code_39Of(data);
}

String TfrxBarcode::Code_93() {
  String widths = "111141";
  std::vector<int> values;
  for (char c : Text) {
    const char* p = std::strchr(kCode93Chars, c);
    if (c == '\0' || p == nullptr)
      throw Exception(String(ClassName()) + ":Code93 bad Data <" + Text + ">");
    values.push_back(static_cast<int>(p - kCode93Chars));
    widths += kCode93[values.back()];
  }
  int csum = 0, ksum = 0, cweight = 1, kweight = 2;
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    csum += *it * cweight;
    ksum += *it * kweight;
    cweight = cweight == 20 ? 1 : cweight + 1;
    kweight = kweight == 15 ? 1 : kweight + 1;
  }
  int c = csum % 47;
  int k = (ksum + csum) % 47;
  widths += kCode93[c];
  widths += kCode93[k];
  widths += "1111411";
  return ConvertWidthDigits(widths);
}

String TfrxBarcode::Code_93Extended() {
  String saved = Text, data;
  for (unsigned char c : saved) {
    if (c >= 128) throw Exception(String(ClassName()) + ":Code93 bad Data <" + saved + ">");
    String seq = c == '-' ? String("/M") : c == '.' ? String("/N") : String(kFullAscii[c]);
    if (seq.size() == 2) {
      switch (seq[0]) {
        case '$': seq[0] = '['; break;
        case '%': seq[0] = ']'; break;
        case '/': seq[0] = '{'; break;
        case '+': seq[0] = '}'; break;
      }
    }
    data += seq;
  }
  Text = data;
  try {
    String r = Code_93();
    Text = saved;
    return r;
  } catch (...) {
    Text = saved;
    throw;
  }
}

String TfrxBarcode::Code_MSI() {
  auto bits = [](int d) {
    String r;
    for (int b = 3; b >= 0; --b) r += ((d >> b) & 1) ? "60" : "51";
    return r;
  };
  String r = "60";
  for (char c : Text) r += bits(Digit(c));
  // Modulo 10 check digit counted from the right, as published: the digits in odd positions
  // from the right form a number that is doubled and whose digits are added to the others.
  String doubled;
  int sum = 0;
  int n = static_cast<int>(Text.size());
  for (int i = n - 1, pos = 1; i >= 0; --i, ++pos) {
    if (pos % 2 == 1)
      doubled.insert(doubled.begin(), Text[i]);
    else
      sum += Digit(Text[i]);
  }
  // Double the decimal number held in `doubled` digit by digit.
  String twice;
  int carry = 0;
  for (auto it = doubled.rbegin(); it != doubled.rend(); ++it) {
    int v = Digit(*it) * 2 + carry;
    twice.insert(twice.begin(), char('0' + v % 10));
    carry = v / 10;
  }
  if (carry) twice.insert(twice.begin(), char('0' + carry));
  for (char c : twice) sum += Digit(c);
  r += bits((10 - sum % 10) % 10);
  return r + "515";
}

String TfrxBarcode::Code_PostNet() {
  String r = "51";
  for (char c : Text)
    for (int j = 0; j < 5; ++j) {
      r += kPostNet[Digit(c)][j] == '1' ? '5' : 'A';
      r += '1';
    }
  return r + "5";
}

String TfrxBarcode::Code_Codabar() {
  auto pattern = [&](char c) {
    const char* p = std::strchr(kCodabarChars, c);
    if (c == '\0' || p == nullptr)
      throw Exception(String(ClassName()) + ":Codabar bad Data <" + Text + ">");
    return WideNarrow(kCodabar[p - kCodabarChars]);
  };
  String r = pattern('A') + "0";
  for (char c : Text) r += pattern(c) + "0";
  return r + pattern('B');
}

String TfrxBarcode::Code_EAN8() {
  String d;
  if (Checksum) {
    // Seven digits or fewer are the number; an eighth is its check digit, recomputed. A
    // longer text is refused rather than shortened from the left, and the text takes the
    // check digit, so that the digits printed under the bars are the ones they carry.
    CheckCondition(Text.size() <= 8, "Invalid Text len (EAN8)");
    d = ApplyCheckSum(Text.size() == 8 ? Text.substr(0, 7) : PadWithZeros(7));
    Text = d;
  } else {
    d = PadWithZeros(8);
    // Eight digits given end in their check digit; a wrong one would print a symbol no
    // scanner accepts.
    if (d.size() == 8 && Text.size() == 8)
      CheckCondition(CheckSumModulo10(d.substr(0, 7)) == d, "Invalid check digit (EAN8)");
  }
  CheckCondition(d.size() == 8, "Invalid Text len (EAN8)");
  String r = "505";
  for (int i = 0; i < 4; ++i) r += EanL(d[i]);
  r += "05050";
  for (int i = 4; i < 8; ++i) r += EanR(d[i]);
  return r + "505";
}

String TfrxBarcode::Code_EAN13() {
  String d;
  // Longer texts would lose digits silently.
  CheckCondition(Text.size() <= 13, "Invalid Text len (EAN13)");
  if (Text.size() == 13) {
    d = Text;
    // A given check digit that does not match would print a symbol no scanner accepts.
    CheckCondition(CheckSumModulo10(d.substr(0, 12)) == d, "Invalid check digit (EAN13)");
  } else {
    Text = PadWithZeros(13);
    if (Checksum) {
      d = ApplyCheckSum(Text.substr(1, 12));
      Text = d;
    } else {
      d = Text;
    }
  }
  CheckCondition(d.size() == 13, "Invalid Text len (EAN13)");
  String r = "505";
  const char* parity = kEan13Parity[Digit(d[0])];
  for (int i = 1; i <= 6; ++i) r += parity[i - 1] == 'A' ? EanL(d[i]) : EanG(d[i]);
  r += "05050";
  for (int i = 7; i <= 12; ++i) r += EanR(d[i]);
  return r + "505";
}

String TfrxBarcode::Code_UPC_A() {
  CheckCondition(Text.size() <= 12, "Invalid Text len (UPC_A)");
  String d;
  if (Checksum) {
    // Eleven digits or fewer are the number without its check digit; a twelfth digit is
    // the check digit, recomputed.
    String number = Text.size() == 12 ? Text.substr(0, 11) : PadWithZeros(11);
    d = ApplyCheckSum(number);
    Text = d;
  } else {
    // Twelve digits given end in their check digit; a wrong one would print a symbol no
    // scanner accepts.
    if (Text.size() == 12)
      CheckCondition(CheckSumModulo10(Text.substr(0, 11)) == Text, "Invalid check digit (UPC_A)");
    Text = PadWithZeros(12);
    d = Text;
  }
  String r = "505";
  for (int i = 0; i < 6; ++i) r += EanL(d[i]);
  r += "05050";
  for (int i = 6; i < 12; ++i) r += EanR(d[i]);
  return r + "505";
}

String TfrxBarcode::Code_UPC_E(bool E1) {
  CheckCondition(Text.size() <= 7, "Invalid Text len (UPC_E)");
  // Six digits or fewer are the payload; a seventh digit is the check digit. The check digit
  // of a UPC-E symbol is that of the UPC-A number it stands for, with number system 0
  // (UPC-E0) or 1 (UPC-E1); it is not encoded as a digit but chooses the parity of the six.
  String payload = Text.size() == 7 ? Text.substr(0, 6) : PadWithZeros(6);
  String computed = payload + CheckSumModulo10(ExpandUpcE(E1 ? '1' : '0', payload)).back();
  // Without Checksum a given check digit stays in the text, which is printed beside the
  // symbol; one that does not match would show a number the bars do not carry.
  if (!Checksum && Text.size() == 7)
    CheckCondition(Text == computed, "Invalid check digit (UPC_E)");
  const char* parity = kUpcEParity[Digit(computed[6])];
  Text = Checksum ? computed : Text.size() == 7 ? Text : payload;
  const String& d = payload;
  String r = "505";
  for (int i = 0; i < 6; ++i) {
    bool even = parity[i] == 'E';
    if (E1) even = !even;
    r += even ? EanG(d[i]) : EanL(d[i]);
  }
  return r + "050505";
}

String TfrxBarcode::Code_Supp5() {
  Text = PadWithZeros(5);
  CheckCondition(Text.size() == 5, "Invalid Text len (UPC Supp5)");
  String d = CheckSumSupplement(Text.substr(0, 5) + "0");
  const char* parity = kSupp5Parity[Digit(d[5])];
  if (Checksum)
    Text = d;
  else
    d = Text;
  String r = "506";
  for (int i = 0; i < 5; ++i) {
    if (i > 0) r += "05";
    r += parity[i] == 'E' ? EanG(d[i]) : EanL(d[i]);
  }
  return r;
}

String TfrxBarcode::Code_Supp2() {
  Text = PadWithZeros(2);
  CheckCondition(Text.size() == 2, "Invalid Text len (UPC Supp2)");
  static const char* const kParity[4] = {"oo", "oE", "Eo", "EE"};
  const char* parity = kParity[(Digit(Text[0]) * 10 + Digit(Text[1])) % 4];
  String d = CheckSumSupplement(Text.substr(0, 5) + "0");
  if (Checksum)
    Text = d;
  else
    d = Text;
  String r = "506";
  for (int i = 0; i < 2; ++i) {
    if (i > 0) r += "05";
    r += parity[i] == 'E' ? EanG(d[i]) : EanL(d[i]);
  }
  return r;
}

String TfrxBarcode::Code_128() {
  bool setA = Typ == bcCode128A || Typ == bcCodeEAN128A;
  bool setB = Typ == bcCode128B || Typ == bcCodeEAN128B;
  bool setC = Typ == bcCode128C || Typ == bcCodeEAN128C;
  bool ean = Typ == bcCodeEAN128A || Typ == bcCodeEAN128B || Typ == bcCodeEAN128C;
  if (!setA && !setB && !setC) throw Exception(String(ClassName()) + ": wrong BarcodeType in Code_128");
  int start = setA ? 103 : setB ? 104 : 105;
  String widths = kCode128[start];
  int sum = start, p = 1;
  if (ean) {
    widths += kCode128[102];  // FNC1
    sum += 102;
    p = 2;
    if (Checksum) Text = ApplyCheckSum(Text);
  }
  auto bad = [&]() { return Exception(String(ClassName()) + ":Code128 bad Data <" + Text + ">"); };
  auto add = [&](int value) {
    widths += kCode128[value];
    sum += value * p;
    ++p;
  };
  if (setC) {
    String t = Text.size() % 2 != 0 ? "0" + Text : Text;
    for (size_t i = 0; i + 1 < t.size(); i += 2) {
      // Pairs that are not digits would turn into "00": refuse them.
      if (!IsDigits(t.substr(i, 2))) throw bad();
      add(Digit(t[i]) * 10 + Digit(t[i + 1]));
    }
  } else {
    int high = setA ? 95 : 127;
    for (unsigned char c : Text) {
      if (c < 32 || c > high) throw bad();  // would be printed as a blank
      add(c - 32);
    }
  }
  widths += kCode128[sum % 103];
  widths += "2331112";
  return ConvertWidthDigits(widths);
}

// Drawing. The bars are laid out in drawing units (one unit per module width 1) and mapped
// onto the target rectangle, which gives the same rectangles as drawing them into a picture
// of the drawing's size and stretching that into the target.

TPoint TfrxBarcode::TMapping::Map(double x, double y) const {
  return TPoint{Target.Left + static_cast<int>(std::lround(x * Kx)),
                Target.Top + static_cast<int>(std::lround(y * Ky))};
}

void TfrxBarcode::DrawBarcode(TCanvas* Canvas, const TRect& Rect, bool ShowText) {
  String pattern = GetPattern();
  int W = 0;
  for (char c : pattern) W += Element(c).Width;
  Left = 0;
  Top = 0;
  // A rectangle without room (an object of no height, a page zoomed far out) shows no bars;
  // the page around it still draws.
  if (W <= 0 || Rect.Width() <= 0 || Rect.Height() <= 0) return;
  bool horizontal = Angle == 0 || Angle == 180;
  FMap.Target = Rect;
  if (horizontal) {
    double K = static_cast<double>(Rect.Width()) / W;
    FMap.DW = W;
    // To the nearest unit, a half going to the even one.
    FMap.DH = std::max(1, static_cast<int>(std::nearbyint(Rect.Height() / K)));
  } else {
    double K = static_cast<double>(Rect.Height()) / W;
    FMap.DW = std::max(1, static_cast<int>(std::nearbyint(Rect.Width() / K)));
    FMap.DH = W;
  }
  FMap.Kx = static_cast<double>(Rect.Width()) / FMap.DW;
  FMap.Ky = static_cast<double>(Rect.Height()) / FMap.DH;
  int T = horizontal ? FMap.DH : FMap.DW;
  bool ean = Typ == bcCodeEAN8 || Typ == bcCodeEAN13 || Typ == bcCodeUPC_A || Typ == bcCodeUPC_E0 ||
             Typ == bcCodeUPC_E1;
  Height = T - (ean ? 7 : 16);
  int offset = ean ? 8 : 16;
  if (horizontal && Angle == 180) Top = offset;
  if (!horizontal && Angle == 270) Left = offset;
  DrawBars(Canvas, pattern, W);
  if (ShowText) DrawBarText(Canvas, W);
}

void TfrxBarcode::DrawBars(TCanvas* Canvas, const String& Pattern, int W) {
  double a = Angle * M_PI / 180;
  double s = std::sin(a), c = std::cos(a);
  // Snap the quarter turns so that their rectangles come out exact.
  if (std::fabs(s) < 1e-9) s = 0;
  if (std::fabs(c) < 1e-9) c = 0;
  auto r = [](double v) { return static_cast<double>(std::lround(v)); };
  double ox = Left, oy = Top;
  if (s >= 0 && c >= 0) {
    oy += r(s * W);
  } else if (s >= 0 && c < 0) {
    ox += r(-c * W);
    oy += r(s * W - c * Height);
  } else if (s < 0 && c >= 0) {
    ox += r(-s * Height);
  } else {
    ox += r(-c * W - s * Height);
    oy += r(-c * Height);
  }
  Canvas->Pen()->SetStyle(psClear);
  Canvas->Brush()->SetStyle(bsSolid);
  int X = 0;
  for (char ch : Pattern) {
    TElement e = Element(ch);
    int h = e.Half ? Height * 2 / 5 : Height;
    Canvas->Brush()->SetColor(static_cast<TColor>(e.Bar ? ColorBar : Color));
    const double corners[4][2] = {{double(X), 0}, {double(X), double(h)}, {double(X + e.Width), double(h)},
                                  {double(X + e.Width), 0}};
    std::vector<TPoint> pts;
    for (const auto& p : corners)
      pts.push_back(FMap.Map(ox + r(c * p[0] + s * p[1]), oy + r(-s * p[0] + c * p[1])));
    bool axisAligned = (pts[0].X == pts[1].X && pts[2].X == pts[3].X && pts[0].Y == pts[3].Y && pts[1].Y == pts[2].Y) ||
                       (pts[0].Y == pts[1].Y && pts[2].Y == pts[3].Y && pts[0].X == pts[3].X && pts[1].X == pts[2].X);
    if (axisAligned) {
      int x1 = std::min({pts[0].X, pts[2].X}), x2 = std::max({pts[0].X, pts[2].X});
      int y1 = std::min({pts[0].Y, pts[2].Y}), y2 = std::max({pts[0].Y, pts[2].Y});
      Canvas->FillRect(TRect{x1, y1, x2, y2});
    } else {
      Canvas->Polygon(pts);
    }
    X += e.Width;
  }
  Canvas->Pen()->SetStyle(psSolid);
}

void TfrxBarcode::DrawOneText(TCanvas* Canvas, int X, int From, int To, const String& Piece) {
  const int DW = FMap.DW, DH = FMap.DH;
  int quarter = static_cast<int>(std::lround(Angle));
  TRect band;
  TPoint at;
  switch (quarter) {
    case 90:
      band = {DW - 14, DH - To - 1, DW, DH - From};
      at = FMap.Map(DW - 14, DH - X);
      break;
    case 180:
      band = {DW - To - 1, 0, DW - From, 16};
      at = FMap.Map(DW - X, 14);
      break;
    case 270:
      band = {0, From, 14, To + 1};
      at = FMap.Map(14, X);
      break;
    default:
      band = {From, DH - 16, To + 1, DH};
      at = FMap.Map(X, DH - 14);
      break;
  }
  TPoint b1 = FMap.Map(band.Left, band.Top), b2 = FMap.Map(band.Right, band.Bottom);
  Canvas->FillRect(TRect{std::min(b1.X, b2.X), std::min(b1.Y, b2.Y), std::max(b1.X, b2.X), std::max(b1.Y, b2.Y)});
  Canvas->TextOut(at.X, at.Y, Piece);
}

void TfrxBarcode::DrawBarText(TCanvas* Canvas, int W) {
  TFont* font = Canvas->Font();
  font->SetName("Arial");
  // 9 points at 96 dpi are 12 units; the units are stretched with the bars.
  font->SetHeight(-static_cast<int>(std::lround(12 * std::min(FMap.Kx, FMap.Ky))));
  font->SetOrientation(static_cast<int>(std::lround(Angle * 10)));
  font->SetColor(static_cast<TColor>(ColorBar));
  Canvas->Brush()->SetColor(static_cast<TColor>(Color));
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Handle()->SetBkMode(TRANSPARENT);
  auto piece = [&](int from, int count) { return Text.substr(std::min<size_t>(from, Text.size()), count); };
  switch (Typ) {
    case bcCodeEAN8:
      DrawOneText(Canvas, 3, 3, 30, piece(0, 4));
      DrawOneText(Canvas, 35, 35, W - 4, piece(4, 4));
      break;
    case bcCodeEAN13:
      if (!Text.empty() && Text[0] != '0') DrawOneText(Canvas, -8, -8, -2, piece(0, 1));
      DrawOneText(Canvas, 3, 3, 44, piece(1, 6));
      DrawOneText(Canvas, 49, 49, W - 4, piece(7, 6));
      break;
    case bcCodeUPC_A:
      DrawOneText(Canvas, -8, -8, -2, piece(0, 1));
      DrawOneText(Canvas, 10, 10, 44, piece(1, 5));
      DrawOneText(Canvas, 49, 49, 83, piece(6, 5));
      DrawOneText(Canvas, W + 1, W + 1, W + 8, piece(11, 1));
      break;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
      DrawOneText(Canvas, 3, 3, 44, piece(0, 6));
      DrawOneText(Canvas, W + 1, W + 1, W + 8, piece(6, 1));
      break;
    default: {
      double textWidth = Canvas->TextWidth(Text) / FMap.Kx;
      DrawOneText(Canvas, static_cast<int>((W - textWidth) / 2), 0, W, Text);
      break;
    }
  }
}
