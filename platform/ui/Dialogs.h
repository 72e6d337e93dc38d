// The dialog service drawn as modal windows: message boxes, message dialogs and input
// boxes, each a small form with its text, buttons (Enter presses the default one, Esc the
// cancel one, Tab moves between them) and, for an input box, an edit line.
// File dialogs are the drawn open and save dialogs of FileDialogs.h.
#pragma once

#include "platform/rtl/DialogService.h"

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
