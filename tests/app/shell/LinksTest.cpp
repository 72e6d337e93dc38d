// The Tools menu's links on both engines, the editor's checks, and opening help pages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ShellDbTestSupport.h"
#include "app/data/Configer.h"
#include "app/shell/About.h"
#include "app/shell/Links.h"
#include "app/shell/Splash.h"
#include "platform/sys/Shell.h"

namespace {

namespace fs = std::filesystem;

// Each TEST_P of this class runs once per database engine.
class LinksTest : public ShellDbTest {};
SHELL_DB_TEST_ENGINES(LinksTest);

TEST_P(LinksTest, InsertLoadUpdateDeleteInIdOrder) {
  TLink web;
  web.Title = "百度";
  web.lpFile = WebLinkFile;
  web.lpParameters = "http://";
  web.Note = "搜索";
  web.Save();
  TLink doc;
  doc.Title = "价格表";
  doc.lpFile = "/srv/prices.xlsx";
  doc.Save();

  TLinkSet set;
  ASSERT_EQ(set.DataSet()->RecordCount(), 2);
  TDataSet* ds = set.DataSet();
  ds->First();
  // Ids are given by the database, so the test reads the first one back instead of assuming a
  // value.
  int firstId = ds->FieldByName("Id")->AsInteger();
  EXPECT_EQ(ds->FieldByName("Title")->AsString(), "百度");
  EXPECT_FALSE(ds->FieldByName("Id")->Visible());
  ds->Next();
  // Rising ids in row order show that the set is sorted by Id, here the order of saving.
  EXPECT_GT(ds->FieldByName("Id")->AsInteger(), firstId);

  TLink loaded;
  ASSERT_TRUE(loaded.Load(firstId));
  EXPECT_TRUE(loaded.IsWebLink());
  EXPECT_EQ(loaded.lpParameters, "http://");
  EXPECT_EQ(loaded.Note, "搜索");
  loaded.lpParameters = "http://www.baidu.com";
  loaded.Save();
  // A fresh object is loaded so that the changed address is known to come from the database and
  // not from memory.
  TLink again;
  ASSERT_TRUE(again.Load(firstId));
  EXPECT_EQ(again.lpParameters, "http://www.baidu.com");

  // A link deleted meanwhile cannot be saved: the editor must hear of it and stay open.
  EXPECT_TRUE(again.Delete());
  // The row is already gone, so the second delete reports false and does not throw.
  EXPECT_FALSE(again.Delete());
  // The object still carries the id of the deleted row. Saving it must neither pass quietly nor
  // insert the link again; the final count of 1 confirms the latter.
  EXPECT_THROW(loaded.Save(), Exception);
  EXPECT_FALSE(TLink().Load(firstId));
  EXPECT_EQ(Count("link"), 1);
}

TEST(LinkEditor, ChecksBeforeSaving) {
  // A directory serves as the existing path: the check asks only that the path exists.
  String existing = fs::temp_directory_path().string();
  struct {
    const char* Title;
    // Chooses which address is checked: Url for a web link, File otherwise. The other one may stay
    // empty.
    bool Web;
    const char* Url;
    String File;
    std::vector<String> Problems;
  } cases[] = {
      {"百度", true, "http://", "", {}},
      {"", true, "", "", {"\"标题\" 不能为空", "\"网址\" 不能为空且应以 \"http://\" 开头"}},
      {"文档", false, "", "", {"\"文件地址\" 不能为空"}},
      {"文档", false, "", "/no/such/file.doc", {"文件 /no/such/file.doc 不存在"}},
      {"文档", false, "", existing, {}},
      {"程序", false, "", "sh", {}},  // a program found in PATH
  };
  // Whole lists are compared, so the order of the problems counts too: the title comes before the
  // address.
  for (const auto& c : cases) EXPECT_EQ(LinkEditorProblems(c.Title, c.Web, c.Url, c.File), c.Problems) << c.Title;
  EXPECT_EQ(LinkEditorMessage({"\"标题\" 不能为空", "文件 a 不存在"}),
            "请按以下提示完成各项内容:\t\r\r\"标题\" 不能为空\r文件 a 不存在.");
}

// Replaces the desktop opener and the browser with a shell script that writes its arguments to the
// file Opened. What the program would have opened can then be read back, and no real program
// starts.
class OpenerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() / ("travel-links-" + std::to_string(::getpid()));
    fs::create_directories(Folder / "help");
    SetProgramFileName((Folder / "travel").string());
    Opened = Folder / "opened";
    auto opener = Folder / "opener";
    // The script writes to a .tmp file and renames it. AwaitOpened polls for the final name, so
    // without the rename it could read a file that is still empty.
    std::ofstream(opener) << "#!/bin/sh\necho \"$@\" > " << Opened.string() << ".tmp && mv " << Opened.string()
                          << ".tmp " << Opened.string() << "\n";
    // The script is started as a program, so it needs the execute permission.
    fs::permissions(opener, fs::perms::owner_all);
    SetDesktopOpener(opener.string());
    // The help pages need a browser: the opener stands in for one.
    ::setenv("BROWSER", opener.string().c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("BROWSER");
    SetDesktopOpener("");
    SetProgramFileName("");
    fs::remove_all(Folder);
  }
  // Waits up to 500 times 10 ms, about five seconds, for the script's file and returns its first
  // line, or an empty string if none came. The file is removed so that the next call waits for a
  // new one.
  String AwaitOpened() {
    for (int i = 0; i < 500 && !fs::exists(Opened); ++i) usleep(10000);
    std::ifstream in(Opened);
    String s;
    std::getline(in, s);
    fs::remove(Opened);
    return s;
  }
  fs::path Folder, Opened;
  TScriptedDialogService Dialogs;
};

TEST_F(OpenerTest, LinksOpenInTheBrowserOrWithTheirProgram) {
  TLink web;
  web.lpFile = WebLinkFile;
  web.lpParameters = "http://www.example.com/";
  EXPECT_TRUE(web.Run());
  EXPECT_EQ(AwaitOpened(), "http://www.example.com/");
  TLink doc;
  // The document is never created: Run succeeds once the opener has started, whether or not the
  // file exists.
  doc.lpFile = (Folder / "prices.xlsx").string();
  EXPECT_TRUE(doc.Run());
  EXPECT_EQ(AwaitOpened(), doc.lpFile);
}

// The help menu's two documents lie in the program folder and open with their program
// (a missing one is the opener's to tell).
TEST_F(OpenerTest, ReadmeAndWhatsNewOpenFromTheProgramFolder) {
  OpenReadme();
  EXPECT_EQ(AwaitOpened(), (Folder / "readme.txt").string());
  OpenWhatsNew();
  EXPECT_EQ(AwaitOpened(), (Folder / "whatsnew.txt").string());
}

// A link that nothing can open (no opener for documents, no browser for addresses) tells
// the operator so, in Chinese, instead of failing where nobody sees it.
TEST_F(OpenerTest, LinksThatCannotOpenSaySo) {
  struct Case {
    const char* File;
    const char* Parameters;
    const char* Told;
  };
  const Case cases[] = {
      {WebLinkFile, "http://www.example.com/", "没有找到网页浏览器,无法打开网页 http://www.example.com/."},
      {"/no/such/folder/prices.xlsx", "", "无法打开 /no/such/folder/prices.xlsx."},
  };
  // Copied into a String, because the pointer from getenv may not survive the setenv that follows.
  const String path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  // With PATH set to this empty folder, no browser or opener can be found by name.
  fs::create_directories(Folder / "nothing");
  ::unsetenv("BROWSER");
  ::setenv("PATH", (Folder / "nothing").string().c_str(), 1);
  // Names a file that does not exist, so starting the opener fails.
  SetDesktopOpener((Folder / "nothing" / "xdg-open").string());
  for (const Case& c : cases) {
    TLink link;
    link.lpFile = c.File;
    link.lpParameters = c.Parameters;
    // The notice comes up inside Run, so its answer must be waiting beforehand.
    Dialogs.Answer(mrOk);
    const std::size_t before = Dialogs.Calls().size();
    EXPECT_FALSE(link.Run()) << c.File;
    ASSERT_EQ(Dialogs.Calls().size(), before + 1) << c.File;
    EXPECT_NE(Dialogs.Calls().back().Text.find(c.Told), String::npos) << Dialogs.Calls().back().Text;
  }
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_FALSE(fs::exists(Opened));
}

TEST_F(OpenerTest, HelpPagesBesideTheProgram) {
  // The path is built from the topic name alone; no such page exists yet.
  EXPECT_EQ(HelpPageFile("XianluEdit"), (Folder / "help" / "XianluEdit.htm").string());
  std::ofstream(Folder / "help" / "main.htm") << "<html></html>";
  OpenHelpTopic("main");
  EXPECT_EQ(AwaitOpened(), (Folder / "help" / "main.htm").string());
  EXPECT_TRUE(Dialogs.Calls().empty());
  Dialogs.Answer(mrOk);
  // faq.htm was not written, so the topic ends in a notice that names the missing page.
  OpenHelpTopic("faq");
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_NE(Dialogs.Calls()[0].Text.find("faq.htm"), String::npos);
  // AwaitOpened removed the file from the first topic, so its absence shows that nothing was
  // opened for the second.
  EXPECT_FALSE(fs::exists(Opened));
}

// Where no browser is installed, a help page cannot show: a notice says so plainly and
// nothing is started.
TEST_F(OpenerTest, HelpWithoutABrowserSaysSo) {
  std::ofstream(Folder / "help" / "main.htm") << "<html></html>";
  const String path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  fs::create_directories(Folder / "nothing");
  ::unsetenv("BROWSER");
  ::setenv("PATH", (Folder / "nothing").string().c_str(), 1);
  Dialogs.Answer(mrOk);
  OpenHelpTopic("main");
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_NE(Dialogs.Calls()[0].Text.find("没有找到网页浏览器"), String::npos);
  // The opener runs as a separate process. The pause gives one started by mistake time to write
  // its file before the check.
  usleep(100000);
  EXPECT_FALSE(fs::exists(Opened));
}

}  // namespace
