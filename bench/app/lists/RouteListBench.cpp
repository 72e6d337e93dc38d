// Opening the route list over 100,000 routes as the operator does (the query, the grid
// bound to it, the first screen painted, the window closed again), beside the least that
// work can cost: the same rows walked straight through SQLite into memory, and the cells
// the first screen shows drawn straight with cairo and pango.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/data/Configer.h"
#include "app/data/Database.h"
#include "app/lists/ListFrame.h"
#include "app/lists/ListsUnit.h"
#include "app/shell/ListWindows.h"
#include "app/shell/Operators.h"
#include "app/shell/Program.h"
#include "app/shell/zrProj.h"
#include "platform/rtl/Registry.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "suite/grid/cxGridDBTableView.h"

namespace {

// The routes get the Ids 1 to Routes, and BM_OpenRouteList compares the list's record count with
// this number.
constexpr int Routes = 100000;

// A program folder with its desktop database holding the routes, the operator logged in
// and an MDI main window on the headless screen; made once for the whole run.
struct TProgram {
  std::filesystem::path Folder;
  std::unique_ptr<THarness> H;
  std::unique_ptr<TForm> Main;
  // What the first screen shows, measured on the real window.
  int VisibleRows = 0;
  int VisibleColumns = 0;
  // This size stands until Measure finds a row to take the real one from.
  TSize Cell{75, 18};

  // The order matters: the program's paths are set before the units start, the database unit
  // starts before the project unit, AppOperator exists only after InitializeProjectUnit, and
  // cfg.ini is written before the connection string is asked for. The routes are in the table
  // before a list is opened.
  TProgram() {
    // The process id in the name keeps two runs at the same time out of each other's folder;
    // whatever an earlier run left under that name is removed.
    Folder = std::filesystem::temp_directory_path() / ("travel-bench-routes-" + std::to_string(::getpid()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder / "settings");
    SetProgramFileName((Folder / "travel").string());
    SetRegistryFolder((Folder / "settings").string());
    H = std::make_unique<THarness>(TSize{1024, 768});
    InitializeDatabaseUnit();
    InitializeProjectUnit();
    InitializeListsUnit();
    std::ofstream(Folder / "cfg.ini") << "[db]\nproviderIdx=1\ndefaultCon=1\n";
    if (!AppDatabase->Connect(TConfiger().GetConnectionString())) throw std::runtime_error("no database");
    PrepareDatabase();
    AppOperator->LoginId = "sa";
    FillRoutes();
    Main = std::make_unique<TForm>(nullptr);
    Main->SetBoundsRect(Rect(0, 0, 1024, 768));
    Main->SetFormStyle(fsMDIForm);
    Application->SetMainForm(Main.get());
    Main->Show();
    H->RunUntilIdle();
  }
  // Takes things down roughly in reverse: the window goes while the units are still up, and the
  // folder goes last, after the database unit has ended.
  ~TProgram() {
    Main.reset();
    Application->SetMainForm(nullptr);
    FinalizeListsUnit();
    FinalizeProjectUnit();
    FinalizeDatabaseUnit();
    H.reset();
    std::filesystem::remove_all(Folder);
  }
  // This must be the file AppDatabase is connected to, or the list would not find the rows that
  // FillRoutes writes.
  String DatabaseFile() const { return (Folder / "travel.mdb").string(); }

  // Writes through its own SQLite connection, with one prepared statement and one transaction for
  // all rows, since a commit for each insert would make the setup far slower. The values depend on
  // i alone, so every run gets the same data: route 7 is in 华北, goes to 桂林7, takes 1 + 7 % 9 = 8
  // days and costs 1007 and 507.
  void FillRoutes() const {
    sqlite3* db = nullptr;
    sqlite3_open(DatabaseFile().c_str(), &db);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into xianlu (Id, Quyv, MingCheng, ShiFaDi, MuDiDi, JiaoTong, TianShu, ShiShu, DenJi, "
                       "LieXin, ChengRenJia, ErTongJia, RiCheng, ShuoMing) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    const char* regions[] = {"华东", "华南", "华北", "西南", "东北"};
    for (int i = 1; i <= Routes; ++i) {
      std::string n = std::to_string(i);
      std::string texts[] = {regions[i % 5], "线路" + n, "上海", "桂林" + std::to_string(i % 50), "飞机",
                             "三星", "标准", "观光", "第一天 出发 第二天 游览 " + n, "含门票"};
      sqlite3_bind_int(st, 1, i);
      // Parameter 1 is the Id; col then runs from 2 to 14 in the column order of the insert. The
      // three text loops take texts 0-4, 5-7 and 8-9, with the numbers bound between them, so a
      // column added to the statement must be added at the same place here.
      int col = 2;
      for (int t = 0; t < 5; ++t) sqlite3_bind_text(st, col++, texts[t].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, col++, 1 + i % 9);
      for (int t = 5; t < 8; ++t) sqlite3_bind_text(st, col++, texts[t].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, col++, 1000 + i % 5000);
      sqlite3_bind_int(st, col++, 500 + i % 2000);
      for (int t = 8; t < 10; ++t) sqlite3_bind_text(st, col++, texts[t].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      // A statement must be reset before it can be bound and run again; the old bindings stay, but
      // each round replaces all fourteen.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

// Built on the first call, which both benchmarks make before their timed loop, so the setup is not
// measured; destroyed when the process exits.
TProgram& Program() {
  static TProgram program;
  return program;
}

// Null when the window opened is no TListFrm. Running until idle belongs to the measured work, as
// it handles what opening the window has queued.
TListFrm* OpenRoutes() {
  auto* f = dynamic_cast<TListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
  Program().H->RunUntilIdle();
  return f;
}

// How many rows and columns the first screen shows, and the size of a cell.
void Measure(TListFrm* F) {
  TProgram& p = Program();
  TcxGridDBTableView* view = F->Grid()->View();
  p.VisibleRows = view->ViewInfo()->RecordsViewInfo()->Count();
  p.VisibleColumns = view->VisibleColumnCount();
  if (p.VisibleRows > 0) {
    TcxCustomGridRowViewInfo* row = view->ViewInfo()->RecordsViewInfo()->Items(0);
    // The second cell of the first row gives the size that DrawCells uses for every cell.
    p.Cell = TSize{row->Cells(1)->Bounds.Width(), row->Cells(1)->Bounds.Height()};
  }
}

void BM_OpenRouteList(benchmark::State& state) {
  TProgram& p = Program();
  for (auto _ : state) {
    TListFrm* f = OpenRoutes();
    // Only OpenRoutes is timed; checking, measuring and closing happen while the clock stands
    // still.
    state.PauseTiming();
    // A list that is missing or incomplete would give a time that looks good but means nothing, so
    // the run ends with an error instead.
    if (f == nullptr || f->Grid()->DataSet()->RecordCount() != Routes) {
      state.SkipWithError("the list did not show every route");
      break;
    }
    Measure(f);
    f->Close();
    p.H->RunUntilIdle();
    state.ResumeTiming();
  }
  state.counters["rows"] = Routes;
  state.counters["cells"] = p.VisibleRows * p.VisibleColumns;
}
BENCHMARK(BM_OpenRouteList)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The rows as text, the least a grid needs to show and sort them.
void WalkRows(const String& File, std::vector<std::vector<std::string>>& Rows) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "select * from xianlu", -1, &st, nullptr);
  // Clearing keeps the vector's capacity, so later passes don't pay again for growing it to
  // 100,000 entries.
  Rows.clear();
  int columns = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::vector<std::string> row(columns);
    for (int c = 0; c < columns; ++c)
      if (const unsigned char* t = sqlite3_column_text(st, c)) row[c] = reinterpret_cast<const char*>(t);
    // Each text was copied into row because SQLite's pointer holds only until the next step; a
    // NULL column leaves its string empty.
    Rows.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// The first screen's cells filled, framed and labelled on a screen-sized surface.
void DrawCells(const std::vector<std::vector<std::string>>& Rows, int VisibleRows, int VisibleColumns, TSize Cell) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 768);
  cairo_t* cr = cairo_create(s);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string("Liberation Sans,WenQuanYi Zen Hei");
  // An absolute size is in device units, so the text is 12 pixels high whatever the screen
  // resolution setting.
  pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  for (int r = 0; r < VisibleRows && r < int(Rows.size()); ++r)
    for (int c = 0; c < VisibleColumns && c < int(Rows[r].size()); ++c) {
      // With the default cell of 75 by 18, row 2 and column 3 start at x = 12 + 3 * 75 = 237 and y
      // = 300 + 2 * 18 = 336.
      double x = 12 + c * Cell.cx, y = 300 + r * Cell.cy;
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_rectangle(cr, x, y, Cell.cx, Cell.cy);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
      cairo_rectangle(cr, x + 0.5, y + 0.5, Cell.cx - 1, Cell.cy - 1);
      cairo_stroke(cr);
      // Clips only ever narrow, so without this save and the restore below, the second cell's text
      // would already fall outside the clip and vanish.
      cairo_save(cr);
      cairo_rectangle(cr, x + 2, y, Cell.cx - 4, Cell.cy);
      cairo_clip(cr);
      const std::string& text = Rows[r][c];
      pango_layout_set_text(layout, text.data(), int(text.size()));
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_move_to(cr, x + 2, y + 1);
      pango_cairo_show_layout(cr, layout);
      cairo_restore(cr);
    }
  cairo_surface_flush(s);
  pango_font_description_free(desc);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void BM_PlainWalkAndDraw(benchmark::State& state) {
  TProgram& p = Program();
  // Happens when this benchmark runs without the other one before it, as with a filter. The list
  // is opened once, untimed, to learn the screen's measures; with zero rows DrawCells would draw
  // nothing.
  if (p.VisibleRows == 0) {
    TListFrm* f = OpenRoutes();
    Measure(f);
    f->Close();
    p.H->RunUntilIdle();
  }
  // Kept outside the loop so that its storage is reused and the count can be reported after the
  // last pass.
  std::vector<std::vector<std::string>> rows;
  for (auto _ : state) {
    WalkRows(p.DatabaseFile(), rows);
    DrawCells(rows, p.VisibleRows, p.VisibleColumns, p.Cell);
  }
  state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_PlainWalkAndDraw)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
