/*
 * Ties a date value to its text and to a drop-down calendar. The properties class turns text into
 * values and back and decides what happens to unreadable or out-of-range input, while the editor
 * owns the calendar and the time of day. A focused editor shows the day alone, so the time travels
 * beside the text in FStoredTime: InternalSetEditValue and ValidateDisplayValue fill it, and
 * DisplayValueToEditValue joins it to the day again. Validation therefore has to run before typed
 * text is converted to a value. A day picked in the calendar goes through ApplyCalendarDate
 * instead, which takes the time from the value held when the popup opened.
 */
#include "suite/editors-extra/cxDateEdit.h"

#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/ui/WinApi.h"
#include "suite/editors-extra/cxButtons.h"
#include "suite/editors/cxDateUtils.h"
#include "suite/editors/cxFormats.h"

TRAVEL_IMPLEMENT_CLASS(TcxDateEditPropertiesValues, TcxTextEditPropertiesValues)
TRAVEL_IMPLEMENT_CLASS(TcxCustomDateEditProperties, TcxCustomPopupEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxDateEditProperties, TcxCustomDateEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomDateEdit, TcxCustomPopupEdit)
TRAVEL_IMPLEMENT_CLASS(TcxDateEdit, TcxCustomDateEdit)

inline constexpr TResStringRec scxSEditRepositoryDateItem{64815,
                                                          "DateEdit|Represents an edit control with a dropdown calendar"};

namespace {
// The constant exists only so that its initializer runs during static initialization and registers
// the editor.
const bool GDateEditRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxDateEditProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryDateItem));
  return true;
}();

// Numbers count as dates because a date is itself a count of days, with the time of day as the
// fraction. Strings are left out here; callers parse them separately.
bool IsDateOrNumber(const Variant& V) {
  switch (V.VType()) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency: case varDate:
    case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return true;
    default: return false;
  }
}

// A string of blanks is not blank by this test and goes on to be parsed as text.
bool IsBlankDate(const Variant& V) {
  return V.IsNull() || V.IsEmpty() || (V.VType() == varString && V.AsString().empty());
}

// Whole days, toward zero (a negative date counts its days back from 1899).
TDateTime WholeDays(TDateTime D) { return std::trunc(D); }
// The time of day of a date, as a positive fraction in whole milliseconds.
TDateTime TimeOfDay(TDateTime D) { return cxRoundedTimeOf(std::fabs(D)); }
// A date with a time of day added on the side away from day 0.
TDateTime WithTime(TDateTime ADays, TDateTime ATime) { return ADays < 0 ? ADays - ATime : ADays + ATime; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Properties

void TcxDateEditPropertiesValues::Assign(TPersistent* Source) {
  // A source of another class leaves the flag as it is; the inherited call still gets to handle
  // it.
  if (auto* S = dynamic_cast<TcxDateEditPropertiesValues*>(Source)) DateButtons = S->DateButtons;
  TcxTextEditPropertiesValues::Assign(Source);
}

void TcxDateEditPropertiesValues::RestoreDefaults() {
  TcxTextEditPropertiesValues::RestoreDefaults();
  // Clearing the flag is enough: DateButtons() then answers the default pair, whatever set
  // FDateButtons still holds.
  DateButtons = false;
}

void TcxCustomDateEditProperties::AfterConstruction() {
  TcxCustomPopupEditProperties::AfterConstruction();
  SetCaseInsensitive(true);
  SetImmediateDropDown(false);
  SetPopupSizeable(false);
  // The first mask has to be set here. FInputKind starts as ikRegExpr and SetInputKind ignores an
  // unchanged value, so choosing that kind later would not do it.
  UpdateEditMask();
}

TClass TcxCustomDateEditProperties::GetEditClass() { return TcxDateEdit::StaticClass(); }

void TcxCustomDateEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomDateEditProperties*>(Source);
  if (S == nullptr) {
    TcxCustomPopupEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TcxCustomPopupEditProperties::Assign(Source);
    // SetDateButtons marks the set as assigned, so calling it for a source that is on its defaults
    // would turn those defaults into an explicit choice.
    if (S->IsDateButtonsStored()) SetDateButtons(S->DateButtons());
    SetDateOnError(S->FDateOnError);
    SetInputKind(S->FInputKind);
    SetSaveTime(S->FSaveTime);
    SetShowTime(S->FShowTime);
  } catch (...) {
    // The update lock must be released on failure too, or these properties would stay locked.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomDateEditProperties::Changed() {
  // UpdateEditMask sets this flag while it works, so a mask setter that reports a change cannot
  // start another mask update from here.
  if (FUpdatingMask) return;
  if (!IsChangedLocked()) {
    BeginUpdate();
    UpdateEditMask();
    EndUpdate(false);
  }
  TcxCustomPopupEditProperties::Changed();
}

void TcxCustomDateEditProperties::UpdateEditMask() {
  // The mask goes into the masked editor's own properties, which the editor's input mode
  // reads; the kind first, so that the mask is checked as the kind it belongs to.
  FUpdatingMask = true;
  try {
    switch (FInputKind) {
      case ikMask:
        SetMaskKind(emkStandard);
        SetEditMask(cxFormatController()->StandardDateEditMask());
        break;
      case ikRegExpr:
        SetMaskKind(emkRegExprEx);
        SetEditMask(cxFormatController()->RegExprDateEditMask());
        break;
      case ikStandard: SetEditMask(String()); break;
    }
  } catch (...) {
    // Left set, the flag would make Changed return at once from then on.
    FUpdatingMask = false;
    throw;
  }
  FUpdatingMask = false;
}

TDateButtons TcxCustomDateEditProperties::DateButtons() const {
  // The assigned flag, not the content of FDateButtons, decides whether the set counts.
  return DateAssignedValues()->DateButtons ? FDateButtons : TDateButtons{btnClear, btnToday};
}

void TcxCustomDateEditProperties::SetDateButtons(const TDateButtons& Value) {
  // The flag is raised before the comparison, so explicitly choosing Clear and Today, which equals
  // the initial set, still makes the property stored.
  DateAssignedValues()->DateButtons = true;
  if (FDateButtons == Value) return;
  FDateButtons = Value;
  Changed();
}

bool TcxCustomDateEditProperties::IsDateButtonsStored() const { return DateAssignedValues()->DateButtons; }

void TcxCustomDateEditProperties::SetDateOnError(TDateOnError Value) {
  if (FDateOnError == Value) return;
  FDateOnError = Value;
  Changed();
}

void TcxCustomDateEditProperties::SetInputKind(TcxInputKind Value) {
  if (FInputKind == Value) return;
  FInputKind = Value;
  // Changed derives the mask from FInputKind, so the field has to hold the new kind by now.
  Changed();
}

void TcxCustomDateEditProperties::SetSaveTime(bool Value) {
  if (FSaveTime == Value) return;
  FSaveTime = Value;
  Changed();
}

void TcxCustomDateEditProperties::SetShowTime(bool Value) {
  if (FShowTime == Value) return;
  FShowTime = Value;
  Changed();
}

// An unreadable text gives today under deToday and Null under both other rules. A text that was
// read is passed on unchecked, so callers that need a real date compare the result with NullDate
// as well.
Variant TcxCustomDateEditProperties::TextToEditValue(const String& AText) {
  if (IsEmptyDateText(AText)) return Null();
  TDateTime D;
  if (cxTextToDateTime(AText, D)) return VarFromDateTime(D);
  if (FDateOnError == deToday) return VarFromDateTime(::Date());
  return Null();
}

// Blank values and numbers pass without a look at the bounds. A string is judged by what
// TextToEditValue makes of it, so an unreadable one is valid under deToday, where it becomes
// today, and invalid under the other rules.
bool TcxCustomDateEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  (void)AEditFocused;
  if (IsBlankDate(AEditValue) || IsDateOrNumber(AEditValue)) return true;
  if (AEditValue.VType() != varString) return false;
  try {
    const Variant V = TextToEditValue(AEditValue.AsString());
    return !V.IsNull() && V.AsDouble() != NullDate;
  } catch (const Exception&) {
    return false;
  }
}

bool TcxCustomDateEditProperties::IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) {
  // With a mask in use, the inherited masked editor judges the text; only ikStandard parses it as
  // a date here.
  if (FInputKind != ikStandard) return TcxCustomPopupEditProperties::IsDisplayValueValid(ADisplayValue, AEditFocused);
  TDateTime D;
  return cxTextToDateTime(VarToStr(ADisplayValue), D) && D != NullDate;
}

// For the value 2.75, day 2 at 18:00, a focused editor gets the text of day 2 alone. An unfocused
// one gets day 2 with 18:00 if ShowTime is on, otherwise just the day. Blank values give the
// mask's empty text rather than an error.
String TcxCustomDateEditProperties::EditValueToText(const Variant& AValue, bool AEditFocused) {
  if (IsBlankDate(AValue)) return GetEmptyMaskText();
  const String Error = cxLoadResourceString(&cxSDateConvertError);
  TDateTime D;
  if (AValue.VType() == varString) {
    const Variant V = TextToEditValue(AValue.AsString());
    if (V.IsNull() || V.AsDouble() == NullDate) throw EConvertError(Error);
    D = V.AsDouble();
  } else if (IsDateOrNumber(AValue)) {
    D = AValue.AsDouble();
  } else {
    throw EConvertError(Error);
  }
  if (AEditFocused) {
    const String Text = cxDateTimeToText(FInputKind == ikMask, WholeDays(D));
    if (!IsMasked()) return Text;
    // The masked editor lays the date into its mask as it does any text it is given.
    Variant Shown;
    // The call is qualified because this class's own override calls EditValueToText and would
    // recurse without end.
    TcxCustomPopupEditProperties::EditValueToDisplayValue(Variant(Text), Shown, true);
    return VarToStr(Shown);
  }
  return cxDateTimeToLocaleText(FShowTime ? D : WholeDays(D));
}

void TcxCustomDateEditProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                          bool AEditFocused) {
  ADisplayValue = Variant(EditValueToText(AEditValue, AEditFocused));
}

// Works in four steps: read and normalize the text, apply DateOnError or the OnValidate handler,
// check the bounds, then settle the time of day in the editor. Text that is empty from the start
// leaves D at 0, while deNull sets it to NullDate; the last step uses this to decide whether the
// time survives.
void TcxCustomDateEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  auto* E = dynamic_cast<TcxCustomDateEdit*>(AEdit);
  AErrorText = cxLoadResourceString(&cxSDateError);
  TDateTime D = 0;
  bool HandlerChangedText = false;
  const bool ForMask = FInputKind == ikMask;
  try {
    const String Text = VarToStr(ADisplayValue);
    if (!IsEmptyDateText(Text)) {
      AError = !cxTextToDate(Text, D);
      if (AError) D = NullDate;
      else if (!FSaveTime) D = WholeDays(D);
      // Written back before OnValidate runs, so the handler sees the date spelled out and not a
      // typed word such as "today".
      ADisplayValue = Variant(cxDateTimeToText(ForMask, D));
    }
    // DateOnError applies only without a handler; with one, the handler decides through AError.
    if (!OnValidate) {
      // The replacement for an unreadable text also becomes the text, so that today is
      // really taken rather than the value cleared.
      if (AError && FDateOnError == deToday) {
        D = ::Date();
        ADisplayValue = Variant(cxDateTimeToText(ForMask, D));
        AError = false;
      } else if (AError && FDateOnError == deNull) {
        D = NullDate;
        ADisplayValue = Variant(String());
        AError = false;
      }
    } else {
      HandlerChangedText = DoValidate(ADisplayValue, AErrorText, AEdit, AError);
      if (!AError) {
        // The handler may have replaced the text, so it is read again. Text that was accepted but
        // cannot be read is an error after all.
        const String T = VarToStr(ADisplayValue);
        TDateTime H;
        if (!IsEmptyDateText(T)) {
          if (!cxTextToDate(T, H)) AError = true;
          else D = FSaveTime ? H : WholeDays(H);
        }
      }
    }
  } catch (const Exception&) {
    AError = true;
  }
  // A refused text gives way to what the editor currently displays, unless the handler supplied
  // its own text, which is kept.
  auto Refuse = [&] {
    if (!HandlerChangedText && E != nullptr) ADisplayValue = Variant(E->GetDisplayText());
  };
  if (AError) {
    Refuse();
    return;
  }
  // A missing editor is treated like one being destroyed, so E is dereferenced without a check
  // only where this is false.
  const bool Destroying = E == nullptr || E->ComponentState().Contains(csDestroying);
  if (D != NullDate && !IsEmptyDateText(VarToStr(ADisplayValue))) {
    if (!FSaveTime) D = WholeDays(D);
    // Bounds count only when the maximum is greater than the minimum, so equal bounds mean none.
    // Both ends are allowed: with 100 to 200, a D of 200 passes and 200.5 is refused.
    if (GetMaxValue() > GetMinValue() && (D < GetMinValue() || D > GetMaxValue())) {
      AError = true;
      GetValidateErrorText(1, AErrorText);
      Refuse();
      return;
    }
    if (!Destroying) {
      // A time of 0 counts as none given. With 0.75 stored, day 100 becomes 100.75 and 0.75 stays
      // stored; 100.25 keeps its own time, and 0.25 becomes the stored one.
      if (TimeOfDay(D) == 0 && E->StoredTime() != 0) D = WithTime(D, E->StoredTime());
      E->SetStoredTime(FSaveTime ? TimeOfDay(D) : 0);
      // The stored time may just have been added above, so it is cut off again when times are not
      // saved.
      if (!FSaveTime) D = WholeDays(D);
    }
    ADisplayValue = Variant(cxDateTimeToText(ForMask, D));
    return;
  }
  if (Destroying) return;
  if (D != NullDate && E->StoredTime() != 0 && FSaveTime) {
    // The date is gone but the time of day stays, on day 0.
    E->FKeepTimeOnly = true;
  } else {
    E->SetStoredTime(0);
  }
}

// ---------------------------------------------------------------------------------------------
// The editor

TcxCustomDateEdit::~TcxCustomDateEdit() {
  // The handler captures this editor, so it is detached before the calendar is torn down. The test
  // covers an editor whose AfterConstruction never created a calendar.
  if (FCalendar) FCalendar->OnCloseRequest = nullptr;
  FCalendar.reset();
}

void TcxCustomDateEdit::AfterConstruction() {
  TcxCustomPopupEdit::AfterConstruction();
  // Created without an owner, since the unique_ptr alone frees it. AfterConstruction is called by
  // hand because make_unique runs only the constructor.
  FCalendar = std::make_unique<TcxPopupCalendar>(nullptr);
  FCalendar->AfterConstruction();
  FCalendar->Edit = this;
  // The calendar asks from inside its own message handling: the popup closes afterwards.
  FCalendar->OnCloseRequest = [this](TObject*) {
    if (PopupWindow() != nullptr && PopupWindow()->HandleAllocated())
      PostMessage(PopupWindow()->Handle(), WM_CX_CLOSEPOPUP, 0, 0);
  };
  FCalendar->TodayButton()->LookAndFeel()->SetMasterLookAndFeel(PopupLookAndFeel());
  FCalendar->ClearButton()->LookAndFeel()->SetMasterLookAndFeel(PopupLookAndFeel());
  DateProperties()->SetPopupControl(FCalendar.get());
}

void TcxCustomDateEdit::Clear() { SetDate(NullDate); }

// Each new value replaces the stored time: 100.75 leaves 0.75 and -2.25 leaves 0.25, while a null
// value, or SaveTime being off, leaves 0. An editor being destroyed keeps what it had.
void TcxCustomDateEdit::InternalSetEditValue(const Variant& AValue, bool AFlag) {
  if (!ComponentState().Contains(csDestroying)) {
    FStoredTime = 0;
    if (DateProperties()->SaveTime()) {
      if (IsDateOrNumber(AValue)) {
        FStoredTime = TimeOfDay(AValue.AsDouble());
      } else if (AValue.VType() == varString) {
        TDateTime D;
        if (cxTextToDateTime(AValue.AsString(), D) && D != NullDate) FStoredTime = TimeOfDay(D);
      }
    }
  }
  TcxCustomPopupEdit::InternalSetEditValue(AValue, AFlag);
}

void TcxCustomDateEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) {
  const String Text = VarToStr(ADisplayValue);
  // Validation found the date cleared but a time worth keeping, so the value becomes the time
  // alone: 0.75 is 18:00 on day 0. The flag serves one conversion only.
  if (DateProperties()->IsEmptyDateText(Text) && FKeepTimeOnly) {
    FKeepTimeOnly = false;
    AEditValue = VarFromDateTime(FStoredTime);
    return;
  }
  FKeepTimeOnly = false;
  TcxCustomDateEditProperties* P = DateProperties();
  const Variant V = P->TextToEditValue(Text);
  if (V.IsNull()) {
    AEditValue = V;
    return;
  }
  TDateTime D = V.AsDouble();
  // Any time in the text is dropped in favor of the stored one, which is where
  // ValidateDisplayValue puts a typed time. Stored 0.25 turns day 100 into 100.25 and day -2 into
  // -2.25, since the time is added away from day 0.
  if (D != NullDate && P->SaveTime()) D = WithTime(WholeDays(D), FStoredTime);
  AEditValue = VarFromDateTime(D);
}

TDateTime TcxCustomDateEdit::Date() {
  const Variant V = EditValue();
  if (V.IsNull() || V.IsEmpty()) return NullDate;
  if (IsDateOrNumber(V)) return V.AsDouble();
  if (V.VType() == varString) {
    Variant E;
    // A string value takes the same path as typed text, so DateOnError and the stored time apply
    // to it. The call also clears FKeepTimeOnly.
    DisplayValueToEditValue(Variant(V.AsString()), E);
    return E.IsNull() ? NullDate : E.AsDouble();
  }
  return NullDate;
}

void TcxCustomDateEdit::SetDate(TDateTime Value) {
  if (Value == NullDate) {
    SetEditValue(Null());
    return;
  }
  // Only the day of Value is used. With 0.75 stored, passing 200.5 sets 200.75, or 200 when
  // SaveTime is off.
  TDateTime D = WholeDays(Value);
  if (DateProperties()->SaveTime()) D = WithTime(D, FStoredTime);
  SetEditValue(VarFromDateTime(D));
}

void TcxCustomDateEdit::ApplyValueBounds() {
  TcxCustomDateEditProperties* P = DateProperties();
  // Equal bounds mean no bounds, as in validation. With 100 to 200, a value of 250.5 becomes 200;
  // an editor without a date is left empty.
  if (!(P->MaxDate() > P->MinDate())) return;
  const TDateTime D = Date();
  if (D == NullDate) return;
  if (D < P->MinDate()) SetEditValue(VarFromDateTime(P->MinDate()));
  else if (D > P->MaxDate()) SetEditValue(VarFromDateTime(P->MaxDate()));
}

void TcxCustomDateEdit::CreatePopupWindow() {
  TcxCustomPopupEdit::CreatePopupWindow();
  PopupWindow()->SetModalMode(false);
}

void TcxCustomDateEdit::DropDown() {
  // The active properties are fetched anew on each call and may not be the object that got the
  // calendar in AfterConstruction, so it is handed over again before the popup opens.
  DateProperties()->SetPopupControl(FCalendar.get());
  TcxCustomPopupEdit::DropDown();
}

void TcxCustomDateEdit::SetupPopupWindow() {
  TcxCustomPopupEdit::SetupPopupWindow();
  TcxPopupCalendar& C = *FCalendar;
  C.HandleNeeded();
  C.SetColor(Style()->Color());
  const TcxLookAndFeelKind K = PopupLookAndFeel()->Kind();
  C.SetFlatLook(K == lfFlat || K == lfUltraFlat);
  C.SetVisibleButtons(DateProperties()->DateButtons());
  // Detached while the calendar is being filled, so that setting its selection is not taken for
  // the user's choice; the handler is connected again at the end.
  C.OnDateChosen = nullptr;
  // Kept with its time of day for ApplyCalendarDate. Without a date it stays NullDate and the
  // calendar merely opens on today, leaving the value alone.
  FDropDownDate = Date();
  const TDateTime D = FDropDownDate == NullDate ? ::Date() : FDropDownDate;
  C.SetMonthStart(WholeDays(D));
  C.SetSelectedDate(WholeDays(D));
  C.Font()->Assign(Style()->Font());
  C.CalculateLayout();
  C.OnDateChosen = [this](TObject* Sender) { ApplyCalendarDate(Sender); };
}

void TcxCustomDateEdit::PopupWindowShowed(TObject* Sender) {
  TcxCustomPopupEdit::PopupWindowShowed(Sender);
  FCalendar->CalculateLayout();
  FCalendar->UpdateHotCaption();
}

void TcxCustomDateEdit::ApplyCalendarDate(TObject* Sender) {
  (void)Sender;
  TDateTime D = FCalendar->SelectedDate();
  TcxCustomDateEditProperties* P = DateProperties();
  // The calendar supplies a day only. If the popup opened on 100.75 and day 105 is picked, the
  // value becomes 105.75.
  if (P->SaveTime() && D != NullDate) D = WithTime(D, TimeOfDay(FDropDownDate));
  // An equal value is not reason enough to stop: the text may have been edited since, and picking
  // the same day must then bring the proper text back. Only when the text matches too is there
  // nothing to do.
  if (Date() == D) {
    String Shown;
    try {
      Shown = P->EditValueToText(D == NullDate ? Null() : VarFromDateTime(D), IsEditFocused());
    } catch (const Exception&) {
      Shown = GetDisplayText() + " ";  // cannot match: go on and set the value
    }
    if (Shown == GetDisplayText()) return;
  }
  // Editing may be refused, so this comes before the value is touched.
  if (!DoEditing()) return;
  if (D != NullDate) {
    InternalSetEditValue(VarFromDateTime(D), true);
    SelectAll();
  } else {
    InternalSetEditValue(Null(), true);
  }
  SetEditModified(true);
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/ui/ControlTypeInfo.h"
#include "suite/editors/cxEditPublished.h"

// The names follow the order of the values in the enum's declaration; a value added there needs
// its name at the same place here.
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TDateOnError, "deNoChange", "deToday", "deNull")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxInputKind, "ikStandard", "ikMask", "ikRegExpr")

TRAVEL_PUBLISHED(TcxDateEditProperties) {
  using S = TcxDateEditProperties;
  // Written only when it differs from what the locale and ShowTime would give by themselves.
  P.Property("DateButtons", &S::DateButtons, &S::SetDateButtons).Stored(&S::IsDateButtonsStored);
  // The defaults given for DateOnError, InputKind, SaveTime and ShowTime repeat the initial values
  // of their fields. The two must change together, or a value omitted as default would load back
  // as a different one.
  P.Property("DateOnError", &S::DateOnError, &S::SetDateOnError).Default(deNoChange);
  P.Property("InputKind", &S::InputKind, &S::SetInputKind).Default(ikRegExpr);
  // MinDate and MaxDate are the inherited value bounds under other names. Whether they are stored
  // follows the assigned flags and not the number, so a bound explicitly set to 0 can still be
  // written.
  P.Property("MinDate", [](S& O) { return O.MinDate(); }, [](S& O, double V) { O.SetMinDate(V); })
      .Stored([](const S& O) { return O.GetAssignedValues()->MinValue; });
  P.Property("MaxDate", [](S& O) { return O.MaxDate(); }, [](S& O, double V) { O.SetMaxDate(V); })
      .Stored([](const S& O) { return O.GetAssignedValues()->MaxValue; });
  P.Property("SaveTime", &S::SaveTime, &S::SetSaveTime).Default(true);
  P.Property("ShowTime", &S::ShowTime, &S::SetShowTime).Default(true);
  PublishAlignment(P);
  PublishButtonGlyph(P);
  P.Property("ImmediatePost", &S::ImmediatePost, &S::SetImmediatePost).Default(false);
  PublishReadOnly(P);
  PublishUseLeftAlignmentOnEditing(P);
  P.Property("ValidateOnEnter", &S::ValidateOnEnter, &S::SetValidateOnEnter).Default(true);
  P.Property("OnChange", &S::OnChange);
  P.Property("OnCloseUp", &S::OnCloseUp);
  P.Property("OnEditValueChanged", &S::OnEditValueChanged);
  P.Property("OnInitPopup", &S::OnInitPopup);
  P.Property("OnPopup", &S::OnPopup);
  P.Property("OnValidate", &S::OnValidate);
}

TRAVEL_PUBLISHED(TcxDateEdit) {
  using E = TcxDateEdit;
  P.Property("Properties", &E::Properties, [](E& O, TcxDateEditProperties* V) { O.SetProperties(V); });
  // The date is the value seen another way: the value is what is stored.
  P.Property("Date", [](E& O) { return O.Date(); }, [](E& O, double V) { O.SetDate(V); })
      .Type(TypeInfoTDateTime())
      .Stored(false);
  PublishTextEditorControlMembers(P);
}
