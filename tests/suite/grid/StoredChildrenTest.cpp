// A table view's stored children for a layout store: its columns, its footer and default
// group summaries and its summary groups with their items and links, listed under the
// names a layout keeps them by, made anew from those names in an empty view, and dropped.
// A small store in this file writes a view's layout to a component stream (each object's
// published properties, its named settings and its children) and reads it back into a
// fresh grid, which then computes the same summaries.
#include "GridFixture.h"

#include <set>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "suite/data/cxDataSummary.h"
#include "suite/grid/cxGridDBBandedTableView.h"

namespace {

using gridtest::PlaceGrid;

// ---------------------------------------------------------------- a small layout store

// One object: its class and stored name, its published properties (not for a view: the
// store keeps only a view's settings and children; none at all without APublished), its
// named settings, its children.
void WriteStored(TWriter& W, TObject* AObject, const String& AName, bool APublished = true) {
  W.WriteString(AObject->ClassName());
  W.WriteString(AName);
  W.WriteListBegin();
  if (auto* P = dynamic_cast<TPersistent*>(AObject); APublished && P && !dynamic_cast<TcxCustomGridView*>(AObject))
    W.WriteProperties(P);
  W.WriteListEnd();
  W.WriteListBegin();
  if (auto* Stored = dynamic_cast<IcxStoredObject*>(AObject)) {
    std::vector<String> Names;
    Stored->GetStoredProperties(Names);
    for (const String& Name : Names) {
      W.WriteString(Name);
      W.WriteVariant(Stored->GetStoredPropertyValue(Name));
    }
  }
  W.WriteListEnd();
  W.WriteListBegin();
  if (auto* Parent = dynamic_cast<IcxStoredParent*>(AObject)) {
    std::vector<TcxStoredChild> Children;
    Parent->GetStoredChildren(Children);
    for (const TcxStoredChild& Child : Children) WriteStored(W, Child.Object, Child.Name, APublished);
  }
  W.WriteListEnd();
}

void ReadStoredInto(TReader& R, TObject* AObject);

// The children of AParent: found by name, else made by the parent; a record the parent
// makes nothing of is read past. Children the layout does not hold are dropped, the last
// listed first (a summary group after its items and links).
void ReadStoredChildren(TReader& R, IcxStoredParent* AParent) {
  R.ReadListBegin();
  std::set<TObject*> Read;
  while (!R.EndOfList()) {
    String ClassName = R.ReadString(), Name = R.ReadString();
    TObject* Child = nullptr;
    if (AParent) {
      std::vector<TcxStoredChild> Children;
      AParent->GetStoredChildren(Children);
      for (const TcxStoredChild& C : Children)
        if (C.Name == Name) Child = C.Object;
      if (!Child) Child = AParent->CreateStoredChild(Name, ClassName);
    }
    if (Child) Read.insert(Child);
    ReadStoredInto(R, Child);
  }
  R.ReadListEnd();
  if (!AParent) return;
  std::vector<TcxStoredChild> Children;
  AParent->GetStoredChildren(Children);
  for (auto It = Children.rbegin(); It != Children.rend(); ++It)
    if (!Read.count(It->Object)) AParent->DeleteStoredChild(It->Name, It->Object);
}

// The record after its class and name; AObject none: read past it.
void ReadStoredInto(TReader& R, TObject* AObject) {
  R.ReadListBegin();
  auto* P = dynamic_cast<TPersistent*>(AObject);
  while (!R.EndOfList())
    if (P)
      R.ReadProperty(P);
    else {
      R.ReadStr();
      R.SkipValue();
    }
  R.ReadListEnd();
  R.ReadListBegin();
  auto* Stored = dynamic_cast<IcxStoredObject*>(AObject);
  while (!R.EndOfList()) {
    String Name = R.ReadString();
    Variant Value = R.ReadVariant();
    if (Stored) Stored->SetStoredPropertyValue(Name, Value);
  }
  R.ReadListEnd();
  ReadStoredChildren(R, dynamic_cast<IcxStoredParent*>(AObject));
}

String SaveLayout(TcxCustomGridView* AView, bool APublished = true) {
  TMemoryStream Stream;
  {
    TWriter W(&Stream);
    WriteStored(W, AView, AView->GetStoredObjectName(), APublished);
  }
  String Bytes(size_t(Stream.Size()), '\0');
  Stream.SetPosition(0);
  Stream.ReadBuffer(Bytes.data(), Stream.Size());
  return Bytes;
}

void RestoreLayout(TcxCustomGridView* AView, const String& ABytes) {
  TMemoryStream Stream;
  Stream.WriteBuffer(ABytes.data(), int(ABytes.size()));
  Stream.SetPosition(0);
  TReader R(&Stream);
  R.ReadString();
  R.ReadString();
  AView->BeginUpdate();
  ReadStoredInto(R, AView);
  AView->AfterRestoring();
  AView->EndUpdate();
}

// ---------------------------------------------------------------- fixture

class StoredChildrenTest : public gridtest::GridFixture {
protected:
  TcxGridDBTableView* Copy = nullptr;
  TcxGridLevel* CopyLevel = nullptr;
  std::vector<std::pair<TcxCustomGridView*, TcxGridLevel*>> BandedViews;

  void SetUp() override {
    MakeGrid(12);
    View->SetStoredPropertyGroups(TcxCustomGridView::spgSummary);
  }
  void TearDown() override {
    delete Copy;
    delete CopyLevel;
    for (auto [V, L] : BandedViews) {
      delete V;
      delete L;
    }
    GridFixture::TearDown();
  }
  TcxDataSummary* Summary(TcxCustomGridTableView* AView) const { return AView->DataController()->Summary(); }
  TcxCustomGridTableItem* LinkOf(TcxCustomDataSummaryItem* AItem) const {
    return dynamic_cast<TcxCustomGridTableItem*>(AItem->GetItemLink());
  }
  std::vector<String> ChildNames(TcxCustomGridTableView* AView) const {
    std::vector<TcxStoredChild> Children;
    AView->GetStoredChildren(Children);
    std::vector<String> Names;
    for (const TcxStoredChild& C : Children) Names.push_back(C.Name);
    return Names;
  }
  // Footer: sum of the prices (0.00 format), count of the names; default group summary:
  // maximum price; a summary group for the grouping by city with an average and a
  // minimum of the prices; only non-null values counted.
  void AddSummaries() {
    TcxDataSummary* S = Summary(View);
    S->BeginUpdate();
    TcxDataSummaryItem* Total = S->FooterSummaryItems()->Add();
    Total->SetItemLink(View->Columns(3));
    Total->SetKind(skSum);
    Total->SetFormat("Total 0.00");
    TcxDataSummaryItem* Count = S->FooterSummaryItems()->Add();
    Count->SetItemLink(View->Columns(1));
    Count->SetKind(skCount);
    TcxDataSummaryItem* Dearest = S->DefaultGroupSummaryItems()->Add();
    Dearest->SetItemLink(View->Columns(3));
    Dearest->SetKind(skMax);
    Dearest->SetFormat("max 0");
    TcxDataSummaryGroup* ByCity = S->SummaryGroups()->Add();
    ByCity->Links()->Add()->SetItemLink(View->Columns(2));
    TcxDataSummaryItem* Average = ByCity->SummaryItems()->Add();
    Average->SetItemLink(View->Columns(3));
    Average->SetKind(skAverage);
    Average->SetFormat("avg 0.0");
    TcxDataSummaryItem* Cheapest = ByCity->SummaryItems()->Add();
    Cheapest->SetItemLink(View->Columns(3));
    Cheapest->SetKind(skMin);
    Cheapest->SetPosition(spFooter);
    S->SetOptions(TcxSummaryOptions{soNullIgnore});
    S->EndUpdate();
  }
  // A second grid on the same tours, its view without columns or summaries; with the form
  // as the view's owner its columns are components of the form.
  void MakeEmptyCopy(TComponent* AOwner = nullptr) {
    TcxGrid* CopyGrid;
    std::tie(CopyGrid, CopyLevel, Copy) = PlaceGrid<TcxGridDBTableView>(Form.get(), 10, 300, 380, 200);
    if (AOwner) {
      delete Copy;
      Copy = TcxCustomGridView::Create<TcxGridDBTableView>(AOwner);
      CopyLevel->SetGridView(Copy);
    }
    Copy->DataController()->SetDataSource(&Source);
    Copy->SetStoredPropertyGroups(TcxCustomGridView::spgSummary);
  }
  // A banded view of the tours on its own grid, without bands or columns.
  TcxGridDBBandedTableView* MakeBandedView(int ATop) {
    auto [G, L, V] = PlaceGrid<TcxGridDBBandedTableView>(Form.get(), 400, ATop, 380, 200);
    (void)G;
    BandedViews.push_back({V, L});
    V->DataController()->SetDataSource(&Source);
    V->SetStoredPropertyGroups(TcxCustomGridView::spgSummary);
    return V;
  }
  // Grouped by city: the texts of the group rows (each with its group summaries).
  std::vector<String> GroupRowTexts(TcxGridDBTableView* AView) {
    AView->Columns(2)->SetGroupIndex(0);
    H.RunUntilIdle();
    std::vector<String> Texts;
    TcxCustomDataController* DC = AView->DataController();
    for (int I = 0; I < DC->GetRowCount(); ++I) Texts.push_back(Summary(AView)->GetGroupRowSummaryText(I));
    return Texts;
  }
};

TEST_F(StoredChildrenTest, TheChildrenAreTheItemsThenTheSummariesWhenTheirGroupIsStored) {
  AddSummaries();
  Summary(View)->SummaryGroups()->Items(0)->Links()->Add()->SetItemLink(View->Columns(0));
  const std::vector<String> Items{"0", "1", "2", "3"};
  std::vector<String> Expected = Items;
  for (const char* Name : {"FooterSummaryItem0", "FooterSummaryItem1", "DefaultGroupSummaryItem0", "SummaryGroup0",
                           "SummaryGroup0_Item0", "SummaryGroup0_Item1", "SummaryGroup0_Link0", "SummaryGroup0_Link1"})
    Expected.push_back(Name);
  EXPECT_EQ(ChildNames(View), Expected);
  std::vector<TcxStoredChild> Children;
  View->GetStoredChildren(Children);
  EXPECT_EQ(Children[2].Object, View->Columns(2));
  ASSERT_EQ(Children.size(), Expected.size());
  EXPECT_EQ(Children[5].Object, Summary(View)->FooterSummaryItems()->Items(1));
  EXPECT_EQ(Children[7].Object, Summary(View)->SummaryGroups()->Items(0));
  EXPECT_EQ(Children[9].Object, Summary(View)->SummaryGroups()->Items(0)->SummaryItems()->Items(1));
  EXPECT_EQ(Children[11].Object, Summary(View)->SummaryGroups()->Items(0)->Links()->Items(1));
  std::vector<String> Names;
  View->GetStoredProperties(Names);
  EXPECT_EQ(Names.back(), "SummaryOptions");
  EXPECT_EQ(VarToStr(View->GetStoredPropertyValue("SummaryOptions")), "[soNullIgnore]");

  // Without the summary group: the items only, and no "SummaryOptions".
  View->SetStoredPropertyGroups(0);
  EXPECT_EQ(ChildNames(View), Items);
  Names.clear();
  View->GetStoredProperties(Names);
  EXPECT_EQ(std::count(Names.begin(), Names.end(), String("SummaryOptions")), 0);
  EXPECT_EQ(View->CreateStoredChild("FooterSummaryItem2", "TcxGridDBTableSummaryItem"), nullptr);
  EXPECT_EQ(Summary(View)->FooterSummaryItems()->Count(), 2);
}

// A summary names its column by the column's stored name (its ID); a name no item has
// leaves it unbound.
TEST_F(StoredChildrenTest, ASummaryStoresItsColumnByTheColumnsStoredName) {
  AddSummaries();
  TcxDataSummaryGroup* ByCity = Summary(View)->SummaryGroups()->Items(0);
  auto* Total = dynamic_cast<IcxStoredObject*>(Summary(View)->FooterSummaryItems()->Items(0));
  auto* Link = dynamic_cast<IcxStoredObject*>(ByCity->Links()->Items(0));
  ASSERT_NE(Total, nullptr);
  ASSERT_NE(Link, nullptr);
  std::vector<String> Names;
  EXPECT_TRUE(Total->GetStoredProperties(Names));
  EXPECT_EQ(Names, std::vector<String>{"Column"});
  EXPECT_EQ(Total->GetStoredObjectName(), "");
  EXPECT_EQ(VarToStr(Total->GetStoredPropertyValue("Column")), "3");
  // The group link names its column by the Name; this column has none, so by its ID.
  EXPECT_EQ(VarToStr(Link->GetStoredPropertyValue("Column")), "2");
  // A column removed and added again has a new ID: the name follows the ID, not the index.
  View->DataController()->Summary()->BeginUpdate();
  Total->SetStoredPropertyValue("Column", Variant(String("1")));
  Link->SetStoredPropertyValue("Column", Variant(String("0")));
  View->DataController()->Summary()->EndUpdate();
  EXPECT_EQ(LinkOf(Summary(View)->FooterSummaryItems()->Items(0)), View->Columns(1));
  EXPECT_EQ(LinkOf(ByCity->Links()->Items(0)), View->Columns(0));
  for (const Variant& Unknown : {Variant(String("9")), Variant(String("")), Variant(String("Price")), Null()}) {
    Link->SetStoredPropertyValue("Column", Unknown);
    EXPECT_EQ(LinkOf(ByCity->Links()->Items(0)), nullptr);
    Link->SetStoredPropertyValue("Column", Variant(String("2")));
    EXPECT_EQ(LinkOf(ByCity->Links()->Items(0)), View->Columns(2));
  }
  // An unbound summary stores an empty name; other names are ignored.
  Summary(View)->FooterSummaryItems()->Items(1)->SetItemLink(nullptr);
  auto* Count = dynamic_cast<IcxStoredObject*>(Summary(View)->FooterSummaryItems()->Items(1));
  EXPECT_EQ(VarToStr(Count->GetStoredPropertyValue("Column")), "");
  EXPECT_TRUE(Count->GetStoredPropertyValue("Kind").IsNull());
  Total->SetStoredPropertyValue("Kind", Variant(String("3")));
  EXPECT_EQ(Summary(View)->FooterSummaryItems()->Items(0)->Kind(), skSum);
}

// A summary group's link names its column by the column's Name even where the view stores
// its items by ID, and reads back the first item of that Name; a layout written with the
// column's ID still reads, and an empty text binds no column (not the first unnamed one).
TEST_F(StoredChildrenTest, AGroupLinkStoresItsColumnByTheColumnsName) {
  View->SetStoreItemsByID(true);
  View->Columns(2)->SetName("colCity");
  View->Columns(3)->SetName("colPrice");
  AddSummaries();
  TcxDataSummaryGroup* ByCity = Summary(View)->SummaryGroups()->Items(0);
  auto* Link = dynamic_cast<IcxStoredObject*>(ByCity->Links()->Items(0));
  auto* Total = dynamic_cast<IcxStoredObject*>(Summary(View)->FooterSummaryItems()->Items(0));
  ASSERT_NE(Link, nullptr);
  ASSERT_NE(Total, nullptr);
  EXPECT_EQ(VarToStr(Link->GetStoredPropertyValue("Column")), "colCity");
  // A summary item keeps naming its column by the stored name.
  EXPECT_EQ(VarToStr(Total->GetStoredPropertyValue("Column")), "3");
  struct Case {
    const char* Name;
    Variant Stored;
    int Column;  // -1: unbound
  };
  const Case Cases[] = {
      {"by Name", Variant(String("colPrice")), 3},
      {"an old layout's ID", Variant(String("2")), 2},
      {"the ID of an unnamed column", Variant(String("1")), 1},
      {"a Name no item has", Variant(String("colTotal")), -1},
      {"empty", Variant(String("")), -1},
      {"null", Null(), -1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Link->SetStoredPropertyValue("Column", Variant(String("colCity")));
    ASSERT_EQ(LinkOf(ByCity->Links()->Items(0)), View->Columns(2));
    Link->SetStoredPropertyValue("Column", C.Stored);
    EXPECT_EQ(LinkOf(ByCity->Links()->Items(0)), C.Column < 0 ? nullptr : View->Columns(C.Column));
  }
  // Bound to a column without a Name the link stores its ID, so that it reads back.
  ByCity->Links()->Items(0)->SetItemLink(View->Columns(1));
  EXPECT_EQ(VarToStr(Link->GetStoredPropertyValue("Column")), "1");
}

// What each stored name makes in a view that lacks it; names it makes nothing of give none
// and leave the summaries as they were.
TEST_F(StoredChildrenTest, ChildrenAreMadeFromTheirStoredNames) {
  AddSummaries();
  TcxDataSummary* S = Summary(View);
  TcxDataSummaryGroup* ByCity = S->SummaryGroups()->Items(0);
  struct Case {
    const char* Name;
    TCollection* Into;  // none: nothing is made
  } Cases[] = {
      {"FooterSummaryItem2", S->FooterSummaryItems()},
      {"FooterSummaryItemX", S->FooterSummaryItems()},  // the prefix decides
      {"DefaultGroupSummaryItem1", S->DefaultGroupSummaryItems()},
      {"SummaryGroup0_Item2", ByCity->SummaryItems()},
      {"SummaryGroup0_Link1", ByCity->Links()},
      {"SummaryGroup5", S->SummaryGroups()},  // a group: whatever its number
      {"SummaryGroup3_Item1", nullptr},        // no group 3
      {"SummaryGroup9_Link0", nullptr},
      {"SummaryGroup", nullptr},  // no number
      {"SummaryGroup_Item0", nullptr},
      {"SummaryGroupX_Item0", nullptr},
      {"SummaryGroup-1_Item0", nullptr},
      {"Band0", nullptr},
      {"", nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Counts = [&] {
      std::vector<int> N{S->FooterSummaryItems()->Count(), S->DefaultGroupSummaryItems()->Count(),
                         S->SummaryGroups()->Count(), View->ItemCount()};
      for (int I = 0; I < S->SummaryGroups()->Count(); ++I) {
        N.push_back(S->SummaryGroups()->Items(I)->SummaryItems()->Count());
        N.push_back(S->SummaryGroups()->Items(I)->Links()->Count());
      }
      return N;
    };
    std::vector<int> Before = Counts();
    int Count = C.Into ? C.Into->Count() : 0;
    TObject* Made = View->CreateStoredChild(C.Name, "TcxGridDBTableSummaryItem");
    if (!C.Into) {
      EXPECT_EQ(Made, nullptr);
      EXPECT_EQ(Counts(), Before);
      continue;
    }
    ASSERT_NE(Made, nullptr);
    ASSERT_EQ(C.Into->Count(), Count + 1);
    EXPECT_EQ(Made, C.Into->Items(Count));
  }
  // A group made from its name gets its items and links from theirs.
  ASSERT_EQ(S->SummaryGroups()->Count(), 2);
  EXPECT_NE(View->CreateStoredChild("SummaryGroup1_Item0", "TcxGridDBTableSummaryItem"), nullptr);
  EXPECT_EQ(S->SummaryGroups()->Items(1)->SummaryItems()->Count(), 1);
}

// An item is made for the view's item class only, and takes the ID it was stored under
// when that is free.
TEST_F(StoredChildrenTest, AnItemIsMadeForTheItemClassUnderItsStoredID) {
  EXPECT_EQ(View->CreateStoredChild("7", "TcxGridColumn"), nullptr);  // not this view's class
  EXPECT_EQ(View->CreateStoredChild("7", "TcxGridBandedColumn"), nullptr);
  ASSERT_EQ(View->ItemCount(), 4);
  auto* Seven = dynamic_cast<TcxGridDBColumn*>(View->CreateStoredChild("7", "TcxGridDBColumn"));
  ASSERT_NE(Seven, nullptr);
  EXPECT_EQ(View->Items(4), Seven);
  EXPECT_EQ(Seven->ID(), 7);
  EXPECT_EQ(View->FindItemByStoredName("7"), Seven);
  // Its stored index puts it in its place.
  Seven->SetStoredPropertyValue("Index", Variant(std::int32_t(1)));
  EXPECT_EQ(View->Items(1), Seven);
  EXPECT_EQ(Seven->GetStoredPropertyValue("Index").AsInteger(), 1);
  // The next item made in code does not take an ID already in use.
  EXPECT_EQ(View->CreateColumn()->ID(), 8);
  // A taken or malformed ID: the item keeps the one it was given.
  for (const char* Name : {"2", "x", "", "3_Item0"}) {
    SCOPED_TRACE(Name);
    auto* Item = dynamic_cast<TcxCustomGridTableItem*>(View->CreateStoredChild(Name, "TcxGridDBColumn"));
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(View->FindItemByID(Item->ID()), Item);
    EXPECT_GE(Item->ID(), 9);
  }
}

// A view that stores its items by name knows each by its Name (an unnamed one by its ID),
// makes a missing one under the stored name, and its summaries name their columns so; a
// layout written so reads back into a view of no columns with the same names and links.
TEST_F(StoredChildrenTest, AViewStoringItemsByNameKnowsThemByTheirNames) {
  EXPECT_FALSE(View->StoreItemsByID());  // by name unless a store asks for IDs
  View->Columns(0)->SetName("colId");
  View->Columns(2)->SetName("colCity");
  AddSummaries();
  const std::vector<String> Items = {"colId", "1", "colCity", "3"};
  std::vector<String> Names = ChildNames(View);
  ASSERT_GE(Names.size(), Items.size());
  EXPECT_EQ(std::vector<String>(Names.begin(), Names.begin() + 4), Items);
  EXPECT_EQ(View->FindItemByStoredName("colCity"), View->Columns(2));
  EXPECT_EQ(View->FindItemByStoredName("2"), nullptr);
  EXPECT_EQ(View->FindItemByStoredName("3"), View->Columns(3));
  auto* Link = dynamic_cast<IcxStoredObject*>(Summary(View)->SummaryGroups()->Items(0)->Links()->Items(0));
  ASSERT_NE(Link, nullptr);
  EXPECT_EQ(VarToStr(Link->GetStoredPropertyValue("Column")), "colCity");

  String Bytes = SaveLayout(View);
  MakeEmptyCopy();
  Copy->SetStoreItemsByID(false);
  RestoreLayout(Copy, Bytes);
  ASSERT_EQ(Copy->ItemCount(), 4);
  const std::vector<String> Restored = {"colId", "", "colCity", ""};
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Copy->Columns(I)->Name(), Restored[size_t(I)]);
    EXPECT_EQ(Copy->Columns(I)->DataBinding()->FieldName(), View->Columns(I)->DataBinding()->FieldName());
  }
  EXPECT_EQ(Copy->Columns(1)->ID(), 1);  // an unnamed one came back under its ID
  ASSERT_EQ(Summary(Copy)->SummaryGroups()->Count(), 1);
  EXPECT_EQ(LinkOf(Summary(Copy)->SummaryGroups()->Items(0)->Links()->Items(0)), Copy->Columns(2));

  // Stored by ID again, the names are ignored: a name is no ID.
  View->SetStoreItemsByID(true);
  EXPECT_EQ(View->Columns(0)->GetStoredObjectName(), "0");
  auto* Made = dynamic_cast<TcxCustomGridTableItem*>(View->CreateStoredChild("colPrice", "TcxGridDBColumn"));
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->Name(), "");
}

// A layout read into a view of a form where another component already has the name of one
// of its columns: that column comes back unnamed, and the columns after it, their settings
// and the summaries are read all the same.
TEST_F(StoredChildrenTest, ANameTakenOnTheFormLeavesTheColumnUnnamedAndTheRestOfTheLayoutRead) {
  View->Columns(0)->SetName("colId");
  View->Columns(2)->SetName("colCity");
  View->Columns(3)->SetName("colPrice");
  AddSummaries();
  View->Columns(2)->SetVisible(false);
  // The columns' stored settings only: a name reaches a new column by its stored name alone.
  const String Bytes = SaveLayout(View, false);
  TEdit* Taken = PlaceOtherEdit();
  Taken->SetName("colCity");
  MakeEmptyCopy(Form.get());
  RestoreLayout(Copy, Bytes);

  ASSERT_EQ(Copy->ItemCount(), 4);
  const struct {
    const char* Name;
    bool Visible;
  } Expected[] = {{"colId", true}, {"", true}, {"", false}, {"colPrice", true}};
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Copy->Columns(I)->Name(), Expected[I].Name);
    EXPECT_EQ(Copy->Columns(I)->Visible(), Expected[I].Visible);
    EXPECT_EQ(Copy->Columns(I)->Owner(), Form.get());
  }
  EXPECT_EQ(Form->FindComponent("colCity"), Taken);
  EXPECT_EQ(Form->FindComponent("colPrice"), Copy->Columns(3));
  // The summaries after the columns, on the columns found by their stored names.
  TcxDataSummary* S = Summary(View);
  TcxDataSummary* T = Summary(Copy);
  ASSERT_EQ(T->FooterSummaryItems()->Count(), S->FooterSummaryItems()->Count());
  for (int I = 0; I < S->FooterSummaryItems()->Count(); ++I) {
    SCOPED_TRACE(I);
    ASSERT_NE(LinkOf(T->FooterSummaryItems()->Items(I)), nullptr);
    EXPECT_EQ(LinkOf(T->FooterSummaryItems()->Items(I))->Index(), LinkOf(S->FooterSummaryItems()->Items(I))->Index());
  }
  EXPECT_EQ(T->DefaultGroupSummaryItems()->Count(), S->DefaultGroupSummaryItems()->Count());
  ASSERT_EQ(T->SummaryGroups()->Count(), 1);
  EXPECT_EQ(T->SummaryGroups()->Items(0)->SummaryItems()->Count(), 2);
  EXPECT_EQ(T->Options(), TcxSummaryOptions{soNullIgnore});
}

// Deleting a child: an item leaves the view (the data controller and the summaries bound to
// it with it) before it is freed; a summary leaves its collection.
TEST_F(StoredChildrenTest, DeletingAStoredChildTakesItOutOfTheView) {
  AddSummaries();
  H.RunUntilIdle();
  TcxDataSummary* S = Summary(View);
  TcxGridDBColumn* Name = View->Columns(1);
  View->DeleteStoredChild("1", Name);
  ASSERT_EQ(View->ItemCount(), 3);
  EXPECT_EQ(View->FindItemByStoredName("1"), nullptr);
  EXPECT_EQ(View->Columns(1)->DataBinding()->FieldName(), "City");
  EXPECT_EQ(LinkOf(S->FooterSummaryItems()->Items(1)), nullptr);  // the count was of the names

  View->DeleteStoredChild("FooterSummaryItem0", S->FooterSummaryItems()->Items(0));
  ASSERT_EQ(S->FooterSummaryItems()->Count(), 1);
  EXPECT_EQ(S->FooterSummaryItems()->Items(0)->Kind(), skCount);
  TcxDataSummaryGroup* ByCity = S->SummaryGroups()->Items(0);
  View->DeleteStoredChild("SummaryGroup0_Item0", ByCity->SummaryItems()->Items(0));
  ASSERT_EQ(ByCity->SummaryItems()->Count(), 1);
  EXPECT_EQ(ByCity->SummaryItems()->Items(0)->Kind(), skMin);
  View->DeleteStoredChild("SummaryGroup0", ByCity);
  EXPECT_EQ(S->SummaryGroups()->Count(), 0);
  EXPECT_EQ(ChildNames(View), (std::vector<String>{"0", "2", "3", "FooterSummaryItem0", "DefaultGroupSummaryItem0"}));
  // The view still shows and sums what is left.
  View->OptionsView()->SetFooter(true);
  H.RunUntilIdle();
  EXPECT_EQ(View->ViewData()->RecordCount(), 12);
  EXPECT_EQ(Info()->FooterViewInfo()->Count(), View->VisibleItemCount());
}

// The layout written and read into an empty view on another grid: the same columns, the
// same summaries with the same kinds, formats and links, and the same values over the data.
TEST_F(StoredChildrenTest, AViewsLayoutReadBackGivesTheSameSummaries) {
  AddSummaries();
  View->Columns(3)->SetCaption("Price");
  View->OptionsView()->SetFooter(true);
  String Bytes = SaveLayout(View);
  MakeEmptyCopy();
  RestoreLayout(Copy, Bytes);
  Copy->OptionsView()->SetFooter(true);
  H.RunUntilIdle();

  ASSERT_EQ(Copy->ItemCount(), 4);
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(Copy->Columns(I)->ID(), View->Columns(I)->ID());
    EXPECT_EQ(Copy->Columns(I)->DataBinding()->FieldName(), View->Columns(I)->DataBinding()->FieldName());
  }
  EXPECT_EQ(Copy->Columns(3)->Caption(), "Price");
  TcxDataSummary* S = Summary(View);
  TcxDataSummary* T = Summary(Copy);
  EXPECT_EQ(T->Options(), TcxSummaryOptions{soNullIgnore});
  auto ExpectSameItems = [&](TcxDataSummaryItems* A, TcxDataSummaryItems* B) {
    ASSERT_EQ(B->Count(), A->Count());
    for (int I = 0; I < A->Count(); ++I) {
      SCOPED_TRACE(I);
      EXPECT_NE(dynamic_cast<TcxGridDBTableSummaryItem*>(B->Items(I)), nullptr);
      EXPECT_EQ(B->Items(I)->Kind(), A->Items(I)->Kind());
      EXPECT_EQ(B->Items(I)->Format(), A->Items(I)->Format());
      EXPECT_EQ(B->Items(I)->Position(), A->Items(I)->Position());
      ASSERT_NE(LinkOf(B->Items(I)), nullptr);
      EXPECT_EQ(LinkOf(B->Items(I))->GridView(), Copy);
      EXPECT_EQ(LinkOf(B->Items(I))->Index(), LinkOf(A->Items(I))->Index());
    }
  };
  ExpectSameItems(S->FooterSummaryItems(), T->FooterSummaryItems());
  ExpectSameItems(S->DefaultGroupSummaryItems(), T->DefaultGroupSummaryItems());
  ASSERT_EQ(T->SummaryGroups()->Count(), 1);
  TcxDataSummaryGroup* ByCity = T->SummaryGroups()->Items(0);
  ExpectSameItems(S->SummaryGroups()->Items(0)->SummaryItems(), ByCity->SummaryItems());
  ASSERT_EQ(ByCity->Links()->Count(), 1);
  EXPECT_EQ(LinkOf(ByCity->Links()->Items(0)), Copy->Columns(2));

  // The same values: footers over the twelve tours, group rows by city.
  EXPECT_EQ(T->GetFooterSummaryText(0), "Total 7800.00");  // 100 + 200 + ... + 1200
  EXPECT_EQ(T->GetFooterSummaryText(1), S->GetFooterSummaryText(1));
  EXPECT_EQ(VarToStr(T->GetFooterSummaryValue(1)), "12");
  std::vector<String> Original = GroupRowTexts(View), Restored = GroupRowTexts(Copy);
  ASSERT_EQ(Restored.size(), 4u);
  EXPECT_EQ(Restored, Original);
  // Beijing holds tours 4, 8 and 12: average 800, the group summary of the city grouping.
  EXPECT_NE(std::find_if(Restored.begin(), Restored.end(),
                         [](const String& T) { return T.find("avg 800.0") != String::npos; }),
            Restored.end());
  // The columns are as wide as the original's (the copy's widths are now set ones).
  for (int I = 0; I < 4; ++I) EXPECT_EQ(Copy->Columns(I)->Width(), View->Columns(I)->Width());
}

// Read into a view that already has summaries: the ones the layout names are reused, the
// others dropped, and a child the view makes nothing of is read past without harm.
TEST_F(StoredChildrenTest, ALayoutWithUnknownChildrenAndFewerSummariesReadsSoundly) {
  AddSummaries();
  // The layout: one footer summary, no summary group, and three children no view makes.
  MakeEmptyCopy();
  for (const char* Field : {"Id", "Name", "City", "Price"}) Copy->CreateColumn()->DataBinding()->SetFieldName(Field);
  TcxDataSummaryItem* Count = Summary(Copy)->FooterSummaryItems()->Add();
  Count->SetItemLink(Copy->Columns(0));
  Count->SetKind(skCount);
  Count->SetFormat("n=0");
  TMemoryStream Stream;
  {
    TWriter W(&Stream);
    W.WriteString("TcxGridDBTableView");
    W.WriteString("Layout");
    W.WriteListBegin();
    W.WriteListEnd();
    W.WriteListBegin();
    W.WriteString("SummaryOptions");
    W.WriteVariant(Variant(String("[]")));
    W.WriteListEnd();
    W.WriteListBegin();
    std::vector<TcxStoredChild> Children;
    Copy->GetStoredChildren(Children);
    for (const TcxStoredChild& C : Children) WriteStored(W, C.Object, C.Name);
    WriteStored(W, Count, "SummaryGroup4_Item0");  // no such group
    WriteStored(W, Count, "Nonsense");
    WriteStored(W, Count, "SummaryGroup");  // no group number
    W.WriteListEnd();
  }
  String Bytes(size_t(Stream.Size()), '\0');
  Stream.SetPosition(0);
  Stream.ReadBuffer(Bytes.data(), Stream.Size());

  TcxDataSummaryItem* KeptTotal = Summary(View)->FooterSummaryItems()->Items(0);
  RestoreLayout(View, Bytes);
  H.RunUntilIdle();
  TcxDataSummary* S = Summary(View);
  EXPECT_TRUE(S->Options().Empty());
  ASSERT_EQ(S->FooterSummaryItems()->Count(), 1);
  EXPECT_EQ(S->FooterSummaryItems()->Items(0), KeptTotal);  // reused by its name
  EXPECT_EQ(KeptTotal->Kind(), skCount);
  EXPECT_EQ(KeptTotal->Format(), "n=0");
  EXPECT_EQ(LinkOf(KeptTotal), View->Columns(0));
  EXPECT_EQ(S->DefaultGroupSummaryItems()->Count(), 0);
  EXPECT_EQ(S->SummaryGroups()->Count(), 0);
  EXPECT_EQ(View->ItemCount(), 4);
  EXPECT_EQ(ChildNames(View), (std::vector<String>{"0", "1", "2", "3", "FooterSummaryItem0"}));
  View->OptionsView()->SetFooter(true);
  H.RunUntilIdle();
  EXPECT_EQ(S->GetFooterSummaryText(0), "n=12");
}

// A banded view lists its bands first, so that a layout read back has the bands before the
// columns take their places in them.
TEST_F(StoredChildrenTest, ABandedViewsLayoutBringsItsBandsBeforeItsColumns) {
  TcxGridDBBandedTableView* Banded = MakeBandedView(10);
  TcxGridBand* Tour = Banded->Bands()->Add();
  Tour->SetCaption("Tour");
  Tour->SetFixedKind(fkLeft);
  TcxGridBand* Money = Banded->Bands()->Add();
  Money->SetCaption("Money");
  Money->SetWidth(200);
  const int Places[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 1}};  // band, row, place
  for (int I = 0; I < 4; ++I) {
    TcxGridDBBandedColumn* Column = Banded->CreateColumn();
    Column->DataBinding()->SetFieldName(std::vector<const char*>{"Id", "Name", "City", "Price"}[size_t(I)]);
    Column->Position()->SetBandIndex(Places[I][0]);
    Column->Position()->SetRowIndex(Places[I][1]);
    Column->Position()->SetColIndex(Places[I][2]);
  }
  TcxDataSummary* S = Summary(Banded);
  TcxDataSummaryItem* Total = S->FooterSummaryItems()->Add();
  Total->SetItemLink(Banded->Columns(3));
  Total->SetKind(skSum);
  Total->SetFormat("0.0");
  TcxDataSummaryGroup* ByCity = S->SummaryGroups()->Add();
  ByCity->Links()->Add()->SetItemLink(Banded->Columns(2));
  TcxDataSummaryItem* Most = ByCity->SummaryItems()->Add();
  Most->SetItemLink(Banded->Columns(3));
  Most->SetKind(skMax);
  H.RunUntilIdle();
  EXPECT_EQ(ChildNames(Banded), (std::vector<String>{"Bands", "0", "1", "2", "3", "FooterSummaryItem0", "SummaryGroup0",
                                                     "SummaryGroup0_Item0", "SummaryGroup0_Link0"}));
  std::vector<TcxStoredChild> Children;
  Banded->GetStoredChildren(Children);
  auto* Bands = dynamic_cast<IcxStoredParent*>(Children[0].Object);
  ASSERT_EQ(Bands, static_cast<IcxStoredParent*>(Banded->Bands()));
  std::vector<TcxStoredChild> BandChildren;
  Bands->GetStoredChildren(BandChildren);
  ASSERT_EQ(BandChildren.size(), 2u);
  EXPECT_EQ(BandChildren[1].Name, "Band1");
  EXPECT_EQ(BandChildren[1].Object, Money);

  String Bytes = SaveLayout(Banded);
  TcxGridDBBandedTableView* Copy = MakeBandedView(220);
  RestoreLayout(Copy, Bytes);
  H.RunUntilIdle();
  ASSERT_EQ(Copy->Bands()->Count(), 2);
  EXPECT_EQ(Copy->Bands()->Items(0)->Caption(), "Tour");
  EXPECT_EQ(Copy->Bands()->Items(0)->FixedKind(), fkLeft);
  EXPECT_EQ(Copy->Bands()->Items(1)->Width(), 200);
  ASSERT_EQ(Copy->ItemCount(), 4);
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    TcxGridBandedColumnPosition* P = static_cast<TcxGridBandedColumn*>(Copy->Items(I))->Position();
    EXPECT_EQ(P->BandIndex(), Places[I][0]);
    EXPECT_EQ(P->RowIndex(), Places[I][1]);
    EXPECT_EQ(P->ColIndex(), Places[I][2]);
  }
  TcxDataSummary* T = Summary(Copy);
  ASSERT_EQ(T->FooterSummaryItems()->Count(), 1);
  EXPECT_EQ(LinkOf(T->FooterSummaryItems()->Items(0)), Copy->Items(3));
  EXPECT_EQ(T->GetFooterSummaryText(0), "7800.0");
  ASSERT_EQ(T->SummaryGroups()->Count(), 1);
  EXPECT_EQ(LinkOf(T->SummaryGroups()->Items(0)->Links()->Items(0)), Copy->Items(2));
  EXPECT_EQ(T->SummaryGroups()->Items(0)->SummaryItems()->Items(0)->Kind(), skMax);

  // Bands are made for their own class only, and dropped through their collection.
  auto* CopyBands = static_cast<IcxStoredParent*>(Copy->Bands());
  EXPECT_EQ(CopyBands->CreateStoredChild("Band2", "TcxGridBandedColumn"), nullptr);
  EXPECT_EQ(Copy->Bands()->Count(), 2);
  CopyBands->DeleteStoredChild("Band1", Copy->Bands()->Items(1));
  ASSERT_EQ(Copy->Bands()->Count(), 1);
  EXPECT_EQ(static_cast<TcxGridBandedColumn*>(Copy->Items(3))->Position()->Band(), nullptr);
  TObject* Band = CopyBands->CreateStoredChild("Band1", "TcxGridBand");
  ASSERT_EQ(Copy->Bands()->Count(), 2);
  EXPECT_EQ(Band, Copy->Bands()->Items(1));
  // The view keeps its bands object when a layout drops it.
  Copy->DeleteStoredChild("Bands", Copy->Bands());
  EXPECT_EQ(Copy->Bands()->Count(), 2);
  H.RunUntilIdle();
}

// A layout names each column's row and place in item order, not in the order the places
// fill up: the saved places are applied once the restoring ends, top left first, so a row
// whose columns stand in another order than their items comes back as it was.
TEST_F(StoredChildrenTest, ABandedLayoutPutsColumnsBackInPlacesNamedInAnyOrder) {
  TcxGridDBBandedTableView* Banded = MakeBandedView(10);
  Banded->Bands()->Add()->SetCaption("Tour");
  Banded->Bands()->Add()->SetCaption("Money");
  // Row 1 of the first band holds Price before City, below Id; Name stands alone in the second.
  const int Places[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 1, 0}};  // band, row, place
  const char* Fields[4] = {"Id", "Name", "City", "Price"};
  for (int I = 0; I < 4; ++I) Banded->CreateColumn()->DataBinding()->SetFieldName(Fields[I]);
  Banded->Columns(1)->Position()->SetBandIndex(1);
  Banded->Columns(2)->Position()->SetRowIndex(1);
  Banded->Columns(3)->Position()->SetRowIndex(1);
  Banded->Columns(3)->Position()->SetColIndex(0);
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(Fields[I]);
    TcxGridBandedColumnPosition* P = Banded->Columns(I)->Position();
    ASSERT_EQ(P->BandIndex(), Places[I][0]);
    ASSERT_EQ(P->RowIndex(), Places[I][1]);
    ASSERT_EQ(P->ColIndex(), Places[I][2]);
  }
  H.RunUntilIdle();

  // Only the named settings, as a layout store keeps them.
  String Bytes = SaveLayout(Banded, false);
  TcxGridDBBandedTableView* Copy = MakeBandedView(220);
  RestoreLayout(Copy, Bytes);
  H.RunUntilIdle();
  ASSERT_EQ(Copy->ItemCount(), 4);
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(Fields[I]);
    TcxGridBandedColumnPosition* P = static_cast<TcxGridBandedColumn*>(Copy->Items(I))->Position();
    EXPECT_EQ(P->BandIndex(), Places[I][0]);
    EXPECT_EQ(P->RowIndex(), Places[I][1]);
    EXPECT_EQ(P->ColIndex(), Places[I][2]);
  }
  // Each band keeps exactly the rows it had.
  EXPECT_EQ(Copy->Bands()->Items(0)->Rows()->Count(), 2);
  EXPECT_EQ(Copy->Bands()->Items(1)->Rows()->Count(), 1);

  // Restoring the same layout into the view it came from changes nothing.
  RestoreLayout(Banded, Bytes);
  H.RunUntilIdle();
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(Fields[I]);
    TcxGridBandedColumnPosition* P = Banded->Columns(I)->Position();
    EXPECT_EQ(P->RowIndex(), Places[I][1]);
    EXPECT_EQ(P->ColIndex(), Places[I][2]);
  }
}

// ---------------------------------------------------------------- the form stream

// A form with a grid whose banded view has bands, columns, footer and group summaries, a
// summary group with two items and summary options; read back from the component stream
// into another form, its view computes the same summaries over the same records.
struct SummaryForm {
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(40, 40, 600, 420));
  TcxGridBandedTableView* View = nullptr;

  void Build() {
    Form->SetName("SummaryForm");
    auto* Grid = new TcxGrid(Form.get());
    Grid->AfterConstruction();
    Grid->SetName("Grid");
    Grid->SetParent(Form.get());
    Grid->SetBounds(8, 8, 540, 360);
    View = TcxCustomGridView::Create<TcxGridBandedTableView>(Form.get());
    View->SetName("ToursView");
    TcxGridLevel* Level = Grid->RootLevel()->Add();
    Level->SetName("ToursLevel");
    Level->SetGridView(View);
    View->Bands()->Add()->SetCaption("Tour");
    View->Bands()->Add()->SetCaption("Money");
    for (int I = 0; I < 3; ++I) View->CreateColumn()->Position()->SetBandIndex(I < 2 ? 0 : 1);
    TcxDataSummary* S = View->DataController()->Summary();
    TcxDataSummaryItem* Count = S->FooterSummaryItems()->Add();
    Count->SetItemLink(View->Columns(2));
    Count->SetKind(skCount);
    Count->SetFormat("n=0");
    TcxDataSummaryItem* Total = S->FooterSummaryItems()->Add();
    Total->SetItemLink(View->Columns(2));
    Total->SetKind(skSum);
    Total->SetFormat("0.00");
    TcxDataSummaryGroup* ByCity = S->SummaryGroups()->Add();
    ByCity->Links()->Add()->SetItemLink(View->Columns(1));
    TcxDataSummaryItem* Cheapest = ByCity->SummaryItems()->Add();
    Cheapest->SetItemLink(View->Columns(2));
    Cheapest->SetKind(skMin);
    Cheapest->SetFormat("from 0");
    TcxDataSummaryItem* Tours = ByCity->SummaryItems()->Add();
    Tours->SetItemLink(View->Columns(2));
    Tours->SetKind(skCount);
    Tours->SetPosition(spFooter);
    S->SetOptions(TcxSummaryOptions{soNullIgnore});
  }
  // Five tours, one of them without a price.
  void Fill() {
    TcxCustomDataController* DC = View->DataController();
    DC->ChangeValueTypeClass(0, TcxStringValueType);
    DC->ChangeValueTypeClass(1, TcxStringValueType);
    DC->ChangeValueTypeClass(2, TcxFloatValueType);
    const char* Rows[5][3] = {
        {"Li River", "Guilin", "1280"}, {"Old town", "Xian", "980"}, {"Potala", "Lhasa", "3600"},
        {"Yangshuo", "Guilin", "760"},  {"Bikes", "Guilin", ""}};
    DC->SetRecordCount(5);
    for (int R = 0; R < 5; ++R)
      for (int C = 0; C < 3; ++C)
        DC->SetValue(R, C, C < 2 ? Variant(String(Rows[R][C])) : *Rows[R][C] ? Variant(std::stod(Rows[R][C])) : Null());
    View->Columns(1)->SetGroupIndex(0);
  }
  // The footer texts, then for every group row its summary text and its group footer text.
  std::vector<String> Texts() {
    TcxDataSummary* S = View->DataController()->Summary();
    std::vector<String> Result{S->GetFooterSummaryText(0), S->GetFooterSummaryText(1)};
    for (int I = 0; I < View->DataController()->GetRowCount(); ++I) {
      Result.push_back(S->GetGroupRowSummaryText(I));
      Result.push_back(S->GetGroupFooterSummaryText(I, 0, 1));
    }
    return Result;
  }
};

TEST(StoredSummariesStreamTest, AGridReadBackFromItsFormComputesTheSameSummaries) {
  THarness H;
  SummaryForm Original, Copy;
  Original.Build();
  TMemoryStream Stream;
  {
    TWriter Writer(&Stream);
    Writer.WriteRootComponent(Original.Form.get());
  }
  Stream.SetPosition(0);
  {
    TReader Reader(&Stream);
    Reader.ReadRootComponent(Copy.Form.get());
  }
  Copy.View = dynamic_cast<TcxGridBandedTableView*>(Copy.Form->FindComponent("ToursView"));
  ASSERT_NE(Copy.View, nullptr);
  TcxDataSummary* S = Copy.View->DataController()->Summary();
  EXPECT_EQ(S->Options(), TcxSummaryOptions{soNullIgnore});
  ASSERT_EQ(S->SummaryGroups()->Count(), 1);
  TcxDataSummaryGroup* ByCity = S->SummaryGroups()->Items(0);
  ASSERT_EQ(ByCity->Links()->Count(), 1);
  EXPECT_EQ(static_cast<TcxGridTableSummaryGroupItemLink*>(ByCity->Links()->Items(0))->Column(), Copy.View->Columns(1));
  ASSERT_EQ(ByCity->SummaryItems()->Count(), 2);
  EXPECT_EQ(ByCity->SummaryItems()->Items(0)->Format(), "from 0");
  EXPECT_EQ(ByCity->SummaryItems()->Items(1)->Kind(), skCount);
  EXPECT_EQ(ByCity->SummaryItems()->Items(1)->Position(), spFooter);
  EXPECT_EQ(Copy.View->Bands()->Count(), 2);
  EXPECT_EQ(Copy.View->Columns(2)->Position()->BandIndex(), 1);

  Original.Fill();
  Copy.Fill();
  H.RunUntilIdle();
  std::vector<String> Texts = Copy.Texts();
  EXPECT_EQ(Texts, Original.Texts());
  // Guilin has three tours, one without a price: two counted, from 760.
  ASSERT_EQ(Texts.size(), 2u + 3 * 2);
  EXPECT_EQ(Texts[0], "n=4");  // the tour without a price is not counted
  EXPECT_EQ(Texts[1], "6620.00");
  EXPECT_NE(std::find(Texts.begin(), Texts.end(), "(from 760)"), Texts.end());
  EXPECT_NE(std::find(Texts.begin(), Texts.end(), "2"), Texts.end());
}

}  // namespace
