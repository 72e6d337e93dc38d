// The record editor every master table shares: a child window showing one record in plain
// controls, with the tool bar 新建 / 打印 / 删除 / 保存 / 放弃 / 查找 / 前一个 / 后一个 /
// 刷新 / 退出, its browse and edit states and the close query that offers to save. The
// record type and the table's calls live in TRecordEditFrm (RecordEditor.h); this class
// holds what does not depend on them.
#pragma once

#include <functional>
#include <vector>

#include "app/shell/BaseForms.h"
#include "platform/rtl/DialogService.h"

class TAction;
class TActionList;
class TToolBar;
class TPanel;
class TzrEdit;
class TzrComboBox;
class TzrMemo;
class TzrDateTimePicker;

class TEditorFrm : public TBasicFrm {
  TRAVEL_CLASS(TEditorFrm, TBasicFrm)
public:
  explicit TEditorFrm(TComponent* AOwner = nullptr);

  TToolBar* ToolBar1 = nullptr;
  TActionList* ActionList1 = nullptr;
  TAction* NewAction1 = nullptr;
  TAction* DeleteAction1 = nullptr;
  TAction* SaveAction1 = nullptr;
  TAction* CancelAction1 = nullptr;
  TAction* PrevAction1 = nullptr;
  TAction* NextAction1 = nullptr;
  TAction* PrintAction1 = nullptr;
  TAction* FindAction1 = nullptr;
  TAction* RefreshAction1 = nullptr;
  TAction* ExitAction1 = nullptr;
  // The client area that holds the data controls.
  TPanel* DataPanel = nullptr;

  virtual void NewAction1Execute(TObject* Sender);
  void SaveAction1Execute(TObject* Sender);
  void CancelAction1Execute(TObject* Sender);
  void DeleteAction1Execute(TObject* Sender);
  void PrevAction1Execute(TObject* Sender);
  void NextAction1Execute(TObject* Sender);
  void RefreshAction1Execute(TObject* Sender);
  void PrintAction1Execute(TObject* Sender);
  void FindAction1Execute(TObject* Sender);
  void ExitAction1Execute(TObject* Sender);
  // The change event of every data control: a change while browsing starts editing.
  void DataChange(TObject* Sender);

  void SetEditing(bool Editing);
  void LockControls(bool Locked);
  // A box of the kind (mtInformation, mtError) with "\r" + Text + "\t" and one OK button;
  // then Control, when given, gets the focus.
  void ShowEditorNotice(const String& Text, TMsgDlgType Kind, TWinControl* Control = nullptr);
  // Gives the control the focus, or makes it the one that gets it when the window shows.
  void FocusDataControl(TWinControl* Control);
  // The data controls, in the order they were made.
  const std::vector<TControl*>& DataControls() const { return FDataControls; }
  bool Loading() const { return FLoading; }
  bool CloseQuery() override;
  // The data controls are made by the table's constructor: their tab order is the
  // screen's once they all stand.
  void AfterConstruction() override;
  // The first data control as the screen reads (null: none can take the focus).
  TWinControl* FirstField() const;
  // Shows the record as the database holds it now; one deleted meanwhile is told and the
  // editor emptied.
  void ShowStored();

protected:
  // What each table supplies.
  virtual int RecordId() const = 0;
  virtual void ShowCurrent() = 0;          // ShowRecord with FRecord
  virtual void ShowEmptyRecord() = 0;
  virtual void NewRecordToControls() = 0;  // RecordToControls with a fresh cleared record
  // ControlsToRecord into FRecord (a control that cannot be read raises, FRecord unchanged).
  virtual void TakeControls() = 0;
  // The required texts of FRecord: false when one is empty (told, its control focused).
  virtual bool CheckRequired() = 0;
  virtual bool CallSave() = 0;
  // After a save that the database took: whether the list's rows could not show it.
  virtual bool ListBehind() const { return false; }
  virtual bool CallPrior() = 0;
  virtual bool CallNext() = 0;
  virtual bool CallDelete() = 0;
  // False (the refusal told) when other records refer to the record.
  virtual bool CheckDeletable() = 0;
  // Reads the shown record's row anew into FRecord; false when it is no longer there.
  virtual bool ReloadRecord() = 0;
  virtual void PrintRecord() = 0;
  // The text that names the record in the save messages.
  virtual String SaveName() const = 0;
  // The shown record's key text, which names it in the delete question and refusals.
  virtual String SubjectText() const = 0;
  // The list window class that 查找 opens.
  virtual String ListClassName() const = 0;
  virtual String ListCaption() const = 0;

  int SaveRight = 0;
  int DeleteRight = 0;
  String CaptionPrefix;
  // Whether 新建 puts the focus into the first field; false: it stays where it is.
  bool NewFocusesFirstField = true;

  // Data controls on DataPanel: a label at the left of each, the control bound to
  // DataChange and covered by LockControls.
  TzrEdit* AddEdit(const String& Name, const String& Label, int X, int Y, int Width);
  TzrComboBox* AddComboBox(const String& Name, const String& Label, int X, int Y, int Width);
  TzrMemo* AddMemo(const String& Name, const String& Label, int X, int Y, int Width, int Height);
  TzrDateTimePicker* AddDatePicker(const String& Name, const String& Label, int X, int Y, bool CheckBox);
  void AddDataControl(TControl* Control);
  // The change events of every data control are ignored meanwhile.
  void BeginLoading() { FLoading = true; }
  void EndLoading() { FLoading = false; }
  void UpdateCaption(const String& KeyText);

private:
  TAction* MakeAction(const String& Name, const String& Caption, int Image, const char* Handler);
  void AddToolButton(TAction* Action);
  void AddToolSeparator();

  std::vector<TControl*> FDataControls;
  bool FLoading = false;
  bool FCloseConfirmed = false;
};

// The windowed controls directly under Parent as the screen shows them: row by row from
// the top, left to right within a row. Controls share a row when the middle of the lower
// one lies within the height of the upper one.
std::vector<TWinControl*> ControlsAsShown(TWinControl* Parent);
// Gives Parent's controls, and the controls inside them, the tab order of the screen, so
// that Enter and Tab go through a form as it reads and reach its buttons after its fields.
void OrderTabsAsShown(TWinControl* Parent);

// Makes a window of the class as its class reference does (construction, then the steps
// after it, such as taking its place among the main window's children).
template <class T>
T* MakeWindow(TComponent* Owner) {
  return CreateAs<T>(T::StaticClass(), Owner);
}
