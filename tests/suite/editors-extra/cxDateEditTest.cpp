// The date editor: typed dates with the smart input, the time of day it keeps, the rule for
// unreadable text, its bounds, the mask it derives, and picking a day in its drop-down calendar.
#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "suite/editors-extra/cxButtons.h"
#include "suite/editors-extra/cxDateEdit.h"
#include "suite/editors/cxDateUtils.h"
#include "suite/editors/cxFormats.h"
#include "suite/editors/cxRegExpr.h"
#include "tests/platform/ui/ControlTestKit.h"
#include "tests/suite/editors-extra/WeekdayHeads.h"

namespace {

TDateTime At(int Y, int M, int D, int H = 0, int N = 0) { return EncodeDate(Y, M, D) + EncodeTime(H, N, 0, 0); }

class DateEditTest : public ::testing::Test, public TControlTest {
public:
  TFormatSettings Saved = FormatSettings;
  TcxDateEdit* Edit = nullptr;
  TEdit* Next = nullptr;
  std::vector<String> Errors;

  void SetUp() override {
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.DateSeparator = '-';
    FormatSettings.LongTimeFormat = "hh:nn:ss";
    FormatSettings.TimeSeparator = ':';
    cxFormatController()->UpdateFormats();
    Application->SetOnException([this](TObject*, const Exception& E) { Errors.push_back(E.Message()); });
    Edit = new TcxDateEdit(Form.get());
    Edit->AfterConstruction();
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 21);
    Next = Add<TEdit>(Form.get(), Rect(10, 300, 110, 321));
    ShowForm();
  }
  void TearDown() override {
    if (Edit->PopupWindow() != nullptr) Edit->PopupWindow()->ClosePopup(false);
    H.RunUntilIdle();
    Application->SetOnException(nullptr);
    FormatSettings = Saved;
    cxFormatController()->UpdateFormats();
  }
  // Types the text over the editor's text and leaves the editor, as a user would.
  void TypeAndLeave(const String& AText) {
    Edit->SetFocus();
    H.RunUntilIdle();
    Edit->SelectAll();
    if (AText.empty()) H.Key(VK_DELETE);
    else H.Type(AText);
    H.RunUntilIdle();
    Next->SetFocus();
    H.RunUntilIdle();
  }
  TPoint DropButton() {
    const TRect R = Edit->ViewInfo()->Button(0)->Bounds;
    return Edit->ClientToScreen(Center(R));
  }
  TcxPopupCalendar* Cal() { return Edit->Calendar(); }
  void OpenPopup() {
    H.Click(DropButton());
    H.RunUntilIdle();
    ASSERT_TRUE(Edit->DroppedDown());
  }
  // The screen point of a day of the shown month.
  TPoint DayCell(TDateTime ADay) {
    const int Index = int(ADay - Cal()->GetFirstGridDate());
    return Cal()->ClientToScreen(Center(Cal()->CellRect(Index / 7, Index % 7)));
  }
};

TEST_F(DateEditTest, SmartWordsAndOffsetsBecomeDates) {
  struct Case {
    const char* Text;
    TDateTime Expected;
  };
  const TDateTime Today = Date();
  const Case Cases[] = {
      {"today", Today},
      {"today+3", Today + 3},
      {"tomorrow", Today + 1},
      {"yesterday-1", Today - 2},
      {"2003-03-04", At(2003, 3, 4)},
  };
  Edit->Properties()->SetSaveTime(false);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    TypeAndLeave(C.Text);
    EXPECT_EQ(Edit->Date(), C.Expected);
    EXPECT_EQ(Edit->EditValue().VType(), varDate);
  }
  EXPECT_TRUE(Errors.empty());
}

// A smart word typed alone, without a day offset: the word mask completes a word only with
// its offset, yet the editor reads the typed text through its own date conversion, so the
// word alone is a whole date.
TEST_F(DateEditTest, ASmartWordAloneIsAWholeDate) {
  Edit->Properties()->SetInputKind(ikRegExpr);
  Edit->Properties()->SetSaveTime(false);
  TcxRegExpr Mask;
  Mask.SetCaseInsensitive(true);
  Mask.Compile(Edit->Properties()->EditMask());
  auto Completes = [&](const String& AText) {
    Mask.Restart();
    for (char Ch : AText) {
      char32_t C = static_cast<unsigned char>(Ch);
      if (!Mask.StepChar(C)) return false;
    }
    return Mask.IsComplete();
  };
  EXPECT_FALSE(Completes("today"));
  EXPECT_TRUE(Completes("today+1"));
  const TDateTime Today = Date();
  Word Y, M, D;
  DecodeDate(Today, Y, M, D);
  const TDateTime FirstOfMonth = EncodeDate(Y, M, 1);
  const TDateTime LastOfMonth = EncodeDate(Y, M, DaysInAMonth(Y, M));
  struct Case {
    const char* Text;
    TDateTime Expected;
  } Cases[] = {{"today", Today}, {"tomorrow", Today + 1}, {"bom", FirstOfMonth}, {"eom", LastOfMonth}};
  for (const Case& C : Cases) {
    TypeAndLeave(C.Text);
    EXPECT_EQ(Edit->Date(), C.Expected) << C.Text;
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DateEditTest, TheTimeOfDayIsKeptWhileTheDateChangesWithSaveTime) {
  // Date takes whole days (the time it adds is the one held): the value brings the time.
  Edit->SetDate(At(2003, 3, 3, 14, 30));
  EXPECT_EQ(Edit->Date(), At(2003, 3, 3));
  Edit->SetEditValue(VarFromDateTime(At(2003, 3, 3, 14, 30)));
  EXPECT_EQ(Edit->StoredTime(), EncodeTime(14, 30, 0, 0));
  TypeAndLeave("tomorrow");
  EXPECT_DOUBLE_EQ(Edit->Date(), Date() + 1 + EncodeTime(14, 30, 0, 0));
  // Setting Date keeps the time as well.
  Edit->SetDate(At(2010, 1, 2));
  EXPECT_DOUBLE_EQ(Edit->Date(), At(2010, 1, 2, 14, 30));
  // Not focused, the time shows; ShowTime off shows only the date.
  EXPECT_EQ(Edit->Text(), "2010-01-02 14:30:00");
  Edit->Properties()->SetShowTime(false);
  EXPECT_EQ(Edit->Text(), "2010-01-02");
}

TEST_F(DateEditTest, WithoutSaveTimeTheTimeIsDropped) {
  Edit->Properties()->SetSaveTime(false);
  Edit->SetDate(At(2003, 3, 3, 14, 30));
  EXPECT_EQ(Edit->Date(), At(2003, 3, 3));
  Edit->SetEditValue(VarFromDateTime(At(2003, 3, 3, 14, 30)));
  TypeAndLeave("2003-03-05");
  EXPECT_EQ(Edit->Date(), At(2003, 3, 5));
  EXPECT_EQ(Edit->StoredTime(), 0);
}

TEST_F(DateEditTest, ClearingTheTextKeepsOnlyTheTimeWithSaveTimeElseNull) {
  Edit->SetEditValue(VarFromDateTime(At(2003, 3, 3, 9, 15)));
  TypeAndLeave("");
  EXPECT_DOUBLE_EQ(Edit->EditValue().AsDouble(), EncodeTime(9, 15, 0, 0));

  Edit->Properties()->SetSaveTime(false);
  Edit->SetDate(At(2003, 3, 3));
  TypeAndLeave("");
  EXPECT_TRUE(Edit->EditValue().IsNull());
  EXPECT_EQ(Edit->Date(), NullDate);
}

TEST_F(DateEditTest, AnUnreadableTextFollowsDateOnError) {
  struct Case {
    TDateOnError Rule;
    bool Reported;
    bool Null;
    TDateTime Expected;
  };
  const Case Cases[] = {
      {deNoChange, true, false, At(2003, 3, 3)},
      {deToday, false, false, Date()},
      {deNull, false, true, NullDate},
  };
  Edit->Properties()->SetSaveTime(false);
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Rule));
    Errors.clear();
    Edit->Properties()->SetDateOnError(C.Rule);
    Edit->SetDate(At(2003, 3, 3));
    // The mask lets a 30th of February through; the conversion does not.
    TypeAndLeave("2003-02-30");
    EXPECT_EQ(Errors, C.Reported ? std::vector<String>{"Invalid Date"} : std::vector<String>{});
    EXPECT_EQ(Edit->EditValue().IsNull(), C.Null);
    if (C.Reported) {
      EXPECT_EQ(Edit->Text(), "2003-02-30");  // kept to be corrected
    } else {
      EXPECT_EQ(Edit->Date(), C.Expected);
    }
    Edit->SetEditValue(Null());
    Next->SetFocus();
    H.RunUntilIdle();
  }
}

TEST_F(DateEditTest, ADateOutsideTheBoundsIsRefusedAndApplyValueBoundsClamps) {
  Edit->Properties()->SetSaveTime(false);
  Edit->Properties()->SetMinDate(At(2020, 1, 1));
  Edit->Properties()->SetMaxDate(At(2020, 12, 31));
  Edit->SetDate(At(2020, 6, 1));
  TypeAndLeave("2021-02-01");
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Edit->Date(), At(2020, 6, 1));
  Errors.clear();
  Edit->SetEditValue(Null());
  Next->SetFocus();
  H.RunUntilIdle();

  Edit->SetEditValue(VarFromDateTime(At(2019, 5, 5)));
  Edit->ApplyValueBounds();
  EXPECT_EQ(Edit->Date(), At(2020, 1, 1));
  Edit->SetEditValue(VarFromDateTime(At(2022, 5, 5)));
  Edit->ApplyValueBounds();
  EXPECT_EQ(Edit->Date(), At(2020, 12, 31));
}

TEST_F(DateEditTest, ValuesThatAreNoDateRaiseTheConversionError) {
  auto* P = Edit->Properties();
  Variant D;
  for (const Variant& V : {Variant(true), Variant(String("not a date"))}) {
    try {
      P->EditValueToDisplayValue(V, D, false);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), "Could not convert to date");
    }
  }
  Variant Blank = Variant(String());
  P->EditValueToDisplayValue(Blank, D, true);
  EXPECT_EQ(VarToStr(D), "");
  Variant S = Variant(String("2003-03-04"));
  EXPECT_TRUE(P->IsEditValueValid(S, false));
  Variant B = Variant(true);
  EXPECT_FALSE(P->IsEditValueValid(B, false));
  // Focused, only the date is ever shown.
  P->EditValueToDisplayValue(VarFromDateTime(At(2003, 3, 4, 8, 0)), D, true);
  EXPECT_EQ(VarToStr(D), "2003-03-04");
}

TEST_F(DateEditTest, TheInputKindChoosesTheMask) {
  auto* P = Edit->Properties();
  EXPECT_EQ(P->InputKind(), ikRegExpr);
  EXPECT_EQ(P->MaskKind(), emkRegExprEx);
  EXPECT_EQ(P->EditMask(), cxFormatController()->RegExprDateEditMask());
  EXPECT_FALSE(P->EditMask().empty());
  // The editor's input mode works with the mask the properties derived.
  auto ModeFollows = [&] {
    EXPECT_EQ(Edit->Mode()->GetModeKind(), P->MaskKind());
    EXPECT_EQ(Edit->Mode()->Mask(), P->EditMask());
  };
  ModeFollows();
  P->SetInputKind(ikMask);
  EXPECT_EQ(P->MaskKind(), emkStandard);
  EXPECT_EQ(P->EditMask(), cxFormatController()->StandardDateEditMask());
  EXPECT_EQ(P->GetEmptyMaskText(), "    -  -  ");
  ModeFollows();
  P->SetInputKind(ikStandard);
  EXPECT_EQ(P->EditMask(), "");
  EXPECT_FALSE(P->IsMasked());
  // Regional settings change: the mask follows.
  P->SetInputKind(ikMask);
  FormatSettings.ShortDateFormat = "dd.mm.yyyy";
  FormatSettings.DateSeparator = '.';
  cxFormatController()->UpdateFormats();
  P->FormatChanged();
  EXPECT_EQ(P->EditMask(), cxFormatController()->StandardDateEditMask());
  EXPECT_NE(P->EditMask().find('.'), String::npos);
}

TEST_F(DateEditTest, PickingADayInThePopupSetsTheValueAndKeepsTheTime) {
  Edit->SetEditValue(VarFromDateTime(At(2003, 3, 3, 14, 30)));
  OpenPopup();
  EXPECT_EQ(Cal()->SelectedDate(), At(2003, 3, 3));
  EXPECT_EQ(Cal()->MonthStart(), At(2003, 3, 1));
  EXPECT_EQ(Edit->DropDownDate(), At(2003, 3, 3, 14, 30));
  EXPECT_EQ(Cal()->Parent(), Edit->PopupWindow());
  H.Click(DayCell(At(2003, 3, 20)));
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_DOUBLE_EQ(Edit->Date(), At(2003, 3, 20, 14, 30));
  EXPECT_TRUE(Edit->EditModified());
}

TEST_F(DateEditTest, PickingTheShownDayChangesNothing) {
  Edit->Properties()->SetSaveTime(false);
  Edit->SetDate(At(2003, 3, 3));
  Edit->SetFocus();
  H.RunUntilIdle();
  int Changes = 0;
  Edit->Properties()->OnEditValueChanged = [&](TObject*) { ++Changes; };
  OpenPopup();
  H.Click(DayCell(At(2003, 3, 3)));
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_FALSE(Edit->EditModified());
  EXPECT_EQ(Changes, 0);
}

TEST_F(DateEditTest, AnEmptyEditorOpensOnTodayAndTheButtonsFollowTheProperties) {
  Edit->Properties()->SetDateButtons({btnToday});
  OpenPopup();
  EXPECT_EQ(Cal()->SelectedDate(), Date());
  EXPECT_TRUE(Cal()->TodayButton()->Visible());
  EXPECT_FALSE(Cal()->ClearButton()->Visible());
  H.SaveScreen("date_edit_popup.png");
  // The popup's calendar heads its columns with the days, as a calendar on a form does.
  const int First = cxFormatController()->StartOfWeek();
  const auto Sunday = ChineseHeadsFromSunday();
  std::vector<std::pair<String, int>> Expected;
  for (int I = 0; I < 7; ++I) Expected.push_back({Sunday[size_t((First + I) % 7)].first, I});
  EXPECT_EQ(PaintedWeekdayHeads(Cal()), Expected);
  // Today, then the value is today.
  H.Click(Center(Cal()->TodayButton()));
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->Date(), Date());
}

TEST_F(DateEditTest, KeysInThePopupMoveChooseAndClose) {
  Edit->Properties()->SetSaveTime(false);
  Edit->SetDate(At(2003, 1, 31));
  Edit->SetFocus();
  OpenPopup();
  // Esc closes and keeps the value.
  H.Key(VK_RIGHT);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->Date(), At(2003, 1, 31));
  // Page Down goes to the end of February; Enter takes it.
  OpenPopup();
  H.Key(VK_NEXT);
  H.RunUntilIdle();
  EXPECT_EQ(Cal()->SelectedDate(), At(2003, 2, 28));
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->Date(), At(2003, 2, 28));
  // Clear empties the editor.
  OpenPopup();
  H.Click(Center(Cal()->ClearButton()));
  H.RunUntilIdle();
  EXPECT_TRUE(Edit->EditValue().IsNull());
}

TEST_F(DateEditTest, DraggingOutOfTheCalendarShowsTheEditorsDateAgain) {
  Edit->Properties()->SetSaveTime(false);
  Edit->SetDate(At(2003, 3, 3));
  OpenPopup();
  const TPoint From = DayCell(At(2003, 3, 12));
  H.Press(From);
  H.MoveTo(DayCell(At(2003, 3, 13)));
  H.RunUntilIdle();
  EXPECT_EQ(Cal()->SelectedDate(), At(2003, 3, 13));
  H.MoveTo(Cal()->ClientToScreen({Cal()->Width() + 30, Cal()->Height() / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(Cal()->SelectedDate(), At(2003, 3, 3));
  H.Release(Cal()->ClientToScreen({Cal()->Width() + 30, Cal()->Height() / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Date(), At(2003, 3, 3));
  // Alt+Up closes the popup.
  if (!Edit->DroppedDown()) OpenPopup();
  H.Key(VK_UP, false, false, true);
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->DroppedDown());
}

TEST_F(DateEditTest, AValidateHandlerMayCorrectTheTextOrKeepTheError) {
  Edit->Properties()->SetSaveTime(false);
  Edit->Properties()->OnValidate = [](TObject*, Variant& DisplayValue, String& ErrorText, bool& Error) {
    if (VarToStr(DisplayValue).empty() && Error) {
      DisplayValue = Variant(String("2001-01-01"));  // an unreadable text becomes a fixed day
      Error = false;
    } else if (VarToStr(DisplayValue) == "2002-02-02") {
      ErrorText = "Not that day";
      Error = true;
    }
  };
  TypeAndLeave("2003-02-30");
  EXPECT_EQ(Edit->Date(), At(2001, 1, 1));
  EXPECT_TRUE(Errors.empty());
  TypeAndLeave("2002-02-02");
  EXPECT_EQ(Errors, std::vector<String>{"Not that day"});
  EXPECT_EQ(Edit->Date(), At(2001, 1, 1));
}

TEST_F(DateEditTest, ClearGivesNoDateAndTheKindIsRegistered) {
  Edit->SetDate(At(2003, 3, 3, 9, 0));
  Edit->Clear();
  EXPECT_TRUE(Edit->EditValue().IsNull());
  EXPECT_EQ(Edit->Date(), NullDate);
  const int I = GetRegisteredEditProperties()->IndexOfClass(TcxDateEditProperties::StaticClass());
  ASSERT_GE(I, 0);
  EXPECT_EQ(GetRegisteredEditProperties()->Descriptions(I), "DateEdit|Represents an edit control with a dropdown calendar");
}

}  // namespace

namespace {

// What the mask of each input kind lets through while the text is typed.
TEST_F(DateEditTest, TheMaskOfTheInputKindFiltersWhatIsTyped) {
  struct Case {
    TcxInputKind Kind;
    const char* Typed;
    const char* Shown;
  } Cases[] = {
      {ikRegExpr, "2003x-03-04", "2003-03-04"},  // a letter where a digit goes is refused
      {ikRegExpr, "today+12", "today+12"},
      {ikRegExpr, "y", "yesterday"},  // the one word that begins so is completed
      {ikMask, "20030304", "2003-03-04"},  // the picture puts the separators in
      {ikStandard, "no such day", "no such day"},  // no mask: anything is typed
  };
  Edit->Properties()->SetSaveTime(false);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed);
    Edit->Properties()->SetInputKind(C.Kind);
    Edit->SetEditValue(Null());
    Edit->SetFocus();
    H.RunUntilIdle();
    Edit->SelectAll();
    H.Type(C.Typed);
    H.RunUntilIdle();
    EXPECT_EQ(Edit->Text(), C.Shown);
    Edit->SetEditValue(Null());
    Next->SetFocus();
    H.RunUntilIdle();
    Errors.clear();
  }
}

// Under the picture mask a cleared editor shows the mask's blanks and separators: that text is
// no date but no value, not an unreadable date.
TEST_F(DateEditTest, AClearedPictureMaskIsNoDateRatherThanAnError) {
  auto* P = Edit->Properties();
  P->SetInputKind(ikMask);
  P->SetSaveTime(false);
  P->SetDateOnError(deToday);
  EXPECT_TRUE(P->TextToEditValue("    -  -  ").IsNull());
  Edit->SetDate(At(2003, 3, 4));
  Edit->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "2003-03-04");
  Edit->SelectAll();
  H.Key(VK_DELETE);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "    -  -  ");
  Next->SetFocus();
  H.RunUntilIdle();
  EXPECT_TRUE(Errors.empty());
  EXPECT_TRUE(Edit->EditValue().IsNull());
}

}  // namespace
