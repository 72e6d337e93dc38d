// Another program on the same database, in the test's own process: a connection of its own
// (made as the program makes its own) and the program-wide scratch record set. While it
// acts, the program-wide connection and record set are its own, so that the table objects
// it makes and the statements it runs go through its connection; afterwards they are the
// test's program's again.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "app/data/DataSets.h"
#include "app/data/Database.h"

class TOtherProgram {
public:
  explicit TOtherProgram(const String& ConnectionString) {
    Swap();
    EXPECT_TRUE(FDb.Connect(ConnectionString));
    FRecords = std::make_unique<TRecordSet>();
    Swap();
    FRecordsPtr = FRecords.get();
  }
  ~TOtherProgram() {
    Swap();
    FRecords.reset();
    Swap();
  }
  TOtherProgram(const TOtherProgram&) = delete;
  TOtherProgram& operator=(const TOtherProgram&) = delete;

  // Runs Work as this program: what it makes and runs uses this program's connection.
  template <class F>
  auto Act(F Work) {
    Swap();
    struct TBack {
      TOtherProgram* Self;
      ~TBack() { Self->Swap(); }
    } back{this};
    return Work();
  }
  TDatabase& Db() { return FDb; }

private:
  void Swap() {
    std::swap(AppDatabase, FDbPtr);
    std::swap(AppRecordSet, FRecordsPtr);
  }
  TDatabase FDb;
  std::unique_ptr<TRecordSet> FRecords;
  TDatabase* FDbPtr = &FDb;
  TRecordSet* FRecordsPtr = nullptr;
};
