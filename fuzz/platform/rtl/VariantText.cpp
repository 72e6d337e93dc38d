// Reads arbitrary bytes as a text Variant (as fields and script constants hand them over)
// and converts it to every scalar kind, compares it with a number and adds a number. Only
// variant, conversion and BCD errors may come out; a BCD read must print and read back
// to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/Variant.h"

namespace {

template <class F>
void Expect(F f) {
  try {
    f();
  } catch (const EVariantError&) {
  } catch (const EConvertError&) {
  } catch (const EBcdException&) {
  } catch (const EMathError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Variant text(String(reinterpret_cast<const char*>(data), size));
  static const TVarType kinds[] = {varSmallint, varInteger, varSingle,  varDouble, varCurrency,
                                   varDate,     varBoolean, varShortInt, varByte,  varWord,
                                   varLongWord, varInt64,   varOleStr,  varFMTBcd, varSQLTimeStamp};
  for (TVarType kind : kinds) Expect([&] { VarToStr(VarAsType(text, kind)); });
  Expect([&] { (void)(text == Variant(1)); });
  Expect([&] { (void)(text < Variant(2.5)); });
  Expect([&] { VarToStr(text + Variant(1)); });
  Expect([&] { VarToStr(text * Variant(Currency::FromInt(3))); });

  TBcd bcd;
  if (TryStrToBcd(text.AsString(), bcd)) {
    TBcd again;
    if (!TryStrToBcd(BcdToStr(bcd), again) || BcdCompare(bcd, again) != 0) std::abort();
  }
  return 0;
}
