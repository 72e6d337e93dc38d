// The embedded database file of the desktop edition.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/db/Provider.h"

namespace {

String Upper(String s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

int SizeIn(const String& decl) {
  auto p = decl.find('(');
  if (p == String::npos) return 0;
  return std::atoi(decl.c_str() + p + 1);
}

// Date parts of a stored date: the ISO text we write, or a TDateTime number.
bool StoredDate(sqlite3_value* v, TDateTime& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      out = sqlite3_value_double(v);
      return true;
    case SQLITE_TEXT:
      return TryIsoToDateTime(reinterpret_cast<const char*>(sqlite3_value_text(v)), out);
    default:
      return false;
  }
}

// Year(x), Month(x), Day(x) of the original engines' SQL.
void DatePartFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  TDateTime d;
  if (argc != 1 || !StoredDate(argv[0], d)) {
    sqlite3_result_null(ctx);
    return;
  }
  String iso = DateToIso(std::floor(d));
  int part = *static_cast<int*>(sqlite3_user_data(ctx));
  int value = part == 0 ? std::atoi(iso.c_str()) : std::atoi(iso.c_str() + (part == 1 ? 5 : 8));
  sqlite3_result_int(ctx, value);
}

class TSqliteProvider : public TDbProvider {
public:
  ~TSqliteProvider() override { Close(); }
  TSqlEngine Engine() const override { return TSqlEngine::SQLite; }
  bool Connected() const override { return FDb != nullptr; }

  void Open(const TConnectionSettings& s) override {
    Close();
    if (s.DataSource.empty()) DatabaseError("没有指定数据库文件 (Data Source)");
    // A connection serves the one thread that uses its data sets, so SQLite need not lock
    // it on every call (each column read of a fetch would take the connection's mutex).
    int rc = sqlite3_open_v2(s.DataSource.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      String msg = FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(rc);
      Close();
      DatabaseError("无法打开数据库文件 '" + s.DataSource + "': " + msg);
    }
    static int parts[] = {0, 1, 2};
    const char* names[] = {"year", "month", "day"};
    for (int k = 0; k < 3; ++k)
      sqlite3_create_function_v2(FDb, names[k], 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &parts[k], DatePartFunction,
                                 nullptr, nullptr, nullptr);
    sqlite3_extended_result_codes(FDb, 1);
    SetCommandTimeout(s.CommandTimeout);
    // Reading the schema proves that the file is a database.
    try {
      ExecuteDirect("select count(*) from sqlite_master");
    } catch (...) {
      Close();
      throw;
    }
  }

  void Close() override {
    if (FDb) sqlite3_close_v2(FDb);
    FDb = nullptr;
  }

  void SetCommandTimeout(int seconds) override {
    if (FDb) sqlite3_busy_timeout(FDb, seconds <= 0 ? 24 * 3600 * 1000 : seconds * 1000);
  }

  void ExecuteDirect(const String& sql) override { Execute(sql, {}, false); }

  TEngineTransaction Transaction() const override { return FDb && !sqlite3_get_autocommit(FDb) ? etOpen : etNone; }

  TDbResult Execute(const String& sql, const std::vector<TDbParamValue>& params, bool wantRows) override {
    if (!FDb) DatabaseError("数据库连接已关闭");
    TDbResult result;
    const char* tail = sql.c_str();
    const char* end = tail + sql.size();
    while (tail < end) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(FDb, tail, static_cast<int>(end - tail), &st, &tail) != SQLITE_OK) Fail();
      if (!st) break;  // only blanks or comments left
      struct Finalizer {
        sqlite3_stmt* s;
        ~Finalizer() { sqlite3_finalize(s); }
      } fin{st};
      Bind(st, params);
      int cols = sqlite3_column_count(st);
      bool rows = cols > 0;
      std::vector<bool> declared(cols, false);
      if (rows) {
        result.Columns.clear();
        result.Rows.Reset(cols);
        for (int c = 0; c < cols; ++c) {
          TDbColumn col;
          col.Name = sqlite3_column_name(st, c);
          if (const char* decl = sqlite3_column_decltype(st, c)) {
            col.DataType = FieldTypeOfDeclaration(decl, col.Size);
            declared[c] = true;
          }
          result.Columns.push_back(col);
        }
        result.Key = KeyOf(st, cols);
      }
      for (;;) {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) Fail();
        if (!rows || !wantRows) continue;
        result.Rows.BeginRow();
        for (int c = 0; c < cols; ++c) {
          if (!declared[c]) Infer(result.Columns[c], st, c);
          Read(result.Rows, st, c, result.Columns[c].DataType);
        }
        result.Rows.EndRow();
      }
      if (!rows) result.RowsAffected = sqlite3_changes(FDb);
      for (int c = 0; c < cols; ++c)
        if (!declared[c] && result.Columns[c].DataType == ftUnknown) result.Columns[c] = {result.Columns[c].Name, ftString, 255};
    }
    return result;
  }

private:
  [[noreturn]] void Fail() {
    // A full disk is said as such: the caller tells the operator the cause, not a fault of
    // the statement.
    const int code = sqlite3_extended_errcode(FDb);
    if ((code & 0xFF) == SQLITE_FULL) throw EDatabaseDiskFull(sqlite3_errmsg(FDb));
    // A file the program may not write to (or whose folder takes no journal beside it) is a
    // right the user lacks, as a server's refusal is: nothing was written. The file is named,
    // for the operator to be told which one. A file moved away while open is no such case.
    if ((code & 0xFF) == SQLITE_READONLY && code != SQLITE_READONLY_DBMOVED)
      throw EDatabasePermissionDenied(String(sqlite3_errmsg(FDb)) + ": " + sqlite3_db_filename(FDb, "main"));
    DatabaseError(sqlite3_errmsg(FDb));
  }

  static void Bind(sqlite3_stmt* st, const std::vector<TDbParamValue>& params) {
    int n = sqlite3_bind_parameter_count(st);
    for (int k = 1; k <= n; ++k) {
      const char* name = sqlite3_bind_parameter_name(st, k);
      std::size_t index = name && name[0] == '?' ? static_cast<std::size_t>(std::atoi(name + 1)) : static_cast<std::size_t>(k);
      if (index < 1 || index > params.size()) continue;  // unbound: NULL
      const TDbParamValue& p = params[index - 1];
      const TDbValue& v = p.Value;
      switch (v.Kind()) {
        case TDbKind::Null: sqlite3_bind_null(st, k); break;
        case TDbKind::Integer:
        case TDbKind::Boolean: sqlite3_bind_int64(st, k, v.Int()); break;
        case TDbKind::Float:
        case TDbKind::Currency: sqlite3_bind_double(st, k, v.ToDouble()); break;
        case TDbKind::DateTime: {
          String iso = p.DataType == ftDate ? DateToIso(std::floor(v.Dbl())) : DateTimeToIso(v.Dbl());
          sqlite3_bind_text(st, k, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
          break;
        }
        case TDbKind::String:
          sqlite3_bind_text(st, k, v.Str().data(), static_cast<int>(v.Str().size()), SQLITE_TRANSIENT);
          break;
        case TDbKind::Blob:
          sqlite3_bind_blob(st, k, v.Str().data(), static_cast<int>(v.Str().size()), SQLITE_TRANSIENT);
          break;
      }
    }
  }

  // The columns that name the rows: those of the first table in the result whose whole
  // primary key the statement selects (a key column selected twice counts once, where it
  // comes first).
  TRowKey KeyOf(sqlite3_stmt* st, int cols) {
    struct TTable {
      String Schema, Name;
      std::vector<int> Columns;
      std::vector<String> Origins;
    };
    std::vector<TTable> tables;
    for (int c = 0; c < cols; ++c) {
      const char* schema = sqlite3_column_database_name(st, c);
      const char* table = sqlite3_column_table_name(st, c);
      const char* origin = sqlite3_column_origin_name(st, c);
      int inKey = 0;
      if (!schema || !table || !origin ||
          sqlite3_table_column_metadata(FDb, schema, table, origin, nullptr, nullptr, nullptr, &inKey, nullptr) !=
              SQLITE_OK ||
          !inKey)
        continue;
      auto t = std::find_if(tables.begin(), tables.end(), [&](const TTable& x) { return x.Schema == schema && x.Name == table; });
      if (t == tables.end()) t = tables.insert(tables.end(), TTable{schema, table, {}, {}});
      if (std::find(t->Origins.begin(), t->Origins.end(), origin) != t->Origins.end()) continue;
      t->Columns.push_back(c);
      t->Origins.push_back(origin);
    }
    for (const TTable& t : tables) {
      if (static_cast<int>(t.Columns.size()) != KeyWidth(t.Schema, t.Name)) continue;
      TRowKey key{t.Columns, t.Schema + "." + t.Name};
      for (const String& origin : t.Origins) key.Origin += "|" + origin;
      return key;
    }
    return {};
  }

  // The number of columns of a table's primary key; -1 when it cannot be read.
  int KeyWidth(const String& schema, const String& table) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(FDb, "select count(*) from pragma_table_info(?1, ?2) where pk > 0", -1, &st, nullptr) !=
        SQLITE_OK) {
      sqlite3_finalize(st);
      return -1;
    }
    sqlite3_bind_text(st, 1, table.c_str(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, schema.c_str(), static_cast<int>(schema.size()), SQLITE_TRANSIENT);
    const int width = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return width;
  }

  // Columns of expressions have no declared type: the first value decides.
  static void Infer(TDbColumn& col, sqlite3_stmt* st, int c) {
    if (col.DataType != ftUnknown) return;
    switch (sqlite3_column_type(st, c)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(st, c);
        col.DataType = v > INT32_MAX || v < INT32_MIN ? ftLargeint : ftInteger;
        break;
      }
      case SQLITE_FLOAT: col.DataType = ftFloat; break;
      case SQLITE_TEXT: col.DataType = ftString; col.Size = 255; break;
      case SQLITE_BLOB: col.DataType = ftBlob; break;
      default: break;
    }
  }

  // Adds the cell to the row being built, read by the column's field type.
  // The cell is read through its value object: one call into the statement per cell, the
  // rest are plain reads of the value (the connection serves one thread, see Open).
  static void Read(TRowStore& row, sqlite3_stmt* st, int c, TFieldType type) {
    sqlite3_value* value = sqlite3_column_value(st, c);
    int storage = sqlite3_value_type(value);
    if (storage == SQLITE_NULL) return row.AddNull();
    auto text = [&] {
      const char* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
      return std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(value)));
    };
    auto blob = [&] {
      const char* p = static_cast<const char*>(sqlite3_value_blob(value));
      return std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(value)));
    };
    switch (type) {
      case ftBoolean:
        if (storage == SQLITE_TEXT) {
          String t = Upper(String(text()));
          if (t == "TRUE" || t == "T" || t == "YES") return row.AddBoolean(true);
          if (t == "FALSE" || t == "F" || t == "NO") return row.AddBoolean(false);
        }
        return row.AddBoolean(sqlite3_value_double(value) != 0);
      case ftDate:
      case ftTime:
      case ftDateTime:
      case ftTimeStamp:
        if (storage == SQLITE_TEXT) {
          TDateTime d;
          std::string_view t = text();
          if (TryIsoToDateTime(String(t), d)) return row.AddDateTime(d);
          return row.AddText(t);
        }
        return row.AddDateTime(sqlite3_value_double(value));
      case ftCurrency:
      case ftBCD:
      case ftFMTBcd:
        if (storage == SQLITE_TEXT) return row.AddText(text());
        return row.AddCurrency(Currency::FromDouble(sqlite3_value_double(value)).Value);
      case ftBlob:
      case ftGraphic:
      case ftBytes:
      case ftVarBytes:
      case ftTypedBinary:
        return row.AddBlob(blob());
      default:
        break;
    }
    switch (storage) {
      case SQLITE_INTEGER: return row.AddInteger(sqlite3_value_int64(value));
      case SQLITE_FLOAT: return row.AddFloat(sqlite3_value_double(value));
      case SQLITE_BLOB: return row.AddBlob(blob());
      default: return row.AddText(text());
    }
  }

  sqlite3* FDb = nullptr;
};

}  // namespace

std::unique_ptr<TDbProvider> CreateSqliteProvider() { return std::make_unique<TSqliteProvider>(); }

TFieldType FieldTypeOfDeclaration(const String& declaration, int& size) {
  String d = Upper(declaration);
  size = 0;
  auto has = [&](const char* w) { return d.find(w) != String::npos; };
  if (has("BIGINT") || has("INT8") || has("LONGLONG")) return ftLargeint;
  if (has("SMALLINT") || has("TINYINT") || has("INT2")) return ftSmallint;
  if (has("COUNTER") || has("AUTOINC") || has("IDENTITY")) return ftAutoInc;
  if (has("INT")) return ftInteger;
  if (has("BOOL") || has("BIT") || has("YESNO")) return ftBoolean;
  if (has("MONEY") || has("CURRENCY")) return ftCurrency;
  if (has("DEC") || has("NUMERIC")) return ftBCD;
  if (has("REAL") || has("FLOA") || has("DOUB")) return ftFloat;
  if (has("DATETIME") || has("TIMESTAMP")) return ftDateTime;
  if (has("DATE")) return ftDate;
  if (has("TIME")) return ftTime;
  if (has("BLOB") || has("IMAGE") || has("BINARY") || has("BYTEA") || has("OLE")) return ftBlob;
  if (has("TEXT") || has("MEMO") || has("CLOB") || has("NOTE")) return ftMemo;
  if (has("CHAR") || has("STRING")) {
    size = SizeIn(d);
    if (size <= 0) size = 255;
    return has("NCHAR") || has("NVARCHAR") ? ftWideString : (has("VARCHAR") || !has("CHAR(") ? ftString : ftFixedChar);
  }
  return ftString;
}
