// The filter builder dialog: a resizable modal window around one filter builder linked to a
// grid view, with buttons to open and save filter files, apply, and close with OK or Cancel.
#pragma once

#include <functional>

#include "platform/gfx/Colors.h"
#include "platform/ui/Forms.h"

class TOpenDialog;
class TPanel;
class TSaveDialog;
class TcxButton;
class TcxFilterControl;
class TcxLookAndFeel;

class TfmFilterControlDialog : public TForm {
  TRAVEL_CLASS(TfmFilterControlDialog, TForm)
public:
  explicit TfmFilterControlDialog(TComponent* AOwner = nullptr);

  void acOpenExecute(TObject* Sender);
  void acSaveExecute(TObject* Sender);
  void acApplyExecute(TObject* Sender);
  void acOkExecute(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

  // The file the filter came from or goes to; also shown in the caption.
  void SetFileName(const String& AName);
  TcxFilterControl* FilterControl() const { return FFilterControl; }
  void SetFilterControl(TcxFilterControl* Value) { FFilterControl = Value; }
  // The window of the form that was active when the dialog was made (none while a form
  // stays on top of everything); it owns the dialog's window.
  HWND OwnerWindow() const { return FOwnerWindow; }

  TPanel* pnlBottom;
  TPanel* pnlBottomRight;
  TcxButton* btOpen;
  TcxButton* btSave;
  TcxButton* btOk;
  TcxButton* btCancel;
  TcxButton* btApply;
  TOpenDialog* OpenDialog;
  TSaveDialog* SaveDialog;

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  TcxFilterControl* FFilterControl = nullptr;
  HWND FOwnerWindow = 0;
};

// Runs the dialog over the link component; true when it was closed with OK.
bool ExecuteFilterControlDialog(TComponent* ALinkComponent, TcxLookAndFeel* ALookAndFeel = nullptr,
                                TColor AColor = clDefault, const String& AInitialDir = String(),
                                TNotifyEvent AOnShow = nullptr, TNotifyEvent AOnApply = nullptr);
