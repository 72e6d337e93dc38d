// The one data grid of the application: a read-only browsing grid over a data set, with
// its own table view, data source and popup menu. It numbers the rows in the indicator,
// shades every other record and shows the current row's number in bold, and forwards the
// view's clicks and focus changes to a few simple events, so that the windows that host
// it never meet the view's own event signatures.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "app/lists/DataExport.h"
#include "suite/grid/cxGrid.h"

class TAction;
class TDataSet;
class TDataSource;
class TField;
class TzrPopupMenu;
class TcxGridDBTableView;
class TcxGridDBColumn;
class TcxCanvas;
class TcxGridTableDataCellViewInfo;
class TcxCustomGridIndicatorItemViewInfo;
class TcxCustomGridTableView;

struct TTypeInfo;
// The type of the wide texts the grid and its dialogs publish (a stored form writes them
// as such): the layout, the sort text.
const TTypeInfo* TypeInfoWideString();

using TGridSelectEvent = std::function<void(bool Selected)>;
using TGridCellClickEvent = std::function<void(TField* Field)>;

class TzrGridcx : public TcxGrid {
  TRAVEL_CLASS(TzrGridcx, TcxGrid)
public:
  explicit TzrGridcx(TComponent* AOwner = nullptr);
  ~TzrGridcx() override;
  // Builds the view, its level, the data source, the popup menu and the actions.
  void AfterConstruction() override;
  // Read from a stored form: the layout read is applied now, against the data set the
  // form's reference gave (references are set only once every component is read).
  void Loaded() override;

  TAction* ActionExport = nullptr;
  TAction* ActionSort = nullptr;
  TAction* ActionExport2Excel = nullptr;
  TAction* ActionExport2Html = nullptr;
  TAction* ActionColVisible = nullptr;
  TAction* ActionTableStyleSave = nullptr;

  TGridSelectEvent OnSelectChanged;
  TNotifyEvent OnEditChanged;
  TGridCellClickEvent OnCellClick;
  TGridCellClickEvent OnCellDblClick;
  TGridCellClickEvent OnEditButtonClick;  // kept for hosts; the grid never raises it
  TNotifyEvent OnDblClick;
  // Called for each row of a batch update once the value is in the row, before the row is
  // posted (it stores the row; it may post it itself).
  std::function<void()> BatchUpdateProc;

  TDataSet* DataSet() const;
  void SetDataSet(TDataSet* Value);
  TDataSource* DataSource() const { return FDataSource; }
  TzrPopupMenu* PopupMenuZr() const { return FPopupMenuZr; }
  TcxGridDBTableView* View() const { return FView; }
  int SelectedCount() const { return GetSelectedCount(); }
  int RowCount() const { return GetRowCount(); }
  int GetRowCount() const;
  // The records of the data set as the rows show them, top row first (sorted by a column,
  // the rows a filter of the view leaves): exports and printouts follow it.
  std::vector<int> ShownOrder() const;
  int GetSelectedCount() const;

  // Pops the grid's menu up under the bottom-left corner of Sender (a windowed control);
  // anything else is ignored.
  void ShowFunctionMenu(TObject* Sender);
  // The guard of the commands that need open data: tells what is missing and answers false.
  bool CheckDataOpen();
  // One column per visible field of the data set, in field order: captioned by the
  // field's display label, as wide as its display width in pixels (widened by
  // FitDefaultWidths), shown when Visible. The view's previous columns go first.
  void BuildColumns(bool Visible);
  // Widens each column still at the width BuildColumns gave it so that the widest word of
  // its rows that cannot wrap (a run of Latin letters, digits and marks: a phone or an ID
  // number) fits its cell, up to four times the field's display width. Chinese text wraps
  // and is not measured; a column never gets narrower; widths the user or a stored layout
  // set are left alone. Runs again whenever the rows are loaded.
  void FitDefaultWidths();
  // The layout text: one line per column, in column order, "Field=True120" (visibility and
  // width); a field named twice keeps its first line with the last values.
  String GetLayout() const;
  // Rebuilds the columns from the fields and shapes them by the text: the columns of its
  // lines stand in its order, fields it does not name get hidden columns. An empty text
  // shows every visible field. A width that is no number stops at that column.
  void SetLayout(const String& Text);
  // The first column bound to the field of exactly that name (null: none).
  TcxGridDBColumn* FindColumnByFieldName(const String& Name) const;
  // Applies the layout stored under the key (none stored: all visible fields); true when
  // one was stored.
  bool LoadLayout(int Key);
  // Stores the current layout under the key; true when one row was written.
  virtual bool SaveLayout(int Key);
  // The command "保存表格样式": with the right, stores the layout under the grid's Tag.
  virtual void SaveTableStyle();
  // The visible columns, in column order, to a spreadsheet file (.xlsx) or an HTML table
  // file chosen in a save dialog: every record of the data set, headed by the captions,
  // cells holding the fields' texts; then the offer to open the file. Need right 10004.
  virtual void ExportToExcel();
  virtual void ExportToHtml();
  // The export wizard over the data set, shown modally (right 10004; nothing without open
  // data).
  void ExportClick(TObject* Sender);
  // The column chooser (right 10008): the columns ticked there are shown, the others hidden.
  virtual void ChooseColumns();
  // The sort dialog over every field of the open data set; OK sorts the data set.
  void SortDialog();
  // Batch update: one modifiable column and a value for every selected record; needs a
  // BatchUpdateProc, called for each record.
  void BatchUpdateClick(TObject* Sender);
  void ApplyBatchValue(TField* Field, const String& Value);

  virtual void CustomDrawCell(TcxCustomGridTableView* Sender, TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo,
                              bool& ADone);

  // The view's handlers.
  void ViewDblClick(TObject* Sender);
  void DrawIndicatorCell(TcxCanvas* ACanvas, TcxCustomGridIndicatorItemViewInfo* AViewInfo, bool& ADone);

private:
  void BuildPopupMenu();
  std::vector<TExportColumn> ExportColumns() const;
  TcxGridLevel* FLevel = nullptr;
  TcxGridDBTableView* FView = nullptr;
  TDataSource* FDataSource = nullptr;
  TzrPopupMenu* FPopupMenuZr = nullptr;
  // The columns at their default width, with that width (a column whose width differs has
  // been sized by the user and is no longer one of them).
  std::map<TcxGridDBColumn*, int> FDefaultWidths;
  // The layout a reader gave while loading, until Loaded.
  String FStreamedLayout;
  bool FLayoutStreamed = false;
};

// Makes the grid and its actions known to scripts (once; the grid does it when the first
// one is made): the published properties by name, the published methods as methods, and
// Execute on the actions.
void zrRegisterGridScriptClasses();
