// Aggregates: the SUM, AVG, MIN, MAX and COUNT calls found in the memos of footers and
// summaries before a run, accumulated while their data bands print, answered when their
// memo prints and reset after their band printed.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Variant.h"

class TfrxReport;
class TfrxReportPage;
class TfrxBand;
class TfrxDataBand;
class TfrxComponent;

enum TfrxAggregateFunction { agSum, agAvg, agMin, agMax, agCount };

class TfrxAggregateItem {
public:
  TfrxAggregateFunction FAggregateFunction = agSum;
  TfrxDataBand* FDataBand = nullptr;
  bool FCountInvisibleBands = false;  // flags bit 0
  bool FDontReset = false;            // flags bit 1: running total
  String FExpression;
  bool FIsPageFooter = false;
  // Per vertical column: value and record count. Grown as columns appear, so any number
  // of vertical columns is counted.
  std::vector<Variant> FVColumnValue;
  std::vector<int> FVColumnCount;
  int FItemCount = 0;
  Variant FItemValue = Variant::NullValue();
  bool FKeeping = false;
  String FMemoName;
  String FOriginalName;
  TfrxBand* FParentBand = nullptr;
  TfrxReport* FReport = nullptr;
  int FTempItemCount = 0;
  Variant FTempItemValue = Variant::NullValue();
  int FVColumn = 0;

  void Calc();
  void Reset(bool Force = false);
  void StartKeep();
  void EndKeep();
  Variant Value() const;
};

class TfrxAggregateList {
public:
  explicit TfrxAggregateList(TfrxReport* AReport);
  ~TfrxAggregateList();
  TfrxAggregateList(const TfrxAggregateList&) = delete;
  TfrxAggregateList& operator=(const TfrxAggregateList&) = delete;

  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  TfrxAggregateItem* Items(int Index) const { return FItems[static_cast<size_t>(Index)].get(); }
  // Finds the aggregate calls of the page's footers, group footers, page and column
  // footers and summary (the engine has linked the bands first).
  void AddItems(TfrxReportPage* Page);
  // Counts the band's current record into every item of that data band.
  void AddValue(TfrxBand* Band, int VColumn = 0);
  // The value of the first matching item; Null when none matches.
  Variant GetValue(TfrxBand* ParentBand, int VColumn, const String& Name, const String& Expression,
                   TfrxBand* Band, int Flags);
  void ResetBand(TfrxBand* Band);
  void ResetAll();
  void StartKeep();
  void EndKeep();

private:
  void ParseName(const String& ComplexName, TfrxBand* DefaultBand, TfrxComponent* Memo);
  // The value of a call's flags argument: an integer text, else the expression's value.
  int FlagsOf(const String& Text) const;
  void FindAggregates(const String& Text, TfrxBand* DefaultBand, TfrxComponent* Memo, int Depth);
  void ScanExpression(const String& Text, TfrxBand* DefaultBand, TfrxComponent* Memo, int Depth);
  void ScanMemo(TfrxComponent* Obj, TfrxBand* DefaultBand);
  void ScanBand(TfrxBand* Band, TfrxBand* DefaultBand);
  // The objects of the page's horizontal bands that print in the vertical band (the cells
  // the engine moves into it), except those of footers and summaries, which their own
  // horizontal bands print and total.
  void ScanCells(TfrxBand* Vertical, TfrxBand* DefaultBand);
  void ScanDataBand(TfrxDataBand* Band);

  TfrxReport* FReport;
  TfrxReportPage* FPage = nullptr;
  // While set, the band where the memos being scanned print (cells of a vertical band).
  TfrxBand* FPrintBand = nullptr;
  std::vector<std::unique_ptr<TfrxAggregateItem>> FItems;
};
