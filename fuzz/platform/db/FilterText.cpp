// Filter texts come from the grids' filter builder and saved filter files: any text must
// either parse and evaluate, or be refused with EDatabaseError.
#include <cstdint>
#include <vector>

#include "platform/db/DB.h"
#include "platform/db/FilterExpr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  String text(reinterpret_cast<const char*>(data), size);
  try {
    TFilterExpression expr(text);
    expr.Bind([](const String& name) -> int {
      if (name.size() > 3) DatabaseError("Field '" + name + "' not found");
      return static_cast<int>(name.size()) - 1;  // columns 0..2
    });
    const std::vector<std::vector<TDbValue>> rows = {
        {TDbValue::Integer(1), TDbValue::Text("北京"), TDbValue::DateTime(41293)},
        {TDbValue(), TDbValue::Float(2.5), TDbValue::Boolean(true)},
        {TDbValue::Text("abc%_*"), TDbValue::Curr(Currency::FromInt(3)), TDbValue::Blob(String("\0\1", 2))},
    };
    for (const auto& row : rows) {
      expr.Evaluate(row, true, true);
      expr.Evaluate(row, false, false);
    }
  } catch (const EDatabaseError&) {
  }
  return 0;
}
