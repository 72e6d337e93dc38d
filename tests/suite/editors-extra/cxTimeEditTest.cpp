// The time editor as a user meets it: typed times, stepping the part under the caret with the
// arrow and page keys and the spin buttons, the refused steps at the ends of the day, the day
// it keeps while the time changes, and the masks built from the regional AM/PM texts.
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "suite/editors-extra/cxTimeEdit.h"
#include "suite/editors/cxFormats.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

TDateTime TimeAt(int H, int N, int S = 0) { return EncodeTime(H, N, S, 0); }

class TimeEditTest : public ::testing::Test, public TControlTest {
public:
  TFormatSettings Saved = FormatSettings;
  TcxTimeEdit* Edit = nullptr;
  TEdit* Next = nullptr;

  void SetUp() override {
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.DateSeparator = '-';
    FormatSettings.LongTimeFormat = "hh:nn:ss";
    FormatSettings.TimeSeparator = ':';
    FormatSettings.TimeAMString = "AM";
    FormatSettings.TimePMString = "PM";
    cxFormatController()->UpdateFormats();
    cxFormatController()->NotifyListeners();
    Edit = new TcxTimeEdit(Form.get());
    Edit->AfterConstruction();
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 21);
    Next = Add<TEdit>(Form.get(), Rect(10, 300, 110, 321));
    ShowForm();
  }
  void TearDown() override {
    FormatSettings = Saved;
    cxFormatController()->UpdateFormats();
    cxFormatController()->NotifyListeners();
  }
  void Focus(int ACaret) {
    Edit->SetFocus();
    H.RunUntilIdle();
    Edit->InnerTextEdit()->SetSelStart(ACaret);
    Edit->InnerTextEdit()->SetSelLength(0);
  }
  void Leave() {
    Next->SetFocus();
    H.RunUntilIdle();
  }
  double Value() { return Edit->GetEditValue().AsDouble(); }
};

TEST_F(TimeEditTest, StepsThePartUnderTheCaretAndRefusesStepsOutOfTheDay) {
  struct Case {
    const char* Name;
    TDateTime Start;
    int Caret;
    Word Key;
    const char* Shown;
  } Cases[] = {
      {"up on the hours", TimeAt(8, 30, 15), 1, VK_UP, "09:30:15"},
      {"down on the minutes", TimeAt(8, 30, 15), 4, VK_DOWN, "08:29:15"},
      {"page up on the minutes adds ten", TimeAt(8, 30, 15), 4, VK_PRIOR, "08:40:15"},
      {"page up on the hours adds one hour", TimeAt(8, 30, 15), 1, VK_PRIOR, "09:30:15"},
      {"page down on the seconds takes ten", TimeAt(8, 30, 15), 7, VK_NEXT, "08:30:05"},
      // A caret just after a colon stands before the next part, and that part steps.
      {"up with the caret after the first colon steps the minutes", TimeAt(8, 30, 15), 3, VK_UP, "08:31:15"},
      {"up with the caret after the second colon steps the seconds", TimeAt(8, 30, 15), 6, VK_UP, "08:30:16"},
      {"up with the caret after the hours steps the hours", TimeAt(8, 30, 15), 2, VK_UP, "09:30:15"},
      {"up past the last second is refused", TimeAt(23, 59, 59), 7, VK_UP, "23:59:59"},
      {"down before midnight is refused", TimeAt(0, 0, 0), 1, VK_DOWN, "00:00:00"},
  };
  for (const Case& C : Cases) {
    Edit->SetEditValue(VarFromDateTime(C.Start));
    Focus(C.Caret);
    H.Key(C.Key);
    H.RunUntilIdle();
    EXPECT_EQ(Edit->GetDisplayText(), C.Shown) << C.Name;
    Leave();
    EXPECT_EQ(Edit->GetDisplayText(), C.Shown) << C.Name;
    TDateTime Expected;
    ASSERT_TRUE(TryStrToTime(C.Shown, Expected)) << C.Name;
    EXPECT_NEAR(Value(), Expected, 1e-7) << C.Name;
  }
}

TEST_F(TimeEditTest, SpinButtonStepsTheSelectedPartAndKeepsItSelected) {
  Edit->SetEditValue(VarFromDateTime(TimeAt(10, 15, 0)));
  Focus(4);
  // The upper spin button is the first button; its centre in screen coordinates.
  const TRect R = Edit->ViewInfo()->Button(0)->Bounds;
  const TRect L = Edit->ViewInfo()->Button(1)->Bounds;
  const TRect& Up = R.Top < L.Top ? R : L;
  H.Click(Edit->ClientToScreen(Center(Up)));
  H.RunUntilIdle();
  EXPECT_EQ(Edit->GetDisplayText(), "10:16:00");
  EXPECT_EQ(Edit->InnerTextEdit()->GetSelStart(), 4);
  EXPECT_EQ(Edit->InnerTextEdit()->GetSelLength(), 1);
  H.SaveScreen(::testing::TempDir() + "timeedit.png");
}

TEST_F(TimeEditTest, TypedTimeKeepsTheDayAndBadHoursAreRefused) {
  const TDateTime Day = EncodeDate(2003, 3, 3);
  Edit->SetEditValue(VarFromDateTime(Day + TimeAt(8, 0)));
  Focus(0);
  Edit->SelectAll();
  Edit->InnerTextEdit()->SetSelStart(0);
  H.Type("0915");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->GetDisplayText(), "09:15:00");
  Leave();
  EXPECT_NEAR(Value(), Day + TimeAt(9, 15), 1e-7);
  EXPECT_NEAR(Edit->Time(), TimeAt(9, 15), 1e-7);

  // "2" then "5" in the hours: the second digit is refused.
  Edit->SetEditValue(VarFromDateTime(Day + TimeAt(1, 15)));
  Focus(0);
  H.Type("25");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->GetDisplayText().substr(0, 2), "21") << "the 5 must not land in the hours";
  // Minutes take no tens digit above 5.
  Focus(3);
  H.Type("7");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->GetDisplayText().substr(3, 2), "15");
}

TEST_F(TimeEditTest, TwelveHourFormStepsAndTogglesTheDesignator) {
  Edit->Properties()->SetUse24HourFormat(false);
  EXPECT_EQ(Edit->Properties()->EditMask(), "00:00:00 cc;1;0");
  Edit->SetEditValue(VarFromDateTime(TimeAt(23, 30)));
  Focus(1);
  EXPECT_EQ(Edit->GetDisplayText(), "11:30:00 PM");
  H.Key(VK_UP);  // past midnight: refused
  H.RunUntilIdle();
  EXPECT_EQ(Edit->GetDisplayText(), "11:30:00 PM");
  Edit->InnerTextEdit()->SetSelStart(10);
  H.Key(VK_UP);  // on the designator both directions toggle
  H.RunUntilIdle();
  EXPECT_EQ(Edit->GetDisplayText(), "11:30:00 AM");
  // Delete on the designator goes to the host of a cell editor and changes nothing here.
  std::vector<Word> HostKeys;
  Edit->OnInplaceKeyDown = [&](TObject*, Word& Key, TShiftState) { HostKeys.push_back(Key); };
  Edit->InnerTextEdit()->SetSelStart(10);
  H.Key(VK_DELETE);
  H.RunUntilIdle();
  EXPECT_EQ(HostKeys, std::vector<Word>{VK_DELETE});
  EXPECT_EQ(Edit->GetDisplayText(), "11:30:00 AM");
  // With Shift or Ctrl held too: the designator is never cut away.
  for (const bool Shift : {true, false}) {
    HostKeys.clear();
    Edit->InnerTextEdit()->SetSelStart(9);
    Edit->InnerTextEdit()->SetSelLength(2);
    H.Key(VK_DELETE, Shift, !Shift);
    H.RunUntilIdle();
    // (The modifier's own key reaches the host first.)
    ASSERT_FALSE(HostKeys.empty()) << Shift;
    EXPECT_EQ(HostKeys.back(), VK_DELETE) << Shift;
    EXPECT_EQ(Edit->GetDisplayText(), "11:30:00 AM") << Shift;
  }
  // Backspace inside the designator only moves the caret left, and deletes nothing.
  Edit->InnerTextEdit()->SetSelStart(11);
  Edit->InnerTextEdit()->SetSelLength(0);
  H.Key(VK_BACK);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->GetDisplayText(), "11:30:00 AM");
  EXPECT_EQ(Edit->InnerTextEdit()->GetSelStart(), 10);
  // Shift held with it changes nothing.
  Edit->InnerTextEdit()->SetSelStart(11);
  Edit->InnerTextEdit()->SetSelLength(0);
  H.Key(VK_BACK, true);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->GetDisplayText(), "11:30:00 AM");
  EXPECT_EQ(Edit->InnerTextEdit()->GetSelStart(), 10);
  Leave();
  EXPECT_NEAR(Value(), TimeAt(11, 30), 1e-7);
}

// The program's own designators are Chinese: the 12-hour form shows and steps them whole.
TEST_F(TimeEditTest, TwelveHourFormWithTheChineseDesignators) {
  FormatSettings.TimeAMString = "上午";
  FormatSettings.TimePMString = "下午";
  cxFormatController()->NotifyListeners();
  Edit->Properties()->SetUse24HourFormat(false);
  EXPECT_EQ(Edit->Properties()->EditMask(), "00:00:00 cc;1;0");
  Edit->SetEditValue(VarFromDateTime(TimeAt(14, 30)));
  Focus(10);
  EXPECT_EQ(Edit->GetDisplayText(), "02:30:00 下午");
  H.Key(VK_UP);  // on the designator: the other half of the day, the designator selected
  H.RunUntilIdle();
  EXPECT_EQ(Edit->GetDisplayText(), "02:30:00 上午");
  EXPECT_EQ(Edit->InnerTextEdit()->GetSelStart(), 9);
  EXPECT_EQ(Edit->InnerTextEdit()->GetSelLength(), 2);
  Leave();
  EXPECT_NEAR(Value(), TimeAt(2, 30), 1e-7);
  // And back to the afternoon: the designator is read back with the time.
  Focus(10);
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->GetDisplayText(), "02:30:00 下午");
  Leave();
  EXPECT_NEAR(Value(), TimeAt(14, 30), 1e-7);
}

TEST_F(TimeEditTest, ShowDateAndNullValues) {
  Leave();
  Edit->Properties()->SetShowDate(true);
  Edit->SetEditValue(VarFromDateTime(EncodeDate(2003, 3, 3) + TimeAt(8, 0)));
  EXPECT_EQ(Edit->GetDisplayText(), DateTimeToStr(EncodeDate(2003, 3, 3) + TimeAt(8, 0)));
  Edit->SetEditValue(VarFromDateTime(TimeAt(8, 0)));
  EXPECT_EQ(Edit->GetDisplayText(), "08:00:00");
  Edit->SetEditValue(Null());
  EXPECT_EQ(Edit->GetDisplayText(), "");
  EXPECT_EQ(Edit->Time(), 0);
  Variant Shown;
  Edit->Properties()->EditValueToDisplayValue(Null(), Shown, true);
  EXPECT_EQ(VarToStr(Shown), "00:00:00");
  // A value of no time kind is refused with the editor's own message.
  auto P = TcxCustomEditProperties::Create(TcxTimeEditProperties::StaticClass(), nullptr);
  try {
    P->EditValueToDisplayValue(Variant(true), Shown, false);
    ADD_FAILURE() << "a Boolean must not convert";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Could not convert to time");
  }
}

// Switching the shown parts or the 12-hour form keeps the value, day included; only the
// text follows the new form. This holds for an editor on a shown form and for one whose form
// has not been shown yet (as while a form is being set up).
TEST_F(TimeEditTest, AFormatChangeKeepsTheValueAndReshowsIt) {
  const TDateTime Start = EncodeDate(2003, 3, 3) + TimeAt(14, 30, 15);
  struct Case {
    TcxTimeEditTimeFormat Format;
    bool Use24Hour;
    const char* Shown;
  } Cases[] = {
      {tfHourMin, true, "14:30"},           {tfHour, true, "14"},       {tfHourMinSec, true, "14:30:15"},
      {tfHourMinSec, false, "02:30:15 PM"}, {tfHourMin, false, "02:30 PM"}, {tfHour, false, "02 PM"},
      {tfHourMinSec, true, "14:30:15"},
  };
  std::unique_ptr<TForm> Unshown = MakeTestForm(Rect(0, 0, 300, 100));
  auto* Hidden = new TcxTimeEdit(Unshown.get());
  Hidden->AfterConstruction();
  Hidden->SetParent(Unshown.get());
  Leave();
  for (TcxTimeEdit* E : {Edit, Hidden}) {
    const char* Where = E == Edit ? "shown" : "not shown";
    E->SetEditValue(VarFromDateTime(Start));
    for (const Case& C : Cases) {
      E->Properties()->SetTimeFormat(C.Format);
      E->Properties()->SetUse24HourFormat(C.Use24Hour);
      H.RunUntilIdle();
      EXPECT_EQ(E->Text(), C.Shown) << Where;
      ASSERT_EQ(E->GetEditValue().VType(), varDate) << Where << " " << C.Shown;
      EXPECT_NEAR(E->GetEditValue().AsDouble(), Start, 1e-7) << Where << " " << C.Shown;
    }
  }
  // Entering the editor afterwards edits the kept time in the current form.
  Focus(0);
  EXPECT_EQ(Edit->GetDisplayText(), "14:30:15");
}

TEST(TimeEditMasks, AreRebuiltFromTheRegionalDesignators) {
  TFormatSettings Saved = FormatSettings;
  struct Case {
    const char* PM;
    TcxTimeEditTimeFormat Format;
    const char* Mask;
  } Cases[] = {
      {"PM", tfHourMinSec, "00:00:00 cc;1;0"}, {"PM", tfHourMin, "00:00 cc;1;0"}, {"PM", tfHour, "00 cc;1;0"},
      {"", tfHourMinSec, "00:00:00;1;0"},      {"p.m.", tfHourMin, "00:00 cccc;1;0"},
      {"下午", tfHourMinSec, "00:00:00 cc;1;0"},  // one mask character per character, not per byte
  };
  for (const Case& C : Cases) {
    FormatSettings.TimePMString = C.PM;
    // The regional settings change: the listener rebuilds the masks before editors read them.
    cxFormatController()->NotifyListeners();
    auto Owned = TcxCustomEditProperties::Create(TcxTimeEditProperties::StaticClass(), nullptr);
    auto* P = static_cast<TcxTimeEditProperties*>(Owned.get());
    P->SetUse24HourFormat(false);
    P->SetTimeFormat(C.Format);
    EXPECT_EQ(P->EditMask(), C.Mask) << C.PM << " " << int(C.Format);
  }
  FormatSettings = Saved;
  cxFormatController()->NotifyListeners();
}

// The first time properties of a run are told of a regional change before the listener that
// rebuilds the masks (they joined the format controller first): they must not keep the old
// designator's mask.
TEST(TimeEditMasks, PropertiesToldBeforeTheMaskListenerTakeTheNewDesignator) {
  TFormatSettings Saved = FormatSettings;
  FormatSettings.TimePMString = "PM";
  cxFormatController()->NotifyListeners();
  auto Owned = TcxCustomEditProperties::Create(TcxTimeEditProperties::StaticClass(), nullptr);
  auto* P = static_cast<TcxTimeEditProperties*>(Owned.get());
  P->SetUse24HourFormat(false);
  ASSERT_EQ(P->EditMask(), "00:00:00 cc;1;0");
  FormatSettings.TimePMString = "p.m.";
  // Told on its own, as the controller does when these properties stand first in its list.
  static_cast<IcxFormatChangeListener*>(P)->FormatSettingsChanged();
  EXPECT_EQ(P->EditMask(), "00:00:00 cccc;1;0");
  // Told through the controller, in whatever order, the same.
  FormatSettings.TimePMString = "PM";
  cxFormatController()->NotifyListeners();
  EXPECT_EQ(P->EditMask(), "00:00:00 cc;1;0");
  FormatSettings = Saved;
  cxFormatController()->NotifyListeners();
}

}  // namespace
namespace {

// A change of the settings while the time is edited puts the caret at the end of the text.
TEST_F(TimeEditTest, ASettingsChangeWhileEditingPutsTheCaretAtTheEnd) {
  Edit->SetEditValue(VarFromDateTime(TimeAt(8, 30)));
  Focus(3);
  ASSERT_EQ(Edit->InnerTextEdit()->GetSelStart(), 3);
  Edit->Properties()->SetShowDate(true);
  EXPECT_EQ(Edit->GetDisplayText(), "08:30:00");
  EXPECT_EQ(Edit->InnerTextEdit()->GetSelStart(), 8);
  EXPECT_EQ(Edit->InnerTextEdit()->GetSelLength(), 0);
}

}  // namespace
namespace {

// In the 12-hour form the hours read 1 to 12 with the typed digit in place: a "0" that would
// make "00" is refused, so the time is never lost to an hour that does not exist.
TEST_F(TimeEditTest, TwelveHourFormRefusesTheHourZero) {
  Edit->Properties()->SetUse24HourFormat(false);
  Edit->SetEditValue(VarFromDateTime(TimeAt(10, 30)));
  Focus(0);
  H.Type("0");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->GetDisplayText(), "10:30:00 AM");
  Leave();
  EXPECT_NEAR(Value(), TimeAt(10, 30), 1e-7);
  // Over "11" the same "0" reads "01", an hour of the 12-hour form.
  Edit->SetEditValue(VarFromDateTime(TimeAt(11, 30)));
  Focus(0);
  H.Type("0");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->GetDisplayText(), "01:30:00 AM");
  Leave();
  EXPECT_NEAR(Value(), TimeAt(1, 30), 1e-7);
}

}  // namespace

// The editor's text reads as shown and takes a time as if typed, focused or not, and the
// value keeps its day.
TEST_F(TimeEditTest, TheTextReadsAsShownAndTakesATime) {
  const TDateTime Day = EncodeDate(2003, 3, 3);
  Edit->SetEditValue(VarFromDateTime(Day + TimeAt(23, 30)));
  Focus(1);
  EXPECT_EQ(Edit->GetEditingText(), "23:30:00");
  Edit->SetText("09:15");
  EXPECT_EQ(Edit->GetEditingText(), "09:15:00");
  Leave();
  EXPECT_NEAR(Value(), Day + TimeAt(9, 15), 1e-7);
  Edit->SetText("10:20:30");
  EXPECT_EQ(Edit->GetDisplayText(), "10:20:30");
  EXPECT_NEAR(Value(), Day + TimeAt(10, 20, 30), 1e-7);
  EXPECT_FALSE(Edit->SetEditingText("no time"));
  EXPECT_NEAR(Value(), Day + TimeAt(10, 20, 30), 1e-7);
}

// In the 12-hour form an emptied text stays empty instead of being filled by the mask.
TEST_F(TimeEditTest, TwelveHourFormKeepsAnEmptiedTextEmpty) {
  Edit->Properties()->SetUse24HourFormat(false);
  Edit->SetEditValue(VarFromDateTime(TimeAt(10, 20)));
  Focus(1);
  Edit->SetDisplayValue(Variant(String()));
  EXPECT_EQ(Edit->InnerTextEdit()->GetEditValue().AsString(), "");
}
