// The route editor on the server while another operator works on the same routes through a
// connection of their own: a save over their change is refused with the input kept (or the
// stored route shown, as the operator chooses); 放弃 and 刷新 show what is stored, and a
// route they deleted is told and the editor emptied.
#include "DbTestSupport.h"
#include "app/lists/XianluEditor.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

class TwoOperatorsEditorTest : public EditorTest {
protected:
  void SetUp() override {
    REQUIRE_ENGINE(dbtest::TEngine::PostgreSQL);
    EditorTest::SetUp();
    String conn = dbtest::FreshConnectionString(dbtest::TEngine::PostgreSQL);
    ASSERT_TRUE(AppDatabase->Connect(conn));
    PrepareDatabase();
    ASSERT_TRUE(Other.Connect(conn));
    Exec("insert into xianlu (Id, MingCheng, ChengRenJia, ErTongJia) values (1, '黄山', 1200, 600)");
    Where = std::make_unique<TXianLuWhere>();
    Set = std::make_unique<TXianLuSet>();
    Set->Query(*Where);
  }
  void TearDown() override {
    Main.reset();
    Set.reset();
    Where.reset();
    EditorTest::TearDown();
  }
  // The editor the list opens on its route.
  TXianluEditFrm* OpenRoute() {
    auto* f = MakeWindow<TXianluEditFrm>(Main.get());
    f->WireTo(Set.get());
    RXianLu rec;
    Set->ReadRecord(rec);
    f->ShowRecord(rec);
    H.RunUntilIdle();
    return f;
  }
  String Prices() { return Value("select ChengRenJia || '/' || ErTongJia from xianlu where Id=1"); }
  TDatabase Other;  // the other operator's program
  std::unique_ptr<TXianLuWhere> Where;
  std::unique_ptr<TXianLuSet> Set;
};

TEST_F(TwoOperatorsEditorTest, ASaveOverAnotherOperatorsChangeIsRefusedAndTheInputKept) {
  TXianluEditFrm* f = OpenRoute();
  Other.ExecSQL("update xianlu set ChengRenJia=1500 where Id=1");  // the other operator saved
  TypeInto(f->Edit4, "800");

  Dialogs.Answer(mrNo);  // keep what I typed
  Press(f, f->SaveAction1);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("该记录已被其他操作员修改, 请刷新后再保存."), String::npos) << Texts()[0];
  EXPECT_EQ(Dialogs.Calls()[0].DlgType, mtWarning);
  EXPECT_EQ(f->Edit4->Text(), "800");
  EXPECT_EQ(f->Edit3->Text(), "1200");
  EXPECT_TRUE(f->SaveAction1->Enabled());
  EXPECT_EQ(Prices(), "1500/600");

  Dialogs.Answer(mrYes);  // show me the stored route
  Press(f, f->SaveAction1);
  EXPECT_EQ(f->Edit3->Text(), "1500");
  EXPECT_EQ(f->Edit4->Text(), "600");
  EXPECT_FALSE(f->SaveAction1->Enabled());

  TypeInto(f->Edit4, "800");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), "\r保存成功, 黄山信息已修改.\t");
  EXPECT_EQ(Prices(), "1500/800");
}

TEST_F(TwoOperatorsEditorTest, CancelAndRefreshShowTheStoredRouteOrSayItIsDeleted) {
  TXianluEditFrm* f = OpenRoute();
  // 放弃 after a refused save shows the route as stored, not the input.
  Other.ExecSQL("update xianlu set ChengRenJia=1500 where Id=1");
  TypeInto(f->Edit4, "800");
  Dialogs.Answer(mrNo);
  Press(f, f->SaveAction1);
  Dialogs.Answer(mrOk);  // yes, cancel my changes
  Press(f, f->CancelAction1);
  EXPECT_EQ(f->Edit3->Text(), "1500");
  EXPECT_EQ(f->Edit4->Text(), "600");

  // 刷新 shows the other operator's latest change.
  Other.ExecSQL("update xianlu set ErTongJia=700 where Id=1");
  Press(f, f->RefreshAction1);
  EXPECT_EQ(f->Edit4->Text(), "700");

  // Deleted meanwhile: the save fails, then 放弃 (or 刷新) says so and empties the editor.
  struct {
    const char* Command;
    bool Typed;
  } cases[] = {{"放弃", true}, {"刷新", false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Command);
    f->ShowRecord([] {
      RXianLu r;
      TXianLuSet::LoadById(1, r);
      return r;
    }());
    Other.ExecSQL("delete from xianlu where Id=1");
    std::size_t before = Texts().size();
    if (c.Typed) {
      TypeInto(f->Edit4, "900");
      Dialogs.Answer(mrOk);  // 保存失败
      Press(f, f->SaveAction1);
      Dialogs.Answer(mrOk);  // cancel my changes
      Dialogs.Answer(mrOk);  // the notice
      Press(f, f->CancelAction1);
    } else {
      Dialogs.Answer(mrOk);
      Press(f, f->RefreshAction1);
    }
    ASSERT_GT(Texts().size(), before);
    EXPECT_EQ(Texts().back(), "\r该记录已被其他操作员删除.\t");
    EXPECT_EQ(f->Record().Id, 0);
    EXPECT_EQ(f->Edit1->Text(), "");
    EXPECT_EQ(f->Edit4->Text(), "");
    EXPECT_TRUE(AllControlsEnabled(f, false));
    Other.ExecSQL("insert into xianlu (Id, MingCheng, ChengRenJia, ErTongJia) values (1, '黄山', 1200, 600)");
  }
}

}  // namespace
