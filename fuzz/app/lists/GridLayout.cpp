// Any text as a list grid's column layout (kept per list in syscols): applying it never
// crashes, and the layout the grid then reports applies to the same layout again.
#include <cstddef>
#include <cstdint>

#include "app/lists/zrDBGrids.h"
#include "platform/db/ADODB.h"
#include "platform/ui/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static THarness harness;
  static TADODataSet* set = [] {
    auto* s = new TADODataSet;
    s->FieldDefs().Add("Code", ftString, 10);
    s->FieldDefs().Add("Name", ftString, 40);
    s->FieldDefs().Add("Days", ftInteger);
    s->FieldDefs().Add("Price", ftFloat);
    s->FieldDefs().Add("Active", ftBoolean);
    s->CreateDataSet();
    s->AppendRecord({TDbValue::Text("X01"), TDbValue::Text("海南"), TDbValue::Integer(5), TDbValue::Float(1999.5),
                     TDbValue::Boolean(true)});
    return s;
  }();
  TzrGridcx grid;
  grid.AfterConstruction();
  grid.SetDataSet(set);
  grid.SetLayout(String(reinterpret_cast<const char*>(Data), Size));
  const String first = grid.GetLayout();
  grid.SetLayout(first);
  if (grid.GetLayout() != first) __builtin_trap();
  grid.SetDataSet(nullptr);
  return 0;
}
