/*
 * Keeps a combo box list in most-recent-first order and adds a second button that raises an
 * application event. The editor notes its text on entry and compares it on leaving; that
 * comparison and the posting of a value both end in the properties' AddItem, which puts the text
 * at index 0 and trims the tail. The properties address their two buttons by fixed positions: 0
 * drops the list down, 1 is the ellipsis.
 */
#include "suite/editors-extra/cxMRUEdit.h"

#include "platform/gfx/Bitmap.h"
#include "suite/editors/cxEditPublished.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomMRUEditProperties, TcxCustomComboBoxProperties)
TRAVEL_IMPLEMENT_CLASS(TcxMRUEditProperties, TcxCustomMRUEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomMRUEdit, TcxCustomComboBox)

namespace {
const bool GMRUEditRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxMRUEditProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryMRUItem));
  return true;
}();
}  // namespace

// ---------------------------------------------------------------------------------------------
// TcxCustomMRUEditProperties

void TcxCustomMRUEditProperties::AfterConstruction() {
  TcxCustomComboBoxProperties::AfterConstruction();
  // Button 1, after the drop-down button: the default button, so the click key presses it.
  TcxEditButton* Ellipsis = Buttons()->Add();
  Ellipsis->SetKind(bkEllipsis);
  Ellipsis->SetDefault(true);
  MoveDropDownGlyph(1);
}

void TcxCustomMRUEditProperties::Changed() {
  // With fewer than two buttons, as before AfterConstruction has added the second, the kinds are
  // left alone and only the base class is told.
  if (Buttons() != nullptr && Buttons()->Count() > 1) {
    const bool Picture = HasButtonGlyph();
    TcxEditButton* Target = Buttons()->GetItem(FShowEllipsis ? 1 : 0);
    const TcxEditButtonKind Plain = FShowEllipsis ? bkEllipsis : bkDown;
    // With a glyph and the ellipsis shown, button 1 becomes bkGlyph; with the ellipsis hidden,
    // button 0 does. The kind is set only when it differs, so a nested call finds nothing left to
    // set.
    if (Target->Kind() != (Picture ? bkGlyph : Plain)) Target->SetKind(Picture ? bkGlyph : Plain);
    // The other button is plain again.
    TcxEditButton* Other = Buttons()->GetItem(FShowEllipsis ? 0 : 1);
    const TcxEditButtonKind OtherPlain = FShowEllipsis ? bkDown : bkEllipsis;
    // Only a leftover bkGlyph is reset; another kind the application gave this button survives.
    if (Other->Kind() == bkGlyph) Other->SetKind(OtherPlain);
  }
  TcxCustomComboBoxProperties::Changed();
}

void TcxCustomMRUEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomMRUEditProperties*>(Source);
  if (S == nullptr) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  // The copy is one batch of changes, and the catch block keeps BeginUpdate and EndUpdate paired
  // when a step throws.
  BeginUpdate();
  try {
    TcxCustomComboBoxProperties::Assign(Source);
    SetMaxItemCount(S->FMaxItemCount);
    SetShowEllipsis(S->FShowEllipsis);
    OnButtonClick = S->OnButtonClick;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomMRUEditProperties::CopyRuntimeDataTo(TcxCustomEditProperties* AProperties) {
  TcxCustomComboBoxProperties::CopyRuntimeDataTo(AProperties);
  if (auto* Other = dynamic_cast<TcxCustomMRUEditProperties*>(AProperties); Other && Other != this)
    Other->LookupItems()->Assign(LookupItems());
}

TClass TcxCustomMRUEditProperties::GetEditClass() { return TcxCustomMRUEdit::StaticClass(); }

// Negative limits become 0, which means no limit. Lowering the limit from 5 to 3 with five entries
// deletes index 4, then index 3.
void TcxCustomMRUEditProperties::SetMaxItemCount(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMaxItemCount) return;
  FMaxItemCount = Value;
  TrimItems();
  Changed();
}

void TcxCustomMRUEditProperties::SetShowEllipsis(bool Value) {
  if (Value == FShowEllipsis) return;
  BeginUpdate();
  // Set before the buttons are touched, because Changed reads the flag to choose which button
  // carries the glyph.
  FShowEllipsis = Value;
  // The button is hidden, not removed, so the positions 0 and 1 stay valid.
  if (Buttons()->Count() > 1) Buttons()->GetItem(1)->SetVisible(Value);
  MoveDropDownGlyph(Value ? 1 : 0);
  EndUpdate();
}

void TcxCustomMRUEditProperties::TrimItems() {
  TStringList* Items = LookupItems();
  if (FMaxItemCount <= 0) return;
  while (Items->Count() > FMaxItemCount) Items->Delete(Items->Count() - 1);
}

void TcxCustomMRUEditProperties::AddItem(const String& AText) {
  if (AText.empty()) return;
  TStringList* Items = LookupItems();
  const int Index = Items->IndexOf(AText);
  if (Index >= 0) {
    // The entry keeps its stored spelling: adding "abc" when the list matches it to "ABC" leaves
    // "ABC" on top. The count does not grow, so no trim is needed.
    Items->Move(Index, 0);
  } else {
    // With a limit of 3, adding D to A, C, B gives D, A, C, B, and the trim drops B, the least
    // recent.
    Items->Insert(0, AText);
    TrimItems();
  }
}

// ---------------------------------------------------------------------------------------------
// TcxCustomMRUEdit

void TcxCustomMRUEdit::AddItem(const String& AText) { Properties()->AddItem(AText); }

void TcxCustomMRUEdit::DoEnter() {
  TcxCustomComboBox::DoEnter();
  FTextOnEnter = Text();
}

// Text typed and then restored to what it was on entry is not remembered. FTextOnEnter is not
// renewed here, so a second call merely puts the same text on top again.
void TcxCustomMRUEdit::RememberChangedText() {
  const String Current = Text();
  if (Current != FTextOnEnter && CanModifyValue()) AddItem(Current);
}

// The base class goes first, so the text compared afterwards is the one it leaves behind; the
// comparison is made whatever the result is.
bool TcxCustomMRUEdit::Deactivate() {
  const bool Result = TcxCustomComboBox::Deactivate();
  RememberChangedText();
  return Result;
}

// A stand-alone editor is left through the focus, which an in-place one leaves through Deactivate.
void TcxCustomMRUEdit::DoExit() {
  // Handlers run by the base class may destroy this editor, so the reference is tested before any
  // member is used.
  TObjectRef Alive(this);
  TcxCustomComboBox::DoExit();
  if (Alive && !IsInplace()) RememberChangedText();
}

// Posting adds the text even when it equals the one on entry, unlike the route through
// RememberChangedText.
void TcxCustomMRUEdit::BeginPostEditValue() {
  TcxCustomComboBox::BeginPostEditValue();
  // Stepping through the list with ImmediatePost posts each item on the way; moving each to
  // the top would reorder the list under the user's keys.
  if (CanModifyValue() && !PostingLookupChoice()) AddItem(Text());
}

void TcxCustomMRUEdit::DoButtonClick(int AIndex) {
  // Only the ellipsis button has a callback; the drop-down button just opens the list.
  if (AIndex < 0 || ViewInfo() == nullptr || AIndex >= ViewInfo()->ButtonCount()) return;
  // AIndex counts the buttons of the view; the record's ButtonIndex is what is compared with the
  // ellipsis position 1.
  if (ViewInfo()->Button(AIndex)->ButtonIndex == 1 && Properties()->OnButtonClick) Properties()->OnButtonClick(this);
}

// ---------------------------------------------------------------------------------------------
// Published properties

TRAVEL_PUBLISHED(TcxMRUEditProperties) {
  using C = TcxMRUEditProperties;
  P.Property("MaxItemCount", &C::MaxItemCount, &C::SetMaxItemCount).Default(0);
  P.Property("ShowEllipsis", &C::ShowEllipsis, &C::SetShowEllipsis).Default(true);
  P.Property("OnButtonClick", &C::OnButtonClick);
  PublishAlignment(P);
  P.Property("AutoSelect", &C::AutoSelect, &C::SetAutoSelect).Default(true);
  P.Property("BeepOnError", &C::BeepOnError, &C::SetBeepOnError).Default(false);
  PublishButtonGlyph(P);
  P.Property("CaseInsensitive", &C::CaseInsensitive, &C::SetCaseInsensitive).Default(true);
  P.Property("CharCase", &C::CharCase, [](C& O, TEditCharCase V) { O.SetCharCase(V); }).Default(ecNormal);
  P.Property("ClickKey", [](C& O) { return int(O.ClickKey()); }, [](C& O, int V) { O.SetClickKey(TShortCut(V)); })
      .Default(16397);
  P.Property("DropDownAutoWidth", &C::DropDownAutoWidth, &C::SetDropDownAutoWidth).Default(true);
  P.Property("DropDownListStyle", &C::DropDownListStyle, &C::SetDropDownListStyle).Default(lsEditList);
  P.Property("DropDownRows", &C::DropDownRows, &C::SetDropDownRows).Default(8);
  P.Property("DropDownSizeable", &C::DropDownSizeable, &C::SetDropDownSizeable).Default(false);
  P.Property("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth).Default(0);
  P.Property("HideSelection", &C::HideSelection, &C::SetHideSelection).Default(true);
  P.Property("IgnoreMaskBlank", &C::IgnoreMaskBlank, &C::SetIgnoreMaskBlank).Default(false);
  P.Property("ImmediateDropDown", &C::ImmediateDropDown, &C::SetImmediateDropDown).Default(true);
  P.Property("ImmediatePost", &C::ImmediatePost, &C::SetImmediatePost).Default(false);
  P.Property("ImmediateUpdateText", &C::ImmediateUpdateText, &C::SetImmediateUpdateText).Default(false);
  P.Property("ItemHeight", &C::ItemHeight, &C::SetItemHeight).Default(0);
  // The remembered texts: a list set at design time travels with the form.
  P.Property("LookupItems", [](C& O) { return static_cast<TStrings*>(O.LookupItems()); }, &C::SetLookupItems);
  // The kind comes before the mask, so that a stream gives the mask to the kind it belongs to.
  P.Property("MaskKind", &C::MaskKind, &C::SetMaskKind).Default(emkStandard);
  P.Property("EditMask", [](C& O) { return O.StoredEditMask(); }, &C::SetEditMask);
  // Stored by whether a length was assigned, not by its value, so an assigned 0 is kept too.
  P.Property("MaxLength", [](C& O) { return O.GetMaxLength(); }, [](C& O, int V) { O.SetMaxLength(V); })
      .NoDefault()
      .Stored([](const C& O) { return O.GetAssignedValues()->MaxLength; });
  P.Property("OEMConvert", &C::OEMConvert, &C::SetOEMConvert).Default(false);
  P.Property("PopupAlignment", &C::PopupAlignment, &C::SetPopupAlignment).Default(taLeftJustify);
  PublishReadOnly(P);
  P.Property("Revertable", &C::Revertable, &C::SetRevertable).Default(false);
  PublishUseLeftAlignmentOnEditing(P);
  P.Property("ValidateOnEnter", &C::ValidateOnEnter, &C::SetValidateOnEnter).Default(true);
  P.Property("OnChange", &C::OnChange);
  P.Property("OnCloseUp", &C::OnCloseUp);
  P.Property("OnDrawItem", &C::OnDrawItem);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged);
  P.Property("OnInitPopup", &C::OnInitPopup);
  P.Property("OnMeasureItem", &C::OnMeasureItem);
  P.Property("OnPopup", &C::OnPopup);
  P.Property("OnValidate", &C::OnValidate);
}
