/*
 * Builds two small modal windows, the about box and the tip of the day, and opens the text
 * documents kept in the program's folder. Both constructors create their controls in code and
 * attach the click handlers. Each window is a local variable of the function that shows it, so it
 * is destroyed once ShowModal has returned. The tip window starts without tips: ShowTipOfTheDay
 * fills it with AddTip and draws one before showing it. The daily-tip setting is read when the
 * window is built and written at each click on its check box.
 */
#include "app/shell/About.h"

#include <filesystem>
#include <random>

#include "app/data/Database.h"
#include "app/shell/CompanyInfo.h"
#include "app/shell/Links.h"
#include "app/shell/Settings.h"
#include "app/shell/ShellPictures.h"
#include "app/shell/Splash.h"
#include "app/shell/zrProj.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Shell.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TaboutFrm, TaFrm)
TRAVEL_IMPLEMENT_CLASS(TTipsFrm, TaFrm)

namespace {

// X and Y are client coordinates of Form, which is owner and parent at once. The width is fixed at
// 80, so buttons at 24 and 112 leave a gap of 8 pixels.
TButton* AddAboutButton(TCustomForm* Form, const String& Name, const String& Caption, int X, int Y) {
  auto* b = new TButton(Form);
  b->SetName(Name);
  b->SetParent(Form);
  b->SetCaption(Caption);
  b->SetBounds(X, Y, 80, 25);
  b->SetTabStop(true);
  return b;
}

}  // namespace

TaboutFrm::TaboutFrm(TComponent* AOwner) : TaFrm(AOwner) {
  SetName("aboutFrm");
  SetCaption("关于...");
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  SetPosition(poMainFormCenter);
  SetFormClientSize(this, 444, 281);
  // Three parallel arrays describe the rows: row i shows captions[i] and texts[i] and stores its
  // label through values[i]. A new row needs an entry in each array and a higher loop bound. Rows
  // are 32 pixels apart, so row 3 sits at 36 + 96 = 132.
  const char* captions[] = {"产品名称:", "产品版本:", "产品代码:", "安装路径:", "数据地址:"};
  TLabel** values[] = {&LblProductName1, &LblVersion1, &LblProductCode1, &lblExePath1, &lblDatabase1};
  // AppDatabase is dereferenced here, so it must be set before the box is created.
  const String texts[] = {ProductTitle, Format("%s %s", {String(ProductVersion), BuildText()}), ProductCode,
                          ProgramFolder(), AppDatabase->DataSourceText()};
  Image1 = AddShellPicture(this, "Image1", ppGlobe, Bounds(20, 30, 64, 64));
  for (int i = 0; i < 5; ++i) {
    AddLabel(this, captions[i], 104, 36 + i * 32);
    *values[i] = AddLabel(this, texts[i], 176, 36 + i * 32);
  }
  // The label fields are null until the loop has filled them, so the link look and the click can
  // be set only after it.
  lblExePath1->Font()->SetStyle(TFontStyles{fsUnderline});
  lblExePath1->Font()->SetColor(clBlue);
  lblExePath1->SetCursor(crHandPoint);
  lblExePath1->OnClick = [](TObject*) { OpenWithProgram(ProgramFolder()); };
  Button1 = AddAboutButton(this, "Button1", "用户信息", 252, 236);
  Button1->OnClick = [this](TObject* S) { Button1Click(S); };
  OkBtn1 = AddAboutButton(this, "OkBtn1", "确定", 344, 236);
  // The modal result alone closes the box, without a click handler; Cancel lets Esc press the same
  // button.
  OkBtn1->SetModalResult(mrOk);
  OkBtn1->SetCancel(true);
}

void TaboutFrm::Button1Click(TObject*) { AppCompany->Edit(true); }

void ShowAboutBox() {
  TaboutFrm box(nullptr);
  box.ShowModal();
}

const std::vector<String>& ProgramTips() {
  // Built at the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::vector<String> tips{
      "在所有录入和编辑界面中,敲回车可将焦点移到下一个框内",
      "在所有录入和编辑界面中,“Ctrl+回车”相当于按“确定”按纽",
      "在所有模式窗体中,按ESC键相当于按“取消”按纽退出该窗体",
      "双击列表中的某记录可自动弹出相应的编辑界面或其详情界面",
      "所有打印都是可以自定义的，请点开“打印设计”来操作",
      "数据都可以选择特定列来导出到文本文件、Excel、网页和CSV文件格式",
      "在所有窗体上按F1键可打开相应的帮助",
  };
  return tips;
}

TTipsFrm::TTipsFrm(TComponent* AOwner) : TaFrm(AOwner) {
  SetName("TipsFrm");
  SetCaption("每日一贴");
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetFormClientSize(this, 477, 301);
  TLabel* title = AddLabel(this, "您知道吗？", 24, 20);
  title->Font()->SetHeight(-17);
  title->Font()->SetStyle(TFontStyles{fsBold});
  Image1 = AddShellPicture(this, "Image1", ppLamp, Bounds(20, 56, 48, 48));
  Memo1 = new TMemo(this);
  Memo1->SetName("Memo1");
  Memo1->SetParent(this);
  Memo1->SetBounds(76, 52, 377, 170);
  Memo1->SetReadOnly(true);
  Memo1->SetWordWrap(true);
  Memo1->SetScrollBars(ssVertical);
  CheckBox1 = new TCheckBox(this);
  CheckBox1->SetName("CheckBox1");
  CheckBox1->SetParent(this);
  CheckBox1->SetCaption("启动时显示每日一贴");
  CheckBox1->SetBounds(24, 234, 200, 20);
  CheckBox1->SetTabStop(true);
  // The state is set before OnClick is attached, so filling the box cannot write the setting back.
  CheckBox1->SetChecked(AppKeyValues->DailyTipPrompt());
  CheckBox1->OnClick = [this](TObject* S) { CheckBox1Click(S); };
  Button1 = AddAboutButton(this, "Button1", "前一贴", 24, 264);
  Button2 = AddAboutButton(this, "Button2", "后一贴", 112, 264);
  CloseBtn1 = AddAboutButton(this, "CloseBtn1", "关闭", 285, 264);
  HelpBtn1 = AddAboutButton(this, "HelpBtn1", "帮助", 373, 264);
  // Both tip buttons draw a new tip at random; neither walks the list.
  Button1->OnClick = Button2->OnClick = [this](TObject*) { ShowRandomTip(); };
  CloseBtn1->OnClick = [this](TObject* S) { CloseBtn1Click(S); };
  CloseBtn1->SetCancel(true);
  HelpBtn1->OnClick = [this](TObject* S) { HelpBtn1Click(S); };
  // The tip is for reading: the focus starts on the close button, so Esc and Enter close.
  Memo1->SetTabStop(false);
  // The focus waits for OnShow because a control can take it only once its window is visible and
  // enabled.
  OnShow = [this](TObject*) {
    if (CloseBtn1->CanFocus()) SetActiveControl(CloseBtn1);
  };
}

void TTipsFrm::ShowRandomTip() {
  // Without this test size() - 1 would wrap around, as the size is unsigned, and the index would
  // run far past the end.
  if (FTips.empty()) return;
  // Seeded once per run and shared by later windows.
  static std::mt19937 random{std::random_device{}()};
  // Both bounds are inclusive: seven tips give 0 to 6. The same tip may come up twice in a row.
  std::uniform_int_distribution<std::size_t> pick(0, FTips.size() - 1);
  Memo1->SetText("\r\n\r\n" + FTips[pick(random)]);
}

void TTipsFrm::CheckBox1Click(TObject*) { AppKeyValues->SetDailyTipPrompt(CheckBox1->Checked()); }
void TTipsFrm::CloseBtn1Click(TObject*) { SetModalResult(mrOk); }
void TTipsFrm::HelpBtn1Click(TObject*) { ShowHelp(""); }

void OpenReadme() { OpenWithProgram((std::filesystem::path(ProgramFolder()) / "readme.txt").string()); }
void OpenWhatsNew() { OpenWithProgram((std::filesystem::path(ProgramFolder()) / "whatsnew.txt").string()); }

void ShowTipOfTheDay(TComponent* Owner) {
  TTipsFrm tips(Owner);
  for (const String& tip : ProgramTips()) tips.AddTip(tip);
  tips.ShowRandomTip();
  tips.ShowModal();
}
