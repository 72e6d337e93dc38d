// Tab walks the fields of the administration dialogs in the order the operator reads them,
// so that what is typed after a Tab lands in the field below (验证密码 after 密码, not the
// rights list beside them).
#include <functional>
#include <memory>
#include <vector>

#include "app/shell/CompanyInfo.h"
#include "app/shell/Login.h"
#include "app/shell/OperatorAdmin.h"
#include "app/shell/PasswordChanger.h"
#include "app/shell/ToolsDlg.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/ShellWindowTest.h"

namespace {

using TabOrderTest = ShellDesktopTest;

// The input fields (not the buttons) that Tab reaches from the first one, in order, once
// round: a field inside a combo box counts as the box.
std::vector<String> TabWalk(THarness& H, TCustomForm* Dialog, TWinControl* First) {
  Dialog->Show();
  First->SetFocus();
  H.RunUntilIdle();
  std::vector<String> walk;
  auto at = [&]() -> TWinControl* {
    TWinControl* c = Screen->ActiveControl();
    if (c != nullptr && dynamic_cast<TCustomComboBox*>(c->Parent()) != nullptr) c = c->Parent();
    return c;
  };
  for (int i = 0; i < 30; ++i) {
    TWinControl* c = at();
    if (c == nullptr || (i > 0 && c == First)) break;
    if (dynamic_cast<TButton*>(c) == nullptr) walk.push_back(c->Name());
    H.Key(VK_TAB);
    H.RunUntilIdle();
  }
  Dialog->Hide();
  return walk;
}

TEST_F(TabOrderTest, TabWalksTheAdministrationDialogsFieldsInReadingOrder) {
  struct TCase {
    const char* Dialog;
    std::function<std::unique_ptr<TCustomForm>()> Make;
    std::function<TWinControl*(TCustomForm*)> First;
    std::vector<String> Walk;
  };
  const TCase cases[] = {
      {"操作员属性", [] { return std::make_unique<TOperatorEditorFrm>(nullptr); },
       [](TCustomForm* F) { return static_cast<TOperatorEditorFrm*>(F)->edtUserId1; },
       {"edtUserId1", "edtName1", "edtContact1", "edtNote1", "edtPassword1", "edtPassword2", "CheckListBox1"}},
      {"更改密码", [] { return std::make_unique<TPasswordChangerFrm>(nullptr); },
       [](TCustomForm* F) { return static_cast<TPasswordChangerFrm*>(F)->edtPassword1; },
       {"edtPassword1", "edtNewPassword1", "edtNewPassword2"}},
      {"公司信息", [] { return std::make_unique<TCompanyInfoFrm>(nullptr); },
       [](TCustomForm* F) { return static_cast<TCompanyInfoFrm*>(F)->EdtCompany1; },
       {"EdtCompany1", "EdtLawMan1", "EdtTel1", "EdtFax1", "EdtAddress1", "edtZip1", "MemIntrol1"}},
      {"登陆", [] { return std::make_unique<TLoginFrm>(nullptr); },
       [](TCustomForm* F) { return static_cast<TLoginFrm*>(F)->edtLoginId1; }, {"edtLoginId1", "edtPassword1"}},
      {"工具属性", [] { return std::make_unique<TToolEditorFrm>(nullptr, -1); },
       [](TCustomForm* F) { return static_cast<TToolEditorFrm*>(F)->edtTitle; },
       {"edtTitle", "RadioButton1", "edtUrl", "RadioButton2", "edtFile", "edtNote"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Dialog);
    std::unique_ptr<TCustomForm> dialog = c.Make();
    EXPECT_EQ(TabWalk(H, dialog.get(), c.First(dialog.get())), c.Walk);
  }
}

}  // namespace
