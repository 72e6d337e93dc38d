// A data grid turned into a list for choosing a key: it shows the records of a list data set
// and writes the key of the record the user picks into fields of another data set (or only
// holds it), with an optional special row offering one extra choice; and the same list as a
// drop-down window.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "eh/grid/DBGridEh.h"

class TSpecRowEh;
class TDBLookupGridEh;
class TSizeGripEh;

// A lookup-grid column's cell in the special row: its own text, colour and font, or the
// special row's where they are not assigned.
class TGridColumnSpecCellEh : public TPersistent {
  TRAVEL_CLASS(TGridColumnSpecCellEh, TPersistent)
public:
  explicit TGridColumnSpecCellEh(TColumnEh* Column);
  ~TGridColumnSpecCellEh() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  String Text() const;
  void SetText(const String& Value);
  bool TextAssigned() const { return FTextAssigned; }
  TColor Color() const;
  void SetColor(TColor Value);
  bool ColorAssigned() const { return FColorAssigned; }
  TFont* Font();
  void SetFont(TFont* Value);
  bool FontAssigned() const { return FFontAssigned; }

private:
  TSpecRowEh* SpecRow() const;
  void Changed();
  TColumnEh* FColumn;
  String FText;
  TColor FColor = clWindow;
  std::unique_ptr<TFont> FFont;
  bool FTextAssigned = false, FColorAssigned = false, FFontAssigned = false, FFontRefreshing = false;
};

class TDBLookupGridColumnEh : public TColumnEh {
  TRAVEL_CLASS(TDBLookupGridColumnEh, TColumnEh)
public:
  explicit TDBLookupGridColumnEh(TCollection* Collection = nullptr);
  ~TDBLookupGridColumnEh() override;
  void Assign(TPersistent* Source) override;
  TGridColumnSpecCellEh* SpecCell() const { return FSpecCell.get(); }
  void SetSpecCell(TGridColumnSpecCellEh* Value) { FSpecCell->Assign(Value); }

private:
  std::unique_ptr<TGridColumnSpecCellEh> FSpecCell;
};

// The lookup grid's link to the data set whose fields receive the key.
class TLookupGridDataLinkEh : public TDataLink {
  TRAVEL_CLASS(TLookupGridDataLinkEh, TDataLink)
public:
  explicit TLookupGridDataLinkEh(TDBLookupGridEh* Grid) : FGrid(Grid) {}
  void ActiveChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void FocusControl(TField** Field) override;

private:
  TDBLookupGridEh* FGrid;
};

enum TDBLookupGridEhOption {
  dlgColumnResizeEh, dlgColLinesEh, dlgRowLinesEh, dlgAutoSortMarkingEh, dlgMultiSortMarkingEh
};
using TDBLookupGridEhOptions = TSet<TDBLookupGridEhOption, 8>;

// The column defaults of a lookup list.
class TDBLookupGridColumnDefValuesEh : public TColumnDefValuesEh {
  TRAVEL_CLASS(TDBLookupGridColumnDefValuesEh, TColumnDefValuesEh)
public:
  using TColumnDefValuesEh::TColumnDefValuesEh;
};

class TDBLookupGridEh : public TCustomDBGridEh {
  TRAVEL_CLASS(TDBLookupGridEh, TCustomDBGridEh)
public:
  explicit TDBLookupGridEh(TComponent* AOwner = nullptr);
  ~TDBLookupGridEh() override;
  TDBLookupGridColumnEh* LookupColumn(int Index) const {
    return static_cast<TDBLookupGridColumnEh*>(Columns()->ColumnAt(Index));
  }

  // The source whose data set receives the key (the grid's own source is the list).
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& Value);
  // Read-only is the key link's: a read-only list shows the key but takes no choice.
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  TDataSource* ListSource() const { return TCustomDBGridEh::DataSource(); }
  void SetListSource(TDataSource* Value);
  // Shows the records of the data set through the grid's own list source.
  void SetListDataSet(TDataSet* Value);
  const String& KeyField() const { return FKeyField; }
  void SetKeyField(const String& Value);
  const String& ListField() const { return FListField; }
  void SetListField(const String& Value);
  int ListFieldIndex() const { return FListFieldIndex; }
  void SetListFieldIndex(int Value);
  const Variant& KeyValue() const { return FKeyValue; }
  void SetKeyValue(const Variant& Value);
  TSpecRowEh* SpecialRow() const { return FSpecialRow.get(); }
  void SetSpecialRow(TSpecRowEh* Value);
  // The list's own options; they hide the grid's, which stay TCustomDBGridEh::Options()
  // and the inherited SetOptions.
  TDBLookupGridEhOptions Options() const { return FLookupOptions; }
  using TCustomDBGridEh::SetOptions;
  void SetOptions(TDBLookupGridEhOptions Value);
  // Number of records the list is sized for (1..100). They hide the grid's own row count:
  // the raw rows beneath (titles, special row, records) stay TCustomGrid::RowCount().
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  void SetShowTitles(bool Value);
  // A new title margin changes the title height; the list keeps its row count.
  void SetTitleTreeMargin(int Value) override;

  bool ListActive() const { return FListActive; }
  bool LookupMode() const { return FLookupMode; }
  bool KeyRowShown() const { return FKeyRowShown; }
  bool KeyInRange() const { return FKeyInRange; }
  bool HasFocus() const { return FHasFocus; }
  TField* ListDisplayField() const { return FListDisplayField; }
  const std::vector<TField*>& ListFields() const { return FListFields; }
  const std::vector<TField*>& MasterFields() const { return FMasterFields; }
  // The data source's fields named by DataField.
  const std::vector<TField*>& DataFields() const { return FDataFields; }
  const String& MasterFieldNames() const { return FMasterFieldNames; }
  const String& SearchText() const { return FSearchText; }
  const String& DisplayText() const { return FDisplayText; }
  int ActiveRow() const { return FActiveRow; }
  int ShownRecords() const { return FShownRecords; }
  int SpecialRowHeight() const { return FSpecialRowHeight; }
  bool IsPopup() const { return FIsPopup; }
  void SetIsPopup(bool Value) { FIsPopup = Value; }
  int BorderHeight() const;
  // The data cells on screen (client coordinates), with the special row when it shows.
  TRect DataAreaRect();
  // Height of a data row and of the special row.
  int DataRowHeight() const;
  // Columns fitted into the client width (their widths then remembered); no horizontal bar.
  bool AutoFitColWidths() const { return FListAutoFit; }
  void SetAutoFitColWidths(bool Value);
  // Width of the visible columns (the remembered fitted widths while fitting), with lines.
  int TotalColumnsWidth() const;
  // The height the control takes for Rows data rows.
  int HeightForRows(int Rows) const;
  // The height snaps to whole rows, which become the row count.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  virtual bool CanModify() const;
  static bool KeyValueFits(const std::vector<TField*>& Fields, const Variant& Value);
  // One typed character of an incremental search on the display field; called by a control
  // that owns the grid with each character typed into it.
  virtual void SearchByTypedChar(char32_t Key);
  virtual void SelectKeyValue(const Variant& Value);
  void SelectCurrentListRecord();
  void SelectSpecialRow();
  // The row under a client point is taken: the special row, or the list record there.
  void SelectRowAt(int X, int Y);

  // A key typed into the control that owns the list (arrows, pages, Home, End).
  void ListKey(Word Key) { KeyDown(Key, TShiftState{}); }

  // Handlers of the key link.
  void DataLinkChanged();
  void DataRecordChanged(TField* Field);

  TNotifyEvent OnClick;

protected:
  virtual void KeyValueChanged();
  virtual void ListMoved();
  virtual void ListChanged();
  bool LocateKey();
  void SyncRowWithKey();
  void UpdateListLayout();
  void ResizeToRows();
  void MoveList(int Distance, bool ToFirst, bool ToLast);
  // The list's definition is refused in lookup mode and while the key's data source is fixed.
  void CheckNotFixed();
  // The row of the record window that holds the chosen key, -1 when none does.
  int KeyBufferRow();
  bool OverSpecialRow(int Y) const;
  int DataTop() const;

  void DataLinkActivated(bool Active) override;
  void DataChanged() override;
  void RecordWindowScrolled(int Distance) override;
  void UpdateVertScrollBar() override;
  void WMVScroll(int Code, int Pos) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void Resize() override;
  void ColWidthsChanged() override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  // The list data set when the grid works through its memory-table interface.
  bool MemTableMode() const { return FullScrollView(); }

  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // While the button is held above or below the list, the list moves one record a step
  // and the grid's auto-scroll timer brings the next step, sooner the farther the mouse is.
  void AutoScrollTick() override;
  void ListAutoScrollStep();
  void CreateWnd() override;
  void DoEnter() override;
  void DoExit() override;
  void Click() override;
  // Over the records the list decides itself when a double click counts (see MouseDown).
  void DblClick() override;
  // The lookup list's own columns and column defaults.
  std::unique_ptr<TColumnDefValuesEh> CreateColumnDefValues() override;
  std::unique_ptr<TDBGridColumnsEh> CreateColumns() override;
  // The special row is the last row above the records, painted as a fixed cell of its own.
  void DrawFixedCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
  void Paint() override;
  // The list asks for the arrow keys and the typed characters.
  void Dispatch(TMessage& Message) override;
  // The special row's cells are drawn flat, without the fixed cells' 3D frame.
  bool CellHas3DFrame(int ACol, int ARow, TGridDrawState AState) override;
  // The current row shows its frame only while it is the key's row.
  bool ShowsRowFocusFrame() override;
  void GetDatasetFieldList(TDataSet* DataSet, std::vector<TField*>& Fields) override;
  int SubTitleRowCount() const override;
  bool DataCellColors(TColumnEh* Column, int DataCol, TFont* AFont, TColor& Background,
                      TGridDrawStateEhs& State) override;

  std::unique_ptr<TLookupGridDataLinkEh> FDataLink;
  std::unique_ptr<TDataSource> FLookupSource;
  std::unique_ptr<TSpecRowEh> FSpecialRow;
  String FDataField, FKeyField, FListField, FMasterFieldNames, FSearchText, FDisplayText;
  std::vector<TField*> FDataFields, FKeyFields, FListFields, FMasterFields;
  TField* FListDisplayField = nullptr;
  Variant FKeyValue;
  TDBLookupGridEhOptions FLookupOptions;
  int FListFieldIndex = 0;
  int FRowCount = 7;
  int FActiveRow = 0, FShownRecords = 0, FSpecialRowHeight = 0, FTrackY = 0;
  bool FHasFocus = false, FKeyRowShown = false, FKeyInRange = false, FListActive = false;
  bool FSelecting = false, FLookupMode = false, FIsPopup = false, FTracking = false;
  bool FOwnDblClick = false;
  bool FInLayout = false, FSpecialShown = false, FListAutoFit = false, FInSetBounds = false;
  bool FInWidthSync = false;
  int FVertPos = -1, FVertMax = -1, FVertPage = -1;
};

// The lookup list as a drop-down window under a cell: it never takes the focus, tracks the
// row under the mouse and reports a release of the button as a close-up.
class TPopupDataGridEh : public TDBLookupGridEh {
  TRAVEL_CLASS(TPopupDataGridEh, TDBLookupGridEh)
public:
  explicit TPopupDataGridEh(TComponent* AOwner = nullptr);
  bool CanFocus() const override { return false; }
  ~TPopupDataGridEh() override;
  bool UserAction() const { return FUserAction; }
  bool Resized() const { return FResized; }
  void SetResized(bool Value) { FResized = Value; }
  // The triangle in a corner by which the user sizes the list.
  TSizeGripEh* SizeGrip() const { return FSizeGrip; }
  // Shows the grip's window (or hides it) while the list is shown.
  void ShowSizeGrip(bool Value);
  void Dispatch(TMessage& Message) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  std::function<void(TObject* Sender, bool Accepted)> OnMouseCloseUp;
  TNotifyEvent OnUserKeyChanged;

protected:
  void KeyValueChanged() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
  void CreateParams(TCreateParams& Params) override;

private:
  void PaintRaisedEdge();
  bool FUserAction = false, FResized = false, FClickedInside = false;
  // The window was made with the raised edge of the three-dimensional look.
  bool FRaisedEdge = false;
  TSizeGripEh* FSizeGrip = nullptr;  // a child
};

// A column's settings of its lookup drop-down list, handed to the list each time it drops.
class TColumnDropDownBoxEh : public TPersistent {
  TRAVEL_CLASS(TColumnDropDownBoxEh, TPersistent)
public:
  explicit TColumnDropDownBoxEh(TPersistent* Owner = nullptr);
  ~TColumnDropDownBoxEh() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FOwner; }

  TSpecRowEh* SpecialRow() const { return FSpecialRow.get(); }
  bool AutoFitColWidths() const { return FAutoFitColWidths; }
  void SetAutoFitColWidths(bool Value) { FAutoFitColWidths = Value; }
  // The options, the columns and the column defaults are the owning column's drop-down
  // list's own (the list is made on first use); a box without a column has none of them
  // and drops what is written.
  TDBLookupGridEhOptions Options() const;
  void SetOptions(TDBLookupGridEhOptions Value);
  TDBGridColumnsEh* Columns() const;
  void SetColumns(TDBGridColumnsEh* Value);
  // Whether the list has columns of its own (only then they are stored).
  bool ColumnsStored() const;
  TDBLookupGridColumnDefValuesEh* ColumnDefValues() const;
  void SetColumnDefValues(TDBLookupGridColumnDefValuesEh* Value);
  bool UseMultiTitle() const { return FUseMultiTitle; }
  void SetUseMultiTitle(bool Value) { FUseMultiTitle = Value; }
  // The records the list shows in place of the field's lookup data set. The grid of the
  // owning column is told when the source goes and drops it; the reference also reads
  // none once the source is freed.
  TDataSource* ListSource() const { return FListSource.As<TDataSource>(); }
  void SetListSource(TDataSource* Value);
  // Whether the list source is this component (also while it is being destroyed).
  bool ListsFrom(const TComponent* Source) const { return Source != nullptr && FListSource.Get() == Source; }
  // Rows shown (0: the column's DropDownRows), width (0: the cell's), sizing grip, titles.
  int Rows() const { return FRows; }
  void SetRows(int Value) { FRows = Value; }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }
  bool Sizable() const { return FSizable; }
  void SetSizable(bool Value) { FSizable = Value; }
  bool ShowTitles() const { return FShowTitles; }
  void SetShowTitles(bool Value) { FShowTitles = Value; }
  // Hands the settings to a drop-down list.
  void ApplyTo(TDBLookupGridEh* Grid) const;

private:
  TPopupDataGridEh* List() const;
  TPersistent* FOwner;
  std::unique_ptr<TSpecRowEh> FSpecialRow;
  bool FAutoFitColWidths = true, FUseMultiTitle = false, FSizable = false, FShowTitles = false;
  TObjectRef FListSource;
  int FRows = 0, FWidth = 0;
};
