#include "app/lists/zrDBCtrls.h"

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
