// The controls of the search panels, one look for all: a control that can be typed into
// turns aqua while it has the focus. They keep the names of the controls they extend, in
// a namespace of their own, so that a search panel names them as it names the plain ones.
#pragma once

#include "eh/editors/DBCtrlsEh.h"
#include "platform/dbctrls/DBCtrls.h"

namespace zrDBCtrls {

// The Tag of a label that joins the two fields of a range ("至", the "月" of a month and
// day): a refused value names the range by the caption before it.
constexpr int RangeJoinTag = 1;

class TDBEdit : public ::TDBEdit {
  TRAVEL_CLASS(TDBEdit, ::TDBEdit)
public:
  using ::TDBEdit::TDBEdit;
  // A text its criterion cannot take ("5-" or a pasted "$FF" for a number) is told on the
  // field, which keeps the focus; nothing is searched for.
  void ValidateEdit() override;

protected:
  void DoEnter() override;
  void DoExit() override;
  // A key the field refuses (a letter or "." in a whole-number criterion) is told.
  void KeyPress(char32_t& Key) override;
  void WndProc(TMessage& Message) override { ::TDBEdit::WndProc(Message); }
};

// Typed letters are never completed from the items.
class TDBComboBox : public ::TDBComboBox {
  TRAVEL_CLASS(TDBComboBox, ::TDBComboBox)
public:
  explicit TDBComboBox(TComponent* AOwner = nullptr);

protected:
  void DoEnter() override;
  void DoExit() override;
  void WndProc(TMessage& Message) override { ::TDBComboBox::WndProc(Message); }
};

class TDBDateTimeEditEh : public ::TDBDateTimeEditEh {
  TRAVEL_CLASS(TDBDateTimeEditEh, ::TDBDateTimeEditEh)
public:
  using ::TDBDateTimeEditEh::TDBDateTimeEditEh;
  // A date that cannot be (2026-13-01, 2026-02-30) is told on the field, which keeps the
  // focus; nothing is searched for.
  void ValidateEdit() override;

protected:
  void DoEnter() override;
  void DoExit() override;
  void WndProc(TMessage& Message) override { ::TDBDateTimeEditEh::WndProc(Message); }
};

}  // namespace zrDBCtrls
