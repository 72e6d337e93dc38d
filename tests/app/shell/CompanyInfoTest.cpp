#include "app/shell/CompanyInfo.h"

#include "app/data/TableSet.h"
#include "app/shell/Operators.h"
#include "app/shell/Program.h"
#include "app/shell/Settings.h"
#include "app/shell/zrProj.h"
#include "platform/ui/StdCtrls.h"
#include "ShellDbTestSupport.h"
#include "tests/app/OtherProgram.h"
#include "tests/app/shell/DataWindowTest.h"

namespace {

class CompanyInfoTest : public DataWindowTest {
protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    AppCompany->Load();
  }
  TCompanyInfoFrm* Dialog() { return dynamic_cast<TCompanyInfoFrm*>(Screen->ActiveCustomForm()); }
};

TEST_F(CompanyInfoTest, OkSavesTheProfileAndReadOnlyShowsItWithOkDisabled) {
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    Dialog()->EdtCompany1->SetText("岫禾旅行社");
    Dialog()->EdtLawMan1->SetText("张经理");
    Dialog()->edtZip1->SetText("110000");
    Dialog()->MemIntrol1->SetText("专营东北线路");
    H.Click(Centre(Dialog()->OkBtn1));
  });
  AppCompany->Edit(false);
  TCompany stored;
  stored.Load();
  EXPECT_EQ(stored.CompanyName, "岫禾旅行社");
  EXPECT_EQ(stored.Manager, "张经理");
  EXPECT_EQ(stored.Zip, "110000");
  EXPECT_EQ(stored.Profile, "专营东北线路");

  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_FALSE(Dialog()->OkBtn1->Enabled());
    EXPECT_EQ(Dialog()->EdtCompany1->Text(), "岫禾旅行社");
    Dialog()->EdtCompany1->SetText("改了");
    H.Key(VK_ESCAPE);
  });
  AppCompany->Edit(true);
  stored.Load();
  EXPECT_EQ(stored.CompanyName, "岫禾旅行社");
  EXPECT_EQ(AppCompany->CompanyName, "岫禾旅行社");
}

TEST_F(CompanyInfoTest, WithoutTheRightTheCommandSaysSoAndOpensNothing) {
  AppOperator->Load("wang");  // holds right 1 only
  Dialogs.Answer(mrOk);
  EXPECT_THROW(EditCompanyInfo(), EAbort);  // no step scripted: a dialog would fail the run
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "\r\n对不起,您没有该功能的操作权限,请与管理员联系(10000).\t");
}

TEST_F(CompanyInfoTest, FailedSaveIsShownUndoneInMemoryAndTheDialogComesBackWithTheText) {
  TCompany company;
  company.CompanyName = "旧名";
  company.Save();
  company.Load();
  // The database refuses every change of the profile.
  AppDatabase->Execute("create trigger NoChange before update on Company begin select raise(abort, 'locked'); end");
  Dialogs.Answer(mrOk);
  H.Then([&] {
    Dialog()->EdtCompany1->SetText("新名");
    H.Click(Centre(Dialog()->OkBtn1));
  });
  String nameAfterFailure;
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr) << "shown again";
    EXPECT_EQ(Dialog()->EdtCompany1->Text(), "新名") << "the user's text is kept";
    nameAfterFailure = company.CompanyName;
    H.Key(VK_ESCAPE);
  });
  company.Edit(false);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].DlgType, mtInformation);
  EXPECT_NE(Dialogs.Calls()[0].Text.find("locked"), String::npos);
  EXPECT_EQ(nameAfterFailure, "旧名") << "reloaded: the typed name is not kept in memory";
  company.Load();
  EXPECT_EQ(company.CompanyName, "旧名");
}

// Each of the seven properties reads its own control and writes into it, and no other.
TEST_F(CompanyInfoTest, EachPropertyReadsAndWritesItsOwnControl) {
  TCompanyInfoFrm dlg(nullptr);
  using F = TCompanyInfoFrm;
  const struct {
    const char* Name;
    String (F::*Get)() const;
    void (F::*Set)(const String&);
    TControl* Control;
  } cases[] = {
      {"CompanyName", &F::CompanyName, &F::SetCompanyName, dlg.EdtCompany1},
      {"Lawman", &F::Lawman, &F::SetLawman, dlg.EdtLawMan1},
      {"Tel", &F::Tel, &F::SetTel, dlg.EdtTel1},
      {"Fax", &F::Fax, &F::SetFax, dlg.EdtFax1},
      {"Address", &F::Address, &F::SetAddress, dlg.EdtAddress1},
      {"Zip", &F::Zip, &F::SetZip, dlg.edtZip1},
      {"Profile", &F::Profile, &F::SetProfile, dlg.MemIntrol1},
  };
  for (const auto& c : cases) (dlg.*c.Set)(String("写入 ") + c.Name);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Control->Text(), String("写入 ") + c.Name);
    c.Control->SetText(String("控件 ") + c.Name);
    EXPECT_EQ((dlg.*c.Get)(), String("控件 ") + c.Name);
  }
  dlg.SetProfile("第一行\r\n第二行");
  EXPECT_EQ(dlg.Profile(), "第一行\r\n第二行");
}

// Another operator stores the telephone while the dialog is open; this operator's OK (a
// new fax) is refused with the offer: kept, the input stays; read, the dialog shows the
// stored profile, and the fax typed again is saved beside the other's telephone.
TEST_F(CompanyInfoTest, AProfileAnotherOperatorChangedMeanwhileIsNotOverwritten) {
  Dialogs.Answer(mrNo);   // keep the input
  Dialogs.Answer(mrYes);  // read what the other stored
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    AppDatabase->Execute("update Company set Tel='0571-88886666'");
    Dialog()->EdtFax1->SetText("0571-99990000");
    H.Click(Centre(Dialog()->OkBtn1));
  });
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->EdtFax1->Text(), "0571-99990000");
    EXPECT_EQ(Dialog()->EdtTel1->Text(), "");
    EXPECT_EQ(Value("select Tel || '/' || Fax from Company"), "0571-88886666/");
    H.Click(Centre(Dialog()->OkBtn1));  // refused again: this time the stored profile is read
  });
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->EdtTel1->Text(), "0571-88886666");
    EXPECT_EQ(Dialog()->EdtFax1->Text(), "");
    Dialog()->EdtFax1->SetText("0571-99990000");
    H.Click(Centre(Dialog()->OkBtn1));
  });
  AppCompany->Edit(false);
  EXPECT_EQ(Value("select Tel || '/' || Fax from Company"), "0571-88886666/0571-99990000");
  EXPECT_EQ(AppCompany->Tel, "0571-88886666");
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  for (const TDialogCall& call : Dialogs.Calls()) {
    EXPECT_EQ(call.DlgType, mtWarning);
    EXPECT_NE(call.Text.find(RecordChangedText), String::npos) << call.Text;
  }
}

// Two operators on one database (the desktop file both programs open, or the server): the
// dialog reads the profile as it opens, so it shows what the other operator saved since
// this program started, and saving it unchanged is no conflict; a change the other makes
// after the dialog opened still is one.
class CompanyProfileTogetherTest : public ShellDbTest {
protected:
  TCompanyInfoFrm* Dialog() { return dynamic_cast<TCompanyInfoFrm*>(Screen->ActiveCustomForm()); }
  TPoint Centre(TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }
  // The other operator's program saves the profile with Change made to it.
  static void OtherSaves(TOtherProgram& Other, const std::function<void(TCompany&)>& Change) {
    Other.Act([&] {
      TCompany company;
      company.Load();
      Change(company);
      company.Save();
    });
  }
  THarness H;
};
SHELL_DB_TEST_ENGINES(CompanyProfileTogetherTest);

TEST_P(CompanyProfileTogetherTest, TheDialogShowsWhatAnotherOperatorSavedSinceTheStart) {
  AppCompany->Load();  // as the program's start read it: no profile yet
  TOtherProgram other(Conn);
  OtherSaves(other, [](TCompany& c) {
    c.CompanyName = "岫禾旅行社";
    c.Tel = "0571-88886666";
  });
  const String stored = "select CompanyName || '/' || coalesce(Tel, '') || '/' || coalesce(Fax, '') from Company";
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->EdtCompany1->Text(), "岫禾旅行社");
    EXPECT_EQ(Dialog()->EdtTel1->Text(), "0571-88886666");
    H.Click(Centre(Dialog()->OkBtn1));  // saved as shown: nothing to warn of
  });
  AppCompany->Edit(false);
  EXPECT_TRUE(Dialogs.Calls().empty());
  EXPECT_EQ(Value(stored), "岫禾旅行社/0571-88886666/");
  EXPECT_EQ(AppCompany->CompanyName, "岫禾旅行社");

  // The other operator changes the telephone while this dialog is open: this fax is not
  // saved over it.
  Dialogs.Answer(mrNo);  // keep what I typed
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    OtherSaves(other, [](TCompany& c) { c.Tel = "010-62345678"; });
    Dialog()->EdtFax1->SetText("0571-99990000");
    H.Click(Centre(Dialog()->OkBtn1));
  });
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr) << "refused, the dialog comes again";
    EXPECT_EQ(Dialog()->EdtFax1->Text(), "0571-99990000");
    H.Key(VK_ESCAPE);
  });
  AppCompany->Edit(false);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].DlgType, mtWarning);
  EXPECT_NE(Dialogs.Calls()[0].Text.find(RecordChangedText), String::npos) << Dialogs.Calls()[0].Text;
  EXPECT_EQ(Value(stored), "岫禾旅行社/010-62345678/");
}

}  // namespace
