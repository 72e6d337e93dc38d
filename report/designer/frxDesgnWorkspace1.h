// The design surface as the designer window uses it: the window's tools (select, hand,
// zoom, text editing, format painting) on top of the plain surface, and subreports that
// take their page tabs along when deleted.
#pragma once

#include "report/designer/frxDesgnWorkspace.h"

class TfrxDesignerForm;
class TfrxMemoView;
class TListBox;

class TfrxDataTreeForm;
class TDesignerWorkspace : public TfrxDesignerWorkspace {
  TRAVEL_CLASS(TDesignerWorkspace, TfrxDesignerWorkspace)
public:
  // The owner is the designer window.
  explicit TDesignerWorkspace(TComponent* AOwner);
  // The designer window hands its keys on while a dialog page is designed.
  using TfrxDesignerWorkspace::KeyDown;
  using TfrxDesignerWorkspace::KeyPress;
  using TfrxDesignerWorkspace::KeyUp;
  TfrxDesignerForm* Designer() const { return FDesigner; }
  // 0 select, 1 hand, 2 zoom, 3 text, 4 format painter.
  Byte ToolMode() const { return FToolMode; }
  void SetToolMode(Byte Value) { FToolMode = Value; }
  void DeleteSelected() override;
  // Guides: lines of the page the user drops from the rulers; objects moved or sized near
  // one snap onto it.
  bool ShowGuides() const { return FShowGuides; }
  void SetShowGuides(bool Value);
  bool DraggingGuide() const { return FGuideDrag; }
  // A memo in a data band whose data set has fields shows a button that drops down the
  // field list; a click on a field binds the memo to it.
  TfrxMemoView* DropDownMemo() const { return FDropDownMemo; }
  TListBox* FieldList() const { return FFieldList; }
  // Pasted objects follow the mouse until the next click: a press is made for the user
  // 20 pixels inside the selection's top-left corner.
  void AttachSelectionToMouse();
  // From the paste until the click that puts the pasted objects down.
  bool PlacingPaste() const { return FPlacingPaste; }
  // Drops what points at the page's objects before they are replaced.
  void ForgetObjects();

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void CheckMove(double& DX, double& DY, bool& Skip) override;
  void DrawObjects(TCanvas* Canvas) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  // The designer's data tree when Source is one of its trees with something to insert.
  TfrxDataTreeForm* DataTreeOf(TObject* Source) const;
  // A memo for the tree's field or variable at the point (pixels), with its caption above
  // when the tree asks for one.
  void DropFromDataTree(TfrxDataTreeForm* Tree, int X, int Y);
  // While a field is dragged over the page its memo's place shows, and while a ruler is
  // dragged over it the line of the guide it would leave.
  void DragOverPage(TObject* Source, int X, int Y, TDragState State);
  // The width in report units of a memo for the tree's selected field.
  double FieldMemoWidth(TfrxDataTreeForm* Tree) const;
  double FieldMemoHeight() const;

public:
  // The guide line a ruler dragged over the page would leave: -1 when none.
  int RulerLine() const { return FRulerLine; }
  bool RulerLineVertical() const { return FRulerLineVertical; }

protected:

private:
  void ZoomClick(TMouseButton Button, int X, int Y);
  void TextClick(int X, int Y);
  void TextRect(TRect R);
  void ZoomRect(const TRect& R);
  TPoint FRectStart;
  bool FRectDown = false;
  int FRulerLine = -1;
  bool FRulerLineVertical = false;
  bool FTreeInsertion = false;
  void FormatClick(int X, int Y);

  bool HoverGuide(int X, int Y);
  void HoverMemo(int X, int Y);
  bool OpenFieldList(int X, int Y);
  void FieldClick();
  TfrxMemoView* FDropDownMemo = nullptr;
  TListBox* FFieldList = nullptr;
  TfrxDesignerForm* FDesigner;
  bool FShowGuides = true;
  int FGuideIndex = -1;
  bool FGuideVertical = false;
  bool FGuideHover = false;
  bool FGuideDrag = false;
  bool FPlacingPaste = false;
  double FGuideLast = 0;
  Byte FToolMode = 0;
  bool FHandDown = false;
  int FLastX = 0, FLastY = 0;
};
