// The administration windows as they open: each one's caption and the size of its client
// area (a width left open keeps what the dialog needs for its texts).
#include <functional>
#include <memory>

#include "app/shell/About.h"
#include "app/shell/BackupDlg.h"
#include "app/shell/ClearDataDlg.h"
#include "app/shell/CompanyInfo.h"
#include "app/shell/DBConfig.h"
#include "app/shell/ErrorReportDlg.h"
#include "app/shell/Login.h"
#include "app/shell/OperatorAdmin.h"
#include "app/shell/PasswordChanger.h"
#include "app/shell/ToolsDlg.h"
#include "tests/app/shell/DataWindowTest.h"

namespace {

using WindowSizesTest = DataWindowTest;

TEST_F(WindowSizesTest, EachWindowHasItsCaptionAndClientArea) {
  struct TCase {
    std::function<TCustomForm*()> Make;
    const char* Caption;
    int Width;  // 0: not fixed
    int Height;
  };
  const TCase cases[] = {
      {[] { return new TDBConfigFrm(nullptr); }, "", 516, 368},
      {[] { return new TLoginFrm(nullptr); }, "登陆", 351, 226},
      {[] { return new TPasswordChangerFrm(nullptr); }, "更改密码", 469, 270},
      {[] { return new TCompanyInfoFrm(nullptr); }, "公司信息", 602, 432},
      {[] { return new TOperatorsFrm(nullptr); }, "操作员及权限", 620, 431},
      {[] { return new TOperatorEditorFrm(nullptr); }, "操作员属性", 520, 381},
      {[] { return new TFrmBackup(nullptr); }, "备份设置与恢复", 485, 303},
      {[] { return new TDirPickerFrm(nullptr); }, "选择目录", 0, 344},
      {[] { return new TClearDataFrm(nullptr); }, "数据清理", 0, 294},
      {[] { return new TToolsFrm(nullptr); }, "工具菜单设置", 448, 386},
      {[] { return new TToolEditorFrm(nullptr, -1); }, "工具属性", 0, 309},
      {[] { return new TBuggerFrm(nullptr, Exception("x")); }, "错误与缺陷报告", 516, 351},
      {[] { return new TaboutFrm(nullptr); }, "关于...", 444, 281},
      {[] { return new TTipsFrm(nullptr); }, "每日一贴", 477, 301},
  };
  for (const TCase& c : cases) {
    std::unique_ptr<TCustomForm> form(c.Make());
    SCOPED_TRACE(form->ClassName());
    EXPECT_EQ(form->Caption(), c.Caption);
    if (c.Width != 0) {
      EXPECT_EQ(form->ClientWidth(), c.Width);
    }
    EXPECT_EQ(form->ClientHeight(), c.Height);
    // No box, list or button of the window lies outside its client area (a label's text
    // may run on: the about box names folders of any length).
    for (int i = 0; i < form->ControlCount(); ++i) {
      auto* control = dynamic_cast<TWinControl*>(form->Controls(i));
      if (control == nullptr) continue;
      SCOPED_TRACE(control->Name());
      EXPECT_LE(control->Left() + control->Width(), form->ClientWidth());
      EXPECT_LE(control->Top() + control->Height(), form->ClientHeight());
    }
  }
}

}  // namespace
