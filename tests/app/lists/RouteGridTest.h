// The grid tests' start: the editor tests' program and database, a list grid on the main
// window with the routes' layout key, bound to the routes' query, opened.
#pragma once

#include <memory>

#include "app/data/MasterTables.h"
#include "app/lists/zrDBGrids.h"
#include "tests/app/lists/EditorTestSupport.h"

class RouteGridTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    Set = std::make_unique<TXianLuSet>();
    Grid = new TzrGridcx(Main.get());
    Grid->AfterConstruction();
    Grid->SetTag(2);
    Grid->SetDataSet(Set->Query());
    Requery();
  }
  void TearDown() override {
    delete Grid;
    Set.reset();
    EditorTest::TearDown();
  }
  // Runs the routes' query again (every route).
  void Requery() {
    TXianLuWhere where;
    Set->Query(where);
  }
  std::unique_ptr<TXianLuSet> Set;
  TzrGridcx* Grid = nullptr;
};
