/*
 * Hands each test a database of its own and the helpers to work on it. For PostgreSQL, the
 * server's address comes from a file named by TRAVEL_PG_CONNINFO, is cut into its parts, and is
 * put together again as an ADO connection string once a new database has been created. For SQLite
 * a new file name under the run's temporary folder is enough. Names are built from the process
 * number and a counter, so test processes running side by side keep apart. A test should ask
 * EngineAvailable first, because without a server the PostgreSQL connection string is empty.
 */
#include "DbTestSupport.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Registry.h"

namespace dbtest {

namespace {

// The variable holds the path of a file, not the connection info itself, and just the first line
// of that file counts. An unset variable and a file that cannot be opened both give an empty
// string.
String ReadConnInfo() {
  const char* path = std::getenv("TRAVEL_PG_CONNINFO");
  if (!path) return String();
  std::ifstream in(path);
  String line;
  std::getline(in, line);
  return line;
}

String InfoValue(const String& info, const String& key) {
  std::istringstream ss(info);
  String item;
  while (ss >> item) {
    auto eq = item.find('=');
    if (eq != String::npos && item.substr(0, eq) == key) return item.substr(eq + 1);
  }
  return String();
}

}  // namespace

std::filesystem::path TempFolder() {
  static std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("travel-db-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

namespace {

struct TCleanup {
  ~TCleanup() {
    std::error_code ec;
    // The path is built again because the static inside TempFolder, if first used after this
    // object was made, is already destroyed here. The error code keeps a failed removal from
    // throwing out of a destructor.
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("travel-db-test-" + std::to_string(::getpid())), ec);
  }
} cleanup;

// Numbers SQLite files, shared-server databases and private server folders alike. It is a plain
// int, so these must be made from one thread at a time.
int Counter = 0;

}  // namespace

bool EngineAvailable(TEngine engine) {
  if (engine == TEngine::SQLite) return true;
  // No variable means a run without the fixture, which answers false quietly; a variable with no
  // info behind it also records a failure.
  if (!std::getenv("TRAVEL_PG_CONNINFO")) return false;
  // Run under CTest with the fixture: the server must be there.
  EXPECT_FALSE(ReadConnInfo().empty()) << "the PostgreSQL test fixture did not start a server";
  return !ReadConnInfo().empty();
}

String ServerHostPort() {
  String info = ReadConnInfo();
  return InfoValue(info, "host") + "," + InfoValue(info, "port");
}

namespace {
// Creating a database needs a session on an existing one, hence "postgres". The name goes in
// unquoted, so callers pass plain lower-case names such as t4711_3.
void CreateDatabaseOn(const String& info, const String& db) {
  TADOConnection admin;
  admin.SetConnectionString("Provider=SQLOLEDB.1;Data Source=" + InfoValue(info, "host") + "," + InfoValue(info, "port") +
                            ";User ID=" + InfoValue(info, "user") + ";Initial Catalog=postgres");
  admin.Open();
  admin.Execute("create database " + db);
}

String ConnectionStringFor(const String& info, const String& db) {
  return "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=" + InfoValue(info, "user") +
         ";Password=;Initial Catalog=" + db + ";Data Source=" + InfoValue(info, "host") + "," + InfoValue(info, "port");
}
}  // namespace

String FreshConnectionString(TEngine engine) {
  int n = ++Counter;
  if (engine == TEngine::SQLite) {
    auto file = TempFolder() / ("db" + std::to_string(n) + ".mdb");
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string() + ";Persist Security Info=False";
  }
  String info = ReadConnInfo();
  if (info.empty()) return String();
  String db = "t" + std::to_string(::getpid()) + "_" + std::to_string(n);
  CreateDatabaseOn(info, db);
  return ConnectionStringFor(info, db);
}

// Doubles each quote inside the name, so a"b becomes "a""b".
String SqlIdentifier(const String& Name) {
  String q = "\"";
  for (char c : Name) q += c == '"' ? String("\"\"") : String(1, c);
  return q + "\"";
}

String SqlLiteral(const String& Text) {
  String q = "'";
  for (char c : Text) q += c == '\'' ? String("''") : String(1, c);
  return q + "'";
}

// CREATE ROLE takes no bound parameters, so name and password have to be written into the
// statement text, quoted.
void CreatePasswordLogin(TADOConnection& Admin, const String& Login, const String& Password) {
  Exec(Admin, "create role " + SqlIdentifier(Login) + " login password " + SqlLiteral(Password) +
                  " in role travel_password_logins");
}

TPrivateServer::TPrivateServer() {
  // Without the fixture FState and FInfo stay empty: Started answers false and the destructor has
  // nothing to stop.
  if (!std::getenv("TRAVEL_PG_CONNINFO")) return;
  FState = TempFolder() / ("private-pg-" + std::to_string(++Counter));
  std::filesystem::create_directories(FState);
  Run("start");
  std::ifstream in(FState / "conninfo");
  std::getline(in, FInfo);
  EXPECT_FALSE(FInfo.empty()) << "the test's own server did not start";
}

TPrivateServer::~TPrivateServer() {
  if (!FState.empty()) Run("stop");
}

void TPrivateServer::Run(const char* Command) {
  String script = String(TRAVEL_SOURCE_DIR) + "/tests/platform/db/pg-cluster.sh";
  String cmd = "'" + script + "' " + Command + " '" + FState.string() + "'";
  // A failing script is recorded as a test failure but does not throw, so the caller carries on.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

String TPrivateServer::FreshConnectionString() {
  return ConnectionStringFor(FInfo, FreshDatabase());
}

// The prefix "p" and the server's own FCount number these databases apart from the shared server's
// "t" ones.
String TPrivateServer::FreshDatabase() {
  String db = "p" + std::to_string(::getpid()) + "_" + std::to_string(++FCount);
  CreateDatabaseOn(FInfo, db);
  return db;
}

String TPrivateServer::Host() const { return InfoValue(FInfo, "host"); }
int TPrivateServer::Port() const { return std::atoi(InfoValue(FInfo, "port").c_str()); }
String TPrivateServer::User() const { return InfoValue(FInfo, "user"); }

void TPrivateServer::Halt() { Run("halt"); }
void TPrivateServer::Resume() { Run("resume"); }

std::unique_ptr<TADOConnection> OpenFresh(TEngine engine) {
  auto c = std::make_unique<TADOConnection>();
  c->SetLoginPrompt(false);
  c->SetConnectionString(FreshConnectionString(engine));
  c->Open();
  return c;
}

int Exec(TADOConnection& c, const String& sql, std::initializer_list<std::pair<const char*, TDbValue>> params) {
  TADOCommand cmd;
  cmd.SetConnection(&c);
  cmd.SetCommandText(sql);
  for (auto& [name, value] : params) cmd.Parameters().ParamByName(name).SetDbValue(value);
  return cmd.Execute();
}

int BackendPid(TADOConnection& c) {
  TADOQuery q;
  q.SetConnection(&c);
  q.SQL()->SetText("select pg_backend_pid()");
  q.Open();
  return q.Fields()[0]->AsInteger();
}

void EndSession(TADOConnection& admin, int pid) {
  Exec(admin, "select pg_terminate_backend(:p)", {{"p", TDbValue::Integer(pid)}});
  TADOQuery q;
  q.SetConnection(&admin);
  q.SQL()->SetText("select count(*) from pg_stat_activity where pid = :p");
  q.Parameters().ParamByName("p").SetDbValue(TDbValue::Integer(pid));
  // pg_terminate_backend only signals the session, so its row is polled until it is gone. The
  // query is reopened each round to get a new count; 500 rounds of 10 ms give the server at least
  // five seconds.
  for (int i = 0; i < 500; ++i) {
    q.Close();
    q.Open();
    if (q.Fields()[0]->AsInteger() == 0) {
      // The session's end reaches its socket a moment after the server lets it go.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "the server did not end session " << pid;
}

}  // namespace dbtest

namespace {
// The formats the shell sets at start, so that date texts read as the program shows them;
// the time keeps the desktop's own form, as in the program.
class TShellFormats : public ::testing::Environment {
public:
  void SetUp() override {
    FormatSettings.DateSeparator = '-';
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.TimeSeparator = ':';
    FormatSettings.LongDateFormat = "yyyy-mm-dd hh:nn:ss";
    SetRegistryFolder(dbtest::TempFolder().string());  // the server alias tests write there
  }
};
// Registers during static initialisation, before the tests run. GoogleTest owns the object and
// deletes it; the variable exists only to make the call happen.
const auto* const ShellFormats = ::testing::AddGlobalTestEnvironment(new TShellFormats);
}  // namespace
