// A month calendar: the month and year between two arrow buttons, a row of weekday letters,
// a grid of 6 weeks by 7 days, and the Today and Clear buttons below. A click on the caption
// opens a list of seven months to jump to.
#pragma once

#include <memory>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/ResourceStrings.h"
#include "suite/foundation/cxContainer.h"
#include "suite/foundation/cxControls.h"

class TTimer;
class TcxButton;
class TcxCustomCalendar;

enum TDateButton { btnClear, btnToday };
using TDateButtons = TSet<TDateButton, 2>;

extern const TResStringRec cxSDateToday, cxSDateClear;

// The weekday letter shown above a column: the first character of the short day name, or the
// last one under the Chinese and Arabic character sets; a font's default character set is the
// system's, the Chinese one.
String WeekdayLetter(const String& AShortDayName, Byte ACharset);

class TMonthListBox : public TcxCustomPopupWindow {
  TRAVEL_CLASS(TMonthListBox, TcxCustomPopupWindow)
public:
  explicit TMonthListBox(TcxCustomCalendar* ACalendar);
  ~TMonthListBox() override;
  TDateTime FirstItemMonth() const { return FTopDate; }
  int HotIndex() const { return FItemIndex; }
  int ItemHeight() const { return FItemHeight; }
  TTimer* ScrollTimer() const { return FTimer.get(); }
  void Popup(TWinControl* AFocusedControl) override;
  void ClosePopup(bool AAsk = false) override;
  void CalculatePosition(TPoint& P) override { P = FOrigin; }
  void CalculateSize() override {}
  void DoShowed() override;

protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void SetHotIndex(int Value);
  void DoTimer();
  TcxCustomCalendar* FCalendar;
  TDateTime FTopDate = 0;
  int FItemIndex = 3;
  int FItemHeight = 0;
  int FSign = 1;
  std::unique_ptr<TTimer> FTimer;
  TPoint FOrigin;
};

class TcxCustomCalendar : public TcxControl {
  TRAVEL_CLASS(TcxCustomCalendar, TcxControl)
public:
  explicit TcxCustomCalendar(TComponent* AOwner = nullptr);
  ~TcxCustomCalendar() override;
  void AfterConstruction() override;

  TDateTime MonthStart() const { return FFirstDate; }
  virtual void SetMonthStart(TDateTime Value);
  TDateTime SelectedDate() const { return FSelectDate; }
  virtual void SetSelectedDate(TDateTime Value);
  bool FlatLook() const { return FFlat; }
  void SetFlatLook(bool Value);
  TDateButtons VisibleButtons() const { return FDateButtons; }
  void SetVisibleButtons(const TDateButtons& Value);
  bool HotCaption() const { return FHotCaption; }
  TNotifyEvent OnDateChosen;

  TcxButton* TodayButton() const { return FTodayButton; }
  TcxButton* ClearButton() const { return FClearButton; }
  TMonthListBox* MonthList() const { return FMonthList.get(); }
  TTimer* ArrowTimer() const { return FTimer.get(); }

  virtual void CalculateLayout();
  virtual TDateTime GetLastDayOfMonth();
  virtual TDateTime GetFirstGridDate();
  virtual TDateTime GetLastGridDate();
  virtual void GetPreferredSize(int& AWidth, int& AHeight);
  // The calendar has one size, the preferred one of its font and buttons: any other asked for
  // (by a caller, an alignment or anchors) is answered with it.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Erased first only under the theme that draws the buttons: the Today button's native look.
  bool HasBackground() override;
  virtual void RequestClose();
  virtual TDateTime GetDateAtPoint(TPoint P);
  int GetWeekdayIndex(TDateTime ADate) const;
  void ScrollMonth(bool AForward);

  // Metrics and rectangles of the last layout.
  int ColWidth() const { return FColWidth; }
  int RowHeight() const { return FRowHeight; }
  int SideWidth() const { return FSideWidth; }
  int HeaderHeight() const { return FHeaderHeight; }
  int DaysOfWeekHeight() const { return FDaysOfWeekHeight; }
  TRect LeftArrowRect() const { return FLeftArrowRect; }
  TRect RightArrowRect() const { return FRightArrowRect; }
  TRect CaptionRect() const { return FCaptionRect; }
  TRect DayRect() const { return FDayRect; }
  // The client rectangle of a grid cell (row 0..5, column 0..6).
  TRect CellRect(int ARow, int ACol) const;

protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void FontChanged() override;
  void CreateWnd() override;
  bool HasScrollBars() override { return false; }
  void DoMouseEnter(TControl* AControl) override;
  void DoMouseLeave(TControl* AControl) override;
  void DateButtonClick(TObject* Sender);
  void DoDateChosen() {
    if (OnDateChosen) OnDateChosen(this);
  }
  void InvalidateDays();
  void UpdateHotCaption();

private:
  void ArrowTimerTick();
  bool PtInCaption(TPoint P) const;

  TDateTime FFirstDate = 0;
  TDateTime FSelectDate = 0;
  bool FFlat = true;
  TDateButtons FDateButtons{btnClear, btnToday};
  bool FHotCaption = false;
  bool FTimerForward = false;
  std::unique_ptr<TTimer> FTimer;
  std::unique_ptr<TMonthListBox> FMonthList;
  TcxButton* FTodayButton = nullptr;
  TcxButton* FClearButton = nullptr;
  int FColWidth = 0, FSideWidth = 0, FRowHeight = 0, FHeaderHeight = 0, FDaysOfWeekHeight = 0;
  int FButtonWidth = 0, FButtonHeight = 0, FButtonsOffset = 0, FButtonsHeight = 0;
  TRect FLeftArrowRect, FRightArrowRect, FCaptionRect, FHeaderRect, FDayRect;
  bool FLayingOut = false;
};

class TcxCalendar : public TcxCustomCalendar {
  TRAVEL_CLASS(TcxCalendar, TcxCustomCalendar)
public:
  using TcxCustomCalendar::TcxCustomCalendar;
};

class TcxCustomDateEdit;

// The calendar inside the date editor's drop-down window: Enter chooses, Esc, Alt+Up/Down and
// F4 ask the popup to close, and dragging out of it shows the editor's date again.
class TcxPopupCalendar : public TcxCustomCalendar {
  TRAVEL_CLASS(TcxPopupCalendar, TcxCustomCalendar)
  friend class TcxCustomDateEdit;
public:
  using TcxCustomCalendar::TcxCustomCalendar;
  TcxCustomDateEdit* Edit = nullptr;
  TNotifyEvent OnCloseRequest;
  void RequestClose() override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
};

TRAVEL_DECLARE_TYPEINFO(TDateButton);
TRAVEL_DECLARE_TYPEINFO(TDateButtons);
