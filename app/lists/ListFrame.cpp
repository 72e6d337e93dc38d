/*
 * Runs a window that lists a table: a tool bar and menus, a search panel bound to a criteria row,
 * and a grid over the table's query. The constructor makes the frame; SetupGrid and BuildFindPanel
 * then fill it, and both rely on the menus, buttons and data source made there. A search posts the
 * criteria and runs the query, while the record commands check the operator's right before they
 * change rows. After a batch update the other open lists that show changed tables are refreshed
 * too.
 */
#include "app/lists/ListFrame.h"

#include "app/lists/EditorFrame.h"
#include "app/lists/ToolImages.h"

#include "app/data/DataSets.h"
#include "app/data/Notices.h"
#include "app/data/References.h"
#include "app/lists/zrDBCtrls.h"
#include "app/shell/Operators.h"
#include "app/shell/zrCtrls.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/StdCtrls.h"
#include "suite/grid/cxGridDBTableView.h"

TRAVEL_IMPLEMENT_CLASS(TListFrm, TBasicFrm)

// The criteria row the search panel edits: the window's Where, read by name.
TRAVEL_PUBLISHED(TListFrm) { P.Property("Where", &TListFrm::CriteriaSet); }

// The handlers the window's buttons, actions and menu items are bound to.
TRAVEL_PUBLISHED_METHODS(TListFrm) {
  // The constructor and BuildGrid look the handlers up by these strings, so a handler renamed here
  // must be renamed there as well.
  M.Method("Button1Click", &TListFrm::Button1Click);
  M.Method("btnClear1Click", &TListFrm::btnClear1Click);
  M.Method("NewAction1Execute", &TListFrm::NewAction1Execute);
  M.Method("EditAction1Execute", &TListFrm::EditAction1Execute);
  M.Method("DeleteAction1Execute", &TListFrm::DeleteAction1Execute);
  M.Method("PrintAction1Execute", &TListFrm::PrintAction1Execute);
  M.Method("RefreshAction1Execute", &TListFrm::RefreshAction1Execute);
  M.Method("ExitAction1Execute", &TListFrm::ExitAction1Execute);
  M.Method("ToolButton8Click", &TListFrm::ToolButton8Click);
  M.Method("ToolButton17Click", &TListFrm::ToolButton17Click);
  M.Method("miView1Click", &TListFrm::miView1Click);
  M.Method("miToolbar1Click", &TListFrm::miToolbar1Click);
  M.Method("miFindPanel1Click", &TListFrm::miFindPanel1Click);
  M.Method("OptionAction1Execute", &TListFrm::OptionAction1Execute);
}

// Controls attached to Source then edit the criteria row of Where, not the listed rows.
void BindListDataSource(TDataSource* Source, TCustomWhere* Where) { Source->SetDataSet(Where->DataSet()); }

// Leaves out the grid and the search fields. Everything made here is owned by the window and freed
// with it.
TListFrm::TListFrm(TComponent* AOwner) : TBasicFrm(AOwner) {
  SetClientWidth(800);
  SetClientHeight(560);
  ActionList1 = new TActionList(this);
  ActionList1->SetName("ActionList1");
  // The actions run the window's published handlers, which keep their names for a stored
  // form and a script.
  NewAction1 = MakeAction("NewAction1", "新建", 23, MethodAddress(this, "NewAction1Execute"));
  EditAction1 = MakeAction("EditAction1", "修改", 21, MethodAddress(this, "EditAction1Execute"));
  DeleteAction1 = MakeAction("DeleteAction1", "删除", 22, MethodAddress(this, "DeleteAction1Execute"));
  PrintAction1 = MakeAction("PrintAction1", "打印", 20, MethodAddress(this, "PrintAction1Execute"));
  RefreshAction1 = MakeAction("RefreshAction1", "刷新", 18, MethodAddress(this, "RefreshAction1Execute"));
  ExitAction1 = MakeAction("ExitAction1", "退出", 25, MethodAddress(this, "ExitAction1Execute"));
  OptionAction1 = MakeAction("OptionAction1", "选项", -1, MethodAddress(this, "OptionAction1Execute"));
  // This handler is not among the published methods, so it is bound by a lambda instead of by
  // name. Image -1 means no picture.
  BatchUpdateAction1 = MakeAction("BatchUpdateAction1", "批量更新...", -1,
                                  [this](TObject* Sender) { BatchUpdateAction1Execute(Sender); });

  DataSource1 = new TDataSource(this);
  DataSource1->SetName("DataSource1");
  PopupMenu1 = new TzrPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  PopupMenu2 = new TzrPopupMenu(this);
  PopupMenu2->SetName("PopupMenu2");

  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetHeight(48);
  ToolBar1->SetFlat(true);
  ToolBar1->SetShowCaptions(true);
  ToolBar1->SetButtonWidth(43);
  ToolBar1->SetButtonHeight(35);
  ToolBar1->SetImages(BusinessToolImages());
  AddToolButton(NewAction1);
  AddToolButton(EditAction1);
  AddToolButton(DeleteAction1);
  AddToolSeparator();
  AddToolButton(RefreshAction1);
  AddToolSeparator();
  ToolButton8 = new TToolButton(this);
  ToolButton8->SetName("ToolButton8");
  ToolButton8->SetParent(ToolBar1);
  ToolButton8->SetCaption("导出");
  ToolButton8->SetImageIndex(10);
  ToolButton8->SetDropdownMenu(PopupMenu1);
  ToolButton8->OnClick = MethodAddress(this, "ToolButton8Click");
  AddToolButton(PrintAction1);
  ToolButton17 = new TToolButton(this);
  ToolButton17->SetName("ToolButton17");
  ToolButton17->SetParent(ToolBar1);
  ToolButton17->SetCaption("设置");
  ToolButton17->SetImageIndex(6);
  ToolButton17->SetDropdownMenu(PopupMenu2);
  ToolButton17->OnClick = MethodAddress(this, "ToolButton17Click");
  AddToolSeparator();
  // The padded caption is set after AddToolButton returns, because assigning the action gives the
  // button the action's own caption.
  AddToolButton(ExitAction1)->SetCaption(" 退出 ");

  FindPanel1 = new TPanel(this);
  FindPanel1->SetName("FindPanel1");
  FindPanel1->SetCaption("");
  FindPanel1->SetParent(this);
  FindPanel1->SetAlign(alTop);
  // Controls aligned to the top stack by their Top, so this places the panel below the tool bar.
  FindPanel1->SetTop(ToolBar1->Height());
  FindPanel1->SetHeight(120);
  auto button = [this](const String& Name, const String& Caption, int Y, TNotifyEvent Click) {
    auto* b = new TButton(this);
    b->SetName(Name);
    b->SetParent(FindPanel1);
    b->SetCaption(Caption);
    // The right edge stays 88 - 75 = 13 pixels from the panel's, and the anchors keep that
    // distance when the window is resized.
    b->SetBounds(FindPanel1->ClientWidth() - 88, Y, 75, 25);
    b->SetAnchors({akTop, akRight});
    b->OnClick = Click;
    return b;
  };
  Button1 = button("Button1", "查询", 8, MethodAddress(this, "Button1Click"));
  // Return in a search field runs the query (not in the grid: see Dispatch).
  Button1->SetDefault(true);
  btnClear1 = button("btnClear1", "重置", 40, MethodAddress(this, "btnClear1Click"));
  // It has no handler yet: its menu belongs to the grid, so BuildGrid sets the click.
  Button2 = button("Button2", "功能▼", 72, nullptr);

  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName("MainMenu1");
  miEdit1 = AddMenuItem(MainMenu1->Items(), "编辑(&E)");
  // The group index decides where the menu goes when a child window's menu is merged into the main
  // window's.
  miEdit1->SetGroupIndex(1);
  for (TAction* a : {NewAction1, EditAction1, DeleteAction1}) AddMenuItem(miEdit1, "")->SetAction(a);
  AddMenuItem(miEdit1, "-");
  AddMenuItem(miEdit1, "")->SetAction(BatchUpdateAction1);
  miView1 = AddMenuItem(MainMenu1->Items(), "视图(&V)");
  miView1->SetName("miView1");
  miView1->SetGroupIndex(1);
  miView1->OnClick = MethodAddress(this, "miView1Click");
  miToolbar1 = AddMenuItem(miView1, "工具栏");
  miToolbar1->SetName("miToolbar1");
  miToolbar1->OnClick = MethodAddress(this, "miToolbar1Click");
  miFindPanel1 = AddMenuItem(miView1, "查找栏");
  miFindPanel1->SetName("miFindPanel1");
  miFindPanel1->OnClick = MethodAddress(this, "miFindPanel1Click");
  SetMenu(MainMenu1);
}

TListFrm::~TListFrm() = default;

TAction* TListFrm::MakeAction(const String& Name, const String& Caption, int Image, TNotifyEvent Handler) {
  auto* action = new TAction(this);
  action->SetName(Name);
  action->SetCaption(Caption);
  action->SetImageIndex(Image);
  action->SetActionList(ActionList1);
  action->OnExecute = std::move(Handler);
  return action;
}

TToolButton* TListFrm::AddToolButton(TAction* Action) {
  auto* button = new TToolButton(this);
  // The name derives from the action's, such as ToolNewAction1, and component names must be unique
  // within the window: one action can have one button here.
  button->SetName("Tool" + Action->Name());
  button->SetParent(ToolBar1);
  button->SetAction(Action);
  return button;
}

void TListFrm::AddToolSeparator() {
  auto* button = new TToolButton(this);
  button->SetParent(ToolBar1);
  button->SetStyle(tbsSeparator);
  button->SetWidth(8);
}

TMenuItem* TListFrm::AddMenuItem(TMenuItem* Parent, const String& Caption) {
  auto* item = new TMenuItem(this);
  // Items that get an action pass an empty caption and take their text from the action.
  if (!Caption.empty()) item->SetCaption(Caption);
  Parent->Add(item);
  return item;
}

void TListFrm::SetFindPanelHeight(int Height) { FindPanel1->SetHeight(Height); }

zrDBCtrls::TDBEdit* TListFrm::AddCriterionEdit(const String& Field, const String& Label, int X, int Y, int Width) {
  auto* edit = new zrDBCtrls::TDBEdit(this);
  edit->SetName("Edit" + Field);
  edit->SetParent(FindPanel1);
  // The label stands at X and the field 64 pixels further right: with X = 8 the field starts at
  // 72. Width counts the field alone.
  edit->SetBounds(X + 64, Y, Width, 21);
  edit->SetDataSource(DataSource1);
  edit->SetDataField(Field);
  if (!Label.empty()) AddLabel(FindPanel1, Label, X, Y + 3);
  return edit;
}

zrDBCtrls::TDBComboBox* TListFrm::AddCriterionCombo(const String& Field, const String& Label, int X, int Y, int Width,
                                                   const String& Items) {
  auto* box = new zrDBCtrls::TDBComboBox(this);
  box->SetName("Combo" + Field);
  box->SetParent(FindPanel1);
  box->SetBounds(X + 64, Y, Width, 21);
  box->SetDataSource(DataSource1);
  box->SetDataField(Field);
  // The text holds one choice per line.
  box->Items()->SetText(Items);
  if (!Label.empty()) AddLabel(FindPanel1, Label, X, Y + 3);
  return box;
}

void TListFrm::SetupGrid(int LayoutKey) {
  FGrid = new TzrGridcx(this);
  // View, bounds, data set and columns arrive one by one; the grid lays itself out once
  // they are all there.
  FGrid->BeginUpdate();
  try {
    // Plain new runs just the constructor, so this later step is called by hand, before BuildGrid
    // starts to use the grid.
    FGrid->AfterConstruction();
    BuildGrid(LayoutKey);
  } catch (...) {
    // BeginUpdate must be matched on the failing path too, or the grid would stay locked.
    FGrid->CancelUpdate();
    throw;
  }
  FGrid->EndUpdate();
}

void TListFrm::AfterConstruction() {
  // Becoming a child of the main window sizes and shows the window in several steps; the
  // grid lays itself out once, at their end.
  if (FGrid == nullptr) return TBasicFrm::AfterConstruction();
  FGrid->BeginUpdate();
  try {
    TBasicFrm::AfterConstruction();
  } catch (...) {
    FGrid->CancelUpdate();
    throw;
  }
  FGrid->EndUpdate();
}

// Asks the window itself first, then each editor it owns, since those go when the list goes and
// may hold unsaved changes. The first refusal keeps the list open, and the editors after it are
// not asked.
bool TListFrm::CloseQuery() {
  if (!TBasicFrm::CloseQuery()) return false;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* editor = dynamic_cast<TEditorFrm*>(Components(i)))
      if (!editor->CloseQuery()) return false;
  return true;
}

void TListFrm::Dispatch(TMessage& Message) {
  // The grid only browses: Return there leaves the operator on the row, rather than running
  // the search again with whatever the search panel holds and going back to the first row.
  if (Message.Msg == CM_DIALOGKEY && Message.WParam == VK_RETURN && FGrid != nullptr) {
    TWinControl* focused = ActiveControl();
    // The focus can lie in a control inside the grid, so both cases are tested. Returning here
    // keeps the key from Button1, the default button.
    if (focused != nullptr && (focused == FGrid || FGrid->ContainsControl(focused))) return;
  }
  TBasicFrm::Dispatch(Message);
}

// Needs the constructor's menus and Button2, and runs inside SetupGrid's update lock so that the
// steps cause one layout.
void TListFrm::BuildGrid(int LayoutKey) {
  FGrid->SetName("FGrid");
  FGrid->SetParent(this);
  FGrid->SetAlign(alClient);
  // The tag keeps the key under which the layout is loaded two lines below, once the data set is
  // attached.
  FGrid->SetTag(LayoutKey);
  FGrid->SetDataSet(TableSet()->Query());
  FGrid->LoadLayout(FGrid->Tag());

  // The host's record commands above the grid's own; they call the handlers, not the
  // actions, so they are never disabled.
  TzrPopupMenu* menu = FGrid->PopupMenuZr();
  menu->AddItem("批量更新...", true, [this](TObject* Sender) { BatchUpdateAction1Execute(Sender); });
  menu->AddItem("-", true, nullptr);
  menu->AddItem("删除...", true, MethodAddress(this, "DeleteAction1Execute"));
  menu->AddItem("修改", true, MethodAddress(this, "EditAction1Execute"));
  menu->AddItem("添加", true, MethodAddress(this, "NewAction1Execute"));

  FGrid->View()->OptionsView()->SetIndicator(true);
  auto* exports = static_cast<TzrPopupMenu*>(PopupMenu1);
  exports->AddActionItem(FGrid->ActionExport2Excel);
  exports->AddActionItem(FGrid->ActionExport2Html);
  exports->AddActionItem(FGrid->ActionExport);  // the wizard: chosen fields, text, HTML or CSV
  auto* settings = static_cast<TzrPopupMenu*>(PopupMenu2);
  settings->AddActionItem(FGrid->ActionColVisible);
  settings->AddActionItem(FGrid->ActionTableStyleSave);
  settings->AddSeparator();
  settings->AddActionItem(OptionAction1);
  // Called by the grid to store a row of a batch; BatchUpdateAction1Execute wraps it for the time
  // of its dialog and then puts it back.
  FGrid->BatchUpdateProc = [this] { StoreBatchRow(); };
  FGrid->OnDblClick = MethodAddress(this, "EditAction1Execute");
  Button2->OnClick = [this](TObject* Sender) { FGrid->ShowFunctionMenu(Sender); };

  AddMenuItem(miView1, "-");
  AddMenuItem(miView1, "")->SetAction(RefreshAction1);
  AddMenuItem(miView1, "-");
  // These actions belong to the grid, which is why the items are added here and not with the rest
  // of the menu in the constructor.
  AddMenuItem(miView1, "")->SetAction(FGrid->ActionSort);
  AddMenuItem(miView1, "")->SetAction(FGrid->ActionColVisible);
  AddMenuItem(miView1, "")->SetAction(FGrid->ActionTableStyleSave);
}

void TListFrm::Button1Click(TObject*) {
  // A value still being typed reaches the criteria row first; otherwise the query would run with
  // the old one.
  WhereSet()->PostEdits();
  RunQuery();
}

// Empties the criteria without running the query, so the listed rows stay until the next search.
void TListFrm::btnClear1Click(TObject*) { WhereSet()->Clear(); }

void TListFrm::NewAction1Execute(TObject*) { OpenEditor(true); }

void TListFrm::EditAction1Execute(TObject*) { OpenEditor(false); }

// The checks run in a fixed order: a row must exist before its key is read, and the right and the
// references are checked before the question, so that nobody confirms a delete that is then
// refused.
void TListFrm::DeleteAction1Execute(TObject*) {
  if (TableSet()->Query()->IsEmpty()) return;
  if (!AppOperator->CheckRight(DeleteRight, false)) return;
  String subject = DeleteSubject();
  if (!CheckNotReferenced(TableName(), KeyField()->AsInteger(), subject)) return;
  if (!ConfirmDelete(subject)) return;
  // No row deleted: another operator deleted it first (and the list has let it go).
  if (!DeleteCurrentRow()) MessageDlg(String("\r") + RecordDeletedText + "\t", mtInformation, TMsgDlgButtons{mbOK});
}

// Gives the trimmed text that names the current row, or an empty string when SubjectField is unset
// or the query has no such field.
String TListFrm::DeleteSubject() const {
  TField* field = SubjectField.empty() ? nullptr : TableSet()->Query()->FindField(SubjectField);
  return field != nullptr ? Trim(field->AsString()) : String();
}

void TListFrm::BatchUpdateAction1Execute(TObject* Sender) {
  // This stops an open query without rows; one that is not open yet goes on to the right check and
  // the grid.
  if (TableSet()->Query()->Active() && TableSet()->Query()->IsEmpty()) return;
  if (!AppOperator->CheckRight(SaveRight, false)) return;
  // What earlier saves left behind is taken and dropped, so that the notice at the end covers this
  // batch alone.
  TakeCarriedReferences();
  try {
    // The dialog offers only what the store writes: until the first row is stored, the Id
    // (what the store finds the row by) and the columns joined in from other tables (which
    // it never writes) cannot be modified.
    struct TLocked {
      TzrGridcx* Grid;
      std::function<void()> Store;
      // Each locked field with the ReadOnly it had before, so that a field that was already
      // read-only stays so after the release.
      std::vector<std::pair<TField*, bool>> Fields;
      // Can run more than once: the first call empties the list, and later ones, for the following
      // rows or from the destructor, find nothing to do.
      void Release() {
        for (auto& [field, was] : Fields) field->SetReadOnly(was);
        Fields.clear();
      }
      // Covers a cancelled dialog and an exception as well. The original procedure has to come
      // back because the wrapper refers to this local object. The object is gone before a catch
      // block below runs, so a reload there finds the fields unlocked.
      ~TLocked() {
        Release();
        Grid->BatchUpdateProc = Store;
      }
    } locked{FGrid, FGrid->BatchUpdateProc, {}};
    for (TField* field : FieldsNotWritten()) {
      // The old state is noted before the lock is set; read afterwards, it would be true for every
      // field.
      locked.Fields.emplace_back(field, field->ReadOnly());
      field->SetReadOnly(true);
    }
    // Without a store procedure there is nothing to wrap, and the grid's stays empty.
    if (locked.Store)
      FGrid->BatchUpdateProc = [&locked] {
        locked.Release();  // the store writes the Id and the joined columns it reads back
        locked.Store();
      };
    FGrid->BatchUpdateClick(Sender);
  } catch (const ERecordChanged& e) {
    // The rows before it are stored; this one and the rest are not, and show what they held.
    FollowCarriedReferences(true);
    // The current values are read when the operator accepts the offer; the rows stored so far are
    // followed up beforehand in either case.
    if (OfferReload(e.Message() + "\r批量更新在此停止.")) TableSet()->Refresh(KeyField());
    return;
  } catch (...) {
    // Rows stored before the failure still have to reach the other lists; the exception then goes
    // on to the caller.
    FollowCarriedReferences(true);
    throw;
  }
  FollowCarriedReferences(true);
}

// Refreshes the open lists that show rows of the tables the last saves carried changes into, and
// returns the notice for the operator, empty when there were none. With Show false the caller has
// to show the text. ListBehind, when given, is set on every normal return and tells whether a list
// failed to refresh.
String TListFrm::FollowCarriedReferences(bool Show, bool* ListBehind) {
  if (ListBehind != nullptr) *ListBehind = false;
  TCarriedReferences carried = TakeCarriedReferences();
  if (carried.Notice.empty()) return String();
  bool behind = false;
  if (TCustomForm* main = Application->MainForm())
    for (int i = 0; i < main->MDIChildCount(); ++i) {
      auto* list = dynamic_cast<TListFrm*>(main->MDIChildren(i));
      // Other kinds of child window are passed over, as are lists whose query is not open and so
      // show no rows to bring up to date.
      if (list == nullptr || !list->TableSet()->Query()->Active()) continue;
      for (const String& table : carried.Tables)
        if (list->ShowsRowsOf(table)) {
          // The saves are committed: a list that cannot read its rows now is told to be
          // refreshed, and the saves are not taken for failed.
          try {
            list->RefreshAction1Execute(nullptr);
          } catch (const Exception&) {
            behind = true;
          }
          // One refresh reads everything anew, so a list that shows two of the tables is not
          // refreshed twice.
          break;
        }
    }
  // The warning is added once, however many lists failed.
  String notice = carried.Notice + (behind ? "\r\n" + String(ListBehindText) : String());
  if (ListBehind != nullptr) *ListBehind = behind;
  if (Show) ShowInfo(notice);
  return notice;
}

// Raises a plain Exception, not ERecordChanged, so BatchUpdateAction1Execute passes it on instead
// of offering a reload.
void RaiseRowNotStored() { throw Exception("这条记录已不在数据库中, 批量更新在此停止."); }

// The printout lists the records as the grid shows them: in its order, with its rows.
void TListFrm::PrintAction1Execute(TObject*) {
  // The criteria row goes to the report as a second data set beside the listed rows.
  ShowReporter({TableSet()->Query(), WhereSet()->DataSet()}, ReportGroup, Grid()->ShownOrder());
}

void TListFrm::RefreshAction1Execute(TObject*) { TableSet()->Refresh(KeyField()); }

// An open list is refreshed; one that was not opened yet runs its query. Unlike Button1Click, this
// does not post what is still being typed in the search panel.
void TListFrm::ReadDataAgain() {
  if (TableSet()->Query()->Active()) RefreshAction1Execute(nullptr);
  else RunQuery();
}

void TListFrm::ExitAction1Execute(TObject*) { Close(); }

void TListFrm::ToolButton8Click(TObject* Sender) {
  auto* b = static_cast<TToolButton*>(Sender);
  // The point (0, Height) is the button's lower left corner, so the menu drops from there. Sender
  // must be the tool button itself, as the cast does not check it.
  TPoint p = b->ClientToScreen(TPoint{0, b->Height()});
  PopupMenu1->Popup(p.X, p.Y);
}

void TListFrm::ToolButton17Click(TObject* Sender) {
  auto* b = static_cast<TToolButton*>(Sender);
  TPoint p = b->ClientToScreen(TPoint{0, b->Height()});
  PopupMenu2->Popup(p.X, p.Y);
}

// Runs when the view menu is opened and sets the check marks from what is visible. The two toggles
// below negate the mark, not the visibility, so they depend on this having run: a visible bar is
// checked, and the click hides it.
void TListFrm::miView1Click(TObject*) {
  miToolbar1->SetChecked(ToolBar1->Visible());
  miFindPanel1->SetChecked(FindPanel1->Visible());
}

void TListFrm::miToolbar1Click(TObject*) { ToolBar1->SetVisible(!miToolbar1->Checked()); }

void TListFrm::miFindPanel1Click(TObject*) { FindPanel1->SetVisible(!miFindPanel1->Checked()); }

// Finds the first control bound to Field, ignoring case, among those BuildFindPanel made. Controls
// from AddCriterionEdit and AddCriterionCombo are not recorded, so they give null here.
TWinControl* TListFrm::CriterionControl(const String& Field) const {
  for (const auto& [field, control] : FCriterionControls)
    if (SameText(field, Field)) return control;
  return nullptr;
}

void TListFrm::FillCombo(const String& Field, const String& Items) {
  // A field without a control, or with one that is not a combo box, is passed over silently.
  if (auto* box = dynamic_cast<zrDBCtrls::TDBComboBox*>(CriterionControl(Field))) box->Items()->SetText(Items);
}

// Lays the entries out in three places per row and then puts the buttons where FindButtons says.
// FindButtons must be set before the call, since it also decides the field width and the rows.
void TListFrm::BuildFindPanel(const std::vector<TCriterionEntry>& Entries, int Height) {
  SetFindPanelHeight(Height);
  // The places are 232 apart: 64 for the label, up to 150 for the field, and 18 left as a gap.
  const int columns[] = {8, 240, 472};
  const int wide = FindButtons == fbTwoRows ? 145 : 150, half = 70, dateWidth = 100;
  const int rowTop[] = {10, 44};
  auto bind = [this](auto* control, const String& Field, int X, int Y, int W, const char* Name = nullptr) {
    // Without a name of its own a control is called after its field. The second control of a pair
    // is named this way, since the entry's name goes to the first.
    control->SetName(Name != nullptr ? String(Name) : "Crit" + Field);
    control->SetParent(FindPanel1);
    control->SetBounds(X, Y, W, 21);
    control->SetDataSource(DataSource1);
    control->SetDataField(Field);
    FCriterionControls.push_back({Field, control});
  };
  // A date range takes two places of a row, so that both dates show whole; one that would
  // start in the last place of a row starts the next row.
  int slot = 0;
  for (std::size_t i = 0; i < Entries.size(); ++i) {
    const TCriterionEntry& entry = Entries[i];
    const int span = entry.Kind == ccDateRange ? 2 : 1;
    // With two places of a row taken (slot 2), a date range needs 2 + 2 > 3, so slot moves to 3:
    // first place, second row, y = 10 + 32 = 42.
    if (slot % 3 + span > 3) slot += 3 - slot % 3;
    int x = columns[slot % 3], y = 10 + (slot / 3) * 32;
    slot += span;
    if (FindButtons == fbTwoRows) {
      // The last two fields share the second row; anything before them stands above.
      std::size_t fromEnd = Entries.size() - i;
      bool second = fromEnd <= 2;
      // With three entries, the first stands at x = 8 in the upper row; the second has fromEnd 2
      // and takes columns[0], the last has fromEnd 1 and takes columns[1] = 240.
      x = columns[second ? 2 - fromEnd : 0];
      y = rowTop[second ? 1 : 0];
    }
    AddLabel(FindPanel1, entry.Label, x, y + 3);
    x += 64;
    switch (entry.Kind) {
      case ccEdit: bind(new zrDBCtrls::TDBEdit(this), entry.Field, x, y, wide, entry.Name); break;
      case ccCombo: bind(new zrDBCtrls::TDBComboBox(this), entry.Field, x, y, wide, entry.Name); break;
      case ccRange:
        bind(new zrDBCtrls::TDBEdit(this), entry.Field, x, y, half, entry.Name);
        // The halves cover 70 + 10 + 70 = 150 pixels, the width of a single field outside the
        // two-row layout.
        bind(new zrDBCtrls::TDBEdit(this), entry.Field2, x + 80, y, half);
        break;
      case ccDateRange:
        // "出团时间 [from] 至 [to]".
        bind(new zrDBCtrls::TDBDateTimeEditEh(this), entry.Field, x, y, dateWidth, entry.Name);
        AddLabel(FindPanel1, "至", x + dateWidth + 4, y + 3)->SetTag(zrDBCtrls::RangeJoinTag);
        // The second date ends at x + 220. From the first place x is 72, so it reaches 292, past
        // the next place's start at 240; hence the span of two.
        bind(new zrDBCtrls::TDBDateTimeEditEh(this), entry.Field2, x + dateWidth + 20, y, dateWidth);
        break;
      case ccMonthDay:
        bind(new zrDBCtrls::TDBEdit(this), entry.Field, x, y, 36, entry.Name);
        AddLabel(FindPanel1, "月", x + 40, y + 3)->SetTag(zrDBCtrls::RangeJoinTag);
        bind(new zrDBCtrls::TDBEdit(this), entry.Field2, x + 58, y, 36);
        AddLabel(FindPanel1, "日", x + 98, y + 3);
        break;
    }
  }
  // The buttons are 75 x 25, 8 pixels apart; in the two-row layouts they keep within the
  // panel's 81 pixels.
  const int step = 75 + 8;
  switch (FindButtons) {
    // The buttons keep the column the constructor gave them, at 8, 40 and 72.
    case fbColumn: break;
    case fbSideBySide: {
      // In a panel 800 wide, right is 712 and Button1 starts at 712 - 83 = 629. The anchors to the
      // right edge stay as made.
      int right = FindPanel1->ClientWidth() - 88;
      Button1->SetBounds(right - step, 8, 75, 25);
      btnClear1->SetBounds(right, 8, 75, 25);
      Button2->SetBounds(right, 8 + 32, 75, 25);
      break;
    }
    case fbTwoRows:
      // Here the buttons follow the fields from the left, so the anchor to the right edge has to
      // go, or they would drift away when the window widens.
      for (TButton* b : {Button1, btnClear1, Button2}) b->SetAnchors({akLeft, akTop});
      // Two pixels higher than the field, a 25-pixel button is centred on a 21-pixel one. It ends
      // at 42 + 25 = 67, within the panel's height.
      Button1->SetBounds(columns[2], rowTop[1] - 2, 75, 25);
      Button2->SetBounds(columns[2] + step, rowTop[1] - 2, 75, 25);
      btnClear1->SetBounds(columns[2] + step, rowTop[0] - 2, 75, 25);
      break;
  }
}
