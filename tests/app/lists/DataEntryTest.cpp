// What the operator types into the editors: keys a number field refuses are told, values a
// field cannot take stop the save with a notice on the field, texts stop at their column's
// size, and the checks an operator expects (a return after the departure).
#include "app/lists/BaomingEditor.h"
#include "app/lists/DirectoryLists.h"
#include "app/lists/ListsUnit.h"
#include "app/lists/TuanduiEditor.h"
#include "app/lists/XianluEditor.h"
#include "app/lists/XianluList.h"
#include "app/lists/zrDBCtrls.h"
#include "app/shell/ListWindows.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

class DataEntryTest : public ListsUnitTest {
protected:
  template <class T>
  T* OpenNew(const char* Table) {
    auto* f = MakeWindow<T>(Main.get());
    f->WireToDatabase(Table);
    f->NewAction1->Execute();
    H.RunUntilIdle();
    return f;
  }
};

// A key that a whole-number search field refuses (a letter) beeps and says what the field
// takes; digits after it go in without a word.
TEST_F(DataEntryTest, ARefusedKeyInAWholeNumberSearchFieldIsToldNotDroppedSilently) {
  auto* list = dynamic_cast<TXianluListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
  H.RunUntilIdle();
  ASSERT_NE(list, nullptr);
  Application->SetHint("");
  TypeInto(list->Edit4, "3x");  // 行程天数 from
  EXPECT_EQ(list->Edit4->Text(), "3");
  EXPECT_EQ(Application->Hint(), "此栏只能填写整数");
  Application->SetHint("");
  TypeInto(list->Edit4, "35");
  EXPECT_EQ(Application->Hint(), "");
}

// A value that its number field cannot take stops the save before anything is stored: a
// notice names the field and the value as typed, and the focus is back in the field. Never
// the crash-report window, and never another number: a price typed with cents or a letter
// stays in a whole-number field as typed (not 328050 for 3280.50, nor 125 for 12a.5).
TEST_F(DataEntryTest, AWrongValueInANumberFieldIsANoticeOnTheFieldAndNothingIsStored) {
  struct TCase {
    const char* Table;
    std::function<TEditorFrm*()> Open;
    std::function<TWinControl*(TEditorFrm*)> Key;
    std::function<TWinControl*(TEditorFrm*)> Field;
    const char* Label;
    const char* Typed;
    const char* Kind;
  };
  auto route = [](TEditorFrm* f) { return static_cast<TXianluEditFrm*>(f); };
  auto group = [](TEditorFrm* f) { return static_cast<TTuanduiEditFrm*>(f); };
  auto signup = [](TEditorFrm* f) { return static_cast<TBaomingEditFrm*>(f); };
  auto openRoute = [this] { return static_cast<TEditorFrm*>(OpenNew<TXianluEditFrm>("xianlu")); };
  auto openGroup = [this] { return static_cast<TEditorFrm*>(OpenNew<TTuanduiEditFrm>("tuandui")); };
  auto openSignup = [this] {
    auto* f = MakeWindow<TBaomingAddFrm>(Main.get());
    H.RunUntilIdle();
    return static_cast<TEditorFrm*>(f);
  };
  auto routeName = [=](TEditorFrm* f) -> TWinControl* { return route(f)->Edit1; };
  auto groupNumber = [=](TEditorFrm* f) -> TWinControl* { return group(f)->Edit2; };
  auto signupName = [=](TEditorFrm* f) -> TWinControl* { return signup(f)->Edit1; };
  const TCase cases[] = {
      {"xianlu", openRoute, routeName, [=](TEditorFrm* f) -> TWinControl* { return route(f)->Edit3; }, "成人报价",
       "3280.50", "整数"},
      {"xianlu", openRoute, routeName, [=](TEditorFrm* f) -> TWinControl* { return route(f)->Edit4; }, "儿童报价",
       "12a.5", "整数"},
      {"xianlu", openRoute, routeName, [=](TEditorFrm* f) -> TWinControl* { return route(f)->Edit2; }, "行程天数",
       "5天", "整数"},
      {"tuandui", openGroup, groupNumber, [=](TEditorFrm* f) -> TWinControl* { return group(f)->Edit3; }, "导游人数",
       "2.5", "整数"},
      // A whole number too large for its column.
      {"xianlu", openRoute, routeName, [=](TEditorFrm* f) -> TWinControl* { return route(f)->Edit2; }, "行程天数",
       "99999999999", "整数"},
      {"xianlu", openRoute, routeName, [=](TEditorFrm* f) -> TWinControl* { return route(f)->Edit3; }, "成人报价",
       "99999999999", "整数"},
      {"xianlu", openRoute, routeName, [=](TEditorFrm* f) -> TWinControl* { return route(f)->Edit4; }, "儿童报价",
       "99999999999", "整数"},
      {"tuandui", openGroup, groupNumber, [=](TEditorFrm* f) -> TWinControl* { return group(f)->Edit3; }, "导游人数",
       "99999999999", "整数"},
      {"tuandui", openGroup, groupNumber, [=](TEditorFrm* f) -> TWinControl* { return group(f)->Edit4; },
       "最大报名数", "99999999999", "整数"},
      {"baoming", openSignup, signupName, [=](TEditorFrm* f) -> TWinControl* { return signup(f)->Edit8; }, "应收款",
       "abc", "数字"},
      {"baoming", openSignup, signupName, [=](TEditorFrm* f) -> TWinControl* { return signup(f)->Edit9; }, "已付款",
       "12元", "数字"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TEditorFrm* f = c.Open();
    TypeInto(c.Key(f), "某某");
    TWinControl* field = c.Field(f);
    TypeInto(field, c.Typed);
    ASSERT_EQ(field->Text(), c.Typed);
    Dialogs.Answer(mrOk);
    Press(f, f->SaveAction1);
    EXPECT_EQ(Texts().back(), Notice(String(c.Label) + ": \"" + c.Typed + "\" 不是有效的" + c.Kind + "."));
    EXPECT_TRUE(field->Focused());
    EXPECT_TRUE(f->SaveAction1->Enabled()) << "still editing";
    EXPECT_EQ(Value(String("select count(*) from ") + c.Table), "0");
    EXPECT_EQ(Dialogs.Pending(), 0u);
    // Closing asks to save; 否 lets it go.
    Dialogs.Answer(mrNo);
    f->Close();
    H.RunUntilIdle();
  }
}

// Text edits stop at their column's size: a 91-character route name keeps its first 50, and
// so does every text of every editor and directory panel.
TEST_F(DataEntryTest, TextFieldsTakeNoMoreThanTheirColumnHolds) {
  auto* route = OpenNew<TXianluEditFrm>("xianlu");
  EXPECT_EQ(route->Edit1->MaxLength(), 50);      // 线路名称, text 50
  EXPECT_EQ(route->ComboBox1->MaxLength(), 50);  // 线路区域
  EXPECT_EQ(route->Memo1->MaxLength(), 0);       // 行程安排, a memo
  String longName;
  for (int i = 0; i < 91; ++i) longName += i % 10 == 0 ? "长" : "a";
  TypeInto(route->Edit1, longName);
  EXPECT_EQ(Utf8Length(route->Edit1->Text()), 50);
  Dialogs.Answer(mrOk);
  Press(route, route->SaveAction1);
  EXPECT_EQ(Value("select length(MingCheng) from xianlu"), "50");

  auto* signup = MakeWindow<TBaomingAddFrm>(Main.get());
  EXPECT_EQ(signup->Memo1->MaxLength(), 250);  // 备注, text 250
  EXPECT_EQ(signup->Edit1->MaxLength(), 50);

  // Every editor and directory panel: each sized text column is found by the mark it shows
  // in its control, more than the column holds is typed there, and the column stores its
  // size at most.
  struct TCase {
    const char* Class;
    const char* Caption;
    const char* Table;
    bool Panel;  // edited in the list window's own panel
  };
  const TCase cases[] = {
      {"TTuanduiListFrm", "团队查询", "tuandui", false},     {"TDanWeiKeHuListFrm", "单位客户", "danweikehu", false},
      {"TGerenKeHuListFrm", "个人客户", "gerenkehu", false}, {"TLvXingSheListFrm", "旅行社", "lvxingshe", false},
      {"TJiaMengListFrm", "加盟客户", "jiameng", false},     {"TYuangongListFrm", "员工列表", "yuangong", false},
      {"TYoukeZixunListFrm", "游客咨询", "youkezixun", false}, {"TBaomingListFrm", "游客报名", "baoming", false},
      {"TTousuListFrm", "投诉列表", "tousu", false},         {"THuoCheListFrm", "火车时刻表", "huoche", true},
      {"TQiCheListFrm", "汽车时刻表", "qiche", true},        {"TLunChuanListFrm", "轮船时刻表", "lunchuan", true},
      {"TFeijiListFrm", "飞机时刻表", "feiji", true},        {"TJingdianListFrm", "景点列表", "jingdian", true},
      {"TJiudianListFrm", "酒店列表", "jiudian", true},      {"TCanyinListFrm", "特色餐饮", "canyin", true},
      {"TGuowuListFrm", "购物场所", "guowu", true},          {"TDingpiaoListFrm", "各订票点", "dingpiao", true},
      {"TQianzhengListFrm", "签证公司", "qianzheng", true},  {"TDaoyouListFrm", "导游公司", "daoyou", true},
      {"TCheduiListFrm", "旅游车队", "chedui", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class);
    // The sized text columns as the database declares them, each with a mark of its own.
    struct TColumn {
      String Name;
      int Size;
      String Mark;
      TWinControl* Control = nullptr;
    };
    std::vector<TColumn> columns;
    const String letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    AppRecordSet->Open(String("select name, type from pragma_table_info('") + c.Table + "')");
    for (TDataSet* d = AppRecordSet->DataSet(); !d->Eof(); d->Next()) {
      String type = d->Fields()[1]->AsString();
      if (type.rfind("varchar(", 0) != 0) continue;
      int size = StrToInt(type.substr(8, type.size() - 9));
      ASSERT_LT(columns.size(), letters.size());
      columns.push_back({d->Fields()[0]->AsString(), size, "Q" + String(1, letters[columns.size()])});
    }
    AppRecordSet->DataSet()->Close();
    ASSERT_FALSE(columns.empty());
    String names = "Id", values = "1";
    for (const TColumn& col : columns) {
      names += ", " + col.Name;
      values += ", '" + col.Mark + "'";
    }
    Exec(String("insert into ") + c.Table + " (" + names + ") values (" + values + ")");

    auto* list = dynamic_cast<TListFrm*>(OpenListWindow(c.Class, c.Caption, false));
    H.RunUntilIdle();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Grid()->RowCount(), 1);
    list->EditAction1->Execute();
    H.RunUntilIdle();
    auto* window = dynamic_cast<TForm*>(Main->ActiveMDIChild());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window == list, c.Panel);

    // The controls that show a column's mark, and can be typed in.
    std::function<void(TWinControl*)> find = [&](TWinControl* parent) {
      for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* control = dynamic_cast<TWinControl*>(parent->Controls(i));
        if (control == nullptr || !control->IsShowing() || !control->Enabled()) continue;
        auto* edit = dynamic_cast<TCustomEdit*>(control);
        auto* box = dynamic_cast<TCustomComboBox*>(control);
        if ((edit != nullptr && !edit->ReadOnly()) || (box != nullptr && box->Style() == csDropDown)) {
          for (TColumn& col : columns)
            if (col.Control == nullptr && control->Text() == col.Mark) col.Control = control;
        }
        find(control);
      }
    };
    find(window);
    int typed = 0;
    for (TColumn& col : columns) {
      if (col.Control == nullptr) continue;
      SCOPED_TRACE(col.Name);
      String text;
      for (int i = 0; i < col.Size + 8; ++i) text += i % 10 == 0 ? "长" : "a";
      TypeInto(col.Control, text);
      EXPECT_EQ(Utf8Length(col.Control->Text()), col.Size);
      ++typed;
    }
    EXPECT_GE(typed, 2) << "the window's name and at least one more text";
    if (getenv("TRAVEL_SHOW")) H.SaveScreen(String(c.Table) + "-long-texts.png");
    if (c.Panel) {
      auto* save = dynamic_cast<TButton*>(list->FindComponent("Button3"));
      ASSERT_NE(save, nullptr);
      H.Click(Centre(save));
      H.RunUntilIdle();
    } else {
      auto* editor = dynamic_cast<TEditorFrm*>(window);
      ASSERT_NE(editor, nullptr);
      Dialogs.Answer(mrOk);
      Press(editor, editor->SaveAction1);
      EXPECT_EQ(Texts().back().rfind("\r保存成功", 0), 0u) << Texts().back();
    }
    EXPECT_EQ(Dialogs.Failures(), std::vector<String>{});
    for (const TColumn& col : columns) {
      if (col.Control != nullptr) {
        EXPECT_EQ(Value(String("select length(") + col.Name + ") from " + c.Table), IntToStr(col.Size)) << col.Name;
      }
    }
    if (!c.Panel) window->Close();
    list->Close();
    H.RunUntilIdle();
  }
}

// A group cannot come back before it leaves: a return date before the departure stops the
// save with a notice on 回团时间 and the focus back in it, and nothing is stored. A return
// on the day of departure, or none, is stored as the pickers hold it.
TEST_F(DataEntryTest, AGroupReturningBeforeItLeavesIsRefusedOnTheReturnDate) {
  auto* f = OpenNew<TTuanduiEditFrm>("tuandui");
  TypeInto(f->ComboBox4, "黄山三日游");
  TypeInto(f->Edit2, "T0901");
  f->DateTimePicker1->SetAsDate(VarFromDateTime(EncodeDate(2026, 5, 10)));
  f->DateTimePicker2->SetAsDate(VarFromDateTime(EncodeDate(2026, 5, 8)));
  f->DateTimePicker2->SetChecked(true);
  H.RunUntilIdle();
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("回团时间: 不能早于出团时间 2026-05-10."));
  EXPECT_TRUE(f->DateTimePicker2->Focused());
  EXPECT_TRUE(f->SaveAction1->Enabled()) << "still editing";
  EXPECT_EQ(Value("select count(*) from tuandui"), "0");
  EXPECT_EQ(Dialogs.Pending(), 0u);

  // The day it leaves: stored.
  f->DateTimePicker2->SetAsDate(VarFromDateTime(EncodeDate(2026, 5, 10)));
  H.RunUntilIdle();
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("保存成功, 黄山三日游信息已保存."));
  EXPECT_EQ(Value("select ChuTuanShiJian || '/' || HuiTuanShiJian from tuandui"), "2026-05-10/2026-05-10");

  // A stored group moved to leave after its return is refused as well, and keeps its row.
  H.Click(Centre(f->DateTimePicker1));
  for (int i = 0; i < 5; ++i) H.Key(VK_LEFT);  // the year
  H.Type("20260511");
  H.RunUntilIdle();
  ASSERT_TRUE(f->SaveAction1->Enabled());
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("回团时间: 不能早于出团时间 2026-05-11."));
  EXPECT_EQ(Value("select ChuTuanShiJian || '/' || HuiTuanShiJian from tuandui"), "2026-05-10/2026-05-10");

  // Without a return date (its box cleared): stored.
  H.Click(f->DateTimePicker2->ClientToScreen({10, f->DateTimePicker2->Height() / 2}));
  H.RunUntilIdle();
  ASSERT_FALSE(f->DateTimePicker2->Checked());
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("保存成功, 黄山三日游信息已修改."));
  EXPECT_EQ(Value("select ChuTuanShiJian || '/' || coalesce(HuiTuanShiJian, '-') from tuandui"), "2026-05-11/-");
}

// A money field takes a plain amount only, typed or pasted: decimal digits with at most one
// point. A sign, an exponent, a group separator, a blank or full-width digits stop the save
// with a notice naming the field and the text as it stands; nothing is stored and the focus
// is back in the field. A plain amount is stored as the number it reads.
TEST_F(DataEntryTest, MoneyFieldsTakePlainAmountsOnlyTypedOrPasted) {
  struct TCase {
    const char* Text;
    const char* Stored;  // the amount stored; null: refused
  };
  const TCase cases[] = {
      {"50", "50"},        {"50.5", "50.5"},    {".5", "0.5"},      {"5.", "5"},        {"0050", "50"},
      {"-50", nullptr},    {"1e3", nullptr},    {"1E3", nullptr},   {"5.0.1", nullptr}, {"1,000", nullptr},
      {"+5", nullptr},     {"５０", nullptr},   {" 50", nullptr},   {".", nullptr},     {"50元", nullptr},
      {"-0", nullptr},     {"0x10", nullptr},   {"inf", nullptr},
  };
  for (bool paste : {false, true})
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << (paste ? "pasted " : "typed ") << c.Text);
      auto* f = MakeWindow<TBaomingAddFrm>(Main.get());
      H.RunUntilIdle();
      TypeInto(f->Edit1, "张三");
      if (paste) {
        H.Click(Centre(f->Edit8));
        H.RunUntilIdle();
        f->Edit8->SelectAll();
        Clipboard()->SetAsText(c.Text);
        H.Key('V', false, true);
        H.RunUntilIdle();
      } else {
        TypeInto(f->Edit8, c.Text);
      }
      ASSERT_EQ(f->Edit8->Text(), c.Text) << "kept as it stands";
      Dialogs.Answer(mrOk);
      Press(f, f->SaveAction1);
      if (c.Stored != nullptr) {
        EXPECT_EQ(Texts().back(), Notice("保存成功, 张三信息已保存."));
        EXPECT_EQ(Value(String("select count(*) from baoming where YingJiaoKuan=") + c.Stored), "1");
        EXPECT_EQ(Value("select count(*) from baoming"), "1");
      } else {
        EXPECT_EQ(Texts().back(), Notice(String("应收款: \"") + c.Text + "\" 不是有效的数字."));
        EXPECT_TRUE(f->Edit8->Focused());
        EXPECT_EQ(f->Edit8->Text(), c.Text);
        EXPECT_EQ(Value("select count(*) from baoming"), "0");
        Dialogs.Answer(mrNo);  // closing asks to save
      }
      EXPECT_EQ(Dialogs.Pending(), c.Stored != nullptr ? 0u : 1u);
      f->Close();
      H.RunUntilIdle();
      EXPECT_EQ(Dialogs.Pending(), 0u);
      AppDatabase->ExecSQL("delete from baoming");
    }
}

// A supplier's entry is stored as the panel holds it: no field is required, not even the
// name, and no notice stands in the way.
TEST_F(DataEntryTest, ADirectoryEntryWithoutItsNameIsStoredAsThePanelHoldsIt) {
  struct TCase {
    const char* Class;
    const char* Caption;
    const char* Table;
    const char* Name;  // the name column
  };
  const TCase cases[] = {
      {"TJingdianListFrm", "景点列表", "jingdian", "JingDianMingChen"},
      {"TJiudianListFrm", "酒店列表", "jiudian", "JiuDianMingChen"},
      {"TGuowuListFrm", "购物场所", "guowu", "MingChen"},
      {"TDingpiaoListFrm", "各订票点", "dingpiao", "MingChen"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class);
    auto* f = dynamic_cast<TListFrm*>(OpenListWindow(c.Class, c.Caption, false));
    H.RunUntilIdle();
    ASSERT_NE(f, nullptr);
    f->NewAction1->Execute();
    H.RunUntilIdle();
    auto* name = dynamic_cast<TWinControl*>(f->FindComponent("Edit1"));
    auto* city = dynamic_cast<TWinControl*>(f->FindComponent("ComboBox1"));
    auto* save = dynamic_cast<TButton*>(f->FindComponent("Button3"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(city, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(name->Focused()) << "新建 starts in the name";
    TypeInto(city, "黄山");
    const std::size_t asked = Texts().size();
    H.Click(Centre(save));
    H.RunUntilIdle();
    EXPECT_EQ(Texts().size(), asked) << Texts().back();
    EXPECT_EQ(Value(String("select coalesce(") + c.Name + ", '') || '/' || ChengShi from " + c.Table), "/黄山");
    EXPECT_EQ(f->Grid()->RowCount(), 1);
    f->Close();
    H.RunUntilIdle();
  }
}

}  // namespace
