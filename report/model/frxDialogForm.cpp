/*
 * Joins window events to the report's script procedures and gives a dialog page its window. The
 * route functions return closures that look up the report when an event arrives, pack the
 * arguments into a list of variants with the sender first, and run the procedure through
 * DoParamEvent; the key routes read the key back afterwards. The page owns its form and passes its
 * bounds and font on to it. Initialize must run before ShowModal: it sets position and state and
 * replaces the handler with which the form refuses to close.
 */
#include "report/model/frxDialogForm.h"

#include <cmath>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ControlTypeInfo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "report/model/frxEngine.h"
#include "report/model/frxRes.h"
#include "script/fs_iinterpreter.h"

TRAVEL_IMPLEMENT_CLASS(TfrxDialogForm, TForm)
TRAVEL_IMPLEMENT_CLASS(TfrxDialogPage, TfrxPage)

// The window library describes these beside its forms.
TRAVEL_DECLARE_TYPEINFO(TPosition);
TRAVEL_DECLARE_TYPEINFO(TWindowState);

TRAVEL_PUBLISHED(TfrxDialogPage) {
  using D = TfrxDialogPage;
  P.Property("BorderStyle", &D::BorderStyle, &D::SetBorderStyle).Default(bsSizeable);
  P.Property("Caption", &D::Caption, &D::SetCaption);
  P.Property("Color", &D::Color, &D::SetColor).Type(TypeInfoTColor()).Default(clBtnFace);
  P.Property("Height", &TfrxComponent::Height, &D::SetHeight);
  P.Property("Left", &TfrxComponent::Left, &D::SetLeft);
  P.Property("Top", &TfrxComponent::Top, &D::SetTop);
  P.Property("Width", &TfrxComponent::Width, &D::SetWidth);
  P.Property("Position", &D::Position, &D::SetPosition).Default(poScreenCenter);
  P.Property("WindowState", &D::WindowState, &D::SetWindowState).Default(wsNormal);
  // The event properties read and write the string member itself, which holds a procedure name.
  P.Property("OnActivate", &D::OnActivate, &D::OnActivate).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnClick", &D::OnClick, &D::OnClick).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnCloseQuery", &D::OnCloseQuery, &D::OnCloseQuery).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnDeactivate", &D::OnDeactivate, &D::OnDeactivate).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnHide", &D::OnHide, &D::OnHide).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnKeyDown", &D::OnKeyDown, &D::OnKeyDown).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnKeyPress", &D::OnKeyPress, &D::OnKeyPress).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnKeyUp", &D::OnKeyUp, &D::OnKeyUp).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnShow", &D::OnShow, &D::OnShow).Type(TypeInfoTfrxNotifyEvent());
  P.Property("OnResize", &D::OnResize, &D::OnResize).Type(TypeInfoTfrxNotifyEvent());
}

namespace {
// Registration is a side effect of initializing the constant; the page's constructor names the
// constant so that it counts as used.
const bool kDialogFormRegistered = [] {
  RegisterClasses({TfrxDialogPage::StaticClass()});
  return true;
}();
}  // namespace

namespace {

TfrxReport* RouteReport(TfrxComponent* Obj) { return Obj != nullptr ? Obj->Report() : nullptr; }

// Dialog controls pass themselves as Sender, so the script sees the report object and not the
// window control; the page passes null, and the event's own sender goes through.
Variant RouteSender(TObject* Sender, TObject* EventSender) { return Variant(Sender != nullptr ? Sender : EventSender); }

}  // namespace

// The closure copies the pointers, not what they point to, so Obj and the name string must live as
// long as the handler is attached.
TNotifyEvent frxNotifyRoute(TfrxComponent* Obj, const String* ProcName, TObject* Sender, bool Force) {
  return [=](TObject* EventSender) {
    if (TfrxReport* report = RouteReport(Obj)) {
      std::vector<Variant> params{RouteSender(Sender, EventSender)};
      report->DoParamEvent(*ProcName, params, Force);
    }
  };
}

TKeyEvent frxKeyRoute(TfrxComponent* Obj, const String* ProcName, TObject* Sender, bool Force) {
  return [=](TObject* EventSender, Word& Key, TShiftState Shift) {
    TfrxReport* report = RouteReport(Obj);
    // With no report or no procedure name the key stays as it came.
    if (report == nullptr || ProcName->empty()) return;
    std::vector<Variant> params{RouteSender(Sender, EventSender), Variant(static_cast<int>(Key)),
                                Variant(static_cast<int>(Shift.ToInt()))};
    report->DoParamEvent(*ProcName, params, Force);
    // The sender is parameter 0, so the key is parameter 1; the value that stands there after the
    // call replaces the event's key.
    Key = static_cast<Word>(params[1].AsInteger());
  };
}

TKeyPressEvent frxKeyPressRoute(TfrxComponent* Obj, const String* ProcName, TObject* Sender, bool Force) {
  return [=](TObject* EventSender, char32_t& Key) {
    TfrxReport* report = RouteReport(Obj);
    if (report == nullptr || ProcName->empty()) return;
    std::vector<Variant> params{RouteSender(Sender, EventSender), Variant(Utf32ToUtf8(std::u32string(1, Key)))};
    report->DoParamEvent(*ProcName, params, Force);
    const std::u32string back = Utf8ToUtf32(params[1].AsString());
    // An empty string turns the key into zero; of a longer one the first character counts, so "ab"
    // gives a.
    Key = back.empty() ? U'\0' : back[0];
  };
}

TMouseEvent frxMouseRoute(TfrxComponent* Obj, const String* ProcName, TObject* Sender, bool Force) {
  return [=](TObject* EventSender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (TfrxReport* report = RouteReport(Obj)) {
      // The order is sender, button, shift state as a number, x and y; nothing is read back.
      std::vector<Variant> params{RouteSender(Sender, EventSender), Variant(static_cast<int>(Button)),
                                  Variant(static_cast<int>(Shift.ToInt())), Variant(X), Variant(Y)};
      report->DoParamEvent(*ProcName, params, Force);
    }
  };
}

TMouseMoveEvent frxMouseMoveRoute(TfrxComponent* Obj, const String* ProcName, TObject* Sender, bool Force) {
  return [=](TObject* EventSender, TShiftState Shift, int X, int Y) {
    if (TfrxReport* report = RouteReport(Obj)) {
      std::vector<Variant> params{RouteSender(Sender, EventSender), Variant(static_cast<int>(Shift.ToInt())),
                                  Variant(X), Variant(Y)};
      report->DoParamEvent(*ProcName, params, Force);
    }
  };
}

TfrxDialogForm::TfrxDialogForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(" ");
  // The frame around the client area is the window system's; without one (a tool that
  // only reads or prepares reports) the window keeps the outer size of the usual frame.
  SetBounds(0, 0, 123, 86);
  if (GetDesktopWindow() != 0) {
    SetClientWidth(115);
    SetClientHeight(59);
  }
  SetColor(clBtnFace);
  SetKeyPreview(true);
  Font()->SetName("Tahoma");
  // Minus 11 is the pixel height of 8 points at 96 dpi: 8 * 96 / 72 = 10.67, rounded. The page's
  // own font is 8 points too.
  Font()->SetHeight(-11);
  OnCloseQuery = [](TObject*, bool& CanClose) { CanClose = false; };
}

void TfrxDialogForm::Dispatch(TMessage& Message) {
  // The dialog's own keys: arrows and Tab move among the controls the report placed.
  if (Message.Msg == WM_GETDLGCODE) {
    // The answer is complete here, so the base class does not see this message.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
    return;
  }
  // The base class handles the end of a move or resize first, and OnModify runs after it.
  TForm::Dispatch(Message);
  if (Message.Msg == WM_EXITSIZEMOVE && OnModify) OnModify(this);
}

// The bounds setters and NotifyFontChange use FForm without a null check, so the form is made in
// the initializer list, before the body touches the font.
TfrxDialogPage::TfrxDialogPage(TComponent* AOwner) : TfrxPage(AOwner), FForm(std::make_unique<TfrxDialogForm>()) {
  (void)kDialogFormRegistered;
  Font()->SetName("Tahoma");
  Font()->SetSize(8);
  FForm->SetColor(clBtnFace);
}

// The controls on the form belong to the page's dialog objects: they go first, before the
// form that would otherwise free them as its children.
TfrxDialogPage::~TfrxDialogPage() { Clear(); }

String TfrxDialogPage::GetDescription() { return frxResString("obDlgPage"); }

// The page keeps the fractional value while the window gets the nearest whole pixel, halves going
// away from zero: 10.5 gives 11.
void TfrxDialogPage::SetLeft(double Value) {
  TfrxPage::SetLeft(Value);
  FForm->SetLeft(static_cast<int>(std::lround(Value)));
}

void TfrxDialogPage::SetTop(double Value) {
  TfrxPage::SetTop(Value);
  FForm->SetTop(static_cast<int>(std::lround(Value)));
}

void TfrxDialogPage::SetWidth(double Value) {
  TfrxPage::SetWidth(Value);
  FForm->SetWidth(static_cast<int>(std::lround(Value)));
}

void TfrxDialogPage::SetHeight(double Value) {
  TfrxPage::SetHeight(Value);
  FForm->SetHeight(static_cast<int>(std::lround(Value)));
}

void TfrxDialogPage::NotifyFontChange() {
  TfrxPage::NotifyFontChange();
  FForm->Font()->Assign(Font());
}

void TfrxDialogPage::Initialize() {
  if (FForm->Visible()) FForm->Hide();
  FForm->SetPosition(FPosition);
  FForm->SetWindowState(FWindowState);
  // The procedures run only while the engine runs; otherwise the parameters come back
  // unchanged, so that an empty OnCloseQuery lets the form close.
  FForm->OnActivate = frxNotifyRoute(this, &OnActivate, nullptr, false);
  FForm->OnClick = frxNotifyRoute(this, &OnClick, nullptr, false);
  FForm->OnDeactivate = frxNotifyRoute(this, &OnDeactivate, nullptr, false);
  FForm->OnHide = frxNotifyRoute(this, &OnHide, nullptr, false);
  FForm->OnShow = frxNotifyRoute(this, &OnShow, nullptr, false);
  FForm->OnResize = frxNotifyRoute(this, &OnResize, nullptr, false);
  FForm->OnKeyDown = frxKeyRoute(this, &OnKeyDown, nullptr, false);
  FForm->OnKeyUp = frxKeyRoute(this, &OnKeyUp, nullptr, false);
  FForm->OnKeyPress = frxKeyPressRoute(this, &OnKeyPress, nullptr, false);
  // Parameter 1 is read back, so a procedure that sets it to False keeps the window open. Without
  // a report CanClose stays as passed.
  FForm->OnCloseQuery = [this](TObject* Sender, bool& CanClose) {
    TfrxReport* report = Report();
    if (report == nullptr) return;
    std::vector<Variant> params{Variant(Sender), Variant(CanClose)};
    report->DoParamEvent(OnCloseQuery, params);
    CanClose = params[1].AsBoolean();
  };
}

int TfrxDialogPage::ShowModal() {
  FForm->SetBorderStyle(FBorderStyle);
  FForm->SetFormStyle(fsNormal);
  const int result = FForm->ShowModal();
  // After a showing the form keeps the stay-on-top style until the next call makes it normal
  // again.
  FForm->SetFormStyle(fsStayOnTop);
  return result;
}
