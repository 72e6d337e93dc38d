// The pattern of the business tables: a record type R<Table>, a criteria class
// T<Table>Where and a table class T<Table>Set, all three driven by one description of the
// table (columns with captions and kinds, criteria, the insert and update statements), so
// that one place knows each table, its search and its schema.
#pragma once

#include <functional>
#include <variant>
#include <vector>

#include "app/data/DataSets.h"
#include "app/data/Notices.h"
#include "app/data/RecordOrder.h"
#include "app/data/References.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"

enum TColumnKind { ckInteger, ckText, ckMemo, ckDateTime, ckTime, ckMoney, ckBoolean, ckBlob };

// A search criterion. Its pattern is the table's condition text: "%s and " + the column
// and operator + the value's place, written '%s' (a text), '%%%s%%' (a text anywhere in
// the column), %d (a whole number) or %s (a date). The value itself is always bound as a
// parameter, never spliced into the statement.
enum TCriterionKind { ckIntCriterion, ckTextCriterion, ckDateCriterion };
struct TCriterionDesc {
  const char* Name;     // the criteria field's name ("TianShu1")
  const char* Caption;  // its display label ("" for none)
  TCriterionKind Kind;
  const char* Pattern;  // "%s and TianShu >= %d"
  // The published name of the field where it is not Name + "Fld" (a field spelt unlike
  // its property).
  const char* Property = nullptr;
};

template <class R>
struct TColumnDesc {
  const char* Name;
  TColumnKind Kind;
  int Size;  // texts: the field size
  const char* Caption;
  std::variant<int R::*, String R::*, Variant R::*, double R::*> Member;
  bool Stored = true;   // false: joined in by the query, never written
  bool Visible = true;  // the field's visibility in the grid
};

template <class R>
struct TTableDesc {
  const char* TableName;
  std::vector<TColumnDesc<R>> Columns;  // after Id, in order
  std::vector<TCriterionDesc> Criteria;  // in order of application
  String InsertSql;
  String UpdateSql;
};

// Raised by a save that finds its row changed by another operator since it was loaded:
// nothing is written, and the operator's input stays where it is.
TRAVEL_DECLARE_EXCEPTION(ERecordChanged, Exception);
inline constexpr const char* RecordChangedText = "该记录已被其他操作员修改, 请刷新后再保存.";
// What an editor tells of its record when another operator has deleted it meanwhile.
inline constexpr const char* RecordDeletedText = "该记录已被其他操作员删除.";

// A stored value as a record member holds it: a whole number (Null is 0), a text (Null is
// empty), a floating-point number, or a date (a Variant, Null when empty).
void CellToMember(const TDbValue& Cell, int& Member);
void CellToMember(const TDbValue& Cell, String& Member);
void CellToMember(const TDbValue& Cell, double& Member);
void CellToMember(const TDbValue& Cell, Variant& Member);
// Whether two member values are the same stored value (dates to the second).
bool SameMember(const Variant& A, const Variant& B);
template <class T>
bool SameMember(const T& A, const T& B) {
  return A == B;
}

// The field class and size argument of a column kind.
TClass ColumnFieldClass(TColumnKind Kind);
int ColumnFieldSize(TColumnKind Kind, int Size);
// The column's type in a CREATE TABLE for the engine.
String ColumnSqlType(TColumnKind Kind, int Size, TSqlEngine Engine);
// Creates the table from its columns when the database does not have it yet
// (ESchemaChangeRefused when it lacks it and the login may not make tables). On the server
// a table that is there must be readable by the login (ETableNotReadable otherwise).
void CreateTableIfMissing(TDatabase& Db, const String& TableName,
                          const std::vector<std::pair<String, String>>& ColumnTypes);
bool TableExists(TDatabase& Db, const String& TableName);
bool IndexExists(TDatabase& Db, const String& IndexName);
// Raised when the database lacks a table or an index this program needs and the login may
// not make it; its message says so in the operator's words. A missing table is an
// ETableMissing: the program cannot work without it.
TRAVEL_DECLARE_EXCEPTION(ESchemaChangeRefused, Exception);
TRAVEL_DECLARE_EXCEPTION(ETableMissing, ESchemaChangeRefused);
// Raised when the login may not read a table the database has: the program cannot work
// then. Its message names the table and the rights an administrator must grant.
TRAVEL_DECLARE_EXCEPTION(ETableNotReadable, Exception);
// An index on the columns whose distinct values fill drop-down lists, or that other tables
// refer by, made when the database lacks it: those lists and counts then read the index
// instead of sorting the whole table.
void CreateIndexesIfMissing(TDatabase& Db, const String& TableName, std::initializer_list<const char*> Columns);

// The condition and parameters a criterion adds for a value (Id > 0, a text not empty, a
// date not Null); nothing when the value does not count. A contains-match searches a typed
// "%" or "_" as itself, not as a wildcard.
void AddCriterion(const TCriterionDesc& Criterion, TField* Field, TDatabase& Db, String& Condition,
                  std::vector<TDBParameter>& Params);

// The print glue of the list windows: the report chooser of a report group over data sets
// that the templates see as d0, d1, …; it checks the print right itself. A list passes the
// order its rows show as FirstOrder, so that d0 prints in that order. The list windows
// install it at their start; without it, printing tells the user this version cannot print.
using TShowReporterProc =
    std::function<void(const std::vector<TDataSet*>& DataSets, int ReportGroup, const TRecordOrder& FirstOrder)>;
void SetShowReporter(TShowReporterProc Proc);
void ShowReporter(const std::vector<TDataSet*>& DataSets, int ReportGroup, const TRecordOrder& FirstOrder = std::nullopt);

// The field size of the text column that Member is bound to; 0 for other columns and for
// memos, which take any length.
template <class R>
int TextFieldSize(const TTableDesc<R>& Desc, String R::*Member) {
  for (const auto& c : Desc.Columns) {
    auto* m = std::get_if<String R::*>(&c.Member);
    if (c.Kind == ckText && m != nullptr && *m == Member) return ColumnFieldSize(c.Kind, c.Size);
  }
  return 0;
}

class TTableWhere : public TCustomWhere {
public:
  explicit TTableWhere(const std::vector<TCriterionDesc>& Criteria);
  // The criteria field Name, published as Name + "Fld" ("IdFld" is Fld("Id")) or under the
  // name its criterion gives.
  TField* Fld(const String& Name) const { return DataSet()->FieldByName(Name); }
  TField* IdFld() const { return Fld("Id"); }
  const std::vector<TCriterionDesc>& Criteria() const { return FCriteria; }

private:
  std::vector<TCriterionDesc> FCriteria;
};

// The published criteria of a criteria class: each criterion's field, read-only, as its
// name + "Fld" ("IdFld", "TianShu1Fld") or the name the criterion gives, in the order of
// the table's criteria, typed by its kind (TIntegerField, TWideStringField,
// TDateTimeField), so that what the search panel holds is reached by name.
void PublishCriteria(TPropListBuilder& Builder, const std::vector<TCriterionDesc>& Criteria);
// Registers the criteria class by name (FindClass) with its published criteria.
bool RegisterWhereClass(TClass Class, TPublishProc Publish);

// In the source file of a table, for its criteria class (its parent is TCustomWhere):
//   TRAVEL_IMPLEMENT_WHERE(TXianLuWhere, XianLuTable)
#define TRAVEL_IMPLEMENT_WHERE(Where, Table)                                   \
  TRAVEL_IMPLEMENT_CLASS(Where, TCustomWhere)                                  \
  [[maybe_unused]] static const bool TravelWhere_##Where = RegisterWhereClass( \
      Where::StaticClass(), [](TPropListBuilder& B) { PublishCriteria(B, Table().Criteria); });

template <class R>
class TTableSet : public TQuerySet {
public:
  explicit TTableSet(const TTableDesc<R>& Desc) : FDesc(Desc) {
    IdField = AddField(TIntegerField::StaticClass(), "Id", 0, true, "Id");
    for (const auto& c : FDesc.Columns)
      FFields.push_back(AddField(ColumnFieldClass(c.Kind), c.Name, ColumnFieldSize(c.Kind, c.Size), c.Visible, c.Caption));
  }

  static String TableName(const TTableDesc<R>& Desc) { return Desc.TableName; }
  const TTableDesc<R>& Desc() const { return FDesc; }
  TField* IdField = nullptr;
  TField* Field(const String& Column) const { return Query()->FieldByName(Column); }
  using TQuerySet::Query;

  // Builds the statement from the criteria and opens it; answers the record count.
  int Query(TTableWhere& Where) {
    Where.PostEdits();
    String condition;
    std::vector<TDBParameter> params;
    for (const auto& c : Where.Criteria()) AddCriterion(c, Where.Fld(c.Name), *AppDatabase, condition, params);
    return Open(QueryStatement(condition), params);
  }

  // The statement of a search: the first " and" of the conditions becomes "where". The
  // rows come by Id, as the desktop file gives them: a server gives them in no fixed
  // order, and a row changed there would move to the end at the next refresh.
  virtual String QueryStatement(String Condition) const {
    auto at = Condition.find(" and");
    if (at != String::npos) Condition.replace(at, 4, "where");
    String sql = "select * from " + String(FDesc.TableName) + " " + Condition;
    return sql + (sql.back() == ' ' ? "" : " ") + "order by Id";
  }

  virtual void ReadRecord(R& Rec) {
    Rec.Id = IdField->AsInteger();
    for (std::size_t i = 0; i < FDesc.Columns.size(); ++i) {
      TField* f = FFields[i];
      std::visit(
          [&](auto member) {
            using T = std::remove_reference_t<decltype(Rec.*member)>;
            if constexpr (std::is_same_v<T, int>) Rec.*member = f->AsInteger();
            else if constexpr (std::is_same_v<T, String>) Rec.*member = f->AsString();
            else if constexpr (std::is_same_v<T, double>) Rec.*member = f->AsFloat();
            else Rec.*member = f->IsNull() ? Null() : VarFromDateTime(f->AsDateTime());
          },
          FDesc.Columns[i].Member);
    }
  }

  void WriteRecord(const R& Rec) {
    IdField->SetAsInteger(Rec.Id);
    for (std::size_t i = 0; i < FDesc.Columns.size(); ++i) {
      TField* f = FFields[i];
      std::visit(
          [&](auto member) {
            using T = std::remove_cv_t<std::remove_reference_t<decltype(Rec.*member)>>;
            if constexpr (std::is_same_v<T, int>) f->SetAsInteger(Rec.*member);
            else if constexpr (std::is_same_v<T, String>) f->SetAsString(Rec.*member);
            else if constexpr (std::is_same_v<T, double>) f->SetAsFloat(Rec.*member);
            else if (VarIsNull(Rec.*member) || VarIsEmpty(Rec.*member)) f->Clear();
            else f->SetAsDateTime(VarToDateTime(Rec.*member));
          },
          FDesc.Columns[i].Member);
    }
  }

  // Writes the current row: update by its Id, or insert with Id = max(Id) + 1. An update
  // that changes a key text other tables hold carries it to them (References.h). The
  // largest Id is read and the row inserted under the table's write lock, so that two
  // operators saving at once on the server cannot both take the same Id. An update first
  // compares the row in the database with the row as it was loaded (Loaded, or else the
  // cached row as it was before this edit), under the same lock: when another operator
  // changed it since, ERecordChanged is raised and nothing is written.
  // A save whose last step went unanswered is found out as RunSave tells.
  bool SaveCurrent(const R* Loaded = nullptr) {
    PostEdits();
    int id = IdField->AsInteger();
    const R written = CachedRow(false);
    R settled{};
    if (int already = SettleUnknownSave(FDesc, written, settled, Loaded)) {
      IdField->SetAsInteger(already);
      return true;
    }
    if (id != 0) {
      R before = Loaded ? *Loaded : CachedRow();
      TKeyTextCarry carry(FDesc.TableName);
      bool ok = RunSave(FDesc, written, id, false, [&] {
        if (!StoredRowIs(FDesc, id, before)) return false;
        return carry.Update(id, [&] { return StoreCurrent(FDesc.UpdateSql, id); });
      });
      if (ok) carry.Publish();
      return ok;
    }
    int newId = 0;
    return RunSave(FDesc, written, newId, true, [&] { return StoreCurrent(FDesc.InsertSql, newId = NextId()); });
  }

  // Runs Work, the transaction of a save that writes Written as row Id (a new row's Id is
  // known once Work has taken it). When the answer to its COMMIT never came (the
  // connection broke, the server did not answer, the operator gave the wait up), the data
  // tells on a new session whether the row was stored: stored, the save is done (true);
  // not stored, SaveNotStoredText, and saving again stores it once; not found out (the
  // server still away), SaveUnknownText, and the next save of the table looks first
  // (SettleUnknownSave), so that the record is never stored twice.
  template <class F>
  static bool RunSave(const TTableDesc<R>& Desc, const R& Written, const int& Id, bool IsNew, F Work) {
    try {
      return AppDatabase->InWriteTrans(Desc.TableName, Work);
    } catch (const EDatabaseCommitUnknown&) {
      TUnknownSave save{Id, Written, IsNew};
      switch (CheckSave(Desc, save)) {
        case TDatabase::ccStored: return true;
        case TDatabase::ccNotStored: throw EDatabaseConnectionLost(SaveNotStoredText);
        case TDatabase::ccUnknown: break;
      }
      AppDatabase->UnknownSave(Desc.TableName) = save;
      throw EDatabaseCommitUnknown(SaveUnknownText);
    }
  }

  // Before a save of the table: a save whose outcome was not found out is looked at first
  // (SaveUnknownText while it still cannot be). When it turned out stored, a new Rec with
  // the values it wrote is that record saved again: its Id is answered, and nothing is to
  // be written; a save over its row compares with what it wrote, not with what was loaded
  // before it (its change is no other operator's). Else 0.
  static int SettleUnknownSave(const TTableDesc<R>& Desc, const R& Rec, R& Settled, const R*& Loaded) {
    std::any& kept = AppDatabase->UnknownSave(Desc.TableName);
    const auto* earlier = std::any_cast<TUnknownSave>(&kept);
    if (earlier == nullptr) return 0;
    const TUnknownSave save = *earlier;
    const auto check = CheckSave(Desc, save);
    if (check == TDatabase::ccUnknown) throw EDatabaseCommitUnknown(SaveUnknownText);
    kept.reset();
    if (check == TDatabase::ccNotStored) return 0;
    if (Rec.Id <= 0 && save.IsNew && SameStored(Desc, Rec, save.Written)) return save.Id;
    if (Rec.Id == save.Id) {
      Settled = save.Written;
      Loaded = &Settled;
    }
    return 0;
  }

  // The save of an editor. Loaded is the record as the editor loaded it (null: the cached
  // row is the one loaded); a row changed by someone else since is not overwritten
  // (ERecordChanged). A record whose Id is not among the cached rows (a transient table
  // object, or a row another window added) is updated by its Id in the database and then
  // joins the cached rows; so is a record saved while the query is closed (a search that
  // failed), a new one inserted. A save that raises leaves the cached rows as they were.
  // Once the row is committed the save is true, whether or not the cached rows could
  // show it (Behind).
  virtual bool SaveRecord(R& Rec, const R* Loaded = nullptr) {
    bool cached = Query()->Active() &&
                  (Rec.Id <= 0 || Query()->Locate(IdField->FieldName(), Variant(Rec.Id), TLocateOptions()));
    if (!cached) return SaveUncached(Rec, Loaded);
    if (Rec.Id > 0) Query()->Edit();
    else Query()->Append();
    bool ok = false;
    try {
      WriteRecord(Rec);
      ok = SaveCurrent(Loaded);
    } catch (...) {
      CancelEdits();
      throw;
    }
    if (!ok) {
      CancelEdits();
      return false;
    }
    R fresh = Rec;
    fresh.Id = IdField->AsInteger();
    FollowCommitted([&] {
      PostRecord();
      R read{};
      ReadRecord(read);
      fresh = read;
    });
    Rec = fresh;
    return true;
  }

  // Writes Rec straight to the database in a write transaction: inserted with Id =
  // max(Id) + 1 when IsNew (Rec takes the Id once the row is committed), else updated by
  // its Id, not over another operator's change since Loaded (ERecordChanged), a changed key
  // text carried to the rows that hold it. True when the row was written.
  static bool StoreIn(const TTableDesc<R>& Desc, R& Rec, const R* Loaded, bool IsNew) {
    R settled{};
    if (int already = SettleUnknownSave(Desc, Rec, settled, Loaded)) {
      Rec.Id = already;  // that record, saved again: it is stored already
      return true;
    }
    int newId = Rec.Id;
    TKeyTextCarry carry(Desc.TableName);
    bool ok = RunSave(Desc, Rec, newId, IsNew, [&] {
      if (IsNew) return AppDatabase->ExecSQL(Desc.InsertSql, RecordParams(Desc, Rec, newId = NextIdIn(Desc.TableName))) == 1;
      if (Loaded && !StoredRowIs(Desc, Rec.Id, *Loaded)) return false;
      return carry.Update(Rec.Id, [&] { return AppDatabase->ExecSQL(Desc.UpdateSql, RecordParams(Desc, Rec, Rec.Id)) == 1; });
    });
    if (!ok) return false;
    carry.Publish();
    Rec.Id = newId;  // only once the row is committed
    return true;
  }

  // Once Rec is committed: its cached row shows it (edited, or appended when the rows lack
  // it), or the rows are Behind.
  void ShowCommitted(const R& Rec) {
    FollowCommitted([&] {
      if (Query()->Locate(IdField->FieldName(), Variant(Rec.Id), TLocateOptions())) Query()->Edit();
      else Query()->Append();
      WriteRecord(Rec);
      PostRecord();
    });
  }

  // The stored columns of row Id as the database holds them now; false when there is no
  // such row.
  static bool ReadStoredRow(const TTableDesc<R>& Desc, int Id, R& Rec) {
    String columns;
    for (const auto& c : Desc.Columns)
      if (c.Stored) columns += (columns.empty() ? "" : ", ") + String(c.Name);
    TADOQuery q;
    q.SetConnection(AppDatabase->Connection());
    q.SetCommandTimeout(300);
    q.SQL()->SetText("select " + columns + " from " + String(Desc.TableName) + " where Id=:Id");
    q.Parameters().ParamByName("Id").SetValue(Variant(Id));
    q.Open();
    if (q.IsEmpty()) return false;
    R now{};
    now.Id = Id;
    for (const auto& c : Desc.Columns)
      if (c.Stored) std::visit([&](auto member) { CellToMember(q.FieldByName(c.Name)->DbValue(), now.*member); }, c.Member);
    Rec = now;
    return true;
  }

  // A save of row Id whose outcome is to be found out.
  struct TUnknownSave {
    int Id = 0;
    R Written{};
    bool IsNew = false;
  };
  static TDatabase::TCommitCheck CheckSave(const TTableDesc<R>& Desc, const TUnknownSave& Save) {
    return AppDatabase->CheckLostCommit(Desc.TableName, [&] {
      R now{};
      return Save.Id > 0 && ReadStoredRow(Desc, Save.Id, now) && SameStored(Desc, now, Save.Written);
    });
  }

  // Whether the stored columns of the two records hold the same values.
  static bool SameStored(const TTableDesc<R>& Desc, const R& A, const R& B) {
    for (const auto& c : Desc.Columns)
      if (c.Stored && !std::visit([&](auto member) { return SameMember(A.*member, B.*member); }, c.Member)) return false;
    return true;
  }

  // Inside a save's transaction: whether row Id is still there (false when it is gone) and
  // holds what Loaded holds (ERecordChanged when another operator changed it).
  static bool StoredRowIs(const TTableDesc<R>& Desc, int Id, const R& Loaded) {
    R now{};
    if (!ReadStoredRow(Desc, Id, now)) return false;
    if (!SameStored(Desc, now, Loaded)) throw ERecordChanged(RecordChangedText);
    return true;
  }

  // True when the statement deleted the row. A row another operator deleted first is found
  // by no statement: false, and the cached row goes as well, since the database no longer
  // has it (a list would otherwise go on showing it).
  bool DeleteCurrent() {
    int rows = AppDatabase->ExecSQL("delete from " + String(FDesc.TableName) + " where Id=:Id",
                                    {DBParam("Id", IdField->AsInteger())});
    if (rows <= 1) Query()->Delete();
    return rows == 1;
  }

  bool DeleteById(int Id) {
    if (!Query()->Active() || !Query()->Locate(IdField->FieldName(), Variant(Id), TLocateOptions())) return false;
    return DeleteCurrent();
  }

  bool Prior(R& Rec) { return Step(-1, Rec); }
  bool Next(R& Rec) { return Step(1, Rec); }

  // One row by Id straight from the database: Mode 0 that Id, 1 the next larger, any
  // other the next smaller. Select is the statement up to the condition ("select top 1
  // v.* from xianlu v where ").
  template <class TSet>
  static bool NavigateIn(int Id, int Mode, R& Rec, const String& Select) {
    String condition = Mode == 0 ? "v.Id=:Id" : Mode == 1 ? "v.Id>:Id order by v.Id" : "v.Id<:Id order by v.Id desc";
    TSet set;
    set.Open(Select + condition, {DBParam("Id", Id)});
    if (set.IdField->AsInteger() < 1) return false;
    R fresh{};
    set.ReadRecord(fresh);
    Rec = fresh;
    return true;
  }

  // Prints the row with that Id through the report chooser of ReportGroup: the row's query
  // is the templates' d0. Always true.
  template <class TSet, class TWhere>
  static bool PrintIn(int Id, int ReportGroup) {
    TWhere where;
    TSet set;
    where.IdFld()->SetAsInteger(Id);
    set.Query(where);
    ShowReporter({set.Query()}, ReportGroup);
    return true;
  }

  // The distinct values of a column in order, each followed by CR LF (Null as an empty
  // line, first). The columns that fill such lists have an index, and the values are
  // found by stepping through it from each value to the next larger one: as many index
  // searches as there are values, instead of reading every row.
  static String DistinctIn(const String& Table, const String& Column) {
    AppRecordSet->Open(Format("with recursive r(v) as (select min(%s) from %s union all "
                              "select (select min(%s) from %s where %s > r.v) from r where r.v is not null) "
                              "select 0 k, null v where exists (select 1 from %s where %s is null) "
                              "union all select 1, v from r where v is not null order by 1, 2",
                              {Column, Table, Column, Table, Column, Table, Column}));
    TDataSet* ds = AppRecordSet->DataSet();
    String out;
    while (!ds->Eof()) {
      out += ds->Fields()[1]->AsString() + "\r\n";
      ds->Next();
    }
    ds->Close();
    return out;
  }

  // Deletes a row by Id without any cached rows.
  static bool DeleteFromTableIn(const String& Table, int Id) {
    return AppDatabase->ExecSQL("delete from " + Table + " where Id=:Id", {DBParam("Id", Id)}) == 1;
  }

  // The record's columns as statement parameters, then "Id".
  static std::vector<TDBParameter> RecordParams(const TTableDesc<R>& Desc, const R& Rec, int Id) {
    std::vector<TDBParameter> params;
    for (const auto& c : Desc.Columns)
      if (c.Stored) std::visit([&](auto member) { params.push_back(DBParam(c.Name, Variant(Rec.*member))); }, c.Member);
    params.push_back(DBParam("Id", Id));
    return params;
  }

  // The schema of the table: Id and the columns.
  static void CreateSchema(TDatabase& Db, const TTableDesc<R>& Desc) {
    std::vector<std::pair<String, String>> columns;
    TSqlEngine engine = Db.Connection()->Engine();
    columns.emplace_back("Id", "integer primary key");
    for (const auto& c : Desc.Columns)
      if (c.Stored) columns.emplace_back(c.Name, ColumnSqlType(c.Kind, c.Size, engine));
    CreateTableIfMissing(Db, Desc.TableName, columns);
  }

protected:
  bool StoreCurrent(const String& Sql, int Id) {
    std::vector<TDBParameter> params;
    for (std::size_t i = 0; i < FFields.size(); ++i)
      if (FDesc.Columns[i].Stored) params.push_back(DBParam(FFields[i]->FieldName(), FFields[i]->Value()));
    params.push_back(DBParam("Id", Id));
    int rows = AppDatabase->ExecSQL(Sql, params);
    if (rows == 1) IdField->SetAsInteger(Id);
    return rows == 1;
  }

  bool SaveUncached(R& Rec, const R* Loaded) {
    const bool isNew = Rec.Id <= 0;
    if (!StoreIn(FDesc, Rec, Loaded, isNew)) {
      if (!isNew) ShowInfo(Format("没有定位到%d", {Rec.Id}));
      return false;
    }
    ShowCommitted(Rec);
    return true;
  }

  // The current cached row as it was before the edit under way (the row as loaded), or
  // with Old false as the edit has it now (what a save writes).
  R CachedRow(bool Old = true) const {
    bool editing = Old && Query()->State() == dsEdit;
    R rec{};
    rec.Id = IdField->AsInteger();
    for (std::size_t i = 0; i < FDesc.Columns.size(); ++i) {
      TField* f = FFields[i];
      std::visit([&](auto member) { CellToMember(editing ? f->OldDbValue() : f->DbValue(), rec.*member); },
                 FDesc.Columns[i].Member);
    }
    return rec;
  }

  int NextId() { return NextIdIn(FDesc.TableName); }
  static int NextIdIn(const String& Table) {
    AppRecordSet->Open("select max(Id) from " + Table);
    return AppRecordSet->DataSet()->Fields()[0]->AsInteger() + 1;
  }

  bool Step(int Distance, R& Rec) {
    if (!Query()->Active() || Query()->IsEmpty()) return false;
    Query()->MoveBy(Distance);
    R fresh{};
    ReadRecord(fresh);
    Rec = fresh;
    return true;
  }

  const TTableDesc<R>& FDesc;
  std::vector<TField*> FFields;
};
