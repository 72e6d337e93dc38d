/*
 * Builds the data and window that the grid tests run on. A fixture opens a numbered database file
 * in a folder named after the process, fills it with four tours, then connects query, data source
 * and grid in that order. Teardown starts at the grid, and the folder is deleted when the program
 * ends.
 */
#include "GridTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <vector>

namespace gridtest {

namespace {
std::filesystem::path RunFolder() {
  static const std::filesystem::path folder = [] {
    auto p = std::filesystem::temp_directory_path() / ("eh-grid-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return folder;
}

// Removes the run's folder when the test program ends.
struct TRunFolderCleanup {
  ~TRunFolderCleanup() {
    std::error_code ec;
    // The path is built again because RunFolder's static may already be destroyed here; the
    // error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("eh-grid-tests-" + std::to_string(::getpid())), ec);
  }
} RunFolderCleanup;

std::atomic<int> Counter{0};
}  // namespace

std::filesystem::path TempFile(const String& name) { return RunFolder() / name; }

std::unique_ptr<TADOConnection> OpenFreshDatabase() {
  // The counter is raised first, giving db1.mdb, db2.mdb and so on, so no two connections of a run
  // share a file.
  auto file = TempFile("db" + std::to_string(++Counter) + ".mdb");
  auto c = std::make_unique<TADOConnection>();
  c->SetLoginPrompt(false);
  c->SetConnectionString("Provider=SQLite;Data Source=" + file.string() +
                         ";Persist Security Info=False");
  c->Open();
  return c;
}

void Exec(TADOConnection& c, const String& sql) { c.Execute(sql); }

std::unique_ptr<TADOQuery> OpenQuery(TADOConnection& c, const String& sql) {
  auto q = std::make_unique<TADOQuery>();
  q->SetConnection(&c);
  q->SQL()->SetText(sql);
  q->Open();
  return q;
}

void CreateTours(TADOConnection& c) {
  Exec(c, "create table tours (Id integer, Name varchar(30), Price money, Seats integer, Rating float)");
  Exec(c, "insert into tours values (1, 'Beijing', 1200.50, 30, 4.5)");
  Exec(c, "insert into tours values (2, 'Shanghai', 800, 20, null)");
  Exec(c, "insert into tours values (3, 'Xi''an', null, 25, 3.0)");
  Exec(c, "insert into tours values (4, 'Guilin', 450.25, null, 5.0)");
}

TGridFixture::TGridFixture() : TGridFixture([](TComponent* Owner) { return new TDBGridEh(Owner); }) {}

TGridFixture::TGridFixture(const std::function<TDBGridEh*(TComponent* Owner)>& Make) {
  Db = OpenFreshDatabase();
  CreateTours(*Db);
  Tours = OpenQuery(*Db, "select * from tours order by Id");
  Source.SetDataSet(Tours.get());
  Form = std::make_unique<TForm>(nullptr);
  Form->SetBorderStyle(bsNone);
  Form->SetPosition(poDesigned);
  Form->SetBoundsRect(TRect{0, 0, 600, 400});
  Grid = Make(Form.get());
  Grid->SetParent(Form.get());
  Grid->SetBounds(0, 0, 580, 380);
  Grid->SetDataSource(&Source);
}

TGridFixture::~TGridFixture() {
  // The form goes first and takes the grid it owns along, while source and query still exist.
  Form.reset();
  Source.SetDataSet(nullptr);
}

TBookmarkStr TGridFixture::Goto(int Id) {
  // An Id that is not found only records a failure; a bookmark is still returned.
  EXPECT_TRUE(Tours->Locate("Id", Variant(Id), {}));
  return Tours->GetBookmark();
}

// Moves the cursor and leaves the data set at its end, not on the earlier record.
std::vector<int> TGridFixture::Ids() {
  std::vector<int> out;
  for (Tours->First(); !Tours->Eof(); Tours->Next()) out.push_back(Tours->FieldByName("Id")->AsInteger());
  return out;
}

}  // namespace gridtest
