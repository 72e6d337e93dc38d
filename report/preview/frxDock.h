// Light docking toolbars of the report library's windows: docks along a form's edges hold
// toolbars in rows; a toolbar can be dragged within its dock, off it into a small floating
// window and back onto a dock. A dock site takes tool windows with the window library's
// docking. Six routines keep the placement of toolbars, dock sites and forms in a
// settings store.
#pragma once

#include <map>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

class TCustomIniFile;
class TSpeedButton;
class TfrxToolBar;

// The docks a toolbar may go into: any, only left and right ones, only top and bottom ones.
enum TfrxOrientation { toAny, toVertOnly, toHorzOnly };
TRAVEL_DECLARE_TYPEINFO(TfrxOrientation);

// A panel along an edge of a form that holds toolbars in rows of RowSize pixels; top and
// bottom docks run horizontally, left and right docks vertically.
class TfrxDock : public TPanel {
  TRAVEL_CLASS(TfrxDock, TPanel)
public:
  explicit TfrxDock(TComponent* AOwner = nullptr);
  int RowSize() const { return FRowSize; }
  void SetRowSize(int Value) { FRowSize = Value; }
  bool Horizontal() const { return Align() != alLeft && Align() != alRight; }
  // Drops empty rows and takes the thickness of the rows in use (1 pixel when empty).
  void AdjustBounds();
  void Loaded() override;

protected:
  void Paint() override;

private:
  int FRowSize = 26;
};

// The grip at a toolbar's start, by which it is dragged.
class TfrxDragBox : public TGraphicControl {
  TRAVEL_CLASS(TfrxDragBox, TGraphicControl)
public:
  explicit TfrxDragBox(TComponent* AOwner = nullptr);

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  TfrxToolBar* ToolBar() const;
};

// The small window a toolbar floats in; dragging it over a dock of its owner form docks
// the toolbar there.
class TfrxFloatWindow : public TForm {
  TRAVEL_CLASS(TfrxFloatWindow, TForm)
public:
  explicit TfrxFloatWindow(TComponent* AOwner = nullptr);
  ~TfrxFloatWindow() override;
  TSpeedButton* CloseBtn = nullptr;
  TfrxToolBar* ToolBar() const { return FToolBar; }
  void SetToolBar(TfrxToolBar* Value) { FToolBar = Value; }
  // Continues a drag begun on the toolbar: the window follows the cursor.
  void StartDragging();

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;

private:
  void TryDock(TPoint Screen);
  int FLastX = 0, FLastY = 0;
  bool FDragging = false;
  TfrxToolBar* FToolBar = nullptr;
};

class TfrxToolBar : public TPanel {
  TRAVEL_CLASS(TfrxToolBar, TPanel)
public:
  explicit TfrxToolBar(TComponent* AOwner = nullptr);
  ~TfrxToolBar() override;

  TfrxDragBox* DragBox() const { return FDragBox; }
  TfrxFloatWindow* FloatWindow() const { return FFloatWindow; }
  bool Floating() const { return FFloating; }
  bool Dragging() const { return FDragging; }
  TfrxOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TfrxOrientation Value) { FOrientation = Value; }
  bool CanFloat() const { return FCanFloat; }
  void SetCanFloat(bool Value) { FCanFloat = Value; }
  // The dock it is in; none while floating.
  TfrxDock* Dock() const;

  // The floating window's visibility while floating, else the toolbar's.
  bool IsVisible() const;
  void SetVisibleState(bool Value);
  // Into a dock at its far side (a new row).
  void DockTo(TfrxDock* Dock);
  void DockAt(TfrxDock* Dock, int X, int Y);
  void MakeFloat(int X, int Y);
  // The children in a line along the toolbar, the toolbar turned to its place.
  void Arrange();
  void AdjustSize();
  // Moves within the dock; false when the move is refused.
  bool MoveTo(int X, int Y);
  // The drag handlers: cursor positions on the screen.
  void StartDrag(TPoint Screen);
  void DragMove(TPoint Screen);
  void EndDrag();

  TRect GetClientRect() const override;
  void Loaded() override;

protected:
  // Docking by hand stays the control's own beside the dock lookup above.
  using TPanel::Dock;
  friend class TfrxFloatWindow;
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool HorizontalPlace() const;
  void FloatFromDrag(TPoint Screen);
  TfrxDragBox* FDragBox = nullptr;
  TfrxFloatWindow* FFloatWindow = nullptr;
  bool FFloating = false;
  bool FDragging = false;
  int FStartX = 0, FStartY = 0;
  TfrxOrientation FOrientation = toAny;
  bool FCanFloat = true;
  // The width each child had lying along the toolbar, while it stands upright.
  std::map<const TControl*, int> FLyingWidths;
};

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

// A panel that takes tool windows with the window library's docking; auto-sized, it is as
// wide as the windows docked on it, and 10 pixels wide with none. A strip beside it sizes
// it while two or more windows are docked, or one was dropped on it.
class TfrxDockSite : public TPanel {
  TRAVEL_CLASS(TfrxDockSite, TPanel)
public:
  explicit TfrxDockSite(TComponent* AOwner = nullptr);
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DockDrop(TDragDockObject* Source, int X, int Y) override;
  bool ReloadDockedControl(const String& AControlName, TControl*& AControl) override;
  TControl* SizingStrip() const;
  // The strip shows while windows are docked on the site (after a stored tree was loaded).
  void ShowStripForClients();

protected:
  bool DoUnDock(TWinControl* NewTarget, TControl* Client) override;

private:
  class TStrip;
  static constexpr int kEmptyWidth = 10;
  void ShowStrip();
  bool ShowsAControl() const;
  int FDockWidth = 0;
  TStrip* FStrip = nullptr;
};

// The placement store: sections "ToolBar." + name, "Dock." + name and "Form." + class name.
void SaveToolBarState(TCustomIniFile* Ini, TfrxToolBar* ToolBar);
void RestoreToolBarState(TCustomIniFile* Ini, TfrxToolBar* ToolBar);
void SaveDockState(TCustomIniFile* Ini, TWinControl* DockSite);
void RestoreDockState(TCustomIniFile* Ini, TWinControl* DockSite);
void SaveFormState(TCustomIniFile* Ini, TForm* Form);
void RestoreFormState(TCustomIniFile* Ini, TForm* Form);
