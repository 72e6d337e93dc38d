// A screen of the grid, 40 rows by 15 columns of text, date, currency and check-box cells
// drawn through their editors, beside the least that screen can cost: the same texts and
// boxes in the same rectangles drawn straight with cairo and pango. And a 100,000-row grid
// scrolled by a page (layout and paint of the new page) beside the paint of one screen.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/ADODB.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/editors-extra/cxDateEdit.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridDBTableView.h"

namespace {

constexpr int Records = 100000, ScreenRows = 40, Columns = 15;

// Column kinds, in order: six texts, three dates, three currencies, three check boxes.
enum TKind { kText, kDate, kCurrency, kCheck };
// The table's column types, the inserted values, the grid's editors and the raw drawing all ask
// this function, which keeps them in agreement. Columns 0 to 5 are texts, 6 to 8 dates, 9 to 11
// currencies and 12 to 14 check boxes.
TKind KindOf(int AColumn) { return AColumn < 6 ? kText : AColumn < 9 ? kDate : AColumn < 12 ? kCurrency : kCheck; }

// What BM_RawScreen needs to draw one cell without the grid: CollectScreen copies it from the
// painted cells.
struct TScreenCell {
  TRect Bounds;  // content bounds, in the site
  TKind Kind;
  std::string Text;
  bool Right = false;
  bool Checked = false;
};

// A form with the grid on the headless screen, bound to a SQLite file of 100,000 tours;
// made once for the whole run.
struct TGridProgram {
  std::filesystem::path Folder;
  std::unique_ptr<THarness> H;
  std::unique_ptr<TForm> Form;
  std::unique_ptr<TADOConnection> Conn;
  std::unique_ptr<TADOQuery> Query;
  TDataSource Source;
  // The grid is created with the form as its owner, while the view is deleted by the destructor
  // below.
  TcxGrid* Grid = nullptr;
  TcxGridDBTableView* View = nullptr;
  std::vector<TScreenCell> Cells;

  TGridProgram() {
    // The editor kinds the columns name by class name are linked in.
    (void)TcxDateEditProperties::StaticClass();
    (void)TcxCurrencyEditProperties::StaticClass();
    // The process id keeps two runs at the same time out of each other's files.
    Folder = std::filesystem::temp_directory_path() / ("travel-bench-grid-" + std::to_string(::getpid()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    // The headless screen has to exist before the form that is shown on it, and it outlives the
    // form in the destructor.
    H = std::make_unique<THarness>(TSize{1280, 1024});
    // The table is written and its file closed before the connection below opens it.
    Fill();
    Conn = std::make_unique<TADOConnection>();
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + DatabaseFile());
    Conn->Open();
    Query = std::make_unique<TADOQuery>();
    Query->SetConnection(Conn.get());
    Query->SQL()->SetText("select * from tours order by Id");
    Source.SetDataSet(Query.get());
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetPosition(poDesigned);
    Form->SetBoundsRect(Rect(0, 0, 1280, 1000));
    Grid = new TcxGrid(Form.get());
    // Delphi calls this by itself after a constructor; in C++ it has to be called by hand.
    Grid->AfterConstruction();
    Grid->SetParent(Form.get());
    Grid->LookAndFeel()->SetKind(lfStandard);
    View = TcxCustomGridView::Create<TcxGridDBTableView>();
    Grid->RootLevel()->Add()->SetGridView(View);
    View->DataController()->SetDataSource(&Source);
    View->OptionsView()->SetGroupByBox(false);
    View->OptionsView()->SetIndicator(true);
    View->OptionsData()->Editing = false;
    for (int C = 0; C < Columns; ++C) {
      TcxGridDBColumn* Column = View->CreateColumn();
      // The fields are named F0 to F14, just as Fill names them in the table.
      Column->DataBinding()->SetFieldName("F" + std::to_string(C));
      // Twelve columns of 78 and three of 50 take 1,086 pixels, which leaves all fifteen in view
      // within the grid's final width of 1270.
      Column->SetWidth(KindOf(C) == kCheck ? 50 : 78);
      if (KindOf(C) == kDate) Column->SetPropertiesClassName("TcxDateEditProperties");
      if (KindOf(C) == kCurrency) Column->SetPropertiesClassName("TcxCurrencyEditProperties");
    }
    // The query opens once all columns are bound. Showing the form and running until idle gives
    // the grid a first layout, and the row and header heights read below come from it.
    Query->Open();
    Form->Show();
    H->RunUntilIdle();
    // Exactly 40 rows on the screen.
    const int RowHeight = View->ViewInfo()->RecordsViewInfo()->DataRowHeight();
    const int HeaderHeight = View->ViewInfo()->HeaderViewInfo()->Bounds.Height();
    // Room for the measured header, 40 measured rows and a fixed 24 pixels. The second wait lets
    // the new size take effect before the cells are collected.
    Grid->SetBounds(0, 0, 1270, HeaderHeight + ScreenRows * RowHeight + 4 + 20);
    H->RunUntilIdle();
    CollectScreen();
  }
  ~TGridProgram() {
    // The order matters: the view goes while the grid and its data source still exist, then the
    // query and the connection are closed, then the form goes and after it the screen. The folder
    // comes last, when nothing holds the file open any more.
    delete View;
    Query->Close();
    Conn->Close();
    Form.reset();
    H.reset();
    std::filesystem::remove_all(Folder);
  }
  // Fill and the connection both take the name from here. Despite the extension the file is a
  // SQLite database.
  String DatabaseFile() const { return (Folder / "tours.mdb").string(); }

  // Writes the 100,000 tours straight through the SQLite library, without the data layer that the
  // grid reads them with.
  void Fill() const {
    sqlite3* Db = nullptr;
    sqlite3_open(DatabaseFile().c_str(), &Db);
    std::string Create = "create table tours (Id integer primary key";
    for (int C = 0; C < Columns; ++C) {
      // Indexed by TKind, so the types have to stay in the order of that enum; F6, the first date
      // column, becomes "F6 datetime".
      static const char* Types[] = {"varchar(40)", "datetime", "money", "bit"};
      Create += ", F" + std::to_string(C) + " " + Types[KindOf(C)];
    }
    sqlite3_exec(Db, (Create + ")").c_str(), nullptr, nullptr, nullptr);
    // One transaction for all rows, which spares SQLite a commit for each insert.
    sqlite3_exec(Db, "begin", nullptr, nullptr, nullptr);
    std::string Insert = "insert into tours values (?";
    // The first parameter is the Id, followed by one for each column; this is why column C is
    // bound at C + 2 below.
    for (int C = 0; C < Columns; ++C) Insert += ",?";
    sqlite3_stmt* St = nullptr;
    sqlite3_prepare_v2(Db, (Insert + ")").c_str(), -1, &St, nullptr);
    static const char* Words[] = {"北京故宫", "西安兵马俑", "桂林漓江", "拉萨布达拉宫", "上海外滩", "Hangzhou"};
    for (int I = 1; I <= Records; ++I) {
      sqlite3_bind_int(St, 1, I);
      for (int C = 0; C < Columns; ++C) {
        switch (KindOf(C)) {
          case kText: {
            // The word moves on with row and column and the number with the row: row 1 has 西安兵马俑1
            // in column 0 and 桂林漓江1 in column 1.
            std::string T = std::string(Words[(I + C) % 6]) + std::to_string(I % 977);
            // SQLITE_TRANSIENT makes SQLite take its own copy; T is gone at the end of this block,
            // before the statement is stepped.
            sqlite3_bind_text(St, C + 2, T.c_str(), -1, SQLITE_TRANSIENT);
            break;
          }
          case kDate: {
            // The zero is added for months 1 to 9, and the days run from 10 to 19. Row 1 in column
            // 6 gives 7, so the month is 08 and the day 17: 2026-08-17.
            std::string D = "2026-" + std::string((I + C) % 12 < 9 ? "0" : "") + std::to_string(1 + (I + C) % 12) + "-1" +
                            std::to_string((I + C) % 10);
            sqlite3_bind_text(St, C + 2, D.c_str(), -1, SQLITE_TRANSIENT);
            break;
          }
          // Amounts in quarters from 0 to 24,999.75; row 1 in column 9 gives (37 + 9000) / 4 =
          // 2259.25.
          case kCurrency: sqlite3_bind_double(St, C + 2, (I * 37 + C * 1000) % 100000 / 4.0); break;
          case kCheck: sqlite3_bind_int(St, C + 2, (I + C) % 2); break;
        }
      }
      sqlite3_step(St);
      // A statement has to be reset before it can take the values of the next row and run again.
      sqlite3_reset(St);
    }
    sqlite3_finalize(St);
    sqlite3_exec(Db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(Db);
  }

  // What the first screen shows, read back from the cells' editors after a paint.
  void CollectScreen() {
    Paint();
    TcxGridRowsViewInfo* Rows = View->ViewInfo()->RecordsViewInfo();
    Cells.clear();
    // Stops at 40 rows even if the view holds more, such as one cut off at the lower edge.
    for (int R = 0; R < Rows->Count() && R < ScreenRows; ++R)
      for (int C = 0; C < Rows->Items(R)->CellCount(); ++C) {
        TcxGridDataCellViewInfo* Cell = Rows->Items(R)->Cells(C);
        TScreenCell S;
        S.Bounds = Cell->GetContentBounds();
        // The kind follows the item's own index, not the position of the cell in the row.
        S.Kind = KindOf(Cell->Item()->Index());
        // Cells whose editor draws text give their text and alignment. Check boxes are kept out by
        // their kind, so their text stays empty whatever their editor is derived from.
        if (auto* Text = dynamic_cast<TcxCustomTextEditViewInfo*>(Cell->EditViewInfo());
            Text && S.Kind != kCheck) {
          S.Text = Text->Text;
          S.Right = (Text->TextLayoutFlags & cxtfRight) != 0;
        }
        if (auto* Box = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Cell->EditViewInfo()))
          S.Checked = Box->State == cbsChecked;
        Cells.push_back(S);
      }
  }
  int ScreenCells() const { return int(Cells.size()); }
  // Invalidate marks the whole site as out of date and Update paints it at once; without the first
  // there would be nothing to repaint.
  void Paint() {
    View->GetSite()->Invalidate();
    View->GetSite()->Update();
  }
};

// Made by the first benchmark that asks, before its loop starts, and then shared by all three.
TGridProgram& Program() {
  static TGridProgram P;
  return P;
}

void BM_GridScreenThroughEditors(benchmark::State& state) {
  TGridProgram& P = Program();
  // The two screen benchmarks compare only if all 40 * 15 = 600 cells were collected; with fewer,
  // the time would look better than it is.
  if (P.ScreenCells() != ScreenRows * Columns) {
    state.SkipWithError("the screen does not show 40 rows of 15 cells");
    return;
  }
  for (auto _ : state) P.Paint();
  state.counters["cells"] = P.ScreenCells();
}
BENCHMARK(BM_GridScreenThroughEditors)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same cells: background, grid lines, the text (right-aligned where the editor aligns
// it right) and for check boxes a box with its mark.
void BM_RawScreen(benchmark::State& state) {
  TGridProgram& P = Program();
  cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 1024);
  cairo_t* Cr = cairo_create(S);
  cairo_set_antialias(Cr, CAIRO_ANTIALIAS_NONE);
  PangoLayout* Layout = pango_cairo_create_layout(Cr);
  PangoFontDescription* Desc = pango_font_description_from_string("Liberation Sans,WenQuanYi Zen Hei");
  // An absolute size is in device units, so this is 11 pixels whatever the resolution.
  pango_font_description_set_absolute_size(Desc, 11 * PANGO_SCALE);
  pango_layout_set_font_description(Layout, Desc);
  // Keeps the text in one paragraph even if it contains line breaks.
  pango_layout_set_single_paragraph_mode(Layout, TRUE);
  for (auto _ : state) {
    for (const TScreenCell& C : P.Cells) {
      const TRect& R = C.Bounds;
      cairo_set_source_rgb(Cr, 1, 1, 1);
      cairo_rectangle(Cr, R.Left, R.Top, R.Width(), R.Height());
      cairo_fill(Cr);
      cairo_set_source_rgb(Cr, 0.75, 0.75, 0.75);
      // The line at the right is one pixel longer than the cell, which fills the corner where it
      // meets the line below.
      cairo_rectangle(Cr, R.Right, R.Top, 1, R.Height() + 1);
      cairo_rectangle(Cr, R.Left, R.Bottom, R.Width(), 1);
      cairo_fill(Cr);
      cairo_set_source_rgb(Cr, 0, 0, 0);
      if (C.Kind == kCheck) {
        // The box is 12 wide along the middle of its 1-pixel line, so 13 on the outside. The half
        // pixel puts the line on whole pixels: in a cell 49 wide the box starts at Left + 18.5 and
        // covers pixels 18 to 30.
        const double X = R.Left + (R.Width() - 13) / 2 + 0.5, Y = R.Top + (R.Height() - 13) / 2 + 0.5;
        cairo_set_line_width(Cr, 1);
        cairo_rectangle(Cr, X, Y, 12, 12);
        cairo_stroke(Cr);
        if (C.Checked) {
          cairo_move_to(Cr, X + 3, Y + 6);
          cairo_line_to(Cr, X + 5, Y + 8);
          cairo_line_to(Cr, X + 9, Y + 4);
          cairo_stroke(Cr);
        }
        continue;
      }
      // A clip can only be made smaller, so the state is saved before it and restored after the
      // text; otherwise the next cell would be drawn inside this one's clip.
      cairo_save(Cr);
      cairo_rectangle(Cr, R.Left + 2, R.Top, R.Width() - 4, R.Height());
      cairo_clip(Cr);
      pango_layout_set_text(Layout, C.Text.data(), int(C.Text.size()));
      int W, Hgt;
      pango_layout_get_pixel_size(Layout, &W, &Hgt);
      // Right-aligned text starts its own width and 3 pixels before the right edge: with the edge
      // at 178 and a text 40 wide, at 135.
      cairo_move_to(Cr, C.Right ? R.Right - 3 - W : R.Left + 2, R.Top + 1);
      pango_cairo_show_layout(Cr, Layout);
      cairo_restore(Cr);
    }
    // Ends any drawing cairo may still hold back, so that it falls into the turn that caused it.
    cairo_surface_flush(S);
  }
  state.counters["cells"] = P.ScreenCells();
  pango_font_description_free(Desc);
  g_object_unref(Layout);
  cairo_destroy(Cr);
  cairo_surface_destroy(S);
}
BENCHMARK(BM_RawScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One page down the 100,000 rows: the new top row, the layout of the new page and its paint.
void BM_ScrollPage(benchmark::State& state) {
  TGridProgram& P = Program();
  TcxGridTableController* C = P.View->Controller();
  for (auto _ : state) {
    // Goes back to the top before the pages run out, with the timing paused so that the jump is
    // not measured. With 40 rows to a screen this happens once the top row reaches 100,000 - 80 =
    // 99,920.
    if (C->TopRecordIndex() + 2 * ScreenRows >= Records) {
      state.PauseTiming();
      C->SetTopRecordIndex(0);
      P.H->RunUntilIdle();
      state.ResumeTiming();
    }
    C->ScrollPage(true);
    // Handles what the scroll has left waiting, and Update then paints what is still out of date,
    // so each turn ends with the new page on the screen.
    P.H->RunUntilIdle();
    P.View->GetSite()->Update();
  }
  state.counters["records"] = P.View->DataController()->GetRecordCount();
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
