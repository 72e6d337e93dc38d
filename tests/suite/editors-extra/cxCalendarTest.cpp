// The calendar: its grid of 42 days by the first day of the week, picking a day by click and by
// keys, the arrows, the Today and Clear buttons, the month list, the layout and the painting.
#include <gtest/gtest.h>

#include "platform/gfx/Themes.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "suite/data/cxVariants.h"
#include "suite/editors-extra/cxButtons.h"
#include "suite/editors-extra/cxCalendar.h"
#include "suite/editors/cxDateUtils.h"
#include "suite/editors/cxFormats.h"
#include "tests/platform/ui/ControlTestKit.h"
#include "tests/suite/editors-extra/WeekdayHeads.h"

namespace {

void SetStartOfWeek(int ADay) {
  cxSetLocaleFirstDayOfWeek(ADay);
  cxFormatController()->UpdateFormats();
}

class CalendarTest : public ::testing::Test, public TControlTest {
public:
  TcxCalendar* Cal = nullptr;
  int Chosen = 0;
  void SetUp() override {
    SetStartOfWeek(0);  // Sunday
    Cal = new TcxCalendar(Form.get());
    Cal->AfterConstruction();
    Cal->SetParent(Form.get());
    Cal->SetLeft(20);
    Cal->SetTop(20);
    Cal->OnDateChosen = [this](TObject*) { ++Chosen; };
    ShowForm();
    Cal->SetFocus();
    H.RunUntilIdle();
  }
  void TearDown() override { SetStartOfWeek(-1); }
  TPoint CellAt(int Row, int Col) { return Cal->ClientToScreen(Center(Cal->CellRect(Row, Col))); }
  void Key(Word K, bool Shift = false, bool Ctrl = false) {
    H.Key(K, Shift, Ctrl);
    H.RunUntilIdle();
  }
};

TEST_F(CalendarTest, GridHoldsFortyTwoDaysAndAWholeWeekBeforeAMonthStartingTheWeek) {
  struct Case {
    int StartOfWeek;
    TDateTime Month;
    TDateTime FirstGrid;
  };
  const Case cases[] = {
      {0, EncodeDate(2026, 2, 1), EncodeDate(2026, 1, 25)},   // starts on Sunday, the first column
      {0, EncodeDate(2026, 8, 1), EncodeDate(2026, 7, 26)},   // starts on Saturday, the last column
      {1, EncodeDate(2026, 2, 1), EncodeDate(2026, 1, 26)},   // Monday first: Sunday is the last column
      {1, EncodeDate(2026, 6, 1), EncodeDate(2026, 5, 25)},   // a Monday, the first column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.StartOfWeek);
    SetStartOfWeek(c.StartOfWeek);
    Cal->SetMonthStart(c.Month + 10);  // any day of the month shows the month
    EXPECT_EQ(Cal->MonthStart(), c.Month);
    EXPECT_EQ(Cal->GetFirstGridDate(), c.FirstGrid);
    EXPECT_EQ(Cal->GetLastGridDate(), c.FirstGrid + 41);
    EXPECT_EQ(Cal->GetDateAtPoint(Center(Cal->CellRect(0, 0))), c.FirstGrid);
    EXPECT_EQ(Cal->GetDateAtPoint(Center(Cal->CellRect(5, 6))), c.FirstGrid + 41);
  }
  EXPECT_EQ(Cal->GetDateAtPoint({1, 1}), NullDate);  // the header
  EXPECT_EQ(Cal->GetDateAtPoint({-5, 60}), NullDate);
}

TEST(CalendarWeekday, LetterByCharacterSet) {
  struct Case {
    const char* Name;
    Byte Charset;
    const char* Letter;
  };
  // A font's default character set is the system's, the Chinese one.
  const Case cases[] = {{"星期日", DEFAULT_CHARSET, "日"}, {"Sun", ANSI_CHARSET, "S"}, {"星期日", GB2312_CHARSET, "日"},
                        {"星期一", CHINESEBIG5_CHARSET, "一"}, {"星期二", ANSI_CHARSET, "星"}, {"", GB2312_CHARSET, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(WeekdayLetter(c.Name, c.Charset), c.Letter);
  }
}

TEST_F(CalendarTest, TheWeekdayRowFollowsTheFirstDayOfTheWeekAndTheFontsCharacterSet) {
  using THeads = std::vector<std::pair<String, int>>;
  struct Case {
    int StartOfWeek;
    Byte Charset;
    THeads Expected;
  };
  const Case cases[] = {
      {0, DEFAULT_CHARSET, ChineseHeadsFromSunday()},
      {1, DEFAULT_CHARSET, {{"一", 0}, {"二", 1}, {"三", 2}, {"四", 3}, {"五", 4}, {"六", 5}, {"日", 6}}},
      {1, GB2312_CHARSET, {{"一", 0}, {"二", 1}, {"三", 2}, {"四", 3}, {"五", 4}, {"六", 5}, {"日", 6}}},
      // A Western character set takes the first character of the day's short name.
      {0, ANSI_CHARSET, {{"星", 0}, {"星", 1}, {"星", 2}, {"星", 3}, {"星", 4}, {"星", 5}, {"星", 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.StartOfWeek << " " << int(c.Charset));
    SetStartOfWeek(c.StartOfWeek);
    Cal->Font()->SetCharset(c.Charset);
    H.RunUntilIdle();
    EXPECT_EQ(PaintedWeekdayHeads(Cal), c.Expected);
  }
}

TEST_F(CalendarTest, KeysMoveTheSelectedDay) {
  struct Case {
    const char* Name;
    int StartOfWeek;
    TDateTime From;
    Word Key;
    bool Ctrl;
    TDateTime To;
  };
  const TDateTime jan31 = EncodeDate(2026, 1, 31);  // a Saturday
  const TDateTime sun = EncodeDate(2026, 3, 15);    // a Sunday
  const Case cases[] = {
      {"left", 0, jan31, VK_LEFT, false, jan31 - 1},
      {"right", 0, jan31, VK_RIGHT, false, jan31 + 1},
      {"up", 0, jan31, VK_UP, false, jan31 - 7},
      {"down", 0, jan31, VK_DOWN, false, jan31 + 7},
      {"page down clamps the day", 0, jan31, VK_NEXT, false, EncodeDate(2026, 2, 28)},
      {"page up", 0, sun, VK_PRIOR, false, EncodeDate(2026, 2, 15)},
      {"home: start of the week", 0, jan31, VK_HOME, false, jan31 - 6},
      {"home with Monday first, on a Sunday", 1, sun, VK_HOME, false, sun - 6},
      {"end: end of the week", 0, sun, VK_END, false, sun + 6},
      {"home on the first day of the week stays", 0, sun, VK_HOME, false, sun},
      {"end on the last day of the week stays", 1, sun, VK_END, false, sun},
      {"ctrl+home: first of the month", 0, jan31, VK_HOME, true, EncodeDate(2026, 1, 1)},
      {"ctrl+end: last of the month", 0, sun, VK_END, true, EncodeDate(2026, 3, 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetStartOfWeek(c.StartOfWeek);
    Cal->SetSelectedDate(c.From);
    Key(c.Key, false, c.Ctrl);
    EXPECT_EQ(Cal->SelectedDate(), c.To);
    // The month of the new day is on show.
    EXPECT_GE(c.To, Cal->GetFirstGridDate());
    EXPECT_LE(c.To, Cal->GetLastGridDate());
  }
  EXPECT_EQ(Chosen, 0);  // keys only move the selection
}

TEST_F(CalendarTest, ClickingADayPicksIt) {
  Cal->SetSelectedDate(EncodeDate(2026, 8, 12));
  H.Click(CellAt(2, 3));  // first grid day 26 July + 17
  H.RunUntilIdle();
  EXPECT_EQ(Cal->SelectedDate(), EncodeDate(2026, 8, 12));
  H.Click(CellAt(3, 4));
  H.RunUntilIdle();
  EXPECT_EQ(Cal->SelectedDate(), EncodeDate(2026, 8, 20));
  EXPECT_EQ(Chosen, 2);
  // Dragging over the days selects as it goes; the release picks.
  H.Drag(CellAt(1, 0), CellAt(1, 6));
  H.RunUntilIdle();
  EXPECT_EQ(Cal->SelectedDate(), EncodeDate(2026, 8, 8));
  EXPECT_EQ(Chosen, 3);
  // A day of the month before, still on the grid: picked, the month stays.
  H.Click(CellAt(0, 0));
  H.RunUntilIdle();
  EXPECT_EQ(Cal->SelectedDate(), EncodeDate(2026, 7, 26));
  EXPECT_EQ(Cal->MonthStart(), EncodeDate(2026, 8, 1));
}

TEST_F(CalendarTest, ArrowsScrollAndRepeatWhileHeld) {
  Cal->SetMonthStart(EncodeDate(2026, 5, 1));
  const TPoint right = Cal->ClientToScreen(Center(Cal->RightArrowRect()));
  const TPoint left = Cal->ClientToScreen(Center(Cal->LeftArrowRect()));
  H.Click(left);
  H.RunUntilIdle();
  EXPECT_EQ(Cal->MonthStart(), EncodeDate(2026, 4, 1));
  H.Press(right);
  H.RunUntilIdle();
  EXPECT_EQ(Cal->MonthStart(), EncodeDate(2026, 5, 1));
  for (int i = 0; i < 3; ++i) {
    H.Advance(200);
    H.RunUntilIdle();
  }
  EXPECT_EQ(Cal->MonthStart(), EncodeDate(2026, 8, 1));
  H.Release(right);
  H.RunUntilIdle();
  H.Advance(1000);
  H.RunUntilIdle();
  EXPECT_EQ(Cal->MonthStart(), EncodeDate(2026, 8, 1));
  EXPECT_EQ(Chosen, 0);
  // The calendar ends at December 9999 and starts at January 1.
  Cal->SetMonthStart(EncodeDate(9999, 12, 5));
  Cal->ScrollMonth(true);
  EXPECT_EQ(Cal->MonthStart(), EncodeDate(9999, 12, 1));
  Cal->SetMonthStart(EncodeDate(1, 1, 5));
  Cal->ScrollMonth(false);
  EXPECT_EQ(Cal->MonthStart(), EncodeDate(1, 1, 1));
}

TEST_F(CalendarTest, WheelOverTheCaptionAndItsHotLook) {
  Cal->SetMonthStart(EncodeDate(2026, 5, 1));
  const TPoint caption = Cal->ClientToScreen(Center(Cal->CaptionRect()));
  H.MoveTo(caption);
  H.RunUntilIdle();
  EXPECT_TRUE(Cal->HotCaption());
  H.Wheel(120);
  H.RunUntilIdle();
  EXPECT_EQ(Cal->MonthStart(), EncodeDate(2026, 4, 1));
  H.Wheel(-120);
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(Cal->MonthStart(), EncodeDate(2026, 6, 1));
  H.MoveTo(CellAt(2, 2));  // the wheel over the days does not scroll
  H.RunUntilIdle();
  EXPECT_FALSE(Cal->HotCaption());
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(Cal->MonthStart(), EncodeDate(2026, 6, 1));
  // No date selected: the month stays where it is.
  Cal->SetSelectedDate(NullDate);
  EXPECT_EQ(Cal->SelectedDate(), NullDate);
  EXPECT_EQ(Cal->MonthStart(), EncodeDate(2026, 6, 1));
}

// The calendar lets its background be erased only where the themed buttons draw over it: when
// the Today button's look asks for the native style and the themes are on.
TEST_F(CalendarTest, TheBackgroundIsErasedOnlyUnderTheNativeTheme) {
  const struct {
    bool Themes, Native, Erased;
  } Cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.Themes) * 10 + int(C.Native));
    SetThemeActive(C.Themes);
    Cal->TodayButton()->LookAndFeel()->SetNativeStyle(C.Native);
    EXPECT_EQ(Cal->HasBackground(), C.Erased);
  }
  SetThemeActive(false);
  Cal->TodayButton()->LookAndFeel()->SetNativeStyle(false);
}

TEST_F(CalendarTest, TodayAndClearButtons) {
  Cal->SetSelectedDate(EncodeDate(2001, 3, 3));
  H.Click(Center(Cal->ClearButton()));
  H.RunUntilIdle();
  EXPECT_EQ(Cal->SelectedDate(), NullDate);
  EXPECT_EQ(Chosen, 1);
  H.Click(Center(Cal->TodayButton()));
  H.RunUntilIdle();
  EXPECT_EQ(Cal->SelectedDate(), Date());
  EXPECT_LE(Cal->GetFirstGridDate(), Date());
  EXPECT_GE(Cal->GetLastGridDate(), Date());
  EXPECT_EQ(Chosen, 2);
}

TEST_F(CalendarTest, HidingButtonsCentresTheOtherAndDropsTheirArea) {
  const int full = Cal->Height();
  const int w = Cal->ClientWidth();
  Cal->SetVisibleButtons({btnToday});
  EXPECT_FALSE(Cal->ClearButton()->Visible());
  EXPECT_NEAR(Cal->TodayButton()->Left() + Cal->TodayButton()->Width() / 2, w / 2, 2);
  Cal->SetVisibleButtons({btnClear});
  EXPECT_NEAR(Cal->ClearButton()->Left() + Cal->ClearButton()->Width() / 2, w / 2, 2);
  Cal->SetVisibleButtons({});
  EXPECT_LT(Cal->Height(), full);
  int pw, ph;
  Cal->GetPreferredSize(pw, ph);
  EXPECT_EQ(Cal->ClientHeight(), ph);
  EXPECT_EQ(pw, 2 * Cal->SideWidth() + 7 * Cal->ColWidth());
  // The calendar keeps its own size, whoever asks for another and whether or not it lays
  // itself out again afterwards.
  Cal->SetBounds(30, 25, 400, 400);
  EXPECT_EQ(Cal->Left(), 30);
  EXPECT_EQ(Cal->Top(), 25);
  EXPECT_EQ(Cal->Width(), pw);
  EXPECT_EQ(Cal->Height(), ph);
  Cal->SetWidth(pw + 50);
  Cal->SetAlign(alClient);
  H.RunUntilIdle();
  EXPECT_EQ(Cal->Width(), pw);
  EXPECT_EQ(Cal->Height(), ph);
  Cal->CalculateLayout();
  EXPECT_EQ(Cal->ClientWidth(), pw);
}

TEST_F(CalendarTest, MonthListJumpsToAMonth) {
  Cal->SetMonthStart(EncodeDate(2026, 5, 1));
  H.Press(Cal->ClientToScreen(Center(Cal->CaptionRect())));
  H.RunUntilIdle();
  TMonthListBox* list = Cal->MonthList();
  ASSERT_TRUE(list->IsVisible());
  EXPECT_EQ(list->FirstItemMonth(), EncodeDate(2026, 2, 1));
  EXPECT_EQ(list->HotIndex(), 3);
  const TPoint top = list->ClientToScreen({10, list->ItemHeight() / 2 + 1});
  H.MoveTo(top);
  H.RunUntilIdle();
  EXPECT_EQ(list->HotIndex(), 0);
  // Below the list it scrolls, faster the farther away.
  H.MoveTo(list->ClientToScreen({10, list->ClientHeight() + 2}));
  H.RunUntilIdle();
  EXPECT_EQ(list->HotIndex(), -1);
  EXPECT_EQ(list->ScrollTimer()->Interval(), 500u);
  H.Advance(500);
  H.RunUntilIdle();
  EXPECT_EQ(list->FirstItemMonth(), EncodeDate(2026, 3, 1));
  H.MoveTo(list->ClientToScreen({10, list->ClientHeight() + 10 * list->ItemHeight()}));
  H.RunUntilIdle();
  EXPECT_EQ(list->ScrollTimer()->Interval(), 50u);
  H.MoveTo(list->ClientToScreen({10, list->ItemHeight() / 2 + 1}));
  H.RunUntilIdle();
  EXPECT_FALSE(list->ScrollTimer()->Enabled());
  H.Release(list->ClientToScreen({10, list->ItemHeight() / 2 + 1}));
  H.RunUntilIdle();
  EXPECT_FALSE(list->IsVisible());
  EXPECT_EQ(Cal->MonthStart(), EncodeDate(2026, 3, 1));
}

TEST_F(CalendarTest, RendersWithTodayFramedAndTheSelectionHighlighted) {
  Cal->SetSelectedDate(NullDate);
  Cal->SetMonthStart(Date());
  H.RunUntilIdle();
  H.SaveScreen("calendar.png");
  // The font keeps the default character set: each column is headed by its own day.
  ASSERT_EQ(Cal->Font()->Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(PaintedWeekdayHeads(Cal), ChineseHeadsFromSunday());
  // With no date selected, today's cell is drawn as the selected one.
  const TDateTime first = Cal->GetFirstGridDate();
  const int index = int(Date() - first);
  const TRect cell = Cal->CellRect(index / 7, index % 7);
  const TPoint o = Cal->ClientToScreen({cell.Left, cell.Top});
  EXPECT_EQ(H.Pixel({o.X, o.Y}), ColorToRGB(TColor(0x000080)));  // the maroon frame
  EXPECT_EQ(H.Pixel({o.X + 2, o.Y + 2}), ColorToRGB(clHighlight));
  // The arrows point outwards: a triangle is widest at its base.
  auto darkIn = [&](TRect R) {
    int n = 0;
    const TPoint p = Cal->ClientToScreen({R.Left, R.Top});
    for (int y = p.Y; y < p.Y + R.Height(); ++y)
      for (int x = p.X; x < p.X + R.Width(); ++x)
        if ((H.Pixel({x, y}) & 0xFF) < 0x60) ++n;
    return n;
  };
  const TRect l = Cal->LeftArrowRect(), r = Cal->RightArrowRect();
  const int lmid = (l.Left + l.Right) / 2, rmid = (r.Left + r.Right) / 2;
  EXPECT_GT(darkIn(Rect(lmid, l.Top, l.Right, l.Bottom)), darkIn(Rect(l.Left, l.Top, lmid, l.Bottom)));
  EXPECT_GT(darkIn(Rect(r.Left, r.Top, rmid, r.Bottom)), darkIn(Rect(rmid, r.Top, r.Right, r.Bottom)));
  // Another day is on the window colour.
  const int other = index == 0 ? 1 : 0;
  const TRect c2 = Cal->CellRect(other / 7, other % 7);
  EXPECT_EQ(H.Pixel(Cal->ClientToScreen({c2.Left + 1, c2.Top + 1})), ColorToRGB(clWindow));
}

}  // namespace
namespace {

// Every row of the month list shows its month centred, the hot one in the window colour on
// the window-text colour and the others the other way round, so each one can be read.
TEST_F(CalendarTest, TheMonthListShowsEachMonthCentredAndReadable) {
  Cal->SetMonthStart(EncodeDate(2026, 5, 1));
  H.Press(Cal->ClientToScreen(Center(Cal->CaptionRect())));
  H.RunUntilIdle();
  TMonthListBox* List = Cal->MonthList();
  ASSERT_TRUE(List->IsVisible());
  ASSERT_EQ(List->HotIndex(), 3);
  const int IH = List->ItemHeight();
  const COLORREF Window = ColorToRGB(clWindow), Text = ColorToRGB(clWindowText);
  for (int K = 0; K < 7; ++K) {
    SCOPED_TRACE(K);
    const bool Hot = K == List->HotIndex();
    const COLORREF Back = Hot ? Text : Window;
    int Left = List->ClientWidth(), Right = -1, Ink = 0;
    for (int Y = K * IH + 2; Y < (K + 1) * IH - 1; ++Y)
      for (int X = 2; X < List->ClientWidth() - 2; ++X) {
        const std::uint32_t P = H.Pixel(List->ClientToScreen({X, Y})) & 0xFFFFFF;
        if (RGB(P & 0xFF, (P >> 8) & 0xFF, (P >> 16) & 0xFF) == Back) continue;
        ++Ink;
        Left = std::min(Left, X);
        Right = std::max(Right, X);
      }
    ASSERT_GT(Ink, 10) << "the month cannot be seen";
    EXPECT_NEAR((Left + Right) / 2, List->ClientWidth() / 2, 3);
  }
  H.Release(List->ClientToScreen({10, IH / 2 + 1}));
  H.RunUntilIdle();
}

}  // namespace
