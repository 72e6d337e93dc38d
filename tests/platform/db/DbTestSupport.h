// Connections for the data-access tests: an SQLite file in a temporary folder, and a
// database of its own on the throw-away PostgreSQL server that the test fixture starts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/db/ADODB.h"

namespace dbtest {

enum class TEngine { SQLite, PostgreSQL };

inline const char* EngineName(TEngine e) { return e == TEngine::SQLite ? "SQLite" : "PostgreSQL"; }

// The connection string for a fresh, empty database of the engine; empty when the
// server is not available (then the server cases are skipped, see RequireEngine).
String FreshConnectionString(TEngine engine);
// A temporary folder of this test run (removed at its end).
std::filesystem::path TempFolder();
// "host,port" of the test server.
String ServerHostPort();
// Skips the current test when the engine is not available; fails when the fixture was
// meant to provide the server but did not.
bool EngineAvailable(TEngine engine);

// An open connection on a fresh database.
std::unique_ptr<TADOConnection> OpenFresh(TEngine engine);

// The engine's spelling of a binary column type.
inline const char* BlobType(TEngine e) { return e == TEngine::SQLite ? "blob" : "bytea"; }

// Runs a statement with parameters given as name/value pairs.
int Exec(TADOConnection& c, const String& sql, std::initializer_list<std::pair<const char*, TDbValue>> params = {});

// The server's process number of the connection's session (PostgreSQL).
int BackendPid(TADOConnection& c);
// Ends that session from another connection, as a server restart or an administrator does,
// and answers once the server has let it go.
void EndSession(TADOConnection& admin, int pid);
// Makes a login that the test server asks for its password (scram, over TCP; every other
// login is trusted there): a member of the group travel_password_logins, which the server
// has from its start (pg-cluster.sh). Name and password may hold any character.
void CreatePasswordLogin(TADOConnection& Admin, const String& Login, const String& Password);
// A name as a quoted identifier of the server's SQL, a text as its string literal.
String SqlIdentifier(const String& Name);
String SqlLiteral(const String& Text);

// A server of the test's own on loopback, which the test may stop and start again while
// the shared server goes on serving the other tests. Started when made (under the test
// fixture, which knows the server is installed), removed when destroyed.
class TPrivateServer {
public:
  TPrivateServer();
  ~TPrivateServer();
  TPrivateServer(const TPrivateServer&) = delete;
  TPrivateServer& operator=(const TPrivateServer&) = delete;
  bool Started() const { return !FInfo.empty(); }
  // A connection string for a new database on this server.
  String FreshConnectionString();
  // A new empty database on this server, by name; the server's address and user, as the
  // program's connection settings name them.
  String FreshDatabase();
  String Host() const;
  int Port() const;
  String User() const;
  // The server goes away (stopped at once, as a crash or a cut would leave it) ...
  void Halt();
  // ... and comes back on the same port.
  void Resume();

private:
  void Run(const char* Command);
  std::filesystem::path FState;
  String FInfo;
  int FCount = 0;
};

}  // namespace dbtest

#define REQUIRE_ENGINE(e)                                                            \
  do {                                                                               \
    if (!dbtest::EngineAvailable(e)) GTEST_SKIP() << "no PostgreSQL server for this run"; \
  } while (0)
