// The filter-cell parser over any text, for each value kind: it raises or fills the record,
// never more.
#include <cstddef>
#include <cstdint>

#include "eh/grid/FilterExpression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  TSTFilterExpressionEh e;
  e.ValueKind = static_cast<TFilterValueKindEh>(Data[0] % 5);
  try {
    ParseFilterExpression(String(reinterpret_cast<const char*>(Data) + 1, Size - 1), e);
  } catch (const Exception&) {
  }
  return 0;
}
