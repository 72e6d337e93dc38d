// The timetables' edit panels in a window with a search panel, over the table object whose
// rows the window's grid shows.
#include "app/lists/TimetablePanels.h"

#include <utility>

#include "platform/rtl/DateTime.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

// Drives the timetable edit panels with simulated typing, clicks and Tab keys, then checks the
// huoche table, the table object's rows and the panel's own controls. OpenTrains joins the three
// parties: a queried table object, a panel working on it, and the search panel that gives way
// while the panel is open. From there a test calls NewEntry or EditEntry, types, and clicks
// Button3 to save or Button4 to give up. Replies to message boxes are queued before the click that
// raises them.
class TimetablePanelsTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBoundsRect(Rect(0, 0, 900, 400));
    FindPanel = new TPanel(Form.get());
    FindPanel->SetParent(Form.get());
    FindPanel->SetAlign(alTop);
    FindPanel->SetHeight(81);
  }
  // The form goes first because its panel holds a plain pointer to Trains in FSet; the fixture's
  // own teardown comes last.
  void TearDown() override {
    Form.reset();
    Trains.reset();
    EditorTest::TearDown();
  }
  THuoChePanel* OpenTrains() {
    Trains = std::make_unique<THuoCheSet>();
    THuoCheWhere where;
    Trains->Query(where);
    auto* p = MakeHuoChePanel(Form.get(), Form.get());
    p->FSet = Trains.get();
    p->FindPanel1 = FindPanel;
    Form->Show();
    H.RunUntilIdle();
    return p;
  }
  // Looks among the components the form owns, which works because the panels are made with the
  // form as owner. A wrong name or type gives null, and the tests use the result unchecked.
  template <class T>
  T* Find(const String& Name) {
    return dynamic_cast<T*>(Form->FindComponent(Name));
  }
  void Click(TControl* C) {
    H.Click(Centre(C));
    H.RunUntilIdle();
  }

  std::unique_ptr<TForm> Form;
  TPanel* FindPanel = nullptr;
  std::unique_ptr<THuoCheSet> Trains;
};

TEST_F(TimetablePanelsTest, AnEmptyNewEntryIsStoredWithNoTimesAndNoNightsAndJoinsTheRows) {
  auto* p = OpenTrains();
  EXPECT_FALSE(p->Visible());
  p->NewEntry();
  H.RunUntilIdle();
  EXPECT_TRUE(p->Visible());
  EXPECT_FALSE(FindPanel->Visible());
  // Caption 0 marks an entry that has no row yet; after a save, EditEntry shows the real Id here.
  EXPECT_EQ(p->lblId1->Caption(), "0");
  EXPECT_TRUE(Find<TzrEdit>("Edit1")->Focused());
  EXPECT_FALSE(Find<TzrDateTimePicker>("DateTimePicker1")->Checked());
  Click(p->Button3);
  EXPECT_TRUE(Dialogs.Calls().empty());
  EXPECT_FALSE(p->Visible());
  EXPECT_TRUE(FindPanel->Visible());
  // In SQL, joining a null with || makes the whole text null, so the two times are coalesced. The
  // bare trailing slash shows that CheChi was stored as an empty string, not as null.
  EXPECT_EQ(Value("select Id || '/' || coalesce(ShiFaShiJian, 'none') || '/' || coalesce(DiDaShiJian, 'none') || '/' || "
                  "GuoYeShu || '/' || CheChi from huoche"),
            "1/none/none/0/");
  // No second Query is run here: the save itself adds the row to the table object and makes it
  // current.
  EXPECT_EQ(Trains->Query()->RecordCount(), 1);
  EXPECT_EQ(Trains->IdField->AsInteger(), 1);
  p->NewEntry();
  if (getenv("TRAVEL_SHOW")) H.SaveScreen("huoche-panel.png");
}

TEST_F(TimetablePanelsTest, NightsAreAWholeNumberAndATickedTimeIsStoredAndShownTicked) {
  auto* p = OpenTrains();
  p->NewEntry();
  TypeInto(Find<TzrEdit>("Edit1"), "K101");
  TypeInto(Find<TzrEdit>("Edit5"), "2.5");
  Dialogs.Answer(mrOk);
  Click(p->Button3);
  EXPECT_EQ(Texts().back(), "\r过夜数: \"2.5\" 不是有效的整数.\t");
  EXPECT_TRUE(Find<TzrEdit>("Edit5")->Focused());
  EXPECT_TRUE(p->Visible());
  EXPECT_EQ(Value("select count(*) from huoche"), "0");

  TypeInto(Find<TzrEdit>("Edit5"), "2");
  auto* leaves = Find<TzrDateTimePicker>("DateTimePicker1");
  leaves->SetChecked(true);
  leaves->SetAsTime(VarFromDateTime(EncodeTime(8, 30, 0, 0)));
  Click(p->Button3);
  EXPECT_EQ(Value("select GuoYeShu || '/' || CheChi from huoche"), "2/K101");
  // Back in the panel: the stored time ticks its box, the missing one does not.
  p->EditEntry();
  H.RunUntilIdle();
  EXPECT_EQ(p->lblId1->Caption(), "1");
  EXPECT_TRUE(leaves->Checked());
  EXPECT_EQ(VarToDateTime(leaves->AsTime()), EncodeTime(8, 30, 0, 0));
  EXPECT_FALSE(Find<TzrDateTimePicker>("DateTimePicker2")->Checked());
  EXPECT_EQ(Find<TzrEdit>("Edit5")->Text(), "2");
  // Clearing the nights stores 0, and a stored 0 is shown as an empty edit, so the panel does not
  // tell the two apart.
  TypeInto(Find<TzrEdit>("Edit5"), "");
  Click(p->Button3);
  EXPECT_EQ(Value("select GuoYeShu from huoche"), "0");
  p->EditEntry();
  EXPECT_EQ(Find<TzrEdit>("Edit5")->Text(), "");
}

// A stored departure in the afternoon shows on the 24-hour clock of a Chinese desktop, not
// as "3:00:40 PM"; a morning one has no AM or 上午 after it either.
TEST_F(TimetablePanelsTest, TimesShowOnATwentyFourHourClock) {
  auto* p = OpenTrains();
  p->NewEntry();
  TypeInto(Find<TzrEdit>("Edit1"), "K101");
  auto* leaves = Find<TzrDateTimePicker>("DateTimePicker1");
  auto* arrives = Find<TzrDateTimePicker>("DateTimePicker2");
  // One time on each side of noon: 15:00:40 would expose a 12-hour clock, and 8:05:00 shows that
  // the hour is not padded while the minutes are.
  for (auto [picker, time] : {std::pair{leaves, EncodeTime(15, 0, 40, 0)}, std::pair{arrives, EncodeTime(8, 5, 0, 0)}}) {
    picker->SetChecked(true);
    picker->SetAsTime(VarFromDateTime(time));
  }
  Click(p->Button3);
  ASSERT_EQ(Value("select count(*) from huoche"), "1");
  p->EditEntry();
  H.RunUntilIdle();
  ASSERT_TRUE(leaves->Checked());
  EXPECT_EQ(leaves->DisplayText(), "15:00:40");
  EXPECT_EQ(arrives->DisplayText(), "8:05:00");
  if (getenv("TRAVEL_SHOW")) H.SaveScreen("huoche-times.png");
}

TEST_F(TimetablePanelsTest, SaveGoesToThePanelsEntryAndFailsOnceItWasDeleted) {
  auto* p = OpenTrains();
  for (const char* train : {"T1", "T2"}) {
    p->NewEntry();
    TypeInto(Find<TzrEdit>("Edit1"), train);
    Click(p->Button3);
  }
  Trains->Query()->First();
  // The panel takes Id 1 here. Moving the grid to Id 2 afterwards must not redirect the save,
  // which also brings the table object back to Id 1.
  p->EditEntry();
  Trains->Query()->Last();  // the operator moves on in the grid
  TypeInto(Find<TzrEdit>("Edit6"), "直达");
  Click(p->Button3);
  EXPECT_EQ(Value("select ShuoMing from huoche where Id=1"), "直达");
  EXPECT_EQ(Value("select ShuoMing from huoche where Id=2"), "");
  EXPECT_EQ(Trains->IdField->AsInteger(), 1);

  p->EditEntry();
  // The current row is still Id 1 after the save above, so this deletes the very entry the open
  // panel is editing.
  ASSERT_TRUE(Trains->DeleteCurrent());
  // Two replies, since the failed save raises two messages: first that Id 1 was not found, then
  // that saving failed.
  Dialogs.Answer(mrOk);
  Dialogs.Answer(mrOk);
  Click(p->Button3);
  EXPECT_EQ(Texts(), (std::vector<String>{"\r\n没有定位到1\t", "\r\n保存失败,没有返回成功提示."}));
  EXPECT_TRUE(p->Visible());
  EXPECT_EQ(Find<TzrEdit>("Edit1")->Text(), "T1");

  // 放弃 asks nothing and writes nothing.
  std::size_t calls = Dialogs.Calls().size();
  Click(p->Button4);
  EXPECT_FALSE(p->Visible());
  EXPECT_TRUE(FindPanel->Visible());
  EXPECT_EQ(Dialogs.Calls().size(), calls);
  EXPECT_EQ(Value("select count(*) from huoche"), "1");
}

TEST_F(TimetablePanelsTest, EachTimetableFocusesItsFirstFieldAndFlightsTabAsThePanelReads) {
  struct Case {
    const char* Name;
    std::function<TPanel*()> Make;
    const char* First;
  } cases[] = {
      {"qiche", [&] { return MakeQiChePanel(Form.get(), Form.get()); }, "Edit2"},
      {"lunchuan", [&] { return MakeLunChuanPanel(Form.get(), Form.get()); }, "Edit1"},
  };
  Form->Show();
  H.RunUntilIdle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPanel* p = c.Make();
    // The case table holds plain TPanel pointers, so the cast recovers the type whose NewEntry is
    // to be called.
    if (auto* q = dynamic_cast<TQiChePanel*>(p)) q->NewEntry();
    if (auto* l = dynamic_cast<TLunChuanPanel*>(p)) l->NewEntry();
    H.RunUntilIdle();
    EXPECT_TRUE(Find<TWinControl>(c.First)->Focused());
    // The panels reuse control names such as Edit1 under one owner, so each must be gone before
    // the next is made, or Find could not tell them apart.
    delete p;
  }
  TFeiJiSet flights;
  auto* f = MakeFeiJiPanel(Form.get(), Form.get());
  f->FSet = &flights;
  f->NewEntry();
  H.RunUntilIdle();
  std::vector<String> order;
  // Eleven steps cover nine fields and two buttons. The focus is noted before Tab is pressed, so
  // the first name is where NewEntry put it; "?" means no direct child of the panel had the focus.
  for (int i = 0; i < 11; ++i) {
    TWinControl* focused = nullptr;
    for (int k = 0; k < f->ControlCount(); ++k)
      if (auto* w = dynamic_cast<TWinControl*>(f->Controls(k)); w != nullptr && w->Focused()) focused = w;
    order.push_back(focused != nullptr ? focused->Name() : String("?"));
    H.Key(VK_TAB);
    H.RunUntilIdle();
  }
  // Row by row, left to right: 机型 opens the second row, 舫空公司 the third; 保存 after 说明.
  EXPECT_EQ(order, (std::vector<String>{"Edit1", "Edit2", "Edit3", "ComboBox2", "DateTimePicker1", "DateTimePicker2",
                                        "ComboBox3", "ComboBox1", "Edit6", "Button3", "Button4"}));
}

}  // namespace
