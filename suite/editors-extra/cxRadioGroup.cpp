/*
 * Implements a radio button and an edit control that shows its items as a set of such buttons or
 * paints them without windows in a rectangle. In the live control a click or a focus change goes
 * from the button to the group, which turns the item index into an edit value, assigns it and then
 * checks the button matching the value that was accepted. The edit value is the master: the index
 * and the checks of the buttons are derived from it through the lookup in the properties. When
 * painting into a rectangle, the view data first works out metrics, painter and checked index, and
 * the view info then draws from them. Checks set by the group itself are marked by
 * FInternalUpdating, so that the buttons' reports do not come back as user changes.
 */
#include "suite/editors-extra/cxRadioGroup.h"

#include <algorithm>

#include "platform/ui/Menus.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/cxLookAndFeelPainters.h"
#include "suite/foundation/cxRadioImages.h"
#include "suite/foundation/dxThemeManager.h"

TRAVEL_IMPLEMENT_CLASS(TcxRadioButton, TRadioButton)
TRAVEL_IMPLEMENT_CLASS(TcxRadioGroupItem, TcxButtonGroupItem)
TRAVEL_IMPLEMENT_CLASS(TcxRadioGroupItems, TcxButtonGroupItems)
TRAVEL_IMPLEMENT_CLASS(TcxCustomRadioGroupProperties, TcxCustomButtonGroupProperties)
TRAVEL_IMPLEMENT_CLASS(TcxRadioGroupProperties, TcxCustomRadioGroupProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomRadioGroupButton, TcxRadioButton)
TRAVEL_IMPLEMENT_CLASS(TcxCustomRadioGroup, TcxCustomButtonGroup)
TRAVEL_IMPLEMENT_CLASS(TcxRadioGroup, TcxCustomRadioGroup)
TRAVEL_IMPLEMENT_CLASS(TcxCustomRadioGroupViewInfo, TcxButtonGroupViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxCustomRadioGroupViewData, TcxButtonGroupViewData)

TcxRadioButton::TcxRadioButton(TComponent* AOwner)
    : TRadioButton(AOwner), FLookAndFeel(std::make_unique<TcxLookAndFeel>(this)) {
  FLookAndFeel->AfterConstruction();
  // The handler is attached after AfterConstruction, so what that call does to the look and feel
  // does not reach Invalidate; later changes repaint the whole button.
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, const TcxLookAndFeelValues&) { Invalidate(); };
  // The themed glyph shows what its parent shows around it.
  SetParentBackground(true);
}

// MouseMove hands this button to the mouse tracking as its receiver, so the tracking has to end
// before the object goes.
TcxRadioButton::~TcxRadioButton() { EndMouseTracking(this); }

void TcxRadioButton::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Invalidate();
}

// Returns four insets, not a rectangle to draw in: Paint adds Left and Top to the caption area and
// takes Right and Bottom off it. A top of -1 therefore starts the area one pixel higher. With the
// glyph on the left ending at 14 in an unthemed stand-alone button 100 wide, (5, -1, 0, 0) gives a
// caption from 19 to 100.
TRect TcxRadioButton::AdjustCaptionRect(bool ANative) {
  if (IsInplace()) return ANative ? Rect(3, 0, 0, 0) : Rect(5, 0, 1, 0);
  const bool left = Alignment() == taLeftJustify;  // the caption left of the glyph
  if (!ANative) {
    if (FWordWrap) return left ? Rect(2, -1, 6, 0) : Rect(5, -1, 2, 0);
    return left ? Rect(2, -1, 1, 0) : Rect(5, -1, 0, 0);
  }
  if (FWordWrap) return left ? Rect(0, -1, 3, 0) : Rect(3, -1, 0, 0);
  return left ? Rect(0, -1, 1, 0) : Rect(3, -1, 0, 0);
}

// Repaints just the glyph, where the last Paint left it in FGlyphRect, with one pixel to spare on
// each side. The caption does not depend on the button state, so it can stay; a button without a
// window keeps the new state for its first painting.
void TcxRadioButton::SetButtonState(TcxRadioButtonState Value) {
  if (FButtonState == Value) return;
  FButtonState = Value;
  if (HandleAllocated()) {
    TRect r = FGlyphRect;
    InflateRect(r, 1, 1);
    ::InvalidateRect(Handle(), &r, false);
  }
}

// AButton is 0 for no mouse button, else the button's number plus one. The order of the tests
// matters: disabled wins over everything, design mode shows no reaction, and the capture counts
// before the position. While the button holds the capture it is pressed with the mouse inside and
// hot outside; without it, it is hot only with the mouse inside and no button or shift key
// reported.
void TcxRadioButton::UpdateButtonState(int AButton, TShiftState AShift, TPoint P) {
  TcxRadioButtonState s;
  const bool inside = PtInRect(ClientRect(), P);
  if (!Enabled()) s = rbsDisabled;
  else if (ComponentState().Contains(csDesigning)) s = rbsNormal;
  else if (HandleAllocated() && GetCapture() == Handle()) s = inside ? rbsPressed : rbsHot;
  else s = inside && AButton == 0 && AShift.Empty() ? rbsHot : rbsNormal;
  SetButtonState(s);
}

void TcxRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRadioButton::MouseDown(Button, Shift, X, Y);
  UpdateButtonState(int(Button) + 1, Shift, {X, Y});
}

void TcxRadioButton::MouseMove(TShiftState Shift, int X, int Y) {
  TRadioButton::MouseMove(Shift, X, Y);
  // The real shift state is left out on purpose of the call: passing an empty one lets the button
  // turn hot even while Shift or Ctrl is held.
  UpdateButtonState(0, TShiftState{}, {X, Y});
  // The tracking takes the button's area in screen coordinates, so it is worked out anew on each
  // move and stays right after the window has moved.
  const TPoint o = ClientToScreen({0, 0});
  BeginMouseTracking(this, Bounds(o.X, o.Y, Width(), Height()), this);
}

// Accepts a TPopupMenu or a component that implements IcxScreenPopup; any other component is
// stored as no menu at all.
void TcxRadioButton::SetPopupMenu(TComponent* Value) {
  const bool Menu = dynamic_cast<TPopupMenu*>(Value) != nullptr || dynamic_cast<IcxScreenPopup*>(Value) != nullptr;
  TRadioButton::SetPopupMenu(Menu ? Value : nullptr);
}

void TcxRadioButton::DoContextPopup(TPoint MousePos, bool& Handled) {
  TRadioButton::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  // The position (-1, -1) stands for a request from the keyboard, which has no mouse point; the
  // menu then opens at the button's top left corner. The inherited handling comes first and can
  // claim the request, in which case no menu is shown here.
  const bool FromKeyboard = MousePos.X == -1 && MousePos.Y == -1;
  const TPoint P = ClientToScreen(FromKeyboard ? TPoint{0, 0} : MousePos);
  Handled = ShowPopupMenu(this, PopupMenu(), P.X, P.Y);
}

void TcxRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRadioButton::MouseUp(Button, Shift, X, Y);
  UpdateButtonState(int(Button) + 1, Shift, {X, Y});
}

// Passed on as a message so that leaving is handled in one place, the CM_MOUSELEAVE case of
// Dispatch, whether the tracking or the platform notices it.
void TcxRadioButton::MouseLeave() { Perform(CM_MOUSELEAVE); }

void TcxRadioButton::Dispatch(TMessage& Message) {
  // Read before the inherited handling, which may itself change the check; the WM_SETFOCUS case
  // needs to know the state from before the message.
  const bool wasChecked = Checked();
  TRadioButton::Dispatch(Message);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
      // The platform takes or releases the capture after the mouse handlers ran.
      UpdateButtonState(Message.Msg == WM_LBUTTONUP ? 0 : 1, TShiftState{}, Message.Pos());
      break;
    case CM_MOUSELEAVE:
      // The point (-1, -1) lies outside the client area, so the result is normal for an enabled
      // button without the capture, and hot for one that still holds it.
      UpdateButtonState(0, TShiftState{}, {-1, -1});
      EndMouseTracking(this);
      break;
    case CM_ENABLEDCHANGED: {
      // The message carries no position, so the cursor is asked for it: a button enabled under a
      // resting mouse turns hot at once. The whole button is repainted because the caption's
      // colour changes too, not just the glyph.
      TPoint p;
      GetCursorPos(p);
      UpdateButtonState(0, TShiftState{}, ScreenToClient(p));
      Invalidate();
      break;
    }
    case WM_SETFOCUS:
      // Getting the focus checks the button.
      if (!wasChecked && !Checked() && !ComponentState().Contains(csLoading)) SetChecked(true);
      break;
    default: break;
  }
}

// The glyph comes first because its rectangle, kept in FGlyphRect, decides where the caption may
// run and what SetButtonState repaints later. The background around it is filled on the way, then
// the caption and the focus rectangle go on top.
void TcxRadioButton::Paint() {
  TcxCanvas c(Canvas());
  const bool captionRight = Alignment() == taRightJustify;
  const bool native = FLookAndFeel->NativeStyle() && AreVisualStylesAvailable(dxThemeClassBit(totButton));
  if (native) {
    // The theme's radio part (part 2), its state by the button state and the check.
    const HTHEME theme = OpenTheme(totButton);
    // Indexed by FButtonState, so the order of the entries must follow TcxRadioButtonState. A
    // checked button adds 4: hot and checked is 2 + 4 = 6.
    static const int unchecked[4] = {4, 2, 1, 3};  // disabled, hot, normal, pressed
    const int state = unchecked[FButtonState] + (Checked() ? 4 : 0);
    TSize size{0, 0};
    GetThemePartSize(theme, c.Handle(), 2, state, nullptr, TS_TRUE, size);
    FGlyphRect = ::Bounds(captionRight ? 0 : Width() - size.cx, (Height() - size.cy) / 2, size.cx, size.cy);
    const TRect client = ClientRect();
    // The parent's background is tried only for a stand-alone button with a window and
    // ParentBackground set. If one of these fails, or the theme call reports failure, the area is
    // filled with the button's own colour, so the background is painted either way before the
    // glyph goes over it.
    if (!(ParentBackground() && !IsInplace() && HandleAllocated() &&
          DrawThemeParentBackground(Handle(), c.Handle(), &client))) {
      c.Brush()->SetColor(Color());
      c.FillRect(client);
    }
    DrawThemeBackground(theme, c.Handle(), 2, state, FGlyphRect);
  } else {
    TcxCustomLookAndFeelPainterClass painter = FLookAndFeel->GetPainterClass();
    TcxRadioButtonImageList* images = GetRadioButtonImages();
    const int gw = images->GlyphWidth(), gh = images->GlyphHeight();
    const int x = captionRight ? (IsInplace() ? 0 : 1) : Width() - gw;
    FGlyphRect = ::Bounds(x, (Height() - gh) / 2, gw, gh);
    static const TcxButtonState states[4] = {cxbsDisabled, cxbsHot, cxbsNormal, cxbsPressed};
    painter->DrawRadioButton(&c, FGlyphRect.Left, FGlyphRect.Top, states[FButtonState], Checked(), Focused(), Color(),
                             ComponentState().Contains(csDesigning));
    // The glyph is already drawn, so it is cut out of the clip region while the rest is filled;
    // this way no pixel of it is painted over. The saved region is copied back afterwards, or the
    // caption and focus rectangle would be clipped as well.
    std::unique_ptr<TcxRegion> clip = c.GetClipRegion();
    c.ExcludeClipRect(FGlyphRect);
    c.Brush()->SetColor(Color());
    c.FillRect(ClientRect());
    c.SetClipRegion(*clip, rcmCopy);
  }
  TRect r = ClientRect();
  if (captionRight) r.Left = FGlyphRect.Right;
  else r.Right = FGlyphRect.Left;
  const TRect a = AdjustCaptionRect(native);
  r = Rect(r.Left + a.Left, r.Top + a.Top, r.Right - a.Right, r.Bottom - a.Bottom);
  c.SetFont(Font());
  c.Font()->SetColor(Enabled() ? Font()->Color() : TColor(clBtnShadow));
  // A clear brush lets the text leave the background between its letters as it was painted; the
  // solid style is put back after the caption.
  c.Brush()->SetStyle(bsClear);
  // Left, vertically centred, with the accelerator underlined; wrapped or on one line.
  const int flags = FWordWrap ? 1697 : 609;
  TRect textBounds = r;
  // Measured without vertical centring to get the text's own height, then centred by hand: 13
  // pixels of text in an area 17 high move down by (17 - 13) / 2 = 2. The result serves the focus
  // rectangle; the caption itself is drawn in the full area.
  c.CalcTextRect(Caption(), textBounds, flags & ~(cxtfVCenter | cxtfNoClip));
  OffsetRect(textBounds, 0, (r.Height() - textBounds.Height()) / 2);
  // Disabled, a stand-alone button embosses its caption; a radio group's button only greys
  // it, by the font colour above.
  c.DrawText(Caption(), r, flags, Enabled() || dynamic_cast<TcxCustomRadioGroupButton*>(this) != nullptr);
  c.Brush()->SetStyle(bsSolid);
  // An empty caption gets no focus rectangle, as there is no text to put it around.
  if (Focused() && !Caption().empty()) {
    TRect f = textBounds;
    InflateRect(f, 1, 1);
    f.Bottom += 1;
    if (IsInplace()) {
      // In a cell the rectangle keeps off the cell's top and bottom rows.
      f.Top = std::max(f.Top, 1);
      f.Bottom = std::min(f.Bottom, Height() - 1);
    } else {
      f.Left = std::max(f.Left, 0);
      f.Top = std::max(f.Top, 0);
      f.Right = std::min(f.Right, Width());
      f.Bottom = std::min(f.Bottom, Height());
      // With the glyph on the right the rectangle must also end before it, since it was widened by
      // one pixel and could otherwise run into the glyph.
      if (!captionRight) f.Right = std::min(f.Right, FGlyphRect.Left);
    }
    c.Brush()->SetColor(Color());
    c.DrawFocusRect(f);
  }
}

// The radio group ---------------------------------------------------------------------------------

#include "suite/data/cxVariants.h"

namespace {
// The constant exists for its initialiser, which enters the properties class in the edit registry
// while the program's static objects are set up, without a call from elsewhere.
const bool GRadioGroupRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxRadioGroupProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryRadioGroupItem));
  return true;
}();

// As soon as one side is Boolean both are compared as Booleans, so an item with the value True
// also matches an edit value such as 1 that converts to True. A value that cannot be converted or
// compared counts as different; the exception stays inside, because the lookup has to go on to the
// next item.
bool SameValue(const Variant& A, const Variant& B) {
  if (A.VType() == varBoolean || B.VType() == varBoolean) {
    try {
      return A.AsBoolean() == B.AsBoolean();
    } catch (const Exception&) {
      return false;
    }
  }
  try {
    return cxVarEquals(A, B);
  } catch (const Exception&) {
    return false;
  }
}
}  // namespace

void TcxRadioGroupItem::Assign(TPersistent* Source) {
  // The value is copied only from another radio item; any other source is left to the inherited
  // Assign, which also takes over the rest of an item.
  if (auto* S = dynamic_cast<TcxRadioGroupItem*>(Source)) SetValue(S->FValue);
  TcxButtonGroupItem::Assign(Source);
}

void TcxRadioGroupItem::SetValue(const Variant& AValue) {
  // The exact comparison is used here, not the looser one of the lookup, to decide whether there
  // is anything to store and report.
  if (cxVarEqualsExact(FValue, AValue)) return;
  FValue = AValue;
  Changed(false);
}

void TcxCustomRadioGroupProperties::AfterConstruction() {
  TcxCustomButtonGroupProperties::AfterConstruction();
  // Set directly in the field, without Changed, as this is the starting value. Published storage
  // compares against the same resource string to tell whether the caption was altered.
  FDefaultCaption = cxLoadResourceString(&cxSRadioGroupDefaultCaption);
}

TClass TcxCustomRadioGroupProperties::GetEditClass() { return TcxRadioGroup::StaticClass(); }
TClass TcxCustomRadioGroupProperties::GetViewDataClass() { return TcxCustomRadioGroupViewData::StaticClass(); }
TClass TcxCustomRadioGroupProperties::GetViewInfoClass() { return TcxCustomRadioGroupViewInfo::StaticClass(); }

// The radio group in a rectangle ----------------------------------------------------------------

void TcxCustomRadioGroupViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button,
                                            TShiftState Shift, TcxCustomEditViewInfo* AViewInfo,
                                            bool AIsMouseEvent) {
  // The cast is unchecked and relies on GetViewInfoClass naming this view info class. GlyphSide is
  // set ahead of the inherited calculation so that it already holds there, while ButtonsStyle is
  // read after it to choose the painter.
  auto* V = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  V->GlyphSide = 1;
  TcxButtonGroupViewData::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  V->SetBackColor(Style()->Color());
  switch (V->ButtonsStyle) {
    case btsFlat: V->Painter = TcxFlatLookAndFeelPainter::Class(); break;
    case btsUltraFlat: V->Painter = TcxUltraFlatLookAndFeelPainter::Class(); break;
    default: V->Painter = TcxStandardLookAndFeelPainter::Class(); break;
  }
  V->NativeGlyphs = NativeStyle() && AreVisualStylesAvailable(dxThemeClassBit(totButton));
  // Without an Edit there is no value to ask for, so the checked item and the caption flags are
  // left to a separate call of CalculateValueDependentInfo.
  if (Edit != nullptr) CalculateValueDependentInfo(ACanvas, Edit->GetEditValue(), AViewInfo);
}

void TcxCustomRadioGroupViewData::CalculateValueDependentInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                              TcxCustomEditViewInfo* AViewInfo) {
  (void)ACanvas;
  auto* V = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  // The index is -1 when no item has the value; DrawButton compares each index with it, so then no
  // glyph is drawn checked.
  V->ItemIndex = static_cast<TcxCustomRadioGroupProperties*>(Properties())->IndexOfValue(AEditValue);
  V->CaptionFlags = GetDrawTextFlags(MultiLine);
}

void TcxCustomRadioGroupViewData::GetButtonMetrics(TcxButtonGroupMetrics& M) {
  const bool Native = NativeStyle() && AreVisualStylesAvailable(dxThemeClassBit(totButton));
  const bool InPlace = IsInplace();
  M.CaptionIndent = Native ? 1 : 3;
  M.WidthCorrection = InPlace ? -5 : -6;
  M.GlyphGap = Native ? 5 : 7;
  M.RightMargin = InPlace ? 1 : 6;
  M.LeftIndent = InPlace ? 1 : 6;
  M.LayoutWidthCorrection = InPlace ? -2 : -6;
  M.ColumnSpacing = 0;
  TSize ThemeSize{0, 0};
  // The theme is asked for the size of its unchecked normal radio glyph. If there is no theme, the
  // call fails or the width is not positive, the size comes from the image list instead, so a
  // failed theme query does not leave the glyph without a size.
  if (Native && GetThemePartSize(OpenTheme(totButton), nullptr, 2, 1, nullptr, TS_TRUE, ThemeSize) && ThemeSize.cx > 0) {
    M.GlyphWidth = ThemeSize.cx;
    M.GlyphHeight = ThemeSize.cy;
    return;
  }
  TcxRadioButtonImageList* Images = GetRadioButtonImages();
  M.GlyphWidth = Images->GlyphWidth();
  M.GlyphHeight = Images->GlyphHeight();
}

void TcxCustomRadioGroupViewInfo::Paint(TcxCanvas* ACanvas) {
  ACanvas->SetBrushColor(BackColor);
  ACanvas->FillRect(Bounds());
  for (int I = 0; I < int(Items.size()); ++I) DrawButton(ACanvas, I);
}

// Draws one item within its bounds: glyph, background around it, then caption. The glyph sits at
// the left edge, centred vertically by the metrics' height. An item with empty bounds is skipped
// before the canvas is touched.
void TcxCustomRadioGroupViewInfo::DrawButton(TcxCanvas* ACanvas, int AIndex) {
  const TcxGroupBoxButtonInfo& B = Items[size_t(AIndex)];
  if (IsRectEmpty(B.Bounds)) return;
  std::unique_ptr<TcxRegion> Saved = ACanvas->GetClipRegion();
  ACanvas->IntersectClipRect(B.Bounds);
  const TRect Glyph = ::Bounds(B.Bounds.Left, B.Bounds.Top + (B.Bounds.Height() - Metrics.GlyphHeight) / 2,
                               Metrics.GlyphWidth, Metrics.GlyphHeight);
  const bool Checked = AIndex == ItemIndex;
  if (NativeGlyphs) {
    // The theme's radio part: unchecked normal 1, hot 2, pressed 3, disabled 4; checked 4 more.
    const HTHEME Theme = OpenTheme(totButton);
    int State = 1;
    switch (B.State) {
      case cxbsHot: State = 2; break;
      case cxbsPressed: State = 3; break;
      case cxbsDisabled: State = 4; break;
      default: break;
    }
    if (Checked) State += 4;
    // The order depends on the glyph. One that shows through needs the background beneath it, so
    // the fill comes first; a solid one is drawn first and then excluded, so that its pixels are
    // painted once. In both cases a transparent view info leaves out the fill.
    const bool SeeThrough = IsThemeBackgroundPartiallyTransparent(Theme, 2, State);
    if (SeeThrough && !Transparent) {
      ACanvas->SetBrushColor(BackColor);
      ACanvas->FillRect(B.Bounds);
    }
    DrawThemeBackground(Theme, ACanvas->Handle(), 2, State, Glyph);
    if (!SeeThrough && !Transparent) {
      ACanvas->ExcludeClipRect(Glyph);
      ACanvas->SetBrushColor(BackColor);
      ACanvas->FillRect(B.Bounds);
    }
  } else {
    TcxCustomLookAndFeelPainterClass P = Painter != nullptr ? Painter : TcxStandardLookAndFeelPainter::Class();
    P->DrawRadioButton(ACanvas, Glyph.Left, Glyph.Top, B.State, Checked, false, BackColor);
    ACanvas->ExcludeClipRect(Glyph);
    ACanvas->SetBrushColor(BackColor);
    ACanvas->FillRect(B.Bounds);
  }
  // Restored before the caption is drawn: the glyph may have been cut out of the region, and a
  // themed caption's rectangle reaches one pixel above and below the item's bounds. With the glyph
  // ending at 23 that caption starts at 26, an unthemed one at 28.
  ACanvas->SetClipRegion(*Saved, rcmCopy);
  // The caption right of the glyph, inset (5, 0, 1, 0), or (3, -1, 0, -1) beside a themed one.
  TRect Text = NativeGlyphs ? Rect(Glyph.Right + 3, B.Bounds.Top - 1, B.Bounds.Right, B.Bounds.Bottom + 1)
                            : Rect(Glyph.Right + 5, B.Bounds.Top, B.Bounds.Right - 1, B.Bounds.Bottom);
  if (Font != nullptr) ACanvas->SetFont(Font);
  ACanvas->Font()->SetColor(TextColor);
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawText(B.Caption, Text, CaptionFlags, true);
  ACanvas->Brush()->SetStyle(bsSolid);
}

std::unique_ptr<TcxButtonGroupItems> TcxCustomRadioGroupProperties::CreateItems() {
  return std::make_unique<TcxRadioGroupItems>(this);
}

void TcxCustomRadioGroupProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomRadioGroupProperties*>(Source);
  if (S == nullptr) {
    TcxCustomButtonGroupProperties::Assign(Source);
    return;
  }
  // The inherited Assign and the setters can each report a change, so they run inside one update.
  // EndUpdate has to be reached on the exception path too, or the properties would stay locked; a
  // source of another class has nothing more to copy and needs no bracket here.
  BeginUpdate();
  try {
    TcxCustomButtonGroupProperties::Assign(Source);
    SetDefaultValue(S->FDefaultValue);
    SetWordWrap(S->WordWrap());
    SetDefaultCaption(S->FDefaultCaption);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomRadioGroupProperties::SetDefaultCaption(const String& Value) {
  if (FDefaultCaption == Value) return;
  FDefaultCaption = Value;
  Changed();
}

void TcxCustomRadioGroupProperties::SetDefaultValue(const Variant& Value) {
  if (cxVarEqualsExact(FDefaultValue, Value)) return;
  FDefaultValue = Value;
  Changed();
}

// Returns the first match, or -1. An item without a value of its own stands for its caption,
// compared as text: with the items A (value 1) and B (no value), 1 gives index 0 and the text B
// gives 1. A null or empty edit value does not match such an item, even one whose caption is
// empty. Of several items with the same value the earliest wins, which SetItemIndex has to make up
// for.
int TcxCustomRadioGroupProperties::IndexOfValue(const Variant& AEditValue) {
  TcxRadioGroupItems* L = RadioItems();
  for (int I = 0; I < L->Count(); ++I) {
    TcxRadioGroupItem* It = L->Items(I);
    if (It->Value().IsNull() || It->Value().IsEmpty()) {
      if (!AEditValue.IsNull() && !AEditValue.IsEmpty() && VarToStr(AEditValue) == It->Caption()) return I;
    } else if (SameValue(It->Value(), AEditValue)) {
      return I;
    }
  }
  return -1;
}

void TcxCustomRadioGroupProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                            bool AEditFocused) {
  (void)AEditFocused;
  // The display value of a group is the item index, -1 for none; DisplayValueToEditValue is the
  // way back.
  ADisplayValue = Variant(IndexOfValue(AEditValue));
}

String TcxCustomRadioGroupProperties::GetDisplayText(const Variant& AEditValue, bool AFullText) {
  (void)AFullText;
  const int I = IndexOfValue(AEditValue);
  return I < 0 ? FDefaultCaption : RadioItems()->Items(I)->Caption();
}

// A button of the group.

TcxCustomRadioGroupButton::TcxCustomRadioGroupButton(TcxCustomRadioGroup* AGroup)
    : TcxRadioButton(AGroup), FGroup(AGroup) {
  // The group's style is the master of the button's look and feel, so the button follows it.
  // OnClick is taken up by the link to the group: replacing it would cut the group off from the
  // user's choices.
  LookAndFeel()->SetMasterLookAndFeel(AGroup->Style()->LookAndFeel());
  OnClick = [this](TObject*) { FGroup->ButtonClicked(this); };
}

bool TcxCustomRadioGroupButton::IsInplace() const { return FGroup != nullptr && FGroup->IsInplace(); }

// An unchecked button may be activated only if the properties allow a change and the group can
// start editing, asked in that order so that a read-only group does not begin an edit. A checked
// button goes through without either question. FInCommand turns away a second activation that
// arrives while the first still runs, and must be cleared on both ways out.
void TcxCustomRadioGroupButton::Activate() {
  if (FInCommand) return;
  if (!Checked() && !(FGroup->RadioProperties()->CanModify() && FGroup->DoEditing())) return;
  FInCommand = true;
  try {
    TcxRadioButton::Activate();
  } catch (const Exception&) {
    // The application reports it; the button's handler goes on.
    FInCommand = false;
    if (Application != nullptr) Application->HandleException(this);
    return;
  }
  FInCommand = false;
}

void TcxCustomRadioGroupButton::WndProc(TMessage& Message) {
  // With an automatic drag a press on a button takes the whole group along, and the button
  // itself is not pressed.
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FGroup->DragMode() == dmAutomatic &&
      !FGroup->IsDesigning() && !FGroup->Dragging()) {
    FGroup->BeginDrag(false);
    return;
  }
  TcxRadioButton::WndProc(Message);
}

void TcxCustomRadioGroupButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Goes past TcxRadioButton::Dispatch straight to TButtonControl, because the former checks the
    // button on focus by itself, without asking whether the group may be modified.
    case WM_SETFOCUS:
      // The group decides whether the focus checks the button.
      TButtonControl::Dispatch(Message);
      FGroup->ButtonFocused(this);
      return;
    case WM_GETDLGCODE:
      // The arrows move within the group's columns, not along the form's tab order.
      TcxRadioButton::Dispatch(Message);
      // Added to the codes the inherited handling answered, so those stay in force.
      Message.Result |= DLGC_WANTARROWS;
      return;
    default: break;
  }
  TcxRadioButton::Dispatch(Message);
}

// The group.

void TcxCustomRadioGroup::AfterConstruction() {
  TcxCustomButtonGroup::AfterConstruction();
  ControlStyle().Include(csDoubleClicks);
  ControlStyle().Exclude(csAcceptsControls);
  SetAutoSize(false);
  SetBounds(Left(), Top(), 185, 105);
  SetParentColor(!IsInplace());
  // The group shows its parent's background through its frame and between its buttons.
  SetParentBackground(true);
  // No item is checked at first; this also matches the default under which ItemIndex is published.
  FItemIndex = -1;
}

// The group is passed on as the button's owner component, which is why a plain new is enough here.
TWinControl* TcxCustomRadioGroup::CreateButton() { return new TcxCustomRadioGroupButton(this); }

// Brings the buttons in line with an index; -1 unchecks them all. Only buttons that differ are
// touched: going from 0 to 2 unchecks the first and checks the third. The flag makes ButtonClicked
// and ButtonFocused ignore what the changes set off. Callers set FItemIndex beforehand, because
// the tab stops updated at the end are taken from that field and not from AIndex.
void TcxCustomRadioGroup::CheckButton(int AIndex) {
  FInternalUpdating = true;
  for (int I = 0; I < ButtonCount(); ++I)
    if (RadioButton(I)->Checked() != (I == AIndex)) {
      if (I == AIndex) RadioButton(I)->SetChecked(true);
      else RadioButton(I)->SetChecked(false);
    }
  FInternalUpdating = false;
  UpdateButtonTabStops();
}

// One button is the tab stop, so Tab enters the group once: the checked one, or the first when
// none is checked or the index lies beyond the buttons.
void TcxCustomRadioGroup::UpdateButtonTabStops() {
  const int Stop = FItemIndex >= 0 && FItemIndex < ButtonCount() ? FItemIndex : 0;
  for (int I = 0; I < ButtonCount(); ++I) RadioButton(I)->SetTabStop(I == Stop);
}

void TcxCustomRadioGroup::ArrangeButtons() {
  TcxCustomButtonGroup::ArrangeButtons();
  const int Rows = GetRowCount();
  // Buttons fill the columns from top to bottom. With 3 rows, button 4 lands in column 4 / 3 = 1
  // and row 4 % 3 = 1, both counted from 0.
  for (int I = 0; I < ButtonCount(); ++I) RadioButton(I)->SetColumnAndRow(I / Rows, I % Rows);
}

void TcxCustomRadioGroup::GetTabOrderList(std::vector<TWinControl*>& List) const {
  // The parent has just listed the group itself: the buttons take its place.
  if (!List.empty() && List.back() == this) List.pop_back();
  // A group that is no tab stop takes its buttons out of the order as well, since it has already
  // removed itself.
  if (!TabStop()) return;
  for (int I = 0; I < ButtonCount(); ++I) List.push_back(Buttons(I));
}

void TcxCustomRadioGroup::UpdateButtons() {
  TcxCustomButtonGroup::UpdateButtons();
  TcxCustomRadioGroupProperties* P = RadioProperties();
  TcxLookAndFeelKind Kind = lfStandard;
  const TcxEditButtonStyle ButtonsStyle =
      cxButtonGroupButtonStyle(Style(), IsInplace(), ViewInfo() != nullptr ? ViewInfo()->HotTrackState : 0);
  if (ButtonsStyle == btsFlat) Kind = lfFlat;
  else if (ButtonsStyle == btsUltraFlat) Kind = lfUltraFlat;
  // Bounded by both counts, so a moment when buttons and items differ in number does not read past
  // either list.
  for (int I = 0; I < ButtonCount() && I < P->Items()->Count(); ++I) {
    TcxCustomRadioGroupButton* B = RadioButton(I);
    B->SetCaption(P->Items()->Items(I)->Caption());
    B->LookAndFeel()->SetKind(Kind);
    B->SetWordWrap(P->WordWrap());
  }
  HandOnToButtons();
  // The check is set again after the buttons have been renewed, as they may be new ones; without a
  // valid index only the tab stop needs setting.
  if (FItemIndex >= 0 && FItemIndex < ButtonCount()) CheckButton(FItemIndex);
  else UpdateButtonTabStops();
}

// The buttons are windows of their own and keep their own copies of these settings. UpdateButtons
// calls this for buttons just made, and the setters below for those that exist already.
void TcxCustomRadioGroup::HandOnToButtons() {
  for (int I = 0; I < ButtonCount(); ++I) {
    TcxCustomRadioGroupButton* B = RadioButton(I);
    B->SetParentBackground(ParentBackground());
    B->SetDragMode(DragMode());
    B->SetDragKind(DragKind());
  }
}

void TcxCustomRadioGroup::SetDragMode(TDragMode Value) {
  TcxCustomButtonGroup::SetDragMode(Value);
  HandOnToButtons();
}

void TcxCustomRadioGroup::SetDragKind(TDragKind Value) {
  TcxCustomButtonGroup::SetDragKind(Value);
  HandOnToButtons();
}

void TcxCustomRadioGroup::SetParentBackground(bool Value) {
  TcxCustomButtonGroup::SetParentBackground(Value);
  HandOnToButtons();
}

void TcxCustomRadioGroup::Loaded() {
  TcxCustomButtonGroup::Loaded();
  // An index read from the stream waits until here, because the items and buttons it refers to may
  // not exist while reading; set earlier, it would be clamped to the buttons present. The value -1
  // means there is nothing to apply.
  if (FLoadedItemIndex != -1) SetItemIndex(FLoadedItemIndex);
}

void TcxCustomRadioGroup::SetItemIndex(int Value) {
  if (ComponentState().Contains(csReading)) {
    FLoadedItemIndex = Value;
    return;
  }
  // Out-of-range indexes are pulled in rather than refused: with 3 buttons 7 becomes 2 and -5
  // becomes -1. With no buttons at all every index ends as -1.
  Value = std::clamp(Value, -1, ButtonCount() - 1);
  if (Value == FItemIndex) {
    SetModifiedAfterEnter(false);
    return;
  }
  Variant V;
  DisplayValueToEditValue(Variant(Value), V);
  // InternalSetEditValue raises this flag when the value gets through. It is cleared just before
  // the assignment, so afterwards it tells whether this very value was taken.
  FValueTaken = false;
  AssignEditValue(V);
  // Editing refused (a user change the data may not take): the item holding the value stays
  // checked, so that the buttons never show another value than the one kept.
  if (!FValueTaken) return;
  // The value may name an earlier item of the same value: the index asked for stays checked.
  if (FItemIndex != Value) {
    // With items 0 and 2 of equal value, asking for 2 makes InternalSetEditValue settle on 0; here
    // the index, the buttons and the view info are moved on to 2. The edit value is the same for
    // both, so no further change is reported.
    FItemIndex = Value;
    CheckButton(Value);
    if (auto* VI = dynamic_cast<TcxCustomRadioGroupViewInfo*>(ViewInfo())) VI->ItemIndex = Value;
  }
}

// Turns an item index into the value to store: the item's own value, or its caption when it has
// none, which IndexOfValue recognises again. Null, negative and too large indexes give the
// properties' DefaultValue.
void TcxCustomRadioGroup::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) {
  TcxCustomRadioGroupProperties* P = RadioProperties();
  const int I = ADisplayValue.IsNull() ? -1 : ADisplayValue.AsInteger();
  if (I < 0 || I >= P->Items()->Count()) {
    AEditValue = P->DefaultValue();
    return;
  }
  TcxRadioGroupItem* It = P->RadioItems()->Items(I);
  AEditValue = It->Value().IsNull() || It->Value().IsEmpty() ? Variant(It->Caption()) : It->Value();
}

void TcxCustomRadioGroup::InternalSetEditValue(const Variant& AValue, bool AFlag) {
  FValueTaken = true;
  TcxCustomButtonGroup::InternalSetEditValue(AValue, AFlag);
  // Looks up the value the group holds after the inherited call, not the one passed in, so index
  // and value agree. The check, Click and DoChange follow only if the index really changes.
  const int I = RadioProperties()->IndexOfValue(FEditValue);
  // Click and DoChange run the application's handlers, which may free the group; after them no
  // member is touched unless this reference still holds.
  TObjectRef Alive(this);
  if (I != FItemIndex) {
    FItemIndex = I;
    CheckButton(I);
    if (auto* VI = dynamic_cast<TcxCustomRadioGroupViewInfo*>(ViewInfo())) VI->ItemIndex = I;
    if (I != -1) Click();
    // The group reports its changes itself (the editor model leaves OnChange to it): a
    // change of the checked item is one.
    if (Alive) DoChange();
  }
  if (Alive) CheckHotTrack();
}

void TcxCustomRadioGroup::ButtonClicked(TcxCustomRadioGroupButton* AButton) {
  // Ignores reports caused by CheckButton and those of a button being unchecked, as one choice by
  // the user changes two buttons but is to be taken once.
  if (FInternalUpdating || !AButton->Checked()) return;
  const int I = IndexOfButton(AButton);
  if (I == FItemIndex) return;
  // The change is reported once it is whole: with ImmediatePost the chosen item (clicked, or
  // checked by its button taking the focus) is posted first.
  LockChangeEvents(true);
  SetUserChanging(true);
  TObjectRef Alive(this);
  try {
    SetItemIndex(I);
    SetUserChanging(false);
    if (FItemIndex == I && RadioProperties()->ImmediatePost() && CanPostEditValue()) InternalPostEditValue(true);
  } catch (...) {
    // The user-changing mark and the event lock are undone on failure as well, provided the group
    // still exists; the exception then goes on to the caller.
    if (Alive) {
      SetUserChanging(false);
      LockChangeEvents(false);
    }
    throw;
  }
  if (!Alive) return;
  LockChangeEvents(false);
  // A refused change leaves the old button checked.
  if (FItemIndex != I) CheckButton(FItemIndex);
}

void TcxCustomRadioGroup::ButtonFocused(TcxCustomRadioGroupButton* AButton) {
  const int I = IndexOfButton(AButton);
  // With the left mouse button down the focus comes with a press, and the click that follows will
  // check the button. Checking it here would choose the item on the press already.
  if (I == FItemIndex || FInternalUpdating || GetKeyState(VK_LBUTTON) < 0) return;
  if (!RadioProperties()->CanModify()) return;
  AButton->SetChecked(true);  // taken on through the button's click
}

void TcxCustomRadioGroup::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomButtonGroup::Activate(AEditData);
  // With no item checked the first button gets the focus. That runs through ButtonFocused, which
  // also checks it unless the group may not be modified or the left mouse button is down.
  const int I = FItemIndex >= 0 ? FItemIndex : 0;
  if (I < ButtonCount() && Buttons(I)->CanFocus()) Buttons(I)->SetFocus();
}

void TcxCustomRadioGroup::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_CX_FOCUSITEM) {
    // WParam holds the item's index. One outside the buttons, or a button that cannot take the
    // focus, is passed over quietly; the message counts as handled either way.
    const int I = int(Message.WParam);
    if (I >= 0 && I < ButtonCount() && Buttons(I)->CanFocus()) Buttons(I)->SetFocus();
    return;
  }
  TcxCustomButtonGroup::Dispatch(Message);
}

#include "platform/ui/ControlTypeInfo.h"
#include "platform/ui/PublishedControls.h"

#include "suite/editors-extra/cxEditorControlPublished.h"

// On by default: a themed radio button shows its parent's background around the glyph.
TRAVEL_PUBLISHED(TcxRadioButton) {
  using B = TcxRadioButton;
  P.Property("LookAndFeel", &B::LookAndFeel, &B::SetLookAndFeel);
  P.Property("PopupMenu", [](B& O) { return O.PopupMenu(); }, [](B& O, TComponent* V) { O.SetPopupMenu(V); });
  P.Property("ParentBackground", &B::ParentBackground, &B::SetParentBackground).Default(true);
}

TRAVEL_PUBLISHED(TcxRadioGroupItem) {
  using I = TcxRadioGroupItem;
  P.Property("Caption", &I::Caption, &I::SetCaption);
  P.Property("Tag", &I::Tag, &I::SetTag).Default(0);
  P.Property("Value", [](I& O) { return O.Value(); }, [](I& O, const Variant& V) { O.SetValue(V); })
      .Stored([](const I& O) { return !O.Value().IsNull(); });
}

TRAVEL_PUBLISHED(TcxRadioGroupProperties) {
  using S = TcxRadioGroupProperties;
  P.Property("Columns", &S::Columns, &S::SetColumns).Default(1);
  // Stored only when it differs from the resource string, so an untouched caption is loaded from
  // the resources each time instead of being fixed in the stream.
  P.Property("DefaultCaption", &S::DefaultCaption, &S::SetDefaultCaption)
      .Stored([](const S& O) { return O.DefaultCaption() != cxLoadResourceString(&cxSRadioGroupDefaultCaption); });
  P.Property("DefaultValue", [](S& O) { return O.DefaultValue(); }, [](S& O, const Variant& V) { O.SetDefaultValue(V); })
      .Stored([](const S& O) { return !O.DefaultValue().IsNull(); });
  P.Property("ImmediatePost", &S::ImmediatePost, &S::SetImmediatePost).Default(false);
  P.Property("Items", [](S& O) { return O.RadioItems(); }, [](S& O, TcxRadioGroupItems* V) { O.SetItems(V); });
  // Storage goes by whether ReadOnly was assigned, not by its value, so an explicit False is kept
  // apart from a setting that was never made.
  P.Property("ReadOnly", [](S& O) { return O.GetReadOnly(); }, [](S& O, bool V) { O.SetReadOnly(V); })
      .NoDefault()
      .Stored(&S::IsReadOnlyAssigned);
  P.Property("WordWrap", &S::WordWrap, &S::SetWordWrap).Default(false);
  P.Property("OnChange", &S::OnChange);
  P.Property("OnEditValueChanged", &S::OnEditValueChanged);
}

TRAVEL_PUBLISHED(TcxRadioGroup) {
  using E = TcxRadioGroup;
  namespace pub = travel::ui::published;
  namespace epub = travel::editors::published;
  P.Property("Alignment", &E::Alignment, &E::SetAlignment).Default(alTopLeft);
  // The default agrees with AfterConstruction. While reading, the setter only notes the index, so
  // it does not matter that this property stands before Properties, which brings the items.
  P.Property("ItemIndex", &E::ItemIndex, &E::SetItemIndex).Default(-1);
  P.Property("Properties", &E::Properties, [](E& O, TcxRadioGroupProperties* V) { O.SetProperties(V); });
  P.Property("Style", [](E& O) { return O.Style(); }, [](E& O, TcxCustomEditStyle* V) { O.SetStyle(V); });
  pub::Align(P);
  pub::Anchors(P);
  pub::Caption(P);
  pub::DragAndEnabled(P);
  P.Property("ParentBackground", &E::ParentBackground, &E::SetParentBackground).Default(true);
  pub::Parents(P, true);
  pub::ShowHint(P);
  pub::TabOrder(P);
  pub::TabStop(P, true);
  pub::Visible(P);
  pub::OnClick(P);
  pub::OnContextPopup(P);
  pub::OnDblClick(P);
  pub::OnDragDropOver(P);
  epub::OnEditing(P);
  pub::OnEndDockDrag(P);
  pub::OnEnterExit(P);
  pub::OnStartDock(P);
  pub::OnStartDrag(P);
}
