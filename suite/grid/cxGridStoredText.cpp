#include "suite/grid/cxGridStoredText.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Strings.h"

String StringToHex(const String& AData) {
  static const char Digits[] = "0123456789ABCDEF";
  String Result;
  Result.reserve(AData.size() * 2);
  for (unsigned char B : AData) {
    Result += Digits[B >> 4];
    Result += Digits[B & 15];
  }
  return Result;
}

int HexDigitValue(char Ch) {
  if (Ch >= '0' && Ch <= '9') return Ch - '0';
  if (Ch >= 'A' && Ch <= 'F') return Ch - 'A' + 10;
  if (Ch >= 'a' && Ch <= 'f') return Ch - 'a' + 10;
  throw EcxHexStringConvertError("");
}

String HexToString(const String& AText) {
  String Result;
  for (size_t I = 0; I + 1 < AText.size(); I += 2)
    Result += char((HexDigitValue(AText[I]) << 4) | HexDigitValue(AText[I + 1]));
  return Result;
}

bool StringToBoolean(const String& AText) {
  String U = UpperCase(AText);
  if (U == "TRUE") return true;
  if (U == "FALSE") return false;
  throw EPropertyConvertError("");
}

namespace {
std::uint32_t ReadSet(const void* AValue, int ASize) {
  std::uint32_t Word = 0;
  std::memcpy(&Word, AValue, size_t(std::clamp(ASize, 0, 4)));
  return Word;
}
}  // namespace

String SetToString(const void* AValue, int ASize, const std::vector<String>& ANames) {
  std::uint32_t Word = ReadSet(AValue, ASize);
  String Result;
  for (int I = 0; I < 32; ++I) {
    if ((Word & (std::uint32_t(1) << I)) == 0) continue;
    if (I >= int(ANames.size())) throw EPropertyConvertError("");
    if (!Result.empty()) Result += ',';
    Result += ANames[size_t(I)];
  }
  return "[" + Result + "]";
}

int FindSetName(const String& AText, const std::vector<String>& ANames) {
  for (size_t I = 0; I < ANames.size(); ++I)
    if (SameText(AText, ANames[I])) return int(I);
  return -1;
}

void StringToSet(const String& AText, void* AValue, int ASize, const std::vector<String>& ANames) {
  if (AText.empty() || AText.front() != '[' || AText.back() != ']' || AText.size() < 2)
    throw EPropertyConvertError("");
  std::uint32_t Word = 0;
  String Inner = AText.substr(1, AText.size() - 2);
  size_t Start = 0;
  while (Start <= Inner.size()) {
    size_t Comma = Inner.find(',', Start);
    if (Comma == String::npos) Comma = Inner.size();
    int Index = FindSetName(Inner.substr(Start, Comma - Start), ANames);
    if (Index >= 0 && Index < 32) Word |= std::uint32_t(1) << Index;
    Start = Comma + 1;
  }
  std::memcpy(AValue, &Word, size_t(std::clamp(ASize, 0, 4)));
}
