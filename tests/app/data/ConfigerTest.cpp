#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <functional>
#include <iterator>
#include <string>

#include "DbTestSupport.h"
#include "app/data/Configer.h"
#include "app/data/Database.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "tests/platform/sys/LoopbackHttpServer.h"

namespace {

// A program folder and a settings store of the test's own.
class ConfigerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = std::filesystem::path(::testing::TempDir()) / ("travel-cfg-" + std::to_string(::getpid()) + "-" +
                                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder / "settings");
    SetProgramFileName((Folder / "travel").string());
    SetRegistryFolder((Folder / "settings").string());
  }
  void TearDown() override {
    SetProgramFileName("");
    std::filesystem::remove_all(Folder);
  }

  String Alias(const String& server) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly("\\SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo")) return "(no key)";
    return reg.ValueExists(server) ? reg.ReadString(server) : "(none)";
  }

  std::filesystem::path Folder;
};

TEST(ScrambleText, IsItsOwnInverse) {
  EXPECT_EQ(ScrambleText(""), "");
  for (String s : {"sa", "p@ss;word=1", "数据库密码", "0123456789abcdefghij"}) {
    String x = ScrambleText(s);
    EXPECT_EQ(x.size(), s.size());
    EXPECT_EQ(ScrambleText(x), s);
  }
  // Position 1 uses the key's second letter ("r", 114 mod 10 = 4), position 10 its first
  // ("b", 98 mod 10 = 8).
  EXPECT_EQ(ScrambleText("A")[0], static_cast<char>('A' ^ 4));
  EXPECT_EQ(ScrambleText("AAAAAAAAAA")[9], static_cast<char>('A' ^ 8));
  EXPECT_NE(ScrambleText("secret"), "secret");
}

TEST_F(ConfigerTest, MissingFileReadsAsDefaults) {
  TConfiger c;
  EXPECT_EQ(c.providerIdx, 0);
  EXPECT_TRUE(c.defaultCon);
  EXPECT_EQ(c.mssqlPort, 5432);
  EXPECT_EQ(c.GetConnectionString(), "");
}

TEST_F(ConfigerTest, DefaultDesktopFileIsBesideTheProgram) {
  {
    TConfiger c;
    c.providerIdx = 1;
    c.defaultCon = true;
    c.Save();
  }
  TConfiger c;
  EXPECT_EQ(c.GetConnectionString(), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + (Folder / "travel.mdb").string() +
                                         ";Jet OLEDB:Database Password=ferntide;Persist Security Info=True");
}

TEST_F(ConfigerTest, SavedSettingsReadBackAndSecretsAreScrambled) {
  {
    TConfiger c;
    c.providerIdx = 0;
    c.mssqlServer = "dbhost";
    c.mssqlPort = 5433;
    c.mssqlDb = "travel";
    c.mssqlUser = "sa";
    c.mssqlPw = "秘密;pw";
    c.jetfile = "/data/旅行.mdb";
    c.Save();
  }
  TIniFile raw((Folder / "cfg.ini").string());
  EXPECT_EQ(raw.ReadString("db", "mssqlServer", ""), "dbhost");
  EXPECT_NE(raw.ReadString("db", "mssqlPw", ""), "秘密;pw");
  EXPECT_EQ(ScrambleText(raw.ReadString("db", "mssqlPw", "")), "秘密;pw");
  TConfiger c;
  EXPECT_EQ(c.mssqlPw, "秘密;pw");
  EXPECT_EQ(c.jetfile, "/data/旅行.mdb");
  EXPECT_EQ(c.mssqlPort, 5433);
  String cs = c.GetConnectionString();
  // The ";" in the password stays inside its item.
  EXPECT_EQ(cs.rfind("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=\"秘密;pw\";Initial Catalog=travel;"
                     "Data Source=dbhost,5433;",
                     0),
            0u)
      << cs;
  EXPECT_EQ(Alias("dbhost"), "DBMSSOCN,dbhost,5433");

  // Smart connect removes the alias instead.
  c.SmartConnect = true;
  c.Save();
  EXPECT_EQ(Alias("dbhost"), "(none)");

  // Saving the lookup provider empties the stored string; switching back without saving
  // again leaves nothing to connect with.
  c.providerIdx = 2;
  c.Save();
  c.providerIdx = 0;
  EXPECT_EQ(c.GetConnectionString(), "");
}

TEST_F(ConfigerTest, CustomDesktopFileString) {
  TConfiger c;
  c.providerIdx = 1;
  c.defaultCon = false;
  c.jetPw = "pw";
  c.jetfile = "/srv/a.mdb";
  c.Save();
  EXPECT_EQ(c.GetConnectionString(),
            "Provider=Microsoft.Jet.OLEDB.4.0;Mode = ReadWrite;Jet OLEDB:Database Password=pw;Data Source=/srv/a.mdb;"
            "Persist Security Info=True");
}

// The scramble changes characters, not bytes: a Chinese secret scrambles into Chinese text,
// so cfg.ini stays UTF-8 and every value, scrambled or not, reads back as it was saved.
TEST_F(ConfigerTest, ChineseSecretsKeepTheFileReadable) {
  {
    TConfiger c;
    c.mssqlDb = "旅行社";
    c.mssqlUser = "管理员";
    c.mssqlPw = "数据库密码";
    c.jetfile = "/数据/旅行.mdb";
    c.Save();
  }
  TIniFile raw((Folder / "cfg.ini").string());
  const String stored = raw.ReadString("db", "mssqlPw", "");
  EXPECT_EQ(stored.size(), String("数据库密码").size());
  EXPECT_NE(stored, "数据库密码");
  TConfiger c;
  EXPECT_EQ(c.mssqlDb, "旅行社");
  EXPECT_EQ(c.mssqlUser, "管理员");
  EXPECT_EQ(c.mssqlPw, "数据库密码");
  EXPECT_EQ(c.jetfile, "/数据/旅行.mdb");
  EXPECT_NE(c.GetConnectionString().find("User ID=管理员;Password=数据库密码;Initial Catalog=旅行社;"), String::npos)
      << c.GetConnectionString();
}

// A control character scrambles into a line break at some positions: the settings holding
// one are refused whole, and the file keeps what the last good save wrote.
TEST_F(ConfigerTest, SettingsTheFileCannotHoldAreRefusedBeforeAnythingIsWritten) {
  const auto file = Folder / "cfg.ini";
  auto contents = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  {
    TConfiger c;
    c.mssqlServer = "dbhost";
    c.mssqlUser = "sa";
    c.Save();
  }
  const std::string before = contents();
  TConfiger c;
  c.mssqlServer = "otherhost";
  c.providerIdx = 1;
  c.defaultCon = false;
  // Alone it scrambles to 0x0F; as the connection string's 79th character, to a line feed.
  c.jetPw = "\v";
  ASSERT_EQ(ScrambleText(c.jetPw).find_first_of("\r\n"), String::npos);
  EXPECT_THROW(c.Save(), EIniFileException);
  EXPECT_EQ(contents(), before);
  TConfiger again;
  EXPECT_EQ(again.mssqlServer, "dbhost");
  EXPECT_EQ(again.providerIdx, 0);
}

// A secret whose scramble begins or ends in a blank, or is wrapped in quotes, is stored so
// that it reads back whole: the password and the connection string built from it keep every
// character.
TEST_F(ConfigerTest, SecretsWhoseScrambleHasBlanksOrQuotesAtItsEndsReadBack) {
  for (const String scrambled : {"pw ", " pw", "  p w  ", "\"pw\""}) {
    const String secret = ScrambleText(scrambled);
    SCOPED_TRACE(secret);
    {
      TConfiger c;
      c.providerIdx = 0;
      c.mssqlServer = "dbhost";
      c.mssqlUser = "sa";
      c.mssqlPw = secret;
      c.jetPw = secret;
      c.Save();
    }
    TIniFile raw((Folder / "cfg.ini").string());
    EXPECT_EQ(raw.ReadString("db", "mssqlPw", ""), scrambled);
    TConfiger c;
    EXPECT_EQ(c.mssqlPw, secret);
    EXPECT_EQ(c.jetPw, secret);
    EXPECT_EQ(ConnectionStringValue(c.GetConnectionString(), "Password"), secret) << c.GetConnectionString();
    EXPECT_EQ(ConnectionStringValue(c.GetConnectionString(), "Data Source"), "dbhost,5432") << c.GetConnectionString();
  }
}

// A file that is no UTF-8 (here: a byte-order mark, then bytes no encoding forms and a
// NUL inside the password) reads as it reads, and what is saved from it reads back the same.
TEST_F(ConfigerTest, SettingsReadFromADamagedFileSaveAndReadBackTheSame) {
  static const unsigned char bytes[] = {
      0xef, 0xbb, 0xbf, '[', 'd', 'b', ']', '\n', 'j', 'e', 't', 'f', 'i', 'l', 'e', '=', 'd', 'a', 't', 'a',
      '.', 'm', 'd', 'b', '\n', 'j', 'e', 't', 'U', 's', 'e', 'r', '=', 'a', 'd', 'm', 'i', 'f', '\n', 'j',
      'e', 't', 'P', 'w', '=', 0xff, 0x8e, 0xfe, 0x00, 0xb0, 0x60, 0x00, 0x00, 0x78, '\n', 'p', 'r', 'o', 'v',
      'i', 'd', 'e', 'r', 'I', 'd', 'x', '=', '1', '\n', 'd', 0x60, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x09,
      'l', 'e', '=', 'd', 'o', 'a', ' ', 'b', '\n'};
  {
    std::ofstream out(Folder / "cfg.ini", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  TConfiger read;
  read.GetConnectionString();
  read.Save();
  TConfiger again;
  EXPECT_EQ(again.jetfile, read.jetfile);
  EXPECT_EQ(again.jetUser, read.jetUser);
  EXPECT_EQ(again.jetPw, read.jetPw);
  EXPECT_EQ(again.providerIdx, read.providerIdx);
  EXPECT_EQ(again.mssqlServer, read.mssqlServer);
  EXPECT_EQ(again.mssqlPw, read.mssqlPw);
  EXPECT_EQ(again.defaultCon, read.defaultCon);
}

// Every value of the server connection may hold any character: a login, password and
// database named with quotes, a semicolon, blanks, a backslash, an equals sign or Chinese
// reach exactly that login and database on the test server, as the settings dialog saves
// them. The server asks these logins for their password, and a wrong one is refused.
TEST_F(ConfigerTest, ConnectionValuesWithAnyCharacterReachTheirServerAndDatabase) {
  REQUIRE_ENGINE(dbtest::TEngine::PostgreSQL);
  auto admin = dbtest::OpenFresh(dbtest::TEngine::PostgreSQL);
  const String host = dbtest::ServerHostPort().substr(0, dbtest::ServerHostPort().find(','));
  const int port = std::stoi(dbtest::ServerHostPort().substr(dbtest::ServerHostPort().find(',') + 1));
  struct {
    const char* Name;
    const char* Value;
  } cases[] = {
      {"quote", "a'b"}, {"leading quote", "'ab"}, {"double quote", "a\"b"}, {"semicolon", "a;b"},
      {"blanks", " a b "}, {"backslash", "a\\b"}, {"equals", "a=b"}, {"Chinese", "旅行社"},
      {"all of them", " '\";\\=旅 "},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const String tag = std::to_string(::getpid()) + "_" + std::to_string(++n);
    const String login = "u" + tag + c.Value, password = String(c.Value) + "pw", db = "d" + tag + c.Value;
    dbtest::CreatePasswordLogin(*admin, login, password);
    dbtest::Exec(*admin, "create database " + dbtest::SqlIdentifier(db) + " owner " + dbtest::SqlIdentifier(login));
    {
      TConfiger settings;
      settings.providerIdx = 0;
      settings.mssqlServer = host;
      settings.mssqlPort = port;
      settings.mssqlDb = db;
      settings.mssqlUser = login;
      settings.mssqlPw = password;
      settings.Save();
    }
    TConfiger saved;
    TADOConnection conn;
    conn.SetConnectionTimeout(5);
    conn.SetConnectionString(saved.GetConnectionString());
    ASSERT_NO_THROW(conn.Open()) << saved.GetConnectionString();
    TADOQuery who;
    who.SetConnection(&conn);
    who.SQL()->SetText("select current_user, current_database(), inet_server_port()");
    who.Open();
    EXPECT_EQ(who.Fields()[0]->AsString(), login);
    EXPECT_EQ(who.Fields()[1]->AsString(), db);
    EXPECT_EQ(who.Fields()[2]->AsInteger(), port);
    conn.Close();

    TADOConnection wrong;
    wrong.SetConnectionTimeout(5);
    wrong.SetConnectionString(WithConnectionValue(saved.GetConnectionString(), "Password", password + "x"));
    EXPECT_THROW(wrong.Open(), EDatabaseError) << "the server asks for the password";
  }
}

TEST_F(ConfigerTest, LookupReplyOfFiveLines) {
  TConfiger c;
  EXPECT_EQ(c.DipConnectionStringFromReply("srv\n1433\nu\np\ncat"),
            "Provider=SQLOLEDB.1;Data Source=srv;User ID=u;Password=p;Initial Catalog=cat;Persist Security Info=True");
  EXPECT_EQ(Alias("srv"), "DBMSSOCN,srv,1433");
  EXPECT_NE(c.DipConnectionStringFromReply("srv2\r\n1\r\nu\r\np\r\ncat\r\n"), "") << "a closing line break";
  // The reply's values may hold any character too.
  const String quoted = c.DipConnectionStringFromReply("srv\n1433\nu;1\np'w;\"2\ncat 3 ");
  EXPECT_EQ(ConnectionStringValue(quoted, "User ID"), "u;1");
  EXPECT_EQ(ConnectionStringValue(quoted, "Password"), "p'w;\"2");
  EXPECT_EQ(ConnectionStringValue(quoted, "Initial Catalog"), "cat 3 ");
  EXPECT_EQ(ConnectionStringValue(quoted, "Data Source"), "srv");
  EXPECT_EQ(c.DipConnectionStringFromReply("a\nb\nc\nd"), "");
  EXPECT_EQ(c.DipConnectionStringFromReply("a\nb\nc\nd\ne\nf"), "");
}

TEST_F(ConfigerTest, LookupServiceAskedOverHttp) {
  TLoopbackHttpServer server;
  TScriptedDialogService dialogs;
  TConfiger c;
  c.providerIdx = 2;
  c.dipUrl = server.Url("/dip");
  c.dipUser = "wang & co";
  struct {
    const char* Reply;
    const char* Expected;
  } cases[] = {
      {"dbsrv\r\n1433\r\nuser\r\npw\r\ntravel\r\n",
       "Provider=SQLOLEDB.1;Data Source=dbsrv;User ID=user;Password=pw;Initial Catalog=travel;Persist Security Info=True"},
      {"dbsrv\n1433\nuser\npw", ""},
      {"dbsrv\n1433\nuser\npw\ntravel\nextra", ""},
      {"", ""},
  };
  for (const auto& k : cases) {
    server.Reply(200, k.Reply);
    EXPECT_EQ(c.GetConnectionString(), k.Expected) << k.Reply;
  }
  EXPECT_TRUE(dialogs.Calls().empty()) << "a reply of another size is no failure";
  auto requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].Target, "/dip?user=wang%20%26%20co");
  EXPECT_EQ(Alias("dbsrv"), "DBMSSOCN,dbsrv,1433");

  // No answer: the message, and nothing to connect with.
  server.Reply(500, "down");
  dialogs.Answer(mrOk);
  EXPECT_EQ(c.GetConnectionString(), "");
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].Text, "\r\n无法获得DIP连接信息,请检查网络是否畅通.\t");
}

TEST_F(ConfigerTest, LastLoginId) {
  EXPECT_EQ(TConfiger::ReadLastLoginId(), "");
  TConfiger::WriteLastLoginId("张三");
  EXPECT_EQ(TConfiger::ReadLastLoginId(), "张三");
}

}  // namespace

namespace {

// cfg.ini, copied to another workstation or user, has no client alias there: the program
// connects to the server with the port the file holds.
TEST_F(ConfigerTest, ACopiedConfigurationConnectsWithTheServerPortItHolds) {
  REQUIRE_ENGINE(dbtest::TEngine::PostgreSQL);
  String fresh = dbtest::FreshConnectionString(dbtest::TEngine::PostgreSQL);
  String hostPort = ConnectionStringValue(fresh, "Data Source");
  {
    TConfiger c;
    c.providerIdx = 0;
    c.mssqlServer = hostPort.substr(0, hostPort.find(','));
    c.mssqlPort = StrToInt(hostPort.substr(hostPort.find(',') + 1));
    c.mssqlDb = ConnectionStringValue(fresh, "Initial Catalog");
    c.mssqlUser = ConnectionStringValue(fresh, "User ID");
    c.Save();
  }
  std::filesystem::create_directories(Folder / "other-user");
  SetRegistryFolder((Folder / "other-user").string());  // no alias there
  TConfiger c;
  TScriptedDialogService dialogs;
  TDatabase db;
  EXPECT_TRUE(db.Connect(c.GetConnectionString())) << c.GetConnectionString();
  EXPECT_TRUE(dialogs.Calls().empty());
}

// The file holds the server password (scrambled, not encrypted): only its owner reads it,
// whether the program makes it or finds it readable by others.
TEST_F(ConfigerTest, TheSettingsFileIsReadableByItsOwnerOnly) {
  auto file = Folder / "cfg.ini";
  auto mode = [&] { return std::filesystem::status(file).permissions() & std::filesystem::perms::all; };
  const auto ownerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  struct {
    const char* Case;
    std::function<void()> Write;
  } cases[] = {
      {"settings saved", [] {
         TConfiger c;
         c.mssqlPw = "secret";
         c.Save();
       }},
      {"last login written", [] { TConfiger::WriteLastLoginId("wang"); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Case);
    std::filesystem::remove(file);
    c.Write();
    EXPECT_EQ(mode(), ownerOnly);
    std::filesystem::permissions(file, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    c.Write();
    EXPECT_EQ(mode(), ownerOnly);
  }
  EXPECT_EQ(TConfiger::ReadLastLoginId(), "wang");
}

// An empty server is this computer, on the port the settings give, never on the default
// port in its place (where another server may answer).
TEST_F(ConfigerTest, AnEmptyServerIsThisComputerOnThePortGiven) {
  const struct {
    const char* Stored;
    int Port;
    const char* DataSource;
  } cases[] = {
      {"Provider=SQLOLEDB.1;Initial Catalog=travel;Data Source=", 5433, ",5433"},
      {"Provider=SQLOLEDB.1;Initial Catalog=travel;Data Source=db.office", 5433, "db.office,5433"},
      {"Provider=SQLOLEDB.1;Initial Catalog=travel;Data Source=db.office,6000", 5433, "db.office,6000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    const String with = WithServerPort(c.Stored, c.Port);
    EXPECT_EQ(ConnectionStringValue(with, "Data Source"), c.DataSource);
    EXPECT_EQ(ConnectionStringValue(with, "Initial Catalog"), "travel");
  }
  EXPECT_EQ(WithServerPort("", 5433), "") << "no settings stay no settings";

  REQUIRE_ENGINE(dbtest::TEngine::PostgreSQL);
  const String fresh = dbtest::FreshConnectionString(dbtest::TEngine::PostgreSQL);
  const String hostPort = ConnectionStringValue(fresh, "Data Source");
  {
    TConfiger c;
    c.providerIdx = 0;
    c.mssqlServer = "";
    c.mssqlPort = StrToInt(hostPort.substr(hostPort.find(',') + 1));
    c.mssqlDb = ConnectionStringValue(fresh, "Initial Catalog");
    c.mssqlUser = ConnectionStringValue(fresh, "User ID");
    c.Save();
  }
  TConfiger c;
  TScriptedDialogService dialogs;
  TDatabase db;
  ASSERT_TRUE(db.Connect(c.GetConnectionString())) << c.GetConnectionString();
  TADOQuery q;
  q.SetConnection(db.Connection());
  q.SQL()->SetText("select current_database()");
  q.Open();
  EXPECT_EQ(q.Fields()[0]->AsString(), c.mssqlDb);
}

}  // namespace
