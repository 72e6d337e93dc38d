// The suite's own scroll bar: arrows, thumb and track drawn by the look-and-feel painter,
// with its own hit tests, pressed and hot areas, auto-repeat of arrow and page clicks, and
// thumb dragging within a tolerance band. Reports through OnScroll and OnChange.
#pragma once

#include <memory>

#include "platform/rtl/ResourceStrings.h"
#include "platform/ui/StdCtrls.h"
#include "suite/foundation/cxLookAndFeelPainters.h"

class TBitmap;
class TTimer;
class TcxCanvas;
class TcxLookAndFeel;
class TdxThemeChangedNotificator;

// The class library's text for limits that do not fit together (maximum below the minimum
// or below the page size), read through the program's string table when raised.
inline constexpr TResStringRec SScrollBarRange{65100, "Scrollbar property out of range"};

// The system width of a vertical scroll bar and height of a horizontal one (width first).
TSize GetScrollBarSize();

class TcxScrollBar : public TCustomControl {
  TRAVEL_CLASS(TcxScrollBar, TCustomControl)
public:
  explicit TcxScrollBar(TComponent* AOwner = nullptr);
  ~TcxScrollBar() override;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Dispatch(TMessage& Message) override;

  // The one way to change the range; raises EInvalidOperation when AMax is below AMin or
  // below APageSize (nothing changes then). The position is clamped into the range.
  void SetScrollParams(int AMin, int AMax, int APosition, int APageSize, bool ARedraw = true);

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  int Min() const { return FMin; }
  void SetMin(int Value) { SetScrollParams(Value, FMax, FPosition, FPageSize); }
  int Max() const { return FMax; }
  void SetMax(int Value) { SetScrollParams(FMin, Value, FPosition, FPageSize); }
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value) { SetScrollParams(FMin, FMax, FPosition, Value); }
  int Position() const { return FPosition; }
  void SetPosition(int Value) { SetScrollParams(FMin, FMax, Value, FPageSize); }
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value);

  TScrollBarInc SmallChange = 1;
  TScrollBarInc LargeChange = 1;
  bool UnlimitedTracking = false;
  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

  // The areas as they are now (client coordinates; empty when absent).
  TRect ThumbRect() const { return FThumbRect; }
  TRect LineUpRect() const { return FLineUpRect; }
  TRect LineDownRect() const { return FLineDownRect; }
  TRect PageUpRect() const { return FPageUpRect; }
  TRect PageDownRect() const { return FPageDownRect; }
  int MinThumbSize() const { return FMinThumbSize; }
  TcxScrollBarArea PressedArea() const { return FPressedArea; }
  TcxScrollBarArea HotArea() const { return FHotArea; }
  TcxScrollBarArea HitTest(TPoint P) const;
  // The state an area is painted in now.
  TcxButtonState AreaState(TcxScrollBarArea AArea) const;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void Change();
  virtual void Scroll(TScrollCode ScrollCode, int& ScrollPos);
  virtual void MouseEnter(TControl* AControl);
  virtual void MouseLeave(TControl* AControl);

private:
  void CalcMinThumbSize();
  void CalcRects();
  void CalcThumb();
  void CalcPageRects();
  int PositionFromThumb() const;
  void DoScroll(TScrollCode ACode);
  void ScrollByArea(TcxScrollBarArea AArea);
  void CancelPress();
  void TimerHandler(TObject* Sender);
  void LookAndFeelChanged();
  void ThemeChanged(TObject* Sender);
  TcxCustomLookAndFeelPainterClass Painter() const;
  bool Horizontal() const { return FKind == sbHorizontal; }
  bool RepeatingArea() const;
  // The inner edges of the two arrows along the bar.
  int TrackStart() const { return Horizontal() ? FLineUpRect.Right : FLineUpRect.Bottom; }
  int TrackEnd() const { return Horizontal() ? FLineDownRect.Left : FLineDownRect.Top; }
  // The thumb from Start along the bar, Length long.
  void PlaceThumb(int Start, int Length);

  std::unique_ptr<TBitmap> FBitmap;
  TcxScrollBarArea FPressedArea = sbaNone;
  TcxScrollBarArea FHotArea = sbaNone;
  std::unique_ptr<TTimer> FTimer;
  std::unique_ptr<TcxCanvas> FBitmapCanvas;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  std::unique_ptr<TdxThemeChangedNotificator> FThemeNotificator;
  int FMinThumbSize = 8;
  TRect FLineUpRect, FLineDownRect, FThumbRect, FPageUpRect, FPageDownRect;
  TScrollBarKind FKind = sbHorizontal;
  int FPosition = 0;
  int FSavedPosition = 0;
  TPoint FSavedThumbCorner;
  TPoint FMouseDownPoint;
  int FMin = 0;
  int FMax = 100;
  int FPageSize = 0;
};
