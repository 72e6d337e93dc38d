// Docking: controls dragged with DragKind dkDock go into dock sites (windowed controls with
// DockSite) or float in windows of their own. A site with UseDockManager lays its clients
// out with its dock tree: each client under a grabber (its caption and a close button),
// clients side by side or one above the other as they were dropped, the borders between
// them draggable; the tree keeps its layout in a stream by the clients' names.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

class TStream;

// The drag of a control with dkDock: where it would go if dropped now.
class TDragDockObject : public TBaseDragControlObject {
  TRAVEL_CLASS(TDragDockObject, TBaseDragControlObject)
public:
  explicit TDragDockObject(TControl* AControl);
  ~TDragDockObject() override;
  // The outline shown while dragging (screen coordinates): the place in the site, or the
  // floating window's bounds.
  TRect DockRect() const { return FDockRect; }
  void SetDockRect(const TRect& Value);
  // The docked client the drop goes beside, and on which side of it.
  TControl* DropOnControl() const { return FDropOnControl.As<TControl>(); }
  TAlign DropAlign() const { return FDropAlign; }
  // The drop would float the control (no site takes it).
  bool Floating() const { return FFloating; }
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;

protected:
  void EndDrag(TObject* Target, int X, int Y) override;

private:
  friend struct TDragDriver;
  friend class TControl;
  friend class TWinControl;
  void ShowOutline(bool Show);

  TRect FDockRect;
  TObjectRef FDropOnControl;
  TAlign FDropAlign = alNone;
  bool FFloating = true;
  // The control has already left its old site (a docking by the program asks the old site
  // before the new one hears of the drop).
  bool FUndocked = false;
  TPoint FGrabOffset;  // the mouse's place in the control when the drag began
  HWND FOutline = 0;   // the frame window that shows DockRect
};

// The layout of a dock site's clients: a tree of zones. A leaf holds one client under its
// grabber; a branch lays its children side by side (horizontal) or one above the other.
class TDockTree {
public:
  explicit TDockTree(TWinControl* DockSite);
  ~TDockTree();
  TDockTree(const TDockTree&) = delete;
  TDockTree& operator=(const TDockTree&) = delete;

  TWinControl* DockSite() const { return FDockSite; }
  // Puts Control beside DropCtl (null: beside everything) on InsertAt's side; alClient
  // and alNone go below.
  void InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl);
  void RemoveControl(TControl* Control);
  // Gives every client its bounds again (after a resize).
  void ResetBounds(bool Force);
  // Where a client dropped beside DropCtl on DropAlign would stand (screen coordinates).
  void PositionDockRect(TControl* Client, TControl* DropCtl, TAlign DropAlign, TRect& DockRect);
  // The grabber of a client (site client coordinates); empty when not docked here.
  TRect GrabberRect(TControl* Control) const;
  TRect CloseButtonRect(TControl* Control) const;
  void PaintSite(HDC DC);
  // The site's mouse messages: the grabber starts a dock drag, its button closes the
  // client, the borders between clients resize them. True when taken.
  bool HandleMouseMessage(TMessage& Message);
  // The layout by the clients' names, in a form of our own; loading finds the clients
  // through the site's ReloadDockedControl and docks those it finds.
  void SaveToStream(TStream* Stream);
  void LoadFromStream(TStream* Stream);

  static constexpr int GrabberSize = 14;
  static constexpr int SplitterSize = 4;

private:
  struct TZone;
  TZone* FindZone(TZone* Zone, TControl* Control) const;
  // Takes a zone out of the tree; a branch left with one zone gives way to it.
  void RemoveZone(TZone* Zone);
  void Layout(TZone* Zone, const TRect& R);
  TZone* SplitterAt(TZone* Zone, TPoint P, int& Index) const;
  void PaintZone(HDC DC, TZone* Zone);
  void SaveZone(TStream* Stream, TZone* Zone);
  std::unique_ptr<TZone> LoadZone(TStream* Stream, int Depth);

  TWinControl* FDockSite;
  std::unique_ptr<TZone> FRoot;
  TZone* FSizing = nullptr;  // the branch whose border the mouse drags
  int FSizingIndex = 0;      // the border after child FSizingIndex
  bool FUpdating = false;
};

// The window a floating control that is not a form stands in: a small tool window that
// holds it and goes away once the control leaves it.
class TCustomDockForm : public TForm {
  TRAVEL_CLASS(TCustomDockForm, TForm)
public:
  explicit TCustomDockForm(TComponent* AOwner = nullptr);

protected:
  void DockDrop(TDragDockObject* Source, int X, int Y) override;
  bool DoUnDock(TWinControl* NewTarget, TControl* Client) override;
  void DoClose(TCloseAction& Action) override;
};

// The dock sites that exist, as the drags look for them.
const std::vector<TWinControl*>& DockSites();
