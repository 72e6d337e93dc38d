/*
 * Implements a numeric editor with arrow buttons: properties that convert and validate numbers,
 * view data that lays the buttons out, view info that paints them, and the control that steps the
 * value. Clicks, timer ticks, keys and the wheel all end in DoSpin, which asks CalculateNewValue
 * for the next number, writes its text into the inner editor and may post it. The control keeps
 * the exact number in FNumericValue beside the displayed text; FTextTyped says that the text was
 * typed since, so it must be parsed instead. A held key is kept in FKeySpinButton and a held
 * button drives FRepeatTimer; StopSpinning ends both.
 */
#include "suite/editors/cxSpinEdit.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxEditPaintUtils.h"

TRAVEL_IMPLEMENT_CLASS(TcxSpinEditButtons, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxSpinEditPropertiesValues, TcxTextEditPropertiesValues)
TRAVEL_IMPLEMENT_CLASS(TcxCustomSpinEditProperties, TcxCustomMaskEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxSpinEditProperties, TcxCustomSpinEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxSpinEditViewInfo, TcxCustomTextEditViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxSpinEditViewData, TcxCustomTextEditViewData)
TRAVEL_IMPLEMENT_CLASS(TcxCustomSpinEdit, TcxCustomMaskEdit)
TRAVEL_IMPLEMENT_CLASS(TcxSpinEdit, TcxCustomSpinEdit)

inline constexpr TResStringRec scxSEditRepositorySpinItem{64811, "SpinEdit|Represents a spin editor"};

namespace {
// The bool exists so that its initialiser runs during static initialisation and puts the
// properties class into the registry; its value is not read.
const bool GSpinEditRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxSpinEditProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositorySpinItem));
  return true;
}();

// Strings, dates, booleans and null are not numbers here. IsEditValueValid lets strings and dates
// in by separate tests.
bool IsNumber(const Variant& V) {
  switch (V.VType()) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency: case varShortInt:
    case varByte: case varWord: case varLongWord: case varInt64: return true;
    default: return false;
  }
}
// A string counts as blank only when it has no characters at all; one made of spaces does not.
// ConvertDisplayText trims first and so is more lenient.
bool IsBlank(const Variant& V) {
  return V.IsNull() || V.IsEmpty() || (V.VType() == varString && V.AsString().empty());
}
// Parses a number written with the locale's decimal separator.
bool ParseNumber(const String& AText, double& AValue) { return TryStrToFloat(Trim(AText), AValue); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Buttons and properties

TPersistent* TcxSpinEditButtons::GetOwner() { return FOwner; }

// The fields are written directly, so the setters' Changed calls do not happen; the BeginUpdate
// and EndUpdate pair around them is what the owner gets instead. A source of another class is left
// to the base.
void TcxSpinEditButtons::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxSpinEditButtons*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (FOwner != nullptr) FOwner->BeginUpdate();
  FPosition = S->FPosition;
  FShowFastButtons = S->FShowFastButtons;
  if (FOwner != nullptr) FOwner->EndUpdate();
}

// Setting the same value again returns before Changed, so the owner is not told of a change that
// did not happen. A buttons object without an owner just stores the value.
void TcxSpinEditButtons::SetPosition(TcxSpinEditButtonsPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  if (FOwner != nullptr) FOwner->Changed();
}

void TcxSpinEditButtons::SetShowFastButtons(bool Value) {
  if (FShowFastButtons == Value) return;
  FShowFastButtons = Value;
  if (FOwner != nullptr) FOwner->Changed();
}

// The flag is copied only from a source of this class; the base part is copied in either case.
void TcxSpinEditPropertiesValues::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxSpinEditPropertiesValues*>(Source)) ValueType = S->ValueType;
  TcxTextEditPropertiesValues::Assign(Source);
}

// With the flag down, the properties' ValueType() stops using its own field and falls back to the
// provider's type or to vtFloat.
void TcxSpinEditPropertiesValues::RestoreDefaults() {
  TcxTextEditPropertiesValues::RestoreDefaults();
  ValueType = false;
}

void TcxCustomSpinEditProperties::AfterConstruction() {
  TcxCustomMaskEditProperties::AfterConstruction();
  // Created before the buttons are added, because adding them reports back into Changed, which
  // looks at this object to decide how many buttons there should be.
  FSpinButtons = std::make_unique<TcxSpinEditButtons>(this);
  Buttons()->Add();  // down
  Buttons()->Add();  // up
  FCanEdit = true;
  // These starting values match the published defaults at the end, where a value equal to the
  // default is not stored. Changing one without the other would make stored properties read back
  // differently.
  FIncrement = 1.0;
  FLargeIncrement = 10.0;
  SetValidateOnEnter(true);
}

TcxCustomSpinEditProperties::~TcxCustomSpinEditProperties() = default;

TClass TcxCustomSpinEditProperties::GetViewDataClass() { return TcxSpinEditViewData::StaticClass(); }
TClass TcxCustomSpinEditProperties::GetEditClass() { return TcxSpinEdit::StaticClass(); }
TClass TcxCustomSpinEditProperties::GetViewInfoClass() { return TcxSpinEditViewInfo::StaticClass(); }

// Keeps the button collection in step with ShowFastButtons before passing the change on. The tests
// for exactly 2 and exactly 4 buttons make a repeated call harmless: once the count fits, neither
// branch runs.
void TcxCustomSpinEditProperties::Changed() {
  if (FChanging) return;
  FChanging = true;
  try {
    // The buttons' own change reports come back here and are swallowed by the guard.
    if (FSpinButtons) {
      if (FSpinButtons->ShowFastButtons() && Buttons()->Count() == 2) {
        Buttons()->Add();
        Buttons()->Add();
      } else if (!FSpinButtons->ShowFastButtons() && Buttons()->Count() == 4) {
        // The higher index goes first; deleting 2 first would move the last button down to 2 and
        // leave nothing at 3.
        Buttons()->Delete(3);
        Buttons()->Delete(2);
      }
    }
    TcxCustomMaskEditProperties::Changed();
  } catch (...) {
    // Without this reset an exception would leave the guard up, and all later calls would return
    // at once.
    FChanging = false;
    throw;
  }
  FChanging = false;
}

// The unchecked cast needs AssignedValues() to be a TcxSpinEditPropertiesValues; any other object
// there would be read as the wrong type.
bool TcxCustomSpinEditProperties::IsValueTypeAssigned() const {
  return static_cast<TcxSpinEditPropertiesValues*>(AssignedValues())->ValueType;
}

// Picks the type in order: the one set on these properties, then the data provider's, then
// vtFloat. FValueType means something only while the flag is set, so read the type through this
// method and not from the field.
TcxSpinEditValueType TcxCustomSpinEditProperties::ValueType() {
  if (IsValueTypeAssigned()) return FValueType;
  if (GetDefaultValuesProvider() != nullptr) return GetDefaultValuesProvider()->DefaultIsFloatValue() ? vtFloat : vtInt;
  return vtFloat;
}

void TcxCustomSpinEditProperties::SetValueType(TcxSpinEditValueType Value) {
  // Equality alone is not enough to return early. If vtFloat is merely the fallback, setting
  // vtFloat still raises the flag, and from then on a provider with integer data no longer changes
  // the type.
  if (IsValueTypeAssigned() && FValueType == Value) return;
  static_cast<TcxSpinEditPropertiesValues*>(AssignedValues())->ValueType = true;
  FValueType = Value;
  Changed();
}

void TcxCustomSpinEditProperties::SetCanEdit(bool Value) {
  if (FCanEdit == Value) return;
  FCanEdit = Value;
  Changed();
}

void TcxCustomSpinEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomSpinEditProperties*>(Source);
  if (S == nullptr) {
    TcxCustomMaskEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    // Cleared first so that a source without its own type leaves this object without one too, and
    // so that SetValueType cannot return early on an equal value.
    static_cast<TcxSpinEditPropertiesValues*>(AssignedValues())->ValueType = false;
    if (S->IsValueTypeAssigned()) SetValueType(S->FValueType);
    // The flag and type are saved before the base Assign and put back after it, so whatever the
    // base does to the assigned values cannot change them.
    const bool VT = IsValueTypeAssigned();
    const TcxSpinEditValueType T = FValueType;
    TcxCustomMaskEditProperties::Assign(Source);
    static_cast<TcxSpinEditPropertiesValues*>(AssignedValues())->ValueType = VT;
    FValueType = T;
    SetCanEdit(S->FCanEdit);
    FIncrement = S->FIncrement;
    FLargeIncrement = S->FLargeIncrement;
    // Copies the settings into this object's own buttons object; the two properties never share
    // one.
    FSpinButtons->Assign(S->FSpinButtons.get());
    FUseCtrlIncrement = S->FUseCtrlIncrement;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

namespace {
// A number as a 64-bit integer the way the data's own conversion makes one: whole numbers
// as they are, a half to the even neighbour; a number no such integer holds raises.
Int64 ToInt64(const Variant& V) {
  // Integers skip the trip through double, which is exact only up to 2^53: 9007199254740993 would
  // come out as 9007199254740992. Everything else is rounded, so 2.5 gives 2 and 3.5 gives 4.
  switch (V.VType()) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: return V.AsInt64();
    default: return Round(V.AsDouble());
  }
}
}  // namespace

// The number behind a value as the current value type sees it: blank is 0, and with vtInt a
// fraction is rounded first, so 2.5 becomes 2. The result is a double for both types.
double TcxCustomSpinEditProperties::ToNumber(const Variant& V) {
  if (IsBlank(V)) return 0;
  if (ValueType() == vtFloat) return V.AsDouble();
  return double(ToInt64(V));
}

// Rewrites a number in place as a double or a 64-bit integer. Anything that is not a number, null
// and strings included, is left as it is, and callers use this to carry null through.
void TcxCustomSpinEditProperties::ConvertToValueType(Variant& V) {
  if (!IsNumber(V)) return;
  if (ValueType() == vtFloat) V = Variant(V.AsDouble());
  else V = Variant(ToInt64(V));
}

// The last argument asks for the text as shown with focus, the same flag GetValueDisplayText fills
// from IsEditFocused(). Blank gives an empty string and not "0".
String TcxCustomSpinEditProperties::NumberText(const Variant& V) {
  if (IsBlank(V)) return {};
  Variant X;
  EditValueToDisplayValue(V, X, true);
  return VarToStr(X);
}

// Kind 2 is used here for text that is no number, and kind 1, handled by the base, for a number
// out of range.
void TcxCustomSpinEditProperties::GetValidateErrorText(int AErrorKind, String& AText) {
  if (AErrorKind == 2) AText = cxLoadResourceString(&cxSEditInvalidNumericValue);
  else TcxCustomMaskEditProperties::GetValidateErrorText(AErrorKind, AText);
}

// An emptied editor shows the text of zero passed through ClampToValueBounds, the same number
// ValidateDisplayValue puts in place of null.
Variant TcxCustomSpinEditProperties::GetEmptyDisplayValue() {
  return Variant(NumberText(ClampToValueBounds(Variant(0.0))));
}

// Tests and converts in one go: on success AEditValue holds the number in the current value type,
// and null has become 0. With vtInt and a dot as separator, "2.5" comes back as the integer 2. The
// value bounds are not checked. The argument may already be altered when the result is false, so
// callers pass a copy if they still need the original.
bool TcxCustomSpinEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  (void)AEditFocused;
  try {
    if (AEditValue.VType() == varString) {
      // A text must be a number written out; an empty one is none.
      double X;
      if (!ParseNumber(AEditValue.AsString(), X)) return false;
      AEditValue = Variant(X);
    } else if (!IsNumber(AEditValue) && !IsBlank(AEditValue) && AEditValue.VType() != varDate) {
      return false;
    }
    // A number too large for a 64-bit integer raises in this conversion under vtInt, and the
    // handler below turns that into a false result.
    AEditValue = Variant(ToNumber(AEditValue));
    ConvertToValueType(AEditValue);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// The base check comes first and can refuse on its own. Numeric checking applies only if
// ValidatesNumericText() asks for it, and empty text passes. A number beyond the bounds is still
// accepted here, with its text rebuilt by NumberText; reporting it as an error is left to
// ValidateDisplayValue.
bool TcxCustomSpinEditProperties::IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) {
  if (!TcxCustomMaskEditProperties::IsDisplayValueValid(ADisplayValue, AEditFocused)) return false;
  if (!ValidatesNumericText()) return true;
  const String Text = VarToStr(ADisplayValue);
  if (Text.empty()) return true;
  double X;
  if (!ParseNumber(Text, X)) return false;
  if (BoundsActive() && (X < GetMinValue() || X > GetMaxValue())) ADisplayValue = Variant(NumberText(Variant(X)));
  return true;
}

// Validates on leaving or posting the text and replaces it with the number's standard form. Both
// ways of finding the number meet in the bounds check, and DoValidate has the last word whether or
// not an error was found.
void TcxCustomSpinEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  auto* E = dynamic_cast<TcxCustomSpinEdit*>(AEdit);
  Variant Number;
  // Only typed text is parsed. Otherwise the number held by the editor is used, because the text
  // may show fewer digits: 1.2345 displayed as 1.23 stays 1.2345.
  if (E != nullptr && E->TextTyped()) {
    String Text;
    AError = !E->ConvertDisplayText(ADisplayValue, false, Text, Number);
    if (AError) AErrorText = Text;
  } else {
    Number = Variant(E != nullptr ? E->NumericValue() : ToNumber(ADisplayValue));
    ConvertToValueType(Number);
  }
  // On the path without typed text AError is not touched above, so an error the caller passed in
  // skips this block and reaches DoValidate unchanged.
  if (!AError) {
    // Null comes from blank text when the provider requires no default.
    if (Number.IsNull()) Number = ClampToValueBounds(Variant(0.0));
    ADisplayValue = Variant(NumberText(Number));
    if (BoundsActive()) {
      const double X = Number.AsDouble();
      AError = X < GetMinValue() || X > GetMaxValue();
      if (AError) GetValidateErrorText(1, AErrorText);
    }
  }
  DoValidate(ADisplayValue, AErrorText, AEdit, AError);
}

// ---------------------------------------------------------------------------------------------
// View info and view data

void TcxSpinEditViewInfo::Assign(TObject* Source) {
  TcxCustomTextEditViewInfo::Assign(Source);
  if (auto* S = dynamic_cast<TcxSpinEditViewInfo*>(Source)) {
    ArrowSize = S->ArrowSize;
    Position = S->Position;
    DelimiterLine[0] = S->DelimiterLine[0];
    DelimiterLine[1] = S->DelimiterLine[1];
  }
}

// The seam's end points are in the same coordinates as the button boxes and must move with them,
// or the line would stay behind.
void TcxSpinEditViewInfo::ShiftBy(int DX, int DY) {
  TcxCustomTextEditViewInfo::ShiftBy(DX, DY);
  for (TPoint& P : DelimiterLine) P.X += DX, P.Y += DY;
}

void TcxSpinEditViewInfo::Paint(TcxCanvas* ACanvas) {
  TcxCustomTextEditViewInfo::Paint(ACanvas);
  const TPoint A = DelimiterLine[0], B = DelimiterLine[1];
  // Two equal points mean there is no seam; CalculateButtonsViewInfo resets both to the same point
  // for that purpose.
  if (A.X == B.X && A.Y == B.Y) return;
  // One pixel thick, with the end point left out: from (10,0) to (10,19) it fills column 10, rows
  // 0 to 18.
  cxFillRect(ACanvas, TRect{A.X, A.Y, std::max(A.X, B.X) + (A.X == B.X ? 1 : 0), std::max(A.Y, B.Y) + (A.Y == B.Y ? 1 : 0)},
             BackColor);
}

// Hot-flat frames. Kind 0: top, left and bottom (open to the right); 2 and 4: top, right and
// bottom (open to the left); 5: bottom and right (open to the left and the top); 7: left,
// bottom and right (open at the top); 1, 3 and 6: all four sides. A side left open is the
// neighbour's line.
int TcxSpinEditViewInfo::HotFlatFrameKind(int AButtonIndex) const {
  // The tables are indexed by Position (left-right, right, vertical) and then by down or up, so
  // they depend on the order of both enumerations. With two vertical buttons the row is {7, 6}:
  // down is open at the top and up has all four sides, so the line between them is drawn once, by
  // the up button.
  const int Kind = Button(AButtonIndex)->ButtonIndex;
  if (Kind >= skFastDown) return Position == sbpHorzLeftRight && Kind == skFastDown ? 0 : Kind == skFastDown ? 3 : 2;
  static const int Two[3][2] = {{1, 3}, {3, 2}, {7, 6}};
  static const int Four[3][2] = {{1, 3}, {2, 2}, {5, 4}};
  return (ButtonCount() > 2 ? Four : Two)[Position][Kind];
}

// Ultra-flat frames of a hot or pressed button, by the lines drawn in the highlight colour
// (the others in the face colour): 0 the right one; 1 left and right; 2 the left one; 3 left,
// bottom and right; 4 left, top and right; 5 left and bottom; 6 left and top.
int TcxSpinEditViewInfo::UltraFlatFrameKind(int AButtonIndex) const {
  // With two vertical buttons, down gets left and top and up gets left and bottom, so the line
  // they share lights up whichever is hot. With fast buttons there is a neighbour on each side, so
  // the right line is highlighted as well.
  const bool Two = ButtonCount() <= 2;
  switch (Button(AButtonIndex)->ButtonIndex) {
    case skDown:
      if (Position == sbpVert) return Two ? 6 : 4;
      return Two && Position == sbpHorzLeftRight ? 0 : 1;
    case skUp:
      if (Two) return Position == sbpVert ? 5 : 2;
      return Position == sbpVert ? 3 : 1;
    case skFastDown: return Position == sbpHorzLeftRight ? 0 : 1;
    default: return 2;
  }
}

void TcxSpinEditViewInfo::DrawButtonBorder(TcxCanvas* ACanvas, int AButtonIndex, const TRect& ABounds,
                                           TcxEditButtonStyle AStyle) {
  TcxEditButtonViewInfo* B = Button(AButtonIndex);
  // A nonzero part, set by CalculateButtonThemeState, means that the theme draws the whole button;
  // the frame and arrow code below is then skipped.
  if (B->ThemePart != 0) {
    DrawThemeBackground(OpenTheme(totSpin), ACanvas->Handle(), B->ThemePart, B->ThemeState, ABounds, nullptr);
    return;
  }
  switch (AStyle) {
    case btsHotFlat: DrawHotFlatButton(ACanvas, AButtonIndex, ABounds); break;
    case btsUltraFlat: DrawUltraFlatButton(ACanvas, AButtonIndex, ABounds); break;
    default: TcxCustomTextEditViewInfo::DrawButtonBorder(ACanvas, AButtonIndex, ABounds, AStyle); break;
  }
}

void TcxSpinEditViewInfo::DrawHotFlatButton(TcxCanvas* ACanvas, int AButtonIndex, TRect R) {
  TcxEditButtonViewInfo* B = Button(AButtonIndex);
  const bool Enabled = B->State != 0;
  // Indexed by State: 0 disabled, 1 normal, 2 pressed, 3 hot. A transparent button takes the
  // background colour instead unless it is disabled.
  static const TColor Faces[4] = {clBtnFace, clBtnFace, clBtnText, clBtnShadow};
  const TColor Face = Enabled && B->Transparent ? B->BackgroundColor : Faces[B->State];
  TColor Content = clBtnHighlight;
  // For a disabled button this colour has no effect, because DrawButtonContent paints its arrow in
  // two fixed colours.
  if (B->State <= 1) Content = clBtnText;
  else if (B->State == 3 && B->Transparent) Content = clBtnShadow;
  TcxBorders Sides;
  switch (HotFlatFrameKind(AButtonIndex)) {
    case 0: Sides = TcxBorders{bTop, bLeft, bBottom}; break;
    case 2: case 4: Sides = TcxBorders{bTop, bRight, bBottom}; break;
    case 5: Sides = TcxBorders{bBottom, bRight}; break;
    case 7: Sides = TcxBorders{bLeft, bBottom, bRight}; break;
    default: Sides = cxBordersAll; break;
  }
  ACanvas->FrameRect(R, clBtnShadow, 1, Sides);
  // Only sides that were drawn are inset. On an open side the face runs right up to the
  // neighbour's line and leaves no gap.
  if (Sides.Contains(bLeft)) R.Left += 1;
  if (Sides.Contains(bTop)) R.Top += 1;
  if (Sides.Contains(bRight)) R.Right -= 1;
  if (Sides.Contains(bBottom)) R.Bottom -= 1;
  DrawButtonContent(ACanvas, AButtonIndex, Face, Content, R);
}

void TcxSpinEditViewInfo::DrawUltraFlatButton(TcxCanvas* ACanvas, int AButtonIndex, TRect R) {
  TcxEditButtonViewInfo* B = Button(AButtonIndex);
  TColor Face;
  if (B->State == 0) Face = clBtnFace;
  else if (B->Transparent) Face = B->BackgroundColor;
  else if (B->State == 1) Face = clBtnFace;
  else Face = GetUltraFlatButtonColor(B->State == 2);
  // Buttons that are neither hot nor pressed, and all in-place buttons, get the same colour on
  // four sides. The others get their lines side by side below, so that neighbours do not double
  // them.
  if (B->State <= 1 || B->IsInplace) {
    if (B->IsInplace && B->State >= 2) ACanvas->FrameRect(R, clHighlight);
    else if (!Transparent) ACanvas->FrameRect(R, B->BackgroundColor);
  } else {
    int Kind = UltraFlatFrameKind(AButtonIndex);
    // A button at the inner border's left edge takes no highlight line there.
    const bool AtLeftEdge = R.Left <= InnerRect.Left;
    if (Kind == 1 && AtLeftEdge) Kind = 0;
    const TColor H = clHighlight;
    // All four start in the face colour, so the sides that are not highlighted are still painted
    // over and no old highlight remains.
    TColor Left = Face, Top = Face, Right = Face, Bottom = Face;
    switch (Kind) {
      case 0: Right = H; break;
      case 1: Left = Right = H; break;
      case 2: Left = H; break;
      case 3: Left = Bottom = Right = H; break;
      case 4: Left = Top = Right = H; break;
      case 5: Left = AtLeftEdge ? Face : H, Bottom = H; break;
      case 6: Left = AtLeftEdge ? Face : H, Top = H; break;
    }
    // The vertical lines run the full height; the top and bottom lines lie between them.
    cxFillRect(ACanvas, TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, Left);
    cxFillRect(ACanvas, TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, Right);
    cxFillRect(ACanvas, TRect{R.Left + 1, R.Top, R.Right - 1, R.Top + 1}, Top);
    cxFillRect(ACanvas, TRect{R.Left + 1, R.Bottom - 1, R.Right - 1, R.Bottom}, Bottom);
  }
  // Inset on all four sides, even where a transparent view drew no frame, so the arrow keeps its
  // place when the state changes.
  InflateRect(R, -1, -1);
  DrawButtonContent(ACanvas, AButtonIndex, Face, clBtnText, R);
}

// Fills the face and draws the arrow from one-pixel strips, centred in ARect. A triangle is Size
// deep and 2 * Size - 1 wide at its base: with Size 3 the rows of an up arrow are 1, 3 and 5
// pixels wide.
void TcxSpinEditViewInfo::DrawButtonContent(TcxCanvas* ACanvas, int AButtonIndex, TColor AFaceColor,
                                            TColor AContentColor, const TRect& ARect) {
  TcxEditButtonViewInfo* B = Button(AButtonIndex);
  cxFillRect(ACanvas, ARect, AFaceColor);
  const int Kind = B->ButtonIndex;
  const bool Up = Kind == skUp || Kind == skFastUp;
  const bool Double = Kind == skFastDown || Kind == skFastUp;
  // Fast buttons carry two sideways arrows one behind the other, even when the ordinary buttons
  // are stacked.
  const bool Vertical = Position == sbpVert && !Double;
  const int Size = std::max(2, ArrowSize);
  const int N = Double ? 2 : 1;
  const int BW = Vertical ? 2 * Size - 1 : N * Size;
  const int BH = Vertical ? N * Size : 2 * Size - 1;
  const bool Pressed = B->State == 2;
  TPoint O{ARect.Left + (ARect.Right - ARect.Left - BW) / 2, ARect.Top + (ARect.Bottom - ARect.Top - BH) / 2};
  // A pressed arrow moves one pixel right and down, which gives the impression of depth.
  if (Pressed) ++O.X, ++O.Y;
  auto Arrow = [&](int DX, int DY, TColor C) {
    for (int K = 0; K < N; ++K)
      for (int Row = 0; Row < Size; ++Row) {
        if (Vertical) {
          const int Y = O.Y + DY + K * Size + Row;
          // Half is the number of pixels on either side of the middle column. It grows from 0
          // downwards for up and shrinks to 0 for down, which puts the apex on the proper side.
          const int Half = Up ? Row : Size - 1 - Row;
          cxFillRect(ACanvas, TRect{O.X + DX + (Size - 1 - Half), Y, O.X + DX + Size + Half, Y + 1}, C);
        } else {
          // Right-pointing (up) arrows have their apex on the right, left-pointing on the left.
          const int X = Up ? O.X + DX + K * Size + (Size - 1 - Row) : O.X + DX + K * Size + Row;
          const int Half = Row;
          cxFillRect(ACanvas, TRect{X, O.Y + DY + (Size - 1 - Half), X + 1, O.Y + DY + Size + Half}, C);
        }
      }
  };
  if (B->State != 0) Arrow(0, 0, AContentColor);
  else {
    // The light copy goes first, one pixel off, and the dark one over it; in the reverse order the
    // highlight would cover the arrow and the engraved look would be lost.
    Arrow(1, 1, clBtnHighlight);
    Arrow(0, 0, clBtnShadow);
  }
}

void TcxSpinEditViewData::CalculateButtonThemeState(TcxEditButtonViewInfo* B) {
  const HTHEME Theme = B->Native ? OpenTheme(totSpin) : 0;
  if (Theme == 0) {
    // Clearing the part is what switches painting and the seam calculation to their unthemed
    // paths.
    B->ThemePart = B->ThemeState = 0;
    B->ThemePartiallyTransparent = false;
    return;
  }
  auto* P = static_cast<TcxCustomSpinEditProperties*>(Properties());
  // Indexed by State. Pressed and hot are swapped between the two numberings: State 2 is theme
  // state 3, and State 3 is theme state 2.
  static const int States[4] = {4, 1, 3, 2};  // disabled, normal, pressed, hot
  const bool Up = B->ButtonIndex == skUp || B->ButtonIndex == skFastUp;
  // Fast buttons use the sideways parts in each position, matching their sideways arrows: a
  // fast-down button is always part 4.
  const bool Vertical = P->SpinButtons()->Position() == sbpVert && B->ButtonIndex <= skUp;
  // The theme's up and down parts, upright or sideways.
  B->ThemePart = Vertical ? (Up ? 1 : 2) : (Up ? 3 : 4);
  B->ThemeState = States[B->State];
  B->ThemePartiallyTransparent = IsThemeBackgroundPartiallyTransparent(Theme, B->ThemePart, B->ThemeState);
}

void TcxSpinEditViewData::CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button,
                                                   TShiftState Shift, TcxCustomEditViewInfo* AViewInfo,
                                                   bool AIsMouseEvent) {
  // Must come first: the code below reads the boxes and theme parts that this call works out.
  TcxCustomTextEditViewData::CalculateButtonsViewInfo(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  auto* V = static_cast<TcxSpinEditViewInfo*>(AViewInfo);
  // Cleared on each calculation so that a seam from an earlier layout is not painted again. With
  // buttons on opposite ends there is no shared edge, so left-right stops at the next line.
  V->DelimiterLine[0] = V->DelimiterLine[1] = TPoint{};
  if (V->ButtonCount() == 0 || V->Button(0)->ThemePart == 0 || V->Position == sbpHorzLeftRight) return;
  TcxEditButtonViewInfo* Up = nullptr;
  TcxEditButtonViewInfo* Down = nullptr;
  for (auto& B : V->Buttons) {
    if (B->ButtonIndex == skUp) Up = B.get();
    if (B->ButtonIndex == skDown) Down = B.get();
  }
  if (Up == nullptr || Down == nullptr || IsRectEmpty(Up->Bounds) || IsRectEmpty(Down->Bounds)) return;
  // The seam between the two themed boxes: the row under the upper one, or the column right
  // of the left one.
  if (V->Position == sbpVert) {
    // For a 20-pixel column starting at 0, up covers rows 0 to 8 and down starts at 10, so the
    // seam is row 9, which is Up->Bounds.Bottom.
    V->DelimiterLine[0] = TPoint{Up->Bounds.Left, Up->Bounds.Bottom};
    V->DelimiterLine[1] = TPoint{Up->Bounds.Right - 1, Up->Bounds.Bottom};
  } else {
    V->DelimiterLine[0] = TPoint{Down->Bounds.Right, Down->Bounds.Top};
    V->DelimiterLine[1] = TPoint{Down->Bounds.Right, Down->Bounds.Bottom - 1};
  }
}

bool TcxSpinEditViewData::CanPressButton(TcxCustomEditViewInfo* AViewInfo, int AButtonIndex) {
  (void)AViewInfo, (void)AButtonIndex;
  // While a key holds a button, the mouse cannot press one as well. View data without an editor
  // has no such limit.
  return Edit == nullptr || KeySpinButton == 0;
}

bool TcxSpinEditViewData::IsButtonHeldByKey(TcxCustomEditViewInfo* AViewInfo, int AButtonIndex) {
  // KeySpinButton is the button kind plus one, so 0 can stand for "no key" without matching the
  // down button.
  return AViewInfo->Button(AButtonIndex)->ButtonIndex + 1 == KeySpinButton;
}

void TcxSpinEditViewData::CalculateButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& ARect,
                                                  int AButtonIndex) {
  auto* P = static_cast<TcxCustomSpinEditProperties*>(Properties());
  // The area is saved when the last button is handled, before the base call can change ARect, and
  // is used when index 0 is reached. The layout therefore depends on the buttons being visited
  // from the last to the first.
  if (AButtonIndex == AViewInfo->ButtonCount() - 1) FButtonArea = ARect;
  TcxCustomTextEditViewData::CalculateButtonViewInfo(ACanvas, AViewInfo, ARect, AButtonIndex);
  TcxEditButtonViewInfo* B = AViewInfo->Button(AButtonIndex);
  // Set after the base call so that the base cannot overwrite it. Only the down pair ever stands
  // left of the text.
  B->LeftAlignment = P->SpinButtons()->Position() == sbpHorzLeftRight &&
                     (B->ButtonIndex == skDown || B->ButtonIndex == skFastDown);
}

void TcxSpinEditViewData::CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& ARect,
                                                int AButtonIndex) {
  (void)ARect;
  if (AButtonIndex != 0) return;  // all buttons are placed together with the last one
  auto* P = static_cast<TcxCustomSpinEditProperties*>(Properties());
  auto* V = static_cast<TcxSpinEditViewInfo*>(AViewInfo);
  TRect R = FButtonArea;
  const TcxSpinEditButtonsPosition Pos = P->SpinButtons()->Position();
  // Stored in the view info because painting and the frame tables read the position from there and
  // not from the properties.
  V->Position = Pos;
  auto Find = [&](int Kind) -> TcxEditButtonViewInfo* {
    for (auto& B : AViewInfo->Buttons)
      if (B->ButtonIndex == Kind) return B.get();
    return nullptr;
  };
  TcxEditButtonViewInfo* Down = Find(skDown);
  TcxEditButtonViewInfo* Up = Find(skUp);
  TcxEditButtonViewInfo* FastDown = Find(skFastDown);
  TcxEditButtonViewInfo* FastUp = Find(skFastUp);
  if (Up == nullptr || Down == nullptr || IsRectEmpty(R)) {
    // With no room, or without both main buttons, all boxes collapse to an empty one, so no box
    // from an earlier layout remains to be painted or hit.
    for (auto& B : AViewInfo->Buttons) B->Bounds = B->VisibleBounds = TRect{R.Left, R.Top, R.Left, R.Top};
    return;
  }
  const int ButtonWidth = GetEditButtonWidth(ACanvas, Up);
  const int H = R.Bottom - R.Top;
  // The theme's spin parts are drawn apart, with a one-pixel seam between the two boxes.
  const bool Themed = Up->Native && OpenTheme(totSpin) != 0;
  V->ArrowSize = CalcArrowSize({ButtonWidth + 2, H / 2 + 2}, adrUp).cy;
  int ArrowWidth;
  if (Themed) {
    // Half the height the text line takes inside the frame and the buttons' margins.
    ACanvas->SetFont(Style()->Font());
    TRect Client, Buttons;
    GetBorderExtent(Client);
    GetEditButtonsExtent(ACanvas, Buttons);
    const int Line = ACanvas->TextHeight("Zg") + GetTextContentMargins(this).Top + Client.Top + Client.Bottom -
                     Buttons.Top - Buttons.Bottom - 1;
    ArrowWidth = (Line + 1) / 2;
  } else {
    // Grows with the arrow: size 3 gives 9 pixels. Fast buttons are half as wide again, rounded
    // up, here (27 + 1) / 2 = 14.
    ArrowWidth = 4 * V->ArrowSize - 3;
  }
  const int FastWidth = (3 * ArrowWidth + 1) / 2;
  const bool HotFlat = !Themed && Up->Style == btsHotFlat;
  auto Place = [](TcxEditButtonViewInfo* B, const TRect& Bounds) { B->Bounds = B->VisibleBounds = Bounds; };
  // Fast up takes the right end in all three positions. From here on R is what remains, and each
  // further button is cut from its edge.
  if (FastUp != nullptr) {
    Place(FastUp, TRect{R.Right - FastWidth, R.Top, R.Right, R.Bottom});
    R.Right -= FastWidth;
  }
  if (Pos == sbpVert) {
    const TRect Column{R.Right - ButtonWidth, R.Top, R.Right, R.Bottom};
    const int Seam = Themed ? 1 : 0;
    const int Mid = R.Top + (H - Seam) / 2;
    Place(Up, TRect{Column.Left, Column.Top, Column.Right, Mid});
    Place(Down, TRect{Column.Left, Mid + Seam, Column.Right, Column.Bottom});
    // An odd height leaves the spare row with the down button. For hot-flat it moves to the up
    // button, which draws the line between them: 21 rows become 11 and 10 instead of 10 and 11.
    if (HotFlat && (Down->Bounds.Bottom - Down->Bounds.Top) > (Up->Bounds.Bottom - Up->Bounds.Top)) {
      Up->Bounds.Bottom += 1, Up->VisibleBounds.Bottom += 1;
      Down->Bounds.Top += 1, Down->VisibleBounds.Top += 1;
    }
    R.Right = Column.Left;
    if (FastDown != nullptr) Place(FastDown, TRect{R.Right - FastWidth, R.Top, R.Right, R.Bottom});
    return;
  }
  Place(Up, TRect{R.Right - ArrowWidth, R.Top, R.Right, R.Bottom});
  R.Right -= ArrowWidth;
  if (Themed) {
    // Leaves the one-pixel column in which the seam is painted when down stands next to up.
    R.Right -= 1;
  } else if (Pos == sbpHorzLeftRight && HotFlat) {
    // Here up has no neighbour on its left and draws that line itself, so its box is one pixel
    // wider; down gets the same on its right further on.
    Up->Bounds.Left -= 1, Up->VisibleBounds.Left -= 1;
    R.Right -= 1;
  }
  if (Pos == sbpHorzLeftRight) {
    // From the left edge inwards the order is fast down, then down, mirroring fast up and up on
    // the right.
    if (FastDown != nullptr) {
      Place(FastDown, TRect{R.Left, R.Top, R.Left + FastWidth, R.Bottom});
      R.Left += FastWidth;
    }
    Place(Down, TRect{R.Left, R.Top, R.Left + ArrowWidth, R.Bottom});
    if (HotFlat) Down->Bounds.Right += 1, Down->VisibleBounds.Right += 1;
  } else {
    Place(Down, TRect{R.Right - ArrowWidth, R.Top, R.Right, R.Bottom});
    // Without a fast-down button, down is the leftmost box and draws its own left line, for which
    // it takes one more pixel.
    if (FastDown == nullptr && HotFlat) Down->Bounds.Left -= 1, Down->VisibleBounds.Left -= 1;
    R.Right -= ArrowWidth;
    if (FastDown != nullptr) Place(FastDown, TRect{R.Right - FastWidth, R.Top, R.Right, R.Bottom});
  }
}

// ---------------------------------------------------------------------------------------------
// The spin editor

void TcxCustomSpinEdit::AfterConstruction() {
  TcxCustomMaskEdit::AfterConstruction();
  Variant Zero(0.0);
  // Converted before it is assigned, so an integer editor starts with an integer zero and a float
  // one with a double.
  SpinProperties()->ConvertToValueType(Zero);
  AssignEditValue(Zero);
  FKeySpinButton = 0;
}

TcxCustomSpinEdit::~TcxCustomSpinEdit() = default;

std::unique_ptr<TcxCustomEditViewData> TcxCustomSpinEdit::CreateViewData() {
  auto VD = TcxCustomMaskEdit::CreateViewData();
  // CanPressButton and IsButtonHeldByKey read this copy. View data made without it would act as if
  // no key were held, and the button would not appear pressed.
  if (auto* S = dynamic_cast<TcxSpinEditViewData*>(VD.get())) S->KeySpinButton = FKeySpinButton;
  return VD;
}

// The signed step for a button: negative for both down kinds. With vtInt the step itself is
// rounded, so 1.5 steps by 2 and 0.5 steps by 0.
double TcxCustomSpinEdit::GetIncrement(int AKind) {
  TcxCustomSpinEditProperties* P = SpinProperties();
  double X = AKind == skFastDown || AKind == skFastUp ? P->LargeIncrement() : P->Increment();
  if (P->ValueType() == vtInt) X = std::nearbyint(X);  // a half goes to the even neighbour
  return AKind == skDown || AKind == skFastDown ? -X : X;
}

// With focus, typed text is parsed, which raises EConvertError for text that is no number; text
// that was not typed is ignored in favour of FNumericValue. Without focus the edit value is used:
// a string is returned as it stands, and other values that are not numbers become the clamped
// zero. Callers that must not fail have to catch the error.
Variant TcxCustomSpinEdit::GetValue() {
  Variant V;
  if (IsEditFocused()) {
    if (FTextTyped) DisplayValueToEditValue(Variant(GetDisplayText()), V);
    else V = Variant(FNumericValue);
    if (!IsNumber(V)) V = Variant(0.0);
  } else {
    V = FEditValue;
    if (!IsNumber(V) && V.VType() != varString) V = SpinProperties()->ClampToValueBounds(Variant(0.0));
  }
  SpinProperties()->ConvertToValueType(V);
  return V;
}

String TcxCustomSpinEdit::GetValueDisplayText(const Variant& V) {
  Variant D;
  SpinProperties()->EditValueToDisplayValue(V, D, IsEditFocused());
  return VarToStr(D);
}

void TcxCustomSpinEdit::SetValue(const Variant& V) {
  // Null, strings and dates are ignored without an error. Numbers are checked on a copy, because
  // IsEditValueValid rewrites its argument.
  if (!IsNumber(V)) return;
  Variant Copy = V;
  if (SpinProperties()->IsEditValueValid(Copy, IsEditFocused())) AssignEditValue(Copy);
}

// Turns display text into a value and returns whether that worked. Unless ARaiseOnError is set, a
// failure leaves the message in AErrorText and the last known number in AValue, so the caller
// still has something usable.
bool TcxCustomSpinEdit::ConvertDisplayText(const Variant& ADisplayValue, bool ARaiseOnError, String& AErrorText,
                                           Variant& AValue) {
  TcxCustomSpinEditProperties* P = SpinProperties();
  AValue = Variant();
  AErrorText.clear();
  const String Text = VarToStr(ADisplayValue);
  bool Error = false;
  if (Trim(Text).empty()) {
    IcxEditDefaultValuesProvider* Provider = P->GetDefaultValuesProvider();
    // Blank text is no error: it means null, or the clamped zero where the data requires a
    // default.
    AValue = Provider != nullptr && Provider->DefaultRequired() ? P->ClampToValueBounds(Variant(0.0)) : Null();
  } else {
    double X;
    if (!ParseNumber(Text, X)) Error = true;
    else {
      // Written as a negated "inside" test so that a NaN, for which both comparisons are false,
      // counts as out of range too. The integer limits are checked here, before ConvertToValueType
      // would raise on them.
      const bool OutOfRange = P->ValueType() == vtInt ? !(X > -9223372036854775808.0 && X < 9223372036854775807.0)
                                                      : !(X > -1.7E308 && X < 1.7E308);
      if (OutOfRange) {
        Error = true;
        P->GetValidateErrorText(1, AErrorText);
      } else {
        AValue = Variant(X);
      }
    }
  }
  if (Error) {
    // An empty message at this point means that the text could not be parsed; the range check has
    // already filled in its own.
    if (AErrorText.empty()) P->GetValidateErrorText(2, AErrorText);
    if (ARaiseOnError) throw EConvertError(AErrorText);
    AValue = Variant(FNumericValue);
  }
  P->ConvertToValueType(AValue);
  return !Error;
}

void TcxCustomSpinEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) {
  String Text;
  // Raising is requested here, so there is no result to report; the text parameter is just a place
  // for the message.
  ConvertDisplayText(ADisplayValue, true, Text, AEditValue);
}

// Works out where a step leads and returns false if it leads nowhere; nothing in the editor
// changes yet. GetValue may raise for typed text that is no number.
bool TcxCustomSpinEdit::CalculateNewValue(int AKind, Variant& ANewValue) {
  TcxCustomSpinEditProperties* P = SpinProperties();
  const double Inc = GetIncrement(AKind);
  if (!P->BoundsActive()) {
    ANewValue = Variant(P->ToNumber(GetValue()) + Inc);
    P->ConvertToValueType(ANewValue);
    return true;
  }
  const double V = P->ToNumber(GetValue());
  const double Min = P->GetMinValue(), Max = P->GetMaxValue();
  const bool Upwards = AKind == skUp || AKind == skFastUp;
  // A value already outside the bounds is not stepped by the increment. With bounds 10 to 20 and
  // the value 3, up goes straight to 10 and down is refused.
  if (V < Min) {
    if (!Upwards) return false;
    ANewValue = Variant(Min);
  } else if (V > Max) {
    if (Upwards) return false;
    ANewValue = Variant(Max);
  } else {
    double N = V + Inc;
    if (N < Min || N > Max) {
      // From 18 with a step of 5 and a maximum of 20, the result is 20 if clamping is on;
      // otherwise the step is refused and 18 stays.
      if (!P->ClampsAtBounds()) return false;
      N = N < Min ? Min : Max;
    }
    ANewValue = Variant(N);
  }
  P->ConvertToValueType(ANewValue);
  return true;
}

// Performs one step and returns whether the displayed text changed. Change events are locked for
// the duration and released on both the normal and the exception path.
bool TcxCustomSpinEdit::DoSpin(int AKind) {
  bool Changed = false;
  // Code called during the step may destroy the editor; the reference tells whether the lock can
  // still be released afterwards.
  TObjectRef Alive(this);
  LockChangeEvents(true);
  try {
    Variant NewValue;
    // The new value is worked out before DoEditing, so a refused step does not put the editor or
    // its data into edit mode.
    if (CalculateNewValue(AKind, NewValue) && DoEditing()) {
      IcxInnerTextEdit* I = InnerTextEdit();
      const String Old = GetDisplayText();
      // Read before the text is replaced, since writing new text can move the selection.
      const int SelStart = I != nullptr ? I->GetSelStart() : 0, SelLength = I != nullptr ? I->GetSelLength() : 0;
      const String Text = GetValueDisplayText(NewValue);
      FNumericValue = SpinProperties()->ToNumber(NewValue);
      const bool Saved = UserChanging();
      SetUserChanging(true);
      SetInnerEditValue(Variant(Text));
      SetUserChanging(Saved);
      // Compared by text. At a bound with clamping on, the step "succeeds" with the same number,
      // and this keeps it from marking the editor modified or posting.
      Changed = GetDisplayText() != Old;
      // Cleared after the text was written, because InnerEditChanged sets it from FKeyTyped while
      // the text changes. From here on FNumericValue counts again.
      FTextTyped = false;
      if (Changed) {
        SetEditModified(true);
        if (I != nullptr) {
          if (SpinProperties()->KeepsSelectionOnSpin()) {
            I->SetSelStart(SelStart);
            I->SetSelLength(SelLength);
          } else {
            I->SetSelStart(Utf8Length(GetDisplayText()));
          }
        }
        // The order matters: validation can show errors, so it runs only if a post is wanted and
        // possible. After the post, text and number are rebuilt from the value that was accepted.
        if (SpinProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) {
          InternalPostEditValue(false);
          UpdateTextFromEditValue();
        }
      }
    }
  } catch (...) {
    if (Alive) LockChangeEvents(false);
    throw;
  }
  if (Alive) LockChangeEvents(false);
  return Changed;
}

// Value is a button kind plus one, or 0 for none. A key that repeats while held sends the same
// value and changes nothing here.
void TcxCustomSpinEdit::SetKeySpinButton(int Value) {
  if (FKeySpinButton == Value) return;
  FKeySpinButton = Value;
  CheckHotTrack();
}

void TcxCustomSpinEdit::StartRepeat() {
  if (SpinProperties()->GetReadOnly()) return;
  // An earlier timer is removed first, so there is at most one and two quick presses cannot step
  // at double speed.
  delete FRepeatTimer;
  FRepeatTimer = new TTimer(this);
  FRepeatTimer->SetInterval(400);
  FRepeatTimer->SetOnTimer([this](TObject* Sender) { RepeatTimerTick(Sender); });
  FRepeatTimer->SetEnabled(true);
}

void TcxCustomSpinEdit::RepeatTimerTick(TObject* Sender) {
  (void)Sender;
  if (FRepeatTimer == nullptr) return;
  // The 400 set in StartRepeat marks the first tick: after that first pause the steps follow every
  // 100 milliseconds. Both places must use the same number.
  if (FRepeatTimer->Interval() == 400) FRepeatTimer->SetInterval(100);
  // Negative while the pointer is off the button. The timer then ticks without stepping, and the
  // steps resume when the pointer returns.
  const int Pressed = ViewInfo()->PressedButton;
  if (Pressed >= 0) DoSpin(ViewInfo()->Button(Pressed)->ButtonIndex);
}

void TcxCustomSpinEdit::StopSpinning() {
  ClearCapturedButton();
  SetKeySpinButton(0);
  for (int I = 0; I < std::min(2, ViewInfo()->ButtonCount()); ++I) {
    TcxEditButtonViewInfo* B = ViewInfo()->Button(I);
    if (B->State == 2) {
      B->State = 1;
      if (HandleAllocated()) InvalidateControlRect(this, B->Bounds, false);
    }
  }
  if (FRepeatTimer != nullptr) {
    TTimer* T = FRepeatTimer;
    // The field is emptied before the timer is stopped and deleted, so code that runs in between
    // finds no timer and does not delete it twice.
    FRepeatTimer = nullptr;
    T->SetEnabled(false);
    delete T;
  }
  // Capture is released only if this window holds it; another window's capture is left alone.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

void TcxCustomSpinEdit::DoButtonDown(int AIndex) {
  TcxCustomMaskEdit::DoButtonDown(AIndex);
  // A click counts for nothing while a key is spinning, and an index outside the current buttons
  // is ignored. Otherwise one step is made at once and the timer adds more while the button is
  // held.
  if (FKeySpinButton != 0 || AIndex < 0 || AIndex >= ViewInfo()->ButtonCount()) return;
  TObjectRef Alive(this);
  DoSpin(ViewInfo()->Button(AIndex)->ButtonIndex);
  if (Alive) StartRepeat();
}

void TcxCustomSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TcxCustomMaskEdit::MouseUp(Button, Shift, X, Y);
  if (Alive) StopSpinning();
}

void TcxCustomSpinEdit::DoFocusChanged() {
  TcxCustomMaskEdit::DoFocusChanged();
  // Focus can leave while a key or button is held, and the release would then go elsewhere;
  // stopping here ends a repeat that nothing else might end.
  if (FRepeatTimer != nullptr || FKeySpinButton != 0) StopSpinning();
}

void TcxCustomSpinEdit::DblClick() {
  const TPoint P = HandleAllocated() ? ScreenToClient(GetMouseCursorPos()) : TPoint{-1, -1};
  // The second press on a button belongs to the spinning, so only a double-click elsewhere ends
  // it. Without a window the point (-1, -1) is tested instead.
  if (!ViewInfo()->IsPointOnButton(P)) StopSpinning();
  TcxCustomMaskEdit::DblClick();
}

bool TcxCustomSpinEdit::RefreshContainer(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) {
  const bool Result = TcxCustomMaskEdit::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  // Both tests are needed: a captured button with the pointer dragged off it is still held, and
  // the timer must survive that.
  if (FRepeatTimer != nullptr && ViewInfo()->PressedButton < 0 && CapturedButton() < 0) StopSpinning();
  return Result;
}

// Maps a key to a button kind, or -1 if it does not spin. With UseCtrlIncrement the arrow and page
// keys spin only together with Ctrl and otherwise keep their normal meaning.
int TcxCustomSpinEdit::SpinKind(Word Key, TShiftState Shift) {
  if (SpinProperties()->UseCtrlIncrement() && !Shift.Contains(ssCtrl)) return -1;
  switch (Key) {
    case VK_UP: return skUp;
    case VK_DOWN: return skDown;
    case VK_PRIOR: return skFastUp;
    case VK_NEXT: return skFastDown;
    default: return -1;
  }
}

void TcxCustomSpinEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  FKeyTyped = false;
  const int Kind = SpinKind(Key, Shift);
  if (Kind >= 0) {
    // If the data cannot be edited, the key is left untouched, so it is not swallowed without
    // effect.
    if (!(DataBinding()->IsModified() || DoEditing())) return;
    SetKeySpinButton(Kind + 1);
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    DoSpin(Kind);
    // Zero marks the key as used; otherwise the arrow would also move the caret.
    Key = 0;
    return;
  }
  StopSpinning();
  // Any other key may lead to typed text. Escape is excepted, so a text change it causes is not
  // parsed as the user's input.
  FKeyTyped = Key != VK_ESCAPE;
  // With CanEdit off, keys that would change the text are offered to DoInplaceKeyDown and then
  // dropped, while caret movement still gets through.
  if (!SpinProperties()->CanEdit() && KeyDownChangesValue(Key, Shift)) {
    DoInplaceKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  TcxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomSpinEdit::DoEditKeyUp(Word& Key, TShiftState Shift) {
  FKeyTyped = false;
  // Taken before the base call, which may set Key to 0; the kind could not be found afterwards.
  const int Kind = SpinKind(Key, Shift);
  TcxCustomMaskEdit::DoEditKeyUp(Key, Shift);
  if (Key != 0 && Kind >= 0 && FKeySpinButton != 0) StopSpinning();
}

void TcxCustomSpinEdit::DoEditKeyPress(char32_t& Key) {
  // Comma and dot both become the locale's separator, so the numeric pad's key works in each
  // locale. This precedes the check below, which knows only the separator.
  if (Key == U',' || Key == U'.') Key = char32_t(static_cast<unsigned char>(FormatSettings.DecimalSeparator));
  // Backspace (8) is checked like a printable character because it changes the text; other control
  // characters pass.
  if ((Key == 8 || Key >= 32) && !IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  TcxCustomMaskEdit::DoEditKeyPress(Key);
  // A character that arrives without a key (an input method) is typed text too.
  if (Key == 8 || Key >= 32) FKeyTyped = true;
}

bool TcxCustomSpinEdit::IsValidChar(char32_t AChar) {
  TcxCustomSpinEditProperties* P = SpinProperties();
  if (!P->CanEdit() && (AChar == 8 || AChar >= 32)) return false;
  if (AChar < 32) return true;
  // E is accepted for exponents such as 1E3. Only single characters are judged here; whether they
  // form a number shows when the text is parsed.
  if (AChar == U'+' || AChar == U'-' || (AChar >= U'0' && AChar <= U'9') || AChar == U'E' || AChar == U'e') return true;
  if (P->ValueType() == vtFloat && AChar == char32_t(static_cast<unsigned char>(FormatSettings.DecimalSeparator)))
    return true;
  // The limit of 256 protects the index into the set. Other characters pass only if the properties
  // list them, for integer editors including the decimal separator.
  return AChar < 256 && P->AllowedChars()[size_t(AChar)];
}

void TcxCustomSpinEdit::InnerEditChanged(TObject* Sender) {
  // Set before the base call, so code told of the change that asks for the value already has the
  // new text parsed. FKeyTyped is cleared afterwards, so one key accounts for one change.
  FTextTyped = FKeyTyped;
  TcxCustomMaskEdit::InnerEditChanged(Sender);
  FKeyTyped = false;
}

void TcxCustomSpinEdit::CutToClipboard() {
  // With CanEdit off, only cutting done by the user is blocked; the program itself may still do
  // it. Pasting below follows the same rule.
  if (UserChanging() && !SpinProperties()->CanEdit()) return;
  TcxCustomMaskEdit::CutToClipboard();
}

void TcxCustomSpinEdit::PasteFromClipboard() {
  if (UserChanging() && !SpinProperties()->CanEdit()) return;
  TcxCustomMaskEdit::PasteFromClipboard();
}

bool TcxCustomSpinEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  (void)MousePos;
  if (!CanProcessMouseWheel(Shift)) return false;
  // The message counts as handled even if the step was refused, so scrolling at a bound does not
  // pass on to whatever lies around the editor.
  DoSpin(WheelDelta > 0 ? skUp : skDown);
  return true;
}

void TcxCustomSpinEdit::ApplyValueBounds() {
  TcxCustomSpinEditProperties* P = SpinProperties();
  if (!P->BoundsActive()) return;
  const bool Saved = UserChanging();
  // The correction counts as a user change only if the editor was modified already. The old state
  // is put back on both ways out.
  SetUserChanging(EditModified());
  try {
    const double V = P->ToNumber(GetValue());
    // If the maximum drops to 50 while the value is 80, the value becomes 50; a value already
    // inside the bounds is not written again.
    if (V < P->GetMinValue()) SetValue(Variant(P->GetMinValue()));
    else if (V > P->GetMaxValue()) SetValue(Variant(P->GetMaxValue()));
  } catch (...) {
    SetUserChanging(Saved);
    throw;
  }
  SetUserChanging(Saved);
}

void TcxCustomSpinEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomMaskEdit::PropertiesChanged(Sender);
  // Only a modified value is moved into changed bounds; one that merely came from the data stays
  // as it is.
  if (DataBinding() != nullptr && !DataBinding()->CanCheckEditValue() && EditModified()) ApplyValueBounds();
}

void TcxCustomSpinEdit::UpdateTextFromEditValue() {
  TcxCustomSpinEditProperties* P = SpinProperties();
  // Checked on a copy, so FEditValue itself is not converted. A value that is no number leaves the
  // clamped zero in FNumericValue.
  Variant Copy = FEditValue;
  FNumericValue = P->IsEditValueValid(Copy, IsEditFocused()) ? P->ToNumber(Copy)
                                                             : P->ToNumber(P->ClampToValueBounds(Variant(0.0)));
  FTextTyped = false;
  TcxCustomMaskEdit::UpdateTextFromEditValue();
}

void TcxCustomSpinEdit::UpdateEditValueFromText() {
  // The reverse order of UpdateTextFromEditValue: the base fills FEditValue from the text first,
  // and the number is then read from it.
  TcxCustomMaskEdit::UpdateEditValueFromText();
  FNumericValue = SpinProperties()->ToNumber(FEditValue);
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "suite/editors/cxEditPublished.h"

// The names are given in the order of the enumerators, which is also the row order of the frame
// tables in HotFlatFrameKind.
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxSpinEditButtonsPosition, "sbpHorzLeftRight", "sbpHorzRight", "sbpVert")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxSpinEditValueType, "vtInt", "vtFloat")

TRAVEL_PUBLISHED(TcxSpinEditButtons) {
  using B = TcxSpinEditButtons;
  P.Property("Position", &B::Position, &B::SetPosition).Default(sbpVert);
  P.Property("ShowFastButtons", &B::ShowFastButtons, &B::SetShowFastButtons).Default(false);
}

TRAVEL_PUBLISHED(TcxSpinEditProperties) {
  using S = TcxSpinEditProperties;
  P.Property("CanEdit", &S::CanEdit, &S::SetCanEdit).Default(true);
  P.Property("DisplayFormat", [](S& O) { return O.GetDisplayFormat(); }, &S::SetDisplayFormat)
      .Stored([](const S& O) { return O.GetAssignedValues()->DisplayFormat; });
  P.Property("Increment", &S::Increment, &S::SetIncrement).Stored([](const S& O) { return O.Increment() != 1.0; });
  P.Property("LargeIncrement", &S::LargeIncrement, &S::SetLargeIncrement)
      .Stored([](const S& O) { return O.LargeIncrement() != 10.0; });
  // Both bounds are stored by their assigned flag and not by value, so a bound explicitly set to 0
  // is kept.
  P.Property("MinValue", [](S& O) { return O.GetMinValue(); }, [](S& O, double V) { O.SetMinValue(V); })
      .Stored([](const S& O) { return O.GetAssignedValues()->MinValue; });
  P.Property("MaxValue", [](S& O) { return O.GetMaxValue(); }, [](S& O, double V) { O.SetMaxValue(V); })
      .Stored([](const S& O) { return O.GetAssignedValues()->MaxValue; });
  P.Property("SpinButtons", &S::SpinButtons, &S::SetSpinButtons);
  P.Property("UseCtrlIncrement", &S::UseCtrlIncrement, &S::SetUseCtrlIncrement).Default(false);
  // The getter may return the provider's type. Storing depends on the assigned flag, so that such
  // a borrowed type is not written out as a setting of its own.
  P.Property("ValueType", [](S& O) { return O.ValueType(); }, [](S& O, TcxSpinEditValueType V) { O.SetValueType(V); })
      .NoDefault()
      .Stored(&S::IsValueTypeAssigned);
  PublishAlignment(P);
  P.Property("AutoSelect", &S::AutoSelect, &S::SetAutoSelect).Default(true);
  P.Property("BeepOnError", &S::BeepOnError, &S::SetBeepOnError).Default(false);
  P.Property("EchoMode", &S::EchoMode, &S::SetEchoMode).Default(eemNormal);
  P.Property("HideSelection", &S::HideSelection, &S::SetHideSelection).Default(true);
  P.Property("ImmediatePost", &S::ImmediatePost, &S::SetImmediatePost).Default(false);
  PublishReadOnly(P);
  PublishUseLeftAlignmentOnEditing(P);
  P.Property("ValidateOnEnter", &S::ValidateOnEnter, &S::SetValidateOnEnter).Default(true);
  P.Property("OnChange", &S::OnChange);
  P.Property("OnEditValueChanged", &S::OnEditValueChanged);
  P.Property("OnValidate", &S::OnValidate);
}

TRAVEL_PUBLISHED(TcxSpinEdit) {
  using E = TcxSpinEdit;
  P.Property("Properties", &E::Properties, [](E& O, TcxSpinEditProperties* V) { O.SetProperties(V); });
  P.Property("Value", [](E& O) { return O.Value(); }, [](E& O, const Variant& V) { O.SetValue(V); })
      .Stored([](const E& O) {
        // GetValue raises for typed text that is no number, and this query must still answer. Zero
        // is what a new editor starts with, so it need not be stored; a string value is.
        try {
          const Variant V = const_cast<E&>(O).Value();
          return V.VType() == varString || V.AsDouble() != 0;
        } catch (const Exception&) {
          return true;  // typed text that is no number yet: written as it stands
        }
      });
  PublishTextEditorControlMembers(P);
}
