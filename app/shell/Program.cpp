#include "app/shell/Program.h"

#include <memory>

#include "app/data/Configer.h"
#include "app/data/Database.h"
#include "app/data/Notices.h"
#include "app/data/Schema.h"
#include "app/data/TableSet.h"
#include "app/shell/DBConfig.h"
#include "app/shell/Links.h"
#include "app/shell/MainForm.h"
#include "app/shell/ServerWait.h"
#include "app/shell/ErrorReportDlg.h"
#include "app/shell/Settings.h"
#include "app/shell/Splash.h"
#include "app/shell/zrProj.h"
#include "platform/db/ADODB.h"
#include "platform/ui/Forms.h"

namespace {
TNewDatabaseStep& NewDatabaseStep() {
  static TNewDatabaseStep step;
  return step;
}
}  // namespace

TNewDatabaseStep SetNewDatabaseStep(TNewDatabaseStep Step) {
  TNewDatabaseStep previous = std::move(NewDatabaseStep());
  NewDatabaseStep() = std::move(Step);
  return previous;
}

bool PrepareDatabase() {
  // A failure here (no right to create an index, a lost connection) is told; the program
  // goes on with what the database has. Without a table, or without the right to read one,
  // it would only meet one error after another, each in the database's words: it says why
  // once, and ends.
  bool fresh = false;
  try {
    fresh = CreateTables(*AppDatabase);
  } catch (const ETableMissing& e) {
    ShowInfo(e.Message() + "\r\n没有这张数据表本程序无法工作, 现在退出.");
    return false;
  } catch (const ETableNotReadable& e) {
    ShowInfo(e.Message() + "\r\n没有读取这张数据表的权限本程序无法工作, 现在退出.");
    return false;
  } catch (const ESchemaChangeRefused& e) {
    ShowInfo(e.Message());
  } catch (const Exception& e) {
    ShowInfo("创建数据表时失败,提示如下:\r\n" + e.Message());
  }
  if (fresh && NewDatabaseStep()) NewDatabaseStep()();
  return true;
}

void ShowWaitCursorDuringStatements(TADOConnection* Connection) {
  struct TWait {
    int Depth = 0;
    TCursor Saved = crDefault;
  };
  auto wait = std::make_shared<TWait>();
  Connection->OnWillExecute = [wait](TADOConnection*, const String&) {
    if (wait->Depth++ == 0 && Screen) {
      wait->Saved = Screen->Cursor();
      Screen->SetCursor(crHourGlass);
    }
  };
  Connection->OnExecuteComplete = [wait](TADOConnection*, const String&) {
    if (--wait->Depth == 0 && Screen) Screen->SetCursor(wait->Saved);
  };
}

int RunProgram() {
  // A cfg.ini copied from another computer, or unpacked, may be readable by everyone: it
  // holds the server's password, so it is made private before anything else.
  KeepConfigPrivate(false);
  Application->SetTitle(ProductTitle);
  SetApplicationTitle(ProductTitle);
  Application->ProcessMessages();
  ReadBuildText();
  SetHelpOpener(OpenHelpTopic);

  auto splash = std::make_unique<TSplashFrm>(nullptr);
  splash->Show();
  splash->ShowHint("正在连接数据库,请稍候...");
  ShowWaitCursorDuringStatements(AppDatabase->Connection());
  ShowWhileWaitingForServer(AppDatabase->Connection());
  if (!ConnectDatabase()) return 0;
  splash->ShowHint("数据库连接成功,请稍候...");
  if (!PrepareDatabase()) return 0;

  // From here on every error that reaches the message loop offers a defect report.
  auto pub = std::make_unique<TPubFrm>(nullptr);
  auto* main = Application->CreateForm<TmainFrm>();
  AppCompany->Load();
  splash.reset();

  if (main->DoLogin()) {
    Application->Run();
  } else {
    main->Close();
  }
  return 0;
}
