/*
 * Lays out, paints and runs a row of record navigation buttons. The view info lists the visible
 * buttons of a set in records, paints them and turns mouse input into clicks; a click goes to the
 * button's own handler, else through the set's event to DoButtonClick and the navigator's
 * DoAction. Changes to a button or the image list travel the other way, through the owner's
 * ButtonsLayoutChanged. One index selects a button's action, default hint and default glyph.
 * Records point at buttons the set owns, and FHot and FPressed index the records, so Calculate
 * must run again after the visible buttons change.
 */
#include "suite/editors-extra/cxNavigator.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CursorPictures.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxContainer.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "suite/foundation/dxThemeManager.h"

TRAVEL_IMPLEMENT_CLASS(TcxNavigatorButton, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxCustomNavigatorButtons, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxNavigatorControlButtons, TcxCustomNavigatorButtons)
TRAVEL_IMPLEMENT_CLASS(TcxNavigatorControlNotifier, TObject)

const TResStringRec cxNavigatorHint_First{62600, "First record"};
const TResStringRec cxNavigatorHint_PriorPage{62601, "Prior page"};
const TResStringRec cxNavigatorHint_Prior{62602, "Prior record"};
const TResStringRec cxNavigatorHint_Next{62603, "Next record"};
const TResStringRec cxNavigatorHint_NextPage{62604, "Next page"};
const TResStringRec cxNavigatorHint_Last{62605, "Last record"};
const TResStringRec cxNavigatorHint_Insert{62606, "Insert record"};
const TResStringRec cxNavigatorHint_Delete{62607, "Delete record"};
const TResStringRec cxNavigatorHint_Edit{62608, "Edit record"};
const TResStringRec cxNavigatorHint_Post{62609, "Post edit"};
const TResStringRec cxNavigatorHint_Cancel{62610, "Cancel edit"};
const TResStringRec cxNavigatorHint_Refresh{62611, "Refresh data"};
const TResStringRec cxNavigatorHint_SaveBookmark{62612, "Save Bookmark"};
const TResStringRec cxNavigatorHint_GotoBookmark{62613, "Goto Bookmark"};
const TResStringRec cxNavigatorHint_Filter{62614, "Filter data"};
const TResStringRec cxNavigator_DeleteRecordQuestion{62615, "Delete record?"};
const TResStringRec cxNavigator_ConfirmCaption{62616, "Confirm"};

namespace {
// Indexed by button, so the order must follow the NBDI_ constants: the button created with index 7
// gets "Delete record".
const TResStringRec* const HintRecords[NavigatorButtonCount] = {
    &cxNavigatorHint_First,  &cxNavigatorHint_PriorPage, &cxNavigatorHint_Prior,        &cxNavigatorHint_Next,
    &cxNavigatorHint_NextPage, &cxNavigatorHint_Last,    &cxNavigatorHint_Insert,       &cxNavigatorHint_Delete,
    &cxNavigatorHint_Edit,   &cxNavigatorHint_Post,      &cxNavigatorHint_Cancel,       &cxNavigatorHint_Refresh,
    &cxNavigatorHint_SaveBookmark, &cxNavigatorHint_GotoBookmark, &cxNavigatorHint_Filter};

// Also the mask colour given to AddMasked, so what stays in it is transparent in the finished list
// and no glyph may use it for a visible pixel.
constexpr TColor GlyphBack = TColor(0x008080);  // olive: red 128, green 128, blue 0

// Draws the default glyph of an index into a 12 x 11 bitmap on the olive background.
void PaintDefaultGlyph(TCanvas* C, int Index) {
  C->Brush()->SetColor(GlyphBack);
  C->FillRect(Rect(0, 0, 12, 11));
  C->Brush()->SetColor(clBlack);
  C->Pen()->SetColor(clBlack);
  // Rect excludes its right and bottom edges: bar(2) fills columns 2 and 3, rows 1 to 9.
  auto bar = [&](int x) { C->FillRect(Rect(x, 1, x + 2, 10)); };
  // A solid triangle pointing left (tip at x) or right (tip at x), 9 high.
  auto left = [&](int x) {
    // Each column is two pixels taller than the one before: column x holds row 5 alone, column x +
    // 4 rows 1 to 9.
    for (int i = 0; i < 5; ++i) C->FillRect(Rect(x + i, 5 - i, x + i + 1, 6 + i));
  };
  auto right = [&](int x) {
    for (int i = 0; i < 5; ++i) C->FillRect(Rect(x - i, 5 - i, x - i + 1, 6 + i));
  };
  // An index without a case leaves the cell in the mask colour, which makes an empty picture.
  switch (Index) {
    case NBDI_FIRST: bar(2); left(5); break;
    case NBDI_PRIORPAGE: left(1); left(6); break;
    case NBDI_PRIOR: left(4); break;
    case NBDI_NEXT: right(7); break;
    case NBDI_NEXTPAGE: right(5); right(10); break;
    case NBDI_LAST: right(6); bar(8); break;
    case NBDI_INSERT: C->FillRect(Rect(5, 1, 7, 10)); C->FillRect(Rect(1, 5, 11, 7)); break;
    case NBDI_DELETE: C->FillRect(Rect(1, 5, 11, 7)); break;
    case NBDI_EDIT:  // a pencil: a diagonal stroke
      for (int i = 0; i < 8; ++i) C->FillRect(Rect(2 + i, 9 - i, 4 + i, 10 - i));
      break;
    case NBDI_POST:  // a check mark
      for (int i = 0; i < 3; ++i) C->FillRect(Rect(2 + i, 5 + i, 3 + i, 7 + i));
      for (int i = 0; i < 6; ++i) C->FillRect(Rect(5 + i, 7 - i, 6 + i, 9 - i));
      break;
    case NBDI_CANCEL:  // a cross
      for (int i = 0; i < 8; ++i) {
        C->FillRect(Rect(2 + i, 1 + i, 4 + i, 2 + i));
        C->FillRect(Rect(8 - i, 1 + i, 10 - i, 2 + i));
      }
      break;
    case NBDI_REFRESH:  // a ring open at the top right with an arrow head
      C->FillRect(Rect(3, 1, 8, 2)); C->FillRect(Rect(1, 3, 2, 8)); C->FillRect(Rect(10, 4, 11, 8));
      C->FillRect(Rect(3, 9, 9, 10)); C->FillRect(Rect(2, 2, 3, 3)); C->FillRect(Rect(2, 8, 3, 9));
      C->FillRect(Rect(9, 8, 10, 9)); C->FillRect(Rect(8, 0, 9, 4)); C->FillRect(Rect(7, 3, 10, 4));
      break;
    case NBDI_SAVEBOOKMARK:  // a bookmark ribbon with a plus
    case NBDI_GOTOBOOKMARK:  // a bookmark ribbon with an arrow
      C->FillRect(Rect(2, 0, 7, 8)); C->FillRect(Rect(2, 8, 3, 10)); C->FillRect(Rect(6, 8, 7, 10));
      if (Index == NBDI_SAVEBOOKMARK) {
        C->FillRect(Rect(9, 4, 10, 9)); C->FillRect(Rect(7, 6, 12, 7));
      } else {
        // The tip at column 11 puts the arrow in columns 7 to 11, clear of the ribbon, which ends
        // at column 6.
        right(11);
      }
      break;
    case NBDI_FILTER:  // a funnel
      for (int i = 0; i < 5; ++i) C->FillRect(Rect(1 + i, 1 + i, 11 - i, 2 + i));
      C->FillRect(Rect(5, 6, 7, 10));
      break;
  }
}
}  // namespace

// The list is built on the first call and shared by all later callers; it stays owned here, so
// callers must not free it.
TImageList* NavigatorImages() {
  static std::unique_ptr<TImageList> list;
  if (!list) {
    list = std::make_unique<TImageList>(12, 11);
    TBitmap strip;
    // One strip with a cell per button, fifteen cells making 180 x 11 pixels; the list cuts it at
    // its own width of 12, so image index and button index agree.
    strip.SetSize(12 * NavigatorButtonCount, 11);
    for (int i = 0; i < NavigatorButtonCount; ++i) {
      TBitmap one;
      one.SetSize(12, 11);
      PaintDefaultGlyph(one.Canvas(), i);
      strip.Canvas()->Draw(12 * i, 0, &one);
    }
    list->AddMasked(&strip, GlyphBack);
  }
  return list.get();
}

// The button ------------------------------------------------------------------------------------

TcxNavigatorButton::TcxNavigatorButton(TcxCustomNavigatorButtons* AButtons, int ADefaultIndex)
    : FButtons(AButtons), FDefaultIndex(ADefaultIndex) {}

TPersistent* TcxNavigatorButton::GetOwner() { return FButtons; }

void TcxNavigatorButton::Changed() {
  if (FButtons && FButtons->Owner()) FButtons->Owner()->ButtonsLayoutChanged();
}

void TcxNavigatorButton::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  // A hidden button takes no room in the row, so its change can wait: SetVisible reports one when
  // the button appears.
  if (FVisible) Changed();
}

void TcxNavigatorButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (FVisible) Changed();
}

void TcxNavigatorButton::SetVisible(bool Value) {
  // Marked before the comparison, so that assigning the current value still counts as an
  // assignment and gets stored.
  FIsVisibleAssigned = true;
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

void TcxNavigatorButton::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TcxNavigatorButton*>(Source)) {
    SetEnabled(b->Enabled());
    SetHint(b->Hint());
    SetImageIndex(b->ImageIndex());
    SetVisible(b->Visible());
    // Comes after SetVisible, which has just set the flag to true; otherwise a copied button would
    // count as assigned when its source does not.
    FIsVisibleAssigned = b->FIsVisibleAssigned;
    OnClick = b->OnClick;
    return;
  }
  TPersistent::Assign(Source);
}

// Both the button's own flag and the rule of the set must agree; the button needs a set here.
bool TcxNavigatorButton::IsEnabled() const { return FEnabled && FButtons->IsButtonEnabled(FDefaultIndex); }

String TcxNavigatorButton::GetEffectiveHint() const {
  return !FHint.empty() ? FHint : FButtons->GetButtonHint(FDefaultIndex);
}

// The button's own handler replaces everything else. Without one, the set's handler runs first and
// can set done to true to hold back the standard action.
void TcxNavigatorButton::Click() {
  if (OnClick) {
    OnClick(this);
    return;
  }
  bool done = false;
  if (FButtons->OnButtonClick) FButtons->OnButtonClick(FButtons, FDefaultIndex, done);
  if (!done) FButtons->DoButtonClick(FDefaultIndex);
}

TImageList* TcxNavigatorButton::GlyphImages() const {
  // The test must match the one in GlyphIndex, or an index for one list would be used in the
  // other.
  if (FButtons->Images() && FImageIndex >= 0) return FButtons->Images();
  return NavigatorImages();
}

int TcxNavigatorButton::GlyphIndex() const {
  return FButtons->Images() && FImageIndex >= 0 ? FImageIndex : FDefaultIndex;
}

TSize TcxNavigatorButton::GetGlyphSize() const {
  TImageList* l = GlyphImages();
  return {l->Width(), l->Height()};
}

// The button sets ---------------------------------------------------------------------------

TcxCustomNavigatorButtons::TcxCustomNavigatorButtons(IcxNavigatorOwner* AOwner) : FOwner(AOwner) {}

TcxCustomNavigatorButtons::~TcxCustomNavigatorButtons() {
  // Dropped first, because the callback left in the image list holds a pointer to this set and
  // checks the link before using it.
  FImagesLink.reset();
  if (FImagesWatch && FImages) FImagesWatch->RemoveSender(FImages);
  FImagesWatch.reset();
  DestroyButtons();
}

void TcxCustomNavigatorButtons::AfterConstruction() {
  TPersistent::AfterConstruction();
  CreateButtons();
  FConfirmDelete = true;
}

TPersistent* TcxCustomNavigatorButtons::GetOwner() { return FOwner ? FOwner->QueryOwnerComponent() : nullptr; }

void TcxCustomNavigatorButtons::CreateButtons() {
  FButtons.clear();
  for (int i = 0; i < NavigatorButtonCount; ++i) FButtons.push_back(std::make_unique<TcxNavigatorButton>(this, i));
}

void TcxCustomNavigatorButtons::DestroyButtons() { FButtons.clear(); }

void TcxCustomNavigatorButtons::SetImages(TImageList* Value) {
  if (FImages == Value) return;
  // The list's change callback is shared: ours is chained in front of the one that was there,
  // and goes quiet (passing changes on) once this set lets the list go or is destroyed.
  FImagesLink.reset();
  if (FImagesWatch && FImages) FImagesWatch->RemoveSender(FImages);
  FImages = Value;
  if (FImages) {
    // A list freed while the buttons still name it is forgotten: they draw their own
    // pictures again instead of reaching into the freed list.
    if (!FImagesWatch) {
      FImagesWatch = std::make_unique<TcxFreeNotificator>();
      FImagesWatch->OnComponentFreed = [this](TObject* Sender) {
        if (Sender == FImages) SetImages(nullptr);
      };
    }
    FImagesWatch->AddSender(FImages);
    // Only the lifetime of this object matters, not its value: resetting it expires the weak
    // pointer in the callback. A list given, taken away and given again carries two callbacks, the
    // older one only passing the change on.
    FImagesLink = std::make_shared<int>(0);
    std::weak_ptr<int> link = FImagesLink;
    TNotifyEvent previous = FImages->OnChange();
    FImages->SetOnChange([this, link, previous](TObject* Sender) {
      if (!link.expired() && FOwner) FOwner->ButtonsLayoutChanged();
      if (previous) previous(Sender);
    });
    if (FOwner && FOwner->QueryOwnerComponent()) FImages->FreeNotification(FOwner->QueryOwnerComponent());
  }
  if (FOwner) FOwner->ButtonsLayoutChanged();
}

void TcxCustomNavigatorButtons::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxCustomNavigatorButtons*>(Source)) {
    for (int i = 0; i < NavigatorButtonCount; ++i) Buttons(i)->Assign(s->Buttons(i));
    SetConfirmDelete(s->ConfirmDelete());
    SetImages(s->Images());
    return;
  }
  TPersistent::Assign(Source);
}

// The common rule for every index; a derived set can add its own. Without an owner's control
// nothing is enabled.
bool TcxCustomNavigatorButtons::IsButtonEnabled(int) {
  TWinControl* c = FOwner ? FOwner->QueryControl() : nullptr;
  return c && c->Enabled();
}

String TcxCustomNavigatorButtons::GetButtonHint(int AButtonIndex) {
  if (AButtonIndex < 0 || AButtonIndex >= NavigatorButtonCount) return String();
  return cxLoadResourceString(HintRecords[AButtonIndex]);
}

void TcxNavigatorControlButtons::DoButtonClick(int AButtonIndex) {
  if (IcxNavigator* n = GetNavigator()) n->DoAction(AButtonIndex);
  // The action may have moved to another record or changed the editing state, so the buttons are
  // brought up to date afterwards, even when there was no navigator.
  if (Owner()) Owner()->RefreshButtonStates();
}

bool TcxNavigatorControlButtons::IsButtonEnabled(int AButtonIndex) {
  IcxNavigator* n = GetNavigator();
  if (!n || !TcxCustomNavigatorButtons::IsButtonEnabled(AButtonIndex)) return false;
  switch (AButtonIndex) {
    case NBDI_FIRST: case NBDI_PRIORPAGE: case NBDI_PRIOR: return !n->IsBof();
    case NBDI_NEXT: case NBDI_NEXTPAGE: case NBDI_LAST: return !n->IsEof();
    case NBDI_INSERT: return n->CanInsert();
    case NBDI_DELETE: return n->CanDelete();
    // Edit and the pair Post and Cancel exclude each other: which can be pressed turns on
    // IsEditing.
    case NBDI_EDIT: return n->CanEdit() && !n->IsEditing();
    case NBDI_POST: case NBDI_CANCEL: return n->CanEdit() && n->IsEditing();
    case NBDI_GOTOBOOKMARK: return n->IsBookmarkAvailable();
    default: return true;
  }
}

void TcxNavigatorControlButtons::ReleaseBookmark() {
  IcxNavigator* n = GetNavigator();
  if (n && n->IsBookmarkAvailable()) n->ClearBookmark();
}

// The view info -----------------------------------------------------------------------------

TcxNavigatorViewInfo::TcxNavigatorViewInfo(IcxNavigatorOwner* AOwner, bool AInplace)
    : FOwner(AOwner), FCanvas(std::make_unique<TcxCanvas>(nullptr)), FInplace(AInplace) {
  // Both timers start switched off and call back into this object. MouseDown starts the repeat
  // timer, MouseMove and MouseUp the hint timer.
  FRepeatTimer = std::make_unique<TTimer>();
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetOnTimer([this](TObject* s) { DoRepeat(s); });
  FHintTimer = std::make_unique<TTimer>();
  FHintTimer->SetEnabled(false);
  FHintTimer->SetInterval(500);
  FHintTimer->SetOnTimer([this](TObject*) { ShowHint(true); });
}

TcxNavigatorViewInfo::~TcxNavigatorViewInfo() {
  // No callback may arrive while the hint window and the records are going.
  FRepeatTimer->SetEnabled(false);
  FHintTimer->SetEnabled(false);
  FHintWindow.reset();
  Clear();
}

void TcxNavigatorViewInfo::Clear() {
  FButtons.clear();
  // These index the records just removed, and the flag below makes the next Paint rebuild them.
  FHot = FPressed = -1;
  FDirty = true;
}

TcxCustomLookAndFeelPainterClass TcxNavigatorViewInfo::Painter() const {
  TcxLookAndFeel* lf = FOwner->QueryLookAndFeel();
  return lf ? lf->GetPainterClassForThemes(dxThemeClassBit(totButton)) : TcxStandardLookAndFeelPainter::Class();
}

TRect TcxNavigatorViewInfo::Margins(int AIndex, int ACount) const {
  TRect m;
  Painter()->ButtonGroupMargins(ACount, AIndex, m);
  return m;
}

// With a 12 x 11 glyph and margins of 3 on each side the button is 12 + 3 + 3 + 1 = 19 wide and 18
// high, or 7 high without the glyph's height.
TSize TcxNavigatorViewInfo::GetButtonSize(int AIndex, int ACount, bool AIncludeGlyphHeight) const {
  const TSize g = FButtons[AIndex].Button->GetGlyphSize();
  const TRect m = Margins(AIndex, ACount);
  return {g.cx + m.Left + m.Right + 1, (AIncludeGlyphHeight ? g.cy : 0) + m.Top + m.Bottom + 1};
}

// Both sizes are read and written. Three buttons of 19 need 57: a width of 50 grows to 57, while
// 65 leaves 8 to share, 2 each, and shrinks to 63. The height only grows. Without visible buttons
// a width of 0 or more becomes 0.
void TcxNavigatorViewInfo::Calculate(int& AWidth, int& AHeight, bool AIncludeGlyphHeight) {
  FBounds = FOwner->QueryBounds();
  // The records are reused, so until Recalculate runs they may carry the Enabled and Hint of other
  // buttons.
  FDirty = true;
  FHot = FPressed = -1;
  TcxCustomNavigatorButtons* buttons = FOwner->QueryButtons();
  std::vector<TcxNavigatorButton*> visible;
  for (int i = 0; i < NavigatorButtonCount; ++i)
    if (buttons->Buttons(i)->Visible()) visible.push_back(buttons->Buttons(i));
  FButtons.resize(visible.size());
  const int n = int(visible.size());
  int sum = 0, height = 0;
  std::vector<int> widths(n);
  for (int i = 0; i < n; ++i) {
    FButtons[i].Button = visible[i];
    const TSize s = GetButtonSize(i, n, AIncludeGlyphHeight);
    widths[i] = s.cx;
    sum += s.cx;
    height = std::max(height, s.cy);
  }
  if (height > AHeight) AHeight = height;
  int extra = 0;
  if (AWidth < sum) {
    AWidth = sum;
  } else {
    extra = n == 0 ? 0 : (AWidth - sum) / n;
    AWidth = n * extra + sum;
  }
  int x = FBounds.Left;
  for (int i = 0; i < n; ++i) {
    FButtons[i].Bounds = Rect(x, FBounds.Top, x + widths[i] + extra, FBounds.Top + AHeight);
    x += widths[i] + extra;
  }
}

void TcxNavigatorViewInfo::Recalculate() {
  const TRect b = FOwner->QueryBounds();
  // Calculate may enlarge these copies; the owner is not told, and Paint clips what reaches beyond
  // its bounds. The glyph's height is left out, so a low row is not raised for it.
  int w = b.Width(), h = b.Height();
  Calculate(w, h, false);
  for (auto& r : FButtons) {
    r.Enabled = r.Button->IsEnabled();
    r.Hint = r.Button->GetEffectiveHint();
  }
  FDirty = false;
}

// Disabled wins over the rest. A pressed button looks pressed only while the mouse is over it;
// with the mouse dragged off, it looks normal.
TcxButtonState TcxNavigatorViewInfo::GetButtonState(int AIndex) const {
  if (!FButtons[AIndex].Enabled) return cxbsDisabled;
  if (AIndex == FPressed && AIndex == FHot) return cxbsPressed;
  if (AIndex == FHot) return cxbsHot;
  return cxbsNormal;
}

// A point on a shared edge belongs to the right-hand button, since PtInRect leaves out the right
// edge.
int TcxNavigatorViewInfo::IndexAt(int X, int Y) const {
  for (int i = 0; i < Count(); ++i)
    if (PtInRect(FButtons[i].Bounds, {X, Y})) return i;
  return -1;
}

HTHEME TcxNavigatorViewInfo::ButtonTheme() const {
  return Painter()->PainterKind() == 3 ? OpenTheme(totButton) : 0;
}

namespace {
// The push button's theme state of a button state: normal 1, hot 2, pressed 3, disabled 4,
// default 5.
int PushButtonThemeState(TcxButtonState AState) {
  // Indexed by the state's numeric value, so the table depends on the order of TcxButtonState,
  // with the default state first.
  static const int States[] = {5, 1, 2, 3, 4};
  return States[AState];
}
}  // namespace

TRect TcxNavigatorViewInfo::PaintBounds(int AIndex, TcxButtonState AState) const {
  TRect R = FButtons[AIndex].Bounds;
  // A themed push button with see-through corners is drawn one pixel larger all round: its
  // rounded rim then lies outside the record, under its neighbours and the row's edges, and
  // the buttons join into one strip of faces.
  const HTHEME theme = ButtonTheme();
  // A record from (0, 0) to (19, 18) is drawn from (-1, -1) to (20, 19).
  if (theme != 0 && IsThemeBackgroundPartiallyTransparent(theme, 1, PushButtonThemeState(AState)))
    InflateRect(R, 1, 1);
  return R;
}

TRect TcxNavigatorViewInfo::GlyphRect(int AIndex, TcxButtonState AState) const {
  const TRect R = PaintBounds(AIndex, AState);
  const TSize g = FButtons[AIndex].Button->GetGlyphSize();
  const TRect m = Margins(AIndex, Count());
  TRect G;
  // The 1 taken off answers the 1 that GetButtonSize adds: 19 wide with margins of 3 leaves
  // exactly 12, enough for a 12 wide glyph, which is then centred. With less room the rectangle
  // shrinks to the space inside the margins.
  if (R.Width() - m.Left - m.Right - 1 < g.cx || R.Height() - m.Top - m.Bottom - 1 < g.cy)
    G = Rect(R.Left + m.Left, R.Top + m.Top, R.Right - m.Right - 1, R.Bottom - m.Bottom - 1);
  else
    G = Bounds(R.Left + (R.Width() - g.cx) / 2, R.Top + (R.Height() - g.cy) / 2, g.cx, g.cy);
  if (AState == cxbsPressed) OffsetRect(G, 1, 1);
  return G;
}

void TcxNavigatorViewInfo::Paint() {
  // Wrapped anew for each paint, since the owner's canvas may be another one.
  FCanvas = std::make_unique<TcxCanvas>(FOwner->QueryCanvas());
  if (FDirty) Recalculate();
  // The buttons stay inside the navigator's rectangle: a themed button drawn a pixel larger
  // than its record must not reach over what the host shows around the row.
  std::unique_ptr<TcxRegion> clip = FCanvas->GetClipRegion();
  FCanvas->IntersectClipRect(FBounds);
  for (int i = 0; i < Count(); ++i) PaintButton(i);
  FCanvas->SetClipRegion(*clip, rcmCopy);
  TWinControl* c = FOwner->QueryControl();
  const bool enabled = c && c->Enabled();
  const bool inplaceEnabled = FInplace && enabled;
  // At design time an enabled stand-alone navigator is framed as if selected.
  const bool selected = FSelected || (!FInplace && c && c->ComponentState().Contains(csDesigning) && enabled);
  // Only the ultra-flat look frames the row.
  if (Painter()->HotTracksButtons() && Painter()->PainterKind() == 2)
    FCanvas->FrameRect(FBounds, inplaceEnabled ? clBtnText : selected ? clHighlight : clBtnShadow);
  // What the host paints afterwards then leaves the finished row alone.
  if (FInplace) FCanvas->ExcludeClipRect(FBounds);
}

void TcxNavigatorViewInfo::PaintButton(int AIndex) {
  if (!FCanvas->RectVisible(FButtons[AIndex].Bounds)) return;
  const TcxButtonState state = GetButtonState(AIndex);
  TcxCustomLookAndFeelPainterClass painter = Painter();
  const HTHEME theme = ButtonTheme();
  const int themeState = PushButtonThemeState(state);
  const TRect R = PaintBounds(AIndex, state);
  const TRect G = GlyphRect(AIndex, state);
  TcxNavigatorButton* b = FButtons[AIndex].Button;
  // The glyph goes through a bitmap that holds what lies under it: the themed button's face
  // (the part of it behind the glyph), or the face colour of the look.
  TBitmap bmp;
  bmp.SetSize(G.Width(), G.Height());
  if (theme != 0) {
    if (IsThemeBackgroundPartiallyTransparent(theme, 1, themeState)) {
      // What shows through the rounded corners: the grid's window colour, or the parent of
      // a navigator control.
      TWinControl* c = FOwner->QueryControl();
      if (FInplace || c == nullptr || !c->HandleAllocated()) {
        FCanvas->SetBrushColor(clWindow);
        FCanvas->FillRect(R);
      } else {
        DrawThemeParentBackground(c->Handle(), FCanvas->Handle(), &R);
      }
    }
    TRect face = R;
    // Shifts the face into the bitmap's coordinates: with R at (0, 0) and G at (3, 3) it starts at
    // (-3, -3), so the bitmap receives just the part behind the glyph.
    OffsetRect(face, -G.Left, -G.Top);
    DrawThemeBackground(theme, bmp.Canvas()->Handle(), 1, themeState, face);
  } else {
    bmp.Canvas()->Brush()->SetColor(painter->ButtonFaceColor(state));
    bmp.Canvas()->FillRect(Rect(0, 0, G.Width(), G.Height()));
  }
  b->GlyphImages()->Draw(bmp.Canvas(), 0, 0, b->GlyphIndex(), state != cxbsDisabled);
  FCanvas->Canvas()->Draw(G.Left, G.Top, &bmp);
  if (FOwner->QueryCanFocus() && b == FocusedButton() && FOwner->QueryFocused()) {
    TRect f = G;
    InflateRect(f, 1, 1);
    FCanvas->DrawFocusRect(f);
  }
  std::unique_ptr<TcxRegion> clip = FCanvas->GetClipRegion();
  // The glyph is already on the canvas; excluding it keeps the face drawn next from covering it.
  FCanvas->ExcludeClipRect(G);
  // The row is drawn as one group: a look that joins its buttons (the ultra-flat one) frames
  // a button at rest in the window colour and marks the sides of a hot one where it meets a
  // neighbour; the other looks draw a button face with the border of its state.
  painter->DrawGroupedButton(FCanvas.get(), R, state, Count(), AIndex, clWindow);
  FCanvas->SetClipRegion(*clip, rcmCopy);
  // What the next button draws leaves this one alone; the pixel it reached into its
  // neighbour is the neighbour's to paint.
  if (theme != 0) FCanvas->ExcludeClipRect(FButtons[AIndex].Bounds);
}

// Repairs the focus as it is read: a hidden button gives way to the first record's button, and an
// empty row leaves null.
TcxNavigatorButton* TcxNavigatorViewInfo::FocusedButton() {
  if (FFocusedButton && !FFocusedButton->Visible()) FFocusedButton = nullptr;
  if (!FFocusedButton && !FButtons.empty()) FFocusedButton = FButtons[0].Button;
  return FFocusedButton;
}

void TcxNavigatorViewInfo::SetFocusedButton(TcxNavigatorButton* Value) {
  // Read through FocusedButton, so that the first button, focused by default, is repainted too
  // when the focus moves on.
  TcxNavigatorButton* old = FocusedButton();
  if (old == Value) return;
  FFocusedButton = Value;
  for (int i = 0; i < Count(); ++i)
    if (FButtons[i].Button == old || FButtons[i].Button == Value) InvalidateButton(i);
}

void TcxNavigatorViewInfo::InvalidateButton(int AIndex) {
  TWinControl* c = FOwner->QueryControl();
  // An index of -1 is accepted and ignored, which MouseUp relies on when nothing was pressed.
  if (AIndex < 0 || AIndex >= Count() || !c || !c->HandleAllocated()) return;
  TRect r = FButtons[AIndex].Bounds;
  ::InvalidateRect(c->Handle(), &r, false);
}

void TcxNavigatorViewInfo::MouseDown(int X, int Y) {
  ShowHint(false);
  const int i = IndexAt(X, Y);
  if (i >= 0 && GetButtonState(i) != cxbsDisabled) {
    // The first repeat comes after 400 ms; DoRepeat then shortens the interval to 100.
    FRepeatTimer->SetInterval(400);
    FRepeatTimer->SetEnabled(true);
    FPressed = i;
    SetFocusedButton(FButtons[i].Button);
    InvalidateButton(i);
  }
  UpdateSelected();
}

void TcxNavigatorViewInfo::MouseMove(int X, int Y) {
  const int i = (X == -1 && Y == -1) ? -1 : IndexAt(X, Y);
  if (i != FHot) {
    const int old = FHot;
    if (old >= 0 && GetButtonState(old) != cxbsDisabled) InvalidateButton(old);
    FHot = i;
    if (i >= 0 && GetButtonState(i) != cxbsDisabled) InvalidateButton(i);
    if (FHintShowing)
      ShowHint(true);
    else {
      // Off and on again restarts the delay for the new button; with no button under the mouse it
      // stays off.
      FHintTimer->SetEnabled(false);
      FHintTimer->SetEnabled(FHot >= 0);
    }
  }
  if (FHot < 0) ShowHint(false);
  UpdateSelected();
}

void TcxNavigatorViewInfo::MouseUp() {
  FRepeatTimer->SetEnabled(false);
  // Calculate and Clear set FPressed to -1, so a new layout during the press cancels the click.
  const int pressed = FPressed;
  FPressed = -1;
  InvalidateButton(pressed);
  FHintTimer->SetEnabled(true);
  UpdateSelected();
  // Click comes last: its handlers may change the layout or the owner, and nothing of this object
  // is used after it.
  if (pressed >= 0) FButtons[pressed].Button->Click();
}

void TcxNavigatorViewInfo::DoRepeat(TObject*) {
  FRepeatTimer->SetInterval(100);
  if (FHot >= 0 && FHot == FPressed && FButtons[FHot].Enabled) {
    const int index = FButtons[FHot].Button->StandardIndex();
    // Only single steps repeat while held. Moving off the button pauses them, because the timer
    // keeps running; coming back resumes.
    if (index == NBDI_PRIOR || index == NBDI_NEXT) {
      try {
        FButtons[FHot].Button->Click();
      } catch (...) {
        // Stops the timer so that a failing step does not raise its error again every 100 ms.
        FRepeatTimer->SetEnabled(false);
        throw;
      }
    }
  }
}

void TcxNavigatorViewInfo::UpdateSelected() {
  if (!Painter()->HotTracksButtons()) return;
  const bool selected = FHot >= 0 || FPressed >= 0 || FOwner->QueryFocused();
  if (selected == FSelected) return;
  FSelected = selected;
  TWinControl* c = FOwner->QueryControl();
  if (c && c->HandleAllocated()) {
    TRect inner = FBounds;
    InflateRect(inner, -1, -1);
    // Only the one-pixel frame changes, so just its four edges are invalidated, not the buttons
    // inside.
    const TRect parts[4] = {Rect(FBounds.Left, FBounds.Top, FBounds.Right, inner.Top),
                            Rect(FBounds.Left, inner.Bottom, FBounds.Right, FBounds.Bottom),
                            Rect(FBounds.Left, FBounds.Top, inner.Left, FBounds.Bottom),
                            Rect(inner.Right, FBounds.Top, FBounds.Right, FBounds.Bottom)};
    for (TRect r : parts) ::InvalidateRect(c->Handle(), &r, false);
  }
}

// Only the buttons whose state has changed are repainted; the layout and hints stay as they are.
void TcxNavigatorViewInfo::UpdateEnabledStates() {
  for (int i = 0; i < Count(); ++i) {
    const bool e = FButtons[i].Button->IsEnabled();
    if (FButtons[i].Enabled != e) {
      FButtons[i].Enabled = e;
      InvalidateButton(i);
    }
  }
}

namespace {
// How far the current cursor reaches below its hot spot, so that a hint put there is not
// covered by it: down to its last row that shows anything. A cursor whose picture cannot be
// read (the system's own shapes) counts as the whole system cursor height.
int GetCursorHeightMargin() {
  TCursorPicture Pic;
  if (!DrawNamedCursor(CursorName(GetCursor()), Pic) || Pic.Width <= 0) return GetSystemMetrics(SM_CYCURSOR);
  // Rows are searched from the bottom, and the top byte of a pixel is its alpha. With the hot spot
  // in row 2 and the last visible row 18 the margin is 16; a wholly transparent picture gives 0.
  for (int Y = Pic.Height - 1; Y >= 0; --Y)
    for (int X = 0; X < Pic.Width; ++X)
      if (Pic.Argb[size_t(Y * Pic.Width + X)] >> 24) return std::max(0, Y - Pic.HotSpot.Y);
  return 0;
}
}  // namespace

String TcxNavigatorViewInfo::ShownHint() const {
  return FHintShowing && FHintWindow ? FHintWindow->Caption() : String();
}

void TcxNavigatorViewInfo::ShowHint(bool AShow) {
  // The old window goes in every case, so that a call with true also moves a showing hint to the
  // button now under the mouse.
  FHintWindow.reset();
  FHintTimer->SetEnabled(false);
  FHintShowing = false;
  String text;
  if (FHot >= 0 && FHot < Count()) {
    text = FButtons[FHot].Hint;
    // Only the part before the bar is shown: "Next|Go to the next record" gives "Next".
    const auto bar = text.find('|');
    if (bar != String::npos) text = text.substr(0, bar);
  }
  if (!AShow || !FOwner->QueryShowHints() || text.empty()) return;
  TWinControl* c = FOwner->QueryControl();
  TCustomForm* form = c ? GetParentForm(c) : nullptr;
  if (form && form->HandleAllocated() && !form->Active()) return;
  // A window of the program's hint-window class, as every other hint.
  TObject* made = HintWindowClass != nullptr ? HintWindowClass->Create(nullptr) : nullptr;
  FHintWindow.reset(dynamic_cast<THintWindow*>(made));
  if (!FHintWindow) {
    // An object of another class is freed and a plain hint window takes its place; without a
    // class, made is null and the delete does nothing.
    delete made;
    FHintWindow = std::make_unique<THintWindow>();
  }
  TPoint p;
  GetCursorPos(p);
  TRect r = FHintWindow->CalcHintRect(Screen->Width(), text);
  OffsetRect(r, p.X, p.Y + GetCursorHeightMargin());
  FHintWindow->SetColor(clInfoBk);
  FHintWindow->SetCaption(text);
  FHintWindow->ActivateHint(r, text);
  FHintShowing = true;
}

// The notifier ------------------------------------------------------------------------------

void TcxNavigatorControlNotifier::AddNavigator(IcxNavigatorOwner* ANavigator) {
  // A navigator is listed once, so registering it twice does not refresh it twice.
  if (std::find(FList.begin(), FList.end(), ANavigator) == FList.end()) FList.push_back(ANavigator);
}

void TcxNavigatorControlNotifier::RemoveNavigator(IcxNavigatorOwner* ANavigator) {
  FList.erase(std::remove(FList.begin(), FList.end(), ANavigator), FList.end());
}

void TcxNavigatorControlNotifier::RefreshNavigators() {
  // Runs over a copy, since a refresh may add or remove navigators and would upset a loop over
  // FList itself.
  for (IcxNavigatorOwner* n : std::vector<IcxNavigatorOwner*>(FList)) n->RefreshButtonStates();
}

// Published properties ------------------------------------------------------------------------

#include "platform/ui/ControlTypeInfo.h"

TRAVEL_PUBLISHED(TcxNavigatorButton) {
  using B = TcxNavigatorButton;
  P.Property("Enabled", &B::Enabled, &B::SetEnabled).Default(true);
  P.Property("Hint", [](B& O) { return O.Hint(); }, [](B& O, const String& V) { O.SetHint(V); });
  // A negative index selects no image from the set's list, so the default glyph is drawn.
  P.Property("ImageIndex", &B::ImageIndex, &B::SetImageIndex).Default(-1);
  // Written only once assigned: a button made visible in code stays so when read back.
  P.Property("Visible", &B::Visible, &B::SetVisible).NoDefault().Stored(&B::IsVisibleStored);
}

namespace {
// The fifteen buttons by their names, each read as the button and assigned into it.
template <int Index>
void PublishNavigatorButton(TPublisher<TcxNavigatorControlButtons>& P, const char* AName) {
  using N = TcxNavigatorControlButtons;
  // The index is a template argument, so the lambdas capture nothing. Assign copies into the
  // existing button, which keeps the pointers held by the view info valid.
  P.Property(AName, [](N& O) { return O.Buttons(Index); }, [](N& O, TcxNavigatorButton* V) { O.Buttons(Index)->Assign(V); });
}
}  // namespace

TRAVEL_PUBLISHED(TcxNavigatorControlButtons) {
  using N = TcxNavigatorControlButtons;
  P.Property("ConfirmDelete", &N::ConfirmDelete, &N::SetConfirmDelete).Default(true);
  P.Property("Images", &N::Images, &N::SetImages);
  // Each name must stay paired with its own index; a mix-up would load one button's settings into
  // another.
  PublishNavigatorButton<NBDI_FIRST>(P, "First");
  PublishNavigatorButton<NBDI_PRIORPAGE>(P, "PriorPage");
  PublishNavigatorButton<NBDI_PRIOR>(P, "Prior");
  PublishNavigatorButton<NBDI_NEXT>(P, "Next");
  PublishNavigatorButton<NBDI_NEXTPAGE>(P, "NextPage");
  PublishNavigatorButton<NBDI_LAST>(P, "Last");
  PublishNavigatorButton<NBDI_INSERT>(P, "Insert");
  PublishNavigatorButton<NBDI_DELETE>(P, "Delete");
  PublishNavigatorButton<NBDI_EDIT>(P, "Edit");
  PublishNavigatorButton<NBDI_POST>(P, "Post");
  PublishNavigatorButton<NBDI_CANCEL>(P, "Cancel");
  PublishNavigatorButton<NBDI_REFRESH>(P, "Refresh");
  PublishNavigatorButton<NBDI_SAVEBOOKMARK>(P, "SaveBookmark");
  PublishNavigatorButton<NBDI_GOTOBOOKMARK>(P, "GotoBookmark");
  PublishNavigatorButton<NBDI_FILTER>(P, "Filter");
  P.Property("OnButtonClick", &N::OnButtonClick);
}
