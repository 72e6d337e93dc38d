// A light read-only grid: a header row and one row per visible row of its own data
// controller, each cell drawn by the editor of its column. It serves as the drop-down list of
// the lookup combo box.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Properties.h"
#include "suite/data/cxCustomData.h"
#include "suite/data/cxData.h"
#include "suite/editors/cxEdit.h"
#include "suite/foundation/cxControls.h"
#include "suite/foundation/cxLookAndFeelPainters.h"

class TcxCustomLookupGrid;
class TcxLookupGridColumns;
class TTimer;

TRAVEL_DECLARE_TYPEINFO(TcxGridLines);

// The plain lookup grid's data controller: the program fills its records, and item i is
// column i of the grid that owns it.
class TcxLookupGridDataController : public TcxDataController {
  TRAVEL_CLASS(TcxLookupGridDataController, TcxDataController)
public:
  using TcxDataController::TcxDataController;
  TObject* GetItem(int AIndex) override;
};

// Column i of the lookup grid that owns a data controller, or null when the owner is no
// lookup grid or has no such column: how the lookup grids' controllers find their items.
TObject* LookupGridColumnItem(TComponent* AOwner, int AIndex);

// The defaults a column's editor takes from the column: its text comes from the data
// controller, formatted when the column's item stores text.
class TcxLookupGridDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  TRAVEL_CLASS(TcxLookupGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
  using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;
};

class TcxLookupGridColumn : public TCollectionItem, public IcxEditRepositoryItemListener {
  TRAVEL_CLASS(TcxLookupGridColumn, TCollectionItem)
public:
  explicit TcxLookupGridColumn(TCollection* Collection);
  ~TcxLookupGridColumn() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;

  String Caption() const { return FCaptionAssigned ? FCaption : GetDefaultCaption(); }
  void SetCaption(const String& Value);
  bool IsCaptionAssigned() const { return FCaptionAssigned; }
  // Keeps its width when the widths are fitted to the grid.
  bool Fixed() const { return FFixed; }
  void SetFixed(bool Value);
  TAlignment HeaderAlignment() const { return FHeaderAlignment; }
  void SetHeaderAlignment(TAlignment Value);
  int Width() const;
  void SetWidth(int Value);
  bool IsWidthAssigned() const { return FWidthAssigned; }
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  // Whether a header click may sort by the column; the order lives in the data controller.
  bool Sorting() const { return FSorting; }
  void SetSorting(bool Value) { FSorting = Value; }
  TcxDataSortOrder SortOrder() const;
  void SetSortOrder(TcxDataSortOrder Value);
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  TcxCustomLookupGrid* Grid() const;
  TcxCustomEditDefaultValuesProvider* DefaultValuesProvider() const { return FDefaultValuesProvider.get(); }

  // The type of the column's values, kept by the data controller (null outside a grid); a
  // database column's follows its field.
  virtual TcxValueTypeClass ValueTypeClass() const;
  virtual void SetValueTypeClass(TcxValueTypeClass Value);
  virtual String GetDefaultCaption() const { return String(); }
  virtual int GetDefaultWidth() const { return 64; }
  virtual TcxEditRepositoryItem* GetDefaultRepositoryItem();
  void CheckWidth(int& AWidth) const { AWidth = std::max(AWidth, FMinWidth); }
  // The repository item, else the default one for the column's values, else the column's
  // own text item.
  TcxEditRepositoryItem* GetActualRepositoryItem();
  TcxCustomEditProperties* GetProperties();
  void RestoreDefaults();
  String DisplayName() override { return Caption().empty() ? TCollectionItem::DisplayName() : Caption(); }

  void ItemRemoved(TcxEditRepositoryItem* AItem) override;
  void PropertiesChanged(TcxEditRepositoryItem* AItem) override;

protected:
  virtual TClass GetDefaultValuesProviderClass() const { return TcxLookupGridDefaultValuesProvider::StaticClass(); }
  void ColumnChanged() { Changed(false); }

private:
  String FCaption;
  bool FCaptionAssigned = false;
  bool FFixed = false;
  TAlignment FHeaderAlignment = taLeftJustify;
  int FWidth = 0;
  bool FWidthAssigned = false;
  int FMinWidth = 20;
  bool FSorting = true;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  std::unique_ptr<TcxEditRepositoryItem> FOwnTextItem;
  std::unique_ptr<TcxCustomEditDefaultValuesProvider> FDefaultValuesProvider;
};

class TcxLookupGridColumns : public TCollection {
  TRAVEL_CLASS(TcxLookupGridColumns, TCollection)
public:
  TcxLookupGridColumns(TcxCustomLookupGrid* AGrid, TClass AItemClass) : TCollection(AItemClass), FGrid(AGrid) {}
  TPersistent* GetOwner() override;
  TcxCustomLookupGrid* Grid() const { return FGrid; }
  TcxLookupGridColumn* Column(int Index) const { return static_cast<TcxLookupGridColumn*>(Items(Index)); }
  virtual void RestoreDefaults();

protected:
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;
  void Update(TCollectionItem* Item) override;

private:
  TcxCustomLookupGrid* FGrid;
};

class TcxLookupGridOptions : public TPersistent {
  TRAVEL_CLASS(TcxLookupGridOptions, TPersistent)
public:
  explicit TcxLookupGridOptions(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}
  void Assign(TPersistent* Source) override;
  // Data controller options: sorting by the locale's collation, and ignoring case.
  bool AnsiSort() const;
  void SetAnsiSort(bool Value);
  bool CaseInsensitive() const;
  void SetCaseInsensitive(bool Value);
  TcxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxGridLines Value);
  bool ShowHeader() const { return FShowHeader; }
  void SetShowHeader(bool Value);
  bool ColumnSorting() const { return FColumnSorting; }
  void SetColumnSorting(bool Value) { FColumnSorting = Value; }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  TNotifyEvent OnChanged;

private:
  void Changed();
  void SetControllerOption(TcxDataControllerOption AOption, bool Value);
  bool ControllerOption(TcxDataControllerOption AOption) const;
  TcxCustomLookupGrid* FGrid;
  TcxGridLines FGridLines = glBoth;
  bool FShowHeader = true;
  bool FRowSelect = true;
  bool FColumnSorting = true;
};

// Geometry of the grid: the header row, its column headers, the rows laid out from the top
// row down with one cell per column, and what no row or header covers.
struct TcxLookupGridColumnViewInfo {
  TRect Bounds, ContentBounds;
  TAlignment HeaderAlignment = taLeftJustify;
  TcxHeaderNeighbors Neighbors;
  TcxBorders Borders;
  TcxDataSortOrder SortOrder = soNone;
  String Text;
  std::unique_ptr<TcxContainerStyle> Style;
  // The column's in-place view data while a row height or a cell is being calculated.
  std::unique_ptr<TcxCustomEditViewData> ViewData;
  // The provider the properties had before they were bound for the view data.
  IcxEditDefaultValuesProvider* FormerProvider = nullptr;
};

struct TcxLookupGridCellViewInfo {
  TRect Bounds, ContentBounds;
  TcxBorders Borders;
  int ColumnIndex = -1;
  bool Focused = false;
  std::unique_ptr<TcxCustomEditViewInfo> EditViewInfo;
};

struct TcxLookupGridRowViewInfo {
  TRect Bounds, ContentBounds;
  TcxBorders Borders;
  bool Focused = false;
  int RowIndex = -1;
  int RecordIndex = -1;
  std::vector<std::unique_ptr<TcxLookupGridCellViewInfo>> Cells;
};

class TcxLookupGridViewInfo {
public:
  explicit TcxLookupGridViewInfo(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}
  virtual ~TcxLookupGridViewInfo() = default;

  virtual int GetHeaderHeight();
  virtual void CalculateHeaders();
  virtual void CalculateEmptyAreas();
  virtual void CalculateColumns();
  virtual void CalculateRows();
  virtual void Calculate();
  // The top row that lets the rows reach the bottom of the client area.
  virtual int AdjustFirstVisibleRow(int ARow);
  // The column's editor style: the class its properties name, inactive buttons hidden, the
  // content font.
  virtual void CreateColumnStyle(TcxLookupGridColumnViewInfo* AColumnViewInfo, TcxLookupGridColumn* AColumn);
  // Binds the column's properties to its defaults provider and makes an in-place view data
  // with the column's style; FreeColumnViewData frees it and unbinds. Every use of a view
  // data is bracketed by the two.
  virtual TcxCustomEditViewData* CreateColumnViewData(TcxLookupGridColumnViewInfo* AColumnViewInfo,
                                                      TcxLookupGridColumn* AColumn);
  virtual void FreeColumnViewData(TcxLookupGridColumnViewInfo* AColumnViewInfo, TcxLookupGridColumn* AColumn);
  virtual TColor ContentColor();
  virtual TFont* ContentFont();
  virtual TColor ContentTextColor();
  virtual TColor GridLineColor() { return clBtnFace; }
  virtual int GridLineWidth() { return 1; }
  virtual TColor HeaderColor();
  virtual TFont* HeaderFont();
  virtual TColor HeaderTextColor();
  virtual TColor SelectionColor();
  virtual TColor SelectionTextColor();

  TcxCustomLookupGrid* Grid() const { return FGrid; }
  const TRect& HeaderArea() const { return FHeaderArea; }
  const TRect& RowsArea() const { return FRowsArea; }
  const TRect& VisibleRowsArea() const { return FVisibleRowsArea; }
  const TRect& EmptyAreaRight() const { return FEmptyAreaRight; }
  const TRect& EmptyAreaBottom() const { return FEmptyAreaBottom; }
  int ColumnCount() const { return int(FColumns.size()); }
  TcxLookupGridColumnViewInfo* Columns(int Index) const { return FColumns.at(size_t(Index)).get(); }
  int RowCount() const { return int(FRows.size()); }
  TcxLookupGridRowViewInfo* Rows(int Index) const { return FRows.at(size_t(Index)).get(); }
  // Rows laid out, and rows that end within the client area.
  int PartVisibleRowCount() const { return FPartVisibleRowCount; }
  int VisibleRowCount() const { return FVisibleRowCount; }
  int RowMinHeight() const { return FRowMinHeight; }
  // The distance from one row to the next, grid line included.
  int RowPitch();
  TcxCanvas* Canvas();

protected:
  void CalculateRow(int ARowIndex, int& Y);
  void CalculateCell(TcxLookupGridRowViewInfo* ARow, TcxLookupGridCellViewInfo* ACell);
  int CalculateRowMinHeight();
  // Runs the block with the column's view data between CreateColumnViewData and
  // FreeColumnViewData, also when the block fails.
  void WithColumnViewData(int AColumnIndex, const std::function<void(TcxCustomEditViewData*)>& ABlock);
  TcxCustomLookAndFeelPainterClass Painter();

private:
  enum TCalcMode { cmNone, cmForward, cmBackward };
  TcxCustomLookupGrid* FGrid;
  TRect FHeaderArea, FRowsArea, FVisibleRowsArea, FEmptyAreaRight, FEmptyAreaBottom;
  std::vector<std::unique_ptr<TcxLookupGridColumnViewInfo>> FColumns;
  std::vector<std::unique_ptr<TcxLookupGridRowViewInfo>> FRows;
  int FPartVisibleRowCount = 0;
  int FVisibleRowCount = 0;
  int FRowMinHeight = 0;
  int FBorderSize = 0;
  TCalcMode FCalcMode = cmNone;
  int FInternalTopRow = 0;
};

class TcxLookupGridPainter {
public:
  explicit TcxLookupGridPainter(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}
  virtual ~TcxLookupGridPainter() = default;
  void Paint(TcxCanvas* ACanvas);
  void Invalidate();

protected:
  virtual void DrawBorder();
  virtual void DrawCell(TcxLookupGridCellViewInfo* ACell);
  virtual void DrawContent();
  virtual void DrawEmptyAreas();
  virtual void DrawHeaders();
  virtual void DrawRow(TcxLookupGridRowViewInfo* ARow);
  virtual void DrawRows();
  void DrawLines(const TRect& ABounds, const TcxBorders& ABorders);
  TcxLookupGridViewInfo* ViewInfo() const;
  TcxCustomLookAndFeelPainterClass LFPainter() const;
  TcxCanvas* FCanvas = nullptr;

private:
  TcxCustomLookupGrid* FGrid;
};

enum TcxLookupGridHitKind { lghtNone, lghtHeader, lghtRow };
struct TcxLookupGridHitInfo {
  TcxLookupGridHitKind Kind = lghtNone;
  int RowIndex = -1;
  int ColumnIndex = -1;
};

class TcxCustomLookupGrid : public TcxControl {
  TRAVEL_CLASS(TcxCustomLookupGrid, TcxControl)
public:
  explicit TcxCustomLookupGrid(TComponent* AOwner = nullptr);
  // Makes the scroll bars; the list scrolls only vertically.
  void AfterConstruction() override;

protected:
  // A list made without them (the one a drop-down keeps in its settings, made without a
  // window system) gets its scroll bar with its window.
  void CreateWnd() override;

public:
  ~TcxCustomLookupGrid() override;
  // Takes the controller and listens to it; a grid whose column class is its own makes its
  // columns of that class from now on.
  void InitDataController(std::unique_ptr<TcxCustomDataController> AController);

  TcxCustomDataController* DataController() const { return FDataController.get(); }
  TcxLookupGridOptions* Options() const { return FOptions.get(); }
  void SetOptions(TcxLookupGridOptions* Value) { FOptions->Assign(Value); }
  TcxLookupGridColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TcxLookupGridColumns* Value) { FColumns->Assign(Value); }
  int ColumnCount() const { return FColumns->Count(); }
  TcxLookupGridColumn* Column(int Index) const { return FColumns->Column(Index); }
  int ColumnIndexOf(const TcxLookupGridColumn* AColumn) const;
  TcxLookupGridColumn* AddColumn() { return static_cast<TcxLookupGridColumn*>(FColumns->Add()); }
  void ClearColumns() { FColumns->Clear(); }
  TcxLookupGridViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TcxLookupGridPainter* Painter() const { return FPainter.get(); }

  void BeginUpdate();
  void EndUpdate();
  // Flags 1, 2 and 4 lay the grid out again once no update is running.
  virtual void Changed(int AFlags = 1);
  virtual void LayoutChanged();
  void InvalidateAll();
  void InvalidateRow(int ARowIndex, bool ARecalculate);
  void InvalidateFocusedRow();

  // Geometry.
  int HeaderHeight();
  int RowMinHeight();
  int RowPitch();
  int HeightForRows(int ARowCount);
  int FitHeight(int AHeight);
  int RowCount() const;
  int FirstVisibleRow() const { return FFirstVisibleRow; }
  void SetFirstVisibleRow(int ARow, bool ANoRepaint = false);
  void ScrollFirstVisibleRow(int ARow);
  // Rows that end within the client area.
  int VisibleRowCount();
  TcxLookupGridHitInfo HitTest(TPoint P);
  // The row under a client point, or -1.
  int RowAtPoint(TPoint P);
  // The column whose header holds a client point, or -1.
  int HeaderAtPoint(TPoint P);
  bool IsRowAtPoint(TPoint P) { return HitTest(P).RowIndex != -1; }
  // The bounds of a laid-out row; an empty rectangle for a row not shown.
  TRect RowBounds(int ARowIndex);
  void MakeFocusedRowVisible();
  void SetFocusedSelected(bool ASelected);
  // The focused column, -1 for none (always none with RowSelect).
  int FocusedColumn() const { return FFocusedColumn; }
  void SetFocusedColumn(int AIndex);
  int ScrollMode() const { return FScrollMode; }
  virtual void SetScrollMode(int AMode);
  // A canvas for measuring text in the grid's font, painting or not.
  TcxCanvas* MeasureCanvas();
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  // None for a drop-down list, else the look and feel's border.
  int GetBorderSize() override;

  bool PopupControl = false;
  bool PopupMouseMoveLocked = false;
  TNotifyEvent OnClick;
  std::function<void(TObject* Sender, bool AAccept)> OnCloseUp;
  TNotifyEvent OnFocusedRowChanged;
  TNotifyEvent OnDataChanged;

protected:
  friend class TcxLookupGridColumns;
  // The grid makes its controller of this class as it is constructed; a grid of another
  // controller class makes its own again in its constructor (CreateDataController), once
  // the override answers.
  virtual TClass GetDataControllerClass() { return TcxLookupGridDataController::StaticClass(); }
  virtual void CreateDataController();
  virtual void DestroyDataController();
  virtual TClass GetColumnClass() { return TcxLookupGridColumn::StaticClass(); }
  // The collection class of the columns, and how one is made for this grid.
  virtual TClass GetColumnsClass() { return TcxLookupGridColumns::StaticClass(); }
  virtual std::unique_ptr<TcxLookupGridColumns> CreateColumns() {
    return std::make_unique<TcxLookupGridColumns>(this, GetColumnClass());
  }
  virtual void AddColumn(TcxLookupGridColumn* AColumn);
  virtual void RemoveColumn(TcxLookupGridColumn* AColumn);
  virtual std::unique_ptr<TcxLookupGridViewInfo> CreateViewInfo() { return std::make_unique<TcxLookupGridViewInfo>(this); }
  virtual std::unique_ptr<TcxLookupGridPainter> CreatePainter() { return std::make_unique<TcxLookupGridPainter>(this); }
  virtual int GetTopScrollReserve();
  virtual int GetBottomScrollReserve();
  // Moves the top row into range, scrolling the record window in grid mode.
  virtual void CheckFirstVisibleRow(int& ARow);
  virtual void DataChanged();
  virtual void FocusedRowChanged(int APrevRow, int ARow);
  virtual void RowMouseDown(int ARowIndex, int AColumnIndex, TShiftState AShift);
  virtual void HeaderClick(int AColumnIndex, TShiftState AShift);
  void FocusNextRow(bool ADown);
  void FocusPageUp();
  void FocusPageDown();
  void Loaded() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void BoundsChanged() override;
  void ColorChanged() override { LayoutChanged(); }
  void FontChanged() override;
  void DoFocusChanged() override;
  bool AllowMouseDownWithoutFocus() override { return true; }
  void ReleaseMouseCaptureObject() override;
  void LookAndFeelChanged(TcxLookAndFeel* Sender, const TcxLookAndFeelValues& AChangedValues) override;
  void CalcScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) override;
  void DoCloseUp(bool AAccept) {
    if (OnCloseUp) OnCloseUp(this, AAccept);
  }
  void FocusRow(int ARowIndex, bool ASelected = true);
  void DataControllerNotify(TcxUpdateControlInfo* AInfo);

private:
  void ScrollTimerTick();
  std::unique_ptr<TcxLookupGridOptions> FOptions;
  std::unique_ptr<TcxLookupGridColumns> FColumns;
  std::unique_ptr<TcxCustomDataController> FDataController;
  std::unique_ptr<TcxLookupGridViewInfo> FViewInfo;
  std::unique_ptr<TcxLookupGridPainter> FPainter;
  std::unique_ptr<TcxCanvas> FMeasureCanvas;
  std::unique_ptr<TTimer> FScrollTimer;
  int FFirstVisibleRow = 0;
  int FFocusedColumn = -1;
  int FLockCount = 0;
  int FPendingFlags = 0;
  int FScrollMode = 0;
  bool FRowPressed = false;
  bool FDestroying = false;
};
