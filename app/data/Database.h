// The one database connection of the process and its parameterised SQL execution.
// Statements name their values ":Name"; the values travel as bound parameters.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

class EDatabaseConnectionLost;
class EDatabaseStatementCancelled;
class TADOConnection;
class TADOCommand;
class TParameters;
class TStream;
class TRecordSet;

// What the operator is told when the connection to the server broke: not a fault of the
// program, and the next command connects again.
inline constexpr const char* ConnectionLostText =
    "与数据库服务器的连接已断开.\r\n请检查网络是否畅通以及数据库服务器是否启动, 然后再执行刚才的操作; "
    "程序会自动重新连接, 不必重新启动.";
// ... when the server did not answer in time (it is there, but hung or overloaded).
inline constexpr const char* ServerNoAnswerText =
    "数据库服务器没有应答.\r\n服务器在规定的时间内没有回答 (它可能已停止响应或负载过重), 刚才的操作没有完成. "
    "请检查数据库服务器, 然后再执行刚才的操作; 程序会自动重新连接, 不必重新启动.";
// ... when another operator restored the database from a backup: what this program shows
// was read before, so the command was not carried out and the lists are read again.
inline constexpr const char* DatabaseRestoredText =
    "数据库已被其他操作员从备份恢复.\r\n刚才的操作没有执行, 列表已按恢复后的数据重新读取; "
    "请检查正在编辑的内容, 然后再执行刚才的操作.";
// ... when the operator gave up waiting for the server: the command was not carried out.
inline constexpr const char* WaitCancelledText =
    "已取消等待数据库服务器.\r\n刚才的操作没有完成, 没有保存任何内容; 您输入的内容仍然保留. "
    "请检查数据库服务器, 然后再执行刚才的操作.";
// ... when the answer to the last step of a change (its COMMIT) never came and the data
// could not be looked at afterwards: it may or may not have been done.
inline constexpr const char* CommitUnknownText =
    "刚才的操作在最后一步没有得到数据库服务器的回答, 暂时无法确认它是否已经完成.\r\n"
    "请等数据库服务器恢复后查看数据, 再决定是否需要重做.";
// The same for the save of a record, which the next save of its table looks at first.
inline constexpr const char* SaveUnknownText =
    "刚才的保存在最后一步没有得到数据库服务器的回答, 暂时无法确认这条记录是否已经保存.\r\n"
    "您输入的内容仍然保留. 请等数据库服务器恢复后再点\"保存\": 程序会先检查这条记录, 已经保存的不会重复保存.";
// ... a save whose last step went unanswered, and which a look at the data afterwards found
// not stored.
inline constexpr const char* SaveNotStoredText =
    "刚才的保存没有完成.\r\n经过检查, 这条记录没有保存到数据库; 您输入的内容仍然保留, 请再保存一次. "
    "程序会自动重新连接, 不必重新启动.";
// The operator's words for a statement the server could not serve (a lost connection, no
// answer, a restore, a wait given up, a commit not answered), by its kind; a message that
// is one of these notices already stands as it is.
String ServerNoticeText(const EDatabaseConnectionLost& E);
// Raises the same kind again with those words.
[[noreturn]] void RaiseServerNotice(const EDatabaseConnectionLost& E);

// What the operator is told when the database's disk is full: nothing of the command was
// stored, and what was stored before is whole.
inline constexpr const char* DiskFullText =
    "数据库所在的磁盘已满, 刚才的操作没有保存.\r\n请腾出磁盘空间后再执行刚才的操作; 已经保存的数据完好无损.";

// ... when the disk that a backup file is written to is full: no backup was made.
inline constexpr const char* BackupDiskFullText =
    "备份文件所在的磁盘已满, 备份没有完成.\r\n请腾出磁盘空间或者选择其他的备份目录后再备份; 数据库里已经保存的数据完好无损.";

// ... when the server cancelled the statement because what it needed was held by another
// operator's unfinished change for longer than the server waits (its lock time-out).
inline constexpr const char* LockTimeoutText =
    "刚才的操作要用到的数据正被其他操作员的操作占用, 数据库服务器等待超时, 取消了刚才的操作.\r\n"
    "刚才的操作没有执行, 数据库里的数据没有改变, 您输入的内容仍然保留; 请稍等片刻再执行一次.";
// ... when the server cancelled the statement for running longer than it allows, or its
// administrator cancelled it.
inline constexpr const char* StatementCancelledText =
    "数据库服务器取消了刚才的操作: 它超过了服务器允许的执行时间, 或者被服务器的管理员取消.\r\n"
    "刚才的操作没有执行, 数据库里的数据没有改变, 您输入的内容仍然保留; 请稍后再执行一次, "
    "如果一再发生, 请告诉数据库管理员.";
// Which of the two a cancelled statement is told with.
String StatementCancelledNotice(const EDatabaseStatementCancelled& E);

// The operator's words for a statement the server refused because the login lacks a right
// (EDatabasePermissionDenied, whose server message names the table): what this login may
// not do with which table (read it when the statement SQL reads, else add, change or delete
// its records), that nothing was done, and the right an administrator must grant. The
// desktop file's refusal of a write is told likewise: the file (or its folder) may not be
// written, nothing was done, and what to change. A message that is such a notice already
// stands as it is.
String PermissionDeniedText(const String& ServerMessage, const String* SQL = nullptr);

// Inside a handler: raises the failure being handled again as the operator is to read it.
// What the server could not serve, a full disk, a right the login lacks and a statement the
// server cancelled are no fault of a statement and are told in their own words
// (RaiseServerNotice, DiskFullText, PermissionDeniedText, StatementCancelledNotice); any
// other Exception carries the statement SQL when one is given, and passes unchanged
// otherwise.
[[noreturn]] void RaiseAgain(const String* SQL = nullptr);

// One named value of a statement.
struct TDBParameter {
  String Name;
  Variant Value;
};
TDBParameter DBParam(const String& Name, const Variant& Value);

// One named binary value: the whole content of the stream (the caller keeps the stream).
struct TxDBParameter {
  String Name;
  TStream* Stream = nullptr;
};
using TxDBParameters = std::vector<TxDBParameter>;

// Sets each parameter's value by name (a name the statement lacks raises there).
void SetDBParams(TParameters& Parameters, const std::vector<TDBParameter>& Params);
// Loads each blob parameter from its stream as ftBlob.
void SetBlobParams(TParameters& Parameters, const TxDBParameters& Blobs);

class TDatabase {
public:
  TDatabase();
  ~TDatabase();
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  TADOConnection* Connection() const { return FConnection.get(); }

  // Closes, sets the connection string and opens. A failure is shown as
  // "连接时失败,提示如下:" with the provider's message; answers whether it is open now.
  bool Connect(const String& ConnectionString);
  bool Connected() const;
  void SetConnected(bool Value);

  // Runs a statement and answers the rows it changed. Opens the connection when closed.
  // A failing statement raises Exception with the driver's message, CR LF and the SQL.
  int ExecSQL(const String& SQL, const std::vector<TDBParameter>& Params = {}, const TxDBParameters& Blobs = {});
  // The same through a command object; answers 0.
  int Execute(const String& SQL, const std::vector<TDBParameter>& Params = {}, const TxDBParameters& Blobs = {});
  // A command on the connection (time-out 300 seconds) with the statement as its text.
  std::unique_ptr<TADOCommand> NewCommand(const String& SQL);

  // A lost connection and a full disk are raised in the operator's words (as RaiseAgain
  // does). After a failure the transaction count follows the engine's state.
  int BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const;
  // Rolls back the innermost level after a failure that the caller passes on; a rollback
  // that fails in turn never replaces that failure.
  void AbandonTrans() noexcept;
  // Begins a transaction in which nobody else writes Table until it ends: SQLite takes
  // the database's write lock at once, PostgreSQL locks the table against other writers
  // (readers go on). A read of the table's largest Id and the insert that uses it so
  // cannot interleave with another operator's.
  void BeginWriteTrans(const String& Table);
  // Runs Work inside such a transaction: commits when it answers true, rolls back when
  // it answers false or raises. The failure then continues (a lost connection and a full
  // disk in the operator's words); a rollback that fails as well never replaces it.
  template <class F>
  bool InWriteTrans(const String& Table, F Work) {
    BeginWriteTrans(Table);
    bool ok = false;
    try {
      ok = Work();
      if (ok) CommitTrans();
      else RollbackTrans();
    } catch (...) {
      AbandonTrans();
      RaiseAgain();
    }
    return ok;
  }

  // After EDatabaseCommitUnknown (a change whose COMMIT went unanswered): connects again,
  // makes sure the session that sent the COMMIT is gone (its transaction decided), and asks
  // Look, under the write lock of Table, whether what the change wrote is there.
  enum TCommitCheck { ccStored, ccNotStored, ccUnknown };
  template <class F>
  TCommitCheck CheckLostCommit(const String& Table, F Look) {
    try {
      // A session that still holds it (a hung server process) keeps the answer open.
      if (!EndLostSession()) return ccUnknown;
      BeginWriteTrans(Table);
      bool stored = false;
      try {
        stored = Look();
        RollbackTrans();
      } catch (...) {
        AbandonTrans();
        throw;
      }
      return stored ? ccStored : ccNotStored;
    } catch (const Exception&) {
      // The server is still away, or the look was given up: not found out.
      return ccUnknown;
    }
  }
  // A save whose outcome CheckLostCommit could not find out, kept per table (what it wrote,
  // of the table's record type) until the next save of the table looks at it; empty when
  // none. Connecting anew forgets them (another database).
  std::any& UnknownSave(const String& Table) { return FUnknownSaves[Table]; }

  // Names this program's sessions as the server lists them (their application name), with
  // the operator logged in: a restore on the server tells who else works on the database.
  void SetSessionOperator(const String& LoginId);

  // The value of a key of the connection string ("" when the key is absent).
  String ConnectionValue(const String& Key) const;
  String GetDataSource() const { return ConnectionValue("Data Source"); }
  // The database as the operator is shown it (the status bar, the about box): the desktop
  // file, or the server as the connection reaches it, "host,port", so that an empty server
  // (this computer) reads "localhost,<port>" as the connection's notices name it.
  String DataSourceText() const;
  String GetProvider() const { return ConnectionValue("Provider"); }
  // True unless the provider is exactly "Microsoft.Jet.OLEDB.4.0".
  bool IsNotJet() const;
  // The date part as a SQL literal: '2013-01-19', or #2013-01-19# for the Jet provider.
  String DateLiteral(TDateTime Date) const;

private:
  // Opens the connection when it is closed (again, after it broke).
  void OpenIfClosed();
  bool EndLostSession();
  std::unique_ptr<TADOConnection> FConnection;
  std::map<String, std::any> FUnknownSaves;
};

// The application name of the program's sessions on the server: "travel", then a blank and
// the operator's login id with every character outside printable ASCII (and "%") written as
// %XX of its UTF-8 bytes, cut at a whole character so that it fits the server's 63 bytes.
String SessionApplicationName(const String& LoginId);
// Whether a session's application name is one of the program's, and its operator ("" when
// none has logged in there yet).
bool IsProgramSession(const String& ApplicationName, String& LoginId);

// Made by InitializeDatabaseUnit, freed by FinalizeDatabaseUnit (the program's start and
// end): the connection, and the shared scratch record set for one-off reads.
extern TDatabase* AppDatabase;
extern TRecordSet* AppRecordSet;
void InitializeDatabaseUnit();
void FinalizeDatabaseUnit();
