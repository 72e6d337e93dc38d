// What a view takes from its data controller: the class of the binding each column gets
// and the class of the provider that gives the column's editor its defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/ui/Harness.h"
#include "suite/editors/cxTextEdit.h"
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

}  // namespace
