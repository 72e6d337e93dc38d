/*
 * Keeps toolbars in rows inside docks or in small floating windows, holds tool windows in a
 * sizable dock site, and stores and restores these placements in an ini file. A drag begins in the
 * toolbar or its drag box and runs through DragMove to MoveTo, which shifts the toolbar in its
 * dock or hands the drag to a floating window; that window's TryDock hands it back through DockAt.
 * A toolbar and its floating window point at each other, so both links are cut together. After a
 * toolbar changes place or size, its dock's AdjustBounds must run to close or open rows.
 */
#include "report/preview/frxDock.h"

#include <algorithm>
#include <memory>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Docking.h"
#include "platform/ui/WinApi.h"
#include "report/model/frxUtils.h"

TRAVEL_IMPLEMENT_CLASS(TfrxDock, TPanel)
TRAVEL_IMPLEMENT_CLASS(TfrxDragBox, TGraphicControl)
TRAVEL_IMPLEMENT_CLASS(TfrxFloatWindow, TForm)
TRAVEL_IMPLEMENT_CLASS(TfrxToolBar, TPanel)
TRAVEL_IMPLEMENT_CLASS(TfrxTBPanel, TPanel)
TRAVEL_IMPLEMENT_CLASS(TfrxDockSite, TPanel)

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxOrientation, "toAny", "toVertOnly", "toHorzOnly")

TRAVEL_PUBLISHED(TfrxDock) { P.Property("RowSize", &TfrxDock::RowSize, &TfrxDock::SetRowSize).Default(26); }
// The default row size equals the height the toolbar's constructor sets, so a new toolbar fills
// exactly one row. AdjustBounds and DragMove both divide by RowSize, so it has to stay above zero.
TRAVEL_PUBLISHED(TfrxToolBar) {
  // Only TryDock consults this, when a floating toolbar is dragged over a dock; DockTo and DockAt
  // place the toolbar whatever its orientation.
  P.Property("Orientation", &TfrxToolBar::Orientation, &TfrxToolBar::SetOrientation).Default(toAny);
  // Only MoveTo asks this, while a docked toolbar is dragged; a direct call of MakeFloat floats
  // the toolbar regardless.
  P.Property("CanFloat", &TfrxToolBar::CanFloat, &TfrxToolBar::SetCanFloat).Default(true);
}

namespace {

// Drags are measured in screen coordinates because the dragged control moves under the pointer,
// which would shift the origin of its own client coordinates between two mouse messages.
TPoint CursorPos() {
  TPoint p;
  GetCursorPos(p);
  return p;
}

// The visible toolbars of a dock, in child order.
std::vector<TfrxToolBar*> VisibleToolBars(TWinControl* Dock) {
  // The result is a snapshot of the children, so it has to be taken again after a toolbar is
  // shown, hidden or given another parent. Hidden toolbars are left out and hold no row open.
  std::vector<TfrxToolBar*> list;
  for (int i = 0; i < Dock->ControlCount(); ++i)
    if (auto* t = dynamic_cast<TfrxToolBar*>(Dock->Controls(i)); t != nullptr && t->Visible()) list.push_back(t);
  return list;
}

// A form or another component of the application by its name (tool windows docked in a
// site are the application's own).
TComponent* FindGlobalComponent(const String& Name) {
  if (Name.empty()) return nullptr;
  // Forms are matched first, without regard to case; the application's own components are the
  // fallback. The result is null when neither has the name.
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (SameText(Screen->Forms(i)->Name(), Name)) return Screen->Forms(i);
  return Application != nullptr ? Application->FindComponent(Name) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Dock

TfrxDock::TfrxDock(TComponent* AOwner) : TPanel(AOwner) {
  SetAlign(alTop);
  SetBevelOuter(bvNone);
  SetCaption("");
}

void TfrxDock::Loaded() {
  // The toolbars' stored places are complete only once loading has ended, so the rows are counted
  // then and not as each child arrives.
  TPanel::Loaded();
  AdjustBounds();
}

void TfrxDock::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(ClientRect());
  if (!ComponentState().Contains(csDesigning)) return;
  // On a form being designed an empty dock would be invisible: its outline shows it.
  c->Pen()->SetColor(clBtnShadow);
  c->Pen()->SetStyle(psSolid);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(0, 0, Width(), Height());
  c->Brush()->SetStyle(bsSolid);
}

// Removes rows that no visible toolbar touches, then widens the dock for a toolbar that sticks
// out, and sets the resulting thickness. A dock of n rows is n * RowSize + 1 thick: with 26-pixel
// rows, 27 for one and 53 for two. Toolbars must have their final size and be visible before the
// call, since their edges decide which rows are in use.
void TfrxDock::AdjustBounds() {
  bool horz = Horizontal();
  bool far = Align() == alBottom || Align() == alRight;
  int thickness = horz ? Height() : Width();
  // A bottom or right dock grows from its far edge: its Top or Left moves by the difference so
  // that the edge at the window's border stays where it is.
  auto setThickness = [&](int Value) {
    if (horz) {
      if (far) SetBounds(Left(), Top() + Height() - Value, Width(), Value);
      else SetBounds(Left(), Top(), Width(), Value);
    } else {
      if (far) SetBounds(Left() + Width() - Value, Top(), Value, Height());
      else SetBounds(Left(), Top(), Value, Height());
    }
  };
  // An empty dock keeps one pixel, so that TryDock still has something to hit when a toolbar is
  // dragged back.
  if (ControlCount() == 0) {
    setThickness(1);
    return;
  }
  // Positions across the dock: y in horizontal docks, x in vertical ones.
  auto start = [horz](TControl* C) { return horz ? C->Top() : C->Left(); };
  auto end = [horz](TControl* C) { return horz ? C->Top() + C->Height() : C->Left() + C->Width(); };
  auto shift = [horz](TControl* C, int By) {
    if (horz) C->SetTop(C->Top() + By);
    else C->SetLeft(C->Left() + By);
  };
  std::vector<TfrxToolBar*> bars = VisibleToolBars(this);
  int rows = thickness / FRowSize;
  int newThickness = rows * FRowSize + 1;
  // Rows of a top or left dock are counted from 0. With 26-pixel rows, a 53-pixel dock and one
  // toolbar at 26, row 0 is unused: the toolbar moves to 0, one row is left and the thickness
  // becomes 27.
  if (!far) {
    int pos = 0;
    while (pos < rows * FRowSize) {
      bool used = false;
      for (TfrxToolBar* t : bars) used = used || start(t) == pos || (start(t) < pos && end(t) > pos);
      if (used) {
        pos += FRowSize;
        continue;
      }
      // An empty row: the rows behind it move in; the same position is tested again.
      for (TfrxToolBar* t : bars)
        if (start(t) > pos) shift(t, -FRowSize);
      --rows;
      newThickness -= FRowSize;
    }
  } else {
    // Rows of a bottom or right dock are counted back from the far edge, so a toolbar's end is
    // compared and not its start. In a 53-pixel dock with one toolbar at 27 to 53, the row ending
    // at 27 is unused: the toolbar moves to 1 to 27 and the thickness falls to 27.
    int pos = thickness;
    for (int i = rows; i > 0; --i) {
      bool used = false;
      for (TfrxToolBar* t : bars) used = used || end(t) == pos || (start(t) < pos && end(t) > pos);
      if (!used) {
        for (TfrxToolBar* t : bars)
          if (end(t) > pos) shift(t, -FRowSize);
        newThickness -= FRowSize;
      }
      pos -= FRowSize;
    }
  }
  // A toolbar placed beyond the inner edge opens a new row. In a 27-pixel top dock one placed at
  // 26 ends at 52, so the dock becomes 53. In a bottom dock one at -25 is moved by 26 to 1
  // together with the others, and 27 grows to 53.
  for (TfrxToolBar* t : bars) {
    if (!far) {
      if (end(t) > newThickness) {
        newThickness = end(t) + 1;
        break;
      }
    } else if (start(t) < 0) {
      int by = 1 - start(t);
      for (TfrxToolBar* u : bars) shift(u, by);
      newThickness += by;
      break;
    }
  }
  if (far)
    for (TfrxToolBar* t : bars) newThickness = std::max(newThickness, end(t));
  setThickness(newThickness);
}

// ---------------------------------------------------------------------------------------
// Drag box

TfrxDragBox::TfrxDragBox(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 8, 8);
}

// Null when the box has some other parent, so each handler tests the result before using it.
TfrxToolBar* TfrxDragBox::ToolBar() const { return dynamic_cast<TfrxToolBar*>(Parent()); }

void TfrxDragBox::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(ClientRect());
  TfrxToolBar* bar = ToolBar();
  if (bar == nullptr || bar->Floating()) return;
  c->Pen()->SetColor(clBtnShadow);
  TfrxDock* dock = bar->Dock();
  // The grip lines lie across the direction in which the toolbar runs. While it floats no grip is
  // drawn, as the window is then moved by its own frame.
  if (dock == nullptr || dock->Horizontal()) {
    for (int y = 1; y < Height(); y += 2) {
      c->MoveTo(2, y);
      c->LineTo(6, y);
    }
  } else {
    for (int x = 1; x < Width(); x += 2) {
      c->MoveTo(x, 2);
      c->LineTo(x, 6);
    }
  }
}

void TfrxDragBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (TfrxToolBar* bar = ToolBar(); bar != nullptr && Button == mbLeft) bar->StartDrag(CursorPos());
}

void TfrxDragBox::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (TfrxToolBar* bar = ToolBar(); bar != nullptr && bar->Dragging()) bar->DragMove(CursorPos());
}

void TfrxDragBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (TfrxToolBar* bar = ToolBar()) bar->EndDrag();
}

// ---------------------------------------------------------------------------------------
// Toolbar

TfrxToolBar::TfrxToolBar(TComponent* AOwner) : TPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetCaption("");
  SetBounds(Left(), Top(), Width(), 26);
  FDragBox = new TfrxDragBox(this);
  FDragBox->SetParent(this);
  FDragBox->SetAlign(alLeft);
}

TfrxToolBar::~TfrxToolBar() {
  if (FFloatWindow != nullptr) {
    // The links are cut on both sides before the window is deleted, so that neither the window's
    // destructor nor the removal notice reaches back into a half-destroyed toolbar.
    TfrxFloatWindow* w = FFloatWindow;
    FFloatWindow = nullptr;
    w->SetToolBar(nullptr);
    // The toolbar leaves the window before it goes.
    SetParent(nullptr);
    delete w;
  }
}

void TfrxToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TPanel::Notification(AComponent, Operation);
  // The window may be destroyed by its owner before the toolbar is. MakeFloat asks for this
  // notice, which keeps FFloatWindow from pointing at a freed window.
  if (Operation == opRemove && AComponent == FFloatWindow) FFloatWindow = nullptr;
}

TfrxDock* TfrxToolBar::Dock() const { return FFloating ? nullptr : dynamic_cast<TfrxDock*>(Parent()); }

bool TfrxToolBar::HorizontalPlace() const {
  TfrxDock* dock = Dock();
  // Floating toolbars, and those whose parent is not a dock, are laid out lying down. The answer
  // depends on FFloating and Parent, so both must be set before Arrange or AdjustSize is called.
  return FFloating || dock == nullptr || dock->Horizontal();
}

TRect TfrxToolBar::GetClientRect() const {
  TRect r = TPanel::GetClientRect();
  // One pixel is kept free on each side, so that aligned children do not cover the edge lines
  // Paint draws. Paint itself therefore works with Width and Height and not with ClientRect.
  return Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
}

void TfrxToolBar::Loaded() {
  TPanel::Loaded();
  AdjustSize();
}

void TfrxToolBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, Width(), Height()));
  if (FFloating) return;
  c->Pen()->SetColor(clBtnHighlight);
  c->MoveTo(0, Height() - 1);
  c->LineTo(0, 0);
  c->LineTo(Width() - 1, 0);
  c->Pen()->SetColor(clBtnShadow);
  c->LineTo(Width() - 1, Height() - 1);
  c->LineTo(0, Height() - 1);
}

void TfrxToolBar::Resize() {
  TPanel::Resize();
  // The constructor sets the bounds before it creates the drag box, so a resize can arrive while
  // there is none.
  if (FDragBox == nullptr) return;
  FDragBox->SetAlign(HorizontalPlace() ? alLeft : alTop);
  FDragBox->SetWidth(8);
  FDragBox->SetHeight(8);
}

bool TfrxToolBar::IsVisible() const {
  // While the toolbar floats, its window is what gets shown and hidden. Closing that window only
  // hides it, so the toolbar's own Visible would still say true.
  return FFloating && FFloatWindow != nullptr ? FFloatWindow->Visible() : Visible();
}

void TfrxToolBar::SetVisibleState(bool Value) {
  if (FFloating && FFloatWindow != nullptr) FFloatWindow->SetVisible(Value);
  else SetVisible(Value);
}

// Sorts the children by their place along the toolbar, then turns toolbar and children to match
// HorizontalPlace. Children that already have a fitting alignment are left alone, so repeated
// calls do no harm.
void TfrxToolBar::Arrange() {
  // At position 0 the drag box sorts ahead of the other controls and stays at the toolbar's start.
  FDragBox->SetBounds(0, 0, FDragBox->Width(), FDragBox->Height());
  // Along the toolbar in the order of their places; at most 101 take part.
  std::vector<TControl*> table;
  for (int i = 0; i < ControlCount() && table.size() < 101; ++i) table.push_back(Controls(i));
  bool horz = HorizontalPlace();
  // Neighbours change places only when the second lies strictly before the first, so controls at
  // equal places keep their child order and the loop comes to an end.
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (size_t i = 0; i + 1 < table.size(); ++i) {
      TControl* a = table[i];
      TControl* b = table[i + 1];
      if (!a->Visible()) continue;
      bool later;
      if (horz) later = b->Left() < a->Left();
      else
        later = (a->Align() == alTop || a->Align() == alBottom) && (b->Align() == alTop || b->Align() == alBottom) &&
                b->Top() < a->Top();
      if (later) {
        std::swap(table[i], table[i + 1]);
        swapped = true;
      }
    }
  }
  // The children are laid out again once they have their new alignment: turned while still
  // aligned the old way, each would first be stretched along the toolbar's new length.
  DisableAlign();
  // The destructor pairs EnableAlign with DisableAlign even if a setter throws. It runs as Arrange
  // returns, so AdjustSize reads child sizes that belong to the new layout.
  struct TAlignAgain {
    TfrxToolBar* Self;
    ~TAlignAgain() { Self->EnableAlign(); }
  } alignAgain{this};
  // A control standing upright is as narrow as the toolbar; lying down again it takes back
  // the width it had lying (the designer's font and size boxes would stay unusable).
  std::erase_if(FLyingWidths, [&table](const auto& Entry) {
    // Widths of controls that have left the toolbar are dropped. The map is keyed by address, and
    // a control created later at the same address would otherwise be given a stranger's width.
    return std::find(table.begin(), table.end(), Entry.first) == table.end();
  });
  if (horz) {
    // Length and thickness change places: a toolbar 26 wide and 200 high becomes 200 wide and 26
    // high.
    if (Height() > Width()) SetBounds(Left(), Top(), Height(), Width());
    for (TControl* c : table) {
      if (!c->Visible() || c->Align() == alLeft || c->Align() == alRight) continue;
      const bool upright = c->Align() == alTop || c->Align() == alBottom;
      if (c->Align() == alBottom) {
        c->SetAlign(alRight);
      } else {
        // The old coordinate along the toolbar becomes the new one before the alignment changes,
        // because controls with the same alignment are ordered by that coordinate. A button at Top
        // 31 goes to Left 31 and keeps its turn.
        c->SetLeft(c->Top());
        c->SetAlign(alLeft);
      }
      if (auto it = FLyingWidths.find(c); upright && it != FLyingWidths.end()) c->SetWidth(it->second);
    }
  } else {
    if (Width() > Height()) SetBounds(Left(), Top(), Height(), Width());
    for (TControl* c : table) {
      if (!c->Visible() || c->Align() == alTop || c->Align() == alBottom) continue;
      // The width is taken while the control still lies; once aligned to the top it is stretched
      // or squeezed to the toolbar's thickness.
      FLyingWidths[c] = c->Width();
      if (c->Align() == alRight) {
        c->SetAlign(alBottom);
      } else {
        c->SetTop(c->Left());
        c->SetAlign(alTop);
      }
    }
  }
}

// Fits the length to the visible children and leaves the thickness as it is. The drag box of 8 and
// two buttons of 23 give 4 + 8 + 46 = 58; the extra 4 cover the pixels GetClientRect holds back at
// the two ends.
void TfrxToolBar::AdjustSize() {
  Arrange();
  bool horz = HorizontalPlace();
  int length = 4;
  for (int i = 0; i < ControlCount(); ++i)
    if (TControl* c = Controls(i); c->Visible()) length += horz ? c->Width() : c->Height();
  if (horz) SetWidth(length);
  else SetHeight(length);
}

// Puts the toolbar in a new row at the dock's inner side. With a thickness of 26, an empty top
// dock, 1 high, gives y = 0 and one with a single row, 27 high, gives y = 26. A bottom dock gives
// y = 1 - 26 = -25, which AdjustBounds then moves into view.
void TfrxToolBar::DockTo(TfrxDock* Target) {
  if (Target == nullptr) return;
  // Beyond the far side of a bottom or right dock by the toolbar's thickness as it will
  // stand there: it is turned to run along the dock, so its shorter side lies across it.
  // Its present width would be its length when it comes lying down to a right dock, and
  // the dock would open that far.
  const int thickness = std::min(Width(), Height());
  int x = 0, y = 0;
  switch (Target->Align()) {
    case alBottom: y = 1 - thickness; break;
    case alLeft: x = Target->Width() - 1; break;
    case alRight: x = 1 - thickness; break;
    default: y = Target->Height() - 1; break;
  }
  DockAt(Target, x, y);
}

// Moves the toolbar into the dock from another dock or from its floating window. The steps depend
// on each other: FFloating is cleared before Arrange, which asks for the direction; the place is
// set after Arrange, which may swap the sides; and the toolbar is shown before the dock's
// AdjustBounds, which ignores hidden ones.
void TfrxToolBar::DockAt(TfrxDock* Target, int X, int Y) {
  if (Target == nullptr) return;
  Hide();
  if (FFloatWindow != nullptr) {
    FFloatWindow->Hide();
    // Release puts off the destruction until the window's handlers have returned. That matters
    // because TryDock gets here from the window's own MouseMove.
    FFloatWindow->Release();
    FFloatWindow->SetToolBar(nullptr);
    FFloatWindow = nullptr;
  }
  TfrxDock* old = dynamic_cast<TfrxDock*>(Parent());
  SetParent(Target);
  // The former dock is adjusted only after the toolbar has left it, otherwise the vacated row
  // would still count as used.
  if (old != nullptr && old != Target) old->AdjustBounds();
  FFloating = false;
  FDragBox->Show();
  Arrange();
  SetBounds(X, Y, Width(), Height());
  Show();
  AdjustSize();
  Target->AdjustBounds();
}

void TfrxToolBar::MakeFloat(int X, int Y) {
  // A toolbar that already has a window is only moved. If the window was closed before, it stays
  // hidden until SetVisibleState shows it.
  if (FFloatWindow != nullptr) {
    FFloatWindow->SetBounds(X, Y, FFloatWindow->Width(), FFloatWindow->Height());
    return;
  }
  Hide();
  FDragBox->Hide();
  TfrxDock* old = dynamic_cast<TfrxDock*>(Parent());
  TComponent* owner = Owner();
  FFloatWindow = new TfrxFloatWindow(owner);
  FFloatWindow->FreeNotification(this);
  FFloatWindow->SetToolBar(this);
  FFloatWindow->SetCaption(Caption());
  FFloatWindow->SetBounds(X, Y, FFloatWindow->Width(), FFloatWindow->Height());
  // Set before the toolbar is arranged, so that one coming from a left or right dock is laid down
  // again.
  FFloating = true;
  SetParent(FFloatWindow);
  Arrange();
  AdjustSize();
  if (old != nullptr) old->AdjustBounds();
  // The window adds a 3-pixel frame at the left, right and bottom and 18 pixels of frame and
  // caption at the top. A toolbar of 200 by 26 gets a client area of 206 by 47 and sits at (3,
  // 18), matching what the window's Paint draws.
  FFloatWindow->SetClientWidth(Width() + 6);
  FFloatWindow->SetClientHeight(Height() + 21);
  SetBounds(3, 18, Width(), Height());
  Show();
  FFloatWindow->Show();
}

// Tries to place the toolbar at X, Y in its dock, sliding it clear of others in the same row. True
// means the step is done, by a move or by floating, and the drag's start point may advance; false
// means the toolbar stayed where it was and the distance is kept for the next try.
bool TfrxToolBar::MoveTo(int X, int Y) {
  if (FFloating) return true;
  TfrxDock* dock = Dock();
  if (dock == nullptr) return false;
  bool horz = dock->Horizontal();
  // A reference, so that corrections along the dock reach the X or Y later given to SetBounds. The
  // position across is only compared and needs no more than a copy.
  int& along = horz ? X : Y;
  int across = horz ? Y : X;
  int extent = horz ? Width() : Height();
  int dockLength = horz ? dock->Width() : dock->Height();
  bool toFloat = false;
  int passes = 0;
  bool corrected = true;
  while (corrected && passes < 4) {
    corrected = false;
    ++passes;
    // More than 20 pixels before the dock's start asks for floating; from -20 to -1 the toolbar is
    // merely held at 0.
    if (along < -20) toFloat = true;
    // In a dock 800 long, a toolbar 200 long asked to go to 650 stops at 600. One longer than the
    // dock starts at 0, because the lower limit is applied last.
    int clamped = std::max(0, std::min(along, dockLength - extent));
    if (clamped != along) {
      along = clamped;
      corrected = true;
    }
    if (toFloat) continue;
    for (TfrxToolBar* other : VisibleToolBars(dock)) {
      if (other == this) continue;
      int oStart = horz ? other->Left() : other->Top();
      int oEnd = oStart + (horz ? other->Width() : other->Height());
      int oAcross = horz ? other->Top() : other->Left();
      // Only toolbars that start at exactly the same place across the dock are in the way, and
      // touching ends are no overlap.
      if (oAcross != across || along >= oEnd || along + extent <= oStart) continue;
      // Out of the other toolbar, to whichever side is nearer.
      along = along + extent / 2 < (oStart + oEnd) / 2 ? oStart - extent : oEnd;
      corrected = true;
    }
  }
  if (!FCanFloat) toFloat = false;
  if (toFloat) {
    FloatFromDrag(CursorPos());
    return true;
  }
  // One pass means the place was free, two that one round of corrections was enough. From three on
  // the corrections were still pushing the toolbar about, so nothing is moved.
  if (passes >= 3) return false;
  int before = horz ? dock->Height() : dock->Width();
  SetBounds(X, Y, Width(), Height());
  dock->AdjustBounds();
  int after = horz ? dock->Height() : dock->Width();
  int cross = horz ? Y : X;
  // The place asked for is judged against the thickness before the move. If it lay outside and the
  // dock did not change its thickness, the toolbar has been pulled off and floats; if the
  // thickness changed, the toolbar stays docked.
  bool outside = cross < 0 || cross >= before;
  if (outside && before == after && FCanFloat) FloatFromDrag(CursorPos());
  return true;
}

// Carries a drag over to a new floating window without a fresh mouse press: the toolbar gives up
// the mouse first, then the window takes it in StartDragging.
void TfrxToolBar::FloatFromDrag(TPoint Screen) {
  FDragging = false;
  if (MouseCapture()) SetMouseCapture(false);
  MakeFloat(Screen.X, Screen.Y);
  if (FFloatWindow != nullptr) FFloatWindow->StartDragging();
}

void TfrxToolBar::StartDrag(TPoint Screen) {
  FStartX = Screen.X;
  FStartY = Screen.Y;
  FDragging = true;
}

// Turns the pointer's distance from the start point into a move within the dock. A toolbar that
// has come to float ends its own drag here, since its window follows the mouse from then on.
void TfrxToolBar::DragMove(TPoint Screen) {
  if (!FDragging) return;
  if (FFloating) {
    FStartX = Screen.X;
    FStartY = Screen.Y;
    FDragging = false;
    return;
  }
  TfrxDock* dock = Dock();
  if (dock == nullptr) return;
  int dx = Screen.X - FStartX, dy = Screen.Y - FStartY;
  // Across the rows in whole rows, along the dock in pixels.
  if (dock->Horizontal()) dy = dy / dock->RowSize() * dock->RowSize();
  else dx = dx / dock->RowSize() * dock->RowSize();
  if (dx == 0 && dy == 0) return;
  if (MoveTo(Left() + dx, Top() + dy)) {
    // The start point advances only by the distance used, so what remains of a row adds up. With
    // 26-pixel rows, 40 pixels down move one row and leave 14, and 12 more give the next row.
    if (dx != 0) FStartX += dx;
    if (dy != 0) FStartY += dy;
  }
}

void TfrxToolBar::EndDrag() { FDragging = false; }

void TfrxToolBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) StartDrag(CursorPos());
}

void TfrxToolBar::MouseMove(TShiftState Shift, int X, int Y) {
  TPanel::MouseMove(Shift, X, Y);
  if (FDragging) DragMove(CursorPos());
}

void TfrxToolBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseUp(Button, Shift, X, Y);
  EndDrag();
}

// ---------------------------------------------------------------------------------------
// Floating window

TfrxFloatWindow::TfrxFloatWindow(TComponent* AOwner) : TForm(AOwner) {
  // The window has no system border, so the frame, caption and close button are its own;
  // MakeFloat's margins have to agree with Paint.
  SetBorderStyle(bsNone);
  SetClientWidth(213);
  SetClientHeight(61);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetColor(clBtnFace);
  CloseBtn = new TSpeedButton(this);
  CloseBtn->SetName("CloseBtn");
  CloseBtn->SetParent(this);
  CloseBtn->SetFlat(true);
  CloseBtn->SetCaption("x");
  CloseBtn->SetBounds(Width() - 14, 4, 11, 11);
  CloseBtn->OnClick = [this](TObject*) { Close(); };
  // Closing only hides the window. The toolbar stays its child and keeps its floating state, so
  // SetVisibleState can bring both back in the same place.
  OnClose = [](TObject*, TCloseAction& Action) { Action = caHide; };
}

TfrxFloatWindow::~TfrxFloatWindow() {
  // The toolbar's pointer is cleared only if it still names this window; one that has been docked
  // or given another window is left alone.
  if (FToolBar != nullptr && FToolBar->FFloatWindow == this) FToolBar->FFloatWindow = nullptr;
}

void TfrxFloatWindow::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Above the form the toolbar belongs to.
  if (auto* owner = dynamic_cast<TWinControl*>(Owner()); owner != nullptr && owner->HandleAllocated())
    Params.WndParent = owner->Handle();
}

void TfrxFloatWindow::Resize() {
  TForm::Resize();
  if (CloseBtn != nullptr) CloseBtn->SetBounds(Width() - 14, 4, 11, 11);
}

void TfrxFloatWindow::Paint() {
  TForm::Paint();
  TCanvas* c = Canvas();
  int w = ClientWidth(), h = ClientHeight();
  c->Brush()->SetColor(TColor(RGB(128, 128, 128)));
  c->FillRect(Rect(0, 0, w, 3));
  c->FillRect(Rect(0, h - 3, w, h));
  c->FillRect(Rect(0, 0, 3, h));
  c->FillRect(Rect(w - 3, 0, w, h));
  c->FillRect(Rect(3, 3, w - 3, 18));
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetStyle(TFontStyles{fsBold});
  c->Font()->SetColor(clCaptionText);
  c->TextOut(6, 3, Caption());
  c->Brush()->SetStyle(bsSolid);
  c->Pen()->SetColor(clBtnFace);
  c->MoveTo(3, 18);
  c->LineTo(w - 3, 18);
}

// Also called by FloatFromDrag, where the button is already down, so the capture is taken here and
// not left to a mouse press on the window.
void TfrxFloatWindow::StartDragging() {
  TPoint p = CursorPos();
  FLastX = p.X;
  FLastY = p.Y;
  FDragging = true;
  SetMouseCapture(true);
}

void TfrxFloatWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TForm::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) StartDragging();
}

void TfrxFloatWindow::MouseMove(TShiftState Shift, int X, int Y) {
  TForm::MouseMove(Shift, X, Y);
  if (!FDragging || !Shift.Contains(ssLeft)) return;
  TPoint p = CursorPos();
  SetBounds(Left() + p.X - FLastX, Top() + p.Y - FLastY, Width(), Height());
  FLastX = p.X;
  FLastY = p.Y;
  // Docking comes last, because it may release this window and pass the drag back to the toolbar.
  TryDock(p);
}

void TfrxFloatWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TForm::MouseUp(Button, Shift, X, Y);
  FDragging = false;
  if (MouseCapture()) SetMouseCapture(false);
}

// Looks for a dock under the pointer among the owner's direct children and docks the toolbar
// there. A dock whose direction the toolbar's Orientation forbids ends the search without docking.
void TfrxFloatWindow::TryDock(TPoint Screen) {
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  if (owner == nullptr || FToolBar == nullptr) return;
  TPoint p = owner->ScreenToClient(Screen);
  for (int i = 0; i < owner->ControlCount(); ++i) {
    auto* dock = dynamic_cast<TfrxDock*>(owner->Controls(i));
    if (dock == nullptr || !dock->Visible()) continue;
    TRect r = dock->BoundsRect();
    // Both edges count as inside, so even an empty dock one pixel thick can be hit.
    if (p.X < r.Left || p.X > r.Right || p.Y < r.Top || p.Y > r.Bottom) continue;
    bool horz = dock->Horizontal();
    if ((horz && FToolBar->Orientation() == toVertOnly) || (!horz && FToolBar->Orientation() == toHorzOnly)) return;
    // Kept in a local because DockAt detaches the toolbar from this window, and the toolbar is
    // still needed after that call.
    TfrxToolBar* bar = FToolBar;
    int x, y;
    if (horz) {
      // The toolbar starts at the pointer but is held inside the dock: with the dock at 0, 800
      // wide, and a toolbar 400 wide, a pointer at 500 gives x = 400.
      x = std::max(0, std::min(p.X - dock->Left(), dock->Width() - bar->Width()));
      y = dock->Align() == alBottom ? 1 - bar->Height() : dock->Height() - 1;
    } else {
      // Upright in the dock, the floating height becomes the toolbar's width.
      int floatHeight = bar->Height();
      y = std::max(0, std::min(p.Y - dock->Top(), dock->Height() - floatHeight));
      x = dock->Align() == alRight ? 1 - floatHeight : dock->Width() - 1;
    }
    // The window lets go of the mouse before docking and the toolbar takes it afterwards, starting
    // from the same screen point, so one press carries the drag on inside the dock.
    FDragging = false;
    if (MouseCapture()) SetMouseCapture(false);
    bar->DockAt(dock, x, y);
    bar->SetMouseCapture(true);
    bar->StartDrag(Screen);
    return;
  }
}

// ---------------------------------------------------------------------------------------
// Spacer panel

TfrxTBPanel::TfrxTBPanel(TComponent* AOwner) : TPanel(AOwner) {
  SetAlign(alLeft);
  SetBounds(Left(), Top(), 8, 8);
  SetBevelOuter(bvNone);
  SetCaption("");
}

void TfrxTBPanel::SetParent(TWinControl* AParent) {
  TPanel::SetParent(AParent);
  if (AParent == nullptr) return;
  // The direction comes from the parent's parent, the dock that holds the toolbar. It is read only
  // when the spacer gets its parent; later turns are made by the toolbar's Arrange.
  TWinControl* dock = AParent->Parent();
  bool vertical = dock != nullptr && (dock->Align() == alLeft || dock->Align() == alRight);
  SetAlign(vertical ? alTop : alLeft);
}

void TfrxTBPanel::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(ClientRect());
  if (!ComponentState().Contains(csDesigning)) return;
  // The spacer's place on a form being designed, dotted so it is not taken for a button.
  c->Pen()->SetColor(clBtnShadow);
  c->Pen()->SetStyle(psDot);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(0, 0, Width(), Height());
  c->Pen()->SetStyle(psSolid);
  c->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------------------
// Dock site

// The strip beside a dock site that sizes it.
class TfrxDockSite::TStrip : public TGraphicControl {
public:
  explicit TStrip(TfrxDockSite* ASite) : TGraphicControl(ASite), FSite(ASite) {
    SetCursor(crHSplit);
    SetBounds(0, 0, 3, 3);
    SetVisible(false);
  }

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clBtnFace);
    Canvas()->FillRect(ClientRect());
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft) FSizing = true;
  }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FSizing || X == 0) return;
    // X is measured from the strip's own left edge, and its sign depends on the side. At a width
    // of 150, a move of 4 to the right gives 154 for a left site and 146 for a right one.
    int w = FSite->Align() == alLeft ? FSite->Width() + X : FSite->Width() - X;
    // Auto-sized, the site would keep the width of its clients: the change is made with
    // auto-size off, and the clients, laid out again, hold the new width after it.
    const bool autoSize = FSite->AutoSize();
    FSite->SetAutoSize(false);
    FSite->SetWidth(std::max(w, 1));
    FSite->SetAutoSize(autoSize);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    FSizing = false;
  }

private:
  TfrxDockSite* FSite;
  bool FSizing = false;
};

TfrxDockSite::TfrxDockSite(TComponent* AOwner) : TPanel(AOwner) {
  SetAlign(alLeft);
  SetCaption(" ");
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetBounds(Left(), Top(), kEmptyWidth, Height());
  SetDockSite(true);
  SetUseDockManager(true);
  // Created before auto-size is turned on. The earlier SetBounds call runs without a strip, which
  // is why SetBounds and SetParent test for null.
  FStrip = new TStrip(this);
  // As wide as the tool windows docked on it; with none, a narrow edge to drop one on.
  SetAutoSize(true);
}

TControl* TfrxDockSite::SizingStrip() const { return FStrip; }

void TfrxDockSite::SetParent(TWinControl* AParent) {
  TPanel::SetParent(AParent);
  // The strip is a sibling of the site and not its child, so it lies beside the site, and
  // ShowsAControl does not take it for a tool window.
  if (FStrip != nullptr) FStrip->SetParent(AParent);
}

void TfrxDockSite::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Auto-sized, the panel would shrink to nothing once no window shows on it: the site keeps
  // its first width, an edge the operator can still drop a tool window on. (Aligned to the
  // top or bottom, or filling its parent, its width is not its own.)
  const bool fitsWidth = Align() != alTop && Align() != alBottom && Align() != alClient;
  if (AutoSize() && fitsWidth && !ShowsAControl()) AWidth = kEmptyWidth;
  TPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FStrip == nullptr || FStrip->Align() == Align()) return;
  // The strip starts out past the site's inner edge, so that giving it the site's alignment lays
  // it on that side and not between the site and the border.
  int x = Align() == alLeft ? Left() + Width() + 3 : Left() - 3;
  FStrip->SetLeft(x);
  FStrip->SetAlign(Align());
}

void TfrxDockSite::DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TPanel::DockOver(Source, X, Y, State, Accept);
  // Remembered while the window is over the site; one that leaves it takes its width along.
  if (State == dsDragLeave) FDockWidth = 0;
  else if (Source != nullptr && Source->Control() != nullptr) FDockWidth = Source->Control()->Width();
}

void TfrxDockSite::DockDrop(TDragDockObject* Source, int X, int Y) {
  // The width remembered while a window was dragged over the site is that window's: a later
  // drop without a drag (a docking by the program) does not take it.
  const int dragged = FDockWidth;
  FDockWidth = 0;
  TPanel::DockDrop(Source, X, Y);
  // The drop only widens the site: a 200-pixel window dropped on a site of 120 asks for 200, while
  // a site of 250 keeps its width.
  if (Width() < dragged) SetWidth(dragged);
  ShowStrip();
}

void TfrxDockSite::ShowStrip() {
  // Hidden, the strip kept the place it had when it was last laid out, which may lie before
  // the site: it is put at the site's inner edge, so that the alignment sets it beside that
  // edge and before whatever follows the site.
  if (!FStrip->Visible()) FStrip->SetLeft(Align() == alLeft ? Left() + Width() : Left() - FStrip->Width());
  FStrip->Show();
}

// For windows that came back without passing through DockDrop, as RestoreDockState brings them; a
// site with no docked window hides its strip.
void TfrxDockSite::ShowStripForClients() {
  if (DockClientCount() > 0) ShowStrip();
  else FStrip->Hide();
}

bool TfrxDockSite::ShowsAControl() const {
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Visible()) return true;
  return false;
}

bool TfrxDockSite::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  bool allow = TPanel::DoUnDock(NewTarget, Client);
  // The leaving window is still counted: the strip goes once at most one window stays.
  if (allow && DockClientCount() <= 2) FStrip->Hide();
  return allow;
}

// Finds a tool window by the name stored in the docking layout. False, with AControl null, when
// nothing has that name or what has it is not a control.
bool TfrxDockSite::ReloadDockedControl(const String& AControlName, TControl*& AControl) {
  AControl = dynamic_cast<TControl*>(FindGlobalComponent(AControlName));
  return AControl != nullptr;
}

// ---------------------------------------------------------------------------------------
// Placement store

void SaveToolBarState(TCustomIniFile* Ini, TfrxToolBar* ToolBar) {
  String section = "ToolBar." + ToolBar->Name();
  Ini->WriteBool(section, "Float", ToolBar->Floating());
  Ini->WriteBool(section, "Visible", ToolBar->IsVisible());
  TfrxFloatWindow* w = ToolBar->FloatWindow();
  bool floating = ToolBar->Floating() && w != nullptr;
  // While floating, the window's screen position is stored, since the toolbar's own place inside
  // it is always the same. Width and height are the toolbar's in both cases.
  Ini->WriteInteger(section, "Left", floating ? w->Left() : ToolBar->Left());
  Ini->WriteInteger(section, "Top", floating ? w->Top() : ToolBar->Top());
  Ini->WriteInteger(section, "Width", ToolBar->Width());
  Ini->WriteInteger(section, "Height", ToolBar->Height());
  // Written only when the parent is a dock; for a floating toolbar an earlier Dock entry is left
  // as it was.
  if (auto* dock = dynamic_cast<TfrxDock*>(ToolBar->Parent())) Ini->WriteString(section, "Dock", dock->Name());
}

void RestoreToolBarState(TCustomIniFile* Ini, TfrxToolBar* ToolBar) {
  String section = "ToolBar." + ToolBar->Name();
  ToolBar->Hide();
  int x = Ini->ReadInteger(section, "Left", ToolBar->Left());
  int y = Ini->ReadInteger(section, "Top", ToolBar->Top());
  if (Ini->ReadBool(section, "Float", false)) {
    ToolBar->MakeFloat(x, y);
  } else {
    ToolBar->SetBounds(x, y, ToolBar->Width(), ToolBar->Height());
    String current = ToolBar->Parent() != nullptr ? ToolBar->Parent()->Name() : String();
    String name = Ini->ReadString(section, "Dock", current);
    if (TComponent* owner = ToolBar->Owner()) {
      // A dock that no longer exists leaves the toolbar with its present parent. A name that
      // belongs to a component of another kind raises EInvalidCast.
      if (TComponent* found = owner->FindComponent(name); found != nullptr && found != ToolBar->Parent()) {
        auto* dock = dynamic_cast<TfrxDock*>(found);
        if (dock == nullptr) throw EInvalidCast("Invalid class typecast");
        ToolBar->DockAt(dock, x, y);
      }
    }
  }
  ToolBar->SetBounds(ToolBar->Left(), ToolBar->Top(), Ini->ReadInteger(section, "Width", ToolBar->Width()),
                     Ini->ReadInteger(section, "Height", ToolBar->Height()));
  // The stored length is replaced by one computed from the visible children, so of the stored size
  // it is the thickness that lasts.
  ToolBar->AdjustSize();
  // Visibility is restored last, because MakeFloat and DockAt may have shown the toolbar. It goes
  // through SetVisibleState so that a floating toolbar's window is reached as well.
  ToolBar->SetVisibleState(Ini->ReadBool(section, "Visible", true));
}

void SaveDockState(TCustomIniFile* Ini, TWinControl* DockSite) {
  TMemoryStream stream;
  if (DockSite->DockManager() != nullptr) DockSite->DockManager()->SaveToStream(&stream);
  Ini->WriteString("Dock." + DockSite->Name(), "Data", frxStreamToHex(&stream));
}

void RestoreDockState(TCustomIniFile* Ini, TWinControl* DockSite) {
  String hex = Ini->ReadString("Dock." + DockSite->Name(), "Data", "");
  TMemoryStream stream;
  frxHexToStream(hex, &stream);
  if (stream.Size() > 0 && DockSite->DockManager() != nullptr) {
    // Filling the stream leaves its position at the end, so it is rewound before the dock manager
    // reads it. With no stored layout the stream is empty and the present docking is kept.
    stream.SetPosition(0);
    DockSite->DockManager()->LoadFromStream(&stream);
    // The windows the tree brought back came in without a drop: the site's strip shows
    // as it does after one.
    if (auto* site = dynamic_cast<TfrxDockSite*>(DockSite)) site->ShowStripForClients();
  }
}

void SaveFormState(TCustomIniFile* Ini, TForm* Form) {
  // The section is named after the form's class and not its component name, so forms of one class
  // share a single stored placement.
  String section = "Form." + String(Form->ClassType()->Name);
  Ini->WriteInteger(section, "Left", Form->Left());
  Ini->WriteInteger(section, "Top", Form->Top());
  Ini->WriteInteger(section, "Width", Form->Width());
  Ini->WriteInteger(section, "Height", Form->Height());
  Ini->WriteBool(section, "Maximized", Form->WindowState() == wsMaximized);
  Ini->WriteBool(section, "Visible", Form->Visible());
  // An undocked form writes an empty name, which replaces an earlier dock so that the form is not
  // docked again on restoring.
  Ini->WriteString(section, "Dock", Form->HostDockSite() != nullptr ? Form->HostDockSite()->Name() : String());
}

void RestoreFormState(TCustomIniFile* Ini, TForm* Form) {
  String section = "Form." + String(Form->ClassType()->Name);
  // A maximized form keeps its present normal bounds: the stored ones are read only in the other
  // case.
  if (Ini->ReadBool(section, "Maximized", false)) {
    Form->SetWindowState(wsMaximized);
  } else {
    Form->SetBounds(Ini->ReadInteger(section, "Left", Form->Left()), Ini->ReadInteger(section, "Top", Form->Top()),
                    Ini->ReadInteger(section, "Width", Form->Width()),
                    Ini->ReadInteger(section, "Height", Form->Height()));
  }
  String dock = Ini->ReadString(section, "Dock", "");
  if (!dock.empty()) {
    // The form's owner is searched first and the application's forms and components only after
    // that. A site that is not found leaves the form undocked; one that is no windowed control
    // raises EInvalidCast.
    TComponent* found = Form->Owner() != nullptr ? frxFindComponent(Form->Owner(), dock) : nullptr;
    if (found == nullptr) found = FindGlobalComponent(dock);
    if (found != nullptr) {
      auto* site = dynamic_cast<TWinControl*>(found);
      if (site == nullptr) throw EInvalidCast("Invalid class typecast");
      Form->ManualDock(site, nullptr, alNone);
    }
  }
  Form->SetVisible(Ini->ReadBool(section, "Visible", true));
}
