// F1 in every window the operator can open finds a help page of that window's own among
// the pages shipped beside the program: every list, every editor and quick entry, the
// dialogs of the lists and of the administration.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/lists/BatchUpdate.h"
#include "app/lists/DataExporter.h"
#include "app/lists/ListsUnit.h"
#include "app/lists/Reporter.h"
#include "app/lists/TuanduiPickFrm.h"
#include "app/shell/About.h"
#include "app/shell/BackupDlg.h"
#include "app/shell/ClearDataDlg.h"
#include "app/shell/CompanyInfo.h"
#include "app/shell/DBConfig.h"
#include "app/shell/ErrorReportDlg.h"
#include "app/shell/ListWindows.h"
#include "app/shell/Login.h"
#include "app/shell/OperatorAdmin.h"
#include "app/shell/PasswordChanger.h"
#include "app/shell/ToolsDlg.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

// Each test opens one window at a time, takes the topic from PressF1 and hands it to ExpectPage.
// SetUp puts a recorder in place of the help opener, so a press of F1 only adds a string to
// Topics.
class HelpPagesTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    InitializeListsUnit();
    SetHelpOpener([this](const String& Topic) { Topics.push_back(Topic); });
  }
  void TearDown() override {
    // The recorder holds this fixture's pointer, so it is taken out first; a help request during
    // the rest of the teardown can't reach Topics.
    SetHelpOpener(nullptr);
    // Main is released while the lists unit is still initialized, and the base fixture is taken
    // down last, the reverse of SetUp.
    Main.reset();
    FinalizeListsUnit();
    EditorTest::TearDown();
  }
  // The topic that F1 in the window on top asks for.
  String PressF1() {
    // Emptied on each call, so the count below covers this key press alone.
    Topics.clear();
    // Work still queued from showing the window runs before the key goes in; the second run lets
    // the key's effect reach Topics before it is read.
    H.RunUntilIdle();
    H.Key(VK_F1);
    H.RunUntilIdle();
    // Anything but exactly one request comes back as text such as "(0 topics)", which then fails
    // as a page name in ExpectPage and shows the count in the message.
    return Topics.size() == 1 ? Topics.front() : "(" + std::to_string(Topics.size()) + " topics)";
  }
  // Both checks are EXPECTs, so a window without a page is reported and the caller's loop goes on
  // to the next one.
  static void ExpectPage(const String& Window, const String& Topic) {
    EXPECT_FALSE(Topic.empty()) << Window;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(TRAVEL_SOURCE_DIR) / "app" / "resources" / "help" /
                                        (Topic + ".htm")))
        << Window << " looks for help/" << Topic << ".htm";
  }
  std::vector<String> Topics;
};

TEST_F(HelpPagesTest, EveryChildWindowHasAPageOfItsOwn) {
  const char* windows[] = {
      "TXianluListFrm",     "TTuanduiListFrm",     "TDanWeiKeHuListFrm", "TGerenKeHuListFrm",
      "TLvXingSheListFrm",  "TJiaMengListFrm",     "TYuangongListFrm",   "TYoukeZixunListFrm",
      "TBaomingListFrm",    "TTousuListFrm",       "THuoCheListFrm",     "TQiCheListFrm",
      "TLunChuanListFrm",   "TFeijiListFrm",       "TJingdianListFrm",   "TJiudianListFrm",
      "TCanyinListFrm",     "TGuowuListFrm",       "TDingpiaoListFrm",   "TQianzhengListFrm",
      "TDaoyouListFrm",     "TCheduiListFrm",      "TGerenKeHuBirthdayHintFrm", "TYuangongBirthdayHintFrm",
      "TXianluEditFrm",     "TTuanduiEditFrm",     "TDanWeiKeHuEditFrm", "TGerenKeHuEditFrm",
      "TLvXingSheEditFrm",  "TJiaMengEditFrm",     "TYuangongEditFrm",   "TYoukeZixunEditFrm",
      "TBaomingEditFrm",    "TTousuEditFrm",       "TYoukeZixunAddFrm",  "TBaomingAddFrm",
      "TTousuAddFrm",
  };
  std::vector<String> topics;
  for (const char* name : windows) {
    SCOPED_TRACE(name);
    // The class is looked up by its name at run time; a null here ends the whole test, leaving the
    // later names untried.
    TClass cls = GetClass(name);
    ASSERT_NE(cls, nullptr);
    TCustomForm* form = ShowChildForm(cls);
    ASSERT_NE(form, nullptr);
    String topic = PressF1();
    ExpectPage(name, topic);
    topics.push_back(topic);
    delete form;  // no question about what a new editor holds
    H.RunUntilIdle();
  }
  // Each window its own page (the list and its editor differ too).
  std::sort(topics.begin(), topics.end());
  // Sorting puts equal topics side by side, so adjacent_find reaches the end only if no two match:
  // b, a, b becomes a, b, b and stops at the first b.
  EXPECT_EQ(std::adjacent_find(topics.begin(), topics.end()), topics.end());

}

TEST_F(HelpPagesTest, EveryDialogHasAPageOfItsOwn) {
  struct TCase {
    const char* Window;
    // A function for each dialog, since some constructors take more than an owner (TToolEditorFrm
    // a number, TBuggerFrm an exception), and so that each is built only when its turn comes.
    std::function<TForm*()> Make;
  };
  const TCase cases[] = {
      {"TTuanduiPickFrm", [] { return new TTuanduiPickFrm(nullptr); }},
      {"TBatchUpdateFrm", [] { return new TBatchUpdateFrm(nullptr); }},
      {"TDataExporterFrm", [] { return new TDataExporterFrm(nullptr); }},
      {"TReporterFrm", [] { return new TReporterFrm(nullptr); }},
      {"TOperatorsFrm", [] { return new TOperatorsFrm(nullptr); }},
      {"TOperatorEditorFrm", [] { return new TOperatorEditorFrm(nullptr); }},
      {"TFrmBackup", [] { return new TFrmBackup(nullptr); }},
      {"TDirPickerFrm", [] { return new TDirPickerFrm(nullptr); }},
      {"TClearDataFrm", [] { return new TClearDataFrm(nullptr); }},
      {"TToolsFrm", [] { return new TToolsFrm(nullptr); }},
      {"TToolEditorFrm", [] { return new TToolEditorFrm(nullptr, 0); }},
      {"TCompanyInfoFrm", [] { return new TCompanyInfoFrm(nullptr); }},
      {"TPasswordChangerFrm", [] { return new TPasswordChangerFrm(nullptr); }},
      {"TLoginFrm", [] { return new TLoginFrm(nullptr); }},
      {"TaboutFrm", [] { return new TaboutFrm(nullptr); }},
      {"TTipsFrm", [] { return new TTipsFrm(nullptr); }},
      {"TBuggerFrm", [] { return new TBuggerFrm(nullptr, Exception("测试")); }},
      {"TDBConfigFrm", [] { return new TDBConfigFrm(nullptr); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Window);
    // Made without an owner, the dialog belongs to this pointer and is gone before the next one is
    // built.
    std::unique_ptr<TForm> dialog(c.Make());
    // Show returns at once, where a modal call would wait for the dialog to close before F1 could
    // be pressed.
    dialog->Show();
    ExpectPage(c.Window, PressF1());
  }
}

}  // namespace
