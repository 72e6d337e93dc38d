// The server edition with two operators: a PostgreSQL server of the test's own on loopback
// (a port of its own, never the default one) and two program folders whose cfg.ini name it.
// The operator works in the program as main starts it, by clicks and keys; the other
// operator's program runs in the same process as its table objects on a connection of its
// own, made from its own cfg.ini as the program makes its connection, and does what its
// windows would do (load a route, change it, store it, delete it).
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/data/Configer.h"
#include "app/data/DatabaseCopy.h"
#include "app/shell/About.h"
#include "app/shell/Backup.h"
#include "app/shell/MainForm.h"
#include "app/shell/Operators.h"
#include "app/shell/Settings.h"
#include "app/shell/ServerWait.h"
#include "app/data/DirectoryTables.h"
#include "app/data/MasterTables.h"
#include "app/data/Schema.h"
#include "platform/db/ADODB.h"
#include "platform/gfx/PixelDC.h"
#include "platform/ui/WindowSystem.h"
#include "platform/rtl/Registry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/ListView.h"
#include "platform/sys/Crypt.h"
#include "FaultProxy.h"
#include "app/lists/ListsUnit.h"
#include "app/lists/Reporter.h"
#include "app/shell/Program.h"
#include "tests/app/OtherProgram.h"
#include "tests/app/scenarios/ListRoads.h"
#include "tests/app/scenarios/SuiteServer.h"

namespace fs = std::filesystem;

namespace {

class ServerRoad : public ListRoadTest {
protected:
  // One server for the roads: one road stops and starts it.
  static void SetUpTestSuite() { TSuiteServer::Start(); }
  static void TearDownTestSuite() { TSuiteServer::Stop(); }

  void SetUp() override {
    ListRoadTest::SetUp();
    REQUIRE_ENGINE(dbtest::TEngine::PostgreSQL);
    ASSERT_TRUE(TSuiteServer::Started()) << "the test's own PostgreSQL server did not start";
    ASSERT_NE(Server()->Port(), DefaultServerPort);
    // The other operator's folder is set up through the connection settings, as the
    // settings dialog saves them; the operator's cfg.ini is a copy of it, as an agency
    // copies a configured folder to the next workstation (the port comes from cfg.ini,
    // not from the first workstation's client alias).
    OtherFolder = fs::path(Folder().string() + "-other");
    fs::remove_all(OtherFolder);
    fs::create_directories(OtherFolder / "settings");
    AsOtherProgram([&] { OtherConnection = TSuiteServer::UseInProgramFolder(); });
    fs::copy_file(OtherFolder / "cfg.ini", Folder() / "cfg.ini", fs::copy_options::overwrite_existing);
  }

  void TearDown() override {
    Other.reset();
    ListRoadTest::TearDown();
    if (!HasFailure()) fs::remove_all(OtherFolder);
  }

  // Work done with the other program's folder as the running program's (its cfg.ini, its
  // settings store).
  void AsOtherProgram(const std::function<void()>& Work) {
    SetProgramFileName((OtherFolder / "travel").string());
    SetRegistryFolder((OtherFolder / "settings").string());
    Work();
    SetProgramFileName((Folder() / "travel").string());
    SetRegistryFolder((Folder() / "settings").string());
  }

  // The other program starts: its connection from its cfg.ini, then the tables it finds
  // missing (a failure there is what its start would tell).
  void StartOtherProgram() {
    Other = std::make_unique<TOtherProgram>(OtherConnection);
    Other->Act([] { CreateTables(*AppDatabase); });
  }

  // The other administrator adds operator op1 (王芳, right 2).
  void OtherAddsOperatorOp1() {
    Other->Act([] {
      TOperatorSet set;
      set.AddOperator("op1", "pw", ",2,", "", "", "王芳");
    });
  }

  // The other operator stores a new route and answers its Id.
  int OtherAddsRoute(const String& Name, int Adult, int Child) {
    return Other->Act([&] {
      RXianLu route;
      route.MingCheng = Name;
      route.ChengRenJia = Adult;
      route.ErTongJia = Child;
      EXPECT_TRUE(TXianLuSet::StoreRecord(route));
      return route.Id;
    });
  }

  // One value as stored, read on a connection of its own (the check sees the server,
  // whatever state either program's connection is in).
  String Stored(const String& Sql) {
    TDatabase check;
    if (!check.Connect(OtherConnection)) return "(no connection)";
    TADOQuery q;
    q.SetConnection(check.Connection());
    q.SQL()->SetText(Sql);
    q.Open();
    return q.IsEmpty() ? String("(none)") : q.Fields()[0]->AsString();
  }

  // The route list, searched, and the editor its top row opens.
  TCustomForm* OpenRouteList() {
    Navigate("旅游线路");
    return ActiveChild();
  }
  TCustomForm* SearchedRouteList() {
    TCustomForm* list = OpenRouteList();
    if (list != nullptr) Click(FindControl(list, "查询"));
    return list;
  }
  TCustomForm* OpenTopRoute(TCustomForm* List) {
    List->Show();
    H.RunUntilIdle();
    Click(FindControl(List, "查询"));
    DoubleClickRow(List, 0);
    TCustomForm* editor = ActiveChild();
    EXPECT_NE(editor, List);
    return editor;
  }
  // The other program starts and adds 黄山 (1200, 600); the operator opens it from the
  // route list. Answers the editor (null, the test failed, when it did not open).
  TCustomForm* OpenRouteTheOtherAdded(TCustomForm*& List) {
    StartOtherProgram();
    OtherAddsRoute("黄山", 1200, 600);
    List = OpenRouteList();
    if (List == nullptr) {
      ADD_FAILURE() << "the route list did not open";
      return nullptr;
    }
    return OpenTopRoute(List);
  }
  String Text(TCustomForm* Editor, const String& Label) {
    TWinControl* field = FieldOf(Editor, Label);
    return field != nullptr ? field->Text() : String("(no field)");
  }
  // The operator's program reaches the server through a stand-in that breaks the connection
  // when asked (its cfg.ini names the stand-in).
  std::unique_ptr<dbtest::TFaultProxy> ProgramThroughProxy() {
    const String host = Server()->Host();
    auto proxy = std::make_unique<dbtest::TFaultProxy>(host == "localhost" ? String("127.0.0.1") : host, Server()->Port());
    TConfiger settings;
    settings.mssqlServer = "127.0.0.1";
    settings.mssqlPort = proxy->Port();
    settings.Save();
    return proxy;
  }
  // The last message box was the notice (not the error box that offers the crash report).
  void Told(const String& Notice) {
    ASSERT_FALSE(Dialogs.Calls().empty());
    EXPECT_EQ(Dialogs.Calls().back().Text, "\r\n" + Notice + "\t");
    EXPECT_EQ(Dialogs.Calls().back().DlgType, mtInformation);
  }
  void ToldConnectionLost() { Told(ConnectionLostText); }

  // How the operator gives up a wait for the server in the waiting window.
  enum TGiveUp { guCancelButton, guEscape, guCloseBox };
  static void GiveUp(TServerWaitWindow* Window, TGiveUp How) {
    TPoint at;
    switch (How) {
      case guCancelButton: {
        const TRect b = Window->CancelButtonRect();
        at = Window->ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
        break;
      }
      case guCloseBox: {
        TRect w;
        GetWindowRect(Window->Handle(), w);
        const int frame = GetSystemMetrics(SM_CXDLGFRAME);
        at = {w.Right - frame - 2 - GetSystemMetrics(SM_CXSIZE) / 2, w.Top + frame + GetSystemMetrics(SM_CYCAPTION) / 2};
        break;
      }
      case guEscape:
        InputKey(VK_ESCAPE, true);
        InputKey(VK_ESCAPE, false);
        return;
    }
    InputMouseMove(at);
    InputMouseButton(mbLeft, true);
    InputMouseButton(mbLeft, false);
  }
  // Once the waiting window shows during the command that follows, the operator gives the
  // wait up as How says; the screen is kept as Shot. Answers what the window said then.
  std::shared_ptr<String> GiveUpWhenWaiting(TGiveUp How, const String& Shot) {
    auto seen = std::make_shared<String>();
    H.Backend().OnPresent = [seen, How, Shot] {
      TServerWaitWindow* window = ShownServerWaitWindow();
      if (window == nullptr || !seen->empty()) return;
      *seen = window->Caption() + " " + window->WaitedText();
      ScreenSurface()->SaveToPNG(String(TRAVEL_SCREENS) + "/" + Shot + ".png");
      GiveUp(window, How);
    };
    return seen;
  }
  // The server process behind the program's session stops answering (it goes on again
  // when the test ends, whatever happens).
  class THungSession {
  public:
    explicit THungSession(pid_t Backend) : FBackend(Backend) {
      FWatchdog = std::thread([this] {
        for (int i = 0; i < 600 && !FEnded; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(FBackend, SIGCONT);
      });
    }
    ~THungSession() {
      FEnded = true;
      FWatchdog.join();
    }
    void Stop() { ::kill(FBackend, SIGSTOP); }
    void Resume() { ::kill(FBackend, SIGCONT); }

  private:
    pid_t FBackend;
    std::atomic<bool> FEnded{false};
    std::thread FWatchdog;
  };

  // The program started as main starts it, for a start that ends before the main window
  // (the answers to what it tells are queued); answers its exit code.
  int StartThatEnds() {
    Application->ResetTerminated();
    InitializeProgramUnits();
    int code = -1;
    try {
      code = ::RunProgram();
    } catch (const Exception& e) {
      ADD_FAILURE() << "the program failed: " << e.Message();
    }
    EXPECT_EQ(Application->MainForm(), nullptr) << "the main window was made";
    FinalizeProgramUnits();
    return code;
  }
  // A login of the server (made once for every road; trusted, as the test's own server
  // trusts its logins) that the operator's cfg.ini names from now on; the database has
  // the program's tables, made by the owner as the first start makes them, and sa's
  // password is stored as a login stores it.
  void UseLogin(const String& Login) {
    TDatabase owner;
    ASSERT_TRUE(owner.Connect(OtherConnection));
    CreateTables(owner);
    owner.ExecSQL("update operator set [Password]=:Password where LoginId='sa'", {DBParam("Password", HashPassword(""))});
    owner.Execute("do $$ begin if not exists (select 1 from pg_roles where rolname = '" + Login +
                  "') then create role " + Login + " login; end if; end $$");
    TConfiger settings;
    settings.mssqlUser = Login;
    settings.Save();
  }
  // The operator administration window's operators, as listed.
  static std::vector<String> Listed(TCustomForm* Operators) {
    std::vector<String> ids;
    auto* icons = dynamic_cast<TListView*>(Operators->FindComponent("ListView1"));
    if (icons == nullptr) return {"(no list)"};
    for (int i = 0; i < icons->Items()->Count(); ++i) ids.push_back(icons->Items()->Item(i)->Caption());
    return ids;
  }

  // The road of a dialog save over another operator's change, in the dialog (Caption)
  // that the click Open opens: once it shows, the other operator stores Change and this
  // operator types Mine and clicks 确定. Refused, the input is kept (Kept checks the dialog
  // shown again); 确定 again, refused again, and the stored values are read (Read checks
  // the dialog); Mine typed again, 确定 saves.
  void SaveOverAnotherOperatorsChange(const String& Caption, const std::function<void()>& Open,
                                      const std::function<void()>& Change,
                                      const std::function<void(TCustomForm*)>& Mine,
                                      const std::function<void(TCustomForm*)>& Kept,
                                      const std::function<void(TCustomForm*)>& Read) {
    // Each 确定 ends the dialog's modal run; refused, the dialog runs again with Next.
    auto refused = [&](const std::function<void(TCustomForm*)>& Next) {
      return WhenModalWaitsAgain([&, Next] {
        TCustomForm* again = ActiveForm();
        ASSERT_EQ(again->Caption(), Caption);
        EXPECT_NE(LastDialogText().find(RecordChangedText), String::npos) << LastDialogText();
        EXPECT_EQ(Dialogs.Calls().back().DlgType, mtWarning);
        Next(again);
      });
    };
    std::shared_ptr<bool> kept, read;
    WhileModal(
        [&] {
          TCustomForm* dialog = ActiveForm();
          ASSERT_EQ(dialog->Caption(), Caption);
          Other->Act(Change);
          Mine(dialog);
          Answer(mrNo);  // keep what I typed
          kept = refused([&](TCustomForm* again) {
            Kept(again);
            Answer(mrYes);  // now read what the other stored
            read = refused([&](TCustomForm* shown) {
              Read(shown);
              Mine(shown);
              Click(FindControl(shown, "确定"));
            });
            Click(FindControl(again, "确定"));
          });
          Click(FindControl(dialog, "确定"));
        },
        Open);
    EXPECT_TRUE(kept && *kept) << "refused, the dialog did not come again";
    EXPECT_TRUE(read && *read) << "refused again, the dialog did not come again";
  }

  static dbtest::TPrivateServer* Server() { return TSuiteServer::Server; }
  fs::path OtherFolder;
  String OtherConnection;
  std::unique_ptr<TOtherProgram> Other;
};

const String Prices = "select ChengRenJia || '/' || ErTongJia from xianlu where MingCheng='黄山'";

// Two programs started together on an empty database: both start (no "already exists",
// no exit), the tables and the first operator are there once, each operator sees the
// other's routes, and their new routes get different Ids.
TEST_F(ServerRoad, ProgramsStartedTogetherOnAnEmptyDatabaseBothWork) {
  // The other program's start runs beside the operator's, on a connection of its own.
  String otherStartFailure;
  TDatabase otherDb;
  std::jthread otherStart([&] {
    TDatabase& db = otherDb;
    if (!db.Connect(OtherConnection)) {
      otherStartFailure = "no connection";
      return;
    }
    try {
      CreateTables(db);
    } catch (const Exception& e) {
      otherStartFailure = e.Message();
    }
  });
  RunProgram([&] {
    otherStart.join();
    EXPECT_EQ(otherStartFailure, "");
    EXPECT_TRUE(Dialogs.Calls().empty()) << "the start told: " << LastDialogText();
    EXPECT_EQ(Stored("select count(*) from operator"), "1");
    StartOtherProgram();

    int otherId = OtherAddsRoute("黄山", 1200, 600);
    TCustomForm* list = OpenRouteList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"黄山"});

    TCustomForm* editor = NewRouteTyped(list, "九寨沟五日游", "3280");
    ASSERT_NE(editor, nullptr);
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 九寨沟五日游信息已保存.\t");
    Click(FindControl(editor, "退出"));
    EXPECT_EQ(Other->Act([] {
      TXianLuSet routes;
      TXianLuWhere all;
      return routes.Query(all);
    }),
              2);
    EXPECT_EQ(Stored("select count(distinct Id) from xianlu"), "2");
    EXPECT_NE(Stored("select Id from xianlu where MingCheng='九寨沟五日游'"), std::to_string(otherId));
  });
}

// Both operators open route 黄山 (成人报价 1200); the other operator sets 成人报价 to 1500
// and saves; the operator, whose editor still shows 1200, sets 儿童报价 to 800 and saves:
// refused with the reason, the input stays on screen, the other's change stays. 放弃 shows
// the route as stored; typed again, the change goes on top of the other's.
TEST_F(ServerRoad, ASaveOverAnotherOperatorsChangeIsRefusedAndNothingIsLost) {
  RunProgram([&] {
    TCustomForm* list = nullptr;
    TCustomForm* editor = OpenRouteTheOtherAdded(list);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Text(editor, "成人报价"), "1200");

    Other->Act([] {
      RXianLu loaded;
      ASSERT_TRUE(TXianLuSet::LoadById(1, loaded));
      RXianLu changed = loaded;
      changed.ChengRenJia = 1500;
      EXPECT_TRUE(TXianLuSet::StoreRecord(changed, &loaded));
    });

    TypeInto(FieldOf(editor, "儿童报价"), "800");
    Answer(mrNo);  // keep what I typed
    Click(FindControl(editor, "保存"));
    EXPECT_NE(LastDialogText().find("该记录已被其他操作员修改, 请刷新后再保存."), String::npos) << LastDialogText();
    EXPECT_EQ(Text(editor, "儿童报价"), "800");
    EXPECT_EQ(Text(editor, "成人报价"), "1200");
    EXPECT_EQ(Stored(Prices), "1500/600");
    Screenshot("ServerRoad-save-refused");

    Answer(mrOk);  // yes, give up my changes
    Click(FindControl(editor, "放弃"));
    EXPECT_EQ(Text(editor, "成人报价"), "1500");
    EXPECT_EQ(Text(editor, "儿童报价"), "600");

    TypeInto(FieldOf(editor, "儿童报价"), "800");
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 黄山信息已修改.\t");
    EXPECT_EQ(Stored(Prices), "1500/800");
  });
}

// The same rule in a directory window's edit panel: the other operator changes the hotel's
// telephone after the operator's list read it; the operator's entry of its contact is
// refused and stays in the panel, and on request the panel shows the entry as stored.
TEST_F(ServerRoad, ADirectoryEntryAnotherOperatorChangedIsNotOverwritten) {
  RunProgram([&] {
    StartOtherProgram();
    auto otherSetsPhone = [&](const String& Phone) {
      Other->Act([&] {
        TJiuDianSet hotels;
        TJiuDianWhere all;
        hotels.Query(all);
        RJiuDian hotel;
        if (!hotels.Query()->IsEmpty()) hotels.ReadRecord(hotel);
        hotel.JiuDianMingChen = "北海宾馆";
        hotel.LianXiDianHua = Phone;
        EXPECT_TRUE(hotels.SaveRecord(hotel));
      });
    };
    otherSetsPhone("0559-1200");
    ClickDesktop("imgBtnHY1", "imgBtnHYJiuDian1");
    TCustomForm* hotels = ActiveChild();
    ASSERT_NE(hotels, nullptr);
    EXPECT_EQ(ColumnTexts(hotels, "酒店名称"), std::vector<String>{"北海宾馆"});

    otherSetsPhone("0559-1500");
    Click(FindControl(hotels, "修改"));
    TypeInto(FieldOf(hotels, "联系人"), "王经理");
    Answer(mrNo);  // keep what I typed
    Click(FindControl(hotels, "保存"));
    EXPECT_NE(LastDialogText().find("该记录已被其他操作员修改, 请刷新后再保存."), String::npos) << LastDialogText();
    EXPECT_EQ(Text(hotels, "联系人"), "王经理");
    const String entry = "select coalesce(LianXiRen, '') || '/' || LianXiDianHua from jiudian";
    EXPECT_EQ(Stored(entry), "/0559-1500");

    Answer(mrYes);  // show me the stored entry
    Click(FindControl(hotels, "保存"));
    EXPECT_EQ(Text(hotels, "联系电话"), "0559-1500");
    EXPECT_EQ(Text(hotels, "联系人"), "");
    TypeInto(FieldOf(hotels, "联系人"), "王经理");
    Click(FindControl(hotels, "保存"));
    EXPECT_EQ(Stored(entry), "王经理/0559-1500");
    EXPECT_EQ(ColumnTexts(hotels, "联系电话"), std::vector<String>{"0559-1500"});
  });
}

// The other operator deletes the route the operator has open: the save fails and says so;
// 放弃 then says the route is deleted and empties the editor (it does not go on showing
// the unsaved input); 刷新 on a route deleted meanwhile does the same.
TEST_F(ServerRoad, ARouteAnotherOperatorDeletedIsToldAndTheEditorEmptied) {
  RunProgram([&] {
    StartOtherProgram();
    OtherAddsRoute("黄山", 1200, 600);
    TCustomForm* list = OpenRouteList();
    ASSERT_NE(list, nullptr);
    auto otherDeletesTopRoute = [&] {
      Other->Act([] {
        TXianLuSet routes;
        TXianLuWhere all;
        routes.Query(all);
        EXPECT_TRUE(routes.DeleteCurrent());
      });
    };

    TCustomForm* editor = OpenTopRoute(list);
    ASSERT_NE(editor, nullptr);
    otherDeletesTopRoute();
    TypeInto(FieldOf(editor, "儿童报价"), "900");
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存失败, 记录不存在或被删除\t");
    Answer(mrOk);  // yes, give up my changes
    Answer(mrOk);  // the notice
    Click(FindControl(editor, "放弃"));
    EXPECT_EQ(LastDialogText(), "\r该记录已被其他操作员删除.\t");
    EXPECT_EQ(Text(editor, "线路名称"), "");
    EXPECT_EQ(Text(editor, "儿童报价"), "");
    EXPECT_EQ(Stored("select count(*) from xianlu"), "0");
    Click(FindControl(editor, "退出"));

    OtherAddsRoute("峨眉山", 880, 440);
    editor = OpenTopRoute(list);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Text(editor, "线路名称"), "峨眉山");
    otherDeletesTopRoute();
    Answer(mrOk);
    Click(FindControl(editor, "刷新"));
    EXPECT_EQ(LastDialogText(), "\r该记录已被其他操作员删除.\t");
    EXPECT_EQ(Text(editor, "线路名称"), "");
    Click(FindControl(editor, "退出"));
    list->Show();
    H.RunUntilIdle();
    Click(FindControl(list, "查询"));
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{});
  });
}

// The server stops while the operator works and starts again: each action meanwhile tells
// that the connection is lost (a notice, not the crash-report window), the list keeps its
// rows and the editor the input; once the server is back the same save works and one
// search shows it, without a restart.
TEST_F(ServerRoad, AServerStoppedAndStartedAgainIsANoticeAndTheWorkGoesOn) {
  RunProgram([&] {
    TCustomForm* list = nullptr;
    TCustomForm* editor = OpenRouteTheOtherAdded(list);
    ASSERT_NE(editor, nullptr);
    TypeInto(FieldOf(editor, "儿童报价"), "800");

    Server()->Halt();
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    ToldConnectionLost();
    EXPECT_EQ(Screen->Cursor(), crDefault) << "the wait cursor ends with the statement";
    EXPECT_EQ(Text(editor, "儿童报价"), "800");

    list->Show();
    H.RunUntilIdle();
    Answer(mrOk);
    Click(FindControl(list, "查询"));
    ToldConnectionLost();
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"黄山"}) << "the list keeps its rows";
    Screenshot("ServerRoad-server-gone");

    Server()->Resume();
    editor->Show();
    H.RunUntilIdle();
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 黄山信息已修改.\t");
    list->Show();
    H.RunUntilIdle();
    Click(FindControl(list, "查询"));
    EXPECT_EQ(ColumnTexts(list, "儿童报价"), std::vector<String>{"800"});
    EXPECT_EQ(Stored(Prices), "1200/800");
  });
}

// The server stops just as the operator searches the route list: the search says the
// connection is lost and the list keeps its rows. Once the server is back a new route saved
// from the list is told saved (not a failure in English that invites saving it again), is
// stored once and shows in the list; a change saved then shows in its row.
TEST_F(ServerRoad, ARouteSavedAfterASearchMetALostConnectionIsStoredOnceAndListed) {
  RunProgram([&] {
    StartOtherProgram();
    OtherAddsRoute("黄山", 1200, 600);
    TCustomForm* list = SearchedRouteList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"黄山"});

    Server()->Halt();
    TypeInto(FieldOf(list, "线路名称"), "泰");
    Answer(mrOk);
    Click(FindControl(list, "查询"));
    ToldConnectionLost();
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"黄山"}) << "the list keeps its rows";
    Server()->Resume();

    TCustomForm* editor = NewRouteSaved(list, "泰山", "900");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(LastDialogText(), "\r保存成功, 泰山信息已保存.\t");
    TypeInto(FieldOf(editor, "儿童报价"), "450");
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 泰山信息已修改.\t");
    Click(FindControl(editor, "退出"));
    EXPECT_EQ(Stored("select count(*) from xianlu where MingCheng='泰山'"), "1");
    EXPECT_EQ(Stored("select ErTongJia from xianlu where MingCheng='泰山'"), "450");
    EXPECT_EQ(ColumnTexts(list, "线路名称"), (std::vector<String>{"黄山", "泰山"}));
    EXPECT_EQ(ColumnTexts(list, "儿童报价"), (std::vector<String>{"600", "450"}));
  });
}

// The other operator changes the first of three routes; after 刷新 the list shows them in
// the order it showed them (a server gives a changed row last), so the operator who picks
// the third row and deletes it deletes the route that row showed.
TEST_F(ServerRoad, RefreshKeepsTheOrderOfTheRowsAndTheThirdRowDeletedIsTheOneShown) {
  RunProgram([&] {
    StartOtherProgram();
    for (const char* name : {"黄山", "泰山", "华山"}) OtherAddsRoute(name, 1000, 500);
    TCustomForm* list = SearchedRouteList();
    ASSERT_NE(list, nullptr);
    const std::vector<String> shown = {"黄山", "泰山", "华山"};
    ASSERT_EQ(ColumnTexts(list, "线路名称"), shown);

    Other->Act([] {
      RXianLu loaded;
      ASSERT_TRUE(TXianLuSet::LoadById(1, loaded));
      RXianLu changed = loaded;
      changed.ChengRenJia = 1500;
      EXPECT_TRUE(TXianLuSet::StoreRecord(changed, &loaded));
    });
    Click(FindControl(list, "刷新"));
    EXPECT_EQ(ColumnTexts(list, "线路名称"), shown);
    EXPECT_EQ(ColumnTexts(list, "成人报价"), (std::vector<String>{"1500", "1000", "1000"}));

    ClickRow(list, 2);
    Answer(mrOk);
    Click(FindControl(list, "删除"));
    EXPECT_EQ(LastDialogText(), "\r您确定要删除 华山 吗?\t\t");
    EXPECT_EQ(ColumnTexts(list, "线路名称"), (std::vector<String>{"黄山", "泰山"}));
    EXPECT_EQ(Stored("select count(*) from xianlu where MingCheng='华山'"), "0");
    EXPECT_EQ(Stored("select count(*) from xianlu"), "2");
  });
}

// The other operator deletes routes the operator is about to delete: 删除 in the list says
// that the record was already deleted and the row leaves the list; 删除 in the editor of a
// route deleted meanwhile says the same and empties the editor, and its row goes too.
TEST_F(ServerRoad, DeletingARouteAnotherOperatorDeletedFirstSaysSoAndTheRowGoes) {
  RunProgram([&] {
    StartOtherProgram();
    OtherAddsRoute("黄山", 1200, 600);
    OtherAddsRoute("泰山", 900, 450);
    TCustomForm* list = SearchedRouteList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ColumnTexts(list, "线路名称"), (std::vector<String>{"黄山", "泰山"}));
    auto otherDeletes = [&](const String& Name) {
      Other->Act([&] { EXPECT_EQ(AppDatabase->ExecSQL("delete from xianlu where MingCheng=:n", {DBParam("n", Name)}), 1); });
    };

    otherDeletes("黄山");
    Answer(mrOk);  // yes, delete it
    Answer(mrOk);  // the notice
    Click(FindControl(list, "删除"));
    EXPECT_EQ(LastDialogText(), "\r该记录已被其他操作员删除.\t");
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"泰山"});

    TCustomForm* editor = OpenTopRoute(list);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Text(editor, "线路名称"), "泰山");
    otherDeletes("泰山");
    Answer(mrOk);  // yes, delete it
    Answer(mrOk);  // the notice
    Click(FindControl(editor, "删除"));
    EXPECT_EQ(LastDialogText(), "\r该记录已被其他操作员删除.\t");
    EXPECT_EQ(Text(editor, "线路名称"), "");
    Click(FindControl(editor, "退出"));
    list->Show();
    H.RunUntilIdle();
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{}) << "without a new search";
    EXPECT_EQ(Stored("select count(*) from xianlu"), "0");
  });
}

// A restore on the server while another operator works: the question names her and her
// computer; her program learns of the restore at its next statement, which is not carried
// out (the route she entered after the backup is gone, and so is her new one).
TEST_F(ServerRoad, ARestoreNamesTheOperatorsStillConnectedAndTheyLearnOfIt) {
  const String backup = (Folder() / "before.bak").string();
  RunProgram([&] {
    StartOtherProgram();
    Other->Act([] { AppDatabase->SetSessionOperator("王芳"); });
    OtherAddsRoute("黄山", 1200, 600);
    EXPECT_EQ(UseBackupDialog("备份", backup, {mrOk}), "\r\n备份操作执行成功!");
    OtherAddsRoute("泰山", 900, 450);

    EXPECT_EQ(UseBackupDialog("恢复", backup, {mrOk, mrOk}), "\r\n恢复操作执行成功!");
    ASSERT_GE(Dialogs.Calls().size(), 2u);
    const String question = Dialogs.Calls()[Dialogs.Calls().size() - 2].Text;
    EXPECT_NE(question.find("目前还有 1 个其他操作员连接着这个数据库: 王芳 (127.0.0.1)."), String::npos) << question;
    EXPECT_EQ(Stored("select count(*) from xianlu"), "1");

    Other->Act([] {
      RXianLu route;
      route.MingCheng = "华山";
      try {
        TXianLuSet::StoreRecord(route);
        ADD_FAILURE() << "the other program was not told of the restore";
      } catch (const EDatabaseRestored& e) {
        EXPECT_EQ(ServerNoticeText(e), DatabaseRestoredText) << "what her program tells her";
      }
    });
    EXPECT_EQ(Stored("select count(*) from xianlu"), "1");
    EXPECT_EQ(OtherAddsRoute("华山", 1000, 500), 2) << "the next statement runs";
  });
}

// The other operator restores the database: the operator's next search says so (a notice,
// not the error window), and the list is read again as the restored database holds it; the
// search after that runs as before.
TEST_F(ServerRoad, AnotherOperatorsRestoreIsToldAtTheNextCommandAndTheListIsReadAgain) {
  RunProgram([&] {
    StartOtherProgram();
    OtherAddsRoute("黄山", 1200, 600);
    const String backup = (Folder() / "other.bak").string();
    Other->Act([&] { BackupDatabase(*AppDatabase, backup); });
    OtherAddsRoute("泰山", 900, 450);
    TCustomForm* list = SearchedRouteList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ColumnTexts(list, "线路名称"), (std::vector<String>{"黄山", "泰山"}));

    Other->Act([&] { RestoreDatabase(*AppDatabase, backup); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Answer(mrOk);
    Click(FindControl(list, "查询"));
    Told(DatabaseRestoredText);
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"黄山"});
    Screenshot("ServerRoad-restored-by-another");

    const std::size_t told = Dialogs.Calls().size();
    Click(FindControl(list, "查询"));
    EXPECT_EQ(Dialogs.Calls().size(), told);
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"黄山"});
  });
}

// The server hangs (its process stopped) while the operator searches: after a few seconds a
// small window in front says that the program waits for the database server; once the
// server answers the window goes and the list shows the rows, without any message.
TEST_F(ServerRoad, AHungServerIsToldByAWaitingWindowAfterAFewSeconds) {
  RunProgram([&] {
    StartOtherProgram();
    OtherAddsRoute("黄山", 1200, 600);
    TCustomForm* list = OpenRouteList();
    ASSERT_NE(list, nullptr);
    THungSession hung(std::stoi(DatabaseValue("select pg_backend_pid()")));
    const std::size_t told = Dialogs.Calls().size();
    String seen;
    H.Backend().OnPresent = [&] {
      TServerWaitWindow* window = ShownServerWaitWindow();
      if (window == nullptr || !seen.empty()) return;
      seen = window->Caption() + " " + window->WaitedText();
      ScreenSurface()->SaveToPNG(String(TRAVEL_SCREENS) + "/ServerRoad-waiting-for-server.png");
      hung.Resume();
    };
    hung.Stop();
    const auto start = std::chrono::steady_clock::now();
    Click(FindControl(list, "查询"));
    const auto waited = std::chrono::steady_clock::now() - start;
    H.Backend().OnPresent = nullptr;
    EXPECT_EQ(seen, "正在等待数据库服务器… 已等待 3 秒");
    EXPECT_GE(waited, std::chrono::milliseconds(ServerWaitShownAfterMs));
    EXPECT_EQ(ShownServerWaitWindow(), nullptr);
    EXPECT_EQ(Dialogs.Calls().size(), told);
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"黄山"});
  });
}

// The server hangs while the operator refreshes the list: after a few seconds the waiting
// window offers 取消; clicked, the program asks the server to cancel and gives up within a
// few seconds, says that nothing was done, and the list keeps its rows. Once the server
// answers again the next refresh works.
TEST_F(ServerRoad, AWaitForAHungServerIsCancelledAndTheListKeepsItsRows) {
  RunProgram([&] {
    StartOtherProgram();
    OtherAddsRoute("黄山", 1200, 600);
    TCustomForm* list = SearchedRouteList();
    ASSERT_NE(list, nullptr);
    THungSession hung(std::stoi(DatabaseValue("select pg_backend_pid()")));
    auto seen = GiveUpWhenWaiting(guCancelButton, "ServerRoad-cancel-waiting");
    hung.Stop();
    Answer(mrOk);
    const auto start = std::chrono::steady_clock::now();
    Click(FindControl(list, "刷新"));
    const auto waited = std::chrono::steady_clock::now() - start;
    H.Backend().OnPresent = nullptr;
    hung.Resume();
    EXPECT_EQ(*seen, "正在等待数据库服务器… 已等待 3 秒");
    EXPECT_LT(waited, std::chrono::seconds(8)) << "given up at once, not after the server's time-out";
    EXPECT_EQ(ShownServerWaitWindow(), nullptr);
    Told(WaitCancelledText);
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"黄山"}) << "the list keeps its rows";
    EXPECT_EQ(Screen->Cursor(), crDefault);

    const std::size_t told = Dialogs.Calls().size();
    Click(FindControl(list, "刷新"));
    EXPECT_EQ(Dialogs.Calls().size(), told);
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"黄山"});
  });
}

// A save stuck at the server is given up with Esc before its COMMIT went out: nothing is
// stored, that is said, and the input stays; given up with the close box after the COMMIT
// went out, the program looks at the data once the stuck session is gone and says what it
// found (here: not stored). Each time the next 保存 stores the input once.
TEST_F(ServerRoad, ASaveStuckAtAHungServerIsCancelledAndToldWhatBecameOfIt) {
  RunProgram([&] {
    StartOtherProgram();
    OtherAddsRoute("黄山", 1200, 600);
    TCustomForm* list = OpenRouteList();
    ASSERT_NE(list, nullptr);
    Click(FindControl(list, "新建"));
    TCustomForm* editor = ActiveChild();
    ASSERT_NE(editor, list);
    TADOConnection* conn = AppDatabase->Connection();
    const auto willExecute = conn->OnWillExecute;
    struct {
      const char* Name;
      TGiveUp How;
      const char* StopAt;  // the statement before which the server process stops
      const char* Told;
    } cases[] = {
        {"given up with Esc at the save's first statement", guEscape, "BEGIN", WaitCancelledText},
        {"given up with the close box at the COMMIT", guCloseBox, "COMMIT", SaveNotStoredText},
    };
    int round = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      const String name = "九寨沟五日游" + std::to_string(++round);
      Click(FindControl(editor, "新建"));
      TypeInto(FieldOf(editor, "线路名称"), name);
      TypeInto(FieldOf(editor, "成人报价"), "3280");
      THungSession hung(std::stoi(DatabaseValue("select pg_backend_pid()")));
      conn->OnWillExecute = [&, willExecute](TADOConnection* Sender, const String& Sql) {
        if (Sql == c.StopAt) hung.Stop();
        // The session that sent the COMMIT is ended from a new one: its server process goes
        // on a moment later, with the end already asked of it.
        if (Sql.rfind("select pg_terminate_backend", 0) == 0)
          std::thread([&hung] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            hung.Resume();
          }).detach();
        willExecute(Sender, Sql);
      };
      auto seen = GiveUpWhenWaiting(c.How, "ServerRoad-cancel-save-" + std::to_string(round));
      Answer(mrOk);
      Click(FindControl(editor, "保存"));
      conn->OnWillExecute = willExecute;
      H.Backend().OnPresent = nullptr;
      hung.Resume();
      EXPECT_EQ(*seen, "正在等待数据库服务器… 已等待 3 秒");
      Told(c.Told);
      EXPECT_EQ(Text(editor, "线路名称"), name) << "the input stays";
      EXPECT_EQ(Text(editor, "成人报价"), "3280");
      EXPECT_EQ(Stored("select count(*) from xianlu where MingCheng='" + name + "'"), "0");

      Answer(mrOk);
      Click(FindControl(editor, "保存"));
      EXPECT_EQ(LastDialogText(), "\r保存成功, " + name + "信息已保存.\t");
      EXPECT_EQ(Stored("select count(*) from xianlu where MingCheng='" + name + "'"), "1");
    }
  });
}

// The server stops just as it committed the operator's new route: the program cannot learn
// whether the route was stored and says so; the operator saves again once the server is
// back, and the route is there once, under the name typed (the double rows).
TEST_F(ServerRoad, ASaveWhoseAnswerWasLostIsStoredOnceWhenSavedAgain) {
  const auto proxy = ProgramThroughProxy();
  RunProgram([&] {
    StartOtherProgram();
    TCustomForm* list = OpenRouteList();
    ASSERT_NE(list, nullptr);
    TCustomForm* editor = NewRouteTyped(list, "九寨沟五日游", "3280");
    ASSERT_NE(editor, nullptr);
    proxy->StrikeNextCommit(dbtest::TFaultProxy::cfEndAfterCommit);
    proxy->SetRefusing(true);
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(proxy->Struck(), 1);
    Told(SaveUnknownText);
    EXPECT_EQ(Text(editor, "线路名称"), "九寨沟五日游");
    Screenshot("ServerRoad-save-answer-lost");

    proxy->SetRefusing(false);
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 九寨沟五日游信息已保存.\t");
    EXPECT_EQ(Stored("select count(*) from xianlu where MingCheng='九寨沟五日游'"), "1");
    EXPECT_EQ(Stored("select count(*) from xianlu"), "1");
  });
}

// The connection breaks as the operator adds, renames and deletes print templates in 打印.
// A change the server committed is told done, also when the list cannot be read again just
// after it (not as a failure that invites doing it again); a change the server never
// committed is told so, and doing it again makes it once; a change whose last answer was
// lost is looked up. Each template is stored and listed once.
TEST_F(ServerRoad, TemplateChangesInThePrintChooserAreToldAsTheyEndedAndMadeOnce) {
  const auto proxy = ProgramThroughProxy();
  const String reread = "select Id,Title from report";
  const String behind = "\r\n" + String(TemplateListBehindText);
  RunProgram([&] {
    TCustomForm* list = OpenRouteList();
    ASSERT_NE(list, nullptr);
    WhileModal(
        [&] {
          auto* chooser = dynamic_cast<TReporterFrm*>(ActiveForm());
          ASSERT_NE(chooser, nullptr) << "the report chooser is open";
          auto titles = [&] {
            std::vector<String> shown;
            for (int i = 0; i < chooser->ListBox1->Items()->Count(); ++i)
              shown.push_back(chooser->ListBox1->Items()->Strings(i));
            std::sort(shown.begin(), shown.end());
            return shown;
          };
          auto stored = [&](const String& Title) { return Stored("select count(*) from report where Title='" + Title + "'"); };
          const std::vector<String> starter = titles();
          ASSERT_EQ(starter.size(), 1u);
          auto all = [&] { return std::stoi(Stored("select count(*) from report")); };
          const int before = all();  // the starter templates of every list

          // Button clicked and Title typed; the connection breaks as the list is read again
          // after the change. Done is what the operator is told of it.
          auto cutBeforeReread = [&](const String& Button, const String& Title, const String& Done) {
            const int struck = proxy->Struck();
            proxy->StrikeNext(reread, dbtest::TFaultProxy::cfEndBeforeCommit);
            AnswerInput(true, Title);
            Answer(mrOk);
            Click(FindControl(chooser, Button));
            EXPECT_EQ(proxy->Struck(), struck + 1);
            Told(Done + behind);
          };

          cutBeforeReread("新建", "团队名单", "报表\"团队名单\"已添加.");
          EXPECT_EQ(stored("团队名单"), "1");
          EXPECT_EQ(titles(), starter) << "the list keeps what it showed";

          // Added; the server takes the row but the connection breaks before its answer:
          // nothing is stored, that is told, and adding it again stores it once.
          proxy->StrikeNext("insert into report", dbtest::TFaultProxy::cfEndAfterCommit);
          AnswerInput(true, "价格表");
          Answer(mrOk);
          Click(FindControl(chooser, "新建"));
          EXPECT_EQ(proxy->Struck(), 2);
          ToldConnectionLost();
          EXPECT_EQ(stored("价格表"), "0");
          AnswerInput(true, "价格表");
          Click(FindControl(chooser, "新建"));
          EXPECT_EQ(stored("价格表"), "1");
          std::vector<String> now = {"价格表", "团队名单", starter[0]};
          std::sort(now.begin(), now.end());
          EXPECT_EQ(titles(), now);

          ClickListItem(chooser->ListBox1, "价格表");
          cutBeforeReread("重命名", "报价表", "报表已改名为\"报价表\".");
          EXPECT_EQ(stored("报价表"), "1");
          EXPECT_EQ(stored("价格表"), "0");

          // Deleted; the answer to its COMMIT is lost: the template is found deleted, so the
          // deletion is done, and the list shows it.
          ClickListItem(chooser->ListBox1, "团队名单");
          proxy->StrikeNextCommit(dbtest::TFaultProxy::cfEndAfterCommit);
          Answer(mrOk);  // 确定要删除团队名单吗?
          const std::size_t asked = Dialogs.Calls().size();
          Click(FindControl(chooser, "删除"));
          EXPECT_EQ(proxy->Struck(), 4);
          EXPECT_EQ(Dialogs.Calls().size(), asked + 1) << "only the question: " << LastDialogText();
          EXPECT_EQ(stored("团队名单"), "0");
          now = {"报价表", starter[0]};
          std::sort(now.begin(), now.end());
          EXPECT_EQ(titles(), now);
          EXPECT_EQ(all(), before + 1);
          ClickCloseBox(chooser);
        },
        [&] { Click(FindControl(list, "打印")); });
  });
}

// A login that may not make tables, on an empty database: the start says so once, in
// Chinese, and the program ends there (no SQL error, no box in the database's words, no
// login).
TEST_F(ServerRoad, ALoginThatMayNotMakeTheTablesEndsTheStartAfterOneNotice) {
  {
    TDatabase admin;
    ASSERT_TRUE(admin.Connect(OtherConnection));
    admin.Execute("do $$ begin if not exists (select 1 from pg_roles where rolname = 'travel_clerk') then "
                  "create role travel_clerk login; end if; end $$");
    admin.Execute("revoke create on schema public from public");
    TConfiger settings;
    settings.mssqlUser = "travel_clerk";
    settings.Save();
  }
  Answer(mrOk);
  EXPECT_EQ(StartThatEnds(), 0);
  ASSERT_EQ(Dialogs.Calls().size(), 1u) << LastDialogText();
  EXPECT_EQ(Dialogs.Calls()[0].Text.rfind("\r\n数据库里还缺少本系统需要的数据表 ", 0), 0u) << Dialogs.Calls()[0].Text;
  EXPECT_NE(Dialogs.Calls()[0].Text.find("登录名 \"travel_clerk\" 没有修改数据库结构的权限"), String::npos);
  EXPECT_NE(Dialogs.Calls()[0].Text.find("现在退出."), String::npos);
}

// The server is down when the operator leaves: the automatic backup that the plan asks for
// says that no backup was made, and why; it invites to repeat nothing.
TEST_F(ServerRoad, AnAutomaticBackupTheServerCannotServeSaysItWasNotMade) {
  const fs::path folder = Folder() / "bak";
  fs::create_directories(folder);
  RunProgram([&] {
    StartOtherProgram();
    Other->Act([&] { SaveBackupPlan(bpEveryExit, folder.string()); });
    Server()->Halt();
    Answer(mrOk);  // the notice as the program closes
  });
  Server()->Resume();
  ASSERT_FALSE(Dialogs.Calls().empty());
  const String text = Dialogs.Calls().back().Text;
  EXPECT_EQ(text, "\r\n自动备份没有完成.\r\n与数据库服务器的连接已断开: 数据库服务器可能已经停止, 或者网络不通.\t");
  EXPECT_TRUE(fs::is_empty(folder));
}

// A login that may connect but not read the tables (nobody granted it anything): the start
// says once, in Chinese, which table it may not read and what an administrator grants, and
// the program ends there (no message in the database's words, no login).
TEST_F(ServerRoad, ALoginThatMayNotReadTheTablesEndsTheStartAfterOneNotice) {
  UseLogin("travel_stranger");
  Answer(mrOk);
  EXPECT_EQ(StartThatEnds(), 0);
  ASSERT_EQ(Dialogs.Calls().size(), 1u) << LastDialogText();
  const String told = Dialogs.Calls()[0].Text;
  EXPECT_EQ(told.rfind("\r\n登录名 \"travel_stranger\" 没有读取数据表 ", 0), 0u) << told;
  EXPECT_NE(told.find(" 的权限 (SELECT)."), String::npos) << told;
  EXPECT_NE(told.find("grant select, insert, update, delete on all tables in schema public to travel_stranger;"),
            String::npos)
      << told;
  EXPECT_NE(told.find("grant usage on all sequences in schema public to travel_stranger;"), String::npos) << told;
  EXPECT_NE(told.find("现在退出.\t"), String::npos) << told;
  EXPECT_EQ(told.find("ERROR"), String::npos) << told;
}

// A login that may read every table but change none: its save of a new route is told in
// Chinese as the administrator's to grant (no error report), the typing stays in the
// editor, and once the rights are granted the same typing is saved.
TEST_F(ServerRoad, ASaveTheLoginMayNotMakeIsToldAndTheTypingStays) {
  UseLogin("travel_viewer");
  {
    TDatabase owner;
    ASSERT_TRUE(owner.Connect(OtherConnection));
    owner.Execute("grant select on all tables in schema public to travel_viewer");
  }
  RunProgram([&] {
    EXPECT_TRUE(Dialogs.Calls().empty()) << "the start told: " << LastDialogText();
    TCustomForm* list = OpenRouteList();
    ASSERT_NE(list, nullptr);
    TCustomForm* editor = NewRouteTyped(list, "九寨沟五日游", "3280");
    ASSERT_NE(editor, nullptr);
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    Told("当前登录名不能添加或修改这些记录: 它没有修改数据表 xianlu 的权限. 刚才的操作没有执行, 数据库里的数据没有改变, "
         "您输入的内容仍然保留.\r\n请数据库管理员授予这个登录名对数据表 xianlu 的 INSERT、UPDATE 和 DELETE 权限.");
    EXPECT_EQ(Text(editor, "线路名称"), "九寨沟五日游");
    EXPECT_EQ(Text(editor, "成人报价"), "3280");
    EXPECT_EQ(Stored("select count(*) from xianlu"), "0");
    Screenshot("ServerRoad-save-not-granted");

    {
      TDatabase owner;
      ASSERT_TRUE(owner.Connect(OtherConnection));
      owner.Execute("grant insert, update, delete on xianlu to travel_viewer");
    }
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 九寨沟五日游信息已保存.\t");
    EXPECT_EQ(Stored("select ChengRenJia from xianlu where MingCheng='九寨沟五日游'"), "3280");
  });
}

// Two operators with 公司信息 open: the other stores a new telephone; this operator's 确定
// (a new fax) is refused with the reason and the offer. Kept, the dialog keeps the fax and
// the other's telephone stays; read, the dialog shows it, and the fax typed again is
// stored beside it.
TEST_F(ServerRoad, TheCompanyProfileAnotherOperatorChangedIsNotOverwritten) {
  const String both = "select Tel || '/' || Fax from Company";
  RunProgram([&] {
    StartOtherProgram();
    SaveOverAnotherOperatorsChange(
        "公司信息", [&] { ClickMenu(Main(), {"文件", "公司信息"}); },
        [] {
          TCompany company;
          company.Load();
          company.Tel = "0571-88886666";
          company.Save();
        },
        [&](TCustomForm* Dialog) { TypeInto(FieldOf(Dialog, "传真号码"), "0571-99990000"); },
        [&](TCustomForm* Dialog) {
          EXPECT_EQ(FieldOf(Dialog, "传真号码")->Text(), "0571-99990000");
          EXPECT_EQ(FieldOf(Dialog, "联系电话")->Text(), "");
          EXPECT_EQ(Stored(both), "0571-88886666/");
        },
        [&](TCustomForm* Dialog) {
          EXPECT_EQ(FieldOf(Dialog, "联系电话")->Text(), "0571-88886666");
          EXPECT_EQ(FieldOf(Dialog, "传真号码")->Text(), "");
        });
    EXPECT_EQ(Stored(both), "0571-88886666/0571-99990000");
  });
}

// The other operator saves the company profile after this program started: 公司信息 shows
// it as it opens, and 确定 without a change saves it without a word of a conflict.
TEST_F(ServerRoad, TheCompanyProfileShowsWhatAnotherOperatorSavedSinceTheStart) {
  RunProgram([&] {
    StartOtherProgram();
    Other->Act([] {
      TCompany company;
      company.Load();
      company.CompanyName = "岫禾旅行社";
      company.Tel = "0571-88886666";
      company.Save();
    });
    const std::size_t told = Dialogs.Calls().size();
    WhileModal(
        [&] {
          TCustomForm* dialog = ActiveForm();
          ASSERT_EQ(dialog->Caption(), "公司信息");
          EXPECT_EQ(FieldOf(dialog, "企业名称")->Text(), "岫禾旅行社");
          EXPECT_EQ(FieldOf(dialog, "联系电话")->Text(), "0571-88886666");
          Click(FindControl(dialog, "确定"));
        },
        [&] { ClickMenu(Main(), {"文件", "公司信息"}); });
    EXPECT_EQ(Dialogs.Calls().size(), told) << LastDialogText();
    EXPECT_EQ(Stored("select CompanyName || '/' || Tel from Company"), "岫禾旅行社/0571-88886666");
  });
}

// The server's administrator lets a statement wait at most half a second for what another
// session holds. While the other operator's change of a route is unfinished, this
// operator's save of it and the search of the list are cancelled by the server: each is
// told in the operator's words (no error box, no SQL), nothing is stored, the typing stays
// and the list keeps its rows. Once the other's change is over the same save goes through.
TEST_F(ServerRoad, AStatementTheServerCancelsIsANoticeAndTheTypingStays) {
  {
    TDatabase admin;
    ASSERT_TRUE(admin.Connect(OtherConnection));
    admin.ExecSQL("do $$ begin execute format('alter database %I set lock_timeout = %L', current_database(), "
                  "'500ms'); end $$");
  }
  RunProgram([&] {
    TCustomForm* list = nullptr;
    TCustomForm* editor = OpenRouteTheOtherAdded(list);
    ASSERT_NE(editor, nullptr);
    TypeInto(FieldOf(editor, "儿童报价"), "800");

    TDatabase& other = Other->Db();
    other.Connection()->BeginTrans();
    other.ExecSQL("update xianlu set ShuoMing = '改线路中' where Id = 1");
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    Told(LockTimeoutText);
    EXPECT_EQ(Text(editor, "儿童报价"), "800");
    EXPECT_EQ(Stored("select ErTongJia from xianlu where Id = 1"), "600");
    Screenshot("ServerRoad-save-cancelled-by-the-server");

    other.ExecSQL("lock table xianlu in access exclusive mode");
    Answer(mrOk);
    list->Show();
    H.RunUntilIdle();
    Click(FindControl(list, "查询"));
    Told(LockTimeoutText);
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"黄山"}) << "the list keeps its rows";
    other.Connection()->RollbackTrans();

    editor->Show();
    H.RunUntilIdle();
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 黄山信息已修改.\t");
    EXPECT_EQ(Stored("select ErTongJia from xianlu where Id = 1"), "800");
  });
}

// Two administrators open operator op1: the other grants 线路删除 and saves; this one's
// save (a note) is refused with the reason and the grant stays. Read again, the editor
// ticks the grant, and the note goes on top of it.
TEST_F(ServerRoad, AnOperatorAnotherAdministratorChangedIsNotOverwritten) {
  const String stored = "select Rights || '/' || Note from operator where LoginId='op1'";
  RunProgram([&] {
    StartOtherProgram();
    OtherAddsOperatorOp1();
    WhileModal(
        [&] {
          TCustomForm* operators = ActiveForm();
          ASSERT_EQ(operators->Caption(), "操作员及权限");
          ClickOperator(operators, "op1");
          SaveOverAnotherOperatorsChange(
              "操作员属性", [&] { Click(FindControl(operators, "属性")); },
              [] {
                TOperatorSet set;
                ASSERT_TRUE(set.LocateOperator("op1"));
                set.UpdateOperator("op1", set.PasswdField->AsString(), ",2,,1,", "", "", "王芳");
              },
              [&](TCustomForm* Editor) { TypeInto(FieldOf(Editor, "备注"), "夜班"); },
              [&](TCustomForm* Editor) {
                EXPECT_EQ(FieldOf(Editor, "备注")->Text(), "夜班");
                EXPECT_EQ(Stored(stored), ",2,,1,/");
              },
              [&](TCustomForm* Editor) {
                EXPECT_EQ(FieldOf(Editor, "备注")->Text(), "");
                auto* rights = dynamic_cast<TCheckListBox*>(FindControl(Editor, "CheckListBox1"));
                ASSERT_NE(rights, nullptr);
                EXPECT_TRUE(rights->Checked(rights->Items()->IndexOf("线路删除")));
              });
          Click(FindControl(operators, "关闭"));
        },
        [&] { ClickMenu(Main(), {"文件", "操作员及权限"}); });
    EXPECT_EQ(Stored(stored), ",2,,1,/夜班");
  });
}

// Two administrators add login op1 at once: the one who comes second is told that the
// login exists (not the database's words), the list shows op1, and the editor comes back.
TEST_F(ServerRoad, AddingALoginAnotherAdministratorAddedSaysItExistsAndListsIt) {
  RunProgram([&] {
    StartOtherProgram();
    WhileModal(
        [&] {
          TCustomForm* operators = ActiveForm();
          ASSERT_EQ(operators->Caption(), "操作员及权限");
          EXPECT_EQ(Listed(operators), std::vector<String>{});
          std::shared_ptr<bool> again;
          WhileModal(
              [&] {
                TCustomForm* editor = ActiveForm();
                ASSERT_EQ(editor->Caption(), "操作员属性");
                TypeInto(FieldOf(editor, "登陆名"), "op1");
                TypeInto(FieldOf(editor, "姓名"), "王芳");
                Other->Act([] {
                  TOperatorSet set;
                  set.AddOperator("op1", "other", ",2,", "", "", "李明");
                });
                Answer(mrOk);  // the notice
                again = WhenModalWaitsAgain([&] {
                  TCustomForm* shown = ActiveForm();
                  ASSERT_EQ(shown->Caption(), "操作员属性");
                  EXPECT_EQ(LastDialogText(), "\r\n登陆名 op1 已经存在\t");
                  EXPECT_EQ(Listed(operators), std::vector<String>{"op1"});
                  Click(FindControl(shown, "取消"));
                });
                Click(FindControl(editor, "确定"));
              },
              [&] { Click(FindControl(operators, "添加")); });
          EXPECT_TRUE(again && *again) << "the editor did not come back";
          EXPECT_EQ(Listed(operators), std::vector<String>{"op1"});
          Click(FindControl(operators, "关闭"));
        },
        [&] { ClickMenu(Main(), {"文件", "操作员及权限"}); });
    EXPECT_EQ(Stored("select Name from operator where LoginId='op1'"), "李明");
  });
}

// Two administrators: the other deletes operator op1 while this one has it open in 操作员属性.
// This one's 确定 says that op1 is gone (never passes for saved), the list lets it go, the
// editor does not come back, and op1 is not made again.
TEST_F(ServerRoad, SavingAnOperatorAnotherAdministratorDeletedSaysItIsGone) {
  RunProgram([&] {
    StartOtherProgram();
    OtherAddsOperatorOp1();
    WhileModal(
        [&] {
          TCustomForm* operators = ActiveForm();
          ASSERT_EQ(operators->Caption(), "操作员及权限");
          ClickOperator(operators, "op1");
          const std::size_t asked = Dialogs.Calls().size();
          WhileModal(
              [&] {
                TCustomForm* editor = ActiveForm();
                ASSERT_EQ(editor->Caption(), "操作员属性");
                TypeInto(FieldOf(editor, "备注"), "夜班");
                Other->Act([] { TOperatorSet().DeleteOperator("op1"); });
                Answer(mrOk);  // the notice
                Click(FindControl(editor, "确定"));
              },
              [&] { Click(FindControl(operators, "属性")); });
          ASSERT_EQ(Dialogs.Calls().size(), asked + 1) << "told nothing";
          EXPECT_EQ(LastDialogText(), "\r\n该记录已被其他操作员删除.\t");
          EXPECT_EQ(ActiveForm(), operators) << "the editor came back";
          EXPECT_EQ(Listed(operators), std::vector<String>{});
          EXPECT_FALSE(FindControl(operators, "属性")->Enabled());
          Click(FindControl(operators, "关闭"));
        },
        [&] { ClickMenu(Main(), {"文件", "操作员及权限"}); });
    EXPECT_EQ(Stored("select count(*) from operator where LoginId='op1'"), "0");
  });
}

// The settings dialog with 服务器 left empty: the program connects to this computer on the
// port typed there (the test's own server, never the default port), and the start goes
// on to the login.
TEST_F(ServerRoad, AnEmptyServerConnectsToThisComputerOnTheTypedPort) {
  const String database = Server()->FreshDatabase();
  {
    TConfiger settings;
    settings.providerIdx = 0;
    settings.mssqlServer = "";
    settings.mssqlPort = Server()->Port();
    settings.mssqlDb = "travel_no_such_database";
    settings.mssqlUser = Server()->User();
    settings.Save();
  }
  Answer(mrOk);  // the first attempt's failure, told
  RunProgram(
      [&] {
        TCustomForm* dialog = ActiveForm();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->Name(), "DBConfigFrm");
        EXPECT_EQ(FieldOf(dialog, "服务器")->Text(), "");
        EXPECT_EQ(FieldOf(dialog, "端口")->Text(), std::to_string(Server()->Port()));
        TypeInto(FieldOf(dialog, "数据库名"), database);
        WhenModalWaitsAgain([&] { LogIn("sa", ""); });
        Click(FindControl(dialog, "确定"));
      },
      [&] {
        ASSERT_EQ(Dialogs.Calls().size(), 1u) << LastDialogText();
        EXPECT_NE(Dialogs.Calls()[0].Text.find("数据库服务器上没有名为 \"travel_no_such_database\" 的数据库"),
                  String::npos)
            << Dialogs.Calls()[0].Text;
        EXPECT_EQ(DatabaseValue("select current_database()"), database);
        // The status bar and the about box name the server the connection uses, not a
        // lone ",<port>".
        const String shown = "localhost," + std::to_string(Server()->Port());
        auto* main = dynamic_cast<TmainFrm*>(Main());
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->StatusBar1->Panels()->Items(0)->Text(), shown);
        WhileModal(
            [&] {
              auto* about = dynamic_cast<TaboutFrm*>(ActiveForm());
              ASSERT_NE(about, nullptr);
              EXPECT_EQ(about->lblDatabase1->Caption(), shown);
              Click(FindControl(about, "确定"));
            },
            [&] { ClickMenu(Main(), {"帮助", "关于..."}); });
      });
}

// The port typed into the settings dialog is read in decimal only: "$" and the server's port
// in hexadecimal is told as no port number, naming the field, with the focus back in it;
// the dialog stays open and nothing is saved. The port typed in decimal then connects.
TEST_F(ServerRoad, APortTypedInHexadecimalIsRefusedInTheSettingsDialog) {
  const String database = Server()->FreshDatabase();
  {
    TConfiger settings;
    settings.providerIdx = 0;
    settings.mssqlServer = Server()->Host();
    settings.mssqlPort = 1;  // nobody listens there
    settings.mssqlDb = database;
    settings.mssqlUser = Server()->User();
    settings.Save();
  }
  char typed[16];
  std::snprintf(typed, sizeof typed, "$%x", static_cast<unsigned>(Server()->Port()));
  const String hex = typed;
  Answer(mrOk);  // the first attempt's failure, told
  std::shared_ptr<bool> refused;
  RunProgram(
      [&] {
        TCustomForm* dialog = ActiveForm();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->Name(), "DBConfigFrm");
        TypeInto(FieldOf(dialog, "端口"), hex);
        Answer(mrOk);  // the refusal
        refused = WhenModalWaitsAgain([&, dialog] {
          Told("端口 \"" + hex + "\" 不是有效的整数,请输入数据库服务器的端口号.");
          ASSERT_EQ(ActiveForm(), dialog) << "the dialog stays open";
          EXPECT_EQ(dialog->ActiveControl(), FieldOf(dialog, "端口"));
          EXPECT_EQ(FieldOf(dialog, "端口")->Text(), hex);
          EXPECT_EQ(TConfiger().mssqlPort, 1) << "nothing saved";
          TypeInto(FieldOf(dialog, "端口"), std::to_string(Server()->Port()));
          WhenModalWaitsAgain([&] { LogIn("sa", ""); });
          Click(FindControl(dialog, "确定"));
        });
        Click(FindControl(dialog, "确定"));
      },
      [&] {
        EXPECT_TRUE(refused && *refused) << "the dialog did not wait again after the refusal";
        EXPECT_EQ(DatabaseValue("select current_database()"), database);
        EXPECT_EQ(TConfiger().mssqlPort, Server()->Port());
      });
}

// A cfg.ini copied from another computer arrives readable by everyone: the program makes it
// its owner's alone as it starts, before anyone logs in.
TEST_F(ServerRoad, ACopiedSettingsFileIsMadePrivateAsTheProgramStarts) {
  const fs::path file = Folder() / "cfg.ini";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  fs::perms atLogin = fs::perms::unknown;
  RunProgram(
      [&] {
        atLogin = fs::status(file).permissions() & fs::perms::all;
        LogIn("sa", "");
      },
      [&] { EXPECT_EQ(atLogin, fs::perms::owner_read | fs::perms::owner_write); });
}

}  // namespace
