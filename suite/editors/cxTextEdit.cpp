/*
 * Implements the text editor control around an inner edit, together with its properties, view info
 * and an optional lookup list. The inner edit hands keys, mouse events and clipboard messages to
 * the outer editor first and handles what is left. Changes of the text are checked in ApplyText
 * and reach the inner edit through the data binding, while the properties convert between edit
 * value and display text. The lookup data keeps the highlighted row apart from the chosen one and
 * reports a choice to UpdateFromLookupData. PropertiesChanged brings the inner edit, the lookup
 * data and the drawn text back in line with the properties.
 */
#include "suite/editors/cxTextEdit.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/editors/cxTextLayout.h"

TRAVEL_IMPLEMENT_CLASS(TcxTextEditPropertiesValues, TcxCustomEditPropertiesValues)
TRAVEL_IMPLEMENT_CLASS(TcxCustomEditListBox, TcxCustomInnerListBox)
TRAVEL_IMPLEMENT_CLASS(TcxCustomTextEditLookupData, TcxInterfacedPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxCustomTextEditProperties, TcxCustomEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxTextEditProperties, TcxCustomTextEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomTextEditViewInfo, TcxCustomEditViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxCustomTextEditViewData, TcxCustomEditViewData)
TRAVEL_IMPLEMENT_CLASS(TcxCustomInnerTextEdit, TCustomEdit)
TRAVEL_IMPLEMENT_CLASS(TcxCustomTextEdit, TcxCustomEdit)
TRAVEL_IMPLEMENT_CLASS(TcxTextEdit, TcxCustomTextEdit)

namespace {
// Initializing this constant performs the registration as the program loads, with no call from
// elsewhere. The order against the initializers of other source files is not fixed, so code
// running that early must not count on it.
const bool GTextEditRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxTextEditProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryTextItem));
  return true;
}();

bool SameTextIgnoringCase(const String& A, const String& B) { return AnsiUpperCase(A) == AnsiUpperCase(B); }

// Whether a variant holds a number or a date.
bool IsNumericOrDate(const Variant& V) {
  // A string of digits such as "12" is not a number here, and neither is a boolean, null or empty
  // variant. The bounds checks that ask this function leave all of those alone.
  switch (V.VType()) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency: case varDate:
    case varShortInt: case varByte: case varWord: case varLongWord: case varInt64: return true;
    default: return false;
  }
}
}  // namespace

// Works byte by byte on UTF-8. The bytes of a multibyte character lie outside both ASCII ranges,
// so such characters pass unchanged and the length of the text stays the same.
String cxApplyCharCase(const String& AText, TEditCharCase ACase) {
  if (ACase == ecNormal) return AText;
  String R = AText;
  for (char& C : R) {
    if (ACase == ecUpperCase && C >= 'a' && C <= 'z') C = char(C - 'a' + 'A');
    else if (ACase == ecLowerCase && C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
  }
  return R;
}

// ---------------------------------------------------------------------------------------------
// TcxTextEditPropertiesValues

void TcxTextEditPropertiesValues::Assign(TPersistent* Source) {
  // These flags tell which values were set explicitly; with a flag off, the getters of the
  // properties fall back to a default. A source of another class leaves the four flags as they
  // are.
  if (auto* S = dynamic_cast<TcxTextEditPropertiesValues*>(Source)) {
    DisplayFormat = S->DisplayFormat;
    MaxLength = S->MaxLength;
    MaxValue = S->MaxValue;
    MinValue = S->MinValue;
  }
  TcxCustomEditPropertiesValues::Assign(Source);
}

void TcxTextEditPropertiesValues::RestoreDefaults() {
  TcxCustomEditPropertiesValues::RestoreDefaults();
  // Only the flags are cleared. The stored values stay in the properties object, but its getters
  // no longer read them.
  DisplayFormat = MaxLength = MaxValue = MinValue = false;
}

// ---------------------------------------------------------------------------------------------
// TcxCustomTextEditLookupData

TcxCustomTextEditLookupData::TcxCustomTextEditLookupData(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {}

// Null when the owner is not a text editor, so callers check the result before using it.
TcxCustomTextEdit* TcxCustomTextEditLookupData::Edit() const {
  return dynamic_cast<TcxCustomTextEdit*>(const_cast<TcxCustomTextEditLookupData*>(this)->GetOwner());
}

String TcxCustomTextEditLookupData::GetItem(int AIndex) {
  TcxCustomTextEdit* E = Edit();
  return E != nullptr ? E->ActiveProperties()->LookupItems()->Strings(AIndex) : String();
}

int TcxCustomTextEditLookupData::GetItemCount() {
  TcxCustomTextEdit* E = Edit();
  return E != nullptr ? E->ActiveProperties()->LookupItems()->Count() : 0;
}

bool TcxCustomTextEditLookupData::ContainsText(const String& AText) {
  for (int I = 0; I < GetItemCount(); ++I)
    if (SameTextIgnoringCase(GetItem(I), AText)) return true;
  return false;
}

// A key is simply the index of the item. -1, which stands for no current item, gives an empty
// text, as does an index past the end.
String TcxCustomTextEditLookupData::GetDisplayText(int AKey) {
  if (AKey < 0 || AKey >= GetItemCount()) return {};
  return GetItem(AKey);
}

// Finds the first item that starts with AText, ignoring case, and makes it current. With the items
// Apple and Apricot, "apr" turns into "Apr", the item's own spelling, and ATail receives "icot".
// Without a match AText and ATail stay as they were, and the editing style decides whether the
// current item is dropped. An empty list changes nothing.
bool TcxCustomTextEditLookupData::InternalLocate(String& AText, String& ATail, bool ANext, bool AResetOnFailure) {
  const int N = GetItemCount();
  if (N == 0) return false;
  // ANext goes on after the highlighted row, so repeated calls step through the matches without
  // wrapping round. Otherwise the search starts at item 0.
  const int Start = ANext ? FItemIndex : -1;
  if (!AText.empty()) {
    const String Upper = AnsiUpperCase(AText);
    for (int I = Start + 1; I < N; ++I) {
      const String Item = GetItem(I);
      if (Item.size() < AText.size()) continue;
      const String Head = Item.substr(0, AText.size());
      if (AnsiUpperCase(Head) != Upper) continue;
      AText = Head;
      ATail = Item.substr(AText.size());
      SetCurrentItemKeyIndex(I);
      return true;
    }
  }
  TcxCustomTextEdit* E = Edit();
  const TcxTextEditingStyle S = E != nullptr ? E->ActiveProperties()->GetEditingStyle() : tesEdit;
  bool Reset = false;
  // In a free-text editor a text that matches no item is normal, so the current item is let go.
  // The list styles keep it unless the caller asks for the reset or, in tesEditList, the text was
  // emptied and no item is empty.
  switch (S) {
    case tesEdit:
    case tesNoEdit: Reset = true; break;
    case tesEditList: Reset = AResetOnFailure || (AText.empty() && !ContainsText(String())); break;
    case tesFixedList: Reset = AResetOnFailure; break;
  }
  if (Reset) SetCurrentItemKeyIndex(-1);
  return false;
}

void TcxCustomTextEditLookupData::TextChanged() {
  TcxCustomTextEdit* E = Edit();
  if (E == nullptr) return;
  String Text = E->Text();
  // Stopping when the highlighted item already spells the text protects a choice among duplicates:
  // with two items Oak, a new search would jump from the second back to the first. With no
  // highlight the compared text is empty, so an empty editor stops here too.
  if (FItemIndex < GetItemCount() && SameTextIgnoringCase(GetDisplayText(FItemIndex), Text)) return;
  String Tail;
  InternalLocate(Text, Tail, false, true);
}

void TcxCustomTextEditLookupData::Go(TcxLookupGoDirection ADirection, bool ACircular) {
  const int N = GetItemCount();
  if (N == 0) return;
  // Moves start from the highlighted row, or from the current key when no row is highlighted. With
  // neither, R is -1 and a move to the next item gives row 0.
  const int R = FItemIndex != -1 ? FItemIndex : FCurrentItemKey;
  TcxCustomTextEdit* E = Edit();
  const int P = E != nullptr ? E->ActiveProperties()->GetDropDownPageRowCount() : 8;
  int T = R;
  switch (ADirection) {
    case lgdFirst: T = 0; break;
    case lgdLast: T = N - 1; break;
    case lgdNext: T = R + 1 >= N ? (ACircular ? 0 : R) : R + 1; break;
    case lgdPrior: T = R - 1 < 0 ? (ACircular ? N - 1 : R) : R - 1; break;
    // A page move keeps one row in common with the page before: with 8 rows, row 10 goes up to 3
    // and down to 17. A move past either end stops there; it wraps round only if ACircular is set
    // and it started at that very end.
    case lgdPageUp:
      if (R == -1) T = ACircular ? N - 1 : -1;
      else {
        T = R - P + 1;
        if (T < 0) T = (ACircular && R == 0) ? N - 1 : 0;
      }
      break;
    case lgdPageDown:
      T = R == -1 ? P - 1 : R + P - 1;
      if (T >= N) T = (ACircular && R == N - 1) ? 0 : N - 1;
      break;
  }
  // An open list only moves its highlight unless every move is to change the value.
  if (FList != nullptr && FList->Visible() && E != nullptr && !E->ActiveProperties()->ImmediateUpdateText() &&
      E->HasPopupWindow())
    SetItemIndex(T);
  else
    SetCurrentItemKey(Variant(T));
}

void TcxCustomTextEditLookupData::SetItemIndex(int AIndex) {
  // An index out of range is ignored, not clamped. Setting the same row again does nothing, except
  // for -1, which is applied each time so that the list loses its highlight.
  if (AIndex < -1 || AIndex >= GetItemCount() || (AIndex == FItemIndex && AIndex != -1)) return;
  if (FList != nullptr && GetItemCount() > 0) {
    if (AIndex == -1) FList->SetListItemIndex(0);
    FList->SetListItemIndex(AIndex);
  }
  // Set here as well, because without a list control nothing reports the move back through
  // ListIndexChanged.
  FItemIndex = AIndex;
}

void TcxCustomTextEditLookupData::ListIndexChanged(TObject* Sender) {
  (void)Sender;
  // Moving the highlight in the list changes FItemIndex alone. The current key, and with it the
  // editor's value, waits until SelectItem accepts the row.
  if (FList != nullptr) FItemIndex = FList->ItemIndex();
}

void TcxCustomTextEditLookupData::SyncListItemCount() {
  if (FList != nullptr) FList->SetItemCount(GetItemCount());
}

TWinControl* TcxCustomTextEditLookupData::GetListControl() { return FList; }

// Creates the list control on the first call and afterwards only refreshes it for the given
// parent. A null list box class leaves FList null, which the other methods allow for.
void TcxCustomTextEditLookupData::Initialize(TWinControl* AParent) {
  if (FList == nullptr) {
    TClass C = GetListBoxClass();
    if (C == nullptr) return;
    FList = CreateAs<TcxCustomEditListBox>(C, AParent);
    FList->Edit = Edit();
  }
  TcxCustomTextEdit* E = Edit();
  if (E != nullptr) {
    FList->SetColor(E->Style()->Color());
    FList->Font()->Assign(E->Style()->Font());
  }
  FList->SetParent(AParent);
  FList->OnSelectItem = [this](TObject* Sender) { ListIndexChanged(Sender); };
  // The row count comes before the index, since the index must point to an existing row. The
  // closing TextChanged then matches the highlight to the text the editor shows now.
  FList->SetItemCount(GetItemCount());
  FList->SetListItemIndex(FItemIndex);
  FList->CheckItemHeights();
  TextChanged();
}

void TcxCustomTextEditLookupData::PositionVisualArea(const TRect& ARect) {
  if (FList != nullptr) FList->SetBoundsRect(ARect);
}

bool TcxCustomTextEditLookupData::IsMouseOverList(TPoint AScreenPoint) {
  if (FList == nullptr || !FList->HandleAllocated()) return false;
  const TPoint P = FList->ScreenToClient(AScreenPoint);
  return PtInRect(TRect{0, 0, FList->Width(), FList->Height()}, P);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomEditListBox

TcxCustomEditListBox::TcxCustomEditListBox(TComponent* AOwner) : TcxCustomInnerListBox(AOwner) {
  SetStyle(lbOwnerDrawVariable);
  SetBorderStyle(bsNone);
}

// The sample joins a tall letter with one that has a descender, so the height fits a full line.
// The font is set first because the measuring canvas is not the list's own.
int TcxCustomEditListBox::GetDefaultItemHeight() {
  TcxCanvas* C = cxEditMeasureCanvas();
  C->SetFont(Font());
  return C->TextHeight("Wg");
}

// The rows are empty strings, as only their number matters: DrawItem asks GetItem for the text.
// Rows are added and removed at the end, so the remaining ones keep their index. EndUpdate runs on
// both paths, or the list would stay locked after a failure.
void TcxCustomEditListBox::SetItemCount(int ACount) {
  Items()->BeginUpdate();
  try {
    while (Items()->Count() < ACount) Items()->Add(String());
    while (Items()->Count() > ACount) Items()->Delete(Items()->Count() - 1);
  } catch (...) {
    Items()->EndUpdate();
    throw;
  }
  Items()->EndUpdate();
}

// A row selected by code is reported through DoSelectItem in the same way as one the user clicks.
void TcxCustomEditListBox::SetListItemIndex(int AIndex) {
  SetItemIndex(AIndex);
  DoSelectItem();
}

void TcxCustomEditListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  // When DoDrawItem says the row is drawn, nothing is painted over it. Otherwise the background is
  // filled even for an index without an item, and only then does the method return.
  if (DoDrawItem(Index, Rect, State)) return;
  Canvas()->FillRect(Rect);
  if (Index < 0 || Index >= Items()->Count()) return;
  // The text keeps two pixels from its leading side: the right one in right-to-left reading.
  TRect R = Rect;
  if (UseRightToLeftReading()) R.Right -= 2;
  else R.Left += 2;
  // With a clear brush the text does not paint a background over the fill just made. The brush
  // turns solid again afterwards because the same canvas fills the next row.
  Canvas()->Brush()->SetStyle(bsClear);
  TcxCanvas C(Canvas());
  C.DrawText(GetItem(Index), R, cxtfSingleLine | cxtfVCenter | (UseRightToLeftAlignment() ? cxtfRight : cxtfLeft));
  Canvas()->Brush()->SetStyle(bsSolid);
}

void TcxCustomEditListBox::WndProc(TMessage& Message) {
  TcxCustomInnerListBox::WndProc(Message);
  if (Message.Msg != CM_SHOWINGCHANGED || !HandleAllocated()) return;
  // The list in a popup never takes the keyboard focus from the editor, yet draws its current
  // row as focused: it is told so past the form's focus handling.
  TMessage M{};
  M.Msg = WM_SETFOCUS;
  TCustomListBox::Dispatch(M);
}

void TcxCustomEditListBox::Click() {
  TcxCustomInnerListBox::Click();
  DoSelectItem();
}

void TcxCustomEditListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomInnerListBox::MouseMove(Shift, X, Y);
  // While the list has the mouse captured, as during a press, the list box follows the mouse by
  // itself and hot tracking stays out of the way.
  if (!HotTrack || (HandleAllocated() && GetCapture() == Handle())) return;
  const int I = ItemAtPos({X, Y}, false);
  // An index past the last row clears the highlight, while -1 leaves it where it is. The
  // comparison with the current row keeps moves within one row from being reported again and
  // again.
  if (I != -1 && I != ItemIndex()) SetListItemIndex(I < Items()->Count() ? I : -1);
}

// Moves the choice and the highlight together; an index out of range leaves both alone. Telling
// the editor is left to the callers: SetCurrentItemKey and SelectItem call DoSelectItem, while a
// search changes the item silently.
void TcxCustomTextEditLookupData::SetCurrentItemKeyIndex(int AIndex) {
  if (AIndex < -1 || AIndex >= GetItemCount()) return;
  FCurrentItemKey = AIndex;
  SetItemIndex(AIndex);
}

void TcxCustomTextEditLookupData::SetCurrentItemKey(const Variant& AKey) {
  const int Old = FCurrentItemKey;
  const int Key = AKey.IsNull() || AKey.IsEmpty() ? -1 : AKey.AsInteger();
  TcxCustomTextEdit* E = Edit();
  const bool SavedLock = E != nullptr && E->LookupTextSyncLocked();
  // While the lock is set, PropertiesChanged does not match the list to the editor's text, which
  // is still the old one and would pull the item back. The earlier state is restored instead of
  // cleared, because a typed search may already hold the lock.
  if (E != nullptr) E->SetLookupTextSyncLocked(true);
  try {
    SetCurrentItemKeyIndex(Key);
  } catch (...) {
    if (E != nullptr) E->SetLookupTextSyncLocked(SavedLock);
    throw;
  }
  if (E != nullptr) E->SetLookupTextSyncLocked(SavedLock);
  // Choosing the item that is already current is still reported when the editor shows something
  // else: after "Oak" was cut down to "Oa", picking Oak again brings the full text back. The
  // comparison here is case-sensitive.
  if (FCurrentItemKey == Old) {
    if (Key >= 0 && Key < GetItemCount() && E != nullptr && E->Text() != GetItem(Key)) DoSelectItem();
  } else {
    DoSelectItem();
  }
}

// Accepts the highlighted row as the choice. SetCurrentItemKey reports a change of key itself; an
// unchanged key is reported here, so that confirming the current row counts even when the text
// already matches it.
void TcxCustomTextEditLookupData::SelectItem() {
  if (FItemIndex == -1) return;
  const int Old = FCurrentItemKey;
  SetCurrentItemKey(Variant(FItemIndex));
  if (FCurrentItemKey == Old) DoSelectItem();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomTextEditProperties

TcxCustomTextEditProperties::TcxCustomTextEditProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {
  cxFormatController()->AddListener(this);
}

void TcxCustomTextEditProperties::AfterConstruction() {
  TcxCustomEditProperties::AfterConstruction();
  FLookupItems = std::make_unique<TStringList>();
  // Every change of the items ends in Changed, so code that edits the list directly does not have
  // to announce it.
  FLookupItems->SetOnChange([this](TObject* Sender) { LookupItemsChanged(Sender); });
}

TcxCustomTextEditProperties::~TcxCustomTextEditProperties() {
  // The controller can be null here, and then there is no registration to undo. Otherwise this
  // object must leave the list, or the next format change would call a destroyed listener.
  if (TcxFormatController* C = cxExistingFormatController()) C->RemoveListener(this);
}

void TcxCustomTextEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomTextEditProperties*>(Source);
  if (S == nullptr) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // Each setter below calls Changed by itself. The update bracket holds these back until the copy
  // is complete, so no one reacts to a half-copied state, and the handler closes it when a step
  // throws.
  BeginUpdate();
  try {
    TcxCustomEditProperties::Assign(Source);
    GetAssignedValues()->Assign(S->GetAssignedValues());
    SetCharCase(S->FCharCase);
    SetEchoMode(S->FEchoMode);
    SetFindSelectionKept(S->FFindSelectionKept);
    SetHideCursor(S->FHideCursor);
    SetHideSelection(S->FHideSelection);
    SetMaxLength(S->GetMaxLength());
    FAllowedChars = S->FAllowedChars;
    TcxTextEditPropertiesValues* A = GetAssignedValues();
    // The assigned flags were copied ahead of the values, so this one is cleared until the format
    // itself has been taken. With no format assigned in the source it stays clear and the default
    // format applies.
    A->DisplayFormat = false;
    if (S->GetAssignedValues()->DisplayFormat) SetDisplayFormat(S->FDisplayFormat);
    // Both bounds are let go before either is taken: a bound setter keeps its value on the
    // side of the other bound, which must not be the one this object held before the copy.
    A->MaxValue = false;
    A->MinValue = false;
    if (S->GetAssignedValues()->MaxValue) SetMaxValue(S->FMaxValue);
    if (S->GetAssignedValues()->MinValue) SetMinValue(S->FMinValue);
    SetOEMConvert(S->FOEMConvert);
    FImmediateUpdateText = S->FImmediateUpdateText;
    // With sorting off the items arrive in the source's order. The source's own sort setting is
    // applied only when all of them are in.
    FLookupItems->SetSorted(false);
    FLookupItems->Assign(S->FLookupItems.get());
    FLookupItems->SetSorted(S->FLookupItems->Sorted());
    OnNewLookupDisplayText = S->OnNewLookupDisplayText;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomTextEditProperties::AlignmentChanged(TObject* Sender) {
  // The bracket joins whatever the inherited handler announces into one notification at EndUpdate;
  // SetAlignment does the same.
  BeginUpdate();
  try {
    TcxCustomEditProperties::AlignmentChanged(Sender);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomTextEditProperties::SetAlignment(TcxEditAlignment* Value) {
  BeginUpdate();
  try {
    TcxCustomEditProperties::SetAlignment(Value);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomTextEditProperties::FormatChanged() {
  // The flag is up only for the duration of Changed, so code called from there can tell a change
  // of the format settings from an ordinary change of a property. It must come down on an
  // exception too.
  FFormatChanging = true;
  try {
    Changed();
  } catch (...) {
    FFormatChanging = false;
    throw;
  }
  FFormatChanging = false;
}

void TcxCustomTextEditProperties::ValidateDisplayValueBounds(const Variant& ADisplayValue, String& AErrorText,
                                                             TcxCustomEdit* AEdit, bool& AError) {
  Variant V;
  // The display value is usually text, which the number test below would skip, so the editor first
  // converts it to an edit value. Without an editor the value is judged as it is.
  if (AEdit != nullptr) AEdit->DisplayValueToEditValue(ADisplayValue, V);
  else V = ADisplayValue;
  if (!IsNumericOrDate(V)) return;
  const double X = V.AsDouble();
  // Both bounds belong to the allowed range: with 1 to 10, the value 10 passes and 10.5 does not.
  // AError is only ever raised here, so an error found earlier stays. Error kind 1 selects the
  // out-of-bounds message in GetValidateErrorText.
  if (X < GetMinValue() || X > GetMaxValue()) {
    AError = true;
    GetValidateErrorText(1, AErrorText);
  }
}

void TcxCustomTextEditProperties::PrepareDisplayText(String& AText) {
  if (FEchoMode == eemPassword) {
    // The number of stars comes from GbkByteLength and not from a count of characters, so
    // positions in this string need not match positions in the real text. The character case no
    // longer matters and is skipped.
    AText = String(size_t(GbkByteLength(AText)), '*');
    return;
  }
  AText = cxApplyCharCase(AText, FCharCase);
}

bool TcxCustomTextEditProperties::FindLookupText(const String& AText) {
  for (int I = 0; I < FLookupItems->Count(); ++I)
    if (SameTextIgnoringCase(FLookupItems->Strings(I), AText)) return true;
  return false;
}

int TcxCustomTextEditProperties::GetDefaultMaxLength() {
  return GetDefaultValuesProvider() != nullptr ? GetDefaultValuesProvider()->DefaultMaxLength() : 0;
}

void TcxCustomTextEditProperties::LookupItemsChanged(TObject* Sender) {
  (void)Sender;
  Changed();
}

void TcxCustomTextEditProperties::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetMaxLength(int Value) {
  if (Value < 0) Value = 0;
  // An equal value is skipped only if it was assigned before. Setting 0 over a provider default of
  // 20 must still mark the property as assigned, or GetMaxLength would go on returning 20.
  // SetSelText takes 0 as no limit.
  if (GetAssignedValues()->MaxLength && FMaxLength == Value) return;
  FMaxLength = Value;
  GetAssignedValues()->MaxLength = true;
  Changed();
}

int TcxCustomTextEditProperties::GetMaxLength() {
  return GetAssignedValues()->MaxLength ? FMaxLength : GetDefaultMaxLength();
}

// An explicitly assigned format wins even when it is empty. After it comes a non-empty format of
// the provider, and last the default of the class.
String TcxCustomTextEditProperties::GetDisplayFormat() {
  if (GetAssignedValues()->DisplayFormat) return FDisplayFormat;
  if (GetDefaultValuesProvider() != nullptr && !GetDefaultValuesProvider()->DefaultDisplayFormat().empty())
    return GetDefaultValuesProvider()->DefaultDisplayFormat();
  return GetDefaultDisplayFormat();
}

void TcxCustomTextEditProperties::SetDisplayFormat(const String& Value) {
  if (GetAssignedValues()->DisplayFormat && FDisplayFormat == Value) return;
  GetAssignedValues()->DisplayFormat = true;
  FDisplayFormat = Value;
  Changed();
}

// An assigned empty format is not the same as no format: it switches the defaults off in
// GetDisplayFormat.
bool TcxCustomTextEditProperties::IsDisplayFormatAssignedEmpty() const {
  return GetAssignedValues()->DisplayFormat && FDisplayFormat.empty();
}

void TcxCustomTextEditProperties::SetDisplayFormatAssigned(bool Value) {
  GetAssignedValues()->DisplayFormat = Value;
  Changed();
}

void TcxCustomTextEditProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  // An empty string alone could not be told from an unset format when it is stored, so this case
  // gets a boolean of its own. It is written only when the format is assigned and empty; reading
  // it back sets the flag and leaves the text empty.
  Filer->DefineProperty(
      "IsDisplayFormatAssigned", [this](TReader* Reader) { SetDisplayFormatAssigned(Reader->ReadBoolean()); },
      [this](TWriter* Writer) { Writer->WriteBoolean(IsDisplayFormatAssignedEmpty()); },
      IsDisplayFormatAssignedEmpty());
}

// With nothing assigned and no provider, both bounds are 0. The checks apply bounds only when the
// maximum is greater than the minimum, so that pair means unbounded.
double TcxCustomTextEditProperties::GetMaxValue() {
  if (GetAssignedValues()->MaxValue) return FMaxValue;
  return GetDefaultValuesProvider() != nullptr ? GetDefaultValuesProvider()->DefaultMaxValue() : 0;
}

double TcxCustomTextEditProperties::GetMinValue() {
  if (GetAssignedValues()->MinValue) return FMinValue;
  return GetDefaultValuesProvider() != nullptr ? GetDefaultValuesProvider()->DefaultMinValue() : 0;
}

void TcxCustomTextEditProperties::SetMaxValue(double Value) {
  // The new maximum cannot pass an assigned minimum: with a minimum of 10, setting 5 stores 10. An
  // unassigned minimum does not take part, whatever FMinValue holds.
  if (GetAssignedValues()->MinValue && Value < FMinValue) Value = FMinValue;
  if (GetAssignedValues()->MaxValue && !(Value < FMaxValue) && !(Value > FMaxValue)) return;
  FMaxValue = Value;
  GetAssignedValues()->MaxValue = true;
  Changed();
}

void TcxCustomTextEditProperties::SetMinValue(double Value) {
  // Mirrors SetMaxValue: with an assigned maximum of 10, setting a minimum of 15 stores 10. When
  // both bounds are to move, the order of the two calls therefore matters.
  if (GetAssignedValues()->MaxValue && Value > FMaxValue) Value = FMaxValue;
  if (GetAssignedValues()->MinValue && !(Value < FMinValue) && !(Value > FMinValue)) return;
  FMinValue = Value;
  GetAssignedValues()->MinValue = true;
  Changed();
}

void TcxCustomTextEditProperties::SetEchoMode(TcxEditEchoMode Value) {
  if (FEchoMode == Value) return;
  FEchoMode = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetFindSelectionKept(bool Value) {
  if (FFindSelectionKept == Value) return;
  FFindSelectionKept = Value;
  // Only the fixed list shows and continues a kept search highlight, so in the other styles there
  // is nothing to refresh.
  if (GetEditingStyle() == tesFixedList) Changed();
}

void TcxCustomTextEditProperties::SetHideCursor(bool Value) {
  if (FHideCursor == Value) return;
  FHideCursor = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetImmediateUpdateText(bool Value) {
  if (FImmediateUpdateText == Value) return;
  FImmediateUpdateText = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetOEMConvert(bool Value) {
  if (FOEMConvert == Value) return;
  FOEMConvert = Value;
  Changed();
}

bool TcxCustomTextEditProperties::IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) {
  (void)AEditFocused;
  String Text = VarToStr(ADisplayValue);
  const TcxTextEditingStyle S = GetEditingStyle();
  // Only the two list styles insist that the text be one of the lookup items, compared as a whole
  // and ignoring case. An empty text is valid in every style. A valid value comes back in the
  // configured character case; a rejected one is returned untouched.
  const bool Valid = Text.empty() || (S != tesEditList && S != tesFixedList) || !UseLookupData() || FindLookupText(Text);
  if (Valid) ADisplayValue = Variant(cxApplyCharCase(Text, FCharCase));
  return Valid;
}

void TcxCustomTextEditProperties::GetValidateErrorText(int AErrorKind, String& AText) {
  if (AErrorKind == 1) AText = cxLoadResourceString(&cxSEditValueOutOfBounds);
  else TcxCustomEditProperties::GetValidateErrorText(AErrorKind, AText);
}

TClass TcxCustomTextEditProperties::GetViewDataClass() { return TcxCustomTextEditViewData::StaticClass(); }
TClass TcxCustomTextEditProperties::GetViewInfoClass() { return TcxCustomTextEditViewInfo::StaticClass(); }
TClass TcxCustomTextEditProperties::GetEditClass() { return TcxTextEdit::StaticClass(); }

// Two values count as equal when they look the same: each is formatted by its own properties and
// the texts are compared. Properties that are not text properties never match.
bool TcxCustomTextEditProperties::CompareDisplayValues(const Variant& AEditValue1, TcxCustomEditProperties* AProperties2,
                                                       const Variant& AEditValue2) {
  auto* P2 = dynamic_cast<TcxCustomTextEditProperties*>(AProperties2);
  if (P2 == nullptr) return false;
  return GetDisplayText(AEditValue1) == P2->GetDisplayText(AEditValue2);
}

Variant TcxCustomTextEditProperties::PrepareDisplayValue(const Variant& AEditValue, bool AEditFocused) {
  // The validity test may rewrite its argument to the configured character case, so it gets a
  // copy, and an invalid value can still be shown below in its original form.
  Variant Copy = AEditValue;
  if (IsEditValueValid(Copy, AEditFocused)) {
    Variant D;
    EditValueToDisplayValue(Copy, D, AEditFocused);
    return D;
  }
  if (AEditValue.VType() == varDate) return Variant(DateTimeToStr(AEditValue.AsDateTime()));
  return Variant(VarToStr(AEditValue));
}

String TcxCustomTextEditProperties::GetDisplayText(const Variant& AEditValue, bool AFullText) {
  (void)AFullText;
  // With the default display format the value goes straight to text. Otherwise it is formatted as
  // for an editor without focus. Either way the case conversion or the password stars come last.
  String Text = HasDefaultDisplayFormat() ? VarToStr(AEditValue) : VarToStr(PrepareDisplayValue(AEditValue, false));
  PrepareDisplayText(Text);
  return Text;
}

bool TcxCustomTextEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  // Only strings are checked against the lookup items; numbers, dates, null and empty values are
  // valid as they stand.
  if (AEditValue.IsNull() || AEditValue.IsEmpty() || AEditValue.VType() != varString) return true;
  return IsDisplayValueValid(AEditValue, AEditFocused);
}

void TcxCustomTextEditProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                          bool AEditFocused) {
  if (!SupportsValueBounds()) {
    ADisplayValue = Variant(VarToStr(AEditValue));
    return;
  }
  // This test comes before the type check below, because a null value has to show as an empty text
  // and not raise the conversion error.
  if (AEditValue.IsNull() || AEditValue.IsEmpty() || (AEditValue.VType() == varString && AEditValue.AsString().empty())) {
    ADisplayValue = Variant(String());
    return;
  }
  if (!IsNumericOrDate(AEditValue) && AEditValue.VType() != varString)
    throw EConvertError(cxLoadResourceString(&cxSEditNumericValueConvertError));
  const double X = AEditValue.AsDouble();
  if (!AEditFocused) {
    const String F = GetDisplayFormat();
    ADisplayValue = Variant(F.empty() ? FloatToStr(X) : FormatFloat(F, X));
    return;
  }
  // While focused the number is shown for editing: in the bound data's own format, as a
  // money amount with the currency decimals when the bound data formats it as currency,
  // else plainly with the bound data's precision.
  IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
  String F;
  bool Currency = false;
  // When the provider has its own text handler, no format is picked and the focused number is
  // shown plainly. Otherwise a format assigned here goes before the provider's, and the currency
  // form is considered only if neither exists.
  if (P == nullptr || !P->IsOnGetTextAssigned()) {
    if (GetAssignedValues()->DisplayFormat) F = FDisplayFormat;
    else if (P != nullptr && !P->DefaultDisplayFormat().empty()) F = P->DefaultDisplayFormat();
    else if (P != nullptr) Currency = P->IsDisplayFormatDefined((GetDisplayFormatOptions() & 2) == 0);
  }
  // Whatever the provider reports is kept within 1 to 18 digits. The fallback of 15 is the number
  // of decimal digits a double holds reliably.
  const int Precision = std::clamp(P != nullptr ? P->DefaultPrecision() : 15, 1, 18);
  if (Currency) ADisplayValue = Variant(FloatToStrF(X, ffFixed, Precision, FormatSettings.CurrencyDecimals));
  else if (!F.empty()) ADisplayValue = Variant(FormatFloat(F, X));
  else ADisplayValue = Variant(FloatToStrF(X, ffGeneral, Precision, 0));
}

void TcxCustomTextEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  // The bounds are checked first, so the inherited validation already receives an out-of-bounds
  // error through AError and AErrorText.
  if (SupportsValueBounds() && GetMaxValue() > GetMinValue())
    ValidateDisplayValueBounds(ADisplayValue, AErrorText, AEdit, AError);
  TcxCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// Where validation reports an error, this moves the value to the nearest bound: with 1 to 10, the
// value 12 becomes 10. A replaced value is a double whatever type came in, while strings, nulls
// and values in range are returned as they are.
Variant TcxCustomTextEditProperties::ClampToValueBounds(const Variant& AValue) {
  Variant R = AValue;
  if (IsNumericOrDate(AValue) && GetMaxValue() > GetMinValue()) {
    const double X = AValue.AsDouble();
    if (X < GetMinValue()) R = Variant(GetMinValue());
    else if (X > GetMaxValue()) R = Variant(GetMaxValue());
  }
  return R;
}

// ---------------------------------------------------------------------------------------------
// View info and view data

void TcxCustomTextEditViewInfo::Paint(TcxCanvas* ACanvas) { DrawTextEditViewInfo(ACanvas, this); }

void TcxCustomTextEditViewInfo::DrawText(TcxCanvas* ACanvas) { DrawTextEditViewInfoText(ACanvas, this); }

void TcxCustomTextEditViewInfo::ShiftBy(int DX, int DY) {
  TcxCustomEditViewInfo::ShiftBy(DX, DY);
  // TextRect belongs to this class and is unknown to the inherited shift; without this line the
  // text would stay behind when the cell moves.
  OffsetRect(TextRect, DX, DY);
}

bool TcxCustomTextEditViewInfo::GetHintTextAndBounds(TcxCanvas* ACanvas, TPoint P, const TRect& AVisibleRect,
                                                     String& AText, bool& AIsMultiLine, TRect& ABounds) {
  AText.clear();
  AIsMultiLine = false;
  // The point and the visible rectangle arrive with the view info's offset included, while
  // TextRect is without it. The offset is taken off here and added back to ABounds at the end.
  P.X -= OffsetX;
  P.Y -= OffsetY;
  TRect Visible = TextRect;
  // An all-zero rectangle means that the caller sets no limit, and the whole text rectangle counts
  // as visible. If the two rectangles do not meet, there is nothing to give a hint for.
  if (AVisibleRect != TRect()) {
    TRect R = AVisibleRect;
    OffsetRect(R, -OffsetX, -OffsetY);
    if (!IntersectRect(Visible, R, TextRect)) return false;
  }
  if (!PtInRect(Visible, P) || Text.empty()) return false;
  if (Font != nullptr) ACanvas->SetFont(Font);
  TDeviceContext* DC = ACanvas->Handle();
  // MakeTextRows measures through the device context and TextWidth through the canvas, so both
  // need the same font.
  DC->SelectFont(ACanvas->Font()->LogFont());
  const bool SingleLine = (TextLayoutFlags & cxtfSingleLine) != 0;
  // The rows as the cell lays them out, from the top and as deep as they go; an end ellipsis
  // would only hide what does not fit.
  int Flags = CanvasFlagsToTextLayoutFlags(TextLayoutFlags & ~cxtfEndEllipsis) & ~cxtlVertMask;
  if (BreakInsideWords) Flags |= cxtlBreakInsideWords;
  if (KeepLeft) Flags |= cxtlKeepLeft;
  // The layout area is far deeper than the cell, so rows below its bottom edge are laid out as
  // well and can be found missing. A layout that fails counts as text that does not fit.
  const TRect Layout{TextRect.Left, TextRect.Top, TextRect.Right, TextRect.Top + 0x3FFFFFF};
  TcxTextParams Params = InitTextParams(DC, Flags | cxtlReturnRowCount);
  TcxTextRows Rows;
  bool Needs = !MakeTextRows(DC, Text, Layout, MaxLineCount, Rows, Params);
  if (!Needs) {
    // The widths are measured again without trailing white space, or the blank at a line break
    // would make a fitting row look too wide. This precedes PlaceTextRows, so the rows are placed
    // by the corrected widths.
    for (TcxTextRow& Row : Rows) {
      String S = Text.substr(size_t(Row.Start), size_t(Row.Length));
      while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r' || S.back() == '\n')) S.pop_back();
      Row.Width = ACanvas->TextWidth(S);
    }
    PlaceTextRows(Layout, Params, Rows);
    int Bottom = TextRect.Top;
    for (const TcxTextRow& Row : Rows) {
      Bottom += Params.RowHeight;
      // A hint is needed as soon as one row is wider than the text area, runs past the visible
      // right edge or ends below the visible bottom. With rows 16 high from a top of 0 and a
      // visible bottom of 30, the second row ends at 32 and asks for it.
      if (Row.Width > TextRect.Right - TextRect.Left || Row.Left + Row.Width > Visible.Right || Bottom > Visible.Bottom) {
        Needs = true;
        break;
      }
    }
  }
  if (!Needs) return false;
  AIsMultiLine = !SingleLine;
  AText = Text;
  ABounds = TextRect;
  OffsetRect(ABounds, OffsetX, OffsetY);
  return true;
}

bool TcxCustomTextEditViewData::IsInnerEditVisible() { return Edit != nullptr && Edit->IsInnerEditShown(); }

void TcxCustomTextEditViewData::CacheSettings() {
  TcxCustomEditViewData::CacheSettings();
  // Painting and measuring both go by this flag, so the size is taken from the same text that is
  // drawn.
  FieldFormatsValue = Properties()->HasDefaultDisplayFormat();
}

int TcxCustomTextEditViewData::GetDrawTextFlags() {
  // A host's multi-line cell wraps the text at words, in painting and in sizing.
  int F = HostPaintOptions & 2 ? cxtfWordBreak : cxtfSingleLine;
  switch (HorzAlignment()) {
    case taLeftJustify: F |= cxtfLeft; break;
    case taRightJustify: F |= cxtfRight; break;
    case taCenter: F |= cxtfHCenter; break;
  }
  switch (VertAlignment()) {
    case taTopJustify: F |= cxtfTop; break;
    case taBottomJustify: F |= cxtfBottom; break;
    case taVCenter: F |= cxtfVCenter; break;
  }
  return F;
}

void TcxCustomTextEditViewData::GetTextMargins(TRect& AMargins) { AMargins = GetTextEditTextMargins(this); }

void TcxCustomTextEditViewData::CalculateTextFlags(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  (void)ACanvas;
  AViewInfo->TextLayoutFlags = GetDrawTextFlags();
  AViewInfo->BreakInsideWords = BreaksInsideWords();
  AViewInfo->KeepLeft = KeepsTextLeft();
  // The ellipsis is added to the view info only. GetEditContentSize uses GetDrawTextFlags directly
  // and so measures the text without it.
  if (AViewInfo->HostPaintOptions & 4) AViewInfo->TextLayoutFlags |= cxtfEndEllipsis;
  AViewInfo->ComboBoxLook = HasComboBoxLook();
}

void TcxCustomTextEditViewData::SetViewInfoText(const Variant& AValue, TcxCustomTextEditViewInfo* AViewInfo) {
  AViewInfo->Text = VarToStr(AValue);
  TextProperties()->PrepareDisplayText(AViewInfo->Text);
}

void TcxCustomTextEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button,
                                          TShiftState Shift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  auto* V = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  V->DrawSelected = false;
  V->EditingStyle = TextProperties()->GetEditingStyle();
  V->InnerEditVisible = IsInnerEditVisible();
  V->HasPopupWindow = Edit != nullptr && Edit->HasPopupWindow();
  TRect Margins;
  GetTextMargins(Margins);
  V->TextRect = Edit == nullptr || !Edit->InnerEdit() ? V->ContentRect : V->InnerEditRect;
  DeflateRectByBorders(V->TextRect, Margins);
  if (Edit != nullptr && Edit->InnerEdit() && !V->InnerEditVisible) {
    // The text is drawn where the hidden inner edit would show it.
    TRect R = Edit->InnerEdit()->InnerWindow()->BoundsRect();
    // An inner edit that has not been placed yet has empty bounds, which would leave no room for
    // the text.
    if (IsRectEmpty(R)) R = V->ContentRect;
    // The pixel taken off at the right matches the right margin that UpdateMargins gives the inner
    // edit, so the text does not jump when the inner edit is shown or hidden.
    V->TextRect = TRect{R.Left, R.Top, R.Right - 1, R.Bottom};
  }
  V->MaxLineCount = HostInteger;
  CalculateTextFlags(ACanvas, V);
}

void TcxCustomTextEditViewData::CalculateValueDependentInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                            TcxCustomEditViewInfo* AViewInfo) {
  auto* V = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  // With an editor its real focus decides between the editing form and the formatted form of the
  // value; a cell painted without one uses the Focused setting.
  const bool F = Edit != nullptr ? Edit->IsEditFocused() : Focused;
  if (FieldFormatsValue) V->Text = VarToStr(AEditValue);
  else V->Text = VarToStr(TextProperties()->PrepareDisplayValue(AEditValue, F));
  TextProperties()->PrepareDisplayText(V->Text);
  if ((HostPaintOptions & 2) && !TextProperties()->IsMultiLine())
    AdjustTextEditDrawFlags(ACanvas != nullptr ? ACanvas : cxEditMeasureCanvas(), V);
  V->SelStart = HighlightedTextStart;
  V->SelLength = HighlightedTextLength;
  // The colors are filled in only when something is highlighted. clDefault stands for the system's
  // highlight colors, and each of the two is replaced on its own.
  if (V->SelLength != 0) {
    V->SelTextColor = HighlightedTextColor == clDefault ? clHighlightText : HighlightedTextColor;
    V->SelBackgroundColor = HighlightedBackgroundColor == clDefault ? clHighlight : HighlightedBackgroundColor;
  }
}

void TcxCustomTextEditViewData::GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                   const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) {
  TSize Inherited{0, 0};
  TcxCustomEditViewData::GetEditContentSize(ACanvas, AEditValue, AEditSizeProperties, Inherited);
  const bool F = Edit != nullptr ? Edit->IsEditFocused() : Focused;
  // Builds the text in the same way as CalculateValueDependentInfo, so the cell is sized for what
  // it will show. The result is combined with the inherited size through LargerSize.
  String Text = FieldFormatsValue ? VarToStr(AEditValue) : VarToStr(TextProperties()->PrepareDisplayValue(AEditValue, F));
  TextProperties()->PrepareDisplayText(Text);
  CalculateTextContentSize(ACanvas, this, Text, ASize, true, AEditSizeProperties, GetDrawTextFlags());
  LargerSize(ASize, Inherited);
}

void TcxCustomTextEditViewData::GetClientExtent(TcxCustomEditViewInfo* AViewInfo, TRect& AExtent) {
  TcxCustomEditViewData::GetClientExtent(AViewInfo, AExtent);
  // A themed combo box's frame keeps its right pixel out of the text area.
  if (!IsInplace() && HasComboBoxLook() && NativeStyle()) ++AExtent.Right;
}

// ---------------------------------------------------------------------------------------------
// TcxCustomInnerTextEdit

TcxCustomInnerTextEdit::TcxCustomInnerTextEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  // The inner control is no tab stop of its own. The outer editor represents both in the tab
  // order, or Tab would stop twice at one editor.
  SetTabStop(false);
  ControlStyle().Include(csDoubleClicks);
  SetParentColor(true);
  SetParentFont(false);
  SetBorderStyle(bsNone);
  if (auto* E = dynamic_cast<TWinControl*>(AOwner)) SetParent(E);
}

// Null after the container has been released, and also when the owner is not a text editor. Since
// an event handler may cause the former, the result is asked for again after such calls.
TcxCustomTextEdit* TcxCustomInnerTextEdit::Container() const {
  return IsContainerReleased() ? nullptr : dynamic_cast<TcxCustomTextEdit*>(Owner());
}

TcxContainer* TcxCustomInnerTextEdit::OwnerContainer() { return Container(); }

bool TcxCustomInnerTextEdit::CanFocus() const {
  TcxCustomTextEdit* E = Container();
  return E != nullptr ? E->CanFocusEx() : TCustomEdit::CanFocus();
}

bool TcxCustomInnerTextEdit::ExecuteAction(TBasicAction* Action) {
  if (TCustomEdit::ExecuteAction(Action)) return true;
  TcxCustomTextEdit* E = Container();
  // An action the edit does not handle itself is offered to the data binding; UpdateAction follows
  // the same order, so an action is enabled by the same party that runs it.
  return E != nullptr && E->DataBinding() != nullptr && E->DataBinding()->ExecuteAction(Action);
}

bool TcxCustomInnerTextEdit::UpdateAction(TBasicAction* Action) {
  if (TCustomEdit::UpdateAction(Action)) return true;
  TcxCustomTextEdit* E = Container();
  return E != nullptr && E->DataBinding() != nullptr && E->DataBinding()->UpdateAction(Action);
}

void TcxCustomInnerTextEdit::SetEditValue(const Variant& AValue) { TControl::SetText(VarToStr(AValue)); }

// Locks are counted, so they can nest, and a surplus unlock is ignored so that the count does not
// fall below 0. SetBounds does nothing while the count is above 0.
void TcxCustomInnerTextEdit::LockBounds(bool ALock) {
  if (ALock) ++FBoundsLockCount;
  else if (FBoundsLockCount > 0) --FBoundsLockCount;
}

void TcxCustomInnerTextEdit::SetFocusWithoutSelect() {
  // With AutoSelect on, the arriving focus would select the whole text and lose the caret
  // position. The setting is put back even if taking the focus throws.
  const bool Saved = AutoSelect();
  SetAutoSelect(false);
  try {
    SetFocus();
  } catch (...) {
    SetAutoSelect(Saved);
    throw;
  }
  SetAutoSelect(Saved);
}

void TcxCustomInnerTextEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FBoundsLockCount > 0) return;
  TcxCustomTextEdit* E = Container();
  // Locks the editor's alignment while its inner control changes size, so that the resize does not
  // make the editor place the inner control again in the middle of it.
  if (E != nullptr) E->LockAlignControls(true);
  try {
    TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  } catch (...) {
    if (E != nullptr) E->LockAlignControls(false);
    throw;
  }
  if (E != nullptr) E->LockAlignControls(false);
}

void TcxCustomInnerTextEdit::SetAlignment(TAlignment Value) {
  TcxCustomTextEdit* E = Container();
  // The replacement comes before the comparison, so asking for right alignment under this option
  // is no change when the edit is already left-aligned.
  if (E != nullptr && E->ActiveProperties()->UseLeftAlignmentOnEditing()) Value = taLeftJustify;
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TcxCustomInnerTextEdit::SetEchoMode(TcxEditEchoMode Value) {
  FEchoMode = Value;
  SetPasswordChar(Value == eemPassword ? U'*' : 0);
}

void TcxCustomInnerTextEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  UpdateMargins();
}

// The margins, 0 at the left and 1 at the right, belong to the native window. They are lost when
// it is recreated, so CreateWnd sets them, and they are set again after each WM_SIZE.
void TcxCustomInnerTextEdit::UpdateMargins() {
  if (HandleAllocated()) SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 1));
}

void TcxCustomInnerTextEdit::WndProc(TMessage& Message) {
  TcxCustomTextEdit* E = Container();
  // Asked before the edit sees the message. Once a press has started a drag, it must not also move
  // the caret or begin a selection.
  if (E != nullptr && E->InnerStartsAutoDrag(Message.Msg)) return;
  TCustomEdit::WndProc(Message);
}

void TcxCustomInnerTextEdit::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // The inherited call may run a handler that frees the editor and this control with it. The
  // reference turns empty in that case, and no member may be touched afterwards. The mouse and
  // click methods below follow the same pattern.
  TObjectRef Alive(this);
  TCustomEdit::DragOver(Source, X, Y, State, Accept);
  if (Alive && Container() != nullptr) Container()->InnerDragOver(this, Source, X, Y, State, Accept);
}

void TcxCustomInnerTextEdit::DragDrop(TObject* Source, int X, int Y) {
  TObjectRef Alive(this);
  TCustomEdit::DragDrop(Source, X, Y);
  if (Alive && Container() != nullptr) Container()->InnerDragDrop(this, Source, X, Y);
}

void TcxCustomInnerTextEdit::Dispatch(TMessage& Message) {
  TcxCustomTextEdit* E = Container();
  switch (Message.Msg) {
    case WM_SIZE:
      TCustomEdit::Dispatch(Message);
      UpdateMargins();
      return;
    case WM_GETDLGCODE:
      TCustomEdit::Dispatch(Message);
      // The edit asks for characters, and for Tab only without Ctrl, so Ctrl+Tab is left to the
      // surrounding window. Inside a cell or with an open popup it asks for every key, which
      // brings Enter and Escape here as well.
      Message.Result |= DLGC_WANTCHARS;
      if (!GetShiftState().Contains(ssCtrl)) Message.Result |= DLGC_WANTTAB;
      if (E != nullptr && (E->IsInplace() || E->HasPopupWindow())) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
      if (E != nullptr) {
        // On a read-only edit, paste and clear end here, but a cut goes on because it turns into a
        // copy below.
        if (Message.Msg != WM_CUT && ReadOnly()) return;
        // Marks the change as the user's: ApplyText then asks DoEditing for permission, and
        // SetSelText respects the maximum length. The previous value is restored, not simply
        // cleared, since the message may arrive inside another user change.
        const bool Saved = E->UserChanging();
        E->SetUserChanging(true);
        try {
          if (Message.Msg == WM_CUT) {
            if (ReadOnly()) E->CopyToClipboard();
            else E->CutToClipboard();
          } else if (Message.Msg == WM_PASTE) {
            E->PasteFromClipboard();
          } else {
            E->ClearSelection();
          }
        } catch (...) {
          E->SetUserChanging(Saved);
          throw;
        }
        E->SetUserChanging(Saved);
        return;
      }
      break;
    case WM_COPY:
      if (E != nullptr) {
        E->CopyToClipboard();
        return;
      }
      break;
    case WM_SETFOCUS: {
      // The typing goes here, so the editor's input method is taken as the focus arrives.
      if (E != nullptr) {
        SetImeName(E->ImeName());
        SetImeMode(E->ImeMode());
      }
      // A focus handler may free the editor and this inner control with it.
      TObjectRef Alive(this);
      TCustomEdit::Dispatch(Message);
      if (!Alive) return;
      E = Container();
      // WParam names the window that lost the focus. When that is the editor's own window, the
      // focus only moved inward and the editor as a whole has nothing to report.
      if (E != nullptr && !E->IsDestroying() && !(E->HandleAllocated() && HWND(Message.WParam) == E->Handle()))
        E->DoFocusChanged();
      return;
    }
    case WM_KILLFOCUS: {
      // A focus handler may free the editor and this inner control with it.
      TObjectRef Alive(this);
      TCustomEdit::Dispatch(Message);
      if (!Alive) return;
      E = Container();
      if (E != nullptr && !E->IsDestroying()) E->DoFocusChanged();
      return;
    }
    case WM_KEYDOWN: {
      // With the popup open, navigation keys belong to the list and the inner edit does not see
      // them.
      if (E != nullptr && E->InnerKeyGoesToLookupList(Message)) return;
      // The state before the key shows afterwards whether the edit did anything with it. Only a
      // key that moved neither text nor selection, and that the editor did not mark as handled, is
      // passed on to the host.
      const String PrevText = Text();
      const int PrevStart = SelStart(), PrevLen = SelLength();
      FEditorHandledKey = false;
      Word Key = Word(Message.WParam);
      // The editor's key handlers may free the editor and this inner control with it.
      TObjectRef Alive(this);
      TCustomEdit::Dispatch(Message);
      if (!Alive) return;
      E = Container();
      if (E != nullptr && !FEditorHandledKey && Key != 0 && HandleAllocated() && SelStart() == PrevStart &&
          SelLength() == PrevLen && SameTextIgnoringCase(PrevText, Text()) && !E->IsDestroying()) {
        // Keys the edit ignores (Left at the start) reach the host.
        if (Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE) E->DoInplaceKeyDown(Key, GetShiftState());
      }
      return;
    }
    case WM_CHAR: {
      const String PrevText = Text();
      const int PrevStart = SelStart(), PrevLen = SelLength();
      FEditorHandledKey = false;
      TObjectRef Alive(this);
      TCustomEdit::Dispatch(Message);
      if (!Alive) return;
      E = Container();
      if (E != nullptr && !E->IsDestroying()) {
        // The lock left by a typed search or a lookup ends with the character, so later property
        // changes may match the list to the text again. A character the editor did not handle and
        // that changed text or selection also ends the search highlight.
        E->SetLookupTextSyncLocked(false);
        if (!FEditorHandledKey && (SelStart() != PrevStart || SelLength() != PrevLen || !SameTextIgnoringCase(PrevText, Text())))
          E->SetFindSelection(false);
      }
      return;
    }
    default: break;
  }
  TCustomEdit::Dispatch(Message);
}

void TcxCustomInnerTextEdit::KeyDown(Word& Key, TShiftState Shift) {
  FEditorHandledKey = false;
  TcxCustomTextEdit* E = Container();
  if (E != nullptr) {
    TObjectRef Alive(this);
    // The editor sees the key before the edit does and takes it by setting it to 0. The flag then
    // tells Dispatch that the key was used although the text did not change, so it is not offered
    // to the host.
    E->KeyDown(Key, Shift);
    if (!Alive) return;
    if (Key == 0) {
      FEditorHandledKey = true;
      return;
    }
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TcxCustomInnerTextEdit::KeyPress(char32_t& Key) {
  FEditorHandledKey = false;
  // Because the edit asks for Tab in WM_GETDLGCODE, Tab also arrives as a character. It is a
  // movement key and must not end up in the text.
  if (Key == U'\t') Key = 0;
  TcxCustomTextEdit* E = Container();
  if (E != nullptr && Key != 0) {
    TObjectRef Alive(this);
    E->KeyPress(Key);
    if (!Alive) return;
    if (Key == 0) FEditorHandledKey = true;
    else if (E->IsInplace() || E->KeyClosedPopup()) {
      // In a cell, or after a key closed the popup, Enter and Escape have already done their work.
      // Dropping them here avoids the beep further down.
      if (Key == U'\r' || Key == 27) {
        Key = 0;
        E->SetKeyClosedPopup(false);
      }
    } else if (!E->BeepOnEnter() && Key == U'\r') {
      Key = 0;
      E->SetKeyClosedPopup(false);
    }
  }
  if (Key == 0) return;
  // The clipboard keys go through the editor's clipboard handling.
  if (E != nullptr && (Key == 22 || Key == 24 || Key == 3)) {
    // 22, 24 and 3 are the control characters of Ctrl+V, Ctrl+X and Ctrl+C. Sending the messages
    // takes them through Dispatch, where read-only and the user-change mark are dealt with, just
    // like a command from a menu.
    Perform(Key == 22 ? WM_PASTE : Key == 24 ? WM_CUT : WM_COPY);
    Key = 0;
    return;
  }
  if (Key == U'\r' || Key == 27) {
    // A single-line edit has no use for Enter: it answers with the system beep, which is
    // what BeepOnEnter keeps (cleared, the Enter was dropped above).
    if (Key == U'\r') MessageBeep(0);
    Key = 0;
    return;
  }
  TCustomEdit::KeyPress(Key);
}

void TcxCustomInnerTextEdit::KeyUp(Word& Key, TShiftState Shift) {
  FEditorHandledKey = false;
  if (Key == VK_TAB) Key = 0;
  TcxCustomTextEdit* E = Container();
  if (E != nullptr && Key != 0) {
    TObjectRef Alive(this);
    E->KeyUp(Key, Shift);
    if (!Alive) return;
    if (Key == 0) FEditorHandledKey = true;
  }
  if (Key != 0) TCustomEdit::KeyUp(Key, Shift);
}

void TcxCustomInnerTextEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TCustomEdit::MouseDown(Button, Shift, X, Y);
  if (Alive && Container() != nullptr) Container()->InnerMouseDown(this, Button, Shift, X, Y);
}

void TcxCustomInnerTextEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TCustomEdit::MouseMove(Shift, X, Y);
  if (Alive && Container() != nullptr) Container()->InnerMouseMove(this, Shift, X, Y);
}

void TcxCustomInnerTextEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TCustomEdit::MouseUp(Button, Shift, X, Y);
  if (Alive && Container() != nullptr) Container()->InnerMouseUp(this, Button, Shift, X, Y);
}

void TcxCustomInnerTextEdit::Click() {
  TObjectRef Alive(this);
  TCustomEdit::Click();
  if (Alive && Container() != nullptr) Container()->Click();
}

void TcxCustomInnerTextEdit::DblClick() {
  TObjectRef Alive(this);
  TCustomEdit::DblClick();
  if (Alive && Container() != nullptr) Container()->DblClick();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomTextEdit

void TcxCustomTextEdit::InnerMouseDown(TControl* Inner, TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Lets the editor's mouse handling know that the press came through the inner control. The
  // coordinates are moved to the editor's own: x = 3 in an inner edit whose left is 2 arrives as
  // 5.
  SetInnerControlMouseDown(true);
  try {
    MouseDown(Button, Shift, X + Inner->Left(), Y + Inner->Top());
  } catch (...) {
    SetInnerControlMouseDown(false);
    throw;
  }
  SetInnerControlMouseDown(false);
}

void TcxCustomTextEdit::InnerMouseMove(TControl* Inner, TShiftState Shift, int X, int Y) {
  MouseMove(Shift, X + Inner->Left(), Y + Inner->Top());
}

void TcxCustomTextEdit::InnerMouseUp(TControl* Inner, TMouseButton Button, TShiftState Shift, int X, int Y) {
  MouseUp(Button, Shift, X + Inner->Left(), Y + Inner->Top());
}

bool TcxCustomTextEdit::InnerStartsAutoDrag(UINT AMsg) {
  // A double click counts as a press too. Returning true makes the inner control swallow the
  // message, so this must stay false whenever no drag is begun.
  if ((AMsg != WM_LBUTTONDOWN && AMsg != WM_LBUTTONDBLCLK) || DragMode() != dmAutomatic || IsDesigning() ||
      Dragging())
    return false;
  BeginDrag(Mouse.DragImmediate(), Mouse.DragThreshold());
  return true;
}

bool TcxCustomTextEdit::InnerKeyGoesToLookupList(const TMessage& Message) {
  if (!HasPopupWindow() || FLookupData == nullptr) return false;
  const TShiftState Shift = KeyDataToShiftState(static_cast<std::int32_t>(Message.LParam));
  if (!ActiveProperties()->IsLookupNavigationKey(Word(Message.WParam), Shift)) return false;
  TWinControl* List = GetLookupDataInterface()->GetListControl();
  if (List == nullptr) return false;
  // The list gets the original message and moves its highlight, while the keyboard focus stays in
  // the editor.
  SendMessage(List->Handle(), Message.Msg, Message.WParam, Message.LParam);
  return true;
}

int TcxCustomTextEdit::GetCharIndexAtCaret() {
  auto* Inner = dynamic_cast<TcxCustomInnerTextEdit*>(InnerTextEdit());
  if (Inner == nullptr) return 0;
  const int N = static_cast<int>(Utf8ToUtf32(Inner->Text()).size());
  TPoint Caret;
  GetCaretPos(Caret);
  // The x of the boundary before a character (-1 for a position the edit does not have).
  auto XOf = [&](int AIndex) {
    // EM_POSFROMCHAR packs x into the low word. It is read as a signed value because characters
    // scrolled out to the left have a negative x.
    return static_cast<int>(static_cast<std::int16_t>(LOWORD(SendMessage(Inner->Handle(), EM_POSFROMCHAR, WPARAM(AIndex), 0))));
  };
  // A binary search, which works because x grows with the index. It narrows down to two neighbors;
  // a caret at neither of them stands behind the last character. With 5 characters and the caret
  // at the end, Lo goes 0, 2, 3 while Hi stays 4, and the result is 5.
  int Lo = 0, Hi = N - 1;
  while (Hi - Lo >= 2) {
    const int Mid = (Lo + Hi) / 2;
    if (XOf(Mid) < Caret.X) Lo = Mid;
    else Hi = Mid;
  }
  if (XOf(Lo) == Caret.X) return Lo;
  if (XOf(Hi) == Caret.X) return Hi;
  return Hi + 1;
}

void TcxCustomTextEdit::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  FBeepOnEnter = true;
  FFindSelection = false;
  if (InnerTextEdit() != nullptr) InnerTextEdit()->InnerWindow()->SetColor(clWindow);
  SetParentColor(false);
  SetBounds(Left(), Top(), 121, 21);
  // The properties choose the class of the lookup data and may name none, so FLookupData can stay
  // null. The callback is how a chosen item reaches the edit value.
  if (TClass C = ActiveProperties()->GetLookupDataClass()) {
    FLookupData.reset(CreateAs<TcxCustomTextEditLookupData>(C, static_cast<TObject*>(static_cast<TPersistent*>(this))));
    FLookupData->SetOnSelectItem([this](TObject* Sender) { UpdateFromLookupData(Sender); });
  }
  // Comes last because it adapts the inner edit and the lookup data to the properties, and both
  // have to exist by then.
  PropertiesChanged(static_cast<TObject*>(GetActiveProperties()));
}

TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner) : TcxCustomEdit(AOwner) {
  cxFormatController()->AddListener(this);
}

TcxCustomTextEdit::~TcxCustomTextEdit() {
  if (TcxFormatController* C = cxExistingFormatController()) C->RemoveListener(this);
  // Released in the destructor's body, before the members are destroyed, as it reaches back to
  // this editor through Edit.
  FLookupData.reset();
}

IcxInnerTextEdit* TcxCustomTextEdit::InnerTextEdit() const { return dynamic_cast<IcxInnerTextEdit*>(InnerEdit()); }

void TcxCustomTextEdit::FormatChanged() {
  ActiveProperties()->Changed();
  // The edit value does not depend on the format settings, but its text does, so only the text is
  // made again.
  UpdateTextFromEditValue();
}

void TcxCustomTextEdit::AdjustInnerEdit() {
  IcxInnerTextEdit* I = InnerTextEdit();
  if (I == nullptr || !ViewInfo()) return;
  LockAlignControls(true);
  try {
    I->InnerWindow()->SetColor(ViewInfo()->BackColor);
    I->InnerWindow()->Font()->Assign(Style()->Font());
    // The color follows the Assign because copying the style's font would overwrite it.
    I->InnerWindow()->Font()->SetColor(TextViewInfo()->TextColor);
  } catch (...) {
    LockAlignControls(false);
    throw;
  }
  LockAlignControls(false);
}

Variant TcxCustomTextEdit::LookupItemToEditValue(int AKey) {
  Variant V;
  DisplayValueToEditValue(Variant(FLookupData ? FLookupData->GetDisplayText(AKey) : String()), V);
  return V;
}

void TcxCustomTextEdit::UpdateFromLookupData(TObject* Sender) {
  (void)Sender;
  if (!FLookupData) return;
  const Variant V = LookupItemToEditValue(FLookupData->CurrentItemKey());
  // Only a different value needs the permission of DoEditing and marks the editor as modified.
  // Choosing the same value again still assigns it, which puts a partly typed text back to the
  // full item.
  const bool Differs = !cxVarEqualsExact(V, FEditValue);
  if (Differs && !DoEditing()) return;
  // Assigning a value must not disturb the modified state by itself; it is saved, restored on both
  // paths, and then raised on purpose if the value differs.
  SaveModified();
  try {
    AssignEditValue(V);
  } catch (...) {
    RestoreModified();
    throw;
  }
  RestoreModified();
  if (Differs) SetEditModified(true);
  SelectAll();
  CheckHotTrack();
}

void TcxCustomTextEdit::ApplyValueBoundsIfSet() {
  TcxCustomTextEditProperties* P = ActiveProperties();
  // Moves the value into the bounds at design time only. At run time a value out of bounds is left
  // for the validation to report. Equal bounds mean that there are none.
  if (IsDesigning() && P->SupportsValueBounds() && InnerTextEdit() != nullptr && P->GetMaxValue() != P->GetMinValue())
    ApplyValueBounds();
}

void TcxCustomTextEdit::ResetFindSelection() {
  if (ActiveProperties()->UseLookupData()) SetFindSelection(false);
}

void TcxCustomTextEdit::SetFindSelection(bool AValue) {
  // Without a window handle the request is ignored and the flag keeps its value. A real change
  // alters what is drawn, so layout and text are refreshed at once.
  if (!HandleAllocated() || FFindSelection == AValue) return;
  FFindSelection = AValue;
  RecalculateViewInfo();
  RefreshTextViewInfo();
}

void TcxCustomTextEdit::SetTextAsUserInput(const String& AText) {
  // Unlike SetText, this first asks whether editing may begin and then marks the editor as
  // modified, as typing would.
  if (!DoEditing()) return;
  SetText(AText);
  SetEditModified(true);
}

void TcxCustomTextEdit::SetText(const String& AText) {
  // While the window's own text is being set, the call has to go to the control itself. WndProc
  // checks the same flag for WM_SETTEXT, so the text is not taken for a new editing text on its
  // way there.
  if (FSettingWindowText) {
    TControl::SetText(AText);
    return;
  }
  SetEditingText(AText);
}

int TcxCustomTextEdit::GetSelStart() {
  const TcxTextEditingStyle S = ActiveProperties()->GetEditingStyle();
  // In a fixed list the user cannot select text; the inner selection means something only while a
  // typed search is marked. Otherwise, as in tesNoEdit, 0 is reported.
  if (S == tesNoEdit || (S == tesFixedList && !FFindSelection) || InnerTextEdit() == nullptr) return 0;
  return InnerTextEdit()->GetSelStart();
}

int TcxCustomTextEdit::GetSelLength() {
  const TcxTextEditingStyle S = ActiveProperties()->GetEditingStyle();
  if (S == tesNoEdit || (S == tesFixedList && !FFindSelection) || InnerTextEdit() == nullptr) return 0;
  return InnerTextEdit()->GetSelLength();
}

void TcxCustomTextEdit::SetSelLength(int AValue) {
  if (ActiveProperties()->GetEditingStyle() == tesNoEdit || InnerTextEdit() == nullptr) return;
  InnerTextEdit()->SetSelLength(AValue);
}

void TcxCustomTextEdit::SetSelStart(int AValue) {
  if (ActiveProperties()->GetEditingStyle() == tesNoEdit || InnerTextEdit() == nullptr) return;
  InnerTextEdit()->SetSelStart(AValue);
}

void TcxCustomTextEdit::SetSelText(const String& AText) {
  IcxInnerTextEdit* I = InnerTextEdit();
  if (I == nullptr) return;
  const TcxTextEditingStyle S = ActiveProperties()->GetEditingStyle();
  // The user cannot change the text in this style, but code still can. For both styles without
  // free typing, the new text replaces the whole old one, hence the SelectAll below.
  if (S == tesNoEdit && UserChanging()) return;
  if (S == tesFixedList || S == tesNoEdit) I->SelectAll();
  const String Text = GetDisplayText();
  const int SelStart = I->GetSelStart(), SelLength = I->GetSelLength();
  const int Len = Utf8Length(Text);
  // Utf8Copy counts characters from 1 and the selection from 0. For "abcdef" with start 2 and
  // length 3, Before is "ab" and After begins at character 6, which is "f".
  const String Before = Utf8Copy(Text, 1, SelStart);
  const String After = Utf8Copy(Text, SelStart + SelLength + 1, std::max(0, Len - SelStart - SelLength));
  const int MaxLength = ActiveProperties()->GetMaxLength();
  String NewText;
  int Caret;
  // The limit holds only for the user's input in the free-text style. The inserted text goes
  // before the old rest: with a limit of 5, putting "xyz" at position 2 of "abcd" gives "abxyz",
  // and "cd" is dropped. Code that sets the text is not limited.
  if (UserChanging() && S == tesEdit && MaxLength > 0) {
    const String Head = Utf8Copy(Before + AText, 1, MaxLength);
    Caret = Utf8Length(Head);
    // Nothing of the new text fits before the limit, or there is none, so text and selection are
    // left alone.
    if (Caret <= SelStart) return;
    NewText = Utf8Copy(Head + After, 1, MaxLength);
  } else {
    NewText = S == tesFixedList ? AText : Before + AText + After;
    Caret = SelStart + Utf8Length(AText);
  }
  // The caret moves and the editor becomes modified only if the text was accepted. A refused text
  // leaves the old one in place.
  if (ApplyText(NewText)) {
    I->SetSelStart(Caret);
    if (UserChanging()) SetEditModified(true);
  }
}

void TcxCustomTextEdit::ClearSelection() {
  IcxInnerTextEdit* I = InnerTextEdit();
  if (I == nullptr || I->GetSelLength() == 0) return;
  const int Start = I->GetSelStart();
  const String Text = GetDisplayText();
  // The count of the second copy is larger than what remains, so it simply runs to the end: taking
  // 2 characters at position 1 out of "abcd" leaves "ad".
  const String NewText = Utf8Copy(Text, 1, Start) + Utf8Copy(Text, Start + I->GetSelLength() + 1, Utf8Length(Text));
  if (ApplyText(NewText)) {
    I->SetSelStart(Start);
    if (UserChanging()) SetEditModified(true);
  }
}

void TcxCustomTextEdit::CopyToClipboard() {
  IcxInnerTextEdit* I = InnerTextEdit();
  if (I == nullptr) return;
  const TcxTextEditingStyle S = ActiveProperties()->GetEditingStyle();
  // These styles offer the user no selection, so copying takes the whole text. An empty text
  // leaves the clipboard as it is.
  if (S == tesFixedList || S == tesNoEdit) I->SelectAll();
  if (I->GetSelLength() > 0) I->CopyToClipboard();
}

void TcxCustomTextEdit::CutToClipboard() {
  IcxInnerTextEdit* I = InnerTextEdit();
  if (I == nullptr) return;
  const TcxTextEditingStyle S = ActiveProperties()->GetEditingStyle();
  if (UserChanging() && S == tesNoEdit) return;
  if (S == tesFixedList || S == tesNoEdit) I->SelectAll();
  if (I->GetSelLength() == 0) return;
  // The copy comes before the change because the selection is gone afterwards. If ApplyText
  // refuses the shortened text, the clipboard already holds the copied part and the editor keeps
  // its text.
  I->CopyToClipboard();
  const int Start = I->GetSelStart();
  const String Text = GetDisplayText();
  const String NewText = Utf8Copy(Text, 1, Start) + Utf8Copy(Text, Start + I->GetSelLength() + 1, Utf8Length(Text));
  if (ApplyText(NewText)) {
    I->SetSelStart(Start);
    if (UserChanging()) SetEditModified(true);
  }
}

void TcxCustomTextEdit::PasteFromClipboard() {
  if (Clipboard()->HasText()) SetSelText(Clipboard()->AsText());
}

void TcxCustomTextEdit::SelectAll() {
  if (InnerTextEdit() != nullptr && InnerTextEdit()->InnerWindow()->HandleAllocated()) InnerTextEdit()->SelectAll();
}

String TcxCustomTextEdit::GetDisplayText() {
  return InnerEdit() != nullptr ? VarToStr(InnerEdit()->GetEditValue()) : String();
}

bool TcxCustomTextEdit::CanEditText() { return ActiveProperties()->GetEditingStyle() != tesNoEdit; }

bool TcxCustomTextEdit::IsInnerEditShown() {
  const TcxTextEditingStyle S = ActiveProperties()->GetEditingStyle();
  if (S == tesFixedList || S == tesNoEdit || IsInnerEditMissing() || IsDesigning()) return false;
  // An inactive editor keeps its inner edit only for left-aligned text; centered and right-aligned
  // text is drawn by the editor until it becomes active. Fixed lists, tesNoEdit and design time
  // use the drawn text throughout.
  return IsActiveControl() || ActiveProperties()->Alignment()->Horz() == taLeftJustify;
}

bool TcxCustomTextEdit::IsValidChar(char32_t AChar) {
  if (TcxCustomEdit::IsValidChar(AChar)) return true;
  // The range check comes first because it guards the index into the table. Characters from 256 up
  // are accepted only by the inherited test.
  return AChar < 256 && ActiveProperties()->AllowedChars()[size_t(AChar)];
}

void TcxCustomTextEdit::SetInnerEditValue(const Variant& AValue) {
  if (InnerEdit() != nullptr) InnerEdit()->SetEditValue(AValue);
}

bool TcxCustomTextEdit::ApplyText(const String& AText) {
  String Text = AText;
  // The text ends at its first zero character, so "ab", a zero and "cd" are applied as "ab".
  const size_t Zero = Text.find('\0');
  if (Zero != String::npos) Text.resize(Zero);
  Variant V(Text);
  // The validity test also puts V into the configured character case. Only a valid text asks
  // DoEditing, so a refused one does not start an edit. The result tells the callers whether they
  // may move the caret and mark the change.
  bool Valid = ActiveProperties()->IsDisplayValueValid(V, IsEditFocused());
  if (Valid && UserChanging()) Valid = DoEditing();
  if (Valid) ApplyDisplayValue(V);
  return Valid;
}

void TcxCustomTextEdit::ApplyDisplayValue(const Variant& AValue) {
  DataBinding()->SetDisplayText(AValue);
  // A text set by code becomes the edit value at once and does not count as modified. During a
  // user change only the text moves, and the value follows when the text is validated.
  if (!UserChanging()) {
    ResetFindSelection();
    UpdateEditValueFromText();
    SetModifiedAfterEnter(false);
  }
}

void TcxCustomTextEdit::SetDisplayValue(const Variant& AValue) {
  // Setting the text may end the search highlight on the way, so its state is kept and put back
  // afterwards. In the free-text style, a text missing from the lookup items is announced before
  // it is set.
  const bool Saved = FFindSelection;
  TcxCustomTextEditProperties* P = ActiveProperties();
  if (P->GetEditingStyle() == tesEdit && P->UseLookupData() && FLookupData && !FLookupData->ContainsText(VarToStr(AValue)))
    P->DoNewLookupDisplayText(this, VarToStr(AValue));
  TcxCustomEdit::SetDisplayValue(AValue);
  SetFindSelection(Saved);
}

void TcxCustomTextEdit::UpdateTextFromEditValue() {
  TcxCustomTextEditProperties* P = ActiveProperties();
  Variant D;
  const bool F = IsEditFocused();
  Variant V = FEditValue;
  const bool Valid = P->IsEditValueValid(V, F);
  // A focused editor shows the empty display value for an invalid value, since the user could not
  // go on from a text that is not allowed. Without focus the value is shown as plain text, and one
  // that cannot be converted shows as empty.
  if (F || Valid) {
    if (Valid) P->EditValueToDisplayValue(V, D, F);
    else D = P->GetEmptyDisplayValue();
  } else {
    try {
      D = FEditValue.VType() == varDate ? Variant(DateTimeToStr(FEditValue.AsDateTime())) : Variant(VarToStr(FEditValue));
    } catch (const Exception&) {
      D = Variant(String());
    }
  }
  // Rebuilding the text from the value is not an edit, so the modified state is restored
  // afterwards. The error path also refreshes the drawn text, so that it matches whatever the
  // inner edit holds by then.
  SaveModified();
  try {
    DataBinding()->SetDisplayText(D);
  } catch (...) {
    RestoreModified();
    ResetFindSelection();
    RefreshTextViewInfo();
    throw;
  }
  RestoreModified();
  ResetFindSelection();
  RefreshTextViewInfo();
}

void TcxCustomTextEdit::UpdateEditValueFromText() {
  const Variant Old = FEditValue;
  Variant V;
  DisplayValueToEditValue(Variant(GetDisplayText()), V);
  // The value is stored before the events are raised, so that handlers read the new one.
  FEditValue = V;
  const bool Changed = !cxVarEqualsExact(Old, FEditValue);
  if (UserChanging()) SetEditModified(true);
  else SetModifiedAfterEnter(false);
  if (Changed) {
    DoEditValueChanged();
    // Properties with a change event of their own raise it themselves; raising it here too would
    // report one change twice.
    if (!ActiveProperties()->HasOwnChangeEvent()) DoChange();
  }
}

void TcxCustomTextEdit::InnerEditChanged(TObject* Sender) {
  // Change events are held back until the inherited handling is complete, and are let go on the
  // error path as well.
  LockChangeEvents(true, true);
  try {
    TcxCustomEdit::InnerEditChanged(Sender);
  } catch (...) {
    LockChangeEvents(false, true);
    throw;
  }
  LockChangeEvents(false, true);
  // A hidden inner edit still holds the text, but the editor draws it, so the drawn copy has to be
  // renewed here.
  if (!ViewInfo()->InnerEditVisible) RefreshTextViewInfo();
}

void TcxCustomTextEdit::RefreshTextViewInfo() {
  if (!ViewInfo() || IsDestroying()) return;
  auto* V = TextViewInfo();
  {
    auto VD = CreateViewData();
    static_cast<TcxCustomTextEditViewData*>(VD.get())->SetViewInfoText(Variant(GetDisplayText()), V);
  }
  if (!HandleAllocated()) return;
  // The recalculation may fill the text from the edit value, which lags behind while the user
  // types. The displayed text is therefore put in twice: before, so that the layout can use it,
  // and again afterwards. Without a window the first time is enough.
  RecalculateViewInfo();
  static_cast<TcxCustomTextEditViewData*>(CreateViewData().get())->SetViewInfoText(Variant(GetDisplayText()), V);
  const TcxTextEditingStyle S = ActiveProperties()->GetEditingStyle();
  if (S == tesFixedList || S == tesNoEdit) {
    if (S == tesNoEdit || !FFindSelection || !ActiveProperties()->FindSelectionKept()) V->SelLength = 0;
    else if (V->DrawSelected) {
      // The inner selection covers the completed tail, and here the typed part is marked instead:
      // for "Apple" found by "Ap", the tail has 3 characters, so the mark starts at 0 and is 5 - 3
      // = 2 long. The colors are swapped because the row itself is already drawn as selected.
      V->SelStart = 0;
      V->SelLength = Utf8Length(V->Text) - (InnerTextEdit() ? InnerTextEdit()->GetSelLength() : 0);
      V->SelBackgroundColor = clHighlightText;
      V->SelTextColor = clHighlight;
    } else if (InnerTextEdit() != nullptr) {
      V->SelStart = InnerTextEdit()->GetSelStart();
      V->SelLength = InnerTextEdit()->GetSelLength();
      V->SelBackgroundColor = clHighlight;
      V->SelTextColor = clHighlightText;
    }
  }
  InvalidateRect(V->ContentRect, false);
}

void TcxCustomTextEdit::PropertiesChanged(TObject* Sender) {
  if (!ViewInfo() || IsDestroying()) return;
  TcxCustomTextEditProperties* P = ActiveProperties();
  IcxInnerTextEdit* I = InnerTextEdit();
  if (I != nullptr) I->SetAlignment(P->Alignment()->Horz());
  if (P->UseLookupData() && FLookupData) {
    // The list takes over the new items before the text is matched against them. The matching is
    // skipped while a lookup holds the lock, because the displayed text is then still on its way
    // to the chosen item.
    FLookupData->ListItemsChanged();
    if (!FLookupTextSyncLocked) FLookupData->TextChanged();
  }
  if (I != nullptr && !IsInnerEditShown()) RefreshTextViewInfo();
  if (I != nullptr) {
    I->SetAlignment(P->Alignment()->Horz());
    // A cell editor does not select on focus; Activate selects the text there when AutoSelect is
    // on.
    I->SetAutoSelect(P->AutoSelect() && !IsInplace());
    I->SetCharCase(P->CharCase());
    I->SetEchoMode(P->EchoMode());
    I->SetHideSelection(P->HideSelection());
    I->SetMaxLength(P->GetMaxLength());
    I->SetOEMConvert(P->OEMConvert());
    I->SetReadOnly(P->GetReadOnly());
    ApplyValueBoundsIfSet();
    // Rebuilding the text in the middle of a post could overwrite the very text being posted.
    if (!IsPosting()) RestoreTextAfterPropertiesChange();
    RefreshTextViewInfo();
  }
  TcxCustomEdit::PropertiesChanged(Sender);
  if (I != nullptr) {
    // Visibility depends on the style and the alignment, so it is settled last, when the inherited
    // handling is through.
    I->InnerWindow()->SetVisible(IsInnerEditShown());
    I->InnerWindow()->Invalidate();
  }
}

void TcxCustomTextEdit::RestoreTextAfterPropertiesChange() {
  if (IsInnerEditMissing()) return;
  const TcxTextEditingStyle S = ActiveProperties()->GetEditingStyle();
  if (S == tesEditList || S == tesFixedList) {
    Variant T(GetDisplayText());
    // A pending edit survives unless the list styles no longer allow it; then the text is emptied,
    // while the modified state is kept. An unmodified text is simply made again from the edit
    // value.
    if (EditModified()) {
      if (!ActiveProperties()->IsDisplayValueValid(T, true)) {
        SaveModified();
        SetInnerEditValue(ActiveProperties()->GetEmptyDisplayValue());
        RestoreModified();
      }
    } else {
      UpdateTextFromEditValue();
    }
  } else if (!EditModified()) {
    UpdateTextFromEditValue();
  }
  if (!IsInnerEditShown()) RefreshTextViewInfo();
}

void TcxCustomTextEdit::GetEditSizeProperties(TcxEditSizeProperties& AProperties) {
  AProperties.MaxLineCount = 1;
  AProperties.Width = -1;
}

void TcxCustomTextEdit::AdjustInnerEditPosition(int AHeight) {
  IcxInnerTextEdit* I = InnerTextEdit();
  // Setting the bounds and aligning the control can lead back to this method; the flag stops that
  // second entry.
  if (I == nullptr || FAdjustingInnerEditPosition) return;
  FAdjustingInnerEditPosition = true;
  try {
    const TRect C = ViewInfo()->ContentRect;
    const bool NativeInplace = IsInplace() && ViewInfo()->NativeStyle;
    int Y;
    switch (ActiveProperties()->Alignment()->Vert()) {
      case taTopJustify: Y = C.Top + 1; break;
      case taBottomJustify:
        Y = C.Bottom - AHeight + 1 + (NativeInplace ? 1 : 0);
        if (IsInplace()) Y = std::max<int>(Y, C.Top + 1);
        break;
      default:
        // Centers the line in the content area, one pixel lower: for a content from 0 to 20 and a
        // height of 15, the result is 5 / 2 + 1 = 3. In a cell the top does not go above the first
        // pixel inside, so a line that is too tall loses its lower part and not its upper one.
        Y = C.Top + (C.Bottom - C.Top - AHeight + (NativeInplace ? 1 : 0)) / 2 + 1;
        if (IsInplace()) Y = std::max<int>(Y, C.Top + 1);
        break;
    }
    const TRect R{C.Left + 1, Y, C.Right, Y + std::max(0, AHeight)};
    // Equal bounds are not set again, which spares the inner edit a needless resize.
    if (I->InnerWindow()->BoundsRect() != R) I->InnerWindow()->SetBoundsRect(R);
    // The inner edit may reach past the client rectangle (a line of text one pixel taller than
    // the room): its window is cut to the client rectangle, so that the frame stays visible.
    AlignControls(I->InnerWindow());
  } catch (...) {
    FAdjustingInnerEditPosition = false;
    throw;
  }
  FAdjustingInnerEditPosition = false;
}

std::optional<TRect> TcxCustomTextEdit::GetChildClipRect(const TRect& R, TControl* AControl) {
  // In a cell the text keeps off the cell's top and bottom pixel.
  TRect Area = R;
  if (IsInplace() && dynamic_cast<TcxCustomInnerTextEdit*>(AControl) != nullptr && InnerTextEdit() != nullptr &&
      AControl == InnerTextEdit()->InnerWindow()) {
    ++Area.Top;
    --Area.Bottom;
  }
  std::optional<TRect> Clip = TcxCustomEdit::GetChildClipRect(Area, AControl);
  const TcxTextEditingStyle S = ActiveProperties()->GetEditingStyle();
  auto* V = dynamic_cast<TcxCustomTextEditViewInfo*>(ViewInfo());
  if (InnerTextEdit() == nullptr || AControl != InnerTextEdit()->InnerWindow() || !IsInnerEditShown() ||
      IsInplace() || V == nullptr || !V->NativeStyle || !V->ComboBoxLook || (S != tesEdit && S != tesEditList))
    return Clip;
  // The themed combo frame's inner line at the right and bottom stays visible.
  TRect C = Clip.value_or(TRect{0, 0, AControl->Width(), AControl->Height()});
  // An empty rectangle is passed on as it is, since taking a pixel off each side would give it a
  // negative size.
  if (IsRectEmpty(C)) return Clip;
  --C.Right;
  --C.Bottom;
  return C;
}

bool TcxCustomTextEdit::RefreshContainer(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) {
  if (!HandleAllocated() || IsDestroying()) return false;
  const bool Result = TcxCustomEdit::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  // Colors and font follow the view info, so they are copied only when the refresh reports a
  // change. The visibility checked below also depends on the focus and is compared on every call.
  if (Result) AdjustInnerEdit();
  if (InnerTextEdit() != nullptr) {
    const bool Shown = IsInnerEditShown();
    if (InnerTextEdit()->InnerWindow()->Visible() != Shown) {
      InnerTextEdit()->InnerWindow()->SetVisible(Shown);
      Invalidate();
    }
  }
  return Result;
}

bool TcxCustomTextEdit::KeyDownChangesValue(Word Key, TShiftState Shift) {
  if (TcxCustomEdit::KeyDownChangesValue(Key, Shift) || Key == VK_BACK || Key == VK_DELETE) return true;
  // With the list closed, these keys move to another item and so change the value. With a popup
  // open they do not count, and neither does an arrow pressed with Alt.
  if (ActiveProperties()->UseLookupData() && FLookupData && !FLookupData->IsEmpty() && CanHandlePopupKey(false)) {
    if (Key == VK_PRIOR || Key == VK_NEXT) return !HasPopupWindow();
    if (Key == VK_UP || Key == VK_DOWN) return !HasPopupWindow() && !Shift.Contains(ssAlt);
  }
  return false;
}

void TcxCustomTextEdit::KeyPress(char32_t& Key) {
  if (Key == 27 && IsEscapeHandled() && FKeyClosedPopup && !HasPopupWindow()) FKeyClosedPopup = false;
  TcxCustomEdit::KeyPress(Key);
}

bool TcxCustomTextEdit::KeyPressChangesValue(char32_t Key) {
  // 8, 22 and 24 are Backspace, Ctrl+V and Ctrl+X; from 32 up the characters are text.
  return Key == 8 || Key == 22 || Key == 24 || Key >= 32;
}

void TcxCustomTextEdit::InnerEditWindowProc(TMessage& Message) {
  if (Message.Msg != WM_SETFOCUS) {
    TcxCustomEdit::InnerEditWindowProc(Message);
    return;
  }
  IcxInnerTextEdit* I = InnerTextEdit();
  // While the window procedure is hooked, WM_SETFOCUS stops here and only the selection is made.
  // UnhookInnerEditWindowProc sends the message again later, so that the edit's own focus handling
  // still takes place.
  if (I != nullptr && I->GetAutoSelect()) I->SelectAll();
}

void TcxCustomTextEdit::UnhookInnerEditWindowProc() {
  // Read before the inherited call, which ends the hook; afterwards it could not be told whether a
  // focus message had been held back.
  const bool WasHooked = IsInnerEditHooked();
  TcxCustomEdit::UnhookInnerEditWindowProc();
  IcxInnerTextEdit* I = InnerTextEdit();
  if (!WasHooked || I == nullptr || !I->InnerWindow()->HandleAllocated() || GetFocus() != I->InnerWindow()->Handle())
    return;
  // The focus handling the inner edit missed runs now, without selecting the typed text.
  const bool AutoSelect = I->GetAutoSelect();
  I->SetAutoSelect(false);
  TObjectRef Alive(this);
  try {
    SendMessage(I->InnerWindow()->Handle(), WM_SETFOCUS, 0, 0);
  } catch (...) {
    if (Alive) I->SetAutoSelect(AutoSelect);
    throw;
  }
  if (Alive) I->SetAutoSelect(AutoSelect);
}

void TcxCustomTextEdit::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomEdit::Activate(AEditData);
  if (HandleAllocated() && InnerTextEdit() != nullptr) {
    // The caret goes to the start first, so a cell without AutoSelect opens at the beginning of
    // its text.
    InnerTextEdit()->SetSelStart(0);
    if (ActiveProperties()->AutoSelect()) SelectAll();
  }
}

void TcxCustomTextEdit::DoExit() {
  TObjectRef Alive(this);
  TcxCustomEdit::DoExit();
  if (Alive) SetFindSelection(false);
}

void TcxCustomTextEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETTEXT:
      // A text sent from outside is treated as an editing text, with a null pointer standing for
      // an empty one. While the editor sets its own window text, the message passes through to the
      // window.
      if (!FSettingWindowText) {
        const char* P = reinterpret_cast<const char*>(Message.LParam);
        Message.Result = SetEditingText(P != nullptr ? String(P) : String()) ? 1 : 0;
        return;
      }
      break;
    case WM_GETTEXT: {
      const int Size = int(Message.WParam);
      if (Size < 1) {
        Message.Result = 0;
        return;
      }
      const String T = GetEditingText();
      // One byte of the buffer is kept for the closing zero. With a size of 5 and the text "abcé",
      // where the last letter takes bytes 3 and 4, N starts at 4, finds the middle of that letter
      // and drops to 3, so "abc" is returned.
      size_t N = std::min(T.size(), size_t(Size - 1));
      // A short buffer takes whole characters only: a cut inside one would hand back bytes
      // that are no text.
      while (N > 0 && N < T.size() && (static_cast<unsigned char>(T[N]) & 0xC0) == 0x80) --N;
      char* Buffer = reinterpret_cast<char*>(Message.LParam);
      if (Buffer != nullptr) {
        std::copy_n(T.data(), N, Buffer);
        Buffer[N] = '\0';
      }
      Message.Result = LRESULT(N);
      return;
    }
    // The length is in bytes without the closing zero, so a buffer one byte larger holds the whole
    // text in WM_GETTEXT.
    case WM_GETTEXTLENGTH: Message.Result = LRESULT(GetEditingText().size()); return;
    case WM_CLEAR:
      // A clear sent to the editor is the user's delete of the selection, as the inner
      // edit's own.
      if (!ActiveProperties()->GetReadOnly()) {
        const bool Saved = UserChanging();
        SetUserChanging(true);
        try {
          ClearSelection();
        } catch (...) {
          SetUserChanging(Saved);
          throw;
        }
        SetUserChanging(Saved);
      }
      return;
    default: break;
  }
  TcxCustomEdit::WndProc(Message);
}

// Keyboard: incremental search and lookup keys --------------------------------------------------

bool TcxCustomTextEdit::TypedLookup(String S) {
  String Tail;
  const bool Found = FLookupData->Locate(S, Tail, false);
  FFindSelection = Found;
  if (S.empty()) {
    // A fixed list keeps showing its item when the search text runs empty; the other styles clear
    // the text.
    if (ActiveProperties()->GetEditingStyle() != tesFixedList) ApplyDisplayValue(Variant(String()));
    FFindSelection = false;
  }
  if (Found) {
    DataBinding()->SetDisplayText(Variant(S + Tail));
    if (InnerTextEdit() != nullptr) {
      // The completed tail is selected, so the next letter replaces it: "ap" finds Apple, shows
      // "Apple", puts the caret at 2 and selects "ple". The start is set before the length because
      // the selection is measured from it.
      InnerTextEdit()->SetSelStart(Utf8Length(S));
      InnerTextEdit()->SetSelLength(Utf8Length(Tail));
    }
  }
  RefreshTextViewInfo();
  return Found;
}

bool TcxCustomTextEdit::TypingSearches() {
  const TcxTextEditingStyle S = ActiveProperties()->GetEditingStyle();
  if (S == tesEditList || S == tesFixedList) return true;
  IcxInnerTextEdit* I = InnerTextEdit();
  if (I == nullptr) return false;
  // In the free-text style, completing makes sense only at the end of the text or over a
  // selection. A letter typed in the middle is plain editing and must not replace what follows.
  if (FFindSelection || I->GetSelLength() > 0) return true;
  return I->GetSelStart() == Utf8Length(GetDisplayText());
}

void TcxCustomTextEdit::PostLookupChoice(bool ARestoreFindSelection) {
  // Posting renews the text, which may drop the search highlight. A typed search asks to have it
  // back so that the next letter continues the search; moves by key or wheel do not.
  const bool Saved = FFindSelection;
  FPostingLookupChoice = true;
  try {
    InternalPostEditValue(false);
  } catch (...) {
    FPostingLookupChoice = false;
    throw;
  }
  FPostingLookupChoice = false;
  if (ARestoreFindSelection) SetFindSelection(Saved);
}

void TcxCustomTextEdit::DoEditKeyPress(char32_t& Key) {
  IcxInnerTextEdit* I = InnerTextEdit();
  // The key counts as handled while the handlers run and stays so if one of them sets it to 0.
  // Only a key that comes through untouched clears the mark on the last line.
  if (I != nullptr) I->SetEditorHandledKey(true);
  TcxCustomEdit::DoEditKeyPress(Key);
  if (Key == 0) return;
  TcxCustomTextEditProperties* P = ActiveProperties();
  const TcxTextEditingStyle S = P->GetEditingStyle();
  FLookupTextSyncLocked = false;
  SetUserChanging(true);
  TObjectRef Alive(this);
  // Without a kept highlight there is no search text to shorten, so Backspace just ends the search
  // and does not reach the branch for it below.
  if (S == tesFixedList && !P->FindSelectionKept() && Key == 8) {
    Key = 0;
    SetFindSelection(false);
  }
  const bool Use = P->UseLookupData() && FLookupData != nullptr && I != nullptr;
  const int OldKey = Use ? FLookupData->CurrentItemKey() : -1;
  const bool HadFindSelection = FFindSelection;
  bool Found = false;
  LockClick(true);
  try {
    if (Key == 8 && Use) {
      const String Text = GetDisplayText();
      // Everything from the caret on is turned into the tail of a search, so Backspace shortens
      // the search text and does not leave a text that is no item. In "Apple" with the caret at 5,
      // the prefix becomes "Appl", Apple is found again and its "e" is selected.
      if (S == tesEditList && !Text.empty() && !FFindSelection) {
        const int Start = I->GetSelStart();
        I->SetSelStart(Start);
        I->SetSelLength(Utf8Length(Text) - Start);
        SetFindSelection(true);
      }
      if (FFindSelection) {
        String Prefix = Utf8Copy(Text, 1, I->GetSelStart());
        Prefix = Utf8Copy(Prefix, 1, std::max(0, Utf8Length(Prefix) - 1));
        FLookupTextSyncLocked = true;
        Found = TypedLookup(Prefix);
        Key = 0;
      }
      if (S == tesFixedList) Key = 0;
    } else if (Key >= 32 && Use && TypingSearches()) {
      FLookupTextSyncLocked = true;
      const String Text = GetDisplayText();
      const String Ch = Utf32ToUtf8(std::u32string(1, Key));
      String Prefix;
      bool Done = false;
      if (I->GetSelLength() > 0) {
        // The letter replaces the selected tail: with "Ap" typed and "ple" selected, an "r"
        // searches for "Apr". With no selection, the next branch inserts the letter at the caret
        // and searches for the whole text.
        Prefix = Utf8Copy(Text, 1, I->GetSelStart()) + Ch;
      } else if (S != tesFixedList) {
        Prefix = Utf8Copy(Text, 1, I->GetSelStart()) + Ch + Utf8Copy(Text, I->GetSelStart() + 1, Utf8Length(Text));
      } else if (FFindSelection) {
        // The item is already spelled out in full here, so the search first tries a longer item
        // and then starts over with the letter alone.
        Found = TypedLookup(Text + Ch);
        if (!Found) Found = TypedLookup(Ch);
        Done = true;
      } else {
        Prefix = Ch;
      }
      if (!Done) Found = TypedLookup(Prefix);
      // Without a kept highlight, a letter that does not continue the search begins a new one:
      // with Apple and Elm, an "e" after "Ap" fails as "Ape" and then finds Elm.
      if (S == tesFixedList && !P->FindSelectionKept() && !Found) Found = TypedLookup(Ch);
      if ((S == tesEditList || S == tesFixedList) && !Found) {
        // The list styles refuse a letter that leads to no item. The earlier text and highlight
        // are put back, because the failed search has already cleared the highlight flag.
        Key = 0;
        if (S == tesEditList && !GetDisplayText().empty()) {
          DataBinding()->SetDisplayText(Variant(Text));
          SetFindSelection(HadFindSelection);
        } else if (S == tesFixedList && P->FindSelectionKept() && HadFindSelection) {
          SetFindSelection(true);
        }
      }
    }
  } catch (...) {
    // A handler may have freed the editor before the exception arrives here; its locks can be
    // undone only if it still exists.
    if (Alive) {
      LockClick(false);
      SetUserChanging(false);
    }
    throw;
  }
  LockClick(false);
  SetUserChanging(false);
  // Clicks were held during the search, which can pass through more than one attempt. Comparing
  // the keys now reports a single change, and only if a different item was reached.
  if (Use && FLookupData->CurrentItemKey() != OldKey) {
    SetModifiedAndClick();
    LockChangeEvents(true, true);
    try {
      // An immediate post needs a found item, permission to post and a text that passes
      // validation. The highlight is restored so that typing can go on.
      if (Found && CanPostEditValue() && P->ImmediatePost() && ValidateEdit(true)) PostLookupChoice(true);
    } catch (...) {
      if (Alive) LockChangeEvents(false, true);
      throw;
    }
    LockChangeEvents(false, true);
  }
  // The typed lookup put the text in place, which the inner edit reported as a change; the
  // value follows the text when it is validated, as for any typing.
  if (Found) Key = 0;
  if (Key != 0 && I != nullptr) I->SetEditorHandledKey(false);
}

void TcxCustomTextEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomTextEditProperties* P = ActiveProperties();
  const TcxTextEditingStyle S = P->GetEditingStyle();
  IcxInnerTextEdit* I = InnerTextEdit();
  // A fixed list has no caret to move and no text to delete. These keys end the search and go to
  // the host.
  if (S == tesFixedList && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DELETE)) {
    SetFindSelection(false);
    DoInplaceKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  if (I != nullptr) I->SetEditorHandledKey(true);
  // The handlers may set Key to 0, yet the checks after them need to know which key was pressed.
  const Word Remembered = Key;
  const bool HadFindSelection = FFindSelection;
  TObjectRef Alive(this);
  TcxCustomEdit::DoEditKeyDown(Key, Shift);
  if (!Alive) return;
  if (Remembered == VK_RETURN && HadFindSelection) SelectAll();
  if (Key != 0) {
    switch (Key) {
      case VK_LEFT:
      case VK_RIGHT:
        // An arrow without Shift collapses the selection to the side it points to and goes no
        // further: for a start of 2 and a length of 3, Right puts the caret at 5 and Left at 2.
        // With Shift the inner edit extends the selection itself.
        if (!Shift.Contains(ssShift) && I != nullptr && I->GetSelLength() > 0) {
          const int Pos = Key == VK_RIGHT ? I->GetSelStart() + I->GetSelLength() : I->GetSelStart();
          I->SetSelStart(Pos);
          I->SetSelLength(0);
          Key = 0;
        }
        SetFindSelection(false);
        break;
      case VK_DELETE:
        // Deleting a single character could leave a text that is not in the list, so in this style
        // the key goes to the host and does not reach the inner edit.
        if (S == tesEditList) {
          DoInplaceKeyDown(Key, Shift);
          Key = 0;
        } else {
          SetFindSelection(false);
        }
        break;
      case VK_PRIOR:
      case VK_NEXT:
      case VK_UP:
      case VK_DOWN:
      case VK_HOME:
      case VK_END: {
        const bool HomeEnd = Key == VK_HOME || Key == VK_END;
        // Only a fixed list moves through its items with Home and End. Elsewhere the keys are left
        // to the inner edit, which moves the caret.
        if (HomeEnd && S != tesFixedList) break;
        if (P->UseLookupData() && FLookupData && CanHandlePopupKey(false) && !FLookupData->IsEmpty()) {
          const int Old = FLookupData->CurrentItemKey();
          // The click is held while the item moves. If the key really changed, SetModifiedAndClick
          // reports it once; a move against the end of the list reports nothing.
          LockClick(true);
          try {
            switch (Key) {
              case VK_PRIOR: FLookupData->Go(Shift.Contains(ssCtrl) ? lgdFirst : lgdPageUp, false); break;
              case VK_NEXT: FLookupData->Go(Shift.Contains(ssCtrl) ? lgdLast : lgdPageDown, false); break;
              case VK_END: FLookupData->Go(lgdLast, false); break;
              case VK_HOME: FLookupData->Go(lgdFirst, false); break;
              case VK_UP: FLookupData->Go(lgdPrior, false); break;
              default: FLookupData->Go(lgdNext, false); break;
            }
          } catch (...) {
            LockClick(false);
            throw;
          }
          LockClick(false);
          if (FLookupData->CurrentItemKey() != Old) {
            SetModifiedAndClick();
            LockChangeEvents(true, true);
            try {
              if (CanPostEditValue() && P->ImmediatePost() && ValidateEdit(true)) PostLookupChoice(false);
            } catch (...) {
              LockChangeEvents(false, true);
              throw;
            }
            LockChangeEvents(false, true);
          }
          Key = 0;
        }
        // Up, Down and the page keys that no lookup used have no meaning in a single line, so the
        // host may act on them. A multi-line editor keeps them for its caret.
        if (Key != 0 && !HomeEnd && !P->IsMultiLine()) {
          DoInplaceKeyDown(Key, Shift);
          Key = 0;
        }
        break;
      }
      default: break;
    }
  }
  if (Remembered == VK_END && S != tesFixedList && I != nullptr && I->GetSelLength() == 0) SetFindSelection(false);
  if (Key != 0 && I != nullptr) I->SetEditorHandledKey(false);
}

bool TcxCustomTextEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TcxCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  TcxCustomTextEditProperties* P = ActiveProperties();
  // The wheel changes the item only while the list is closed.
  if (!CanHandlePopupKey(true) || HasPopupWindow() || !P->UseLookupData() || !FLookupData || FLookupData->IsEmpty() ||
      !CanProcessMouseWheel(Shift))
    return false;
  // The wheel counts as used even when editing is refused, so it does not go on to act on
  // something else.
  if (!DoEditing()) return true;
  const int Old = FLookupData->CurrentItemKey();
  LockChangeEvents(true, true);
  try {
    LockClick(true);
    // Turning the wheel away from the user gives a positive delta and moves to the item before. At
    // either end the move stops without wrapping round.
    FLookupData->Go(WheelDelta > 0 ? lgdPrior : lgdNext, false);
    LockClick(false);
    if (FLookupData->CurrentItemKey() != Old) {
      SetModifiedAndClick();
      if (CanPostEditValue() && P->ImmediatePost() && ValidateEdit(true)) PostLookupChoice(false);
    }
  } catch (...) {
    LockChangeEvents(false, true);
    throw;
  }
  LockChangeEvents(false, true);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/ui/ControlTypeInfo.h"
#include "suite/editors/cxEditPublished.h"

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxEditEchoMode, "eemNormal", "eemPassword")

TRAVEL_PUBLISHED(TcxTextEditProperties) {
  using T = TcxTextEditProperties;
  // Stored only when the alignment object holds an assigned setting, so values that come from the
  // defaults are not written.
  P.Property("Alignment", [](T& O) { return O.Alignment(); }, [](T& O, TcxEditAlignment* V) { O.SetAlignment(V); })
      .Stored([](const T& O) { return O.StoredAlignment()->HasAssigned(); });
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property("CharCase", &T::CharCase, [](T& O, TEditCharCase V) { O.SetCharCase(V); }).Default(ecNormal);
  P.Property("EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property("LookupItems", [](T& O) { return static_cast<TStrings*>(O.LookupItems()); }, &T::SetLookupItems);
  P.Property("LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  // There is no constant default, because an unassigned length comes from the provider and can
  // vary. The assigned flag therefore decides whether it is stored, which also keeps an explicit
  // 0. ReadOnly below follows the same scheme.
  P.Property("MaxLength", [](T& O) { return O.GetMaxLength(); }, [](T& O, int V) { O.SetMaxLength(V); })
      .NoDefault()
      .Stored([](const T& O) { return O.GetAssignedValues()->MaxLength; });
  P.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  P.Property("ReadOnly", [](T& O) { return O.GetReadOnly(); }, [](T& O, bool V) { O.SetReadOnly(V); })
      .NoDefault()
      .Stored(&T::IsReadOnlyAssigned);
  // The default is asked for at the time of storing and is not a constant here, so only a setting
  // that differs from it is written.
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .NoDefault()
      .Stored([](const T& O) {
        return O.UseLeftAlignmentOnEditing() != const_cast<T&>(O).DefaultUseLeftAlignmentOnEditing();
      });
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(false);
  P.Property("OnChange", &T::OnChange);
  P.Property("OnEditValueChanged", &T::OnEditValueChanged);
  P.Property("OnValidate", &T::OnValidate);
  P.Property("OnNewLookupDisplayText", &T::OnNewLookupDisplayText);
}

TRAVEL_PUBLISHED(TcxTextEdit) {
  using E = TcxTextEdit;
  // While a repository item supplies the properties, an assignment to the editor's own ones is
  // ignored.
  P.Property("Properties", &E::Properties, [](E& O, TcxTextEditProperties* V) {
    if (O.RepositoryItem() == nullptr) O.SetProperties(V);
  });
  P.Property("Text", [](E& O) { return O.Text(); }, [](E& O, const String& V) { O.SetText(V); });
  PublishTextEditorControlMembers(P);
}
