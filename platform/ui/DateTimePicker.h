// Date controls: the month calendar (a month of days to pick from, with month switching
// and today's date marked) and the date/time picker (an edit line of date or time parts
// typed and stepped with the keys, with an optional check box and, for dates, the month
// calendar dropped down under it).
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Controls.h"

TRAVEL_DECLARE_EXCEPTION(EDateTimeError, Exception);

// What lies under a point of a month calendar (the MCHT_ codes of the original platform).
enum : UINT {
  MCHT_NOWHERE = 0x00000000,
  MCHT_TITLE = 0x00010000,
  MCHT_CALENDAR = 0x00020000,
  MCHT_TODAYLINK = 0x00030000,
  MCHT_NEXT = 0x01000000,
  MCHT_PREV = 0x02000000,
  MCHT_TITLEBK = MCHT_TITLE,
  MCHT_TITLEMONTH = MCHT_TITLE | 0x0001,
  MCHT_TITLEYEAR = MCHT_TITLE | 0x0002,
  MCHT_TITLEBTNNEXT = MCHT_TITLE | MCHT_NEXT | 0x0003,
  MCHT_TITLEBTNPREV = MCHT_TITLE | MCHT_PREV | 0x0003,
  MCHT_CALENDARBK = MCHT_CALENDAR,
  MCHT_CALENDARDATE = MCHT_CALENDAR | 0x0001,
  MCHT_CALENDARDATENEXT = MCHT_CALENDARDATE | MCHT_NEXT,
  MCHT_CALENDARDATEPREV = MCHT_CALENDARDATE | MCHT_PREV,
  MCHT_CALENDARDAY = MCHT_CALENDAR | 0x0002,
};

// What the month calendar and the picker share: a date and time kept within MinDate and
// MaxDate (0: no limit), and OnChange when it changes.
class TCommonCalendar : public TCustomControl {
  TRAVEL_CLASS(TCommonCalendar, TCustomControl)
public:
  explicit TCommonCalendar(TComponent* AOwner = nullptr);

  TDateTime DateTime() const { return FDateTime; }
  // Raises EDateTimeError when the value lies outside MinDate..MaxDate.
  void SetDateTime(TDateTime Value);
  // The day (the time of day kept) and the time of day (the day kept).
  TDateTime Date() const;
  void SetDate(TDateTime Value);
  TDateTime Time() const;
  void SetTime(TDateTime Value);
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);

  TNotifyEvent OnChange;

protected:
  // The value the user chose, brought within MinDate..MaxDate; OnChange when it changed.
  void UserSetDateTime(TDateTime Value);
  TDateTime Clamp(TDateTime Value) const;
  virtual void Change();
  virtual void DateTimeChanged() { Invalidate(); }

  TDateTime FDateTime = 0;
  TDateTime FMinDate = 0;
  TDateTime FMaxDate = 0;
};

class TMonthCalendar : public TCommonCalendar {
  TRAVEL_CLASS(TMonthCalendar, TCommonCalendar)
public:
  explicit TMonthCalendar(TComponent* AOwner = nullptr);

  // The month shown; follows the date and moves with the title's arrows and Page Up/Down.
  Word ViewYear() const { return FViewYear; }
  Word ViewMonth() const { return FViewMonth; }
  void SetViewMonth(Word Year, Word Month);
  // The date marked as today (0: the system's date).
  TDateTime Today() const;
  void SetToday(TDateTime Value);
  // The smallest bounds that show the whole month (at the origin).
  TRect GetMinimumRect();
  // What lies under a client point; Date is set for a day cell.
  UINT HitTest(TPoint P, TDateTime* Date = nullptr);
  // The cell of a day of the month shown (empty when it is not shown).
  TRect DayRect(TDateTime Day);

  void Dispatch(TMessage& Message) override;

protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DateTimeChanged() override;
  // The frame width around the calendar.
  virtual int BorderWidth() const { return 2; }
  virtual void DrawBorder(TRect& R);
  // The date a day cell stands for (row 0..5, column 0..6).
  TDateTime CellDate(int Row, int Col) const;

private:
  struct TLayout {
    int CellW, CellH, TextH;
    TRect Title, Prev, Next, DayNames, Days, TodayLine;
  };
  TLayout Layout();
  // The title's two parts, year first.
  String TitleYearText() const;
  String TitleMonthText() const;
  void MoveDate(TDateTime Value);

  Word FViewYear = 1899;
  Word FViewMonth = 12;
  TDateTime FToday = 0;
};

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateFormat { dfShort, dfLong };

class TPopupCalendar;

class TDateTimePicker : public TCommonCalendar {
  TRAVEL_CLASS(TDateTimePicker, TCommonCalendar)
public:
  explicit TDateTimePicker(TComponent* AOwner = nullptr);
  ~TDateTimePicker() override;

  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind Value);
  TDTDateFormat DateFormat() const { return FDateFormat; }
  void SetDateFormat(TDTDateFormat Value);
  // A check box before the value: unticked means "no value".
  bool ShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  // The value as shown.
  String DisplayText() const;
  // The date or time part the keys act on (an index into the shown parts).
  int FocusedPart() const { return FFocusedPart; }

  // The month calendar under the control (dates only).
  bool DroppedDown() const { return FCalendar != nullptr && FDroppedDown; }
  void DropDown();
  // Closes the calendar, taking its date when Accept.
  void CloseUp(bool Accept);
  TMonthCalendar* Calendar() const;

  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDropDown;

  void Dispatch(TMessage& Message) override;

protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DateTimeChanged() override;
  void DoExit() override;
  // A typed day, month or time part that cannot be (month 13, 30 February) has been
  // refused and the part shows what it showed before; Reason says why, in the user's
  // words. Tells it with a beep and a message box.
  virtual void RefuseTypedValue(const String& Reason);

private:
  enum TPartKind { pkLiteral, pkYear, pkMonth, pkDay, pkWeekDay, pkHour, pkMinute, pkSecond, pkAmPm };
  struct TPart {
    TPartKind Kind;
    String Pattern;  // the literal text, or the format letters
  };
  String FormatPattern() const;
  void BuildParts();
  String PartText(const TPart& Part) const;
  bool Editable(int Index) const;
  void FocusPart(int Index);
  void MovePart(int Step);
  // Steps the focused part by Delta, wrapping within its range.
  void StepPart(int Delta);
  void SetPartValue(TPartKind Kind, int Value);
  void TypeDigit(int Digit);
  // Takes a partly typed year.
  void CommitTyped();
  static String TypedRefusal(TPartKind Kind, int Value, int Year, int Month);
  void UserEdit(TDateTime Value);
  TRect CheckRect() const;
  TRect ButtonRect() const;
  int TextLeft() const;
  int PartAt(int X) const;

  TDateTimeKind FKind = dtkDate;
  TDTDateFormat FDateFormat = dfShort;
  bool FShowCheckbox = false;
  bool FChecked = true;
  std::vector<TPart> FParts;
  int FFocusedPart = -1;
  String FTyped;  // digits typed into the focused part so far
  TDateTime FTypedFrom = 0;  // the value before they were typed, and whether it was ticked
  bool FTypedFromChecked = true;
  std::unique_ptr<TPopupCalendar> FCalendar;
  bool FDroppedDown = false;
  int FMouseFilter = 0;
};
