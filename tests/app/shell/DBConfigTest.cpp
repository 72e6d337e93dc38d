#include "app/shell/DBConfig.h"

#include "DbTestSupport.h"
#include "app/data/DataSets.h"

#include "app/data/Configer.h"
#include "platform/gfx/Colors.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/ShellWindowTest.h"

namespace {

class DBConfigTest : public ShellTest {
protected:
  // The settings dialog on the screen while a step runs.
  TDBConfigFrm* Dialog() { return dynamic_cast<TDBConfigFrm*>(Screen->ActiveCustomForm()); }
  String Ini(const String& Section, const String& Key) {
    return TIniFile((Folder / "cfg.ini").string()).ReadString(Section, Key, "(none)");
  }
  // The connection failure notice, answered with OK.
  bool IsConnectFailure(const TDialogCall& Call) { return Call.Text.find("连接时失败,提示如下:") != String::npos; }
};

TEST_F(DBConfigTest, DesktopSettingsConnectAtTheFirstAttemptWithoutTheDialog) {
  WriteDesktopConfig();
  // No step is scripted: a dialog would make the loop wait for input and fail.
  EXPECT_TRUE(ConnectDatabase());
  EXPECT_TRUE(AppDatabase->Connected());
  EXPECT_TRUE(std::filesystem::exists(Folder / "travel.mdb"));
  EXPECT_TRUE(Dialogs.Calls().empty());
}

TEST_F(DBConfigTest, WithoutSettingsTheDialogOpensAfterTheFirstFailureAndCancelGivesUp) {
  ASSERT_FALSE(ConfigExists());
  Dialogs.Answer(mrOk);  // the connection failure
  bool dialogShown = false;
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    dialogShown = true;
    EXPECT_EQ(Dialog()->ProviderIndex(), 0);
    EXPECT_TRUE(Dialog()->Pages(0)->Visible());
    EXPECT_EQ(Dialog()->mssqlPortEdit1->Text(), "5432");
    // Each entry says what it is to an office here, in the order of the stored index.
    EXPECT_EQ(Dialog()->ComboBox1->Items()->Strings(0), "PostgreSQL 数据库服务器");
    EXPECT_EQ(Dialog()->ComboBox1->Items()->Strings(1), "本机数据库文件 (SQLite)");
    EXPECT_EQ(Dialog()->ComboBox1->Items()->Strings(2), "PostgreSQL 数据库服务器 (连接参数由DIP服务提供)");
    H.Key(VK_ESCAPE);
  });
  EXPECT_FALSE(ConnectDatabase());
  EXPECT_TRUE(dialogShown);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_TRUE(IsConnectFailure(Dialogs.Calls()[0]));
  EXPECT_FALSE(AppDatabase->Connected());
  EXPECT_FALSE(ConfigExists());  // cancel saves nothing
}

TEST_F(DBConfigTest, OkSavesTheSettingsAndTheNextAttemptUsesThem) {
  Dialogs.Answer(mrOk);
  H.Then([&] {
    TDBConfigFrm* d = Dialog();
    ASSERT_NE(d, nullptr);
    // The provider is picked from the box with the keys.
    d->ComboBox1->SetFocus();
    H.Key(VK_DOWN);
    H.RunUntilIdle();
    EXPECT_EQ(d->ProviderIndex(), 1);
    EXPECT_TRUE(d->Pages(1)->Visible());
    EXPECT_FALSE(d->Pages(0)->Visible());
    EXPECT_TRUE(d->jetDefaultCheckBox1->Checked());
    H.Click(Centre(d->Button1));
  });
  EXPECT_TRUE(ConnectDatabase());
  EXPECT_EQ(Ini("db", "providerIdx"), "1");
  EXPECT_EQ(Ini("db", "defaultCon"), "1");
  EXPECT_EQ(Ini("db", "mssqlPort"), "5432");
  EXPECT_TRUE(std::filesystem::exists(Folder / "travel.mdb"));
}

// Switching the provider saves nothing; OK with the lookup service at an address that does
// not answer tells so, then the connection fails and the dialog comes back.
TEST_F(DBConfigTest, ALookupServiceThatDoesNotAnswerIsToldAndTheDialogComesBack) {
  Dialogs.Answer(mrOk);  // the connection failure of the missing settings
  Dialogs.Answer(mrOk);  // the lookup failure
  Dialogs.Answer(mrOk);  // the connection failure of the empty string
  bool shownAgain = false;
  H.Then([&] {
    TDBConfigFrm* d = Dialog();
    ASSERT_NE(d, nullptr);
    for (int index : {1, 0, 2}) {
      d->SetProviderIndex(index);
      EXPECT_TRUE(d->Pages(index)->Visible()) << index;
    }
    EXPECT_FALSE(ConfigExists());
    d->edtDipUrl1->SetText("http://127.0.0.1:1/dip");
    d->edtDipUser1->SetText("agency");
    H.Click(Centre(d->Button1));
  });
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    shownAgain = true;
    EXPECT_EQ(Dialog()->ProviderIndex(), 2);
    H.Key(VK_ESCAPE);
  });
  EXPECT_FALSE(ConnectDatabase());
  EXPECT_TRUE(shownAgain);
  ASSERT_EQ(Dialogs.Calls().size(), 3u);
  EXPECT_TRUE(IsConnectFailure(Dialogs.Calls()[0]));
  EXPECT_EQ(Dialogs.Calls()[1].Text, "\r\n无法获得DIP连接信息,请检查网络是否畅通.\t");
  EXPECT_TRUE(IsConnectFailure(Dialogs.Calls()[2]));
  EXPECT_EQ(Ini("db", "providerIdx"), "2");
  EXPECT_EQ(Ini("db", "dipUrl"), "http://127.0.0.1:1/dip");
}

// A port that is no port number is refused by the dialog itself, naming the field, with the
// focus back in it; nothing is saved, and the driver never sees it.
TEST_F(DBConfigTest, PortThatIsNoPortNumberKeepsTheDialogOpenAndSavesNothing) {
  const struct {
    const char* Port;
    const char* Notice;
  } cases[] = {
      {"14x3", "\r\n端口 \"14x3\" 不是有效的整数,请输入数据库服务器的端口号.\t"},
      // Decimal digits only: read as hexadecimal, it would be the default port 5432.
      {"$1538", "\r\n端口 \"$1538\" 不是有效的整数,请输入数据库服务器的端口号.\t"},
      {"99999", "\r\n端口 \"99999\" 不在 1 到 65535 之间, 请输入数据库服务器的端口号 (PostgreSQL 通常是 5432).\t"},
      {"65536", "\r\n端口 \"65536\" 不在 1 到 65535 之间, 请输入数据库服务器的端口号 (PostgreSQL 通常是 5432).\t"},
      {"0", "\r\n端口 \"0\" 不在 1 到 65535 之间, 请输入数据库服务器的端口号 (PostgreSQL 通常是 5432).\t"},
      {"-5432", "\r\n端口 \"-5432\" 不在 1 到 65535 之间, 请输入数据库服务器的端口号 (PostgreSQL 通常是 5432).\t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Port);
    const std::size_t told = Dialogs.Calls().size();
    Dialogs.Answer(mrOk);  // the connection failure
    Dialogs.Answer(mrOk);  // the port message
    H.Then([&] {
      TDBConfigFrm* d = Dialog();
      ASSERT_NE(d, nullptr);
      d->mssqlServerEdit1->SetText("db.example");
      d->mssqlPortEdit1->SetText(c.Port);
      d->mssqlDbEdit1->SetFocus();
      H.Click(Centre(d->Button1));
    });
    H.Then([&] {
      TDBConfigFrm* d = Dialog();
      ASSERT_NE(d, nullptr);  // still open
      EXPECT_EQ(d->ActiveControl(), d->mssqlPortEdit1);
      EXPECT_FALSE(ConfigExists());
      H.Key(VK_ESCAPE);
    });
    EXPECT_FALSE(ConnectDatabase());
    ASSERT_EQ(Dialogs.Calls().size(), told + 2);
    EXPECT_EQ(Dialogs.Calls()[told + 1].Text, c.Notice);
    EXPECT_FALSE(ConfigExists());
  }
}

TEST_F(DBConfigTest, DialogShowsTheStoredSettingsAndTheDefaultFileBoxLocksTheFileFields) {
  WriteConfig("[db]\nproviderIdx=2\ndefaultCon=0\nmssqlServer=srv\nmssqlPort=5433\ndipUrl=http://127.0.0.1/dip\n"
              "dipUser=agency\njetUser=admin\n");
  TDBConfigFrm d(nullptr);
  d.AfterConstruction();
  EXPECT_EQ(d.ProviderIndex(), 2);
  EXPECT_TRUE(d.Pages(2)->Visible());
  EXPECT_EQ(d.mssqlServerEdit1->Text(), "srv");
  EXPECT_EQ(d.mssqlPortEdit1->Text(), "5433");
  EXPECT_EQ(d.edtDipUrl1->Text(), "http://127.0.0.1/dip");
  EXPECT_EQ(d.edtDipUser1->Text(), "agency");
  EXPECT_EQ(d.jetUserEdit1->Text(), "admin");
  EXPECT_FALSE(d.CheckBox1->Checked());

  // Not ticked from the settings: the file fields are open.
  EXPECT_TRUE(d.jetfileEdit1->Enabled());
  EXPECT_EQ(d.jetfileEdit1->Color(), clWindow);
  d.jetDefaultCheckBox1->SetChecked(true);
  for (TEdit* e : {d.jetfileEdit1, d.jetUserEdit1, d.jetPwEdit1}) {
    EXPECT_FALSE(e->Enabled());
    EXPECT_EQ(e->Color(), clBtnFace);
  }
  EXPECT_FALSE(d.jetFileButton1->Enabled());
  d.jetDefaultCheckBox1->SetChecked(false);
  EXPECT_TRUE(d.jetPwEdit1->Enabled());
  EXPECT_TRUE(d.jetFileButton1->Enabled());

  // Switching the provider switches the page of the page book and saves nothing.
  EXPECT_EQ(d.FindComponent("Notebook1"), d.Notebook1);
  EXPECT_EQ(d.Notebook1->Pages()->CommaText(), "mssql,jet4,zrdip");
  EXPECT_EQ(d.Notebook1->ActivePage(), "zrdip");
  d.SetProviderIndex(0);
  EXPECT_EQ(d.Notebook1->ActivePage(), "mssql");
  EXPECT_TRUE(d.Pages(0)->Visible());
  EXPECT_FALSE(d.Pages(2)->Visible());
  EXPECT_EQ(d.mssqlServerEdit1->Parent(), d.Pages(0));
  EXPECT_EQ(d.jetfileEdit1->Parent(), d.Pages(1));
  EXPECT_EQ(d.edtDipUrl1->Parent(), d.Pages(2));
  EXPECT_EQ(Ini("db", "providerIdx"), "2");
}

TEST_F(DBConfigTest, EnterMovesToTheNextFieldAndNeverPressesOk) {
  Dialogs.Answer(mrOk);
  H.Then([&] {
    TDBConfigFrm* d = Dialog();
    ASSERT_NE(d, nullptr);
    d->mssqlServerEdit1->SetFocus();
    H.Key(VK_RETURN);
    H.RunUntilIdle();
    EXPECT_EQ(d->ActiveControl(), d->mssqlPortEdit1);
    // From the last field of the page Enter goes on to the next control, not to OK.
    d->mssqlPwEdit1->SetFocus();
    H.Key(VK_RETURN);
    H.RunUntilIdle();
    EXPECT_NE(d->ActiveControl(), d->mssqlPwEdit1);
    EXPECT_NE(Dialog(), nullptr);
    EXPECT_FALSE(ConfigExists());
  });
  H.Then([&] { H.Key(VK_ESCAPE); });
  EXPECT_FALSE(ConnectDatabase());
  EXPECT_FALSE(ConfigExists());
}

// Ctrl+Enter presses 确定 from any field, as in every input window of the program.
TEST_F(DBConfigTest, CtrlEnterPressesOk) {
  TDBConfigFrm d(nullptr);
  d.AfterConstruction();
  int pressed = mrNone;
  H.Then([&] {
    d.ComboBox1->SetFocus();
    H.Key(VK_RETURN, false, true);
    H.RunUntilIdle();
    pressed = d.ModalResult();
    d.SetModalResult(mrCancel);  // nothing to save here
  });
  d.ShowModal();
  EXPECT_EQ(pressed, mrOk);
  EXPECT_FALSE(ConfigExists());
}

TEST_F(DBConfigTest, BrowseButtonPutsTheChosenFileIntoTheField) {
  WriteConfig("[db]\nproviderIdx=1\ndefaultCon=0\n");
  TDBConfigFrm d(nullptr);
  d.AfterConstruction();
  Dialogs.AnswerFile(true, {"/data/agency.db"});
  d.jetFileButton1->Click();
  EXPECT_EQ(d.jetfileEdit1->Text(), "/data/agency.db");
  // Through the dialog's own file-open dialog, which has no filter.
  ASSERT_EQ(d.FindComponent("OpenDialog1"), d.OpenDialog1);
  EXPECT_EQ(d.OpenDialog1->FileName(), "/data/agency.db");
  EXPECT_EQ(d.OpenDialog1->Filter(), "");
  Dialogs.AnswerFile(false);
  d.jetFileButton1->Click();
  EXPECT_EQ(d.jetfileEdit1->Text(), "/data/agency.db");
}

// A login and password holding quotes, a semicolon, blanks and Chinese, on a server that
// asks for the password: the wrong password is told in Chinese with the driver's words
// after it, the dialog opens, and the password typed there connects to that login on that
// server and database.
TEST_F(DBConfigTest, AWrongPasswordIsToldInChineseAndTheOneTypedInTheDialogConnects) {
  REQUIRE_ENGINE(dbtest::TEngine::PostgreSQL);
  auto admin = dbtest::OpenFresh(dbtest::TEngine::PostgreSQL);
  const String db = ConnectionStringValue(admin->ConnectionString(), "Initial Catalog");
  const String login = "员工 '" + std::to_string(::getpid()) + ";x";
  const String password = "p;w'd \"旅";
  dbtest::CreatePasswordLogin(*admin, login, password);
  const String hostPort = dbtest::ServerHostPort();
  {
    TConfiger c;
    c.providerIdx = 0;
    c.mssqlServer = hostPort.substr(0, hostPort.find(','));
    c.mssqlPort = std::stoi(hostPort.substr(hostPort.find(',') + 1));
    c.mssqlDb = db;
    c.mssqlUser = login;
    c.mssqlPw = "wrong";
    c.Save();
  }
  Dialogs.Answer(mrOk);  // the connection failure
  H.Then([&] {
    TDBConfigFrm* d = Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mssqlUserEdit1->Text(), login);
    d->mssqlPwEdit1->SetFocus();
    H.Key(VK_HOME);
    H.Key(VK_END, true);
    H.Type(password);
    H.Click(Centre(d->Button1));
  });
  EXPECT_TRUE(ConnectDatabase());
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  const String told = Dialogs.Calls()[0].Text;
  EXPECT_EQ(told.rfind("\r\n连接时失败,提示如下:\r\n无法连接数据库服务器: 登录名或密码不正确 (登录名 \"" + login +
                           "\").\r\n驱动程序的原文: ",
                       0),
            0u)
      << told;
  EXPECT_NE(told.find("password authentication failed"), String::npos) << told;
  AppRecordSet->Open("select current_user, current_database()");
  EXPECT_EQ(AppRecordSet->DataSet()->Fields()[0]->AsString(), login);
  EXPECT_EQ(AppRecordSet->DataSet()->Fields()[1]->AsString(), db);
  AppRecordSet->DataSet()->Close();
}

}  // namespace
