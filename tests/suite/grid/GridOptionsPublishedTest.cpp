// What the record views, their items, options, summaries and bands publish: the names in
// their order with their defaults, the option classes a view really makes, values other
// than the defaults written and read back into fresh views, and handlers set by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <optional>
#include <tuple>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Harness.h"
#include "suite/data/cxDBData.h"
#include "suite/grid/cxGridBandedTableView.h"
#include "suite/grid/cxGridDBBandedTableView.h"
#include "suite/grid/cxGridDBTableView.h"
#include "suite/grid/cxGridTableView.h"
#include "tests/suite/grid/PublishedCompare.h"

namespace grid_options_published {

// A published name and, for an ordinal, the default below which nothing is written.
struct Name {
  // Compared whole and case-sensitively with the registered name, so a differently spelled name
  // counts as not published.
  const char* Text;
  // Left empty, the entry checks presence and order but says nothing about a default: {"Caption"}
  // would pass whether or not Caption declared one. A default of 0 is still a value here, so
  // {"Tag", 0} does have its default checked.
  std::optional<Int64> Default = std::nullopt;
};

// One class with the names to look for, in the order they must be published. The list may leave
// names out: the check asks that the listed ones appear in this relative order, not that they
// stand next to each other or are the whole list.
struct ClassNames {
  TClass Class;
  std::vector<Name> Names;
};

// Walks a table of classes against their registered property lists, then checks three further
// points on single properties: names a base class must not have, names kept out of a form, and
// references that are written.
TEST(GridOptionsPublished, EachClassPublishesItsNamesInOrderWithTheirDefaults) {
  // Enumerators such as isebDefault or ssBoth convert to their ordinal, which is how the property
  // list holds a default. A derived class repeats a few inherited names next to its own to pin
  // where its own begin: the banded column's list goes from SortOrder through Styles and Width to
  // Position, so Position must come after all three. To add a property here, put it at its
  // published place, as the order is part of the check.
  const std::vector<ClassNames> Lists = {
      {TcxCustomGridTableItem::StaticClass(),
       {{"Name"}, {"Tag", 0}, {"Caption"}, {"PropertiesClassName"}, {"Properties"}, {"RepositoryItem"},
        {"Visible", 1}, {"PropertiesEvents"}, {"StylesEvents"}, {"OnCustomDrawCell"}, {"OnGetDisplayText"},
        {"OnGetProperties"}}},
      {TcxCustomGridTableItemOptions::StaticClass(),
       {{"Editing", 1}, {"Filtering", 1}, {"Focusing", 1}, {"IncSearch", 1}, {"ShowEditButtons", isebDefault}}},
      {TcxGridColumnOptions::StaticClass(),
       {{"Editing", 1}, {"Filtering", 1}, {"Focusing", 1}, {"IncSearch", 1}, {"ShowEditButtons", isebDefault},
        {"Grouping", 1}, {"HorzSizing", 1}, {"Moving", 1}, {"Sorting", 1}}},
      {TcxGridDataController::StaticClass(),
       {{"Filter"}, {"Options"}, {"Summary"}, {"OnCompare"}, {"OnDataChanged"}, {"OnGroupingChanged"},
        {"OnRecordChanged"}, {"OnSortingChanged"}}},
      {TcxCustomGridTableView::StaticClass(),
       {{"DataController"}, {"NavigatorButtons"}, {"OnCanSelectRecord"}, {"OnCellClick"}, {"OnCustomDrawCell"},
        {"OnEditing"}, {"OnEditChanged"}, {"OnEditValueChanged"}, {"OnFocusedItemChanged"},
        {"OnFocusedRecordChanged"}, {"OnInitEdit"}, {"OnSelectionChanged"}, {"OnTopRecordIndexChanged"}}},
      {TcxCustomGridTableOptionsSelection::StaticClass(),
       {{"CellSelect", 1}, {"HideFocusRect", 1}, {"HideSelection", 0}, {"InvertSelect", 1}, {"MultiSelect", 0},
        {"UnselectFocusedRecordOnExit", 1}}},
      {TcxGridTableOptionsBehavior::StaticClass(),
       {{"AlwaysShowEditor", 0}, {"CellHints", 0}, {"DragFocusing", dfNone}, {"DragHighlighting", 1},
        {"DragOpening", 1}, {"DragScrolling", 1}, {"FocusCellOnTab", 0}, {"FocusFirstCellOnNewRecord", 0},
        {"GoToNextCellOnEnter", 0}, {"ImmediateEditor", 1}, {"IncSearch", 0}, {"IncSearchItem"},
        {"NavigatorHints", 0}, {"BestFitMaxRecordCount", 0}, {"ExpandMasterRowOnDblClick", 1},
        {"FocusCellOnCycle", 0}, {"PullFocusing", 0}}},
      {TcxGridTableOptionsView::StaticClass(),
       {{"ScrollBars", ssBoth}, {"CellAutoHeight", 0}, {"CellEndEllipsis", 0}, {"CellTextMaxLineCount", 0},
        {"ColumnAutoWidth", 0}, {"DataRowHeight", 0}, {"ExpandButtonsForEmptyDetails", 1}, {"Footer", 0},
        {"GridLineColor", clGridDefault}, {"GridLines", glBoth}, {"GroupByBox", 1}, {"GroupFooters", gfInvisible},
        {"GroupRowHeight", 0}, {"Header", 1}, {"HeaderAutoHeight", 0}, {"HeaderEndEllipsis", 0}, {"HeaderHeight", 0},
        {"Indicator", 0}, {"IndicatorWidth", 12}, {"Navigator", 0}, {"NavigatorOffset", 50}, {"NewItemRow", 0},
        {"NewItemRowInfoText"}, {"NewItemRowSeparatorColor", clGridDefault}, {"NewItemRowSeparatorWidth", 6},
        {"RowSeparatorColor", clGridDefault}, {"RowSeparatorWidth", 0}, {"ShowEditButtons", gsebNever}}},
      {TcxGridTableOptionsCustomize::StaticClass(),
       {{"ColumnFiltering", 1}, {"ColumnGrouping", 1}, {"ColumnHiding", 0}, {"ColumnHidingOnGrouping", 1},
        {"ColumnHorzSizing", 1}, {"ColumnMoving", 1}, {"ColumnSorting", 1}, {"DataRowSizing", 0},
        {"GroupRowSizing", 0}}},
      // The column's own names follow the item's; its looks among them, after SortOrder.
      {TcxGridColumn::StaticClass(),
       {{"Visible", 1}, {"PropertiesEvents"}, {"StylesEvents"}, {"OnGetProperties"}, {"FooterAlignmentHorz"},
        {"GroupIndex", -1}, {"HeaderAlignmentHorz"}, {"HeaderAlignmentVert"}, {"HeaderGlyph"},
        {"HeaderGlyphAlignmentHorz", taLeftJustify}, {"HeaderGlyphAlignmentVert", vaCenter}, {"Hidden", 0},
        {"MinWidth", 20}, {"Options"}, {"SortOrder", soNone}, {"Styles"}, {"Width"}, {"OnCustomDrawFooterCell"},
        {"OnCustomDrawHeader"}, {"OnHeaderClick"}, {"OnGetFilterDisplayText"}, {"OnGetFilterValues"},
        {"OnUserFiltering"}}},
      {TcxGridBandedColumn::StaticClass(), {{"OnGetProperties"}, {"SortOrder"}, {"Styles"}, {"Width"}, {"Position"}}},
      // The table view's own names, its settings objects among them, follow what every view
      // and every record view publish.
      {TcxGridTableView::StaticClass(),
       {{"DragMode", dmManual}, {"DataControllerEvents"}, {"StylesEvents"}, {"OnStartDrag"}, {"DataController"},
        {"NavigatorButtons"}, {"OnTopRecordIndexChanged"}, {"BackgroundBitmaps"}, {"Filtering"},
        {"OptionsBehavior"}, {"OptionsCustomize"}, {"OptionsData"}, {"OptionsSelection"}, {"OptionsView"},
        {"Preview"}, {"Styles"}, {"OnColumnHeaderClick"}, {"OnColumnPosChanged"}, {"OnColumnSizeChanged"},
        {"OnCustomDrawColumnHeader"}, {"OnCustomDrawFooterCell"}, {"OnCustomDrawGroupCell"},
        {"OnCustomDrawIndicatorCell"}, {"OnCustomDrawPartBackground"}, {"OnCustomization"},
        {"OnFilterControlDialogShow"}, {"OnLeftPosChanged"}}},
      {TcxGridDBTableView::StaticClass(),
       {{"DragMode", dmManual}, {"DataController"}, {"NavigatorButtons"}, {"OnTopRecordIndexChanged"},
        {"BackgroundBitmaps"}, {"Styles"}, {"OnLeftPosChanged"}}},
      {TcxGridDBBandedTableView::StaticClass(),
       {{"DragMode", dmManual}, {"DataController"}, {"NavigatorButtons"}, {"OnTopRecordIndexChanged"},
        {"BackgroundBitmaps"}, {"OptionsCustomize"}, {"OptionsView"}, {"Styles"}, {"OnLeftPosChanged"}, {"Bands"},
        {"OnBandPosChanged"}}},
      {TcxGridTableFiltering::StaticClass(),
       {{"CustomizeDialog", 1}, {"DropDownWidth", 0}, {"MaxDropDownCount", 15}, {"Visible", fvNonEmpty}}},
      {TcxGridPreview::StaticClass(),
       {{"AutoHeight", 1}, {"Column"}, {"LeftIndent", 20}, {"MaxLineCount", 3}, {"Place", ppBottom},
        {"RightIndent", 5}, {"Visible", 0}}},
      {TcxGridTableSummaryItem::StaticClass(), {{"Format"}, {"Kind", skNone}, {"Position"}, {"OnGetText"}, {"Column"}}},
      {TcxGridTableSummaryGroupItemLink::StaticClass(), {{"Column"}}},
      {TcxDBDataSummaryItem::StaticClass(), {{"Format"}, {"Kind", skNone}, {"Position"}, {"OnGetText"}, {"FieldName"}}},
      {TcxGridDBTableSummaryItem::StaticClass(),
       {{"Format"}, {"Kind", skNone}, {"Position"}, {"OnGetText"}, {"FieldName"}, {"Column"}}},
      {TcxGridDBBandedTableSummaryItem::StaticClass(),
       {{"Format"}, {"Kind", skNone}, {"Position"}, {"OnGetText"}, {"FieldName"}, {"Column"}}},
      {TcxGridBand::StaticClass(),
       {{"Alignment"}, {"HeaderAlignmentHorz", taCenter}, {"HeaderAlignmentVert", vaCenter}, {"Caption"},
        {"FixedKind", fkNone}, {"Hidden", 0}, {"Options"}, {"Styles"}, {"Visible", 1}, {"Width", 0},
        {"StylesEvents"}, {"OnHeaderClick"}}},
      {TcxGridBandStyles::StaticClass(), {{"Background"}, {"Content"}, {"Header"}, {"OnGetHeaderStyle"}}},
      {TcxGridBandedTableView::StaticClass(),
       {{"Bands"}, {"OnBandPosChanged"}, {"OnBandSizeChanged"}, {"OnCustomDrawBandHeader"}}},
      {TcxGridBandedTableViewStyles::StaticClass(), {{"BandBackground"}, {"BandHeader"}, {"OnGetBandHeaderStyle"}}},
  };
  for (const ClassNames& List : Lists) {
    // The index in this list is the published order that the test compares. It is taken by class,
    // so no view or column has to be created.
    const std::vector<PPropInfo>& Infos = GetPropInfos(List.Class);
    // Starting one below the first index lets a name at index 0 pass the strict comparison below.
    ptrdiff_t Last = -1;
    for (const Name& N : List.Names) {
      const String Where = String(List.Class->Name) + "." + N.Text;
      // The search starts from the beginning for each name and not from the last match. A name
      // that stands too early is then found and reported as out of order, instead of as missing.
      auto At = std::find_if(Infos.begin(), Infos.end(), [&](PPropInfo I) { return String(I->Name) == N.Text; });
      if (At == Infos.end()) {
        // A missing name is recorded and skipped, so the rest of the list is still checked and the
        // end iterator is not dereferenced. Last keeps its value, so the next name is compared
        // with the last one that was found.
        ADD_FAILURE() << Where << " is not published";
        continue;
      }
      // Strictly greater, so a name listed twice fails as well. With names found at 4, 2 and 3 the
      // second fails (2 is not above 4), Last becomes 2 and the third passes: one misplaced name
      // does not make all its followers fail.
      EXPECT_GT(At - Infos.begin(), Last) << Where << " out of order";
      Last = At - Infos.begin();
      // Tests whether a default was given, not whether it is nonzero.
      if (N.Default) {
        // Checked apart from the value, because an expected 0 could not otherwise tell a declared
        // default of 0 from a field that merely holds 0.
        EXPECT_TRUE((*At)->HasDefault) << Where;
        EXPECT_EQ((*At)->Default, *N.Default) << Where;
      }
    }
  }
  // The grouping, sizing, moving and sorting switches belong to columns.
  for (const char* ColumnOnly : {"Grouping", "HorzSizing", "Moving", "Sorting"})
    EXPECT_EQ(GetPropInfo(TcxCustomGridTableItemOptions::StaticClass(), ColumnOnly), nullptr) << ColumnOnly;
  // Another name of the band's alignment and the bands, which the view writes itself, are
  // kept out of a form; the column references are written as references.
  for (auto [Class, Text, Stored] : {std::tuple{TcxGridBand::StaticClass(), "Alignment", false},
                                     std::tuple{TcxGridBandedTableView::StaticClass(), "Bands", false},
                                     std::tuple{TcxGridPreview::StaticClass(), "Column", true},
                                     std::tuple{TcxGridTableSummaryItem::StaticClass(), "Column", true},
                                     std::tuple{TcxGridTableSummaryGroupItemLink::StaticClass(), "Column", true},
                                     std::tuple{TcxGridDBTableSummaryItem::StaticClass(), "Column", true},
                                     std::tuple{TcxGridDBBandedTableSummaryItem::StaticClass(), "Column", true},
                                     std::tuple{TcxGridTableOptionsBehavior::StaticClass(), "IncSearchItem", true}}) {
    // The lookup by class finds inherited properties too if the class publishes them, and gives
    // null for an unknown name. The assertion after it is fatal because the next check reads
    // through the pointer.
    PPropInfo Info = GetPropInfo(Class, Text);
    ASSERT_NE(Info, nullptr) << Text;
    // True means stored by a constant with no function to decide otherwise. The expected false is
    // therefore met in two ways: by a constant false, or by a function that decides for each
    // object.
    EXPECT_EQ(Info->StoredConst && !Info->StoredFunc, Stored) << Class->Name << "." << Text;
  }
}

// A column's header alignments declare no default: the item decides when they are written,
// which is when they differ from left and top.
TEST(GridOptionsPublished, AColumnsHeaderAlignmentsAreWrittenOnlyAwayFromLeftAndTop) {
  // Declared before the views, so it is destroyed after them. Keep it first in each test that
  // creates views.
  THarness H;
  std::unique_ptr<TcxGridTableView> View{TcxCustomGridView::Create<TcxGridTableView>()};
  View->SetName("RoutesView");
  // The three columns are the three ways to arrive at a value: never assigned, assigned and put
  // back, and assigned for good.
  TcxGridColumn* Untouched = View->CreateColumn();
  TcxGridColumn* SetToLeftTop = View->CreateColumn();
  // Moved away and back again, to show that the decision to write rests on the present value and
  // not on whether a setter was ever called.
  SetToLeftTop->SetHeaderAlignmentHorz(taCenter);
  SetToLeftTop->SetHeaderAlignmentVert(vaBottom);
  SetToLeftTop->SetHeaderAlignmentHorz(taLeftJustify);
  SetToLeftTop->SetHeaderAlignmentVert(vaTop);
  TcxGridColumn* Centred = View->CreateColumn();
  Centred->SetHeaderAlignmentHorz(taCenter);
  Centred->SetHeaderAlignmentVert(vaCenter);
  // Each of the two properties is paired with each of the three columns, giving six cases, of
  // which the two for the centred column are stored.
  const struct {
    const char* Name;
    TcxGridColumn* Column;
    bool Stored;
  } Cases[] = {
      {"HeaderAlignmentHorz", Untouched, false}, {"HeaderAlignmentHorz", SetToLeftTop, false},
      {"HeaderAlignmentHorz", Centred, true},    {"HeaderAlignmentVert", Untouched, false},
      {"HeaderAlignmentVert", SetToLeftTop, false}, {"HeaderAlignmentVert", Centred, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(String(C.Name) + " of column " + std::to_string(C.Column->Index()));
    PPropInfo Info = GetPropInfo(C.Column, C.Name);
    ASSERT_NE(Info, nullptr);
    // With a declared default the writer could leave the value out by comparing ordinals. Without
    // one the answer has to come from the item, which is what the next check asks.
    EXPECT_FALSE(Info->HasDefault);
    // Asked of the column itself, since the same property gives a different answer for different
    // columns.
    EXPECT_EQ(IsStoredProp(C.Column, Info), C.Stored);
  }
  // Written, only the centred column carries them, and they read back.
  const String Bytes = WriteRoot(View.get());
  // Property names stand in the stream as plain text, so counting occurrences counts the columns
  // that wrote them. One occurrence among three columns is the expected result.
  // HeaderGlyphAlignmentHorz does not disturb the count, because the word Glyph breaks the text
  // searched for.
  for (const char* Name : {"HeaderAlignmentHorz", "HeaderAlignmentVert"}) {
    const size_t First = Bytes.find(Name);
    // Fatal, because npos + 1 wraps to 0 and the second search would then start over from the
    // beginning and mean nothing.
    ASSERT_NE(First, String::npos) << Name;
    EXPECT_EQ(Bytes.find(Name, First + 1), String::npos) << Name << " written more than once";
  }
  std::unique_ptr<TcxGridTableView> Copy{TcxCustomGridView::Create<TcxGridTableView>()};
  ReadRoot(Bytes, Copy.get());
  // Fatal, since the lines below index up to column 2.
  ASSERT_EQ(Copy->ColumnCount(), 3);
  // Nothing was written for column 0, so these are the values a fresh column starts with. Column 2
  // shows the values that did travel through the stream.
  EXPECT_EQ(Copy->Columns(0)->HeaderAlignmentHorz(), taLeftJustify);
  EXPECT_EQ(Copy->Columns(0)->HeaderAlignmentVert(), vaTop);
  EXPECT_EQ(Copy->Columns(2)->HeaderAlignmentHorz(), taCenter);
  EXPECT_EQ(Copy->Columns(2)->HeaderAlignmentVert(), vaCenter);
}

// The views make their options of these classes, so that what they publish is what a form
// reads and writes.
TEST(GridOptionsPublished, ViewsMakeTheirOptionsOfThePublishingClasses) {
  THarness H;
  // The views are created while the table is built and held as plain pointers. Each pass of the
  // loop takes ownership of its own view and frees it at the end of the pass.
  const struct {
    TcxCustomGridTableView* View;
    const char* Behavior;
    const char* Filtering;
    const char* ItemOptions;
  } Cases[] = {
      {TcxCustomGridView::Create<TcxGridTableView>(), "TcxGridTableOptionsBehavior", "TcxGridTableFiltering",
       "TcxGridColumnOptions"},
      {TcxCustomGridView::Create<TcxGridDBTableView>(), "TcxGridTableOptionsBehavior", "TcxGridTableFiltering",
       "TcxGridColumnOptions"},
      {TcxCustomGridView::Create<TcxGridBandedTableView>(), "TcxGridTableOptionsBehavior", "TcxGridTableFiltering",
       "TcxGridBandedColumnOptions"},
      {TcxCustomGridView::Create<TcxGridDBBandedTableView>(), "TcxGridTableOptionsBehavior", "TcxGridTableFiltering",
       "TcxGridBandedColumnOptions"},
  };
  for (const auto& C : Cases) {
    std::unique_ptr<TcxCustomGridTableView> Owned{C.View};
    // Compares the class really made, not the static type of the accessor, which is the same base
    // for the four views.
    EXPECT_EQ(String(C.View->OptionsBehavior()->ClassName()), C.Behavior) << C.View->ClassName();
    EXPECT_EQ(String(C.View->Filtering()->ClassName()), C.Filtering) << C.View->ClassName();
    EXPECT_EQ(String(C.View->OptionsSelection()->ClassName()), "TcxGridTableOptionsSelection");
    EXPECT_EQ(String(C.View->OptionsData()->ClassName()), "TcxGridTableOptionsData");
    // Called through the base view, yet each view makes its own kind of item. That is why the
    // expected options class differs between the plain and the banded views while the loop stays
    // the same.
    TcxCustomGridTableItem* Item = C.View->CreateItem();
    EXPECT_EQ(String(Item->Options().ClassName()), C.ItemOptions) << C.View->ClassName();
    // The column's switches still decide: a column that may not be sorted is not.
    PPropInfo Sorting = GetPropInfo(&Item->Options(), "Sorting");
    ASSERT_NE(Sorting, nullptr);
    // Written through the published name and then read through the item's own method. This shows
    // that the published switch and the one CanSort consults are the same value, not two copies.
    SetOrdProp(&Item->Options(), Sorting, 0);
    EXPECT_FALSE(Item->CanSort());
  }
}

// A pair of table views for tests that carry something from one to the other. Members are
// initialised in the order written, so the harness exists before either view is created.
struct Views {
  THarness H;
  TcxGridTableView* Source = TcxCustomGridView::Create<TcxGridTableView>();
  TcxGridTableView* Target = TcxCustomGridView::Create<TcxGridTableView>();
  // The body of a destructor runs before the members are destroyed, so both views are gone before
  // the harness is. A test using this struct must not delete the views itself.
  ~Views() {
    delete Source;
    delete Target;
  }
};

// Sets plain values, per-column switches, and references from four different owners to columns,
// then sends the view through a stream. The copy must match setting by setting and, at the end,
// byte by byte when it is written in its turn.
TEST(GridOptionsPublished, ChangedSettingsReadBackIntoAFreshView) {
  Views V;
  TcxGridTableView* View = V.Source;
  View->SetName("RoutesView");
  // Three columns let each reference be told from the others by position: Route is 0, City 1 and
  // Note 2. A reference that fell back to the first column would show up for City and Note.
  TcxGridColumn* Route = View->CreateColumn();
  TcxGridColumn* City = View->CreateColumn();
  TcxGridColumn* Note = View->CreateColumn();
  Route->SetName("colRoute");
  Route->SetTag(7);
  // These switches default to true, so each must be changed to false before it has to appear in
  // the stream.
  City->Options().Grouping = false;
  City->Options().HorzSizing = false;
  City->Options().Sorting = false;
  View->OptionsBehavior()->AlwaysShowEditor = true;
  View->OptionsBehavior()->NavigatorHints = true;
  View->OptionsBehavior()->FocusCellOnCycle = true;
  View->OptionsBehavior()->PullFocusing = true;
  // A reference and not a value: in the stream it has to lead to the target's column at the same
  // place, since the source's column belongs to another view.
  View->OptionsBehavior()->IncSearchItem = City;
  View->Preview()->SetColumn(Note);
  View->Preview()->SetVisible(true);
  TcxDataSummary* Summary = View->DataController()->Summary();
  TcxDataSummaryItem* Total = Summary->FooterSummaryItems()->Add();
  Total->SetKind(skCount);
  // Add returns the general item type. The cast relies on the grid's data controller making the
  // grid's own kind of summary item, which has the column reference.
  static_cast<TcxGridTableSummaryItem*>(Total)->SetColumn(City);
  TcxDataSummaryGroup* ByRoute = Summary->SummaryGroups()->Add();
  static_cast<TcxGridTableSummaryGroupItemLink*>(ByRoute->Links()->Add())->SetColumn(Route);

  const String Bytes = WriteRoot(View);
  ReadRoot(Bytes, V.Target);
  // Fatal because the columns are fetched by index from here on.
  ASSERT_EQ(V.Target->ColumnCount(), 3);
  TcxGridColumn* ReadRoute = V.Target->Columns(0);
  TcxGridColumn* ReadCity = V.Target->Columns(1);
  EXPECT_EQ(ReadRoute->Name(), "colRoute");
  EXPECT_EQ(ReadRoute->Tag(), 7);
  EXPECT_FALSE(ReadCity->Options().Grouping);
  EXPECT_FALSE(ReadCity->Options().HorzSizing);
  EXPECT_FALSE(ReadCity->Options().Sorting);
  // Route was left alone, so its switch must still be on. Were the options shared between columns,
  // City's false would show here.
  EXPECT_TRUE(ReadRoute->Options().Sorting);
  TcxCustomGridTableOptionsBehavior* Behavior = V.Target->OptionsBehavior();
  EXPECT_TRUE(Behavior->AlwaysShowEditor);
  EXPECT_TRUE(Behavior->NavigatorHints);
  EXPECT_TRUE(Behavior->FocusCellOnCycle);
  EXPECT_TRUE(Behavior->PullFocusing);
  // Compares addresses, so a reference still pointing at the source's City would fail even though
  // the two columns look alike.
  EXPECT_EQ(Behavior->IncSearchItem, ReadCity);
  EXPECT_EQ(V.Target->Preview()->Column(), V.Target->Columns(2));
  EXPECT_TRUE(V.Target->Preview()->Visible());
  // The published references read the same objects.
  EXPECT_EQ(GetObjectProp(V.Target->Preview(), GetPropInfo(V.Target->Preview(), "Column")), V.Target->Columns(2));
  EXPECT_EQ(GetObjectProp(Behavior, GetPropInfo(Behavior, "IncSearchItem")), ReadCity);
  TcxDataSummary* ReadSummary = V.Target->DataController()->Summary();
  ASSERT_EQ(ReadSummary->FooterSummaryItems()->Count(), 1);
  // A dynamic cast, because the kind of item that reading creates is itself under test. The count
  // above makes sure that item 0 exists.
  auto* ReadTotal = dynamic_cast<TcxGridTableSummaryItem*>(ReadSummary->FooterSummaryItems()->Items(0));
  ASSERT_NE(ReadTotal, nullptr);
  EXPECT_EQ(ReadTotal->Kind(), skCount);
  // Read by name this time, so the published accessor is tested along with the value it returns.
  EXPECT_EQ(GetObjectProp(ReadTotal, GetPropInfo(ReadTotal, "Column")), ReadCity);
  // Both counts are fatal: the lines below reach through the first group to its first link.
  ASSERT_EQ(ReadSummary->SummaryGroups()->Count(), 1);
  ASSERT_EQ(ReadSummary->SummaryGroups()->Items(0)->Links()->Count(), 1);
  auto* ReadLink =
      dynamic_cast<TcxGridTableSummaryGroupItemLink*>(ReadSummary->SummaryGroups()->Items(0)->Links()->Items(0));
  ASSERT_NE(ReadLink, nullptr);
  EXPECT_EQ(ReadLink->Column(), ReadRoute);
  // Written again, the copy gives the same bytes.
  EXPECT_EQ(WriteRoot(V.Target), Bytes);

  // At their defaults none of them is written.
  std::unique_ptr<TcxGridTableView> Plain{TcxCustomGridView::Create<TcxGridTableView>()};
  // The column is needed for the check to mean anything: without one, Tag and the column switches
  // would be missing from the stream simply because no column was written.
  Plain->CreateColumn();
  const String Defaults = WriteRoot(Plain.get());
  // The search is for any occurrence, also inside a longer name. Finding no "Grouping" therefore
  // rules out ColumnGrouping and ColumnHidingOnGrouping as well, and finding no "Preview" means
  // the whole settings object was left out.
  for (const char* Text : {"Tag", "AlwaysShowEditor", "NavigatorHints", "IncSearchItem", "Grouping", "HorzSizing",
                           "PullFocusing", "Preview"})
    EXPECT_EQ(Defaults.find(Text), String::npos) << Text;
}

// A published column reference takes only a column of its own view: a stream or a script
// that names another view's column leaves it without one.
TEST(GridOptionsPublished, AColumnReferenceTakesNoColumnOfAnotherView) {
  // Each view gets one column, so the own and the foreign column both stand at index 0 and differ
  // by the view they belong to.
  Views V;
  TcxGridColumn* Own = V.Source->CreateColumn();
  TcxGridColumn* Other = V.Target->CreateColumn();
  TcxGridTableSummaryItem* Total =
      static_cast<TcxGridTableSummaryItem*>(V.Source->DataController()->Summary()->FooterSummaryItems()->Add());
  TcxGridTableSummaryGroupItemLink* Link = static_cast<TcxGridTableSummaryGroupItemLink*>(
      V.Source->DataController()->Summary()->SummaryGroups()->Add()->Links()->Add());
  // The four kinds of object that publish a column reference, held by their common base so that
  // one loop can set and read them by name.
  const std::pair<TObject*, const char*> References[] = {{V.Source->Preview(), "Column"},
                                                         {V.Source->OptionsBehavior(), "IncSearchItem"},
                                                         {Total, "Column"},
                                                         {Link, "Column"}};
  for (const auto& [Object, Name] : References) {
    SCOPED_TRACE(Object->ClassName() + "." + Name);
    PPropInfo Info = GetPropInfo(Object, Name);
    ASSERT_NE(Info, nullptr);
    // The own column goes in first. Without this step the null expected below could simply be the
    // state the reference started in.
    SetObjectProp(Object, Info, Own);
    EXPECT_EQ(GetObjectProp(Object, Info), Own);
    SetObjectProp(Object, Info, Other);
    // The foreign column is not just ignored, which would leave Own in place: the reference ends
    // up empty. Code that sets a reference by name must allow for losing the earlier one.
    EXPECT_EQ(GetObjectProp(Object, Info), nullptr);
  }
}

// A database summary item keeps the field it sums, also one that no column shows.
TEST(GridOptionsPublished, ADatabaseSummaryReadsBackItsField) {
  THarness H;
  std::unique_ptr<TcxGridDBTableView> View{TcxCustomGridView::Create<TcxGridDBTableView>()};
  std::unique_ptr<TcxGridDBTableView> Copy{TcxCustomGridView::Create<TcxGridDBTableView>()};
  View->SetName("PricesView");
  TcxDataSummaryItem* Total = View->DataController()->Summary()->FooterSummaryItems()->Add();
  // The summary returns the general item. The field name belongs to the database kind, so the cast
  // also checks that a database view's controller makes items of that kind.
  auto* DBTotal = dynamic_cast<TcxDBDataSummaryItem*>(Total);
  ASSERT_NE(DBTotal, nullptr);
  // The test sets up no dataset and no column, so there is nothing the name could be matched
  // against. It has to survive as plain text.
  DBTotal->SetFieldName("Price");
  DBTotal->SetKind(skSum);
  ReadRoot(WriteRoot(View.get()), Copy.get());
  ASSERT_EQ(Copy->DataController()->Summary()->FooterSummaryItems()->Count(), 1);
  // On the reading side the item must be the grid's own database kind, which publishes Column next
  // to FieldName.
  auto* Read = dynamic_cast<TcxGridDBTableSummaryItem*>(Copy->DataController()->Summary()->FooterSummaryItems()->Items(0));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->FieldName(), "Price");
  EXPECT_EQ(Read->Kind(), skSum);
}

// Handlers set by their published names are the ones the objects call.
TEST(GridOptionsPublished, HandlersSetByNameAreTheOnesCalled) {
  THarness H;
  std::unique_ptr<TcxGridBandedTableView> View{TcxCustomGridView::Create<TcxGridBandedTableView>()};
  TcxGridBand* Band = View->Bands()->Add();
  // The handler below captures this by reference, so it has to stay in scope for as long as the
  // band may call the handler.
  std::vector<String> Heard;
  // Held in a variable of the event's type before it is wrapped. std::any keeps the exact type it
  // is given, so a bare lambda would be stored as its closure type and could not be taken out
  // again as a TNotifyEvent.
  TNotifyEvent Click = [&Heard](TObject* Sender) {
    Heard.push_back(Sender == nullptr ? "none" : String(Sender->ClassName()));
  };
  SetMethodProp(Band, GetPropInfo(Band, "OnHeaderClick"), std::any(Click));
  Band->DoHeaderClick();
  // Comparing the whole list checks two things: that one call gives one notification, and that the
  // sender is the band and not the view.
  EXPECT_EQ(Heard, std::vector<String>{"TcxGridBand"});

  // Created without an owner and held by the smart pointer. The handler only lends the pointer
  // out, so the style has to outlive the calls that ask for it.
  std::unique_ptr<TcxStyle> Red{new TcxStyle(nullptr)};
  Red->SetColor(clRed);
  // Taking the type from the field keeps the variable exactly what the property stores, so this
  // need not be edited by hand if the event's signature changes.
  decltype(Band->Styles()->OnGetHeaderStyle) BandStyle = [&Red](TcxGridBandedTableView*, TcxGridBand*,
                                                                 TcxStyle*& AStyle) { AStyle = Red.get(); };
  SetMethodProp(Band->Styles(), GetPropInfo(Band->Styles(), "OnGetHeaderStyle"), std::any(BandStyle));
  TcxViewParams Params;
  // Asking for the parameters is what runs the handler. Its style supplies the colour, so red here
  // shows that the handler set by name was reached.
  Band->Styles()->GetHeaderParams(Params);
  EXPECT_EQ(Params.Color, clRed);

  std::unique_ptr<TcxStyle> Blue{new TcxStyle(nullptr)};
  Blue->SetColor(clBlue);
  // The view returns its styles as a more general type. The banded view's own kind is needed for
  // OnGetBandHeaderStyle.
  auto* ViewStyles = static_cast<TcxGridBandedTableViewStyles*>(View->Styles());
  decltype(ViewStyles->OnGetBandHeaderStyle) ViewStyle = [&Blue](TcxGridBandedTableView*, TcxGridBand*,
                                                                  TcxStyle*& AStyle) { AStyle = Blue.get(); };
  SetMethodProp(ViewStyles, GetPropInfo(ViewStyles, "OnGetBandHeaderStyle"), std::any(ViewStyle));
  // The band's own handler is removed first, so a blue result has to come from the view's handler.
  // Params still holds red from the call before, which means blue also shows that this call wrote
  // it.
  Band->Styles()->OnGetHeaderStyle = nullptr;
  Band->Styles()->GetHeaderParams(Params);
  EXPECT_EQ(Params.Color, clBlue);

  // The data controller's data-changed handler hears a change of the data.
  std::unique_ptr<TcxGridTableView> Table{TcxCustomGridView::Create<TcxGridTableView>()};
  Table->CreateColumn();
  TcxCustomDataController* DC = Table->DataController();
  int Changes = 0;
  TNotifyEvent Changed = [&Changes](TObject*) { ++Changes; };
  SetMethodProp(DC, GetPropInfo(DC, "OnDataChanged"), std::any(Changed));
  // The view starts without records, so going to 2 is a real change of the data.
  DC->SetRecordCount(2);
  // More than zero and not an exact number: how many notifications one change produces is left
  // open.
  EXPECT_GT(Changes, 0);
}

// A form file and a designer name the enumerated settings by their own type names.
TEST(GridOptionsPublished, EnumeratedSettingsCarryTheirTypeNames) {
  struct Case {
    TClass Class;
    const char* Property;
    const char* Type;
  };
  // ShowEditButtons appears twice on purpose: the view's options and the column's options publish
  // the same name with different enumerated types, so a lookup by property name alone would not
  // tell them apart.
  const Case Cases[] = {
      {TcxGridTableFiltering::StaticClass(), "Visible", "TcxGridTableFilterVisible"},
      {TcxGridTableOptionsView::StaticClass(), "ShowEditButtons", "TcxGridShowEditButtons"},
      {TcxGridTableOptionsBehavior::StaticClass(), "DragFocusing", "TcxGridDragFocusing"},
      {TcxGridColumnOptions::StaticClass(), "ShowEditButtons", "TcxGridItemShowEditButtons"},
      {TcxGridLevelOptions::StaticClass(), "DetailTabsPosition", "TcxGridDetailTabsPosition"},
  };
  for (const Case& C : Cases) {
    PPropInfo Info = GetPropInfo(C.Class, C.Property);
    ASSERT_NE(Info, nullptr) << C.Property;
    // The kind is checked before the type name, since an enumerated setting registered as a plain
    // integer would still work in code but would have no enumerator names to offer.
    EXPECT_EQ(Info->Kind(), tkEnumeration) << C.Property;
    EXPECT_EQ(Info->PropType->Name, C.Type) << C.Property;
  }
}

// The table view publishes its settings objects as its own kinds, so that a script or a
// designer reaches every member by name.
TEST(GridOptionsPublished, TheTableViewsSettingsCarryTheTableViewsKinds) {
  const std::pair<const char*, const char*> Cases[] = {
      {"BackgroundBitmaps", "TcxGridTableBackgroundBitmaps"},
      {"Filtering", "TcxGridTableFiltering"},
      {"OptionsBehavior", "TcxGridTableOptionsBehavior"},
      {"OptionsCustomize", "TcxGridTableOptionsCustomize"},
      {"OptionsData", "TcxGridTableOptionsData"},
      {"OptionsSelection", "TcxGridTableOptionsSelection"},
      {"OptionsView", "TcxGridTableOptionsView"},
      {"Preview", "TcxGridPreview"},
      {"Styles", "TcxGridTableViewStyles"},
  };
  for (const auto& [Property, Type] : Cases) {
    // Looked up on the class with no view made, so this tests the declared type of the property.
    // The class of the object a view really holds is the matter of an earlier test.
    PPropInfo Info = GetPropInfo(TcxGridTableView::StaticClass(), Property);
    ASSERT_NE(Info, nullptr) << Property;
    // A settings object is a nested object, so its kind must be a class. The name after it has to
    // be the table view's kind and not the general one it descends from.
    EXPECT_EQ(Info->Kind(), tkClass) << Property;
    EXPECT_EQ(Info->PropType->Name, Type) << Property;
  }
}

}  // namespace grid_options_published

namespace grid_options_published {

// Every handler of a view (controller, painter, view data, view info, view info cache) is a
// view handler that knows its view.
TEST(GridViewHandlers, EveryHandlerOfAViewIsAViewHandlerOfThatView) {
  THarness H;
  std::unique_ptr<TcxGridTableView> View{TcxCustomGridView::Create<TcxGridTableView>()};
  // Filling this table already tests part of the claim: each accessor's result must convert to
  // TcxGridViewHandler*, or the test does not compile.
  const std::pair<const char*, TcxGridViewHandler*> Handlers[] = {
      {"Controller", View->Controller()}, {"Painter", View->Painter()},         {"ViewData", View->ViewData()},
      {"ViewInfo", View->ViewInfo()},     {"ViewInfoCache", View->ViewInfoCache()},
  };
  for (const auto& [Name, Handler] : Handlers) {
    ASSERT_NE(Handler, nullptr) << Name;
    // Compares addresses, so a handler that knows some other view, or none, fails.
    EXPECT_EQ(Handler->GridView(), View.get()) << Name;
  }
}

}  // namespace grid_options_published

namespace grid_options_published {

// A settings object assigned by name is copied into the view's own object, which stays the
// view's: a script may hand one view's settings to another.
TEST(GridOptionsPublished, AssigningATableViewsSettingsObjectCopiesIt) {
  Views V;
  TcxGridTableView* Source = V.Source;
  TcxGridTableView* Target = V.Target;
  // Values with a known default are moved off it, for instance the indicator width from 12 to 30
  // and the drop-down count from 15 to 40. A copy that did nothing would then leave the target
  // visibly unchanged.
  Source->OptionsView()->SetFooter(true);
  Source->OptionsView()->SetIndicatorWidth(30);
  Source->OptionsSelection()->SetMultiSelect(true);
  Source->OptionsCustomize()->ColumnHiding = true;
  Source->Filtering()->SetMaxDropDownCount(40);
  Source->Filtering()->SetVisible(fvAlways);
  Source->CreateColumn();
  // The search item is the second column made, at index 1. The target gets two columns below so
  // that it has one at the same index.
  Source->OptionsBehavior()->IncSearchItem = Source->CreateColumn();
  Source->OptionsBehavior()->PullFocusing = true;
  Source->OptionsData()->SetEditing(false);
  Source->OptionsData()->Appending = true;
  Target->CreateColumn();
  TcxGridColumn* Second = Target->CreateColumn();
  // Own records the target's object before anything is assigned, which gives the loop something to
  // compare with afterwards.
  struct Case {
    const char* Property;
    TPersistent* Own;
    TPersistent* Given;
  } Cases[] = {
      {"OptionsView", Target->OptionsView(), Source->OptionsView()},
      {"OptionsSelection", Target->OptionsSelection(), Source->OptionsSelection()},
      {"OptionsCustomize", Target->OptionsCustomize(), Source->OptionsCustomize()},
      {"Filtering", Target->Filtering(), Source->Filtering()},
      {"OptionsBehavior", Target->OptionsBehavior(), Source->OptionsBehavior()},
      {"OptionsData", Target->OptionsData(), Source->OptionsData()},
  };
  for (const Case& C : Cases) {
    SetObjectProp(Target, C.Property, C.Given);
    // The same address as before means the contents were copied. Had the pointer been taken over,
    // both views would share one settings object, and a later change to one would show in the
    // other.
    EXPECT_EQ(GetObjectProp(Target, C.Property), C.Own) << C.Property;
  }
  EXPECT_TRUE(Target->OptionsView()->Footer());
  EXPECT_EQ(Target->OptionsView()->IndicatorWidth(), 30);
  EXPECT_TRUE(Target->OptionsSelection()->MultiSelect());
  EXPECT_TRUE(Target->OptionsCustomize()->ColumnHiding);
  EXPECT_EQ(Target->Filtering()->MaxDropDownCount(), 40);
  EXPECT_EQ(Target->Filtering()->Visible(), fvAlways);
  EXPECT_TRUE(Target->OptionsBehavior()->PullFocusing);
  // The search item is the target's own column at the source's place, never the source's.
  EXPECT_EQ(Target->OptionsBehavior()->IncSearchItem, Second);
  EXPECT_FALSE(Target->OptionsData()->Editing);
  EXPECT_TRUE(Target->OptionsData()->Appending);
}

// A data controller's filter and summary are set through their published names as the
// controller's Filter and Summary properties are: the given ones are copied into the
// controller's own, for the plain and the database controller alike.
TEST(GridOptionsPublished, AssigningADataControllersFilterOrSummaryCopiesIt) {
  THarness H;
  std::unique_ptr<TcxGridTableView> Plain{TcxCustomGridView::Create<TcxGridTableView>()};
  std::unique_ptr<TcxGridTableView> PlainSource{TcxCustomGridView::Create<TcxGridTableView>()};
  std::unique_ptr<TcxGridDBTableView> DB{TcxCustomGridView::Create<TcxGridDBTableView>()};
  std::unique_ptr<TcxGridDBTableView> DBSource{TcxCustomGridView::Create<TcxGridDBTableView>()};
  // One body serves both kinds of controller. The first pair spells out its type so that the list
  // can be deduced and the second pair converts to the same base pointers.
  for (auto [Target, Source] : {std::pair<TcxCustomDataController*, TcxCustomDataController*>{
                                    Plain->DataController(), PlainSource->DataController()},
                                {DB->DataController(), DBSource->DataController()}}) {
    SCOPED_TRACE(Target->ClassName());
    // Remembered before the assignment, so that the checks below can tell a copy from a
    // replacement and then read the result from the original objects.
    TcxDataFilterCriteria* OwnFilter = Target->Filter();
    TcxDataSummary* OwnSummary = Target->Summary();
    Source->Filter()->SetOptions({fcoCaseInsensitive});
    Source->Filter()->SetActive(true);
    Source->Filter()->SetPercentWildcard('*');
    Source->Summary()->SetOptions({soNullIgnore});
    // Gives the source one footer item. The target has none, so the count of 1 expected later
    // shows that items are copied along with the options.
    Source->Summary()->FooterSummaryItems()->Add()->SetKind(skCount);
    SetObjectProp(Target, "Filter", Source->Filter());
    SetObjectProp(Target, "Summary", Source->Summary());
    EXPECT_EQ(GetObjectProp(Target, "Filter"), OwnFilter);
    EXPECT_EQ(GetObjectProp(Target, "Summary"), OwnSummary);
    EXPECT_TRUE(OwnFilter->Options().Contains(fcoCaseInsensitive));
    EXPECT_TRUE(OwnFilter->Active());
    EXPECT_EQ(OwnFilter->PercentWildcard(), '*');
    EXPECT_TRUE(OwnSummary->Options().Contains(soNullIgnore));
    // Fatal because item 0 is read next. Exactly one also rules out that assigning the summary
    // adds the items twice.
    ASSERT_EQ(OwnSummary->FooterSummaryItems()->Count(), 1);
    EXPECT_EQ(OwnSummary->FooterSummaryItems()->Items(0)->Kind(), skCount);
  }
  // A database controller takes only a database filter.
  EXPECT_ANY_THROW(SetObjectProp(DB->DataController(), "Filter", PlainSource->DataController()->Filter()));
}

}  // namespace grid_options_published

namespace grid_options_published {

// A size setting given a value out of its range takes the nearest one allowed instead of
// failing: a stored layout or a script may carry any number. Widths and heights go no
// lower than 0; the line under the new-item row stays at least 2 wide so that it can be
// seen. Values inside the range are kept as given. A banded view's settings clamp alike.
TEST(GridOptionsPublished, SizeSettingsOutOfRangeTakeTheNearestAllowedValue) {
  THarness H;
  // A setting with its setter and getter as plain function pointers. The lambdas in the table
  // convert to these because they capture nothing, and so must any lambda added later.
  struct Case {
    const char* Setting;
    void (*Set)(TcxGridTableView*, int);
    int (*Get)(TcxGridTableView*);
    // Given is what the setter receives and Expected what the getter must return afterwards. Where
    // the two are equal, the case shows that a value in range passes unchanged.
    int Given, Expected;
  };
  // The lower limits are tested at and around their edges. For the separator width, with a limit
  // of 2, the values -7, 0 and 1 all become 2 while 3 stays 3. For the indicator width, 0 is
  // allowed and stays 0 while -5 is raised to it.
  const Case Cases[] = {
      {"IndicatorWidth", [](TcxGridTableView* V, int X) { V->OptionsView()->SetIndicatorWidth(X); },
       [](TcxGridTableView* V) { return V->OptionsView()->IndicatorWidth(); }, -5, 0},
      {"IndicatorWidth", [](TcxGridTableView* V, int X) { V->OptionsView()->SetIndicatorWidth(X); },
       [](TcxGridTableView* V) { return V->OptionsView()->IndicatorWidth(); }, 0, 0},
      {"HeaderHeight", [](TcxGridTableView* V, int X) { V->OptionsView()->SetHeaderHeight(X); },
       [](TcxGridTableView* V) { return V->OptionsView()->HeaderHeight(); }, -1, 0},
      {"HeaderHeight", [](TcxGridTableView* V, int X) { V->OptionsView()->SetHeaderHeight(X); },
       [](TcxGridTableView* V) { return V->OptionsView()->HeaderHeight(); }, 25, 25},
      {"NewItemRowSeparatorWidth", [](TcxGridTableView* V, int X) { V->OptionsView()->SetNewItemRowSeparatorWidth(X); },
       [](TcxGridTableView* V) { return V->OptionsView()->NewItemRowSeparatorWidth(); }, 0, 2},
      {"NewItemRowSeparatorWidth", [](TcxGridTableView* V, int X) { V->OptionsView()->SetNewItemRowSeparatorWidth(X); },
       [](TcxGridTableView* V) { return V->OptionsView()->NewItemRowSeparatorWidth(); }, 1, 2},
      {"NewItemRowSeparatorWidth", [](TcxGridTableView* V, int X) { V->OptionsView()->SetNewItemRowSeparatorWidth(X); },
       [](TcxGridTableView* V) { return V->OptionsView()->NewItemRowSeparatorWidth(); }, -7, 2},
      {"NewItemRowSeparatorWidth", [](TcxGridTableView* V, int X) { V->OptionsView()->SetNewItemRowSeparatorWidth(X); },
       [](TcxGridTableView* V) { return V->OptionsView()->NewItemRowSeparatorWidth(); }, 3, 3},
      {"DataRowHeight", [](TcxGridTableView* V, int X) { V->OptionsView()->SetDataRowHeight(X); },
       [](TcxGridTableView* V) { return V->OptionsView()->DataRowHeight(); }, -4, 0},
      {"GroupRowHeight", [](TcxGridTableView* V, int X) { V->OptionsView()->SetGroupRowHeight(X); },
       [](TcxGridTableView* V) { return V->OptionsView()->GroupRowHeight(); }, -4, 0},
      {"RowSeparatorWidth", [](TcxGridTableView* V, int X) { V->OptionsView()->SetRowSeparatorWidth(X); },
       [](TcxGridTableView* V) { return V->OptionsView()->RowSeparatorWidth(); }, -3, 0},
      {"CellTextMaxLineCount", [](TcxGridTableView* V, int X) { V->OptionsView()->SetCellTextMaxLineCount(X); },
       [](TcxGridTableView* V) { return V->OptionsView()->CellTextMaxLineCount(); }, -2, 0},
      {"NavigatorOffset", [](TcxGridTableView* V, int X) { V->OptionsView()->SetNavigatorOffset(X); },
       [](TcxGridTableView* V) { return V->OptionsView()->NavigatorOffset(); }, -5, 0},
      {"Preview.LeftIndent", [](TcxGridTableView* V, int X) { V->Preview()->SetLeftIndent(X); },
       [](TcxGridTableView* V) { return V->Preview()->LeftIndent(); }, -1, 0},
      {"Preview.MaxLineCount", [](TcxGridTableView* V, int X) { V->Preview()->SetMaxLineCount(X); },
       [](TcxGridTableView* V) { return V->Preview()->MaxLineCount(); }, -1, 0},
      {"Preview.RightIndent", [](TcxGridTableView* V, int X) { V->Preview()->SetRightIndent(X); },
       [](TcxGridTableView* V) { return V->Preview()->RightIndent(); }, -1, 0},
  };
  // The banded view is held as a table view, so the same function pointers work on both and reach
  // whichever options object the view made.
  std::unique_ptr<TcxGridTableView> Views[] = {
      std::unique_ptr<TcxGridTableView>(TcxCustomGridView::Create<TcxGridTableView>()),
      std::unique_ptr<TcxGridTableView>(TcxCustomGridView::Create<TcxGridBandedTableView>()),
  };
  for (const auto& View : Views)
    for (const Case& C : Cases) {
      // Away from the value expected first, so that a setter that ignores the value fails.
      C.Set(View.get(), C.Expected + 10);
      // Fatal, because the check after it proves nothing if the starting value was not accepted.
      // It also shows that a value 10 above the expected one lies inside the range.
      ASSERT_EQ(C.Get(View.get()), C.Expected + 10) << C.Setting;
      C.Set(View.get(), C.Given);
      // For the separator width given 1, the value goes to 12 first and must then read 2: 12 would
      // mean the setter refused the value, and 1 that it did not clamp.
      EXPECT_EQ(C.Get(View.get()), C.Expected) << View->ClassName() << " " << C.Setting << " := " << C.Given;
    }
}

}  // namespace grid_options_published
