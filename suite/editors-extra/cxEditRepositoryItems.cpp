/*
 * Implements the repository item kinds, each tied to one properties class by a single macro line.
 * The macro supplies the class that the item asks for as its properties, a typed accessor that
 * checks the stored object, and the published Properties member that forms read and write. The
 * kinds are then registered by class name together with the base item and the repository, once per
 * run, from a static initialiser at the end or from an earlier explicit call.
 */
#include "suite/editors-extra/cxEditRepositoryItems.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Properties.h"
#include "suite/editors-extra/cxBlobEdit.h"
#include "suite/editors-extra/cxButtonEdit.h"
#include "suite/editors-extra/cxCalc.h"
#include "suite/editors-extra/cxDateEdit.h"
#include "suite/editors-extra/cxRadioGroup.h"
#include "suite/editors-extra/cxTimeEdit.h"
#include "suite/editors-extra/cxDBLookupComboBox.h"
#include "suite/editors-extra/cxHyperLinkEdit.h"
#include "suite/editors-extra/cxImage.h"
#include "suite/editors-extra/cxImageComboBox.h"
#include "suite/editors-extra/cxMRUEdit.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxTextEdit.h"

namespace {
// Narrows the stored properties to the class of the item kind. Null passes through as null; an
// object of another class raises EInvalidCast, so a caller never gets a pointer of the wrong type.
template <class T>
T* TypedProperties(TcxCustomEditProperties* AProperties) {
  auto* Result = dynamic_cast<T*>(AProperties);
  if (AProperties != nullptr && Result == nullptr) throw EInvalidCast("Invalid class typecast");
  return Result;
}
}  // namespace

// Each kind publishes Properties again as its own properties class, so that forms, the
// inspector and scripts see the members of that kind; writing it still copies.
#define CX_IMPLEMENT_REPOSITORY_ITEM(ItemClass, PropertiesClass)                                  \
  TRAVEL_IMPLEMENT_CLASS(ItemClass, TcxEditRepositoryItem)                                        \
  TClass ItemClass::GetEditPropertiesClass() { return PropertiesClass::StaticClass(); }           \
  PropertiesClass* ItemClass::Properties() const {                                                \
    return TypedProperties<PropertiesClass>(TcxEditRepositoryItem::Properties());                 \
  }                                                                                               \
  TRAVEL_PUBLISHED(ItemClass) {                                                                   \
    P.Property("Properties", &ItemClass::Properties,                                              \
               [](ItemClass& O, PropertiesClass* V) { O.SetProperties(V); });                     \
  }

// A new kind takes three steps: a declaration in the header with the same pair of classes, a line
// here, and an entry in cxRegisterEditRepositoryItemClasses. Without the last, the kind compiles
// but is not registered for reading by class name.
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryTextItem, TcxTextEditProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryComboBoxItem, TcxComboBoxProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryPopupItem, TcxPopupEditProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositorySpinItem, TcxSpinEditProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryMemoItem, TcxMemoProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryCheckBoxItem, TcxCheckBoxProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryButtonItem, TcxButtonEditProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryImageItem, TcxImageProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryHyperLinkItem, TcxHyperLinkEditProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryMRUItem, TcxMRUEditProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryImageComboBoxItem, TcxImageComboBoxProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryLookupComboBoxItem, TcxLookupComboBoxProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryMaskItem, TcxMaskEditProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryCalcItem, TcxCalcEditProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryDateItem, TcxDateEditProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryCurrencyItem, TcxCurrencyEditProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryRadioGroupItem, TcxRadioGroupProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryTimeItem, TcxTimeEditProperties)
CX_IMPLEMENT_REPOSITORY_ITEM(TcxEditRepositoryBlobItem, TcxBlobEditProperties)

void cxRegisterEditRepositoryItemClasses() {
  // A local static is initialised on the first call and then kept, so the classes are registered
  // once however often the function is called. The value itself carries nothing; it exists to run
  // the lambda.
  static const bool Done = [] {
    RegisterClasses({TcxEditRepositoryItem::StaticClass(), TcxEditRepository::StaticClass(),
                     TcxEditRepositoryTextItem::StaticClass(), TcxEditRepositoryComboBoxItem::StaticClass(),
                     TcxEditRepositoryPopupItem::StaticClass(), TcxEditRepositorySpinItem::StaticClass(),
                     TcxEditRepositoryMemoItem::StaticClass(), TcxEditRepositoryCheckBoxItem::StaticClass(),
                     TcxEditRepositoryButtonItem::StaticClass(), TcxEditRepositoryHyperLinkItem::StaticClass(),
                     TcxEditRepositoryMRUItem::StaticClass(), TcxEditRepositoryImageComboBoxItem::StaticClass(),
                     TcxEditRepositoryImageItem::StaticClass(), TcxEditRepositoryLookupComboBoxItem::StaticClass(),
                     TcxEditRepositoryMaskItem::StaticClass(), TcxEditRepositoryCalcItem::StaticClass(),
                     TcxEditRepositoryDateItem::StaticClass(), TcxEditRepositoryCurrencyItem::StaticClass(),
                     TcxEditRepositoryRadioGroupItem::StaticClass(), TcxEditRepositoryTimeItem::StaticClass(),
                     TcxEditRepositoryBlobItem::StaticClass()});
    return true;
  }();
  (void)Done;
}

namespace {
// Registers the classes during static initialisation, so a program that links this unit need not
// call the function. Static initialisation order between units is not fixed, so code that needs
// the classes earlier has to call the function itself, which costs nothing the second time.
const bool GEditRepositoryItemsRegistered = [] {
  cxRegisterEditRepositoryItemClasses();
  return true;
}();
}  // namespace
