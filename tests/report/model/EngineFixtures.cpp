/*
 * Builds the data and templates that the engine tests run on, and reads printed results back for
 * comparison. TTravelDb writes a table into a fresh temporary folder and binds queries over it
 * into a report; the page, band and memo helpers then put a template together, and BuildFourRows
 * and BuildCrossTab combine them into whole layouts. After the report has run, PrintedMemos
 * flattens its prepared pages into plain records, which TextsOf filters by memo name. A TTravelDb
 * owns its connection and queries, so it must outlive the running of each report bound to it.
 */
#include "tests/report/model/EngineFixtures.h"

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "platform/db/DbValue.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "report/model/frxXML.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxUtils.h"

// Page numbers in the result start at 1, while GetPage counts from 0. Order is page by page, then
// as AllObjects lists them.
std::vector<TPrinted> PrintedMemos(TfrxReport& Report) {
  std::vector<TPrinted> out;
  TfrxPreviewPages* pages = Report.PreviewPages();
  for (int i = 0; i < pages->Count(); ++i)
    for (TfrxComponent* c : pages->GetPage(i)->AllObjects())
      if (auto* m = dynamic_cast<TfrxCustomMemoView*>(c)) {
        // As drawing and exporting do: the page count replaces its placeholder.
        m->SetTotalPages(pages->Count());
        m->ReplaceTotalPages();
        // A string list's text ends with a line break; trimming lets tests compare with "A"
        // instead of "A\r\n". Trailing blanks go too.
        out.push_back({i + 1, m->Name(), TrimRight(m->Text()), m->AbsLeft(), m->AbsTop()});
      }
  return out;
}

std::vector<String> TextsOf(const std::vector<TPrinted>& Printed, const String& Name) {
  std::vector<String> out;
  for (const TPrinted& p : Printed)
    if (p.Name == Name) out.push_back(p.Text);
  return out;
}

TTravelDb::TTravelDb(int Rows, int GroupSize, int NullEvery) {
  static int counter = 0;
  // The process id separates test programs running in parallel, the counter separates databases
  // within one process.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("report-engine-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::create_directories(dir);
  FFile = (dir / "travel.db").string();
  FConn = std::make_unique<TADOConnection>();
  FConn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + FFile);
  FConn->SetLoginPrompt(false);
  FConn->Open();
  TADOCommand create;
  create.SetConnection(FConn.get());
  create.SetCommandText("create table tuan (Id integer, Zu integer, XianLu varchar(40), JinE integer)");
  create.Execute();
  TADOCommand insert;
  insert.SetConnection(FConn.get());
  insert.SetCommandText("insert into tuan values (:Id, :Zu, :XianLu, :JinE)");
  // One transaction spans all the inserts, sparing SQLite a commit per row.
  FConn->BeginTrans();
  for (int i = 1; i <= Rows; ++i) {
    insert.Parameters().ParamByName("Id").SetAsInteger(i);
    // With GroupSize 10, rows 1 to 10 get Zu 1 and row 11 gets 2. GroupSize must not be 0.
    insert.Parameters().ParamByName("Zu").SetAsInteger((i - 1) / GroupSize + 1);
    insert.Parameters().ParamByName("XianLu").SetDbValue(TDbValue::Text("线路" + IntToStr(i)));
    // NullEvery 3 leaves rows 3, 6, 9 without an amount; 0 turns this off, and testing it first
    // avoids a division by zero.
    if (NullEvery > 0 && i % NullEvery == 0) insert.Parameters().ParamByName("JinE").SetDbValue(TDbValue());
    else insert.Parameters().ParamByName("JinE").SetAsInteger(i * 10);
    insert.Execute();
  }
  FConn->CommitTrans();
}

TTravelDb::~TTravelDb() {
  // Queries point to the connection, so they go first; the connection goes before its file is
  // deleted. The error code keeps remove_all from throwing out of the destructor.
  FQueries.clear();
  FConn.reset();
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(FFile).parent_path(), ec);
}

TfrxDBDataset* TTravelDb::Bind(TfrxReport& Report, const String& UserName, const String& SQL) {
  auto query = std::make_unique<TADOQuery>();
  query->SetConnection(FConn.get());
  query->SQL()->SetText(SQL);
  auto* ds = new TfrxDBDataset(&Report);
  ds->SetUserName(UserName);
  ds->SetDataSet(query.get());
  Report.DataSets()->Add(ds);
  // The data set keeps only a raw pointer; moving the query here leaves its address unchanged.
  FQueries.push_back(std::move(query));
  return ds;
}

TfrxReportPage* AddPage(TfrxReport& Report) {
  auto* page = new TfrxReportPage(&Report);
  page->SetName("Page" + IntToStr(Report.PagesCount()));
  page->SetLeftMargin(10);
  page->SetRightMargin(10);
  page->SetTopMargin(10);
  page->SetBottomMargin(10);
  return page;
}

TfrxMemoView* AddMemo(TfrxComponent* Band, const String& Name, const String& Text, double Left, double Top,
                      double Width, double Height) {
  auto* memo = new TfrxMemoView(Band);
  memo->SetName(Name);
  memo->SetBounds(Left, Top, Width, Height);
  memo->Memo()->SetText(Text);
  return memo;
}

TfrxMemoView* BuildFourRows(TfrxReport& Report, const String& MemoName, const String& Text) {
  TfrxReportPage* page = AddPage(Report);
  auto* master = AddBand<TfrxMasterData>(page, "MasterData1", 0, 20);
  master->SetRowCount(4);
  auto* footer = AddBand<TfrxFooter>(page, "Footer1", 40, 20);
  // The cast gives both branches of the conditional one common type.
  return AddMemo(MemoName == "Row" ? static_cast<TfrxComponent*>(master) : footer, MemoName, Text, 0, 0, 400);
}

void BuildCrossTab(TfrxReport& Report) {
  TfrxReportPage* page = AddPage(Report);
  auto* vheader = AddBand<TfrxHeader>(page, "VHeader", 0, 0);
  vheader->SetVertical(true);
  // Replaces the full-width bounds from AddBand: a vertical band is placed by its left edge and
  // width.
  vheader->SetBounds(0, 0, 100, 200);
  vheader->SetReprintOnNewPage(true);
  auto* vdata = AddBand<TfrxMasterData>(page, "VData", 0, 0);
  vdata->SetVertical(true);
  vdata->SetBounds(100, 0, 100, 200);
  vdata->SetDataSetName("d1");
  auto* header = AddBand<TfrxHeader>(page, "Header1", 0, 22);
  header->SetReprintOnNewPage(true);
  auto* master = AddBand<TfrxMasterData>(page, "MasterData1", 40, 20);
  master->SetDataSetName("d0");
  struct TCell {
    TfrxBand* Band;
    const char* Name;
    const char* Text;
    double Left;
  };
  // Left decides the column: 0 lies under VHeader, 100 under VData, which repeats per d1 record.
  // Amount for d0 Id 2 and d1 Id 3 reads "2×3".
  const TCell cells[] = {{header, "Corner", "线路", 0},
                         {header, "ColCaption", "[d1.\"XianLu\"]", 100},
                         {master, "RowCaption", "[d0.\"XianLu\"]", 0},
                         {master, "Amount", "[d0.\"Id\"]×[d1.\"Id\"]", 100}};
  for (const TCell& c : cells) {
    TfrxMemoView* m = AddMemo(c.Band, c.Name, c.Text, c.Left, 0, 100, c.Band->Height());
    m->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    m->SetHAlign(haCenter);
  }
}
