// Light docking toolbars of the report library's windows and the store of their
// placement.
#pragma once

#include "platform/ui/ExtCtrls.h"

// A spacer on a toolbar that may hold a control (the preview's zoom box and page box).
class TfrxTBPanel : public TPanel {
  TRAVEL_CLASS(TfrxTBPanel, TPanel)
public:
  explicit TfrxTBPanel(TComponent* AOwner = nullptr);
  // Put on a panel of a vertical dock it stands at the top, else at the left.
  void SetParent(TWinControl* AParent) override;

protected:
  void Paint() override;
};
