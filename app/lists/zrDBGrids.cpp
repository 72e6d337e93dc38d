#include "app/lists/zrDBGrids.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <map>
#include <utility>

#include "app/data/DataSets.h"
#include "app/data/Database.h"
#include "app/data/Notices.h"
#include "app/lists/DataExport.h"
#include "app/lists/DataExporter.h"
#include "app/lists/BatchUpdate.h"
#include "app/lists/SortDlg.h"
#include "app/lists/xVisible.h"
#include "app/shell/Links.h"
#include "app/shell/Operators.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/DialogService.h"
#include "platform/sys/Shell.h"
#include "platform/ui/FileDialogs.h"
#include "app/shell/zrCtrls.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ActnList.h"
#include "script/fs_iinterpreter.h"
#include "script/fs_iregistrar.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/grid/cxGridDBTableView.h"
#include "suite/scripting/cxScriptClasses.h"

TRAVEL_IMPLEMENT_CLASS(TzrGridcx, TcxGrid)

PTypeInfo TypeInfoWideString() {
  static const TTypeInfo info = NamedTypeInfo(tkWString, "WideString");
  return &info;
}

namespace {
PTypeInfo EventType(const char* Name) {
  static std::map<String, TTypeInfo> types;
  auto it = types.find(Name);
  if (it == types.end()) it = types.emplace(Name, NamedTypeInfo(tkMethod, Name)).first;
  return &it->second;
}
}  // namespace

TRAVEL_PUBLISHED(TzrGridcx) {
  using G = TzrGridcx;
  P.Property("DataSet", &G::DataSet, &G::SetDataSet);
  P.Property("DataSource", &G::DataSource);
  P.Property("PopupMenuZr", &G::PopupMenuZr);
  P.Property("OnDblClick", &G::OnDblClick, &G::OnDblClick);
  P.Property("OnSelectChanged", &G::OnSelectChanged, &G::OnSelectChanged).Type(EventType("TGridSelectEvent"));
  P.Property("OnEditChanged", &G::OnEditChanged, &G::OnEditChanged);
  P.Property("OnCellClick", &G::OnCellClick, &G::OnCellClick).Type(EventType("TGridCellClickEvent"));
  P.Property("OnCellDblClick", &G::OnCellDblClick, &G::OnCellDblClick).Type(EventType("TGridCellClickEvent"));
  P.Property("OnEditButtonClick", &G::OnEditButtonClick, &G::OnEditButtonClick)
      .Type(EventType("TGridEditButtonClickEvent"));
  P.Property("SelectedCount", &G::SelectedCount);
  P.Property("RowCount", &G::RowCount);
  P.Property("Layout", &G::GetLayout, &G::SetLayout).Type(TypeInfoWideString());
  P.Property("View", &G::View);
  P.Property("ActionExport", [](G& g) { return g.ActionExport; });
  P.Property("ActionExport2Excel", [](G& g) { return g.ActionExport2Excel; });
  P.Property("ActionExport2Html", [](G& g) { return g.ActionExport2Html; });
  P.Property("ActionColVisible", [](G& g) { return g.ActionColVisible; });
  P.Property("ActionTableStyleSave", [](G& g) { return g.ActionTableStyleSave; });
  P.Property("ActionSort", [](G& g) { return g.ActionSort; });
}

TRAVEL_PUBLISHED_METHODS(TzrGridcx) {
  M.Method("BatchUpdateClick", &TzrGridcx::BatchUpdateClick);
  M.Method("ExportClick", &TzrGridcx::ExportClick);
}

namespace {
[[maybe_unused]] const bool GridcxRegistered = [] {
  RegisterClass(TzrGridcx::StaticClass());
  return true;
}();
}  // namespace

namespace {
// The grid's view tells the grid of double-clicks on its rows through its controller,
// which every double-click on the view's window reaches.
class TzrGridTableController : public TcxGridTableController {
public:
  using TcxGridTableController::TcxGridTableController;
  void DoubleClick() override;
  // The press that completes a double-click comes after it; when the double-click was
  // forwarded it must not take the focus back from the window the host opened.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    bool forwarded = FForwarded;
    FForwarded = false;
    if (forwarded && Shift.Contains(ssDouble)) return;
    TcxGridTableController::MouseDown(Button, Shift, X, Y);
  }

private:
  bool FForwarded = false;
};

class TzrGridDBTableView : public TcxGridDBTableView {
public:
  using TcxGridDBTableView::TcxGridDBTableView;
  TNotifyEvent OnDblClick;

protected:
  std::unique_ptr<TcxCustomGridController> CreateController() override {
    return std::make_unique<TzrGridTableController>(this);
  }
};

void TzrGridTableController::DoubleClick() {
  TcxGridTableController::DoubleClick();
  auto* view = static_cast<TzrGridDBTableView*>(GridView());
  if (!view->OnDblClick) return;
  // A double-click on a row opens its record; two quick clicks on a column header are
  // two sorts, not a request for the record.
  TPoint at = Site() != nullptr ? Site()->MouseDownPos() : TPoint{};
  if (!dynamic_cast<TcxGridRecordHitTest*>(ViewInfo()->GetHitTest(at.X, at.Y))) return;
  FForwarded = true;
  view->OnDblClick(view);
}

// Every other record, beginning with the first, is drawn on this light cream.
constexpr TColor EvenRecordColor = TColor(0xF0FBFF);
}  // namespace

TzrGridcx::TzrGridcx(TComponent* AOwner) : TcxGrid(AOwner) {}

// The level tree exists once the grid is constructed through; the view, its level, the
// data source, the menu and the actions are made then.
void TzrGridcx::AfterConstruction() {
  TcxGrid::AfterConstruction();
  LookAndFeel()->SetKind(lfStandard);
  auto* view = TcxCustomGridView::Create<TzrGridDBTableView>();
  view->OnDblClick = [this](TObject* Sender) { ViewDblClick(Sender); };
  FView = view;
  FView->OptionsCustomize()->SetColumnFiltering(false);
  FView->OptionsData()->Deleting = false;
  FView->OptionsData()->Inserting = false;
  FView->OptionsData()->Editing = false;
  FView->OptionsSelection()->SetMultiSelect(false);
  FView->OptionsView()->SetCellAutoHeight(true);
  FView->OptionsView()->SetCellEndEllipsis(true);
  FView->OptionsView()->SetGroupByBox(false);
  FView->OptionsView()->SetHeaderAutoHeight(true);

  FView->OnCellClick = [this](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo* ACellViewInfo, TMouseButton,
                              TShiftState, bool& AHandled) {
    if (!OnCellClick) return;
    auto* column = dynamic_cast<TcxGridDBColumn*>(ACellViewInfo ? ACellViewInfo->Item() : nullptr);
    OnCellClick(column ? column->DataBinding()->Field() : nullptr);
    AHandled = true;
  };
  FView->OnFocusedRecordChanged = [this](TcxCustomGridTableView*, TcxCustomGridRecord*,
                                         TcxCustomGridRecord* AFocusedRecord, bool) {
    if (!OnSelectChanged) return;
    bool valid = AFocusedRecord != nullptr && AFocusedRecord->RecordIndex() >= 0 &&
                 AFocusedRecord->RecordIndex() < FView->DataController()->GetRecordCount();
    OnSelectChanged(valid);
  };
  FView->OnEditChanged = [this](TcxCustomGridTableView*, TcxCustomGridTableItem* AItem) {
    // Only the item being edited in place counts.
    TcxGridEditingController* editing = FView->Controller()->EditingController();
    if (OnEditChanged && editing != nullptr && AItem == editing->EditingItem()) OnEditChanged(this);
  };
  FView->OptionsView()->SetIndicatorWidth(30);
  FView->OnCustomDrawIndicatorCell = [this](TcxGridTableView*, TcxCanvas* ACanvas,
                                            TcxCustomGridIndicatorItemViewInfo* AViewInfo,
                                            bool& ADone) { DrawIndicatorCell(ACanvas, AViewInfo, ADone); };
  FView->OnCustomDrawCell = [this](TcxCustomGridTableView* Sender, TcxCanvas* ACanvas,
                                   TcxGridTableDataCellViewInfo* AViewInfo,
                                   bool& ADone) { CustomDrawCell(Sender, ACanvas, AViewInfo, ADone); };

  // The grid frees its level itself, after the view: the owner must not free it first.
  FLevel = RootLevel()->Add();
  if (TComponent* owner = FLevel->Owner()) owner->RemoveComponent(FLevel);
  FLevel->SetGridView(FView);

  FDataSource = new TDataSource();
  FView->DataController()->SetDataSource(FDataSource);
  // Open, refresh, a search: the rows loaded may hold longer numbers than before.
  FView->DataController()->AddDataChangedListener([this](TObject*) { FitDefaultWidths(); });

  FPopupMenuZr = new TzrPopupMenu();
  SetPopupMenu(FPopupMenuZr);
  BuildPopupMenu();

  auto make = [this](const String& Caption, std::function<void()> Run) {
    auto* action = new TAction(this);
    action->SetCaption(Caption);
    if (Run) action->OnExecute = [Run](TObject*) { Run(); };
    return action;
  };
  ActionExport = make("导出", [this] { ExportClick(this); });
  ActionExport2Excel = make("导出到Excel文档", [this] { ExportToExcel(); });
  ActionExport2Html = make("导出到Html网页文件", [this] { ExportToHtml(); });
  ActionColVisible = make("列选择", [this] { ChooseColumns(); });
  ActionTableStyleSave = make("保存表格样式", [this] { SaveTableStyle(); });
  ActionSort = make("排序", [this] { SortDialog(); });
  zrRegisterGridScriptClasses();
}

void TzrGridcx::Loaded() {
  TcxGrid::Loaded();
  if (!FLayoutStreamed) return;
  FLayoutStreamed = false;
  SetLayout(std::exchange(FStreamedLayout, String()));
}

TzrGridcx::~TzrGridcx() {
  SetPopupMenu(nullptr);
  delete FView;
  FView = nullptr;
  delete FLevel;
  FLevel = nullptr;
  delete FDataSource;
  delete FPopupMenuZr;
}

TDataSet* TzrGridcx::DataSet() const { return FDataSource->DataSet(); }
void TzrGridcx::SetDataSet(TDataSet* Value) { FDataSource->SetDataSet(Value); }

int TzrGridcx::GetRowCount() const { return FView->ViewData()->RecordCount(); }

std::vector<int> TzrGridcx::ShownOrder() const {
  std::vector<int> order;
  TcxCustomGridTableViewData* data = FView->ViewData();
  for (int i = 0; i < data->RecordCount(); ++i)
    if (int index = data->Records(i)->RecordIndex(); index >= 0) order.push_back(index + 1);
  return order;
}

int TzrGridcx::GetSelectedCount() const {
  int count = 0;
  TcxCustomGridTableViewData* data = FView->ViewData();
  for (int i = 0; i < data->RecordCount(); ++i)
    if (data->Records(i)->Selected()) ++count;
  return count;
}

void TzrGridcx::BuildPopupMenu() {
  FPopupMenuZr->ClearItems();
  FPopupMenuZr->AddItem("排序", false, [this](TObject*) { SortDialog(); });
  FPopupMenuZr->AddItem("-", false, nullptr);
  FPopupMenuZr->AddItem("列选择", false, [this](TObject*) { ChooseColumns(); });
  FPopupMenuZr->AddItem("保存表格样式", false, [this](TObject*) { SaveTableStyle(); });
  FPopupMenuZr->AddItem("-", false, nullptr);
  FPopupMenuZr->AddItem("导出到Excel文档", false, [this](TObject*) { ExportToExcel(); });
  FPopupMenuZr->AddItem("导出到Html网页文件", false, [this](TObject*) { ExportToHtml(); });
}

void TzrGridcx::ShowFunctionMenu(TObject* Sender) {
  auto* control = dynamic_cast<TWinControl*>(Sender);
  if (!control) return;
  TPoint p = control->ClientToScreen(TPoint{0, control->ClientHeight()});
  FPopupMenuZr->Popup(p.X, p.Y);
}

bool TzrGridcx::CheckDataOpen() {
  if (!DataSet()) {
    ShowInfo("系统错误: 没有为TzrGridcx.DataSource指定DataSet对象,请与作者联系!");
    return false;
  }
  if (!DataSet()->Active()) {
    ShowInfo("系统提示: 请先打开数据再操作!");
    return false;
  }
  return true;
}

void TzrGridcx::BuildColumns(bool Visible) {
  FDefaultWidths.clear();
  FView->ClearItems();
  TDataSet* set = DataSet();
  if (!set) return;
  for (int i = 0; i < set->FieldCount(); ++i) {
    TField* field = set->Fields()[i];
    if (!field->Visible()) continue;
    TcxGridDBColumn* column = FView->CreateColumn();
    column->DataBinding()->SetFieldName(field->FieldName());
    column->SetCaption(field->DisplayLabel());
    column->SetWidth(field->DisplayWidth());
    column->SetVisible(Visible);
    FDefaultWidths[column] = column->Width();
  }
  FitDefaultWidths();
}

namespace {
// The runs of a text that a cell cannot break: Latin letters, digits and marks between
// blanks. Chinese characters end a run, since a line may break at any of them.
std::vector<String> UnbreakableWords(const String& Text) {
  std::vector<String> words;
  String word;
  for (char c : Text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80 && !std::isspace(b)) {
      word += c;
      continue;
    }
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}
}  // namespace

void TzrGridcx::FitDefaultWidths() {
  if (FDefaultWidths.empty()) return;
  TcxCustomDataController* data = FView->DataController();
  for (int i = 0; i < FView->ColumnCount(); ++i) {
    TcxGridDBColumn* column = FView->Columns(i);
    auto it = FDefaultWidths.find(column);
    if (it == FDefaultWidths.end()) continue;
    if (column->Width() != it->second) {
      FDefaultWidths.erase(it);  // sized by the user since
      continue;
    }
    TField* field = column->DataBinding()->Field();
    if (!field) continue;
    // Measured as the column sizes itself to its values (best fit), one word at a time.
    TcxCustomEditProperties* properties = column->GetProperties();
    if (!properties) continue;
    TcxViewParams params;
    column->GetCellParams(nullptr, params);
    auto style = TcxContainerStyle::Create(properties->GetStyleClass(), nullptr, false);
    if (params.Font) style->SetFont(params.Font);
    auto viewData = properties->CreateViewData(static_cast<TcxCustomEditStyle*>(style.get()), true);
    TcxCanvas* canvas = cxEditMeasureCanvas();
    TcxEditSizeProperties sizing;
    int widest = 0;
    for (int r = 0; r < data->GetRecordCount(); ++r)
      for (const String& word : UnbreakableWords(data->GetDisplayText(r, column->Index()))) {
        TSize size{0, 0};
        viewData->CalculateEditContentSize(canvas, Variant(word), sizing, size);
        widest = std::max(widest, int(size.cx));
      }
    if (widest == 0) continue;
    std::unique_ptr<TcxCustomEditViewInfo> info{CreateAs<TcxCustomEditViewInfo>(properties->GetViewInfoClass())};
    TSize constant{0, 0}, minContent{0, 0};
    viewData->GetEditConstantPartSize(canvas, sizing, constant, info.get(), minContent);
    int needed = std::max(widest, int(minContent.cx)) + int(constant.cx) + 2;
    TcxGridLines lines = FView->OptionsView()->GridLines();
    if (lines == glBoth || lines == glVertical) needed += FView->ViewInfo()->GetGridLineWidth();
    const int width = std::min(needed, 4 * field->DisplayWidth());
    if (width <= column->Width()) continue;
    column->SetWidth(width);
    it->second = column->Width();
  }
}

String TzrGridcx::GetLayout() const {
  TStringList lines;
  for (int i = 0; i < FView->ColumnCount(); ++i) {
    TcxGridDBColumn* column = FView->Columns(i);
    String value = String(column->Visible() ? "True" : "False") + std::to_string(column->Width());
    String name = column->DataBinding()->FieldName();
    int at = lines.IndexOfName(name);
    if (at >= 0) lines.SetStrings(at, name + "=" + value);
    else lines.Add(name + "=" + value);
  }
  return lines.Text();
}

TcxGridDBColumn* TzrGridcx::FindColumnByFieldName(const String& Name) const {
  for (int i = 0; i < FView->ColumnCount(); ++i)
    if (FView->Columns(i)->DataBinding()->FieldName() == Name) return FView->Columns(i);
  return nullptr;
}

void TzrGridcx::SetLayout(const String& Text) {
  if (ComponentState().Contains(csLoading)) {
    // The data set of a stored form is set after every component is read; the columns
    // are built from its fields in Loaded.
    FStreamedLayout = Text;
    FLayoutStreamed = true;
    return;
  }
  BuildColumns(Text.empty());
  if (Text.empty()) return;
  FDefaultWidths.clear();  // the stored widths stand as they are
  TStringList lines;
  lines.SetText(Text);
  // Visibility and width of each column that has a line. A width that is no number stops
  // the layout there: that column keeps the visibility its line gave, and the columns stay
  // in field order.
  bool complete = true;
  for (int i = 0; i < FView->ColumnCount(); ++i) {
    TcxGridDBColumn* column = FView->Columns(i);
    int at = lines.IndexOfName(column->DataBinding()->FieldName());
    if (at < 0) continue;
    String value = lines.ValueFromIndex(at);
    column->SetVisible(value.find("True") != String::npos);
    String digits = StringReplace(StringReplace(value, "True", "", {rfReplaceAll, rfIgnoreCase}), "False", "",
                                  {rfReplaceAll, rfIgnoreCase});
    int width = 0;
    if (!TryStrToInt(digits, width)) {
      complete = false;
      break;
    }
    column->SetWidth(width);
  }
  if (!complete) return;
  // The lines' order, from the last line up: each line's column moves to the line's
  // position (or last). The view keeps its columns where they were made, so the columns
  // are made again in the resulting order with what the lines gave them.
  struct TShape {
    String Field;
    bool Visible;
    int Width;
  };
  std::vector<TShape> order;
  for (int i = 0; i < FView->ColumnCount(); ++i) {
    TcxGridDBColumn* c = FView->Columns(i);
    order.push_back({c->DataBinding()->FieldName(), c->Visible(), c->Width()});
  }
  for (int line = lines.Count() - 1; line >= 0; --line) {
    String name = lines.Names(line);
    auto it = std::find_if(order.begin(), order.end(), [&](const TShape& s) { return s.Field == name; });
    if (it == order.end()) continue;
    TShape shape = *it;
    order.erase(it);
    order.insert(order.begin() + std::min<std::ptrdiff_t>(line, std::ptrdiff_t(order.size())), shape);
  }
  TDataSet* set = DataSet();
  FView->ClearItems();
  for (const TShape& shape : order) {
    TcxGridDBColumn* column = FView->CreateColumn();
    column->DataBinding()->SetFieldName(shape.Field);
    column->SetCaption(set->FieldByName(shape.Field)->DisplayLabel());
    column->SetWidth(shape.Width);
    column->SetVisible(shape.Visible);
  }
}

bool TzrGridcx::LoadLayout(int Key) {
  String text;
  bool found = false;
  try {
    AppRecordSet->Open("select F06 from syscols where F02=:KeyId", {DBParam("KeyId", Key)});
    TDataSet* rows = AppRecordSet->DataSet();
    if (rows->Active() && !rows->IsEmpty()) {
      found = true;
      text = rows->Fields()[0]->AsString();
    }
    rows->Close();
  } catch (const EAbort&) {
    // The failing statement was shown; the layout counts as missing.
  }
  SetLayout(text);
  return found;
}

bool TzrGridcx::SaveLayout(int Key) {
  AppRecordSet->Open("select 1 from syscols where F02=:Id", {DBParam("Id", Key)});
  TDataSet* rows = AppRecordSet->DataSet();
  bool one = rows->Active() && rows->RecordCount() == 1;
  rows->Close();
  int affected = one ? AppDatabase->ExecSQL("update syscols set F06=:Value where F02=:KeyId",
                                            {DBParam("Value", GetLayout()), DBParam("KeyId", Key)})
                     : AppDatabase->ExecSQL("insert into syscols (F02,F06) values (:Id, :S)",
                                            {DBParam("Id", Key), DBParam("S", GetLayout())});
  return affected == 1;
}

void TzrGridcx::SaveTableStyle() {
  if (!AppOperator->CheckRight(10006, false)) return;
  if (SaveLayout(Tag())) ShowInfo("列样式保存成功.");
}

void TzrGridcx::CustomDrawCell(TcxCustomGridTableView*, TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo,
                               bool&) {
  TcxCustomGridRecord* record = AViewInfo->GetGridRecord();
  // A cell drawn selected keeps the selection colour; the focused cell of the current row
  // is not drawn selected (it shows the focus) and takes the shade of its row.
  if (!record || AViewInfo->GetSelected()) return;
  if (record->RecordIndex() % 2 == 0) ACanvas->SetBrushColor(EvenRecordColor);
}

void TzrGridcx::ViewDblClick(TObject*) {
  if (OnDblClick) OnDblClick(this);
  if (!OnCellDblClick) return;
  auto* column = dynamic_cast<TcxGridDBColumn*>(FView->Controller()->FocusedItem());
  if (!column) return;  // no focused column: no field to name
  OnCellDblClick(column->DataBinding()->Field());
}

void TzrGridcx::DrawIndicatorCell(TcxCanvas* ACanvas, TcxCustomGridIndicatorItemViewInfo* AViewInfo, bool& ADone) {
  String text;
  TcxBorders borders;
  if (AViewInfo->IsHeader()) {
    text = "NO";
    borders = {bLeft, bTop, bRight, bBottom};
  } else {
    auto* row = dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(AViewInfo);
    TcxCustomGridRecord* record = row ? row->GetGridRecord() : nullptr;
    if (!record) return;
    text = std::to_string(record->Index() + 1);
    TFontStyles style = ACanvas->Font()->Style();
    if (record->Selected()) style.Include(fsBold);
    else style.Exclude(fsBold);
    ACanvas->Font()->SetStyle(style);
    borders = {bLeft, bRight, bBottom};
  }
  // A row cell keeps off the borders its look gives it; the header takes its whole cell.
  TRect bounds = AViewInfo->IsHeader() ? AViewInfo->Bounds : AViewInfo->GetContentBounds();
  TRect textArea{bounds.Left + 1, bounds.Top + 1, bounds.Right - 1, bounds.Bottom - 1};
  FView->GetPainter()->DrawHeader(ACanvas, bounds, textArea, TcxHeaderNeighbors(), borders, cxbsNormal,
                                          taCenter, vaCenter, false, false, text, ACanvas->Font(), clWindowText,
                                          clBtnFace);
  ADone = true;
}

namespace {
// The save dialog of an export; empty when cancelled.
String AskExportFile(const String& Filter, const String& Ext) {
  TSaveDialog dialog;
  dialog.SetFilter(Filter);
  dialog.SetDefaultExt(Ext);
  return dialog.Execute() ? dialog.FileName() : String();
}

void OfferToOpen(const String& FileName, int Count) {
  if (MessageDlg("\r\n导出成功, 共 " + std::to_string(Count) + " 条记录,是否现在就打开?    ", mtConfirmation,
                 {mbOK, mbCancel}) == mrOk)
    OpenWithProgram(FileName);
}
}  // namespace

std::vector<TExportColumn> TzrGridcx::ExportColumns() const {
  std::vector<TExportColumn> columns;
  for (int i = 0; i < FView->ColumnCount(); ++i) {
    TcxGridDBColumn* column = FView->Columns(i);
    TField* field = column->DataBinding()->Field();
    if (column->Visible() && field) columns.push_back({column->Caption(), field});
  }
  return columns;
}

void TzrGridcx::ExportToExcel() {
  if (!AppOperator->CheckRight(10004, false)) return;
  TDataSet* set = DataSet();
  if (!set || !set->Active()) return;
  String file = AskExportFile("Microsoft Excel 电子表格 (*.xlsx)|*.xlsx", "xlsx");
  if (file.empty()) return;
  int count = WriteWorkbook(file, TExportRows(set, ShownOrder()), ExportColumns());
  OfferToOpen(file, count);
}

void TzrGridcx::ExportToHtml() {
  if (!AppOperator->CheckRight(10004, false)) return;
  TDataSet* set = DataSet();
  if (!set || !set->Active()) return;
  String file = AskExportFile("网页文件(*.htm;*.html)|*.htm;*.html", "html");
  if (file.empty()) return;
  OfferToOpen(file, WriteHtmlTable(file, TExportRows(set, ShownOrder()), ExportColumns()));
}

void TzrGridcx::ExportClick(TObject*) {
  if (!AppOperator->CheckRight(10004, false)) return;
  TDataSet* set = DataSet();
  if (!set || !set->Active()) return;
  TDataExporterFrm wizard(nullptr, set);
  wizard.AfterConstruction();
  wizard.SetRecordOrder(ShownOrder());
  wizard.ShowModal();
}

void TzrGridcx::ChooseColumns() {
  if (!AppOperator->CheckRight(10008, false)) return;
  RColItems items;
  for (int i = 0; i < FView->ColumnCount(); ++i)
    items.push_back({i, FView->Columns(i)->Caption(), FView->Columns(i)->Visible()});
  TxVisibleFrm dialog(this);
  dialog.AfterConstruction();
  dialog.SetItems(&items);
  if (dialog.ShowModal() != mrOk) return;
  for (const RColItem& item : items)
    if (item.Index < FView->ColumnCount()) FView->Columns(item.Index)->SetVisible(item.Visible);
}

void TzrGridcx::SortDialog() {
  if (!CheckDataOpen()) return;
  TDataSet* set = DataSet();
  TSortFrm dialog(nullptr);
  dialog.AfterConstruction();
  dialog.LoadFields(set, true);
  dialog.SetSortString(set->Sort());
  if (dialog.ShowModal() != mrOk) return;
  set->SetSort(dialog.GetSortString());
  FView->DataController()->ClearSorting(false);
  FView->ViewData()->RefreshRecords();
}

void TzrGridcx::BatchUpdateClick(TObject*) {
  if (!CheckDataOpen()) return;
  if (!BatchUpdateProc) {
    ShowInfo("没有指定BatchUpdate更新过程, 操作被取消.");
    return;
  }
  TBatchUpdateFrm dialog(nullptr);
  dialog.AfterConstruction();
  for (int i = 0; i < FView->ColumnCount(); ++i) {
    TField* field = FView->Columns(i)->DataBinding()->Field();
    if (field && field->Visible() && field->CanModify()) dialog.AddItem(field->DisplayLabel(), field->FieldName(), field);
  }
  if (dialog.ShowModal() != mrOk) return;
  ApplyBatchValue(DataSet()->FieldByName(dialog.ItemFieldName()), dialog.Value());
}

void TzrGridcx::ApplyBatchValue(TField* Field, const String& Value) {
  TDataSet* set = DataSet();
  TcxCustomGridTableViewData* data = FView->ViewData();
  for (int i = 0; i < data->RecordCount(); ++i) {
    TcxCustomGridRecord* record = data->Records(i);
    if (!record->Selected()) continue;
    set->SetRecNo(record->RecordIndex() + 1);
    set->Edit();
    Field->SetAsVariant(Variant(Value));
    // Stored while the row still knows what it held before, so that the store can tell
    // whether someone else changed it since it was loaded.
    if (BatchUpdateProc) BatchUpdateProc();
    if (set->State() == dsEdit) set->Post();
  }
}

namespace {
struct TGridScriptClasses {
  TGridScriptClasses() {
    TfsScript* s = GlobalScriptUnit();
    if (s == nullptr) return;
    // The grid is one of the suite's: scripts reach its view, options and look by the
    // suite's members, declared once, when the first grid is made rather than at start.
    cxRegisterScriptClasses();
    const void* saved = s->OwnerTag;
    s->OwnerTag = this;
    // The grid's commands are actions: scripts run them as the menus do. The class may be
    // known already, from the suite's controls that name an action, without the method.
    TfsClassVariable* action = s->FindClass("TBasicAction");
    if (action == nullptr) action = s->DeclareClass(TBasicAction::StaticClass(), "TComponent");
    if (action != nullptr && action->FindMember("Execute") == nullptr)
      action->DeclareMethod("function Execute: Boolean", [](TObject* I, TClass, const String&, fsreg::P&) {
        return Variant(fsreg::As<TBasicAction>(I)->Execute());
      });
    if (s->FindClass("TAction") == nullptr) {
      fsreg::TRegistrar<TAction> action(s, "TBasicAction");
    }
    fsreg::TRegistrar<TzrGridcx> grid(s, "TWinControl");
    s->OwnerTag = saved;
  }
  ~TGridScriptClasses() {
    if (TfsScript* s = GlobalScriptUnit()) s->RemoveItemsOf(this);
  }
};
}  // namespace

void zrRegisterGridScriptClasses() { static TGridScriptClasses classes; }
