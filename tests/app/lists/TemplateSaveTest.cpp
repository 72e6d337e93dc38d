// The plain save of a report template on the server while the connection breaks at its last
// step: the operator is told a failure only when the stored template is still the old one,
// and a save that landed is no failure. The program's connection goes through a stand-in
// for the server; the checks read the server directly.
#include <memory>

#include "DbTestSupport.h"
#include "FaultProxy.h"
#include "app/lists/zrRep.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxClass.h"
#include "report/model/frxPages.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

using dbtest::TFaultProxy;

class TemplateSaveTest : public EditorTest {
protected:
  void SetUp() override {
    REQUIRE_ENGINE(dbtest::TEngine::PostgreSQL);
    EditorTest::SetUp();
    const String direct = dbtest::FreshConnectionString(dbtest::TEngine::PostgreSQL);
    const String hostPort = ConnectionStringValue(direct, "Data Source");
    Proxy = std::make_unique<TFaultProxy>(hostPort.substr(0, hostPort.find(',')),
                                          std::stoi(hostPort.substr(hostPort.find(',') + 1)));
    ASSERT_TRUE(AppDatabase->Connect(Proxy->Route(direct)));
    PrepareDatabase();
    Check.SetConnectionString(direct);
    Check.Open();
  }
  void TearDown() override {
    EditorTest::TearDown();
    Proxy.reset();
  }
  // The report name of the template Id as the server holds it ("(none)" without a row or
  // definition), read through a connection of its own.
  String StoredName(int Id) {
    TADOQuery q;
    q.SetConnection(&Check);
    q.SQL()->SetText("select Fr3File from report where Id=" + std::to_string(Id));
    q.Open();
    TMemoryStream stream;
    if (!q.IsEmpty())
      if (auto* blob = dynamic_cast<TBlobField*>(q.Fields()[0])) blob->SaveToStream(&stream);
    if (stream.Size() == 0) return "(none)";
    stream.SetPosition(0);
    TfrxReport report(nullptr);
    report.LoadFromStream(&stream);
    return report.ReportOptions()->Name;
  }

  std::unique_ptr<TFaultProxy> Proxy;
  TADOConnection Check;
};

enum TOutcome { oSaved, oNotSaved, oUnknown };

struct TFault {
  const char* Name;
  const char* Statement;  // where the connection breaks
  TFaultProxy::TCommitFault Fault;
  bool ServerAway;  // no new connection while the save looks
  TOutcome Outcome;
};

const TFault Faults[] = {
    {"the answer arrives with the server's farewell", "COMMIT", TFaultProxy::cfAnswerThenEnd, false, oSaved},
    {"the server commits and the answer is lost", "COMMIT", TFaultProxy::cfEndAfterCommit, false, oSaved},
    {"the COMMIT never reaches the server", "COMMIT", TFaultProxy::cfEndBeforeCommit, false, oNotSaved},
    {"the write is done and its answer lost", "update report", TFaultProxy::cfEndAfterCommit, false, oNotSaved},
    {"the first write is done and its answer lost", "insert into report", TFaultProxy::cfEndAfterCommit, false,
     oNotSaved},
    {"the answer is lost and the server stays away", "COMMIT", TFaultProxy::cfEndAfterCommit, true, oUnknown},
};

TEST_F(TemplateSaveTest, ASaveWhoseAnswerWasLostIsToldAsItEnded) {
  TRep rep;
  int round = 0;
  for (const TFault& f : Faults) {
    SCOPED_TRACE(f.Name);
    ++round;
    const bool isNew = String(f.Statement) == "insert into report";
    const int id = rep.NewReport("名单" + std::to_string(round), 2);
    rep.LoadTemplate(id);
    new TfrxReportPage(rep.Report());
    rep.Report()->ReportOptions()->Name = "旧版";
    rep.SaveTemplate();
    if (isNew) rep.DeleteReport(id);  // the plain save makes the row again
    const String before = StoredName(id);
    ASSERT_EQ(before, isNew ? "(none)" : "旧版");

    rep.Report()->ReportOptions()->Name = "新版" + std::to_string(round);
    const int struck = Proxy->Struck();
    Proxy->StrikeNext(f.Statement, f.Fault);
    Proxy->SetRefusing(f.ServerAway);
    String notice;
    bool unknown = false;
    try {
      rep.SaveTemplate();
    } catch (const EDatabaseCommitUnknown& e) {
      unknown = true;
      notice = e.Message();
    } catch (const EDatabaseConnectionLost& e) {
      notice = ServerNoticeText(e);
    }
    EXPECT_EQ(Proxy->Struck(), struck + 1) << "the connection broke where the case says";
    Proxy->SetRefusing(false);
    const String after = StoredName(id);
    switch (f.Outcome) {
      case oSaved:
        EXPECT_EQ(notice, "");
        EXPECT_EQ(after, "新版" + std::to_string(round));
        break;
      case oNotSaved:
        EXPECT_EQ(notice, ConnectionLostText);
        EXPECT_FALSE(unknown);
        EXPECT_EQ(after, before) << "nothing of the failed save is stored";
        break;
      case oUnknown:
        EXPECT_TRUE(unknown) << notice;
        break;
    }
    // Saving again (the server back) leaves the new definition stored, in one row.
    rep.SaveTemplate();
    EXPECT_EQ(StoredName(id), "新版" + std::to_string(round));
    EXPECT_EQ(Value("select count(*) from report where Id=" + std::to_string(id)), "1");
  }
}

}  // namespace
