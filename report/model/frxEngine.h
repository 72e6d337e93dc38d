// The report engine: turns a report's pages of bands and its data sets into prepared
// pages. One engine per report; the report prepares through Run.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"
#include "report/model/frxClass.h"

class TfrxReport;
class TfrxReportPage;
class TfrxBand;
class TfrxDataBand;
class TfrxGroupHeader;
class TfrxComponent;
class TfrxPreviewPages;
class TfrxAggregateList;
class TfrxXMLItem;
class TfrxPage;
class TfrxDataSet;

// The bands printed again at the top of every new page or column.
struct TfrxHeaderListItem {
  TfrxBand* Band;
  double Left;
  bool IsInKeepList;
};

class TfrxHeaderList {
public:
  void Add(TfrxBand* Band, bool Keeping, double Left) { FItems.push_back({Band, Left, Keeping}); }
  void Remove(TfrxBand* Band);
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TfrxHeaderListItem& Items(int Index) { return FItems[static_cast<size_t>(Index)]; }

private:
  std::vector<TfrxHeaderListItem> FItems;
};

class TfrxEngine : public TfrxCustomEngine {
  TRAVEL_CLASS(TfrxEngine, TfrxCustomEngine)
public:
  explicit TfrxEngine(TfrxReport* AReport);
  ~TfrxEngine() override;

  TfrxAggregateList* Aggregates() const { return FAggregates.get(); }

  // Builds the prepared pages; false when the layout had errors (listed in the report's
  // Errors) or a dialog was cancelled.
  bool Run() override;
  void CloseCurrentPage() override;
  void NewColumn() override;
  void NewPage() override;
  void ShowBand(TfrxBand* Band) override;
  void ShowBandByClass(TClass BandClass) override;
  double FooterSpace() override;
  double FreeSpace() override;
  Variant GetAggregateValue(const String& Name, const String& Expression, TfrxBand* Band, int Flags) override;

private:
  bool PrepareRun();
  // Shows the dialog pages that hold controls; false when one was cancelled.
  bool RunDialogs();
  void PrepareBands(TfrxReportPage* Page, bool Vertical);
  bool CheckDataSets();
  void RunReportPages();
  void RunPage(TfrxReportPage* Page);
  void DoRunPage(TfrxReportPage* Page);
  // The page's objects that are not bands, printed once where they stand.
  void ShowPageObjects(TfrxReportPage* Page);
  // The band's data set on its first record, the line numbers restarted; none without one.
  TfrxDataSet* StartWalk(TfrxDataBand* Band);
  // The band's memos forget the text they printed last: the next one shows even when equal.
  void ResetSuppressValues(TfrxBand* Band);
  // Every memo of the report: a new page or column shows its first texts in full.
  void ResetAllSuppressValues();
  // A band measured before it moved to a new page or column shows the texts it hid as
  // repeats: they are the first there.
  void ShowSuppressedAgain(TfrxBand* Band);
  void RunDataLoop(std::vector<TfrxBand*>& Bands);
  bool HasData(TfrxBand* Band, bool Force);
  bool PageHasData(TfrxReportPage* Page);
  // The reprint list of the band's orientation.
  TfrxHeaderList& HeaderListOf(TfrxBand* Band);
  void ShowGroupHeaders(TfrxDataBand* Band, int Index, bool FirstTime);
  void ShowGroupFooters(TfrxDataBand* Band, int Index);
  void CheckGroups(TfrxDataBand* Band);
  void EndColumn(TfrxDataBand* Band, double RecordTop);
  void SetCurLine(TfrxBand* Band);

  void StartPage();
  void StartNewPage();
  void ShowColumnFooter();
  void PrintBandAgain(TfrxBand* Band, double Left);
  void StartKeep(TfrxBand* Band, int Position = 0);
  void EndKeep(TfrxBand* Band);
  void AddBandOutline(TfrxBand* Band);
  void OutlineUp(TfrxBand* Band);

  void DoShow(TfrxBand* Band);
  void Stretch(TfrxBand* Band);
  void UnStretch(TfrxBand* Band);
  void SplitBand(TfrxBand* Band);
  void BuildStretchTree(TfrxBand* Band);
  void ShiftObjects(TfrxBand* Band);
  void AddToPreview(TfrxBand* Band);
  // Prints the band's subreports below it, each from the band's place; the report goes
  // on after the one that ended furthest.
  void RunSubreports(TfrxBand* Band);
  void ProcessMessages();

  // Vertical bands: the cells moved into them at preparation print once per record of the
  // vertical data, side by side across the row of the horizontal band they came from, and
  // continue on further pages when they pass the page's right edge.
  void MoveVerticalCells(TfrxReportPage* Page);
  void RestoreVerticalCells();
  void RunVerticalBands(TfrxBand* Host);
  void RunVerticalDataLoop(std::vector<TfrxBand*>& Bands);
  void ShowVerticalCells(TfrxBand* Band);
  void WriteVerticalPages(TfrxBand* Host, const std::vector<size_t>& Breaks);
  void FreeAddedObjects(TfrxBand* Band);
  // Subreports printed on their parent band: their pages print into a redirect band whose
  // views then join the parent band for this print.
  void RunSubreportsOnParent(TfrxBand* Band);
  void CopyIntoRedirect(TfrxBand* Band);

  std::unique_ptr<TfrxAggregateList> FAggregates;
  TfrxHeaderList FHeaderList;
  std::vector<TfrxBand*> FPageFooters;  // column footer, page footer (either may be null)
  TfrxReportPage* FPage = nullptr;
  TfrxBand* FAggregateBand = nullptr;
  TfrxBand* FKeepBand = nullptr;
  TfrxXMLItem* FKeepOutline = nullptr;
  int FKeepPosition = 0;
  int FRowStart = 0;  // object count where the current row of a multi-column band began
  bool FKeeping = false;
  bool FIsFirstPage = false;
  bool FIsLastPage = false;
  bool FIsFirstPassPage = false;
  bool FPageRunStart = false;
  bool FCallFromNewPage = false;  // a keep block is being moved
  bool FReprinting = false;
  double FColumnTop = 0;
  double FAreaLeft = 0;

  struct TVerticalCell {
    TfrxComponent* Cell;
    TfrxBand* Origin;         // the horizontal band it came from
    double Left;              // its left there
  };
  std::vector<TVerticalCell> FVerticalCells;
  // The horizontal bands that gave cells, with their children in design order.
  std::vector<std::pair<TfrxBand*, std::vector<TfrxComponent*>>> FCellOrigins;
  TfrxHeaderList FVHeaderList;
  TfrxBand* FVHost = nullptr;
  std::vector<size_t> FVPageBreaks;  // the host's child indexes where a new page begins
  bool FVWriting = false;            // a row of cells is being written page by page
  std::vector<int> FVFooterPages;    // pages a spreading row passed whose footers wait
  int FVFirstPage = -1;              // the page run's first page, when such a row closed it
  bool FVReprinting = false;         // the vertical headers repeat at the left of a page
  TfrxBand* FRedirectBand = nullptr;  // bands print into it instead of the prepared pages
};
