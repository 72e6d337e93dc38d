// The connection, command and data-set classes the application uses, named after the
// original's ADO classes. A connection string with the desktop database provider opens an
// SQLite file; one with the server provider opens PostgreSQL. Statements use ":Name"
// placeholders, and every value travels as a bound parameter.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SqlText.h"
#include "platform/rtl/StringList.h"

class TDbProvider;
class TStream;
class TADOConnection;
class TCustomADODataSet;
class TADOCommand;

enum TParameterDirection { pdUnknown, pdInput, pdOutput, pdInputOutput, pdReturnValue };
enum TADOLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
enum TCursorLocation { clUseServer, clUseClient };
enum TExecuteOption { eoAsyncExecute, eoAsyncFetch, eoAsyncFetchNonBlocking, eoExecuteNoRecords };
using TExecuteOptions = TSet<TExecuteOption, 8>;

class TParameter {
public:
  TParameter() = default;
  TParameter(const String& name, TFieldType type, TParameterDirection direction, int size, const TDbValue& value)
      : FName(name), FDataType(type), FDirection(direction), FSize(size), FValue(value) {}

  const String& Name() const { return FName; }
  void SetName(const String& v) { FName = v; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType v) { FDataType = v; }
  TParameterDirection Direction() const { return FDirection; }
  void SetDirection(TParameterDirection v) { FDirection = v; }
  int Size() const { return FSize; }
  void SetSize(int v) { FSize = v; }
  Variant Value() const { return DbValueToVariant(FValue); }
  // Sets the value; the data type follows the value's kind unless one was chosen.
  void SetValue(const Variant& v) { SetDbValue(VariantToDbValue(v)); }
  const TDbValue& DbValue() const { return FValue; }
  void SetDbValue(const TDbValue& v);
  void Clear() { FValue = TDbValue(); }
  bool IsNull() const { return FValue.IsNull(); }

  void SetAsString(const String& v) { Set(ftString, TDbValue::Text(v)); }
  void SetAsInteger(std::int32_t v) { Set(ftInteger, TDbValue::Integer(v)); }
  void SetAsLargeInt(std::int64_t v) { Set(ftLargeint, TDbValue::Integer(v)); }
  void SetAsFloat(double v) { Set(ftFloat, TDbValue::Float(v)); }
  void SetAsCurrency(Currency v) { Set(ftCurrency, TDbValue::Curr(v)); }
  void SetAsBoolean(bool v) { Set(ftBoolean, TDbValue::Boolean(v)); }
  void SetAsDateTime(TDateTime v) { Set(ftDateTime, TDbValue::DateTime(v)); }
  void SetAsDate(TDateTime v) { Set(ftDate, TDbValue::DateTime(v)); }
  // The whole content as a binary large object (ftBlob), as LoadFromStream does.
  void LoadFromBytes(const String& bytes, TFieldType type = ftBlob) { Set(type, TDbValue::Blob(bytes)); }
  void LoadFromFile(const String& fileName, TFieldType type = ftBlob);
  // The whole content of the stream from its start.
  void LoadFromStream(TStream* stream, TFieldType type = ftBlob);

private:
  void Set(TFieldType t, const TDbValue& v) {
    FDataType = t;
    FValue = v;
  }
  String FName;
  TFieldType FDataType = ftUnknown;
  TParameterDirection FDirection = pdInput;
  int FSize = 0;
  TDbValue FValue;
};

class TParameters {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TParameter& Items(int i);
  const TParameter& Items(int i) const;
  TParameter& operator[](int i) { return Items(i); }
  // Case-insensitive; null when absent.
  TParameter* FindParam(const String& name);
  const TParameter* FindParam(const String& name) const;
  // "Parameter 'X' not found" when absent.
  TParameter& ParamByName(const String& name);
  TParameter& AddParameter();
  TParameter& CreateParameter(const String& name, TFieldType type, TParameterDirection direction, int size,
                              const TDbValue& value);
  void Clear() { FItems.clear(); }
  // Reads the ":Name" placeholders of a statement; with doCreate the list is made anew
  // from them (every value unassigned). Answers the statement as written.
  String ParseSQL(const String& sql, bool doCreate);

private:
  std::vector<std::unique_ptr<TParameter>> FItems;
};

// The value of one key of a connection string ("" when absent). Keys are matched without
// regard to case; a value may be quoted with " or ' (then it may hold ";", blanks at its
// ends and, doubled, the quote itself).
String ConnectionStringValue(const String& connectionString, const String& key);
// A value as a connection string item must carry it so that ConnectionStringValue reads
// back exactly that value: as it is when nothing in it could end or change the item, else
// quoted ("a;b" gives "\"a;b\"", a value holding both quotes has its " doubled).
String QuoteConnectionValue(const String& value);
// The connection string with the item of that key set to the value (quoted as it must
// be), in its place; appended when the string has no such item.
String WithConnectionValue(const String& connectionString, const String& key, const String& value);

using TConnectionNotifyEvent = std::function<void(TADOConnection* Sender)>;

class TADOConnection : public TComponent {
  TRAVEL_CLASS(TADOConnection, TComponent)
public:
  explicit TADOConnection(TComponent* AOwner = nullptr);
  ~TADOConnection() override;
  const String& ConnectionString() const { return FConnectionString; }
  // Only while closed; an open connection refuses a new string.
  void SetConnectionString(const String& v);
  // The value of "Provider" in the connection string.
  String Provider() const;
  bool Connected() const;
  void SetConnected(bool v);
  void Open();
  void Close();
  bool LoginPrompt() const { return FLoginPrompt; }
  void SetLoginPrompt(bool v) { FLoginPrompt = v; }
  int CommandTimeout() const { return FCommandTimeout; }
  void SetCommandTimeout(int v) { FCommandTimeout = v; }
  int ConnectionTimeout() const { return FConnectionTimeout; }
  void SetConnectionTimeout(int v) { FConnectionTimeout = v; }
  // The engine behind the open connection (SQLite until opened).
  TSqlEngine Engine() const;

  // Transactions nest: the outermost one is the database's, inner ones are save points.
  // BeginTrans answers the new nesting level.
  int BeginTrans();
  // The same, but an outermost transaction takes the database's write lock at once (SQLite
  // BEGIN IMMEDIATE), so that what it reads stays true until it writes. Other engines
  // begin as BeginTrans; the caller locks what it needs there.
  int BeginWriteTrans();
  // After a failed commit or rollback, or any failed statement, the nesting follows what
  // the engine reports: a transaction that the engine ended is no longer counted, so the
  // next BeginTrans begins (and locks) anew. A commit of a transaction that the engine
  // already ended, or in which a statement failed, rolls it back and raises. A rollback
  // with nothing left open does nothing.
  void CommitTrans();
  void RollbackTrans();
  // Rolls back the innermost level after a failure that the caller is about to pass on,
  // without a second error: a rollback that fails in turn lets the session go, so nothing
  // of the transaction can be committed later.
  void AbandonTrans() noexcept;
  bool InTransaction() const { return FTransLevel > 0; }

  // Runs a statement without rows; answers the rows affected.
  int Execute(const String& commandText);
  int Execute(const String& commandText, int& recordsAffected);

  // Runs a statement with the named parameters (opens the connection when closed).
  void RunStatement(const String& sql, const TParameters* params, bool wantRows, int commandTimeout,
                    std::vector<TFieldDef>* columns, TRowStore* rows, std::int64_t* rowsAffected,
                    TRowKey* key = nullptr);

  TConnectionNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;
  // Around every statement sent to the database, transaction control included (the
  // program shows the wait cursor).
  using TExecuteEvent = std::function<void(TADOConnection* Sender, const String& CommandText)>;
  TExecuteEvent OnWillExecute, OnExecuteComplete;
  // While a statement or the opening waits for the server: told at least four times a
  // second with the milliseconds waited so far, and once more with -1 when that wait has
  // ended (the program shows that it waits for the server when a wait grows long).
  using TWaitEvent = std::function<void(TADOConnection* Sender, int WaitedMs)>;
  TWaitEvent OnWaitForServer;
  // From OnWaitForServer: gives the wait up. The server is asked to cancel the statement;
  // unless its answer comes within a moment the session is let go, and the statement (or
  // the opening) raises EDatabaseCancelled; a COMMIT raises EDatabaseCommitUnknown.
  void CancelWait() { FCancelWait = true; }
  // After EDatabaseCommitUnknown: ends the session whose COMMIT went unanswered if the
  // server still holds it (its transaction and locks with it), from a session opened anew,
  // and waits up to TimeoutMs for it to be gone; only then does the data tell whether the
  // commit happened. True when that session is gone; false while the server still holds it
  // (a server process that hangs). Raises as any statement does.
  bool EndLostSession(int TimeoutMs);
  // Before a statement meets the notice that another program restored the database (the
  // statement then raises EDatabaseRestored): the program reads its lists again.
  TConnectionNotifyEvent OnDatabaseRestored;
  // The name under which the server lists this connection's sessions (printable ASCII;
  // "travel" unless set): for the open session and every later one.
  const String& ApplicationName() const { return FApplicationName; }
  void SetApplicationName(const String& v);
  // The settings the connection string gives (what Open connects with).
  TConnectionSettings Settings() const;

private:
  friend class TCustomADODataSet;
  friend class TADOCommand;
  int BeginTransWith(const String& Begin);
  void Direct(const String& Sql);
  template <class F>
  void Send(const String& Sql, F&& Work);
  void FollowEngine();
  void ConnectionLost();
  void OpenForStatement();
  String FConnectionString;
  std::unique_ptr<TDbProvider> FProvider;
  bool FLoginPrompt = true;
  int FCommandTimeout = 30;
  int FConnectionTimeout = 15;
  int FAppliedTimeout = -1;
  int FTransLevel = 0;
  bool FLost = false;  // the connection broke and has not been opened again since
  bool FCancelWait = false;  // the wait under way was given up
  TDbSession FLostSession;   // the session last let go after it broke
  String FApplicationName = TConnectionSettings().ApplicationName;
  std::vector<TCustomADODataSet*> FDataSets;
  std::vector<TADOCommand*> FCommands;
};

class TADOCommand : public TComponent {
  TRAVEL_CLASS(TADOCommand, TComponent)
public:
  explicit TADOCommand(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TADOCommand() override;
  TADOConnection* Connection() const { return FConnection; }
  void SetConnection(TADOConnection* v);
  const String& CommandText() const { return FCommandText; }
  void SetCommandText(const String& v);
  int CommandTimeout() const { return FCommandTimeout; }
  void SetCommandTimeout(int v) { FCommandTimeout = v; }
  bool ParamCheck() const { return FParamCheck; }
  void SetParamCheck(bool v) { FParamCheck = v; }
  TParameters& Parameters() { return FParameters; }
  // Runs the command; answers the rows affected.
  int Execute();

private:
  friend class TADOConnection;
  TADOConnection* FConnection = nullptr;
  String FCommandText;
  int FCommandTimeout = 30;
  bool FParamCheck = true;
  TParameters FParameters;
};

class TCustomADODataSet : public TDataSet {
  TRAVEL_CLASS(TCustomADODataSet, TDataSet)
public:
  explicit TCustomADODataSet(TComponent* AOwner = nullptr) : TDataSet(AOwner) {}
  ~TCustomADODataSet() override;

  TADOConnection* Connection() const { return FConnection; }
  void SetConnection(TADOConnection* v);
  int CommandTimeout() const { return FCommandTimeout; }
  void SetCommandTimeout(int v) { FCommandTimeout = v; }
  TADOLockType LockType() const { return FLockType; }
  void SetLockType(TADOLockType v) { FLockType = v; }
  TCursorLocation CursorLocation() const { return FCursorLocation; }
  void SetCursorLocation(TCursorLocation v) { FCursorLocation = v; }
  TExecuteOptions ExecuteOptions() const { return FExecuteOptions; }
  void SetExecuteOptions(TExecuteOptions v) { FExecuteOptions = v; }
  bool Prepared() const { return FPrepared; }
  void SetPrepared(bool v) { FPrepared = v; }
  bool ParamCheck() const { return FParamCheck; }
  void SetParamCheck(bool v) { FParamCheck = v; }
  TParameters& Parameters() { return FParameters; }
  int RowsAffected() const { return FRowsAffected; }
  bool CanModify() const override { return TDataSet::CanModify() && FLockType != ltReadOnly; }
  // Opens an empty data set with the columns of FieldDefs (no connection needed).
  void CreateDataSet();
  // Re-runs the statement and fetches the rows again.
  void Requery();
  // Runs Statement, its parameters set by Assign, in place of the statement of an open
  // data set; the first row becomes current. The rows are fetched before the old ones go,
  // so a statement that fails (the connection lost) leaves the data set open on the rows,
  // the statement and the parameters it had. A closed data set is opened with it. An
  // exception of Assign leaves everything as it was.
  void Reopen(const String& Statement, const std::function<void(TParameters&)>& Assign);

protected:
  const String& Statement() const { return FStatement; }
  void SetStatement(const String& v);
  // The statement was replaced by Reopen without the data set closing.
  virtual void StatementReplaced() {}
  void InternalFetch(TFetched& out) override;
  // Runs the statement without fetching rows.
  int ExecuteStatement();

private:
  friend class TADOConnection;
  TADOConnection* FConnection = nullptr;
  String FStatement;
  int FCommandTimeout = 30;
  TADOLockType FLockType = ltOptimistic;
  TCursorLocation FCursorLocation = clUseClient;
  TExecuteOptions FExecuteOptions;
  bool FPrepared = false;
  bool FParamCheck = true;
  bool FCreating = false;
  // While Reopen fetches: the rows must have the columns of the open data set.
  bool FReopening = false;
  int FRowsAffected = 0;
  TParameters FParameters;
};

class TADODataSet : public TCustomADODataSet {
  TRAVEL_CLASS(TADODataSet, TCustomADODataSet)
public:
  using TCustomADODataSet::TCustomADODataSet;
  const String& CommandText() const { return Statement(); }
  void SetCommandText(const String& v) { SetStatement(v); }
};

class TADOQuery : public TCustomADODataSet {
  TRAVEL_CLASS(TADOQuery, TCustomADODataSet)
public:
  explicit TADOQuery(TComponent* AOwner = nullptr);
  ~TADOQuery() override;
  // The statement's lines; changing them closes the query and reads the parameters anew.
  TStrings* SQL() const;
  // Runs a statement that returns no rows; answers the rows affected.
  int ExecSQL() { return ExecuteStatement(); }

protected:
  void StatementReplaced() override;

private:
  std::unique_ptr<TStrings> FSQL;
  bool FReplacing = false;  // the lines follow a Reopen: the query stays open
};
