// The administration dialogs as the user sees them, compared with their reference pictures
// (tests/fixtures/app/shell/<name>.png). What would change from run to run (folders, the
// machine's description) is set to fixed texts first.
#include <functional>

#include "app/shell/BackupDlg.h"
#include "app/shell/ClearDataDlg.h"
#include "app/shell/CompanyInfo.h"
#include "app/shell/ErrorReportDlg.h"
#include "app/shell/Links.h"
#include "app/shell/PasswordChanger.h"
#include "app/shell/Settings.h"
#include "app/shell/ToolsDlg.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/DataWindowTest.h"

namespace {

class DialogPicturesTest : public DataWindowTest {
protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    ASSERT_TRUE(TryLogin("sa", ""));
    AppCompany->Load();
  }
  // Opens a dialog with Open; once it waits, Prepare fills it, the screen is compared with
  // the reference Name and Escape closes it.
  void Expect(const String& Name, const std::function<void(TCustomForm*)>& Prepare, const std::function<void()>& Open) {
    bool shown = false;
    H.Then([&] {
      TCustomForm* dialog = Screen->ActiveCustomForm();
      ASSERT_NE(dialog, nullptr) << Name;
      shown = true;
      Prepare(dialog);
      H.RunUntilIdle();
      ExpectScreenLike(Name);
      H.Key(VK_ESCAPE);
    });
    Open();
    EXPECT_TRUE(shown) << Name;
  }
};

TEST_F(DialogPicturesTest, CompanyProfileAndPasswordChange) {
  Expect(
      "company-profile",
      [](TCustomForm* F) {
        auto* d = dynamic_cast<TCompanyInfoFrm*>(F);
        ASSERT_NE(d, nullptr);
        d->EdtCompany1->SetText("岫禾旅行社");
        d->EdtLawMan1->SetText("张经理");
        d->EdtTel1->SetText("024-12345678");
        d->EdtFax1->SetText("024-12345679");
        d->EdtAddress1->SetText("沈阳市和平区中山路 1 号");
        d->edtZip1->SetText("110000");
        d->MemIntrol1->SetText("专营东北线路与出境游。");
      },
      [] { EditCompanyInfo(); });
  Expect(
      "password-change",
      [](TCustomForm* F) {
        auto* d = dynamic_cast<TPasswordChangerFrm*>(F);
        ASSERT_NE(d, nullptr);
        d->edtPassword1->SetText("old");
        d->edtNewPassword1->SetText("new123");
        d->edtNewPassword2->SetText("new123");
      },
      [] { ChangeOperatorPassword(*AppOperator); });
}

TEST_F(DialogPicturesTest, BackupDataClearingAndTools) {
  Expect(
      "backup",
      [](TCustomForm* F) {
        auto* d = dynamic_cast<TFrmBackup*>(F);
        ASSERT_NE(d, nullptr);
        d->edtBackDir1->SetText("/home/travel/backup/");
      },
      [] { EditBackupSettings(); });
  Expect("data-clearing", [](TCustomForm* F) { ASSERT_NE(dynamic_cast<TClearDataFrm*>(F), nullptr); },
         [] { ShowClearDataDialog(); });
  for (const char* title : {"公司网站", "报价单模板"}) {
    TLink link;
    link.Title = title;
    link.lpFile = String(title) == "公司网站" ? WebLinkFile : "/home/travel/报价单.xlsx";
    link.lpParameters = String(title) == "公司网站" ? "http://www.example.com/" : "";
    link.Save();
  }
  Expect("tools", [](TCustomForm* F) { ASSERT_NE(dynamic_cast<TToolsFrm*>(F), nullptr); }, [] { ShowToolsSettings(); });
}

TEST_F(DialogPicturesTest, ErrorReport) {
  TPubFrm pub(nullptr);
  Dialogs.Answer(mrYes);  // "report it?"
  Expect(
      "error-report",
      [](TCustomForm* F) {
        auto* d = dynamic_cast<TBuggerFrm*>(F);
        ASSERT_NE(d, nullptr);
        d->Memo1->SetText(
            "错误信息: 'abc' is not a valid integer value\r\n操作系统: Debian GNU/Linux 13\r\n"
            "版本: 单机版 1.01.130119\r\n请在这里写下出错前您做了什么:");
      },
      [] { HandleException(nullptr, EConvertError("'abc' is not a valid integer value")); });
}

}  // namespace
