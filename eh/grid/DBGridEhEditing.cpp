// Cell values and editing: what a column's cell is, whether it may be written, how an edited
// text or a stepped value goes back into the data set, and the grid's side of the in-place
// cell editor.
#include <algorithm>

#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhInplace.h"
#include "eh/grid/DBGridEhInternal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"

namespace {

TShiftState KeyShift(TShiftState Shift) {
  TShiftState s;
  for (TShiftStateItem i : {ssShift, ssCtrl, ssAlt})
    if (Shift.Contains(i)) s.Include(i);
  return s;
}

std::vector<String> SplitList(const String& List) {
  std::vector<String> out;
  std::size_t start = 0;
  while (start <= List.size()) {
    const std::size_t end = List.find(';', start);
    const String item = Trim(std::string_view(List).substr(start, end == String::npos ? String::npos : end - start));
    if (!item.empty()) out.push_back(item);
    if (end == String::npos) break;
    start = end + 1;
  }
  return out;
}

bool IsNumericType(TFieldType T) {
  switch (T) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
      return true;
    default:
      return false;
  }
}

// The fields named by a ';'-separated list; nullptr entries for names not found.
std::vector<TField*> FieldsOf(TDataSet* D, const String& Names) {
  std::vector<TField*> out;
  for (const String& n : SplitList(Names)) out.push_back(D->FindField(n));
  return out;
}

bool AllFieldsModifiable(const std::vector<TField*>& Fields) {
  return std::all_of(Fields.begin(), Fields.end(), [](TField* f) { return f != nullptr && f->CanModify(); });
}

int IndexOfText(TStrings* List, const String& Text) {
  if (List == nullptr) return -1;
  for (int i = 0; i < List->Count(); ++i)
    if (AnsiSameText(List->Strings(i), Text)) return i;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Column cell values

bool TColumnEh::MatchesValueList(const String& List, const String& Text) {
  for (const String& v : SplitList(List))
    if (AnsiSameText(v, Text)) return true;
  return false;
}

TColumnCellKindEh TColumnEh::CellKind() {
  if (Checkboxes()) return cckCheckbox;
  TField* f = BoundField();
  if (f != nullptr && f->FieldKind() == fkLookup) return cckLookup;
  const bool picks = FPickList != nullptr && FPickList->Count() > 0;
  const bool keys = FKeyList != nullptr && FKeyList->Count() > 0;
  if (picks && !keys) return cckPickList;
  if (picks && keys) return cckKeyPickList;
  return cckCommon;
}

bool TColumnEh::IsModifiable(bool TryEdit) {
  TCustomDBGridEh* g = OwnerGrid();
  if (g != nullptr && (g->ReadOnly() || !g->DataLink()->Active() || g->DataLink()->ReadOnly())) return false;
  if (ReadOnly()) return false;
  TField* f = BoundField();
  if (f == nullptr) return false;
  TField* tested = f;
  if (f->FieldKind() == fkLookup) {
    if (f->DataSet() == nullptr) return false;
    const std::vector<TField*> keys = FieldsOf(f->DataSet(), f->KeyFields());
    if (keys.empty() || !AllFieldsModifiable(keys)) return false;
    tested = keys.front();
  }
  if (!tested->CanModify()) return false;
  const bool memoText = g != nullptr && g->MemoAsText() && tested->DataType() == ftMemo;
  if (tested->IsBlob() && !tested->OnSetText && !memoText) return false;
  if (g != nullptr && !g->CanEditOrInsert()) return false;
  if (TryEdit && g != nullptr) {
    g->DataLink()->Edit();
    if (!g->DataLink()->Editing()) return false;
    g->DataLink()->MarkModified();
  }
  return true;
}

TCheckBoxState TColumnEh::CheckboxState() {
  TField* f = BoundField();
  if (f == nullptr) return cbUnchecked;
  if (f->IsNull()) return cbGrayed;
  if (f->DataType() == ftBoolean) return f->AsBoolean() ? cbChecked : cbUnchecked;
  const String text = f->Text();
  const int n = FKeyList != nullptr ? FKeyList->Count() : 0;
  if (n > 0 && MatchesValueList(FKeyList->Strings(0), text)) return cbChecked;
  if (n < 2) return cbGrayed;
  if (MatchesValueList(FKeyList->Strings(1), text)) return cbUnchecked;
  return cbGrayed;
}

void TColumnEh::ApplyCheckboxState(TCheckBoxState Value) {
  TField* f = BoundField();
  if (f == nullptr) return;
  if (Value == cbGrayed) {
    StoreCellValue(String(), Null(), false);
  } else if (f->DataType() == ftBoolean) {
    StoreCellValue(String(), Variant(Value == cbChecked), false);
  } else {
    const int line = Value == cbChecked ? 0 : 1;
    String text;
    if (FKeyList != nullptr && line < FKeyList->Count()) {
      const std::vector<String> values = SplitList(FKeyList->Strings(line));
      if (!values.empty()) text = values.front();
    }
    StoreCellValue(text, Variant(text), true);
  }
}

void TColumnEh::StoreCellValue(const String& Text, const Variant& Value, bool UseText) {
  TCustomDBGridEh* g = OwnerGrid();
  if (g == nullptr) return;
  String text = Text;
  Variant value = Value;
  bool useText = UseText, handled = false;
  if (OnUpdateData) OnUpdateData(this, text, value, useText, handled);
  if (handled) return;
  TField* f = BoundField();
  if (f == nullptr) return;
  if (useText) {
    if (g->MemoAsText() && f->DataType() == ftMemo) f->SetAsString(text);
    else f->SetText(text);
  } else if (f->FieldKind() == fkLookup && !f->KeyFields().empty()) {
    if (f->DataSet() == nullptr) return;
    const std::vector<TField*> keys = FieldsOf(f->DataSet(), f->KeyFields());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == nullptr) continue;
      if (keys.size() == 1) keys[i]->SetValue(value);
      else keys[i]->SetValue(VarIsArray(value) ? value[static_cast<int>(i)] : Null());
    }
  } else {
    f->SetValue(value);
  }
}

void TColumnEh::StepValue(double Step) {
  if (!IsModifiable(true)) return;
  TCustomDBGridEh* g = OwnerGrid();
  TField* f = BoundField();
  TInplaceEdit* editor = g != nullptr ? g->InplaceEditor() : nullptr;
  const String text = editor != nullptr && g->EditorMode() && editor->Visible() ? editor->Text() : f->Text();
  switch (CellKind()) {
    case cckCheckbox:
      ApplyCheckboxState(CheckboxState() == cbChecked ? cbUnchecked : cbChecked);
      return;
    case cckKeyPickList:
    case cckImage: {
      const int n = FKeyList != nullptr ? FKeyList->Count() : 0;
      if (n == 0) return;
      const int i = FKeyList->IndexOf(f->Text());
      int next;
      if (Step > 0) next = i < 0 || i >= n - 1 ? 0 : i + 1;
      else next = i <= 0 ? n - 1 : i - 1;
      StoreCellValue(text, Variant(FKeyList->Strings(next)), false);
      return;
    }
    case cckPickList: {
      const int n = FPickList->Count();
      const int i = IndexOfText(FPickList.get(), text);
      if (Step > 0 && i >= 0 && i < n - 1) StoreCellValue(FPickList->Strings(i + 1), Variant(FPickList->Strings(i + 1)), true);
      else if (Step > 0) f->SetText(FPickList->Strings(0));
      else if (i > 0) StoreCellValue(FPickList->Strings(i - 1), Variant(FPickList->Strings(i - 1)), true);
      else f->SetText(FPickList->Strings(n - 1));
      return;
    }
    case cckLookup: {
      TDataSet* list = f->LookupDataSet();
      TDataSet* d = f->DataSet();
      if (list == nullptr || !list->Active() || d == nullptr) return;
      const std::vector<TField*> keys = FieldsOf(d, f->KeyFields());
      if (keys.size() != 1 || keys.front() == nullptr) return;
      if (keys.front()->IsNull()) {
        list->First();
      } else if (!list->Locate(f->LookupKeyFields(), keys.front()->Value(), TLocateOptions{})) {
        list->First();
      } else if (Step <= 0) {
        if (list->RecNo() <= 1) list->Last();
        else list->Prior();
      } else {
        list->Next();
        if (list->Eof()) list->First();
      }
      TField* listKey = list->FindField(f->LookupKeyFields());
      if (listKey == nullptr) return;
      StoreCellValue(text, listKey->Value(), false);
      return;
    }
    default:
      break;
  }
  if (IsNumericType(f->DataType())) {
    const double now = f->IsNull() ? -Step : f->AsFloat();
    try {
      StoreCellValue(text, Variant(now + Step), false);
    } catch (const EDatabaseError&) {
      // A value the data set refuses leaves the cell as it was.
    }
  }
}

TInplaceEditStyleEh TColumnEh::EditStyle() {
  switch (FButtonStyle) {
    case cbsEllipsis: return iesEllipsis;
    case cbsUpDown: case cbsAltUpDown: return iesUpDown;
    case cbsDropDown: case cbsAltDropDown: return iesDropDown;
    case cbsNone: return iesSimple;
    case cbsAuto: break;
  }
  TField* f = BoundField();
  if (f == nullptr) return iesSimple;
  TCustomDBGridEh* g = OwnerGrid();
  if (f->FieldKind() == fkLookup) {
    if (f->DataSet() == nullptr) return iesSimple;
    const std::vector<TField*> keys = FieldsOf(f->DataSet(), f->KeyFields());
    const bool gridOk = g == nullptr || (!g->ReadOnly() && g->DataLink()->Active() && !g->DataLink()->ReadOnly());
    return !keys.empty() && AllFieldsModifiable(keys) && !ReadOnly() && gridOk ? iesDataList : iesSimple;
  }
  if (FPickList != nullptr && FPickList->Count() > 0 && !ReadOnly()) return iesPickList;
  const TFieldType t = f->DataType();
  if ((t == ftDate || t == ftDateTime || t == ftTimeStamp) && !ReadOnly()) return iesDateCalendar;
  return iesSimple;
}

// ---------------------------------------------------------------------------------------
// The grid's side of the cell editor

TColumnEh* TCustomDBGridEh::CurrentColumn() const {
  const int i = SelectedIndex();
  return i >= 0 && i < FColumns->Count() ? FColumns->ColumnAt(i) : nullptr;
}

bool TCustomDBGridEh::CanShowEditorAlways() const {
  return FOptions.Contains(dgoAlwaysShowEditor) && FOptions.Contains(dgoEditing) && !FOptions.Contains(dgoRowSelect);
}

bool TCustomDBGridEh::CanEditShow() {
  if (!FDataLink->Active() || !FOptions.Contains(dgoEditing) || FOptions.Contains(dgoRowSelect))
    return false;
  if (Row() < FHeaderRows || Row() >= FHeaderRows + DataRowCount()) return false;
  TColumnEh* c = CurrentColumn();
  if (c == nullptr || !c->Visible() || c->BoundField() == nullptr) return false;
  // A check box or an image steps its value instead of being typed into.
  const TColumnCellKindEh kind = c->CellKind();
  if (kind == cckCheckbox || kind == cckImage) return false;
  return TCustomGrid::CanEditShow();
}

bool TCustomDBGridEh::CanEditModify() {
  if (!FDataLink->Active() || FReadOnly) return false;
  TColumnEh* c = CurrentColumn();
  return c != nullptr && c->IsModifiable(true);
}

bool TCustomDBGridEh::CanEditAcceptKey(char32_t Key) {
  if (Key < 32) return true;
  TColumnEh* c = CurrentColumn();
  if (c == nullptr || c->BoundField() == nullptr || !FDataLink->Active()) return false;
  if (!c->IsModifiable(false)) return false;
  const TFieldType t = c->BoundField()->DataType();
  if (c->CellKind() != cckCommon) return true;
  switch (t) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
      return (Key >= U'0' && Key <= U'9') || Key == U'+' || Key == U'-';
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
      return (Key >= U'0' && Key <= U'9') || Key == U'+' || Key == U'-' || Key == U'e' || Key == U'E' ||
             Key == static_cast<char32_t>(static_cast<unsigned char>(FormatSettings.DecimalSeparator));
    default:
      return true;
  }
}

String TCustomDBGridEh::GetEditMask(int ACol, int) {
  const int i = RawToDataColumn(ACol);
  if (i < 0 || i >= FColumns->Count()) return String();
  return FColumns->ColumnAt(i)->EditMask();
}

int TCustomDBGridEh::GetEditLimit() {
  TColumnEh* c = CurrentColumn();
  TField* f = c != nullptr ? c->BoundField() : nullptr;
  if (f == nullptr || c->CellKind() != cckCommon) return 0;
  const TFieldType t = f->DataType();
  return t == ftString || t == ftFixedChar || t == ftWideString ? f->Size() : 0;
}

String TCustomDBGridEh::GetEditText(int ACol, int) {
  const int i = RawToDataColumn(ACol);
  FEditText.clear();
  if (i < 0 || i >= FColumns->Count() || !FDataLink->Active()) return FEditText;
  TColumnEh* c = FColumns->ColumnAt(i);
  TField* f = c->BoundField();
  if (f == nullptr) return FEditText;
  switch (c->CellKind()) {
    case cckKeyPickList:
    case cckLookup:
      FEditText = c->DisplayText();
      break;
    default:
      FEditText = FMemoAsText && f->DataType() == ftMemo ? f->AsString() : f->Text();
      break;
  }
  return FEditText;
}

void TCustomDBGridEh::SetEditText(int, int, const String& Value) {
  FEditText = Value;
  if (FDataLink->Editing()) FDataLink->MarkModified();
}

void TCustomDBGridEh::UpdateData() {
  TColumnEh* c = CurrentColumn();
  if (c == nullptr || c->BoundField() == nullptr) return;
  // The editor's latest text first: moving away writes what was typed.
  UpdateText();
  if (c->CellKind() == cckKeyPickList) {
    // The pick text the user chose stands for the key at the same place.
    const int i = IndexOfText(c->PickList(), FEditText);
    if (i >= 0 && i < c->KeyList()->Count()) c->StoreCellValue(FEditText, Variant(c->KeyList()->Strings(i)), false);
    else if (FEditText.empty()) c->StoreCellValue(FEditText, Null(), false);
    return;
  }
  c->StoreCellValue(FEditText, Variant(FEditText), true);
}

TInplaceEdit* TCustomDBGridEh::CreateEditor() { return new TDBGridInplaceEdit(this); }

void TCustomDBGridEh::CopyPreviousValue() {
  TColumnEh* c = CurrentColumn();
  if (c == nullptr || c->BoundField() == nullptr || !FDataLink->Active()) return;
  const int active = FDataLink->ActiveRecord();
  if (active <= 0 || c->CellKind() == cckLookup) return;
  BeginRecordPeek(active - 1);
  const Variant above = c->BoundField()->Value();
  EndRecordPeek();
  if (!c->IsModifiable(true)) return;
  c->StoreCellValue(VarToStr(above), above, false);
  if (EditorMode() && InplaceEditor() != nullptr) {
    InplaceEditor()->UpdateContents();
    InplaceEditor()->SelectAll();
  }
}

// ---------------------------------------------------------------------------------------
// The cell editor

TRAVEL_IMPLEMENT_CLASS(TDBGridInplaceEdit, TInplaceEdit)

TDBGridInplaceEdit::TDBGridInplaceEdit(TCustomDBGridEh* Grid) : TInplaceEdit(Grid), FDBGrid(Grid) {}

void TDBGridInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomDBGridEh* g = FDBGrid;
  const TShortCut sc = ShortCut(Key, KeyShift(Shift));
  auto toGrid = [&] {
    g->KeyDown(Key, Shift);
    Key = 0;
  };
  if (sc == GridCopyPreviousValueKey) {
    toGrid();
    return;
  }
  if (Key == VK_DELETE && Shift.Contains(ssCtrl)) {
    // Ctrl+Delete deletes the record (or the selection), as in the grid itself.
    toGrid();
    return;
  }
  if (Key == VK_ESCAPE) {
    // The grid takes the cell's text back and closes the editor; a second Esc cancels the
    // record's edit.
    toGrid();
    return;
  }
  if (Key == VK_RETURN && KeyShift(Shift).Empty()) {
    if (g->ExtendedOptions().Contains(dgxEnterAsTab)) {
      Word tab = VK_TAB;
      g->KeyDown(tab, Shift);
      Key = 0;
      return;
    }
    TInplaceEdit::KeyDown(Key, Shift);
    // Enter writes the typed text into the record.
    if (g->DataLink()->Active() && g->DataLink()->Editing()) g->DataLink()->UpdateRecord();
    return;
  }
  TInplaceEdit::KeyDown(Key, Shift);
}
