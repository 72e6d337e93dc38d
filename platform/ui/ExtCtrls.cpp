/*
 * Implements a timer and a set of simple visual controls: panel, bevel, shape, image, paint box,
 * splitter and radio group. Their setters store a value and then repaint, lay out again or
 * recreate the window, whichever the value affects. The panel can also fit its own size to its
 * children after each alignment, which needs the sizes docked clients had before the dock manager
 * moved them. The splitter carries its drag state from mouse down through the moves to mouse up.
 * The radio group keeps one button for each string of its list and rebuilds them when the list
 * changes.
 */
#include "platform/ui/ExtCtrls.h"

#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/PublishedControls.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TTimer, TComponent)

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
  // The callback holds a raw pointer to this object, so the system timer must not outlive it.
  if (FId != 0) KillTimer(0, FId);
}

// Restarts from nothing: a running timer is killed first, so changing the interval or the handler
// also begins a new full interval. The timer runs only when it is enabled, has a nonzero interval
// and has a handler; FId is 0 while none runs.
void TTimer::UpdateTimer() {
  if (FId != 0) KillTimer(0, FId);
  FId = 0;
  if (FEnabled && FInterval != 0 && FOnTimer) {
    FId = SetTimer(0, 0, FInterval, [this](HWND, UINT, std::uintptr_t, DWORD) {
      // The callback is entered from the message loop, so an exception of the handler is dealt
      // with here and does not leave the callback.
      try {
        Timer();
      } catch (...) {
        HandleException(this);
      }
    });
  }
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  UpdateTimer();
}

void TTimer::Timer() {
  if (FOnTimer) FOnTimer(this);
}

// Frame3D

void Frame3D(HDC DC, TRect& R, COLORREF TopLeft, COLORREF BottomRight, int Width) {
  // Each round draws a frame one pixel wide and shrinks R, so the caller gets back the area left
  // inside: (0, 0, 185, 41) with Width 2 becomes (2, 2, 183, 39). The top and left lines stop one
  // pixel short, which gives the top right and bottom left corners to BottomRight. The loop ends
  // early when nothing is left of R.
  for (int i = 0; i < Width && R.Width() > 0 && R.Height() > 0; ++i) {
    DC->FillRect(Rect(R.Left, R.Top, R.Right - 1, R.Top + 1), SolidBrush(TopLeft));
    DC->FillRect(Rect(R.Left, R.Top, R.Left + 1, R.Bottom - 1), SolidBrush(TopLeft));
    DC->FillRect(Rect(R.Right - 1, R.Top, R.Right, R.Bottom), SolidBrush(BottomRight));
    DC->FillRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), SolidBrush(BottomRight));
    InflateRect(R, -1, -1);
  }
}

// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle() = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                 csDoubleClicks, csReplicatable};
  SetBounds(0, 0, 185, 41);
}

void TCustomPanel::Changed() {
  // Bevels and border decide how much room AdjustClientRect leaves, so the children need a new
  // alignment as well as the panel a repaint.
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}
void TCustomPanel::SetBevelInner(TPanelBevel Value) {
  FBevelInner = Value;
  Changed();
}
void TCustomPanel::SetBevelOuter(TPanelBevel Value) {
  FBevelOuter = Value;
  Changed();
}
void TCustomPanel::SetBevelWidth(int Value) {
  FBevelWidth = std::max(1, Value);
  Changed();
}
void TCustomPanel::SetBorderWidth(int Value) {
  FBorderWidth = std::max(0, Value);
  Changed();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is an extended window style that CreateParams sets, so it takes effect with a new
  // window.
  RecreateWnd();
}

void TCustomPanel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  // Switching it on fits the panel at once through AlignControls; switching it off leaves the size
  // as it is.
  if (Value) Realign();
}

void TCustomPanel::AlignControls(TControl* AControl) {
  const bool docking = UseDockManager() && DockManager() != nullptr;
  // Remembers, once the clients have their room, which of them are shown.
  auto noteShown = [this, docking] {
    FDockClientsShown.clear();
    if (!docking) return;
    for (int i = 0; i < DockClientCount(); ++i)
      FDockClientsShown.emplace_back(TObjectRef(DockClients(i)), DockClients(i)->Visible());
  };
  // FitToControls sets FAutoSizing around its SetBounds, so an alignment caused by that resize
  // takes this plain path and does not start another fit.
  if (!FAutoSize || FAutoSizing || AlignDisabled()) {
    TCustomControl::AlignControls(AControl);
    // While alignment is disabled the earlier record stays, because the clients have not been
    // given their room yet.
    if (!AlignDisabled()) noteShown();
    return;
  }
  // The dock manager gives its clients their room at the end of the alignment: the size a
  // client came in with, or was given since, is the one it has before. A client that was
  // hidden while others stayed shown comes back into the room they have: the size it had
  // when it was hidden may be one the site was given otherwise since.
  std::vector<std::pair<TControl*, TRect>> asked;
  if (docking) {
    // Looks a client up in the record of the last alignment. Known stays apart from the result, so
    // that a client docked since then is not mistaken for one that was hidden.
    auto wasShown = [this](TControl* C, bool& Known) {
      for (const auto& [ref, shown] : FDockClientsShown)
        if (ref.Get() == C) {
          Known = true;
          return shown;
        }
      Known = false;
      return false;
    };
    bool othersShown = false;
    for (int i = 0; i < DockClientCount(); ++i) {
      bool known = false;
      TControl* c = DockClients(i);
      // Counts only clients shown both now and at the last alignment; if there are none, a client
      // that comes back keeps the size it had.
      if (c->Visible() && wasShown(c, known) && known) othersShown = true;
    }
    const TRect room = ClientRect();
    for (int i = 0; i < DockClientCount(); ++i) {
      TControl* c = DockClients(i);
      if (c->Parent() != this) continue;
      TRect b = c->BoundsRect();
      bool known = false;
      const bool shownBefore = wasShown(c, known);
      // A client that reappears beside others is cut to the present room: bounds from 0 to 300 in
      // a client area 200 wide end at 200. The inner max keeps the right and bottom edges from
      // falling before the left and top ones.
      if (othersShown && known && !shownBefore && c->Visible()) {
        b.Right = std::min(b.Right, std::max(b.Left, room.Right));
        b.Bottom = std::min(b.Bottom, std::max(b.Top, room.Bottom));
      }
      asked.emplace_back(c, b);
    }
  }
  // This call may overwrite the clients' bounds, so the sizes they ask for have to be collected
  // before it and used after it.
  TCustomControl::AlignControls(AControl);
  FitToControls(asked);
  noteShown();
}

// Sizes the panel to the farthest right and bottom edges of its visible children. Asked holds the
// bounds docked clients had before the alignment, which replace their current ones here.
void TCustomPanel::FitToControls(const std::vector<std::pair<TControl*, TRect>>& Asked) {
  // A direction that the panel's own alignment governs is left alone: alTop and alBottom fix the
  // width, alLeft and alRight the height, and alClient both.
  const bool fitWidth = Align() != alClient && Align() != alTop && Align() != alBottom;
  const bool fitHeight = Align() != alClient && Align() != alLeft && Align() != alRight;
  if (!fitWidth && !fitHeight) return;
  const TRect client = ClientRect();
  TRect inner = client;
  AdjustClientRect(inner);
  bool any = false;
  int right = 0, bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    TRect b = c->BoundsRect();
    // Docked clients fill the whole client area; other children keep the bevels and the
    // border beside them.
    bool docked = false;
    for (const auto& [control, bounds] : Asked) {
      if (control != c) continue;
      b = bounds;
      docked = true;
      break;
    }
    right = std::max(right, b.Right + (docked ? 0 : client.Right - inner.Right));
    bottom = std::max(bottom, b.Bottom + (docked ? 0 : client.Bottom - inner.Bottom));
    any = true;
  }
  // A plain panel without visible children keeps its size, while an empty dock site goes on and
  // shrinks to a client area of zero in the directions it fits.
  if (!any && !DockSite()) return;
  // Width less client width is the window's own frame, which is added to the room the children
  // need. With a width of 185, a client width of 181, a child ending at 100 and an inset of 1, the
  // result is 4 + 101 = 105.
  const int w = fitWidth ? Width() - client.Width() + right : Width();
  const int h = fitHeight ? Height() - client.Height() + bottom : Height();
  if (w == Width() && h == Height()) return;
  // The flag has to be cleared on the exception path too, or the panel would never fit itself
  // again.
  FAutoSizing = true;
  try {
    SetBounds(Left(), Top(), w, h);
  } catch (...) {
    FAutoSizing = false;
    throw;
  }
  FAutoSizing = false;
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomPanel::AdjustClientRect(TRect& R) const {
  // Must agree with the frames Paint draws, or children would cover them. With a border of 2, an
  // outer bevel of width 1 and no inner one, the inset is 3; a bvSpace bevel takes room like a
  // visible one.
  int inset = FBorderWidth + (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
  InflateRect(R, -inset, -inset);
}

void TCustomPanel::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  COLORREF face = ColorToRGB(Color());
  // Each frame shrinks r, so the order of the calls below sets the nesting: outer bevel, border,
  // inner bevel, and then the face and the caption in what remains.
  auto bevel = [&](TPanelBevel B) {
    if (B == bvNone) return;
    if (B == bvSpace) Frame3D(dc, r, face, face, FBevelWidth);
    else Frame3D(dc, r, B == bvLowered ? shadow : light, B == bvLowered ? light : shadow, FBevelWidth);
  };
  bevel(FBevelOuter);
  Frame3D(dc, r, face, face, FBorderWidth);
  bevel(FBevelInner);
  dc->FillRect(r, SolidBrush(face));
  if (Caption().empty()) return;
  // Indexed by the alignment value, so the entries have to stay in the order of the TAlignment
  // constants.
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  dc->SetBkMode(TRANSPARENT);
  dc->SelectFont(Font()->LogFont());
  dc->SetTextColor(ColorToRGB(Font()->Color()));
  dc->DrawText(Caption(), r, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | kAlign[FAlignment]);
}

void TCustomPanel::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) Invalidate();
  TCustomControl::Dispatch(Message);
}

// TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  ControlStyle().Include(csReplicatable);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  HDC dc = Canvas()->Handle();
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  COLORREF first = FStyle == bsLowered ? shadow : light;
  COLORREF second = FStyle == bsLowered ? light : shadow;
  int w = Width(), h = Height();
  auto line = [&](TRect R, COLORREF C) { dc->FillRect(R, SolidBrush(C)); };
  switch (FShape) {
    case bsBox: {
      TRect r = ClientRect();
      Frame3D(dc, r, first, second, 1);
      break;
    }
    case bsFrame: {
      // Etched: two offset frames.
      TRect outer = Rect(0, 0, w - 1, h - 1);
      TRect inner = Rect(1, 1, w, h);
      // The two frames cross near the corners, and the outer one is drawn second so that its color
      // stays on top there.
      Frame3D(dc, inner, second, second, 1);
      Frame3D(dc, outer, first, first, 1);
      break;
    }
    case bsTopLine:
      line(Rect(0, 0, w, 1), first);
      line(Rect(0, 1, w, 2), second);
      break;
    case bsBottomLine:
      line(Rect(0, h - 2, w, h - 1), first);
      line(Rect(0, h - 1, w, h), second);
      break;
    case bsLeftLine:
      line(Rect(0, 0, 1, h), first);
      line(Rect(1, 0, 2, h), second);
      break;
    case bsRightLine:
      line(Rect(w - 2, 0, w - 1, h), first);
      line(Rect(w - 1, 0, w, h), second);
      break;
    case bsSpacer: break;
  }
}

TRAVEL_IMPLEMENT_CLASS(TCustomPanel, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TPanel, TCustomPanel)


namespace {
// Forms read from component streams make these by their class names.
const bool kExtCtrlsRegistered = [] {
  // Runs while the constant is initialized, before any form can be read by the program's normal
  // flow.
  RegisterClasses({TPanel::StaticClass(), TTimer::StaticClass()});
  return true;
}();
}  // namespace

TRAVEL_PUBLISHED(TPanel) {
  namespace pub = travel::ui::published;
  pub::Align(P);
  // The properties are bound to the ordinary setters, so a value set through this table gets the
  // same treatment as one set in code: a BevelWidth of 0 becomes 1.
  P.Property("Alignment", &TPanel::Alignment, &TPanel::SetAlignment).Default(taCenter);
  pub::Anchors(P);
  P.Property("AutoSize", &TPanel::AutoSize, &TPanel::SetAutoSize).Default(false);
  P.Property("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner).Default(bvNone);
  P.Property("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter).Default(bvRaised);
  P.Property("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth).Default(1);
  P.Property("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth).Default(0);
  P.Property("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle).Default(bsNone);
  pub::Caption(P);
  pub::Color(P);
  P.Property("UseDockManager", &TPanel::UseDockManager, &TPanel::SetUseDockManager).Default(false);
  P.Property("DockSite", &TPanel::DockSite, &TPanel::SetDockSite).Default(false);
  pub::DragAndEnabled(P);
  pub::Font(P);
  pub::Parents(P, true);
  pub::HintAndTab(P, false);
  pub::Visible(P);
  pub::ContainerEvents(P);
}
TRAVEL_IMPLEMENT_CLASS(TBevel, TGraphicControl)

// TShape

TRAVEL_IMPLEMENT_CLASS(TShape, TGraphicControl)

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  SetBounds(0, 0, 65, 65);
  // The pen and the brush can be changed directly through their own properties, so the shape
  // listens to them to know when to repaint.
  FPen->SetOnChange([this](TObject*) { Invalidate(); });
  FBrush->SetOnChange([this](TObject*) { Invalidate(); });
}

TShape::~TShape() = default;

void TShape::SetShape(TShapeType Value) {
  FShape = Value;
  Invalidate();
}

// Assigns into the shape's own pen and does not take the pointer, so Value stays with the caller.
void TShape::SetPen(TPen* Value) { FPen->Assign(Value); }

void TShape::SetBrush(TBrush* Value) { FBrush->Assign(Value); }

void TShape::Paint() {
  TCanvas* c = Canvas();
  c->SetPen(FPen.get());
  c->SetBrush(FBrush.get());
  // The pen's middle runs on the bounds: half the pen inside.
  int pw = FPen->Width();
  // For a width of 65 and a pen of 3, x is 1 and w is 63: the right line is centered on pixel 63
  // and covers 62 to 64, just inside the bounds.
  int x = pw / 2, y = x;
  int w = Width() - pw + 1, h = Height() - pw + 1;
  // A pen of width 0 still draws one pixel, so the size is brought back to what a pen of width 1
  // gives.
  if (pw == 0) {
    --w;
    --h;
  }
  // The equal-sided shapes take the shorter side and are centered along the longer one: w 65 and h
  // 101 give y = 18 and h = 65.
  if (w < h && (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle)) {
    y += (h - w) / 2;
    h = w;
  } else if (h < w && (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle)) {
    x += (w - h) / 2;
    w = h;
  }
  switch (FShape) {
    case stRectangle:
    case stSquare: c->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    case stRoundSquare: c->RoundRect(x, y, x + w, y + h, w / 4, h / 4); break;
    case stEllipse:
    case stCircle: c->Ellipse(x, y, x + w, y + h); break;
  }
}

// TImage

TRAVEL_IMPLEMENT_CLASS(TImage, TGraphicControl)

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  SetBounds(0, 0, 105, 105);
  // Reached both when another picture is assigned and when the present one changes in place.
  FPicture->SetOnChange([this](TObject*) { PictureChanged(); });
}

TImage::~TImage() = default;

void TImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TImage::SetStretch(bool Value) {
  FStretch = Value;
  Invalidate();
}

void TImage::SetCenter(bool Value) {
  FCenter = Value;
  Invalidate();
}

void TImage::SetProportional(bool Value) {
  FProportional = Value;
  Invalidate();
}

void TImage::SetTransparent(bool Value) {
  FTransparent = Value;
  PictureChanged();
}

void TImage::SetAutoSize(bool Value) {
  FAutoSize = Value;
  PictureChanged();
}

void TImage::PictureChanged() {
  if (TGraphic* g = FPicture->Graphic()) {
    // Written only when it differs, so if the graphic reports this as a change, the nested call
    // finds nothing to set and the recursion ends.
    if (g->Transparent() != FTransparent) g->SetTransparent(FTransparent);
    if (FAutoSize && g->Width() > 0 && g->Height() > 0) SetBounds(Left(), Top(), g->Width(), g->Height());
  }
  Invalidate();
}

TRect TImage::DestRect() const {
  int w = FPicture->Width(), h = FPicture->Height();
  int cw = ClientWidth(), ch = ClientHeight();
  // Proportional alone only shrinks a picture that is too large; together with Stretch it also
  // enlarges a small one. With neither, the picture keeps its own size.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      double aspect = static_cast<double>(w) / h;
      if (w > h) {
        w = cw;
        h = static_cast<int>(cw / aspect);
        // Fitting the longer side first can still overflow the other. A 200 by 100 picture in a
        // client of 105 by 40 first becomes 105 by 52, then 80 by 40.
        if (h > ch) {
          h = ch;
          w = static_cast<int>(ch * aspect);
        }
      } else {
        h = ch;
        w = static_cast<int>(ch * aspect);
        if (w > cw) {
          w = cw;
          h = static_cast<int>(cw / aspect);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r = Rect(0, 0, w, h);
  // For a picture larger than the client the offset is negative, so its middle is what shows:
  // width 205 in 105 starts at -50.
  if (FCenter) OffsetRect(r, (cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::Paint() {
  TGraphic* g = FPicture->Graphic();
  if (g == nullptr || g->Empty()) return;
  Canvas()->StretchDraw(DestRect(), g);
}

// TPaintBox

TRAVEL_IMPLEMENT_CLASS(TPaintBox, TGraphicControl)

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
  ControlStyle().Include(csReplicatable);
  SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
  // The canvas gets the control's font and color before the handler runs, so drawing there starts
  // from these settings each time.
  Canvas()->Font()->Assign(Font());
  Canvas()->Brush()->SetColor(Color());
  if (OnPaint) OnPaint(this);
}

// TSplitter

TRAVEL_IMPLEMENT_CLASS(TSplitter, TGraphicControl)

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
}

void TSplitter::SetBeveled(bool Value) {
  FBeveled = Value;
  Invalidate();
}

void TSplitter::RequestAlign() {
  TGraphicControl::RequestAlign();
  bool horizontal = Align() == alLeft || Align() == alRight;
  // Only the standard cursors are switched with the direction; any other cursor that was set
  // stays.
  if (Cursor() == crHSplit || Cursor() == crVSplit || Cursor() == crDefault) SetCursor(horizontal ? crHSplit : crVSplit);
}

TControl* TSplitter::FindControl() const {
  if (Parent() == nullptr) return nullptr;
  // The aligned control that touches the splitter on the side it is aligned to.
  TPoint p{Left(), Top()};
  switch (Align()) {
    case alLeft: --p.X; break;
    case alRight: p.X += Width(); break;
    case alTop: --p.Y; break;
    case alBottom: p.Y += Height(); break;
    default: return nullptr;
  }
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    TControl* c = Parent()->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    TRect r = c->BoundsRect();
    // An empty rectangle contains no point, so a control sized down to zero is widened by one
    // pixel toward the tested point. With the splitter at 100 and a left control of width 0 there,
    // the range 99 to 100 holds the point 99, and the control can be dragged open again.
    if (r.Width() == 0) {
      if (Align() == alLeft) --r.Left;
      else ++r.Right;
    }
    if (r.Height() == 0) {
      if (Align() == alTop) --r.Top;
      else ++r.Bottom;
    }
    if (PtInRect(r, p)) return c;
  }
  return nullptr;
}

int TSplitter::SizeFor(int Pos) const {
  int delta = Pos - FDownPos;
  // A control on the right or bottom grows as the bar moves toward zero: start size 120, pressed
  // at 200 and now at 180, gives 140.
  if (Align() == alRight || Align() == alBottom) delta = -delta;
  // In a small parent FMaxSize can fall below FMinSize; the max keeps the bounds in the order
  // std::clamp requires, and the minimum wins.
  return std::clamp(FStartSize + delta, FMinSize, std::max(FMinSize, FMaxSize));
}

void TSplitter::ApplySize(int Size) {
  if (FControl == nullptr) return;
  if (Align() == alLeft || Align() == alRight) FControl->SetWidth(Size);
  else FControl->SetHeight(Size);
}

void TSplitter::DrawLine() {
  if (Parent() == nullptr || !Parent()->HandleAllocated()) return;
  // An inverted bar where the splitter would go: drawn twice, it is gone.
  HDC dc = GetDC(Parent()->Handle());
  if (dc == nullptr) return;
  TRect r = BoundsRect();
  if (Align() == alLeft || Align() == alRight) OffsetRect(r, FLinePos - r.Left, 0);
  else OffsetRect(r, 0, FLinePos - r.Top);
  dc->InvertRect(r);
  ReleaseDC(Parent()->Handle(), dc);
  FLineShown = !FLineShown;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || (FControl = FindControl()) == nullptr) return;
  bool horizontal = Align() == alLeft || Align() == alRight;
  // Kept in the parent's coordinates, because with rsUpdate the splitter itself moves during the
  // drag and X and Y are relative to it.
  FDownPos = horizontal ? Left() + X : Top() + Y;
  FStartSize = horizontal ? FControl->Width() : FControl->Height();
  // The room there is: the parent's client less every control aligned on this axis, with
  // MinSize left for the rest.
  FMaxSize = (horizontal ? Parent()->ClientWidth() : Parent()->ClientHeight()) - FMinSize;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    TControl* c = Parent()->Controls(i);
    if (!c->Visible()) continue;
    if (horizontal && (c->Align() == alLeft || c->Align() == alRight)) FMaxSize -= c->Width();
    if (!horizontal && (c->Align() == alTop || c->Align() == alBottom)) FMaxSize -= c->Height();
  }
  // The loop also subtracted the control being sized, so its width or height is given back. A
  // client width of 400, MinSize 30, a left control of 100 and this splitter of 3 allow 400 - 30 -
  // 103 + 100 = 367.
  FMaxSize += FStartSize;
  FNewSize = FStartSize;
  FDragging = true;
  FLinePos = horizontal ? Left() : Top();
  if (FResizeStyle == rsLine || FResizeStyle == rsPattern) DrawLine();
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging || FControl == nullptr) return;
  bool horizontal = Align() == alLeft || Align() == alRight;
  int size = SizeFor(horizontal ? Left() + X : Top() + Y);
  bool accept = true;
  if (OnCanResize) OnCanResize(this, size, accept);
  // A refused size leaves FNewSize alone, so the release applies the last size that was accepted.
  if (!accept || size == FNewSize) return;
  int shift = size - FNewSize;
  FNewSize = size;
  if (FResizeStyle == rsUpdate) {
    ApplySize(size);
    return;
  }
  // The old bar is inverted back before FLinePos changes, since DrawLine can erase it only at the
  // place where it was drawn.
  if (FLineShown) DrawLine();
  FLinePos += (Align() == alRight || Align() == alBottom) ? -shift : shift;
  if (FResizeStyle == rsLine || FResizeStyle == rsPattern) DrawLine();
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging || Button != mbLeft) return;
  FDragging = false;
  // The bar goes before the resize repaints the parent; inverting changed pixels would leave a
  // mark and not remove one.
  if (FLineShown) DrawLine();
  if (FControl == nullptr) return;
  ApplySize(FNewSize);
  FControl = nullptr;
  if (OnMoved) OnMoved(this);
}

void TSplitter::Paint() {
  TRect r = ClientRect();
  HDC dc = Canvas()->Handle();
  dc->FillRect(r, SolidBrush(ColorToRGB(Color())));
  if (!FBeveled) return;
  TRect e = r;
  dc->DrawEdge(e, BDR_RAISEDINNER, (Align() == alLeft || Align() == alRight) ? UINT(BF_LEFT | BF_RIGHT) : UINT(BF_TOP | BF_BOTTOM));
}

// TCustomRadioGroup

TRAVEL_IMPLEMENT_CLASS(TCustomRadioGroup, TCustomGroupBox)
TRAVEL_IMPLEMENT_CLASS(TRadioGroup, TCustomRadioGroup)

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 185, 105);
  FItems->SetOnChange([this](TObject*) { UpdateButtons(); });
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // The buttons go first, so that their clicks never reach a group being destroyed.
  std::vector<TRadioButton*> buttons;
  // The member list is already empty while the buttons are deleted, so ButtonClick finds none of
  // them.
  buttons.swap(FButtons);
  for (TRadioButton* b : buttons) delete b;
}

TStrings* TCustomRadioGroup::Items() const { return FItems.get(); }

void TCustomRadioGroup::SetItems(TStrings* Value) { FItems->Assign(Value); }

TRadioButton* TCustomRadioGroup::Buttons(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FButtons.size()) ? FButtons[Index] : nullptr;
}

void TCustomRadioGroup::SetColumns(int Value) {
  Value = std::clamp(Value, 1, 16);
  if (Value == FColumns) return;
  FColumns = Value;
  ArrangeButtons();
}

void TCustomRadioGroup::SetItemIndex(int Value) {
  // An index without a button becomes -1, so the items have to be there before the index is set.
  if (Value < -1 || Value >= static_cast<int>(FButtons.size())) Value = -1;
  // The flag silences ButtonClick, so a selection made by the program does not call Click.
  FUpdating = true;
  if (Value >= 0) FButtons[Value]->SetChecked(true);
  else if (FItemIndex >= 0 && FItemIndex < static_cast<int>(FButtons.size())) FButtons[FItemIndex]->SetChecked(false);
  FUpdating = false;
  FItemIndex = Value;
}

void TCustomRadioGroup::UpdateButtons() {
  int n = FItems->Count();
  // Buttons are added and removed at the end only and the captions are written again, so the
  // selection stays with its position and not with its text.
  while (static_cast<int>(FButtons.size()) > n) {
    delete FButtons.back();
    FButtons.pop_back();
  }
  while (static_cast<int>(FButtons.size()) < n) {
    // The buttons have no owner; this group deletes them, here or in its destructor.
    auto* b = new TRadioButton(nullptr);
    b->OnClick = [this](TObject* Sender) { ButtonClick(Sender); };
    b->SetParent(this);
    FButtons.push_back(b);
  }
  FUpdating = true;
  for (int i = 0; i < n; ++i) {
    FButtons[i]->SetCaption(FItems->Strings(i));
    FButtons[i]->SetEnabled(Enabled());
    FButtons[i]->SetChecked(i == FItemIndex);
  }
  FUpdating = false;
  if (FItemIndex >= n) FItemIndex = -1;
  ArrangeButtons();
}

void TCustomRadioGroup::ArrangeButtons() {
  int n = static_cast<int>(FButtons.size());
  if (n == 0) return;
  int fontH = CalcTextRect(Font(), "0", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
  // Rounded up and filled column by column: 5 items in 2 columns give 3 rows. In a group 185 wide
  // each column is 87, and item 3 starts the second column at 95. Half the height left over by the
  // division goes above the first row.
  int perCol = (n + FColumns - 1) / FColumns;
  int width = (Width() - 10) / FColumns;
  int room = Height() - fontH - 5;
  int height = std::max(1, room / perCol);
  int top = fontH + 1 + (room % perCol) / 2;
  for (int i = 0; i < n; ++i)
    FButtons[i]->SetBounds((i / perCol) * width + 8, (i % perCol) * height + top, width, height);
}

void TCustomRadioGroup::ButtonClick(TObject* Sender) {
  if (FUpdating) return;
  auto it = std::find(FButtons.begin(), FButtons.end(), Sender);
  if (it == FButtons.end()) return;
  int i = static_cast<int>(it - FButtons.begin());
  // Goes on only for a button that became checked and is not already the selected one.
  if (!static_cast<TRadioButton*>(Sender)->Checked() || i == FItemIndex) return;
  if (!CanModify()) {
    SetItemIndex(FItemIndex);
    return;
  }
  // Stored before Click, so that its handlers read the new index.
  FItemIndex = i;
  Click();
}

void TCustomRadioGroup::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED:
      // The base class handles the message first, so the buttons are arranged by the size and font
      // it leaves.
      TCustomGroupBox::Dispatch(Message);
      ArrangeButtons();
      return;
    case CM_ENABLEDCHANGED:
      TCustomGroupBox::Dispatch(Message);
      // The buttons keep an enabled state of their own, so the group's state is copied to each one
      // for them to look disabled with it.
      for (TRadioButton* b : FButtons) b->SetEnabled(Enabled());
      return;
    default: TCustomGroupBox::Dispatch(Message);
  }
}
