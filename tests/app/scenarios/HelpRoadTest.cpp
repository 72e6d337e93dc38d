// F1 in every window the operator opens (the desktop, the list windows, the editors and
// quick entries, the dialogs of the menus and of the lists) opens that window's own help
// page through the program's own opener; the desktop's opener stands in for the browser
// and notes the pages it was given.
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>

#include "app/lists/ListFrame.h"
#include "app/shell/NavList.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "tests/app/scenarios/ListRoads.h"

namespace fs = std::filesystem;

namespace {

class HelpRoad : public ListRoadTest {
protected:
  void SetUp() override {
    ListRoadTest::SetUp();
    FLog = Folder() / "opened.log";
    const fs::path opener = Folder() / "opener.sh";
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> " << FLog.string() << "\n";
    fs::permissions(opener, fs::perms::owner_all);
    SetDesktopOpener(opener.string());
    ::setenv("BROWSER", opener.string().c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("BROWSER");
    SetDesktopOpener("");
    ListRoadTest::TearDown();
  }
  // The lines of the opener's notes.
  std::vector<String> Opened() const {
    std::vector<String> lines;
    std::ifstream in(FLog);
    for (String line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // F1 pressed in the window on top: the page it opened (the file name without ".htm"),
  // after checking that the page is the program folder's.
  String F1() {
    const size_t before = Opened().size();
    const size_t asked = Dialogs.Calls().size();
    Key(VK_F1);
    std::vector<String> lines = Opened();
    for (int i = 0; i < 1500 && lines.size() == before; ++i) {
      usleep(2000);
      lines = Opened();
    }
    if (Dialogs.Calls().size() != asked) return "(told: " + LastDialogText() + ")";
    if (lines.size() != before + 1) return "(" + std::to_string(lines.size() - before) + " pages)";
    const fs::path page(lines.back());
    EXPECT_EQ(page.parent_path(), Folder() / "help");
    EXPECT_TRUE(fs::exists(page)) << page;
    return page.stem().string();
  }
  // The window's own page, and no other window's.
  void Expect(const String& Window, const String& Topic) {
    const String page = F1();
    EXPECT_EQ(page, Topic) << Window;
    EXPECT_TRUE(FPages.insert(page).second) << Window << " shares its page " << page;
  }
  // The dialog left as the operator leaves it: its 取消 or 关闭 button, else its 确定, else
  // the close box of its caption.
  void CloseDialog(TCustomForm* Form) {
    for (const char* button : {"取消", "关闭", "确定"})
      if (TControl* c = FindControlOrNull(Form, button)) {
        Click(c);
        return;
      }
    ClickCloseBox(Form);
  }

  // An editor left through 退出 without saving (a new record that holds its defaults may
  // still ask).
  void LeaveEditor(TCustomForm* Editor) {
    if (TControl* save = FindControlOrNull(Editor, "保存"); save != nullptr && save->Enabled()) Answer(mrNo);
    Click(FindControl(Editor, "退出"));
  }

  fs::path FLog;
  std::set<String> FPages;
};

TEST_F(HelpRoad, F1InEveryWindowOpensItsOwnPage) {
  RunProgram([&] {
    // The navigation list's windows.
    Expect("桌面", "Desktop");
    const std::pair<const char*, const char*> rows[] = {{"游客咨询", "YoukeZixunList_"},
                                                        {"游客报名", "BaomingList_"},
                                                        {"旅游线路", "XianluList_"},
                                                        {"团队查询", "TuanduiList_"},
                                                        {"游客投诉", "TousuList_"}};
    for (auto [row, topic] : rows) {
      Navigate(row);
      Expect(row, topic);
    }
    // The desktop's buttons on its two pages.
    struct TButton {
      const char* Tab;
      const char* Name;
      const char* Topic;
    };
    const TButton buttons[] = {
        {"imgBtnQT1", "imgBtnQTZixun1", "YoukeZixunAdd"},     {"imgBtnQT1", "imgBtnQTBaoMing1", "BaomingAdd"},
        {"imgBtnQT1", "imgBtnDanWeiKeHu1", "DanWeiKeHuList_"}, {"imgBtnQT1", "imgBtnGerenKehu1", "GerenKeHuList_"},
        {"imgBtnQT1", "imgBtnLvXingShe1", "LvXingSheList_"},   {"imgBtnQT1", "imgBtnQTTouSu1", "TousuAdd"},
        {"imgBtnQT1", "imgBtnJiaMeng1", "JiaMengList_"},       {"imgBtnQT1", "imgBtnYuanGong1", "YuangongList_"},
        {"imgBtnHY1", "imgBtnHYHouChe1", "HuoCheList_"},       {"imgBtnHY1", "imgBtnHYQiChe1", "QiCheList_"},
        {"imgBtnHY1", "imgBtnHYLunChuan1", "LunChuanList_"},   {"imgBtnHY1", "imgBtnHYFeiJi1", "FeijiList_"},
        {"imgBtnHY1", "imgBtnHYJingDian1", "JingdianList_"},   {"imgBtnHY1", "imgBtnHYJiuDian1", "JiudianList_"},
        {"imgBtnHY1", "imgBtnHYCanYin1", "CanyinList_"},       {"imgBtnHY1", "imgBtnHYGuoWu1", "GuowuList_"},
        {"imgBtnHY1", "imgBtnHYDingPiao1", "DingpiaoList_"},   {"imgBtnHY1", "imgBtnHYQianZhen1", "QianzhengList_"},
        {"imgBtnHY1", "imgBtnHYDaoYou1", "DaoyouList_"},       {"imgBtnHY1", "imgBtnHYCheDui1", "CheduiList_"},
    };
    for (const TButton& b : buttons) {
      ClickDesktop(b.Tab, b.Name);
      Expect(b.Name, b.Topic);
      if (String(b.Topic).ends_with("Add")) LeaveEditor(ActiveChild());
    }
    // The editors that 新建 opens from the lists, reached through the navigation list or
    // the desktop.
    struct TEditor {
      const char* Row;     // a row of the navigation list, or null
      const char* Button;  // else a button of the desktop's first page
      const char* Topic;
    };
    const TEditor editors[] = {
        {"旅游线路", nullptr, "XianluEdit"},         {"团队查询", nullptr, "TuanduiEdit"},
        {"游客咨询", nullptr, "YoukeZixunEdit"},     {"游客投诉", nullptr, "TousuEdit"},
        {nullptr, "imgBtnDanWeiKeHu1", "DanWeiKeHuEdit"}, {nullptr, "imgBtnGerenKehu1", "GerenKeHuEdit"},
        {nullptr, "imgBtnLvXingShe1", "LvXingSheEdit"},   {nullptr, "imgBtnJiaMeng1", "JiaMengEdit"},
        {nullptr, "imgBtnYuanGong1", "YuangongEdit"},
    };
    for (const TEditor& e : editors) {
      if (e.Row != nullptr) Navigate(e.Row);
      else ClickDesktop("imgBtnQT1", e.Button);
      Click(FindControl(ActiveChild(), "新建"));
      TCustomForm* editor = ActiveChild();
      Expect(String(e.Topic), e.Topic);
      LeaveEditor(editor);
    }

    // The dialogs of the menus, and those they open in turn.
    struct TDialog {
      std::initializer_list<String> Menu;
      const char* Topic;
      const char* Inner;       // a button of the dialog that opens another (or null)
      const char* InnerTopic;
    };
    const TDialog dialogs[] = {
        {{"文件", "公司信息"}, "CompanyInfo", nullptr, nullptr},
        {{"文件", "操作员及权限"}, "Operators", "添加", "OperatorEditor"},
        {{"文件", "初始化数据..."}, "ClearData", nullptr, nullptr},
        {{"文件", "备份设置与恢复"}, "FrmBac", "...", "DirPicker"},
        {{"文件", "重新登陆"}, "Login", nullptr, nullptr},
        {{"文件", "更改我的登陆密码"}, "PasswordChanger", nullptr, nullptr},
        {{"工具", "配置..."}, "Tools", "创建新链接...", "ToolEditor"},
        {{"帮助", "每日一贴"}, "Tips", nullptr, nullptr},
        {{"帮助", "关于..."}, "about", nullptr, nullptr},
    };
    for (const TDialog& d : dialogs) {
      WhileModal(
          [&] {
            TCustomForm* dialog = ActiveForm();
            Expect(dialog->Caption(), d.Topic);
            if (d.Inner != nullptr)
              WhileModal(
                  [&] {
                    Expect(ActiveForm()->Caption(), d.InnerTopic);
                    CloseDialog(ActiveForm());
                  },
                  [&] { Click(FindControl(dialog, d.Inner)); });
            CloseDialog(dialog);
          },
          [&] { ClickMenu(Main(), d.Menu); });
    }

    // The dialogs of a list: print, export, batch update, and the group picker of a new
    // sign-up.
    Navigate("旅游线路");
    auto* routes = dynamic_cast<TListFrm*>(ActiveChild());
    ASSERT_NE(routes, nullptr);
    WhileModal(
        [&] {
          Expect("打印", "Reporter");
          CloseDialog(ActiveForm());
        },
        [&] { Click(FindControl(routes, "打印")); });
    WhileModal(
        [&] {
          Expect("导出", "DataExporter");
          Click(FindControl(ActiveForm(), "取消"));
        },
        [&] { ChoosePopupItem(routes->PopupMenu1, "导出", [&] { Click(FindControl(routes, "导出")); }); });
    Navigate("游客报名");
    WhileModal(
        [&] {
          Expect("选择团队", "TuanduiPick");
          Click(FindControl(ActiveForm(), "取消"));
        },
        [&] { Click(FindControl(ActiveChild(), "新建")); });
  });
}

}  // namespace
