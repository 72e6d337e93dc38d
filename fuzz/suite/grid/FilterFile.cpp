// Any bytes as a filter file (.flt) opened in a grid's filter builder: loading builds the
// builder's rows or fails with the stream's read error or the builder's own error, leaving
// the filter it had; what loaded applies to the grid.
#include <cstddef>
#include <cstdint>

#include "platform/db/ADODB.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "suite/grid/cxFilterControl.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridDBTableView.h"

namespace {

struct TGridOnForm {
  THarness H;
  TForm Form{nullptr};
  TADODataSet Set;
  TDataSource Source;
  TcxGridDBTableView* View = nullptr;

  TGridOnForm() {
    Set.FieldDefs().Add("Id", ftInteger);
    Set.FieldDefs().Add("Name", ftString, 40);
    Set.FieldDefs().Add("City", ftString, 20);
    Set.FieldDefs().Add("Price", ftFloat);
    Set.FieldDefs().Add("Start", ftDateTime);
    Set.CreateDataSet();
    for (int i = 1; i <= 6; ++i)
      Set.AppendRecord({TDbValue::Integer(i), TDbValue::Text("Tour " + std::to_string(i)),
                        TDbValue::Text(i % 2 ? "西安" : "Lhasa"), TDbValue::Float(100.5 * i), TDbValue::DateTime(TDateTime(45000.0 + i))});
    Source.SetDataSet(&Set);
    auto* grid = new TcxGrid(&Form);
    grid->AfterConstruction();
    grid->SetParent(&Form);
    View = TcxCustomGridView::Create<TcxGridDBTableView>();
    grid->RootLevel()->Add()->SetGridView(View);
    View->DataController()->SetDataSource(&Source);
    for (const char* name : {"Id", "Name", "City", "Price", "Start"})
      View->CreateColumn()->DataBinding()->SetFieldName(name);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // Freed at the end of the run: the grid's records hold their texts through pointers that a
  // leak check, which reads aligned words only, cannot see.
  static TGridOnForm grid;
  TGridOnForm* g = &grid;
  TcxFilterControl builder(&g->Form);
  builder.AfterConstruction();
  builder.SetParent(&g->Form);
  builder.SetLinkComponent(g->View);
  TMemoryStream in;
  in.WriteBuffer(Data, Int64(Size));
  in.SetPosition(0);
  try {
    builder.LoadFromStream(&in);
  } catch (const EcxFilterControlError&) {
    return 0;
  } catch (const EReadError&) {
    return 0;
  }
  builder.FilterExpressionText();
  try {
    builder.ApplyFilter();
  } catch (const Exception&) {
  }
  g->View->DataController()->Filter()->Clear();
  return 0;
}
