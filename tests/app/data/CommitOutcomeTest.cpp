// A save whose last step (its COMMIT) meets a server that stops or a connection that breaks:
// the operator is told what became of the record, the record is never stored twice, and a
// changed record saved again is not taken for another operator's change. The program's
// connection goes through a stand-in for the server that breaks the conversation at the
// COMMIT; the checks read the server directly.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "DbTestSupport.h"
#include "FaultProxy.h"
#include "app/data/DirectoryTables.h"
#include "app/data/MasterTables.h"
#include "app/data/Schema.h"
#include "platform/rtl/DialogService.h"

namespace {

using dbtest::TFaultProxy;

class CommitOutcomeTest : public ::testing::Test {
public:
  void SetUp() override {
    REQUIRE_ENGINE(dbtest::TEngine::PostgreSQL);
    Direct = dbtest::FreshConnectionString(dbtest::TEngine::PostgreSQL);
    const String hostPort = ConnectionStringValue(Direct, "Data Source");
    Proxy = std::make_unique<TFaultProxy>(hostPort.substr(0, hostPort.find(',')),
                                          std::stoi(hostPort.substr(hostPort.find(',') + 1)));
    InitializeDatabaseUnit();
    ASSERT_TRUE(AppDatabase->Connect(Proxy->Route(Direct)));
    CreateBusinessTables(*AppDatabase);
    Check.SetConnectionString(Direct);
    Check.Open();
  }
  void TearDown() override {
    FinalizeDatabaseUnit();
    Proxy.reset();
  }

  // One value as the server holds it.
  String Stored(const String& Sql) {
    TADOQuery q;
    q.SetConnection(&Check);
    q.SQL()->SetText(Sql);
    q.Open();
    return q.IsEmpty() ? String("(none)") : q.Fields()[0]->AsString();
  }

  String Direct;
  std::unique_ptr<TFaultProxy> Proxy;
  TADOConnection Check;
  TScriptedDialogService Dialogs;
};

enum TOutcome { oSaved, oNotSaved, oUnknown };

struct TFault {
  const char* Name;
  TFaultProxy::TCommitFault Fault;
  bool ServerAway;  // no new connection until the operator saves again
  TOutcome Outcome;
};

const TFault Faults[] = {
    {"the answer arrives with the server's farewell", TFaultProxy::cfAnswerThenEnd, false, oSaved},
    {"the server commits and the answer is lost", TFaultProxy::cfEndAfterCommit, false, oSaved},
    {"the COMMIT never reaches the server", TFaultProxy::cfEndBeforeCommit, false, oNotSaved},
    {"the answer is lost and the server stays away", TFaultProxy::cfEndAfterCommit, true, oUnknown},
    {"the COMMIT is lost and the server stays away", TFaultProxy::cfEndBeforeCommit, true, oUnknown},
};

// What a save told: nothing (it answered), or the notice it raised.
struct TTold {
  bool Answer = false;
  String Notice;
  bool ChangedByOther = false;
};

TTold Told(const std::function<bool()>& Save) {
  TTold t;
  try {
    t.Answer = Save();
  } catch (const ERecordChanged&) {
    t.ChangedByOther = true;
  } catch (const EDatabaseConnectionLost& e) {
    t.Notice = ServerNoticeText(e);
  }
  return t;
}

// A route through the route editor's save, new and changed: the outcome is told, and the
// operator's second save of the same input leaves one row holding it.
TEST_F(CommitOutcomeTest, ARouteSaveWhoseCommitWentUnansweredIsToldAsItEndedAndStoredOnce) {
  int round = 0;
  for (const auto& f : Faults) {
    for (bool isNew : {true, false}) {
      SCOPED_TRACE(String(f.Name) + (isNew ? ", a new route" : ", a changed route"));
      ++round;
      RXianLu loaded;
      loaded.MingCheng = "原线路" + std::to_string(round);
      loaded.ChengRenJia = 1000;
      ASSERT_TRUE(TXianLuSet::StoreRecord(loaded));
      const String rows = Stored("select count(*) from xianlu");
      RXianLu route = loaded;
      if (isNew) route.Id = 0;
      route.MingCheng = "线路" + std::to_string(round);
      route.ChengRenJia = 2000 + round;
      Proxy->StrikeNextCommit(f.Fault);
      Proxy->SetRefusing(f.ServerAway);
      TTold told = Told([&] { return TXianLuSet::StoreRecord(route, isNew ? nullptr : &loaded); });
      EXPECT_EQ(Proxy->Struck(), round);
      const String price = "select ChengRenJia from xianlu where MingCheng = '" + route.MingCheng + "'";
      switch (f.Outcome) {
        case oSaved:
          EXPECT_TRUE(told.Answer) << told.Notice;
          EXPECT_EQ(told.Notice, "");
          EXPECT_GT(route.Id, 0);
          EXPECT_EQ(Stored(price), std::to_string(2000 + round));
          break;
        case oNotSaved:
          EXPECT_EQ(told.Notice, SaveNotStoredText);
          EXPECT_EQ(Stored(price), "(none)");
          break;
        case oUnknown:
          EXPECT_EQ(told.Notice, SaveUnknownText);
          break;
      }
      EXPECT_FALSE(told.ChangedByOther);
      EXPECT_EQ(route.Id > 0, f.Outcome == oSaved || !isNew) << "a new route has its Id once it is stored";

      // The operator saves again what the editor shows: after a save the editor holds the
      // stored route, else the same input.
      Proxy->SetRefusing(false);
      const RXianLu shown = route;
      told = Told([&] { return TXianLuSet::StoreRecord(route, f.Outcome == oSaved ? &shown : isNew ? nullptr : &loaded); });
      EXPECT_TRUE(told.Answer) << told.Notice;
      EXPECT_FALSE(told.ChangedByOther) << "its own change is no other operator's";
      EXPECT_EQ(Stored("select count(*) from xianlu where MingCheng = '" + route.MingCheng + "'"), "1");
      EXPECT_EQ(Stored(price), std::to_string(2000 + round));
      EXPECT_EQ(Stored("select count(*) from xianlu"), isNew ? std::to_string(std::stoi(rows) + 1) : rows);
    }
  }
}

// The same through a directory list's save of its cached row (the hotel panel, which
// compares with the row as the list read it): a new row joins the list once, under the Id
// the database has; a changed one is stored once and never taken for another operator's.
TEST_F(CommitOutcomeTest, AListRowWhoseCommitWentUnansweredIsStoredOnce) {
  TJiuDianSet hotels;
  TJiuDianWhere all;
  int round = 0;
  for (const auto& f : Faults) {
    for (bool isNew : {true, false}) {
      SCOPED_TRACE(String(f.Name) + (isNew ? ", a new hotel" : ", a changed hotel"));
      ++round;
      hotels.Query(all);
      const int before = hotels.Query()->RecordCount();
      RJiuDian hotel;
      if (!isNew) {
        hotels.Query()->First();
        hotels.ReadRecord(hotel);
      }
      hotel.JiuDianMingChen = "宾馆" + std::to_string(round);
      hotel.LianXiDianHua = "0571-" + std::to_string(round);
      Proxy->StrikeNextCommit(f.Fault);
      Proxy->SetRefusing(f.ServerAway);
      TTold told = Told([&] { return hotels.SaveRecord(hotel); });
      EXPECT_EQ(told.Answer, f.Outcome == oSaved) << told.Notice;
      EXPECT_EQ(told.Notice, f.Outcome == oSaved ? "" : f.Outcome == oNotSaved ? SaveNotStoredText : SaveUnknownText);
      EXPECT_EQ(hotels.Query()->RecordCount(), before + (isNew && f.Outcome == oSaved ? 1 : 0));

      Proxy->SetRefusing(false);
      if (f.Outcome != oSaved) {
        told = Told([&] { return hotels.SaveRecord(hotel); });
        EXPECT_TRUE(told.Answer) << told.Notice;
        EXPECT_FALSE(told.ChangedByOther) << "its own change is no other operator's";
      }
      EXPECT_EQ(hotels.Query()->RecordCount(), before + (isNew ? 1 : 0));
      const String named = " from jiudian where JiuDianMingChen = '" + hotel.JiuDianMingChen + "'";
      EXPECT_EQ(Stored("select count(*)" + named), "1");
      EXPECT_EQ(Stored("select LianXiDianHua" + named), hotel.LianXiDianHua);
      EXPECT_EQ(hotels.IdField->AsString(), Stored("select Id" + named));
    }
  }
  EXPECT_TRUE(Dialogs.Calls().empty());
}

}  // namespace
