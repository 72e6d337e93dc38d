/*
 * Draws and runs the corner handle that resizes its parent window by dragging, and separately
 * keeps a cached list of one data set field's distinct texts. The grip's position number and
 * triangle flag drive its window region, its place in the parent's client area and its cursor. A
 * press records the parent's geometry, and each move then works out new bounds from that record.
 * The value list listens to its data set through a data link that only marks the cache stale; the
 * records are read when the values are next asked for.
 */
#include "eh/editors/SizeGripEh.h"

#include <algorithm>

#include "platform/db/Fields.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Region.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TSizeGripEh, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TDataLinkEh, TDataLink)
TRAVEL_IMPLEMENT_CLASS(TDatasetFieldValueListEh, TObject)

TSizeGripEh::TSizeGripEh(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle().Include(csReplicatable);
  ControlStyle().Include(csCaptureMouse);
  SetBounds(0, 0, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
  SetColor(clBtnFace);
  SetCursor(crSizeNWSE);
}

// The region needs a window, so a position or shape set before the handle existed is applied here.
void TSizeGripEh::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateWindowRegion();
}

void TSizeGripEh::SetPosition(int Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  // The window's shape, place and cursor follow the corner.
  UpdateWindowRegion();
}

void TSizeGripEh::SetTriangleWindow(bool Value) {
  if (FTriangleWindow == Value) return;
  FTriangleWindow = Value;
  UpdateWindowRegion();
}

// Shows or hides the window directly, without activating it and without touching the Visible
// property. With no handle yet the call does nothing and is not remembered.
void TSizeGripEh::SetVisibleWindow(bool Value) {
  if (HandleAllocated()) ShowWindow(Handle(), Value ? SW_SHOWNA : SW_HIDE);
}

void TSizeGripEh::UpdateWindowRegion() {
  int w = Width(), h = Height();
  if (HandleAllocated()) {
    if (FTriangleWindow) {
      TPoint pts[3];
      // Positions run clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3
      // bottom left. Each triangle keeps the half that fills its corner; a 17 by 17 grip at 2 gets
      // (0,17), (17,17), (17,0).
      switch (FPosition) {
        case 0: pts[0] = {w - 1, 0}; pts[1] = {0, 0}; pts[2] = {0, h - 1}; break;
        case 1: pts[0] = {w, h - 1}; pts[1] = {w, 0}; pts[2] = {1, 0}; break;
        case 3: pts[0] = {w, h}; pts[1] = {0, h}; pts[2] = {0, 0}; break;
        default: pts[0] = {0, h}; pts[1] = {w, h}; pts[2] = {w, 0}; break;
      }
      TRegion rgn = TRegion::CreatePolygonRgn(pts, 3);
      SetWindowRgn(Handle(), &rgn, true);
    } else {
      SetWindowRgn(Handle(), nullptr, true);
    }
  }
  UpdatePosition();
  SetCursor(FPosition == 0 || FPosition == 2 ? crSizeNWSE : crSizeNESW);
}

void TSizeGripEh::UpdatePosition() {
  if (Parent() == nullptr) return;
  TRect c = Parent()->ClientRect();
  int x = OnRight() ? c.Right - Width() : c.Left;
  int y = OnBottom() ? c.Bottom - Height() : c.Top;
  SetBounds(x, y, Width(), Height());
}

// Side names the edge to move to: 0 left, 1 right, 2 top, 3 bottom. Only the position across from
// that edge changes, so side 0 turns 2 into 3, while a grip already on the left stays put.
void TSizeGripEh::ChangePosition(int Side) {
  int p = FPosition;
  switch (Side) {
    case 0: p = p == 1 ? 0 : p == 2 ? 3 : p; break;
    case 1: p = p == 0 ? 1 : p == 3 ? 2 : p; break;
    case 2: p = p == 3 ? 0 : p == 2 ? 1 : p; break;
    case 3: p = p == 0 ? 3 : p == 1 ? 2 : p; break;
    default: break;
  }
  SetPosition(p);
}

void TSizeGripEh::Paint() {
  TCanvas* c = Canvas();
  int w = Width(), h = Height();
  c->Brush()->SetColor(Color());
  c->FillRect(TRect{0, 0, w, h});
  const TColor colours[4] = {clBtnHighlight, clBtnShadow, clBtnShadow, clBtnFace};
  // Diagonal lines towards the grip's corner, every 4 pixels.
  for (int start = 1; start < w; start += 4) {
    for (int k = 0; k < 4 && start + k < w; ++k) {
      int o = start + k;
      c->Pen()->SetColor(colours[k]);
      switch (FPosition) {
        case 0: c->MoveTo(w - o, 0); c->LineTo(-1, w - o + 1); break;
        case 1: c->MoveTo(o - 1, 0); c->LineTo(w, w - o + 1); break;
        case 3: c->MoveTo(w - o, h); c->LineTo(-1, h - (w - o) - 1); break;
        default: c->MoveTo(o - 1, h); c->LineTo(w, h - (w - o) - 1); break;
      }
    }
  }
}

void TSizeGripEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || Parent() == nullptr) return;
  FDragging = true;
  // Screen coordinates are used because the grip moves with its parent during the drag, which
  // would shift coordinates relative to the grip.
  GetCursorPos(FInitScreenMousePos);
  FParentClientWidth = Parent()->ClientWidth();
  FParentClientHeight = Parent()->ClientHeight();
  FParentWidth = Parent()->Width();
  FParentHeight = Parent()->Height();
  FParentBounds = Parent()->BoundsRect();
}

void TSizeGripEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FDragging || !Shift.Contains(ssLeft) || GetCaptureControl() != this || Parent() == nullptr) return;
  TPoint p;
  GetCursorPos(p);
  TRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work);
  TWinControl* parent = Parent();
  // Offsets count from the press, not from the last move, so rounding by the parent does not add
  // up.
  int dx = p.X - FInitScreenMousePos.X, dy = p.Y - FInitScreenMousePos.Y;
  int frameW = FParentWidth - FParentClientWidth, frameH = FParentHeight - FParentClientHeight;
  int left = FParentBounds.Left, top = FParentBounds.Top, width = FParentWidth, height = FParentHeight;
  if (OnRight()) {
    width = FParentClientWidth + dx + frameW;
    // The dragged edge stops at the work area: with left 1800, a wanted width of 150 and a work
    // area ending at 1920, the width becomes 120.
    if (left + width > work.Right) width = work.Right - left;
  } else {
    width = FParentWidth - dx;
    if (FParentBounds.Right - width < work.Left) width = FParentBounds.Right - work.Left;
    left = FParentBounds.Right - width;
  }
  if (OnBottom()) {
    height = FParentClientHeight + dy + frameH;
    if (top + height > work.Bottom) height = work.Bottom - top;
  } else {
    height = FParentHeight - dy;
    if (FParentBounds.Bottom - height < work.Top) height = FParentBounds.Bottom - work.Top;
    top = FParentBounds.Bottom - height;
  }
  int oldW = parent->ClientWidth(), oldH = parent->ClientHeight();
  parent->SetBounds(left, top, std::max(width, Width()), std::max(height, Height()));
  // The parent may take another size than asked (a list keeps whole rows): a grip on the
  // left or at the top keeps the opposite edge where it was all the same.
  const TRect got = parent->BoundsRect();
  // With the bottom at 300, a height of 107 asked and 104 taken, the top goes from 193 to 196.
  // This also corrects the left or top when the grip's own size, as the minimum, enlarged the
  // parent.
  const int keptLeft = OnRight() ? got.Left : FParentBounds.Right - got.Width();
  const int keptTop = OnBottom() ? got.Top : FParentBounds.Bottom - got.Height();
  if (keptLeft != got.Left || keptTop != got.Top) parent->SetBounds(keptLeft, keptTop, got.Width(), got.Height());
  if ((parent->ClientWidth() != oldW || parent->ClientHeight() != oldH) && OnParentResized) OnParentResized(this);
  UpdatePosition();
}

void TSizeGripEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) FDragging = false;
}

void TDataLinkEh::DataEvent(TDataEvent Event, std::intptr_t Info) {
  TDataLink::DataEvent(Event, Info);
  if (OnDataEvent) OnDataEvent(Event, Info);
}

TDatasetFieldValueListEh::TDatasetFieldValueListEh()
    : FValues(std::make_unique<TStringList>()),
      FDataLink(std::make_unique<TDataLinkEh>()),
      FDataSource(std::make_unique<TDataSource>()) {
  // Duplicates are ignored only in a sorted list, so both settings are needed to keep each text
  // once.
  FValues->SetSorted(true);
  FValues->SetDuplicates(dupIgnore);
  FDataLink->OnDataEvent = [this](TDataEvent Event, std::intptr_t Info) { DataSetEvent(Event, Info); };
  FDataLink->SetDataSource(FDataSource.get());
}

TDatasetFieldValueListEh::~TDatasetFieldValueListEh() {
  // The handler goes first, so that detaching the source cannot call back into an object being
  // destroyed.
  FDataLink->OnDataEvent = nullptr;
  FDataLink->SetDataSource(nullptr);
}

void TDatasetFieldValueListEh::SetDataSet(TDataSet* Value) {
  if (FDataSource->DataSet() == Value) return;
  FDataSource->SetDataSet(Value);
  FObsolete = true;
}

void TDatasetFieldValueListEh::SetFieldName(const String& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  FObsolete = true;
}

void TDatasetFieldValueListEh::DataSetEvent(TDataEvent Event, std::intptr_t) {
  // Closing and opening the data set reaches the links as a state change: the values
  // are as stale then as after a whole-data-set change.
  if (Event == deDataSetChange || Event == dePropertyChange || Event == deFieldListChange || Event == deUpdateState)
    FObsolete = true;
}

// Without an active data set or a matching field the list ends up empty and the stale mark stays,
// so the next GetValues tries again.
void TDatasetFieldValueListEh::RefreshValues() {
  FValues->Clear();
  TDataSet* ds = FDataSource->DataSet();
  if (ds == nullptr || !ds->Active()) return;
  TField* f = ds->FindField(FFieldName);
  if (f == nullptr) return;
  ds->DisableControls();
  try {
    ds->First();
    while (!ds->Eof()) {
      FValues->Add(f->AsString());
      ds->Next();
    }
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
  // Cleared after EnableControls, since enabling can send the links a data set change that would
  // mark the fresh values stale.
  FObsolete = false;
}

// The list remains owned by this object and is refilled in place, so a later call can change what
// an earlier caller holds.
TStrings* TDatasetFieldValueListEh::GetValues() {
  if (FObsolete) RefreshValues();
  return FValues.get();
}
