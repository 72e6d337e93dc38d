#include <gtest/gtest.h>

#include <functional>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBLookupGridEh.h"
#include "eh/editors/ToolCtrlsEh.h"
#include "platform/rtl/FormatSettings.h"

namespace {

using gridtest::TGridFixture;

class GridTest : public ::testing::Test, public TGridFixture {};

TEST_F(GridTest, DefaultColumnsFollowTheDataSetsFields) {
  TDBGridColumnsEh* cols = Grid->Columns();
  ASSERT_EQ(cols->Count(), 5);
  EXPECT_FALSE(cols->IsCustomized());
  EXPECT_EQ(cols->ColumnAt(1)->FieldName(), "Name");
  EXPECT_EQ(cols->ColumnAt(2)->BoundField(), Tours->FieldByName("Price"));
  EXPECT_EQ(Grid->ColCount(), 6);  // the indicator and five columns
  EXPECT_EQ(Grid->HeaderRows(), 1);
  EXPECT_EQ(Grid->VisibleColumns()->Count(), 5);
  // Hiding a column takes it out of the visible list.
  cols->ColumnAt(3)->SetVisible(false);
  EXPECT_EQ(Grid->VisibleColumns()->Count(), 4);
  EXPECT_EQ(Grid->VisibleColumns()->IndexOf(cols->ColumnAt(3)), -1);
  // Without a data source a default collection keeps one column bound to nothing; so does a
  // data set without a field to show.
  Grid->SetDataSource(nullptr);
  ASSERT_EQ(cols->Count(), 1);
  EXPECT_EQ(cols->ColumnAt(0)->FieldName(), "");
  EXPECT_EQ(Grid->ColCount(), 2);
  Grid->SetDataSource(&Source);
  EXPECT_EQ(cols->Count(), 5);
  EXPECT_EQ(cols->ColumnAt(0)->FieldName(), "Id");
  for (int i = 0; i < Tours->FieldCount(); ++i) Tours->Fields().Fields(i)->SetVisible(false);
  ASSERT_EQ(cols->Count(), 1);
  EXPECT_EQ(cols->ColumnAt(0)->BoundField(), nullptr);
  EXPECT_EQ(Grid->ColCount(), 2);
  for (int i = 0; i < Tours->FieldCount(); ++i) Tours->Fields().Fields(i)->SetVisible(true);
  EXPECT_EQ(cols->Count(), 5);
}

TEST_F(GridTest, OptionsRebuildTheLayoutAndRowSelectDropsEditing) {
  TDataGridOptions o = Grid->Options();
  o.Exclude(dgoIndicator);
  Grid->SetOptions(o);
  EXPECT_EQ(Grid->IndicatorCols(), 0);
  EXPECT_EQ(Grid->ColCount(), 5);
  o.Include(dgoRowSelect);
  Grid->SetOptions(o);
  EXPECT_FALSE(Grid->Options().Contains(dgoEditing));
  EXPECT_TRUE(Grid->Options().Contains(dgoRowSelect));
  o = Grid->Options();
  o.Include(dgoMultiSelect);
  Grid->SetOptions(o);
  Grid->Selection()->SelectWhole();
  o.Exclude(dgoMultiSelect);
  Grid->SetOptions(o);
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionNone);
}

TEST_F(GridTest, LayoutRequestsInsideAnUpdateMakeOneLayout) {
  const int before = Grid->LayoutCount();
  Grid->BeginUpdateLayout();
  Grid->RebuildLayout();
  Grid->RebuildLayout();
  Grid->BeginUpdateLayout();
  Grid->EndUpdateLayout();
  EXPECT_EQ(Grid->LayoutCount(), before);
  Grid->EndUpdateLayout();
  EXPECT_EQ(Grid->LayoutCount(), before + 1);
  // A request under a lock alone is dropped.
  Grid->BeginLayoutLock();
  Grid->RebuildLayout();
  Grid->EndLayoutLock();
  EXPECT_EQ(Grid->LayoutCount(), before + 1);
  EXPECT_EQ(Grid->LayoutLockCount(), 0);
  EXPECT_EQ(Grid->LayoutUpdateCount(), 0);
}

TEST_F(GridTest, FlatChangesTheTextMargin) {
  EXPECT_EQ(Grid->CellTextMargin(), 4);
  Grid->SetFlat(true);
  EXPECT_EQ(Grid->CellTextMargin(), 2);
}

TEST(ColumnWithoutGrid, UsesTheFixedFallbacks) {
  TCollection loose(TDBGridColumnEh::StaticClass());
  auto* c = static_cast<TColumnEh*>(loose.Add());
  EXPECT_EQ(c->Width(), 64);
  EXPECT_EQ(c->Color(), clWindow);
  EXPECT_EQ(c->Alignment(), taLeftJustify);
  EXPECT_EQ(c->Title()->Color(), clBtnFace);
  EXPECT_EQ(c->Layout(), tlTop);
  EXPECT_FALSE(c->WordWrap());
  // Width equal to the default leaves it unmarked; -1 changes nothing.
  c->SetWidth(64);
  EXPECT_FALSE(c->AssignedValues().Contains(cvWidth));
  c->SetWidth(-1);
  EXPECT_EQ(c->Width(), 64);
  struct Case {
    int Max, Min, Set, Expected;
  } cases[] = {{300, 0, 500, 300}, {0, 50, 20, 50}, {300, 50, 120, 120}};
  for (const Case& k : cases) {
    c->SetMaxWidth(0);
    c->SetMinWidth(0);
    c->SetMaxWidth(k.Max);
    c->SetMinWidth(k.Min);
    c->SetWidth(k.Set);
    EXPECT_EQ(c->Width(), k.Expected) << k.Set;
    EXPECT_EQ(c->ClampWidth(k.Set), k.Expected);
  }
}

TEST_F(GridTest, UnmarkedPropertiesFollowTheirDefaultsUntilWritten) {
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  TColumnEh* price = Grid->Columns()->ColumnAt(2);
  EXPECT_EQ(price->Alignment(), taRightJustify);  // from the field
  EXPECT_EQ(name->Title()->Caption(), "Name");
  EXPECT_TRUE(name->WordWrap());  // a string field with a grid
  EXPECT_FALSE(price->WordWrap());
  Grid->ColumnDefValues()->SetLayout(tlCenter);
  EXPECT_EQ(name->Layout(), tlCenter);
  name->SetLayout(tlBottom);
  Grid->ColumnDefValues()->SetLayout(tlTop);
  EXPECT_EQ(name->Layout(), tlBottom);
  EXPECT_EQ(name->Title()->Alignment(), taLeftJustify);
  Grid->SetUseMultiTitle(true);
  EXPECT_EQ(name->Title()->Alignment(), taCenter);
  Grid->SetColor(clYellow);
  EXPECT_EQ(name->Color(), clYellow);
  // A column's own font follows the grid's font until it is set.
  Grid->Font()->SetName("Arial");
  EXPECT_EQ(name->Font()->Name(), "Arial");
  TFont own;
  own.SetName("Courier New");
  name->SetFont(&own);
  Grid->Font()->SetName("Tahoma");
  EXPECT_EQ(name->Font()->Name(), "Courier New");
  name->RestoreDefaults();
  EXPECT_EQ(name->Font()->Name(), "Tahoma");
  EXPECT_EQ(name->Layout(), tlTop);
}

TEST_F(GridTest, DefaultColumnWritesThroughToTheField) {
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  name->Title()->SetCaption("名称");
  EXPECT_EQ(Tours->FieldByName("Name")->DisplayLabel(), "名称");
  EXPECT_FALSE(name->AssignedValues().Contains(cvTitleCaption));
  EXPECT_EQ(name->Title()->Caption(), "名称");
  name->SetReadOnly(true);
  EXPECT_TRUE(Tours->FieldByName("Name")->ReadOnly());
  EXPECT_TRUE(name->ReadOnly());
}

TEST_F(GridTest, PersistentColumnsKeepTheirOwnValues) {
  TDBGridColumnsEh* cols = Grid->Columns();
  cols->Clear();
  TColumnEh* price = cols->Add();
  price->SetFieldName("Price");
  TColumnEh* name = cols->Add();
  name->SetFieldName("name");  // bound by the field's exact name
  EXPECT_TRUE(cols->IsCustomized());
  EXPECT_EQ(name->FieldName(), "Name");
  name->Title()->SetCaption("Tour");
  EXPECT_TRUE(name->AssignedValues().Contains(cvTitleCaption));
  EXPECT_EQ(Tours->FieldByName("Name")->DisplayLabel(), "Name");
  EXPECT_EQ(Grid->ColCount(), 3);
  // Assign copies the marked values.
  // Assign copies the extra edit buttons and the drop-down box settings as well.
  TEditButtonEh* extra = name->EditButtons()->AddButton();
  extra->SetHint("选择");
  extra->SetWidth(21);
  name->DropDownBox()->SetRows(12);
  name->DropDownBox()->SetSizable(true);
  TColumnEh* copy = cols->Add();
  copy->Assign(name);
  EXPECT_EQ(copy->Title()->Caption(), "Tour");
  EXPECT_EQ(copy->FieldName(), "Name");
  ASSERT_EQ(copy->EditButtons()->Count(), 1);
  EXPECT_EQ(copy->EditButtons()->ButtonAt(0)->Hint(), "选择");
  EXPECT_EQ(copy->EditButtons()->ButtonAt(0)->Width(), 21);
  EXPECT_EQ(copy->DropDownBox()->Rows(), 12);
  EXPECT_TRUE(copy->DropDownBox()->Sizable());
}

// A column made from a field that stands among the user's own columns goes at the next
// layout once one of the user's columns follows it; one at the end stays.
TEST_F(GridTest, ColumnsMadeFromFieldsGoWhenUserColumnsFollowThem) {
  TDBGridColumnsEh* cols = Grid->Columns();
  cols->Clear();
  cols->Add()->SetFieldName("Price");
  TColumnEh* made = cols->AddDefaultColumn();
  made->SetFieldName("Name");
  ASSERT_FALSE(made->Persistent());
  Grid->RebuildLayout();
  ASSERT_EQ(cols->Count(), 2);
  EXPECT_EQ(cols->ColumnAt(1)->FieldName(), "Name");
  cols->Add()->SetFieldName("Rating");
  Grid->RebuildLayout();
  ASSERT_EQ(cols->Count(), 2);
  EXPECT_EQ(cols->ColumnAt(0)->FieldName(), "Price");
  EXPECT_EQ(cols->ColumnAt(1)->FieldName(), "Rating");
  EXPECT_TRUE(cols->ColumnAt(1)->Persistent());
  EXPECT_EQ(Grid->ColCount(), 3);
}

TEST_F(GridTest, SortMarkersInMultiAndSingleMode) {
  TDBGridColumnsEh* cols = Grid->Columns();
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxMultiSortMarking});
  for (int i = 0; i < 3; ++i) cols->ColumnAt(i)->Title()->SetSortMarker(smDownEh);
  EXPECT_EQ(cols->ColumnAt(0)->Title()->SortIndex(), 1);
  EXPECT_EQ(cols->ColumnAt(2)->Title()->SortIndex(), 3);
  cols->ColumnAt(0)->Title()->SetSortMarker(smNoneEh);
  EXPECT_EQ(cols->ColumnAt(0)->Title()->SortIndex(), 0);
  EXPECT_EQ(cols->ColumnAt(1)->Title()->SortIndex(), 1);
  EXPECT_EQ(cols->ColumnAt(2)->Title()->SortIndex(), 2);
  ASSERT_EQ(Grid->SortMarkedColumns()->Count(), 2);
  EXPECT_EQ(Grid->SortMarkedColumns()->ColumnAt(0), cols->ColumnAt(1));
  // Exchanging sort indexes swaps the places in the list.
  cols->ColumnAt(2)->Title()->SetSortIndex(1);
  EXPECT_EQ(cols->ColumnAt(1)->Title()->SortIndex(), 2);
  EXPECT_EQ(Grid->SortMarkedColumns()->ColumnAt(0), cols->ColumnAt(2));
  // Leaving multi-sort keeps only the first marker.
  Grid->SetExtendedOptions(Grid->ExtendedOptions() - TDataGridOptionsEh{dgxMultiSortMarking});
  EXPECT_EQ(cols->ColumnAt(1)->Title()->SortMarker(), smNoneEh);
  EXPECT_EQ(cols->ColumnAt(2)->Title()->SortMarker(), smDownEh);
  // Single mode: marking another clears the first; cycling never returns to none.
  cols->ColumnAt(3)->Title()->SetSortMarker(smUpEh);
  EXPECT_EQ(cols->ColumnAt(2)->Title()->SortMarker(), smNoneEh);
  EXPECT_EQ(cols->ColumnAt(3)->Title()->SortIndex(), 1);
  std::vector<TSortMarkerEh> seen;
  TColumnTitleEh* t = cols->ColumnAt(4)->Title();
  for (int i = 0; i < 4; ++i) {
    t->CycleSortMarker(false);
    seen.push_back(t->SortMarker());
  }
  EXPECT_EQ(seen, (std::vector<TSortMarkerEh>{smDownEh, smUpEh, smDownEh, smUpEh}));
  EXPECT_EQ(cols->ColumnAt(3)->Title()->SortMarker(), smNoneEh);
}

TEST_F(GridTest, LeavingMultiSortKeepsTheFirstSortColumnInTheList) {
  // Two and three sort columns: leaving multi-sort marking keeps the first one, with its
  // sort index and as the sort list's only entry; the others lose marker and index.
  for (int marked : {2, 3}) {
    SCOPED_TRACE(marked);
    TDBGridColumnsEh* cols = Grid->Columns();
    Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxMultiSortMarking});
    for (int i = 0; i < cols->Count(); ++i) cols->ColumnAt(i)->Title()->SetSortMarker(smNoneEh);
    for (int i = marked; i-- > 0;) cols->ColumnAt(i)->Title()->SetSortMarker(smDownEh);
    ASSERT_EQ(Grid->SortMarkedColumns()->Count(), marked);
    TColumnEh* first = Grid->SortMarkedColumns()->ColumnAt(0);
    ASSERT_NO_THROW(Grid->SetExtendedOptions(Grid->ExtendedOptions() - TDataGridOptionsEh{dgxMultiSortMarking}));
    ASSERT_EQ(Grid->SortMarkedColumns()->Count(), 1);
    EXPECT_EQ(Grid->SortMarkedColumns()->ColumnAt(0), first);
    EXPECT_EQ(first->Title()->SortMarker(), smDownEh);
    EXPECT_EQ(first->Title()->SortIndex(), 1);
    for (int i = 0; i < cols->Count(); ++i) {
      if (cols->ColumnAt(i) == first) continue;
      EXPECT_EQ(cols->ColumnAt(i)->Title()->SortMarker(), smNoneEh) << i;
      EXPECT_EQ(cols->ColumnAt(i)->Title()->SortIndex(), 0) << i;
    }
  }
}

TEST_F(GridTest, SortMarkerWidthShrinksWithTheColumn) {
  TColumnEh* c = Grid->Columns()->ColumnAt(0);
  c->Title()->SetSortMarker(smDownEh);
  struct Case {
    int Width, Expected;
  } cases[] = {{40, 16}, {16, 2}, {5, 0}};
  for (const Case& k : cases) {
    c->SetWidth(k.Width);
    EXPECT_EQ(c->Title()->SortMarkerWidth(), k.Expected) << k.Width;
  }
}

TEST_F(GridTest, FooterTextByValueTypeAndFieldType) {
  Grid->SetFooterRowCount(1);
  Grid->SumList()->SetActive(true);
  TDBGridColumnsEh* cols = Grid->Columns();
  TColumnFooterEh* id = cols->ColumnAt(0)->Footer();
  TColumnFooterEh* price = cols->ColumnAt(2)->Footer();
  TColumnFooterEh* seats = cols->ColumnAt(3)->Footer();
  TColumnFooterEh* rating = cols->ColumnAt(4)->Footer();
  TColumnFooterEh* name = cols->ColumnAt(1)->Footer();
  id->SetValueType(fvtCount);
  price->SetValueType(fvtSum);
  seats->SetValueType(fvtAvg);
  rating->SetValueType(fvtAvg);
  rating->SetDisplayFormat("0.00");
  name->SetValueType(fvtStaticText);
  name->SetValue("合计");
  Tours->First();
  EXPECT_EQ(Grid->FooterCellText(0, 0), "4");
  EXPECT_EQ(Grid->FooterCellText(1, 0), "合计");
  EXPECT_EQ(Grid->FooterCellText(2, 0), "$2,450.75");  // a money field shows currency
  EXPECT_EQ(Grid->FooterCellText(3, 0), "25");         // integer average, rounded
  EXPECT_EQ(Grid->FooterCellText(4, 0), "4.17");
  seats->SetDisplayFormat("0.0");
  EXPECT_EQ(Grid->FooterCellText(3, 0), "25.0");
  // A field value footer reads the current record.
  rating->SetValueType(fvtFieldValue);
  rating->SetFieldName("Name");
  rating->SetDisplayFormat("");
  Grid->Columns()->ColumnAt(4)->Footer();
  Tours->Last();
  EXPECT_EQ(Grid->FooterCellText(4, 0), "Guilin");
  // Editing keeps the sum current.
  Tours->Edit();
  Tours->FieldByName("Price")->SetAsFloat(550.25);
  Tours->Post();
  EXPECT_EQ(Grid->FooterCellText(2, 0), "$2,550.75");
}

// A field-value footer naming a field the data set does not have shows nothing; it must
// not raise on every paint of the footer row.
TEST_F(GridTest, FieldValueFooterOfAMissingFieldIsEmpty) {
  Grid->SetFooterRowCount(1);
  TColumnFooterEh* f = Grid->Columns()->ColumnAt(1)->Footer();
  f->SetValueType(fvtFieldValue);
  f->SetFieldName("NoSuchField");
  Tours->First();
  String text = "unset";
  EXPECT_NO_THROW(text = Grid->FooterCellText(1, 0));
  EXPECT_EQ(text, "");
  f->SetFieldName("Name");
  EXPECT_EQ(Grid->FooterCellText(1, 0), "Beijing");
}

TEST_F(GridTest, FooterTypeChangeFreesAndRecreatesItsAggregate) {
  TColumnFooterEh* f = Grid->Columns()->ColumnAt(2)->Footer();
  TDBSumCollection* sums = Grid->SumList()->Aggregates();
  f->SetValueType(fvtSum);
  ASSERT_NE(f->Aggregate(), nullptr);
  EXPECT_EQ(sums->Count(), 1);
  EXPECT_EQ(f->Aggregate()->FieldName(), "Price");
  f->SetValueType(fvtStaticText);
  EXPECT_EQ(f->Aggregate(), nullptr);
  EXPECT_EQ(sums->Count(), 0);
  f->SetValueType(fvtAvg);
  ASSERT_NE(f->Aggregate(), nullptr);
  EXPECT_EQ(f->Aggregate()->GroupOperation(), goAvg);
  f->SetFieldName("Rating");
  EXPECT_EQ(f->Aggregate()->FieldName(), "Rating");
  // Footers of several rows: FooterAt falls back to the single footer.
  TColumnEh* c = Grid->Columns()->ColumnAt(2);
  TColumnFooterEh* second = c->Footers()->Add();
  TColumnFooterEh* third = c->Footers()->Add();
  EXPECT_EQ(c->FooterAt(1), third);
  EXPECT_EQ(c->FooterAt(0), second);
  EXPECT_EQ(c->FooterAt(2), c->Footer());
  second->SetValueType(fvtCount);
  EXPECT_EQ(sums->Count(), 2);
  c->Footers()->Delete(0);
  EXPECT_EQ(sums->Count(), 1);
}

TEST_F(GridTest, FooterDefaultsComeFromTheGridUntilSet) {
  TColumnFooterEh* f = Grid->Columns()->ColumnAt(2)->Footer();
  Grid->SetFooterColor(clAqua);
  EXPECT_EQ(f->Color(), clAqua);
  EXPECT_EQ(f->Alignment(), taRightJustify);
  Grid->FooterFont()->SetName("Arial");
  EXPECT_EQ(f->Font()->Name(), "Arial");
  f->SetColor(clRed);
  Grid->SetFooterColor(clLime);
  EXPECT_EQ(f->Color(), clRed);
  f->RestoreDefaults();
  EXPECT_EQ(f->Color(), clLime);
  EXPECT_TRUE(f->ExplicitProperties().Empty());
}

}  // namespace

namespace {

using gridtest::TGridFixture;

class GridLifecycleTest : public ::testing::Test, public TGridFixture {};

TEST_F(GridLifecycleTest, FreedDataSourceAndFieldsLeaveNoDanglingLinks) {
  auto* other = new TDataSource();
  other->SetDataSet(Tours.get());
  Grid->SetDataSource(other);
  EXPECT_EQ(Grid->Columns()->Count(), 5);
  delete other;
  EXPECT_EQ(Grid->DataSource(), nullptr);
  ASSERT_EQ(Grid->Columns()->Count(), 1);
  EXPECT_EQ(Grid->Columns()->ColumnAt(0)->BoundField(), nullptr);
  // Persistent columns lose their fields when the data set closes and find them again.
  Grid->SetDataSource(&Source);
  Grid->Columns()->Clear();
  TColumnEh* name = Grid->Columns()->Add();
  name->SetFieldName("Name");
  TField* before = name->BoundField();
  ASSERT_NE(before, nullptr);
  Tours->Close();
  Tours->Open();
  Tours->First();
  EXPECT_EQ(name->BoundField(), Tours->FieldByName("Name"));
  EXPECT_EQ(name->CellDisplayText(), "Beijing");
}

TEST_F(GridLifecycleTest, LoadingDefersTheSumListUntilLoaded) {
  Grid->IncludeState(csLoading);
  Grid->SumList()->SetActive(true);
  EXPECT_FALSE(Grid->SumList()->EventsHooked());
  Grid->Columns()->ColumnAt(2)->Footer()->SetValueType(fvtSum);
  Grid->ExcludeState(csLoading);
  Grid->Loaded();
  EXPECT_TRUE(Grid->SumList()->EventsHooked());
  EXPECT_DOUBLE_EQ(Grid->SumList()->Aggregates()->Items(0)->AggregateValue.ToDouble(), 2450.75);
}

TEST_F(GridLifecycleTest, DesigningGridKeepsTheDataSetsHandlers) {
  int scrolls = 0;
  Tours->AfterScroll = [&](TDataSet*) { ++scrolls; };
  Grid->IncludeState(csDesigning);
  Grid->SumList()->SetActive(true);
  EXPECT_TRUE(Grid->SumList()->EventsHooked());
  Tours->Next();
  EXPECT_EQ(scrolls, 1);  // still the data set's own handler, not a chained one
  Grid->SumList()->SetActive(false);
  EXPECT_FALSE(Grid->SumList()->EventsHooked());
  Tours->Next();
  EXPECT_EQ(scrolls, 2);
}

// While the grid is designed its sum list leaves the data set's handlers alone, so the grid
// itself has the totals counted again whenever the data changes: the footers follow edits,
// deletions and new records, and the count leaves the current record where it was.
TEST_F(GridLifecycleTest, DesigningGridsFootersFollowTheData) {
  Grid->IncludeState(csDesigning);
  Grid->SetFooterRowCount(1);
  Grid->SumList()->SetActive(true);
  Grid->Columns()->ColumnAt(0)->Footer()->SetValueType(fvtCount);
  Grid->Columns()->ColumnAt(2)->Footer()->SetValueType(fvtSum);
  Form->Show();
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->HandleAllocated());
  int recounts = 0;
  Grid->OnSumListAfterRecalcAll = [&](TObject*) { ++recounts; };
  struct Step {
    const char* What;
    std::function<void()> Change;
    const char* Count;
    const char* Sum;
    int Current;  // the record the change left current stays so
  };
  const Step steps[] = {
      {"edit",
       [&] {
         Goto(4);
         Tours->Edit();
         Tours->FieldByName("Price")->SetAsFloat(550.25);
         Tours->Post();
       },
       "4", "$2,550.75", 4},
      {"delete",
       [&] {
         Goto(1);
         Tours->Delete();
       },
       "3", "$1,350.25", 2},
      {"append",
       [&] {
         Tours->Append();
         Tours->FieldByName("Id")->SetAsInteger(9);
         Tours->FieldByName("Price")->SetAsFloat(100);
         Tours->Post();
       },
       "4", "$1,450.25", 9},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    const int before = recounts;
    s.Change();
    H.RunUntilIdle();
    EXPECT_GT(recounts, before);
    EXPECT_EQ(Grid->FooterCellText(0, 0), s.Count);
    EXPECT_EQ(Grid->FooterCellText(2, 0), s.Sum);
    EXPECT_EQ(Tours->FieldByName("Id")->AsInteger(), s.Current);
  }
}

TEST_F(GridLifecycleTest, SortMarkerWidthCountsTheSortNumberWithSeveralMarkers) {
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxMultiSortMarking});
  TColumnEh* a = Grid->Columns()->ColumnAt(0);
  TColumnEh* b = Grid->Columns()->ColumnAt(1);
  a->SetWidth(40);
  b->SetWidth(40);
  a->Title()->SetSortMarker(smDownEh);
  EXPECT_EQ(a->Title()->SortMarkerWidth(), 16);
  b->Title()->SetSortMarker(smUpEh);
  const int withNumber = b->Title()->SortMarkerWidth();
  EXPECT_GT(withNumber, 16);
  EXPECT_LT(withNumber, 36);
  b->SetWidth(withNumber - 10);  // the marker shrinks first
  EXPECT_EQ(b->Title()->SortMarkerWidth(), withNumber - 14);
  b->SetWidth(5);  // then the number goes too
  EXPECT_EQ(b->Title()->SortMarkerWidth(), 0);
}

}  // namespace

namespace {

class GridDeferredLayoutTest : public ::testing::Test, public gridtest::TGridFixture {};

TEST_F(GridDeferredLayoutTest, DeferredLayoutRunsOnceTheMessageComes) {
  Form->Show();
  H.RunUntilIdle();
  const int before = Grid->LayoutCount();
  Grid->BeginLayoutLock();
  Grid->DeferLayout();  // releases the lock and posts the layout
  Grid->DeferLayout();  // already queued: no second message
  EXPECT_EQ(Grid->LayoutLockCount(), 0);
  EXPECT_EQ(Grid->LayoutCount(), before);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->LayoutCount(), before + 1);
  // While a layout is locked the message posts itself again until the lock is gone.
  Grid->DeferLayout();
  Grid->BeginLayoutLock();
  Grid->BeginLayoutLock();
  H.RunUntilIdle();  // the message releases one lock each time it finds one
  EXPECT_EQ(Grid->LayoutLockCount(), 0);
  EXPECT_EQ(Grid->LayoutCount(), before + 2);
}

// A window made anew (as the flat look makes it) loses what was queued for the old one: a
// layout deferred after that is queued again and runs.
TEST_F(GridDeferredLayoutTest, ADeferredLayoutIsNotLostWithTheWindow) {
  Form->Show();
  H.RunUntilIdle();
  Grid->BeginLayoutLock();
  Grid->DeferLayout();
  Grid->SetFlat(!Grid->Flat());  // the window is made again before the message comes
  H.RunUntilIdle();
  const int before = Grid->LayoutCount();
  Grid->BeginLayoutLock();
  Grid->DeferLayout();
  EXPECT_EQ(Grid->LayoutCount(), before);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->LayoutCount(), before + 1);
  // A layout made before the message comes is the one it asked for: no second one follows.
  Grid->BeginLayoutLock();
  Grid->DeferLayout();
  Grid->RebuildLayout();
  EXPECT_EQ(Grid->LayoutCount(), before + 2);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->LayoutCount(), before + 2);
}

}  // namespace

namespace {

class GridSettingsTest : public ::testing::Test, public gridtest::TGridFixture {};

TEST_F(GridSettingsTest, WritersThatDoMoreThanStore) {
  EXPECT_EQ(Grid->Color(), clWindow);
  EXPECT_FALSE(Grid->ParentColor());
  EXPECT_TRUE(Grid->ParentFont());
  Grid->TitleFont()->SetName("Arial");  // the user's own title font
  EXPECT_FALSE(Grid->ParentFont());
  Grid->SetRowHeight(-4);
  EXPECT_EQ(Grid->RowHeight(), 0);
  const int layouts = Grid->LayoutCount();
  Grid->SetRowHeight(3);
  Grid->SetTitleTreeMargin(Grid->TitleTreeMargin());  // lays out even when unchanged
  EXPECT_EQ(Grid->LayoutCount(), layouts + 2);
}

}  // namespace

namespace {

class GridSumListEventsTest : public ::testing::Test, public gridtest::TGridFixture {};

TEST_F(GridSumListEventsTest, RecalculationEventsAreForwardedAndSortingRecomputes) {
  std::vector<std::string> log;
  Grid->OnSumListRecalcAll = [&](TObject* s) { log.push_back(s == Grid->SumList() ? "recalc" : "?"); };
  Grid->OnSumListAfterRecalcAll = [&](TObject*) { log.push_back("after"); };
  Grid->Columns()->ColumnAt(3)->Footer()->SetValueType(fvtSum);
  Grid->SumList()->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"recalc", "after"}));
  Grid->OnSortMarkingChanged = [&](TObject*) {
    log.push_back("sort");
    Tours->SetSort("Seats DESC");
  };
  Grid->ApplySorting();
  EXPECT_EQ(log, (std::vector<std::string>{"recalc", "after", "sort", "recalc", "after"}));
  EXPECT_EQ(Grid->FooterCellText(3, 0), "75");
}

}  // namespace
