// Bands: the horizontal (or, with Vertical, top-to-bottom) strips of a report page that
// hold views and that the engine prints by kind: once per report, per page or column,
// per data row, or when a group condition changes.
//
// Bands do not draw themselves; the prepared-pages store draws their views. The run-time
// fields (sub-bands, links, counters, columns) belong to the engine, which sets and
// clears them on every run; they are never stored.
#pragma once

#include <memory>
#include <vector>

#include "report/model/frxClass.h"

class TfrxChild;
class TfrxHeader;
class TfrxFooter;
class TfrxGroupHeader;

class TfrxBand : public TfrxReportComponent {
  TRAVEL_CLASS(TfrxBand, TfrxReportComponent)
public:
  explicit TfrxBand(TComponent* AOwner);
  ~TfrxBand() override;

  void Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  String GetDescription() override;
  // Dot-matrix pages snap bands to whole character cells and text rows.
  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  void SetHeight(double Value) override;

  // Index of the band's kind in the fixed band table (0 for kinds not in it).
  int BandNumber() const;
  // The class name without "Tfrx" and then without "Band": "MasterData", "Data4".
  String BandKindName() const;

  bool AllowSplit() const { return FAllowSplit; }
  void SetAllowSplit(bool V) { FAllowSplit = V; }
  TfrxChild* Child() const { return FChild; }
  void SetChild(TfrxChild* Value);
  bool KeepChild() const { return FKeepChild; }
  void SetKeepChild(bool V) { FKeepChild = V; }
  const String& OnAfterCalcHeight() const { return FOnAfterCalcHeight; }
  void SetOnAfterCalcHeight(const String& V) { FOnAfterCalcHeight = V; }
  const String& OutlineText() const { return FOutlineText; }
  void SetOutlineText(const String& V) { FOutlineText = V; }
  bool Overflow() const { return FOverflow; }
  void SetOverflow(bool V) { FOverflow = V; }
  bool StartNewPage() const { return FStartNewPage; }
  void SetStartNewPage(bool V) { FStartNewPage = V; }
  bool Stretched() const { return FStretched; }
  void SetStretched(bool V) { FStretched = V; }
  bool PrintChildIfInvisible() const { return FPrintChildIfInvisible; }
  void SetPrintChildIfInvisible(bool V) { FPrintChildIfInvisible = V; }
  bool Vertical() const { return FVertical; }
  void SetVertical(bool V) { FVertical = V; }

  // Run-time state of the engine.
  std::vector<TfrxBand*> SubBands;  // details of a data band; a group header's header chain
  TfrxBand* FHeader = nullptr;
  TfrxBand* FFooter = nullptr;
  TfrxBand* FGroup = nullptr;
  int FLineN = 0;
  int FLineThrough = 0;
  int FOriginalObjectsCount = -1;
  bool FHasVCells = false;
  // The stretch tree: for each child, the objects directly below it; Roots hang on the band.
  struct TStretchNode {
    TfrxComponent* Obj;
    std::vector<int> Below;  // indexes into StretchNodes
    double Growth;           // how much the object grew at its last measurement
  };
  std::vector<TStretchNode> StretchNodes;
  std::vector<int> StretchRoots;
  bool StretchBuilt = false;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool FAllowSplit = false;
  TfrxChild* FChild = nullptr;
  bool FKeepChild = false;
  String FOnAfterCalcHeight;
  String FOutlineText;
  bool FOverflow = false;
  bool FStartNewPage = false;
  bool FStretched = false;
  bool FPrintChildIfInvisible = false;
  bool FVertical = false;
};

// A data band: walks a data set (or, without one, RowCount rows) and prints once per row.
class TfrxDataBand : public TfrxBand {
  TRAVEL_CLASS(TfrxDataBand, TfrxBand)
public:
  explicit TfrxDataBand(TComponent* AOwner);
  ~TfrxDataBand() override;
  String GetDescription() override;

  double ColumnGap() const { return FColumnGap; }
  void SetColumnGap(double V) { FColumnGap = V; }
  double ColumnWidth() const { return FColumnWidth; }
  void SetColumnWidth(double V) { FColumnWidth = V; }
  int Columns() const { return FColumns; }
  void SetColumns(int V) { FColumns = V; }
  int CurColumn() const { return FCurColumn; }
  // Past Columns it returns to 1; column 1 resets the column top; Left follows the column.
  void SetCurColumn(int Value);
  TfrxDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TfrxDataSet* Value);
  String DataSetName() const;
  void SetDataSetName(const String& Value);
  bool FooterAfterEach() const { return FFooterAfterEach; }
  void SetFooterAfterEach(bool V) { FFooterAfterEach = V; }
  bool KeepFooter() const { return FKeepFooter; }
  void SetKeepFooter(bool V) { FKeepFooter = V; }
  bool KeepHeader() const { return FKeepHeader; }
  void SetKeepHeader(bool V) { FKeepHeader = V; }
  bool KeepTogether() const { return FKeepTogether; }
  void SetKeepTogether(bool V) { FKeepTogether = V; }
  bool PrintIfDetailEmpty() const { return FPrintIfDetailEmpty; }
  void SetPrintIfDetailEmpty(bool V) { FPrintIfDetailEmpty = V; }
  int RowCount() const { return FRowCount; }
  // Also the number of records of the built-in row counter.
  void SetRowCount(int Value);
  const String& OnMasterDetail() const { return FOnMasterDetail; }
  void SetOnMasterDetail(const String& V) { FOnMasterDetail = V; }
  // The data set the engine walks when DataSet is empty.
  TfrxUserDataSet* VirtualDataSet() const { return FVirtualDataSet.get(); }

  double FMaxY = 0;  // column top: lowest position reached by the current row

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  double FColumnGap = 0;
  double FColumnWidth = 0;
  int FColumns = 0;
  int FCurColumn = 1;
  TfrxDataSet* FDataSet = nullptr;
  String FDataSetName;
  bool FFooterAfterEach = false;
  bool FKeepFooter = false;
  bool FKeepHeader = false;
  bool FKeepTogether = false;
  bool FPrintIfDetailEmpty = false;
  int FRowCount = 0;
  String FOnMasterDetail;
  std::unique_ptr<TfrxUserDataSet> FVirtualDataSet;
};

class TfrxHeader : public TfrxBand {
  TRAVEL_CLASS(TfrxHeader, TfrxBand)
public:
  explicit TfrxHeader(TComponent* AOwner) : TfrxBand(AOwner) {}
  bool ReprintOnNewPage() const { return FReprintOnNewPage; }
  void SetReprintOnNewPage(bool V) { FReprintOnNewPage = V; }

private:
  bool FReprintOnNewPage = false;
};

class TfrxFooter : public TfrxBand {
  TRAVEL_CLASS(TfrxFooter, TfrxBand)
public:
  explicit TfrxFooter(TComponent* AOwner) : TfrxBand(AOwner) {}
};

class TfrxMasterData : public TfrxDataBand {
  TRAVEL_CLASS(TfrxMasterData, TfrxDataBand)
public:
  explicit TfrxMasterData(TComponent* AOwner) : TfrxDataBand(AOwner) {}
};
class TfrxDetailData : public TfrxDataBand {
  TRAVEL_CLASS(TfrxDetailData, TfrxDataBand)
public:
  explicit TfrxDetailData(TComponent* AOwner) : TfrxDataBand(AOwner) {}
};
class TfrxSubdetailData : public TfrxDataBand {
  TRAVEL_CLASS(TfrxSubdetailData, TfrxDataBand)
public:
  explicit TfrxSubdetailData(TComponent* AOwner) : TfrxDataBand(AOwner) {}
};
class TfrxDataBand4 : public TfrxDataBand {
  TRAVEL_CLASS(TfrxDataBand4, TfrxDataBand)
public:
  explicit TfrxDataBand4(TComponent* AOwner) : TfrxDataBand(AOwner) {}
};
class TfrxDataBand5 : public TfrxDataBand {
  TRAVEL_CLASS(TfrxDataBand5, TfrxDataBand)
public:
  explicit TfrxDataBand5(TComponent* AOwner) : TfrxDataBand(AOwner) {}
};
class TfrxDataBand6 : public TfrxDataBand {
  TRAVEL_CLASS(TfrxDataBand6, TfrxDataBand)
public:
  explicit TfrxDataBand6(TComponent* AOwner) : TfrxDataBand(AOwner) {}
};

class TfrxPageHeader : public TfrxBand {
  TRAVEL_CLASS(TfrxPageHeader, TfrxBand)
public:
  explicit TfrxPageHeader(TComponent* AOwner) : TfrxBand(AOwner) {}
  bool PrintOnFirstPage() const { return FPrintOnFirstPage; }
  void SetPrintOnFirstPage(bool V) { FPrintOnFirstPage = V; }

private:
  bool FPrintOnFirstPage = true;
};

class TfrxPageFooter : public TfrxBand {
  TRAVEL_CLASS(TfrxPageFooter, TfrxBand)
public:
  explicit TfrxPageFooter(TComponent* AOwner) : TfrxBand(AOwner) {}
  bool PrintOnFirstPage() const { return FPrintOnFirstPage; }
  void SetPrintOnFirstPage(bool V) { FPrintOnFirstPage = V; }
  bool PrintOnLastPage() const { return FPrintOnLastPage; }
  void SetPrintOnLastPage(bool V) { FPrintOnLastPage = V; }

private:
  bool FPrintOnFirstPage = true;
  bool FPrintOnLastPage = true;
};

class TfrxColumnHeader : public TfrxBand {
  TRAVEL_CLASS(TfrxColumnHeader, TfrxBand)
public:
  explicit TfrxColumnHeader(TComponent* AOwner) : TfrxBand(AOwner) {}
};

class TfrxColumnFooter : public TfrxBand {
  TRAVEL_CLASS(TfrxColumnFooter, TfrxBand)
public:
  explicit TfrxColumnFooter(TComponent* AOwner) : TfrxBand(AOwner) {}
};

class TfrxGroupHeader : public TfrxBand {
  TRAVEL_CLASS(TfrxGroupHeader, TfrxBand)
public:
  explicit TfrxGroupHeader(TComponent* AOwner) : TfrxBand(AOwner) {}
  const String& Condition() const { return FCondition; }
  void SetCondition(const String& V) { FCondition = V; }
  bool KeepTogether() const { return FKeepTogether; }
  void SetKeepTogether(bool V) { FKeepTogether = V; }
  bool ReprintOnNewPage() const { return FReprintOnNewPage; }
  void SetReprintOnNewPage(bool V) { FReprintOnNewPage = V; }
  Variant FLastValue;  // the condition's value for the current group

private:
  String FCondition;
  bool FKeepTogether = false;
  bool FReprintOnNewPage = false;
};

class TfrxGroupFooter : public TfrxBand {
  TRAVEL_CLASS(TfrxGroupFooter, TfrxBand)
public:
  explicit TfrxGroupFooter(TComponent* AOwner) : TfrxBand(AOwner) {}
};

class TfrxReportTitle : public TfrxBand {
  TRAVEL_CLASS(TfrxReportTitle, TfrxBand)
public:
  explicit TfrxReportTitle(TComponent* AOwner) : TfrxBand(AOwner) {}
};

class TfrxReportSummary : public TfrxBand {
  TRAVEL_CLASS(TfrxReportSummary, TfrxBand)
public:
  explicit TfrxReportSummary(TComponent* AOwner) : TfrxBand(AOwner) {}
};

class TfrxChild : public TfrxBand {
  TRAVEL_CLASS(TfrxChild, TfrxBand)
public:
  explicit TfrxChild(TComponent* AOwner) : TfrxBand(AOwner) {}
};

class TfrxOverlay : public TfrxBand {
  TRAVEL_CLASS(TfrxOverlay, TfrxBand)
public:
  explicit TfrxOverlay(TComponent* AOwner) : TfrxBand(AOwner) {}
};

// A band nobody prints: the engine wraps a page's loose objects in one.
class TfrxNullBand : public TfrxBand {
  TRAVEL_CLASS(TfrxNullBand, TfrxBand)
public:
  explicit TfrxNullBand(TComponent* AOwner) : TfrxBand(AOwner) {}
};

// The band classes in band-number order.
const std::vector<TClass>& frxBandClasses();
