/*
 * Supplies what drop-down editors share: button settings and the buttons themselves, cached button
 * and check-box faces, popup placement, a list of recent texts, an extra list row and a popup
 * calendar. A press flows from the button control's mouse handlers into a pressed half, which
 * Paint hands to DrawEditButtonFace; that puts the face together from bitmaps kept in one
 * program-wide cache. The cache knows nothing of system colours or the theme, so it has to be
 * flushed when either changes. The settings objects, the recent list, the row and the calendar do
 * not act on their owner directly but report through callbacks.
 */
#include "eh/editors/ToolCtrlsEh.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Themes.h"
#include "platform/rtl/MaskUtils.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TEditButtonEh, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TVisibleEditButtonEh, TEditButtonEh)
TRAVEL_IMPLEMENT_CLASS(TEditButtonsEh, TCollection)
TRAVEL_IMPLEMENT_CLASS(TEditButtonControlEh, TSpeedButton)
TRAVEL_IMPLEMENT_CLASS(TSpeedButtonEh, TEditButtonControlEh)
TRAVEL_IMPLEMENT_CLASS(TMRUListEh, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TSpecRowEh, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TPopupMonthCalendarEh, TMonthCalendar)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TEditButtonStyleEh, "ebsDropDownEh", "ebsEllipsisEh", "ebsGlyphEh", "ebsUpDownEh",
                               "ebsPlusEh", "ebsMinusEh")

TRAVEL_PUBLISHED(TEditButtonEh) {
  P.Property("DropdownMenu", &TEditButtonEh::DropdownMenu, &TEditButtonEh::SetDropdownMenu);
  P.Property("Glyph", &TEditButtonEh::Glyph, &TEditButtonEh::SetGlyph);
  P.Property("Hint", &TEditButtonEh::Hint, &TEditButtonEh::SetHint);
  P.Property("NumGlyphs", &TEditButtonEh::NumGlyphs, &TEditButtonEh::SetNumGlyphs).Default(1);
  P.Property("ShortCut", &TEditButtonEh::ShortCut, &TEditButtonEh::SetShortCut).Default(0);
  P.Property("Style", &TEditButtonEh::Style, &TEditButtonEh::SetStyle).Default(ebsDropDownEh);
  P.Property("Visible", &TEditButtonEh::Visible, &TEditButtonEh::SetVisible).Default(false);
  P.Property("Width", &TEditButtonEh::Width, &TEditButtonEh::SetWidth).Default(0);
  P.Property("OnClick", &TEditButtonEh::OnClick, &TEditButtonEh::OnClick);
  P.Property("OnDown", &TEditButtonEh::OnDown, &TEditButtonEh::OnDown);
}

TRAVEL_PUBLISHED(TVisibleEditButtonEh) {
  // These defaults repeat what both constructors of the class set. Change them together, because a
  // value equal to its default is left out when the item is stored.
  P.Inherited("ShortCut").Default(kAltDownShortCutEh);
  P.Inherited("Visible").Default(true);
}

// The keypad buttons of the calculator's form are stored with their look, and read from it
// by name.
TRAVEL_PUBLISHED(TSpeedButtonEh) {
  P.Property("Active", &TSpeedButtonEh::Active, &TSpeedButtonEh::SetActive).NoDefault();
  P.Property("Style", &TSpeedButtonEh::Style, &TSpeedButtonEh::SetStyle).Default(ebsDropDownEh);
  P.Property("Caption", &TControl::Caption, &TControl::SetCaption);
  P.Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
  P.Property("Font", &TControl::Font, &TControl::SetFont).Stored([](TSpeedButtonEh& b) { return !b.ParentFont(); });
  P.Property("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout).Default(blGlyphLeft);
  P.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  P.Property("OnClick", &TControl::OnClick, &TControl::OnClick);
}

namespace {
// The constant exists for the side effect of its initialiser, which registers the class during
// static initialisation, before a form that names it is read.
const bool kSpeedButtonRegistered = [] {
  RegisterClasses({TSpeedButtonEh::StaticClass()});
  return true;
}();
}  // namespace

// Colour and font are stored only once assigned: until then they follow the owner's.
TRAVEL_PUBLISHED(TSpecRowEh) {
  using R = TSpecRowEh;
  // Only the text is published. The separate cells are derived from it in SetCellsText and need no
  // storing.
  P.Property("CellsText", &R::CellsText, &R::SetCellsText);
  P.Property("Color", &R::Color, &R::SetColor).Type(TypeInfoTColor()).NoDefault().Stored(&R::ColorAssigned);
  P.Property("Font", &R::Font, &R::SetFont).Stored(&R::FontAssigned);
  P.Property("ShortCut", &R::ShortCut, &R::SetShortCut).Default(32814);
  P.Property("ShowIfNotInKeyList", &R::ShowIfNotInKeyList, &R::SetShowIfNotInKeyList).Default(true);
  // Null is the value a new row starts with, so leaving it out loses nothing.
  P.Property("Value", &R::Value, &R::SetValue).Stored([](R& r) { return !r.Value().IsNull(); });
  P.Property("Visible", &R::Visible, &R::SetVisible).Default(false);
}

TRAVEL_PUBLISHED(TMRUListEh) {
  P.Property("Active", &TMRUListEh::Active, &TMRUListEh::SetActive).Default(false);
  P.Property("AutoAdd", &TMRUListEh::AutoAdd, &TMRUListEh::SetAutoAdd).Default(true);
  P.Property("CaseSensitive", &TMRUListEh::CaseSensitive, &TMRUListEh::SetCaseSensitive).Default(false);
  // The lambda bridges the types: the property holds a TStringList, while SetItems accepts the
  // more general TStrings.
  P.Property("Items", &TMRUListEh::Items, [](TMRUListEh& m, TStringList* v) { m.SetItems(v); });
  P.Property("Limit", &TMRUListEh::Limit, &TMRUListEh::SetLimit).Default(100);
  P.Property("Rows", &TMRUListEh::Rows, &TMRUListEh::SetRows).Default(7);
}

namespace {

// Rounds halves to the even neighbour, as the platform's Round does.
int RoundEven(double V) { return static_cast<int>(std::nearbyint(V)); }

COLORREF Sys(TColor C) { return ColorToRGB(C); }

}  // namespace

// TEditButtonEh

// The item joins its collection once it is complete (after construction).
TEditButtonEh::TEditButtonEh(TCollection* Collection) : TCollectionItem(Collection), FGlyph(std::make_unique<TBitmap>()) {}

// A button made this way belongs to no collection, so Changed can reach the edit only through
// OnChangeNotify.
TEditButtonEh::TEditButtonEh(TWinControl* EditControl)
    : TCollectionItem(nullptr), FEditControl(EditControl), FGlyph(std::make_unique<TBitmap>()) {}

TEditButtonEh::~TEditButtonEh() = default;

// Fields are copied directly, so that the target reports one change at the end and not one for
// each property. The edit control and OnChangeNotify are left alone, as they tie the target to its
// own surroundings.
void TEditButtonEh::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TEditButtonEh*>(Source)) {
    // Through the writer, so that the edit hears when the menu is freed.
    SetDropdownMenu(b->FDropdownMenu);
    FGlyph->Assign(b->FGlyph.get());
    FHint = b->FHint;
    FNumGlyphs = b->FNumGlyphs;
    FShortCut = b->FShortCut;
    FStyle = b->FStyle;
    FVisible = b->FVisible;
    FWidth = b->FWidth;
    OnClick = b->OnClick;
    OnDown = b->OnDown;
    Changed();
    return;
  }
  TCollectionItem::Assign(Source);
}

// The handler replaces the notice to the collection and does not add to it. Without a handler the
// collection is told, and TEditButtonsEh::Update passes that on to OnUpdateNotify. With neither,
// the change goes unreported.
void TEditButtonEh::Changed() {
  if (OnChangeNotify)
    OnChangeNotify(this);
  else if (Collection() != nullptr)
    TCollectionItem::Changed(false);
}

void TEditButtonEh::SetDropdownMenu(TPopupMenu* Value) {
  FDropdownMenu = Value;
  TComponent* edit = FEditControl;
  // An item of a collection may have no edit of its own. The owner of the collection then stands
  // in, provided it is a component; otherwise nobody is registered for the menu's destruction.
  if (edit == nullptr && Collection() != nullptr) edit = dynamic_cast<TComponent*>(Collection()->Owner());
  if (Value != nullptr && edit != nullptr) Value->FreeNotification(edit);
}

// The picture is assigned into the item's own bitmap, so the caller keeps Value. There is no test
// for equality: each call reports a change.
void TEditButtonEh::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  Changed();
}

void TEditButtonEh::SetHint(const String& Value) {
  if (FHint == Value) return;
  FHint = Value;
  Changed();
}

void TEditButtonEh::SetNumGlyphs(int Value) {
  // Clamping comes before the comparison, so asking for 9 while the count is already 4 neither
  // changes nor reports anything.
  Value = std::clamp(Value, 1, 4);
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  Changed();
}

void TEditButtonEh::SetStyle(TEditButtonStyleEh Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

void TEditButtonEh::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

void TEditButtonEh::SetWidth(int Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  Changed();
}

// The edit is both owner and parent of the new control, so it frees the control along with itself
// and the caller has nothing to delete.
TEditButtonControlEh* TEditButtonEh::CreateButtonControl() {
  auto* c = new TEditButtonControlEh(FEditControl);
  c->ControlStyle().Include(csReplicatable);
  c->SetBounds(0, 0, 10, 17);
  c->SetParent(FEditControl);
  return c;
}

TVisibleEditButtonEh::TVisibleEditButtonEh(TCollection* Collection) : TEditButtonEh(Collection) {
  // Written to the fields and not through the setters, so that no change is reported while the
  // item is still being built.
  FVisible = true;
  FShortCut = kAltDownShortCutEh;
}

TVisibleEditButtonEh::TVisibleEditButtonEh(TWinControl* EditControl) : TEditButtonEh(EditControl) {
  FVisible = true;
  FShortCut = kAltDownShortCutEh;
}

// TEditButtonsEh

TEditButtonsEh::TEditButtonsEh(TPersistent* Owner, TClass ItemClass) : TCollection(ItemClass), FOwner(Owner) {}

void TEditButtonsEh::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  if (OnUpdateNotify) OnUpdateNotify(Item);
}

// TEditButtonControlEh

TEditButtonControlEh::TEditButtonControlEh(TComponent* AOwner) : TSpeedButton(AOwner) {}

TEditButtonControlEh::~TEditButtonControlEh() = default;

void TEditButtonControlEh::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  Invalidate();
}

void TEditButtonControlEh::SetStyle(TEditButtonStyleEh Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

// Holds the button in the pressed look until it is switched off again. The order of the calls
// matters: a speed button can stay down only while it belongs to a group, so the group index is
// set before SetDown, and AllowAllUp is cleared last so that a click cannot release it.
void TEditButtonControlEh::SetAlwaysDown(bool Value) {
  if (FAlwaysDown == Value) return;
  FAlwaysDown = Value;
  if (Value) {
    SetGroupIndex(1);
    SetDown(true);
    SetAllowAllUp(false);
    FState = bsExclusive;
    FPressedHalf = 1;
  } else {
    // The way back runs in reverse: a grouped button refuses to come up until AllowAllUp is set,
    // and the group is left only after that.
    SetAllowAllUp(true);
    SetDown(false);
    SetGroupIndex(0);
    FState = bsUp;
    FPressedHalf = 0;
  }
  Invalidate();
}

// Reports one press or one repeat. The handler may clear AutoRepeat, and the caller then does not
// start the timer or stops it.
void TEditButtonControlEh::FireDown(bool TopButton, bool& AutoRepeat) {
  bool handled = false;
  if (OnDown) OnDown(this, TopButton, AutoRepeat, handled);
}

void TEditButtonControlEh::Click() {
  // MouseUp raises this flag around the inherited release handling to swallow a click that should
  // not count.
  if (FNoClick) return;
  TSpeedButton::Click();
}

// Works out the pressed part from the button state and the mouse height: 0 is none, 1 the upper
// half or a whole plain button, 2 the lower half. Call it after the inherited handler has updated
// FState. At a height of 17, Y from 0 to 7 gives 1, 10 and more gives 2, and the rows 8 and 9 in
// the middle give 0.
void TEditButtonControlEh::UpdatePressedHalf(int Y) {
  int half = 0;
  if (FState == bsDown || FState == bsExclusive) {
    if (FStyle == ebsUpDownEh) {
      int h = Height();
      if (Y < h / 2)
        half = 1;
      else if (Y > h - h / 2)
        half = 2;
    } else {
      half = 1;
    }
  }
  if (half != FPressedHalf) {
    FPressedHalf = half;
    Invalidate();
  }
}

// The timer is made at the first repeat and owned by the control, so its callback cannot outlive
// the captured pointer.
void TEditButtonControlEh::StartRepeat(unsigned Interval) {
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>(nullptr);
    FTimer->SetEnabled(false);
    FTimer->SetOnTimer([this](TObject* Sender) { RepeatTick(Sender); });
  }
  // A timer that already runs at this pace is left alone, since setting it again would restart its
  // current period.
  if (FTimer->Enabled() && FTimer->Interval() == Interval) return;
  FTimer->SetEnabled(false);
  FTimer->SetInterval(Interval);
  FTimer->SetEnabled(true);
}

void TEditButtonControlEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool autoRepeat = FStyle == ebsUpDownEh;
  // The inherited handler and OnDown both run foreign code that may free this control, so the
  // reference is checked before a member is touched again.
  TObjectRef alive(this);
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  UpdatePressedHalf(Y);
  if (FPressedHalf == 0) return;
  FireDown(FPressedHalf == 1, autoRepeat);
  // 400 milliseconds is the delay before the first repeat. RepeatTick recognises this very value,
  // so the two places must agree.
  if (alive && autoRepeat) StartRepeat(400);
}

// When a press on an up-down button slides into the other half, the button is put up. MouseUp then
// finds it not down and drops the click, and RepeatTick does nothing meanwhile. The test must
// follow the inherited call, which judges the button as a whole and would put it down again.
void TEditButtonControlEh::MouseMove(TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseMove(Shift, X, Y);
  if (GetCaptureControl() == this && FStyle == ebsUpDownEh && FState == bsDown) {
    int h = Height();
    if ((FPressedHalf == 2 && Y < h / 2) || (FPressedHalf == 1 && Y > h - h / 2)) {
      FState = bsUp;
      Invalidate();
    }
  }
}

void TEditButtonControlEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef alive(this);
  if (FStyle == ebsUpDownEh && FState != bsDown) {
    // An up-down button that is no longer down must not click on release. The flag is cleared by
    // hand on both ways out, because after a normal return the control may be gone and must not be
    // written to.
    FNoClick = true;
    try {
      TSpeedButton::MouseUp(Button, Shift, X, Y);
    } catch (...) {
      FNoClick = false;
      throw;
    }
    if (!alive) return;
    FNoClick = false;
  } else {
    TSpeedButton::MouseUp(Button, Shift, X, Y);
    if (!alive) return;
  }
  // The inherited call has settled FState by now, so a button that came up gets half 0 and is
  // repainted.
  UpdatePressedHalf(Y);
  if (FTimer) FTimer->SetEnabled(false);
}

void TEditButtonControlEh::Dispatch(TMessage& Message) {
  // A press that is cancelled (the focus went elsewhere, a window took the mouse) ends as a
  // release outside the button: it comes up, stops repeating and clicks nothing.
  const bool held = (Message.Msg == WM_CANCELMODE || Message.Msg == CM_CANCELMODE) && MouseCapture() &&
                    ControlState().Contains(csLButtonDown);
  // The capture and the button flag were read above because the inherited handling may clear both.
  TObjectRef alive(this);
  TSpeedButton::Dispatch(Message);
  if (held && alive) MouseUp(mbLeft, TShiftState(), -1, -1);
}

// One tick of a held button. The first tick comes after 400 milliseconds and switches to 100, so a
// press at 0 is reported at 0, 400, 500, 600 and so on. While the state is not down the tick is
// skipped but the timer runs on, so repeating resumes if the press becomes valid again.
void TEditButtonControlEh::RepeatTick(TObject*) {
  bool autoRepeat = FStyle == ebsUpDownEh;
  if (FState != bsDown) return;
  if (FTimer->Interval() == 400) StartRepeat(100);
  TObjectRef alive(this);
  FireDown(FPressedHalf == 1, autoRepeat);
  if (alive && !autoRepeat) FTimer->SetEnabled(false);
}

// Every style but the glyph one is drawn as a cached face. A glyph button uses the inherited
// painting, since its picture belongs to the single button.
void TEditButtonControlEh::Paint() {
  TColor parentColor = Parent() != nullptr ? Parent()->Color() : clBtnFace;
  HDC dc = Canvas()->Handle();
  TRect r{0, 0, Width(), Height()};
  bool down = FState == bsDown || FState == bsExclusive;
  if (FStyle != ebsGlyphEh) {
    int face = FStyle == ebsDropDownEh ? bfDropDownEh
               : FStyle == ebsEllipsisEh ? bfEllipsisEh
               : FStyle == ebsUpDownEh   ? bfUpDownEh
               : FStyle == ebsPlusEh     ? bfPlusEh
                                         : bfMinusEh;
    DrawEditButtonFace(dc, r, parentColor, cbUnchecked, Enabled(), FActive, Flat(), down ? FPressedHalf : 0, face);
    return;
  }
  // In the flat look without a theme the inherited painting is clipped one pixel inside the
  // button, which keeps the outer ring free for the frame drawn below.
  bool classicFlat = Flat() && !IsThemeActive();
  if (classicFlat) {
    dc->SaveDC();
    dc->IntersectClipRect(1, 1, Width() - 1, Height() - 1);
  }
  TSpeedButton::Paint();
  if (classicFlat) {
    // The clip has to go before the frame is drawn, because the frame lies exactly in the ring
    // that was clipped away.
    dc->RestoreDC(-1);
    TRect e = r;
    if (FActive)
      dc->DrawEdge(e, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    else
      dc->FrameRect(r, SolidBrush(Sys(parentColor)));
  }
}

// Faces and their cache

namespace {

// Identifies a cached picture. Equality compares all the fields, so anything new that alters the
// drawing of a face must become a field here, or two different looks will share one bitmap. The
// parent's colour is absent because it is painted outside the cached part.
struct TButtonFaceKey {
  int Width = 0, Height = 0;
  int Face = 0;
  bool Flat = false, Pressed = false, Active = false, Enabled = false, BottomHalf = false;
  TCheckBoxState CheckState = cbUnchecked;
  friend bool operator==(const TButtonFaceKey&, const TButtonFaceKey&) = default;
};

struct TButtonBitmapInfoBitmapEh {
  TButtonFaceKey Key;
  std::unique_ptr<TBitmap> Bitmap;
};

// The list is created at its first use, so it does not depend on the order of static
// initialisation. Entries stay until FlushButtonBitmapCache.
std::vector<TButtonBitmapInfoBitmapEh>& Cache() {
  static std::vector<TButtonBitmapInfoBitmapEh> cache;
  return cache;
}

// Returns the picture for a key, drawing and storing it when it is first asked for. The cache owns
// the bitmap. Its address survives growth of the list, as only the smart pointers move, but not a
// flush.
TBitmap* GetButtonBitmap(TButtonFaceKey Key) {
  // Negative sizes become 0 before the search, so they find the same entry as an empty size.
  Key.Width = std::max(0, Key.Width);
  Key.Height = std::max(0, Key.Height);
  for (auto& item : Cache())
    if (item.Key == Key) return item.Bitmap.get();
  auto bmp = std::make_unique<TBitmap>(Key.Width, Key.Height);
  HDC dc = bmp->Canvas()->Handle();
  TRect r{0, 0, Key.Width, Key.Height};
  if (Key.Face == bfCheckBoxEh)
    DrawCheckBoxFace(dc, r, Key.CheckState, Key.Active, Key.Pressed, Key.Flat, Key.Enabled);
  else if (Key.Face >= 0 && Key.Face <= 5)
    DrawButtonFace(dc, Key.Face, r, Key.BottomHalf, Key.Pressed, Key.Active, Key.Flat, Key.Enabled);
  Cache().push_back({Key, std::move(bmp)});
  return Cache().back().Bitmap.get();
}

// The callers give the key the size of R, so the stretch copies pixel for pixel. The guard matters
// for small buttons: a width of 2 shrunk by one pixel on each side leaves 0.
void PutFace(HDC DC, const TRect& R, const TButtonFaceKey& Key) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  TBitmap* b = GetButtonBitmap(Key);
  DC->StretchBlt(R.Left, R.Top, R.Width(), R.Height(), b->Canvas()->Handle(), 0, 0, b->Width(), b->Height(), SRCCOPY);
}

// The state numbers shared by the theme parts used here: 1 normal, 2 hot, 3 pressed, 4 disabled.
// The order of the tests is the precedence, so a disabled button looks disabled even while
// pressed.
int ThemeState(bool Enabled, bool Pressed, bool Active) { return !Enabled ? 4 : Pressed ? 3 : Active ? 2 : 1; }

// The background of ellipsis, plus and minus faces; returns the inner area.
TRect DrawGlyphButtonBackground(HDC DC, const TRect& R, bool Pressed, bool Active, bool Flat, bool Enabled) {
  TRect inner = R;
  if (IsThemeActive()) {
    HTHEME theme = OpenThemeData(Flat ? "Toolbar" : "Button");
    DrawThemeBackground(theme, DC, 1, ThemeState(Enabled, Pressed, Active), R);
    CloseThemeData(theme);
    // The inset equals that of the classic branches below, 1 pixel when flat and 2 when raised, so
    // the glyph gets the same room with and without a theme.
    InflateRect(inner, Flat ? -1 : -2, Flat ? -1 : -2);
  } else if (Flat) {
    DC->FillRect(R, SolidBrush(Sys(clBtnFace)));
    InflateRect(inner, -1, -1);
  } else {
    TRect e = R;
    DC->DrawEdge(e, Pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    InflateRect(inner, -2, -2);
    DC->FillRect(inner, SolidBrush(Sys(clBtnFace)));
  }
  return inner;
}

// Draws a glyph (a set of rectangles relative to the inner area) in the face's colours.
void DrawGlyphRects(HDC DC, const std::vector<TRect>& Rects, bool Pressed, bool Enabled) {
  // A pressed glyph moves one pixel right and down with the face.
  int shift = Pressed ? 1 : 0;
  auto draw = [&](COLORREF Colour, int Offset) {
    for (TRect r : Rects) {
      OffsetRect(r, Offset, Offset);
      DC->FillRect(r, SolidBrush(Colour));
    }
  };
  if (Enabled) {
    draw(Sys(clBtnText), shift);
  } else {
    // A disabled glyph looks engraved: the light copy, one pixel off, goes first, and the dark one
    // must be drawn over it.
    draw(Sys(clBtnHighlight), shift + 1);
    draw(Sys(clBtnShadow), shift);
  }
}

// Draws three square dots around the centre, smaller and closer on narrow buttons. With an inner
// width of 14 the dots are 2 wide with gaps of 2 and start at 2, 6 and 10, leaving 2 pixels free
// on either side.
void DrawEllipsisFace(HDC DC, const TRect& R, bool Pressed, bool Active, bool Flat, bool Enabled) {
  TRect in = DrawGlyphButtonBackground(DC, R, Pressed, Active, Flat, Enabled);
  int w = in.Width(), h = in.Height();
  int s = w > 7 ? 2 : 1;
  int g = w < 12 ? 1 : 2;
  int left = in.Left + w / 2 - s / 2, top = in.Top + h / 2 - s / 2;
  std::vector<TRect> dots;
  for (int i = -1; i <= 1; ++i) dots.push_back(Bounds(left + i * (s + g), top, s, s));
  DrawGlyphRects(DC, dots, Pressed, Enabled);
}

// Draws a bar four sevenths as long as the shorter inner side and about a third as thick as it is
// long. Plus adds the same bar upright. The lower limits of 1 keep a tiny button from losing its
// sign altogether.
void DrawPlusMinusFace(HDC DC, const TRect& R, bool Pressed, bool Active, bool Flat, bool Enabled, bool Plus) {
  TRect in = DrawGlyphButtonBackground(DC, R, Pressed, Active, Flat, Enabled);
  int w = in.Width(), h = in.Height();
  int m = std::min(w, h);
  int l = std::max(1, m * 4 / 7);
  int t = std::max(1, l / 3);
  // The length takes the parity of the inner side so that the margins come out equal. An inner
  // side of 15 gives 8, which becomes 9 on a raised button (margins of 3) or 7 on a flat one
  // (margins of 4).
  if ((l % 2) != (m % 2)) l += Flat ? -1 : 1;
  // The two bars of a plus can cross in the middle only when length and thickness are both odd or
  // both even. A raised inner area of 13 gives length 7 and thickness 2, so the length drops to 6:
  // the flat bar starts at 3,5 and the upright one at 5,3.
  if (Plus && (l % 2) != (t % 2)) l += m < 12 ? 1 : -1;
  int left = in.Left + (w - l) / 2, top = in.Top + (h - t) / 2;
  std::vector<TRect> bars{Bounds(left, top, l, t)};
  if (Plus) bars.push_back(Bounds(left + l / 2 - t / 2, top - (l / 2 - t / 2), t, l));
  DrawGlyphRects(DC, bars, Pressed, Enabled);
}

}  // namespace

// Draws one face afresh, without the cache; GetButtonBitmap calls it when a picture is missing.
// For an up-down face it draws a single half, chosen by BottomHalf.
void DrawButtonFace(HDC DC, int Face, const TRect& Rect, bool BottomHalf, bool Pressed, bool Active, bool Flat,
                    bool Enabled) {
  TRect r = Rect;
  bool classicFlat = Flat && !IsThemeActive();
  if (classicFlat) {
    // The classic flat look is had by drawing the control too large, so that its raised frame
    // falls outside. An active face is also clipped one pixel inside, leaving room for the thin
    // edge drawn at the end.
    InflateRect(r, Active ? 1 : 2, Active ? 1 : 2);
    if (Active) {
      DC->SaveDC();
      TRect clip = Rect;
      InflateRect(clip, -1, -1);
      DC->IntersectClipRect(clip.Left, clip.Top, clip.Right, clip.Bottom);
    }
  }
  bool themed = IsThemeActive();
  UINT flags = (Pressed ? UINT(DFCS_PUSHED) : 0u) | (Flat ? UINT(DFCS_FLAT) : 0u) | (Enabled ? 0u : UINT(DFCS_INACTIVE));
  switch (Face) {
    case bfDropDownEh:
      if (themed) {
        HTHEME theme = OpenThemeData("ComboBox");
        DrawThemeBackground(theme, DC, 1, ThemeState(Enabled, Pressed, Active), r);
        CloseThemeData(theme);
      } else {
        TRect f = r;
        DC->DrawFrameControl(f, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | flags);
      }
      break;
    case bfUpDownEh:
      if (themed) {
        HTHEME theme = OpenThemeData("Spin");
        // In the spin theme part 1 is the up arrow and part 2 the down arrow.
        DrawThemeBackground(theme, DC, BottomHalf ? 2 : 1, ThemeState(Enabled, Pressed, Active), r);
        CloseThemeData(theme);
      } else {
        TRect f = r;
        DC->DrawFrameControl(f, DFC_SCROLL, (BottomHalf ? DFCS_SCROLLDOWN : DFCS_SCROLLUP) | flags);
      }
      break;
    case bfEllipsisEh: DrawEllipsisFace(DC, r, Pressed, Active, Flat, Enabled); break;
    case bfPlusEh:
    case bfMinusEh: DrawPlusMinusFace(DC, r, Pressed, Active, Flat, Enabled, Face == bfPlusEh); break;
    default: break;
  }
  if (classicFlat && Active) {
    DC->RestoreDC(-1);
    TRect e = Rect;
    DC->DrawEdge(e, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
}

TSize CheckBoxSizeEh() { return {13, 13}; }

void DrawCheckBoxFace(HDC DC, const TRect& Rect, TCheckBoxState State, bool Active, bool Pressed, bool Flat,
                      bool Enabled) {
  int side = std::min(Rect.Width(), Rect.Height());
  TRect sq = Bounds(Rect.Left + (Rect.Width() - side) / 2, Rect.Top + (Rect.Height() - side) / 2, side, side);
  if (IsThemeActive()) {
    HTHEME theme = OpenThemeData("Button");
    // The theme numbers check-box states in groups of four: from 1 unchecked, from 5 checked, from
    // 9 mixed. The fourth of each group is the disabled one, hence the 3 added below: a disabled
    // checked box is 8.
    int base = State == cbUnchecked ? 1 : State == cbChecked ? 5 : 9;
    DrawThemeBackground(theme, DC, 3, base + (Enabled ? 0 : 3), Rect);
    CloseThemeData(theme);
    return;
  }
  UINT flags = UINT(DFCS_BUTTONCHECK) | (State == cbChecked ? UINT(DFCS_CHECKED) : 0u) |
               (State == cbGrayed ? UINT(DFCS_BUTTON3STATE | DFCS_CHECKED) : 0u) |
               (Pressed ? UINT(DFCS_PUSHED) : 0u) | (Enabled ? 0u : UINT(DFCS_INACTIVE));
  // The flat box swaps the system's thick frame for a single line. For a square of 13 the control
  // is drawn 15 wide, only its middle 11 pixels show, and the line fills the ring around them.
  if (Flat) {
    DC->SaveDC();
    TRect clip = sq;
    InflateRect(clip, -1, -1);
    DC->IntersectClipRect(clip.Left, clip.Top, clip.Right, clip.Bottom);
    TRect big = sq;
    InflateRect(big, 1, 1);
    DC->DrawFrameControl(big, DFC_BUTTON, flags);
    DC->RestoreDC(-1);
    DC->FrameRect(sq, SolidBrush(Sys(Active ? clBtnFace : clBtnShadow)));
  } else {
    DC->DrawFrameControl(sq, DFC_BUTTON, flags);
  }
}

// Puts a whole button together from cached faces. DownButton is 0 for none, 1 for the upper half
// or a plain button and 2 for the lower half. Whatever shows the parent's colour, such as the ring
// and the gap between halves, is painted here directly, since the cache key does not hold that
// colour.
void DrawEditButtonFace(HDC DC, const TRect& Rect, TColor ParentColor, TCheckBoxState CheckState, bool Enabled,
                        bool Active, bool Flat, int DownButton, int Face) {
  TButtonFaceKey key;
  key.Face = Face;
  key.Flat = Flat;
  key.Active = Active;
  key.Enabled = Enabled;
  key.CheckState = CheckState;
  COLORREF parent = Sys(ParentColor);
  TRect r = Rect;
  if (Face == bfCheckBoxEh) {
    int side = std::min(r.Width(), r.Height());
    r = Bounds(r.Left + (r.Width() - side) / 2, r.Top + (r.Height() - side) / 2, side, side);
    // The flat box gives up one pixel on each side for the ring drawn after it, so a square of 13
    // is cached as 11.
    if (Flat) InflateRect(r, -1, -1);
    key.Width = r.Width();
    key.Height = r.Height();
    key.Pressed = DownButton != 0;
    PutFace(DC, r, key);
    if (Flat) {
      InflateRect(r, 1, 1);
      if (Active) {
        TRect e = r;
        DC->DrawEdge(e, BDR_SUNKENOUTER, BF_RECT);
      } else {
        DC->FrameRect(r, SolidBrush(parent));
      }
    }
    return;
  }
  bool plain = Flat && !Active && !IsThemeActive();
  if (plain) InflateRect(r, -1, -1);
  if (Face == bfUpDownEh) {
    // Both halves get the rounded-down height. With 17 rows the upper half takes 0 to 7, the lower
    // 9 to 16, and row 8 between them is filled with the parent's colour. With an even height they
    // meet.
    int half = r.Height() / 2;
    TRect upper{r.Left, r.Top, r.Right, r.Top + half};
    TRect lower{r.Left, r.Bottom - half, r.Right, r.Bottom};
    TRect middle{r.Left, upper.Bottom, r.Right, lower.Top};
    if (plain) {
      // The gap between the halves widens by a pixel up and down; each half shrinks by one.
      middle = TRect{r.Left, upper.Bottom - 1, r.Right, lower.Top + 1};
      InflateRect(upper, -1, -1);
      InflateRect(lower, -1, -1);
    }
    key.Width = upper.Width();
    key.Height = upper.Height();
    key.Pressed = DownButton == 1;
    key.BottomHalf = false;
    PutFace(DC, upper, key);
    // The key is used again for the lower half. Its width still holds, because both halves span
    // the same columns.
    key.Height = lower.Height();
    key.Pressed = DownButton == 2;
    key.BottomHalf = true;
    PutFace(DC, lower, key);
    if ((r.Height() % 2) != 0 || plain) DC->FillRect(middle, SolidBrush(parent));
  } else {
    key.Width = r.Width();
    key.Height = r.Height();
    key.Pressed = DownButton != 0;
    PutFace(DC, r, key);
  }
  if (plain) {
    // Back to the full rectangle: the ring that was set aside above is now painted in the parent's
    // colour.
    InflateRect(r, 1, 1);
    DC->FrameRect(r, SolidBrush(parent));
  }
}

// Needed after a change of system colours or theme, as the stored pictures would otherwise go on
// showing the old look. The faces are drawn again when next asked for.
void FlushButtonBitmapCache() { Cache().clear(); }

int ButtonBitmapCacheCount() { return static_cast<int>(Cache().size()); }

// Finds where the check box goes in a cell. A cell smaller than the box shrinks the box, and
// alignment counts only in a direction with room to spare. Centred in a cell of 20 by 15, the box
// of 13 lands 4 from the left and 1 from the top.
TRect PlaceCheckBoxRect(const TRect& ClientRect, TAlignment Alignment, TTextLayout Layout) {
  TSize box = CheckBoxSizeEh();
  int cw = ClientRect.Width(), ch = ClientRect.Height();
  int w = std::min(box.cx, cw), h = std::min(box.cy, ch);
  int left = ClientRect.Left, top = ClientRect.Top;
  if (cw > box.cx) {
    if (Alignment == taRightJustify)
      left = ClientRect.Right - w;
    else if (Alignment == taCenter)
      left = ClientRect.Left + cw / 2 - w / 2;
  }
  if (ch > box.cy) {
    if (Layout == tlCenter)
      top = ClientRect.Top + ch / 2 - h / 2;
    else if (Layout == tlBottom)
      top = ClientRect.Bottom - h;
  }
  return Bounds(left, top, w, h);
}

int StandardEditButtonHeight(int ButtonWidth, bool Flat) {
  // A flat button is half as high again as it is wide, with halves going to the even neighbour: a
  // width of 13 gives 19.5 and so 20, a width of 11 gives 16.5 and so 16.
  return Flat ? RoundEven(ButtonWidth * 3 / 2.0) : ButtonWidth;
}

// Two thirds of the text height, made odd, and at most as wide as a scroll bar. A height of 15
// gives 10 and then 11. The one-pixel bitmap serves only to provide a canvas to measure on.
int FlatButtonWidth() {
  TBitmap b(1, 1);
  int h = b.Canvas()->TextHeight("0");
  int v = RoundEven(h * 2 / 3.0);
  if (v % 2 == 0) ++v;
  return std::min(v, GetSystemMetrics(SM_CXVSCROLL));
}

// Finds the screen position for a popup beside Master, kept inside the work area of the monitor
// that holds Master's top left corner. It may also shrink the popup, so the size has to be read
// again after the call.
TPoint PlaceDropDownRect(const TRect& Master, TWinControl* DropDown, int Align) {
  TRect work = GetMonitorWorkArea({Master.Left, Master.Top});
  int h = DropDown->Height();
  int w = DropDown->Width();
  int top;
  // The popup goes above when it fits only there, or when it fits on neither side and there is
  // more room above. In a work area from 0 to 1000 with the master from 600 to 620, a height of
  // 500 goes above in full, and 700 goes above cut to 600.
  if ((work.Bottom < Master.Bottom + h && Master.Top - h >= work.Top) ||
      (Master.Top - h < work.Top && work.Bottom - Master.Bottom < Master.Top - work.Top)) {
    if (Master.Top - h < work.Top) h = Master.Top - work.Top;
    DropDown->SetHeight(h);
    // A list of whole rows may take less than it was given: it still ends at the master.
    top = Master.Top - DropDown->Height();
    // The numbers sent match the sides of TSizeGripEh::ChangePosition: 2 top, 3 bottom, and
    // further down 0 left and 1 right. The grip belongs on the edge away from the master, where
    // the popup can grow.
    DropDown->Perform(WM_EH_SIZEGRIPPOSITION, 2);
  } else {
    if (Master.Bottom + h > work.Bottom) h = work.Bottom - Master.Bottom;
    top = Master.Bottom;
    DropDown->SetHeight(h);
    DropDown->Perform(WM_EH_SIZEGRIPPOSITION, 3);
  }
  if (w > work.Width()) {
    w = work.Width();
    DropDown->SetWidth(w);
  }
  // Align 1 lines up the right edges, 2 centres the popup, and other values line up the left
  // edges. Centred on a master at 100 that is 80 wide, a popup of 120 starts at 80.
  int x = Master.Left;
  if (Align == 1)
    x = Master.Right - w;
  else if (Align == 2)
    x = Master.Left - (w - Master.Width()) / 2;
  WPARAM side;
  // A popup pushed back from a screen edge rests against that edge, so the grip moves to the
  // opposite side.
  if (x + w > work.Right) {
    x = work.Right - w;
    side = 0;
  } else if (x < work.Left) {
    x = work.Left;
    side = 1;
  } else {
    side = Align == 1 ? 0 : 1;
  }
  DropDown->Perform(WM_EH_SIZEGRIPPOSITION, side);
  return {x, top};
}

TPoint PlaceDropDownWindow(TControl* MasterControl, TWinControl* DropDownWindow, int Align) {
  // A control's position is relative to its parent, so the parent converts it to the screen.
  // Without a parent the position is taken as a screen position already.
  TPoint p = MasterControl->Parent() != nullptr ? MasterControl->Parent()->ClientToScreen({MasterControl->Left(), MasterControl->Top()})
                                                : TPoint{MasterControl->Left(), MasterControl->Top()};
  return PlaceDropDownRect(Bounds(p.X, p.Y, MasterControl->Width(), MasterControl->Height()), DropDownWindow, Align);
}

bool IsDoubleClickPair(TPoint OldPos, TPoint NewPos, unsigned Interval) {
  if (Interval > GetDoubleClickTime()) return false;
  return std::abs(NewPos.X - OldPos.X) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
         std::abs(NewPos.Y - OldPos.Y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

// Runs an empty input through the mask and strips the result again, which gives the text the mask
// yields with nothing typed. This allows an untouched edit to be told from a filled one.
String EmptyMaskText(const String& EditMask) {
  TEditMaskPicture picture(EditMask);
  if (!picture.IsMasked()) return String();
  return Utf32ToUtf8(picture.Strip(picture.Apply(std::u32string(), picture.Blank())));
}

// Compares without ever throwing a standard exception: values whose comparison fails count as
// different. Arrays must agree in the number of dimensions and in their bounds before the elements
// are compared, so one index serves both.
bool VariantsEqual(const Variant& V1, const Variant& V2) {
  try {
    bool a1 = VarIsArray(V1), a2 = VarIsArray(V2);
    if (a1 != a2) return false;
    if (a1) {
      if (VarArrayDimCount(V1) != VarArrayDimCount(V2) || VarArrayLowBound(V1, 1) != VarArrayLowBound(V2, 1) ||
          VarArrayHighBound(V1, 1) != VarArrayHighBound(V2, 1))
        return false;
      for (int i = VarArrayLowBound(V1, 1); i <= VarArrayHighBound(V1, 1); ++i)
        if (!VariantsEqual(V1[i], V2[i])) return false;
      return true;
    }
    // Unassigned values are settled before the operator is reached: two of them are equal, and one
    // never equals an assigned value.
    if (V1.IsEmpty() != V2.IsEmpty()) return false;
    if (V1.IsEmpty()) return true;
    return V1 == V2;
  } catch (const std::exception&) {
    return false;
  }
}

// Draws a line as separate dots, two pixels apart with a pen of width 1. The dots sit on pixels
// whose X + Y is even, or odd with DotPhase, whatever the starting point, so lines drawn in pieces
// join without a break in the pattern.
void DrawDottedLine(TCanvas* Canvas, TPoint From, int Length, bool DotPhase, bool Horizontal) {
  HDC dc = Canvas->Handle();
  int step = 2 * std::max(1, dc->CurrentPen().Width);
  bool oddPair = ((From.X % 2) != 0) != ((From.Y % 2) != 0);
  // A start on the wrong parity moves on by one pixel. From 3,4 with length 5 and no DotPhase the
  // sum is odd, so the line starts at 4 with length 4 and puts dots at 4 and 6.
  if (DotPhase != oddPair) {
    if (Horizontal)
      ++From.X;
    else
      ++From.Y;
    --Length;
  }
  if (Length <= 0) return;
  // An odd length has room for one more dot: with a step of 2, length 5 gives three dots, at 0, 2
  // and 4.
  int count = Length / step + ((Length % 2) != 0 ? 1 : 0);
  std::vector<TPoint> pts;
  std::vector<DWORD> counts;
  for (int i = 0; i < count; ++i) {
    TPoint p = Horizontal ? TPoint{From.X + i * step, From.Y} : TPoint{From.X, From.Y + i * step};
    pts.push_back(p);
    // A line leaves out its end point, so a segment to the next pixel paints exactly one.
    pts.push_back(Horizontal ? TPoint{p.X + 1, p.Y} : TPoint{p.X, p.Y + 1});
    counts.push_back(2);
  }
  dc->PolyPolyline(pts.data(), counts.data(), static_cast<int>(counts.size()));
}

// Draws an image centred in Rect. A missing list or an index out of range draws nothing, so
// callers may pass -1 for no image.
void DrawImageListItem(TCanvas* Canvas, const TRect& Rect, TImageList* Images, bool Selected, int ImageIndex) {
  if (Images == nullptr || ImageIndex < 0 || ImageIndex >= Images->Count()) return;
  int x = (Rect.Left + Rect.Right - Images->Width()) / 2;
  int y = (Rect.Top + Rect.Bottom - Images->Height()) / 2;
  HDC dc = Canvas->Handle();
  // Clipping is set up only for an image that reaches beyond the rectangle; the matching restore
  // at the end depends on the same flag.
  bool clip = x < Rect.Left || y < Rect.Top || x + Images->Width() > Rect.Right || y + Images->Height() > Rect.Bottom;
  if (clip) {
    dc->SaveDC();
    dc->IntersectClipRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  }
  if (!Selected) {
    Images->Draw(Canvas, x, y, ImageIndex, true);
  } else {
    // A selected image is blended half and half with the highlight colour. Drawn once over
    // black and once over white, the pixels that come out alike are the image's own; the
    // others (its transparent ones) are left as they were.
    const int w = Images->Width(), h = Images->Height();
    TBitmap onBlack(w, h), onWhite(w, h);
    onBlack.Canvas()->Brush()->SetColor(clBlack);
    onBlack.Canvas()->FillRect(TRect{0, 0, w, h});
    onWhite.Canvas()->Brush()->SetColor(clWhite);
    onWhite.Canvas()->FillRect(TRect{0, 0, w, h});
    Images->Draw(onBlack.Canvas(), 0, 0, ImageIndex, true);
    Images->Draw(onWhite.Canvas(), 0, 0, ImageIndex, true);
    const COLORREF highlight = Sys(clHighlight);
    // Averages one colour channel, picked by the shift (0 red, 8 green, 16 blue), and rounds down:
    // 200 and 51 give 125.
    auto half = [](COLORREF a, COLORREF b, int shift) {
      return ((((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu)) / 2u) << shift;
    };
    for (int py = 0; py < h; ++py)
      for (int px = 0; px < w; ++px) {
        const COLORREF c = ColorToRGB(onBlack.Canvas()->Pixels(px, py));
        if (c != ColorToRGB(onWhite.Canvas()->Pixels(px, py))) continue;
        dc->SetPixel(x + px, y + py, half(c, highlight, 0) | half(c, highlight, 8) | half(c, highlight, 16));
      }
  }
  if (clip) dc->RestoreDC(-1);
}

// Draws one cell of a tree. Kinds 0 to 2 are a box with a minus and 3 to 5 one with a plus; within
// each three the line runs both ways, only up, or only down. Kinds 6 to 8 are branches without a
// box: passing through, ending, and starting. Kind 9 is just the vertical line.
void DrawTreeElement(TCanvas* Canvas, const TRect& Rect, int Kind, double ScaleY, double ScaleX, bool DotPhase) {
  HDC dc = Canvas->Handle();
  int cx = (Rect.Left + Rect.Right) / 2, cy = (Rect.Top + Rect.Bottom) / 2;
  auto sx = [&](double v) { return static_cast<int>(std::trunc(v * ScaleX)); };
  auto sy = [&](double v) { return static_cast<int>(std::trunc(v * ScaleY)); };
  // DrawDottedLine uses whatever pen the canvas holds, including its width, so the pen is set
  // first and the caller's put back at the end.
  TLogPen old = dc->SelectPen({PS_SOLID, 1, Sys(clBtnShadow)});
  if (Kind >= 0 && Kind <= 5) {
    // The extra pixel makes the box odd in size, which gives the signs a true middle: at scale 1
    // it is 9 by 9, and at 1.5 it is 13 by 13.
    TRect box{cx - sx(4), cy - sy(4), cx + sx(4) + 1, cy + sy(4) + 1};
    dc->FillRect(box, SolidBrush(Sys(clWindow)));
    dc->FrameRect(box, SolidBrush(Sys(clBtnShadow)));
    dc->FillRect(TRect{box.Left + sx(2), cy, box.Right - sx(2), cy + 1}, SolidBrush(Sys(clWindowText)));
    if (Kind >= 3) dc->FillRect(TRect{cx, box.Top + sy(2), cx + 1, box.Bottom - sy(2)}, SolidBrush(Sys(clWindowText)));
    DrawDottedLine(Canvas, {box.Right + sx(1), cy}, Rect.Right - box.Right, false, true);
    if (Kind == 0 || Kind == 1 || Kind == 3 || Kind == 4)
      DrawDottedLine(Canvas, {cx, Rect.Top}, box.Top - Rect.Top, DotPhase, false);
    if (Kind == 0 || Kind == 2 || Kind == 3 || Kind == 5)
      DrawDottedLine(Canvas, {cx, box.Bottom + sy(1)}, Rect.Bottom - box.Bottom, DotPhase, false);
  } else {
    if (Kind == 6 || Kind == 9) DrawDottedLine(Canvas, {cx, Rect.Top}, Rect.Height(), DotPhase, false);
    if (Kind == 6 || Kind == 7 || Kind == 8) DrawDottedLine(Canvas, {cx, cy}, Rect.Right - cx, false, true);
    if (Kind == 7) DrawDottedLine(Canvas, {cx, Rect.Top}, cy - Rect.Top, DotPhase, false);
    if (Kind == 8) DrawDottedLine(Canvas, {cx, cy}, Rect.Bottom - cy, DotPhase, false);
  }
  dc->SelectPen(old);
}

// TMRUListEh

TMRUListEh::TMRUListEh(TPersistent* Owner) : FItems(std::make_unique<TStringList>()), FOwner(Owner) {}

TMRUListEh::~TMRUListEh() = default;

// The items are copied before the limit is set, because SetLimit trims the list on the spot.
// Active goes through its setter so that OnActiveChanged hears of a real change.
void TMRUListEh::Assign(TPersistent* Source) {
  if (auto* m = dynamic_cast<TMRUListEh*>(Source)) {
    SetActive(m->FActive);
    FItems->Assign(m->FItems.get());
    SetLimit(m->FLimit);
    FRows = m->FRows;
    FCaseSensitive = m->FCaseSensitive;
    return;
  }
  TPersistent::Assign(Source);
}

void TMRUListEh::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  if (OnActiveChanged) OnActiveChanged(this);
}

// The list is taken as it is: only a new limit or a new entry trims it.
void TMRUListEh::SetItems(TStrings* Value) { FItems->Assign(Value); }

void TMRUListEh::SetLimit(int Value) {
  FLimit = Value;
  UpdateLimit();
}

// The oldest entry stands first, so trimming takes from the front: with a limit of 3, a list of
// five loses its first two. A limit of 0 or less empties the list.
void TMRUListEh::UpdateLimit() {
  while (FItems->Count() > FLimit && FItems->Count() > 0) FItems->Delete(0);
}

// Keeps the newest text last. A text already in the list is moved there in its stored spelling, so
// without case sensitivity typing "paris" leaves "Paris" as it was. Blank texts are ignored.
void TMRUListEh::AddText(const String& S) {
  if (Trim(S).empty()) return;
  for (int i = 0; i < FItems->Count(); ++i) {
    String line = FItems->Strings(i);
    bool same = FCaseSensitive ? line == S : AnsiCompareText(line, S) == 0;
    if (same) {
      FItems->Move(i, FItems->Count() - 1);
      return;
    }
  }
  FItems->Add(S);
  UpdateLimit();
}

// Tests whether Line begins with Text. The length is counted in characters, not bytes, so a
// multi-byte letter is not cut in two. An empty Text matches every line, and a line shorter than
// Text never matches.
bool TMRUListEh::TextMatches(const String& Line, const String& Text) const {
  const String head = Utf8Copy(Line, 1, Utf8Length(Text));
  return FCaseSensitive ? AnsiCompareStr(head, Text) == 0 : AnsiCompareText(head, Text) == 0;
}

bool TMRUListEh::CollectMatches(TStrings* Dest, const String& Text,
                                const std::function<bool(const String& Line)>& Matches) {
  return CollectAccepted(Dest, [&](const String& Line, bool& Accept) {
    Accept = Matches ? Matches(Line) : TextMatches(Line, Text);
    // The handler comes last and may overturn the verdict of either test.
    if (OnFilterItem) OnFilterItem(this, Line, Accept);
  });
}

// Refills Dest with the accepted lines in list order. A false result means that the work was
// broken off and Dest holds only the lines found up to then.
bool TMRUListEh::CollectAccepted(TStrings* Dest, const std::function<void(const String& Line, bool& Accept)>& Accept) {
  Dest->BeginUpdate();
  Dest->Clear();
  bool complete = true;
  for (int i = 0; i < FItems->Count(); ++i) {
    const String line = FItems->Strings(i);
    bool accept = false;
    Accept(line, accept);
    if (accept) Dest->Add(line);
    // A key the user typed meanwhile makes the list again: no need to go on.
    MSG m;
    // The queue is looked at once in every hundred lines to keep the cost low. The key stays in
    // the queue, so the control still receives it.
    if (i % 100 == 0 && FCancelIfKeyInQueue && PeekMessage(m, 0, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) {
      complete = false;
      break;
    }
  }
  Dest->EndUpdate();
  return complete;
}

void TMRUListEh::DropDown() {
  if (OnDropDownNotify) OnDropDownNotify(this);
}

void TMRUListEh::CloseUp(bool Accept) {
  if (OnCloseUpNotify) OnCloseUpNotify(this, Accept);
}

// TSpecRowEh

std::vector<String> ParseSpecRowCells(const String& Text) {
  // Splits at semicolons and at control characters. Double quotes protect both, so "a;b";c gives
  // the cells a;b and c. Spaces are kept as part of a cell.
  std::vector<String> cells;
  std::size_t i = 0, n = Text.size();
  auto isControl = [&](std::size_t k) {
    auto c = static_cast<unsigned char>(Text[k]);
    return c >= 1 && c <= 31;
  };
  while (i < n && isControl(i)) ++i;
  while (i < n) {
    String cell;
    if (Text[i] == '"') {
      ++i;
      while (i < n) {
        if (Text[i] == '"') {
          // A doubled quote inside a quoted cell stands for one quote. An opening quote that is
          // never closed takes the rest of the text.
          if (i + 1 < n && Text[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        cell += Text[i++];
      }
    } else {
      // UTF-8 continuation bytes are never ';' or control characters, so multi-byte
      // characters go into the cell whole.
      while (i < n && Text[i] != ';' && !isControl(i)) cell += Text[i++];
    }
    // Empty cells between separators count, so a;;b gives a, an empty cell and b. A separator at
    // the very end adds no cell: a; gives just a.
    cells.push_back(cell);
    while (i < n && isControl(i)) ++i;
    if (i < n && Text[i] == ';') {
      ++i;
      while (i < n && isControl(i)) ++i;
    } else if (i < n) {
      // A quoted cell followed by more text before the separator: the rest starts a cell.
      continue;
    }
  }
  return cells;
}

TSpecRowEh::TSpecRowEh(TPersistent* Owner)
    : FCells(std::make_unique<TStringList>()), FFont(std::make_unique<TFont>()), FColor(clWindow), FOwner(Owner) {
  FValue = Null();
  // Any change to the font object makes it the row's own, even one made in place through Font().
  // Copies of the owner's font are exempt through FCopyingFont.
  FFont->SetOnChange([this](TObject*) {
    if (FCopyingFont) return;
    FFontAssigned = true;
    Changed();
  });
}

// Until a font is assigned, each call copies the owner's current font, so the row follows later
// changes there. A pointer kept from an earlier call is brought up to date only by the next one.
TFont* TSpecRowEh::Font() {
  if (!FFontAssigned) {
    // Follow the owner's font without counting as assigned.
    auto* owner = dynamic_cast<TControl*>(FOwner);
    FCopyingFont = true;
    if (owner != nullptr) FFont->Assign(owner->Font());
    FCopyingFont = false;
  }
  return FFont.get();
}

// The font's change handler marks the font as assigned and reports the change, so nothing more is
// needed here.
void TSpecRowEh::SetFont(TFont* Value) { FFont->Assign(Value); }

TSpecRowEh::~TSpecRowEh() = default;

void TSpecRowEh::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSpecRowEh*>(Source);
  if (s == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // The setters would each report a change; inside the update they stay silent and EndUpdate
  // reports once.
  BeginUpdate();
  SetCellsText(s->FCellsText);
  SetColor(s->Color());
  if (s->FFontAssigned) SetFont(s->FFont.get());
  FShortCut = s->FShortCut;
  SetShowIfNotInKeyList(s->FShowIfNotInKeyList);
  SetValue(s->FValue);
  SetVisible(s->FVisible);
  EndUpdate();
}

void TSpecRowEh::SetCellsText(const String& Value) {
  if (FCellsText == Value) return;
  FCellsText = Value;
  FCells->BeginUpdate();
  FCells->Clear();
  for (const String& c : ParseSpecRowCells(Value)) FCells->Add(c);
  FCells->EndUpdate();
  Changed();
}

String TSpecRowEh::CellTextAt(int Index) const {
  // A row may have fewer cells than the list has columns; the missing ones read as empty.
  if (Index < 0 || Index >= FCells->Count()) return String();
  return FCells->Strings(Index);
}

// The row's own colour once one is set, else the owner's if it is a custom control, else the
// window colour from the constructor.
TColor TSpecRowEh::Color() const {
  if (FColorAssigned) return FColor;
  if (auto* c = dynamic_cast<TCustomControl*>(FOwner)) return c->Color();
  return FColor;
}

// There is no early exit for an equal colour, because setting the same colour still turns a
// followed colour into an assigned one.
void TSpecRowEh::SetColor(TColor Value) {
  FColor = Value;
  FColorAssigned = true;
  Changed();
}

void TSpecRowEh::SetShowIfNotInKeyList(bool Value) {
  if (FShowIfNotInKeyList == Value) return;
  FShowIfNotInKeyList = Value;
  Changed();
}

void TSpecRowEh::SetValue(const Variant& Value) {
  // Equality alone is not enough: a value that compares equal but has another type must still
  // replace the old one.
  if (VariantsEqual(FValue, Value) && VarType(FValue) == VarType(Value)) return;
  FValue = Value;
  Changed();
}

void TSpecRowEh::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

void TSpecRowEh::EndUpdate() {
  // Only the last of nested calls reports, and it does so even if nothing changed. A call without
  // a matching BeginUpdate is ignored.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TSpecRowEh::Changed() {
  if (FUpdateCount == 0 && OnChanged) OnChanged(this);
}

// TPopupMonthCalendarEh

TPopupMonthCalendarEh::TPopupMonthCalendarEh(TComponent* AOwner, std::function<void(bool)> CloseUp)
    : TMonthCalendar(AOwner), FCloseUp(std::move(CloseUp)) {
  FVisible = false;
  SetTabStop(false);
  SetCtl3D(true);
  ControlStyle().Include(csReplicatable);
}

// Turns the child control into a window of its own, so that it can reach beyond the form that
// opened it. The tool-window style keeps it off the taskbar.
void TPopupMonthCalendarEh::CreateParams(TCreateParams& Params) {
  TMonthCalendar::CreateParams(Params);
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
  // Without the raised frame a plain line borders the calendar.
  if (!Ctl3D()) Params.Style |= WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WndParent = 0;
  Params.WindowClassStyle |= CS_SAVEBITS;
}

// Draws two raised edges of one pixel each and leaves R as the area inside them, 2 pixels smaller
// on each side. That matches the border width used with Ctl3D.
void TPopupMonthCalendarEh::DrawBorder(TRect& R) {
  if (!Ctl3D()) return;
  HDC dc = Canvas()->Handle();
  TRect outer = R;
  dc->DrawEdge(outer, BDR_RAISEDOUTER, BF_RECT);
  InflateRect(R, -1, -1);
  dc->DrawEdge(R, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
}

TSize TPopupMonthCalendarEh::PopupSize() {
  // The month with the raised border around it, and the window's own line when it has one.
  TRect r = GetMinimumRect();
  // The styles come from the same CreateParams that builds the window, so the computed frame
  // cannot differ from the real one.
  TCreateParams params;
  CreateParams(params);
  AdjustWindowRectEx(r, params.Style, false, params.ExStyle);
  return {r.Width(), r.Height()};
}

// Passes the wish to close on to the owner and hides nothing itself. Callers make it their last
// step, as the callback may do away with the calendar.
void TPopupMonthCalendarEh::RequestClose(bool Accept) {
  if (FCloseUp) FCloseUp(Accept);
}

void TPopupMonthCalendarEh::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // A click here must not activate the calendar's window, or the form with the edit would lose
    // its active state.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    case CM_CTL3DCHANGED:
      // The window is made again for the other frame.
      FBorderWidth = Ctl3D() ? 2 : 0;
      break;
    case WM_GETDLGCODE:
      TMonthCalendar::Dispatch(Message);
      Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
      return;
    // Enter and Escape are claimed here so that they reach KeyDown and do not press a default or
    // cancel button on the form.
    case CM_WANTSPECIALKEY:
      if (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_KILLFOCUS:
      // WParam is the window that gets the focus, or 0 for none; a child of the calendar does not
      // count as leaving. The close is posted, not called, so that the change of focus is finished
      // first.
      if (Message.WParam == 0 || !IsChild(Handle(), static_cast<HWND>(Message.WParam)))
        PostMessage(Handle(), WM_EH_EDITIMAGECHANGED);
      break;
    case WM_EH_EDITIMAGECHANGED: RequestClose(false); return;
    case WM_MOUSEWHEEL:
    case CM_MOUSEWHEEL: {
      int delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
      if (delta != 0) {
        // One message moves one day, however large the delta: -120 goes a day on and 120 a day
        // back.
        SetDate(Date() + (delta < 0 ? 1 : -1));
        Message.Result = 1;
        return;
      }
      break;
    }
    default: break;
  }
  TMonthCalendar::Dispatch(Message);
}

void TPopupMonthCalendarEh::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    bool accept = Key == VK_RETURN;
    // The key is used up before the callback runs, so nothing further along acts on it.
    Key = 0;
    RequestClose(accept);
    return;
  }
  TMonthCalendar::KeyDown(Key, Shift);
}

// While the calendar holds the mouse it also gets presses beyond its window; such a press closes
// it without taking the date.
void TPopupMonthCalendarEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!PtInRect(TRect{0, 0, Width(), Height()}, {X, Y})) {
    RequestClose(false);
    return;
  }
  TMonthCalendar::MouseDown(Button, Shift, X, Y);
}

void TPopupMonthCalendarEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef alive(this);
  TMonthCalendar::MouseUp(Button, Shift, X, Y);
  if (!alive || Button != mbLeft || !PtInRect(TRect{0, 0, Width(), Height()}, {X, Y})) return;
  TDateTime day = 0;
  UINT hit = HitTest({X, Y}, &day);
  // The mask test is true for any hit code that shares a bit with a date, so the weekday names and
  // the two month arrows are ruled out by name. The date is set only on a full match with a known
  // day; otherwise the one already selected is accepted.
  if ((hit & MCHT_CALENDARDATE) != 0 && hit != MCHT_CALENDARDAY && hit != MCHT_TITLEBTNNEXT &&
      hit != MCHT_TITLEBTNPREV) {
    // A press that began on the edit's button and was dragged here ends on this day.
    if ((hit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && day != 0) SetDate(day);
    RequestClose(true);
  }
}
