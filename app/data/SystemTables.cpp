/*
 * Describes the system tables as data and makes those a database lacks. CreateSystemTables walks
 * the list in order, has SystemColumnSqlType turn each column into its SQL type, creates the table
 * and then runs its first-row inserts. A table that is already there is passed over whole, so a
 * column or first row added to the list does not reach an existing database. No transaction is
 * started here: CreateTables wraps the run in its own.
 */
#include "app/data/SystemTables.h"

#include "app/data/Schema.h"

// The list is built on the first call and shared from then on, so the reference stays valid for
// the life of the program.
const std::vector<TSystemTableDesc>& SystemTables() {
  static const std::vector<TSystemTableDesc> tables{
      {"operator",
       {
           {"LoginId", ckText, 50, ckPrimaryKey},
           {"[Password]", ckText, 128},  // a salted hash
           {"Name", ckText, 50},
           {"Contact", ckText, 100},
           {"[Note]", ckText, 250},
           {"Rights", ckMemo, 0},
       },
       // A new database can be logged into: "sa" holds every right, its password is empty
       // until changed.
       {"insert into operator(LoginId, [Password]) values ('sa', '')"}},
      {"Company",
       {
           {"Id", ckInteger, 0, ckPrimaryKey},
           {"CompanyName", ckText, 100},
           {"Manager", ckText, 50},
           {"Tel", ckText, 50},
           {"Fax", ckText, 50},
           {"Address", ckText, 250},
           {"Zip", ckText, 20},
           {"Profile", ckMemo, 0},
           {"Updated", ckBoolean, 0},
       },
       // The profile row that the company dialog fills in.
       {"insert into Company(Id, CompanyName, Manager, Tel, Fax, Address, Zip, Profile) values (0, '', '', '', '', '', '', '')"}},
      {"keyvalue",
       {
           {"KeyId", ckInteger, 0, ckPrimaryKey},
           {"Vint", ckInteger, 0},
           {"Vstr", ckMemo, 0},
           {"Vfloat", ckMoney, 0},
           {"Vbool", ckBoolean, 0},
       },
       {}},
      {"options",
       {
           {"[Key]", ckInteger, 0, ckPrimaryKey},
           {"[Label]", ckText, 100},
           {"[List]", ckMemo, 0},
       },
       {}},
      // The backup settings only ever update their one row: it starts as "no backup".
      {"backup",
       {
           {"TypeId", ckInteger, 0},
           {"BackDir", ckText, 250},
       },
       {"insert into [backup](TypeId, BackDir) values (0, '')"}},
      {"link",
       {
           {"Id", ckInteger, 0, ckNumberedKey},
           {"GroupId", ckInteger, 0},
           {"Title", ckText, 100},
           {"lpFile", ckText, 250},
           {"lpParameters", ckText, 250},
           {"[Note]", ckText, 250},
       },
       {}},
      {"syscols",
       {
           {"F02", ckInteger, 0, ckPrimaryKey},
           {"F06", ckMemo, 0},
       },
       {}},
      {"report",
       {
           {"Id", ckInteger, 0, ckPrimaryKey},
           {"GrpId", ckInteger, 0},
           {"Title", ckText, 100},
           {"Fr3File", ckBlob, 0},
       },
       {}},
  };
  return tables;
}

// A text key of size 50 gives "varchar(50) primary key". A numbered key ignores Kind and Size,
// since both of its forms are integer types already.
String SystemColumnSqlType(const TSystemColumnDesc& Column, TSqlEngine Engine) {
  switch (Column.Key) {
    case ckNoKey: break;
    case ckPrimaryKey: return ColumnSqlType(Column.Kind, Column.Size, Engine) + " primary key";
    // SQLite numbers an integer primary key left out of an insert by itself.
    case ckNumberedKey: return Engine == TSqlEngine::PostgreSQL ? "serial primary key" : "integer primary key";
  }
  return ColumnSqlType(Column.Kind, Column.Size, Engine);
}

void CreateSystemTables(TDatabase& Db) {
  TSqlEngine engine = Db.Connection()->Engine();
  for (const auto& t : SystemTables()) {
    // CreateTableIfMissing looks for the table as well, but this check also guards the first rows:
    // without it a second start would insert "sa" again and fail on the primary key, and the
    // keyless backup table would gain a second row.
    if (TableExists(Db, t.TableName)) continue;
    std::vector<std::pair<String, String>> columns;
    for (const auto& c : t.Columns) columns.emplace_back(c.Name, SystemColumnSqlType(c, engine));
    CreateTableIfMissing(Db, t.TableName, columns);
    for (const auto& row : t.FirstRows) Db.ExecSQL(row);
  }
}
