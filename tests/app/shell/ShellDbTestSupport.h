// A fresh database with the business and system tables and the shell's objects, on each
// engine, for the shell's logic tests.
#pragma once

#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "app/data/DataSets.h"
#include "app/data/Schema.h"
#include "app/shell/zrProj.h"
#include "platform/rtl/DialogService.h"

class ShellDbTest : public ::testing::TestWithParam<dbtest::TEngine> {
protected:
  void SetUp() override {
    REQUIRE_ENGINE(GetParam());
    InitializeDatabaseUnit();
    InitializeProjectUnit();
    Conn = dbtest::FreshConnectionString(GetParam());
    ASSERT_TRUE(AppDatabase->Connect(Conn));
    CreateBusinessTables(*AppDatabase);
    CreateSystemTables(*AppDatabase);
  }
  void TearDown() override {
    FinalizeProjectUnit();
    FinalizeDatabaseUnit();
  }
  // For a derived fixture's SetUp, after this one's: false when the test was skipped (no
  // server for the engine) or the database could not be prepared. The units are not set up
  // then, so the derived SetUp must stop there rather than reach the database.
  bool Prepared() const { return !IsSkipped() && !HasFatalFailure(); }
  static int Count(const String& Table) {
    AppRecordSet->Open("select count(*) from " + Table);
    int n = AppRecordSet->DataSet()->Fields()[0]->AsInteger();
    AppRecordSet->DataSet()->Close();
    return n;
  }
  // The one value of a query.
  static String Value(const String& Sql, const std::vector<TDBParameter>& Params = {}) {
    AppRecordSet->Open(Sql, Params);
    String v = AppRecordSet->DataSet()->IsEmpty() ? String("(none)") : AppRecordSet->DataSet()->Fields()[0]->AsString();
    AppRecordSet->DataSet()->Close();
    return v;
  }
  String Conn;
  TScriptedDialogService Dialogs;
};

#define SHELL_DB_TEST_ENGINES(Suite)                                                                          \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(dbtest::TEngine::SQLite, dbtest::TEngine::PostgreSQL), \
                           [](const auto& info) { return String(dbtest::EngineName(info.param)); })
