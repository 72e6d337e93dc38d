// A database file of each test's own, with a query over it that feeds a data source: what
// the data-aware editor tests bind their controls to.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/db/ADODB.h"
#include "platform/db/Fields.h"

struct TDBTableFixture {
  std::filesystem::path File;
  TADOConnection Conn;
  TADOQuery Query;
  TDataSource Source;

  // A new empty database named after Prefix, the process and the running test, so that
  // tests running side by side never share one.
  void OpenDatabase(const char* Prefix) {
    File = std::filesystem::temp_directory_path() /
           (Prefix + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".mdb");
    std::filesystem::remove(File);
    Conn.SetLoginPrompt(false);
    Conn.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File.string());
    Conn.Open();
  }
  // Opens the query over the database and hands it to the source.
  void OpenQuery(const String& Sql) {
    Query.SetConnection(&Conn);
    Query.SQL()->SetText(Sql);
    Query.Open();
    Source.SetDataSet(&Query);
  }
  void CloseDatabase() {
    Query.Close();
    Conn.Close();
    std::filesystem::remove(File);
  }
};
