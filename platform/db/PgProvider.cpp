// The database server of the network edition.
#include <libpq-fe.h>

#include <poll.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/db/Provider.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Registry.h"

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
      if (!WaitForSocket(PQsocket(conn), st == PGRES_POLLING_WRITING, report, limited, deadline))
        fail(Format("timeout expired after %d seconds", {s.ConnectionTimeout}));
      st = PQconnectPoll(conn);
    }
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    FConn = conn;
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
    }
    return false;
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
    if (!PQsendQueryParams(FConn, sql.c_str(), static_cast<int>(params.size()), types.data(), values.data(),
                           lengths.data(), formats.data(), 0))
      Lost(PQerrorMessage(FConn));
    PGresult* r = AwaitResult();
    struct Clear {
      PGresult* r;
      ~Clear() { PQclear(r); }
    } clear{r};
    ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      String msg = r ? PQresultErrorMessage(r) : PQerrorMessage(FConn);
      if (PQstatus(FConn) != CONNECTION_OK) Lost(msg);
      DatabaseError(Trimmed(msg));
    }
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
      }
      result.RowsAffected = 0;
    }
    return result;
  }

private:
  using TClock = std::chrono::steady_clock;

  // Reports a wait to OnWait: the time waited while it lasts, and its end once it was told.
  class TWaitReport {
  public:
    explicit TWaitReport(TPgProvider* Self) : FSelf(Self), FStart(TClock::now()) {}
    ~TWaitReport() {
      if (FTold && FSelf->OnWait) FSelf->OnWait(-1);
    }
    TWaitReport(const TWaitReport&) = delete;
    TWaitReport& operator=(const TWaitReport&) = delete;
    void Tell() {
      if (!FSelf->OnWait) return;
      FTold = true;
      FSelf->OnWait(static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - FStart).count()));
    }

  private:
    TPgProvider* FSelf;
    TClock::time_point FStart;
    bool FTold = false;
  };

  // Waits until the socket can be read (or written), telling the wait a few times a second;
  // false when the deadline passed first.
  bool WaitForSocket(int Socket, bool ForWrite, TWaitReport& Report, bool Limited, TClock::time_point Deadline) {
    for (;;) {
      int waitMs = 250;
      if (Limited) {
        // Rounded up: a wait cut to whole milliseconds downwards would give up just before
        // the time-out has passed.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - TClock::now()).count();
        if (left <= 0) return false;
        waitMs = static_cast<int>(std::min<long long>(left, waitMs));
      }
      pollfd p{Socket, static_cast<short>(ForWrite ? POLLOUT : POLLIN), 0};
      int n = ::poll(&p, 1, waitMs);
      if (n > 0) return true;
      if (n < 0 && errno != EINTR) return true;  // the next read or write says what is wrong
      Report.Tell();
    }
  }

  // The session is gone: it is let go, and the caller learns so.
  [[noreturn]] void Lost(const String& msg) {
    Close();
    throw EDatabaseConnectionLost(Trimmed(msg));
  }

  // The result of the statement just sent. The server ends a statement that runs past the
  // command time-out itself; a server that does not answer at all (stopped, or a cut the
  // network has not reported) is given a few seconds more, then the session is dropped
  // instead of the program waiting for ever, and the caller learns that the server did
  // not answer (it did not say that the connection broke).
  PGresult* AwaitResult() {
    bool limited = FCommandTimeout > 0;
    auto deadline = TClock::now() + std::chrono::seconds(FCommandTimeout + 5);
    TWaitReport report(this);
    PGresult* last = nullptr;
    for (;;) {
      while (!PQisBusy(FConn)) {
        PGresult* r = PQgetResult(FConn);
        if (!r) return last;
        if (last) PQclear(last);
        last = r;
      }
      if (!WaitForSocket(PQsocket(FConn), false, report, limited, deadline)) {
        if (last) PQclear(last);
        Close();
        throw EDatabaseNoAnswer(Format("数据库服务器在 %d 秒内没有应答", {FCommandTimeout + 5}));
      }
      if (!PQconsumeInput(FConn)) {
        String msg = PQerrorMessage(FConn);
        if (last) PQclear(last);
        Lost(msg);
      }
    }
  }

  PGconn* FConn = nullptr;
  int FCommandTimeout = 30;
};

}  // namespace

std::unique_ptr<TDbProvider> CreatePgProvider() { return std::make_unique<TPgProvider>(); }
