// A grid placed on a test form with one level and a view of its own, and text records put
// straight into a view's data controller: what most grid tests start from.
#pragma once

#include <cstddef>
#include <tuple>

#include "platform/ui/Forms.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridTableView.h"

namespace gridtest {

// A grid on AForm at (ALeft, ATop) of AWidth × AHeight in the standard look, with one level
// showing a new view of kind TView. The level and the view are the caller's to free.
template <class TView = TcxGridTableView>
std::tuple<TcxGrid*, TcxGridLevel*, TView*> PlaceGrid(TForm* AForm, int ALeft, int ATop, int AWidth, int AHeight) {
  auto* Grid = new TcxGrid(AForm);
  Grid->AfterConstruction();
  Grid->SetParent(AForm);
  Grid->SetBounds(ALeft, ATop, AWidth, AHeight);
  Grid->LookAndFeel()->SetKind(lfStandard);
  TView* View = TcxCustomGridView::Create<TView>();
  TcxGridLevel* Level = Grid->RootLevel()->Add();
  Level->SetGridView(View);
  return {Grid, Level, View};
}

// R records of C text values in the view's own data controller, its columns made text.
template <std::size_t R, std::size_t C>
void SetTextRecords(TcxCustomDataController* ADataController, const char* const (&AValues)[R][C]) {
  for (std::size_t Col = 0; Col < C; ++Col) ADataController->ChangeValueTypeClass(int(Col), TcxStringValueType);
  ADataController->SetRecordCount(int(R));
  for (std::size_t Row = 0; Row < R; ++Row)
    for (std::size_t Col = 0; Col < C; ++Col)
      ADataController->SetValue(int(Row), int(Col), Variant(String(AValues[Row][Col])));
}

}  // namespace gridtest
