// The list grid reached by name, as stored forms and scripts reach it: its published
// properties in their order, its published methods, a script that reads the row count and
// runs the grid's commands, and a stored form that keeps the grid's values.
#include <algorithm>

#include "app/data/MasterTables.h"
#include "app/lists/zrDBGrids.h"
#include "app/shell/zrCtrls.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/Streams.h"
#include "script/fs_iinterpreter.h"
#include "suite/grid/cxGridDBTableView.h"
#include "tests/app/lists/RouteGridTest.h"

namespace {

// The rows a stored form's grid shows: a data set whose fields exist before it opens, as
// persistent fields do.
class TRouteRows : public TDataSet {
  TRAVEL_CLASS(TRouteRows, TDataSet)
public:
  explicit TRouteRows(TComponent* AOwner = nullptr) : TDataSet(AOwner) {
    CreateField(TIntegerField::StaticClass(), "Id");
    CreateField(TStringField::StaticClass(), "MingCheng", 40);
    CreateField(TStringField::StaticClass(), "ShiFaDi", 20);
  }

protected:
  // The form's rows stay closed here.
  void InternalFetch(TFetched&) override { throw EDatabaseError("TRouteRows is never opened"); }
};
TRAVEL_IMPLEMENT_CLASS(TRouteRows, TDataSet)
[[maybe_unused]] const bool kRouteRowsRegistered = [] {
  RegisterClass(TRouteRows::StaticClass());
  return true;
}();

class GridPublishedTest : public RouteGridTest {
protected:
  void SetUp() override {
    RouteGridTest::SetUp();
    Exec("insert into xianlu (Id, MingCheng, ShiFaDi) values (1, '海南五日游', '北京')");
    Exec("insert into xianlu (Id, MingCheng, ShiFaDi) values (2, '桂林三日游', '上海')");
    Exec("insert into xianlu (Id, MingCheng, ShiFaDi) values (3, '云南七日游', '广州')");
    Requery();
    Grid->SetDataSet(nullptr);
  }
  std::vector<String> ColumnFields(TzrGridcx* G) const {
    std::vector<String> out;
    for (int i = 0; i < G->View()->ColumnCount(); ++i) out.push_back(G->View()->Columns(i)->DataBinding()->FieldName());
    return out;
  }
};

}  // namespace

TEST_F(GridPublishedTest, PropertiesAndMethodsArePublishedInTheirOrder) {
  // The grid's own published properties come after the inherited ones, in this order;
  // only DataSet and Layout take a value (the events take handlers).
  struct TRow {
    const char* Name;
    TTypeKind Kind;
    bool Writable;
    const char* Type;
  };
  const TRow rows[] = {
      {"DataSet", tkClass, true, "TDataSet"},
      {"DataSource", tkClass, false, "TDataSource"},
      {"PopupMenuZr", tkClass, false, "TzrPopupMenu"},
      {"OnDblClick", tkMethod, true, "TNotifyEvent"},
      {"OnSelectChanged", tkMethod, true, "TGridSelectEvent"},
      {"OnEditChanged", tkMethod, true, "TNotifyEvent"},
      {"OnCellClick", tkMethod, true, "TGridCellClickEvent"},
      {"OnCellDblClick", tkMethod, true, "TGridCellClickEvent"},
      {"OnEditButtonClick", tkMethod, true, "TGridEditButtonClickEvent"},
      {"SelectedCount", tkInteger, false, "Integer"},
      {"RowCount", tkInteger, false, "Integer"},
      {"Layout", tkWString, true, "WideString"},
      {"View", tkClass, false, "TcxGridDBTableView"},
      {"ActionExport", tkClass, false, "TAction"},
      {"ActionExport2Excel", tkClass, false, "TAction"},
      {"ActionExport2Html", tkClass, false, "TAction"},
      {"ActionColVisible", tkClass, false, "TAction"},
      {"ActionTableStyleSave", tkClass, false, "TAction"},
      {"ActionSort", tkClass, false, "TAction"},
  };
  // OnDblClick the grid has already: declared again it keeps its inherited place, as
  // redeclared properties do; the others follow the inherited ones.
  std::vector<PPropInfo> own;
  for (PPropInfo p : GetPropInfos(TzrGridcx::StaticClass()))
    if (p->DeclaringClass == TzrGridcx::StaticClass()) own.push_back(p);
  const std::vector<PPropInfo>& all = GetPropInfos(TzrGridcx::StaticClass());
  EXPECT_EQ(all.size(), GetPropInfos(TcxGrid::StaticClass()).size() + std::size(rows) - 1);
  ASSERT_EQ(own.size(), std::size(rows));
  EXPECT_EQ(own[0]->Name, "OnDblClick");
  std::rotate(own.begin(), own.begin() + 1, own.begin() + 4);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const TRow& r = rows[i];
    PPropInfo p = own[i];
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(p->Name, r.Name);
    EXPECT_EQ(p->Kind(), r.Kind);
    EXPECT_EQ(p->Writable(), r.Writable);
    const String type = p->Kind() == tkClass ? String(p->PropType->ClassType->Name) : p->PropType->Name;
    EXPECT_EQ(type, r.Type);
    EXPECT_EQ(GetPropInfo(TzrGridcx::StaticClass(), String(r.Name)), p);
  }
  std::vector<String> methods;
  for (PMethodInfo m : GetMethodInfos(TzrGridcx::StaticClass())) methods.push_back(m->Name);
  EXPECT_EQ(methods, (std::vector<String>{"BatchUpdateClick", "ExportClick"}));
  // The actions were made in that order, captioned as the menus show them.
  std::vector<String> captions;
  for (int i = 0; i < Grid->ComponentCount(); ++i)
    if (auto* a = dynamic_cast<TAction*>(Grid->Components(i))) captions.push_back(a->Caption());
  EXPECT_EQ(captions, (std::vector<String>{"导出", "导出到Excel文档", "导出到Html网页文件", "列选择", "保存表格样式", "排序"}));
}

TEST_F(GridPublishedTest, ValuesReadAndSetByName) {
  SetObjectProp(Grid, "DataSet", Set->Query());
  EXPECT_EQ(Grid->DataSet(), Set->Query());
  EXPECT_EQ(GetObjectProp(Grid, "DataSource"), Grid->DataSource());
  EXPECT_EQ(Grid->DataSource()->DataSet(), Set->Query());
  EXPECT_EQ(GetObjectProp(Grid, "PopupMenuZr"), Grid->PopupMenuZr());
  EXPECT_EQ(GetObjectProp(Grid, "View"), Grid->View());
  EXPECT_EQ(dynamic_cast<TAction*>(GetObjectProp(Grid, "ActionSort"))->Caption(), "排序");
  EXPECT_EQ(GetObjectProp(Grid, "ActionExport2Html"), Grid->ActionExport2Html);

  SetStrProp(Grid, "Layout", "MingCheng=True120\r\nQuyv=False40\r\n");
  EXPECT_EQ(ColumnFields(Grid).size(), size_t(Set->Query()->FieldCount()));
  EXPECT_EQ(GetStrProp(Grid, "Layout"), Grid->GetLayout());
  EXPECT_EQ(GetStrProp(Grid, "Layout").substr(0, 45), "MingCheng=True120\r\nId=False75\r\nQuyv=False40\r\n");
  EXPECT_EQ(GetPropValue(Grid, "RowCount").AsInteger(), 3);
  EXPECT_EQ(GetOrdProp(Grid, "SelectedCount"), Grid->SelectedCount());
  // What only reads refuses a value; a class property refuses an object of another class.
  EXPECT_THROW(SetOrdProp(Grid, "RowCount", 5), EPropReadOnly);
  EXPECT_THROW(SetObjectProp(Grid, "DataSource", nullptr), EPropReadOnly);
  EXPECT_THROW(SetObjectProp(Grid, "DataSet", Grid), EPropertyError);
  EXPECT_EQ(Grid->DataSet(), Set->Query());
  SetObjectProp(Grid, "DataSet", nullptr);
  EXPECT_EQ(Grid->DataSet(), nullptr);

  // The published methods run by name: without data the batch update says so.
  TNotifyEvent batch = MethodAddress(Grid, "BatchUpdateClick");
  ASSERT_TRUE(batch);
  Dialogs.Answer(mrOk);
  batch(nullptr);
  EXPECT_EQ(Texts(), (std::vector<String>{"\r\n系统错误: 没有为TzrGridcx.DataSource指定DataSet对象,请与作者联系!\t"}));
  EXPECT_FALSE(MethodAddress(Grid, "SortDialog"));  // public, not published
}

TEST_F(GridPublishedTest, ScriptReadsTheRowCountAndRunsTheGridsCommands) {
  Grid->SetDataSet(Set->Query());
  Grid->SetLayout("MingCheng=True120\r\n");
  TfsScript script;
  script.Parent = GlobalScriptUnit();
  script.DeclareObject("Grid", Grid);
  script.DeclareVariable("Rows", "Integer", 0);
  script.DeclareVariable("Caption", "String", "");
  script.Lines()->SetText(
      "begin\n"
      "  Rows := Grid.RowCount;\n"
      "  Caption := Grid.ActionTableStyleSave.Caption;\n"
      "  Grid.ActionTableStyleSave.Execute;\n"
      "  Grid.DataSet := nil;\n"
      "  Grid.BatchUpdateClick(nil);\n"
      "end.");
  ASSERT_TRUE(script.Compile()) << script.ErrorMsg << " at " << script.ErrorPos;
  Dialogs.Answer(mrOk);
  Dialogs.Answer(mrOk);
  script.Execute();
  EXPECT_EQ(script.ErrorMsg, "");
  EXPECT_EQ(script.Find("Rows")->Value.AsInteger(), 3);
  EXPECT_EQ(script.Find("Caption")->Value.AsString(), "保存表格样式");
  // The action stored the layout under the grid's key and said so; the data set the
  // script took away leaves the batch update without data.
  EXPECT_EQ(Value("select F06 from syscols where F02=2").substr(0, 19), "MingCheng=True120\r\n");
  EXPECT_EQ(Texts(), (std::vector<String>{"\r\n列样式保存成功.\t",
                                          "\r\n系统错误: 没有为TzrGridcx.DataSource指定DataSet对象,请与作者联系!\t"}));
  EXPECT_EQ(Grid->DataSet(), nullptr);
  // A property that only reads cannot be assigned by a script.
  TfsScript bad;
  bad.Parent = GlobalScriptUnit();
  bad.DeclareObject("Grid", Grid);
  bad.Lines()->SetText("begin Grid.RowCount := 1; end.");
  EXPECT_FALSE(bad.Compile());
}

TEST_F(GridPublishedTest, StoredFormKeepsTheGridsValues) {
  TForm form(nullptr);
  form.SetName("RouteForm");
  auto* rows = new TRouteRows(&form);
  rows->SetName("Routes");
  auto* grid = new TzrGridcx(&form);
  grid->AfterConstruction();
  grid->SetName("Grid");
  grid->SetParent(&form);
  grid->SetTag(2);
  grid->SetDataSet(rows);
  grid->SetLayout("ShiFaDi=True90\r\nMingCheng=True120\r\n");
  auto* button = new TButton(&form);
  button->SetName("BatchB");
  button->SetParent(&form);
  button->OnClick = MethodAddress(grid, "BatchUpdateClick");
  const String layout = grid->GetLayout();
  // The first line's column leads; Id, which has no line, is hidden.
  ASSERT_EQ(ColumnFields(grid), (std::vector<String>{"ShiFaDi", "Id", "MingCheng"}));

  TStringStream out;
  out.WriteComponent(&form);
  const String bytes = out.DataString();
  // What only reads is not stored; the button's handler is stored by the grid's name.
  for (const char* name : {"Layout", "DataSet", "Grid.BatchUpdateClick"})
    EXPECT_NE(bytes.find(name), String::npos) << name;
  for (const char* name : {"RowCount", "SelectedCount", "DataSource", "PopupMenuZr", "ActionSort"})
    EXPECT_EQ(bytes.find(name), String::npos) << name;

  TStringStream in(bytes);
  std::unique_ptr<TComponent> copy(in.ReadComponent(nullptr));
  auto* gridCopy = dynamic_cast<TzrGridcx*>(copy->FindComponent("Grid"));
  auto* rowsCopy = dynamic_cast<TRouteRows*>(copy->FindComponent("Routes"));
  auto* buttonCopy = dynamic_cast<TButton*>(copy->FindComponent("BatchB"));
  ASSERT_TRUE(gridCopy && rowsCopy && buttonCopy);
  EXPECT_EQ(gridCopy->DataSet(), rowsCopy);
  EXPECT_EQ(gridCopy->Tag(), 2);
  // The layout was read before the data set's reference was set; it is built once the
  // form is read, so the columns come back in their order.
  EXPECT_EQ(ColumnFields(gridCopy), (std::vector<String>{"ShiFaDi", "Id", "MingCheng"}));
  EXPECT_EQ(gridCopy->GetLayout(), layout);
  TObject* target = nullptr;
  PMethodInfo method = MethodOfHandler(buttonCopy->OnClick, &target);
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->Name, "BatchUpdateClick");
  EXPECT_EQ(target, gridCopy);
  // Clicked, the button runs the copy's batch update, which wants open data.
  Dialogs.Answer(mrOk);
  buttonCopy->Click();
  EXPECT_EQ(Texts(), (std::vector<String>{"\r\n系统提示: 请先打开数据再操作!\t"}));
}
