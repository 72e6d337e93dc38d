// The plain data controller: records live only in its own store, filled by the program
// through the record and value operations (or an attached external record source). It is
// active from creation on. The grid's unbound data controller and the lookup grid's
// controller derive from it.
#pragma once

#include "suite/data/cxCustomData.h"

class TcxDataController : public TcxCustomDataController {
  TRAVEL_CLASS(TcxDataController, TcxCustomDataController)
public:
  using TCreateArg = TComponent*;
  explicit TcxDataController(TComponent* AOwner) : TcxCustomDataController(AOwner) {}
  void AfterConstruction() override;
};
