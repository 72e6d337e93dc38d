/*
 * Runs a scroll bar that paints itself through an off-screen bitmap and handles its own mouse,
 * timer and scroll messages. CalcRects lays out the line buttons, then CalcThumb the thumb and
 * CalcPageRects the areas beside it; HitTest and Paint both read these stored rectangles, so they
 * must be recomputed before a repaint when size, range or look changes. A press begins in
 * MouseDown, goes on in MouseMove or the timer and ends in CancelPress. Scroll steps pass through
 * DoScroll, where an OnScroll handler may change the target position.
 */
#include "suite/foundation/cxScrollBar.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Themes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/PublishedControls.h"
#include "platform/ui/WinApi.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "suite/foundation/cxTypeInfo.h"
#include "suite/foundation/dxThemeManager.h"

namespace {

// In milliseconds. TimerHandler also compares the timer's interval with this value to recognise
// the first tick of a press.
constexpr unsigned FirstRepeatDelay = 400;
constexpr unsigned RepeatInterval = 60;
constexpr int DefaultMinThumbSize = 8;
// How far the mouse may leave the bar while dragging the thumb before it snaps back.
constexpr int TrackToleranceAlong = 34;
constexpr int TrackToleranceAcross = 136;
// Theme parts of the scroll-bar class whose sizes give the thumb's least length.
constexpr int ThumbPartHorizontal = 9;
constexpr int ThumbPartVertical = 8;

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TcxScrollBar, TCustomControl)

// The bar publishes the usual control members beside its own, in the order of its list.
TRAVEL_PUBLISHED(TcxScrollBar) {
  namespace pub = travel::ui::published;
  using B = TcxScrollBar;
  pub::Align(P);
  pub::Anchors(P);
  pub::Constraints(P);
  pub::Ctl3D(P);
  pub::DragAndEnabled(P);
  P.Property("Kind", &B::Kind, &B::SetKind).Default(sbHorizontal);
  // LargeChange and SmallChange are read and written as plain fields: only DoScroll uses them, so
  // a new value needs no layout or repaint.
  P.Property("LargeChange", &B::LargeChange, &B::LargeChange).Default(1);
  P.Property("LookAndFeel", &B::LookAndFeel, &B::SetLookAndFeel);
  P.Property("Max", &B::Max, &B::SetMax).Default(100);
  P.Property("Min", &B::Min, &B::SetMin).Default(0);
  P.Property("PageSize", &B::PageSize, &B::SetPageSize);
  pub::ParentCtl3D(P);
  pub::ParentShowHint(P);
  pub::PopupMenu(P);
  P.Property("Position", &B::Position, &B::SetPosition).Default(0);
  pub::ShowHint(P);
  P.Property("SmallChange", &B::SmallChange, &B::SmallChange).Default(1);
  P.Property("UnlimitedTracking", &B::UnlimitedTracking, &B::UnlimitedTracking).Default(false);
  pub::Visible(P);
  pub::OnContextPopup(P);
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  pub::OnDragDropOver(P);
  pub::OnEndDockDrag(P);
  pub::OnEnterExit(P);
  pub::OnKeys(P);
  P.Property("OnScroll", &B::OnScroll, &B::OnScroll);
  pub::OnStartDock(P);
  pub::OnStartDrag(P);
}

// The width is that of a vertical bar, the height that of a horizontal one.
TSize GetScrollBarSize() { return {GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)}; }

TcxScrollBar::TcxScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FBitmap = std::make_unique<TBitmap>();
  FBitmapCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  // Listens to the application's look until a master is given (control and list bars).
  FLookAndFeel->AfterConstruction();
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, const TcxLookAndFeelValues&) { LookAndFeelChanged(); };
  SetWidth(121);
  SetControlStyle({csCaptureMouse, csFramed, csOpaque});
  FKind = sbHorizontal;
  SetHeight(GetSystemMetrics(SM_CYHSCROLL));
  FThemeNotificator = std::make_unique<TdxThemeChangedNotificator>();
  FThemeNotificator->OnThemeChanged = [this](TObject* Sender) { ThemeChanged(Sender); };
  FTimer = std::make_unique<TTimer>();
  FTimer->SetEnabled(false);
  FTimer->SetInterval(FirstRepeatDelay);
  FTimer->SetOnTimer([this](TObject* Sender) { TimerHandler(Sender); });
  // Needs the look and feel and the bitmap canvas made above, and must precede CalcRects, which
  // sizes the thumb by its result.
  CalcMinThumbSize();
  CalcRects();
}

// The timer and the notifiers go first, so that none of them calls into a bar whose parts are
// gone; the canvas goes before the bitmap it draws on.
TcxScrollBar::~TcxScrollBar() {
  FTimer.reset();
  FThemeNotificator.reset();
  FLookAndFeel.reset();
  FBitmapCanvas.reset();
  FBitmap.reset();
}

TcxCustomLookAndFeelPainterClass TcxScrollBar::Painter() const { return FLookAndFeel->GetPainterClass(); }

void TcxScrollBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The base constructor may place the control before the bar's own parts exist.
  if (!FBitmap || Width() <= 0 || Height() <= 0) return;
  // The bitmap keeps the size of the control, as Paint copies it over the whole bar. An empty size
  // returns above and leaves the former bitmap and rectangles.
  FBitmap->SetSize(Width(), Height());
  CalcRects();
}

// Checks the range before storing anything, so a throw leaves the bar as it was. The position is
// clamped to AMin..AMax without regard to the page: with 0..100 and a page of 10, position 100 is
// accepted, and CalcThumb then rests the thumb at the end of the track. Change is called only when
// the position differs.
void TcxScrollBar::SetScrollParams(int AMin, int AMax, int APosition, int APageSize, bool ARedraw) {
  if (AMax < AMin || AMax < APageSize) throw EInvalidOperation(LoadResString(&SScrollBarRange));
  bool redraw = ARedraw && HandleAllocated();
  APosition = std::min(std::max(APosition, AMin), AMax);
  if (AMin == FMin && AMax == FMax && APageSize == FPageSize && APosition == FPosition) {
    redraw = false;
  } else {
    FMin = AMin;
    FMax = AMax;
    FPageSize = APageSize;
  }
  if (APosition == FPosition) {
    CalcThumb();
    if (redraw) Repaint();
    return;
  }
  // A new position enables the bar. This has to come before CalcThumb, which gives a disabled bar
  // no thumb.
  SetEnabled(true);
  FPosition = APosition;
  CalcThumb();
  if (redraw) Repaint();
  // Comes last, so that a handler finds the position and the thumb already up to date.
  Change();
}

// Turning the bar swaps its width and height, so 121 by 17 becomes 17 by 121. During loading the
// size is left alone and only the rectangles are laid out. FKind is set first because CalcRects
// reads it.
void TcxScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  if (ComponentState().Contains(csLoading))
    CalcRects();
  else
    SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TcxScrollBar::SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

void TcxScrollBar::Change() {
  Changed();
  if (OnChange) OnChange(this);
}

void TcxScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

// Gives the least thumb length along the bar. Only the themed painter asks the theme; with any
// other painter, no open theme or no size from it, the default stays. A least length of 8 and a
// natural one of 17 give max(8, 17 + 4) = 21.
void TcxScrollBar::CalcMinThumbSize() {
  FMinThumbSize = DefaultMinThumbSize;
  if (Painter() != TcxWinXPLookAndFeelPainter::Class()) return;
  HTHEME theme = OpenTheme(totScrollBar);
  if (theme == 0) return;
  int part = Horizontal() ? ThumbPartHorizontal : ThumbPartVertical;
  TSize least, natural;
  if (!GetThemePartSize(theme, FBitmapCanvas->Handle(), part, 1, nullptr, TS_MIN, least)) return;
  int leastLength = Horizontal() ? least.cx : least.cy;
  if (GetThemePartSize(theme, FBitmapCanvas->Handle(), part, 1, nullptr, TS_TRUE, natural))
    FMinThumbSize = std::max(leastLength, (Horizontal() ? natural.cx : natural.cy) + 4);
  else
    FMinThumbSize = leastLength;
  // A theme reporting less than the default does not shrink the thumb below it.
  FMinThumbSize = std::max(FMinThumbSize, DefaultMinThumbSize);
}

void TcxScrollBar::CalcRects() {
  if (Horizontal()) {
    // Half the bar is the limit, so the two buttons never overlap: at a system size of 17 a bar 20
    // wide gets two buttons of 10.
    int a = std::min(GetSystemMetrics(SM_CYHSCROLL), Width() / 2);
    FLineUpRect = Rect(0, 0, a, Height());
    FLineDownRect = Rect(Width() - a, 0, Width(), Height());
  } else {
    int a = std::min(GetSystemMetrics(SM_CXVSCROLL), Height() / 2);
    FLineUpRect = Rect(0, 0, Width(), a);
    FLineDownRect = Rect(0, Height() - a, Width(), Height());
  }
  CalcThumb();
}

void TcxScrollBar::PlaceThumb(int Start, int Length) {
  FThumbRect = Horizontal() ? Rect(Start, 0, Start + Length, Height()) : Rect(0, Start, Width(), Start + Length);
  CalcPageRects();
}

// Clears the thumb and page areas first, so that each early return leaves a bar without them, on
// which only the line buttons react. With a page size the thumb's length shows the page's share of
// the range; without one it has the system's fixed length.
void TcxScrollBar::CalcThumb() {
  FThumbRect = TRect{};
  CalcPageRects();
  if (!Enabled()) return;
  int track = TrackEnd() - TrackStart();
  if (FPageSize != 0) {
    // For a track of 200, range 0..100 and page 10 this is 2000 / 101, rounded to 20. The return
    // below covers a track too short for the least thumb and a range of one value; past it,
    // raising the length to the minimum cannot exceed the track.
    int length = std::min(track, MulDiv(FPageSize, track, FMax - FMin + 1));
    if (track < FMinThumbSize || FMax == FMin) return;
    length = std::max(length, FMinThumbSize);
    // A page as large as the range leaves the thumb no room to move (and nothing to divide by).
    int d = FMax - FMin - FPageSize + 1;
    // In the same example d is 91, so position 45 puts the thumb at 180 * 45 / 91, rounded to 89.
    // The last page's positions, 91 to 100, all give offset 180, the end of the track.
    int offset = d > 0 ? MulDiv(track - length, std::min(FPosition - FMin, d), d) : 0;
    PlaceThumb(TrackStart() + offset, length);
  } else {
    int length = GetSystemMetrics(Horizontal() ? SM_CXHTHUMB : SM_CYVTHUMB);
    if (track < length) return;
    int start = TrackStart();
    // Without a page the whole range is spread over the free track: with 180 pixels free, position
    // 50 of 0..100 lies at 90. The check on the range avoids a division by zero.
    if (track - length > 0 && FMax != FMin) start += MulDiv(track - length, FPosition - FMin, FMax - FMin);
    PlaceThumb(start, length);
  }
}

// The page areas fill the track on both sides of the thumb, so they must follow every move of it;
// PlaceThumb sees to that. Without a thumb both are empty.
void TcxScrollBar::CalcPageRects() {
  if (IsRectEmpty(FThumbRect)) {
    FPageUpRect = FPageDownRect = TRect{};
  } else if (Horizontal()) {
    FPageUpRect = Rect(TrackStart(), 0, FThumbRect.Left, Height());
    FPageDownRect = Rect(FThumbRect.Right, 0, TrackEnd(), Height());
  } else {
    FPageUpRect = Rect(0, TrackStart(), Width(), FThumbRect.Top);
    FPageDownRect = Rect(0, FThumbRect.Bottom, Width(), TrackEnd());
  }
}

// Reverses CalcThumb with the same range, reduced by the page. For 0..100, page 10 and 180 free
// pixels, a thumb at offset 89 gives 91 * 89 / 180, rounded back to 45. The furthest a drag can
// reach is then position 91.
int TcxScrollBar::PositionFromThumb() const {
  int range = FMax - FMin;
  if (FPageSize > 0) range += 1 - FPageSize;
  int thumbStart = Horizontal() ? FThumbRect.Left : FThumbRect.Top;
  int thumbLength = Horizontal() ? FThumbRect.Width() : FThumbRect.Height();
  int free = TrackEnd() - TrackStart() - thumbLength;
  // A thumb filling the whole track cannot move, so it cannot change the position either.
  if (free <= 0) return FPosition;
  return FMin + MulDiv(range, thumbStart - TrackStart(), free);
}

TcxScrollBarArea TcxScrollBar::HitTest(TPoint P) const {
  if (!PtInRect(ClientRect(), P)) return sbaNone;
  if (PtInRect(FLineUpRect, P)) return sbaLineUp;
  if (PtInRect(FLineDownRect, P)) return sbaLineDown;
  // Without a thumb the track between the buttons reacts to nothing.
  if (IsRectEmpty(FThumbRect)) return sbaNone;
  if (PtInRect(FThumbRect, P)) return sbaThumb;
  if (PtInRect(FPageUpRect, P)) return sbaPageUp;
  if (PtInRect(FPageDownRect, P)) return sbaPageDown;
  return sbaNone;
}

// Clamps twice: first so that the handler is offered a valid position, then because the handler
// may have changed it. At Max 100 a line down proposes 101, which becomes 100; OnScroll still
// hears of it, but the position is not set again. Tracking stores the value directly, without
// Change, while the other codes go through SetPosition.
void TcxScrollBar::DoScroll(TScrollCode ACode) {
  int value = FPosition;
  switch (ACode) {
    case scLineUp: value -= SmallChange; break;
    case scLineDown: value += SmallChange; break;
    case scPageUp: value -= LargeChange; break;
    case scPageDown: value += LargeChange; break;
    case scTop: value = FMin; break;
    case scBottom: value = FMax; break;
    case scPosition:
    case scTrack:
    case scEndScroll: break;
  }
  value = std::clamp(value, FMin, FMax);
  Scroll(ACode, value);
  value = std::clamp(value, FMin, FMax);
  if (value == FPosition) return;
  if (ACode == scTrack) {
    FPosition = value;
    Repaint();
  } else {
    SetPosition(value);
  }
}

void TcxScrollBar::ScrollByArea(TcxScrollBarArea AArea) {
  switch (AArea) {
    case sbaLineUp: DoScroll(scLineUp); break;
    case sbaLineDown: DoScroll(scLineDown); break;
    case sbaThumb: DoScroll(scTrack); break;
    case sbaPageUp: DoScroll(scPageUp); break;
    case sbaPageDown: DoScroll(scPageDown); break;
    case sbaNone: break;
  }
}

bool TcxScrollBar::RepeatingArea() const {
  return FPressedArea == sbaLineUp || FPressedArea == sbaLineDown || FPressedArea == sbaPageUp ||
         FPressedArea == sbaPageDown;
}

// Pressing the thumb saves the position and corner that MouseMove measures the drag from. Any
// other area scrolls once immediately and then starts the timer for repeats.
void TcxScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TcxScrollBarArea area = HitTest({X, Y});
  if (area == sbaNone) return;
  if (area == sbaThumb) {
    FMouseDownPoint = {X, Y};
    FSavedPosition = FPosition;
    FSavedThumbCorner = {FThumbRect.Left, FThumbRect.Top};
    DoScroll(scTrack);
  }
  // Set before the first step, so that a repaint during it already shows the area pressed.
  FPressedArea = FHotArea = area;
  if (area != sbaThumb) {
    ScrollByArea(area);
    // The last press may have left the short repeat interval behind.
    FTimer->SetInterval(FirstRepeatDelay);
    FTimer->SetEnabled(true);
  }
  Repaint();
}

void TcxScrollBar::TimerHandler(TObject*) {
  if (GetCaptureControl() == this && RepeatingArea()) {
    if (FTimer->Interval() == FirstRepeatDelay) FTimer->SetInterval(RepeatInterval);
    ScrollByArea(FPressedArea);
    TPoint cursor;
    GetCursorPos(cursor);
    // Pauses once the cursor is off the pressed area, which also stops paging when the thumb
    // arrives under it. MouseMove starts the timer again when the cursor returns.
    FTimer->SetEnabled(HitTest(ScreenToClient(cursor)) == FPressedArea);
  } else {
    CancelPress();
  }
}

void TcxScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  TcxScrollBarArea area = HitTest({X, Y});
  if (FPressedArea != sbaThumb) {
    if (RepeatingArea()) FTimer->SetEnabled(area == FPressedArea);
    // Only a painter with hot tracking needs a repaint here, but the hot area is stored in either
    // case, since AreaState compares it with the pressed one.
    if (area != FHotArea && Painter()->HotTracksButtons()) {
      FHotArea = area;
      Repaint();
    } else {
      FHotArea = area;
    }
    return;
  }
  // In client coordinates: a horizontal bar 121 wide accepts X from -34 up to, but not including,
  // 155.
  TRect tolerance = Horizontal() ? Rect(-TrackToleranceAlong, -TrackToleranceAcross, Width() + TrackToleranceAlong,
                                        Height() + TrackToleranceAcross)
                                 : Rect(-TrackToleranceAcross, -TrackToleranceAlong, Width() + TrackToleranceAcross,
                                        Height() + TrackToleranceAlong);
  if (UnlimitedTracking || PtInRect(tolerance, {X, Y})) {
    int delta = Horizontal() ? X - FMouseDownPoint.X : Y - FMouseDownPoint.Y;
    if (delta == 0) return;
    int length = Horizontal() ? FThumbRect.Width() : FThumbRect.Height();
    int saved = Horizontal() ? FSavedThumbCorner.X : FSavedThumbCorner.Y;
    // Measured from the corner saved at the press, not from the last move, so rounding does not
    // add up and the thumb meets the mouse again after running past an end. The inner max keeps
    // the upper bound from falling below the lower.
    int start = std::clamp(saved + delta, TrackStart(), std::max(TrackStart(), TrackEnd() - length));
    PlaceThumb(start, length);
    Repaint();
    int position = PositionFromThumb();
    // Several pixels can stand for one position, so the thumb may move without a scroll event.
    // FPosition is set directly to leave the thumb where the mouse holds it.
    if (position != FPosition) {
      FPosition = position;
      DoScroll(scTrack);
    }
  } else {
    // The press stays active, so bringing the mouse back within the tolerance resumes the drag.
    SetPosition(FSavedPosition);
    DoScroll(scTrack);
  }
}

void TcxScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  CancelPress();
  // Must follow CancelPress, which clears the hot area.
  FHotArea = HitTest({X, Y});
}

// The common end of a press, whether by release, cancelled mode, lost capture, hiding or
// disabling. With nothing pressed it returns without an event. The pressed area is cleared before
// scEndScroll, so a handler that leads back here does not end the press twice.
void TcxScrollBar::CancelPress() {
  if (FPressedArea == sbaNone) return;
  if (FPressedArea == sbaThumb) {
    FPosition = PositionFromThumb();
    DoScroll(scPosition);
  }
  FTimer->SetEnabled(false);
  FPressedArea = FHotArea = sbaNone;
  DoScroll(scEndScroll);
  // Moves the thumb from where it was dropped to the exact place of its position: with 180 free
  // pixels and a top position of 91, a drop at offset 88 gives position 44, drawn at 87.
  CalcThumb();
  Invalidate();
}

// The order of the checks matters. While an area is pressed, it alone can look pressed, and only
// with the mouse over it; the others look normal, not hot. Nothing looks hot at design time.
TcxButtonState TcxScrollBar::AreaState(TcxScrollBarArea AArea) const {
  if (!Enabled()) return cxbsDisabled;
  if (AArea == sbaThumb && !Painter()->HotTracksButtons()) return cxbsNormal;
  if (FPressedArea != sbaNone) return AArea == FPressedArea && AArea == FHotArea ? cxbsPressed : cxbsNormal;
  if (AArea == FHotArea && !ComponentState().Contains(csDesigning)) return cxbsHot;
  return cxbsNormal;
}

void TcxScrollBar::Paint() {
  TcxCustomLookAndFeelPainterClass painter = Painter();
  bool horizontal = Horizontal();
  TcxCanvas* c = FBitmapCanvas.get();
  // Without a thumb the page background covers the whole bar, so it has to be drawn before the
  // line buttons that go over it.
  if (IsRectEmpty(FThumbRect))
    painter->DrawScrollBarPart(c, horizontal, ClientRect(), sbaPageUp, Enabled() ? cxbsNormal : cxbsDisabled);
  else
    painter->DrawScrollBarPart(c, horizontal, FThumbRect, sbaThumb, AreaState(sbaThumb));
  painter->DrawScrollBarPart(c, horizontal, FLineUpRect, sbaLineUp, AreaState(sbaLineUp));
  painter->DrawScrollBarPart(c, horizontal, FLineDownRect, sbaLineDown, AreaState(sbaLineDown));
  if (!IsRectEmpty(FPageUpRect)) painter->DrawScrollBarPart(c, horizontal, FPageUpRect, sbaPageUp, AreaState(sbaPageUp));
  if (!IsRectEmpty(FPageDownRect))
    painter->DrawScrollBarPart(c, horizontal, FPageDownRect, sbaPageDown, AreaState(sbaPageDown));
  // The finished picture reaches the screen in one copy, so the separate parts are not seen being
  // drawn.
  Canvas()->Draw(0, 0, FBitmap.get());
}

void TcxScrollBar::MouseEnter(TControl*) {
  if (Painter()->HotTracksButtons() || RepeatingArea()) Repaint();
}

void TcxScrollBar::MouseLeave(TControl*) {
  // A drag may go outside the bar, and the thumb must keep its pressed look meanwhile.
  if (FPressedArea == sbaThumb) return;
  FHotArea = sbaNone;
  Invalidate();
}

void TcxScrollBar::LookAndFeelChanged() {
  // The least thumb length depends on the painter and must be known before the rectangles are laid
  // out.
  CalcMinThumbSize();
  CalcRects();
  Invalidate();
}

void TcxScrollBar::ThemeChanged(TObject*) {
  CalcMinThumbSize();
  CalcRects();
  RefreshScrollBarPatterns();
  Invalidate();
  if (Parent()) Parent()->Realign();
}

// Cases that return have dealt with the message fully, calling the base themselves where needed;
// those that break pass it on to the base below.
void TcxScrollBar::Dispatch(TMessage& Message) {
  auto messageControl = [&] {
    auto* c = reinterpret_cast<TControl*>(Message.LParam);
    return c ? c : static_cast<TControl*>(this);
  };
  switch (Message.Msg) {
    // Reports the background as erased, since Paint covers the whole bar.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_CANCELMODE: CancelPress(); break;
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(Message);
      // The thumb exists only while the bar is enabled, so the layout has to follow the change.
      CalcRects();
      if (!Enabled()) CancelPress();
      Invalidate();
      return;
    case CM_VISIBLECHANGED:
      // A zero WParam means the bar is being hidden, which ends a press.
      if (Message.WParam == 0) CancelPress();
      break;
    case CM_MOUSEENTER:
      TCustomControl::Dispatch(Message);
      MouseEnter(messageControl());
      return;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      MouseLeave(messageControl());
      return;
    case CM_SYSCOLORCHANGE: RefreshScrollBarPatterns(); break;
    case CN_HSCROLL:
    // The low word is cast directly, so the order of TScrollCode must match the system's scroll
    // codes. A position sent along in the high word is not read.
    case CN_VSCROLL: DoScroll(static_cast<TScrollCode>(Message.WParamLo())); return;
    case CN_CTLCOLORSCROLLBAR:
      RefreshScrollBarPatterns();
      Message.Result = DefWindowProc(Handle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}
