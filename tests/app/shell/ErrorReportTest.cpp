// The error report: its text, and its post of the field Data, where only "ok" counts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/data/Configer.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/Settings.h"
#include "app/shell/zrProj.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Http.h"
#include "platform/sys/Shell.h"
#include "tests/platform/sys/LoopbackHttpServer.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a program folder with its own cfg.ini, whose report address is the loopback
// server. The program file name and the project unit are global state, so TearDown puts both back
// before it deletes the folder.
class ErrorReportTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    Folder = fs::temp_directory_path() / ("travel-report-" + std::to_string(::getpid()));
    fs::create_directories(Folder);
    SetProgramFileName((Folder / "travel").string());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the project unit is initialized.
    std::ofstream(Folder / "cfg.ini") << "[publish]\nb=7\n[report]\nurl=" << Server.Url("/back.asp") << "\n";
    InitializeProjectUnit();
    ReadBuildText();
    AppCompany->CompanyName = "岫禾旅行社";
  }
  void TearDown() override {
    FinalizeProjectUnit();
    SetProgramFileName("");
    fs::remove_all(Folder);
  }
  // Splits at CR LF and keeps empty lines. The rest after the last break is always added:
  // "a\r\n\r\nb" gives "a", "" and "b", and an empty text gives one empty line.
  static std::vector<String> Lines(const String& Text) {
    std::vector<String> lines;
    std::size_t b = 0;
    for (std::size_t e; (e = Text.find("\r\n", b)) != String::npos; b = e + 2) lines.push_back(Text.substr(b, e - b));
    lines.push_back(Text.substr(b));
    return lines;
  }
  fs::path Folder;
  TLoopbackHttpServer Server;
};

TEST_F(ErrorReportTest, TextNamesProductSystemFormsAndException) {
  auto lines = Lines(ErrorReportText("EConvertError", "'abc' is not a valid integer value", "XianluEditFrm", "",
                                     EncodeDateTime(2013, 1, 19, 8, 5, 9, 0)));
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[0], "运行期异常：");
  // The product name is the company name set in SetUp followed by 管理系统.
  EXPECT_EQ(lines[2], "ProductName：      岫禾旅行社管理系统");
  EXPECT_EQ(lines[3], "ProductVersion：   单机版 1.01.130119 (Build1102197)");
  EXPECT_EQ(lines[4], "OS：               " + OperatingSystemText());
  EXPECT_EQ(lines[5], "CompanyName：      岫禾旅行社");
  EXPECT_EQ(lines[6], "ActiveForm：       XianluEditFrm");
  EXPECT_EQ(lines[7], "ActiveControl：    ") << "no focused control: an empty value";
  EXPECT_EQ(lines[8], "ExceptionClass：   EConvertError");
  EXPECT_EQ(lines[9], "ExceptionDescribe：'abc' is not a valid integer value");
  EXPECT_EQ(lines[10], "ExceptionTime：    2013-01-19 08:05:09");
  // The time was passed in, so the result is fixed; 8:05:09 must come out with its leading zero.
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(lines[15], "1.出现以异常时,您曾做过哪些操作?");
  EXPECT_EQ(lines[25], "MSN：");

  // This overload takes the class name from the exception object. It is given no time, so the time
  // line is not compared.
  EConvertError e("bad");
  auto fromException = Lines(ErrorReportText(e, "mainFrm", "edtName1"));
  EXPECT_EQ(fromException[8], "ExceptionClass：   EConvertError");
  EXPECT_EQ(fromException[7], "ActiveControl：    edtName1");
  EXPECT_EQ(ErrorBoxText("boom").rfind("\r\n非常抱歉,系统遇到如下异常:\r\n\r\nboom\r\n\r\n您可以点击\"是\"", 0), 0u);
}

TEST_F(ErrorReportTest, PostsDataAndAcceptsOnlyOk) {
  struct {
    int Status;
    const char* Reply;
    bool Accepted;
    // Null stands for the general failure text, of which only the beginning is compared. The
    // accepted row's value is not read, because the loop moves on before it.
    const char* Shown;  // what the dialog shows after a failure
  } cases[] = {
      {200, "ok", true, ""},
      {200, "OK", false, "OK"},
      {200, "ok\r\n", false, "ok\r\n"},
      {200, "error: too long", false, "error: too long"},
      {200, "", false, nullptr},
      {500, "ok", false, nullptr},  // a server error is no acceptance, whatever its page says
  };
  // The blank, "&", "%" and Chinese characters all need encoding; a bare "&" would end the Data
  // field early.
  String text = ErrorReportText("Exception", "出错了 & 100%", "", "", Now());
  for (const auto& c : cases) {
    Server.Reply(c.Status, c.Reply);
    String reply;
    EXPECT_EQ(SendBugReport(text, reply), c.Accepted) << c.Reply;
    if (c.Accepted) continue;
    if (c.Shown) EXPECT_EQ(ReportFailedText(reply), c.Shown);
    else EXPECT_EQ(ReportFailedText(reply).rfind("对不起,发送失败,请检查网络后重试,", 0), 0u) << ReportFailedText(reply);
  }
  auto requests = Server.Requests();
  // One request per case: a refused report is not posted a second time.
  ASSERT_EQ(requests.size(), std::size(cases));
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].Target, "/back.asp");
  EXPECT_EQ(requests[0].Body, "Data=" + UrlEncode(text));
}

// The poster sends each line of its field list as a field, to the report address when no
// address is given, and takes only "ok" as success.
TEST_F(ErrorReportTest, ThePosterSendsItsFieldListToTheGivenOrTheReportAddress) {
  THttper httper;
  httper.Fields()->Add("Name=岫禾 & 友");
  // The line break belongs to the value. The entry must stay one field, with the break encoded in
  // the body.
  httper.Fields()->Add("Data=第一行\r\n第二行");
  String reply;
  Server.Reply(200, "ok");
  // An empty address selects the url from cfg.ini, hence the target /back.asp below.
  EXPECT_TRUE(httper.Post(reply, ""));
  EXPECT_EQ(reply, "ok");
  Server.Reply(200, "busy");
  EXPECT_FALSE(httper.Post(reply, Server.Url("/other.asp")));
  EXPECT_EQ(reply, "busy");
  auto requests = Server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Target, "/back.asp");
  EXPECT_EQ(requests[0].Body, "Name=" + UrlEncode("岫禾 & 友") + "&Data=" + UrlEncode("第一行\r\n第二行"));
  EXPECT_EQ(requests[1].Target, "/other.asp");
}

TEST_F(ErrorReportTest, AServerThatDoesNotAnswerIsAFailureNotACrash) {
  String url;
  {
    // The server exists only inside this block. Afterwards its url is well formed but no longer
    // has this server behind it.
    TLoopbackHttpServer gone;
    url = gone.Url("/back.asp");
  }
  // Opening for output truncates, so the new text replaces the whole file. The project unit is not
  // initialized again, so the test needs the address to be read from cfg.ini when it is used.
  std::ofstream(Folder / "cfg.ini") << "[report]\nurl=" << url << "\n";
  // Starts non-empty to show that a failed send clears the reply instead of leaving old text for
  // the dialog to show.
  String reply = "stale";
  EXPECT_FALSE(SendBugReport("text", reply));
  EXPECT_EQ(reply, "");
  // Without a setting the product's own address is used.
  std::ofstream(Folder / "cfg.ini") << "[publish]\nb=1\n";
  // The rewritten file has no report section, which leaves the built-in site address plus the page
  // name.
  EXPECT_EQ(ErrorReportUrl(), String(ProductWebSite) + "back.asp");
}

}  // namespace
