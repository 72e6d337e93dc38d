// A light read-only grid: a header row and one row per visible row of its own data
// controller. It serves as the drop-down list of the lookup combo box.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Properties.h"
#include "suite/data/cxCustomData.h"
#include "suite/foundation/cxControls.h"

class TcxCustomLookupGrid;

TRAVEL_DECLARE_TYPEINFO(TcxGridLines);


class TcxLookupGridColumn : public TObject {
  TRAVEL_CLASS(TcxLookupGridColumn, TObject)
public:
  explicit TcxLookupGridColumn(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}
  String Caption() const { return FCaptionAssigned ? FCaption : GetDefaultCaption(); }
  void SetCaption(const String& Value);
  int Width() const;
  void SetWidth(int Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  int Index() const;
  // Whether a header click may sort by the column; the order lives in the data controller.
  bool Sorting() const { return FSorting; }
  void SetSorting(bool Value) { FSorting = Value; }
  TcxDataSortOrder SortOrder() const;
  void SetSortOrder(TcxDataSortOrder Value);
  TcxCustomLookupGrid* Grid() const { return FGrid; }
  virtual String GetDefaultCaption() const { return String(); }
  virtual int GetDefaultWidth() const { return 64; }
  void CheckWidth(int& AWidth) const { AWidth = std::max(AWidth, FMinWidth); }

private:
  TcxCustomLookupGrid* FGrid;
  String FCaption;
  bool FCaptionAssigned = false;
  int FWidth = 0;
  bool FWidthAssigned = false;
  int FMinWidth = 20;
  bool FSorting = true;
};

class TcxLookupGridOptions : public TPersistent {
  TRAVEL_CLASS(TcxLookupGridOptions, TPersistent)
public:
  explicit TcxLookupGridOptions(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}
  void Assign(TPersistent* Source) override;
  TcxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxGridLines Value);
  bool ShowHeader() const { return FShowHeader; }
  void SetShowHeader(bool Value);
  bool ColumnSorting() const { return FColumnSorting; }
  void SetColumnSorting(bool Value) { FColumnSorting = Value; }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value) { FRowSelect = Value; }
  TNotifyEvent OnChanged;

private:
  void Changed();
  TcxCustomLookupGrid* FGrid;
  TcxGridLines FGridLines = glBoth;
  bool FShowHeader = true;
  bool FRowSelect = true;
  bool FColumnSorting = true;
};

class TcxCustomLookupGrid : public TcxControl {
  TRAVEL_CLASS(TcxCustomLookupGrid, TcxControl)
public:
  explicit TcxCustomLookupGrid(TComponent* AOwner = nullptr);
  ~TcxCustomLookupGrid() override;
  // Subclasses create their controller in their own constructor through this.
  void InitDataController(std::unique_ptr<TcxCustomDataController> AController);

  TcxCustomDataController* DataController() const { return FDataController.get(); }
  TcxLookupGridOptions* Options() const { return FOptions.get(); }
  int ColumnCount() const { return static_cast<int>(FColumns.size()); }
  TcxLookupGridColumn* Column(int Index) const { return FColumns.at(size_t(Index)).get(); }
  int ColumnIndexOf(const TcxLookupGridColumn* AColumn) const;
  TcxLookupGridColumn* AddColumn();
  void ClearColumns();

  void BeginUpdate();
  void EndUpdate();
  void Changed();
  void LayoutChanged();

  // Geometry.
  int HeaderHeight();
  int RowMinHeight();
  int RowPitch();
  int HeightForRows(int ARowCount);
  int FitHeight(int AHeight);
  int RowCount() const;
  int FirstVisibleRow() const { return FFirstVisibleRow; }
  void SetFirstVisibleRow(int ARow);
  int VisibleRowCount();
  // The row under a client point, or -1.
  int RowAtPoint(TPoint P);
  // The column whose header holds a client point, or -1.
  int HeaderAtPoint(TPoint P);
  bool IsRowAtPoint(TPoint P) { return RowAtPoint(P) != -1; }
  TRect RowBounds(int ARowIndex);
  int ColumnLeft(int AColumnIndex);
  void MakeFocusedRowVisible();
  void SetFocusedSelected(bool ASelected);
  // A canvas for measuring text in the grid's font, painting or not.
  TcxCanvas* MeasureCanvas();

  bool PopupControl = false;
  bool PopupMouseMoveLocked = false;
  TNotifyEvent OnClick;
  std::function<void(TObject* Sender, bool AAccept)> OnCloseUp;
  TNotifyEvent OnFocusedRowChanged;

protected:
  virtual std::unique_ptr<TcxLookupGridColumn> CreateColumn() { return std::make_unique<TcxLookupGridColumn>(this); }
  virtual void ColumnAdded(int AIndex) { (void)AIndex; }
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoCloseUp(bool AAccept) {
    if (OnCloseUp) OnCloseUp(this, AAccept);
  }
  void FocusRow(int ARowIndex);
  virtual void HeaderClick(int AColumnIndex, TShiftState AShift);

private:
  std::unique_ptr<TcxLookupGridOptions> FOptions;
  std::vector<std::unique_ptr<TcxLookupGridColumn>> FColumns;
  std::unique_ptr<TcxCustomDataController> FDataController;
  std::unique_ptr<TcxCanvas> FMeasureCanvas;
  int FFirstVisibleRow = 0;
  int FLockCount = 0;
  bool FChangePending = false;
  bool FRowPressed = false;
};
