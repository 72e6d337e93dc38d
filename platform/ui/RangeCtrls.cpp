/*
 * Implements three range controls that draw themselves: a progress bar, a pair of up-down buttons
 * and a track bar. Each keeps a position between two limits; the setters store a value, bring the
 * position back into range where needed and request a repaint, and PaintWindow derives the picture
 * from those fields. The up-down can be tied to another control, whose window procedure it
 * replaces and whose text mirrors the position, so the hook must come off before either object
 * goes away. The track bar maps positions to pixels and back with one pair of helpers, which
 * painting, hit testing and dragging share.
 */
#include "platform/ui/RangeCtrls.h"

#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"

TRAVEL_IMPLEMENT_CLASS(TProgressBar, TWinControl)
TRAVEL_IMPLEMENT_CLASS(TUpDown, TWinControl)
TRAVEL_IMPLEMENT_CLASS(TTrackBar, TWinControl)

// TProgressBar

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
  // PaintWindow fills the whole client rectangle, so nothing behind the bar needs drawing first.
  ControlStyle().Include(csOpaque);
  SetBounds(0, 0, 150, 16);
}

void TProgressBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.ExStyle |= WS_EX_STATICEDGE;
}

// The check comes before any assignment, so a refused range leaves the old limits and position as
// they were. It also gives std::clamp the ordered bounds it requires.
void TProgressBar::SetParams(int APosition, int AMin, int AMax) {
  if (AMax < AMin) throw EInvalidOperation("TProgressBar property out of range");
  FMin = AMin;
  FMax = AMax;
  FPosition = std::clamp(APosition, AMin, AMax);
  Invalidate();
}

void TProgressBar::SetPosition(int Value) { SetParams(Value, FMin, FMax); }

// Passing Max wraps and carries the excess: in 0..100 at 95 with a step of 10, 105 becomes 0 + 105
// % 100 = 5. Landing exactly on Max stays there, so a full bar is shown before the wrap. A
// negative step does not wrap; SetPosition stops it at Min.
void TProgressBar::StepIt() {
  int span = FMax - FMin;
  int pos = FPosition + FStep;
  if (span > 0 && pos > FMax) pos = FMin + (pos - FMin) % span;
  SetPosition(pos);
}

void TProgressBar::StepBy(int Delta) { SetPosition(FPosition + Delta); }

void TProgressBar::SetOrientation(TProgressBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // Width and height are swapped on purpose, so a 150 by 16 bar becomes 16 by 150 when it turns.
  SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TProgressBar::SetSmooth(bool Value) {
  FSmooth = Value;
  Invalidate();
}

void TProgressBar::PaintWindow(const PAINTSTRUCT& PS) {
  HDC dc = PS.hdc;
  TRect r = ClientRect();
  dc->FillRect(r, SolidBrush(GetSysColor(COLOR_BTNFACE)));
  InflateRect(r, -1, -1);
  bool horz = FOrientation == pbHorizontal;
  int length = horz ? r.Width() : r.Height();
  int span = FMax - FMin;
  // The product is formed in 64 bits because position times length can exceed an int. At 25 in
  // 0..100 over 148 pixels, 25 * 148 / 100 gives 37. An empty range fills nothing instead of
  // dividing by zero.
  int filled = span > 0 ? static_cast<int>(static_cast<long long>(FPosition - FMin) * length / span) : 0;
  TLogBrush bar = SolidBrush(GetSysColor(COLOR_HIGHLIGHT));
  if (FSmooth) {
    dc->FillRect(horz ? Rect(r.Left, r.Top, r.Left + filled, r.Bottom) : Rect(r.Left, r.Bottom - filled, r.Right, r.Bottom), bar);
    return;
  }
  // Classic blocks, two thirds as long as the bar is thick, two pixels apart.
  int block = std::max(2, (horz ? r.Height() : r.Width()) * 2 / 3);
  // A block is drawn whole as soon as its start lies below the filled length; only the end of the
  // bar cuts it. With a thickness of 14 a block is 9 long and they start every 11 pixels, so 12
  // filled pixels show blocks at 0..9 and 11..20.
  for (int at = 0; at < filled; at += block + 2) {
    int end = std::min(at + block, length);
    if (horz) dc->FillRect(Rect(r.Left + at, r.Top, r.Left + end, r.Bottom), bar);
    else dc->FillRect(Rect(r.Left, r.Bottom - end, r.Right, r.Bottom - at), bar);
  }
}

// TUpDown

namespace {
constexpr std::uintptr_t kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;
}  // namespace

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner) {
  ControlStyle() = TControlStyle{csCaptureMouse, csOpaque};
  SetBounds(0, 0, GetSystemMetrics(SM_CXVSCROLL), 24);
}

TUpDown::~TUpDown() { Unhook(); }

// Gives the associate back the procedure saved by SetAssociate. The destructor relies on this,
// since the installed lambda captures this object and must not outlive it.
void TUpDown::Unhook() {
  if (FAssociate != nullptr) {
    FAssociate->WindowProc = FAssociateProc;
    FAssociate->RemoveFreeNotification(this);
  }
  FAssociate = nullptr;
  FAssociateProc = nullptr;
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // The associate is being destroyed, so its procedure is left alone and only the pointers are
  // dropped; a later Unhook then finds nothing to undo.
  if (Operation == opRemove && AComponent == FAssociate) {
    FAssociate = nullptr;
    FAssociateProc = nullptr;
  }
}

void TUpDown::SetAssociate(TWinControl* Value) {
  // Setting the same associate again must stop here, or PlaceBesideAssociate would take the
  // buttons' width from it a second time.
  if (Value == FAssociate) return;
  Unhook();
  if (Value == nullptr) return;
  FAssociate = Value;
  FAssociate->FreeNotification(this);
  FAssociateProc = FAssociate->WindowProc;
  // The associate's arrow keys step the position.
  FAssociate->WindowProc = [this](TMessage& M) {
    if (M.Msg == WM_KEYDOWN && FArrowKeys && Enabled()) {
      bool up = FOrientation == udVertical ? M.WParam == VK_UP : M.WParam == VK_RIGHT;
      bool down = FOrientation == udVertical ? M.WParam == VK_DOWN : M.WParam == VK_LEFT;
      if (up || down) {
        // A key used for stepping ends here, so the associate does not also act on it, for
        // instance by moving a caret.
        StepBy(up ? btNext : btPrev);
        return;
      }
    }
    // Called through a copy, because handling the message may free or change the associate, which
    // clears FAssociateProc during the call.
    TWndMethod proc = FAssociateProc;
    proc(M);
  };
  PlaceBesideAssociate();
  UpdateAssociate();
}

// Each call narrows the associate by the buttons' width, so a repeat call needs that room given
// back first. With the associate at 10, 100 wide, and buttons 16 wide on the right, it shrinks to
// 84 and the buttons go to 94. On the left it moves to 26 and the buttons take 10. The second
// SetBounds reads the associate's bounds after the first has changed them.
void TUpDown::PlaceBesideAssociate() {
  if (FAssociate == nullptr) return;
  if (FAssociate->Parent() != nullptr && Parent() != FAssociate->Parent()) SetParent(FAssociate->Parent());
  // The associate gives up room for the buttons on its side.
  TWinControl* a = FAssociate;
  int w = Width();
  a->SetBounds(FAlignButton == udLeft ? a->Left() + w : a->Left(), a->Top(), std::max(0, a->Width() - w), a->Height());
  SetBounds(FAlignButton == udLeft ? a->Left() - w : a->Left() + a->Width(), a->Top(), w, a->Height());
}

void TUpDown::SetAlignButton(TUDAlignButton Value) {
  if (FAlignButton == Value) return;
  FAlignButton = Value;
  if (FAssociate != nullptr) {
    // Give the room back, then take it on the other side.
    TWinControl* a = FAssociate;
    int w = Width();
    // Value is the new side, so the buttons were on the other one: only when they stood on the
    // left must the left edge move back by their width.
    a->SetBounds(Value == udLeft ? a->Left() : a->Left() - w, a->Top(), a->Width() + w, a->Height());
    PlaceBesideAssociate();
  }
}

void TUpDown::UpdateAssociate() {
  if (FAssociate == nullptr) return;
  String s = IntToStr(std::abs(FPosition));
  // Separators go in from the right, so an insertion does not shift the places still to come:
  // 1234567 becomes 1234,567 and then 1,234,567. The sign is added afterwards, so it does not
  // count as a digit.
  if (FThousands)
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<std::size_t>(i), 1, FormatSettings.ThousandSeparator);
  FAssociate->SetText(FPosition < 0 ? "-" + s : s);
}

void TUpDown::SetMin(int Value) {
  FMin = Value;
  SetPosition(FPosition);
}

void TUpDown::SetMax(int Value) {
  FMax = Value;
  SetPosition(FPosition);
}

void TUpDown::SetPosition(int Value) {
  // Min may lie above Max here, so the bounds are put in order before the clamp. OnChanging is not
  // asked on this path, only in StepBy.
  FPosition = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
  UpdateAssociate();
}

void TUpDown::SetThousands(bool Value) {
  FThousands = Value;
  UpdateAssociate();
}

void TUpDown::SetOrientation(TUDOrientation Value) {
  FOrientation = Value;
  Invalidate();
}

// Without a handler a change is allowed; a handler refuses it by clearing allow.
bool TUpDown::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TUpDown::Click(TUDBtnType Button) {
  if (OnClick) OnClick(this, Button);
}

void TUpDown::StepBy(TUDBtnType Button) {
  // What the user typed in the associate counts (thousands separators aside).
  if (FAssociate != nullptr) {
    String t;
    for (char c : FAssociate->Text())
      if (c != FormatSettings.ThousandSeparator) t += c;
    int typed = 0;
    // Text that is no number leaves the position alone. A typed number is taken over before
    // OnChanging is asked, so it stays even when the step is refused.
    if (TryStrToInt(t, typed)) FPosition = std::clamp(typed, std::min(FMin, FMax), std::max(FMin, FMax));
  }
  // With Min 100, Max 0 and an increment of 5, lo is 0, hi is 100 and btNext steps by -5.
  int lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  // With Min above Max the buttons step the other way.
  int step = (FMin <= FMax ? 1 : -1) * (Button == btNext ? FIncrement : -FIncrement);
  // The sum is 64-bit so that a step near the limits of int is compared correctly. Wrapping goes
  // to the opposite end without carrying the excess: in 0..10 at 9, a step of 5 gives 14 and then
  // 0.
  long long pos = static_cast<long long>(FPosition) + step;
  if (pos > hi) pos = FWrap ? lo : hi;
  if (pos < lo) pos = FWrap ? hi : lo;
  TObjectRef alive(this);
  // The order matters: OnChanging is asked only when the position would move, and alive is read
  // after the handler, which may have freed this control.
  if (pos != FPosition && CanChange() && alive) {
    FPosition = static_cast<int>(pos);
    UpdateAssociate();
  }
  // The click is reported even if the position stayed at a limit or the change was refused.
  if (alive) Click(Button);
}

// The halves must match those PaintWindow draws. At a width of 17 the split is at 8, so X = 8
// already counts as the right button.
TUDBtnType TUpDown::ButtonAt(TPoint P) const {
  if (FOrientation == udVertical) return P.Y < Height() / 2 ? btNext : btPrev;
  return P.X >= Width() / 2 ? btNext : btPrev;
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWinControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // Focus goes to the associate, whose hooked procedure handles the arrow keys.
  if (FAssociate != nullptr && FAssociate->CanFocus() && !FAssociate->Focused()) FAssociate->SetFocus();
  FPressed = ButtonAt({X, Y});
  Invalidate();
  TObjectRef alive(this);
  StepBy(static_cast<TUDBtnType>(FPressed));
  // The first step is done at once; the timer only adds repeats, and starts only if the handlers
  // left the control and its window in place.
  if (alive && HandleAllocated()) SetTimer(Handle(), kRepeatTimer, kFirstRepeatMs);
}

void TUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWinControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FPressed = -1;
  if (HandleAllocated()) KillTimer(Handle(), kRepeatTimer);
  Invalidate();
}

void TUpDown::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      if (Message.WParam != kRepeatTimer) break;
      // Held down: the step repeats while the mouse stays on the button it pressed.
      if (FPressed >= 0 && GetCapture() == Handle()) {
        TPoint p;
        GetCursorPos(p);
        p = ScreenToClient(p);
        // Off the pressed button the timer keeps running without stepping, so moving back resumes
        // the repeat.
        if (PtInRect(ClientRect(), p) && ButtonAt(p) == FPressed) StepBy(static_cast<TUDBtnType>(FPressed));
        // Setting the same timer id replaces its interval, so the initial 400 ms wait gives way to
        // 100 ms between steps.
        if (HandleAllocated()) SetTimer(Handle(), kRepeatTimer, kRepeatMs);
      } else {
        KillTimer(Handle(), kRepeatTimer);
      }
      return;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      // A cancelled press gets no normal release, so the button pops up and the repeat stops here;
      // the base class still sees the message.
      FPressed = -1;
      if (HandleAllocated()) KillTimer(Handle(), kRepeatTimer);
      Invalidate();
      break;
    default: break;
  }
  TWinControl::Dispatch(Message);
}

void TUpDown::PaintWindow(const PAINTSTRUCT& PS) {
  HDC dc = PS.hdc;
  TRect r = ClientRect();
  UINT inactive = Enabled() ? 0u : UINT(DFCS_INACTIVE);
  auto state = [&](TUDBtnType B) { return inactive | (FPressed == B ? UINT(DFCS_PUSHED) : 0u); };
  if (FOrientation == udVertical) {
    TRect up = Rect(r.Left, r.Top, r.Right, r.Top + r.Height() / 2), down = Rect(r.Left, up.Bottom, r.Right, r.Bottom);
    dc->DrawFrameControl(up, DFC_SCROLL, DFCS_SCROLLUP | state(btNext));
    dc->DrawFrameControl(down, DFC_SCROLL, DFCS_SCROLLDOWN | state(btPrev));
  } else {
    TRect left = Rect(r.Left, r.Top, r.Left + r.Width() / 2, r.Bottom), right = Rect(left.Right, r.Top, r.Right, r.Bottom);
    dc->DrawFrameControl(left, DFC_SCROLL, DFCS_SCROLLLEFT | state(btPrev));
    dc->DrawFrameControl(right, DFC_SCROLL, DFCS_SCROLLRIGHT | state(btNext));
  }
}

// TTrackBar

namespace {
constexpr int kThumbThick = 11;  // across the channel: the thumb's width on a horizontal bar
constexpr int kThumbLong = 21;
constexpr int kEndMargin = 8;
}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
  ControlStyle() = TControlStyle{csCaptureMouse, csClickEvents, csOpaque};
  SetBounds(0, 0, 150, 45);
  SetTabStop(true);
}

void TTrackBar::SetMin(int Value) {
  FMin = Value;
  // The other limit is pushed along, so Min never exceeds Max, as the clamp below requires.
  FMax = std::max(FMax, Value);
  FPosition = std::clamp(FPosition, FMin, FMax);
  Invalidate();
}

void TTrackBar::SetMax(int Value) {
  FMax = Value;
  FMin = std::min(FMin, Value);
  FPosition = std::clamp(FPosition, FMin, FMax);
  Invalidate();
}

// Does not raise OnChange. The key and mouse handlers compare the position before and after and
// call Changed themselves.
void TTrackBar::SetPosition(int Value) {
  Value = std::clamp(Value, FMin, FMax);
  if (Value == FPosition) return;
  FPosition = Value;
  Invalidate();
}

void TTrackBar::SetFrequency(int Value) {
  // Painting advances by this value from tick to tick, so zero would keep its loop from ending.
  FFrequency = std::max(Value, 1);
  Invalidate();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TTrackBar::SetTickMarks(TTickMark Value) {
  FTickMarks = Value;
  Invalidate();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
  FTickStyle = Value;
  Invalidate();
}

void TTrackBar::Changed() {
  if (OnChange) OnChange(this);
}

// The thumb's centre at Min: 8 + 11 / 2 = 13, which puts the thumb's near edge at 8, level with
// the end of the drawn channel.
int TTrackBar::ChannelStart() const { return kEndMargin + kThumbThick / 2; }

int TTrackBar::ChannelLength() const {
  int extent = FOrientation == trHorizontal ? Width() : Height();
  // At least 1, because PixelToPos divides by it. A bar 150 wide gives 150 - 26 = 124.
  return std::max(1, extent - 2 * ChannelStart());
}

int TTrackBar::PosToPixel(int Pos) const {
  int span = FMax - FMin;
  // In 0..10 on a channel of 124, position 5 lands at 13 + 62 = 75.
  return ChannelStart() + (span > 0 ? static_cast<int>(static_cast<long long>(Pos - FMin) * ChannelLength() / span) : 0);
}

int TTrackBar::PixelToPos(int Pixel) const {
  int span = FMax - FMin;
  if (span <= 0) return FMin;
  long long p = static_cast<long long>(Pixel - ChannelStart()) * span;
  // Rounds to the nearest position by adding half a channel length before dividing. The half takes
  // the sign of p because integer division truncates towards zero. Pixel 82 in 0..10 gives (690 +
  // 62) / 124 = 6, where plain division gives 5.
  int pos = FMin + static_cast<int>((p + (p >= 0 ? ChannelLength() / 2 : -ChannelLength() / 2)) / ChannelLength());
  return std::clamp(pos, FMin, FMax);
}

TRect TTrackBar::ThumbRect() const {
  int c = PosToPixel(FPosition);
  // The thumb moves away from the side that carries ticks. With tmBoth it spans 8 to 29 across the
  // bar, leaving 3..6 and 31..34 for the marks.
  int cross = FTickMarks == tmTopLeft ? 16 : FTickMarks == tmBoth ? 12 : 8;
  if (FOrientation == trHorizontal) return Rect(c - kThumbThick / 2, cross - 4, c - kThumbThick / 2 + kThumbThick, cross - 4 + kThumbLong);
  return Rect(cross - 4, c - kThumbThick / 2, cross - 4 + kThumbLong, c - kThumbThick / 2 + kThumbThick);
}

void TTrackBar::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  int pos = FPosition;
  switch (Key) {
    case VK_LEFT: case VK_UP: pos -= FLineSize; break;
    case VK_RIGHT: case VK_DOWN: pos += FLineSize; break;
    case VK_PRIOR: pos -= FPageSize; break;
    case VK_NEXT: pos += FPageSize; break;
    case VK_HOME: pos = FMin; break;
    case VK_END: pos = FMax; break;
    default: return;
  }
  // A handled key is consumed even when the thumb already stands at the limit.
  Key = 0;
  int before = FPosition;
  SetPosition(pos);
  if (FPosition != before) Changed();
}

void TTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWinControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (CanFocus() && !Focused()) SetFocus();
  TRect thumb = ThumbRect();
  int before = FPosition;
  if (PtInRect(thumb, {X, Y})) {
    FDragging = true;
    // Remembers how far from the thumb's centre it was gripped, so it does not jump on the first
    // move. Gripped at 78 with the centre at 75, a move to 90 is evaluated as 87.
    FGrab = Along({X, Y}) - PosToPixel(FPosition);
    return;
  }
  // Beside the thumb: a page towards the mouse.
  SetPosition(Along({X, Y}) < PosToPixel(FPosition) ? FPosition - FPageSize : FPosition + FPageSize);
  if (FPosition != before) Changed();
}

void TTrackBar::MouseMove(TShiftState Shift, int X, int Y) {
  TWinControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  int before = FPosition;
  SetPosition(PixelToPos(Along({X, Y}) - FGrab));
  if (FPosition != before) Changed();
}

void TTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWinControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) FDragging = false;
}

void TTrackBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Asks for the arrow keys, which a dialog would otherwise use to move the focus.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED:
      // The base class goes first, so the repaint shows the new focus or enabled state.
      TWinControl::Dispatch(Message);
      Invalidate();
      return;
    default: TWinControl::Dispatch(Message);
  }
}

void TTrackBar::PaintWindow(const PAINTSTRUCT& PS) {
  HDC dc = PS.hdc;
  TRect client = ClientRect();
  dc->FillRect(client, SolidBrush(ColorToRGB(Color())));
  bool horz = FOrientation == trHorizontal;
  TRect thumb = ThumbRect();
  int mid = horz ? (thumb.Top + thumb.Bottom) / 2 : (thumb.Left + thumb.Right) / 2;
  int from = kEndMargin, to = (horz ? Width() : Height()) - kEndMargin;
  TRect channel = horz ? Rect(from, mid - 2, to, mid + 2) : Rect(mid - 2, from, mid + 2, to);
  dc->DrawEdge(channel, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  dc->FillRect(channel, SolidBrush(GetSysColor(COLOR_WINDOW)));
  if (FTickStyle == tsAuto) {
    // Ticks at every Frequency, and at both ends.
    TLogBrush ink = SolidBrush(GetSysColor(COLOR_BTNTEXT));
    auto tick = [&](int Pos) {
      int p = PosToPixel(Pos);
      if (FTickMarks != tmTopLeft) {
        int a = horz ? thumb.Bottom + 2 : thumb.Right + 2;
        dc->FillRect(horz ? Rect(p, a, p + 1, a + 3) : Rect(a, p, a + 3, p + 1), ink);
      }
      if (FTickMarks != tmBottomRight) {
        int a = horz ? thumb.Top - 5 : thumb.Left - 5;
        dc->FillRect(horz ? Rect(p, a, p + 1, a + 3) : Rect(a, p, a + 3, p + 1), ink);
      }
    };
    // Max gets its own tick because the steps may miss it: 0..10 at a frequency of 3 marks 0, 3, 6
    // and 9, then 10.
    for (int p = FMin; p < FMax; p += FFrequency) tick(p);
    tick(FMax);
  }
  TRect t = thumb;
  dc->DrawEdge(t, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  if (Focused()) {
    TRect f = client;
    dc->DrawFocusRect(f);
  }
}
