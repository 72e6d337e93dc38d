/*
 * Implements controls that draw on their parent, controls that own a native window, and the hint
 * window. A native message enters through MainWndProc and passes the replaceable WindowProc, then
 * WndProc, which filters and reroutes, then Dispatch, which handles it by number, and ends in
 * DefaultHandler. Many setters store a value and then send the control a CM_ message through
 * Perform; windowed controls pass colour, font, hint and reading changes on to their children.
 * Windows are made late and parents first, so much of the code has one path with a handle and one
 * without. A map from handle to control and one capture reference are shared by all controls.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Docking.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PublishedControls.h"
#include "platform/ui/WindowState.h"

TRAVEL_IMPLEMENT_CLASS(TControl, TComponent)
TRAVEL_IMPLEMENT_CLASS(TWinControl, TControl)
TRAVEL_IMPLEMENT_CLASS(TCustomControl, TWinControl)
TRAVEL_IMPLEMENT_CLASS(TGraphicControl, TControl)
TRAVEL_IMPLEMENT_CLASS(THintWindow, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TSizeConstraints, TPersistent)

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TAnchors, TAnchorKind)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(THelpType, "htKeyword", "htContext")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TDragMode, "dmManual", "dmAutomatic")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TDragKind, "dkDrag", "dkDock")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TBevelKind, "bkNone", "bkTile", "bkSoft", "bkFlat")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TBevelEdge, "beLeft", "beTop", "beRight", "beBottom")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TBevelEdges, TBevelEdge)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TBiDiMode, "bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
                               "bdRightToLeftReadingOnly")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TImeMode, "imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha",
                               "imHira", "imSKata", "imKata", "imChinese", "imSHanguel", "imHanguel")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
                               "bsSizeToolWin")

PTypeInfo TypeInfoTImeName() {
  // A function-local static is built on the first call and lives until the program ends, so the
  // returned pointer stays valid and is the same at later calls.
  static const TTypeInfo info = NamedTypeInfo(tkLString, "TImeName");
  return &info;
}

PTypeInfo TypeInfoTCursor() {
  // The bounds are those of a signed 16-bit number, the range a TCursor can hold.
  static const TTypeInfo info = OrdinalTypeInfo(tkInteger, "TCursor", -32768, 32767);
  return &info;
}

// The one token gives both the function's name and, through #Name, the published string, so the
// two cannot drift apart. Names listed below must match the declarations in the header.
#define TRAVEL_EVENT_TYPEINFO(Name)                                  \
  PTypeInfo TypeInfo##Name() {                                       \
    static const TTypeInfo info = NamedTypeInfo(tkMethod, #Name);    \
    return &info;                                                    \
  }
TRAVEL_EVENT_TYPEINFO(TMouseEvent)
TRAVEL_EVENT_TYPEINFO(TMouseMoveEvent)
TRAVEL_EVENT_TYPEINFO(TKeyEvent)
TRAVEL_EVENT_TYPEINFO(TKeyPressEvent)
TRAVEL_EVENT_TYPEINFO(TDragOverEvent)
TRAVEL_EVENT_TYPEINFO(TDragDropEvent)
TRAVEL_EVENT_TYPEINFO(TEndDragEvent)
TRAVEL_EVENT_TYPEINFO(TStartDragEvent)
TRAVEL_EVENT_TYPEINFO(TStartDockEvent)
TRAVEL_EVENT_TYPEINFO(TContextPopupEvent)
TRAVEL_EVENT_TYPEINFO(TMouseWheelUpDownEvent)
TRAVEL_EVENT_TYPEINFO(TMouseWheelEvent)
TRAVEL_EVENT_TYPEINFO(TCloseEvent)
TRAVEL_EVENT_TYPEINFO(TCloseQueryEvent)
PTypeInfo TypeInfoTCanResizeEvent() {
  static const TTypeInfo info = NamedTypeInfo(tkMethod, "TCanResizeEvent");
  return &info;
}
#undef TRAVEL_EVENT_TYPEINFO

// Every control has its place, size, cursor, hint and help topic; the classes below
// publish the rest of what they show.
TRAVEL_PUBLISHED(TControl) {
  P.Property("Left", &TControl::Left, &TControl::SetLeft);
  P.Property("Top", &TControl::Top, &TControl::SetTop);
  P.Property("Width", &TControl::Width, &TControl::SetWidth);
  P.Property("Height", &TControl::Height, &TControl::SetHeight);
  // The descriptor is given explicitly so that the property carries the type TCursor with its own
  // range.
  P.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).Type(TypeInfoTCursor()).Default(crDefault);
  P.Property("Hint", &TControl::Hint, &TControl::SetHint);
  P.Property("HelpType", &TControl::HelpType, &TControl::SetHelpType).Default(htContext);
  P.Property("HelpKeyword", &TControl::HelpKeyword, &TControl::SetHelpKeyword);
  P.Property("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Default(0);
}

TRAVEL_PUBLISHED(TSizeConstraints) {
  using S = TSizeConstraints;
  // The default of 0 means no limit: Apply skips a limit that is not positive.
  P.Property("MaxHeight", &S::MaxHeight, &S::SetMaxHeight).Default(0);
  P.Property("MaxWidth", &S::MaxWidth, &S::SetMaxWidth).Default(0);
  P.Property("MinHeight", &S::MinHeight, &S::SetMinHeight).Default(0);
  P.Property("MinWidth", &S::MinWidth, &S::SetMinWidth).Default(0);
}

namespace {

// Finds the control behind a native handle. The map does not own the controls: an entry is added
// when the window is created and taken out in DestroyHandle, or in MainWndProc when the window
// dies by other means. As a function-local static it exists before its first use, whatever the
// order of static construction.
std::unordered_map<HWND, TWinControl*>& ControlOfWindow() {
  static std::unordered_map<HWND, TWinControl*> map;
  return map;
}

// Names the windowless control that has the mouse while its parent's window holds the system
// capture. It is empty when a windowed control has the capture. Being a TObjectRef it can be
// tested after the control is gone, where a plain pointer could not.
TObjectRef& CaptureControlRef() {
  static TObjectRef ref;
  return ref;
}

// Anything but a right or middle button message counts as left, so callers must pass button
// messages.
TMouseButton ButtonOf(UINT Msg) {
  switch (Msg) {
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return mbRight;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return mbMiddle;
    default: return mbLeft;
  }
}

const char* const SCannotFocus = "Cannot focus a disabled or invisible window";

}  // namespace

// Free functions.

TShortCut ShortCut(Word Key, TShiftState Shift) {
  // A shortcut keeps the key in its low byte and the modifiers above it. A key with bits in the
  // high byte would be mistaken for modifiers, so 0x0153 gives scNone while 0x53 with ssCtrl gives
  // 0x53 | scCtrl.
  if (Key & 0xFF00) return scNone;
  TShortCut r = Key;
  if (Shift.Contains(ssShift)) r |= scShift;
  if (Shift.Contains(ssCtrl)) r |= scCtrl;
  if (Shift.Contains(ssAlt)) r |= scAlt;
  return r;
}

// The reverse of ShortCut: the low byte is the key, and Shift is cleared first so that what the
// caller had in it does not leak into the result.
void ShortCutToKey(TShortCut SC, Word& Key, TShiftState& Shift) {
  Key = SC & 0xFF;
  Shift.Clear();
  if (SC & scShift) Shift.Include(ssShift);
  if (SC & scCtrl) Shift.Include(ssCtrl);
  if (SC & scAlt) Shift.Include(ssAlt);
}

// Builds the shift state of a mouse message from its MK_ flags. Those flags have no bit for Alt,
// so Alt is read from the keyboard state; a negative GetKeyState means the key is down.
TShiftState KeysToShiftState(unsigned Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

// For key messages Alt comes from the message's own key data, which describes the moment of the
// key. Shift and Ctrl are not in that data and are read from the keyboard state.
TShiftState KeyDataToShiftState(std::int32_t KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (KeyData & KF_ALTDOWN_LPARAM) s.Include(ssAlt);
  return s;
}

TShiftState GetShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}

// Copies the four limits first and calls Change once, so the control is resized a single time
// against the complete set, not against a mixture of old and new limits. Equal limits cause no
// resize at all. Another kind of source is left to the base class.
void TSizeConstraints::Assign(TPersistent* Source) {
  auto* from = dynamic_cast<TSizeConstraints*>(Source);
  if (from == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (FMaxHeight == from->FMaxHeight && FMaxWidth == from->FMaxWidth && FMinHeight == from->FMinHeight &&
      FMinWidth == from->FMinWidth)
    return;
  FMaxHeight = from->FMaxHeight;
  FMaxWidth = from->FMaxWidth;
  FMinHeight = from->FMinHeight;
  FMinWidth = from->FMinWidth;
  Change();
}

// Common setter of the limits: a negative value becomes 0, that is no limit, and an unchanged
// value stops before Change can resize the control.
void TSizeConstraints::SetLimit(int& Field, int Value) {
  if (Value < 0) Value = 0;
  if (Field == Value) return;
  Field = Value;
  Change();
}

void TSizeConstraints::Change() {
  // SetBounds passes the size through the limits: asking for the current size applies them.
  if (FControl != nullptr) FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
}

// The maximum is applied before the minimum, so the minimum wins when they contradict each other:
// with a maximum of 100 and a minimum of 150, a width of 120 becomes 100 and then 150.
void TSizeConstraints::Apply(int& W, int& H) const {
  if (FMaxWidth > 0 && W > FMaxWidth) W = FMaxWidth;
  if (FMinWidth > 0 && W < FMinWidth) W = FMinWidth;
  if (FMaxHeight > 0 && H > FMaxHeight) H = FMaxHeight;
  if (FMinHeight > 0 && H < FMinHeight) H = FMinHeight;
}

// Gives nullptr for a handle that no control here has registered, such as a window created
// elsewhere.
TWinControl* FindControl(HWND Wnd) {
  auto& m = ControlOfWindow();
  auto it = m.find(Wnd);
  return it == m.end() ? nullptr : it->second;
}

// Climbs to the topmost ancestor and returns it if it is a form. A form standing inside another
// form therefore yields the outer one, a topmost form yields itself, and a chain that does not end
// in a form yields nullptr.
TCustomForm* GetParentForm(const TControl* Control) {
  if (Control == nullptr) return nullptr;
  while (Control->Parent() != nullptr) Control = Control->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(Control));
}

// The system knows just windows, so the windowless control is taken from the shared reference, and
// only if its parent is the window that holds the capture now. A reference left over after the
// capture moved to another window is thereby ignored.
TControl* GetCaptureControl() {
  TWinControl* w = FindControl(GetCapture());
  TControl* c = CaptureControlRef().As<TControl>();
  if (w != nullptr && c != nullptr && c->Parent() == w) return c;
  return w;
}

// Drops the previous capture before setting the new one, so the system capture and the reference
// cannot name different owners. A windowless control is remembered in the reference and its
// parent's window captures for it; without a parent nothing is captured.
void SetCaptureControl(TControl* Control) {
  ReleaseCapture();
  CaptureControlRef() = TObjectRef();
  if (Control == nullptr) return;
  if (dynamic_cast<TWinControl*>(Control) == nullptr) {
    if (Control->Parent() == nullptr) return;
    CaptureControlRef() = TObjectRef(Control);
    Control = Control->Parent();
  }
  // The cast holds because Control is by now either a windowed control or the parent of a
  // windowless one. Handle creates the window if it does not exist yet.
  SetCapture(static_cast<TWinControl*>(Control)->Handle());
}

// TControl

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FColor(clWindow),
      FFont(std::make_unique<TFont>()),
      FConstraints(std::make_unique<TSizeConstraints>(this)) {
  // WindowProc can be replaced to see messages ahead of the control; by default it calls the
  // virtual WndProc. The lambda holds this, so it must not be called after the control is gone.
  WindowProc = [this](TMessage& M) { WndProc(M); };
  FFont->SetOnChange([this](TObject* Sender) { FontChanged(Sender); });
}

// Runs on a change to the control's font, wherever the change came from, and ends the following of
// the parent's font. Code that copies the parent's font must therefore set FParentFont back to
// true afterwards, as CM_PARENTFONTCHANGED does.
void TControl::FontChanged(TObject* Sender) {
  (void)Sender;
  FParentFont = false;
  Perform(CM_FONTCHANGED);
}

// A colour of its own stops the control from following its parent. The flag is cleared before
// CM_COLORCHANGED goes out, so handlers see the final state.
void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

// Switching on fetches the parent's colour at once through CM_PARENTCOLORCHANGED; switching off
// leaves the present colour as it is.
void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (Value && FParent != nullptr) Perform(CM_PARENTCOLORCHANGED);
}

// The control keeps its own TFont object and takes over the settings of Value, so the change
// callback set in the constructor stays attached and reports the change to FontChanged.
void TControl::SetFont(TFont* Value) { FFont->Assign(Value); }

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (Value && FParent != nullptr) Perform(CM_PARENTFONTCHANGED);
}

// Lets go of what still points here: a running drag, the mouse capture and the parent's list.
// OnEndDrag is cleared before CancelDrag so that the event is not fired for a control half
// destroyed. A windowed control has already left its parent in its own destructor, so FParent is
// null here for it.
TControl::~TControl() {
  Destroying();
  if (Dragging()) {
    OnEndDrag = nullptr;
    CancelDrag();
  }
  if (CaptureControlRef().Get() == this) SetCaptureControl(nullptr);
  if (FParent != nullptr) FParent->RemoveControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

// Anything that is not a windowed control, nullptr included, is ignored and the present parent
// stays.
void TControl::SetParentComponent(TComponent* Value) {
  if (auto* parent = dynamic_cast<TWinControl*>(Value)) SetParent(parent);
}

// Outside loading, the kind of help follows whichever of keyword and context was set last. While a
// form is read, the stored HelpType must stand, whatever order the properties come in.
void TControl::SetHelpKeyword(const String& Value) {
  if (!ComponentState().Contains(csLoading)) FHelpType = htKeyword;
  FHelpKeyword = Value;
}

void TControl::SetHelpContext(THelpContext Value) {
  if (!ComponentState().Contains(csLoading)) FHelpType = htContext;
  FHelpContext = Value;
}

TRect TControl::FrameClientRect() {
  // The frame comes from the window: a windowed control that can have one gets it now, as
  // the class library did by asking for the handle. One that cannot yet counts no frame.
  if (auto* win = dynamic_cast<TWinControl*>(this); win != nullptr && !win->HandleAllocated()) {
    // HandleNeeded creates the parents first, and CreateWnd throws when a child-style window has
    // no parent window. So the topmost ancestor is asked for its parameters, which creates
    // nothing, and the handle is requested only if that ancestor can get a window.
    TWinControl* top = win;
    while (top->Parent() != nullptr) top = top->Parent();
    TCreateParams params;
    top->CreateParams(params);
    if (!(params.Style & WS_CHILD) || params.WndParent != 0) win->HandleNeeded();
  }
  return GetClientRect();
}

// Adds the difference between wanted and present client size to the outer size. With a width of
// 200, a client width of 184 and a wanted 300, the new width is 200 - 184 + 300 = 316. There are
// at most two passes, so it also ends when limits or OnCanResize refuse the size.
void TControl::SetClientExtent(bool Vertical, int Value) {
  // A window smaller than its frame has an empty client area, which hides part of the
  // frame: a second pass, on the grown window, measures the whole of it.
  for (int pass = 0; pass < 2; ++pass) {
    TRect client = FrameClientRect();
    int now = Vertical ? client.Height() : client.Width();
    if (now == Value) return;
    if (Vertical) SetBounds(FLeft, FTop, FWidth, FHeight - now + Value);
    else SetBounds(FLeft, FTop, FWidth - now + Value, FHeight);
  }
}

void TControl::SetClientSize(TPoint Value) {
  SetClientWidth(Value.X);
  SetClientHeight(Value.Y);
}

void TControl::SetClientWidth(int Value) { SetClientExtent(false, Value); }

void TControl::SetClientHeight(int Value) { SetClientExtent(true, Value); }

// Leaves the old parent before joining the new one, so the control is not in the lists of both. A
// null parent just takes it out. The member FParent itself is written by InsertControl and
// RemoveControl.
void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent != nullptr) FParent->RemoveControl(this);
  if (AParent != nullptr) AParent->InsertControl(this);
}

// The handler works on copies of the size, so when it refuses, whatever it wrote into them does
// not reach the caller.
bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  if (!OnCanResize) return true;
  int w = NewWidth, h = NewHeight;
  bool resize = true;
  OnCanResize(this, w, h, resize);
  if (!resize) return false;
  NewWidth = w;
  NewHeight = h;
  return true;
}

// OnCanResize is asked only when the size would change. The constraints come after it and so have
// the last word over a size the handler chose. False tells SetBounds to drop the whole request,
// the move included.
bool TControl::CheckNewSize(int& NewWidth, int& NewHeight) {
  if ((NewWidth != FWidth || NewHeight != FHeight) && !CanResize(NewWidth, NewHeight)) return false;
  FConstraints->Apply(NewWidth, NewHeight);
  return true;
}

// The old place is invalidated before the fields change and the new one after. The anchor rules
// must be measured before RequestAlign: otherwise the parent would use the distances of the old
// place and pull a right- or bottom-anchored control back.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  InvalidateControl(FVisible, false);
  bool sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  UpdateAnchorRules();
  Invalidate();
  RequestAlign();
  if (sized) Resize();
}

TRect TControl::GetClientRect() const { return Rect(0, 0, FWidth, FHeight); }

// Adds up the offsets from the outermost control inwards: with the parent's origin at (100, 50),
// Left 10 and Top 20 give (110, 70). Without a parent, the control's own place counts as the
// origin.
TPoint TControl::ClientOrigin() const {
  if (FParent == nullptr) return {FLeft, FTop};
  TPoint p = FParent->ClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint P) const {
  TPoint o = ClientOrigin();
  return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint P) const {
  TPoint o = ClientOrigin();
  return {P.X - o.X, P.Y - o.Y};
}

// A change of alignment puts the anchors back to left and top, so anchors meant to go with an
// alignment have to be set after it. The rules are measured anew when the control enters or leaves
// free placement.
void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  TAlign old = FAlign;
  FAlign = Value;
  FAnchors = TAnchors{akLeft, akTop};
  if (old == alNone || Value == alNone || FParent == nullptr) UpdateAnchorRules();
  RequestAlign();
}

// Moves nothing now: the distances are taken at the present place and come into play when the
// parent next aligns its children.
void TControl::SetAnchors(const TAnchors& Value) {
  FAnchors = Value;
  UpdateAnchorRules();
}

// Stores how far the right and bottom edges lie from those of the parent's client area. In a
// client width of 400, a control with Left 300 and Width 80 gets 20; when the area grows to 500
// and only the right side is anchored, AlignControls puts it at 500 - 20 - 80 = 400.
void TControl::UpdateAnchorRules() {
  if (FParent == nullptr) return;
  TRect pc = FParent->GetClientRect();
  FOriginalParentSize = {pc.Width(), pc.Height()};
  FAnchorRules = {pc.Width() - (FLeft + FWidth), pc.Height() - (FTop + FHeight)};
}

void TControl::RequestAlign() {
  if (FParent != nullptr) FParent->AlignControls(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// VisibleChanging runs while the old value still stands. The parent aligns at the end because
// hidden controls take no room, so the neighbours may have to close up or make way.
void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

// A windowed control answers from its own showing state; a windowless one shows if it is visible
// and its parent is showing.
bool TControl::IsShowing() const {
  if (!FVisible) return false;
  if (auto* w = dynamic_cast<const TWinControl*>(this)) return w->Showing();
  return FParent != nullptr && FParent->Showing();
}

// The text is kept in FText also when there is no window yet; CreateParams hands it over as the
// caption when the window is made.
void TControl::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  if (auto* w = dynamic_cast<TWinControl*>(this); w != nullptr && w->HandleAllocated())
    SetWindowText(w->FHandle, Value);
  Perform(CM_TEXTCHANGED);
}

// Following the parent ends even if the mode is already the wanted one. That is why the handler of
// CM_PARENTBIDIMODECHANGED sets the flag again after calling this.
void TControl::SetBiDiMode(TBiDiMode Value) {
  FParentBiDiMode = false;
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (Value && FParent != nullptr) Perform(CM_PARENTBIDIMODECHANGED);
}

// Setting the value the control already has still counts while it follows its parent: the choice
// becomes its own and later changes of the parent no longer reach it.
void TControl::SetShowHint(bool Value) {
  if (FShowHint == Value && !FParentShowHint) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (Value && FParent != nullptr) {
    FShowHint = FParent->ShowHint();
    Perform(CM_SHOWHINTCHANGED);
  }
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

// Asks the menu to report its end, so that Notification can clear the pointer before it dangles.
// The old menu's registration is withdrawn first.
void TControl::SetPopupMenu(TComponent* Value) {
  if (FPopupMenu == Value) return;
  if (FPopupMenu != nullptr) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

// Releasing does nothing unless this control has the capture, so one control cannot take the mouse
// away from another by setting false.
void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

// Runs a message through WindowProc at once, without the system and its queue. It works without a
// window, which is how windowless controls receive messages at all.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  WindowProc(m);
  return m.Result;
}

// Filters ahead of Dispatch: keys are offered to the form first, mouse moves are shown to the hint
// logic, and a left press may start an automatic drag. Returning early means the message is used
// up.
void TControl::WndProc(TMessage& Message) {
  UINT msg = Message.Msg;
  if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) {
    if (TCustomForm* form = GetParentForm(this); form != nullptr && form->WantChildKey(this, Message)) return;
  } else if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
    if (msg == WM_MOUSEMOVE && Application != nullptr) Application->HintMouseMessage(this, Message);
    // Without csDoubleClicks a double click counts as another press. The distance between the
    // double-click and the press number is the same for the three buttons, so one subtraction
    // serves them all. The code below must read Message.Msg, since msg still holds the old number.
    if (!FControlStyle.Contains(csDoubleClicks) &&
        (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK))
      Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic && !Dragging()) {
      // An automatic drag takes the press: the control sees none of the drag's mouse.
      BeginDrag(Mouse.DragImmediate(), Mouse.DragThreshold());
      return;
    }
    // Remembers that the left button went down here; the cancel messages use it to forget a press
    // that will not be finished.
    if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) FControlState.Include(csLButtonDown);
    else if (Message.Msg == WM_LBUTTONUP) FControlState.Exclude(csLButtonDown);
  }
  Dispatch(Message);
}

// Shift carries what the MK_ flags cannot tell, namely ssDouble for a double click, and is added
// to the state read from the message.
void TControl::DoMouseDown(TMessage& M, TMouseButton Button, TShiftState Shift) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TWMMouse m{M};
  MouseDown(Button, KeysToShiftState(m.Keys()) + Shift, m.XPos(), m.YPos());
}

void TControl::DoMouseUp(TMessage& M, TMouseButton Button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TWMMouse m{M};
  MouseUp(Button, KeysToShiftState(m.Keys()), m.XPos(), m.YPos());
}

// Tells each form on the way up, not just the topmost, so forms inside forms also get to end what
// they have open.
void TControl::SendCancelMode(TControl* Sender) {
  for (TControl* c = this; c != nullptr; c = c->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(c)) f->SendCancelMode(Sender);
}

// Handles by number what WndProc let through. Overrides in derived classes take their own messages
// first and pass the rest down to here; what has no case goes to DefaultHandler.
void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
      // The calls below run event handlers, and one of them may free the control. The reference is
      // tested before members are touched again.
      TObjectRef alive(this);
      bool dbl = Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK || Message.Msg == WM_MBUTTONDBLCLK;
      TMouseButton b = ButtonOf(Message.Msg);
      SendCancelMode(this);
      DefaultHandler(Message);
      if (!alive) return;
      // The capture is taken before the handlers run, so that moves and the release reach this
      // control even when the mouse has left it.
      if (b == mbLeft && FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      if (b == mbLeft && FControlStyle.Contains(csClickEvents)) {
        // A double click fires here, on the second press, and does not set csClicked. The release
        // after it therefore gives no further Click: the sequence is Click, DblClick and nothing
        // more.
        if (dbl) DblClick();
        else FControlState.Include(csClicked);
      }
      if (alive) DoMouseDown(Message, b, dbl ? TShiftState{ssDouble} : TShiftState{});
      return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      TObjectRef alive(this);
      TMouseButton b = ButtonOf(Message.Msg);
      DefaultHandler(Message);
      if (!alive) return;
      if (b == mbLeft) {
        // The mouse is given back before Click runs, so a handler that opens another window does
        // not start with the mouse still held here.
        if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
        if (FControlState.Contains(csClicked)) {
          // Cleared before the handler runs, so one press gives one Click at most. A release
          // outside the client area uses the press up without a Click.
          FControlState.Exclude(csClicked);
          if (PtInRect(ClientRect(), Message.Pos())) Click();
        }
      }
      if (alive) DoMouseUp(Message, b);
      return;
    }
    case WM_MOUSEMOVE: {
      DefaultHandler(Message);
      if (!FControlStyle.Contains(csNoStdEvents)) {
        TWMMouse m{Message};
        MouseMove(KeysToShiftState(m.Keys()), m.XPos(), m.YPos());
      }
      return;
    }
    case WM_MOUSEWHEEL:
    case CM_MOUSEWHEEL: {
      TWMMouseWheel m{Message};
      auto* self = dynamic_cast<TWinControl*>(this);
      // The events come first, then the control's own scroll bar, then the parent, whose answer
      // becomes the result. The parent is asked with CM_MOUSEWHEEL and runs through the same
      // steps, so the wheel climbs until someone takes it. The position needs no conversion on the
      // way, since wheel messages carry screen coordinates.
      if (DoMouseWheel(KeysToShiftState(m.Keys()), m.WheelDelta(), {m.XPos(), m.YPos()})) Message.Result = 1;
      // Unhandled, the wheel scrolls the control's own scroll bar, else goes to the parent.
      else if (self != nullptr && self->HandleAllocated() && travel::ui::WheelScroll(self->Handle(), m.WheelDelta())) Message.Result = 1;
      else if (FParent != nullptr) Message.Result = FParent->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
      return;
    }
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      // A press that is cancelled must not end in a click: csClicked goes together with
      // csLButtonDown, so the release that may still come finds nothing to complete.
      if (MouseCapture()) {
        SetMouseCapture(false);
        if (FControlState.Contains(csLButtonDown)) {
          FControlState.Exclude(csLButtonDown);
          FControlState.Exclude(csClicked);
        }
      }
      if (Message.Msg == WM_CANCELMODE) DefaultHandler(Message);
      return;
    case WM_CONTEXTMENU: {
      // A result already set means someone has dealt with the request.
      if (Message.Result != 0) return;
      TPoint p = Message.Pos();
      // The position (-1, -1) marks a request from the keyboard. It is no place on the screen, so
      // it is handed on unconverted.
      TPoint client = (p.X == -1 && p.Y == -1) ? TPoint{-1, -1} : ScreenToClient(p);
      bool handled = false;
      DoContextPopup(client, handled);
      // The event may handle the request itself; otherwise the control's popup menu is tried, and
      // default handling follows only if that shows nothing either.
      if (!handled) handled = ShowControlPopupMenu(this, p);
      Message.Result = handled ? 1 : 0;
      if (!handled) DefaultHandler(Message);
      return;
    }
    // FVisible already has the new value here. Passing true forces the repaint also for a control
    // just hidden, whose area the parent has to fill again.
    case CM_VISIBLECHANGED: InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque)); return;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED: Invalidate(); return;
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    // By default the control is hit everywhere within its bounds. A control that answers 0 is
    // passed over by ControlAtPos.
    case CM_HITTEST: Message.Result = HTCLIENT; return;
    case CM_PARENTCOLORCHANGED:
      if (FParentColor && FParent != nullptr) {
        // Written straight into the field: SetColor would clear FParentColor and the control would
        // stop following its parent.
        FColor = FParent->Color();
        FParentColor = true;
        Perform(CM_COLORCHANGED);
      }
      return;
    case CM_PARENTFONTCHANGED:
      if (FParentFont && FParent != nullptr) {
        FFont->Assign(FParent->Font());
        // Assign reports the change to FontChanged, which clears the flag; it is set again so that
        // the next change of the parent's font arrives too.
        FParentFont = true;
      }
      return;
    case CM_PARENTBIDIMODECHANGED:
      if (FParentBiDiMode && FParent != nullptr) {
        SetBiDiMode(FParent->BiDiMode());
        // SetBiDiMode has just cleared the flag, so the following of the parent is restored here.
        FParentBiDiMode = true;
      }
      return;
    case CM_BIDIMODECHANGED:
    case CM_COLORCHANGED: Invalidate(); return;
    case CM_FONTCHANGED: Invalidate(); return;
    case CM_PARENTSHOWHINTCHANGED:
      if (FParentShowHint && FParent != nullptr) {
        FShowHint = FParent->ShowHint();
        Perform(CM_SHOWHINTCHANGED);
      }
      return;
    case WM_WINDOWPOSCHANGED:
    default: DefaultHandler(Message); return;
  }
}

void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT:
      // For WM_GETTEXT the LParam is the address of a String, not of a character buffer, while
      // WM_SETTEXT below takes a plain zero-ended text. With a null address just the length is
      // returned.
      if (Message.LParam != 0) *reinterpret_cast<String*>(Message.LParam) = FText;
      Message.Result = static_cast<LRESULT>(FText.size());
      break;
    case WM_GETTEXTLENGTH: Message.Result = static_cast<LRESULT>(FText.size()); break;
    case WM_SETTEXT:
      FText = Message.LParam != 0 ? String(reinterpret_cast<const char*>(Message.LParam)) : String();
      Message.Result = 1;
      break;
    default: break;
  }
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

// The general event comes first and can use the wheel up; otherwise the sign picks the direction
// event, negative being down. A delta of 0 remains unhandled.
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (handled) return true;
  if (WheelDelta < 0) return DoMouseWheelDown(Shift, MousePos);
  if (WheelDelta > 0) return DoMouseWheelUp(Shift, MousePos);
  return false;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

// A handler of the control's own takes the place of the action: Execute runs only if OnClick is
// empty. SetActionComponent comes first, so the action can tell which control set it off.
void TControl::Click() {
  if (OnClick) {
    OnClick(this);
  } else if (TBasicAction* action = Action()) {
    action->SetActionComponent(this);
    action->Execute();
  }
}

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TControl::SetAction(TBasicAction* Value) {
  if (Value == nullptr) {
    FActionLink.reset();
    return;
  }
  // The link is made when the first action is set, of the class GetActionLinkClass names, so
  // derived controls bring their own kind. Later actions reuse it; setting nullptr drops it.
  if (!FActionLink) FActionLink.reset(CreateAs<TBasicActionLink>(GetActionLinkClass(), this));
  // Another action gives its caption whatever the control showed.
  if (FActionLink->Action() != Value)
    if (auto* own = dynamic_cast<TControlActionLink*>(FActionLink.get())) own->ForgetCaption();
  FActionLink->SetAction(Value);
}

TClass TControl::GetActionLinkClass() { return TControlActionLink::StaticClass(); }

TClass TWinControl::GetActionLinkClass() { return TWinControlActionLink::StaticClass(); }

void TControl::ActionLinkChanged(TBasicAction* Action) {
  ActionChange(Action);
  if (Action == nullptr) FActionLink.reset();
}

bool TControl::ExecuteAction(TBasicAction* Action) { return OfferActionTarget(Action, this, true); }

bool TControl::UpdateAction(TBasicAction* Action) { return OfferActionTarget(Action, this, false); }

void TControl::ActionChange(TBasicAction* Sender) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (action == nullptr) return;
  // While a form is read, the values stored with the control win: the action gives only
  // what the control left at its default.
  const bool keepStored = action->ComponentState().Contains(csLoading) || ComponentState().Contains(csLoading);
  auto* link = dynamic_cast<TActionLink*>(FActionLink.get());
  auto* own = dynamic_cast<TControlActionLink*>(link);
  // The caption is taken over only if the link lets captions through, the link still counts the
  // present text as following, and, while loading, no text was stored with the control.
  if ((link == nullptr || link->IsCaptionLinked()) && (own == nullptr || own->CaptionFollows(FText)) &&
      (!keepStored || FText.empty()))
    SetCaption(action->Caption());
  if (own != nullptr) own->TakeCaption(action->Caption());
  // While loading, a stored false wins: a control stored as disabled stays so even if its action
  // is enabled. The same holds for Visible below.
  if (!keepStored || FEnabled) SetEnabled(action->Enabled());
  if (!keepStored || FHint.empty()) SetHint(action->Hint());
  if (!keepStored || FVisible) SetVisible(action->Visible());
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// Scales the edges and takes the width from their difference, so that touching neighbours still
// touch after rounding. At 3/2, Left 5 and Width 5 give edges 8 and 15, hence width 7, and a
// neighbour at 10 moves to 15. Scaling the width alone would give 8 and overlap it by one.
void TControl::ChangeScale(int M, int D) {
  if (M == D || D == 0) return;
  int x = MulDiv(FLeft, M, D), y = MulDiv(FTop, M, D);
  SetBounds(x, y, MulDiv(FLeft + FWidth, M, D) - x, MulDiv(FTop + FHeight, M, D) - y);
  // A font taken from the parent is left alone, since the parent passes its own scaled font on;
  // scaling it here would also end the following.
  if (!ParentFont()) Font()->SetSize(MulDiv(Font()->Size(), M, D));
}

void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

// A windowless control has no area of its own, so its rectangle is invalidated in the parent's
// window, with erasing, because the parent's background may show through. IsVisible lets a caller
// force this for a control that is already marked hidden.
void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  (void)IsOpaque;
  if ((IsVisible || FVisible) && FParent != nullptr && FParent->HandleAllocated()) {
    TRect r = BoundsRect();
    InvalidateRect(FParent->FHandle, &r, true);
  }
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  if (FParent != nullptr) FParent->Update();
}

// The list runs from the bottom to the top: PaintControls draws in this order and ControlAtPos
// searches from the end. The position is clamped after the control has been taken out, so with
// three controls a request for 3 becomes 2, which is the top.
void TControl::SetZOrderPosition(int Position) {
  if (FParent == nullptr) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  Position = std::clamp(Position, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + Position, this);
  InvalidateControl(FVisible, true);
}

// Windowed controls have a list of their own, and the native order is changed along with it,
// without moving, resizing or activating the window. FWinControls must match the window order,
// since ControlAtPos searches it from the end.
void TControl::SetZOrder(bool TopMost) {
  if (FParent == nullptr) return;
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    auto& list = FParent->FWinControls;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    if (TopMost) list.push_back(w);
    else list.insert(list.begin(), w);
    if (w->HandleAllocated())
      SetWindowPos(w->FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  SetZOrderPosition(TopMost ? static_cast<int>(FParent->FControls.size()) : 0);
}

void TControl::BringToFront() { SetZOrder(true); }
void TControl::SendToBack() { SetZOrder(false); }

// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// Leaves the parent here, not in TControl's destructor, because RemoveControl has to see a
// windowed control in order to take the focus off it and destroy its window. The parent then frees
// its children, whoever their Owner is.
TWinControl::~TWinControl() {
  Destroying();
  SetDockSite(false);
  if (Parent() != nullptr) Parent()->RemoveControl(this);
  // The lists are read anew on each round, since the destructor of one child may take others
  // along. Each child is unlinked before it is deleted.
  while (!FControls.empty() || !FWinControls.empty()) {
    TControl* c = !FWinControls.empty() ? static_cast<TControl*>(FWinControls.back()) : FControls.back();
    RemoveControl(c);
    delete c;
  }
  DestroyHandle();
}

// Asking for the handle creates the window, and those of the parents. Code that must not cause
// this reads FHandle.
HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

// The parent comes first because CreateParams takes the parent's handle as it is, without creating
// it.
void TWinControl::HandleNeeded() {
  if (FHandle != 0) return;
  if (Parent() != nullptr) Parent()->HandleNeeded();
  CreateHandle();
}

// Sets a bare window as the parent for a control that has no parent control. It may be what
// UpdateControlState was waiting for, so the window may be created now.
void TWinControl::SetParentWindow(HWND Value) {
  if (FParentWindow == Value) return;
  FParentWindow = Value;
  if (FHandle != 0 && Parent() == nullptr) ::SetParent(FHandle, Value);
  UpdateControlState();
}

// Describes the window to be made; derived classes call this first and then change what they need.
// It must not create anything, because FrameClientRect calls it merely to ask. That is why the
// parent's FHandle is read and not Handle.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams{};
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (ControlStyle().Contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  Params.WndParent = Parent() != nullptr ? Parent()->FHandle : FParentWindow;
  Params.WinClassName = ClassName();
  if (UseRightToLeftReading()) Params.ExStyle |= WS_EX_RTLREADING;
  if (UseRightToLeftScrollBar()) Params.ExStyle |= WS_EX_LEFTSCROLLBAR;
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  WNDPROC proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (FHandle == 0) {
      // The first messages come while CreateWindowEx is still running.
      FHandle = h;
      ControlOfWindow()[h] = this;
    }
    TMessage msg{m, w, l, 0};
    MainWndProc(msg);
    return msg.Result;
  };
  // The window is made hidden whatever the parameters say; it is shown later through
  // CM_SHOWINGCHANGED, when FShowing becomes true.
  HWND h = CreateWindowEx(Params.ExStyle, Params.WinClassName, Params.Caption, Params.Style & ~WS_VISIBLE, Params.X,
                          Params.Y, Params.Width, Params.Height, Params.WndParent, std::move(proc),
                          Params.WindowClassStyle);
  if (h == 0) {
    // Messages that came during the failed creation have already registered the handle; that is
    // undone before the exception leaves.
    if (FHandle != 0) ControlOfWindow().erase(FHandle);
    FHandle = 0;
    throw EInvalidOperation("Error creating window");
  }
  FHandle = h;
  ControlOfWindow()[h] = this;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // A control without the three-dimensional look shows a plain one-pixel border where it
  // would show the sunken client edge.
  if (!FCtl3D && (params.Style & WS_CHILD) && (params.ExStyle & WS_EX_CLIENTEDGE)) {
    params.ExStyle &= ~WS_EX_CLIENTEDGE;
    params.Style |= WS_BORDER;
  }
  // Checked ahead of the system call, so the exception can name the control.
  if ((params.Style & WS_CHILD) && params.WndParent == 0)
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  CreateWindowHandle(params);
  // Window rectangles may differ from what was asked (maximized, constrained).
  TRect r;
  GetWindowRect(FHandle, r);
  TPoint tl = r.TopLeft();
  // The rectangle comes in screen coordinates, but Left and Top of a child are relative to its
  // parent's client area. A window whose parent is the desktop keeps the screen values.
  if (HWND p = GetAncestor(FHandle, GA_PARENT); p != GetDesktopWindow()) ::ScreenToClient(p, tl);
  FLeft = tl.X;
  FTop = tl.Y;
  FWidth = r.Width();
  FHeight = r.Height();
}

void TWinControl::CreateHandle() {
  if (FHandle != 0) return;
  CreateWnd();
  // Windowed children keep their order: the last in the list is on top.
  for (TWinControl* c : FWinControls)
    if (c->FHandle != 0) SetWindowPos(c->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::DestroyWnd() {
  HWND h = FHandle;
  if (h == 0) return;
  ::DestroyWindow(h);
}

// Children go first, so that each clears its own handle and map entry before the system would take
// its window down with the parent's.
void TWinControl::DestroyHandle() {
  if (FHandle == 0) return;
  for (TWinControl* c : FWinControls) c->DestroyHandle();
  ControlState().Include(csDestroyingHandle);
  // Kept aside because MainWndProc may set FHandle to 0 on WM_NCDESTROY, while DestroyWnd is still
  // running; the map entry is then still erased by the right key.
  HWND h = FHandle;
  DestroyWnd();
  ControlOfWindow().erase(h);
  FHandle = 0;
  FShowing = false;
  ControlState().Exclude(csDestroyingHandle);
}

// Makes the window again so that changed styles take effect. Destroying it has cleared FShowing,
// so UpdateControlState both creates and shows it. If an ancestor is not showing no window comes
// back, hence the tests of FHandle before the focus and the children are handled.
void TWinControl::RecreateWnd() {
  if (FHandle == 0) return;
  bool focused = Focused();
  const TRect client = ClientRect();
  DestroyHandle();
  UpdateControlState();
  if (focused && FHandle != 0) ::SetFocus(FHandle);
  // A new frame (a border or the 3D look switched) changes the client area: the aligned
  // children follow it.
  if (FHandle != 0 && ClientRect() != client) Realign();
}

// A control contains itself; nullptr is contained in nothing.
bool TWinControl::ContainsControl(const TControl* Control) const {
  while (Control != nullptr && Control != this) Control = Control->Parent();
  return Control == this;
}

// Finds the topmost child at a point given in this control's client coordinates, searching each
// list from its end. Windowed children, if wanted, come before windowless ones. CM_HITTEST is
// asked in the child's coordinates: for a child at (20, 10) the point (25, 14) arrives as (5, 4).
TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const {
  auto fits = [&](TControl* c) {
    return c->Visible() && (AllowDisabled || c->Enabled()) && PtInRect(c->BoundsRect(), Pos) &&
           c->Perform(CM_HITTEST, 0, PointToLParam({Pos.X - c->Left(), Pos.Y - c->Top()})) != 0;
  };
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (fits(*it)) return *it;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (fits(*it)) return *it;
  return nullptr;
}

// The child's parent pointer and the lists are set before the messages go out, since the handlers
// read the parent's colour, font and other settings through FParent. From here on the parent also
// frees the child in its destructor.
void TWinControl::InsertControl(TControl* AControl) {
  AControl->FParent = this;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(w);
    FTabList.push_back(w);
  } else {
    FControls.push_back(AControl);
  }
  AControl->UpdateAnchorRules();
  AControl->Perform(CM_PARENTCOLORCHANGED);
  AControl->Perform(CM_PARENTFONTCHANGED);
  // A control placed on a window that shows hints shows its own (a tool button's hint on
  // a toolbar of such a window), unless it was told otherwise.
  AControl->Perform(CM_PARENTSHOWHINTCHANGED);
  AControl->Perform(CM_PARENTBIDIMODECHANGED);
  AControl->Perform(CM_PARENTCTL3DCHANGED);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    if (!w->ParentShowHint()) {
    } else {
      w->FShowHint = FShowHint;
    }
    // Creates and shows the child's window if this parent is showing; on a hidden parent the
    // window waits until the parent is shown.
    w->UpdateControlState();
  } else if (FHandle != 0) {
    AControl->InvalidateControl(AControl->Visible(), false);
  }
  AlignControls(AControl);
}

// Windowless controls are numbered first and windowed ones after them: with two windowless and
// three windowed controls, index 3 is the second windowed one. Changing the order within a list
// shifts the numbers.
TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  size_t i = static_cast<size_t>(Index);
  return i < FControls.size() ? FControls[i] : FWinControls[i - FControls.size()];
}

// Unlinks a child without freeing it. The notice goes out and the focus is moved while the child
// is still in the lists and knows its parent, because finding the form depends on that chain.
// FParent is cleared after the lists are cleaned.
void TWinControl::RemoveControl(TControl* AControl) {
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    TCustomForm* f = GetParentForm(this);
    if (f != nullptr) f->DefocusControl(w, true);
    w->DestroyHandle();
    // Moving the focus off it runs exit handlers, and one may have handed the focus straight
    // back (a container keeping the operator in an edit). The window and its focus are gone
    // now, so the form and the screen must not keep pointing into the control that leaves.
    if (f != nullptr && GetParentForm(this) == f) f->DefocusControl(w, true);
  } else if (FHandle != 0) {
    AControl->InvalidateControl(AControl->Visible(), false);
  }
  // By address: a control that leaves while it is destroyed no longer knows its kind.
  auto same = [&](const TControl* c) { return c == AControl; };
  FControls.erase(std::remove_if(FControls.begin(), FControls.end(), same), FControls.end());
  FWinControls.erase(std::remove_if(FWinControls.begin(), FWinControls.end(), same), FWinControls.end());
  FTabList.erase(std::remove_if(FTabList.begin(), FTabList.end(), same), FTabList.end());
  AControl->FParent = nullptr;
  // A docked client that leaves by other ways than undocking is no longer docked here.
  if (AControl->FHostDockSite == this) RemoveDockClient(AControl);
  // While this parent is being destroyed its children leave one by one, and aligning the rest each
  // time would be wasted.
  if (!ComponentState().Contains(csDestroying)) AlignControls(nullptr);
}

// Checks the control and its ancestors below the form; the form's own state is not looked at, so
// the form itself gives true. Without a form at the top the answer is false.
bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return false;
  for (const TWinControl* c = this; c != form; c = c->Parent())
    if (!(c->Visible() && c->Enabled())) return false;
  return true;
}

bool TWinControl::Focused() const { return FHandle != 0 && GetFocus() == FHandle; }

// Goes through the form, so that its notion of the active control moves along with the native
// focus. Under a bare parent window the focus is set directly.
void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this)) {
    form->FocusControl(this);
  } else if (FParentWindow != 0) {
    ::SetFocus(Handle());
  } else {
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  }
}

int TWinControl::TabOrder() const {
  if (Parent() == nullptr) return -1;
  auto& l = Parent()->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

void TWinControl::SetTabOrder(int Value) { UpdateTabOrder(Value); }

// The position counts among the other controls, after this one has been taken out. A negative or
// too large value means last: of four controls, a request for 9 leaves three and inserts at 3.
void TWinControl::UpdateTabOrder(int Value) {
  if (Parent() == nullptr) return;
  auto& l = Parent()->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  if (it == l.end()) return;
  l.erase(it);
  if (Value < 0 || Value > static_cast<int>(l.size())) Value = static_cast<int>(l.size());
  l.insert(l.begin() + Value, this);
}

// The style bit of the existing window is switched in place, so no new window is needed; for a
// later window CreateParams reads FTabStop.
void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle != 0) {
    DWORD style = static_cast<DWORD>(GetWindowLong(FHandle, GWL_STYLE));
    SetWindowLong(FHandle, GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
  }
  Perform(CM_TABSTOPCHANGED);
}

void TWinControl::SetCtl3D(bool Value) {
  FParentCtl3D = false;
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (FParentCtl3D == Value) return;
  FParentCtl3D = Value;
  if (Value && Parent() != nullptr) Perform(CM_PARENTCTL3DCHANGED);
}

// The input method belongs to whoever has the focus, so the mode is applied now only if this
// window has it. Otherwise WM_SETFOCUS applies it later.
void TWinControl::SetImeMode(TImeMode Value) {
  FImeMode = Value;
  if (FHandle != 0 && GetFocus() == FHandle) ApplyImeMode(FHandle, FImeMode);
}

void ApplyImeMode(HWND Wnd, TImeMode Mode) {
  if (Mode == imDontCare || Wnd == 0) return;
  // Just open or closed is set: imDisable and imClose close the input method, and the other modes
  // open it without telling them apart.
  SetImeOpenStatus(Wnd, Mode != imDisable && Mode != imClose);
}

void TWinControl::SetParentBackground(bool Value) {
  if (FParentBackground == Value) return;
  FParentBackground = Value;
  Invalidate();
}

// Lists the tree in tab order, each control directly followed by its own children: if A holds a1
// and a2 and B comes after A, the result is A, a1, a2, B.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int count = static_cast<int>(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  // An unknown or null CurControl starts one step before the first candidate: forwards at count -
  // 1, so the first step wraps round to 0, and backwards at 0, so it goes to the last.
  int start = found == list.end() ? (GoForward ? count - 1 : 0) : static_cast<int>(found - list.begin());
  int i = start;
  do {
    if (GoForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    TWinControl* c = list[static_cast<size_t>(i)];
    // The start position is tested last, when the round closes, so CurControl itself is returned
    // if it is the sole control that fits.
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // The last argument makes the two kinds of search: with tab stops the whole tree counts, without
  // them the search keeps to the direct children of this control.
  if (TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) c->SetFocus();
}

void TWinControl::SelectFirst() {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return;
  // A tab stop is preferred; if there is none, a control that can take the focus will do.
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  if (c == nullptr) c = FindNextControl(nullptr, true, false, false);
  if (c != nullptr) form->SetActiveControl(c);
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* control = Controls(i);
    if (control->Owner() == Root) Proc(control);
  }
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (Parent() == nullptr && AParent != nullptr && FHandle != 0 && FParentWindow == 0) {
    // A top-level window becomes a child: make it again as one.
    DestroyHandle();
  }
  // Read before the base call, which changes the parent.
  const bool wasChild = Parent() != nullptr;
  TControl::SetParent(AParent);
  // A child window let go of by its parent (a docked form floating) lost its window with
  // it: a visible form shows again as a window of its own.
  if (wasChild && AParent == nullptr && FParentWindow == 0 && FVisible &&
      !ComponentState().Contains(csDestroying))
    UpdateControlState();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  if (FHandle != 0) {
    // The window reports its new place back (WM_WINDOWPOSCHANGED), which aligns the
    // children and fires OnResize.
    SetWindowPos(FHandle, 0, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    bool sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // Without a window no WM_WINDOWPOSCHANGED will come, so the children are aligned and OnResize
    // is fired from here.
    if (sized) {
      AlignControls(nullptr);
      Resize();
    }
  }
  // The fields hold the new place on both paths by now: SetWindowPos sends WM_WINDOWPOSCHANGED
  // before it returns, and its handler in Dispatch stores the values.
  UpdateAnchorRules();
  RequestAlign();
}

TRect TWinControl::GetClientRect() const {
  TRect r;
  if (FHandle != 0) {
    ::GetClientRect(FHandle, r);
  } else {
    // Without a window the frame of the control's own settings still counts.
    TRect e = FrameEdges();
    // Held at 0 or more: with Width 5 and edges of 4 on both sides the result is an empty area,
    // not a negative one.
    r = Rect(0, 0, std::max(0, FWidth - e.Left - e.Right), std::max(0, FHeight - e.Top - e.Bottom));
  }
  return r;
}

// The frame: bevel and border band ----------------------------------------------------------

template <class T>
void TWinControl::SetFrameSetting(T& Field, const T& Value) {
  // A setting that stays the same must not make the window measure and repaint its frame.
  if (Field == Value) return;
  Field = Value;
  FrameChanged();
}

void TWinControl::SetBorderWidth(int Value) { SetFrameSetting(FBorderWidth, std::max(Value, 0)); }
void TWinControl::SetBevelKind(TBevelKind Value) { SetFrameSetting(FBevelKind, Value); }
void TWinControl::SetBevelEdges(const TBevelEdges& Value) { SetFrameSetting(FBevelEdges, Value); }
void TWinControl::SetBevelInner(TBevelCut Value) { SetFrameSetting(FBevelInner, Value); }
void TWinControl::SetBevelOuter(TBevelCut Value) { SetFrameSetting(FBevelOuter, Value); }
void TWinControl::SetBevelWidth(int Value) { SetFrameSetting(FBevelWidth, std::max(Value, 1)); }

// The result is four thicknesses, not a rectangle on the screen. With BorderWidth 3, BevelWidth 2,
// both cuts set and the left and top edges chosen, left and top are 3 + 4 = 7, and right and
// bottom are 3. A space cut takes room like the others.
TRect TWinControl::FrameEdges() const {
  int bevel = 0;
  if (FBevelKind != bkNone) {
    if (FBevelInner != bvNone) bevel += FBevelWidth;
    if (FBevelOuter != bvNone) bevel += FBevelWidth;
  }
  auto side = [&](TBevelEdge E) { return FBorderWidth + (FBevelEdges.Contains(E) ? bevel : 0); };
  return Rect(side(beLeft), side(beTop), side(beRight), side(beBottom));
}

void TWinControl::CalcFrame(TMessage& Message) {
  // The window's own border, edge and scroll bars first: the frame lies around the
  // client area and its scroll bars, inside the border.
  DefaultHandler(Message);
  auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
  if (p == nullptr) return;
  TRect e = FrameEdges();
  TRect& r = p->rgrc[0];
  r.Left += e.Left;
  r.Top += e.Top;
  r.Right -= e.Right;
  r.Bottom -= e.Bottom;
  // In a window smaller than its frame the edges would cross; the client area becomes empty
  // instead.
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
}

void TWinControl::PaintFrame() {
  if (FHandle == 0) return;
  TRect e = FrameEdges();
  if (e.Left == 0 && e.Top == 0 && e.Right == 0 && e.Bottom == 0) return;
  // The frame's inner rectangle, window coordinates: the client area with its scroll bars.
  TRect wr, inner;
  GetWindowRect(FHandle, wr);
  ::GetClientRect(FHandle, inner);
  // Moves the client rectangle into window coordinates, in which the window's device context
  // draws. With the window at (100, 100) and the client origin at (107, 127) the offset is (7,
  // 27).
  TPoint o{0, 0};
  ::ClientToScreen(FHandle, o);
  OffsetRect(inner, o.X - wr.Left, o.Y - wr.Top);
  DWORD style = static_cast<DWORD>(GetWindowLong(FHandle, GWL_STYLE));
  DWORD exStyle = static_cast<DWORD>(GetWindowLong(FHandle, GWL_EXSTYLE));
  // The scroll bars lie between the client area and this frame, so the inner rectangle is widened
  // by them; otherwise the band would be painted over them.
  if (style & WS_VSCROLL) {
    if (exStyle & WS_EX_LEFTSCROLLBAR) inner.Left -= GetSystemMetrics(SM_CXVSCROLL);
    else inner.Right += GetSystemMetrics(SM_CXVSCROLL);
  }
  if (style & WS_HSCROLL) inner.Bottom += GetSystemMetrics(SM_CYHSCROLL);
  TRect outer = Rect(inner.Left - e.Left, inner.Top - e.Top, inner.Right + e.Right, inner.Bottom + e.Bottom);
  HDC dc = GetWindowDC(FHandle);
  if (dc == nullptr) return;
  // The band: the frame but for the bevel, in the control's colour.
  TRect band = Rect(inner.Left - FBorderWidth, inner.Top - FBorderWidth, inner.Right + FBorderWidth,
                    inner.Bottom + FBorderWidth);
  const auto brush = SolidBrush(ColorToRGB(Color()));
  // Fills what lies between two rectangles, one inside the other.
  auto fillRing = [&](const TRect& Out, const TRect& In) {
    // Four strips that do not overlap: top and bottom over the whole width, left and right between
    // them.
    dc->FillRect(Rect(Out.Left, Out.Top, Out.Right, In.Top), brush);
    dc->FillRect(Rect(Out.Left, In.Bottom, Out.Right, Out.Bottom), brush);
    dc->FillRect(Rect(Out.Left, In.Top, In.Left, In.Bottom), brush);
    dc->FillRect(Rect(In.Right, In.Top, Out.Right, In.Bottom), brush);
  };
  if (FBorderWidth > 0) fillRing(band, inner);
  if (FBevelKind != bkNone && (e.Left > FBorderWidth || e.Top > FBorderWidth || e.Right > FBorderWidth ||
                               e.Bottom > FBorderWidth)) {
    UINT sides = 0;
    if (FBevelEdges.Contains(beLeft)) sides |= BF_LEFT;
    if (FBevelEdges.Contains(beTop)) sides |= BF_TOP;
    if (FBevelEdges.Contains(beRight)) sides |= BF_RIGHT;
    if (FBevelEdges.Contains(beBottom)) sides |= BF_BOTTOM;
    // Under the edges the frame shows the control's colour (a bvSpace cut shows only that).
    fillRing(outer, band);
    // BF_ADJUST makes DrawEdge shrink the rectangle by the line just drawn, so the next line lies
    // inside it. A space cut draws nothing and shrinks the rectangle by hand below.
    UINT flags = sides | BF_ADJUST;
    if (FBevelKind == bkSoft) flags |= BF_SOFT;
    if (FBevelKind == bkFlat) flags |= BF_FLAT;
    // Each cut is BevelWidth lines deep, the outer cut's first; a space is only colour.
    TRect r = outer;
    auto cut = [&](TBevelCut Cut, UINT Raised, UINT Sunken) {
      for (int i = 0; i < FBevelWidth && Cut != bvNone; ++i) {
        if (Cut == bvSpace) {
          if (sides & BF_LEFT) ++r.Left;
          if (sides & BF_TOP) ++r.Top;
          if (sides & BF_RIGHT) --r.Right;
          if (sides & BF_BOTTOM) --r.Bottom;
        } else {
          dc->DrawEdge(r, Cut == bvRaised ? Raised : Sunken, flags);
        }
      }
    };
    // Both calls work on the same rectangle, so the inner cut starts where the outer one ended:
    // with BevelWidth 2 the outer cut takes the two outermost lines and the inner one the next
    // two. The order must stay.
    cut(FBevelOuter, BDR_RAISEDOUTER, BDR_SUNKENOUTER);
    cut(FBevelInner, BDR_RAISEDINNER, BDR_SUNKENINNER);
  }
  ReleaseDC(FHandle, dc);
}

void TWinControl::FrameChanged() {
  if (FHandle == 0) {
    Realign();
    return;
  }
  TRect before = GetClientRect();
  // The window measures its frame again and repaints, frame and client.
  SetWindowPos(FHandle, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  Invalidate();
  if (GetClientRect() != before) {
    // The window keeps its size, so no WM_SIZE tells the children: the client area did change.
    AlignControls(nullptr);
    Resize();
  }
}

// With a window the system gives the true origin, border and frame included; without one it is
// added up from the parents.
TPoint TWinControl::ClientOrigin() const {
  if (FHandle != 0) {
    TPoint p{0, 0};
    ::ClientToScreen(FHandle, p);
    return p;
  }
  return TControl::ClientOrigin();
}

void TWinControl::ChangeScale(int M, int D) {
  if (M == D || D == 0) return;
  // Alignment is held until this control and its children have their new sizes. Otherwise each
  // step would align the children against sizes that are only half scaled.
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(M, D);
  TControl::ChangeScale(M, D);
  EnableAlign();
}

void TWinControl::ScaleBy(int M, int D) {
  if (M == D || D == 0) return;
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(M, D);
  // Unlike ChangeScale, this keeps the control's own Left and Top and scales just its size.
  SetBounds(Left(), Top(), MulDiv(Width(), M, D), MulDiv(Height(), M, D));
  if (!ParentFont()) Font()->SetSize(MulDiv(Font()->Size(), M, D));
  EnableAlign();
}

void TWinControl::EnableAlign() {
  // Disabling nests: the outermost call brings the level back to 0 and makes up for requests that
  // were put off meanwhile.
  if (--FAlignLevel == 0 && ControlState().Contains(csAlignmentNeeded)) AlignControls(nullptr);
}

void TWinControl::AlignControls(TControl* AControl) {
  (void)AControl;
  // While alignment is held, or the control is being destroyed, the request is just noted.
  if (FAlignLevel > 0 || ComponentState().Contains(csDestroying)) {
    ControlState().Include(csAlignmentNeeded);
    return;
  }
  ControlState().Exclude(csAlignmentNeeded);
  // Setting the bounds of a child asks this parent to align again. The raised level turns those
  // calls into notes, so the function does not call itself without end.
  ++FAlignLevel;
  TRect rect = GetClientRect();
  AdjustClientRect(rect);
  std::vector<TControl*> all;
  for (TControl* c : FControls) all.push_back(c);
  for (TWinControl* c : FWinControls) all.push_back(c);
  // Anchored controls keep their distances to the right and bottom when the area resizes.
  for (TControl* c : all) {
    // Aligned controls are placed further down, and hidden ones stay where they are. Controls
    // anchored just to the left and top need no step either, since their place does not depend on
    // the parent's size.
    if (c->Align() != alNone || !c->Visible()) continue;
    const TAnchors& a = c->Anchors();
    if (a.Contains(akLeft) && a.Contains(akTop) && !a.Contains(akRight) && !a.Contains(akBottom)) continue;
    int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
    TRect pc = GetClientRect();
    if (a.Contains(akRight)) {
      // Anchored on both sides the control stretches: with Left 10, a stored distance of 20 and a
      // client width of 500 it becomes 470 wide. Anchored to the right alone it moves and keeps
      // its width.
      if (a.Contains(akLeft)) w = pc.Width() - c->FAnchorRules.X - l;
      else l = pc.Width() - c->FAnchorRules.X - w;
    }
    if (a.Contains(akBottom)) {
      if (a.Contains(akTop)) h = pc.Height() - c->FAnchorRules.Y - t;
      else t = pc.Height() - c->FAnchorRules.Y - h;
    }
    // SetBounds measures the rules anew, and it may have had to cut the size to 0 or to a limit.
    // Putting the old distances back lets the control return to its proper place when the parent
    // grows again.
    TPoint keep = c->FAnchorRules;
    c->SetBounds(l, t, std::max(w, 0), std::max(h, 0));
    c->FAnchorRules = keep;
  }
  // The order of the kinds decides who gets the corners. In a 300 by 200 area, a top control 30
  // high takes the full width, a left one 50 wide then stands at (0, 30) with height 170, and the
  // client control gets the remaining 250 by 170.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    for (TControl* c : all)
      if (c->Align() == align && c->Visible()) list.push_back(c);
    // Within one kind, the order of position: nearer the edge comes first.
    std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) {
      switch (align) {
        case alTop: return a->Top() < b->Top();
        case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
        case alLeft: return a->Left() < b->Left();
        case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
        default: return false;
      }
    });
    for (TControl* c : list) {
      int w = c->Width(), h = c->Height();
      switch (align) {
        case alTop:
          c->SetBounds(rect.Left, rect.Top, rect.Width(), h);
          // Read back from the control after SetBounds: its limits may have changed the height
          // asked for, and the next control must start where this one really ends. The other sides
          // do the same.
          rect.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(rect.Left, rect.Bottom - h, rect.Width(), h);
          rect.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(rect.Left, rect.Top, w, rect.Height());
          rect.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(rect.Right - w, rect.Top, w, rect.Height());
          rect.Right -= c->Width();
          break;
        case alClient: c->SetBounds(rect.Left, rect.Top, std::max(rect.Width(), 0), std::max(rect.Height(), 0)); break;
        default: break;
      }
    }
  }
  FAlignRect = rect;
  --FAlignLevel;
  // Docked clients stand where the dock manager puts them.
  if (FUseDockManager && FDockManager) FDockManager->ResetBounds(false);
}

void TWinControl::Invalidate() {
  // An opaque control covers its whole area itself, so the background is not erased first, which
  // avoids flicker.
  if (FHandle != 0) InvalidateRect(FHandle, nullptr, !ControlStyle().Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle != 0) UpdateWindow(FHandle);
}

// Brings the native windows in line with the visible flags from the top down: this window is
// created first, because the children's windows need it as their parent. During csReadingState
// nothing counts as shown.
void TWinControl::UpdateShowing() {
  bool show = FVisible && !ControlState().Contains(csReadingState);
  if (show) {
    if (FHandle == 0) CreateHandle();
    for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->UpdateShowing();
  }
  if (FHandle != 0 && FShowing != show) {
    // Set before the message, because the handler of CM_SHOWINGCHANGED chooses between showing and
    // hiding by this flag. If a handler throws, the flag goes back.
    FShowing = show;
    try {
      Perform(CM_SHOWINGCHANGED);
    } catch (...) {
      FShowing = !show;
      throw;
    }
    if (!show)
      for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->UpdateShowing();
  }
}

// Does nothing unless each ancestor is showing and the topmost one is a form or has a parent
// window. A control put together on a hidden parent thus gets its window later, when the parent is
// shown.
void TWinControl::UpdateControlState() {
  const TWinControl* top = this;
  while (top->Parent() != nullptr) {
    top = top->Parent();
    if (!top->Showing()) return;
  }
  if (dynamic_cast<const TCustomForm*>(top) != nullptr || top->FParentWindow != 0) UpdateShowing();
}

void TWinControl::MainWndProc(TMessage& Message) {
  // A handler may free the control (a form released, a control deleted in its event).
  TObjectRef alive(this);
  try {
    // Exceptions from handlers end here and are reported; they must not run out through the window
    // procedure into the system's code.
    WindowProc(Message);
  } catch (...) {
    HandleException(alive ? this : nullptr);
  }
  // This is the last message of a window. If the system destroyed it, for instance along with its
  // parent, the stale handle must not stay in the map or in FHandle.
  if (alive && Message.Msg == WM_NCDESTROY && FHandle != 0) {
    ControlOfWindow().erase(FHandle);
    FHandle = 0;
    FShowing = false;
  }
}

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* control = nullptr;
  // While this window has the capture, the mouse goes to the windowless child that asked for it,
  // wherever the pointer is. If the window captured for itself, no child is looked for.
  if (GetCapture() == FHandle) {
    TControl* c = CaptureControlRef().As<TControl>();
    if (c != nullptr && c->Parent() == this) control = c;
  } else {
    control = ControlAtPos(Message.Pos(), false);
  }
  if (control == nullptr) return false;
  TPoint p = Message.Pos();
  // The child gets the position in its own coordinates: (25, 14) becomes (5, 4) for a child at
  // (20, 10).
  Message.Result = control->Perform(Message.Msg, Message.WParam, PointToLParam({p.X - control->Left(), p.Y - control->Top()}));
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      // The form may refuse the focus; the message then ends here and the input method is left
      // alone.
      if (TCustomForm* form = GetParentForm(this); form != nullptr && !form->SetFocusedControl(this)) return;
      ApplyImeMode(FHandle, FImeMode);
      break;
    case WM_KILLFOCUS:
      if (ControlState().Contains(csFocusing)) return;
      break;
    case WM_NCHITTEST:
      TControl::WndProc(Message);
      // A window that lets the mouse through still has to receive it where one of its windowless
      // children lies, since that child gets its mouse through this window.
      if (Message.Result == HTTRANSPARENT && ControlAtPos(TControl::ScreenToClient(Message.Pos()), false) != nullptr)
        Message.Result = HTCLIENT;
      return;
    case WM_CANCELMODE:
      // The captured child has no window to be told by the system, so the cancel is handed to it
      // before this control handles its own.
      if (GetCapture() == FHandle) {
        TControl* c = CaptureControlRef().As<TControl>();
        if (c != nullptr && c->Parent() == this) c->Perform(WM_CANCELMODE);
      }
      break;
    case WM_SETCURSOR:
      if (FUseDockManager && FDockManager && !FDockClients.empty() && static_cast<HWND>(Message.WParam) == FHandle &&
          FDockManager->HandleMouseMessage(Message))
        return;
      break;
    default:
      if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL) {
        // The dock manager's grabbers and borders lie between the docked clients.
        if (FUseDockManager && FDockManager && !FDockClients.empty() && FDockManager->HandleMouseMessage(Message)) return;
        TObjectRef alive(this);
        if (IsControlMouseMsg(Message)) {
          // The child's own default handling does not reach the window procedure, so it is made up
          // for here, unless the child gave a result or its handler freed this control or its
          // window.
          if (alive && Message.Result == 0 && FHandle != 0) DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
          return;
        }
      }
      break;
  }
  TControl::WndProc(Message);
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // True from DoKeyDown means that the key is used up; it then does not reach the native
      // default. WM_KEYUP and WM_CHAR work the same way.
      if (!DoKeyDown(Message)) DefaultHandler(Message);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!DoKeyUp(Message)) DefaultHandler(Message);
      return;
    case WM_CHAR:
      if (!DoKeyPress(Message)) DefaultHandler(Message);
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: CNKeyDown(Message); return;
    case CN_CHAR: CNChar(Message); return;
    case CN_SYSCHAR: {
      // Alt+letter is an accelerator even for a control that takes characters (an edit).
      Message.Result = 0;
      TCustomForm* form = GetParentForm(this);
      if (form != nullptr && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) Message.Result = 1;
      return;
    }
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
      // Offered to the children in turn (default and cancel buttons, accelerators).
      for (TControl* c : std::vector<TControl*>(FControls))
        if ((Message.Result = c->Perform(Message.Msg, Message.WParam, Message.LParam)) != 0) return;
      // A nonzero answer ends the round. Hidden windowed children are left out. The loops run over
      // copies because a handler may add or remove controls and so change the lists.
      for (TWinControl* c : std::vector<TWinControl*>(FWinControls))
        if (c->Visible() && (Message.Result = c->Perform(Message.Msg, Message.WParam, Message.LParam)) != 0) return;
      return;
    case WM_PAINT: PaintHandler(Message); return;
    case WM_PRINTCLIENT:
      // The client area drawn into a given device context, as a paint into it would draw it
      // (a child with a transparent look shows its parent through this).
      if (Message.WParam != 0 && (Message.LParam & PRF_CLIENT) != 0 &&
          !((Message.LParam & PRF_CHECKVISIBLE) != 0 && !Visible()))
        PaintHandler(Message);
      return;
    case WM_NCCALCSIZE: CalcFrame(Message); return;
    case WM_NCPAINT:
      DefaultHandler(Message);
      PaintFrame();
      return;
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // A child control's notification goes back to that control as CN_ message.
      if (Message.LParam != 0 && FindControl(static_cast<HWND>(Message.LParam)) != nullptr &&
          GetParent(static_cast<HWND>(Message.LParam)) == FHandle) {
        // Sent back to the child as CN_BASE plus the original number, so the child can handle its
        // own notification itself. This holds for direct children that are controls; other
        // messages go on to the base class.
        Message.Result = SendMessage(static_cast<HWND>(Message.LParam), CN_BASE + Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      TControl::Dispatch(Message);
      return;
    case WM_WINDOWPOSCHANGED: {
      DefaultHandler(Message);
      auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam);
      if (wp == nullptr || FHandle == 0) return;
      // Compared before the fields are overwritten. For a control with a window this is where a
      // move or resize reaches the fields, whether the program or the operator caused it.
      bool sized = wp->cx != FWidth || wp->cy != FHeight;
      FLeft = wp->x;
      FTop = wp->y;
      FWidth = wp->cx;
      FHeight = wp->cy;
      if (sized) {
        AlignControls(nullptr);
        Resize();
      }
      return;
    }
    case WM_SETCURSOR: {
      HWND wnd = static_cast<HWND>(Message.WParam);
      int hit = static_cast<std::int16_t>(Message.LParamLo());
      if (wnd == FHandle && hit == HTCLIENT) {
        // The screen's cursor beats that of the windowless child under the mouse, which beats this
        // control's own. If the three are crDefault, the choice is left to the system.
        TCursor cursor = Screen->Cursor();
        if (cursor == crDefault) {
          TPoint p;
          GetCursorPos(p);
          if (TControl* c = ControlAtPos(TControl::ScreenToClient(p), false)) cursor = c->Cursor();
          if (cursor == crDefault) cursor = Cursor();
        }
        if (cursor != crDefault) {
          ::SetCursor(Screen->Cursors(cursor));
          Message.Result = 1;
          return;
        }
      }
      DefaultHandler(Message);
      return;
    }
    case CM_SHOWINGCHANGED:
      if (FHandle != 0)
        SetWindowPos(FHandle, 0, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
      return;
    case CM_VISIBLECHANGED:
      if (!FVisible && Parent() != nullptr)
        if (TCustomForm* f = GetParentForm(this); f != nullptr && f != this) f->DefocusControl(this, false);
      UpdateControlState();
      return;
    case CM_ENABLEDCHANGED:
      if (!Enabled() && Parent() != nullptr)
        if (TCustomForm* f = GetParentForm(this); f != nullptr && f != this) f->DefocusControl(this, false);
      if (FHandle != 0) EnableWindow(FHandle, Enabled());
      return;
    case CM_PARENTCTL3DCHANGED:
      if (FParentCtl3D && Parent() != nullptr) {
        SetCtl3D(Parent()->Ctl3D());
        // SetCtl3D has just cleared the flag; the control goes on following its parent.
        FParentCtl3D = true;
      }
      return;
    case CM_CTL3DCHANGED:
      // The window's styles carry the edge (a client edge or a plain border).
      if (FHandle != 0) RecreateWnd();
      Invalidate();
      for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->Perform(CM_PARENTCTL3DCHANGED);
      return;
    case CM_BIDIMODECHANGED:
      // The window's styles carry the reading order and the scroll bar's side.
      if (FHandle != 0) RecreateWnd();
      Invalidate();
      for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(CM_PARENTBIDIMODECHANGED);
      for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->Perform(CM_PARENTBIDIMODECHANGED);
      return;
    case CM_SHOWHINTCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED: {
      // The control's own change becomes the matching parent message for its children. A child
      // reacts only if its flag says it follows the parent, and then passes the change on to its
      // own children in the same way.
      UINT notify = Message.Msg == CM_SHOWHINTCHANGED ? CM_PARENTSHOWHINTCHANGED
                    : Message.Msg == CM_COLORCHANGED  ? CM_PARENTCOLORCHANGED
                                                      : CM_PARENTFONTCHANGED;
      if (Message.Msg != CM_SHOWHINTCHANGED) Invalidate();
      for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(notify);
      for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->Perform(notify);
      return;
    }
    case WM_ERASEBKGND:
      if (Message.WParam != 0) {
        auto* dc = reinterpret_cast<HDC>(Message.WParam);
        dc->FillRect(GetClientRect(), SolidBrush(ColorToRGB(Color())));
      }
      // Tells the system that the background is done, so it does not erase once more.
      Message.Result = 1;
      return;
    case WM_GETDLGCODE: DefaultHandler(Message); return;
    default: TControl::Dispatch(Message); return;
  }
}

// Without a window the base class answers the text messages from FText. With one the system does,
// but FText is updated first, so the control's text and the window's stay equal.
void TWinControl::DefaultHandler(TMessage& Message) {
  if (FHandle == 0) {
    TControl::DefaultHandler(Message);
    return;
  }
  if (Message.Msg == WM_SETTEXT) {
    FText = Message.LParam != 0 ? String(reinterpret_cast<const char*>(Message.LParam)) : String();
  }
  Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// Returns true if the key is used up. A form with KeyPreview sees it before the control does; the
// test form != this keeps a form from previewing its own keys and calling itself.
bool TWinControl::DoKeyDown(TMessage& Message) {
  // A handler may free the control: the key is then used up.
  TObjectRef alive = this;
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyDown(Message)) return true;
  if (!alive) return true;
  TWMKey key{Message};
  if (!ControlStyle().Contains(csNoStdEvents)) {
    Word k = key.CharCode();
    KeyDown(k, KeyDataToShiftState(key.KeyData()));
    if (!alive) return true;
    // A handler may replace the key. The new code is written back so that default handling sees
    // it, and 0 means that the key was swallowed.
    key.SetCharCode(k);
    if (k == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  // A handler may free the control: the key is then used up.
  TObjectRef alive = this;
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyUp(Message)) return true;
  if (!alive) return true;
  TWMKey key{Message};
  if (!ControlStyle().Contains(csNoStdEvents)) {
    Word k = key.CharCode();
    KeyUp(k, KeyDataToShiftState(key.KeyData()));
    if (!alive) return true;
    key.SetCharCode(k);
    if (k == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  // A handler may free the control: the key is then used up.
  TObjectRef alive = this;
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyPress(Message)) return true;
  if (!alive) return true;
  if (!ControlStyle().Contains(csNoStdEvents)) {
    // The character is handled as a whole code point and not as a byte; a handler can change it,
    // or set it to 0 to swallow it.
    char32_t ch = static_cast<char32_t>(Message.WParam);
    KeyPress(ch);
    if (!alive) return true;
    Message.WParam = ch;
    if (ch == 0) return true;
  }
  return false;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::CNKeyDown(TMessage& Message) {
  // Taken is the assumption: the early returns below leave 1, and the last line sets 0 for a key
  // nobody wanted, which then goes on as an ordinary key press.
  Message.Result = 1;
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form->IsShortCut(Message)) return;
  if (Perform(CM_CHILDKEY, Message.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
  LRESULT mask = 0;
  // Picks the dialog code by which a control says it wants this key for itself. For keys not
  // listed the mask stays 0 and the form is not asked.
  switch (Message.WParam) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  // The form gets the key as a dialog key only if the control claims it neither through
  // CM_WANTSPECIALKEY nor through its dialog code. Tab thus moves the focus unless the control
  // answers with DLGC_WANTTAB.
  if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.WParam) == 0 && (Perform(WM_GETDLGCODE) & mask) == 0 &&
      form != nullptr && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0)
    return;
  Message.Result = 0;
}

void TWinControl::CNChar(TMessage& Message) {
  Message.Result = 1;
  TCustomForm* form = GetParentForm(this);
  // A control that takes characters, such as an edit, keeps them; from the others they go to the
  // form as possible accelerators.
  if ((Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0 && form != nullptr &&
      form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0)
    return;
  Message.Result = 0;
}

void TWinControl::PaintHandler(TMessage& Message) {
  if (Message.WParam != 0) {
    // A device context in WParam: the whole client area is painted into it (a control
    // drawn into a bitmap), with or without a window on the screen.
    PAINTSTRUCT ps;
    ps.hdc = reinterpret_cast<HDC>(Message.WParam);
    ps.rcPaint = ClientRect();
    PaintWindow(ps);
    PaintControls(ps, nullptr);
    return;
  }
  if (FHandle == 0) return;
  PAINTSTRUCT ps;
  BeginPaint(FHandle, ps);
  try {
    // The control's own surface comes first, the windowless children over it. The dock manager's
    // parts are drawn last.
    PaintWindow(ps);
    PaintControls(ps, nullptr);
    if (FUseDockManager && FDockManager) FDockManager->PaintSite(ps.hdc);
  } catch (...) {
    // BeginPaint needs its EndPaint also when a handler throws, so the paint is closed before the
    // exception goes on.
    EndPaint(FHandle, ps);
    throw;
  }
  EndPaint(FHandle, ps);
}

void TWinControl::PaintControls(const PAINTSTRUCT& PS, TControl* First) {
  HDC dc = PS.hdc;
  if (dc == nullptr) return;
  // Painting starts at First, or at the bottom of the list if it is null, and goes upwards, so
  // later controls cover earlier ones.
  auto it = First == nullptr ? FControls.begin() : std::find(FControls.begin(), FControls.end(), First);
  for (; it != FControls.end(); ++it) {
    TControl* c = *it;
    TRect hit;
    if (!c->Visible() || !IntersectRect(hit, c->BoundsRect(), PS.rcPaint)) continue;
    // A non-windowed control paints in its own coordinates, clipped to its bounds.
    int saved = dc->SaveDC();
    dc->OffsetViewportOrgEx(c->Left(), c->Top());
    dc->IntersectClipRect(0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    // Undoes the shifted origin, the clipping and whatever the child selected, so that the next
    // child starts from the parent's state.
    dc->RestoreDC(saved);
  }
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}

TCustomControl::~TCustomControl() = default;

// Lends the device context to the canvas for the length of one Paint. The guard takes it away
// again even if Paint throws, so the canvas does not hold a context that is no longer valid. Font
// and brush are set each time, so Paint starts from the control's own settings.
void PaintOnCanvas(const TControl* Control, TCanvas* Canvas, HDC DC, const std::function<void()>& Paint) {
  struct TRelease {
    TCanvas* C;
    ~TRelease() { C->SetHandle(nullptr); }
  } release{Canvas};
  Canvas->SetHandle(DC);
  Canvas->Font()->Assign(Control->Font());
  Canvas->Brush()->SetColor(Control->Color());
  Paint();
}

void TCustomControl::PaintWindow(const PAINTSTRUCT& PS) {
  struct TState {
    TControlState& S;
    // Clears the flag on each way out, exceptions included. FPaintRect holds the part to be
    // painted while Paint runs.
    ~TState() { S.Exclude(csCustomPaint); }
  } state{ControlState()};
  ControlState().Include(csCustomPaint);
  FPaintRect = PS.rcPaint;
  PaintOnCanvas(this, FCanvas.get(), PS.hdc, [this] { Paint(); });
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    // The context comes in WParam from the parent's PaintControls, already shifted and clipped.
    // Without one there is nothing to draw on, and the message is dropped.
    if (Message.WParam != 0) PaintOnCanvas(this, FCanvas.get(), reinterpret_cast<HDC>(Message.WParam), [this] { Paint(); });
    return;
  }
  TControl::Dispatch(Message);
}

// Hints.

String GetShortHint(const String& Hint) {
  // A hint may hold two texts divided by the first bar: "Save|Saves the file" is short "Save" and
  // long "Saves the file". Without a bar both functions return the whole text.
  auto bar = Hint.find('|');
  return bar == String::npos ? Hint : Hint.substr(0, bar);
}

String GetLongHint(const String& Hint) {
  auto bar = Hint.find('|');
  return bar == String::npos ? Hint : Hint.substr(bar + 1);
}

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
  // Written straight into the field: at this point there is nothing to hide or align, and
  // ActivateHint sets it when the hint appears.
  FVisible = false;
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Replaces the child style of the base class instead of adding to it. A hint is a top-level
  // window without a parent, so it can reach beyond the form and lie over other windows.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WndParent = 0;
  Params.WindowClassStyle |= CS_SAVEBITS;
}

TClass HintWindowClass = THintWindow::StaticClass();

// Takes the nearest text on the way up, so a control without a hint shows its parent's; with none
// on the whole chain the result is empty.
String GetHint(const TControl* Control) {
  for (; Control != nullptr; Control = Control->Parent())
    if (!Control->Hint().empty()) return Control->Hint();
  return String();
}

TRect THintWindow::CalcHintRect(int MaxWidth, const String& AHint, void* AData) {
  (void)AData;
  TRect r = Rect(0, 0, MaxWidth, 0);
  if (TPixelDC* dc = ScreenSurface()) {
    int saved = dc->SaveDC();
    dc->SelectFont(Font()->LogFont());
    // Just measures: DT_CALCRECT changes the rectangle to fit the text, wrapped at MaxWidth, and
    // draws nothing. The flags must match those in Paint, or the lines would break at other places
    // than measured.
    dc->DrawText(AHint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    dc->RestoreDC(saved);
  }
  // Room for the border and the margins that Paint leaves, so a text of 80 by 13 gives a window of
  // 86 by 15.
  r.Right += 6;
  r.Bottom += 2;
  return r;
}

void THintWindow::ActivateHint(TRect R, const String& AHint) {
  SetCaption(AHint);
  // Kept on the screen.
  TRect work = GetMonitorWorkArea(R.TopLeft());
  // Right before left and bottom before top: if the hint is larger than the work area, its
  // beginning stays visible. With a work area ending at 1000, a hint from 950 to 1100 moves to 850
  // to 1000.
  if (R.Right > work.Right) OffsetRect(R, work.Right - R.Right, 0);
  if (R.Left < work.Left) OffsetRect(R, work.Left - R.Left, 0);
  if (R.Bottom > work.Bottom) OffsetRect(R, 0, work.Bottom - R.Bottom);
  if (R.Top < work.Top) OffsetRect(R, 0, work.Top - R.Top);
  HandleNeeded();
  // Stored directly, so neither OnCanResize nor the limits can alter the measured size. The single
  // SetWindowPos below then places, raises and shows the window without taking the focus from the
  // operator.
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
  FVisible = true;
  SetWindowPos(FHandle, HWND_TOPMOST, R.Left, R.Top, R.Width(), R.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THintWindow::ActivateHintData(TRect R, const String& AHint, void* AData) {
  (void)AData;
  ActivateHint(R, AHint);
}

void THintWindow::ReleaseHandle() {
  // Hides the window but keeps its handle, so the next ActivateHint can use the same window again.
  FVisible = false;
  if (FHandle != 0) ShowWindow(FHandle, SW_HIDE);
}

bool THintWindow::IsHintShown() const { return FHandle != 0 && IsWindowVisible(FHandle); }

void THintWindow::Dispatch(TMessage& Message) {
  // The mouse passes through a hint to what lies below it.
  if (Message.Msg == WM_NCHITTEST) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::Dispatch(Message);
}

void THintWindow::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  dc->FillRect(r, SolidBrush(ColorToRGB(Color())));
  // The left and top margins are part of what CalcHintRect added to the size; change them
  // together.
  r.Left += 2;
  r.Top += 1;
  dc->SetBkMode(TRANSPARENT);
  dc->SelectFont(Font()->LogFont());
  dc->SetTextColor(ColorToRGB(Font()->Color()));
  dc->DrawText(Caption(), r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}
