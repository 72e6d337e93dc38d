// The common bases of the grid's settings objects, reached as a caller of the library or a
// form file reaches them: by their class names and through the objects the views and
// their items hand out.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Properties.h"
#include "tests/suite/grid/GridFixture.h"

namespace {

using gridtest::GridFixture;

class GridBasesTest : public GridFixture {};

// An item setting of a kind of its own, built on the items' common settings base.
class TestItemOptions : public TcxCustomGridTableItemCustomOptions {
public:
  using TcxCustomGridTableItemCustomOptions::TcxCustomGridTableItemCustomOptions;
  void Set() { Changed(); }
};

TEST_F(GridBasesTest, AnItemsOptionsBelongToItAndLayItsViewOutAgainWhenChanged) {
  MakeGrid(5);
  TClass Base = TcxCustomGridTableItemCustomOptions::StaticClass();
  EXPECT_STREQ(Base->Name, "TcxCustomGridTableItemCustomOptions");
  EXPECT_TRUE(Base->InheritsFrom(TPersistent::StaticClass()));
  TcxGridColumn* Column = View->Columns(1);
  TcxCustomGridTableItemCustomOptions& Options = Column->Options();
  EXPECT_TRUE(Options.ClassType()->InheritsFrom(Base));
  EXPECT_EQ(Options.Item(), Column);

  // A change of a setting is a layout change of the item's view; an item in no view has
  // none to report (and an options object of no item none either).
  TestItemOptions Own(Column);
  Grid->BeginUpdate();
  ASSERT_EQ(Grid->PendingChangeCount(), 0);
  Own.Set();
  EXPECT_EQ(Grid->PendingChangeCount(), 1);
  Grid->EndUpdate();
  TestItemOptions Unplaced;
  Unplaced.Set();
  // The item settings that act through the base: filtering and the edit buttons.
  Grid->BeginUpdate();
  Column->Options().SetFiltering(false);
  EXPECT_EQ(Grid->PendingChangeCount(), 1);
  Grid->EndUpdate();
}

// A view setting of a kind of its own that refers to a component: it hears what its view
// hears of components, so that it can forget one that goes.
class TestViewOptions : public TcxCustomGridOptions {
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  TComponent* Watched = nullptr;
  void Notification(TComponent* AComponent, TOperation Operation) override {
    if (Operation == opRemove && AComponent == Watched) Watched = nullptr;
  }
};

TEST_F(GridBasesTest, AViewsSettingsHearOfTheComponentsItsViewHearsOf) {
  MakeGrid(5);
  auto Own = std::make_unique<TestViewOptions>(View);
  auto* Watched = new TComponent(nullptr);
  Own->Watched = Watched;
  View->FreeNotification(Watched);
  delete Watched;
  EXPECT_EQ(Own->Watched, nullptr);
  // A settings object gone before its view is told nothing more (a sanitizer build sees a
  // call into it); the view's other settings still hear of the component that goes.
  auto Survivor = std::make_unique<TestViewOptions>(View);
  auto* Other = new TComponent(nullptr);
  Own->Watched = Other;
  Survivor->Watched = Other;
  View->FreeNotification(Other);
  Own.reset();
  delete Other;
  EXPECT_EQ(Survivor->Watched, nullptr);
}

// A column's own editor settings changed from code lay the view out again, as a change of
// a repository item's settings does: the cells show the new settings at once.
TEST_F(GridBasesTest, ChangingAColumnsOwnEditorSettingsLaysTheViewOutAgain) {
  MakeGrid(5);
  TcxGridColumn* Price = View->Columns(3);
  Price->SetPropertiesClassName("TcxTextEditProperties");
  H.RunUntilIdle();
  ASSERT_NE(Price->Properties(), nullptr);
  int Layouts = 0;
  Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView* AView) {
    if (AView == View || !AView) ++Layouts;
  };
  Price->Properties()->Alignment()->SetHorz(taRightJustify);
  H.RunUntilIdle();
  EXPECT_GT(Layouts, 0);
  EXPECT_EQ(Price->GetCellAlignment(), taRightJustify);
  Grid->OnLayoutChanged = nullptr;
}

TEST_F(GridBasesTest, TheLooksOfAViewAndOfItsItemsBelongToTheViewThroughOneBase) {
  MakeGrid(5);
  TClass Base = TcxCustomGridStyles::StaticClass();
  EXPECT_STREQ(Base->Name, "TcxCustomGridStyles");
  EXPECT_TRUE(Base->InheritsFrom(TcxStyles::StaticClass()));
  TcxGridColumn* Column = View->Columns(1);
  TcxCustomGridStyles* Looks[] = {View->Styles(), Column->Styles()};
  for (TcxCustomGridStyles* L : Looks) {
    EXPECT_TRUE(L->ClassType()->InheritsFrom(Base)) << L->ClassType()->Name;
    EXPECT_EQ(L->GetGridView(), View) << L->ClassType()->Name;
    // Every look takes the grid's font unless its style gives one.
    TcxViewParams P;
    L->GetViewParams(0, nullptr, nullptr, P);
    EXPECT_EQ(P.Font, Grid->Font()) << L->ClassType()->Name;
    // A changed style resizes the view.
    auto* Style = new TcxStyle(Form.get());
    Grid->BeginUpdate();
    ASSERT_EQ(Grid->PendingChangeCount(), 0);
    L->SetStyle(0, Style);
    EXPECT_EQ(Grid->PendingChangeCount(), 1) << L->ClassType()->Name;
    Grid->EndUpdate();
    L->SetStyle(0, nullptr);
  }
  // Looks of no view (a style sheet's) have no view to resize.
  TcxCustomGridStyles Loose(nullptr);
  EXPECT_EQ(Loose.GetGridView(), nullptr);
  TcxViewParams P;
  Loose.GetViewParams(0, nullptr, nullptr, P);
  EXPECT_EQ(P.Font, nullptr);
}

TEST_F(GridBasesTest, AViewInNoGridTakesItsPaintingCanvassFont) {
  std::unique_ptr<TcxGridTableView> Alone(TcxCustomGridView::Create<TcxGridTableView>());
  ASSERT_EQ(Alone->Grid(), nullptr);
  ASSERT_NE(Alone->ViewInfo(), nullptr);
  TcxViewParams P;
  Alone->Styles()->GetViewParams(0, nullptr, nullptr, P);
  EXPECT_EQ(P.Font, Alone->ViewInfo()->Canvas()->Font());
}

TEST_F(GridBasesTest, TheLooksNameEachOutsideOwnerOfTheirStylesOnce) {
  MakeGrid(5);
  auto* Repository = new TcxStyleRepository(Form.get());
  auto* Shared = static_cast<TcxStyle*>(Repository->CreateStyle(TcxStyle::StaticClass()));
  auto* AlsoShared = static_cast<TcxStyle*>(Repository->CreateStyle(TcxStyle::StaticClass()));
  auto* Own = new TcxStyle(nullptr);  // owned as the view is: by nothing
  std::unique_ptr<TcxStyle> OwnHolder(Own);
  View->Styles()->SetStyle(vsBackground, Shared);
  View->Styles()->SetStyle(vsContent, AlsoShared);
  View->Styles()->SetStyle(vsHeader, Own);
  std::vector<TComponent*> Links;
  View->Styles()->GetFakeComponentLinks(Links);
  EXPECT_EQ(Links, std::vector<TComponent*>{Repository});
  // A list that already names the repository keeps it once.
  View->Columns(1)->Styles()->SetStyle(isContent, Shared);
  View->Columns(1)->Styles()->GetFakeComponentLinks(Links);
  EXPECT_EQ(Links, std::vector<TComponent*>{Repository});
  View->Styles()->SetStyle(vsHeader, nullptr);
}

TEST_F(GridBasesTest, TheRecordLooksOfEveryRecordViewComeFromItsStylesBase) {
  MakeGrid(5);
  TClass Base = TcxCustomGridTableViewStyles::StaticClass();
  EXPECT_STREQ(Base->Name, "TcxCustomGridTableViewStyles");
  EXPECT_TRUE(Base->InheritsFrom(TcxCustomGridViewStyles::StaticClass()));
  EXPECT_TRUE(TcxGridTableViewStyles::StaticClass()->InheritsFrom(Base));
  // The record slots and the content handler are the base's; the table's parts are not.
  for (const char* Name : {"Content", "ContentEven", "ContentOdd", "Inactive", "IncSearch", "Selection",
                           "OnGetContentStyle"})
    EXPECT_NE(GetPropInfo(Base, Name), nullptr) << Name;
  EXPECT_EQ(GetPropInfo(Base, "Header"), nullptr);

  TcxCustomGridTableView* Records = View;
  TcxCustomGridTableViewStyles* Looks = Records->Styles();
  ASSERT_EQ(Looks, View->Styles());
  TcxCustomGridRecord* Even = View->ViewData()->Records(0);
  TcxCustomGridRecord* Odd = View->ViewData()->Records(1);
  TcxCustomLookAndFeelPainterClass Painter = View->GetPainter();
  TcxViewParams P;
  // Selection and Inactive in the painter's colours; IncSearch leaves the editors theirs.
  Looks->GetViewParams(vsSelection, Even, nullptr, P);
  EXPECT_EQ(P.Color, Painter->DefaultSelectionColor());
  EXPECT_EQ(P.TextColor, Painter->DefaultSelectionTextColor());
  Looks->GetViewParams(vsInactive, Even, nullptr, P);
  EXPECT_EQ(P.Color, Painter->DefaultInactiveColor());
  Looks->GetViewParams(vsIncSearch, nullptr, nullptr, P);
  EXPECT_EQ(P.Color, clDefault);
  EXPECT_EQ(P.TextColor, clDefault);
  // An assigned ContentEven looks after the even records only; the handler's style wins.
  auto* Yellow = new TcxStyle(Form.get());
  Yellow->SetColor(clYellow);
  auto* Aqua = new TcxStyle(Form.get());
  Aqua->SetColor(clAqua);
  Looks->SetStyle(vsContentEven, Yellow);
  Looks->GetContentParams(Even, nullptr, P);
  EXPECT_EQ(P.Color, clYellow);
  Looks->GetContentParams(Odd, nullptr, P);
  EXPECT_EQ(P.Color, Painter->DefaultContentColor());
  Looks->OnGetContentStyle = [&](TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord,
                                 TcxCustomGridTableItem*, TcxStyle*& AStyle) {
    EXPECT_EQ(Sender, View);
    if (ARecord == Odd) AStyle = Aqua;
  };
  Looks->GetContentParams(Odd, nullptr, P);
  EXPECT_EQ(P.Color, clAqua);
  // Copied with the view's looks.
  TcxCustomGridTableViewStyles Copy(nullptr);
  Copy.Assign(Looks);
  EXPECT_EQ(Copy.GetStyle(vsContentEven), Yellow);
  EXPECT_TRUE(bool(Copy.OnGetContentStyle));
  Looks->OnGetContentStyle = nullptr;
  Looks->SetStyle(vsContentEven, nullptr);
}

TEST_F(GridBasesTest, EveryRecordViewSaysWhetherItsItemsMayBeGroupedMovedAndSorted) {
  MakeGrid(5);
  TClass Base = TcxCustomGridTableOptionsCustomize::StaticClass();
  EXPECT_STREQ(Base->Name, "TcxCustomGridTableOptionsCustomize");
  EXPECT_TRUE(Base->InheritsFrom(TcxCustomGridOptions::StaticClass()));
  EXPECT_TRUE(TcxGridTableOptionsCustomize::StaticClass()->InheritsFrom(Base));
  TcxCustomGridTableView* Records = View;
  TcxCustomGridTableOptionsCustomize* Customize = Records->OptionsCustomize();
  ASSERT_EQ(Customize, View->OptionsCustomize());
  EXPECT_TRUE(Customize->ItemGrouping && Customize->ItemMoving && Customize->ItemSorting);
  // The table's column switches are the base's item switches.
  TcxGridColumn* Column = View->Columns(1);
  Customize->ItemGrouping = false;
  Customize->ItemMoving = false;
  EXPECT_FALSE(View->OptionsCustomize()->ColumnGrouping);
  EXPECT_FALSE(Column->CanGroup());
  EXPECT_FALSE(Column->CanMove());
  PPropInfo Sorting = GetPropInfo(View->OptionsCustomize(), "ColumnSorting");
  ASSERT_NE(Sorting, nullptr);
  SetOrdProp(View->OptionsCustomize(), Sorting, 0);
  EXPECT_FALSE(Customize->ItemSorting);
  EXPECT_EQ(GetOrdProp(View->OptionsCustomize(), Sorting), 0);
  // A copy of the view's customize options takes the item switches along.
  TcxCustomGridTableOptionsCustomize Copy(View);
  Copy.Assign(Customize);
  EXPECT_FALSE(Copy.ItemGrouping);
  EXPECT_FALSE(Copy.ItemMoving);
  EXPECT_FALSE(Copy.ItemSorting);
  EXPECT_TRUE(Copy.ClassType() == Base);
}

TEST_F(GridBasesTest, ADesignedViewStaysLinkedToTheRepositoriesItsLooksUse) {
  TComponent Elsewhere(nullptr);
  auto* Repository = new TcxStyleRepository(&Elsewhere);
  auto* Other = new TcxStyleRepository(&Elsewhere);
  auto* Shared = static_cast<TcxStyle*>(Repository->CreateStyle(TcxStyle::StaticClass()));
  auto* ForItems = static_cast<TcxStyle*>(Other->CreateStyle(TcxStyle::StaticClass()));
  std::unique_ptr<TcxGridTableView> Designed(TcxCustomGridView::Create<TcxGridTableView>(Form.get()));
  TcxGridColumn* Column = Designed->CreateColumn();
  Designed->SetDesigning(true);
  // A changed look refreshes the links: the view's looks first, then its items'.
  Designed->Styles()->SetStyle(vsBackground, Shared);
  EXPECT_EQ(Designed->FakeComponentLink(0), Repository);
  EXPECT_EQ(Designed->FakeComponentLink(1), nullptr);
  Column->Styles()->SetStyle(isContent, ForItems);
  EXPECT_EQ(Designed->FakeComponentLink(0), Repository);
  EXPECT_EQ(Designed->FakeComponentLink(1), Other);
  // A look no longer used drops its link.
  Designed->Styles()->SetStyle(vsBackground, nullptr);
  EXPECT_EQ(Designed->FakeComponentLink(0), Other);
  EXPECT_EQ(Designed->FakeComponentLink(1), nullptr);
  Column->Styles()->SetStyle(isContent, nullptr);
  Designed->SetDesigning(false);
}

// A designed database view is linked to the data module its data source lives on, and the
// link follows every other data source it is given; a data source on the view's own form
// needs no link. The data source's link comes before the links of the view's looks.
TEST_F(GridBasesTest, ADesignedDatabaseViewStaysLinkedToTheModuleOfItsDataSource) {
  TComponent ModuleA(nullptr), ModuleB(nullptr);
  auto* SourceA = new TDataSource(&ModuleA);
  auto* SourceB = new TDataSource(&ModuleB);
  auto* OnForm = new TDataSource(Form.get());
  auto* Repository = new TcxStyleRepository(&ModuleB);
  auto* Style = static_cast<TcxStyle*>(Repository->CreateStyle(TcxStyle::StaticClass()));
  std::unique_ptr<TcxGridDBTableView> Designed(TcxCustomGridView::Create<TcxGridDBTableView>(Form.get()));
  Designed->SetDesigning(true);
  TcxGridDBDataController* Data = Designed->DataController();
  using Links = std::vector<TComponent*>;
  struct Step {
    const char* What;
    std::function<void()> Do;
    Links Expected;
  } Steps[] = {
      {"a data source on a data module", [&] { Data->SetDataSource(SourceA); }, {&ModuleA, nullptr}},
      {"another module's data source", [&] { Data->SetDataSource(SourceB); }, {&ModuleB, nullptr}},
      {"a look from a repository", [&] { Designed->Styles()->SetStyle(vsBackground, Style); }, {&ModuleB, Repository}},
      {"back to the first module", [&] { Data->SetDataSource(SourceA); }, {&ModuleA, Repository}},
      {"a data source on the view's own form", [&] { Data->SetDataSource(OnForm); }, {Repository, nullptr}},
      {"no data source", [&] { Data->SetDataSource(nullptr); }, {Repository, nullptr}},
      {"the look dropped", [&] { Designed->Styles()->SetStyle(vsBackground, nullptr); }, {nullptr, nullptr}},
      {"a module's data source again", [&] { Data->SetDataSource(SourceB); }, {&ModuleB, nullptr}},
  };
  for (const Step& S : Steps) {
    S.Do();
    EXPECT_EQ((Links{Designed->FakeComponentLink(0), Designed->FakeComponentLink(1)}), S.Expected) << S.What;
  }
  // Giving the view the data source it has already refreshes nothing.
  Designed->SetFakeComponentLink(0, nullptr);
  Data->SetDataSource(SourceB);
  EXPECT_EQ(Designed->FakeComponentLink(0), nullptr);
  Designed->SetDesigning(false);
}

TEST_F(GridBasesTest, AnItemIsSortedAndGroupedOnlyWhenItsEditorCanOrderItsValues) {
  MakeGrid(5);
  TcxGridColumn* Text = View->Columns(1);
  TcxGridColumn* Memo = View->Columns(2);
  Memo->SetPropertiesClassName("TcxBlobEditProperties");
  struct Case {
    const char* Name;
    bool ViewSwitch, ItemSwitch;
    TcxGridColumn* Column;
    bool Sorts, Groups, Moves;
  } Cases[] = {{"text column", true, true, Text, true, true, true},
               {"blob column: values without an order", true, true, Memo, false, false, true},
               {"the view's switches off", false, true, Text, false, false, false},
               {"the item's switches off", true, false, Text, false, false, false}};
  for (const Case& C : Cases) {
    TcxCustomGridTableOptionsCustomize* Customize = View->OptionsCustomize();
    Customize->ItemSorting = Customize->ItemGrouping = Customize->ItemMoving = C.ViewSwitch;
    TcxCustomGridTableItemOptions& Own = C.Column->Options();
    Own.Sorting = Own.Grouping = Own.Moving = C.ItemSwitch;
    TcxCustomGridTableItem* Item = C.Column;
    EXPECT_EQ(Item->CanSort(), C.Sorts) << C.Name;
    EXPECT_EQ(Item->CanGroup(), C.Groups) << C.Name;
    EXPECT_EQ(Item->CanMove(), C.Moves) << C.Name;
    Customize->ItemSorting = Customize->ItemGrouping = Customize->ItemMoving = true;
    Own.Sorting = Own.Grouping = Own.Moving = true;
  }
  // A click on the blob column's header leaves the records as they are.
  View->Controller()->DoColumnHeaderClick(Memo, {});
  EXPECT_EQ(Memo->SortOrder(), soNone);
  View->Controller()->DoColumnHeaderClick(Text, {});
  EXPECT_EQ(Text->SortOrder(), soAscending);
}

TEST_F(GridBasesTest, AnItemsCellsLookAsTheViewsRecordsUnlessItsOwnStylesSayOtherwise) {
  MakeGrid(5);
  TcxCustomGridTableItemStyles* Looks = View->Columns(1)->Styles();
  TcxCustomGridRecord* Even = View->ViewData()->Records(0);
  TcxCustomGridRecord* Odd = View->ViewData()->Records(1);
  auto ColorOf = [&](TcxCustomGridRecord* ARecord) {
    TcxViewParams P;
    Looks->GetContentParams(ARecord, P);
    return P.Color;
  };
  auto* Yellow = new TcxStyle(Form.get());
  Yellow->SetColor(clYellow);
  auto* Aqua = new TcxStyle(Form.get());
  Aqua->SetColor(clAqua);
  auto* Lime = new TcxStyle(Form.get());
  Lime->SetColor(clLime);
  // Nothing of its own: the view's content look of the record (alternating included).
  View->Styles()->SetStyle(vsContentEven, Yellow);
  EXPECT_EQ(ColorOf(Even), clYellow);
  EXPECT_EQ(ColorOf(Odd), View->GetPainter()->DefaultContentColor());
  // The item's Content over the view's; the handler's style over both, for a record only.
  Looks->SetContent(Lime);
  EXPECT_EQ(ColorOf(Even), clLime);
  Looks->OnGetContentStyle = [&](TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord,
                                 TcxCustomGridTableItem* AItem, TcxStyle*& AStyle) {
    EXPECT_EQ(Sender, View);
    EXPECT_EQ(AItem, View->Columns(1));
    if (ARecord == Odd) AStyle = Aqua;
  };
  EXPECT_EQ(ColorOf(Odd), clAqua);
  EXPECT_EQ(ColorOf(Even), clLime);
  EXPECT_EQ(ColorOf(nullptr), clLime);
  // The font stays the grid's unless a style gives one.
  TcxViewParams P;
  Looks->GetContentParams(Odd, P);
  EXPECT_EQ(P.Font, Grid->Font());
  Looks->OnGetContentStyle = nullptr;
  Looks->SetContent(nullptr);
  // Beneath them the view's handler picks the look of a record's cells: asked for this
  // item's cells, it is told this item.
  std::vector<TcxCustomGridTableItem*> Told;
  View->Styles()->OnGetContentStyle = [&](TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridTableItem* AItem,
                                          TcxStyle*& AStyle) {
    Told.push_back(AItem);
    if (AItem == View->Columns(1)) AStyle = Aqua;
  };
  EXPECT_EQ(ColorOf(Even), clAqua);
  ASSERT_FALSE(Told.empty());
  for (TcxCustomGridTableItem* Item : Told) EXPECT_EQ(Item, View->Columns(1));
  View->Styles()->OnGetContentStyle = nullptr;
  View->Styles()->SetStyle(vsContentEven, nullptr);
}

}  // namespace

namespace {

TEST_F(GridBasesTest, AViewAssignedFromAnotherTakesItsDragModeAndEveryEventOfItsWindow) {
  std::unique_ptr<TcxGridTableView> Pattern{TcxCustomGridView::Create<TcxGridTableView>()};
  std::unique_ptr<TcxGridTableView> Copy{TcxCustomGridView::Create<TcxGridTableView>()};
  TcxGridSite* From = Pattern->GetSite();
  ASSERT_NE(From, nullptr);
  auto Any = [](auto&&...) {};
  From->SetDragMode(dmAutomatic);
  From->OnDblClick = Any;
  From->OnDragDrop = Any;
  From->OnDragOver = Any;
  From->OnEndDrag = Any;
  From->OnKeyDown = Any;
  From->OnKeyPress = Any;
  From->OnKeyUp = Any;
  From->OnMouseDown = Any;
  From->OnMouseMove = Any;
  From->OnMouseUp = Any;
  From->OnMouseWheel = Any;
  From->OnMouseWheelDown = Any;
  From->OnMouseWheelUp = Any;
  From->OnStartDrag = Any;
  Copy->Assign(Pattern.get());
  TcxGridSite* To = Copy->GetSite();
  EXPECT_EQ(To->DragMode(), dmAutomatic);
  // A detail is a copy of its pattern: each of the fourteen events of the view's window.
  const std::pair<const char*, bool> Copied[] = {
      {"OnDblClick", bool(To->OnDblClick)},     {"OnDragDrop", bool(To->OnDragDrop)},
      {"OnDragOver", bool(To->OnDragOver)},     {"OnEndDrag", bool(To->OnEndDrag)},
      {"OnKeyDown", bool(To->OnKeyDown)},       {"OnKeyPress", bool(To->OnKeyPress)},
      {"OnKeyUp", bool(To->OnKeyUp)},           {"OnMouseDown", bool(To->OnMouseDown)},
      {"OnMouseMove", bool(To->OnMouseMove)},   {"OnMouseUp", bool(To->OnMouseUp)},
      {"OnMouseWheel", bool(To->OnMouseWheel)}, {"OnMouseWheelDown", bool(To->OnMouseWheelDown)},
      {"OnMouseWheelUp", bool(To->OnMouseWheelUp)}, {"OnStartDrag", bool(To->OnStartDrag)},
  };
  for (const auto& [Name, Set] : Copied) EXPECT_TRUE(Set) << Name;
}

}  // namespace

namespace {

// A handler told apart from another of the same kind by its tag.
struct TTaggedHandler {
  int Tag;
  void operator()(auto&&...) const {}
};

// One event of the view's window as the view offers it: a handler given to the view is the
// window's, one given to the window is what the view reads, and clearing it on the view clears
// the window's.
template <class E, class M>
void ExpectEventIsTheWindows(const char* AName, TcxCustomGridView& AView, E (TcxCustomGridView::*AGet)() const,
                             void (TcxCustomGridView::*ASet)(E), M AField) {
  SCOPED_TRACE(AName);
  TcxGridSite& Site = *AView.GetSite();
  (AView.*ASet)(TTaggedHandler{1});
  const TTaggedHandler* OnSite = (Site.*AField).template target<TTaggedHandler>();
  ASSERT_NE(OnSite, nullptr);
  EXPECT_EQ(OnSite->Tag, 1);
  Site.*AField = TTaggedHandler{2};
  E Read = (AView.*AGet)();
  ASSERT_NE(Read.template target<TTaggedHandler>(), nullptr);
  EXPECT_EQ(Read.template target<TTaggedHandler>()->Tag, 2);
  // A form file reaches the same handler by the event's name.
  auto Published = std::any_cast<E>(GetMethodProp(&AView, GetPropInfo(&AView, AName)));
  ASSERT_NE(Published.template target<TTaggedHandler>(), nullptr);
  EXPECT_EQ(Published.template target<TTaggedHandler>()->Tag, 2);
  (AView.*ASet)(E());
  EXPECT_FALSE(Site.*AField);
}

TEST_F(GridBasesTest, AViewsDragModeAndWindowEventsAreItsWindows) {
  std::unique_ptr<TcxGridTableView> V{TcxCustomGridView::Create<TcxGridTableView>()};
  TcxGridSite* Site = V->GetSite();
  ASSERT_NE(Site, nullptr);
  using C = TcxCustomGridView;
  using S = TcxGridSite;
  ExpectEventIsTheWindows("OnDblClick", *V, &C::GetOnDblClick, &C::SetOnDblClick, &S::OnDblClick);
  ExpectEventIsTheWindows("OnDragDrop", *V, &C::GetOnDragDrop, &C::SetOnDragDrop, &S::OnDragDrop);
  ExpectEventIsTheWindows("OnDragOver", *V, &C::GetOnDragOver, &C::SetOnDragOver, &S::OnDragOver);
  ExpectEventIsTheWindows("OnEndDrag", *V, &C::GetOnEndDrag, &C::SetOnEndDrag, &S::OnEndDrag);
  ExpectEventIsTheWindows("OnKeyDown", *V, &C::GetOnKeyDown, &C::SetOnKeyDown, &S::OnKeyDown);
  ExpectEventIsTheWindows("OnKeyPress", *V, &C::GetOnKeyPress, &C::SetOnKeyPress, &S::OnKeyPress);
  ExpectEventIsTheWindows("OnKeyUp", *V, &C::GetOnKeyUp, &C::SetOnKeyUp, &S::OnKeyUp);
  ExpectEventIsTheWindows("OnMouseDown", *V, &C::GetOnMouseDown, &C::SetOnMouseDown, &S::OnMouseDown);
  ExpectEventIsTheWindows("OnMouseMove", *V, &C::GetOnMouseMove, &C::SetOnMouseMove, &S::OnMouseMove);
  ExpectEventIsTheWindows("OnMouseUp", *V, &C::GetOnMouseUp, &C::SetOnMouseUp, &S::OnMouseUp);
  ExpectEventIsTheWindows("OnMouseWheel", *V, &C::GetOnMouseWheel, &C::SetOnMouseWheel, &S::OnMouseWheel);
  ExpectEventIsTheWindows("OnMouseWheelDown", *V, &C::GetOnMouseWheelDown, &C::SetOnMouseWheelDown,
                          &S::OnMouseWheelDown);
  ExpectEventIsTheWindows("OnMouseWheelUp", *V, &C::GetOnMouseWheelUp, &C::SetOnMouseWheelUp, &S::OnMouseWheelUp);
  ExpectEventIsTheWindows("OnStartDrag", *V, &C::GetOnStartDrag, &C::SetOnStartDrag, &S::OnStartDrag);

  EXPECT_EQ(V->DragMode(), dmManual);
  V->SetDragMode(dmAutomatic);
  EXPECT_EQ(Site->DragMode(), dmAutomatic);
  Site->SetDragMode(dmManual);
  EXPECT_EQ(V->DragMode(), dmManual);
}

// Setting a settings object of a view copies the given one into the view's own: the view
// keeps its object, takes the values, and a later change of the given one is not its.
TEST_F(GridBasesTest, SettingAViewsSettingsObjectCopiesIntoItsOwn) {
  std::unique_ptr<TcxGridTableView> V{TcxCustomGridView::Create<TcxGridTableView>()};
  std::unique_ptr<TcxGridTableView> From{TcxCustomGridView::Create<TcxGridTableView>()};
  TcxStyle Style, OtherStyle;
  struct TCase {
    const char* Name;
    std::function<TObject*(TcxCustomGridView&)> Object;
    std::function<void(TcxCustomGridView&, bool)> Change;  // true: the first value, false: another
    std::function<void(TcxCustomGridView&)> Set;           // V's setter with From's object
    std::function<bool(TcxCustomGridView&)> HasFirst;      // the first value is in place
  };
  const TCase Cases[] = {
      {"BackgroundBitmaps", [](TcxCustomGridView& A) -> TObject* { return A.BackgroundBitmaps(); },
       [&](TcxCustomGridView& A, bool First) { A.BackgroundBitmaps()->GetValue(0)->SetSize(First ? 4 : 0, First ? 4 : 0); },
       [&](TcxCustomGridView& A) { A.SetBackgroundBitmaps(From->BackgroundBitmaps()); },
       [](TcxCustomGridView& A) { return A.BackgroundBitmaps()->IsValueStored(0); }},
      {"OptionsSelection", [](TcxCustomGridView& A) -> TObject* { return A.OptionsSelection(); },
       [](TcxCustomGridView& A, bool First) { A.OptionsSelection()->SetMultiSelect(First); },
       [&](TcxCustomGridView& A) { A.SetOptionsSelection(From->OptionsSelection()); },
       [](TcxCustomGridView& A) { return A.OptionsSelection()->MultiSelect(); }},
      {"OptionsView", [](TcxCustomGridView& A) -> TObject* { return A.OptionsView(); },
       [](TcxCustomGridView& A, bool First) { A.OptionsView()->SetScrollBars(First ? ssNone : ssBoth); },
       [&](TcxCustomGridView& A) { A.SetOptionsView(From->OptionsView()); },
       [](TcxCustomGridView& A) { return A.OptionsView()->ScrollBars() == ssNone; }},
      {"Styles", [](TcxCustomGridView& A) -> TObject* { return A.Styles(); },
       [&](TcxCustomGridView& A, bool First) { A.Styles()->SetStyle(0, First ? &Style : &OtherStyle); },
       [&](TcxCustomGridView& A) { A.SetStyles(From->Styles()); },
       [&](TcxCustomGridView& A) { return A.Styles()->GetStyle(0) == &Style; }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TObject* Own = C.Object(*V);
    C.Change(*From, true);
    ASSERT_FALSE(C.HasFirst(*V));
    C.Set(*V);
    EXPECT_EQ(C.Object(*V), Own);
    EXPECT_NE(C.Object(*V), C.Object(*From));
    EXPECT_TRUE(C.HasFirst(*V));
    C.Change(*From, false);
    EXPECT_TRUE(C.HasFirst(*V));
  }
  // The same through the view's published properties, as a form file sets them.
  const std::pair<const char*, TObject*> Published[] = {{"OptionsSelection", From->OptionsSelection()},
                                                        {"OptionsView", From->OptionsView()}};
  From->OptionsSelection()->SetMultiSelect(false);
  From->OptionsView()->SetScrollBars(ssVertical);
  for (const auto& [Name, Value] : Published) {
    SCOPED_TRACE(Name);
    PPropInfo Info = GetPropInfo(V.get(), Name);
    ASSERT_NE(Info, nullptr);
    TObject* Own = GetObjectProp(V.get(), Info);
    SetObjectProp(V.get(), Info, Value);
    EXPECT_EQ(GetObjectProp(V.get(), Info), Own);
  }
  EXPECT_FALSE(V->OptionsSelection()->MultiSelect());
  EXPECT_EQ(V->OptionsView()->ScrollBars(), ssVertical);
}

}  // namespace

namespace {

// Selection settings copied from another view take effect as if set one by one: turning
// CellSelect off takes the focus from the focused column, turning it on gives it to the
// first column that can take it; the other settings arrive as they stand in the source.
TEST_F(GridBasesTest, CopiedSelectionSettingsTakeEffectAsIfSetOneByOne) {
  MakeGrid(5);
  std::unique_ptr<TcxGridTableView> From{TcxCustomGridView::Create<TcxGridTableView>()};
  View->Columns(0)->Options().SetFocusing(false);
  View->Controller()->SetFocusedItem(View->Columns(2));
  ASSERT_EQ(View->Controller()->FocusedItem(), View->Columns(2));
  struct Case {
    const char* Name;
    bool CellSelect, Other;
    TcxCustomGridTableItem* Focused;
  } Cases[] = {{"cell selection off", false, false, nullptr}, {"cell selection on", true, true, View->Columns(1)}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TcxCustomGridOptionsSelection* S = From->OptionsSelection();
    S->SetCellSelect(C.CellSelect);
    S->SetHideFocusRect(C.Other);
    S->SetHideSelection(!C.Other);
    S->SetInvertSelect(C.Other);
    S->SetMultiSelect(!C.Other);
    S->SetUnselectFocusedRecordOnExit(C.Other);
    View->OptionsSelection()->Assign(S);
    H.RunUntilIdle();
    TcxCustomGridOptionsSelection* Got = View->OptionsSelection();
    EXPECT_EQ(Got->CellSelect(), C.CellSelect);
    EXPECT_EQ(View->Controller()->FocusedItem(), C.Focused);
    EXPECT_EQ(Got->HideFocusRect(), C.Other);
    EXPECT_EQ(Got->HideSelection(), !C.Other);
    EXPECT_EQ(Got->InvertSelect(), C.Other);
    EXPECT_EQ(Got->MultiSelect(), !C.Other);
    EXPECT_EQ(View->DataController()->MultiSelect(), !C.Other);
    EXPECT_EQ(Got->UnselectFocusedRecordOnExit(), C.Other);
  }
}

// A copy (a detail clone is one) keeps the ids of its source's items: the filter is copied by
// the ids it names, so it must find the same items in the copy.
TEST_F(GridBasesTest, AViewAssignedFromAnotherKeepsItsItemIdsSoThatTheFilterNamesTheSameItems) {
  std::unique_ptr<TcxGridTableView> Pattern{TcxCustomGridView::Create<TcxGridTableView>()};
  for (int I = 0; I < 3; ++I) Pattern->CreateColumn();
  delete Pattern->Items(0);  // ids 1 and 2 are left
  TcxCustomGridTableItem* Last = Pattern->Items(1);
  ASSERT_EQ(Last->ID(), 2);
  Pattern->DataController()->Filter()->AddItem(nullptr, Last, fokEqual, Variant(5), "5");
  std::unique_ptr<TcxGridTableView> Copy{TcxCustomGridView::Create<TcxGridTableView>()};
  Copy->Assign(Pattern.get());
  ASSERT_EQ(Copy->ItemCount(), 2);
  for (int I = 0; I < 2; ++I) EXPECT_EQ(Copy->Items(I)->ID(), Pattern->Items(I)->ID()) << I;
  TcxFilterCriteriaItem* Condition = Copy->DataController()->Filter()->FindItemByItemLink(Copy->Items(1));
  ASSERT_NE(Condition, nullptr);
  EXPECT_EQ(Condition->Value(), Variant(5));
  EXPECT_EQ(Copy->DataController()->Filter()->FindItemByItemLink(Copy->Items(0)), nullptr);
  // The next item made gets the id after the source's.
  EXPECT_EQ(Copy->CreateColumn()->ID(), 3);
}

// A copy takes the source's data, behaviour and filtering settings; the item the incremental
// search runs in is the copy's own item at the same place, not the source's.
TEST_F(GridBasesTest, AViewAssignedFromAnotherTakesItsDataBehaviourAndFilteringSettings) {
  std::unique_ptr<TcxGridTableView> Pattern{TcxCustomGridView::Create<TcxGridTableView>()};
  for (int I = 0; I < 3; ++I) Pattern->CreateColumn();
  Pattern->OptionsData()->SetEditing(false);
  Pattern->OptionsData()->SetInserting(false);
  Pattern->OptionsData()->Appending = true;
  Pattern->OptionsData()->CancelOnExit = false;
  Pattern->OptionsBehavior()->SetIncSearch(true);
  Pattern->OptionsBehavior()->IncSearchItem = Pattern->Items(2);
  Pattern->OptionsBehavior()->SetBestFitMaxRecordCount(7);
  Pattern->OptionsBehavior()->DragFocusing = dfDragOver;
  Pattern->Filtering()->SetVisible(fvAlways);
  Pattern->Filtering()->SetCustomizeDialog(false);
  Pattern->Filtering()->SetMaxDropDownCount(30);
  Pattern->Filtering()->SetDropDownWidth(200);
  std::unique_ptr<TcxGridTableView> Copy{TcxCustomGridView::Create<TcxGridTableView>()};
  Copy->Assign(Pattern.get());
  EXPECT_FALSE(Copy->OptionsData()->Editing);
  EXPECT_FALSE(Copy->OptionsData()->Inserting);
  EXPECT_TRUE(Copy->OptionsData()->Deleting);
  EXPECT_TRUE(Copy->OptionsData()->Appending);
  EXPECT_FALSE(Copy->OptionsData()->CancelOnExit);
  EXPECT_TRUE(Copy->OptionsBehavior()->IncSearch);
  EXPECT_EQ(Copy->OptionsBehavior()->IncSearchItem, Copy->Items(2));
  EXPECT_EQ(Copy->OptionsBehavior()->BestFitMaxRecordCount(), 7);
  EXPECT_EQ(Copy->OptionsBehavior()->DragFocusing, dfDragOver);
  EXPECT_EQ(Copy->Filtering()->Visible(), fvAlways);
  EXPECT_FALSE(Copy->Filtering()->CustomizeDialog());
  EXPECT_EQ(Copy->Filtering()->MaxDropDownCount(), 30);
  EXPECT_EQ(Copy->Filtering()->DropDownWidth(), 200);
}

}  // namespace

namespace {

// The navigator a detail shows is its pattern's: a copy takes the buttons' settings too.
TEST_F(GridBasesTest, AViewAssignedFromAnotherTakesItsNavigatorButtons) {
  std::unique_ptr<TcxGridTableView> Pattern{TcxCustomGridView::Create<TcxGridTableView>()};
  Pattern->NavigatorButtons()->First()->SetVisible(false);
  Pattern->NavigatorButtons()->Delete()->SetHint("删除这一行");
  std::unique_ptr<TcxGridTableView> Copy{TcxCustomGridView::Create<TcxGridTableView>()};
  Copy->Assign(Pattern.get());
  EXPECT_FALSE(Copy->NavigatorButtons()->First()->Visible());
  EXPECT_EQ(Copy->NavigatorButtons()->Delete()->Hint(), "删除这一行");
  // The view confirms deleting itself, whatever the copied buttons say.
  EXPECT_FALSE(Copy->NavigatorButtons()->ConfirmDelete());
}

// The picture list of a view's navigator may go while the view lives on: the buttons forget
// it and draw their own pictures again, on a shown navigator too.
TEST_F(GridBasesTest, AFreedNavigatorPictureListIsForgotten) {
  MakeGrid(5);
  View->OptionsView()->SetNavigator(true);
  auto* Images = new TImageList(16, 16);
  TBitmap Red(16, 16);
  Red.Canvas()->Brush()->SetColor(clRed);
  Red.Canvas()->FillRect(Rect(0, 0, 16, 16));
  Images->AddMasked(&Red, clFuchsia);
  View->NavigatorButtons()->SetImages(Images);
  View->NavigatorButtons()->Next()->SetImageIndex(0);
  H.RunUntilIdle();
  ASSERT_EQ(View->NavigatorButtons()->Next()->GlyphImages(), Images);

  delete Images;
  EXPECT_EQ(View->NavigatorButtons()->Images(), nullptr);
  EXPECT_EQ(View->NavigatorButtons()->Next()->GlyphImages(), NavigatorImages());
  Grid->Invalidate();
  H.RunUntilIdle();
  // A list given afterwards is taken as before.
  TImageList Other(16, 16);
  View->NavigatorButtons()->SetImages(&Other);
  EXPECT_EQ(View->NavigatorButtons()->Images(), &Other);
  View->NavigatorButtons()->SetImages(nullptr);
}

}  // namespace
