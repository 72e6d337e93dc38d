/*
 * Gives editors a framed window around an optional inner control and runs the popup windows that
 * belong to them. A style resolves visual values from its own assignment, its controller's style
 * or a default and reports through OnChanged; the container then recomputes its view info, places
 * the inner control, cuts the window region and repaints the frame. Colour and font travel both
 * ways between control and style, told apart by FIsStyleApplying. Popups share one list of open
 * windows, oldest first, which message filters read to decide what closes. The inner list box
 * hands its input to the container and mirrors its native scroll bars.
 */
#include "suite/foundation/cxContainer.h"

#include <algorithm>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Region.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/WindowSystem.h"
#include "suite/foundation/cxScreenCanvas.h"
#include "suite/foundation/cxTypeInfo.h"

TRAVEL_IMPLEMENT_CLASS(TcxContainerStyle, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxStyleController, TComponent)
TRAVEL_IMPLEMENT_CLASS(TcxContainerViewInfo, TObject)
TRAVEL_IMPLEMENT_CLASS(TcxFreeNotificator, TComponent)
TRAVEL_IMPLEMENT_CLASS(TcxContainer, TcxControl)
TRAVEL_IMPLEMENT_CLASS(TcxCustomPopupWindow, TcxPopupWindow)

// A form file keeps only the values the style sets itself, less those the owning editor sets
// internally; values taken from the controller or the defaults are not written.
// Containers take the focus by Tab unless told otherwise.
TRAVEL_PUBLISHED(TcxContainer) {
  P.Property("TabStop", &TcxContainer::TabStop, &TcxContainer::SetTabStop).Default(true);
}

TRAVEL_PUBLISHED(TcxContainerStyle) {
  using S = TcxContainerStyle;
  // Builds the storing test for one value. The value is captured by copy because the returned test
  // outlives this call.
  auto storedIf = [](TcxContainerStyleValue AValue) {
    return [AValue](const S& AStyle) { return AStyle.IsValueStored(AValue); };
  };
  P.Property("AssignedValues", &S::AssignedValues, &S::SetAssignedValues).Default(TcxContainerStyleValues{});
  P.Property("BorderColor", &S::BorderColor, &S::SetBorderColor).Type(TypeInfoTColor()).Stored(storedIf(csvBorderColor));
  P.Property("BorderStyle", &S::BorderStyle, &S::SetBorderStyle).Stored(storedIf(csvBorderStyle));
  P.Property("Color", &S::Color, &S::SetColor).Type(TypeInfoTColor()).Stored(storedIf(csvColor));
  P.Property("Edges", &S::Edges, &S::SetEdges).Stored(storedIf(csvEdges));
  P.Property("Font", &S::Font, &S::SetFont).Stored(storedIf(csvFont));
  P.Property("HotTrack", &S::HotTrack, &S::SetHotTrack).Stored(storedIf(csvHotTrack));
  P.Property("LookAndFeel", &S::LookAndFeel, &S::SetLookAndFeel);
  P.Property("Shadow", &S::Shadow, &S::SetShadow).Stored(storedIf(csvShadow));
  P.Property("StyleController", &S::StyleController, &S::SetStyleController);
  P.Property("TransparentBorder", &S::TransparentBorder, &S::SetTransparentBorder).Stored(storedIf(csvTransparentBorder));
}

// ---------------------------------------------------------------------------------------------
// TcxContainerStyle

TcxContainerStyle::TcxContainerStyle(TcxContainerStyleCreateArg* Arg)
    : TcxContainerStyle(Arg != nullptr ? Arg->Owner : nullptr, Arg != nullptr && Arg->DirectAccessMode) {}

// In the normal mode the style owns a font and hears its changes. In direct-access mode it owns
// none: FFont is then a borrowed pointer that SetFont or Assign replaces, so its owner must keep
// that font alive.
TcxContainerStyle::TcxContainerStyle(TPersistent* AOwner, bool ADirectAccessMode)
    : FDirectAccessMode(ADirectAccessMode), FOwner(AOwner) {
  if (!FDirectAccessMode) {
    FOwnFont = std::make_unique<TFont>();
    FFont = FOwnFont.get();
    FFont->SetOnChange([this](TObject* Sender) { FontChanged(Sender); });
  }
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->AfterConstruction();
  // A look-and-feel change takes the same route as a value change, so it is held back during an
  // update and reaches the owner through OnChanged.
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, const TcxLookAndFeelValues&) { Changed(); };
  // Colour and font count as assigned from the start in this mode, so the lookups below answer
  // with the fields themselves and do not ask a controller for them.
  if (FDirectAccessMode) FAssignedValues = {csvColor, csvFont};
}

// Creation by class passes a single argument, so owner and mode are packed into one structure. It
// lives on this stack frame, which is why the constructor copies both values out of it.
std::unique_ptr<TcxContainerStyle> TcxContainerStyle::Create(TClass AClass, TPersistent* AOwner, bool ADirectAccessMode) {
  TcxContainerStyleCreateArg Arg(AOwner, ADirectAccessMode);
  return std::unique_ptr<TcxContainerStyle>(CreateAs<TcxContainerStyle>(AClass, &Arg));
}

void TcxContainerStyle::AfterConstruction() {
  TPersistent::AfterConstruction();
  SetStyleController(GetDefaultStyleController());
}

void TcxContainerStyle::BeforeDestruction() {
  FIsDestroying = true;
  TPersistent::BeforeDestruction();
}

TcxContainerStyle::~TcxContainerStyle() {
  FIsDestroying = true;
  // The controller must be left while the look-and-feel still exists, since RemoveListener clears
  // the master of that look-and-feel.
  if (FStyleController != nullptr) FStyleController->RemoveListener(this);
  FLookAndFeel.reset();
}

// Calls nest, and the report goes out when the outermost update ends and something changed
// meanwhile. A call without a matching BeginUpdate is ignored, so the count cannot fall below
// zero.
void TcxContainerStyle::EndUpdate() {
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0 && FModified) Changed();
}

// Gate for the style's reports. During an update a change is only remembered, so ten setters
// between BeginUpdate and EndUpdate cause one OnChanged. A direct-access style and one being
// destroyed stay silent.
void TcxContainerStyle::Changed() {
  if (FUpdateCount > 0) {
    FModified = true;
    return;
  }
  FModified = false;
  if (!FDirectAccessMode && !FIsDestroying && OnChanged) OnChanged(this);
}

// Answers null when the owner is something other than a container, such as a style controller or a
// popup window, so callers have to test the result.
TcxContainer* TcxContainerStyle::GetContainer() const { return dynamic_cast<TcxContainer*>(FOwner); }

TcxContainerBorderStyle TcxContainerStyle::GetDefaultBorderStyle() const {
  switch (FLookAndFeel->Kind()) {
    case lfFlat: return cbsFlat;
    case lfStandard: return cbs3D;
    case lfUltraFlat: return cbsUltraFlat;
  }
  return cbsUltraFlat;
}

// Value lookup: the own value when assigned, else the controller's style's (recursively).
#define TRAVEL_STYLE_LOOKUP(Name, Type, Bit, Field)                         \
  bool TcxContainerStyle::GetAssigned##Name(Type& AValue) const {          \
    if (FAssignedValues.Contains(Bit)) {                                    \
      AValue = Field;                                                       \
      return true;                                                          \
    }                                                                       \
    if (FStyleController != nullptr && FStyleController->Style() != nullptr) \
      return FStyleController->Style()->GetAssigned##Name(AValue);          \
    return false;                                                           \
  }
// Each line below makes one GetAssigned method. It climbs from style to controller's style until
// one has the bit set, and on false leaves AValue untouched, so the caller must supply the
// default. For the font the answer is the found style's own pointer, not a copy.
TRAVEL_STYLE_LOOKUP(BorderColor, TColor, csvBorderColor, FBorderColor)
TRAVEL_STYLE_LOOKUP(BorderStyle, TcxContainerBorderStyle, csvBorderStyle, FBorderStyle)
TRAVEL_STYLE_LOOKUP(Color, TColor, csvColor, FColor)
TRAVEL_STYLE_LOOKUP(Edges, TcxBorders, csvEdges, FEdges)
TRAVEL_STYLE_LOOKUP(Font, TFont*, csvFont, FFont)
TRAVEL_STYLE_LOOKUP(HotTrack, bool, csvHotTrack, FHotTrack)
TRAVEL_STYLE_LOOKUP(Shadow, bool, csvShadow, FShadow)
TRAVEL_STYLE_LOOKUP(TransparentBorder, bool, csvTransparentBorder, FTransparentBorder)
#undef TRAVEL_STYLE_LOOKUP

TcxContainerStyleValues TcxContainerStyle::AssignedValues() const {
  // A direct-access style reports all its values as assigned, whatever FAssignedValues holds. Code
  // that needs the real bits has to read the field.
  if (!FDirectAccessMode) return FAssignedValues;
  TcxContainerStyleValues All;
  for (int I = 0; I < GetStyleValueCount(); ++I) All.Include(I);
  return All;
}

void TcxContainerStyle::SetAssignedValues(const TcxContainerStyleValues& Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  // Dropping csvFont from the set makes the controller's font count again, so it is copied in
  // before the change is reported.
  UpdateFontFromController();
  Changed();
}

// The value readers share one pattern: the assigned value found along the controller chain, else
// the default. A direct-access style skips the chain; it answers with fixed values for border
// colour, edges, shadow and transparent border, and with its own bit or the default for border
// style and hot tracking.
TColor TcxContainerStyle::BorderColor() const {
  if (FDirectAccessMode) return clDefault;
  TColor C;
  return GetAssignedBorderColor(C) ? C : GetDefaultBorderColor();
}

TcxContainerBorderStyle TcxContainerStyle::BorderStyle() const {
  TcxContainerBorderStyle S;
  if (FDirectAccessMode) return FAssignedValues.Contains(csvBorderStyle) ? FBorderStyle : GetDefaultBorderStyle();
  return GetAssignedBorderStyle(S) ? S : GetDefaultBorderStyle();
}

TcxBorders TcxContainerStyle::Edges() const {
  if (FDirectAccessMode) return {};
  TcxBorders E;
  return GetAssignedEdges(E) ? E : GetDefaultEdges();
}

bool TcxContainerStyle::HotTrack() const {
  bool V;
  if (FDirectAccessMode) return FAssignedValues.Contains(csvHotTrack) ? FHotTrack : GetDefaultHotTrack();
  return GetAssignedHotTrack(V) ? V : GetDefaultHotTrack();
}

bool TcxContainerStyle::Shadow() const {
  if (FDirectAccessMode) return false;
  bool V;
  return GetAssignedShadow(V) ? V : GetDefaultShadow();
}

bool TcxContainerStyle::TransparentBorder() const {
  if (FDirectAccessMode) return true;
  bool V;
  return GetAssignedTransparentBorder(V) ? V : GetDefaultTransparentBorder();
}

// Holds only for a container that follows its parent's colour and already has a parent, so callers
// may use GetContainer()->Parent() without further tests.
bool TcxContainerStyle::ParentColorApplies() const {
  TcxContainer* C = GetContainer();
  return C != nullptr && C->ParentColor() && C->Parent() != nullptr;
}

// Here the parent's colour wins over an assigned one, while GetColor asks in the opposite order.
// For a container with ParentColor on and red assigned, this answers the parent's colour and
// GetColor answers red.
TColor TcxContainerStyle::GetEffectiveColor() const {
  if (FDirectAccessMode) return FColor;
  if (ParentColorApplies()) return GetContainer()->Parent()->Color();
  TColor C;
  return GetAssignedColor(C) ? C : GetDefaultColor();
}

TColor TcxContainerStyle::GetColor() const {
  if (FDirectAccessMode) return FColor;
  TColor C;
  if (GetAssignedColor(C)) return C;
  if (ParentColorApplies()) return GetContainer()->Parent()->Color();
  return GetDefaultColor();
}

// The bit is set before the report, so listeners that read the value back already find it
// assigned.
void TcxContainerStyle::SetValueChanged(TcxContainerStyleValue AValue) {
  FAssignedValues.Include(AValue);
  Changed();
}

// A setter returns early only when the value is equal and already assigned. Setting a value that
// merely equals the inherited one still marks it, and from then on it no longer follows the
// controller.
#define TRAVEL_STYLE_SETTER(Name, Type, Bit, Field)                        \
  void TcxContainerStyle::Set##Name(Type Value) {                          \
    if (FAssignedValues.Contains(Bit) && Field == Value) return;           \
    Field = Value;                                                         \
    SetValueChanged(Bit);                                                  \
  }
TRAVEL_STYLE_SETTER(BorderColor, TColor, csvBorderColor, FBorderColor)
TRAVEL_STYLE_SETTER(BorderStyle, TcxContainerBorderStyle, csvBorderStyle, FBorderStyle)
TRAVEL_STYLE_SETTER(Color, TColor, csvColor, FColor)
TRAVEL_STYLE_SETTER(Edges, const TcxBorders&, csvEdges, FEdges)
TRAVEL_STYLE_SETTER(HotTrack, bool, csvHotTrack, FHotTrack)
TRAVEL_STYLE_SETTER(Shadow, bool, csvShadow, FShadow)
TRAVEL_STYLE_SETTER(TransparentBorder, bool, csvTransparentBorder, FTransparentBorder)
#undef TRAVEL_STYLE_SETTER

void TcxContainerStyle::SetFont(TFont* Value) {
  // The pointer is taken over as it is, with neither a copy nor a report.
  if (FDirectAccessMode) {
    FFont = Value;
    return;
  }
  FFont->Assign(Value);  // FontChanged marks it assigned and reports
  // Set once more here, so the font counts as assigned even if Assign found nothing to change and
  // FontChanged did not run.
  FAssignedValues.Include(csvFont);
}

void TcxContainerStyle::FontChanged(TObject* Sender) {
  (void)Sender;
  // The lock is held while a controller's font is copied in. Without this test that copy would be
  // recorded as the style's own font and cut it off from later changes of the controller.
  if (!FIsFontAssignedValueLocked) FAssignedValues.Include(csvFont);
  Changed();
}

// Copies the controller's font into the style's own font object, unless the style has an assigned
// font or the lookup finds none. FontChanged still runs and reports the change, but under the lock
// it leaves csvFont alone.
void TcxContainerStyle::UpdateFontFromController() {
  if (FDirectAccessMode || FAssignedValues.Contains(csvFont)) return;
  TFont* F;
  if (!GetAssignedFont(F) || F == FFont) return;
  FIsFontAssignedValueLocked = true;
  try {
    FFont->Assign(F);
  } catch (...) {
    // The lock must be released on failure too, or later font settings would no longer be marked
    // as assigned.
    FIsFontAssignedValueLocked = false;
    throw;
  }
  FIsFontAssignedValueLocked = false;
}

// The default controller is shown as null, so it is indistinguishable from having chosen none.
// Assign relies on this: copying from a style on the default controller puts the target on its
// default as well.
TcxStyleController* TcxContainerStyle::StyleController() const {
  return FStyleController == GetDefaultStyleController() ? nullptr : FStyleController;
}

// Null selects the default controller. A controller whose style is this one is refused, because
// the value lookups would then climb in a circle.
void TcxContainerStyle::SetStyleController(TcxStyleController* Value) {
  if (Value == nullptr) Value = GetDefaultStyleController();
  if (Value != nullptr) {
    TcxContainerStyle* Its = Value->Style();
    if (Its == this) return;
    // Also refuses a pair that would follow each other: if the style of B already follows A, the
    // style of A cannot be put on B.
    if (Its != nullptr && Its->FStyleController != nullptr && Its->FStyleController->Style() == this) return;
  }
  if (Value == FStyleController) return;
  // Leaving comes before joining, since RemoveListener clears the master look-and-feel and
  // AddListener sets the new one. In the other order the new master would be lost.
  if (FStyleController != nullptr) FStyleController->RemoveListener(this);
  FStyleController = Value;
  if (FStyleController != nullptr) FStyleController->AddListener(this);
  StyleControllerChanged();
}

void TcxContainerStyle::StyleControllerChanged() {
  UpdateFontFromController();
  Changed();
}

void TcxContainerStyle::ControllerStyleChanged() {
  UpdateFontFromController();
  Changed();
}

void TcxContainerStyle::ControllerFreed(TcxStyleController* AController) {
  // Falls back to the default controller. A notice from a controller this style does not follow is
  // ignored.
  if (AController == FStyleController) SetStyleController(nullptr);
}

// Unlike AssignedValues, this also counts values that come from a controller. The locals only
// receive the looked-up values, which are thrown away.
bool TcxContainerStyle::IsValueAssigned(TcxContainerStyleValue AValue) const {
  TColor C;
  TcxContainerBorderStyle S;
  TcxBorders E;
  TFont* F;
  bool B;
  switch (AValue) {
    case csvBorderColor: return GetAssignedBorderColor(C);
    case csvBorderStyle: return GetAssignedBorderStyle(S);
    case csvColor: return GetAssignedColor(C);
    case csvEdges: return GetAssignedEdges(E);
    case csvFont: return GetAssignedFont(F);
    case csvHotTrack: return GetAssignedHotTrack(B);
    case csvShadow: return GetAssignedShadow(B);
    case csvTransparentBorder: return GetAssignedTransparentBorder(B);
    default: return false;
  }
}

// The array is indexed by the value itself, so its order must follow the numbering of the csv
// values. A number outside 0 to 7 gives false and leaves StyleValueName unchanged.
bool TcxContainerStyle::GetStyleValueName(TcxContainerStyleValue AStyleValue, String& StyleValueName) const {
  static const char* const Names[] = {"BorderColor", "BorderStyle", "Color",    "Edges",
                                      "Font",        "HotTrack",    "Shadow", "TransparentBorder"};
  if (AStyleValue < 0 || AStyleValue > 7) return false;
  StyleValueName = Names[AStyleValue];
  return true;
}

// Looks at the style's own bits, so inherited values are not written. A value the container lists
// among its not-stored ones is left out even when it is assigned here.
bool TcxContainerStyle::IsValueStored(TcxContainerStyleValue AValue) const {
  if (!FAssignedValues.Contains(AValue)) return false;
  TcxContainer* C = GetContainer();
  return C == nullptr || !C->GetNotStoredStyleValues().Contains(AValue);
}

// All resets run inside one update, so the owner hears of them once at most. The failure path ends
// the update as well, or the style would stay silent afterwards.
void TcxContainerStyle::RestoreDefaults() {
  BeginUpdate();
  try {
    if (TcxContainer* C = GetContainer()) {
      C->SetParentColor(false);
      C->SetParentFont(true);
    }
    FLookAndFeel->Reset();
    SetAssignedValues({});
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxContainerStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxContainerStyle*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    // StyleController() gives null for the default controller, which SetStyleController turns back
    // into the default. The controller goes first because joining it may copy its font, which the
    // lines below replace.
    SetStyleController(S->StyleController());
    FLookAndFeel->Assign(S->LookAndFeel());
    FBorderColor = S->FBorderColor;
    FBorderStyle = S->FBorderStyle;
    FEdges = S->FEdges;
    FHotTrack = S->FHotTrack;
    FShadow = S->FShadow;
    FTransparentBorder = S->FTransparentBorder;
    FColor = S->FColor;
    // The text colour comes from the source's font when that source owns one, and from its
    // separate field when it works in direct-access mode or has no font.
    FTextColor = S->FDirectAccessMode || S->FFont == nullptr ? S->FTextColor : S->FFont->Color();
    if (FDirectAccessMode) {
      FFont = S->FFont;
    } else {
      if (S->FFont != nullptr) FFont->Assign(S->FFont);
      // Applied after the font copy, which brings its own colour along. This way a direct-access
      // source's separate text colour also ends up in the target's font.
      FFont->SetColor(FTextColor);
    }
    // Copied last on purpose: the font changes above run FontChanged, which marks csvFont as
    // assigned. Overwriting the whole set restores exactly what the source had assigned.
    FAssignedValues = S->FAssignedValues;
    Changed();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// TcxStyleController

TcxStyleController::TcxStyleController(TComponent* AOwner) : TComponent(AOwner) {}

void TcxStyleController::AfterConstruction() {
  TComponent::AfterConstruction();
  FStyle = TcxContainerStyle::Create(GetStyleClass(), this, false);
  FStyle->OnChanged = [this](TObject*) { Changed(); };
}

void TcxStyleController::BeforeDestruction() {
  FIsDestroying = true;
  TComponent::BeforeDestruction();
}

TcxStyleController::~TcxStyleController() {
  FIsDestroying = true;
  // The walk uses a copy because each ControllerFreed moves a style to another controller while
  // the loop runs.
  for (TcxContainerStyle* S : std::vector<TcxContainerStyle*>(FListeners)) S->ControllerFreed(this);
  FListeners.clear();
  // Freed after the listeners are detached, since their look-and-feels had this style's
  // look-and-feel as master until then.
  FStyle.reset();
}

void TcxStyleController::Loaded() {
  TComponent::Loaded();
  Changed();
}

// A style already listed is not added twice, so one RemoveListener is enough to undo any number of
// calls. Joining also puts the style's look-and-feel under the controller's.
void TcxStyleController::AddListener(TcxContainerStyle* AStyle) {
  if (AStyle == nullptr || std::find(FListeners.begin(), FListeners.end(), AStyle) != FListeners.end()) return;
  FListeners.push_back(AStyle);
  if (FStyle) AStyle->LookAndFeel()->SetMasterLookAndFeel(FStyle->LookAndFeel());
}

void TcxStyleController::RemoveListener(TcxContainerStyle* AStyle) {
  auto It = std::find(FListeners.begin(), FListeners.end(), AStyle);
  if (It == FListeners.end()) return;
  // While the controller goes, its destructor walks a copy of the list and clears it itself.
  if (!FIsDestroying) FListeners.erase(It);
  // Runs during the controller's destruction as well, so the departing style does not keep a
  // master that is about to be freed.
  AStyle->LookAndFeel()->SetMasterLookAndFeel(nullptr);
}

// OnStyleChanged fires first for the controller's own style and then once after each listener has
// updated itself, so two listeners make three calls. A controller being destroyed stops after the
// first. The copied list allows a listener to join or leave from inside its notification.
void TcxStyleController::Changed() {
  if (!FStyle) return;
  if (OnStyleChanged) OnStyleChanged(this, FStyle.get());
  if (FIsDestroying) return;
  for (TcxContainerStyle* S : std::vector<TcxContainerStyle*>(FListeners)) NotifyListener(S);
}

void TcxStyleController::NotifyListener(TcxContainerStyle* AStyle) {
  AStyle->ControllerStyleChanged();
  if (OnStyleChanged) OnStyleChanged(this, AStyle);
}

// ---------------------------------------------------------------------------------------------
// TcxContainerViewInfo and the frame helpers

void TcxContainerViewInfo::Assign(TObject* Source) {
  // Copies the content rectangle alone; the other fields come from CalculateViewInfo. A source of
  // another type is ignored without an error.
  if (auto* V = dynamic_cast<TcxContainerViewInfo*>(Source)) ContentRect = V->ContentRect;
}

void TcxContainerViewInfo::ShiftBy(int DX, int DY) {
  OffsetRect(InnerRect, DX, DY);
  OffsetRect(OuterRect, DX, DY);
  OffsetRect(ContentRect, DX, DY);
}

// R is the outer edge of the border. The flat and 3D styles draw two nested one-pixel frames,
// which matches the width of 2 that GetBorderLineWidth reports for them. CalculateViewInfo turns
// cbsUltraFlat into cbsSingle before painting, so its coloured line is drawn by the first case.
void TcxContainerViewInfo::PaintBorder(TcxCanvas* ACanvas, const TRect& R) {
  switch (PaintedBorderStyle) {
    case cbsSingle:
    case cbsThick: ACanvas->FrameRect(R, BorderLineColor, BorderLineWidth); break;
    case cbsFlat: {
      ACanvas->DrawEdge(R, true, true, BorderEdges);
      TRect Inner = R;
      InflateRect(Inner, -1, -1);
      ACanvas->FrameRect(Inner, clBtnFace);
      break;
    }
    case cbs3D: {
      ACanvas->DrawEdge(R, true, true, BorderEdges);
      TRect Inner = R;
      InflateRect(Inner, -1, -1);
      ACanvas->DrawComplexFrame(Inner, cl3DDkShadow, cl3DLight, BorderEdges);
      break;
    }
    case cbsNone:
    case cbsUltraFlat: break;
  }
}

void TcxContainerViewInfo::Paint(TcxCanvas* ACanvas) {
  if (Themed) {
    const HTHEME Theme = OpenTheme(ThemeClass);
    TRect Content = OuterRect;
    // Content starts as the whole rectangle and is narrowed to the part inside the theme's border.
    // That part gets the background colour, and the ring left around it is filled with the theme's
    // colour.
    GetThemeBackgroundContentRect(Theme, ACanvas->Handle(), ThemePart, ThemeState, OuterRect, Content);
    ACanvas->SetBrushColor(BackColor);
    ACanvas->FillRect(Content);
    COLORREF Border = 0;
    GetThemeColor(OpenTheme(totComboBox), 1, 1, 3801, Border);
    FillRectOutside(ACanvas, OuterRect, Content, TColor(Border));
    return;
  }
  // Rebuilds the border's outer edge from InnerRect. Right and bottom grow before the shadow only
  // when those edges are drawn: with an inner right of 98 and a line of 1, the shadow starts at 99
  // with the right edge and at 98 without it.
  TRect R = InnerRect;
  R.Left -= BorderLineWidth;
  R.Top -= BorderLineWidth;
  if (BorderEdges.Contains(bRight)) R.Right += BorderLineWidth;
  if (BorderEdges.Contains(bBottom)) R.Bottom += BorderLineWidth;
  if (ShadowOn) DrawContainerShadow(ACanvas, R);
  // Now the missing sides are widened too, because PaintBorder expects the full outer rectangle
  // and leaves out absent edges itself where its drawing takes BorderEdges.
  if (!BorderEdges.Contains(bRight)) R.Right += BorderLineWidth;
  if (!BorderEdges.Contains(bBottom)) R.Bottom += BorderLineWidth;
  PaintBorder(ACanvas, R);
  ACanvas->SetBrushColor(BackColor);
  ACanvas->FillRect(InnerRect);
}

// Paints two three-pixel strips below and to the right of R, each begun three pixels in so that
// the shadow looks offset. Both areas, including the unpainted corners, are then excluded from
// clipping, which keeps the later frame and background painting off them. The clipping stays
// changed after the return.
void DrawContainerShadow(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->SetBrushColor(clBtnShadow);
  ACanvas->FillRect(TRect{R.Left + 3, R.Bottom, R.Right, R.Bottom + 3});
  ACanvas->ExcludeClipRect(TRect{R.Left, R.Bottom, R.Right, R.Bottom + 3});
  ACanvas->FillRect(TRect{R.Right, R.Top + 3, R.Right + 3, R.Bottom + 3});
  ACanvas->ExcludeClipRect(TRect{R.Right, R.Top, R.Right + 3, R.Bottom + 3});
}

namespace {
// The four strips of the ring between two rectangles.
std::vector<TRect> RingStrips(const TRect& O, const TRect& I) {
  // Left and right take the full height, top and bottom only the width between them, so no pixel
  // is covered twice. For 0,0,100,20 around 2,2,98,18 the top strip is 2,0,98,2. The inner
  // rectangle must lie inside the outer one.
  return {TRect{O.Left, O.Top, I.Left, O.Bottom}, TRect{I.Left, O.Top, I.Right, I.Top},
          TRect{I.Right, O.Top, O.Right, O.Bottom}, TRect{I.Left, I.Bottom, I.Right, O.Bottom}};
}
}  // namespace

// An empty inner rectangle means there is no hole, so the whole outer one is filled. Equal
// rectangles leave no ring, and nothing is painted.
void FillRectOutside(TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, TColor AColor) {
  if (IsRectEmpty(AOuter) || AOuter == AInner) return;
  ACanvas->SetBrushColor(AColor);
  if (IsRectEmpty(AInner)) {
    ACanvas->FillRect(AOuter);
    return;
  }
  for (const TRect& R : RingStrips(AOuter, AInner)) ACanvas->FillRect(R);
}

void InvalidateRectOutside(HWND AWnd, const TRect& AOuter, const TRect& AInner, bool AErase) {
  if (IsRectEmpty(AOuter) || AOuter == AInner) return;
  if (IsRectEmpty(AInner)) {
    InvalidateRect(AWnd, &AOuter, AErase);
    return;
  }
  for (const TRect& R : RingStrips(AOuter, AInner)) InvalidateRect(AWnd, &R, AErase);
}

void InvalidateControlRect(TWinControl* AControl, const TRect& R, bool AErase) {
  // Testing the handle first avoids asking for one where no window exists; there is nothing to
  // repaint in that case.
  if (AControl->HandleAllocated()) InvalidateRect(AControl->Handle(), &R, AErase);
}

// Works out the wanted region, with an empty New meaning none, and sets it only when it differs
// from the current one. The container calls this on every refresh, including each mouse move, and
// setting a region redraws the window.
void SetWindowShadowRegion(HWND AWnd, const TRect& R, bool ANoRegion, bool AShadow, const TRect* AExcludeRect) {
  std::optional<TRegion> New;
  if (!ANoRegion) {
    New.emplace(R);
    if (AShadow) {
      TRect S = R;
      OffsetRect(S, 3, 3);
      // The union of the rectangle and its copy shifted by 3 leaves the top right and bottom left
      // corners of the shadow outside the window. The region is also the target, so a copy of it
      // serves as the source.
      New->Combine(TRegion(*New), TRegion(S), RGN_OR);
    }
    if (AExcludeRect != nullptr) New->Combine(TRegion(*New), TRegion(*AExcludeRect), RGN_DIFF);
  }
  TRegion Current;
  const bool HasCurrent = GetWindowRgn(AWnd, Current) != 0;
  if (!HasCurrent && !New) return;
  if (HasCurrent && New && Current == *New) return;
  SetWindowRgn(AWnd, New ? &*New : nullptr, true);
}

// Without a rectangle the region is removed and the whole control shows again. Neither call asks
// the system to redraw.
void SetControlWindowRegion(TWinControl* AControl, const std::optional<TRect>& R) {
  if (!AControl->HandleAllocated()) return;
  if (R) {
    TRegion Rgn(*R);
    SetWindowRgn(AControl->Handle(), &Rgn, false);
  } else {
    SetWindowRgn(AControl->Handle(), nullptr, false);
  }
}

// ABorders holds four thicknesses rather than a position, so its right and bottom values are
// subtracted, not used as coordinates.
void DeflateRectByBorders(TRect& R, const TRect& ABorders) {
  R.Left += ABorders.Left;
  R.Top += ABorders.Top;
  R.Right -= ABorders.Right;
  R.Bottom -= ABorders.Bottom;
}

TRect GetControlRect(const TControl* AControl) { return TRect{0, 0, AControl->Width(), AControl->Height()}; }
// The window system always answers where its scroll bars are.
bool IsGetScrollBarInfoAvailable() { return true; }
bool CanUseThemeClass(bool ANativeStyle, TdxThemeClass AThemeClass) {
  return ANativeStyle && OpenTheme(AThemeClass) != 0;
}
bool cxEqualStrings(const String& S1, const String& S2, bool ACaseSensitive) {
  return ACaseSensitive ? S1 == S2 : AnsiUpperCase(S1) == AnsiUpperCase(S2);
}
// The numbers are this code's own button index; a value outside the three named buttons gives 0,
// the same number callers use when no button is involved.
int MouseButtonToIndex(TMouseButton AButton) {
  switch (AButton) {
    case mbLeft: return 1;
    case mbRight: return 2;
    case mbMiddle: return 3;
  }
  return 0;
}
TPoint GetMouseCursorPos() {
  TPoint P;
  GetCursorPos(P);
  return P;
}
HWND HandleToWnd(HWND AHandle) { return AHandle; }
TcxCanvas* cxScreenCanvas() {
  // The canvas holds the screen's device context of one window system; a new window system
  // (its desktop handle is never reused) gets a new canvas, the old one is let go.
  static std::unique_ptr<TcxScreenCanvas> Canvas;
  static HWND Desktop = 0;
  const HWND Current = GetDesktopWindow();
  if (!Canvas || Desktop != Current) {
    Canvas.reset();
    Canvas = std::make_unique<TcxScreenCanvas>();
    Desktop = Current;
  }
  return Canvas.get();
}

// ---------------------------------------------------------------------------------------------
// TcxFreeNotificator

void TcxFreeNotificator::AddSender(TComponent* ASender) {
  if (ASender != nullptr) ASender->FreeNotification(this);
}

void TcxFreeNotificator::RemoveSender(TComponent* ASender) {
  if (ASender != nullptr) ASender->RemoveFreeNotification(this);
}

void TcxFreeNotificator::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The component is already on its way out when this arrives, so a handler can use the pointer to
  // recognise it but should not count on its state.
  if (Operation == opRemove && OnComponentFreed) OnComponentFreed(AComponent);
}

// ---------------------------------------------------------------------------------------------
// TcxContainer

void TcxContainerMouseTrackingHelper::MouseLeave() {
  EndMouseTracking(this);
  FContainer->MouseTrackingLeave();
}

TcxContainer::TcxContainer(TComponent* AOwner) : TcxControl(AOwner) {}

// The style and the view info are made here, while FIsCreating keeps StyleChanged, Resize and
// AlignControls from working with a view info that does not exist yet.
void TcxContainer::AfterConstruction() {
  FIsCreating = true;
  TcxControl::AfterConstruction();
  FStyle = TcxContainerStyle::Create(GetStyleClass(), this, UseDirectStyleAccess());
  // Connected after Create has returned, so the style's own joining of its default controller is
  // not reported here.
  FStyle->OnChanged = [this](TObject* Sender) { StyleChanged(Sender); };
  FViewInfo.reset(CreateAs<TcxContainerViewInfo>(GetViewInfoClass()));
  // Chains the control to the style, whose look-and-feel follows the controller's in turn. A
  // change on the controller thus reaches the control's own look-and-feel.
  LookAndFeel()->SetMasterLookAndFeel(FStyle->LookAndFeel());
  ControlStyle().Include(csCaptureMouse);
  ControlStyle().Include(csSetCaption);
  SetTabStop(true);
  SetParentColor(false);
  // Marks the start colour as coming from the style. Otherwise HandleColorChange would store
  // clWindow as an assigned value, and a controller's colour could not take effect.
  FIsStyleApplying = true;
  SetColor(clWindow);
  FIsStyleApplying = false;
  FIsCreating = false;
}

void TcxContainer::BeforeDestruction() {
  EndMouseTracking(&FMouseTrackingHelper);
  FIsDestroying = true;
  ReleaseInnerControl();
  TcxControl::BeforeDestruction();
}

// The inner control is a child window: it outlives this part of the container and hears
// the focus leave as the container's window goes.
TcxContainer::~TcxContainer() {
  // Repeats the steps of BeforeDestruction; they can run twice because ReleaseInnerControl skips
  // an inner control that has already been released.
  EndMouseTracking(&FMouseTrackingHelper);
  FIsDestroying = true;
  ReleaseInnerControl();
  FViewInfo.reset();
  // Disconnected first, so nothing the style does while it is freed can call into a half-destroyed
  // container.
  if (FStyle) FStyle->OnChanged = nullptr;
  FStyle.reset();
}

// Tells the inner control to let go of its container. An inner control that does not offer the
// interface, or none at all, is passed over.
void TcxContainer::ReleaseInnerControl() {
  auto* Inner = dynamic_cast<IcxContainerInnerControl*>(FInnerControl);
  if (Inner != nullptr && !Inner->IsContainerReleased()) Inner->ReleaseContainer();
}

void TcxContainer::Loaded() {
  TcxControl::Loaded();
  // StyleChanged ignores reports during loading, so colour, font and frame are applied here in one
  // go once the stored values are in.
  StyleChanged(FStyle.get());
}

// Goes by the border as painted, not as set in the style, so the answer follows the hot state. It
// is valid only after CalculateViewInfo has chosen PaintedBorderStyle.
int TcxContainer::GetBorderLineWidth() {
  switch (FViewInfo->PaintedBorderStyle) {
    case cbsNone: return 0;
    case cbsSingle:
    case cbsUltraFlat: return 1;
    case cbsThick:
    case cbsFlat:
    case cbs3D: return 2;
  }
  return 0;
}

bool TcxContainer::HasShadow() {
  return FStyle->Shadow() && !CanUseThemeClass(FStyle->LookAndFeel()->NativeStyle(), GetThemeClass());
}

// Gives the space kept free on each side. Hot tracking or a transparent border reserves 2 pixels
// even for a one-pixel line, so a single border can thicken to 2 under the mouse without moving
// the content. A shadow takes 3 more on the right and at the bottom.
bool TcxContainer::GetBorderExtent(TRect& R) {
  const int W = FStyle->TransparentBorder() || FStyle->HotTrack() ? 2 : GetBorderLineWidth();
  R = TRect{W, W, W, W};
  const bool Shadow = HasShadow();
  if (Shadow) {
    R.Right += 3;
    R.Bottom += 3;
  }
  return Shadow;
}

// The visible area with its border lines but without the shadow, used for mouse tests. For a width
// of 100, an extent of 2 and a one-pixel line, it runs from 2 to 98 and then, with both side edges
// on, from 1 to 99. A themed container uses its full size.
bool TcxContainer::GetClientAreaRect(TRect& R) {
  R = TRect{0, 0, Width(), Height()};
  if (FViewInfo->Themed) return true;
  TRect E;
  GetBorderExtent(E);
  DeflateRectByBorders(R, E);
  const int W = GetBorderLineWidth();
  if (W != 0) {
    const TcxBorders Edges = FStyle->Edges();
    if (Edges.Contains(bLeft)) R.Left -= W;
    if (Edges.Contains(bTop)) R.Top -= W;
    if (Edges.Contains(bRight)) R.Right += W;
    if (Edges.Contains(bBottom)) R.Bottom += W;
  }
  return true;
}

// The order decides: disabled beats focused, and focused beats hot. The hot flag is read from the
// view info, so State has to be filled before this is called.
int TcxContainer::GetNativeThemeState() {
  if (!Enabled()) return 4;
  if (Focused()) return 5;
  if (FViewInfo->State.Contains(csfHot)) return 2;
  return 1;
}

// The order of steps matters, since the helpers read fields that are being filled. Themed must be
// known before GetClientAreaRect, State before the hot level, and the painted border before the
// extent that yields InnerRect.
void TcxContainer::CalculateViewInfo(TPoint P, bool AHotAllowed) {
  TcxContainerViewInfo& V = *FViewInfo;
  V.OuterRect = TRect{0, 0, Width(), Height()};
  V.Themed = CanUseThemeClass(FStyle->LookAndFeel()->NativeStyle(), GetThemeClass());
  if (V.Themed) {
    V.ThemeClass = GetThemeClass();
    V.ThemePart = GetNativeThemePart();
  }
  V.ShadowOn = HasShadow();
  V.State.Clear();
  if (!Enabled()) V.State.Include(csfDisabled);
  else if (IsDesigning()) V.State.Include(csfNormal);
  else {
    V.State.Include(Focused() ? csfFocused : csfNormal);
    TRect Area;
    GetClientAreaRect(Area);
    // Hot is possible only for an enabled, running container. The area tested still uses the
    // border of the previous calculation, as the new one depends on this very result.
    if (AHotAllowed && PtInRect(Area, P)) V.State.Include(csfHot);
  }
  const bool Hot = V.State.Contains(csfFocused) || V.State.Contains(csfHot);
  // 0 means no hot tracking, 1 tracking but idle, 2 focused or under the mouse. The number selects
  // the column of the table below.
  V.HotLevel = !FStyle->HotTrack() ? 0 : Hot ? 2 : 1;
  // Rows follow the style's border, columns the hot level. A single border is painted thick at
  // level 2, a flat one turns 3D, and no border becomes flat. The last row, for cbsUltraFlat,
  // stays single at each level and shows its state by line colour instead.
  static const TcxContainerBorderStyle Map[6][3] = {
      {cbsNone, cbsNone, cbsFlat},       {cbsSingle, cbsSingle, cbsThick}, {cbsThick, cbsThick, cbsThick},
      {cbsFlat, cbsFlat, cbs3D},         {cbs3D, cbs3D, cbs3D},            {cbsSingle, cbsSingle, cbsSingle}};
  const TcxContainerBorderStyle StyleBorder = FStyle->BorderStyle();
  V.PaintedBorderStyle = Map[StyleBorder][V.HotLevel];
  TRect E;
  GetBorderExtent(E);
  V.InnerRect = V.OuterRect;
  DeflateRectByBorders(V.InnerRect, E);
  V.BorderLineWidth = GetBorderLineWidth();
  V.BorderEdges = FStyle->Edges();
  V.ContentRect = V.InnerRect;
  if (V.Themed) V.ThemeState = GetNativeThemeState();
  // Tests the style's border rather than the painted one, because the table has already turned
  // cbsUltraFlat into cbsSingle. An enabled control in the designer is highlighted too.
  if (StyleBorder == cbsUltraFlat) {
    const bool Highlight = V.State.Contains(csfFocused) || (V.State.Contains(csfHot) && FStyle->HotTrack()) ||
                           (IsDesigning() && Enabled());
    V.BorderLineColor = Highlight ? clHighlight : clBtnShadow;
  } else {
    V.BorderLineColor = FStyle->BorderColor();
  }
  // A themed container paints with the control's colour and, when disabled, with the theme's fill
  // colour if the theme supplies one. Without a theme the style decides, and clBtnFace stands for
  // disabled.
  if (V.Themed) {
    TColor Back = Color();
    if (!Enabled()) {
      COLORREF Fill = 0;
      if (GetThemeColor(OpenTheme(V.ThemeClass), V.ThemePart, V.ThemePart, 3802, Fill)) Back = TColor(Fill);
    }
    V.SetBackColor(Back);
  } else {
    V.SetBackColor(Enabled() ? FStyle->Color() : clBtnFace);
  }
}

// Brings everything that depends on state and size up to date: first the view info, then the inner
// control's place and looks, the window region and the repaint. The later steps read what the
// first one stored.
bool TcxContainer::RefreshContainer(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) {
  (void)AButton, (void)AIsMouseEvent;
  // Moving the inner control can lead back here, and the flag ends that round before it starts
  // another.
  if (FInnerControlBoundsChanging || IsDestroying() || !FStyle) return true;
  // Hot is allowed only with an empty shift state, so a pressed button or a held Shift, Ctrl or
  // Alt during a mouse event turns it off.
  CalculateViewInfo(P, AShift.Empty() && FStyle->HotTrack());
  SetInnerControlBounds();
  UpdateInnerControlAppearance();
  UpdateWindowRegion();
  if (HandleAllocated()) {
    // With an inner control only the frame ring around InnerRect needs repainting, which avoids
    // flicker under it. Without one the container paints its own content, so all of it is
    // invalidated.
    if (FInnerControl == nullptr) ::InvalidateRect(Handle(), nullptr, false);
    else InvalidateRectOutside(Handle(), TRect{0, 0, Width(), Height()}, FViewInfo->InnerRect, false);
  }
  return true;
}

void TcxContainer::RefreshFromCursor(bool AIsMouseEvent) {
  if (!HandleAllocated() || IsDestroying()) return;
  // The mouse buttons are taken out of the shift state, so a button held down does not suppress
  // the hot look here as it does on a direct mouse event. Held keys still do.
  RefreshContainer(ScreenToClient(GetMouseCursorPos()), 0, GetShiftState() - TShiftState{ssLeft, ssRight, ssMiddle},
                   AIsMouseEvent);
}

// Cuts the window down to its visible frame, computed as in GetClientAreaRect. With a one-pixel
// border inside an extent of 2, the outermost pixel ring falls outside the region, and what lies
// behind the window shows there. A themed window keeps its full rectangle.
void TcxContainer::UpdateWindowRegion() {
  if (!HandleAllocated() || !FStyle) return;
  TRect R = FViewInfo->OuterRect;
  TRect E;
  GetBorderExtent(E);
  DeflateRectByBorders(R, E);
  const int W = GetBorderLineWidth();
  const TcxBorders Edges = FStyle->Edges();
  if (Edges.Contains(bLeft)) R.Left -= W;
  if (Edges.Contains(bTop)) R.Top -= W;
  if (Edges.Contains(bRight)) R.Right += W;
  if (Edges.Contains(bBottom)) R.Bottom += W;
  SetWindowShadowRegion(Handle(), R, FViewInfo->Themed, FViewInfo->ShadowOn);
}

void TcxContainer::UpdateInnerControlAppearance() {
  if (FInnerControl == nullptr) return;
  FInnerControl->SetColor(FViewInfo->BackColor);
  FInnerControl->SetFont(Font());
  // Has to follow SetFont, which brings the container's text colour along. The disabled colour is
  // put on the inner control's font and leaves the container's own font as it was.
  FInnerControl->Font()->SetColor(Enabled() ? Font()->Color() : clBtnShadow);
}

// Equal bounds end the call early. Otherwise the flag is up during the move, so RefreshContainer
// does nothing when the move triggers it, and it is lowered again on failure.
void TcxContainer::SetInnerControlBounds() {
  if (FInnerControl == nullptr || FInnerControl->BoundsRect() == FViewInfo->ContentRect) return;
  FInnerControlBoundsChanging = true;
  try {
    FInnerControl->SetBoundsRect(FViewInfo->ContentRect);
  } catch (...) {
    FInnerControlBoundsChanging = false;
    throw;
  }
  FInnerControlBoundsChanging = false;
}

namespace {

// Where a window's own scroll bar of the kind lies, in the client coordinates of ACoords:
// false when it is hidden, off the screen, or reaches outside ALimit's size or origin.
bool FindNativeScrollBar(TWinControl* AWindow, TScrollBarKind AKind, TWinControl* ACoords, const TControl* ALimit,
                         TRect& R, bool& AEnabled) {
  SCROLLBARINFO Info;
  if (!GetScrollBarInfo(AWindow->Handle(), AKind == sbHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL, Info) ||
      (Info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) != 0)
    return false;
  // An unavailable bar still counts as found: it is shown, but disabled.
  AEnabled = (Info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == 0;
  const TPoint TL = ACoords->ScreenToClient({Info.rcScrollBar.Left, Info.rcScrollBar.Top});
  R = Bounds(TL.X, TL.Y, Info.rcScrollBar.Width(), Info.rcScrollBar.Height());
  // Guards against a position reported before the window has settled: a bar that starts left of or
  // above the coordinate origin, or is larger than the limit control, is treated as hidden.
  return R.Left >= 0 && R.Top >= 0 && R.Width() <= ALimit->Width() && R.Height() <= ALimit->Height();
}

// The suite bar takes the window's scroll information; a page beyond the range would fail
// the bar's range check, so it is capped.
void CopyScrollInfo(TWinControl* AWindow, TcxScrollBar* ABar) {
  SCROLLINFO SI;
  SI.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  GetScrollInfo(AWindow->Handle(), ABar->Kind() == sbHorizontal ? SB_HORZ : SB_VERT, SI);
  ABar->SetScrollParams(SI.nMin, SI.nMax, SI.nPos, std::min(int(SI.nPage), SI.nMax), true);
}

}  // namespace

// Lays the suite's bars exactly over the inner control's native ones and copies range, page and
// position. Without a parent or a window on both sides the bars are hidden.
void TcxContainer::UpdateScrollBarsFromInnerControl() {
  if (FInnerControl == nullptr || !HasScrollBars() || IsDestroying() || !IsGetScrollBarInfoAvailable()) return;
  // The former value is restored at the end rather than false, so a nested call does not end the
  // outer one's syncing.
  const bool WasSyncing = FSyncingScrollBars;
  FSyncingScrollBars = true;
  for (TcxControlScrollBar* Bar : {HScrollBar(), VScrollBar()}) {
    if (Bar == nullptr) continue;
    bool Visible = false, Enabled = true;
    TRect R;
    if (Parent() != nullptr && HandleAllocated() && FInnerControl->HandleAllocated()) {
      Visible = FindNativeScrollBar(FInnerControl, Bar->Kind(), this, this, R, Enabled);
      Bar->SetEnabled(Enabled && Bar->Parent() != nullptr && Bar->Parent()->Enabled());
      // A hidden bar also gets an empty rectangle, so its old place is not left behind.
      Bar->SetBoundsRect(Visible ? R : TRect{});
    }
    Bar->SetVisible(Visible);
    if (!Visible) continue;
    Bar->BringToFront();
    CopyScrollInfo(FInnerControl, Bar);
  }
  FSyncingScrollBars = WasSyncing;
}

// Carries the style down to the control: the frame first, then colour and font with
// FIsStyleApplying set. The flag tells HandleColorChange and FontChanged that the value comes from
// the style; without it they would write it straight back as an assignment.
void TcxContainer::StyleChanged(TObject* Sender) {
  (void)Sender;
  if (FIsCreating || ComponentState().Contains(csLoading) || !FStyle) return;
  RefreshFromCursor(false);
  if (FStyle->GetColor() != Color()) {
    const bool WasParentColor = ParentColor();
    FIsStyleApplying = true;
    try {
      SetColor(FStyle->Color());
    } catch (...) {
      FIsStyleApplying = false;
      throw;
    }
    FIsStyleApplying = false;
    if (WasParentColor && ComponentState().Contains(csLoading)) SetParentColor(true);
  }
  // Without a font of the style's own (or its controller's) the style's font is only the
  // copy of the control's: giving it back must not take the control off its parent's font.
  const bool KeepsParentFont = ParentFont() && !FStyle->IsValueAssigned(csvFont);
  FIsStyleApplying = true;
  try {
    SetFont(FStyle->Font());
  } catch (...) {
    FIsStyleApplying = false;
    throw;
  }
  FIsStyleApplying = false;
  if (KeepsParentFont && !ParentFont()) SetParentFont(true);
}

// Works in two directions. A colour set from outside goes into the style, whose report leads
// through StyleChanged to SetColor and back here with the flag set; only that second round runs
// the inherited handling and refreshes.
void TcxContainer::HandleColorChange() {
  if (!FStyle) return;
  if (!FIsStyleApplying) {
    FStyle->SetColor(Color());
    return;
  }
  TcxControl::HandleColorChange();
  RefreshFromCursor(false);
}

// Follows the pattern of HandleColorChange. A font set from outside is handed to the style and
// comes back through StyleChanged with the flag set; that round updates canvas, inner control and
// scroll bars.
void TcxContainer::FontChanged() {
  if (!FStyle) return;
  if (!FIsStyleApplying) {
    Canvas()->SetFont(Font());
    // A font set on the container is not an assignment of the style.
    const bool WasAssigned = FStyle->AssignedValues().Contains(csvFont);
    FStyle->SetFont(Font());
    if (!WasAssigned) {
      TcxContainerStyleValues V = FStyle->AssignedValues();
      V.Exclude(csvFont);
      // The field is written directly. SetAssignedValues would see csvFont go, copy the
      // controller's font over the one just set and report another change.
      FStyle->FAssignedValues = V;
    }
    return;
  }
  Canvas()->SetFont(Font());
  TcxControl::FontChanged();
  SetInnerControlBounds();
  UpdateScrollBarsFromInnerControl();
  if (HandleAllocated()) {
    RefreshFromCursor(false);
    if (FInnerControl != nullptr) FInnerControl->SetFont(Font());
  }
}

void TcxContainer::CursorChanged() {
  TcxControl::CursorChanged();
  if (FInnerControl != nullptr) FInnerControl->SetCursor(Cursor());
}

void TcxContainer::EnabledChanged() {
  if (FInnerControl != nullptr) FInnerControl->SetEnabled(Enabled());
  // The bars lying over the inner control's own must not go on scrolling (or drawing a thumb)
  // for a disabled editor.
  if (HasScrollBars())
    for (TcxControlScrollBar* Bar : {HScrollBar(), VScrollBar()})
      if (Bar != nullptr) Bar->SetEnabled(Enabled());
  RefreshFromCursor(false);
}

void TcxContainer::DoFocusChanged() {
  TcxControl::DoFocusChanged();
  RefreshFromCursor(false);
}

bool TcxContainer::InnerHasFocus() const {
  // Compares window handles, so it answers for the inner control's own window and not for children
  // inside it.
  return FInnerControl != nullptr && FInnerControl->HandleAllocated() && GetFocus() == FInnerControl->Handle();
}

bool TcxContainer::MayFocus() { return !InnerHasFocus(); }

// FInnerControlMouseDown is raised by the inner list box while it passes on its own press; without
// that test the container would take the focus away from the list during the click.
bool TcxContainer::CanFocusOnClick() { return !InnerHasFocus() && !FInnerControlMouseDown; }

// The container counts as focused while its inner control holds the focus, so the frame stays
// highlighted. In the designer it is not focused at all.
bool TcxContainer::Focused() const {
  if (ComponentState().Contains(csDesigning)) return false;
  return TcxControl::Focused() || InnerHasFocus();
}

void TcxContainer::FocusInnerControl() {
  if (FInnerControl != nullptr && FInnerControl->CanFocus()) FInnerControl->SetFocus();
}

void TcxContainer::SetFocus() {
  if (IsDesigning() || Focused()) return;
  TcxControl::SetFocus();
  // Moves on to the inner control only if the container's own window really got the focus, as a
  // handler may have sent it elsewhere. The form is then told, so its active control names the
  // inner one.
  if (HandleAllocated() && GetFocus() == Handle() && FInnerControl != nullptr && FInnerControl->HandleAllocated()) {
    FocusInnerControl();
    if (TCustomForm* F = GetParentForm(this)) F->FocusControl(FInnerControl);
  }
}

void TcxContainer::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  // Checked after the inherited handling, which may have used up the key by setting it to 0. Ctrl
  // and Alt combinations are left alone, as are containers that handle Tab themselves.
  if (Key == VK_TAB && Focused() && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && !HandlesTabKey()) {
    Key = 0;
    if (TCustomForm* F = GetParentForm(this)) {
      TWinControl* From = F->ActiveControl() != nullptr ? F->ActiveControl() : this;
      // The form's tab order holds the focused inner control in this container's place,
      // unless the container lists its children after itself: search from what it holds.
      if (From == FInnerControl && HasChildTabOrder()) From = this;
      F->SelectNext(From, !Shift.Contains(ssShift), true);
      // If the search ended on this container again, its window now holds the focus; it is passed
      // to the inner control so that typing continues there.
      if (HandleAllocated() && GetFocus() == Handle() && FInnerControl != nullptr) FocusInnerControl();
    }
  }
}

void TcxContainer::DoContextPopup(TPoint MousePos, bool& Handled) {
  // The position -1, -1 stands for a menu called up by keyboard, which has no mouse point and must
  // not be rejected as lying over the frame.
  if (!(MousePos.X == -1 && MousePos.Y == -1) && !PtInRect(FViewInfo->ContentRect, MousePos)) {
    Handled = true;  // no menu over the frame
    return;
  }
  TcxControl::DoContextPopup(MousePos, Handled);
}

void TcxContainer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The inherited call runs event handlers that may destroy this container, so nothing of it is
  // touched afterwards unless the reference is still alive. MouseUp and MouseMove follow the same
  // rule.
  TObjectRef Alive(this);
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (Alive) RefreshContainer({X, Y}, MouseButtonToIndex(Button), Shift, true);
}

void TcxContainer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (Alive) RefreshContainer({X, Y}, MouseButtonToIndex(Button), Shift, true);
}

void TcxContainer::InnerDragOver(TControl* Inner, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // Positions arrive relative to the inner control; adding its left and top turns them into the
  // container's coordinates, which its drag events use.
  DragOver(Source, X + Inner->Left(), Y + Inner->Top(), State, Accept);
}

void TcxContainer::InnerDragDrop(TControl* Inner, TObject* Source, int X, int Y) {
  DragDrop(Source, X + Inner->Left(), Y + Inner->Top());
}

void TcxContainer::MouseMove(TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TcxControl::MouseMove(Shift, X, Y);
  if (!Alive) return;
  RefreshContainer({X, Y}, 0, Shift, true);
  TRect Area;
  GetClientAreaRect(Area);
  // Renewed on every move with the current area, so that leaving is noticed even when the pointer
  // goes from the container straight onto its shadow or another window.
  BeginMouseTracking(this, Area, &FMouseTrackingHelper);
}

void TcxContainer::DoMouseEnter(TControl* AControl) {
  TcxControl::DoMouseEnter(AControl);
  RefreshFromCursor(true);
  TRect Area;
  GetClientAreaRect(Area);
  if (HandleAllocated()) BeginMouseTracking(this, Area, &FMouseTrackingHelper);
}

void TcxContainer::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  RefreshFromCursor(true);
  EndMouseTracking(&FMouseTrackingHelper);
}

// The leave as the tracking helper reports it. It calls the inherited handler directly, ends the
// tracking and only then refreshes, so the hot look is dropped from the real cursor position.
void TcxContainer::MouseTrackingLeave() {
  TcxControl::DoMouseLeave(nullptr);
  EndMouseTracking(&FMouseTrackingHelper);
  RefreshFromCursor(true);
}

void TcxContainer::Resize() {
  TcxControl::Resize();
  if (!FIsCreating) RefreshFromCursor(false);
}

void TcxContainer::CreateHandle() {
  TcxControl::CreateHandle();
  Canvas()->SetFont(Font());
  RefreshFromCursor(false);
}

void TcxContainer::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // These two class styles make the system repaint the whole window on each size change. Resize
  // already invalidates what is needed, so clearing them saves flicker.
  Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TcxContainer::Paint() {
  if (FViewInfo && Canvas()->RectVisible(FViewInfo->OuterRect)) FViewInfo->Draw(Canvas());
}

void TcxContainer::AdjustClientRect(TRect& R) const {
  // Aligned children are placed inside the frame. Before the view info exists, and during
  // destruction, R stays as the caller passed it.
  if (!FIsDestroying && FViewInfo) R = FViewInfo->ContentRect;
}

// Answers the part of a child that lies inside R, in the child's own coordinates, or nothing when
// it fits completely. With R from 2 to 98 and a child from -3 to 101, the clip runs from 5 to 101
// of the child's 104 pixels.
std::optional<TRect> TcxContainer::GetChildClipRect(const TRect& R, TControl* AControl) {
  const TRect B = AControl->BoundsRect();
  TRect Clip{0, 0, AControl->Width(), AControl->Height()};
  bool Cut = false;
  if (B.Left < R.Left) Clip.Left += R.Left - B.Left, Cut = true;
  if (B.Top < R.Top) Clip.Top += R.Top - B.Top, Cut = true;
  if (B.Right > R.Right) Clip.Right -= B.Right - R.Right, Cut = true;
  if (B.Bottom > R.Bottom) Clip.Bottom -= B.Bottom - R.Bottom, Cut = true;
  if (!Cut) return std::nullopt;
  return Clip;
}

// Only the inner control's last clip is remembered, so other children count as changed each time.
// Both values are known to be present, or both absent, when the last line compares them.
bool TcxContainer::InnerControlBoundsChanged(TWinControl* AControl, const std::optional<TRect>& R) {
  if (AControl != FInnerControl) return true;
  if (R.has_value() != FSavedInnerBounds.has_value()) return true;
  return R.has_value() && *R != *FSavedInnerBounds;
}

void TcxContainer::SaveInnerControlBounds(TWinControl* AControl, const std::optional<TRect>& R) {
  if (AControl == FInnerControl) FSavedInnerBounds = R;
}

// A container that does not accept controls moves no single child; it cuts the child's window to
// the content rectangle instead. A null control still asks for the general alignment.
void TcxContainer::AlignControls(TControl* AControl) {
  if (ControlStyle().Contains(csAcceptsControls)) {
    TcxControl::AlignControls(AControl);
    return;
  }
  if (IsAlignLocked() || IsInternalControl(AControl)) return;
  if (AControl == nullptr) {
    TcxControl::AlignControls(nullptr);
    return;
  }
  auto* W = dynamic_cast<TWinControl*>(AControl);
  if (FIsCreating || W == nullptr || !W->HandleAllocated()) return;
  const std::optional<TRect> Clip = GetChildClipRect(FViewInfo->ContentRect, W);
  // The region is set again only when the clip differs from the saved one, because this runs for
  // each change of the child's bounds.
  if (InnerControlBoundsChanged(W, Clip)) {
    SetControlWindowRegion(W, Clip);
    SaveInnerControlBounds(W, Clip);
  }
}

void TcxContainer::LockAlignControls(bool ALock) {
  // Locks nest; a surplus unlock is ignored, so it cannot cancel a lock taken later.
  if (ALock) ++FLockAlignControlsCount;
  else if (FLockAlignControlsCount > 0) --FLockAlignControlsCount;
}

void TcxContainer::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      // An invisible container drops the focus message altogether, so it does not go on to its
      // inner control.
      if (!Visible()) return;
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
      if (FInnerControl != nullptr) {
        // Keyboard messages that reach the container's window belong to the inner control. They
        // are sent on, and that control's result is returned as if it had received them itself.
        Message.Result = SendMessage(FInnerControl->Handle(), Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    default: break;
  }
  TcxControl::WndProc(Message);
}

void TcxContainer::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (FInnerControl != nullptr && !IsDestroying() && HandleAllocated() && FInnerControl->HandleAllocated()) {
        // The window that lost the focus is the inner control itself. The editor as a whole had
        // the focus all along, so nothing is announced and the focus is not thrown back.
        if (static_cast<HWND>(Message.WParam) == FInnerControl->Handle()) return;
        TcxControl::Dispatch(Message);
        // The inherited handling comes first, so the container has completed its own focus change
        // before the focus travels on to the inner control.
        if (FInnerControl->CanFocus()) FInnerControl->SetFocus();
        return;
      }
      break;
    case WM_KILLFOCUS:
      // Focus going to the inner control stays within the editor, so it is not treated as leaving.
      if (FInnerControl != nullptr && FInnerControl->HandleAllocated() &&
          static_cast<HWND>(Message.WParam) == FInnerControl->Handle())
        return;
      break;
    // The frame is painted in the client area by Paint, so there is no non-client part to draw.
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_SETCURSOR:
      // Over the frame, outside the content rectangle, the arrow is shown instead of the cursor
      // meant for the content. Result 1 tells the system the cursor has been set.
      if (static_cast<HWND>(Message.WParam) == Handle() && static_cast<std::int16_t>(Message.LParamLo()) == HTCLIENT &&
          FInnerControl != nullptr && !PtInRect(FViewInfo->ContentRect, ScreenToClient(GetMouseCursorPos()))) {
        if (Screen != nullptr) ::SetCursor(Screen->Cursors(crArrow));
        Message.Result = 1;
        return;
      }
      break;
    case WM_WINDOWPOSCHANGING:
      if (IsDestroying()) {
        Message.Result = 0;
        return;
      }
      TcxControl::Dispatch(Message);
      // Showing or moving the window can leave the focus on the container's own window; it is
      // passed on to the inner control here.
      if (HandleAllocated() && GetFocus() == Handle() && FInnerControl != nullptr && FInnerControl->CanFocus())
        if (TCustomForm* F = GetParentForm(this)) F->FocusControl(FInnerControl);
      return;
    case CM_ENABLEDCHANGED:
      TcxControl::Dispatch(Message);
      EnabledChanged();
      return;
    case CM_PARENTCOLORCHANGED: {
      if (!FStyle) break;
      const bool WasAssigned = FStyle->FAssignedValues.Contains(csvColor);
      TcxControl::Dispatch(Message);
      // The inherited handling changes the colour, and HandleColorChange then marks it as assigned
      // in the style. The mark is taken off again unless the style had its own colour before and
      // the container does not follow its parent.
      if (!WasAssigned || ParentColor()) FStyle->FAssignedValues.Exclude(csvColor);
      if (FStyle->GetColor() != Color()) StyleChanged(FStyle.get());
      return;
    }
    case CM_PARENTFONTCHANGED: {
      if (!FStyle) break;
      const bool WasAssigned = FStyle->FAssignedValues.Contains(csvFont);
      TcxControl::Dispatch(Message);
      if (!ParentFont()) FStyle->UpdateFontFromController();
      // As with the colour, a font taken from the parent must not stay marked as the style's own.
      if (!WasAssigned) FStyle->FAssignedValues.Exclude(csvFont);
      return;
    }
    case CM_SYSCOLORCHANGE:
    case CM_CTL3DCHANGED:
      TcxControl::Dispatch(Message);
      RefreshFromCursor(false);
      return;
    case WM_CX_NCSIZECHANGED:
      TcxControl::Dispatch(Message);
      if (!FIsCreating && !ComponentState().Contains(csLoading)) RefreshFromCursor(false);
      return;
    default: break;
  }
  TcxControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomPopupWindow and the closing rules

namespace {

// The popups now open, oldest first. Being on this list is what IsVisible means, and the closing
// rules depend on the order: popups opened later lie further back and close first.
std::vector<TcxCustomPopupWindow*>& OpenPopups() {
  static std::vector<TcxCustomPopupWindow*> List;
  return List;
}
// Up while a popup closes by a click or a posted request. Deactivate then closes nothing more, and
// WM_NCACTIVATE is held back so that the owner form's caption does not flicker.
bool GClosingByClick = false;

}  // namespace

// The message filters that close open popups; installed while at least one is open.
struct TcxPopupHooks {
  static std::vector<int>& Tokens() {
    static std::vector<int> T;
    return T;
  }
  // To be called after the list of open popups has changed. The first popup installs three filters
  // and the last one to go removes them; calls in between change nothing.
  static void Update() {
    if (!OpenPopups().empty() && Tokens().empty()) {
      Tokens().push_back(AddMouseFilter(MouseHook));
      Tokens().push_back(AddCallWndProcFilter(CallWndProcHook));
      Tokens().push_back(AddGetMessageFilter(GetMessageHook));
    } else if (OpenPopups().empty() && !Tokens().empty()) {
      for (int T : Tokens()) RemoveMessageFilter(T);
      Tokens().clear();
    }
  }
  static bool Usable(TcxCustomPopupWindow* P) { return !P->ComponentState().Contains(csDestroying); }
  static bool OwnerGone(TcxCustomPopupWindow* P) {
    return P->FOwnerControl == nullptr || P->FOwnerControl->ComponentState().Contains(csDestroying);
  }
  static TWinControl* OwnerWin(TcxCustomPopupWindow* P) { return dynamic_cast<TWinControl*>(P->FOwnerControl); }
  static TCustomForm* OwnerForm(TcxCustomPopupWindow* P) {
    return P->FOwnerControl != nullptr ? GetParentForm(P->FOwnerControl) : nullptr;
  }
  // True for the popup's window, its children, and the windows of popups whose owner control lies
  // inside it. A click in such a popup therefore does not close the one it was opened from.
  static bool IsWindowInsidePopupTree(HWND W, TcxCustomPopupWindow* P) {
    if (!P->HandleAllocated()) return false;
    if (W == P->Handle() || IsChild(P->Handle(), W)) return true;
    // Popups opened from controls inside this one belong to its tree.
    for (TcxCustomPopupWindow* Q : OpenPopups()) {
      if (Q == P || !Q->HandleAllocated() || Q->FOwnerControl == nullptr) continue;
      auto* OC = dynamic_cast<TWinControl*>(Q->FOwnerControl);
      if (OC != nullptr && OC->HandleAllocated() && (OC->Handle() == P->Handle() || IsChild(P->Handle(), OC->Handle())) &&
          (W == Q->Handle() || IsChild(Q->Handle(), W)))
        return true;
    }
    return false;
  }
  // Also counts windows in other popups that belong to the same form, so a click there is judged
  // like one on the form itself.
  static bool IsWindowOfOwnerForm(HWND W, TcxCustomPopupWindow* P) {
    TCustomForm* F = OwnerForm(P);
    if (F == nullptr || !F->HandleAllocated()) return false;
    if (W == F->Handle() || IsChild(F->Handle(), W)) return true;
    for (TcxCustomPopupWindow* Q : OpenPopups())
      if (Q != P && OwnerForm(Q) == F && IsWindowInsidePopupTree(W, Q)) return true;
    // A top-level form owns every window of its top-level window.
    return F->Parent() == nullptr && F->FormStyle() != fsMDIChild &&
           GetAncestor(W, GA_ROOT) == GetAncestor(F->Handle(), GA_ROOT);
  }
  // The MDI form of an MDI child's popup, or null.
  static TCustomForm* MDIFormOf(TcxCustomPopupWindow* P) {
    TCustomForm* F = OwnerForm(P);
    if (F == nullptr || F->FormStyle() != fsMDIChild || !F->HandleAllocated()) return nullptr;
    auto* Main = dynamic_cast<TCustomForm*>(FindControl(GetAncestor(F->Handle(), GA_ROOT)));
    return Main != nullptr && Main->FormStyle() == fsMDIForm ? Main : nullptr;
  }

  // Decides on a left press which popups close. The answer true eats the click; otherwise it goes
  // on to the window it was meant for, after the popups have closed.
  static bool MouseHook(const MSG& Msg) {
    if (Msg.message != WM_LBUTTONDOWN && Msg.message != WM_LBUTTONDBLCLK && Msg.message != WM_NCLBUTTONDOWN &&
        Msg.message != WM_NCLBUTTONDBLCLK)
      return false;
    // Non-client messages already carry screen coordinates, while client messages carry positions
    // relative to their window and have to be converted.
    TPoint ScreenPt = Msg.message == WM_NCLBUTTONDOWN || Msg.message == WM_NCLBUTTONDBLCLK
                          ? LParamToPoint(Msg.lParam)
                          : MapWindowPoint(Msg.hwnd, 0, LParamToPoint(Msg.lParam));
    const HWND W = Msg.hwnd;
    bool Eat = false;
    // Closing runs handlers that may open, close or destroy other popups. After each closing the
    // loop starts again on a fresh copy of the list instead of trusting old pointers.
    for (bool Restart = true; Restart;) {
      Restart = false;
      for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(OpenPopups())) {
        if (!P->IsVisible() || !Usable(P)) continue;
        // A popup that takes the focus but is not active is left to the Deactivate rules.
        if (P->FCaptureFocus && !P->Active()) continue;
        if (IsWindowInsidePopupTree(W, P)) continue;
        if (IsWindowOfOwnerForm(W, P)) {
          TWinControl* OC = OwnerWin(P);
          bool OwnerClick = false;
          if (OC != nullptr && OC->HandleAllocated() && (W == OC->Handle() || IsChild(OC->Handle(), W)) &&
              (Msg.message == WM_LBUTTONDOWN || Msg.message == WM_LBUTTONDBLCLK)) {
            // OwnerRect is relative to the control named by OwnerRectControl, or already on the
            // screen when there is none. Both corners are converted before the click point is
            // compared.
            TRect R = P->OwnerRect();
            if (TControl* RC = P->OwnerRectControl()) {
              const TPoint TL = RC->ClientToScreen({R.Left, R.Top}), BR = RC->ClientToScreen({R.Right, R.Bottom});
              R = TRect{TL.X, TL.Y, BR.X, BR.Y};
            }
            OwnerClick = PtInRect(R, ScreenPt);
          }
          // Handlers run by ClosePopup may destroy the owner control, so it is held by a reference
          // and not read through the popup afterwards.
          TObjectRef OwnerRef(P->FOwnerControl);
          GClosingByClick = true;
          // Set before closing and cleared at the end of ClosePopup, so handlers called in between
          // can tell that a click is closing the popup.
          P->FJustClosed = true;
          try {
            P->ClosePopup(false);
          } catch (...) {
            GClosingByClick = false;
            throw;
          }
          GClosingByClick = false;
          if (OwnerClick) {
            auto* O = OwnerRef.As<TControl>();
            // The click was meant for the owner control, which has gone or been hidden in the
            // meantime. Passing it on would hit whatever lies there now.
            if (O == nullptr || O->ComponentState().Contains(csDestroying) || !O->Visible()) Eat = true;
          }
          Restart = true;
          break;
        }
        // In an MDI child: a click on the MDI form, its client area or another child.
        if (TCustomForm* MDIForm = MDIFormOf(P); MDIForm != nullptr && (W == MDIForm->Handle() || IsChild(MDIForm->Handle(), W))) {
          P->ClosePopup(false);
          Restart = true;
          break;
        }
      }
    }
    return Eat;
  }

  // Closes the popup as its window's close box closes a form, so that its CloseQuery and
  // OnClose have their say; true when that took it off the open list. A form hidden by its
  // Close without losing the activation (a popup that never takes the focus) is also closed
  // as a popup, so no hidden window stays listed as open.
  static bool CloseAsForm(TcxCustomPopupWindow* P) {
    TObjectRef Alive(P);
    P->Close();
    if (!Alive) return true;
    // The form is hidden but still listed as open, so closing it as a popup takes it off the list
    // and runs the closing events.
    if (P->IsVisible() && !P->Visible()) P->ClosePopup(false);
    return !P->IsVisible();
  }

  // Watches messages sent to any window of the program while a popup is open. Most cases close
  // popups as a side effect and answer false, which lets the message go on; true replaces its
  // handling by Result.
  static bool CallWndProcHook(HWND W, UINT Msg, WPARAM WParam, LPARAM, LRESULT& Result) {
    switch (Msg) {
      // A popup window destroyed without having been closed first is closed here, while its handle
      // can still be matched.
      case WM_DESTROY:
        for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(OpenPopups()))
          if (Usable(P) && P->HandleAllocated() && P->Handle() == W) {
            CloseAsForm(P);
            break;
          }
        return false;
      case WM_CLOSE:
        for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(OpenPopups())) {
          if (!Usable(P)) continue;
          if (P->HandleAllocated() && P->Handle() == W) {
            // A popup that stays open (its CloseQuery refused) keeps its owner form open too.
            if (CloseAsForm(P) && P->FCaptureFocus && !OwnerGone(P))
              if (TCustomForm* F = OwnerForm(P); F != nullptr && F->HandleAllocated()) SendMessage(F->Handle(), WM_CLOSE);
            return false;
          }
          if (P->FCaptureFocus) continue;
          // What follows concerns a popup that leaves the focus with its owner. It closes when the
          // owner's form is the window being closed, and the first such popup ends the search.
          if (OwnerGone(P)) continue;
          TCustomForm* F = OwnerForm(P);
          if (F == nullptr || !F->HandleAllocated() || F->Handle() == W) P->ClosePopup(false);
          return false;
        }
        return false;
      // Acts on hiding only. When the control that owns a popup is hidden, that popup and all
      // opened after it close, newest first. The index is checked again on each step because one
      // closing can remove several entries.
      case WM_SHOWWINDOW: {
        if (WParam != 0) return false;
        auto& L = OpenPopups();
        for (int I = int(L.size()) - 1; I >= 0; --I) {
          TcxCustomPopupWindow* P = L[size_t(I)];
          if (!Usable(P) || OwnerGone(P)) continue;
          TWinControl* OC = OwnerWin(P);
          if (OC == nullptr || !OC->HandleAllocated() || OC->Handle() != W) continue;
          for (int J = int(L.size()) - 1; J >= I; --J)
            if (size_t(J) < L.size()) L[size_t(J)]->ClosePopup(false);
          break;
        }
        return false;
      }
      // The program is losing the activation. Popups close one at a time, restarting on a fresh
      // copy, except an active one that holds the focus.
      case WM_ACTIVATEAPP: {
        if (WParam != 0) return false;
        for (bool Restart = true; Restart;) {
          Restart = false;
          for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(OpenPopups())) {
            if (TCustomForm* F = OwnerForm(P); F != nullptr && F->HandleAllocated())
              PostMessage(F->Handle(), WM_NCACTIVATE, 0, 0);
            if (P->FCaptureFocus && P->Active()) continue;
            P->ClosePopup(false);
            // The owner may have lost the focus while its popup was open, so it is told to look
            // again and redraw accordingly.
            if (auto* C = dynamic_cast<TcxControl*>(P->FOwnerControl)) C->DoFocusChanged();
            Restart = true;
            break;
          }
        }
        return false;
      }
      // Covers owners hidden by a position change without WM_SHOWWINDOW. Merely moving or resizing
      // a visible owner closes nothing.
      case WM_WINDOWPOSCHANGED:
        for (bool Restart = true; Restart;) {
          Restart = false;
          for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(OpenPopups())) {
            if (!Usable(P) || !P->HandleAllocated() || OwnerGone(P)) continue;
            TWinControl* OC = OwnerWin(P);
            if (OC == nullptr || !OC->HandleAllocated() || OC->Handle() != W) continue;
            if (!IsWindowVisible(W)) {
              P->ClosePopup(false);
              Restart = true;
              break;
            }
          }
        }
        return false;
      case WM_NCACTIVATE: {
        if (WParam != 0) return false;
        bool Swallow = GClosingByClick;
        if (!Swallow)
          for (TcxCustomPopupWindow* P : OpenPopups())
            if (Usable(P))
              if (TCustomForm* F = OwnerForm(P); F != nullptr && F->HandleAllocated() && F->Handle() == W) Swallow = true;
        if (!Swallow) return false;
        // The owner form keeps its active caption while its popup is open.
        Result = 1;
        return true;
      }
      default: return false;
    }
  }

  // Turns Alt key presses into an empty message while a popup is open, so they do not reach menus
  // behind it. Only the newest popup is asked: its navigation keys pass, and a modal one that
  // takes the focus filters in its own loop. Messages that are merely peeked at are left alone.
  static void GetMessageHook(MSG& Msg, bool Removed) {
    if (!Removed || Msg.message != WM_SYSKEYDOWN || OpenPopups().empty()) return;
    TcxCustomPopupWindow* Last = OpenPopups().back();
    if (Last->FCaptureFocus && Last->FModalMode) return;
    if (Last->IsNavigationKey(static_cast<Word>(Msg.wParam))) return;
    Msg.message = WM_NULL;
  }
};

// The request is posted, so closing happens from the message loop after the calling handler has
// returned. Without a window there is nothing to close.
void PostClosePopupRequest(TcxCustomPopupWindow* APopup) {
  if (APopup->HandleAllocated()) PostMessage(APopup->Handle(), WM_CX_CLOSEPOPUP);
}
int VisiblePopupWindowCount() { return int(OpenPopups().size()); }
TcxCustomPopupWindow* VisiblePopupWindow(int Index) { return OpenPopups().at(size_t(Index)); }

TcxCustomPopupWindow::TcxCustomPopupWindow(TControl* AOwnerControl) : FOwnerControl(AOwnerControl) {
  SetFormStyle(fsNormal);
  SetVisible(false);
  SetKeyPreview(true);
}

void TcxCustomPopupWindow::AfterConstruction() {
  TcxPopupWindow::AfterConstruction();
  FStyle = TcxContainerStyle::Create(GetStyleClass(), this, false);
  FStyle->OnChanged = [this](TObject* Sender) { StyleChanged(Sender); };
  FViewInfo.reset(CreateAs<TcxContainerViewInfo>(GetViewInfoClass()));
}

TcxCustomPopupWindow::~TcxCustomPopupWindow() {
  auto& L = OpenPopups();
  // Taken off the list before anything is freed, so the filters cannot meet a half-destroyed
  // popup. Update then removes them if this was the last one.
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  TcxPopupHooks::Update();
  FViewInfo.reset();
  if (FStyle) FStyle->OnChanged = nullptr;
  FStyle.reset();
}

bool TcxCustomPopupWindow::IsVisible() const {
  const auto& L = OpenPopups();
  return std::find(L.begin(), L.end(), this) != L.end();
}

// Counts the whole popup tree, so the popup still answers true while the focus is in another popup
// opened from one of its controls.
bool TcxCustomPopupWindow::Focused() const {
  if (!IsVisible() || !FCaptureFocus || !HandleAllocated()) return false;
  const HWND F = GetFocus();
  if (F == 0) return false;
  return TcxPopupHooks::IsWindowInsidePopupTree(F, const_cast<TcxCustomPopupWindow*>(this));
}

// CreateParams builds a different kind of window for each setting, so an existing window is made
// anew. An open popup is then closed and shown again with the same control to focus, which is
// saved before closing.
void TcxCustomPopupWindow::SetCaptureFocus(bool Value) {
  if (FCaptureFocus == Value) return;
  FCaptureFocus = Value;
  if (HandleAllocated()) RecreateWnd();
  if (IsVisible()) {
    TWinControl* F = FFocusedControl;
    ClosePopup(false);
    Popup(F);
  }
}

void TcxCustomPopupWindow::SetTopMost(bool Value) {
  if (FTopMost == Value) return;
  FTopMost = Value;
  if (HandleAllocated()) RecreateWnd();
  if (IsVisible()) {
    TWinControl* F = FFocusedControl;
    ClosePopup(false);
    Popup(F);
  }
}

void TcxCustomPopupWindow::CreateParams(TCreateParams& Params) {
  TcxPopupWindow::CreateParams(Params);
  TCustomForm* OwnerForm = FOwnerControl != nullptr ? GetParentForm(FOwnerControl) : nullptr;
  // A popup that takes the focus is a real popup window owned by the owner's form. It is topmost
  // only if that form is topmost or there is none, so it does not float above other programs
  // without need.
  if (FCaptureFocus) {
    if (OwnerForm != nullptr) Params.WndParent = OwnerForm->Handle();
    Params.Style &= ~WS_CHILD;
    Params.Style |= WS_POPUP;
    if (FTopMost && (OwnerForm == nullptr || (GetWindowLong(OwnerForm->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0))
      Params.ExStyle |= WS_EX_TOPMOST;
  } else {
    // A popup that leaves the focus alone is made as a child window, since clicking a child does
    // not activate it. CreateWnd then moves it to the desktop, so it is not cut off at its
    // parent's edge.
    Params.Style = WS_CHILD;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    auto* OC = dynamic_cast<TWinControl*>(FOwnerControl);
    if (Params.WndParent == 0 && OC != nullptr) Params.WndParent = OC->Handle();
  }
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxCustomPopupWindow::CreateWnd() {
  TcxPopupWindow::CreateWnd();
  if (!FCaptureFocus) {
    ::SetParent(Handle(), 0);
    SetLayeredAttribs();  // made as a child, it could not be seen through until now
  }
}

// The popup is listed as open just while its window is being made, so IsVisible answers true to
// code reached from there. If it was listed before, as when an open popup is recreated, its entry
// stays in place.
void TcxCustomPopupWindow::CreateHandle() {
  auto& L = OpenPopups();
  const bool Added = std::find(L.begin(), L.end(), this) == L.end();
  if (Added) L.push_back(this);
  try {
    TcxPopupWindow::CreateHandle();
  } catch (...) {
    if (Added) L.erase(std::remove(L.begin(), L.end(), this), L.end());
    throw;
  }
  if (Added) L.erase(std::remove(L.begin(), L.end(), this), L.end());
}

void TcxCustomPopupWindow::AdjustClientRect(TRect& R) const {
  if (FViewInfo) R = FViewInfo->ContentRect;
}

// Size comes before position, because SetBounds takes the width and height that CalculateSize
// left. The window is made before the popup is listed, and the popup is listed before it is shown,
// so the closing rules are in force from its first message.
void TcxCustomPopupWindow::Popup(TWinControl* AFocusedControl) {
  if (IsVisible()) return;
  InitPopup();
  CalculateSize();
  TPoint P;
  CalculatePosition(P);
  SetBounds(P.X, P.Y, Width(), Height());
  HandleNeeded();
  OpenPopups().push_back(this);
  TcxPopupHooks::Update();
  TWinControl* Focus = AFocusedControl;
  if (FCaptureFocus) {
    // A given control that cannot take the focus or is no tab stop is replaced by the first child
    // that can, and failing that by the popup itself.
    if (Focus == nullptr || !Focus->CanFocus() || !Focus->TabStop()) {
      Focus = FindNextControl(nullptr, true, true, false);
      if (Focus == nullptr) Focus = this;
    }
  }
  FFocusedControl = Focus;
  if (OnShowing) OnShowing(this);
  TObjectRef Alive(this);
  if (FCaptureFocus) {
    Show();
    if (FFocusedControl == this) {
      if (!Active()) SetFocus();
    } else if (FFocusedControl != nullptr && FFocusedControl->CanFocus()) {
      FFocusedControl->SetFocus();
    }
  } else {
    // Shown without ever taking the activation: the editor keeps the focus.
    SetVisible(true);
    if (Focus != nullptr && Focus->CanFocus()) Focus->SetFocus();
    TCustomForm* OwnerForm = FOwnerControl != nullptr ? GetParentForm(FOwnerControl) : nullptr;
    const bool Top =
        OwnerForm == nullptr || (GetWindowLong(OwnerForm->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    // Raised without activation, size or position change. It becomes topmost only when the owner's
    // form is, for otherwise it would disappear behind that form.
    SetWindowPos(Handle(), Top ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  }
  if (!Alive) return;
  // Cleared after showing, so a result left from an earlier use does not end the modal loop at
  // once.
  SetModalResult(0);
  DoShowed();
  if (FCaptureFocus && FModalMode) {
    // Keeps the caller waiting until the popup is closed or destroyed or the program ends. Each
    // condition is tested again after closing, since handlers may have removed the popup.
    while (Alive && IsVisible() && Application != nullptr && !Application->Terminated()) {
      MSG Msg;
      // Alt+Enter, Alt and Alt+Space would reach the menus and forms behind the popup.
      while (PeekMessage(Msg, 0, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
             (Msg.wParam == VK_RETURN || Msg.wParam == VK_MENU || Msg.wParam == VK_SPACE))
        PeekMessage(Msg, 0, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
      // A modal result asks CloseQuery first. When that refuses, ClosePopup sets the result back
      // to 0 and the loop goes on.
      if (ModalResult() != 0) ClosePopup(true);
      if (!Alive || !IsVisible()) break;
      Application->HandleMessage();
    }
  }
}

// AAsk lets CloseQuery refuse. The popup leaves the list before anything else happens, so hiding
// it, which can bring a Deactivate back here, finds it already closed and returns at the first
// line.
void TcxCustomPopupWindow::ClosePopup(bool AAsk) {
  if (!IsVisible()) return;
  if (AAsk && !CloseQuery()) {
    SetModalResult(0);
    return;
  }
  auto& L = OpenPopups();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  TcxPopupHooks::Update();
  DoClosing();
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  Hide();
  DoClosed();
  // A popup closed in the middle of a mouse drag would otherwise keep receiving the mouse while
  // hidden.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  FJustClosed = false;
}

void TcxCustomPopupWindow::Deactivate() {
  // A popup that never takes the focus was never active: it closes by the click rules only.
  if (GClosingByClick || !FCaptureFocus) return;
  // From the newest popup down: an active one stays with every popup opened before it.
  auto& L = OpenPopups();
  for (int I = int(L.size()) - 1; I >= 0; --I) {
    // Closing one popup can take others with it, so the list may have become shorter than the
    // index.
    if (size_t(I) >= L.size()) continue;
    TcxCustomPopupWindow* P = L[size_t(I)];
    if (P->HandleAllocated() && GetActiveWindow() == P->Handle()) return;
    if (P->HandleAllocated() && IsWindowEnabled(P->Handle())) P->ClosePopup(false);
  }
  // Closes this popup if the loop has not done so; for one already closed the call returns at
  // once.
  ClosePopup(false);
}

void TcxCustomPopupWindow::VisibleChanged() {
  if (Visible()) return;
  auto* OC = dynamic_cast<TWinControl*>(FOwnerControl);
  if (OC == nullptr || OC->ComponentState().Contains(csDesigning)) return;
  TCustomForm* F = GetParentForm(OC);
  // When hiding leaves the focus on the form's bare window, the owner control gets it back. Focus
  // that has gone to another control is not disturbed.
  if (F != nullptr && F->HandleAllocated() && GetFocus() == F->Handle() && OC->CanFocus()) OC->SetFocus();
}

void TcxCustomPopupWindow::Paint() {
  if (FViewInfo) FViewInfo->Draw(WindowCanvas());
}

void TcxCustomPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // While the popup holds the mouse capture, Escape ends just that and is used up; the popup stays
  // open.
  if (Key == VK_ESCAPE && IsVisible() && HandleAllocated() && GetCapture() == Handle()) {
    ReleaseCapture();
    Key = 0;
    return;
  }
  TcxPopupWindow::KeyDown(Key, Shift);
}

void TcxCustomPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATEAPP: return;  // the popup rules close popups when the program goes
    case WM_ERASEBKGND:
      if (NeedEraseBackground()) break;
      // A result of 1 reports the background as erased, so the system does not wipe it before
      // Paint draws the whole content.
      Message.Result = 1;
      return;
    case WM_CX_SHOWPOPUP: Popup(reinterpret_cast<TWinControl*>(Message.WParam)); return;
    case WM_CX_CLOSEPOPUP:
      // Treated like a closing by click, so Deactivate does not close further popups and the owner
      // form's caption stays as it is.
      GClosingByClick = true;
      try {
        ClosePopup(false);
      } catch (...) {
        GClosingByClick = false;
        throw;
      }
      GClosingByClick = false;
      // The message is sent straight to the owner control. A container answers it by passing the
      // focus to its inner control.
      if (auto* OC = dynamic_cast<TWinControl*>(FOwnerControl); OC != nullptr && OC->HandleAllocated())
        SendMessage(OC->Handle(), WM_SETFOCUS);
      return;
    case CM_MOUSEENTER:
      TcxPopupWindow::Dispatch(Message);
      MouseEnter(reinterpret_cast<TControl*>(Message.LParam));
      return;
    case CM_MOUSELEAVE:
      TcxPopupWindow::Dispatch(Message);
      MouseLeave(reinterpret_cast<TControl*>(Message.LParam));
      return;
    default: break;
  }
  TcxPopupWindow::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomInnerListBox

TRAVEL_IMPLEMENT_CLASS(TcxCustomInnerListBox, TCustomListBox)

TcxCustomInnerListBox::TcxCustomInnerListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  FCanvas = std::make_unique<TcxCanvas>(TCustomListBox::Canvas());
  CreateScrollBars();
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->AfterConstruction();
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel* Sender, const TcxLookAndFeelValues& Values) {
    LookAndFeelChanged(Sender, Values);
  };
  // Both bars follow the list's own look-and-feel, so they have to exist by now, and the container
  // needs to set just one master for all three.
  FHScrollBar->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel.get());
  FVScrollBar->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel.get());
  // The container draws the frame, so the list has none of its own.
  SetBorderStyle(bsNone);
  ControlStyle().Include(csDoubleClicks);
  SetParentColor(false);
  SetParentFont(true);
}

// The bars are owned by the list but have no parent yet; MirrorScrollBar gives them one when they
// are first needed. The free notification clears the fields if a bar is destroyed by someone else,
// such as its parent.
void TcxCustomInnerListBox::CreateScrollBars() {
  auto Make = [this](TScrollBarKind Kind) {
    auto* Bar = new TcxScrollBar(this);
    Bar->FreeNotification(this);
    Bar->SetKind(Kind);
    Bar->SmallChange = 1;
    Bar->SetVisible(false);
    return Bar;
  };
  FHScrollBar = Make(sbHorizontal);
  FHScrollBar->OnScroll = [this](TObject* S, TScrollCode C, int& P) { HScrollBarScroll(S, C, P); };
  FVScrollBar = Make(sbVertical);
  FVScrollBar->OnScroll = [this](TObject* S, TScrollCode C, int& P) { VScrollBarScroll(S, C, P); };
}

TcxCustomInnerListBox::~TcxCustomInnerListBox() {
  // A bar that lives in the parent goes with this list box's owned components; one without
  // a parent is freed here at once.
  for (TcxScrollBar** Bar : {&FHScrollBar, &FVScrollBar})
    if (*Bar != nullptr && (*Bar)->Parent() == nullptr) {
      // The field is cleared before the bar is deleted, so code that runs during the deletion
      // finds no pointer to it.
      TcxScrollBar* B = *Bar;
      *Bar = nullptr;
      delete B;
    }
  // Bars that live on are freed after this destructor body, so they must let go of the
  // look-and-feel before it is freed.
  if (FHScrollBar != nullptr) FHScrollBar->LookAndFeel()->SetMasterLookAndFeel(nullptr);
  if (FVScrollBar != nullptr) FVScrollBar->LookAndFeel()->SetMasterLookAndFeel(nullptr);
  FLookAndFeel.reset();
}

void TcxCustomInnerListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomListBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FHScrollBar) FHScrollBar = nullptr;
  if (AComponent == FVScrollBar) FVScrollBar = nullptr;
}

void TcxCustomInnerListBox::LookAndFeelChanged(TcxLookAndFeel*, const TcxLookAndFeelValues&) {
  if (HandleAllocated()) Invalidate();
}

void TcxCustomInnerListBox::HandleMouseLeave(TControl* AControl) {
  (void)AControl;
  if (FContainer != nullptr) FContainer->RefreshFromCursor(true);
}

// Events handed to the container ------------------------------------------------------------------

void TcxCustomInnerListBox::Click() {
  TCustomListBox::Click();
  // A click can scroll the list to show the whole item, so the bar is moved to the new top row.
  if (FVScrollBar != nullptr && FVScrollBar->Visible()) FVScrollBar->SetPosition(TopIndex());
  if (FContainer != nullptr) FContainer->Click();
}

void TcxCustomInnerListBox::DblClick() {
  TCustomListBox::DblClick();
  if (FContainer != nullptr) FContainer->DblClick();
}

bool TcxCustomInnerListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The container is asked first; if it uses the wheel, for instance in an event handler, the list
  // does not scroll.
  if (FContainer != nullptr && FContainer->DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  return TCustomListBox::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TcxCustomInnerListBox::DoContextPopup(TPoint MousePos, bool& Handled) {
  TCustomListBox::DoContextPopup(MousePos, Handled);
  if (Handled || FContainer == nullptr) return;
  // A menu called by keyboard comes with -1, -1 and opens at the list's top left corner. The menu
  // shown is the container's, but only if the list did not handle the request itself.
  const TPoint P = ClientToScreen(MousePos.X == -1 && MousePos.Y == -1 ? TPoint{0, 0} : MousePos);
  Handled = ShowPopupMenu(this, FContainer->PopupMenu(), P.X, P.Y);
}

void TcxCustomInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  // The container sees the key first and can use it up by setting it to 0, in which case the list
  // does nothing with it.
  if (FContainer != nullptr) FContainer->KeyDown(Key, Shift);
  if (Key != 0) TCustomListBox::KeyDown(Key, Shift);
}

void TcxCustomInnerListBox::KeyPress(char32_t& Key) {
  // The container never sees Tab (its form moves the focus), the list never sees Enter.
  if (Key == U'\t') Key = 0;
  if (FContainer != nullptr && Key != 0) FContainer->KeyPress(Key);
  if (Key == U'\r') Key = 0;
  if (Key != 0) TCustomListBox::KeyPress(Key);
}

void TcxCustomInnerListBox::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_TAB) Key = 0;
  if (FContainer != nullptr && Key != 0) FContainer->KeyUp(Key, Shift);
  if (Key != 0) TCustomListBox::KeyUp(Key, Shift);
}

void TcxCustomInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TCustomListBox::MouseDown(Button, Shift, X, Y);
  if (!Alive || FContainer == nullptr) return;
  // Marked as the list's own press, so the container leaves the focus where it is.
  FContainer->SetInnerControlMouseDown(true);
  // The container's handlers may destroy it, so the mark is taken off only while it still exists,
  // on failure as well. X and Y are shifted by the list's position into the container's
  // coordinates.
  TObjectRef ContainerAlive(FContainer);
  try {
    FContainer->MouseDown(Button, Shift, X + Left(), Y + Top());
  } catch (...) {
    if (ContainerAlive) FContainer->SetInnerControlMouseDown(false);
    throw;
  }
  if (ContainerAlive) FContainer->SetInnerControlMouseDown(false);
}

void TcxCustomInnerListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TCustomListBox::MouseMove(Shift, X, Y);
  if (Alive && FContainer != nullptr) FContainer->MouseMove(Shift, X + Left(), Y + Top());
}

void TcxCustomInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TCustomListBox::MouseUp(Button, Shift, X, Y);
  if (Alive && FContainer != nullptr) FContainer->MouseUp(Button, Shift, X + Left(), Y + Top());
}

void TcxCustomInnerListBox::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  if (FContainer != nullptr)
    FContainer->InnerDragOver(this, Source, X, Y, State, Accept);
  else
    TCustomListBox::DragOver(Source, X, Y, State, Accept);
}

void TcxCustomInnerListBox::DragDrop(TObject* Source, int X, int Y) {
  if (FContainer != nullptr)
    FContainer->InnerDragDrop(this, Source, X, Y);
  else
    TCustomListBox::DragDrop(Source, X, Y);
}

// Mirroring the system bars --------------------------------------------------------------------

void TcxCustomInnerListBox::MirrorScrollBar(TcxScrollBar* ABar) {
  // Lays one suite bar over the list's native bar. The bar becomes a sibling of the list inside
  // its parent, which is why the position is asked for in the parent's coordinates and the bar is
  // brought to the front.
  if (ABar == nullptr) return;
  bool Visible = false, Enabled = true;
  TRect R;
  TWinControl* P = Parent();
  if (P != nullptr && HandleAllocated()) {
    Visible = FindNativeScrollBar(this, ABar->Kind(), P, this, R, Enabled);
    if (Visible) {
      ABar->SetEnabled(Enabled);
      ABar->SetBoundsRect(R);
    }
  }
  if (Visible) {
    if (ABar->Parent() != P) {
      ++FScrollBarsLockCount;  // the parent change must not start another mirroring
      try {
        ABar->SetParent(P);
      } catch (...) {
        --FScrollBarsLockCount;
        throw;
      }
      --FScrollBarsLockCount;
    }
    ABar->BringToFront();
  } else {
    ABar->SetBoundsRect(TRect{});
  }
  ABar->SetVisible(Visible);
  // Copied last, when the bar has its parent and place; a hidden bar keeps its old values.
  if (Visible) CopyScrollInfo(this, ABar);
}

void TcxCustomInnerListBox::MirrorScrollBars() {
  if (ComponentState().Contains(csDestroying) || FScrollBarsLockCount > 0 || !IsGetScrollBarInfoAvailable()) return;
  // Placing the bars makes the list repaint and recalculate its frame. While the flag is up,
  // WM_NCPAINT and WM_NCCALCSIZE do not start another mirroring, which would otherwise never come
  // to rest.
  FIsRedrawLocked = true;
  try {
    MirrorScrollBar(FHScrollBar);
    MirrorScrollBar(FVScrollBar);
  } catch (...) {
    FIsRedrawLocked = false;
    throw;
  }
  FIsRedrawLocked = false;
}

void TcxCustomInnerListBox::ScrollThroughBar(TcxScrollBar* ABar, TScrollCode ScrollCode, int& ScrollPos) {
  if (!ABar->HandleAllocated() || !HandleAllocated()) return;
  // Straight to the list's own handling, as a scroll of its own bar (lParam 0), without
  // another round of mirroring. Thumb positions are read from the list's bar, so the
  // suite bar's position is put there first.
  const int Bar = ABar->Kind() == sbHorizontal ? SB_HORZ : SB_VERT;
  if (ScrollCode == scTrack || ScrollCode == scPosition) SetScrollPos(Handle(), Bar, ScrollPos, false);
  TMessage M;
  M.Msg = ABar->Kind() == sbHorizontal ? WM_HSCROLL : WM_VSCROLL;
  // The scroll code goes into the message as a plain number, so the order of TScrollCode has to
  // match the system's scroll codes.
  M.WParam = MAKEWPARAM(unsigned(ScrollCode), unsigned(ScrollPos));
  M.LParam = 0;
  // The inherited procedure is called directly, passing over this class's WndProc and its
  // mirroring.
  TCustomListBox::WndProc(M);
  // Hands back where the list really stopped, so at the end of the range the bar shows that
  // position and not the requested one.
  ScrollPos = GetScrollPos(Handle(), Bar);
}

void TcxCustomInnerListBox::HScrollBarScroll(TObject*, TScrollCode ScrollCode, int& ScrollPos) {
  if (FHScrollBar != nullptr) ScrollThroughBar(FHScrollBar, ScrollCode, ScrollPos);
}

void TcxCustomInnerListBox::VScrollBarScroll(TObject*, TScrollCode ScrollCode, int& ScrollPos) {
  if (FVScrollBar != nullptr) ScrollThroughBar(FVScrollBar, ScrollCode, ScrollPos);
}

// The square between the two bars: its left comes from the vertical bar and its top from the
// horizontal one. The result is relative to the list's window corner, as a window device context
// needs it, and empty unless both bars show.
TRect TcxCustomInnerListBox::GetScrollBarCornerRect() {
  if (FHScrollBar == nullptr || FVScrollBar == nullptr || !FHScrollBar->Visible() || !FVScrollBar->Visible() ||
      Parent() == nullptr || !HandleAllocated())
    return TRect{};
  const TPoint P = Parent()->ClientToScreen({FVScrollBar->Left(), FHScrollBar->Top()});
  TRect W;
  GetWindowRect(Handle(), W);
  return Bounds(P.X - W.Left, P.Y - W.Top, FVScrollBar->Width(), FHScrollBar->Height());
}

void TcxCustomInnerListBox::PaintScrollBarCorner() {
  if (!IsGetScrollBarInfoAvailable()) return;
  const TRect R = GetScrollBarCornerRect();
  if (IsRectEmpty(R)) return;
  HDC DC = GetWindowDC(Handle());
  if (DC == nullptr) return;
  try {
    DC->FillRect(R, SolidBrush(ColorToRGB(clBtnFace)));
  } catch (...) {
    ReleaseDC(Handle(), DC);
    // The device context belongs to the system and is released on failure too.
    throw;
  }
  ReleaseDC(Handle(), DC);
}

void TcxCustomInnerListBox::WndProc(TMessage& Message) {
  const UINT Msg = Message.Msg;
  if (Msg == WM_GETDLGCODE) {
    TCustomListBox::WndProc(Message);
    if (FContainer != nullptr) {
      Message.Result |= DLGC_WANTCHARS;
      // Tab is asked for so that the container can move the focus itself; with Ctrl held down it
      // is left to the form. GetKeyState is negative while a key is down.
      if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
    }
    return;
  }
  // The inherited handling can run code that destroys the list, so the follow-up work below needs
  // this check.
  TObjectRef Alive(this);
  if (Msg == WM_LBUTTONDOWN && FContainer != nullptr && FContainer->DragMode() == dmAutomatic &&
      !FContainer->IsDesigning())
    ContainerDragPress(Message);
  else
    TCustomListBox::WndProc(Message);
  if (!Alive) return;
  switch (Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      auto* C = reinterpret_cast<TControl*>(Message.LParam);
      if (C == nullptr) C = this;
      if (Msg == CM_MOUSEENTER) HandleMouseEnter(C);
      else HandleMouseLeave(C);
      break;
    }
    case WM_SETFOCUS:
      // Focus that comes from the container itself is not announced, since the editor as a whole
      // already had it.
      if (FContainer != nullptr && !FContainer->IsDestroying() && !ComponentState().Contains(csDestroying) &&
          !(FContainer->HandleAllocated() && static_cast<HWND>(Message.WParam) == FContainer->Handle()))
        FContainer->DoFocusChanged();
      break;
    case WM_KILLFOCUS:
      if (FContainer != nullptr && !FContainer->IsDestroying()) FContainer->DoFocusChanged();
      break;
    case WM_NCPAINT:
      // The list's own bars repaint whenever their range or page changed (items added
      // through Items as well as through the list messages): follow them.
      if (!FIsRedrawLocked) MirrorScrollBars();
      PaintScrollBarCorner();
      break;
    case WM_SETREDRAW:
      // Nothing is drawn while redrawing is off, so the bars catch up when it is turned on again.
      if (Message.WParam != 0) MirrorScrollBars();
      break;
    case WM_WINDOWPOSCHANGED:
      MirrorScrollBars();
      if (!ComponentState().Contains(csDestroying) && FHScrollBar != nullptr && FVScrollBar != nullptr &&
          FHScrollBar->Visible() && FVScrollBar->Visible())
        PaintScrollBarCorner();
      break;
    // These messages can change the range, the page or the position. The inherited handling has
    // already run, so the native bars show the new state when it is copied.
    case WM_HSCROLL:
    case WM_VSCROLL:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SETHORIZONTALEXTENT:
    case LB_SETTOPINDEX:
    case LB_SETCARETINDEX:
    case WM_MOUSEWHEEL:
    case CM_WININICHANGE: MirrorScrollBars(); break;
    case WM_NCCALCSIZE:
      if (!FIsRedrawLocked) MirrorScrollBars();
      break;
    default: break;
  }
}

// The inner control covers the content and receives the presses there, so it must follow the
// container's drag setting.
void TcxContainer::SetDragMode(TDragMode Value) {
  TcxControl::SetDragMode(Value);
  if (FInnerControl != nullptr) FInnerControl->SetDragMode(Value);
}

void TcxContainer::SetDragKind(TDragKind Value) {
  TcxControl::SetDragKind(Value);
  if (FInnerControl != nullptr) FInnerControl->SetDragKind(Value);
}

// While the inner control is active it takes the container's place in the form's tab order, so a
// search that starts from the active control finds where it stands. The list is otherwise left as
// it is.
void TcxContainer::GetTabOrderList(std::vector<TWinControl*>& List) const {
  auto* self = const_cast<TcxContainer*>(this);
  if (self->HasChildTabOrder()) {
    TcxControl::GetTabOrderList(List);
    return;
  }
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr || FInnerControl == nullptr || form->ActiveControl() != FInnerControl || !self->CanFocus()) return;
  if (auto it = std::find(List.begin(), List.end(), self); it != List.end()) *it = FInnerControl;
}

void TcxCustomInnerListBox::ContainerDragPress(TMessage& Message) {
  // The list box is not dragged itself while the container is.
  const TDragMode Saved = DragMode();
  SetDragMode(dmManual);
  TObjectRef Alive(this);
  TcxContainer* Box = FContainer;
  try {
    const TShiftState Shift = KeysToShiftState(static_cast<unsigned>(Message.WParam));
    const bool ShiftOnly = Shift.Contains(ssShift) && !Shift.Contains(ssCtrl);
    const int Item = MultiSelect() ? ItemAtPos(Message.Pos(), true) : -1;
    // With several items selected, a press on one of them starts the drag without reaching the
    // list, which would reduce the selection to that item. Shift alone is excluded, as it extends
    // the selection.
    if (MultiSelect() && !ShiftOnly && Item >= 0 && Selected(Item)) {
      Box->BeginDrag(false);
    } else {
      TCustomListBox::WndProc(Message);
      // Here the list handles the press first, so the drag carries the newly selected item. In a
      // multi-select list, Ctrl or Shift means the user is changing the selection, and no drag
      // begins.
      if (Alive && !(MultiSelect() && (Shift.Contains(ssCtrl) || Shift.Contains(ssShift)))) Box->BeginDrag(false);
    }
  } catch (...) {
    if (Alive) SetDragMode(Saved);
    throw;
  }
  if (Alive) SetDragMode(Saved);
}
