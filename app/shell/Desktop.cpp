/*
 * Builds the home window from two tables: each row yields a picture button, an action that opens a
 * list window and, through its code, the button's two picture files and its menu entry. The
 * constructor creates bands, tabs and pages, then the buttons, then the menu, which finds the
 * actions by code; FormCreate then loads the pictures and selects the front-desk tab. Mouse
 * messages reach TDesktopImage::Dispatch, which swaps pictures and passes hint texts to the hint
 * line. Activating the window refills the reminder frame from the database, and the frame's rows
 * own the reminder objects behind them.
 */
#include "app/shell/Desktop.h"

#include <filesystem>

#include "app/data/MasterTables.h"
#include "app/shell/Links.h"
#include "app/shell/ListWindows.h"
#include "app/shell/MainForm.h"
#include "app/shell/Operators.h"
#include "app/shell/Splash.h"
#include "app/shell/zrProj.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TzrImgBtn, TImage)
TRAVEL_IMPLEMENT_CLASS(TDesktopImage, TzrImgBtn)
TRAVEL_IMPLEMENT_CLASS(TDesktopPanel, TPanel)
TRAVEL_IMPLEMENT_CLASS(THintFra, TPanel)
TRAVEL_IMPLEMENT_CLASS(TDesktopFrm, TBasicFrm)

namespace {

// The buttons of the two pages: picture code, component name, caption, the window the
// button opens, the right it needs first (0: none), whether the window gets a row of its
// own in the navigation list (the route and tour-group lists have fixed rows), its hint.
struct TDesktopButton {
  const char* Code;
  const char* Name;
  const char* Caption;
  const char* FormClass;
  int Right;
  bool Register;
  const char* Hint;
};

// The order of the rows is the order of the buttons on the page. Code ties a row to its picture
// files, to FButtons and FActions and to the menu arrays below, so a changed code has to change in
// all of these places.
const TDesktopButton FrontDeskButtons[] = {
    {"101", "imgBtnQTZixun1", "咨询", "TYoukeZixunAddFrm", 0, true, "咨询\r\n\r\n录入和查询游客咨询信息"},
    {"102", "imgBtnQTBaoMing1", "报名", "TBaomingAddFrm", 0, true, "报名\r\n\r\n录入和查询游客报名记录"},
    {"103", "imgBtnQTXianLu1", "线路", "TXianluListFrm", 0, false, "线路\r\n\r\n旅游线路录入和查询等"},
    {"104", "imgBtnQTTuandui1", "团队", "TTuanduiListFrm", 0, false, "团队\r\n\r\n团队信息录入和查询"},
    {"105", "imgBtnDanWeiKeHu1", "单位客户", "TDanWeiKeHuListFrm", 34, true, "单位客户\r\n\r\n单位客户信息的输入与查询"},
    {"106", "imgBtnGerenKehu1", "个人客户", "TGerenKeHuListFrm", 35, true, "个人客户\r\n\r\n个人客户资料录入与查询,打印"},
    {"107", "imgBtnLvXingShe1", "其他旅行社", "TLvXingSheListFrm", 0, true, "其他旅行社\r\n\r\n同行其他旅行社信息的录入和查询"},
    {"108", "imgBtnQTTouSu1", "投诉", "TTousuAddFrm", 0, true, "投诉\r\n\r\n客户投诉信息输入和查询"},
    {"109", "imgBtnJiaMeng1", "加盟客户", "TJiaMengListFrm", 0, true, "加盟客户\r\n\r\n加盟商客户信息的录入和查询"},
    {"110", "imgBtnYuanGong1", "员工资料", "TYuangongListFrm", 0, true, "员工资料\r\n\r\n员工资料的录入和查询"},
};

const TDesktopButton DirectoryButtons[] = {
    {"301", "imgBtnHYHouChe1", "火车时刻表", "THuoCheListFrm", 0, true, ""},
    {"302", "imgBtnHYQiChe1", "汽车时刻表", "TQiCheListFrm", 0, true, ""},
    {"303", "imgBtnHYLunChuan1", "轮船时刻表", "TLunChuanListFrm", 0, true, ""},
    {"304", "imgBtnHYFeiJi1", "飞机航班表", "TFeijiListFrm", 0, true, ""},
    {"305", "imgBtnHYJingDian1", "景点资料", "TJingdianListFrm", 0, true, ""},
    {"306", "imgBtnHYJiuDian1", "酒店资料", "TJiudianListFrm", 0, true, ""},
    {"307", "imgBtnHYCanYin1", "特色餐饮", "TCanyinListFrm", 0, true, ""},
    {"308", "imgBtnHYGuoWu1", "购物场所", "TGuowuListFrm", 0, true, ""},
    {"309", "imgBtnHYDingPiao1", "各订票点", "TDingpiaoListFrm", 0, true, ""},
    {"310", "imgBtnHYQianZhen1", "签证公司", "TQianzhengListFrm", 0, true, ""},
    {"311", "imgBtnHYDaoYou1", "导游公司", "TDaoyouListFrm", 0, true, ""},
    {"312", "imgBtnHYCheDui1", "旅游车队", "TCheduiListFrm", 0, true, ""},
};

// The merged menus, by picture code ("-": a separator).
const char* const BusinessMenu[] = {"101", "102", "-", "103", "104", "108", "-", "105", "106", "107", "109", "-", "110"};
// Each code here and in BusinessMenu must occur in one of the button tables, because MakeMenu
// takes the item's action from ButtonAction, which returns null for an unknown code.
const char* const DirectoryMenu[] = {"302", "301", "303", "304", "-", "305", "306", "307", "308", "-", "309", "310", "312", "311"};

// Between the main window's "窗口(&W)" and "帮助(&H)" (see TmainFrm).
constexpr Byte DesktopMenuGroup = 5;

// A TColor keeps blue in the high byte, green in the middle and red in the low one, so this is
// blue 128, green 128, red 0.
constexpr TColor Teal = 0x808000;

// The page buttons' grid.
constexpr int ButtonMarginX = 40, ButtonMarginY = 20, ButtonStepX = 124, ButtonStepY = 104;

// The month, 1 to 12, by the local clock. It is read anew on each call, so the reminder's count
// and the list opened from it each use the month of their own moment.
int CurrentMonth() {
  Word y, m, d;
  DecodeDate(Date(), y, m, d);
  return m;
}

// The name is used without adding an extension: "101A" gives the file "101A" in the folder "a".
String PictureFile(const String& Name) { return (std::filesystem::path(ProgramFolder()) / "a" / Name).string(); }

// The reminder picture: a small gift box with a bow, drawn here rather than shipped.
void DrawReminderPicture(TBitmap& B) {
  // The size matches the hint frame, which is 60 high and gives its picture a width of 65.
  B.SetSize(65, 60);
  TCanvas* c = B.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, 65, 60));
  const TColor red = 0x3C3CD2, gold = 0x48C4F6;
  // Rectangle draws its border with the pen and its inside with the brush, so both get the same
  // colour to make a shape without an outline.
  c->Pen()->SetColor(red);
  c->Brush()->SetColor(red);
  c->Rectangle(16, 24, 50, 52);
  c->Rectangle(13, 17, 53, 25);
  c->Pen()->SetColor(gold);
  c->Brush()->SetColor(gold);
  // The ribbon comes after the box and the lid because later shapes cover earlier ones.
  c->Rectangle(30, 17, 36, 52);
  // With a clear brush the two loops of the bow are outlines only and leave what is behind them
  // visible.
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetWidth(2);
  c->Ellipse(21, 8, 34, 19);
  c->Ellipse(32, 8, 45, 19);
}

// The bands' pictures, drawn here and stretched over the band: a vertical gradient with
// a line across at LineAt (-1: none).
void DrawBand(TDesktopImage* Band, TColor Top, TColor Bottom, int LineAt, TColor Line) {
  // The band must already have its height here, as the bitmap gets one row for each pixel of it.
  // Eight columns are enough because every row has a single colour and is only stretched sideways.
  const int h = Band->Height();
  TBitmap b(8, h);
  TCanvas* c = b.Canvas();
  // Blends two colours byte by byte, T running from 0 (A) to 1 (B). With a low byte going from 255
  // to 232 and T = 0.5 the result is 243.5, cut to 243.
  auto mix = [](TColor A, TColor B, double T) {
    auto ch = [&](int shift) {
      int a = (A >> shift) & 0xFF, b = (B >> shift) & 0xFF;
      return static_cast<TColor>(a + (b - a) * T) << shift;
    };
    return ch(0) | ch(8) | ch(16);
  };
  for (int y = 0; y < h; ++y) {
    // Dividing by h - 1 makes the last row exactly Bottom; a band one pixel high takes Top instead
    // of dividing by zero.
    c->Brush()->SetColor(mix(Top, Bottom, h > 1 ? double(y) / (h - 1) : 0));
    c->FillRect(Rect(0, y, 8, y + 1));
  }
  if (LineAt >= 0) {
    c->Brush()->SetColor(Line);
    c->FillRect(Rect(0, LineAt, 8, LineAt + 2));
  }
  Band->SetStretch(true);
  Band->Picture()->Assign(&b);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TzrImgBtn

TzrImgBtn::TzrImgBtn(TComponent* AOwner)
    : TImage(AOwner), FHoverPicture(std::make_unique<TPicture>()), FNormalPicture(std::make_unique<TPicture>()) {}

// Defined here rather than in the header, which only forward-declares TPicture: the unique_ptr
// members need the complete type to delete their pictures.
TzrImgBtn::~TzrImgBtn() = default;

// Copies the stored picture into the displayed one, so the hover and normal pictures themselves
// stay unchanged for the next swap.
void TzrImgBtn::ShowHover() { Picture()->Assign(FHoverPicture.get()); }
void TzrImgBtn::ShowNormal() { Picture()->Assign(FNormalPicture.get()); }

void TDesktopImage::Dispatch(TMessage& Message) {
  // The selected tab has hot tracking off, so it ignores the mouse here and keeps its hover
  // picture. The message still goes on to the base class below.
  if ((Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) && HotTrack()) {
    // The buttons on the pages are owned by the desktop and only parented by their page, so the
    // owner is the desktop for them too.
    auto* desktop = dynamic_cast<TDesktopFrm*>(Owner());
    if (Message.Msg == CM_MOUSEENTER) {
      ShowHover();
      auto* page = dynamic_cast<TDesktopPanel*>(Parent());
      // A button on a page reports through the page's handler; the exit, web-site and tab images
      // stand directly on the form and take the second way.
      if (page != nullptr && page->OnHint) page->OnHint(this, Hint());
      else if (desktop != nullptr) desktop->ShowHintText(Hint());
    } else {
      ShowNormal();
      // The greeting returns on leaving, whichever way the hint was shown.
      if (desktop != nullptr) desktop->ShowWelcome();
    }
  }
  TzrImgBtn::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------
// The reminders

namespace {

// The people of a table whose birthday falls in the current month: the criterion of the
// month set, the table's query run with it.
template <class TWhere, class TSet>
int BirthdaysThisMonth(const char* MonthCriterion) {
  TWhere where;
  where.Fld(MonthCriterion)->SetAsInteger(CurrentMonth());
  TSet set;
  return set.Query(where);
}

// Opens the birthday list window of the class, hands it the criteria of the month and
// gives it a row in the navigation list.
template <class TWhere, class TQuery>
void OpenBirthdayList(const char* MonthCriterion, const char* FormClass, TQuery Query) {
  // Builds the same criterion as the count does, so the list shows the people the reminder
  // counted, as long as the month and the data have not changed in between.
  TWhere where;
  where.Fld(MonthCriterion)->SetAsInteger(CurrentMonth());
  // The window is opened without a navigation row; the row is added below, after the query has
  // run. If no window comes back, neither step happens.
  TCustomForm* form = OpenListWindow(FormClass, "生日提醒", false);
  if (form == nullptr) return;
  Query(form, where);
  if (auto* basic = dynamic_cast<TBasicFrm*>(form)) RegisterInNavList(basic);
}

}  // namespace

bool TYuangongBirthdayHint::HasHint() {
  int rows = BirthdaysThisMonth<TYuangongWhere, TYuangongSet>("ShengRiYue");
  // A zero or negative result counts as nothing to remind of, and Text then stays as it was.
  if (rows <= 0) return false;
  Text = Format("本月员工生日有 %d 人", {rows});
  return true;
}

void TYuangongBirthdayHint::Open() {
  OpenBirthdayList<TYuangongWhere>("ShengRiYue", "TYuangongBirthdayHintFrm", QueryYuangongList);
}

bool TGerenKehuBirthdayHint::HasHint() {
  int rows = BirthdaysThisMonth<TGeRenKeHuWhere, TGeRenKeHuSet>("ShengRiMonth");
  if (rows <= 0) return false;
  Text = Format("本月客户生日有 %d 人", {rows});
  return true;
}

void TGerenKehuBirthdayHint::Open() {
  OpenBirthdayList<TGeRenKeHuWhere>("ShengRiMonth", "TGerenKeHuBirthdayHintFrm", QueryGerenKeHuList);
}

// ---------------------------------------------------------------------------------------
// THintFra

THintFra::THintFra(TComponent* AOwner) : TPanel(AOwner) {
  SetName("HintFra");
  SetCaption("");
  SetBevelOuter(bvNone);
  SetParentColor(false);
  SetColor(clWhite);
  SetHeight(60);
  Image1 = new TImage(this);
  Image1->SetName("Image1");
  Image1->SetParent(this);
  Image1->SetAlign(alLeft);
  Image1->SetWidth(65);
  // A local bitmap is enough because Assign copies its content into the image's own picture.
  TBitmap picture;
  DrawReminderPicture(picture);
  Image1->Picture()->Assign(&picture);
  ListBox1 = new TListBox(this);
  ListBox1->SetName("ListBox1");
  ListBox1->SetParent(this);
  ListBox1->SetAlign(alClient);
  ListBox1->SetBorderStyle(bsNone);
  // With this style the list box leaves the painting of each row, background included, to
  // OnDrawItem below, at the fixed height of 22.
  ListBox1->SetStyle(lbOwnerDrawFixed);
  ListBox1->SetItemHeight(22);
  ListBox1->OnDblClick = [this](TObject* Sender) { ListBox1DblClick(Sender); };
  ListBox1->OnDrawItem = [this](TWinControl*, int Index, TRect R, TOwnerDrawState State) {
    TCanvas* c = ListBox1->Canvas();
    c->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : clWhite);
    c->FillRect(R);
    // The clear brush keeps TextOut from painting a background of its own behind the letters.
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(State.Contains(odSelected) ? clHighlightText : TColor(0x0000C0));
    String text = ListBox1->Items()->Strings(Index);
    // Centres the text vertically: in a row 22 high, a text 14 high starts 4 pixels below the
    // row's top.
    c->TextOut(R.Left + 4, R.Top + (R.Height() - c->TextHeight(text)) / 2, text);
  };
}

// The list box does not own the objects attached to its rows, so they are deleted here while the
// list still exists.
THintFra::~THintFra() { FreeHints(); }

// Deletes the reminder objects and then empties the list, so that no row is left pointing to a
// deleted object.
void THintFra::FreeHints() {
  if (ListBox1 == nullptr) return;
  TStrings* items = ListBox1->Items();
  for (int i = 0; i < items->Count(); ++i) delete static_cast<THintObject*>(items->Objects(i));
  items->Clear();
}

// The old rows go first, so repeated calls do not pile up reminders. Each HasHint runs a database
// query.
void THintFra::RebuildHints() {
  FreeHints();
  std::unique_ptr<THintObject> hints[] = {std::make_unique<TYuangongBirthdayHint>(),
                                          std::make_unique<TGerenKehuBirthdayHint>()};
  for (auto& hint : hints)
    if (hint->HasHint()) {
      // The text is copied out before release gives the object to the row. Reminders without
      // anything to show stay in the array and are freed with it.
      String text = "★ " + hint->Text;
      ListBox1->Items()->AddObject(text, hint.release());
    }
}

bool THintFra::HasHints() const { return ListBox1->Items()->Count() > 0; }

void THintFra::ListBox1DblClick(TObject*) {
  int row = ListBox1->ItemIndex();
  // ItemIndex is -1 when no row is selected, as after a double click on an empty list.
  if (row < 0) return;
  static_cast<THintObject*>(ListBox1->Items()->Objects(row))->Open();
}

void THintFra::DoExit() {
  TPanel::DoExit();
  FrameExit(this);
}

void THintFra::FrameExit(TObject*) { ListBox1->SetItemIndex(-1); }

// ---------------------------------------------------------------------------------------
// TDesktopFrm

TDesktopImage* TDesktopFrm::MakeImage(const String& Name, int Left, int Top, int Width, int Height) {
  auto* image = new TDesktopImage(this);
  image->SetName(Name);
  image->SetParent(this);
  image->SetBounds(Left, Top, Width, Height);
  return image;
}

TDesktopPanel* TDesktopFrm::MakePage(const String& Name) {
  auto* page = new TDesktopPanel(this);
  page->SetName(Name);
  page->SetParent(this);
  page->SetCaption("");
  page->SetBevelOuter(bvNone);
  page->SetParentColor(true);
  page->SetAlign(alClient);
  // The handler captures the desktop, so a page passes hints on without knowing who shows them.
  page->OnHint = [this](TObject*, const String& Text) { ShowHintText(Text); };
  // The only place that positions the page's buttons: MakeButtons creates them at 0, 0 and they
  // get their cells when the page is resized.
  page->OnResize = [this, page](TObject*) { LayOutPage(page); };
  return page;
}

TDesktopFrm::TDesktopFrm(TComponent* AOwner) : TBasicFrm(AOwner) {
  // The desktop of the previous login may still wait to be freed: the new one then takes
  // the next free name, as a second window of a class does.
  SetDesignedName("DesktopFrm");
  SetCaption("桌面");
  SetColor(clWhite);

  // The bands, top to bottom; the pictures stand on the bands at their own places.
  Image6 = MakeImage("Image6", 0, 0, 0, 100);
  Image6->SetAlign(alTop);
  Image1 = MakeImage("Image1", 0, 100, 0, 50);
  Image1->SetAlign(alTop);
  imgBtm1 = MakeImage("imgBtm1", 0, 0, 0, 118);
  imgBtm1->SetAlign(alBottom);
  imgSystemTitle1 = MakeImage("imgSystemTitle1", 0, 0, 165, 100);
  imgTitle2 = MakeImage("imgTitle2", 165, 0, 320, 100);
  imgBtnExit1 = MakeImage("imgBtnExit1", 0, 34, 64, 32);
  imgBtnQT1 = MakeImage("imgBtnQT1", 20, 107, 110, 36);
  imgBtnHY1 = MakeImage("imgBtnHY1", 134, 107, 110, 36);
  imgBtnTab3 = MakeImage("imgBtnTab3", 248, 107, 110, 36);
  imgBtnTab3->SetVisible(false);
  lblHint1 = new TLabel(this);
  lblHint1->SetName("lblHint1");
  lblHint1->SetParent(this);
  lblHint1->SetTransparent(true);
  lblHint1->SetLeft(40);
  lblHint1->Font()->SetColor(Teal);
  imgBtnLog1 = MakeImage("imgBtnLog1", 0, 0, 96, 32);

  pnlQianTai1 = MakePage("pnlQianTai1");
  pnlHangYe1 = MakePage("pnlHangYe1");
  pnlTab3 = MakePage("pnlTab3");
  pnlTab3->SetVisible(false);
  Edit1 = new TEdit(this);
  Edit1->SetName("Edit1");
  Edit1->SetParent(pnlQianTai1);
  // An edit of zero width cannot be seen but can hold the focus. Moving the mouse over the
  // front-desk page puts the focus there, which takes it away from the reminder list and so clears
  // that list's selection.
  Edit1->SetBounds(0, 0, 0, 21);
  pnlQianTai1->OnMouseMove = [this](TObject*, TShiftState, int, int) {
    if (Edit1->CanFocus()) Edit1->SetFocus();
  };
  // The buttons must exist before the menu, whose items take their actions from FActions.
  MakeButtons();
  MakeMenu();

  const TColor pale = 0xFCF2E8, navy = 0x783A12;
  DrawBand(Image6, clWhite, pale, -1, 0);
  // White to white gives a plain band. The line starts at row 36, directly under the tabs, which
  // are 36 high and share the band's top.
  DrawBand(Image1, clWhite, clWhite, 36, navy);
  DrawBand(imgBtm1, clWhite, pale, 0, pale);

  imgBtnExit1->OnClick = [](TObject*) {
    if (TCustomForm* main = Application->MainForm()) main->Close();
  };
  imgBtnLog1->OnClick = [](TObject*) { OpenInBrowser(ProductWebSite, "网页"); };
  imgBtnQT1->OnClick = [this](TObject*) { TabClick(imgBtnQT1); };
  imgBtnHY1->OnClick = [this](TObject*) { TabClick(imgBtnHY1); };
  OnResize = [this](TObject*) { FormResize(); };

  // The bands need room: on a small screen only the tabs and the pages show.
  bool wide = Screen->Width() > 800;
  for (TControl* c : std::initializer_list<TControl*>{Image6, imgSystemTitle1, imgBtnExit1, imgBtm1, lblHint1, imgBtnLog1})
    c->SetVisible(wide);
  imgTitle2->SetVisible(wide);
  // Hiding Image6 lets the tab band move up to the window's top, so the tabs take their place from
  // the band now instead of keeping the 107 they were created with.
  for (TControl* tab : std::initializer_list<TControl*>{imgBtnQT1, imgBtnHY1, imgBtnTab3}) tab->SetTop(Image1->Top());

  HintFra = new THintFra(this);
  HintFra->SetParent(this);
  HintFra->SetAlign(alBottom);
  // Controls aligned to the same edge are stacked by their position, so a top just above the
  // bottom band's puts the frame over that band, not under it.
  HintFra->SetTop(imgBtm1->Top() - 1);

  try {
    FormCreate();
  } catch (...) {
    // An error of the creation step goes to the program's error handling; the desktop
    // opens all the same.
    HandleException(this);
  }
  // Runs outside the try block, so the hint line and the right-hand buttons are placed even when
  // FormCreate failed.
  FormResize();
}

TDesktopFrm::~TDesktopFrm() = default;

void TDesktopFrm::MakeButtons() {
  ActionList1 = new TActionList(this);
  ActionList1->SetName("ActionList1");
  auto add = [this](TDesktopPanel* Page, const TDesktopButton& B) {
    // Owner and parent differ on purpose: the desktop owns the image, which Dispatch relies on,
    // and the page is its parent, by which LayOutPage picks its buttons.
    auto* image = new TDesktopImage(this);
    image->SetName(B.Name);
    image->SetParent(Page);
    image->SetBounds(0, 0, 96, 88);
    image->SetHint(B.Hint);
    image->SetCursor(crHandPoint);
    auto* action = new TAction(this);
    action->SetCaption(B.Caption);
    action->SetActionList(ActionList1);
    String formClass = B.FormClass, caption = B.Caption;
    int right = B.Right;
    bool reg = B.Register;
    // The values are captured by copy, so the action does not depend on the table row. The right
    // is checked before the window opens; CheckRight's result is not used, so only an exception
    // from it stops the opening.
    action->OnExecute = [formClass, caption, right, reg](TObject*) {
      if (right != 0) AppOperator->CheckRight(right);
      OpenListWindow(formClass, caption, reg);
    };
    // The picture runs the same action as the menu item, so both ways into a list share the check
    // and the opening.
    image->OnClick = [action](TObject*) { action->Execute(); };
    FButtons.emplace_back(B.Code, image);
    FActions.emplace_back(B.Code, action);
  };
  for (const auto& b : FrontDeskButtons) add(pnlQianTai1, b);
  for (const auto& b : DirectoryButtons) add(pnlHangYe1, b);
}

void TDesktopFrm::MakeMenu() {
  MainMenu1 = new TMainMenu(this);
  auto submenu = [this](const String& Caption, const auto& Codes) {
    auto* top = new TMenuItem(this);
    top->SetCaption(Caption);
    // The group index decides where these menus land when the child window's menu is merged into
    // the main window's.
    top->SetGroupIndex(DesktopMenuGroup);
    MainMenu1->Items()->Add(top);
    for (const char* code : Codes) {
      auto* item = new TMenuItem(this);
      // The conversion to String compares the text; comparing the bare pointers would not.
      if (String(code) == "-") item->SetCaption("-");
      else item->SetAction(ButtonAction(code));
      top->Add(item);
    }
  };
  submenu("业务(&R)", BusinessMenu);
  submenu("资料(&G)", DirectoryMenu);
  SetMenu(MainMenu1);
}

// A linear search over the 22 buttons; an unknown code gives null.
TDesktopImage* TDesktopFrm::Button(const String& Code) const {
  for (const auto& [code, image] : FButtons)
    if (code == Code) return image;
  return nullptr;
}

TAction* TDesktopFrm::ButtonAction(const String& Code) const {
  for (const auto& [code, action] : FActions)
    if (code == Code) return action;
  return nullptr;
}

void TDesktopFrm::FormCreate() {
  // The directories' buttons first, then the exit, web-site and tab buttons.
  for (const auto& b : DirectoryButtons) LoadButtonImages(Button(b.Code), b.Code);
  for (auto [button, code] : std::initializer_list<std::pair<TzrImgBtn*, const char*>>{
           {imgBtnExit1, "001"}, {imgBtnLog1, "002"}, {imgBtnQT1, "003"}, {imgBtnHY1, "005"}, {imgBtnTab3, "006"}})
    LoadButtonImages(button, code);
  imgBtnExit1->SetHint("退出\r\n\r\n关闭并返回上一个界面");
  imgBtnLog1->SetHint(Format("%s, 您好!\r\n\r\n欢迎您访问官方网站 ", {AppOperator->LoginId}) + ProductWebSite);
  // The bands have no hover or normal picture of their own. If they tracked the mouse, the first
  // move over them would replace the drawn picture with an empty one.
  for (TzrImgBtn* band : {Image6, Image1, imgBtm1, imgSystemTitle1, imgTitle2}) band->SetHotTrack(false);
  for (const auto& b : FrontDeskButtons) LoadButtonImages(Button(b.Code), b.Code);
  ShowWelcome();
  imgSystemTitle1->Picture()->LoadFromFile(PictureFile("900"));
  // TabClick does not change the chosen tab's picture, since on a real click the mouse has already
  // brought up the hover picture. Here there is no mouse, so it is set first.
  imgBtnQT1->ShowHover();
  TabClick(imgBtnQT1);
}

void TDesktopFrm::LoadButtonImages(TzrImgBtn* Button, const String& Code) {
  try {
    // Both files are loaded into locals before either is assigned, so a failure on the second
    // cannot leave the button with a mixed pair.
    TPicture hover, normal;
    hover.LoadFromFile(PictureFile(Code + "B"));
    normal.LoadFromFile(PictureFile(Code + "A"));
    Button->HoverPicture()->Assign(&hover);
    Button->NormalPicture()->Assign(&normal);
    Button->ShowNormal();
  } catch (const Exception& e) {
    ShowMessage(Code + ":" + e.Message());
  }
}

void TDesktopFrm::ShowHintText(const String& Text) { lblHint1->SetCaption(Text); }

void TDesktopFrm::ShowWelcome() { lblHint1->SetCaption(Format("%s: 您好! 欢迎您使用本系统.", {AppOperator->LoginId})); }

void TDesktopFrm::TabClick(TzrImgBtn* Tab) {
  const std::pair<TzrImgBtn*, TDesktopPanel*> tabs[] = {{imgBtnQT1, pnlQianTai1}, {imgBtnHY1, pnlHangYe1}, {imgBtnTab3, pnlTab3}};
  TDesktopPanel* shown = nullptr;
  for (auto [tab, page] : tabs) {
    if (tab == Tab) {
      shown = page;
      continue;
    }
    // The tabs not chosen get their mouse tracking and normal picture back. Choosing imgBtnHY1,
    // for example, hides pnlQianTai1 and pnlTab3 and resets imgBtnQT1 and imgBtnTab3.
    page->SetVisible(false);
    tab->SetHotTrack(true);
    tab->ShowNormal();
  }
  if (shown == nullptr) return;
  shown->SetVisible(true);
  shown->BringToFront();
  // With tracking off, the tab no longer returns to its normal picture when the mouse leaves it,
  // which is what marks it as selected.
  Tab->SetHotTrack(false);
  const char* code = Tab == imgBtnQT1 ? "901" : "902";
  try {
    imgTitle2->Picture()->LoadFromFile(PictureFile(code));
  } catch (const Exception& e) {
    ShowMessage(String(code) + ":" + e.Message());
  }
}

void TDesktopFrm::FormResize() {
  // The image positions follow the window's size: at a width of 1024 the exit button, 64 wide,
  // starts at 910 and so keeps 50 pixels free on the right.
  lblHint1->SetTop(imgBtm1->Top() + imgBtm1->Height() / 2);
  imgBtnExit1->SetLeft(Width() - imgBtnExit1->Width() - 50);
  imgBtnLog1->SetLeft(Width() - imgBtnLog1->Width() - 50);
  imgBtnLog1->SetTop(Height() - imgBtnLog1->Height() - 50);
}

void TDesktopFrm::LayOutPage(TDesktopPanel* Page) {
  // A row of n buttons takes n * 124 - 28 pixels, as the last one needs no gap after it, hence the
  // 28 added here. A client width of 800 gives 748 / 124 = 6 columns; a very narrow page still
  // gets one.
  int columns = std::max(1, (Page->ClientWidth() - 2 * ButtonMarginX + (ButtonStepX - 96)) / ButtonStepX);
  int index = 0;
  for (const auto& [code, image] : FButtons) {
    if (image->Parent() != Page) continue;
    // Fills row by row. With 6 columns, index 7 falls in column 1 of row 1, at left 164 and top
    // 124.
    image->SetBounds(ButtonMarginX + (index % columns) * ButtonStepX, ButtonMarginY + (index / columns) * ButtonStepY,
                     96, 88);
    ++index;
  }
}

// The reminders are counted again on each activation, so changed records or a new month show up
// when the user returns. Without any reminder the frame is hidden and leaves its space to the
// page.
void TDesktopFrm::Activate() {
  TBasicFrm::Activate();
  HintFra->RebuildHints();
  HintFra->SetVisible(HintFra->HasHints());
}
