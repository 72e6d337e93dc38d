// The design surface as the designer window uses it: the window's tools (select, hand,
// zoom, text editing, format painting) on top of the plain surface, and subreports that
// take their page tabs along when deleted.
#pragma once

#include "report/designer/frxDesgnWorkspace.h"

class TfrxDesignerForm;

class TDesignerWorkspace : public TfrxDesignerWorkspace {
  TRAVEL_CLASS(TDesignerWorkspace, TfrxDesignerWorkspace)
public:
  // The owner is the designer window.
  explicit TDesignerWorkspace(TComponent* AOwner);
  TfrxDesignerForm* Designer() const { return FDesigner; }
  // 0 select, 1 hand, 2 zoom, 3 text, 4 format painter.
  Byte ToolMode() const { return FToolMode; }
  void SetToolMode(Byte Value) { FToolMode = Value; }
  void DeleteSelected() override;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;

private:
  void ZoomClick(TMouseButton Button, int X, int Y);
  void TextClick(int X, int Y);
  void FormatClick(int X, int Y);

  TfrxDesignerForm* FDesigner;
  Byte FToolMode = 0;
  bool FHandDown = false;
  int FLastX = 0, FLastY = 0;
};
