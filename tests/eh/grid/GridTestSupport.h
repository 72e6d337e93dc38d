// A small SQLite database for the grid tests: a table of tours with an integer, a money, a
// float, a text and a date column, some of them null, opened through a query.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "eh/grid/DBGridEh.h"
#include "platform/db/ADODB.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"

namespace gridtest {

// A fresh SQLite database file in a temporary folder of this test run.
std::unique_ptr<TADOConnection> OpenFreshDatabase();
// Runs a statement on the connection.
void Exec(TADOConnection& c, const String& sql);
// A query over the connection, opened on the statement.
std::unique_ptr<TADOQuery> OpenQuery(TADOConnection& c, const String& sql);
// A file name in this run's temporary folder.
std::filesystem::path TempFile(const String& name);

// The tours table:
//   Id integer, Name varchar(30), Price money, Seats integer, Rating float
//   1 'Beijing'   1200.50  30  4.5
//   2 'Shanghai'   800.00  20  null
//   3 'Xi''an'     null    25  3.0
//   4 'Guilin'     450.25  null 5.0
void CreateTours(TADOConnection& c);

// A grid on a form over the tours table (sorted by Id), in the headless window system.
class TGridFixture {
public:
  TGridFixture();
  // The grid of a derived class that Make makes, in place of a TDBGridEh.
  explicit TGridFixture(const std::function<TDBGridEh*(TComponent* Owner)>& Make);
  ~TGridFixture();
  THarness H;
  std::unique_ptr<TADOConnection> Db;
  std::unique_ptr<TADOQuery> Tours;
  TDataSource Source;
  std::unique_ptr<TForm> Form;
  TDBGridEh* Grid = nullptr;
  // Moves the data set to the tour; its bookmark.
  TBookmarkStr Goto(int Id);
  // The Ids of the data set's records in order.
  std::vector<int> Ids();
};

// A query that offers the memory-table interface: its records become available in
// batches, and any record can be read without moving to it.
class TMemQuery : public TADOQuery, public IMemTableEh {
public:
  TMemQuery() {
    FPeekSource.SetDataSet(this);
    FPeekLink.SetDataSource(&FPeekSource);
    FPeekLink.SetBufferCount(100000);
  }
  ~TMemQuery() override { FPeekLink.SetDataSource(nullptr); }
  void FetchRecords(int Count) override { Available = std::min(RecordCount(), Available + std::max(0, Count)); }
  int CurrentRow() override { return RecNo() - 1; }
  bool CurNodeExpanded() override { return false; }
  bool CurNodeHasChildren() override { return false; }
  int CurNodeLevel() override { return 1; }
  // Records the data set went to stay available.
  int RowCount() override { return Available = std::max(Available, RecNo()); }
  bool IsTree() override { return false; }
  bool LevelHasNextSibling(int) override { return false; }
  int SetNodeExpanded(int, bool) override { return 0; }
  IMemTableDataFieldValueListEh* FieldValueList(const String&) override { return nullptr; }
  void BeginRecordPeek(int RowIndex) override {
    FSaved = FPeekLink.ActiveRecord();
    FPeekLink.SetActiveRecord(RowIndex);
  }
  void EndRecordPeek() override { FPeekLink.SetActiveRecord(FSaved); }
  int Available = 10;

private:
  TDataSource FPeekSource;
  TDataLink FPeekLink;
  int FSaved = 0;
};

}  // namespace gridtest
