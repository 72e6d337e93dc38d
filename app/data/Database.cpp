/*
 * Holds the application's one database connection, runs statements and transactions on it, and
 * rewords what the database layer throws into notices an operator can read. A statement goes
 * through opening the connection if it is closed, binding parameters by name and running; a
 * failure then passes to RaiseAgain, which throws it anew with a new text but a type callers can
 * still tell apart. Rewording may happen at several levels, so the text functions recognise their
 * own notices and leave them alone. The session name functions form a pair, one writing the login
 * id into the connection's application name and the other reading it back.
 */
#include "app/data/Database.h"

#include <cctype>

#include "app/data/DataSets.h"
#include "app/data/Notices.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

// Both are null until InitializeDatabaseUnit has run. A TQuerySet or TRecordSet made before that
// gets a null connection, because it takes the connection in its constructor.
TDatabase* AppDatabase = nullptr;
TRecordSet* AppRecordSet = nullptr;

// A message that already is one of the notices comes back unchanged. SaveUnknownText and
// SaveNotStoredText depend on this: no exception type leads to them below, so a second pass would
// otherwise turn them into a more general text.
String ServerNoticeText(const EDatabaseConnectionLost& E) {
  for (const char* notice : {ConnectionLostText, ServerNoAnswerText, DatabaseRestoredText, WaitCancelledText,
                             CommitUnknownText, SaveUnknownText, SaveNotStoredText})
    if (E.Message() == notice) return notice;
  if (dynamic_cast<const EDatabaseCommitUnknown*>(&E)) return CommitUnknownText;
  if (dynamic_cast<const EDatabaseCancelled*>(&E)) return WaitCancelledText;
  if (dynamic_cast<const EDatabaseNoAnswer*>(&E)) return ServerNoAnswerText;
  if (dynamic_cast<const EDatabaseRestored*>(&E)) return DatabaseRestoredText;
  return ConnectionLostText;
}

// Always throws. The type is chosen again by the same tests as the text, so a handler further up
// can still tell a commit of unknown outcome from a plain lost connection.
void RaiseServerNotice(const EDatabaseConnectionLost& E) {
  const String text = ServerNoticeText(E);
  if (dynamic_cast<const EDatabaseCommitUnknown*>(&E)) throw EDatabaseCommitUnknown(text);
  if (dynamic_cast<const EDatabaseCancelled*>(&E)) throw EDatabaseCancelled(text);
  if (dynamic_cast<const EDatabaseNoAnswer*>(&E)) throw EDatabaseNoAnswer(text);
  if (dynamic_cast<const EDatabaseRestored*>(&E)) throw EDatabaseRestored(text);
  throw EDatabaseConnectionLost(text);
}

TDBParameter DBParam(const String& Name, const Variant& Value) { return TDBParameter{Name, Value}; }

// The statement's text must be set first, since the parameters are looked up by the names in it.
void SetDBParams(TParameters& Parameters, const std::vector<TDBParameter>& Params) {
  for (const auto& p : Params) Parameters.ParamByName(p.Name).SetValue(p.Value);
}

void SetBlobParams(TParameters& Parameters, const TxDBParameters& Blobs) {
  for (const auto& b : Blobs) Parameters.ParamByName(b.Name).LoadFromStream(b.Stream, ftBlob);
}

TDatabase::TDatabase() : FConnection(std::make_unique<TADOConnection>()) {
  FConnection->SetLoginPrompt(false);
  FConnection->SetCommandTimeout(300);
  FConnection->SetConnectionTimeout(120);
}

TDatabase::~TDatabase() = default;

// A failure to open is shown here and not raised, so the result is the caller's only sign of it.
// FUnknownSaves is emptied along with the old connection, even when the new one then fails to
// open.
bool TDatabase::Connect(const String& ConnectionString) {
  FConnection->Close();
  FUnknownSaves.clear();
  FConnection->SetConnectionString(ConnectionString);
  try {
    FConnection->Open();
  } catch (const Exception& e) {
    ShowInfo(Format("连接时失败,提示如下:\r\n%s", {e.Message()}));
  }
  return FConnection->Connected();
}

bool TDatabase::Connected() const { return FConnection->Connected(); }

void TDatabase::SetConnected(bool Value) { FConnection->SetConnected(Value); }

namespace {
// The prefixes of the refusal notices (the server's login, the desktop file), by which one
// is known again.
constexpr const char* RefusalPrefix = "当前登录名";
constexpr const char* FileRefusalPrefix = "数据库文件不允许写入";
// How the desktop file tells a write it does not allow: "... readonly database: <file>".
constexpr const char* ReadOnlyFileMarker = "readonly database";
}  // namespace

// A lock time-out is a kind of cancelled statement, so it has to be tested for to get its own
// text.
String StatementCancelledNotice(const EDatabaseStatementCancelled& E) {
  return dynamic_cast<const EDatabaseLockTimeout*>(&E) != nullptr ? LockTimeoutText : StatementCancelledText;
}

// Each text built here begins with one of the two refusal prefixes, which is how the first test
// knows a finished notice and returns it as it is. A new wording must keep to that, or a second
// pass would wrap it again.
String PermissionDeniedText(const String& ServerMessage, const String* SQL) {
  if (ServerMessage.rfind(RefusalPrefix, 0) == 0 || ServerMessage.rfind(FileRefusalPrefix, 0) == 0)
    return ServerMessage;
  // "permission denied for table xianlu" (older servers: "for relation xianlu").
  String kind, name;
  const String marker = "permission denied for ";
  // For "permission denied for table xianlu" the marker takes 22 characters, so kind is characters
  // 22 to 26, "table", and name runs from 28 to the next blank or the end, "xianlu". Without a
  // blank after the kind, name stays empty and the general notice at the end is used.
  if (auto at = ServerMessage.find(marker); at != String::npos) {
    std::size_t k = at + marker.size();
    std::size_t e = ServerMessage.find(' ', k);
    kind = ServerMessage.substr(k, e == String::npos ? String::npos : e - k);
    if (e != String::npos) {
      std::size_t n = e + 1;
      std::size_t end = n;
      while (end < ServerMessage.size() && !std::isspace(static_cast<unsigned char>(ServerMessage[end]))) ++end;
      name = ServerMessage.substr(n, end - n);
    }
  }
  // Without a statement both flags are false, and the notice is worded as for an insert or update.
  const String statement = SQL != nullptr ? LowerCase(TrimLeft(*SQL)) : String();
  const bool reads = statement.rfind("select", 0) == 0 || statement.rfind("with", 0) == 0;
  const bool deletes = statement.rfind("delete", 0) == 0;
  if (auto at = ServerMessage.find(ReadOnlyFileMarker); at != String::npos) {
    String file;
    // The search starts at the marker, so a colon earlier in the message is not mistaken for the
    // one before the file name.
    if (auto colon = ServerMessage.find(": ", at); colon != String::npos) file = Trim(ServerMessage.substr(colon + 2));
    // A delete has no typed input, so the clause saying that the input is kept is left out for it.
    return Format("%s: %s是只读的, 或者它所在的文件夹不允许写入. 刚才的操作没有执行, 数据库里的数据没有改变%s.\r\n"
                  "请取消这个文件的只读属性, 并让运行本程序的用户可以写入这个文件和它所在的文件夹.",
                  {String(FileRefusalPrefix), file.empty() ? String("它") : file + " ",
                   String(deletes ? "" : ", 您输入的内容仍然保留")});
  }
  if ((kind == "table" || kind == "relation") && !name.empty()) {
    if (reads)
      return Format("当前登录名没有读取数据表 %s 的权限, 刚才的操作没有执行.\r\n"
                    "请数据库管理员授予这个登录名对数据表 %s 的 SELECT 权限.",
                    {name, name});
    return Format("当前登录名不能%s这些记录: 它没有修改数据表 %s 的权限. 刚才的操作没有执行, 数据库里的数据没有改变%s.\r\n"
                  "请数据库管理员授予这个登录名对数据表 %s 的 INSERT、UPDATE 和 DELETE 权限.",
                  {String(deletes ? "删除" : "添加或修改"), name, String(deletes ? "" : ", 您输入的内容仍然保留"), name});
  }
  if (kind == "sequence" && !name.empty())
    return Format("当前登录名不能添加这些记录: 它没有使用编号序列 %s 的权限. 刚才的操作没有执行, 数据库里的数据没有改变, "
                  "您输入的内容仍然保留.\r\n请数据库管理员授予这个登录名对 %s 的 USAGE 权限.",
                  {name, name});
  // The server's own words are added because the object was not recognised, and the administrator
  // needs them to see which right is lacking.
  return "当前登录名没有执行刚才的操作的权限, 刚才的操作没有执行.\r\n请数据库管理员授予这个登录名相应的权限. "
         "数据库服务器的原文: " + ServerMessage;
}

// Call this only from within a catch block: the bare throw needs a current exception, and without
// one the program terminates. Every path throws, so callers have no return after it. With SQL
// given, an error of no special kind becomes a plain Exception with the statement on a new line;
// without it, that error passes unchanged.
void RaiseAgain(const String* SQL) {
  try {
    throw;
  } catch (const EDatabaseConnectionLost& e) {
    RaiseServerNotice(e);
  } catch (const EDatabaseDiskFull&) {
    throw EDatabaseDiskFull(DiskFullText);
  } catch (const EDatabasePermissionDenied& e) {
    throw EDatabasePermissionDenied(PermissionDeniedText(e.Message(), SQL));
  } catch (const EDatabaseLockTimeout& e) {
    throw EDatabaseLockTimeout(StatementCancelledNotice(e));
  } catch (const EDatabaseStatementCancelled& e) {
    throw EDatabaseStatementCancelled(StatementCancelledNotice(e));
  } catch (const Exception& e) {
    if (!SQL) throw;
    throw Exception(e.Message() + "\r\n" + *SQL);
  }
}

int TDatabase::ExecSQL(const String& SQL, const std::vector<TDBParameter>& Params, const TxDBParameters& Blobs) {
  OpenIfClosed();
  TADOQuery query;
  query.SetConnection(FConnection.get());
  query.SQL()->SetText(SQL);
  query.SetExecuteOptions(TExecuteOptions{eoExecuteNoRecords});
  query.SetCommandTimeout(300);
  // Binding is outside the try, so a parameter the statement lacks is reported as it is, without
  // the statement's text.
  SetDBParams(query.Parameters(), Params);
  SetBlobParams(query.Parameters(), Blobs);
  query.SetPrepared(true);
  try {
    return query.ExecSQL();
  } catch (...) {
    RaiseAgain(&SQL);
  }
}

void TDatabase::OpenIfClosed() {
  if (FConnection->Connected()) return;
  try {
    FConnection->Open();
  } catch (...) {
    RaiseAgain();
  }
}

// Ten seconds for the server to end it: a session still there after that is held by a
// server process that does not respond.
bool TDatabase::EndLostSession() {
  OpenIfClosed();
  return FConnection->EndLostSession(10000);
}

std::unique_ptr<TADOCommand> TDatabase::NewCommand(const String& SQL) {
  auto command = std::make_unique<TADOCommand>();
  command->SetConnection(FConnection.get());
  command->SetCommandTimeout(300);
  command->SetCommandText(SQL);
  return command;
}

// The result is 0 whenever the statement succeeds and is no row count; ExecSQL returns what the
// query answers.
int TDatabase::Execute(const String& SQL, const std::vector<TDBParameter>& Params, const TxDBParameters& Blobs) {
  OpenIfClosed();
  auto command = NewCommand(SQL);
  SetDBParams(command->Parameters(), Params);
  SetBlobParams(command->Parameters(), Blobs);
  try {
    command->Execute();
  } catch (...) {
    RaiseAgain(&SQL);
  }
  return 0;
}

int TDatabase::BeginTrans() {
  try {
    return FConnection->BeginTrans();
  } catch (...) {
    RaiseAgain();
  }
}

void TDatabase::CommitTrans() {
  try {
    FConnection->CommitTrans();
  } catch (...) {
    RaiseAgain();
  }
}

void TDatabase::RollbackTrans() {
  try {
    FConnection->RollbackTrans();
  } catch (...) {
    RaiseAgain();
  }
}

// Being noexcept, it can be called in a catch block without replacing the error being handled.
void TDatabase::AbandonTrans() noexcept { FConnection->AbandonTrans(); }

bool TDatabase::InTransaction() const { return FConnection->InTransaction(); }

// On PostgreSQL this lock conflicts with itself and with the locks that inserts, updates and
// deletes take, so a second writer waits until this transaction ends while plain reads go on.
// Table goes in as text because a table name cannot be a parameter. Other engines have only what
// the connection's own BeginWriteTrans gives.
void TDatabase::BeginWriteTrans(const String& Table) {
  try {
    FConnection->BeginWriteTrans();
  } catch (...) {
    RaiseAgain();
  }
  if (FConnection->Engine() != TSqlEngine::PostgreSQL) return;
  try {
    ExecSQL("lock table " + Table + " in share row exclusive mode");
  } catch (...) {
    // The lock's own failure is what the caller hears: a lost connection has taken the
    // transaction with it, and nothing is left to roll back.
    AbandonTrans();
    throw;
  }
}

// The value of the item Key. The original answered the text after "Key=" up to the next
// ";" (and nothing for the last item); here a value quoted because it holds ";" or quotes
// (a database file's path) is answered as it is meant, and so is the last item's.
String TDatabase::ConnectionValue(const String& Key) const {
  if (Key.empty()) return String();
  return ConnectionStringValue(FConnection->ConnectionString(), Key);
}

// For a server this gives host and port as the connection resolves them, such as "db1,5433", or
// the host alone when no port is set; for a desktop file it gives the data source itself.
String TDatabase::DataSourceText() const {
  const TConnectionSettings settings = FConnection->Settings();
  if (!IsServerProvider(settings.Provider)) return settings.DataSource;
  String host, port;
  for (const auto& [key, value] : PgConnectionKeywords(settings)) {
    if (key == "host") host = value;
    else if (key == "port") port = value;
  }
  return port.empty() ? host : host + "," + port;
}

bool TDatabase::IsNotJet() const { return GetProvider() != "Microsoft.Jet.OLEDB.4.0"; }

// Jet wants dates between # signs, other engines between quotes: #2024-03-05# or '2024-03-05'.
String TDatabase::DateLiteral(TDateTime Date) const {
  String text = DateToIso(Date);
  return IsNotJet() ? "'" + text + "'" : "#" + text + "#";
}

namespace {
const char* const SessionPrefix = "travel";
}  // namespace

// Blanks, "%", control and non-ASCII bytes are written as "%" and two hex digits, so "a b" becomes
// "a%20b" and the coding can be undone.
String SessionApplicationName(const String& LoginId) {
  String name = SessionPrefix;
  if (LoginId.empty()) return name;
  name += ' ';
  const std::size_t limit = 63;
  for (std::size_t at = 0; at < LoginId.size();) {
    // One character: its lead byte and its continuation bytes.
    std::size_t end = at + 1;
    while (end < LoginId.size() && (static_cast<unsigned char>(LoginId[end]) & 0xC0) == 0x80) ++end;
    String written;
    for (std::size_t k = at; k < end; ++k) {
      const auto b = static_cast<unsigned char>(LoginId[k]);
      if (b > 0x20 && b < 0x7F && b != '%') written += static_cast<char>(b);
      else written += String{'%', "0123456789ABCDEF"[b >> 4], "0123456789ABCDEF"[b & 15]};
    }
    // Stops before a character that would not fit whole, so no code is cut in two. "travel " takes
    // 7 of the 63 bytes; a Chinese character of three bytes takes 9 when coded, so six fit (61)
    // and the seventh ends the name. A long login id is therefore read back shortened.
    if (name.size() + written.size() > limit) break;
    name += written;
    at = end;
  }
  return name;
}

// "travel" alone is a session with no login id, while "travel2" is refused because a blank must
// follow the prefix. A "%" without two upper-case hex digits after it is kept as an ordinary
// character.
bool IsProgramSession(const String& ApplicationName, String& LoginId) {
  LoginId.clear();
  const String prefix = SessionPrefix;
  if (ApplicationName == prefix) return true;
  if (ApplicationName.rfind(prefix + " ", 0) != 0) return false;
  const String coded = ApplicationName.substr(prefix.size() + 1);
  auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
  for (std::size_t i = 0; i < coded.size(); ++i) {
    if (coded[i] == '%' && i + 2 < coded.size() && hex(coded[i + 1]) >= 0 && hex(coded[i + 2]) >= 0) {
      LoginId += static_cast<char>(hex(coded[i + 1]) * 16 + hex(coded[i + 2]));
      i += 2;
    } else {
      LoginId += coded[i];
    }
  }
  return true;
}

void TDatabase::SetSessionOperator(const String& LoginId) {
  FConnection->SetApplicationName(SessionApplicationName(LoginId));
}

// The order matters: the record set takes its connection from AppDatabase when it is made. A
// repeated call changes nothing.
void InitializeDatabaseUnit() {
  if (!AppDatabase) AppDatabase = new TDatabase();
  if (!AppRecordSet) AppRecordSet = new TRecordSet();
}

// The record set goes first because its data set refers to the connection that AppDatabase owns.
// Setting both to null allows a later InitializeDatabaseUnit to make them again.
void FinalizeDatabaseUnit() {
  delete AppRecordSet;
  AppRecordSet = nullptr;
  delete AppDatabase;
  AppDatabase = nullptr;
}
