/*
 * Binds edit, memo, combo box, check box, label and image controls to a field of a data set
 * through a TFieldDataLink. A stored value comes in through DataChange, and a changed one goes out
 * through UpdateData, at the latest when the focus leaves the control (CM_EXIT). Input handlers
 * ask the link for edit state first and mark it modified afterwards, because a change of edit
 * state clears the mark and an unmodified link writes nothing back. The FShowing and FLoading
 * flags are raised while a control displays a stored value, so that this is not taken for user
 * input. The label only displays.
 */
#include "platform/dbctrls/DBCtrls.h"

#include "platform/dbctrls/DBActns.h"

#include "platform/db/Fields.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"

// ---------------------------------------------------------------------------------------
// TFieldDataLink

TRAVEL_IMPLEMENT_CLASS(TFieldDataLink, TDataLink)

void TFieldDataLink::SetFieldName(const String& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  UpdateField();
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && FField && FField->CanModify(); }

// The answer is the link's own FEditing, not the result of the base call, so a caller learns
// whether this field is being edited and not just whether the row is.
bool TFieldDataLink::Edit() {
  if (CanModify()) TDataLink::Edit();
  return FEditing;
}

void TFieldDataLink::SetField(TField* Value) {
  if (FField == Value) return;
  FField = Value;
  // The edit state is settled before the new value is announced, because data change handlers such
  // as the memo's ask Editing. Passing null below gets past the field filter in RecordChanged.
  EditingChanged();
  RecordChanged(nullptr);
}

// The field is looked up afresh whenever the data set opens, closes or changes its layout, so a
// field of a closed data set is not kept.
void TFieldDataLink::UpdateField() {
  TDataSet* ds = Active() ? DataSet() : nullptr;
  SetField(ds && !FFieldName.empty() ? ds->FindField(FFieldName) : nullptr);
}

void TFieldDataLink::SetEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  // Both entering and leaving edit state drop the mark. Calling Modified before Edit would
  // therefore lose it.
  FModified = false;
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange(this);
}

// A row in edit state is not enough: over a read-only link or field the control still counts as
// not editing.
void TFieldDataLink::EditingChanged() { SetEditing(TDataLink::Editing() && CanModify()); }

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* Field) {
  // Null stands for the whole record. A change of some other field is ignored, so it does not
  // overwrite what the user is typing here.
  if (Field && Field != FField) return;
  if (OnDataChange) OnDataChange(this);
  FModified = false;
}

// An exception from the handler skips the last line, so the mark stays and the next attempt to
// leave the control tries to write again. Handlers may rely on the field being set.
void TFieldDataLink::UpdateData() {
  if (!FModified) return;
  if (FField && OnUpdateData) OnUpdateData(this);
  FModified = false;
}

// Clearing *Field signals that a control has taken the request: another link given the same
// pointer then finds no match and leaves the focus alone.
void TFieldDataLink::FocusControl(TField** Field) {
  if (!Field || *Field != FField || !FField) return;
  auto* control = dynamic_cast<TWinControl*>(FControl);
  if (control && control->CanFocus()) {
    *Field = nullptr;
    control->SetFocus();
  }
}

// Judges one character, not the text as a whole: 'e' is refused for an integer field but accepted
// for a float, where "1e5" is a number. Control codes below 32 pass, so Backspace and Enter are
// not blocked.
bool FieldAcceptsChar(const TField* Field, char32_t Key) {
  if (!Field || Key < 32) return true;
  switch (Field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      return Key == '+' || Key == '-' || (Key >= '0' && Key <= '9');
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      // Going through unsigned char keeps a separator above 127 from turning into a huge code by
      // sign extension.
      return Key == '+' || Key == '-' || (Key >= '0' && Key <= '9') || Key == 'e' || Key == 'E' ||
             Key == static_cast<char32_t>(static_cast<unsigned char>(FormatSettings.DecimalSeparator));
    default:
      return true;
  }
}

namespace {

// The pieces every data control repeats: the link's events go to the control's handlers,
// the control follows the data source's lifetime.
template <class C>
using THandler = void (C::*)(TObject*);

// The handlers capture the bare Control pointer, so the link must not fire after its control is
// gone; the controls own their link for that reason. Leaving UpdateData null makes a link that
// displays but never writes back.
template <class C>
std::unique_ptr<TFieldDataLink> MakeLink(C* Control, THandler<C> DataChange, THandler<C> UpdateData = nullptr,
                                         THandler<C> EditingChange = nullptr) {
  auto link = std::make_unique<TFieldDataLink>();
  link->SetControl(Control);
  link->OnDataChange = [Control, DataChange](TObject* s) { (Control->*DataChange)(s); };
  if (UpdateData) link->OnUpdateData = [Control, UpdateData](TObject* s) { (Control->*UpdateData)(s); };
  if (EditingChange) link->OnEditingChange = [Control, EditingChange](TObject* s) { (Control->*EditingChange)(s); };
  return link;
}

// The old source is released before the link is switched, since afterwards the link no longer
// knows it. The new source is asked to announce its destruction, which DataSourceGone acts on.
void LinkDataSource(TComponent* Control, TFieldDataLink* Link, TDataSource* Value) {
  if (Link->DataSource() == Value) return;
  if (Link->DataSource()) Link->DataSource()->RemoveFreeNotification(Control);
  Link->SetDataSource(Value);
  if (Value) Value->FreeNotification(Control);
}

void DataSourceGone(TFieldDataLink* Link, TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && Link && AComponent == Link->DataSource()) Link->SetDataSource(nullptr);
}

// Leaving a control writes its value into the row; a value the field refuses keeps the
// focus in the control with its text selected, and the error goes on to the caller.
template <class TSelect>
void UpdateOnExit(TWinControl* Control, TFieldDataLink* Link, TSelect SelectAll) {
  try {
    Link->UpdateRecord();
  } catch (...) {
    SelectAll();
    if (Control->CanFocus()) Control->SetFocus();
    // Rethrowing also cuts short the caller's handling of CM_EXIT: in TDBEdit, for example,
    // SetFocused(false) and the inherited dispatch do not run, so the edit still regards itself as
    // focused.
    throw;
  }
}

// The text a control shows for a field it cannot display yet: its label in brackets.
String BracketedLabel(TField* Field) { return "(" + Field->DisplayLabel() + ")"; }

// 127 is the DEL control code, although it lies above 32.
bool IsPrintable(char32_t Key) { return Key >= 32 && Key != 127; }

// The keys that change the text: Backspace, Ctrl+V, Ctrl+X and printable characters.
bool ChangesText(char32_t Key) { return Key == 8 || Key == 22 || Key == 24 || IsPrintable(Key); }

}  // namespace

// The inherited routing goes first, and the link's data source is offered only if nothing there
// took the action.
#define TRAVEL_IMPLEMENT_DATA_CONTROL_ACTIONS(Class, Parent)                                         \
  bool Class::ExecuteAction(TBasicAction* Action) {                                             \
    return Parent::ExecuteAction(Action) || DataLinkExecuteAction(FDataLink.get(), Action);     \
  }                                                                                            \
  bool Class::UpdateAction(TBasicAction* Action) {                                              \
    return Parent::UpdateAction(Action) || DataLinkUpdateAction(FDataLink.get(), Action);       \
  }

// The class must have an FDataLink member. TDBText takes just the action half above and writes the
// remaining methods by hand, without SetReadOnly.
#define TRAVEL_IMPLEMENT_DATA_CONTROL(Class, Parent)                                                  \
  TRAVEL_IMPLEMENT_DATA_CONTROL_ACTIONS(Class, Parent)                                          \
  void Class::SetDataSource(TDataSource* Value) { LinkDataSource(this, FDataLink.get(), Value); } \
  void Class::SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }                       \
  void Class::Notification(TComponent* AComponent, TOperation Operation) {                     \
    Parent::Notification(AComponent, Operation);                                               \
    DataSourceGone(FDataLink.get(), AComponent, Operation);                                    \
  }

// ---------------------------------------------------------------------------------------
// TDBEdit

TRAVEL_IMPLEMENT_CLASS(TDBEdit, TCustomMaskEdit)
TRAVEL_IMPLEMENT_DATA_CONTROL(TDBEdit, TCustomMaskEdit)

TDBEdit::TDBEdit(TComponent* AOwner)
    : TCustomMaskEdit(AOwner),
      FDataLink(MakeLink(this, &TDBEdit::DataChange, &TDBEdit::UpdateData, &TDBEdit::EditingChange)) {
  ControlStyle().Include(csReplicatable);
  // Until a field can be edited the edit refuses typing.
  TCustomEdit::SetReadOnly(true);
}

// Detaches while the control is still whole, because the link's handlers call back into it. The
// other controls do the same.
TDBEdit::~TDBEdit() { FDataLink->SetDataSource(nullptr); }

TAlignment TDBEdit::TextAlignment() const {
  // A right-aligned number is edited left-aligned while the edit has the focus.
  if (TField* f = Field(); f && !(FFocused && FDataLink->CanModify())) return f->Alignment();
  return taLeftJustify;
}

void TDBEdit::ShowFieldText() {
  TField* f = Field();
  // Change tests this flag: without it, displaying a value would start an edit and mark the link
  // modified.
  TFlagGuard guard(FShowing, true);
  if (!f) {
    SetEditText(ComponentState().Contains(csDesigning) ? Name() : String());
  } else {
    if (f->DataType() == ftString || f->DataType() == ftWideString || f->DataType() == ftFixedChar) {
      // Only a zero limit is filled in. With a field of size 20, a limit of 0 becomes 20, while a
      // limit of 10 set beforehand stays 10.
      if (MaxLength() == 0) SetMaxLength(f->Size());
    }
    // While the user can edit, the field's plain edit text is shown; otherwise its formatted
    // display text. SetFocused triggers the switch.
    if (FFocused && FDataLink->CanModify()) SetText(f->Text());
    else SetEditText(f->DisplayText());
  }
  SetModified(false);
  Invalidate();
}

void TDBEdit::DataChange(TObject*) { ShowFieldText(); }

void TDBEdit::EditingChange(TObject*) {
  // Typing is allowed while the row is being edited, and while the edit has the focus
  // over a field that can change (an input method delivers its text without the keys
  // that would start the edit).
  TCustomEdit::SetReadOnly(!FDataLink->Editing() && !(FFocused && FDataLink->CanModify()));
}

void TDBEdit::UpdateData(TObject*) {
  // The mask is checked first, so a text that fails the check with an exception never reaches the
  // field.
  ValidateEdit();
  FDataLink->Field()->SetText(Text());
}

void TDBEdit::SetFocused(bool Value) {
  if (FFocused == Value) return;
  // The flag must change before the two calls below, since both the choice of text and the
  // read-only state depend on it.
  FFocused = Value;
  // The field's edit text and display text differ: show the one that belongs.
  FDataLink->Reset();
  EditingChange(this);
}

void TDBEdit::Change() {
  if (!FShowing) {
    // A change made while the row is not in edit state (input method text) starts it;
    // entering edit state shows the stored value again, so the typed text is put back.
    if (!FDataLink->Editing()) {
      String typed = EditText();
      int caret = CaretPos();
      // For example, the field holds "10" and an input method makes it "105". Edit shows "10"
      // again, so "105" and the caret at 3 are restored, with FShowing set to keep this method
      // from starting over.
      if (FDataLink->Edit() && EditText() != typed) {
        TFlagGuard guard(FShowing, true);
        SetEditText(typed);
        SetSelStart(caret);
      }
    }
    // Marked only now, because entering edit state above has just cleared the mark.
    FDataLink->Modified();
  }
  TCustomMaskEdit::Change();
}

void TDBEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomMaskEdit::KeyDown(Key, Shift);
  // Delete and Shift+Insert change the text without a character that KeyPress would test, so edit
  // state is requested here. A zeroed key does nothing further.
  if (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) {
    if (!FDataLink->Edit()) Key = 0;
  }
}

void TDBEdit::KeyPress(char32_t& Key) {
  // Calls TWinControl directly so that the user's OnKeyPress sees the key before the checks below,
  // and can replace it or cancel it with 0.
  TWinControl::KeyPress(Key);
  if (Key == 0) return;
  if (IsPrintable(Key) && !FieldAcceptsChar(Field(), Key)) {
    MessageBeep(0);
    Key = 0;
    return;
  }
  if (ChangesText(Key)) {
    if (!FDataLink->Edit()) {
      Key = 0;
      return;
    }
  } else if (Key == 27) {
    // Esc: the stored value comes back; a second Esc goes on to the form.
    if (FDataLink->IsModified()) {
      FDataLink->Reset();
      SelectAll();
      Key = 0;
    }
    return;
  }
  // The mask edit types the key; its own OnKeyPress already ran above.
  auto saved = std::move(OnKeyPress);
  TCustomMaskEdit::KeyPress(Key);
  OnKeyPress = std::move(saved);
}

void TDBEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENTER:
      SetFocused(true);
      TCustomMaskEdit::Dispatch(Message);
      return;
    case CM_EXIT:
      // The value must be written before SetFocused(false), whose Reset shows the stored value
      // again and would discard the typed text.
      UpdateOnExit(this, FDataLink.get(), [this] { SelectAll(); });
      SetFocused(false);
      TCustomMaskEdit::Dispatch(Message);
      return;
    case CM_WANTSPECIALKEY:
      // Claims Esc while there is something to undo, so it arrives in KeyPress instead of closing
      // a dialog. Once nothing is modified, the form gets it.
      if (Message.WParam == VK_ESCAPE && FDataLink->IsModified()) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_PASTE:
    case WM_CUT:
      // Menu commands and other programs can send these messages without a key press, so edit
      // state is requested here too. If it is refused, the message is dropped.
      if (!FDataLink->Edit()) return;
      break;
    default:
      break;
  }
  TCustomMaskEdit::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------
// TDBMemo

TRAVEL_IMPLEMENT_CLASS(TDBMemo, TCustomMemo)
TRAVEL_IMPLEMENT_DATA_CONTROL(TDBMemo, TCustomMemo)

TDBMemo::TDBMemo(TComponent* AOwner)
    : TCustomMemo(AOwner),
      FDataLink(MakeLink(this, &TDBMemo::DataChange, &TDBMemo::UpdateData, &TDBMemo::EditingChange)) {
  ControlStyle().Include(csReplicatable);
  TCustomEdit::SetReadOnly(true);
}

TDBMemo::~TDBMemo() { FDataLink->SetDataSource(nullptr); }

void TDBMemo::ShowText(const String& Value) {
  TFlagGuard guard(FShowing, true);
  SetText(Value);
  SetModified(false);
}

// Turning this on loads the current memo at once. Turning it off leaves a displayed memo alone
// until the next data change.
void TDBMemo::SetAutoDisplay(bool Value) {
  if (FAutoDisplay == Value) return;
  FAutoDisplay = Value;
  if (Value) LoadMemo();
}

// Does nothing for a memo already loaded, so Enter, a double click and AutoDisplay can all call
// it. EditingChange comes last because the read-only state depends on FMemoLoaded.
void TDBMemo::LoadMemo() {
  TField* f = Field();
  if (FMemoLoaded || !f) return;
  ShowText(f->AsString());
  FMemoLoaded = true;
  EditingChange(this);
}

void TDBMemo::DataChange(TObject*) {
  TField* f = Field();
  // A memo the user opened stays open when its row goes into edit state.
  bool wasLoaded = FMemoLoaded;
  // Must be cleared before LoadMemo is called below, which returns at once when the flag is set.
  FMemoLoaded = false;
  if (!f) {
    ShowText(ComponentState().Contains(csDesigning) ? Name() : String());
  } else if (f->IsBlob() && !FAutoDisplay && !(FDataLink->Editing() && wasLoaded)) {
    // A long memo is read only when the user asks for it.
    ShowText(BracketedLabel(f));
  } else {
    LoadMemo();
  }
  EditingChange(this);
}

void TDBMemo::EditingChange(TObject*) {
  // Until the memo is loaded the control holds just the bracketed label. Making that editable
  // could write the label into the field.
  TCustomEdit::SetReadOnly(!(FDataLink->Editing() && FMemoLoaded));
}

void TDBMemo::UpdateData(TObject*) { FDataLink->Field()->SetAsString(Text()); }

void TDBMemo::Change() {
  if (!FShowing) FDataLink->Modified();
  TCustomMemo::Change();
}

void TDBMemo::KeyDown(Word& Key, TShiftState Shift) {
  TCustomMemo::KeyDown(Key, Shift);
  // Before loading there is no content to delete or paste into, so the row is not put into edit
  // state.
  if (FMemoLoaded && (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift)))) {
    if (!FDataLink->Edit()) Key = 0;
  }
}

void TDBMemo::KeyPress(char32_t& Key) {
  if (!FMemoLoaded) {
    // Enter shows a memo that is not displayed yet.
    if (Key == 13) {
      LoadMemo();
      Key = 0;
    }
    TCustomMemo::KeyPress(Key);
    return;
  }
  if (IsPrintable(Key) && !FieldAcceptsChar(Field(), Key)) {
    MessageBeep(0);
    Key = 0;
    return;
  }
  // In a memo, Tab and the line break codes are text as well, so unlike in the single-line edit
  // they need edit state.
  if (ChangesText(Key) || Key == 9 || Key == 10 || Key == 13) {
    if (!FDataLink->Edit()) {
      Key = 0;
      return;
    }
  } else if (Key == 27) {
    if (FDataLink->IsModified()) {
      FDataLink->Reset();
      Key = 0;
      return;
    }
  }
  TCustomMemo::KeyPress(Key);
}

void TDBMemo::DblClick() {
  if (!FMemoLoaded) LoadMemo();
  TCustomMemo::DblClick();
}

void TDBMemo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_EXIT:
      UpdateOnExit(this, FDataLink.get(), [this] { SelectAll(); });
      break;
    case WM_PASTE:
    case WM_CUT:
      // An unloaded memo refuses both messages, since they would act on the label and not on the
      // memo's text.
      if (!FMemoLoaded || !FDataLink->Edit()) return;
      break;
    default:
      break;
  }
  TCustomMemo::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------
// TDBComboBox

TRAVEL_IMPLEMENT_CLASS(TDBComboBox, TCustomComboBox)
TRAVEL_IMPLEMENT_DATA_CONTROL(TDBComboBox, TCustomComboBox)

TDBComboBox::TDBComboBox(TComponent* AOwner)
    : TCustomComboBox(AOwner),
      FDataLink(MakeLink(this, &TDBComboBox::DataChange, &TDBComboBox::UpdateData, &TDBComboBox::EditingChange)) {
  ControlStyle().Include(csReplicatable);
}

TDBComboBox::~TDBComboBox() { FDataLink->SetDataSource(nullptr); }

// Styles with an edit part may hold text that is not in the list. The other styles can only show
// an item, and no selection counts as empty text.
String TDBComboBox::ComboText() const {
  if (Style() == csDropDown || Style() == csSimple) return Text();
  int i = ItemIndex();
  return i >= 0 ? Items()->Strings(i) : String();
}

void TDBComboBox::SetComboText(const String& Value) {
  if (Value == ComboText()) return;
  TFlagGuard guard(FShowing, true);
  if (Style() == csDropDown || Style() == csSimple) {
    SetText(Value);
    // The item that spells the text, if any, is the selected one.
    int i = Items()->IndexOf(Value);
    if (i >= 0) SetItemIndex(i);
  } else {
    // A list style cannot show a value missing from its items: IndexOf then gives -1 and nothing
    // is selected.
    SetItemIndex(Value.empty() ? -1 : Items()->IndexOf(Value));
  }
}

void TDBComboBox::DataChange(TObject*) {
  // While the list is open the stored value is not shown, so a pick in progress is not
  // overwritten.
  if (DroppedDown()) return;
  TField* f = Field();
  if (f) SetComboText(f->Text());
  else SetComboText(ComponentState().Contains(csDesigning) ? Name() : String());
}

void TDBComboBox::EditingChange(TObject*) {
  // The edit part accepts typing as soon as the field can change, even before the row is in edit
  // state, because Change starts the edit itself. Styles without an edit part have no EditControl.
  if (TCustomEdit* edit = EditControl()) edit->SetReadOnly(!FDataLink->Editing() && !FDataLink->CanModify());
}

void TDBComboBox::UpdateData(TObject*) { FDataLink->Field()->SetText(ComboText()); }

// Enters edit state without losing the user's choice. False means that the row could not be
// edited, and Select then restores the stored value.
bool TDBComboBox::EditKeeping() {
  if (FDataLink->Editing()) return true;
  // Entering edit state shows the stored value again: the user's text or pick is put back.
  String chosen = ComboText();
  if (!FDataLink->Edit()) return false;
  if (ComboText() != chosen) {
    TFlagGuard guard(FShowing, true);
    if (Style() == csDropDown || Style() == csSimple) SetText(chosen);
    else SetItemIndex(Items()->IndexOf(chosen));
  }
  return true;
}

void TDBComboBox::Change() {
  if (!FShowing) {
    EditKeeping();
    FDataLink->Modified();
  }
  TCustomComboBox::Change();
}

void TDBComboBox::Select() {
  // An item selected by SetComboText or EditKeeping is not a pick of the user.
  if (FShowing) return;
  if (EditKeeping()) {
    TCustomComboBox::Select();
    FDataLink->Modified();
  } else {
    // The field cannot change: the stored value comes back.
    FDataLink->Reset();
  }
}

void TDBComboBox::KeyDown(Word& Key, TShiftState Shift) {
  // The arrows pick another item: the row goes into edit state first, or the keys do
  // nothing when it cannot.
  if ((Key == VK_UP || Key == VK_DOWN) && !Shift.Contains(ssAlt) && !FDataLink->Edit()) {
    Key = 0;
    return;
  }
  if (Key == VK_BACK || Key == VK_DELETE) FDataLink->Edit();
  TCustomComboBox::KeyDown(Key, Shift);
}

void TDBComboBox::KeyPress(char32_t& Key) {
  if (IsPrintable(Key) && !FieldAcceptsChar(Field(), Key)) {
    MessageBeep(0);
    Key = 0;
    return;
  }
  if (ChangesText(Key)) {
    if (!FDataLink->Edit()) {
      Key = 0;
      return;
    }
  } else if (Key == 27 && !DroppedDown() && FDataLink->IsModified()) {
    FDataLink->Reset();
    SelectAll();
    Key = 0;
    return;
  }
  TCustomComboBox::KeyPress(Key);
}

void TDBComboBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_EXIT) UpdateOnExit(this, FDataLink.get(), [this] { SelectAll(); });
  TCustomComboBox::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------
// TDBCheckBox

TRAVEL_IMPLEMENT_CLASS(TDBCheckBox, TCustomCheckBox)
TRAVEL_IMPLEMENT_DATA_CONTROL(TDBCheckBox, TCustomCheckBox)

namespace {

// Whether Text is one of the ";"-separated texts of List, ignoring case and blanks around.
bool ValueMatch(const String& List, const String& Text) {
  size_t start = 0;
  // For "Y;Yes" the pieces are 0 to 1 ("Y") and 2 to 5 ("Yes"); start is then 6, past the size of
  // 5, and the loop ends. The comparison includes equality so that an empty list, or the end of
  // "Y;", gives an empty piece that matches an empty text.
  while (start <= List.size()) {
    size_t end = List.find(';', start);
    if (end == String::npos) end = List.size();
    if (SameText(Trim(List.substr(start, end - start)), Text)) return true;
    start = end + 1;
  }
  return false;
}

// Without a ";" find returns npos, and the whole list is the value.
String FirstValue(const String& List) { return Trim(List.substr(0, List.find(';'))); }

}  // namespace

TDBCheckBox::TDBCheckBox(TComponent* AOwner)
    : TCustomCheckBox(AOwner), FDataLink(MakeLink(this, &TDBCheckBox::DataChange, &TDBCheckBox::UpdateData)) {
  ControlStyle().Include(csReplicatable);
  SetState(cbUnchecked);
}

TDBCheckBox::~TDBCheckBox() { FDataLink->SetDataSource(nullptr); }

TCheckBoxState TDBCheckBox::FieldState() const {
  TField* f = Field();
  if (!f) return cbUnchecked;
  // Null is tested first, since a boolean field without a value would otherwise be read as true or
  // false. Further down, a text listed under both values counts as checked, and one listed under
  // neither is shown grayed.
  if (f->IsNull()) return cbGrayed;
  if (f->DataType() == ftBoolean) return f->AsBoolean() ? cbChecked : cbUnchecked;
  String text = f->Text();
  if (ValueMatch(FValueChecked, text)) return cbChecked;
  if (ValueMatch(FValueUnchecked, text)) return cbUnchecked;
  return cbGrayed;
}

void TDBCheckBox::DataChange(TObject*) {
  // Showing the stored state is not a click of the user.
  auto saved = std::move(OnClick);
  SetState(FieldState());
  OnClick = std::move(saved);
}

// Grayed is stored as null. With "Y;Yes" as the checked value, a field that held "Yes" becomes "Y"
// if the box was changed and ends up checked. The link calls this only when modified, so passing
// through a box with an unknown text does not clear the field.
void TDBCheckBox::UpdateData(TObject*) {
  TField* f = FDataLink->Field();
  if (State() == cbGrayed) f->Clear();
  else if (f->DataType() == ftBoolean) f->SetAsBoolean(Checked());
  else f->SetText(FirstValue(Checked() ? FValueChecked : FValueUnchecked));
}

// The value lists decide how the field's text is read, so the state is worked out again.
void TDBCheckBox::SetValueChecked(const String& Value) {
  FValueChecked = Value;
  DataChange(this);
}

void TDBCheckBox::SetValueUnchecked(const String& Value) {
  FValueUnchecked = Value;
  DataChange(this);
}

void TDBCheckBox::Toggle() {
  // Edit comes before the toggle because entering edit state shows the stored value again and
  // would undo it.
  if (!FDataLink->Edit()) return;
  TCustomCheckBox::Toggle();
  FDataLink->Modified();
}

void TDBCheckBox::KeyPress(char32_t& Key) {
  TCustomCheckBox::KeyPress(Key);
  if (Key == 27 && FDataLink->IsModified()) {
    FDataLink->Reset();
    Key = 0;
  }
}

void TDBCheckBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_EXIT) UpdateOnExit(this, FDataLink.get(), [] {});
  TCustomCheckBox::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------
// TDBText

TRAVEL_IMPLEMENT_CLASS(TDBText, TCustomLabel)
TRAVEL_IMPLEMENT_DATA_CONTROL_ACTIONS(TDBText, TCustomLabel)

TDBText::TDBText(TComponent* AOwner)
    : TCustomLabel(AOwner), FDataLink(MakeLink(this, &TDBText::DataChange)) {
  // No handler for writing or for edit state is passed, so the link only brings values in.
  ControlStyle().Include(csReplicatable);
  SetAutoSize(false);
  // An "&" in the data is shown as it is, not taken as the mark of an accelerator key.
  SetShowAccelChar(false);
}

TDBText::~TDBText() { FDataLink->SetDataSource(nullptr); }

void TDBText::SetDataSource(TDataSource* Value) { LinkDataSource(this, FDataLink.get(), Value); }

void TDBText::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomLabel::Notification(AComponent, Operation);
  DataSourceGone(FDataLink.get(), AComponent, Operation);
}

void TDBText::DataChange(TObject*) {
  TField* f = Field();
  if (f) SetCaption(f->DisplayText());
  else SetCaption(ComponentState().Contains(csDesigning) ? Name() : String());
}

// ---------------------------------------------------------------------------------------
// TDBImage

TRAVEL_IMPLEMENT_CLASS(TDBImage, TCustomControl)
TRAVEL_IMPLEMENT_DATA_CONTROL(TDBImage, TCustomControl)

TDBImage::TDBImage(TComponent* AOwner)
    : TCustomControl(AOwner),
      FDataLink(MakeLink(this, &TDBImage::DataChange, &TDBImage::UpdateData)),
      FPicture(std::make_unique<TPicture>()) {
  ControlStyle().Include(csOpaque);
  ControlStyle().Include(csReplicatable);
  SetBounds(Left(), Top(), 105, 105);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FPicture->SetOnChange([this](TObject* s) { PictureChanged(s); });
}

TDBImage::~TDBImage() {
  // The source goes first, while the picture can still take a change. The picture's handler
  // captures this control and is removed before the members are destroyed.
  FDataLink->SetDataSource(nullptr);
  FPicture->SetOnChange(nullptr);
}

void TDBImage::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TDBImage::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is part of the extended window style set in CreateParams, so the window has to be
  // created again.
  RecreateWnd();
}

// The change event of the picture leads to PictureChanged, which marks the field modified if a
// picture was already loaded.
void TDBImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TDBImage::SetAutoDisplay(bool Value) {
  if (FAutoDisplay == Value) return;
  FAutoDisplay = Value;
  if (Value) LoadPicture();
}

void TDBImage::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Invalidate();
}

void TDBImage::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  Invalidate();
}

void TDBImage::PictureChanged(TObject*) {
  // The user's picture (pasted or assigned) is a change of the field.
  if (FPictureLoaded && !FLoading) FDataLink->Modified();
  // A change while nothing was loaded counts as loading and is not marked. Code that must count as
  // a user's change therefore sets this flag beforehand, as PasteFromClipboard does.
  FPictureLoaded = true;
  Invalidate();
}

void TDBImage::LoadPicture() {
  auto* blob = dynamic_cast<TBlobField*>(Field());
  if (FPictureLoaded || !blob) return;
  // Setting the graphic fires PictureChanged, which would otherwise take loading for a user's
  // change.
  TFlagGuard guard(FLoading, true);
  String bytes = blob->AsBytes();
  if (bytes.empty()) {
    FPicture->SetGraphic(nullptr);
  } else {
    auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // The graphic class is chosen from the bytes themselves; bytes that match no class raise an
    // exception. An empty field is not an error: it counts as loaded, with no graphic.
    TClass cls = TPicture::SniffGraphicClass(data, bytes.size());
    if (!cls) throw EInvalidGraphic("Bitmap image is not valid");
    std::unique_ptr<TGraphic> graphic(CreateAs<TGraphic>(cls));
    graphic->LoadFromBytes(data, bytes.size());
    FPicture->SetGraphic(graphic.get());
  }
  FPictureLoaded = true;
}

void TDBImage::DataChange(TObject*) {
  {
    TFlagGuard guard(FLoading, true);
    FPicture->SetGraphic(nullptr);
  }
  // Has to follow the block above: clearing the graphic fires PictureChanged, which sets this flag
  // to true, and LoadPicture would then return without loading.
  FPictureLoaded = false;
  if (FAutoDisplay) LoadPicture();
  Invalidate();
}

void TDBImage::UpdateData(TObject*) {
  auto* blob = dynamic_cast<TBlobField*>(FDataLink->Field());
  if (!blob) return;
  TGraphic* g = FPicture->Graphic();
  // A missing or empty graphic is stored by clearing the field, not as an empty file.
  if (!g || g->Empty()) {
    blob->Clear();
    return;
  }
  TBytes bytes = g->SaveToBytes();
  blob->SetAsBytes(String(bytes.begin(), bytes.end()));
}

void TDBImage::Paint() {
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  c->Font()->Assign(Font());
  TGraphic* g = FPicture->Graphic();
  if (FPictureLoaded || ComponentState().Contains(csDesigning)) {
    if (!g || g->Empty()) return;
    TRect r = FStretch ? client : Rect(0, 0, g->Width(), g->Height());
    // In a client area of 100 by 100, a picture of 40 by 60 moves by 30 and 20. One 140 wide moves
    // by -20, so it is cut equally on the left and right.
    if (!FStretch && FCenter) OffsetRect(r, (client.Width() - r.Width()) / 2, (client.Height() - r.Height()) / 2);
    c->StretchDraw(r, g);
    return;
  }
  // Not loaded yet: the field's label in brackets, centred.
  if (TField* f = Field()) {
    String text = BracketedLabel(f);
    TSize size = c->TextExtent(text);
    c->TextOut((client.Width() - size.cx) / 2, (client.Height() - size.cy) / 2, text);
  }
}

void TDBImage::CopyToClipboard() {
  if (TGraphic* g = FPicture->Graphic(); g && !g->Empty()) Clipboard()->Assign(FPicture.get());
}

void TDBImage::CutToClipboard() {
  // Edit state is requested before anything is touched, so a field that cannot change leaves both
  // the clipboard and the picture as they were.
  if (!FPicture->Graphic() || !FDataLink->Edit()) return;
  CopyToClipboard();
  FPicture->SetGraphic(nullptr);
  FDataLink->Modified();
}

void TDBImage::PasteFromClipboard() {
  if (!Clipboard()->HasFormat(CF_PICTURE) || !FDataLink->Edit()) return;
  // Set after Edit, since showing the stored value on entering edit state can clear it. Without it
  // PictureChanged would treat the pasted picture as a loaded one and leave the link unmodified.
  FPictureLoaded = true;
  Clipboard()->AssignTo(FPicture.get());
}

void TDBImage::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // Shift+Insert pastes, Ctrl+Insert copies and Shift+Delete cuts. Delete alone does nothing.
  if (Key == VK_INSERT) {
    if (Shift.Contains(ssShift)) PasteFromClipboard();
    else if (Shift.Contains(ssCtrl)) CopyToClipboard();
  } else if (Key == VK_DELETE && Shift.Contains(ssShift)) {
    CutToClipboard();
  }
}

void TDBImage::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  // Ctrl+C, Ctrl+V and Ctrl+X arrive as the codes 3, 22 and 24. Enter loads a picture not shown
  // yet, and Esc goes back to the stored one through DataChange.
  switch (Key) {
    case 3: CopyToClipboard(); break;
    case 22: PasteFromClipboard(); break;
    case 24: CutToClipboard(); break;
    case 13: LoadPicture(); break;
    case 27:
      FPictureLoaded = false;
      FDataLink->Reset();
      break;
    default:
      break;
  }
}

void TDBImage::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A click has to bring the focus here explicitly, or the keys above would go to another control.
  if (Button == mbLeft && CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TDBImage::DblClick() {
  LoadPicture();
  TCustomControl::DblClick();
}

void TDBImage::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_EXIT:
      // There is no text to select when the field refuses the value, so only the focus is kept.
      UpdateOnExit(this, FDataLink.get(), [] {});
      break;
    case WM_GETDLGCODE:
      TCustomControl::Dispatch(Message);
      // Added to the inherited answer, so that the dialog handling leaves character keys to
      // KeyPress.
      Message.Result |= DLGC_WANTCHARS;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    case WM_COPY: CopyToClipboard(); return;
    case WM_CUT: CutToClipboard(); return;
    case WM_PASTE: PasteFromClipboard(); return;
    default:
      break;
  }
  TCustomControl::Dispatch(Message);
}
