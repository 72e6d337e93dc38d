#include "app/shell/CompanyInfo.h"

#include "app/shell/Operators.h"
#include "app/shell/Program.h"
#include "app/shell/Settings.h"
#include "app/shell/zrProj.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/ShellWindowTest.h"

namespace {

class CompanyInfoTest : public ShellDesktopTest {
protected:
  void SetUp() override {
    ShellDesktopTest::SetUp();
    if (HasFatalFailure()) return;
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
  EditCompany(*AppCompany, false);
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
  EditCompany(*AppCompany, true);
  stored.Load();
  EXPECT_EQ(stored.CompanyName, "岫禾旅行社");
  EXPECT_EQ(AppCompany->CompanyName, "岫禾旅行社");
}

TEST_F(CompanyInfoTest, WithoutTheRightTheCommandSaysSoAndOpensNothing) {
  TOperatorSet ops;
  ops.AddOperator("wang", "", ",1,", "", "", "王芳");
  AppOperator->Load("wang");
  Dialogs.Answer(mrOk);
  EXPECT_THROW(EditCompanyInfo(), EAbort);  // no step scripted: a dialog would fail the run
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "\r\n对不起,您没有该功能的操作权限,请与管理员联系(10000).\t");
}

}  // namespace
