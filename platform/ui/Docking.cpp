/*
 * Keeps a site's docked controls in a tree of zones, where leaves hold clients and branches are
 * rows or columns, and moves controls between sites. A drop runs from DockDrop through DockInto to
 * Dock, which changes the parent, and then to InsertControl, which adds the zone. Leaving a site
 * first asks DoUnDock, which can refuse; RemoveDockClient then clears the host and the zone. Zones
 * store relative weights, from which ResetBounds works out pixel bounds. Painting, hit tests and
 * the drop preview read the bounds left by the last layout, so a change to the tree must be
 * followed by a new one.
 */
#include "platform/ui/Docking.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/Colors.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Region.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

TRAVEL_IMPLEMENT_CLASS(TDragDockObject, TBaseDragControlObject)
TRAVEL_IMPLEMENT_CLASS(TCustomDockForm, TForm)

namespace {

// The static is built on the first call, so a site can register while other files' globals are
// still being initialised.
std::vector<TWinControl*>& SiteList() {
  static std::vector<TWinControl*> sites;
  return sites;
}

// The frame that shows where a dock drag would put the control.
constexpr int kOutlineWidth = 3;
// How far outside its bounds a site still takes a control.
constexpr int kInfluenceMargin = 10;

// ClientRect is in client coordinates, so it is shifted by the screen position of the client
// origin: a 200 by 100 area whose origin is at (50, 30) gives (50, 30, 250, 130).
TRect ScreenRectOf(const TControl* C) {
  TPoint p = C->ClientToScreen({0, 0});
  TRect r = C->ClientRect();
  OffsetRect(r, p.X, p.Y);
  return r;
}

}  // namespace

// The reference is to the live list. SetDockSite adds and erases entries in it, so a loop over it
// must not switch a site on or off.
const std::vector<TWinControl*>& DockSites() { return SiteList(); }

// ---------------------------------------------------------------------------------------
// TDragDockObject

TDragDockObject::TDragDockObject(TControl* AControl) : TBaseDragControlObject(AControl) {}

TDragDockObject::~TDragDockObject() { ShowOutline(false); }

// Moves the outline only while it is up; otherwise the rectangle is just stored for the next
// ShowOutline(true). An empty rectangle takes the outline down, and later ones are again only
// stored.
void TDragDockObject::SetDockRect(const TRect& Value) {
  if (EqualRect(FDockRect, Value) && FOutline != 0) return;
  FDockRect = Value;
  if (FOutline != 0) ShowOutline(true);
}

// Creates the outline window on the first call and moves it on later ones. The region is cut again
// each time because it depends on the window's size.
void TDragDockObject::ShowOutline(bool Show) {
  if (!Show || IsRectEmpty(FDockRect)) {
    if (FOutline != 0) DestroyWindow(FOutline);
    FOutline = 0;
    return;
  }
  if (FOutline == 0) {
    FOutline = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "TravelDockOutline", "", WS_POPUP, FDockRect.Left,
                              FDockRect.Top, FDockRect.Width(), FDockRect.Height(), 0,
                              [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                // The outline can lie right under the mouse; HTTRANSPARENT passes
                                // the hit test on to the windows beneath it.
                                if (m == WM_NCHITTEST) return HTTRANSPARENT;
                                // WM_PAINT fills the whole client area, so erasing first would
                                // only add flicker.
                                if (m == WM_ERASEBKGND) return 1;
                                if (m == WM_PAINT) {
                                  PAINTSTRUCT ps;
                                  BeginPaint(h, ps);
                                  TRect r;
                                  ::GetClientRect(h, r);
                                  ps.hdc->FillRect(r, SolidBrush(GetSysColor(COLOR_BTNSHADOW)));
                                  EndPaint(h, ps);
                                  return 0;
                                }
                                return DefWindowProc(h, m, w, l);
                              });
  } else {
    SetWindowPos(FOutline, 0, FDockRect.Left, FDockRect.Top, FDockRect.Width(), FDockRect.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Only the frame shows: the inside stays see-through.
  TRegion frame = TRegion::CreateRectRgn(0, 0, FDockRect.Width(), FDockRect.Height());
  TRegion inner = TRegion::CreateRectRgn(kOutlineWidth, kOutlineWidth, FDockRect.Width() - kOutlineWidth,
                                         FDockRect.Height() - kOutlineWidth);
  // Takes the inside away from the full rectangle: a 100 by 60 outline loses (3, 3, 97, 57) and
  // keeps a border 3 pixels wide.
  CombineRgn(frame, frame, inner, RGN_DIFF);
  SetWindowRgn(FOutline, &frame, true);
  // SW_SHOWNA shows the window without activating it, so the focus stays where it was during the
  // drag.
  ShowWindow(FOutline, SW_SHOWNA);
}

TCursor TDragDockObject::GetDragCursor(bool, int, int) { return crDefault; }

// Only reports the end of the drag to the control, which raises OnEndDock; no docking is done
// here.
void TDragDockObject::EndDrag(TObject* Target, int X, int Y) {
  if (TControl* c = Control()) c->DoEndDock(Target, X, Y);
}

// ---------------------------------------------------------------------------------------
// TDockTree

struct TDockTree::TZone {
  TObjectRef Control;  // a leaf's client
  String Name;         // a leaf read from a stream whose client is not docked yet
  // True for a row, with the children side by side from left to right; false for a column, from
  // top to bottom. It means nothing on a leaf.
  bool Horizontal = false;
  std::vector<std::unique_ptr<TZone>> Children;
  // Does not own; null for the root. It must be set again whenever a zone moves to another branch,
  // since RemoveZone climbs by it.
  TZone* Parent = nullptr;
  // Only the ratio to the shown siblings counts: weights 1 and 3 give a quarter and three
  // quarters.
  double Weight = 1;  // the share of the parent's length
  // In the site's client coordinates, and for a leaf with the grabber included. A hidden zone
  // inside a branch keeps the bounds of an earlier layout.
  TRect Bounds;

  // A branch without children therefore also counts as a leaf, one with no client.
  bool IsLeaf() const { return Children.empty(); }
  TControl* Client() const { return Control.As<TControl>(); }
  // Whether the zone takes room: a visible client somewhere in it.
  bool Shown() const {
    if (IsLeaf()) return Client() != nullptr && Client()->Visible();
    return std::any_of(Children.begin(), Children.end(), [](const auto& z) { return z->Shown(); });
  }
};

TDockTree::TDockTree(TWinControl* DockSite) : FDockSite(DockSite) {}

// Defined here because deleting the root zone needs the complete TZone.
TDockTree::~TDockTree() = default;

// Searches depth first and accepts an empty tree. A null Control would match the first leaf
// without a client, so InsertControl and PositionDockRect test for null before they call it.
TDockTree::TZone* TDockTree::FindZone(TZone* Zone, TControl* Control) const {
  if (Zone == nullptr) return nullptr;
  if (Zone->IsLeaf()) return Zone->Client() == Control ? Zone : nullptr;
  for (auto& c : Zone->Children)
    if (TZone* z = FindZone(c.get(), Control)) return z;
  return nullptr;
}

// Puts a client beside DropCtl's zone, either by joining the row or column around it or by
// splitting the zone in two. A client already in the tree is taken out first, which may leave the
// tree empty, so the root is tested only after that.
void TDockTree::InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl) {
  if (FindZone(FRoot.get(), Control) != nullptr) RemoveControl(Control);
  auto leaf = std::make_unique<TZone>();
  leaf->Control = TObjectRef(Control);
  if (!FRoot) {
    FRoot = std::move(leaf);
    ResetBounds(true);
    return;
  }
  TZone* target = DropCtl != nullptr ? FindZone(FRoot.get(), DropCtl) : nullptr;
  // Without a drop target the client goes beside the whole tree. Adding C at the bottom of a
  // column of A and B makes that column one half and C the other, so A and B end up with about a
  // quarter each.
  if (target == nullptr) target = FRoot.get();
  // Any side but left and right means a column, and any but left and top means after the target,
  // so alNone works like alBottom.
  bool horizontal = InsertAt == alLeft || InsertAt == alRight;
  bool before = InsertAt == alLeft || InsertAt == alTop;
  TZone* parent = target->Parent;
  if (parent != nullptr && parent->Horizontal == horizontal) {
    // A row (or column) of that direction already: the client joins it, sharing the
    // target's room.
    auto it = std::find_if(parent->Children.begin(), parent->Children.end(), [&](const auto& z) { return z.get() == target; });
    // The sum of the weights stays the same, so the other siblings keep their sizes: a row of 1
    // and 1 with a client dropped on the first becomes 0.5, 0.5 and 1.
    target->Weight /= 2;
    leaf->Weight = target->Weight;
    leaf->Parent = parent;
    parent->Children.insert(before ? it : it + 1, std::move(leaf));
  } else {
    // The target splits into two halves.
    auto branch = std::make_unique<TZone>();
    branch->Horizontal = horizontal;
    branch->Parent = parent;
    // The branch inherits the target's weight, so the zones around it keep their sizes; inside it,
    // both halves start at weight 1.
    branch->Weight = target->Weight;
    // The pointer that owns the target: the root, or its entry in the parent's list. The target is
    // moved out of it and the new branch put in.
    std::unique_ptr<TZone>* slot = &FRoot;
    if (parent != nullptr)
      slot = &*std::find_if(parent->Children.begin(), parent->Children.end(), [&](const auto& z) { return z.get() == target; });
    std::unique_ptr<TZone> old = std::move(*slot);
    old->Weight = 1;
    leaf->Weight = 1;
    old->Parent = branch.get();
    leaf->Parent = branch.get();
    if (before) {
      branch->Children.push_back(std::move(leaf));
      branch->Children.push_back(std::move(old));
    } else {
      branch->Children.push_back(std::move(old));
      branch->Children.push_back(std::move(leaf));
    }
    *slot = std::move(branch);
  }
  ResetBounds(true);
}

// Deletes the zone, gives its weight to a neighbour and folds up a branch that no longer has two
// children. Zone is dangling afterwards. The caller has to lay the tree out again.
void TDockTree::RemoveZone(TZone* Zone) {
  TZone* parent = Zone->Parent;
  if (parent == nullptr) {
    FRoot.reset();
    return;
  }
  auto& kids = parent->Children;
  auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& z) { return z.get() == Zone; });
  double weight = (*it)->Weight;
  // This destroys the zone, which is why its weight was read before. The iterator now stands at
  // the next zone, or at the end if the last one went: weights 1, 2, 1 without the middle one
  // become 1 and 3.
  it = kids.erase(it);
  // The neighbour takes the room.
  if (!kids.empty()) (it != kids.end() ? it->get() : kids.back().get())->Weight += weight;
  if (kids.size() <= 1) {
    // A branch of one zone gives way to that zone (of none, to nothing).
    std::unique_ptr<TZone> only = kids.empty() ? nullptr : std::move(kids.front());
    if (only) {
      // The zone that moves up takes over the branch's weight, so its new siblings keep their
      // sizes. It may be a row that now stands directly inside another row, which Layout handles
      // like any nested branch.
      only->Weight = parent->Weight;
      only->Parent = parent->Parent;
    }
    if (parent->Parent == nullptr) {
      // Destroys the branch and its list of children; the remaining zone was moved out of that
      // list beforehand.
      FRoot = std::move(only);
    } else {
      auto& up = parent->Parent->Children;
      auto slot = std::find_if(up.begin(), up.end(), [&](const auto& z) { return z.get() == parent; });
      if (only) *slot = std::move(only);
      else RemoveZone(parent);
    }
  }
}

void TDockTree::RemoveControl(TControl* Control) {
  TZone* zone = FindZone(FRoot.get(), Control);
  if (zone == nullptr) return;
  // FSizing points at a branch that the removal may delete, so a splitter drag in progress ends
  // first.
  if (FSizing != nullptr) {
    FSizing = nullptr;
    ReleaseCapture();
  }
  RemoveZone(zone);
  ResetBounds(true);
}

// Gives the zone its rectangle and shares it among the shown children by weight, recursively.
// Hidden children take no room, but their weight is kept for when they show again.
void TDockTree::Layout(TZone* Zone, const TRect& R) {
  Zone->Bounds = R;
  if (Zone->IsLeaf()) {
    TControl* c = Zone->Client();
    if (c == nullptr || !c->Visible()) return;
    // A zone lower than the grabber gives its client a height of zero instead of a bottom above
    // its top.
    TRect inner = Rect(R.Left, std::min(R.Top + GrabberSize, R.Bottom), R.Right, R.Bottom);
    c->SetBoundsRect(inner);
    return;
  }
  std::vector<TZone*> shown;
  double total = 0;
  for (auto& z : Zone->Children)
    if (z->Shown()) {
      shown.push_back(z.get());
      total += z->Weight;
    }
  if (shown.empty()) return;
  // The splitters between shown children come off first. In a very small site this can go below
  // zero, hence the clamp on each size below.
  int length = (Zone->Horizontal ? R.Width() : R.Height()) - SplitterSize * static_cast<int>(shown.size() - 1);
  int pos = Zone->Horizontal ? R.Left : R.Top;
  int used = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // The last child takes what is left, so rounding leaves no gap: a length of 100 with three
    // equal weights gives 33, 33 and 34.
    int size = i + 1 == shown.size() ? length - used : static_cast<int>(length * shown[i]->Weight / total + 0.5);
    size = std::max(size, 0);
    TRect part = Zone->Horizontal ? Rect(pos, R.Top, pos + size, R.Bottom) : Rect(R.Left, pos, R.Right, pos + size);
    Layout(shown[i], part);
    pos += size + SplitterSize;
    used += size;
  }
}

// Calls that arrive while a layout is running, or while LoadFromStream holds FUpdating, are
// ignored, so moving the clients cannot start a second layout. Force matters only for an empty
// tree: the site is then repainted, which clears the last grabber.
void TDockTree::ResetBounds(bool Force) {
  if (FUpdating || (!Force && !FRoot)) return;
  FUpdating = true;
  try {
    if (FRoot) Layout(FRoot.get(), FDockSite->ClientRect());
  } catch (...) {
    // Without this, an exception from a client would block later layouts.
    FUpdating = false;
    throw;
  }
  FUpdating = false;
  FDockSite->Invalidate();
}

// Works out the preview of a drop in screen coordinates: half of the drop target's zone, or of the
// whole site when there is no such zone. For a site of 200 by 100, alRight gives its part from 100
// to 200.
void TDockTree::PositionDockRect(TControl* Client, TControl* DropCtl, TAlign DropAlign, TRect& DockRect) {
  (void)Client;
  TZone* zone = DropCtl != nullptr ? FindZone(FRoot.get(), DropCtl) : nullptr;
  TRect r = zone != nullptr ? zone->Bounds : FDockSite->ClientRect();
  // InsertControl puts a client with neither target nor side at the bottom of the tree, so the
  // preview shows the lower half.
  if (FRoot && zone == nullptr && DropAlign == alNone) DropAlign = alBottom;
  switch (DropAlign) {
    case alLeft: r.Right = r.Left + r.Width() / 2; break;
    case alRight: r.Left = r.Right - r.Width() / 2; break;
    case alTop: r.Bottom = r.Top + r.Height() / 2; break;
    case alBottom: r.Top = r.Bottom - r.Height() / 2; break;
    default: break;
  }
  TPoint origin = FDockSite->ClientToScreen({0, 0});
  OffsetRect(r, origin.X, origin.Y);
  DockRect = r;
}

// The strip above the client, cut off at the same height as in Layout so that it ends where the
// client starts. Empty for a control that is hidden or not in the tree.
TRect TDockTree::GrabberRect(TControl* Control) const {
  TZone* z = FindZone(FRoot.get(), Control);
  if (z == nullptr || Control == nullptr || !Control->Visible()) return TRect();
  return Rect(z->Bounds.Left, z->Bounds.Top, z->Bounds.Right, std::min(z->Bounds.Top + GrabberSize, z->Bounds.Bottom));
}

// Sits at the right end of the grabber with a margin of one pixel, so a full-height grabber gives
// a square of GrabberSize - 2.
TRect TDockTree::CloseButtonRect(TControl* Control) const {
  TRect g = GrabberRect(Control);
  if (IsRectEmpty(g)) return g;
  return Rect(g.Right - GrabberSize + 1, g.Top + 1, g.Right - 1, g.Bottom - 1);
}

// Draws the grabbers of the shown leaves; the splitters are not drawn here. Past the first test a
// leaf surely has a client, since Shown requires one.
void TDockTree::PaintZone(HDC DC, TZone* Zone) {
  if (!Zone->Shown()) return;
  if (!Zone->IsLeaf()) {
    for (auto& z : Zone->Children) PaintZone(DC, z.get());
    return;
  }
  TControl* c = Zone->Client();
  TRect g = GrabberRect(c);
  DC->FillRect(g, SolidBrush(GetSysColor(COLOR_BTNFACE)));
  TRect e = g;
  DC->DrawEdge(e, BDR_RAISEDINNER, BF_RECT);
  TRect text = Rect(g.Left + 4, g.Top, g.Right - GrabberSize - 2, g.Bottom);
  DC->SetBkMode(TRANSPARENT);
  DC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  DC->SelectFont(FDockSite->Font()->LogFont());
  DC->DrawText(c->Caption(), text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  // The close button: a small raised box with a cross.
  TRect close = CloseButtonRect(c);
  TRect box = close;
  DC->DrawEdge(box, EDGE_RAISED, BF_RECT);
  TLogPen old = DC->SelectPen(TLogPen{PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT)});
  int m = 3;
  // Two passes, one pixel apart, make the strokes thicker. LineTo leaves out its end point, so the
  // second diagonal starts and ends one pixel further left to cover the same columns: in a box
  // from 0 to 10, both run over 3 to 6 in the first pass.
  for (int d = 0; d < 2; ++d) {
    DC->MoveToEx(close.Left + m + d, close.Top + m);
    DC->LineTo(close.Right - m + d, close.Bottom - m);
    DC->MoveToEx(close.Right - m - 1 + d, close.Top + m);
    DC->LineTo(close.Left + m - 1 + d, close.Bottom - m);
  }
  DC->SelectPen(old);
}

void TDockTree::PaintSite(HDC DC) {
  if (FRoot) PaintZone(DC, FRoot.get());
}

// Looks for the gap between two neighbouring shown children, at any depth. Returns the branch the
// gap belongs to and sets Index to the child after it; P is in the site's client coordinates.
TDockTree::TZone* TDockTree::SplitterAt(TZone* Zone, TPoint P, int& Index) const {
  if (Zone == nullptr || Zone->IsLeaf()) return nullptr;
  TZone* prev = nullptr;
  int i = 0;
  for (auto& z : Zone->Children) {
    if (!z->Shown()) {
      // Hidden children are counted too, because Index is used directly on Children.
      ++i;
      continue;
    }
    if (prev != nullptr) {
      TRect gap = Zone->Horizontal ? Rect(prev->Bounds.Right, Zone->Bounds.Top, z->Bounds.Left, Zone->Bounds.Bottom)
                                   : Rect(Zone->Bounds.Left, prev->Bounds.Bottom, Zone->Bounds.Right, z->Bounds.Top);
      if (PtInRect(gap, P)) {
        Index = i;
        return Zone;
      }
    }
    if (TZone* inner = SplitterAt(z.get(), P, Index)) return inner;
    prev = z.get();
    ++i;
  }
  return nullptr;
}

// Returns true when the tree has used the message. A press on a splitter starts a resize that
// lasts until the button is released; a press on a grabber closes or drags its client.
bool TDockTree::HandleMouseMessage(TMessage& Message) {
  TPoint p = LParamToPoint(Message.LParam);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
      int index = 0;
      if (TZone* z = SplitterAt(FRoot.get(), p, index)) {
        FSizing = z;
        FSizingIndex = index;
        // With the capture, the moves and the release still arrive when the mouse leaves the site.
        SetCapture(FDockSite->Handle());
        return true;
      }
      for (int i = 0; i < FDockSite->DockClientCount(); ++i) {
        TControl* c = FDockSite->DockClients(i);
        // The close button lies inside the grabber, so it has to be tested first. A hidden client
        // has empty rectangles and is never hit.
        if (PtInRect(CloseButtonRect(c), p)) {
          // The button closes a form and hides any other client.
          if (auto* form = dynamic_cast<TCustomForm*>(c)) form->Close();
          else c->Hide();
          return true;
        }
        if (PtInRect(GrabberRect(c), p)) {
          c->BeginDrag(false);
          return true;
        }
      }
      return false;
    }
    case WM_MOUSEMOVE: {
      if (FSizing == nullptr) return false;
      // The border follows the mouse: the zones on both sides share their room anew.
      TZone* z = FSizing;
      auto& kids = z->Children;
      int idx = std::min(FSizingIndex, static_cast<int>(kids.size()) - 1);
      TZone* after = kids[static_cast<std::size_t>(idx)].get();
      TZone* before = nullptr;
      // Hidden zones between the two sides are skipped, since the splitter borders on the nearest
      // shown zone.
      for (int j = idx - 1; j >= 0 && before == nullptr; --j)
        if (kids[static_cast<std::size_t>(j)]->Shown()) before = kids[static_cast<std::size_t>(j)].get();
      if (before == nullptr) return true;
      int start = z->Horizontal ? before->Bounds.Left : before->Bounds.Top;
      int end = z->Horizontal ? after->Bounds.Right : after->Bounds.Bottom;
      int room = end - start - SplitterSize;
      if (room <= 0) return true;
      // Keeps the middle of the splitter under the mouse. With a SplitterSize of 4 and two zones
      // of weight 1 from 0 to 204, room is 200; the mouse at 52 gives a first part of 50, and the
      // weights become 0.5 and 1.5.
      int first = std::clamp((z->Horizontal ? p.X : p.Y) - start - SplitterSize / 2, 0, room);
      double weight = before->Weight + after->Weight;
      before->Weight = weight * first / room;
      // The sum of both weights does not change, so other zones in the branch keep their sizes.
      after->Weight = weight - before->Weight;
      ResetBounds(true);
      return true;
    }
    case WM_LBUTTONUP:
      if (FSizing == nullptr) return false;
      FSizing = nullptr;
      ReleaseCapture();
      return true;
    case WM_SETCURSOR: {
      // LParam holds no mouse position in this message, so the cursor is asked for it.
      TPoint cursor;
      GetCursorPos(cursor);
      int index = 0;
      TZone* z = SplitterAt(FRoot.get(), FDockSite->ScreenToClient(cursor), index);
      // During a resize the split cursor stays even when the mouse is off the splitter.
      if (z == nullptr && FSizing == nullptr) return false;
      bool horizontal = (FSizing != nullptr ? FSizing : z)->Horizontal;
      ::SetCursor(Screen->Cursors(horizontal ? crHSplit : crVSplit));
      // A result of 1 stops further processing, which could set another cursor.
      Message.Result = 1;
      return true;
    }
    default:
      return false;
  }
}

// The stream: "TDT1", then the zones depth first: a kind byte (0 leaf, 1 branch); a leaf's
// weight (double) and name (length, bytes); a branch's direction byte, weight, count and
// its zones.
namespace {
constexpr char kMagic[4] = {'T', 'D', 'T', '1'};
// Bounds the recursion when a damaged stream is read; the root has depth 0.
constexpr int kMaxDepth = 32;
}  // namespace

// The order and types of the writes must match the reads in LoadZone.
void TDockTree::SaveZone(TStream* Stream, TZone* Zone) {
  if (Zone->IsLeaf()) {
    TControl* c = Zone->Client();
    // A client without a name is written with an empty one; loading cannot find it by that, and it
    // ends up below the rest.
    String name = c != nullptr ? c->Name() : Zone->Name;
    Stream->WriteData<std::uint8_t>(0);
    Stream->WriteData<double>(Zone->Weight);
    Stream->WriteData<std::int32_t>(static_cast<std::int32_t>(name.size()));
    Stream->WriteString(name);
    return;
  }
  Stream->WriteData<std::uint8_t>(1);
  Stream->WriteData<std::uint8_t>(Zone->Horizontal ? 1 : 0);
  Stream->WriteData<double>(Zone->Weight);
  Stream->WriteData<std::int32_t>(static_cast<std::int32_t>(Zone->Children.size()));
  for (auto& z : Zone->Children) SaveZone(Stream, z.get());
}

void TDockTree::SaveToStream(TStream* Stream) {
  Stream->WriteBuffer(kMagic, sizeof kMagic);
  Stream->WriteData<std::uint8_t>(FRoot ? 1 : 0);
  if (FRoot) SaveZone(Stream, FRoot.get());
}

// Reads one zone and those below it, and throws EStreamError on data that cannot be right. The
// part already built is freed on the way out by its unique_ptr.
std::unique_ptr<TDockTree::TZone> TDockTree::LoadZone(TStream* Stream, int Depth) {
  if (Depth > kMaxDepth) throw EStreamError("The dock layout is nested too deeply");
  auto zone = std::make_unique<TZone>();
  auto kind = Stream->ReadData<std::uint8_t>();
  if (kind == 0) {
    zone->Weight = Stream->ReadData<double>();
    auto len = Stream->ReadData<std::int32_t>();
    // Checked before the read, so a damaged length cannot ask for more than the stream still
    // holds.
    if (len < 0 || len > Stream->Size() - Stream->Position()) throw EStreamError("The dock layout is damaged");
    zone->Name = Stream->ReadString(len);
  } else if (kind == 1) {
    zone->Horizontal = Stream->ReadData<std::uint8_t>() != 0;
    zone->Weight = Stream->ReadData<double>();
    // The smallest zone is 1 + 8 + 4 = 13 bytes, so with 130 bytes left a count above 10 is
    // refused.
    auto count = Stream->ReadData<std::int32_t>();
    // Every zone takes at least a kind byte, a weight and a length.
    if (count < 0 || count > (Stream->Size() - Stream->Position()) / 13) throw EStreamError("The dock layout is damaged");
    for (int i = 0; i < count; ++i) {
      auto child = LoadZone(Stream, Depth + 1);
      // The address stays valid when the unique_ptr is moved, as only the pointer changes hands.
      child->Parent = zone.get();
      zone->Children.push_back(std::move(child));
    }
  } else {
    throw EStreamError("The dock layout is damaged");
  }
  // Written as a negated test so that NaN, which fails both comparisons, also becomes 1.
  if (!(zone->Weight > 0 && zone->Weight < 1e9)) zone->Weight = 1;
  return zone;
}

// Reads the complete tree before it touches the clients, so a damaged stream leaves the present
// layout as it was. Named clients are then docked and tied to their leaves, and the leftovers on
// both sides are sorted out.
void TDockTree::LoadFromStream(TStream* Stream) {
  char magic[4];
  Stream->ReadBuffer(magic, sizeof magic);
  if (std::memcmp(magic, kMagic, sizeof magic) != 0) throw EStreamError("The dock layout is damaged");
  std::unique_ptr<TZone> root;
  if (Stream->ReadData<std::uint8_t>() != 0) root = LoadZone(Stream, 0);
  // The clients docked now leave; those the layout names come back in its places.
  std::vector<TControl*> old;
  // A copy, because docking the named clients can change the site's own list.
  for (int i = 0; i < FDockSite->DockClientCount(); ++i) old.push_back(FDockSite->DockClients(i));
  FRoot.reset();
  std::vector<TZone*> leaves;
  auto collect = [&](auto&& self, TZone* z) -> void {
    if (z->IsLeaf()) leaves.push_back(z);
    for (auto& c : z->Children) self(self, c.get());
  };
  if (root) collect(collect, root.get());
  // Holds back layouts while the clients come in and the new tree is not yet in place.
  FUpdating = true;
  try {
    for (TZone* leaf : leaves) {
      TControl* c = nullptr;
      if (leaf->Name.empty() || !FDockSite->ReloadDockedControl(leaf->Name, c) || c == nullptr || c == FDockSite ||
          (dynamic_cast<TWinControl*>(c) != nullptr && static_cast<TWinControl*>(c)->ContainsControl(FDockSite)))
        continue;
      // A floating client's bounds are on the screen: it comes in with its size only.
      c->Dock(FDockSite, Bounds(0, 0, c->Width(), c->Height()));
      // Dock changes the host and the parent but adds no zone, so the leaf gets its client here.
      leaf->Control = TObjectRef(c);
    }
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
  // Leaves whose client was not found give their room away.
  FRoot = std::move(root);
  // RemoveZone works on FRoot, so the new tree has to be in place by now. The remaining leaf
  // pointers stay valid, as folding a branch moves ownership and not the zones themselves.
  for (TZone* leaf : leaves)
    if (leaf->Client() == nullptr) RemoveZone(leaf);
  // Clients the layout does not name stay docked, below the rest.
  for (TControl* c : old)
    if (FindZone(FRoot.get(), c) == nullptr && c->HostDockSite() == FDockSite) InsertControl(c, alBottom, nullptr);
  ResetBounds(true);
}

// ---------------------------------------------------------------------------------------
// TCustomDockForm

TCustomDockForm::TCustomDockForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsSizeToolWin);
  SetDockSite(true);
}

// Dock resets the alignment to alNone, so alClient can be set only after the base has docked the
// control. A handler may have moved it elsewhere by then, hence the check of the host.
void TCustomDockForm::DockDrop(TDragDockObject* Source, int X, int Y) {
  TForm::DockDrop(Source, X, Y);
  if (TControl* c = Source->Control(); c != nullptr && c->HostDockSite() == this) c->SetAlign(alClient);
}

// Asked before the client is taken off the list, so a count of 1 means that the last one is
// leaving. The caller still uses this form in RemoveDockClient, so it must outlive this call.
bool TCustomDockForm::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  if (!TForm::DoUnDock(NewTarget, Client)) return false;
  // Empty, the floating window goes.
  if (DockClientCount() <= 1) Release();
  return true;
}

void TCustomDockForm::DoClose(TCloseAction& Action) {
  // Set before the base call, which gets Action by reference and can still change it.
  Action = caHide;
  TForm::DoClose(Action);
}

// ---------------------------------------------------------------------------------------
// Docking of controls and sites

bool TControl::Floating() const {
  if (FHostDockSite == nullptr) return dynamic_cast<const TCustomForm*>(this) != nullptr && Parent() == nullptr;
  return dynamic_cast<TCustomDockForm*>(FHostDockSite) != nullptr;
}

// With a handler, DragObject takes whatever the handler gives, null included; without one it is
// left as it was.
void TControl::DoStartDock(TDragObject*& DragObject) {
  if (OnStartDock) {
    TDragDockObject* dock = nullptr;
    OnStartDock(this, dock);
    DragObject = dock;
  }
}

void TControl::DoEndDock(TObject* Target, int X, int Y) {
  if (OnEndDock) OnEndDock(this, Target, X, Y);
}

TWinControl* TControl::CreateFloatingDockSite(const TRect& ScreenBounds) {
  TClass cls = FFloatingDockSiteClass != nullptr ? FFloatingDockSiteClass : TCustomDockForm::StaticClass();
  auto* site = CreateAs<TWinControl>(cls, Owner());
  site->SetCaption(Caption());
  site->SetBoundsRect(ScreenBounds);
  return site;
}

// Moves the control to another site, or out of any when NewDockSite is null, and shows it. ARect
// is in the new parent's coordinates. The dock tree of the new site is not told; DockInto does
// that.
void TControl::Dock(TWinControl* NewDockSite, const TRect& ARect) {
  TWinControl* old = FHostDockSite;
  if (old != NewDockSite) {
    // Must come before the assignment below, because RemoveDockClient sets FHostDockSite to null.
    if (old != nullptr) old->RemoveDockClient(this);
    FHostDockSite = NewDockSite;
    if (NewDockSite != nullptr) NewDockSite->FDockClients.push_back(this);
  }
  // An alignment left from the previous place would override the bounds set below.
  if (Align() != alNone) SetAlign(alNone);
  // The site aligns once the client stands at its place in it: an auto-sized site fits the
  // size the client comes with, not the place it stood before.
  if (NewDockSite != nullptr) NewDockSite->DisableAlign();
  try {
    SetParent(NewDockSite);
    SetBoundsRect(ARect);
  } catch (...) {
    // Pairs with DisableAlign on the failing path too, so the site does not stay with its
    // alignment switched off.
    if (NewDockSite != nullptr) NewDockSite->EnableAlign();
    throw;
  }
  if (NewDockSite != nullptr) NewDockSite->EnableAlign();
  Show();
}

bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide) {
  if (NewDockSite == nullptr) return ManualFloat(Bounds(Left(), Top(), UndockWidth(), UndockHeight()));
  if (NewDockSite == this || (dynamic_cast<TWinControl*>(this) && static_cast<TWinControl*>(this)->ContainsControl(NewDockSite)))
    throw EInvalidOperation("A control cannot dock into itself");
  TWinControl* old = FHostDockSite;
  // The old site is asked here, so FUndocked is set below to keep DockInto from asking it a second
  // time.
  if (old != nullptr && old != NewDockSite && !old->DoUnDock(NewDockSite, this)) return false;
  // The site hears of the control as of one dropped on it, so that what it does on a drop
  // (sizing itself, showing its parts) holds for a docking by the program too.
  TDragDockObject drop(this);
  drop.FDropOnControl = TObjectRef(DropControl == this ? nullptr : DropControl);
  drop.FDropAlign = ControlSide;
  drop.FFloating = false;
  drop.FUndocked = true;
  // Handlers run during the drop and may destroy this control, so it is checked before its host is
  // read. DockDrop returns nothing; the host tells whether the docking worked.
  TObjectRef self(this);
  NewDockSite->DockDrop(&drop, 0, 0);
  return self && FHostDockSite == NewDockSite;
}

// NewDockSite must not be null. Unless Undocked says it has been done, the old site is asked for
// leave first; a refusal changes nothing.
bool TControl::DockInto(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide, bool Undocked) {
  TWinControl* old = FHostDockSite;
  if (!Undocked && old != nullptr && old != NewDockSite && !old->DoUnDock(NewDockSite, this)) return false;
  if (DropControl == this) DropControl = nullptr;
  Dock(NewDockSite, Bounds(0, 0, Width(), Height()));
  if (NewDockSite->UseDockManager() && NewDockSite->DockManager() != nullptr)
    NewDockSite->DockManager()->InsertControl(this, ControlSide, DropControl);
  return true;
}

// Takes the control out of its site to a place on the screen. A control that is not a form gets a
// new floating site as its host and fills it.
bool TControl::ManualFloat(const TRect& ScreenPos) {
  TWinControl* old = FHostDockSite;
  if (old != nullptr && !old->DoUnDock(nullptr, this)) return false;
  if (dynamic_cast<TCustomForm*>(this) != nullptr) {
    // A form floats as a window of its own.
    Dock(nullptr, ScreenPos);
    return true;
  }
  TWinControl* host = CreateFloatingDockSite(ScreenPos);
  Dock(host, Bounds(0, 0, ScreenPos.Width(), ScreenPos.Height()));
  // Has to follow Dock, which resets the alignment.
  SetAlign(alClient);
  host->Show();
  return true;
}

// Clears the host and drops the client's zone, so the others take its room. The parent is left
// alone; Dock changes it next.
void TWinControl::RemoveDockClient(TControl* Client) {
  FDockClients.erase(std::remove(FDockClients.begin(), FDockClients.end(), Client), FDockClients.end());
  Client->FHostDockSite = nullptr;
  if (FDockManager) FDockManager->RemoveControl(Client);
}

void TWinControl::SetDockSite(bool Value) {
  if (FDockSite == Value) return;
  FDockSite = Value;
  auto& sites = SiteList();
  if (Value) sites.push_back(this);
  else sites.erase(std::remove(sites.begin(), sites.end(), this), sites.end());
}

// Clients docked before the switch go into the new tree in turn, each at the bottom of what is
// there. Switching off discards the tree, while the clients stay docked where they stand.
void TWinControl::SetUseDockManager(bool Value) {
  if (FUseDockManager == Value) return;
  FUseDockManager = Value;
  if (Value && !FDockManager) {
    FDockManager = std::make_unique<TDockTree>(this);
    for (TControl* c : FDockClients) FDockManager->InsertControl(c, alBottom, nullptr);
  } else if (!Value) {
    FDockManager.reset();
  }
}

// The area reaches 10 pixels past the client area on each side: (100, 100, 300, 200) becomes (90,
// 90, 310, 210). The handler runs last and can change both results.
void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  InfluenceRect = ScreenRectOf(this);
  InflateRect(InfluenceRect, kInfluenceMargin, kInfluenceMargin);
  CanDock = true;
  if (OnGetSiteInfo) OnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

void TWinControl::DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TRect r;
  if (FUseDockManager && FDockManager) FDockManager->PositionDockRect(Source->Control(), Source->DropOnControl(), Source->DropAlign(), r);
  else r = ScreenRectOf(this);
  // Set before the handler runs, so OnDockOver can put another rectangle in its place.
  Source->SetDockRect(r);
  Accept = true;
  if (OnDockOver) OnDockOver(this, Source, X, Y, State, Accept);
}

// Refuses a control that is this site or contains it, since it would become its own ancestor.
// OnDockDrop comes after the docking and so sees the control in its new place.
void TWinControl::DockDrop(TDragDockObject* Source, int X, int Y) {
  if (TControl* c = Source->Control()) {
    if (c == this || (dynamic_cast<TWinControl*>(c) && static_cast<TWinControl*>(c)->ContainsControl(this)))
      throw EInvalidOperation("A control cannot dock into itself");
    c->DockInto(this, Source->DropOnControl(), Source->DropAlign(), Source->FUndocked);
  }
  if (OnDockDrop) OnDockDrop(this, Source, X, Y);
}

// Without a handler the client may leave.
bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  bool allow = true;
  if (OnUnDock) OnUnDock(this, Client, NewTarget, allow);
  return allow;
}

// Looks among the components of the site's owner. Without an owner, or when the name belongs to
// something other than a control, the result is null and false.
bool TWinControl::ReloadDockedControl(const String& AControlName, TControl*& AControl) {
  AControl = nullptr;
  if (TComponent* owner = Owner())
    AControl = dynamic_cast<TControl*>(owner->FindComponent(AControlName));
  return AControl != nullptr;
}
