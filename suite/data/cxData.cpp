#include "suite/data/cxData.h"

TRAVEL_IMPLEMENT_CLASS(TcxDataController, TcxCustomDataController)

void TcxDataController::AfterConstruction() {
  TcxCustomDataController::AfterConstruction();
  // No data set opens a plain controller: its store is usable at once.
  ActiveChanged(true);
}
