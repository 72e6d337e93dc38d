// The database server of the network edition.
#include <libpq-fe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/db/Provider.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

// Type numbers of the server's built-in types.
enum : Oid {
  BOOLOID = 16, BYTEAOID = 17, CHAROID = 18, NAMEOID = 19, INT8OID = 20, INT2OID = 21, INT4OID = 23, TEXTOID = 25,
  OIDOID = 26, FLOAT4OID = 700, FLOAT8OID = 701, MONEYOID = 790, BPCHAROID = 1042, VARCHAROID = 1043,
  DATEOID = 1082, TIMEOID = 1083, TIMESTAMPOID = 1114, TIMESTAMPTZOID = 1184, NUMERICOID = 1700
};

TDbColumn ColumnOf(const PGresult* r, int c) {
  TDbColumn col;
  col.Name = PQfname(r, c);
  int mod = PQfmod(r, c);
  switch (PQftype(r, c)) {
    case BOOLOID: col.DataType = ftBoolean; break;
    case INT8OID: col.DataType = ftLargeint; break;
    case INT2OID: col.DataType = ftSmallint; break;
    case INT4OID:
    case OIDOID: col.DataType = ftInteger; break;
    case FLOAT4OID:
    case FLOAT8OID: col.DataType = ftFloat; break;
    case MONEYOID: col.DataType = ftCurrency; break;
    case NUMERICOID: col.DataType = ftBCD; break;
    case DATEOID: col.DataType = ftDate; break;
    case TIMEOID: col.DataType = ftTime; break;
    case TIMESTAMPOID:
    case TIMESTAMPTZOID: col.DataType = ftDateTime; break;
    case BYTEAOID: col.DataType = ftBlob; break;
    case TEXTOID: col.DataType = ftMemo; break;
    case BPCHAROID:
      col.DataType = ftFixedChar;
      col.Size = mod > 4 ? mod - 4 : 1;
      break;
    case VARCHAROID:
      col.DataType = ftString;
      col.Size = mod > 4 ? mod - 4 : 8000;
      break;
    default:
      col.DataType = ftString;
      col.Size = 255;
      break;
  }
  return col;
}

bool ParseInt(const char* s, std::int64_t& out) {
  auto e = s + std::strlen(s);
  auto r = std::from_chars(s, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

double ParseFloat(const char* s) {
  if (!std::strcmp(s, "NaN")) return NAN;
  if (!std::strcmp(s, "Infinity")) return INFINITY;
  if (!std::strcmp(s, "-Infinity")) return -INFINITY;
  double d = 0;
  std::from_chars(s, s + std::strlen(s), d);
  return d;
}

// An exact decimal text as Currency when it fits with four decimals or fewer.
bool DecimalToCurrency(const char* s, Currency& out) {
  bool neg = *s == '-';
  if (neg || *s == '+') ++s;
  std::int64_t whole = 0, frac = 0;
  int fracDigits = 0;
  const char* p = s;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (whole > (INT64_MAX / Currency::Scale - 9) / 10) return false;
    whole = whole * 10 + (*p - '0');
  }
  if (*p == '.') {
    for (++p; *p >= '0' && *p <= '9'; ++p) {
      if (fracDigits == 4) {
        if (*p != '0') return false;
        continue;
      }
      frac = frac * 10 + (*p - '0');
      ++fracDigits;
    }
  }
  if (*p) return false;
  while (fracDigits++ < 4) frac *= 10;
  std::int64_t v = whole * Currency::Scale + frac;
  out = Currency::FromScaled(neg ? -v : v);
  return true;
}

String HexToBytes(const char* s) {
  String out;
  if (s[0] != '\\' || s[1] != 'x') return s;  // escape format is never asked for
  auto nib = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (const char* p = s + 2; p[0] && p[1]; p += 2) out.push_back(static_cast<char>(nib(p[0]) << 4 | nib(p[1])));
  return out;
}

TDbValue ValueOf(const PGresult* r, int row, int c, TFieldType type) {
  if (PQgetisnull(r, row, c)) return {};
  const char* s = PQgetvalue(r, row, c);
  std::int64_t i;
  switch (type) {
    case ftBoolean: return TDbValue::Boolean(s[0] == 't');
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
      if (ParseInt(s, i)) return TDbValue::Integer(i);
      return TDbValue::Text(s);
    case ftFloat: return TDbValue::Float(ParseFloat(s));
    case ftBCD:
    case ftCurrency: {
      Currency cur;
      if (DecimalToCurrency(s, cur)) return TDbValue::Curr(cur);
      if (type == ftCurrency) return TDbValue::Text(s);  // money text with a symbol
      return TDbValue::Float(ParseFloat(s));
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
      TDateTime d;
      if (TryIsoToDateTime(s, d)) return TDbValue::DateTime(d);
      return TDbValue::Text(s);
    }
    case ftBlob: return TDbValue::Blob(HexToBytes(s));
    default: return TDbValue::Text(String(s, static_cast<std::size_t>(PQgetlength(r, row, c))));
  }
}

// The server's client alias: "DBMSSOCN,host[,port]" kept under the server's name, as the
// connection settings write it. A data source without a port of its own finds its host
// and port there.
void ResolveAlias(String& host, String& port) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly("\\SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo")) return;
  String alias = reg.ReadString(host);
  reg.CloseKey();
  std::vector<String> parts;
  std::size_t b = 0;
  for (;;) {
    auto e = alias.find(',', b);
    parts.push_back(alias.substr(b, e == String::npos ? String::npos : e - b));
    if (e == String::npos) break;
    b = e + 1;
  }
  if (parts.size() < 2 || parts[0] != "DBMSSOCN" || parts[1].empty()) return;
  host = parts[1];
  if (parts.size() >= 3 && !parts[2].empty()) port = parts[2];
}

}  // namespace

std::vector<std::pair<String, String>> PgConnectionKeywords(const TConnectionSettings& s) {
  String host = s.DataSource, port;
  auto comma = host.find(',');
  if (comma != String::npos) {
    port = host.substr(comma + 1);
    host = host.substr(0, comma);
  } else if (!host.empty()) {
    ResolveAlias(host, port);
  }
  if (host.empty() || host == "." || host == "(local)") host = "localhost";
  std::vector<std::pair<String, String>> out{{"host", host}};
  if (!port.empty()) out.emplace_back("port", port);
  if (!s.InitialCatalog.empty()) out.emplace_back("dbname", s.InitialCatalog);
  if (!s.UserID.empty()) out.emplace_back("user", s.UserID);
  if (!s.Password.empty()) out.emplace_back("password", s.Password);
  out.emplace_back("connect_timeout", std::to_string(s.ConnectionTimeout > 0 ? s.ConnectionTimeout : 0));
  out.emplace_back("client_encoding", "UTF8");
  out.emplace_back("application_name", s.ApplicationName);
  out.emplace_back("keepalives", "1");
  out.emplace_back("keepalives_idle", "30");
  out.emplace_back("keepalives_interval", "10");
  out.emplace_back("keepalives_count", "3");
  return out;
}

namespace {

bool Has(const String& Text, const char* Part) { return Text.find(Part) != String::npos; }

String Trimmed(String msg) {
  while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
  return msg;
}

String KeywordValue(const std::vector<std::pair<String, String>>& Keywords, const char* Key, const char* Default) {
  for (const auto& [k, v] : Keywords)
    if (k == Key) return v;
  return Default;
}

}  // namespace

// The driver's words are those of libpq and of the server (English unless the server is
// set to speak another language; then no cause is recognised and its own words stand).
String ServerConnectFailureText(const String& DriverMessage, const TConnectionSettings& Settings) {
  const auto keywords = PgConnectionKeywords(Settings);
  const String host = KeywordValue(keywords, "host", "localhost");
  const String port = KeywordValue(keywords, "port", "5432");
  const String db = KeywordValue(keywords, "dbname", "");
  const String user = KeywordValue(keywords, "user", "");
  const String& m = DriverMessage;
  String cause;
  if (Has(m, "password authentication failed") || Has(m, "FATAL:  role \"") || Has(m, "no password supplied"))
    cause = Format("登录名或密码不正确 (登录名 \"%s\").", {user});
  else if (Has(m, "could not translate host name"))
    cause = Format("找不到数据库服务器 \"%s\": 这个服务器名无法解析成网络地址, 请检查服务器名是否写对.", {host});
  else if (Has(m, "Connection refused"))
    cause = Format("服务器 %s 的端口 %s 上没有数据库服务 (连接被拒绝): 请检查端口是否正确, 以及数据库服务器是否已经启动.",
                   {host, port});
  else if (Has(m, "FATAL:  database \"") && Has(m, "does not exist"))
    cause = Format("数据库服务器上没有名为 \"%s\" 的数据库.", {db});
  else if (Has(m, "permission denied") || Has(m, "CONNECT privilege") || Has(m, "no pg_hba.conf entry"))
    cause = Format("登录名 \"%s\" 没有连接数据库 \"%s\" 的权限.", {user, db});
  else if (Has(m, "No route to host") || Has(m, "Network is unreachable"))
    cause = Format("无法到达数据库服务器 %s: 网络不通.", {host});
  else if (Has(m, "timeout expired"))
    cause = Format("数据库服务器 %s 没有应答.", {host});
  else if (Has(m, "invalid port number") || Has(m, "for connection option \"port\""))
    cause = Format("端口 \"%s\" 不是有效的端口号: 端口号是 1 到 65535 之间的整数.", {port});
  else if (Has(m, "Connection timed out"))
    cause = Format("数据库服务器 %s 没有应答 (连接超时): 请检查服务器名和网络.", {host});
  else if (Has(m, "the database system is starting up") || Has(m, "the database system is not yet accepting") ||
           Has(m, "the database system is in recovery mode"))
    cause = "数据库服务器正在启动, 还不能接受连接: 请稍等片刻再试.";
  else if (Has(m, "the database system is shutting down"))
    cause = "数据库服务器正在关闭: 请等它重新启动后再试.";
  else if (Has(m, "too many clients") || Has(m, "too many connections") || Has(m, "remaining connection slots"))
    cause = "数据库服务器的连接数已满: 请稍后再试, 或者请管理员增加服务器允许的连接数.";
  else if (Has(m, "server closed the connection unexpectedly"))
    cause = Format("数据库服务器 %s 在连接时中断了连接: 它可能正在重新启动, 请稍后再试.", {host});
  const String words = Trimmed(DriverMessage);
  if (cause.empty()) return "无法连接数据库服务器: " + words;
  return "无法连接数据库服务器: " + cause + "\r\n驱动程序的原文: " + words;
}

namespace {

class TPgProvider : public TDbProvider {
public:
  ~TPgProvider() override { Close(); }
  TSqlEngine Engine() const override { return TSqlEngine::PostgreSQL; }
  bool Connected() const override { return FConn != nullptr; }

  // The session is opened without blocking, so that a server that takes long to answer
  // is reported as any statement's wait is (OnWait) and given up after the connection
  // time-out.
  void Open(const TConnectionSettings& s) override {
    Close();
    auto keywords = PgConnectionKeywords(s);
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : keywords) {
      keys.push_back(k.c_str());
      values.push_back(v.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    FCommandTimeout = s.CommandTimeout;
    PGconn* conn = PQconnectStartParams(keys.data(), values.data(), 0);
    auto fail = [&](const String& driverMessage) {
      PQfinish(conn);
      // The driver's own words follow, for whoever looks after the server.
      DatabaseError(ServerConnectFailureText(driverMessage, s));
    };
    if (!conn) DatabaseError(ServerConnectFailureText("out of memory", s));
    TWaitReport report(this);
    const bool limited = s.ConnectionTimeout > 0;
    const auto deadline = TClock::now() + std::chrono::seconds(s.ConnectionTimeout);
    for (PostgresPollingStatusType st = PGRES_POLLING_WRITING;;) {
      if (PQstatus(conn) == CONNECTION_BAD || st == PGRES_POLLING_FAILED) fail(PQerrorMessage(conn));
      if (st == PGRES_POLLING_OK) break;
      switch (WaitForSocket(PQsocket(conn), st == PGRES_POLLING_WRITING, report, limited, deadline)) {
        case wsTimedOut: fail(Format("timeout expired after %d seconds", {s.ConnectionTimeout})); break;
        case wsGivenUp:
          PQfinish(conn);
          throw EDatabaseCancelled("已取消连接数据库服务器");
        case wsReady: break;
      }
      st = PQconnectPoll(conn);
    }
    // Notices are not shown; but a session's farewell (the FATAL the server sends an idle
    // session before it closes it) reaches only the notice receiver, and may arrive a good
    // while before the closed socket does: it is remembered, so that the session counts as
    // ended at once.
    FFarewell = false;
    PQsetNoticeReceiver(
        conn,
        [](void* self, const PGresult* r) {
          const char* severity = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
          if (severity && (String(severity) == "FATAL" || String(severity) == "PANIC"))
            static_cast<TPgProvider*>(self)->FFarewell = true;
        },
        this);
    FConn = conn;
    FSession = SessionOf(conn);
    FPrimaryKeys.clear();
    ExecuteDirect("SET DateStyle TO ISO, YMD");
    SetCommandTimeout(s.CommandTimeout);
    // Told when another program restores the database (see TakeRestoredNotice).
    ExecuteDirect(String("LISTEN ") + DatabaseRestoredChannel);
  }

  void Close() override {
    if (FConn) PQfinish(FConn);
    FConn = nullptr;
  }

  void SetCommandTimeout(int seconds) override {
    FCommandTimeout = seconds;
    if (FConn) ExecuteDirect("SET statement_timeout = " + std::to_string(seconds > 0 ? seconds * 1000 : 0));
  }

  void ExecuteDirect(const String& sql) override { Execute(sql, {}, false); }

  TEngineTransaction Transaction() const override {
    if (!FConn) return etNone;
    switch (PQtransactionStatus(FConn)) {
      case PQTRANS_ACTIVE:
      case PQTRANS_INTRANS: return etOpen;
      case PQTRANS_INERROR: return etFailed;
      default: return etNone;  // idle, or a broken session that holds nothing
    }
  }

  void SetApplicationName(const String& Name) override {
    if (!FConn) return;
    const char* values[] = {Name.c_str()};
    PGresult* r = PQexecParams(FConn, "select set_config('application_name', $1, false)", 1, nullptr, values, nullptr,
                               nullptr, 0);
    PQclear(r);
  }

  // A restore's notice waits in the session's input from the moment it was committed; a
  // restore by this program itself (its own session's id as the message) is not news.
  bool TakeRestoredNotice() override {
    if (!FConn) return false;
    pollfd p{PQsocket(FConn), POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) PQconsumeInput(FConn);
    bool restored = false;
    const String self = std::to_string(PQbackendPID(FConn));
    while (PGnotify* n = PQnotifies(FConn)) {
      if (String(n->relname) == DatabaseRestoredChannel && String(n->extra) != self) restored = true;
      PQfreemem(n);
    }
    return restored;
  }

  // An idle session has nothing to read: input waiting means the server's farewell (its
  // error and the closed socket), which libpq turns into a broken connection once read.
  bool SessionEnded() override {
    if (!FConn || PQstatus(FConn) != CONNECTION_OK) return true;
    for (int reads = 0; reads < 4; ++reads) {
      pollfd p{PQsocket(FConn), POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) break;
      if (!PQconsumeInput(FConn) || PQstatus(FConn) != CONNECTION_OK) return true;
      PQisBusy(FConn);  // reading does not parse: this hands a farewell to the receiver
      if (FFarewell) return true;
    }
    return FFarewell;
  }

  TDbSession Session() const override { return FSession; }

  // The earlier session is known by its process id and the client's port, so that a process
  // id the server has since given to another session is never ended.
  bool EndSession(const TDbSession& Earlier, int TimeoutMs) override {
    if (Earlier.Pid == 0 || Earlier.Pid == FSession.Pid) return true;
    TDbResult r = Execute("select pg_terminate_backend(pid, $2) from pg_stat_activity where pid = $1 "
                          "and client_port = $3 and usename = current_user and datname = current_database()",
                          {{ftInteger, TDbValue::Integer(Earlier.Pid)}, {ftLargeint, TDbValue::Integer(TimeoutMs)},
                           {ftInteger, TDbValue::Integer(Earlier.ClientPort)}},
                          true);
    if (r.Rows.RowCount() == 0) return true;
    const TDbValue ended = r.Rows.Cell(0, 0);
    return ended.Kind() == TDbKind::Boolean && ended.Int() != 0;
  }

  TDbResult Execute(const String& sql, const std::vector<TDbParamValue>& params, bool wantRows) override {
    if (!FConn) DatabaseError("数据库连接已关闭");
    std::vector<String> texts(params.size());
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size()), formats(params.size());
    std::vector<Oid> types(params.size());
    for (std::size_t k = 0; k < params.size(); ++k) {
      const TDbValue& v = params[k].Value;
      switch (v.Kind()) {
        case TDbKind::Null: break;
        case TDbKind::Integer: texts[k] = std::to_string(v.Int()); break;
        case TDbKind::Boolean: texts[k].assign(1, v.Int() ? '1' : '0'); break;  // reads as boolean or integer
        case TDbKind::Float: {
          double d = v.Dbl();
          texts[k] = std::isnan(d) ? "NaN" : std::isinf(d) ? (d > 0 ? "Infinity" : "-Infinity") : DbFloatToText(d);
          break;
        }
        case TDbKind::Currency: texts[k] = CurrToStr(Currency::FromScaled(v.Int()), TFormatSettings()); break;
        case TDbKind::DateTime:
          texts[k] = params[k].DataType == ftDate ? DateToIso(std::floor(v.Dbl())) : DateTimeToIso(v.Dbl());
          break;
        case TDbKind::String: texts[k] = v.Str(); break;
        case TDbKind::Blob:
          texts[k] = v.Str();
          formats[k] = 1;
          types[k] = BYTEAOID;
          break;
      }
      values[k] = v.IsNull() ? nullptr : texts[k].data();
      lengths[k] = static_cast<int>(texts[k].size());
    }
    const PGTransactionStatusType before = PQtransactionStatus(FConn);
    if (!PQsendQueryParams(FConn, sql.c_str(), static_cast<int>(params.size()), types.data(), values.data(),
                           lengths.data(), formats.data(), 0))
      Lost(PQerrorMessage(FConn));
    TAnswer answer = AwaitResult();
    PGresult* r = answer.Result;
    struct Clear {
      PGresult* r;
      ~Clear() { PQclear(r); }
    } clear{r};
    ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      String msg = r ? PQresultErrorMessage(r) : FConn ? PQerrorMessage(FConn) : "";
      if (answer.GivenUp) {
        Close();
        throw EDatabaseCancelled("已取消等待数据库服务器");
      }
      if (answer.SessionEnded || PQstatus(FConn) != CONNECTION_OK) Lost(msg);
      // The server's disk is full (disk_full): undone, as on the desktop file.
      const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
      if (state && !std::strcmp(state, "53100")) throw EDatabaseDiskFull(Trimmed(msg));
      // The login lacks a right (insufficient_privilege).
      if (state && !std::strcmp(state, "42501")) throw EDatabasePermissionDenied(Trimmed(msg));
      // The server cancelled it: a lock not had in time (lock_not_available), the statement
      // time-out or an administrator (query_canceled).
      if (state && !std::strcmp(state, "55P03")) throw EDatabaseLockTimeout(Trimmed(msg));
      if (state && !std::strcmp(state, "57014")) throw EDatabaseStatementCancelled(Trimmed(msg));
      DatabaseError(Trimmed(msg));
    }
    // The server answered and then ended the session (it stopped or restarted, and sent
    // its farewell with the answer): the statement stands when it left no transaction open
    // (a COMMIT that succeeded is stored); a transaction it was part of is gone.
    if (answer.SessionEnded && LeavesTransactionOpen(before, PQcmdStatus(r))) Lost("the server ended the session");
    TDbResult result;
    const char* affected = PQcmdTuples(r);
    result.RowsAffected = affected && *affected ? std::atoll(affected) : 0;
    if (status == PGRES_TUPLES_OK) {
      int cols = PQnfields(r);
      for (int c = 0; c < cols; ++c) result.Columns.push_back(ColumnOf(r, c));
      if (wantRows) {
        int rows = PQntuples(r);
        result.Rows.Reset(cols);
        for (int row = 0; row < rows; ++row) {
          result.Rows.BeginRow();
          for (int c = 0; c < cols; ++c) result.Rows.AddValue(ValueOf(r, row, c, result.Columns[c].DataType));
          result.Rows.EndRow();
        }
        result.Key = KeyOf(r, cols);
      }
      result.RowsAffected = 0;
    }
    return result;
  }

private:
  using TClock = std::chrono::steady_clock;

  // The columns that name the rows: those of the first table in the result whose whole
  // primary key the statement selects (a key column selected twice counts where it comes
  // first).
  TRowKey KeyOf(const PGresult* r, int cols) {
    std::vector<Oid> unknown;
    for (int c = 0; c < cols; ++c) {
      const Oid table = PQftable(r, c);
      if (table != InvalidOid && !FPrimaryKeys.contains(table) &&
          std::find(unknown.begin(), unknown.end(), table) == unknown.end())
        unknown.push_back(table);
    }
    if (!unknown.empty()) ReadPrimaryKeys(unknown);
    std::vector<Oid> seen;
    for (int c = 0; c < cols; ++c) {
      const Oid table = PQftable(r, c);
      if (table == InvalidOid || std::find(seen.begin(), seen.end(), table) != seen.end()) continue;
      seen.push_back(table);
      auto known = FPrimaryKeys.find(table);
      if (known == FPrimaryKeys.end() || known->second.empty()) continue;
      TRowKey key{{}, std::to_string(table)};
      for (int attnum : known->second) {
        int column = 0;
        while (column < cols && !(PQftable(r, column) == table && PQftablecol(r, column) == attnum)) ++column;
        if (column == cols) break;
        key.Columns.push_back(column);
        key.Origin += "|" + std::to_string(attnum);
      }
      if (key.Columns.size() == known->second.size()) return key;
    }
    return {};
  }

  // Reads the primary key columns of the tables from the catalogue, once a session. Only
  // between transactions: a catalogue read that failed inside one would spoil the program's
  // own statements there. A read that fails leaves the tables unknown (their rows have no
  // key for now); what went wrong with the session the next statement meets.
  void ReadPrimaryKeys(const std::vector<Oid>& tables) {
    if (FReadingKeys || !FConn || PQstatus(FConn) != CONNECTION_OK || PQtransactionStatus(FConn) != PQTRANS_IDLE) return;
    String list;
    for (Oid table : tables) list += (list.empty() ? "{" : ",") + std::to_string(table);
    list += "}";
    TFlagGuard reading(FReadingKeys, true);
    try {
      TDbResult keys = Execute("select i.indrelid::int8, k.attnum::int4 from pg_index i "
                               "cross join lateral unnest(i.indkey::int2[]) with ordinality as k(attnum, n) "
                               "where i.indisprimary and i.indrelid = any($1::oid[]) order by 1, k.n",
                               {{ftString, TDbValue::Text(list)}}, true);
      for (Oid table : tables) FPrimaryKeys[table];
      for (std::uint32_t row = 0; row < keys.Rows.SlotCount(); ++row)
        FPrimaryKeys[static_cast<Oid>(keys.Rows.Cell(row, 0).Int())].push_back(static_cast<int>(keys.Rows.Cell(row, 1).Int()));
    } catch (const Exception&) {
    }
  }

  // Reports a wait to OnWait: the time waited while it lasts, and its end once it was told.
  class TWaitReport {
  public:
    explicit TWaitReport(TPgProvider* Self) : FSelf(Self), FStart(TClock::now()) {}
    ~TWaitReport() {
      if (FTold && FSelf->OnWait) FSelf->OnWait(-1);
    }
    TWaitReport(const TWaitReport&) = delete;
    TWaitReport& operator=(const TWaitReport&) = delete;
    // False when the wait is to be given up.
    bool Tell() {
      if (!FSelf->OnWait) return true;
      FTold = true;
      return FSelf->OnWait(static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - FStart).count()));
    }

  private:
    TPgProvider* FSelf;
    TClock::time_point FStart;
    bool FTold = false;
  };

  enum TWaitEnd { wsReady, wsTimedOut, wsGivenUp };

  // Waits until the socket can be read (or written), telling the wait a few times a second;
  // ends early when the deadline passed or the wait was given up.
  TWaitEnd WaitForSocket(int Socket, bool ForWrite, TWaitReport& Report, bool Limited, TClock::time_point Deadline) {
    for (;;) {
      int waitMs = 250;
      if (Limited) {
        // Rounded up: a wait cut to whole milliseconds downwards would give up just before
        // the time-out has passed.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - TClock::now()).count();
        if (left <= 0) return wsTimedOut;
        waitMs = static_cast<int>(std::min<long long>(left, waitMs));
      }
      pollfd p{Socket, static_cast<short>(ForWrite ? POLLOUT : POLLIN), 0};
      int n = ::poll(&p, 1, waitMs);
      if (n > 0) return wsReady;
      if (n < 0 && errno != EINTR) return wsReady;  // the next read or write says what is wrong
      if (!Report.Tell()) return wsGivenUp;
    }
  }

  // The session is gone: it is let go, and the caller learns so.
  [[noreturn]] void Lost(const String& msg) {
    Close();
    throw EDatabaseConnectionLost(Trimmed(msg));
  }

  // Whether a session is still in a transaction after a statement that succeeded, by the
  // state before it and the statement's command tag.
  static bool LeavesTransactionOpen(PGTransactionStatusType Before, const char* Tag) {
    const String tag = Tag ? Tag : "";
    if (tag == "COMMIT" || tag == "ROLLBACK") return false;
    if (tag == "BEGIN" || tag == "START TRANSACTION") return true;
    return Before == PQTRANS_INTRANS || Before == PQTRANS_INERROR;
  }

  static TDbSession SessionOf(PGconn* Conn) {
    TDbSession s;
    s.Pid = PQbackendPID(Conn);
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getsockname(PQsocket(Conn), reinterpret_cast<sockaddr*>(&a), &len) == 0) {
      if (a.ss_family == AF_INET) s.ClientPort = ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
      else if (a.ss_family == AF_INET6) s.ClientPort = ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port);
    }
    return s;
  }

  // Asks the server to cancel the statement under way. The request goes on a connection of
  // its own, which a server that cannot be reached would hold up: it is sent beside the
  // wait, which goes on for the answer a little longer.
  void SendCancel() {
    PGcancel* cancel = PQgetCancel(FConn);
    if (!cancel) return;
    std::thread([cancel] {
      char error[256];
      PQcancel(cancel, error, sizeof error);
      PQfreeCancel(cancel);
    }).detach();
  }

  struct TAnswer {
    PGresult* Result = nullptr;
    bool SessionEnded = false;  // the server ended the session after it answered
    bool GivenUp = false;       // the wait was given up and the server asked to cancel
  };

  // The answer to the statement just sent: its own result, the first the server sends. A
  // server that stops sends its farewell (57P01, or the closed socket) right after its last
  // answer, often in the same read: that answer stands, and the session is let go.
  // The server ends a statement that runs past the command time-out itself; a server that
  // does not answer at all (stopped, or a cut the network has not reported) is given a few
  // seconds more, then the session is dropped instead of the program waiting for ever, and
  // the caller learns that the server did not answer (it did not say that the connection
  // broke). A wait given up is asked to cancel and given two seconds for the answer.
  TAnswer AwaitResult() {
    TAnswer answer;
    bool limited = FCommandTimeout > 0;
    auto deadline = TClock::now() + std::chrono::seconds(FCommandTimeout + 5);
    TWaitReport report(this);
    auto endedAfterAnswer = [&] {
      answer.SessionEnded = true;
      Close();
      return answer;
    };
    for (;;) {
      while (!PQisBusy(FConn)) {
        PGresult* r = PQgetResult(FConn);
        if (!r) {
          if (answer.Result && PQstatus(FConn) != CONNECTION_OK) return endedAfterAnswer();
          return answer;
        }
        if (!answer.Result) answer.Result = r;
        else PQclear(r);  // the server's farewell after the answer
      }
      switch (WaitForSocket(PQsocket(FConn), false, report, limited || answer.GivenUp, deadline)) {
        case wsReady: break;
        case wsGivenUp:
          if (!answer.GivenUp) {
            SendCancel();
            answer.GivenUp = true;
            deadline = TClock::now() + std::chrono::seconds(2);
          }
          continue;
        case wsTimedOut:
          if (answer.Result) return endedAfterAnswer();
          Close();
          if (answer.GivenUp) throw EDatabaseCancelled("已取消等待数据库服务器");
          throw EDatabaseNoAnswer(Format("数据库服务器在 %d 秒内没有应答", {FCommandTimeout + 5}));
      }
      if (!PQconsumeInput(FConn)) {
        if (answer.Result) return endedAfterAnswer();
        String msg = PQerrorMessage(FConn);
        if (answer.GivenUp) {
          Close();
          throw EDatabaseCancelled("已取消等待数据库服务器");
        }
        Lost(msg);
      }
    }
  }

  PGconn* FConn = nullptr;
  bool FFarewell = false;  // the server said it ends the session
  // The primary key columns (by number) of the tables results came from, in key order;
  // none for a table without one. Kept for the session.
  std::unordered_map<Oid, std::vector<int>> FPrimaryKeys;
  bool FReadingKeys = false;
  int FCommandTimeout = 30;
  TDbSession FSession;
};

}  // namespace

std::unique_ptr<TDbProvider> CreatePgProvider() { return std::make_unique<TPgProvider>(); }
