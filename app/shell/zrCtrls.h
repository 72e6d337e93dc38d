// The program's input controls: the focused field in a highlight colour, Enter to the next
// field (Shift+Enter to the previous one), numeric edits that refuse other keys, and typed,
// nullable values read and written with the program's own error texts.
#pragma once

#include "platform/rtl/Variant.h"
#include "platform/ui/StdCtrls.h"

enum TEditType { etFree, etNumber, etInteger };

// Colours of the entry field ($BBGGRR): aqua while typing, yellow while read-only.
constexpr TColor zrColorOnEnter = 0xFFFF00;
constexpr TColor zrColorOnReadOnly = 0x00FFFF;

// Asks Control's owner window, after the current message, to move the focus to the next
// control (the previous one when Previous), as Tab does: what the program's Enter key
// does. The program's forms (TaFrm) answer the request; an owner that is no windowed
// control gets none.
void PostNextControlRequest(TControl* Control, bool Previous);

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

  // Empty reads 0 and 0 writes empty; a text that is no number raises
  // "\"<text>\" 不是有效的数字." (整数 for AsInteger).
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
  // Empty reads Null; otherwise the value of the edit type (number, integer or text).
  Variant AsVariant() const;
  void SetAsVariant(const Variant& Value);

protected:
  void DoEnter() override;
  void DoExit() override;
  void KeyPress(char32_t& Key) override;

private:
  Variant DateValue(bool WithTime) const;
  void SetDateValue(const Variant& Value, bool WithTime);

  TColor FColorOnEnter = zrColorOnEnter;
  TColor FColorOnReadOnly = zrColorOnReadOnly;
  bool FTabOnEnter = true;
  TEditType FEditType = etFree;
  TColor FSavedColor = 0;
};
