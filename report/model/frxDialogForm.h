// Dialog pages: a window that the engine shows before the report runs, its events routed
// to the report's script procedures.
#pragma once

#include <memory>

#include "platform/ui/Forms.h"
#include "report/model/frxClass.h"

// The hosting window: it refuses to close until its page has routed its events.
class TfrxDialogForm : public TForm {
  TRAVEL_CLASS(TfrxDialogForm, TForm)
public:
  explicit TfrxDialogForm(TComponent* AOwner = nullptr);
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
  // Runs a procedure of the report's script while the engine runs; the parameters come
  // back as the procedure left them.
  void CallScript(const String& Name, std::vector<Variant>& Params);

  std::unique_ptr<TfrxDialogForm> FForm;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TPosition FPosition = poScreenCenter;
  TWindowState FWindowState = wsNormal;
};
