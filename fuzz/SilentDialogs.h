// Dialogs for fuzz targets: nobody answers, so prompts are cancelled and boxes dismissed.
#pragma once

#include "platform/rtl/DialogService.h"

class TSilentDialogs : public TDialogService {
public:
  void ShowMessage(const String&) override {}
  TModalResult MessageDlg(const String&, TMsgDlgType, TMsgDlgButtons, int) override { return mrCancel; }
  int MessageBox(const String&, const String&, int) override { return IDCANCEL; }
  bool InputQuery(const String&, const String&, String&) override { return false; }
  bool FileDialog(TFileDialogParams&) override { return false; }
};
