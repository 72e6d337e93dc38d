/*
 * Shows one month as a grid of six weeks, with arrows and a caption in the header, optional Today
 * and Clear buttons and a drop-down list of months. CalculateLayout measures the font and fills
 * the rectangles that painting and hit testing both read, so it has to run again whenever the
 * font, the look or the set of buttons changes. Two dates carry the state: FFirstDate, the first
 * day of the month shown, and FSelectDate, which may be NullDate. Keys, clicks and buttons change
 * the selection through SetSelectedDate, which scrolls the month when the date lies outside the
 * grid, while the month list hands its choice back through SetMonthStart as it closes. The popup
 * variant adds closing keys and passes close requests on to its host.
 */
#include "suite/editors-extra/cxCalendar.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WinApi.h"
#include "suite/editors-extra/cxButtons.h"
#include "suite/editors-extra/cxDateEdit.h"
#include "suite/editors/cxDateUtils.h"
#include "suite/editors/cxFormats.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/dxThemeManager.h"

TRAVEL_IMPLEMENT_CLASS(TMonthListBox, TcxCustomPopupWindow)
TRAVEL_IMPLEMENT_CLASS(TcxCustomCalendar, TcxControl)
TRAVEL_IMPLEMENT_CLASS(TcxCalendar, TcxCustomCalendar)
TRAVEL_IMPLEMENT_CLASS(TcxPopupCalendar, TcxCustomCalendar)

const TResStringRec cxSDateToday{62630, "Today"};
const TResStringRec cxSDateClear{62631, "Clear"};

namespace {
// Dates count days, so floor drops the time of day and the day number leads back to the first: for
// the 17th, minus 17 plus 1 is 16 days earlier.
TDateTime FirstOfMonth(TDateTime D) {
  Word y, m, d;
  DecodeDate(D, y, m, d);
  return std::floor(D) - d + 1;
}

String MonthCaption(TDateTime D) {
  Word y, m, d;
  DecodeDate(D, y, m, d);
  return FormatSettings.LongMonthNames[m - 1] + " " + std::to_string(y);
}

// A one-pixel bitmap supplies a canvas, so text can be measured while the control has no window
// yet. The layout needs that, as it first runs in AfterConstruction.
TSize Measure(TFont* AFont, const String& AText) {
  TBitmap b(1, 1);
  b.Canvas()->SetFont(AFont);
  return b.Canvas()->TextExtent(AText);
}

// The low byte of a TColor is red, so this is a dark red. It frames today's cell.
const TColor clMaroonFrame = TColor(0x000080);
}  // namespace

String WeekdayLetter(const String& AShortDayName, Byte ACharset) {
  // Must come first: on an empty string size() - 1 further down would wrap around to a huge index.
  if (AShortDayName.empty()) return String();
  // Chinese and Arabic short names end in the distinguishing character ("星期日" -> "日").
  // The default character set stands for the system's: the program runs on the Chinese code
  // page (936), whose character set is GB2312.
  const Byte charset = ACharset == DEFAULT_CHARSET ? Byte(GB2312_CHARSET) : ACharset;
  const bool last = charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET || charset == 178;
  // Whole UTF-8 characters: a lead byte and its continuation bytes.
  if (!last) {
    // Starts at 1 to keep the lead byte whatever it is, then takes in continuation bytes, those of
    // the form 10xxxxxx. "Mon" gives "M".
    size_t n = 1;
    while (n < AShortDayName.size() && (Byte(AShortDayName[n]) & 0xC0) == 0x80) ++n;
    return AShortDayName.substr(0, n);
  }
  // Walks back from the last byte to a lead byte. "星期日" has nine bytes, so start goes from 8 to 6
  // and the last three bytes are returned.
  size_t start = AShortDayName.size() - 1;
  while (start > 0 && (Byte(AShortDayName[start]) & 0xC0) == 0x80) --start;
  return AShortDayName.substr(start);
}

// The calendar ------------------------------------------------------------------------------------

TcxCustomCalendar::TcxCustomCalendar(TComponent* AOwner) : TcxControl(AOwner) {
  ControlStyle().Include(csCaptureMouse);
  ControlStyle().Include(csOpaque);
  // Asks for the arrow keys and Tab as well, which would otherwise go to dialog navigation instead
  // of reaching KeyDown.
  SetWantedKeys({dkkAll, dkkArrows, dkkChars, dkkTab});
  SetParentColor(false);
  SetColor(clWindow);
  // FFirstDate must hold the first day of a month, as the grid arithmetic counts from it.
  // SetMonthStart keeps this true for later changes.
  FFirstDate = FirstOfMonth(Date());
  FSelectDate = Date();
  FTimer = std::make_unique<TTimer>();
  FTimer->SetEnabled(false);
  FTimer->SetInterval(200);
  FTimer->SetOnTimer([this](TObject*) { ArrowTimerTick(); });
}

TcxCustomCalendar::~TcxCustomCalendar() {
  FTimer->SetEnabled(false);
  // Closing a visible list writes its month back into this calendar, so the list is closed and
  // destroyed here, while the calendar's members still exist.
  if (FMonthList) FMonthList->ClosePopup();
  FMonthList.reset();
}

void TcxCustomCalendar::AfterConstruction() {
  TcxControl::AfterConstruction();
  auto make = [this](const TResStringRec& ACaption, int ATabOrder) {
    auto* b = new TcxButton(this);
    b->SetCaption(cxLoadResourceString(&ACaption));
    b->SetTabOrder(ATabOrder);
    b->SetTabStop(false);
    b->SetUseSystemPaint(false);
    b->OnClick = [this](TObject* s) { DateButtonClick(s); };
    b->SetParent(this);
    return b;
  };
  FTodayButton = make(cxSDateToday, 1);
  FClearButton = make(cxSDateClear, 3);
  FMonthList = std::make_unique<TMonthListBox>(this);
  FMonthList->AfterConstruction();
  // The layout reads both buttons and does nothing while FTodayButton is null, so this is the
  // first call that can size the calendar.
  CalculateLayout();
}

void TcxCustomCalendar::CreateWnd() {
  TcxControl::CreateWnd();
  CalculateLayout();
}

void TcxCustomCalendar::FontChanged() {
  TcxControl::FontChanged();
  CalculateLayout();
}

void TcxCustomCalendar::SetFlatLook(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  // The header rectangles are inset by one pixel in the raised look and not in the flat one, so a
  // repaint alone would not do.
  CalculateLayout();
}

void TcxCustomCalendar::SetVisibleButtons(const TDateButtons& Value) {
  if (FDateButtons == Value) return;
  FDateButtons = Value;
  CalculateLayout();
}

// With a "0" of 6 by 13 pixels a column is 18 wide, a side margin 12, a row 15, the header 18 and
// the weekday row 16. That gives a width of 24 + 126 = 150 and a height of 18 + 90 + 16 + 1 + 1 =
// 126, plus FButtonsHeight if any button is shown.
void TcxCustomCalendar::GetPreferredSize(int& AWidth, int& AHeight) {
  AWidth = 2 * FSideWidth + 7 * FColWidth;
  AHeight = FHeaderHeight + 6 * FRowHeight + FDaysOfWeekHeight + 1;
  if (!FDateButtons.Empty()) AHeight += FButtonsHeight;
  AHeight += 1;
}

// Once a layout has run, the width and height passed in are replaced by the preferred ones.
// Callers can move the calendar but not resize it.
void TcxCustomCalendar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Before the first layout there are no metrics to size by.
  if (FColWidth > 0) GetPreferredSize(AWidth, AHeight);
  TcxControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

bool TcxCustomCalendar::HasBackground() {
  return FTodayButton != nullptr && FTodayButton->LookAndFeel()->NativeStyle() &&
         AreVisualStylesAvailable(dxThemeClassBit(totButton));
}

void TcxCustomCalendar::CalculateLayout() {
  // FLayingOut keeps the layout from re-entering itself if SetBounds or a button call below leads
  // back here. It is cleared near the end, so an early return added in between would block all
  // later layouts.
  if (FLayingOut || !FTodayButton) return;
  FLayingOut = true;
  const TSize zero = Measure(Font(), "0");
  const TSize wg = Measure(Font(), "Wg");
  FColWidth = 3 * zero.cx;
  FSideWidth = 2 * zero.cx;
  FRowHeight = zero.cy + 2;
  FHeaderHeight = zero.cy + 5;
  FDaysOfWeekHeight = FRowHeight + 1;
  FButtonWidth = std::max(Measure(Font(), FTodayButton->Caption()).cx, Measure(Font(), FClearButton->Caption()).cx) +
                 FColWidth;
  FButtonHeight = MulDiv(wg.cy, 20, 13) + 1;
  const int fontSize = Font()->Size();
  FButtonsOffset = fontSize / 2;
  FButtonsHeight = MulDiv(fontSize, 3, 4) + fontSize / 2 + MulDiv(wg.cy, 20, 13);
  int w, h;
  GetPreferredSize(w, h);
  // The size has to be set before the rectangles are worked out, because they are derived from
  // ClientWidth and ClientHeight.
  SetBounds(Left(), Top(), w, h);
  const int f = FFlat ? 0 : 1;
  const int W = ClientWidth();
  // Both arrows are FColWidth - 2 wide and mirror each other. In a raised calendar 150 wide with
  // columns of 18, the left one spans 1 to 17, the right one 133 to 149, and the caption fills the
  // space between.
  FLeftArrowRect = Rect(f, f, FColWidth + f - 2, FHeaderHeight - 1);
  FRightArrowRect = Rect(W - f - FColWidth + 2, f, W - f, FHeaderHeight - 1);
  FCaptionRect = Rect(FLeftArrowRect.Right, 0, FRightArrowRect.Left, FHeaderHeight);
  FHeaderRect = Rect(0, 0, W, FHeaderHeight);
  FDayRect = Rect(0, FHeaderHeight + 1, W, FHeaderHeight + 1 + FDaysOfWeekHeight + 6 * FRowHeight + 1);
  const bool today = FDateButtons.Contains(btnToday), clear = FDateButtons.Contains(btnClear);
  // Two buttons leave three equal gaps, a single one is centred. With a width of 150 and buttons
  // of 48, Today starts at 18 and Clear at 84; either one alone starts at 51.
  const int todayLeft = clear ? (W - 2 * FButtonWidth) / 3 : (W - FButtonWidth) / 2;
  const int clearGap = today ? (W - 2 * FButtonWidth) / 3 : (W - FButtonWidth) / 2;
  const int top = ClientHeight() - FButtonsHeight + FButtonsOffset;
  FTodayButton->SetBounds(todayLeft, top, FButtonWidth + 1, FButtonHeight);
  FClearButton->SetBounds(W - FButtonWidth - clearGap, top, FButtonWidth + 1, FButtonHeight);
  FTodayButton->SetVisible(today);
  FClearButton->SetVisible(clear);
  FLayingOut = false;
  Invalidate();
}

// DayOfWeek runs from 1 for Sunday to 7 for Saturday, while StartOfWeek counts from 0 for Sunday.
// With weeks starting on Monday (s = 1), Monday gives 2 - 1 - 1 = 0, and Sunday would give -1, so
// the other branch makes it 6.
int TcxCustomCalendar::GetWeekdayIndex(TDateTime ADate) const {
  const int w = DayOfWeek(ADate);
  const int s = cxFormatController()->StartOfWeek();
  // 0 .. 6 from the first day of the week; a strict "> 0" here would give the first day 7.
  return w - s - 1 >= 0 ? w - s - 1 : w - s + 6;
}

TDateTime TcxCustomCalendar::GetLastDayOfMonth() {
  Word y, m, d;
  DecodeDate(FFirstDate, y, m, d);
  return FFirstDate + DaysInAMonth(y, m) - 1;
}

// The grid shows at least one day of the previous month: if the first falls on the first weekday,
// a whole week is put before it. GetLastGridDate and GetDateAtPoint apply the same shift and must
// change together with this.
TDateTime TcxCustomCalendar::GetFirstGridDate() {
  const int i = GetWeekdayIndex(FFirstDate);
  return FFirstDate - (i == 0 ? 7 : i);
}

TDateTime TcxCustomCalendar::GetLastGridDate() {
  Word y, m, d;
  DecodeDate(FFirstDate, y, m, d);
  const int i = GetWeekdayIndex(FFirstDate);
  // The month's length cancels out, which leaves the first grid date plus 41. With 31 days and i =
  // 3 this is FFirstDate + 30 + 42 - 31 - 3, or 38 days after the first, and the grid starts 3
  // days before it.
  return GetLastDayOfMonth() + 42 - DaysInAMonth(y, m) - i - (i == 0 ? 7 : 0);
}

TRect TcxCustomCalendar::CellRect(int ARow, int ACol) const {
  const int top = FDayRect.Top + FDaysOfWeekHeight;
  return ::Bounds(FSideWidth + ACol * FColWidth, top + ARow * FRowHeight, FColWidth, FRowHeight);
}

// The inverse of CellRect: pixels become a row and a column, then a number of days from the first
// grid date. Row 2, column 3 is 17 days after it. Points outside the grid give NullDate, and the
// zero tests come before the divisions.
TDateTime TcxCustomCalendar::GetDateAtPoint(TPoint P) {
  const TRect grid = Rect(FSideWidth, FDayRect.Top + FDaysOfWeekHeight, ClientWidth() - FSideWidth,
                          FDayRect.Top + FDaysOfWeekHeight + 6 * FRowHeight);
  if (!PtInRect(ClientRect(), P) || !PtInRect(grid, P) || FColWidth == 0 || FRowHeight == 0) return NullDate;
  const int c = (P.X - grid.Left) / FColWidth, r = (P.Y - grid.Top) / FRowHeight;
  if (c > 6) return NullDate;
  TDateTime d = FFirstDate - GetWeekdayIndex(FFirstDate) + 7 * r + c;
  if (GetWeekdayIndex(FFirstDate) == 0) d -= 7;
  return d;
}

void TcxCustomCalendar::SetMonthStart(TDateTime Value) {
  const TDateTime first = FirstOfMonth(Value);
  if (first == FFirstDate) return;
  FFirstDate = first;
  Invalidate();
}

void TcxCustomCalendar::SetSelectedDate(TDateTime Value) {
  if (Value == FSelectDate) return;
  FSelectDate = Value;
  if (Value == NullDate) return;
  // An earlier date first brings up the month before its own, and the next test then measures
  // against that new grid. With Monday weeks and May 2024 shown, 3 April leaves March on view, as
  // March's grid runs to 7 April, while 20 April lies beyond it and moves on to April.
  if (Value < GetFirstGridDate()) SetMonthStart(IncMonth(FirstOfMonth(Value), -1));
  if (Value > GetLastGridDate()) SetMonthStart(Value);
  Invalidate();
}

void TcxCustomCalendar::ScrollMonth(bool AForward) {
  Word y, m, d;
  DecodeDate(FFirstDate, y, m, d);
  // Stops at January of year 1 and December of year 9999, the ends of the range a date can hold.
  if (AForward && y == 9999 && m == 12) return;
  if (!AForward && y == 1 && m == 1) return;
  SetMonthStart(IncMonth(FFirstDate, AForward ? 1 : -1));
}

void TcxCustomCalendar::RequestClose() {
  FTimer->SetEnabled(false);
  if (FMonthList) {
    // Stopped separately because ClosePopup returns at once for a hidden list, before it gets to
    // the timer.
    FMonthList->ScrollTimer()->SetEnabled(false);
    if (FMonthList->IsVisible()) FMonthList->ClosePopup();
  }
}

void TcxCustomCalendar::DateButtonClick(TObject* Sender) {
  // Any sender other than the Today button clears the date. The selection is set before
  // DoDateChosen, so a handler already finds the new date.
  SetSelectedDate(Sender == FTodayButton ? Date() : NullDate);
  DoDateChosen();
  RequestClose();
}

void TcxCustomCalendar::InvalidateDays() {
  if (!HandleAllocated()) return;
  ::InvalidateRect(Handle(), &FDayRect, false);
}

// Keyboard and mouse ------------------------------------------------------------------------------

void TcxCustomCalendar::KeyDown(Word& Key, TShiftState Shift) {
  // Without a selection the keys count from today, so Left then selects yesterday.
  const TDateTime cur = FSelectDate == NullDate ? Date() : FSelectDate;
  const bool onlyAlt = Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssShift);
  const bool onlyCtrl = Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && !Shift.Contains(ssShift);
  switch (Key) {
    case VK_LEFT: SetSelectedDate(cur - 1); break;
    case VK_RIGHT: SetSelectedDate(cur + 1); break;
    // Up and Down with Alt alone leave the date as it is, because the popup calendar uses those
    // keys to close.
    case VK_UP: if (!onlyAlt) SetSelectedDate(cur - 7); break;
    case VK_DOWN: if (!onlyAlt) SetSelectedDate(cur + 7); break;
    // IncMonth limits the day to the length of the target month, so 31 March goes back to the last
    // day of February.
    case VK_PRIOR: SetSelectedDate(IncMonth(cur, -1)); break;
    case VK_NEXT: SetSelectedDate(IncMonth(cur, 1)); break;
    // Home and End go to the ends of the week, or of the month with Ctrl alone. With Monday weeks
    // a Wednesday has index 2: Home goes back 2 days, End goes forward 6 - 2 = 4 to Sunday.
    case VK_HOME:
      if (onlyCtrl) SetSelectedDate(FirstOfMonth(cur));
      else SetSelectedDate(cur - GetWeekdayIndex(cur));
      break;
    case VK_END:
      if (onlyCtrl) {
        Word y, m, d;
        DecodeDate(cur, y, m, d);
        SetSelectedDate(EncodeDate(y, m, DaysInAMonth(y, m)));
      } else {
        SetSelectedDate(cur + 6 - GetWeekdayIndex(cur));
      }
      break;
    default: break;
  }
  TcxControl::KeyDown(Key, Shift);
}

bool TcxCustomCalendar::PtInCaption(TPoint P) const {
  TRect r = FCaptionRect;
  r.Top += FFlat ? 0 : 1;
  r.Bottom -= 1;
  return PtInRect(r, P);
}

void TcxCustomCalendar::UpdateHotCaption() {
  TPoint p;
  GetCursorPos(p);
  p = ScreenToClient(p);
  // Reads the real cursor position, not that of an event. The caption is not highlighted while a
  // window of this thread holds the mouse capture, as during a press or with the month list open.
  const bool hot = PtInRect(FCaptionRect, p) && GetCapture() == 0 && HandleAllocated();
  if (hot == FHotCaption) return;
  FHotCaption = hot;
  if (HandleAllocated()) ::InvalidateRect(Handle(), &FCaptionRect, false);
}

void TcxCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  UpdateHotCaption();
  if (Button != mbLeft) return;
  const TDateTime d = GetDateAtPoint({X, Y});
  if (d != NullDate) {
    SetSelectedDate(d);
  } else if (PtInRect(FLeftArrowRect, {X, Y}) || PtInRect(FRightArrowRect, {X, Y})) {
    FTimerForward = PtInRect(FRightArrowRect, {X, Y});
    // Scrolls once at the press; the timer then repeats it every 200 ms until the button is
    // released.
    ScrollMonth(FTimerForward);
    FTimer->SetEnabled(true);
  } else if (PtInCaption({X, Y})) {
    // The calendar gives up the capture it got from the press, because the month list takes the
    // mouse for itself once it is shown.
    SetMouseCapture(false);
    FMonthList->Popup(nullptr);
  }
}

// The direction comes from where the cursor is now. Moving off the arrows pauses the scrolling
// without stopping the timer, and moving onto the other arrow reverses it.
void TcxCustomCalendar::ArrowTimerTick() {
  TPoint p;
  GetCursorPos(p);
  p = ScreenToClient(p);
  if (PtInRect(FLeftArrowRect, p)) ScrollMonth(false);
  else if (PtInRect(FRightArrowRect, p)) ScrollMonth(true);
}

void TcxCustomCalendar::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  UpdateHotCaption();
  if (FTimer->Enabled()) return;
  if (Shift.Contains(ssLeft)) {
    const TDateTime d = GetDateAtPoint({X, Y});
    if (d != NullDate && d != FSelectDate) {
      // Set directly: the date comes from the grid on view, so the month need not scroll, and
      // repainting the day area is enough.
      FSelectDate = d;
      InvalidateDays();
    }
  }
}

void TcxCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A running timer means that the press began on an arrow, so the release ends the scrolling and
  // chooses nothing, wherever the pointer is.
  if (FTimer->Enabled()) {
    FTimer->SetEnabled(false);
    return;
  }
  if (PtInCaption({X, Y})) return;
  if (PtInRect(ClientRect(), {X, Y})) {
    // A release elsewhere in the calendar asks to close even when it hits no date, but only a date
    // is reported as chosen. The request comes before the report here, the reverse of
    // DateButtonClick.
    RequestClose();
    if (!Shift.Contains(ssDouble) && GetDateAtPoint({X, Y}) != NullDate) DoDateChosen();
  }
}

bool TcxCustomCalendar::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TcxControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  const TPoint p = ScreenToClient(MousePos);
  if (!PtInRect(FCaptionRect, p)) return false;
  // The wheel acts over the caption only. A negative delta, the wheel turned towards the user,
  // goes to the next month.
  ScrollMonth(WheelDelta < 0);
  return true;
}

void TcxCustomCalendar::DoMouseEnter(TControl* AControl) {
  UpdateHotCaption();
  TcxControl::DoMouseEnter(AControl);
}

void TcxCustomCalendar::DoMouseLeave(TControl* AControl) {
  if (FHotCaption) {
    FHotCaption = false;
    if (HandleAllocated()) ::InvalidateRect(Handle(), &FCaptionRect, false);
  }
  TcxControl::DoMouseLeave(AControl);
}

// Painting ----------------------------------------------------------------------------------------

void TcxCustomCalendar::Paint() {
  TcxCanvas* c = Canvas();
  c->SetFont(Font());
  const TColor face = clBtnFace;
  // Header.
  TcxCustomLookAndFeelPainterClass ultra = TcxUltraFlatLookAndFeelPainter::Class();
  c->Brush()->SetColor(face);
  c->FillRect(FHeaderRect);
  for (int side = 0; side < 2; ++side) {
    const TRect& r = side == 0 ? FLeftArrowRect : FRightArrowRect;
    c->Pen()->SetColor(face);
    c->MoveTo(r.Left, r.Bottom);
    c->LineTo(r.Right, r.Bottom);
    if (FFlat) {
      c->MoveTo(r.Left, r.Top);
      c->LineTo(r.Right, r.Top);
    }
    ultra->DrawArrow(c, r, side == 0 ? adrLeft : adrRight, clBtnText);
  }
  TRect cap = FCaptionRect;
  if (!FFlat) OffsetRect(cap, 0, 1);
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(FHotCaption ? TColor(clHotLight) : TColor(clBtnText));
  c->DrawText(MonthCaption(FFirstDate), cap, cxtfHCenter | cxtfVCenter | cxtfSingleLine);
  c->Brush()->SetStyle(bsSolid);
  if (FFlat) {
    c->Pen()->SetColor(clBtnText);
    c->MoveTo(0, FHeaderHeight);
    c->LineTo(ClientWidth(), FHeaderHeight);
  } else {
    c->DrawEdge(FHeaderRect, false, false);
  }
  // Weekday row.
  const int top = FDayRect.Top;
  c->Brush()->SetColor(Color());
  c->FillRect(Rect(0, top, ClientWidth(), top + FDaysOfWeekHeight));
  const int s = cxFormatController()->StartOfWeek();
  c->Font()->SetColor(clBtnText);
  c->Brush()->SetStyle(bsClear);
  for (int i = 0; i < 7; ++i) {
    // ShortDayNames starts with Sunday at 0, so the index wraps around: with s = 1 the seventh
    // column is (1 + 6) % 7 = 0. The cell is 3 pixels narrower to line the letters up with the day
    // numbers, which keep the same right margin.
    const String letter = WeekdayLetter(FormatSettings.ShortDayNames[(s + i) % 7], Font()->Charset());
    TRect r = ::Bounds(FSideWidth + i * FColWidth, top, FColWidth - 3, FDaysOfWeekHeight);
    c->DrawText(letter, r, cxtfRight | cxtfVCenter | cxtfSingleLine);
  }
  c->Brush()->SetStyle(bsSolid);
  const int etch = top + FDaysOfWeekHeight - 2;
  c->Pen()->SetColor(clBtnShadow);
  c->MoveTo(FSideWidth, etch);
  c->LineTo(ClientWidth() - FSideWidth, etch);
  c->Pen()->SetColor(clWindow);
  c->MoveTo(FSideWidth, etch + 1);
  c->LineTo(ClientWidth() - FSideWidth, etch + 1);
  // Day grid.
  const TDateTime first = GetFirstGridDate();
  const TDateTime today = Date();
  // An empty selection is painted as if today were selected. The floor further down drops the
  // time, as grid dates are whole days and would not match otherwise.
  const TDateTime selected = FSelectDate == NullDate ? today : FSelectDate;
  Word my, mm, md;
  DecodeDate(FFirstDate, my, mm, md);
  for (int col = 0; col < 7; ++col)
    for (int row = 0; row < 6; ++row) {
      const TDateTime d = first + 7 * row + col;
      Word y, m, day;
      DecodeDate(d, y, m, day);
      TRect r = CellRect(row, col);
      const bool isSelected = d == std::floor(selected);
      c->Brush()->SetColor(isSelected ? TColor(clHighlight) : Color());
      c->FillRect(r);
      // The frame goes on top of the fill, and the cell shrinks by a pixel so that the number is
      // placed inside it.
      if (d == today) {
        c->FrameRect(r, clMaroonFrame);
        InflateRect(r, -1, -1);
      }
      // Selection wins over greying: a selected day of a neighbouring month gets the highlight
      // text colour.
      c->Font()->SetColor(isSelected ? TColor(clHighlightText) : m != mm ? TColor(clGrayText) : TColor(clWindowText));
      c->Brush()->SetStyle(bsClear);
      TRect t = r;
      t.Right -= 3;
      c->DrawText(std::to_string(day), t, cxtfRight | cxtfVCenter | cxtfSingleLine);
      c->Brush()->SetStyle(bsSolid);
    }
  // The rest.
  c->Brush()->SetColor(Color());
  const int gridBottom = FDayRect.Top + FDaysOfWeekHeight + 6 * FRowHeight;
  c->FillRect(Rect(0, top + FDaysOfWeekHeight, FSideWidth, gridBottom));
  c->FillRect(Rect(ClientWidth() - FSideWidth, top + FDaysOfWeekHeight, ClientWidth(), gridBottom));
  c->FillRect(Rect(0, gridBottom, ClientWidth(), ClientHeight()));
  if (!FDateButtons.Empty()) {
    c->Pen()->SetColor(clBtnShadow);
    const int y = ClientHeight() - FButtonsHeight - 1;
    c->MoveTo(0, y);
    c->LineTo(ClientWidth(), y);
  }
}

// Month list ----------------------------------------------------------------------------------------

TMonthListBox::TMonthListBox(TcxCustomCalendar* ACalendar) : TcxCustomPopupWindow(ACalendar), FCalendar(ACalendar) {
  FTimer = std::make_unique<TTimer>();
  FTimer->SetEnabled(false);
  FTimer->SetInterval(200);
  FTimer->SetOnTimer([this](TObject*) { DoTimer(); });
  SetCaptureFocus(false);
  SetBorderStyle(pfsSingle);
}

TMonthListBox::~TMonthListBox() { FTimer->SetEnabled(false); }

void TMonthListBox::Popup(TWinControl* AFocusedControl) {
  Font()->Assign(FCalendar->Font());
  FItemHeight = FCalendar->HeaderHeight() - 2;
  const int w = 6 * FCalendar->ColWidth() + 2, h = 7 * FItemHeight + 2;
  SetBounds(Left(), Top(), w, h);
  // Starting three months back puts the month shown into row 3, the middle one of seven. The
  // origin centres the list on the caption, so that row opens over the caption itself.
  FTopDate = IncMonth(FCalendar->MonthStart(), -3);
  FItemIndex = 3;
  const TRect cap = FCalendar->CaptionRect();
  const TPoint o = FCalendar->ClientToScreen({cap.Left, cap.Top});
  FOrigin = {o.X + (cap.Width() - w) / 2, o.Y + cap.Height() / 2 - h / 2};
  TcxCustomPopupWindow::Popup(AFocusedControl);
}

void TMonthListBox::DoShowed() {
  TcxCustomPopupWindow::DoShowed();
  // Taken once the list is on screen. With the capture, moves outside the list still arrive, which
  // MouseMove needs for scrolling, and so does the release that closes it.
  SetMouseCapture(true);
}

// Any way of closing a visible list applies the highlighted row: with February on top, index 5
// shows July. An index of -1, the pointer being outside, leaves the month alone. The index is
// copied first, so the inherited close cannot alter the choice.
void TMonthListBox::ClosePopup(bool AAsk) {
  if (!IsVisible()) return;
  FTimer->SetEnabled(false);
  if (GetCapture() == Handle()) SetMouseCapture(false);
  const int index = FItemIndex;
  TcxCustomPopupWindow::ClosePopup(AAsk);
  if (index != -1) FCalendar->SetMonthStart(IncMonth(FTopDate, index));
}

void TMonthListBox::SetHotIndex(int Value) {
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  Invalidate();
}

void TMonthListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  const TRect client = ClientRect();
  if (PtInRect(client, {X, Y})) {
    FTimer->SetEnabled(false);
    // The client area is a little taller than seven rows, so the limit of 6 keeps the pixels left
    // over at the bottom on the last row.
    SetHotIndex(std::min(6, (Y - client.Top) / std::max(1, FItemHeight)));
    return;
  }
  SetHotIndex(-1);
  int d = 0;
  // The signed distance above or below the list. The 1 added below makes the first pixel outside
  // count as 1, since 0 stands for a pointer that left sideways and stops the scrolling.
  if (Y < client.Top) d = Y - client.Top;
  else if (Y >= client.Bottom) d = Y + 1 - client.Bottom;
  if (d == 0) {
    FTimer->SetEnabled(false);
    return;
  }
  FSign = d > 0 ? 1 : -1;
  static const unsigned intervals[4] = {500, 250, 100, 50};
  // The further away, the faster. With rows 16 high, a distance of 1 to 15 pixels scrolls every
  // 500 ms, 16 to 31 every 250, 32 to 47 every 100, and 48 or more every 50.
  const unsigned interval = intervals[std::min(3, std::abs(d) / std::max(1, FItemHeight))];
  // Restarted only when the interval changes; restarting on each move would keep pushing the next
  // tick back while the mouse is in motion.
  if (!FTimer->Enabled() || FTimer->Interval() != interval) {
    FTimer->SetEnabled(false);
    FTimer->SetInterval(interval);
    FTimer->SetEnabled(true);
  }
}

void TMonthListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  ClosePopup();
}

void TMonthListBox::DoTimer() {
  FTopDate = IncMonth(FTopDate, FSign);
  Invalidate();
}

void TMonthListBox::Paint() {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  // Through the suite's canvas: it puts the row's font colour on the device and lays the text
  // out by its own flags.
  TcxCanvas text(c);
  const TRect client = ClientRect();
  for (int k = 0; k < 7; ++k) {
    const TRect r = Rect(client.Left, client.Top + k * FItemHeight, client.Right, client.Top + (k + 1) * FItemHeight);
    const bool hot = k == FItemIndex;
    c->Brush()->SetColor(hot ? TColor(clWindowText) : TColor(clWindow));
    c->FillRect(r);
    c->Font()->SetColor(hot ? TColor(clWindow) : TColor(clWindowText));
    c->Brush()->SetStyle(bsClear);
    text.DrawText(MonthCaption(IncMonth(FTopDate, k)), r, cxtfHCenter | cxtfVCenter | cxtfSingleLine);
    c->Brush()->SetStyle(bsSolid);
  }
  c->Brush()->SetColor(clBlack);
  c->FrameRect(client);
}

// The calendar of the date editor's popup ---------------------------------------------------------

void TcxPopupCalendar::RequestClose() {
  // The inherited part runs first, so the timers are stopped and the month list is closed by the
  // time the host is told.
  TcxCustomCalendar::RequestClose();
  if (OnCloseRequest) OnCloseRequest(this);
}

void TcxPopupCalendar::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomCalendar::KeyDown(Key, Shift);
  const bool onlyAlt = Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssShift);
  switch (Key) {
    case VK_RETURN:
      // With the month list open, Enter neither closes the popup nor reports a date. Escape,
      // further down, closes without reporting one.
      if (MonthList() == nullptr || !MonthList()->IsVisible()) {
        RequestClose();
        DoDateChosen();
      }
      break;
    case VK_ESCAPE: RequestClose(); break;
    case VK_UP:
    case VK_DOWN:
      if (onlyAlt) RequestClose();
      break;
    case VK_F4:
      // Alt+F4 is left alone, as it is the system's key for closing a window.
      if (!Shift.Contains(ssAlt)) RequestClose();
      break;
    default: break;
  }
}

void TcxPopupCalendar::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomCalendar::MouseMove(Shift, X, Y);
  // Dragging out of the popup puts the selection back to the editor's own date, so a release out
  // there does not leave a passing day marked. A held arrow is exempt, as that press is not a drag
  // over days.
  if (Shift.Contains(ssLeft) && !PtInRect(ClientRect(), {X, Y}) && Edit != nullptr && !ArrowTimer()->Enabled()) {
    TDateTime d = Edit->Date();
    if (d != NullDate) d = cxTruncDate(d);
    if (d != SelectedDate()) {
      SetSelectedDate(d);
      // Needed for an empty editor: SetSelectedDate returns without a repaint when the new date is
      // NullDate.
      InvalidateDays();
    }
  }
}

// Published properties ------------------------------------------------------------------------

#include "platform/ui/ControlTypeInfo.h"

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TDateButton, "btnClear", "btnToday")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TDateButtons, TDateButton)

TRAVEL_PUBLISHED(TcxCalendar) {
  using C = TcxCalendar;
  // A value equal to the declared default is not written when a form is stored, so this must match
  // what a new calendar starts with, or such a value would be lost on loading.
  P.Property("FlatLook", &C::FlatLook, &C::SetFlatLook).Default(true);
  P.Property("VisibleButtons", &C::VisibleButtons, &C::SetVisibleButtons).Default(TDateButtons{btnClear, btnToday});
  P.Property("OnDateChosen", &C::OnDateChosen);
}
