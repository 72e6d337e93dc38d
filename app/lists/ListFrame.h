// The list window every business table shares: a child window with a tool bar, a search
// panel of criteria over the table's grid, and a menu that merges into the main window's.
// 查询 runs the table's query with the criteria, 新建 and 修改 open the table's editor
// wired to the table object, 删除 deletes the current row after the right check and a
// confirmation. TListFrm holds what does not depend on the table; TTableListFrm binds the
// criteria, the table object and the editor class.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "app/data/TableSet.h"
#include "app/lists/zrDBGrids.h"
#include "app/shell/BaseForms.h"

class TAction;
class TActionList;
class TButton;
class TDataSource;
class TMainMenu;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TToolBar;
class TToolButton;
class TQuerySet;
class TCustomWhere;
namespace zrDBCtrls {
class TDBEdit;
class TDBComboBox;
}  // namespace zrDBCtrls

// One entry of a search panel: a label and the control (or the two controls of a range)
// bound to the criteria field(s). A month and day stand in two short edits, each followed
// by its unit: "生日 [ ] 月 [ ] 日".
enum TCriterionControl { ccEdit, ccCombo, ccRange, ccDateRange, ccMonthDay };
struct TCriterionEntry {
  const char* Label;
  const char* Field;
  TCriterionControl Kind;
  const char* Field2 = nullptr;  // the "to" field of a range, the day of a month and day
  // The name a script or a stored form reaches the (first) control by; none: "Crit" + Field.
  const char* Name = nullptr;
};

class TListFrm : public TBasicFrm {
  TRAVEL_CLASS(TListFrm, TBasicFrm)
public:
  explicit TListFrm(TComponent* AOwner = nullptr);
  ~TListFrm() override;

  TToolBar* ToolBar1 = nullptr;
  TPanel* FindPanel1 = nullptr;
  TDataSource* DataSource1 = nullptr;
  TActionList* ActionList1 = nullptr;
  TAction* NewAction1 = nullptr;
  TAction* EditAction1 = nullptr;
  TAction* DeleteAction1 = nullptr;
  TAction* PrintAction1 = nullptr;
  TAction* RefreshAction1 = nullptr;
  TAction* ExitAction1 = nullptr;
  TAction* OptionAction1 = nullptr;
  TAction* BatchUpdateAction1 = nullptr;  // 批量更新: one value into a column of the selected rows
  TToolButton* ToolButton8 = nullptr;   // 导出
  TToolButton* ToolButton17 = nullptr;  // 设置
  TPopupMenu* PopupMenu1 = nullptr;
  TPopupMenu* PopupMenu2 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* miEdit1 = nullptr;
  TMenuItem* miView1 = nullptr;
  TMenuItem* miToolbar1 = nullptr;
  TMenuItem* miFindPanel1 = nullptr;
  TButton* Button1 = nullptr;    // 查询
  TButton* btnClear1 = nullptr;  // 重置
  TButton* Button2 = nullptr;    // 功能▼

  void AfterConstruction() override;
  // The editors the window opened go with it: each one holding changes asks first, as
  // closing it would; one that stays open keeps the window open too.
  bool CloseQuery() override;
  // Return in the grid stays there: the search panel's default button is not pressed.
  void Dispatch(TMessage& Message) override;

  TzrGridcx* Grid() const { return FGrid; }
  // The search-panel control bound to the criteria field (null: none).
  TWinControl* CriterionControl(const String& Field) const;
  // The criteria row the search panel edits (the published Where).
  TCustomWhere* CriteriaSet() const { return WhereSet(); }

  void Button1Click(TObject* Sender);
  void btnClear1Click(TObject* Sender);
  virtual void NewAction1Execute(TObject* Sender);
  virtual void EditAction1Execute(TObject* Sender);
  void DeleteAction1Execute(TObject* Sender);
  // Needs the right to save the table's records, since every row is written at once.
  void BatchUpdateAction1Execute(TObject* Sender);
  void PrintAction1Execute(TObject* Sender);
  void RefreshAction1Execute(TObject* Sender);
  void ExitAction1Execute(TObject* Sender);
  void ToolButton8Click(TObject* Sender);
  void ToolButton17Click(TObject* Sender);
  void miView1Click(TObject* Sender);
  void miToolbar1Click(TObject* Sender);
  void miFindPanel1Click(TObject* Sender);
  void OptionAction1Execute(TObject* Sender) { (void)Sender; }
  // After another operator's restore: the rows as they are now (as 刷新 reads them, or
  // the search again when the one the restore stopped left the list closed).
  void ReadDataAgain() override;
  // Whether its rows come from Table or show values of Table's rows.
  bool ShowsRowsOf(const String& Table) const { return TableShowsRowsOf(TableName(), Table); }
  // After saves whose new key texts other rows took on (References.h): every open list
  // window of those rows reads them anew, as 刷新 does. Answers the notice that tells how
  // many followed (empty when none did), which is also shown when Show. ListBehind, when
  // given, is told whether a list could not read its rows now (the notice then asks for a
  // refresh).
  static String FollowCarriedReferences(bool Show, bool* ListBehind = nullptr);

protected:
  // What the table supplies.
  virtual TCustomWhere* WhereSet() const = 0;
  virtual TQuerySet* TableSet() const = 0;
  virtual TField* KeyField() const = 0;
  virtual void RunQuery() = 0;
  virtual void OpenEditor(bool NewRecord) = 0;
  virtual bool DeleteCurrentRow() = 0;
  // The table the rows come from.
  virtual String TableName() const = 0;
  int DeleteRight = 0;
  // The column that names a row (route name, group number, person's name) in the delete
  // confirmation; empty: the row is "当前记录".
  String SubjectField;
  // The current row's text of SubjectField (empty without one).
  String DeleteSubject() const;
  int SaveRight = 0;  // the right a batch update needs
  // Writes the data set's current row, just changed by a batch update, to its table.
  virtual void StoreBatchRow() = 0;
  // The fields of the rows that StoreBatchRow does not write as values: the Id it finds
  // the row by and the columns joined in from other tables.
  virtual std::vector<TField*> FieldsNotWritten() const = 0;
  int ReportGroup = 0;

  // Makes the grid over the table object's query, with the layout of the key, and wires
  // its menus and events; called once the table object exists.
  void SetupGrid(int LayoutKey);
  void SetFindPanelHeight(int Height);
  // Search-panel controls bound to a criteria field, with their label at the left.
  zrDBCtrls::TDBEdit* AddCriterionEdit(const String& Field, const String& Label, int X, int Y, int Width);
  zrDBCtrls::TDBComboBox* AddCriterionCombo(const String& Field, const String& Label, int X, int Y, int Width,
                                           const String& Items);

  // Lays the entries out over a panel of the height given, with 查询, 重置 and 功能▼ as
  // FindButtons says.
  void BuildFindPanel(const std::vector<TCriterionEntry>& Entries, int Height);
  // Where the search panel puts its fields and buttons:
  // - fbColumn: the fields in three columns, left to right then down; the three buttons
  //   stacked at the right edge (the panels tall enough for three rows);
  // - fbSideBySide: the fields as fbColumn; 重置 at the top right, 功能▼ below it and
  //   查询 at their left (the franchisees' two-row panel);
  // - fbTwoRows: the last two fields in the second row followed by 查询 and 功能▼; an
  //   earlier field (a timetable's number) in the first row, 重置 at its right end
  //   above 功能▼ (the directories).
  enum TFindButtons { fbColumn, fbSideBySide, fbTwoRows };
  TFindButtons FindButtons = fbColumn;
  // A combo box's drop-down list from the table's distinct column values.
  void FillCombo(const String& Field, const String& Items);

  TzrGridcx* FGrid = nullptr;

private:
  std::vector<std::pair<String, TWinControl*>> FCriterionControls;
  void BuildGrid(int LayoutKey);
  TAction* MakeAction(const String& Name, const String& Caption, int Image, TNotifyEvent Handler);
  TToolButton* AddToolButton(TAction* Action);
  void AddToolSeparator();
  TMenuItem* AddMenuItem(TMenuItem* Parent, const String& Caption);
};

// The Id of a table object's rows and the columns its query joins in from other tables.
template <class TSet>
std::vector<TField*> TableFieldsNotWritten(const TSet& Set) {
  std::vector<TField*> fields{Set.IdField};
  for (const auto& c : Set.Desc().Columns)
    if (!c.Stored)
      if (TField* f = Set.Query()->FindField(c.Name)) fields.push_back(f);
  return fields;
}

template <class R, class TSet, class TWhere, class TEdit>
class TTableListFrm : public TListFrm {
public:
  explicit TTableListFrm(TComponent* AOwner) : TListFrm(AOwner), FWhere(std::make_unique<TWhere>()) {
    DataSource1Bind();
    FSet = std::make_unique<TSet>();
  }
  ~TTableListFrm() override {
    // The grid and the editors go with the window; the criteria and the table object after.
    DestroyComponents();
  }

  TWhere* Where() const { return FWhere.get(); }
  TSet* Set() const { return FSet.get(); }

protected:
  TCustomWhere* WhereSet() const override { return FWhere.get(); }
  TQuerySet* TableSet() const override { return FSet.get(); }
  TField* KeyField() const override { return FSet->IdField; }
  void RunQuery() override { FSet->Query(*FWhere); }
  String TableName() const override { return FSet->Desc().TableName; }
  // Each 新建 and 修改 opens a further editor, also on a row that an editor shows already.
  void OpenEditor(bool NewRecord) override {
    TEdit* editor = MakeWindow<TEdit>(this);
    editor->WireTo(FSet.get());
    if (NewRecord) {
      editor->NewAction1Execute(editor);
    } else {
      R rec{};
      if (!FSet->Query()->IsEmpty()) FSet->ReadRecord(rec);
      editor->ShowRecord(rec);
    }
    RegisterInNavList(editor);
  }
  bool DeleteCurrentRow() override { return FSet->DeleteCurrent(); }
  void StoreBatchRow() override { StoreTableRow(*FSet); }
  std::vector<TField*> FieldsNotWritten() const override { return TableFieldsNotWritten(*FSet); }

private:
  void DataSource1Bind();
  std::unique_ptr<TWhere> FWhere;
  std::unique_ptr<TSet> FSet;
};

void BindListDataSource(TDataSource* Source, TCustomWhere* Where);
// Stores the table object's current row by its Id; a row the table no longer holds is an
// error, so the batch stops there instead of reporting it written.
void RaiseRowNotStored();
template <class TSet>
void StoreTableRow(TSet& Set) {
  Set.Query()->Edit();
  bool ok = false;
  try {
    ok = Set.SaveCurrent();
  } catch (...) {
    Set.CancelEdits();
    throw;
  }
  Set.PostRecord();
  if (!ok) RaiseRowNotStored();
}

template <class R, class TSet, class TWhere, class TEdit>
void TTableListFrm<R, TSet, TWhere, TEdit>::DataSource1Bind() {
  BindListDataSource(DataSource1, FWhere.get());
}
