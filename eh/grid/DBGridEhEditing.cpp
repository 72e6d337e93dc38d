// Cell values and editing: what a column's cell is, whether it may be written, how an edited
// text or a stepped value goes back into the data set, and the grid's side of the in-place
// cell editor.
#include <algorithm>

#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhInplace.h"
#include "eh/grid/DBGridEhInternal.h"
#include "eh/grid/DBGridEhStyle.h"
#include "eh/grid/DBLookupGridEh.h"
#include "eh/grid/GridResStrings.h"
#include "eh/editors/PopupListboxEh.h"
#include "eh/editors/SizeGripEh.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "eh/editors/CalculatorEh.h"
#include "eh/editors/ToolCtrlsEh.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Clipbrd.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Messages.h"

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

// A memo's text with every line break as CR LF (a lone CR, a lone LF and LF CR each become
// one CR LF), as the cell editor edits it.
String WithCrLfBreaks(const String& Text) {
  String out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      const char next = i + 1 < Text.size() ? Text[i + 1] : '\0';
      if ((next == '\r' || next == '\n') && next != c) ++i;
    } else {
      out += c;
    }
  }
  return out;
}

int IndexOfText(TStrings* List, const String& Text) {
  if (List == nullptr) return -1;
  for (int i = 0; i < List->Count(); ++i)
    if (AnsiSameText(List->Strings(i), Text)) return i;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Lookup keys

TLookupKeyEh::TLookupKeyEh(TDataSet* DataSet, const String& Names) {
  if (DataSet != nullptr) FFields = FieldsOf(DataSet, Names);
}

TLookupKeyEh TLookupKeyEh::OfRecord(TField* LookupField) {
  return TLookupKeyEh(LookupField->DataSet(), LookupField->KeyFields());
}

TLookupKeyEh TLookupKeyEh::OfList(TField* LookupField, TDataSet* List) {
  return TLookupKeyEh(List, LookupField->LookupKeyFields());
}

TLookupKeyEh TLookupKeyEh::OfCell(TField* Field) {
  return Field->FieldKind() == fkLookup ? OfRecord(Field) : TLookupKeyEh(std::vector<TField*>{Field});
}

bool TLookupKeyEh::Complete() const {
  return !FFields.empty() && std::find(FFields.begin(), FFields.end(), nullptr) == FFields.end();
}

bool TLookupKeyEh::Modifiable() const { return !FFields.empty() && TColumnEh::AllFieldsModifiable(FFields); }

Variant TLookupKeyEh::Value() const {
  if (FFields.empty()) return Null();
  if (FFields.size() == 1) return FFields.front() != nullptr ? FFields.front()->Value() : Null();
  std::vector<Variant> values;
  for (TField* k : FFields) values.push_back(k != nullptr ? k->Value() : Null());
  return VarArrayOf(values);
}

void TLookupKeyEh::SetValue(const Variant& Value) const {
  for (std::size_t i = 0; i < FFields.size(); ++i) {
    if (FFields[i] == nullptr) continue;
    if (FFields.size() == 1) FFields[i]->SetValue(Value);
    else FFields[i]->SetValue(VarIsArray(Value) ? Value[static_cast<int>(i)] : Null());
  }
}

void TLookupKeyEh::Clear() const {
  for (TField* k : FFields)
    if (k != nullptr) k->Clear();
}

// ---------------------------------------------------------------------------------------
// Column cell values

bool TColumnEh::AllFieldsModifiable(const std::vector<TField*>& Fields) {
  return std::all_of(Fields.begin(), Fields.end(), [](TField* f) { return f != nullptr && f->CanModify(); });
}

bool TColumnEh::MatchesValueList(const String& List, const String& Text) {
  for (const String& v : SplitList(List))
    if (AnsiSameText(v, Text)) return true;
  return false;
}

String TColumnEh::CellDisplayText() {
  TField* f = BoundField();
  if (f == nullptr || CellKind() == cckImage) return String();
  // A key list (once it has entries) shows the pick text of the field's key.
  if (FKeyList != nullptr && FKeyList->Count() > 0) {
    const int i = FKeyList->IndexOf(f->Text());
    const int picks = FPickList != nullptr ? FPickList->Count() : 0;
    if (i >= 0 && i < picks) return FPickList->Strings(i);
    if (FNotInKeyListIndex >= 0 && FNotInKeyListIndex < picks) return FPickList->Strings(FNotInKeyListIndex);
    return String();
  }
  TCustomDBGridEh* g = OwnerGrid();
  if (g != nullptr && g->MemoAsText() && f->DataType() == ftMemo) return f->AsString();
  if (CellKind() == cckLookup && FDropDownSpecRow->Visible()) {
    // The special row of the lookup list stands for its own key, and, when it says so, for
    // a key the list does not hold.
    const Variant key = TLookupKeyEh::OfRecord(f).Value();
    if (VariantsEqual(key, FDropDownSpecRow->Value())) return FDropDownSpecRow->CellTextAt(0);
    if (FDropDownSpecRow->ShowIfNotInKeyList() && !LookupHasValue(f)) return FDropDownSpecRow->CellTextAt(0);
  }
  return FormatFieldText(f, FDisplayFormat);
}

String TColumnEh::FormatFieldText(TField* Field, const String& Format) {
  if (Format.empty()) return Field->DisplayText();
  if (Field->IsNull()) return String();
  // An aggregate formats its value by the type of its result.
  TFieldType type = Field->DataType();
  if (const auto* aggregate = dynamic_cast<const TAggregateField*>(Field)) {
    switch (aggregate->ResultType()) {
      case ftFloat: case ftCurrency: type = ftFloat; break;
      case ftDate: case ftTime: case ftDateTime: type = ftDateTime; break;
      default: return String();
    }
  }
  switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftFloat:
    case ftCurrency: case ftBCD: case ftFMTBcd:
      return FormatFloat(Format, Field->AsFloat());
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
      return FormatDateTime(Format, Field->AsDateTime());
    default:
      // A format means nothing to a text: the cell stays empty rather than unformatted.
      return String();
  }
}

bool TColumnEh::LookupHasValue(TField* LookupField) {
  TDataSet* list = LookupField->LookupDataSet();
  return list != nullptr && list->Active() && !LookupField->IsNull();
}

TColumnCellKindEh TColumnEh::CellKind() {
  if (Checkboxes()) return cckCheckbox;
  TField* f = BoundField();
  if (f != nullptr && f->FieldKind() == fkLookup) return cckLookup;
  const bool picks = FPickList != nullptr && FPickList->Count() > 0;
  const bool keys = FKeyList != nullptr && FKeyList->Count() > 0;
  if (picks && !keys) return cckPickList;
  if (ImageList() != nullptr && !FShowImageAndText) return cckImage;
  if (picks && keys) return cckKeyPickList;
  return cckCommon;
}

void TColumnEh::FillCellParams(TColCellParamsEh& Params) {
  Params.Row = -1;
  Params.Col = -1;
  Params.State = TGridDrawStateEhs();
  Params.Font = Font();
  Params.Background = Color();
  Params.Alignment = Alignment();
  Params.ImageIndex = CellImageIndex();
  Params.Text = CellDisplayText();
  Params.CheckboxState = CheckboxState();
  Params.ReadOnly = ReadOnly();
}

TImageList* TColumnEh::ImageList() const { return FImageList.As<TImageList>(); }

void TColumnEh::SetImageList(TImageList* Value) {
  if (FImageList.Get() == Value) return;
  if (TImageList* old = ImageList()) old->UnRegisterChanges(FImagesLink.get());
  FImageList = TObjectRef(Value);
  if (Value != nullptr) Value->RegisterChanges(FImagesLink.get());
  // The grid hears when the list goes, to paint the cells without it.
  if (Value != nullptr)
    if (TCustomDBGridEh* grid = OwnerGrid()) Value->FreeNotification(grid);
  Changed(false);
}

int TColumnEh::CellImageIndex() {
  TField* f = BoundField();
  if (f == nullptr) return -1;
  int index = -1;
  if (FKeyList != nullptr && FKeyList->Count() > 0) {
    index = FKeyList->IndexOf(f->Text());
  } else if (FPickList != nullptr && FPickList->Count() > 0) {
    index = FPickList->IndexOf(f->Text());
  } else if (IsNumericType(f->DataType())) {
    // Counters and 64-bit keys name records, not pictures: they are no image numbers.
    index = f->IsNull() ? -1 : f->AsInteger();
  }
  return index == -1 ? FNotInKeyListIndex : index;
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
    const TLookupKeyEh keys = TLookupKeyEh::OfRecord(f);
    if (!keys.Modifiable()) return false;
    tested = keys.Fields().front();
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
    TLookupKeyEh::OfRecord(f).SetValue(value);
  } else {
    f->SetValue(value);
  }
  // A text typed into the showing editor joins the column's recent texts.
  TInplaceEdit* editor = g->InplaceEditor();
  if (FMRUList->Active() && FMRUList->AutoAdd() && editor != nullptr && g->EditorMode() && editor->Visible() &&
      editor->IsShowing())
    FMRUList->AddText(text);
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
      // The list the cell drops down: the drop-down box's own, else the field's.
      TDataSet* list = LookupListDataSet();
      TDataSet* d = f->DataSet();
      if (list == nullptr || !list->Active() || d == nullptr) return;
      const TLookupKeyEh keys = TLookupKeyEh::OfRecord(f);
      const TLookupKeyEh listKeys = TLookupKeyEh::OfList(f, list);
      if (!keys.Complete() || !listKeys.Complete() || listKeys.Fields().size() != keys.Fields().size()) return;
      const bool none = std::all_of(keys.Fields().begin(), keys.Fields().end(), [](TField* k) { return k->IsNull(); });
      if (none || !list->Locate(f->LookupKeyFields(), keys.Value(), TLocateOptions{})) {
        list->First();
      } else if (Step <= 0) {
        if (list->RecNo() <= 1) list->Last();
        else list->Prior();
      } else {
        list->Next();
        if (list->Eof()) list->First();
      }
      if (list->IsEmpty()) return;
      StoreCellValue(text, listKeys.Value(), false);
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
    const TLookupKeyEh keys = TLookupKeyEh::OfRecord(f);
    const bool gridOk = g == nullptr || (!g->ReadOnly() && g->DataLink()->Active() && !g->DataLink()->ReadOnly());
    // The list writes the key fields: a lookup field that is read-only itself keeps it; only
    // a column set read-only does not.
    const bool columnReadOnly = FExplicit.Contains(cvReadOnly) && FReadOnly;
    return keys.Modifiable() && !columnReadOnly && gridOk ? iesDataList : iesSimple;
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
  return FOptions.Contains(dgoAlwaysShowEditor) && FOptions.Contains(dgoEditing) && !FOptions.Contains(dgoRowSelect) &&
         !FFilterEditing;
}

void TCustomDBGridEh::SyncAlwaysShownEditor() {
  TGridOptions o = TCustomGrid::Options();
  const bool keep = FOptions.Contains(dgoAlwaysShowEditor) && !FFilterEditing;
  if (o.Contains(goAlwaysShowEditor) == keep) return;
  if (keep) o.Include(goAlwaysShowEditor);
  else o.Exclude(goAlwaysShowEditor);
  TCustomGrid::SetOptions(o);
}

bool TCustomDBGridEh::CanEditShow() {
  // While a layout update is open the cells are about to be rebuilt: the editor waits.
  if (FUpdateLayoutCount > 0) return false;
  if (!FDataLink->Active() || !FOptions.Contains(dgoEditing) || FOptions.Contains(dgoRowSelect))
    return false;
  // A search going on keeps the editor away; so does a selection the next move would drop.
  if (FInIncSearch) return false;
  if (FExtendedOptions.Contains(dgxClearSelection) && SelectionAllowed(SelectionRectangle) &&
      FSelection->SelectionType() != SelectionNone)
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
  if (!FDataLink->Active() || FInIncSearch) return false;
  TColumnEh* c = CurrentColumn();
  if (c == nullptr || c->CellKind() == cckCheckbox) return false;
  // Cell parameters that decided the editor's read-only state decide the edit too.
  if (auto* editor = dynamic_cast<TDBGridInplaceEdit*>(InplaceEditor());
      editor != nullptr && editor->ParamsOverrideReadOnly()) {
    if (editor->ReadOnly()) return false;
    FDataLink->Edit();
    if (FDataLink->Editing()) FDataLink->MarkModified();
    return FDataLink->Editing();
  }
  return !FReadOnly && c->IsModifiable(true);
}

bool TCustomDBGridEh::CanEditAcceptKey(char32_t Key) {
  if (Key < 32) return true;
  TColumnEh* c = CurrentColumn();
  if (c == nullptr || c->BoundField() == nullptr || !FDataLink->Active()) return false;
  // Cell parameters may have made the editor writable or read-only against the column.
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(InplaceEditor());
  if (editor != nullptr && editor->ParamsOverrideReadOnly()) {
    if (editor->ReadOnly()) return false;
  } else if (!c->IsModifiable(false)) {
    return false;
  }
  const TFieldType t = c->BoundField()->DataType();
  // A cell with a key list edits pick texts, not the field's own values; any other cell
  // (a plain pick list too) takes only what the field can hold.
  if (c->KeyList()->Count() > 0) return true;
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
  if (i < 0 || i >= FColumns->Count() || !FDataLink->Active()) return String();
  TColumnEh* c = FColumns->ColumnAt(i);
  if (!c->EditMask().empty()) return c->EditMask();
  // The field's own mask, unless the cell shows pick texts for keys.
  TField* f = c->BoundField();
  const bool keys = c->KeyList()->Count() > 0;
  return f != nullptr && !keys ? f->EditMask() : String();
}

int TCustomDBGridEh::GetEditLimit() {
  TColumnEh* c = CurrentColumn();
  TField* f = c != nullptr ? c->BoundField() : nullptr;
  // A cell showing pick texts for keys edits a text that is not stored: no limit there.
  if (f == nullptr || c->KeyList()->Count() > 0) return 0;
  const TFieldType t = f->DataType();
  return t == ftString || t == ftFixedChar || t == ftWideString ? f->Size() : 0;
}

String TCustomDBGridEh::GetEditText(int ACol, int ARow) {
  const int i = RawToDataColumn(ACol);
  FEditText.clear();
  FEditValue = Null();
  FEditValueChanged = false;
  FEditTextRead.clear();
  FEditParams = TColCellParamsEh{};
  if (i < 0 || i >= FColumns->Count() || !FDataLink->Active()) return FEditText;
  TColumnEh* c = FColumns->ColumnAt(i);
  if (c->BoundField() != nullptr) ReadEditCell(c);
  // The handlers see the cell as its editor will show it and may change its text: every
  // reading of the cell (opening the editor, a step, a chosen date, Esc) shows what they
  // made of the field's text, and the text the cell was read with is that one, so a cell
  // left as shown writes nothing.
  TFont* font = InplaceEditor() != nullptr ? InplaceEditor()->Font() : Canvas()->Font();
  font->Assign(c->Font());
  // The column fills them as for painting (alignment, check state, image); the editor's
  // own font, state, text and read-only rule replace the painting ones.
  c->FillCellParams(FEditParams);
  FEditParams.Col = ACol;
  FEditParams.Row = ARow;
  FEditParams.Font = font;
  FEditParams.Background = c->Color();
  FEditParams.State = TGridDrawStateEhs{gdsFocused};
  FEditParams.Text = FEditText;
  FEditParams.ReadOnly = !c->IsModifiable(false);
  TColor background = FEditParams.Background;
  GetCellParams(c, font, background, FEditParams.State);
  FEditParams.Background = background;
  c->FireGetCellParams(true, FEditParams);
  FEditText = FEditParams.Text;
  FEditTextRead = FEditText;
  return FEditText;
}

void TCustomDBGridEh::ReadEditCell(TColumnEh* Column) {
  TField* f = Column->BoundField();
  switch (Column->CellKind()) {
    case cckKeyPickList: {
      // The pick text of the field's key; a key the list lacks edits as no text (the
      // cell's fallback text would stand for another key).
      const int k = Column->KeyList()->IndexOf(f->Text());
      if (k >= 0 && k < Column->PickList()->Count()) FEditText = Column->PickList()->Strings(k);
      break;
    }
    case cckLookup: {
      FEditText = Column->CellDisplayText();
      // The key the cell edits: the record's, or the special row's where the cell shows
      // the special row.
      if (f->DataSet() != nullptr && !f->KeyFields().empty()) {
        FEditValue = TLookupKeyEh::OfRecord(f).Value();
        TSpecRowEh* spec = Column->DropDownSpecRow();
        if (spec->Visible() && (VariantsEqual(FEditValue, spec->Value()) ||
                                (spec->ShowIfNotInKeyList() && !TColumnEh::LookupHasValue(f))))
          FEditValue = spec->Value();
      }
      break;
    }
    default:
      FEditText = FMemoAsText && f->DataType() == ftMemo ? WithCrLfBreaks(f->AsString()) : f->Text();
      break;
  }
}

void TCustomDBGridEh::SetEditText(int, int, const String& Value) {
  FEditText = Value;
  if (FDataLink->Editing()) FDataLink->MarkModified();
}

void TCustomDBGridEh::SetLookupEdit(const String& Text, const Variant& Key) {
  FEditText = Text;
  FEditValue = Key;
  FEditValueChanged = true;
  if (FDataLink->Editing()) FDataLink->MarkModified();
}

void TCustomDBGridEh::UpdateData() {
  TColumnEh* c = CurrentColumn();
  if (c == nullptr || c->BoundField() == nullptr) return;
  // The editor's latest text first: moving away writes what was typed.
  UpdateText();
  const TColumnCellKindEh kind = c->CellKind();
  const String text = FEditText;
  if (kind == cckPickList) {
    // A text the list lacks is announced; it is stored as typed either way.
    if (c->OnNotInList && IndexOfText(c->PickList(), text) < 0) {
      bool recheck = false;
      c->OnNotInList(c, text, recheck);
    }
    c->StoreCellValue(text, Variant(text), true);
    return;
  }
  if (kind == cckKeyPickList) {
    // The pick text the user chose stands for the key at the same place.
    auto keyOf = [&]() -> int {
      const int i = IndexOfText(c->PickList(), text);
      return i >= 0 && i < c->KeyList()->Count() ? i : -1;
    };
    int i = keyOf();
    if (i >= 0) {
      c->StoreCellValue(text, Variant(c->KeyList()->Strings(i)), false);
    } else if (text.empty()) {
      c->StoreCellValue(text, Null(), false);
    } else if (c->OnNotInList) {
      bool recheck = false;
      c->OnNotInList(c, text, recheck);
      i = recheck ? keyOf() : -1;
      c->StoreCellValue(text, i >= 0 ? Variant(c->KeyList()->Strings(i)) : Null(), false);
    } else {
      // No handler to ask: the value the cell was read with (none for a key list) is stored.
      c->StoreCellValue(text, FEditValue, false);
    }
    return;
  }
  TField* f = c->BoundField();
  if (kind == cckLookup && !f->KeyFields().empty()) {
    // The key chosen in the cell goes into the key fields now. A name typed that the lookup
    // list lacks may be added by the handler and found then. A cell left as it was read
    // writes nothing: the key it shows as the special row may be one the list lacks.
    if (!FEditValueChanged && text == FEditTextRead) return;
    Variant value = FEditValue;
    if ((VarIsNull(value) || VarIsEmpty(value)) && !text.empty() && c->OnNotInList) {
      TDataSet* list = f->LookupDataSet();
      auto locate = [&] {
        try {
          return list != nullptr && list->Active() &&
                 list->Locate(f->LookupResultField(), Variant(text), {loCaseInsensitive});
        } catch (const Exception&) {
          return false;
        }
      };
      if (!locate()) {
        bool recheck = false;
        c->OnNotInList(c, text, recheck);
        if (recheck && locate())
          if (const TLookupKeyEh key = TLookupKeyEh::OfList(f, list); key.Complete()) value = key.Value();
      }
    }
    if (VarIsEmpty(value)) value = Null();
    if (!c->IsModifiable(true)) return;
    c->StoreCellValue(text, value, false);
    return;
  }
  c->StoreCellValue(text, Variant(text), true);
}

TInplaceEdit* TCustomDBGridEh::CreateEditor() { return new TDBGridInplaceEdit(this); }

void TCustomDBGridEh::EditButtonClick() {
  if (OnEditButtonClick) OnEditButtonClick(this);
}

void TCustomDBGridEh::HideEditor() {
  if (auto* e = dynamic_cast<TDBGridInplaceEdit*>(InplaceEditor())) e->CloseDropDown(false);
  TCustomGrid::HideEditor();
}

void TCustomDBGridEh::Ditto() {
  if (!FDataLink->Active() || FDataLink->ActiveRecord() <= 0) return;
  TColumnEh* c = CurrentColumn();
  if (c == nullptr || c->BoundField() == nullptr || !c->IsModifiable(true)) return;
  const int active = FDataLink->ActiveRecord();
  TField* f = c->BoundField();
  // A lookup cell copies the record's key, from which its shown value follows.
  const TLookupKeyEh target = TLookupKeyEh::OfCell(f);
  if (!target.Complete()) return;
  BeginRecordPeek(active - 1);
  const Variant above = target.Value();
  EndRecordPeek();
  FSelection->Clear();
  target.SetValue(above);
  ShowEditor();
  if (InplaceEditor() != nullptr) {
    InplaceEditor()->UpdateContents();
    InplaceEditor()->SelectAll();
  }
}

// ---------------------------------------------------------------------------------------
// The cell editor

TRAVEL_IMPLEMENT_CLASS(TDBGridInplaceEdit, TInplaceEdit)

TDBGridInplaceEdit::TDBGridInplaceEdit(TCustomDBGridEh* Grid) : TInplaceEdit(Grid), FDBGrid(Grid) {}

TDBGridInplaceEdit::~TDBGridInplaceEdit() {
  // The lookup list is the column's and outlives this editor: it is put out of sight and
  // its close-up must no longer reach here.
  AttachDataList(nullptr);
}

void TDBGridInplaceEdit::AttachDataList(TPopupDataGridEh* List) {
  if (FDataList == List) return;
  if (FDataList != nullptr) {
    FDataList->OnMouseCloseUp = nullptr;
    if (FDataList->HandleAllocated() && IsWindowVisible(FDataList->Handle()))
      SetWindowPos(FDataList->Handle(), 0, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    FDataList->RemoveFreeNotification(this);
  }
  FDataList = List;
  if (List == nullptr) return;
  List->FreeNotification(this);
  List->OnMouseCloseUp = [this](TObject*, bool Accepted) { CloseDropDown(Accepted); };
}

void TDBGridInplaceEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TInplaceEdit::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr || AComponent != FDataList) return;
  FDataList = nullptr;
  if (FListStyle == iesDataList) FListVisible = false;
}

TColumnEh* TDBGridInplaceEdit::CurrentColumn() const { return FDBGrid->CurrentColumn(); }

TInplaceEditStyleEh TDBGridInplaceEdit::EditStyle() const {
  TColumnEh* c = FDBGrid->CurrentColumn();
  return c != nullptr ? c->EditStyle() : iesSimple;
}

bool TDBGridInplaceEdit::UsesCalculator() const {
  TColumnEh* c = FDBGrid->CurrentColumn();
  if (c == nullptr || c->EditStyle() != iesDropDown || c->BoundField() == nullptr) return false;
  switch (c->BoundField()->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
      return true;
    default:
      return false;
  }
}

void TDBGridInplaceEdit::UpdateContents() {
  SetIme(FDBGrid->ImeMode(), FDBGrid->ImeName());
  TColumnEh* column = FDBGrid->CurrentColumn();
  if (column == nullptr) {
    TInplaceEdit::UpdateContents();
    return;
  }
  const int col = FDBGrid->Col(), row = FDBGrid->Row();
  // Reading the cell gives this editor the column's font and the cell parameters as the
  // handlers leave them: colour, text, and a read-only state that may differ from the
  // column's own rule.
  FDBGrid->GetEditText(col, row);
  const TColCellParamsEh params = FDBGrid->EditCellParams();
  const bool locked = !column->IsModifiable(false);
  SetColor(params.Background);
  FParamsOverrideReadOnly = params.ReadOnly != locked;
  const bool wrap = column->WordWrap() && FDBGrid->AllowWordWrap();
  if (wrap != FWordWrap) {
    FWordWrap = wrap;
    InvalidateLayout();
  }
  SetText(String());
  SetEditMask(FDBGrid->GetEditMask(col, row));
  // Opening the editor edits nothing: the record's edit starts with the first change the
  // user makes to the text (the grid's CanEditModify, asked then).
  SetReadOnly(FParamsOverrideReadOnly ? params.ReadOnly : locked);
  SetText(params.Text);
  FImageIndex = params.ImageIndex;
  SetMaxLength(FDBGrid->GetEditLimit());
  FMRUList = column->MRUList();
  LayoutButtons();
  Invalidate();
}

void TDBGridInplaceEdit::CreateWnd() {
  TInplaceEdit::CreateWnd();
  LayoutButtons();
}

void TDBGridInplaceEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  MSG m;
  if (HandleAllocated())
    PeekMessage(m, Handle(), WM_EH_IGNOREBUTTONPRESS, WM_EH_IGNOREBUTTONPRESS, PM_REMOVE);
  TInplaceEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  LayoutButtons();
}

TEditButtonControlEh* TDBGridInplaceEdit::NewButtonControl() {
  auto* b = new TEditButtonControlEh(this);
  b->SetBounds(0, 0, 10, 17);
  b->ControlStyle().Include(csOpaque);
  b->ControlStyle().Include(csReplicatable);
  b->SetParent(this);
  return b;
}

TEditButtonControlEh* TDBGridInplaceEdit::ExtraButton(int Index) const {
  const std::size_t i = static_cast<std::size_t>(Index) + 1;
  return Index >= 0 && i < FButtons.size() ? FButtons[i].Control : nullptr;
}

TShape* TDBGridInplaceEdit::ButtonSeparator(int Index) const {
  return Index >= 0 && static_cast<std::size_t>(Index) < FButtons.size() ? FButtons[static_cast<std::size_t>(Index)].Separator
                                                                          : nullptr;
}

void TDBGridInplaceEdit::LayoutButtons() {
  TColumnEh* column = FDBGrid->CurrentColumn();
  TEditButtonsEh* extras = column != nullptr ? column->EditButtons() : nullptr;
  const int extraCount = extras != nullptr ? extras->Count() : 0;
  const TInplaceEditStyleEh style = EditStyle();
  if (FButtons.empty() && style == iesSimple && extraCount == 0) {
    UpdateTextMargins();
    return;
  }
  const std::size_t want = static_cast<std::size_t>(extraCount) + 1;
  while (FButtons.size() < want) {
    TButtonPair pair;
    pair.Separator = new TShape(this);
    pair.Separator->SetParent(this);
    pair.Control = NewButtonControl();
    TEditButtonControlEh* c = pair.Control;
    c->OnDown = [this, c](TObject*, bool TopButton, bool& AutoRepeat, bool& Handled) {
      ButtonDown(c, TopButton, AutoRepeat, Handled);
      Handled = true;
    };
    c->OnClick = [this, c](TObject*) { ButtonClicked(c); };
    c->OnMouseUp = [this, c](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
      ButtonMouseUp(c, Button, Shift, X, Y);
    };
    c->OnMouseMove = [this, c](TObject*, TShiftState Shift, int X, int Y) { ButtonMouseMove(c, Shift, X, Y); };
    FButtons.push_back(pair);
  }
  for (std::size_t i = want; i < FButtons.size(); ++i) {
    FButtons[i].Control->SetVisible(false);
    FButtons[i].Separator->SetVisible(false);
  }
  const bool flat = FDBGrid->Flat();
  const int standard = flat ? FlatButtonWidth() : GetSystemMetrics(SM_CXVSCROLL);
  const int client = ClientHeight();
  int height = client;
  auto heightFor = [&](int Width, bool Main) {
    // One and a half widths to the nearest integer, halves to the even one.
    if (static_cast<int>(std::lrint(Width * 1.5)) >= client) return client;
    return Main ? StandardEditButtonHeight(Width, flat) : Width;
  };
  // The main button.
  TEditButtonControlEh* main = FButtons[0].Control;
  const bool mainShown = style != iesSimple;
  main->SetStyle(style == iesEllipsis ? ebsEllipsisEh : style == iesUpDown ? ebsUpDownEh : ebsDropDownEh);
  main->SetGlyph(nullptr);
  main->SetHint(String());
  main->SetFlat(flat);
  main->SetWidth(mainShown ? standard : 0);
  main->SetVisible(mainShown);
  if (mainShown) height = std::min(height, heightFor(standard, true));
  // The column's extra buttons.
  for (int i = 0; i < extraCount; ++i) {
    TEditButtonEh* b = extras->ButtonAt(i);
    TEditButtonControlEh* c = FButtons[static_cast<std::size_t>(i) + 1].Control;
    c->SetStyle(b->Style());
    c->SetGlyph(b->Glyph());
    c->SetNumGlyphs(b->NumGlyphs());
    c->SetHint(b->Hint());
    c->SetFlat(flat);
    const int w = b->Visible() ? (b->Width() > 0 ? b->Width() : standard) : 0;
    c->SetWidth(w);
    c->SetVisible(b->Visible());
    if (b->Visible()) height = std::min(height, heightFor(w, false));
  }
  // From the right edge leftward: the last extra button first, the main button last, each
  // with its separator on its left; mirrored, from the left edge rightward.
  const int clientWidth = ClientWidth();
  const bool mirrored = UseRightToLeftAlignment();
  auto place = [&](TControl* C, int X, int W) { C->SetBounds(mirrored ? clientWidth - X - W : X, 0, W, height); };
  int x = clientWidth;
  int total = 0;
  for (std::size_t i = want; i-- > 0;) {
    TButtonPair& pair = FButtons[i];
    const bool shown = pair.Control->Visible();
    const int w = shown ? pair.Control->Width() : 0;
    const int sw = shown && flat ? 1 : 0;
    x -= w;
    place(pair.Control, x, w);
    x -= sw;
    place(pair.Separator, x, sw);
    pair.Separator->SetVisible(sw > 0);
    pair.Separator->Pen()->SetColor(clBtnFace);
    pair.Control->SetTag(0);
    pair.Control->SetEnabled(true);
    pair.Control->SetActive(true);
    total += w + sw;
  }
  FButtonsWidth = total;
  UpdateTextMargins();
}

void TDBGridInplaceEdit::UpdateTextMargins() {
  // The edit's text keeps to the text area: past the tree, the image and the buttons.
  if (!HandleAllocated()) return;
  const TRect text = TextArea();
  SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
              MAKELPARAM(std::max(1, text.Left - 1), 1 + ClientWidth() - text.Right - 2));
  SendMessage(Handle(), EM_SCROLLCARET, 0, 0);
}

TRect TDBGridInplaceEdit::TextArea() {
  TRect r = FDBGrid->Flat() ? TRect{2, 1, Width() - 2, Height() - 1} : TRect{2, 2, Width() - 2, Height()};
  TBitmap probe;
  probe.SetWidth(1);
  probe.SetHeight(1);
  probe.Canvas()->Font()->Assign(Font());
  if (r.Bottom - r.Top < probe.Canvas()->TextHeight("Wg") && r.Bottom < Height()) ++r.Bottom;
  r.Right -= FButtonsWidth;
  if (TImageList* images = TextImages()) r.Left += images->Width() + 5;
  if (const int indent = FDBGrid->CurrentTreeIndent(FDBGrid->CurrentColumn()); indent > 0) r.Left += indent + 1;
  if (UseRightToLeftAlignment()) r = TRect{Width() - r.Right, r.Top, Width() - r.Left, r.Bottom};
  return r;
}

void TDBGridInplaceEdit::CreateParams(TCreateParams& Params) {
  TInplaceEdit::CreateParams(Params);
  if (UseRightToLeftAlignment()) Params.Style |= ES_RIGHT;
}

TImageList* TDBGridInplaceEdit::TextImages() const {
  TColumnEh* c = FDBGrid->CurrentColumn();
  return c != nullptr && c->ShowImageAndText() ? c->ImageList() : nullptr;
}

void TDBGridInplaceEdit::RefreshImageIndex() {
  TColumnEh* c = FDBGrid->CurrentColumn();
  if (c == nullptr || c->ImageList() == nullptr) return;
  int index = FImageIndex;
  TField* f = c->BoundField();
  if (c->PickList()->Count() > 0) {
    index = c->PickList()->IndexOf(Text());
  } else if (f != nullptr && IsNumericType(f->DataType())) {
    // The record's number: a typed one shows its image once it is stored.
    index = f->IsNull() ? -1 : f->AsInteger();
  }
  if (index == -1) index = c->NotInKeyListIndex();
  if (index == FImageIndex) return;
  FImageIndex = index;
  Invalidate();
}

TEditButtonEh* TDBGridInplaceEdit::ButtonByShortCut(TShortCut ShortCut) const {
  TColumnEh* c = FDBGrid->CurrentColumn();
  if (c == nullptr || ShortCut == 0) return nullptr;
  for (int i = 0; i < c->EditButtons()->Count(); ++i)
    if (c->EditButtons()->ButtonAt(i)->ShortCut() == ShortCut) return c->EditButtons()->ButtonAt(i);
  return nullptr;
}

void TDBGridInplaceEdit::ButtonDown(TEditButtonControlEh* Control, bool TopButton, bool& AutoRepeat, bool& Handled) {
  TObjectRef alive(this);
  if (CanFocus() && !Focused()) SetFocus();
  if (!alive) return;
  // A press that only closed the button's menu is not pressed again.
  MSG m;
  if (HandleAllocated() && PeekMessage(m, Handle(), WM_EH_IGNOREBUTTONPRESS, WM_EH_IGNOREBUTTONPRESS, PM_NOREMOVE) &&
      m.wParam == static_cast<WPARAM>(Control->Tag())) {
    PeekMessage(m, Handle(), WM_EH_IGNOREBUTTONPRESS, WM_EH_IGNOREBUTTONPRESS, PM_REMOVE);
    return;
  }
  TColumnEh* column = FDBGrid->CurrentColumn();
  if (column == nullptr) return;
  if (Control == MainButton()) {
    if (column->OnEditButtonDown) column->OnEditButtonDown(Control, TopButton, AutoRepeat, Handled);
    if (alive && !Handled) ButtonPressed(!TopButton);
    return;
  }
  for (int i = 0; i < column->EditButtons()->Count(); ++i) {
    if (ExtraButton(i) != Control) continue;
    TEditButtonEh* b = column->EditButtons()->ButtonAt(i);
    if (b->OnDown) b->OnDown(Control, TopButton, AutoRepeat, Handled);
    if (!alive || Handled) return;
    if (TPopupMenu* menu = b->DropdownMenu()) {
      const TPoint p = Control->ClientToScreen({menu->Alignment() == paRight ? Control->Width() : 0, Control->Height()});
      menu->Popup(p.X, p.Y);
      if (!alive) return;
      PostMessage(Handle(), WM_EH_IGNOREBUTTONPRESS, static_cast<WPARAM>(Control->Tag()));
      Control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
    }
    return;
  }
}

void TDBGridInplaceEdit::ApplyEditStyle(TInplaceEditStyleEh Style) {
  // The list a style drops is made the first time a cell of that style is edited.
  switch (Style) {
    case iesPickList:
      if (!FPickList) {
        FPickList = std::make_unique<TPopupListboxEh>(nullptr);
        FPickList->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
          if (Button == mbLeft) CloseDropDown(PtInRect(FPickList->ClientRect(), TPoint{X, Y}));
        };
      }
      break;
    case iesDateCalendar:
      if (!FCalendar)
        FCalendar = std::make_unique<TPopupMonthCalendarEh>(nullptr, [this](bool Accept) { CloseDropDown(Accept); });
      break;
    case iesDropDown:
      if (!FCalculator && UsesCalculator()) FCalculator.reset(PopupCalculator());
      break;
    default: break;
  }
}

TPopupCalculatorEh* TDBGridInplaceEdit::PopupCalculator() { return new TPopupCalculatorEh(nullptr, this); }

void TDBGridInplaceEdit::StepByButton(bool BottomButton) {
  if (TColumnEh* c = FDBGrid->CurrentColumn()) {
    // A number goes up with the upper half; a list reads top to bottom, so the upper half
    // moves to the entry above.
    const bool up = c->CellKind() == cckCommon ? !BottomButton : BottomButton;
    StepCellValue(c, up ? c->Increment() : -c->Increment());
  }
}

void TDBGridInplaceEdit::StepCellValue(TColumnEh* Column, double Step) {
  // What was typed and not yet written is written first, so the step starts from it.
  if (Column->IsModifiable(true) && FDBGrid->EditText() != Text()) {
    FDBGrid->SetEditText(FDBGrid->Col(), FDBGrid->Row(), Text());
    FDBGrid->UpdateData();
  }
  Column->StepValue(Step);
  SetText(FDBGrid->GetEditText(FDBGrid->Col(), FDBGrid->Row()));
}

int TDBGridInplaceEdit::FindListEntry(TStrings* List, const String& Text, bool Partial) {
  if (List == nullptr) return -1;
  const std::u32string text = Utf8ToUtf32(Text);
  for (int i = 0; i < List->Count(); ++i) {
    const std::u32string entry = Utf8ToUtf32(List->Strings(i));
    if (Partial ? entry.size() >= text.size() && AnsiSameText(Utf32ToUtf8(entry.substr(0, text.size())), Text)
                : AnsiSameText(List->Strings(i), Text))
      return i;
  }
  return -1;
}

void TDBGridInplaceEdit::ButtonMouseMove(TEditButtonControlEh* Control, TShiftState, int X, int Y) {
  // Dragging from the pressed main button into the open list goes on inside the list.
  TWinControl* list = ActiveList();
  if (Control != MainButton() || !FListVisible || list == nullptr || !Control->MouseCapture()) return;
  const TPoint p = list->ScreenToClient(Control->ClientToScreen(TPoint{X, Y}));
  TRect area = list->ClientRect();
  if (list == FDataList) {
    // The lookup list's records and its special row, not its titles.
    const int first = FDataList->HeaderRows() - (FDataList->SpecialRow()->Visible() ? 1 : 0);
    area.Top = std::max(area.Top, FDataList->CellRect(FDataList->FixedCols(), first).Top);
  }
  if (!PtInRect(area, p)) return;
  Control->Perform(CM_CANCELMODE, 0, 0);
  list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
}

void TDBGridInplaceEdit::ButtonMouseUp(TEditButtonControlEh* Control, TMouseButton, TShiftState, int X, int Y) {
  if (!PtInRect(Control->ClientRect(), TPoint{X, Y})) FNoClickCloseUp = false;
}

void TDBGridInplaceEdit::ButtonPressed(bool BottomButton) {
  if (EditStyle() == iesUpDown) {
    StepByButton(BottomButton);
    return;
  }
  if (FListVisible) return;
  OpenDropDown();
  FNoClickCloseUp = FListVisible;
}

void TDBGridInplaceEdit::ButtonClicked(TEditButtonControlEh* Control) {
  TObjectRef alive(this);
  TColumnEh* column = FDBGrid->CurrentColumn();
  bool handled = false;
  const bool main = Control == MainButton();
  if (main) {
    const TInplaceEditStyleEh style = EditStyle();
    if (style == iesEllipsis || style == iesDropDown) FDBGrid->EditButtonClick();
    if (!alive) return;
    column = FDBGrid->CurrentColumn();
    if (column != nullptr && column->OnEditButtonClick) column->OnEditButtonClick(Control, handled);
  } else if (column != nullptr) {
    for (int i = 0; i < column->EditButtons()->Count(); ++i)
      if (ExtraButton(i) == Control && column->EditButtons()->ButtonAt(i)->OnClick)
        column->EditButtons()->ButtonAt(i)->OnClick(Control, handled);
  }
  if (!alive) return;
  if (!handled && FListVisible && !FNoClickCloseUp && main) CloseDropDown(false);
  FNoClickCloseUp = false;
}

TWinControl* TDBGridInplaceEdit::ActiveList() const {
  switch (FListStyle) {
    case iesDateCalendar: return FCalendar.get();
    case iesDataList: return FDataList;
    case iesDropDown: return FCalculator.get();
    case iesPickList: return FPickList.get();
    default: return nullptr;
  }
}

void TDBGridInplaceEdit::OpenDropDown() {
  if (FListVisible || !HandleAllocated()) return;
  TColumnEh* column = FDBGrid->CurrentColumn();
  if (column == nullptr || column->BoundField() == nullptr) return;
  const TInplaceEditStyleEh style = column->EditStyle();
  TWinControl* list = nullptr;
  if (style == iesDateCalendar) {
    ApplyEditStyle(style);
    TPopupMonthCalendarEh* cal = FCalendar.get();
    cal->SetColor(Color());
    cal->Font()->Assign(Font());
    // A text that is no date falls back to the field's date, or today.
    TDateTime when = 0;
    TField* f = column->BoundField();
    if (Text().empty()) when = Date();
    else if (!TryStrToDate(Text(), when)) when = !f->IsNull() && f->AsDateTime() != 0 ? f->AsDateTime() : Date();
    cal->SetDateTime(DateOf(when));
    cal->HandleNeeded();
    const TSize size = cal->PopupSize();
    cal->SetBounds(cal->Left(), cal->Top(), size.cx, size.cy);
    list = cal;
  } else if (style == iesPickList) {
    ApplyEditStyle(style);
    TPopupListboxEh* pick = FPickList.get();
    pick->SetColor(Color());
    pick->Font()->Assign(Font());
    // The entries show the column's images beside them.
    pick->SetImageList(column->ImageList());
    pick->Items()->Clear();
    TStrings* picks = column->PickList();
    TStrings* keys = column->KeyList();
    const int count = keys->Count() > 0 ? std::min(keys->Count(), picks->Count()) : picks->Count();
    for (int i = 0; i < count; ++i) pick->Items()->Add(picks->Strings(i));
    pick->SetWidth(Width());
    pick->HandleNeeded();
    pick->SetItemHeight(pick->FontTextHeight());
    pick->SetRowCount(std::max(1, std::min<int>(count, static_cast<int>(column->DropDownRows()))));
    pick->SetItemIndex(column->BoundField()->IsNull() ? -1 : IndexOfText(pick->Items(), Text()));
    int widest = pick->ClientWidth();
    {
      TMeasureCanvas measure(FDBGrid);
      measure->Font()->Assign(Font());
      for (int i = 0; i < count; ++i) widest = std::max(widest, measure->TextWidth(pick->Items()->Strings(i)) + 4);
    }
    pick->SetBounds(pick->Left(), pick->Top(), pick->Width() - pick->ClientWidth() + widest, pick->Height());
    list = pick;
  } else if (style == iesDataList) {
    // The lookup field's records; the one of the cell's key is chosen, and a release of the
    // mouse button in a row takes it.
    TField* f = column->BoundField();
    TDataSet* lookup = column->LookupListDataSet();
    if (lookup == nullptr || !lookup->Active()) return;
    TPopupDataGridEh* grid = column->LookupDropDownGrid();
    AttachDataList(grid);
    grid->SetListDataSet(lookup);
    grid->SetKeyField(f->LookupKeyFields());
    grid->SetListField(column->LookupDisplayFields());
    grid->SetColor(Color());
    grid->Font()->Assign(Font());
    TColumnDropDownBoxEh* box = column->DropDownBox();
    box->ApplyTo(grid);
    // The column's own setting shows the titles (the box keeps a copy of its own).
    if (column->DropDownShowTitles()) grid->SetShowTitles(true);
    grid->SetSpecialRow(column->DropDownSpecRow());
    grid->HandleNeeded();
    // The list opens on the key the cell holds now.
    grid->SetKeyValue(VarIsEmpty(FDBGrid->EditValue()) ? Null() : FDBGrid->EditValue());
    // A short list is as high as its records; a longer one shows the rows asked for.
    int rows = box->Rows() > 0 ? box->Rows() : static_cast<int>(column->DropDownRows());
    if (lookup->IsSequenced() && lookup->RecordCount() > 0 && lookup->RecordCount() < rows) rows = lookup->RecordCount();
    grid->SetRowCount(rows);
    // -1 asks for the width of all the list's columns; the list is never narrower than the
    // cell it drops from.
    int width = Width();
    if (box->Width() > 0) {
      width = box->Width();
    } else if (column->DropDownWidth() == -1) {
      const int indicator =
          grid->IndicatorCols() > 0 ? grid->ColWidths(0) + (grid->TCustomDBGridEh::Options().Contains(dgoColLines) ? 1 : 0) : 0;
      width = grid->Width() - grid->ClientWidth() + indicator + grid->TotalColumnsWidth();
    } else if (column->DropDownWidth() > 0) {
      width = column->DropDownWidth();
    }
    grid->SetBounds(grid->Left(), grid->Top(), std::max(width, Width()), grid->Height());
    list = grid;
  } else if (style == iesDropDown && UsesCalculator()) {
    // A text that is no number (half typed, such as "1e") raises the conversion error
    // before anything opens or changes: the editor keeps it for the user to finish.
    const double value = Text().empty() ? 0.0 : StrToFloat(Text());
    ApplyEditStyle(style);
    IPopupPanelEh* panel = FCalculator.get();
    panel->SetFlat(FDBGrid->Flat());
    FCalculator->HandleNeeded();
    panel->SetValue(Variant(value));
    // Typing goes to the calculator while it is open: the cell shows neither a caret nor a
    // selection that would say otherwise.
    if (HandleAllocated()) HideCaret(Handle());
    SetSel(SelStart(), SelStart());
    list = FCalculator.get();
  } else {
    return;
  }
  if (FMRUListVisible) CloseMRUList(false);
  const TPoint p = PlaceDropDownWindow(this, list, 0);
  list->SetBounds(p.X, p.Y, list->Width(), list->Height());
  SetWindowPos(list->Handle(), HWND_TOPMOST, p.X, p.Y, list->Width(), list->Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // The popup shows around the usual showing rules: the windows inside it (the calculator's
  // display) follow by hand.
  for (int i = 0; list == FCalculator.get() && i < list->ControlCount(); ++i)
    if (auto* inner = dynamic_cast<TWinControl*>(list->Controls(i)); inner != nullptr && inner->Visible()) {
      inner->HandleNeeded();
      ShowWindow(inner->Handle(), SW_SHOWNA);
    }
  if (list == FDataList) {
    FDataList->ShowSizeGrip(column->DropDownSizing() || column->DropDownBox()->Sizable());
    FDataList->SetResized(false);
  }
  if (list == FPickList.get()) {
    // The user may size the list only when the column allows it; the size taken with the
    // grip is the column's next time.
    TSizeGripEh* grip = FPickList->SizeGrip();
    grip->SetVisible(column->DropDownSizing());
    grip->HandleNeeded();
    grip->UpdatePosition();
    ShowWindow(grip->Handle(), grip->Visible() ? SW_SHOWNA : SW_HIDE);
    FPickList->SetSizeGripResized(false);
  }
  list->Invalidate();
  FListStyle = style;
  FListVisible = true;
  if (MainButton() != nullptr) MainButton()->SetAlwaysDown(true);
}

void TDBGridInplaceEdit::CloseDropDown(bool Accept) {
  TWinControl* list = ActiveList();
  if (FListVisible && list != nullptr && list->HandleAllocated() &&
      (GetFocus() == list->Handle() || IsChild(list->Handle(), GetFocus())))
    SetFocus();
  if (!FListVisible) return;
  if (MainButton() != nullptr) MainButton()->SetAlwaysDown(false);
  // While the grid refreshes the editor under an open list, the list stays open.
  if (FLockCloseUp) return;
  FListVisible = false;
  if (GetCapture() != 0) SendMessage(GetCapture(), WM_CANCELMODE);
  if (list != nullptr && list->HandleAllocated()) {
    SetWindowPos(list->Handle(), 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  TColumnEh* column = FDBGrid->CurrentColumn();
  // The lookup list's choice is read before the list lets go of the records.
  Variant chosenKey;
  String chosenText;
  if (FListStyle == iesDataList && FDataList != nullptr) {
    if (column != nullptr) KeepDataListLayout(column);
    chosenKey = FDataList->KeyValue();
    chosenText = FDataList->DisplayText();
    ReleaseDataList();
  }
  // The keys are the cell's again: a caret the calculator hid shows once more.
  Invalidate();
  if (HandleAllocated()) ShowCaret(Handle());
  if (column == nullptr) return;
  if (FListStyle == iesPickList) {
    TPopupListboxEh* pick = FPickList.get();
    // The column's images are the column's: the hidden list keeps no hold on them.
    pick->SetImageList(nullptr);
    if (pick->SizeGripResized()) {
      column->SetDropDownRows(static_cast<unsigned>(std::max(1, pick->ClientHeight() / std::max(1, pick->ItemHeight()))));
      column->SetDropDownWidth(pick->Width());
    }
    const int i = pick->ItemIndex();
    if (!Accept || i < 0 || i >= pick->Items()->Count()) {
      if (!Accept) SetText(FDBGrid->EditText());
      return;
    }
    if (!column->IsModifiable(true)) return;
    SetText(pick->Items()->Strings(i));
    SetModified(true);
    FDBGrid->SetEditText(FDBGrid->Col(), FDBGrid->Row(), Text());
    SelectAll();
    return;
  }
  if (FListStyle == iesDataList) {
    if (!Accept) {
      SetText(FDBGrid->EditText());
      return;
    }
    TField* f = column->BoundField();
    try {
      // The record goes into edit mode; the grid keeps the chosen key until the cell's edit
      // is written.
      if (!column->IsModifiable(true)) return;
      FDBGrid->SetLookupEdit(chosenText, chosenKey);
    } catch (...) {
      // The record keeps its value; the editor shows it with one blank after it, which
      // leaves the editor's text different from the cell's.
      if (f != nullptr) SetText(f->Text() + " ");
      throw;
    }
    SetText(chosenText);
    SelectAll();
    return;
  }
  if (FListStyle == iesDropDown) {
    // The calculator's number becomes the cell's text.
    if (!Accept || !column->IsModifiable(true)) return;
    const IPopupPanelEh* panel = FCalculator.get();
    const Variant v = panel->GetValue();
    switch (VarType(v)) {
      case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency: break;
      default: return;
    }
    SetText(FloatToStr(v.AsDouble()));
    SetModified(true);
    FDBGrid->SetEditText(FDBGrid->Col(), FDBGrid->Row(), Text());
    SelectAll();
    return;
  }
  if (Accept && FListStyle == iesDateCalendar && column->IsModifiable(true)) {
    const TDateTime d = FCalendar->Date();
    column->StoreCellValue(DateToStr(d), Variant::FromDateTime(d), false);
    SetText(FDBGrid->GetEditText(FDBGrid->Col(), FDBGrid->Row()));
    SelectAll();
  }
}

void TDBGridInplaceEdit::KeepDataListLayout(TColumnEh* Column) {
  // A list the user sized opens in that size the next time.
  // Columns the user moved in the list keep their special-row texts next time.
  if (FDataList->SpecialRow()->CellsText() != Column->DropDownSpecRow()->CellsText())
    Column->DropDownSpecRow()->SetCellsText(FDataList->SpecialRow()->CellsText());
  if (FDataList->Resized()) {
    TColumnDropDownBoxEh* box = Column->DropDownBox();
    Column->SetDropDownRows(static_cast<unsigned>(FDataList->RowCount()));
    Column->SetDropDownWidth(FDataList->Width());
    if (box->Rows() > 0) box->SetRows(FDataList->RowCount());
    if (box->Width() > 0) box->SetWidth(FDataList->Width());
  }
}

void TDBGridInplaceEdit::ReleaseDataList() {
  // Out of sight the list no longer follows the lookup records (a data set other grids
  // may scroll): it lets go of them until it drops again.
  FDataList->SetAutoFitColWidths(false);
  FDataList->SetListDataSet(nullptr);
  FDataList->SetListSource(nullptr);
}

bool TDBGridInplaceEdit::HandleDropDownKeys(Word& Key, TShiftState Shift) {
  const TInplaceEditStyleEh style = FListVisible ? FListStyle : EditStyle();
  const bool calculator = style == iesDropDown && (FListVisible || UsesCalculator());
  if (style != iesPickList && style != iesDateCalendar && style != iesDataList && !calculator) return false;
  const bool alt = Shift.Contains(ssAlt), ctrl = Shift.Contains(ssCtrl);
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && FListVisible && !alt && !calculator) {
    CloseDropDown(Key == VK_RETURN);
    return true;
  }
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && FListVisible && calculator && !ctrl) {
    // The calculator computes on Enter, or closes when its "=" reads "Ok"; Esc closes it.
    if (Key == VK_ESCAPE) CloseDropDown(false);
    else FCalculator->ProcessKey(13);
    return true;
  }
  if (Key == VK_RETURN && ctrl && !FListVisible) {
    OpenDropDown();
    return true;
  }
  if ((Key == VK_UP || Key == VK_DOWN) && alt) {
    if (FListVisible) CloseDropDown(true);
    else OpenDropDown();
    return true;
  }
  if (!FListVisible || Shift.Contains(ssShift)) return false;
  const bool paging = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN ||
                      ((Key == VK_HOME || Key == VK_END) && ctrl);
  const bool sideways = style == iesDateCalendar && (Key == VK_LEFT || Key == VK_RIGHT);
  if (!paging && !sideways) return false;
  if (calculator) {
    // Nothing on the keypad answers the paging keys; they stay with it all the same.
  } else if (style == iesDateCalendar) {
    FCalendar->CalendarKey(Key, Shift);
  } else if (style == iesDataList) {
    FDataList->ListKey(Key);
    // The editor shows the row the keys moved to; the cell takes it only when it is chosen.
    if (Text() != FDataList->DisplayText()) {
      SetText(FDataList->DisplayText());
      SelectAll();
    }
  } else {
    TPopupListboxEh* pick = FPickList.get();
    const int n = pick->Items()->Count();
    int i = pick->ItemIndex();
    const int page = std::max(1, pick->RowCount());
    if (Key == VK_UP) i = std::max(0, i - 1);
    else if (Key == VK_DOWN) i = std::min(n - 1, i + 1);
    else if (Key == VK_PRIOR) i = std::max(0, i - page);
    else if (Key == VK_NEXT) i = std::min(n - 1, i + page);
    else if (Key == VK_HOME) i = 0;
    else if (Key == VK_END) i = n - 1;
    pick->SetItemIndex(i);
    // The entry moved to becomes the cell's text, which leaving the cell writes: a change
    // like typing, that starts the record's edit (and shows nothing when it cannot).
    TColumnEh* column = FDBGrid->CurrentColumn();
    if (i >= 0 && i < n && Text() != pick->Items()->Strings(i) && column != nullptr && column->IsModifiable(true)) {
      SetText(pick->Items()->Strings(i));
      SetModified(true);
      SelectAll();
    }
  }
  return true;
}

void TDBGridInplaceEdit::KeyPress(char32_t& Key) {
  TColumnEh* c = FDBGrid->CurrentColumn();
  // The open calculator takes what is typed.
  if (FListVisible && FListStyle == iesDropDown) {
    if (Key >= 32 && Key <= 126) FCalculator->Perform(WM_CHAR, Key, 0);
    if (Key >= 32 || Key == 13 || Key == 27) Key = 0;
    return;
  }
  if (FMRUListVisible && (Key == 13 || Key == 27)) {
    CloseMRUList(Key == 13);
    Key = 0;
    return;
  }
  // With AutoDropDown a typed character opens the list.
  if (Key >= 32 && !FListVisible && c != nullptr && c->AutoDropDown()) OpenDropDown();
  if (c != nullptr && (Key >= 32 || Key == 8 || Key == 22) && !ReadOnly()) {
    const TColumnCellKindEh kind = c->CellKind();
    const bool keyPick = kind == cckKeyPickList;
    if (Key == 22 && PasteThroughList()) {
      Key = 0;
      return;
    }
    if (kind == cckLookup && EditStyle() == iesDataList && c->IsModifiable(false)) {
      if (Key == 8) {
        if (c->OnNotInList) {
          EraseUnlisted(c, true);
        } else {
          // A lookup cell shows a listed name or nothing: Backspace moves the caret back.
          Word left = VK_LEFT;
          TInplaceEdit::KeyDown(left, TShiftState{});
        }
      } else {
        TypeLookupText(c, Key);
      }
      Key = 0;
      return;
    }
    if ((keyPick || EditStyle() == iesPickList) && Key != 22 && c->IsModifiable(false)) {
      if (Key == 8) {
        // Only listed texts stand in a key-pick cell: Backspace does not cut one down,
        // unless unlisted texts are welcome.
        if (keyPick && c->OnNotInList) {
          EraseUnlisted(c, true);
          Key = 0;
        } else if (keyPick) {
          // As in a lookup cell, Backspace moves the caret back.
          Word left = VK_LEFT;
          TInplaceEdit::KeyDown(left, TShiftState{});
          Key = 0;
        }
      } else {
        TypeText(c, Key, keyPick);
      }
    }
  }
  if (Key == 0) return;
  // A line feed typed with Ctrl stays out of a one-line cell.
  if (Key == 10 && !FWordWrap) {
    Key = 0;
    return;
  }
  FUserTyping = true;
  auto done = ScopeExit([this] { FUserTyping = false; });
  TInplaceEdit::KeyPress(Key);
}

void TDBGridInplaceEdit::TypeLookupText(TColumnEh* Column, char32_t Key) {
  // The text before the caret plus the typed character is looked up among the list's names.
  const std::u32string text = Utf8ToUtf32(Text());
  std::u32string typed = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(SelStart())));
  typed.push_back(Key);
  if (!TakeLookupText(Column, typed, true) && Column->OnNotInList)
    TakeUnlistedText(Column, typed, static_cast<int>(typed.size()));
}

void TDBGridInplaceEdit::SetTextAsTyped(const String& Value) {
  const bool outer = FUserTyping;
  FUserTyping = true;
  auto done = ScopeExit([this, outer] { FUserTyping = outer; });
  SetText(Value);
}

void TDBGridInplaceEdit::TakeUnlistedText(TColumnEh* Column, const std::u32string& Typed, int Caret) {
  if (!Column->IsModifiable(true)) return;
  const String text = Utf32ToUtf8(Typed);
  SetTextAsTyped(text);
  SetModified(true);
  SyncKeyFromText();
  // Writing the key may have refreshed the editor from the record.
  if (Text() != text) SetTextAsTyped(text);
  SetSel(Caret, Caret);
  if (FListVisible && FPickList && FListStyle == iesPickList) FPickList->SetItemIndex(IndexOfText(FPickList->Items(), text));
}

void TDBGridInplaceEdit::EraseUnlisted(TColumnEh* Column, bool Backspace) {
  // The selection goes, with Backspace also the character before it; the rest is looked
  // up again.
  std::u32string text = Utf8ToUtf32(Text());
  const int len = static_cast<int>(text.size());
  int start = std::clamp(SelStart(), 0, len);
  const int end = std::min(len, start + std::max(0, SelLength()));
  if (Backspace && start > 0) --start;
  text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  TakeUnlistedText(Column, text, start);
}

void TDBGridInplaceEdit::SyncKeyFromText() {
  TColumnEh* c = FDBGrid->CurrentColumn();
  if (c == nullptr || !c->IsModifiable(true)) return;
  FDBGrid->SetEditText(FDBGrid->Col(), FDBGrid->Row(), Text());
  TField* f = c->BoundField();
  if (c->CellKind() != cckLookup || f == nullptr) return;
  // The whole name is looked up in the list the cell drops down; a name the list lacks
  // leaves the cell without a key.
  Variant key = Null();
  TDataSet* list = c->LookupListDataSet();
  try {
    if (list != nullptr && list->Active() && !Text().empty() &&
        list->Locate(f->LookupResultField(), Variant(Text()), {loCaseInsensitive}))
      if (const TLookupKeyEh k = TLookupKeyEh::OfList(f, list); k.Complete()) key = k.Value();
  } catch (const Exception&) {
    key = Null();
  }
  FDBGrid->SetLookupEdit(Text(), key);
  if (FListVisible && FDataList) FDataList->SetKeyValue(key);
}

std::u32string TDBGridInplaceEdit::TextWithPaste(int& Caret) {
  std::u32string paste = Utf8ToUtf32(Clipboard()->AsText());
  paste = paste.substr(0, paste.find_first_of(U"\r\n"));
  const std::u32string text = Utf8ToUtf32(Text());
  const std::size_t start = std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(0, SelStart())));
  const std::size_t end = std::min<std::size_t>(text.size(), start + static_cast<std::size_t>(std::max(0, SelLength())));
  Caret = static_cast<int>(start + paste.size());
  return text.substr(0, start) + paste + text.substr(end);
}

void TDBGridInplaceEdit::PasteLookupText(TColumnEh* Column) {
  // The clipboard's first line replaces the selection; the result is looked up like typing.
  int caret = 0;
  const std::u32string result = TextWithPaste(caret);
  if (!TakeLookupText(Column, result, false) && Column->OnNotInList) TakeUnlistedText(Column, result, caret);
}

void TDBGridInplaceEdit::PastePickText(TColumnEh* Column) {
  int caret = 0;
  const std::u32string result = TextWithPaste(caret);
  const int found = result.empty() ? -1 : FindListEntry(Column->PickList(), Utf32ToUtf8(result), true);
  if (found >= 0) {
    if (!Column->IsModifiable(true)) return;
    const String entry = Column->PickList()->Strings(found);
    SetTextAsTyped(entry);
    SetModified(true);
    const int len = static_cast<int>(Utf8ToUtf32(entry).size());
    SetSel(len, len);
    if (FListVisible && FPickList && FListStyle == iesPickList) FPickList->SetItemIndex(found);
  } else if (Column->OnNotInList) {
    TakeUnlistedText(Column, result, caret);
  }
}

bool TDBGridInplaceEdit::PasteThroughList() {
  TColumnEh* c = FDBGrid->CurrentColumn();
  if (c == nullptr || ReadOnly()) return false;
  const TColumnCellKindEh kind = c->CellKind();
  if (kind == cckLookup && EditStyle() == iesDataList) {
    if (c->IsModifiable(false)) PasteLookupText(c);
    return true;
  }
  if (kind == cckKeyPickList) {
    if (c->IsModifiable(false)) PastePickText(c);
    return true;
  }
  return false;
}

bool TDBGridInplaceEdit::TakeLookupText(TColumnEh* Column, const std::u32string& Typed, bool SelectRest) {
  // Names complete to the list the cell drops down (the drop-down box's own, else the
  // field's).
  TField* f = Column->BoundField();
  TDataSet* list = f != nullptr ? Column->LookupListDataSet() : nullptr;
  if (list == nullptr || !list->Active() || Typed.empty()) return false;
  bool found = false;
  try {
    found = list->Locate(f->LookupResultField(), Variant(Utf32ToUtf8(Typed)), {loCaseInsensitive, loPartialKey});
  } catch (const Exception&) {
    found = false;
  }
  if (!found || !Column->IsModifiable(true)) return false;
  TField* name = list->FindField(f->LookupResultField());
  const TLookupKeyEh keys = TLookupKeyEh::OfList(f, list);
  if (name == nullptr || !keys.Complete()) return false;
  const String entry = name->DisplayText();
  const Variant key = keys.Value();
  // The grid keeps the key until the cell's edit is written.
  FDBGrid->SetLookupEdit(entry, key);
  SetTextAsTyped(entry);
  const int len = static_cast<int>(Utf8ToUtf32(entry).size());
  if (SelectRest) SetSel(static_cast<int>(Typed.size()), len);
  else SetSel(len, len);
  if (FListVisible && FDataList) FDataList->SetKeyValue(key);
  return true;
}

void TDBGridInplaceEdit::TypeText(TColumnEh* Column, char32_t& Key, bool KeyPick) {
  // The text before the caret plus the typed character completes to a list entry.
  const std::u32string text = Utf8ToUtf32(Text());
  std::u32string typed = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(SelStart())));
  typed.push_back(Key);
  const String prefix = Utf32ToUtf8(typed);
  TStrings* picks = Column->PickList();
  const int found = FindListEntry(picks, prefix, true);
  if (found >= 0) {
    // The entry is taken only when the record can be edited; else the key is refused.
    if (!Column->IsModifiable(true)) {
      Key = 0;
      return;
    }
    const String entry = picks->Strings(found);
    SetTextAsTyped(entry);
    SetSel(static_cast<int>(typed.size()), static_cast<int>(Utf8ToUtf32(entry).size()));
    SetModified(true);
    if (FListVisible && FPickList) FPickList->SetItemIndex(found);
    Key = 0;
  } else if (KeyPick) {
    // A key-pick cell takes only the listed texts, unless unlisted texts are welcome.
    if (Column->OnNotInList) TakeUnlistedText(Column, typed, static_cast<int>(typed.size()));
    Key = 0;
  }
}

void TDBGridInplaceEdit::SetIme(TImeMode Mode, const String& Name) {
  FImeMode = Mode;
  FImeName = Name;
  if (HandleAllocated() && GetFocus() == Handle()) ApplyImeMode(Handle(), FImeMode);
}

void TDBGridInplaceEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      ApplyImeMode(Handle(), FImeMode);
      TInplaceEdit::Dispatch(Message);
      FDBGrid->SelectionFocusChanged();
      return;
    case WM_KILLFOCUS:
      FDBGrid->ApplyPendingSortOnFocusLoss(static_cast<HWND>(Message.WParam));
      FImeMode = imDontCare;
      FImeName.clear();
      CloseDropDown(false);
      CloseMRUList(false);
      TInplaceEdit::Dispatch(Message);
      FDBGrid->SelectionFocusChanged();
      return;
    case CM_WANTSPECIALKEY:
      if ((FListVisible || FMRUListVisible) && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_MOUSEWHEEL:
      // Under an open list the grid hands the wheel to the list (the grid itself does not
      // scroll then).
      if (FListVisible) {
        Message.Result = FDBGrid->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE: {
      // Beside the text (the tree part, the image) the edit control does not take the mouse,
      // unless it holds the capture; a press on the node's own part of the tree toggles it.
      if (MouseCapture()) break;
      const TPoint p = Message.Pos();
      const TRect text = TextArea();
      if (p.X >= text.Left && p.X < text.Right) {
        // A column that steps on a double click does so in its editor too, backwards with
        // Shift; the click then selects no word.
        TColumnEh* c = FDBGrid->CurrentColumn();
        if (Message.Msg == WM_LBUTTONDBLCLK && c != nullptr && c->DblClickNextVal()) {
          StepCellValue(c, (Message.WParam & MK_SHIFT) != 0 ? -1 : 1);
          return;
        }
        break;
      }
      const int indent = FDBGrid->CurrentTreeIndent(FDBGrid->CurrentColumn());
      const int x = UseRightToLeftAlignment() ? Width() - 1 - p.X : p.X;
      if (Message.Msg == WM_LBUTTONDOWN && indent > 0 && x < indent && x >= indent - 18)
        FDBGrid->SetCurrentNodeExpanded(-1);
      return;
    }
    case WM_SETCURSOR:
      if (!MouseCapture()) {
        TPoint p;
        GetCursorPos(p);
        p = ScreenToClient(p);
        const TRect text = TextArea();
        if (p.X < text.Left || p.X >= text.Right) {
          ::SetCursor(LoadCursor(IDC_ARROW));
          Message.Result = 1;
          return;
        }
      }
      break;
    case CM_CANCELMODE: {
      // A press on another control closes the open lists without taking their entries; a
      // press on the editor, its buttons or a list itself does not.
      auto* sender = reinterpret_cast<TControl*>(Message.LParam);
      auto within = [sender](TWinControl* Root) {
        for (TControl* c = sender; c != nullptr; c = c->Parent())
          if (c == Root) return true;
        return false;
      };
      if (sender == nullptr || within(this)) break;
      if (FListVisible && !within(ActiveList())) CloseDropDown(false);
      if (FMRUListVisible && !within(FMRUListControl.get())) CloseMRUList(false);
      break;
    }
    case WM_PASTE: {
      // A lookup or key-pick cell takes a pasted text only through its list.
      if (PasteThroughList()) {
        Message.Result = 0;
        return;
      }
      FUserTyping = true;
      auto done = ScopeExit([this] { FUserTyping = false; });
      TInplaceEdit::Dispatch(Message);
      return;
    }
    default: break;
  }
  TInplaceEdit::Dispatch(Message);
}

void TDBGridInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_CONTROL && FListVisible && FListStyle == iesDataList && FDataList != nullptr &&
      FDataList->HandleAllocated())
    FDataList->Perform(WM_KEYUP, VK_CONTROL, 0);
  // Titles Ctrl-clicked while the keys come here are sorted by when Ctrl is let go here.
  if (Key == VK_CONTROL && FDBGrid->CtrlSortPending()) {
    Word key = Key;
    FDBGrid->KeyUp(key, Shift);
  }
  TInplaceEdit::KeyUp(Key, Shift);
}

void TDBGridInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (HandleDropDownKeys(Key, Shift)) {
    Key = 0;
    return;
  }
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
  // The search and find keys reach the grid from inside the cell too; the find dialog
  // starts from the text selected in the cell.
  if (sc != 0 && sc == GridIncSearchKey && g->ExtendedOptions().Contains(dgxIncSearch)) {
    Key = 0;
    if (g->InIncSearch() && g->ExtendedOptions().Contains(dgxFindDialog) && GridFindDialogKey == GridIncSearchKey) {
      const String selected = SelText();
      g->StopIncrementalSearch();
      g->ShowFindDialog(selected);
    } else {
      g->IncrementalSearch(String(), -1, 0);
    }
    return;
  }
  if (sc != 0 && sc == GridFindDialogKey && g->ExtendedOptions().Contains(dgxFindDialog)) {
    Key = 0;
    g->ShowFindDialog(SelText());
    return;
  }
  if (HandleMRUListKeys(Key, Shift)) {
    Key = 0;
    return;
  }
  if (TColumnEh* c = g->CurrentColumn(); c != nullptr && sc != 0) {
    // The special row of a lookup list by its short cut.
    TSpecRowEh* spec = c->DropDownSpecRow();
    if (EditStyle() == iesDataList && spec->Visible() && spec->ShortCut() == sc) {
      Key = 0;
      if (c->IsModifiable(true)) {
        const String text = spec->CellTextAt(0);
        g->SetLookupEdit(text, spec->Value());
        SetText(text);
        if (FListVisible && FDataList) FDataList->SetKeyValue(spec->Value());
        SelectAll();
      }
      return;
    }
    // An extra button by its short cut: pressed as on its lower half, then clicked.
    if (TEditButtonEh* b = ButtonByShortCut(sc)) {
      Key = 0;
      if (TEditButtonControlEh* control = ExtraButton(b->Index())) {
        TObjectRef alive(control);
        bool autoRepeat = false;
        control->FireDown(false, autoRepeat);
        if (alive) control->Click();
      }
      return;
    }
  }
  if (FWordWrap && (Key == VK_UP || Key == VK_DOWN) && KeyShift(Shift).Empty()) {
    // A wrapped text moves its caret between lines; the grid gets the key only at the
    // first or last line (or with everything selected) when its editor always shows.
    const int lines = static_cast<int>(DisplayLines().size());
    const int line = LineOfPos(CaretPos());
    const bool all = SelStart() == 0 && SelLength() == static_cast<int>(Utf8ToUtf32(Text()).size());
    const bool edge = Key == VK_UP ? line == 0 : line >= lines - 1;
    if (!(g->Options().Contains(dgoAlwaysShowEditor) && (edge || all))) {
      TCustomMaskEdit::KeyDown(Key, Shift);
      return;
    }
  }
  if (Key == VK_RETURN && KeyShift(Shift) == TShiftState{ssCtrl}) {
    const TInplaceEditStyleEh style = EditStyle();
    if (style == iesEllipsis || style == iesDropDown) {
      Key = 0;
      // The line feed the key makes is not typed: the key is the button's.
      MSG pending;
      if (HandleAllocated()) PeekMessage(pending, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
      g->EditButtonClick();
      return;
    }
  }
  if (Key == VK_INSERT && KeyShift(Shift) == TShiftState{ssShift} && PasteThroughList()) {
    Key = 0;
    return;
  }
  if (Key == VK_DELETE && KeyShift(Shift).Empty()) {
    TColumnEh* c = g->CurrentColumn();
    if (c != nullptr && c->CellKind() == cckLookup && EditStyle() == iesDataList && c->IsModifiable(false)) {
      // A lookup cell loses its key only when the whole name is selected.
      const int len = static_cast<int>(Utf8ToUtf32(Text()).size());
      if (SelStart() == 0 && SelLength() == len && len > 0 && c->IsModifiable(true)) {
        g->SetLookupEdit(String(), Null());
        SetTextAsTyped(String());
        if (FListVisible && FDataList) FDataList->SetKeyValue(Null());
      } else if (c->OnNotInList) {
        EraseUnlisted(c, false);
      }
      Key = 0;
      return;
    }
    // A key-pick cell holds a listed text or nothing: only a whole selection is deleted.
    if (c != nullptr && c->CellKind() == cckKeyPickList && c->IsModifiable(false)) {
      const int len = static_cast<int>(Utf8ToUtf32(Text()).size());
      if (SelStart() == 0 && SelLength() == len && len > 0 && c->IsModifiable(true)) {
        SetTextAsTyped(String());
        SetModified(true);
      } else if (c->OnNotInList) {
        EraseUnlisted(c, false);
      }
      Key = 0;
      return;
    }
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
    // Enter writes the typed text into the record, while the editor still shows it.
    g->UpdateText();
    if (g->DataLink()->Active() && g->DataLink()->Editing()) g->DataLink()->UpdateRecord();
    TInplaceEdit::KeyDown(Key, Shift);
    return;
  }
  FUserTyping = true;
  auto done = ScopeExit([this] { FUserTyping = false; });
  TInplaceEdit::KeyDown(Key, Shift);
}

void TDBGridInplaceEdit::Change() {
  TInplaceEdit::Change();
  // Typed, completed or chosen from a list: the image follows the text.
  RefreshImageIndex();
  if (FUserTyping) TextChangedByUser();
}

void TDBGridInplaceEdit::TextChangedByUser() {
  // The recent texts follow what is typed; an emptied text closes them.
  const String blank = EmptyMaskText(EditMask());
  if (FMRUListVisible && Text() == blank) {
    CloseMRUList(false);
    return;
  }
  if (FMRUList != nullptr && FMRUList->Active() && IsShowing() && !FListVisible && Text() != blank) OpenMRUList();
}

TMRUListboxEh* TDBGridInplaceEdit::NewMRUListControl() { return new TMRUListboxEh(nullptr); }

void TDBGridInplaceEdit::AcceptMRUItem(const String& Item, bool& Accept) {
  const String head = Utf8Copy(Item, 1, Utf8Length(Text()));
  Accept = FMRUList->CaseSensitive() ? AnsiCompareStr(head, Text()) == 0 : AnsiCompareText(head, Text()) == 0;
  if (FMRUList->OnFilterItem) FMRUList->OnFilterItem(FDBGrid->CurrentColumn(), Item, Accept);
}

void TDBGridInplaceEdit::OpenMRUList() {
  if (FMRUList == nullptr) return;
  if (!FMRUListControl) {
    FMRUListControl.reset(NewMRUListControl());
    // A plain line borders the list of recent texts.
    FMRUListControl->SetCtl3D(false);
    FMRUListControl->SetSorted(true);
    FMRUListControl->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
      if (Button == mbLeft) CloseMRUList(PtInRect(FMRUListControl->ClientRect(), TPoint{X, Y}));
    };
  }
  TMRUListboxEh* list = FMRUListControl.get();
  TStringList matches;
  // A key typed meanwhile cuts a long list short: the list's owner hears that the entries
  // shown are not all (the key makes the list again).
  if (!FMRUList->CollectAccepted(&matches, [this](const String& Item, bool& Accept) { AcceptMRUItem(Item, Accept); }))
    FMRUList->CloseUp(false);
  if (matches.Count() == 0) {
    CloseMRUList(false);
    return;
  }
  list->Items()->Assign(&matches);
  if (!FMRUListVisible) {
    list->SetColor(Color());
    list->Font()->Assign(Font());
    list->HandleNeeded();
    list->SetItemHeight(list->FontTextHeight());
    list->SetItemIndex(-1);
    list->SetWidth(FMRUList->Width() > Width() ? FMRUList->Width() : Width());
  }
  list->SetRowCount(std::min(matches.Count(), std::max(1, FMRUList->Rows())));
  const TPoint p = PlaceDropDownWindow(this, list, 0);
  list->ShowAt(p);
  list->SizeGrip()->UpdatePosition();
  // The bar beside the grip shows while not every entry fits.
  list->UpdateScrollBar();
  list->SizeGrip()->OnParentResized = [this](TObject*) { MRUListResized(); };
  FMRUListVisible = true;
  FMRUList->SetDroppedDown(true);
}

void TDBGridInplaceEdit::MRUListResized() {
  if (!FMRUListVisible || FMRUList == nullptr) return;
  FMRUList->SetRows(FMRUListControl->RowCount());
  FMRUList->SetWidth(FMRUListControl->Width());
}

void TDBGridInplaceEdit::CloseMRUList(bool Accept) {
  if (!FMRUListVisible) return;
  if (GetCapture() != 0) SendMessage(GetCapture(), WM_CANCELMODE);
  TPopupListboxEh* list = FMRUListControl.get();
  const bool hadFocus = list->HandleAllocated() && GetFocus() == list->Handle();
  list->HidePopup();
  if (hadFocus) SetFocus();
  FMRUListVisible = false;
  if (FMRUList != nullptr) FMRUList->SetDroppedDown(false);
  const int i = list->ItemIndex();
  if (!Accept || ReadOnly() || i < 0 || i >= list->Items()->Count()) return;
  FDBGrid->DataLink()->Edit();
  if (!FDBGrid->DataLink()->Editing()) return;
  SetText(list->Items()->Strings(i));
  SetModified(true);
  FDBGrid->SetEditText(FDBGrid->Col(), FDBGrid->Row(), Text());
  if (Focused()) SelectAll();
}

bool TDBGridInplaceEdit::HandleMRUListKeys(Word& Key, TShiftState Shift) {
  if (!FMRUListVisible) return false;
  const bool ctrl = Shift.Contains(ssCtrl);
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    CloseMRUList(Key == VK_RETURN);
    return true;
  }
  if (Shift.Contains(ssAlt)) return false;
  if (!(Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN ||
        ((Key == VK_HOME || Key == VK_END) && ctrl)))
    return false;
  TPopupListboxEh* list = FMRUListControl.get();
  const int n = list->Items()->Count();
  const int page = std::max(1, list->RowCount());
  int i = list->ItemIndex();
  if (Key == VK_UP) i = std::max(0, i - 1);
  else if (Key == VK_DOWN) i = std::min(n - 1, i + 1);
  else if (Key == VK_PRIOR) i = std::max(0, i - page);
  else if (Key == VK_NEXT) i = std::min(n - 1, i + page);
  else if (Key == VK_HOME) i = 0;
  else i = n - 1;
  list->SetItemIndex(i);
  return true;
}

void TDBGridInplaceEdit::PaintWindow(const PAINTSTRUCT& PS) {
  // The edit leaves its drawing modes in the context; the parts drawn here start afresh.
  const int saved = PS.hdc->SaveDC();
  TInplaceEdit::PaintWindow(PS);
  PS.hdc->RestoreDC(saved);
  TCanvas canvas;
  canvas.SetHandle(PS.hdc);
  // In the first column of a tree: the node's lines and button before everything else.
  const int indent = FDBGrid->CurrentTreeIndent(FDBGrid->CurrentColumn());
  if (indent > 0) {
    TRect tree{0, 0, indent, Height()};
    if (UseRightToLeftAlignment()) tree = TRect{Width() - indent, 0, Width(), Height()};
    FDBGrid->DrawTreeArea(&canvas, tree, Color());
  }
  DrawRequiredMark(&canvas);
  // The cell's image in the margin before the text.
  if (TImageList* images = TextImages(); images != nullptr && FImageIndex >= 0 && Visible()) {
    TRect place{2 + indent, 0, 2 + indent + images->Width(), Height()};
    if (UseRightToLeftAlignment()) place = TRect{Width() - place.Right, 0, Width() - place.Left, Height()};
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(place);
    DrawImageListItem(&canvas, place, images, false, FImageIndex);
  }
  canvas.SetHandle(nullptr);
}

void TDBGridInplaceEdit::DrawRequiredMark(TCanvas* Canvas) {
  // An empty required field of a record being inserted is underlined in red.
  // The column's handler has the last word.
  TColumnEh* c = FDBGrid->CurrentColumn();
  if (c == nullptr) return;
  TField* f = c->BoundField();
  bool draw = c->HighlightRequired() && FDBGrid->DataLink()->Active() &&
              FDBGrid->DataLink()->DataSet()->State() == dsInsert && f != nullptr && f->Required() && f->IsNull();
  if (c->OnCheckDrawRequiredState) c->OnCheckDrawRequiredState(this, Text(), draw);
  if (!draw) return;
  const TRect text = TextArea();
  Canvas->Pen()->SetStyle(psDot);
  Canvas->Pen()->SetColor(static_cast<TColor>(0x0000FF));
  Canvas->MoveTo(text.Left + 2, ClientHeight() - 1);
  Canvas->LineTo(text.Right - 3, ClientHeight() - 1);
}

// ---------------------------------------------------------------------------------------
// The filter row

TRAVEL_IMPLEMENT_CLASS(TInplaceFilterEditEh, TDBComboBoxEh)
TRAVEL_IMPLEMENT_CLASS(TFilterEditHolderEh, TComponent)

TInplaceFilterEditEh::TInplaceFilterEditEh(TCustomDBGridEh* Grid) : TDBComboBoxEh(Grid), FGrid(Grid) {}

TRect TInplaceFilterEditEh::TextRect() const {
  TRect r = TDBComboBoxEh::TextRect();
  OffsetRect(r, 0, 1);
  return r;
}

void TInplaceFilterEditEh::Change() {
  TDBComboBoxEh::Change();
  // What is typed becomes the column's filter at once; it is applied by Enter.
  const int c = FGrid->FFilterCol;
  if (!FGrid->FFilterEditing || FGrid->FFilterPreparing || c < 0 || c >= FGrid->Columns()->Count()) return;
  if (Text() == FGrid->Columns()->ColumnAt(c)->STFilter()->ExpressionStr()) return;
  try {
    FGrid->StoreFilterText(c);
  } catch (const Exception&) {
    // A half-typed expression is no error yet: it is reported when the filter is applied.
  }
}

void TInplaceFilterEditEh::Dispatch(TMessage& Message) {
  TDBComboBoxEh::Dispatch(Message);
  // The grid moves between filter cells with Tab and the arrows.
  if (Message.Msg == WM_GETDLGCODE) {
    Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (FGrid->Options().Contains(dgoTabs)) Message.Result |= DLGC_WANTTAB;
  }
}

void TFilterEditHolderEh::GetMouseDownInfo(TPoint& Pos, DWORD& Time) {
  Pos = FGrid->ClientToScreen(FGrid->FFilterPressPoint);
  Time = FGrid->FFilterClickTime;
  FGrid->FFilterClickTime = 0;
}

void TFilterEditHolderEh::KeyDown(Word& Key, TShiftState Shift) { FGrid->FilterEditKeyDown(Key, Shift); }

void TFilterEditHolderEh::KeyUp(Word& Key, TShiftState Shift) {
  // Titles Ctrl-clicked while the keys come here are sorted by when Ctrl is let go here.
  if (Key == VK_CONTROL && FGrid->CtrlSortPending()) {
    Word key = Key;
    FGrid->KeyUp(key, Shift);
  }
}

TColor TCustomDBGridEh::FilterCellColor() const {
  // The fixed colour lightened by an eighth.
  const std::uint32_t rgb = static_cast<std::uint32_t>(ColorToRGB(FixedColor()));
  auto up = [](std::uint32_t c) { return std::min<std::uint32_t>(255, c + c / 8); };
  const std::uint32_t r = up(rgb & 0xFF), g = up((rgb >> 8) & 0xFF), b = up((rgb >> 16) & 0xFF);
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}

bool TCustomDBGridEh::HasFilterCell(int DataCol) const {
  if (!FSTFilter->Visible() || DataCol < 0 || DataCol >= FColumns->Count()) return false;
  TColumnEh* c = FColumns->ColumnAt(DataCol);
  return c->Visible() && c->STFilter()->Visible();
}

int TCustomDBGridEh::NextFilterColumn(int DataCol, int Step, bool Wrap) const {
  const int n = FColumns->Count();
  int c = DataCol;
  for (int guard = 0; guard < n; ++guard) {
    c += Step;
    if (c >= n || c < 0) {
      if (!Wrap) return -1;
      c = c >= n ? 0 : n - 1;
    }
    if (HasFilterCell(c)) return c;
  }
  return -1;
}

void TCustomDBGridEh::StoreFilterText(int DataCol) {
  if (FFilterEdit == nullptr || DataCol < 0 || DataCol >= FColumns->Count()) return;
  TColumnEh* c = FColumns->ColumnAt(DataCol);
  if (c->FieldName().empty()) return;
  c->STFilter()->SetExpressionStr(FFilterEdit->Text());
}

void TCustomDBGridEh::StartFilterEdit(int DataCol) {
  if (!HasFilterCell(DataCol)) return;
  if (FDataLink->Active()) FDataLink->DataSet()->CheckBrowseMode();
  if (FFilterEdit == nullptr) {
    FFilterHolder = std::make_unique<TFilterEditHolderEh>(this);
    FFilterEdit = MakeFilterEditor();
    FFilterEdit->HideInplace();
    FFilterEdit->SetParent(this);
    FFilterEdit->SetInplaceEditHolder(FFilterHolder.get());
    FFilterEdit->SetBorderStyle(bsNone);
    FFilterEdit->SetFont(Font());
    FFilterEdit->Font()->SetColor(clBlue);
    FFilterEdit->SetColor(FilterCellColor());
    FFilterEdit->SetOnKeyPress([this](TObject*, char32_t& Key) {
      if (Key != U'\r') return;
      Key = 0;
      ApplyFilter();
    });
    FFilterEdit->SetOnExit([](TObject*) {});
    FFilterEdit->SetFlat(FFlat);
  }
  const int previous = FFilterCol;
  if (FFilterEditing && previous >= 0 && previous != DataCol && FFilterEdit->Visible()) {
    // The text typed in the cell being left is kept.
    StoreFilterText(previous);
    FFilterEdit->HideInplace();
  }
  FFilterCol = DataCol;
  FFilterEditing = true;
  SyncAlwaysShownEditor();
  TCustomGrid::HideEditor();
  {
    BeginLayoutLock();
    auto unlock = ScopeExit([this] { EndLayoutLock(); });
    if (FOptions.Contains(dgoRowSelect)) {
      const int raw = DataToRawColumn(DataCol);
      if (raw < LeftCol()) SetLeftCol(std::max(raw, FixedCols()));
      else if (raw >= LeftCol() + VisibleColCount()) SetLeftCol(std::max(FixedCols(), raw - VisibleColCount() + 1));
    } else {
      SelectColumn(DataToRawColumn(DataCol), 0, false);
    }
  }
  if (FHeaderRows > 0) {
    InvalidateCell(DataToRawColumn(DataCol), FHeaderRows - 1);
    if (previous >= 0) InvalidateCell(DataToRawColumn(previous), FHeaderRows - 1);
  }
  PositionFilterEditor(true);
}

TInplaceFilterEditEh* TCustomDBGridEh::MakeFilterEditor() { return new TInplaceFilterEditEh(this); }

bool TCustomDBGridEh::StartOrStopFilterEdit(bool Start) {
  if (!Start) {
    StopFilterEdit();
    return FFilterEditing;
  }
  int c = SelectedIndex();
  if (FOptions.Contains(dgoRowSelect)) {
    // A row has no current column: the filter cell edited last (or the next one) while it
    // is in view, else the first one from the left of the view.
    c = HasFilterCell(FFilterCol) ? FFilterCol : NextFilterColumn(FFilterCol, 1, false);
    const int raw = c >= 0 ? DataToRawColumn(c) : -1;
    const bool inView = raw >= 0 && (raw < FixedCols() || (raw >= LeftCol() && raw < LeftCol() + VisibleColCount()));
    if (!inView) c = NextFilterColumn(RawToDataColumn(LeftCol()) - 1, 1, false);
  }
  StartFilterEdit(c);
  return FFilterEditing;
}

bool TCustomDBGridEh::FilterEditorShowing() { return FFilterEditing && FSelection->SelectionType() == SelectionNone; }

void TCustomDBGridEh::PositionFilterEditor(bool Refocus) {
  if (FFilterEdit == nullptr || FSTFilter->UpdateCount() > 0) return;
  if (!FFilterEditing) return;
  if (!HasFilterCell(FFilterCol) || FHeaderRows < 1) {
    StopFilterEdit();
    return;
  }
  TRect r = CellRect(DataToRawColumn(FFilterCol), FHeaderRows - 1);
  if (IsRectEmpty(r) || !FilterEditorShowing()) {
    FFilterEdit->HideInplace();
    return;
  }
  r.Left += 1;
  if (Refocus) PrepareFilterEditor(FFilterCol);
  FFilterEdit->ShowInplaceAt(r, Refocus);
  if (Refocus) {
    if (Focused() || FFilterEdit->Focused() || (InplaceEditor() != nullptr && InplaceEditor()->Focused()))
      FFilterEdit->SetFocus();
    FFilterEdit->SelectAll();
  }
}

void TCustomDBGridEh::PrepareFilterEditor(int DataCol) {
  TColumnEh* c = FColumns->ColumnAt(DataCol);
  TSTColumnFilterEh* filter = c->STFilter();
  TFlagGuard preparing(FFilterPreparing, true);
  FFilterEdit->Items()->Clear();
  FFilterEdit->SetValue(Null());
  FFilterItemCodes.clear();
  // With a list of the column's values the editor drops it down with the special entries;
  // without one it is a plain line.
  const bool hasList = filter->HasDropDownButton();
  FFilterEdit->EditButton()->SetVisible(hasList);
  if (hasList) {
    FillFilterList(DataCol);
    FFilterEdit->DropDownBox()->SetSizable(true);
    FFilterEdit->DropDownBox()->SetWidth(filter->DropDownListWidth() > 0 ? filter->DropDownListWidth() : 100);
    FFilterEdit->DropDownBox()->SetRows(filter->DropDownListRows() > 0 ? filter->DropDownListRows() : 17);
  }
  FFilterEdit->SetTextDirect(FilterEditorText(DataCol));
}

String TCustomDBGridEh::FilterEditorText(int DataCol) const {
  TColumnEh* c = FColumns->ColumnAt(DataCol);
  if (c->FieldName().empty()) return String();
  TSTColumnFilterEh* filter = c->STFilter();
  // A filter by a key list holds the key it found for the typed text: the list's text for
  // that key is what the filter stands for now.
  const Variant& key = filter->KeyValues();
  if (!VarIsNull(key) && !VarIsEmpty(key) && !key.IsArray()) {
    const int i = filter->Keys()->IndexOf(VarToStr(key));
    if (i >= 0 && i < filter->List()->Count()) return filter->List()->Strings(i);
  }
  return filter->ExpressionStr();
}

void TCustomDBGridEh::FilterTextChanged(TColumnEh* Column) {
  if (FFilterEdit == nullptr || !FFilterEdit->Visible() || FFilterPreparing) return;
  // A filter set from outside while its cell is edited shows in the editor, so that what
  // the editor stores later is that filter rather than the text it had.
  if (!FFilterEditing || FFilterCol < 0 || FFilterCol >= FColumns->Count() || FColumns->ColumnAt(FFilterCol) != Column)
    return;
  if (FFilterEdit->Text() == Column->STFilter()->ExpressionStr()) return;
  TFlagGuard preparing(FFilterPreparing, true);
  FFilterEdit->SetTextDirect(FilterEditorText(FFilterCol));
  FFilterEdit->SelectAll();
}

void TCustomDBGridEh::FillFilterList(int DataCol) {
  TColumnEh* c = FColumns->ColumnAt(DataCol);
  TStringList* items = FFilterEdit->Items();
  items->Clear();
  FFilterItemCodes.clear();
  // The distinct values, from the filter's list source or from the memory table.
  if (c->FilterValueList() == nullptr) {
    if (c->STFilter()->ListSource() != nullptr) {
      c->SetFilterValueList(c->STFilter()->CreateValueList());
    } else if (FMemTable != nullptr && !c->FieldName().empty()) {
      // The memory table keeps its lists itself.
      if (IMemTableDataFieldValueListEh* own = FMemTable->FieldValueList(c->FieldName()))
        c->SetFilterValueList(std::shared_ptr<IMemTableDataFieldValueListEh>(own, [](IMemTableDataFieldValueListEh*) {}));
    }
  }
  if (IMemTableDataFieldValueListEh* values = c->FilterValueList())
    if (TStrings* strings = values->GetValues())
      for (int i = 0; i < strings->Count(); ++i) {
        items->Add(strings->Strings(i));
        FFilterItemCodes.push_back(0);
      }
  auto special = [&](const String& Text, int Code) {
    items->Add(Text);
    FFilterItemCodes.push_back(Code);
  };
  special(LoadResString(&SFilterEmpty), 1);
  special(LoadResString(&SFilterNotEmpty), 2);
  special(LoadResString(&SFilterAll), 3);
  special(LoadResString(&SFilterClear), 4);
  if (FExtendedOptions.Contains(dgxAutoSortMarking) && c->Title()->TitleButton()) {
    special("-", 5);
    special(LoadResString(&SFilterSortAscending), 6);
    special(LoadResString(&SFilterSortDescending), 7);
  }
  FFilterEdit->OnCloseUpCheck = [this](TObject*, bool& Accept) { FilterItemChosen(Accept); };
  FFilterEdit->OnCloseUp = [this](TObject*, bool Accept) {
    if (Accept && Style() != nullptr && Style()->FilterApplyOnCloseUp()) ApplyFilter();
  };
}

void TCustomDBGridEh::FilterItemChosen(bool& Accept) {
  if (!Accept || FFilterEdit == nullptr || FFilterEdit->PopupList() == nullptr) return;
  // The list opens next time at the size the user gave it.
  if (FFilterCol >= 0 && FFilterCol < FColumns->Count()) {
    TSTColumnFilterEh* filter = FColumns->ColumnAt(FFilterCol)->STFilter();
    filter->SetDropDownListWidth(FFilterEdit->DropDownBox()->Width());
    filter->SetDropDownListRows(FFilterEdit->DropDownBox()->Rows());
  }
  const int i = FFilterEdit->PopupList()->ItemIndex();
  const int code = i >= 0 && i < static_cast<int>(FFilterItemCodes.size()) ? FFilterItemCodes[static_cast<std::size_t>(i)] : 0;
  if (code < 1) return;
  // A special entry acts; its text never becomes the filter.
  Accept = false;
  TColumnEh* c = FColumns->ColumnAt(FFilterCol);
  const bool applyNow = Style() != nullptr && Style()->FilterApplyOnCloseUp();
  if (code > 5) {
    for (int k = 0; k < FColumns->Count(); ++k) FColumns->ColumnAt(k)->Title()->SetSortMarker(smNoneEh);
    RebuildSortList();
  }
  switch (code) {
    case 1: FFilterEdit->SetTextDirect("=Null"); break;
    case 2: FFilterEdit->SetTextDirect("<>Null"); break;
    case 3: FFilterEdit->SetTextDirect(String()); break;
    case 4: ClearFilter(); break;
    case 6: c->Title()->SetSortMarker(smDownEh); break;
    case 7: c->Title()->SetSortMarker(smUpEh); break;
    default: break;
  }
  if (code >= 1 && code <= 3) StoreFilterText(FFilterCol);
  if (code == 4 || (code <= 3 && applyNow)) ApplyFilter();
  if (code == 6 || code == 7) {
    RebuildSortList();
    SortMarkingChanged();
  }
}

void TCustomDBGridEh::StopFilterEdit() {
  if (FSTFilter->UpdateCount() > 0 || !FFilterEditing) return;
  if (FFilterEdit != nullptr) {
    if (Visible() && CanFocus() && FFilterEdit->Focused()) {
      SetFocus();
      if (HandleAllocated() && !Focused()) ::SetFocus(Handle());
    }
    FFilterEdit->HideInplace();
    FFilterEditing = false;
    StoreFilterText(FFilterCol);
    if (FHeaderRows > 0 && FFilterCol >= 0) InvalidateCell(DataToRawColumn(FFilterCol), FHeaderRows - 1);
  }
  FFilterEditing = false;
  SyncAlwaysShownEditor();
  if (CanShowEditorAlways()) ShowEditor();
  else TCustomGrid::HideEditor();
}

void TCustomDBGridEh::ShowEditor() {
  StopFilterEdit();
  TCustomGrid::ShowEditor();
}

void TCustomDBGridEh::ClearFilter() {
  StopFilterEdit();
  for (int i = 0; i < FColumns->Count(); ++i) FColumns->ColumnAt(i)->STFilter()->Clear();
  Invalidate();
}

void TCustomDBGridEh::FilterEditKeyDown(Word& Key, TShiftState Shift) {
  if (FFilterEdit == nullptr || FFilterEdit->ListVisible()) return;
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  const int len = static_cast<int>(Utf8ToUtf32(FFilterEdit->Text()).size());
  const int selStart = FFilterEdit->SelStart(), selLen = FFilterEdit->SelLength();
  const bool whole = selLen == 0 || selLen >= len;
  auto moveTo = [&](int c) {
    Key = 0;
    if (c >= 0) StartFilterEdit(c);
  };
  switch (Key) {
    case VK_TAB:
      if (FOptions.Contains(dgoTabs)) moveTo(NextFilterColumn(FFilterCol, shift ? -1 : 1, true));
      return;
    case VK_END:
      if (ctrl || (whole && selStart + selLen >= len && (selLen == 0 ? selStart == len : true)))
        moveTo(NextFilterColumn(FColumns->Count(), -1, false));
      return;
    case VK_HOME:
      if (ctrl || (whole && selStart == 0 && (selLen == 0 || selLen >= len))) moveTo(NextFilterColumn(-1, 1, false));
      return;
    case VK_LEFT:
      if (ctrl) moveTo(NextFilterColumn(-1, 1, false));
      else if (selLen == 0 && selStart == 0) moveTo(NextFilterColumn(FFilterCol, -1, true));
      return;
    case VK_RIGHT:
      if (ctrl) moveTo(NextFilterColumn(FColumns->Count(), -1, false));
      else if (selLen == 0 && selStart == len) moveTo(NextFilterColumn(FFilterCol, 1, true));
      return;
    case VK_UP:
      if (KeyShift(Shift).Empty()) Key = 0;
      return;
    case VK_DOWN:
      // Alt+Down is the editor's own: it drops the list.
      if (KeyShift(Shift).Empty() || KeyShift(Shift) == TShiftState{ssCtrl}) {
        Key = 0;
        if (FDataLink->Active()) {
          // Down to the first record the grid shows, not to the data set's first.
          SelectColumn(DataToRawColumn(FFilterCol), 0, false);
          FDataLink->MoveBy(-FDataLink->ActiveRecord());
        }
        StopFilterEdit();
      }
      return;
    case VK_F2:
      FFilterEdit->SetSelStart(len);
      FFilterEdit->SetSelLength(0);
      Key = 0;
      return;
    default:
      return;
  }
}
