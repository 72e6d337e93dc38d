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
  if (Buttons() != nullptr && Buttons()->Count() > 1) {
    const bool Picture = HasButtonGlyph();
    TcxEditButton* Target = Buttons()->GetItem(FShowEllipsis ? 1 : 0);
    const TcxEditButtonKind Plain = FShowEllipsis ? bkEllipsis : bkDown;
    if (Target->Kind() != (Picture ? bkGlyph : Plain)) Target->SetKind(Picture ? bkGlyph : Plain);
    // The other button is plain again.
    TcxEditButton* Other = Buttons()->GetItem(FShowEllipsis ? 0 : 1);
    const TcxEditButtonKind OtherPlain = FShowEllipsis ? bkDown : bkEllipsis;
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
  if (auto* Other = dynamic_cast<TcxCustomMRUEditProperties*>(AProperties)) Other->LookupItems()->Assign(LookupItems());
}

TClass TcxCustomMRUEditProperties::GetEditClass() { return TcxCustomMRUEdit::StaticClass(); }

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
  FShowEllipsis = Value;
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
    Items->Move(Index, 0);
  } else {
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

void TcxCustomMRUEdit::RememberChangedText() {
  const String Current = Text();
  if (Current != FTextOnEnter && CanModifyValue()) AddItem(Current);
}

bool TcxCustomMRUEdit::Deactivate() {
  const bool Result = TcxCustomComboBox::Deactivate();
  RememberChangedText();
  return Result;
}

// A stand-alone editor is left through the focus, which an in-place one leaves through Deactivate.
void TcxCustomMRUEdit::DoExit() {
  TObjectRef Alive(this);
  TcxCustomComboBox::DoExit();
  if (Alive && !IsInplace()) RememberChangedText();
}

void TcxCustomMRUEdit::BeginPostEditValue() {
  TcxCustomComboBox::BeginPostEditValue();
  if (CanModifyValue()) AddItem(Text());
}

void TcxCustomMRUEdit::DoButtonClick(int AIndex) {
  // Only the ellipsis button has a callback; the drop-down button just opens the list.
  if (AIndex < 0 || ViewInfo() == nullptr || AIndex >= ViewInfo()->ButtonCount()) return;
  if (ViewInfo()->Button(AIndex)->ButtonIndex == 1 && Properties()->OnButtonClick) Properties()->OnButtonClick(this);
}

// ---------------------------------------------------------------------------------------------
// Published properties

TRAVEL_PUBLISHED(TcxMRUEditProperties) {
  using C = TcxMRUEditProperties;
  PublishComboBoxSettings(P, false);
  P.Property("MaxItemCount", &C::MaxItemCount, &C::SetMaxItemCount).Default(0);
  P.Property("ShowEllipsis", &C::ShowEllipsis, &C::SetShowEllipsis).Default(true);
  P.Property("OnButtonClick", &C::OnButtonClick);
}
