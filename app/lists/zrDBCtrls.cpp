#include "app/lists/zrDBCtrls.h"

#include "app/shell/zrCtrls.h"
#include "platform/db/DB.h"
#include "platform/gfx/Colors.h"
#include "platform/rtl/Format.h"
#include "platform/ui/StdCtrls.h"

namespace zrDBCtrls {

namespace {
// The focus colour of a control that can be typed into; a read-only one keeps its colour.
template <class T>
void Tint(T* Control, bool ReadOnly, TColor Color) {
  if (!ReadOnly) Control->SetColor(Color);
}

// The caption that names a search field: the panel's label on the field's row, left of it
// (the two fields of a range share theirs; the 至 between them is not one).
String CriterionCaption(TWinControl* Control) {
  TLabel* nearest = nullptr;
  if (TWinControl* parent = Control->Parent())
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* label = dynamic_cast<TLabel*>(parent->Controls(i));
      if (label == nullptr || label->Tag() == RangeJoinTag || label->Left() >= Control->Left()) continue;
      if (label->Top() + label->Height() <= Control->Top() || label->Top() >= Control->Top() + Control->Height()) continue;
      if (nearest == nullptr || label->Left() > nearest->Left()) nearest = label;
    }
  return nearest != nullptr ? nearest->Caption() : FieldCaption(Control);
}

// The notice of a search value that cannot be; the leaving or the search that read it ends
// without a word more.
[[noreturn]] void RefuseCriterion(TWinControl* Control, const String& Reason) {
  ShowFieldValueNotice(EFieldValue(Control, CriterionCaption(Control) + ": " + Reason));
  throw EAbort();
}
}  // namespace

TRAVEL_IMPLEMENT_CLASS(TDBEdit, ::TDBEdit)
TRAVEL_IMPLEMENT_CLASS(TDBComboBox, ::TDBComboBox)
TRAVEL_IMPLEMENT_CLASS(TDBDateTimeEditEh, ::TDBDateTimeEditEh)

void TDBEdit::DoEnter() {
  Tint(this, ReadOnly(), clAqua);
  ::TDBEdit::DoEnter();
}

void TDBEdit::DoExit() {
  Tint(this, ReadOnly(), clWindow);
  ::TDBEdit::DoExit();
}

void TDBEdit::KeyPress(char32_t& Key) {
  if (Key >= 32 && !ReadOnly() && !FieldAcceptsChar(Field(), Key)) {
    TField* f = Field();
    NoticeRefusedKey(f->DataType() != ftFloat && f->DataType() != ftCurrency && f->DataType() != ftBCD &&
                     f->DataType() != ftFMTBcd);
  }
  ::TDBEdit::KeyPress(Key);
}

void TDBEdit::ValidateEdit() {
  ::TDBEdit::ValidateEdit();
  if (TField* f = Field(); f != nullptr && !ReadOnly()) {
    const String refusal = TypedTextRefusal(f, Text());
    if (!refusal.empty()) {
      SelectAll();
      RefuseCriterion(this, refusal);
    }
  }
}

TDBComboBox::TDBComboBox(TComponent* AOwner) : ::TDBComboBox(AOwner) { SetAutoComplete(false); }

void TDBComboBox::DoEnter() {
  Tint(this, ReadOnly(), clAqua);
  ::TDBComboBox::DoEnter();
}

void TDBComboBox::DoExit() {
  Tint(this, ReadOnly(), clWindow);
  ::TDBComboBox::DoExit();
}

void TDBDateTimeEditEh::ValidateEdit() {
  try {
    ::TDBDateTimeEditEh::ValidateEdit();
  } catch (const EConvertError&) {
    RefuseCriterion(this, Format("\"%s\" 不是有效的日期.", {EditText()}));
  }
}

void TDBDateTimeEditEh::DoEnter() {
  Tint(this, ReadOnly(), clAqua);
  ::TDBDateTimeEditEh::DoEnter();
}

void TDBDateTimeEditEh::DoExit() {
  Tint(this, ReadOnly(), clWindow);
  ::TDBDateTimeEditEh::DoExit();
}

}  // namespace zrDBCtrls
