// What the operator stores comes back exactly, in every record editor, quick-add window and
// directory panel. Each case fills every field through the mouse and keyboard with a value
// of its kind (texts of the column's full length in Chinese and Latin, memos of several
// lines, whole numbers, money with cents, every optional date and time ticked and set, a
// choice from every combo box that offers some), stores it, closes the window, opens the
// record again from its list and finds every control showing what is stored; stores it
// again unchanged and finds the row the same, column by column; then changes one field at
// a time and finds only that column changed. The fields, their kinds and sizes come from
// the tables' own descriptions; the window tells which control shows which column.
#include "app/data/DirectoryTables.h"
#include "app/data/FrontDeskTables.h"
#include "app/data/MasterTables.h"
#include "app/lists/EditorFrame.h"
#include "app/lists/FieldBindings.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "tests/app/scenarios/ListRoads.h"
#include "tests/app/scenarios/SuiteServer.h"


namespace {

struct TColumn {
  String Name;
  TColumnKind Kind;
  int Size;
  bool Stored;
};

struct TTable {
  String Name;
  std::vector<TColumn> Columns;
};

template <class R>
TTable TableOf(const TTableDesc<R>& Desc) {
  TTable table{Desc.TableName, {}};
  for (const auto& c : Desc.Columns) table.Columns.push_back({c.Name, c.Kind, c.Size, c.Stored});
  return table;
}

// How a case reaches its window: its list (a row of the navigation list, or a desktop tab
// and button) and, for a quick-add window, the desktop button that opens it on a new record.
enum class TWindowKind { Editor, QuickAdd, Directory };
struct TCase {
  const char* Title;
  TTable Table;
  TWindowKind Kind;
  std::vector<String> List;
  std::vector<String> QuickAdd = {};
  // A sign-up belongs to a tour group, chosen in the picker.
  bool PicksGroup = false;
};

std::vector<TCase> Cases() {
  using K = TWindowKind;
  const String qt = "imgBtnQT1", hy = "imgBtnHY1";
  return {
      {"线路", TableOf(XianLuTable()), K::Editor, {"旅游线路"}},
      {"团队", TableOf(TuanDuiTable()), K::Editor, {"团队查询"}},
      {"报名", TableOf(BaomingTable()), K::Editor, {"游客报名"}, {}, true},
      {"报名 (快速录入)", TableOf(BaomingTable()), K::QuickAdd, {"游客报名"}, {qt, "imgBtnQTBaoMing1"}, true},
      {"咨询", TableOf(YouKeZiXunTable()), K::Editor, {"游客咨询"}},
      {"咨询 (快速录入)", TableOf(YouKeZiXunTable()), K::QuickAdd, {"游客咨询"}, {qt, "imgBtnQTZixun1"}},
      {"投诉", TableOf(TouSuTable()), K::Editor, {"游客投诉"}},
      {"投诉 (快速录入)", TableOf(TouSuTable()), K::QuickAdd, {"游客投诉"}, {qt, "imgBtnQTTouSu1"}},
      {"单位客户", TableOf(DanWeiKeHuTable()), K::Editor, {qt, "imgBtnDanWeiKeHu1"}},
      {"个人客户", TableOf(GeRenKeHuTable()), K::Editor, {qt, "imgBtnGerenKehu1"}},
      {"其他旅行社", TableOf(LvXingSheTable()), K::Editor, {qt, "imgBtnLvXingShe1"}},
      {"加盟商", TableOf(JiaMengTable()), K::Editor, {qt, "imgBtnJiaMeng1"}},
      {"员工", TableOf(YuangongTable()), K::Editor, {qt, "imgBtnYuanGong1"}},
      {"火车时刻表", TableOf(HuoCheTable()), K::Directory, {hy, "imgBtnHYHouChe1"}},
      {"汽车时刻表", TableOf(QiCheTable()), K::Directory, {hy, "imgBtnHYQiChe1"}},
      {"轮船时刻表", TableOf(LunChuanTable()), K::Directory, {hy, "imgBtnHYLunChuan1"}},
      {"飞机航班表", TableOf(FeiJiTable()), K::Directory, {hy, "imgBtnHYFeiJi1"}},
      {"景点", TableOf(JingDianTable()), K::Directory, {hy, "imgBtnHYJingDian1"}},
      {"酒店", TableOf(JiuDianTable()), K::Directory, {hy, "imgBtnHYJiuDian1"}},
      {"特色餐饮", TableOf(CanYinTable()), K::Directory, {hy, "imgBtnHYCanYin1"}},
      {"购物场所", TableOf(GuoWuTable()), K::Directory, {hy, "imgBtnHYGuoWu1"}},
      {"订票点", TableOf(DingPiaoTable()), K::Directory, {hy, "imgBtnHYDingPiao1"}},
      {"签证公司", TableOf(QianZhengTable()), K::Directory, {hy, "imgBtnHYQianZhen1"}},
      {"导游公司", TableOf(DaoYouTable()), K::Directory, {hy, "imgBtnHYDaoYou1"}},
      {"旅游车队", TableOf(CheDuiTable()), K::Directory, {hy, "imgBtnHYCheDui1"}},
  };
}

// A stored row, one text a column: "NULL", or the value in a form that tells every
// difference of its kind (texts as they are, money to four places, dates and times to the
// millisecond).
using TRow = std::map<String, String>;

String StoredForm(TField* F, TColumnKind Kind) {
  if (F->IsNull()) return "NULL";
  switch (Kind) {
    case ckInteger: return IntToStr(F->AsInteger());
    case ckMoney: return Format("%.4f", {F->AsFloat()});
    case ckDateTime:
    case ckTime: return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", F->AsDateTime());
    default: return F->AsString();
  }
}

// The value a field gets in a round (0 when it is first filled, 1 when it is changed):
// what the operator types or chooses, and the column as stored then.
struct TValue {
  String Text;         // texts and numbers as typed and shown
  TDateTime When = 0;  // dates and times
  int Choice = -1;     // an item of a combo box's list
  String Stored;
};

// Exactly Size characters of Chinese and Latin with spaces inside, beginning with the
// column's name so that no two fields hold the same text.
String Sized(const String& Column, int Size, int Round) {
  std::u32string out = Utf8ToUtf32(Column + (Round > 0 ? "改" : "") + " 黄山Ab");
  const std::u32string fill = Utf8ToUtf32("张三 Zhang San 西湖 9 ");
  while (out.size() < static_cast<std::size_t>(Size)) out += fill;
  out.resize(Size);
  if (out.back() == U' ') out.back() = U'末';
  return Utf32ToUtf8(out);
}

// Several lines; a memo bound to a sized column fills it to the last character.
String Lines(const String& Column, int Size, int Round) {
  String text = Column + (Round > 0 ? " 改过" : "") + " 第一行 line one\r\n第二行 Line 2\r\n";
  const int used = static_cast<int>(Utf8ToUtf32(text).size());
  return text + (Size > used ? Sized("第三行", Size - used, 0) : String("第三行 末行"));
}

class RoundTripRoad : public ListRoadTest {
protected:
  // The cases in the order they need each other (a group on a route, a sign-up for a
  // group), each with a trace of its title.
  void RunCases(const std::vector<TCase>& All) {
    for (const TCase& c : All) {
      SCOPED_TRACE(c.Title);
      RunCase(c);
    }
  }

  void RunCase(const TCase& C) {
    // 1. A new record, every field filled, stored.
    TCustomForm* window = OpenNew(C);
    ASSERT_NE(window, nullptr);
    TBoundFields* fields = Fields(C, window);
    ASSERT_NE(fields, nullptr);
    std::map<String, TValue> expected;
    int index = 0;
    for (const TColumn& col : C.Table.Columns) {
      TWinControl* control = fields->ColumnControl(col.Name);
      if (!Typeable(col, control)) continue;
      SCOPED_TRACE(col.Name);
      TValue v = ValueFor(col, control, index++, 0);
      Enter(control, v);
      expected[col.Name] = v;
    }
    ASSERT_GT(expected.size(), 0u);
    Save(C, window);
    const int id = LastId(C);
    ASSERT_GT(id, 0);
    TRow stored = StoredRow(C.Table, id);
    for (const auto& [name, v] : expected) EXPECT_EQ(stored[name], v.Stored) << name << " as stored";
    if (C.PicksGroup) {
      EXPECT_EQ(stored["TuanduiId"], IntToStr(GroupId)) << "the group chosen in the picker";
    }

    // 2. Closed, opened again from the list: every control shows what is stored.
    Close(C, window);
    window = Reopen(C, id);
    ASSERT_NE(window, nullptr);
    fields = Fields(C, window);
    ASSERT_NE(fields, nullptr);
    for (const auto& [name, v] : expected) {
      SCOPED_TRACE(name);
      ExpectShows(fields->ColumnControl(name), v);
    }
    Screenshot(String(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "-" + C.Table.Name +
               (C.Kind == TWindowKind::QuickAdd ? "-quick-add" : ""));

    // 3. Stored again unchanged: the row is the same, column by column.
    if (C.Kind != TWindowKind::Directory) {
      // An editor stores only what was edited: the first text typed anew as it is.
      for (const TColumn& col : C.Table.Columns)
        if (auto it = expected.find(col.Name); it != expected.end() && !it->second.Text.empty() && it->second.Choice < 0 &&
                                              dynamic_cast<TCustomEdit*>(fields->ColumnControl(col.Name)) != nullptr &&
                                              !dynamic_cast<TCustomMemo*>(fields->ColumnControl(col.Name))) {
          Enter(fields->ColumnControl(col.Name), it->second);
          break;
        }
    }
    Save(C, window);
    EXPECT_EQ(StoredRow(C.Table, id), stored) << "stored again unchanged";

    // 4. One field changed at a time: only its column changes.
    index = 0;
    for (const TColumn& col : C.Table.Columns) {
      auto it = expected.find(col.Name);
      if (it == expected.end()) continue;
      SCOPED_TRACE(col.Name + " changed");
      if (C.Kind == TWindowKind::Directory) {
        window = Reopen(C, id);
        ASSERT_NE(window, nullptr);
        fields = Fields(C, window);
      }
      TWinControl* control = fields->ColumnControl(col.Name);
      TValue v = ValueFor(col, control, index++, 1);
      // A list that offers no other value: the operator types another text.
      if (v.Choice >= 0 && v.Stored == it->second.Stored) v = ValueFor(col, nullptr, index - 1, 1);
      Enter(control, v);
      Save(C, window);
      stored[col.Name] = v.Stored;
      EXPECT_EQ(StoredRow(C.Table, id), stored);
      stored = StoredRow(C.Table, id);
    }
    Close(C, window);
  }

  // --- reaching the windows ---

  void OpenPath(const std::vector<String>& Path) {
    if (Path.size() == 1) Navigate(Path[0]);
    else ClickDesktop(Path[0], Path[1]);
  }
  TCustomForm* OpenList(const TCase& C) {
    OpenPath(C.List);
    TCustomForm* list = ActiveChild();
    if (list == nullptr) return nullptr;
    list->Show();
    H.RunUntilIdle();
    Click(FindControl(list, "查询"));
    return list;
  }
  // The window on a new record: the list's 新建 (the group chosen in the picker first for
  // a sign-up), or the quick-add window (its group chosen with "...").
  TCustomForm* OpenNew(const TCase& C) {
    if (C.Kind == TWindowKind::QuickAdd) {
      ClickDesktop(C.QuickAdd[0], C.QuickAdd[1]);
      TCustomForm* window = ActiveChild();
      if (window != nullptr && C.PicksGroup) PickGroup([&] { Click(FindControl(window, "...")); });
      return window;
    }
    TCustomForm* list = OpenList(C);
    if (list == nullptr) return nullptr;
    if (C.PicksGroup) PickGroup([&] { Click(FindControl(list, "新建")); });
    else Click(FindControl(list, "新建"));
    if (C.Kind == TWindowKind::Directory) return list;
    TCustomForm* editor = ActiveChild();
    return editor != list ? editor : nullptr;
  }
  void PickGroup(const std::function<void()>& Trigger) {
    WhileModal([&] { Click(FindControl(ActiveForm(), "确定")); }, Trigger);
  }
  // The record's row in its list, double-clicked; rows tall with long texts hide the
  // later ones, so the list is sorted by Id (a header click, once or twice) until the
  // record's row is the first one, and the grid brought to its first row.
  TCustomForm* Reopen(const TCase& C, int Id) {
    TCustomForm* list = OpenList(C);
    if (list == nullptr) return nullptr;
    auto rowOf = [&] {
      const std::vector<String> ids = ColumnTexts(list, "Id");
      return static_cast<int>(std::find(ids.begin(), ids.end(), IntToStr(Id)) - ids.begin());
    };
    for (int clicks = 0; rowOf() > 0 && clicks < 2; ++clicks) ClickHeader(list, "Id");
    if (rowOf() != 0) {
      ADD_FAILURE() << "record " << Id << " is not at the top of the list";
      return nullptr;
    }
    // Ctrl+Home in the grid: the top row shown and focused.
    Click(GridOf(list)->View()->GetSite());
    Key(VK_HOME, false, true);
    DoubleClickRow(list, 0);
    if (C.Kind == TWindowKind::Directory) return list;
    TCustomForm* editor = ActiveChild();
    return editor != list ? editor : nullptr;
  }
  TBoundFields* Fields(const TCase& C, TCustomForm* Window) {
    if (C.Kind != TWindowKind::Directory) return dynamic_cast<TBoundFields*>(Window);
    return dynamic_cast<TBoundFields*>(Window->FindComponent("EditPanel1"));
  }
  // 保存: an editor tells its success; a directory's panel closes.
  void Save(const TCase& C, TCustomForm* Window) {
    if (C.Kind == TWindowKind::Directory) {
      Click(FindControl(Window, "保存"));
      EXPECT_FALSE(dynamic_cast<TControl*>(Window->FindComponent("EditPanel1"))->Visible()) << "the panel stays open: " << LastDialogText();
      return;
    }
    Answer(mrOk);
    Click(FindControl(Window, "保存"));
    EXPECT_EQ(LastDialogText().rfind("\r保存成功, ", 0), 0u) << LastDialogText();
  }
  // 退出: an editor closes; so does a directory window, whose panel the next opening makes anew.
  void Close(const TCase&, TCustomForm* Window) { Click(FindControl(Window, "退出")); }
  int LastId(const TCase& C) { return StrToIntDef(DatabaseValue("select max(Id) from " + C.Table.Name), 0); }

  // --- the values ---

  // A field the operator fills: a stored column shown in a control that takes input.
  static bool Typeable(const TColumn& Col, TWinControl* Control) {
    if (!Col.Stored || Control == nullptr || !Control->Enabled()) return false;
    auto* edit = dynamic_cast<TCustomEdit*>(Control);
    return edit == nullptr || !edit->ReadOnly();
  }

  TValue ValueFor(const TColumn& Col, TWinControl* Control, int Index, int Round) {
    TValue v;
    auto* box = dynamic_cast<TComboBox*>(Control);
    if (box != nullptr && box->Items()->Count() > 0) {
      v.Choice = (box->Items()->Count() - 1 + Round) % box->Items()->Count();
      v.Text = box->Items()->Strings(v.Choice);
      v.Stored = v.Text;
      return v;
    }
    switch (Col.Kind) {
      case ckInteger:
        v.Text = IntToStr(100 * (Index + 1) + 7 + 1000 * Round);
        v.Stored = v.Text;
        break;
      case ckMoney:
        v.Text = Format("%d.%.2d", {1000 + 10 * Index + 1000 * Round, Round > 0 ? 5 : 55});
        v.Stored = Format("%.4f", {StrToFloat(v.Text)});
        break;
      case ckDateTime:
        // Three days apart in the order of the columns: a group returns after it leaves.
        v.When = EncodeDate(2026, 3, 10) + 3 * Index + Round;
        v.Stored = FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", v.When);
        break;
      case ckTime:
        v.When = EncodeTime(8, 10 + 3 * Index + Round, 20 + Round, 0);
        v.Stored = FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", v.When);
        break;
      default:
        v.Text = dynamic_cast<TCustomMemo*>(Control) != nullptr ? Lines(Col.Name, Col.Size, Round)
                                                                 : Sized(Col.Name, Col.Size > 0 ? Col.Size : 60, Round);
        v.Stored = v.Text;
        break;
    }
    return v;
  }

  // --- what the operator does and sees ---

  void Enter(TWinControl* Control, const TValue& V) {
    Reveal(Control);
    if (auto* picker = dynamic_cast<TDateTimePicker*>(Control)) {
      TypeDateTime(picker, V.When);
    } else if (auto* box = dynamic_cast<TComboBox*>(Control); box != nullptr && V.Choice >= 0) {
      Choose(box, V.Choice);
    } else if (auto* memo = dynamic_cast<TCustomMemo*>(Control)) {
      Click(memo);
      Key(VK_HOME, false, true);
      Key(VK_END, true, true);
      Key(VK_DELETE);
      for (std::size_t at = 0; at <= V.Text.size();) {
        std::size_t br = V.Text.find("\r\n", at);
        Type(V.Text.substr(at, br == String::npos ? String::npos : br - at));
        if (br == String::npos) break;
        Key(VK_RETURN);
        at = br + 2;
      }
    } else {
      TypeInto(Control, V.Text);
    }
  }
  // A control on a page of a tab control that another page covers: its tab clicked.
  void Reveal(TWinControl* Control) {
    for (TWinControl* page = Control; page != nullptr && page->Parent() != nullptr; page = page->Parent()) {
      auto* tabs = dynamic_cast<TTabControl*>(page->Parent());
      if (tabs == nullptr) continue;
      for (int i = 0; i < tabs->Tabs()->Count(); ++i)
        if (tabs->Tabs()->Objects(i) == page && tabs->TabIndex() != i) {
          const TRect r = tabs->TabRect(i);
          ClickAt(tabs, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        }
    }
  }
  // Clicked at its first part (right of the check box), then the digits typed part by
  // part: a date as year, month, day; a time as hours, minutes, seconds.
  void TypeDateTime(TDateTimePicker* Picker, TDateTime When) {
    ClickAt(Picker, {Picker->ShowCheckbox() ? 24 : 6, Picker->Height() / 2});
    Type(FormatDateTime(Picker->Kind() == dtkTime ? "hhnnss" : "yyyymmdd", When));
  }
  // The list dropped down, the item clicked.
  void Choose(TComboBox* Box, int Item) {
    Click(Box);
    int at = Box->ItemIndex();
    while (at < Item) Key(VK_DOWN), ++at;
    while (at > Item) Key(VK_UP), --at;
  }
  void ExpectShows(TWinControl* Control, const TValue& V) {
    ASSERT_NE(Control, nullptr);
    if (auto* picker = dynamic_cast<TDateTimePicker*>(Control)) {
      if (picker->ShowCheckbox()) {
        EXPECT_TRUE(picker->Checked()) << "a stored date shows unticked";
      }
      if (picker->Kind() == dtkTime)
        EXPECT_EQ(FormatDateTime("hh:nn:ss", picker->DateTime()), FormatDateTime("hh:nn:ss", V.When));
      else EXPECT_EQ(FormatDateTime("yyyy-mm-dd", picker->DateTime()), FormatDateTime("yyyy-mm-dd", V.When));
      return;
    }
    EXPECT_EQ(Control->Text(), V.Text);
  }

  // The columns of the record as stored now, read on the program's connection.
  TRow StoredRow(const TTable& Table, int Id) {
    String columns;
    for (const TColumn& c : Table.Columns)
      if (c.Stored) columns += (columns.empty() ? "" : ", ") + c.Name;
    TADOQuery q;
    q.SetConnection(AppDatabase->Connection());
    q.SQL()->SetText("select " + columns + " from " + Table.Name + " where Id=:Id");
    q.Parameters().ParamByName("Id").SetValue(Variant(Id));
    q.Open();
    TRow row;
    if (q.IsEmpty()) {
      ADD_FAILURE() << "no row " << Id << " in " << Table.Name;
      return row;
    }
    for (const TColumn& c : Table.Columns)
      if (c.Stored) row[c.Name] = StoredForm(q.FieldByName(c.Name), c.Kind);
    return row;
  }

  // The tour group the sign-ups are for: the first one stored.
  int GroupId = 1;
};

TEST_F(RoundTripRoad, EveryEditorAndDirectoryPanelStoresAndShowsEveryFieldExactly) {
  RunProgram([&] { RunCases(Cases()); });
}

// The same on the server edition: a PostgreSQL server of the test's own, named in cfg.ini
// as the settings dialog saves it.
class RoundTripServerRoad : public RoundTripRoad {
protected:
  static void SetUpTestSuite() { TSuiteServer::Start(); }
  static void TearDownTestSuite() { TSuiteServer::Stop(); }
  void SetUp() override {
    RoundTripRoad::SetUp();
    REQUIRE_ENGINE(dbtest::TEngine::PostgreSQL);
    ASSERT_TRUE(TSuiteServer::Started()) << "the test's own PostgreSQL server did not start";
    TSuiteServer::UseInProgramFolder();
  }
};

TEST_F(RoundTripServerRoad, EveryEditorAndDirectoryPanelStoresAndShowsEveryFieldExactly) {
  RunProgram([&] {
    EXPECT_EQ(AppDatabase->Connection()->Engine(), TSqlEngine::PostgreSQL);
    RunCases(Cases());
  });
}

}  // namespace
