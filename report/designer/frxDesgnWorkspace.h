// The design surface: the printable area of one report page (or the client area of a
// dialog page) at a zoom factor, with a grid, the page's objects drawn by themselves,
// band frames with caption strips and selection handles. The mouse selects, moves, sizes,
// scales and inserts objects; the keyboard moves, sizes and walks between them; bands are
// laid out from top to bottom and take the objects under them as children. The designer
// window owns the object and selection lists the workspace works on and hears what
// happened through the callbacks.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TBitmap;
class TfrxComponent;
class TfrxPage;
class TfrxBand;
class TfrxCustomMemoView;
class TfrxDesignerWorkspace;

// A rectangle of report units: left, top, right, bottom (or left, top, width, height where
// an operation says so).
struct TfrxFloatRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TfrxFloatRect&, const TfrxFloatRect&) = default;
};

using TfrxNotifyPositionEvent = std::function<void(TObject* Sender, const TfrxFloatRect& Rect)>;

// What the mouse is doing.
enum TfrxDesignMode : Byte {
  dmIdle,          // 0
  dmMove,          // 1 moving the selection
  dmSize,          // 2 sizing the selected object by a handle
  dmSizeBand,      // 3 sizing a band by its bottom (right) edge
  dmScale,         // 4 scaling a multiple selection
  dmInplaceEdit,   // 5 Alt over a text object
  dmSelectionRect, // 6 rubber band
  dmInsertObject,  // 7
  dmInsertLine     // 8
};

// Edits a text object's text on the page, at its place and zoom.
class TInplaceMemo : public TMemo {
  TRAVEL_CLASS(TInplaceMemo, TMemo)
public:
  explicit TInplaceMemo(TfrxDesignerWorkspace* AWorkspace);
  void OpenOn(TfrxCustomMemoView* Memo);
  // Writes a changed text (and a changed size) back, then closes.
  void Commit();
  TfrxCustomMemoView* Memo() const { return FMemo; }

protected:
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void Grow();
  TfrxDesignerWorkspace* FWorkspace;
  TfrxCustomMemoView* FMemo = nullptr;
  int FOpenWidth = 0, FOpenHeight = 0;
};

// The sheet of paper behind the workspace: the whole page at the zoom, with its shadow and
// the dotted frame of the margins; presses and moves on the margins go to the workspace.
class TMarginsPanel : public TPanel {
  TRAVEL_CLASS(TMarginsPanel, TPanel)
public:
  TMarginsPanel(TComponent* AOwner, TfrxDesignerWorkspace* AWorkspace);

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

private:
  TfrxDesignerWorkspace* FWorkspace;
};

class TfrxDesignerWorkspace : public TPanel {
  TRAVEL_CLASS(TfrxDesignerWorkspace, TPanel)
public:
  explicit TfrxDesignerWorkspace(TComponent* AOwner);
  ~TfrxDesignerWorkspace() override;

  // The designer's lists: the page's objects (bands first after LayoutBands) and the
  // selection (the page itself when nothing is selected).
  std::vector<TfrxComponent*>& Objects() { return *FObjects; }
  std::vector<TfrxComponent*>& SelectedObjects() { return *FSelectedObjects; }
  void SetLists(std::vector<TfrxComponent*>* AObjects, std::vector<TfrxComponent*>* ASelected);
  TfrxPage* Page() const { return FPage; }
  void SetPage(TfrxPage* Value);

  void SuspendObjectPaint();
  void ResumeObjectPaint() { FObjectPaintSuspended = false; }
  void RefreshAndNotify();
  // A class to insert with the next drag or click (none cancels), with its registry kind
  // and its size after a click.
  void BeginInsertion(TClass Class, Word Kind, double DefaultWidth, double DefaultHeight);
  void SetScale(double Value);
  double Scale() const { return FScale; }
  // Page size and margins in pixels at zoom 1.
  void SetPageGeometry(int AWidth, int AHeight, const TRect& AMargins);
  void SetShowGrid(bool Value);
  void SetGridType(Byte Value);
  Byte GridType() const { return FGridType; }
  void SetShowBandCaptions(bool Value);
  void SetColor(TColor Value);
  void FlushModified();
  void ExpandSelectionByGroup();
  // One object: its own Left, Top, Width, Height; several: their union (absolute), as
  // left, top, width, height.
  TfrxFloatRect SelectionBounds() const;
  TfrxComponent* OutermostSelected() const;
  // The selection's size, where a selection of the page (or report) alone counts 0.
  int SelectedCount() const;
  virtual void DeleteSelected();
  virtual void EditSelected();

  // Band layout and keyboard commands.
  void LayoutBands();
  void GroupSelected();
  void UngroupSelected();
  void MoveSelected(int DY, int DX);
  void ResizeSelected(int DY, int DX);
  void SelectNeighbour(int DX, int DY);
  void AttachToNeighbour(int DX, int DY);

  double BandCaptionHeight() const { return FBandCaptionHeight; }
  bool FreeBands = false;
  int BandsGap = 0;
  bool GridAlign = true;
  bool GridLCD = false;
  double GridX = 3.77953;
  double GridY = 3.77953;
  bool ShowEdges = true;
  bool ShowGrid() const { return FShowGrid; }
  bool ShowBandCaptions() const { return FShowBandCaptions; }
  TfrxDesignMode Mode() const { return FMode; }
  // A mouse button went down on the surface and is not yet released.
  bool MouseIsDown() const { return FMouseIsDown; }
  // The band whose bottom (or right) edge is under the mouse or being dragged.
  TfrxComponent* SizedBand() const { return FSizedBand; }
  Byte CursorType() const { return FCursorType; }
  bool Modified() const { return FModified; }
  bool InsertionPending() const { return FInsertionPending; }
  TClass InsertClass() const { return FInsertClass; }
  // The placed insertion: left, top, width, height.
  TfrxFloatRect InsertRect() const { return {FInsertLeft, FInsertTop, FInsertWidth, FInsertHeight}; }
  Word InsertKind() const { return FInsertKind; }
  TColor PageColor() const { return FColor; }
  TInplaceMemo* InplaceMemo() const { return FInplaceMemo; }
  TMarginsPanel* MarginsPanel() const { return FMarginsPanel; }
  const TRect& Margins() const { return FMargins; }
  // Moves the sheet's top-left corner (the workspace follows).
  void SetOrigin(TPoint Point);
  void SetParent(TWinControl* AParent) override;
  // Marks a change, as the editing companions do.
  void MarkModified() { FModified = true; }

  TNotifyEvent OnModified;
  TNotifyEvent OnEditObject;
  TNotifyEvent OnInsertObject;
  TfrxNotifyPositionEvent OnPositionChange;
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnMove;

  void Dispatch(TMessage& Message) override;

protected:
  friend class TMarginsPanel;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  // Called before every drag step; Skip ends it.
  virtual void CheckMove(double& DX, double& DY, bool& Skip);
  virtual void DrawObjects(TCanvas* Canvas);
  void SetMode(TfrxDesignMode Value) { FMode = Value; }
  void SetMouseIsDown(bool Value) { FMouseIsDown = Value; }
  // The rubber band, in control pixels.
  TRect& SelectionRect() { return FSelectionRect; }

private:
  void DrawGrid(TCanvas* Canvas);
  void DrawObject(TCanvas* Canvas, TfrxComponent* Obj);
  void DrawHandles(TCanvas* Canvas);
  bool Contains(TfrxComponent* Obj, int X, int Y) const;
  bool HandleHit(double HX, double HY, int X, int Y) const;
  void Hover(TShiftState Shift, int X, int Y);
  bool Snap(double& DX, double& DY, TShiftState Shift);
  void FitBand(TfrxComponent* Band);
  void Changed() { FModified = true; }
  void ReportPosition();
  void ParkInsertion();
  bool IsSelected(TfrxComponent* Obj) const;
  int Nearest(double V) const;
  void UpdateBandCaptionHeight();

  std::vector<TfrxComponent*> FOwnObjects, FOwnSelected;
  std::vector<TfrxComponent*>* FObjects = &FOwnObjects;
  std::vector<TfrxComponent*>* FSelectedObjects = &FOwnSelected;
  double FBandCaptionHeight = 18.89765;
  TColor FColor = 0xFFFFFF;
  Byte FCursorType = 0;
  bool FDblClicked = false;
  bool FObjectPaintSuspended = false;
  Byte FGridType = 1;
  TClass FInsertClass = nullptr;
  double FInsertLeft = 0, FInsertTop = 0, FInsertWidth = 0, FInsertHeight = 0;
  double FInsertDefaultWidth = 0, FInsertDefaultHeight = 0;
  Word FInsertKind = 0;
  double FLastMouseX = 0, FLastMouseY = 0;
  TRect FMargins;
  bool FInsertionPending = false;
  TfrxDesignMode FMode = dmIdle;
  bool FModified = false;
  bool FMouseIsDown = false;
  TfrxPage* FPage = nullptr;
  int FPageHeight = 0, FPageWidth = 0;
  double FScale = 1;
  TfrxFloatRect FScaleRect, FScaleRectStart;
  std::vector<TfrxFloatRect> FScaleStored;  // the selected objects' absolute rectangles
  TRect FSelectionRect;
  bool FShowBandCaptions = true;
  bool FShowGrid = true;
  TfrxComponent* FSizedBand = nullptr;
  TfrxComponent* FInplaceObject = nullptr;
  TInplaceMemo* FInplaceMemo = nullptr;    // owned as a child component
  TMarginsPanel* FMarginsPanel = nullptr;  // owned by the workspace's owner
  std::unique_ptr<TBitmap> FBandBitmap;    // the data-source picture of data bands
  bool FDestroying = false;
};
