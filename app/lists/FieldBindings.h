// The fields of a record bound to the controls that show them, one way for the record
// editors and the directories' edit panels: each control shows its field as stored and
// gives back what the operator typed, and a value its field cannot take stops the reading
// with a notice that names the field.
#pragma once

#include <functional>
#include <variant>
#include <vector>

#include "app/data/TableSet.h"
#include "app/shell/zrCtrls.h"

// What a window that shows a record answers: the control bound to a stored column (null
// when no control shows it).
class TBoundFields {
public:
  virtual TWinControl* ColumnControl(const String& Column) const = 0;

protected:
  ~TBoundFields() = default;
};

template <class R, class TSet>
class TFieldBindings {
public:
  // Texts bound to a sized column take no more characters than the column holds.
  void Text(TCustomEdit* Edit, String R::*Field) {
    Edit->SetMaxLength(TextSize(Field));
    Add(Edit, Field, [=](const R& r) { Edit->SetText(r.*Field); }, [=](R& r) { r.*Field = Edit->Text(); });
  }
  void Text(TzrComboBox* Box, String R::*Field) {
    Box->SetMaxLength(TextSize(Field));
    Add(Box, Field, [=](const R& r) { Box->SetText(r.*Field); }, [=](R& r) { r.*Field = Box->Text(); });
  }
  // A whole number: empty is 0 and 0 shows empty.
  void Integer(TzrEdit* Edit, int R::*Field) {
    Add(Edit, Field, [=](const R& r) { Edit->SetAsInteger(r.*Field); }, [=](R& r) { r.*Field = Edit->AsInteger(); });
  }
  void Number(TzrEdit* Edit, double R::*Field) {
    Add(Edit, Field, [=](const R& r) { Edit->SetAsDouble(r.*Field); }, [=](R& r) { r.*Field = Edit->AsDouble(); });
  }
  // A date (Null: a picker with a check box unticked, an edit empty).
  void Date(TzrDateTimePicker* Picker, Variant R::*Field) {
    Add(Picker, Field, [=](const R& r) { Picker->SetAsDate(r.*Field); }, [=](R& r) { r.*Field = Picker->AsDate(); });
  }
  void Date(TzrEdit* Edit, Variant R::*Field) {
    Add(Edit, Field, [=](const R& r) { Edit->SetAsDate(r.*Field); }, [=](R& r) { r.*Field = Edit->AsDate(); });
  }
  // A time of day (Null: the picker's check box unticked).
  void Time(TzrDateTimePicker* Picker, Variant R::*Field) {
    Add(Picker, Field, [=](const R& r) { Picker->SetAsTime(r.*Field); }, [=](R& r) { r.*Field = Picker->AsTime(); });
  }

  void ToControls(const R& Rec) const {
    for (const auto& b : FBindings) b.ToControl(Rec);
  }
  // Every bound field of Rec from its control; a value its field cannot take raises
  // EFieldValue naming the field, and Rec is left as it was.
  void FromControls(R& Rec) const {
    R out = Rec;
    for (const auto& b : FBindings) ReadFieldValue(b.Control, [&] { b.FromControl(out); });
    Rec = out;
  }
  TWinControl* ColumnControl(const String& Column) const {
    for (const auto& b : FBindings)
      if (b.Column == Column) return b.Control;
    return nullptr;
  }

private:
  struct TBinding {
    TWinControl* Control;
    String Column;
    std::function<void(const R&)> ToControl;
    std::function<void(R&)> FromControl;
  };
  template <class M>
  void Add(TWinControl* Control, M R::*Field, std::function<void(const R&)> To, std::function<void(R&)> From) {
    FBindings.push_back({Control, ColumnName(Field), std::move(To), std::move(From)});
  }
  static const TTableDesc<R>& Desc() {
    TSet probe;  // its description outlives it
    return probe.Desc();
  }
  static int TextSize(String R::*Field) { return TextFieldSize(Desc(), Field); }
  template <class M>
  static String ColumnName(M R::*Field) {
    for (const auto& c : Desc().Columns)
      if (auto* m = std::get_if<M R::*>(&c.Member); m != nullptr && *m == Field) return c.Name;
    return String();
  }

  std::vector<TBinding> FBindings;
};
