// What a view takes from its data controller (the class of the binding each column gets
// and of the provider that gives the column's editor its defaults) and what the data
// controller takes from the view (the texts of the values as the columns' editors show them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ui/Harness.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/editors-extra/cxImageComboBox.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridBandedTableView.h"
#include "suite/grid/cxGridDBBandedTableView.h"
#include "suite/grid/cxGridDBTableView.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/grid/GridOnForm.h"

namespace {

// A route's short code: four characters at most, whatever editor the column has.
class TRouteCodeProvider : public TcxGridDefaultValuesProvider {
  TRAVEL_CLASS(TRouteCodeProvider, TcxGridDefaultValuesProvider)
public:
  using TCreateArg = TcxGridItemDataBinding*;
  using TcxGridDefaultValuesProvider::TcxGridDefaultValuesProvider;
  int DefaultMaxLength() override { return 4; }
};
TRAVEL_IMPLEMENT_CLASS(TRouteCodeProvider, TcxGridDefaultValuesProvider)

class TRouteCodeBinding : public TcxGridItemDataBinding {
  TRAVEL_CLASS(TRouteCodeBinding, TcxGridItemDataBinding)
public:
  using TCreateArg = TcxCustomGridTableItem*;
  using TcxGridItemDataBinding::TcxGridItemDataBinding;
  String DefaultCaption() override { return "线路代码"; }
  int DefaultWidth() override { return 90; }
};
TRAVEL_IMPLEMENT_CLASS(TRouteCodeBinding, TcxGridItemDataBinding)

class TRouteCodeDataController : public TcxGridDataController {
  TRAVEL_CLASS(TRouteCodeDataController, TcxGridDataController)
public:
  using TcxGridDataController::TcxGridDataController;
  TClass GetItemDataBindingClass() override { return TRouteCodeBinding::StaticClass(); }
  TClass GetItemDefaultValuesProviderClass() override { return TRouteCodeProvider::StaticClass(); }
};
TRAVEL_IMPLEMENT_CLASS(TRouteCodeDataController, TcxGridDataController)

class TRouteCodeView : public TcxGridTableView {
public:
  using TcxGridTableView::TcxGridTableView;

protected:
  std::unique_ptr<TcxCustomDataController> CreateDataController() override {
    return TcxCustomDataController::New<TRouteCodeDataController>(this);
  }
};

class DataControllerHooksTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(20, 20, 420, 260));
  TcxGridLevel* Level = nullptr;
  TcxCustomGridView* View = nullptr;

  void TearDown() override {
    delete View;
    delete Level;
  }
  template <class TView>
  TView* Place() {
    auto [Grid, L, V] = gridtest::PlaceGrid<TView>(Form.get(), 10, 10, 380, 220);
    (void)Grid;
    Level = L;
    View = V;
    return V;
  }
  void SavePng(const char* AName) {
    if (const char* Dir = std::getenv("GRID_PNG_DIR")) H.SaveScreen(String(Dir) + "/" + AName + ".png");
  }
};

TEST_F(DataControllerHooksTest, EachViewKindBindsItsColumnsWithTheClassesOfItsDataController) {
  const struct {
    const char* Kind;
    TcxGridColumn* (*MakeColumn)(DataControllerHooksTest*);
    TClass Binding;
    TClass Provider;
  } Cases[] = {
      {"table", [](DataControllerHooksTest* T) -> TcxGridColumn* { return T->Place<TcxGridTableView>()->CreateColumn(); }, TcxGridItemDataBinding::StaticClass(),
       TcxGridDefaultValuesProvider::StaticClass()},
      {"banded table", [](DataControllerHooksTest* T) -> TcxGridColumn* { return T->Place<TcxGridBandedTableView>()->CreateColumn(); }, TcxGridItemDataBinding::StaticClass(),
       TcxGridDefaultValuesProvider::StaticClass()},
      {"database table", [](DataControllerHooksTest* T) -> TcxGridColumn* { return T->Place<TcxGridDBTableView>()->CreateColumn(); }, TcxGridItemDBDataBinding::StaticClass(),
       TcxGridDBDefaultValuesProvider::StaticClass()},
      {"database banded table", [](DataControllerHooksTest* T) -> TcxGridColumn* { return T->Place<TcxGridDBBandedTableView>()->CreateColumn(); }, TcxGridItemDBDataBinding::StaticClass(),
       TcxGridDBDefaultValuesProvider::StaticClass()},
      {"a data controller's own", [](DataControllerHooksTest* T) -> TcxGridColumn* { return T->Place<TRouteCodeView>()->CreateColumn(); }, TRouteCodeBinding::StaticClass(),
       TRouteCodeProvider::StaticClass()},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Kind);
    TcxGridColumn* Column = C.MakeColumn(this);
    ASSERT_NE(Column->DataBinding(), nullptr);
    EXPECT_EQ(Column->DataBinding()->ClassType(), C.Binding);
    auto* Provider = dynamic_cast<TcxCustomEditDefaultValuesProvider*>(Column->DataBinding()->GetDefaultValuesProvider());
    ASSERT_NE(Provider, nullptr);
    EXPECT_EQ(Provider->ClassType(), C.Provider);
    // The binding owns its provider.
    EXPECT_EQ(Provider->GetOwner(), Column->DataBinding());
    delete View;
    delete Level;
    View = nullptr;
    Level = nullptr;
  }
}

TEST_F(DataControllerHooksTest, TheColumnsCaptionWidthAndEditorFollowTheBindingAndProviderNamed) {
  TRouteCodeView* Routes = Place<TRouteCodeView>();
  TcxGridColumn* Code = Routes->CreateColumn();
  Routes->CreateColumn()->SetCaption("名称");
  TcxCustomDataController* DC = Routes->DataController();
  DC->ChangeValueTypeClass(0, TcxStringValueType);
  DC->ChangeValueTypeClass(1, TcxStringValueType);
  DC->SetRecordCount(2);
  DC->SetValue(0, 0, Variant(String("GL01")));
  DC->SetValue(0, 1, Variant(String("漓江山水")));
  DC->SetValue(1, 0, Variant(String("XA02")));
  DC->SetValue(1, 1, Variant(String("古城西安")));
  Routes->OptionsView()->SetGroupByBox(false);
  Form->Show();
  H.RunUntilIdle();
  EXPECT_EQ(Code->Caption(), "线路代码");
  EXPECT_EQ(Code->Width(), 90);
  // Typing into the code cell: the editor stops at the provider's four characters.
  TcxGridTableViewInfo* Info = Routes->ViewInfo();
  TRect Cell = Info->RecordsViewInfo()->Items(1)->Cells(0)->Bounds;
  H.Advance(1000);
  H.Click(Routes->GetSite()->ClientToScreen({(Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2}));
  H.RunUntilIdle();
  H.Type("KM035");
  H.RunUntilIdle();
  auto* Edit = dynamic_cast<TcxCustomTextEdit*>(Routes->Controller()->EditingController()->Edit());
  ASSERT_NE(Edit, nullptr);
  EXPECT_EQ(Edit->Text(), "KM03");
  SavePng("hooks-route-code");
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(VarToStr(DC->GetValue(1, 0)), "KM03");
}

// The binding names the item's view and the type of its values in the data controller;
// setting the type changes the field's type, and with it the editor the item takes by
// default. A copy of a binding takes its data value and its type.
TEST_F(DataControllerHooksTest, TheBindingReadsAndSetsTheTypeOfItsItemsValues) {
  TcxGridTableView* Routes = Place<TcxGridTableView>();
  TcxGridColumn* Name = Routes->CreateColumn();
  TcxGridColumn* Paid = Routes->CreateColumn();
  TcxGridItemDataBinding* Binding = Paid->DataBinding();
  EXPECT_EQ(Binding->GridView(), Routes);
  EXPECT_EQ(Binding->Data(), 0);
  Binding->SetValueTypeClass(TcxStringValueType);
  EXPECT_EQ(Binding->ValueTypeClass(), TcxStringValueType);
  EXPECT_EQ(Routes->DataController()->GetItemValueTypeClass(Paid->Index()), TcxStringValueType);
  EXPECT_EQ(Paid->GetProperties()->ClassType(), TcxTextEditProperties::StaticClass());
  Binding->SetValueTypeClass(TcxBooleanValueType);
  EXPECT_EQ(Routes->DataController()->GetItemValueTypeClass(Paid->Index()), TcxBooleanValueType);
  EXPECT_EQ(Paid->GetProperties()->ClassType(), TcxCheckBoxProperties::StaticClass());
  // The other item keeps its type.
  EXPECT_NE(Name->DataBinding()->ValueTypeClass(), TcxBooleanValueType);
  Binding->SetData(20260415);
  Name->DataBinding()->Assign(Binding);
  EXPECT_EQ(Name->DataBinding()->Data(), 20260415);
  EXPECT_EQ(Name->DataBinding()->ValueTypeClass(), TcxBooleanValueType);
}

// A data controller that reloads its records when it is activated, as a kind that brings its
// own records would; it notes what of its view was there at that moment.
class TEagerDataController : public TcxGridDataController {
  TRAVEL_CLASS(TEagerDataController, TcxGridDataController)
public:
  using TcxGridDataController::TcxGridDataController;
  int Activations = 0;
  int ReloadsOnActivation = 0;
  bool ViewHadItsViewInfo = true;

protected:
  void ActiveChanged(bool AActive) override {
    ++Activations;
    if (GridView() && !GridView()->ViewInfo()) ViewHadItsViewInfo = false;
    FActivating = true;
    try {
      TcxGridDataController::ActiveChanged(AActive);
    } catch (...) {
      FActivating = false;
      throw;
    }
    FActivating = false;
  }
  bool CanUpdateData() override { return FActivating || TcxGridDataController::CanUpdateData(); }
  void LoadStorage() override {
    if (FActivating) ++ReloadsOnActivation;
    TcxGridDataController::LoadStorage();
  }

private:
  bool FActivating = false;
};
TRAVEL_IMPLEMENT_CLASS(TEagerDataController, TcxGridDataController)

class TEagerView : public TcxGridTableView {
public:
  using TcxGridTableView::TcxGridTableView;

protected:
  std::unique_ptr<TcxCustomDataController> CreateDataController() override {
    return TcxCustomDataController::New<TEagerDataController>(this);
  }
};

// The views that hold their records themselves get a plain data controller; the database
// views keep theirs.
TEST_F(DataControllerHooksTest, ARecordHoldingViewsDataControllerIsAPlainOne) {
  struct Case {
    const char* Kind;
    TcxCustomGridView* (*Make)();
    bool Plain;
  } Cases[] = {
      {"table", []() -> TcxCustomGridView* { return TcxCustomGridView::Create<TcxGridTableView>(); }, true},
      {"banded table", []() -> TcxCustomGridView* { return TcxCustomGridView::Create<TcxGridBandedTableView>(); }, true},
      {"database table", []() -> TcxCustomGridView* { return TcxCustomGridView::Create<TcxGridDBTableView>(); }, false},
      {"database banded table",
       []() -> TcxCustomGridView* { return TcxCustomGridView::Create<TcxGridDBBandedTableView>(); }, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Kind);
    std::unique_ptr<TcxCustomGridView> V{C.Make()};
    TcxCustomDataController* DC = V->DataController();
    EXPECT_EQ(dynamic_cast<TcxDataController*>(DC) != nullptr, C.Plain);
    // Either way the controller answers for the view.
    EXPECT_NE(dynamic_cast<IcxGridDataController*>(DC), nullptr);
  }
}

// A plain data controller is activated once it is made, which happens while the view makes
// its handlers: before the view has its view info. A controller that reloads its records then
// leaves a view that works as any other.
TEST_F(DataControllerHooksTest, AControllerReloadingAtItsActivationLeavesAWorkingView) {
  TEagerView* Routes = Place<TEagerView>();
  auto* DC = static_cast<TEagerDataController*>(Routes->DataController());
  EXPECT_EQ(DC->Activations, 1);
  EXPECT_EQ(DC->ReloadsOnActivation, 1);
  EXPECT_FALSE(DC->ViewHadItsViewInfo);
  Routes->CreateColumn()->SetCaption("Route");
  DC->ChangeValueTypeClass(0, TcxStringValueType);
  DC->SetRecordCount(2);
  DC->SetValue(0, 0, Variant(String("桂林")));
  DC->SetValue(1, 0, Variant(String("拉萨")));
  Form->Show();
  H.RunUntilIdle();
  ASSERT_EQ(Routes->ViewData()->RecordCount(), 2);
  EXPECT_EQ(Routes->ViewData()->Records(1)->DisplayTexts(0), "拉萨");
}

// A view of journeys by transport kind: the kind is a number shown as a picture and a name.
class KindColumnTest : public DataControllerHooksTest {
public:
  TcxGridTableView* Journeys = nullptr;
  void SetUp() override {
    Journeys = Place<TcxGridTableView>();
    TcxGridColumn* Kind = Journeys->CreateColumn();
    Kind->SetCaption("Kind");
    Journeys->CreateColumn()->SetCaption("Journey");
    Kind->SetPropertiesClassName("TcxImageComboBoxProperties");
    auto* P = static_cast<TcxImageComboBoxProperties*>(Kind->GetProperties());
    const char* Names[] = {"Train", "Air", "Ship"};
    for (int I = 0; I < 3; ++I) {
      auto* Item = P->Items()->Add();
      Item->SetDescription(Names[I]);
      Item->SetValue(Variant(std::int32_t(I + 1)));
    }
    TcxCustomDataController* DC = Journeys->DataController();
    DC->ChangeValueTypeClass(0, TcxIntegerValueType);
    DC->ChangeValueTypeClass(1, TcxStringValueType);
    const int Kinds[] = {3, 1, 2, 1};
    const char* Trips[] = {"A", "B", "C", "D"};
    DC->SetRecordCount(4);
    for (int R = 0; R < 4; ++R) {
      DC->SetValue(R, 0, Variant(std::int32_t(Kinds[R])));
      DC->SetValue(R, 1, Variant(String(Trips[R])));
    }
    Journeys->OptionsView()->SetGroupByBox(false);
    Form->Show();
    H.RunUntilIdle();
  }
  TPoint HeaderPoint(int AColumn, bool AFilterButton) {
    TcxGridColumnHeaderViewInfo* Header = Journeys->ViewInfo()->HeaderViewInfo()->FindItem(Journeys->Columns(AColumn));
    TRect R = AFilterButton ? Header->FilterButtonBounds() : Header->Bounds;
    int X = AFilterButton ? (R.Left + R.Right) / 2 : R.Left + 8;
    return Journeys->GetSite()->ClientToScreen({X, (R.Top + R.Bottom) / 2});
  }
  std::vector<String> Trips() {
    std::vector<String> Out;
    for (int I = 0; I < Journeys->ViewData()->RecordCount(); ++I)
      Out.push_back(Journeys->ViewData()->Records(I)->DisplayTexts(1));
    return Out;
  }
};

TEST_F(KindColumnTest, ThePictureColumnSortsAndFiltersByTheNamesItShows) {
  // The data controller's text of a kind is the name the editor shows for it.
  EXPECT_EQ(Journeys->DataController()->GetDisplayText(0, 0), "Ship");
  H.Advance(1000);
  H.Click(HeaderPoint(0, false));
  H.RunUntilIdle();
  ASSERT_EQ(Journeys->Columns(0)->SortOrder(), soAscending);
  EXPECT_EQ(Trips(), (std::vector<String>{"C", "A", "B", "D"}));  // Air, Ship, Train, Train
  // The column's filter list offers the names, and a name filters by its number.
  H.Advance(1000);
  H.Click(HeaderPoint(0, true));
  H.RunUntilIdle();
  TcxGridFilterPopup* Popup = Journeys->Controller()->FilterPopup();
  ASSERT_TRUE(Popup->IsVisible());
  std::vector<String> Entries;
  for (int I = 0; I < Popup->ValueTexts()->Count(); ++I) Entries.push_back(Popup->ValueTexts()->Strings(I));
  EXPECT_EQ(Entries, (std::vector<String>{"(All)", "(Custom...)", "Air", "Ship", "Train"}));
  SavePng("kind-column-filter-list");
  Popup->ApplyValue(4);  // Train
  H.RunUntilIdle();
  EXPECT_EQ(Trips(), (std::vector<String>{"B", "D"}));
  // A plain text column sorts by its values; one whose texts a handler makes, by its texts.
  EXPECT_FALSE(Journeys->DataController()->GetItemSortByDisplayText(1, false));
  Journeys->Columns(1)->OnGetDisplayText = [](TcxCustomGridTableItem*, TcxCustomGridRecord*, String& AText) {
    AText = "Trip " + AText;
  };
  EXPECT_TRUE(Journeys->DataController()->GetItemSortByDisplayText(1, false));
}

}  // namespace
