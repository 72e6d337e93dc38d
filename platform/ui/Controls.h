// The class library's control core: TControl (a rectangle in its parent, with events),
// TWinControl (a control with a window: children, focus, tab order, keyboard),
// TCustomControl and TGraphicControl (controls that paint themselves).
//
// Messages reach a control through WindowProc (by default WndProc), which hands them to
// Dispatch; each class's Dispatch handles the messages it knows and passes the others to
// its base class, and what nobody handles ends in DefaultHandler.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Alignment.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Set.h"
#include "platform/ui/WindowSystem.h"

class TControl;
class TWinControl;
class TCustomForm;
class TBasicAction;
class TBasicActionLink;
class TCanvas;
class TFont;
using TColor = std::int32_t;

// Borders of forms, and of the controls that have one (bsNone or bsSingle).
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
// Whether a control's help is found by keyword or by context number.
enum THelpType { htKeyword, htContext };

enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
// How the desktop's input method meets a window while it has the focus: disabled or closed
// (the keys type plain characters), open (it composes, as for Chinese), left as it is, or
// one of the input method's own modes (which open it; the mode itself cannot be chosen).
enum TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese,
                imSHanguel, imHanguel };
using THelpContext = int;
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind, 4>;

enum TControlStyleItem {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
  csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
  csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents
};
using TControlStyle = TSet<TControlStyleItem, 32>;

enum TControlStateItem {
  csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating,
  csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking
};
using TControlState = TSet<TControlStateItem, 16>;

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem, 8>;

// Cursor numbers of Screen.Cursors.
using TCursor = std::int16_t;
enum : TCursor {
  crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12,
  crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18,
  crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22, crSize = -22
};

// A shortcut: a virtual key in the low byte with scShift, scCtrl, scAlt.
using TShortCut = Word;
enum : Word { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0 };
TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);

using TWndMethod = std::function<void(TMessage& Message)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
// Characters are code points.
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
// Asked before a control takes a new size: may change the size or refuse it.
using TControlCanResizeEvent = std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
// The wheel turned one way (down: towards the user); Handled stops the control's own scrolling.
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

TShiftState KeysToShiftState(unsigned Keys);
TShiftState KeyDataToShiftState(std::int32_t KeyData);
// The shift state of the keyboard and mouse buttons now.
TShiftState GetShiftState();

// Dragging between controls.
enum TDragMode { dmManual, dmAutomatic };
// dkDock: the drag docks the control into a dock site or lets it float (Docking.h).
enum TDragKind { dkDrag, dkDock };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
class TDragObject;
class TDragDockObject;
class TDragImageList;
class TDockTree;
// Source is the dragged control for a control's drag, else the drag object.
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
// Target is null when the drag ended without a drop.
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TStartDockEvent = std::function<void(TObject* Sender, TDragDockObject*& DragObject)>;
using TDockOverEvent = std::function<void(TObject* Sender, TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDockDropEvent = std::function<void(TObject* Sender, TDragDockObject* Source, int X, int Y)>;
// Asked before a client leaves the site (NewTarget: the site it goes to, null: floating).
using TUnDockEvent = std::function<void(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow)>;
using TGetSiteInfoEvent = std::function<void(TObject* Sender, TControl* DockClient, TRect& InfluenceRect, TPoint MousePos, bool& CanDock)>;

// The mouse settings drags start with.
class TMouse {
public:
  // Whether an automatic drag starts on the press or only once the mouse moved.
  bool DragImmediate() const { return FDragImmediate; }
  void SetDragImmediate(bool Value) { FDragImmediate = Value; }
  // How far (pixels, either axis) the mouse moves before a waiting drag starts.
  int DragThreshold() const { return FDragThreshold; }
  void SetDragThreshold(int Value) { FDragThreshold = Value < 1 ? 1 : Value; }

private:
  bool FDragImmediate = true;
  int FDragThreshold = 5;
};
extern TMouse Mouse;

// The smallest and largest size a control may take (0: no limit). A change of a limit
// brings the control's size inside the limits at once.
class TSizeConstraints : public TPersistent {
  TRAVEL_CLASS(TSizeConstraints, TPersistent)
public:
  using TCreateArg = TControl*;
  explicit TSizeConstraints(TControl* AControl = nullptr) : FControl(AControl) {}
  void Assign(TPersistent* Source) override;

  int MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int Value) { SetLimit(FMaxHeight, Value); }
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value) { SetLimit(FMaxWidth, Value); }
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value) { SetLimit(FMinHeight, Value); }
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value) { SetLimit(FMinWidth, Value); }

  // Brings a size inside the limits (a minimum wins over a smaller maximum).
  void Apply(int& Width, int& Height) const;

protected:
  virtual void Change();

private:
  void SetLimit(int& Field, int Value);

  TControl* FControl;
  int FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
};

// The bevel a windowed control draws in its frame: the cut of each edge (the panels use
// the same cuts), the look, and which sides have it.
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
using TPanelBevel = TBevelCut;
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelEdge { beLeft, beTop, beRight, beBottom };
using TBevelEdges = TSet<TBevelEdge, 4>;


// The state of an owner-drawn item (list and combo boxes, menus).
enum TOwnerDrawStateItem {
  odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive, odNoAccel,
  odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem, 16>;

class TControl : public TComponent {
  TRAVEL_CLASS(TControl, TComponent)
public:
  explicit TControl(TComponent* AOwner = nullptr);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int V) { SetBounds(V, FTop, FWidth, FHeight); }
  void SetTop(int V) { SetBounds(FLeft, V, FWidth, FHeight); }
  void SetWidth(int V) { SetBounds(FLeft, FTop, V, FHeight); }
  void SetHeight(int V) { SetBounds(FLeft, FTop, FWidth, V); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual TRect GetClientRect() const;
  TRect ClientRect() const { return GetClientRect(); }
  int ClientWidth() const { return GetClientRect().Width(); }
  int ClientHeight() const { return GetClientRect().Height(); }
  // Resize the control so that its client area takes the size; the frame (border,
  // caption, menu bar) keeps its size.
  virtual void SetClientWidth(int Value);
  virtual void SetClientHeight(int Value);
  void SetClientSize(TPoint Value);
  // The client area's top-left corner in screen coordinates.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  const TAnchors& Anchors() const { return FAnchors; }
  void SetAnchors(const TAnchors& Value);
  TSizeConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  virtual bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Shown: visible, and every parent visible up to a window that is shown.
  bool IsShowing() const;

  const String& Caption() const { return FText; }
  void SetCaption(const String& Value) { SetText(Value); }
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  // The help topic: by keyword or by context number. Setting either chooses its type,
  // except while the control is read from a stream (the stored type holds).
  THelpType HelpType() const { return FHelpType; }
  void SetHelpType(THelpType Value) { FHelpType = Value; }
  const String& HelpKeyword() const { return FHelpKeyword; }
  void SetHelpKeyword(const String& Value);
  THelpContext HelpContext() const { return FHelpContext; }
  void SetHelpContext(THelpContext Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // Any component that shows as a popup menu; kept with a free notification.
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* Value);

  // Colour and font; with ParentColor / ParentFont they follow the parent's.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);

  // Reading order and layout for right-to-left scripts; with ParentBiDiMode the control
  // follows its parent's.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool IsRightToLeft() const { return FBiDiMode != bdLeftToRight; }
  // Whether the control lays itself out from the right edge (mirrored), reads its text
  // right to left, and keeps its vertical scroll bar at the left edge.
  virtual bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftScrollBar() const {
    return FBiDiMode == bdRightToLeft || FBiDiMode == bdRightToLeftNoAlign;
  }

  TControlStyle& ControlStyle() { return FControlStyle; }
  const TControlStyle& ControlStyle() const { return FControlStyle; }
  void SetControlStyle(const TControlStyle& V) { FControlStyle = V; }
  TControlState& ControlState() { return FControlState; }
  const TControlState& ControlState() const { return FControlState; }

  bool MouseCapture() const;
  void SetMouseCapture(bool Value);

  // Sends a message straight to WindowProc.
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  TWndMethod WindowProc;
  virtual void WndProc(TMessage& Message);
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  virtual void Invalidate();
  void Repaint();
  virtual void Update();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();
  // The control's position among its parent's controls of its kind; 0 is the back.
  void SetZOrder(bool TopMost);

  // Dragging: DragMode dmAutomatic starts a drag on the left button press; BeginDrag
  // starts one by hand, at once or once the mouse left the threshold square (Threshold < 0:
  // Mouse.DragThreshold). The drag follows the mouse until the release drops it on the
  // control under the mouse when that accepted it; Esc or EndDrag(false) cancels.
  TDragMode DragMode() const { return FDragMode; }
  virtual void SetDragMode(TDragMode Value) { FDragMode = Value; }
  TDragKind DragKind() const { return FDragKind; }
  virtual void SetDragKind(TDragKind Value) { FDragKind = Value; }
  // The cursor over a place that accepts the drop.
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  void BeginDrag(bool Immediate, int Threshold = -1);
  void EndDrag(bool Drop);
  // True while this control is being dragged (also while the drag waits for the threshold).
  bool Dragging() const;
  // Called on the target when the drag is dropped on it (OnDragDrop).
  virtual void DragDrop(TObject* Source, int X, int Y);
  // The images shown under the mouse while the control is dragged (null: none).
  virtual TDragImageList* GetDragImages() { return nullptr; }

  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDrag;

  // Docking (DragKind dkDock). A docked control's parent is its dock site; a floating one
  // stands in a window of its own: a form is that window itself, another control gets a
  // floating dock form (FloatingDockSiteClass).
  TWinControl* HostDockSite() const { return FHostDockSite; }
  bool Floating() const;
  TClass FloatingDockSiteClass() const { return FFloatingDockSiteClass; }
  void SetFloatingDockSiteClass(TClass Value) { FFloatingDockSiteClass = Value; }
  // The size it takes when it floats (0: its current size).
  int UndockWidth() const { return FUndockWidth > 0 ? FUndockWidth : Width(); }
  void SetUndockWidth(int Value) { FUndockWidth = Value; }
  int UndockHeight() const { return FUndockHeight > 0 ? FUndockHeight : Height(); }
  void SetUndockHeight(int Value) { FUndockHeight = Value; }
  // Docks into NewDockSite beside DropControl (null: the site as a whole) on its
  // ControlSide; false when the site's OnUnDock of the old site refused. The new site
  // takes the control through its DockDrop, as it takes one dropped by the operator.
  bool ManualDock(TWinControl* NewDockSite, TControl* DropControl = nullptr, TAlign ControlSide = alNone);
  // Floats at ScreenPos (screen coordinates of the floating window).
  bool ManualFloat(const TRect& ScreenPos);
  TStartDockEvent OnStartDock;
  TEndDragEvent OnEndDock;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TControlCanResizeEvent OnCanResize;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TContextPopupEvent OnContextPopup;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FParent != nullptr; }
  // A component reader puts a control it reads on the windowed control it was stored in.
  void SetParentComponent(TComponent* Value) override;

  // The action whose caption, enabled state, hint and visibility the control shows; a
  // click executes it unless OnClick is set.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  // The tie to the action (null without one); its class comes from GetActionLinkClass.
  TBasicActionLink* ActionLink() const { return FActionLink.get(); }
  // An action offered to the control by the action routing (DispatchAction): the control
  // carries it out or updates it when the action handles the control as its target (data-
  // aware controls also offer their data source); true when it did.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);

  // Called through the message handlers; public because the suites call them by name.
  virtual void Click();
  virtual void DblClick();

protected:
  friend class TWinControl;
  // Scales position, size and (unless it follows the parent's) the font by M/D; the edges
  // are scaled, so that controls side by side stay side by side.
  virtual void ChangeScale(int M, int D);
  friend class TBaseDragControlObject;
  friend class TDragDockObject;
  friend class TDockTree;
  friend struct TDragDriver;
  // OnStartDrag; may hand out a drag object (else the control's own is made).
  virtual void DoStartDrag(TDragObject*& DragObject);
  // OnEndDrag; Target is null when nothing took the drop.
  virtual void DoEndDrag(TObject* Target, int X, int Y);
  // The control's drag ended without a drop (Esc, a release where nobody accepted): a
  // control that follows the press itself drops what it tracked. Runs before DoEndDrag.
  virtual void DragCanceled() {}
  virtual void DoStartDock(TDragObject*& DragObject);
  virtual void DoEndDock(TObject* Target, int X, int Y);
  // Moves the control into NewDockSite (null: floating) at ARect (the site's client
  // coordinates, or the screen when floating).
  virtual void Dock(TWinControl* NewDockSite, const TRect& ARect);
  // A site's drop: asks the old site (unless Undocked: it was asked already), docks the
  // control and gives it its place in the site's layout; false when the old site refused.
  bool DockInto(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide, bool Undocked);
  // The window a floating control that is not a form stands in.
  virtual TWinControl* CreateFloatingDockSite(const TRect& Bounds);
  // Asked while a drag moves over the control (X, Y client coordinates); without OnDragOver
  // the control refuses.
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  // OnMouseWheel first; when that left the wheel unhandled, a turn down (negative delta)
  // goes to DoMouseWheelDown, one up to DoMouseWheelUp. True when the wheel was used.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  // OnMouseWheelDown / OnMouseWheelUp; true when the handler handled the wheel.
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  virtual void Resize();
  // CanResize, then the constraints, for a new size; false when the size is refused
  // (the bounds then stay as they are).
  bool CheckNewSize(int& NewWidth, int& NewHeight);
  // Asked for every new size that differs from the present one: OnCanResize here; a control
  // kind may correct the size or refuse it (false).
  virtual bool CanResize(int& NewWidth, int& NewHeight);
  virtual void VisibleChanging() {}
  void Changed();
  virtual void RequestAlign();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Moves the control in its parent's list of non-windowed controls and repaints.
  virtual void SetZOrderPosition(int Position);
  void InvalidateControl(bool IsVisible, bool IsOpaque);
  // The parent form's cancel mode for all but Sender.
  void SendCancelMode(TControl* Sender);
  // The linked action changed (null: it is gone and the control keeps what it showed).
  virtual void ActionChange(TBasicAction* Sender);
  // The class of the link SetAction makes (a TControlActionLink).
  virtual TClass GetActionLinkClass();

  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TColor FColor;
  bool FVisible = true;
  bool FEnabled = true;
  bool FShowHint = false;
  bool FParentShowHint = true;
  String FText;

private:
  void DoMouseDown(TMessage& M, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(TMessage& M, TMouseButton Button);
  void UpdateAnchorRules();
  // The client rectangle, with the window made first where it can be (its frame counts).
  TRect FrameClientRect();
  void SetClientExtent(bool Vertical, int Value);

  void FontChanged(TObject* Sender);

  TWinControl* FParent = nullptr;
  std::unique_ptr<TFont> FFont;
  bool FParentColor = true;
  bool FParentFont = true;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TPoint FAnchorRules;  // right/bottom distances as the parent's client size was
  TSize FOriginalParentSize;
  std::unique_ptr<TSizeConstraints> FConstraints;
  String FHint;
  THelpType FHelpType = htContext;
  String FHelpKeyword;
  THelpContext FHelpContext = 0;
  TCursor FCursor = crDefault;
  TDragMode FDragMode = dmManual;
  TDragKind FDragKind = dkDrag;
  TCursor FDragCursor = crDrag;
  TWinControl* FHostDockSite = nullptr;
  TClass FFloatingDockSiteClass = nullptr;
  int FUndockWidth = 0, FUndockHeight = 0;
  TComponent* FPopupMenu = nullptr;
  std::unique_ptr<TBasicActionLink> FActionLink;
  friend class TControlActionLink;
  // What the link hears from the action: ActionChange, and the link goes with the action.
  void ActionLinkChanged(TBasicAction* Action);
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
};

// Window creation parameters (CreateParams).
struct TCreateParams {
  String Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = 0;
  UINT WindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  String WinClassName;
};

class TWinControl : public TControl {
  TRAVEL_CLASS(TWinControl, TControl)
public:
  explicit TWinControl(TComponent* AOwner = nullptr);
  ~TWinControl() override;

  // The window, made on first use.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != 0; }
  void HandleNeeded();
  // Makes the window again with the current parameters (style changes).
  void RecreateWnd();
  // The window of a control without a parent control (a form of another window).
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value);

  // Child controls: the non-windowed ones first, then the windowed ones.
  int ControlCount() const { return static_cast<int>(FControls.size() + FWinControls.size()); }
  TControl* Controls(int Index) const;
  bool ContainsControl(const TControl* Control) const;
  // The topmost visible (and enabled, unless AllowDisabled) child control at a client point.
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  // Scales the children and the control's size (not its place) by M/D.
  void ScaleBy(int M, int D);

  virtual bool CanFocus() const;
  virtual bool Focused() const;
  virtual void SetFocus();
  int TabOrder() const;
  void SetTabOrder(int Value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  virtual void GetTabOrderList(std::vector<TWinControl*>& List) const;
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) const;
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  void SelectFirst();
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }

  // The frame a windowed control adds inside its window's own border: with a BevelKind
  // other than bkNone, a bevel on each side in BevelEdges as deep as its inner and outer
  // cuts (BevelWidth each, bvNone none); inside that a plain band BorderWidth wide in the
  // control's colour. The client area shrinks by the frame.
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind Value);
  const TBevelEdges& BevelEdges() const { return FBevelEdges; }
  void SetBevelEdges(const TBevelEdges& Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  // Whether the control shows its parent's background where it does not paint.
  bool ParentBackground() const { return FParentBackground; }
  virtual void SetParentBackground(bool Value);
  // The sunken three-dimensional edge of a bordered control; without it the control shows
  // a flat one-pixel frame. With ParentCtl3D it follows the parent's.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value);
  // The input method while the control has the focus (ImeMode, applied when the focus
  // comes); the name of an input method is kept only: the desktop's cannot be chosen by
  // name.
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value);
  const String& ImeName() const { return FImeName; }
  void SetImeName(const String& Value) { FImeName = Value; }

  // A dock site takes controls dragged with dkDock; with UseDockManager its dock manager
  // lays the clients out (each under a grabber with a close button, split in rows and
  // columns) and keeps their layout (DockManager()->SaveToStream).
  bool DockSite() const { return FDockSite; }
  void SetDockSite(bool Value);
  bool UseDockManager() const { return FUseDockManager; }
  void SetUseDockManager(bool Value);
  TDockTree* DockManager() const { return FDockManager.get(); }
  int DockClientCount() const { return static_cast<int>(FDockClients.size()); }
  TControl* DockClients(int Index) const { return FDockClients.at(static_cast<std::size_t>(Index)); }
  // The screen area in which a client dragged here may dock (the site's bounds grown by
  // a margin), and whether it may (OnGetSiteInfo).
  virtual void GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock);
  // Asked while a dock drag moves over the site (X, Y client): OnDockOver, accepting by
  // default; the drag's DockRect shows where the client would go.
  virtual void DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept);
  // The drop: docks the client (OnDockDrop after).
  virtual void DockDrop(TDragDockObject* Source, int X, int Y);
  // Finds the control a stored dock layout names (the site owner's component of that name).
  virtual bool ReloadDockedControl(const String& AControlName, TControl*& AControl);
  TDockOverEvent OnDockOver;
  TDockDropEvent OnDockDrop;
  TUnDockEvent OnUnDock;
  TGetSiteInfoEvent OnGetSiteInfo;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  TRect GetClientRect() const override;
  TPoint ClientOrigin() const override;
  void Invalidate() override;
  void Update() override;
  void DefaultHandler(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void Realign() { AlignControls(nullptr); }
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  // Alignment is put off (DisableAlign, or the control is being destroyed): AlignControls
  // only notes that it is needed.
  bool AlignDisabled() const { return FAlignLevel > 0 || ComponentState().Contains(csDestroying); }
  // The children are scaled, then the control itself.
  void ChangeScale(int M, int D) override;
  bool Showing() const { return FShowing; }
  void SetParent(TWinControl* AParent) override;
  // The children a component writer stores: the controls on this one that Root owns.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

protected:
  friend class TControl;
  friend class TCustomForm;
  TClass GetActionLinkClass() override;
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void CreateHandle();
  virtual void DestroyWnd();
  virtual void DestroyHandle();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void AlignControls(TControl* AControl);
  virtual void AdjustClientRect(TRect& R) const { (void)R; }
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(char32_t& Key);
  virtual void DoEnter();
  virtual void DoExit();
  // A client leaves for NewTarget (null: floating): OnUnDock may refuse.
  virtual bool DoUnDock(TWinControl* NewTarget, TControl* Client);
  // Painting: the window's client area for WM_PAINT (into the device context in WParam
  // when one is given), then its non-windowed children.
  virtual void PaintWindow(const PAINTSTRUCT& PS) { (void)PS; }
  void PaintControls(const PAINTSTRUCT& PS, TControl* First);
  void PaintHandler(TMessage& Message);
  void UpdateShowing();
  void UpdateControlState();
  // True when the window wants this mouse message sent on to a non-windowed child.
  bool IsControlMouseMsg(TMessage& Message);
  bool DoKeyDown(TMessage& Message);
  bool DoKeyUp(TMessage& Message);
  bool DoKeyPress(TMessage& Message);
  void MainWndProc(TMessage& Message);

  HWND FHandle = 0;
  bool FTabStop = false;
  // The client area left after aligning the children.
  TRect FAlignRect;

private:
  void CNKeyDown(TMessage& Message);
  void CNChar(TMessage& Message);
  // The frame's depth on each side (Left, Top, Right, Bottom of the rectangle).
  TRect FrameEdges() const;
  // Window rectangle to client rectangle (same coordinates), and the painting of the frame.
  void CalcFrame(TMessage& Message);
  void PaintFrame();
  // A frame setting changed: the window measures and paints its frame again.
  void FrameChanged();
  // Stores a frame setting; a new value changes the frame.
  template <class T>
  void SetFrameSetting(T& Field, const T& Value);
  void UpdateTabOrder(int Value);
  // Forgets a docked client: out of the client list and the dock manager's layout.
  void RemoveDockClient(TControl* Client);

  std::vector<TControl*> FControls;     // non-windowed children, back to front
  std::vector<TWinControl*> FWinControls;  // windowed children, back to front
  std::vector<TWinControl*> FTabList;
  HWND FParentWindow = 0;
  bool FShowing = false;
  bool FDoubleBuffered = false;
  bool FParentBackground = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  TImeMode FImeMode = imDontCare;
  String FImeName;
  int FBorderWidth = 0;
  TBevelKind FBevelKind = bkNone;
  TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
  TBevelCut FBevelInner = bvRaised;
  TBevelCut FBevelOuter = bvLowered;
  int FBevelWidth = 1;
  int FAlignLevel = 0;
  bool FDockSite = false;
  bool FUseDockManager = false;
  std::unique_ptr<TDockTree> FDockManager;
  std::vector<TControl*> FDockClients;
  friend class TDockTree;
};

// What is being dragged: it picks the cursor, holds the drag images and hears the end.
class TDragObject : public TObject {
  TRAVEL_CLASS(TDragObject, TObject)
public:
  // The control under the mouse, and the mouse position (screen), as last seen.
  TObject* DragTarget() const;
  TPoint DragPos() const { return FDragPos; }
  // Cancels the drag this object is used in.
  void CancelDrag();
  virtual TCursor GetDragCursor(bool Accepted, int X, int Y);
  virtual TDragImageList* GetDragImages() { return nullptr; }
  void ShowDragImage();
  void HideDragImage();
  // The drag ended: Target took the drop when Accepted (X, Y in the target's client).
  virtual void Finished(TObject* Target, int X, int Y, bool Accepted);

private:
  friend struct TDragDriver;
  TObjectRef FDragTarget;
  TPoint FDragPos;
};

// The drag of a control.
class TBaseDragControlObject : public TDragObject {
  TRAVEL_CLASS(TBaseDragControlObject, TDragObject)
public:
  using TCreateArg = TControl*;
  explicit TBaseDragControlObject(TControl* AControl) : FControl(AControl) {}
  TControl* Control() const { return FControl.As<TControl>(); }
  void Finished(TObject* Target, int X, int Y, bool Accepted) override;

protected:
  virtual void EndDrag(TObject* Target, int X, int Y);

private:
  TObjectRef FControl;
};

class TDragControlObject : public TBaseDragControlObject {
  TRAVEL_CLASS(TDragControlObject, TBaseDragControlObject)
public:
  using TBaseDragControlObject::TBaseDragControlObject;
  // The control's DragCursor where the drop is accepted.
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;
  TDragImageList* GetDragImages() override;
};

// Ends the drag that runs, without a drop.
void CancelDrag();
// The drag object of the drag that runs, else null.
TDragObject* CurrentDragObject();
// The control at a screen point that a drag would go to (null: none of ours).
TControl* FindDragTarget(TPoint Pos, bool AllowDisabled);

// A windowed control that paints itself in Paint.
class TCustomControl : public TWinControl {
  TRAVEL_CLASS(TCustomControl, TWinControl)
public:
  explicit TCustomControl(TComponent* AOwner = nullptr);
  ~TCustomControl() override;
  // Draws on the window while Paint runs.
  TCanvas* Canvas() const { return FCanvas.get(); }

protected:
  std::unique_ptr<TCanvas> FCanvas;
  virtual void Paint() {}
  void PaintWindow(const PAINTSTRUCT& PS) override;
  // The area being painted, client coordinates, while Paint runs.
  TRect FPaintRect;
};

// A control without a window that paints itself in Paint, on its parent's window.
class TGraphicControl : public TControl {
  TRAVEL_CLASS(TGraphicControl, TControl)
public:
  explicit TGraphicControl(TComponent* AOwner = nullptr);
  ~TGraphicControl() override;
  void Dispatch(TMessage& Message) override;
  // Draws on the parent's window, in the control's coordinates, while Paint runs.
  TCanvas* Canvas() const { return FCanvas.get(); }

protected:
  virtual void Paint() {}
  std::unique_ptr<TCanvas> FCanvas;
};

// What the application is about to show as a hint; the control under the mouse may change
// any of it while it handles CM_HINTSHOW (LParam points here; a non-zero result shows
// nothing).
struct THintInfo {
  TControl* HintControl = nullptr;
  // The class of the window that shows the hint (a THintWindow descendant).
  TClass HintWindowClass = nullptr;
  // Screen position of the hint window's top-left corner.
  TPoint HintPos;
  int HintMaxWidth = 0;
  TColor HintColor{};  // the application gives clInfoBk
  // Client coordinates of the control: the hint stays while the mouse is inside; leaving
  // it starts the next hint.
  TRect CursorRect;
  // The mouse in client coordinates.
  TPoint CursorPos;
  // Milliseconds until the hint is asked for again (0: never), and until it hides.
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  String HintStr;
  // Handed to the hint window as it is: what it means is the window class's business.
  void* HintData = nullptr;
};

// The small yellow window that shows a control's hint next to the mouse.
class THintWindow : public TCustomControl {
  TRAVEL_CLASS(THintWindow, TCustomControl)
public:
  explicit THintWindow(TComponent* AOwner = nullptr);
  // The bounds (screen coordinates, at the origin) the hint text needs, wrapped at MaxWidth;
  // AData is the hint's data (THintInfo).
  virtual TRect CalcHintRect(int MaxWidth, const String& AHint, void* AData = nullptr);
  // Shows the text at Rect (screen coordinates) in front of everything, without taking
  // the activation.
  virtual void ActivateHint(TRect R, const String& AHint);
  virtual void ActivateHintData(TRect R, const String& AHint, void* AData);
  void ReleaseHandle();
  bool IsHintShown() const;
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
};

// A hint has a short part (before "|", shown in the hint window) and a long one (after it,
// for status bars); without "|" both are the whole text.
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);
// The hint of a control, or of its nearest parent that has one.
String GetHint(const TControl* Control);

// Opens or closes the window's input method as the mode asks; imDontCare leaves it.
void ApplyImeMode(HWND Wnd, TImeMode Mode);

// The class of the application's hint windows (THintWindow unless a unit puts its own).
extern TClass HintWindowClass;

// Runs Paint with Canvas drawing on DC in the control's font and colour; the canvas lets go
// of the DC afterwards, also when Paint raises.
void PaintOnCanvas(const TControl* Control, TCanvas* Canvas, HDC DC, const std::function<void()>& Paint);

// The windowed control that holds a window (0: none).
TWinControl* FindControl(HWND Wnd);
// The form a control sits on (the control itself for a form).
TCustomForm* GetParentForm(const TControl* Control);
// The control holding the mouse, and setting it (null releases).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
