/*
 * Checks the registries that answer which editor repository item serves a value type, a field type
 * or a field, and the item classes they hand out. Items are registered under a key and a version;
 * a lookup that finds no entry falls back to the default item, and to null when there is none. The
 * registry listens to the items it holds, so a deleted item drops out of its lists, and it stops
 * listening when an item's last entry or the registry itself goes. The RegisteredItems tests build
 * registries of their own, while DefaultRegistrations works on the shared ones and renews the
 * value-type registry at its end. The last tests check that an item keeps one properties object
 * for life and that writing its properties copies into that object.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/db/Fields.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors-extra/cxRadioGroup.h"
#include "suite/editors-extra/cxMRUEdit.h"
#include "suite/editors-extra/cxImageComboBox.h"
#include "suite/editors-extra/cxHyperLinkEdit.h"
#include "suite/editors-extra/cxCalc.h"
#include "suite/editors-extra/cxButtonEdit.h"
#include "platform/rtl/Properties.h"
#include "suite/editors-extra/cxBlobEdit.h"
#include "suite/editors-extra/cxDBLookupComboBox.h"
#include "suite/editors-extra/cxEditRegisteredRepositoryItems.h"
#include "suite/editors-extra/cxLookupGrid.h"
#include "suite/editors-extra/cxEditRepositoryItems.h"
#include "suite/editors-extra/cxDateEdit.h"
#include "suite/editors-extra/cxImage.h"
#include "suite/editors-extra/cxTimeEdit.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxMaskEdit.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxTextEdit.h"

namespace {

// A registry with its own repository, so that the tests never touch the process-wide ones.
struct RegistryFixture : ::testing::Test {
  // Being a fixture member, it is built anew for each test and destroyed after the locals of the
  // test body. A registry declared in a test therefore goes first, while the items it listens to
  // still exist.
  TcxEditRepository Repository;
  // The tests of this fixture compare item pointers and not editor kinds, so the plain text item
  // does for all of them.
  TcxEditRepositoryItem* NewItem() { return Repository.CreateItem(TcxEditRepositoryTextItem::StaticClass()); }
};

using RegisteredItems = RegistryFixture;

// The four pairs go in unsorted, as (5,-1), (9,-1), (5,3), (-2,-1), and must come out by key from
// high to low, and by version from high to low within a key. The search relies on that order, so a
// registration has to insert at the right place and not append.
TEST_F(RegisteredItems, KeepsEntriesSortedDescendingAndFindsWithTheWildcardVersion) {
  TcxEditRegisteredRepositoryItems R;
  auto* A = NewItem();
  auto* B = NewItem();
  auto* C = NewItem();
  auto* D = NewItem();
  R.RegisterForType(5, -1, A);
  R.RegisterForType(9, -1, B);
  R.RegisterForType(5, 3, C);
  R.RegisterForType(-2, -1, D);
  std::vector<std::pair<TcxRegisteredItemKey, int>> Order;
  for (const auto& E : R.TypedEntries()) Order.emplace_back(E->Key, E->Version);
  EXPECT_EQ(Order, (std::vector<std::pair<TcxRegisteredItemKey, int>>{{9, -1}, {5, 3}, {5, -1}, {-2, -1}}));

  EXPECT_EQ(R.RepositoryItemForType(9), B);
  // Any version of key 5 answers; the search halves the list, so either entry of the key is right.
  EXPECT_TRUE(R.RepositoryItemForType(5) == A || R.RepositoryItemForType(5) == C);
  // A negative key is an ordinary key with its own entry; it is not taken for "no type".
  EXPECT_EQ(R.RepositoryItemForType(-2), D);
  int Index = -1;
  // FindEntry looks for the pair itself. Key 5 sits at index 1 with version 3 and at index 2 with
  // version -1, and the answer must be 2.
  EXPECT_TRUE(TcxEditRegisteredRepositoryItems::FindEntry(R.TypedEntries(), 5, -1, Index));
  EXPECT_EQ(Index, 2);
  // A miss still sets Index. Key 9 at index 0 sorts before 7 and key 5 at index 1 sorts after it,
  // so a new entry for 7 belongs at 1.
  EXPECT_FALSE(TcxEditRegisteredRepositoryItems::FindEntry(R.TypedEntries(), 7, -1, Index));
  EXPECT_EQ(Index, 1);  // the insertion position between keys 9 and 5
}

// Follows the answers of one registry as entries come and go: null while it is empty, the
// registered item once the key is known, the default item for other keys, and null again after the
// default is taken away.
TEST_F(RegisteredItems, FirstRegistrationOfAPairStaysAndUnknownKeysAnswerTheDefault) {
  TcxEditRegisteredRepositoryItems R;
  auto* First = NewItem();
  auto* Second = NewItem();
  auto* Default = NewItem();
  // An empty registry answers none for everything.
  EXPECT_EQ(R.DefaultRepositoryItem(), nullptr);
  EXPECT_EQ(R.RepositoryItemForType(4), nullptr);

  // The second call returns the same 0 as the first although its item is turned down, so a caller
  // cannot tell from the result whether its own item was taken.
  EXPECT_EQ(R.RegisterForType(4, -1, First), 0);
  EXPECT_EQ(R.RegisterForType(4, -1, Second), 0);
  EXPECT_EQ(R.TypedEntries().size(), 1u);
  EXPECT_EQ(R.RepositoryItemForType(4), First);
  // The registry listens only to items it holds; an item turned down as a duplicate must not be
  // left with a listener.
  EXPECT_EQ(Second->ListenerCount(), 0);

  R.RegisterDefault(-1, Default);
  // Key 6 has no entry, so the answer is the default item and not the neighbouring entry of key 4.
  EXPECT_EQ(R.RepositoryItemForType(6), Default);
  EXPECT_EQ(R.RepositoryItemForType(0), Default);  // a null key never reaches the typed list

  R.UnregisterForType(4, 7);  // not present: nothing happens
  EXPECT_EQ(R.RepositoryItemForType(4), First);
  // This was the only entry of First, so the registry must also stop listening to it, which the
  // count of 0 below confirms.
  R.UnregisterForType(4, -1);
  EXPECT_EQ(R.RepositoryItemForType(4), Default);
  EXPECT_EQ(First->ListenerCount(), 0);
  R.UnregisterDefault(-1);
  EXPECT_EQ(R.RepositoryItemForType(4), nullptr);
}

// One item is put into several lists of one registry and then deleted. The registry must hear of
// it once and clear all of its entries, otherwise a later lookup would return a pointer to a freed
// item.
TEST_F(RegisteredItems, DestroyedItemLeavesEveryListAndLookupsFallBack) {
  TcxEditDBRegisteredRepositoryItems R;
  auto* Default = NewItem();
  auto* Shared = NewItem();
  R.RegisterDefault(-1, Default);
  R.RegisterForFieldType(ftDate, -1, Shared);
  // With the two field types, the lookup list and the currency list, Shared has four entries but
  // still a single listener.
  R.RegisterForFieldType(ftTime, -1, Shared);
  R.RegisterLookup(-1, Shared);
  R.RegisterCurrency(-1, Shared);
  EXPECT_EQ(R.RepositoryItemForFieldType(ftTime), Shared);
  EXPECT_EQ(R.LookupRepositoryItem(), Shared);

  // Removing one of its entries keeps the registry listening for the others.
  R.UnregisterForFieldType(ftDate, -1);
  // Three entries are left: ftTime, lookup and currency. The count is 1 and not 3, because the
  // registry listens once per item and not once per entry.
  EXPECT_EQ(Shared->ListenerCount(), 1);
  // The item is deleted directly, although a repository created it; the registry learns of this
  // through its listener.
  delete Shared;
  EXPECT_TRUE(R.LookupEntries().empty());
  EXPECT_TRUE(R.CurrencyEntries().empty());
  // With Shared gone from the typed list, the answer is the default item, just as for a type that
  // was never registered.
  EXPECT_EQ(R.RepositoryItemForFieldType(ftTime), Default);
  EXPECT_EQ(R.LookupRepositoryItem(), Default);
  EXPECT_EQ(R.CurrencyRepositoryItem(), Default);

  // With the default item gone too there is nothing left to fall back on, so lookups answer null,
  // also for a null field.
  delete Default;
  EXPECT_EQ(R.RepositoryItemForFieldType(ftTime), nullptr);
  EXPECT_EQ(R.RepositoryItemForField(nullptr), nullptr);
}

// Covers the opposite order of destruction to the test above: here the registry goes first and the
// item lives on.
TEST_F(RegisteredItems, RegistryLeavesItemsItOutlivesAlone) {
  auto* Item = NewItem();
  {
    // The inner block ends the life of the registry while Item still exists. Item is in two lists
    // but has one listener, and the destructor must remove it.
    TcxEditDBRegisteredRepositoryItems R;
    R.RegisterDefault(-1, Item);
    R.RegisterLookup(-1, Item);
    EXPECT_EQ(Item->ListenerCount(), 1);
  }
  // A freed registry is no longer told about the item (it would be a dangling listener).
  EXPECT_EQ(Item->ListenerCount(), 0);
  // Deleting the item now tells whoever still listens, so a listener left behind would be called
  // on a destroyed registry.
  delete Item;
}

// Clearing a dataset-field registry empties every one of its lists, the lookup and currency
// ones included, and leaves the items' listener lists.
TEST_F(RegisteredItems, ClearingEmptiesEveryListOfTheRegistry) {
  TcxEditDBRegisteredRepositoryItems R;
  auto* Default = NewItem();
  auto* Lookup = NewItem();
  auto* Money = NewItem();
  R.RegisterDefault(-1, Default);
  // Default is entered in two lists on purpose: its listener may go only when both entries are
  // gone, and clearing must get it to 0.
  R.RegisterForFieldType(ftDate, -1, Default);
  R.RegisterLookup(-1, Lookup);
  R.RegisterCurrency(-1, Money);
  R.ClearEntries();
  EXPECT_TRUE(R.DefaultEntries().empty());
  EXPECT_TRUE(R.TypedEntries().empty());
  EXPECT_TRUE(R.LookupEntries().empty());
  EXPECT_TRUE(R.CurrencyEntries().empty());
  // The default list was cleared as well, so these two lookups have no item to fall back on.
  EXPECT_EQ(R.LookupRepositoryItem(), nullptr);
  EXPECT_EQ(R.CurrencyRepositoryItem(), nullptr);
  for (auto* Item : {Default, Lookup, Money}) EXPECT_EQ(Item->ListenerCount(), 0);
}

// A field can fit several lists at once, and this test fixes which one wins: a lookup field goes
// by the lookup list whatever its data type, then a currency field by the currency list, and the
// rest by field type.
TEST_F(RegisteredItems, FieldsAreAnsweredByLookupThenCurrencyThenType) {
  TcxEditDBRegisteredRepositoryItems R;
  auto* Default = NewItem();
  auto* Lookup = NewItem();
  auto* Money = NewItem();
  auto* DateItem = NewItem();
  R.RegisterDefault(-1, Default);
  // LookupDate below is a date field too, so this entry would fit it. While the lookup list is
  // empty it must still get Default and not DateItem: a lookup field skips the type list and goes
  // straight to the default.
  R.RegisterForFieldType(ftDate, -1, DateItem);

  TDateField LookupDate;
  LookupDate.SetFieldKind(fkLookup);
  TFloatField Price;
  Price.SetCurrency(true);
  TCurrencyField Fee;
  TStringField Name;
  TDateField Day;
  // Empty lookup and currency lists fall back to the default item.
  EXPECT_EQ(R.RepositoryItemForField(&LookupDate), Default);
  EXPECT_EQ(R.RepositoryItemForField(&Price), Default);

  R.RegisterLookup(-1, Lookup);
  R.RegisterCurrency(-1, Money);
  // Fee gets Money without a call to SetCurrency, Name has no entry for its type, and a null field
  // counts as unknown, so the last two get Default.
  struct Case {
    const char* Name;
    TField* Field;
    TcxEditRepositoryItem* Expected;
  } Cases[] = {
      {"lookup of a date type", &LookupDate, Lookup},
      {"float with currency", &Price, Money},
      {"currency field", &Fee, Money},
      {"string", &Name, Default},
      {"date", &Day, DateItem},
      {"none", nullptr, Default},
  };
  for (const Case& C : Cases) EXPECT_EQ(R.RepositoryItemForField(C.Field), C.Expected) << C.Name;
  // The setting is read at each request. Once it is off, Price goes by its float type, which has
  // no entry here, and gets Default.
  Price.SetCurrency(false);
  EXPECT_EQ(R.RepositoryItemForField(&Price), Default);
}

// The currency test reads the field's own "currency" setting, wherever a field kind has one:
// float, BCD and aggregate fields; a field kind without it is never a currency field.
TEST(RegisteredItemsCurrency, EveryFieldWithACurrencySettingIsAsked) {
  TFloatField Float;
  TCurrencyField Money;
  TBCDField Bcd;
  TAggregateField Total;
  TIntegerField Count;
  TStringField Name;
  struct Case {
    const char* Name;
    TField* Field;
    // The table holds plain TField pointers, so each row brings its own setter call on the
    // concrete class. The lambdas capture the fields by reference, which holds because both live
    // until the end of the test.
    std::function<void(bool)> Set;
  } Cases[] = {
      {"float", &Float, [&](bool V) { Float.SetCurrency(V); }},
      {"bcd", &Bcd, [&](bool V) { Bcd.SetCurrency(V); }},
      {"aggregate", &Total, [&](bool V) { Total.SetCurrency(V); }},
  };
  for (const Case& C : Cases) {
    // Both states are written and tested, so neither a constant answer nor one taken from the
    // class alone would pass.
    C.Set(true);
    EXPECT_TRUE(IsCurrencyField(C.Field)) << C.Name;
    C.Set(false);
    EXPECT_FALSE(IsCurrencyField(C.Field)) << C.Name;
  }
  EXPECT_TRUE(IsCurrencyField(&Money)) << "a currency field is born with the setting on";
  EXPECT_FALSE(IsCurrencyField(&Count));
  EXPECT_FALSE(IsCurrencyField(&Name));
  // A null field is answered with false, so callers need not test for it first.
  EXPECT_FALSE(IsCurrencyField(nullptr));
}

// Works on the registries shared by the whole process, with the registrations they are filled
// with. What it changes there outlasts the test unless undone, which is why the value-type
// registry is freed and built again at the end.
TEST(DefaultRegistrations, ValueTypesAndFieldTypesGetTheirEditorKinds) {
  auto* Data = GetEditDataRegisteredRepositoryItems();
  // Asking twice must give the same object; a registry made per call would lose what callers had
  // registered.
  EXPECT_EQ(Data, GetEditDataRegisteredRepositoryItems());
  // A missing item gives a null class, so an absent registration shows up as a failed comparison
  // and not as a crash.
  auto KindOf = [](TcxEditRepositoryItem* Item) { return Item ? Item->Properties()->ClassType() : nullptr; };
  EXPECT_EQ(KindOf(Data->RepositoryItemForValueType(TcxBooleanValueType)), TcxCheckBoxProperties::StaticClass());
  struct ValueCase {
    // A null type is allowed and gets the text editor, the same kind that Boolean values fall back
    // to further down.
    TcxValueTypeClass Type;
    TClass Kind;
  } ValueCases[] = {
      {TcxIntegerValueType, TcxTextEditProperties::StaticClass()},
      {nullptr, TcxTextEditProperties::StaticClass()},
      {TcxCurrencyValueType, TcxCurrencyEditProperties::StaticClass()},
      {TcxFMTBcdValueType, TcxCurrencyEditProperties::StaticClass()},
      {TcxDateTimeValueType, TcxDateEditProperties::StaticClass()},
      {TcxSQLTimeStampValueType, TcxDateEditProperties::StaticClass()},
  };
  for (size_t I = 0; I < std::size(ValueCases); ++I)
    EXPECT_EQ(KindOf(Data->RepositoryItemForValueType(ValueCases[I].Type)), ValueCases[I].Kind) << "case " << I;
  // Currency and FMTBcd values share the kind but get separate items.
  EXPECT_NE(Data->RepositoryItemForValueType(TcxCurrencyValueType), Data->RepositoryItemForValueType(TcxFMTBcdValueType));

  auto* DB = GetEditDBRegisteredRepositoryItems();
  struct Case {
    // ftCurrency expects the mask editor because RepositoryItemForFieldType looks at the type
    // alone. The currency list comes into play only when a field is passed, as with Price below.
    TFieldType Type;
    TClass Kind;
  } Cases[] = {
      {ftString, TcxMaskEditProperties::StaticClass()},  {ftInteger, TcxMaskEditProperties::StaticClass()},
      {ftAutoInc, TcxMaskEditProperties::StaticClass()}, {ftBoolean, TcxCheckBoxProperties::StaticClass()},
      {ftMemo, TcxMemoProperties::StaticClass()},        {ftUnknown, TcxMaskEditProperties::StaticClass()},
      {ftGraphic, TcxImageProperties::StaticClass()},    {ftDate, TcxDateEditProperties::StaticClass()},
      {ftDateTime, TcxDateEditProperties::StaticClass()}, {ftTimeStamp, TcxDateEditProperties::StaticClass()},
      {ftTime, TcxTimeEditProperties::StaticClass()},     {ftBlob, TcxBlobEditProperties::StaticClass()},
      {ftBytes, TcxBlobEditProperties::StaticClass()},    {ftFmtMemo, TcxBlobEditProperties::StaticClass()},
      {ftDBaseOle, TcxBlobEditProperties::StaticClass()}, {ftTypedBinary, TcxBlobEditProperties::StaticClass()},
      {ftCurrency, TcxMaskEditProperties::StaticClass()}, {ftFMTBcd, TcxMaskEditProperties::StaticClass()},
  };
  for (const Case& C : Cases) EXPECT_EQ(KindOf(DB->RepositoryItemForFieldType(C.Type)), C.Kind) << int(C.Type);
  // A float field marked as currency gets the currency item; unmarked, the default mask item.
  TFloatField Price;
  Price.SetCurrency(true);
  EXPECT_EQ(KindOf(DB->RepositoryItemForField(&Price)), TcxCurrencyEditProperties::StaticClass());
  Price.SetCurrency(false);
  EXPECT_EQ(KindOf(DB->RepositoryItemForField(&Price)), TcxMaskEditProperties::StaticClass());
  // Two keys of one kind get separate items.
  EXPECT_NE(DB->RepositoryItemForFieldType(ftBoolean), Data->RepositoryItemForValueType(TcxBooleanValueType));
  // The items live in the default repository.
  EXPECT_EQ(DB->RepositoryItemForFieldType(ftMemo)->Repository(), cxDefaultEditRepository());
  // A lookup field of a date type gets the lookup combo box: a headerless list without lines.
  TDateField LookupDate;
  LookupDate.SetFieldKind(fkLookup);
  auto* Lookup = DB->RepositoryItemForField(&LookupDate);
  // Stops the test here on a wrong kind, since the static_cast on the next line relies on it.
  ASSERT_EQ(KindOf(Lookup), TcxLookupComboBoxProperties::StaticClass());
  auto* LP = static_cast<TcxLookupComboBoxProperties*>(Lookup->Properties());
  EXPECT_EQ(LP->ListOptions()->GridLines(), glNone);
  EXPECT_FALSE(LP->ListOptions()->ShowHeader());
  EXPECT_EQ(LP->DropDownListStyle(), lsEditFixedList);

  // Destroying the Boolean item makes Boolean values fall back to the text item.
  delete Data->RepositoryItemForValueType(TcxBooleanValueType);
  // Data is the shared registry, so this loss would show in every later lookup of Boolean values
  // until the registry is freed.
  EXPECT_EQ(KindOf(Data->RepositoryItemForValueType(TcxBooleanValueType)), TcxTextEditProperties::StaticClass());
  // Freed and asked again: a fresh registry with fresh registrations.
  FreeEditDataRegisteredRepositoryItems();
  // The registry is asked for again and Data is not reused, because that pointer refers to the
  // freed object.
  EXPECT_EQ(KindOf(GetEditDataRegisteredRepositoryItems()->RepositoryItemForValueType(TcxBooleanValueType)),
            TcxCheckBoxProperties::StaticClass());
}

TEST(RepositoryItemKinds, PropertiesAreOfTheKindAndWritingCopiesIntoThem) {
  TcxEditRepository Repository;
  auto* Item = static_cast<TcxEditRepositoryMemoItem*>(Repository.CreateItem(TcxEditRepositoryMemoItem::StaticClass()));
  // The pointer is kept to show below that SetProperties fills the existing object and does not
  // put another in its place.
  TcxMemoProperties* Stored = Item->Properties();
  ASSERT_NE(Stored, nullptr);
  // Source belongs to the test and is gone at its end, so the item must take over its values and
  // not the object.
  auto Source = TcxCustomEditProperties::Create(TcxMemoProperties::StaticClass(), nullptr);
  static_cast<TcxMemoProperties*>(Source.get())->SetWordWrap(false);
  Item->SetProperties(Source.get());
  EXPECT_EQ(Item->Properties(), Stored);
  EXPECT_FALSE(Stored->WordWrap());
  // Items can be made by class name, as a form reader does.
  TClass Found = GetClass("TcxEditRepositoryCheckBoxItem");
  // A name that is not found gives null, and the test must stop before passing that to CreateItem.
  ASSERT_NE(Found, nullptr);
  auto* Check = Repository.CreateItem(Found);
  EXPECT_EQ(Check->Properties()->ClassType(), TcxCheckBoxProperties::StaticClass());
}

// Forms, the inspector and scripts see an item's properties by the class its Properties is
// published as: each kind publishes it as its own properties class.
TEST(RepositoryItemKinds, EachKindPublishesPropertiesAsItsOwnClass) {
  // Pairs an item class with the properties class it must publish. A new item kind needs a row
  // here to be covered by the loop below.
  const std::pair<TClass, TClass> Kinds[] = {
      {TcxEditRepositoryTextItem::StaticClass(), TcxTextEditProperties::StaticClass()},
      {TcxEditRepositoryButtonItem::StaticClass(), TcxButtonEditProperties::StaticClass()},
      {TcxEditRepositoryImageItem::StaticClass(), TcxImageProperties::StaticClass()},
      {TcxEditRepositoryComboBoxItem::StaticClass(), TcxComboBoxProperties::StaticClass()},
      {TcxEditRepositoryMaskItem::StaticClass(), TcxMaskEditProperties::StaticClass()},
      {TcxEditRepositoryPopupItem::StaticClass(), TcxPopupEditProperties::StaticClass()},
      {TcxEditRepositoryCalcItem::StaticClass(), TcxCalcEditProperties::StaticClass()},
      {TcxEditRepositoryDateItem::StaticClass(), TcxDateEditProperties::StaticClass()},
      {TcxEditRepositoryCurrencyItem::StaticClass(), TcxCurrencyEditProperties::StaticClass()},
      {TcxEditRepositorySpinItem::StaticClass(), TcxSpinEditProperties::StaticClass()},
      {TcxEditRepositoryMemoItem::StaticClass(), TcxMemoProperties::StaticClass()},
      {TcxEditRepositoryImageComboBoxItem::StaticClass(), TcxImageComboBoxProperties::StaticClass()},
      {TcxEditRepositoryBlobItem::StaticClass(), TcxBlobEditProperties::StaticClass()},
      {TcxEditRepositoryCheckBoxItem::StaticClass(), TcxCheckBoxProperties::StaticClass()},
      {TcxEditRepositoryTimeItem::StaticClass(), TcxTimeEditProperties::StaticClass()},
      {TcxEditRepositoryMRUItem::StaticClass(), TcxMRUEditProperties::StaticClass()},
      {TcxEditRepositoryHyperLinkItem::StaticClass(), TcxHyperLinkEditProperties::StaticClass()},
      {TcxEditRepositoryRadioGroupItem::StaticClass(), TcxRadioGroupProperties::StaticClass()},
      {TcxEditRepositoryLookupComboBoxItem::StaticClass(), TcxLookupComboBoxProperties::StaticClass()},
  };
  TcxEditRepository Repository;
  for (const auto& [ItemClass, PropertiesClass] : Kinds) {
    SCOPED_TRACE(ItemClass->Name);
    PPropInfo Info = GetPropInfo(ItemClass, "Properties");
    ASSERT_NE(Info, nullptr);
    // The kind is checked first because the class of a property has a meaning only when it holds
    // an object. Both ASSERTs end the whole test, so the kinds after a failing one are not looked
    // at.
    ASSERT_EQ(Info->Kind(), tkClass);
    EXPECT_EQ(Info->PropType->ClassType, PropertiesClass);
    // Read through the published property: the item's own object; written: copied into it.
    TcxEditRepositoryItem* Item = Repository.CreateItem(ItemClass);
    TObject* Stored = GetObjectProp(Item, Info);
    EXPECT_EQ(Stored, Item->Properties());
    auto Source = TcxCustomEditProperties::Create(PropertiesClass, nullptr);
    // ReadOnly is set through the common base class, so one setting serves to show the copying for
    // all the kinds.
    Source->SetReadOnly(true);
    SetObjectProp(Item, Info, Source.get());
    // The same object must still be there after writing. Had the item stored Source itself, it
    // would point to a freed object once this pass of the loop ends.
    EXPECT_EQ(GetObjectProp(Item, Info), Stored);
    EXPECT_TRUE(Item->Properties()->GetReadOnly());
  }
}

}  // namespace
