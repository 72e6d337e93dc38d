#include "app/shell/Program.h"

#include "app/data/Database.h"
#include "app/data/Schema.h"
#include "app/data/TableSet.h"
#include "app/shell/DBConfig.h"
#include "app/shell/Links.h"
#include "app/shell/MainForm.h"
#include "app/shell/ErrorReportDlg.h"
#include "app/shell/Settings.h"
#include "app/shell/Splash.h"
#include "app/shell/zrProj.h"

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

void PrepareDatabase() {
  const bool fresh = !TableExists(*AppDatabase, "report");
  CreateBusinessTables(*AppDatabase);
  CreateSystemTables(*AppDatabase);
  if (fresh && NewDatabaseStep()) NewDatabaseStep()();
}

int RunProgram() {
  Application->SetTitle(ProductTitle);
  SetApplicationTitle(ProductTitle);
  Application->ProcessMessages();
  ReadBuildText();
  SetHelpOpener(OpenHelpTopic);

  auto splash = std::make_unique<TSplashFrm>(nullptr);
  splash->Show();
  splash->ShowHint("正在连接数据库,请稍候...");
  if (!ConnectDatabase()) return 0;
  splash->ShowHint("数据库连接成功,请稍候...");
  PrepareDatabase();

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
