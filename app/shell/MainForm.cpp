#include "app/shell/MainForm.h"

#include <filesystem>

#include "app/data/Database.h"
#include "app/shell/About.h"
#include "app/shell/BackupDlg.h"
#include "app/shell/ClearDataDlg.h"
#include "app/shell/Backup.h"
#include "app/shell/CompanyInfo.h"
#include "app/shell/Links.h"
#include "app/shell/Login.h"
#include "app/shell/Lunar.h"
#include "app/shell/NavList.h"
#include "app/shell/OperatorAdmin.h"
#include "app/shell/Operators.h"
#include "app/shell/PasswordChanger.h"
#include "app/shell/Splash.h"
#include "app/shell/ToolsDlg.h"
#include "app/shell/zrProj.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Shell.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TmainFrm, TaFrm)

// The white band at the top: the title picture on the left, the second one on the right,
// and the date banner beside it. A missing picture leaves its place white.
class TTitleBand : public TCustomControl {
public:
  explicit TTitleBand(TComponent* AOwner) : TCustomControl(AOwner) {
    SetParentColor(false);
    SetColor(clWhite);
    auto folder = std::filesystem::path(ProgramFolder());
    try {
      FLeft.LoadFromFile((folder / "title.jpg").string());
      FRight.LoadFromFile((folder / "title-right.jpg").string());
    } catch (const Exception&) {
      // a failure on the first picture skips the second, as any failure leaves the band plain
    }
  }

protected:
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(ClientRect());
    if (TGraphic* g = FLeft.Graphic()) c->Draw(0, 0, g);
    if (TGraphic* g = FRight.Graphic()) c->Draw(ClientWidth() - 152, 0, g);
  }

private:
  TPicture FLeft, FRight;
};

TmainFrm::TmainFrm(TComponent* AOwner) : TaFrm(AOwner) {
  SetName("mainFrm");
  SetBounds(0, 0, 800, 600);
  SetPosition(poDesigned);
  SetFormStyle(fsMDIForm);

  FTitle = new TTitleBand(this);
  FTitle->SetParent(this);
  FTitle->SetAlign(alTop);
  FTitle->SetHeight(40);
  lblCndate1 = new TLabel(this);
  lblCndate1->SetName("lblCndate1");
  lblCndate1->SetParent(FTitle);
  lblCndate1->SetTransparent(true);
  lblCndate1->Font()->SetColor(clGray);
  lblCndate1->Font()->SetHeight(-12);
  lblCndate1->SetAutoSize(false);
  lblCndate1->SetAlignment(taRightJustify);
  lblCndate1->SetBounds(230, 14, 800 - 230 - 152 - 8, 14);
  lblCndate1->SetAnchors(TAnchors{akLeft, akTop, akRight});

  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);
  for (int w : {50, 100, 50, 200}) StatusBar1->Panels()->Add()->SetWidth(w);
  StatusBar1->OnResize = [this](TObject*) { StatusBarResize(); };

  auto* left = new TPanel(this);
  left->SetParent(this);
  left->SetAlign(alLeft);
  left->SetWidth(121);
  left->SetBevelOuter(bvNone);
  left->SetCaption("");
  auto* line = new TPanel(this);
  line->SetParent(left);
  line->SetAlign(alRight);
  line->SetWidth(1);
  line->SetBevelOuter(bvNone);
  line->SetParentColor(false);
  line->SetColor(clSilver);
  line->SetCaption("");
  ListBox1 = new TzrListboxNav(this);
  ListBox1->SetName("ListBox1");
  ListBox1->SetParent(left);
  ListBox1->SetAlign(alClient);
  SetGlobalNavList(ListBox1);

  BuildMenus();
  RebuildToolsMenu();
  StatusBar1->Panels()->Items(0)->SetText(AppDatabase->GetDataSource());
  StatusBarResize();
  // Restoring the data from a backup first closes the windows that hold the old rows.
  SetCloseChildWindowsHook([this] {
    CloseAllChildren();
    Application->ProcessMessages();
    return MDIChildCount() == 0;
  });
}

TmainFrm::~TmainFrm() {
  SetCloseChildWindowsHook(nullptr);
  SetGlobalNavList(nullptr);
}

void TmainFrm::RebuildToolsMenu() {
  constexpr int kFixedItems = 5;
  while (ToolsMenu1->Count() > kFixedItems) ToolsMenu1->Delete(ToolsMenu1->Count() - 1);
  TLinkSet links;
  TDataSet* ds = links.DataSet();
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TMenuItem* item = AddItem(ToolsMenu1, ds->FieldByName("Title")->AsString(), [](TObject* Sender) {
      TLink link;
      if (link.Load(static_cast<TMenuItem*>(Sender)->Tag())) link.Run();
    });
    item->SetTag(ds->FieldByName("Id")->AsInteger());
    item->SetHint(ds->FieldByName("Note")->AsString());
  }
}

TMenuItem* TmainFrm::AddItem(TMenuItem* Parent, const String& Caption, TNotifyEvent OnClick) {
  auto* item = new TMenuItem(this);
  item->SetCaption(Caption);
  item->OnClick = std::move(OnClick);
  Parent->Add(item);
  return item;
}

void TmainFrm::BuildMenus() {
  MainMenu1 = new TMainMenu(this);
  TMenuItem* root = MainMenu1->Items();

  TMenuItem* file = AddItem(root, "文件(&F)");
  AddItem(file, "公司信息", [](TObject*) { EditCompanyInfo(); });
  AddItem(file, "-");
  AddItem(file, "操作员及权限", [this](TObject*) { AdministerOperators(this); });
  AddItem(file, "-");
  AddItem(file, "初始化数据...", [](TObject*) { ShowClearDataDialog(); });
  AddItem(file, "备份设置与恢复", [](TObject*) {
    AppOperator->CheckRight(10005);
    EditBackupSettings();
  });
  AddItem(file, "-");
  AddItem(file, "重新登陆", [this](TObject*) { DoLogin(); });
  AddItem(file, "更改我的登陆密码", [](TObject*) { ChangeOperatorPassword(*AppOperator); });
  AddItem(file, "-");
  AddItem(file, "退出系统", [this](TObject*) { Close(); });

  TMenuItem* tools = ToolsMenu1 = AddItem(root, "工具(&T)");
  AddItem(tools, "记事本", [](TObject*) { StartTextEditor(); });
  AddItem(tools, "计算器", [](TObject*) { StartCalculator(); });
  AddItem(tools, "-");
  AddItem(tools, "配置...", [this](TObject*) {
    AppOperator->CheckRight(10007);
    ShowToolsSettings();
    RebuildToolsMenu();
  });
  AddItem(tools, "-");

  TMenuItem* window = AddItem(root, "窗口(&W)");
  AddItem(window, "重叠", [this](TObject*) { Cascade(); });
  AddItem(window, "-");
  AddItem(window, "横向并排", [this](TObject*) {
    SetTileMode(tbHorizontal);
    Tile();
  });
  AddItem(window, "竖向并排", [this](TObject*) {
    SetTileMode(tbVertical);
    Tile();
  });
  AddItem(window, "-");
  AddItem(window, "全部最小化", [this](TObject*) { SetAllChildren(wsMinimized); });
  AddItem(window, "全部最大化", [this](TObject*) { SetAllChildren(wsMaximized); });
  AddItem(window, "全部还原", [this](TObject*) { SetAllChildren(wsNormal); });
  AddItem(window, "-");
  AddItem(window, "全部关闭", [this](TObject*) { CloseAllChildren(); });

  TMenuItem* help = AddItem(root, "帮助(&H)");
  AddItem(help, "帮助文件", [this](TObject*) { ShowHelp(""); })->SetShortCut(ShortCut(VK_F1, TShiftState{ssCtrl}));
  AddItem(help, "每日一贴", [this](TObject*) { ShowTipOfTheDay(this); });
  AddItem(help, "常见问题", [this](TObject*) { ShowHelp("faq"); });
  AddItem(help, "-");
  auto document = [](const char* Name) {
    return [Name](TObject*) { ShellOpen((std::filesystem::path(ProgramFolder()) / Name).string()); };
  };
  AddItem(help, "自述文件", document("readme.txt"));
  AddItem(help, "最新功能", document("whatsnew.txt"));
  AddItem(help, "-");
  AddItem(help, "浏览官方网站", [](TObject*) { ShellOpen(ProductWebSite); });
  AddItem(help, "发送电子邮件给作者", [](TObject*) {
    ShellOpen(Format("mailto:%s?subject=%s", {String(SupportMailAddress), Format("%s 技术支持", {String(ProductTitle)})}));
  });
  AddItem(help, "-");
  AddItem(help, "关于...", [](TObject*) { ShowAboutBox(); });

  SetMenu(MainMenu1);
  SetWindowMenu(window);
}

void TmainFrm::StatusBarResize() {
  TStatusPanels* panels = StatusBar1->Panels();
  int rest = StatusBar1->Width();
  for (int i = 1; i < panels->Count(); ++i) rest -= panels->Items(i)->Width();
  panels->Items(0)->SetWidth(rest);
}

void TmainFrm::CloseAllChildren() {
  for (int i = MDIChildCount() - 1; i >= 0; --i) MDIChildren(i)->Close();
}

void TmainFrm::SetAllChildren(TWindowState State) {
  for (int i = MDIChildCount() - 1; i >= 0; --i) MDIChildren(i)->SetWindowState(State);
}

bool TmainFrm::DoLogin() {
  int result = mrCancel;
  {
    TLoginFrm dlg(this);
    result = dlg.ShowModal();
  }
  if (result != mrOk) return false;
  CloseAllChildren();
  lblCndate1->SetCaption(DateBannerText(AppOperator->LoginId, Date()));
  StatusBar1->Panels()->Items(1)->SetText(AppOperator->LoginId);
  return true;
}

void TmainFrm::DoShow() {
  TaFrm::DoShow();
  SetWindowState(wsMaximized);
  Application->SetTitle(ProductTitle);
  SetCaption(Format("%s - %s", {String(ProductTitle), String(ProductVersion)}));
}

void TmainFrm::DoClose(TCloseAction& Action) {
  CloseAllChildren();
  TaFrm::DoClose(Action);
  Hide();
  AutoBackup();
  AppDatabase->SetConnected(false);
}
