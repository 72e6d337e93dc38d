// The program's input controls: the focused field in a highlight colour, Enter to the next
// field (Shift+Enter to the previous one), and typed, nullable values read and written with
// the program's own error texts. A number field keeps what is typed and refuses a text that
// is no number of its kind when it is read: a number is a plain amount, decimal digits with
// at most one point, no sign and no exponent.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

enum TEditType { etFree, etNumber, etInteger };
TRAVEL_DECLARE_TYPEINFO(TEditType);

// Colours of the entry field ($BBGGRR): aqua while typing, yellow while read-only.
constexpr TColor zrColorOnEnter = 0xFFFF00;
constexpr TColor zrColorOnReadOnly = 0x00FFFF;

// Asks Control's owner window, after the current message, to move the focus to the next
// control (the previous one when Previous), as Tab does: what the program's Enter key
// does. The program's forms (TaFrm) answer the request; an owner that is no windowed
// control gets none.
void PostNextControlRequest(TControl* Control, bool Previous);

// A key that a search field of a number column refused: a beep, and the application hint
// (which the main window shows in its status bar) says what the field takes, so that a
// dropped "." or letter never goes unnoticed. WholeNumbers: the field takes whole numbers
// only.
void NoticeRefusedKey(bool WholeNumbers);
// The hint texts of NoticeRefusedKey.
extern const char* const zrWholeNumbersHint;
extern const char* const zrNumbersHint;

// A value the operator typed into a field that cannot take it ("abc" in 已付款): the
// message names the field and the value; the save it stops has stored nothing.
class EFieldValue : public Exception {
public:
  EFieldValue(TWinControl* AControl, const String& Message) : Exception(Message), Control(AControl) {}
  TWinControl* Control;
};
// The caption of the label that stands for the control (the label whose FocusControl it
// is, its colon dropped), else the control's name.
String FieldCaption(TWinControl* Control);
// Runs Read, which reads the control's value; the error of a value it cannot read becomes
// EFieldValue "<field>: <error>".
template <class F>
void ReadFieldValue(TWinControl* Control, F&& Read) {
  try {
    Read();
  } catch (const EAbort&) {
    throw;
  } catch (const EFieldValue&) {
    throw;
  } catch (const Exception& E) {
    throw EFieldValue(Control, FieldCaption(Control) + ": " + E.Message());
  }
}
// The notice of a refused value, "\r" + message + "\t" with one OK button; then the field
// gets the focus back.
void ShowFieldValueNotice(const EFieldValue& E);

class TField;
// Why Field cannot take Text typed for it, in the words of the program's edits ("\"abc\"
// 不是有效的整数.", 数字, 日期); empty when it can. A number is read as the program's edits
// read it (a plain amount: decimal digits, one point for a fraction), a date in the
// program's date format; an empty text empties the field.
String TypedTextRefusal(const TField* Field, const String& Text);

class TzrEdit : public TEdit {
  TRAVEL_CLASS(TzrEdit, TEdit)
public:
  explicit TzrEdit(TComponent* AOwner = nullptr);

  TColor ColorOnEnter() const { return FColorOnEnter; }
  void SetColorOnEnter(TColor Value) { FColorOnEnter = Value; }
  TColor ColorOnReadOnly() const { return FColorOnReadOnly; }
  void SetColorOnReadOnly(TColor Value) { FColorOnReadOnly = Value; }
  bool TabOnEnter() const { return FTabOnEnter; }
  void SetTabOnEnter(bool Value) { FTabOnEnter = Value; }
  TEditType EditType() const { return FEditType; }
  void SetEditType(TEditType Value) { FEditType = Value; }
  // The text's alignment: the edit style of the window, which is made anew on a change.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

  // Empty reads 0 and 0 writes empty; a text that is no plain amount ("-50", "1e3")
  // raises "\"<text>\" 不是有效的数字." (整数 for AsInteger, digits only). A number is
  // written in plain digits. A number set (here or by AsVariant) reads back as it was set,
  // whatever its text, until the text changes: a stored -50 goes back as -50 when the
  // operator leaves the field alone, while what they type or paste is held to the rule.
  double AsDouble() const;
  void SetAsDouble(double Value);
  int AsInteger() const;
  void SetAsInteger(int Value);
  // Empty reads Null and Null writes empty; texts and values that are no date raise
  // "\"<text>\" 不是有效的日期.".
  Variant AsDate() const;
  void SetAsDate(const Variant& Value);
  Variant AsDateTime() const;
  void SetAsDateTime(const Variant& Value);
  // Empty reads Null; otherwise the value of the edit type (number, integer or text), a
  // number set reading back as set, as above; numbers are written in plain digits.
  Variant AsVariant() const;
  void SetAsVariant(const Variant& Value);

protected:
  void CreateParams(TCreateParams& Params) override;
  void DoEnter() override;
  void DoExit() override;
  void KeyPress(char32_t& Key) override;
  void Change() override;

private:
  Variant DateValue(bool WithTime) const;
  void SetDateValue(const Variant& Value, bool WithTime);
  // Shows Text for the number Value, which the field reads back while Text stands.
  void ShowNumber(const String& Text, double Value);
  bool ShowsNumberSet() const { return !FNumberText.empty() && Text() == FNumberText; }
  // The number set and the whole number it is, when it is one within int's range.
  bool WholeNumberSet(int& Value) const;

  TColor FColorOnEnter = zrColorOnEnter;
  TColor FColorOnReadOnly = zrColorOnReadOnly;
  bool FTabOnEnter = true;
  TEditType FEditType = etFree;
  TAlignment FAlignment = taLeftJustify;
  TColor FSavedColor = 0;
  // The number set and the text it was shown as (empty: none, or the text changed since).
  double FNumber = 0;
  String FNumberText;
  bool FShowingNumber = false;
};

// A combo box without completion of typed text; Enter moves on as in the edits, Delete
// empties a picking box.
class TzrComboBox : public TComboBox {
  TRAVEL_CLASS(TzrComboBox, TComboBox)
public:
  explicit TzrComboBox(TComponent* AOwner = nullptr);

protected:
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
};

// A memo in the entry colour while it has the focus (yellow while read-only).
class TzrMemo : public TMemo {
  TRAVEL_CLASS(TzrMemo, TMemo)
public:
  using TMemo::TMemo;

protected:
  void DoEnter() override;
  void DoExit() override;
};

// A date-time picker made unticked at the current date and time, with typed nullable
// values: with its check box shown and unticked every value reads Null; a value set into
// it ticks the box. Values read from it are whole seconds, as it shows them.
class TzrDateTimePicker : public TDateTimePicker {
  TRAVEL_CLASS(TzrDateTimePicker, TDateTimePicker)
public:
  explicit TzrDateTimePicker(TComponent* AOwner = nullptr);

  Variant AsDateTime() const;
  void SetAsDateTime(const Variant& Value);
  // The date part (the fraction cut off).
  Variant AsDate() const;
  void SetAsDate(const Variant& Value) { SetAsDateTime(Value); }
  // The time part (the fraction of the day). Null unticks a shown check box and keeps
  // the value; without a check box the picker shows the current date and time.
  Variant AsTime() const;
  void SetAsTime(const Variant& Value);

protected:
  void DoEnter() override;
  void DoExit() override;
  // The notice of a typed date that cannot be names the field: "出团时间: 没有13月, …".
  void RefuseTypedValue(const String& Reason) override;

private:
  bool Unchecked() const { return ShowCheckbox() && !Checked(); }
};

// A popup menu the list windows build at run time: items bound to actions, plain items and
// separators, all owned by the menu.
class TzrPopupMenu : public TPopupMenu {
  TRAVEL_CLASS(TzrPopupMenu, TPopupMenu)
public:
  using TPopupMenu::TPopupMenu;

  // An item bound to Action among the children of ParentItem (the root when null), at
  // Index (-1: at the end).
  TMenuItem* AddActionItem(TBasicAction* Action, int Index = -1, TMenuItem* ParentItem = nullptr);
  // A root item with Caption and OnClick, first when AtTop, else last.
  TMenuItem* AddItem(const String& Caption, bool AtTop, TNotifyEvent OnClick);
  // A "-" item placed as AddActionItem places its items.
  TMenuItem* AddSeparator(int Index = -1, TMenuItem* ParentItem = nullptr);
  // Deletes every root item, from the last to the first.
  void ClearItems();

private:
  TMenuItem* Place(TMenuItem* Item, int Index, TMenuItem* ParentItem);
};

class TzrMenuItem : public TMenuItem {
  TRAVEL_CLASS(TzrMenuItem, TMenuItem)
public:
  using TMenuItem::TMenuItem;

  // A "-" child owned by the item, at the end.
  TMenuItem* AddSeparator();
  // A child owned by the item and bound to Action, at Index (-1: at the end).
  TMenuItem* AddActionItem(TBasicAction* Action, int Index = -1);
};
