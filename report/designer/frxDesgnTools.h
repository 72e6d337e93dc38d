// What the designer window asks of a data tree or report tree window that offers it.
#pragma once

// Rebuild its items (the report or its data changed) and follow the selection.
class IfrxDesignerToolWindow {
public:
  virtual ~IfrxDesignerToolWindow() = default;
  virtual void UpdateItems() = 0;
  virtual void UpdateSelection() {}
};
