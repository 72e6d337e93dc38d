// Dialog pages: a window that the engine shows before the report runs, its events routed
// to the report's script procedures.
#pragma once

#include <memory>

#include "platform/ui/Forms.h"
#include "report/model/frxClass.h"

// Window events routed to script procedures of Obj's report (TfrxReport::DoNotifyEvent
// and DoParamEvent). ProcName points at the object's stored procedure name and is read at
// each event; Sender is what the procedure receives as Sender (null: the event's own
// sender). Var parameters (Key) come back from the procedure.
TNotifyEvent frxNotifyRoute(TfrxComponent* Obj, const String* ProcName, TObject* Sender, bool Force);
TKeyEvent frxKeyRoute(TfrxComponent* Obj, const String* ProcName, TObject* Sender, bool Force);
TKeyPressEvent frxKeyPressRoute(TfrxComponent* Obj, const String* ProcName, TObject* Sender, bool Force);
TMouseEvent frxMouseRoute(TfrxComponent* Obj, const String* ProcName, TObject* Sender, bool Force);
TMouseMoveEvent frxMouseMoveRoute(TfrxComponent* Obj, const String* ProcName, TObject* Sender, bool Force);

// The hosting window: it refuses to close until its page has routed its events.
class TfrxDialogForm : public TForm {
  TRAVEL_CLASS(TfrxDialogForm, TForm)
public:
  explicit TfrxDialogForm(TComponent* AOwner = nullptr);
  // Raised when the user ends moving or sizing the window (the designer keeps its bounds).
  TNotifyEvent OnModify;
  void Dispatch(TMessage& Message) override;
};

class TfrxDialogPage : public TfrxPage {
  TRAVEL_CLASS(TfrxDialogPage, TfrxPage)
public:
  explicit TfrxDialogPage(TComponent* AOwner);
  ~TfrxDialogPage() override;
  String GetDescription() override;
  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  void SetWidth(double Value) override;
  void SetHeight(double Value) override;
  void NotifyFontChange() override;

  TfrxDialogForm* DialogForm() const { return FForm.get(); }
  // Hides the form, gives it the page's position and state and routes its events to the
  // page's script procedures.
  void Initialize();
  // The modal result; the form is of normal style while it shows.
  int ShowModal();
  int ModalResult() const { return FForm->ModalResult(); }
  void SetModalResult(int Value) { FForm->SetModalResult(Value); }

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  // Given to the form just before it shows.
  void SetBorderStyle(TFormBorderStyle Value) { FBorderStyle = Value; }
  String Caption() const { return FForm->Caption(); }
  void SetCaption(const String& Value) { FForm->SetCaption(Value); }
  TColor Color() const { return FForm->Color(); }
  void SetColor(TColor Value) { FForm->SetColor(Value); }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value) { FWindowState = Value; }

  String OnActivate, OnClick, OnCloseQuery, OnDeactivate, OnHide, OnKeyDown, OnKeyPress, OnKeyUp, OnShow,
      OnResize;

private:
  std::unique_ptr<TfrxDialogForm> FForm;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TPosition FPosition = poScreenCenter;
  TWindowState FWindowState = wsNormal;
};
