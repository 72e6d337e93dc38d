// The date/time edit as a search panel uses it: bound to a date column of an SQLite table,
// typed into, stepped, dropped down and picked from with the mouse and the keys, posted.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "eh/editors/DBCtrlsEh.h"
#include "platform/db/ADODB.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "tests/eh/editors/DBTableFixture.h"
#include "tests/eh/editors/IsoDateFormat.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

// An empty date shows the mask's literals.
const char* const kBlank = "    -  -  ";

// Leaving out the time gives midnight, so At(2026, 3, 15) is the bare day that DateOf and the
// calendar's Date are compared with. The milliseconds are fixed at zero.
TDateTime At(int Y, int M, int D, int h = 0, int n = 0, int s = 0) { return EncodeDateTime(Y, M, D, h, n, s, 0); }

// The fixture holds one row, dated 2026-03-15 10:30, and an edit bound to it. The time of day is
// deliberately not midnight: a test that expects 10:30 after a date change shows that the new date
// was merged into the old value rather than replacing it.
class DateEditTest : public ::testing::Test, public TControlTest, public TDBTableFixture {
protected:
  // Copied while the fixture object is constructed, so before SetUp overwrites the global
  // settings; TearDown puts this copy back.
  TFormatSettings Saved = FormatSettings;
  TDBDateTimeEditEh* Edit = nullptr;
  TEdit* Other = nullptr;
  // LastAccept holds the Accept argument of the latest close-up. False is also its starting value,
  // so a check for false says something only once a close-up has happened, which CloseUps tells.
  int CloseUps = 0, DropDowns = 0;
  bool LastAccept = false;

  void SetUp() override {
    // Set before the edit exists, because the texts expected throughout, such as "2026-03-15",
    // depend on these global formats.
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.DateSeparator = '-';
    FormatSettings.TimeSeparator = ':';
    OpenDatabase("ehedit_");
    Conn.Execute("create table tuandui (Id integer, ChuFaRiQi datetime, MingCheng varchar(20))");
    TADOCommand ins;
    ins.SetConnection(&Conn);
    ins.SetCommandText("insert into tuandui (Id, ChuFaRiQi, MingCheng) values (:Id, :D, :N)");
    ins.Parameters().ParamByName("Id").SetValue(Variant(1));
    // The date goes in as a typed parameter, so no textual date format has a part in what the row
    // holds.
    ins.Parameters().ParamByName("D").SetValue(Variant::FromDateTime(At(2026, 3, 15, 10, 30)));
    ins.Parameters().ParamByName("N").SetValue(Variant("华东五日游"));
    ins.Execute();
    OpenQuery("select * from tuandui");

    Edit = Add<TDBDateTimeEditEh>(Form.get(), Bounds(20, 20, 150, 21));
    Edit->SetDataSource(&Source);
    Edit->SetDataField("ChuFaRiQi");
    Edit->OnCloseUp = [this](TObject*, bool Accept) {
      ++CloseUps;
      LastAccept = Accept;
    };
    Edit->OnDropDown = [this](TObject*) { ++DropDowns; };
    Other = Add<TEdit>(Form.get(), Bounds(20, 60, 150, 21));
    ShowForm();
  }
  void TearDown() override {
    // The form goes first, so the bound edit no longer exists when its query and connection close.
    // The global formats come last, otherwise the next test in the process would inherit them.
    Form.reset();
    CloseDatabase();
    FormatSettings = Saved;
  }
  void Focus() {
    Edit->SetFocus();
    H.RunUntilIdle();
  }
  // Moving the focus away makes the edit hand its text over to the field. The row itself may still
  // be in editing afterwards, which is why Stored posts it.
  void LeaveEdit() {
    Other->SetFocus();
    H.RunUntilIdle();
  }
  // Writes the current row back to the table and reads the stored value again.
  TDateTime Stored() {
    // Leaving the edit only fills the field; posting ends the editing, so the value read for the
    // update below is the row's final one.
    if (Query.State() != dsBrowse) Query.Post();
    TADOCommand up;
    up.SetConnection(&Conn);
    up.SetCommandText("update tuandui set ChuFaRiQi = :D where Id = 1");
    up.Parameters().ParamByName("D").SetValue(Query.FieldByName("ChuFaRiQi")->AsVariant());
    // One affected row proves that the update met the row with Id 1. It is an EXPECT because the
    // ASSERT macros return without a value and cannot stand in a function that returns one.
    EXPECT_EQ(up.Execute(), 1);
    // A second query reads the table anew, so the result does not come from the rows that Query
    // already holds.
    TADOQuery check;
    check.SetConnection(&Conn);
    check.SQL()->SetText("select ChuFaRiQi from tuandui where Id = 1");
    check.Open();
    return check.FieldByName("ChuFaRiQi")->AsDateTime();
  }
  TEditButtonControlEh* MainButton() { return Edit->ButtonControl(0); }
  TPoint ButtonCentre() { return Center(MainButton()); }
  TPopupMonthCalendarEh* Calendar() { return Edit->Calendar(); }
  // Gives the centre of the day's cell in screen coordinates, as the mouse helpers take it. The
  // calendar must have been dropped down before, since it is made only then, and the day must be
  // in the month on view.
  TPoint DayPoint(TDateTime Day) {
    TRect r = Calendar()->DayRect(Day);
    return Calendar()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
};

TEST_F(DateEditTest, ShowsTheFieldInTheLocaleDateFormat) {
  EXPECT_EQ(Edit->Kind(), dtkDateEh);
  // The slash in the format stands for the locale's date separator: with DateSeparator set to '-'
  // the text below reads 2026-03-15.
  EXPECT_EQ(Edit->EditFormat(), "YYYY/MM/DD");
  // In an edit mask a 9 takes a digit or a blank, so a partly typed date can stand in the text.
  // The 1 keeps the separators in the text, and the last part makes the space the blank character.
  EXPECT_EQ(Edit->EditMask(), "!9999/99/99;1; ");
  EXPECT_EQ(Edit->EditText(), "2026-03-15");
  EXPECT_DOUBLE_EQ(Edit->Value().AsDateTime(), At(2026, 3, 15, 10, 30));
  // Not editing and no update handler: the window does not take typing.
  EXPECT_TRUE(Edit->TCustomEdit::ReadOnly());
  // Two different flags: the qualified call above reads the base edit's state, which follows
  // whether the row is being edited, while this is the property a program sets.
  EXPECT_FALSE(Edit->ReadOnly());
  // The main button stands inside the right edge, the text stops before it.
  ASSERT_EQ(Edit->ButtonControlCount(), 1);
  EXPECT_TRUE(MainButton()->Visible());
  EXPECT_EQ(MainButton()->Style(), ebsDropDownEh);
  // Two pixels remain for the border: in this edit of width 150 the button ends at 148.
  EXPECT_EQ(MainButton()->Left() + MainButton()->Width(), Edit->Width() - 2);
  EXPECT_EQ(Edit->TextEditRect().Right, MainButton()->Left());
}

TEST_F(DateEditTest, TypedDateIsPostedKeepingTheTimeOfDay) {
  Focus();
  Edit->SelectAll();
  // Only digits are typed; the mask steps over its separators, so 20260704 becomes 2026-07-04.
  H.Type("20260704");
  H.RunUntilIdle();
  EXPECT_EQ(Query.State(), dsEdit);
  EXPECT_EQ(Edit->EditText(), "2026-07-04");
  // While typed the value is the text's date; posting merges it into the stored value.
  EXPECT_DOUBLE_EQ(DateOf(Edit->Value().AsDateTime()), At(2026, 7, 4));
  LeaveEdit();
  // The day comes from the text and 10:30 from the value the field had before.
  EXPECT_DOUBLE_EQ(Query.FieldByName("ChuFaRiQi")->AsDateTime(), At(2026, 7, 4, 10, 30));
  EXPECT_DOUBLE_EQ(Stored(), At(2026, 7, 4, 10, 30));
}

TEST_F(DateEditTest, LeavingFillsBlankElementsFromToday) {
  struct TCase {
    const char* Typed;
    const char* Shown;
  };
  Word y, m, d;
  DecodeDate(Date(), y, m, d);
  // Today's month and day are formatted with the year 2012, the year expected below. It is a leap
  // year, so the encoding also works on 29 February.
  String today = FormatDateTime("-mm-dd", EncodeDate(2012, m, d));
  String withToday = "2012" + today;
  // The case keeps only a pointer into withToday, so that string has to outlive the array.
  const TCase cases[] = {{"0012", withToday.c_str()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    Query.Cancel();
    Focus();
    Edit->SelectAll();
    H.Type(c.Typed);
    H.RunUntilIdle();
    LeaveEdit();
    // The year typed as 0012 becomes 2012, and the month and day left blank are taken from today:
    // on 5 March the text would be 2012-03-05.
    EXPECT_EQ(Edit->EditText(), c.Shown);
    EXPECT_EQ(DateToStr(Query.FieldByName("ChuFaRiQi")->AsDateTime()), c.Shown);
  }
}

TEST_F(DateEditTest, ClearingTheTextPostsNull) {
  Focus();
  Edit->SelectAll();
  H.Key(VK_DELETE);
  H.RunUntilIdle();
  // The value is Null as soon as the text is blank; leaving the edit then carries the Null to the
  // field.
  EXPECT_TRUE(Edit->Value().IsNull());
  LeaveEdit();
  EXPECT_EQ(Edit->EditText(), kBlank);
  EXPECT_TRUE(Query.FieldByName("ChuFaRiQi")->IsNull());
}

TEST_F(DateEditTest, EscBringsTheStoredDateBack) {
  Focus();
  Edit->SelectAll();
  H.Type("19990101");
  H.Key(VK_ESCAPE);
  // Esc restores the text while the edit still has the focus, so leaving it afterwards finds no
  // 1999 date to post.
  H.RunUntilIdle();
  EXPECT_EQ(Edit->EditText(), "2026-03-15");
  LeaveEdit();
  EXPECT_DOUBLE_EQ(Query.FieldByName("ChuFaRiQi")->AsDateTime(), At(2026, 3, 15, 10, 30));
}

TEST_F(DateEditTest, UpAndDownStepTheElementUnderTheCaret) {
  Focus();
  // A step is a change of the text like a typed one: OnChange hears of each.
  int changes = 0;
  Edit->OnChange = [&](TObject*) { ++changes; };
  // In "2026-03-15" the year takes positions 0 to 3, the month 5 and 6, the day 8 and 9. A step
  // selects the whole element, hence the start of 8 and the length of 2 below.
  Edit->SetSelStart(9);  // in the day
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->EditText(), "2026-03-16");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Edit->SelStart(), 8);
  EXPECT_EQ(Edit->SelLength(), 2);
  Edit->SetSelStart(5);  // in the month
  // Three steps down from March go to February, January and then December: the month wraps round
  // within itself and the year stays 2026.
  H.Key(VK_DOWN);
  H.Key(VK_DOWN);
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->EditText(), "2026-12-16");
  // Stepping changes only the element concerned, so the time of day is still 10:30.
  EXPECT_DOUBLE_EQ(Edit->Value().AsDateTime(), At(2026, 12, 16, 10, 30));
  // Typing the date separator jumps to the next element and selects it.
  Edit->SetSelStart(1);
  // From the year the separator leads to the month at position 5. It only moves the selection, so
  // the text stays as it was.
  H.Type("-");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->SelStart(), 5);
  EXPECT_EQ(Edit->SelLength(), 2);
  EXPECT_EQ(Edit->EditText(), "2026-12-16");
  // A read-only edit never steps.
  Edit->SetReadOnly(true);
  Edit->SetSelStart(9);
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->EditText(), "2026-12-16");
}

TEST_F(DateEditTest, PickingADayWithTheMousePostsIt) {
  Focus();
  H.Click(ButtonCentre());
  H.RunUntilIdle();
  ASSERT_TRUE(Edit->CalendarVisible());
  EXPECT_EQ(DropDowns, 1);
  ASSERT_NE(Calendar(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Calendar()->Handle()));
  // Under the edit, left-aligned, and the focus stays in the edit.
  TPoint below = Edit->ClientToScreen({0, Edit->Height()});
  EXPECT_EQ(Calendar()->Left(), below.X);
  EXPECT_EQ(Calendar()->Top(), below.Y);
  EXPECT_TRUE(Edit->Focused());
  EXPECT_TRUE(MainButton()->AlwaysDown());
  // The calendar shows the day without the field's 10:30; the time is merged in again when the
  // picked day reaches the field.
  EXPECT_DOUBLE_EQ(Calendar()->Date(), At(2026, 3, 15));
  H.SaveScreen((std::filesystem::temp_directory_path() / "ehedit_calendar.png").string());

  H.Click(DayPoint(At(2026, 3, 24)));
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->CalendarVisible());
  // The window is hidden, but the calendar object remains and can still be asked for its handle.
  EXPECT_FALSE(IsWindowVisible(Calendar()->Handle()));
  EXPECT_EQ(CloseUps, 1);
  EXPECT_TRUE(LastAccept);
  EXPECT_FALSE(MainButton()->AlwaysDown());
  EXPECT_EQ(Edit->EditText(), "2026-03-24");
  LeaveEdit();
  EXPECT_DOUBLE_EQ(Stored(), At(2026, 3, 24, 10, 30));
}

TEST_F(DateEditTest, KeysDropTheCalendarMoveInItAndCloseIt) {
  Focus();
  H.Key(VK_DOWN, false, false, true);  // Alt+Down: the main button's short cut
  H.RunUntilIdle();
  ASSERT_TRUE(Edit->CalendarVisible());
  // Right adds a day and Down a week: 15 becomes 16, then 23.
  H.Key(VK_RIGHT);
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_DOUBLE_EQ(Calendar()->Date(), At(2026, 3, 23));
  EXPECT_EQ(Edit->EditText(), "2026-03-15");  // the keys went to the calendar
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->CalendarVisible());
  EXPECT_TRUE(LastAccept);
  EXPECT_EQ(Edit->EditText(), "2026-03-23");

  // Opened again, moved to the 22nd and cancelled: Esc drops the move, so the text stays at the
  // 23rd. CloseUps being 2 shows that the false in LastAccept comes from this second closing.
  H.Key(VK_DOWN, false, false, true);
  H.Key(VK_LEFT);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->CalendarVisible());
  EXPECT_FALSE(LastAccept);
  EXPECT_EQ(CloseUps, 2);
  EXPECT_EQ(Edit->EditText(), "2026-03-23");
  EXPECT_TRUE(Edit->Focused());
}

// The calendar opens under the edit from the edge the edit reads from, as a tool window
// that is not kept above the other windows; in the three-dimensional look it has a raised
// frame, without it a plain line around the month.
TEST_F(DateEditTest, TheCalendarOpensFromTheEditsReadingEdge) {
  struct TCase {
    bool RightToLeft, Ctl3D;
  } cases[] = {{false, true}, {true, true}, {false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "rtl " << c.RightToLeft << " 3-D " << c.Ctl3D);
    Edit->SetBiDiMode(c.RightToLeft ? bdRightToLeft : bdLeftToRight);
    Focus();
    // From the second case on the calendar already exists and takes its look before it opens. In
    // the first case there is none yet, and the branch after the drop-down handles that.
    if (Calendar() != nullptr) Calendar()->SetCtl3D(c.Ctl3D);
    H.Key(VK_DOWN, false, false, true);
    H.RunUntilIdle();
    ASSERT_TRUE(Edit->CalendarVisible());
    TPopupMonthCalendarEh* cal = Calendar();
    if (cal->Ctl3D() != c.Ctl3D) {
      // Made on the first drop-down: set the look and drop it down again.
      H.Key(VK_ESCAPE);
      cal->SetCtl3D(c.Ctl3D);
      H.Key(VK_DOWN, false, false, true);
      H.RunUntilIdle();
      ASSERT_TRUE(Edit->CalendarVisible());
    }
    const TRect edit = ScreenBounds(Edit);
    EXPECT_EQ(cal->Top(), edit.Bottom);
    if (c.RightToLeft) EXPECT_EQ(cal->Left() + cal->Width(), edit.Right);
    else EXPECT_EQ(cal->Left(), edit.Left);
    const DWORD style = static_cast<DWORD>(GetWindowLong(cal->Handle(), GWL_STYLE));
    // The whole extended style is compared, so a topmost flag or an additional edge style would
    // fail here as well.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(cal->Handle(), GWL_EXSTYLE)), static_cast<DWORD>(WS_EX_TOOLWINDOW));
    const TRect month = cal->GetMinimumRect();
    // Half-way down, the pixels at the left side belong to the straight part of the frame, clear
    // of its corners.
    const int y = cal->Top() + cal->Height() / 2;
    // The raised frame needs no extra width: its two pixels, light and then highlight, lie within
    // the month's minimum width. The plain border adds a pixel on each side, hence the + 2 below,
    // and the second pixel is already the calendar's own background.
    if (c.Ctl3D) {
      EXPECT_EQ(style & WS_BORDER, 0u);
      EXPECT_EQ(cal->Width(), month.Width());
      EXPECT_EQ(H.Pixel({cal->Left(), y}), GetSysColor(COLOR_3DLIGHT));
      EXPECT_EQ(H.Pixel({cal->Left() + 1, y}), GetSysColor(COLOR_BTNHIGHLIGHT));
    } else {
      EXPECT_EQ(style & WS_BORDER, DWORD(WS_BORDER));
      EXPECT_EQ(cal->Width(), month.Width() + 2);
      EXPECT_EQ(H.Pixel({cal->Left(), y}), GetSysColor(COLOR_WINDOWFRAME));
      EXPECT_EQ(H.Pixel({cal->Left() + 1, y}), ColorToRGB(cal->Color()));
    }
    // Each case saves a picture under its own name; left to right with the 3-D look gives
    // ehdate_calendar_01.png.
    H.SaveScreen((std::filesystem::temp_directory_path() /
                  ("ehdate_calendar_" + std::to_string(c.RightToLeft) + std::to_string(c.Ctl3D) + ".png"))
                     .string());
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
    EXPECT_FALSE(Edit->CalendarVisible());
  }
}

TEST_F(DateEditTest, PressingTheButtonWhileOpenClosesWithoutReopening) {
  Focus();
  H.Click(ButtonCentre());
  H.RunUntilIdle();
  ASSERT_TRUE(Edit->CalendarVisible());
  // This press closes the open calendar, and the same click must not drop it down again: DropDowns
  // stays at 1, and the closing counts as not accepted.
  H.Click(ButtonCentre());
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->CalendarVisible());
  EXPECT_EQ(DropDowns, 1);
  EXPECT_EQ(CloseUps, 1);
  EXPECT_FALSE(LastAccept);
  // The next press opens it again.
  H.Click(ButtonCentre());
  H.RunUntilIdle();
  EXPECT_TRUE(Edit->CalendarVisible());
  EXPECT_EQ(DropDowns, 2);
}

TEST_F(DateEditTest, AClickElsewhereOrLeavingClosesWithoutChange) {
  Focus();
  H.Click(ButtonCentre());
  H.RunUntilIdle();
  ASSERT_TRUE(Edit->CalendarVisible());
  // The point lies on the bare form, away from both edits. It must also stay outside the open
  // calendar, or the click would land in the month instead.
  H.Click(Form->ClientToScreen({300, 250}));
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->CalendarVisible());
  EXPECT_FALSE(LastAccept);
  H.Click(ButtonCentre());
  H.RunUntilIdle();
  ASSERT_TRUE(Edit->CalendarVisible());
  // The second way out: losing the focus closes the calendar too, and the text is still the stored
  // date after both.
  LeaveEdit();
  EXPECT_FALSE(Edit->CalendarVisible());
  EXPECT_EQ(Edit->EditText(), "2026-03-15");
}

TEST_F(DateEditTest, TitleArrowsPageTheMonthWithoutClosing) {
  Focus();
  H.Click(ButtonCentre());
  H.RunUntilIdle();
  ASSERT_TRUE(Edit->CalendarVisible());
  // The next-month arrow lies at the title's right end.
  TMonthCalendar* cal = Calendar();
  TPoint next;
  bool found = false;
  // The arrow is looked for through the calendar's own hit test, from the right edge inwards over
  // the top quarter, so the test does not depend on the size of the font or the title. Both loops
  // end at the first hit.
  for (int x = cal->ClientWidth() - 1; x > cal->ClientWidth() / 2 && !found; --x)
    for (int y = 0; y < cal->ClientHeight() / 4 && !found; ++y)
      if (cal->HitTest({x, y}) == MCHT_TITLEBTNNEXT) {
        next = cal->ClientToScreen({x, y});
        found = true;
      }
  ASSERT_TRUE(found);
  H.Click(next);
  H.RunUntilIdle();
  EXPECT_TRUE(Edit->CalendarVisible());
  EXPECT_EQ(cal->ViewMonth(), 4);
  // The 2nd of April can be aimed at because the arrow has brought that month into view.
  H.Click(DayPoint(At(2026, 4, 2)));
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->CalendarVisible());
  EXPECT_EQ(Edit->EditText(), "2026-04-02");
}

TEST_F(DateEditTest, TheMonthNameClosesAcceptingAndTheYearDoesNot) {
  Focus();
  H.Click(ButtonCentre());
  H.RunUntilIdle();
  ASSERT_TRUE(Edit->CalendarVisible());
  TMonthCalendar* cal = Calendar();
  // Searches the title area row by row for a point with the given hit code and returns it in
  // screen coordinates. Without a hit it records a failure and returns the point 0, 0, so the test
  // goes on but is marked as failed.
  auto find = [&](UINT Code) {
    for (int y = 0; y < cal->ClientHeight() / 4; ++y)
      for (int x = 0; x < cal->ClientWidth(); ++x)
        if (cal->HitTest({x, y}) == Code) return cal->ClientToScreen({x, y});
    ADD_FAILURE() << "no title part " << Code;
    return TPoint{};
  };
  H.Click(find(MCHT_TITLEYEAR));
  H.RunUntilIdle();
  EXPECT_TRUE(Edit->CalendarVisible());
  H.Click(find(MCHT_TITLEMONTH));
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->CalendarVisible());
  // Accepting without having chosen another day gives back the same date, so the text still reads
  // 15 March.
  EXPECT_TRUE(LastAccept);
  EXPECT_EQ(Edit->EditText(), "2026-03-15");
}

TEST_F(DateEditTest, TextByProgramIsParsedStrictly) {
  Focus();
  // Puts the row into editing before the text is set by program; if that is refused the test stops
  // here.
  ASSERT_TRUE(Edit->DataLink()->Edit());
  try {
    // 30 February is refused with an exception instead of being moved to a nearby date, and both
    // the text and the value stay as they were.
    Edit->SetTextDirect("2026-02-30");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(String(e.what()), "Invalid datetime: \"2026-02-30\"");
  }
  EXPECT_EQ(Edit->EditText(), "2026-03-15");
  EXPECT_DOUBLE_EQ(Edit->Value().AsDateTime(), At(2026, 3, 15, 10, 30));
  // An empty text is no error: it makes the value Null. That also drops the old 10:30, which the
  // next assignment would otherwise have kept.
  Edit->SetTextDirect("");
  EXPECT_TRUE(Edit->Value().IsNull());
  // Without an old value the time of day starts at midnight.
  Edit->SetTextDirect("2026-05-01");
  EXPECT_DOUBLE_EQ(Edit->Value().AsDateTime(), At(2026, 5, 1));
}

TEST_F(DateEditTest, AssigningValuePostsIntoTheRow) {
  // The edit has not been entered; the assignment alone puts the row into editing.
  Edit->SetValue(Variant::FromDateTime(At(2027, 1, 2)));
  EXPECT_EQ(Query.State(), dsEdit);
  EXPECT_EQ(Edit->EditText(), "2027-01-02");
  // The date elements are merged into the field's current value.
  EXPECT_DOUBLE_EQ(Query.FieldByName("ChuFaRiQi")->AsDateTime(), At(2027, 1, 2, 10, 30));
  // Null replaces the whole value; nothing of the old date or time is merged into it.
  Edit->SetValue(Null());
  EXPECT_TRUE(Query.FieldByName("ChuFaRiQi")->IsNull());
  EXPECT_EQ(Edit->EditText(), kBlank);
}

TEST_F(DateEditTest, KindsAndCustomFormatsChangeTheMask) {
  struct TCase {
    TDateTimeKindEh Kind;
    const char* Format;
    const char* Mask;
    const char* Text;
  };
  const TCase cases[] = {
      {dtkTimeEh, "HH:NN:SS", "!99:99:99;1; ", "10:30:00"},
      {dtkDateTimeEh, "YYYY/MM/DD HH:NN:SS", "!9999/99/99 99:99:99;1; ", "2026-03-15 10:30:00"},
      {dtkDateEh, "YYYY/MM/DD", "!9999/99/99;1; ", "2026-03-15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Format);
    // The field's value is the same in each case; the kind decides which of its elements are
    // shown. The time comes first and the date last, so the custom format below starts from the
    // date kind.
    Edit->SetKind(c.Kind);
    EXPECT_EQ(Edit->EditFormat(), c.Format);
    EXPECT_EQ(Edit->EditMask(), c.Mask);
    EXPECT_EQ(Edit->EditText(), c.Text);
  }
  // Giving a format of one's own turns the kind into the custom one. Characters that are no
  // elements become literals of the mask and appear in the text.
  Edit->SetEditFormat("YYYY年MM月DD日");
  EXPECT_EQ(Edit->Kind(), dtkCustomEh);
  EXPECT_EQ(Edit->EditText(), "2026年03月15日");
  // A refused format throws, yet EditFormat reports it afterwards, while the mask is still the one
  // from the last format that was accepted.
  EXPECT_THROW(Edit->SetEditFormat("DDD"), Exception);
  EXPECT_EQ(Edit->EditFormat(), "DDD");
  EXPECT_EQ(Edit->EditMask(), "!9999年99月99日;1; ");
}

TEST_F(DateEditTest, ARemovedFieldDisablesTheButton) {
  EXPECT_TRUE(MainButton()->Enabled());
  // Closing the query takes the field away: the button is disabled and the text goes blank.
  // Opening it again restores both without the edit being bound anew.
  Query.Close();
  H.RunUntilIdle();
  EXPECT_FALSE(MainButton()->Enabled());
  EXPECT_EQ(Edit->EditText(), kBlank);
  Query.Open();
  H.RunUntilIdle();
  EXPECT_TRUE(MainButton()->Enabled());
  EXPECT_EQ(Edit->EditText(), "2026-03-15");
}

TEST(UnboundDateEdit, KeepsItsOwnValue) {
  // Declared ahead of the inner block, so it outlives the form and the edits made there.
  const TIsoDateFormat iso;
  {
    TControlTest t;
    auto* e = t.Add<TDBDateTimeEditEh>(t.Form.get(), Bounds(10, 10, 140, 21));
    auto* other = t.Add<TEdit>(t.Form.get(), Bounds(10, 50, 140, 21));
    t.ShowForm();
    // Without a data source the link keeps the value itself and still counts as active. That is
    // why the window takes typing at once, where a bound edit waits for its row to be edited.
    EXPECT_TRUE(e->DataLink()->Unbound());
    EXPECT_TRUE(e->DataLink()->Active());
    EXPECT_TRUE(e->Value().IsNull());
    EXPECT_FALSE(e->TCustomEdit::ReadOnly());
    e->SetFocus();
    t.H.RunUntilIdle();
    t.H.Type("20261212");
    t.H.RunUntilIdle();
    other->SetFocus();
    t.H.RunUntilIdle();
    // There was no earlier value to take a time of day from, so the typed date is stored at
    // midnight.
    EXPECT_DOUBLE_EQ(e->DataLink()->UnboundValue().AsDateTime(), At(2026, 12, 12));
    e->SetValue(Variant::FromDateTime(At(2001, 2, 3)));
    EXPECT_EQ(e->EditText(), "2001-02-03");
    EXPECT_DOUBLE_EQ(e->DataLink()->UnboundValue().AsDateTime(), At(2001, 2, 3));
  }
}

}  // namespace

namespace {

TEST_F(DateEditTest, DraggingFromTheButtonOntoADayPicksIt) {
  Focus();
  TPoint b = ButtonCentre();
  // The button is pressed but not released: the calendar opens on the press, and the release over
  // a day picks it, all in one drag. The day's point can be worked out only after the opening.
  H.Press(b);
  H.RunUntilIdle();
  ASSERT_TRUE(Edit->CalendarVisible());
  TPoint day = DayPoint(At(2026, 3, 19));
  H.MoveTo(day);
  H.Release(day);
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->CalendarVisible());
  EXPECT_TRUE(LastAccept);
  EXPECT_EQ(Edit->EditText(), "2026-03-19");
}

}  // namespace

namespace {

// A typed month 15 or 31 February is no date: leaving refuses it with the library's error
// (which the application shows), the focus and the text stay, and the field keeps its
// value. Cut to the nearest date it would be another date than the one meant.
TEST_F(DateEditTest, AnImpossibleTypedDateIsRefusedOnLeaving) {
  // The cases are a day past the month's end, a month past 12, a day of zero, and month and day
  // both zero. Typed zeros are not blanks, so they are refused instead of being filled from today.
  for (const char* typed : {"20260231", "20261505", "20260400", "20260000"}) {
    SCOPED_TRACE(typed);
    Focus();
    Edit->SelectAll();
    H.Type(typed);
    H.RunUntilIdle();
    const String shown = Edit->EditText();
    TScriptedDialogService dialogs;
    dialogs.Answer(mrOk);
    // The error may leave SetFocus as an exception or already have been shown by the application.
    // Both ways end in the same list of calls, so exactly one message is expected whichever is
    // taken.
    try {
      Other->SetFocus();
    } catch (const EConvertError& e) {
      dialogs.ShowMessage(e.Message());
    }
    H.RunUntilIdle();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Text, "Invalid datetime: \"" + shown + "\"");
    EXPECT_TRUE(Edit->Focused());
    EXPECT_EQ(Edit->EditText(), shown);
    EXPECT_DOUBLE_EQ(Query.FieldByName("ChuFaRiQi")->AsDateTime(), At(2026, 3, 15, 10, 30));
  }
  // Corrected, it goes in.
  Edit->SelectAll();
  H.Type("20260228");
  H.RunUntilIdle();
  LeaveEdit();
  EXPECT_DOUBLE_EQ(Query.FieldByName("ChuFaRiQi")->AsDateTime(), At(2026, 2, 28, 10, 30));
}

TEST_F(DateEditTest, ARefusedValueKeepsTheFocusAndPassesTheError) {
  int exits = 0;
  Edit->OnExit = [&](TObject*) { ++exits; };
  // 1 January 1999 is a proper date, so the edit's own check lets it through and the refusal comes
  // from the field.
  Query.FieldByName("ChuFaRiQi")->OnValidate = [](TField* F) {
    if (F->AsDateTime() < EncodeDate(2000, 1, 1)) throw Exception("出发日期太早");
  };
  Focus();
  Edit->SelectAll();
  H.Type("19990101");
  H.RunUntilIdle();
  // The application's exception box shows the field's message.
  struct TRecorder : TDialogService {
    std::vector<String> Shown;
    void ShowMessage(const String& Msg) override { Shown.push_back(Msg); }
    TModalResult MessageDlg(const String& Msg, TMsgDlgType, TMsgDlgButtons, int) override {
      Shown.push_back(Msg);
      return mrOk;
    }
    int MessageBox(const String& Text, const String&, int) override {
      Shown.push_back(Text);
      return 1;
    }
    bool InputQuery(const String&, const String&, String&) override { return false; }
    bool FileDialog(TFileDialogParams&) override { return false; }
  } recorder;
  TDialogService* before = SetDialogService(&recorder);
  try {
    Other->SetFocus();
  } catch (const Exception& e) {
    recorder.Shown.push_back(e.what());
  }
  // Runs while the recorder is still installed, so a message shown only during message handling is
  // caught too.
  H.RunUntilIdle();
  // Put back before the ASSERT below: that can leave the test at once, and the service would then
  // point to a local object that is gone.
  SetDialogService(before);
  ASSERT_EQ(recorder.Shown.size(), 1u);
  EXPECT_NE(recorder.Shown[0].find("出发日期太早"), String::npos);
  EXPECT_EQ(exits, 1);  // OnExit comes before the value is posted
  EXPECT_TRUE(Edit->Focused());
  // All ten characters of 1999-01-01 are selected, so the next typing replaces the refused date.
  EXPECT_EQ(Edit->SelLength(), 10);
  EXPECT_DOUBLE_EQ(Query.FieldByName("ChuFaRiQi")->AsDateTime(), At(2026, 3, 15, 10, 30));
  // A value the field takes goes in on the next exit.
  Edit->SelectAll();
  H.Type("20260401");
  H.RunUntilIdle();
  LeaveEdit();
  EXPECT_DOUBLE_EQ(Query.FieldByName("ChuFaRiQi")->AsDateTime(), At(2026, 4, 1, 10, 30));
}

}  // namespace

namespace {

TEST_F(DateEditTest, WithoutAFormatThePlatformConversionsApply) {
  // An empty format means no mask: the text is free and is read with the platform's date
  // conversions, so the separators have to be typed as well.
  Edit->SetEditFormat("");
  EXPECT_EQ(Edit->Kind(), dtkCustomEh);
  EXPECT_EQ(Edit->EditMask(), "");
  EXPECT_EQ(Edit->EditText(), DateTimeToStr(At(2026, 3, 15, 10, 30)));
  Focus();
  Edit->SelectAll();
  H.Type("2026-05-06");
  H.RunUntilIdle();
  // Here the text is the whole value. It names no time, so the result is midnight; the 10:30 is
  // not merged in as it is with a mask.
  EXPECT_DOUBLE_EQ(Edit->Value().AsDateTime(), At(2026, 5, 6));
  H.Type("x");  // no longer a date: the value is Null while typing
  H.RunUntilIdle();
  EXPECT_TRUE(Edit->Value().IsNull());
  EXPECT_THROW(Edit->SetTextDirect("not a date"), Exception);
  Edit->SetTextDirect("2026-05-07");
  LeaveEdit();
  EXPECT_DOUBLE_EQ(Query.FieldByName("ChuFaRiQi")->AsDateTime(), At(2026, 5, 7));
}

}  // namespace

namespace {

// A search panel's criteria: one row without a connection, a date column starting empty.
TEST(DateEditOnCriteria, AnEmptyDateFieldTakesTheTypedDate) {
  const TIsoDateFormat iso;
  {
    TControlTest t;
    TADODataSet where;
    where.FieldDefs().Add("ChuFaRiQi1", ftDate);
    where.FieldDefs().Add("ChuFaRiQi2", ftDate);
    where.CreateDataSet();
    where.Append();
    where.Post();
    TDataSource source;
    source.SetDataSet(&where);
    auto* from = t.Add<TDBDateTimeEditEh>(t.Form.get(), Bounds(10, 10, 120, 21));
    from->SetDataSource(&source);
    from->SetDataField("ChuFaRiQi1");
    auto* to = t.Add<TDBDateTimeEditEh>(t.Form.get(), Bounds(140, 10, 120, 21));
    to->SetDataSource(&source);
    to->SetDataField("ChuFaRiQi2");
    t.ShowForm();
    EXPECT_TRUE(from->Value().IsNull());
    EXPECT_EQ(from->EditText(), "    -  -  ");
    from->SetFocus();
    t.H.RunUntilIdle();
    t.H.Type("20261001");
    t.H.RunUntilIdle();
    to->SetFocus();
    t.H.RunUntilIdle();
    t.H.Type("20261007");
    // Tab takes the focus out of the second edit, so its text is committed like that of the first.
    t.H.Key(VK_TAB);
    t.H.RunUntilIdle();
    where.CheckBrowseMode();
    // Both edits write into the same row, so this also shows that filling the second date leaves
    // the first one alone.
    EXPECT_DOUBLE_EQ(where.FieldByName("ChuFaRiQi1")->AsDateTime(), EncodeDate(2026, 10, 1));
    EXPECT_DOUBLE_EQ(where.FieldByName("ChuFaRiQi2")->AsDateTime(), EncodeDate(2026, 10, 7));
    EXPECT_EQ(where.State(), dsBrowse);
  }
}

}  // namespace

namespace {

// Random typing never breaks the mask, and the value always agrees with the text: Null
// unless the text is a whole date, else that date.
TEST_F(DateEditTest, RandomKeysKeepTextAndValueInStep) {
  Focus();
  // The fixed seed makes each run type the same sequence, so the step number in a failure message
  // can be reproduced.
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat after a short
    // period. The result lies between 0 and n - 1.
    return (seed >> 16) % n;
  };
  const Word keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_BACK, VK_DELETE};
  for (int step = 0; step < 400; ++step) {
    switch (next(4)) {
      case 0: H.Key(keys[next(8)]); break;
      case 1: H.Type(String(1, static_cast<char>('0' + next(10)))); break;
      case 2: H.Type(next(2) ? "-" : "/"); break;
      default:
        // One in ten of these steps leaves and enters the edit again, so committing and reloading
        // also take part; the others place the caret anywhere from 0 to 10, the last being behind
        // the final character.
        if (next(10) == 0) {
          LeaveEdit();
          Focus();
        } else {
          Edit->SetSelStart(static_cast<int>(next(11)));
        }
        break;
    }
    H.RunUntilIdle();
    // The mask keeps blanks in place of missing digits, so the text has ten characters whatever
    // was typed or deleted.
    ASSERT_EQ(Utf8Length(Edit->EditText()), 10) << step;
    String t = Edit->EditText();
    TDateEditElements e = Edit->Elements();
    Variant v = Edit->Value();
    Variant strict = Null();
    // The expected value is composed from the text independently of the edit's Value. A text that
    // is blank throughout may compose without error but gives Null, so it does not count as a
    // whole date.
    bool whole = ComposeValue(ParseElements(t, e), e, strict, false) && !strict.IsNull();
    if (whole)
      ASSERT_DOUBLE_EQ(DateOf(v.AsDateTime()), DateOf(strict.AsDateTime())) << step << " " << t;
    else
      ASSERT_TRUE(v.IsNull()) << step << " " << t;
  }
}

}  // namespace

namespace {

TEST_F(DateEditTest, TheLocalesYearDigitsAreReadOnEachEntry) {
  LeaveEdit();
  FormatSettings.ShortDateFormat = "yy-mm-dd";
  EXPECT_EQ(Edit->EditFormat(), "YYYY/MM/DD");  // not yet: the edit has not been entered
  // Entering the edit reads the global format again: the mask shrinks to two year digits and the
  // shown text follows. The second entry below widens it again.
  Focus();
  EXPECT_EQ(Edit->EditFormat(), "YY/MM/DD");
  EXPECT_EQ(Edit->EditMask(), "!99/99/99;1; ");
  EXPECT_EQ(Edit->EditText(), "26-03-15");
  LeaveEdit();
  FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  Focus();
  EXPECT_EQ(Edit->EditText(), "2026-03-15");
}

}  // namespace

namespace {

// The wheel over the edit steps the element under the caret (up: one more), and over the
// open calendar moves its day (down: one day later) without touching the edit's text.
TEST_F(DateEditTest, TheWheelStepsTheElementAndMovesTheCalendarsDay) {
  Focus();
  Edit->SetSelStart(9);  // in the day
  auto wheel = [&](TWinControl* Over, int Delta) {
    // The delta travels in the high word as 16 bits: -120 becomes 65416 and is read back as a
    // signed number. The position is the centre of the control in screen coordinates.
    SendMessage(Over->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(Delta)), PointToLParam(Center(Over)));
    H.RunUntilIdle();
  };
  wheel(Edit, WHEEL_DELTA);
  EXPECT_EQ(Edit->EditText(), "2026-03-16");
  wheel(Edit, -WHEEL_DELTA);
  wheel(Edit, -WHEEL_DELTA);
  EXPECT_EQ(Edit->EditText(), "2026-03-14");
  H.Click(ButtonCentre());
  H.RunUntilIdle();
  ASSERT_TRUE(Edit->CalendarVisible());
  const TDateTime Shown = Calendar()->Date();
  // The message goes to the edit's window, yet while the calendar is open the calendar's day
  // moves. One notch down is one day, and a TDateTime counts in days, hence Shown + 1.
  wheel(Edit, -WHEEL_DELTA);
  EXPECT_DOUBLE_EQ(Calendar()->Date(), Shown + 1);
  EXPECT_EQ(Edit->EditText(), "2026-03-14");
  // Esc gives up the day moved to by the wheel, so the text still reads the 14th for the read-only
  // check.
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  // A read-only edit does not step.
  Edit->SetReadOnly(true);
  wheel(Edit, WHEEL_DELTA);
  EXPECT_EQ(Edit->EditText(), "2026-03-14");
}

}  // namespace
