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

void TCustomDBGridEh::EditButtonClick() {
  if (OnEditButtonClick) OnEditButtonClick(this);
}

void TCustomDBGridEh::HideEditor() {
  if (auto* e = dynamic_cast<TDBGridInplaceEdit*>(InplaceEditor())) e->CloseDropDown(false);
  TCustomGrid::HideEditor();
}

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

TDBGridInplaceEdit::~TDBGridInplaceEdit() = default;

TInplaceEditStyleEh TDBGridInplaceEdit::EditStyle() const {
  TColumnEh* c = FDBGrid->CurrentColumn();
  return c != nullptr ? c->EditStyle() : iesSimple;
}

void TDBGridInplaceEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TInplaceEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  LayoutButtons();
}

void TDBGridInplaceEdit::LayoutButtons() {
  const TInplaceEditStyleEh style = EditStyle();
  if (FButton == nullptr) {
    if (style == iesSimple) return;
    FButton = new TEditButtonControlEh(this);
    FButton->SetParent(this);
    // A press opens or closes the list (or steps the value); a click of an ellipsis button
    // is the grid's edit-button click.
    FButton->OnDown = [this](TObject*, bool TopButton, bool&, bool& Handled) {
      Handled = true;
      const TInplaceEditStyleEh now = EditStyle();
      if (now == iesUpDown) {
        if (TColumnEh* c = FDBGrid->CurrentColumn()) {
          c->StepValue(TopButton ? c->Increment() : -c->Increment());
          SetText(FDBGrid->GetEditText(FDBGrid->Col(), FDBGrid->Row()));
        }
      } else if (now == iesPickList || now == iesDateCalendar || now == iesDataList) {
        if (FListVisible) CloseDropDown(false);
        else OpenDropDown();
      }
    };
    FButton->OnClick = [this](TObject*) {
      if (EditStyle() == iesEllipsis || EditStyle() == iesDropDown) FDBGrid->EditButtonClick();
    };
  }
  const bool shown = style != iesSimple;
  const int width = !shown ? 0 : FDBGrid->Flat() ? FlatButtonWidth() : GetSystemMetrics(SM_CXVSCROLL);
  FButton->SetStyle(style == iesEllipsis ? ebsEllipsisEh : style == iesUpDown ? ebsUpDownEh : ebsDropDownEh);
  FButton->SetFlat(FDBGrid->Flat());
  const int client = ClientHeight();
  const int standard = StandardEditButtonHeight(width, FDBGrid->Flat());
  const int height = (width * 3 + 1) / 2 < client ? std::min(standard, client) : client;
  FButton->SetBounds(ClientWidth() - width, 0, width, height);
  FButton->SetVisible(shown);
  FButton->SetEnabled(true);
  FButton->SetActive(true);
  FButtonsWidth = width;
  if (HandleAllocated()) {
    SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1 + width));
    SendMessage(Handle(), EM_SCROLLCARET, 0, 0);
  }
}

void TDBGridInplaceEdit::OpenDropDown() {
  if (FListVisible || !HandleAllocated()) return;
  TColumnEh* column = FDBGrid->CurrentColumn();
  if (column == nullptr || column->BoundField() == nullptr) return;
  const TInplaceEditStyleEh style = column->EditStyle();
  TWinControl* list = nullptr;
  if (style == iesDateCalendar) {
    if (!FCalendar) FCalendar = std::make_unique<TPopupMonthCalendarEh>(nullptr, [this](bool Accept) { CloseDropDown(Accept); });
    TPopupMonthCalendarEh* cal = FCalendar.get();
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
    if (!FPickList) {
      FPickList = std::make_unique<TPopupListboxEh>(nullptr);
      FPickList->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        if (Button == mbLeft) CloseDropDown(PtInRect(FPickList->ClientRect(), TPoint{X, Y}));
      };
    }
    TPopupListboxEh* pick = FPickList.get();
    pick->SetColor(Color());
    pick->Font()->Assign(Font());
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
    FDataList = grid;
    grid->OnMouseCloseUp = [this](TObject*, bool Accepted) { CloseDropDown(Accepted); };
    grid->SetListDataSet(lookup);
    grid->SetKeyField(f->LookupKeyFields());
    grid->SetListField(f->LookupResultField());
    grid->Font()->Assign(Font());
    TColumnDropDownBoxEh* box = column->DropDownBox();
    box->ApplyTo(grid);
    grid->SetSpecialRow(column->DropDownSpecRow());
    grid->HandleNeeded();
    const std::vector<TField*> keys = FieldsOf(f->DataSet(), f->KeyFields());
    grid->SetKeyValue(keys.size() == 1 && keys.front() != nullptr ? keys.front()->Value() : Null());
    grid->SetListRowCount(box->Rows() > 0 ? box->Rows() : static_cast<int>(column->DropDownRows()));
    grid->SetBounds(grid->Left(), grid->Top(), box->Width() > 0 ? box->Width() : std::max(Width(), 60), grid->Height());
    list = grid;
  } else {
    return;
  }
  const TPoint p = PlaceDropDownWindow(this, list, 0);
  list->SetBounds(p.X, p.Y, list->Width(), list->Height());
  SetWindowPos(list->Handle(), HWND_TOPMOST, p.X, p.Y, list->Width(), list->Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  list->Invalidate();
  FListStyle = style;
  FListVisible = true;
  if (FButton != nullptr) FButton->SetAlwaysDown(true);
}

void TDBGridInplaceEdit::CloseDropDown(bool Accept) {
  if (!FListVisible) return;
  FListVisible = false;
  if (FButton != nullptr) FButton->SetAlwaysDown(false);
  if (GetCapture() != 0) SendMessage(GetCapture(), WM_CANCELMODE);
  TWinControl* list = FListStyle == iesDateCalendar ? static_cast<TWinControl*>(FCalendar.get())
                     : FListStyle == iesDataList    ? static_cast<TWinControl*>(FDataList)
                                                    : static_cast<TWinControl*>(FPickList.get());
  if (list != nullptr && list->HandleAllocated()) {
    if (GetFocus() == list->Handle() || IsChild(list->Handle(), GetFocus())) SetFocus();
    SetWindowPos(list->Handle(), 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  TColumnEh* column = FDBGrid->CurrentColumn();
  if (column == nullptr) return;
  if (FListStyle == iesPickList) {
    TPopupListboxEh* pick = FPickList.get();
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
    if (!Accept || !column->IsModifiable(true)) {
      if (!Accept) SetText(FDBGrid->EditText());
      return;
    }
    TField* f = column->BoundField();
    column->StoreCellValue(FDataList->DisplayText(), FDataList->KeyValue(), false);
    SetText(f != nullptr ? f->DisplayText() : FDataList->DisplayText());
    SelectAll();
    return;
  }
  if (Accept && column->IsModifiable(true)) {
    const TDateTime d = FCalendar->Date();
    column->StoreCellValue(DateToStr(d), Variant::FromDateTime(d), false);
    SetText(FDBGrid->GetEditText(FDBGrid->Col(), FDBGrid->Row()));
    SelectAll();
  }
}

bool TDBGridInplaceEdit::HandleDropDownKeys(Word& Key, TShiftState Shift) {
  const TInplaceEditStyleEh style = FListVisible ? FListStyle : EditStyle();
  if (style != iesPickList && style != iesDateCalendar && style != iesDataList) return false;
  const bool alt = Shift.Contains(ssAlt), ctrl = Shift.Contains(ssCtrl);
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && FListVisible && !alt) {
    CloseDropDown(Key == VK_RETURN);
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
  if (style == iesDateCalendar) {
    FCalendar->CalendarKey(Key, Shift);
  } else if (style == iesDataList) {
    FDataList->ListKey(Key);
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
    if (i >= 0 && i < n && Text() != pick->Items()->Strings(i)) {
      SetText(pick->Items()->Strings(i));
      SetModified(true);
      SelectAll();
    }
  }
  return true;
}

void TDBGridInplaceEdit::KeyPress(char32_t& Key) {
  TColumnEh* c = FDBGrid->CurrentColumn();
  // With AutoDropDown a typed character opens the list.
  if (Key >= 32 && !FListVisible && c != nullptr && c->AutoDropDown()) OpenDropDown();
  if (c != nullptr && (Key >= 32 || Key == 8 || Key == 22) && !ReadOnly()) {
    const TColumnCellKindEh kind = c->CellKind();
    const bool keyPick = kind == cckKeyPickList;
    if (kind == cckLookup && EditStyle() == iesDataList && c->IsModifiable(false)) {
      if (Key == 22) {
        PasteLookupText(c);
      } else if (Key == 8) {
        // A lookup cell shows a listed name or nothing: Backspace moves the caret back.
        Word left = VK_LEFT;
        TInplaceEdit::KeyDown(left, TShiftState{});
      } else {
        TypeLookupText(c, Key);
      }
      Key = 0;
      return;
    }
    if ((keyPick || EditStyle() == iesPickList) && Key != 22 && c->IsModifiable(false)) {
      if (Key == 8) {
        // Only listed texts stand in a key-pick cell: Backspace does not cut one down.
        if (keyPick) Key = 0;
      } else {
        TypeText(c, Key, keyPick);
      }
    }
  }
  if (Key == 0) return;
  TInplaceEdit::KeyPress(Key);
}

void TDBGridInplaceEdit::TypeLookupText(TColumnEh* Column, char32_t Key) {
  // The text before the caret plus the typed character is looked up among the list's names.
  const std::u32string text = Utf8ToUtf32(Text());
  std::u32string typed = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(SelStart())));
  typed.push_back(Key);
  TakeLookupText(Column, typed, true);
}

void TDBGridInplaceEdit::PasteLookupText(TColumnEh* Column) {
  // The clipboard's first line replaces the selection; the result is looked up like typing.
  std::u32string paste = Utf8ToUtf32(Clipboard()->AsText());
  paste = paste.substr(0, paste.find_first_of(U"\r\n"));
  const std::u32string text = Utf8ToUtf32(Text());
  const std::size_t start = std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(0, SelStart())));
  const std::size_t end = std::min<std::size_t>(text.size(), start + static_cast<std::size_t>(std::max(0, SelLength())));
  TakeLookupText(Column, text.substr(0, start) + paste + text.substr(end), false);
}

bool TDBGridInplaceEdit::TakeLookupText(TColumnEh* Column, const std::u32string& Typed, bool SelectRest) {
  TField* f = Column->BoundField();
  TDataSet* list = f != nullptr ? f->LookupDataSet() : nullptr;
  if (list == nullptr || !list->Active() || Typed.empty()) return false;
  bool found = false;
  try {
    found = list->Locate(f->LookupResultField(), Variant(Utf32ToUtf8(Typed)), {loCaseInsensitive, loPartialKey});
  } catch (const Exception&) {
    found = false;
  }
  if (!found || !Column->IsModifiable(true)) return false;
  TField* name = list->FindField(f->LookupResultField());
  TField* key = list->FindField(f->LookupKeyFields());
  if (name == nullptr || key == nullptr) return false;
  const String entry = name->DisplayText();
  Column->StoreCellValue(entry, key->Value(), false);
  SetText(entry);
  const int len = static_cast<int>(Utf8ToUtf32(entry).size());
  if (SelectRest) SetSel(static_cast<int>(Typed.size()), len);
  else SetSel(len, len);
  if (FListVisible && FDataList) FDataList->SetKeyValue(key->Value());
  return true;
}

void TDBGridInplaceEdit::TypeText(TColumnEh* Column, char32_t& Key, bool KeyPick) {
  // The text before the caret plus the typed character completes to a list entry.
  const std::u32string text = Utf8ToUtf32(Text());
  std::u32string typed = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(SelStart())));
  typed.push_back(Key);
  const String prefix = Utf32ToUtf8(typed);
  TStrings* picks = Column->PickList();
  int found = -1;
  for (int i = 0; i < picks->Count() && found < 0; ++i) {
    const std::u32string entry = Utf8ToUtf32(picks->Strings(i));
    if (entry.size() >= typed.size() && AnsiSameText(Utf32ToUtf8(entry.substr(0, typed.size())), prefix)) found = i;
  }
  if (found >= 0) {
    const String entry = picks->Strings(found);
    SetText(entry);
    SetSel(static_cast<int>(typed.size()), static_cast<int>(Utf8ToUtf32(entry).size()));
    SetModified(true);
    if (FListVisible && FPickList) FPickList->SetItemIndex(found);
    Key = 0;
  } else if (KeyPick) {
    // A key-pick cell takes only the listed texts.
    Key = 0;
  }
}

void TDBGridInplaceEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KILLFOCUS:
      CloseDropDown(false);
      break;
    case CM_WANTSPECIALKEY:
      if (FListVisible && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TInplaceEdit::Dispatch(Message);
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
  if (Key == VK_RETURN && KeyShift(Shift) == TShiftState{ssCtrl}) {
    const TInplaceEditStyleEh style = EditStyle();
    if (style == iesEllipsis || style == iesDropDown) {
      Key = 0;
      g->EditButtonClick();
      return;
    }
  }
  if (Key == VK_INSERT && KeyShift(Shift) == TShiftState{ssShift}) {
    TColumnEh* c = g->CurrentColumn();
    if (c != nullptr && c->CellKind() == cckLookup && EditStyle() == iesDataList && c->IsModifiable(false)) {
      PasteLookupText(c);
      Key = 0;
      return;
    }
  }
  if (Key == VK_DELETE && KeyShift(Shift).Empty()) {
    TColumnEh* c = g->CurrentColumn();
    if (c != nullptr && c->CellKind() == cckLookup && EditStyle() == iesDataList && c->IsModifiable(false)) {
      // A lookup cell loses its key only when the whole name is selected.
      const int len = static_cast<int>(Utf8ToUtf32(Text()).size());
      if (SelStart() == 0 && SelLength() == len && len > 0 && c->IsModifiable(true)) {
        c->StoreCellValue(String(), Null(), false);
        SetText(String());
        if (FListVisible && FDataList) FDataList->SetKeyValue(Null());
      }
      Key = 0;
      return;
    }
    // A key-pick cell holds a listed text or nothing: only a whole selection is deleted.
    if (c != nullptr && c->CellKind() == cckKeyPickList && c->IsModifiable(false)) {
      const int len = static_cast<int>(Utf8ToUtf32(Text()).size());
      if (SelStart() == 0 && SelLength() == len && len > 0 && c->IsModifiable(true)) {
        SetText(String());
        SetModified(true);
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
  TInplaceEdit::KeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------------------
// The filter row

TRAVEL_IMPLEMENT_CLASS(TInplaceFilterEditEh, TCustomDBComboBoxEh)
TRAVEL_IMPLEMENT_CLASS(TFilterEditHolderEh, TComponent)

TInplaceFilterEditEh::TInplaceFilterEditEh(TCustomDBGridEh* Grid) : TCustomDBComboBoxEh(Grid), FGrid(Grid) {}

void TInplaceFilterEditEh::Change() {
  TCustomDBComboBoxEh::Change();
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
  TCustomDBComboBoxEh::Dispatch(Message);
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
    FFilterEdit = new TInplaceFilterEditEh(this);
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
  if (FFilterEditing && previous >= 0 && previous != DataCol && FFilterEdit->EditVisible()) {
    // The text typed in the cell being left is kept.
    StoreFilterText(previous);
    FFilterEdit->HideInplace();
  }
  FFilterCol = DataCol;
  FFilterEditing = true;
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

void TCustomDBGridEh::PositionFilterEditor(bool Refocus) {
  if (FFilterEdit == nullptr || FSTFilter->UpdateCount() > 0) return;
  if (!FFilterEditing) return;
  if (!HasFilterCell(FFilterCol) || FHeaderRows < 1) {
    StopFilterEdit();
    return;
  }
  TRect r = CellRect(DataToRawColumn(FFilterCol), FHeaderRows - 1);
  if (IsRectEmpty(r) || FSelection->SelectionType() != SelectionNone) {
    FFilterEdit->HideInplace();
    return;
  }
  r.Left += 1;
  TColumnEh* c = FColumns->ColumnAt(FFilterCol);
  if (Refocus) {
    // Without a list of the column's values the editor is a plain line.
    TFlagGuard preparing(FFilterPreparing, true);
    FFilterEdit->Items()->Clear();
    FFilterEdit->SetValue(Null());
    // With a list of the column's values the editor drops it down with the special entries.
    const bool hasList = c->STFilter()->ListSource() != nullptr && c->STFilter()->ListDataSet() != nullptr;
    FFilterEdit->EditButton()->SetVisible(hasList);
    FFilterItemCodes.clear();
    if (hasList) {
      FillFilterList(FFilterCol);
      FFilterEdit->DropDownBox()->SetSizable(true);
      FFilterEdit->DropDownBox()->SetWidth(100);
      FFilterEdit->DropDownBox()->SetRows(17);
    }
    FFilterEdit->SetTextDirect(c->FieldName().empty() ? String() : c->STFilter()->ExpressionStr());
  }
  FFilterEdit->ShowInplaceAt(r, Refocus);
  if (Refocus) {
    if (Focused() || FFilterEdit->Focused() || (InplaceEditor() != nullptr && InplaceEditor()->Focused()))
      FFilterEdit->SetFocus();
    FFilterEdit->SelectAll();
  }
}

void TCustomDBGridEh::FillFilterList(int DataCol) {
  TColumnEh* c = FColumns->ColumnAt(DataCol);
  TDataSet* list = c->STFilter()->ListDataSet();
  TStringList* items = FFilterEdit->Items();
  items->Clear();
  FFilterItemCodes.clear();
  TField* shown = list != nullptr && list->Active() ? list->FindField(c->STFilter()->ListFieldName()) : nullptr;
  if (shown != nullptr) {
    const TBookmarkStr here = list->GetBookmark();
    list->DisableControls();
    auto back = ScopeExit([&] {
      if (!here.empty()) list->GotoBookmark(here);
      list->EnableControls();
    });
    for (list->First(); !list->Eof(); list->Next()) {
      items->Add(shown->DisplayText());
      FFilterItemCodes.push_back(0);
    }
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
          SelectColumn(DataToRawColumn(FFilterCol), 0, false);
          FDataLink->DataSet()->First();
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
