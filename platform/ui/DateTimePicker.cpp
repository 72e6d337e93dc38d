/*
 * Keeps one date and time with an optional day range in a shared base, and builds on it a month
 * grid and an edit field split into parts. SetDateTime rejects a day outside the range and fires
 * no event, while user edits are clamped, update the control through DateTimeChanged and then fire
 * OnChange. In the field, typed digits, arrow keys and the spin button all end in SetPartValue,
 * which rebuilds the date and hands it to UserEdit. For dates the field drops down a calendar that
 * never takes the focus: the field passes its keys on and reads the chosen day back in CloseUp. A
 * half-typed year is held back until it is complete or CommitTyped is called, so code that moves
 * to another part or opens the calendar must commit first.
 */
#include "platform/ui/DateTimePicker.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Colors.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"

namespace {

// Sunday comes first, in the same column order as CellDate.
const char* const kDayNames[7] = {"日", "一", "二", "三", "四", "五", "六"};

// DT_NOPREFIX makes an ampersand count as a visible character, as it does when the text is drawn.
int TextWidth(const TFont* Font, const String& Text) {
  return CalcTextRect(Font, Text, Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX).Width();
}

int TextHeight(const TFont* Font) { return CalcTextRect(Font, "0", Rect(0, 0, 0, 0), DT_SINGLELINE).Height(); }

// Pads but never cuts: Pad(5, 2) is "05", while Pad(2024, 2) stays "2024", so a two-digit year
// must be reduced by the caller first.
String Pad(int Value, int Digits) {
  String s = std::to_string(Value);
  while (static_cast<int>(s.size()) < Digits) s.insert(s.begin(), '0');
  return s;
}

// Independent of FormatSettings: 5 March 2024 is always "2024-03-05".
String IsoDate(TDateTime D) {
  Word y, m, d;
  DecodeDate(D, y, m, d);
  return Pad(y, 4) + "-" + Pad(m, 2) + "-" + Pad(d, 2);
}

// Date and time of day put together (negative dates keep their time positive).
TDateTime Combine(TDateTime Day, TDateTime TimeOfDay) {
  // In a TDateTime the fraction is the time of day whatever the sign. Day -2 at 06:00 is -2.25;
  // adding would give -1.75, which is 18:00 on day -1. Day must be a whole number.
  return Day < 0 ? Day - TimeOfDay : Day + TimeOfDay;
}

}  // namespace

// TCommonCalendar

TCommonCalendar::TCommonCalendar(TComponent* AOwner) : TCustomControl(AOwner) {
  FDateTime = Now();
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

void TCommonCalendar::SetDateTime(TDateTime Value) {
  // A limit of 0 means there is none. Only the days are compared, so 18:00 on the last permitted
  // day is accepted. Both checks come before the assignment, so a throw leaves the old value in
  // place.
  if (FMinDate != 0 && DateOf(Value) < DateOf(FMinDate))
    throw EDateTimeError(Format("日期不能早于 %s", {IsoDate(FMinDate)}));
  if (FMaxDate != 0 && DateOf(Value) > DateOf(FMaxDate))
    throw EDateTimeError(Format("日期不能晚于 %s", {IsoDate(FMaxDate)}));
  if (FDateTime == Value) return;
  FDateTime = Value;
  DateTimeChanged();
}

TDateTime TCommonCalendar::Date() const { return DateOf(FDateTime); }
// The time of day is carried over, and the range check of SetDateTime applies. SetTime does the
// reverse and keeps the day.
void TCommonCalendar::SetDate(TDateTime Value) { SetDateTime(Combine(DateOf(Value), TimeOf(FDateTime))); }
TDateTime TCommonCalendar::Time() const { return TimeOf(FDateTime); }
void TCommonCalendar::SetTime(TDateTime Value) { SetDateTime(Combine(DateOf(FDateTime), TimeOf(Value))); }

void TCommonCalendar::SetMinDate(TDateTime Value) {
  // Minimum and maximum may be the same day but may not cross. The check runs before FMinDate is
  // stored, so a refused limit changes nothing.
  if (Value != 0 && FMaxDate != 0 && DateOf(Value) > DateOf(FMaxDate))
    throw EDateTimeError("最小日期不能晚于最大日期");
  FMinDate = Value;
  // A date now below the limit is pulled up to it. This goes through UserSetDateTime, so OnChange
  // fires although code, not the user, set the limit.
  if (Value != 0 && DateOf(FDateTime) < DateOf(Value)) UserSetDateTime(Clamp(FDateTime));
}

void TCommonCalendar::SetMaxDate(TDateTime Value) {
  if (Value != 0 && FMinDate != 0 && DateOf(Value) < DateOf(FMinDate))
    throw EDateTimeError("最大日期不能早于最小日期");
  FMaxDate = Value;
  // The mirror of SetMinDate: the date is pulled down to the new maximum and OnChange fires.
  if (Value != 0 && DateOf(FDateTime) > DateOf(Value)) UserSetDateTime(Clamp(FDateTime));
}

// Moves only the day and keeps the time: with a minimum of 10 May, 8 May 14:30 becomes 10 May
// 14:30.
TDateTime TCommonCalendar::Clamp(TDateTime Value) const {
  if (FMinDate != 0 && DateOf(Value) < DateOf(FMinDate)) return Combine(DateOf(FMinDate), TimeOf(Value));
  if (FMaxDate != 0 && DateOf(Value) > DateOf(FMaxDate)) return Combine(DateOf(FMaxDate), TimeOf(Value));
  return Value;
}

// Clamps where SetDateTime would throw. The comparison comes after the clamping, so pressing on
// against a limit already reached fires no event. DateTimeChanged runs before Change, so an
// OnChange handler finds the control already updated.
void TCommonCalendar::UserSetDateTime(TDateTime Value) {
  Value = Clamp(Value);
  if (Value == FDateTime) return;
  FDateTime = Value;
  DateTimeChanged();
  Change();
}

void TCommonCalendar::Change() {
  if (OnChange) OnChange(this);
}

// TMonthCalendar

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TCommonCalendar(AOwner) {
  // The base constructor sets FDateTime without a call to DateTimeChanged, so the view month has
  // to be taken from it here.
  DateTimeChanged();
  TRect r = GetMinimumRect();
  SetBounds(0, 0, r.Width(), r.Height());
}

// Without a date set by SetToday the clock is asked on each call, so the mark moves on after
// midnight at the next repaint. The :: is needed because the inherited Date() hides the free
// function.
TDateTime TMonthCalendar::Today() const { return FToday != 0 ? DateOf(FToday) : ::Date(); }

void TMonthCalendar::SetToday(TDateTime Value) {
  FToday = Value;
  Invalidate();
}

// Changes only the month on view, not the date. Values out of range are ignored, which is what
// stops paging at January of year 1 and December of 9999.
void TMonthCalendar::SetViewMonth(Word Year, Word Month) {
  if (Month < 1 || Month > 12 || Year < 1 || Year > 9999) return;
  FViewYear = Year;
  FViewMonth = Month;
  Invalidate();
}

void TMonthCalendar::DateTimeChanged() {
  Word y, m, d;
  DecodeDate(FDateTime, y, m, d);
  SetViewMonth(y, m);
}

String TMonthCalendar::TitleYearText() const { return Format("%d年", {int(FViewYear)}); }

String TMonthCalendar::TitleMonthText() const { return Format("%d月", {int(FViewMonth)}); }

// The one source of positions for painting, hit testing, DayRect and the minimum size, so what is
// drawn and what is clicked agree. It is worked out afresh from the font on each call, so a font
// change needs no more than a repaint here.
TMonthCalendar::TLayout TMonthCalendar::Layout() {
  TLayout l{};
  l.TextH = TextHeight(Font());
  // A column fits the wider of two digits and a day name, with 10 pixels of air.
  l.CellW = std::max(TextWidth(Font(), "00"), TextWidth(Font(), kDayNames[0])) + 10;
  l.CellH = l.TextH + 4;
  int b = BorderWidth();
  int margin = 6;
  int width = 7 * l.CellW + 2 * margin;
  l.Title = Bounds(b, b, width, l.TextH + 10);
  int button = l.Title.Height() - 4;
  l.Prev = Bounds(l.Title.Left + 4, l.Title.Top + 2, button + 4, button);
  // Mirrors Prev: the button is button + 4 wide, so it ends 4 pixels before the right edge, just
  // as Prev starts 4 pixels after the left one.
  l.Next = Bounds(l.Title.Right - 8 - button, l.Title.Top + 2, button + 4, button);
  l.DayNames = Bounds(b + margin, l.Title.Bottom + 2, 7 * l.CellW, l.CellH + 2);
  // Six rows are enough for every month: at most 7 leading days plus 31 make 38 of the 42 cells.
  l.Days = Bounds(b + margin, l.DayNames.Bottom + 2, 7 * l.CellW, 6 * l.CellH);
  l.TodayLine = Bounds(b + margin, l.Days.Bottom + 2, 7 * l.CellW, l.TextH + 6);
  return l;
}

TRect TMonthCalendar::GetMinimumRect() {
  TLayout l = Layout();
  return Rect(0, 0, l.Title.Right + BorderWidth(), l.TodayLine.Bottom + 4 + BorderWidth());
}

// The date shown in a cell, with row 0, column 0 as the first Sunday on view. 1 May 2024 is a
// Wednesday, so DayOfWeek gives 4, lead is 3 and the grid starts on 28 April.
TDateTime TMonthCalendar::CellDate(int Row, int Col) const {
  TDateTime first = EncodeDate(FViewYear, FViewMonth, 1);
  // Weeks start on Sunday; a month that starts on Sunday shows the week before it too.
  int lead = DayOfWeek(first) - 1;
  // 1 September 2024 is a Sunday: lead goes from 0 to 7 and the grid starts on 25 August. At least
  // one day of the previous month is therefore in view to click on.
  if (lead == 0) lead = 7;
  return first - lead + Row * 7 + Col;
}

// The inverse of CellDate. A day outside the 42 cells on view gives an empty rectangle.
TRect TMonthCalendar::DayRect(TDateTime Day) {
  TLayout l = Layout();
  int index = static_cast<int>(std::floor(DateOf(Day) - CellDate(0, 0)));
  if (index < 0 || index >= 42) return TRect();
  return Bounds(l.Days.Left + (index % 7) * l.CellW, l.Days.Top + (index / 7) * l.CellH, l.CellW, l.CellH);
}

// Date may be null. It is written only for day cells and the today line and is otherwise left as
// it was, so the caller must go by the returned code.
UINT TMonthCalendar::HitTest(TPoint P, TDateTime* Date) {
  TLayout l = Layout();
  // The two buttons lie inside the title bar, so they must be tested before it.
  if (PtInRect(l.Prev, P)) return MCHT_TITLEBTNPREV;
  if (PtInRect(l.Next, P)) return MCHT_TITLEBTNNEXT;
  if (PtInRect(l.Title, P)) {
    // The title reads "<year>年<month>月", centred: the year and the month name answer apart.
    const int year = TextWidth(Font(), TitleYearText()), month = TextWidth(Font(), TitleMonthText());
    const int left = l.Title.Left + (l.Title.Width() - year - month) / 2;
    if (P.X >= left && P.X < left + year) return MCHT_TITLEYEAR;
    if (P.X >= left + year && P.X < left + year + month) return MCHT_TITLEMONTH;
    return MCHT_TITLEBK;
  }
  if (PtInRect(l.DayNames, P)) return MCHT_CALENDARDAY;
  if (PtInRect(l.Days, P)) {
    // Days is exactly 7 cells wide and 6 high and PtInRect leaves out the right and bottom edges,
    // so col stays within 0..6 and row within 0..5.
    int col = (P.X - l.Days.Left) / l.CellW, row = (P.Y - l.Days.Top) / l.CellH;
    TDateTime d = CellDate(row, col);
    if (Date != nullptr) *Date = d;
    Word y, m, day;
    DecodeDate(d, y, m, day);
    if (m == FViewMonth) return MCHT_CALENDARDATE;
    // Row 2 parts the two neighbours cleanly. Days of the previous month fill at most the 7 cells
    // of row 0, and the next month starts at cell 29 at the earliest (one leading day, 28 days),
    // which is in row 4.
    return d < CellDate(2, 0) ? MCHT_CALENDARDATEPREV : MCHT_CALENDARDATENEXT;
  }
  if (PtInRect(l.TodayLine, P)) {
    if (Date != nullptr) *Date = Today();
    return MCHT_TODAYLINK;
  }
  if (PtInRect(ClientRect(), P)) return MCHT_CALENDARBK;
  return MCHT_NOWHERE;
}

// Goes to a day chosen by key or mouse, keeping the time of day. The range limits apply through
// UserSetDateTime, which returns early when nothing changes.
void TMonthCalendar::MoveDate(TDateTime Value) {
  UserSetDateTime(Combine(DateOf(Value), TimeOf(FDateTime)));
  DateTimeChanged();  // the view follows even when the date stayed
}

void TMonthCalendar::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited handling comes first; if it sets Key to 0, the switch falls to its default and
  // nothing moves.
  TCommonCalendar::KeyDown(Key, Shift);
  TDateTime d = Date();
  switch (Key) {
    case VK_LEFT: MoveDate(d - 1); break;
    case VK_RIGHT: MoveDate(d + 1); break;
    case VK_UP: MoveDate(d - 7); break;
    case VK_DOWN: MoveDate(d + 7); break;
    case VK_PRIOR: MoveDate(IncMonth(d, Shift.Contains(ssCtrl) ? -12 : -1)); break;
    case VK_NEXT: MoveDate(IncMonth(d, Shift.Contains(ssCtrl) ? 12 : 1)); break;
    case VK_HOME: {
      Word y, m, day;
      DecodeDate(d, y, m, day);
      MoveDate(EncodeDate(y, m, 1));
      break;
    }
    case VK_END: {
      Word y, m, day;
      DecodeDate(d, y, m, day);
      MoveDate(EncodeDate(y, m, DaysInAMonth(y, m)));
      break;
    }
    default: return;
  }
  // Marks the key as used. Keys not handled above return before this and keep their value.
  Key = 0;
}

void TMonthCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCommonCalendar::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TDateTime d = 0;
  UINT hit = HitTest({X, Y}, &d);
  switch (hit) {
    case MCHT_TITLEBTNPREV:
    case MCHT_TITLEBTNNEXT: {
      int step = hit == MCHT_TITLEBTNPREV ? -1 : 1;
      // Months are counted in one number so that the year carries by itself: January 2024 less one
      // is 2024 * 12 + 0 - 1 = 24287, which splits into year 2023 and month 11 + 1 = 12.
      int month = FViewYear * 12 + (FViewMonth - 1) + step;
      SetViewMonth(static_cast<Word>(month / 12), static_cast<Word>(month % 12 + 1));
      break;
    }
    // A day of a neighbouring month is a valid choice too; MoveDate then turns the view to that
    // month.
    case MCHT_CALENDARDATE:
    case MCHT_CALENDARDATEPREV:
    case MCHT_CALENDARDATENEXT:
    case MCHT_TODAYLINK: MoveDate(d); break;
    default: break;
  }
}

void TMonthCalendar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Without this a dialog would use the arrow keys to move between its controls.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The popup calendar answers false to CanFocus, so a click on it leaves the focus with its
      // picker.
      if (CanFocus() && !Focused()) SetFocus();
      break;
    // The highlight of the chosen day depends on the focus, so gaining or losing it needs a
    // repaint.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED: Invalidate(); break;
    case WM_MOUSEWHEEL: {
      // The wheel pages through the months.
      int delta = TWMMouseWheel{Message}.WheelDelta();
      // Rolling forward, away from the user, goes to the earlier month. Only the sign counts, so
      // one message moves one month however large its delta. The date itself stays.
      int month = FViewYear * 12 + (FViewMonth - 1) + (delta > 0 ? -1 : 1);
      SetViewMonth(static_cast<Word>(month / 12), static_cast<Word>(month % 12 + 1));
      Message.Result = 1;
      return;
    }
    default: break;
  }
  TCommonCalendar::Dispatch(Message);
}

// BF_ADJUST shrinks R to the area inside the edge, and Paint relies on that to fill only the
// interior. The popup overrides this with a raised edge.
void TMonthCalendar::DrawBorder(TRect& R) { Canvas()->Handle()->DrawEdge(R, EDGE_SUNKEN, BF_RECT | BF_ADJUST); }

void TMonthCalendar::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  DrawBorder(r);
  dc->FillRect(r, SolidBrush(ColorToRGB(Color())));
  TLayout l = Layout();
  dc->SelectFont(Font()->LogFont());
  dc->SetBkMode(TRANSPARENT);
  // Title: the month between the arrow buttons.
  dc->FillRect(l.Title, SolidBrush(GetSysColor(COLOR_ACTIVECAPTION)));
  for (auto [rect, kind] : {std::pair{l.Prev, DFCS_SCROLLLEFT}, std::pair{l.Next, DFCS_SCROLLRIGHT}}) {
    TRect b = rect;
    dc->DrawFrameControl(b, DFC_SCROLL, kind);
  }
  dc->SetTextColor(GetSysColor(COLOR_CAPTIONTEXT));
  TRect title = l.Title;
  dc->DrawText(TitleYearText() + TitleMonthText(), title,
               DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  // Day names over a line.
  dc->SetTextColor(GetSysColor(COLOR_ACTIVECAPTION));
  for (int c = 0; c < 7; ++c) {
    // The cell is 2 pixels lower in height than the DayNames band, which leaves room for the line
    // drawn along the bottom of the band.
    TRect cell = Bounds(l.DayNames.Left + c * l.CellW, l.DayNames.Top, l.CellW, l.CellH);
    dc->DrawText(kDayNames[c], cell, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }
  dc->FillRect(Rect(l.DayNames.Left, l.DayNames.Bottom - 1, l.DayNames.Right, l.DayNames.Bottom),
               SolidBrush(GetSysColor(COLOR_BTNSHADOW)));
  // The days: other months greyed, the date highlighted, today framed in red.
  TDateTime today = Today();
  COLORREF text = Enabled() ? ColorToRGB(Font()->Color()) : GetSysColor(COLOR_GRAYTEXT);
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 7; ++col) {
      TDateTime d = CellDate(row, col);
      Word y, m, day;
      DecodeDate(d, y, m, day);
      TRect cell = Bounds(l.Days.Left + col * l.CellW, l.Days.Top + row * l.CellH, l.CellW, l.CellH);
      // Both sides are whole days, as Date() drops the time, so plain equality works.
      bool selected = d == Date();
      if (selected) {
        TRect sel = cell;
        InflateRect(sel, -1, 0);
        // Without the focus the chosen day is only tinted with the button face. That is also how
        // it looks in the popup, which does not take the focus.
        dc->FillRect(sel, SolidBrush(GetSysColor(Focused() ? COLOR_HIGHLIGHT : COLOR_BTNFACE)));
        if (Focused()) dc->DrawFocusRect(sel);
      }
      // The grey of another month wins over the highlight colour, so a chosen day outside the
      // month on view still reads as foreign to it.
      dc->SetTextColor(m != FViewMonth ? GetSysColor(COLOR_GRAYTEXT)
                       : selected && Focused() ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                               : text);
      TRect t = cell;
      dc->DrawText(std::to_string(day), t, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
      // Drawn last, so the red frame stays visible when today is also the chosen day.
      if (d == today) {
        TRect mark = cell;
        InflateRect(mark, -1, 0);
        dc->FrameRect(mark, SolidBrush(RGB(255, 0, 0)));
      }
    }
  // Today's date at the bottom, after a small red mark.
  int h = l.TextH;
  TRect mark = Bounds(l.TodayLine.Left + 2, l.TodayLine.Top + 3, 2 * h, h);
  dc->FrameRect(mark, SolidBrush(RGB(255, 0, 0)));
  dc->SetTextColor(text);
  TRect t = l.TodayLine;
  t.Left = mark.Right + 6;
  dc->DrawText("今天: " + IsoDate(today), t, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
}

// The calendar dropped down under a picker: a top-level popup that takes no activation,
// so that the picker keeps the focus and hands it the keys.
class TPopupCalendar : public TMonthCalendar {
public:
  // There is no owner because the picker holds the calendar in a smart pointer. FPicker points
  // back without owning. The window starts hidden and is shown by DropDown.
  explicit TPopupCalendar(TDateTimePicker* APicker) : TMonthCalendar(nullptr), FPicker(APicker) {
    FVisible = false;
    SetTabStop(false);
  }
  bool CanFocus() const override { return false; }
  void Dispatch(TMessage& Message) override {
    // The click still arrives, but the window is not activated. If it were, the picker would lose
    // the focus and its WM_KILLFOCUS handling would close the calendar before the choice was made.
    if (Message.Msg == WM_MOUSEACTIVATE) {
      Message.Result = MA_NOACTIVATE;
      return;
    }
    TMonthCalendar::Dispatch(Message);
  }
  // The key handling of a calendar, for the picker to pass its keys on.
  void CalendarKey(Word& Key, TShiftState Shift) { KeyDown(Key, Shift); }

protected:
  void CreateParams(TCreateParams& Params) override {
    TMonthCalendar::CreateParams(Params);
    // Replaces the inherited style instead of adding to it: a popup without a parent can extend
    // beyond the picker's form, and the tool window style keeps it off the taskbar.
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WndParent = 0;
    Params.WindowClassStyle |= CS_SAVEBITS;
  }
  void DrawBorder(TRect& R) override {
    HDC dc = Canvas()->Handle();
    dc->DrawEdge(R, EDGE_RAISED, BF_RECT | BF_ADJUST);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TMonthCalendar::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    // MouseDown has already moved the date, perhaps turning the view as well, so the cell now
    // under the pointer may show another day. That does no harm: the hit only decides whether to
    // close, and CloseUp reads the calendar's own date. The mask also matches the codes for days
    // of the previous and next month, which contain the MCHT_CALENDARDATE bits.
    UINT hit = HitTest({X, Y});
    // A date (or today) picks and closes; the arrows only page.
    if ((hit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE || hit == MCHT_TODAYLINK) FPicker->CloseUp(true);
  }

private:
  TDateTimePicker* FPicker;
};

// TDateTimePicker

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCommonCalendar(AOwner) {
  ControlStyle().Include(csFixedHeight);
  SetBounds(0, 0, 186, 21);
  // Without parts the field would show no text and have nothing to edit.
  BuildParts();
}

TDateTimePicker::~TDateTimePicker() {
  // A picker destroyed while dropped down must take its filter along, or the filter would go on
  // posting to a window that is gone.
  if (FMouseFilter != 0) RemoveMessageFilter(FMouseFilter);
}

TMonthCalendar* TDateTimePicker::Calendar() const { return FCalendar.get(); }

void TDateTimePicker::SetKind(TDateTimeKind Value) {
  if (FKind == Value) return;
  // Closes before the kind changes, since only the date kind has a calendar. BuildParts must come
  // after the assignment because FormatPattern reads FKind.
  CloseUp(false);
  FKind = Value;
  BuildParts();
  Invalidate();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value) {
  if (FDateFormat == Value) return;
  FDateFormat = Value;
  BuildParts();
  Invalidate();
}

void TDateTimePicker::SetShowCheckbox(bool Value) {
  if (FShowCheckbox == Value) return;
  FShowCheckbox = Value;
  Invalidate();
}

// Fires no event; the mouse and key handlers call Change themselves after it.
void TDateTimePicker::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  Invalidate();
}

// Read only when the parts are built, so a later change in FormatSettings shows after the next
// BuildParts.
String TDateTimePicker::FormatPattern() const {
  if (FKind == dtkTime) return FormatSettings.LongTimeFormat;
  return FDateFormat == dfShort ? FormatSettings.ShortDateFormat : FormatSettings.LongDateFormat;
}

// Splits the pattern into runs of the same letter, ignoring case. "yyyy-MM-dd" gives a year, the
// literal "-", a month, the literal "-" and a day. The length of a run is kept in Pattern, as
// PartText takes the number of digits or the choice of a name from it.
void TDateTimePicker::BuildParts() {
  FParts.clear();
  String f = FormatPattern();
  // Neighbouring literal pieces are joined into one part.
  auto literal = [&](const String& s) {
    if (!FParts.empty() && FParts.back().Kind == pkLiteral) FParts.back().Pattern += s;
    else FParts.push_back({pkLiteral, s});
  };
  bool afterHour = false;
  std::size_t i = 0;
  while (i < f.size()) {
    char c = f[i];
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == '"' || c == '\'') {
      // A quote that is never closed takes the rest of the pattern as literal text.
      std::size_t end = f.find(c, i + 1);
      if (end == String::npos) end = f.size();
      literal(f.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    // Tested before the runs are formed; otherwise the "a" would become a literal and the "m" a
    // month or a minute.
    if (UpperCase(f.substr(i, 4)) == "AMPM" || UpperCase(f.substr(i, 5)) == "AM/PM") {
      std::size_t n = UpperCase(f.substr(i, 4)) == "AMPM" ? 4 : 5;
      FParts.push_back({pkAmPm, f.substr(i, n)});
      i += n;
      continue;
    }
    std::size_t run = 1;
    while (i + run < f.size() && std::tolower(static_cast<unsigned char>(f[i + run])) == lower) ++run;
    String pattern = f.substr(i, run);
    switch (lower) {
      case 'y': FParts.push_back({pkYear, pattern}); break;
      case 'm':
        // An m soon after an hour means minutes. In "HH:mm dd/MM" the first pair follows the hour
        // and is the minute; the d then clears afterHour, so the second pair is the month.
        if (afterHour && run <= 2) FParts.push_back({pkMinute, pattern});
        else FParts.push_back({pkMonth, pattern});
        break;
      case 'n': FParts.push_back({pkMinute, pattern}); break;
      // One or two letters are the day number; three or more are the weekday name, which is shown
      // but cannot be edited.
      case 'd': FParts.push_back({run <= 2 ? pkDay : pkWeekDay, pattern}); break;
      case 'h': FParts.push_back({pkHour, pattern}); break;
      case 's': FParts.push_back({pkSecond, pattern}); break;
      case '/': literal(String(1, FormatSettings.DateSeparator)); break;
      case ':': literal(String(1, FormatSettings.TimeSeparator)); break;
      default: literal(pattern); break;
    }
    if (lower == 'h') afterHour = true;
    else if (lower != ':' && lower != ' ' && lower != 'm' && lower != 'n') afterHour = false;
    i += run;
  }
  // Part indexes have new meanings now, so digits typed into an old part are dropped and the focus
  // goes to the first editable part, or to -1 if there is none.
  FTyped.clear();
  FFocusedPart = -1;
  for (int k = 0; k < static_cast<int>(FParts.size()); ++k)
    if (Editable(k)) {
      FFocusedPart = k;
      break;
    }
}

// Accepts any index, including the -1 of a field without an editable part, so callers can pass
// FFocusedPart unchecked.
bool TDateTimePicker::Editable(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FParts.size())) return false;
  TPartKind k = FParts[Index].Kind;
  return k != pkLiteral && k != pkWeekDay;
}

String TDateTimePicker::PartText(const TPart& Part) const {
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
  int n = static_cast<int>(Part.Pattern.size());
  // The mere presence of an AM/PM part switches the hour to the 12-hour clock.
  bool twelve = std::any_of(FParts.begin(), FParts.end(), [](const TPart& p) { return p.Kind == pkAmPm; });
  switch (Part.Kind) {
    case pkLiteral: return Part.Pattern;
    case pkYear: return n <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
    case pkMonth:
      if (n == 3) return FormatSettings.ShortMonthNames[mo - 1];
      if (n >= 4) return FormatSettings.LongMonthNames[mo - 1];
      return Pad(mo, n);
    case pkDay: return Pad(d, n);
    case pkWeekDay:
      return (n == 3 ? FormatSettings.ShortDayNames : FormatSettings.LongDayNames)[DayOfWeek(FDateTime) - 1];
    // On the 12-hour clock 0 and 12 both show as 12, and 15 shows as 3.
    case pkHour: return Pad(twelve ? (h % 12 == 0 ? 12 : h % 12) : h, std::min(n, 2));
    case pkMinute: return Pad(mi, std::min(n, 2));
    case pkSecond: return Pad(s, std::min(n, 2));
    case pkAmPm: return h < 12 ? FormatSettings.TimeAMString : FormatSettings.TimePMString;
  }
  return "";
}

String TDateTimePicker::DisplayText() const {
  String s;
  for (const TPart& p : FParts) s += PartText(p);
  return s;
}

void TDateTimePicker::DateTimeChanged() { Invalidate(); }

// Every user change of the value ends here. The box is ticked before the value is set, so an
// OnChange handler sees both in their new state.
void TDateTimePicker::UserEdit(TDateTime Value) {
  bool wasChecked = FChecked;
  if (FShowCheckbox && !FChecked) {
    FChecked = true;
    Invalidate();
  }
  TDateTime before = FDateTime;
  // Fires OnChange itself if the clamped value differs from the present one.
  UserSetDateTime(Value);
  // Ticking the box is a change too, even when the value stayed.
  if (before == FDateTime && !wasChecked) Change();
}

void TDateTimePicker::SetPartValue(TPartKind Kind, int Value) {
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
  switch (Kind) {
    // Only the year is limited here; for the other parts the caller must pass a value that is in
    // range.
    case pkYear: y = static_cast<Word>(std::clamp(Value, 1, 9999)); break;
    case pkMonth: mo = static_cast<Word>(Value); break;
    case pkDay: d = static_cast<Word>(Value); break;
    case pkHour: h = static_cast<Word>(Value); break;
    case pkMinute: mi = static_cast<Word>(Value); break;
    case pkSecond: s = static_cast<Word>(Value); break;
    default: return;
  }
  // Changing the month or year can leave the day too large: 31 January 2024 with month 2 becomes
  // 29 February. Without this the encoding would be given a date that does not exist.
  d = std::min(d, DaysInAMonth(y, mo));
  UserEdit(EncodeDateTime(y, mo, d, h, mi, s, ms));
}

void TDateTimePicker::StepPart(int Delta) {
  if (!Editable(FFocusedPart)) return;
  // A typed year must go in first, so that the values decoded below already include it.
  CommitTyped();
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
  // Wraps within Lo..Hi without carrying into other parts. Month 1 less one: (0 - 1) % 12 is -1,
  // plus 12 is 11, plus Lo is 12. The added span is needed because % keeps the minus sign.
  auto wrap = [](int V, int Lo, int Hi) { return Lo + ((V - Lo) % (Hi - Lo + 1) + (Hi - Lo + 1)) % (Hi - Lo + 1); };
  switch (TPartKind k = FParts[FFocusedPart].Kind) {
    case pkYear: SetPartValue(k, y + Delta); break;
    case pkMonth: SetPartValue(k, wrap(mo + Delta, 1, 12)); break;
    case pkDay: SetPartValue(k, wrap(d + Delta, 1, DaysInAMonth(y, mo))); break;
    case pkHour: SetPartValue(k, wrap(h + Delta, 0, 23)); break;
    case pkMinute: SetPartValue(k, wrap(mi + Delta, 0, 59)); break;
    case pkSecond: SetPartValue(k, wrap(s + Delta, 0, 59)); break;
    // Either direction swaps the half of the day: 9 becomes 21 and 21 becomes 9.
    case pkAmPm: SetPartValue(pkHour, (h + 12) % 24); break;
    default: break;
  }
}

void TDateTimePicker::CommitTyped() {
  if (FTyped.empty()) return;
  String typed = FTyped;
  // Cleared before the value is set, so an OnChange handler that leads back here finds nothing
  // left to commit.
  FTyped.clear();
  // Other parts are written as each digit is typed, so for them dropping the digits is enough.
  if (!Editable(FFocusedPart) || FParts[FFocusedPart].Kind != pkYear) return;
  int v = std::stoi(typed);
  // Two digits or fewer name a year of this century.
  if (typed.size() <= 2) v += 2000;
  if (v >= 1) SetPartValue(pkYear, v);
}

// Adds one digit to the focused part. Apart from the year, the value is applied at once: in a
// month "1" sets January and waits, since 10 to 12 may follow, while "4" sets April and moves on.
void TDateTimePicker::TypeDigit(int Digit) {
  if (!Editable(FFocusedPart)) return;
  TPartKind kind = FParts[FFocusedPart].Kind;
  if (kind == pkAmPm) return;
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
  bool twelve = std::any_of(FParts.begin(), FParts.end(), [](const TPart& p) { return p.Kind == pkAmPm; });
  // lo..hi: the values the part can take now; widest: the largest it can take at all, which
  // tells whether another digit may follow.
  int lo = 0, hi = 59, widest = 59, digits = 2;
  switch (kind) {
    case pkYear: lo = 1, hi = widest = 9999, digits = FParts[FFocusedPart].Pattern.size() <= 2 ? 2 : 4; break;
    case pkMonth: lo = 1, hi = widest = 12; break;
    // hi follows the month but widest does not. In February a "3" therefore still waits for a
    // second digit, and "30" is refused as a whole instead of its 0 landing in the next part.
    case pkDay: lo = 1, hi = DaysInAMonth(y, mo), widest = 31; break;
    case pkHour: lo = twelve ? 1 : 0, hi = widest = twelve ? 12 : 23; break;
    default: break;
  }
  // The first digit records the state to return to if a later digit makes the value impossible.
  if (FTyped.empty()) {
    FTypedFrom = FDateTime;
    FTypedFromChecked = FChecked;
  }
  String typed = FTyped + static_cast<char>('0' + Digit);
  int v = std::stoi(typed);
  FTyped = typed;
  if (kind == pkYear) {
    // A year is not applied digit by digit, as "2" on the way to 2024 would be the year 2. Fewer
    // digits wait in FTyped until CommitTyped.
    if (static_cast<int>(typed.size()) < digits) {
      Invalidate();
      return;
    }
    CommitTyped();
    MovePart(1);
    return;
  }
  // A month 13, a day 40 or 30 February is refused as typed: the part goes back to what it
  // showed before the typing began, and the notice says why. It never becomes another date.
  if (v > hi || (static_cast<int>(typed.size()) >= digits && v < lo)) {
    FTyped.clear();
    // The first digit may already have changed the date. On 15 May with the day as the last part,
    // "4" sets 4 May and "0" makes 40, so the 15th is restored. UserEdit would not do here,
    // because it would tick the box again.
    if (FTypedFrom != FDateTime) UserSetDateTime(FTypedFrom);
    if (FTypedFromChecked != FChecked) {
      FChecked = FTypedFromChecked;
      Change();
    }
    Invalidate();
    // The notice comes last, when the value is restored and FTyped is empty, so losing the focus
    // to the dialog commits nothing.
    RefuseTypedValue(TypedRefusal(kind, v, y, mo));
    return;
  }
  // A leading 0 in a month or day is below lo: nothing is applied yet and the second digit
  // decides.
  if (v >= lo) {
    // The typed hour stays in the present half of the day: 3 in the afternoon becomes 15, and 12
    // in the morning becomes 0.
    if (kind == pkHour && twelve) v = v % 12 + (h >= 12 ? 12 : 0);
    SetPartValue(kind, v);
  }
  // The part is full when no further digit could follow. Full after one digit on the last
  // part, the digit typed next still belongs to it: "4" then "0" is the day 40, not the 0th.
  if (static_cast<int>(typed.size()) >= digits || v * 10 > widest) {
    const int before = FFocusedPart;
    MovePart(1);
    if (FFocusedPart != before || static_cast<int>(typed.size()) >= digits) FTyped.clear();
  }
}

String TDateTimePicker::TypedRefusal(TPartKind Kind, int Value, int Year, int Month) {
  switch (Kind) {
    case pkMonth: return Format("没有%d月, 月份只能是1到12.", {Value});
    case pkDay: return Format("%d年%d月没有%d日, 这个月只有%d天.", {Year, Month, Value, int(DaysInAMonth(Year, Month))});
    case pkHour: return Format("没有%d时, 小时只能是0到23.", {Value});
    case pkMinute: return Format("没有%d分, 分钟只能是0到59.", {Value});
    // TypeDigit returns for a year before its range check, so what remains here is the second.
    default: return Format("没有%d秒, 秒只能是0到59.", {Value});
  }
}

void TDateTimePicker::RefuseTypedValue(const String& Reason) {
  MessageBeep(0);
  MessageDlg(Reason, mtInformation, TMsgDlgButtons{mbOK});
}

void TDateTimePicker::FocusPart(int Index) {
  if (!Editable(Index) || Index == FFocusedPart) return;
  // Must run before FFocusedPart changes, since CommitTyped looks at the focused part to learn
  // what the digits mean.
  CommitTyped();
  FFocusedPart = Index;
  Invalidate();
}

// Skips literals and the weekday. With no editable part further on, the focus and any typed digits
// stay as they are.
void TDateTimePicker::MovePart(int Step) {
  for (int k = FFocusedPart + Step; k >= 0 && k < static_cast<int>(FParts.size()); k += Step)
    if (Editable(k)) {
      FocusPart(k);
      return;
    }
}

void TDateTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  TCommonCalendar::KeyDown(Key, Shift);
  if (Key == 0) return;
  if (DroppedDown()) {
    if (Key == VK_ESCAPE) CloseUp(false);
    else if (Key == VK_RETURN || Key == VK_F4 || ((Key == VK_UP || Key == VK_DOWN) && Shift.Contains(ssAlt)))
      CloseUp(true);
    else FCalendar->CalendarKey(Key, Shift);
    // While the calendar is open every key counts as used, even one it does nothing with, so none
    // also edits the parts behind it.
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_LEFT: MovePart(-1); break;
    case VK_RIGHT: MovePart(1); break;
    case VK_UP:
    case VK_DOWN:
      if (Shift.Contains(ssAlt)) DropDown();
      else StepPart(Key == VK_UP ? 1 : -1);
      break;
    case VK_F4: DropDown(); break;
    case VK_PRIOR: StepPart(1); break;
    case VK_NEXT: StepPart(-1); break;
    default: return;
  }
  Key = 0;
}

void TDateTimePicker::KeyPress(char32_t& Key) {
  TCommonCalendar::KeyPress(Key);
  if (Key >= '0' && Key <= '9') {
    TypeDigit(static_cast<int>(Key - '0'));
    Key = 0;
  } else if (Key == ' ' && FShowCheckbox) {
    SetChecked(!FChecked);
    Change();
    Key = 0;
  } else if (Editable(FFocusedPart) && FParts[FFocusedPart].Kind == pkAmPm && (Key == 'a' || Key == 'A' || Key == 'p' || Key == 'P')) {
    // Rounding to whole seconds comes before the division, because noon stored a hair under 0.5
    // would otherwise count as hour 11. The % 24 turns a time rounded up to midnight into 0.
    Word h = static_cast<Word>(std::lround(TimeOf(FDateTime) * 24 * 3600) / 3600 % 24);
    bool pm = Key == 'p' || Key == 'P';
    if ((h >= 12) != pm) SetPartValue(pkHour, (h + 12) % 24);
    Key = 0;
  } else if (Key == static_cast<char32_t>(FormatSettings.DateSeparator) || Key == static_cast<char32_t>(FormatSettings.TimeSeparator)) {
    // A typed separator moves on like the right arrow, and leaving the part commits a short year:
    // "24" followed by the separator gives 2024.
    MovePart(1);
    Key = 0;
  }
}

TRect TDateTimePicker::CheckRect() const {
  int size = 13;
  return Bounds(4, (Height() - size) / 2, size, size);
}

TRect TDateTimePicker::ButtonRect() const {
  int w = FKind == dtkDate ? GetSystemMetrics(SM_CXVSCROLL) : 15;
  return Rect(Width() - 2 - w, 2, Width() - 2, Height() - 2);
}

int TDateTimePicker::TextLeft() const { return FShowCheckbox ? CheckRect().Right + 4 : 4; }

// Walks the parts with the same start and widths as Paint. A click on a literal picks the editable
// part after it: on the first "-" of "2024-05-10" that is the month. Clicks beyond the last
// editable part fall back to it through best, and -1 means there is none.
int TDateTimePicker::PartAt(int X) const {
  int x = TextLeft();
  int best = -1;
  for (int k = 0; k < static_cast<int>(FParts.size()); ++k) {
    int w = TextWidth(Font(), PartText(FParts[k]));
    if (Editable(k) && (best < 0 || X >= x)) best = k;
    if (X < x + w && Editable(k)) return k;
    x += w;
  }
  return best;
}

void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCommonCalendar::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (CanFocus() && !Focused()) SetFocus();
  TPoint p{X, Y};
  if (FShowCheckbox && PtInRect(CheckRect(), p)) {
    SetChecked(!FChecked);
    Change();
    return;
  }
  TRect button = ButtonRect();
  if (PtInRect(button, p)) {
    if (FKind == dtkDate) {
      if (DroppedDown()) CloseUp(false);
      else DropDown();
    } else {
      // For times the button is a pair of spin arrows: the upper half steps up, the lower half
      // down.
      StepPart(Y < (button.Top + button.Bottom) / 2 ? 1 : -1);
    }
    return;
  }
  if (int k = PartAt(X); k >= 0) FocusPart(k);
}

void TDateTimePicker::DropDown() {
  if (FKind != dtkDate || DroppedDown() || !HandleAllocated()) return;
  CommitTyped();
  // Called before the calendar is filled, so a handler can still set the date or the limits it
  // will show.
  if (OnDropDown) OnDropDown(this);
  // Created on first use and then kept for later openings.
  if (!FCalendar) FCalendar = std::make_unique<TPopupCalendar>(this);
  FCalendar->Font()->Assign(Font());
  // The limits of the previous opening are lifted first; SetDateTime would throw if the new date
  // lay outside them, and a new minimum could clash with the old maximum.
  FCalendar->SetMinDate(0);
  FCalendar->SetMaxDate(0);
  FCalendar->SetDateTime(FDateTime);
  FCalendar->SetMinDate(FMinDate);
  FCalendar->SetMaxDate(FMaxDate);
  TRect size = FCalendar->GetMinimumRect();
  // Under the control, or above it when the screen ends below.
  TPoint p = ClientToScreen({0, Height()});
  TRect work = GetMonitorWorkArea(p);
  if (p.Y + size.Height() > work.Bottom) p.Y = ClientToScreen({0, 0}).Y - size.Height();
  if (p.X + size.Width() > work.Right) p.X = work.Right - size.Width();
  FCalendar->HandleNeeded();
  FCalendar->SetBounds(p.X, p.Y, size.Width(), size.Height());
  FDroppedDown = true;
  // Shown without activation, since losing the focus would make the picker close the calendar at
  // once.
  SetWindowPos(FCalendar->Handle(), HWND_TOPMOST, p.X, p.Y, size.Width(), size.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FCalendar->Invalidate();
  // A press anywhere but on the calendar or the picker closes it without a change.
  HWND calendar = FCalendar->Handle(), self = Handle();
  // The filter keeps only window handles and lets the message through. It posts the close instead
  // of calling CloseUp, so it is not removed while it is still running.
  FMouseFilter = AddMouseFilter([calendar, self](const MSG& Msg) {
    bool press = Msg.message == WM_LBUTTONDOWN || Msg.message == WM_RBUTTONDOWN || Msg.message == WM_MBUTTONDOWN ||
                 Msg.message == WM_NCLBUTTONDOWN || Msg.message == WM_NCRBUTTONDOWN;
    if (press && Msg.hwnd != calendar && Msg.hwnd != self) PostMessage(self, WM_CX_CLOSEPOPUP);
    return false;
  });
  Invalidate();
}

void TDateTimePicker::CloseUp(bool Accept) {
  if (!DroppedDown()) return;
  // Reset first, so that a further call caused by hiding the window or by a handler returns at
  // once.
  FDroppedDown = false;
  if (FMouseFilter != 0) RemoveMessageFilter(FMouseFilter);
  FMouseFilter = 0;
  if (FCalendar->HandleAllocated()) ShowWindow(FCalendar->Handle(), SW_HIDE);
  Invalidate();
  // Takes only the day from the calendar and keeps the picker's own time. UserEdit also ticks the
  // box when the same day is picked again.
  if (Accept) UserEdit(Combine(FCalendar->Date(), Time()));
  // Fires after any OnChange, and also when the calendar was closed without a choice.
  if (OnCloseUp) OnCloseUp(this);
}

void TDateTimePicker::DoExit() {
  CommitTyped();
  CloseUp(false);
  TCommonCalendar::DoExit();
}

void TDateTimePicker::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // All keys are claimed only while the calendar is open, so that Enter and Escape close it
      // instead of pressing the dialog's default or cancel button.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown() ? LRESULT(DLGC_WANTALLKEYS) : 0);
      return;
    case WM_CX_CLOSEPOPUP: CloseUp(false); return;
    case WM_KILLFOCUS:
      // A year left half typed is applied when the focus goes; if DoExit runs as well, the second
      // call finds nothing to commit.
      CommitTyped();
      CloseUp(false);
      Invalidate();
      break;
    case WM_SETFOCUS:
    case CM_ENABLEDCHANGED: Invalidate(); break;
    case CM_FONTCHANGED: Invalidate(); break;
    default: break;
  }
  TCommonCalendar::Dispatch(Message);
}

void TDateTimePicker::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  dc->DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  dc->FillRect(r, SolidBrush(Enabled() ? ColorToRGB(Color()) : GetSysColor(COLOR_BTNFACE)));
  if (FShowCheckbox) {
    TRect box = CheckRect();
    dc->DrawFrameControl(box, DFC_BUTTON, DFCS_BUTTONCHECK | (FChecked ? UINT(DFCS_CHECKED) : 0u) | (Enabled() ? 0u : UINT(DFCS_INACTIVE)));
  }
  TRect button = ButtonRect();
  if (FKind == dtkDate) {
    TRect b = button;
    dc->DrawFrameControl(b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (DroppedDown() ? UINT(DFCS_PUSHED | DFCS_FLAT) : 0u));
  } else {
    int mid = (button.Top + button.Bottom) / 2;
    TRect up = Rect(button.Left, button.Top, button.Right, mid), down = Rect(button.Left, mid, button.Right, button.Bottom);
    dc->DrawFrameControl(up, DFC_SCROLL, DFCS_SCROLLUP);
    dc->DrawFrameControl(down, DFC_SCROLL, DFCS_SCROLLDOWN);
  }
  int saved = dc->SaveDC();
  // Keeps a long text from running over the button; RestoreDC at the end lifts the clipping.
  dc->IntersectClipRect(r.Left, r.Top, button.Left, r.Bottom);
  dc->SelectFont(Font()->LogFont());
  dc->SetBkMode(TRANSPARENT);
  // With the box shown but not ticked the text is greyed and no part is highlighted, though the
  // value is kept.
  bool active = Enabled() && (!FShowCheckbox || FChecked);
  int h = TextHeight(Font());
  int y = (Height() - h) / 2;
  int x = TextLeft();
  for (int k = 0; k < static_cast<int>(FParts.size()); ++k) {
    String text = PartText(FParts[k]);
    int w = TextWidth(Font(), text);
    bool focused = k == FFocusedPart && Focused() && active && !DroppedDown();
    if (focused) dc->FillRect(Bounds(x, y, w, h), SolidBrush(GetSysColor(COLOR_HIGHLIGHT)));
    dc->SetTextColor(focused ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                     : active ? ColorToRGB(Font()->Color())
                              : GetSysColor(COLOR_GRAYTEXT));
    dc->TextOut(x, y, text);
    x += w;
  }
  dc->RestoreDC(saved);
}

TRAVEL_IMPLEMENT_CLASS(TCommonCalendar, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TMonthCalendar, TCommonCalendar)
TRAVEL_IMPLEMENT_CLASS(TDateTimePicker, TCommonCalendar)
