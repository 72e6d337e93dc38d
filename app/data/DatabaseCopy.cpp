#include "app/data/DatabaseCopy.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "app/data/Database.h"
#include "platform/db/ADODB.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Format.h"

namespace {

namespace fs = std::filesystem;

const char* const NotABackup = "所选文件不是本系统的备份文件.";
const char* const PgHeader = "TRAVEL-BACKUP 1";

[[noreturn]] void Fail(const String& Message) { throw Exception(Message); }

// A backup file not written: a full disk is told as such, anything else with its cause.
[[noreturn]] void FailWriting(const String& FileName, int Errno) {
  if (Errno == ENOSPC || Errno == EDQUOT) throw EDatabaseDiskFull(BackupDiskFullText);
  Fail(BackupWriteFailureText(FileName, Errno));
}

String Trimmed(String Text) {
  while (!Text.empty() && (Text.back() == '\n' || Text.back() == ' ')) Text.pop_back();
  return Text;
}

// Writes through a temporary name beside the target and renames it into place. A backup
// holds every customer's data and the operators' password hashes: the file is made
// readable and writable by its owner only before anything goes into it (as cfg.ini is),
// and the rename keeps that. A backup that fails leaves nothing beside the target: neither
// the temporary file nor what the database engine made beside it.
class TTempTarget {
public:
  explicit TTempTarget(const String& FileName) : FTarget(FileName), FTemp(FileName + ".tmp") {
    RemoveTemp();
    int fd = ::open(FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) FailWriting(FTarget, errno);
    ::close(fd);
  }
  ~TTempTarget() {
    if (!FDone) RemoveTemp();
  }
  const String& Temp() const { return FTemp; }
  void Commit() {
    std::error_code ec;
    fs::rename(FTemp, FTarget, ec);
    if (ec) FailWriting(FTarget, ec.value());
    FDone = true;
  }
  void RemoveTemp() {
    std::error_code ec;
    for (const char* companion : {"", "-journal", "-wal", "-shm"}) fs::remove(FTemp + companion, ec);
  }

private:
  String FTarget, FTemp;
  bool FDone = false;
};

// ---- SQLite ----

struct TSqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using TSqliteHandle = std::unique_ptr<sqlite3, TSqliteCloser>;

TSqliteHandle OpenSqlite(const String& File, int Flags) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(File.c_str(), &db, Flags, nullptr);
  TSqliteHandle h(db);
  if (rc != SQLITE_OK) Fail(Format("无法打开数据库文件 %s: %s", {File, String(db ? sqlite3_errmsg(db) : "")}));
  sqlite3_busy_timeout(db, 10000);
  return h;
}

// Copies database From into To page by page in one go; the destination is written in one
// transaction, so it is either the whole copy or unchanged. A full disk raises
// EDatabaseDiskFull with FullText.
void SqliteCopy(sqlite3* From, sqlite3* To, const char* FullText) {
  sqlite3_backup* b = sqlite3_backup_init(To, "main", From, "main");
  if (!b) Fail(Format("复制数据库失败: %s", {String(sqlite3_errmsg(To))}));
  int rc;
  int waits = 0;
  do {
    rc = sqlite3_backup_step(b, -1);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      // Another writer holds the file; wait for it, but not for ever.
      if (++waits > 600) break;
      sqlite3_sleep(50);
    }
  } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
  sqlite3_backup_finish(b);
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) Fail("数据库正被使用,复制没有完成,请稍后再试.");
  if ((rc & 0xFF) == SQLITE_FULL) throw EDatabaseDiskFull(FullText);
  if (rc != SQLITE_DONE) Fail(Format("复制数据库失败: %s", {String(sqlite3_errstr(rc))}));
}

bool SqliteHasTable(sqlite3* Db, const char* Table) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(Db, "select count(*) from sqlite_master where type='table' and name=?", -1, &st, nullptr) !=
      SQLITE_OK)
    return false;
  sqlite3_bind_text(st, 1, Table, -1, SQLITE_STATIC);
  bool found = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
  sqlite3_finalize(st);
  return found;
}

void SqliteBackup(const String& DbFile, const String& FileName) {
  TTempTarget target(FileName);
  {
    auto from = OpenSqlite(DbFile, SQLITE_OPEN_READONLY);
    auto to = OpenSqlite(target.Temp(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // A copy that fails is thrown away whole: it needs no journal to be put back from.
    sqlite3_exec(to.get(), "pragma journal_mode = off", nullptr, nullptr, nullptr);
    SqliteCopy(from.get(), to.get(), BackupDiskFullText);
  }
  target.Commit();
}

void SqliteRestore(const String& DbFile, const String& FileName) {
  if (!fs::is_regular_file(FileName)) Fail(Format("备份文件 %s 不存在.", {FileName}));
  auto from = OpenSqlite(FileName, SQLITE_OPEN_READONLY);
  // Only a copy of this system's database may replace it: one with its operators table.
  if (!SqliteHasTable(from.get(), "operator")) Fail(NotABackup);
  auto to = OpenSqlite(DbFile, SQLITE_OPEN_READWRITE);
  SqliteCopy(from.get(), to.get(), DiskFullText);
}

// ---- PostgreSQL ----

struct TPgCloser {
  void operator()(PGconn* c) const { PQfinish(c); }
};
struct TPgResultCloser {
  void operator()(PGresult* r) const { PQclear(r); }
};
using TPgResult = std::unique_ptr<PGresult, TPgResultCloser>;

// A session of its own on the connection's database: COPY needs the protocol's copy mode,
// which the data-set layer does not offer.
std::unique_ptr<PGconn, TPgCloser> OpenPg(TDatabase& Db) {
  // Exactly as the program's own connection: the same host, port, database and login.
  auto keywords = PgConnectionKeywords(Db.Connection()->Settings());
  std::vector<const char*> keys, values;
  for (const auto& [k, v] : keywords) {
    keys.push_back(k.c_str());
    values.push_back(k == "application_name" ? "travel-backup" : v.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  std::unique_ptr<PGconn, TPgCloser> conn(PQconnectdbParams(keys.data(), values.data(), 0));
  if (PQstatus(conn.get()) != CONNECTION_OK)
    Fail(Format("无法连接数据库服务器: %s", {Trimmed(PQerrorMessage(conn.get()))}));
  PQsetNoticeProcessor(conn.get(), [](void*, const char*) {}, nullptr);
  // A table another session keeps locked ends the restore with an error, not a hang.
  PQclear(PQexec(conn.get(), "set lock_timeout = '30s'"));
  return conn;
}

// A statement of the server failed: its disk full (disk_full) is told as such; anything
// else with the server's words and What.
[[noreturn]] void FailPg(PGconn* c, PGresult* r, const String& What) {
  if (const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE); state && !std::strcmp(state, "53100"))
    throw EDatabaseDiskFull(DiskFullText);
  Fail(Format("%s\r\n%s", {String(PQerrorMessage(c)), What}));
}

TPgResult PgExec(PGconn* c, const String& Sql, std::initializer_list<const char*> Params = {}) {
  std::vector<const char*> values(Params);
  TPgResult r(PQexecParams(c, Sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
  auto st = PQresultStatus(r.get());
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_COPY_OUT && st != PGRES_COPY_IN)
    FailPg(c, r.get(), Sql);
  return r;
}

String Ident(PGconn* c, const String& Name) {
  char* q = PQescapeIdentifier(c, Name.c_str(), Name.size());
  if (!q) Fail(PQerrorMessage(c));
  String out = q;
  PQfreemem(q);
  return out;
}

std::vector<String> PgColumn(PGresult* r, int Column) {
  std::vector<String> out;
  for (int i = 0; i < PQntuples(r); ++i) out.push_back(PQgetvalue(r, i, Column));
  return out;
}

std::vector<String> PgTables(PGconn* c) {
  return PgColumn(PgExec(c, "select table_name from information_schema.tables where table_schema = current_schema() "
                            "and table_type = 'BASE TABLE' order by table_name")
                      .get(),
                  0);
}

std::vector<String> PgColumns(PGconn* c, const String& Table) {
  return PgColumn(PgExec(c, "select column_name from information_schema.columns where table_schema = current_schema() "
                            "and table_name = $1 order by ordinal_position",
                         {Table.c_str()})
                      .get(),
                  0);
}

String ColumnList(PGconn* c, const std::vector<String>& Columns) {
  String list;
  for (const auto& col : Columns) list += (list.empty() ? "" : ", ") + Ident(c, col);
  return list;
}

// The file: a header line, then per table "TABLE <name>", "COLUMNS <names, tab-separated>"
// and its rows in COPY's text format up to the line "\.". Names never hold tabs or line
// breaks (COPY's text format escapes them in the rows).
void PgBackup(TDatabase& Db, const String& FileName) {
  auto conn = OpenPg(Db);
  PGconn* c = conn.get();
  TTempTarget target(FileName);
  {
    std::ofstream out(target.Temp(), std::ios::binary | std::ios::trunc);
    if (!out) FailWriting(FileName, errno);
    out << PgHeader << "\n";
    // One snapshot for every table.
    PgExec(c, "begin isolation level repeatable read read only");
    for (const auto& table : PgTables(c)) {
      auto columns = PgColumns(c, table);
      out << "TABLE " << table << "\nCOLUMNS ";
      for (std::size_t i = 0; i < columns.size(); ++i) out << (i ? "\t" : "") << columns[i];
      out << "\n";
      PgExec(c, Format("copy %s (%s) to stdout", {Ident(c, table), ColumnList(c, columns)}));
      char* line = nullptr;
      int n;
      while ((n = PQgetCopyData(c, &line, 0)) > 0) {
        out.write(line, n);
        PQfreemem(line);
      }
      TPgResult end(PQgetResult(c));
      if (n == -2 || PQresultStatus(end.get()) != PGRES_COMMAND_OK) Fail(PQerrorMessage(c));
      while (TPgResult(PQgetResult(c))) {
      }
      out << "\\.\n";
    }
    PgExec(c, "commit");
    out.flush();
    if (!out) FailWriting(FileName, errno);
  }
  target.Commit();
}

}  // namespace

std::vector<TServerTableCopy> ReadServerBackup(const String& Content) {
  std::istringstream in(Content);
  String line;
  if (!std::getline(in, line) || line != PgHeader) Fail(NotABackup);
  std::vector<TServerTableCopy> tables;
  while (std::getline(in, line)) {
    if (line.rfind("TABLE ", 0) != 0) Fail(NotABackup);
    TServerTableCopy t;
    t.Table = line.substr(6);
    if (!std::getline(in, line) || line.rfind("COLUMNS ", 0) != 0) Fail(NotABackup);
    std::istringstream cols(line.substr(8));
    String col;
    while (std::getline(cols, col, '\t')) t.Columns.push_back(col);
    bool ended = false;
    while (std::getline(in, line)) {
      if (line == "\\.") {
        ended = true;
        break;
      }
      t.Rows += line + "\n";
    }
    if (!ended || t.Table.empty() || t.Columns.empty()) Fail(NotABackup);
    tables.push_back(std::move(t));
  }
  if (tables.empty()) Fail(NotABackup);
  return tables;
}

namespace {

// The server process id of the program's own session (the restore's notice is not for it).
String OwnSessionId(TDatabase& Db) {
  TADOQuery q;
  q.SetConnection(Db.Connection());
  q.SQL()->SetText("select pg_backend_pid()");
  q.Open();
  return q.Fields()[0]->AsString();
}

void PgRestore(TDatabase& Db, const String& FileName) {
  const String self = OwnSessionId(Db);
  std::ifstream in(FileName, std::ios::binary);
  if (!in) Fail(Format("备份文件 %s 不存在.", {FileName}));
  std::ostringstream content;
  content << in.rdbuf();
  auto tables = ReadServerBackup(content.str());
  auto conn = OpenPg(Db);
  PGconn* c = conn.get();
  auto existing = PgTables(c);
  PgExec(c, "begin");
  try {
    for (const auto& t : tables) {
      if (std::find(existing.begin(), existing.end(), t.Table) == existing.end())
        Fail(Format("数据库中没有备份文件里的表 %s.", {t.Table}));
      String table = Ident(c, t.Table);
      PgExec(c, "delete from " + table);
      PgExec(c, Format("copy %s (%s) from stdin", {table, ColumnList(c, t.Columns)}));
      if (PQputCopyData(c, t.Rows.data(), static_cast<int>(t.Rows.size())) != 1 || PQputCopyEnd(c, nullptr) != 1)
        Fail(PQerrorMessage(c));
      TPgResult end(PQgetResult(c));
      if (PQresultStatus(end.get()) != PGRES_COMMAND_OK) FailPg(c, end.get(), t.Table);
      while (TPgResult(PQgetResult(c))) {
      }
      // Numbered keys continue after the restored rows.
      for (const auto& col : t.Columns) {
        auto seq = PgExec(c, "select pg_get_serial_sequence($1, $2)", {table.c_str(), col.c_str()});
        if (PQntuples(seq.get()) != 1 || PQgetisnull(seq.get(), 0, 0)) continue;
        String sequence = PQgetvalue(seq.get(), 0, 0);
        PgExec(c, Format("select setval($1::regclass, coalesce((select max(%s) from %s), 0) + 1, false)", {Ident(c, col), table}),
               {sequence.c_str()});
      }
    }
    // Sent with the commit: every other session of the program learns of it before its
    // next statement.
    PgExec(c, "select pg_notify($1, $2)", {DatabaseRestoredChannel, self.c_str()});
    PgExec(c, "commit");
  } catch (...) {
    PGresult* r = PQexec(c, "rollback");
    PQclear(r);
    throw;
  }
}

}  // namespace

std::vector<TOtherSession> OtherSessions(TDatabase& Db) {
  std::vector<TOtherSession> out;
  if (Db.Connection()->Engine() != TSqlEngine::PostgreSQL) return out;
  TADOQuery q;
  q.SetConnection(Db.Connection());
  q.SQL()->SetText("select application_name, coalesce(host(client_addr), '') from pg_stat_activity "
                   "where datname = current_database() and pid <> pg_backend_pid() order by backend_start, pid");
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    TOtherSession session;
    if (!IsProgramSession(q.Fields()[0]->AsString(), session.Operator)) continue;
    session.Workstation = q.Fields()[1]->AsString();
    out.push_back(session);
  }
  return out;
}

void BackupDatabase(TDatabase& Db, const String& FileName) {
  if (Db.Connection()->Engine() == TSqlEngine::PostgreSQL) PgBackup(Db, FileName);
  else SqliteBackup(Db.GetDataSource(), FileName);
}

void RestoreDatabase(TDatabase& Db, const String& FileName) {
  if (Db.Connection()->Engine() == TSqlEngine::PostgreSQL) PgRestore(Db, FileName);
  else SqliteRestore(Db.GetDataSource(), FileName);
}

String BackupWriteFailureText(const String& FileName, int Errno) {
  const String folder = fs::path(FileName).parent_path().string();
  String cause;
  switch (Errno) {
    case ENOENT: cause = Format("备份目录 %s 不存在", {folder}); break;
    case ENOTDIR: cause = Format("备份目录 %s 不是一个文件夹", {folder}); break;
    case EACCES:
    case EPERM: cause = Format("没有在备份目录 %s 里写文件的权限", {folder}); break;
    case EROFS: cause = Format("备份目录 %s 所在的磁盘是只读的", {folder}); break;
    case EISDIR: cause = Format("%s 是一个文件夹, 不能用作备份文件", {FileName}); break;
    case ENAMETOOLONG: cause = "备份文件的路径太长"; break;
    case ENOSPC:
    case EDQUOT: cause = "磁盘已满"; break;
    case EIO: cause = "磁盘读写出错"; break;
    default: cause = "系统不允许写这个文件"; break;
  }
  String text = Format("无法写入备份文件 %s: %s.", {FileName, cause});
  if (Errno != 0) text += Format(" (系统提示: %s)", {String(std::strerror(Errno))});
  return text;
}
