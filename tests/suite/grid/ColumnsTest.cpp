// Columns of the database table view: captions and widths from their fields, width limits,
// hiding, automatic widths over the view's width, and horizontal scrolling.
#include "GridFixture.h"

#include <functional>

#include "platform/db/Fields.h"

namespace {

using gridtest::GridFixture;

class ColumnsTest : public GridFixture {
protected:
  void SetUp() override { MakeGrid(10); }
  // The view's RemoveItem only takes a column out: a column of no form is then the test's.
  std::vector<std::unique_ptr<TcxCustomGridTableItem>> TakenOut;
  void TakeOut(TcxCustomGridTableItem* AItem) {
    View->RemoveItem(AItem);
    TakenOut.emplace_back(AItem);
  }
  int HeaderWidthSum() {
    int W = 0;
    for (int I = 0; I < Info()->HeaderViewInfo()->Count(); ++I) W += Info()->HeaderViewInfo()->Items(I)->Bounds.Width();
    return W;
  }
};

TEST_F(ColumnsTest, CaptionsAndDefaultWidthsComeFromTheFields) {
  TcxGridDBColumn* Id = View->Columns(0);
  EXPECT_EQ(Id->DataBinding()->FieldName(), "Id");
  ASSERT_NE(Id->DataBinding()->Field(), nullptr);
  EXPECT_EQ(Id->Caption(), Id->DataBinding()->Field()->DisplayName());
  Id->SetCaption("编号");
  EXPECT_EQ(Id->Caption(), "编号");
  EXPECT_FALSE(Id->IsWidthAssigned());
  EXPECT_EQ(Id->Width(), std::max(Info()->Canvas()->TextWidth("0") * Id->DataBinding()->Field()->DisplayWidth() + 4,
                                  Id->MinWidth()));
  EXPECT_EQ(Id->GetCellAlignment(), Id->DataBinding()->Field()->Alignment());
  // A name without a field: the caption is the name, the width the base's.
  TcxGridDBColumn* Loose = View->CreateColumn();
  Loose->DataBinding()->SetFieldName("Missing");
  EXPECT_EQ(Loose->DataBinding()->Field(), nullptr);
  EXPECT_EQ(Loose->Caption(), "Missing");
  EXPECT_EQ(Loose->Width(), 64);
  H.RunUntilIdle();
  EXPECT_EQ(CellText(0, Loose->Index()), "");
}

// Setting the width the column already has changes nothing: it stays unassigned and keeps
// following its field; another width is assigned and stored.
TEST_F(ColumnsTest, SettingTheCurrentWidthLeavesItUnassigned) {
  TcxGridDBColumn* Name = View->CreateColumn();
  Name->DataBinding()->SetFieldName("Name");
  ASSERT_FALSE(Name->IsWidthAssigned());
  const int Width = Name->Width();
  Name->SetWidth(Width);
  EXPECT_FALSE(Name->IsWidthAssigned());
  Name->SetWidth(Width + 10);
  EXPECT_TRUE(Name->IsWidthAssigned());
  EXPECT_EQ(Name->Width(), Width + 10);
  // Below the minimum the minimum is stored.
  Name->SetWidth(5);
  EXPECT_EQ(Name->Width(), Name->MinWidth());
}

// The same for the caption: the one the column already shows changes nothing and it goes on
// following its field; another one (an empty one too) is the column's own.
TEST_F(ColumnsTest, SettingTheCurrentCaptionLeavesItUnassigned) {
  TcxGridDBColumn* Loose = View->CreateColumn();
  Loose->DataBinding()->SetFieldName("Name");
  ASSERT_FALSE(Loose->IsCaptionAssigned());
  const String FieldCaption = Loose->Caption();
  Loose->SetCaption(FieldCaption);
  EXPECT_FALSE(Loose->IsCaptionAssigned());
  Loose->DataBinding()->SetFieldName("City");
  EXPECT_EQ(Loose->Caption(), Loose->DataBinding()->Field()->DisplayName());
  Loose->SetCaption("出发城市");
  EXPECT_TRUE(Loose->IsCaptionAssigned());
  Loose->DataBinding()->SetFieldName("Name");
  EXPECT_EQ(Loose->Caption(), "出发城市");
  Loose->SetCaption("");
  EXPECT_TRUE(Loose->IsCaptionAssigned());
  EXPECT_EQ(Loose->Caption(), "");
}

// A column asked for outside the list is the list's own index error, as for every list.
TEST_F(ColumnsTest, AColumnOutsideTheListIsTheListsIndexError) {
  ASSERT_EQ(View->ColumnCount(), 4);
  const int Visible = View->VisibleColumnCount();
  const struct {
    const char* Name;
    std::function<void()> Ask;
    const char* Message;
  } Cases[] = {
      {"past the end", [this] { View->Columns(4); }, "List index out of bounds (4)"},
      {"negative", [this] { View->Columns(-1); }, "List index out of bounds (-1)"},
      {"as a table view", [this] { static_cast<TcxGridTableView*>(View)->Columns(7); }, "List index out of bounds (7)"},
      {"past the visible ones", [this, Visible] { View->VisibleColumns(Visible); }, nullptr},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      C.Ask();
      ADD_FAILURE() << "no error";
    } catch (const EListError& E) {
      if (C.Message) {
        EXPECT_EQ(String(E.Message()), C.Message);
      }
    }
  }
}

// The table controller names the focused item as a column, none while no item has the focus.
TEST_F(ColumnsTest, TheControllerNamesTheFocusedColumn) {
  TcxGridTableController* C = View->Controller();
  C->SetFocusedItem(nullptr);
  EXPECT_EQ(C->FocusedColumn(), nullptr);
  C->SetFocusedItem(View->Columns(2));
  EXPECT_EQ(C->FocusedColumn(), View->Columns(2));
}

TEST_F(ColumnsTest, ResettingTheItemDefaultsGivesEveryColumnItsFieldsCaptionAndWidthBack) {
  TcxGridDBColumn* Id = View->Columns(0);
  TcxGridDBColumn* Name = View->Columns(1);  // its width was set when the grid was made
  // The width a column takes from its field: as many "0" as the field shows, and 4.
  auto FieldWidth = [&](TcxGridDBColumn* C) {
    return std::max(Info()->Canvas()->TextWidth("0") * C->DataBinding()->Field()->DisplayWidth() + 4, C->MinWidth());
  };
  const String IdCaption = Id->Caption(), NameCaption = Name->Caption();
  ASSERT_TRUE(Name->IsWidthAssigned());
  ASSERT_NE(Name->Width(), FieldWidth(Name));
  Id->SetCaption("编号");
  Id->SetWidth(FieldWidth(Id) + 40);
  Name->SetCaption("");  // an empty caption set on purpose is a caption too
  H.RunUntilIdle();
  ASSERT_EQ(Info()->HeaderViewInfo()->FindItem(Id)->Bounds.Width(), FieldWidth(Id) + 40);
  int Layouts = 0;
  TcxGridLayoutChangedEvent Count = [&](TcxCustomGrid*, TcxCustomGridView*) { ++Layouts; };
  Grid->OnLayoutChanged = Count;
  View->ResetItemDefaults();
  H.RunUntilIdle();
  EXPECT_EQ(Layouts, 1);  // one layout for all the columns
  for (auto [Column, Caption] : {std::pair{Id, IdCaption}, std::pair{Name, NameCaption}}) {
    EXPECT_FALSE(Column->IsCaptionAssigned()) << Caption;
    EXPECT_FALSE(Column->IsWidthAssigned()) << Caption;
    EXPECT_EQ(Column->Caption(), Column->DataBinding()->Field()->DisplayName());
    EXPECT_EQ(Column->Width(), FieldWidth(Column)) << Caption;
    EXPECT_EQ(Info()->HeaderViewInfo()->FindItem(Column)->Bounds.Width(), FieldWidth(Column)) << Caption;
  }
  Grid->OnLayoutChanged = nullptr;
}

TEST_F(ColumnsTest, WidthsHaveALowerLimitAndHiddenColumnsLeaveTheLayout) {
  TcxGridDBColumn* Name = View->Columns(1);
  EXPECT_EQ(Name->MinWidth(), 20);
  Name->SetWidth(5);
  EXPECT_EQ(Name->Width(), 20);
  Name->SetMinWidth(-1);
  EXPECT_EQ(Name->MinWidth(), 0);
  Name->SetWidth(90);
  H.RunUntilIdle();
  EXPECT_EQ(Info()->HeaderViewInfo()->FindItem(Name)->Bounds.Width(), 90);
  // Hiding the focused column: it leaves the header and the rows, and hands the focus on
  // to the next column.
  Name->SetFocused(true);
  Name->SetVisible(false);
  H.RunUntilIdle();
  EXPECT_EQ(View->VisibleColumnCount(), 3);
  EXPECT_EQ(Info()->HeaderViewInfo()->FindItem(Name), nullptr);
  EXPECT_EQ(RowOf(0)->FindCell(Name), nullptr);
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(2));
  EXPECT_EQ(RowOf(0)->Cells(1)->Item(), View->Columns(2));
  Name->SetVisible(true);
  H.RunUntilIdle();
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(1)->Column(), Name);
}

TEST_F(ColumnsTest, AColumnTheUserCannotSizeTakesAWidthBelowItsMinimum) {
  TcxGridDBColumn* Name = View->Columns(1);
  // The minimum of a column that cannot be sized is its width (nothing may make it
  // narrower); the minimum as set stays for when it can be sized again.
  struct Case {
    const char* Name;
    bool ViewSizing, ColumnSizing;
    int Asked, Width, MinWidth;
  };
  const Case Cases[] = {
      {"sizable: the minimum holds", true, true, 5, 20, 20},
      {"the column may not be sized", true, false, 5, 5, 5},
      {"the view sizes no column", false, true, 5, 5, 5},
      {"never below nothing", true, false, -3, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->OptionsCustomize()->SetColumnHorzSizing(C.ViewSizing);
    Name->Options().HorzSizing = C.ColumnSizing;
    Name->SetWidth(C.Asked);
    EXPECT_EQ(Name->Width(), C.Width);
    EXPECT_EQ(Name->MinWidth(), C.MinWidth);
    EXPECT_EQ(Name->AssignedMinWidth(), 20);
    H.RunUntilIdle();
    EXPECT_EQ(Info()->HeaderViewInfo()->FindItem(Name)->Bounds.Width(), C.Width);
    Name->SetWidth(90);
  }
  // A new minimum raises a narrower width, also of a column the user cannot size (which
  // then answers that width for its minimum).
  View->OptionsCustomize()->SetColumnHorzSizing(true);
  Name->Options().HorzSizing = false;
  Name->SetWidth(10);
  Name->SetMinWidth(30);
  EXPECT_EQ(Name->Width(), 30);
  EXPECT_EQ(Name->MinWidth(), 30);
  Name->Options().HorzSizing = true;
  Name->SetMinWidth(40);
  EXPECT_EQ(Name->Width(), 40);
}

TEST_F(ColumnsTest, AutoWidthSharesTheViewWidthAndHidesTheHorizontalBar) {
  View->Columns(1)->SetWidth(400);
  H.RunUntilIdle();
  EXPECT_TRUE(Site()->HScrollBar()->Visible());
  View->OptionsView()->SetColumnAutoWidth(true);
  H.RunUntilIdle();
  EXPECT_FALSE(Site()->HScrollBar()->Visible());
  EXPECT_EQ(HeaderWidthSum(), Info()->ClientBounds().Width());
  for (int I = 0; I < Info()->HeaderViewInfo()->Count(); ++I)
    EXPECT_GE(Info()->HeaderViewInfo()->Items(I)->Bounds.Width(), View->Columns(I)->MinWidth());
  // A fixed-width column keeps its width.
  View->Columns(0)->Options().HorzSizing = false;
  View->Columns(0)->SetWidth(50);
  H.RunUntilIdle();
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(0)->Bounds.Width(), 50);
  EXPECT_EQ(HeaderWidthSum(), Info()->ClientBounds().Width());
  SavePng("grid-autowidth");
}

// Under automatic widths a column sized by the user takes its room from the columns right
// of it down to their minimums; one that cannot be sized gives none of its width.
TEST_F(ColumnsTest, SizingUnderAutoWidthLeavesAColumnThatCannotBeSizedItsWidth) {
  View->OptionsView()->SetColumnAutoWidth(true);
  View->Columns(3)->Options().HorzSizing = false;
  View->Columns(3)->SetWidth(80);
  H.RunUntilIdle();
  const TRect Edge = Info()->HeaderViewInfo()->Items(1)->SizingEdgeBounds();
  const TPoint From{(Edge.Left + Edge.Right) / 2, (Edge.Top + Edge.Bottom) / 2};
  H.Press(ScreenOf(From));
  for (int I = 1; I <= 4; ++I) H.MoveTo(ScreenOf({From.X + 100 * I, From.Y}));
  H.Release(ScreenOf({From.X + 400, From.Y}));
  H.RunUntilIdle();
  SavePng("grid-autowidth-sized");
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(3)->Bounds.Width(), 80);
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(2)->Bounds.Width(), View->Columns(2)->MinWidth());
  EXPECT_EQ(HeaderWidthSum(), Info()->ClientBounds().Width());
  EXPECT_FALSE(Site()->HScrollBar()->Visible());
}

// Automatic widths fit the view also where the user may size no column.
TEST_F(ColumnsTest, AutoWidthFitsTheViewWhereTheUserSizesNoColumn) {
  View->OptionsCustomize()->SetColumnHorzSizing(false);
  View->Columns(1)->SetWidth(400);
  View->OptionsView()->SetColumnAutoWidth(true);
  H.RunUntilIdle();
  EXPECT_EQ(HeaderWidthSum(), Info()->ClientBounds().Width());
  EXPECT_FALSE(Site()->HScrollBar()->Visible());
  EXPECT_EQ(View->Columns(1)->MinWidth(), 400);
}

// A new minimum that stays below the column's width changes no width set, yet what is shown
// may depend on it, and the view is laid out again at once: automatic widths give the column
// at least the minimum, the other columns less, and the rows are measured anew for the
// narrower cells their text wraps in; a width that follows the minimum (the field's default
// under a minimum read with the form) follows it down.
TEST_F(ColumnsTest, AMinimumBelowTheWidthStillResizesWhatDependsOnIt) {
  auto Shown = [this](TcxGridColumn* AColumn) { return Info()->HeaderViewInfo()->FindItem(AColumn)->Bounds.Width(); };
  TcxGridDBColumn* Id = View->Columns(0);
  TcxGridDBColumn* Name = View->Columns(1);
  TcxGridDBColumn* City = View->Columns(2);
  City->OnGetDisplayText = [](TcxCustomGridTableItem*, TcxCustomGridRecord*, String& AText) {
    AText = "桂林山水甲天下，阳朔山水甲桂林，漓江两岸奇峰罗列，碧水萦回";
  };
  View->OptionsView()->SetCellAutoHeight(true);
  View->OptionsView()->SetColumnAutoWidth(true);
  Name->SetWidth(400);
  H.RunUntilIdle();
  const int Squeezed = Shown(Name), CityWidth = Shown(City), RowHeight = RowOf(0)->Bounds.Height();
  ASSERT_LT(Squeezed + 30, 400);  // automatic widths squeeze it well below its width
  Name->SetMinWidth(Squeezed + 30);
  EXPECT_EQ(Name->Width(), 400);
  EXPECT_FALSE(Site()->HScrollBar()->Visible());
  EXPECT_EQ(Shown(Name), Squeezed + 30);
  EXPECT_LT(Shown(City), CityWidth);
  EXPECT_EQ(HeaderWidthSum(), Info()->ClientBounds().Width());
  EXPECT_GT(RowOf(0)->Bounds.Height(), RowHeight);  // more lines of the city

  View->OptionsView()->SetColumnAutoWidth(false);
  H.RunUntilIdle();
  ASSERT_FALSE(Id->IsWidthAssigned());
  const int FieldWidth = Id->Width();
  Id->IncludeState(csLoading);
  Id->SetMinWidth(FieldWidth + 80);
  Id->ExcludeState(csLoading);
  View->SizeChanged();  // the form's reading ends with a layout
  H.RunUntilIdle();
  ASSERT_FALSE(Id->IsWidthAssigned());
  ASSERT_EQ(Shown(Id), FieldWidth + 80);
  Id->SetMinWidth(FieldWidth + 30);
  EXPECT_FALSE(Id->IsWidthAssigned());
  EXPECT_EQ(Id->Width(), FieldWidth + 30);
  EXPECT_EQ(Shown(Id), FieldWidth + 30);
}

TEST_F(ColumnsTest, WideColumnsScrollHorizontally) {
  View->Columns(1)->SetWidth(400);
  H.RunUntilIdle();
  int ClientLeft = Info()->ClientBounds().Left;
  ASSERT_TRUE(Site()->HScrollBar()->Visible());
  View->Controller()->SetLeftPos(50);
  H.RunUntilIdle();
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(0)->Bounds.Left, ClientLeft - 50);
  EXPECT_EQ(RowOf(0)->Cells(0)->Bounds.Left, ClientLeft - 50);
  EXPECT_EQ(RowOf(0)->IndicatorItem->Bounds.Left, 0);  // the indicator stays
  EXPECT_EQ(Site()->HScrollBar()->Position(), 50);
  // Limited to what lies beyond the view.
  View->Controller()->SetLeftPos(100000);
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->LeftPos(), HeaderWidthSum() - Info()->ClientBounds().Width());
  View->Controller()->SetLeftPos(-7);
  EXPECT_EQ(View->Controller()->LeftPos(), 0);
  // Moving the focused cell to the last column brings it into view.
  H.Click(CenterOf(RowOf(0)->Cells(0)->Bounds));
  H.Key(VK_END);
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(3));
  TRect Last = Info()->HeaderViewInfo()->Items(3)->Bounds;
  EXPECT_LE(Last.Right, Info()->ClientBounds().Right);
  EXPECT_GE(Last.Left, Info()->ClientBounds().Left);
  SavePng("grid-hscrolled");
}

// Left and Right move the focused cell while there is one to move to under cell
// selection; otherwise they scroll the columns by 10 pixels, as the bar's arrows do.
TEST_F(ColumnsTest, CellSelectDecidesWhetherACellCanHaveTheFocus) {
  H.Click(CenterOf(RowOf(0)->Cells(2)->Bounds));
  H.RunUntilIdle();
  ASSERT_EQ(View->Controller()->FocusedItem(), View->Columns(2));
  // Off: the item gives up the focus and no item can take it.
  View->OptionsSelection()->SetCellSelect(false);
  EXPECT_EQ(View->Controller()->FocusedItem(), nullptr);
  EXPECT_FALSE(View->Columns(1)->CanFocus());
  View->Controller()->SetFocusedItem(View->Columns(1));
  EXPECT_EQ(View->Controller()->FocusedItem(), nullptr);
  // On again: the first item that can take the focus takes it.
  View->Columns(0)->Options().SetFocusing(false);
  View->OptionsSelection()->SetCellSelect(true);
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(1));
  View->Columns(0)->Options().SetFocusing(true);
}

TEST_F(ColumnsTest, LeftRightAndTheBarsArrowsScrollTheColumnsByTenPixels) {
  View->Columns(1)->SetWidth(400);
  std::vector<int> Fired;
  View->OnLeftPosChanged = [&](TObject* Sender) {
    EXPECT_EQ(Sender, View);
    Fired.push_back(View->Controller()->LeftPos());
  };
  H.RunUntilIdle();
  H.Click(CenterOf(RowOf(0)->Cells(0)->Bounds));
  H.RunUntilIdle();
  ASSERT_EQ(View->Controller()->FocusedItem(), View->Columns(0));
  // The wide column is wider than the view: focused, it is scrolled in until its left edge
  // meets the view's.
  const TRect Wide = Info()->HeaderViewInfo()->FindItem(View->Columns(1))->Bounds;
  ASSERT_GE(Wide.Width(), Info()->ClientBounds().Width());
  const int InSight = Wide.Left - Info()->ClientBounds().Left;
  ASSERT_GT(InSight, 0);
  struct Step {
    const char* What;
    bool CellSelect;
    Word Key;
    TcxCustomGridTableItem* Focused;
    int LeftPos;
  } Steps[] = {
      {"Left on the first cell: nowhere to go, the columns stay at 0", true, VK_LEFT, View->Columns(0), 0},
      {"Right moves the cell and brings the wide column into sight", true, VK_RIGHT, View->Columns(1), InSight},
      // Without cell selection no cell has the focus; Left and Right scroll.
      {"without cell selection Right scrolls", false, VK_RIGHT, nullptr, InSight + 10},
      {"and again", false, VK_RIGHT, nullptr, InSight + 20},
      {"Left scrolls back", false, VK_LEFT, nullptr, InSight + 10},
  };
  for (const Step& S : Steps) {
    View->OptionsSelection()->SetCellSelect(S.CellSelect);
    H.Key(S.Key);
    H.RunUntilIdle();
    EXPECT_EQ(View->Controller()->FocusedItem(), S.Focused) << S.What;
    EXPECT_EQ(View->Controller()->LeftPos(), S.LeftPos) << S.What;
  }
  // The horizontal bar's right arrow.
  TcxControlScrollBar* Bar = Site()->HScrollBar();
  ASSERT_TRUE(Bar->Visible());
  H.Click(Bar->ClientToScreen({Bar->Width() - 3, Bar->Height() / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->LeftPos(), InSight + 20);
  EXPECT_EQ(Bar->Position(), InSight + 20);
  EXPECT_EQ(Fired, (std::vector<int>{InSight, InSight + 10, InSight + 20, InSight + 10, InSight + 20}));
  // Setting the position it already has fires nothing.
  View->Controller()->SetLeftPos(InSight + 20);
  EXPECT_EQ(Fired.size(), 5u);
}

TEST_F(ColumnsTest, ARemovedColumnGivesItsIdBackOnlyWhenItWasTheLastOneMade) {
  // Ids 0..3 went to the four columns.
  EXPECT_EQ(View->Columns(3)->ID(), 3);
  TcxGridDBColumn* Extra = View->CreateColumn();
  EXPECT_EQ(Extra->ID(), 4);
  TakeOut(Extra);
  TcxGridDBColumn* Again = View->CreateColumn();
  EXPECT_EQ(Again->ID(), 4);
  EXPECT_EQ(View->FindItemByID(4), Again);
  // An earlier column keeps its id to itself: ids stay unique.
  TakeOut(View->Columns(1));
  EXPECT_EQ(View->CreateColumn()->ID(), 5);
  EXPECT_EQ(View->FindItemByID(1), nullptr);
  // The data controller knows the items by these ids; anything else has none.
  EXPECT_EQ(View->DataController()->GetItemID(Again), 4);
  EXPECT_EQ(View->DataController()->GetItemID(View), -1);
  EXPECT_EQ(View->DataController()->GetItemID(nullptr), -1);
}

// A column taken out of the view is a column of no view: no place, hidden, not bound to
// the view's data any more, its own settings kept; the view goes on showing the rest from
// their fields. Added again, it is bound and shown again, at the end.
TEST_F(ColumnsTest, AColumnTakenOutBelongsToNoViewUntilItIsAddedAgain) {
  TcxGridDBColumn* Name = View->Columns(1);
  Name->SetWidth(90);
  View->Controller()->SetFocusedItem(Name);
  View->RemoveItem(Name);
  H.RunUntilIdle();
  EXPECT_EQ(Name->GridView(), nullptr);
  EXPECT_EQ(Name->Index(), -1);
  EXPECT_EQ(Name->VisibleIndex(), -1);
  EXPECT_FALSE(Name->Visible());
  EXPECT_FALSE(Name->Focused());
  EXPECT_FALSE(Name->Editing());
  EXPECT_EQ(Name->DataBinding(), nullptr);
  EXPECT_EQ(Name->Caption(), "");
  EXPECT_EQ(Name->Width(), 90);
  ASSERT_EQ(View->ColumnCount(), 3);
  EXPECT_EQ(Info()->HeaderViewInfo()->Count(), 3);
  EXPECT_EQ(CellText(0, 1), "Xian");
  View->AddItem(Name);
  Name->DataBinding()->SetFieldName("Name");
  H.RunUntilIdle();
  EXPECT_EQ(Name->GridView(), View);
  EXPECT_EQ(Name->Index(), 3);
  EXPECT_TRUE(Name->Visible());
  EXPECT_EQ(Name->Caption(), "Name");
  EXPECT_EQ(Info()->HeaderViewInfo()->Count(), 4);
  EXPECT_EQ(CellText(0, 3), "Tour 1");
}

// An item is found by the name the form knows it by, without regard to case as component
// names are; a name no item has, or an empty one, finds none.
TEST_F(ColumnsTest, AnItemIsFoundByItsName) {
  View->Columns(0)->SetName("ColumnId");
  View->Columns(2)->SetName("ColumnCity");
  EXPECT_EQ(View->FindItemByName("ColumnCity"), View->Columns(2));
  EXPECT_EQ(View->FindItemByName("columnid"), View->Columns(0));
  EXPECT_EQ(View->FindItemByName("ColumnPrice"), nullptr);
  EXPECT_EQ(View->FindItemByName(""), nullptr);
  // Renamed, it is found under its new name only.
  View->Columns(2)->SetName("ColumnTown");
  EXPECT_EQ(View->FindItemByName("ColumnCity"), nullptr);
  EXPECT_EQ(View->FindItemByName("ColumnTown"), View->Columns(2));
}

// Removing the focused column hands the focus on as hiding it does: to the next column that
// can be focused, wrapping to the first; a view left with no such column has none focused.
TEST_F(ColumnsTest, RemovingTheFocusedColumnFocusesTheNextOne) {
  TcxGridTableController* C = View->Controller();
  std::vector<TcxCustomGridTableItem*> Changes;
  View->OnFocusedItemChanged = [&](TcxCustomGridTableView*, TcxCustomGridTableItem*, TcxCustomGridTableItem* AItem) {
    Changes.push_back(AItem);
  };
  C->SetFocusedItem(View->Columns(1));
  Changes.clear();
  TcxGridDBColumn* After = View->Columns(2);
  TakeOut(View->Columns(1));
  EXPECT_EQ(C->FocusedItem(), After);
  EXPECT_EQ(Changes, (std::vector<TcxCustomGridTableItem*>{After}));
  // The last column wraps round to the first.
  TcxGridDBColumn* First = View->Columns(0);
  C->SetFocusedItem(View->Columns(View->ColumnCount() - 1));
  TakeOut(View->Columns(View->ColumnCount() - 1));
  EXPECT_EQ(C->FocusedItem(), First);
  while (View->ColumnCount() > 1) TakeOut(View->Columns(1));
  ASSERT_EQ(C->FocusedItem(), View->Columns(0));
  TakeOut(View->Columns(0));
  EXPECT_EQ(C->FocusedItem(), nullptr);
  View->OnFocusedItemChanged = nullptr;
}

// A header pressed and then removed before the button comes up (its header click handler
// took it away) neither sorts nor stays pressed: the release finds no pressed column, and
// the hot and pressed marks of the column go with it.
TEST_F(ColumnsTest, AHeaderRemovedWhilePressedIsForgottenByTheRelease) {
  TcxGridTableController* C = View->Controller();
  TcxGridDBColumn* Name = View->Columns(1);
  const TRect Header = Info()->HeaderViewInfo()->FindItem(Name)->Bounds;
  View->OnColumnHeaderClick = [&](TcxGridTableView*, TcxGridColumn* AColumn) { TakeOut(AColumn); };
  H.Advance(1000);
  H.Press(CenterOf(Header));
  H.RunUntilIdle();
  ASSERT_EQ(View->ColumnCount(), 3);
  EXPECT_EQ(C->PressedColumn(), nullptr);
  H.Release(CenterOf(Header));
  H.RunUntilIdle();
  View->OnColumnHeaderClick = nullptr;
  EXPECT_EQ(C->PressedColumn(), nullptr);
  for (int I = 0; I < View->ColumnCount(); ++I) EXPECT_EQ(View->Columns(I)->SortOrder(), soNone) << I;
}

// Clearing the columns starts the ids again from 0, whichever columns went before: a
// filter names its columns by id, and a list built again must name them as before.
TEST_F(ColumnsTest, ClearingTheColumnsStartsTheirIdsAgainFromZero) {
  TakeOut(View->Columns(1));
  View->ClearItems();
  ASSERT_EQ(View->ColumnCount(), 0);
  TcxGridDBColumn* First = View->CreateColumn();
  EXPECT_EQ(First->ID(), 0);
  EXPECT_EQ(View->FindItemByID(0), First);
  EXPECT_EQ(View->CreateColumn()->ID(), 1);
}

TEST_F(ColumnsTest, HeaderCaptionsStandAtTheTopAndEndInDotsOnlyWhenTheViewAsks) {
  // A two-line caption makes the header row taller than the one-line ones.
  View->OptionsView()->SetHeaderAutoHeight(true);
  View->Columns(2)->SetCaption("出发城市名称");
  View->Columns(2)->SetWidth(50);
  H.RunUntilIdle();
  TcxGridColumnHeaderViewInfo* Name = Info()->HeaderViewInfo()->FindItem(View->Columns(1));
  TcxGridColumnHeaderViewInfo* City = Info()->HeaderViewInfo()->FindItem(View->Columns(2));
  ASSERT_GT(Name->Bounds.Height(), Info()->Canvas()->TextHeight("Qq") + 8);
  EXPECT_EQ(View->Columns(1)->HeaderAlignmentVert(), vaTop);
  EXPECT_EQ(Name->AlignmentVert, vaTop);
  EXPECT_FALSE(City->GetShowEndEllipsis());
  SavePng("headers-top");
  View->Columns(1)->SetHeaderAlignmentVert(vaCenter);
  View->OptionsView()->SetHeaderAutoHeight(false);
  View->OptionsView()->SetHeaderEndEllipsis(true);
  H.RunUntilIdle();
  Name = Info()->HeaderViewInfo()->FindItem(View->Columns(1));
  City = Info()->HeaderViewInfo()->FindItem(View->Columns(2));
  EXPECT_EQ(Name->AlignmentVert, vaCenter);
  EXPECT_TRUE(City->GetShowEndEllipsis());
  SavePng("headers-centred-ellipsis");
}

}  // namespace

// Home and End move between the cells of the focused row only under cell selection;
// without it (or with Ctrl) they go to the first and the last record.
// The marks of a header take their room from the right of its text area one after the
// other (the filter button, then the sorting mark, then a glyph aligned right), and the
// caption keeps two pixels from them; so a column fitted to its header shows its caption
// whole.
TEST_F(ColumnsTest, HeaderMarksLineUpAgainstTheTextAreaAndBestFitShowsTheWholeCaption) {
  TBitmap Glyph;
  Glyph.SetSize(10, 10);
  TcxGridColumn* Column = View->Columns(0);
  Column->SetCaption("旅游线路编号");  // wider than every value of the column
  Column->SetSortOrder(soAscending);
  Column->SetHeaderGlyph(&Glyph);
  Column->SetHeaderGlyphAlignmentHorz(taRightJustify);
  H.RunUntilIdle();
  TcxCustomLookAndFeelPainterClass P = View->GetPainter();
  auto Check = [&](TcxGridColumnHeaderViewInfo* Header) {
    ASSERT_TRUE(Header && Header->GetHasFilterButton() && Header->GetHasSortingMark() && Header->GetHasGlyph());
    TRect Base = Header->GetContentBounds();
    InflateRect(Base, -2, -2);
    const TSize Filter = P->FilterButtonSize(), Mark = P->SortArrowSize();
    const TRect F = Header->FilterButtonBounds(), S = Header->SortingMarkBounds(), G = Header->GlyphBounds();
    EXPECT_EQ(F, Rect(Base.Right - Filter.cx, Base.Top, Base.Right, Base.Bottom));
    const int MarkTop = Base.Top + (Base.Height() - Mark.cy) / 2;
    EXPECT_EQ(S, Rect(F.Left - Mark.cx, MarkTop, F.Left, MarkTop + Mark.cy));
    const int GlyphTop = Base.Top + (Base.Height() - 10) / 2;
    EXPECT_EQ(G, Rect(S.Left - 10, GlyphTop, S.Left, GlyphTop + 10));
    EXPECT_EQ(Header->GetTextAreaBounds(), Rect(Base.Left, Base.Top, G.Left - 2, Base.Bottom));
  };
  Check(Info()->HeaderViewInfo()->FindItem(Column));
  // A glyph on the left takes its room there; the caption starts two pixels after it.
  Column->SetHeaderGlyphAlignmentHorz(taLeftJustify);
  H.RunUntilIdle();
  TcxGridColumnHeaderViewInfo* Header = Info()->HeaderViewInfo()->FindItem(Column);
  TRect Base = Header->GetContentBounds();
  InflateRect(Base, -2, -2);
  EXPECT_EQ(Header->GlyphBounds().Left, Base.Left);
  EXPECT_EQ(Header->GetTextAreaBounds().Left, Base.Left + 10 + 2);
  EXPECT_EQ(Header->GetTextAreaBounds().Right, Header->SortingMarkBounds().Left - 2);
  // Fitted to its header, the column leaves the caption exactly its width.
  Column->SetHeaderGlyphAlignmentHorz(taRightJustify);
  Column->ApplyBestFit();
  H.RunUntilIdle();
  Header = Info()->HeaderViewInfo()->FindItem(Column);
  EXPECT_EQ(Column->Width(), Header->GetBestFitWidth());
  Check(Header);
  if (Header->Params.Font) Info()->Canvas()->SetFont(Header->Params.Font);
  EXPECT_EQ(Header->GetTextAreaBounds().Width(), Info()->Canvas()->TextWidth(Column->Caption()));
}

TEST_F(ColumnsTest, HomeAndEndMoveAlongTheCellsOnlyUnderCellSelection) {
  struct Case {
    const char* What;
    bool CellSelect;
    Word Key;
    bool Ctrl;
    int Row;
    TcxCustomGridTableItem* Item;
  } Cases[] = {
      {"End under cell selection: the last cell of the same row", true, VK_END, false, 4, View->Columns(3)},
      {"Home under cell selection: the first cell of the same row", true, VK_HOME, false, 4, View->Columns(0)},
      {"Ctrl+End: the last record", true, VK_END, true, 9, View->Columns(1)},
      {"End without cell selection: the last record", false, VK_END, false, 9, nullptr},
      {"Home without cell selection: the first record", false, VK_HOME, false, 0, nullptr},
  };
  for (const Case& C : Cases) {
    View->OptionsSelection()->SetCellSelect(true);
    H.Click(CenterOf(RowOf(4)->Cells(1)->Bounds));
    H.RunUntilIdle();
    ASSERT_EQ(View->Controller()->FocusedRecordIndex(), 4) << C.What;
    View->OptionsSelection()->SetCellSelect(C.CellSelect);
    H.Key(C.Key, false, C.Ctrl);
    H.RunUntilIdle();
    EXPECT_EQ(View->Controller()->FocusedRecordIndex(), C.Row) << C.What;
    EXPECT_EQ(View->Controller()->FocusedItem(), C.Item) << C.What;
  }
}

// A column's HorzSizing set through its published property (a script, a stored form) lays
// the view out again: a column without a width of its own widens to its minimum only while
// the user may size it, and its header shows that width at once.
TEST_F(ColumnsTest, HorzSizingSetByItsPropertyShowsAtOnce) {
  TcxGridColumn* Id = View->Columns(0);
  ASSERT_FALSE(Id->IsWidthAssigned());
  const int Own = Id->DataBinding()->DefaultWidth();
  Id->SetMinWidth(Own + 50);
  H.RunUntilIdle();
  auto* Options = static_cast<TcxGridColumnOptions*>(&Id->Options());
  for (bool Value : {false, true}) {
    SetPropValue(Options, "HorzSizing", Variant(Value));
    EXPECT_EQ(Id->Options().HorzSizing, Value);
    H.RunUntilIdle();
    EXPECT_EQ(Info()->HeaderViewInfo()->FindItem(Id)->RealWidth(), Value ? Own + 50 : Own) << Value;
  }
}

namespace {

// An index past either end moves the item to that end; the others close up in their order.
TEST_F(ColumnsTest, AnIndexPastEitherEndMovesTheItemToThatEnd) {
  struct Case {
    int Moved;
    int Asked;
    std::vector<int> IdsAfter;
  } Cases[] = {{0, 1000, {1, 2, 3, 0}}, {3, -5, {3, 0, 1, 2}}, {1, -1, {1, 0, 2, 3}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Asked);
    std::vector<TcxGridDBColumn*> Before;
    for (int I = 0; I < View->ColumnCount(); ++I) Before.push_back(View->Columns(I));
    TcxGridDBColumn* Moved = Before[C.Moved];
    Moved->SetIndex(C.Asked);
    std::vector<int> Ids;
    for (int I = 0; I < View->ColumnCount(); ++I) Ids.push_back(View->Columns(I)->ID());
    EXPECT_EQ(Ids, C.IdsAfter);
    // Back to the order the ids were given in.
    for (int Id = 0; Id < 4; ++Id) View->FindItemByID(Id)->SetIndex(Id);
  }
}

}  // namespace
