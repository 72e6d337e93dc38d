/*
 * Gives a program its windows over a Win32-style API: forms, MDI frames and children, modal
 * dialogs, the application's message loop and hints, and controls that scroll their contents.
 * TApplication::ProcessMessage takes a message from the queue, offers it to the message events,
 * the MDI keys and the controls' key handling, and then dispatches it; a form gets its share in
 * TCustomForm::Dispatch and passes the rest to its scrolling base. Screen and Application are
 * shared state that forms update when they are built, focused and destroyed, so both must exist
 * before the first form. MDI children are found by walking the z-order of the client window, not
 * from a stored list. Scrolling moves the child controls themselves, so a child's place and the
 * bar's position must be added to get its place in the whole contents.
 */
#include "platform/ui/Forms.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/Colors.h"
#include "platform/gfx/FontMetrics.h"
#include "platform/rtl/StringList.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/AppEvnts.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PublishedControls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowState.h"

TRAVEL_IMPLEMENT_CLASS(TCustomForm, TScrollingWinControl)
TRAVEL_IMPLEMENT_CLASS(TForm, TCustomForm)
TRAVEL_IMPLEMENT_CLASS(TDataModule, TComponent)
TRAVEL_IMPLEMENT_CLASS(TApplication, TComponent)
TRAVEL_IMPLEMENT_CLASS(TScreen, TComponent)

TApplication* Application = nullptr;
// Both pointers have constant initializers, so they are null before FormsUnit's constructor runs
// and keep what it stores.
TScreen* Screen = nullptr;

namespace {
// The screen and the application exist for the whole program, as the original made them
// when its forms unit started.
struct TFormsUnit {
  // A form's constructor enters the form in Screen, and its destructor uses Screen and
  // Application, so no form may be built before this has run. The order of start-up between
  // translation units is not fixed by the language: a form that is a global object elsewhere
  // cannot count on it.
  TFormsUnit() {
    Screen = new TScreen(nullptr);
    Application = new TApplication(nullptr);
  }
} FormsUnit;

const char* const SFormCannotFocus = "Cannot focus a disabled or invisible window";
const char* const SCannotShowModal = "Cannot make a visible window modal";
const char* const SMDIChildNotVisible = "Cannot hide an MDI Child Form";
}  // namespace

// TCustomForm

namespace {

// The MDI form's caption shows its maximized child's: "Main - [Child]".
void UpdateFrameTitle(TCustomForm* Form) {
  // Before the form has a window there is nothing to update; Dispatch calls this again whenever
  // the frame of an MDI form is about to be painted or activated.
  travel::ui::TWnd* w = Form->HandleAllocated() ? travel::ui::Find(Form->Handle()) : nullptr;
  if (w == nullptr) return;
  TCustomForm* child = Form->ActiveMDIChild();
  bool zoomed = child != nullptr && child->HandleAllocated() && IsZoomed(child->Handle());
  // With the captions "Main" and "Report" and the child maximized this gives "Main - [Report]".
  // When no child is maximized, Title is emptied instead of being set to the form's own caption.
  w->Title = zoomed ? Form->Caption() + " - [" + child->Caption() + "]" : String();
}

// The MDI form's caption and bar show the active child's state again.
void RefreshMDIFrame(TCustomForm* Form) {
  // Null is allowed: WM_SETTEXT passes it for a form that takes no part in MDI, and FMDIParent
  // gives it when the main form is not an MDI form.
  if (Form == nullptr || !Form->HandleAllocated()) return;
  UpdateFrameTitle(Form);
  // RDW_FRAME is needed because the caption and the menu bar lie outside the client area, which a
  // plain invalidation would not repaint.
  RedrawWindow(Form->Handle(), nullptr, RDW_FRAME | RDW_INVALIDATE);
}

}  // namespace

// Sets up a hidden form of 320 by 240 and enters it in Screen as the last step. The fields are
// written directly, not through their setters, so nothing is shown or aligned while the object is
// still being built.
TCustomForm::TCustomForm(TComponent* AOwner)
    : TScrollingWinControl(AOwner), FCanvas(std::make_unique<TCanvas>()), FIcon(std::make_unique<TIcon>()) {
  // The icon object lives as long as the form and is changed in place, so this one handler catches
  // every later change; IconChanged does nothing while there is no window.
  FIcon->SetOnChange([this](TObject*) { IconChanged(); });
  // A form scrolls its contents only when asked to.
  SetAutoScroll(false);
  FVisible = false;
  FColor = clBtnFace;
  // This replaces the whole set, so csAcceptsControls, which the scrolling base had included, has
  // to be listed again.
  ControlStyle() = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
  // New forms go to the end; SetFocusedControl later moves a form to the front when one of its
  // controls gets the focus.
  Screen->FCustomForms.push_back(this);
}

// Hands MDI activation on to the next child and then removes the form from the places in Screen
// and Application that hold it as a plain pointer. Those pointers do not clear themselves, so a
// new one of this kind needs its own line here.
TCustomForm::~TCustomForm() {
  // A form freed with a plain delete has not been through BeforeDestruction yet.
  BeforeDestruction();
  // When the active MDI child goes, the child behind it becomes the active one.
  if (FFormStyle == fsMDIChild && FHandle != 0)
    if (TCustomForm* mdi = FMDIParent(); mdi != nullptr && mdi->FLastActiveMDIChild.Get() == this) {
      // Cleared before the next child activates: MDIActivate then finds no earlier child and sends
      // no deactivation to this dying form, which is told by the message below instead.
      mdi->FLastActiveMDIChild = TObjectRef();
      SendMessage(FHandle, WM_MDIACTIVATE, 0, 0);
      // Read while the window still exists, because the next child takes over this state.
      bool zoomed = IsZoomed(FHandle);
      for (TCustomForm* f : mdi->VisibleMDIChildren())
        if (f != this) {
          // A maximized child hands its state on to the one that comes forward.
          if (zoomed && !IsZoomed(f->FHandle)) ShowWindow(f->FHandle, SW_SHOWMAXIMIZED);
          // The list runs from front to back, so the first child other than this one is the one
          // directly behind it, and the loop stops there.
          f->MDIActivate();
          break;
        }
      RefreshMDIFrame(mdi);
    }
  // The form may stand anywhere in the list, as each focus change reorders it.
  auto& forms = Screen->FCustomForms;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  if (Screen->FActiveCustomForm == this) Screen->FActiveCustomForm = nullptr;
  if (Screen->FFocusedForm == this) Screen->FFocusedForm = nullptr;
  // The active control may be any control inside the form, so it is its parent form that is
  // compared.
  if (Screen->FActiveControl != nullptr && GetParentForm(Screen->FActiveControl) == this) Screen->FActiveControl = nullptr;
  if (Application->FMainForm == this) Application->FMainForm = nullptr;
}

TRAVEL_DECLARE_TYPEINFO(TBorderIcon);
TRAVEL_DECLARE_TYPEINFO(TBorderIcons);
TRAVEL_DECLARE_TYPEINFO(TPosition);
TRAVEL_DECLARE_TYPEINFO(TFormStyle);
TRAVEL_DECLARE_TYPEINFO(TWindowState);
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TBorderIcons, TBorderIcon)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                               "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")

// A form that does not scroll stores its client size rather than its outer size (the frame
// is the window system's business); one that scrolls stores its outer size.
TRAVEL_PUBLISHED(TForm) {
  namespace pub = travel::ui::published;
  // Both pairs of size properties use this one test, ClientWidth and ClientHeight negated, so a
  // form stores either its outer or its client size and not both. A range other than zero counts
  // as scrolling even with AutoScroll off.
  auto outerSize = [](TForm& f) {
    return f.AutoScroll() || f.HorzScrollBar()->Range() != 0 || f.VertScrollBar()->Range() != 0;
  };
  P.Inherited("Width").Stored(outerSize);
  P.Inherited("Height").Stored(outerSize);
  pub::Align(P);
  P.Property("AlphaBlend", &TForm::AlphaBlend, &TForm::SetAlphaBlend).Default(false);
  P.Property("AlphaBlendValue", &TForm::AlphaBlendValue, &TForm::SetAlphaBlendValue).Default(Byte{255});
  pub::Anchors(P);
  P.Property("AutoScroll", &TForm::AutoScroll, &TForm::SetAutoScroll).Default(false);
  // biHelp is not part of the default set.
  P.Property("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  P.Property("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle).Default(bsSizeable);
  pub::Caption(P);
  P.Property("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight).Stored([outerSize](TForm& f) {
    return !outerSize(f);
  });
  P.Property("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth).Stored([outerSize](TForm& f) {
    return !outerSize(f);
  });
  // Stored whatever its value, so a form that still has clBtnFace writes its colour as well.
  pub::Color(P).NoDefault().Stored(true);
  P.Property("TransparentColor", &TForm::TransparentColor, &TForm::SetTransparentColor).Default(false);
  P.Property("TransparentColorValue", &TForm::TransparentColorValue, &TForm::SetTransparentColorValue)
      .Type(TypeInfoTColor())
      .Default(clBlack);
  P.Property("UseDockManager", &TForm::UseDockManager, &TForm::SetUseDockManager).Default(false);
  P.Property("DockSite", &TForm::DockSite, &TForm::SetDockSite).Default(false);
  pub::DragKind(P);
  pub::DragMode(P);
  pub::Enabled(P);
  pub::ParentFont(P);
  // A form has no parent whose font it could take: its own is always stored.
  pub::Font(P).Stored(true);
  P.Property("FormStyle", &TForm::FormStyle, &TForm::SetFormStyle).Default(fsNormal);
  P.Property("Icon", &TForm::Icon, &TForm::SetIcon).Stored([](const TForm& f) { return !f.Icon()->Empty(); });
  P.Property("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview).Default(false);
  P.Property("Menu", &TForm::Menu, &TForm::SetMenu);
  pub::PopupMenu(P);
  P.Property("Position", &TForm::Position, &TForm::SetPosition).Default(poDesigned);
  pub::ShowHint(P);
  P.Property("Visible", &TForm::Visible, &TForm::SetVisible).Default(false);
  P.Property("WindowState", &TForm::WindowState, &TForm::SetWindowState).Default(wsNormal);
  P.Property("WindowMenu", &TForm::WindowMenu, &TForm::SetWindowMenu);
  P.Property("OnActivate", &TForm::OnActivate, &TForm::OnActivate);
  pub::OnCanResize(P);
  pub::OnClick(P);
  P.Property("OnClose", &TForm::OnClose, &TForm::OnClose).Type(TypeInfoTCloseEvent());
  P.Property("OnCloseQuery", &TForm::OnCloseQuery, &TForm::OnCloseQuery).Type(TypeInfoTCloseQueryEvent());
  pub::OnContextPopup(P);
  P.Property("OnCreate", &TForm::OnCreate, &TForm::OnCreate);
  pub::OnDblClick(P);
  P.Property("OnDestroy", &TForm::OnDestroy, &TForm::OnDestroy);
  P.Property("OnDeactivate", &TForm::OnDeactivate, &TForm::OnDeactivate);
  pub::OnDragDropOver(P);
  P.Property("OnHide", &TForm::OnHide, &TForm::OnHide);
  pub::OnKeys(P);
  pub::OnMouse(P);
  P.Property("OnPaint", &TForm::OnPaint, &TForm::OnPaint);
  pub::OnResize(P);
  P.Property("OnShow", &TForm::OnShow, &TForm::OnShow);
}

namespace {
// Forms and scroll boxes read from component streams are made by their class names.
const bool kFormsRegistered = [] {
  // The constant exists for its initializer: evaluating it registers the classes during static
  // initialization. A further class that streams must create by name can be added to this list.
  RegisterClasses({TForm::StaticClass(), TScrollBox::StaticClass(), TFrame::StaticClass()});
  return true;
}();
}  // namespace

// While the form is being read from a stream the value is only kept. The frame, the menu and the
// scroll bars, which decide the outer size that belongs to a client size, may still change until
// reading ends; Loaded then applies it.
void TCustomForm::SetClientWidth(int Value) {
  if (ComponentState().Contains(csReading)) FClientWidth = Value;
  else TScrollingWinControl::SetClientWidth(Value);
}

void TCustomForm::SetClientHeight(int Value) {
  if (ComponentState().Contains(csReading)) FClientHeight = Value;
  else TScrollingWinControl::SetClientHeight(Value);
}

// Applies the client size kept during reading, now that the other properties are in place.
void TCustomForm::Loaded() {
  TScrollingWinControl::Loaded();
  // Zero means that no size was read, and exchange resets the field so that a later Loaded does
  // not apply it again.
  if (FClientWidth > 0) TScrollingWinControl::SetClientWidth(std::exchange(FClientWidth, 0));
  if (FClientHeight > 0) TScrollingWinControl::SetClientHeight(std::exchange(FClientHeight, 0));
}

// The base reports the child controls. Owned components without a parent, such as menus, are added
// here, and only when this form is the root, so that a form nested in another tree does not report
// them too.
void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TScrollingWinControl::GetChildren(Proc, Root);
  if (Root != this) return;
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* owned = Components(i);
    // A component with a parent is left to that parent, which keeps it from being reported twice.
    if (!owned->HasParent()) Proc(owned);
  }
}

void TCustomForm::AfterConstruction() {
  TScrollingWinControl::AfterConstruction();
  if (OnCreate) OnCreate(this);
}

// Ends the form's life in order: mark it as being destroyed, run OnDestroy while the children
// still exist, then delete the MDI children. The destructor calls this as well, but by then the
// parts of derived classes are gone; CM_RELEASE calls it first, while the object is whole.
void TCustomForm::BeforeDestruction() {
  // CM_RELEASE and the destructor both come here; the flag lets OnDestroy run once.
  if (FDestructionStarted) return;
  FDestructionStarted = true;
  Destroying();
  if (OnDestroy) OnDestroy(this);
  // MDI children belong to the MDI form's window: they go with it.
  if (FFormStyle == fsMDIForm) {
    // A child may own others (a list window the editors it opened): each is deleted only
    // while it is still there.
    for (TCustomForm* child : VisibleMDIChildren()) {
      // The list is read again for each child, and only pointers are compared, so a child that an
      // earlier delete took with it is skipped without being touched.
      std::vector<TCustomForm*> now = VisibleMDIChildren();
      if (std::find(now.begin(), now.end(), child) != now.end()) delete child;
    }
  }
  TScrollingWinControl::BeforeDestruction();
}

// TDataModule

TDataModule::~TDataModule() {
  // A module freed with a plain delete has not been through BeforeDestruction yet.
  BeforeDestruction();
}

void TDataModule::AfterConstruction() {
  TComponent::AfterConstruction();
  if (OnCreate) OnCreate(this);
}

// The same guard as a form's: a call before the delete and the one from the destructor together
// run OnDestroy once, with the module already marked as being destroyed.
void TDataModule::BeforeDestruction() {
  if (FDestructionStarted) return;
  FDestructionStarted = true;
  Destroying();
  if (OnDestroy) OnDestroy(this);
  TComponent::BeforeDestruction();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border becomes window style bits in CreateParams, so the window has to be made again to
  // show the new style.
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(const TBorderIcons& Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  RecreateWnd();
}

// The check comes before the field changes, so a refused style leaves the form as it was. Only the
// presence of a main form is tested here; that it is an MDI form is tested in CreateParams, when
// the window is made.
void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  if (Value == fsMDIChild && Application->MainForm() == nullptr)
    throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
  FFormStyle = Value;
  // An MDI child cannot be hidden, so turning a form into one makes it visible.
  if (Value == fsMDIChild) FVisible = true;
  RecreateWnd();
  // FVisible was written past its setter, so the control state has to be brought into line by
  // hand.
  if (Value == fsMDIChild) UpdateControlState();
}

// MDI children live in the main form and nowhere else: another form with fsMDIForm gets no
// children through this, and a main form of another style gives null.
TCustomForm* TCustomForm::FMDIParent() const {
  TCustomForm* main = Application->MainForm();
  return (main != nullptr && main->FFormStyle == fsMDIForm) ? main : nullptr;
}

// Turns the form's properties into window styles. The steps build on each other: border, border
// icons, MDI child, stay-on-top and, last, docking, which takes back most of what came before.
void TCustomForm::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  Params.WindowClassStyle = CS_DBLCLKS;
  // A form with neither a parent control nor a parent window stands on the desktop, so the bits
  // the base set for a child control are removed.
  if (Parent() == nullptr && ParentWindow() == 0) {
    Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
    Params.WndParent = 0;
  }
  Params.Style |= WS_CLIPCHILDREN;
  switch (FBorderStyle) {
    case bsNone:
      // A form without a border inside a parent stays a child window; WS_POPUP is for the desktop
      // alone.
      if (Parent() == nullptr && ParentWindow() == 0) Params.Style |= WS_POPUP;
      break;
    case bsSingle:
    case bsToolWindow: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
  // The minimize and maximize boxes need the system menu, and they are given to bsSingle and
  // bsSizeable. A bsDialog form with biSystemMenu and biMinimize gets the system menu but no
  // minimize box.
  if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) {
    Params.Style |= WS_SYSMENU;
    if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
      if (FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (FFormStyle == fsMDIChild) {
    TCustomForm* mdi = FMDIParent();
    if (mdi == nullptr) throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
    // The child's parent window is the MDI client, which CreateWnd makes along with the main
    // form's window, so that window must exist before FClientHandle is read.
    mdi->HandleNeeded();
    // WS_POPUP and WS_CHILD exclude each other, and bsDialog or bsNone may have set the first
    // above.
    Params.Style = (Params.Style & ~WS_POPUP) | WS_CHILD | WS_CLIPSIBLINGS;
    Params.ExStyle |= WS_EX_MDICHILD;
    Params.WndParent = mdi->FClientHandle;
  }
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  // Must stay the last step: it removes frame and extended bits that any of the cases above may
  // have set.
  if (HostDockSite() != nullptr) {
    // Docked, the form is a plain child window: the dock site's grabber stands for its
    // caption.
    Params.Style &= ~(WS_POPUP | WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    Params.Style |= WS_CHILD | WS_CLIPSIBLINGS;
    Params.ExStyle &= ~(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE);
  }
}

// Makes the window and then applies what could not take effect without one: the MDI client, the
// icon and the transparency.
void TCustomForm::CreateWnd() {
  TScrollingWinControl::CreateWnd();
  if (FFormStyle == fsMDIForm) {
    // The MDI client: the part of the form that its aligned controls leave free.
    TRect r = GetClientRect();
    // The size given here is provisional; AlignControls below moves the client into the space that
    // the aligned controls leave.
    FClientHandle = CreateWindowEx(WS_EX_CLIENTEDGE, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                   r.Width(), r.Height(), FHandle, nullptr, 0);
  }
  IconChanged();
  SetLayeredAttribs();
  // The frame, caption and menu bar leave a smaller client area than the bounds the
  // controls were aligned in before the window existed.
  AlignControls(nullptr);
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (FAlphaBlend == Value) return;
  FAlphaBlend = Value;
  SetLayeredAttribs();
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  SetLayeredAttribs();
}

void TCustomForm::SetTransparentColor(bool Value) {
  if (FTransparentColor == Value) return;
  FTransparentColor = Value;
  SetLayeredAttribs();
}

void TCustomForm::SetTransparentColorValue(TColor Value) {
  if (FTransparentColorValue == Value) return;
  FTransparentColorValue = Value;
  SetLayeredAttribs();
}

// Brings the window in line with AlphaBlend and TransparentColor. The setters call it after a
// change and CreateWnd for a new window, whose styles start without these settings.
void TCustomForm::SetLayeredAttribs() {
  // Only a window of its own on the desktop can be seen through; a form placed inside
  // another control draws as its parent does.
  if (FHandle == 0 || (GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD) != 0) return;
  const DWORD exStyle = static_cast<DWORD>(GetWindowLong(FHandle, GWL_EXSTYLE));
  if (FAlphaBlend || FTransparentColor) {
    // The layered style has to be on before the attributes are set, as SetLayeredWindowAttributes
    // works on layered windows only.
    if ((exStyle & WS_EX_LAYERED) == 0) SetWindowLong(FHandle, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    // Colour and alpha are both passed each time, and the flags decide which of them counts.
    // AlphaBlend alone with the value 128 gives LWA_ALPHA and a window about half transparent; the
    // colour is then ignored.
    SetLayeredWindowAttributes(FHandle, ColorToRGB(FTransparentColorValue), FAlphaBlendValue,
                               (FAlphaBlend ? LWA_ALPHA : 0u) | (FTransparentColor ? LWA_COLORKEY : 0u));
  } else if ((exStyle & WS_EX_LAYERED) != 0) {
    // With both settings off the style bit is taken away again, which makes the window opaque.
    SetWindowLong(FHandle, GWL_EXSTYLE, exStyle & ~WS_EX_LAYERED);
  }
}

// Null clears the icon by assigning an empty one. FIcon itself is not replaced, so the change
// handler set in the constructor stays attached and updates the window.
void TCustomForm::SetIcon(TIcon* Value) {
  TIcon none;
  FIcon->Assign(Value != nullptr ? Value : &none);
}

void TCustomForm::IconChanged() {
  if (FHandle == 0) return;
  const TAlphaImage& image = FIcon->Image();
  SetWindowIcon(FHandle, image.Pixels.empty() ? nullptr : image.Pixels.data(), image.Width, image.Height);
}

// The MDI client is a child of the form's window and goes with it. Its handle is forgotten first,
// so that nothing on the way moves or lists children of a dead window.
void TCustomForm::DestroyWnd() {
  FClientHandle = 0;
  TScrollingWinControl::DestroyWnd();
}

void TCustomForm::AlignControls(TControl* AControl) {
  TScrollingWinControl::AlignControls(AControl);
  if (FClientHandle != 0) {
    TRect r = FAlignRect;
    // The client fills what alignment left over. Aligned controls can take more than there is, so
    // a negative width or height becomes zero.
    MoveWindow(FClientHandle, r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
  }
}

// FVisible still holds the old value here: if it is true, the change would hide the child, which
// MDI does not allow. Showing a child passes.
void TCustomForm::VisibleChanging() {
  if (FFormStyle == fsMDIChild && FVisible) throw EInvalidOperation(SMDIChildNotVisible);
}

// On a hidden form the state is only remembered, and ShowingChanged applies it when the form is
// shown.
void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  FWindowState = Value;
  if (FHandle != 0 && Showing()) {
    // Indexed by TWindowState, so the order must remain normal, minimized, maximized, as in its
    // enumeration.
    static constexpr int kCmd[] = {SW_SHOWNORMAL, SW_MINIMIZE, SW_SHOWMAXIMIZED};
    ShowWindow(FHandle, kCmd[Value]);
  }
}

TMainMenu* TCustomForm::Menu() const { return FMenu.As<TMainMenu>(); }

// Keeps the links in both directions: a menu belongs to one form at a time, and a form has one
// menu. The menu that is replaced loses its form, and a menu taken from another form is removed
// there first.
void TCustomForm::SetMenu(TMainMenu* Value) {
  if (TMainMenu* old = Menu(); old != nullptr && old != Value) old->FForm = TObjectRef();
  FMenu = Value;
  if (Value != nullptr) {
    if (TCustomForm* other = Value->Form(); other != nullptr && other != this) other->SetMenu(nullptr);
    // Set after the other form has let go, because its SetMenu(nullptr) clears this very field.
    Value->FForm = this;
  }
  // The bar takes room from the client area, or gives it back.
  if (FHandle != 0)
    SetWindowPos(FHandle, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

TMenuItem* TCustomForm::WindowMenu() const { return FWindowMenu.As<TMenuItem>(); }
void TCustomForm::SetWindowMenu(TMenuItem* Value) { FWindowMenu = Value; }

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
  // An MDI child is a child window and cannot be the active window, so it is activated through
  // MDIActivate on the next line instead.
  if (FHandle != 0 && FFormStyle != fsMDIChild) SetActiveWindow(FHandle);
  if (FFormStyle == fsMDIChild) MDIActivate();
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(const PAINTSTRUCT& PS) {
  PaintOnCanvas(this, FCanvas.get(), PS.hdc, [this] { Paint(); });
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

// Works out where the form appears each time it is shown. The centred positions are worked out
// anew on every showing; the default ones are used once and then become poDesigned, so the form
// later stays where the user left it. poDesigned itself changes nothing.
void TCustomForm::PlaceOnShow() {
  // A dialog shown again (after a notice, or for the next record) comes back centred where
  // its setting says, wherever it was before.
  const TPosition pos = FPosition;
  TRect area;
  TCustomForm* center = nullptr;
  switch (pos) {
    case poScreenCenter:
    case poDesktopCenter: area = Screen->WorkAreaRect(); break;
    case poMainFormCenter: center = Application->MainForm(); break;
    case poOwnerFormCenter: center = dynamic_cast<TCustomForm*>(Owner()); break;
    case poDefault:
    case poDefaultPosOnly:
    case poDefaultSizeOnly: {
      FPosition = poDesigned;
      // The system's default placement: each new window a caption lower and further right
      // than the one before, starting again after eight; the default size is three
      // quarters of the work area.
      static int next = 0;
      // The counter above is shared by all forms placed this way, MDI children included.
      TRect work = Screen->WorkAreaRect();
      if (FFormStyle == fsMDIChild) {
        // MDI children are placed inside the MDI client.
        work = TRect{};
        if (TCustomForm* mdi = FMDIParent()) ::GetClientRect(mdi->FClientHandle, work);
      }
      int w = FWidth, h = FHeight, x = FLeft, y = FTop;
      if (pos != poDefaultSizeOnly) {
        // With a caption of 19 and a frame of 4 the step is 23: the fourth form (next is 3) stands
        // 69 to the right of and below the corner, and the ninth is back in the corner, as 8 % 8
        // is 0.
        int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
        x = work.Left + (next % 8) * step;
        y = work.Top + (next % 8) * step;
        ++next;
      }
      // poDefaultPosOnly keeps the form's size and poDefaultSizeOnly its place; poDefault changes
      // both. A work area of 1200 by 800 gives a form of 900 by 600.
      if (pos != poDefaultPosOnly) {
        w = work.Width() * 3 / 4;
        h = work.Height() * 3 / 4;
      }
      SetBounds(x, y, w, h);
      return;
    }
    default: return;
  }
  if (FFormStyle == fsMDIChild) {
    // Inside the MDI client.
    TCustomForm* mdi = FMDIParent();
    TRect cr;
    if (mdi != nullptr) ::GetClientRect(mdi->FClientHandle, cr);
    // A child's coordinates count from the client's corner, so no offset is added. A child larger
    // than the client gets a negative place.
    SetBounds((cr.Width() - FWidth) / 2, (cr.Height() - FHeight) / 2, FWidth, FHeight);
    return;
  }
  if (pos == poMainFormCenter || pos == poOwnerFormCenter) {
    // Without a form to centre on, when that form is this one, or when it has no window yet, the
    // work area takes its place.
    if (center == nullptr || center == this || center->FHandle == 0) {
      area = Screen->WorkAreaRect();
    } else {
      GetWindowRect(center->FHandle, area);
    }
  }
  int x = area.Left + (area.Width() - FWidth) / 2;
  int y = area.Top + (area.Height() - FHeight) / 2;
  // Keep the caption reachable on the screen.
  TRect work = Screen->WorkAreaRect();
  // The outer max decides when the form does not fit. In a work area from 0 to 800 a form 1000
  // wide is centred at -100, min makes that -200, and max brings it to 0, so its left edge stays
  // in view.
  x = std::max(work.Left, std::min(x, work.Right - FWidth));
  y = std::max(work.Top, std::min(y, work.Bottom - FHeight));
  SetBounds(x, y, FWidth, FHeight);
}

// Carries out a change of visibility: events, placement and the window command. fsShowing is set
// throughout and has two uses: changing Visible inside OnShow or OnHide comes back here and
// throws, and WM_SIZE does not overwrite FWindowState while the window is being shown.
void TCustomForm::ShowingChanged() {
  if (FFormState.Contains(fsShowing)) throw EInvalidOperation("Cannot change Visible in OnShow or OnHide");
  FFormState.Include(fsShowing);
  try {
    if (Showing()) {
      // OnShow runs before the placement, so a size set in the handler is the one that gets
      // centred.
      DoShow();
      PlaceOnShow();
      // Indexed by TWindowState. A form shown minimized uses a command that leaves the active
      // window alone, unlike the one in SetWindowState.
      static constexpr int kCmd[] = {SW_SHOWNORMAL, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};
      if (FFormStyle == fsMDIChild) {
        ShowWindow(FHandle, FWindowState == wsMinimized ? SW_MINIMIZE : kCmd[FWindowState]);
        MDIActivate();
      } else {
        ShowWindow(FHandle, kCmd[FWindowState]);
      }
    } else {
      DoHide();
      if (Screen->FActiveCustomForm == this) Screen->FActiveCustomForm = nullptr;
      ShowWindow(FHandle, SW_HIDE);
    }
  } catch (...) {
    // Without this an exception from a handler would leave the flag set, and every later showing
    // or hiding would throw.
    FFormState.Exclude(fsShowing);
    throw;
  }
  FFormState.Exclude(fsShowing);
}

bool TCustomForm::CanFocus() const { return FVisible && Enabled(); }

// The focus goes to the active control if it has a window, else to the form itself. Leaving out a
// focus that is already right avoids another round of focus messages.
void TCustomForm::SetWindowFocus() {
  HWND focus = (FActiveControl != nullptr && FActiveControl->HandleAllocated()) ? FActiveControl->FHandle : FHandle;
  if (focus != 0 && focus != GetFocus()) ::SetFocus(focus);
}

// An inactive form passes the focus to the control it remembers; an active one takes the focus as
// an ordinary control does.
void TCustomForm::SetFocus() {
  if (!FActive) {
    if (!(FVisible && Enabled())) throw EInvalidOperation(SFormCannotFocus);
    if (FFormStyle == fsMDIChild) MDIActivate();
    SetWindowFocus();
  } else {
    TWinControl::SetFocus();
  }
}

// Null is allowed and means no active control. Any other control must lie inside this form, must
// not be the form itself and must be able to take the focus; otherwise the call throws and nothing
// changes.
void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  if (Control != nullptr && !(Control != this && GetParentForm(Control) == this && Control->CanFocus()))
    throw EInvalidOperation(SFormCannotFocus);
  FActiveControl = Control;
  // An inactive form only remembers the control, and SetActive gives it the focus later.
  if (FActive) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control) {
  // Read first, as the answer decides who moves the focus: on an active form SetActiveControl has
  // already done it, on an inactive one SetFocus still has to.
  bool wasActive = FActive;
  SetActiveControl(Control);
  if (!wasActive) SetFocus();
}

// Deactivation leaves FActiveControl in place, so the form returns to the same control when it
// becomes active again. A form that has none yet starts with the first one in tab order.
void TCustomForm::SetActive(bool Value) {
  FActive = Value;
  if (Value) {
    if (FActiveControl == nullptr) FActiveControl = FindNextControl(nullptr, true, true, false);
    SetWindowFocus();
  }
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

// Records Control as the focused one and sends the messages that follow from it: deactivate and
// activate for the forms, exit and enter for the controls between the old focus and the new.
// Returns true when all of that ran to the end, and false when Control is already being focused or
// a handler moved the focus or freed the control.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (Control != this) FActiveControl = Control;
  else FActiveControl = nullptr;
  Screen->FActiveControl = Control;
  TCustomForm* oldActiveForm = Screen->FActiveCustomForm;
  Screen->FActiveCustomForm = this;
  auto& forms = Screen->FCustomForms;
  // The form moves to the front, so Screen's list, and with it Forms(0), starts with the form
  // focused last.
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  forms.insert(forms.begin(), this);
  // The bookkeeping above is done even for a nested call, but the messages are left to the outer
  // call that is still running.
  if (Control->ControlState().Contains(csFocusing)) return false;
  Control->ControlState().Include(csFocusing);
  // The handlers below may free the control; the reference tells so before its state is touched
  // again.
  TObjectRef alive(Control);
  auto done = [&] {
    if (alive) Control->ControlState().Exclude(csFocusing);
  };
  try {
    if (Screen->FFocusedForm != this) {
      if (TCustomForm* old = Screen->FFocusedForm) {
        // Cleared before the old form hears of it, so a focus change inside its handler does not
        // deactivate it a second time.
        Screen->FFocusedForm = nullptr;
        old->Perform(CM_DEACTIVATE);
      }
      Screen->FFocusedForm = this;
      Perform(CM_ACTIVATE);
    }
    if (FFocusedControl == nullptr) FFocusedControl = this;
    if (FFocusedControl != Control) {
      // First upwards: each control that does not contain the new one is left, innermost first.
      // From an edit in panel A to an edit in panel B, the edit and then panel A get CM_EXIT.
      while (FFocusedControl != nullptr && !FFocusedControl->ContainsControl(Control)) {
        TWinControl* leaving = FFocusedControl;
        // Moved on before the message is sent, so a nested focus change starts from the right
        // place.
        FFocusedControl = leaving->Parent();
        leaving->Perform(CM_EXIT);
        // Checked after each message: when the handler put the focus elsewhere, that other call
        // has done its own notifications, and going on here would undo them.
        if (!alive || GetFocus() != Control->FHandle) {
          done();
          return false;
        }
      }
      // Then downwards: each round finds the ancestor of Control directly below the current one.
      // In the same example panel B gets CM_ENTER first and its edit after it.
      while (FFocusedControl != Control) {
        TWinControl* c = Control;
        while (c->Parent() != FFocusedControl) c = c->Parent();
        FFocusedControl = c;
        c->Perform(CM_ENTER);
        if (!alive || GetFocus() != Control->FHandle) {
          done();
          return false;
        }
      }
      Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
    }
  } catch (...) {
    done();
    throw;
  }
  done();
  // Reached only when no handler interfered; an interrupted change has returned before this and
  // raises neither event.
  if (Screen->OnActiveControlChange) Screen->OnActiveControlChange(Screen);
  if (oldActiveForm != this && Screen->OnActiveFormChange) Screen->OnActiveFormChange(Screen);
  return true;
}

// Called when Control can no longer hold the focus. With Removing it leaves the form, and nothing
// takes its place as active control; otherwise its parent does, unless that is the form itself,
// which counts as no active control.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  // Without this the next focus change would send CM_EXIT to a control that is no longer in the
  // form.
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Control->ContainsControl(FActiveControl)) {
    // The focus moves to the control's parent when it had it, as the original did.
    TWinControl* next = Removing ? nullptr : Control->Parent();
    if (next == this) next = nullptr;
    FActiveControl = next;
    if (Screen->FActiveControl != nullptr && Control->ContainsControl(Screen->FActiveControl))
      Screen->FActiveControl = nullptr;
    if (FActive && FHandle != 0 && !ComponentState().Contains(csDestroying)) {
      HWND f = GetFocus();
      // The real focus moves only if it lies in Control or in one of its child windows, and the
      // condition above leaves a form that is being destroyed alone.
      if (f != 0 && Control->HandleAllocated() && (f == Control->FHandle || IsChild(Control->FHandle, f))) ::SetFocus(FHandle);
    }
  }
}

bool TCustomForm::WantChildKey(TControl* Child, TMessage& Message) {
  (void)Child;
  (void)Message;
  return false;
}

// Asks in a fixed order: the form's own event, the application events, then the menus. A shortcut
// handled early does not reach the later ones.
bool TCustomForm::IsShortCut(TMessage& Message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(Message, handled);
  if (!handled)
    travel::ui::DispatchApplicationEvents([](TApplicationEvents& A) { return static_cast<bool>(A.OnShortCut); },
                                          [&](TApplicationEvents& A) {
                                            // The dispatcher goes on through the remaining
                                            // components, so each call checks whether an earlier
                                            // one has taken the key.
                                            if (!handled) A.OnShortCut(Message, handled);
                                          });
  if (!handled) handled = IsMenuShortCut(this, Message);
  return handled;
}

void TCustomForm::SendCancelMode(TControl* Sender) {
  if (FActive && FActiveControl != nullptr) FActiveControl->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
  // The active MDI child has an active control of its own, so the MDI form passes the message down
  // to it.
  if (FFormStyle == fsMDIForm)
    if (TCustomForm* child = ActiveMDIChild()) child->SendCancelMode(Sender);
}

// An MDI form asks its children first, and the first refusal ends the question: the remaining
// children and the form's own OnCloseQuery are then not asked.
bool TCustomForm::CloseQuery() {
  if (FFormStyle == fsMDIForm) {
    for (TCustomForm* child : VisibleMDIChildren())
      if (!child->CloseQuery()) return false;
  }
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

// Closes the form in the way that OnClose decides, after CloseQuery has agreed.
void TCustomForm::Close() {
  // A modal form only gets its result here. The loop in ShowModal notices it and calls CloseModal,
  // which asks CloseQuery, so the question is not put twice.
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  // The action OnClose starts from: an MDI child is minimized if it has the minimize icon and
  // otherwise stays as it is, and any other form is hidden.
  TCloseAction action =
      FFormStyle == fsMDIChild ? (FBorderIcons.Contains(biMinimize) ? caMinimize : caNone) : caHide;
  // OnClose may free the form, after which none of its members may be read.
  TObjectRef alive(this);
  DoClose(action);
  if (!alive || action == caNone) return;
  // For the main form any action but caNone ends the program, so caHide and caMinimize do not
  // reach their branches.
  if (Application->MainForm() == this) {
    Application->Terminate();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    SetWindowState(wsMinimized);
  } else {
    Release();
  }
}

void TCustomForm::Release() {
  // Posted, so that the form is not freed under the handler that asked for it.
  PostMessage(Handle(), CM_RELEASE, 0, 0);
}

// Esc cancels every modal window, also one without a cancel button (a chooser, a
// viewer): when no control wanted the key and no cancel button took it, the window closes
// as its close box would close it. A window that previews its keys and handles Esc itself
// (closing, or giving up work in progress) is asked first.
void TCustomForm::CancelModalByEscape(TMessage& Message) {
  // The form's own key handler may close and free it, so the reference is checked before the modal
  // state is read.
  TObjectRef alive = this;
  if (FKeyPreview) {
    // What arrived is CM_DIALOGKEY, so a WM_KEYDOWN is made up from it, with the same LParam, for
    // the form's key events.
    TMessage key{};
    key.Msg = WM_KEYDOWN;
    key.WParam = VK_ESCAPE;
    key.LParam = Message.LParam;
    if (DoKeyDown(key) || !alive) {
      Message.Result = 1;
      return;
    }
  }
  if (FFormState.Contains(fsModal)) SetModalResult(mrCancel);
  Message.Result = 1;
}

// Called by the modal loop once a result is set, to ask whether the form may close. A refusal sets
// the result back to 0, and the loop goes on.
void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  switch (action) {
    case caNone: FModalResult = 0; break;
    // caFree only posts the release; ShowModal reads its result and hides the form before that
    // message is handled.
    case caFree: Release(); break;
    default: break;
  }
}

// Shows the form and runs a message loop of its own until a result other than 0 is set and
// accepted, then returns that result. The form must be hidden, enabled, not already modal and no
// MDI child. An exception that leaves the loop hides the form, restores the other windows and goes
// on to the caller.
int TCustomForm::ShowModal() {
  if (FVisible || !Enabled() || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation(SCannotShowModal);
  // A drag or a pressed button elsewhere is cancelled first, as the window holding the capture
  // would otherwise keep getting the mouse.
  if (HWND c = GetCapture()) SendMessage(c, WM_CANCELMODE);
  ReleaseCapture();
  FFormState.Include(fsModal);
  HWND activeWindow = GetActiveWindow();
  TCustomForm* savedFocusedForm = Screen->FFocusedForm;
  TCursor savedCursor = Screen->Cursor();
  Screen->SetCursor(crDefault);
  // Every other shown, enabled top-level window takes no input while the form is modal.
  HandleNeeded();
  // The form's own window exists by now, so the loop can leave it out. Windows that were already
  // disabled are not listed: a modal form opened from another one enables only what it disabled
  // itself, and the outer form's windows remain closed to input.
  std::vector<HWND> disabled;
  for (HWND h = GetTopWindow(0); h != 0; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h != FHandle && IsWindowVisible(h) && IsWindowEnabled(h)) disabled.push_back(h);
  }
  for (HWND h : disabled) EnableWindow(h, false);
  TObjectRef alive(this);
  int result = mrCancel;
  // Used on both ways out. Windows may have been destroyed in the meantime, and so may the form,
  // so each is checked before it is touched.
  auto restore = [&] {
    for (HWND h : disabled)
      if (IsWindow(h)) EnableWindow(h, true);
    if (alive) FFormState.Exclude(fsModal);
    Screen->SetCursor(savedCursor);
    if (savedFocusedForm != nullptr && std::find(Screen->FCustomForms.begin(), Screen->FCustomForms.end(),
                                                 savedFocusedForm) == Screen->FCustomForms.end())
      savedFocusedForm = nullptr;
    if (IsWindow(activeWindow) && IsWindowVisible(activeWindow)) SetActiveWindow(activeWindow);
  };
  try {
    Show();
    Perform(CM_ACTIVATE);
    // Reset after the form is shown, so a result set during OnShow does not count.
    FModalResult = 0;
    do {
      Application->HandleMessage();
      // A freed form ends the loop at once, and the result remains mrCancel.
      if (!alive) break;
      // When the program is ending, CloseModal is passed over, so no handler can keep the loop
      // alive.
      if (Application->Terminated()) FModalResult = mrCancel;
      else if (FModalResult != 0) CloseModal();
    } while (alive && FModalResult == 0);
    if (alive) {
      result = FModalResult;
      Perform(CM_DEACTIVATE);
      Hide();
    }
  } catch (...) {
    if (alive && FVisible) Hide();
    restore();
    throw;
  }
  restore();
  return result;
}

// MDI.

std::vector<TCustomForm*> TCustomForm::VisibleMDIChildren() const {
  std::vector<TCustomForm*> r;
  // There are no children without the client window. The walk below follows the z-order, front
  // child first, which Next, Previous and ActiveMDIChild rely on; minimized children are included.
  if (FClientHandle == 0) return r;
  for (HWND h = GetWindow(FClientHandle, GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT))
    if (auto* f = dynamic_cast<TCustomForm*>(FindControl(h)); f != nullptr && f->FFormStyle == fsMDIChild) r.push_back(f);
  return r;
}

int TCustomForm::MDIChildCount() const { return static_cast<int>(VisibleMDIChildren().size()); }

// The index counts from the front, so the same number may mean another child after an activation.
// An index out of range gives null.
TCustomForm* TCustomForm::MDIChildren(int Index) const {
  auto list = VisibleMDIChildren();
  if (Index < 0 || Index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(Index)];
}

TCustomForm* TCustomForm::ActiveMDIChild() const {
  for (TCustomForm* f : VisibleMDIChildren())
    if (f->FVisible) return f;
  return nullptr;
}

// Brings this child to the front, takes over the maximized state from the child that was active,
// and tells both. The focus follows only if the main form is the active window or no window is.
void TCustomForm::MDIActivate() {
  TCustomForm* mdi = FMDIParent();
  if (mdi == nullptr || FHandle == 0) return;
  // A new child is already in front when it activates: the one to deactivate is the child
  // activated before, while it is still there.
  TCustomForm* old = mdi->FLastActiveMDIChild.As<TCustomForm>();
  auto children = mdi->VisibleMDIChildren();
  // The remembered child may have stopped being a child of this main form. It is then treated as
  // if there had been none.
  if (std::find(children.begin(), children.end(), old) == children.end()) old = nullptr;
  mdi->FLastActiveMDIChild = this;
  SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // A maximized child hands its state on: the newly active one is maximized too.
  if (old != nullptr && old != this && IsZoomed(old->FHandle) && !IsZoomed(FHandle)) {
    // The old child is restored before the new one is maximized, so that one child at a time is
    // maximized.
    ShowWindow(old->FHandle, SW_RESTORE);
    ShowWindow(FHandle, SW_SHOWMAXIMIZED);
  }
  if (old != nullptr && old != this) {
    SendMessage(old->FHandle, WM_MDIACTIVATE, FHandle, old->FHandle);
    SendMessage(old->FHandle, WM_NCACTIVATE, 0, 0);
    old->FActive = false;
  }
  SendMessage(FHandle, WM_MDIACTIVATE, old != nullptr ? old->FHandle : 0, FHandle);
  // Children are never the active window themselves: the active one's caption follows the
  // main form's.
  SendMessage(FHandle, WM_NCACTIVATE, GetActiveWindow() == mdi->FHandle || GetActiveWindow() == 0 ? 1 : 0, 0);
  // When some other window is active, such as a dialog, the child comes forward without taking the
  // focus from it.
  if (GetActiveWindow() == mdi->FHandle || GetActiveWindow() == 0) {
    if (GetActiveWindow() == 0) SetActiveWindow(mdi->FHandle);
    SetActive(true);
  }
  RefreshMDIFrame(mdi);
}

void TCustomForm::Cascade() {
  if (FClientHandle == 0) return;
  TRect area;
  ::GetClientRect(FClientHandle, area);
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  auto children = VisibleMDIChildren();
  std::reverse(children.begin(), children.end());  // the front one comes last, on top
  // Each child gets three quarters of the client in both directions.
  int w = area.Width() * 3 / 4, h = area.Height() * 3 / 4, i = 0;
  for (TCustomForm* f : children) {
    // Minimized children stay where they are and use up no step, since i counts only the children
    // that are placed.
    if (IsIconic(f->FHandle)) continue;
    // A maximized window has to be restored first, or it would stay maximized with the new bounds.
    if (IsZoomed(f->FHandle)) ShowWindow(f->FHandle, SW_RESTORE);
    f->FWindowState = wsNormal;
    f->SetBounds(i * step, i * step, w, h);
    // Raising each in turn rebuilds the old order: the former front child is raised last and ends
    // on top, furthest from the corner. With a step of 23 the third child stands at 46, 46.
    SetWindowPos(f->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ++i;
  }
}

// Divides the client among the children that are not minimized: in rows for tbHorizontal,
// otherwise in columns. The list is collected first because the shares depend on how many there
// are.
void TCustomForm::Tile() {
  if (FClientHandle == 0) return;
  TRect area;
  ::GetClientRect(FClientHandle, area);
  std::vector<TCustomForm*> list;
  for (TCustomForm* f : VisibleMDIChildren())
    if (!IsIconic(f->FHandle)) list.push_back(f);
  int n = static_cast<int>(list.size());
  for (int i = 0; i < n; ++i) {
    TCustomForm* f = list[static_cast<size_t>(i)];
    if (IsZoomed(f->FHandle)) ShowWindow(f->FHandle, SW_RESTORE);
    f->FWindowState = wsNormal;
    if (FTileMode == tbHorizontal) {
      // Both edges come from the same formula, so the end of one row is the start of the next and
      // rounding leaves no gap. A height of 100 for three children gives the edges 0, 33, 66 and
      // 100, that is 33, 33 and 34.
      int top = area.Height() * i / n, bottom = area.Height() * (i + 1) / n;
      f->SetBounds(0, top, area.Width(), bottom - top);
    } else {
      int left = area.Width() * i / n, right = area.Width() * (i + 1) / n;
      f->SetBounds(left, 0, right - left, area.Height());
    }
  }
}

// Sets the minimized children in rows from the bottom left corner, and starts a new row above when
// one is full.
void TCustomForm::ArrangeIcons() {
  if (FClientHandle == 0) return;
  TRect area;
  ::GetClientRect(FClientHandle, area);
  int x = 0, y = area.Bottom;
  for (TCustomForm* f : VisibleMDIChildren()) {
    if (!IsIconic(f->FHandle)) continue;
    TRect r;
    GetWindowRect(f->FHandle, r);
    // The test x > 0 lets an icon wider than the client have a row to itself instead of moving up
    // past an empty one. In a client 300 wide, two icons of 160 take two rows, as 160 + 160 is
    // more than 300.
    if (x + r.Width() > area.Right && x > 0) {
      x = 0;
      y -= r.Height();
    }
    MoveWindow(f->FHandle, x, y - r.Height(), r.Width(), r.Height());
    x += r.Width();
  }
}

void TCustomForm::Next() {
  auto list = VisibleMDIChildren();
  if (list.size() < 2) return;
  // The front child goes to the back; the next one comes forward.
  SetWindowPos(list.front()->FHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The list was taken before the move, so its second entry is still the child that was right
  // behind the front one.
  list[1]->MDIActivate();
}

void TCustomForm::Previous() {
  auto list = VisibleMDIChildren();
  if (list.size() < 2) return;
  // The rearmost child comes to the front, which undoes Next: from A, B, C Next makes B, C, A, and
  // Previous brings back A, B, C.
  list.back()->MDIActivate();
}

// Sorts the messages a form treats in its own way from those of its scrolling base. The menu code
// sees each message first, and what it takes goes no further.
void TCustomForm::Dispatch(TMessage& Message) {
  // The title is worked out just before the frame is painted, so it matches the child's state at
  // that moment.
  if (FFormStyle == fsMDIForm && (Message.Msg == WM_NCPAINT || Message.Msg == WM_NCACTIVATE)) UpdateFrameTitle(this);
  if (MenuFormMessage(this, Message)) return;
  switch (Message.Msg) {
    case WM_SETTEXT:
      // The base takes the new text first, because the MDI caption is then put together from the
      // stored captions.
      TScrollingWinControl::Dispatch(Message);
      RefreshMDIFrame(FFormStyle == fsMDIChild ? FMDIParent() : FFormStyle == fsMDIForm ? this : nullptr);
      return;
    case WM_NCLBUTTONDOWN:
      // A dockable form is dragged by its caption as a dock drag: over a site it docks,
      // elsewhere it moves.
      if (Message.WParam == HTCAPTION && DragKind() == dkDock && !IsIconic(FHandle)) {
        // This path leaves out the default handling of the press, which would have activated the
        // window, so it is done by hand.
        if (!Active()) SetActiveWindow(FHandle);
        BeginDrag(false);
        return;
      }
      TScrollingWinControl::Dispatch(Message);
      return;
    case CM_SHOWINGCHANGED: ShowingChanged(); return;
    case WM_ACTIVATE:
      // An MDI form hands activation on to its active child: the child's caption is painted active
      // and the child gets the focus. The form itself becomes active only when it has no such
      // child.
      if (FFormStyle != fsMDIForm) {
        SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
      } else if (LOWORD(Message.WParam) != WA_INACTIVE) {
        if (TCustomForm* child = ActiveMDIChild()) {
          SendMessage(child->FHandle, WM_NCACTIVATE, 1, 0);
          child->SetActive(true);
        } else {
          SetActive(true);
        }
      } else {
        if (TCustomForm* child = ActiveMDIChild()) {
          SendMessage(child->FHandle, WM_NCACTIVATE, 0, 0);
          child->FActive = false;
        }
        FActive = false;
      }
      return;
    case WM_MOUSEACTIVATE:
      DefaultHandler(Message);
      if (FFormStyle == fsMDIChild) {
        TCustomForm* mdi = FMDIParent();
        // A press anywhere in a child that is not in front brings it forward; the front child is
        // already active and is left alone.
        if (mdi != nullptr && mdi->ActiveMDIChild() != this) MDIActivate();
      }
      return;
    case WM_ACTIVATEAPP:
      Application->ApplicationActivated(Message.WParam != 0);
      DefaultHandler(Message);
      return;
    case CM_ACTIVATE: Activate(); return;
    case CM_DEACTIVATE: Deactivate(); return;
    case CM_RELEASE:
      // Done while the object is still whole; the call in the destructor then finds the flag set.
      // After the delete neither the form nor its members may be used.
      BeforeDestruction();
      delete this;
      return;
    case WM_CLOSE: Close(); return;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of this value itself, so they are masked off before
      // comparing. The three state commands go through SetWindowState, which keeps the property
      // and the window together.
      if ((Message.WParam & 0xFFF0) == SC_MINIMIZE) {
        SetWindowState(wsMinimized);
        return;
      }
      if ((Message.WParam & 0xFFF0) == SC_MAXIMIZE) {
        SetWindowState(wsMaximized);
        return;
      }
      if ((Message.WParam & 0xFFF0) == SC_RESTORE) {
        SetWindowState(wsNormal);
        return;
      }
      // IsMDIMsg sends these two to the child; the child passes them on, because the order of the
      // children is the MDI form's matter.
      if (FFormStyle == fsMDIChild && ((Message.WParam & 0xFFF0) == SC_NEXTWINDOW || (Message.WParam & 0xFFF0) == SC_PREVWINDOW)) {
        if (TCustomForm* mdi = FMDIParent()) {
          if ((Message.WParam & 0xFFF0) == SC_NEXTWINDOW) mdi->Next();
          else mdi->Previous();
        }
        return;
      }
      DefaultHandler(Message);
      return;
    case WM_SIZE:
      // A shown window reports the state the user gave it; a hidden one keeps the
      // property's state for when it shows.
      if (!FFormState.Contains(fsShowing) && FHandle != 0 && IsWindowVisible(FHandle)) {
        if (IsZoomed(FHandle)) FWindowState = wsMaximized;
        else if (IsIconic(FHandle)) FWindowState = wsMinimized;
        else FWindowState = wsNormal;
      }
      TScrollingWinControl::Dispatch(Message);
      // Maximizing or restoring the active child changes the MDI form's caption and bar.
      if (FFormStyle == fsMDIChild) RefreshMDIFrame(FMDIParent());
      return;
    case CM_DIALOGKEY:
      // GetKeyState is negative while a key is down. With Alt held none of these keys moves the
      // focus.
      if (GetKeyState(VK_MENU) >= 0) {
        switch (Message.WParam) {
          case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
              // Tab goes forward and Shift+Tab back, stopping at tab stops only. With Ctrl the key
              // is left to the base class.
              SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
              Message.Result = 1;
              return;
            }
            break;
          case VK_LEFT:
          case VK_RIGHT:
          case VK_UP:
          case VK_DOWN:
            if (FActiveControl != nullptr && FActiveControl->Parent() != nullptr) {
              // The arrows move among the controls of the same parent and, unlike Tab, also reach
              // those that are no tab stops: right and down go forward, left and up go back.
              FActiveControl->Parent()->SelectNext(FActiveControl, Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
              Message.Result = 1;
            }
            return;
          default: break;
        }
      }
      TScrollingWinControl::Dispatch(Message);
      // Esc cancels only after the base class has left the key unhandled, which gives a cancel
      // button the first chance, and only without Shift, Ctrl or Alt.
      if (Message.Result == 0 && Message.WParam == VK_ESCAPE && FFormState.Contains(fsModal) &&
          KeyDataToShiftState(static_cast<std::int32_t>(Message.LParam)).Empty())
        CancelModalByEscape(Message);
      return;
    default: TScrollingWinControl::Dispatch(Message); return;
  }
}

// TApplication

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {

  // Each call handles one message and tells whether there was one. With an empty queue it does
  // idle work but does not wait, so the caller keeps control.
  SetMessageProcessor([this] {
    MSG msg;
    if (ProcessMessage(msg)) return true;
    // Out of messages: the idle work that does not wait.
    DoMouseIdle();
    UpdateActionLists();
    return false;
  });
}

TApplication::~TApplication() {
  StopHintTimer();
  // The function set in the constructor holds a pointer to this object, so it has to go before the
  // object does.
  SetMessageProcessor(nullptr);
}

const String& TApplication::Title() const { return ApplicationTitle(); }
void TApplication::SetTitle(const String& Value) { SetApplicationTitle(Value); }

// The main form is held as a plain pointer. The free notification makes Notification clear it, and
// the request is withdrawn from the former main form.
void TApplication::SetMainForm(TCustomForm* Form) {
  if (FMainForm != nullptr) FMainForm->RemoveFreeNotification(this);
  FMainForm = Form;
  if (Form != nullptr) Form->FreeNotification(this);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::Run() {
  if (FMainForm != nullptr) FMainForm->Show();
  do {
    // The try stands inside the loop, so an exception from one message is reported and the program
    // goes on with the next.
    try {
      HandleMessage();
    } catch (...) {
      HandleException(this);
    }
  } while (!FTerminate);
}

// Only posts the request: FTerminate becomes true when ProcessMessage takes WM_QUIT from the
// queue, so the handler that called this runs to its end first.
void TApplication::Terminate() { PostQuitMessage(0); }

// Offers a key to the control it is meant for before normal dispatch, as a message of its own
// range (CN_BASE plus the number). A result other than 0 means that the control took it, and the
// key is not dispatched.
bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  // A window that holds the mouse capture gets the keys too; only without one does the search
  // start from the message's own window.
  HWND wnd = GetCapture();
  if (wnd == 0) {
    wnd = Msg.hwnd;
    // The MDI client is a bare system window with no control behind it, so its keys go to the main
    // form.
    if (FMainForm != nullptr && FMainForm->FClientHandle != 0 && wnd == FMainForm->FClientHandle) {
      wnd = FMainForm->FHandle;
    } else {
      while (wnd != 0 && FindControl(wnd) == nullptr) wnd = GetParent(wnd);
      // The climb has passed the top without meeting a control: the window is not one of ours, and
      // the key is dispatched normally.
      if (wnd == 0) return false;
    }
  }
  return SendMessage(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::IsMDIMsg(const MSG& Msg) {
  // The MDI keys while a child is active: Ctrl+F4 closes it, Ctrl+F6 and Ctrl+Tab go to
  // the next child (with Shift: the previous one).
  if (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) return false;
  if (FMainForm == nullptr || FMainForm->FFormStyle != fsMDIForm) return false;
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return false;
  TCustomForm* child = FMainForm->ActiveMDIChild();
  // Only while the main form itself is the active window, so that a dialog in front keeps Ctrl+Tab
  // for its own use.
  if (child == nullptr || !child->HandleAllocated() || GetActiveWindow() != FMainForm->FHandle) return false;
  WPARAM command;
  switch (Msg.wParam) {
    case VK_F4: command = SC_CLOSE; break;
    case VK_F6:
    case VK_TAB: command = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW; break;
    default: return false;
  }
  // Sent as system commands to the child, the same route its system menu takes.
  SendMessage(child->FHandle, WM_SYSCOMMAND, command, 0);
  return true;
}

// Takes one message from the queue without waiting and returns whether there was one. Those who
// may claim it are asked in this order: OnMessage, the application events, the MDI keys, the key
// handling of controls; what none of them takes is translated and dispatched.
bool TApplication::ProcessMessage(MSG& Msg) {
  HookExceptions();
  if (!PeekMessage(Msg, 0, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    // Counts as a handled message, so the caller does not go into Idle and wait when it should be
    // looking at FTerminate.
    FTerminate = true;
    return true;
  }
  // A key or a press ends the hint that is showing.
  switch (Msg.message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN: case WM_ACTIVATEAPP: case WM_MOUSEWHEEL:
      if (FHintWindow && FHintWindow->IsHintShown()) CancelHint();
      break;
    default: break;
  }
  bool handled = false;
  if (OnMessage) OnMessage(Msg, handled);
  if (!handled)
    travel::ui::DispatchApplicationEvents([](TApplicationEvents& A) { return static_cast<bool>(A.OnMessage); },
                                          [&](TApplicationEvents& A) {
                                            if (!handled) A.OnMessage(Msg, handled);
                                          });
  if (!handled && !IsMDIMsg(Msg) && !IsKeyMsg(Msg)) {
    TranslateMessage(Msg);
    DispatchMessage(Msg);
  }
  return true;
}

// Work for an empty queue. All idle handlers share done: if it ends up false, the method returns
// without waiting and the handlers are called again in the next round; if true, the actions are
// updated and the program sleeps until a message arrives.
void TApplication::Idle(const MSG& Msg) {
  (void)Msg;
  DoMouseIdle();
  bool done = true;
  if (OnIdle) OnIdle(this, done);
  travel::ui::DispatchApplicationEvents([](TApplicationEvents& A) { return static_cast<bool>(A.OnIdle); },
                                        [&](TApplicationEvents& A) { A.OnIdle(this, done); });
  if (done) UpdateActionLists();
  if (done) WaitMessage();
}

void TApplication::HandleMessage() {
  MSG msg;
  if (!ProcessMessage(msg)) Idle(msg);
}

void TApplication::Minimize() {
  if (FMainForm == nullptr || !FMainForm->HandleAllocated() || !IsWindowVisible(FMainForm->Handle())) return;
  if (!IsIconic(FMainForm->Handle())) ShowWindow(FMainForm->Handle(), SW_MINIMIZE);
}

void TApplication::Restore() {
  if (FMainForm == nullptr || !FMainForm->HandleAllocated()) return;
  if (IsIconic(FMainForm->Handle())) ShowWindow(FMainForm->Handle(), SW_RESTORE);
}

// Empties the queue and returns without waiting, so a long task can keep the windows alive. OnIdle
// is not called from here.
void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
  DoMouseIdle();
}

// Finds the control under the mouse and sends leave and enter when it has changed since the last
// call.
void TApplication::DoMouseIdle() {
  TPoint p;
  GetCursorPos(p);
  TControl* target = FindDragTarget(p, true);
  TControl* capture = GetCaptureControl();
  TControl* old = FMouseControl.As<TControl>();
  if (old == target) return;
  // While a control holds the capture, it alone hears of the mouse leaving or entering; the others
  // are passed over. FMouseControl is still moved on, so the next comparison is right.
  if ((old != nullptr && capture == nullptr) || (capture != nullptr && old == capture))
    old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
  FMouseControl = TObjectRef(target);
  if (target == nullptr && FHintControl.As<TControl>() != nullptr) CancelHint();
  if ((target != nullptr && capture == nullptr) || (capture != nullptr && target == capture))
    target->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(target));
}

void TApplication::HandleException(TObject* Sender) {
  HookExceptions();
  ::HandleException(Sender);
}

void TApplication::HookExceptions() {
  // Installed on first use rather than at start-up: the runtime's hook is a global of
  // another unit, whose start may come after this one's.
  if (FHooked) return;
  FHooked = true;
  // Errors go to the application events, else to the shell's handler, else to a box.
  ::SetOnException([this](TObject* Sender, const Exception& E) {
    // The dispatcher tells whether some application events component handled the error; only if
    // none did is the handler below asked.
    if (travel::ui::DispatchApplicationEvents([](TApplicationEvents& A) { return static_cast<bool>(A.OnException); },
                                              [&](TApplicationEvents& A) { A.OnException(Sender, E); }))
      return;
    if (FOnException) {
      // Called through a copy, because the handler may set another one while it runs and so
      // replace the function being executed.
      TExceptionEvent handler = FOnException;
      handler(Sender, E);
    } else {
      ShowException(E);
    }
  });
}

void TApplication::SetOnException(TExceptionEvent Handler) {
  HookExceptions();
  FOnException = std::move(Handler);
}

int TApplication::MessageBox(const String& Text, const String& Caption, int Flags) {
  return ::MessageBox(Text, Caption, Flags);
}

bool TApplication::Active() const { return GetActiveWindow() != 0; }

void TApplication::ApplicationActivated(bool Value) {
  // Every top-level form hears it; the application reports each change once.
  if (FAppActive == Value) return;
  // Stored before the events, so that the same message to further forms, or one sent from a
  // handler, is recognized as already reported.
  FAppActive = Value;
  // Chooses the event once, so the test for a handler and the call below use the same member.
  TNotifyEvent TApplicationEvents::*member = Value ? &TApplicationEvents::OnActivate : &TApplicationEvents::OnDeactivate;
  const TNotifyEvent& own = Value ? OnActivate : OnDeactivate;
  if (own) own(this);
  travel::ui::DispatchApplicationEvents([&](TApplicationEvents& A) { return static_cast<bool>(A.*member); },
                                        [&](TApplicationEvents& A) { (A.*member)(this); });
}

void TApplication::SetHint(const String& Value) {
  if (FHint == Value) return;
  FHint = Value;
  if (OnHint) OnHint(this);
  travel::ui::DispatchApplicationEvents([](TApplicationEvents& A) { return static_cast<bool>(A.OnHint); },
                                        [&](TApplicationEvents& A) { A.OnHint(this); });
}

// TScreen

TStrings* TScreen::Fonts() {
  // The list is built on the first call and kept; fonts installed later do not appear in it.
  if (!FFonts) {
    auto list = std::make_shared<TStringList>();
    for (const String& name : FontFamilyNames()) list->Add(name);
    FFonts = list;
  }
  return FFonts.get();
}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {
  static const struct {
    int Cursor;
    unsigned Id;
  } standard[] = {{crArrow, IDC_ARROW},     {crCross, IDC_CROSS},       {crIBeam, IDC_IBEAM},
                  {crSizeNESW, IDC_SIZENESW}, {crSizeNS, IDC_SIZENS},   {crSizeNWSE, IDC_SIZENWSE},
                  {crSizeWE, IDC_SIZEWE},   {crUpArrow, IDC_UPARROW},   {crHourGlass, IDC_WAIT},
                  {crNo, IDC_NO},           {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP},
                  {crHandPoint, IDC_HAND},  {crSizeAll, IDC_SIZEALL}};
  for (auto& s : standard) FCursorMap.emplace_back(s.Cursor, LoadCursor(s.Id));
  static const struct {
    int Cursor;
    const char* Name;
  } named[] = {{crDrag, "drag"},   {crNoDrop, "nodrop"},       {crHSplit, "hsplit"},
               {crVSplit, "vsplit"}, {crMultiDrag, "multidrag"}, {crSQLWait, "sqlwait"}};
  for (auto& n : named) FCursorMap.emplace_back(n.Cursor, LoadCursorByName(n.Name));
}

TRect TScreen::WorkAreaRect() const { return GetMonitorWorkArea({}); }

// crNone gives no handle, which hides the pointer; an index that is not in the map gives the
// arrow.
HCURSOR TScreen::Cursors(int Index) const {
  if (Index == crNone) return 0;
  for (auto& [i, h] : FCursorMap)
    if (i == Index) return h;
  return LoadCursor(IDC_ARROW);
}

// Replaces the handle of a known index or adds a new one. The handle that was there before is not
// destroyed here.
void TScreen::SetCursors(int Index, HCURSOR Handle) {
  for (auto& [i, h] : FCursorMap) {
    if (i == Index) {
      h = Handle;
      return;
    }
  }
  FCursorMap.emplace_back(Index, Handle);
}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  if (Value != crDefault) {
    ::SetCursor(Cursors(Value));
  } else {
    // The window under the pointer chooses again.
    TPoint p;
    GetCursorPos(p);
    // The message's LParam holds the hit test in its low word and the mouse message in its high
    // word; the window answers as if the mouse had just moved over its client area.
    if (HWND w = WindowFromPoint(p)) SendMessage(w, WM_SETCURSOR, w, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  }
}

// The list may hold custom forms that are not TForm. Forms filters in the same way, so its valid
// indexes run from 0 to this count less one.
int TScreen::FormCount() const {
  int n = 0;
  for (TCustomForm* f : FCustomForms)
    if (dynamic_cast<TForm*>(f) != nullptr) ++n;
  return n;
}

// Index counts down at each matching form, and the form that meets it at 0 is returned; a negative
// index or one too large gives null.
TForm* TScreen::Forms(int Index) const {
  for (TCustomForm* f : FCustomForms)
    if (auto* form = dynamic_cast<TForm*>(f))
      if (Index-- == 0) return form;
  return nullptr;
}

// Hints.

void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::StopHintTimer() {
  if (FHintTimer != 0) KillTimer(0, FHintTimer);
  FHintTimer = 0;
}

// One timer serves both waits: before a hint appears (Hide false) and while it stands (Hide true).
// Starting it replaces the wait that was running, and a pause of zero or less becomes one
// millisecond.
void TApplication::StartHintTimer(int Ms, bool Hide) {
  StopHintTimer();
  FHintTimer = SetTimer(0, 0, static_cast<UINT>(std::max(Ms, 1)), [this, Hide](HWND, UINT, std::uintptr_t, DWORD) {
    // A timer goes on firing until it is killed, and this one is meant to fire once.
    StopHintTimer();
    if (Hide) {
      HideHint();
      return;
    }
    TPoint p;
    GetCursorPos(p);
    ActivateHint(p);
  });
}

namespace {
// The control whose hint shows for Control: itself or its nearest parent with ShowHint on.
TControl* GetHintControl(TControl* Control) {
  TControl* c = Control;
  while (c != nullptr && !c->ShowHint()) c = c->Parent();
  if (c != nullptr && c->ComponentState().Contains(csDesigning)) c = nullptr;
  return c;
}
}  // namespace

// Called for mouse messages over a control: updates the long hint and, when the mouse has come to
// a new control or left the last hint's area, starts the wait for the short one. The timer then
// calls ActivateHint.
void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  const TPoint screen = Control->ClientToScreen(LParamToPoint(Message.LParam));
  TControl* target = FindDragTarget(screen, true);
  if (target == nullptr) target = Control;
  // The long hint follows the control under the mouse when that changes, so that a text
  // the program put there stays while the mouse moves about one control.
  if (FHintTarget.As<TControl>() != target) {
    FHintTarget = TObjectRef(target);
    SetHint(GetLongHint(GetHint(target)));
  }
  TControl* hintControl = GetHintControl(target);
  if (hintControl == nullptr || !FShowHint) {
    CancelHint();
    return;
  }
  // Inside the area the last hint was given for, nothing changes.
  if (hintControl == FHintControl.As<TControl>() && PtInRect(FHintCursorRect, screen)) return;
  // CancelHint below clears this flag, so it is saved here and put back after it. While a hint is
  // showing, the next control's hint comes after the short pause instead of the full one.
  const bool wasActive = FHintActive;
  int pause = wasActive ? FHintShortPause : FHintPause;
  // The control gets a pointer to the pause and may change it before the timer starts.
  hintControl->Perform(CM_HINTSHOWPAUSE, wasActive ? 1 : 0, reinterpret_cast<LPARAM>(&pause));
  CancelHint();
  FHintActive = wasActive;
  FHintControl = TObjectRef(hintControl);
  StartHintTimer(pause, false);
}

// Shows the hint for FHintControl, after the control has had the chance to change or refuse it. It
// also runs again for hints that ask to be refreshed.
void TApplication::ActivateHint(TPoint CursorPos) {
  TControl* c = FHintControl.As<TControl>();
  FHintActive = false;
  // Only while the mouse is still over the control, and never over an open menu.
  if (c == nullptr || !FShowHint || MenuIsOpen() || GetHintControl(FindDragTarget(CursorPos, false)) != c) return;
  THintInfo info;
  info.HintControl = c;
  // Just below the pointer: with a cursor 32 high the hint starts 21 lower than the mouse
  // position.
  info.HintPos = {CursorPos.X, CursorPos.Y + GetSystemMetrics(SM_CYCURSOR) * 2 / 3};
  info.HintMaxWidth = Screen->Width();
  info.HintColor = clInfoBk;
  // In the control's own coordinates, so that it can narrow the area in CM_HINTSHOW; it is
  // converted to screen coordinates afterwards.
  info.CursorRect = c->ClientRect();
  info.CursorPos = c->ScreenToClient(CursorPos);
  info.HintStr = GetShortHint(GetHint(c));
  info.HideTimeout = FHintHidePause;
  info.HintWindowClass = HintWindowClass;
  TObjectRef alive(c);
  // Any answer but 0 refuses the hint. The handler may also free the control, hence the check that
  // follows.
  const bool canShow = c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (!alive) return;
  FHintActive = canShow;
  TRect cursorRect = info.CursorRect;
  const TPoint origin = c->ClientToScreen({0, 0});
  OffsetRect(cursorRect, origin.X, origin.Y);
  // Kept even when no hint is shown, so that HintMouseMessage does not ask again for each move
  // inside the same area.
  FHintCursorRect = cursorRect;
  if (canShow && !info.HintStr.empty() && info.HintWindowClass != nullptr &&
      info.HintWindowClass->InheritsFrom(THintWindow::StaticClass())) {
    // The hint window is kept from one hint to the next and is made again only when the control
    // asks for another class.
    if (!FHintWindow || FHintWindow->ClassType() != info.HintWindowClass) {
      FHintWindow.reset();
      FHintWindow.reset(dynamic_cast<THintWindow*>(info.HintWindowClass->Create(nullptr)));
    }
    if (FHintWindow) {
      TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
      OffsetRect(r, info.HintPos.X, info.HintPos.Y);
      FHintWindow->SetColor(info.HintColor);
      FHintWindow->ActivateHintData(r, info.HintStr, info.HintData);
      // A positive ReshowTimeout brings the timer back here to ask for the text again; otherwise
      // the hint is hidden after HideTimeout.
      StartHintTimer(info.ReshowTimeout > 0 ? info.ReshowTimeout : info.HideTimeout, info.ReshowTimeout <= 0);
      return;
    }
  }
  FHintActive = false;
  // A hint that was refused or empty may still ask to be tried again later.
  if (info.ReshowTimeout > 0) StartHintTimer(info.ReshowTimeout, false);
}

void TApplication::HideHint() {
  // The control and its area stay: the hint comes back only when the mouse moves on.
  StopHintTimer();
  if (FHintWindow) FHintWindow->ReleaseHandle();
  FHintActive = false;
}

void TApplication::CancelHint() {
  StopHintTimer();
  if (FHintWindow) FHintWindow->ReleaseHandle();
  FHintActive = false;
  // Unlike HideHint this also forgets the control and its area, so the next move over the same
  // control starts a new wait.
  FHintControl = TObjectRef();
  FHintCursorRect = TRect();
}

// Scrolling controls.

TRAVEL_IMPLEMENT_CLASS(TControlScrollBar, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TScrollingWinControl, TWinControl)
TRAVEL_IMPLEMENT_CLASS(TScrollBox, TScrollingWinControl)
TRAVEL_IMPLEMENT_CLASS(TCustomFrame, TScrollingWinControl)
TRAVEL_IMPLEMENT_CLASS(TFrame, TCustomFrame)

TRAVEL_DECLARE_TYPEINFO(TScrollBarStyle);
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TScrollBarStyle, "ssRegular", "ssFlat", "ssHotTrack")

TRAVEL_PUBLISHED(TControlScrollBar) {
  using B = TControlScrollBar;
  P.Property("ButtonSize", &B::ButtonSize, &B::SetButtonSize).Default(0);
  P.Property("Color", &B::Color, &B::SetColor).Type(TypeInfoTColor()).Default(clBtnHighlight);
  // A smooth bar works its increment out itself.
  P.Property("Increment", &B::Increment, &B::SetIncrement).Default(8).Stored([](B& b) { return !b.Smooth(); });
  P.Property("Margin", &B::Margin, &B::SetMargin).Default(0);
  P.Property("ParentColor", &B::ParentColor, &B::SetParentColor).Default(true);
  P.Property("Position", &B::Position, &B::SetPosition).Default(0);
  // With AutoScroll the range follows the children.
  P.Property("Range", &B::Range, &B::SetRange).Default(0).Stored(&B::IsRangeStored);
  P.Property("Smooth", &B::Smooth, &B::SetSmooth).Default(false);
  P.Property("Size", &B::Size, &B::SetSize).Default(0);
  P.Property("Style", &B::Style, &B::SetStyle).Default(ssRegular);
  P.Property("ThumbSize", &B::ThumbSize, &B::SetThumbSize).Default(0);
  P.Property("Tracking", &B::Tracking, &B::SetTracking).Default(false);
  P.Property("Visible", &B::Visible, &B::SetVisible).Default(true);
}

TRAVEL_PUBLISHED(TScrollingWinControl) {
  P.Property("HorzScrollBar", &TScrollingWinControl::HorzScrollBar);
  P.Property("VertScrollBar", &TScrollingWinControl::VertScrollBar);
}

TRAVEL_PUBLISHED(TScrollBox) {
  namespace pub = travel::ui::published;
  pub::Align(P);
  pub::Anchors(P);
  P.Property("AutoScroll", &TScrollBox::AutoScroll, &TScrollBox::SetAutoScroll).Default(true);
  P.Property("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle);
  P.Property("DockSite", &TScrollBox::DockSite, &TScrollBox::SetDockSite).Default(false);
  pub::DragAndEnabled(P);
  pub::Color(P).NoDefault();
  pub::Font(P);
  pub::Parents(P, true);
  pub::HintAndTab(P, false);
  pub::Visible(P);
  pub::ContainerEvents(P);
}

namespace {
int BarOf(TScrollBarKind Kind) { return Kind == sbVertical ? SB_VERT : SB_HORZ; }
}  // namespace

// The length of the client area along the bar. Without a window the control's outer size has to
// stand in for it.
int TControlScrollBar::ClientExtent() const {
  if (!FControl->HandleAllocated()) return FKind == sbVertical ? FControl->Height() : FControl->Width();
  TRect r;
  ::GetClientRect(FControl->Handle(), r);
  return FKind == sbVertical ? r.Height() : r.Width();
}

// Looks at the window's style, because Visible only permits the bar: it is really there when the
// contents do not fit.
bool TControlScrollBar::IsScrollBarVisible() const {
  if (!FVisible || !FControl->HandleAllocated()) return false;
  return (GetWindowLong(FControl->Handle(), GWL_STYLE) & (FKind == sbVertical ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

TControlScrollBar::TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind)
    : FControl(AControl), FKind(AKind), FColor(clBtnHighlight) {}

void TControlScrollBar::Assign(TPersistent* Source) {
  if (auto* bar = dynamic_cast<TControlScrollBar*>(Source)) {
    // The range comes before the position, as SetPosition limits its value by the range. SetRange
    // also turns off AutoScroll on the receiving control.
    SetVisible(bar->Visible());
    SetRange(bar->Range());
    SetPosition(bar->Position());
    SetIncrement(bar->Increment());
    return;
  }
  TPersistent::Assign(Source);
}

bool TControlScrollBar::IsRangeStored() const { return !FControl->AutoScroll(); }

// Giving a range by hand turns AutoScroll off, or the next alignment would compute it anew. A
// negative range becomes 0.
void TControlScrollBar::SetRange(int Value) {
  FControl->FAutoScroll = false;
  FRange = std::max(Value, 0);
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetSmooth(bool Value) {
  FSmooth = Value;
  if (Value) FControl->UpdateSmoothIncrements();
}

void TControlScrollBar::SetColor(TColor Value) {
  FColor = Value;
  FParentColor = false;
}

void TControlScrollBar::SetParentColor(bool Value) {
  FParentColor = Value;
  if (Value) FColor = clBtnHighlight;
}

// Limits the value to the scrollable range and moves the children by the difference. From 30 to 50
// the delta is -20, and the contents move 20 up or to the left.
void TControlScrollBar::SetPosition(int Value) {
  Value = std::clamp(Value, 0, MaxPosition());
  if (Value == FPosition) return;
  int delta = FPosition - Value;
  // Set before the children move: a realignment that measures them then adds the new position to
  // their new places and gets the same extent, as 100 + 30 and 80 + 50 are both 130.
  FPosition = Value;
  if (FKind == sbVertical) FControl->ScrollBy(0, delta);
  else FControl->ScrollBy(delta, 0);
  if (FControl->HandleAllocated() && IsScrollBarVisible()) SetScrollPos(FControl->Handle(), BarOf(FKind), FPosition);
}

void TControlScrollBar::SetVisible(bool Value) {
  FVisible = Value;
  FControl->UpdateScrollBars();
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical)) {
  ControlStyle().Include(csAcceptsControls);
}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::SetAutoScroll(bool Value) {
  if (FAutoScroll == Value) return;
  FAutoScroll = Value;
  // Turned off, the ranges last computed stay in force; turned on, they are measured from the
  // children at once.
  if (Value) CalcAutoRange();
  else UpdateScrollBars();
}

void TScrollingWinControl::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateScrollBars();
}

void TScrollingWinControl::AlignControls(TControl* AControl) {
  TWinControl::AlignControls(AControl);
  if (FAutoScroll) CalcAutoRange();
  else UpdateScrollBars();
}

void TScrollingWinControl::CalcAutoRange() {
  // Each child's far edge on the whole scrolled area (its place plus what is scrolled
  // out); controls aligned to the far side or filling the client do not widen it.
  int horz = 0, vert = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    TAlign a = c->Align();
    // A child at 100, 50 wide, with 30 scrolled out reaches to 180 on the whole area.
    if (a == alNone || a == alLeft || a == alCustom) horz = std::max(horz, c->Left() + c->Width() + FHorzScrollBar->ScrollPos());
    if (a == alNone || a == alTop || a == alCustom) vert = std::max(vert, c->Top() + c->Height() + FVertScrollBar->ScrollPos());
  }
  // Written to the fields directly, because SetRange would turn AutoScroll off.
  FHorzScrollBar->FRange = horz;
  FVertScrollBar->FRange = vert;
  UpdateScrollBars();
}

void TScrollingWinControl::UpdateSmoothIncrements() {
  // A smooth bar steps by a tenth of nine tenths of the visible length, but at least by 1: an
  // extent of 200 gives 180 and then 18.
  for (TControlScrollBar* bar : {FHorzScrollBar.get(), FVertScrollBar.get()})
    if (bar->FSmooth) bar->FIncrement = std::max(bar->ClientExtent() * 9 / 10 / 10, 1);
}

// Sets both system scroll bars from range, visible length and position, and scrolls contents back
// that now fit or were scrolled too far. The smooth increments are brought up to date even without
// a window.
void TScrollingWinControl::UpdateScrollBars() {
  UpdateSmoothIncrements();
  // Showing or hiding a bar resizes the client area, and the WM_SIZE that follows calls this
  // method again; the counter turns that call away.
  if (!HandleAllocated() || FUpdating > 0) return;
  // Showing one bar narrows the other side of the client area; two rounds settle it.
  ++FUpdating;
  for (int round = 0; round < 2; ++round) {
    for (TControlScrollBar* bar : {FHorzScrollBar.get(), FVertScrollBar.get()}) {
      SCROLLINFO si;
      si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      bool shown = bar->FVisible && bar->FRange > bar->ClientExtent();
      si.nMin = 0;
      // The system's maximum is inclusive, so a range of 500 runs from 0 to 499. With a page of
      // 200 the last position is 300. Zeros for both hide the bar.
      si.nMax = shown ? bar->FRange - 1 : 0;
      si.nPage = shown ? static_cast<UINT>(bar->ClientExtent()) : 0;
      // Contents that fit again scroll back into place.
      int pos = shown ? std::clamp(bar->FPosition, 0, bar->MaxPosition()) : 0;
      if (pos != bar->FPosition) {
        int delta = bar->FPosition - pos;
        // Changed directly and not through SetPosition, which would set the bar as well; the call
        // further down does that with the final values.
        bar->FPosition = pos;
        if (bar->FKind == sbVertical) ScrollBy(0, delta);
        else ScrollBy(delta, 0);
      }
      si.nPos = pos;
      SetScrollInfo(Handle(), BarOf(bar->FKind), si, true);
    }
  }
  --FUpdating;
}

// Shifts every child by the same amount; the callers change the bar's position themselves
// beforehand.
void TScrollingWinControl::ScrollBy(int DeltaX, int DeltaY) {
  if (DeltaX == 0 && DeltaY == 0) return;
  // Without this each SetBounds would start an alignment while some children are moved and others
  // are not.
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
  }
  // Moving the children must not look like a change of the contents' extent.
  ++FUpdating;
  EnableAlign();
  --FUpdating;
  Invalidate();
}

// Scrolls just as far as needed to bring a control, at any depth inside this one, into view. One
// that is already visible moves nothing.
void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (AControl == nullptr || !ContainsControl(AControl)) return;
  TRect r = AControl->ClientRect();
  TPoint tl = ScreenToClient(AControl->ClientToScreen({0, 0}));
  OffsetRect(r, tl.X, tl.Y);
  TRect client = ClientRect();
  // With a visible length of 200 and no margin, a control from 180 to 260 scrolls by min(60, 180),
  // which is 60, and ends at the lower edge. One from 50 to 400 does not fit and scrolls by
  // min(200, 50), so its near edge stays in view.
  auto bring = [](TControlScrollBar* Bar, int Lo, int Hi, int Extent) {
    if (Lo < 0) Bar->SetPosition(Bar->Position() + Lo - Bar->Margin());
    else if (Hi > Extent) Bar->SetPosition(Bar->Position() + std::min(Hi - Extent, Lo) + Bar->Margin());
  };
  bring(FHorzScrollBar.get(), r.Left, r.Right, client.Width());
  bring(FVertScrollBar.get(), r.Top, r.Bottom, client.Height());
}

// Turns a scroll bar code into a new position. The codes are the same for both bars: line and page
// up also stand for left. A value past either end needs no check here, as SetPosition limits it.
void TScrollingWinControl::ScrollMessage(TControlScrollBar* Bar, int Code) {
  int client = Bar->ClientExtent();
  int pos = Bar->FPosition;
  switch (Code) {
    case SB_LINEUP: pos -= Bar->FIncrement; break;
    case SB_LINEDOWN: pos += Bar->FIncrement; break;
    case SB_PAGEUP: pos -= client; break;
    case SB_PAGEDOWN: pos += client; break;
    case SB_THUMBTRACK:
      // Without Tracking the contents stay still while the thumb is dragged and jump once when it
      // is let go.
      if (!Bar->FTracking) return;
      [[fallthrough]];
    case SB_THUMBPOSITION: {
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      // Asked from the bar itself, because the message carries the position in 16 bits only and a
      // long range would be cut off.
      GetScrollInfo(Handle(), BarOf(Bar->FKind), si);
      pos = si.nTrackPos;
      break;
    }
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = Bar->MaxPosition(); break;
    default: return;
  }
  Bar->SetPosition(pos);
}

void TScrollingWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      // LParam is 0 for the window's own bars. Otherwise it names a scroll bar control, and the
      // message goes on to the base class.
      if (Message.LParam == 0) {
        ScrollMessage(Message.Msg == WM_VSCROLL ? FVertScrollBar.get() : FHorzScrollBar.get(), static_cast<int>(Message.WParamLo()));
        return;
      }
      break;
    case WM_SIZE:
      TWinControl::Dispatch(Message);
      // After the base has taken in the new size, because the visible length decides whether a bar
      // is needed.
      UpdateScrollBars();
      return;
    default: break;
  }
  TWinControl::Dispatch(Message);
}

TCustomFrame::TCustomFrame(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  SetBounds(0, 0, 320, 240);
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  // Replaces the set the base constructor built, so csAcceptsControls is named again.
  ControlStyle() = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 185, 41);
}

void TScrollBox::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The sunken edge is a window style set in CreateParams; a box without a window picks it up when
  // one is made.
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}
