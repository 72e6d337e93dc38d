// The columns of a view are components of the view's form: the form finds them by name and
// lists them, a renamed view renames the columns named after it, a form stream carries them
// as the view's children, and they are freed exactly once whichever of form, grid, view or
// column goes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Harness.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridBandedTableView.h"
#include "suite/grid/cxGridTableView.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/grid/PublishedCompare.h"

namespace {

// Counts, per component it watches, how often it was told that the component went.
class TFreeWatcher : public TComponent {
  TRAVEL_CLASS(TFreeWatcher, TComponent)
public:
  using TComponent::TComponent;
  std::vector<TComponent*> Gone;
  void Watch(TComponent* AComponent) { AComponent->FreeNotification(this); }
  int TimesGone(TComponent* AComponent) const { return int(std::count(Gone.begin(), Gone.end(), AComponent)); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) Gone.push_back(AComponent);
  }
};
TRAVEL_IMPLEMENT_CLASS(TFreeWatcher, TComponent)

// A form with a grid showing a view of kind TView that the form owns, and three named
// columns "RoutesViewCity", "RoutesViewPrice" and "Remark".
template <class TView>
struct RoutesForm {
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(40, 40, 500, 360));
  TcxGrid* Grid = nullptr;
  TView* View = nullptr;
  std::vector<TcxGridColumn*> Columns;

  RoutesForm() {
    Form->SetName("RoutesForm");
    Grid = new TcxGrid(Form.get());
    Grid->AfterConstruction();
    Grid->SetName("Grid");
    Grid->SetParent(Form.get());
    Grid->SetBounds(8, 8, 440, 300);
    View = TcxCustomGridView::Create<TView>(Form.get());
    View->SetName("RoutesView");
    TcxGridLevel* Level = Grid->RootLevel()->Add();
    Level->SetName("RoutesLevel");
    Level->SetGridView(View);
    const char* Names[][2] = {{"RoutesViewCity", "城市"}, {"RoutesViewPrice", "价格"}, {"Remark", "备注"}};
    for (auto& [Name, Caption] : Names) {
      TcxGridColumn* Column = View->CreateColumn();
      Column->SetName(Name);
      Column->SetCaption(Caption);
      Columns.push_back(Column);
    }
  }
};

std::unique_ptr<TForm> ReadForm(const String& ABytes) {
  auto Copy = MakeTestForm(Rect(40, 40, 500, 360));
  ReadRoot(ABytes, Copy.get());
  return Copy;
}

// A form stream written by hand, read into a new form.
std::unique_ptr<TForm> ReadForm(TMemoryStream& AStream) {
  String Bytes(static_cast<size_t>(AStream.Size()), '\0');
  AStream.SetPosition(0);
  AStream.ReadBuffer(Bytes.data(), AStream.Size());
  return ReadForm(Bytes);
}

TEST(ItemComponent, TheFormFindsAndListsTheColumnsAndTheViewIsTheirParent) {
  THarness H;
  RoutesForm<TcxGridTableView> F;
  for (TcxGridColumn* Column : F.Columns) {
    SCOPED_TRACE(Column->Name());
    EXPECT_EQ(F.Form->FindComponent(Column->Name()), Column);
    EXPECT_EQ(Column->Owner(), F.Form.get());
    EXPECT_TRUE(Column->HasParent());
    EXPECT_EQ(Column->GetParentComponent(), F.View);
    EXPECT_GE(Column->ComponentIndex(), 0);
  }
  // Names are the form's: a second column may not take one that is in use, in any view.
  TcxGridColumn* Extra = F.View->CreateColumn();
  EXPECT_THROW(Extra->SetName("RoutesViewCity"), EComponentError);
  EXPECT_THROW(Extra->SetName("Grid"), EComponentError);
  EXPECT_EQ(Extra->Name(), "");
  Extra->SetName("Guide");
  EXPECT_EQ(F.View->FindItemByName("guide"), Extra);
  // The form writes each column once, under the view, not as a component of its own.
  std::vector<TComponent*> FormChildren;
  F.Form->GetChildren([&](TComponent* C) { FormChildren.push_back(C); }, F.Form.get());
  for (TcxGridColumn* Column : F.Columns)
    EXPECT_EQ(std::count(FormChildren.begin(), FormChildren.end(), Column), 0) << Column->Name();
  std::vector<TComponent*> ViewChildren;
  F.View->GetChildren([&](TComponent* C) { ViewChildren.push_back(C); }, F.Form.get());
  EXPECT_EQ(ViewChildren, (std::vector<TComponent*>{F.Columns[0], F.Columns[1], F.Columns[2], Extra}));
}

// Whatever goes first, every column is freed once, the form's list keeps no column that is
// gone, and a view that stays keeps its other columns with their IDs.
TEST(ItemComponent, EveryOrderOfFreeingFreesEachColumnOnce) {
  THarness H;
  struct Case {
    const char* What;
    std::function<void(RoutesForm<TcxGridTableView>&)> FreeFirst;
  };
  const Case Cases[] = {
      {"the form alone", [](auto&) {}},
      {"the grid, then the form", [](auto& F) { delete F.Grid; }},
      {"the view, then the form", [](auto& F) { delete F.View; }},
      {"the form's components, last first", [](auto& F) { F.Form->DestroyComponents(); }},
      {"one column from code, then the form",
       [](auto& F) {
         delete F.Columns[1];
         ASSERT_EQ(F.View->ColumnCount(), 2);
         EXPECT_EQ(F.View->Columns(0), F.Columns[0]);
         EXPECT_EQ(F.View->Columns(1), F.Columns[2]);
         EXPECT_EQ(F.View->Columns(1)->ID(), 2);
         EXPECT_EQ(F.View->Columns(1)->Index(), 1);
         EXPECT_EQ(F.View->DataController()->GetItemCount(), 2);
         EXPECT_EQ(F.Form->FindComponent("RoutesViewPrice"), nullptr);
         EXPECT_EQ(F.View->FindItemByID(1), nullptr);
       }},
      {"the view's RemoveItem, then the form",
       [](auto& F) {
         F.View->RemoveItem(F.Columns[0]);
         // Taken out, not freed: the column stays the form's, outside any view.
         ASSERT_EQ(F.Form->FindComponent("RoutesViewCity"), F.Columns[0]);
         EXPECT_EQ(F.View->ColumnCount(), 2);
         EXPECT_EQ(F.View->Columns(0), F.Columns[1]);
         EXPECT_EQ(F.View->Columns(0)->Index(), 0);
         EXPECT_EQ(F.Columns[0]->GridView(), nullptr);
         EXPECT_FALSE(F.Columns[0]->HasParent());
         EXPECT_EQ(F.Columns[0]->Index(), -1);
         EXPECT_FALSE(F.Columns[0]->Visible());
         EXPECT_EQ(F.View->DataController()->GetItemCount(), 2);
       }},
      {"the view's RemoveItem, then the column from code, then the form",
       [](auto& F) {
         F.View->RemoveItem(F.Columns[1]);
         ASSERT_EQ(F.Form->FindComponent("RoutesViewPrice"), F.Columns[1]);
         delete F.Columns[1];
         EXPECT_EQ(F.Form->FindComponent("RoutesViewPrice"), nullptr);
         ASSERT_EQ(F.View->ColumnCount(), 2);
         EXPECT_EQ(F.View->Columns(1), F.Columns[2]);
       }},
      {"the focused column from code while shown",
       [](auto& F) {
         F.Form->Show();
         F.View->Controller()->SetFocusedItem(F.Columns[0]);
         delete F.Columns[0];
         EXPECT_EQ(F.View->Controller()->FocusedItem(), F.Columns[1]);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TFreeWatcher Watcher;
    std::vector<TComponent*> Watched;
    {
      RoutesForm<TcxGridTableView> F;
      F.Form->Show();
      H.RunUntilIdle();
      Watched.assign(F.Columns.begin(), F.Columns.end());
      Watched.push_back(F.View);
      for (TComponent* Component : Watched) Watcher.Watch(Component);
      C.FreeFirst(F);
      H.RunUntilIdle();
      // Nothing that went is still listed by the form.
      for (int I = 0; I < F.Form->ComponentCount(); ++I)
        EXPECT_EQ(Watcher.TimesGone(F.Form->Components(I)), 0) << I;
    }
    for (size_t I = 0; I < Watched.size(); ++I) EXPECT_EQ(Watcher.TimesGone(Watched[I]), 1) << I;
    EXPECT_EQ(Watcher.Gone.size(), Watched.size());
  }
}

// A view that no form owns has columns that no form owns: the view frees them.
TEST(ItemComponent, AViewOfNoFormOwnsItsColumnsAlone) {
  THarness H;
  TFreeWatcher Watcher;
  auto* View = TcxCustomGridView::Create<TcxGridTableView>();
  TcxGridColumn* A = View->CreateColumn();
  TcxGridColumn* B = View->CreateColumn();
  EXPECT_EQ(A->Owner(), nullptr);
  EXPECT_EQ(B->GetParentComponent(), View);
  Watcher.Watch(A);
  Watcher.Watch(B);
  delete A;
  EXPECT_EQ(View->ColumnCount(), 1);
  EXPECT_EQ(View->Columns(0), B);
  // A column taken out is no longer the view's to free: with no form it is the caller's.
  TcxGridColumn* Out = View->CreateColumn();
  Watcher.Watch(Out);
  View->RemoveItem(Out);
  EXPECT_EQ(View->ColumnCount(), 1);
  delete View;
  EXPECT_EQ(Watcher.Gone, (std::vector<TComponent*>{A, B}));
  EXPECT_EQ(Out->GridView(), nullptr);
  delete Out;
  EXPECT_EQ(Watcher.Gone, (std::vector<TComponent*>{A, B, Out}));
}

// A form written and read back has its columns again as components of the copy, by name,
// with their IDs, captions and order; written again it gives the same bytes.
TEST(ItemComponent, AFormReadBackHasItsColumnsAsItsComponents) {
  THarness H;
  RoutesForm<TcxGridTableView> F;
  F.Columns[1]->SetWidth(90);
  F.Columns[2]->SetVisible(false);
  const String Bytes = WriteRoot(F.Form.get());
  // The columns go as components (class and name in their own headers), not in a list.
  EXPECT_NE(Bytes.find("TcxGridColumn"), String::npos);
  EXPECT_EQ(Bytes.find(String(1, char(5)) + "Items"), String::npos);
  auto Copy = ReadForm(Bytes);
  auto* View = dynamic_cast<TcxGridTableView*>(Copy->FindComponent("RoutesView"));
  ASSERT_NE(View, nullptr);
  ASSERT_EQ(View->ColumnCount(), 3);
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    TcxGridColumn* Column = View->Columns(I);
    EXPECT_EQ(Copy->FindComponent(F.Columns[size_t(I)]->Name()), Column);
    EXPECT_EQ(Column->Owner(), Copy.get());
    EXPECT_EQ(Column->GetParentComponent(), View);
    EXPECT_EQ(Column->ID(), F.Columns[size_t(I)]->ID());
    ExpectSamePublished(F.Columns[size_t(I)], Column, "");
  }
  EXPECT_EQ(View->Columns(1)->Width(), 90);
  EXPECT_FALSE(View->Columns(2)->Visible());
  EXPECT_EQ(View->VisibleColumnCount(), 2);
  EXPECT_EQ(WriteRoot(Copy.get()), Bytes);
}

// A form stored with the view's columns in its "Items" list (each column's name among its
// properties) still reads: the columns are the copy's components by those names.
TEST(ItemComponent, AFormStoredWithTheColumnsInTheViewsListStillReads) {
  THarness H;
  TMemoryStream Stream;
  {
    TWriter W(&Stream);
    W.WriteSignature();
    W.WriteStr("TForm");
    W.WriteStr("RoutesForm");
    W.WriteListEnd();  // the form's properties
    W.WriteStr("TcxGridTableView");
    W.WriteStr("RoutesView");
    W.WriteStr("Items");
    W.WriteListBegin();
    for (auto [Name, Caption] : {std::pair{"RoutesViewCity", "城市"}, std::pair{"RoutesViewPrice", "价格"}}) {
      W.WriteListBegin();
      W.WriteStr("Name");
      W.WriteString(Name);
      W.WriteStr("Caption");
      W.WriteString(Caption);
      W.WriteListEnd();
    }
    W.WriteListEnd();
    W.WriteListEnd();  // the view's properties
    W.WriteListEnd();  // its children
    W.WriteListEnd();  // the form's children
  }
  auto Copy = ReadForm(Stream);
  auto* View = dynamic_cast<TcxGridTableView*>(Copy->FindComponent("RoutesView"));
  ASSERT_NE(View, nullptr);
  ASSERT_EQ(View->ColumnCount(), 2);
  EXPECT_EQ(Copy->FindComponent("RoutesViewCity"), View->Columns(0));
  EXPECT_EQ(Copy->FindComponent("RoutesViewPrice"), View->Columns(1));
  EXPECT_EQ(View->Columns(1)->Caption(), "价格");
  EXPECT_EQ(View->Columns(1)->ID(), 1);
  // Written now, the columns are the view's children and read back the same.
  auto Again = ReadForm(WriteRoot(Copy.get()));
  auto* AgainView = dynamic_cast<TcxGridTableView*>(Again->FindComponent("RoutesView"));
  ASSERT_NE(AgainView, nullptr);
  ASSERT_EQ(AgainView->ColumnCount(), 2);
  EXPECT_EQ(Again->FindComponent("RoutesViewPrice"), AgainView->Columns(1));
  EXPECT_EQ(AgainView->Columns(0)->Caption(), "城市");
}

// A banded view's columns come back as the form's components in their bands and places.
TEST(ItemComponent, ABandedFormReadBackKeepsItsColumnsByNameInTheirPlaces) {
  THarness H;
  RoutesForm<TcxGridBandedTableView> F;
  TcxGridBand* Route = F.View->Bands()->Add();
  Route->SetCaption("线路");
  TcxGridBand* Money = F.View->Bands()->Add();
  Money->SetCaption("费用");
  auto Place = [&](int AColumn, int ABand, int ARow, int ACol) {
    TcxGridBandedColumnPosition* P = F.View->Columns(AColumn)->Position();
    P->SetBandIndex(ABand);
    P->SetRowIndex(ARow);
    P->SetColIndex(ACol);
  };
  Place(0, 1, 0, 0);
  Place(1, 0, 0, 0);
  Place(2, 1, 1, 0);
  const String Bytes = WriteRoot(F.Form.get());
  EXPECT_NE(Bytes.find("TcxGridBandedColumn"), String::npos);
  auto Copy = ReadForm(Bytes);
  auto* View = dynamic_cast<TcxGridBandedTableView*>(Copy->FindComponent("RoutesView"));
  ASSERT_NE(View, nullptr);
  ASSERT_EQ(View->ColumnCount(), 3);
  const int Places[3][3] = {{1, 0, 0}, {0, 0, 0}, {1, 1, 0}};
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    auto* Column = dynamic_cast<TcxGridBandedColumn*>(Copy->FindComponent(F.Columns[size_t(I)]->Name()));
    ASSERT_NE(Column, nullptr);
    EXPECT_EQ(Column, View->Columns(I));
    EXPECT_EQ(Column->ID(), I);
    EXPECT_EQ(Column->Position()->BandIndex(), Places[I][0]);
    EXPECT_EQ(Column->Position()->RowIndex(), Places[I][1]);
    EXPECT_EQ(Column->Position()->ColIndex(), Places[I][2]);
  }
  EXPECT_EQ(WriteRoot(Copy.get()), Bytes);
}

// Renaming the view renames its columns whose names begin with the old name (without
// regard to case); a column named otherwise, or whose new name is taken, keeps its name.
TEST(ItemComponent, RenamingTheViewRenamesTheColumnsNamedAfterIt) {
  THarness H;
  RoutesForm<TcxGridTableView> F;
  TcxGridColumn* Lower = F.View->CreateColumn();
  Lower->SetName("routesviewDays");
  TcxGridColumn* Blocked = F.View->CreateColumn();
  Blocked->SetName("RoutesViewGuide");
  auto* Taken = new TFreeWatcher(F.Form.get());
  Taken->SetName("ToursViewGuide");
  TcxGridColumn* Bare = F.View->CreateColumn();
  Bare->SetName("RoutesView1");

  F.View->SetName("ToursView");

  struct Expected {
    TcxGridColumn* Column;
    const char* Name;
  };
  const Expected Names[] = {{F.Columns[0], "ToursViewCity"}, {F.Columns[1], "ToursViewPrice"},
                            {F.Columns[2], "Remark"},        {Lower, "ToursViewDays"},
                            {Blocked, "RoutesViewGuide"},    {Bare, "ToursView1"}};
  for (const Expected& E : Names) {
    EXPECT_EQ(E.Column->Name(), E.Name);
    EXPECT_EQ(F.Form->FindComponent(E.Name), E.Column) << E.Name;
  }
  EXPECT_EQ(F.Form->FindComponent("RoutesViewCity"), nullptr);
  EXPECT_EQ(F.View->FindItemByName("ToursViewPrice"), F.Columns[1]);
}

// While a form is read, a column's minimum width does not raise the width it has read, nor
// report a change; outside reading it raises a smaller width to the minimum.
TEST(ItemComponent, AMinimumReadAfterTheWidthLeavesTheStoredWidth) {
  THarness H;
  struct Case {
    const char* What;
    TComponentStateItem State;
    bool OnView;
    bool ExpectRaised;
  };
  const Case Cases[] = {
      {"the view is loading", csLoading, true, false},
      {"the column is loading", csLoading, false, false},
      {"nothing is loading", csUpdating, false, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    RoutesForm<TcxGridTableView> F;
    F.Form->Show();
    TcxGridColumn* Column = F.Columns[0];
    Column->SetWidth(30);
    H.RunUntilIdle();
    int Layouts = 0;
    F.Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView*) { ++Layouts; };
    TComponent* Loading = C.OnView ? static_cast<TComponent*>(F.View) : Column;
    Loading->IncludeState(C.State);
    Column->SetMinWidth(50);
    EXPECT_EQ(Column->AssignedMinWidth(), 50);
    EXPECT_EQ(Column->Width(), C.ExpectRaised ? 50 : 30);
    if (!C.OnView) {
      H.RunUntilIdle();
      EXPECT_EQ(Layouts > 0, C.ExpectRaised);
    }
    Loading->ExcludeState(C.State);
  }
  // The same from a form stream whose column gives its width before its minimum.
  TMemoryStream Stream;
  {
    TWriter W(&Stream);
    W.WriteSignature();
    W.WriteStr("TForm");
    W.WriteStr("RoutesForm");
    W.WriteListEnd();
    W.WriteStr("TcxGridTableView");
    W.WriteStr("RoutesView");
    W.WriteListEnd();  // the view's properties
    W.WriteStr("TcxGridColumn");
    W.WriteStr("RoutesViewCity");
    W.WriteStr("Width");
    W.WriteInteger(30);
    W.WriteStr("MinWidth");
    W.WriteInteger(50);
    W.WriteListEnd();  // the column's properties
    W.WriteListEnd();  // its children
    W.WriteListEnd();  // the view's children
    W.WriteListEnd();  // the form's children
  }
  auto Copy = ReadForm(Stream);
  auto* Column = dynamic_cast<TcxGridColumn*>(Copy->FindComponent("RoutesViewCity"));
  ASSERT_NE(Column, nullptr);
  EXPECT_EQ(Column->AssignedMinWidth(), 50);
  EXPECT_EQ(Column->Width(), 30);
  EXPECT_TRUE(Column->IsWidthAssigned());
}

// A column of a view of its own values: unassigned, its width is its data's default (64),
// even below a minimum read from a form; a width set is raised to the minimum while the
// column can be sized; a minimum set outside reading raises a narrower width to it, sizable
// or not; a column that cannot be sized answers its width for its minimum.
TEST(ItemComponent, WidthAndMinimumWidthFollowTheirRules) {
  THarness H;
  RoutesForm<TcxGridTableView> F;
  F.Form->Show();
  TcxGridColumn* Column = F.Columns[0];
  ASSERT_FALSE(Column->IsWidthAssigned());
  EXPECT_EQ(Column->Width(), 64);
  EXPECT_EQ(Column->MinWidth(), 20);
  auto Shown = [&] {
    H.RunUntilIdle();
    return F.View->ViewInfo()->HeaderViewInfo()->FindItem(Column)->RealWidth();
  };
  EXPECT_EQ(Shown(), 64);

  Column->IncludeState(csLoading);
  Column->SetMinWidth(100);
  Column->ExcludeState(csLoading);
  EXPECT_EQ(Column->AssignedMinWidth(), 100);
  EXPECT_FALSE(Column->IsWidthAssigned());
  EXPECT_EQ(Column->Width(), 64);
  EXPECT_EQ(Shown(), 64);

  struct Case {
    const char* What;
    bool Sizing;
    int SetWidth, SetMinWidth;  // -1: not set
    int Width, MinWidth, AssignedMinWidth;
  };
  const Case Cases[] = {
      {"a width below the minimum is raised", true, 50, -1, 100, 100, 100},
      {"not sizable: any width, which is the minimum", false, 50, -1, 50, 50, 100},
      {"not sizable: a larger minimum widens it", false, -1, 70, 70, 70, 70},
      {"sizable: a larger minimum widens it", true, -1, 90, 90, 90, 90},
      {"a smaller minimum leaves the width", true, -1, 30, 90, 30, 30},
      {"a negative minimum is none", true, -1, -5, 90, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Column->Options().SetHorzSizing(C.Sizing);
    if (C.SetWidth >= 0) Column->SetWidth(C.SetWidth);
    if (C.SetMinWidth != -1) Column->SetMinWidth(C.SetMinWidth);
    EXPECT_TRUE(Column->IsWidthAssigned());
    EXPECT_EQ(Column->Width(), C.Width);
    EXPECT_EQ(Column->MinWidth(), C.MinWidth);
    EXPECT_EQ(Column->AssignedMinWidth(), C.AssignedMinWidth);
    EXPECT_EQ(Shown(), C.Width);
  }
}

// A column made on its own and set up before any view takes it: nothing it is given may reach
// for a view it does not have, and what it was given is what it has once a view takes it.
template <class TView, class TColumn, class TStyles>
void CheckColumnSetUpBeforeItJoinsAView() {
  THarness H;
  RoutesForm<TView> F;
  auto* Style = new TcxStyle(F.Form.get());
  TColumn Model;
  Model.Styles()->SetContent(Style);

  auto* Column = new TColumn(F.Form.get());
  ASSERT_NE(Column->Styles(), nullptr);
  EXPECT_NE(dynamic_cast<TStyles*>(Column->Styles()), nullptr);
  EXPECT_FALSE(Column->Visible());
  EXPECT_EQ(Column->MinWidth(), 20);
  EXPECT_EQ(Column->Width(), 64);

  Column->SetCaption("出发日期");
  Column->SetWidth(120);
  Column->SetMinWidth(40);
  Column->SetHeaderAlignmentHorz(taCenter);
  Column->SetHeaderAlignmentVert(vaCenter);
  Column->SetStyles(Model.Styles());
  Column->SetVisible(true);
  EXPECT_TRUE(Column->Visible());
  Column->SetVisible(false);
  EXPECT_FALSE(Column->Visible());
  // Sorting and grouping belong to a view's data: outside one they stay unset.
  Column->SetSortOrder(soAscending);
  Column->SetGroupIndex(0);
  EXPECT_EQ(Column->SortOrder(), soNone);
  EXPECT_EQ(Column->GroupIndex(), -1);
  EXPECT_EQ(Column->SortIndex(), -1);
  Column->SetIndex(0);
  EXPECT_EQ(Column->GridView(), nullptr);

  Column->SetParentComponent(F.View);
  ASSERT_EQ(Column->GridView(), F.View);
  EXPECT_EQ(Column->Index(), 3);
  EXPECT_EQ(Column->Caption(), "出发日期");
  EXPECT_EQ(Column->Width(), 120);
  EXPECT_EQ(Column->MinWidth(), 40);
  EXPECT_EQ(Column->HeaderAlignmentHorz(), taCenter);
  EXPECT_EQ(Column->HeaderAlignmentVert(), vaCenter);
  EXPECT_EQ(Column->Styles()->Content(), Style);
  EXPECT_TRUE(Column->Visible());
  // A table view shows it at once (a banded column waits for a band to stand in).
  if constexpr (std::is_same_v<TView, TcxGridTableView>) {
    EXPECT_EQ(Column->VisibleIndex(), 3);
  }

  // In the view the same settings reach its data.
  Column->SetSortOrder(soAscending);
  EXPECT_EQ(Column->SortOrder(), soAscending);
  EXPECT_EQ(Column->SortIndex(), 0);
  Column->SetGroupIndex(0);
  EXPECT_EQ(Column->GroupIndex(), 0);
}

TEST(ItemComponent, AColumnSetUpBeforeItJoinsAViewKeepsItsSettings) {
  {
    SCOPED_TRACE("table view");
    CheckColumnSetUpBeforeItJoinsAView<TcxGridTableView, TcxGridColumn, TcxGridColumnStyles>();
  }
  {
    SCOPED_TRACE("banded table view");
    CheckColumnSetUpBeforeItJoinsAView<TcxGridBandedTableView, TcxGridBandedColumn, TcxGridBandedColumnStyles>();
  }
}

}  // namespace
