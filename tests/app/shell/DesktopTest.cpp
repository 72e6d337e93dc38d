#include "app/shell/Desktop.h"

#include "app/data/MasterTables.h"
#include "app/shell/ListWindows.h"
#include "app/shell/Login.h"
#include "app/shell/MainForm.h"
#include "app/shell/NavList.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/DataWindowTest.h"

// Windows of the list library as the tests make them: a list with a fixed row (routes), one
// without (other agencies) and the staff birthday list.
class TXianluListFrm : public TBasicFrm {
  TRAVEL_CLASS(TXianluListFrm, TBasicFrm)
public:
  explicit TXianluListFrm(TComponent* AOwner = nullptr) : TBasicFrm(AOwner) { SetCaption("旅游线路"); }
};
class TLvXingSheListFrm : public TBasicFrm {
  TRAVEL_CLASS(TLvXingSheListFrm, TBasicFrm)
public:
  explicit TLvXingSheListFrm(TComponent* AOwner = nullptr) : TBasicFrm(AOwner) { SetCaption("其他旅行社"); }
};
class TYuangongBirthdayHintFrm : public TBasicFrm {
  TRAVEL_CLASS(TYuangongBirthdayHintFrm, TBasicFrm)
public:
  explicit TYuangongBirthdayHintFrm(TComponent* AOwner = nullptr) : TBasicFrm(AOwner) { SetCaption("生日提醒"); }
};
class TGerenKeHuBirthdayHintFrm : public TBasicFrm {
  TRAVEL_CLASS(TGerenKeHuBirthdayHintFrm, TBasicFrm)
public:
  explicit TGerenKeHuBirthdayHintFrm(TComponent* AOwner = nullptr) : TBasicFrm(AOwner) { SetCaption("客户生日提醒"); }
};
TRAVEL_IMPLEMENT_CLASS(TGerenKeHuBirthdayHintFrm, TBasicFrm)
TRAVEL_IMPLEMENT_CLASS(TXianluListFrm, TBasicFrm)
TRAVEL_IMPLEMENT_CLASS(TLvXingSheListFrm, TBasicFrm)
TRAVEL_IMPLEMENT_CLASS(TYuangongBirthdayHintFrm, TBasicFrm)

namespace {

const std::vector<TClass> TestWindows{TXianluListFrm::StaticClass(), TLvXingSheListFrm::StaticClass(),
                                      TYuangongBirthdayHintFrm::StaticClass(), TGerenKeHuBirthdayHintFrm::StaticClass()};

class DesktopTest : public DataWindowTest {
protected:
  explicit DesktopTest(TSize Screen = {1024, 768}) : DataWindowTest(Screen) {}
  void SetUp() override {
    DataWindowTest::SetUp();
    LayOutPictures();
    RegisterClasses(TestWindows);
  }
  void TearDown() override {
    SetYuangongListQuery(nullptr);
    SetGerenKeHuListQuery(nullptr);
    delete Application->MainForm();
    for (TClass c : TestWindows) UnRegisterClass(c);
    DataWindowTest::TearDown();
  }
  // Makes the main window and logs in through its dialog.
  void Start(const String& LoginId = "sa", const String& Password = "") {
    Main = Application->CreateForm<TmainFrm>();
    Login(LoginId, Password);
    Main->Show();
    H.RunUntilIdle();
  }
  void Login(const String& LoginId, const String& Password) {
    H.Then([&] {
      auto* dlg = Top<TLoginFrm>();
      ASSERT_NE(dlg, nullptr);
      dlg->edtLoginId1->SetText(LoginId);
      dlg->edtPassword1->SetText(Password);
      H.Key(VK_RETURN);
    });
    ASSERT_TRUE(Main->DoLogin());
    H.RunUntilIdle();
  }
  std::vector<TCustomForm*> Children() {
    std::vector<TCustomForm*> c;
    for (int i = 0; i < Main->MDIChildCount(); ++i) c.push_back(Main->MDIChildren(i));
    return c;
  }
  TDesktopFrm* Desktop() {
    TDesktopFrm* found = nullptr;
    for (TCustomForm* c : Children())
      if (auto* d = dynamic_cast<TDesktopFrm*>(c)) found = d;
    return found;
  }
  std::vector<String> NavRows() {
    std::vector<String> rows;
    for (int i = 0; i < Main->ListBox1->Items()->Count(); ++i) rows.push_back(Main->ListBox1->Items()->Strings(i));
    return rows;
  }
  // A point inside a picture button's frame, off its disc and caption: the face colour
  // there differs between the normal and the hover picture.
  std::uint32_t Face(TControl* Button) { return H.Pixel(Button->ClientToScreen({8, 44})); }
  void Hover(TControl* C) {
    H.MoveTo(Centre(C));
    H.RunUntilIdle();
    Application->DoMouseIdle();
    H.RunUntilIdle();
  }
  void Click(TControl* C) {
    H.Advance(1000);  // never a double click
    H.Click(Centre(C));
    H.RunUntilIdle();
  }
  static void AddStaff(int Id, TDateTime Born) {
    AppDatabase->ExecSQL("insert into yuangong(Id, XinMing, ShengRi) values (:Id, :XinMing, :ShengRi)",
                         {DBParam("Id", Id), DBParam("XinMing", "员工" + std::to_string(Id)),
                          DBParam("ShengRi", VarFromDateTime(Born))});
  }
  static void AddCustomer(int Id, TDateTime Born) {
    AppDatabase->ExecSQL("insert into gerenkehu(Id, XinMing, ShengRi) values (:Id, :XinMing, :ShengRi)",
                         {DBParam("Id", Id), DBParam("XinMing", "客户" + std::to_string(Id)),
                          DBParam("ShengRi", VarFromDateTime(Born))});
  }
  // A day of this month and one of another month, in a year long past.
  static TDateTime ThisMonth(int Year) {
    Word y, m, d;
    DecodeDate(Date(), y, m, d);
    return EncodeDate(Year, m, 1);
  }
  static TDateTime OtherMonth(int Year) { return IncMonth(ThisMonth(Year), 1); }

  TmainFrm* Main = nullptr;
};

TEST_F(DesktopTest, LoginOpensOneDesktopWithTheFixedRowsAndTheMergedMenus) {
  Start();
  ASSERT_EQ(Children().size(), 1u);
  TDesktopFrm* d = Desktop();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Caption(), "桌面");
  EXPECT_EQ(d->WindowState(), wsMaximized);
  EXPECT_EQ(NavRows(), (std::vector<String>{"桌面", "游客咨询", "游客报名", "旅游线路", "团队查询", "游客投诉"}));
  EXPECT_EQ(Main->ListBox1->ItemIndex(), 0);  // the desktop's fixed row
  // The front desk shows; its tab keeps the selected look.
  EXPECT_TRUE(d->pnlQianTai1->Visible());
  EXPECT_FALSE(d->pnlHangYe1->Visible());
  EXPECT_FALSE(d->imgBtnQT1->HotTrack());
  EXPECT_TRUE(d->imgBtnHY1->HotTrack());
  EXPECT_FALSE(d->imgBtnTab3->Visible());
  for (const char* code : {"101", "110", "301", "312"}) {
    ASSERT_NE(d->Button(code), nullptr) << code;
    EXPECT_EQ(d->Button(code)->Picture()->Width(), 96) << code;
  }
  EXPECT_TRUE(d->Image6->Visible());
  EXPECT_TRUE(d->imgBtnLog1->Visible());
  EXPECT_EQ(d->imgSystemTitle1->Picture()->Width(), 165);
  // The desktop's menus stand between the window and the help menu.
  std::vector<String> bar;
  for (TMenuItem* item : Main->Menu()->BarItems()) bar.push_back(item->Caption());
  EXPECT_EQ(bar, (std::vector<String>{"文件(&F)", "工具(&T)", "窗口(&W)", "业务(&R)", "资料(&G)", "帮助(&H)"}));
  // The feedback item is there and can be clicked; it does nothing.
  TMenuItem* help = Main->Menu()->BarItems().back();
  TMenuItem* feedback = nullptr;
  for (int i = 0; i < help->Count(); ++i)
    if (help->Items(i)->Caption() == "在线反馈") feedback = help->Items(i);
  ASSERT_NE(feedback, nullptr);
  EXPECT_TRUE(feedback->Enabled());
  TCustomForm* active = Screen->ActiveCustomForm();
  const int children = Main->MDIChildCount();
  feedback->Click();
  H.RunUntilIdle();
  EXPECT_EQ(Screen->ActiveCustomForm(), active);
  EXPECT_EQ(Main->MDIChildCount(), children);
  EXPECT_TRUE(Dialogs.Calls().empty());
  std::vector<String> business;
  for (int i = 0; i < d->MainMenu1->Items()->Items(0)->Count(); ++i) business.push_back(d->MainMenu1->Items()->Items(0)->Items(i)->Caption());
  EXPECT_EQ(business, (std::vector<String>{"咨询", "报名", "-", "线路", "团队", "投诉", "-", "单位客户", "个人客户",
                                           "其他旅行社", "加盟客户", "-", "员工资料"}));
  // The exit and web-site buttons keep 50 pixels from the right; the web site 50 from the bottom.
  EXPECT_EQ(d->imgBtnExit1->Left(), d->Width() - d->imgBtnExit1->Width() - 50);
  EXPECT_EQ(d->imgBtnLog1->Top(), d->Height() - d->imgBtnLog1->Height() - 50);
  EXPECT_TRUE(Dialogs.Calls().empty());
}

// The title band: 40 white pixels at the top, the title picture in the 230 pixels on the
// left, the second one in the 152 on the right, the banner between them. Without the
// first picture the band stays plain (and the second is not read).
TEST_F(DesktopTest, TheTitleBandHoldsBothPicturesAndTheBanner) {
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "without title.jpg" : "with both pictures");
    if (missing) std::filesystem::remove(Folder / "title.jpg");
    TmainFrm main(nullptr);
    EXPECT_EQ(main.Panel1->Align(), alTop);
    EXPECT_EQ(main.Panel1->Height(), 40);
    EXPECT_EQ(main.Panel1->Color(), clWhite);
    EXPECT_EQ(main.Image1->Parent(), main.Panel1);
    EXPECT_EQ(main.Image1->Align(), alLeft);
    EXPECT_EQ(main.Image1->Width(), 230);
    EXPECT_EQ(main.Image2->Parent(), main.Panel1);
    EXPECT_EQ(main.Image2->Align(), alRight);
    EXPECT_EQ(main.Image2->Width(), 152);
    EXPECT_EQ(main.lblCndate1->Parent(), main.Panel1);
    EXPECT_EQ(main.Image1->Picture()->Graphic() == nullptr, missing);
    EXPECT_EQ(main.Image2->Picture()->Graphic() == nullptr, missing);
  }
}

// The navigation list's panel is 121 pixels wide; the splitter right of it makes it wider
// or narrower, and the child windows' area follows.
TEST_F(DesktopTest, TheSplitterRightOfTheNavigationListResizesIt) {
  Start();
  TControl* panel = Main->ListBox1->Parent();
  ASSERT_NE(Main->Splitter1, nullptr);
  EXPECT_EQ(panel->Width(), 121);
  EXPECT_EQ(Main->Splitter1->Parent(), Main);
  EXPECT_EQ(Main->Splitter1->Left(), panel->Left() + panel->Width());
  EXPECT_EQ(Main->Splitter1->Height(), panel->Height());
  const TPoint grip = Centre(Main->Splitter1);
  H.Drag(grip, {grip.X + 60, grip.Y});
  H.RunUntilIdle();
  EXPECT_EQ(panel->Width(), 181);
  EXPECT_EQ(Main->Splitter1->Left(), panel->Left() + 181);
  ASSERT_NE(Desktop(), nullptr);
  EXPECT_GE(Desktop()->ClientToScreen({0, 0}).X, Main->Splitter1->ClientToScreen({Main->Splitter1->Width(), 0}).X);
}

TEST_F(DesktopTest, HoverShowsTheHoverPictureAndTheHintThenGreets) {
  Start();
  TDesktopFrm* d = Desktop();
  ASSERT_NE(d, nullptr);
  TControl* zixun = d->Button("101");
  std::uint32_t normal = Face(zixun);
  Hover(zixun);
  EXPECT_EQ(d->lblHint1->Caption(), "咨询\r\n\r\n录入和查询游客咨询信息");
  EXPECT_NE(Face(zixun), normal);
  Hover(d->Button("110"));
  EXPECT_EQ(d->lblHint1->Caption(), "员工资料\r\n\r\n员工资料的录入和查询");
  EXPECT_EQ(Face(zixun), normal);
  // Off the buttons the hint line greets the operator.
  H.MoveTo(d->pnlQianTai1->ClientToScreen({d->pnlQianTai1->Width() - 5, d->pnlQianTai1->Height() - 5}));
  H.RunUntilIdle();
  Application->DoMouseIdle();
  H.RunUntilIdle();
  EXPECT_EQ(d->lblHint1->Caption(), "sa: 您好! 欢迎您使用本系统.");
  // The selected tab does not track the mouse: it keeps its look and the line.
  std::uint32_t tab = H.Pixel(d->imgBtnQT1->ClientToScreen({3, 3}));
  Hover(d->imgBtnQT1);
  EXPECT_EQ(H.Pixel(d->imgBtnQT1->ClientToScreen({3, 3})), tab);
  EXPECT_EQ(d->lblHint1->Caption(), "sa: 您好! 欢迎您使用本系统.");
  Hover(d->imgBtnLog1);
  EXPECT_EQ(d->lblHint1->Caption(), String("sa, 您好!\r\n\r\n欢迎您访问官方网站 ") + ProductWebSite);
}

// The hint of the button under the mouse shows whole on the status bar's one line: across
// the bar, its lines two blanks apart; off the buttons the bar shows its panels again.
TEST_F(DesktopTest, TheStatusBarShowsAButtonsHintWholeOnOneLine) {
  Start();
  TDesktopFrm* d = Desktop();
  ASSERT_NE(d, nullptr);
  TStatusBar* bar = Main->StatusBar1;
  struct Case {
    TControl* Button;
    String Shown;
  };
  const Case cases[] = {
      {d->Button("101"), "咨询  录入和查询游客咨询信息"},
      {d->Button("106"), "个人客户  个人客户资料录入与查询,打印"},
      {d->imgBtnLog1, String("sa, 您好!  欢迎您访问官方网站 ") + ProductWebSite},
  };
  for (const Case& c : cases) {
    Hover(c.Button);
    EXPECT_TRUE(bar->SimplePanel()) << c.Shown;
    EXPECT_EQ(bar->SimpleText(), c.Shown);
    // The whole text fits the bar.
    EXPECT_LT(CalcTextRect(bar->Font(), c.Shown, Rect(0, 0, 0, 0), DT_SINGLELINE).Width() + 8, bar->Width())
        << c.Shown;
  }
  H.MoveTo(d->pnlQianTai1->ClientToScreen({d->pnlQianTai1->Width() - 5, d->pnlQianTai1->Height() - 5}));
  H.RunUntilIdle();
  Application->DoMouseIdle();
  H.RunUntilIdle();
  EXPECT_FALSE(bar->SimplePanel());
  EXPECT_EQ(bar->Panels()->Items(1)->Text(), "sa");
}

TEST_F(DesktopTest, TabsShowTheirPageAndSectionTitle) {
  Start();
  TDesktopFrm* d = Desktop();
  ASSERT_NE(d, nullptr);
  std::uint32_t frontTitle = H.Pixel(d->imgTitle2->ClientToScreen({60, 50}));
  Click(d->imgBtnHY1);
  EXPECT_FALSE(d->pnlQianTai1->Visible());
  EXPECT_TRUE(d->pnlHangYe1->Visible());
  EXPECT_FALSE(d->imgBtnHY1->HotTrack());
  EXPECT_TRUE(d->imgBtnQT1->HotTrack());
  EXPECT_NE(H.Pixel(d->imgTitle2->ClientToScreen({60, 50})), frontTitle);
  Click(d->imgBtnQT1);
  EXPECT_TRUE(d->pnlQianTai1->Visible());
  EXPECT_FALSE(d->pnlHangYe1->Visible());
  EXPECT_EQ(H.Pixel(d->imgTitle2->ClientToScreen({60, 50})), frontTitle);
}

TEST_F(DesktopTest, ButtonsOpenOneWindowPerClassAndRegisterAllButTheFixedOnes) {
  Start();
  TDesktopFrm* d = Desktop();
  ASSERT_NE(d, nullptr);
  Click(d->Button("107"));
  ASSERT_EQ(Children().size(), 2u);
  EXPECT_EQ(NavRows().size(), 7u);
  EXPECT_EQ(NavRows().back(), "其他旅行社");
  EXPECT_EQ(Main->ListBox1->ItemIndex(), 6);
  TCustomForm* agencies = Main->ActiveMDIChild();
  ASSERT_NE(dynamic_cast<TLvXingSheListFrm*>(agencies), nullptr);

  // The route list has a fixed row: opened from the desktop's menu, it gets no row of its own.
  d->Show();
  H.RunUntilIdle();
  d->ButtonAction("103")->Execute();
  H.RunUntilIdle();
  ASSERT_EQ(Children().size(), 3u);
  EXPECT_EQ(NavRows().size(), 7u);
  EXPECT_EQ(Main->ListBox1->ItemIndex(), 3);
  TCustomForm* routes = Main->ActiveMDIChild();
  ASSERT_NE(dynamic_cast<TXianluListFrm*>(routes), nullptr);
  // The main window's action and the fixed row reach the same window.
  for (int way = 0; way < 2; ++way) {
    d->Show();
    H.RunUntilIdle();
    if (way == 0) {
      Main->XianluListAction1->Execute();
    } else {
      Main->ListBox1->SetItemIndex(3);
      Main->ListBox1->Click();
    }
    H.RunUntilIdle();
    EXPECT_EQ(Main->ActiveMDIChild(), routes) << way;
    EXPECT_EQ(Children().size(), 3u) << way;
  }

  // A second click brings the open window forward.
  d->Show();
  H.RunUntilIdle();
  Click(d->Button("107"));
  EXPECT_EQ(Children().size(), 3u);
  EXPECT_EQ(Main->ActiveMDIChild(), agencies);
  EXPECT_EQ(NavRows().size(), 7u);
  EXPECT_TRUE(Dialogs.Calls().empty());

  // "全部关闭" closes the lists, not the desktop.
  Main->CloseAllButDesktop();
  H.RunUntilIdle();
  ASSERT_EQ(Children().size(), 1u);
  EXPECT_EQ(Children()[0], d);
  EXPECT_EQ(NavRows().size(), 6u);
}

TEST_F(DesktopTest, WindowsThatAreNotThereAreNamedInANotice) {
  Start();
  TDesktopFrm* d = Desktop();
  ASSERT_NE(d, nullptr);
  // A desktop button, a fixed row of the navigation list and an action of the main window.
  Click(d->imgBtnHY1);
  Dialogs.Answer(mrOk);
  Click(d->Button("301"));
  Dialogs.Answer(mrOk);
  Main->ListBox1->SetItemIndex(1);
  Main->ListBox1->Click();
  Dialogs.Answer(mrOk);
  Main->TousuListAction1->Execute();
  EXPECT_EQ(Texts(), (std::vector<String>{Info("此版本未提供“火车时刻表”窗口."), Info("此版本未提供“游客咨询”窗口."),
                                          Info("此版本未提供“游客投诉”窗口.")}));
  EXPECT_EQ(Children().size(), 1u);
  EXPECT_EQ(Dialogs.Failures().size(), 0u);
}

TEST_F(DesktopTest, RefusedRightOpensNothing) {
  Start("wang", "secret");
  TDesktopFrm* d = Desktop();
  ASSERT_NE(d, nullptr);
  Dialogs.Answer(mrOk);
  Click(d->Button("105"));
  EXPECT_EQ(Texts(), (std::vector<String>{Info("对不起,您没有该功能的操作权限,请与管理员联系(34).")}));
  EXPECT_EQ(Children().size(), 1u);
}

TEST_F(DesktopTest, ReLoginReplacesEveryWindowByOneNewDesktop) {
  Start();
  TDesktopFrm* first = Desktop();
  ASSERT_NE(first, nullptr);
  TObjectRef firstRef(first);
  Click(first->Button("107"));
  ASSERT_EQ(Children().size(), 2u);
  Login("wang", "secret");
  ASSERT_EQ(Children().size(), 1u);
  EXPECT_FALSE(firstRef.Alive());
  ASSERT_NE(Desktop(), nullptr);
  EXPECT_EQ(Main->StatusBar1->Panels()->Items(1)->Text(), "wang");
  EXPECT_EQ(NavRows().size(), 6u);
}

// F1 on the desktop opens the desktop's page, also on the desktop of a second login, which
// takes a numbered name while the first one waits to be freed.
TEST_F(DesktopTest, F1OnTheDesktopOpensItsOwnPage) {
  std::vector<String> topics;
  SetHelpOpener([&](const String& Topic) { topics.push_back(Topic); });
  Start();
  Login("wang", "secret");
  ASSERT_NE(Desktop(), nullptr);
  H.Key(VK_F1);
  H.RunUntilIdle();
  SetHelpOpener(nullptr);
  ASSERT_EQ(topics.size(), 1u);
  EXPECT_EQ(topics[0], "Desktop");
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(TRAVEL_SOURCE_DIR) / "app/resources/help/Desktop.htm"));
}

TEST_F(DesktopTest, BirthdayHintsCountThisMonthsStaffAndCustomers) {
  struct {
    int Staff, OtherStaff, Customers;
    std::vector<String> Rows;
  } cases[] = {
      {0, 2, 0, {}},
      {3, 1, 0, {"★ 本月员工生日有 3 人"}},
      {1, 0, 2, {"★ 本月员工生日有 1 人", "★ 本月客户生日有 2 人"}},
      {0, 0, 1, {"★ 本月客户生日有 1 人"}},
  };
  for (const auto& c : cases) {
    AppDatabase->ExecSQL("delete from yuangong");
    AppDatabase->ExecSQL("delete from gerenkehu");
    int id = 1;
    for (int i = 0; i < c.Staff; ++i) AddStaff(id++, ThisMonth(1970 + i));
    for (int i = 0; i < c.OtherStaff; ++i) AddStaff(id++, OtherMonth(1980 + i));
    for (int i = 0; i < c.Customers; ++i) AddCustomer(id++, ThisMonth(1990 + i));
    AddCustomer(id++, OtherMonth(1960));
    if (Main == nullptr) Start();
    else Login("sa", "");
    TDesktopFrm* d = Desktop();
    ASSERT_NE(d, nullptr);
    std::vector<String> rows;
    for (int i = 0; i < d->HintFra->ListBox1->Items()->Count(); ++i) rows.push_back(d->HintFra->ListBox1->Items()->Strings(i));
    EXPECT_EQ(rows, c.Rows) << c.Staff << " " << c.Customers;
    EXPECT_EQ(d->HintFra->Visible(), !c.Rows.empty());
  }
}

TEST_F(DesktopTest, DoubleClickedHintOpensItsBirthdayListWithThisMonth) {
  for (int i = 0; i < 3; ++i) AddStaff(i + 1, ThisMonth(1970 + i));
  AddStaff(9, OtherMonth(1975));
  for (int i = 0; i < 2; ++i) AddCustomer(i + 1, ThisMonth(1980 + i));
  AddCustomer(9, OtherMonth(1985));
  // What the list library's two queries were handed: the window, the month and the rows.
  struct TQueried {
    TCustomForm* Form = nullptr;
    int Month = -1, Rows = -1;
  } staff, customers;
  SetYuangongListQuery([&](TCustomForm* Form, TYuangongWhere& Where) {
    staff = {Form, Where.Fld("ShengRiYue")->AsInteger(), TYuangongSet().Query(Where)};
  });
  SetGerenKeHuListQuery([&](TCustomForm* Form, TGeRenKeHuWhere& Where) {
    customers = {Form, Where.Fld("ShengRiMonth")->AsInteger(), TGeRenKeHuSet().Query(Where)};
  });
  Start();
  TDesktopFrm* d = Desktop();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->HintFra->Visible());
  TListBox* list = d->HintFra->ListBox1;
  // Leaving the reminders clears their selection.
  H.Click(list->ClientToScreen({20, 11}));
  H.RunUntilIdle();
  EXPECT_EQ(list->ItemIndex(), 0);
  d->Edit1->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(list->ItemIndex(), -1);
  list->SetItemIndex(1);
  d->HintFra->FrameExit(d->HintFra);
  EXPECT_EQ(list->ItemIndex(), -1);
  // Without a selected row a double click does nothing.
  d->HintFra->ListBox1DblClick(list);
  EXPECT_EQ(Children().size(), 1u);
  Word y, m, day;
  DecodeDate(Date(), y, m, day);
  struct {
    int Row;
    TQueried* Queried;
    int Rows;
    String NavRow;
  } cases[] = {{0, &staff, 3, "生日提醒"}, {1, &customers, 2, "客户生日提醒"}};
  for (const auto& c : cases) {
    d->Show();
    H.RunUntilIdle();
    H.Advance(1000);
    H.DoubleClick(list->ClientToScreen({20, 22 * c.Row + 11}));
    H.RunUntilIdle();
    TCustomForm* opened = Main->ActiveMDIChild();
    ASSERT_NE(opened, d) << c.Row;
    EXPECT_EQ(c.Queried->Form, opened);
    EXPECT_EQ(c.Queried->Month, m);
    EXPECT_EQ(c.Queried->Rows, c.Rows);
    EXPECT_EQ(NavRows().back(), c.NavRow);
    EXPECT_EQ(dynamic_cast<TBasicFrm*>(opened)->NavList(), Main->ListBox1);
  }
  EXPECT_EQ(Children().size(), 3u);
}

TEST_F(DesktopTest, MissingPicturesAreReportedAndTheDesktopStillOpens) {
  std::filesystem::remove(Folder / "a" / "101A");
  std::filesystem::remove(Folder / "a" / "900");
  Dialogs.Answer(mrOk);  // "101:" …
  Dialogs.Answer(IDOK);  // the error of the creation step
  Start();
  TDesktopFrm* d = Desktop();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_EQ(Dialogs.Calls()[0].Text.rfind("101:", 0), 0u) << Dialogs.Calls()[0].Text;
  EXPECT_NE(Dialogs.Calls()[1].Text.find("900"), String::npos) << Dialogs.Calls()[1].Text;
  EXPECT_EQ(d->Button("101")->Picture()->Width(), 0);  // left blank
  EXPECT_EQ(d->Button("102")->Picture()->Width(), 96);  // the next one loaded regardless
}

// The pictures load page by page as the desktop is made: the directories' buttons first,
// then the exit, web-site and tab buttons, then the front desk's; a missing picture of each
// is told in that order.
TEST_F(DesktopTest, MissingPicturesAreToldInTheOrderTheButtonsLoad) {
  for (const char* file : {"101A", "005A", "001A", "312A", "301A"}) std::filesystem::remove(Folder / "a" / file);
  for (int i = 0; i < 5; ++i) Dialogs.Answer(mrOk);
  Start();
  ASSERT_NE(Desktop(), nullptr);
  std::vector<String> told;
  for (const auto& call : Dialogs.Calls()) told.push_back(call.Text.substr(0, call.Text.find(':')));
  EXPECT_EQ(told, (std::vector<String>{"301", "312", "001", "005", "101"}));
}

TEST_F(DesktopTest, DirectoriesPageWithTheBirthdayRemindersLooksRight) {
  AddStaff(1, ThisMonth(1970));
  AddStaff(2, ThisMonth(1971));
  AddCustomer(3, ThisMonth(1980));
  Start();
  TDesktopFrm* d = Desktop();
  ASSERT_NE(d, nullptr);
  Click(d->imgBtnHY1);
  Hover(d->Button("305"));
  EXPECT_EQ(d->lblHint1->Caption(), "");  // the directory buttons have no hint
  // The picture should not change with the day or the test's folder.
  Main->lblCndate1->SetCaption("sa, 今天是: 2013年01月19日 星期六  农历: 壬辰 龙年 十二月初八");
  Main->StatusBar1->Panels()->Items(0)->SetText("travel.mdb");
  H.RunUntilIdle();
  ExpectScreenLike("desktop-directories");
}

class NarrowDesktopTest : public DesktopTest {
protected:
  NarrowDesktopTest() : DesktopTest(TSize{800, 600}) {}
};

TEST_F(NarrowDesktopTest, SmallScreenHidesTheBands) {
  Start();
  TDesktopFrm* d = Desktop();
  ASSERT_NE(d, nullptr);
  for (TControl* c : std::initializer_list<TControl*>{d->Image6, d->imgSystemTitle1, d->imgTitle2, d->imgBtnExit1,
                                                      d->imgBtm1, d->lblHint1, d->imgBtnLog1})
    EXPECT_FALSE(c->Visible()) << c->Name();
  EXPECT_EQ(d->Image1->Top(), 0);
  EXPECT_EQ(d->imgBtnQT1->Top(), 0);
  EXPECT_TRUE(d->pnlQianTai1->Visible());
}

}  // namespace
