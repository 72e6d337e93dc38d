// What the engine's tests print: tour data in an SQLite file, and reports built from
// pages, bands and memos.
#pragma once

#include <memory>
#include <vector>

#include "platform/db/ADODB.h"
#include "platform/rtl/StringList.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxDBSet.h"
#include "report/model/frxPages.h"
#include "report/model/frxViews.h"

// A printed text object as the prepared pages give it back.
struct TPrinted {
  int Page;
  String Name;
  String Text;
  double Left, Top;  // on the page, in report pixels
  bool operator==(const TPrinted&) const = default;
};

std::vector<TPrinted> PrintedMemos(TfrxReport& Report);
// The texts of the memos of that name, in page order.
std::vector<String> TextsOf(const std::vector<TPrinted>& Printed, const String& Name);

// An SQLite file in a temporary folder with table "tuan" (Id, Zu, XianLu, JinE): tour
// groups in route groups Zu, with an amount that is Null for some rows.
class TTravelDb {
public:
  explicit TTravelDb(int Rows, int GroupSize, int NullEvery = 0);
  ~TTravelDb();
  const String& FileName() const { return FFile; }
  TADOConnection* Connection() const { return FConn.get(); }
  // A query over the file, bound into the report as a data set of that user name.
  TfrxDBDataset* Bind(TfrxReport& Report, const String& UserName, const String& SQL);

private:
  String FFile;
  std::unique_ptr<TADOConnection> FConn;
  std::vector<std::unique_ptr<TADOQuery>> FQueries;
};

// Report building helpers: a page with 10 mm margins, bands stacked at increasing tops.
TfrxReportPage* AddPage(TfrxReport& Report);
template <class B>
B* AddBand(TfrxReportPage* Page, const String& Name, double Top, double Height) {
  auto* band = new B(Page);
  band->SetName(Name);
  band->SetBounds(0, Top, 718, Height);
  return band;
}
TfrxMemoView* AddMemo(TfrxComponent* Band, const String& Name, const String& Text, double Left = 0, double Top = 0,
                   double Width = 200, double Height = 18);

// Four rows of MasterData1 (no data set) and Footer1 after them; the text goes into memo
// "Row" of the data band or memo "Total" of the footer, as MemoName says.
TfrxMemoView* BuildFourRows(TfrxReport& Report, const String& MemoName, const String& Text);

// A cross-tab: a row per tour group of d0 (MasterData1), a column per tour group of d1
// (the vertical VData, 100 wide), row captions in the vertical VHeader (100 wide) that
// repeats at the left of every page, column captions in Header1 that repeats on every
// page. The cell at row r and column c reads "r×c".
void BuildCrossTab(TfrxReport& Report);
