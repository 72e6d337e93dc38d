// What the roads through the list windows add to the scenario fixture: a click on a
// column header, a double-click on a grid row, the desktop's buttons.
#pragma once

#include <functional>

#include "app/lists/zrDBGrids.h"
#include "app/shell/Desktop.h"
#include "app/shell/zrCtrls.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "suite/grid/cxGridDBTableView.h"
#include "tests/app/scenarios/ScenarioSupport.h"

class ListRoadTest : public ScenarioTest {
protected:
  // The header cell of the list's column with that caption, in the grid site's
  // coordinates; empty when the column shows no header.
  TRect HeaderCell(TWinControl* List, const String& Caption) {
    TcxGridHeaderViewInfo* header = GridOf(List)->View()->ViewInfo()->HeaderViewInfo();
    for (int i = 0; i < header->Count(); ++i)
      if (header->Items(i)->Column()->Caption() == Caption) return header->Items(i)->Bounds;
    ADD_FAILURE() << "no column header \"" << Caption << "\"";
    return {};
  }
  // The header of the list's column with that caption, clicked.
  void ClickHeader(TWinControl* List, const String& Caption) {
    const TRect r = HeaderCell(List, Caption);
    if (IsRectEmpty(r)) return;
    ClickAt(GridOf(List)->View()->GetSite(), {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  // The list's grid row (0: the top one shown), clicked or double-clicked.
  void ClickRow(TWinControl* List, int Row, bool Double = false) {
    TcxGridDBTableView* view = GridOf(List)->View();
    auto* rows = view->ViewInfo()->RecordsViewInfo();
    if (Row >= rows->Count()) {
      ADD_FAILURE() << "no grid row " << Row;
      return;
    }
    const TRect& r = rows->Items(Row)->Cells(1)->Bounds;
    const TPoint centre{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    if (Double) DoubleClickAt(view->GetSite(), centre);
    else ClickAt(view->GetSite(), centre);
  }
  void DoubleClickRow(TWinControl* List, int Row) { ClickRow(List, Row, true); }
  // The desktop's button (by name) on its tab (by name), clicked.
  void ClickDesktop(const String& Tab, const String& Button) {
    TDesktopFrm* desktop = nullptr;
    for (int i = 0; i < Main()->MDIChildCount() && desktop == nullptr; ++i)
      desktop = dynamic_cast<TDesktopFrm*>(Main()->MDIChildren(i));
    ASSERT_NE(desktop, nullptr);
    desktop->Show();
    H.RunUntilIdle();
    Click(FindControl(desktop, Tab));
    Click(FindControl(desktop, Button));
  }
  int OpenChildren() const { return Main()->MDIChildCount(); }
  // 批量更新 chosen in the list's 功能▼ menu, its column chosen with the keys in the
  // dropped-down 项目 list; Inside then runs in the dialog ("修改"), which it closes.
  void InBatchUpdate(TCustomForm* List, const String& Column, const std::function<void(TCustomForm* Dialog)>& Inside) {
    WhileModal(
        [&] {
          TCustomForm* dialog = ActiveForm();
          ASSERT_EQ(dialog->Caption(), "修改");
          auto* column = dynamic_cast<TComboBox*>(FindControl(dialog, "ComboBox1"));
          ASSERT_NE(column, nullptr);
          Click(column);
          const int at = column->Items()->IndexOf(Column);
          ASSERT_GE(at, 0);
          for (int i = 0; i <= at; ++i) Key(VK_DOWN);
          Key(VK_RETURN);  // the choice in the list: the dialog stays
          ASSERT_EQ(column->Text(), Column);
          ASSERT_EQ(ActiveForm(), dialog);
          Inside(dialog);
        },
        [&] { ChoosePopupItem(GridOf(List)->PopupMenuZr(), "批量更新...", [&] { Click(FindControl(List, "功能▼")); }); });
  }
  // 新建 in the route list, and the route's name, adult price and (when given) days typed
  // into the editor it opens; answers the editor, null when none opened.
  TCustomForm* NewRouteTyped(TCustomForm* List, const String& Name, const String& Adult, const String& Days = "") {
    Click(FindControl(List, "新建"));
    TCustomForm* editor = ActiveChild();
    if (editor == nullptr || editor == List) {
      ADD_FAILURE() << "新建 opened no editor";
      return nullptr;
    }
    TypeInto(FieldOf(editor, "线路名称"), Name);
    if (!Days.empty()) TypeInto(FieldOf(editor, "行程天数"), Days);
    TypeInto(FieldOf(editor, "成人报价"), Adult);
    return editor;
  }
  // The same, then 保存 clicked (its notice answered); answers the editor, still open.
  TCustomForm* NewRouteSaved(TCustomForm* List, const String& Name, const String& Adult, const String& Days = "") {
    TCustomForm* editor = NewRouteTyped(List, Name, Adult, Days);
    if (editor != nullptr) {
      Answer(mrOk);
      Click(FindControl(editor, "保存"));
    }
    return editor;
  }
  // A route saved through the route list's 新建 and its editor, which is closed again.
  void AddRoute(TCustomForm* List, const String& Name, const String& Days, const String& Price) {
    TCustomForm* editor = NewRouteSaved(List, Name, Price, Days);
    if (editor == nullptr) return;
    EXPECT_EQ(LastDialogText(), "\r保存成功, " + Name + "信息已保存.\t");
    Click(FindControl(editor, "退出"));
  }
};
