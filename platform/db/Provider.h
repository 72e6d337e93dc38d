// The engines behind a connection. A provider runs one translated statement with
// positional parameters and hands back the whole result (the data sets cache it).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/DB.h"
#include "platform/db/DbValue.h"
#include "platform/db/RowStore.h"
#include "platform/db/SqlText.h"

struct TDbColumn {
  String Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
};

struct TDbParamValue {
  TFieldType DataType = ftUnknown;  // ftUnknown: by the value's kind
  TDbValue Value;
};

struct TDbResult {
  std::vector<TDbColumn> Columns;  // empty when the statement returns no rows
  TRowStore Rows;  // one column per entry of Columns
  TRowKey Key;     // the columns that name the rows, when the engine can tell
  std::int64_t RowsAffected = 0;
};

// The items of a connection string that the providers read. Keys are matched without
// regard to case; values may be quoted with " or '.
// The session's transaction as the engine itself reports it: none (each statement stands
// alone), open, or open but failed (a server that refuses everything but a rollback).
enum TEngineTransaction { etNone, etOpen, etFailed };

struct TConnectionSettings {
  String Provider;        // "Microsoft.Jet.OLEDB.4.0" (desktop file) or "SQLOLEDB.1" (server)
  String DataSource;      // file path, or host[,port]
  String InitialCatalog;  // server database
  String UserID;
  String Password;
  int ConnectionTimeout = 15;  // seconds
  int CommandTimeout = 30;     // seconds; 0 waits without limit
  // What the server lists as the session's program ("Application Name"): printable ASCII.
  String ApplicationName = "travel";
};

// The channel on which a restore of the server's database tells every session of the
// program on that database; the message is the server process id of the restoring
// program's own session, which the notice is not for.
inline constexpr const char* DatabaseRestoredChannel = "travel_restored";

// Told while a provider waits for the server, at least four times a second, with the
// milliseconds waited so far; once more with -1 when that wait has ended (answered or not)
// after any such report. Answers whether to go on waiting: false gives the wait up (the
// server is asked to cancel the statement, and EDatabaseCancelled follows unless its answer
// comes at once).
using TServerWaitEvent = std::function<bool(int WaitedMs)>;

// A session as the server knows it: its process id and the client's port (-1 when it is
// not reached over the network). Pid 0: none.
struct TDbSession {
  int Pid = 0;
  int ClientPort = -1;
};

class TDbProvider {
public:
  virtual ~TDbProvider() = default;
  virtual TSqlEngine Engine() const = 0;
  virtual void Open(const TConnectionSettings& settings) = 0;  // raises EDatabaseError
  virtual void Close() = 0;
  virtual bool Connected() const = 0;
  virtual void SetCommandTimeout(int seconds) = 0;
  // Runs a translated statement. With wantRows the rows are fetched into the result.
  virtual TDbResult Execute(const String& sql, const std::vector<TDbParamValue>& params, bool wantRows) = 0;
  // Plain statements without parameters (transaction control).
  virtual void ExecuteDirect(const String& sql) = 0;
  // Asks the engine, without sending anything; etNone when closed.
  virtual TEngineTransaction Transaction() const = 0;
  // True when the server has already ended this idle session (restarted, or the session was
  // terminated): a statement sent now could only fail. Looks without sending anything.
  virtual bool SessionEnded() { return false; }
  // True (once) when another program restored the database since this session last looked
  // (see DatabaseRestoredChannel). Looks without sending anything.
  virtual bool TakeRestoredNotice() { return false; }
  // Renames the session's program as the server lists it (the open session and later ones).
  virtual void SetApplicationName(const String& Name) { (void)Name; }
  // The session last opened, also after it was let go (none for an engine without
  // sessions).
  virtual TDbSession Session() const { return {}; }
  // Ends, from this open session, an earlier session of the same login that the server may
  // still hold (a session given up while the server still worked on it holds its
  // transaction and its locks until it ends), and waits up to TimeoutMs for it to be gone.
  // True when it is gone, or was gone already.
  virtual bool EndSession(const TDbSession& Earlier, int TimeoutMs) {
    (void)Earlier;
    (void)TimeoutMs;
    return true;
  }

  TServerWaitEvent OnWait;
};

// The keywords and values with which the server provider connects for the settings: host
// and port from a Data Source "host,port" (a Data Source without a port finds them in the
// server's client alias, else the server's default port), the catalog, user, password,
// the connection time-out, and keep-alive probes that notice a cut network. Everything
// that opens a session of its own on the server (backup, restore) connects with them.
std::vector<std::pair<String, String>> PgConnectionKeywords(const TConnectionSettings& settings);
// Why a connection to the server failed, as the operator reads it: "无法连接数据库服务器: ",
// the cause in Chinese for the usual ones (wrong login or password, unknown host, nothing
// listening on the port, no such database, no permission), then the driver's own words
// for whoever looks after the server.
String ServerConnectFailureText(const String& DriverMessage, const TConnectionSettings& settings);

// Chooses the engine by the provider name: the desktop database provider
// ("Microsoft.Jet.OLEDB.*") opens an SQLite file; the server providers ("SQLOLEDB*",
// "SQLNCLI*", "MSDASQL*" and "PostgreSQL") open PostgreSQL. Raises EDatabaseError for
// any other name.
std::unique_ptr<TDbProvider> CreateDbProvider(const String& providerName);
// Whether the provider name is one of the server providers.
bool IsServerProvider(const String& providerName);
std::unique_ptr<TDbProvider> CreateSqliteProvider();
std::unique_ptr<TDbProvider> CreatePgProvider();

// The field type of a declared column type ("varchar(40)", "datetime", "money" ...), with
// the size the declaration gives (0 when none). Used by the SQLite provider; the server
// reports types by number instead.
TFieldType FieldTypeOfDeclaration(const String& declaration, int& size);
