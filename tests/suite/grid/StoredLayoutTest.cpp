// A table view's filter settings as named values for a layout store, read back into a
// view, and bad stored texts refused without touching the filter.
#include "GridFixture.h"

#include "suite/grid/cxGridStoredText.h"

namespace {

class StoredLayoutTest : public gridtest::GridFixture {
protected:
  void SetUp() override { MakeGrid(12); }
  TcxDataFilterCriteria* Filter() const { return View->DataController()->Filter(); }
};

TEST_F(StoredLayoutTest, FilterSettingsAreListedOnlyWithTheirGroup) {
  std::vector<String> Names;
  EXPECT_TRUE(View->GetStoredProperties(Names));
  EXPECT_EQ(Names, (std::vector<String>{"Footer", "GroupByBox", "GroupFooters", "NewItemRow"}));
  Names.clear();
  View->SetStoredPropertyGroups(TcxCustomGridView::spgFiltering);
  View->GetStoredProperties(Names);
  EXPECT_EQ(Names, (std::vector<String>{"Footer", "GroupByBox", "GroupFooters", "NewItemRow", "FilterActive",
                                        "FilterAutoDataSetFilter", "FilterDateTimeFormat", "FilterMaxValueListCount",
                                        "FilterOptions", "FilterPercentWildcard", "FilterUnderscoreWildcard",
                                        "Filter"}));
}

// A database column stores the item's and the column's names, then its field name; the
// field name read back binds the column to that field.
TEST_F(StoredLayoutTest, ADatabaseColumnStoresItsFieldNameAfterTheColumnsNames) {
  TcxGridDBColumn* City = View->Columns(2);
  std::vector<String> Names;
  EXPECT_TRUE(City->GetStoredProperties(Names));
  EXPECT_EQ(Names, (std::vector<String>{"AlignmentHorz", "Index", "Visible", "SortOrder", "SortIndex", "GroupIndex",
                                        "Width", "FieldName"}));
  EXPECT_EQ(City->GetStoredPropertyValue("FieldName").AsString(), "City");
  City->SetStoredPropertyValue("FieldName", Variant(String("Name")));
  EXPECT_EQ(City->DataBinding()->FieldName(), "Name");
  H.RunUntilIdle();
  EXPECT_EQ(CellText(0, 2), CellText(0, 1));
  // The other names still reach the column.
  City->SetStoredPropertyValue("Width", Variant(std::int32_t(77)));
  EXPECT_EQ(City->Width(), 77);
  EXPECT_EQ(City->GetStoredPropertyValue("Width").AsInteger(), 77);
}

// The database data controller keeps "FilterAutoDataSetFilter" itself; the view passes the
// name on to it.
TEST_F(StoredLayoutTest, TheDataSetFilterSettingIsTheDataControllers) {
  auto* DC = static_cast<TcxGridDBDataController*>(View->DataController());
  EXPECT_FALSE(View->GetStoredPropertyValue("FilterAutoDataSetFilter").AsBoolean());
  View->SetStoredPropertyValue("FilterAutoDataSetFilter", Variant(String("true")));
  EXPECT_TRUE(DC->GetFilter()->AutoDataSetFilter());
  EXPECT_TRUE(View->GetStoredPropertyValue("FilterAutoDataSetFilter").AsBoolean());
  View->SetStoredPropertyValue("FilterAutoDataSetFilter", Variant(false));
  EXPECT_FALSE(DC->GetFilter()->AutoDataSetFilter());
  EXPECT_THROW(View->SetStoredPropertyValue("FilterAutoDataSetFilter", Variant(String("yes"))), EPropertyConvertError);
  // A view without a data set has no such setting.
  std::unique_ptr<TcxGridTableView> Plain{TcxCustomGridView::Create<TcxGridTableView>()};
  EXPECT_TRUE(Plain->GetStoredPropertyValue("FilterAutoDataSetFilter").IsNull() ||
              Plain->GetStoredPropertyValue("FilterAutoDataSetFilter").IsEmpty());
}

TEST_F(StoredLayoutTest, TheRowPartsOfTheViewAreStoredAsBooleans) {
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  EXPECT_TRUE(View->GetStoredPropertyValue("Footer").AsBoolean());
  EXPECT_FALSE(View->GetStoredPropertyValue("GroupByBox").AsBoolean());
  EXPECT_TRUE(View->GetStoredPropertyValue("GroupFooters").AsBoolean());
  EXPECT_FALSE(View->GetStoredPropertyValue("NewItemRow").AsBoolean());
  // Footers shown for collapsed groups too are stored as False and come back as none.
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  Variant Stored = View->GetStoredPropertyValue("GroupFooters");
  EXPECT_FALSE(Stored.AsBoolean());
  View->SetStoredPropertyValue("GroupFooters", Stored);
  EXPECT_EQ(View->OptionsView()->GroupFooters(), gfInvisible);
  View->SetStoredPropertyValue("GroupFooters", Variant(true));
  EXPECT_EQ(View->OptionsView()->GroupFooters(), gfVisibleWhenExpanded);
  View->SetStoredPropertyValue("NewItemRow", Variant(true));
  View->SetStoredPropertyValue("Footer", Variant(false));
  View->SetStoredPropertyValue("GroupByBox", Variant(true));
  H.RunUntilIdle();
  EXPECT_TRUE(View->OptionsView()->NewItemRow());
  EXPECT_NE(Info()->RecordsViewInfo()->NewItemRow(), nullptr);
  EXPECT_FALSE(View->OptionsView()->Footer());
  EXPECT_TRUE(View->OptionsView()->GroupByBox());
}

TEST_F(StoredLayoutTest, AFilterSurvivesTheRoundTripThroughItsText) {
  Filter()->AddItem(nullptr, View->Columns(2), fokEqual, Variant(String("Xian")), "Xian");
  Filter()->SetActive(true);
  Filter()->SetOptions(TcxFilterCriteriaOptions{fcoCaseInsensitive, fcoSoftNull});
  H.RunUntilIdle();
  ASSERT_EQ(View->ViewData()->RecordCount(), 3);
  EXPECT_EQ(VarToStr(View->GetStoredPropertyValue("FilterOptions")), "[fcoCaseInsensitive,fcoSoftNull]");
  EXPECT_TRUE(View->GetStoredPropertyValue("FilterActive").AsBoolean());
  EXPECT_EQ(VarToStr(View->GetStoredPropertyValue("FilterPercentWildcard")), "%");
  String Stored = VarToStr(View->GetStoredPropertyValue("Filter"));
  ASSERT_EQ(Stored.substr(0, 4), "Hex:");
  String Text = Filter()->FilterText();

  Filter()->Clear();
  View->SetStoredPropertyValue("FilterOptions", Variant(String("[]")));
  H.RunUntilIdle();
  EXPECT_EQ(View->ViewData()->RecordCount(), 12);
  View->SetStoredPropertyValue("Filter", Variant(Stored));
  View->SetStoredPropertyValue("FilterOptions", Variant(String("[fcosoftnull]")));
  View->SetStoredPropertyValue("FilterPercentWildcard", Variant(String("")));  // the default
  View->SetStoredPropertyValue("FilterUnderscoreWildcard", Variant(String("?")));
  H.RunUntilIdle();
  EXPECT_EQ(Filter()->FilterText(), Text);
  EXPECT_EQ(View->ViewData()->RecordCount(), 3);
  EXPECT_EQ(Filter()->Options(), TcxFilterCriteriaOptions{fcoSoftNull});
  EXPECT_EQ(Filter()->PercentWildcard(), '%');
  EXPECT_EQ(Filter()->UnderscoreWildcard(), '?');
  View->SetStoredPropertyValue("FilterActive", Variant(false));
  H.RunUntilIdle();
  EXPECT_EQ(View->ViewData()->RecordCount(), 12);
}

TEST_F(StoredLayoutTest, BadStoredTextsAreRefusedAndLeaveTheFilterAlone) {
  Filter()->AddItem(nullptr, View->Columns(2), fokEqual, Variant(String("Lhasa")), "Lhasa");
  Filter()->SetActive(true);
  String Text = Filter()->FilterText();
  EXPECT_THROW(View->SetStoredPropertyValue("Filter", Variant(String("Hex:0G"))), EcxHexStringConvertError);
  EXPECT_EQ(Filter()->FilterText(), Text);
  EXPECT_THROW(View->SetStoredPropertyValue("FilterOptions", Variant(String("fcoSoftNull"))), EPropertyConvertError);
  // Well-formed hexadecimal of a stream cut short or made up: refused or ignored, never a crash.
  String Stored = VarToStr(View->GetStoredPropertyValue("Filter"));
  for (const String& Bad : {Stored.substr(0, Stored.size() / 2), String("Hex:FFFFFFFF7F000000"), String("Hex:")}) {
    try {
      View->SetStoredPropertyValue("Filter", Variant(Bad));
    } catch (const Exception&) {
    }
  }
  View->SetStoredPropertyValue("Unknown", Variant(1));  // names outside the list are ignored
  // The view goes on working: the good text still restores the filter.
  View->SetStoredPropertyValue("Filter", Variant(Stored));
  Filter()->SetActive(true);
  H.RunUntilIdle();
  EXPECT_EQ(Filter()->FilterText(), Text);
  EXPECT_EQ(View->ViewData()->RecordCount(), 3);  // tours 3, 7 and 11
}

}  // namespace

namespace {

// A stored sort index read back re-sorts the rows under the hourglass, as a sort order does;
// the cursor before comes back afterwards.
TEST_F(StoredLayoutTest, AStoredSortIndexReSortsUnderTheHourglass) {
  View->Columns(1)->SetSortOrder(soAscending);
  View->Columns(2)->SetSortOrder(soAscending);
  ASSERT_EQ(View->Columns(2)->SortIndex(), 1);
  std::vector<TCursor> Seen;
  View->DataController()->OnSortingChanged = [&Seen](TObject*) { Seen.push_back(Screen->Cursor()); };
  const TCursor Before = Screen->Cursor();
  View->Columns(2)->SetStoredPropertyValue("SortIndex", Variant(std::int32_t(0)));
  EXPECT_EQ(View->Columns(2)->SortIndex(), 0);
  EXPECT_EQ(View->Columns(1)->SortIndex(), 1);
  ASSERT_FALSE(Seen.empty());
  EXPECT_EQ(Seen.front(), crHourGlass);
  EXPECT_EQ(Screen->Cursor(), Before);
  View->DataController()->OnSortingChanged = nullptr;
}

}  // namespace
