// The program's windows as the operator moves between them: the 窗口 menu names each open
// window by its title, Esc leaves every modal window, a restore brings the desktop back,
// and opening what nothing can open says so.
#include <filesystem>

#include "app/lists/ListFrame.h"
#include "app/shell/About.h"
#include "app/shell/NavList.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApi.h"
#include "tests/app/scenarios/ListRoads.h"

namespace {

class WindowsRoad : public ListRoadTest {
protected:
  void TearDown() override {
    SetDesktopOpener("");
    ListRoadTest::TearDown();
  }
  // A route, and a group on it numbered Number, made in their editors; the group list
  // stays open.
  TCustomForm* AddGroup(const String& Number) {
    Navigate("旅游线路");
    TCustomForm* routes = ActiveChild();
    Click(FindControl(routes, "新建"));
    TCustomForm* route = ActiveChild();
    TypeInto(FieldOf(route, "线路名称"), "杭州西湖三日游");
    Answer(mrOk);
    Click(FindControl(route, "保存"));
    Click(FindControl(route, "退出"));
    Navigate("团队查询");
    TCustomForm* groups = ActiveChild();
    Click(FindControl(groups, "新建"));
    TCustomForm* group = ActiveChild();
    TypeInto(FieldOf(group, "线路名称"), "杭州西湖三日游");
    TypeInto(FieldOf(group, "团队编号"), Number);
    Answer(mrOk);
    Click(FindControl(group, "保存"));
    Click(FindControl(group, "退出"));
    return groups;
  }
  // The captions of the 窗口 menu's list of open windows, without their numbers.
  std::vector<String> WindowMenuTitles() {
    std::vector<String> titles;
    TMenuItem* window = FindMenuItem(Main(), {"窗口"});
    if (window == nullptr) return titles;
    for (int i = 0; i < window->Count(); ++i) {
      String caption = StripHotkey(window->Items(i)->Caption());
      if (!window->Items(i)->Visible() || caption == "-" || window->Items(i)->Count() > 0) continue;
      if (caption.size() > 2 && caption[0] >= '1' && caption[0] <= '9' && caption[1] == ' ') caption.erase(0, 2);
      titles.push_back(caption);
    }
    return titles;
  }
  // A route added in the route list's editor.
  void AddRoute(TCustomForm* List, const String& Name) {
    Click(FindControl(List, "新建"));
    TCustomForm* editor = ActiveChild();
    TypeInto(FieldOf(editor, "线路名称"), Name);
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    Click(FindControl(editor, "退出"));
  }
  // Nothing opens documents: the opener is a program that is not there.
  void NoOpener() { SetDesktopOpener((Folder() / "no-such-opener").string()); }
};

// An editor opened from a list takes its record's name as title after it was listed; the
// 窗口 menu shows that title, and its item brings the editor to the front.
TEST_F(WindowsRoad, TheWindowMenuListsAnEditorUnderItsTitle) {
  RunProgram([&] {
    TCustomForm* groups = AddGroup("HZ20261220A");
    DoubleClickRow(groups, 0);
    TCustomForm* editor = ActiveChild();
    ASSERT_NE(editor, groups);
    ASSERT_EQ(editor->Caption(), "团队:HZ20261220A");
    Navigate("团队查询");
    ASSERT_EQ(ActiveChild(), groups);

    const std::vector<String> titles = WindowMenuTitles();
    EXPECT_NE(std::find(titles.begin(), titles.end(), "团队:HZ20261220A"), titles.end())
        << "the 窗口 menu lists " << ::testing::PrintToString(titles);
    TMenuItem* window = FindMenuItem(Main(), {"窗口"});
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < window->Count(); ++i)
      if (StripHotkey(window->Items(i)->Caption()).find("团队:HZ20261220A") != String::npos)
        ClickMenu(Main(), {"窗口", Trim(StripHotkey(window->Items(i)->Caption()))});
    EXPECT_EQ(ActiveChild(), editor);
  });
}

// Esc leaves each modal window the operator reaches from a list and from the menus, as the
// program's tip promises: the window is gone and the list is the active child again.
TEST_F(WindowsRoad, EscapeLeavesEveryModalWindow) {
  RunProgram([&] {
    Navigate("旅游线路");
    auto* list = dynamic_cast<TListFrm*>(ActiveChild());
    ASSERT_NE(list, nullptr);
    AddRoute(list, "九寨沟五日游");
    struct Case {
      const char* Window;
      std::function<void()> Open;
    };
    const Case cases[] = {
        {"打印", [&] { Click(FindControl(list, "打印")); }},
        {"导出", [&] { ChoosePopupItem(list->PopupMenu1, "导出", [&] { Click(FindControl(list, "导出")); }); }},
        {"关于...", [&] { ClickMenu(Main(), {"帮助", "关于..."}); }},
        {"每日一贴", [&] { ClickMenu(Main(), {"帮助", "每日一贴"}); }},
        {"备份设置与恢复", [&] { ClickMenu(Main(), {"文件", "备份设置与恢复"}); }},
    };
    for (const Case& c : cases) {
      TCustomForm* shown = nullptr;
      WhileModal(
          [&] {
            shown = ActiveForm();
            ASSERT_NE(shown, nullptr) << c.Window;
            if (String(c.Window) == "打印") Screenshot("PrintChooserBeforeEscape");
            Key(VK_ESCAPE);
            if (shown->ModalResult() == 0) {
              ADD_FAILURE() << c.Window << " stays open after Esc";
              shown->SetModalResult(mrCancel);  // so that the road goes on
            }
          },
          c.Open);
      EXPECT_EQ(FindForm(c.Window), nullptr) << c.Window;
      EXPECT_EQ(ActiveChild(), list) << c.Window;
    }
  });
}

// 恢复 closes every window to read the restored data; the desktop then comes back, as
// after the login, instead of an empty client area.
TEST_F(WindowsRoad, TheDesktopComesBackAfterARestore) {
  const String backup = (Folder() / "before.bak").string();
  RunProgram([&] {
    Navigate("旅游线路");
    ASSERT_EQ(UseBackupDialog("备份", backup, {mrOk}), "\r\n备份操作执行成功!");
    ASSERT_EQ(UseBackupDialog("恢复", backup, {mrOk, mrOk}), "\r\n恢复操作执行成功!");
    ASSERT_EQ(OpenChildren(), 1);
    EXPECT_NE(dynamic_cast<TDesktopFrm*>(ActiveChild()), nullptr);
    EXPECT_TRUE(ActiveChild()->Visible());
    Screenshot("DesktopAfterRestore");
    // The desktop's buttons open the windows.
    ClickDesktop("imgBtnHY1", "imgBtnHYJiuDian1");
    EXPECT_EQ(OpenChildren(), 2);
  });
}

// Where no program opens a file or folder, the operator is told so, in Chinese, instead
// of a click that does nothing: the exported file after 是否现在就打开 → 确定, and the
// program folder of the about box.
TEST_F(WindowsRoad, OpeningWhatNothingCanOpenSaysSo) {
  const auto xlsx = Folder() / "线路.xlsx";
  RunProgram([&] {
    NoOpener();
    Navigate("旅游线路");
    auto* list = dynamic_cast<TListFrm*>(ActiveChild());
    ASSERT_NE(list, nullptr);
    AddRoute(list, "九寨沟五日游");
    AnswerFile(true, {xlsx.string()});
    Answer(mrOk);  // open it now
    Answer(mrOk);  // the notice
    ChoosePopupItem(list->PopupMenu1, "导出到Excel文档", [&] { Click(FindControl(list, "导出")); });
    ASSERT_TRUE(std::filesystem::exists(xlsx));
    EXPECT_NE(LastDialogText().find("无法打开 " + xlsx.string() + "."), String::npos) << LastDialogText();

    String told;
    WhileModal(
        [&] {
          auto* about = dynamic_cast<TaboutFrm*>(ActiveForm());
          ASSERT_NE(about, nullptr);
          const std::size_t asked = Dialogs.Calls().size();
          Answer(mrOk);
          Click(about->lblExePath1);
          if (Dialogs.Calls().size() == asked + 1) told = LastDialogText();
          Click(FindControl(about, "确定"));
        },
        [&] { ClickMenu(Main(), {"帮助", "关于..."}); });
    EXPECT_NE(told.find("无法打开 "), String::npos) << told;
    EXPECT_NE(told.find(Folder().filename().string()), String::npos) << told;
  });
}

// The 窗口 menu sets every open window minimized, maximized or back to normal, and
// 全部关闭 closes the lists but leaves the desktop.
TEST_F(WindowsRoad, TheWindowMenuArrangesEveryWindowAndClosesAllButTheDesktop) {
  RunProgram([&] {
    Navigate("旅游线路");
    Navigate("团队查询");
    ASSERT_EQ(Main()->MDIChildCount(), 3);  // the desktop and the two lists
    auto states = [&] {
      std::vector<TWindowState> all;
      for (int i = 0; i < Main()->MDIChildCount(); ++i) all.push_back(Main()->MDIChildren(i)->WindowState());
      return all;
    };
    const struct {
      const char* Item;
      TWindowState State;
    } cases[] = {{"全部最小化", wsMinimized}, {"全部还原", wsNormal}, {"全部最大化", wsMaximized}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Item);
      ClickMenu(Main(), {"窗口", c.Item});
      EXPECT_EQ(states(), std::vector<TWindowState>(3, c.State));
    }
    ClickMenu(Main(), {"窗口", "全部关闭"});
    ASSERT_EQ(Main()->MDIChildCount(), 1);
    EXPECT_EQ(Main()->MDIChildren(0)->Caption(), "桌面");
  });
}

}  // namespace
