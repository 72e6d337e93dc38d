#include "app/lists/zrDBCtrls.h"

#include "app/shell/zrCtrls.h"
#include "platform/db/DB.h"
#include "platform/gfx/Colors.h"

namespace zrDBCtrls {

namespace {
// The focus colour of a control that can be typed into; a read-only one keeps its colour.
template <class T>
void Tint(T* Control, bool ReadOnly, TColor Color) {
  if (!ReadOnly) Control->SetColor(Color);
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

TDBComboBox::TDBComboBox(TComponent* AOwner) : ::TDBComboBox(AOwner) { SetAutoComplete(false); }

void TDBComboBox::DoEnter() {
  Tint(this, ReadOnly(), clAqua);
  ::TDBComboBox::DoEnter();
}

void TDBComboBox::DoExit() {
  Tint(this, ReadOnly(), clWindow);
  ::TDBComboBox::DoExit();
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
