// Reads arbitrary bytes as a float, a currency and an integer, and uses them as a
// FormatFloat/FormatCurr picture and a Format template. Only EConvertError may come out
// of the readers and Format; a float read must print and read back to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double d = 0;
  if (TryStrToFloat(text, d)) {
    // 17 significant digits always read back exactly.
    const String exact = FloatToStrF(d, ffExponent, 17, 0);
    if (StrToFloat(exact) != d) std::abort();
    FloatToStr(d);
    FloatToStrF(d, ffNumber, 18, 18);
    FloatToStrF(d, ffCurrency, 15, 4);
  }
  try {
    StrToFloat(text);
  } catch (const EConvertError&) {
  }
  Currency c;
  if (TryStrToCurr(text, c)) {
    if (StrToCurr(CurrToStr(c)) != c) std::abort();
  }
  Int64 i64;
  if (TryStrToInt64(text, i64) && StrToInt64(IntToStr(i64)) != i64) std::abort();
  int i32;
  TryStrToInt(text, i32);

  const double samples[] = {0, -0.5, 1234567.891, -1e-9, 1e17, 3.14159};
  for (double v : samples) FormatFloat(text, v);
  FormatCurr(text, Currency::FromScaled(-123456789));
  try {
    Format(text, {1, -2.5, "text", Currency::FromScaled(5), Int64{-7}, 'c'});
  } catch (const EConvertError&) {
  }
  return 0;
}
