// The concrete edit repository items: one per editor kind, each owning a properties object of
// its kind that every editor or grid column pointing at the item shares.
#pragma once

#include "suite/editors/cxEdit.h"

// Declares an item kind whose properties are of class PropertiesClass.
#define CX_DECLARE_REPOSITORY_ITEM(ItemClass, PropertiesClass)                                   \
  class PropertiesClass;                                                                         \
  class ItemClass : public TcxEditRepositoryItem {                                               \
    TRAVEL_CLASS(ItemClass, TcxEditRepositoryItem)                                               \
  public:                                                                                        \
    explicit ItemClass(TComponent* AOwner = nullptr) : TcxEditRepositoryItem(AOwner) {}          \
    TClass GetEditPropertiesClass() override;                                                    \
    /* The stored properties, type-tested (EInvalidCast on a mismatch). */                      \
    PropertiesClass* Properties() const;                                                         \
    /* Copies Value into the stored properties; the object itself is never replaced. */         \
    void SetProperties(TcxCustomEditProperties* Value) { TcxEditRepositoryItem::SetProperties(Value); } \
  };

CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryTextItem, TcxTextEditProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryComboBoxItem, TcxComboBoxProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryPopupItem, TcxPopupEditProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositorySpinItem, TcxSpinEditProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryMemoItem, TcxMemoProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryCheckBoxItem, TcxCheckBoxProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryButtonItem, TcxButtonEditProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryImageItem, TcxImageProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryHyperLinkItem, TcxHyperLinkEditProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryMRUItem, TcxMRUEditProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryLookupComboBoxItem, TcxLookupComboBoxProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryMaskItem, TcxMaskEditProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryCalcItem, TcxCalcEditProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryDateItem, TcxDateEditProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryCurrencyItem, TcxCurrencyEditProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryRadioGroupItem, TcxRadioGroupProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryTimeItem, TcxTimeEditProperties)
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryBlobItem, TcxBlobEditProperties)

// Also clears the properties' Images or LargeImages when that image list goes away.
CX_DECLARE_REPOSITORY_ITEM(TcxEditRepositoryImageComboBoxItem, TcxImageComboBoxProperties)

// Registers the item kinds above and the repository classes for reading forms by class name.
void cxRegisterEditRepositoryItemClasses();
