/*
 * Implements a check box editor whose state is worked out from its edit value, by comparing that
 * value with the configured checked and unchecked values. Input from mouse, keyboard or
 * accelerator ends in Toggle, which goes through SetState and DisplayValueToEditValue to a new
 * edit value; InternalSetEditValue then compares the states before and after, repaints and raises
 * the events. View data computes layout and mouse state into a view info, which paints and reports
 * what to redraw. While a form loads, a state is only recorded, and Loaded applies it once the
 * properties are in place. The caption comes from the properties, a linked action or the component
 * name.
 */
#include "suite/editors/cxCheckBox.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Filer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "suite/data/cxVariants.h"
#include "suite/editors/cxEditPaintUtils.h"

TRAVEL_IMPLEMENT_CLASS(TcxCheckEditPropertiesValues, TcxCustomEditPropertiesValues)
TRAVEL_IMPLEMENT_CLASS(TcxCustomCheckBoxProperties, TcxCustomEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCheckBoxProperties, TcxCustomCheckBoxProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCheckBoxStyle, TcxCustomEditStyle)
TRAVEL_IMPLEMENT_CLASS(TcxCustomCheckBoxViewInfo, TcxCustomTextEditViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxCustomCheckBoxViewData, TcxCustomEditViewData)
TRAVEL_IMPLEMENT_CLASS(TcxCustomCheckBox, TcxCustomEdit)
TRAVEL_IMPLEMENT_CLASS(TcxCheckBox, TcxCustomCheckBox)
TRAVEL_IMPLEMENT_CLASS(TcxCheckBoxActionLink, TWinControlActionLink)

namespace {
// The initializer runs during static initialization, so the properties class is registered without
// an explicit call from elsewhere.
const bool GCheckBoxRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxCheckBoxProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryCheckBoxItem));
  return true;
}();
}  // namespace

// ---------------------------------------------------------------------------------------------
// Properties

void TcxCheckEditPropertiesValues::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxCheckEditPropertiesValues*>(Source)) Caption = S->Caption;
  TcxCustomEditPropertiesValues::Assign(Source);
}

void TcxCheckEditPropertiesValues::RestoreDefaults() {
  TcxCustomEditPropertiesValues::RestoreDefaults();
  Caption = false;
}

// The display texts are read from the resources once, here; the stored tests below compare them
// with the resource text as it is when they run. By default the edit value true is checked, false
// is unchecked and Null is the grayed value.
TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner),
      FDisplayChecked(cxLoadResourceString(&cxSEditCheckBoxChecked)),
      FDisplayGrayed(cxLoadResourceString(&cxSEditCheckBoxGrayed)),
      FDisplayUnchecked(cxLoadResourceString(&cxSEditCheckBoxUnchecked)),
      FValueChecked(true),
      FValueGrayed(Null()),
      FValueUnchecked(false) {}

TcxCustomCheckBoxProperties::~TcxCustomCheckBoxProperties() = default;

TClass TcxCustomCheckBoxProperties::GetViewDataClass() { return TcxCustomCheckBoxViewData::StaticClass(); }
TClass TcxCustomCheckBoxProperties::GetViewInfoClass() { return TcxCustomCheckBoxViewInfo::StaticClass(); }
TClass TcxCustomCheckBoxProperties::GetEditClass() { return TcxCheckBox::StaticClass(); }
TClass TcxCustomCheckBoxProperties::GetStyleClass() { return TcxCheckBoxStyle::StaticClass(); }

// The bitmap is created on first request, so calling this getter changes HasGlyph-style tests on
// the pointer. Edits made directly to the returned bitmap reach the editors through its change
// handler, which calls Changed.
TBitmap* TcxCustomCheckBoxProperties::GetGlyph() {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->SetOnChange([this](TObject*) { Changed(); });
  }
  return FGlyph.get();
}

void TcxCustomCheckBoxProperties::SetGlyph(TBitmap* Value) {
  // Null drops the bitmap altogether; another value is assigned into the bitmap owned here, so the
  // caller's object is not taken over.
  if (Value == nullptr) FGlyph.reset();
  else GetGlyph()->Assign(Value);
  Changed();
}

void TcxCustomCheckBoxProperties::SetGlyphCount(int Value) {
  if (FGlyphCount == Value) return;
  FGlyphCount = Value;
  // The count only divides up a glyph, so without one there is nothing to refresh.
  if (FGlyph) Changed();
}

void TcxCustomCheckBoxProperties::SetFullFocusRect(bool Value) {
  if (FFullFocusRect == Value) return;
  FFullFocusRect = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetMultiLine(bool Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetNullStyle(TcxCheckBoxNullValueShowingStyle Value) {
  if (FNullStyle == Value) return;
  FNullStyle = Value;
  Changed();
}

bool TcxCustomCheckBoxProperties::IsCaptionAssigned() const {
  return static_cast<TcxCheckEditPropertiesValues*>(AssignedValues())->Caption;
}

void TcxCustomCheckBoxProperties::SetCaption(const String& Value) {
  // The flag is set before the equality test, so that setting an empty caption over an empty one
  // still counts as assigned. GetCaption then returns the empty text and does not fall back to the
  // action or the name.
  static_cast<TcxCheckEditPropertiesValues*>(AssignedValues())->Caption = true;
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

bool TcxCustomCheckBoxProperties::IsDisplayCheckedStored() const {
  return FDisplayChecked != cxLoadResourceString(&cxSEditCheckBoxChecked);
}
bool TcxCustomCheckBoxProperties::IsDisplayGrayedStored() const {
  return FDisplayGrayed != cxLoadResourceString(&cxSEditCheckBoxGrayed);
}
bool TcxCustomCheckBoxProperties::IsDisplayUncheckedStored() const {
  return FDisplayUnchecked != cxLoadResourceString(&cxSEditCheckBoxUnchecked);
}

// Uses the exact comparison, whereas StateOf uses cxVarEquals; the two need not agree on values of
// different types.
bool TcxCustomCheckBoxProperties::IsOneOfValues(const Variant& AValue) const {
  return cxVarEqualsExact(AValue, FValueChecked) || cxVarEqualsExact(AValue, FValueGrayed) ||
         cxVarEqualsExact(AValue, FValueUnchecked);
}

// Ignores Null and a value that already serves one of the three states, since StateOf could not
// tell the states apart otherwise. With the defaults, SetValueChecked(false) changes nothing
// because false already means unchecked. Swapping the checked and unchecked values therefore needs
// a third value in between.
void TcxCustomCheckBoxProperties::SetValueChecked(const Variant& Value) {
  if (Value.IsNull() || IsOneOfValues(Value)) return;
  FValueChecked = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetValueUnchecked(const Variant& Value) {
  if (Value.IsNull() || IsOneOfValues(Value)) return;
  FValueUnchecked = Value;
  Changed();
}

// Unlike the other two setters this one accepts Null, which is the default grayed value.
void TcxCustomCheckBoxProperties::SetValueGrayed(const Variant& Value) {
  if (IsOneOfValues(Value)) return;
  FValueGrayed = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomCheckBoxProperties*>(Source);
  if (S == nullptr) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // The setters below each call Changed, so they are bracketed by an update block; the catch path
  // closes it too, to keep BeginUpdate and EndUpdate paired when a copy step throws.
  BeginUpdate();
  try {
    TcxCustomEditProperties::Assign(Source);
    AssignedValues()->Assign(S->AssignedValues());
    FAllowGrayed = S->FAllowGrayed;
    // SetCaption would mark the caption as assigned, so a caption the source merely holds is
    // copied straight into the field.
    if (S->IsCaptionAssigned()) SetCaption(S->FCaption);
    else FCaption = S->FCaption;
    SetFullFocusRect(S->FFullFocusRect);
    SetGlyph(S->FGlyph.get());
    SetGlyphCount(S->FGlyphCount);
    SetMultiLine(S->FMultiLine);
    SetNullStyle(S->FNullStyle);
    // Through temporaries so that no value is refused for equalling an old one.
    FValueChecked = Variant(String("\x01checked"));
    FValueUnchecked = Variant(String("\x01unchecked"));
    FValueGrayed = Variant(String("\x01grayed"));
    // Example: the target holds true/false and the source false/true. Without the placeholders
    // SetValueChecked(false) would be refused, because false is still the target's unchecked
    // value; with them, each source value is compared with placeholders and values already copied.
    SetValueChecked(S->FValueChecked);
    SetValueGrayed(S->FValueGrayed);
    SetValueUnchecked(S->FValueUnchecked);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The caption goes into a stored form by itself, written whenever it was set, an empty one
// too: read back it is set again, and the box does not fall back to showing its name.
void TcxCustomCheckBoxProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "Caption", [this](TReader* Reader) { SetCaption(Reader->ReadString()); },
      [this](TWriter* Writer) { Writer->WriteString(FCaption); }, IsCaptionAssigned());
}

// Clears the field directly, since SetCaption would mark the caption as assigned.
void TcxCustomCheckBoxProperties::RestoreDefaults() {
  FCaption.clear();
  TcxCustomEditProperties::RestoreDefaults();
}

// Grayed is the fallback: a value equal to neither the checked nor the unchecked one lands there,
// whether or not it equals FValueGrayed. With the defaults both Null and an unrelated text read as
// grayed. Checked is tested first and so wins if cxVarEquals matches both.
TcxCheckBoxState TcxCustomCheckBoxProperties::StateOf(const Variant& AEditValue) {
  if (cxVarEquals(AEditValue, FValueChecked)) return cbsChecked;
  if (cxVarEquals(AEditValue, FValueUnchecked)) return cbsUnchecked;
  return cbsGrayed;
}

void TcxCustomCheckBoxProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                          bool AEditFocused) {
  (void)AEditFocused;
  // The display value is the state as an integer. CalculateValueDependentInfo casts it back to a
  // state, and the control's DisplayValueToEditValue turns it into an edit value again.
  ADisplayValue = Variant(int(StateOf(AEditValue)));
}

bool TcxCustomCheckBoxProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  (void)AEditFocused;
  // Stricter than StateOf: an unknown value is shown as grayed but is not valid here unless it is
  // exactly one of the three configured values.
  return IsOneOfValues(AEditValue);
}

String TcxCustomCheckBoxProperties::GetDisplayText(const Variant& AEditValue, bool AFullText) {
  (void)AFullText;
  switch (StateOf(AEditValue)) {
    case cbsUnchecked: return FDisplayUnchecked;
    case cbsChecked: return FDisplayChecked;
    case cbsGrayed: return FDisplayGrayed;
  }
  return {};
}

void TcxCheckBoxStyle::RestoreDefaults() {
  TcxCustomEditStyle::RestoreDefaults();
  if (TcxContainer* C = GetContainer()) {
    TColor Color;
    // Color only receives the result of the query. The container goes back to its parent's color
    // unless the style controller supplies a color of its own, which ParentColor would override.
    const bool ControllerColor =
        StyleController() != nullptr && StyleController()->Style() != nullptr && StyleController()->Style()->GetAssignedColor(Color);
    if (!ControllerColor) C->SetParentColor(true);
  }
}

// ---------------------------------------------------------------------------------------------
// View info

void TcxCustomCheckBoxViewInfo::Paint(TcxCanvas* ACanvas) { DrawCheckBoxViewInfo(ACanvas, this); }

void TcxCustomCheckBoxViewInfo::DrawText(TcxCanvas* ACanvas) {
  if (Font != nullptr) ACanvas->SetFont(Font);
  ACanvas->Font()->SetColor(TextColor);
  // A clear brush keeps the text from filling its background. The brush is left solid afterwards,
  // whatever style it had before.
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawText(Text, TextRect, TextLayoutFlags, Enabled);
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomCheckBoxViewInfo::Assign(TObject* Source) {
  if (auto* S = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Source)) {
    // These two states are what GetUpdateRegion and RepaintChanges compare, so a copy used as the
    // old view info has to carry them.
    CheckMouseState = S->CheckMouseState;
    CheckThemeState = S->CheckThemeState;
  }
  TcxCustomTextEditViewInfo::Assign(Source);
}

std::unique_ptr<TcxRegion> TcxCustomCheckBoxViewInfo::GetUpdateRegion(TcxContainerViewInfo* AOldViewInfo) {
  auto R = TcxCustomTextEditViewInfo::GetUpdateRegion(AOldViewInfo);
  auto* Old = dynamic_cast<TcxCustomCheckBoxViewInfo*>(AOldViewInfo);
  // The base region does not account for the check's own states, so its rectangle is added when
  // one of them changed. With an old view info of another type the base region is returned as it
  // is.
  if (Old != nullptr && (Old->CheckMouseState != CheckMouseState || Old->CheckThemeState != CheckThemeState))
    R->Combine(TcxRegion(CheckRect), rcmUnion);
  return R;
}

void TcxCustomCheckBoxViewInfo::ShiftBy(int DX, int DY) {
  TcxCustomTextEditViewInfo::ShiftBy(DX, DY);
  OffsetRect(CheckRect, DX, DY);
  OffsetRect(FocusRect, DX, DY);
}

bool TcxCustomCheckBoxViewInfo::RepaintChanges(TWinControl* AControl, TcxCustomEditViewInfo* AOldViewInfo,
                                               const TRect& AInnerEditRect) {
  bool Result = TcxCustomTextEditViewInfo::RepaintChanges(AControl, AOldViewInfo, AInnerEditRect);
  auto* Old = dynamic_cast<TcxCustomCheckBoxViewInfo*>(AOldViewInfo);
  // A missing old view info counts as different, so the check is invalidated, but the return value
  // is raised only when there was an old state to compare with.
  const bool Differs = Old == nullptr || Old->CheckMouseState != CheckMouseState || Old->CheckThemeState != CheckThemeState;
  if (Old != nullptr && Differs) Result = true;
  if (Differs && AControl != nullptr && AControl->HandleAllocated()) {
    TRect R = CheckRect;
    // CheckRect is shifted by the view's offset on a copy before it goes to the window, leaving
    // the stored layout untouched.
    OffsetRect(R, OffsetX, OffsetY);
    InvalidateRectOutside(AControl->Handle(), R, TRect{}, false);
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------
// View data

bool TcxCustomCheckBoxViewData::IsSpacePressed() const {
  // Edit may be null or another kind of editor when a cell is calculated without an active check
  // box; the cast then yields null and the space key counts as not pressed.
  auto* C = dynamic_cast<TcxCustomCheckBox*>(Edit);
  return C != nullptr && C->SpacePressed();
}

int TcxCustomCheckBoxViewData::GetDrawTextFlags() {
  TcxCustomCheckBoxProperties* P = CheckProperties();
  // An in-place box that shows no caption is centered whatever alignment its properties hold.
  // Calculate applies the same rule to the check, so the two must be changed together.
  const bool Centered = IsInplace() && !P->InplaceShowsCaption() ? true : P->Alignment()->Horz() == taCenter;
  int F = Centered ? cxtfHCenter : cxtfLeft;
  F |= cxtfSingleLine | cxtfShowPrefix;
  if (P->MultiLine()) {
    F &= ~cxtfSingleLine;
    F |= cxtfNoClip | cxtfWordBreak;
  }
  // Only a standalone multi-line caption starts at the top; in-place and single-line captions are
  // centered vertically.
  F |= (IsInplace() || !P->MultiLine()) ? cxtfVCenter : cxtfTop;
  return F;
}

void TcxCustomCheckBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button,
                                          TShiftState Shift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  auto* V = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  TcxCustomCheckBoxProperties* Props = CheckProperties();
  const TAlignment A = IsInplace() && !Props->InplaceShowsCaption() ? taCenter : Props->Alignment()->Horz();
  // Kept from the previous calculation because the mouse logic below needs to know whether the box
  // was already pressed.
  const int PrevMouseState = V->CheckMouseState;
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  V->Font = Style()->Font();
  V->InnerEditVisible = true;
  V->DrawSelected = false;
  V->HasPopupWindow = false;
  V->TextLayoutFlags = GetDrawTextFlags();
  auto* Box = dynamic_cast<TcxCustomCheckBox*>(Edit);
  // The control's caption can come from its action or name; without a control only the text in the
  // properties is available.
  V->Text = Box != nullptr ? Box->GetCaption(true) : Props->Caption();
  V->Alignment = A;
  // Indexed by the border style's numeric value, so that value must lie between 0 and 5 and the
  // entries must follow the order of the enumeration.
  static const TcxEditBorderStyle HotMap[6] = {ebsFlat, ebsThick, ebsThick, ebs3D, ebs3D, ebsUltraFlat};
  const TcxEditBorderStyle B = BorderStyle();
  V->CheckBorderStyle = V->HotTrackState == 2 ? HotMap[B] : B;
  V->Glyph = Props->HasGlyph() ? Props->GetGlyph() : nullptr;
  V->GlyphCount = Props->GlyphCount();
  V->FullFocusRect = Props->FullFocusRect();
  V->NullStyle = Props->NullStyle();
  V->HasGlyph = V->GlyphCount >= 1 && IsGlyphAssigned(V->Glyph);
  const TSize CheckSize = GetCheckGlyphSize(ACanvas, V->NativeStyle, V->Glyph, V->GlyphCount);

  // Layout of check and caption.
  const TRect E = V->InnerEditRect;
  // T becomes the text rectangle and C the check rectangle, both starting from the inner edit
  // area. A standalone box insets the text by 2 pixels on each side, and the check too unless it
  // is natively drawn; CalculateEditConstantPartSize adds those pixels back.
  TRect T = E, C = E;
  if (!IsInplace()) InflateRect(T, -2, -2);
  else if (A == taLeftJustify) T.Right -= 2;
  else if (A == taRightJustify) T.Left += 2;
  if (!IsInplace() && !V->NativeStyle) InflateRect(C, -2, -2);
  const int CH = C.Bottom - C.Top, CW = C.Right - C.Left;
  // Example: a standalone, non-native box with an inner area of 121 by 21 and a 13 by 13 check has
  // C at 2..119 by 2..19. The height left is 17, so Top becomes 2 + (17 - 13) / 2 = 4 and Bottom
  // 17.
  if (CheckSize.cy < CH) {
    C.Top += (CH - CheckSize.cy) / 2;
    C.Bottom = C.Top + CheckSize.cy;
  }
  if (CheckSize.cx < CW) {
    // A centered check does not narrow the text rectangle.
    if (A == taCenter) {
      C.Left += (CW - CheckSize.cx) / 2;
      C.Right = C.Left + CheckSize.cx;
    } else if (A == taRightJustify) {
      // With the same numbers and right alignment the check spans 106..119 and the text ends at
      // 119 - 13 - 3 = 103. In place, the text gets one more pixel.
      C.Left = C.Right - CheckSize.cx;
      T.Right = C.Right + (IsInplace() ? 1 : 0) - CheckSize.cx - 3;
    } else {
      // Left-aligned, the check spans 2..15 and the text starts at 2 + 13 + 3 = 18, leaving a gap
      // of 3 pixels.
      C.Right = C.Left + CheckSize.cx;
      T.Left = C.Left + CheckSize.cx + 3;
    }
  } else {
    // The check takes up the full width, so the text rectangle is collapsed to zero width.
    T.Right = T.Left;
  }
  if (!Enabled) {
    T.Right += 1;
    T.Bottom += 1;
  }
  V->TextRect = T;
  V->CheckRect = C;

  // CheckMouseState is 0 for normal, 1 for hot, 2 for pressed and 3 for disabled. Disabled comes
  // first, then a held space key, so moving the mouse does not release a press made from the
  // keyboard.
  if (!V->Enabled) V->CheckMouseState = 3;
  else if (IsSpacePressed()) V->CheckMouseState = 2;
  else if (!IsDesigning && PtInRect(ABounds, P)) {
    const TShiftState Modifiers{ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle};
    // With no modifier or button held, the box is hot. The left button alone presses it only if
    // Button is 1 or the box was pressed already, so a button held from elsewhere and dragged in
    // gives 0. Other combinations, such as Ctrl with the left button, give 0 as well.
    if ((Shift * Modifiers).Empty()) V->CheckMouseState = 1;
    else if (Shift * Modifiers == TShiftState{ssLeft} && (Button == 1 || PrevMouseState == 2))
      V->CheckMouseState = 2;
    else V->CheckMouseState = 0;
  } else {
    V->CheckMouseState = 0;
  }
  TColor BC;
  // BC is needed only for the query: the shadow color is used when the style has no border color
  // of its own.
  if (Style()->EditBorderStyle() == ebsSingle && !Style()->GetAssignedBorderColor(BC)) V->BorderLineColor = clBtnShadow;
  CalculateCheckBoxViewInfo(this, V);
  // Comes after CalculateCheckBoxViewInfo so that the in-place single border color is the final
  // one.
  if (IsInplace() && V->CheckBorderStyle == ebsSingle)
    V->BorderLineColor = (V->CheckMouseState == 1 || (IsDesigning && V->CheckMouseState != 3)) ? clHighlight : clBtnShadow;
}

void TcxCustomCheckBoxViewData::CalculateValueDependentInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                            TcxCustomEditViewInfo* AViewInfo) {
  (void)ACanvas;
  auto* V = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  Variant D;
  CheckProperties()->EditValueToDisplayValue(AEditValue, D, Edit != nullptr && Edit->IsEditFocused());
  // The state has to be set before the check's drawing details are calculated again, as they are
  // taken from this view info.
  V->State = TcxCheckBoxState(D.AsInteger());
  CalculateCheckBoxViewInfo(this, V);
}

void TcxCustomCheckBoxViewData::CalculateEditConstantPartSize(TcxCanvas* ACanvas,
                                                              const TcxEditSizeProperties& AEditSizeProperties,
                                                              TSize& ASize, TcxCustomEditViewInfo* AViewInfo,
                                                              TSize& AMinContentSize) {
  TcxCustomEditViewData::CalculateEditConstantPartSize(ACanvas, AEditSizeProperties, ASize, AViewInfo, AMinContentSize);
  auto* V = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  // Relies on CheckRect, Alignment and Text from an earlier Calculate on the same view info.
  int W = V->CheckRect.Right - V->CheckRect.Left, H = V->CheckRect.Bottom - V->CheckRect.Top;
  if (!IsInplace() && !V->NativeStyle) {
    W += 4;
    H += 4;
  }
  // A centered or in-place box is measured with a short sample text, so its size does not follow
  // the caption's length. Otherwise the caption is measured without its accelerator marks, which
  // are not drawn as characters.
  const String Caption =
      (V->Alignment == taCenter || IsInplace()) ? String("Gg") : RemoveAccelChars(V->Text);
  TSize TextSize{0, 0};
  CalculateTextContentSize(ACanvas, this, Caption, TextSize, false, TcxEditSizeProperties{1, -1},
                           GetDrawTextFlags() | cxtfSingleLine);
  // The 3 is the gap Calculate leaves between check and text. Example: a 13 by 13 non-native check
  // counts as 17 by 17, so with a text of 50 by 16 the width grows by 17 + 50 + 3 = 70 and the
  // height by 17.
  ASize.cx += W + TextSize.cx + 3;
  ASize.cy += std::max(H, int(TextSize.cy));
}

// ---------------------------------------------------------------------------------------------
// The control

void TcxCustomCheckBox::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  // Without csDoubleClicks the second press of a quick pair is handled as an ordinary press, so
  // fast clicking keeps toggling.
  ControlStyle().Exclude(csDoubleClicks);
  SetParentColor(!IsInplace());
  SetBounds(Left(), Top(), 121, Height());
  // Written straight to the field, so the initial value raises no events; PropertiesChanged below
  // brings the view info into line with it.
  FEditValue = ActiveProperties()->ValueUnchecked();
  PropertiesChanged(static_cast<TObject*>(GetActiveProperties()));
}

void TcxCustomCheckBox::Loaded() {
  // Lets SetState through although the component may still be marked as loading. The click and
  // change locks keep the restored state from looking like a user's change, and both exits undo
  // everything.
  FLoading = true;
  LockChangeEvents(true, true);
  LockClick(true);
  try {
    TcxCustomEdit::Loaded();
    if (FLoadedStateSet) {
      FLoadedStateSet = false;
      SetState(FLoadedState);
    } else if (!DataBinding()->GetDefaultValuesProvider()->IsDataStorage()) {
      // The value set at construction was the unchecked value of that moment. If loading has
      // brought other values, such as "Y" and "N", the old false may read as grayed; this writes
      // the current unchecked value. A data-bound box is left to its data.
      SetState(cbsUnchecked);
    }
  } catch (...) {
    LockClick(false);
    LockChangeEvents(false, false);
    FLoading = false;
    throw;
  }
  LockClick(false);
  LockChangeEvents(false, false);
  FLoading = false;
}

bool TcxCustomCheckBox::UpdatesWhileLoading() { return DataBinding()->GetDefaultValuesProvider()->IsDataStorage(); }

TcxContainerStyleValues TcxCustomCheckBox::GetNotStoredStyleValues() const {
  return {csvEdges, svButtonStyle, svButtonTransparency, svPopupBorderStyle};
}

void TcxCustomCheckBox::SetName(const String& Value) {
  TcxCustomEdit::SetName(Value);
  UpdateCaption();
}

// An assigned caption wins even when empty, then the action's caption if the caller allows it,
// then the component name.
String TcxCustomCheckBox::GetCaption(bool AUseAction) {
  TcxCustomCheckBoxProperties* P = ActiveProperties();
  if (P->IsCaptionAssigned()) return P->Caption();
  if (AUseAction)
    if (auto* A = dynamic_cast<TCustomAction*>(Action())) return A->Caption();
  return Name();
}

void TcxCustomCheckBox::ActionChange(TBasicAction* Sender) {
  TcxCustomEdit::ActionChange(Sender);
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (A == nullptr) return;
  // A state already read from the form takes precedence over the action's while loading, so that
  // Loaded can apply it.
  if (!(FLoadedStateSet && ComponentState().Contains(csLoading))) TakeCheckedSilently(A->Checked());
  UpdateCaption();
}

// Takes a state that comes from the action rather than the user, with clicks and change events
// locked. The locks are released on the exception path too.
void TcxCustomCheckBox::TakeCheckedSilently(bool Value) {
  LockClick(true);
  LockChangeEvents(true, true);
  try {
    SetChecked(Value);
  } catch (...) {
    LockChangeEvents(false, false);
    LockClick(false);
    throw;
  }
  LockChangeEvents(false, false);
  LockClick(false);
}

TClass TcxCustomCheckBox::GetActionLinkClass() { return TcxCheckBoxActionLink::StaticClass(); }

TcxCustomCheckBox::~TcxCustomCheckBox() {
  // The link's destructor calls UpdateCaption on its box, so the link must let go of it while the
  // box is still whole.
  if (auto* L = dynamic_cast<TcxCheckBoxActionLink*>(ActionLink())) L->ReleaseClient();
}

// With an action the state is written only if it is grayed or differs from the action's, since
// otherwise the action supplies it on loading. Without one, unchecked is the default and is left
// out.
bool TcxCustomCheckBox::IsStateStored() {
  TBasicAction* A = Action();
  if (A == nullptr) return State() != cbsUnchecked;
  auto* C = dynamic_cast<TCustomAction*>(A);
  return C != nullptr && (State() == cbsGrayed || Checked() != C->Checked());
}

// ---------------------------------------------------------------------------------------------
// TcxCheckBoxActionLink

void TcxCheckBoxActionLink::AssignClient(TControl* AClient) {
  TWinControlActionLink::AssignClient(AClient);
  // Null for a client that is not a check box; the other methods of the link test for that.
  FCheckBox = dynamic_cast<TcxCustomCheckBox*>(AClient);
}

TcxCheckBoxActionLink::~TcxCheckBoxActionLink() {
  if (FCheckBox != nullptr) FCheckBox->UpdateCaption();
}

bool TcxCheckBoxActionLink::IsCaptionLinked() {
  // A caption assigned in the properties breaks the link, so the action no longer overwrites it.
  return TWinControlActionLink::IsCaptionLinked() && FCheckBox != nullptr &&
         !FCheckBox->ActiveProperties()->IsCaptionAssigned();
}

// The box stays linked only while it agrees with the action: a grayed box, or one toggled on its
// own, is not overwritten when the action changes.
bool TcxCheckBoxActionLink::IsCheckedLinked() {
  auto* A = dynamic_cast<TCustomAction*>(Action());
  return TWinControlActionLink::IsCheckedLinked() && A != nullptr && FCheckBox != nullptr &&
         FCheckBox->State() != cbsGrayed && FCheckBox->Checked() == A->Checked();
}

void TcxCheckBoxActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FCheckBox->TakeCheckedSilently(Value);
}

void TcxCustomCheckBox::UpdateCaption() {
  // PropertiesChanged calls this method and is called from it below, so the flag stops the
  // recursion after one round. There is also nothing to update before the view info exists or
  // during destruction.
  if (IsDestroying() || FUpdatingCaption || !ViewInfo()) return;
  FUpdatingCaption = true;
  try {
    const String Text = GetCaption(true);
    // SetCaptionField is used instead of SetCaption, which would mark a derived caption as
    // assigned. With a repository item the active properties are not the box's own, so they are
    // not written to.
    if (RepositoryItem() == nullptr && !ActiveProperties()->IsCaptionAssigned()) ActiveProperties()->SetCaptionField(Text);
    if (CheckViewInfo()->Text != Text) {
      CheckViewInfo()->Text = Text;
      PropertiesChanged(static_cast<TObject*>(GetActiveProperties()));
    }
  } catch (...) {
    FUpdatingCaption = false;
    throw;
  }
  FUpdatingCaption = false;
}

void TcxCustomCheckBox::InvalidateCheck() {
  if (HandleAllocated()) InvalidateRect(CheckViewInfo()->CheckRect, false);
}

// Derived from FEditValue at each call; the State in the view info is a copy for painting.
// Changing the configured values can therefore change the state without an edit, which
// PropertiesChanged detects.
TcxCheckBoxState TcxCustomCheckBox::State() {
  // While the box is written its own properties are the active ones, yet its value is in the
  // repository item's terms: the item reads it, so that the state stored is the one shown.
  if (ComponentState().Contains(csWriting) && RepositoryItem() != nullptr)
    if (auto* P = dynamic_cast<TcxCustomCheckBoxProperties*>(RepositoryItem()->Properties()))
      return P->StateOf(FEditValue);
  return ActiveProperties()->StateOf(FEditValue);
}

void TcxCustomCheckBox::SetState(TcxCheckBoxState Value) {
  // During loading the state is only remembered, because the values that represent it may not have
  // been read yet. Loaded sets FLoading and calls again.
  if (ComponentState().Contains(csLoading) && !FLoading) {
    FLoadedState = Value;
    FLoadedStateSet = true;
    return;
  }
  // Setting the state already shown keeps the edit value: an unknown value that reads as grayed is
  // not replaced by the grayed value.
  if (Value == State()) return;
  Variant V;
  DisplayValueToEditValue(Variant(int(Value)), V);
  AssignEditValue(V);
}

void TcxCustomCheckBox::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) {
  TcxCustomCheckBoxProperties* P = ActiveProperties();
  if (ADisplayValue.IsNull() || ADisplayValue.IsEmpty()) {
    // Null, empty and out-of-range display values all give an empty variant, not one of the
    // configured values.
    AEditValue = Variant();
    return;
  }
  switch (ADisplayValue.AsInteger()) {
    case cbsUnchecked: AEditValue = P->ValueUnchecked(); break;
    case cbsChecked: AEditValue = P->ValueChecked(); break;
    case cbsGrayed: AEditValue = P->ValueGrayed(); break;
    default: AEditValue = Variant(); break;
  }
}

void TcxCustomCheckBox::InternalSetEditValue(const Variant& AValue, bool AFlag) {
  const TcxCheckBoxState Before = State();
  // Click and DoChange may run handlers that destroy the box, so no member is touched after such a
  // call until Alive has been checked.
  TObjectRef Alive(this);
  TcxCustomEdit::InternalSetEditValue(AValue, AFlag);
  if (!Alive) return;
  // Events depend on the state, not on the value: going from one unknown value to another stays
  // grayed and raises neither Click nor DoChange here. The view info is updated first, so that
  // handlers find the new state in place.
  if (State() != Before) {
    CheckViewInfo()->State = State();
    InvalidateCheck();
    Click();
    if (!Alive) return;
    DoChange();
    if (!Alive) return;
  }
  CheckHotTrack();
}

void TcxCustomCheckBox::Toggle() {
  TcxCustomCheckBoxProperties* P = ActiveProperties();
  TObjectRef Alive(this);
  LockChangeEvents(true, true);
  const bool Saved = UserChanging();
  SetUserChanging(true);
  try {
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked
    // and checked alternate. A box that is grayed anyway, for instance from a Null value, goes to
    // checked.
    switch (State()) {
      case cbsUnchecked: SetState(P->AllowGrayed() ? cbsGrayed : cbsChecked); break;
      case cbsChecked: SetState(cbsUnchecked); break;
      case cbsGrayed: SetState(cbsChecked); break;
    }
    // Posting at once is tried only if the box survived the change and the new value passes
    // validation.
    if (Alive && P->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) InternalPostEditValue(false);
  } catch (...) {
    // The saved flag and the event lock may be restored only on a living box; the normal exit
    // below keeps the same rule.
    if (Alive) {
      SetUserChanging(Saved);
      LockChangeEvents(false, true);
    }
    throw;
  }
  if (!Alive) return;
  SetUserChanging(Saved);
  LockChangeEvents(false, true);
}

void TcxCustomCheckBox::ProcessButtonStateChange(TcxCustomEditViewInfo* AOldViewInfo, bool AIsMouseEvent) {
  (void)AIsMouseEvent;
  auto* Old = static_cast<TcxCustomCheckBoxViewInfo*>(AOldViewInfo);
  // Going from pressed to hot means the button was released over the box. Dragging out gives 0
  // instead, so releasing elsewhere does not toggle.
  if (Old->CheckMouseState == 2 && CheckViewInfo()->CheckMouseState == 1) Toggle();
}

void TcxCustomCheckBox::PropertiesChanged(TObject* Sender) {
  if (!ViewInfo()) return;
  UpdateCaption();
  // New checked or unchecked values can give the same edit value another state, which is reported
  // like a change of value unless events are locked or the form is loading.
  if (CheckViewInfo()->State != State()) {
    CheckViewInfo()->State = State();
    InvalidateCheck();
    if (!AreChangeEventsLocked() && !ComponentState().Contains(csLoading)) {
      TObjectRef Alive(this);
      Click();
      if (!Alive) return;
      DoChange();
      if (!Alive) return;
    }
  }
  TcxCustomEdit::PropertiesChanged(Sender);
  if (HandleAllocated()) Invalidate();
}

void TcxCustomCheckBox::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEdit::DoEditKeyDown(Key, Shift);
  // The base class runs first and may have used up the key. Auto-repeat finds the state at 2 and
  // does not press again.
  if (Key == VK_SPACE && (CheckViewInfo()->CheckMouseState == 0 || CheckViewInfo()->CheckMouseState == 1)) {
    // Set before CheckHotTrack, so that a recalculation it causes still yields the pressed state.
    FSpacePressed = true;
    CheckViewInfo()->CheckMouseState = 2;
    CheckHotTrack();
    InvalidateCheck();
    Key = 0;
  }
}

void TcxCustomCheckBox::DoEditKeyUp(Word& Key, TShiftState Shift) {
  TcxCustomEdit::DoEditKeyUp(Key, Shift);
  // The toggle happens on release, and only if the box is still pressed; the state is reset first.
  if (Key == VK_SPACE && CheckViewInfo()->CheckMouseState == 2) {
    FSpacePressed = false;
    CheckViewInfo()->CheckMouseState = 0;
    InvalidateCheck();
    Toggle();
  }
}

void TcxCustomCheckBox::DoEditKeyPress(char32_t& Key) {
  TcxCustomEdit::DoEditKeyPress(Key);
  // Serves an in-place box that gets the space as a character without a key press of its own.
  // After DoEditKeyDown the state is 2, so one keystroke does not toggle twice.
  if (IsInplace() && Key == U' ' && CheckViewInfo()->CheckMouseState == 0) {
    Toggle();
    Key = 0;
  }
}

void TcxCustomCheckBox::DoExit() {
  // The key release may go to another control once focus is lost, so the flag is dropped here;
  // otherwise Calculate would keep showing the box as pressed.
  FSpacePressed = false;
  TcxCustomEdit::DoExit();
}

void TcxCustomCheckBox::GetEditSizeProperties(TcxEditSizeProperties& AProperties) {
  AProperties.MaxLineCount = ActiveProperties()->MultiLine() ? 0 : 1;
  // Taken from the last calculated layout, so the available width already excludes the check and
  // its gap.
  AProperties.Width = CheckViewInfo()->TextRect.Right - CheckViewInfo()->TextRect.Left;
}

void TcxCustomCheckBox::Paint() {
  CheckViewInfo()->PaintsOnParentBackground = !IsInplace() && ParentBackground();
  TcxCustomEdit::Paint();
}

void TcxCustomCheckBox::Dispatch(TMessage& Message) {
  // The box fires Click when its state changes, not on every button release.
  if (Message.Msg == WM_LBUTTONUP) ControlState().Exclude(csClicked);
  if (Message.Msg == CM_DIALOGCHAR) {
    if (IsAccel(char32_t(Message.WParam), ActiveProperties()->IsCaptionAssigned() ? ActiveProperties()->Caption()
                                                                                  : GetCaption(true)) &&
        CanFocus()) {
      SetFocus();
      // Focus handlers may move the focus on, so the box toggles only if it really has it; the
      // accelerator counts as handled either way.
      if (Focused()) Toggle();
      Message.Result = 1;
      return;
    }
  }
  TcxCustomEdit::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "suite/editors/cxEditPublished.h"
#include "platform/ui/ControlTypeInfo.h"

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxCheckBoxState, "cbsUnchecked", "cbsChecked", "cbsGrayed")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxCheckBoxNullValueShowingStyle, "nssUnchecked", "nssInactive", "nssGrayedChecked")

TRAVEL_PUBLISHED(TcxCheckBoxProperties) {
  using C = TcxCheckBoxProperties;
  P.Property("Alignment", [](C& O) { return O.Alignment()->Horz(); },
             [](C& O, TAlignment V) { O.Alignment()->SetHorz(V); })
      .NoDefault()
      .Stored([](const C& O) { return O.StoredAlignment()->IsHorzAssigned(); });
  // Default only tells the writer which value to leave out and sets nothing, so it must match the
  // value a new object starts with.
  P.Property("AllowGrayed", &C::AllowGrayed, &C::SetAllowGrayed).Default(false);
  // Never written as a setting: the caption writes itself whenever it was set (above).
  P.Property("Caption", &C::Caption, &C::SetCaption).Stored(false);
  P.Property("DisplayChecked", &C::DisplayChecked, &C::SetDisplayChecked).Stored(&C::IsDisplayCheckedStored);
  P.Property("DisplayGrayed", &C::DisplayGrayed, &C::SetDisplayGrayed).Stored(&C::IsDisplayGrayedStored);
  P.Property("DisplayUnchecked", &C::DisplayUnchecked, &C::SetDisplayUnchecked).Stored(&C::IsDisplayUncheckedStored);
  P.Property("FullFocusRect", &C::FullFocusRect, &C::SetFullFocusRect).Default(false);
  // The getter creates the bitmap on demand, so whether to store it is decided by HasGlyph
  // instead.
  P.Property("Glyph", [](C& O) { return O.GetGlyph(); }, &C::SetGlyph).Stored(&C::HasGlyph);
  P.Property("GlyphCount", &C::GlyphCount, &C::SetGlyphCount).Default(6);
  P.Property("ImmediatePost", &C::ImmediatePost, &C::SetImmediatePost).Default(false);
  P.Property("MultiLine", &C::MultiLine, &C::SetMultiLine).Default(false);
  P.Property("NullStyle", &C::NullStyle, &C::SetNullStyle).Default(nssGrayedChecked);
  P.Property("ReadOnly", [](C& O) { return O.GetReadOnly(); }, [](C& O, bool V) { O.SetReadOnly(V); })
      .NoDefault()
      .Stored(&C::IsReadOnlyAssigned);
  P.Property("ValueChecked", [](C& O) { return O.ValueChecked(); }, &C::SetValueChecked).Stored(&C::IsValueCheckedStored);
  P.Property("ValueGrayed", [](C& O) { return O.ValueGrayed(); }, &C::SetValueGrayed).Stored(&C::IsValueGrayedStored);
  P.Property("ValueUnchecked", [](C& O) { return O.ValueUnchecked(); }, &C::SetValueUnchecked)
      .Stored(&C::IsValueUncheckedStored);
  P.Property("OnChange", &C::OnChange);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged);
}

TRAVEL_PUBLISHED(TcxCheckBox) {
  namespace pub = travel::ui::published;
  using B = TcxCheckBox;
  P.Property("Properties", &B::Properties, [](B& O, TcxCheckBoxProperties* V) { O.SetProperties(V); });
  // Not stored, because State carries the same information and the grayed case as well.
  P.Property("Checked", [](B& O) { return O.Checked(); }, [](B& O, bool V) { O.SetChecked(V); }).Stored(false);
  P.Property("State", [](B& O) { return O.State(); }, [](B& O, TcxCheckBoxState V) { O.SetState(V); })
      .NoDefault()
      .Stored([](const B& O) { return const_cast<B&>(O).IsStateStored(); });
  pub::Action(P);
  P.Property("AutoSize", &B::AutoSize, &B::SetAutoSize).Default(true);
  P.Property("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground).Default(true);
  pub::ParentColor(P, true);
  pub::TabOrder(P);
  P.Property("Style", [](B& O) { return O.Style(); }, [](B& O, TcxCustomEditStyle* V) { O.SetStyle(V); });
  PublishEditorControlRun(P);
  pub::OnClick(P);
  PublishEditorTailEvents(P);
}
