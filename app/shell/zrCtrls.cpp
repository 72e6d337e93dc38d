#include "app/shell/zrCtrls.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/db/Fields.h"
#include "platform/gfx/Colors.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/ControlTypeInfo.h"
#include "platform/ui/Forms.h"

TRAVEL_IMPLEMENT_CLASS(TzrEdit, TEdit)
TRAVEL_IMPLEMENT_CLASS(TzrComboBox, TComboBox)
TRAVEL_IMPLEMENT_CLASS(TzrMemo, TMemo)
TRAVEL_IMPLEMENT_CLASS(TzrDateTimePicker, TDateTimePicker)
TRAVEL_IMPLEMENT_CLASS(TzrPopupMenu, TPopupMenu)
TRAVEL_IMPLEMENT_CLASS(TzrMenuItem, TMenuItem)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TEditType, "etFree", "etNumber", "etInteger")

// The typed values are views of the text, which the form stores: they are read and set by
// name but not stored again (an edit whose text is no number could not be written at all,
// and each value read back would overwrite the text in turn).
TRAVEL_PUBLISHED(TzrEdit) {
  using E = TzrEdit;
  P.Property("Alignment", &E::Alignment, &E::SetAlignment).Default(taLeftJustify);
  P.Property("ColorOnEnter", &E::ColorOnEnter, &E::SetColorOnEnter).Type(TypeInfoTColor()).Default(zrColorOnEnter);
  P.Property("ColorOnReadOnly", &E::ColorOnReadOnly, &E::SetColorOnReadOnly)
      .Type(TypeInfoTColor())
      .Default(zrColorOnReadOnly);
  P.Property("TabOnEnter", &E::TabOnEnter, &E::SetTabOnEnter).Default(true);
  P.Property("EditType", &E::EditType, &E::SetEditType).Default(etFree);
  P.Property("AsDouble", &E::AsDouble, &E::SetAsDouble).Stored(false);
  P.Property("AsInteger", &E::AsInteger, &E::SetAsInteger).Stored(false);
  P.Property("AsDate", &E::AsDate, &E::SetAsDate).Stored(false);
  P.Property("AsDateTime", &E::AsDateTime, &E::SetAsDateTime).Stored(false);
  P.Property("AsVariant", &E::AsVariant, &E::SetAsVariant).Stored(false);
}

// The value is stored once, as AsDateTime (Null for an unticked box); AsDate and AsTime
// are its parts.
TRAVEL_PUBLISHED(TzrDateTimePicker) {
  using D = TzrDateTimePicker;
  P.Property("AsDate", &D::AsDate, &D::SetAsDate).Stored(false);
  P.Property("AsTime", &D::AsTime, &D::SetAsTime).Stored(false);
  P.Property("AsDateTime", &D::AsDateTime, &D::SetAsDateTime);
}

namespace {

String NotA(const String& Text, const char* What) { return Format("\"%s\" 不是有效的%s.", {Text, String(What)}); }

[[noreturn]] void RaiseNotA(const String& Text, const char* What) { throw Exception(NotA(Text, What)); }

// A number as the program's number fields take it, the plain amount that their keys (no
// minus sign) leave to type: decimal digits, for a fraction with one "." among or around
// them (".5", "5."). A sign, a blank, a group separator, an exponent or a full-width digit
// makes the text no number: "-50" and "1e3" are refused, never read as -50 or 1000.
bool IsPlainNumber(const String& Text, bool Fraction) {
  bool digit = false, point = false;
  for (char c : Text) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c == '.' && Fraction && !point) point = true;
    else return false;
  }
  return digit;
}

// The plain number's settings: its point is the decimal separator whatever the desktop's.
TFormatSettings PlainNumberSettings() {
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = '.';
  return fs;
}

bool ReadPlainNumber(const String& Text, double& Value) {
  return IsPlainNumber(Text, true) && TryStrToFloat(Text, Value, PlainNumberSettings());
}

bool ReadPlainWhole(const String& Text, Int64& Value) {
  return IsPlainNumber(Text, false) && TryDecimalStrToInt64(Text, Value);
}

// The shortest text of the number; one that it would give in scientific form (1E15, 1E-5)
// is written in plain digits, as the field shows amounts.
String NumberText(double Value) {
  String text = FloatToStr(Value);
  if (text.find('E') != String::npos && std::isfinite(Value)) {
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed);
    if (end.ec == std::errc()) text.assign(buffer, end.ptr);
  }
  return text;
}

// A stored form makes the program's controls by their class names.
[[maybe_unused]] const bool kzrCtrlsRegistered = [] {
  RegisterClasses({TzrEdit::StaticClass(), TzrComboBox::StaticClass(), TzrMemo::StaticClass(),
                   TzrDateTimePicker::StaticClass(), TzrPopupMenu::StaticClass(), TzrMenuItem::StaticClass()});
  return true;
}();
}  // namespace

const char* const zrWholeNumbersHint = "此栏只能填写整数";
const char* const zrNumbersHint = "此栏只能填写数字";

void NoticeRefusedKey(bool WholeNumbers) {
  MessageBeep(0);
  Application->SetHint(WholeNumbers ? zrWholeNumbersHint : zrNumbersHint);
}

String FieldCaption(TWinControl* Control) {
  if (TWinControl* parent = Control->Parent())
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* label = dynamic_cast<TLabel*>(parent->Controls(i)); label != nullptr && label->FocusControl() == Control) {
        String caption = label->Caption();
        for (const char* colon : {":", "："})
          if (caption.size() >= std::strlen(colon) && caption.compare(caption.size() - std::strlen(colon), String::npos, colon) == 0)
            caption.resize(caption.size() - std::strlen(colon));
        return caption;
      }
  return Control->Name();
}

void ShowFieldValueNotice(const EFieldValue& E) {
  MessageDlg("\r" + E.Message() + "\t", mtInformation, TMsgDlgButtons{mbOK});
  if (E.Control->CanFocus()) E.Control->SetFocus();
}

String TypedTextRefusal(const TField* Field, const String& Text) {
  if (Field == nullptr || Text.empty()) return String();
  auto whole = [&](Int64 Lo, Int64 Hi) {
    Int64 v = 0;
    return ReadPlainWhole(Text, v) && v >= Lo && v <= Hi;
  };
  double d = 0;
  Currency c;
  TDateTime t = 0;
  switch (Field->DataType()) {
    case ftSmallint: return whole(-32768, 32767) ? String() : NotA(Text, "整数");
    case ftWord: return whole(0, 65535) ? String() : NotA(Text, "整数");
    case ftInteger:
    case ftAutoInc: return whole(INT32_MIN, INT32_MAX) ? String() : NotA(Text, "整数");
    case ftLargeint: return whole(INT64_MIN, INT64_MAX) ? String() : NotA(Text, "整数");
    case ftFloat: return ReadPlainNumber(Text, d) ? String() : NotA(Text, "数字");
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return IsPlainNumber(Text, true) && TryStrToCurr(Text, c, PlainNumberSettings()) ? String() : NotA(Text, "数字");
    case ftDate: return TryStrToDate(Text, t) ? String() : NotA(Text, "日期");
    case ftTime: return TryStrToTime(Text, t) ? String() : NotA(Text, "时间");
    case ftDateTime: return TryStrToDateTime(Text, t) ? String() : NotA(Text, "日期");
    default: return String();
  }
}

void PostNextControlRequest(TControl* Control, bool Previous) {
  auto* owner = dynamic_cast<TWinControl*>(Control->Owner());
  if (owner != nullptr) PostMessage(owner->Handle(), WM_NEXTDLGCTL, Previous ? 1 : 0, 0);
}

TzrEdit::TzrEdit(TComponent* AOwner) : TEdit(AOwner) {}

void TzrEdit::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

void TzrEdit::CreateParams(TCreateParams& Params) {
  TEdit::CreateParams(Params);
  Params.Style &= ~static_cast<DWORD>(ES_CENTER | ES_RIGHT);
  Params.Style |= FAlignment == taRightJustify ? ES_RIGHT : FAlignment == taCenter ? ES_CENTER : ES_LEFT;
}

void TzrEdit::DoEnter() {
  FSavedColor = Color();
  if (!ParentColor()) SetColor(ReadOnly() ? FColorOnReadOnly : FColorOnEnter);
  TEdit::DoEnter();
}

void TzrEdit::DoExit() {
  if (!ParentColor()) SetColor(FSavedColor);
  TEdit::DoExit();
}

void TzrEdit::KeyPress(char32_t& Key) {
  if (Key == U'\r' && FTabOnEnter && dynamic_cast<TWinControl*>(Owner()) != nullptr) {
    PostNextControlRequest(this, GetShiftState().Contains(ssShift));
    Key = 0;
    return;
  }
  // A number field keeps every key typed: a key dropped there would turn what the operator
  // typed into another number (3280.50 into 328050). A text that is no number of the
  // field's kind is refused when the field is read, with a notice on the field.
  TEdit::KeyPress(Key);
}

// A number set is read back as set while its text stands: what is stored goes back as it
// was (a -50 older versions stored, a number whose shortest text is not exact), and the
// operator is never stopped on a field they did not touch. Any change of the text, the
// operator's or the program's, ends it.
void TzrEdit::ShowNumber(const String& Text, double Value) {
  FNumber = Value;
  FNumberText = Text;
  FShowingNumber = true;
  try {
    SetText(Text);
  } catch (...) {
    FShowingNumber = false;
    throw;
  }
  FShowingNumber = false;
}

void TzrEdit::Change() {
  if (!FShowingNumber) FNumberText.clear();
  TEdit::Change();
}

bool TzrEdit::WholeNumberSet(int& Value) const {
  if (!ShowsNumberSet() || !(FNumber >= INT32_MIN && FNumber <= INT32_MAX) || FNumber != std::trunc(FNumber)) return false;
  Value = static_cast<int>(FNumber);
  return true;
}

double TzrEdit::AsDouble() const {
  if (Text().empty()) return 0;
  if (ShowsNumberSet()) return FNumber;
  double v = 0;
  if (!ReadPlainNumber(Text(), v)) RaiseNotA(Text(), "数字");
  return v;
}

void TzrEdit::SetAsDouble(double Value) { ShowNumber(Value == 0 ? String() : NumberText(Value), Value); }

int TzrEdit::AsInteger() const {
  if (Text().empty()) return 0;
  if (int set = 0; WholeNumberSet(set)) return set;
  Int64 v = 0;
  if (!ReadPlainWhole(Text(), v) || v > INT32_MAX) RaiseNotA(Text(), "整数");
  return int(v);
}

void TzrEdit::SetAsInteger(int Value) { ShowNumber(Value == 0 ? String() : IntToStr(Value), Value); }

Variant TzrEdit::DateValue(bool WithTime) const {
  if (Text().empty()) return Null();
  TDateTime v = 0;
  bool ok = WithTime ? TryStrToDateTime(Text(), v) : TryStrToDate(Text(), v);
  if (!ok) RaiseNotA(Text(), "日期");
  return VarFromDateTime(v);
}

void TzrEdit::SetDateValue(const Variant& Value, bool WithTime) {
  if (VarIsNull(Value)) {
    SetText("");
    return;
  }
  TDateTime v = 0;
  try {
    v = VarToDateTime(Value);
  } catch (const Exception&) {
    RaiseNotA(VarToStr(Value), "日期");
  }
  SetText(WithTime ? DateTimeToStr(v) : DateToStr(v));
}

Variant TzrEdit::AsDate() const { return DateValue(false); }
void TzrEdit::SetAsDate(const Variant& Value) { SetDateValue(Value, false); }
Variant TzrEdit::AsDateTime() const { return DateValue(true); }
void TzrEdit::SetAsDateTime(const Variant& Value) { SetDateValue(Value, true); }

Variant TzrEdit::AsVariant() const {
  if (Text().empty()) return Null();
  switch (FEditType) {
    case etNumber: {
      if (ShowsNumberSet()) return FNumber;
      double v = 0;
      // The class library's own error, for a signed number or an exponent too.
      if (!ReadPlainNumber(Text(), v)) throw EConvertError("'" + Text() + "' is not a valid floating point value");
      return v;
    }
    case etInteger: {
      if (int set = 0; WholeNumberSet(set)) return set;
      Int64 v = 0;
      // The class library's own error, for a typed hexadecimal or signed number too.
      if (!ReadPlainWhole(Text(), v) || v > INT32_MAX) throw EConvertError("'" + Text() + "' is not a valid integer value");
      return int(v);
    }
    case etFree: break;
  }
  return Text();
}

void TzrEdit::SetAsVariant(const Variant& Value) {
  if (VarIsNull(Value)) {
    SetText("");
    return;
  }
  switch (FEditType) {
    case etNumber: {
      const double v = Value.AsDouble();
      ShowNumber(NumberText(v), v);
      return;
    }
    case etInteger: {
      const int v = Value.AsInteger();
      ShowNumber(IntToStr(v), v);
      return;
    }
    case etFree: break;
  }
  SetText(VarToStr(Value));
}

// ---------------------------------------------------------------------------------------

TzrComboBox::TzrComboBox(TComponent* AOwner) : TComboBox(AOwner) { SetAutoComplete(false); }

void TzrComboBox::DoEnter() {
  SetColor(zrColorOnEnter);
  TComboBox::DoEnter();
}

void TzrComboBox::DoExit() {
  SetColor(clWhite);
  TComboBox::DoExit();
}

void TzrComboBox::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && dynamic_cast<TWinControl*>(Owner()) != nullptr) {
    PostNextControlRequest(this, Shift.Contains(ssShift));
    Key = 0;
    return;
  }
  if (Key == VK_DELETE && Style() == csDropDownList) {
    SetItemIndex(-1);
    Change();
    Key = 0;
    return;
  }
  TComboBox::KeyDown(Key, Shift);
}

void TzrMemo::DoEnter() {
  SetColor(ReadOnly() ? zrColorOnReadOnly : zrColorOnEnter);
  TMemo::DoEnter();
}

void TzrMemo::DoExit() {
  SetColor(clWhite);
  TMemo::DoExit();
}

TzrDateTimePicker::TzrDateTimePicker(TComponent* AOwner) : TDateTimePicker(AOwner) {
  SetChecked(false);
  SetDateTime(Now());
}

void TzrDateTimePicker::DoEnter() {
  SetColor(zrColorOnEnter);
  TDateTimePicker::DoEnter();
}

void TzrDateTimePicker::DoExit() {
  SetColor(clWhite);
  TDateTimePicker::DoExit();
}

namespace {
// The picker shows whole seconds: a value read from it carries no more than it shows (the
// milliseconds of the clock it was made at would otherwise be stored unseen).
TDateTime ToTheSecond(TDateTime Value) {
  double whole = 0;
  const auto ms = static_cast<long long>(std::llround(std::fabs(std::modf(Value, &whole)) * MSecsPerDay));
  const double seconds = static_cast<double>(ms / 1000);
  return Value < 0 ? whole - seconds / SecsPerDay : whole + seconds / SecsPerDay;
}
}  // namespace

void TzrDateTimePicker::RefuseTypedValue(const String& Reason) {
  ShowFieldValueNotice(EFieldValue(this, FieldCaption(this) + ": " + Reason));
}

Variant TzrDateTimePicker::AsDateTime() const { return Unchecked() ? Null() : VarFromDateTime(ToTheSecond(DateTime())); }

Variant TzrDateTimePicker::AsDate() const {
  return Unchecked() ? Null() : VarFromDateTime(std::trunc(DateTime()));
}

Variant TzrDateTimePicker::AsTime() const {
  if (Unchecked()) return Null();
  double whole = 0;
  return VarFromDateTime(std::fabs(std::modf(ToTheSecond(DateTime()), &whole)));
}

// A value set into the picker is a value it holds: a shown check box is ticked, as the
// standard picker ticks it when it is given a valid date; Null unticks it.
void TzrDateTimePicker::SetAsDateTime(const Variant& Value) {
  if (!VarIsNull(Value)) {
    SetDateTime(VarToDateTime(Value));
    if (ShowCheckbox()) SetChecked(true);
    return;
  }
  SetDateTime(Now());
  if (ShowCheckbox()) SetChecked(false);
}

void TzrDateTimePicker::SetAsTime(const Variant& Value) {
  if (!VarIsNull(Value)) {
    SetDateTime(VarToDateTime(Value));
    if (ShowCheckbox()) SetChecked(true);
  } else if (ShowCheckbox()) {
    SetChecked(false);
  } else {
    SetDateTime(Now());
  }
}

// ---------------------------------------------------------------------------------------

namespace {
// Puts Item among Parent's children at Index (-1: at the end).
TMenuItem* InsertAt(TMenuItem* Parent, TMenuItem* Item, int Index) {
  if (Index < 0) Parent->Add(Item);
  else Parent->Insert(Index, Item);
  return Item;
}
}  // namespace

TMenuItem* TzrPopupMenu::Place(TMenuItem* Item, int Index, TMenuItem* ParentItem) {
  return InsertAt(ParentItem != nullptr ? ParentItem : Items(), Item, Index);
}

TMenuItem* TzrPopupMenu::AddActionItem(TBasicAction* Action, int Index, TMenuItem* ParentItem) {
  auto* item = new TMenuItem(this);
  item->SetAction(Action);
  return Place(item, Index, ParentItem);
}

TMenuItem* TzrPopupMenu::AddItem(const String& Caption, bool AtTop, TNotifyEvent OnClick) {
  auto* item = new TMenuItem(this);
  item->SetCaption(Caption);
  item->OnClick = std::move(OnClick);
  return Place(item, AtTop ? 0 : -1, nullptr);
}

TMenuItem* TzrPopupMenu::AddSeparator(int Index, TMenuItem* ParentItem) {
  auto* item = new TMenuItem(this);
  item->SetCaption("-");
  return Place(item, Index, ParentItem);
}

void TzrPopupMenu::ClearItems() {
  for (int i = Items()->Count() - 1; i >= 0; --i) Items()->Delete(i);
}

TMenuItem* TzrMenuItem::AddSeparator() {
  auto* item = new TMenuItem(this);
  item->SetCaption("-");
  return InsertAt(this, item, -1);
}

TMenuItem* TzrMenuItem::AddActionItem(TBasicAction* Action, int Index) {
  auto* item = new TMenuItem(this);
  item->SetAction(Action);
  return InsertAt(this, item, Index);
}
