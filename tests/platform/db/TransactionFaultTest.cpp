// Transactions that meet a fault: a commit or a rollback that fails, a full disk, a session
// the server ends. After each the connection's transaction count is what the engine says,
// the failure raised is the one that happened, what was committed before is all there, and
// the next transaction begins anew (with its own locks) and commits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

#include "DbTestSupport.h"
#include "FullDisk.h"

using namespace dbtest;

namespace {

class TransactionFaultTest : public ::testing::TestWithParam<TEngine> {
public:
  void SetUp() override {
    REQUIRE_ENGINE(GetParam());
    InstallFullDisk();
    Conn = OpenFresh(GetParam());
    Exec(*Conn, "create table t (Id integer primary key, Name varchar(20), Memo text)");
    Other = std::make_unique<TADOConnection>();
    Other->SetConnectionString(Conn->ConnectionString());
    Other->Open();
  }
  void TearDown() override { SetDiskFull(false); }

  // Fault runs once, just before the first statement that begins with Prefix is sent.
  void StrikeAt(const String& Prefix, std::function<void()> Fault) {
    auto done = std::make_shared<bool>(false);
    Conn->OnWillExecute = [=](TADOConnection*, const String& Sql) {
      if (*done || Sql.rfind(Prefix, 0) != 0) return;
      *done = true;
      Fault();
    };
  }
  // A session of Conn's that the server ends just before that statement.
  void EndSessionAt(const String& Prefix) {
    int pid = BackendPid(*Conn);
    StrikeAt(Prefix, [this, pid] { EndSession(*Other, pid); });
  }

  // A row large enough that committing it must grow the file.
  void Insert(int Id, const String& Name = "row") {
    Exec(*Conn, "insert into t (Id, Name, Memo) values (:Id, :Name, :Memo)",
         {{"Id", TDbValue::Integer(Id)}, {"Name", TDbValue::Text(Name)}, {"Memo", TDbValue::Text(String(20000, 'x'))}});
  }

  // The Ids stored, read through another connection.
  std::vector<int> StoredIds() {
    TADOQuery q;
    q.SetConnection(Other.get());
    q.SQL()->SetText("select Id from t order by Id");
    q.Open();
    std::vector<int> ids;
    for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.Fields()[0]->AsInteger());
    return ids;
  }

  std::unique_ptr<TADOConnection> Conn, Other;
};

INSTANTIATE_TEST_SUITE_P(Engines, TransactionFaultTest, ::testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const auto& info) { return String(EngineName(info.param)); });

enum TRaised { rNothing, rError, rDiskFull, rConnectionLost, rTransactionFailed };

const char* RaisedName(TRaised r) {
  switch (r) {
    case rNothing: return "nothing";
    case rError: return "an error";
    case rDiskFull: return "a full disk";
    case rConnectionLost: return "a lost connection";
    case rTransactionFailed: return "a failed transaction";
  }
  return "";
}

// What Step raised, by kind.
TRaised RaisedBy(const std::function<void()>& Step, String& Message) {
  try {
    Step();
  } catch (const EDatabaseDiskFull& e) {
    Message = e.Message();
    return rDiskFull;
  } catch (const EDatabaseConnectionLost& e) {
    Message = e.Message();
    return rConnectionLost;
  } catch (const Exception& e) {
    Message = e.Message();
    return Message.find(SDb::TransactionFailed) != String::npos ? rTransactionFailed : rError;
  }
  return rNothing;
}

struct TFaultCase {
  const char* Name;
  TEngine Engine;
  // Begins a transaction, writes row 2 and meets the fault on the way to its end.
  std::function<void(TransactionFaultTest&)> Run;
  TRaised Raised;
  // Whether the engine still holds the transaction after the fault.
  bool StillOpen;
};

TEST_P(TransactionFaultTest, AfterEachFaultTheCountFollowsTheEngineAndTheNextTransactionCommits) {
  using T = TransactionFaultTest;
  const TFaultCase cases[] = {
      {"the commit meets a full disk: the engine has rolled back", TEngine::SQLite,
       [](T& t) {
         t.StrikeAt("COMMIT", [] { SetDiskFull(true); });
         t.Conn->BeginTrans();
         t.Insert(2);
         t.Conn->CommitTrans();
       },
       rDiskFull, false},
      {"the write meets a full disk, then the rollback finds nothing left to undo", TEngine::SQLite,
       [](T& t) {
         t.Conn->BeginTrans();
         {
           TFullDiskScope full;
           EXPECT_THROW(t.Insert(2), EDatabaseDiskFull);
         }
         t.Conn->RollbackTrans();
       },
       rNothing, false},
      {"a save point's write meets a full disk: both levels are gone", TEngine::SQLite,
       [](T& t) {
         t.Conn->BeginTrans();
         t.Conn->BeginTrans();
         TFullDiskScope full;
         t.Insert(2);
       },
       rDiskFull, false},
      {"the commit waits for a reader in vain: the transaction stays open", TEngine::SQLite,
       [](T& t) {
         t.Other->BeginTrans();
         EXPECT_FALSE(t.StoredIds().empty());  // the reader holds its lock on the file
         t.Conn->BeginTrans();
         t.Insert(2);
         // The commit waits as long as the statement before it may.
         t.Conn->SetCommandTimeout(1);
         t.Conn->Execute("select 1");
         struct TEnd {
           T& Test;
           ~TEnd() { Test.Other->RollbackTrans(); }
         } end{t};
         t.Conn->CommitTrans();
       },
       rError, true},
      {"a deferred check refuses the commit: the server has rolled back", TEngine::PostgreSQL,
       [](T& t) {
         Exec(*t.Conn, "create function refuse() returns trigger as $$ begin "
                       "if new.Name = 'refused' then raise exception 'refused at commit'; end if; return new; end $$ "
                       "language plpgsql");
         Exec(*t.Conn, "create constraint trigger refuse after insert on t deferrable initially deferred "
                       "for each row execute function refuse()");
         t.Conn->BeginTrans();
         t.Insert(2, "refused");
         t.Conn->CommitTrans();
       },
       rError, false},
      {"the server's disk is full for a write: told as a full disk", TEngine::PostgreSQL,
       [](T& t) {
         Exec(*t.Conn, "create function fill() returns trigger as $$ begin if new.Name = 'full' then "
                       "raise exception 'could not extend file' using errcode = 'disk_full'; end if; return new; end $$ "
                       "language plpgsql");
         Exec(*t.Conn, "create trigger fill before insert on t for each row execute function fill()");
         t.Conn->BeginTrans();
         t.Insert(2, "full");
       },
       rDiskFull, true},
      {"a commit after a failed statement rolls back and says so", TEngine::PostgreSQL,
       [](T& t) {
         t.Conn->BeginTrans();
         t.Insert(2);
         EXPECT_THROW(t.Insert(1), EDatabaseError);  // the Id is taken
         t.Conn->CommitTrans();
       },
       rTransactionFailed, false},
      {"the session ends just before the commit", TEngine::PostgreSQL,
       [](T& t) {
         t.EndSessionAt("COMMIT");
         t.Conn->BeginTrans();
         t.Insert(2);
         t.Conn->CommitTrans();
       },
       rConnectionLost, false},
      {"the session ends just before the rollback", TEngine::PostgreSQL,
       [](T& t) {
         t.EndSessionAt("ROLLBACK");
         t.Conn->BeginTrans();
         t.Insert(2);
         t.Conn->RollbackTrans();
       },
       rConnectionLost, false},
      {"the session ends just before a write in a save point", TEngine::PostgreSQL,
       [](T& t) {
         t.EndSessionAt("insert");
         t.Conn->BeginTrans();
         t.Conn->BeginTrans();
         t.Insert(2);
       },
       rConnectionLost, false},
  };
  std::vector<int> stored{1};
  Insert(1);
  int next = 10;
  for (const auto& c : cases) {
    if (c.Engine != GetParam()) continue;
    SCOPED_TRACE(c.Name);
    String message;
    TRaised raised = RaisedBy([&] { c.Run(*this); }, message);
    Conn->OnWillExecute = nullptr;
    SetDiskFull(false);
    EXPECT_EQ(RaisedName(raised), String(RaisedName(c.Raised))) << message;
    EXPECT_EQ(Conn->InTransaction(), c.StillOpen);
    if (c.StillOpen) Conn->RollbackTrans();
    EXPECT_EQ(StoredIds(), stored) << "the faulty transaction stored nothing, and lost nothing stored before";

    EXPECT_EQ(Conn->BeginTrans(), 1) << "a transaction of its own, not a save point in one that is gone";
    Insert(next);
    Conn->CommitTrans();
    EXPECT_FALSE(Conn->InTransaction());
    stored.push_back(next++);
    EXPECT_EQ(StoredIds(), stored);
  }
  if (GetParam() == TEngine::SQLite) {
    TADOQuery check;
    check.SetConnection(Other.get());
    check.SQL()->SetText("pragma integrity_check");
    check.Open();
    EXPECT_EQ(check.Fields()[0]->AsString(), "ok") << "the file is whole";
  }
}

// A rollback that follows a failure never replaces it: after the engine has ended the
// transaction, or the session is gone, abandoning the transaction raises nothing.
TEST_P(TransactionFaultTest, AbandoningATransactionAfterAFailureRaisesNothing) {
  Conn->BeginTrans();
  if (GetParam() == TEngine::SQLite) {
    TFullDiskScope full;
    EXPECT_THROW(Insert(2), EDatabaseDiskFull);
  } else {
    EndSessionAt("insert");
    EXPECT_THROW(Insert(2), EDatabaseConnectionLost);
  }
  EXPECT_NO_THROW(Conn->AbandonTrans());
  EXPECT_FALSE(Conn->InTransaction());
  EXPECT_NO_THROW(Conn->AbandonTrans()) << "with nothing open, nothing to do";
  EXPECT_EQ(StoredIds(), std::vector<int>{});
}

}  // namespace

#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "FaultProxy.h"

namespace {

using namespace dbtest;

// A COMMIT whose answer the server sent is a success, even when the server's farewell
// (57P01, as a stopping server sends it) comes in the same read; a COMMIT whose answer
// never came raises EDatabaseCommitUnknown, whichever way it went on the server. After
// each the next statement connects anew, the session that sent the COMMIT is gone, and
// the next transaction commits.
TEST(CommitFaultTest, ACommitIsAsTheServerAnsweredItAndUnknownWithoutAnAnswer) {
  REQUIRE_ENGINE(TEngine::PostgreSQL);
  const String direct = FreshConnectionString(TEngine::PostgreSQL);
  const String hostPort = ConnectionStringValue(direct, "Data Source");
  TFaultProxy proxy(hostPort.substr(0, hostPort.find(',')), std::stoi(hostPort.substr(hostPort.find(',') + 1)));
  TADOConnection check, conn;
  check.SetConnectionString(direct);
  check.Open();
  Exec(check, "create table t (Id integer primary key)");
  conn.SetConnectionString(proxy.Route(direct));
  conn.Open();
  auto stored = [&](int Id) {
    TADOQuery q;
    q.SetConnection(&check);
    q.SQL()->SetText("select count(*) from t where Id = :Id");
    q.Parameters().ParamByName("Id").SetDbValue(TDbValue::Integer(Id));
    q.Open();
    return q.Fields()[0]->AsInteger() == 1;
  };
  struct {
    const char* Name;
    TFaultProxy::TCommitFault Fault;
    bool Unknown;  // EDatabaseCommitUnknown, else no error at all
    bool Stored;
  } cases[] = {
      {"the answer arrives with the server's farewell", TFaultProxy::cfAnswerThenEnd, false, true},
      {"the server commits, the answer is lost", TFaultProxy::cfEndAfterCommit, true, true},
      {"the COMMIT never reaches the server", TFaultProxy::cfEndBeforeCommit, true, false},
  };
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ++id;
    const int struck = proxy.Struck();
    proxy.StrikeNextCommit(c.Fault);
    conn.BeginTrans();
    Exec(conn, "insert into t (Id) values (:Id)", {{"Id", TDbValue::Integer(id)}});
    bool unknown = false;
    try {
      conn.CommitTrans();
    } catch (const EDatabaseCommitUnknown&) {
      unknown = true;
    }
    EXPECT_EQ(proxy.Struck(), struck + 1);
    EXPECT_EQ(unknown, c.Unknown);
    EXPECT_FALSE(conn.InTransaction());
    if (c.Unknown) {
      EXPECT_TRUE(conn.EndLostSession(5000)) << "the server lets the session go";
    }
    EXPECT_EQ(stored(id), c.Stored);

    ++id;
    EXPECT_EQ(conn.BeginTrans(), 1);
    Exec(conn, "insert into t (Id) values (:Id)", {{"Id", TDbValue::Integer(id)}});
    EXPECT_NO_THROW(conn.CommitTrans()) << "the next transaction runs on a session of its own";
    EXPECT_TRUE(stored(id));
  }
}

// The session that sent an unanswered COMMIT is ended from a new one; while the server
// process behind it does not respond it cannot be, and that is told; once it responds it
// ends, and its transaction with it.
TEST(CommitFaultTest, TheSessionOfAnUnansweredCommitIsEndedBeforeTheDataTells) {
  REQUIRE_ENGINE(TEngine::PostgreSQL);
  TADOConnection conn, check;
  conn.SetConnectionString(FreshConnectionString(TEngine::PostgreSQL));
  conn.SetCommandTimeout(1);
  conn.Open();
  check.SetConnectionString(conn.ConnectionString());
  check.Open();
  Exec(conn, "create table t (Id integer primary key)");
  const pid_t backend = BackendPid(conn);
  std::atomic<bool> resumed{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !resumed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(backend, SIGCONT);
  });
  conn.OnWillExecute = [&](TADOConnection*, const String& Sql) {
    if (Sql == "COMMIT") ::kill(backend, SIGSTOP);
  };
  conn.BeginTrans();
  conn.Execute("insert into t (Id) values (1)");  // with the connection's command time-out
  EXPECT_THROW(conn.CommitTrans(), EDatabaseCommitUnknown) << "no answer within the command time-out";
  conn.OnWillExecute = nullptr;
  EXPECT_FALSE(conn.EndLostSession(500)) << "a server process that does not respond keeps its session";
  resumed = true;
  ::kill(backend, SIGCONT);
  watchdog.join();
  EXPECT_TRUE(conn.EndLostSession(5000));
  TADOQuery q;
  q.SetConnection(&check);
  q.SQL()->SetText("select count(*) from pg_stat_activity where pid = :p");
  q.Parameters().ParamByName("p").SetDbValue(TDbValue::Integer(backend));
  q.Open();
  EXPECT_EQ(q.Fields()[0]->AsInteger(), 0);
  EXPECT_TRUE(conn.EndLostSession(500)) << "nothing left to end";
}

}  // namespace
