// What the designer window asks of a data tree or report tree window that offers it.
#pragma once

#include "platform/gfx/Colors.h"

// Rebuild its items (the report or its data changed), follow the selection, and take the
// tool windows' colour.
class IfrxDesignerToolWindow {
public:
  virtual ~IfrxDesignerToolWindow() = default;
  virtual void UpdateItems() = 0;
  virtual void UpdateSelection() {}
  virtual void SetColor(TColor Value) = 0;
};
