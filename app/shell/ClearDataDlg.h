// The data-clearing dialog: the operator chooses the range, confirms, the tables are
// emptied and the program starts again.
#pragma once

#include <functional>

#include "app/shell/BaseForms.h"

class TImage;

class TRadioButton;

class TClearDataFrm : public TADlgFrm {
  TRAVEL_CLASS(TClearDataFrm, TADlgFrm)
public:
  explicit TClearDataFrm(TComponent* AOwner = nullptr);

  // OK needs a range and a confirmation, then clears. A failing clearing is shown and
  // leaves the data and the dialog as they were. After a clearing the main window closes
  // and the program is started again.
  bool CloseQuery() override;

  TImage* Image1 = nullptr;
  TRadioButton* RadioButton1 = nullptr;
  TRadioButton* RadioButton2 = nullptr;
};

// What starts the program again after a clearing; by default RestartProgram with the
// program file. Tests put their own in (an empty function restores the default).
using TRestartHook = std::function<void()>;
void SetRestartHook(TRestartHook Hook);

// The menu's "初始化数据...": needs right 33, then shows the dialog.
void ShowClearDataDialog();
