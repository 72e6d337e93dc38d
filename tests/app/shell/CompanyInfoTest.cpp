#include "app/shell/CompanyInfo.h"

#include "app/shell/Settings.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/DataWindowTest.h"

namespace {

class CompanyInfoTest : public DataWindowTest {
protected:
  TCompanyInfoFrm* Dialog() { return Top<TCompanyInfoFrm>(); }
};

TEST_F(CompanyInfoTest, OkStoresTheSevenFieldsAndLaterLoadsFindThem) {
  AppOperator->Load("sa");
  H.Then([&] {
    TCompanyInfoFrm* d = Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption(), "公司信息");
    EXPECT_EQ(d->ClientWidth(), 602);
    EXPECT_EQ(d->ClientHeight(), 432);
    d->SetCompanyName("岫禾旅行社");
    d->SetLawman("张三");
    d->SetTel("010-1234");
    d->SetFax("010-5678");
    d->SetAddress("北京路1号");
    d->SetZip("100000");
    d->SetProfile("第一行\r\n第二行");
    H.Click(Centre(d->OkBtn1));
  });
  EditCompanyInfo();
  EXPECT_TRUE(Dialogs.Calls().empty());
  TCompany stored;
  stored.Load();
  EXPECT_EQ(stored.CompanyName, "岫禾旅行社");
  EXPECT_EQ(stored.Manager, "张三");
  EXPECT_EQ(stored.Tel, "010-1234");
  EXPECT_EQ(stored.Fax, "010-5678");
  EXPECT_EQ(stored.Address, "北京路1号");
  EXPECT_EQ(stored.Zip, "100000");
  EXPECT_EQ(stored.Profile, "第一行\r\n第二行");
  EXPECT_EQ(AppCompany->CompanyName, "岫禾旅行社");
}

TEST_F(CompanyInfoTest, WithoutTheRightTheDialogNeverOpens) {
  AppOperator->Load("wang");
  Dialogs.Answer(mrOk);
  EXPECT_THROW(EditCompanyInfo(), EAbort);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, Info("对不起,您没有该功能的操作权限,请与管理员联系(10000)."));
}

TEST_F(CompanyInfoTest, ReadOnlyAndCancelLeaveEverythingAsItWas) {
  TCompany company;
  company.CompanyName = "旧名";
  company.Save();
  company.Load();
  for (bool readOnly : {true, false}) {
    H.Then([&] {
      TCompanyInfoFrm* d = Dialog();
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->CompanyName(), "旧名");
      EXPECT_EQ(d->OkBtn1->Enabled(), !readOnly);
      d->SetCompanyName("新名");
      H.Key(VK_ESCAPE);
    });
    EditCompany(company, readOnly);
    EXPECT_EQ(company.CompanyName, "旧名");
  }
  company.Load();
  EXPECT_EQ(company.CompanyName, "旧名");
  EXPECT_TRUE(Dialogs.Calls().empty());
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
    Dialog()->SetCompanyName("新名");
    H.Click(Centre(Dialog()->OkBtn1));
  });
  String nameAfterFailure;
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr) << "shown again";
    EXPECT_EQ(Dialog()->CompanyName(), "新名") << "the user's text is kept";
    nameAfterFailure = company.CompanyName;
    H.Key(VK_ESCAPE);
  });
  EditCompany(company, false);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].DlgType, mtInformation);
  EXPECT_NE(Dialogs.Calls()[0].Text.find("locked"), String::npos);
  EXPECT_EQ(nameAfterFailure, "旧名") << "reloaded: the typed name is not kept in memory";
  company.Load();
  EXPECT_EQ(company.CompanyName, "旧名");
}

}  // namespace
