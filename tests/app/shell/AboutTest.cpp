/*
 * Drives the about box, the company profile opened from it and the tip window, and checks what
 * they show and store. Where a window runs modally, the steps are queued with H.Then first and the
 * Show call comes last, since it returns only once a step has closed the window. The other checks
 * build a TTipsFrm directly and call its methods without showing it. The tip checks share the
 * stored DailyTipPrompt setting and the help opener.
 */
#include "app/shell/About.h"

#include <set>
#include <vector>

#include "app/shell/CompanyInfo.h"
#include "app/shell/Program.h"
#include "app/shell/Settings.h"
#include "app/shell/zrProj.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/DataWindowTest.h"

namespace {

class AboutTest : public DataWindowTest {
protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    AppCompany->Load();
  }
  void TearDown() override {
    // The opener set by a test holds a reference to that test's local topics, which is gone by
    // now.
    SetHelpOpener(nullptr);
    DataWindowTest::TearDown();
  }
  template <class T>
  T* Active() {
    return Top<T>();
  }
};

TEST_F(AboutTest, AboutBoxShowsTheProductTheFolderAndTheDatabaseFile) {
  H.Then([&] {
    auto* box = Active<TaboutFrm>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->LblProductName1->Caption(), "岫禾旅行社管理系统");
    EXPECT_EQ(box->LblVersion1->Caption(), "单机版 1.01.130119 ");  // no cfg.ini build suffix
    EXPECT_EQ(box->LblProductCode1->Caption(), "ZRDSK101");
    EXPECT_EQ(box->lblExePath1->Caption(), Folder.string());
    EXPECT_EQ(box->lblDatabase1->Caption(), (Folder / "travel.mdb").string());
    H.Click(Centre(box->Button1));
  });
  H.Then([&] {
    // The company profile, read-only: OK disabled, Cancel closes.
    auto* company = Active<TCompanyInfoFrm>();
    ASSERT_NE(company, nullptr);
    EXPECT_FALSE(company->OkBtn1->Enabled());
    H.Key(VK_ESCAPE);
  });
  // Esc closed only the profile, so the about box is on top again; this second Esc lets
  // ShowAboutBox return.
  H.Then([&] {
    ASSERT_NE(Active<TaboutFrm>(), nullptr);
    H.Key(VK_ESCAPE);
  });
  ShowAboutBox();
}

TEST_F(AboutTest, TipsComeAtRandomAndTheBoxKeepsItsState) {
  TTipsFrm tips(nullptr);
  for (const String& tip : ProgramTips()) tips.AddTip(tip);
  std::set<String> seen;
  // With equal odds, 300 draws miss one of seven tips with a chance of about 7 * (6/7)^300,
  // practically zero.
  for (int i = 0; i < 300; ++i) {
    tips.ShowRandomTip();
    seen.insert(tips.Memo1->Text());
  }
  ASSERT_EQ(ProgramTips().size(), 7u);
  EXPECT_EQ(seen.size(), 7u);  // the seventh included
  EXPECT_EQ(seen.count("\r\n\r\n在所有窗体上按F1键可打开相应的帮助"), 1u);

  std::vector<String> topics;
  SetHelpOpener([&](const String& Topic) { topics.push_back(Topic); });
  H.Then([&] {
    auto* t = Active<TTipsFrm>();
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->Memo1->Text().empty());
    // Read before the click, which flips the box: the stored setting must then be the opposite.
    bool wanted = t->CheckBox1->Checked();
    H.Click(Centre(t->CheckBox1));
    H.RunUntilIdle();
    EXPECT_EQ(AppKeyValues->DailyTipPrompt(), !wanted);
    H.Click(Centre(t->HelpBtn1));
    H.RunUntilIdle();
    H.Click(Centre(t->CloseBtn1));

  });
  ShowTipOfTheDay(nullptr);
  EXPECT_EQ(topics, std::vector<String>{"Tips"});
  bool stored = AppKeyValues->DailyTipPrompt();
  // A second showing must open with the state the first one stored.
  H.Then([&] {
    EXPECT_EQ(Active<TTipsFrm>()->CheckBox1->Checked(), stored);
    H.Key(VK_ESCAPE);
  });
  ShowTipOfTheDay(nullptr);
}

// The tip window's handlers by name: the box's state stored, the help page, the close.
TEST_F(AboutTest, TheTipWindowsHandlersStoreTheBoxOpenHelpAndClose) {
  std::vector<String> topics;
  SetHelpOpener([&](const String& Topic) { topics.push_back(Topic); });
  TTipsFrm tips(nullptr);
  // Both values are tried, so one pass must change the setting whatever it was before.
  for (const bool wanted : {true, false}) {
    tips.CheckBox1->SetChecked(wanted);
    tips.CheckBox1Click(nullptr);
    EXPECT_EQ(AppKeyValues->DailyTipPrompt(), wanted);
  }
  tips.HelpBtn1Click(nullptr);
  EXPECT_EQ(topics, std::vector<String>{"Tips"});
  tips.CloseBtn1Click(nullptr);
  EXPECT_EQ(tips.ModalResult(), mrOk);
}

}  // namespace
