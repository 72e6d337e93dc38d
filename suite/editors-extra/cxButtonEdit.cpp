/*
 * Gives a masked edit a list of buttons and makes it available to the editor registry and to
 * property streaming. New properties start with one ellipsis button, and the published "Buttons"
 * getter drops that button when a stream first asks for the list, so that loaded buttons do not
 * join it. This ties the getter to the owning editor's loading state and its FButtonsCleared flag.
 * The two tables at the end bind published names to accessors, defaults and storage rules, first
 * for the properties object and then for the editor.
 */
#include "suite/editors-extra/cxButtonEdit.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomButtonEdit, TcxCustomMaskEdit)
TRAVEL_IMPLEMENT_CLASS(TcxButtonEdit, TcxCustomButtonEdit)

namespace {
// The constant exists for its initializer: the lambda registers the properties class during static
// initialization, and the returned true has no other use here.
const bool GButtonEditRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxButtonEditProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryButtonItem));
  return true;
}();
}  // namespace

// The base class goes first, so the button and the validation setting are applied to an object it
// has already set up.
void TcxCustomButtonEditProperties::AfterConstruction() {
  TcxCustomMaskEditProperties::AfterConstruction();
  Buttons()->Add()->SetKind(bkEllipsis);
  SetValidateOnEnter(true);
}

TClass TcxCustomButtonEditProperties::GetEditClass() { return TcxButtonEdit::StaticClass(); }

// The first call while the editor is loading empties the list; later calls return it as it stands.
// With the one default button, the first call takes the count from 1 to 0, and a call after two
// buttons have been loaded still returns both. Outside loading nothing is cleared.
TcxEditButtons* TcxCustomButtonEdit::ButtonsForReading() {
  TcxEditButtons* Buttons = Properties()->Buttons();
  if (ComponentState().Contains(csReading) && !FButtonsCleared) {
    // Set before Clear, so a call made from within the clearing could not clear a second time.
    FButtonsCleared = true;
    Buttons->Clear();
  }
  return Buttons;
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/ui/ControlTypeInfo.h"
#include "suite/editors/cxEditPublished.h"
#include "suite/editors-extra/cxEditorControlPublished.h"

TRAVEL_PUBLISHED(TcxButtonEditProperties) {
  using T = TcxButtonEditProperties;
  PublishAlignment(P);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property("Buttons",
             [](T& O) {
               // Properties without an owner, or owned by something other than a button editor,
               // make the cast yield null and get their plain list, with nothing cleared. Reading
               // this property during loading can therefore change the list.
               auto* Edit = dynamic_cast<TcxCustomButtonEdit*>(O.GetOwner());
               return Edit != nullptr ? Edit->ButtonsForReading() : O.Buttons();
             },
             [](T& O, TcxEditButtons* V) { O.SetButtons(V); });
  P.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  P.Property("CharCase", &T::CharCase, [](T& O, TEditCharCase V) { O.SetCharCase(V); }).Default(ecNormal);
  P.Property("ClickKey", [](T& O) { return int(O.ClickKey()); }, [](T& O, int V) { O.SetClickKey(TShortCut(V)); })
      .Default(16397);
  P.Property("EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property("HideCursor", &T::HideCursor, &T::SetHideCursor).Default(false);
  P.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property("IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  P.Property("LookupItems", [](T& O) { return static_cast<TStrings*>(O.LookupItems()); }, &T::SetLookupItems);
  P.Property("LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  // The kind comes before the mask, so that a stream gives the mask to the kind it belongs to.
  P.Property("MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  P.Property("EditMask", [](T& O) { return O.StoredEditMask(); }, &T::SetEditMask);
  // Whether the length is stored depends on its assigned flag and not on its value, so an
  // explicitly assigned 0 is kept apart from a length never set.
  P.Property("MaxLength", [](T& O) { return O.GetMaxLength(); }, [](T& O, int V) { O.SetMaxLength(V); })
      .NoDefault()
      .Stored([](const T& O) { return O.GetAssignedValues()->MaxLength; });
  P.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  PublishReadOnly(P);
  PublishUseLeftAlignmentOnEditing(P);
  // This default has to agree with the value set in AfterConstruction, since a value equal to the
  // default can be left out of a stream.
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property("OnButtonClick", &T::OnButtonClick);
  P.Property("OnChange", &T::OnChange);
  P.Property("OnEditValueChanged", &T::OnEditValueChanged);
  P.Property("OnNewLookupDisplayText", &T::OnNewLookupDisplayText);
  P.Property("OnValidate", &T::OnValidate);
}

TRAVEL_PUBLISHED(TcxButtonEdit) {
  using E = TcxButtonEdit;
  namespace pub = travel::ui::published;
  namespace epub = travel::editors::published;
  pub::Anchors(P);
  P.Property("AutoSize", &E::AutoSize, &E::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &E::BeepOnEnter, &E::SetBeepOnEnter).Default(true);
  pub::Constraints(P);
  pub::DragAndEnabled(P);
  pub::Ime(P);
  pub::ParentColor(P, false);
  pub::ParentFont(P);
  pub::ParentShowHint(P);
  pub::PopupMenu(P);
  // Listed ahead of "Text", so in table order the mask, character case and length limit are in
  // place before the text is assigned.
  P.Property("Properties", [](E& O) { return O.Properties(); },
             [](E& O, TcxButtonEditProperties* V) { O.SetProperties(V); });
  pub::ShowHint(P);
  epub::Style(P);
  pub::TabOrder(P);
  pub::TabStop(P, true);
  P.Property("Text", [](E& O) { return O.Text(); }, [](E& O, const String& V) { O.SetText(V); });
  pub::Visible(P);
  pub::OnClick(P);
  pub::OnContextPopup(P);
  pub::OnDblClick(P);
  pub::OnDragDropOver(P);
  epub::OnEditing(P);
  epub::OnEndDrag(P);
  pub::OnEnterExit(P);
  pub::OnKeys(P);
  epub::OnMouseDown(P);
  pub::OnMouseEnterLeave(P);
  epub::OnMouseMove(P);
  epub::OnMouseUp(P);
  pub::OnStartDrag(P);
  epub::OnEndDock(P);
  pub::OnStartDock(P);
}
