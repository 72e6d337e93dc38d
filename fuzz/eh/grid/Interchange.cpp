// Pasting any bytes into a grid as interchange data and as text: format errors are raised,
// values that do not fit are skipped, nothing else happens.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "eh/grid/DBGridEhImpExp.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static THarness harness;
  TADODataSet set;
  set.FieldDefs().Add("N", ftInteger);
  set.FieldDefs().Add("S", ftString, 20);
  set.FieldDefs().Add("F", ftFloat);
  set.CreateDataSet();
  set.AppendRecord({TDbValue::Integer(1), TDbValue::Text("a"), TDbValue::Float(1.5)});
  TDataSource source;
  source.SetDataSet(&set);
  TDBGridEh grid;
  grid.SetDataSource(&source);
  const String bytes(reinterpret_cast<const char*>(Data), Size);
  for (TClass importer : {TDBGridEhImportAsVCLDBIF::StaticClass(), TDBGridEhImportAsText::StaticClass()}) {
    TStringStream in(bytes);
    // Assignment errors are answered "All" so that the run goes on without a user.
    TScriptedDialogService answers;
    for (int i = 0; i < 4; ++i) answers.Answer(mrAll);
    try {
      ImportGridFromStream(importer, &grid, &in, Size % 2 == 0);
    } catch (const Exception&) {
    } catch (const EUnexpectedDialog&) {
    }
  }
  grid.SetDataSource(nullptr);
  return 0;
}
