#include "suite/editors-extra/cxButtonEdit.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomButtonEdit, TcxCustomMaskEdit)
TRAVEL_IMPLEMENT_CLASS(TcxButtonEdit, TcxCustomButtonEdit)

namespace {
const bool GButtonEditRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxButtonEditProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryButtonItem));
  return true;
}();
}  // namespace

void TcxCustomButtonEditProperties::AfterConstruction() {
  TcxCustomMaskEditProperties::AfterConstruction();
  Buttons()->Add()->SetKind(bkEllipsis);
  SetValidateOnEnter(true);
}

TClass TcxCustomButtonEditProperties::GetEditClass() { return TcxButtonEdit::StaticClass(); }

TcxEditButtons* TcxCustomButtonEdit::ButtonsForReading() {
  TcxEditButtons* Buttons = Properties()->Buttons();
  if (ComponentState().Contains(csReading) && !FButtonsCleared) {
    FButtonsCleared = true;
    Buttons->Clear();
  }
  return Buttons;
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/ui/ControlTypeInfo.h"
#include "suite/editors/cxEditPublished.h"

TRAVEL_PUBLISHED(TcxButtonEditProperties) {
  using T = TcxButtonEditProperties;
  PublishTextSettings(P);
  PublishMaskSettings(P);
  P.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property("Buttons",
             [](T& O) {
               auto* Edit = dynamic_cast<TcxCustomButtonEdit*>(O.GetOwner());
               return Edit != nullptr ? Edit->ButtonsForReading() : O.Buttons();
             },
             [](T& O, TcxEditButtons* V) { O.SetButtons(V); });
  P.Property("ClickKey", [](T& O) { return int(O.ClickKey()); }, [](T& O, int V) { O.SetClickKey(TShortCut(V)); })
      .Default(16397);
  P.Property("EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property("HideCursor", &T::HideCursor, &T::SetHideCursor).Default(false);
  P.Property("LookupItems", [](T& O) { return static_cast<TStrings*>(O.LookupItems()); }, &T::SetLookupItems);
  P.Property("LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property("OnButtonClick", &T::OnButtonClick);
  P.Property("OnChange", &T::OnChange);
  P.Property("OnEditValueChanged", &T::OnEditValueChanged);
  P.Property("OnNewLookupDisplayText", &T::OnNewLookupDisplayText);
  P.Property("OnValidate", &T::OnValidate);
}

TRAVEL_PUBLISHED(TcxButtonEdit) {
  using E = TcxButtonEdit;
  P.Property("AutoSize", &E::AutoSize, &E::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &E::BeepOnEnter, &E::SetBeepOnEnter).Default(true);
  P.Property("Properties", [](E& O) { return O.Properties(); },
             [](E& O, TcxButtonEditProperties* V) { O.SetProperties(V); });
  P.Property("Style", [](E& O) { return static_cast<TcxEditStyle*>(O.Style()); },
             [](E& O, TcxEditStyle* V) { O.SetStyle(V); });
  P.Property("Text", [](E& O) { return O.Text(); }, [](E& O, const String& V) { O.SetText(V); });
}
