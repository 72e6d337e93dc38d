// Enter goes through every editor and every directory's edit panel as the form reads: row
// by row from the top, left to right within a row, each field once, and in a panel to
// 保存 only after the last field. The walk is the operator's: 新建 clicked in the list, the
// first field clicked, then Enter (Tab where Enter does something else: a memo takes a line
// break, a button is pressed, a date picker keeps the key).
#include <algorithm>

#include "app/lists/ListFrame.h"
#include "app/lists/TuanduiPick.h"
#include "app/shell/ListWindows.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

class EnterOrderTest : public ListsUnitTest {
protected:
  void TearDown() override {
    SetTourGroupPicker(nullptr);
    ListsUnitTest::TearDown();
  }
  static TRect ScreenRect(TControl* C) {
    TPoint p = C->ClientToScreen({0, 0});
    return Rect(p.X, p.Y, p.X + C->Width(), p.Y + C->Height());
  }
  // Whether A comes before B as the screen reads: controls beside each other (their
  // heights overlap) from left to right, otherwise from the top down.
  static bool ReadsBefore(TControl* A, TControl* B) {
    TRect a = ScreenRect(A), b = ScreenRect(B);
    if (a.Top < b.Bottom && b.Top < a.Bottom) return a.Left < b.Left;
    return a.Top < b.Top;
  }
  static bool HoldsFocus(TWinControl* C) {
    if (C->Focused()) return true;
    for (int i = 0; i < C->ControlCount(); ++i)
      if (auto* w = dynamic_cast<TWinControl*>(C->Controls(i)); w != nullptr && HoldsFocus(w)) return true;
    return false;
  }
  static TWinControl* FocusedOf(const std::vector<TWinControl*>& Fields) {
    for (TWinControl* f : Fields)
      if (HoldsFocus(f)) return f;
    return nullptr;
  }
  // The list window of the class opened, and its tool button 新建 clicked.
  TListFrm* OpenWithNew(const char* ClassName) {
    auto* list = dynamic_cast<TListFrm*>(OpenListWindow(ClassName, ClassName, false));
    if (list == nullptr) return nullptr;
    H.RunUntilIdle();
    for (int i = 0; i < list->ToolBar1->ButtonCount(); ++i)
      if (list->ToolBar1->Buttons(i)->Action() == list->NewAction1) {
        H.Click(Centre(list->ToolBar1->Buttons(i)));
        H.RunUntilIdle();
        return list;
      }
    ADD_FAILURE() << "no tool button 新建";
    return list;
  }
  // From the first field (clicked), the fields in the order the keys reach them, up to the
  // first one reached a second time, a stop outside Area, or Stop. A stop inside Area that
  // is no field (the tab strip over the route's memos) is passed with Tab.
  std::vector<TWinControl*> Walk(TWinControl* Area, const std::vector<TWinControl*>& Fields, TWinControl* Stop) {
    std::vector<TWinControl*> order;
    TWinControl* first = *std::min_element(Fields.begin(), Fields.end(), ReadsBefore);
    H.Click(Centre(first));
    H.RunUntilIdle();
    TWinControl* at = FocusedOf(Fields);
    while (at != nullptr) {
      order.push_back(at);
      if (at == Stop || order.size() > Fields.size()) break;
      bool enterMoves = dynamic_cast<TCustomMemo*>(at) == nullptr && dynamic_cast<TButton*>(at) == nullptr &&
                        dynamic_cast<TDateTimePicker*>(at) == nullptr;
      H.Key(enterMoves ? VK_RETURN : VK_TAB);
      H.RunUntilIdle();
      at = FocusedOf(Fields);
      for (int pass = 0; at == nullptr && pass < 2 && HoldsFocus(Area); ++pass) {
        H.Key(VK_TAB);
        H.RunUntilIdle();
        at = FocusedOf(Fields);
      }
      if (std::find(order.begin(), order.end(), at) != order.end()) break;
    }
    return order;
  }
  static std::vector<String> Names(const std::vector<TWinControl*>& Controls) {
    std::vector<String> names;
    for (TWinControl* c : Controls) names.push_back(c->Name());
    return names;
  }
  // Each step of the walk goes on in reading order, and the walk takes every field.
  static void ExpectReadingOrder(const std::vector<TWinControl*>& Walked, std::vector<TWinControl*> Fields) {
    for (std::size_t i = 1; i < Walked.size(); ++i)
      EXPECT_TRUE(ReadsBefore(Walked[i - 1], Walked[i])) << Walked[i - 1]->Name() << " then " << Walked[i]->Name();
    std::stable_sort(Fields.begin(), Fields.end(), ReadsBefore);
    EXPECT_EQ(Names(Walked), Names(Fields));
  }
  static std::vector<TWinControl*> Focusable(const std::vector<TWinControl*>& Controls) {
    std::vector<TWinControl*> out;
    for (TWinControl* c : Controls)
      if (c->CanFocus() && c->TabStop()) out.push_back(c);
    return out;
  }
};

TEST_F(EnterOrderTest, EnterGoesThroughEveryEditorAsTheFormReads) {
  AppDatabase->ExecSQL("insert into tuandui (Id, TuanDuiBianHao, XianluMingCheng) values (1, 'HZ-01', '杭州')");
  SetTourGroupPicker([](TTourGroupPickEvent OnPick) {
    RTuanDui group;
    return TTuanDuiSet::Navigate(1, 0, group) && OnPick(group) == mrOk;
  });
  const char* lists[] = {"TXianluListFrm",    "TTuanduiListFrm", "TDanWeiKeHuListFrm", "TGerenKeHuListFrm",
                         "TLvXingSheListFrm", "TJiaMengListFrm", "TYuangongListFrm",   "TYoukeZixunListFrm",
                         "TBaomingListFrm",   "TTousuListFrm"};
  for (const char* name : lists) {
    SCOPED_TRACE(name);
    TListFrm* list = OpenWithNew(name);
    ASSERT_NE(list, nullptr);
    auto* editor = dynamic_cast<TEditorFrm*>(Main->ActiveMDIChild());
    ASSERT_NE(editor, nullptr);
    std::vector<TWinControl*> fields;
    for (TControl* c : editor->DataControls())
      if (auto* w = dynamic_cast<TWinControl*>(c)) fields.push_back(w);
    fields = Focusable(fields);
    ASSERT_GE(fields.size(), 4u);
    ExpectReadingOrder(Walk(editor->DataPanel, fields, nullptr), fields);
    editor->Release();
    list->Release();
    H.RunUntilIdle();
  }
}

TEST_F(EnterOrderTest, EnterGoesThroughEveryDirectoryPanelAndReachesSaveAfterTheLastField) {
  const char* lists[] = {"THuoCheListFrm",   "TQiCheListFrm",   "TLunChuanListFrm",  "TFeijiListFrm",
                         "TJingdianListFrm", "TJiudianListFrm", "TCanyinListFrm",    "TGuowuListFrm",
                         "TDingpiaoListFrm", "TQianzhengListFrm", "TDaoyouListFrm", "TCheduiListFrm"};
  for (const char* name : lists) {
    SCOPED_TRACE(name);
    TListFrm* list = OpenWithNew(name);
    ASSERT_NE(list, nullptr);
    auto* panel = dynamic_cast<TPanel*>(list->FindComponent("EditPanel1"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->Visible());
    std::vector<TWinControl*> controls;
    for (int i = 0; i < panel->ControlCount(); ++i)
      if (auto* w = dynamic_cast<TWinControl*>(panel->Controls(i))) controls.push_back(w);
    auto* save = dynamic_cast<TWinControl*>(list->FindComponent("Button3"));
    auto* cancel = dynamic_cast<TWinControl*>(list->FindComponent("Button4"));
    ASSERT_NE(save, nullptr);
    std::vector<TWinControl*> fields = Focusable(controls);
    fields.erase(std::remove(fields.begin(), fields.end(), cancel), fields.end());
    ASSERT_GE(fields.size(), 6u);
    std::vector<TWinControl*> walked = Walk(panel, fields, save);
    ASSERT_FALSE(walked.empty());
    EXPECT_EQ(walked.back(), save) << "保存 comes after every field";
    ExpectReadingOrder(walked, fields);
    H.Key(VK_TAB);
    H.RunUntilIdle();
    EXPECT_TRUE(cancel->Focused()) << "then 放弃";
    list->Release();
    H.RunUntilIdle();
  }
}

}  // namespace
