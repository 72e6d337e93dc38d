// The filter builder dialog: a resizable modal window around one filter builder linked to a
// grid view, with buttons to open and save filter files, apply, and close with OK or Cancel.
#pragma once

#include <functional>

#include "platform/gfx/Colors.h"
#include "platform/ui/Forms.h"

class TButton;
class TOpenDialog;
class TPanel;
class TSaveDialog;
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

  TPanel* pnlBottom;
  TPanel* pnlBottomRight;
  TButton* btOpen;
  TButton* btSave;
  TButton* btOk;
  TButton* btCancel;
  TButton* btApply;
  TOpenDialog* OpenDialog;
  TSaveDialog* SaveDialog;

private:
  TcxFilterControl* FFilterControl = nullptr;
};

// Runs the dialog over the link component; true when it was closed with OK.
bool ExecuteFilterControlDialog(TComponent* ALinkComponent, TcxLookAndFeel* ALookAndFeel = nullptr,
                                TColor AColor = clDefault, const String& AInitialDir = String(),
                                TNotifyEvent AOnShow = nullptr, TNotifyEvent AOnApply = nullptr);
