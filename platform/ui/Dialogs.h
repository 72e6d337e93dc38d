// The dialog service drawn as modal windows: message boxes, message dialogs and input
// boxes, each a small form with its text, buttons (Enter presses the default one, Esc the
// cancel one, Tab moves between them) and, for an input box, an edit line.
// File dialogs are the drawn open and save dialogs of FileDialogs.h.
#pragma once

#include <memory>

#include "platform/rtl/DialogService.h"

class TForm;

// A dialog window as every dialog here has it: a fixed dialog frame with a system menu,
// centred on the screen, in the dialogs' font, with a client area of the given size.
std::unique_ptr<TForm> CreateDialogForm(const String& Caption, int ClientWidth, int ClientHeight);
// Sizes a dialog made by CreateDialogForm to a new client area.
void SetDialogClientSize(TForm* Form, int ClientWidth, int ClientHeight);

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
