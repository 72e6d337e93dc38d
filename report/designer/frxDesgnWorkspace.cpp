/*
 * Shows a page at a chosen scale and turns mouse and keyboard input into changes to its objects.
 * Positions are kept in page units: pixels are divided by FScale on the way in, and units
 * multiplied by it on the way out. Hover or BeginInsertion sets the mode, MouseDown starts the
 * gesture, MouseMove applies snapped steps, and MouseUp rounds the result, lays out the bands and
 * reports the change once. The object and selection lists may belong to the caller, so an object
 * must leave both before it is freed.
 */
#include "report/designer/frxDesgnWorkspace.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "report/model/frxArtwork.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxDialogControl.h"
#include "report/model/frxPages.h"
#include "report/model/frxViews.h"

TRAVEL_IMPLEMENT_CLASS(TfrxDesignerWorkspace, TPanel)
TRAVEL_IMPLEMENT_CLASS(TInplaceMemo, TMemo)
TRAVEL_IMPLEMENT_CLASS(TMarginsPanel, TPanel)

namespace {

// Caption heights for grid types 0 to 4. Those for types 1 and 2 are whole numbers of DrawGrid's
// steps: 5 * 3.77953 = 18.89765 and 2 * 9.6 = 19.2.
constexpr double CaptionHeights[] = {16, 18.89765, 19.2, 16, 17};
// Extra space, by the same index, that LayoutBands puts after the header bands and before the
// footer bands.
constexpr double SectionGaps[] = {40, 37.7953, 38.4, 0, 17};

// Rounds to eight decimals, so the noise of many small drag steps is not stored: 28.3464750000004
// becomes 28.346475.
double Cut8(double V) { return std::nearbyint(V * 1e8) / 1e8; }

// The constructor registers the pencil under this number, and BeginInsertion selects it.
constexpr TCursor kPencilCursor = 11;

// Null gives null, so the band tests below can be asked about the parent of an object that has
// none.
TfrxBand* AsBand(TfrxComponent* c) { return dynamic_cast<TfrxBand*>(c); }
bool IsHorizontalBand(TfrxComponent* c) {
  TfrxBand* b = AsBand(c);
  return b != nullptr && !b->Vertical();
}
bool IsVerticalBand(TfrxComponent* c) {
  TfrxBand* b = AsBand(c);
  return b != nullptr && b->Vertical();
}
bool IsReportComponent(TfrxComponent* c) { return dynamic_cast<TfrxReportComponent*>(c) != nullptr; }
// Diagonal is judged by the size alone: a line with either side zero counts as straight.
bool IsDiagonalLine(TfrxComponent* c) {
  return dynamic_cast<TfrxLineView*>(c) != nullptr && c->Width() != 0 && c->Height() != 0;
}
bool IsLine(TfrxComponent* c) { return dynamic_cast<TfrxCustomLineView*>(c) != nullptr; }

// Gives edges, not a size. A line drawn to the left or upwards has a negative size, so Right can
// be less than Left, and callers that need order must swap them.
TfrxFloatRect AbsRect(TfrxComponent* c) {
  return {c->AbsLeft(), c->AbsTop(), c->AbsLeft() + c->Width(), c->AbsTop() + c->Height()};
}

// Puts Obj into Parent at (Left, Top) of it, whatever its restrictions forbid the user.
void MoveInto(TfrxComponent* Obj, TfrxComponent* Parent, double Left, double Top) {
  const TfrxRestrictions saved = Obj->Restrictions();
  Obj->SetRestrictions({});
  // The parent has to change before the position, because Left and Top are measured from the
  // parent.
  Obj->SetParent(Parent);
  Obj->SetLeft(Left);
  Obj->SetTop(Top);
  Obj->SetRestrictions(saved);
}

// Whether Obj lies in Ancestor, at any depth.
bool LiesIn(const TfrxComponent* Obj, const TfrxComponent* Ancestor) {
  // The walk starts at the parent, so an object does not count as lying in itself.
  for (const TfrxComponent* p = Obj->Parent(); p != nullptr; p = p->Parent())
    if (p == Ancestor) return true;
  return false;
}

bool IsHeaderBand(TfrxComponent* c) {
  return dynamic_cast<TfrxPageHeader*>(c) != nullptr || dynamic_cast<TfrxReportTitle*>(c) != nullptr ||
         dynamic_cast<TfrxColumnHeader*>(c) != nullptr;
}
bool IsFooterBand(TfrxComponent* c) {
  return dynamic_cast<TfrxPageFooter*>(c) != nullptr || dynamic_cast<TfrxReportSummary*>(c) != nullptr ||
         dynamic_cast<TfrxColumnFooter*>(c) != nullptr;
}

}  // namespace

// --- in-place memo ---

TInplaceMemo::TInplaceMemo(TfrxDesignerWorkspace* AWorkspace) : TMemo(AWorkspace), FWorkspace(AWorkspace) {
  // The editor starts hidden and is reused for each text object. Wrapping is off, so each line of
  // the text is one row, which is what Grow measures.
  SetParent(AWorkspace);
  SetWordWrap(false);
  SetBorderStyle(bsNone);
  SetVisible(false);
  OnChange = [this](TObject*) { Grow(); };
}

// Lays the editor over the text object at the current scale, with its text, font and colour, and
// selects everything.
void TInplaceMemo::OpenOn(TfrxCustomMemoView* Memo) {
  FMemo = Memo;
  String text = Memo->Memo()->Text();
  // The closing line break is dropped so that the editor does not show an empty last row:
  // "Total\r\n" is edited as "Total".
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  // The text is set while the editor is still hidden. Grow leaves a hidden editor alone, so
  // filling it does not change the size set below.
  Lines()->SetText(text);
  double scale = FWorkspace->Scale();
  int w = static_cast<int>(std::nearbyint(Memo->Width() * scale + 1));
  int h = static_cast<int>(std::nearbyint(Memo->Height() * scale + 1));
  SetBounds(static_cast<int>(std::nearbyint(Memo->AbsLeft() * scale)), static_cast<int>(std::nearbyint(Memo->AbsTop() * scale)),
            w, h);
  // Commit compares against this size to tell whether the editor has grown since it was opened.
  FOpenWidth = w;
  FOpenHeight = h;
  Font()->Assign(Memo->Font());
  // Assign has just copied the unscaled height, so the scaled one must be set after it.
  Font()->SetHeight(static_cast<int>(std::nearbyint(Memo->Font()->Height() * scale)));
  SetColor(Memo->Color() == clNone ? clWhite : Memo->Color());
  // Filling the editor is not an edit. Commit writes back only what was changed after this point.
  SetModified(false);
  Show();
  if (CanFocus()) SetFocus();
  SelectAll();
}

// Writes the text back if it was edited, and closes the editor in either case. Clearing FMemo at
// the end makes a second call write nothing.
void TInplaceMemo::Commit() {
  if (FMemo != nullptr && Modified()) {
    FMemo->SetMemo(Lines());
    double scale = FWorkspace->Scale();
    // The object's size follows only if the editor grew, with 5 pixels to spare: an editor now 205
    // pixels wide at scale 2 gives a width of 210 / 2 = 105.
    if (Width() != FOpenWidth) FMemo->SetWidth((Width() + 5) / scale);
    if (Height() != FOpenHeight) FMemo->SetHeight((Height() + 5) / scale);
    FWorkspace->MarkModified();
    FWorkspace->FlushModified();
  }
  SetModified(false);
  Hide();
  FMemo = nullptr;
  FWorkspace->Invalidate();
  FWorkspace->SetCursor(crDefault);
}

void TInplaceMemo::KeyPress(char32_t& Key) {
  // Escape clears the modified state first, so the Commit that follows closes the editor without
  // writing anything.
  if (Key == 27) {
    SetModified(false);
    Commit();
    Key = 0;
    return;
  }
  TMemo::KeyPress(Key);
}

// A mouse press inside the editor ends the editing too: the base class handles it, then the text
// is committed.
void TInplaceMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TMemo::MouseDown(Button, Shift, X, Y);
  Commit();
}

// Enlarges the editor to fit its text but never shrinks it, since both tests only look for too
// little room.
void TInplaceMemo::Grow() {
  if (!Visible()) return;
  int n = Lines()->Count();
  int h = Font()->Height();
  // Font heights are negative here: with -13 a row takes 16, so two rows need 2 * 16 + 4 = 36. The
  // test below adds the 13 back, so the editor grows only when it is less than 23 high.
  int needed = n * (3 - h) + 4;
  if (Height() - h < needed) SetHeight(needed);
  // A one-pixel bitmap is enough, because only its canvas is used, to measure text in the editor's
  // font.
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas()->Font()->Assign(Font());
  int widest = 0;
  for (int i = 0; i < n; ++i) widest = std::max(widest, measure.Canvas()->TextWidth(Lines()->Strings(i)));
  if (Width() < widest + 6) SetWidth(widest + 6);
}

// --- margins panel ---

TMarginsPanel::TMarginsPanel(TComponent* AOwner, TfrxDesignerWorkspace* AWorkspace)
    : TPanel(AOwner), FWorkspace(AWorkspace) {
  SetBevelOuter(bvNone);
  SetCaption("");
  SetParentColor(false);
  SetColor(clWindow);
}

// Draws the sheet with its outline and a dotted frame around the printable area. The workspace
// lies over this panel and covers the inside of that frame.
void TMarginsPanel::Paint() {
  TCanvas* c = Canvas();
  int w = Width(), h = Height();
  c->Brush()->SetColor(Color());
  c->Pen()->SetColor(0x505050);
  c->Pen()->SetStyle(psSolid);
  c->Rectangle(0, 0, w - 1, h - 1);
  c->MoveTo(1, h - 1);
  c->LineTo(w - 1, h - 1);
  c->LineTo(w - 1, 0);
  c->SetPixels(0, h - 1, 0x808080);
  c->SetPixels(w - 1, 0, 0x808080);
  double scale = FWorkspace->Scale();
  const TRect& m = FWorkspace->Margins();
  int l = static_cast<int>(std::nearbyint(m.Left * scale)), t = static_cast<int>(std::nearbyint(m.Top * scale));
  int r = w - static_cast<int>(std::nearbyint(m.Right * scale)), b = h - static_cast<int>(std::nearbyint(m.Bottom * scale));
  c->Pen()->SetColor(0xC0C0C0);
  c->Pen()->SetStyle(psDot);
  // The frame runs one pixel outside the area on the left and top, where the workspace, which
  // starts at l and t, would otherwise cover it.
  c->MoveTo(l - 1, t - 1);
  c->LineTo(l - 1, b);
  c->LineTo(r, b);
  c->LineTo(r, t - 1);
  c->LineTo(l - 1, t - 1);
  c->Pen()->SetStyle(psSolid);
}

// Presses on the margin are handed to the workspace in its own coordinates. With the panel at 10
// and the workspace at 50, x = 30 on the panel becomes -10, left of the workspace.
void TMarginsPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseDown(Button, Shift, X, Y);
  FWorkspace->MouseDown(Button, Shift, X + Left() - FWorkspace->Left(), Y + Top() - FWorkspace->Top());
}

void TMarginsPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseUp(Button, Shift, X, Y);
  FWorkspace->MouseUp(Button, Shift, X + Left() - FWorkspace->Left(), Y + Top() - FWorkspace->Top());
}

void TMarginsPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TPanel::MouseMove(Shift, X, Y);
  // While an insertion is waiting, its marker is parked off the page, because an object cannot be
  // placed in the margin.
  if (FWorkspace->InsertionPending()) {
    FWorkspace->ParkInsertion();
    FWorkspace->Invalidate();
  } else {
    FWorkspace->MouseMove(Shift, X + Left() - FWorkspace->Left(), Y + Top() - FWorkspace->Top());
  }
  SetCursor(FWorkspace->Cursor());
}

// --- workspace ---

TfrxDesignerWorkspace::TfrxDesignerWorkspace(TComponent* AOwner) : TPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetCaption("");
  SetDoubleBuffered(true);
  SetTabStop(true);
  // The panel is created with the workspace's owner, not with the workspace, since the two are
  // siblings: SetParent gives both the same parent.
  FMarginsPanel = new TMarginsPanel(AOwner, this);
  FInplaceMemo = new TInplaceMemo(this);
  FBandBitmap = frxBandBitmap();
  // The pencil that a line insertion shows (BeginInsertion).
  if (Screen != nullptr) Screen->SetCursors(kPencilCursor, LoadCursorByName("frxPENCIL"));
  UpdateBandCaptionHeight();
}

TfrxDesignerWorkspace::~TfrxDesignerWorkspace() { FDestroying = true; }

// Keeps the margins panel in the same parent and behind the workspace, so that only its border
// shows.
void TfrxDesignerWorkspace::SetParent(TWinControl* AParent) {
  TPanel::SetParent(AParent);
  if (!FDestroying && FMarginsPanel != nullptr) {
    FMarginsPanel->SetParent(AParent);
    FMarginsPanel->SendToBack();
  }
}

// Only the panel is moved here. Setting the same scale again then places the workspace relative to
// it.
void TfrxDesignerWorkspace::SetOrigin(TPoint Point) {
  FMarginsPanel->SetBounds(Point.X, Point.Y, FMarginsPanel->Width(), FMarginsPanel->Height());
  SetScale(FScale);
}

// Halves go to the even neighbour in the usual rounding mode: 2.5 gives 2 and 3.5 gives 4.
int TfrxDesignerWorkspace::Nearest(double V) const { return static_cast<int>(std::nearbyint(V)); }

// Lets the caller share its own lists. Null falls back to the workspace's own list, so neither
// pointer is null afterwards. The lists are not copied and must outlive their use here.
void TfrxDesignerWorkspace::SetLists(std::vector<TfrxComponent*>* AObjects, std::vector<TfrxComponent*>* ASelected) {
  FObjects = AObjects != nullptr ? AObjects : &FOwnObjects;
  FSelectedObjects = ASelected != nullptr ? ASelected : &FOwnSelected;
}

void TfrxDesignerWorkspace::SetPage(TfrxPage* Value) {
  FPage = Value;
  Invalidate();
}

bool TfrxDesignerWorkspace::IsSelected(TfrxComponent* Obj) const {
  return std::find(FSelectedObjects->begin(), FSelectedObjects->end(), Obj) != FSelectedObjects->end();
}

// While this flag is set no objects are painted, and the mouse handlers and KeyDown return early,
// so the objects may be out of date without being touched.
void TfrxDesignerWorkspace::SuspendObjectPaint() {
  FObjectPaintSuspended = true;
  FInsertionPending = false;
  FInsertClass = nullptr;
}

void TfrxDesignerWorkspace::RefreshAndNotify() {
  Invalidate();
  if (OnPositionChange) OnPositionChange(this, SelectedCount() == 0 ? TfrxFloatRect{} : SelectionBounds());
}

// Puts the marker outside the page. Both distances are whole grid steps, so it stays on the grid
// as Snap brings it back: with a step of 8 it starts at -8 or -8000. For a line on the character
// grid it starts half a cell out and so stays in the middle of the cells.
void TfrxDesignerWorkspace::ParkInsertion() {
  if (FMode == dmInsertLine) {
    bool chars = FGridType == 4;
    FInsertLeft = chars ? -GridX / 2 : -GridX;
    FInsertTop = chars ? -GridY / 2 : -GridY;
  } else {
    FInsertLeft = -1000 * GridX;
    FInsertTop = -1000 * GridY;
  }
}

// Arms the workspace to insert an object of this class, or cancels a pending insertion when Class
// is null. The default size is kept beside the current one, because MouseUp needs it for a drag
// that was too short.
void TfrxDesignerWorkspace::BeginInsertion(TClass Class, Word Kind, double DefaultWidth, double DefaultHeight) {
  FInsertClass = Class;
  FInsertKind = Kind;
  FInsertWidth = FInsertDefaultWidth = DefaultWidth;
  FInsertHeight = FInsertDefaultHeight = DefaultHeight;
  FInsertionPending = Class != nullptr;
  if (Class == nullptr) {
    FMode = dmIdle;
    SetCursor(crDefault);
    return;
  }
  if (Class->InheritsFrom(TfrxCustomLineView::StaticClass())) {
    SetCursor(kPencilCursor);
    FMode = dmInsertLine;
  } else {
    SetCursor(crCross);
    FMode = dmInsertObject;
  }
  ParkInsertion();
}

// Works out every pixel position afresh from the unscaled page. A page 800 wide with margins of 40
// at scale 0.5 gives a panel of 400 and a workspace of 360 placed 20 from the panel's left.
void TfrxDesignerWorkspace::SetScale(double Value) {
  FScale = Value;
  int pw = Nearest(FPageWidth * Value), ph = Nearest(FPageHeight * Value);
  FMarginsPanel->SetBounds(FMarginsPanel->Left(), FMarginsPanel->Top(), pw, ph);
  int w = pw - Nearest((FMargins.Left + FMargins.Right) * Value);
  int h = ph - Nearest((FMargins.Top + FMargins.Bottom) * Value);
  SetBounds(FMarginsPanel->Left() + Nearest(FMargins.Left * Value), FMarginsPanel->Top() + Nearest(FMargins.Top * Value),
            std::max(w, 0), std::max(h, 0));
  FMarginsPanel->Invalidate();
  Invalidate();
}

// The scale is applied again because both the panel and the workspace take their sizes from these
// fields.
void TfrxDesignerWorkspace::SetPageGeometry(int AWidth, int AHeight, const TRect& AMargins) {
  FPageWidth = AWidth;
  FPageHeight = AHeight;
  FMargins = AMargins;
  SetScale(FScale);
  LayoutBands();
}

void TfrxDesignerWorkspace::SetShowGrid(bool Value) {
  FShowGrid = Value;
  Invalidate();
}

// Hidden captions have height 0, so the layout, the hit tests and the drawing leave no room for
// them. Grid types above 4 use the last entry.
void TfrxDesignerWorkspace::UpdateBandCaptionHeight() {
  FBandCaptionHeight = FShowBandCaptions ? CaptionHeights[std::min<Byte>(FGridType, 4)] : 0;
}

// The caption height depends on the grid type, so the bands have to be laid out again.
void TfrxDesignerWorkspace::SetGridType(Byte Value) {
  FGridType = Value;
  UpdateBandCaptionHeight();
  if (!FSelectedObjects->empty()) Hover({}, 0, 0);
  LayoutBands();
  Invalidate();
}

void TfrxDesignerWorkspace::SetShowBandCaptions(bool Value) {
  FShowBandCaptions = Value;
  UpdateBandCaptionHeight();
  LayoutBands();
  Invalidate();
}

void TfrxDesignerWorkspace::SetColor(TColor Value) {
  FColor = Value;
  FMarginsPanel->SetColor(Value);
  Invalidate();
}

// MouseMove does not call this but MouseUp and KeyUp do, so a whole drag or a held key reaches the
// handler as one change.
void TfrxDesignerWorkspace::FlushModified() {
  if (FModified && OnModified) OnModified(this);
  FModified = false;
}

// Adds the other members of each selected object's group. Group 0 means no group. A copy is walked
// because the selection grows meanwhile. The selection notice is sent even if nothing was added,
// and callers rely on that.
void TfrxDesignerWorkspace::ExpandSelectionByGroup() {
  std::vector<TfrxComponent*> selected = *FSelectedObjects;
  for (TfrxComponent* s : selected) {
    if (!IsReportComponent(s) || s->GroupIndex() == 0) continue;
    for (TfrxComponent* c : *FObjects)
      if (IsReportComponent(c) && c->GroupIndex() == s->GroupIndex() && !IsSelected(c)) FSelectedObjects->push_back(c);
  }
  if (OnSelectionChange) OnSelectionChange(this);
  Invalidate();
}

// Right and Bottom hold the width and height. A single object is measured from its parent, several
// from the page. An empty selection gives a width of -2e10, so callers that may have one should
// test SelectedCount first.
TfrxFloatRect TfrxDesignerWorkspace::SelectionBounds() const {
  const auto& sel = *FSelectedObjects;
  if (sel.size() == 1) return {sel[0]->Left(), sel[0]->Top(), sel[0]->Width(), sel[0]->Height()};
  double l = 1e10, t = 1e10, r = -1e10, b = -1e10;
  for (TfrxComponent* c : sel) {
    TfrxFloatRect a = AbsRect(c);
    l = std::min(l, a.Left);
    t = std::min(t, a.Top);
    r = std::max(r, a.Right);
    b = std::max(b, a.Bottom);
  }
  return {l, t, r - l, b - t};
}

// Finds the object whose right edge is farthest out, with the lower bottom edge winning a tie. Its
// corner is the handle for scaling. The search starts from 0, so the result can be null.
TfrxComponent* TfrxDesignerWorkspace::OutermostSelected() const {
  TfrxComponent* result = nullptr;
  double maxR = 0, maxB = 0;
  for (TfrxComponent* c : *FSelectedObjects) {
    TfrxFloatRect a = AbsRect(c);
    if (a.Right > maxR || (a.Right == maxR && a.Bottom > maxB)) {
      maxR = a.Right;
      maxB = a.Bottom;
      result = c;
    }
  }
  return result;
}

// The page or the report selected on its own counts as nothing selected, which keeps it from being
// moved, deleted or grouped.
int TfrxDesignerWorkspace::SelectedCount() const {
  const auto& sel = *FSelectedObjects;
  if (sel.size() == 1 && (sel[0] == FPage || dynamic_cast<TfrxReport*>(sel[0]) != nullptr)) return 0;
  return static_cast<int>(sel.size());
}

void TfrxDesignerWorkspace::DeleteSelected() {
  if (SelectedCount() == 0) return;
  auto erase = [](std::vector<TfrxComponent*>& v, TfrxComponent* c) { v.erase(std::remove(v.begin(), v.end(), c), v.end()); };
  // The selection as it was is walked whole; an object freed with its band is recognised by
  // its absence from both lists before it is looked at (only its address is compared).
  const std::vector<TfrxComponent*> selected = *FSelectedObjects;
  for (TfrxComponent* c : selected) {
    if (std::find(FSelectedObjects->begin(), FSelectedObjects->end(), c) == FSelectedObjects->end() &&
        std::find(FObjects->begin(), FObjects->end(), c) == FObjects->end())
      continue;  // went with a parent deleted before it
    if (c->Restrictions().Contains(rfDontDelete)) continue;
    // Freeing a component takes along what lies in it, so the children leave both lists first.
    // Otherwise the lists would keep pointers to freed objects.
    for (TfrxComponent* child : c->AllObjects()) {
      erase(*FObjects, child);
      erase(*FSelectedObjects, child);
    }
    erase(*FObjects, c);
    erase(*FSelectedObjects, c);
    delete c;
  }
  // The selection falls back to the page when everything in it is gone.
  if (FSelectedObjects->empty() && FPage != nullptr) FSelectedObjects->push_back(FPage);
  LayoutBands();
  // The views that showed the deleted objects (the inspector) take the new selection before
  // they hear of the change and read their objects again.
  if (OnSelectionChange) OnSelectionChange(this);
  Changed();
  FlushModified();
  ExpandSelectionByGroup();
}

// The list's size is tested, not SelectedCount, so the page selected on its own can be edited too.
void TfrxDesignerWorkspace::EditSelected() {
  if (FSelectedObjects->size() == 1 && OnEditObject) OnEditObject(this);
}

// --- painting ---

void TfrxDesignerWorkspace::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(FColor);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(ClientRect());
  // The order sets what covers what: grid, page background, objects, then the insertion marker and
  // the selection rectangle on top.
  if (FShowGrid) DrawGrid(c);
  if (!FObjectPaintSuspended) {
    if (auto* page = dynamic_cast<TfrxReportPage*>(FPage))
      page->DrawBackground(c, FScale, FScale, -FMargins.Left * FScale, -FMargins.Top * FScale);
    DrawObjects(c);
  }
  if (FInsertionPending && FInsertClass != nullptr) {
    // Where the object will go: its rectangle, or for a line its start and end.
    c->Pen()->SetColor(0xC0C0C0);
    c->Pen()->SetStyle(psSolid);
    c->Brush()->SetStyle(bsClear);
    int x = Nearest(FInsertLeft * FScale), y = Nearest(FInsertTop * FScale);
    if (FMode == dmInsertLine) {
      auto cross = [&](int cx, int cy) {
        c->MoveTo(cx - 4, cy);
        c->LineTo(cx + 5, cy);
        c->MoveTo(cx, cy - 4);
        c->LineTo(cx, cy + 5);
      };
      cross(x, y);
      if (FMouseIsDown) {
        double ex = FInsertWidth, ey = FInsertHeight;
        // A line of kind 0 is straight, so the preview keeps just the longer leg: a drag of 30 by
        // 12 shows 30 by 0. MouseUp makes the same choice, so the line lands where it was shown.
        if (FInsertKind == 0) {
          if (std::fabs(ex) > std::fabs(ey)) ey = 0;
          else ex = 0;
        }
        int x2 = Nearest((FInsertLeft + ex) * FScale), y2 = Nearest((FInsertTop + ey) * FScale);
        cross(x2, y2);
        c->MoveTo(x, y);
        c->LineTo(x2, y2);
      }
    } else {
      int x2 = Nearest((FInsertLeft + FInsertWidth) * FScale), y2 = Nearest((FInsertTop + FInsertHeight) * FScale);
      // Rectangle leaves out its right and bottom edge, so one pixel is added to each.
      c->Rectangle(std::min(x, x2), std::min(y, y2), std::max(x, x2) + 1, std::max(y, y2) + 1);
    }
    c->Brush()->SetStyle(bsSolid);
  }
  if (FMode == dmSelectionRect && FMouseIsDown) {
    c->Pen()->SetColor(0xC0C0C0);
    c->Pen()->SetStyle(psDot);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(FSelectionRect);
    c->Brush()->SetStyle(bsSolid);
    c->Pen()->SetStyle(psSolid);
  }
}

// Grid types 1 and 2 are drawn as lines, the others as dots.
void TfrxDesignerWorkspace::DrawGrid(TCanvas* Canvas) {
  int w = ClientWidth(), h = ClientHeight();
  if (FGridType == 1 || FGridType == 2) {
    TColor base = GridLCD ? 0xE2E2E2 : 0xE8E8E8;
    double s = FGridType == 1 ? 3.77953 : 9.6;
    int limit = std::max(w, h);
    for (int k = 0;; ++k) {
      int p = Nearest(k * FScale * s);
      if (p >= limit) break;
      // Type 1 shows only every fifth line. Of the lines drawn, each tenth step has the darker
      // colour.
      if (FGridType == 1 && k % 5 != 0) continue;
      Canvas->Pen()->SetColor(k % 10 == 0 ? base : base + 0x101010);
      Canvas->MoveTo(p, 0);
      Canvas->LineTo(p, h);
      Canvas->MoveTo(0, p);
      Canvas->LineTo(w, p);
    }
    return;
  }
  double sx = GridX * FScale, sy = GridY * FScale;
  // Dots 2 pixels apart or closer would fill the page with grey. The test also keeps the loops
  // below from running forever on a step of zero.
  if (sx <= 2 || sy <= 2) return;
  TColor dot = FGridType == 3 ? clBlack : 0x808080;
  for (int ky = 0;; ++ky) {
    int y = Nearest(ky * sy);
    if (y >= h) break;
    for (int kx = 0;; ++kx) {
      int x = Nearest(kx * sx);
      if (x >= w) break;
      Canvas->SetPixels(x, y, dot);
    }
  }
}

void TfrxDesignerWorkspace::DrawObjects(TCanvas* Canvas) {
  // Aligned objects are put in place before the drawing reads their positions.
  if (auto* page = dynamic_cast<TfrxReportPage*>(FPage)) page->ApplyChildAlign();
  // The list order is the stacking order, which is why MouseDown searches it from the end.
  // LayoutBands keeps the bands at the front, so they lie under their objects.
  for (TfrxComponent* c : *FObjects)
    if (IsReportComponent(c)) DrawObject(Canvas, c);
  if (!FMouseIsDown && SelectedCount() != 0) DrawHandles(Canvas);
}

void TfrxDesignerWorkspace::DrawObject(TCanvas* Canvas, TfrxComponent* Obj) {
  auto* rc = static_cast<TfrxReportComponent*>(Obj);
  rc->SetDesigning(true);
  rc->Draw(Canvas, FScale, FScale, 0, 0);
  auto setFont = [&](bool Bold) {
    Canvas->Font()->SetName("Tahoma");
    // The text follows the scale but never drops below size 1: at 0.05 the size would round to 0.
    Canvas->Font()->SetSize(std::max(1, Nearest(8 * FScale)));
    Canvas->Font()->SetColor(clBlack);
    Canvas->Font()->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
  };
  if (TfrxBand* band = AsBand(Obj)) {
    bool data = dynamic_cast<TfrxDataBand*>(band) != nullptr;
    Canvas->Pen()->SetColor(0x808080);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Brush()->SetStyle(bsClear);
    if (!band->Vertical()) {
      // This changes the band itself, not just the picture: horizontal bands always start at the
      // left edge.
      if (band->Left() != 0) band->SetLeft(0);
      // Top is where the band's contents begin. The caption stands above it, in the room
      // LayoutBands leaves between bands.
      int top = Nearest((band->Top() - FBandCaptionHeight) * FScale);
      Canvas->Rectangle(0, top, Nearest(band->Width() * FScale) + 1, Nearest((band->Top() + band->Height()) * FScale));
      if (FShowBandCaptions) {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(data ? 0xEEBB00 : clBtnFace);
        Canvas->FillRect(Rect(1, top + 1, Nearest(band->Width() * FScale) - 1, Nearest(band->Top() * FScale)));
        Canvas->Brush()->SetStyle(bsClear);
        setFont(true);
        String kind = band->BandKindName();
        Canvas->TextOut(6, top + 2, kind);
        int x = 6 + Canvas->TextWidth(kind);
        setFont(false);
        Canvas->TextOut(x, top + 2, ": " + band->Name());
        String right;
        if (auto* db = dynamic_cast<TfrxDataBand*>(band)) {
          // The data set's alias comes first, then a fixed row count. A count of zero leaves the
          // text empty.
          if (db->DataSet() != nullptr && db->Report() != nullptr) right = db->Report()->GetAlias(db->DataSet());
          else if (db->RowCount() != 0) right = IntToStr(db->RowCount());
          // The data-source picture stands before the text (at its place when there is none).
          if (FScale > 0.7)
            Canvas->Draw(Nearest(band->Width() * FScale - Canvas->TextWidth(right) - 20), Nearest(4 * FScale) + top,
                         FBandBitmap.get());
        } else if (auto* gh = dynamic_cast<TfrxGroupHeader*>(band)) {
          right = gh->Condition();
        }
        if (!right.empty())
          Canvas->TextOut(Nearest(band->Width() * FScale) - Canvas->TextWidth(right) - 3, top + 3, right);
      }
      if (auto* db = dynamic_cast<TfrxDataBand*>(band); db != nullptr && db->Columns() > 1) {
        Canvas->Pen()->SetColor(clBlack);
        Canvas->Pen()->SetStyle(psDot);
        for (int i = 0; i < db->Columns(); ++i) {
          // Column i begins after i widths and gaps: with 200 and 10 the dotted boxes start at 0,
          // 210 and 420.
          double x = i * (db->ColumnWidth() + db->ColumnGap());
          Canvas->Rectangle(Nearest(x * FScale), Nearest(band->Top() * FScale), Nearest((x + db->ColumnWidth()) * FScale),
                            Nearest((band->Top() + band->Height()) * FScale));
        }
        Canvas->Pen()->SetStyle(psSolid);
      }
    } else {
      // The counterpart for vertical bands: they start at the top edge and have the caption on
      // their left.
      if (band->Top() != 0) band->SetTop(0);
      int left = Nearest((band->Left() - FBandCaptionHeight) * FScale);
      Canvas->Rectangle(left, 0, Nearest((band->Left() + band->Width()) * FScale) + 1, Nearest(band->Height() * FScale));
      if (FShowBandCaptions) {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(data ? 0xEEBB00 : clBtnFace);
        Canvas->FillRect(Rect(left + 1, 1, Nearest(band->Left() * FScale), Nearest(band->Height() * FScale)));
        // Reading upwards: the name at the bottom, the kind above it.
        Canvas->Brush()->SetStyle(bsClear);
        setFont(false);
        // The angle is in tenths of a degree, so 900 turns the text to run upwards from its
        // starting point. That is why each start is placed a text width further down.
        Canvas->Font()->SetOrientation(900);
        String name = band->Name();
        int nameWidth = Canvas->TextWidth(name);
        Canvas->TextOut(left + 2, nameWidth + 4, name);
        setFont(true);
        Canvas->Font()->SetOrientation(900);
        String kind = band->BandKindName() + ": ";
        // With a name 40 wide and a kind 60 wide, the name starts at 44 and runs up to 4, while
        // the kind starts at 106 and runs up to 46. Read upwards, the kind comes first.
        Canvas->TextOut(left + 2, nameWidth + 4 + Canvas->TextWidth(kind) + 2, kind);
        Canvas->Font()->SetOrientation(0);
      }
    }
    Canvas->Brush()->SetStyle(bsSolid);
  } else if (auto* view = dynamic_cast<TfrxView*>(Obj);
             view != nullptr && ShowEdges && !IsLine(Obj) && view->Frame()->Typ().ToInt() != 15) {
    // Short corner marks show where a view lies. They are measured in page units, so a mark of 3
    // units is 6 pixels long at scale 2.
    double x = Obj->AbsLeft(), y = Obj->AbsTop(), w = Obj->Width(), h = Obj->Height();
    Canvas->Pen()->SetColor(clBlack);
    Canvas->Pen()->SetStyle(psSolid);
    auto line = [&](double x1, double y1, double x2, double y2) {
      Canvas->MoveTo(Nearest(x1 * FScale), Nearest(y1 * FScale));
      Canvas->LineTo(Nearest(x2 * FScale), Nearest(y2 * FScale));
    };
    line(x, y + 3, x, y);
    line(x, y, x + 4, y);
    line(x, y + h - 3, x, y + h);
    line(x, y + h, x + 4, y + h);
    line(x + w - 3, y, x + w, y);
    line(x + w, y, x + w, y + 4);
    line(x + w - 3, y + h, x + w, y + h);
    line(x + w, y + h, x + w, y + h - 4);
  }
  // A red flag where a script procedure is attached.
  bool hasEvent = !rc->OnAfterData().empty() || !rc->OnAfterPrint().empty() || !rc->OnBeforePrint().empty() ||
                  !rc->OnPreviewClick().empty() || (AsBand(Obj) != nullptr && !AsBand(Obj)->OnAfterCalcHeight().empty());
  // Dialog controls have events of their own, and any one of them is enough for the flag.
  if (auto* control = dynamic_cast<TfrxDialogControl*>(Obj)) {
    for (const String* e : {&control->OnClick, &control->OnDblClick, &control->OnEnter, &control->OnExit,
                            &control->OnKeyDown, &control->OnKeyPress, &control->OnKeyUp, &control->OnMouseDown,
                            &control->OnMouseMove, &control->OnMouseUp})
      hasEvent = hasEvent || !e->empty();
  }
  if (hasEvent) {
    double x = Obj->AbsLeft(), y = Obj->AbsTop();
    // On a horizontal band the flag moves up into the caption: with a caption of 16 the shift is
    // -14, and the flag starts 13 above the band's top.
    double d = IsHorizontalBand(Obj) ? 2 - FBandCaptionHeight : 0;
    Canvas->Pen()->SetColor(clRed);
    // Each column starts one unit lower and is two shorter than the one before, which makes a
    // triangle pointing right.
    const int lengths[] = {7, 5, 3, 1};
    for (int i = 0; i < 4; ++i) {
      Canvas->MoveTo(Nearest((x + 2 + i) * FScale), Nearest((y + d + 1 + i) * FScale));
      Canvas->LineTo(Nearest((x + 2 + i) * FScale), Nearest((y + d + 1 + i + lengths[i]) * FScale));
    }
  }
}

void TfrxDesignerWorkspace::DrawHandles(TCanvas* Canvas) {
  int n = FScale < 0.7 ? 3 : FScale <= 1.7 ? 5 : 7;
  // With several objects selected, this one's lower right handle gets its own colour, because
  // Hover offers scaling there.
  TComponent* outermost = FSelectedObjects->size() > 1 ? OutermostSelected() : nullptr;
  // Inverted rather than painted, so that a handle shows on a dark object as on the page.
  Canvas->Pen()->SetMode(pmXor);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetWidth(1);
  auto handle = [&](double X, double Y, TColor Color) {
    int cx = Nearest(X * FScale), cy = Nearest(Y * FScale);
    Canvas->Pen()->SetColor(Color);
    // A square of n lines centred on the point: with n = 5 it covers 2 pixels on each side of the
    // centre.
    for (int row = 0; row < n; ++row) {
      Canvas->MoveTo(cx - n / 2, cy - n / 2 + row);
      Canvas->LineTo(cx - n / 2 + n, cy - n / 2 + row);
    }
  };
  for (TfrxComponent* c : *FSelectedObjects) {
    if (c == FPage || !IsReportComponent(c)) continue;
    double x = c->AbsLeft(), y = c->AbsTop(), w = c->Width(), h = c->Height();
    // A line gets a handle at each end only. On a straight line the four corners coincide in
    // pairs, and two handles inverted at one place would cancel each other out.
    if (IsLine(c)) {
      handle(x, y, clWhite);
      handle(x + w, y + h, clWhite);
      continue;
    }
    handle(x, y, clWhite);
    handle(x + w, y, clWhite);
    handle(x, y + h, clWhite);
    handle(x + w, y + h, c == outermost ? TColor(0x808000) : clWhite);
    if (FSelectedObjects->size() == 1) {
      handle(x + w / 2, y, clWhite);
      handle(x + w / 2, y + h, clWhite);
      handle(x, y + h / 2, clWhite);
      handle(x + w, y + h / 2, clWhite);
    }
  }
  // The pen must go back to normal, or later drawing on this canvas would be inverted as well.
  Canvas->Pen()->SetMode(pmCopy);
  Canvas->Brush()->SetColor(FColor);
}

// --- hit tests ---

bool TfrxDesignerWorkspace::Contains(TfrxComponent* Obj, int X, int Y) const {
  double px = X / FScale, py = Y / FScale;
  TfrxFloatRect r = AbsRect(Obj);
  // A line drawn backwards has its edges reversed, and the range tests below need them in order.
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  // Something without width or height could hardly be hit, so it gets 4 units on either side in
  // that direction.
  double rt = Obj->Width() == 0 ? 4 : 0;
  double bt = Obj->Height() == 0 && Obj->Width() != 0 ? 4 : 0;
  double lt = rt, tt = bt;
  // The caption belongs to the band for clicking, although it lies outside the band's own bounds.
  if (IsHorizontalBand(Obj)) tt = FBandCaptionHeight;
  if (IsVerticalBand(Obj)) lt = FBandCaptionHeight;
  if (IsDiagonalLine(Obj)) {
    if (px < r.Left - 5 || px > r.Right + 5 || py < r.Top - 5 || py > r.Bottom + 5) return false;
    double k = Obj->Height() / Obj->Width();
    // The vertical offset from the line times the cosine of its slope is the true distance. For a
    // line from 0,0 to 100,100 the point 50,56 is 6 * 0.707 = 4.2 away, which is a hit.
    double dist = std::fabs(k * (px - Obj->AbsLeft()) - (py - Obj->AbsTop())) * std::cos(std::atan(k));
    return dist < 5;
  }
  return r.Left - lt <= px && px <= r.Right + rt && r.Top - tt <= py && py <= r.Bottom + bt;
}

// The tolerance is in page units, not pixels, so at scale 2 the 5 units span 10 pixels.
bool TfrxDesignerWorkspace::HandleHit(double HX, double HY, int X, int Y) const {
  double px = X / FScale, py = Y / FScale;
  return px >= HX - 2 && px <= HX + 3 && py >= HY - 2 && py <= HY + 3;
}

// Decides what a press at this point would do and shows it by the cursor. MouseDown acts on the
// mode left here, so this must run before the press.
void TfrxDesignerWorkspace::Hover(TShiftState Shift, int X, int Y) {
  int count = SelectedCount();
  if (count == 1) {
    TfrxComponent* c = (*FSelectedObjects)[0];
    double x = c->AbsLeft(), y = c->AbsTop(), w = c->Width(), h = c->Height();
    // The position in these arrays plus one is the handle's number: 1 top left, 2 bottom right, 3
    // top right, 4 bottom left, 5 right, 6 left, 7 top, 8 bottom. The first match wins, so on a
    // small object a corner beats an edge.
    const double hx[] = {x, x + w, x + w, x, x + w, x, x + w / 2, x + w / 2};
    const double hy[] = {y, y + h, y, y + h, y + h / 2, y + h / 2, y, y + h};
    Byte t = 0;
    for (int i = 0; i < 8; ++i)
      if (HandleHit(hx[i], hy[i], X, Y)) {
        t = static_cast<Byte>(i + 1);
        break;
      }
    // A line can only be dragged by its ends. On a vertical line the upper end is found as corner
    // 1 and becomes 7, so just the height changes. The ends of a diagonal line get the numbers 9
    // and 10.
    if (IsLine(c)) {
      if (IsDiagonalLine(c)) t = t == 1 ? 9 : t == 2 ? 10 : 0;
      else if (w == 0) t = (t == 1 || t == 3) ? 7 : (t == 2 || t == 4) ? 8 : 0;
      else if (h == 0) t = (t == 1 || t == 4) ? 6 : (t == 2 || t == 3) ? 5 : 0;
    }
    FCursorType = t;
    FMode = t == 0 ? dmIdle : dmSize;
    static const TCursor cursors[] = {crDefault,  crSizeNWSE, crSizeNWSE, crSizeNESW, crSizeNESW, crSizeWE,
                                      crSizeWE,   crSizeNS,   crSizeNS,   crCross,    crCross};
    SetCursor(cursors[t]);
  } else if (count == 0) {
    SetCursor(crDefault);
    FMode = dmIdle;
  } else {
    TfrxComponent* o = OutermostSelected();
    if (o != nullptr && HandleHit(o->AbsLeft() + o->Width(), o->AbsTop() + o->Height(), X, Y)) {
      FMode = dmScale;
      SetCursor(crSizeNWSE);
    } else {
      FMode = dmIdle;
      SetCursor(crDefault);
    }
  }
  // Band edges are tried only when no handle was hit, so the handles of a selected object near an
  // edge stay usable.
  if (FMode != dmSize && FMode != dmScale) {
    SetCursor(crDefault);
    FMode = dmIdle;
    for (TfrxComponent* c : *FObjects) {
      TfrxBand* b = AsBand(c);
      if (b == nullptr) continue;
      // A horizontal band is resized by its bottom edge and a vertical one by its right edge, each
      // found within 2 units.
      if (!b->Vertical() && std::fabs(Y / FScale - (b->Top() + b->Height())) <= 2) {
        SetCursor(crVSplit);
        FMode = dmSizeBand;
        FSizedBand = b;
        break;
      }
      if (b->Vertical() && std::fabs(X / FScale - (b->Left() + b->Width())) <= 2) {
        SetCursor(crHSplit);
        FMode = dmSizeBand;
        FSizedBand = b;
        break;
      }
    }
  }
  if (Shift.Contains(ssAlt)) {
    // Alt overrides the handles and edges found above, so with Alt held and no text object under
    // the mouse the mode is idle.
    SetCursor(crDefault);
    FMode = dmIdle;
    // A text object is found a little beyond its edges: 4 units left and right of one
    // without width, 4 above and below any other.
    const double px = X / FScale, py = Y / FScale;
    for (TfrxComponent* c : *FObjects) {
      if (dynamic_cast<TfrxCustomMemoView*>(c) == nullptr) continue;
      TfrxFloatRect r = AbsRect(c);
      if (r.Left > r.Right) std::swap(r.Left, r.Right);
      if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
      const double wide = c->Width() == 0 ? 4 : 0, high = c->Width() == 0 ? 0 : 4;
      if (px >= r.Left - wide && px <= r.Right + wide && py >= r.Top - high && py <= r.Bottom + high) {
        FInplaceObject = c;
        SetCursor(crIBeam);
        FMode = dmInplaceEdit;
        break;
      }
    }
  }
}

// --- mouse ---

bool TfrxDesignerWorkspace::Snap(double& DX, double& DY, TShiftState Shift) {
  // Alt reverses the grid setting while it is held: it frees the movement when aligning is on and
  // aligns when it is off.
  bool align = GridAlign != Shift.Contains(ssAlt);
  if (align) {
    // A step under one grid cell is refused and the caller keeps its old reference point, so small
    // movements add up until they fill a cell.
    if (std::fabs(DX) < GridX && std::fabs(DY) < GridY) return false;
    // Whole cells are cut off towards zero, alike in both directions. With a grid of 8, a move of
    // 19 applies 16, and the other 3 count towards the next step.
    DX = std::trunc(DX / GridX) * GridX;
    DY = std::trunc(DY / GridY) * GridY;
  }
  bool skip = false;
  CheckMove(DX, DY, skip);
  return !skip;
}

// Takes every step as it is. Snap treats a step as refused when Skip comes back true.
void TfrxDesignerWorkspace::CheckMove(double& DX, double& DY, bool& Skip) {
  (void)DX;
  (void)DY;
  (void)Skip;
}

void TfrxDesignerWorkspace::ReportPosition() {
  if (!OnPositionChange) return;
  if (FMode == dmScale && FMouseIsDown) {
    // While scaling: the scaled size and the factors, which the status bar shows as percents.
    const double w = FScaleRect.Right - FScaleRect.Left, h = FScaleRect.Bottom - FScaleRect.Top;
    const double sw = FScaleRectStart.Right - FScaleRectStart.Left, sh = FScaleRectStart.Bottom - FScaleRectStart.Top;
    // The last two values are factors against the size at the start: a selection grown from 100 to
    // 150 wide reports 1.5. A side that started at zero reports 1.
    OnPositionChange(this, {w, h, sw != 0 ? w / sw : 1, sh != 0 ? h / sh : 1});
    return;
  }
  if (FMode == dmSizeBand && FMouseIsDown && FSizedBand != nullptr) {
    // The band whose edge is dragged, whatever is selected.
    OnPositionChange(this, {FSizedBand->Left(), FSizedBand->Top(), FSizedBand->Width(), FSizedBand->Height()});
    return;
  }
  // With nothing selected the mouse position is sent, with no size.
  OnPositionChange(this, SelectedCount() == 0 ? TfrxFloatRect{FLastMouseX, FLastMouseY, 0, 0} : SelectionBounds());
}

// Starts a gesture in the mode Hover or BeginInsertion has prepared. Only an idle mode looks for
// an object under the mouse.
void TfrxDesignerWorkspace::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseDown(Button, Shift, X, Y);
  if (FObjectPaintSuspended) return;
  // DblClick raises this flag, and the next press is dropped so that it does not start a drag.
  if (FDblClicked) {
    FDblClicked = false;
    return;
  }
  // An open text editor is committed before the selection can change.
  if (FInplaceMemo->Visible()) FInplaceMemo->Commit();
  std::vector<TfrxComponent*> before = *FSelectedObjects;
  if (CanFocus()) SetFocus();
  FMouseIsDown = true;
  FLastMouseX = X / FScale;
  FLastMouseY = Y / FScale;
  bool looked = false;
  if (FMode == dmIdle) {
    looked = true;
    TfrxComponent* hit = nullptr;
    // Ctrl skips the search, so a selection rectangle can be started on top of an object.
    if (!Shift.Contains(ssCtrl))
      for (auto it = FObjects->rbegin(); it != FObjects->rend(); ++it)
        if (IsReportComponent(*it) && Contains(*it, X, Y)) {
          hit = *it;
          break;
        }
    if (hit == nullptr) {
      FSelectedObjects->assign(1, FPage);
      if (FPage == nullptr) FSelectedObjects->clear();
      FMode = dmSelectionRect;
      FSelectionRect = Rect(X, Y, X, Y);
    } else {
      // The page selected on its own counts as zero. It is taken out here so that it does not stay
      // in the list beside the object.
      if (SelectedCount() == 0) FSelectedObjects->clear();
      auto it = std::find(FSelectedObjects->begin(), FSelectedObjects->end(), hit);
      // Shift adds the object or takes it out. Without Shift, an object that is already selected
      // leaves the selection as it is, so that several can be dragged together.
      if (Shift.Contains(ssShift)) {
        if (it != FSelectedObjects->end()) FSelectedObjects->erase(it);
        else FSelectedObjects->push_back(hit);
      } else if (it == FSelectedObjects->end()) {
        FSelectedObjects->assign(1, hit);
      }
      if (FSelectedObjects->empty()) {
        if (FPage != nullptr) FSelectedObjects->push_back(FPage);
        FMode = dmIdle;
      } else {
        FMode = dmMove;
      }
    }
  } else if (FMode == dmScale) {
    TfrxFloatRect b = SelectionBounds();
    // SelectionBounds gives a width and height, while the scaling rectangle holds edges, so they
    // are converted here.
    FScaleRect = FScaleRectStart = {b.Left, b.Top, b.Left + b.Right, b.Top + b.Bottom};
    FScaleStored.clear();
    // The starting bounds are kept because each scaling step is computed from them and not from
    // the last step. The entries match the selection by position, so its order must not change
    // during the drag.
    for (TfrxComponent* c : *FSelectedObjects) FScaleStored.push_back({c->AbsLeft(), c->AbsTop(), c->Width(), c->Height()});
  } else if (FMode == dmInsertLine) {
    // A line is drawn from the point pressed, so its size starts at zero. Other objects keep their
    // default size until the mouse is dragged.
    FInsertWidth = 0;
    FInsertHeight = 0;
  }
  if (looked) {
    // ExpandSelectionByGroup repaints as well, and also sends the selection notice, so it is used
    // only if the selection really changed.
    if (before == *FSelectedObjects) Invalidate();
    else ExpandSelectionByGroup();
  }
  // The gesture ends here because MouseUp ignores every button but the left one.
  if (Button == mbRight && PopupMenu() != nullptr) {
    FMode = dmIdle;
    FMouseIsDown = false;
    Invalidate();
  }
}

// Grows a band until its children fit, and never shrinks it. If a child stands above the top, all
// move down: with tops -10 and 20 and the second 30 high, the band becomes at least 60 high and
// the tops become 0 and 30.
void TfrxDesignerWorkspace::FitBand(TfrxComponent* Band) {
  double bottom = 0, top = 0;
  for (TfrxComponent* c : Band->Objects()) {
    bottom = std::max(bottom, c->Top() + c->Height());
    top = std::min(top, c->Top());
  }
  if (Band->Height() < bottom - top) Band->SetHeight(bottom - top);
  if (top < 0)
    for (TfrxComponent* c : Band->Objects()) c->SetTop(c->Top() - top);
}

void TfrxDesignerWorkspace::MouseMove(TShiftState Shift, int X, int Y) {
  TPanel::MouseMove(Shift, X, Y);
  if (FObjectPaintSuspended) return;
  if (!FMouseIsDown) {
    if (!FInsertionPending) {
      Hover(Shift, X, Y);
    } else {
      // With no button down the waiting marker follows the mouse in grid steps, measured from
      // where it stands now.
      double dx = X / FScale - FInsertLeft, dy = Y / FScale - FInsertTop;
      if (Snap(dx, dy, Shift)) {
        FInsertLeft += dx;
        FInsertTop += dy;
        Invalidate();
      }
    }
    if (SelectedCount() == 0 && OnPositionChange) OnPositionChange(this, {X / FScale, Y / FScale, 0, 0});
    return;
  }
  // A drag past the visible part of the page scrolls the box by the overshoot.
  if (auto* box = dynamic_cast<TScrollBox*>(Parent())) {
    const TPoint p = box->ScreenToClient(ClientToScreen({X, Y}));
    // Gives how far the mouse is outside the box: -7 for a position of -7, 12 for 212 in a box of
    // 200, and 0 inside.
    auto overshoot = [](int V, int Extent) { return V < 0 ? V : V > Extent ? V - Extent : 0; };
    const int dx = overshoot(p.X, box->ClientWidth()), dy = overshoot(p.Y, box->ClientHeight());
    if (dx != 0) box->HorzScrollBar()->SetPosition(box->HorzScrollBar()->Position() + dx);
    if (dy != 0) box->VertScrollBar()->SetPosition(box->VertScrollBar()->Position() + dy);
  }
  if (FMode == dmSelectionRect) {
    FSelectionRect.Right = X;
    FSelectionRect.Bottom = Y;
    Invalidate();
    // The rulers mark the mouse while the band is drawn.
    if (OnPositionChange) OnPositionChange(this, {X / FScale, Y / FScale, 0, 0});
    return;
  }
  double dx = X / FScale - FLastMouseX, dy = Y / FScale - FLastMouseY;
  if (FMode == dmInsertObject || FMode == dmInsertLine) {
    // The step is measured from the marker's far corner, so the drag stretches the new object
    // while its starting corner stays.
    dx = X / FScale - (FInsertLeft + FInsertWidth);
    dy = Y / FScale - (FInsertTop + FInsertHeight);
    if (Snap(dx, dy, Shift)) {
      FInsertWidth += dx;
      FInsertHeight += dy;
      Invalidate();
      // The status bar shows the place and size the new object is given.
      if (OnPositionChange) OnPositionChange(this, {FInsertLeft, FInsertTop, FInsertWidth, FInsertHeight});
    }
    return;
  }
  if (!Snap(dx, dy, Shift)) return;
  auto& sel = *FSelectedObjects;
  switch (FMode) {
    case dmSizeBand:
      if (FSizedBand != nullptr) {
        Changed();
        if (IsVerticalBand(FSizedBand)) FSizedBand->SetWidth(FSizedBand->Width() + dx);
        else FSizedBand->SetHeight(FSizedBand->Height() + dy);
        FitBand(FSizedBand);
        LayoutBands();
      }
      break;
    case dmMove: {
      // A vertical band dragged on its own takes along the views within its width. This is done
      // only before the first change of the gesture, so views passed on the way are not picked up.
      if (!FModified && sel.size() == 1 && IsVerticalBand(sel[0])) {
        TfrxComponent* b = sel[0];
        for (TfrxComponent* c : *FObjects)
          if (dynamic_cast<TfrxView*>(c) != nullptr && c->Left() >= b->Left() - 0.0001 &&
              c->Left() + c->Width() <= b->Left() + b->Width() + 0.0001 && !IsSelected(c))
            sel.push_back(c);
      }
      // A vertical band spans the page height, so it moves sideways only.
      if (sel.size() >= 1 && IsVerticalBand(sel[0])) dy = 0;
      Changed();
      for (TfrxComponent* c : sel) {
        if (c == FPage) continue;
        c->SetLeft(c->Left() + dx);
        // Top is measured from the parent, so an object whose parent is selected already moves
        // down with it and would otherwise move twice.
        if (!IsSelected(c->Parent())) c->SetTop(c->Top() + dy);
      }
      break;
    }
    case dmSize: {
      if (sel.size() != 1) break;
      Changed();
      TfrxComponent* c = sel[0];
      double l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
      // A handle on the left or top moves the origin and takes the same amount off the size, so
      // the opposite edge stays: left 10 and width 50 with dx = 5 give 15 and 45, and the right
      // edge is still 60.
      switch (FCursorType) {
        case 1:
        case 9: l += dx; w -= dx; t += dy; h -= dy; break;
        case 2:
        case 10: w += dx; h += dy; break;
        case 3: t += dy; w += dx; h -= dy; break;
        case 4: l += dx; w -= dx; h += dy; break;
        case 5: w += dx; break;
        case 6: l += dx; w -= dx; break;
        case 7: t += dy; h -= dy; break;
        case 8: h += dy; break;
        default: break;
      }
      // A diagonal line keeps a negative size, because the sign tells which way it runs. Anything
      // else is turned the right way round.
      if (!IsDiagonalLine(c)) {
        // When an edge is dragged past the opposite one, the drag continues with the mirrored
        // handle. A width of 10 dragged by handle 5 with dx = -15 becomes -5, so the left moves
        // back by 5, the width is 5 and the handle becomes 6.
        static const Byte flipW[] = {0, 3, 4, 1, 2, 6, 5, 0, 0};
        static const Byte flipH[] = {0, 4, 3, 2, 1, 0, 0, 8, 7};
        static const Byte flipB[] = {0, 2, 1, 4, 3, 0, 0, 0, 0};
        bool nw = w < 0, nh = h < 0;
        if (nw) {
          l += w;
          w = -w;
        }
        if (nh) {
          t += h;
          h = -h;
        }
        if (FCursorType <= 8 && (nw || nh)) {
          FCursorType = nw && nh ? flipB[FCursorType] : nw ? flipW[FCursorType] : flipH[FCursorType];
          static const TCursor cursors[] = {crDefault, crSizeNWSE, crSizeNWSE, crSizeNESW, crSizeNESW,
                                            crSizeWE,  crSizeWE,   crSizeNS,   crSizeNS};
          SetCursor(cursors[FCursorType]);
        }
      }
      if (l < 0) l = 0;
      bool topDragged = FCursorType == 1 || FCursorType == 3 || FCursorType == 7;
      c->SetBounds(l, t, w, h);
      if (AsBand(c) != nullptr) {
        // Children are measured from the band's top, so they shift the opposite way and keep their
        // place on the page.
        if (topDragged)
          for (TfrxComponent* child : c->Objects()) child->SetTop(child->Top() - dy);
        FitBand(c);
        LayoutBands();
      }
      break;
    }
    case dmScale: {
      Changed();
      // A step that would bring an edge to or past the opposite one is ignored, so the scaled size
      // stays above zero.
      if (FScaleRect.Right + dx > FScaleRect.Left) FScaleRect.Right += dx;
      if (FScaleRect.Bottom + dy > FScaleRect.Top) FScaleRect.Bottom += dy;
      double sw = FScaleRectStart.Right - FScaleRectStart.Left, sh = FScaleRectStart.Bottom - FScaleRectStart.Top;
      double kx = sw != 0 ? (FScaleRect.Right - FScaleRect.Left) / sw : 1;
      double ky = sh != 0 ? (FScaleRect.Bottom - FScaleRect.Top) / sh : 1;
      for (size_t i = 0; i < sel.size() && i < FScaleStored.size(); ++i) {
        TfrxComponent* c = sel[i];
        const TfrxFloatRect& s = FScaleStored[i];
        // Distances from the selection's corner are stretched, not the positions themselves: with
        // the corner at 100 and a factor of 1.5, an object at 140 goes to 160.
        double left = (s.Left - FScaleRectStart.Left) * kx + FScaleRectStart.Left;
        double top = (s.Top - FScaleRectStart.Top) * ky + FScaleRectStart.Top;
        // The stored top is measured from the page but SetBounds counts from the parent, so the
        // band's top is taken off.
        if (c->Parent() != nullptr && AsBand(c->Parent()) != nullptr) top -= c->Parent()->Top();
        c->SetBounds(left, top, s.Right * kx, s.Bottom * ky);
      }
      break;
    }
    default: return;
  }
  // The reference point moves by the step applied, not to the mouse, so what Snap cut off is not
  // lost.
  FLastMouseX += dx;
  FLastMouseY += dy;
  ReportPosition();
  Invalidate();
}

// Finishes the gesture: hands over the new object, fills the selection, opens the text editor or
// rounds the dragged bounds. The layout follows, as an object may have been dropped into another
// band.
void TfrxDesignerWorkspace::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || FObjectPaintSuspended) return;
  FMouseIsDown = false;
  std::vector<TfrxComponent*> before = *FSelectedObjects;
  bool selectionLooked = false;
  if (FInsertionPending && FInsertClass != nullptr) {
    double l = FInsertLeft, t = FInsertTop, w = FInsertWidth, h = FInsertHeight;
    double r = l + w, b = t + h;
    bool line = FInsertClass->InheritsFrom(TfrxCustomLineView::StaticClass());
    bool diagonal = line && FInsertKind != 0;
    // Makes a straight line run right or down with one side zero. Pressed at 50,20 and dragged by
    // -30,4, it starts at 20,20 and is 30 wide and 0 high.
    if (line && FInsertKind == 0) {
      if (w < 0) r = l + std::fabs(w);
      if (h < 0) b = t + std::fabs(h);
      if (std::fabs(w) > std::fabs(h)) {
        if (w < 0) {
          r = l;
          l = l + w;
        }
        b = t;  // a straight line keeps its longer leg
      } else {
        if (h < 0) {
          b = t;
          t = t + h;
        }
        r = l;
      }
    } else if (!diagonal) {
      // A drag this short is taken for a click, and the object gets the default size from
      // BeginInsertion.
      if ((w >= 0 && w < 4) || (h > 0 && h < 4)) {
        r = l + FInsertDefaultWidth;
        b = t + FInsertDefaultHeight;
      }
      if (l > r) std::swap(l, r);
      if (t > b) std::swap(t, b);
    }
    // The handler reads the place and size from these fields, so they are set before it is called.
    FInsertLeft = Cut8(l);
    FInsertTop = Cut8(t);
    FInsertWidth = Cut8(r - l);
    FInsertHeight = Cut8(b - t);
    if (OnInsertObject) OnInsertObject(this);
  } else if (FMode == dmSelectionRect) {
    selectionLooked = true;
    double l = std::min(FSelectionRect.Left, FSelectionRect.Right) / FScale;
    double r = std::max(FSelectionRect.Left, FSelectionRect.Right) / FScale;
    double t = std::min(FSelectionRect.Top, FSelectionRect.Bottom) / FScale;
    double b = std::max(FSelectionRect.Top, FSelectionRect.Bottom) / FScale;
    FSelectedObjects->clear();
    for (TfrxComponent* c : *FObjects) {
      // Bands are left out, since otherwise a rectangle drawn over a band's objects would select
      // the band as well.
      if (!IsReportComponent(c) || AsBand(c) != nullptr) continue;
      TfrxFloatRect a = AbsRect(c);
      double al = std::min(a.Left, a.Right), ar = std::max(a.Left, a.Right);
      double at = std::min(a.Top, a.Bottom), ab = std::max(a.Top, a.Bottom);
      // Touching the rectangle is enough. An object does not have to lie fully inside it.
      if (ar < l || al > r || ab < t || at > b) continue;
      if (IsDiagonalLine(c)) {
        // The band's corners must not all lie on one side of the line.
        double x0 = c->AbsLeft(), y0 = c->AbsTop(), w = c->Width(), h = c->Height();
        int pos = 0, neg = 0;
        for (double cx : {l, r})
          for (double cy : {t, b}) {
            // The sign tells on which side of the line a corner lies. For a line from 0,0 to
            // 100,100 and a rectangle from 60,0 to 80,20 all four are positive, so the line is
            // missed although the two bounding boxes overlap.
            double side = (cx - x0) * h - (cy - y0) * w;
            if (side > 0) ++pos;
            else if (side < 0) ++neg;
          }
        if (pos == 4 || neg == 4) continue;
      }
      FSelectedObjects->push_back(c);
    }
    if (FSelectedObjects->empty() && FPage != nullptr) FSelectedObjects->push_back(FPage);
  } else if (FMode == dmInplaceEdit && FInplaceObject != nullptr) {
    FSelectedObjects->assign(1, FInplaceObject);
    ExpandSelectionByGroup();
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(FInplaceObject)) FInplaceMemo->OpenOn(memo);
    FMode = dmIdle;
  } else if (FMode == dmMove || FMode == dmSize) {
    // The many small steps of a drag leave tiny fractions, which are cut off once at the end.
    for (TfrxComponent* c : *FSelectedObjects)
      if (c != FPage) c->SetBounds(Cut8(c->Left()), Cut8(c->Top()), Cut8(c->Width()), Cut8(c->Height()));
  } else if (FMode == dmSizeBand && FSizedBand != nullptr) {
    FSizedBand->SetHeight(Cut8(FSizedBand->Height()));
  }
  LayoutBands();
  if (!selectionLooked || before == *FSelectedObjects) Invalidate();
  else ExpandSelectionByGroup();
  FlushModified();
  FCursorType = 0;
  // The insertion handler may have armed the next insertion, whose mode must survive this call.
  if (!(FInsertionPending && FInsertClass != nullptr)) FMode = dmIdle;
  ReportPosition();
}

void TfrxDesignerWorkspace::DblClick() {
  TPanel::DblClick();
  EditSelected();
  // Raised after the editor call, so that the next MouseDown is ignored.
  FDblClicked = true;
}

// --- band layout ---

void TfrxDesignerWorkspace::LayoutBands() {
  auto* page = dynamic_cast<TfrxReportPage*>(FPage);
  // Anything but a report page counts as having the title first.
  bool titleFirst = page == nullptr || page->TitleBeforeHeader();
  std::vector<std::pair<String, TfrxComponent*>> keyed;
  for (TfrxComponent* c : *FObjects) {
    if (!IsHorizontalBand(c)) continue;
    // Headers and footers get fixed keys that keep them at the ends wherever they were dragged.
    // Other bands are ordered by their top, so dragging a band past another changes their order.
    double key;
    if (dynamic_cast<TfrxPageHeader*>(c) != nullptr) key = titleFirst ? 0.01 : 0;
    else if (dynamic_cast<TfrxReportTitle*>(c) != nullptr) key = titleFirst ? 0 : 0.01;
    else if (dynamic_cast<TfrxColumnHeader*>(c) != nullptr) key = 0.02;
    else if (dynamic_cast<TfrxReportSummary*>(c) != nullptr) key = 99999;
    else if (dynamic_cast<TfrxColumnFooter*>(c) != nullptr) key = 100000;
    else if (dynamic_cast<TfrxPageFooter*>(c) != nullptr) key = 100001;
    else key = std::fabs(c->Top());
    // A sorted list that takes duplicates: a band comes before the bands already in it with
    // the same key, so of two bands standing at one height the later one leads.
    String text = Format("%9.2f", {key});
    // The keys are padded to nine characters, so comparing texts gives the order of the numbers:
    // 50.00 gets more leading spaces than 120.00 and comes first.
    auto at = std::lower_bound(keyed.begin(), keyed.end(), text,
                               [](const std::pair<String, TfrxComponent*>& a, const String& b) { return a.first < b; });
    keyed.emplace(at, text, c);
  }
  double gap = SectionGaps[std::min<Byte>(FGridType, 4)];
  if (!FreeBands && !keyed.empty()) {
    TfrxComponent* prev = nullptr;
    for (auto& [key, band] : keyed) {
      double top;
      if (prev == nullptr) {
        top = FBandCaptionHeight;
      } else {
        // A band's top leaves room for its caption and is rounded to the grid. After a band at 16
        // that is 40 high, with a caption of 16, a gap of 2 and a grid of 8, 74 / 8 rounds to 9
        // and the top is 72.
        top = std::nearbyint((prev->Top() + prev->Height() + FBandCaptionHeight + BandsGap) / GridY) * GridY;
        // A header directly followed by a footer meets both conditions but still gets only one
        // gap.
        if ((IsHeaderBand(prev) && !IsHeaderBand(band)) || (IsFooterBand(band) && !IsFooterBand(prev))) top += gap;
      }
      band->SetTop(Cut8(top));
      prev = band;
    }
  }
  // Objects go into the band under their top, band by band: where free bands overlap, the
  // later band takes what lies in both.
  for (TfrxComponent* band : *FObjects) {
    if (!IsHorizontalBand(band)) continue;
    // A copy is walked because MoveInto changes the band's own list. The children first go back to
    // the band's parent at the same height on the page, so that each can be placed anew below.
    std::vector<TfrxComponent*> children = band->Objects();
    for (TfrxComponent* child : children) MoveInto(child, band->Parent(), child->Left(), child->AbsTop());
    for (TfrxComponent* v : *FObjects) {
      if (dynamic_cast<TfrxView*>(v) == nullptr || v->Parent() == band) continue;
      if (IsVerticalBand(v->Parent())) continue;  // the cells of a vertical band stay in it
      double absTop = v->AbsTop();
      // The top edge belongs to the band, with a little slack for rounding, and the bottom edge
      // does not, so an object exactly on the border goes to the band below.
      if (absTop >= band->Top() - 0.0001 && absTop < band->Top() + band->Height())
        MoveInto(v, band, v->Left(), absTop - band->Top());
    }
  }
  // A dialog control lies in the nearest earlier control that takes child controls and
  // holds its top-left corner, or on the page when none does.
  for (size_t i = 0; i < FObjects->size(); ++i) {
    auto* control = dynamic_cast<TfrxDialogControl*>((*FObjects)[i]);
    if (control == nullptr) continue;
    const double left = control->AbsLeft(), top = control->AbsTop();
    TfrxComponent* container = nullptr;
    // Counting down from i tries the nearest earlier control first and stops at the first one that
    // fits.
    for (size_t j = i; j-- > 0 && container == nullptr;) {
      auto* c = dynamic_cast<TfrxDialogControl*>((*FObjects)[j]);
      if (c == nullptr || c->Control() == nullptr || !c->Control()->ControlStyle().Contains(csAcceptsControls)) continue;
      if (LiesIn(c, control)) continue;  // never into what lies in it
      if (left >= c->AbsLeft() && left < c->AbsLeft() + c->Width() && top >= c->AbsTop() &&
          top < c->AbsTop() + c->Height())
        container = c;
    }
    TfrxComponent* parent = container != nullptr ? container : FPage;
    // A control already in the right parent is left alone, so its position is not recalculated.
    if (parent == nullptr || control->Parent() == parent) continue;
    const double originX = container != nullptr ? container->AbsLeft() : 0;
    const double originY = container != nullptr ? container->AbsTop() : 0;
    MoveInto(control, parent, left - originX, top - originY);
  }
  // Bands first, then the rest, each in their previous order.
  std::stable_partition(FObjects->begin(), FObjects->end(), [](TfrxComponent* c) { return AsBand(c) != nullptr; });
}

// --- keyboard ---

void TfrxDesignerWorkspace::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Asks for the arrow keys and all others, so that they reach KeyDown and do not move the focus
    // to another control.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS; return;
    case WM_ERASEBKGND: Message.Result = 1; return;  // painting covers everything
    case WM_MOVE:
      TPanel::Dispatch(Message);
      if (OnMove) OnMove(this);
      return;
    case CM_MOUSELEAVE:
      TPanel::Dispatch(Message);
      // When the mouse leaves, the waiting marker is parked, or it would stay behind on the page.
      if (!FMouseIsDown && FInsertionPending) {
        ParkInsertion();
        Invalidate();
      }
      return;
    default: TPanel::Dispatch(Message);
  }
}

// Enter edits and Delete deletes. The arrows move with Ctrl, resize with Shift, attach to a
// neighbour with Alt and select a neighbour on their own, with Ctrl winning over Shift and Shift
// over Alt.
void TfrxDesignerWorkspace::KeyDown(Word& Key, TShiftState Shift) {
  TPanel::KeyDown(Key, Shift);
  if (FObjectPaintSuspended) return;
  if (Shift.Contains(ssAlt) && !FMouseIsDown) {
    // Alt over a text object arms the in-place editor without a mouse move.
    TPoint p;
    if (GetCursorPos(p)) {
      p = ScreenToClient(p);
      Hover(Shift, p.X, p.Y);
    }
  }
  int dx = 0, dy = 0;
  switch (Key) {
    case VK_RETURN: EditSelected(); return;
    case VK_DELETE: DeleteSelected(); return;
    case VK_LEFT: dx = -1; break;
    case VK_UP: dy = -1; break;
    case VK_RIGHT: dx = 1; break;
    case VK_DOWN: dy = 1; break;
    default: return;
  }
  // Note the argument order: the first two methods take the vertical step first, the other two the
  // horizontal one.
  if (Shift.Contains(ssCtrl)) MoveSelected(dy, dx);
  else if (Shift.Contains(ssShift)) ResizeSelected(dy, dx);
  else if (Shift.Contains(ssAlt)) AttachToNeighbour(dx, dy);
  else SelectNeighbour(dx, dy);
  Key = 0;
}

void TfrxDesignerWorkspace::KeyUp(Word& Key, TShiftState Shift) {
  TPanel::KeyUp(Key, Shift);
  FlushModified();
}

void TfrxDesignerWorkspace::MoveSelected(int DY, int DX) {
  double dx = DX, dy = DY;
  // On the character grid a key press moves by a whole cell, 9.6 by 17, and on any other grid by
  // one unit.
  if (FGridType == 4) {
    dx *= 9.6;
    dy *= 17;
  }
  for (TfrxComponent* c : *FSelectedObjects) {
    if (c == FPage) continue;
    c->SetLeft(c->Left() + dx);
    c->SetTop(c->Top() + dy);
  }
  Changed();
  if (OnPositionChange) OnPositionChange(this, SelectionBounds());
  Invalidate();
}

void TfrxDesignerWorkspace::ResizeSelected(int DY, int DX) {
  double dx = DX, dy = DY;
  if (FGridType == 4) {
    dx *= 9.6;
    dy *= 17;
  }
  for (TfrxComponent* c : *FSelectedObjects) {
    if (c == FPage) continue;
    double w = c->Width();
    // The width is set first and then read back, and a negative result restores the old value.
    // Zero is allowed.
    c->SetWidth(w + dx);
    if (c->Width() < 0) c->SetWidth(w);
    double h = c->Height();
    c->SetHeight(h + dy);
    if (c->Height() < 0) c->SetHeight(h);
  }
  Changed();
  if (OnPositionChange) OnPositionChange(this, SelectionBounds());
  Invalidate();
}

namespace {

// Whether C lies in the strip S sweeps in the direction.
bool InBeam(const TfrxFloatRect& S, const TfrxFloatRect& C, int DX, int DY) {
  // The strip is as wide as the object and has no end in the direction of travel. It starts at the
  // object's far edge, so overlapping objects are in it too.
  if (DX > 0) return C.Right >= S.Left && C.Left <= 1e10 && C.Bottom >= S.Top && C.Top <= S.Bottom;
  if (DX < 0) return C.Left <= S.Right && C.Right >= -1e10 && C.Bottom >= S.Top && C.Top <= S.Bottom;
  if (DY > 0) return C.Bottom >= S.Top && C.Right >= S.Left && C.Left <= S.Right;
  return C.Top <= S.Bottom && C.Right >= S.Left && C.Left <= S.Right;
}

// Measures between matching edges and not across the gap: from a left edge at 10 to one at 60 is
// 50 however wide the object is. Zero or less means the other one does not lie ahead.
double AlongDistance(const TfrxFloatRect& S, const TfrxFloatRect& C, int DX, int DY) {
  if (DX > 0) return C.Left - S.Left;
  if (DX < 0) return S.Right - C.Right;
  if (DY > 0) return C.Top - S.Top;
  return S.Bottom - C.Bottom;
}

}  // namespace

// Moves the selection to the nearest object in the arrow's direction. Objects straight ahead are
// preferred, and those at an angle are the second choice.
void TfrxDesignerWorkspace::SelectNeighbour(int DX, int DY) {
  if (SelectedCount() != 1) return;
  TfrxComponent* s = (*FSelectedObjects)[0];
  TfrxFloatRect S = AbsRect(s);
  TfrxComponent* best = nullptr;
  double bestScore = 1e10;
  for (TfrxComponent* c : *FObjects) {
    if (c == s || !IsReportComponent(c) || AsBand(c) != nullptr) continue;
    TfrxFloatRect C = AbsRect(c);
    double score;
    if (InBeam(S, C, DX, DY) && AlongDistance(S, C, DX, DY) > 0) {
      score = AlongDistance(S, C, DX, DY);
    } else {
      bool half;
      if (DX > 0) half = C.Right >= S.Left && C.Bottom >= 0;
      else if (DX < 0) half = C.Left <= S.Right && C.Right >= 0 && C.Bottom >= 0;
      else if (DY > 0) half = C.Bottom >= S.Top && C.Right >= 0;
      else half = C.Top <= S.Bottom && C.Bottom >= 0 && C.Right >= 0;
      // Here a is the gap in the arrow's direction and b the gap across it.
      double a = DX > 0 ? C.Left - S.Right : DX < 0 ? S.Left - C.Right : DY > 0 ? C.Top - S.Bottom : S.Top - C.Bottom;
      double b;
      if (DX != 0) b = C.Top <= S.Top ? S.Top - C.Bottom : C.Top - S.Bottom;
      else b = C.Left <= S.Left ? S.Left - C.Right : C.Left - S.Right;
      // A candidate farther to the side than ahead is dropped, which limits the search to about 45
      // degrees.
      if (!half || b > a || (a == 0 && b == 0) || a < 0) continue;
      // The factor puts slanting candidates behind those straight ahead: gaps of 3 and 4 in a
      // client area of 800 by 600 score 5 * 1400 = 7000, while an object 300 straight ahead scores
      // 300.
      score = std::sqrt(a * a + b * b) * (ClientWidth() + ClientHeight());
    }
    if (score < bestScore) {
      bestScore = score;
      best = c;
    }
  }
  if (best == nullptr) return;
  FSelectedObjects->assign(1, best);
  if (OnPositionChange) OnPositionChange(this, SelectionBounds());
  ExpandSelectionByGroup();
}

// Moves the selected object until it touches the nearest one straight ahead. Unlike
// SelectNeighbour, it does not consider objects at an angle.
void TfrxDesignerWorkspace::AttachToNeighbour(int DX, int DY) {
  if (SelectedCount() != 1) return;
  TfrxComponent* s = (*FSelectedObjects)[0];
  TfrxFloatRect S = AbsRect(s);
  TfrxComponent* best = nullptr;
  double bestDistance = 1e10;
  for (TfrxComponent* c : *FObjects) {
    if (c == s || !IsReportComponent(c) || AsBand(c) != nullptr) continue;
    TfrxFloatRect C = AbsRect(c);
    double d = AlongDistance(S, C, DX, DY);
    if (!InBeam(S, C, DX, DY) || d <= 0) continue;
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  if (best == nullptr) return;
  auto* sm = dynamic_cast<TfrxDMPMemoView*>(s);
  auto* cm = dynamic_cast<TfrxDMPMemoView*>(best);
  double gap = 0;
  if (sm != nullptr && cm != nullptr) {
    TfrxFrameTypes st = sm->Frame()->Typ(), ct = cm->Frame()->Typ();
    // Between two dot-matrix texts one character cell stays free if either of the facing sides has
    // a frame line.
    if (DX < 0 && (st.Contains(ftLeft) || ct.Contains(ftRight))) gap = 9.6;
    if (DX > 0 && (st.Contains(ftRight) || ct.Contains(ftLeft))) gap = 9.6;
    if (DY < 0 && (st.Contains(ftTop) || ct.Contains(ftBottom))) gap = 17;
    if (DY > 0 && (st.Contains(ftBottom) || ct.Contains(ftTop))) gap = 17;
  }
  // Positions relative to the parents.
  double offX = s->AbsLeft() - s->Left(), offY = s->AbsTop() - s->Top();
  // The facing edges meet: with a neighbour at 200, a width of 50 and no gap, the object goes to
  // 150, less the parent's offset.
  if (DX > 0) s->SetLeft(best->AbsLeft() - s->Width() - gap - offX);
  else if (DX < 0) s->SetLeft(best->AbsLeft() + best->Width() + gap - offX);
  else if (DY > 0) s->SetTop(best->AbsTop() - s->Height() - gap - offY);
  else s->SetTop(best->AbsTop() + best->Height() + gap - offY);
  Changed();
  if (OnPositionChange) OnPositionChange(this, SelectionBounds());
  Invalidate();
}

void TfrxDesignerWorkspace::GroupSelected() {
  if (SelectedCount() == 0) return;
  // The old group numbers are cleared before the used ones are collected, so a number that only
  // this selection held is free again.
  for (TfrxComponent* c : *FSelectedObjects) c->SetGroupIndex(0);
  std::vector<int> used;
  for (TfrxComponent* c : *FObjects)
    if (IsReportComponent(c)) used.push_back(c->GroupIndex());
  // The lowest free number from 1 is taken, since 0 means no group: with 0, 1 and 3 in use the new
  // group is 2.
  int n = 1;
  while (std::find(used.begin(), used.end(), n) != used.end()) ++n;
  for (TfrxComponent* c : *FSelectedObjects) c->SetGroupIndex(n);
}

void TfrxDesignerWorkspace::UngroupSelected() {
  if (SelectedCount() == 0) return;
  for (TfrxComponent* c : *FSelectedObjects) c->SetGroupIndex(0);
}
