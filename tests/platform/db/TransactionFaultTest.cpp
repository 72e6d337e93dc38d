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
