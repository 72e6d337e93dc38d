/*
 * Makes a text edit accept and show text through a mask. The properties class holds the mask, its
 * kind and the case rules, while the editor owns a mode object that does the matching; keys,
 * pastes and text conversions consult that mode before the inherited text edit acts. Property
 * changes reach the editor in PropertiesChanged, which rebuilds or re-masks the mode, so the mode
 * has to exist before inherited construction delivers the properties. The mode works back on the
 * editor through host methods that set the inner text and selection or send internal keystrokes.
 * With no mask in force, most overrides hand over to the inherited text edit.
 */
#include "suite/editors/cxMaskEdit.h"

#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/WinApi.h"
#include "suite/foundation/cxControls.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxMaskEditProperties, TcxCustomMaskEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomMaskEdit, TcxCustomTextEdit)
TRAVEL_IMPLEMENT_CLASS(TcxMaskEdit, TcxCustomMaskEdit)


namespace {
// The value itself is unused; initializing it at program start is what puts the properties class
// in the registry.
const bool GMaskEditRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxMaskEditProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryMaskItem));
  return true;
}();

// Both expression kinds belong to one family, so going from emkRegExpr to emkRegExprEx does not
// count as a crossing in PropertiesChanged and the stored mask survives.
bool IsRegExprKind(TcxEditMaskKind AKind) { return AKind != emkStandard; }
bool IsRegExprKindOf(TcxEditMaskKind AKind) { return IsRegExprKind(AKind); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// TcxCustomMaskEditProperties

TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {
  // Has to agree with Default(true) in the published ValidateOnEnter below, since a value equal to
  // the declared default is left out when a form is saved.
  SetValidateOnEnter(true);
}

TcxCustomMaskEditProperties::~TcxCustomMaskEditProperties() = default;

// The zero character counts as blank too, so a mask of only spaces, tabs and zero characters means
// no mask. Vertical tab is not in the list and counts as mask content.
bool TcxCustomMaskEditProperties::IsBlankMaskChar(char32_t AChar) {
  return AChar == 0 || AChar == U'\t' || AChar == U'\n' || AChar == U'\f' || AChar == U'\r' || AChar == U' ';
}

// Works on bytes. The cast keeps bytes from 0x80 up positive, and none of them equals a blank, so
// a non-ASCII character makes the mask non-empty. A zero-length mask passes the loop and is empty.
bool TcxCustomMaskEditProperties::IsMaskEmpty(const String& AMask) {
  for (char C : AMask)
    if (!IsBlankMaskChar(char32_t(static_cast<unsigned char>(C)))) return false;
  return true;
}

// Only a blank standard mask falls back to the provider's default; a blank expression mask stays
// blank. Callers that need the mask in force must use this and not FEditMask.
String TcxCustomMaskEditProperties::GetActiveEditMask() {
  if (FMaskKind == emkStandard && IsMaskEmpty(FEditMask)) {
    IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
    return P != nullptr ? P->DefaultEditMask() : String();
  }
  return FEditMask;
}

void TcxCustomMaskEditProperties::SetEditMask(const String& Value) {
  // The comparison is with the mask in force, not the stored one. If nothing is stored and the
  // default is "000", setting "000" stores it but notifies nobody, because the effective mask has
  // not moved.
  if (Value == GetActiveEditMask()) {
    FEditMask = Value;
    return;
  }
  if (!IsMaskEmpty(Value)) {
    // An invalid expression raises here, before anything is stored.
    auto Probe = cxCreateMaskEditMode(FMaskKind, nullptr, this);
    Probe->ApplyMask(Value);
  }
  FEditMask = Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetMaskKind(TcxEditMaskKind Value) {
  if (Value == FMaskKind) return;
  FMaskKind = Value;
  Changed();
}

// A forced upper or lower case overrides a request for false: with CharCase at ecUpperCase,
// passing false still leaves the flag true. Changed is called even when the flag keeps its value.
void TcxCustomMaskEditProperties::SetCaseInsensitive(bool Value) {
  FCaseInsensitive = CharCase() != ecNormal ? true : Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetAlwaysShowBlanksAndLiterals(bool Value) {
  if (Value == FAlwaysShowBlanksAndLiterals) return;
  FAlwaysShowBlanksAndLiterals = Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetCharCase(TEditCharCase Value) {
  // Set ahead of the inherited setter, so that whatever the setter triggers already sees the flag.
  // Going back to ecNormal does not clear it.
  if (Value == ecUpperCase || Value == ecLowerCase) FCaseInsensitive = true;
  TcxCustomTextEditProperties::SetCharCase(Value);
}

// While a mask is in force the mask governs the length, so a request for 20 is passed on as 0.
void TcxCustomMaskEditProperties::SetMaxLength(int Value) {
  TcxCustomTextEditProperties::SetMaxLength(IsMasked() ? 0 : Value);
}

void TcxCustomMaskEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomMaskEditProperties*>(Source);
  if (S == nullptr) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  // Groups the setters below, so listeners do not react to a half-copied state such as the new
  // kind with the old mask. Both exits must call EndUpdate to keep the pairing.
  BeginUpdate();
  try {
    TcxCustomTextEditProperties::Assign(Source);
    // The kind goes before the mask, because SetEditMask probes the text under the kind in force;
    // an expression would otherwise be parsed as a standard mask.
    SetMaskKind(S->MaskKind());
    // Copies the mask in force, so a default that the source gets from its provider becomes a
    // stored mask here.
    SetEditMask(S->GetActiveEditMask());
    SetCaseInsensitive(S->CaseInsensitive());
    SetIgnoreMaskBlank(S->IgnoreMaskBlank());
    SetAlwaysShowBlanksAndLiterals(S->AlwaysShowBlanksAndLiterals());
    // The inherited copy gave the length limit while the old mask was in force, which kept
    // it at 0 for a target that was masked; now the source's mask is the one in force.
    SetMaxLength(S->GetMaxLength());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Lookup completion would propose text the mask has not approved, so it is off while masked.
bool TcxCustomMaskEditProperties::UseLookupData() {
  return IsMasked() ? false : TcxCustomTextEditProperties::UseLookupData();
}

int TcxCustomMaskEditProperties::GetDisplayFormatOptions() {
  return IsMasked() ? 0 : TcxCustomTextEditProperties::GetDisplayFormatOptions();
}

// A masked value always passes here; the check against the mask is made on the display text in
// ValidateDisplayValue.
bool TcxCustomMaskEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  return IsMasked() ? true : TcxCustomTextEditProperties::IsEditValueValid(AEditValue, AEditFocused);
}

TClass TcxCustomMaskEditProperties::GetEditClass() { return TcxMaskEdit::StaticClass(); }

// Returns null for a blank mask, which callers have to handle. The mode gets no host, so it can
// convert text without any editor existing.
std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::CreateModeForMask() {
  const String Mask = GetActiveEditMask();
  if (IsMaskEmpty(Mask)) return nullptr;
  auto Mode = cxCreateMaskEditMode(FMaskKind, nullptr, this);
  Mode->ApplyMask(Mask);
  return Mode;
}

// AMode must not be null. Without focus, a standard mask shows the text that DisplayToValueText
// yields, unless FAlwaysShowBlanksAndLiterals asks for the full mask; expression kinds are
// formatted with or without focus.
String TcxCustomMaskEditProperties::ConvertByMode(TcxMaskEditCustomMode* AMode, const String& AText,
                                                  bool AEditFocused) {
  if (AEditFocused || IsRegExprKind(AMode->GetModeKind()) || FAlwaysShowBlanksAndLiterals)
    return AMode->FormatDisplayText(AText);
  return AMode->DisplayToValueText(AText);
}

void TcxCustomMaskEditProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                          bool AEditFocused) {
  if (!IsMasked()) {
    TcxCustomTextEditProperties::EditValueToDisplayValue(AEditValue, ADisplayValue, AEditFocused);
    return;
  }
  // The cached mode is valid only for the kind and mask it was built from; a change in either
  // rebuilds it. Repeated conversions with the same mask then avoid parsing it again.
  if (!FCachedMode || FCachedMode->GetModeKind() != FMaskKind || FCachedMode->Mask() != GetActiveEditMask())
    FCachedMode = CreateModeForMask();
  // The mode is kept while kind and mask stay; the case setting may have changed since.
  if (auto* R = dynamic_cast<TcxMaskEditRegExprMode*>(FCachedMode.get())) R->SyncCaseFlag();
  // Null and empty values become empty text, which still goes through the mode so that the mask
  // can give its blank form.
  const String Text = AEditValue.IsNull() || AEditValue.IsEmpty() ? String() : VarToStr(AEditValue);
  ADisplayValue = Variant(FCachedMode ? ConvertByMode(FCachedMode.get(), Text, AEditFocused) : Text);
}

void TcxCustomMaskEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  // An earlier error is kept and not overwritten by the mask's message. The mask check needs an
  // editor with a mode; with another editor or none, only the inherited validation below applies.
  if (!AError && IsMasked()) {
    auto* E = dynamic_cast<TcxCustomMaskEdit*>(AEdit);
    if (E != nullptr && E->Mode() != nullptr && !E->Mode()->IsTextValid(VarToStr(ADisplayValue))) {
      AError = true;
      AErrorText = cxLoadResourceString(&scxSEditInvalidValue);
    }
  }
  TcxCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomMaskEdit

TcxCustomMaskEdit::TcxCustomMaskEdit(TComponent* AOwner) : TcxCustomTextEdit(AOwner) {}

TcxCustomMaskEdit::~TcxCustomMaskEdit() = default;

// The result can be null, which is why IsMasked and PropertiesChanged test it.
TcxCustomMaskEditProperties* TcxCustomMaskEdit::MaskProperties() const {
  return static_cast<TcxCustomMaskEditProperties*>(const_cast<TcxCustomMaskEdit*>(this)->GetActiveProperties());
}

void TcxCustomMaskEdit::AfterConstruction() {
  // The properties come with the inherited construction; PropertiesChanged hands them over.
  FMode = cxCreateMaskEditMode(emkStandard, this, nullptr);
  // FMode has to be set by now: PropertiesChanged does no mask work while it is null, and a mask
  // delivered during this call would be missed.
  TcxCustomTextEdit::AfterConstruction();
  FInternalKeystroke = false;
  FShiftFlag = false;
  // Comes after the inherited construction, since the empty text depends on the properties and on
  // the mask that the mode received from them.
  MaskProperties()->SetEmptyMaskText(GetModeEmptyValue());
}

void TcxCustomMaskEdit::Loaded() {
  // The value read with the mask is the value in that mask: the mask read does not empty it.
  FLoadingProperties = true;
  try {
    TcxCustomTextEdit::Loaded();
  } catch (...) {
    FLoadingProperties = false;
    throw;
  }
  FLoadingProperties = false;
  if (!IsMasked()) return;
  // The value is only being shown again in its mask, so change events are held back. Both exits
  // release the lock.
  LockChangeEvents(true, true);
  try {
    ApplyDisplayValue(Variant(GetDisplayText()));
  } catch (...) {
    LockChangeEvents(false, true);
    throw;
  }
  LockChangeEvents(false, true);
}

String TcxCustomMaskEdit::GetModeEmptyValue() { return IsMasked() && FMode ? FMode->GetEmptyValue() : String(); }

// Null when there is no inner edit or its window is not a TCustomEdit; the methods that use it
// test for this.
TCustomEdit* TcxCustomMaskEdit::NativeEdit() const {
  return InnerTextEdit() != nullptr ? dynamic_cast<TCustomEdit*>(InnerTextEdit()->InnerWindow()) : nullptr;
}

// IcxMaskEditModeHost -------------------------------------------------------------------------

bool TcxCustomMaskEdit::HasLiveEdit() const { return NativeEdit() != nullptr && NativeEdit()->HandleAllocated(); }

bool TcxCustomMaskEdit::IsMasked() const { return MaskProperties() != nullptr && MaskProperties()->IsMasked(); }

String TcxCustomMaskEdit::InnerEditText() const {
  return InnerEdit() != nullptr ? VarToStr(InnerEdit()->GetEditValue()) : String();
}

String TcxCustomMaskEdit::DisplayText() const { return const_cast<TcxCustomMaskEdit*>(this)->GetDisplayText(); }

int TcxCustomMaskEdit::SelStart() const { return NativeEdit() != nullptr ? NativeEdit()->SelStart() : 0; }

int TcxCustomMaskEdit::SelLength() const { return NativeEdit() != nullptr ? NativeEdit()->SelLength() : 0; }

int TcxCustomMaskEdit::CaretIndex() const {
  if (NativeEdit() == nullptr) return 0;
  // The platform caret is the focused window's; the edit keeps its own position meanwhile.
  if (dynamic_cast<TcxCustomInnerTextEdit*>(NativeEdit()) != nullptr && NativeEdit()->HandleAllocated() &&
      GetFocus() == NativeEdit()->Handle())
    return const_cast<TcxCustomMaskEdit*>(this)->GetCharIndexAtCaret();
  return NativeEdit()->CaretPos();
}

// The mode keeps its own idea of the position, so a caret moved from outside has to be reported to
// it.
void TcxCustomMaskEdit::SetSelStart(int AValue) {
  TcxCustomTextEdit::SetSelStart(AValue);
  if (FMode) FMode->CaretMoved();
}

void TcxCustomMaskEdit::SetSelLength(int AValue) {
  TcxCustomTextEdit::SetSelLength(AValue);
  if (FMode) FMode->CaretMoved();
}

// Goes straight to the inner edit without CaretMoved, so the selection can be placed without
// calling the mode back, unlike SetSelStart.
void TcxCustomMaskEdit::SetInnerSelStart(int AValue) {
  if (InnerTextEdit() != nullptr) InnerTextEdit()->SetSelStart(AValue);
}

void TcxCustomMaskEdit::SetInnerSelLength(int AValue) {
  if (InnerTextEdit() != nullptr) InnerTextEdit()->SetSelLength(AValue);
}

void TcxCustomMaskEdit::SetInnerEditValue(const String& AText) { TcxCustomTextEdit::SetInnerEditValue(Variant(AText)); }

void TcxCustomMaskEdit::SetDisplayValue(const String& AText) { DataBinding()->SetDisplayText(Variant(AText)); }

void TcxCustomMaskEdit::AssignEditValue(const String& AValue) { TcxCustomTextEdit::AssignEditValue(Variant(AValue)); }

String TcxCustomMaskEdit::EditValueToDisplayText() const {
  auto* Self = const_cast<TcxCustomMaskEdit*>(this);
  Variant D;
  Self->ActiveProperties()->EditValueToDisplayValue(Self->EditValue(), D, Self->IsEditFocused());
  return VarToStr(D);
}

// Lets the native edit perform a key that the mode has already settled. SendMessage returns only
// after the key is handled, so the flag covers the whole handling, and KeyDown, KeyPress and KeyUp
// ignore the key meanwhile; without it the key would be treated as a fresh one from the user.
void TcxCustomMaskEdit::SendInternalKeyDown(Word AKey) {
  TCustomEdit* E = NativeEdit();
  if (E == nullptr || !E->HandleAllocated()) return;
  FInternalKeystroke = true;
  try {
    SendMessage(E->Handle(), WM_KEYDOWN, AKey, 0);
  } catch (...) {
    FInternalKeystroke = false;
    throw;
  }
  FInternalKeystroke = false;
}

// The character counterpart of SendInternalKeyDown, under the same flag; the Shift+Delete branch
// uses it to send Backspace as character 8.
void TcxCustomMaskEdit::SendInternalChar(char32_t AChar) {
  TCustomEdit* E = NativeEdit();
  if (E == nullptr || !E->HandleAllocated()) return;
  FInternalKeystroke = true;
  try {
    SendMessage(E->Handle(), WM_CHAR, WPARAM(AChar), 0);
  } catch (...) {
    FInternalKeystroke = false;
    throw;
  }
  FInternalKeystroke = false;
}

void TcxCustomMaskEdit::Beep() { MessageBeep(0); }

// Text and value ------------------------------------------------------------------------------

String TcxCustomMaskEdit::ConvertForFocus(const String& AText) {
  return MaskProperties()->ConvertByMode(FMode.get(), AText, IsEditFocused());
}

// Called after the text was set by something other than the mode, so that the mode works on from
// what is now displayed.
void TcxCustomMaskEdit::NotifyModeText() {
  if (FMode) FMode->TextWasSet(GetDisplayText());
}

void TcxCustomMaskEdit::SetSelText(const String& AText) {
  if (!IsMasked()) {
    TcxCustomTextEdit::SetSelText(AText);
    return;
  }
  // A paste reaches here from PasteFromClipboard, inside its own pair: the length in force
  // before is given back, so that the outer PasteFinished still knows what was inserted.
  const int Outer = FMode->PasteLength();
  FMode->SetPasteLength(int(Utf8Length(AText)));
  FMode->PasteStarting();
  try {
    TcxCustomTextEdit::SetSelText(AText);
  } catch (...) {
    FMode->SetPasteLength(Outer);
    throw;
  }
  // Runs while this insertion's length is still set; giving Outer back first would make the mode
  // finish with the wrong count. After an exception only the length is restored.
  FMode->PasteFinished();
  FMode->SetPasteLength(Outer);
}

void TcxCustomMaskEdit::PasteFromClipboard() {
  if (!IsMasked()) {
    TcxCustomTextEdit::PasteFromClipboard();
    return;
  }
  // Leaves before the mode hears of a paste, so a clipboard without text starts no unfinished
  // pair.
  if (!Clipboard()->HasText()) return;
  const String Text = Clipboard()->AsText();
  const int Outer = FMode->PasteLength();
  FMode->SetPasteLength(int(Utf8Length(Text)));
  FMode->PasteStarting();
  try {
    TcxCustomTextEdit::PasteFromClipboard();
  } catch (...) {
    FMode->SetPasteLength(Outer);
    throw;
  }
  FMode->PasteFinished();
  FMode->SetPasteLength(Outer);
}

void TcxCustomMaskEdit::CutToClipboard() {
  if (!IsMasked()) {
    TcxCustomTextEdit::CutToClipboard();
    return;
  }
  // Copying has to come first, because the deletion removes the selected text. KeyDelete answers
  // true when the native edit should do the deletion, and only then is the key sent.
  CopyToClipboard();
  if (FMode->KeyDelete()) SendInternalKeyDown(VK_DELETE);
}

void TcxCustomMaskEdit::ApplyDisplayValue(const Variant& AValue) {
  if (!IsMasked()) {
    TcxCustomTextEdit::ApplyDisplayValue(AValue);
    return;
  }
  Variant V = AValue;
  // During loading the text passes through unconverted, as the mask may not have been read yet;
  // Loaded applies the display text once more afterwards.
  if (!IsComponentLoading(this)) V = Variant(ConvertForFocus(VarToStr(AValue)));
  TcxCustomTextEdit::ApplyDisplayValue(V);
  // Comes after the inherited call, so that the mode is given the text as it now stands.
  NotifyModeText();
}

void TcxCustomMaskEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) {
  if (!IsMasked()) {
    TcxCustomTextEdit::DisplayValueToEditValue(ADisplayValue, AEditValue);
    return;
  }
  AEditValue = Variant(FMode->DisplayToValueText(VarToStr(ADisplayValue)));
}

void TcxCustomMaskEdit::InnerEditChanged(TObject* Sender) {
  // FValueText is refreshed before the inherited notification, so that change handlers find the
  // value matching the new text.
  if (IsMasked()) FValueText = FMode->DisplayToValueText(InnerEditText());
  else FValueText = InnerEditText();
  TcxCustomTextEdit::InnerEditChanged(Sender);
}

void TcxCustomMaskEdit::UpdateTextFromEditValue() {
  TcxCustomTextEdit::UpdateTextFromEditValue();
  if (IsMasked()) NotifyModeText();
}

bool TcxCustomMaskEdit::SetEditingText(const String& AText) {
  if (!IsMasked()) return TcxCustomTextEdit::SetEditingText(AText);
  TcxCustomTextEdit::AssignEditValue(Variant(AText));
  // Replaces the display text just assigned with its value form, which InnerEditChanged keeps in
  // FValueText.
  FEditValue = Variant(FValueText);
  return true;
}

void TcxCustomMaskEdit::RepositoryItemChanged() {
  TcxCustomTextEdit::RepositoryItemChanged();
  // The active properties may now be another object, so the mode is pointed at it.
  if (FMode) FMode->SetProperties(MaskProperties());
}

// Keeping the mode in step with the properties ------------------------------------------------

void TcxCustomMaskEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomMaskEditProperties* P = MaskProperties();
  // During construction either one can still be missing; then only the inherited part runs.
  if (P == nullptr || !FMode) {
    TcxCustomTextEdit::PropertiesChanged(Sender);
    return;
  }
  FMode->SetProperties(P);
  // The code below calls setters on the same properties, and their notifications would come back
  // into this method. Every exit has to unlock.
  P->SetChangedLocked(true);
  bool EchoChanged = false;
  int SavedStart = 0, SavedLength = 0;
  bool KindChanged = false, MaskChanged = false, CaseChanged = false;
  try {
    // Read before the stored mask can be cleared below, since it is needed again to restore it.
    const String ActiveMask = P->GetActiveEditMask();
    MaskChanged = FMode->Mask() != ActiveMask;
    KindChanged = FMode->GetModeKind() != P->MaskKind();
    // The properties have already changed when this runs, so the only way to see a case change is
    // to compare with the value remembered from the last call.
    CaseChanged = FCharCaseSnapshot != P->CharCase();
    bool MaskCleared = false;
    if (KindChanged) {
      // A mask written for one family is not valid text for the other. Going from standard "000"
      // to emkRegExpr alone clears the stored mask; if an expression was set in the same update,
      // MaskChanged is also true and the block below restores it. A move between the two
      // expression kinds keeps the mask.
      const bool Crosses = IsRegExprKindOf(FMode->GetModeKind()) != IsRegExprKindOf(P->MaskKind());
      FMode.reset();
      FMode = cxCreateMaskEditMode(P->MaskKind(), this, P);
      if (Crosses && !P->StoredEditMask().empty()) {
        P->ClearStoredEditMask();
        MaskCleared = true;
      }
      // Read again, because clearing the stored mask may have left the provider's default or
      // nothing in force.
      const String Now = P->GetActiveEditMask();
      FMode->ApplyMask(Now);
      if (!TcxCustomMaskEditProperties::IsMaskEmpty(Now)) FMode->RefreshDisplay();
      P->SetEmptyMaskText(GetModeEmptyValue());
    }
    if (MaskChanged) {
      P->SetMaxLength(0);
      FMode->ApplyMask(ActiveMask);
      // The clearing was meant for the old family's mask; this one arrived together with the new
      // kind and has to stay stored.
      if (MaskCleared) P->RestoreStoredEditMask(ActiveMask);
      if (!TcxCustomMaskEditProperties::IsMaskEmpty(ActiveMask)) {
        FMode->RefreshDisplay();
      } else if (FMode->GetModeKind() == emkStandard && SelLength() == 1) {
        // With the mask gone, a single selected character would be replaced by the next one typed,
        // so the selection is collapsed.
        SetInnerSelLength(0);
      }
      P->SetEmptyMaskText(GetModeEmptyValue());
    }
    if (CaseChanged) {
      if (P->CharCase() == ecNormal) {
        if (InnerTextEdit() != nullptr) InnerTextEdit()->SetCharCase(ecNormal);
        FMode->RefreshDisplay();
      }
      FCharCaseSnapshot = P->CharCase();
    }
    if (FEchoModeSnapshot != P->EchoMode() && HandleAllocated()) {
      // The selection is noted before the inherited call, which applies the new echo mode, and is
      // put back after it through the inner setters, so the mode sees no caret move.
      EchoChanged = true;
      SavedStart = SelStart();
      SavedLength = SelLength();
    }
    // The empty value a mask left pending (set before the editor had a window) fills an
    // editor that holds no value yet; a value the editor holds is never replaced by it.
    if (FLoadingProperties) {
      // The value read from the form has priority, so a pending empty value is thrown away during
      // loading.
      FMode->DropPendingValue();
    } else if (IsInnerEditMissing() && IsMasked() && EditValue().IsNull()) {
      FMode->PushPendingValue();
    }
  } catch (...) {
    P->SetChangedLocked(false);
    throw;
  }
  P->SetChangedLocked(false);
  if (auto* R = dynamic_cast<TcxMaskEditRegExprMode*>(FMode.get())) R->SyncCaseFlag();
  TcxCustomTextEdit::PropertiesChanged(Sender);
  if (EchoChanged) {
    SetInnerSelStart(SavedStart);
    SetInnerSelLength(SavedLength);
  }
  FEchoModeSnapshot = P->EchoMode();
  // The value text depends on the mode, so it is derived again under the new settings, last of all
  // because the inherited call may still alter the inner text.
  if (KindChanged || MaskChanged || CaseChanged) FValueText = FMode->DisplayToValueText(InnerEditText());
}

// Keys and mouse ------------------------------------------------------------------------------

void TcxCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (FInternalKeystroke) return;
  // Tab leaves the flag as it was, so Shift+Tab, which moves the focus, is not remembered as Shift
  // held for selecting.
  if (Key != VK_TAB) FShiftFlag = Shift.Contains(ssShift);
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMaskEdit::KeyPress(char32_t& Key) {
  if (FInternalKeystroke) return;
  TcxCustomTextEdit::KeyPress(Key);
}

void TcxCustomMaskEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (FInternalKeystroke) return;
  TcxCustomTextEdit::KeyUp(Key, Shift);
}

void TcxCustomMaskEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (!IsMasked()) {
    TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
    return;
  }
  // A key the editor may not process is still offered to the in-place container, then dropped.
  if (!CanKeyDownProceed(Key, Shift)) {
    DoInplaceKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  // Handlers reached from here can destroy the editor, so Alive is tested before members are used
  // again.
  TObjectRef Alive(this);
  const bool Ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
      // Up and Down mean nothing inside a masked line, so they go to the container; with a popup
      // open they continue to the inherited handler.
      if (!HasPopupWindow()) {
        DoInplaceKeyDown(Key, Shift);
        Key = 0;
      }
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      const bool Left = Key == VK_LEFT;
      if (Ctrl) {
        // Ctrl+Left acts as Home and Ctrl+Right as End: the native caret moves first, then the
        // mode follows and decides whether the key continues.
        SendInternalKeyDown(Left ? VK_HOME : VK_END);
        if (!Alive) return;
        if (!(Left ? FMode->KeyHome() : FMode->KeyEnd())) Key = 0;
        break;
      }
      // Read before the mode moves the caret. From position 1, Left goes to 0 with AtEdge still
      // false, so the press stays in the editor; the next Left starts at the edge and is passed to
      // the container. Testing afterwards would do both in one press.
      const bool AtEdge = Left ? FMode->CaretAtStart() : FMode->CaretAtEnd();
      if (!(Left ? FMode->KeyLeft() : FMode->KeyRight())) {
        if (AtEdge) {
          DoInplaceKeyDown(Key, Shift);
          if (!Alive) return;
        }
        Key = 0;
      }
      break;
    }
    case VK_DELETE:
      // With a selection, Shift+Delete goes on unchanged to the inherited handler.
      if (Shift.Contains(ssShift)) {
        // Without a selection it takes the character before the caret, as Backspace.
        if (SelLength() == 0) {
          if (FMode->KeyBackspace()) SendInternalChar(8);
          if (!Alive) return;
          Key = 0;
        }
      } else if (!FMode->KeyDelete()) {
        Key = 0;
      }
      break;
    case VK_HOME:
      if (!FMode->KeyHome()) Key = 0;
      break;
    case VK_END:
      if (!FMode->KeyEnd()) Key = 0;
      break;
    default: break;
  }
  if (!Alive) return;
  // A key set to 0 has been dealt with and must not reach the native edit as well.
  if (Key != 0) TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomMaskEdit::DoEditKeyPress(char32_t& Key) {
  if (!IsMasked()) {
    TcxCustomTextEdit::DoEditKeyPress(Key);
    return;
  }
  // Tab and Escape (27) also arrive as characters; the mode must not take them for typed text.
  if (Key == U'\t' || Key == 27) {
    Key = 0;
    return;
  }
  if (!CanKeyPressProceed(Key) || Key == 0) {
    Key = 0;
    return;
  }
  // Enter leaves with Key intact and without asking the mode, which would otherwise treat it as
  // input.
  if (Key == U'\r') return;
  // The control characters for Ctrl+C, Ctrl+V and Ctrl+X are clipboard commands, so they bypass
  // KeyChar.
  if (Key == 3 || Key == 22 || Key == 24) {
    TcxCustomTextEdit::DoEditKeyPress(Key);
    return;
  }
  // The mode may change the text itself while handling the key, so the change is marked as the
  // user's for that time; both exits clear the mark.
  SetUserChanging(true);
  bool Pass;
  try {
    Pass = Key == 8 ? FMode->KeyBackspace() : FMode->KeyChar(Key);
  } catch (...) {
    SetUserChanging(false);
    throw;
  }
  SetUserChanging(false);
  // False means the mode has already placed the character or refused it; passing it on would
  // insert it a second time or despite the mask.
  if (!Pass) Key = 0;
}

void TcxCustomMaskEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && IsMasked()) FMode->CaretMoved();
  TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
}

void TcxCustomMaskEdit::MouseMove(TShiftState Shift, int X, int Y) {
  if (Shift.Contains(ssLeft) && IsMasked()) {
    const bool Saved = FShiftFlag;
    // Dragging extends the selection as Shift does, so the flag is raised just for CaretMoved and
    // then returned to the keyboard's real state.
    FShiftFlag = true;
    FMode->CaretMoved();
    FShiftFlag = Saved;
  }
  TcxCustomTextEdit::MouseMove(Shift, X, Y);
}

void TcxCustomMaskEdit::DblClick() {
  if (IsMasked()) FMode->SyncToEnd();
  TcxCustomTextEdit::DblClick();
}

void TcxCustomMaskEdit::DoEnter() {
  // AutoSelect selects the text on entry, so the mode is taken to the end beforehand; otherwise it
  // would work from its old position.
  if (IsMasked() && ActiveProperties()->AutoSelect()) FMode->SyncToEnd();
  TcxCustomTextEdit::DoEnter();
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/ui/ControlTypeInfo.h"
#include "suite/editors/cxEditPublished.h"

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxEditMaskKind, "emkStandard", "emkRegExpr", "emkRegExprEx")

TRAVEL_PUBLISHED(TcxMaskEditProperties) {
  using T = TcxMaskEditProperties;
  P.Property("Alignment", [](T& O) { return O.Alignment(); }, [](T& O, TcxEditAlignment* V) { O.SetAlignment(V); })
      .Stored([](const T& O) { return O.StoredAlignment()->HasAssigned(); });
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property("CharCase", &T::CharCase, [](T& O, TEditCharCase V) { O.SetCharCase(V); }).Default(ecNormal);
  P.Property("EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property("LookupItems", [](T& O) { return static_cast<TStrings*>(O.LookupItems()); }, &T::SetLookupItems);
  P.Property("LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  // Being assigned decides whether the limit is saved, not its number, so an assigned 0 is written
  // too.
  P.Property("MaxLength", [](T& O) { return O.GetMaxLength(); }, [](T& O, int V) { O.SetMaxLength(V); })
      .NoDefault()
      .Stored([](const T& O) { return O.GetAssignedValues()->MaxLength; });
  P.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  P.Property("ReadOnly", [](T& O) { return O.GetReadOnly(); }, [](T& O, bool V) { O.SetReadOnly(V); })
      .NoDefault()
      .Stored(&T::IsReadOnlyAssigned);
  // The default is worked out by the object at run time, so no fixed one can be declared and
  // Stored compares the two instead.
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .NoDefault()
      .Stored([](const T& O) {
        return O.UseLeftAlignmentOnEditing() != const_cast<T&>(O).DefaultUseLeftAlignmentOnEditing();
      });
    P.Property("AlwaysShowBlanksAndLiterals", &T::AlwaysShowBlanksAndLiterals, &T::SetAlwaysShowBlanksAndLiterals)
      .Default(false);
  PublishMaskSettings(P);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property("OnChange", &T::OnChange);
  P.Property("OnEditValueChanged", &T::OnEditValueChanged);
  P.Property("OnNewLookupDisplayText", &T::OnNewLookupDisplayText);
  P.Property("OnValidate", &T::OnValidate);
}

TRAVEL_PUBLISHED(TcxMaskEdit) {
  using E = TcxMaskEdit;
  P.Property("Properties", &E::Properties, [](E& O, TcxMaskEditProperties* V) {
    // While a repository item is attached it supplies the properties, so a direct assignment is
    // ignored.
    if (O.RepositoryItem() == nullptr) O.SetProperties(V);
  });
  P.Property("Text", [](E& O) { return O.Text(); }, [](E& O, const String& V) { O.SetText(V); });
  PublishTextEditorControlMembers(P);
}
