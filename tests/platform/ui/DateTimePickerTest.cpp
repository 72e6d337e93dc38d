#include <gtest/gtest.h>

#include <vector>

#include <memory>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Geometry.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class DateTimePickerTest : public ::testing::Test {
protected:
  void SetUp() override {
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.DateSeparator = '-';
    FormatSettings.LongTimeFormat = "hh:nn:ss";
  }
  void TearDown() override { FormatSettings = Saved; }

  TDateTimePicker* AddPicker(TRect R = Bounds(20, 20, 160, 21)) {
    auto* p = new TDateTimePicker(Form.get());
    p->SetBoundsRect(R);
    p->SetParent(Form.get());
    p->SetDateTime(EncodeDateTime(2026, 12, 12, 9, 30, 0, 0));
    p->OnChange = [this](TObject*) { ++Changes; };
    p->OnCloseUp = [this](TObject*) { ++CloseUps; };
    p->OnDropDown = [this](TObject*) { ++DropDowns; };
    return p;
  }
  void Show(TWinControl* Focus) {
    Form->Show();
    Focus->SetFocus();
    H.RunUntilIdle();
  }
  void Key(Word K, bool Shift = false, bool Ctrl = false, bool Alt = false) {
    H.Key(K, Shift, Ctrl, Alt);
    H.RunUntilIdle();
  }
  void Type(const String& S) {
    H.Type(S);
    H.RunUntilIdle();
  }
  void ClickAt(TControl* C, TPoint P) {
    H.Click(C->ClientToScreen(P));
    H.RunUntilIdle();
  }
  static TPoint Center(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

  TFormatSettings Saved = FormatSettings;
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  int Changes = 0, CloseUps = 0, DropDowns = 0;
};

TEST_F(DateTimePickerTest, MouseDropsTheCalendarAndAClickedDayPicksAndCloses) {
  TDateTimePicker* p = AddPicker();
  Show(p);
  EXPECT_EQ(p->DisplayText(), "2026-12-12");
  ClickAt(p, {p->Width() - 6, p->Height() / 2});
  ASSERT_TRUE(p->DroppedDown());
  EXPECT_EQ(DropDowns, 1);
  TMonthCalendar* cal = p->Calendar();
  // The calendar sits under the picker and shows its month.
  EXPECT_EQ(cal->ClientToScreen({0, 0}).Y, p->ClientToScreen({0, p->Height()}).Y);
  EXPECT_EQ(cal->ViewMonth(), 12);
  ClickAt(cal, Center(cal->DayRect(EncodeDate(2026, 12, 24))));
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->DateTime(), EncodeDateTime(2026, 12, 24, 9, 30, 0, 0));  // the time stays
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(CloseUps, 1);
  // The focus never left the picker.
  EXPECT_TRUE(p->Focused());
}

TEST_F(DateTimePickerTest, CalendarArrowsPageMonthsAndADayOfTheNextMonthIsPicked) {
  TDateTimePicker* p = AddPicker();
  Show(p);
  Key(VK_F4);
  ASSERT_TRUE(p->DroppedDown());
  TMonthCalendar* cal = p->Calendar();
  TRect title = cal->ClientRect();
  // Find the "next" arrow by hit testing along the title row.
  TPoint next{-1, -1};
  for (int x = title.Right - 1; x > 0 && next.X < 0; --x)
    if (cal->HitTest({x, 8}) == MCHT_TITLEBTNNEXT) next = {x - 3, 8};
  ASSERT_GE(next.X, 0);
  ClickAt(cal, next);
  EXPECT_TRUE(p->DroppedDown());  // paging keeps it open
  EXPECT_EQ(cal->ViewYear(), 2027);
  EXPECT_EQ(cal->ViewMonth(), 1);
  EXPECT_EQ(Changes, 0);
  ClickAt(cal, Center(cal->DayRect(EncodeDate(2027, 1, 5))));
  EXPECT_EQ(p->Date(), EncodeDate(2027, 1, 5));
  EXPECT_EQ(CloseUps, 1);
}

TEST_F(DateTimePickerTest, KeysOpenMoveAcceptAndEscapeLeavesTheDate) {
  TDateTimePicker* p = AddPicker();
  Show(p);
  struct Case {
    const char* Name;
    Word Open;
    bool OpenAlt;
    Word Move;
    Word Close;
    TDateTime Expected;
  } cases[] = {
      {"F4, Right, Enter", VK_F4, false, VK_RIGHT, VK_RETURN, EncodeDate(2026, 12, 13)},
      {"Alt+Down, Down, Enter", VK_DOWN, true, VK_DOWN, VK_RETURN, EncodeDate(2026, 12, 20)},
      {"F4, Page Down, Esc", VK_F4, false, VK_NEXT, VK_ESCAPE, EncodeDate(2026, 12, 20)},
      {"F4, Page Up, F4", VK_F4, false, VK_PRIOR, VK_F4, EncodeDate(2026, 11, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TDateTime before = p->Date();
    Key(c.Open, false, false, c.OpenAlt);
    ASSERT_TRUE(p->DroppedDown());
    Key(c.Move);
    EXPECT_EQ(p->Date(), before);  // the calendar moves, the picker waits for the choice
    Key(c.Close);
    EXPECT_FALSE(p->DroppedDown());
    EXPECT_EQ(p->Date(), c.Expected);
  }
  EXPECT_EQ(CloseUps, 4);
}

TEST_F(DateTimePickerTest, PressOutsideClosesWithoutChange) {
  TDateTimePicker* p = AddPicker();
  Show(p);
  Key(VK_F4);
  Key(VK_RIGHT);
  ASSERT_TRUE(p->DroppedDown());
  H.Click(Form->ClientToScreen({350, 250}));
  H.RunUntilIdle();
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->Date(), EncodeDate(2026, 12, 12));
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(CloseUps, 1);
}

TEST_F(DateTimePickerTest, PartsAreSteppedWithArrowsAndTypedWithDigits) {
  TDateTimePicker* p = AddPicker();
  Show(p);
  // The year is first; Up steps it, Right moves to the month, which wraps.
  Key(VK_UP);
  EXPECT_EQ(p->Date(), EncodeDate(2027, 12, 12));
  Key(VK_RIGHT);
  Key(VK_UP);
  EXPECT_EQ(p->Date(), EncodeDate(2027, 1, 12));
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(p->Date(), EncodeDate(2027, 11, 12));
  // Typing "2" then "9" into the day: after 2 another digit may follow; 29 fills it.
  Key(VK_RIGHT);
  Type("2");
  EXPECT_EQ(p->Date(), EncodeDate(2027, 11, 2));
  Type("9");
  EXPECT_EQ(p->Date(), EncodeDate(2027, 11, 29));
  // Back to the month: "2" is February at once (no month 20+), the day is cut to 28.
  Key(VK_LEFT);
  Type("2");
  EXPECT_EQ(p->Date(), EncodeDate(2027, 2, 28));
  EXPECT_EQ(p->FocusedPart(), 4);  // moved on to the day
  // The year takes four digits before it changes.
  Key(VK_LEFT);
  Key(VK_LEFT);
  Type("203");
  EXPECT_EQ(p->Date(), EncodeDate(2027, 2, 28));
  Type("2");
  EXPECT_EQ(p->Date(), EncodeDate(2032, 2, 28));
  EXPECT_GE(Changes, 8);
}

// A typed month 13, day 40 or 30 February is no date: it is refused with a notice, and the
// part keeps what it showed before the typing began. It never turns into another date (03,
// 04, 3 February).
TEST_F(DateTimePickerTest, ImpossibleTypedPartsAreRefusedWithANotice) {
  struct Case {
    int Part;  // 2 the month, 4 the day, of yyyy-mm-dd
    TDateTime Start;
    const char* Typed;
    const char* Notice;
  };
  const Case cases[] = {
      {2, EncodeDate(2026, 5, 12), "13", "没有13月, 月份只能是1到12."},
      {2, EncodeDate(2026, 5, 12), "00", "没有0月, 月份只能是1到12."},
      {4, EncodeDate(2026, 5, 12), "40", "2026年5月没有40日, 这个月只有31天."},
      {4, EncodeDate(2026, 2, 12), "30", "2026年2月没有30日, 这个月只有28天."},
      {4, EncodeDate(2026, 4, 12), "31", "2026年4月没有31日, 这个月只有30天."},
      {4, EncodeDate(2026, 5, 12), "00", "2026年5月没有0日, 这个月只有31天."},
  };
  TDateTimePicker* p = AddPicker();
  Show(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    TScriptedDialogService dialogs;
    p->SetDate(c.Start);
    while (p->FocusedPart() > c.Part) Key(VK_LEFT);
    while (p->FocusedPart() < c.Part) Key(VK_RIGHT);
    dialogs.Answer(mrOk);
    Type(c.Typed);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Text, c.Notice);
    EXPECT_EQ(p->Date(), c.Start);
    EXPECT_EQ(p->FocusedPart(), c.Part);
    // What is typed next is a new number for the same part.
    Type("09");
    Word y, m, d;
    DecodeDate(p->Date(), y, m, d);
    EXPECT_EQ(c.Part == 2 ? m : d, 9);
    EXPECT_EQ(dialogs.Calls().size(), 1u);
  }
  // Possible values are taken as typed, with no notice: 29 February of a leap year, 12.
  TScriptedDialogService dialogs;
  p->SetDate(EncodeDate(2028, 2, 1));
  while (p->FocusedPart() > 2) Key(VK_LEFT);
  Type("12");
  Type("29");
  EXPECT_EQ(p->Date(), EncodeDate(2028, 12, 29));
  Key(VK_LEFT);
  Type("02");
  EXPECT_EQ(p->Date(), EncodeDate(2028, 2, 29));
  EXPECT_TRUE(dialogs.Calls().empty());
  // An unticked picker (no value) stays unticked when what was typed is refused.
  p->SetShowCheckbox(true);
  p->SetChecked(false);
  while (p->FocusedPart() > 2) Key(VK_LEFT);
  while (p->FocusedPart() < 2) Key(VK_RIGHT);
  dialogs.Answer(mrOk);
  Type("13");
  EXPECT_FALSE(p->Checked());
  EXPECT_EQ(p->Date(), EncodeDate(2028, 2, 29));
  EXPECT_EQ(dialogs.Calls().size(), 1u);
}

TEST_F(DateTimePickerTest, UserChangesStayWithinMinAndMaxAndTheProgramIsRefused) {
  TDateTimePicker* p = AddPicker();
  p->SetMinDate(EncodeDate(2026, 12, 1));
  p->SetMaxDate(EncodeDate(2026, 12, 31));
  Show(p);
  Key(VK_UP);  // 2027 is beyond the maximum
  EXPECT_EQ(p->Date(), EncodeDate(2026, 12, 31));
  EXPECT_THROW(p->SetDate(EncodeDate(2025, 1, 1)), EDateTimeError);
  EXPECT_THROW(p->SetMaxDate(EncodeDate(2026, 11, 1)), EDateTimeError);
  EXPECT_EQ(p->Date(), EncodeDate(2026, 12, 31));
  // A narrower maximum brings the value within it.
  p->SetMaxDate(EncodeDate(2026, 12, 15));
  EXPECT_EQ(p->Date(), EncodeDate(2026, 12, 15));
}

TEST_F(DateTimePickerTest, CheckboxIsToggledBySpaceAndClickAndTickedByEditing) {
  TDateTimePicker* p = AddPicker();
  p->SetShowCheckbox(true);
  p->SetChecked(false);
  Show(p);
  Type(" ");
  EXPECT_TRUE(p->Checked());
  EXPECT_EQ(Changes, 1);
  ClickAt(p, {8, p->Height() / 2});
  EXPECT_FALSE(p->Checked());
  EXPECT_EQ(Changes, 2);
  // Stepping a part of an unticked picker ticks it.
  Key(VK_UP);
  EXPECT_TRUE(p->Checked());
  EXPECT_EQ(p->Date(), EncodeDate(2027, 12, 12));
  // Unticked, the value is drawn grey: no window-text pixels in the text area.
  p->SetChecked(false);
  TPoint o = p->ClientToScreen({0, 0});
  int dark = 0;
  for (int y = 3; y < p->Height() - 3; ++y)
    for (int x = 24; x < 100; ++x) dark += H.Pixel({o.X + x, o.Y + y}) == 0x000000u;
  EXPECT_EQ(dark, 0);
}

TEST_F(DateTimePickerTest, TimeKindEditsHoursMinutesAndSecondsWithoutCalendar) {
  TDateTimePicker* p = AddPicker();
  p->SetKind(dtkTime);
  Show(p);
  EXPECT_EQ(p->DisplayText(), "09:30:00");
  Key(VK_F4);
  EXPECT_FALSE(p->DroppedDown());
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(p->DisplayText(), "23:30:00");  // wrapped below midnight, the date kept
  EXPECT_EQ(p->Date(), EncodeDate(2026, 12, 12));
  Type("0745");
  EXPECT_EQ(p->DisplayText(), "07:45:00");
  // The up-down button steps the focused part (now the seconds).
  ClickAt(p, {p->Width() - 6, 4});
  EXPECT_EQ(p->DisplayText(), "07:45:01");
  ClickAt(p, {p->Width() - 6, p->Height() - 5});
  ClickAt(p, {p->Width() - 6, p->Height() - 5});
  EXPECT_EQ(p->DisplayText(), "07:45:59");
}

TEST_F(DateTimePickerTest, LongFormatShowsNamesAndKeepsTheWeekdayOutOfEditing) {
  FormatSettings.LongDateFormat = "yyyy'年'm'月'd'日' dddd";
  FormatSettings.LongDayNames = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  TDateTimePicker* p = AddPicker(Bounds(20, 20, 220, 21));
  p->SetDateFormat(dfLong);
  Show(p);
  EXPECT_EQ(p->DisplayText(), "2026年12月12日 星期六");
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  Key(VK_RIGHT);  // stays on the day: the weekday is not a part to edit
  Key(VK_UP);
  EXPECT_EQ(p->DisplayText(), "2026年12月13日 星期日");
}

class MonthCalendarTest : public DateTimePickerTest {};

TEST_F(MonthCalendarTest, HitTestTellsTitleButtonsDaysAndToday) {
  auto* cal = new TMonthCalendar(Form.get());
  cal->SetParent(Form.get());
  cal->SetDate(EncodeDate(2026, 12, 12));
  // December 2026 starts on a Tuesday: the first row holds Nov 29 and 30.
  TDateTime d = 0;
  EXPECT_EQ(cal->HitTest(Center(cal->DayRect(EncodeDate(2026, 11, 29))), &d), UINT(MCHT_CALENDARDATEPREV));
  EXPECT_EQ(d, EncodeDate(2026, 11, 29));
  EXPECT_EQ(cal->HitTest(Center(cal->DayRect(EncodeDate(2026, 12, 1))), &d), UINT(MCHT_CALENDARDATE));
  EXPECT_EQ(cal->DayRect(EncodeDate(2026, 12, 1)).Top, cal->DayRect(EncodeDate(2026, 11, 29)).Top);
  EXPECT_EQ(cal->HitTest(Center(cal->DayRect(EncodeDate(2027, 1, 2))), &d), UINT(MCHT_CALENDARDATENEXT));
  EXPECT_TRUE(IsRectEmpty(cal->DayRect(EncodeDate(2027, 3, 1))));
  TRect r = cal->GetMinimumRect();
  EXPECT_EQ(cal->HitTest({r.Width() / 2, r.Height() - 8}, &d), UINT(MCHT_TODAYLINK));
  EXPECT_EQ(d, ::Date());
  // Along the title: the arrow, background, the year, the month name, background, the arrow.
  std::vector<UINT> title;
  for (int x = 0; x < cal->ClientWidth(); ++x) {
    const UINT hit = cal->HitTest({x, 8});
    if ((hit & MCHT_TITLE) == 0) continue;
    if (title.empty() || title.back() != hit) title.push_back(hit);
  }
  EXPECT_EQ(title, (std::vector<UINT>{MCHT_TITLEBK, MCHT_TITLEBTNPREV, MCHT_TITLEBK, MCHT_TITLEYEAR, MCHT_TITLEMONTH,
                                      MCHT_TITLEBK, MCHT_TITLEBTNNEXT, MCHT_TITLEBK}));
  EXPECT_EQ(cal->HitTest({-5, -5}), UINT(MCHT_NOWHERE));
}

TEST_F(MonthCalendarTest, KeyboardMovesTheDateAndTheViewFollows) {
  auto* cal = new TMonthCalendar(Form.get());
  cal->SetParent(Form.get());
  cal->SetDate(EncodeDate(2026, 12, 31));
  cal->OnChange = [this](TObject*) { ++Changes; };
  Show(cal);
  struct Case {
    Word Key;
    bool Ctrl;
    TDateTime Expected;
  } cases[] = {
      {VK_RIGHT, false, EncodeDate(2027, 1, 1)}, {VK_UP, false, EncodeDate(2026, 12, 25)},
      {VK_END, false, EncodeDate(2026, 12, 31)}, {VK_HOME, false, EncodeDate(2026, 12, 1)},
      {VK_NEXT, false, EncodeDate(2027, 1, 1)},  {VK_PRIOR, true, EncodeDate(2026, 1, 1)},
      {VK_LEFT, false, EncodeDate(2025, 12, 31)},
  };
  for (const Case& c : cases) {
    Key(c.Key, false, c.Ctrl);
    EXPECT_EQ(cal->Date(), c.Expected) << c.Key;
    Word y, m, d;
    DecodeDate(c.Expected, y, m, d);
    EXPECT_EQ(cal->ViewMonth(), m);
    EXPECT_EQ(cal->ViewYear(), y);
  }
  EXPECT_EQ(Changes, 7);
}

TEST_F(MonthCalendarTest, TodayIsFramedInRedAndTheDateHighlighted) {
  auto* cal = new TMonthCalendar(Form.get());
  cal->SetParent(Form.get());
  cal->SetToday(EncodeDate(2026, 12, 8));
  cal->SetDate(EncodeDate(2026, 12, 12));
  Show(cal);
  TRect today = cal->DayRect(EncodeDate(2026, 12, 8));
  TPoint o = cal->ClientToScreen({0, 0});
  EXPECT_EQ(H.Pixel({o.X + today.Left + 1, o.Y + today.Top + 2}), RGB(255, 0, 0));
  TRect sel = cal->DayRect(EncodeDate(2026, 12, 12));
  EXPECT_EQ(H.Pixel({o.X + sel.Left + 3, o.Y + sel.Top + 2}), GetSysColor(COLOR_HIGHLIGHT));
  // The wheel pages the months without changing the date.
  H.MoveTo({o.X + 20, o.Y + 60});
  H.Wheel(-WHEEL_DELTA);
  H.RunUntilIdle();
  EXPECT_EQ(cal->ViewMonth(), 1);
  EXPECT_EQ(cal->Date(), EncodeDate(2026, 12, 12));
}

}  // namespace
