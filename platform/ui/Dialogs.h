// The dialog service drawn as modal windows: message boxes, message dialogs and input
// boxes, each a small form with its text, buttons (Enter presses the default one, Esc the
// cancel one, Tab moves between them) and, for an input box, an edit line.
// File dialogs are the drawn open and save dialogs of FileDialogs.h.
#pragma once

#include <memory>

#include "platform/gfx/Geometry.h"
#include "platform/rtl/DialogService.h"

class TForm;
class TControl;
class TWinControl;
class TLabel;
class TButton;

// A dialog window as every dialog here has it: a fixed dialog frame with a system menu,
// centred on the screen, in the dialogs' font, with a client area of the given size.
std::unique_ptr<TForm> CreateDialogForm(const String& Caption, int ClientWidth, int ClientHeight);
// Sizes a dialog made by CreateDialogForm to a new client area.
void SetDialogClientSize(TForm* Form, int ClientWidth, int ClientHeight);
// Puts a control on a dialog at R, with its caption when one is given.
void PlaceDialogControl(TForm* Form, TControl* Control, const TRect& R, const String& Caption);
// A new control of class T owned by the dialog and placed on it.
template <class T>
T* AddDialogControl(TForm* Form, const TRect& R, const String& Caption = String()) {
  T* c = new T(Form);
  PlaceDialogControl(Form, c, R, Caption);
  return c;
}
// A label whose accelerator focuses Focus.
TLabel* AddDialogLabel(TForm* Form, int X, int Y, const String& Caption, TWinControl* Focus);
// OK (the default button, with OkCaption) and Cancel (Esc) buttons side by side or one under
// the other; returns OK.
TButton* AddDialogButtons(TForm* Form, int X, int Y, const String& OkCaption, bool Vertical);

class TWindowedDialogService : public TDialogService {
public:
  // Installs itself for its lifetime; the previous service comes back afterwards.
  TWindowedDialogService();
  ~TWindowedDialogService() override;
  TWindowedDialogService(const TWindowedDialogService&) = delete;
  TWindowedDialogService& operator=(const TWindowedDialogService&) = delete;

  void ShowMessage(const String& Msg) override;
  TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) override;
  int MessageBox(const String& Text, const String& Caption, int Flags) override;
  bool InputQuery(const String& ACaption, const String& APrompt, String& Value) override;
  bool FileDialog(TFileDialogParams& Params) override;

private:
  TDialogService* FPrevious;
};
