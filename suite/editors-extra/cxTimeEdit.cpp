/*
 * Edits a time of day as masked text on top of a spin editor. The edit value is a date-time
 * number, days before the point and time after it, while spinning counts whole seconds of the day;
 * GetValue and SetValue convert between the two. The text holds only the time, so the editor keeps
 * the date in FStoredDate and joins it on again whenever text or seconds become a value. Display
 * format, mask and the position arithmetic share one layout (hours at 0, minutes at 3, seconds at
 * 6, then the designator), so they must change together. The 12-hour masks are shared by all
 * editors and rebuilt when regional settings change.
 */
#include "suite/editors-extra/cxTimeEdit.h"

#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/WinApi.h"
#include "suite/editors/cxFormats.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxTimeEditProperties, TcxCustomTimeEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomTimeEdit, TcxCustomSpinEdit)
TRAVEL_IMPLEMENT_CLASS(TcxTimeEdit, TcxCustomTimeEdit)

inline constexpr TResStringRec scxSEditRepositoryTimeItem{64831, "TimeEdit|Represents an editor displaying time values"};

namespace {
// First index is 0 for the 12-hour form and 1 for the 24-hour form, the second is the
// TcxTimeEditTimeFormat value. TimePartAt finds the part under the caret from these letters, so
// every part must stay two letters wide.
const char* const TimeDisplayFormats[2][3] = {{"hh:nn:ss ampm", "hh:nn ampm", "hh ampm"},
                                              {"hh:nn:ss", "hh:nn", "hh"}};
const char* const TimeEdit24HourMasks[3] = {"00:00:00;1;0", "00:00;1;0", "00;1;0"};
// Starting values only: UpdateTimeMasks overwrites all three as soon as the listener is built.
String GTimeEdit12HourMasks[3] = {"00:00:00 LL;1;0", "00:00 LL;1;0", "00 LL;1;0"};

// Step sizes in seconds by part.
constexpr int StepHour = 3600, StepMin = 60, StepSec = 1, StepAMPM = 43200;

// Needed because a region with an empty designator leaves the blank before it: "09:30 " becomes
// "09:30". Only blanks at the end go.
String TrimRight(const String& S) {
  size_t N = S.size();
  while (N > 0 && S[N - 1] == ' ') --N;
  return S.substr(0, N);
}

// Strings are left out on purpose, since callers parse them separately.
bool IsTimeDateOrNumber(const Variant& V) {
  switch (V.VType()) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency: case varDate:
    case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return true;
    default: return false;
  }
}

bool IsBlankTime(const Variant& V) { return V.IsNull() || V.IsEmpty(); }

// The value as a date-time: numbers and dates as they are, strings by the runtime's reading.
bool ValueToDateTime(const Variant& V, TDateTime& AResult) {
  // A number counts days: 1.5 is noon on day 1.
  if (IsTimeDateOrNumber(V)) {
    AResult = V.AsDouble();
    return true;
  }
  if (V.VType() == varString) return TryStrToDateTime(V.AsString(), AResult);
  return false;
}

// Gives the time of day on either side of day zero. A negative date-time counts its time away from
// zero, so -2.25 is 06:00 on day -2 and yields 0.25.
double FracAbs(double X) { return std::fabs(X - std::trunc(X)); }

// Keeps the masks in step with the regional AM/PM texts.
class TcxTimeEditFormatListener : public IcxFormatChangeListener {
public:
  TcxTimeEditFormatListener() {
    // The masks are built before the listener joins, so they hold the current designator even if
    // no change is ever announced.
    UpdateTimeMasks();
    cxFormatController()->AddListener(this);
  }
  ~TcxTimeEditFormatListener() override {
    // This static object is destroyed at program exit, when there may be no controller left to
    // leave; hence the null check.
    if (TcxFormatController* C = cxExistingFormatController()) C->RemoveListener(this);
  }
  void FormatSettingsChanged() override { UpdateTimeMasks(); }
};

TcxTimeEditFormatListener& FormatListener() {
  // Built on the first call and once only. The properties constructor and TimeEdit12HourMask both
  // call this just to make sure the masks exist.
  static TcxTimeEditFormatListener Listener;
  return Listener;
}

// The constant exists for its initializer, which registers the properties class during static
// initialization.
const bool GTimeEditRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxTimeEditProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryTimeItem));
  return true;
}();
}  // namespace

void UpdateTimeMasks() {
  // Noon in the 12-hour form gives the designator's shape: a blank stays blank, any other
  // character becomes an optional character of the mask.
  const String Noon = FormatDateTime("hh:mm:ss AMPM", 1.5);
  // With "PM" as designator, noon reads "12:00:00 PM"; the characters from index 8 on give " cc",
  // and the masks become "00:00:00 cc;1;0", "00:00 cc;1;0" and "00 cc;1;0". With an empty
  // designator only the blank is left, which is trimmed away.
  String Pattern;
  // One mask character per character of the designator (a Chinese one takes several bytes).
  const std::u32string Chars = Utf8ToUtf32(Noon);
  for (size_t I = 8; I < Chars.size(); ++I) Pattern += Chars[I] == U' ' ? ' ' : 'c';
  Pattern = TrimRight(Pattern);
  // Digits and colons kept for each format, in enum order; the same numbers as in
  // TimeDigitsLength.
  const size_t Lengths[3] = {8, 5, 2};
  for (int I = 0; I < 3; ++I) GTimeEdit12HourMasks[I] = String("00:00:00").substr(0, Lengths[I]) + Pattern + ";1;0";
}

String TimeEdit12HourMask(TcxTimeEditTimeFormat AFormat) {
  FormatListener();
  return GTimeEdit12HourMasks[AFormat];
}

// ---------------------------------------------------------------------------------------------
// Properties

TcxCustomTimeEditProperties::TcxCustomTimeEditProperties(TPersistent* AOwner) : TcxCustomSpinEditProperties(AOwner) {
  FormatListener();
}

void TcxCustomTimeEditProperties::AfterConstruction() {
  TcxCustomSpinEditProperties::AfterConstruction();
  SetValueType(vtFloat);
  SetIncrement(1.0);
  // The limits are in seconds of the day, not in days: 86399 is 23:59:59.
  SetMinValue(0);
  SetMaxValue(86399);
  SetIgnoreMaskBlank(true);
  SetAlwaysShowBlanksAndLiterals(true);
  SetBeepOnError(false);
  UpdateTimeEditMask();
}

void TcxCustomTimeEditProperties::Assign(TPersistent* Source) {
  // The fields are copied directly rather than through their setters, so the mask is rebuilt once,
  // after both the format and the 12/24-hour choice are in place. A source of another class hands
  // over only what the base copies.
  BeginUpdate();
  TcxCustomSpinEditProperties::Assign(Source);
  if (auto* S = dynamic_cast<TcxCustomTimeEditProperties*>(Source)) {
    FShowDate = S->FShowDate;
    FTimeFormat = S->FTimeFormat;
    FUse24HourFormat = S->FUse24HourFormat;
    UpdateTimeEditMask();
  }
  EndUpdate();
}

void TcxCustomTimeEditProperties::SetTimeFormat(TcxTimeEditTimeFormat Value) {
  if (FTimeFormat == Value) return;
  FTimeFormat = Value;
  UpdateTimeEditMask();
  Changed();
}

void TcxCustomTimeEditProperties::SetUse24HourFormat(bool Value) {
  if (FUse24HourFormat == Value) return;
  FUse24HourFormat = Value;
  UpdateTimeEditMask();
  Changed();
}

void TcxCustomTimeEditProperties::SetShowDate(bool Value) {
  if (FShowDate == Value) return;
  FShowDate = Value;
  // No mask update here: the date appears only in the unfocused text, which the mask does not
  // shape.
  Changed();
}

String TcxCustomTimeEditProperties::TimeDisplayFormat() const {
  return TimeDisplayFormats[FUse24HourFormat ? 1 : 0][FTimeFormat];
}

String TcxCustomTimeEditProperties::TimeEditMask() const {
  return FUse24HourFormat ? String(TimeEdit24HourMasks[FTimeFormat]) : TimeEdit12HourMask(FTimeFormat);
}

int TcxCustomTimeEditProperties::TimeDigitsLength() const {
  // Length of the text up to the designator: "09:30" is 5. Whatever lies beyond it is treated as
  // AM/PM.
  static const int Lengths[3] = {8, 5, 2};
  return Lengths[FTimeFormat];
}

void TcxCustomTimeEditProperties::UpdateTimeEditMask() {
  SetMaskKind(emkStandard);
  SetEditMask(TimeEditMask());
}

void TcxCustomTimeEditProperties::FormatChanged() {
  // The first time properties of a run joined the format controller before the listener
  // that rebuilds the masks, and so hear of a change first: the masks are rebuilt here too.
  UpdateTimeMasks();
  BeginUpdate();
  UpdateTimeEditMask();
  EndUpdate();
}

TClass TcxCustomTimeEditProperties::GetEditClass() { return TcxTimeEdit::StaticClass(); }

String TcxCustomTimeEditProperties::TimeToDisplayText(TDateTime AValue, bool AEditFocused) {
  String Text;
  // While focused the text must fit the mask, so the date is never shown then. Otherwise a data
  // storage provider gets the system's date and time texts, and ShowDate adds the date only if
  // there is one: 0.5 still shows as a time alone.
  if (AEditFocused) {
    Text = FormatDateTime(TimeDisplayFormat(), AValue);
  } else {
    IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
    if (P != nullptr && P->IsDataStorage()) Text = FShowDate ? DateTimeToStr(AValue) : TimeToStr(AValue);
    else if (FShowDate && std::trunc(AValue) != 0) Text = DateTimeToStr(AValue);
    else Text = FormatDateTime(TimeDisplayFormat(), AValue);
  }
  return TrimRight(Text);
}

void TcxCustomTimeEditProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                          bool AEditFocused) {
  if (IsBlankTime(AEditValue)) {
    // A blank value shows as midnight while being edited, so the mask has digits to type over, and
    // as an empty text otherwise.
    ADisplayValue = Variant(AEditFocused ? TrimRight(FormatDateTime(TimeDisplayFormat(), 0)) : String());
    return;
  }
  if (!IsTimeDateOrNumber(AEditValue) && AEditValue.VType() != varString)
    throw EConvertError(cxLoadResourceString(&cxSEditTimeConvertError));
  TDateTime Value;
  // A text that does not read as a date-time shows the current moment instead.
  if (!ValueToDateTime(AEditValue, Value)) Value = Now();
  ADisplayValue = Variant(TimeToDisplayText(Value, AEditFocused));
}

bool TcxCustomTimeEditProperties::IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) {
  (void)AEditFocused;
  TDateTime Value;
  if (!TryStrToDateTime(VarToStr(ADisplayValue), Value)) return false;
  // The caller's text is rewritten in the display format, which drops any date and, in the shorter
  // formats, the seconds. IsEditValueValid passes string values through here too, so they are
  // rewritten as well.
  ADisplayValue = Variant(TrimRight(FormatDateTime(TimeDisplayFormat(), Value)));
  return true;
}

bool TcxCustomTimeEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  if (IsBlankTime(AEditValue) || IsTimeDateOrNumber(AEditValue)) return true;
  if (AEditValue.VType() == varString) return IsDisplayValueValid(AEditValue, AEditFocused);
  return false;
}

Variant TcxCustomTimeEditProperties::GetEmptyDisplayValue() {
  return Variant(TrimRight(FormatDateTime(TimeDisplayFormat(), 0)));
}

void TcxCustomTimeEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  // A message already supplied is kept. The call below goes straight to TcxCustomEditProperties,
  // passing over the spin properties.
  if (AErrorText.empty()) AErrorText = cxLoadResourceString(&cxSEditTimeConvertError);
  TcxCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// ---------------------------------------------------------------------------------------------
// Editor

void TcxCustomTimeEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) {
  TcxCustomTimeEditProperties* P = TimeProperties();
  String Text = VarToStr(ADisplayValue);
  String Designator;
  if (!P->Use24HourFormat()) {
    // Splits the text by position. For "09 PM" in the hour format N is 2, giving "09" and "PM";
    // the hour is then completed to "09:00" and read as "09:00 PM", which is 0.875.
    const size_t N = static_cast<size_t>(P->TimeDigitsLength());
    Designator = Text.size() > N ? Trim(Text.substr(N)) : String();
    Text = Trim(Text.substr(0, N));
  }
  Text = Trim(Text);
  if (Text.size() == 2) Text += ":00";
  if (!Designator.empty()) Text += " " + Designator;
  TDateTime Time = 0;
  // Text that does not read as a time counts as midnight instead of raising an error.
  if (!TryStrToTime(Text, Time)) Time = 0;
  // On a negative date the time is subtracted, the reverse of FracAbs: day -2 at 06:00 is -2.25.
  // Adding would give -1.75, which is 18:00 on day -1.
  const double Value = FStoredDate < 0 ? FStoredDate - Time : FStoredDate + Time;
  AEditValue = Value != 0 ? VarFromDateTime(Value) : Variant(0.0);
}

void TcxCustomTimeEdit::InternalSetEditValue(const Variant& AValue, bool AFlag) {
  TDateTime Value;
  // Remembers the date before the base takes the value, because the text cannot give it back
  // later. A blank or unreadable value resets it to 0. Value is read only if the conversion
  // succeeded.
  FStoredDate = !IsBlankTime(AValue) && ValueToDateTime(AValue, Value) ? std::trunc(Value) : 0;
  TcxCustomSpinEdit::InternalSetEditValue(AValue, AFlag);
}

TDateTime TcxCustomTimeEdit::Time() {
  Variant V;
  // While focused the text may be ahead of the stored value, so the time comes from what is on
  // screen.
  if (IsEditFocused()) {
    DisplayValueToEditValue(Variant(GetDisplayText()), V);
  } else {
    V = GetEditValue();
  }
  TDateTime Value;
  // A null value reads as midnight.
  if (IsBlankTime(V) || !ValueToDateTime(V, Value)) return 0;
  return FracAbs(Value);
}

void TcxCustomTimeEdit::SetTime(TDateTime Value) {
  // Whole days in the argument are dropped; the date stays the one in FStoredDate.
  const double T = FracAbs(Value);
  SetEditValue(VarFromDateTime(FStoredDate < 0 ? FStoredDate - T : FStoredDate + T));
}

int TcxCustomTimeEdit::SecondsOfText(const String& AText) {
  TcxCustomTimeEditProperties* P = TimeProperties();
  // Reads up to two digits at a fixed position. Blanks and other characters are skipped and a
  // missing part counts as 0, so half-typed text still gives a number.
  auto Number = [&](size_t From) {
    int R = 0;
    for (size_t I = From; I < From + 2 && I < AText.size(); ++I)
      if (AText[I] >= '0' && AText[I] <= '9') R = R * 10 + (AText[I] - '0');
    return R;
  };
  int Hours = Number(0);
  // Twelve o'clock is hour 0 of its half: 12:30 AM is 1800 seconds, and 12:30 PM is 1800 + 43200 =
  // 45000.
  if (!P->Use24HourFormat()) Hours %= 12;
  int Result = Hours * 3600;
  if (P->TimeFormat() != tfHour) Result += Number(3) * 60;
  if (P->TimeFormat() == tfHourMinSec) Result += Number(6);
  // The half of the day is told by the end of the text. An empty PM text must be ruled out first,
  // since it would match every text.
  const String& PM = FormatSettings.TimePMString;
  if (!P->Use24HourFormat() && !PM.empty() && AText.size() >= PM.size() &&
      AText.compare(AText.size() - PM.size(), PM.size(), PM) == 0)
    Result += 43200;
  return Result;
}

Variant TcxCustomTimeEdit::GetValue() {
  if (IsEditFocused()) return Variant(double(SecondsOfText(GetDisplayText())));
  // Rounded because most seconds have no exact day fraction; the spin arithmetic needs whole
  // seconds.
  return Variant(std::round(Time() * 86400));
}

String TcxCustomTimeEdit::GetValueDisplayText(const Variant& V) {
  return TimeProperties()->TimeToDisplayText(V.AsDouble() / 86400, IsEditFocused());
}

void TcxCustomTimeEdit::SetValue(const Variant& V) {
  // The value is in seconds here, unlike the edit value. Null and text are ignored.
  if (IsTimeDateOrNumber(V)) SetTime(V.AsDouble() / 86400);
}

TcxTimePart TcxCustomTimeEdit::GetTimePart() {
  IcxInnerTextEdit* I = InnerTextEdit();
  // The end of the selection decides, not its start; SelectTimePart relies on this.
  return TimePartAt(I != nullptr ? I->GetSelStart() + I->GetSelLength() : 0);
}

TcxTimePart TcxCustomTimeEdit::TimePartAt(int Pos) {
  TcxCustomTimeEditProperties* P = TimeProperties();
  // Pos counts the characters before the caret, so the character at Pos - 1 names the part. In
  // "HH:NN:SS" position 4 falls on N, while position 3 falls on the colon and steps back to H.
  // Position 0 takes the first part.
  if (P->GetMaxLength() > 0 && Pos > P->GetMaxLength()) Pos = P->GetMaxLength();
  if (Pos > P->TimeDigitsLength()) return tpAMPM;
  const String Format = UpperCase(P->TimeDisplayFormat());
  auto PartOf = [](char C) { return C == 'H' ? tpHour : C == 'N' ? tpMin : tpSec; };
  if (Pos == 0) return PartOf(Format[0]);
  char C = Format[Pos - 1];
  if (C != 'H' && C != 'N' && C != 'S' && Pos >= 2) C = Format[Pos - 2];
  return PartOf(C);
}

void TcxCustomTimeEdit::SelectTimePart(TcxTimePart APart) {
  IcxInnerTextEdit* I = InnerTextEdit();
  if (I == nullptr) return;
  const String Text = GetDisplayText();
  if (APart == tpAMPM) {
    const size_t Digits = static_cast<size_t>(TimeProperties()->TimeDigitsLength());
    size_t Start = Digits;
    while (Start < Text.size() && Text[Start] == ' ') ++Start;
    // The digits and blanks before the designator are one byte each; its own characters may not be.
    I->SetSelStart(static_cast<int>(Start));
    // The length is in characters, not bytes. The limit on Start keeps substr inside a text
    // shorter than its digits, such as an empty one.
    I->SetSelLength(Utf8Length(Text.substr(std::min(Start, Text.size()))));
    return;
  }
  // The second digit of the part.
  const int Start = APart == tpHour ? 1 : APart == tpMin ? 4 : 7;
  I->SetSelStart(Start);
  I->SetSelLength(1);
}

double TcxCustomTimeEdit::GetIncrement(int AKind) {
  const bool Down = AKind == skDown || AKind == skFastDown;
  const bool Fast = AKind == skFastDown || AKind == skFastUp;
  double Step = StepSec;
  // Steps are in seconds. A fast spin moves minutes and seconds by ten, but hours still by one.
  switch (GetTimePart()) {
    case tpHour: Step = StepHour; break;
    case tpMin: Step = Fast ? 10 * StepMin : StepMin; break;
    case tpSec: Step = Fast ? 10 * StepSec : StepSec; break;
    case tpAMPM:
      // Both directions toggle between the halves of the day.
      return GetValue().AsDouble() >= StepAMPM ? -StepAMPM : StepAMPM;
  }
  return Down ? -Step : Step;
}

bool TcxCustomTimeEdit::DoSpin(int AKind) {
  // The part to step is chosen by where the caret ends: a caret just after a colon stands
  // before the next part's digits, and that is the part the user means.
  if (HandleAllocated()) {
    // The selection must be set before the base spins, because GetIncrement reads the part from
    // it. At End 3, just after the first colon, TimePartAt alone would answer hours; the limits
    // here choose minutes.
    IcxInnerTextEdit* I = InnerTextEdit();
    const int End = I != nullptr ? I->GetSelStart() + I->GetSelLength() : 0;
    if (GetTimePart() == tpAMPM) SelectTimePart(tpAMPM);
    else SelectTimePart(End < 3 ? tpHour : End < 6 ? tpMin : tpSec);
  }
  return TcxCustomSpinEdit::DoSpin(AKind);
}

bool TcxCustomTimeEdit::IsValidChar(char32_t AChar) {
  if (AChar == 8 || AChar == '.') return true;
  IcxInnerTextEdit* I = InnerTextEdit();
  const int Caret = I != nullptr ? I->GetSelStart() : 0;
  TcxCustomTimeEditProperties* P = TimeProperties();
  // A typed character lands on the character at the caret, whatever is selected after it:
  // its part decides, so that a bare caret before a minutes digit is checked as minutes.
  switch (TimePartAt(Caret + 1)) {
    case tpHour: {
      if (AChar < '0' || AChar > '9') return false;
      String Hours = GetDisplayText().substr(0, 2);
      while (Hours.size() < 2) Hours += '0';
      // A digit typed at the colon after the hours replaces neither hour digit, so there is
      // nothing to check.
      if (Caret < 0 || Caret > 1) return true;
      // Tests the hour as it would read after the keystroke: with "19" in the 24-hour form, a 2 at
      // the first digit gives 29 and is refused, while a 0 gives 09 and passes.
      Hours[static_cast<size_t>(Caret)] = static_cast<char>(AChar);
      for (char& C : Hours)
        if (C < '0' || C > '9') C = '0';
      const int H = (Hours[0] - '0') * 10 + (Hours[1] - '0');
      return P->Use24HourFormat() ? H <= 23 : H >= 1 && H <= 12;
    }
    case tpMin:
      if (AChar < '0' || AChar > '9') return false;
      // Position 3 is the tens digit of the minutes, so it stops at 5; the ones digit may be
      // anything. Seconds follow the same rule at position 6.
      return Caret != 3 || AChar <= '5';
    case tpSec:
      if (AChar < '0' || AChar > '9') return false;
      return Caret != 6 || AChar <= '5';
    // The designator takes control characters only; its half of the day is switched by spinning.
    case tpAMPM: return AChar < 32;
  }
  return false;
}

void TcxCustomTimeEdit::ApplyDisplayValue(const Variant& AValue) {
  // The 12-hour mask would fill an empty text with its blanks and a designator; it stays empty.
  if (!TimeProperties()->Use24HourFormat() && VarToStr(AValue).empty()) {
    TcxCustomTextEdit::ApplyDisplayValue(AValue);
    return;
  }
  TcxCustomSpinEdit::ApplyDisplayValue(AValue);
}

void TcxCustomTimeEdit::PropertiesChanged(TObject* Sender) {
  // Skipped while focused, so that a property change does not overwrite text being typed.
  if (!IsEditFocused()) UpdateTextFromEditValue();
  TcxCustomSpinEdit::PropertiesChanged(Sender);
  if (IcxInnerTextEdit* I = InnerTextEdit()) {
    // Puts the caret at the end, counted in characters because a designator may take several bytes
    // each.
    I->SetSelStart(int(Utf8Length(GetDisplayText())));
    I->SetSelLength(0);
  }
}

void TcxCustomTimeEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (GetTimePart() == tpAMPM) {
    IcxInnerTextEdit* I = InnerTextEdit();
    if (Key == VK_BACK && I != nullptr) {
      const String Text = GetDisplayText();
      size_t Start = static_cast<size_t>(TimeProperties()->TimeDigitsLength());
      while (Start < Text.size() && Text[Start] == ' ') ++Start;
      // Inside the designator Backspace only moves the caret one character left. At its first
      // character the key goes on to the base instead.
      if (static_cast<size_t>(I->GetSelStart()) != Start) {
        I->SetSelLength(0);
        I->SetSelStart(std::max(0, I->GetSelStart() - 1));
        // Clearing Key stops the key-down, but the character 8 of the same keystroke still arrives
        // in DoEditKeyPress, which uses this flag to swallow it.
        FSkipBackspace = true;
        Key = 0;
        return;
      }
    } else if (Key == VK_DELETE) {
      // The designator is not deleted: a cell's host may still want the key.
      DoInplaceKeyDown(Key, Shift);
      Key = 0;
      return;
    }
  }
  TcxCustomSpinEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomTimeEdit::DoEditKeyPress(char32_t& Key) {
  if (FSkipBackspace && Key == 8) {
    FSkipBackspace = false;
    Key = 0;
    return;
  }
  // Cleared on any other character, so a leftover flag cannot swallow a later Backspace.
  FSkipBackspace = false;
  TcxCustomSpinEdit::DoEditKeyPress(Key);
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "suite/editors/cxEditPublished.h"

#include "suite/editors-extra/cxEditorControlPublished.h"

// The names follow the enum's order, which also indexes the format, mask and length tables.
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxTimeEditTimeFormat, "tfHourMinSec", "tfHourMin", "tfHour")

TRAVEL_PUBLISHED(TcxTimeEditProperties) {
  using S = TcxTimeEditProperties;
  P.Property("TimeFormat", &S::TimeFormat, &S::SetTimeFormat).Default(tfHourMinSec);
  P.Property("Use24HourFormat", &S::Use24HourFormat, &S::SetUse24HourFormat).Default(true);
  P.Property("ShowDate", &S::ShowDate, &S::SetShowDate).Default(false);
  PublishAlignment(P);
  P.Property("AutoSelect", &S::AutoSelect, &S::SetAutoSelect).Default(true);
  // Agrees with the false set in AfterConstruction; change both together so that the declared
  // default stays what a new object has.
  P.Property("BeepOnError", &S::BeepOnError, &S::SetBeepOnError).Default(false);
  P.Property("HideSelection", &S::HideSelection, &S::SetHideSelection).Default(true);
  P.Property("ImmediatePost", &S::ImmediatePost, &S::SetImmediatePost).Default(false);
  PublishReadOnly(P);
  P.Property("UseCtrlIncrement", &S::UseCtrlIncrement, &S::SetUseCtrlIncrement).Default(false);
  PublishUseLeftAlignmentOnEditing(P);
  P.Property("ValidateOnEnter", &S::ValidateOnEnter, &S::SetValidateOnEnter).Default(true);
  P.Property("OnChange", &S::OnChange);
  P.Property("OnEditValueChanged", &S::OnEditValueChanged);
  P.Property("OnValidate", &S::OnValidate);
}

TRAVEL_PUBLISHED(TcxTimeEdit) {
  using E = TcxTimeEdit;
  P.Property("Properties", &E::Properties, [](E& O, TcxTimeEditProperties* V) { O.SetProperties(V); });
  // The time of day is the value seen another way: the value is what is stored.
  P.Property("Time", [](E& O) { return O.Time(); }, [](E& O, double V) { O.SetTime(V); })
      .Type(TypeInfoTDateTime())
      .Stored(false);
  travel::editors::published::EditValue(P);
  // The usual editor members, OnMouseEnter and OnMouseLeave among their mouse events.
  PublishTextEditorControlMembers(P);
}
