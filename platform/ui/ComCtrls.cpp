/*
 * Runs and paints a status bar and a tool bar. Status panels report changes to their bar, which
 * repaints itself and works out the panel positions afresh while painting. The tool bar keeps a
 * list of its buttons, updated by CM_CONTROLLISTCHANGE; RebuildButtons walks that list to place
 * them, and changes that affect size or order lead back to it, while changes of look only
 * invalidate. A mouse press on a button runs from MouseDown through MouseMove to MouseUp, which
 * calls Click; for a check button that goes on to SetDown and UpdateGroup, which uses the bar's
 * list to find the neighbours.
 */
#include "platform/ui/ComCtrls.h"

#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Lists.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TStatusBar, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TToolButton, TGraphicControl)
TRAVEL_IMPLEMENT_CLASS(TToolBar, TCustomControl)

namespace {

UINT AlignFormat(TAlignment A) {
  return A == taCenter ? DT_CENTER : A == taRightJustify ? DT_RIGHT : DT_LEFT;
}

// The dithered face of a check button held down.
void FillDither(HDC DC, const TRect& R) {
  // A checkerboard by the parity of x + y: (0,0) is light, (1,0) and (0,1) are face, (1,1) is
  // light again.
  COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) DC->SetPixel(x, y, ((x + y) & 1) ? face : light);
}

}  // namespace

// TStatusPanel / TStatusPanels

int TStatusPanel::Index() const { return FOwner->Panels()->IndexOf(this); }

void TStatusPanel::Changed() { FOwner->PanelsChanged(); }

void TStatusPanel::SetWidth(int Value) {
  // A negative width would move the panels after this one to the left, over their neighbours.
  FWidth = std::max(0, Value);
  Changed();
}

void TStatusPanel::SetText(const String& Value) {
  // Setting the same text again costs no repaint.
  if (FText == Value) return;
  FText = Value;
  Changed();
}

void TStatusPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Changed();
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  FBevel = Value;
  Changed();
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  FStyle = Value;
  Changed();
}

TStatusPanel* TStatusPanels::Add() {
  // The panels are held by pointer, so the one returned stays valid when the vector grows; it dies
  // with Delete, Clear or the bar.
  FItems.push_back(std::make_unique<TStatusPanel>(FOwner));
  FOwner->PanelsChanged();
  return FItems.back().get();
}

TStatusPanel* TStatusPanels::Items(int Index) const {
  if (Index < 0 || Index >= Count()) TList::Error(Index);
  return FItems[static_cast<std::size_t>(Index)].get();
}

void TStatusPanels::Delete(int Index) {
  // Called only for its range check: erasing at a bad index would be undefined behaviour.
  Items(Index);
  FItems.erase(FItems.begin() + Index);
  FOwner->PanelsChanged();
}

void TStatusPanels::Clear() {
  FItems.clear();
  FOwner->PanelsChanged();
}

int TStatusPanels::IndexOf(const TStatusPanel* Panel) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Panel) return static_cast<int>(i);
  // A panel that is not in the list gives -1.
  return -1;
}

// TStatusBar

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)) {
  FColor = clBtnFace;
  ControlStyle().Exclude(csSetCaption);
  SetBounds(0, 0, 150, 19);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool Value) {
  if (FSimplePanel == Value) return;
  FSimplePanel = Value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const String& Value) {
  if (FSimpleText == Value) return;
  FSimpleText = Value;
  // The text shows only in simple mode; otherwise it is just kept until SetSimplePanel turns that
  // mode on.
  if (FSimplePanel) Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  Invalidate();
}

// Painting, panel layout and hit testing all ask this, so the room left for the grip, its picture
// and its mouse area agree. A bar with no parent form, or on a maximized one, has no grip.
bool TStatusBar::GripShown() const {
  if (!FSizeGrip) return false;
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr || form->WindowState() == wsMaximized) return false;
  TFormBorderStyle b = form->BorderStyle();
  return b == bsSizeable || b == bsSizeToolWin;
}

TRect TStatusBar::GripRect() const {
  // A square in the corner, its side the width of a vertical scroll bar.
  int size = GetSystemMetrics(SM_CXVSCROLL);
  return Rect(Width() - size, Height() - size, Width(), Height());
}

// Panels stand 2 pixels apart and the last one ignores its own width. With three panels of width
// 50 on a bar 300 wide without a grip, they span 0 to 50, 52 to 102 and 104 to 300. When the bar
// is too narrow, the last panel's right edge is held at its left edge, giving an empty rectangle
// instead of an inverted one. An index past the last panel raises through Items.
TRect TStatusBar::PanelRect(int Index) const {
  int x = 0;
  int count = FPanels->Count();
  for (int i = 0; i < Index && i < count; ++i) x += FPanels->Items(i)->Width() + 2;
  int right = Index == count - 1 ? Width() - (GripShown() ? GripRect().Width() : 0) : x + FPanels->Items(Index)->Width();
  return Rect(x, 2, std::max(x, right), Height());
}

void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
  if (OnDrawPanel) OnDrawPanel(this, Panel, Rect);
}

void TStatusBar::Paint() {
  HDC dc = Canvas()->Handle();
  TRect all = ClientRect();
  dc->FillRect(all, SolidBrush(ColorToRGB(Color())));
  dc->SetBkMode(TRANSPARENT);
  dc->SelectFont(Font()->LogFont());
  dc->SetTextColor(ColorToRGB(Font()->Color()));
  // R comes by value, so the inset does not reach the caller's rectangle. DT_NOPREFIX makes an
  // ampersand show as itself, and text that is too long ends in an ellipsis.
  auto text = [&](const String& S, TRect R, TAlignment A) {
    InflateRect(R, -2, 0);
    dc->DrawText(S, R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | AlignFormat(A));
  };
  // A bar without panels that is not in simple mode shows just its background and the grip.
  if (FSimplePanel || FPanels->Count() == 0) {
    TRect r = Rect(0, 2, Width() - (GripShown() ? GripRect().Width() : 0), Height());
    if (FSimplePanel) {
      TRect e = r;
      dc->DrawEdge(e, BDR_SUNKENOUTER, BF_RECT);
      InflateRect(r, -1, -1);
      text(FSimpleText, r, taLeftJustify);
    }
  } else {
    for (int i = 0; i < FPanels->Count(); ++i) {
      TStatusPanel* p = FPanels->Items(i);
      TRect r = PanelRect(i);
      if (p->Bevel() != pbNone) {
        // The edge is drawn on a copy, so r is still the whole panel when it is inset below.
        TRect e = r;
        dc->DrawEdge(e, p->Bevel() == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
      }
      InflateRect(r, -1, -1);
      if (p->Style() == psOwnerDraw) {
        // Saving the DC confines the handler to its panel: the clip region and whatever font or
        // colours it selects are undone before the next panel is drawn.
        int saved = dc->SaveDC();
        dc->IntersectClipRect(r.Left, r.Top, r.Right, r.Bottom);
        DrawPanel(p, r);
        dc->RestoreDC(saved);
      } else {
        text(p->Text(), r, p->Alignment());
      }
    }
  }
  if (GripShown()) {
    TRect g = GripRect();
    dc->DrawFrameControl(g, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
}

void TStatusBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST: {
      // The position comes in screen coordinates, the grip in client ones. Answering HTBOTTOMRIGHT
      // makes a press there arrive as WM_NCLBUTTONDOWN with that code, which the next case passes
      // to the form.
      TPoint p = ScreenToClient(Message.Pos());
      if (GripShown() && PtInRect(GripRect(), p)) {
        Message.Result = HTBOTTOMRIGHT;
        return;
      }
      break;
    }
    case WM_NCLBUTTONDOWN:
      // The grip sizes the form, not the bar.
      if (Message.WParam == HTBOTTOMRIGHT)
        if (TCustomForm* form = GetParentForm(this); form != nullptr && form->HandleAllocated()) {
          SendMessage(form->Handle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, Message.LParam);
          return;
        }
      break;
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      // The last panel and the grip hang on the right edge, so a new width changes more than the
      // newly uncovered strip.
      Invalidate();
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// TToolButton

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  ControlStyle().Exclude(csSetCaption);
  // The button tracks its own press: the arrow part of a drop-down button, and separators,
  // do not click.
  ControlStyle().Exclude(csCaptureMouse);
  ControlStyle().Exclude(csClickEvents);
  SetBounds(0, 0, 23, 22);
}

TToolButton::~TToolButton() {
  // The menu must not keep a pointer to a button that is gone.
  if (FDropdownMenu != nullptr) FDropdownMenu->RemoveFreeNotification(this);
}

// Null when the parent is not a tool bar; a button can stand elsewhere, so callers test the
// result.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // Separators are narrow gaps unless given a width.
  if (Value == tbsSeparator || Value == tbsDivider) SetWidth(8);
  // The style enters into the button's width in ButtonSize, so the buttons after it may have to
  // move.
  if (TToolBar* bar = ToolBar()) bar->RebuildButtons();
  Invalidate();
}

void TToolButton::SetGrouped(bool Value) {
  if (FGrouped == Value) return;
  FGrouped = Value;
  // A button that joins a group while down lets the others of that group up.
  if (FDown) UpdateGroup();
}

// The run of adjacent grouped check buttons around this one: only one of them is down.
void TToolButton::UpdateGroup() {
  TToolBar* bar = ToolBar();
  if (bar == nullptr || !FGrouped || FStyle != tbsCheck) return;
  auto& list = bar->FButtons;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  auto member = [](TToolButton* b) { return b->FGrouped && b->FStyle == tbsCheck; };
  // Walk back to the start of the run, then forward to its end. A separator or an ungrouped button
  // ends the run: with check buttons A and B, a separator, then C, pressing B can release A but
  // leaves C alone.
  auto first = it;
  while (first != list.begin() && member(*(first - 1))) --first;
  // FDown is written directly because SetDown would apply the rule against releasing a group's
  // last button to each neighbour.
  for (auto k = first; k != list.end() && member(*k); ++k)
    if (*k != this && (*k)->FDown) {
      (*k)->FDown = false;
      (*k)->Invalidate();
    }
}

void TToolButton::SetDown(bool Value) {
  if (FDown == Value) return;
  // The down button of a group stays down unless the group allows all up.
  if (!Value && FGrouped && FStyle == tbsCheck && !FAllowAllUp) {
    TToolBar* bar = ToolBar();
    bool other = false;
    if (bar != nullptr)
      for (TToolButton* b : bar->FButtons) other = other || (b != this && b->FDown && b->FGrouped);
    if (!other) return;
  }
  FDown = Value;
  // UpdateGroup skips this button, so it only lets the others up.
  if (FDown) UpdateGroup();
  Invalidate();
}

void TToolButton::SetMarked(bool Value) {
  if (FMarked == Value) return;
  FMarked = Value;
  Invalidate();
}

void TToolButton::SetWrap(bool Value) {
  if (FWrap == Value) return;
  FWrap = Value;
  if (TToolBar* bar = ToolBar()) bar->RebuildButtons();
}

void TToolButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
  if (FDropdownMenu == Value) return;
  if (FDropdownMenu != nullptr) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = Value;
  // The notification lets the button forget a menu that is freed before it; see Notification.
  if (FDropdownMenu != nullptr) FDropdownMenu->FreeNotification(this);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropdownMenu) FDropdownMenu = nullptr;
}

void TToolButton::ActionChange(TBasicAction* Sender) {
  TGraphicControl::ActionChange(Sender);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  // Only a TCustomAction carries the image and checked state read below.
  if (action == nullptr) return;
  SetImageIndex(action->ImageIndex());
  if (FStyle == tbsCheck || action->Checked()) {
    FDown = action->Checked();
    Invalidate();
  }
}

void TToolButton::SetPressed(bool Value) {
  if (FPressed == Value) return;
  FPressed = Value;
  Invalidate();
}

// The arrow is the last 13 pixels: on a button 36 wide it starts at X = 23. ButtonSize adds the
// same 13 and Paint takes it off the face, so the three must change together.
bool TToolButton::InArrow(int X) const { return FStyle == tbsDropDown && X >= Width() - 13; }

bool TToolButton::CheckMenuDropdown() {
  if (FDropdownMenu == nullptr) return false;
  TPoint p = ClientToScreen({0, Height()});
  FDropdownMenu->SetPopupComponent(this);
  // A menu handler may free this button while Popup runs, so the reference is asked before any
  // member is touched again.
  TObjectRef self = this;
  // With tracking off, a later mouse-up does not count as a click, and Paint shows the arrow part
  // pushed in while the menu is up.
  FTracking = false;
  SetPressed(true);
  FDropdownMenu->Popup(p.X, p.Y);
  if (self.Alive()) SetPressed(false);
  return true;
}

// The state flips before the inherited Click, so code run from there sees the new Down value.
void TToolButton::Click() {
  if (FStyle == tbsCheck) {
    if (FDown && FGrouped && !FAllowAllUp) {
      // A click on the down button of a group leaves it down.
    } else {
      SetDown(!FDown);
    }
  }
  TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled() || FStyle == tbsSeparator || FStyle == tbsDivider) return;
  // The menu opens on the press, not on the release. Without a menu, the arrow part acts like the
  // rest of the button.
  if (InArrow(X) && FDropdownMenu != nullptr) {
    CheckMenuDropdown();
    return;
  }
  FTracking = true;
  // With the capture held, moves and the release still reach the button when the mouse has left
  // it.
  SetMouseCapture(true);
  SetPressed(true);
}

void TToolButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  // Dragging off the button lifts it and dragging back presses it again, which shows whether a
  // release now would click.
  if (FTracking) SetPressed(PtInRect(ClientRect(), TPoint{X, Y}));
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FTracking || Button != mbLeft) return;
  FTracking = false;
  SetMouseCapture(false);
  bool inside = PtInRect(ClientRect(), TPoint{X, Y});
  SetPressed(false);
  // Click comes last, after tracking, capture and the pressed look are undone, so a handler that
  // opens a dialog does not run with the button still holding the mouse.
  if (inside) Click();
}

void TToolButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      FHot = true;
      Invalidate();
      break;
    case CM_MOUSELEAVE:
      FHot = false;
      Invalidate();
      break;
    case CM_TEXTCHANGED:
      if (TToolBar* bar = ToolBar(); bar != nullptr && bar->ShowCaptions()) bar->RebuildButtons();
      break;
    case CM_VISIBLECHANGED:
      // RebuildButtons skips hidden buttons, so hiding or showing one moves those after it.
      if (TToolBar* bar = ToolBar()) bar->RebuildButtons();
      break;
    case WM_LBUTTONDBLCLK:
      // A quick second press is one more press, not a double click.
      Message.Msg = WM_LBUTTONDOWN;
      break;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
}

void TToolButton::Paint() {
  TToolBar* bar = ToolBar();
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  if (FStyle == tbsSeparator) return;
  if (FStyle == tbsDivider) {
    // The line stands in the middle: at the default width of 8, x is 3.
    int x = r.Width() / 2 - 1;
    TRect line = Rect(x, r.Top + 1, x + 2, r.Bottom - 1);
    dc->DrawEdge(line, EDGE_ETCHED, BF_LEFT);
    return;
  }
  bool flat = bar != nullptr && bar->Flat();
  bool down = FPressed || FDown;
  TRect face = r;
  if (FStyle == tbsDropDown) face.Right -= 13;
  // The highlight covers the arrow part too and wins over the dither. The dither marks a button
  // that stays down, not one the mouse is pressing at this moment.
  if (FMarked) dc->FillRect(r, SolidBrush(GetSysColor(COLOR_HIGHLIGHT)));
  else if (FDown && !FPressed) {
    TRect inner = face;
    InflateRect(inner, -1, -1);
    FillDither(dc, inner);
  }
  // The frame: raised, pressed in, or none for a flat bar's button the mouse is not over.
  auto frame = [&](TRect R, bool In) {
    if (In) dc->DrawEdge(R, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (!flat) dc->DrawEdge(R, EDGE_RAISED, BF_RECT);
    else if (FHot && Enabled()) dc->DrawEdge(R, BDR_RAISEDINNER, BF_RECT);
  };
  frame(face, down);
  if (FStyle == tbsDropDown) {
    TRect arrow = Rect(face.Right, r.Top, r.Right, r.Bottom);
    // FTracking tells the two kinds of press apart: it is off while the menu is open and on during
    // a press of the face, which leaves the arrow part raised.
    frame(arrow, FPressed && FDropdownMenu != nullptr && FTracking == false);
    int cx = (arrow.Left + arrow.Right) / 2, cy = (arrow.Top + arrow.Bottom) / 2;
    TLogPen pen;
    pen.Color = GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    dc->SelectPen(pen);
    // Three rows of 5, 3 and 1 pixels make a triangle pointing down; LineTo leaves out its end
    // point, hence cx + 3.
    for (int i = 0; i < 3; ++i) {
      dc->MoveToEx(cx - 2 + i, cy - 1 + i);
      dc->LineTo(cx + 3 - i, cy - 1 + i);
    }
  }
  // The image and caption move one pixel right and down with a pressed or held button.
  int shift = down ? 1 : 0;
  TImageList* images = bar != nullptr ? bar->Images() : nullptr;
  TImageList* use = images;
  // A disabled button takes the disabled list if there is one; the hot list is for enabled buttons
  // under the mouse. Otherwise the normal list serves.
  if (bar != nullptr && !Enabled() && bar->DisabledImages() != nullptr) use = bar->DisabledImages();
  else if (bar != nullptr && FHot && Enabled() && bar->HotImages() != nullptr) use = bar->HotImages();
  bool captions = bar != nullptr && bar->ShowCaptions();
  int imageH = 0;
  // An index outside the list draws nothing, but the branch below still reserves the image height,
  // so captions along the bar stay level.
  if (use != nullptr && FImageIndex >= 0 && FImageIndex < use->Count()) {
    imageH = use->Height();
    int x = (face.Width() - use->Width()) / 2 + shift;
    int y = captions ? 3 + shift : (face.Height() - use->Height()) / 2 + shift;
    // Grey is asked for only when no disabled list supplies the picture, so such a list is drawn
    // as it is.
    bool grey = !Enabled() && use != bar->DisabledImages();
    use->Draw(Canvas(), x, y, FImageIndex, !grey);
  } else if (images != nullptr) {
    imageH = images->Height();
  }
  // Without images the caption is the face of the button and is drawn even when ShowCaptions is
  // off. Under an image 16 high, the text starts at 3 + 16 + 1 = 20.
  if (captions || images == nullptr) {
    TRect t = face;
    if (captions && images != nullptr) t.Top = 3 + imageH + 1;
    OffsetRect(t, shift, shift);
    dc->SetBkMode(TRANSPARENT);
    dc->SelectFont(Font()->LogFont());
    UINT format = DT_SINGLELINE | DT_CENTER | (captions && images != nullptr ? DT_TOP : DT_VCENTER);
    if (!Enabled()) {
      DrawDisabledText(dc, Caption(), t, format);
    } else {
      dc->SetTextColor(GetSysColor(FMarked ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
      dc->DrawText(Caption(), t, format);
    }
  }
}

// TToolBar

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FColor = clBtnFace;
  ControlStyle().Include(csAcceptsControls);
  ControlStyle().Exclude(csSetCaption);
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

TToolBar::~TToolBar() {
  // The bar only refers to its image lists, so it withdraws its notifications and does not free
  // them.
  for (TImageList** l : {&FImages, &FDisabledImages, &FHotImages})
    if (*l != nullptr) (*l)->RemoveFreeNotification(this);
}

TToolButton* TToolBar::Buttons(int Index) const {
  if (Index < 0 || Index >= ButtonCount()) TList::Error(Index);
  return FButtons[static_cast<std::size_t>(Index)];
}

// Field is one of the bar's own three pointers, passed by reference, so assigning it changes the
// bar. The notification asked for here is what lets Notification clear the pointer when the list
// is freed.
void TToolBar::SetImageList(TImageList*& Field, TImageList* Value) {
  if (Field == Value) return;
  if (Field != nullptr && Field != FImages && Field != FDisabledImages && Field != FHotImages) Field->RemoveFreeNotification(this);
  Field = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  RebuildButtons();
}

void TToolBar::SetImages(TImageList* Value) { SetImageList(FImages, Value); }
void TToolBar::SetDisabledImages(TImageList* Value) { SetImageList(FDisabledImages, Value); }
void TToolBar::SetHotImages(TImageList* Value) { SetImageList(FHotImages, Value); }

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // One list may serve in several roles, so all three pointers are checked.
  for (TImageList** l : {&FImages, &FDisabledImages, &FHotImages})
    if (*l == AComponent) *l = nullptr;
}

void TToolBar::SetButtonWidth(int Value) {
  FButtonWidth = std::max(1, Value);
  RebuildButtons();
}

void TToolBar::SetButtonHeight(int Value) {
  FButtonHeight = std::max(1, Value);
  RebuildButtons();
}

void TToolBar::SetShowCaptions(bool Value) {
  if (FShowCaptions == Value) return;
  FShowCaptions = Value;
  RebuildButtons();
}

void TToolBar::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  // Flat changes how frames are drawn but not sizes, so no new layout is needed.
  Invalidate();
}

void TToolBar::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  RebuildButtons();
}

void TToolBar::SetWrapable(bool Value) {
  if (FWrapable == Value) return;
  FWrapable = Value;
  RebuildButtons();
}

void TToolBar::SetIndent(int Value) {
  FIndent = std::max(0, Value);
  RebuildButtons();
}

// ButtonWidth and ButtonHeight are minimums that the contents can raise. A 16 by 16 image needs 23
// by 22, just the defaults; a 24 by 24 one gives 31 by 30. With captions on, a 16 by 16 image over
// text 40 wide and 13 high gives 48 by 37. An empty caption is measured as a space, so it keeps a
// line's height.
TSize TToolBar::ButtonSize(const TToolButton* Button) const {
  int h = FButtonHeight, w = FButtonWidth;
  if (FShowCaptions || FImages == nullptr) {
    // A caption needs room: beside nothing when there are no images, under the image else.
    TRect text = CalcTextRect(Button->Font(), Button->Caption().empty() ? String(" ") : Button->Caption(), Rect(0, 0, 0, 0),
                              DT_SINGLELINE);
    w = std::max(w, text.Width() + 8);
    if (FImages != nullptr) h = std::max(h, FImages->Height() + text.Height() + 8);
  }
  if (FImages != nullptr) {
    w = std::max(w, FImages->Width() + 7);
    h = std::max(h, FImages->Height() + 6);
  }
  // Separators and dividers keep the width they were given, whatever the captions or images ask
  // for; their height still follows the bar.
  if (Button->Style() == tbsSeparator || Button->Style() == tbsDivider) w = Button->Width();
  else if (Button->Style() == tbsDropDown) w += 13;
  return {w, h};
}

void TToolBar::RebuildButtons() {
  // Moving buttons can lead back here, through AlignControls for example; the flag makes such a
  // nested call return at once.
  if (FLayingOut) return;
  FLayingOut = true;
  int x = FIndent, y = 2, rowH = 0;
  int limit = ClientWidth();
  int rowsBottom = 0;
  for (TToolButton* b : FButtons) {
    if (!b->Visible()) continue;
    TSize s = ButtonSize(b);
    // With a limit of 60 and buttons 23 wide, the third would end at 69, so it goes to x = FIndent
    // on the next row. The test x > FIndent keeps a button wider than the bar on its row, as a new
    // row would not help it.
    if (FWrapable && x > FIndent && x + s.cx > limit) {
      x = FIndent;
      y += rowH;
      rowH = 0;
    }
    b->SetBounds(x, y, s.cx, s.cy);
    x += s.cx;
    rowH = std::max(rowH, s.cy);
    rowsBottom = std::max(rowsBottom, y + s.cy);
    // The break comes after this button. Resetting rowH lets the next row find its own height.
    if (b->Wrap()) {
      x = FIndent;
      y += rowH;
      rowH = 0;
    }
  }
  FLayingOut = false;
  // Only these alignments leave the height to the bar; with the others the parent's layout decides
  // it. One row of 22 gives 2 + 22 + 2 = 26, and a bar without visible buttons gets FButtonHeight
  // + 4, also 26 by default.
  if (FAutoSize && (Align() == alTop || Align() == alBottom || Align() == alNone)) {
    int h = std::max(rowsBottom + 2, FButtonHeight + 4);
    // Resizing can start another layout pass; the comparison ends the cycle once the height fits.
    if (h != Height()) SetHeight(h);
  }
  Invalidate();
}

void TToolBar::AlignControls(TControl* AControl) {
  (void)AControl;
  // The bar places its buttons itself, whichever control asked, and leaves the inherited alignment
  // out.
  RebuildButtons();
}

void TToolBar::Paint() {
  HDC dc = Canvas()->Handle();
  dc->FillRect(ClientRect(), SolidBrush(ColorToRGB(Color())));
  // The etched line along the top that separates the bar from the menu.
  TRect top = Rect(0, 0, Width(), 2);
  dc->DrawEdge(top, EDGE_ETCHED, BF_TOP);
}

void TToolBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_CONTROLLISTCHANGE: {
      // WParam is the control, and LParam is zero when it leaves. The list is changed before the
      // inherited handling and the layout, so neither finds a departed button in it. A new button
      // goes to the end, which makes the order of arrival the order on the bar.
      auto* c = reinterpret_cast<TControl*>(Message.WParam);
      // A button leaving may be half destroyed already: it is found by its address.
      if (Message.LParam == 0)
        FButtons.erase(std::remove_if(FButtons.begin(), FButtons.end(), [c](TToolButton* b) { return static_cast<TControl*>(b) == c; }),
                       FButtons.end());
      else if (auto* b = dynamic_cast<TToolButton*>(c))
        FButtons.push_back(b);
      TCustomControl::Dispatch(Message);
      RebuildButtons();
      return;
    }
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      // The width matters to the layout only when rows may break at it.
      if (FWrapable) RebuildButtons();
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}
