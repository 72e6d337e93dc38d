// The editors that follow the framework with only their own fields: each stores what is
// typed, names the record in its caption and messages, demands its key text and checks
// its own save and delete rights.
#include "app/lists/DanWeiKeHuEditor.h"
#include "app/lists/GerenKeHuEditor.h"
#include "app/lists/JiaMengEditor.h"
#include "app/lists/LvXingSheEditor.h"
#include "app/lists/TousuEditor.h"
#include "app/lists/YoukeZixunEditor.h"
#include "app/lists/YuangongEditor.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

// One row per editor window. Both loops below run the same steps on every row, so a further editor
// with these habits is covered by adding a row to Cases. The text members are compared literally
// with the class name, the caption and the message boxes.
struct EditorCase {
  const char* Class;
  std::function<TEditorFrm*(TComponent* Owner)> Make;
  const char* Table;
  const char* KeyColumn;
  const char* Required;
  const char* CaptionPrefix;
  // The save right comes first, then the delete right, and the numbers themselves give no hint of
  // a swap: danweikehu has 6 and 5, gerenkehu 7 and 8.
  int SaveRight;
  int DeleteRight;
  // A second field: its control, what is typed and the column it lands in.
  const char* OtherControl;
  const char* OtherColumn;
};

// Returns a function rather than a window, because Cases is built before any test runs and a
// window needs the running fixture's Main as owner. Only the pointer to the table name is
// captured, so pass a string literal or something else that outlives the table.
template <class F>
std::function<TEditorFrm*(TComponent*)> Maker(const char* Table) {
  return [Table](TComponent* Owner) {
    F* f = MakeWindow<F>(Owner);
    f->WireToDatabase(Table);
    // Starts a new record, so the caller can type into the fields at once.
    f->NewAction1->Execute();
    return f;
  };
}

const EditorCase Cases[] = {
    {"TDanWeiKeHuEditFrm", Maker<TDanWeiKeHuEditFrm>("danweikehu"), "danweikehu", "MingCheng", "名称必须填写", "客户:", 6, 5,
     "Edit8", "Email"},
    {"TGerenKeHuEditFrm", Maker<TGerenKeHuEditFrm>("gerenkehu"), "gerenkehu", "XinMing", "姓名必须填写", "客户:", 7, 8,
     "Edit3", "ShouJi"},
    {"TLvXingSheEditFrm", Maker<TLvXingSheEditFrm>("lvxingshe"), "lvxingshe", "MingChen", "名称必须填写", "旅行社:", 9, 10,
     "Edit6", "LianXiFangShi"},
    {"TJiaMengEditFrm", Maker<TJiaMengEditFrm>("jiameng"), "jiameng", "MingChen", "名称必须填写", "加盟商:", 31, 32,
     "Edit8", "LianXiRen"},
    {"TYuangongEditFrm", Maker<TYuangongEditFrm>("yuangong"), "yuangong", "XinMing", "姓名必须填写", "员工:", 28, 27,
     "Edit3", "GongHao"},
    {"TYoukeZixunEditFrm", Maker<TYoukeZixunEditFrm>("youkezixun"), "youkezixun", "ChenHu", "称呼必须填写", "咨询:", 24, 23,
     "Edit2", "LianXi"},
    {"TTousuEditFrm", Maker<TTousuEditFrm>("tousu"), "tousu", "XinMing", "姓名必须填写", "投诉:", 30, 29, "Edit3", "BeiZhu"},
};

class MasterEditorsTest : public EditorTest {};

TEST_F(MasterEditorsTest, EachEditorDemandsItsKeyThenStoresWhatIsTyped) {
  // All rows share one fixture, but each has a table of its own, so the count of 0 after the
  // refused save holds for every editor.
  for (const EditorCase& c : Cases) {
    SCOPED_TRACE(c.Class);
    TEditorFrm* f = c.Make(Main.get());
    EXPECT_EQ(f->ClassName(), c.Class);
    auto* key = dynamic_cast<TWinControl*>(f->FindComponent("Edit1"));
    auto* other = dynamic_cast<TWinControl*>(f->FindComponent(c.OtherControl));
    ASSERT_NE(key, nullptr);
    ASSERT_NE(other, nullptr);
    // Only the second field is filled, so the refusal can only be about the key text.
    TypeInto(other, "8899");
    // Calls pile up over the loop, so the check is for exactly one more box than before, not for a
    // fixed total.
    std::size_t before = Dialogs.Calls().size();
    // The answer is queued before the press, because the box opens while the command runs.
    Dialogs.Answer(mrOk);
    Press(f, f->SaveAction1);
    ASSERT_EQ(Dialogs.Calls().size(), before + 1);
    EXPECT_EQ(Dialogs.Calls().back().Text, Notice(c.Required));
    EXPECT_TRUE(key->Focused());
    EXPECT_EQ(Value(String("select count(*) from ") + c.Table), "0");

    TypeInto(key, "张三");
    Dialogs.Answer(mrOk);
    Press(f, f->SaveAction1);
    EXPECT_EQ(Dialogs.Calls().back().Text, Notice("保存成功, 张三信息已保存."));
    // Both columns are read as one text, 张三/8899, so a value stored in the wrong column fails
    // here.
    EXPECT_EQ(Value(String("select ") + c.KeyColumn + " || '/' || " + c.OtherColumn + " from " + c.Table), "张三/8899");
    EXPECT_EQ(f->Caption(), String(c.CaptionPrefix) + "张三");
    EXPECT_EQ(Enabled(f), "NPDF>RX");
    delete f;
  }
}

TEST_F(MasterEditorsTest, EachEditorChecksItsOwnSaveAndDeleteRights) {
  for (const EditorCase& c : Cases) {
    SCOPED_TRACE(c.Class);
    // The previous round leaves wang logged in with that editor's rights, for example 6 and 5 when
    // gerenkehu needs 7. Going back to sa lets the first save pass whatever Rights still holds.
    AppOperator->LoginId = "sa";
    TEditorFrm* f = c.Make(Main.get());
    TypeInto(dynamic_cast<TWinControl*>(f->FindComponent("Edit1")), "李四");
    TypeInto(dynamic_cast<TWinControl*>(f->FindComponent(c.OtherControl)), "1");
    Dialogs.Answer(mrOk);
    Press(f, f->SaveAction1);
    ASSERT_EQ(Enabled(f), "NPDF>RX");

    AppOperator->LoginId = "wang";
    AppOperator->Rights = "";
    Dialogs.Answer(mrOk);
    Press(f, f->DeleteAction1);
    EXPECT_EQ(Dialogs.Calls().back().Text, Format("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%d).\t", {c.DeleteRight}));
    // The row is still there, so the refusal stopped the delete and did not merely report it.
    EXPECT_EQ(Value(String("select count(*) from ") + c.Table), "1");
    TypeInto(dynamic_cast<TWinControl*>(f->FindComponent("Edit1")), "王五");
    Dialogs.Answer(mrOk);
    Press(f, f->SaveAction1);
    EXPECT_EQ(Dialogs.Calls().back().Text, Format("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%d).\t", {c.SaveRight}));
    // The refused change to 王五 never reached the table.
    EXPECT_EQ(Value(String("select ") + c.KeyColumn + " from " + c.Table), "李四");

    // With the right, the delete empties the window and removes the row.
    AppOperator->Rights = RightsText({c.SaveRight, c.DeleteRight});
    Dialogs.Answer(mrOk);
    // The window still holds the unsaved 王五, so that edit is cancelled before the delete is tried.
    Press(f, f->CancelAction1);
    Dialogs.Answer(mrOk);
    Press(f, f->DeleteAction1);
    EXPECT_EQ(Value(String("select count(*) from ") + c.Table), "0");
    EXPECT_TRUE(AllControlsEnabled(f, false));
    delete f;
  }
}

TEST_F(MasterEditorsTest, StaffNeedNameThenStaffNumber) {
  auto* f = MakeWindow<TYuangongEditFrm>(Main.get());
  f->WireToDatabase("yuangong");
  f->NewAction1->Execute();
  TypeInto(f->Edit3, "A07");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("姓名必须填写"));
  EXPECT_TRUE(f->Edit1->Focused());
  TypeInto(f->Edit1, "赵六");
  // With the name now filled, emptying the number leaves it as the only thing missing, which shows
  // the order of the two checks.
  TypeInto(f->Edit3, "");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("工号必须填写"));
  EXPECT_TRUE(f->Edit3->Focused());
  EXPECT_EQ(Value("select count(*) from yuangong"), "0");
  // 打印 has nothing to print for staff: no dialog, no window.
  TypeInto(f->Edit3, "A07");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  // Counted after the save, so that its own message is not taken for one from printing.
  std::size_t calls = Dialogs.Calls().size();
  int children = Main->MDIChildCount();
  Press(f, f->PrintAction1);
  EXPECT_EQ(Dialogs.Calls().size(), calls);
  EXPECT_EQ(Main->MDIChildCount(), children);
}

TEST_F(MasterEditorsTest, UncheckedBirthdayStoresNoDateAndAStoredOneComesBack) {
  auto* f = MakeWindow<TGerenKeHuEditFrm>(Main.get());
  f->WireToDatabase("gerenkehu");
  f->NewAction1->Execute();
  EXPECT_TRUE(f->DateTimePicker1->ShowCheckbox());
  EXPECT_FALSE(f->DateTimePicker1->Checked());  // a new customer has no birthday
  TypeInto(f->Edit1, "孙七");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  // coalesce turns a null into none, so an empty text or a default date in the column would fail.
  EXPECT_EQ(Value("select coalesce(ShengRi, 'none') from gerenkehu"), "none");

  // Ticking the box is a change: the window starts editing.
  H.Click(Centre(f->DateTimePicker1));
  // The click brings the focus to the picker and the space then ticks its box.
  H.Type(" ");
  H.RunUntilIdle();
  EXPECT_TRUE(f->DateTimePicker1->Checked());
  EXPECT_EQ(Enabled(f), "SCX");
  f->DateTimePicker1->SetAsDate(VarFromDateTime(EncodeDate(1980, 5, 17)));
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("保存成功, 孙七信息已修改."));
  // Reads the record again, so the date checked next comes from the table and not from what was
  // just set in the picker.
  Press(f, f->RefreshAction1);
  EXPECT_EQ(VarToDateTime(f->Record().ShengRi), EncodeDate(1980, 5, 17));
  EXPECT_TRUE(f->DateTimePicker1->Checked());
}

}  // namespace
