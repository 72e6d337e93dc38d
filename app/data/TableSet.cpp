/*
 * Turns table descriptions into schema, search conditions and typed values. The upper part maps
 * column kinds to field classes and SQL types, and makes missing tables and indexes after asking
 * the catalogue what exists and what the login may do, so that a refusal comes in the operator's
 * words. The middle part turns the filled-in fields of a TTableWhere into a condition with bound
 * parameters and publishes those fields by name. The last part converts database cells to record
 * members and compares dates, which the saves in the header use to notice another operator's
 * change. The report chooser is the one piece of state kept here.
 */
#include "app/data/TableSet.h"

#include <cmath>

#include "platform/rtl/Strings.h"

TClass ColumnFieldClass(TColumnKind Kind) {
  switch (Kind) {
    case ckInteger: return TIntegerField::StaticClass();
    case ckText: return TWideStringField::StaticClass();
    case ckMemo: return TMemoField::StaticClass();
    case ckDateTime: return TDateTimeField::StaticClass();
    case ckTime: return TTimeField::StaticClass();
    case ckMoney: return TFloatField::StaticClass();
    case ckBoolean: return TBooleanField::StaticClass();
    case ckBlob: return TBlobField::StaticClass();
  }
  // The switch has no default and lists each kind, so only a value outside the enum gets here.
  return TWideStringField::StaticClass();
}

// Only a text column takes its size from the description; for the other kinds Size is ignored.
int ColumnFieldSize(TColumnKind Kind, int Size) {
  switch (Kind) {
    case ckText: return Size;
    case ckMemo: return 16;
    default: return 0;
  }
}

// PostgreSQL has no types named datetime or blob, hence the two choices by engine. A text of size
// 50 becomes "varchar(50)" on both.
String ColumnSqlType(TColumnKind Kind, int Size, TSqlEngine Engine) {
  switch (Kind) {
    case ckInteger: return "integer";
    case ckText: return "varchar(" + IntToStr(Size) + ")";
    case ckMemo: return "text";
    case ckDateTime: return Engine == TSqlEngine::PostgreSQL ? "timestamp" : "datetime";
    case ckTime: return "time";
    case ckMoney: return "float";
    case ckBoolean: return "boolean";
    case ckBlob: return Engine == TSqlEngine::PostgreSQL ? "bytea" : "blob";
  }
  return "text";
}

namespace {

// Whether the statement (with Name as its parameter :n, when it has one) finds a row.
bool Finds(TDatabase& Db, const String& Sql, const String& Name = String()) {
  TADOQuery q;
  q.SetConnection(Db.Connection());
  q.SQL()->SetText(Sql);
  // A statement without :n has no such parameter, and Name is then ignored.
  if (TParameter* n = q.Parameters().FindParam("n")) n->SetValue(Variant(Name));
  q.Open();
  return !q.IsEmpty();
}

// Opens a closed connection as a side effect, so the catalogue queries that follow a call of this
// can run.
bool OnServer(TDatabase& Db) {
  if (!Db.Connected()) Db.Connection()->Open();
  return Db.Connection()->Engine() == TSqlEngine::PostgreSQL;
}

// Whether the login may make a table (the right to create in the schema), or, with a
// table, an index on it (which only the table's owner may).
bool MayChangeSchema(TDatabase& Db, const String& Table) {
  if (!OnServer(Db)) return true;
  // An empty Table asks about creating tables in the schema; a name asks about owning that table.
  if (Table.empty()) return Finds(Db, "select 1 where has_schema_privilege(current_schema(), 'CREATE')");
  return Finds(Db,
               "select 1 from pg_catalog.pg_class c join pg_catalog.pg_namespace s on s.oid = c.relnamespace "
               "where s.nspname = current_schema() and c.relname = :n and pg_has_role(c.relowner, 'USAGE')",
               LowerCase(Table));
}

// The database lacks something this program needs, and the login may not make it.
// A missing table (Table true) raises ETableMissing, a missing index ESchemaChangeRefused.
[[noreturn]] void RefuseSchemaChange(TDatabase& Db, const String& Missing, bool Table) {
  TADOQuery q;
  q.SetConnection(Db.Connection());
  q.SQL()->SetText("select current_user");
  q.Open();
  const String text = Format(
      "数据库里还缺少本系统需要的%s, 而登录名 \"%s\" 没有修改数据库结构的权限, 程序无法补上.\r\n"
      "请数据库管理员用数据库所有者的登录名启动一次本程序 (程序会自动补上), 或者授予这个登录名相应的权限.",
      {Missing, q.Fields()[0]->AsString()});
  // ETableMissing derives from ESchemaChangeRefused, so a handler that wants to treat a missing
  // table differently has to come before one for the base class.
  if (Table) throw ETableMissing(text);
  throw ESchemaChangeRefused(text);
}

// Whether the login may read the table: a login that may not meets one error after
// another from its start on, in the server's words.
bool MayRead(TDatabase& Db, const String& Table) {
  if (!OnServer(Db)) return true;
  // Looks for a table that exists but is closed to the login. A table that does not exist gives
  // true as well, so existence must be checked first, as CreateTableIfMissing does.
  return !Finds(Db,
                "select 1 from pg_catalog.pg_class c join pg_catalog.pg_namespace s on s.oid = c.relnamespace "
                "where s.nspname = current_schema() and c.relname = :n and not has_table_privilege(c.oid, 'SELECT')",
                LowerCase(Table));
}

[[noreturn]] void RefuseUnreadable(TDatabase& Db, const String& Table) {
  TADOQuery q;
  q.SetConnection(Db.Connection());
  // The quoted forms go into the grant statements, which can then be run as they stand even when a
  // name has capitals or spaces; the plain name serves the sentence.
  q.SQL()->SetText("select current_user, quote_ident(current_user), quote_ident(current_schema())");
  q.Open();
  const String user = q.Fields()[0]->AsString(), grantee = q.Fields()[1]->AsString(), schema = q.Fields()[2]->AsString();
  throw ETableNotReadable(Format(
      "登录名 \"%s\" 没有读取数据表 %s 的权限 (SELECT).\r\n"
      "本系统的登录名需要每张数据表的 SELECT、INSERT、UPDATE 和 DELETE 权限, 以及编号序列的 USAGE 权限. "
      "请数据库管理员授予这些权限, 例如:\r\n"
      "grant select, insert, update, delete on all tables in schema %s to %s;\r\n"
      "grant usage on all sequences in schema %s to %s;",
      {user, LowerCase(Table), schema, grantee, schema, grantee}));
}

}  // namespace

// Looked up in the catalogue, which lists every table whatever the login may do with it.
bool TableExists(TDatabase& Db, const String& TableName) {
  // PostgreSQL folds unquoted names to lower case, so "Company" is catalogued as "company". SQLite
  // keeps the case as written, so there the stored name is lowered too.
  if (OnServer(Db))
    return Finds(Db, "select 1 from pg_catalog.pg_tables where schemaname = current_schema() and tablename = :n",
                 LowerCase(TableName));
  return Finds(Db, "select 1 from sqlite_master where type = 'table' and lower(name) = :n", LowerCase(TableName));
}

bool IndexExists(TDatabase& Db, const String& IndexName) {
  if (OnServer(Db))
    return Finds(Db, "select 1 from pg_catalog.pg_indexes where schemaname = current_schema() and indexname = :n",
                 LowerCase(IndexName));
  return Finds(Db, "select 1 from sqlite_master where type = 'index' and lower(name) = :n", LowerCase(IndexName));
}

void CreateTableIfMissing(TDatabase& Db, const String& TableName,
                          const std::vector<std::pair<String, String>>& ColumnTypes) {
  // A table that is there is checked for reading only; its columns are not compared with
  // ColumnTypes, and none are added.
  if (TableExists(Db, TableName)) {
    if (!MayRead(Db, TableName)) RefuseUnreadable(Db, TableName);
    return;
  }
  // Asked before trying: on PostgreSQL a refused "create table" would abort the transaction under
  // way, and the query that fetches the login name for the message would fail in it.
  if (!MayChangeSchema(Db, "")) RefuseSchemaChange(Db, "数据表 " + TableName, true);
  String sql = "create table " + TableName + " (";
  for (std::size_t i = 0; i < ColumnTypes.size(); ++i)
    sql += (i ? ", " : "") + ColumnTypes[i].first + " " + ColumnTypes[i].second;
  Db.ExecSQL(sql + ")");
}

// Only a missing index is made: making one (even "if not exists") needs the table's owner,
// and a login that works on the tables need not own them.
void CreateIndexesIfMissing(TDatabase& Db, const String& TableName, std::initializer_list<const char*> Columns) {
  for (const char* column : Columns) {
    // Table xianlu and column Name give "ix_xianlu_Name". The name is the only thing looked up, so
    // an index on the same column under another name does not count.
    const String index = Format("ix_%s_%s", {TableName, String(column)});
    if (IndexExists(Db, index)) continue;
    if (!MayChangeSchema(Db, TableName)) RefuseSchemaChange(Db, Format("数据表 %s 的索引 %s", {TableName, index}), false);
    // "if not exists" covers another program making the index between the check above and this
    // statement.
    Db.ExecSQL(Format("create index if not exists %s on %s (%s)", {index, TableName, String(column)}));
  }
}

void AddCriterion(const TCriterionDesc& Criterion, TField* Field, TDatabase& Db, String& Condition,
                  std::vector<TDBParameter>& Params) {
  (void)Db;
  Variant value;
  switch (Criterion.Kind) {
    case ckIntCriterion:
      // Zero stands for an unfilled criterion, so a search for the value 0 itself is not possible.
      if (Field->AsInteger() <= 0) return;
      value = Field->AsInteger();
      break;
    case ckTextCriterion:
      if (Field->AsString().empty()) return;
      value = Field->AsString();
      break;
    case ckDateCriterion:
      // Only the date counts, as in the date literal of the original statement.
      if (Field->IsNull()) return;
      // Cuts the time off: 41000.75 becomes 41000, midnight of that day.
      value = VarFromDateTime(std::trunc(Field->AsDateTime()));
      break;
  }
  // The number comes from the parameters gathered so far, so the names stay distinct only while
  // one search passes the same Params throughout. With two present, "%s and TianShu >= %d" and the
  // value 5 add " and TianShu >= :W3", with W3 bound to 5.
  String name = "W" + IntToStr(static_cast<Int64>(Params.size()) + 1);
  String text = Criterion.Pattern;
  // The leading "%s" has to go first, or a date pattern's search for its "%s" below would replace
  // this one too.
  if (text.rfind("%s", 0) == 0) text.erase(0, 2);  // the condition so far
  // The value's place becomes the parameter; a text "anywhere" gets the wildcards, and a
  // "%" or "_" typed in it is searched as itself ("!" escapes it, and itself).
  struct {
    const char* Place;
    bool Anywhere;
  } places[] = {{"'%%%s%%'", true}, {"'%s'", false}, {"%d", false}, {"%s", false}};
  // The bare "%s" comes last because it also occurs inside the quoted anywhere form and the quoted
  // text form. The loop ends at the first form found, so the value is bound once even where its
  // place occurs twice.
  for (auto& p : places) {
    String place = p.Place;
    if (text.find(place) == String::npos) continue;
    const String param = ":" + name + (p.Anywhere ? " escape '!'" : "");
    for (auto at = text.find(place); at != String::npos; at = text.find(place, at + param.size()))
      text.replace(at, place.size(), param);
    if (p.Anywhere) {
      String typed;
      // A typed "50%" is bound as "%50!%%": the outer signs are wildcards, the escaped one is
      // searched as itself.
      for (char c : value.AsString()) {
        if (c == '%' || c == '_' || c == '!') typed += '!';
        typed += c;
      }
      Params.push_back(DBParam(name, Variant("%" + typed + "%")));
    } else {
      Params.push_back(DBParam(name, value));
    }
    break;
  }
  Condition += text;
}

// Makes a data set with one field for each criterion and a single appended row that holds the
// search values. Fields left empty in that row add nothing in AddCriterion.
TTableWhere::TTableWhere(const std::vector<TCriterionDesc>& Criteria) : FCriteria(Criteria) {
  DataSet()->FieldDefs().Clear();
  for (const auto& c : FCriteria) {
    switch (c.Kind) {
      case ckIntCriterion:
        AddFieldDef(TIntegerField::StaticClass(), c.Name, c.Caption, ftInteger, true, 0);
        break;
      case ckTextCriterion:
        AddFieldDef(TWideStringField::StaticClass(), c.Name, c.Caption, ftWideString, true, 50);
        break;
      case ckDateCriterion:
        AddFieldDef(TDateTimeField::StaticClass(), c.Name, c.Caption, ftDateTime, true, 0);
        break;
    }
  }
  DataSet()->CreateDataSet();
  DataSet()->Append();
}

namespace {
// The criterion's field as the class its kind makes.
template <class F>
void PublishCriterion(TPublisher<TTableWhere>& P, const TCriterionDesc& Criterion) {
  const String field = Criterion.Name;
  const String name = Criterion.Property != nullptr ? String(Criterion.Property) : field + "Fld";
  // The field is looked up by name at each read, in whichever object is asked. The cast is
  // unchecked: F must be the class the TTableWhere constructor makes for that kind, so the
  // constructor and PublishCriteria have to change together.
  P.Property(name.c_str(), [field](TTableWhere& W) { return static_cast<F*>(W.Fld(field)); });
}
}  // namespace

void PublishCriteria(TPropListBuilder& Builder, const std::vector<TCriterionDesc>& Criteria) {
  TPublisher<TTableWhere> P(Builder);
  for (const TCriterionDesc& c : Criteria) {
    switch (c.Kind) {
      case ckIntCriterion: PublishCriterion<TIntegerField>(P, c); break;
      case ckTextCriterion: PublishCriterion<TWideStringField>(P, c); break;
      case ckDateCriterion: PublishCriterion<TDateTimeField>(P, c); break;
    }
  }
}

// The result lets TRAVEL_IMPLEMENT_WHERE run the registration as the initialiser of a static
// variable.
bool RegisterWhereClass(TClass Class, TPublishProc Publish) {
  RegisterClass(Class);
  return RegisterPublished(Class, Publish);
}

namespace {
// Held inside a function so that it is constructed on first use, even when that use comes from
// another file's static initialisation.
TShowReporterProc& Reporter() {
  static TShowReporterProc proc;
  return proc;
}
}  // namespace

// A later call replaces the earlier chooser; an empty one brings back the message in ShowReporter.
void SetShowReporter(TShowReporterProc Proc) { Reporter() = std::move(Proc); }

void ShowReporter(const std::vector<TDataSet*>& DataSets, int ReportGroup, const TRecordOrder& FirstOrder) {
  if (Reporter()) {
    Reporter()(DataSets, ReportGroup, FirstOrder);
    return;
  }
  ShowInfo("此版本未提供报表打印功能.");
}

// Fractions are rounded, halves away from zero: 2.5 gives 3. Text is trimmed first, so " 12 "
// gives 12, and text that is no whole number gives 0.
void CellToMember(const TDbValue& Cell, int& Member) {
  if (Cell.IsNull()) Member = 0;
  else if (Cell.Kind() == TDbKind::Integer) Member = static_cast<int>(Cell.Int());
  else if (Cell.IsNumeric()) Member = static_cast<int>(std::lround(Cell.ToDouble()));
  else Member = StrToIntDef(Trim(Cell.Str()), 0);
}

void CellToMember(const TDbValue& Cell, String& Member) {
  switch (Cell.Kind()) {
    case TDbKind::Null: Member.clear(); break;
    case TDbKind::String:
    case TDbKind::Blob: Member = Cell.Str(); break;
    case TDbKind::Integer: Member = IntToStr(Cell.Int()); break;
    // Dates become ISO text rather than the number of days they are held as.
    case TDbKind::DateTime: Member = DateTimeToIso(Cell.Dbl()); break;
    default: Member = DbFloatToText(Cell.ToDouble()); break;
  }
}

void CellToMember(const TDbValue& Cell, double& Member) {
  if (Cell.IsNull()) Member = 0;
  else if (Cell.IsNumeric()) Member = Cell.ToDouble();
  else Member = StrToFloatDef(Trim(Cell.Str()), 0);
}

// Accepts a date held as a number or as ISO text. Text that does not parse gives Null, the same as
// an empty cell.
void CellToMember(const TDbValue& Cell, Variant& Member) {
  TDateTime d = 0;
  if (Cell.IsNull()) Member = Null();
  else if (Cell.IsNumeric()) Member = VarFromDateTime(Cell.ToDouble());
  else if (TryIsoToDateTime(Trim(Cell.Str()), d)) Member = VarFromDateTime(d);
  else Member = Null();
}

// Null and Empty count as the same missing date, and a missing date never equals a present one.
// Otherwise less than half a second apart is equal: 0.4 s matches, 0.6 s does not. StoredRowIs
// relies on this tolerance, since a rounding difference would otherwise raise ERecordChanged.
bool SameMember(const Variant& A, const Variant& B) {
  bool aNull = VarIsNull(A) || VarIsEmpty(A), bNull = VarIsNull(B) || VarIsEmpty(B);
  if (aNull || bNull) return aNull == bNull;
  return std::fabs(VarToDateTime(A) - VarToDateTime(B)) < 0.5 / 86400;
}
