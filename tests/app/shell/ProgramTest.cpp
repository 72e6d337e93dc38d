#include "app/shell/Program.h"

#include <cstdlib>
#include <fstream>
#include <functional>

#include "app/data/DataSets.h"
#include "app/shell/Backup.h"
#include "app/shell/Login.h"
#include "app/shell/ErrorReportDlg.h"
#include "app/shell/Links.h"
#include "app/shell/MainForm.h"
#include "app/shell/NavList.h"
#include "app/shell/Operators.h"
#include "app/shell/Splash.h"
#include "app/shell/zrProj.h"
#include "platform/db/ADODB.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/ShellWindowTest.h"

namespace {

class ProgramTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    InitializeProjectUnit();
  }
  void TearDown() override {
    delete Application->MainForm();
    FinalizeProjectUnit();
    ShellTest::TearDown();
  }
  TLoginFrm* LoginDialog() { return dynamic_cast<TLoginFrm*>(Screen->ActiveCustomForm()); }
  TmainFrm* Main() { return dynamic_cast<TmainFrm*>(Application->MainForm()); }
  // A desktop database with its tables and a backup at every exit into Folder/backup.
  void PrepareDesktop() {
    LayOutPictures();
    WriteDesktopConfig();
    ASSERT_TRUE(AppDatabase->Connect(TConfiger().GetConnectionString()));
    PrepareDatabase();
    SaveBackupPlan(bpEveryExit, (Folder / "backup").string());
    AppDatabase->SetConnected(false);
    std::filesystem::create_directories(Folder / "backup");
  }
  bool BackedUp() const { return !std::filesystem::is_empty(Folder / "backup"); }
};

TEST_F(ProgramTest, NewDatabaseFileGetsItsTablesOnceAndKeepsTheirRows) {
  WriteDesktopConfig();
  ASSERT_TRUE(AppDatabase->Connect(TConfiger().GetConnectionString()));
  PrepareDatabase();
  AppDatabase->ExecSQL("insert into Company(Id, CompanyName) values (1, '岫禾旅行社')");
  PrepareDatabase();  // a second start leaves what is there
  TRecordSet rs;
  ASSERT_EQ(rs.Open("select CompanyName from Company where Id=1"), 1);
  EXPECT_EQ(rs.DataSet()->FieldByName("CompanyName")->AsString(), "岫禾旅行社");
  // The business tables are there too.
  EXPECT_EQ(rs.Open("select Id from xianlu"), 0);
}

// While a statement runs the wait cursor shows; afterwards the cursor is as it was, also
// when the statement fails.
TEST_F(ProgramTest, TheWaitCursorShowsWhileAStatementRuns) {
  WriteDesktopConfig();
  ASSERT_TRUE(AppDatabase->Connect(TConfiger().GetConnectionString()));
  ShowWaitCursorDuringStatements(AppDatabase->Connection());
  std::vector<TCursor> during;
  auto done = AppDatabase->Connection()->OnExecuteComplete;
  AppDatabase->Connection()->OnExecuteComplete = [&](TADOConnection* C, const String& Sql) {
    during.push_back(Screen->Cursor());
    done(C, Sql);
  };
  AppDatabase->ExecSQL("create table t (a integer)");
  EXPECT_THROW(AppDatabase->ExecSQL("insert into nosuch values (1)"), Exception);
  EXPECT_EQ(during, (std::vector<TCursor>{crHourGlass, crHourGlass}));
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(ProgramTest, CancellingTheSettingsDialogEndsWithoutLogin) {
  Dialogs.Answer(mrOk);  // the connection failure
  H.Then([&] {
    ASSERT_NE(dynamic_cast<TForm*>(Screen->ActiveCustomForm()), nullptr);
    EXPECT_EQ(Screen->ActiveCustomForm()->Name(), "DBConfigFrm");
    H.Key(VK_ESCAPE);
  });
  // A login dialog would wait for input that is not scripted and fail the run.
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_FALSE(AppDatabase->Connected());
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
}

TEST_F(ProgramTest, CancellingTheLoginRunsTheClosePath) {
  PrepareDesktop();
  bool loginShown = false;
  H.Then([&] {
    ASSERT_NE(LoginDialog(), nullptr);
    loginShown = true;
    EXPECT_TRUE(AppDatabase->Connected());
    EXPECT_FALSE(Main()->Visible());  // the main window waits hidden behind the login
    H.Key(VK_ESCAPE);
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(loginShown);
  ASSERT_NE(Main(), nullptr);
  EXPECT_FALSE(Main()->Visible());
  Application->ProcessMessages();  // the quit the close path posted
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(BackedUp());  // the automatic backup of the plan ran
  EXPECT_FALSE(AppDatabase->Connected());
  EXPECT_TRUE(AppOperator->LoginId.empty());
}

TEST_F(ProgramTest, LoginShowsTheMainWindowAndClosingItEndsTheProgram) {
  PrepareDesktop();
  H.Then([&] { H.Key(VK_RETURN); });  // "sa" with its empty password
  H.Then([&] {
    TmainFrm* main = Main();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(main->WindowState(), wsMaximized);
    EXPECT_EQ(main->Caption(), "岫禾旅行社管理系统 - 单机版 1.01.130119");
    EXPECT_EQ(main->lblCndate1->Caption().rfind("sa, 今天是: ", 0), 0u);
    EXPECT_EQ(main->StatusBar1->Panels()->Items(1)->Text(), "sa");
    EXPECT_EQ(main->StatusBar1->Panels()->Items(0)->Text(), (Folder / "travel.mdb").string());
    // Status panels 1-3 keep their widths and panel 0 takes the rest.
    EXPECT_EQ(main->StatusBar1->Panels()->Items(0)->Width(), main->StatusBar1->Width() - 350);
    EXPECT_EQ(GlobalNavList(), main->ListBox1);
    // The picture of the window should not change with the day or the test's folder.
    main->lblCndate1->SetCaption("sa, 今天是: 2013年01月19日 星期六  农历: 壬辰 龙年 十二月初八");
    main->StatusBar1->Panels()->Items(0)->SetText("travel.mdb");
    H.RunUntilIdle();
    ExpectScreenLike("main");
    main->Close();
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(AppOperator->LoginId, "sa");
  EXPECT_TRUE(BackedUp());
  EXPECT_FALSE(AppDatabase->Connected());
}

TEST_F(ProgramTest, ToolsMenuListsTheUserToolsAfterItsFixedItems) {
  PrepareDesktop();
  ASSERT_TRUE(AppDatabase->Connect(TConfiger().GetConnectionString()));
  auto addTool = [](const String& Title, const String& Note) {
    TLink link;
    link.Title = Title;
    link.lpFile = "readme.txt";
    link.Note = Note;
    link.Save();
  };
  addTool("行程单模板", "打开行程单模板");
  AppDatabase->SetConnected(false);
  H.Then([&] { H.Key(VK_RETURN); });
  H.Then([&] {
    TmainFrm* main = Main();
    ASSERT_NE(main, nullptr);
    TMenuItem* tools = main->ToolsMenu1;
    const std::vector<String> fixed = {"记事本", "计算器", "-", "配置...", "-"};
    ASSERT_EQ(tools->Count(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tools->Items(i)->Caption(), fixed[size_t(i)]);
    EXPECT_EQ(tools->Items(5)->Caption(), "行程单模板");
    EXPECT_EQ(tools->Items(5)->Hint(), "打开行程单模板");
    TLink stored;
    EXPECT_TRUE(stored.Load(tools->Items(5)->Tag()));
    EXPECT_EQ(stored.Title, "行程单模板");
    // A tool added later shows after a rebuild, and the earlier one is not listed twice.
    addTool("汇率查询", "");
    main->RebuildToolsMenu();
    ASSERT_EQ(tools->Count(), 7);
    EXPECT_EQ(tools->Items(5)->Caption(), "行程单模板");
    EXPECT_EQ(tools->Items(6)->Caption(), "汇率查询");
    main->Close();
  });
  EXPECT_EQ(RunProgram(), 0);
}

// 记事本 and 计算器 of the Tools menu, the help (Ctrl+F1), a web link of the operator's own in
// the Tools menu and the product's web site in the help menu, on a computer that has no
// editor, calculator or browser: a plain notice says what is missing, and no fault report
// is offered.
TEST_F(ProgramTest, MissingProgramsGiveAPlainNotice) {
  PrepareDesktop();
  ASSERT_TRUE(AppDatabase->Connect(TConfiger().GetConnectionString()));
  TLink web;
  web.Title = "汇率查询";
  web.lpFile = WebLinkFile;
  web.lpParameters = "http://www.example.com/rates";
  web.Save();
  AppDatabase->SetConnected(false);
  std::filesystem::create_directories(Folder / "help");
  std::ofstream(Folder / "help" / "main.htm") << "<html></html>";
  const String path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  std::filesystem::create_directories(Folder / "nothing");
  H.Then([&] { H.Key(VK_RETURN); });
  struct Step {
    const char* What;
    std::function<void()> Do;
    const char* Told;
  };
  const std::vector<Step> steps = {
      {"记事本", [&] { Main()->ToolsMenu1->Items(0)->Click(); }, "没有找到文本编辑器"},
      {"计算器", [&] { Main()->ToolsMenu1->Items(1)->Click(); }, "没有找到计算器"},
      {"help", [&] { H.Key(VK_F1, false, true); }, "没有找到网页浏览器,无法打开帮助页"},
      {"web link", [&] { Main()->ToolsMenu1->Items(5)->Click(); },
       "没有找到网页浏览器,无法打开网页 http://www.example.com/rates"},
      {"web site", [&] { Main()->MainMenu1->Items()->Find("帮助(&H)")->Find("浏览官方网站")->Click(); },
       "没有找到网页浏览器,无法打开网页 http://"},
  };
  std::vector<String> forms, told;
  H.Then([&] {
    ASSERT_NE(Main(), nullptr);
    ASSERT_EQ(Main()->ToolsMenu1->Count(), 6);
    ::setenv("PATH", (Folder / "nothing").string().c_str(), 1);
    ::unsetenv("BROWSER");
    for (const Step& step : steps) {
      const std::size_t before = Dialogs.Calls().size();
      Dialogs.Answer(mrOk);
      step.Do();
      H.RunUntilIdle();
      forms.push_back(dynamic_cast<TBuggerFrm*>(Screen->ActiveCustomForm()) != nullptr ? "fault report" : "none");
      told.push_back(Dialogs.Calls().size() == before + 1 ? Dialogs.Calls().back().Text : String("(no notice)"));
    }
    ::setenv("PATH", path.c_str(), 1);
    Main()->Close();
  });
  EXPECT_EQ(RunProgram(), 0);
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(told.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(forms[i], "none") << steps[i].What;
    EXPECT_NE(told[i].find(steps[i].Told), String::npos) << steps[i].What << ": " << told[i];
  }
  EXPECT_TRUE(Dialogs.Failures().empty());
}

// The splash is on the screen, its picture and its line drawn, before the connection
// starts, and it is still there when the connection is made.
TEST_F(ProgramTest, TheSplashShowsBeforeTheProgramConnects) {
  PrepareDesktop();
  std::filesystem::copy_file(std::filesystem::path(TRAVEL_PICTURES) / "splash.jpg", Folder / "splash.jpg");
  TPicture picture;
  picture.LoadFromFile((Folder / "splash.jpg").string());
  TBitmap drawn;
  drawn.SetSize(picture.Width(), picture.Height());
  drawn.Canvas()->Draw(0, 0, picture.Graphic());
  // Below the rule at row 240 the status line is written: the picture's gold arc stays above.
  int goldInLine = 0;
  for (int y = 241; y < drawn.Height(); ++y)
    for (int x = 0; x < drawn.Width(); ++x) {
      std::uint32_t p = drawn.ScanLine(y)[x];
      int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      goldInLine += r > 180 && g > 140 && b < 140;
    }
  EXPECT_EQ(goldInLine, 0);
  struct TShown {
    bool Connected;
    String Line;
    bool PictureDrawn;
  };
  std::vector<TShown> shown;
  H.Backend().OnPresent = [&] {
    TSplashFrm* splash = nullptr;
    for (int i = 0; i < Screen->CustomFormCount(); ++i)
      if (auto* f = dynamic_cast<TSplashFrm*>(Screen->CustomForms(i))) splash = f;
    if (splash == nullptr || !splash->Visible()) return;
    // The picture stands at the top inside the one-pixel border of the 386 x 271 client
    // area; the middle of it on the screen is the picture's own pixel.
    EXPECT_EQ(splash->ClientWidth(), 386);
    EXPECT_EQ(splash->ClientHeight(), 271);
    EXPECT_EQ(splash->Width(), 388);
    EXPECT_EQ(splash->Image1->Align(), alTop);
    EXPECT_EQ(splash->Image1->Picture()->Width(), picture.Width());
    TPoint mid{picture.Width() / 2, picture.Height() / 2};
    TPoint at = splash->Image1->ClientToScreen(mid);
    EXPECT_EQ(at, splash->ClientToScreen(mid));
    std::uint32_t want = drawn.ScanLine(mid.Y)[mid.X];
    std::uint32_t got = ScreenSurface()->ScanLine(at.Y)[at.X];
    auto near = [](std::uint32_t a, std::uint32_t b) {
      for (int sh : {0, 8, 16})
        if (std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)) > 24) return false;
      return true;
    };
    shown.push_back({AppDatabase->Connected(), splash->Label1->Caption(), near(want, got)});
  };
  H.Then([&] { H.Key(VK_RETURN); });
  H.Then([&] { Main()->Close(); });
  EXPECT_EQ(RunProgram(), 0);
  H.Backend().OnPresent = nullptr;
  ASSERT_GE(shown.size(), 2u);
  EXPECT_FALSE(shown.front().Connected);
  EXPECT_EQ(shown.front().Line, "正在连接数据库,请稍候...");
  EXPECT_TRUE(shown.front().PictureDrawn);
  EXPECT_TRUE(shown.back().Connected);
  EXPECT_EQ(shown.back().Line, "数据库连接成功,请稍候...");
}

// The status line starts with its design text; a text replaces it, an empty one adds a dot.
TEST_F(ProgramTest, TheSplashLineTakesATextOrAddsADot) {
  TSplashFrm splash(nullptr);
  EXPECT_EQ(splash.Label1->Caption(), "正在创建数据连接...");
  splash.ShowHint("");
  EXPECT_EQ(splash.Label1->Caption(), "正在创建数据连接....");
  splash.ShowHint("正在连接数据库,请稍候...");
  splash.ShowHint("");
  splash.ShowHint("");
  EXPECT_EQ(splash.Label1->Caption(), "正在连接数据库,请稍候.....");
}

}  // namespace
