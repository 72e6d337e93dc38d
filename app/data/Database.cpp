#include "app/data/Database.h"

#include "app/data/DataSets.h"
#include "app/data/Notices.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/Format.h"

TDatabase* AppDatabase = nullptr;
TRecordSet* AppRecordSet = nullptr;

TDBParameter DBParam(const String& Name, const Variant& Value) { return TDBParameter{Name, Value}; }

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

bool TDatabase::Connect(const String& ConnectionString) {
  FConnection->Close();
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

void RaiseAgain(const String* SQL) {
  try {
    throw;
  } catch (const EDatabaseConnectionLost&) {
    throw EDatabaseConnectionLost(ConnectionLostText);
  } catch (const EDatabaseDiskFull&) {
    throw EDatabaseDiskFull(DiskFullText);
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

std::unique_ptr<TADOCommand> TDatabase::NewCommand(const String& SQL) {
  auto command = std::make_unique<TADOCommand>();
  command->SetConnection(FConnection.get());
  command->SetCommandTimeout(300);
  command->SetCommandText(SQL);
  return command;
}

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

void TDatabase::AbandonTrans() noexcept { FConnection->AbandonTrans(); }

bool TDatabase::InTransaction() const { return FConnection->InTransaction(); }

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

// The text after "Key=" up to the next ";". The original answered an empty text for the
// last item of a string without a closing ";"; here that item's value is answered too.
String TDatabase::ConnectionValue(const String& Key) const {
  const String& s = FConnection->ConnectionString();
  auto at = s.find(Key);
  if (at == String::npos || Key.empty()) return String();
  String rest = s.substr(std::min(s.size(), at + Key.size() + 1));
  auto end = rest.find(';');
  return end == String::npos ? rest : rest.substr(0, end);
}

bool TDatabase::IsNotJet() const { return GetProvider() != "Microsoft.Jet.OLEDB.4.0"; }

String TDatabase::DateLiteral(TDateTime Date) const {
  String text = DateToIso(Date);
  return IsNotJet() ? "'" + text + "'" : "#" + text + "#";
}

void InitializeDatabaseUnit() {
  if (!AppDatabase) AppDatabase = new TDatabase();
  if (!AppRecordSet) AppRecordSet = new TRecordSet();
}

void FinalizeDatabaseUnit() {
  delete AppRecordSet;
  AppRecordSet = nullptr;
  delete AppDatabase;
  AppDatabase = nullptr;
}
