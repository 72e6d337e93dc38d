#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/db/ADODB.h"

#include <algorithm>

#include "platform/db/Fields.h"
#include "platform/db/Provider.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"

TRAVEL_IMPLEMENT_CLASS(TADOConnection, TComponent)
TRAVEL_IMPLEMENT_CLASS(TADOCommand, TComponent)
TRAVEL_IMPLEMENT_CLASS(TCustomADODataSet, TDataSet)
TRAVEL_IMPLEMENT_CLASS(TADODataSet, TCustomADODataSet)
TRAVEL_IMPLEMENT_CLASS(TADOQuery, TCustomADODataSet)

// ---------------------------------------------------------------------------------------
// Parameters

namespace {

TFieldType TypeOfKind(TDbKind k) {
  switch (k) {
    case TDbKind::Integer: return ftInteger;
    case TDbKind::Float: return ftFloat;
    case TDbKind::Currency: return ftCurrency;
    case TDbKind::Boolean: return ftBoolean;
    case TDbKind::DateTime: return ftDateTime;
    case TDbKind::String: return ftString;
    case TDbKind::Blob: return ftBlob;
    default: return ftUnknown;
  }
}

}  // namespace

void TParameter::SetDbValue(const TDbValue& v) {
  FValue = v;
  if (FDataType == ftUnknown) FDataType = TypeOfKind(v.Kind());
}

void TParameter::LoadFromFile(const String& fileName, TFieldType type) { LoadFromBytes(ReadFileBytes(fileName), type); }

void TParameter::LoadFromStream(TStream* stream, TFieldType type) {
  stream->SetPosition(0);
  LoadFromBytes(stream->ReadString(stream->Size()), type);
}

TParameter& TParameters::Items(int i) {
  if (i < 0 || i >= Count()) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
  return *FItems[static_cast<std::size_t>(i)];
}

const TParameter& TParameters::Items(int i) const { return const_cast<TParameters*>(this)->Items(i); }

TParameter* TParameters::FindParam(const String& name) {
  for (auto& p : FItems)
    if (SameText(p->Name(), name)) return p.get();
  return nullptr;
}

const TParameter* TParameters::FindParam(const String& name) const { return const_cast<TParameters*>(this)->FindParam(name); }

TParameter& TParameters::ParamByName(const String& name) {
  TParameter* p = FindParam(name);
  if (!p) DatabaseError(Format(SDb::ParameterNotFound, {name}));
  return *p;
}

TParameter& TParameters::AddParameter() {
  FItems.push_back(std::make_unique<TParameter>());
  return *FItems.back();
}

TParameter& TParameters::CreateParameter(const String& name, TFieldType type, TParameterDirection direction, int size,
                                         const TDbValue& value) {
  FItems.push_back(std::make_unique<TParameter>(name, type, direction, size, value));
  return *FItems.back();
}

String TParameters::ParseSQL(const String& sql, bool doCreate) {
  if (doCreate) {
    FItems.clear();
    for (const String& n : ParseSqlParamNames(sql)) CreateParameter(n, ftUnknown, pdInput, 0, TDbValue());
  }
  return sql;
}

// ---------------------------------------------------------------------------------------
// Connection strings

namespace {

String TrimBlanks(String s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(s.begin());
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// One item of a connection string: where it stands, its key and its value as meant.
struct TConnectionItem {
  std::size_t Begin = 0, End = 0;
  String Key, Value;
};

// The items, separated by ";". A value that starts with " or ' runs to the same quote
// standing alone (a doubled one is one character of the value), so that it may hold ";",
// quotes and blanks at its ends; any other value runs to the next ";" and loses the blanks
// around it.
std::vector<TConnectionItem> ConnectionItems(const String& s) {
  std::vector<TConnectionItem> items;
  std::size_t at = 0;
  while (at < s.size()) {
    TConnectionItem item;
    item.Begin = at;
    auto eq = s.find_first_of("=;", at);
    if (eq == String::npos || s[eq] == ';') {  // an item without "=": skipped
      at = eq == String::npos ? s.size() : eq + 1;
      continue;
    }
    item.Key = TrimBlanks(s.substr(at, eq - at));
    std::size_t v = eq + 1;
    while (v < s.size() && (s[v] == ' ' || s[v] == '\t')) ++v;
    if (v < s.size() && (s[v] == '"' || s[v] == '\'')) {
      const char quote = s[v];
      std::size_t p = v + 1;
      for (; p < s.size(); ++p) {
        if (s[p] != quote) {
          item.Value += s[p];
        } else if (p + 1 < s.size() && s[p + 1] == quote) {
          item.Value += quote;
          ++p;
        } else {
          break;
        }
      }
      auto semi = s.find(';', std::min(p + 1, s.size()));
      at = semi == String::npos ? s.size() : semi;
    } else {
      auto semi = s.find(';', v);
      at = semi == String::npos ? s.size() : semi;
      item.Value = TrimBlanks(s.substr(v, at - v));
    }
    item.End = at;
    items.push_back(std::move(item));
    if (at < s.size()) ++at;
  }
  return items;
}

}  // namespace

String ConnectionStringValue(const String& connectionString, const String& key) {
  for (const auto& item : ConnectionItems(connectionString))
    if (SameText(item.Key, key)) return item.Value;
  return String();
}

String QuoteConnectionValue(const String& value) {
  const bool plain = value.find(';') == String::npos && (value.empty() || (value.front() != '"' && value.front() != '\'' &&
                                                                          value.front() != ' ' && value.front() != '\t' &&
                                                                          value.back() != ' ' && value.back() != '\t'));
  if (plain) return value;
  if (value.find('"') == String::npos) return '"' + value + '"';
  if (value.find('\'') == String::npos) return '\'' + value + '\'';
  String quoted = "\"";
  for (char c : value) quoted += c == '"' ? String("\"\"") : String(1, c);
  return quoted + '"';
}

String WithConnectionValue(const String& connectionString, const String& key, const String& value) {
  const String item = key + "=" + QuoteConnectionValue(value);
  for (const auto& i : ConnectionItems(connectionString))
    if (SameText(i.Key, key)) return connectionString.substr(0, i.Begin) + item + connectionString.substr(i.End);
  if (connectionString.empty()) return item;
  return connectionString + (connectionString.back() == ';' ? "" : ";") + item;
}

namespace {

bool ProviderStarts(const String& providerName, const char* prefix) {
  const String p = prefix;
  return providerName.size() >= p.size() && SameText(providerName.substr(0, p.size()), p);
}

}  // namespace

bool IsServerProvider(const String& providerName) {
  for (const char* prefix : {"SQLOLEDB", "SQLNCLI", "MSDASQL", "PostgreSQL"})
    if (ProviderStarts(providerName, prefix)) return true;
  return false;
}

std::unique_ptr<TDbProvider> CreateDbProvider(const String& providerName) {
  for (const char* prefix : {"Microsoft.Jet.OLEDB", "Microsoft.ACE.OLEDB", "SQLite"})
    if (ProviderStarts(providerName, prefix)) return CreateSqliteProvider();
  if (IsServerProvider(providerName)) return CreatePgProvider();
  DatabaseError(SDb::UnknownProvider);
}

// ---------------------------------------------------------------------------------------
// TADOConnection

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

TADOConnection::~TADOConnection() {
  try {
    Close();
  } catch (...) {  // closing never fails the destruction
  }
  for (auto* d : FDataSets) d->FConnection = nullptr;
  for (auto* c : FCommands) c->FConnection = nullptr;
}

void TADOConnection::SetConnectionString(const String& v) {
  if (Connected()) DatabaseError("连接打开时不能进行此操作", Name());
  FConnectionString = v;
}

String TADOConnection::Provider() const { return ConnectionStringValue(FConnectionString, "Provider"); }

bool TADOConnection::Connected() const { return FProvider && FProvider->Connected(); }

TSqlEngine TADOConnection::Engine() const { return FProvider ? FProvider->Engine() : TSqlEngine::SQLite; }

void TADOConnection::SetConnected(bool v) {
  if (v) Open();
  else Close();
}

void TADOConnection::Open() {
  if (Connected()) return;
  // The provider let its session go (the server ended it right after an answer): opening
  // again is opening after a break.
  if (FProvider) ConnectionLost();
  if (BeforeConnect) BeforeConnect(this);
  if (FConnectionString.empty()) DatabaseError(SDb::MissingConnection, Name());
  TConnectionSettings s = Settings();
  auto provider = CreateDbProvider(s.Provider);
  provider->OnWait = [this](int WaitedMs) {
    if (OnWaitForServer) OnWaitForServer(this, WaitedMs);
    return !FCancelWait;
  };
  FCancelWait = false;
  try {
    provider->Open(s);
  } catch (const EDatabaseConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    // Opening again after the connection broke: still no server.
    if (FLost) throw EDatabaseConnectionLost(e.Message());
    throw;
  }
  FProvider = std::move(provider);
  FLost = false;
  FAppliedTimeout = FCommandTimeout;
  FTransLevel = 0;
  if (AfterConnect) AfterConnect(this);
}

TConnectionSettings TADOConnection::Settings() const {
  TConnectionSettings s;
  s.Provider = Provider();
  s.DataSource = ConnectionStringValue(FConnectionString, "Data Source");
  s.InitialCatalog = ConnectionStringValue(FConnectionString, "Initial Catalog");
  s.UserID = ConnectionStringValue(FConnectionString, "User ID");
  s.Password = ConnectionStringValue(FConnectionString, "Password");
  s.ConnectionTimeout = FConnectionTimeout;
  s.CommandTimeout = FCommandTimeout;
  s.ApplicationName = FApplicationName;
  return s;
}

void TADOConnection::SetApplicationName(const String& v) {
  FApplicationName = v;
  if (FProvider) FProvider->SetApplicationName(v);
}

void TADOConnection::Close() {
  if (!FProvider) return;
  if (BeforeDisconnect) BeforeDisconnect(this);
  // The data sets on the connection close with it.
  auto sets = FDataSets;
  for (auto* d : sets) d->Close();
  FProvider->Close();
  FProvider.reset();
  FTransLevel = 0;
  if (AfterDisconnect) AfterDisconnect(this);
}

int TADOConnection::BeginTrans() { return BeginTransWith("BEGIN"); }

int TADOConnection::BeginWriteTrans() {
  OpenForStatement();
  return BeginTransWith(Engine() == TSqlEngine::SQLite ? "BEGIN IMMEDIATE" : "BEGIN");
}

int TADOConnection::BeginTransWith(const String& Begin) {
  OpenForStatement();
  if (FTransLevel == 0) Direct(Begin);
  else Direct("SAVEPOINT travel_" + std::to_string(FTransLevel));
  return ++FTransLevel;
}

void TADOConnection::Direct(const String& Sql) {
  Send(Sql, [&] { FProvider->ExecuteDirect(Sql); });
}

// Sends one statement, with the listeners told before and after (also when it fails). A
// broken session is let go. After any other failure inside a transaction the nesting
// follows the engine, which may have ended the transaction itself: SQLite rolls it back
// on a full disk, PostgreSQL when its COMMIT fails.
template <class F>
void TADOConnection::Send(const String& Sql, F&& Work) {
  FCancelWait = false;
  try {
    if (OnWillExecute) OnWillExecute(this, Sql);
    struct TComplete {
      TADOConnection* Self;
      const String& Sql;
      ~TComplete() {
        if (Self->OnExecuteComplete) Self->OnExecuteComplete(Self, Sql);
      }
    } complete{this, Sql};
    Work();
  } catch (const EDatabaseConnectionLost&) {
    if (FProvider) FLostSession = FProvider->Session();
    ConnectionLost();
    throw;
  } catch (...) {
    FollowEngine();
    throw;
  }
}

void TADOConnection::FollowEngine() {
  if (FTransLevel > 0 && (!FProvider || FProvider->Transaction() == etNone)) FTransLevel = 0;
}

// A session the server ended while it sat idle (a server restart) is opened anew before the
// next statement: nothing was sent on it, so nothing is lost and the operator need not be
// told. Inside a transaction the loss is real; the statement then meets it and says so.
void TADOConnection::OpenForStatement() {
  if (FProvider && FTransLevel == 0 && FProvider->SessionEnded()) ConnectionLost();
  Open();
  // Between statements, not inside a transaction (which a restore waits for).
  if (FTransLevel == 0 && FProvider->TakeRestoredNotice()) {
    if (OnDatabaseRestored) OnDatabaseRestored(this);
    throw EDatabaseRestored("数据库已被其他操作员从备份恢复");
  }
}

// The provider has let the broken session go. The data sets keep their rows (a list goes
// on showing them); a transaction under way is gone with the session.
void TADOConnection::ConnectionLost() {
  FProvider.reset();
  FTransLevel = 0;
  FLost = true;
}

void TADOConnection::CommitTrans() {
  if (FTransLevel == 0 || !Connected()) DatabaseError(SDb::NoTransaction, Name());
  if (FTransLevel > 1) {
    Direct("RELEASE SAVEPOINT travel_" + std::to_string(FTransLevel - 1));
    --FTransLevel;
    return;
  }
  // A transaction that the engine has already ended, or in which a statement failed, can
  // only be undone: a COMMIT would find nothing to commit (PostgreSQL answers a failed
  // transaction's COMMIT with a rollback, and only a warning when there is none), and the
  // caller would take the work as stored.
  if (FProvider->Transaction() != etOpen) {
    RollbackTrans();
    DatabaseError(SDb::TransactionFailed, Name());
  }
  try {
    Direct("COMMIT");
  } catch (const EDatabaseCommitUnknown&) {
    throw;
  } catch (const EDatabaseConnectionLost& e) {
    // The COMMIT was sent, and no answer to it came: the server may have committed.
    throw EDatabaseCommitUnknown(e.Message());
  }
  FTransLevel = 0;
}

bool TADOConnection::EndLostSession(int TimeoutMs) {
  OpenForStatement();
  if (FLostSession.Pid == 0) return true;
  const TDbSession lost = FLostSession;
  bool gone = true;
  Send("select pg_terminate_backend(...)", [&] { gone = FProvider->EndSession(lost, TimeoutMs); });
  if (gone) FLostSession = TDbSession();
  return gone;
}

void TADOConnection::RollbackTrans() {
  // With nothing open (the engine may have rolled the whole transaction back itself, as
  // SQLite does on a full disk) nothing is left to undo, and a ROLLBACK would only fail.
  FollowEngine();
  if (FTransLevel == 0) return;
  if (FTransLevel == 1) {
    Direct("ROLLBACK");
  } else {
    String sp = "travel_" + std::to_string(FTransLevel - 1);
    Direct("ROLLBACK TO SAVEPOINT " + sp);
    Direct("RELEASE SAVEPOINT " + sp);
  }
  --FTransLevel;
}

void TADOConnection::AbandonTrans() noexcept {
  if (FTransLevel == 0) return;
  try {
    RollbackTrans();
  } catch (...) {
    // The rollback failed as well. What the engine may still hold must never reach a later
    // commit: the session is let go (the engine undoes its transaction), and the next
    // statement opens a new one. The data sets keep their rows.
    if (FTransLevel > 0) {
      FProvider.reset();
      FTransLevel = 0;
    }
  }
}

int TADOConnection::Execute(const String& commandText) {
  int n;
  return Execute(commandText, n);
}

int TADOConnection::Execute(const String& commandText, int& recordsAffected) {
  TParameters none;
  std::int64_t affected = 0;
  RunStatement(commandText, &none, false, FCommandTimeout, nullptr, nullptr, &affected);
  recordsAffected = static_cast<int>(affected);
  return recordsAffected;
}

void TADOConnection::RunStatement(const String& sql, const TParameters* params, bool wantRows, int commandTimeout,
                                  std::vector<TFieldDef>* columns, TRowStore* rows,
                                  std::int64_t* rowsAffected, TRowKey* key) {
  OpenForStatement();
  TTranslatedSql t = TranslateSql(sql, FProvider->Engine());
  std::vector<TDbParamValue> values;
  values.reserve(t.ParamNames.size());
  for (const String& name : t.ParamNames) {
    const TParameter* p = params ? params->FindParam(name) : nullptr;
    if (!p) DatabaseError(Format(SDb::ParameterNotFound, {name}));
    values.push_back(TDbParamValue{p->DataType(), p->DbValue()});
  }
  TDbResult r;
  Send(sql, [&] {
    if (commandTimeout != FAppliedTimeout) {
      FProvider->SetCommandTimeout(commandTimeout);
      FAppliedTimeout = commandTimeout;
    }
    r = FProvider->Execute(t.Text, values, wantRows);
  });
  if (rowsAffected) *rowsAffected = r.RowsAffected;
  if (columns) {
    columns->clear();
    int no = 0;
    for (const auto& c : r.Columns) {
      TFieldDef d;
      d.Name = c.Name;
      d.DataType = c.DataType;
      d.Size = c.Size;
      d.FieldNo = ++no;
      columns->push_back(d);
    }
  }
  if (rows) *rows = std::move(r.Rows);
  if (key) *key = std::move(r.Key);
}

// ---------------------------------------------------------------------------------------
// TADOCommand

TADOCommand::~TADOCommand() { SetConnection(nullptr); }

void TADOCommand::SetConnection(TADOConnection* v) {
  if (v == FConnection) return;
  if (FConnection) {
    auto& c = FConnection->FCommands;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  FConnection = v;
  if (v) v->FCommands.push_back(this);
}

void TADOCommand::SetCommandText(const String& v) {
  FCommandText = v;
  if (FParamCheck) FParameters.ParseSQL(v, true);
}

int TADOCommand::Execute() {
  if (!FConnection) DatabaseError(SDb::MissingConnection);
  std::int64_t affected = 0;
  FConnection->RunStatement(FCommandText, &FParameters, false, FCommandTimeout, nullptr, nullptr, &affected);
  return static_cast<int>(affected);
}

// ---------------------------------------------------------------------------------------
// TCustomADODataSet

namespace {

// Raised inside Reopen's fetch when the new rows have other columns than the open ones.
struct TOtherColumns {};

// Whether result columns are those of the field definitions, named as opening names them
// (a second column of one name numbered "_1", …).
bool SameColumns(const std::vector<TFieldDef>& Columns, const TFieldDefs& Defs) {
  if (static_cast<int>(Columns.size()) != Defs.Count()) return false;
  for (int i = 0; i < Defs.Count(); ++i) {
    const String& have = Defs.Items(i).Name;
    const String& got = Columns[static_cast<std::size_t>(i)].Name;
    bool numbered = have.size() > got.size() && have[got.size()] == '_' && SameText(have.substr(0, got.size()), got);
    if (!SameText(have, got) && !numbered) return false;
  }
  return true;
}

}  // namespace

TCustomADODataSet::~TCustomADODataSet() {
  if (FConnection) {
    auto& d = FConnection->FDataSets;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
}

void TCustomADODataSet::SetConnection(TADOConnection* v) {
  if (v == FConnection) return;
  CheckInactive();
  if (FConnection) {
    auto& d = FConnection->FDataSets;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
  FConnection = v;
  if (v) v->FDataSets.push_back(this);
}

void TCustomADODataSet::SetStatement(const String& v) {
  if (Active()) Close();
  FStatement = v;
  if (FParamCheck) FParameters.ParseSQL(v, true);
}

void TCustomADODataSet::InternalFetch(TFetched& out) {
  if (FCreating) {
    int no = 0;
    for (int i = 0; i < FieldDefs().Count(); ++i) {
      TFieldDef d = FieldDefs().Items(i);
      d.FieldNo = ++no;
      out.Columns.push_back(d);
    }
    return;
  }
  if (!FConnection) DatabaseError(SDb::MissingConnection, Name());
  std::int64_t affected = 0;
  FConnection->RunStatement(FStatement, &FParameters, true, FCommandTimeout, &out.Columns, &out.Rows, &affected,
                            &out.Key);
  FRowsAffected = static_cast<int>(affected);
  if (out.Columns.empty()) DatabaseError(SDb::NoSQL, Name());
  if (FReopening && !SameColumns(out.Columns, FieldDefs())) throw TOtherColumns{};
}

void TCustomADODataSet::CreateDataSet() {
  CheckInactive();
  FCreating = true;
  try {
    Open();
  } catch (...) {
    FCreating = false;
    throw;
  }
  FCreating = false;
}

void TCustomADODataSet::Requery() {
  CheckActive();
  Refresh();
}

void TCustomADODataSet::Reopen(const String& Statement, const std::function<void(TParameters&)>& Assign) {
  if (!Active()) {
    SetStatement(Statement);
    StatementReplaced();
    if (Assign) Assign(FParameters);
    Open();
    return;
  }
  CheckBrowseMode();
  String statement = Statement;
  TParameters parameters;
  if (FParamCheck) {
    parameters.ParseSQL(statement, true);
  } else {
    // The statement is not read for parameters: the ones set so far go on, as copies.
    for (int i = 0; i < FParameters.Count(); ++i) {
      const TParameter& p = FParameters.Items(i);
      parameters.CreateParameter(p.Name(), p.DataType(), p.Direction(), p.Size(), p.DbValue());
    }
  }
  if (Assign) Assign(parameters);
  std::swap(statement, FStatement);
  std::swap(parameters, FParameters);
  FReopening = true;
  try {
    Refresh();
  } catch (const TOtherColumns&) {
    // Rows of other columns need fields of their own: the data set opens anew on them.
    FReopening = false;
    Close();
    StatementReplaced();
    Open();
    return;
  } catch (...) {
    FReopening = false;
    std::swap(statement, FStatement);
    std::swap(parameters, FParameters);
    throw;
  }
  FReopening = false;
  StatementReplaced();
  First();
}

int TCustomADODataSet::ExecuteStatement() {
  if (!FConnection) DatabaseError(SDb::MissingConnection, Name());
  std::int64_t affected = 0;
  FConnection->RunStatement(FStatement, &FParameters, false, FCommandTimeout, nullptr, nullptr, &affected);
  FRowsAffected = static_cast<int>(affected);
  return FRowsAffected;
}

// ---------------------------------------------------------------------------------------
// TADOQuery

TADOQuery::TADOQuery(TComponent* AOwner) : TCustomADODataSet(AOwner) {
  auto list = std::make_unique<TStringList>();
  list->SetOnChange([this](TObject*) {
    if (!FReplacing) SetStatement(FSQL->Text());
  });
  FSQL = std::move(list);
}

void TADOQuery::StatementReplaced() {
  FReplacing = true;
  try {
    FSQL->SetText(Statement());
  } catch (...) {
    FReplacing = false;
    throw;
  }
  FReplacing = false;
}

TADOQuery::~TADOQuery() = default;

TStrings* TADOQuery::SQL() const { return FSQL.get(); }
