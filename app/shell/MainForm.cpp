#include "app/shell/MainForm.h"

#include <filesystem>

#include "app/data/Database.h"
#include "app/data/Notices.h"
#include "app/shell/About.h"
#include "app/shell/BackupDlg.h"
#include "app/shell/ClearDataDlg.h"
#include "app/shell/Backup.h"
#include "app/shell/CompanyInfo.h"
#include "app/shell/Desktop.h"
#include "app/shell/ListWindows.h"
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
#include "platform/db/ADODB.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Shell.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/AppEvnts.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TmainFrm, TaFrm)

namespace {
// Posted to the main window when another operator's restore was met.
constexpr UINT WM_DATABASE_RESTORED = WM_APP + 37;
}  // namespace

namespace {

// The menu groups of the bar: the desktop's own menus merge in between "窗口(&W)" and
// "帮助(&H)".
constexpr Byte HelpMenuGroup = 9;

// The pictures of the navigation list's rows, drawn here: a coloured square with a
// character on red, the list's transparent colour. Row pictures of windows without a
// fixed row use picture 0.
void DrawNavImages(TImageList* List) {
  struct TNavImage {
    const char* Text;
    TColor Colour;
  };
  const TNavImage images[] = {{"窗", 0x807060}, {"桌", 0xC07826}, {"询", 0x3C9628}, {"报", 0x2878C8},
                              {"线", 0x8C5AA0}, {"团", 0x2896B4}, {"诉", 0x3C5AD2}};
  for (const auto& image : images) {
    TBitmap b(32, 32);
    TCanvas* c = b.Canvas();
    c->Brush()->SetColor(clRed);
    c->FillRect(Rect(0, 0, 32, 32));
    c->Brush()->SetColor(image.Colour);
    c->FillRect(Rect(4, 4, 28, 28));
    c->Font()->SetName("宋体");
    c->Font()->SetHeight(-16);
    c->Font()->SetColor(clWhite);
    c->Brush()->SetStyle(bsClear);
    TSize s = c->TextExtent(image.Text);
    c->TextOut(16 - s.cx / 2, 16 - s.cy / 2, image.Text);
    List->AddMasked(&b, clRed);
  }
}

// A hint written for a label of several lines ("咨询\r\n\r\n录入和查询游客咨询信息") on the
// status bar's one line: its lines, blank ones left out, two blanks apart.
String OneLineHint(const String& Hint) {
  String line, out;
  auto flush = [&] {
    const String part = Trim(line);
    if (!part.empty()) out += (out.empty() ? "" : "  ") + part;
    line.clear();
  };
  for (char c : Hint) {
    if (c == '\r' || c == '\n') flush();
    else line += c;
  }
  flush();
  return out;
}

}  // namespace

TmainFrm::TmainFrm(TComponent* AOwner) : TaFrm(AOwner) {
  SetName("mainFrm");
  SetBounds(0, 0, 800, 600);
  SetPosition(poDesigned);
  SetFormStyle(fsMDIForm);

  // The white band at the top: the title picture on the left, the second one on the
  // right, and the date banner beside it. A missing picture leaves its place white.
  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(40);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetCaption("");
  Panel1->SetParentColor(false);
  Panel1->SetColor(clWhite);
  Image1 = new TImage(this);
  Image1->SetName("Image1");
  Image1->SetParent(Panel1);
  Image1->SetAlign(alLeft);
  Image1->SetWidth(230);
  Image2 = new TImage(this);
  Image2->SetName("Image2");
  Image2->SetParent(Panel1);
  Image2->SetAlign(alRight);
  Image2->SetWidth(152);
  lblCndate1 = new TLabel(this);
  lblCndate1->SetName("lblCndate1");
  lblCndate1->SetParent(Panel1);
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
  // What the program hints (a desktop button, what a field refused) shows across the whole
  // bar while it lasts, so that a long one is seen whole; the panels come back after it.
  auto* hints = new TApplicationEvents(this);
  hints->OnHint = [this](TObject*) {
    const String hint = OneLineHint(Application->Hint());
    StatusBar1->SetSimpleText(hint);
    StatusBar1->SetSimplePanel(!hint.empty());
  };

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
  // Right of the list: dragging it widens or narrows the list.
  Splitter1 = new TSplitter(this);
  Splitter1->SetName("Splitter1");
  Splitter1->SetParent(this);
  Splitter1->SetLeft(left->Left() + left->Width());
  Splitter1->SetAlign(alLeft);

  BuildActions();
  BuildMenus();
  RebuildToolsMenu();
  StatusBar1->Panels()->Items(0)->SetText(AppDatabase->DataSourceText());
  StatusBarResize();
  const auto folder = std::filesystem::path(ProgramFolder());
  try {
    Image1->Picture()->LoadFromFile((folder / "title.jpg").string());
    Image2->Picture()->LoadFromFile((folder / "title-right.jpg").string());
  } catch (const Exception&) {
    // a failure on the first picture skips the second, as any failure leaves the band plain
  }
  // Restoring the data from a backup first closes the windows that hold the old rows.
  SetCloseChildWindowsHook([this] {
    CloseAllChildren();
    Application->ProcessMessages();
    return MDIChildCount() == 0;
  });
  SetReopenDesktopHook([] { ShowChildForm(TDesktopFrm::StaticClass()); });
  // Another operator restored the database: the command that met it tells so; once that
  // command is over, every window reads its rows again.
  AppDatabase->Connection()->OnDatabaseRestored = [this](TADOConnection*) {
    PostMessage(Handle(), WM_DATABASE_RESTORED);
  };
}

void TmainFrm::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_DATABASE_RESTORED) {
    for (int i = MDIChildCount() - 1; i >= 0; --i)
      if (auto* child = dynamic_cast<TBasicFrm*>(MDIChildren(i))) child->ReadDataAgain();
    return;
  }
  TaFrm::Dispatch(Message);
}

TmainFrm::~TmainFrm() {
  SetCloseChildWindowsHook(nullptr);
  SetReopenDesktopHook(nullptr);
  if (AppDatabase != nullptr) AppDatabase->Connection()->OnDatabaseRestored = nullptr;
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

void TmainFrm::BuildActions() {
  ImageList32 = new TImageList(32, 32, this);
  ImageList32->SetName("ImageList32");
  DrawNavImages(ImageList32);
  ActionList1 = new TActionList(this);
  ActionList1->SetName("ActionList1");
  ActionList1->SetImages(ImageList32);
  auto add = [this](const String& Name, const String& Caption, int Image, TNotifyEvent OnExecute) {
    auto* action = new TAction(this);
    action->SetName(Name);
    action->SetCaption(Caption);
    action->SetImageIndex(Image);
    action->SetActionList(ActionList1);
    action->OnExecute = std::move(OnExecute);
    return action;
  };
  // The five lists belong to the list windows' own library (see ListWindows.h); they
  // have fixed rows and so are not registered in the list.
  auto list = [](const char* FormClass, const char* Caption) {
    return [FormClass, Caption](TObject*) { OpenListWindow(FormClass, Caption, false); };
  };
  DesktopAction1 = add("DesktopAction1", "桌面", 1, [](TObject*) { ShowChildForm(TDesktopFrm::StaticClass()); });
  YoukeZixunListAction1 = add("YoukeZixunListAction1", "游客咨询", 2, list("TYoukeZixunListFrm", "游客咨询"));
  BaomingListAction1 = add("BaomingListAction1", "游客报名", 3, list("TBaomingListFrm", "游客报名"));
  XianluListAction1 = add("XianluListAction1", "旅游线路", 4, list("TXianluListFrm", "旅游线路"));
  TuanduiListAction1 = add("TuanduiListAction1", "团队查询", 5, list("TTuanduiListFrm", "团队查询"));
  TousuListAction1 = add("TousuListAction1", "游客投诉", 6, [this](TObject* S) { YuangongListAction1Execute(S); });

  ListBox1->SetImages(ImageList32);
  ListBox1->ClearRows();
  ListBox1->AddAction(DesktopAction1, TDesktopFrm::StaticClass());
  ListBox1->AddAction(YoukeZixunListAction1, ListWindowClass("TYoukeZixunListFrm"));
  ListBox1->AddAction(BaomingListAction1, ListWindowClass("TBaomingListFrm"));
  ListBox1->AddAction(XianluListAction1, ListWindowClass("TXianluListFrm"));
  ListBox1->AddAction(TuanduiListAction1, ListWindowClass("TTuanduiListFrm"));
  ListBox1->AddAction(TousuListAction1, ListWindowClass("TTousuListFrm"));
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
  AddItem(file, "更改我的登陆密码", [](TObject*) { AppOperator->ChangePassword(); });
  AddItem(file, "-");
  AddItem(file, "退出系统", [this](TObject*) { Close(); });

  TMenuItem* tools = ToolsMenu1 = AddItem(root, "工具(&T)");
  // A tool that is not installed, or a calculator window the desktop does not let the
  // program move, is the computer's state, not a fault of the program: the operator reads
  // why in a plain notice.
  auto tool = [](void (*Start)()) {
    return [Start](TObject*) {
      try {
        Start();
      } catch (const Exception& e) {
        ShowInfo(e.Message());
      }
    };
  };
  AddItem(tools, "记事本", tool(StartTextEditor));
  AddItem(tools, "计算器", tool(+[] { StartCalculator(); }));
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
  AddItem(window, "全部关闭", [this](TObject*) { CloseAllButDesktop(); });

  TMenuItem* help = AddItem(root, "帮助(&H)");
  help->SetGroupIndex(HelpMenuGroup);
  AddItem(help, "帮助文件", [this](TObject*) { ShowHelp(""); })->SetShortCut(ShortCut(VK_F1, TShiftState{ssCtrl}));
  AddItem(help, "每日一贴", [this](TObject*) { ShowTipOfTheDay(this); });
  AddItem(help, "常见问题", [this](TObject*) { ShowHelp("faq"); });
  AddItem(help, "-");
  AddItem(help, "自述文件", [](TObject*) { OpenReadme(); });
  AddItem(help, "最新功能", [](TObject*) { OpenWhatsNew(); });
  AddItem(help, "-");
  // Feedback goes through the error report or the mail item; this one does nothing.
  AddItem(help, "在线反馈");
  AddItem(help, "浏览官方网站", [](TObject*) { OpenInBrowser(ProductWebSite, "网页"); });
  AddItem(help, "发送电子邮件给作者", [](TObject*) {
    OpenWithProgram(Format("mailto:%s?subject=%s", {String(SupportMailAddress), Format("%s 技术支持", {String(ProductTitle)})}));
  });
  AddItem(help, "-");
  AddItem(help, "关于...", [](TObject*) { ShowAboutBox(); });

  SetMenu(MainMenu1);
  SetWindowMenu(window);
}

void TmainFrm::YuangongListAction1Execute(TObject*) { OpenListWindow("TTousuListFrm", "游客投诉", false); }

void TmainFrm::StatusBarResize() {
  TStatusPanels* panels = StatusBar1->Panels();
  int rest = StatusBar1->Width();
  for (int i = 1; i < panels->Count(); ++i) rest -= panels->Items(i)->Width();
  panels->Items(0)->SetWidth(rest);
}

void TmainFrm::CloseAllChildren() {
  for (int i = MDIChildCount() - 1; i >= 0; --i) MDIChildren(i)->Close();
}

void TmainFrm::CloseAllButDesktop() {
  for (int i = MDIChildCount() - 1; i >= 0; --i)
    if (!MDIChildren(i)->InheritsFrom(TDesktopFrm::StaticClass())) MDIChildren(i)->Close();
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
  CreateAs<TDesktopFrm>(TDesktopFrm::StaticClass(), this);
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
