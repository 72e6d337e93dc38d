// The administration dialogs as the user sees them, compared with their reference pictures
// (tests/fixtures/app/shell/<name>.png). What would change from run to run (folders, the
// machine's description) is set to fixed texts first.
#include <functional>
#include <memory>

#include "app/shell/About.h"
#include "app/shell/BackupDlg.h"
#include "app/shell/ClearDataDlg.h"
#include "app/shell/CompanyInfo.h"
#include "app/shell/DBConfig.h"
#include "app/shell/ErrorReportDlg.h"
#include "app/shell/Links.h"
#include "app/shell/Login.h"
#include "app/shell/OperatorAdmin.h"
#include "app/shell/PasswordChanger.h"
#include "app/shell/Settings.h"
#include "app/shell/ToolsDlg.h"
#include "platform/rtl/DialogService.h"
#include "platform/gfx/Colors.h"
#include "platform/ui/ExtCtrls.h"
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
      [] { AppOperator->ChangePassword(); });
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

// The pictures of the connection settings dialog, the about box and the tip window, drawn
// by the program: a database with its warning sign left of the notice, the globe left of
// the product rows, a lamp beside the tip.
TEST_F(DialogPicturesTest, ConnectionSettingsAboutBoxAndTips) {
  Expect(
      "connection-settings", [](TCustomForm* F) { ASSERT_NE(dynamic_cast<TDBConfigFrm*>(F), nullptr); },
      [] {
        TDBConfigFrm dialog(nullptr);
        dialog.ShowModal();
      });
  Expect(
      "about",
      [](TCustomForm* F) {
        auto* d = dynamic_cast<TaboutFrm*>(F);
        ASSERT_NE(d, nullptr);
        d->lblExePath1->SetCaption("/opt/travel");
        d->lblDatabase1->SetCaption("/opt/travel/travel.mdb");
      },
      [] { ShowAboutBox(); });
  Expect(
      "tips",
      [](TCustomForm* F) {
        auto* d = dynamic_cast<TTipsFrm*>(F);
        ASSERT_NE(d, nullptr);
        d->Memo1->SetText("\r\n\r\n" + ProgramTips()[1]);
      },
      [] { ShowTipOfTheDay(nullptr); });
}

// Each picture is where its dialog places it, inside the window, and drawn: most of it is
// not the colour it stands on. The login band holds two, either side of the title. The
// operators, backup and data-clearing pictures stand left of everything else.
TEST_F(DialogPicturesTest, TheDialogsDrawTheirPictures) {
  struct TCase {
    const char* Dialog;
    std::function<void()> Open;
    std::vector<const char*> Images;
  };
  const TCase cases[] = {
      {"connection settings",
       [] {
         TDBConfigFrm d(nullptr);
         d.ShowModal();
       },
       {"Image1"}},
      {"login",
       [] {
         TLoginFrm d(nullptr);
         d.ShowModal();
       },
       {"Image1", "Image2"}},
      {"about", [] { ShowAboutBox(); }, {"Image1"}},
      {"tips", [] { ShowTipOfTheDay(nullptr); }, {"Image1"}},
      {"operators", [] { AdministerOperators(nullptr); }, {"Image1"}},
      {"backup", [] { EditBackupSettings(); }, {"Image1"}},
      {"data clearing", [] { ShowClearDataDialog(); }, {"Image1"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Dialog);
    const bool beside = String(c.Dialog) == "operators" || String(c.Dialog) == "backup" ||
                        String(c.Dialog) == "data clearing";
    bool shown = false;
    H.Then([&] {
      TCustomForm* dialog = Screen->ActiveCustomForm();
      ASSERT_NE(dialog, nullptr);
      shown = true;
      for (const char* name : c.Images) {
        SCOPED_TRACE(name);
        auto* image = dynamic_cast<TImage*>(dialog->FindComponent(name));
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->Visible());
        EXPECT_GE(image->Width(), 40);
        EXPECT_GE(image->Height(), 40);
        const TPoint at = image->ClientToScreen({0, 0});
        const TPoint client = dialog->ClientToScreen({0, 0});
        EXPECT_GE(at.X, client.X);
        EXPECT_GE(at.Y, client.Y);
        EXPECT_LE(at.X + image->Width(), client.X + dialog->ClientWidth());
        const std::uint32_t ground = ColorToRGB(image->Parent()->Color());
        int drawn = 0;
        for (int y = 0; y < image->Height(); ++y)
          for (int x = 0; x < image->Width(); ++x) drawn += H.Pixel({at.X + x, at.Y + y}) != ground;
        EXPECT_GT(drawn, image->Width() * image->Height() / 4);
        if (!beside) continue;
        for (int i = 0; i < dialog->ControlCount(); ++i) {
          TControl* other = dialog->Controls(i);
          if (other == image || !other->Visible() || other->Top() >= dialog->ClientHeight() - 48) continue;
          EXPECT_GE(other->Left(), image->Left() + image->Width()) << other->Name() << " over the picture";
        }
      }
      H.Key(VK_ESCAPE);
    });
    c.Open();
    EXPECT_TRUE(shown);
  }
  // The band's two pictures stand either side of the title.
  TLoginFrm login(nullptr);
  auto* globe = dynamic_cast<TImage*>(login.FindComponent("Image1"));
  auto* padlock = dynamic_cast<TImage*>(login.FindComponent("Image2"));
  ASSERT_NE(globe, nullptr);
  ASSERT_NE(padlock, nullptr);
  EXPECT_EQ(globe->Parent(), login.Label3->Parent());
  EXPECT_LT(globe->Left() + globe->Width(), login.Label3->Left());
  EXPECT_GT(padlock->Left(), login.Label3->Left() + login.Label3->Width());
  EXPECT_LE(padlock->Top() + padlock->Height(), 60);
}

// A dialog made by the main window, which has its own Image1 (the title picture), owns
// its picture itself.
TEST_F(DialogPicturesTest, ADialogOwnsItsPictureWhateverItsOwnerHolds) {
  TForm owner(nullptr);
  auto* title = new TImage(&owner);
  title->SetName("Image1");
  struct TCase {
    const char* Dialog;
    std::function<TCustomForm*()> Make;
  };
  const TCase cases[] = {
      {"operators", [&] { return new TOperatorsFrm(&owner); }},
      {"backup", [&] { return new TFrmBackup(&owner); }},
      {"data clearing", [&] { return new TClearDataFrm(&owner); }},
      {"tips", [&] { return new TTipsFrm(&owner); }},
      {"about", [&] { return new TaboutFrm(&owner); }},
      {"login", [&] { return new TLoginFrm(&owner); }},
      {"connection settings", [&] { return new TDBConfigFrm(&owner); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Dialog);
    std::unique_ptr<TCustomForm> dialog;
    ASSERT_NO_THROW(dialog.reset(c.Make()));
    auto* picture = dynamic_cast<TImage*>(dialog->FindComponent("Image1"));
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture, title);
    EXPECT_EQ(owner.FindComponent("Image1"), title);
  }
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
