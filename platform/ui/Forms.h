// Forms, the application and the screen: TCustomForm/TForm (border, position, style,
// window state, showing, modal showing, closing, key preview, the active control, MDI),
// TApplication (the message loop, termination, exceptions, idle work) and TScreen (size,
// work area, cursors, the active form and control, the list of forms).
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/DialogService.h"
#include "platform/ui/Controls.h"

class TIcon;
class TMainMenu;
class TStrings;
class TMenuItem;

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon, 4>;
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateItem, 8>;
enum TTileMode { tbHorizontal, tbVertical };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
// A key message offered as a shortcut before it reaches the focused control.
using TShortCutEvent = std::function<void(TMessage& Msg, bool& Handled)>;

class TScrollingWinControl;
enum TScrollBarKind : int;

enum TScrollBarStyle { ssRegular, ssFlat, ssHotTrack };

// One of the two bars of a scrolling control: its Range (the extent of the contents, in
// pixels) against the client size decides whether it shows; Position is how far the
// contents are scrolled. Setting Range by hand ends the control's AutoScroll.
class TControlScrollBar : public TPersistent {
  TRAVEL_CLASS(TControlScrollBar, TPersistent)
public:
  TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind);
  // Takes Visible, Range, Position and Increment of another bar.
  void Assign(TPersistent* Source) override;
  TScrollBarKind Kind() const { return FKind; }
  int Range() const { return FRange; }
  void SetRange(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  // Pixels per arrow click; a Smooth bar works it out from the client size.
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = std::clamp(Value, 1, 32767); }
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value);
  // The room ScrollInView leaves around a control it brings into view.
  int Margin() const { return FMargin; }
  void SetMargin(int Value) { FMargin = std::clamp(Value, 0, 65535); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Dragging the thumb scrolls at once (else when it is let go).
  bool Tracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }
  // The look of the class library's flat bars: kept and stored, while the bars are drawn
  // in the classic look by the window system.
  int ButtonSize() const { return FButtonSize; }
  void SetButtonSize(int Value) { FButtonSize = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  int Size() const { return FSize; }
  void SetSize(int Value) { FSize = Value; }
  TScrollBarStyle Style() const { return FStyle; }
  void SetStyle(TScrollBarStyle Value) { FStyle = Value; }
  int ThumbSize() const { return FThumbSize; }
  void SetThumbSize(int Value) { FThumbSize = Value; }
  bool IsScrollBarVisible() const;
  // Whether a writer stores Range: not while AutoScroll works it out.
  bool IsRangeStored() const;
  // The position when the bar shows, else 0.
  int ScrollPos() const { return IsScrollBarVisible() ? FPosition : 0; }

private:
  friend class TScrollingWinControl;
  int ClientExtent() const;
  int MaxPosition() const { return std::max(0, FRange - ClientExtent()); }

  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  int FRange = 0;
  int FPosition = 0;
  int FIncrement = 8;
  int FMargin = 0;
  int FButtonSize = 0;
  int FSize = 0;
  int FThumbSize = 0;
  TColor FColor;
  TScrollBarStyle FStyle = ssRegular;
  bool FSmooth = false;
  bool FParentColor = true;
  bool FVisible = true;
  bool FTracking = false;
};

// A windowed control whose children lie on an area larger than its client: the window's
// own scroll bars move them. With AutoScroll the range follows the children.
class TScrollingWinControl : public TWinControl {
  TRAVEL_CLASS(TScrollingWinControl, TWinControl)
public:
  explicit TScrollingWinControl(TComponent* AOwner = nullptr);
  ~TScrollingWinControl() override;
  TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);
  // Scrolls so that the control (a child at any depth) is inside the client area.
  void ScrollInView(TControl* AControl);
  // Moves every child by DeltaX, DeltaY.
  void ScrollBy(int DeltaX, int DeltaY);
  void Dispatch(TMessage& Message) override;

protected:
  friend class TControlScrollBar;
  void CreateWnd() override;
  void AlignControls(TControl* AControl) override;
  // The ranges from the children's extents (AutoScroll).
  void CalcAutoRange();
  void UpdateScrollBars();
  // Smooth bars: the increment is a tenth of nine tenths of the client extent.
  void UpdateSmoothIncrements();

private:
  void ScrollMessage(TControlScrollBar* Bar, int Code);

  std::unique_ptr<TControlScrollBar> FHorzScrollBar;
  std::unique_ptr<TControlScrollBar> FVertScrollBar;
  bool FAutoScroll = true;
  int FUpdating = 0;
};

// A framed scrolling area for other controls.
class TScrollBox : public TScrollingWinControl {
  TRAVEL_CLASS(TScrollBox, TScrollingWinControl)
public:
  explicit TScrollBox(TComponent* AOwner = nullptr);
  // bsSingle (sunken frame) or bsNone.
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  TFormBorderStyle FBorderStyle = bsSingle;
};

// A reusable panel of controls made as one unit: placed on a form it owns what was made on
// it, so its components are named within the frame ("Form.Frame.Name" from outside).
class TCustomFrame : public TScrollingWinControl {
  TRAVEL_CLASS(TCustomFrame, TScrollingWinControl)
public:
  explicit TCustomFrame(TComponent* AOwner = nullptr);
};

class TFrame : public TCustomFrame {
  TRAVEL_CLASS(TFrame, TCustomFrame)
public:
  explicit TFrame(TComponent* AOwner = nullptr) : TCustomFrame(AOwner) {}
};

class TCustomForm : public TScrollingWinControl {
  TRAVEL_CLASS(TCustomForm, TScrollingWinControl)
public:
  explicit TCustomForm(TComponent* AOwner = nullptr);
  ~TCustomForm() override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  const TBorderIcons& BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(const TBorderIcons& Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  const TFormState& FormState() const { return FFormState; }

  void Show();
  // Shows the form modally: other windows take no input until ModalResult is set (or the
  // form closes); returns the modal result.
  virtual int ShowModal();
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int Value) { FModalResult = Value; }
  // Asks (OnCloseQuery) and closes as OnClose decides: hide, free, minimize or nothing.
  void Close();
  virtual bool CloseQuery();
  // Frees the form once the current message is done.
  void Release();

  bool Active() const { return FActive; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  // Raises EInvalidOperation when the control cannot take the focus.
  void SetActiveControl(TWinControl* Control);
  void FocusControl(TWinControl* Control);
  void SetFocus() override;
  bool CanFocus() const override;
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }

  // Translucency of a top-level form: with AlphaBlend its window is blended at
  // AlphaBlendValue (0 clear, 255 opaque) over what lies beneath it; with TransparentColor
  // what lies beneath shows through wherever the form shows TransparentColorValue. Applied
  // to the window at once, and to a window made later; a form inside a parent control has
  // neither.
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool Value);
  Byte AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(Byte Value);
  bool TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(bool Value);
  TColor TransparentColorValue() const { return FTransparentColorValue; }
  void SetTransparentColorValue(TColor Value);

  // Focus bookkeeping when a window inside the form takes the focus: CM_EXIT and CM_ENTER
  // down the control chain, the screen's active form and control.
  bool SetFocusedControl(TWinControl* Control);
  // Moves the focus off Control (it is hidden, disabled or removed).
  void DefocusControl(TWinControl* Control, bool Removing);
  virtual bool WantChildKey(TControl* Child, TMessage& Message);
  virtual bool IsShortCut(TMessage& Message);
  void SendCancelMode(TControl* Sender);

  // MDI: the window that holds the children of an MDI form, and the children.
  HWND ClientHandle() const { return FClientHandle; }
  int MDIChildCount() const;
  TCustomForm* MDIChildren(int Index) const;
  TCustomForm* ActiveMDIChild() const;
  void Cascade();
  void Tile();
  void ArrangeIcons();
  void Next();
  void Previous();
  TTileMode TileMode() const { return FTileMode; }
  void SetTileMode(TTileMode Value) { FTileMode = Value; }

  // The menu bar, drawn above the client area (an MDI child's merges into the main
  // form's bar while the child is active).
  TMainMenu* Menu() const;
  void SetMenu(TMainMenu* Value);
  // The item of the menu bar under which the MDI children are listed.
  TMenuItem* WindowMenu() const;
  void SetWindowMenu(TMenuItem* Value);

  // Draws on the form's client area while Paint runs (OnPaint, and what a form class adds).
  TCanvas* Canvas() const { return FCanvas.get(); }
  // The icon its caption shows beside the system menu; SetIcon copies Value (null clears).
  TIcon* Icon() const { return FIcon.get(); }
  void SetIcon(TIcon* Value);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnPaint;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TShortCutEvent OnShortCut;

  void AfterConstruction() override;
  // OnDestroy, and the MDI children go; the destructor runs it when nobody did before.
  void BeforeDestruction() override;
  void Dispatch(TMessage& Message) override;

  // While the form is read from a stream the client size waits until everything that
  // changes the frame (border, menu) is read, and is applied in Loaded.
  void SetClientWidth(int Value) override;
  void SetClientHeight(int Value) override;
  void Loaded() override;
  // Its controls, then the components it owns that have no parent (menus, dialogs, data).
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

protected:
  friend class TWinControl;
  friend class TApplication;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void AlignControls(TControl* AControl) override;
  void VisibleChanging() override;
  virtual void Paint();
  void PaintWindow(const PAINTSTRUCT& PS) override;
  virtual void DoClose(TCloseAction& Action);
  virtual void DoShow();
  virtual void DoHide();
  virtual void Activate();
  virtual void Deactivate();
  void SetActive(bool Value);

protected:
  // Gives the window the layered style and attributes that the translucency asks for (a
  // window made as a child and put on the desktop afterwards asks again then).
  void SetLayeredAttribs();

private:
  void SetWindowFocus();
  void ShowingChanged();
  // Applies the position setting as the form shows: a centring one at every show, the
  // system's default placement only at the first (then the form keeps its place).
  void PlaceOnShow();
  void CloseModal();
  void CancelModalByEscape(TMessage& Message);
  void MDIActivate();
  std::vector<TCustomForm*> VisibleMDIChildren() const;
  TCustomForm* FMDIParent() const;

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDesigned;
  TFormStyle FFormStyle = fsNormal;
  TWindowState FWindowState = wsNormal;
  TFormState FFormState;
  TTileMode FTileMode = tbHorizontal;
  int FModalResult = 0;
  bool FActive = false;
  bool FKeyPreview = false;
  bool FAlphaBlend = false;
  Byte FAlphaBlendValue = 255;
  bool FTransparentColor = false;
  TColor FTransparentColorValue = clBlack;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  HWND FClientHandle = 0;
  std::unique_ptr<TCanvas> FCanvas;
  std::unique_ptr<TIcon> FIcon;
  void IconChanged();
  bool FDestructionStarted = false;
  TObjectRef FMenu;
  TObjectRef FWindowMenu;
  TObjectRef FLastActiveMDIChild;  // of an MDI form: the child activated last
  int FClientWidth = 0;   // read from a stream, applied in Loaded
  int FClientHeight = 0;
};

class TForm : public TCustomForm {
  TRAVEL_CLASS(TForm, TCustomForm)
public:
  explicit TForm(TComponent* AOwner = nullptr) : TCustomForm(AOwner) {}
};

// A container of non-visual components (data sets, dialogs, timers) without a window: it
// owns what is made on it and announces its making and its end.
class TDataModule : public TComponent {
  TRAVEL_CLASS(TDataModule, TComponent)
public:
  explicit TDataModule(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TDataModule() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

private:
  bool FDestructionStarted = false;
};

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;

class TApplication : public TComponent {
  TRAVEL_CLASS(TApplication, TComponent)
public:
  explicit TApplication(TComponent* AOwner = nullptr);
  ~TApplication() override;

  const String& Title() const;
  void SetTitle(const String& Value);
  TCustomForm* MainForm() const { return FMainForm; }
  // The first form made through CreateForm becomes the main form.
  template <class T>
  T* CreateForm() {
    T* form = new T(this);
    form->AfterConstruction();
    if (FMainForm == nullptr) SetMainForm(form);
    return form;
  }
  void SetMainForm(TCustomForm* Form);

  // Shows the main form and runs the loop until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminate; }
  void ResetTerminated() { FTerminate = false; }
  // Handles every waiting message, then returns.
  void ProcessMessages();
  // Handles one message, or does the idle work and waits when none waits.
  void HandleMessage();
  bool ProcessMessage(MSG& Msg);
  void HandleException(TObject* Sender);
  // Minimize shows the main form's window as an icon; Restore brings it back to the size
  // and place it had.
  void Minimize();
  void Restore();
  // The shell's exception handler (the runtime's application-wide hook).
  void SetOnException(TExceptionEvent Handler);
  // Puts the application in the runtime's exception hook (done on first use).
  void HookExceptions();
  int MessageBox(const String& Text, const String& Caption, int Flags = MB_OK);
  bool Active() const;
  // Whether the program follows a change of the regional settings that the system
  // broadcasts (the editors' format controller recomputes its formats); on by default.
  bool UpdateFormatSettings() const { return FUpdateFormatSettings; }
  void SetUpdateFormatSettings(bool Value) { FUpdateFormatSettings = Value; }

  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  // Milliseconds before a hint shows, before it hides again, and before the next one shows
  // while a hint is up.
  int HintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int Value) { FHintHidePause = Value; }
  int HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(int Value) { FHintShortPause = Value; }
  // The mouse moved over Control (TControl's WM_MOUSEMOVE).
  void HintMouseMessage(TControl* Control, TMessage& Message);
  // The pause is over: asks the control under the mouse for its hint (CM_HINTSHOW) and
  // shows it.
  void ActivateHint(TPoint CursorPos);
  // Hides the hint until the mouse leaves the area it was given for.
  void HideHint();
  void CancelHint();
  THintWindow* HintWindow() const { return FHintWindow.get(); }

  TIdleEvent OnIdle;
  TMessageEvent OnMessage;
  TNotifyEvent OnHint;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  // The control under the mouse, as the idle work last saw it.
  TControl* MouseControl() const { return FMouseControl.As<TControl>(); }
  // Idle work: mouse enter and leave of controls.
  void DoMouseIdle();
  // The program gained or lost the user's attention (OnActivate, OnDeactivate).
  void ApplicationActivated(bool Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TCustomForm;
  bool IsKeyMsg(MSG& Msg);
  bool IsMDIMsg(const MSG& Msg);
  void Idle(const MSG& Msg);

  void StartHintTimer(int Ms, bool Hide);
  void StopHintTimer();

  TCustomForm* FMainForm = nullptr;
  TExceptionEvent FOnException;
  std::unique_ptr<THintWindow> FHintWindow;
  TObjectRef FHintControl;
  TRect FHintCursorRect;  // screen coordinates
  TObjectRef FHintTarget;  // the control whose long hint the application shows
  std::uintptr_t FHintTimer = 0;
  bool FHintActive = false;
  int FHintPause = 500;
  int FHintHidePause = 2500;
  int FHintShortPause = 50;
  bool FTerminate = false;
  bool FUpdateFormatSettings = true;
  bool FAppActive = true;
  bool FHooked = false;
  bool FShowHint = true;
  String FHint;
  TObjectRef FMouseControl;
};

class TScreen : public TComponent {
  TRAVEL_CLASS(TScreen, TComponent)
public:
  explicit TScreen(TComponent* AOwner = nullptr);

  int Width() const { return GetSystemMetrics(SM_CXSCREEN); }
  int Height() const { return GetSystemMetrics(SM_CYSCREEN); }
  TRect WorkAreaRect() const;
  int WorkAreaLeft() const { return WorkAreaRect().Left; }
  int WorkAreaTop() const { return WorkAreaRect().Top; }
  int WorkAreaWidth() const { return WorkAreaRect().Width(); }
  int WorkAreaHeight() const { return WorkAreaRect().Height(); }
  TRect DesktopRect() const { return Rect(0, 0, Width(), Height()); }

  TCursor Cursor() const { return FCursor; }
  // A cursor other than crDefault shows everywhere until set back.
  void SetCursor(TCursor Value);
  HCURSOR Cursors(int Index) const;
  void SetCursors(int Index, HCURSOR Handle);

  TCustomForm* ActiveCustomForm() const { return FActiveCustomForm; }
  TForm* ActiveForm() const { return dynamic_cast<TForm*>(FActiveCustomForm); }
  TWinControl* ActiveControl() const { return FActiveControl; }
  int CustomFormCount() const { return static_cast<int>(FCustomForms.size()); }
  TCustomForm* CustomForms(int Index) const { return FCustomForms.at(static_cast<size_t>(Index)); }
  int FormCount() const;
  TForm* Forms(int Index) const;

  // The face names the user may choose from (the installed fonts), sorted.
  TStrings* Fonts();

  TNotifyEvent OnActiveControlChange;
  TNotifyEvent OnActiveFormChange;

private:
  friend class TCustomForm;
  friend class TApplication;
  std::shared_ptr<TStrings> FFonts;  // made on first use
  TCursor FCursor = crDefault;
  std::vector<std::pair<int, HCURSOR>> FCursorMap;
  TCustomForm* FActiveCustomForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  TCustomForm* FFocusedForm = nullptr;
  std::vector<TCustomForm*> FCustomForms;  // most recently focused first
};

extern TApplication* Application;
extern TScreen* Screen;
