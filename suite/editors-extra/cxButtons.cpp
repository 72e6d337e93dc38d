/*
 * Draws a push button through look-and-feel painters whenever the platform's own drawing will not
 * do, and runs the two menu kinds by posted messages. Paint takes one state from DrawState and a
 * painter from GetButtonPainter, then hands caption and glyph to TcxButtonGlyph, which lays them
 * out and draws a state image built on first use. Those images occupy slots in lists owned by
 * GCache, so they have to be given back before a bitmap or image count changes. Mouse and key
 * handlers set flags and post CM_DROPDOWNPOPUPMENU; DoDropDownMenu shows the menu and posts
 * CM_CLOSEUPPOPUPMENU, whose handling clears FMenuShown and FArrowPressed.
 */
#include "suite/editors-extra/cxButtons.h"

#include <algorithm>

#include "platform/gfx/Graphics.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/dxThemeManager.h"

TRAVEL_IMPLEMENT_CLASS(TcxButtonColors, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxGlyphList, TImageList)
TRAVEL_IMPLEMENT_CLASS(TcxGlyphCache, TObject)
TRAVEL_IMPLEMENT_CLASS(TcxButtonGlyph, TObject)
TRAVEL_IMPLEMENT_CLASS(TcxCustomButton, TButton)
TRAVEL_IMPLEMENT_CLASS(TcxButton, TcxCustomButton)

namespace {
// Made by the first glyph and dropped by a glyph's destructor once no list remains. A glyph
// holding images keeps its list in use, so the cache cannot go away under its FGlyphList pointer.
std::unique_ptr<TcxGlyphCache> GCache;

// A mask whose white pixels are where the image has the colour (transparent).
void MakeMask(TBitmap* AImage, TColor AColour, TBitmap& AMask) {
  const int w = AImage->Width(), h = AImage->Height();
  AMask.SetSize(w, h);
  TCanvas* src = AImage->Canvas();
  TCanvas* dst = AMask.Canvas();
  // clDefault selects the image's bottom-left pixel as the key. Both sides are compared as RGB
  // values, so a system colour matches a pixel that merely looks the same.
  const COLORREF key = ColorToRGB(AColour == clDefault ? src->Pixels(0, h - 1) : AColour);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dst->SetPixels(x, y, ColorToRGB(src->Pixels(x, y)) == key ? clWhite : clBlack);
}
}  // namespace

TcxGlyphCache* GlyphCache() { return GCache.get(); }

// Colours ----------------------------------------------------------------------------------------

void TcxButtonColors::Changed() {
  // The button may be null: the colours can exist without one, and then there is nothing to
  // repaint.
  if (FButton) FButton->Invalidate();
}

// Keeps the rule that a state is in FAssignedColors exactly when its colour is not clDefault.
// Setting clNone or clDefault therefore takes the state's own colour away, and setting the colour
// it already has causes no repaint.
void TcxButtonColors::SetColors(TcxButtonState AState, TColor Value) {
  if (Value == clNone || Value == clDefault) {
    FColors[AState] = clDefault;
    FAssignedColors.Exclude(AState);
  } else if (FColors[AState] != Value) {
    FColors[AState] = Value;
    FAssignedColors.Include(AState);
  } else {
    return;
  }
  Changed();
}

// Can take colours away but not invent them: a state missing from Value goes back to clDefault,
// while a state in Value that has no colour stays unassigned.
void TcxButtonColors::SetAssignedColors(const TcxButtonStates& Value) {
  if (!FButton || !FButton->ComponentState().Contains(csDesigning)) return;
  for (int s = cxbsDefault; s <= cxbsDisabled; ++s) {
    const auto st = TcxButtonState(s);
    if (!Value.Contains(st)) {
      FColors[st] = clDefault;
      FAssignedColors.Exclude(st);
    } else if (FColors[st] != clDefault) {
      FAssignedColors.Include(st);
    }
  }
  Changed();
}

void TcxButtonColors::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TcxButtonColors*>(Source)) {
    // Colours and assigned set are copied together so they keep agreeing. FButton is left alone,
    // since each object goes on repainting its own button.
    std::copy(std::begin(c->FColors), std::end(c->FColors), std::begin(FColors));
    FAssignedColors = c->FAssignedColors;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// Glyph lists ------------------------------------------------------------------------------------

int TcxGlyphList::TakeFreeSlot(TBitmap* AImage) {
  // FUsed runs parallel to the image indexes. A released slot is handed out first, still holding
  // its old picture, and the list grows only when no slot is free.
  for (int i = 0; i < int(FUsed.size()); ++i)
    if (!FUsed[i]) {
      FUsed[i] = true;
      return i;
    }
  const int index = Add(AImage, nullptr);
  if (int(FUsed.size()) <= index) FUsed.resize(index + 1, false);
  FUsed[index] = true;
  return index;
}

int TcxGlyphList::AddImage(TBitmap* AImage, TColor AMaskColor) {
  const int index = TakeFreeSlot(AImage);
  TBitmap mask;
  MakeMask(AImage, AMaskColor, mask);
  // Needed for both kinds of slot: a reused one still shows its former image, and a new one was
  // added without a mask.
  Replace(index, AImage, &mask);
  ++FCount;
  return index;
}

void TcxGlyphList::ReleaseImage(int AIndex) {
  // Releasing an unknown or already free index does nothing, which keeps FCount equal to the
  // number of set flags in FUsed. ReleaseList relies on that count.
  if (!IsUsed(AIndex)) return;
  FUsed[AIndex] = false;
  --FCount;
}

TcxGlyphList* TcxGlyphCache::ListForSize(int AWidth, int AHeight) {
  // Searches from the newest list back and makes a list only when none has this exact size, so
  // glyphs of equal size share one. The cache keeps ownership of the returned pointer.
  for (auto it = FLists.rbegin(); it != FLists.rend(); ++it)
    if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return it->get();
  FLists.push_back(std::make_unique<TcxGlyphList>(AWidth, AHeight));
  return FLists.back().get();
}

void TcxGlyphCache::ReleaseList(TcxGlyphList* AList) {
  // A list still used by another glyph stays. Otherwise it is destroyed here, and the caller must
  // forget its pointer, as TcxButtonGlyph::Invalidate does.
  if (!AList || AList->UsedCount() != 0) return;
  FLists.erase(std::remove_if(FLists.begin(), FLists.end(), [&](auto& l) { return l.get() == AList; }), FLists.end());
}

// Glyph ------------------------------------------------------------------------------------------

TcxButtonGlyph::TcxButtonGlyph() {
  if (!GCache) GCache = std::make_unique<TcxGlyphCache>();
  // A picture put into the bitmap itself (assigned, loaded) makes the state images anew.
  FGlyph.SetOnChange([this](TObject*) { BitmapChanged(); });
}

void TcxButtonGlyph::BitmapChanged() {
  // SetGlyph also alters the bitmap and would land here. The flag holds this back so that OnChange
  // fires once, after the image count has been worked out.
  if (FSettingGlyph) return;
  Invalidate();
  if (OnChange) OnChange();
}

TcxButtonGlyph::~TcxButtonGlyph() {
  // Unhooked first, so that the bitmap's own destruction cannot call back into a glyph that is
  // partly gone.
  FGlyph.SetOnChange(nullptr);
  Invalidate();
  if (GCache && GCache->IsEmpty()) GCache.reset();
}

// Gives back the state images; they are made again at the next draw. The slots go before the list,
// because ReleaseList refuses a list with used slots, and the pointer is cleared last since the
// list may have been destroyed.
void TcxButtonGlyph::Invalidate() {
  for (int& i : FIndexs) {
    if (i >= 0 && FGlyphList) FGlyphList->ReleaseImage(i);
    i = -1;
  }
  if (FGlyphList && GCache) GCache->ReleaseList(FGlyphList);
  FGlyphList = nullptr;
}

void TcxButtonGlyph::SetGlyph(TBitmap* Value) {
  Invalidate();
  FSettingGlyph = true;
  try {
    if (Value)
      FGlyph.Assign(Value);
    else
      FGlyph.SetSize(0, 0);
  } catch (...) {
    // Without this reset a failed copy would leave BitmapChanged silent for good.
    FSettingGlyph = false;
    throw;
  }
  FSettingGlyph = false;
  // Guesses the image count from square images side by side: 64x16 gives 4, while 80x16 gives 5
  // and is taken as one image. A width that is no multiple of the height, such as 24x16, leaves
  // the count as it was.
  if (FGlyph.Height() > 0 && FGlyph.Width() % FGlyph.Height() == 0) {
    const int n = FGlyph.Width() / FGlyph.Height();
    FNumGlyphs = n < 5 ? n : 1;
  }
  if (OnChange) OnChange();
}

void TcxButtonGlyph::SetNumGlyphs(int Value) {
  if (Value <= 0) return;
  // Zero and negative counts were ignored above; a larger one is cut down, so 7 becomes 4.
  Value = std::min(Value, 4);
  if (Value == FNumGlyphs) return;
  // Has to come before the new count is stored: the image width is the bitmap width divided by the
  // count, so the present images and perhaps their list no longer fit.
  Invalidate();
  FNumGlyphs = Value;
  if (OnChange) OnChange();
}

// Folds five button states into three image kinds. Normal, hot and default share the up image, and
// pressed gets its own only when the bitmap holds at least three.
TcxButtonGlyphState TcxButtonGlyph::GlyphStateOf(TcxButtonState AState, int ANumGlyphs) {
  if (AState == cxbsDisabled) return bgsDisabled;
  if (AState == cxbsPressed) return ANumGlyphs < 3 ? bgsUp : bgsDown;
  return bgsUp;
}

int TcxButtonGlyph::MakeStateImage(TcxButtonState AState) {
  const TcxButtonGlyphState gs = GlyphStateOf(AState, FNumGlyphs);
  // Each kind is built once and its index kept until Invalidate resets it to -1.
  if (FIndexs[gs] >= 0) return FIndexs[gs];
  if (FGlyph.Empty()) return -1;
  const int W = FGlyph.Width() / FNumGlyphs, H = FGlyph.Height();
  // Another glyph's end may have freed the cache while this one lived without images.
  if (!GCache) GCache = std::make_unique<TcxGlyphCache>();
  // One list serves all three kinds, because their common size cannot change without passing
  // through Invalidate, which clears this pointer.
  if (!FGlyphList) FGlyphList = GCache->ListForSize(W, H);
  TBitmap img(W, H);
  TCanvas* c = img.Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, W, H));
  // The kind's number is its place in the bitmap: up 0, disabled 1, down 2. With 64x16 and four
  // images W is 16, so the down image starts at x = 32. A kind the bitmap lacks falls back to
  // image 0, and a fourth image is not used here.
  const int source = int(gs) < FNumGlyphs ? int(gs) : 0;
  // In fixed mode the transparent colour is FTransparentColor; otherwise it is the bottom-left
  // pixel of the whole bitmap, that is, of its first image.
  const COLORREF key = ColorToRGB(FGlyph.TransparentMode() == tmFixed ? FTransparentColor
                                                                    : FGlyph.Canvas()->Pixels(0, H - 1));
  // clDefault lets MakeMask take the bottom-left pixel of the finished state image, so outside
  // fixed mode the down image is masked by its own corner.
  TColor maskColour = FGlyph.TransparentMode() == tmFixed ? FTransparentColor : clDefault;
  if (gs == bgsDisabled && FNumGlyphs < 2) {
    // Embossed: the shape in the highlight colour one pixel right and down, then in the
    // shadow colour at its place.
    for (int pass = 0; pass < 2; ++pass) {
      const int d = pass == 0 ? 1 : 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          if (ColorToRGB(FGlyph.Canvas()->Pixels(x, y)) != key && x + d < W && y + d < H)
            c->SetPixels(x + d, y + d, pass == 0 ? clBtnHighlight : clBtnShadow);
    }
    // The drawn image no longer contains the key colour, as its background is the clBtnFace fill.
    // Outside fixed mode the corner pixel is the key itself, so it was left unpainted and yields
    // that face colour for the mask.
    maskColour = clDefault;
  } else {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        TColor p = FGlyph.Canvas()->Pixels(source * W + x, y);
        // A disabled image supplied in the bitmap is recoloured to the system scheme: white turns
        // into the highlight, mid grey into the shadow and the key into the face colour. Other
        // colours stay.
        if (gs == bgsDisabled) {
          const COLORREF rgb = ColorToRGB(p);
          if (rgb == 0xFFFFFF) p = clBtnHighlight;
          else if (rgb == 0x808080) p = clBtnShadow;
          else if (rgb == key) p = clBtnFace;
        }
        c->SetPixels(x, y, p);
      }
    // The key was turned into the face colour above, so the mask must be taken from the result and
    // not from the original colour.
    if (gs == bgsDisabled) maskColour = clDefault;
  }
  FIndexs[gs] = FGlyphList->AddImage(&img, maskColour);
  return FIndexs[gs];
}

void TcxButtonGlyph::ComputeLayout(TCanvas* ACanvas, const TRect& R, const String& ACaption, TButtonLayout ALayout,
                                   int AMargin, int ASpacing, TPoint& AGlyphPos, TRect& ATextBounds,
                                   bool ARightToLeft, bool AWordWrap) {
  // Mirrors only the side the glyph is on; top and bottom layouts are the same in both reading
  // directions.
  if (ARightToLeft) {
    if (ALayout == blGlyphLeft) ALayout = blGlyphRight;
    else if (ALayout == blGlyphRight) ALayout = blGlyphLeft;
  }
  const TSize client{R.Width(), R.Height()};
  TSize text{0, 0};
  if (!ACaption.empty()) {
    // The rectangle starts with the client width so that word wrapping has a limit to break at;
    // DT_CALCRECT then sets it to the size the text needs without drawing.
    TRect t = Rect(0, 0, client.cx, 0);
    // Measured in the canvas's font as it stands, not in whatever the device last had.
    ACanvas->Handle()->SelectFont(ACanvas->Font()->LogFont());
    ACanvas->Handle()->DrawText(ACaption, t, DT_CALCRECT | DT_CENTER | (AWordWrap ? UINT(DT_WORDBREAK) : 0u));
    text = {t.Width(), t.Height()};
  }
  TSize glyph{0, 0};
  if (!FGlyph.Empty()) glyph = {FGlyph.Width() / FNumGlyphs, FGlyph.Height()};
  const bool horizontal = ALayout == blGlyphLeft || ALayout == blGlyphRight;
  // Centres both parts across the layout direction. The position along it is worked out below from
  // size, gsize and tsize.
  if (horizontal) {
    AGlyphPos.Y = (client.cy - glyph.cy + 1) / 2;
    ATextBounds.Top = (client.cy - text.cy + 1) / 2;
  } else {
    AGlyphPos.X = (client.cx - glyph.cx + 1) / 2;
    ATextBounds.Left = (client.cx - text.cx + 1) / 2;
  }
  const int size = horizontal ? client.cx : client.cy;
  const int gsize = horizontal ? glyph.cx : glyph.cy;
  const int tsize = horizontal ? text.cx : text.cy;
  int margin = AMargin, spacing = ASpacing;
  // With only a caption or only a glyph there is no gap to keep, and a spacing of -1 must not be
  // treated as automatic.
  if (tsize == 0 || gsize == 0) spacing = 0;
  // A value of -1 means automatic. For size 100, glyph 16 and text 40: margin -1 with spacing 4
  // centres the pair, (100 - 60 + 1) / 2 = 20; both at -1 split the free 44 into thirds of 14;
  // margin 8 with spacing -1 gives a gap of (100 - 8 - 16 - 40) / 2 = 18.
  if (margin == -1) {
    if (spacing == -1)
      margin = spacing = (size - gsize - tsize) / 3;
    else
      margin = (size - (gsize + spacing + tsize) + 1) / 2;
  } else if (spacing == -1) {
    spacing = (size - margin - gsize - tsize) / 2;
  }
  // With margin 20 and spacing 4 in the same example, a left glyph sits at 20 and its text at 40;
  // a right glyph sits at 64 and its text at 20.
  int gpos = 0, tpos = 0;
  switch (ALayout) {
    case blGlyphLeft: case blGlyphTop: gpos = margin; tpos = gpos + gsize + spacing; break;
    case blGlyphRight: case blGlyphBottom: gpos = size - margin - gsize; tpos = gpos - spacing - tsize; break;
  }
  if (horizontal) {
    AGlyphPos.X = gpos;
    ATextBounds.Left = tpos;
  } else {
    AGlyphPos.Y = gpos;
    ATextBounds.Top = tpos;
  }
  ATextBounds.Right = ATextBounds.Left + text.cx;
  ATextBounds.Bottom = ATextBounds.Top + text.cy;
  AGlyphPos.X += R.Left;
  AGlyphPos.Y += R.Top;
}

void TcxButtonGlyph::Draw(TCanvas* ACanvas, const TRect& R, const TPoint& AOffset, const String& ACaption,
                          TButtonLayout ALayout, int AMargin, int ASpacing, TcxButtonState AState,
                          TColor ATextColor, bool ARightToLeft, bool AWordWrap) {
  TPoint gp;
  TRect tb;
  ComputeLayout(ACanvas, R, ACaption, ALayout, AMargin, ASpacing, gp, tb, ARightToLeft, AWordWrap);
  gp.X += AOffset.X;
  gp.Y += AOffset.Y;
  OffsetRect(tb, AOffset.X, AOffset.Y);
  const int index = MakeStateImage(AState);
  // An index of 0 or more also means FGlyphList is set, since MakeStateImage fetches the list
  // before it stores an index.
  if (index >= 0) FGlyphList->Draw(ACanvas, gp.X, gp.Y, index);
  if (ACaption.empty()) return;
  const UINT flags =
      UINT(DT_CENTER) | (ARightToLeft ? UINT(DT_RTLREADING) : 0u) | (AWordWrap ? UINT(DT_WORDBREAK) : 0u);
  // The text goes straight to the device: its font, colour and see-through background are
  // set there for each pass, the canvas would only select them at its next drawing call.
  TDeviceContext* DC = ACanvas->Handle();
  DC->SelectFont(ACanvas->Font()->LogFont());
  const int SavedMode = DC->SetBkMode(TRANSPARENT);
  // A disabled caption is drawn twice, first in the highlight colour one pixel right and down, so
  // that the text on top looks engraved.
  if (AState == cxbsDisabled) {
    TRect shadow = tb;
    OffsetRect(shadow, 1, 1);
    DC->SetTextColor(ColorToRGB(clBtnHighlight));
    DC->DrawText(ACaption, shadow, flags);
  }
  DC->SetTextColor(ColorToRGB(ATextColor));
  DC->DrawText(ACaption, tb, flags);
  DC->SetBkMode(SavedMode);
  ACanvas->Refresh();
}

// Button -----------------------------------------------------------------------------------------

TcxCustomButton::TcxCustomButton(TComponent* AOwner)
    : TButton(AOwner),
      FGlyph(std::make_unique<TcxButtonGlyph>()),
      FColors(std::make_unique<TcxButtonColors>(this)),
      FLookAndFeel(std::make_unique<TcxLookAndFeel>(this)) {
  FLookAndFeel->AfterConstruction();
  // The callbacks capture the button itself, which is sound because it owns both objects and they
  // end with it.
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, const TcxLookAndFeelValues&) { Invalidate(); };
  FGlyph->OnChange = [this] { GlyphChanged(); };
}

TcxCustomButton::~TcxCustomButton() {
  // Ends tracking and the menu's free notification, so that neither keeps a pointer to a button
  // that is gone.
  EndMouseTracking(this);
  SetDropDownMenu(nullptr);
}

void TcxCustomButton::GlyphChanged() { Invalidate(); }

void TcxCustomButton::SetKind(TcxButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Invalidate();
}

void TcxCustomButton::SetDropDownMenu(TPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  // The registration moves with the pointer. It is what makes Notification clear FDropDownMenu
  // when the menu is destroyed before the button.
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

void TcxCustomButton::SetPopupMenu(TComponent* Value) {
  const bool Menu = dynamic_cast<TPopupMenu*>(Value) != nullptr || dynamic_cast<IcxScreenPopup*>(Value) != nullptr;
  TButton::SetPopupMenu(Menu ? Value : nullptr);
}

void TcxCustomButton::DoContextPopup(TPoint MousePos, bool& Handled) {
  // The inherited call comes first so that a handler can deal with the request and keep the menu
  // from popping up.
  TButton::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  const bool FromKeyboard = MousePos.X == -1 && MousePos.Y == -1;
  const TPoint P = ClientToScreen(FromKeyboard ? TPoint{0, 0} : MousePos);
  Handled = ShowPopupMenu(this, PopupMenu(), P.X, P.Y);
}

void TcxCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButton::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

void TcxCustomButton::ActionChange(TBasicAction* Sender) {
  TButton::ActionChange(Sender);
  // An action's image becomes the glyph of a button that has none.
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  // A button that already has a glyph keeps it, so a later change of the action's image does not
  // replace the first one.
  if (!action || !action->ActionList() || !Glyph()->Empty()) return;
  TImageList* images = action->ActionList()->Images();
  const int index = action->ImageIndex();
  if (!images || index < 0 || index >= images->Count()) return;
  TBitmap b(images->Width(), images->Height());
  // The image is drawn over a plain fuchsia ground, which serves as the key colour wherever the
  // image leaves the bottom-left corner uncovered.
  b.Canvas()->Brush()->SetColor(clFuchsia);
  b.Canvas()->FillRect(Rect(0, 0, images->Width(), images->Height()));
  images->Draw(b.Canvas(), 0, 0, index);
  SetGlyph(&b);
}

void TcxCustomButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TcxCustomButton::SetMargin(int Value) {
  if (Value < -1 || Value == FMargin) return;
  FMargin = Value;
  Invalidate();
}

void TcxCustomButton::SetSpacing(int Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Invalidate();
}

void TcxCustomButton::SetNumGlyphs(int Value) { FGlyph->SetNumGlyphs(Value); }

void TcxCustomButton::SetGlyph(TBitmap* Value) {
  FGlyph->SetGlyph(Value);
  // The platform's drawing is given up as soon as a bitmap is set. Passing null empties the glyph
  // but does not turn system painting back on.
  if (Value) FUseSystemPaint = false;
  Invalidate();
}

void TcxCustomButton::SetUseSystemPaint(bool Value) {
  if (FUseSystemPaint == Value) return;
  FUseSystemPaint = Value;
  Invalidate();
}

TcxCustomLookAndFeelPainterClass TcxCustomButton::GetButtonPainter() const {
  // The themed painter needs visual styles for buttons, and then either the native style or system
  // painting with the lfStandard kind. Otherwise the kind decides.
  const bool themes = AreVisualStylesAvailable(dxThemeClassBit(totButton));
  if (themes && (FLookAndFeel->NativeStyle() ||
                 (FUseSystemPaint && !FLookAndFeel->NativeStyle() && FLookAndFeel->Kind() == lfStandard)))
    return TcxWinXPLookAndFeelPainter::Class();
  switch (FLookAndFeel->Kind()) {
    case lfFlat: return TcxFlatLookAndFeelPainter::Class();
    case lfUltraFlat: return TcxUltraFlatLookAndFeelPainter::Class();
    default: return FLookAndFeel->GetPainterClass();
  }
}

// Leaves drawing to the platform only for the plain kind without a glyph. An lfStandard button
// qualifies even where visual styles are unavailable; other kinds need the native style and those
// styles.
bool TcxCustomButton::IsSystemDrawn() const {
  return FKind == cxbkStandard && FUseSystemPaint && FGlyph->Glyph()->Empty() &&
         ((FLookAndFeel->NativeStyle() && AreVisualStylesAvailable(dxThemeClassBit(totButton))) ||
          FLookAndFeel->Kind() == lfStandard);
}

TcxButtonState TcxCustomButton::DrawState() const {
  // A press on the arrow part does not push the body in. The cxbkDropDown kind looks pressed for
  // as long as its menu counts as shown, whatever the mouse button does.
  bool pressed = Pressed() && !FArrowPressed;
  if (FKind == cxbkDropDown) pressed = FMenuShown;
  const bool focused = Focused() || (Default() && ComponentState().Contains(csDesigning));
  // The order sets the precedence: disabled, pressed, hot, default, normal. A focused button under
  // the mouse is therefore drawn hot.
  if (!Enabled()) return cxbsDisabled;
  if (pressed || FMenuShown) return cxbsPressed;
  if (FHot) return cxbsHot;
  if (focused || IsActive()) return cxbsDefault;
  return cxbsNormal;
}

void TcxCustomButton::Paint() {
  if (IsSystemDrawn()) {
    TButton::Paint();
    return;
  }
  TcxCanvas canvas(Canvas());
  TcxCustomLookAndFeelPainterClass painter = GetButtonPainter();
  TRect R = ClientRect();
  TRect arrow;
  const TcxButtonState state = DrawState();
  if (FKind == cxbkDropDownButton) {
    arrow = Rect(R.Right - cxDropDownButtonWidth, R.Top, R.Right, R.Bottom);
    // The body reaches two pixels under the arrow part, which is painted later and covers the
    // overlap. At a width of 75 the arrow spans 60 to 75 and the body ends at 62.
    R.Right = arrow.Left + 2;
  }
  Canvas()->SetFont(Font());
  TColor colour = FColors->Colors(state);
  TFont font;
  // A copy, so that the painter's colour and whatever an OnGetDrawParams handler changes apply to
  // this painting and not to the button's Font.
  font.Assign(Font());
  font.SetColor(painter->ButtonGlyphColor(state));
  if (OnGetDrawParams) OnGetDrawParams(this, state, colour, &font);
  // The painter gets an empty caption because FGlyph->Draw places the text together with the
  // glyph.
  painter->DrawButton(&canvas, R, String(), state, true, colour, font.Color());
  const int s = painter->ButtonPressedShift();
  const TPoint offset = state == cxbsPressed && s != 0 ? TPoint{s, s} : TPoint{0, 0};
  Canvas()->SetFont(&font);
  // Right-to-left reading mirrors the layout and reads the caption from the right.
  FGlyph->Draw(Canvas(), R, offset, Caption(), FLayout, FMargin, FSpacing, state, font.Color(), UseRightToLeftReading(),
               WordWrap());
  if (FKind == cxbkDropDownButton) {
    painter->DrawButton(&canvas, arrow, String(), state, true, colour, font.Color());
    painter->DrawButtonArrow(&canvas, arrow, state, adrDown);
  }
  if (Focused() && !FMenuShown) {
    TRect f;
    painter->ButtonFocusBounds(&canvas, R, f);
    canvas.DrawFocusRect(f);
  }
}

bool TcxCustomButton::CanHotTrack() const {
  return !IsSystemDrawn() && GetButtonPainter()->HotTracksButtons() && Enabled();
}

// Sent as a message so that a leave reported by the tracker takes the same path in Dispatch as any
// other CM_MOUSELEAVE.
void TcxCustomButton::MouseLeave() { Perform(CM_MOUSELEAVE); }

void TcxCustomButton::UpdateHot() {
  // Asks for the real cursor position, since the mouse may have moved elsewhere while the menu was
  // open.
  TPoint p;
  GetCursorPos(p);
  const bool hot = CanHotTrack() && HandleAllocated() && WindowFromPoint(p) == Handle();
  if (hot != FHot) {
    FHot = hot;
    Invalidate();
  }
}

void TcxCustomButton::MouseMove(TShiftState Shift, int X, int Y) {
  TButton::MouseMove(Shift, X, Y);
  // Catches a button that could not turn hot when the mouse came in, for example because it was
  // disabled or the mouse was captured; the next move over it makes up for that.
  if (!FHot && CanHotTrack() && PtInRect(ClientRect(), {X, Y}) && GetCapture() == 0) Perform(CM_MOUSEENTER);
}

void TcxCustomButton::DropDown() {
  FArrowPressed = true;
  // Posted, so the press or key now being handled finishes before the menu opens. FArrowPressed is
  // set at once and tells Click and MouseUp that a menu has been requested.
  if (HandleAllocated()) PostMessage(Handle(), CM_DROPDOWNPOPUPMENU);
}

namespace {
// The height the menu is expected to take: its border and one menu row per item, or for a
// visible item of an owner-drawn menu the height the item asks for.
int ExpectedMenuHeight(TPopupMenu* AMenu) {
  const int border = GetSystemMetrics(SM_CYBORDER);
  int height = 2 * (border > 0 ? border : 1);
  // Exists only to lend the items a canvas to measure on.
  TBitmap measure(1, 1);
  for (int i = 0; i < AMenu->Items()->Count(); ++i) {
    TMenuItem* item = AMenu->Items()->Items(i);
    int itemHeight = GetSystemMetrics(SM_CYMENU);
    if (AMenu->OwnerDraw() && item->Visible()) {
      int itemWidth = 0;
      item->MeasureItem(measure.Canvas(), itemWidth, itemHeight);
    }
    height += itemHeight;
  }
  return height;
}
}  // namespace

void TcxCustomButton::DoDropDownMenu() {
  if (FKind == cxbkStandard || !FDropDownMenu) {
    // No menu will open, so no close message will come to clear the flag, and DrawState would go
    // on ignoring presses.
    FArrowPressed = false;
    return;
  }
  // The menu takes the mouse: the press that opened it ends here, so its release neither
  // clicks the button nor leaves it held down.
  Perform(CM_CANCELMODE);
  if (GetCapture() == Handle()) SetMouseCapture(false);
  FMenuShown = true;
  Invalidate();
  TPoint p = ClientToScreen({0, Height()});
  // A menu that would run off the bottom of the screen opens above the button.
  const int needed = ExpectedMenuHeight(FDropDownMenu);
  // With a screen height of 1080, the button's bottom at 1050, a height of 25 and 62 needed, 1112
  // is too far down: the menu moves to 961 and ends at 1023, two pixels above the button's top at
  // 1025.
  if (GetSystemMetrics(SM_CYSCREEN) < p.Y + needed) p.Y -= needed + Height() + 2;
  FDropDownMenu->SetPopupComponent(this);
  FDropDownMenu->Popup(p.X, p.Y);
  // Posted, so FMenuShown stays true until the queue delivers it; a press handled before then is
  // recognised in MouseDown.
  if (HandleAllocated()) PostMessage(Handle(), CM_CLOSEUPPOPUPMENU);
}

void TcxCustomButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DROPDOWNPOPUPMENU: DoDropDownMenu(); return;
    case CM_CLOSEUPPOPUPMENU:
      UpdateHot();
      FMenuShown = false;
      FArrowPressed = false;
      Invalidate();
      return;
    case CM_MOUSEENTER:
      TButton::Dispatch(Message);
      if (!ComponentState().Contains(csDesigning) && !FHot && GetCapture() == 0 && CanHotTrack()) {
        TPoint o = ClientToScreen({0, 0});
        // The tracker is given screen coordinates and reports back through MouseLeave.
        BeginMouseTracking(this, Bounds(o.X, o.Y, Width(), Height()), this);
        FHot = true;
        Invalidate();
      }
      return;
    case CM_MOUSELEAVE:
      TButton::Dispatch(Message);
      EndMouseTracking(this);
      if (FHot) {
        FHot = false;
        Invalidate();
      }
      return;
    case CM_ENABLEDCHANGED:
      TButton::Dispatch(Message);
      // A disabled button cannot stay hot. After it is enabled again, the next MouseMove over it
      // restores the hot state.
      if (!Enabled()) FHot = false;
      Invalidate();
      return;
    default: TButton::Dispatch(Message);
  }
}

void TcxCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FKind != cxbkStandard) {
    // A press while the menu still counts as shown ends that state instead of opening the menu
    // again, and FIgnoreClick makes Click swallow the click that follows.
    if (FMenuShown) {
      FIgnoreClick = true;
      FMenuShown = false;
      Invalidate();
    } else if (FKind == cxbkDropDown || X >= Width() - cxDropDownButtonWidth) {
      DropDown();
    }
    // Also covers the branch above that did not call DropDown, so MouseUp still knows that the
    // press began on the arrow.
    if (FKind == cxbkDropDownButton && X >= Width() - cxDropDownButtonWidth) FArrowPressed = true;
  }
  TButton::MouseDown(Button, Shift, X, Y);
}

void TcxCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press on the arrow part opens the menu and is no click of the button.
  const bool arrow = FKind == cxbkDropDownButton && FArrowPressed && Button == mbLeft;
  if (arrow) FIgnoreClick = true;
  TButton::MouseUp(Button, Shift, X, Y);
  // Click clears the flag when it runs; this covers a release that produced no click, which would
  // otherwise cost the user the next one.
  if (arrow) FIgnoreClick = false;
}

void TcxCustomButton::Click() {
  if (FKind == cxbkDropDown && !FMenuShown) {
    // A mouse press has already asked for the menu; a key press asks here.
    if (!FIgnoreClick && !FArrowPressed) DropDown();
    FIgnoreClick = false;
    return;
  }
  // The click belongs to the arrow or to a press that ended the menu. The flag is used up here, so
  // the following click counts again.
  if (FIgnoreClick && FKind != cxbkStandard) {
    FIgnoreClick = false;
    return;
  }
  TButton::Click();
}

void TcxCustomButton::KeyDown(Word& Key, TShiftState Shift) {
  if (FKind == cxbkDropDownButton && (Key == VK_UP || Key == VK_DOWN) &&
      (Shift.Contains(ssAlt) || Shift.Contains(ssShift))) {
    if (!FMenuShown) DropDown();
    // The key is consumed even if the menu is already shown, and the inherited handler does not
    // see it.
    Key = 0;
    return;
  }
  TButton::KeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/gfx/Bitmap.h"
#include "platform/ui/ControlTypeInfo.h"
#include "platform/ui/PublishedControls.h"

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxButtonKind, "cxbkStandard", "cxbkDropDown", "cxbkDropDownButton")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxButtonState, "cxbsDefault", "cxbsNormal", "cxbsHot", "cxbsPressed", "cxbsDisabled")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TcxButtonStates, TcxButtonState)

// A colour is written only when it was set for its state.
TRAVEL_PUBLISHED(TcxButtonColors) {
  using C = TcxButtonColors;
  const struct {
    const char* Name;
    TcxButtonState State;
  } States[] = {{"Default", cxbsDefault}, {"Normal", cxbsNormal}, {"Hot", cxbsHot}, {"Pressed", cxbsPressed},
                {"Disabled", cxbsDisabled}};
  // The lambdas outlive this table, so they capture the state by value and not the table row.
  for (const auto& S : States) {
    const TcxButtonState State = S.State;
    P.Property(S.Name, [State](C& O) { return O.Colors(State); }, [State](C& O, TColor V) { O.SetColors(State, V); })
        .Type(TypeInfoTColor())
        .Stored([State](const C& O) { return O.AssignedColors().Contains(State); });
  }
  // Which states have a colour of their own. Shown, never written: reading the colours back
  // rebuilds it, since every written colour is one that was assigned.
  P.Property("AssignedColors", &C::AssignedColors, &C::SetAssignedColors).Stored(false);
}

TRAVEL_PUBLISHED(TcxButton) {
  using B = TcxButton;
  namespace pub = travel::ui::published;
  pub::Action(P);
  pub::BiDiMode(P);
  P.Property("Colors", &B::Colors, &B::SetColors).Stored([](const B& O) { return !O.Colors()->AssignedColors().Empty(); });
  pub::Constraints(P);
  P.Property("DropDownMenu", &B::DropDownMenu, &B::SetDropDownMenu);
  P.Property("Glyph", &B::Glyph, &B::SetGlyph).Stored([](const B& O) { return !O.Glyph()->Empty(); });
  // The defaults given here repeat the initial values of the members in the class; change both
  // together, or a value equal to the wrong default would be left out when stored.
  P.Property("Kind", &B::Kind, &B::SetKind).Default(cxbkStandard);
  P.Property("Layout", &B::Layout, &B::SetLayout).Default(blGlyphLeft);
  P.Property("LookAndFeel", &B::LookAndFeel, &B::SetLookAndFeel);
  P.Property("Margin", &B::Margin, &B::SetMargin).Default(-1);
  P.Property("NumGlyphs", &B::NumGlyphs, &B::SetNumGlyphs).Default(1);
  pub::ParentBiDiMode(P);
  P.Property("PopupMenu", [](B& O) { return O.PopupMenu(); }, [](B& O, TComponent* V) { O.SetPopupMenu(V); });
  P.Property("Spacing", &B::Spacing, &B::SetSpacing).Default(4);
  P.Property("UseSystemPaint", &B::UseSystemPaint, &B::SetUseSystemPaint).Default(true);
  P.Property("OnGetDrawParams", &B::OnGetDrawParams);
}
